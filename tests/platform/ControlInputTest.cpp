// Controls driven with real Qt input: mouse, keys, wheel, focus and context menus reach the
// handlers in the class library's terms.
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

#include "TestSupport.h"
#include "WheelTurn.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Condenses a shift state into one letter per flag, in a fixed order: upper case for keys, lower
// case for buttons and the double flag. An empty state prints as '-', so for example Shift with
// the left button down logs as 'Sl'.
std::string ShiftText(TShiftState s)
{
    std::string t;
    if (s & ssShift) t += 'S';
    if (s & ssAlt) t += 'A';
    if (s & ssCtrl) t += 'C';
    if (s & ssLeft) t += 'l';
    if (s & ssRight) t += 'r';
    if (s & ssMiddle) t += 'm';
    if (s & ssDouble) t += 'd';
    return t.empty() ? "-" : t;
}

// Any button that is neither left nor right prints as M.
const char* ButtonText(TMouseButton b) { return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M"; }

// Prints at least two upper-case hex digits, so 8 gives '08' and the logs can be compared as plain
// text.
std::string Hex(unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

// Writes down every handler call as a line.
class Recorder : public TCustomControl {
public:
    // The tab stop lets both Tab navigation and the window's initial focus reach each recorder.
    explicit Recorder(QWidget* parent = nullptr) : TCustomControl(parent) { SetTabStop(true); }
    std::vector<std::string> log;
    // Returned as is by WMGetDlgCode. At 0 the control asks for no special keys, so Tab moves the
    // focus and Escape goes to the parent's dialog-key handling first.
    unsigned dlgCode = 0;
    // When set, KeyDown zeroes the key, which suppresses the KeyPress that would follow.
    bool swallowKeyDown = false;
    // Run by the mouse-down, key-down and exit handlers after they logged: a test makes them fail.
    std::function<void()> fail;
    // Joins the lines with ' | ' so that a whole sequence compares against one string.
    std::string Log() const
    {
        std::string all;
        for (const auto& line : log) all += (all.empty() ? "" : " | ") + line;
        return all;
    }

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        log.push_back(std::string("down ") + ButtonText(b) + " " + ShiftText(s) + " " + std::to_string(x) + "," +
                      std::to_string(y));
        // Runs after logging, so a failing handler still leaves its line in the log.
        if (fail) fail();
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override
    {
        log.push_back(std::string("up ") + ButtonText(b) + " " + ShiftText(s) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    void MouseMove(TShiftState s, int x, int y) override
    {
        log.push_back("move " + ShiftText(s) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override
    {
        log.push_back("click");
        // Calls the base so that OnClick handlers set by tests, such as b's below, still run.
        TCustomControl::Click();
    }
    void DblClick() override { log.push_back("dblclick"); }
    void KeyDown(std::uint16_t& key, TShiftState s) override
    {
        log.push_back("keydown " + Hex(key) + " " + ShiftText(s));
        if (swallowKeyDown) key = 0;
        if (fail) fail();
    }
    void KeyPress(QChar& key) override { log.push_back("keypress " + Hex(key.unicode())); }
    void KeyUp(std::uint16_t& key, TShiftState s) override { log.push_back("keyup " + Hex(key) + " " + ShiftText(s)); }
    void DoEnter() override { log.push_back("enter"); }
    void DoExit() override
    {
        log.push_back("exit");
        if (fail) fail();
    }
    // Sets the result outright instead of combining it with the base class's answer.
    void WMGetDlgCode(TMessage& m) override { m.Result = dlgCode; }
};

class ControlInputTest : public ::testing::Test {
protected:
    // Each test starts with a shown, active form whose first recorder holds the focus with an
    // empty log. The initial enter is checked here so the tests can take it for granted.
    void SetUp() override
    {
        form.SetBounds(0, 0, 200, 100);
        a = new Recorder(&form);
        a->SetBounds(10, 10, 50, 30);
        b = new Recorder(&form);
        b->SetBounds(70, 10, 50, 30);
        form.Show();
        form.activateWindow();
        // Activation happens asynchronously, so the test waits for it before any focus check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The window gave the focus to its first control.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Focused(); }));
        EXPECT_EQ(a->Log(), "enter");
        // Cleared so that each test's expected log holds only its own events.
        a->log.clear();
    }
    TForm form;
    Recorder* a = nullptr;
    Recorder* b = nullptr;
};

TEST_F(ControlInputTest, ALeftClickIsDownClickUpWithTheShiftStateOfEachMoment)
{
    QTest::mouseClick(a, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 4));
    // The press reports the left button in its state and the release does not, since the button is
    // already up by then. The click comes between down and up.
    EXPECT_EQ(a->Log(), "down L Sl 3,4 | click | up L S 3,4");
    EXPECT_FALSE(a->MouseCapture());
}

TEST_F(ControlInputTest, ReleasingOutsideTheControlIsNoClick)
{
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(3, 4));
    // The press captures the mouse, so the release at 80,4, beyond a's 50-pixel width, still
    // reaches a, but without a click.
    EXPECT_TRUE(a->MouseCapture());
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(80, 4));
    EXPECT_EQ(a->Log(), "down L l 3,4 | up L - 80,4");
}

TEST_F(ControlInputTest, RightAndMiddleButtonsGiveNoClick)
{
    QTest::mouseClick(a, Qt::RightButton, Qt::ControlModifier, QPoint(1, 2));
    QTest::mouseClick(a, Qt::MiddleButton, Qt::AltModifier, QPoint(5, 6));
    EXPECT_EQ(a->Log(), "down R Cr 1,2 | up R C 1,2 | down M Am 5,6 | up M A 5,6");
}

TEST_F(ControlInputTest, ADoubleClickIsMarkedDouble)
{
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseDClick(a, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(2, 2));
    // The double-click event shows up as DblClick followed by a mouse-down flagged d, and it
    // produces no second click.
    EXPECT_EQ(a->Log(), "down L l 2,2 | click | up L - 2,2 | dblclick | down L ld 2,2 | up L - 2,2");
}

TEST_F(ControlInputTest, MovesWithoutAButtonReachMouseMove)
{
    QTest::mouseMove(a, QPoint(7, 8));
    // Hover moves arrive through the event loop, hence the wait. Only the last entry is checked,
    // since earlier moves may be logged as well.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !a->log.empty(); }));
    EXPECT_EQ(a->log.back(), "move - 7,8");
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    char ascii;  // typed as this character when not 0
    std::string expected;
};

// Reuses the focused-form fixture, with one key case per instance.
class ControlKeyTest : public ControlInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ControlKeyTest, AKeyIsKeyDownKeyPressKeyUp)
{
    a->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Focused(); }));
    a->log.clear();
    const KeyCase& c = GetParam();
    // A printable key is sent through the character overload so the event carries its text. The
    // others are sent with only a key code and modifiers.
    if (c.ascii)
        QTest::keyClick(a, c.ascii, c.modifiers);
    else
        QTest::keyClick(a, c.key, c.modifiers);
    EXPECT_EQ(a->Log(), c.expected);
}

// Expected logs use the Hex form of the key values. F5, the arrow, Delete and Alt with a letter
// log no key press, while Return, Backspace, Ctrl+V and the keypad digit do.
INSTANTIATE_TEST_SUITE_P(
    Keys, ControlKeyTest,
    ::testing::Values(KeyCase{"letter", Qt::Key_A, {}, 'a', "keydown 41 - | keypress 61 | keyup 41 -"},
                      // The modifier keys come down and up around the key, as on Windows.
                      KeyCase{"shifted_letter", Qt::Key_A, Qt::ShiftModifier, 'A',
                              "keydown 10 S | keydown 41 S | keypress 41 | keyup 41 S | keyup 10 -"},
                      KeyCase{"ctrl_v_is_control_character_22", Qt::Key_V, Qt::ControlModifier, 0,
                              "keydown 11 C | keydown 56 C | keypress 16 | keyup 56 C | keyup 11 -"},
                      KeyCase{"return", Qt::Key_Return, {}, 0, "keydown 0D - | keypress 0D | keyup 0D -"},
                      KeyCase{"backspace", Qt::Key_Backspace, {}, 0, "keydown 08 - | keypress 08 | keyup 08 -"},
                      KeyCase{"function_key_has_no_character", Qt::Key_F5, {}, 0, "keydown 74 - | keyup 74 -"},
                      KeyCase{"arrow", Qt::Key_Left, {}, 0, "keydown 25 - | keyup 25 -"},
                      KeyCase{"alt_letter_is_no_character", Qt::Key_X, Qt::AltModifier, 0,
                              "keydown 12 A | keydown 58 A | keyup 58 A | keyup 12 -"},
                      KeyCase{"keypad_digit", Qt::Key_5, Qt::KeypadModifier, 0,
                              "keydown 65 - | keypress 35 | keyup 65 -"},
                      KeyCase{"delete", Qt::Key_Delete, {}, 0, "keydown 2E - | keyup 2E -"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlInputTest, AKeyDownThatClearsTheKeyGetsNoKeyPress)
{
    a->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Focused(); }));
    a->log.clear();
    a->swallowKeyDown = true;
    QTest::keyClick(a, Qt::Key_A);
    // The key up still arrives, because only the key press depends on the result of the key down.
    EXPECT_EQ(a->Log(), "keydown 41 - | keyup 41 -");
}

TEST_F(ControlInputTest, EscapeGoesToTheParentsDialogKeyFirst)
{
    // Stands for a container that handles dialog keys: it counts each dialog key it receives and
    // marks Escape as handled through the result.
    struct Panel : TCustomControl {
        using TCustomControl::TCustomControl;
        int dialogKeys = 0;
        void CMDialogKey(TMessage& m) override
        {
            ++dialogKeys;
            if (m.WParam == VK_ESCAPE) m.Result = 1;
        }
    };
    auto* panel = new Panel(&form);
    panel->SetBounds(0, 50, 200, 50);
    auto* inner = new Recorder(panel);
    inner->SetBounds(0, 0, 50, 20);
    inner->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return inner->Focused(); }));
    inner->log.clear();
    QTest::keyClick(inner, Qt::Key_Escape);
    EXPECT_EQ(panel->dialogKeys, 1);
    // The panel handled Escape before the focused control saw it, so the control logged no key
    // down and no key press, only the key up.
    EXPECT_EQ(inner->Log(), "keyup 1B -");
    // A control that wants every key keeps Escape to itself.
    inner->dlgCode = DLGC_WANTALLKEYS;
    inner->log.clear();
    QTest::keyClick(inner, Qt::Key_Escape);
    // Still 1: with DLGC_WANTALLKEYS the dialog-key step is skipped altogether.
    EXPECT_EQ(panel->dialogKeys, 1);
    EXPECT_EQ(inner->Log(), "keydown 1B - | keypress 1B | keyup 1B -");
}

TEST_F(ControlInputTest, TabMovesTheFocusInTabOrderUnlessTheControlWantsTabs)
{
    auto* c = new Recorder(&form);
    c->SetBounds(130, 10, 50, 30);
    // Moving c to position 0 shifts a and b up by one each, as the next checks show.
    c->SetTabOrder(0);  // c, a, b
    EXPECT_EQ(c->TabOrder(), 0);
    EXPECT_EQ(a->TabOrder(), 1);
    EXPECT_EQ(b->TabOrder(), 2);
    // The release is sent to whichever widget has the focus after the press, because the press has
    // already moved it.
    auto tab = [](QWidget* from) {
        QTest::keyPress(from, Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    };
    tab(a);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return b->Focused(); }));
    tab(b);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return c->Focused(); }));
    // a logged only its exit and no key up, since the Tab release went to b, the new focus.
    EXPECT_EQ(a->Log(), "exit");
    EXPECT_EQ(b->log.front(), "enter");
    EXPECT_EQ(b->log.back(), "exit");

    c->dlgCode = DLGC_WANTTAB;
    c->log.clear();
    // With DLGC_WANTTAB, Tab is an ordinary key for c: the focus stays and all three key handlers
    // run.
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_TRUE(c->Focused());
    EXPECT_EQ(c->Log(), "keydown 09 - | keypress 09 | keyup 09 -");
}

TEST_F(ControlInputTest, AControlWithoutTabStopIsPassedOver)
{
    auto* c = new Recorder(&form);
    c->SetBounds(130, 10, 50, 30);
    b->SetTabStop(false);
    a->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Focused(); }));
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return c->Focused(); }));
    // b was passed over without entering or exiting, so its log stays empty.
    EXPECT_TRUE(b->log.empty());
}

TEST_F(ControlInputTest, AClickDoesNotFocusByItself)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(2, 2));
    // The focus stays on a even though b was clicked.
    EXPECT_FALSE(b->Focused());
}

TEST_F(ControlInputTest, SetFocusRefusesHiddenDisabledAndWindowlessControls)
{
    b->SetVisible(false);
    // Each refusal raises instead of being ignored, so a caller never goes on believing the focus
    // moved.
    EXPECT_THROW(b->SetFocus(), EInvalidOperation);
    a->SetEnabled(false);
    EXPECT_THROW(a->SetFocus(), EInvalidOperation);
    TGraphicControl graphic(&form);
    // A graphic control has no window of its own, so it reports that it cannot take the focus at
    // all.
    EXPECT_FALSE(graphic.CanFocus());
}

TEST_F(ControlInputTest, TheWheelGoesToTheParentWhenTheControlLeavesItUnhandled)
{
    auto* parent = new TCustomControl(&form);
    parent->SetBounds(0, 50, 100, 50);
    auto* child = new TCustomControl(parent);
    child->SetBounds(5, 5, 20, 20);
    std::vector<std::string> seen;
    bool childHandles = false;
    // The position logged is the global screen point, not the local 3,4, as the expectation built
    // from mapToGlobal shows.
    child->OnMouseWheel = [&](TObject*, TShiftState s, int delta, TPoint pos, bool& handled) {
        seen.push_back("child " + std::to_string(delta) + " " + ShiftText(s) + " " + std::to_string(pos.X) + "," +
                       std::to_string(pos.Y));
        // Leaving handled false passes the same turn on to the parent.
        handled = childHandles;
    };
    parent->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        seen.push_back("parent " + std::to_string(delta));
        handled = true;
    };
    const QPoint local(3, 4);
    const QPoint global = child->mapToGlobal(local);
    auto wheel = [&](int delta) { testsupport::TurnWheel(child, delta, local, Qt::Vertical, Qt::ControlModifier); };
    wheel(-30);
    childHandles = true;
    wheel(120);
    const std::string at = std::to_string(global.x()) + "," + std::to_string(global.y());
    // The first turn, left unhandled by the child, reaches the parent with the same delta. The
    // second is handled by the child and stops there.
    EXPECT_EQ(seen, (std::vector<std::string>{"child -30 C " + at, "parent -30", "child 120 C " + at}));
}

TEST_F(ControlInputTest, MouseEnterAndLeaveFireTheirEventsAndTellTheParent)
{
    std::vector<std::string> seen;
    a->OnMouseEnter = [&](TObject*) { seen.push_back("enter"); };
    a->OnMouseLeave = [&](TObject*) { seen.push_back("leave"); };
    struct Parent : TCustomControl {
        using TCustomControl::TCustomControl;
        std::vector<std::string>* seen = nullptr;
        TControl* child = nullptr;
        void CMMouseEnter(TMessage& m) override
        {
            // LParam carries the control the mouse entered, which lets the parent tell a child's
            // enter apart from its own.
            if (m.LParam == std::intptr_t(child)) seen->push_back("parent hears enter");
            // Calls the base so the parent's usual enter handling still runs.
            TCustomControl::CMMouseEnter(m);
        }
    };
    Parent parent;
    parent.seen = &seen;
    auto* child = new TCustomControl(&parent);
    parent.child = child;
    // Sent straight to the control instead of moving the cursor, so the result does not depend on
    // where the pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), a->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(a, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(a, &leave);
    QEnterEvent enterChild(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(child, &enterChild);
    // a belongs to the form, not to a Parent, so its enter and leave reach no Parent. The parent
    // line comes only from the child's enter.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave", "parent hears enter"}));
}

TEST_F(ControlInputTest, AFocusChangeExitsTheOldControlAndEntersTheNew)
{
    b->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return b->Focused(); }));
    EXPECT_EQ(a->Log(), "exit");
    EXPECT_EQ(b->Log(), "enter");
    EXPECT_EQ(form.ActiveControl(), b);
    // Both the form and the screen track the newly focused control.
    EXPECT_EQ(Screen().ActiveControl(), b);
}

// ---- the catch boundary ---------------------------------------------------------------------

struct CapturedReports {
    std::vector<std::string> reports;
    ExceptionReporter previous;
    // Installs a reporter that records class name and message for each reported exception, and
    // keeps the reporter it replaced. The destructor restores that one so later tests report as
    // before.
    CapturedReports()
    {
        previous = SetExceptionReporter([this](const std::string& c, const std::string& m) { reports.push_back(c + ": " + m); });
    }
    ~CapturedReports() { SetExceptionReporter(previous); }
};

// What a handler raises stops at the control's event(): it is reported, the rest of that event is
// not handled, and the next event arrives as usual. An abort ends the handling without a report.
TEST_F(ControlInputTest, AHandlerThatRaisesIsReportedAndTheNextEventArrives)
{
    CapturedReports captured;
    a->fail = [] { throw EConvertError("'q' is not a valid key"); };
    QTest::keyClick(a, Qt::Key_Q);
    // The key up is an event of its own, so it still arrives after the failed key down.
    EXPECT_EQ(a->Log(), "keydown 51 - | keyup 51 -");  // no key press after the failed key-down
    EXPECT_EQ(captured.reports, (std::vector<std::string>{"EConvertError: 'q' is not a valid key"}));
    a->log.clear();
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(a->Log(), "down L l 3,4 | click | up L - 3,4");  // the release is an event of its own
    // The second report comes from the mouse-down handler. Only the press event was cut short.
    EXPECT_EQ(captured.reports.size(), 2u);
    a->log.clear();
    a->fail = [] { Abort(); };
    QTest::keyClick(a, Qt::Key_Q);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(a->Log(), "keydown 51 - | keyup 51 - | down L l 3,4 | click | up L - 3,4");
    // Abort stops the handling in the same way but adds no report.
    EXPECT_EQ(captured.reports.size(), 2u);
}

// ---- keeping the focus on an invalid exit --------------------------------------------------

// A control whose exit fails keeps the focus: Qt moved it already, so it comes back on the next
// turn of the event loop. The control visited meanwhile neither enters nor exits, and the control
// that kept the focus does not enter again.
TEST_F(ControlInputTest, AFailedExitTakesTheFocusBack)
{
    CapturedReports captured;
    a->fail = [] { throw EConvertError("invalid input"); };
    QTest::keyPress(a, Qt::Key_Tab);
    // Right after the key press the exit has failed and the focus is on its way back, so focus
    // notices are held until it arrives.
    EXPECT_TRUE(a->FocusNoticesHeld());  // the focus is on its way back
    ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Focused() && !a->FocusNoticesHeld(); }));
    QTest::keyRelease(a, Qt::Key_Tab);
    // a logs no enter because it never really lost the focus, and b logs nothing even though Qt
    // focused it briefly.
    EXPECT_EQ(a->Log(), "exit | keyup 09 -");
    EXPECT_EQ(b->Log(), "");
    EXPECT_EQ(captured.reports, (std::vector<std::string>{"EConvertError: invalid input"}));

    // Valid now: the next Tab leaves as usual.
    a->log.clear();
    a->fail = nullptr;
    QTest::keyPress(a, Qt::Key_Tab);
    // No wait is needed: a successful exit lets the focus move during the key press itself.
    ASSERT_TRUE(b->Focused());
    QTest::keyRelease(b, Qt::Key_Tab);
    EXPECT_EQ(a->Log(), "exit");
    EXPECT_EQ(b->Log(), "enter | keyup 09 -");
}

TEST_F(ControlInputTest, AnAbortedExitKeepsTheFocusSilently)
{
    CapturedReports captured;
    a->fail = [] { Abort(); };
    // The abort from the exit reaches the caller of SetFocus instead of being reported.
    EXPECT_THROW(b->SetFocus(), EAbort);  // the request ends with the exit
    ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Focused() && !a->FocusNoticesHeld(); }));
    EXPECT_TRUE(captured.reports.empty());
    EXPECT_EQ(a->Log(), "exit");
    EXPECT_EQ(b->Log(), "");
}

// What asked for the focus ends when the control that has it keeps it: a click handler that moves
// the focus on does not go on as if it had moved.
TEST_F(ControlInputTest, SetFocusAbortsTheActionThatAskedWhenTheExitFails)
{
    CapturedReports captured;
    a->fail = [] { throw EConvertError("invalid input"); };
    bool afterSetFocus = false;
    b->OnClick = [&](TObject*) {
        b->SetFocus();
        afterSetFocus = true;
    };
    QTest::mouseClick(b, Qt::LeftButton);
    // The click handler ended inside SetFocus, so the line after it never ran.
    EXPECT_FALSE(afterSetFocus);
    EXPECT_EQ(captured.reports.size(), 1u);  // the exit's error, and nothing for the abort
    ASSERT_TRUE(testsupport::WaitUntil([&] { return a->Focused() && !a->FocusNoticesHeld(); }));
}

// A window that closes with a result first has its focused control exit: a failed exit keeps
// the focus where it is, a good one gives it up so that no second exit is owed later.
struct ExitCase {
    const char* name;
    std::function<void()> fail;
    // True when ExitFocusedControl is expected to report that the focus was given up.
    bool left;
    // Reports expected from the exit: one for a raised error, none for an abort or a success.
    std::size_t reports;
};

class ExitFocusedControlTest : public ControlInputTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitFocusedControlTest, TheFocusedControlExitsOrKeepsTheFocus)
{
    const ExitCase& c = GetParam();
    CapturedReports captured;
    a->fail = c.fail;
    // Returns whether the exit succeeded. Either way, the exit handler runs exactly once.
    EXPECT_EQ(ExitFocusedControl(&form), c.left);
    EXPECT_EQ(a->Log(), "exit");
    EXPECT_EQ(captured.reports.size(), c.reports);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !a->FocusNoticesHeld(); }));
    EXPECT_EQ(a->Focused(), !c.left);
    EXPECT_EQ(b->Log(), "");

    a->log.clear();
    a->fail = nullptr;
    b->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return b->Focused(); }));
    // After a good exit a no longer has the focus, so moving the focus to b does not call a's exit
    // a second time.
    EXPECT_EQ(a->Log(), c.left ? "" : "exit");
    EXPECT_EQ(b->Log(), "enter");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitFocusedControlTest,
    ::testing::Values(ExitCase{"Valid", nullptr, true, 0},
                      ExitCase{"Invalid", [] { throw EConvertError("invalid input"); }, false, 1},
                      ExitCase{"Aborted", [] { Abort(); }, false, 0}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(ControlInputTest, AWindowWithoutAFocusedControlHasNothingToExit)
{
    TForm empty;
    // A form without a focused control and a null window both count as a successful exit.
    EXPECT_TRUE(ExitFocusedControl(&empty));
    EXPECT_TRUE(ExitFocusedControl(nullptr));
    EXPECT_EQ(a->Log(), "");
}

// ---- context menu ---------------------------------------------------------------------------

class ContextMenuTest : public ControlInputTest {
protected:
    // Gives a a popup menu, owned by a separate component, with a single Copy item bound to Ctrl+C
    // that counts its clicks.
    void SetUp() override
    {
        ControlInputTest::SetUp();
        menu = new TPopupMenu(&owner);
        auto item = std::make_unique<TMenuItem>();
        item->SetCaption("Copy");
        item->SetShortCut(ShortCut('C', ssCtrl));
        item->OnClick = [this](TObject*) { ++clicks; };
        menu->Items().Add(std::move(item));
        a->SetPopupMenu(menu);
    }
    // Sends a mouse context-menu event at a local point straight to the control, with the global
    // position computed from that point.
    void RightClickContextMenu(TControl* control, QPoint at)
    {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &e);
    }
    TComponent owner;
    TPopupMenu* menu = nullptr;
    int clicks = 0;
};

TEST_F(ContextMenuTest, TheControlsPopupMenuOpensAtTheMouseAndRunsTheChosenItem)
{
    RightClickContextMenu(a, QPoint(5, 6));
    // The Qt menu exists only once the popup has been shown, which the handled case below confirms
    // by finding it null.
    ASSERT_NE(menu->Menu(), nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return menu->Menu()->isVisible(); }));
    // The menu opens at the global form of the clicked point.
    EXPECT_EQ(menu->Menu()->pos(), a->mapToGlobal(QPoint(5, 6)));
    EXPECT_EQ(menu->PopupComponent(), a);
    QAction* copy = menu->Menu()->actions().at(0);
    QTest::mouseClick(menu->Menu(), Qt::LeftButton, {}, menu->Menu()->actionGeometry(copy).center());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return clicks == 1; }));
}

TEST_F(ContextMenuTest, DoContextPopupThatHandlesTheRequestKeepsTheMenuClosed)
{
    TPoint asked{};
    a->OnContextPopup = [&](TObject*, TPoint p, bool& handled) {
        asked = p;
        handled = true;
    };
    RightClickContextMenu(a, QPoint(5, 6));
    // The handler claimed the request, so the menu was never built.
    EXPECT_EQ(menu->Menu(), nullptr);
    EXPECT_EQ(asked, (TPoint{5, 6}));
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), a->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(a, &byKey);
    // A keyboard request has no mouse point, and the handler receives -1,-1 in its place.
    EXPECT_EQ(asked, (TPoint{-1, -1}));
}

TEST_F(ContextMenuTest, AControlWithoutAMenuLeavesTheRequestToItsParent)
{
    auto* child = new TCustomControl(a);
    child->SetBounds(0, 0, 10, 10);
    RightClickContextMenu(child, QPoint(2, 2));
    ASSERT_NE(menu->Menu(), nullptr);
    // The child has no menu, so the request climbs to a, and the menu opens at the child's clicked
    // point.
    EXPECT_EQ(menu->Menu()->pos(), child->mapToGlobal(QPoint(2, 2)));
}

TEST_F(ContextMenuTest, AFreedMenuIsForgottenEvenAfterItPoppedUpForTheControl)
{
    RightClickContextMenu(a, QPoint(5, 6));
    ASSERT_EQ(menu->PopupComponent(), a);
    menu->SetPopupComponent(nullptr);
    delete menu;
    // Deleting the menu cleared a's reference to it, so the next right click finds nothing to
    // show.
    EXPECT_EQ(a->PopupMenu(), nullptr);
    RightClickContextMenu(a, QPoint(5, 6));  // nothing to show, nothing breaks
}

TEST_F(ContextMenuTest, AMenuForgetsTheControlItPoppedUpForWhenTheControlGoes)
{
    auto* c = new Recorder(&form);
    c->SetPopupMenu(menu);
    RightClickContextMenu(c, QPoint(1, 1));
    ASSERT_EQ(menu->PopupComponent(), c);
    c->SetPopupMenu(nullptr);
    delete c;
    // Deleting the control cleared the menu's reference to it, even though the control no longer
    // named the menu as its popup.
    EXPECT_EQ(menu->PopupComponent(), nullptr);
}

TEST_F(ContextMenuTest, ShortCutsOfEnabledVisibleItemsRunThem)
{
    // Built by hand as key-down messages for C, with key data encoding Ctrl or no modifier.
    const TMessage ctrlC{WM_KEYDOWN, 'C', KeyDataFromShiftState(ssCtrl), 0, nullptr};
    const TMessage plainC{WM_KEYDOWN, 'C', KeyDataFromShiftState(0), 0, nullptr};
    EXPECT_FALSE(menu->IsShortCut(plainC));
    // A matching shortcut both returns true and runs the item's click.
    EXPECT_TRUE(menu->IsShortCut(ctrlC));
    EXPECT_EQ(clicks, 1);
    menu->Items().Items(0)->SetEnabled(false);
    // The shortcut of a disabled item no longer matches, and the click does not run.
    EXPECT_FALSE(menu->IsShortCut(ctrlC));
    EXPECT_EQ(clicks, 1);
}

}  // namespace

// ---- drag and drop --------------------------------------------------------------------------

namespace {

class PlatformDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source starts drags by itself and shows the multi-drag cursor over a target that
        // accepts. The target accepts only this source and logs drops, and the source logs its
        // press and the end of each drag.
        form.SetBounds(0, 0, 300, 120);
        source.SetBounds(0, 0, 100, 100);
        source.SetDragMode(TDragMode::dmAutomatic);
        source.SetDragCursor(crMultiDrag);
        target.SetBounds(150, 0, 100, 100);
        source.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
        source.OnEndDrag = [this](TObject*, TObject* t, int x, int y) {
            log.push_back(std::string("end ") + (t == &target ? "target " : "nowhere ") + std::to_string(x) + "," +
                          std::to_string(y));
        };
        target.OnDragOver = [this](TObject*, TObject* s, int, int, TDragState, bool& accept) {
            accept = s == &source;
        };
        target.OnDragDrop = [this](TObject*, TObject* s, int x, int y) {
            log.push_back(std::string("drop ") + (s == &source ? "source " : "? ") + std::to_string(x) + "," +
                          std::to_string(y));
        };
        form.Show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Moves the real cursor and also sends a move event, so code that reads either one sees the
    // same point.
    void Move(QPoint p)
    {
        QCursor::setPos(source.mapToGlobal(p));
        QTest::mouseMove(&source, p);
    }
    // Unlike Recorder::Log, this clears the log after joining, so each check sees only what
    // happened since the previous one.
    std::string Log()
    {
        std::string all;
        for (const auto& line : log) all += (all.empty() ? "" : " | ") + line;
        log.clear();
        return all;
    }

    TForm form;
    TCustomControl source{&form}, target{&form};
    std::vector<std::string> log;
};

}  // namespace

TEST_F(PlatformDragTest, AnAutomaticDragTakesThePressAndDropsTheControlOnTheTarget)
{
    QCursor::setPos(source.mapToGlobal(QPoint(10, 10)));
    QTest::mousePress(&source, Qt::LeftButton, {}, QPoint(10, 10));
    // The press alone does not start a drag.
    EXPECT_FALSE(source.Dragging());
    Move({12, 12});  // within the threshold
    EXPECT_FALSE(source.Dragging());
    Move({20, 10});
    // Ten pixels to the right passes the threshold that two pixels in each direction did not.
    ASSERT_TRUE(source.Dragging());
    // Over the source itself nothing accepts, hence the no-drop cursor.
    EXPECT_EQ(Screen().Cursor(), crNoDrop);
    Move({160, 10});
    EXPECT_EQ(Screen().Cursor(), crMultiDrag);  // the source's drag cursor over a taker
    QTest::mouseRelease(&source, Qt::LeftButton, {}, QPoint(160, 10));
    // Both the drop and the end report 10,10 in the target's coordinates: 160 minus the target's
    // left edge of 150.
    EXPECT_EQ(Log(), "drop source 10,10 | end target 10,10");
    EXPECT_FALSE(source.Dragging());
    EXPECT_FALSE(source.MouseCapture());
    // Ending the drag releases the capture and restores the default cursor.
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST_F(PlatformDragTest, ASourceFreedDuringTheDragEndsItQuietly)
{
    auto doomed = std::make_unique<TCustomControl>(&form);
    doomed->SetBounds(0, 0, 100, 100);
    doomed->show();
    bool ended = false;
    doomed->OnEndDrag = [&](TObject*, TObject*, int, int) { ended = true; };
    // The drag starts at once, as CurrentDrag confirms, with no mouse movement needed.
    doomed->BeginDrag(true);
    ASSERT_NE(TControl::CurrentDrag(), nullptr);
    doomed.reset();
    // Deleting the source clears the current drag without calling OnEndDrag and restores the
    // default cursor.
    EXPECT_EQ(TControl::CurrentDrag(), nullptr);
    EXPECT_FALSE(ended);
    EXPECT_EQ(Screen().Cursor(), crDefault);
}
