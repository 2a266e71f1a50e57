/*
 * Converts between TDateTime serials and calendar parts, formats them and reads them back from
 * text by the current FormatSettings. Encoding counts Gregorian days from 1 January 0001 and
 * shifts them by kDateDelta; decoding undoes this with 400-, 100-, 4- and 1-year cycles after
 * SplitDateTime has split a serial, negative ones included, into whole days and milliseconds. Now
 * and Date read a replaceable clock held in one static, so a test source also fixes the year that
 * TryStrToDateTime fills in.
 */
#include "platform/DateUtils.h"

#include "platform/SysUtils.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr double kMSecsPerDay = 86400000.0;
// With it EncodeDate(1899, 12, 30) gives 1898 * 365 + 474 - 18 + 4 + 364 - 693594 = 0.
constexpr int kDateDelta = 693594;  // days from 1 January 0001 to 30 December 1899

// Days of the year before each month, and in the whole year: common years, then leap years.
constexpr int kDaysBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// An empty function here means the system clock.
std::function<TDateTime()>& NowSource()
{
    static std::function<TDateTime()> source;
    return source;
}

// Splits into whole days and milliseconds of the day the way the original does for negative dates:
// the time part is always the absolute fraction.
void SplitDateTime(TDateTime dt, int64_t& days, int64_t& msOfDay)
{
    // Far beyond any calendar date the milliseconds no longer fit in 64 bits.
    if (!(std::fabs(dt) < 1e11)) throw EConvertError("Invalid date and time value");
    // Rounding to whole milliseconds first keeps a value just short of a millisecond from losing
    // it, and a fraction that rounds to a full day carries into days. Example: -1.25 gives
    // 108000000 ms, so days 1 and 21600000 ms (06:00), then days -1.
    double ms = std::round(std::fabs(dt) * kMSecsPerDay);
    int64_t total = static_cast<int64_t>(ms);
    days = total / static_cast<int64_t>(kMSecsPerDay);
    msOfDay = total % static_cast<int64_t>(kMSecsPerDay);
    if (dt < 0) days = -days;
}

}  // namespace

int CenturyYear(int year, int twoDigitYearMax)
{
    // The inner remainder can be negative in C++, so 100 is added before the second one. Example
    // with 2049: 25 gives 24, so 2025; 75 gives (-26 + 100) % 100 = 74, so 1975.
    return twoDigitYearMax - ((twoDigitYearMax % 100 - year % 100) % 100 + 100) % 100;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // The day of the year from the common or leap table: 1 March of a common year is 1 + 59 = 60.
    const int d = day + kDaysBefore[IsLeapYear(year)][month - 1];
    int y = year - 1;
    // Whole years before this one count 365 days each plus their leap days. Example: 1 January
    // 1900 has y 1899, so 693135 + 474 - 18 + 4 + 1 - 693594 = 2.
    int64_t serial = static_cast<int64_t>(y) * 365 + y / 4 - y / 100 + y / 400 + d - kDateDelta;
    result = static_cast<double>(serial);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    result = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r = 0;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime r = 0;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

TDateParts DecodeDate(TDateTime dt)
{
    int64_t days = 0, ms = 0;
    SplitDateTime(dt, days, ms);
    int64_t t = days + kDateDelta;  // days since 1 January 0001, 0-based
    TDateParts p;
    // Serials before 1 January 0001 decode to all-zero parts; after the decrement t is 0 for that
    // day.
    if (t <= 0) return p;
    --t;
    int64_t y = 1;
    int64_t n400 = t / 146097; t %= 146097; y += n400 * 400;
    // t reaches 4 * 36524 only on 31 December of a year divisible by 400, which still belongs to
    // the fourth century of 36525 days; the clamp keeps it there instead of starting a fifth.
    int64_t n100 = t / 36524; if (n100 == 4) n100 = 3; t -= n100 * 36524; y += n100 * 100;
    int64_t n4 = t / 1461; t %= 1461; y += n4 * 4;
    // Likewise t of 1460 is 31 December of the cycle's leap year, not a fifth year.
    int64_t n1 = t / 365; if (n1 == 4) n1 = 3; t -= n1 * 365; y += n1;
    p.Year = static_cast<int>(y);
    // Months have at most 31 days, so the day lies in month t / 32 + 1 or a later one.
    const int* before = kDaysBefore[IsLeapYear(p.Year)];
    // Example: t 59 in a common year guesses month 2, the loop moves to 3 because before[2] is 59,
    // and the day is 59 - 59 + 1 = 1.
    int m = static_cast<int>(t / 32) + 1;
    while (t >= before[m]) ++m;
    p.Month = m;
    p.Day = static_cast<int>(t - before[m - 1]) + 1;
    return p;
}

TTimeParts DecodeTime(TDateTime dt)
{
    int64_t days = 0, ms = 0;
    SplitDateTime(dt, days, ms);
    TTimeParts p;
    p.Hour = static_cast<int>(ms / 3600000);
    p.Min = static_cast<int>(ms / 60000 % 60);
    p.Sec = static_cast<int>(ms / 1000 % 60);
    p.MSec = static_cast<int>(ms % 1000);
    return p;
}

int DayOfWeek(TDateTime dt)
{
    // Floor and the double remainder keep negative day counts in range: day 0 gives 7 (Saturday),
    // day 1 gives 1 (Sunday), day -1 gives 6 (Friday).
    int64_t days = static_cast<int64_t>(std::floor(dt));
    // 30 December 1899 was a Saturday.
    int64_t r = ((days + 6) % 7 + 7) % 7;
    return static_cast<int>(r) + 1;
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }

TDateTime TimeOf(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // Subtracting the time from a negative date keeps the convention SplitDateTime reads: date -1
    // with 06:00 gives -1.25.
    return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

TDateTime Now()
{
    if (const auto& source = NowSource()) return source();
    return DateTimeFromQt(QDateTime::currentDateTime());
}

TDateTime DateTimeFromQt(const QDateTime& value)
{
    // Fields are read in local time; a year outside 1..9999 makes EncodeDate raise EConvertError.
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

// Goes through Now, so it follows a replaced clock too.
TDateTime Date() { return std::floor(Now()); }

void SetNowSource(std::function<TDateTime()> source) { NowSource() = std::move(source); }

bool HasNowSource() { return bool(NowSource()); }

namespace {

// Folds only ASCII letters; other letters are matched and kept as written.
QChar LowerAscii(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

// Pads with zeros to the width but never truncates: day 5 with width 2 gives "05", 45 ms with
// width 1 give "45".
void AppendNumber(QString& out, int value, int width) { out += QString::number(value).rightJustified(width, u'0'); }

void FormatInto(QString& out, const QString& format, TDateTime dt, const TFormatSettings& fs, int depth)
{
    // Items such as c, ddddd or t expand settings formats one level deeper; beyond depth 2 nothing
    // is written, so a settings format that refers to itself cannot recurse forever.
    if (depth > 2) return;
    const TDateParts d = DecodeDate(dt);
    const TTimeParts t = DecodeTime(dt);
    // Twelve-hour clock when the format has an AM/PM item.
    bool twelveHour = false;
    // A first pass over the whole format: one AM/PM item anywhere switches every h to the
    // twelve-hour clock, even an h before it.
    ScanDateTimeFormat(format, [&](const TDateTimeFormatToken& token) { twelveHour |= token.Kind == TDateTimeFormatToken::AmPm; });
    const int hour12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    // The letter of the last letter run, so an m after h reads as minutes; separators do not reset
    // it, so in "hh:mm" the m is still minutes.
    QChar lastToken;
    ScanDateTimeFormat(format, [&](const TDateTimeFormatToken& token) {
        if (token.Kind == TDateTimeFormatToken::Quoted) {
            out += token.Text;
            return;
        }
        if (token.Kind == TDateTimeFormatToken::AmPm) {
            const QString& w = token.Text;
            // ampm uses the settings' strings; am/pm and a/p copy the halves as written, keeping
            // their case.
            if (w.size() == 4) out += t.Hour < 12 ? fs.TimeAMString : fs.TimePMString;      // ampm
            else if (w.size() == 5) out += t.Hour < 12 ? w.left(2) : w.mid(3, 2);          // am/pm
            else out += t.Hour < 12 ? w[0] : w[2];                                          // a/p
            return;
        }
        const int count = token.Count;
        switch (token.Letter.unicode()) {
        case 'c':
            FormatInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
            if (t.Hour || t.Min || t.Sec || t.MSec) {
                out += u' ';
                FormatInto(out, fs.LongTimeFormat, dt, fs, depth + 1);
            }
            break;
        case 'd':
            // One or two d give the day number, three and four the names indexed by DayOfWeek,
            // five the short date format, six or more the long one.
            if (count <= 2) AppendNumber(out, d.Day, count);
            else if (count == 3) out += fs.ShortDayNames[DayOfWeek(dt) - 1];
            else if (count == 4) out += fs.LongDayNames[DayOfWeek(dt) - 1];
            else FormatInto(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, dt, fs, depth + 1);
            break;
        case 'm':
            if (lastToken == u'h' && count <= 2) AppendNumber(out, t.Min, count);
            else if (count <= 2) AppendNumber(out, d.Month, count);
            else out += count == 3 ? fs.ShortMonthNames[d.Month - 1] : fs.LongMonthNames[d.Month - 1];
            break;
        case 'y':
            // Up to two y give the last two digits, more give four: 2025 writes "25" or "2025".
            if (count <= 2) AppendNumber(out, d.Year % 100, 2);
            else AppendNumber(out, d.Year % 10000, 4);
            break;
        case 'h': AppendNumber(out, twelveHour ? hour12 : t.Hour, std::min(count, 2)); break;
        case 'n': AppendNumber(out, t.Min, std::min(count, 2)); break;
        case 's': AppendNumber(out, t.Sec, std::min(count, 2)); break;
        // One or two z write the milliseconds unpadded, three or more pad to three: "45" or "045".
        case 'z': AppendNumber(out, t.MSec, count >= 3 ? 3 : 1); break;
        case 't': FormatInto(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1); break;
        case '/': out += QString(count, QChar(fs.DateSeparator)); break;
        case ':': out += QString(count, QChar(fs.TimeSeparator)); break;
        default: out += token.Text; break;
        }
        // Quoted text and AM/PM items returned earlier, so only letter runs update lastToken.
        if (token.Letter.isLetter()) lastToken = token.Letter;
    });
}

}  // namespace

void ScanDateTimeFormat(const QString& format, const std::function<void(const TDateTimeFormatToken&)>& visit)
{
    const qsizetype n = format.size();
    qsizetype i = 0;
    TDateTimeFormatToken token;
    while (i < n) {
        const QChar c = format[i];
        if (c == u'\'' || c == u'"') {
            // A quote is closed only by the same character; an unclosed one takes the rest of the
            // format.
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            token = {TDateTimeFormatToken::Quoted, QChar(), 0, format.mid(i + 1, stop - i - 1)};
            visit(token);
            i = stop + 1;
            continue;
        }
        const QChar lc = LowerAscii(c);
        if (lc == u'a') {
            qsizetype length = 0;
            // Tried in this order; "ampm" fails the first two at its second or third character, so
            // each item meets only its own pattern.
            for (const char* item : {"am/pm", "a/p", "ampm"})
                if (length == 0 && format.mid(i, qsizetype(std::strlen(item))).compare(QLatin1String(item), Qt::CaseInsensitive) == 0)
                    length = qsizetype(std::strlen(item));
            if (length > 0) {
                token = {TDateTimeFormatToken::AmPm, QChar(), 0, format.mid(i, length)};
                visit(token);
                i += length;
                continue;
            }
        }
        // An a that starts no AM/PM item falls through to here. Example: "dD" is one run with
        // Letter d, Count 2 and Text "dD".
        qsizetype run = 1;
        while (i + run < n && LowerAscii(format[i + run]) == lc) ++run;
        token = {TDateTimeFormatToken::Run, lc, int(run), format.mid(i, run)};
        visit(token);
        i += run;
    }
}

QString FormatDateTime(const QString& format, TDateTime dt, const TFormatSettings& settings)
{
    QString out;
    FormatInto(out, format, dt, settings, 0);
    return out;
}

std::string FormatDateTime(const std::string& format, TDateTime dt)
{
    return FormatDateTime(QString::fromStdString(format), dt, FormatSettings()).toStdString();
}

std::string DateTimeToStr(TDateTime dt)
{
    const TFormatSettings& fs = FormatSettings();
    std::string text = FormatDateTime(fs.ShortDateFormat.toStdString(), dt);
    const TTimeParts t = DecodeTime(dt);
    if (t.Hour || t.Min || t.Sec || t.MSec) text += " " + FormatDateTime(fs.LongTimeFormat.toStdString(), dt);
    return text;
}

namespace {

// Unsigned decimal number of at most `maxDigits` digits at text[i]; false when there is none.
bool ReadNumber(const std::string& text, size_t& i, int maxDigits, int& value)
{
    // Stops at maxDigits even inside a longer number: "12345" with 4 reads 1234 and leaves i on
    // the 5.
    size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && int(i - start) < maxDigits)
        value = value * 10 + (text[i++] - '0');
    return i > start;
}

// The twelve-hour clock's marker before or after a time, by the settings' name for it or in
// English: -1 before noon, 1 after, 0 where there is none (and nothing is read).
int ReadDayHalf(const std::string& text, size_t& i)
{
    // Spaces before a marker are skipped only tentatively: i moves only when a marker is found.
    size_t j = i;
    while (j < text.size() && text[j] == ' ') ++j;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    const auto at = [&](const std::string& marker) {
        if (marker.empty() || text.size() - j < marker.size()) return false;
        for (size_t k = 0; k < marker.size(); ++k)
            if (lower(text[j + k]) != lower(marker[k])) return false;
        return true;
    };
    const TFormatSettings& fs = FormatSettings();
    // The settings' markers come before English AM and PM, compared without ASCII case; an empty
    // settings marker never matches.
    for (const auto& [marker, half] : {std::pair{fs.TimeAMString.toStdString(), -1}, std::pair{fs.TimePMString.toStdString(), 1},
                                       std::pair{std::string("AM"), -1}, std::pair{std::string("PM"), 1}}) {
        if (!at(marker)) continue;
        i = j + marker.size();
        return half;
    }
    return 0;
}

bool ReadTime(const std::string& text, size_t& i, TDateTime& time)
{
    const char sep = FormatSettings().TimeSeparator;
    int h = 0, n = 0, sec = 0, ms = 0;
    // A locale whose long time format starts with "ampm" writes "PM 10:30:00".
    int half = ReadDayHalf(text, i);
    if (half)
        while (i < text.size() && text[i] == ' ') ++i;
    // Hours and minutes are required, joined by the settings' time separator; seconds and
    // milliseconds are optional.
    if (!ReadNumber(text, i, 2, h) || i >= text.size() || text[i] != sep) return false;
    ++i;
    if (!ReadNumber(text, i, 2, n)) return false;
    if (i < text.size() && text[i] == sep) {
        ++i;
        if (!ReadNumber(text, i, 2, sec)) return false;
        if (i < text.size() && (text[i] == '.' || text[i] == FormatSettings().DecimalSeparator)) {
            ++i;
            if (!ReadNumber(text, i, 3, ms)) return false;
        }
    }
    // A twelve-hour time ("7:09:00 PM", as the US settings write it) counts 12 as the hour before 1.
    if (!half) half = ReadDayHalf(text, i);
    if (half) {
        if (h == 0 || h > 12) return false;
        // 12 AM gives 0, 12 PM 12, 7 PM 19; with a marker an hour of 0 or above 12 is rejected.
        h = h % 12 + (half > 0 ? 12 : 0);
    }
    return TryEncodeTime(h, n, sec, ms, time);
}

}  // namespace

bool TryStrToDateTime(const std::string& input, TDateTime& value)
{
    const std::string text = Trim(input);
    const TFormatSettings& fs = FormatSettings();
    size_t i = 0;
    TDateTime time = 0;
    // Without a date separator the whole text must be a time, which keeps date 0.
    if (text.find(fs.DateSeparator) == std::string::npos) {
        if (!ReadTime(text, i, time) || i != text.size()) return false;
        value = time;
        return true;
    }
    // The order of day, month and year in the short date format.
    std::string order;
    // The first d, m and y of the format, case folded by bit 0x20: "M/d/yyyy" gives "mdy".
    for (QChar qc : fs.ShortDateFormat) {
        if (qc.unicode() >= 128) continue;
        const char lc = char(qc.unicode() | 0x20);
        if ((lc == 'd' || lc == 'm' || lc == 'y') && order.find(lc) == std::string::npos) order += lc;
    }
    if (order.size() != 3) order = "dmy";
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    // Up to three numbers of up to four digits, stopping at the first one not followed by the date
    // separator.
    while (count < 3) {
        const size_t start = i;
        if (!ReadNumber(text, i, 4, parts[count])) return false;
        digits[count] = int(i - start);
        ++count;
        if (i < text.size() && text[i] == fs.DateSeparator) {
            ++i;
            continue;
        }
        break;
    }
    if (count < 2) return false;
    int day = 0, month = 0, year = -1;
    int yearDigits = 0;
    // With two numbers the year's slot is skipped: "5/3" under "mdy" is 3 May of the current year.
    for (int k = 0, p = 0; k < 3 && p < count; ++k) {
        if (count == 2 && order[k] == 'y') continue;
        if (order[k] == 'd') day = parts[p];
        if (order[k] == 'm') month = parts[p];
        if (order[k] == 'y') { year = parts[p]; yearDigits = digits[p]; }
        ++p;
    }
    if (year < 0) {
        year = DecodeDate(Date()).Year;
    } else if (yearDigits <= 2) {
        year = CenturyYear(year, fs.TwoDigitYearMax);
    }
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) return false;
    if (i < text.size()) {
        // The time must be set off by at least one space and reach the end of the text.
        if (text[i] != ' ') return false;
        while (i < text.size() && text[i] == ' ') ++i;
        if (!ReadTime(text, i, time) || i != text.size()) return false;
    }
    value = ComposeDateTime(date, time);
    return true;
}

TDateTime StrToDateTime(const std::string& text)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value)) throw EConvertError("'" + text + "' is not a valid date and time");
    return value;
}

int64_t GetTickCount64()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
