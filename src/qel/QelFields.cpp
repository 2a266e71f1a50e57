/*
 * Cuts 1-based fields out of payload text, either leniently (Copy clips or returns empty) or
 * strictly (Field raises EConvertError unless the whole span exists). The integer readers build on
 * Field, and RepeatText supplies fillers to the padding helpers.
 */
#include "qel/QelFields.h"

#include "platform/SysUtils.h"

#include <cmath>

namespace qel {

std::string Copy(const std::string& text, int pos, int len)
{
    // A pos equal to the size still gives the last character, and substr clips a len that runs
    // past the end: Copy("abc", 2, 5) gives "bc".
    if (pos < 1 || len <= 0 || pos > static_cast<int>(text.size())) return std::string();
    return text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len));
}

std::string Field(const std::string& text, int pos, int len)
{
    // Example: Field("1234", 3, 3) asks for characters 3..5 of a four-character text, so it
    // raises.
    if (pos < 1 || len <= 0 || pos - 1 + len > static_cast<int>(text.size()))
        throw platform::EConvertError("field at " + std::to_string(pos) + " is missing");
    return text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len));
}

int FieldToInt(const std::string& text, int pos, int len) { return platform::StrToInt(Field(text, pos, len)); }

int64_t FieldToInt64(const std::string& text, int pos, int len)
{
    return platform::StrToInt64(Field(text, pos, len));
}

long double PowerOfTen(int n) { return std::pow(10.0L, static_cast<long double>(n)); }

std::string RepeatText(const std::string& filler, int times)
{
    std::string r;
    // A times of zero or below gives an empty text.
    for (int i = 0; i < times; ++i) r += filler;
    return r;
}

}  // namespace qel
