// TBcd: the database library's binary-coded decimal, up to 64 digits with up to 63 of them
// after the decimal point, exact in text, comparison and + - *.
#pragma once

#include "platform/Currency.h"
#include "platform/SysUtils.h"

#include <QString>

#include <cstdint>

namespace platform {

class EBcdException : public Exception { public: using Exception::Exception; };
class EBcdOverflowException : public EBcdException { public: using EBcdException::EBcdException; };

// 34 bytes as stored: the digit count, sign (bit 7) and decimal places (bits 0..5), and the
// digits packed two to a byte, the high nibble first.
struct TBcd {
    std::uint8_t Precision = 1;
    std::uint8_t SignSpecialPlaces = 0;
    std::uint8_t Fraction[32] = {};
    friend bool operator==(const TBcd&, const TBcd&) = default;  // same bytes; BcdCompare for values
};
static_assert(sizeof(TBcd) == 34);

constexpr int MaxFMTBcdFractionSize = 64;

bool IsBcdNegative(const TBcd& value);
int BcdScale(const TBcd& value);  // decimal places

// [sign] digits [decimal separator digits], blanks around; the locale's decimal separator.
bool TryStrToBcd(const QString& text, TBcd& value);
bool TryStrToBcd(const QString& text, TBcd& value, QChar separator);
TBcd StrToBcd(const QString& text);  // EBcdException
// Trailing zeros after the point dropped, the locale's decimal separator (or the one given).
QString BcdToStr(const TBcd& value);
QString BcdToStr(const TBcd& value, char separator);
int BcdCompare(const TBcd& a, const TBcd& b);  // -1, 0, 1 by value

TBcd IntegerToBcd(std::int64_t value);
TBcd CurrToBcd(Currency value);
// 15 significant digits, as the value's text shows them; NaN and infinities raise.
TBcd DoubleToBcd(double value);
double BcdToDouble(const TBcd& value);
// Rounded half to even; false when out of range.
bool BcdToInt64(const TBcd& value, std::int64_t& result);
bool BcdToCurr(const TBcd& value, Currency& result);

// Exact; a result beyond 64 digits loses decimal places (half to even), or raises
// EBcdOverflowException when its integer part alone is longer.
TBcd BcdAdd(const TBcd& a, const TBcd& b);
TBcd BcdSubtract(const TBcd& a, const TBcd& b);
TBcd BcdMultiply(const TBcd& a, const TBcd& b);
// Up to 18 decimal places, half to even; division by zero raises EBcdException.
TBcd BcdDivide(const TBcd& a, const TBcd& b);

}  // namespace platform
