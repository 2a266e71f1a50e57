// Delphi-style value helpers: exceptions, locale format settings, number conversions that raise
// EConvertError, and FormatFloat with half-away-from-zero rounding.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Base of the system's exception hierarchies; Message() is the text shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Separators used to format and read numbers. Taken from the user's locale at first use;
// tests force a comma or a dot locale with ScopedFormatSettings.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    // Date and time texts of variants and DateTimeToStr ("/" and ":" stand for the separators).
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongTimeFormat = "hh:nn:ss";

    static TFormatSettings FromSystemLocale();
    static TFormatSettings Comma();  // decimal ",", thousands "." (the locale the system was made for)
    static TFormatSettings Dot();    // decimal ".", thousands ","
};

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
