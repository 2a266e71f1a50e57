// Currency: an amount with four decimals, shared by the variants and the BCD conversions (its
// functions are defined with the variants' conversions, in Variants.cpp).
#pragma once

#include <QString>

#include <compare>
#include <cstdint>

namespace platform {

// An amount with four decimals held as the amount times 10,000.
struct Currency {
    std::int64_t Scaled = 0;
    static constexpr std::int64_t Scale = 10000;
    static constexpr Currency FromScaled(std::int64_t scaled) { return {scaled}; }
    // Half to even at the fourth decimal; raises EVariantOverflowError beyond the range.
    static Currency FromDouble(double value);
    double ToDouble() const { return double(Scaled) / Scale; }
    friend auto operator<=>(const Currency&, const Currency&) = default;
};

// Up to four decimals, trailing zeros dropped, the locale's decimal separator.
QString CurrToStr(Currency value);
bool TryStrToCurr(const QString& text, Currency& value);

}  // namespace platform
