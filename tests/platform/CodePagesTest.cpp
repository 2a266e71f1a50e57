/*
 * Table-driven checks that AnsiToWide and WideToAnsi turn each listed code page's bytes into the
 * expected text and back. It also covers the edge cases: a leading U+FEFF kept as text,
 * undecodable bytes replaced, unmappable characters written as question marks, and unknown code
 * pages raising EConvertError. Expected text is written as UTF-8 literals and decoded with
 * QString::fromUtf8, so the comparison does not depend on the compiler's execution character set.
 */
#include "platform/CodePages.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct CodePageCase {
    const char* name;
    int codePage;
    QByteArray ansi;
    const char* wideUtf8;
};

// gtest finds this overload by argument-dependent lookup in the same namespace and prints a
// failing case by its name instead of dumping its bytes.
void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

// Each row must convert exactly in both directions, so ansi has to be precisely what WideToAnsi
// produces for the text, not merely some bytes that decode to it. The Empty row checks that
// zero-length input gives zero-length output.
const CodePageCase kCases[] = {
    {"DefaultIsUtf8", CP_ACP, "caf\xc3\xa9", "café"},
    {"Utf8", CP_UTF8, "\xe2\x82\xac", "€"},
    {"WesternEuropean", 1252, "caf\xe9 \x80", "café €"},
    {"Cyrillic", 1251, "\xcf\xf0\xe8", "При"},
    {"Greek", 1253, "\xe1\xe2", "αβ"},
    {"CentralEuropean", 1250, "\x8a\xe8", "Šč"},
    {"Japanese", 932, "\x82\xa0\x41", "あA"},
    {"SimplifiedChinese", 936, "\xc4\xe3", "你"},
    {"Korean", 949, "\xc7\xd1", "한"},
    {"TraditionalChinese", 950, "\xa4\xa4", "中"},
    {"Thai", 874, "\xa1", "ก"},
    {"Hebrew", 1255, "\xf9", "ש"},
    {"Arabic", 1256, "\xc7", "ا"},
    {"Empty", 1251, "", ""},
};

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, ConvertsBothWays)
{
    const CodePageCase& c = GetParam();
    const QString wide = QString::fromUtf8(c.wideUtf8);
    EXPECT_EQ(AnsiToWide(c.ansi, c.codePage), wide);
    EXPECT_EQ(WideToAnsi(wide, c.codePage), c.ansi);
}

// Names each instance after its row, so the row names must stay valid gtest identifiers made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CodePageTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// U+FEFF at the start of a stored text is part of the text: reading it back must not drop it as
// a byte-order mark.
TEST(CodePageTest, ALeadingByteOrderMarkIsText)
{
    const QString text = QChar(0xFEFF) + QStringLiteral("x");
    const QByteArray bytes("\xef\xbb\xbf" "x");
    for (const int codePage : {CP_ACP, CP_UTF8}) {
        EXPECT_EQ(WideToAnsi(text, codePage), bytes) << codePage;
        EXPECT_EQ(AnsiToWide(bytes, codePage), text) << codePage;
    }
    EXPECT_EQ(Utf8ToText(bytes), text);
}

TEST(CodePageFailuresTest, BadBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(AnsiToWide("a\xff" "b", CP_UTF8), QString::fromUtf8("a\xef\xbf\xbd" "b"));
    EXPECT_EQ(AnsiToWide("a\x82", 932), QString::fromUtf8("a\xef\xbf\xbd"));  // lead byte cut off
}

TEST(CodePageFailuresTest, MissingCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(WideToAnsi(QString::fromUtf8("aЖb"), 1252), QByteArray("a?b"));
    EXPECT_EQ(WideToAnsi(QString::fromUtf8("x\xf0\x9f\x98\x80y"), 1252), QByteArray("x?y"));  // one pair, one mark
}

TEST(CodePageFailuresTest, UnknownCodePageRaises)
{
    EXPECT_FALSE(IsCodePageSupported(12345));
    EXPECT_TRUE(IsCodePageSupported(1257));
    EXPECT_THROW(AnsiToWide("a", 12345), EConvertError);
    EXPECT_THROW(WideToAnsi("a", -1), EConvertError);
}

}  // namespace
