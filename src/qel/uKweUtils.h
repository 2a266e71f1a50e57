// Decimal helpers (truncation and rounding to N decimals), the pad-and-cut helper and MD5 as hex.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

// x cut towards zero to abs(n) decimals; a ninth-decimal step first absorbs binary noise, so
// 0.29 keeps its 0.29 instead of becoming 0.28.
long double TruncateToDecimals(int n, long double x);
// x rounded to n decimals, halves away from zero; a fraction within `tolerance` of a half counts
// as a half (0 means the default 1e-7).
long double RoundToDecimals(int n, long double x, long double tolerance);
// x brought to 9 decimals (halves away from zero), then cut to an integer towards zero.
int64_t TruncateAfterRounding(double x);
// The text, untrimmed, padded on the right with the filler and cut to its first `width` characters.
std::string PadRightCut(const std::string& text, int width, const std::string& filler);
int StringLength(const std::string& text);

class Algorithm {
public:
    Algorithm() = delete;
    // MD5 of the text's bytes as 32 upper-case hexadecimal digits.
    static std::string Md5Hex(const std::string& text);
};

}  // namespace qel
