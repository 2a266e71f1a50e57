/*
 * Tests the variant helpers. CompareVariants gives a total order over empty, null, scalar and
 * array variants, and VariantsMatchExactly keeps booleans apart from numbers. The tests also cover
 * the kind predicates, the list helpers, and the variant stream format. Written serialises one
 * variant into a fresh TMemoryStream, and ReadBack parses it, also checking that the reader stops
 * exactly at the end of the bytes. The stream tests pin the exact bytes per kind, the kinds that
 * come back as another kind, dates and values the writer refuses, and the corrupt or truncated
 * input the reader refuses with EReadError.
 */
#include "controls/data/cxVariants.h"

#include "controls/data/cxCalendarTables.h"
#include "platform/FMTBcd.h"

#include <QByteArray>

#include "DataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace cx;
using platform::Currency;
using platform::EReadError;
using platform::EWriteError;
using platform::TMemoryStream;
using platform::Variant;
using platform::VarArrayCreate;
using platform::VarArrayOf;

namespace {

QByteArray Written(const Variant& v)
{
    TMemoryStream stream;
    WriteStreamVariant(stream, v);
    return stream.Data();
}

Variant ReadBack(const QByteArray& bytes)
{
    TMemoryStream stream(bytes);
    Variant v = ReadStreamVariant(stream);
    // Reading past the value, or stopping short of its end, would misalign a reader that takes
    // several values from one stream in turn.
    EXPECT_EQ(stream.Position(), stream.Size()) << "the reader stops at the value's end";
    return v;
}

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// ---- ordering ------------------------------------------------------------------------------------

struct OrderCase {
    // Each case gives the pair to compare and the expected sign. Array cases expect exact numbers,
    // such as the 2 of HighBoundDifference.
    const char* name;
    Variant a, b;
    int expected;
};

class CompareVariantsTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CompareVariantsTest, OrdersAsTheRuleSays)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(CompareVariants(c.a, c.b), c.expected);
}

// Empty sorts before null, and null before every other value, even empty text. Text that is not a
// number compared with a number gives -1 in both orders. Numeric text equals its number. 64-bit
// integers compare exactly even where two of them round to the same double. Arrays sort after
// scalars. A shorter array sorts first, and arrays with different high bounds return the
// difference of those bounds: 2 − 0 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareVariantsTest,
    ::testing::Values(
        OrderCase{"EmptyEmpty", Variant(), Variant(), 0},
        OrderCase{"EmptyBeforeNull", Variant(), Variant::Null(), -1},
        OrderCase{"NullAfterEmpty", Variant::Null(), Variant(), 1},
        OrderCase{"EmptyBeforeZero", Variant(), Variant(0), -1},
        OrderCase{"NullNull", Variant::Null(), Variant::Null(), 0},
        OrderCase{"NullBeforeFive", Variant::Null(), Variant(5), -1},
        OrderCase{"FiveAfterNull", Variant(5), Variant::Null(), 1},
        OrderCase{"NullBeforeEmptyText", Variant::Null(), Variant(""), -1},
        OrderCase{"TextNotNumberLeft", Variant("abc"), Variant(5), -1},
        OrderCase{"TextNotNumberRight", Variant(5), Variant("abc"), -1},
        OrderCase{"NumberTextEqualsNumber", Variant("5"), Variant(5), 0},
        OrderCase{"IntegerRangeEnds", Variant(std::numeric_limits<int>::min()), Variant(std::numeric_limits<int>::max()), -1},
        OrderCase{"Int64BeyondDouble", Variant(9007199254740993LL), Variant(9007199254740992LL), 1},
        OrderCase{"CurrencyAgainstInteger", Variant(Currency::FromScaled(15000)), Variant(2), -1},
        OrderCase{"DateAgainstNumber", Variant::FromDateTime(45000.5), Variant(45000), 1},
        OrderCase{"TextsCaseSensitive", Variant("B"), Variant("a"), -1},
        OrderCase{"AnsiAgainstWideText", Variant("abc"), Variant::FromWide("abc"), 0},
        OrderCase{"FalseBeforeTrue", Variant(false), Variant(true), -1},
        OrderCase{"ErrorValueIsIncomparable", Variant::FromError(5), Variant(5), -1},
        OrderCase{"ShortArrayFirst", VarArrayOf({1, 2}), VarArrayOf({1, 2, 3}), -1},
        OrderCase{"HighBoundDifference", VarArrayOf({1, 2, 3}), VarArrayOf({1}), 2},
        OrderCase{"FirstDifferentElement", VarArrayOf({1, 3}), VarArrayOf({1, 2}), 1},
        OrderCase{"EqualArrays", VarArrayOf({1, "x"}), VarArrayOf({1, "x"}), 0},
        OrderCase{"EmptyArrays", VarArrayOf(std::vector<Variant>{}), VarArrayOf(std::vector<Variant>{}), 0},
        OrderCase{"ArrayAfterScalar", VarArrayOf({1}), Variant(100), 1},
        OrderCase{"ScalarBeforeArray", Variant::Null(), VarArrayOf({1}), -1},
        OrderCase{"NestedArrays", VarArrayOf({VarArrayOf({1, 2})}), VarArrayOf({VarArrayOf({1, 3})}), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompareVariants, ArraysCompareFromTheirOwnLowBound)
{
    // An array with bounds 3..4 is compared element by element against one with bounds 0..1,
    // matching positions by their distance from each low bound.
    Variant a = VarArrayCreate(3, 4, platform::varVariant);
    a.PutElement(3, Variant(1));
    a.PutElement(4, Variant(2));
    EXPECT_EQ(CompareVariants(a, VarArrayOf({1, 2})), 0);
    EXPECT_EQ(CompareVariants(a, VarArrayOf({1, 3})), -1);
}

struct MatchCase {
    const char* name;
    Variant a, b;
    bool expected;
};

class MatchExactlyTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchExactlyTest, BooleansMatchOnlyTheirText)
{
    const MatchCase& c = GetParam();
    // Both argument orders are checked, because exact matching must not depend on which side holds
    // the boolean.
    EXPECT_EQ(VariantsMatchExactly(c.a, c.b), c.expected);
    EXPECT_EQ(VariantsMatchExactly(c.b, c.a), c.expected);
}

// A boolean matches its text "True" but not 1 or 0. Numbers still match across kinds (1 and 1.0).
// Two nulls match, while null and false do not.
INSTANTIATE_TEST_SUITE_P(Table, MatchExactlyTest,
                         ::testing::Values(MatchCase{"TrueAndOne", Variant(true), Variant(1), false},
                                           MatchCase{"TrueAndText", Variant(true), Variant("True"), true},
                                           MatchCase{"FalseAndZero", Variant(false), Variant(0), false},
                                           MatchCase{"NullAndNull", Variant::Null(), Variant::Null(), true},
                                           MatchCase{"NullAndFalse", Variant::Null(), Variant(false), false},
                                           MatchCase{"NumbersStillEqual", Variant(1), Variant(1.0), true},
                                           MatchCase{"BooleanAndArray", Variant(true), VarArrayOf({1}), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VariantKinds, Predicates)
{
    EXPECT_TRUE(IsNullOrEmptyText(Variant::Null()));
    EXPECT_TRUE(IsNullOrEmptyText(Variant("")));
    EXPECT_TRUE(IsNullOrEmptyText(Variant::FromWide("")));
    // A plain Empty variant is neither null nor text, so the predicate is false for it.
    EXPECT_FALSE(IsNullOrEmptyText(Variant()));
    EXPECT_FALSE(IsNullOrEmptyText(Variant(0)));
    EXPECT_TRUE(IsDateVariant(Variant::FromDateTime(1)));
    EXPECT_FALSE(IsDateVariant(Variant(1.0)));
    EXPECT_TRUE(IsNumberVariant(Variant(Currency{})));
    EXPECT_TRUE(IsNumberVariant(Variant(1.5)));
    EXPECT_FALSE(IsNumberVariant(Variant("1")));
    EXPECT_TRUE(IsCurrencyVarType(platform::varCurrency));
    EXPECT_FALSE(IsCurrencyVarType(platform::varDouble));
}

TEST(VariantLists, PairListAndAppend)
{
    // The list starts with one element at index 0, and each append raises the high bound by one. A
    // pair is a list with bounds 0..1.
    Variant list = MakeVariantList(Variant("a"));
    AppendVariantToList(list, Variant(2));
    AppendVariantToList(list, Variant::Null());
    EXPECT_EQ(list.LowBound(), 0);
    EXPECT_EQ(list.HighBound(), 2);
    EXPECT_EQ(list.GetElement(0).ToString(), "a");
    EXPECT_EQ(list.GetElement(1).ToInt(), 2);
    EXPECT_TRUE(list.GetElement(2).IsNull());
    const Variant pair = MakeVariantPair(Variant(1), Variant(5));
    EXPECT_EQ(pair.HighBound(), 1);
    EXPECT_EQ(pair.GetElement(1).ToInt(), 5);
}

// ---- variant stream ----------------------------------------------------------------------------------

struct StreamCase {
    const char* name;
    Variant value;
    const char* hex;                // the bytes written
    platform::TVarType readKind;    // the kind read back
};

class VariantStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(VariantStreamTest, WritesTheBytesAndReadsTheKindBack)
{
    const StreamCase& c = GetParam();
    // The kind read back can differ from the kind written: Word comes back as Integer, LongWord as
    // Int64, and a timestamp as Date. The value must still compare equal.
    const QByteArray bytes = Written(c.value);
    EXPECT_EQ(bytes.toHex(), QByteArray(c.hex));
    const Variant back = ReadBack(bytes);
    EXPECT_EQ(back.VarType(), c.readKind);
    EXPECT_EQ(CompareVariants(back, c.value), 0);
}

// Each integer goes out in the smallest form that holds it: 127 and -128 fit the one-byte form,
// while 128 needs the 16-bit form. A double goes out as the 10-byte extended form and comes back
// as a double. Text, wide text and lists carry their length before the data.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantStreamTest,
    ::testing::Values(
        StreamCase{"Null", Variant::Null(), "00", platform::varNull},
        StreamCase{"Empty", Variant(), "0d", platform::varEmpty},
        StreamCase{"Int8High", Variant(127), "027f", platform::varShortInt},
        StreamCase{"Int8Low", Variant(-128), "0280", platform::varShortInt},
        StreamCase{"Int16", Variant(128), "038000", platform::varSmallint},
        StreamCase{"Int32", Variant(40000), "04409c0000", platform::varInteger},
        StreamCase{"Int64", Variant(2147483648LL), "130000008000000000", platform::varInt64},
        StreamCase{"WordComesBackAsInteger", Variant::FromInteger(65535, platform::varWord), "04ffff0000", platform::varInteger},
        StreamCase{"LongWordMax", Variant(4294967295u), "13ffffffff00000000", platform::varInt64},
        StreamCase{"DoubleAsExtended", Variant(1.5), "0500000000000000c0ff3f", platform::varDouble},
        StreamCase{"NegativeDouble", Variant(-2.0), "050000000000000080" "00c0", platform::varDouble},
        StreamCase{"Single", Variant(1.5f), "0f0000c03f", platform::varSingle},
        StreamCase{"Currency", Variant(Currency::FromScaled(12345)), "103930000000000000", platform::varCurrency},
        StreamCase{"Date", Variant::FromDateTime(1.5), "11000000000000f83f", platform::varDate},
        StreamCase{"False", Variant(false), "08", platform::varBoolean},
        StreamCase{"True", Variant(true), "09", platform::varBoolean},
        StreamCase{"AnsiText", Variant("O'Neil"), "06064f274e65696c", platform::varString},
        StreamCase{"MultiByteText", Variant("\xC3\xA9"), "0602c3a9", platform::varString},
        StreamCase{"WideText", Variant::FromWide("A\xC3\xA9"), "1202000000" "4100e900", platform::varOleStr},
        StreamCase{"List", VarArrayOf({1, Variant::Null()}), "010202" "0201" "00", platform::varArray | platform::varVariant}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariantStream, TextLengthDecidesShortOrLongForm)
{
    // 255 characters still fit the short form, which uses one length byte, giving 2 + 255 bytes.
    const QByteArray short255 = Written(Variant(QString(255, u'x')));
    EXPECT_EQ(quint8(short255[0]), vscString);
    EXPECT_EQ(quint8(short255[1]), 255);
    EXPECT_EQ(short255.size(), 2 + 255);
    // 256 characters do not fit the short form, so the long form is used, and the text still reads
    // back whole.
    const QByteArray long256 = Written(Variant(QString(256, u'x')));
    EXPECT_EQ(long256.left(5).toHex(), QByteArray("0c00010000"));
    EXPECT_EQ(ReadBack(long256).ToString(), QString(256, u'x'));
}

TEST(VariantStream, ArrayFromAnyLowBoundComesBackFromZero)
{
    // Only the elements are stored, not the bounds, so an array with bounds 3..4 comes back with
    // bounds 0..1.
    Variant a = VarArrayCreate(3, 4, platform::varVariant);
    a.PutElement(3, Variant("p"));
    a.PutElement(4, Variant(2.5));
    const Variant back = ReadBack(Written(a));
    EXPECT_EQ(back.LowBound(), 0);
    EXPECT_EQ(back.HighBound(), 1);
    EXPECT_EQ(back.GetElement(0).ToString(), "p");
    EXPECT_EQ(back.GetElement(1).ToDouble(), 2.5);
}

TEST(VariantStream, NestedListsRoundTrip)
{
    const Variant v = VarArrayOf({VarArrayOf({1, "x"}), VarArrayOf(std::vector<Variant>{}), Variant(true)});
    EXPECT_EQ(CompareVariants(ReadBack(Written(v)), v), 0);
}

TEST(VariantStream, KindsWithoutACodeGoAsText)
{
    // A byte kind has no code of its own and goes out as the smallest integer form.
    EXPECT_EQ(Written(Variant::FromInteger(5, platform::varByte)).toHex(), QByteArray("0205"));
    // A Unicode string kind has no code of its own: it goes as ANSI text.
    const Variant u = platform::VarAsType(Variant("hi"), platform::varUString);
    EXPECT_EQ(Written(u).toHex(), QByteArray("06026869"));
}

TEST(VariantStream, DatabaseKindsGoAsDateAndText)
{
    // Dot settings fix '.' as the decimal separator for StrToBcd and for the text the BCD is
    // written as.
    platform::ScopedFormatSettings dot(platform::TFormatSettings::Dot());
    // A timestamp is written as a plain date and reads back as a Date.
    const Variant stamp = Variant::FromSQLTimeStamp(platform::DateTimeToSQLTimeStamp(2.0));
    EXPECT_EQ(Written(stamp).toHex(), QByteArray("110000000000000040"));
    EXPECT_EQ(ReadBack(Written(stamp)).VarType(), platform::varDate);
    // A BCD value is written as text, so all of its digits survive, more than a double could hold.
    const Variant bcd = Variant::FromBcd(platform::StrToBcd("12345678901234567890.5"));
    const Variant back = ReadBack(Written(bcd));
    EXPECT_EQ(back.VarType(), platform::varString);
    EXPECT_EQ(back.ToString(), "12345678901234567890.5");
}

TEST(VariantKinds, DatabaseKinds)
{
    EXPECT_TRUE(IsDateVarType(platform::varSQLTimeStamp));
    EXPECT_TRUE(IsNumberVariant(Variant::FromBcd(platform::IntegerToBcd(1))));
    EXPECT_TRUE(IsCurrencyVarType(platform::varFMTBcd));
}

TEST(VariantStream, WriteErrors)
{
    TMemoryStream stream;
    // Only one-dimensional arrays can be written. A 3×3 array raises EWriteError.
    const Variant twoDims = VarArrayCreate({{0, 2}, {0, 2}}, platform::varVariant);
    EXPECT_THROW(WriteStreamVariant(stream, twoDims), EWriteError);
    try {
        WriteStreamVariant(stream, Variant::FromError(3));
        FAIL() << "an error value has no text";
    } catch (const EWriteError& e) {
        // An error value has no text form. The exception carries the plain "Stream write error"
        // message.
        EXPECT_EQ(std::string(e.what()), "Stream write error");
    }
}

// What the stream writes it must read back: a date its reader refuses is refused when written, and
// nothing of it reaches the stream; the null date and both ends of the years 1 to 9999 go through.
TEST(VariantStream, WritesOnlyDatesItCanReadBack)
{
    // For each refused date, the write throws and leaves the stream empty. A stream built by hand
    // with the date code and the same double is then refused by the reader too, so the writer and
    // the reader agree on which dates are valid.
    for (double date : {-700000.5, -699999.0, 3000000.0, -693594.0, 2958466.0,
                        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(date);
        TMemoryStream stream;
        EXPECT_THROW(WriteStreamVariant(stream, Variant::FromDateTime(date)), EWriteError);
        EXPECT_EQ(stream.Size(), 0);
        TMemoryStream refused;
        WriteStreamByte(refused, vscDate);  // followed by the date the writer refused
        refused.WriteValue<double>(date);
        refused.SetPosition(0);
        EXPECT_THROW(ReadStreamVariant(refused), EReadError);
    }
    // Accepted dates, including ones with fractions and negative values, must read back as the
    // exact same double.
    for (double date : {cx::NullDate, -693593.0, -693593.99999, 2958465.0, 2958465.99999, 0.0, -1.25}) {
        SCOPED_TRACE(date);
        const Variant back = ReadBack(Written(Variant::FromDateTime(date)));
        EXPECT_EQ(back.VarType(), platform::varDate);
        EXPECT_EQ(back.ToDateTime(), date);
    }
}

TEST(VariantStream, ExtendedKeepsEveryDouble)
{
    // The list includes both signed zeros, denormals down to the smallest, the largest finite
    // double and both infinities. Each must survive the 10-byte form with its sign intact.
    for (double d : {0.0, -0.0, 1e-310, 5e-324, 1.7976931348623157e308, 123456.789, -1e-5,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        std::uint8_t bytes[10];
        DoubleToExtendedBytes(d, bytes);
        const double back = ExtendedBytesToDouble(bytes);
        EXPECT_EQ(back, d) << d;
        EXPECT_EQ(std::signbit(back), std::signbit(d)) << d;
#if defined(__x86_64__) || defined(__i386__)
        // On x86 the bytes must also match the native 80-bit long double layout.
        long double native = d;
        EXPECT_EQ(std::memcmp(&native, bytes, 10), 0) << "the x87 layout of " << d;
#endif
    }
    // Only NaN-ness is checked for NaN, not its payload bits.
    std::uint8_t nan[10];
    DoubleToExtendedBytes(std::numeric_limits<double>::quiet_NaN(), nan);
    EXPECT_TRUE(std::isnan(ExtendedBytesToDouble(nan)));
}

struct BadStreamCase {
    const char* name;
    const char* hex;
};

class VariantStreamBadInputTest : public ::testing::TestWithParam<BadStreamCase> {};

TEST_P(VariantStreamBadInputTest, RaisesTheReadError)
{
    TMemoryStream stream(Hex(GetParam().hex));
    EXPECT_THROW(ReadStreamVariant(stream), EReadError);
}

// The reader must refuse unknown type codes, values cut short, lengths or counts that are negative
// or larger than what follows, lists with missing or bad elements, and dates that are NaN or
// outside years 1 to 9999.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantStreamBadInputTest,
    ::testing::Values(BadStreamCase{"EmptyStream", ""},
                      BadStreamCase{"Code7", "07"},
                      BadStreamCase{"Code10", "0a"},
                      BadStreamCase{"Code11", "0b"},
                      BadStreamCase{"Code14", "0e"},
                      BadStreamCase{"Code20", "14"},
                      BadStreamCase{"Code255", "ff"},
                      BadStreamCase{"TruncatedInt32", "04ffff"},
                      BadStreamCase{"TruncatedExtended", "05000000"},
                      BadStreamCase{"ShortTextBeyondData", "0605616263"},
                      BadStreamCase{"LongTextNegativeLength", "0cffffffff"},
                      BadStreamCase{"LongTextHugeLength", "0cffffff7f41"},
                      BadStreamCase{"WideTextHugeCount", "12ffffff7f4100"},
                      BadStreamCase{"WideTextTruncated", "1202000000410042"},
                      BadStreamCase{"ListNegativeCount", "0102ff"},
                      BadStreamCase{"ListHugeCount", "0104ffffff7f00"},
                      BadStreamCase{"ListHugeInt64Count", "0113ffffffffffffff7f00"},
                      BadStreamCase{"ListElementsMissing", "01020300"},
                      BadStreamCase{"DateNaN", "11000000000000f87f"},
                      BadStreamCase{"DateBeyondYear9999", "1100000000389c6c41"},
                      BadStreamCase{"DateBeforeYearOne", "1100000000000036c1"},
                      BadStreamCase{"ListWithBadElement", "01020107"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariantStreamBadInput, UnknownCodeSaysStreamReadError)
{
    TMemoryStream stream(Hex("07"));
    try {
        ReadStreamVariant(stream);
        FAIL();
    } catch (const EReadError& e) {
        // Every refusal uses the same "Stream read error" message, whatever the cause.
        EXPECT_EQ(std::string(e.what()), "Stream read error");
    }
}

TEST(VariantStreamBadInput, DeepNestingIsRefusedNotRecursedInto)
{
    QByteArray bytes;
    // Builds nesting 100000 levels deep. The reader must refuse it with EReadError instead of
    // recursing once per level.
    for (int i = 0; i < 100000; ++i) bytes += Hex("010201");
    TMemoryStream stream(bytes);
    EXPECT_THROW(ReadStreamVariant(stream), EReadError);
}

}  // namespace
