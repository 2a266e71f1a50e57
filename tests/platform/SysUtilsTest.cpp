/*
 * Checks the number, text and locale helpers against fixed tables, under two format settings: one
 * with a decimal comma and thousands dot, one the other way round. Each numeric check sits in a
 * brace block that opens its own ScopedFormatSettings, so every expectation in a block is made
 * under that block's separators. The parameterized suites name each instance after the row's name
 * field and compare FormatFloat, the integer, hex and float parsers, and the settings derived from
 * a QLocale with the table's columns. One test also puts a decimal comma into the C library's
 * numeric locale, to show that reading and writing follow only the format settings.
 */
#include "platform/FMTBcd.h"
#include "platform/SysUtils.h"
#include "platform/Variants.h"

#include "ScopedCommaNumericLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One formatting row: a format string, a value, and the text expected under each of the two
// settings. The name serves both as the gtest instance suffix and as what PrintTo shows.
struct FormatCase {
    const char* name;
    const char* format;
    long double value;
    const char* comma;  // with decimal "," and thousands "."
    const char* dot;    // with decimal "." and thousands ","
};

// Rounding is half away from zero, so 1234.5 gives 1235 and -2.5 gives -3, and 9.995 at two places
// carries into a new digit as 10.00. A result that rounds to zero loses its sign, so -0.001 gives
// 0,00. The section after ';' is used for negatives and supplies its own brackets in place of the
// minus, so -1.25 gives (1,25).
const FormatCase kFormatCases[] = {
    {"IntegerHalfUp", "0", 1234.5L, "1235", "1235"},
    {"IntegerHalfAwayNegative", "0", -2.5L, "-3", "-3"},
    {"TwoDecimals", "0.00", 2.5L, "2,50", "2.50"},
    {"HashLeadsNoZero", "#0.00", 0.5L, "0,50", "0.50"},
    {"ThreeDecimals", "#0.000", 5.499L, "5,499", "5.499"},
    {"Thousands", ",0.00", 1234567.891L, "1.234.567,89", "1,234,567.89"},
    {"ThousandsSixIntegerDigits", ",0.00", 123456.78L, "123.456,78", "123,456.78"},
    {"ThousandsSmall", ",0.00", 12.3L, "12,30", "12.30"},
    {"SevenDecimals", ",0.0000000", 1.5L, "1,5000000", "1.5000000"},
    {"NegativeZeroLosesSign", "0.00", -0.001L, "0,00", "0.00"},
    {"CarryIntoNewDigit", "0.00", 9.995L, "10,00", "10.00"},
    {"HashFractionDropsZeros", "0.##", 1.5L, "1,5", "1.5"},
    {"Sections", "0.00;(0.00)", -1.25L, "(1,25)", "(1.25)"},
    {"ZeroPaddedWidth", "0000", 7.0L, "0007", "0007"},
};

// gtest finds this overload through argument lookup in the same namespace, so failure messages
// show only the case name instead of the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

// The same row is checked twice, once per settings block, with the separators swapped between the
// two expected texts.
TEST_P(FormatFloatTest, FormatsUnderCommaAndDotLocales)
{
    const FormatCase& c = GetParam();
    {
        ScopedFormatSettings fs(TFormatSettings::Comma());
        EXPECT_EQ(FormatFloat(c.format, c.value), c.comma);
    }
    {
        ScopedFormatSettings fs(TFormatSettings::Dot());
        EXPECT_EQ(FormatFloat(c.format, c.value), c.dot);
    }
}

// The lambda makes each row's name the instance suffix; gtest needs these suffixes unique and made
// of letters, digits and underscores, which holds for every row here.
INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The text, whether StrToInt must accept it, and the value it must give; value is 0 and unused
// when ok is false.
struct IntCase {
    const char* text;
    bool ok;
    int value;
};

TEST(StrToIntTest, AcceptsDecimalAndRejectsTheRest)
{
    // Leading blanks and a sign are accepted but trailing blanks are not. A '$' or '0x' prefix
    // reads hex, so "$1F" is 31 and "0x10" is 16. The int range is exact at both ends: -2147483647
    // - 1 writes INT_MIN as an int expression, and 2147483648, one past the top, must be refused.
    const IntCase cases[] = {
        {"05", true, 5},          {"  12", true, 12},  {"-7", true, -7},     {"+3", true, 3},
        {"$1F", true, 31},        {"0x10", true, 16},  {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},        {"2147483648", false, 0},
        {"", false, 0},           {" ", false, 0},     {"1a", false, 0},     {"12 ", false, 0},
        {"-", false, 0},          {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value);
        } else {
            // Rejected text must both throw and make StrToIntDef return its default; -99 is only a
            // marker that no parse happened.
            EXPECT_THROW(StrToInt(c.text), EConvertError);
            EXPECT_EQ(StrToIntDef(c.text, -99), -99);
        }
    }
}

// Both int64 limits are read exactly. One past INT64_MAX, 2^64 and ten times 2^64 must all throw,
// so a parse that wrapped round to an in-range value would fail here.
TEST(StrToInt64Test, RefusesWhatDoesNotFitInsteadOfWrappingRound)
{
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    for (const char* text : {"9223372036854775808", "18446744073709551616", "184467440737095516160"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToInt64(text), EConvertError);
    }
}

TEST(HexToIntTest, ReadsEitherCaseAndRejectsNonHex)
{
    EXPECT_EQ(HexToInt("0a"), 10);
    EXPECT_EQ(HexToInt("FF"), 255);
    EXPECT_EQ(HexToInt("005A"), 90);
    EXPECT_EQ(HexToInt("7FFFFFFF"), 0x7FFFFFFF);  // eight digits are the most it reads
    // Nine digits throw even though this value would fit, so the limit is the digit count, not the
    // size of the value.
    EXPECT_THROW(HexToInt("000000001"), EConvertError);
    // No prefix, sign or blank is accepted anywhere, and empty text throws.
    for (const char* bad : {"", "G1", " 1", "-1", "1 "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HexToInt(bad), EConvertError);
    }
}

// The decimal separator comes from the current settings alone: "12.5" is refused under the comma
// settings and "12,5" under the dot settings. Surrounding blanks and an exponent are accepted, but
// a lone '.', an exponent with no digits and a doubled sign throw.
TEST(StrToFloatTest, UsesTheLocaleDecimalSeparator)
{
    {
        ScopedFormatSettings fs(TFormatSettings::Comma());
        // EXPECT_DOUBLE_EQ compares doubles, so the result is narrowed first; 12.5 and -0.25 are
        // exact in binary, so nothing is lost.
        EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("12,5")), 12.5);
        EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat(" -0,25 ")), -0.25);
        EXPECT_THROW(StrToFloat("12.5"), EConvertError);
    }
    {
        ScopedFormatSettings fs(TFormatSettings::Dot());
        EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("12.5")), 12.5);
        EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("1e3")), 1000.0);
        EXPECT_THROW(StrToFloat("12,5"), EConvertError);
        for (const char* bad : {"", "abc", ".", "1e", "--1"}) {
            SCOPED_TRACE(bad);
            EXPECT_THROW(StrToFloat(bad), EConvertError);
        }
    }
}

// Qt hands the C library the user's locale at start-up: numbers are still read and written by the
// format settings alone, whatever decimal point the C library was given.
TEST(StrToFloatTest, NumbersFollowTheSettingsWhateverTheCLibrarysLocale)
{
    testsupport::ScopedCommaNumericLocale cLibrary;
    // Without such a locale the test is skipped rather than passing without having changed the C
    // library.
    if (!cLibrary.IsSet()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    struct Case {
        const char* name;
        TFormatSettings settings;
        const char* text;
    };
    // Each row pairs settings with the text that 1234.5 must be read from and written as under
    // them; no thousands separator is expected in the written form.
    const Case cases[] = {
        {"dot", TFormatSettings::Dot(), "1234.5"},
        {"comma", TFormatSettings::Comma(), "1234,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedFormatSettings settings(c.settings);
        long double read = 0;
        // TryStrToFloat, FloatToStr, VarToStr on a float Variant and the BCD parser are all
        // checked under one setting, so any of them that went through the C library's decimal
        // comma would break its own line. 1234.5 is exact in float and double, so exact equality
        // is used.
        EXPECT_TRUE(TryStrToFloat(c.text, read));
        EXPECT_EQ(read, 1234.5L);
        EXPECT_EQ(FloatToStr(1234.5L), c.text);
        EXPECT_EQ(VarToStr(Variant(1234.5f)).toStdString(), c.text);
        TBcd bcd;
        // ASSERT stops the whole test before BcdToDouble could read a bcd that failed to parse,
        // which also skips any remaining row.
        ASSERT_TRUE(TryStrToBcd(QString::fromLatin1(c.text), bcd));
        EXPECT_EQ(BcdToDouble(bcd), 1234.5);
    }
}

TEST(TextTest, TrimCutsControlCharactersAndBlanks)
{
    // Tabs, CR and LF are cut along with spaces at both ends, and all-blank text trims to empty.
    EXPECT_EQ(Trim("\t  AB C \r\n"), "AB C");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(IntToHex(90, 4), "005A");
    // The width is a minimum that pads with zeros in upper case; it never cuts digits, so 0x12345
    // at width 4 still gives five digits.
    EXPECT_EQ(IntToHex(0x12345, 4), "12345");
    EXPECT_EQ(StringReplaceAll("1,5,0", ",", "."), "1.5.0");
}

}  // namespace

// The settings expected from one Qt language and territory. The four trailing ints are, in order,
// the expected CurrencyFormat, NegCurrFormat, CurrencyDecimals and FirstDayOfWeek.
struct LocaleCase {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
    const char* shortDate;
    const char* longTime;
    char dateSeparator;
    int currencyFormat, negCurrFormat, currencyDecimals, firstDayOfWeek;
};

// Minutes appear as 'nn' and Qt's am/pm marker as 'AMPM'. The format strings always show '/',
// while the dateSeparator column gives the locale's own character, which is '.' for Germany and
// Korea.
const LocaleCase kLocales[] = {
    {"UnitedStates", QLocale::English, QLocale::UnitedStates, "M/d/yy", "h:nn:ss AMPM", '/', 0, 0, 2, 0},
    {"Brazil", QLocale::Portuguese, QLocale::Brazil, "dd/MM/yyyy", "hh:nn:ss", '/', 2, 12, 2, 0},
    {"Germany", QLocale::German, QLocale::Germany, "dd/MM/yy", "hh:nn:ss", '.', 3, 8, 2, 1},
    {"Japan", QLocale::Japanese, QLocale::Japan, "yyyy/MM/dd", "h時nn分ss秒", '/', 0, 0, 0, 0},
    {"Korea", QLocale::Korean, QLocale::SouthKorea, "yy/ M/ d/", "AMPM h시 n분 s초", '.', 0, 0, 0, 0},
};

class LocaleSettingsTest : public ::testing::TestWithParam<LocaleCase> {};

// Qt's locale formats arrive in the settings' letters, with "/" for the locale's date separator.
TEST_P(LocaleSettingsTest, TakesFormatsAndMoneyFromTheLocale)
{
    const LocaleCase& c = GetParam();
    // A fixed QLocale is built from the row, so the result does not depend on the machine's own
    // locale.
    const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(c.language, c.territory));
    EXPECT_EQ(fs.ShortDateFormat, QString::fromUtf8(c.shortDate));
    EXPECT_EQ(fs.LongTimeFormat, QString::fromUtf8(c.longTime));
    EXPECT_EQ(fs.DateSeparator, c.dateSeparator);
    EXPECT_EQ(fs.CurrencyFormat, c.currencyFormat);
    EXPECT_EQ(fs.NegCurrFormat, c.negCurrFormat);
    EXPECT_EQ(fs.CurrencyDecimals, c.currencyDecimals);
    EXPECT_EQ(fs.FirstDayOfWeek, c.firstDayOfWeek);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleSettingsTest, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocaleSettingsTest, NamesAreUnicode)
{
    // The names keep their non-ASCII letters as one QString. Index 2 of LongMonthNames is the
    // third month and index 0 of LongDayNames is Sunday, so both arrays count from 0 here.
    const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(fs.LongMonthNames[2], QString::fromUtf8("março"));
    EXPECT_EQ(fs.LongDayNames[0], QString::fromUtf8("domingo"));
    EXPECT_EQ(fs.CurrencyString, QString::fromUtf8("R$"));
}

// The second argument is the date separator that turns into '/', and a null QChar means there is
// none. The hour letter 'H' becomes 'h', 'mm' after an hour becomes 'nn', 'ap' becomes 'AMPM', and
// the zone letter 't' is dropped together with its blank. Qt letters with no counterpart, such as
// 'e', are quoted so they print literally, and text already in quotes passes through unchanged.
TEST(LocaleSettingsTest, QtFormatLettersThatMeanOtherThingsAreQuoted)
{
    EXPECT_EQ(FormatFromQt("HH:mm:ss t", QChar(), u':'), "hh:nn:ss");
    EXPECT_EQ(FormatFromQt("d 'de' MMMM", QChar(), QChar()), "d 'de' MMMM");
    EXPECT_EQ(FormatFromQt("dd.MM.yyyy 'g'", u'.', QChar()), "dd/MM/yyyy 'g'");
    EXPECT_EQ(FormatFromQt("h:mm ap", QChar(), u':'), "h:nn AMPM");
    EXPECT_EQ(FormatFromQt("yyyy-MM-dd e", u'-', QChar()), "yyyy/MM/dd 'e'");
}
