/*
 * Tests the calculator engine by pressing buttons named by their captions and watching a host that
 * records every callback the engine makes. PressCalcKeys turns a key string into Press and Paste
 * calls, so the format settings in force decide what a token such as "." or "," means. That is why
 * each test installs its settings with ScopedFormatSettings before it builds the engine.
 * Parameterised cases check the display, the state and balanced display locks after each sequence.
 * The remaining tests cover beeps, memory notices, change announcements, locale separators, value
 * formatting, key mapping and the layout metrics.
 */
#include "controls/editors/cxCalcEngine.h"

#include "platform/SysUtils.h"

#include "ScopedCommaNumericLocale.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <set>

using namespace cx;
using namespace platform;

namespace {

// A display of its own that records what the engine tells its host.
class CalcEngineTestHost : public IcxCalculatorHost {
public:
    // The host's display string is the engine's only display; tests read it directly, and one
    // writes it to feed Value.
    QString ReadDisplay() const override { return display; }
    void WriteDisplay(const QString& text) override { display = text; }
    // Each lock adds one to lockDepth and each unlock takes one away, so a balanced button leaves
    // it at 0. Every unlock also records its changed flag, so a test can see per button whether a
    // change was reported.
    void LockDisplayChanges(bool lock, bool changed) override
    {
        lockDepth += lock ? 1 : -1;
        if (!lock) unlockedChanged.push_back(changed);
    }
    void Beep() override { ++beeps; }
    // Copies the display at the moment of the announcement, so a test can check the new text was
    // written before DisplayChanged was called.
    void DisplayChanged() override
    {
        ++displayChanges;
        shownWhenChanged = display;
    }
    void CalcResult() override { ++results; }
    // The engine passes the kind by reference, so the host may swap the button before the engine
    // acts; with both fields left at cbNone the swap changes nothing.
    void ButtonClick(TcxCalcButtonKind& kind) override
    {
        if (kind == replaceFrom) kind = replaceTo;
    }
    void MemoryStateChanged() override { ++memoryNotices; }

    QString display = QStringLiteral("0");
    int lockDepth = 0;
    std::vector<bool> unlockedChanged;
    int beeps = 0;
    int displayChanges = 0;
    QString shownWhenChanged;  // what the display held when the change was announced
    int results = 0;
    int memoryNotices = 0;
    TcxCalcButtonKind replaceFrom = cbNone, replaceTo = cbNone;
};

// British separators with a dollar as the currency string.
TFormatSettings CalcEngineDotSettings()
{
    TFormatSettings settings = TFormatSettings::Dot();
    settings.CurrencyString = QStringLiteral("$");
    return settings;
}

// Linear search over every button kind for an exact caption match, returning cbNone when nothing
// matches; because captions follow the format settings, the decimal button is "," under comma
// settings.
TcxCalcButtonKind CalcEngineButtonNamed(const QString& name)
{
    for (int kind = 0; kind < kCalcButtonCount; ++kind)
        if (CalcButtonCaption(TcxCalcButtonKind(kind)) == name) return TcxCalcButtonKind(kind);
    return cbNone;
}

// Presses space-separated keys; a run of digits is typed digit by digit, "paste:<text>" pastes.
void PressCalcKeys(TcxCalculatorEngine& engine, const QString& keys)
{
    // SkipEmptyParts keeps doubled spaces from producing empty tokens.
    for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.startsWith(QStringLiteral("paste:"))) {
            // mid(6) drops the six-character "paste:" prefix, so "paste:$12.5" pastes "$12.5".
            engine.Paste(token.mid(6));
            continue;
        }
        // The whole token is tried first, so captions such as "1/x", "+/-" or "sqrt" press one
        // button; only a token that is no caption is split, for example "123" into 1, 2, 3.
        const TcxCalcButtonKind whole = CalcEngineButtonNamed(token);
        if (whole != cbNone) {
            engine.Press(whole);
            continue;
        }
        for (QChar c : token) {
            const TcxCalcButtonKind digit = CalcEngineButtonNamed(QString(c));
            // ASSERT_NE in a void helper returns from PressCalcKeys only; the calling test still
            // runs its own expectations afterwards.
            ASSERT_NE(digit, cbNone) << "no button " << token.toStdString();
            engine.Press(digit);
        }
    }
}

// One sequence case: the keys to press, the display text expected afterwards, and the engine state
// expected afterwards.
struct CalcSequenceCase {
    const char* keys;
    const char* display;
    TcxCalcState state;
};

class CalcEngineSequenceTest : public testing::TestWithParam<CalcSequenceCase> {
protected:
    // A fixture member, so the dot settings are in force for the whole case, before the engine is
    // built.
    ScopedFormatSettings m_settings{CalcEngineDotSettings()};
};

TEST_P(CalcEngineSequenceTest, ShowsTheResultOfTheKeys)
{
    const CalcSequenceCase& c = GetParam();
    CalcEngineTestHost host;
    TcxCalculatorEngine engine(host);
    PressCalcKeys(engine, QString::fromLatin1(c.keys));
    EXPECT_EQ(host.display.toStdString(), c.display) << c.keys;
    EXPECT_EQ(engine.State(), c.state) << c.keys;
    // A depth of 0 shows that every LockDisplayChanges(true) was matched by an unlock.
    EXPECT_EQ(host.lockDepth, 0) << c.keys;
}

// Worked examples: "2 + 3 * 4 =" applies + when * is pressed, giving 5 * 4 = 20. "50 + 10 %" adds
// 10% of 50 to give 55, while "50 / 10 %" divides by 0.1 to give 500. After an error, digits, MR
// and operators leave "Error" in place, and only C, CE or a paste bring back a number.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CalcEngineSequenceTest,
    testing::Values(
        // chained operators: each operator applies the pending one first
        CalcSequenceCase{"2 + 3 =", "5", csFirst}, CalcSequenceCase{"2 + 3 = =", "5", csFirst},
        CalcSequenceCase{"2 + 3 * 4 =", "20", csFirst}, CalcSequenceCase{"9 - 12 =", "-3", csFirst},
        CalcSequenceCase{"7 / 2 =", "3.5", csFirst}, CalcSequenceCase{"1 / 3 =", "0.333333333333333", csFirst},
        CalcSequenceCase{"2 + 3 = + 1 =", "6", csFirst}, CalcSequenceCase{"2 + * 3 =", "6", csFirst},
        // percent: of the first operand for + and -, a hundredth for * and /
        CalcSequenceCase{"50 + 10 %", "55", csFirst}, CalcSequenceCase{"200 - 10 %", "180", csFirst},
        CalcSequenceCase{"50 * 10 %", "5", csFirst}, CalcSequenceCase{"50 / 10 %", "500", csFirst},
        CalcSequenceCase{"10 %", "10", csFirst},
        // errors, and only C and CE leave them
        CalcSequenceCase{"8 / 0 =", "Error", csError}, CalcSequenceCase{"8 / 0 = 5", "Error", csError},
        CalcSequenceCase{"8 / 0 = MR + =", "Error", csError}, CalcSequenceCase{"8 / 0 = C", "0", csFirst},
        CalcSequenceCase{"2 + C 5 =", "5", csFirst},
        CalcSequenceCase{"8 / 0 = CE 3 + 4 =", "7", csFirst}, CalcSequenceCase{"9 +/- sqrt", "Error", csError},
        CalcSequenceCase{"0 1/x", "Error", csError}, CalcSequenceCase{"8 / 0 %", "Error", csError},
        CalcSequenceCase{"paste:1E4900 * paste:1E100 =", "Error", csError},
        // functions; with an operator pending the result is its second operand
        CalcSequenceCase{"16 sqrt", "4", csFirst}, CalcSequenceCase{"0 sqrt", "0", csFirst}, CalcSequenceCase{"4 1/x", "0.25", csFirst},
        CalcSequenceCase{"2 + 9 sqrt =", "5", csFirst}, CalcSequenceCase{"16 sqrt 5", "5", csValid},
        // Back, the sign and the separator
        CalcSequenceCase{"123 Back", "12", csValid}, CalcSequenceCase{"5 Back", "0", csValid},
        CalcSequenceCase{"7 +/- Back", "0", csValid}, CalcSequenceCase{"1 . 5 Back Back", "1", csValid},
        CalcSequenceCase{"1 . . 5", "1.5", csValid}, CalcSequenceCase{". 5 + . 5 =", "1", csFirst},
        CalcSequenceCase{"2 + 3 = .", "0.", csValid}, CalcSequenceCase{"7 + .", "0.", csValid},
        CalcSequenceCase{"0 0 7", "7", csValid}, CalcSequenceCase{"3 +/- +/-", "3", csValid},
        CalcSequenceCase{"2 + 3 = Back", "0", csValid},
        // memory: kept by C, recalled, added to
        CalcSequenceCase{"3 MS C MR", "3", csValid}, CalcSequenceCase{"3 MS 4 M+ MR", "7", csValid},
        CalcSequenceCase{"3 MS MC 9 MR", "0", csValid}, CalcSequenceCase{"3 MS C 4 + MR =", "7", csFirst},
        // a sum the memory cannot hold empties it
        CalcSequenceCase{"paste:1E4932 MS M+ MR", "0", csValid},
        // paste: the currency string and blanks dropped; text that is no number shows 0
        CalcSequenceCase{"paste:$12.5", "12.5", csValid}, CalcSequenceCase{"paste:12.5.3", "0", csValid},
        CalcSequenceCase{"paste:$1,250.5", "1250.5", csValid},
        CalcSequenceCase{"paste:abc", "0", csValid}, CalcSequenceCase{"paste:1e3 + 1 =", "1001", csFirst},
        CalcSequenceCase{"8 / 0 = paste:4 + 1 =", "5", csFirst}));

// A digit after a function key or "%" starts a new number, as after "="; with an operator pending
// the next operator still applies the function's result. "+/-" edits the number shown, and a
// negated result is still a result.
INSTANTIATE_TEST_SUITE_P(
    NewNumberAfterAFunction, CalcEngineSequenceTest,
    testing::Values(
        CalcSequenceCase{"2 + 9 sqrt 5", "5", csValid}, CalcSequenceCase{"2 + 9 sqrt 5 =", "7", csFirst},
        CalcSequenceCase{"2 + 9 sqrt 12 =", "14", csFirst}, CalcSequenceCase{"2 + 4 1/x 5 =", "7", csFirst},
        CalcSequenceCase{"2 + 9 sqrt sqrt 5 =", "7", csFirst}, CalcSequenceCase{"2 + 9 sqrt 0", "0", csValid},
        CalcSequenceCase{"2 + 2 sqrt 5", "5", csValid},  // the root fills the display: no beep either
        CalcSequenceCase{"2 + 9 sqrt . 5 =", "2.5", csFirst}, CalcSequenceCase{"2 + 9 sqrt Back", "0", csValid},
        CalcSequenceCase{"2 + 9 sqrt =", "5", csFirst}, CalcSequenceCase{"2 * 4 1/x =", "0.5", csFirst},
        CalcSequenceCase{"9 sqrt 5", "5", csValid}, CalcSequenceCase{"50 + 10 % 5", "5", csValid},
        CalcSequenceCase{"2 + 9 sqrt +/- =", "-1", csFirst}, CalcSequenceCase{"2 + 9 sqrt +/- 5 =", "7", csFirst},
        CalcSequenceCase{"2 + 3 +/- 5", "-35", csValid}, CalcSequenceCase{"2 + 3 +/- 5 =", "-33", csFirst},
        // a paste is a number being entered: digits go on after it
        CalcSequenceCase{"2 + 9 sqrt paste:4 5 =", "47", csFirst}));

// Precision caps the digits kept, and each refused digit beeps once. The minus sign is not
// counted, so "-123456789012345" fits fifteen digits, and a precision of 1 still allows two
// digits.
TEST(CalcEngineTest, RefusesADigitBeyondThePrecisionAndBeeps)
{
    ScopedFormatSettings settings(CalcEngineDotSettings());
    struct {
        int precision;
        const char* keys;
        const char* display;
        int beeps;
    } const cases[] = {
        {15, "1234567890123456", "123456789012345", 1},
        {15, "1 +/- 23456789012345", "-123456789012345", 0},
        {15, "1 +/- 234567890123456", "-123456789012345", 1},
        {4, "12345", "1234", 1},
        {1, "123", "12", 1},  // never fewer than two digits
    };
    // A fresh host and engine for each case, so beep counts and display text never carry over.
    for (const auto& c : cases) {
        CalcEngineTestHost host;
        TcxCalculatorEngine engine(host);
        engine.SetPrecision(c.precision);
        PressCalcKeys(engine, QString::fromLatin1(c.keys));
        EXPECT_EQ(host.display.toStdString(), c.display) << c.keys;
        EXPECT_EQ(host.beeps, c.beeps) << c.keys;
    }
}

// In "8 / 0 = 5 +" the "=" produces the error, and the 5 and the + are each refused, hence three
// beeps when beeping is on and none when it is off.
TEST(CalcEngineTest, ErrorsBeepOnlyWhenAskedAndRepeatTheBeepOnEachRefusedKey)
{
    ScopedFormatSettings settings(CalcEngineDotSettings());
    for (bool beep : {true, false}) {
        CalcEngineTestHost host;
        TcxCalculatorEngine engine(host);
        engine.SetBeepOnError(beep);
        PressCalcKeys(engine, QStringLiteral("8 / 0 = 5 +"));
        EXPECT_EQ(host.beeps, beep ? 3 : 0);
        EXPECT_EQ(engine.Value(), 0);  // the error reads as 0, not as its text
    }
}

// A digit refused beyond the precision beeps only when asked to.
TEST(CalcEngineTest, ARefusedDigitIsSilentWithoutBeepOnError)
{
    ScopedFormatSettings settings(CalcEngineDotSettings());
    CalcEngineTestHost host;
    TcxCalculatorEngine engine(host);
    engine.SetBeepOnError(false);
    engine.SetPrecision(4);
    PressCalcKeys(engine, QStringLiteral("123456"));
    EXPECT_EQ(host.display, QStringLiteral("1234"));
    EXPECT_EQ(host.beeps, 0);
}

// Only a switch between empty and non-empty notifies the host: storing 0 keeps the memory empty,
// so no notice is sent.
TEST(CalcEngineTest, MemoryKeysTellTheHostOnlyWhenTheMemoryTurnsEmptyOrNot)
{
    ScopedFormatSettings settings(CalcEngineDotSettings());
    CalcEngineTestHost host;
    TcxCalculatorEngine engine(host);
    PressCalcKeys(engine, QStringLiteral("0 MS"));
    EXPECT_TRUE(engine.MemoryEmpty());
    EXPECT_EQ(host.memoryNotices, 0);
    // MS 5 makes the memory non-empty (one notice); adding 2 keeps it non-empty, so the total
    // stays at one.
    PressCalcKeys(engine, QStringLiteral("5 MS 2 M+"));
    EXPECT_EQ(engine.Memory(), 7);
    EXPECT_EQ(host.memoryNotices, 1);
    // Adding -7 to 7 brings the memory back to 0, which counts as empty and sends the second
    // notice.
    PressCalcKeys(engine, QStringLiteral("7 +/- M+"));
    EXPECT_TRUE(engine.MemoryEmpty());
    EXPECT_EQ(host.memoryNotices, 2);
}

TEST(CalcEngineTest, ResultsAndDisplayChangesAreAnnouncedOncePerButton)
{
    ScopedFormatSettings settings(CalcEngineDotSettings());
    CalcEngineTestHost host;
    TcxCalculatorEngine engine(host);
    PressCalcKeys(engine, QStringLiteral("2 + 3"));
    EXPECT_EQ(host.results, 0);
    // Digits and a pending operator neither report a result nor announce a display change.
    EXPECT_EQ(host.displayChanges, 0);  // typing is no computed change
    // Cleared so the vector holds only the unlocks from the presses that follow.
    host.unlockedChanged.clear();
    PressCalcKeys(engine, QStringLiteral("="));
    EXPECT_EQ(host.results, 1);
    EXPECT_EQ(host.displayChanges, 1);
    EXPECT_EQ(host.shownWhenChanged, QStringLiteral("5"));  // announced once shown
    EXPECT_EQ(host.unlockedChanged, std::vector<bool>{true});
    // Both "=" and "%" report a result, but neither changes the display: "5 %" with nothing
    // pending still shows 5, as "10 %" shows 10 in the sequence cases.
    PressCalcKeys(engine, QStringLiteral("= %"));
    EXPECT_EQ(host.results, 3);
    EXPECT_EQ(host.displayChanges, 1);  // the same 5 again
    EXPECT_EQ(host.unlockedChanged, (std::vector<bool>{true, false, false}));
    PressCalcKeys(engine, QStringLiteral("C"));
    EXPECT_EQ(host.displayChanges, 2);
    // The second C shows 0 again, and negating 0 still shows "0", so neither press counts as a
    // change.
    PressCalcKeys(engine, QStringLiteral("C +/-"));  // 0 again, and -0 shows as 0
    EXPECT_EQ(host.displayChanges, 2);
    // A paste is a change only when it shows another number.
    host.unlockedChanged.clear();
    // The first paste replaces "0" with "7" and reports a change; the identical second paste
    // reports none.
    engine.Paste(QStringLiteral("7"));
    engine.Paste(QStringLiteral("7"));
    EXPECT_EQ(host.unlockedChanged, (std::vector<bool>{true, false}));
}

// The host turns every 5 into a 6 inside ButtonClick, so typing "5 5" shows "66".
TEST(CalcEngineTest, TheHostMayChangeTheButtonBeforeItActs)
{
    ScopedFormatSettings settings(CalcEngineDotSettings());
    CalcEngineTestHost host;
    host.replaceFrom = cbNum5;
    host.replaceTo = cbNum6;
    TcxCalculatorEngine engine(host);
    PressCalcKeys(engine, QStringLiteral("5 5"));
    EXPECT_EQ(host.display, QStringLiteral("66"));
}

TEST(CalcEngineTest, ReadsAndWritesWithTheLocaleSeparators)
{
    // Comma settings make "," the decimal caption, so the "," token below presses the decimal
    // button.
    ScopedFormatSettings settings(TFormatSettings::Comma());
    CalcEngineTestHost host;
    TcxCalculatorEngine engine(host);
    EXPECT_EQ(CalcButtonCaption(cbDecimal), QStringLiteral(","));
    PressCalcKeys(engine, QStringLiteral("1 , 5 + 1 ="));
    EXPECT_EQ(host.display, QStringLiteral("2,5"));
    // Written straight into the host display to test parsing alone: blanks are trimmed and the "."
    // thousands separator is dropped before the value is read.
    host.display = QStringLiteral(" 1.234,5 ");  // thousands dropped, blanks trimmed
    EXPECT_EQ(engine.Value(), 1234.5L);
    PressCalcKeys(engine, QStringLiteral("paste:R$3,25"));  // "R$" is this locale's currency
    EXPECT_EQ(host.display, QStringLiteral("3,25"));
}

// Qt hands the C library the user's locale at start-up: the calculator still reads and shows its
// figures by the format settings alone.
TEST(CalcEngineTest, FiguresFollowTheSettingsWhateverTheCLibrarysLocale)
{
    // Switches the C library's numeric locale to one with a decimal comma for this scope; the test
    // is skipped when no such locale is installed.
    testsupport::ScopedCommaNumericLocale cLibrary;
    if (!cLibrary.IsSet()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    struct Case {
        const char* name;
        TFormatSettings settings;
        const char* keys;
        const char* shown;
        const char* pasted;
    };
    const Case cases[] = {
        {"dot", CalcEngineDotSettings(), "1 . 5 + 1 =", "2.5", "7.25"},
        {"comma", TFormatSettings::Comma(), "1 , 5 + 1 =", "2,5", "7,25"},
    };
    // Both separator styles run under the same comma C locale, and each must read and show its
    // figures by its own format settings.
    for (const Case& c : cases) {
        // Labels any failure with the case name, because both cases share the same expectations.
        SCOPED_TRACE(c.name);
        ScopedFormatSettings settings(c.settings);
        CalcEngineTestHost host;
        TcxCalculatorEngine engine(host);
        PressCalcKeys(engine, QString::fromLatin1(c.keys));
        EXPECT_EQ(host.display.toStdString(), c.shown);
        EXPECT_EQ(engine.Value(), 2.5L);
        PressCalcKeys(engine, QStringLiteral("paste:") + QString::fromLatin1(c.pasted));
        EXPECT_EQ(host.display.toStdString(), c.pasted);
        EXPECT_EQ(engine.Value(), 7.25L);
    }
}

// FormatCalcValue rounds to the given number of significant digits. It shows -0 as "0", writes
// exponents as "E" with no plus sign or padding, and keeps 0.0001 plain while 1e-5 switches to
// exponent form. For example, 123456789012345678 rounds to fifteen digits as
// "1.23456789012346E17".
TEST(CalcEngineTest, FormatsInTheGeneralFormat)
{
    ScopedFormatSettings settings(CalcEngineDotSettings());
    struct {
        long double value;
        int digits;
        const char* text;
    } const cases[] = {
        {0.0L, 15, "0"},
        {-0.0L, 15, "0"},
        {-2.5L, 15, "-2.5"},
        {1e20L, 15, "1E20"},
        {1e-5L, 15, "1E-5"},
        {0.0001L, 15, "0.0001"},
        {123456789012345678.0L, 15, "1.23456789012346E17"},
        {2.0L / 3.0L, 4, "0.6667"},
        {1e4900L, 15, "1E4900"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCalcValue(c.value, c.digits).toStdString(), c.text);
}

// No format settings are installed here, and both ',' and '.' map to the decimal button. Backspace
// (8) maps to Back, '@' to the square root, and unknown characters such as 'c' map to cbNone.
TEST(CalcEngineTest, MapsCharactersAndKeysToButtons)
{
    const std::pair<QChar, TcxCalcButtonKind> chars[] = {
        {QChar(8), cbBack},    {QChar(u'%'), cbPercent}, {QChar(u'*'), cbMul}, {QChar(u'+'), cbAdd},
        {QChar(u','), cbDecimal}, {QChar(u'.'), cbDecimal}, {QChar(u'-'), cbSub}, {QChar(u'/'), cbDiv},
        {QChar(u'0'), cbNum0}, {QChar(u'9'), cbNum9},   {QChar(u'='), cbEqual}, {QChar(u'@'), cbSqrt},
        {QChar(u'c'), cbNone}, {QChar(22), cbNone},     {QChar(u'x'), cbNone}};
    for (const auto& [c, kind] : chars) EXPECT_EQ(CalcButtonForChar(c), kind) << int(c.unicode());
    // A plain 'C' clears, but with Ctrl it maps to nothing. Ctrl with L, M, P or R selects a
    // memory key, a plain 'R' selects Rev, and the ninth function key selects the sign button.
    const struct {
        std::uint16_t key;
        TShiftState shift;
        TcxCalcButtonKind kind;
    } keys[] = {{VK_RETURN, 0, cbEqual}, {VK_ESCAPE, 0, cbClear}, {VK_DELETE, 0, cbCancel}, {'C', 0, cbClear},
                {'C', ssCtrl, cbNone},   {'L', ssCtrl, cbMC},     {'M', ssCtrl, cbMS},      {'P', ssCtrl, cbMP},
                {'R', ssCtrl, cbMR},     {'R', 0, cbRev},         {VK_F1 + 8, 0, cbSign},   {'L', 0, cbNone},
                {'M', 0, cbNone},        {'P', 0, cbNone}};
    for (const auto& k : keys) EXPECT_EQ(CalcButtonForKey(k.key, k.shift), k.kind) << k.key << " " << k.shift;
}

// FittingButtonHeight picks a button height for an area and ForButtonHeight derives the rest of
// the layout from it. A 198x131 area gets 23-pixel buttons and a 202x133 calculator, slightly
// larger than the area. Small, zero or negative areas fall back to the 22-pixel minimum, and a
// wide but short area is limited by its height.
TEST(CalcEngineTest, SizingSearchSettlesOnTheNearestCalculatorHeight)
{
    const struct {
        int width, height;
        int buttonHeight, buttonWidth, gap, calcWidth, calcHeight;
    } cases[] = {
        {198, 131, 23, 29, 3, 202, 133},   // a new control grows a little
        {100, 60, 22, 28, 3, 196, 128},    // never below the smallest buttons
        {0, 0, 22, 28, 3, 196, 128},
        {-50, -50, 22, 28, 3, 196, 128},
        {396, 262, 45, 57, 6, 394, 261},
        {1000, 100, 22, 28, 3, 196, 128},  // the height limits a wide area
    };
    for (const auto& c : cases) {
        const int h = TcxCalculatorMetrics::FittingButtonHeight(c.width, c.height);
        const TcxCalculatorMetrics m = TcxCalculatorMetrics::ForButtonHeight(h);
        EXPECT_EQ(h, c.buttonHeight) << c.width << "x" << c.height;
        EXPECT_EQ(m.ButtonWidth, c.buttonWidth) << c.width << "x" << c.height;
        EXPECT_EQ(m.Gap, c.gap) << c.width << "x" << c.height;
        EXPECT_EQ(m.Width, c.calcWidth) << c.width << "x" << c.height;
        EXPECT_EQ(m.Height, c.calcHeight) << c.width << "x" << c.height;
    }
    // A huge area ends the search too, with buttons that fill it.
    const int huge = TcxCalculatorMetrics::FittingButtonHeight(1 << 30, 1 << 30);
    EXPECT_GT(huge, 1000000);
}

// Checks the layout at the minimum button height, one step above it, and a large height.
TEST(CalcEngineTest, ButtonsLieInsideTheCalculatorWithoutOverlapping)
{
    for (int h : {22, 23, 45}) {
        const TcxCalculatorMetrics m = TcxCalculatorMetrics::ForButtonHeight(h);
        const TcxCalcButtonRects rects = CalculatorButtonRects(m);
        // Every button must be non-empty and lie inside the gap margin on the left, right and
        // bottom.
        for (int a = 0; a < kCalcButtonCount; ++a) {
            EXPECT_FALSE(rects[a].IsEmpty()) << a;
            EXPECT_GE(rects[a].Left, m.Gap) << a;
            EXPECT_LE(rects[a].Right, m.Width - m.Gap) << a;
            EXPECT_LE(rects[a].Bottom, m.Height - m.Gap) << a;
            for (int b = a + 1; b < kCalcButtonCount; ++b) {
                // Two rectangles count as apart when one lies wholly to the left, right, top or
                // bottom of the other; shared edges are allowed.
                const bool apart = rects[a].Right <= rects[b].Left || rects[b].Right <= rects[a].Left ||
                                   rects[a].Bottom <= rects[b].Top || rects[b].Bottom <= rects[a].Top;
                EXPECT_TRUE(apart) << a << " and " << b;
            }
        }
        // "=" fills the bottom right corner inside the margin, and Clear is right-aligned with it
        // above.
        EXPECT_EQ(rects[cbEqual].Right, m.Width - m.Gap);
        EXPECT_EQ(rects[cbEqual].Bottom, m.Height - m.Gap);
        EXPECT_EQ(rects[cbClear].Right, rects[cbEqual].Right);
        EXPECT_LT(rects[cbBack].Right, rects[cbCancel].Left);
        EXPECT_EQ(rects[cbCancel].Width(), m.LargeButtonWidth);
        // Back, Cancel and Clear are the only buttons allowed a width other than ButtonWidth.
        for (int a = 0; a < kCalcButtonCount; ++a)
            if (a != cbBack && a != cbCancel && a != cbClear) {
                EXPECT_EQ(rects[a].Width(), m.ButtonWidth) << a;
            }
        // The memory column starts on the same row as the 7 key.
        EXPECT_EQ(rects[cbMC].Top, rects[cbNum7].Top);
        // The three wide buttons span the block of digits and operators above it.
        EXPECT_LE(std::abs(rects[cbBack].Left - rects[cbNum7].Left), 2 * m.Gap) << h;
    }
}

}  // namespace
