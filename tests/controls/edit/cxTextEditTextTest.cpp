/*
 * Tests the text editor's pure text helpers. The helpers covered are grouping and stripping
 * thousands separators, keeping the caret on the same digit after regrouping, deciding whether
 * text is numeric, password echo with character case, choosing which value bounds apply, and
 * preparing an insertion under a length limit. Each test runs a table of cases through one helper.
 * Most expectations stream the case's input or name, so a failure points to its row. Tests that
 * read separators install a fixed locale for their own duration.
 */
#include "controls/edit/cxTextEdit_Text.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cx;

namespace {

// Comma groups, point decimals, whatever the machine's locale.
platform::TFormatSettings CommaPoint()
{
    // Only the two separators are overwritten; every other field keeps its default.
    platform::TFormatSettings settings;
    settings.ThousandSeparator = ',';
    settings.DecimalSeparator = '.';
    return settings;
}

TEST(TextEditText, ThousandSeparatorsGroupOnlyTheIntegerDigits)
{
    // The scoped guard holds these settings until the test returns, so grouping uses ',' and '.'
    // on any machine.
    const platform::ScopedFormatSettings locale(CommaPoint());
    struct Case {
        QString in, inserted;
    };
    // Exponent digits stay ungrouped, leading non-digits are kept, and misplaced commas are
    // regrouped, as in "12,34,567" becoming "1,234,567".
    const std::vector<Case> cases = {
        {"1234567.891234", "1,234,567.891234"},
        {"  1234567  ", "  1,234,567  "},
        {"12,34,567", "1,234,567"},
        {"1234.5e10000", "1,234.5e10000"},
        {"1234567E1234", "1,234,567E1234"},
        {"-1234", "-1,234"},
        {"123", "123"},
        {"", ""},
        {"abc1234", "abc1,234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InsertThousandSeparators(c.in), c.inserted) << c.in.toStdString();
        // The round trip must give the input with every comma removed. For example, "12,34,567"
        // regroups to "1,234,567" and then strips to "1234567".
        EXPECT_EQ(StripThousandSeparators(InsertThousandSeparators(c.in)), QString(c.in).remove(',')) << c.in.toStdString();
    }
}

// The text and caret right after a keystroke -> what the user sees once separators are back.
TEST(TextEditText, SeparatorsComeBackWithTheCaretAfterTheSameDigit)
{
    const platform::ScopedFormatSettings locale(CommaPoint());
    struct Case {
        const char* why;
        QString text;
        int caret;
        QString shown;
        int caretAfter;
    };
    // The caret is an index into the text. It stays after the same number of digits. "1234" with
    // the caret at 4 becomes "1,234" with the caret at 5, still after the 4. "1,34" with the caret
    // at 2 (before the 3) becomes "134" with the caret at 1.
    const std::vector<Case> cases = {
        {"4 typed after 123", "1234", 4, "1,234", 5},
        {"5 typed before the last digit", "1,2354", 5, "12,354", 5},
        {"backspace took the separator of 1,|234", "1234", 1, "1,234", 1},
        {"delete took the separator of 1|,234", "1234", 1, "1,234", 1},
        {"backspace took the 2 right of the separator", "1,34", 2, "134", 1},
        {"backspace took the 1 left of the separator", ",234", 0, "234", 0},
        {"backspace took the last digit", "1,23", 4, "123", 3},
        {"sign and decimals", "-1234567.5", 10, "-1,234,567.5", 12},
        {"caret at the start", "1234", 0, "1,234", 0},
        {"no number: left alone", "12a4", 3, "12a4", 3},
        {"empty", "", 0, "", 0},
    };
    for (const Case& c : cases) {
        const TcxSeparatedText result = SeparateThousandsKeepingCaret(c.text, c.caret);
        EXPECT_EQ(result.Text, c.shown) << c.why;
        EXPECT_EQ(result.Caret, c.caretAfter) << c.why;
    }
}

TEST(TextEditText, NumericTextIgnoresSeparatorsButNeedsANumber)
{
    const platform::ScopedFormatSettings locale(CommaPoint());
    // A lone separator or a second decimal point is not a number, but surrounding spaces are
    // accepted.
    const std::vector<std::pair<QString, bool>> cases = {
        {"1,234.5", true}, {"-12", true}, {"1e3", true}, {" 7 ", true},
        {"", false},       {",", false},  {"12a", false}, {"1.2.3", false},
    };
    for (const auto& [text, numeric] : cases) EXPECT_EQ(IsNumericText(text), numeric) << text.toStdString();
}

TEST(TextEditText, EchoHidesEveryUtf16UnitAndCaseFollowsTheSetting)
{
    struct Case {
        QString text;
        TcxEditEchoMode echo;
        QChar password;
        TEditCharCase charCase;
        QString shown;
    };
    // A null password character shows '*'. Echo overrides case, so "Abc" in upper case with
    // password echo shows "***".
    const std::vector<Case> cases = {
        {"Abc", TcxEditEchoMode::eemNormal, QChar(), TEditCharCase::ecNormal, "Abc"},
        {"Abc", TcxEditEchoMode::eemNormal, QChar(), TEditCharCase::ecUpperCase, "ABC"},
        {"AbC", TcxEditEchoMode::eemNormal, QChar('#'), TEditCharCase::ecLowerCase, "abc"},
        {"Abc", TcxEditEchoMode::eemPassword, QChar(), TEditCharCase::ecUpperCase, "***"},
        {"Abcd", TcxEditEchoMode::eemPassword, QChar('#'), TEditCharCase::ecNormal, "####"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyEchoAndCase(c.text, c.echo, c.password, c.charCase), c.shown) << c.text.toStdString();
}

TEST(TextEditText, BoundsInForce)
{
    struct Case {
        bool minAssigned;
        double min;
        bool maxAssigned;
        double max;
        bool minApplies, maxApplies;
    };
    const std::vector<Case> cases = {
        {true, 10, false, 0, true, false},  // a lone minimum
        {false, 0, true, 5, false, true},   // a lone maximum, even below the minimum
        {false, 0, false, 0, false, false}, // nothing assigned and an empty range
        {true, 1, true, 9, true, true},
        {true, 9, true, 1, false, false},   // a reversed range applies nowhere
        {false, 1, false, 9, true, true},   // defaults that make a range
    };
    for (const Case& c : cases) {
        const TcxValueBounds bounds = ValueBoundsInForce(c.minAssigned, c.min, c.maxAssigned, c.max);
        EXPECT_EQ(bounds.Min, c.minApplies);
        EXPECT_EQ(bounds.Max, c.maxApplies);
    }
    // Only the minimum of 10 is in force. So 9.5 is out, while 1e9 passes because the maximum of 0
    // is not applied.
    const TcxValueBounds minOnly = ValueBoundsInForce(true, 10, false, 0);
    EXPECT_TRUE(IsOutOfBounds(9.5, minOnly, 10, 0));
    EXPECT_FALSE(IsOutOfBounds(1e9, minOnly, 10, 0));
}

TEST(TextEditText, InsertionUnderTheLengthLimit)
{
    using S = TcxEditEditingStyle;
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two UTF-16 units
    struct Case {
        const char* name;
        TcxTextInsertion in;
        bool accepted;
        QString text;
        int caret;
    };
    // The fields are text, selection start, selection length, inserted text, limit, style and a
    // flag; false marks program-set text. In the first case, replacing "bc" in "abcde" with "XYZ"
    // gives "aXYZde". That is cut at the limit of 5 to "aXYZd", with the caret after the Z at 4.
    // Flag false bypasses both the limit and the no-edit refusal. A selection of 9 from index 2 in
    // "abc" replaces only the "c".
    const std::vector<Case> cases = {
        {"paste over the 2nd and 3rd of five at limit 5", {"abcde", 1, 2, "XYZ", 5, S::esEdit, true}, true, "aXYZd", 4},
        {"no limit", {"abcde", 1, 2, "XYZ", 0, S::esEdit, true}, true, "aXYZde", 4},
        {"typing at the limit", {"abcde", 5, 0, "f", 5, S::esEdit, true}, false, "", 0},
        {"typing over a selection at the limit", {"abcde", 0, 5, "f", 5, S::esEdit, true}, true, "f", 1},
        {"deleting a selection at the limit", {"abcde", 1, 2, "", 5, S::esEdit, true}, true, "ade", 1},
        {"the program ignores the limit", {"abcde", 5, 0, "f", 5, S::esEdit, false}, true, "abcdef", 6},
        {"a pair is never split", {"abc", 3, 0, clef, 4, S::esEdit, true}, false, "", 0},
        {"a pair that fits", {"ab", 2, 0, clef, 4, S::esEdit, true}, true, "ab" + clef, 4},
        {"no edit refuses typing", {"abc", 0, 0, "x", 0, S::esNoEdit, true}, false, "", 0},
        {"no edit takes the program's text", {"abc", 1, 0, "x", 0, S::esNoEdit, false}, true, "x", 1},
        {"fixed list takes the text alone", {"abc", 1, 1, "xy", 0, S::esFixedList, true}, true, "xy", 2},
        {"edit list replaces the selection", {"abc", 1, 1, "xy", 0, S::esEditList, true}, true, "axyc", 3},
        {"a selection past the end is clamped", {"abc", 2, 9, "x", 0, S::esEdit, true}, true, "abx", 3},
    };
    for (const Case& c : cases) {
        const TcxInsertionResult r = PrepareInsertedText(c.in);
        EXPECT_EQ(r.Accepted, c.accepted) << c.name;
        // A refused insertion leaves the new text and caret unchecked; only acceptance is
        // compared.
        if (!c.accepted) continue;
        EXPECT_EQ(r.NewText, c.text) << c.name;
        EXPECT_EQ(r.Caret, c.caret) << c.name;
    }
}

}  // namespace
