/*
 * Tests the calendar tables made by CreateCalendarTable and the concrete table classes. The tests
 * cover converting date values to era, year, month, day and time and back, and checking which days
 * and years are valid. They also cover moving years into their era, arithmetic in days, weeks,
 * months and years that stays inside the supported range, and week numbering under several rules.
 * Further tests read day, month and year numbers from text and check the registry of live table
 * instances. Each test runs under the fixture's Dot format settings, and table-driven cases go
 * through parameterized tests named after each case. With CX_TEST_WITH_ICU defined, the Hebrew,
 * tabular Hijri and Japanese tables are also compared day by day with ICU calendars.
 */
#include "controls/data/cxCalendarTables.h"

#include "platform/SysUtils.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#ifdef CX_TEST_WITH_ICU
#include <unicode/calendar.h>
#include <unicode/timezone.h>
#endif

using namespace cx;
using platform::EncodeDate;
using platform::EncodeTime;

namespace {

// Fills only era and date. The time fields keep the defaults of TcxCalendarDateTime, so
// comparisons against it also expect those defaults for the time. The cases use era -1 for tables
// without eras.
TcxCalendarDateTime CalendarDate(int era, int year, int month, int day)
{
    TcxCalendarDateTime d;
    d.Era = era;
    d.Year = year;
    d.Month = month;
    d.Day = day;
    return d;
}

class CalendarTablesTest : public ::testing::Test {
protected:
    // Installs the Dot format settings for the duration of every test, so month names and the
    // locale week rule do not depend on the machine running the tests.
    platform::ScopedFormatSettings m_settings{platform::TFormatSettings::Dot()};
};

// --- conversions of single dates --------------------------------------------------------------------

struct ConversionCase {
    const char* name;
    int calendarType;
    int year, month, day;  // Gregorian
    // The expected fields in the table's own calendar. Era is an index into the table's era list,
    // or -1 for a table without eras.
    int era, calYear, calMonth, calDay;
};

// The cases sit on era boundaries and at the ends of each range. For example, 7 January 1989 is
// Showa 64 (era 2) and the next day is Heisei 1 (era 3). In the Hebrew rows, months count from 1
// to 13 in a leap year, so the last day of leap 5784 is month 13, day 29.
const ConversionCase kConversions[] = {
    {"JapaneseLastDayOfShowa", CAL_JAPAN, 1989, 1, 7, 2, 64, 1, 7},
    {"JapaneseFirstDayOfHeisei", CAL_JAPAN, 1989, 1, 8, 3, 1, 1, 8},
    {"JapaneseLastDayOfHeisei", CAL_JAPAN, 2019, 4, 30, 3, 31, 4, 30},
    {"JapaneseFirstDayOfReiwa", CAL_JAPAN, 2019, 5, 1, 4, 1, 5, 1},
    {"JapaneseFirstSupportedDay", CAL_JAPAN, 1868, 9, 8, 0, 1, 9, 8},
    {"JapaneseLastDay", CAL_JAPAN, 9999, 12, 31, 4, 7981, 12, 31},
    {"Thai2024", CAL_THAI, 2024, 6, 1, 0, 2567, 6, 1},
    {"Korean2024", CAL_KOREA, 2024, 6, 1, 0, 4357, 6, 1},
    {"Taiwan2024", CAL_TAIWAN, 2024, 6, 1, 0, 113, 6, 1},
    {"Gregorian", CAL_GREGORIAN, 2024, 2, 29, -1, 2024, 2, 29},
    {"HijriEpoch", CAL_HIJRI, 622, 7, 18, -1, 1, 1, 1},
    {"HijriLastSupportedDay", CAL_HIJRI, 9999, 12, 31, -1, 9666, 4, 3},
    {"Hijri1445", CAL_HIJRI, 2023, 7, 18, -1, 1445, 1, 1},
    {"HebrewFirstSupportedDay", CAL_HEBREW, 1583, 1, 1, -1, 5343, 4, 7},
    {"HebrewLastSupportedDay", CAL_HEBREW, 2239, 9, 29, -1, 5999, 13, 29},
    {"HebrewNewYear5785", CAL_HEBREW, 2024, 10, 3, -1, 5785, 1, 1},
    {"HebrewLastDayOf5784", CAL_HEBREW, 2024, 10, 2, -1, 5784, 13, 29},
    {"HebrewAdarII5784", CAL_HEBREW, 2024, 3, 11, -1, 5784, 7, 1},
    {"HebrewPassover5785", CAL_HEBREW, 2025, 4, 13, -1, 5785, 7, 15},
};

class ConversionTest : public CalendarTablesTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, ConvertsBothWays)
{
    const ConversionCase& c = GetParam();
    const auto table = CreateCalendarTable(c.calendarType);
    const TDateTime value = EncodeDate(c.year, c.month, c.day);
    const TcxCalendarDateTime d = table->ToCalendarDateTime(value);
    // The whole struct is compared, so the time fields of a midnight value must match the defaults
    // left by CalendarDate.
    EXPECT_EQ(d, CalendarDate(c.era, c.calYear, c.calMonth, c.calDay));
    // The converted fields must also pass the table's own validity check before they are converted
    // back.
    EXPECT_TRUE(table->IsValidDay(d.Era, d.Year, d.Month, d.Day));
    // Exact equality holds because EncodeDate gives a whole-day value, which must come back
    // unchanged.
    EXPECT_EQ(table->ToDateValue(d), value);
}

INSTANTIATE_TEST_SUITE_P(Dates, ConversionTest, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarTablesTest, TimeOfDayTravelsWithTheDate)
{
    for (int type : {CAL_GREGORIAN, CAL_JAPAN, CAL_HIJRI, CAL_HEBREW}) {
        SCOPED_TRACE(type);
        const auto table = CreateCalendarTable(type);
        // 13:14:15.016 on 4 March 1890. Each table must pass the time of day through its date
        // conversion untouched.
        const TDateTime value = platform::ComposeDateTime(EncodeDate(1890, 3, 4), EncodeTime(13, 14, 15, 16));
        const TcxCalendarDateTime d = table->ToCalendarDateTime(value);
        EXPECT_EQ(d.Hours, 13);
        EXPECT_EQ(d.Minutes, 14);
        EXPECT_EQ(d.Seconds, 15);
        EXPECT_EQ(d.Milliseconds, 16);
        // The fraction of a day is not exact in binary, so this check allows a few units in the
        // last place and not exact equality.
        EXPECT_DOUBLE_EQ(table->ToDateValue(d), value);
    }
}

// The whole supported range of each table converts to valid dates that convert back, one day apart.
TEST_F(CalendarTablesTest, EveryDayOfTheRangeRoundTrips)
{
    // Walks every type id from CAL_GREGORIAN to CAL_GREGORIAN_XLIT_FRENCH, so it relies on those
    // ids being contiguous.
    for (int type = CAL_GREGORIAN; type <= CAL_GREGORIAN_XLIT_FRENCH; ++type) {
        SCOPED_TRACE(type);
        const auto table = CreateCalendarTable(type);
        // The supported dates are cast to whole days, so the loop only visits midnight values.
        const int first = static_cast<int>(table->FirstSupportedDate());
        const int last = static_cast<int>(table->LastSupportedDate());
        // Every day of the lunar tables, every eleventh day of the others.
        const int step = type == CAL_HIJRI || type == CAL_HEBREW ? 1 : 11;
        // Starts with the first supported day so that the continuity check on the following day
        // has something to compare with.
        TcxCalendarDateTime previous = table->ToCalendarDateTime(first);
        ASSERT_TRUE(table->IsValidDay(previous.Era, previous.Year, previous.Month, previous.Day));
        for (int v = first; v <= last; v += step) {
            const TcxCalendarDateTime d = table->ToCalendarDateTime(v);
            ASSERT_TRUE(table->IsValidDay(d.Era, d.Year, d.Month, d.Day)) << v;
            ASSERT_EQ(table->ToDateValue(d), v) << d.Year << "/" << d.Month << "/" << d.Day;
            // Only with step 1 can days be compared. Each day must be either the previous day plus
            // one in the same month, or day 1 after the previous month's last day. A change of
            // year passes through the second branch, which compares neither year nor month.
            if (step == 1 && v > first) {
                const bool nextDay = d.Year == previous.Year && d.Month == previous.Month && d.Day == previous.Day + 1;
                const bool nextMonth = d.Day == 1 && previous.Day == table->MonthLength(previous.Year, previous.Month);
                ASSERT_TRUE(nextDay || nextMonth) << v;
            }
            previous = d;
        }
        // With step 11 the last supported day may fall between two visited values, so it is
        // checked on its own.
        const TcxCalendarDateTime end = table->ToCalendarDateTime(table->LastSupportedDate());
        EXPECT_TRUE(table->IsValidDay(end.Era, end.Year, end.Month, end.Day));
    }
}

TEST_F(CalendarTablesTest, ValuesOutsideTheRangeAreClampedByTheLunarTables)
{
    for (int type : {CAL_HIJRI, CAL_HEBREW}) {
        SCOPED_TRACE(type);
        const auto table = CreateCalendarTable(type);
        // Dates 400 days outside either end are clamped. Below the range the whole converted date
        // equals that of the first day, while above it only the year is compared.
        EXPECT_EQ(table->ToCalendarDateTime(table->FirstSupportedDate() - 400),
                  table->ToCalendarDateTime(table->FirstSupportedDate()));
        EXPECT_EQ(table->ToCalendarDateTime(table->LastSupportedDate() + 400).Year,
                  table->ToCalendarDateTime(table->LastSupportedDate()).Year);
    }
}

// --- years, months and eras -------------------------------------------------------------------------

TEST_F(CalendarTablesTest, HijriLeapYearsFollowTheCycle)
{
    TcxHijriCalendarTable hijri;
    int leap = 0;
    // Counts the leap years in one 30-year cycle, which should give 11 of 30.
    for (int y = 1; y <= 30; ++y) leap += hijri.IsLeapYear(y) ? 1 : 0;
    EXPECT_EQ(leap, 11);
    EXPECT_TRUE(hijri.IsLeapYear(15));
    EXPECT_FALSE(hijri.IsLeapYear(16));
    EXPECT_EQ(hijri.MonthLength(1425, 12), 30);  // 1425 mod 30 = 15
    // Day 30 of the last month exists only in a leap year, and there it is the leap day.
    EXPECT_TRUE(hijri.IsLeapDay(1425, 12, 30));
    // A leap year has 355 days and a common year 354.
    EXPECT_EQ(hijri.YearLength(1425), 355);
    EXPECT_EQ(hijri.MonthLength(1426, 12), 29);
    EXPECT_EQ(hijri.YearLength(1426), 354);
}

TEST_F(CalendarTablesTest, HebrewYearsFollowTheirTypes)
{
    TcxHebrewCalendarTable hebrew;
    int ofType5 = 0;
    // For every supported year, the type must lie in 1..6 and the lengths of its months must add
    // up to the length of the year.
    for (int y = hebrew.FirstSupportedYear(); y <= hebrew.LastSupportedYear(); ++y) {
        const int type = TcxHebrewCalendarTable::YearType(y);
        ASSERT_GE(type, 1);
        ASSERT_LE(type, 6);
        int days = 0;
        for (int m = 1; m <= hebrew.MonthsInYear(y); ++m) days += hebrew.MonthLength(y, m);
        ASSERT_EQ(days, hebrew.YearLength(y)) << y;
        // The next year begins the day after this one ends.
        if (y < hebrew.LastSupportedYear()) {
            // The gap between consecutive new years must equal the sum of the months, so no day is
            // lost or counted twice where the years meet.
            ASSERT_EQ(hebrew.ToDateValue(y + 1, 1, 1) - hebrew.ToDateValue(y, 1, 1), days) << y;
        }
        // Years of type 5 are checked as 384-day years with 13 months and a leap month 7.
        if (type == 5) {
            ++ofType5;
            EXPECT_EQ(hebrew.YearLength(y), 384);
            EXPECT_EQ(hebrew.MonthsInYear(y), 13);
            EXPECT_TRUE(hebrew.IsLeapMonth(y, 7));
        }
    }
    // Makes sure the loop actually met a year of type 5.
    EXPECT_GT(ofType5, 0);
    // Outside the range, such as 5342 before it and 6000 after it, the type is 0, months and
    // lengths are 0, and no day is valid.
    EXPECT_EQ(TcxHebrewCalendarTable::YearType(5342), 0);
    EXPECT_EQ(hebrew.MonthsInYear(6000), 0);
    EXPECT_EQ(hebrew.MonthLength(6000, 1), 0);
    EXPECT_FALSE(hebrew.IsValidDay(6000, 1, 1));
}

// A day before the estimated Hebrew year's first day belongs to the year before.
TEST_F(CalendarTablesTest, HebrewDayBeforeNewYearIsTheLastDayOfThePreviousYear)
{
    TcxHebrewCalendarTable hebrew;
    // Samples every 37th year from 5344, so the year before is never earlier than 5343, the first
    // supported year.
    for (int y = 5344; y <= 5999; y += 37) {
        const TDateTime newYear = hebrew.ToDateValue(y, 1, 1);
        const TcxCalendarDateTime eve = hebrew.ToCalendarDateTime(newYear - 1);
        EXPECT_EQ(eve.Year, y - 1);
        EXPECT_EQ(eve.Month, hebrew.MonthsInYear(y - 1));
        EXPECT_EQ(eve.Day, 29);  // Elul
        // 23:00 on the eve still belongs to the previous year, and the hour comes through.
        const TcxCalendarDateTime evening = hebrew.ToCalendarDateTime(platform::ComposeDateTime(newYear - 1, EncodeTime(23, 0, 0, 0)));
        EXPECT_EQ(evening.Year, y - 1);
        EXPECT_EQ(evening.Hours, 23);
    }
}

TEST_F(CalendarTablesTest, EraOfDatePicksTheLastEraStarted)
{
    TcxJapaneseCalendarTable japan;
    ASSERT_EQ(japan.Eras().Count(), 5);
    // The day before the first era begins gives -1. 29 July 1912 is still era 0, and 30 July 1912
    // is era 1.
    EXPECT_EQ(japan.EraOfDate(1868, 9, 7), -1);
    EXPECT_EQ(japan.EraOfDate(1912, 7, 29), 0);
    EXPECT_EQ(japan.EraOfDate(1912, 7, 30), 1);
    EXPECT_EQ(japan.EraOfDate(2019, 5, 1), 4);
    // The Era field of an era record is not its index. The ICU test below maps index 0 to Era 1,
    // so the default era 5 is the last one, index 4.
    EXPECT_EQ(japan.DefaultEra().Era, 5);
    EXPECT_EQ(japan.EraOfYear(1989), 2);
    TcxEra copy;
    // Assign copies the era record. Reiwa year 1 is 2019, so its offset is 2018, and its last year
    // is 9999 - 2018 = 7981.
    copy.Assign(japan.Eras().Items(4));
    EXPECT_EQ(copy.BeginDate, EncodeDate(2019, 5, 1));
    EXPECT_EQ(copy.YearOffset, 2018);
    EXPECT_EQ(copy.MaxEraYear, 7981);
    platform::TPersistent other;
    // Assigning from a plain TPersistent throws EConvertError instead of copying.
    EXPECT_THROW(copy.Assign(&other), platform::EConvertError);
    TcxGregorianCalendarTable gregorian;
    EXPECT_EQ(gregorian.EraOfDate(2024, 1, 1), -1);
    // A table without eras reports -1 for any date and a default era with no begin date.
    EXPECT_EQ(gregorian.DefaultEra().Era, -1);
    EXPECT_EQ(gregorian.DefaultEra().BeginDate, NullDate);
}

TEST_F(CalendarTablesTest, ResolveEraMovesAYearIntoItsEra)
{
    TcxJapaneseCalendarTable japan;
    int year = 35, era = 3;  // Heisei 35 is Reiwa 5
    // Heisei 35 is Gregorian 1988 + 35 = 2023, which is past Heisei's end. ResolveEra moves it
    // into era 4 as 2023 - 2018 = 5.
    japan.ResolveEra(year, era);
    EXPECT_EQ(era, 4);
    EXPECT_EQ(year, 5);
    year = 31;
    era = 3;
    // ResolveEraOn also weighs the day and month. 30 April 2019 comes before Reiwa's first day, 1
    // May, so Heisei 31 stays as it is.
    japan.ResolveEraOn(year, era, 30, 4);  // 30 April 2019 stays in Heisei
    EXPECT_EQ(era, 3);
    EXPECT_EQ(year, 31);
}

TEST_F(CalendarTablesTest, EraYearsAreValidWithinTheirEra)
{
    TcxJapaneseCalendarTable japan;
    // Heisei has 31 years. With era -1 the limit is 7981, the last year that reaches 9999.
    EXPECT_TRUE(japan.IsValidYear(3, 31));
    EXPECT_FALSE(japan.IsValidYear(3, 32));
    EXPECT_TRUE(japan.IsValidYear(-1, 7981));
    EXPECT_FALSE(japan.IsValidYear(-1, 7982));
    // An invalid era date converts to the first supported date.
    EXPECT_EQ(japan.ToDateValue(CalendarDate(0, 46, 1, 1)), japan.FirstSupportedDate());
    TcxKoreanCalendarTable korea;
    // A Korean year is the Gregorian year + 2333 (4357 - 2024), so 9999 is 12332 and 12333 is out
    // of range.
    EXPECT_TRUE(korea.IsValidYear(12332));
    EXPECT_FALSE(korea.IsValidYear(12333));
    EXPECT_EQ(korea.ToDateValue(12332, 12, 31), EncodeDate(9999, 12, 31));
}

// --- arithmetic -------------------------------------------------------------------------------------

struct ShiftCase {
    const char* name;
    int calendarType;
    TcxCalendarDateTime from;
    char unit;  // 'd' days, 'w' weeks, 'm' months, 'y' years
    int delta;
    TcxCalendarDateTime to;
};

// A month or year shift clamps the day to the length of the target month. For example, 31 January
// + 1 month gives 28 February, or 29 in 2024. Japanese shifts cross eras: Heisei 30 + 36 months is
// Reiwa 3. Hebrew 5784 has 13 months, so month 12 + 2 months wraps to month 1 of 5785.
const ShiftCase kShifts[] = {
    {"MonthFromJanuary31", CAL_GREGORIAN, CalendarDate(-1, 2023, 1, 31), 'm', 1, CalendarDate(-1, 2023, 2, 28)},
    {"MonthFromJanuary31Leap", CAL_GREGORIAN, CalendarDate(-1, 2024, 1, 31), 'm', 1, CalendarDate(-1, 2024, 2, 29)},
    {"MonthsBackOverAYear", CAL_GREGORIAN, CalendarDate(-1, 2024, 3, 15), 'm', -15, CalendarDate(-1, 2022, 12, 15)},
    {"YearFromLeapDay", CAL_GREGORIAN, CalendarDate(-1, 2024, 2, 29), 'y', 1, CalendarDate(-1, 2025, 2, 28)},
    {"Weeks", CAL_GREGORIAN, CalendarDate(-1, 2024, 12, 25), 'w', 2, CalendarDate(-1, 2025, 1, 8)},
    {"DaysOverYearEnd", CAL_GREGORIAN, CalendarDate(-1, 2024, 12, 31), 'd', 1, CalendarDate(-1, 2025, 1, 1)},
    {"JapaneseYearIntoNextEra", CAL_JAPAN, CalendarDate(3, 30, 6, 1), 'y', 1, CalendarDate(4, 1, 6, 1)},
    {"JapaneseMonthIntoNextEra", CAL_JAPAN, CalendarDate(3, 31, 4, 15), 'm', 1, CalendarDate(4, 1, 5, 15)},
    {"JapaneseMonthBackOverAnEraStart", CAL_JAPAN, CalendarDate(3, 1, 1, 20), 'm', -1, CalendarDate(2, 63, 12, 20)},
    {"JapaneseMonthsPastTheEraLastYear", CAL_JAPAN, CalendarDate(3, 30, 6, 1), 'm', 36, CalendarDate(4, 3, 6, 1)},
    {"HijriMonthFromDay30", CAL_HIJRI, CalendarDate(-1, 1445, 1, 30), 'm', 1, CalendarDate(-1, 1445, 2, 29)},
    {"HijriYearFromLeapDay", CAL_HIJRI, CalendarDate(-1, 1425, 12, 30), 'y', 1, CalendarDate(-1, 1426, 12, 29)},
    {"HebrewMonthIntoAdarII", CAL_HEBREW, CalendarDate(-1, 5784, 6, 30), 'm', 1, CalendarDate(-1, 5784, 7, 29)},
    {"HebrewYearFromLeapMonth", CAL_HEBREW, CalendarDate(-1, 5784, 13, 29), 'y', 1, CalendarDate(-1, 5785, 12, 29)},
    {"HebrewMonthsOverYearEnd", CAL_HEBREW, CalendarDate(-1, 5784, 12, 1), 'm', 2, CalendarDate(-1, 5785, 1, 1)},
};

class ShiftTest : public CalendarTablesTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTest, ShiftsWithinTheCalendar)
{
    const ShiftCase& c = GetParam();
    const auto table = CreateCalendarTable(c.calendarType);
    TDateTime result = 0;
    switch (c.unit) {
    case 'd': result = table->ShiftDays(c.from, c.delta); break;
    case 'w': result = table->ShiftWeeks(c.from, c.delta); break;
    case 'm': result = table->ShiftMonths(c.from, c.delta); break;
    // Any unit other than 'd', 'w' or 'm' is treated as years.
    default: result = table->ShiftYears(c.from, c.delta); break;
    }
    // The result is compared through ToCalendarDateTime, so the time fields must also come out as
    // the defaults set by CalendarDate.
    EXPECT_EQ(table->ToCalendarDateTime(result), c.to);
}

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftTest, ::testing::ValuesIn(kShifts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarTablesTest, ArithmeticStaysInTheSupportedRange)
{
    TcxGregorianCalendarTable gregorian;
    // A day shift past the end clamps to LastSupportedDate. A month or year shift out of the range
    // instead returns FirstSupportedDate, the same value an invalid input date gives.
    EXPECT_EQ(gregorian.ShiftDays(CalendarDate(-1, 9999, 12, 30), 5), gregorian.LastSupportedDate());
    EXPECT_EQ(gregorian.ShiftMonths(CalendarDate(-1, 9999, 12, 1), 1), gregorian.FirstSupportedDate());
    EXPECT_EQ(gregorian.ShiftYears(CalendarDate(-1, 100, 6, 1), -1), gregorian.FirstSupportedDate());
    // An invalid date gives the first supported date.
    EXPECT_EQ(gregorian.ShiftMonths(CalendarDate(-1, 2023, 2, 30), 1), gregorian.FirstSupportedDate());
    // A shift of two billion months also returns FirstSupportedDate.
    EXPECT_EQ(gregorian.ShiftMonths(CalendarDate(-1, 2023, 1, 1), 2000000000), gregorian.FirstSupportedDate());
    TcxHebrewCalendarTable hebrew;
    EXPECT_EQ(hebrew.ShiftYears(CalendarDate(-1, 5999, 1, 1), 1), hebrew.FirstSupportedDate());
}

// --- weeks ------------------------------------------------------------------------------------------

struct WeekCase {
    const char* name;
    int year, month, day;
    // startOfWeek counts 0 as Sunday and 1 as Monday, as the cases and WeekStartFrom show. With
    // rule 1 the week of 1 January is week 1, with rule 2 the first full week is week 1, and the
    // cases with rule 3 match ISO weeks.
    int startOfWeek, rule;
    int week;
};

const WeekCase kWeeks[] = {
    {"IsoMondayFirstWeek", 2024, 1, 1, 1, 3, 1},
    {"IsoDecemberInNextYearsWeek1", 2024, 12, 30, 1, 3, 1},
    {"IsoJanuaryInLastYearsWeek53", 2021, 1, 3, 1, 3, 53},
    {"IsoLastWeek", 2020, 12, 31, 1, 3, 53},
    {"WeekOfJanuary1", 2022, 1, 1, 0, 1, 1},
    {"WeekOfJanuary1SecondWeek", 2022, 1, 2, 0, 1, 2},
    {"FirstFullWeekStartsLater", 2022, 1, 2, 0, 2, 1},
    {"FirstFullWeekDaysBefore", 2022, 1, 1, 0, 2, 52},
    {"MidYear", 2024, 7, 15, 1, 3, 29},
};

class WeekTest : public CalendarTablesTest, public ::testing::WithParamInterface<WeekCase> {};

TEST_P(WeekTest, CountsWeeksByTheRule)
{
    const WeekCase& c = GetParam();
    // The free function is checked at 18:00, so the time of day must not change the week.
    EXPECT_EQ(WeekNumberOf(c.startOfWeek, c.rule, EncodeDate(c.year, c.month, c.day) + 0.75), c.week);
    TcxGregorianCalendarTable gregorian;
    // The Gregorian table must agree with the free WeekNumberOf on the same midnight value.
    EXPECT_EQ(gregorian.WeekNumberOf(c.startOfWeek, c.rule, EncodeDate(c.year, c.month, c.day)), c.week);
}

INSTANTIATE_TEST_SUITE_P(Weeks, WeekTest, ::testing::ValuesIn(kWeeks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarTablesTest, RuleZeroFollowsTheLocale)
{
    platform::TFormatSettings fs = platform::TFormatSettings::Dot();
    // Rule 0 reads FirstWeekOfYear from the current format settings. For Sunday 3 January 2021,
    // the setting 2 gives the ISO-like week 53, while 0 gives week 1.
    fs.FirstWeekOfYear = 2;
    platform::ScopedFormatSettings iso(fs);
    EXPECT_EQ(WeekNumberOf(1, 0, EncodeDate(2021, 1, 3)), 53);
    fs.FirstWeekOfYear = 0;
    // The second scope is nested inside the first, so the setting 0 is the one in force.
    platform::ScopedFormatSettings us(fs);
    EXPECT_EQ(WeekNumberOf(1, 0, EncodeDate(2021, 1, 3)), 1);
}

TEST_F(CalendarTablesTest, WeekStartGoesBackToTheFirstWeekDay)
{
    const TDateTime wednesday = EncodeDate(2024, 7, 17) + 0.5;
    // Going back from Wednesday 17 July 2024 to a Monday (1) gives 15 July with the time kept.
    // With start day 3 the Wednesday itself is returned.
    EXPECT_EQ(TcxCustomCalendarTable::WeekStartFrom(1, wednesday), EncodeDate(2024, 7, 15) + 0.5);
    EXPECT_EQ(TcxCustomCalendarTable::WeekStartFrom(3, wednesday), wednesday);
    TcxGregorianArabicCalendarTable arabic;
    // The Gregorian Arabic table starts its weeks on Saturday, 13 July.
    EXPECT_EQ(arabic.WeekStart(wednesday), EncodeDate(2024, 7, 13) + 0.5);
    EXPECT_EQ(TcxGregorianCalendarTable().FullWeeksInYear(2022), 53);  // 1 January a Saturday
    EXPECT_EQ(TcxGregorianCalendarTable().FullWeeksInYear(2021), 52);  // a Friday in a common year
    EXPECT_EQ(TcxGregorianCalendarTable().FullWeeksInYear(2016), 53);  // a Friday in a leap year
    EXPECT_EQ(TcxGregorianCalendarTable().FullWeeksInYear(2023), 52);  // a Sunday
    EXPECT_EQ(TcxHebrewCalendarTable().FullWeeksInYear(5784), 54);     // 383 days
}

TEST_F(CalendarTablesTest, HijriWeeksCountFromItsOwnNewYear)
{
    TcxHijriCalendarTable hijri;
    const TDateTime newYear = hijri.ToDateValue(1446, 1, 1);
    // Weeks start on the weekday of 1 Muharram 1446 with rule 1, so the new year is week 1 and
    // seven days later is week 2.
    EXPECT_EQ(hijri.WeekNumberOf(TcxCustomCalendarTable::WeekDayOf(newYear), 1, newYear), 1);
    EXPECT_EQ(hijri.WeekNumberOf(TcxCustomCalendarTable::WeekDayOf(newYear), 1, newYear + 7), 2);
}

// --- texts ------------------------------------------------------------------------------------------

TEST_F(CalendarTablesTest, TextNumbers)
{
    TcxGregorianCalendarTable gregorian;
    // Spaces around the number are ignored, and text that is not a number gives 0.
    EXPECT_EQ(gregorian.DayNumberOfText(" 12 "), 12);
    EXPECT_EQ(gregorian.DayNumberOfText("x"), 0);
    // Month names match regardless of case, as a full name, as an abbreviation, or as a number.
    EXPECT_EQ(gregorian.MonthNumberOfText(2024, "march"), 3);
    EXPECT_EQ(gregorian.MonthNumberOfText(2024, "DEC"), 12);
    EXPECT_EQ(gregorian.MonthNumberOfText(2024, "7"), 7);
    // Two-digit years pivot between 49 and 50: 49 gives 2049 and 50 gives 1950. Four digits are
    // taken as written.
    EXPECT_EQ(gregorian.YearNumberOfText("49"), 2049);
    EXPECT_EQ(gregorian.YearNumberOfText("50"), 1950);
    EXPECT_EQ(gregorian.YearNumberOfText("0050"), 50);
    // Japanese era years are not widened. A two-digit Thai year is widened within its own century,
    // so 67 gives 2567.
    EXPECT_EQ(TcxJapaneseCalendarTable().YearNumberOfText("5"), 5);
    EXPECT_EQ(TcxThaiCalendarTable().YearNumberOfText("67"), 2567);
    platform::ScopedFormatSettings pt(platform::TFormatSettings::Comma());
    // Under the Comma settings, the month names of those settings are matched, including a
    // non-ASCII name.
    EXPECT_EQ(gregorian.MonthNumberOfText(2024, "Março"), 3);
}

TEST_F(CalendarTablesTest, HebrewLetterNumerals)
{
    TcxHebrewCalendarTable hebrew;
    EXPECT_EQ(hebrew.DayNumberOfText(u"ט״ו"_qs), 15);  // tet vav with a gershayim
    EXPECT_EQ(hebrew.YearNumberOfText(u"תשפ״ה"_qs), 5785);
    EXPECT_EQ(hebrew.YearNumberOfText(u"תש״ך"_qs), 5720);  // a final kaf counts as kaf
    // Hebrew days also accept plain digits.
    EXPECT_EQ(hebrew.DayNumberOfText("12"), 12);
    EXPECT_EQ(hebrew.MonthNumberOfText(5784, u"ז"_qs), 7);
    // Month text is read against the given year: 5784 has 13 months, while 5785 ends with month
    // 12.
    EXPECT_EQ(hebrew.MonthNumberOfText(5785, u"אלול"_qs), 12);
    EXPECT_EQ(hebrew.MonthNumberOfText(5784, u"אדר ב"_qs), 7);
}

TEST_F(CalendarTablesTest, HijriMonthNamesOfTheLocale)
{
    // The Saudi Arabic locale supplies the Hijri month names; digits are still accepted.
    platform::TFormatSettings fs = platform::TFormatSettings::FromLocale(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    platform::ScopedFormatSettings arabic(fs);
    TcxHijriCalendarTable hijri;
    EXPECT_EQ(hijri.MonthNumberOfText(1445, u"رمضان"_qs), 9);
    EXPECT_EQ(hijri.MonthNumberOfText(1445, "3"), 3);
}

TEST_F(CalendarTablesTest, InstancesRegisterWhileTheyLive)
{
    // Other live tables may already be registered, so only the difference is checked.
    const size_t before = TcxCustomCalendarTable::Instances().size();
    {
        auto table = CreateCalendarTable(CAL_HEBREW);
        ASSERT_EQ(TcxCustomCalendarTable::Instances().size(), before + 1);
        // A new table is appended at the end of Instances() and leaves it when destroyed at the
        // end of the block.
        EXPECT_EQ(TcxCustomCalendarTable::Instances().back(), table.get());
        EXPECT_EQ(table->CalendarTypeId(), CAL_HEBREW);
        EXPECT_EQ(table->AlgorithmKind(), catLunisolarCalendar);
    }
    EXPECT_EQ(TcxCustomCalendarTable::Instances().size(), before);
    // An unknown type id gives a Gregorian table instead of null.
    EXPECT_EQ(CreateCalendarTable(99)->CalendarTypeId(), CAL_GREGORIAN);
}

#ifdef CX_TEST_WITH_ICU

// ICU's calendar fields of a date value (whole days, UTC).
struct IcuDate {
    int year, month, day;
};

// Wraps an ICU calendar for a locale with a calendar keyword, working in UTC. Fields sets a date
// value and returns its year, month and day, and also records the era and whether the year is
// long. For that reason, Era() and LeapYear() only hold meaning after a call to Fields.
class IcuCalendar {
public:
    explicit IcuCalendar(const char* locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::createTimeZone("UTC"));
        // This overload takes the zone by const reference, so ICU keeps its own copy and utc may
        // be freed when the constructor ends.
        m_calendar.reset(icu::Calendar::createInstance(*utc, icu::Locale(locale), status));
        EXPECT_TRUE(U_SUCCESS(status));
    }
    IcuDate Fields(TDateTime value, UCalendarDateFields yearField = UCAL_EXTENDED_YEAR)
    {
        UErrorCode status = U_ZERO_ERROR;
        // Turns the day value into the milliseconds that setTime expects, at 86,400,000 per day.
        m_calendar->setTime((value - 25569.0) * 86400000.0, status);
        // ICU months start at 0, hence the + 1. The extended year is the default, so years do not
        // restart with each era.
        IcuDate d{m_calendar->get(yearField, status), m_calendar->get(UCAL_MONTH, status) + 1,
                  m_calendar->get(UCAL_DATE, status)};
        m_era = m_calendar->get(UCAL_ERA, status);
        // A year longer than 360 days counts as leap. Only the Hebrew comparison uses this,
        // because Hebrew leap years have 383 to 385 days and common years 353 to 355.
        m_leapYear = m_calendar->getActualMaximum(UCAL_DAY_OF_YEAR, status) > 360;
        EXPECT_TRUE(U_SUCCESS(status));
        return d;
    }
    int Era() const { return m_era; }
    bool LeapYear() const { return m_leapYear; }

private:
    std::unique_ptr<icu::Calendar> m_calendar;
    int m_era = 0;
    bool m_leapYear = false;
};

TEST_F(CalendarTablesTest, HebrewMatchesIcuOnEveryDay)
{
    TcxHebrewCalendarTable hebrew;
    IcuCalendar icu("he_IL@calendar=hebrew");
    for (int v = static_cast<int>(hebrew.FirstSupportedDate()); v <= static_cast<int>(hebrew.LastSupportedDate()); ++v) {
        IcuDate expected = icu.Fields(v);
        // ICU keeps a slot for Adar I in every year.
        if (!icu.LeapYear() && expected.month > 6) --expected.month;
        const TcxCalendarDateTime d = hebrew.ToCalendarDateTime(v);
        ASSERT_EQ(d.Year, expected.year) << v;
        ASSERT_EQ(d.Month, expected.month) << v;
        ASSERT_EQ(d.Day, expected.day) << v;
    }
}

// The tabular Hijri calendar counts from Thursday 15 July 622 (Julian) like ICU's "islamic-tbla", but
// makes the 15th year of each cycle the leap year where ICU takes the 16th: only the days from the end
// of a 15th year to the end of the 16th may differ.
TEST_F(CalendarTablesTest, HijriMatchesIcuOutsideTheFifteenthAndSixteenthYears)
{
    TcxHijriCalendarTable hijri;
    IcuCalendar icu("ar_SA@calendar=islamic-tbla");
    int compared = 0;
    // Visits every third day of the range to keep the run short.
    for (int v = static_cast<int>(hijri.FirstSupportedDate()); v <= static_cast<int>(hijri.LastSupportedDate()); v += 3) {
        const TcxCalendarDateTime d = hijri.ToCalendarDateTime(v);
        const IcuDate expected = icu.Fields(v);
        // Skips any day on which either side is in year 15 or 16 of a cycle.
        if (d.Year % 30 == 15 || d.Year % 30 == 16 || expected.year % 30 == 15 || expected.year % 30 == 16) continue;
        ++compared;
        ASSERT_EQ(d.Year, expected.year) << v;
        ASSERT_EQ(d.Month, expected.month) << v;
        ASSERT_EQ(d.Day, expected.day) << v;
    }
    // Guards against the skip rule quietly dropping most of the days.
    EXPECT_GT(compared, 1000000);
}

TEST_F(CalendarTablesTest, JapaneseErasMatchIcu)
{
    TcxJapaneseCalendarTable japan;
    IcuCalendar icu("ja_JP@calendar=japanese");
    for (int v = static_cast<int>(EncodeDate(1873, 1, 1)); v <= static_cast<int>(EncodeDate(2100, 1, 1)); ++v) {
        // UCAL_YEAR gives the year within the era, not the extended year.
        const IcuDate expected = icu.Fields(v, UCAL_YEAR);
        const TcxCalendarDateTime d = japan.ToCalendarDateTime(v);
        ASSERT_EQ(d.Year, expected.year) << v;
        ASSERT_EQ(japan.Eras().Items(d.Era)->Era, icu.Era() - 231) << v;  // ICU numbers Meiji 232
    }
}

#endif

}  // namespace
