/*
 * Does decimal arithmetic on packed BCD values by unpacking each TBcd into a Decimal, a sign with
 * a string of ASCII digits and a count of fraction digits, working on the strings with schoolbook
 * addition, subtraction, multiplication and long division, and packing back with ToBcd. Normalized
 * runs after each step so digit strings stay minimal; ToBcd rounds half to even to fit
 * MaxFMTBcdFractionSize digits and a scale of at most 63, or raises EBcdOverflowException when the
 * integer part cannot fit. Text, integer, Currency and double conversions pass through the same
 * form.
 */
#include "platform/FMTBcd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

namespace {

// A decimal in working form: digits of the whole value (no sign), `scale` of them after the point.
struct Decimal {
    bool Negative = false;
    // All digits, integer part first: -12.34 is Negative, "1234", Scale 2.
    std::string Digits = "0";
    int Scale = 0;
};

// Quotients keep 18 fraction digits; Divide computes one more to round from.
constexpr int kDivisionScale = 18;

bool IsZero(const Decimal& d)
{
    return std::all_of(d.Digits.begin(), d.Digits.end(), [](char c) { return c == '0'; });
}

// Leading zeros of the integer part and trailing zeros of the fraction go.
Decimal Normalized(Decimal d)
{
    // Example: "001200" with scale 3 (1.2) loses two trailing and then two leading zeros, ending
    // as "12" with scale 1.
    while (d.Scale > 0 && d.Digits.size() > 1 && d.Digits.back() == '0') {
        d.Digits.pop_back();
        --d.Scale;
    }
    while (int(d.Digits.size()) > d.Scale + 1 && d.Digits.front() == '0') d.Digits.erase(0, 1);
    // At least one integer digit stays: "5" with scale 2 becomes "005", that is 0.05.
    if (int(d.Digits.size()) < d.Scale + 1) d.Digits.insert(0, std::size_t(d.Scale + 1 - int(d.Digits.size())), '0');
    // Zero is never negative, so comparisons and IsBcdNegative treat -0 as 0.
    if (IsZero(d)) d.Negative = false;
    return d;
}

// Drops decimal places down to `scale`, half to even.
Decimal RoundedTo(Decimal d, int scale)
{
    if (d.Scale <= scale) return d;
    const int drop = d.Scale - scale;
    const std::string gone = d.Digits.substr(d.Digits.size() - std::size_t(drop));
    d.Digits.erase(d.Digits.size() - std::size_t(drop));
    d.Scale = scale;
    // Only the dropped digits decide: above half rounds up, exactly half rounds to an even last
    // digit. Example: 12.345 to two places stays 12.34, 12.355 becomes 12.36.
    const bool aboveHalf = gone[0] > '5' || (gone[0] == '5' && gone.find_first_not_of('0', 1) != std::string::npos);
    const bool half = gone[0] == '5' && !aboveHalf;
    const bool odd = !d.Digits.empty() && (d.Digits.back() - '0') % 2 == 1;
    if (aboveHalf || (half && odd)) {
        // The carry turns trailing 9s into 0s and may add a digit: 99.9 to no places gives "100".
        int i = int(d.Digits.size()) - 1;
        while (i >= 0 && d.Digits[std::size_t(i)] == '9') d.Digits[std::size_t(i--)] = '0';
        if (i < 0) d.Digits.insert(0, 1, '1');
        else ++d.Digits[std::size_t(i)];
    }
    if (d.Digits.empty()) d.Digits = "0";
    return d;
}

Decimal FromBcd(const TBcd& b)
{
    Decimal d;
    // The sign is bit 0x80 and the scale the low six bits.
    d.Negative = (b.SignSpecialPlaces & 0x80) != 0;
    d.Scale = b.SignSpecialPlaces & 0x3F;
    // Two digits per byte, high nibble first; a nibble above 9 reads as 9.
    const int precision = std::clamp(int(b.Precision), 1, MaxFMTBcdFractionSize);
    d.Digits.clear();
    for (int i = 0; i < precision; ++i) {
        const std::uint8_t byte = b.Fraction[i / 2];
        const int digit = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        d.Digits += char('0' + std::min(digit, 9));
    }
    // A scale beyond the stored digits means leading fraction zeros: digits "12" with scale 4 are
    // 0.0012.
    if (d.Scale > precision) d.Digits.insert(0, std::size_t(d.Scale - precision), '0');
    return Normalized(d);
}

TBcd ToBcd(Decimal d)
{
    d = Normalized(d);
    // Fraction places are given up by rounding while the integer part fits; the second check
    // catches a carry such as 9.99 becoming 10.0 that adds a digit.
    if (int(d.Digits.size()) > MaxFMTBcdFractionSize) {
        const int intDigits = int(d.Digits.size()) - d.Scale;
        if (intDigits > MaxFMTBcdFractionSize) throw EBcdOverflowException("BCD overflow");
        d = Normalized(RoundedTo(d, MaxFMTBcdFractionSize - intDigits));
        if (int(d.Digits.size()) > MaxFMTBcdFractionSize) throw EBcdOverflowException("BCD overflow");
    }
    if (d.Scale > 63) d = Normalized(RoundedTo(d, 63));
    TBcd b;
    b.Precision = std::uint8_t(d.Digits.size());
    b.SignSpecialPlaces = std::uint8_t((d.Negative ? 0x80 : 0) | d.Scale);
    for (std::size_t i = 0; i < d.Digits.size(); ++i) {
        const int digit = d.Digits[i] - '0';
        b.Fraction[i / 2] |= std::uint8_t(i % 2 == 0 ? digit << 4 : digit);
    }
    return b;
}

// Both with the same scale: digits padded on the right.
void Align(Decimal& a, Decimal& b)
{
    const int scale = std::max(a.Scale, b.Scale);
    a.Digits.append(std::size_t(scale - a.Scale), '0');
    b.Digits.append(std::size_t(scale - b.Scale), '0');
    a.Scale = b.Scale = scale;
    const std::size_t width = std::max(a.Digits.size(), b.Digits.size());
    // Same scale and width let string comparison and digit-wise arithmetic work: 1.5 and 12.25
    // become "0150" and "1225".
    a.Digits.insert(0, width - a.Digits.size(), '0');
    b.Digits.insert(0, width - b.Digits.size(), '0');
}

int CompareMagnitude(Decimal a, Decimal b)
{
    Align(a, b);
    return a.Digits < b.Digits ? -1 : (a.Digits > b.Digits ? 1 : 0);
}

std::string AddDigits(const std::string& a, const std::string& b)  // same width
{
    std::string r(a.size(), '0');
    int carry = 0;
    for (int i = int(a.size()) - 1; i >= 0; --i) {
        const int s = (a[std::size_t(i)] - '0') + (b[std::size_t(i)] - '0') + carry;
        r[std::size_t(i)] = char('0' + s % 10);
        carry = s / 10;
    }
    return carry ? "1" + r : r;
}

std::string SubtractDigits(const std::string& a, const std::string& b)  // same width, a >= b
{
    std::string r(a.size(), '0');
    int borrow = 0;
    for (int i = int(a.size()) - 1; i >= 0; --i) {
        int s = (a[std::size_t(i)] - '0') - (b[std::size_t(i)] - '0') - borrow;
        borrow = s < 0;
        r[std::size_t(i)] = char('0' + (s + 10) % 10);
    }
    return r;
}

Decimal Add(Decimal a, Decimal b)
{
    Align(a, b);
    Decimal r;
    r.Scale = a.Scale;
    if (a.Negative == b.Negative) {
        r.Negative = a.Negative;
        r.Digits = AddDigits(a.Digits, b.Digits);
    } else if (a.Digits >= b.Digits) {
        r.Negative = a.Negative;
        r.Digits = SubtractDigits(a.Digits, b.Digits);
    } else {
        r.Negative = b.Negative;
        r.Digits = SubtractDigits(b.Digits, a.Digits);
    }
    return Normalized(r);
}

Decimal Multiply(const Decimal& a, const Decimal& b)
{
    std::vector<int> acc(a.Digits.size() + b.Digits.size(), 0);
    for (int i = int(a.Digits.size()) - 1; i >= 0; --i)
        for (int j = int(b.Digits.size()) - 1; j >= 0; --j)
            acc[std::size_t(i + j + 1)] += (a.Digits[std::size_t(i)] - '0') * (b.Digits[std::size_t(j)] - '0');
    for (int k = int(acc.size()) - 1; k > 0; --k) {
        acc[std::size_t(k - 1)] += acc[std::size_t(k)] / 10;
        acc[std::size_t(k)] %= 10;
    }
    Decimal r;
    r.Digits.clear();
    for (int v : acc) r.Digits += char('0' + v);
    // Example: 1.5 times 0.25 is 15 times 25 = 375 at scale 1 + 2, so 0.375.
    r.Scale = a.Scale + b.Scale;
    r.Negative = a.Negative != b.Negative;
    return Normalized(r);
}

Decimal Divide(Decimal a, Decimal b)
{
    if (IsZero(b)) throw EBcdException("BCD division by zero");
    // a / b = (A / 10^sa) / (B / 10^sb): long division of A * 10^(sb + extra) by B.
    const int extra = kDivisionScale + 1;
    std::string dividend = a.Digits + std::string(std::size_t(b.Scale + extra), '0');
    const std::string& divisor = b.Digits;
    std::string quotient;
    std::string rest = "0";
    for (char c : dividend) {
        rest += c;
        Decimal rd{false, rest, 0}, dd{false, divisor, 0};
        rd = Normalized(rd);
        int q = 0;
        // Each quotient digit is counted by repeated subtraction; rest stays below the divisor, so
        // a digit never exceeds 9.
        while (CompareMagnitude(rd, dd) >= 0) {
            Align(rd, dd);
            rd.Digits = SubtractDigits(rd.Digits, dd.Digits);
            rd = Normalized(rd);
            // Align padded the divisor, so it is rebuilt for the next comparison.
            dd = Decimal{false, divisor, 0};
            ++q;
        }
        rest = rd.Digits;
        quotient += char('0' + q);
    }
    Decimal r{a.Negative != b.Negative, quotient, a.Scale + extra};
    // Example: 1 / 3 yields 19 threes at scale 19, rounded to eighteen threes.
    return Normalized(RoundedTo(Normalized(r), kDivisionScale));
}

bool ParseDecimal(const QString& input, Decimal& d, QChar dec)
{
    const QString s = input.trimmed();
    int i = 0;
    d = Decimal{};
    d.Digits.clear();
    // Optional sign, digits, then optional separator and digits; at least one digit and nothing
    // left after trimming, so "-.5" and "5." are accepted and "1e3" is not.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) d.Negative = s[i++] == u'-';
    int digits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        d.Digits += char(s[i++].unicode());
        ++digits;
    }
    if (i < s.size() && s[i] == dec) {
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            d.Digits += char(s[i++].unicode());
            ++d.Scale;
            ++digits;
        }
    }
    if (digits == 0 || i != s.size()) return false;
    d = Normalized(d);
    return true;
}

std::string ToText(const Decimal& d, char separator)
{
    std::string text = d.Digits.substr(0, d.Digits.size() - std::size_t(d.Scale));
    if (d.Scale > 0) text += separator + d.Digits.substr(d.Digits.size() - std::size_t(d.Scale));
    return d.Negative ? "-" + text : text;
}

}  // namespace

// Goes through FromBcd, so a stored negative zero reports false.
bool IsBcdNegative(const TBcd& value) { return FromBcd(value).Negative; }

// Raw scale bits, not normalized: a stored 1.50 with scale 2 reports 2.
int BcdScale(const TBcd& value) { return value.SignSpecialPlaces & 0x3F; }

bool TryStrToBcd(const QString& text, TBcd& value)
{
    return TryStrToBcd(text, value, QChar(FormatSettings().DecimalSeparator));
}

bool TryStrToBcd(const QString& text, TBcd& value, QChar separator)
{
    Decimal d;
    if (!ParseDecimal(text, d, separator)) return false;
    try {
        value = ToBcd(d);
    } catch (const EBcdOverflowException&) {
        return false;  // more integer digits than a BCD holds: not a BCD text
    }
    return true;
}

TBcd StrToBcd(const QString& text)
{
    TBcd value;
    if (!TryStrToBcd(text, value)) throw EBcdException("'" + text.toStdString() + "' is not a valid BCD value");
    return value;
}

QString BcdToStr(const TBcd& value)
{
    return BcdToStr(value, FormatSettings().DecimalSeparator);
}

QString BcdToStr(const TBcd& value, char separator)
{
    return QString::fromStdString(ToText(FromBcd(value), separator));
}

int BcdCompare(const TBcd& a, const TBcd& b)
{
    const Decimal x = FromBcd(a), y = FromBcd(b);
    // Signs decide first; for two negatives the larger magnitude is the smaller value.
    if (x.Negative != y.Negative) return x.Negative ? -1 : 1;
    const int m = CompareMagnitude(x, y);
    return x.Negative ? -m : m;
}

TBcd IntegerToBcd(std::int64_t value)
{
    Decimal d;
    d.Negative = value < 0;
    // Negating in unsigned arithmetic gives the magnitude of the most negative int64 without
    // signed overflow.
    const unsigned long long magnitude = d.Negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    d.Digits = std::to_string(magnitude);
    return ToBcd(d);
}

TBcd CurrToBcd(Currency value)
{
    Decimal d = FromBcd(IntegerToBcd(value.Scaled));
    // Four fraction digits are added: Scaled 12345 becomes "000012345" with scale 4, that is
    // 1.2345.
    d.Digits.insert(0, 4, '0');
    d.Scale = 4;
    return ToBcd(d);
}

TBcd DoubleToBcd(double value)
{
    if (!std::isfinite(value)) throw EBcdException("Not a number for a BCD value");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // 15 significant digits: d.dddddddddddddde+x
    const std::string text = buf;
    const std::size_t e = text.find('e');
    Decimal d;
    d.Negative = text[0] == '-';
    std::string digits = text.substr(d.Negative ? 1 : 0, e - (d.Negative ? 1 : 0));
    digits.erase(1, 1);  // the point
    // Example: "1.23450000000000e+02" gives digits "123450000000000" and scale 12, so 123.45 after
    // normalizing; an exponent above 14 appends zeros instead.
    const int scale = 14 - std::stoi(text.substr(e + 1));
    d.Digits = scale >= 0 ? digits : digits + std::string(std::size_t(-scale), '0');
    d.Scale = std::max(scale, 0);
    return ToBcd(d);
}

double BcdToDouble(const TBcd& value)
{
    const Decimal d = FromBcd(value);
    // Read whatever numeric locale the C library has.
    const std::string text = ToText(d, '.');
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

namespace {

// The whole number a decimal of scale 0 holds, when it fits 64 bits.
bool WholeToInt64(const Decimal& whole, std::int64_t& result)
{
    const Decimal d = Normalized(whole);
    // More than 19 digits cannot fit; the bound below allows one more on the negative side.
    if (d.Scale != 0 || d.Digits.size() > 19) return false;
    const unsigned long long magnitude = std::stoull(d.Digits);
    if (d.Negative ? magnitude > 9223372036854775808ULL : magnitude > 9223372036854775807ULL) return false;
    result = d.Negative ? std::int64_t(0ULL - magnitude) : std::int64_t(magnitude);
    return true;
}

}  // namespace

bool BcdToInt64(const TBcd& value, std::int64_t& result)
{
    // Rounds half to even first: 2.5 gives 2, 3.5 gives 4.
    return WholeToInt64(RoundedTo(FromBcd(value), 0), result);
}

bool BcdToCurr(const TBcd& value, Currency& result)
{
    Decimal d = RoundedTo(FromBcd(value), 4);
    // Example: 1.5 becomes "15" plus three zeros, the scaled 15000.
    d.Digits.append(std::size_t(4 - d.Scale), '0');  // scaled by 10,000
    d.Scale = 0;
    std::int64_t scaled = 0;
    if (!WholeToInt64(d, scaled)) return false;
    result = Currency::FromScaled(scaled);
    return true;
}

TBcd BcdAdd(const TBcd& a, const TBcd& b) { return ToBcd(Add(FromBcd(a), FromBcd(b))); }

TBcd BcdSubtract(const TBcd& a, const TBcd& b)
{
    Decimal y = FromBcd(b);
    // Negating a zero gives a negative zero that Add's Normalized clears.
    y.Negative = !y.Negative;
    return ToBcd(Add(FromBcd(a), y));
}

TBcd BcdMultiply(const TBcd& a, const TBcd& b) { return ToBcd(Multiply(FromBcd(a), FromBcd(b))); }

// A zero divisor raises EBcdException from Divide.
TBcd BcdDivide(const TBcd& a, const TBcd& b) { return ToBcd(Divide(FromBcd(a), FromBcd(b))); }

}  // namespace platform
