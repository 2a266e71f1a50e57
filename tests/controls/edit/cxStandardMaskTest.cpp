/*
 * Tests the standard mask by compiling mask texts into editable and literal positions, then
 * checking the flags, blank character, empty texts, formatting, value extraction and full
 * validation that follow from them. Each test compiles a fresh TcxStandardMask before calling
 * anything else. Date and time separators are read from the format settings in force at Compile,
 * so tests that use '/' or ':' hold a scoped locale around the compile. Shape turns the compiled
 * items into one comparable string, so a whole template is checked in one expectation.
 */
#include "controls/edit/cxStandardMask.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

// A template as one character per position: '=' plus the literal, or the class letter of an
// editable position (the mask letter, upper case when required), then '^', 'v' or nothing for
// its case conversion. "00-L" with ">" before the letter reads "0 0 =- L^".
QString Shape(const TcxStandardMask& mask)
{
    // One entry per item in item order, joined with single spaces, so a literal space shows as "=
    // " between separators, as in "=  0".
    QStringList parts;
    for (int i = 0; i < mask.Count(); ++i) {
        const TcxStandardMaskCustomItem& item = mask.Items(i);
        // Every item that is not a many item is read as a literal here.
        const TcxStandardMaskManyItem* many = item.AsManyItem();
        if (!many) {
            parts << QStringLiteral("=") + static_cast<const TcxStandardMaskLiteralItem&>(item).Literal();
            continue;
        }
        QString letter;
        // Classes are tested in this order and the first match wins; an editable item that matches
        // none of them reads as 'C' or 'c'.
        if (dynamic_cast<const TcxStandardMaskNumericSymbolItem*>(many))
            letter = QStringLiteral("#");
        else if (dynamic_cast<const TcxStandardMaskNumericItem*>(many))
            letter = many->IsOptional() ? QStringLiteral("9") : QStringLiteral("0");
        else if (dynamic_cast<const TcxStandardMaskAlphaItem*>(many))
            letter = many->IsOptional() ? QStringLiteral("l") : QStringLiteral("L");
        else if (dynamic_cast<const TcxStandardMaskAlphaNumericItem*>(many))
            letter = many->IsOptional() ? QStringLiteral("a") : QStringLiteral("A");
        else
            letter = many->IsOptional() ? QStringLiteral("c") : QStringLiteral("C");
        // With no conversion nothing is appended, so ">l<L" gives "l^ Lv" while a bare "L" stays
        // "L".
        if (many->CaseConversion() == TcxStandardMaskManyItem::ccUpper) letter += u'^';
        if (many->CaseConversion() == TcxStandardMaskManyItem::ccLower) letter += u'v';
        parts << letter;
    }
    return parts.join(u' ');
}

// One row of the compile table: the mask text, the expected Shape, and the flags and blank
// character the mask should report.
struct CompileCase {
    const char* name;
    const char* mask;
    const char* shape;
    bool fillsFromEnd;
    bool savesLiterals;
    char16_t blank;
};

class StandardMaskCompileTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(StandardMaskCompileTest, Template)
{
    const CompileCase& c = GetParam();
    // Non-default separators make the locale visible in the result: "00/00 00:00" compiles to "0 0
    // =. 0 0 =  0 0 =h 0 0".
    platform::TFormatSettings settings = platform::TFormatSettings::Dot();
    settings.DateSeparator = '.';
    settings.TimeSeparator = 'h';
    const platform::ScopedFormatSettings locale(settings);
    TcxStandardMask mask;
    mask.Compile(QString::fromUtf8(c.mask));
    EXPECT_EQ(Shape(mask), QString::fromUtf8(c.shape));
    EXPECT_EQ(mask.FillsFromEnd(), c.fillsFromEnd);
    EXPECT_EQ(mask.SavesLiterals(), c.savesLiterals);
    EXPECT_EQ(mask.BlankChar(), QChar(c.blank));
    // MaskText gives back the text exactly as compiled, tail included, so "00/00;1;_" comes back
    // whole.
    EXPECT_EQ(mask.MaskText(), QString::fromUtf8(c.mask));
}

// '!' counts only as the first character; later it is a literal. A tail is read only as ";0" or
// ";1" optionally followed by ";" and exactly one blank character. Any other ending, such as ";2",
// ";1x*" or ";1;_x", leaves all its semicolons and characters as literals and keeps the defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardMaskCompileTest,
    ::testing::Values(
        CompileCase{"Empty", "", "", false, true, u'_'},
        CompileCase{"FillsFromEndAlone", "!", "", true, true, u'_'},
        CompileCase{"BangLaterIsLiteral", "0!", "0 =!", false, true, u'_'},
        CompileCase{"EveryClass", "LlAaCc09#", "L l A a C c 0 9 #", false, true, u'_'},
        CompileCase{"UpperThenLower", ">l<L", "l^ Lv", false, true, u'_'},
        CompileCase{"PairStopsConverting", ">L<>L", "L^ L", false, true, u'_'},
        CompileCase{"EscapeMakesLiteral", "\\0\\L0", "=0 =L 0", false, true, u'_'},
        CompileCase{"TrailingEscapeDropped", "0\\", "0", false, true, u'_'},
        CompileCase{"SeparatorsFromLocale", "00/00 00:00", "0 0 =. 0 0 =  0 0 =h 0 0", false, true, u'_'},
        CompileCase{"TailSavesAndBlank", "00/00;1;_", "0 0 =. 0 0", false, true, u'_'},
        CompileCase{"TailDropsLiteralsSpaceBlank", "(999) 000-0000;0; ",
                    "=( 9 9 9 =) =  0 0 0 =- 0 0 0 0", false, false, u' '},
        CompileCase{"TailOtherBlank", "!00;0;*", "0 0", true, false, u'*'},
        CompileCase{"ShortTailOnlySaves", "0;0", "0", false, false, u'_'},
        CompileCase{"TailWithoutBlankIsLiterals", "00/00;0;", "0 0 =. 0 0 =; 0 =;", false, true, u'_'},
        CompileCase{"LongTailIsLiterals", "0;1;_x", "0 =; =1 =; =_ =x", false, true, u'_'},
        CompileCase{"TailNeedsFlag", "0;2", "0 =; =2", false, true, u'_'},
        CompileCase{"TailNeedsItsSecondSemicolon", "0;1x*", "0 =; =1 =x =*", false, true, u'_'},
        CompileCase{"TailWithBlankNeedsFlag", "0;2;*", "0 =; =2 =; =*", false, true, u'_'},
        CompileCase{"NonAsciiLiteral", "0\xC3\xA9", "0 =\xC3\xA9", false, true, u'_'}),
    [](const auto& info) { return std::string(info.param.name); });

// Separators are fixed into the items when Compile runs, not when text is produced.
TEST(StandardMask, SeparatorsAreReadWhenCompiling)
{
    TcxStandardMask mask;
    {
        platform::TFormatSettings settings = platform::TFormatSettings::Dot();
        settings.DateSeparator = '-';
        const platform::ScopedFormatSettings locale(settings);
        mask.Compile(QStringLiteral("00/00"));
    }
    platform::TFormatSettings other = platform::TFormatSettings::Dot();
    other.DateSeparator = '.';
    const platform::ScopedFormatSettings locale(other);
    // Still '-' under the '.' locale, because the mask was compiled while '-' was in force.
    EXPECT_EQ(mask.EmptyDisplayText(), QStringLiteral("__-__"));
    // Recompiling the same text under the current locale is what picks up the new separator.
    mask.Compile(mask.MaskText());
    EXPECT_EQ(mask.EmptyDisplayText(), QStringLiteral("__.__"));
}

// After a mask with '!', a ";0" tail and a '*' blank, Clear must return every value to what an
// uncompiled mask reports.
TEST(StandardMask, ClearRestoresDefaults)
{
    TcxStandardMask mask;
    mask.Compile(QStringLiteral("!00;0;*"));
    mask.Clear();
    EXPECT_EQ(mask.Count(), 0);
    EXPECT_FALSE(mask.FillsFromEnd());
    EXPECT_TRUE(mask.SavesLiterals());
    EXPECT_EQ(mask.BlankChar(), QChar(u'_'));
    EXPECT_TRUE(mask.MaskText().isEmpty());
}

// The display text puts the blank character at each editable position and keeps the literals. The
// value text puts a space there instead and keeps the literals only when they are saved.
TEST(StandardMask, EmptyTexts)
{
    const platform::ScopedFormatSettings locale(platform::TFormatSettings::Dot());
    TcxStandardMask mask;
    mask.Compile(QStringLiteral("00/00/0000"));
    EXPECT_EQ(mask.EmptyDisplayText(), QStringLiteral("__/__/____"));
    EXPECT_EQ(mask.EmptyValueText(), QStringLiteral("  /  /    "));
    mask.Compile(QStringLiteral("(999) 000-0000;0; "));
    // The blank here is ' ', so display and value differ only in the dropped literals: ten spaces
    // remain for ten editable positions.
    EXPECT_EQ(mask.EmptyDisplayText(), QStringLiteral("(   )    -    "));
    EXPECT_EQ(mask.EmptyValueText(), QStringLiteral("          "));
    mask.Compile(QString());
    EXPECT_EQ(mask.EmptyDisplayText(), QString());
}

// useConverted chooses whether case conversion is applied. literalsInText says whether the text
// may carry the mask's literals at their positions.
struct FormatCase {
    const char* name;
    const char* mask;
    const char* text;
    bool useConverted;
    bool literalsInText;
    const char* expected;
};

class StandardMaskFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(StandardMaskFormatTest, Formats)
{
    const FormatCase& c = GetParam();
    const platform::ScopedFormatSettings locale(platform::TFormatSettings::Dot());
    TcxStandardMask mask;
    mask.Compile(QString::fromUtf8(c.mask));
    QString text = QString::fromUtf8(c.text);
    // Format rewrites text in place.
    mask.Format(text, c.useConverted, c.literalsInText);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
    // Whatever the input, the result has exactly one character per item: surplus is dropped and
    // unfilled positions get the blank.
    EXPECT_EQ(text.size(), mask.Count());
}

// A character that a position refuses moves on to the next position that takes it, so "1A" in
// "00-LL" skips the second digit and the dash to give "1_-A_". With '!', the text is right-aligned
// and literals are passed over: "123" in "!00-00" gives "_1-23", and surplus is dropped from the
// front.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardMaskFormatTest,
    ::testing::Values(
        FormatCase{"MovesOnToPositionThatTakesIt", "00-LL", "1A", true, true, "1_-A_"},
        FormatCase{"LiteralsNotSavedPassedOver", "00-LL;0;_", "12AB", true, false, "12-AB"},
        FormatCase{"LiteralInTextMatchesItsPosition", "00-LL", "12-AB", true, true, "12-AB"},
        FormatCase{"LiteralsInTextTakenWhenNotSaved", "00-LL;0;_", "12-AB", true, true, "12-AB"},
        FormatCase{"BlankKeepsPositionEmpty", "000", "1_3", true, true, "1_3"},
        FormatCase{"SpaceKeepsPositionEmpty", "000", "1 3", true, true, "1_3"},
        FormatCase{"RefusedEverywhereDropped", "00", "x12", true, true, "12"},
        FormatCase{"SurplusDropped", "00", "1234", true, true, "12"},
        FormatCase{"FillsFromEndRightAligns", "!9999", "12", true, true, "__12"},
        FormatCase{"FillsFromEndPassesLiterals", "!00-00", "123", true, true, "_1-23"},
        FormatCase{"FillsFromEndSurplusDropped", "!00", "1234", true, true, "34"},
        FormatCase{"ConvertsWhenAsked", ">LL", "ab", true, true, "AB"},
        FormatCase{"LastLetterOfTheAlphabetTaken", ">Ll<Aa", "zzZZ", true, true, "ZZzz"},
        FormatCase{"KeepsTypedCaseOtherwise", ">LL", "ab", false, true, "ab"},
        // A digit position that refuses a letter must not hand the literal after it its upper case.
        FormatCase{"RefusingPositionLeavesCaseAlone", ">0x", "x", true, true, "_x"},
        FormatCase{"EmptyMaskEmptyText", "", "abc", true, true, ""},
        FormatCase{"SignPosition", "#00", "-12", true, true, "-12"},
        FormatCase{"DigitEdgesTaken", "00#9", "0909", true, true, "0909"},
        FormatCase{"AlphanumericTakesLettersAndDigits", "AAAA", "a1-B", true, true, "a1B_"},
        FormatCase{"LetterRefusesDigits", "LL", "1a2b", true, true, "ab"},
        FormatCase{"DigitRefusesSigns", "00", "+1-2", true, true, "12"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row: mask, formatted text in, expected value text out.
struct ExtractCase {
    const char* name;
    const char* mask;
    const char* text;
    const char* expected;
};

class StandardMaskExtractTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(StandardMaskExtractTest, ValueText)
{
    const ExtractCase& c = GetParam();
    TcxStandardMask mask;
    mask.Compile(QString::fromUtf8(c.mask));
    QString text = QString::fromUtf8(c.text);
    // Blanks become spaces. Literals are dropped only when the mask does not save them: "1*-34"
    // with blank '*' and ";0" gives "1 34". Text longer than the mask is cut to its length, and
    // shorter text is left short.
    mask.ExtractValueText(text);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardMaskExtractTest,
    ::testing::Values(ExtractCase{"LiteralsSaved", "00-00", "12-3_", "12-3 "},
                      ExtractCase{"LiteralsDropped", "00-00;0;_", "12-3_", "123 "},
                      ExtractCase{"OtherBlank", "00-00;0;*", "1*-34", "1 34"},
                      ExtractCase{"ShortText", "00-00", "12", "12"},
                      ExtractCase{"LongText", "00", "1234", "12"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValidCase {
    const char* name;
    const char* mask;
    const char* text;
    bool valid;
    // Compared only for valid rows, since an invalid text's contents are not checked.
    const char* after;  // the text with its case converted
};

class StandardMaskValidTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(StandardMaskValidTest, IsFullyValid)
{
    const ValidCase& c = GetParam();
    TcxStandardMask mask;
    mask.Compile(QString::fromUtf8(c.mask));
    QString text = QString::fromUtf8(c.text);
    // IsFullyValid may rewrite text, applying each position's case conversion before the
    // comparison below.
    EXPECT_EQ(mask.IsFullyValid(text), c.valid);
    if (c.valid) {
        EXPECT_EQ(text, QString::fromUtf8(c.after));
    }
}

// Length must match the mask exactly, and literals must match exactly, case included. A required
// position refuses the blank. An optional one takes the blank or a space but not a wrong class,
// such as 'x' at a '9'. In ">l;1;x" the blank 'x' counts as empty and still comes back upper-cased
// as "X".
INSTANTIATE_TEST_SUITE_P(
    Table, StandardMaskValidTest,
    ::testing::Values(ValidCase{"Complete", "00-00", "12-34", true, "12-34"},
                      ValidCase{"RequiredBlank", "00-00", "12-3_", false, ""},
                      ValidCase{"OptionalBlank", "00-99", "12-3_", true, "12-3_"},
                      ValidCase{"OptionalSpace", "00-99", "12- 4", true, "12- 4"},
                      ValidCase{"OptionalRefusesALetter", "00-99", "12-3x", false, ""},
                      ValidCase{"SignMayStayBlank", "#0", "_1", true, "_1"},
                      ValidCase{"SignTakesMinus", "#0", "-1", true, "-1"},
                      ValidCase{"DigitEdges", "09#0", "0900", true, "0900"},
                      ValidCase{"WrongLiteral", "00-00", "12/34", false, ""},
                      ValidCase{"LiteralIsCaseSensitive", "\\x0", "X1", false, ""},
                      ValidCase{"OneLonger", "00", "123", false, ""},
                      ValidCase{"OneShorter", "00", "1", false, ""},
                      ValidCase{"ConvertsCase", ">LL<ll", "abCD", true, "ABcd"},
                      ValidCase{"ConvertsZ", ">L<l", "zZ", true, "Zz"},
                      ValidCase{"NonAsciiLetterRefused", "L", "\xC3\xA9", false, ""},
                      ValidCase{"NonAsciiAnyCharacterKeptAsIs", ">C", "\xC3\xA9", true, "\xC3\xA9"},
                      ValidCase{"LetterBlankConvertedStillBlank", ">l;1;x", "x", true, "X"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
