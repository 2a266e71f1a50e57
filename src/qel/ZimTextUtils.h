// Fixed-width text fields of the protocol: zero-padded numbers and texts padded with a filler.
// A value too long for its field keeps its rightmost characters (PadRightTo: its leftmost).
#pragma once

#include <QVariant>

#include <string>

namespace qel {

// x with `decimals` decimals (rounded half away from zero, the locale's decimal separator),
// zero-padded on the left to `width`; a negative value spends one place on its "-".
std::string ZeroPadNumber(int width, int decimals, long double x);
// The trimmed text with the filler repeated in front up to `width`, or its last `width` characters.
std::string PadLeftTo(const std::string& text, int width, const std::string& filler);
// The trimmed text with the filler repeated after it up to `width`, or its first `width` characters.
std::string PadRightTo(const std::string& text, int width, const std::string& filler);

QVariant IifVariant(bool flag, const QVariant& a, const QVariant& b);
int TextLength(const std::string& text);
std::string Spaces(int count);
std::string TrimBoth(const std::string& text);

}  // namespace qel
