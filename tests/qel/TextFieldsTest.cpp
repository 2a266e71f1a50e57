/*
 * Tests the fixed-width text helpers that build record fields: zero padding of numbers under both
 * decimal separators, left and right padding or cutting with a filler, small string helpers and an
 * upper-case MD5 hex digest. Each table case names the rule it pins.
 */
#include "qel/ZimTextUtils.h"
#include "qel/uKweUtils.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

using namespace qel;
using platform::ScopedFormatSettings;
using platform::TFormatSettings;

namespace {

struct ZeroPadCase {
    const char* name;
    int width;
    int decimals;
    long double x;
    const char* comma;
    const char* dot;
};

void PrintTo(const ZeroPadCase& c, std::ostream* os) { *os << c.name; }

// ZeroPadNumber rounds half away from zero, keeps the rightmost characters when the number is too
// wide, counts a minus sign in the width and treats negative decimals as none. It never groups
// thousands, gives empty text for width 0 and uses the locale's decimal separator. For example,
// -2.345 at width 6 with two decimals gives -02,35 or -02.35.
const ZeroPadCase kZeroPadCases[] = {
    {"RoundsHalfAwayFromZero", 8, 0, 1234.5L, "00001235", "00001235"},
    {"FactorField", 11, 7, 1.5L, "001,5000000", "001.5000000"},
    {"TooWideKeepsRightmostDigits", 2, 0, 123, "23", "23"},
    {"TooWideKeepsRightmostDigitsOfFour", 4, 0, 12345, "2345", "2345"},
    {"NegativeSpendsAPlaceOnItsSign", 4, 0, -12, "-012", "-012"},
    {"NegativeFillingItsWidth", 2, 0, -5, "-5", "-5"},
    {"NegativeRoundsAwayFromZero", 6, 2, -2.345L, "-02,35", "-02.35"},
    {"TwoDecimals", 4, 2, 2.5L, "2,50", "2.50"},
    {"NegativeDecimalsMeanNone", 3, -1, 7.6L, "008", "008"},
    {"Zero", 3, 0, 0, "000", "000"},
    {"NoWidth", 0, 0, 5, "", ""},
    {"NoThousandsSeparator", 10, 2, 1234567.891L, "1234567,89", "1234567.89"},
};

class ZeroPadNumberTest : public ::testing::TestWithParam<ZeroPadCase> {};

TEST_P(ZeroPadNumberTest, UnderCommaAndDotLocales)
{
    const ZeroPadCase& c = GetParam();
    {
        ScopedFormatSettings fs(TFormatSettings::Comma());
        EXPECT_EQ(ZeroPadNumber(c.width, c.decimals, c.x), c.comma);
    }
    {
        ScopedFormatSettings fs(TFormatSettings::Dot());
        EXPECT_EQ(ZeroPadNumber(c.width, c.decimals, c.x), c.dot);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroPadNumberTest, ::testing::ValuesIn(kZeroPadCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Pad { Left, Right, RightCut };

struct PadCase {
    const char* name;
    Pad pad;
    const char* text;
    int width;
    const char* filler;
    const char* expected;
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

// PadLeftTo and PadRightTo trim blanks first, then fill on the left or right, or cut keeping the
// rightmost or leftmost characters; PadRightCut does not trim. Width 0 or less gives empty text.
// PadLeftTo adds a multi-character filler whole for each missing place, so ab to width 4 with xy
// is xyxyab, six characters, whereas PadRightCut stops at the width, turning A into Axyx.
const PadCase kPadCases[] = {
    {"LeftTrimsAndFills", Pad::Left, "  ABCD12  ", 8, "0", "00ABCD12"},
    {"LeftKeepsRightmost", Pad::Left, "123456789", 8, "0", "23456789"},
    {"LeftExactWidth", Pad::Left, "12345678", 8, "0", "12345678"},
    {"LeftOfBlanksIsAllFiller", Pad::Left, "        ", 8, "0", "00000000"},
    {"LeftNoWidth", Pad::Left, "abc", 0, "0", ""},
    {"LeftNegativeWidth", Pad::Left, "abc", -3, "0", ""},
    {"LeftRepeatsALongFillerPerMissingPlace", Pad::Left, "ab", 4, "xy", "xyxyab"},
    {"RightFillsWithBlanks", Pad::Right, "AB", 8, " ", "AB      "},
    {"RightKeepsLeftmost", Pad::Right, "ABCDEFGHIJ", 8, " ", "ABCDEFGH"},
    {"RightTrimsFirst", Pad::Right, " AB ", 4, "*", "AB**"},
    {"RightNoWidth", Pad::Right, "AB", 0, " ", ""},
    {"CutKeepsALeadingBlank", Pad::RightCut, " AB", 5, "*", " AB**"},
    {"CutKeepsTrailingBlanks", Pad::RightCut, "AB  ", 6, "*", "AB  **"},
    {"CutToFirstCharacters", Pad::RightCut, "ABCDEFGHIJ", 8, " ", "ABCDEFGH"},
    {"CutNegativeWidth", Pad::RightCut, "AB", -1, " ", ""},
    {"CutLongFillerStopsAtWidth", Pad::RightCut, "A", 4, "xy", "Axyx"},
};

class PadTest : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadTest, PadsOrCuts)
{
    const PadCase& c = GetParam();
    switch (c.pad) {
    case Pad::Left: EXPECT_EQ(PadLeftTo(c.text, c.width, c.filler), c.expected); break;
    case Pad::Right: EXPECT_EQ(PadRightTo(c.text, c.width, c.filler), c.expected); break;
    case Pad::RightCut: EXPECT_EQ(PadRightCut(c.text, c.width, c.filler), c.expected); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PadTest, ::testing::ValuesIn(kPadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextHelpersTest, SpacesTrimAndChoice)
{
    // Spaces of a negative count is empty, and TrimBoth also strips tab, CR and LF. TextLength
    // counts the embedded NUL, so it measures the whole std::string, not a C string.
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(-2), "");
    EXPECT_EQ(TrimBoth("\t a b \r\n"), "a b");
    EXPECT_EQ(TextLength(std::string("a\0b", 3)), 3);
    EXPECT_EQ(IifVariant(true, 1, "b"), QVariant(1));
    EXPECT_EQ(IifVariant(false, 1, "b"), QVariant("b"));
}

struct Md5Case {
    const char* name;
    std::string text;
    const char* hex;
};

void PrintTo(const Md5Case& c, std::ostream* os) { *os << c.name; }

// The last case is built with an explicit length so its NUL survives; with bytes above 127 it
// shows the digest is taken over the raw bytes.
const Md5Case kMd5Cases[] = {
    {"Empty", "", "D41D8CD98F00B204E9800998ECF8427E"},
    {"Abc", "abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"Sentence", "The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
    {"EightBitBytes", std::string("\xE7\x00\xFF", 3), "A4E7B5C38D1B80397297F90566620319"},
};

class Md5HexTest : public ::testing::TestWithParam<Md5Case> {};

TEST_P(Md5HexTest, UpperCaseDigestOfTheBytes) { EXPECT_EQ(Algorithm::Md5Hex(GetParam().text), GetParam().hex); }

INSTANTIATE_TEST_SUITE_P(Cases, Md5HexTest, ::testing::ValuesIn(kMd5Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
