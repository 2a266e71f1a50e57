/*
 * Checks the decimal number type: how a parsed value packs its sign, scale and digits, how text
 * read in one locale is written in another, and that add, subtract, multiply, divide and compare
 * give exact decimal results. It also covers conversions to and from 64-bit integers, currency and
 * double at their limits, and SQL timestamps that round-trip through date-times and refuse
 * impossible dates. The text and arithmetic cases come from tables, and PrintTo and the name
 * lambdas make each row report under its own name.
 */
#include "platform/FMTBcd.h"
#include "platform/SqlTimSt.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

// Parses under the dot locale for this call only, so table texts such as "1.5" read the same
// whatever locale the process holds.
TBcd Dot(const char* text)
{
    ScopedFormatSettings fs(TFormatSettings::Dot());
    return StrToBcd(text);
}

// Formats under the dot locale so the expected strings can be compared literally.
QString DotText(const TBcd& b)
{
    ScopedFormatSettings fs(TFormatSettings::Dot());
    return BcdToStr(b);
}

TEST(BcdTest, StoresSignScaleAndPackedDigits)
{
    // "-12.5" holds three digits packed two per byte in order: 1 and 2 fill the first byte, and 5
    // with a padding 0 fills the second. Unused bytes stay zero.
    const TBcd b = Dot("-12.5");
    EXPECT_EQ(b.Precision, 3);
    EXPECT_EQ(b.SignSpecialPlaces, 0x81);
    EXPECT_EQ(b.Fraction[0], 0x12);
    EXPECT_EQ(b.Fraction[1], 0x50);
    EXPECT_EQ(b.Fraction[2], 0);
    EXPECT_TRUE(IsBcdNegative(b));
    EXPECT_EQ(BcdScale(b), 1);
}

struct TextCase {
    const char* name;
    const char* comma;  // read with the comma locale
    const char* dot;    // written with the dot locale
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// The rows show trailing fraction zeros and leading integer zeros dropped, and a negative zero
// written without its sign. They also show exactly 64 digits (34 before the separator, 30 after)
// kept whole, while a digit past the 64th in the fraction is rounded off.
const TextCase kTexts[] = {
    {"Integer", "42", "42"},
    {"TrailingZerosDropped", "1,500", "1.5"},
    {"LeadingZerosDropped", "007,25", "7.25"},
    {"NegativeZeroIsZero", "-0,000", "0"},
    {"SmallFraction", "0,0001", "0.0001"},
    {"SixtyFourDigits", "1234567890123456789012345678901234,567890123456789012345678901234",
     "1234567890123456789012345678901234.567890123456789012345678901234"},
    {"FractionBeyondSixtyFourDigitsRounds", "1,00000000000000000000000000000000000000000000000000000000000000005",
     "1"},
};

class BcdTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BcdTextTest, ReadsInOneLocaleAndWritesInTheOther)
{
    TBcd b;
    {
        ScopedFormatSettings fs(TFormatSettings::Comma());
        ASSERT_TRUE(TryStrToBcd(GetParam().comma, b));
    }
    EXPECT_EQ(DotText(b), GetParam().dot);
}

INSTANTIATE_TEST_SUITE_P(Table, BcdTextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BcdTest, BadTextsAreRefused)
{
    ScopedFormatSettings fs(TFormatSettings::Dot());
    TBcd b;
    // Under the dot locale "1,5" is refused because of its comma. The last text has 65 integer
    // digits, one more than fit, and is refused rather than rounded the way an over-long fraction
    // is.
    for (const char* text : {"", "abc", "1.2.3", "1,5", "--1", ".", "1e5",
                             "12345678901234567890123456789012345678901234567890123456789012345"})
        EXPECT_FALSE(TryStrToBcd(text, b)) << text;
    // StrToBcd reports the same refusal by throwing instead of returning false.
    EXPECT_THROW(StrToBcd("x"), EBcdException);
}

struct ArithmeticCase {
    const char* name;
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
    const char* product;
    const char* quotient;
    int order;  // BcdCompare(a, b)
};

void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }

// "Equal" shows that a trailing zero does not change a comparison, and 1/3 stops at 18 fraction
// digits. The last row carries 23 significant digits, more than a double holds exactly.
const ArithmeticCase kArithmetic[] = {
    {"Simple", "1.5", "0.25", "1.75", "1.25", "0.375", "6", 1},
    {"SignsDiffer", "-2", "0.5", "-1.5", "-2.5", "-1", "-4", -1},
    {"BothNegative", "-0.1", "-0.2", "-0.3", "0.1", "0.02", "0.5", 1},
    {"Equal", "3.10", "3.1", "6.2", "0", "9.61", "1", 0},
    {"ThirdRoundsHalfToEven", "1", "3", "4", "-2", "3", "0.333333333333333333", -1},
    {"Exact", "0.1", "0.2", "0.3", "-0.1", "0.02", "0.5", -1},
    {"BeyondDoublePrecision", "12345678901234567890.123", "1", "12345678901234567891.123",
     "12345678901234567889.123", "12345678901234567890.123", "12345678901234567890.123", 1},
};

class BcdArithmeticTest : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(BcdArithmeticTest, IsExact)
{
    const ArithmeticCase& c = GetParam();
    const TBcd a = Dot(c.a), b = Dot(c.b);
    EXPECT_EQ(DotText(BcdAdd(a, b)), c.sum);
    EXPECT_EQ(DotText(BcdSubtract(a, b)), c.difference);
    EXPECT_EQ(DotText(BcdMultiply(a, b)), c.product);
    EXPECT_EQ(DotText(BcdDivide(a, b)), c.quotient);
    EXPECT_EQ(BcdCompare(a, b), c.order);
    // Swapping the operands must mirror the sign of the result.
    EXPECT_EQ(BcdCompare(b, a), -c.order);
}

INSTANTIATE_TEST_SUITE_P(Table, BcdArithmeticTest, ::testing::ValuesIn(kArithmetic),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BcdTest, LimitsRaiseOrReport)
{
    EXPECT_THROW(BcdDivide(Dot("1"), Dot("0")), EBcdException);
    // Sixty-four nines is the widest value, so adding 1 needs a 65th digit and must throw the
    // overflow exception.
    const TBcd huge = Dot(std::string(64, '9').c_str());
    EXPECT_THROW(BcdAdd(huge, Dot("1")), EBcdOverflowException);
    std::int64_t i = 0;
    // The most negative int64 fits. Its magnitude as a positive number does not, and 2.5 gives 2
    // because the fraction is cut off, not rounded.
    EXPECT_TRUE(BcdToInt64(Dot("-9223372036854775808"), i));
    EXPECT_EQ(i, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(BcdToInt64(Dot("9223372036854775808"), i));
    EXPECT_TRUE(BcdToInt64(Dot("2.5"), i));
    EXPECT_EQ(i, 2);
    Currency c;
    // Currency keeps four fraction digits, so 1.23455 becomes 12346 scaled units, with the fifth
    // digit rounding up.
    EXPECT_TRUE(BcdToCurr(Dot("1.23455"), c));
    EXPECT_EQ(c.Scaled, 12346);
    EXPECT_FALSE(BcdToCurr(huge, c));
    EXPECT_EQ(DotText(CurrToBcd(Currency::FromScaled(-12345))), "-1.2345");
    EXPECT_EQ(DotText(IntegerToBcd(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
    // The double 0.1 comes out as "0.1", not its long binary expansion. 1e-70 lies beyond 64
    // fraction digits and becomes 0.
    EXPECT_EQ(DotText(DoubleToBcd(0.1)), "0.1");
    EXPECT_EQ(DotText(DoubleToBcd(-1234.5e10)), "-12345000000000");
    EXPECT_EQ(DotText(DoubleToBcd(1e-70)), "0");
    EXPECT_THROW(DoubleToBcd(std::numeric_limits<double>::infinity()), EBcdException);
    EXPECT_DOUBLE_EQ(BcdToDouble(Dot("-2.75")), -2.75);
}

TEST(SqlTimeStampTest, RoundTripsAndRefusesImpossibleStamps)
{
    // 2024 is a leap year, so February 29 is valid, and the time carries 250 milliseconds.
    const TDateTime when = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 7, 250);
    const TSQLTimeStamp stamp = DateTimeToSQLTimeStamp(when);
    EXPECT_EQ(stamp, (TSQLTimeStamp{2024, 2, 29, 13, 5, 7, 250}));
    EXPECT_DOUBLE_EQ(SQLTimeStampToDateTime(stamp), when);
    // An all-zero stamp converts to 0 rather than throwing.
    EXPECT_EQ(SQLTimeStampToDateTime(TSQLTimeStamp{}), 0);
    // 2023 has no February 29, and hour 24 is out of range, so both must throw.
    EXPECT_THROW(SQLTimeStampToDateTime({2023, 2, 29, 0, 0, 0, 0}), EConvertError);
    EXPECT_THROW(SQLTimeStampToDateTime({2023, 1, 1, 24, 0, 0, 0}), EConvertError);
    // The comparison reaches down to the millisecond field: 250 against 251 orders the stamps.
    EXPECT_EQ(SQLTimeStampCompare(stamp, {2024, 2, 29, 13, 5, 7, 251}), -1);
    EXPECT_EQ(SQLTimeStampCompare({2025, 1, 1, 0, 0, 0, 0}, stamp), 1);
}

}  // namespace
