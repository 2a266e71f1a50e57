/*
 * Checks the platform date and time helpers, which keep a moment as a double: whole days counted
 * from 30 December 1899, plus the fraction of the day. The tests cover encoding and decoding
 * against known serials and against every calendar day, the refusal of values no calendar holds,
 * formatting and parsing under format settings, a clock that can be swapped for Now and Date,
 * weekday numbering, and how the sign works before day zero. ScopedFormatSettings and
 * ScopedNowSource replace the settings or the clock for the block that holds them, and the clock
 * test checks that the real clock is back once its block ends.
 */
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Day zero is 30 December, so 31 December is 1 and 1 January 1900 is 2, and noon is half a day.
TEST(DateTimeTest, EncodesKnownSerials)
{
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 2, 29), 36585.0);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    // 2026 is not a leap year, so it has no 29 February, and the hours run from 0 to 23, so hour
    // 24 is out of range.
    EXPECT_THROW(EncodeDate(2026, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

// Every day of the calendar, walked one serial at a time beside a plain day-month-year counter.
TEST(DateTimeTest, EveryDayEncodesAndDecodesInSequence)
{
    // The counter moves forward using DaysInMonth alone, so it does not share the arithmetic of
    // EncodeDate or DecodeDate, and a wrong leap rule fails at the first day where the two
    // disagree.
    int year = 1, month = 1, day = 1;
    const TDateTime first = EncodeDate(1, 1, 1);
    const TDateTime last = EncodeDate(9999, 12, 31);
    // The serials are whole numbers well inside the range a double holds exactly, so adding 1
    // never drifts, and ASSERT stops at the first mismatch out of the roughly 3.65 million days.
    for (TDateTime serial = first; serial <= last; serial += 1) {
        const TDateParts d = DecodeDate(serial);
        ASSERT_TRUE(d.Year == year && d.Month == month && d.Day == day)
            << "serial " << serial << " decodes to " << d.Year << "-" << d.Month << "-" << d.Day;
        ASSERT_EQ(EncodeDate(year, month, day), serial) << year << "-" << month << "-" << day;
        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    // After 31 December 9999 the counter rolls over to 10000, which shows that the loop's day
    // count matched the calendar's.
    EXPECT_EQ(year, 10000);
}

TEST(DateTimeTest, DecodeRoundTripsAcrossYears)
{
    for (int year : {1900, 1999, 2000, 2024, 2026, 9999})
        for (int month : {1, 2, 12}) {
            const int day = DaysInMonth(year, month);
            // The last day of each month plus 23:59:58.999 sits just under the next whole day, so
            // a decode that rounded up instead of truncating would give the next day or 59
            // seconds.
            const TDateTime dt = EncodeDate(year, month, day) + EncodeTime(23, 59, 58, 999);
            const TDateParts d = DecodeDate(dt);
            const TTimeParts t = DecodeTime(dt);
            // The trace label reads, for example, 202402 for February 2024.
            SCOPED_TRACE(year * 100 + month);
            EXPECT_EQ(d.Year, year);
            EXPECT_EQ(d.Month, month);
            EXPECT_EQ(d.Day, day);
            EXPECT_EQ(t.Hour, 23);
            EXPECT_EQ(t.Min, 59);
            EXPECT_EQ(t.Sec, 58);
            EXPECT_EQ(t.MSec, 999);
        }
}

// A value no calendar holds (a corrupt stored double) is an error, not a wrapped date.
TEST(DateTimeTest, ValuesBeyondAnyCalendarAreRefused)
{
    // Two magnitudes lie far outside years 1 to 9999, and NaN is included because every comparison
    // with it is false.
    for (double dt : {1e300, -1e15, std::nan("")}) {
        SCOPED_TRACE(dt);
        EXPECT_THROW(DecodeDate(dt), EConvertError);
        // Formatting decodes the value too, so it must throw instead of printing a wrapped date.
        EXPECT_THROW(FormatDateTime("dd/mm/yyyy", dt), EConvertError);
    }
}

TEST(DateTimeTest, FormatsTheSystemFormats)
{
    // '/' and ':' stand for the settings' separators.
    const ScopedFormatSettings settings(TFormatSettings::Dot());
    const TDateTime dt = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 42);
    // Here mm follows dd, so it is the month, unlike h:mm among the kFormatCases, where it follows
    // the hour and is the minutes.
    EXPECT_EQ(FormatDateTime("ddmmyyhhnnss", dt), "050326140709");
    EXPECT_EQ(FormatDateTime("hhnnssddmmyy", dt), "140709050326");
    // The 42 milliseconds print as three digits, 042.
    EXPECT_EQ(FormatDateTime("dd/mm hh:nn:ss zzz", dt), "05/03 14:07:09 042");
    EXPECT_EQ(FormatDateTime("dd/mm/yy hh:nn:ss.zzz", dt), "05/03/26 14:07:09.042");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", dt), "2026-03-05");
}

// A date and time in the settings' own form reads back, the twelve-hour clock's ones with their
// AM or PM; an hour that clock has not is refused.
TEST(DateTimeTest, ReadsTheTimeOfTheTwelveHourClock)
{
    // The US English settings read dates as month/day, so 3/5/2024 is 5 March, and they carry AM
    // and PM markers.
    const ScopedFormatSettings us(TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    const TDateTime day = EncodeDate(2024, 3, 5);
    struct Case {
        const char* text;
        bool read;
        TDateTime value;
    };
    // Twelve AM is 00:30 and twelve PM stays 12:30; an hour without a marker reads as 24-hour
    // time; a time alone has date part zero; 13 PM, 0 AM and the marker XM are all refused.
    const Case cases[] = {
        {"3/5/2024 7:09:00 AM", true, day + EncodeTime(7, 9, 0, 0)},
        {"3/5/2024 7:09:00 PM", true, day + EncodeTime(19, 9, 0, 0)},
        {"03/05/2024 07:09 pm", true, day + EncodeTime(19, 9, 0, 0)},
        {"3/5/2024 12:30:00 AM", true, day + EncodeTime(0, 30, 0, 0)},
        {"3/5/2024 12:30:00 PM", true, day + EncodeTime(12, 30, 0, 0)},
        {"3/5/2024 19:09:00", true, day + EncodeTime(19, 9, 0, 0)},
        {"7:09 PM", true, EncodeTime(19, 9, 0, 0)},
        {"3/5/2024 13:09:00 PM", false, 0},
        {"3/5/2024 0:09:00 AM", false, 0},
        {"3/5/2024 7:09:00 XM", false, 0},
    };
    const TDateTime evening = day + EncodeTime(19, 9, 0, 0);
    TDateTime back = 0;
    // Whatever form DateTimeToStr gives under these settings must read back to the same value.
    EXPECT_TRUE(TryStrToDateTime(DateTimeToStr(evening), back)) << DateTimeToStr(evening);
    EXPECT_DOUBLE_EQ(back, evening);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1, a value that none of the cases expects, means a success that never wrote
        // to the output fails the comparison.
        TDateTime read = -1;
        EXPECT_EQ(TryStrToDateTime(c.text, read), c.read);
        if (c.read) {
            EXPECT_DOUBLE_EQ(read, c.value);
        }
    }
}

TEST(DateTimeTest, NowFollowsTheInjectedClock)
{
    const TDateTime fixed = EncodeDate(2026, 12, 12) + EncodeTime(10, 0, 0, 0);
    {
        // For this block Now returns whatever the lambda gives, and Date returns the whole-day
        // part of that.
        ScopedNowSource clock([&] { return fixed; });
        EXPECT_DOUBLE_EQ(Now(), fixed);
        EXPECT_DOUBLE_EQ(Date(), EncodeDate(2026, 12, 12));
    }
    // Once the block ends the real clock answers again, and it is not expected to match this exact
    // millisecond.
    EXPECT_NE(Now(), fixed);
}

// Sunday is 1 and Saturday is 7.
TEST(DateTimeTest, DayOfWeekStartsOnSunday)
{
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);  // a Sunday
}

}  // namespace

// A value before 30 December 1899 carries its time as a negative fraction.
TEST(DateTimeTest, ComposesDateAndTimeOnBothSidesOfDayZero)
{
    const TDateTime noon = EncodeTime(12, 0, 0, 0);
    // The date sets the whole part and the time adds in the same direction, so day -2 at noon is
    // -2.5, not -1.5.
    EXPECT_EQ(ComposeDateTime(-2, noon), -2.5);
    EXPECT_EQ(ComposeDateTime(3, noon), 3.5);
    // DateOf truncates toward zero, giving -2 where floor would give -3, and TimeOf gives the
    // fraction's size 0.25, the same as it would for 2.25.
    EXPECT_EQ(DateOf(-2.25), -2);
    EXPECT_EQ(TimeOf(-2.25), 0.25);
    // DecodeTime reads the fraction's size, so -2.5 is noon.
    EXPECT_EQ(DecodeTime(ComposeDateTime(-2, noon)).Hour, 12);
}

// The name field becomes the gtest instance name, so it must be unique and use only letters,
// digits and underscores.
struct FormatCase {
    const char* name;
    const char* format;
    const char* text;
};

// The cases show that yyy prints all four digits, ampm takes the settings' lower-case markers
// while AM/PM and a/p print in the case they are written, and ddddd, t and c take in the settings'
// own short date and time forms.
const FormatCase kFormatCases[] = {
    {"Names", "dddd, d mmmm yyyy", "Thursday, 5 March 2026"},
    {"ShortNames", "ddd d mmm yy", "Thu 5 Mar 26"},
    {"ThreeYsAreTheFullYear", "yyy", "2026"},
    {"MinutesAfterHour", "h:mm", "14:07"},
    {"MonthAfterDay", "hh:nn dd/mm", "14:07 05/03"},
    {"TwelveHourLocale", "h:nn ampm", "2:07 pm"},
    {"TwelveHourWritten", "hh:nn AM/PM", "02:07 PM"},
    {"Letter", "h a/p", "2 p"},
    {"ShortDateInside", "ddddd 'at' t", "05/03/2026 at 14:07"},
    {"AllOfIt", "c", "05/03/2026 14:07:09"},
};

class FormatDateTimeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTimeTest, FormatsWithTheSettings)
{
    const FormatCase& c = GetParam();
    const TDateTime dt = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 42);
    // The settings are passed as an argument here, not made current through a scope.
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), dt, TFormatSettings::Dot()).toStdString(), c.text);
}

// The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Formats, FormatDateTimeTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });
