// The conversion and comparison tables of Variants.h, row by row, under a comma and a dot locale.
#include "platform/Variants.h"

#include "platform/FMTBcd.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

// What a table row expects: a value, or which Variant exception is thrown.
enum class Outcome { Value, CastError, Overflow, InvalidOp };

// The value is read only when the outcome is Value; the error constants leave it Empty.
struct Expect {
    Outcome outcome = Outcome::Value;
    Variant value;
};

// Ints, strings and doubles reach V through Variant's converting constructors. Because SameVariant
// checks the kind, V(2) expects whatever kind Variant(2) has.
Expect V(const Variant& v) { return {Outcome::Value, v}; }
const Expect kCast{Outcome::CastError, {}};
const Expect kOverflow{Outcome::Overflow, {}};

// The date's day number plus the time of day as its fraction; milliseconds are always 0.
Variant Date(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return Variant::FromDateTime(EncodeDate(y, m, d) + EncodeTime(h, n, s, 0));
}

// The argument is the already scaled integer, ten thousand to a whole unit, as the rows show: 7
// converts to Curr(70000) and Curr(125000) prints as 12,5.
Variant Curr(std::int64_t scaled) { return Variant(Currency::FromScaled(scaled)); }
Variant Bcd(const char* dotText)
{
    // The text is always read under the dot settings, so Bcd("2.5") means two and a half even when
    // the caller is under the comma settings.
    ScopedFormatSettings fs(TFormatSettings::Dot());
    return Variant::FromBcd(StrToBcd(dotText));
}
// Year, month, day and hour fill the first four fields of the timestamp, and the remaining fields
// are zero.
Variant Stamp(int y, int m, int d, int h = 0) { return Variant::FromSQLTimeStamp({std::int16_t(y), std::uint16_t(m), std::uint16_t(d), std::uint16_t(h), 0, 0, 0}); }
// Lets rows expect a narrower integer kind such as varByte instead of the kind Variant(int) gives.
Variant Typed(std::int64_t v, TVarType kind) { return Variant::FromInteger(v, kind); }
// A varOleStr variant, so rows can tell wide text from the narrow string kind.
Variant Wide(const char* s) { return Variant::FromWide(QString::fromUtf8(s)); }

// Same kind and, for that kind, the same value (doubles bit for bit through ==).
::testing::AssertionResult SameVariant(const Variant& actual, const Variant& expected)
{
    // Kinds are compared first, so an integer result never passes for an expected double just
    // because == converts between them.
    if (actual.VarType() != expected.VarType())
        return ::testing::AssertionFailure() << "kind " << VarTypeAsText(actual.VarType()).toStdString() << ", expected "
                                             << VarTypeAsText(expected.VarType()).toStdString();
    // Empty and Null carry no value, so a matching kind is the whole check for them.
    if (actual.IsEmpty() || actual.IsNull()) return ::testing::AssertionSuccess();
    if (!(actual == expected))
        return ::testing::AssertionFailure() << "value " << VarToStr(actual).toStdString() << ", expected "
                                             << VarToStr(expected).toStdString();
    return ::testing::AssertionSuccess();
}

template <class F>
void CheckOutcome(const Expect& e, F&& run, const char* locale)
{
    SCOPED_TRACE(locale);
    switch (e.outcome) {
    case Outcome::Value: EXPECT_TRUE(SameVariant(run(), e.value)); break;
    case Outcome::CastError: EXPECT_THROW(run(), EVariantTypeCastError); break;
    case Outcome::Overflow: EXPECT_THROW(run(), EVariantOverflowError); break;
    case Outcome::InvalidOp: EXPECT_THROW(run(), EVariantInvalidOpError); break;
    }
}

// ---- conversions ----------------------------------------------------------------------------

struct ConversionCase {
    // from is converted to the kind to with VarAsType. comma and dot hold the expected outcome
    // under each setting, and in this table they differ only where text holding a decimal
    // separator is read or a number is written as text.
    const char* name;
    Variant from;
    TVarType to;
    Expect comma;
    Expect dot;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// Doubles, currency and BCD round half to even on the way to integers: 2.5 gives 2, 3.5 gives 4,
// -2.5 gives -2 and Curr(25000) gives 2, while the date 45000.6 gives 45001. True is -1, so it
// fits an integer but overflows a byte. Null converts to neither numbers nor text but becomes
// Empty. Currency text keeps four places with half to even, so 0,00025 gives 2 ticks and 0,00035
// gives 4. Two-digit year 49 lands in 2049 and 50 in 1950.
const ConversionCase kConversions[] = {
    {"EmptyToInteger", Variant(), varInteger, V(0), V(0)},
    {"EmptyToString", Variant(), varString, V(""), V("")},
    {"EmptyToBoolean", Variant(), varBoolean, V(false), V(false)},
    {"EmptyToDate", Variant(), varDate, V(Variant::FromDateTime(0)), V(Variant::FromDateTime(0))},
    {"NullToInteger", Variant::Null(), varInteger, kCast, kCast},
    {"NullToString", Variant::Null(), varString, kCast, kCast},
    {"NullToEmpty", Variant::Null(), varEmpty, V(Variant()), V(Variant())},
    {"AnyToNull", Variant(5), varNull, V(Variant::Null()), V(Variant::Null())},
    {"IntegerToByteTop", Variant(255), varByte, V(Typed(255, varByte)), V(Typed(255, varByte))},
    {"IntegerToByteOverflow", Variant(256), varByte, kOverflow, kOverflow},
    {"IntegerToShortIntBottom", Variant(-128), varShortInt, V(Typed(-128, varShortInt)), V(Typed(-128, varShortInt))},
    {"IntegerToShortIntOverflow", Variant(-129), varShortInt, kOverflow, kOverflow},
    {"NegativeToLongWord", Variant(-1), varLongWord, kOverflow, kOverflow},
    {"Int64ToIntegerOverflow", Variant(2147483648LL), varInteger, kOverflow, kOverflow},
    {"WordToInt64", Typed(65535, varWord), varInt64, V(Variant(65535LL)), V(Variant(65535LL))},
    {"IntegerToCurrency", Variant(7), varCurrency, V(Curr(70000)), V(Curr(70000))},
    {"Int64ToCurrencyOverflow", Variant(std::numeric_limits<long long>::max()), varCurrency, kOverflow, kOverflow},
    {"IntegerToString", Variant(-42), varString, V("-42"), V("-42")},
    {"IntegerToWideString", Variant(5), varOleStr, V(Wide("5")), V(Wide("5"))},
    {"ZeroToBoolean", Variant(0), varBoolean, V(false), V(false)},
    {"TwoToBoolean", Variant(2), varBoolean, V(true), V(true)},
    {"DoubleToIntegerHalfToEvenDown", Variant(2.5), varInteger, V(2), V(2)},
    {"DoubleToIntegerHalfToEvenUp", Variant(3.5), varInteger, V(4), V(4)},
    {"NegativeDoubleToIntegerHalfToEven", Variant(-2.5), varInteger, V(-2), V(-2)},
    {"NaNToIntegerOverflow", Variant(std::numeric_limits<double>::quiet_NaN()), varInteger, kOverflow, kOverflow},
    {"HugeDoubleToInt64Overflow", Variant(1e19), varInt64, kOverflow, kOverflow},
    {"DoubleToCurrencyRounds", Variant(1.23456), varCurrency, V(Curr(12346)), V(Curr(12346))},
    {"DoubleToString", Variant(1.5), varString, V("1,5"), V("1.5")},
    {"DoubleToBoolean", Variant(0.0), varBoolean, V(false), V(false)},
    {"SingleToString", Variant(0.1f), varString, V("0,1"), V("0.1")},
    {"CurrencyToString", Curr(125000), varString, V("12,5"), V("12.5")},
    {"SmallNegativeCurrencyToString", Curr(-1), varString, V("-0,0001"), V("-0.0001")},
    {"CurrencyToIntegerHalfToEven", Curr(25000), varInteger, V(2), V(2)},
    {"CurrencyToDouble", Curr(12345), varDouble, V(1.2345), V(1.2345)},
    {"DateToString", Date(2024, 3, 9), varString, V("09/03/2024"), V("09/03/2024")},
    {"DateTimeToString", Date(2024, 3, 9, 13, 5), varString, V("09/03/2024 13:05:00"), V("09/03/2024 13:05:00")},
    {"DateToIntegerRounds", Variant::FromDateTime(45000.6), varInteger, V(45001), V(45001)},
    {"TrueToInteger", Variant(true), varInteger, V(-1), V(-1)},
    {"TrueToByteOverflow", Variant(true), varByte, kOverflow, kOverflow},
    {"TrueToDouble", Variant(true), varDouble, V(-1.0), V(-1.0)},
    {"TrueToString", Variant(true), varString, V("True"), V("True")},
    {"FalseToString", Variant(false), varString, V("False"), V("False")},
    {"StringToIntegerWithBlanks", Variant(" 42 "), varInteger, V(42), V(42)},
    {"HexStringToInteger", Variant("$FF"), varInteger, V(255), V(255)},
    {"CommaDecimalStringToInteger", Variant("2,5"), varInteger, V(2), kCast},
    {"DotDecimalStringToInteger", Variant("2.5"), varInteger, kCast, V(2)},
    {"WordStringToInteger", Variant("abc"), varInteger, kCast, kCast},
    {"EmptyStringToInteger", Variant(""), varInteger, kCast, kCast},
    {"StringToDouble", Variant("1,25"), varDouble, V(1.25), kCast},
    {"StringToCurrencyExact", Variant("12,3456"), varCurrency, V(Curr(123456)), kCast},
    {"StringToCurrencyHalfToEvenDown", Variant("0,00025"), varCurrency, V(Curr(2)), kCast},
    {"StringToCurrencyHalfToEvenUp", Variant("0,00035"), varCurrency, V(Curr(4)), kCast},
    {"StringToCurrencyAboveHalf", Variant("0,000251"), varCurrency, V(Curr(3)), kCast},
    {"StringTrueAnyCaseToBoolean", Variant("TRUE"), varBoolean, V(true), V(true)},
    {"StringZeroToBoolean", Variant("0"), varBoolean, V(false), V(false)},
    {"StringYesToBoolean", Variant("yes"), varBoolean, kCast, kCast},
    {"StringToDate", Variant("09/03/2024"), varDate, V(Date(2024, 3, 9)), V(Date(2024, 3, 9))},
    {"StringWithTimeToDate", Variant("09/03/2024 13:05"), varDate, V(Date(2024, 3, 9, 13, 5)), V(Date(2024, 3, 9, 13, 5))},
    {"TwoDigitYearUpToTheMaximum", Variant("09/03/49"), varDate, V(Date(2049, 3, 9)), V(Date(2049, 3, 9))},
    {"TwoDigitYearAboveTheMaximum", Variant("09/03/50"), varDate, V(Date(1950, 3, 9)), V(Date(1950, 3, 9))},
    {"ImpossibleDateString", Variant("31/02/2024"), varDate, kCast, kCast},
    {"BcdToIntegerHalfToEven", Bcd("2.5"), varInteger, V(2), V(2)},
    {"BcdToByteOverflow", Bcd("256"), varByte, kOverflow, kOverflow},
    {"BcdToString", Bcd("-1234.50"), varString, V("-1234,5"), V("-1234.5")},
    {"BcdToCurrencyRounds", Bcd("0.00005"), varCurrency, V(Curr(0)), V(Curr(0))},
    {"HugeBcdToInt64Overflow", Bcd("99999999999999999999"), varInt64, kOverflow, kOverflow},
    {"IntegerToBcd", Variant(-7), varFMTBcd, V(Bcd("-7")), V(Bcd("-7"))},
    {"CurrencyToBcd", Curr(12345), varFMTBcd, V(Bcd("1.2345")), V(Bcd("1.2345"))},
    {"DoubleToBcdFifteenDigits", Variant(0.1), varFMTBcd, V(Bcd("0.1")), V(Bcd("0.1"))},
    {"StringToBcd", Variant("12,5"), varFMTBcd, V(Bcd("12.5")), kCast},
    {"NullToBcd", Variant::Null(), varFMTBcd, kCast, kCast},
    {"StampToDate", Stamp(2024, 3, 9, 13), varDate, V(Date(2024, 3, 9, 13)), V(Date(2024, 3, 9, 13))},
    {"StampToString", Stamp(2024, 3, 9), varString, V("09/03/2024"), V("09/03/2024")},
    {"ImpossibleStampToDate", Stamp(2024, 2, 30), varDate, kCast, kCast},
    {"DateToStamp", Date(2024, 3, 9, 13), varSQLTimeStamp, V(Stamp(2024, 3, 9, 13)), V(Stamp(2024, 3, 9, 13))},
    {"StringToStamp", Variant("09/03/2024"), varSQLTimeStamp, V(Stamp(2024, 3, 9)), V(Stamp(2024, 3, 9))},
    {"ArrayToInteger", VarArrayOf({1}), varInteger, kCast, kCast},
    {"ErrorToString", Variant::FromError(5), varString, kCast, kCast},
};

class VariantConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(VariantConversionTest, FollowsTheTable)
{
    const ConversionCase& c = GetParam();
    // The lambda is built once but called inside each block, so VarAsType reads whichever settings
    // are current at the call.
    auto run = [&] { return VarAsType(c.from, c.to); };
    {
        ScopedFormatSettings fs(TFormatSettings::Comma());
        CheckOutcome(c.comma, run, "comma locale");
    }
    {
        ScopedFormatSettings fs(TFormatSettings::Dot());
        CheckOutcome(c.dot, run, "dot locale");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VariantConversionTest, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- comparison -----------------------------------------------------------------------------

enum class Rel { Less, Equal, Greater, NotEqualNullFirst, NotEqualNullSecond, CastError, InvalidOp };

// a is compared with b. The comma and dot relations differ only for DecimalText, the one row whose
// text holds a decimal separator.
struct CompareCase {
    const char* name;
    Variant a;
    Variant b;
    Rel comma;
    Rel dot;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

// Null equals only Null and is otherwise unequal with no order; which NotEqual applies depends on
// the side Null is on. Empty acts as zero, empty text or False. Text against text is ordinal and
// case-sensitive, so "a" is above "B". True is -1, so it is below 1. Text against a number is read
// as a number, so "10" beats 9. Int64 and BCD compare exactly against Int64, telling 2^53+1 from
// 2^53, but against a double the two come out equal.
const CompareCase kComparisons[] = {
    {"NullNull", Variant::Null(), Variant::Null(), Rel::Equal, Rel::Equal},
    {"NullValue", Variant::Null(), Variant(5), Rel::NotEqualNullFirst, Rel::NotEqualNullFirst},
    {"ValueNull", Variant(5), Variant::Null(), Rel::NotEqualNullSecond, Rel::NotEqualNullSecond},
    {"NullEmpty", Variant::Null(), Variant(), Rel::NotEqualNullFirst, Rel::NotEqualNullFirst},
    {"EmptyEmpty", Variant(), Variant(), Rel::Equal, Rel::Equal},
    {"EmptyZero", Variant(), Variant(0), Rel::Equal, Rel::Equal},
    {"EmptyEmptyText", Variant(), Variant(""), Rel::Equal, Rel::Equal},
    {"EmptyNegative", Variant(), Variant(-1), Rel::Greater, Rel::Greater},
    {"EmptyFalse", Variant(), Variant(false), Rel::Equal, Rel::Equal},
    {"TextCaseSensitive", Variant("a"), Variant("B"), Rel::Greater, Rel::Greater},
    {"TextPrefix", Variant("abc"), Variant("abcd"), Rel::Less, Rel::Less},
    {"AnsiAndWideText", Variant("x"), Wide("x"), Rel::Equal, Rel::Equal},
    {"FalseTrue", Variant(false), Variant(true), Rel::Less, Rel::Less},
    {"TrueText", Variant(true), Variant("true"), Rel::Equal, Rel::Equal},
    {"TrueOne", Variant(true), Variant(1), Rel::Less, Rel::Less},
    {"TrueMinusOne", Variant(true), Variant(-1), Rel::Equal, Rel::Equal},
    {"DateNumber", Variant::FromDateTime(45000), Variant(45000), Rel::Equal, Rel::Equal},
    {"DateText", Date(2024, 3, 9), Variant("09/03/2024"), Rel::Equal, Rel::Equal},
    {"DateBadText", Date(2024, 3, 9), Variant("soon"), Rel::CastError, Rel::CastError},
    {"NumberTextIsNumeric", Variant("10"), Variant(9), Rel::Greater, Rel::Greater},
    {"WordTextNumber", Variant("abc"), Variant(5), Rel::CastError, Rel::CastError},
    {"NumberWordText", Variant(5), Variant("abc"), Rel::CastError, Rel::CastError},
    {"DecimalText", Variant("1,5"), Variant(1.5), Rel::Equal, Rel::CastError},
    {"CurrencyInteger", Curr(10000), Variant(1), Rel::Equal, Rel::Equal},
    {"CurrencyTick", Curr(1), Variant(0), Rel::Greater, Rel::Greater},
    {"CurrencyDouble", Curr(15000), Variant(1.5), Rel::Equal, Rel::Equal},
    {"Int64Exact", Variant(9007199254740993LL), Variant(9007199254740992LL), Rel::Greater, Rel::Greater},
    {"Int64AgainstDouble", Variant(9007199254740993LL), Variant(9007199254740992.0), Rel::Equal, Rel::Equal},
    {"ByteInteger", Typed(200, varByte), Variant(200), Rel::Equal, Rel::Equal},
    {"BcdExactAgainstInt64", Bcd("9007199254740993"), Variant(9007199254740992LL), Rel::Greater, Rel::Greater},
    {"BcdAgainstCurrency", Bcd("1.23450"), Curr(12345), Rel::Equal, Rel::Equal},
    {"BcdAgainstDouble", Bcd("0.5"), Variant(0.25), Rel::Greater, Rel::Greater},
    {"BcdAgainstText", Bcd("10"), Variant("9"), Rel::Greater, Rel::Greater},
    {"StampAgainstDate", Stamp(2024, 3, 9), Date(2024, 3, 9), Rel::Equal, Rel::Equal},
    {"StampAgainstLaterStamp", Stamp(2024, 3, 9), Stamp(2024, 3, 9, 1), Rel::Less, Rel::Less},
    {"ArrayScalar", VarArrayOf({1}), Variant(1), Rel::InvalidOp, Rel::InvalidOp},
    {"ErrorValue", Variant::FromError(1), Variant(1), Rel::InvalidOp, Rel::InvalidOp},
};

// VarCompareValue and the operators are checked together, so <, == and > must agree with it. For
// the NotEqual relations, == is false and < is true only with the Null on the left. A cast error
// must come from both VarCompareValue and ==, while an invalid operation is checked on
// VarCompareValue alone.
void CheckRelation(const CompareCase& c, Rel expected)
{
    const Variant& a = c.a;
    const Variant& b = c.b;
    switch (expected) {
    case Rel::Less:
        EXPECT_EQ(VarCompareValue(a, b), TVariantRelationship::vrLessThan);
        EXPECT_TRUE(a < b);
        EXPECT_FALSE(a == b);
        EXPECT_TRUE(b > a);
        break;
    case Rel::Equal:
        EXPECT_EQ(VarCompareValue(a, b), TVariantRelationship::vrEqual);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a < b);
        EXPECT_FALSE(b < a);
        break;
    case Rel::Greater:
        EXPECT_EQ(VarCompareValue(a, b), TVariantRelationship::vrGreaterThan);
        EXPECT_TRUE(b < a);
        EXPECT_FALSE(a == b);
        break;
    case Rel::NotEqualNullFirst:
    case Rel::NotEqualNullSecond:
        EXPECT_EQ(VarCompareValue(a, b), TVariantRelationship::vrNotEqual);
        EXPECT_FALSE(a == b);
        EXPECT_EQ(a < b, expected == Rel::NotEqualNullFirst);
        EXPECT_EQ(b < a, expected == Rel::NotEqualNullSecond);
        break;
    case Rel::CastError:
        EXPECT_THROW(VarCompareValue(a, b), EVariantTypeCastError);
        // The cast discards the bool; only the exception matters.
        EXPECT_THROW((void)(a == b), EVariantTypeCastError);
        break;
    case Rel::InvalidOp:
        EXPECT_THROW(VarCompareValue(a, b), EVariantInvalidOpError);
        break;
    }
}

class VariantCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(VariantCompareTest, FollowsTheTable)
{
    const CompareCase& c = GetParam();
    {
        // Text can be read as a number during a comparison, so each relation is checked under both
        // settings, with the trace naming the settings in any failure.
        SCOPED_TRACE("comma locale");
        ScopedFormatSettings fs(TFormatSettings::Comma());
        CheckRelation(c, c.comma);
    }
    {
        SCOPED_TRACE("dot locale");
        ScopedFormatSettings fs(TFormatSettings::Dot());
        CheckRelation(c, c.dot);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VariantCompareTest, ::testing::ValuesIn(kComparisons),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- arithmetic -----------------------------------------------------------------------------

enum class Op { Add, Sub, Mul, Div, Neg };

// b is unused for Neg, and the result is the one expected under the comma settings.
struct ArithmeticCase {
    const char* name;
    Op op;
    Variant a;
    Variant b;
    Expect result;  // under the comma locale
};

void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }

// Int plus int that overflows widens to Int64, but Int64 overflow throws. Dividing ints gives a
// double, and dividing by zero throws overflow. Two texts concatenate, but text with a number is
// read as a number, so "1,5" + 2 is 3.5. Null absorbs and Empty is neutral. Currency stays
// currency at four places: 0.0015 * 0.5 = 0.00075 is stored as 8 ticks, and 1 / 3 as 3333. A
// double operand makes the result double, and True + 1 is 0.
const ArithmeticCase kArithmetic[] = {
    {"IntegersStayInteger", Op::Add, Variant(2), Variant(3), V(5)},
    {"IntegerOverflowWidens", Op::Add, Variant(2147483647), Variant(1), V(Variant(2147483648LL))},
    {"Int64StaysInt64", Op::Add, Variant(1LL), Variant(1), V(Variant(2LL))},
    {"Int64Overflow", Op::Mul, Variant(std::numeric_limits<long long>::max()), Variant(2), kOverflow},
    {"IntegerDivisionGivesDouble", Op::Div, Variant(1), Variant(2), V(0.5)},
    {"DivisionByZero", Op::Div, Variant(1), Variant(0), kOverflow},
    {"TextsConcatenate", Op::Add, Variant("1"), Variant("2"), V("12")},
    {"TextPlusNumberAdds", Op::Add, Variant("1,5"), Variant(2), V(3.5)},
    {"WordTextPlusNumber", Op::Add, Variant("x"), Variant(2), kCast},
    {"NullAbsorbs", Op::Add, Variant::Null(), Variant(1), V(Variant::Null())},
    {"EmptyPlusEmpty", Op::Add, Variant(), Variant(), V(Variant())},
    {"EmptyPlusText", Op::Add, Variant(), Variant("a"), V("a")},
    {"EmptyPlusNumber", Op::Add, Variant(), Variant(4), V(4)},
    {"CurrencyPlusInteger", Op::Add, Curr(15000), Variant(1), V(Curr(25000))},
    {"CurrencyTimesCurrencyRounds", Op::Mul, Curr(15), Curr(5000), V(Curr(8))},  // 0.0015 * 0.5
    {"CurrencyDividedStaysCurrency", Op::Div, Curr(10000), Variant(3), V(Curr(3333))},
    {"CurrencyPlusDoubleIsDouble", Op::Add, Curr(10000), Variant(0.5), V(1.5)},
    {"DatePlusDays", Op::Add, Date(2024, 3, 9), Variant(1), V(Date(2024, 3, 10))},
    {"DateMinusDateIsDouble", Op::Sub, Date(2024, 3, 10), Date(2024, 3, 9), V(1.0)},
    {"BooleanIsMinusOne", Op::Add, Variant(true), Variant(1), V(0)},
    {"NegateInteger", Op::Neg, Variant(5), Variant(), V(-5)},
    {"NegateCurrency", Op::Neg, Curr(5), Variant(), V(Curr(-5))},
    {"BcdSumIsExact", Op::Add, Bcd("0.1"), Bcd("0.2"), V(Bcd("0.3"))},
    {"BcdPlusIntegerStaysBcd", Op::Add, Bcd("0.5"), Variant(1), V(Bcd("1.5"))},
    {"BcdDividedStaysBcd", Op::Div, Bcd("1"), Variant(4), V(Bcd("0.25"))},
    {"BcdByZero", Op::Div, Bcd("1"), Bcd("0"), kOverflow},
    {"BcdPlusDoubleIsDouble", Op::Add, Bcd("0.5"), Variant(0.25), V(0.75)},
    {"StampPlusDaysIsDate", Op::Add, Stamp(2024, 3, 9), Variant(1), V(Date(2024, 3, 10))},
    {"ArrayOperand", Op::Add, VarArrayOf({1}), Variant(1), Expect{Outcome::InvalidOp, {}}},
};

class VariantArithmeticTest : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(VariantArithmeticTest, FollowsTheRules)
{
    const ArithmeticCase& c = GetParam();
    // Only the comma settings are used, which matters just for rows that read text as a number.
    ScopedFormatSettings fs(TFormatSettings::Comma());
    auto run = [&] {
        switch (c.op) {
        case Op::Add: return c.a + c.b;
        case Op::Sub: return c.a - c.b;
        case Op::Mul: return c.a * c.b;
        case Op::Div: return c.a / c.b;
        case Op::Neg: return -c.a;
        }
        // Reached only for an Op outside the named values; it also gives the lambda a return on
        // every path.
        return Variant();
    };
    CheckOutcome(c.result, run, "comma locale");
}

INSTANTIATE_TEST_SUITE_P(Table, VariantArithmeticTest, ::testing::ValuesIn(kArithmetic),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- arrays ---------------------------------------------------------------------------------

TEST(VariantArrayTest, KeepsBoundsAndConvertsElementsToItsKind)
{
    // The bounds are inclusive, so 3 to 5 holds three elements, each starting as integer 0, and
    // the kind combines varArray with the element kind.
    Variant a = VarArrayCreate(3, 5, varInteger);
    EXPECT_EQ(a.VarType(), varArray | varInteger);
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayLowBound(a, 1), 3);
    EXPECT_EQ(VarArrayHighBound(a, 1), 5);
    EXPECT_TRUE(SameVariant(a.GetElement(4), Variant(0)));
    // A stored element takes the array's element kind, so "7" is kept as integer 7 and "x" throws
    // a cast error.
    a.PutElement(4, Variant("7"));
    EXPECT_TRUE(SameVariant(a.GetElement(4), Variant(7)));
    EXPECT_THROW(a.PutElement(5, Variant("x")), EVariantTypeCastError);
    // Indices outside 3..5 and a two-index access to this one-dimensional array are bad indices,
    // while asking for dimension 2's bound is an invalid operation.
    EXPECT_THROW(a.GetElement(2), EVariantBadIndexError);
    EXPECT_THROW(a.GetElement(6), EVariantBadIndexError);
    EXPECT_THROW(a.GetElement({3, 3}), EVariantBadIndexError);
    EXPECT_THROW(a.LowBound(2), EVariantInvalidOpError);
}

TEST(VariantArrayTest, CopiesAreIndependent)
{
    Variant a = VarArrayOf({1, "two"});
    // Writing through the copy b must leave a's element unchanged, and elements of mixed kinds
    // keep their own kinds.
    Variant b = a;
    b.PutElement(0, Variant(10));
    EXPECT_TRUE(SameVariant(a.GetElement(0), Variant(1)));
    EXPECT_TRUE(SameVariant(b.GetElement(0), Variant(10)));
    EXPECT_TRUE(SameVariant(b.GetElement(1), Variant("two")));
}

TEST(VariantArrayTest, EmptyArrayAndRedim)
{
    // A high bound one below the low bound gives an empty array. Redim sets a new high bound, so
    // redim to 1 makes indices 0 and 1 with the new ones Empty, and redim to 0 leaves one element.
    Variant a = VarArrayCreate(0, -1, varVariant);
    EXPECT_EQ(VarArrayHighBound(a, 1), -1);
    EXPECT_TRUE(a.Elements().empty());
    VarArrayRedim(a, 1);
    a.PutElement(1, Variant::Null());
    EXPECT_TRUE(a.GetElement(0).IsEmpty());
    EXPECT_TRUE(a.GetElement(1).IsNull());
    VarArrayRedim(a, 0);
    EXPECT_EQ(a.Elements().size(), 1u);
}

TEST(VariantArrayTest, TwoDimensionsIndexRowByRow)
{
    Variant a = VarArrayCreate({{1, 2}, {0, 3}}, varVariant);
    // The element written at {2,1} must appear at position 4 of the flat Elements() list, which
    // pins down the storage order, and untouched elements stay Empty.
    a.PutElement({2, 1}, Variant("x"));
    EXPECT_EQ(VarArrayHighBound(a, 2), 2);
    EXPECT_TRUE(SameVariant(a.GetElement({2, 1}), Variant("x")));
    EXPECT_TRUE(a.GetElement({1, 1}).IsEmpty());
    EXPECT_EQ(a.Elements()[4].ToString(), "x");
}

TEST(VariantArrayTest, BadBoundsRaiseWithoutAllocating)
{
    // Refused cases: a high bound two below the low bound, 0 to INT_MAX (one more element than an
    // int can count), a 100001 by 100001 byte array, no dimensions at all, and Null as the element
    // kind.
    EXPECT_THROW(VarArrayCreate(0, -2, varVariant), EVariantArrayCreateError);
    EXPECT_THROW(VarArrayCreate(0, std::numeric_limits<int>::max(), varVariant), EVariantArrayCreateError);
    EXPECT_THROW(VarArrayCreate({{0, 100000}, {0, 100000}}, varByte), EVariantArrayCreateError);
    EXPECT_THROW(VarArrayCreate({}, varVariant), EVariantArrayCreateError);
    EXPECT_THROW(VarArrayCreate(0, 1, varNull), EVariantArrayCreateError);
}

TEST(VariantTest, EmptyAndNullAreDifferentValues)
{
    // VarToStr turns Null into empty text, but ToString on Null throws, and VarToStrDef
    // substitutes its default only for Null, not for Empty.
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_FALSE(Variant().IsNull());
    EXPECT_TRUE(Null().IsNull());
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStrDef(Null(), "n/a"), "n/a");
    EXPECT_EQ(VarToStrDef(Variant(), "n/a"), "");
    EXPECT_THROW(Null().ToString(), EVariantTypeCastError);
}

TEST(VariantTest, KindPredicates)
{
    // Boolean counts as ordinal and currency as numeric, but a date is not numeric. Wide text
    // counts as a string and Empty does not.
    EXPECT_TRUE(VarIsOrdinal(Variant(true)));
    EXPECT_TRUE(VarIsNumeric(Curr(1)));
    EXPECT_FALSE(VarIsNumeric(Variant::FromDateTime(1)));
    EXPECT_TRUE(VarIsStr(Wide("x")));
    EXPECT_FALSE(VarIsStr(Variant()));
}

TEST(CurrencyTest, TextRoundTripsAtEveryScale)
{
    ScopedFormatSettings fs(TFormatSettings::Comma());
    // The values cover zero, single ticks, whole units, INT64_MAX and -INT64_MAX, which is
    // -922337203685477 * 10000 - 5807. Each must come back through CurrToStr and TryStrToCurr as
    // the same scaled integer.
    for (std::int64_t scaled : std::initializer_list<std::int64_t>{0, 1, -1, 10, 12345, 10000, -922337203685477LL * 10000 - 5807,
                                std::numeric_limits<std::int64_t>::max()}) {
        Currency back;
        ASSERT_TRUE(TryStrToCurr(CurrToStr(Currency::FromScaled(scaled)), back)) << scaled;
        EXPECT_EQ(back.Scaled, scaled);
    }
    Currency c;
    // 922337203685478 whole units is above the largest currency value, so it fails, as do empty
    // text and a second decimal comma.
    EXPECT_FALSE(TryStrToCurr("922337203685478", c));
    EXPECT_FALSE(TryStrToCurr("", c));
    EXPECT_FALSE(TryStrToCurr("1,2,3", c));
}

}  // namespace
