/*
 * TruncateToDecimals scales only the fractional part by 10^abs(n) and hands it to
 * TruncateAfterRounding, which snaps it to nine decimals before cutting to an integer.
 * RoundToDecimals scales by 10^n and moves the truncated integer by one when the remainder is past
 * a half or near one. The pad and MD5 helpers delegate to RepeatText and the platform hash.
 */
#include "qel/uKweUtils.h"

#include "platform/Hashes.h"
#include "qel/QelFields.h"

#include <cmath>
#include <cstdlib>

namespace qel {

namespace {

constexpr long double kNinthDecimal = 1e-9L;
constexpr long double kDefaultTolerance = 1e-7L;

}  // namespace

int64_t TruncateAfterRounding(double x)
{
    // The half goes away from zero so that negative values are protected from binary noise too.
    const long double half = x < 0 ? -0.5L : 0.5L;
    // Example: 0.29 * 100 may arrive as 28.999999999999996. Divided by 1e-9 and raised by the
    // half, it truncates to 29000000000, which gives 29 rather than 28.
    const long double ninths = std::trunc(static_cast<long double>(x) / kNinthDecimal + half);
    return static_cast<int64_t>(std::trunc(ninths * kNinthDecimal));
}

long double TruncateToDecimals(int n, long double x)
{
    const long double whole = std::trunc(x);
    const double fraction = static_cast<double>(x - whole);
    // A whole x comes back unchanged, and only the fraction is scaled, so the int64 conversion
    // sees values below 10^abs(n).
    if (fraction == 0) return x;
    const long double p = PowerOfTen(std::abs(n));
    const int64_t k = TruncateAfterRounding(static_cast<double>(fraction * p));
    const double kept = static_cast<double>(static_cast<long double>(k) / p);
    return whole + kept;
}

long double RoundToDecimals(int n, long double x, long double tolerance)
{
    const long double p = PowerOfTen(n);
    const long double v = x * p;
    long double i = std::trunc(v);
    const long double f = v - i;
    const long double e = tolerance == 0 ? kDefaultTolerance : tolerance;
    // Example with n 2: for 2.345, v is about 234.5 and f is within tolerance of 0.5, so i becomes
    // 235 and the result 2.35. For -2.345, the second test moves i to -235.
    if (f > 0.5L || std::fabs(f - 0.5L) <= e) i += 1;
    if (f < -0.5L || std::fabs(f + 0.5L) <= e) i -= 1;
    return i / p;
}

std::string PadRightCut(const std::string& text, int width, const std::string& filler)
{
    const int length = static_cast<int>(text.size());
    const std::string padded = length < width ? text + RepeatText(filler, width - length) : text;
    // Unlike PadRightTo, the text is not trimmed, so its own spaces count toward the width.
    return width <= 0 ? std::string() : padded.substr(0, static_cast<size_t>(width));
}

int StringLength(const std::string& text) { return static_cast<int>(text.size()); }

std::string Algorithm::Md5Hex(const std::string& text) { return platform::Md5Hex(text); }

}  // namespace qel
