/*
 * Builds fixed-width protocol fields. ZeroPadNumber formats the absolute value and left-pads its
 * digits through PadLeftTo. Both pad helpers trim first, then either fill with RepeatText or cut
 * to the width.
 */
#include "qel/ZimTextUtils.h"

#include "qel/QelFields.h"

#include "platform/SysUtils.h"

#include <cmath>

namespace qel {

std::string ZeroPadNumber(int width, int decimals, long double x)
{
    const std::string format = decimals <= 0 ? "0" : "0." + std::string(decimals, '0');
    const std::string digits = platform::FormatFloat(format, std::fabs(x));
    // Example with a point as separator: width 6, decimals 2 and x -1.5 give "1.50", padded to 5
    // as "01.50", then "-01.50".
    if (x >= 0) return PadLeftTo(digits, width, "0");
    return "-" + PadLeftTo(digits, width - 1, "0");
}

std::string PadLeftTo(const std::string& text, int width, const std::string& filler)
{
    const std::string t = platform::Trim(text);
    const int length = static_cast<int>(t.size());
    // The filler is repeated width - length times, so a filler of several characters makes the
    // result longer than width.
    if (length < width) return RepeatText(filler, width - length) + t;
    if (width <= 0) return std::string();
    // Keeps the rightmost characters: "12345" at width 3 gives "345".
    return t.substr(t.size() - width);
}

std::string PadRightTo(const std::string& text, int width, const std::string& filler)
{
    const std::string t = platform::Trim(text);
    const int length = static_cast<int>(t.size());
    if (length < width) return t + RepeatText(filler, width - length);
    if (width <= 0) return std::string();
    return t.substr(0, width);
}

QVariant IifVariant(bool flag, const QVariant& a, const QVariant& b) { return flag ? a : b; }

int TextLength(const std::string& text) { return static_cast<int>(text.size()); }

std::string Spaces(int count) { return count > 0 ? std::string(count, ' ') : std::string(); }

std::string TrimBoth(const std::string& text) { return platform::TrimLeft(platform::TrimRight(text)); }

}  // namespace qel
