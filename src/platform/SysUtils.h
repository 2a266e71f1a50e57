// Delphi-style value helpers: exceptions, locale format settings, number conversions that raise
// EConvertError, and FormatFloat with half-away-from-zero rounding.
#pragma once

#include <QList>
#include <QString>

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

class QLocale;

namespace platform {

// Base of the system's exception hierarchies; Message() is the text shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The silent exception: it ends the action under way, and the boundary that catches it reports
// nothing (Abort raises it).
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};
[[noreturn]] void Abort();

// A checked cast ("as") of an object to a class it is not.
class EInvalidCast : public Exception {
public:
    using Exception::Exception;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A run-time package (a Qt plug-in) that cannot be loaded.
class EPackageError : public Exception {
public:
    using Exception::Exception;
};

// Separators, names and formats used to format and read numbers, dates and money. Taken from the user's
// locale at first use; tests force a locale with ScopedFormatSettings. Date and time formats use the
// letters d m y h n s z, "ampm" and quoted text, with "/" and ":" standing for the separators.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ',';

    QString LocaleName;  // the QLocale the values came from ("C" when none)
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7];  // [0] is Sunday
    QString LongDayNames[7];
    QString CurrencyString = QStringLiteral("$");
    int CurrencyFormat = 0;     // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int NegCurrFormat = 0;      // 0 "($1)" ... 15 "(1 $)", the Windows negative-currency patterns
    int CurrencyDecimals = 2;
    int FirstDayOfWeek = 0;     // 0 = Sunday ... 6 = Saturday
    int FirstWeekOfYear = 0;    // 0 the week of 1 January, 1 the first full week, 2 the first four-day week
    int CalendarType = 1;       // Windows calendar type of the locale (1 Gregorian)
    int TwoDigitYearMax = 2049; // a two-digit year n means the latest year not above this ending in n
    struct TEra {
        QString Name;
        int YearOffset = 0;  // added to an era year to give the Gregorian year
    };
    QList<TEra> Eras;  // the eras of the locale's calendar, oldest first

    static TFormatSettings FromSystemLocale();
    // The C locale keeps the default date and time formats above.
    static TFormatSettings FromLocale(const QLocale& locale);
    static TFormatSettings Comma();  // Brazilian Portuguese: decimal ",", thousands "." (the system's own)
    static TFormatSettings Dot();    // British English: decimal ".", thousands ",", dd/mm/yyyy dates
};

// A Qt date-time format ("dd/MM/yyyy", "h:mm AP") in the letters above; `dateSeparator` and
// `timeSeparator` outside quotes become "/" and ":".
QString FormatFromQt(const QString& qtFormat, QChar dateSeparator, QChar timeSeparator);

const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const TFormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    TFormatSettings m_saved;
};

// Decimal integer: optional leading blanks, optional sign, digits ("$" or "0x" switch to hexadecimal).
int StrToInt(const std::string& s);
int64_t StrToInt64(const std::string& s);
int StrToIntDef(const std::string& s, int def);
bool TryStrToInt(const std::string& s, int& value);
// Hexadecimal digits only (either case), as read from a protocol field.
int HexToInt(const std::string& s);
// Floating point with the locale's decimal separator; blanks around it are allowed.
long double StrToFloat(const std::string& s);
bool TryStrToFloat(const std::string& s, long double& value);

std::string IntToStr(int64_t v);
// Upper-case hexadecimal with at least `digits` digits.
std::string IntToHex(int64_t v, int digits);
// Shortest text that reads back as the same value (15 significant digits), locale separator.
std::string FloatToStr(long double v);
// A number as printf's "%.*g" or "%.*e" writes it in the C locale: always a '.' for the point, even
// once Qt has handed the C library the user's locale at start-up.
std::string PrintFloat(long double v, std::chars_format format, int precision);

// Formats with a Delphi format string: '0' and '#' digit places, '.' decimal point, ',' thousands
// separators, ';' sections, quoted literals. Rounds half away from zero on the value's 18-digit
// decimal form, as the extended-precision original does.
std::string FormatFloat(const std::string& format, long double value);

// number * numerator / denominator in 64 bits, rounded half away from zero; -1 when the
// denominator is 0 or the result leaves the 32-bit range, as the Windows call answers.
int MulDiv(int number, int numerator, int denominator);

// Removes leading and trailing characters with codes 32 or below.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// Replaces every occurrence of `from` by `to`.
std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to);

}  // namespace platform
