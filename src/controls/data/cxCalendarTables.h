// Calendar tables: conversions between the platform's date value (days since 30 December 1899, the
// fraction being the time of day) and dates of the Gregorian family, the era calendars (Japanese,
// Taiwan, Korean, Thai), the tabular Hijri calendar and the Hebrew calendar, with date arithmetic,
// validation and questions about years, months, weeks and eras.
#pragma once

#include "controls/core/cxClasses.h"
#include "platform/Classes.h"
#include "platform/DateUtils.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace cx {

using platform::TDateTime;

// "No date".
constexpr TDateTime NullDate = -700000;

// Windows calendar type identifiers.
enum : int {
    CAL_GREGORIAN = 1,
    CAL_GREGORIAN_US = 2,
    CAL_JAPAN = 3,
    CAL_TAIWAN = 4,
    CAL_KOREA = 5,
    CAL_HIJRI = 6,
    CAL_THAI = 7,
    CAL_HEBREW = 8,
    CAL_GREGORIAN_ME_FRENCH = 9,
    CAL_GREGORIAN_ARABIC = 10,
    CAL_GREGORIAN_XLIT_ENGLISH = 11,
    CAL_GREGORIAN_XLIT_FRENCH = 12,
};

enum TcxCalendarAlgorithmType : int { catSolarCalendar = 1, catLunarCalendar = 2, catLunisolarCalendar = 3 };

// Era: the position in the table's era list (0 = the first), or -1 for the table's default era.
struct TcxCalendarDate {
    int Era = -1;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    bool operator==(const TcxCalendarDate&) const = default;
};

struct TcxCalendarDateTime {
    int Era = -1;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    uint8_t Hours = 0;
    uint8_t Minutes = 0;
    uint8_t Seconds = 0;
    uint16_t Milliseconds = 0;
    bool operator==(const TcxCalendarDateTime&) const = default;
};

class TcxEra : public platform::TPersistent {
    PLATFORM_CLASS(TcxEra, platform::TPersistent)
public:
    TcxEra() = default;
    TcxEra(int era, TDateTime beginDate, int yearOffset, int minEraYear, int maxEraYear)
        : Era(era), BeginDate(beginDate), YearOffset(yearOffset), MinEraYear(minEraYear), MaxEraYear(maxEraYear)
    {
    }
    void Assign(const platform::TPersistent* source) override;

    int Era = 0;
    TDateTime BeginDate = NullDate;
    int YearOffset = 0;  // added to an era year to get the Gregorian year
    int MinEraYear = 0;
    int MaxEraYear = 0;
};

// The eras of a table, in chronological order; owns them.
class TcxEras : public TcxObjectList<TcxEra> {
public:
    TcxEras() : TcxObjectList<TcxEra>(true) {}
    TcxEra* Add(int era, TDateTime beginDate, int yearOffset, int minEraYear, int maxEraYear);
    TcxEra* Items(int index) const { return ItemAt(index); }
};

class TcxCustomCalendarTable : public platform::TObject {
    PLATFORM_CLASS(TcxCustomCalendarTable, platform::TObject)
public:
    TcxCustomCalendarTable();
    virtual ~TcxCustomCalendarTable();
    TcxCustomCalendarTable(const TcxCustomCalendarTable&) = delete;
    TcxCustomCalendarTable& operator=(const TcxCustomCalendarTable&) = delete;

    // Every live table, oldest first; the date utilities reuse tables from it.
    static const std::vector<TcxCustomCalendarTable*>& Instances();

    const TcxEras& Eras() const { return m_eras; }

    // Moves `year` of `era` into the era that holds its 1 January.
    void ResolveEra(int& year, int& era) const { ResolveEraOn(year, era, 1, 1); }
    // Moves `year` of `era` into the era that holds the given month and day of it.
    virtual void ResolveEraOn(int& year, int& era, int day, int month) const;

    virtual TcxCalendarAlgorithmType AlgorithmKind() const = 0;
    virtual int CalendarTypeId() const = 0;
    virtual const TcxEra& DefaultEra() const = 0;
    virtual TDateTime LastSupportedDate() const = 0;
    virtual TDateTime FirstSupportedDate() const = 0;
    void ClampDate(TDateTime& value) const;
    virtual int LastSupportedYear() const = 0;
    virtual int FirstSupportedYear() const = 0;

    // Arithmetic on invalid dates gives FirstSupportedDate; results are clamped to the supported range.
    TDateTime ShiftDays(const TcxCalendarDateTime& date, int delta) const;
    TDateTime ShiftMonths(TDateTime value, int delta) const { return ShiftMonths(ToCalendarDateTime(value), delta); }
    virtual TDateTime ShiftMonths(const TcxCalendarDateTime& date, int delta) const;
    TDateTime ShiftYears(TDateTime value, int delta) const { return ShiftYears(ToCalendarDateTime(value), delta); }
    virtual TDateTime ShiftYears(const TcxCalendarDateTime& date, int delta) const;
    TDateTime ShiftWeeks(TDateTime value, int delta) const { return ShiftWeeks(ToCalendarDateTime(value), delta); }
    TDateTime ShiftWeeks(const TcxCalendarDateTime& date, int delta) const { return ShiftDays(date, 7 * delta); }

    virtual TcxCalendarDateTime ToCalendarDateTime(TDateTime value) const = 0;
    TcxCalendarDateTime ToCalendarDateTime(int year, int month, int day) const
    {
        return ToCalendarDateTime(year, month, day, 0, 0, 0, 0);
    }
    // From Gregorian parts.
    TcxCalendarDateTime ToCalendarDateTime(int year, int month, int day, int hour, int minute, int second,
                                           int millisecond) const;

    int DayOfYear(TDateTime value) const { return DayOfYear(ToCalendarDateTime(value)); }
    virtual int DayOfYear(const TcxCalendarDateTime& date) const;
    int MonthLength(int year, int month) const { return MonthLength(-1, year, month); }
    virtual int MonthLength(int era, int year, int month) const = 0;
    int YearLength(int year) const { return YearLength(-1, year); }
    virtual int YearLength(int era, int year) const = 0;
    int EraOfYear(int year) const { return EraOfDate(year, 1, 1); }
    // Position of the last era that started on or before the Gregorian date; -1 when none.
    virtual int EraOfDate(int year, int month, int day) const;

    TDateTime WeekStart(TDateTime value) const;
    // The value moved back to the last day with that weekday (0 = Sunday), the same day when it matches.
    static TDateTime WeekStartFrom(int firstWeekDay, TDateTime value);
    TcxCalendarDateTime WeekStart(const TcxCalendarDateTime& date) const;
    TcxCalendarDateTime WeekStartFrom(const TcxCalendarDateTime& date, int firstWeekDay) const;
    virtual int FirstWeekDay() const = 0;  // 0 = Sunday ... 6 = Saturday
    virtual int FullWeeksInYear(int year) const = 0;
    int MonthsInYear(int year) const { return MonthsInYear(-1, year); }
    virtual int MonthsInYear(int era, int year) const = 0;

    int YearOf(TDateTime value) const { return ToCalendarDateTime(value).Year; }
    static int YearOf(const TcxCalendarDate& date) { return date.Year; }
    static int YearOf(const TcxCalendarDateTime& date) { return date.Year; }
    static int WeekDayOf(TDateTime value);  // 0 = Sunday ... 6 = Saturday
    int WeekDayOf(const TcxCalendarDateTime& date) const { return WeekDayOf(ToDateValue(date)); }
    // `firstWeekDay` 0 = Sunday; `rule` 0 = the locale's, 1 = the week of 1 January, 2 = the first full
    // week, 3 = the first week with four days.
    int WeekNumberOf(int firstWeekDay, int rule, TDateTime value) const
    {
        return WeekNumber(ToCalendarDateTime(value), firstWeekDay, rule);
    }
    virtual int WeekNumber(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const = 0;

    bool IsLeapDay(int year, int month, int day) const { return IsLeapDay(-1, year, month, day); }
    virtual bool IsLeapDay(int era, int year, int month, int day) const = 0;
    bool IsLeapMonth(int year, int month) const { return IsLeapMonth(-1, year, month); }
    virtual bool IsLeapMonth(int era, int year, int month) const = 0;
    bool IsLeapYear(int year) const { return IsLeapYear(-1, year); }
    virtual bool IsLeapYear(int era, int year) const = 0;
    bool IsValidYear(int year) const { return IsValidYear(-1, year); }
    virtual bool IsValidYear(int era, int year) const;
    bool IsValidMonth(int year, int month) const { return IsValidMonth(-1, year, month); }
    virtual bool IsValidMonth(int era, int year, int month) const;
    bool IsValidDay(int year, int month, int day) const { return IsValidDay(-1, year, month, day); }
    virtual bool IsValidDay(int era, int year, int month, int day) const;
    bool IsValidValue(TDateTime value) const;

    TDateTime ToDateValue(const TcxCalendarDate& date) const;
    TDateTime ToDateValue(int year, int month, int day) const { return ToDateValue(year, month, day, 0, 0, 0, 0); }
    TDateTime ToDateValue(int year, int month, int day, int hour, int minute, int second, int millisecond) const;
    virtual TDateTime ToDateValue(const TcxCalendarDateTime& date) const = 0;

    // The locale's name of a month of this calendar; empty for a month the year does not have.
    virtual QString LocaleMonthName(int year, int month, bool shortName) const;
    // Numbers typed as text; 0 when the text is no number.
    virtual int DayNumberOfText(const QString& text) const;
    virtual int MonthNumberOfText(int year, const QString& text) const;
    virtual int YearNumberOfText(const QString& text) const;

protected:
    // The latest year a two-digit year text may mean.
    virtual int TwoDigitYearMax() const;
    TcxEras& ErasForUpdate() { return m_eras; }
    // The week number counted from the first weeks of this calendar's own years.
    int WeekNumberInOwnYears(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const;
    // The month whose locale name (long or short) is the text, ignoring case; 0 when none.
    int MonthOfLocaleName(int year, const QString& text) const;
    // The era at a position, the default era for -1 or a position outside the list.
    const TcxEra& EraAt(int era) const;
    static TDateTime TimeOf(const TcxCalendarDateTime& date);
    static void SetTimeOf(TcxCalendarDateTime& date, TDateTime value);

private:
    TcxEras m_eras;
};

// The platform's Gregorian calendar with a single default era.
class TcxGregorianCalendarTable : public TcxCustomCalendarTable {
public:
    TcxGregorianCalendarTable();
    ~TcxGregorianCalendarTable() override;

    using TcxCustomCalendarTable::IsLeapDay;
    using TcxCustomCalendarTable::IsLeapMonth;
    using TcxCustomCalendarTable::IsLeapYear;
    using TcxCustomCalendarTable::MonthLength;
    using TcxCustomCalendarTable::MonthsInYear;
    using TcxCustomCalendarTable::ToCalendarDateTime;
    using TcxCustomCalendarTable::ToDateValue;
    using TcxCustomCalendarTable::YearLength;

    TcxCalendarAlgorithmType AlgorithmKind() const override { return catSolarCalendar; }
    int CalendarTypeId() const override { return CAL_GREGORIAN; }
    const TcxEra& DefaultEra() const override { return *m_defaultEra; }
    TDateTime LastSupportedDate() const override;
    TDateTime FirstSupportedDate() const override;
    int LastSupportedYear() const override { return 9999; }
    int FirstSupportedYear() const override { return 100; }
    TcxCalendarDateTime ToCalendarDateTime(TDateTime value) const override;
    int MonthLength(int era, int year, int month) const override;
    int YearLength(int era, int year) const override;
    int FirstWeekDay() const override { return 0; }
    int FullWeeksInYear(int year) const override;
    int MonthsInYear(int era, int year) const override { return 12; }
    int WeekNumber(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const override;
    bool IsLeapDay(int era, int year, int month, int day) const override;
    bool IsLeapMonth(int era, int year, int month) const override;
    bool IsLeapYear(int era, int year) const override;
    TDateTime ToDateValue(const TcxCalendarDateTime& date) const override;

private:
    std::unique_ptr<TcxEra> m_defaultEra;
};

class TcxGregorianUSEnglishCalendarTable : public TcxGregorianCalendarTable {
public:
    int CalendarTypeId() const override { return CAL_GREGORIAN_US; }
};

class TcxGregorianMiddleEastFrenchCalendarTable : public TcxGregorianCalendarTable {
public:
    int CalendarTypeId() const override { return CAL_GREGORIAN_ME_FRENCH; }
    int FirstWeekDay() const override { return 1; }
};

class TcxGregorianArabicCalendarTable : public TcxGregorianCalendarTable {
public:
    int CalendarTypeId() const override { return CAL_GREGORIAN_ARABIC; }
    int FirstWeekDay() const override { return 6; }
};

class TcxGregorianTransliteratedEnglishCalendarTable : public TcxGregorianCalendarTable {
public:
    int CalendarTypeId() const override { return CAL_GREGORIAN_XLIT_ENGLISH; }
    int FirstWeekDay() const override { return 1; }
};

class TcxGregorianTransliteratedFrenchCalendarTable : public TcxGregorianCalendarTable {
public:
    int CalendarTypeId() const override { return CAL_GREGORIAN_XLIT_FRENCH; }
    int FirstWeekDay() const override { return 1; }
};

// Gregorian years counted in eras; the latest era is the default.
class TcxJapaneseCalendarTable : public TcxGregorianCalendarTable {
public:
    TcxJapaneseCalendarTable();

    using TcxGregorianCalendarTable::IsValidYear;
    using TcxGregorianCalendarTable::ToCalendarDateTime;
    using TcxGregorianCalendarTable::ToDateValue;

    int CalendarTypeId() const override { return CAL_JAPAN; }
    const TcxEra& DefaultEra() const override;
    TDateTime FirstSupportedDate() const override;
    int LastSupportedYear() const override;
    int FirstSupportedYear() const override;
    // An era year is valid within its era's years.
    bool IsValidYear(int era, int year) const override;
    TcxCalendarDateTime ToCalendarDateTime(TDateTime value) const override;
    TDateTime ToDateValue(const TcxCalendarDateTime& date) const override;

    struct EraRow {
        int Era, MinEraYear, MaxEraYear, YearOffset, BeginYear, BeginMonth, BeginDay;
    };

protected:
    int TwoDigitYearMax() const override;
    // For the descendants with an era list of their own.
    explicit TcxJapaneseCalendarTable(const std::vector<EraRow>& eras);
};

class TcxTaiwanCalendarTable : public TcxJapaneseCalendarTable {
public:
    TcxTaiwanCalendarTable();
    int CalendarTypeId() const override { return CAL_TAIWAN; }
};

class TcxKoreanCalendarTable : public TcxJapaneseCalendarTable {
public:
    TcxKoreanCalendarTable();
    int CalendarTypeId() const override { return CAL_KOREA; }

protected:
    int TwoDigitYearMax() const override;
};

class TcxThaiCalendarTable : public TcxJapaneseCalendarTable {
public:
    TcxThaiCalendarTable();
    int CalendarTypeId() const override { return CAL_THAI; }

protected:
    int TwoDigitYearMax() const override;
};

// The tabular Hijri calendar: 30-year cycles with 11 leap years.
class TcxHijriCalendarTable : public TcxCustomCalendarTable {
public:
    TcxHijriCalendarTable();
    ~TcxHijriCalendarTable() override;

    using TcxCustomCalendarTable::IsLeapDay;
    using TcxCustomCalendarTable::IsLeapMonth;
    using TcxCustomCalendarTable::IsLeapYear;
    using TcxCustomCalendarTable::MonthLength;
    using TcxCustomCalendarTable::MonthsInYear;
    using TcxCustomCalendarTable::ToCalendarDateTime;
    using TcxCustomCalendarTable::ToDateValue;
    using TcxCustomCalendarTable::YearLength;

    TcxCalendarAlgorithmType AlgorithmKind() const override { return catLunarCalendar; }
    int CalendarTypeId() const override { return CAL_HIJRI; }
    const TcxEra& DefaultEra() const override { return *m_defaultEra; }
    TDateTime LastSupportedDate() const override;
    TDateTime FirstSupportedDate() const override;
    int LastSupportedYear() const override { return 9666; }
    int FirstSupportedYear() const override { return 1; }
    TcxCalendarDateTime ToCalendarDateTime(TDateTime value) const override;
    int MonthLength(int era, int year, int month) const override;
    int YearLength(int era, int year) const override;
    int FirstWeekDay() const override { return 6; }
    int FullWeeksInYear(int year) const override { return 50; }
    int MonthsInYear(int era, int year) const override { return 12; }
    int WeekNumber(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const override;
    bool IsLeapDay(int era, int year, int month, int day) const override;
    bool IsLeapMonth(int era, int year, int month) const override;
    bool IsLeapYear(int era, int year) const override;
    TDateTime ToDateValue(const TcxCalendarDateTime& date) const override;
    int MonthNumberOfText(int year, const QString& text) const override;
    QString LocaleMonthName(int year, int month, bool shortName) const override;

protected:
    int TwoDigitYearMax() const override;

private:
    std::unique_ptr<TcxEra> m_defaultEra;
};

// The Hebrew calendar for the years 5343 to 5999 (Gregorian 1583 to 2239), from a year table.
class TcxHebrewCalendarTable : public TcxCustomCalendarTable {
public:
    TcxHebrewCalendarTable();
    ~TcxHebrewCalendarTable() override;

    using TcxCustomCalendarTable::IsLeapDay;
    using TcxCustomCalendarTable::IsLeapMonth;
    using TcxCustomCalendarTable::IsLeapYear;
    using TcxCustomCalendarTable::MonthLength;
    using TcxCustomCalendarTable::MonthsInYear;
    using TcxCustomCalendarTable::ToCalendarDateTime;
    using TcxCustomCalendarTable::ToDateValue;
    using TcxCustomCalendarTable::YearLength;

    TcxCalendarAlgorithmType AlgorithmKind() const override { return catLunisolarCalendar; }
    int CalendarTypeId() const override { return CAL_HEBREW; }
    const TcxEra& DefaultEra() const override { return *m_defaultEra; }
    TDateTime LastSupportedDate() const override;
    TDateTime FirstSupportedDate() const override;
    int LastSupportedYear() const override { return 5999; }
    int FirstSupportedYear() const override { return 5343; }
    TcxCalendarDateTime ToCalendarDateTime(TDateTime value) const override;
    int MonthLength(int era, int year, int month) const override;
    int YearLength(int era, int year) const override;
    int FirstWeekDay() const override { return 0; }
    int FullWeeksInYear(int year) const override { return YearLength(year) / 7; }
    int MonthsInYear(int era, int year) const override;
    int WeekNumber(const TcxCalendarDateTime& date, int firstWeekDay, int rule) const override;
    bool IsLeapDay(int era, int year, int month, int day) const override;
    bool IsLeapMonth(int era, int year, int month) const override;
    bool IsLeapYear(int era, int year) const override;
    TDateTime ToDateValue(const TcxCalendarDateTime& date) const override;
    int DayNumberOfText(const QString& text) const override;
    int MonthNumberOfText(int year, const QString& text) const override;
    int YearNumberOfText(const QString& text) const override;
    QString LocaleMonthName(int year, int month, bool shortName) const override;

    // 1 to 3 common years (deficient, regular, complete), 4 to 6 the leap years of those kinds; 0 outside
    // the table.
    static int YearType(int year);
    // Value of the sum of Hebrew letter numerals in the text (final forms count as their letters).
    static int LetterNumeralValue(const QString& text);

protected:
    int TwoDigitYearMax() const override;

private:
    std::unique_ptr<TcxEra> m_defaultEra;
};

// The week number of a Gregorian date: `startOfWeek` 0 = Sunday; `rule` 0 = the locale's, 1 = the week of
// 1 January, 2 = the first full week, 3 = the first week with four days. A day before its year's first
// week belongs to the last week of the year before; one on or after the next year's first week is in week 1.
int WeekNumberOf(int startOfWeek, int rule, TDateTime date);

// A new table of the class for a Windows calendar type (plain Gregorian for unknown types).
std::unique_ptr<TcxCustomCalendarTable> CreateCalendarTable(int calendarType);

}  // namespace cx
