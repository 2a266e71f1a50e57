// Date utilities of the library's date editors and calendars: smart date input (today, tomorrow,
// weekday names, "bom"/"eom", offsets), tolerant text-to-date conversion, date-to-text for editing
// and display through the locale's calendar, captions, week numbers and the choice of a calendar table.
#pragma once

#include "controls/core/dxCore.h"
#include "controls/data/cxCalendarTables.h"
#include "platform/UnitInit.h"

#include <QString>

#include <functional>

namespace cx {

// The date words, in the order of their indices 0 to 19.
CX_RESOURCE_STRING(cxSDateToday, "today");
CX_RESOURCE_STRING(cxSDateYesterday, "yesterday");
CX_RESOURCE_STRING(cxSDateTomorrow, "tomorrow");
CX_RESOURCE_STRING(cxSDateSunday, "Sunday");
CX_RESOURCE_STRING(cxSDateMonday, "Monday");
CX_RESOURCE_STRING(cxSDateTuesday, "Tuesday");
CX_RESOURCE_STRING(cxSDateWednesday, "Wednesday");
CX_RESOURCE_STRING(cxSDateThursday, "Thursday");
CX_RESOURCE_STRING(cxSDateFriday, "Friday");
CX_RESOURCE_STRING(cxSDateSaturday, "Saturday");
CX_RESOURCE_STRING(cxSDateFirst, "first");
CX_RESOURCE_STRING(cxSDateSecond, "second");
CX_RESOURCE_STRING(cxSDateThird, "third");
CX_RESOURCE_STRING(cxSDateFourth, "fourth");
CX_RESOURCE_STRING(cxSDateFifth, "fifth");
CX_RESOURCE_STRING(cxSDateSixth, "sixth");
CX_RESOURCE_STRING(cxSDateSeventh, "seventh");
CX_RESOURCE_STRING(cxSDateBOM, "bom");
CX_RESOURCE_STRING(cxSDateEOM, "eom");
CX_RESOURCE_STRING(cxSDateNow, "now");
// Texts of the library core registered with the words.
CX_RESOURCE_STRING(scxCantCreateRegistryKey, "Can't create the registry key: \\%s");
CX_RESOURCE_STRING(scxCantOpenRegistryKey, "Can't open the registry key: \\%s");
CX_RESOURCE_STRING(scxErrorStoreObject, "Error storing the object %s");
CX_RESOURCE_STRING(scxConverterCantCreateStyleRepository, "Can't create the style repository");

constexpr int cxDateWordCount = 20;
// The product group the words are registered under.
inline const QString cxLibraryProductKey = QStringLiteral("Library");

// The current (translated) text of word 0..19.
QString DateWord(int index);
// Index of the word that starts the text, ignoring case: the longest first, equal lengths in
// descending alphabetical order; -1 when none.
int MatchDateWord(const QString& text);

// Process-wide settings.
using TcxSmartDateHook = std::function<bool(const QString& text, TDateTime& date)>;
extern TcxSmartDateHook SmartDateHook;
extern int MinCalendarYear;         // 100
extern int MaxCalendarYear;         // 9999
extern TDateTime MaxCalendarDate;   // 31 December 9999 23:59:59.999
extern bool UseSingleLetterDayNames;

// A word with an optional "+n"/"-n" day offset.
bool SmartTextToDate(const QString& text, TDateTime& date);
// "(" mask ")|(" words ")((\+|-)\d(\d(\d\d?)?)?)?"; the word "now" only with `withNow`.
QString SmartDateRegExpr(const QString& mask, bool withNow);

// The date of a text, or NullDate. A text with a date part is a date even on 30 December 1899.
// With platform formats the platform's strict conversion reads it (date separators, month
// numbers); otherwise the variant conversion, which also takes parts apart by blanks and months
// by name, in the short date format's order.
TDateTime TextToDate(const QString& text, bool usePlatformFormats);
bool TryParseDateText(const QString& text, TDateTime& date);
// As TextToDate with the variant conversion or the platform's; a time alone is read too.
bool TryTextToDateTime(const QString& text, bool variantConversion, TDateTime& date);

// A format's two-digit year written with four digits.
QString WithFourDigitYears(const QString& format);
// Date-time texts of the editors. `fourDigitYears` widens a two-digit year of the format.
void DateTimeToEditText(bool masked, bool withTime, bool fourDigitYears, QString& text, TDateTime date);

// Flags of LocaleDateText.
enum : unsigned { DATE_SHORTDATE = 0x1, DATE_LONGDATE = 0x2, DATE_YEARMONTH = 0x8 };
// The date through the locale's calendar: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g gg (era),
// quoted text; the flags pick the locale's format when `format` is empty. False on failure.
bool LocaleDateText(QString& text, unsigned flags, const QString& format, TDateTime date);
// The library's own date formatter: d dd ddd dddd, m runs, y runs, e skipped; the separator between
// parts is the text before it or `separator` when given.
QString OwnDateText(const QString& format, TDateTime date, QChar separator = QChar());
QString LocaleDateTimeText(TDateTime date);
QString DayNumberText(TDateTime date);
QString MonthNameOfDate(const TcxCustomCalendarTable& table, TDateTime date);
QString MonthYearCaption(const TcxCustomCalendarTable& table, TDateTime date);
QString YearNumberText(const TcxCustomCalendarTable& table, TDateTime date);
enum TcxDayNameStyle { dnsAbbreviated = 0, dnsFull = 1, dnsShortest = 2 };
// Day 1 = Monday ... 7 = Sunday; empty outside.
QString WeekDayCaption(int day, TcxDayNameStyle style);

// The table of the locale's calendar; the tables are shared through the instance list.
TcxCustomCalendarTable& LocaleCalendarTable();
TcxCustomCalendarTable& CalendarTableForType(int calendarType);
bool CalendarIsGregorian(const TcxCustomCalendarTable* table);

// Position 0..6 of the date's weekday counted from the controller's first day of the week.
int WeekDayIndexOf(TDateTime date);
int MonthDayCount(int year, int month);
TDateTime TimePartOf(TDateTime date);
TDateTime DatePartOf(TDateTime date);
TDateTime MinimumCalendarDate();
bool DateWithinSupportedRange(TDateTime date);
// The locale's date and time texts (the platform's current settings).
void LocaleFormatSettings(platform::TFormatSettings& settings);

// Registers the words with the resource-string repository; the finalization unregisters them and
// frees the calendar tables made here.
platform::TUnitInitialization cxDateUtilsUnit();

}  // namespace cx
