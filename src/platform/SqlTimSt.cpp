/*
 * Orders SQL time stamps field by field and converts them to and from TDateTime. The conversion
 * encodes date and time separately and then joins them. The throwing form wraps the Try form.
 */
#include "platform/SqlTimSt.h"

#include "platform/SysUtils.h"

#include <tuple>

namespace platform {

int SQLTimeStampCompare(const TSQLTimeStamp& a, const TSQLTimeStamp& b)
{
    auto key = [](const TSQLTimeStamp& s) {
        return std::make_tuple(s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second, s.Fractions);
    };
    // Tuple order is lexicographic, so 2020-01-02 00:00 sorts after 2020-01-01 23:59.
    return key(a) < key(b) ? -1 : (key(b) < key(a) ? 1 : 0);
}

bool TrySQLTimeStampToDateTime(const TSQLTimeStamp& stamp, TDateTime& value)
{
    // A default-constructed stamp gives 0 instead of failing on month 0.
    if (stamp == TSQLTimeStamp{}) {
        value = 0;
        return true;
    }
    TDateTime date = 0, time = 0;
    // Fractions count as milliseconds, so any value above 999 fails.
    if (stamp.Fractions > 999 || !TryEncodeDate(stamp.Year, stamp.Month, stamp.Day, date) ||
        !TryEncodeTime(stamp.Hour, stamp.Minute, stamp.Second, int(stamp.Fractions), time))
        return false;
    // Before day 0 the time is subtracted; for example, day -1 at 06:00 gives -1.25.
    value = date < 0 ? date - time : date + time;
    return true;
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp)
{
    TDateTime value = 0;
    if (!TrySQLTimeStampToDateTime(stamp, value)) throw EConvertError("Invalid SQL time stamp");
    return value;
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value)
{
    const TDateParts d = DecodeDate(value);
    const TTimeParts t = DecodeTime(value);
    return {std::int16_t(d.Year), std::uint16_t(d.Month), std::uint16_t(d.Day), std::uint16_t(t.Hour),
            std::uint16_t(t.Min), std::uint16_t(t.Sec), std::uint32_t(t.MSec)};
}

}  // namespace platform
