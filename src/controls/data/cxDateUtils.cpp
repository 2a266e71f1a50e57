/*
 * Converts between text and dates for the locale's calendar. Text becomes a date first through the
 * localized date words with an optional day offset, then through SmartDateHook, and then through
 * the platform parser or a variant-style reader after literal texts have been blanked; calendars
 * other than the Gregorian go to ParseInCalendar instead. Dates become text through OwnDateText
 * when the Gregorian calendar is used with platform formats; otherwise AppendCalendarDateText
 * writes each format token through the calendar table and caches the scanned tokens per thread.
 * Calendar tables are found by type in the instance list, and tables created here are owned by a
 * static list. The unit's initialization registers the resource strings, and its finalization
 * unregisters them and releases the owned tables.
 */
#include "controls/data/cxDateUtils.h"
#include "controls/data/cxDataUtils.h"

#include "controls/core/cxClasses.h"
#include "controls/data/cxFormats.h"
#include "platform/SysUtils.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <vector>

namespace cx {

using platform::FormatSettings;

// Consulted by SmartTextToDate when no date word begins the text, or when the text after the word
// is not a signed number.
TcxSmartDateHook SmartDateHook;
// MinimumCalendarDate starts at January 1 of this year.
int MinCalendarYear = 100;
// WithinDateRange rejects any date whose year is above this.
int MaxCalendarYear = 9999;
TDateTime MaxCalendarDate = 2958465.99999;
// When set, WeekDayCaption cuts every caption down to one character.
bool UseSingleLetterDayNames = true;

namespace {

// The order must match the indices of the enum below; SmartDateRegExpr leaves out the last word
// (Now) when withNow is false.
const std::array<const TResStringRec*, cxDateWordCount> kDateWords = {
    &cxSDateToday,  &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday, &cxSDateMonday,
    &cxSDateTuesday, &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday, &cxSDateSaturday,
    &cxSDateFirst,  &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth, &cxSDateFifth,
    &cxSDateSixth,  &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,    &cxSDateNow,
};

enum : int {
    // The weekday words span indices 3 to 9, Sunday to Saturday, and the ordinal words span 10 to
    // 16.
    kToday = 0, kYesterday = 1, kTomorrow = 2, kSunday = 3, kSaturday = 9, kFirst = 10, kSeventh = 16,
    kBOM = 17, kEOM = 18, kNow = 19,
};

// Calendar tables made here for a calendar type; they stay in the instance list until finalization.
std::vector<std::unique_ptr<TcxCustomCalendarTable>>& OwnedTables()
{
    TcxCustomCalendarTable::Instances();  // the instance list must outlive the tables
    static std::vector<std::unique_ptr<TcxCustomCalendarTable>> tables;
    return tables;
}

bool IsGregorianType(int type)
{
    // Gregorian means the two named types plus every type from ME_FRENCH to XLIT_FRENCH inclusive.
    return type == CAL_GREGORIAN || type == CAL_GREGORIAN_US || (type >= CAL_GREGORIAN_ME_FRENCH && type <= CAL_GREGORIAN_XLIT_FRENCH);
}

bool UsesPlatformFormats(const TcxCustomCalendarTable& table)
{
    return CalendarIsGregorian(&table) && FormatControllerInstance().UsePlatformFormats();
}

// Appends value in at least width digits; days, months and short years without a text of their own.
void AppendPadded(QString& out, int value, int width)
{
    // Fast path: 7 with width 1 gives "7", with width 2 gives "07", and 12 with width 1 gives
    // "12".
    if (value >= 0 && value < 100 && width <= 2) {
        if (value >= 10 || width == 2) out += QChar(u'0' + value / 10);
        out += QChar(u'0' + value % 10);
        return;
    }
    // Digits written backwards into a small buffer: no string is made for them.
    char16_t digits[16];
    int n = 0;
    // The magnitude is taken in unsigned arithmetic, so INT_MIN does not overflow when negated.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) digits[n++] = u'-';
    // Zeros fill up to the width before the digits. Example: 5 with width 4 gives "0005", and 2024
    // with width 1 gives "2024".
    for (int k = n; k < width; ++k) out += QChar(u'0');
    while (n) out += QChar(digits[--n]);
}

QString Padded(int value, int width)
{
    if (value >= 0 && value < 100 && width <= 2) {  // days, months and short years, the usual case
        const char16_t digits[2] = {char16_t(u'0' + value / 10), char16_t(u'0' + value % 10)};
        // A single digit drops its leading zero only when the width is below 2: Padded(7, 1) is
        // "7" and Padded(7, 2) is "07".
        const int skip = value < 10 && width < 2 ? 1 : 0;
        return QString(reinterpret_cast<const QChar*>(digits + skip), 2 - skip);
    }
    return QString::number(value).rightJustified(width, u'0');
}

// Replaces the format's literal texts (other than separators and designators) by blanks and
// tidies the blanks.
QString NormalizeDateText(const QString& text, bool blankDateSeparators)
{
    const platform::TFormatSettings& fs = FormatSettings();
    QString out = text;
    // Only literal string items are blanked; separators and AM/PM designators stay so that the
    // parsers still see them.
    for (const TcxDateTimeFormatItem& item : FormatControllerInstance().DateTimeFormatItems().Items) {
        if (item.Kind != dtikString) continue;
        const QString literal = item.Data.trimmed().toUpper();
        if (literal.isEmpty() || literal == QString(QChar(fs.DateSeparator)) ||
            literal == QString(QChar(fs.TimeSeparator)) || literal == fs.TimeAMString.toUpper() ||
            literal == fs.TimePMString.toUpper())
            continue;
        // Each literal becomes as many blanks as it has characters, matched case-insensitively;
        // simplified() below then collapses the runs of blanks.
        out.replace(item.Data.trimmed(), QString(item.Data.trimmed().size(), u' '), Qt::CaseInsensitive);
    }
    out = out.simplified();
    // Only the variant reader path asks for this, because that reader splits on blanks.
    if (blankDateSeparators) out.replace(QChar(fs.DateSeparator), u' ');
    return out;
}

// A text with a date separator has a date part; the platform reads a text without one as a time.
bool HasDatePart(const QString& text) { return text.contains(QChar(FormatSettings().DateSeparator)); }

// A word that names a month (long or short name, any case) becomes its number.
QString MonthNumberWord(const platform::TFormatSettings& fs, const QString& word)
{
    // Words made only of digits, the empty word included, pass through unchanged.
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) return word;
    for (int m = 0; m < 12; ++m)
        if (word.compare(fs.LongMonthNames[m], Qt::CaseInsensitive) == 0 ||
            word.compare(fs.ShortMonthNames[m], Qt::CaseInsensitive) == 0)
            return QString::number(m + 1);
    return word;
}

// The variant conversion: the date parts stand apart by blanks or date separators, in the order of
// the short date format, a month also by its name; what follows them is the time. A text without
// date parts is a time, unless a date is required.
bool VariantTextToDateTime(const QString& text, bool dateRequired, TDateTime& date)
{
    const platform::TFormatSettings& fs = FormatSettings();
    const QChar separator(fs.DateSeparator);
    // Example with separator "/": "12/Mar/2024 10:30" splits into "12", "Mar", "2024" and "10:30".
    const QStringList words = QString(text).replace(separator, u' ').split(u' ', Qt::SkipEmptyParts);
    QStringList parts;
    qsizetype i = 0;
    // Up to three date parts are collected, stopping at the first word that holds a time
    // separator; the example becomes "12/3/2024 10:30".
    for (; i < words.size() && parts.size() < 3 && !words[i].contains(QChar(fs.TimeSeparator)); ++i)
        parts << MonthNumberWord(fs, words[i]);
    // A single part is never a date; no parts at all is read as a plain time only when no date is
    // required.
    if (parts.size() == 1 || (parts.isEmpty() && dateRequired)) return false;
    QString joined = parts.join(separator);
    const QString time = words.mid(i).join(u' ');
    if (!time.isEmpty()) joined += (joined.isEmpty() ? QString() : QStringLiteral(" ")) + time;
    return platform::TryStrToDateTime(joined.toStdString(), date);
}

bool WithinDateRange(TDateTime d)
{
    // A date must lie strictly inside the int range and have a year no later than MaxCalendarYear.
    return d > static_cast<TDateTime>(INT_MIN) && d < static_cast<TDateTime>(INT_MAX) &&
           platform::DecodeDate(d).Year <= MaxCalendarYear;
}

// Reads a date of a calendar other than the Gregorian in the order of the locale's short date format.
bool ParseInCalendar(const TcxCustomCalendarTable& table, const QString& input, TDateTime& result)
{
    platform::TFormatSettings fs;
    LocaleFormatSettings(fs);
    QString text = input.trimmed();
    int era = -1;
    const QString format = fs.ShortDateFormat.toLower();
    auto eraIndexOfOffset = [&](int offset) {
        for (int i = 0; i < table.Eras().Count(); ++i)
            if (table.Eras().Items(i)->YearOffset == offset) return i;
        return -1;
    };
    // When the format begins with an era, the text up to its first digit is matched against the
    // era names, and the digits that follow are parsed.
    if (format.startsWith(u'g')) {
        qsizetype digit = 0;
        while (digit < text.size() && !text[digit].isDigit()) ++digit;
        const QString prefix = text.left(digit);
        for (const auto& e : fs.Eras)
            if (!e.Name.isEmpty() && prefix.contains(e.Name, Qt::CaseInsensitive)) {
                era = eraIndexOfOffset(e.YearOffset);
                break;
            }
        text = text.mid(digit);
    } else if (format.contains(u'e') && !fs.Eras.isEmpty()) {
        era = eraIndexOfOffset(fs.Eras.first().YearOffset);
    }
    const QChar sep(fs.DateSeparator);
    const qsizetype s1 = text.indexOf(sep);
    const qsizetype s2 = s1 < 0 ? -1 : text.indexOf(sep, s1 + 1);
    // Without two date separators the text cannot be split into day, month and year, so parsing
    // fails.
    if (s1 < 0 || s2 < 0) return false;
    qsizetype blank = text.indexOf(u' ', s2 + 1);
    // A blank followed by a non-digit stays inside the year part. Example: in "1/2/3 AD 10:00" the
    // year part is "3 AD" and the rest is "10:00".
    if (blank >= 0 && blank + 1 < text.size() && !text[blank + 1].isDigit()) blank = text.indexOf(u' ', blank + 1);
    const QString parts[3] = {text.mid(0, s1), text.mid(s1 + 1, s2 - s1 - 1),
                              blank < 0 ? text.mid(s2 + 1) : text.mid(s2 + 1, blank - s2 - 1)};
    const QString rest = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    // Order of day, month and year: the first of d, y (or e) and m in the format.
    const qsizetype d = format.indexOf(u'd');
    qsizetype y = format.indexOf(u'y');
    const qsizetype e = format.indexOf(u'e');
    if (y < 0 || (e >= 0 && e < y)) y = e;
    const qsizetype m = format.indexOf(u'm');
    // True when a exists and comes before each of b and c that exist.
    auto first = [](qsizetype a, qsizetype b, qsizetype c) { return a >= 0 && (b < 0 || a < b) && (c < 0 || a < c); };
    // Day-month-year is the default; a leading year gives year-month-day, and a leading month
    // gives month-day-year.
    int dayPart = 0, monthPart = 1, yearPart = 2;
    if (first(y, d, m)) {
        yearPart = 0, monthPart = 1, dayPart = 2;
    } else if (first(m, d, y)) {
        monthPart = 0, dayPart = 1, yearPart = 2;
    }
    TcxCalendarDateTime dt;
    dt.Era = era;
    dt.Year = table.YearNumberOfText(parts[yearPart]);
    dt.Month = table.MonthNumberOfText(dt.Year, parts[monthPart]);
    dt.Day = table.DayNumberOfText(parts[dayPart]);
    if (!rest.isEmpty()) {
        TDateTime time = 0;
        // The rest must be a time alone, a value from 0 up to but not including 1.
        if (!platform::TryStrToDateTime(rest.toStdString(), time) || time >= 1 || time < 0) return false;
        const platform::TTimeParts t = platform::DecodeTime(time);
        dt.Hours = static_cast<uint8_t>(t.Hour);
        dt.Minutes = static_cast<uint8_t>(t.Min);
        dt.Seconds = static_cast<uint8_t>(t.Sec);
        dt.Milliseconds = static_cast<uint16_t>(t.MSec);
    }
    // The table checks the day before it converts, so an impossible date fails instead of being
    // converted.
    if (!table.IsValidDay(dt.Era, dt.Year, dt.Month, dt.Day)) return false;
    result = table.ToDateValue(dt);
    return true;
}

// The date in the table's calendar by a locale date format.
// The tokens of a format, kept for the last one asked: dates are written by one format over and
// over (a grid column, an editor).
const std::vector<platform::TDateTimeFormatToken>& FormatTokens(const QString& format)
{
    // Each thread has its own cache, so no lock is needed; the returned reference is valid until
    // the same thread asks for a different format.
    thread_local QString scanned;
    thread_local std::vector<platform::TDateTimeFormatToken> tokens;
    thread_local bool ready = false;
    if (!ready || scanned != format) {
        tokens.clear();
        platform::ScanDateTimeFormat(format, [&](const platform::TDateTimeFormatToken& token) { tokens.push_back(token); });
        scanned = format;
        ready = true;
    }
    return tokens;
}

// Appends to out, so that a caller writing many dates reuses one buffer.
void AppendCalendarDateText(QString& out, const TcxCustomCalendarTable& table, const QString& format, TDateTime date)
{
    const platform::TFormatSettings& fs = FormatSettings();
    const TcxCalendarDateTime c = table.ToCalendarDateTime(date);
    const int weekDay = TcxCustomCalendarTable::WeekDayOf(date);
    out.reserve(out.size() + format.size() + 16);
    for (const platform::TDateTimeFormatToken& token : FormatTokens(format)) {
        const int count = token.Count;
        // Anything that is not a run of letters is copied as written.
        if (token.Kind != platform::TDateTimeFormatToken::Run) {
            out += token.Text;
            continue;
        }
        switch (token.Letter.unicode()) {
        case 'd':
            // d and dd are numbers, ddd is the short day name, and dddd or longer is the long day
            // name.
            if (count <= 2)
                AppendPadded(out, c.Day, count);
            else
                out += count == 3 ? fs.ShortDayNames[weekDay] : fs.LongDayNames[weekDay];
            break;
        case 'm':
            if (count <= 2)
                AppendPadded(out, c.Month, count);
            else
                out += table.LocaleMonthName(c.Year, c.Month, count == 3);
            break;
        case 'y':
            // Example for 2005: y gives "5", yy gives "05", and yyy or longer gives "2005".
            AppendPadded(out, count <= 2 ? c.Year % 100 : c.Year, count == 2 ? 2 : 1);
            break;
        case 'g': {
            // The era's YearOffset picks the name from the settings; an era index out of range
            // matches no name and writes nothing.
            const int eraNumber = c.Era >= 0 && c.Era < table.Eras().Count() ? table.Eras().Items(c.Era)->YearOffset : INT_MIN;
            for (const auto& e : fs.Eras)
                if (e.YearOffset == eraNumber) out += e.Name;
            break;
        }
        case '/': case ':':
            // Each '/' or ':' becomes the locale's date or time separator, repeated by the run
            // length.
            for (int k = 0; k < count; ++k) out += QChar(token.Letter == u'/' ? fs.DateSeparator : fs.TimeSeparator);
            break;
        default: out += token.Text; break;
        }
    }
}

TcxCalendarDate FirstOfMonth(const TcxCustomCalendarTable& table, TDateTime date)
{
    const TcxCalendarDateTime c = table.ToCalendarDateTime(date);
    // The first day of the same era, year and month.
    return TcxCalendarDate{c.Era, c.Year, c.Month, 1};
}

}  // namespace

// --- words ------------------------------------------------------------------------------------------

QString DateWord(int index)
{
    // An index out of range gives an empty word.
    if (index < 0 || index >= cxDateWordCount) return QString();
    return LoadLocalizedString(*kDateWords[static_cast<size_t>(index)]);
}

int MatchDateWord(const QString& text)
{
    // The first word in the order longest, then alphabetically last (ignoring case), then lowest index,
    // that begins the text.
    int best = -1;
    QString bestWord;
    for (int i = 0; i < cxDateWordCount; ++i) {
        const QString word = DateWord(i);
        // Empty words are skipped, and a word counts only when it begins the text, ignoring case.
        if (word.isEmpty() || !text.startsWith(word, Qt::CaseInsensitive)) continue;
        if (best < 0 || word.size() > bestWord.size() ||
            (word.size() == bestWord.size() && word.compare(bestWord, Qt::CaseInsensitive) > 0)) {
            best = i;
            bestWord = word;
        }
    }
    return best;
}

bool SmartTextToDate(const QString& text, TDateTime& date)
{
    const QString t = text.trimmed();
    const int word = MatchDateWord(t);
    if (word >= 0) {
        const TDateTime today = platform::Date();
        const platform::TDateParts parts = platform::DecodeDate(today);
        TDateTime result = today;
        if (word == kYesterday) {
            result = today - 1;
        } else if (word == kTomorrow) {
            result = today + 1;
        } else if (word >= kSunday && word <= kSaturday) {
            // word - 2 is the target weekday from 1 to 7. Example: Sunday (word 3) on a Wednesday
            // (4) gives k = -3, which moves to today + 4, the next Sunday; the named day itself
            // gives today.
            const int k = word - 2 - DayOfWeekOf(today);
            result = k >= 0 ? today + k : today + 7 + k;
        } else if (word >= kFirst && word <= kSeventh) {
            // The ordinals count from the first day of the current week. Example: the third word
            // (12) gives the week start plus 2 days.
            result = today - WeekDayIndexOf(today) + (word - kFirst);
        } else if (word == kBOM) {
            result = platform::EncodeDate(parts.Year, parts.Month, 1);
        } else if (word == kEOM) {
            result = platform::EncodeDate(parts.Year, parts.Month, platform::DaysInMonth(parts.Year, parts.Month));
        } else if (word == kNow) {
            // Only Now carries the current time; each other word gives a date at midnight.
            result = platform::Now();
        }
        const QString rest = t.mid(DateWord(word).size()).trimmed();
        if (rest.isEmpty()) {
            date = result;
            return true;
        }
        if (rest[0] == u'+' || rest[0] == u'-') {
            const QString number = rest.mid(1).trimmed();
            // Only digits may follow the sign; "+" alone, a non-digit or a number that overflows
            // toInt fails and falls through to the hook.
            bool ok = !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
            const int days = ok ? number.toInt(&ok) : 0;
            if (ok) {
                // The offset moves only the date part, and the time of Now is kept.
                date = platform::ComposeDateTime(platform::DateOf(result) + (rest[0] == u'+' ? days : -days),
                                                 platform::TimeOf(result));
                return true;
            }
        }
    }
    // The hook gets the original untrimmed text.
    if (SmartDateHook) return SmartDateHook(text, date);
    return false;
}

QString SmartDateRegExpr(const QString& mask, bool withNow)
{
    QStringList words;
    const int count = withNow ? cxDateWordCount : cxDateWordCount - 1;
    for (int i = 0; i < count; ++i) words << RegExprQuotedText(DateWord(i));
    // The pattern matches either the mask or a date word followed by an optional signed offset of
    // 1 to 4 digits.
    return u'(' + mask + QStringLiteral(")|(") + words.join(u'|') + QStringLiteral(")((\\+|-)\\d(\\d(\\d\\d?)?)?)?");
}

// --- text to date -----------------------------------------------------------------------------------

TDateTime TextToDate(const QString& text, bool usePlatformFormats)
{
    const QString t = text.trimmed();
    // An empty or blank text gives NullDate.
    if (t.isEmpty()) return NullDate;
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    TDateTime d = NullDate;
    // Date words are not tried for other calendars.
    if (!CalendarIsGregorian(&table)) return ParseInCalendar(table, t, d) ? d : NullDate;
    if (!SmartTextToDate(t, d)) {
        const QString normalized = NormalizeDateText(t, !usePlatformFormats);
        const bool read = usePlatformFormats
                              ? HasDatePart(normalized) && platform::TryStrToDateTime(normalized.toStdString(), d)
                              : VariantTextToDateTime(normalized, true, d);
        if (!read) return NullDate;
    }
    // The range check applies both to the results of date words and to parsed text.
    return WithinDateRange(d) ? d : NullDate;
}

bool TryParseDateText(const QString& text, TDateTime& date)
{
    date = TextToDate(text, FormatControllerInstance().UsePlatformFormats());
    return date != NullDate;
}

bool TryTextToDateTime(const QString& text, bool variantConversion, TDateTime& date)
{
    // Reset first, so a failure leaves NullDate behind.
    date = NullDate;
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    TDateTime d = NullDate;
    if (!CalendarIsGregorian(&table)) {
        if (!ParseInCalendar(table, text, d)) return false;
    } else {
        const QString normalized = NormalizeDateText(text, variantConversion);
        // Unlike TextToDate, this uses no date words and no range check, and the variant reader
        // accepts a time alone.
        const bool read = variantConversion ? VariantTextToDateTime(normalized, false, d)
                                            : platform::TryStrToDateTime(normalized.toStdString(), d);
        if (!read) return false;
    }
    date = d;
    return true;
}

// --- date to text -----------------------------------------------------------------------------------

QString OwnDateText(const QString& format, TDateTime date, QChar separator)
{
    const platform::TFormatSettings& fs = FormatSettings();
    const platform::TDateParts d = platform::DecodeDate(date);
    // Literal text between parts waits in pending and is written only when a later part arrives,
    // so trailing literals are dropped; a non-null separator replaces the literals. Example:
    // "dd/mm/yyyy" gives "05/03/2024", or "05 03 2024" with a blank separator.
    QString out, pending;
    bool started = false;
    auto part = [&](const QString& text) {
        if (!out.isEmpty()) out += separator.isNull() ? pending : QString(separator);
        pending.clear();
        out += text;
    };
    platform::ScanDateTimeFormat(format, [&](const platform::TDateTimeFormatToken& token) {
        const int count = token.Count;
        const QChar letter = token.Kind == platform::TDateTimeFormatToken::Run ? token.Letter : QChar();
        // Literals before the first day, month, year or era letter are ignored.
        if (letter == u'd' || letter == u'm' || letter == u'y' || letter == u'e') started = true;
        switch (letter.unicode()) {
        case 'd': {
            // Turns the 1 to 7 weekday into a Sunday-based index from 0 to 6 into the day name
            // arrays.
            const int weekDay = DayOfWeekOf(date) - 1;
            part(count <= 2 ? Padded(d.Day, count) : count == 3 ? fs.ShortDayNames[weekDay] : fs.LongDayNames[weekDay]);
            break;
        }
        // m to mmm all give two digits; mmmm or longer gives the long month name.
        case 'm': part(count >= 4 ? fs.LongMonthNames[d.Month - 1] : Padded(d.Month, 2)); break;
        // yyyy or longer gives four digits of the year modulo 10000; anything shorter gives two
        // digits.
        case 'y': part(count >= 4 ? Padded(d.Year % 10000, 4) : Padded(d.Year % 100, 2)); break;
        // The era letter is consumed without writing anything.
        case 'e': break;
        default:
            if (started) pending += token.Text;
            break;
        }
    });
    return out;
}

bool LocaleDateText(QString& text, unsigned flags, const QString& format, TDateTime date)
{
    text.resize(0);  // keeps the buffer for the next date
    const platform::TFormatSettings& fs = FormatSettings();
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    // The Gregorian calendar with platform formats ignores the flags and defaults to the long date
    // format.
    if (UsesPlatformFormats(table)) {
        text = OwnDateText(format.isEmpty() ? fs.LongDateFormat : format, date);
        return true;
    }
    // A date outside the table's supported range gives false with an empty text.
    if (!table.IsValidValue(date) || date < table.FirstSupportedDate() || date > table.LastSupportedDate()) return false;
    QString f = format;
    if (f.isEmpty())
        f = flags & DATE_LONGDATE ? fs.LongDateFormat : flags & DATE_YEARMONTH ? QStringLiteral("MMMM yyyy") : fs.ShortDateFormat;
    AppendCalendarDateText(text, table, f, date);
    // The text is capped at 256 characters.
    text.truncate(256);
    return !text.isEmpty();
}

QString LocaleDateTimeText(TDateTime date)
{
    QString text;
    LocaleDateText(text, DATE_SHORTDATE, QString(), date);
    // The time is added only when the date has a non-zero time part.
    if (platform::TimeOf(date) != 0)
        text += u' ' + platform::FormatDateTime(FormatSettings().LongTimeFormat, date, FormatSettings());
    return text;
}

QString DayNumberText(TDateTime date)
{
    QString text;
    // When the locale formatting fails, the platform formats the day instead.
    if (LocaleDateText(text, 0, QStringLiteral("d"), date)) return text;
    return platform::FormatDateTime(QStringLiteral("d"), date, FormatSettings());
}

// The last format asked is kept.
QString WithFourDigitYears(const QString& format)
{
    thread_local QString from, to;
    thread_local bool ready = false;
    // One cache per thread keeps only the last format asked.
    if (ready && from == format) return to;
    QString result = format;
    const QString lower = format.toLower();
    const qsizetype at = lower.indexOf(QLatin1String("yy"));
    // Only a "yy" that is not part of "yyy" or longer is widened. Example: "dd/MM/yy" becomes
    // "dd/MM/yyyy", while "yyyy" stays as it is.
    if (at >= 0 && !lower.contains(QLatin1String("yyy"))) result.replace(at, 2, QStringLiteral("yyyy"));
    from = format;
    to = result;
    ready = true;
    return result;
}

void DateTimeToEditText(bool masked, bool withTime, bool fourDigitYears, QString& text, TDateTime date)
{
    text.resize(0);  // keeps the buffer for the next date
    // NullDate leaves the text empty.
    if (date == NullDate) return;
    const platform::TFormatSettings& fs = FormatSettings();
    TcxFormatController& controller = FormatControllerInstance();
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    // Other calendars show the short date, followed by the time when there is one.
    if (!CalendarIsGregorian(&table)) {
        text = LocaleDateTimeText(date);
        return;
    }
    if (masked) {
        // Masked editing uses the controller's masked formats and drops the time unless withTime
        // is set.
        text = platform::FormatDateTime(withTime ? controller.MaskedDateTimeFormat() : controller.MaskedDateFormat(),
                                        withTime ? date : platform::DateOf(date), fs);
        return;
    }
    const bool hasTime = platform::TimeOf(date) != 0;
    const bool platformFormats = controller.UsePlatformFormats();
    QString format = fs.ShortDateFormat;
    // With platform formats the time becomes part of the format; otherwise it is appended after
    // LocaleDateText.
    if (platformFormats && hasTime) format += u' ' + fs.LongTimeFormat;
    if (fourDigitYears) format = WithFourDigitYears(format);
    if (platformFormats) {
        text = platform::FormatDateTime(format, date, fs);
        return;
    }
    if (!LocaleDateText(text, 0, format, date)) {
        // If the locale text fails, the platform's plain date-time text is used instead.
        text = QString::fromStdString(platform::DateTimeToStr(date));
        return;
    }
    if (hasTime) text += u' ' + platform::FormatDateTime(fs.LongTimeFormat, date, fs);
}

QString MonthNameOfDate(const TcxCustomCalendarTable& table, TDateTime date)
{
    if (!UsesPlatformFormats(table)) {
        QString text;
        // The month name is written in the table's calendar on the first of its month.
        if (LocaleDateText(text, 0, QStringLiteral("MMMM"), table.ToDateValue(FirstOfMonth(table, date)))) return text;
    }
    // Falls back to the Gregorian name; the clamp keeps the index inside the 12 names.
    return FormatSettings().LongMonthNames[std::clamp(platform::DecodeDate(date).Month, 1, 12) - 1];
}

QString YearNumberText(const TcxCustomCalendarTable& table, TDateTime date)
{
    QString text;
    // Falls back to the table's plain year number.
    if (LocaleDateText(text, 0, QStringLiteral("yyyy"), date)) return text;
    return QString::number(table.YearOf(date));
}

QString MonthYearCaption(const TcxCustomCalendarTable& table, TDateTime date)
{
    // A blank separator replaces whatever literals the format holds between month and year.
    if (UsesPlatformFormats(table)) return OwnDateText(QStringLiteral("MMMM yyyy"), date, u' ');
    const TcxCalendarDate first = FirstOfMonth(table, date);
    const TDateTime firstValue = table.ToDateValue(first);
    QString text;
    if (LocaleDateText(text, DATE_YEARMONTH, QStringLiteral("MMMM yyyy"), firstValue)) return text;
    // An invalid month leaves the name empty, so only a blank and the year remain.
    const QString month = table.IsValidMonth(first.Era, first.Year, first.Month) ? MonthNameOfDate(table, firstValue) : QString();
    return month + u' ' + YearNumberText(table, date);
}

QString WeekDayCaption(int day, TcxDayNameStyle style)
{
    if (day < 1 || day > 7) return QString();
    const platform::TFormatSettings& fs = FormatSettings();
    // day runs from 1 (Monday) to 7 (Sunday); day % 7 maps it to the Sunday-based arrays, so 7
    // becomes 0.
    const int sundayBased = day % 7;
    QString caption;
    if (style == dnsShortest && !UsesPlatformFormats(LocaleCalendarTable()))
        caption = QLocale(fs.LocaleName).dayName(day, QLocale::NarrowFormat);
    else
        caption = style == dnsFull && !UsesPlatformFormats(LocaleCalendarTable()) ? fs.LongDayNames[sundayBased]
                                                                                  : fs.ShortDayNames[sundayBased];
    if (UseSingleLetterDayNames && !caption.isEmpty()) {
        // Chinese and Arabic day names tell the days apart by their last character.
        const QLocale::Language language = QLocale(fs.LocaleName).language();
        caption = language == QLocale::Chinese || language == QLocale::Arabic ? caption.right(1) : caption.left(1);
    }
    return caption;
}

// --- calendars --------------------------------------------------------------------------------------

TcxCustomCalendarTable& CalendarTableForType(int calendarType)
{
    // A table already listed for the type is reused, so each type is created only when it is
    // missing.
    for (TcxCustomCalendarTable* table : TcxCustomCalendarTable::Instances())
        if (table->CalendarTypeId() == calendarType) return *table;
    auto& owned = OwnedTables();
    // A new table stays in the owned list until the unit's finalization clears it.
    owned.push_back(CreateCalendarTable(calendarType));
    return *owned.back();
}

TcxCustomCalendarTable& LocaleCalendarTable() { return CalendarTableForType(FormatSettings().CalendarType); }

bool CalendarIsGregorian(const TcxCustomCalendarTable* table)
{
    // A null table means the locale's calendar type.
    return IsGregorianType(table ? table->CalendarTypeId() : FormatSettings().CalendarType);
}

int WeekDayIndexOf(TDateTime date)
{
    // The double modulo keeps the result in 0 to 6. Example: Sunday (1) with Monday (1) as the
    // first day gives (0 - 1) % 7 = -1, and adding 7 makes it 6.
    return ((DayOfWeekOf(date) - 1 - TcxFormatController::FirstDayOfWeek()) % 7 + 7) % 7;
}

int MonthDayCount(int year, int month) { return platform::DaysInMonth(year, month); }

TDateTime TimePartOf(TDateTime date) { return platform::TimeOf(date); }

TDateTime DatePartOf(TDateTime date) { return platform::DateOf(date); }

TDateTime MinimumCalendarDate() { return platform::EncodeDate(MinCalendarYear, 1, 1); }

// The bounds are inclusive at both ends.
bool DateWithinSupportedRange(TDateTime date) { return date >= MinimumCalendarDate() && date <= MaxCalendarDate; }

void LocaleFormatSettings(platform::TFormatSettings& settings) { settings = FormatSettings(); }

platform::TUnitInitialization cxDateUtilsUnit()
{
    return {"cxDateUtils",
            [] {
                // Registers every date word and four messages under the library product key; the
                // finalizer below removes them again.
                ResourceStringsRepositoryInstance().RegisterProduct(cxLibraryProductKey, [](TdxProductResourceStrings& product) {
                    for (const TResStringRec* word : kDateWords) product.AddResourceString(word->Identifier, word);
                    for (const TResStringRec* text : {&scxCantCreateRegistryKey, &scxCantOpenRegistryKey,
                                                      &scxErrorStoreObject, &scxConverterCantCreateStyleRepository})
                        product.AddResourceString(text->Identifier, text);
                });
            },
            [] {
                ResourceStringsRepositoryInstance().UnregisterProduct(cxLibraryProductKey);
                OwnedTables().clear();
            }};
}

}  // namespace cx
