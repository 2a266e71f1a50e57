/*
 * Converts between numbers and text and turns Qt locale data into format settings. One
 * process-wide TFormatSettings, built from the system locale on first read by FormatSettings and
 * replaced by SetFormatSettings or for a scope by ScopedFormatSettings, gives the separators that
 * TryStrToFloat, FloatToStr and FormatFloat use. Integers are read by ParseInteger with their
 * range checked digit by digit. FormatFloat turns the value into 18 significant decimal digits,
 * picks a section of the format, rounds and lays the digits out around the section's literals.
 */
#include "platform/SysUtils.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

void Abort() { throw EAbort(); }

namespace {

std::optional<TFormatSettings>& CurrentSettings()
{
    // Stays empty until FormatSettings first reads it, so a SetFormatSettings before that point
    // never queries the system locale.
    static std::optional<TFormatSettings> settings;
    return settings;
}

[[noreturn]] void ThrowInvalidInteger(const std::string& s)
{
    throw EConvertError("'" + s + "' is not a valid integer value");
}

// Every control character and the space are blank; bytes of 128 and above are not, because the
// unsigned cast keeps them from turning negative.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an integer the way the original run-time library does; nullopt when the text is not one.
std::optional<int64_t> ParseInteger(const std::string& s, int64_t min, int64_t max)
{
    // Only spaces are skipped, and only before the sign; anything after the digits, trailing
    // blanks included, makes the text invalid.
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    // One sign, then an optional hex prefix: "-$FF" gives -255. A prefix with nothing after it, as
    // in "$" or "0x", fails below; a lone "0" is read as decimal because it has no second
    // character.
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return std::nullopt;
    // Accumulate as unsigned so that the most negative value still fits.
    unsigned long long magnitude = 0;
    // For a 32-bit minimum, -(min + 1) is 2147483647 and adding 1 gives 2147483648, the magnitude
    // of the minimum, found without negating min itself.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(-(min + 1)) + 1
                                              : static_cast<unsigned long long>(max);
    for (; i < s.size(); ++i) {
        int d = base == 16 ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) return std::nullopt;
        // Checked before it is computed, so that a long text cannot wrap round to a small number.
        if (magnitude > (limit - static_cast<unsigned long long>(d)) / static_cast<unsigned long long>(base))
            return std::nullopt;
        magnitude = magnitude * base + d;
    }
    // magnitude - 1 always fits in int64, so even a magnitude of 2^63 yields the int64 minimum
    // without overflow; "-0" gives 0.
    if (negative) return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
    return static_cast<int64_t>(magnitude);
}

}  // namespace

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The first character of a format, outside quotes, that is neither a letter nor a blank.
QChar SeparatorOf(const QString& qtFormat, QChar fallback)
{
    // Each single quote toggles quoting, so quoted words are skipped; format characters such as
    // direction marks are skipped too. "dd.MM.yyyy" gives '.', while "d MMMM" has no separator and
    // gives the fallback.
    bool quoted = false;
    for (QChar c : qtFormat) {
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace() && c.category() != QChar::Other_Format) return c;
    }
    return fallback;
}

// Bidirectional marks and no-break blanks of locale texts, as plain text.
QString PlainText(QString text)
{
    text.remove(QChar(0x200E)).remove(QChar(0x200F)).remove(QChar(0x061C));
    text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    return text;
}

// The locale's money layout as the Windows pattern numbers ("$" the symbol, "1" the amount).
void CurrencyPatterns(const QLocale& locale, TFormatSettings& fs)
{
    // Indices are the CurrencyFormat and NegCurrFormat numbers; a text that matches no entry
    // leaves 0 ("$1") and 1 ("-$1").
    static const char* const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                           "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const QString symbol = PlainText(locale.currencySymbol());
    const QString one = PlainText(locale.toCurrencyString(1.0));
    const QString point = PlainText(locale.decimalPoint());
    // The decimals are the digits after the point in the money text of 1: "$1.00" gives 2, a text
    // without a point gives 0.
    const qsizetype at = one.indexOf(point);
    fs.CurrencyDecimals = 0;
    if (at >= 0)
        while (at + 1 + fs.CurrencyDecimals < one.size() && one[at + 1 + fs.CurrencyDecimals].isDigit())
            ++fs.CurrencyDecimals;
    const QString amount = PlainText(locale.toString(1.0, 'f', fs.CurrencyDecimals));
    auto pattern = [&](double value) {
        QString text = PlainText(locale.toCurrencyString(value));
        // The symbol and the amount become "$" and "1", then the sign becomes "-": a text such as
        // "-$1.00" turns into "-$1", entry 1 of the negative table.
        text.replace(symbol, QStringLiteral("$")).replace(amount, QStringLiteral("1"));
        text.replace(PlainText(locale.negativeSign()), QStringLiteral("-"));
        return text;
    };
    const QString pos = pattern(1.0), neg = pattern(-1.0);
    fs.CurrencyFormat = 0;
    for (int i = 0; i < 4; ++i)
        if (pos == QLatin1String(positive[i])) fs.CurrencyFormat = i;
    fs.NegCurrFormat = 1;
    for (int i = 0; i < 16; ++i)
        if (neg == QLatin1String(negative[i])) fs.NegCurrFormat = i;
}

// The settings hold separators as single bytes, so a non-ASCII character takes the fallback.
char AsciiOr(QChar c, char fallback) { return c.unicode() < 128 ? char(c.unicode()) : fallback; }

}  // namespace

// Rewrites a Qt date or time format in the settings' notation, a run of equal characters at a
// time: 'm' becomes 'n', 'H' and 'h' become 'h', the given separators become '/' and ':', other
// letters and '"', '/', ':' are quoted, and 't' is dropped. "HH:mm:ss" with ':' as time separator
// gives "hh:nn:ss"; "dd.MM.yyyy" with '.' as date separator gives "dd/MM/yyyy".
QString FormatFromQt(const QString& qtFormat, QChar dateSeparator, QChar timeSeparator)
{
    QString out;
    const qsizetype n = qtFormat.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = qtFormat[i];
        qsizetype run = 1;
        while (i + run < n && qtFormat[i + run] == c) ++run;
        if (c == u'\'') {
            // Only two quotes are taken, so in a run of three the third opens quoted text on the
            // next pass.
            if (run >= 2) {  // '' is a quote character
                out += QStringLiteral("\"'\"");
                i += 2;
                continue;
            }
            // An unclosed quote runs to the end of the format; the quoted text is copied between
            // single quotes.
            const qsizetype end = qtFormat.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += u'\'' + qtFormat.mid(i + 1, stop - i - 1) + u'\'';
            i = stop + 1;
            continue;
        }
        const char16_t u = c.unicode();
        if (u == 'a' || u == 'A') {
            out += QStringLiteral("AMPM");
            // A following 'p' or 'P' belongs to the same marker, so "ap" and "AP" give one AMPM.
            if (i + 1 < n && (qtFormat[i + 1] == u'p' || qtFormat[i + 1] == u'P')) ++i;
            i += 1;
            continue;
        }
        if (u == 't') {  // time zone: not shown
            while (out.endsWith(u' ')) out.chop(1);
        } else if (u == 'm') {
            out += QString(run, u'n');
        } else if (u == 'H' || u == 'h') {
            out += QString(run, u'h');
        } else if (u == 'd' || u == 'M' || u == 'y' || u == 's' || u == 'z') {
            out += QString(run, c);
        } else if (!dateSeparator.isNull() && c == dateSeparator) {
            out += QString(run, u'/');
        } else if (!timeSeparator.isNull() && c == timeSeparator) {
            out += QString(run, u':');
        } else if (IsAsciiLetter(c) || c == u'"' || c == u'/' || c == u':') {
            out += u'\'' + QString(run, c) + u'\'';
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out.trimmed();
}

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale)
{
    TFormatSettings fs;
    fs.LocaleName = locale.name();
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // A decimal point of more than one character or outside ASCII keeps the field's default. A
    // group separator without a single ASCII form falls back to the opposite of the decimal
    // separator: '.' beside ',' and ',' otherwise.
    if (dec.size() == 1 && dec[0].unicode() < 128) fs.DecimalSeparator = char(dec[0].unicode());
    if (group.size() == 1 && group[0].unicode() < 128)
        fs.ThousandSeparator = char(group[0].unicode());
    else
        fs.ThousandSeparator = fs.DecimalSeparator == ',' ? '.' : ',';
    // The list separator must differ from the decimal separator, so a comma decimal takes ';'.
    fs.ListSeparator = fs.DecimalSeparator == ',' ? ';' : ',';

    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    // The separators come from the short date and the long time format; the same characters tell
    // FormatFromQt what to rewrite as '/' and ':'. The long date gets no separator, so its
    // punctuation stays literal; the C locale keeps the default formats.
    const QChar dateSep = SeparatorOf(shortDate, u'/');
    const QChar timeSep = SeparatorOf(longTime, u':');
    fs.DateSeparator = AsciiOr(dateSep, '/');
    fs.TimeSeparator = AsciiOr(timeSep, ':');
    if (locale.language() != QLocale::C) {
        fs.ShortDateFormat = FormatFromQt(shortDate, dateSep, QChar());
        fs.LongDateFormat = FormatFromQt(locale.dateFormat(QLocale::LongFormat), QChar(), QChar());
        fs.ShortTimeFormat = FormatFromQt(locale.timeFormat(QLocale::ShortFormat), QChar(), timeSep);
        fs.LongTimeFormat = FormatFromQt(longTime, QChar(), timeSep);
    }
    fs.TimeAMString = locale.amText();
    fs.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        fs.ShortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        fs.LongMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Qt counts Monday = 1 ... Sunday = 7
        fs.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        fs.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    fs.CurrencyString = locale.currencySymbol();
    CurrencyPatterns(locale, fs);
    // Qt numbers Monday 1 to Sunday 7; % 7 turns Sunday into 0, the index Sunday has in the
    // day-name arrays above.
    fs.FirstDayOfWeek = locale.firstDayOfWeek() % 7;
    // Where weeks begin on Monday the first week of the year is the first one with four days.
    fs.FirstWeekOfYear = fs.FirstDayOfWeek == 1 ? 2 : 0;
    return fs;
}

TFormatSettings TFormatSettings::FromSystemLocale() { return FromLocale(QLocale::system()); }

namespace {
// A test locale with the separators pinned, whatever the Qt data says.
TFormatSettings PinnedLocale(const QLocale& locale, char decimal, char thousand)
{
    TFormatSettings fs = TFormatSettings::FromLocale(locale);
    fs.DecimalSeparator = decimal;
    fs.ThousandSeparator = thousand;
    fs.DateSeparator = '/';
    fs.TimeSeparator = ':';
    return fs;
}
}  // namespace

TFormatSettings TFormatSettings::Comma() { return PinnedLocale(QLocale(QLocale::Portuguese, QLocale::Brazil), ',', '.'); }

TFormatSettings TFormatSettings::Dot() { return PinnedLocale(QLocale(QLocale::English, QLocale::UnitedKingdom), '.', ','); }

const TFormatSettings& FormatSettings()
{
    auto& current = CurrentSettings();
    // Built from the system locale on the first read and kept until replaced.
    if (!current) current = TFormatSettings::FromSystemLocale();
    return *current;
}

void SetFormatSettings(const TFormatSettings& settings) { CurrentSettings() = settings; }

// The saved copy is the settings in force now, built first if still unset; the destructor puts
// them back, so nested scopes unwind in reverse order.
ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& settings) : m_saved(FormatSettings())
{
    SetFormatSettings(settings);
}

ScopedFormatSettings::~ScopedFormatSettings() { SetFormatSettings(m_saved); }

int StrToInt(const std::string& s)
{
    // The 32-bit range holds: "2147483648" throws, "-2147483648" gives the minimum.
    auto v = ParseInteger(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!v) ThrowInvalidInteger(s);
    return static_cast<int>(*v);
}

int64_t StrToInt64(const std::string& s)
{
    auto v = ParseInteger(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    if (!v) ThrowInvalidInteger(s);
    return *v;
}

// def is returned explicitly on failure, whatever TryStrToInt left in v.
int StrToIntDef(const std::string& s, int def)
{
    int v = def;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt(const std::string& s, int& value)
{
    auto v = ParseInteger(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (v) value = static_cast<int>(*v);
    return v.has_value();
}

int HexToInt(const std::string& s)
{
    // No sign or prefix, at most 8 digits so the value fits 32 bits; "FFFFFFFF" gives -1 through
    // the cast. The message shows the text with '$' in front.
    if (s.empty() || s.size() > 8) ThrowInvalidInteger("$" + s);
    uint32_t v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) ThrowInvalidInteger("$" + s);
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return static_cast<int>(v);
}

bool TryStrToFloat(const std::string& s, long double& value)
{
    // The separator comes from the current settings, so "1,5" is read only when DecimalSeparator
    // is ','; the text is rebuilt with '.' for from_chars.
    const char dec = FormatSettings().DecimalSeparator;
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    // Empty text and text of blanks only both fail.
    if (b == e) return false;
    // Accept: [sign] digits [dec digits] [(e|E) [sign] digits], at least one mantissa digit.
    std::string c;
    size_t i = b;
    if (s[i] == '+' || s[i] == '-') c += s[i++];
    size_t mantissaDigits = 0;
    while (i < e && s[i] >= '0' && s[i] <= '9') { c += s[i++]; ++mantissaDigits; }
    if (i < e && s[i] == dec) {
        c += '.';
        ++i;
        while (i < e && s[i] >= '0' && s[i] <= '9') { c += s[i++]; ++mantissaDigits; }
    }
    // A point without digits, or an exponent without a mantissa as in "e5", fails here.
    if (mantissaDigits == 0) return false;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < e && (s[i] == '+' || s[i] == '-')) c += s[i++];
        size_t expDigits = 0;
        while (i < e && s[i] >= '0' && s[i] <= '9') { c += s[i++]; ++expDigits; }
        if (expDigits == 0) return false;
    }
    // Any character left over, such as a thousand separator or a second decimal separator, makes
    // the text invalid.
    if (i != e) return false;
    // Read whatever numeric locale the C library has: the text is built with a '.' above.
    const char* first = c.c_str() + (c[0] == '+' ? 1 : 0);
    long double v = 0;
    const auto [end, error] = std::from_chars(first, c.c_str() + c.size(), v);
    if (error != std::errc() || end != c.c_str() + c.size()) return false;
    // A nonzero result below the smallest normal long double counts as failure, as does an error
    // from from_chars.
    if (v != 0 && std::fabs(v) < std::numeric_limits<long double>::min()) return false;  // underflow
    value = v;
    return true;
}

long double StrToFloat(const std::string& s)
{
    long double v = 0;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

// The product is taken in 64 bits, so it cannot overflow. Rounding is half away from zero:
// MulDiv(5, 1, 2) gives 3 and MulDiv(-5, 1, 2) gives -3. A zero denominator and a result outside
// 32 bits both give -1, which a valid call such as MulDiv(-1, 1, 1) also returns.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) return -1;
    int64_t product = int64_t(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t a = product < 0 ? -product : product;
    // Widening before negating keeps the 32-bit minimum as a denominator from overflowing.
    const int64_t d = denominator < 0 ? -int64_t(denominator) : denominator;
    int64_t q = (a + d / 2) / d;  // half away from zero on the magnitude
    if (negative) q = -q;
    if (q < std::numeric_limits<int32_t>::min() || q > std::numeric_limits<int32_t>::max()) return -1;
    return int(q);
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string IntToHex(int64_t v, int digits)
{
    char buf[32];
    // A negative value prints as its 64-bit two's complement, so IntToHex(-1, 4) gives 16 'F's;
    // digits only pads with zeros and never shortens.
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
    std::string s = buf;
    if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
    return s;
}

std::string FloatToStr(long double v)
{
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    // General format with 15 significant digits, trailing zeros dropped: 0.1 gives "0.1", 1e20
    // gives "1e+20".
    std::string s = PrintFloat(v, std::chars_format::general, 15);
    const char dec = FormatSettings().DecimalSeparator;
    for (char& ch : s)
        if (ch == '.') ch = dec;
    return s;
}

std::string PrintFloat(long double v, std::chars_format format, int precision)
{
    char buf[128];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, v, format, precision);
    // A text longer than the buffer raises EConvertError instead of being cut short.
    if (error != std::errc()) throw EConvertError("A number too long to write");
    return std::string(buf, end);
}

namespace {

// The value's decimal digits with 18 significant digits, as the extended-precision original
// converts before it rounds for display.
struct DecimalForm {
    bool negative = false;
    std::string digits;  // without leading zeros; empty for zero
    int exponent = 0;    // value = 0.digits * 10^exponent
};

DecimalForm ToDecimal(long double v)
{
    DecimalForm d;
    d.negative = std::signbit(v) && v != 0;
    v = std::fabs(v);
    if (v == 0) return d;
    char buf[64];
    // The digits before the 'e' are gathered and one is added to the exponent for the 0.digits
    // form: 123.45 gives digits "12345" and exponent 3 once trailing zeros go.
    std::snprintf(buf, sizeof buf, "%.17Le", v);  // d.ddddddddddddddddde±x : 18 digits
    const char* p = buf;
    d.digits.reserve(18);
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exponent = (*p ? std::atoi(p + 1) : 0) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounds the decimal form to `decimals` digits after the point, half away from zero.
void RoundDecimal(DecimalForm& d, int decimals)
{
    if (d.digits.empty()) return;
    // Digits "12345" with exponent 3 and 1 decimal keep 4 digits; the fifth is '5', so they round
    // up to "1235", that is 123.5. A negative keep puts every digit at least two places past the
    // rounding position, so the value becomes zero.
    int keep = d.exponent + decimals;  // digits kept before the rounding position
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        // The carry turns 9s into 0s: 19.95 to 1 decimal keeps "199", rounds to "200" and ends as
        // "2" with exponent 2, that is 20. A carry out of the first digit, as 0.6 to 0 decimals,
        // inserts "1" and raises the exponent.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(0, "1");
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// One section of a format string, reduced to what the number needs.
struct Pattern {
    std::string prefix, suffix;  // literal text around the placeholders
    int intZeros = 0;            // '0' places before the point
    int fracPlaces = 0;          // '0' and '#' places after the point
    int fracZeros = 0;           // fraction places up to the last '0'
    bool thousands = false;      // a ',' before the point
    bool hasPlaceholders = false;
};

std::vector<std::string> SplitSections(const std::string& format)
{
    // Splits on ';' outside quotes, keeping the quotes in the section text; "" gives one empty
    // section and "0;" gives "0" and "".
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char ch : format) {
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += ch;
    }
    return sections;
}

Pattern ParsePattern(const std::string& section)
{
    Pattern p;
    bool afterPoint = false;
    char quote = 0;
    std::string* literal = &p.prefix;
    std::string pendingSuffix;  // literals after a placeholder, kept only if no placeholder follows
    for (char ch : section) {
        if (quote) {
            if (ch == quote) quote = 0;
            else (p.hasPlaceholders ? pendingSuffix : *literal) += ch;
            continue;
        }
        switch (ch) {
        case '"': case '\'':
            quote = ch;
            continue;
        case '.': afterPoint = true; break;
        // '.' and ',' count as placeholders too; a ',' after the point sets nothing else.
        case ',': if (!afterPoint) p.thousands = true; break;
        case '0':
            // fracZeros is the place of the last '0' after the point: "0.0#0#" gives 4 places and
            // 3 zeros.
            if (afterPoint) p.fracZeros = ++p.fracPlaces;
            else ++p.intZeros;
            break;
        case '#':
            if (afterPoint) ++p.fracPlaces;
            break;
        // Any other character is literal; literals between placeholders are dropped, so "#,##0.00
        // kg" keeps only " kg" as its suffix.
        default:
            (p.hasPlaceholders ? pendingSuffix : *literal) += ch;
            continue;
        }
        p.hasPlaceholders = true;
        pendingSuffix.clear();
    }
    p.suffix = pendingSuffix;
    return p;
}

std::string ApplyPattern(const Pattern& p, DecimalForm d)
{
    // A section without placeholders prints its literal text alone, whatever the value.
    if (!p.hasPlaceholders) return p.prefix;
    const TFormatSettings& fs = FormatSettings();
    RoundDecimal(d, p.fracPlaces);

    std::string intDigits;
    // The integer part takes exponent digits, padded with '0' past the significant ones: digits
    // "12" with exponent 4 give "1200". A value below 1 has none, so "#.00" prints 0.5 as ".50"
    // while "0.00" prints "0.50".
    for (int i = 0; i < d.exponent; ++i)
        intDigits += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
    if (static_cast<int>(intDigits.size()) < p.intZeros)
        intDigits.insert(0, p.intZeros - intDigits.size(), '0');

    std::string frac;
    for (int i = 0; i < p.fracPlaces; ++i) {
        int idx = d.exponent + i;
        frac += (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? d.digits[idx] : '0';
    }
    while (static_cast<int>(frac.size()) > p.fracZeros && frac.back() == '0') frac.pop_back();

    if (p.thousands && intDigits.size() > 3) {
        std::string grouped;
        const int n = static_cast<int>(intDigits.size());
        for (int i = 0; i < n; ++i) {
            // A separator stands before each group of three counted from the right: "1234567"
            // becomes "1,234,567".
            if (i > 0 && (n - i) % 3 == 0) grouped += fs.ThousandSeparator;
            grouped += intDigits[i];
        }
        intDigits = grouped;
    }
    std::string number = intDigits;
    // The decimal separator appears only with fraction digits, so "0.##" prints 2 as "2".
    if (!frac.empty()) number += fs.DecimalSeparator + frac;
    return p.prefix + number + p.suffix;
}

}  // namespace

std::string FormatFloat(const std::string& format, long double value)
{
    const DecimalForm d = ToDecimal(value);
    const std::vector<std::string> sections = SplitSections(format);
    // With one section negatives get a leading minus; a second section formats them instead.
    const bool ownNegativeSection = d.negative && sections.size() >= 2 && !sections[1].empty();
    const Pattern p = ParsePattern(ownNegativeSection ? sections[1] : sections[0]);

    DecimalForm rounded = d;
    RoundDecimal(rounded, p.fracPlaces);
    // The test comes after rounding, so -0.004 with "0.00" prints "0.00" without a minus, through
    // a nonempty third section if there is one.
    if (rounded.digits.empty()) {
        // A value that rounds to zero prints without a sign, through the third section if any.
        const bool zeroSection = sections.size() >= 3 && !sections[2].empty();
        return ApplyPattern(ParsePattern(zeroSection ? sections[2] : sections[0]), DecimalForm{});
    }
    const std::string body = ApplyPattern(p, std::move(rounded));  // rounding again changes nothing
    return d.negative && !ownNegativeSection ? "-" + body : body;
}

std::string TrimLeft(const std::string& s)
{
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b])) ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s)
{
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1])) --e;
    return s.substr(0, e);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string UpperCase(const std::string& s)
{
    std::string r = s;
    // Only ASCII letters change; every other byte, those of UTF-8 sequences included, stays as it
    // is.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

std::string LowerCase(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to)
{
    // An empty search text would match everywhere, so the text is returned unchanged.
    if (from.empty()) return s;
    std::string r;
    size_t pos = 0;
    for (;;) {
        size_t hit = s.find(from, pos);
        if (hit == std::string::npos) break;
        r.append(s, pos, hit - pos);
        r += to;
        // The search goes on after the inserted text, so replacements are not scanned again: "aaa"
        // with "aa" replaced by "a" gives "aa".
        pos = hit + from.size();
    }
    r.append(s, pos, std::string::npos);
    return r;
}

}  // namespace platform
