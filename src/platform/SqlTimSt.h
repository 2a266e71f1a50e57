// The SQL time stamp of the database library: calendar fields instead of a day count.
#pragma once

#include "platform/DateUtils.h"

#include <cstdint>

namespace platform {

// 16 bytes, fields in this order; Fractions are milliseconds. All zero is the empty stamp.
struct TSQLTimeStamp {
    std::int16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::uint32_t Fractions = 0;
    friend bool operator==(const TSQLTimeStamp&, const TSQLTimeStamp&) = default;
};
static_assert(sizeof(TSQLTimeStamp) == 16);

// Field by field: year, month, day, hour, minute, second, fractions.
int SQLTimeStampCompare(const TSQLTimeStamp& a, const TSQLTimeStamp& b);
// The empty stamp gives 0; a stamp that names no date or time gives false.
bool TrySQLTimeStampToDateTime(const TSQLTimeStamp& stamp, TDateTime& value);
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp);  // raises EConvertError
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);

}  // namespace platform
