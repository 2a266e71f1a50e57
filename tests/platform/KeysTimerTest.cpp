// Key codes and short-cuts, and the timer component.
#include "platform/Application.h"
#include "platform/ExtCtrls.h"
#include "platform/Keys.h"
#include "platform/Menus.h"

#include "TestSupport.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One row of the key table holds the Qt key and modifiers given to VirtualKeyFromQt, the virtual
// key expected back, and a name that becomes the generated test's name.
struct VirtualKeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    std::uint16_t vk;
};

class VirtualKeyTest : public ::testing::TestWithParam<VirtualKeyCase> {};

TEST_P(VirtualKeyTest, QtKeysMapToTheirVirtualKeysAndBack)
{
    const auto& c = GetParam();
    EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.modifiers), c.vk);
    // The way back is checked only for keys that map to something and are not on the keypad. The
    // virtual key is turned back with no modifiers, and without the keypad modifier Key_7 maps to
    // '7', not VK_NUMPAD0 + 7.
    if (c.vk != 0 && !(c.modifiers & Qt::KeypadModifier)) {
        EXPECT_EQ(VirtualKeyFromQt(QtKeyFromVirtualKey(c.vk), {}), c.vk);
    }
}

// The cases show that the keypad modifier changes the result: Key_7 on the keypad gives VK_NUMPAD0
// + 7, while Key_7 without it gives '7'. Shift+Backtab gives VK_TAB, and a key with no mapping
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(VirtualKeyCase{"letter", Qt::Key_Q, {}, 'Q'}, VirtualKeyCase{"digit", Qt::Key_7, {}, '7'},
                      VirtualKeyCase{"keypad_digit", Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
                      VirtualKeyCase{"keypad_plus", Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
                      VirtualKeyCase{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
                      VirtualKeyCase{"f12", Qt::Key_F12, {}, VK_F1 + 11},
                      VirtualKeyCase{"page_down", Qt::Key_PageDown, {}, VK_NEXT},
                      VirtualKeyCase{"backtab_is_tab", Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
                      VirtualKeyCase{"oem_minus", Qt::Key_Minus, {}, VK_OEM_MINUS},
                      VirtualKeyCase{"unknown", Qt::Key_Launch0, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDataTest, ShiftStatesTravelThroughKeyAndMouseMessages)
{
    // Each shift state, the empty one included, must come back unchanged after being packed into
    // key data and unpacked.
    for (TShiftState s : {0u, unsigned(ssShift), unsigned(ssCtrl | ssAlt), unsigned(ssShift | ssAlt)})
        EXPECT_EQ(KeyDataToShiftState(KeyDataFromShiftState(s)), s);
    // Alt in particular sets bit 29 of the key data.
    EXPECT_TRUE(KeyDataFromShiftState(ssAlt) & (1 << 29));
    // The mouse-key form carries the three buttons as well as Shift, Alt and Ctrl.
    const TShiftState mouse = ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle;
    EXPECT_EQ(MouseKeysToShiftState(MouseKeysFromShiftState(mouse)), mouse);
    // Points far beyond 16 bits and negative ones keep their values.
    const std::intptr_t p = PointToLParam(-70000, 123456);
    EXPECT_EQ(LParamX(p), -70000);
    EXPECT_EQ(LParamY(p), 123456);
}

TEST(KeyPressTextTest, ControlCombinationsGiveControlCharacters)
{
    // Builds a key press that carries the given text, and returns the first UTF-16 unit that
    // KeyPressText gives, or -1 when it gives nothing.
    auto ch = [](Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        const QString c = KeyPressText(e);
        return c.isEmpty() ? -1 : int(c[0].unicode());
    };
    // Ctrl+V with the text 0x16 gives 22, and Ctrl+A with no text at all still gives 1, so the
    // control character follows from the key, not only from the text.
    EXPECT_EQ(ch(Qt::Key_V, Qt::ControlModifier, "\x16"), 22);
    EXPECT_EQ(ch(Qt::Key_A, Qt::ControlModifier, ""), 1);
    EXPECT_EQ(ch(Qt::Key_Return, Qt::ControlModifier, ""), 10);
    EXPECT_EQ(ch(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QString(QChar(0x20AC))), 0x20AC);  // AltGr
    // Alt alone gives no character, and neither does Ctrl with a digit, whereas Ctrl+Alt with text
    // passes that text through.
    EXPECT_EQ(ch(Qt::Key_E, Qt::AltModifier, "e"), -1);
    EXPECT_EQ(ch(Qt::Key_1, Qt::ControlModifier, "1"), -1);
    EXPECT_EQ(ch(Qt::Key_Eacute, {}, QString(QChar(0xE9))), 0xE9);
}

// A key's whole text is delivered: both halves of a pair, a dead key's accent and its letter.
TEST(KeyPressTextTest, AKeysWholeTextIsDelivered)
{
    // The first string is four UTF-8 bytes, which QString::fromUtf8 turns into two UTF-16 units;
    // the whole QString is compared, so dropping either unit fails.
    for (const char* utf8 : {"\xF0\x9F\x98\x80", "\xC2\xB4" "a", "ab"}) {
        const QString text = QString::fromUtf8(utf8);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        EXPECT_EQ(KeyPressText(e), text) << utf8;
    }
}

TEST(ShortCutTest, ShortCutsPackTheKeyWithItsModifiers)
{
    // Ctrl+Shift+S packs as 'S' plus the scCtrl and scShift bits, and ShortCutToKey splits it back
    // into the key and the shift state.
    const TShortCut sc = ShortCut('S', ssCtrl | ssShift);
    EXPECT_EQ(sc, 'S' | scCtrl | scShift);
    std::uint16_t key = 0;
    TShiftState shift = 0;
    ShortCutToKey(sc, key, shift);
    EXPECT_EQ(key, 'S');
    EXPECT_EQ(shift, TShiftState(ssCtrl | ssShift));
    EXPECT_EQ(ShortCutToKeySequence(sc), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // A key code of 0x1234 gives scNone rather than a packed value.
    EXPECT_EQ(ShortCut(0x1234, 0), scNone);
}

// The short-cut encoding against Qt's key sequences: the way there names the key Qt knows, the way
// back gives the same short-cut, keypad keys included.
struct KeySequenceCase {
    TShortCut shortCut;
    QKeySequence sequence;
};

// Each row must hold in both directions. VK_OEM_PLUS with Ctrl maps to Qt::Key_Equal, and keypad
// keys carry Qt::KeypadModifier in the sequence.
const KeySequenceCase kKeySequences[] = {
    {TShortCut('C' | scCtrl), QKeySequence(Qt::CTRL | Qt::Key_C)},
    {TShortCut(VK_INSERT | scShift), QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
    {TShortCut(VK_DELETE | scCtrl | scAlt), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Delete)},
    {TShortCut(VK_F1 + 3), QKeySequence(Qt::Key_F4)},
    {TShortCut(VK_RETURN | scCtrl), QKeySequence(Qt::CTRL | Qt::Key_Return)},
    {TShortCut(VK_ESCAPE), QKeySequence(Qt::Key_Escape)},
    {TShortCut((VK_NUMPAD0 + 5) | scCtrl), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5))},
    {TShortCut(VK_ADD | scShift), QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Plus))},
    {TShortCut(VK_OEM_PLUS | scCtrl), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
};

TEST(ShortCutTest, KeySequencesMapBothWays)
{
    for (const KeySequenceCase& c : kKeySequences) {
        SCOPED_TRACE(c.sequence.toString().toStdString());
        EXPECT_EQ(ShortCutToKeySequence(c.shortCut), c.sequence);
        EXPECT_EQ(ShortCutFromKeySequence(c.sequence), c.shortCut);
    }
}

TEST(ShortCutTest, WhatHasNoShortCutMapsToNone)
{
    EXPECT_TRUE(ShortCutToKeySequence(scNone).isEmpty());
    EXPECT_TRUE(ShortCutToKeySequence(TShortCut(0xFF | scCtrl)).isEmpty());  // no key of that code
    EXPECT_EQ(ShortCutFromKeySequence(QKeySequence()), scNone);
    // A sequence of two chords gives scNone, since a short-cut holds one key; so does a key that
    // has no virtual key.
    EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_C)), scNone);
    EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::CTRL | Qt::Key_Eacute)), scNone);
}

TEST(ShortCutTest, AKeyPressGivesTheShortCutItStandsFor)
{
    // The event carries no text, so only the key and its modifiers can decide the short-cut.
    auto of = [](Qt::Key key, Qt::KeyboardModifiers mods) {
        return ShortCutFromKeyEvent(QKeyEvent(QEvent::KeyPress, key, mods));
    };
    EXPECT_EQ(of(Qt::Key_V, Qt::ControlModifier), TShortCut('V' | scCtrl));
    EXPECT_EQ(of(Qt::Key_Backtab, Qt::ShiftModifier), TShortCut(VK_TAB | scShift));
    EXPECT_EQ(of(Qt::Key_7, Qt::KeypadModifier), TShortCut(VK_NUMPAD0 + 7));
    EXPECT_EQ(of(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), TShortCut('Z' | scCtrl | scShift));
}

TEST(TimerTest, RunsOnlyWhenEnabledWithAnIntervalAndAHandler)
{
    TTimer timer;
    // The timer starts enabled, as it runs below without a SetEnabled call, yet it does not run
    // until it has a handler.
    EXPECT_FALSE(timer.Running());  // no handler yet
    int ticks = 0;
    timer.SetInterval(5);
    // The handler receives the timer itself as sender.
    timer.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    EXPECT_TRUE(timer.Running());
    // ASSERT ends the test if two ticks do not arrive within WaitUntil's time.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    // After disabling, waiting must not add a single tick.
    const int stopped = ticks;
    testsupport::SpinFor(30);
    EXPECT_EQ(ticks, stopped);
    timer.SetEnabled(true);
    // The timer is enabled again but given an interval of 0, so a zero interval alone keeps it
    // from running.
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
}

TEST(TimerTest, AnExceptionFromOnTimerIsReportedAndTheTimerGoesOn)
{
    std::vector<std::string> reported;
    // The earlier reporter is kept so that it can be put back afterwards.
    auto previous = SetExceptionReporter([&](const std::string&, const std::string& message) { reported.push_back(message); });
    TTimer timer;
    int ticks = 0;
    timer.SetInterval(2);
    timer.SetOnTimer([&](TObject*) {
        // Only the first tick throws; reaching a second tick shows the timer kept running after
        // the exception.
        if (++ticks == 1) throw Exception("tick failed");
    });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ticks >= 2; }));
    // The reporter is put back before the assertions, because a failing ASSERT returns at once and
    // would leave installed a reporter that refers to the local vector.
    SetExceptionReporter(previous);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported[0], "tick failed");
}

}  // namespace
