/*
 * Converts between date-time values and era, year, month and day in several calendars. The base
 * table holds the generic work: shifting by days, months or years, week numbers, validity checks
 * and parsing of day, month and year text. It builds these on per-calendar primitives: month and
 * year lengths, months in a year, and the two conversions ToDateValue and ToCalendarDateTime.
 * Gregorian tables use the platform's date functions; the Japanese, Taiwan, Korean and Thai tables
 * are Gregorian with eras that renumber years; Hijri uses a 30-year arithmetic cycle; Hebrew reads
 * a table indexed by Gregorian year. Each table registers itself in a global list while alive, and
 * CreateCalendarTable picks one by calendar type.
 */
#include "controls/data/cxCalendarTables.h"
#include "controls/data/cxDataUtils.h"

#include "platform/SysUtils.h"

#include <QCalendar>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cx {

using platform::ComposeDateTime;
using platform::DateOf;

namespace {

// One millisecond short of the next day, so the last supported date spans its whole day.
TDateTime EndOfDay() { return platform::EncodeTime(23, 59, 59, 999); }

TDateTime LastGregorianDate() { return platform::EncodeDate(9999, 12, 31) + EndOfDay(); }

// The value of a Gregorian date; false for a date the platform cannot encode.
bool GregorianValue(int year, int month, int day, TDateTime& value)
{
    return platform::TryEncodeDate(year, month, day, value);
}

// Text as a whole number, 0 when it is none.
int NumberOfText(const QString& text)
{
    // Surrounding blanks are ignored: " 12 " gives 12 and "12a" gives 0, so 0 also stands for text
    // that is not a number.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Position 1..count of the first name equal to the text, ignoring case; 0 when none.
int IndexOfName(const QString& text, const QString* names, int count)
{
    // Empty names never match; the position is 1-based, so a match on the first of twelve names
    // gives 1.
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    for (int i = 0; i < count; ++i)
        if (!names[i].isEmpty() && t.compare(names[i], Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

// The week number of a day in a calendar whose year `year` holds it; `yearStart(y)` gives the value
// of the first day of year y, or nullopt outside the calendar's years.
template <typename YearStart>
int WeekNumberIn(TDateTime value, int year, int firstWeekDay, int rule, YearStart yearStart)
{
    // Rule 0 takes the locale's FirstWeekOfYear plus one, giving rules 1 to 3. The anchor picks
    // the day whose week is week 1: the year's first day (rule 1 and any other value), its fourth
    // day (rule 3, the first week with four days in the year) or its seventh day (rule 2, the
    // first full week).
    if (rule == 0) rule = platform::FormatSettings().FirstWeekOfYear + 1;
    const int anchor = rule == 2 ? 6 : rule == 3 ? 3 : 0;  // days after the year's first day
    auto firstWeek = [&](int y, TDateTime& start) {
        TDateTime first = 0;
        if (!yearStart(y, first)) return false;
        start = TcxCustomCalendarTable::WeekStartFrom(firstWeekDay, first + anchor);
        return true;
    };
    const TDateTime day = DateOf(value);
    TDateTime start = 0;
    // A day on or after the start of next year's week 1 is already week 1 of that year, e.g. 30
    // December when next year's first week starts on 29 December.
    if (firstWeek(year + 1, start) && day >= start) return 1;
    // A day before this year's week 1 is counted in the previous year's weeks; when the previous
    // year is outside the calendar, the day is week 1.
    if (firstWeek(year, start) && day < start) {
        if (!firstWeek(year - 1, start)) return 1;
    }
    // Example: week 1 starting on 1 January and the day 15 January give 14 / 7 + 1 = 3.
    return static_cast<int>((day - start) / 7) + 1;
}

}  // namespace

// --- eras -------------------------------------------------------------------------------------------

void TcxEra::Assign(const platform::TPersistent* source)
{
    // Any source that is not an era goes to the base class's Assign.
    const auto* era = dynamic_cast<const TcxEra*>(source);
    if (!era) {
        platform::TPersistent::Assign(source);
        return;
    }
    Era = era->Era;
    BeginDate = era->BeginDate;
    YearOffset = era->YearOffset;
    MinEraYear = era->MinEraYear;
    MaxEraYear = era->MaxEraYear;
}

TcxEra* TcxEras::Add(int era, TDateTime beginDate, int yearOffset, int minEraYear, int maxEraYear)
{
    // The list takes ownership of the new era; the result of its Add is handed to ItemAt to return
    // the stored era.
    return ItemAt(TcxObjectList<TcxEra>::Add(std::make_unique<TcxEra>(era, beginDate, yearOffset, minEraYear, maxEraYear)));
}

// --- the base table ---------------------------------------------------------------------------------

namespace {
std::vector<TcxCustomCalendarTable*>& InstanceList()
{
    static std::vector<TcxCustomCalendarTable*> list;
    return list;
}
}  // namespace

// Each table joins the global list on construction and leaves it on destruction, so Instances
// lists the live tables in order of construction.
TcxCustomCalendarTable::TcxCustomCalendarTable() { InstanceList().push_back(this); }

TcxCustomCalendarTable::~TcxCustomCalendarTable()
{
    auto& list = InstanceList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<TcxCustomCalendarTable*>& TcxCustomCalendarTable::Instances() { return InstanceList(); }

const TcxEra& TcxCustomCalendarTable::EraAt(int era) const
{
    // Any index outside the list, including -1, yields the calendar's default era.
    if (era >= 0 && era < m_eras.Count()) return *m_eras.Items(era);
    return DefaultEra();
}

TDateTime TcxCustomCalendarTable::TimeOf(const TcxCalendarDateTime& date)
{
    TDateTime t = 0;
    // Time fields that do not form a valid time give midnight.
    if (!platform::TryEncodeTime(date.Hours, date.Minutes, date.Seconds, date.Milliseconds, t)) return 0;
    return t;
}

void TcxCustomCalendarTable::SetTimeOf(TcxCalendarDateTime& date, TDateTime value)
{
    const platform::TTimeParts t = platform::DecodeTime(value);
    date.Hours = static_cast<uint8_t>(t.Hour);
    date.Minutes = static_cast<uint8_t>(t.Min);
    date.Seconds = static_cast<uint8_t>(t.Sec);
    date.Milliseconds = static_cast<uint16_t>(t.MSec);
}

void TcxCustomCalendarTable::ResolveEraOn(int& year, int& era, int day, int month) const
{
    // The year becomes a Gregorian one through the current era's offset and is then renumbered in
    // the era that holds that day. E.g. year 31 of an era with offset 1988 on 1 May is Gregorian
    // 2019; if an era with offset 2018 had begun by then, the date becomes year 1 of it. When no
    // era holds the day, nothing changes.
    const int gregorianYear = year + EraAt(era).YearOffset;
    const int newEra = EraOfDate(gregorianYear, month, day);
    if (newEra != -1) {
        era = newEra;
        year = gregorianYear - m_eras.Items(newEra)->YearOffset;
    }
}

void TcxCustomCalendarTable::ClampDate(TDateTime& value) const
{
    if (value < FirstSupportedDate()) value = FirstSupportedDate();
    if (value > LastSupportedDate()) value = LastSupportedDate();
}

TDateTime TcxCustomCalendarTable::ShiftDays(const TcxCalendarDateTime& date, int delta) const
{
    TDateTime v = ToDateValue(date);
    // Whole days are added to the date part and the time of day is kept; the result is then
    // clamped into the supported range.
    v = ComposeDateTime(DateOf(v) + delta, platform::TimeOf(v));
    ClampDate(v);
    return v;
}

TDateTime TcxCustomCalendarTable::ShiftMonths(const TcxCalendarDateTime& date, int delta) const
{
    // A start date that is not valid gives the first supported date.
    if (!IsValidDay(date.Era, date.Year, date.Month, date.Day)) return FirstSupportedDate();
    TcxCalendarDateTime r = date;
    r.Month += delta;
    // Each year stepped into is taken in the era that holds it: stepping out of an era's first or
    // last year continues in the era before or after, not in a year the era does not have.
    while (r.Month > MonthsInYear(r.Era, r.Year) || r.Month <= 0) {
        const int months = MonthsInYear(r.Era, r.Year);
        // A month count of 0 or an invalid year would keep the loop from ending, so both end it
        // with the first supported date. Example: Gregorian month 11 + 3 = 14 exceeds 12, giving
        // month 2 of the next year.
        if (months <= 0 || !IsValidYear(r.Era, r.Year)) return FirstSupportedDate();
        if (r.Month <= 0) {
            --r.Year;
            ResolveEra(r.Year, r.Era);
            const int previous = MonthsInYear(r.Era, r.Year);
            if (previous <= 0 || !IsValidYear(r.Era, r.Year)) return FirstSupportedDate();
            r.Month += previous;
        } else {
            r.Month -= months;
            ++r.Year;
            ResolveEra(r.Year, r.Era);
        }
    }
    // The day is cut to the new month's length: 31 January plus one month gives 28 or 29 February.
    r.Day = std::min(r.Day, MonthLength(r.Era, r.Year, r.Month));
    // Eras can begin mid-year, so the era is settled again by the exact day.
    ResolveEraOn(r.Year, r.Era, r.Day, r.Month);
    if (!IsValidDay(r.Era, r.Year, r.Month, r.Day)) return FirstSupportedDate();
    TDateTime v = ToDateValue(r);
    ClampDate(v);
    return v;
}

TDateTime TcxCustomCalendarTable::ShiftYears(const TcxCalendarDateTime& date, int delta) const
{
    TcxCalendarDateTime r = date;
    r.Year += delta;
    ResolveEra(r.Year, r.Era);
    if (!IsValidYear(r.Era, r.Year)) return FirstSupportedDate();
    // Month and day are cut to fit the target year: 29 February plus one year gives 28 February,
    // and month 13 of a 13-month year becomes 12 in a 12-month one.
    r.Month = std::min(r.Month, MonthsInYear(r.Era, r.Year));
    r.Day = std::min(r.Day, MonthLength(r.Era, r.Year, r.Month));
    ResolveEraOn(r.Year, r.Era, r.Day, r.Month);
    TDateTime v = ToDateValue(r);
    ClampDate(v);
    return v;
}

TcxCalendarDateTime TcxCustomCalendarTable::ToCalendarDateTime(int year, int month, int day, int hour, int minute,
                                                               int second, int millisecond) const
{
    TDateTime d = 0, t = 0;
    // An impossible Gregorian date or time gives the first supported date, decoded into this
    // calendar.
    if (!GregorianValue(year, month, day, d) || !platform::TryEncodeTime(hour, minute, second, millisecond, t))
        return ToCalendarDateTime(FirstSupportedDate());
    return ToCalendarDateTime(ComposeDateTime(d, t));
}

int TcxCustomCalendarTable::DayOfYear(const TcxCalendarDateTime& date) const
{
    // Gives the day's 1-based position in its year by adding the lengths of the months before it;
    // 1 March in a Gregorian leap year gives 31 + 29 + 1 = 61.
    int days = date.Day;
    for (int m = 1; m < date.Month; ++m) days += MonthLength(date.Era, date.Year, m);
    return days;
}

int TcxCustomCalendarTable::EraOfDate(int year, int month, int day) const
{
    if (m_eras.Count() == 0) return -1;
    TDateTime v = 0;
    // The day is clamped into the month, so day 31 in February still finds an era; a month outside
    // 1 to 12 or an unencodable date gives -1.
    if (month < 1 || month > 12 || !GregorianValue(year, month, std::clamp(day, 1, platform::DaysInMonth(year, month)), v))
        return -1;
    int result = -1;
    // The result is the last era in the list that had begun by the date, which is the era holding
    // it when eras are listed by start date; a date before every era gives -1.
    for (int i = 0; i < m_eras.Count(); ++i)
        if (m_eras.Items(i)->BeginDate <= v) result = i;
    return result;
}

TDateTime TcxCustomCalendarTable::WeekStartFrom(int firstWeekDay, TDateTime value)
{
    // Counts the days back to the latest firstWeekDay, kept in 0 to 6 even for negative
    // differences: week day 2 with firstWeekDay 5 gives ((2 - 5) % 7 + 7) % 7 = 4.
    const int back = ((WeekDayOf(value) - firstWeekDay) % 7 + 7) % 7;
    return ComposeDateTime(DateOf(value) - back, platform::TimeOf(value));
}

int TcxCustomCalendarTable::WeekNumberInOwnYears(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const
{
    // Year starts come from this calendar's own 1 January, for calendars whose years do not follow
    // the Gregorian ones; a year outside the calendar has no week 1.
    return WeekNumberIn(ToDateValue(date), date.Year, firstWeekDay, rule, [this](int y, TDateTime& first) {
        if (!IsValidYear(y)) return false;
        first = ToDateValue(y, 1, 1);
        return true;
    });
}

TDateTime TcxCustomCalendarTable::WeekStart(TDateTime value) const { return WeekStartFrom(FirstWeekDay(), value); }

TcxCalendarDateTime TcxCustomCalendarTable::WeekStart(const TcxCalendarDateTime& date) const
{
    return WeekStartFrom(date, FirstWeekDay());
}

TcxCalendarDateTime TcxCustomCalendarTable::WeekStartFrom(const TcxCalendarDateTime& date, int firstWeekDay) const
{
    return ToCalendarDateTime(WeekStartFrom(firstWeekDay, ToDateValue(date)));
}

// The 0-based form of DayOfWeekOf, the scale on which firstWeekDay is compared.
int TcxCustomCalendarTable::WeekDayOf(TDateTime value) { return DayOfWeekOf(value) - 1; }

bool TcxCustomCalendarTable::IsValidYear(int era, int year) const
{
    // The era is ignored here; only the supported year range counts.
    return year >= FirstSupportedYear() && year <= LastSupportedYear();
}

bool TcxCustomCalendarTable::IsValidMonth(int era, int year, int month) const
{
    return IsValidYear(era, year) && month >= 1 && month <= MonthsInYear(era, year);
}

bool TcxCustomCalendarTable::IsValidDay(int era, int year, int month, int day) const
{
    return IsValidMonth(era, year, month) && day >= 1 && day <= MonthLength(era, year, month);
}

bool TcxCustomCalendarTable::IsValidValue(TDateTime value) const
{
    const TcxCalendarDateTime d = ToCalendarDateTime(value);
    return IsValidDay(d.Era, d.Year, d.Month, d.Day);
}

TDateTime TcxCustomCalendarTable::ToDateValue(const TcxCalendarDate& date) const
{
    TcxCalendarDateTime dt;
    dt.Era = date.Era;
    dt.Year = date.Year;
    dt.Month = date.Month;
    dt.Day = date.Day;
    return ToDateValue(dt);
}

TDateTime TcxCustomCalendarTable::ToDateValue(int year, int month, int day, int hour, int minute, int second,
                                              int millisecond) const
{
    TcxCalendarDateTime dt;
    dt.Year = year;
    dt.Month = month;
    dt.Day = day;
    // Each time field is clamped to its field's range before narrowing, so hour 300 becomes 255,
    // an invalid hour that TimeOf turns into midnight.
    dt.Hours = static_cast<uint8_t>(std::clamp(hour, 0, 255));
    dt.Minutes = static_cast<uint8_t>(std::clamp(minute, 0, 255));
    dt.Seconds = static_cast<uint8_t>(std::clamp(second, 0, 255));
    dt.Milliseconds = static_cast<uint16_t>(std::clamp(millisecond, 0, 65535));
    return ToDateValue(dt);
}

int TcxCustomCalendarTable::DayNumberOfText(const QString& text) const { return NumberOfText(text); }

QString TcxCustomCalendarTable::LocaleMonthName(int year, int month, bool shortName) const
{
    if (month < 1 || month > 12) return QString();
    const platform::TFormatSettings& fs = platform::FormatSettings();
    // The year is not used: these are the locale's Gregorian month names.
    return shortName ? fs.ShortMonthNames[month - 1] : fs.LongMonthNames[month - 1];
}

int TcxCustomCalendarTable::MonthNumberOfText(int year, const QString& text) const
{
    const platform::TFormatSettings& fs = platform::FormatSettings();
    // Long names are tried before short ones, and only then is the text read as a number.
    if (const int m = IndexOfName(text, fs.LongMonthNames, 12)) return m;
    if (const int m = IndexOfName(text, fs.ShortMonthNames, 12)) return m;
    return NumberOfText(text);
}

int TcxCustomCalendarTable::MonthOfLocaleName(int year, const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    // Each month is tried by its long name and then its short name in this table, ignoring case.
    for (int m = 1; m <= MonthsInYear(year); ++m)
        for (bool shortName : {false, true})
            if (t.compare(LocaleMonthName(year, m, shortName), Qt::CaseInsensitive) == 0) return m;
    return 0;
}

int TcxCustomCalendarTable::YearNumberOfText(const QString& text) const
{
    const QString t = text.trimmed();
    const int n = NumberOfText(t);
    // Text longer than two characters is a full year, so "007" gives 7; shorter text is expanded
    // by CenturyYear against TwoDigitYearMax.
    if (t.size() > 2) return n;
    return platform::CenturyYear(n, TwoDigitYearMax());
}

int TcxCustomCalendarTable::TwoDigitYearMax() const { return platform::FormatSettings().TwoDigitYearMax; }

// --- Gregorian --------------------------------------------------------------------------------------

TcxGregorianCalendarTable::TcxGregorianCalendarTable()
    : m_defaultEra(std::make_unique<TcxEra>(-1, NullDate, 0, 1, 9999))
{
}

TcxGregorianCalendarTable::~TcxGregorianCalendarTable() = default;

TDateTime TcxGregorianCalendarTable::LastSupportedDate() const { return LastGregorianDate(); }

// Gregorian tables start at 1 January 100.
TDateTime TcxGregorianCalendarTable::FirstSupportedDate() const { return platform::EncodeDate(100, 1, 1); }

TcxCalendarDateTime TcxGregorianCalendarTable::ToCalendarDateTime(TDateTime value) const
{
    const platform::TDateParts d = platform::DecodeDate(value);
    TcxCalendarDateTime r;
    r.Year = d.Year;
    r.Month = d.Month;
    r.Day = d.Day;
    SetTimeOf(r, value);
    return r;
}

int TcxGregorianCalendarTable::MonthLength(int era, int year, int month) const
{
    // The era's offset turns its year into the Gregorian one; the default era's offset is 0.
    return platform::DaysInMonth(year + EraAt(era).YearOffset, month);
}

int TcxGregorianCalendarTable::YearLength(int era, int year) const { return IsLeapYear(era, year) ? 366 : 365; }

int TcxGregorianCalendarTable::FullWeeksInYear(int year) const
{
    // c is how many days 1 January lies after the first day of its week. The year has 53 weeks
    // when c is 6, or 5 in a leap year, and 52 otherwise.
    const int c = ((WeekDayOf(ToDateValue(year, 1, 1)) - FirstWeekDay()) % 7 + 7) % 7;
    return (IsLeapYear(year) && c > 4) || c > 5 ? 53 : 52;
}

int TcxGregorianCalendarTable::WeekNumber(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const
{
    // Gregorian week numbers come from the free WeekNumberOf applied to the date value.
    return cx::WeekNumberOf(firstWeekDay, rule, ToDateValue(date));
}

bool TcxGregorianCalendarTable::IsLeapDay(int era, int year, int month, int day) const
{
    return IsLeapMonth(era, year, month) && day == 29;
}

bool TcxGregorianCalendarTable::IsLeapMonth(int era, int year, int month) const
{
    return month == 2 && IsLeapYear(era, year);
}

bool TcxGregorianCalendarTable::IsLeapYear(int era, int year) const
{
    return platform::IsLeapYear(year + EraAt(era).YearOffset);
}

TDateTime TcxGregorianCalendarTable::ToDateValue(const TcxCalendarDateTime& date) const
{
    TDateTime d = 0;
    // A date that cannot be encoded gives the first supported date.
    if (!GregorianValue(date.Year + EraAt(date.Era).YearOffset, date.Month, date.Day, d)) return FirstSupportedDate();
    return ComposeDateTime(d, TimeOf(date));
}

int WeekNumberOf(int startOfWeek, int rule, TDateTime date)
{
    const int year = platform::DecodeDate(date).Year;
    // The week's year is the Gregorian year of the date, and each year begins on 1 January.
    return WeekNumberIn(date, year, startOfWeek, rule, [](int y, TDateTime& first) {
        return GregorianValue(y, 1, 1, first);
    });
}

// --- era calendars ----------------------------------------------------------------------------------

namespace {
// The era that began on 1 May 2019 follows the one that began on 8 January 1989.
const std::vector<TcxJapaneseCalendarTable::EraRow> kJapaneseEras = {
    {1, 1, 45, 1867, 1868, 9, 8},   {2, 1, 15, 1911, 1912, 7, 30}, {3, 1, 64, 1925, 1926, 12, 25},
    {4, 1, 31, 1988, 1989, 1, 8},   {5, 1, 7981, 2018, 2019, 5, 1},
};
}  // namespace

TcxJapaneseCalendarTable::TcxJapaneseCalendarTable() : TcxJapaneseCalendarTable(kJapaneseEras) {}

TcxJapaneseCalendarTable::TcxJapaneseCalendarTable(const std::vector<EraRow>& eras)
{
    // Eras are added in row order, which EraOfDate relies on to pick the last one begun; the last
    // row also becomes DefaultEra.
    for (const EraRow& row : eras)
        ErasForUpdate().Add(row.Era, platform::EncodeDate(row.BeginYear, row.BeginMonth, row.BeginDay),
                            row.YearOffset, row.MinEraYear, row.MaxEraYear);
}

// Needs at least one era. Era indexes outside the list fall to the last era, so their years are
// read in it.
const TcxEra& TcxJapaneseCalendarTable::DefaultEra() const { return *Eras().Items(Eras().Count() - 1); }

// The first era's start.
TDateTime TcxJapaneseCalendarTable::FirstSupportedDate() const { return Eras().Items(0)->BeginDate; }

// The smallest and largest year any era allows; IsValidYear below checks a year against its own
// era instead.
int TcxJapaneseCalendarTable::FirstSupportedYear() const
{
    int result = Eras().Items(0)->MinEraYear;
    for (int i = 1; i < Eras().Count(); ++i) result = std::min(result, Eras().Items(i)->MinEraYear);
    return result;
}

int TcxJapaneseCalendarTable::LastSupportedYear() const
{
    int result = Eras().Items(0)->MaxEraYear;
    for (int i = 1; i < Eras().Count(); ++i) result = std::max(result, Eras().Items(i)->MaxEraYear);
    return result;
}

bool TcxJapaneseCalendarTable::IsValidYear(int era, int year) const
{
    const TcxEra& e = EraAt(era);
    return year >= e.MinEraYear && year <= e.MaxEraYear;
}

TcxCalendarDateTime TcxJapaneseCalendarTable::ToCalendarDateTime(TDateTime value) const
{
    TcxCalendarDateTime r = TcxGregorianCalendarTable::ToCalendarDateTime(value);
    // The era holding the Gregorian date is found and the year renumbered in it. A date before
    // every era gets era -1 and so the offset of the default, last era.
    r.Era = EraOfDate(r.Year, r.Month, r.Day);
    r.Year -= EraAt(r.Era).YearOffset;
    return r;
}

TDateTime TcxJapaneseCalendarTable::ToDateValue(const TcxCalendarDateTime& date) const
{
    // A day outside its era's year range gives the first supported date.
    if (!IsValidDay(date.Era, date.Year, date.Month, date.Day)) return FirstSupportedDate();
    return TcxGregorianCalendarTable::ToDateValue(date);
}

int TcxJapaneseCalendarTable::TwoDigitYearMax() const { return 99; }

// A single era, which is therefore both the first era and the default.
TcxTaiwanCalendarTable::TcxTaiwanCalendarTable() : TcxJapaneseCalendarTable({{1, 1, 8088, 1911, 1912, 1, 1}}) {}

TcxKoreanCalendarTable::TcxKoreanCalendarTable() : TcxJapaneseCalendarTable({{0, 2334, 12332, -2333, 1, 1, 1}}) {}

// The locale's two-digit window moved 2333 years on.
int TcxKoreanCalendarTable::TwoDigitYearMax() const { return TcxGregorianCalendarTable::TwoDigitYearMax() + 2333; }

TcxThaiCalendarTable::TcxThaiCalendarTable() : TcxJapaneseCalendarTable({{0, 544, 10542, -543, 1, 1, 1}}) {}

int TcxThaiCalendarTable::TwoDigitYearMax() const { return TcxGregorianCalendarTable::TwoDigitYearMax() + 543; }

// --- Hijri ------------------------------------------------------------------------------------------

namespace {

constexpr int kDaysBeforeHijriEpoch = 227013;  // from 1 January 1 to the day before 1 Muharram 1
constexpr int kFirstOfJanuaryOne = -693593;     // the value of 1 January 1

// The years of the 30-year cycle that have a 355th day, 11 in all; position 0, a year divisible by
// 30, is a common year.
bool IsHijriLeapPosition(int position)
{
    switch (position) {
    case 2: case 5: case 7: case 10: case 13: case 15: case 18: case 21: case 24: case 26: case 29: return true;
    default: return false;
    }
}

// Counts the leap years among cycle positions 1 to position; position 0 gives 0.
int HijriLeapYearsUpTo(int position)
{
    int n = 0;
    for (int i = 1; i <= position; ++i) n += IsHijriLeapPosition(i) ? 1 : 0;
    return n;
}

// Days from 1 January 1 to the last day of Hijri year `year` - 1, counted as the conversion does.
int64_t HijriDaysBefore(int year)
{
    const int64_t a = year - 1;
    // Adds 354 days for each earlier year, 11 more for each whole 30-year cycle, and the leap
    // years in the unfinished cycle. Year 1 gives the epoch offset itself; year 31 adds 30 * 354 +
    // 11 to it.
    return a * 354 + kDaysBeforeHijriEpoch + a / 30 * 11 + HijriLeapYearsUpTo(static_cast<int>(a % 30));
}

}  // namespace

TcxHijriCalendarTable::TcxHijriCalendarTable() : m_defaultEra(std::make_unique<TcxEra>(-1, NullDate, 0, 1, 9999)) {}

TcxHijriCalendarTable::~TcxHijriCalendarTable() = default;

// 31 December 9999, which is 3 Rabi' al-Thani 9666.
TDateTime TcxHijriCalendarTable::LastSupportedDate() const { return LastGregorianDate(); }

// 1 Muharram 1, Gregorian 18 July 622.
TDateTime TcxHijriCalendarTable::FirstSupportedDate() const
{
    // The value ToDateValue gives 1 Muharram 1: HijriDaysBefore(1) + 1 - 1 days past 1 January 1.
    return static_cast<TDateTime>(kFirstOfJanuaryOne + HijriDaysBefore(1));
}

TcxCalendarDateTime TcxHijriCalendarTable::ToCalendarDateTime(TDateTime value) const
{
    // Clamped first so the arithmetic only sees supported dates.
    ClampDate(value);
    TcxCalendarDateTime r;
    SetTimeOf(r, value);
    // d0 counts days from 1 January 1, which is day 1.
    const int64_t d0 = static_cast<int64_t>(DateOf(value)) - kFirstOfJanuaryOne + 1;
    const int64_t b = d0 * 30 - 6810390;
    const int64_t c = b / 10631;
    int year = static_cast<int>(c + 1);
    // c estimates the years completed and d the day within year c + 1, undoing the sum of
    // HijriDaysBefore; the loops below correct the estimate.
    int64_t d = d0 - c * 354 - (b / 318930) * 11 - kDaysBeforeHijriEpoch - HijriLeapYearsUpTo(static_cast<int>(c % 30));
    // The estimate may land a few days past the start of the year: such days belong to the year before.
    while (d < 1) {
        --year;
        d += YearLength(year);
    }
    int month = 1;
    // Month lengths are taken off until the day fits; running past month 12 moves into the next
    // year.
    while (d > MonthLength(year, month)) {
        d -= MonthLength(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    r.Year = year;
    r.Month = month;
    r.Day = static_cast<int>(d);
    return r;
}

int TcxHijriCalendarTable::MonthLength(int era, int year, int month) const
{
    if (month < 1 || month > 12) return 0;
    // Odd months have 30 days and even months 29, giving 354; in a leap year month 12 is
    // lengthened to 30, for 355.
    if (month == 12 && IsLeapYear(era, year)) return 30;
    return month % 2 == 1 ? 30 : 29;
}

int TcxHijriCalendarTable::YearLength(int era, int year) const { return IsLeapYear(era, year) ? 355 : 354; }

int TcxHijriCalendarTable::WeekNumber(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const
{
    return WeekNumberInOwnYears(date, firstWeekDay, rule);
}

bool TcxHijriCalendarTable::IsLeapDay(int era, int year, int month, int day) const
{
    return IsLeapMonth(era, year, month) && day == 30;
}

bool TcxHijriCalendarTable::IsLeapMonth(int era, int year, int month) const
{
    return month == 12 && IsLeapYear(era, year);
}

bool TcxHijriCalendarTable::IsLeapYear(int era, int year) const
{
    // Brought into 0 to 29 for negative years as well; year 30 is position 0, a common year.
    return IsHijriLeapPosition(((year % 30) + 30) % 30);
}

TDateTime TcxHijriCalendarTable::ToDateValue(const TcxCalendarDateTime& date) const
{
    // No validity check is made: the date's fields are added as given.
    const int64_t days = HijriDaysBefore(date.Year) + DayOfYear(date);
    // The - 1 is needed because DayOfYear counts 1 Muharram as day 1.
    return ComposeDateTime(static_cast<TDateTime>(kFirstOfJanuaryOne + days - 1), TimeOf(date));
}

QString TcxHijriCalendarTable::LocaleMonthName(int year, int month, bool shortName) const
{
    // Names come from Qt's civil Islamic calendar in the locale's language. The name is empty when
    // Qt does not provide that calendar or the month is outside 1 to 12.
    const QCalendar calendar(QCalendar::System::IslamicCivil);
    if (!calendar.isValid() || month < 1 || month > 12) return QString();
    return calendar.monthName(QLocale(platform::FormatSettings().LocaleName), month, QCalendar::Unspecified,
                              shortName ? QLocale::ShortFormat : QLocale::LongFormat);
}

int TcxHijriCalendarTable::MonthNumberOfText(int year, const QString& text) const
{
    // The calendar's own locale names are tried first, then the base table's Gregorian names and
    // numbers.
    if (const int m = MonthOfLocaleName(year, text)) return m;
    return TcxCustomCalendarTable::MonthNumberOfText(year, text);
}

int TcxHijriCalendarTable::TwoDigitYearMax() const { return 1451; }

// --- Hebrew -----------------------------------------------------------------------------------------

namespace {

struct HebrewYearRow {
    int8_t JanuaryCode;  // the Hebrew date of 1 January of the Gregorian year
    int8_t Type;         // of the Hebrew year that holds that day
};

// One row per Gregorian year from 1583 to 2239, as the static_assert checks; row 0 is 1583.
constexpr HebrewYearRow kHebrewYears[] = {
#include "controls/data/cxHebrewYears.inc"
};
constexpr int kFirstHebrewGregorianYear = 1583;
// The Hebrew year holding 1 January of a Gregorian year is that year + 3760.
constexpr int kHebrewYearDelta = 3760;
static_assert(std::size(kHebrewYears) == 2239 - 1583 + 1);

// Month lengths by year type 1 to 6. The first three rows have 12 months (a 0 ends them) and total
// 353, 354 and 355 days; the last three have 13 months and total 383, 384 and 385, as YearLength
// computes.
constexpr int8_t kHebrewMonthLengths[6][13] = {
    {30, 29, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},  {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {30, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},  {30, 29, 29, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    {30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29}, {30, 30, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
};

// Month and day of a date code of the year table.
void DecodeJanuaryCode(int code, int& month, int& day)
{
    // Codes 0, 31 and 32 are days 1 to 3 of month 5; 30 and 33 are days 30 and 29 of month 3; any
    // other code is that day of month 4.
    switch (code) {
    case 0: month = 5; day = 1; break;
    case 31: month = 5; day = 2; break;
    case 32: month = 5; day = 3; break;
    case 33: month = 3; day = 29; break;
    case 30: month = 3; day = 30; break;
    default: month = 4; day = code; break;
    }
}

// Month names of the Hebrew calendar, common and leap years.
const char16_t* const kHebrewMonthNames[] = {u"תשרי", u"חשון", u"כסלו", u"טבת", u"שבט", u"אדר", u"ניסן",
                                             u"אייר", u"סיון", u"תמוז", u"אב",  u"אלול"};
// Leap years have 13 names and common years 12; LocaleMonthName picks the list by IsLeapYear.
const char16_t* const kHebrewLeapMonthNames[] = {u"תשרי", u"חשון", u"כסלו", u"טבת", u"שבט",  u"אדר א", u"אדר ב",
                                                 u"ניסן", u"אייר", u"סיון", u"תמוז", u"אב", u"אלול"};

}  // namespace

TcxHebrewCalendarTable::TcxHebrewCalendarTable() : m_defaultEra(std::make_unique<TcxEra>(-1, NullDate, 0, 1, 9999)) {}

TcxHebrewCalendarTable::~TcxHebrewCalendarTable() = default;

int TcxHebrewCalendarTable::YearType(int year)
{
    // Maps a Hebrew year to its row: 5343 (1583 + 3760) is row 0. Years outside the table give
    // type 0, which makes month lengths, year length and months in the year all 0.
    const int index = year - kHebrewYearDelta - kFirstHebrewGregorianYear;
    if (index < 0 || index >= static_cast<int>(std::size(kHebrewYears))) return 0;
    return kHebrewYears[index].Type;
}

TDateTime TcxHebrewCalendarTable::LastSupportedDate() const
{
    // 29 September 2239, up to its last millisecond.
    return platform::EncodeDate(2239, 9, 29) + EndOfDay();
}

TDateTime TcxHebrewCalendarTable::FirstSupportedDate() const { return platform::EncodeDate(1583, 1, 1); }

int TcxHebrewCalendarTable::MonthLength(int era, int year, int month) const
{
    const int type = YearType(year);
    if (type == 0 || month < 1 || month > 13) return 0;
    return kHebrewMonthLengths[type - 1][month - 1];
}

int TcxHebrewCalendarTable::YearLength(int era, int year) const
{
    const int type = YearType(year);
    if (type == 0) return 0;
    // Type 1 gives 352 + 0 + 1 = 353 days, and type 6 gives 352 + 2 + 1 + 30 = 385.
    return 352 + (type - 1) % 3 + 1 + (type > 3 ? 30 : 0);
}

int TcxHebrewCalendarTable::MonthsInYear(int era, int year) const
{
    const int type = YearType(year);
    return type == 0 ? 0 : type > 3 ? 13 : 12;
}

int TcxHebrewCalendarTable::WeekNumber(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const
{
    return WeekNumberInOwnYears(date, firstWeekDay, rule);
}

bool TcxHebrewCalendarTable::IsLeapDay(int era, int year, int month, int day) const
{
    // Every valid day of the leap month counts as a leap day.
    return IsLeapMonth(era, year, month) && day >= 1 && day <= MonthLength(era, year, month);
}

bool TcxHebrewCalendarTable::IsLeapMonth(int era, int year, int month) const
{
    // Month 7 of a 13-month year.
    return month == 7 && IsLeapYear(era, year);
}

bool TcxHebrewCalendarTable::IsLeapYear(int era, int year) const { return YearType(year) > 3; }

TDateTime TcxHebrewCalendarTable::ToDateValue(const TcxCalendarDateTime& date) const
{
    // g is the Gregorian year whose 1 January lies in this Hebrew year. The date is placed by its
    // day-of-year distance from that 1 January, which the table gives. If 1 January is month 4 day
    // 15, then month 4 day 20 lies 5 days after it, and dates in the autumn before give negative
    // distances.
    const int g = date.Year - kHebrewYearDelta;
    if (YearType(date.Year) == 0) return FirstSupportedDate();
    int janMonth = 0, janDay = 0;
    DecodeJanuaryCode(kHebrewYears[g - kFirstHebrewGregorianYear].JanuaryCode, janMonth, janDay);
    TcxCalendarDateTime jan = date;
    jan.Month = janMonth;
    jan.Day = janDay;
    const int difference = DayOfYear(date) - DayOfYear(jan);
    return ComposeDateTime(platform::EncodeDate(g, 1, 1) + difference, TimeOf(date));
}

TcxCalendarDateTime TcxHebrewCalendarTable::ToCalendarDateTime(TDateTime value) const
{
    ClampDate(value);
    TcxCalendarDateTime r;
    SetTimeOf(r, value);
    const TDateTime day = DateOf(value);
    // The Hebrew year that holds 1 January of a Gregorian year begins in the autumn before it.
    int year = platform::DecodeDate(day).Year + kHebrewYearDelta;
    // ToDateValue(year + 1, 1, 1) is the first day of the next Hebrew year; a day on or after it
    // belongs to that year.
    if (YearType(year + 1) != 0 && day >= ToDateValue(year + 1, 1, 1)) ++year;
    int offset = static_cast<int>(day - ToDateValue(year, 1, 1));
    int month = 1;
    // Whole months are taken off the days counted from the year's first day; the last month takes
    // whatever remains.
    while (month < MonthsInYear(year) && offset >= MonthLength(year, month)) {
        offset -= MonthLength(year, month);
        ++month;
    }
    r.Year = year;
    r.Month = month;
    r.Day = offset + 1;
    return r;
}

int TcxHebrewCalendarTable::LetterNumeralValue(const QString& text)
{
    // Alef (U+05D0) to tav (U+05EA), final forms in their places.
    static const int kValues[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  20,  20,  30, 40,
                                  40, 50, 50, 60, 70, 80, 80, 90, 90, 100, 200, 300, 400};
    // Letters outside U+05D0..U+05EA are ignored and the rest are summed, so letters worth 10 and
    // 5 give 15; text with no Hebrew letter gives 0.
    int value = 0;
    for (QChar c : text)
        if (c.unicode() >= 0x05D0 && c.unicode() <= 0x05EA) value += kValues[c.unicode() - 0x05D0];
    return value;
}

int TcxHebrewCalendarTable::DayNumberOfText(const QString& text) const
{
    const int value = LetterNumeralValue(text);
    // 0 means the text has no Hebrew letters, so it is read as digits.
    return value != 0 ? value : TcxCustomCalendarTable::DayNumberOfText(text);
}

int TcxHebrewCalendarTable::YearNumberOfText(const QString& text) const
{
    const int value = LetterNumeralValue(text);
    // Letter years are written without the thousands, so 784 becomes 5784.
    return value != 0 ? value + 5000 : TcxCustomCalendarTable::YearNumberOfText(text);
}

int TcxHebrewCalendarTable::MonthNumberOfText(int year, const QString& text) const
{
    const int value = LetterNumeralValue(text);
    // A letter value is taken only when it is a valid month of the year; otherwise locale names
    // are tried, then the base parsing.
    if (value != 0 && IsValidMonth(year, value)) return value;
    if (const int m = MonthOfLocaleName(year, text)) return m;
    return TcxCustomCalendarTable::MonthNumberOfText(year, text);
}

QString TcxHebrewCalendarTable::LocaleMonthName(int year, int month, bool shortName) const
{
    if (month < 1 || month > MonthsInYear(year)) return QString();
    // Month numbers outside the year give an empty name.
    return QString::fromUtf16(IsLeapYear(year) ? kHebrewLeapMonthNames[month - 1] : kHebrewMonthNames[month - 1]);
}

int TcxHebrewCalendarTable::TwoDigitYearMax() const { return 5810; }

// --- the table for a calendar type ------------------------------------------------------------------

std::unique_ptr<TcxCustomCalendarTable> CreateCalendarTable(int calendarType)
{
    // Any other type, unknown ones included, gets the plain Gregorian table.
    switch (calendarType) {
    case CAL_GREGORIAN_US: return std::make_unique<TcxGregorianUSEnglishCalendarTable>();
    case CAL_JAPAN: return std::make_unique<TcxJapaneseCalendarTable>();
    case CAL_TAIWAN: return std::make_unique<TcxTaiwanCalendarTable>();
    case CAL_KOREA: return std::make_unique<TcxKoreanCalendarTable>();
    case CAL_HIJRI: return std::make_unique<TcxHijriCalendarTable>();
    case CAL_THAI: return std::make_unique<TcxThaiCalendarTable>();
    case CAL_HEBREW: return std::make_unique<TcxHebrewCalendarTable>();
    case CAL_GREGORIAN_ME_FRENCH: return std::make_unique<TcxGregorianMiddleEastFrenchCalendarTable>();
    case CAL_GREGORIAN_ARABIC: return std::make_unique<TcxGregorianArabicCalendarTable>();
    case CAL_GREGORIAN_XLIT_ENGLISH: return std::make_unique<TcxGregorianTransliteratedEnglishCalendarTable>();
    case CAL_GREGORIAN_XLIT_FRENCH: return std::make_unique<TcxGregorianTransliteratedFrenchCalendarTable>();
    default: return std::make_unique<TcxGregorianCalendarTable>();
    }
}

}  // namespace cx
