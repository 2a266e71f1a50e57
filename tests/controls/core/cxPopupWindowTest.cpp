// The custom popup window driven with real Qt input offscreen: where it opens, what closes it
// (a click outside, Escape, the owner hidden, the application deactivated, another window taking
// the activation) and the application event filter that lives only while popups are open.
#include "controls/core/cxContainer.h"

#include "platform/ApplicationCore.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

#include "TestSupport.h"

#include <QApplication>
#include <QListView>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// A control that writes down its mouse downs and key downs.
class Target : public TCustomControl {
public:
    // Being a tab stop lets a Target take the focus inside a popup, and so receive key downs.
    explicit Target(QWidget* parent) : TCustomControl(parent) { SetTabStop(true); }
    // Must be set before any mouse or key event reaches the control, because both handlers write
    // through it without a check.
    std::vector<std::string>* log = nullptr;
    std::string name;

protected:
    void MouseDown(TMouseButton, TShiftState, int, int) override { log->push_back(name + " down"); }
    void KeyDown(std::uint16_t& key, TShiftState shift) override
    {
        // The key is logged as its number, with " alt" added while Alt is held, so key tests
        // compare strings such as "target key N alt".
        log->push_back(name + " key " + std::to_string(key) + ((shift & ssAlt) ? " alt" : ""));
    }
};

// Each override returns a public flag, so a test can change between steps how the popup answers a
// closing click, a close query or the work-area question.
class TestPopup : public TcxCustomPopupWindow {
public:
    using TcxCustomPopupWindow::TcxCustomPopupWindow;
    bool consumes = false;
    bool allowClose = true;
    bool shrinks = false;
    bool ConsumesClosingClick(QWidget*, unsigned, const TPoint&, TShiftState) override { return consumes; }
    bool CloseQuery() override { return allowClose; }
    bool ShrinksToWorkArea() const override { return shrinks; }
    // The window goes and the popup stays, as when the window system takes it away.
    void DestroyWindow() { destroy(); }
};

class CustomPopupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The owner edit sits near the form's top and the logging control 150 pixels down. A click
        // on the logging control therefore lies outside both the owner and a popup opened below
        // it.
        form.SetBounds(100, 100, 320, 240);
        owner = new TEdit(&form);
        owner->SetBounds(20, 20, 120, 22);
        other = new Target(&form);
        other->SetBounds(20, 150, 100, 40);
        other->log = &log;
        other->name = "other";
        popup = std::make_unique<TestPopup>(owner);
        list = new TListBox(popup.get());
        // The list is the popup's only control, and the popup is expected to take its 150 by 96
        // size.
        list->SetBounds(0, 0, 150, 96);
        for (int i = 0; i < 20; ++i) list->Items().Add(QStringLiteral("line %1").arg(i));
        // Every open and close writes to log, so tests can check the order of these events against
        // clicks and keys.
        popup->OnShowing = [this](TObject*) { log.push_back("showing"); };
        popup->OnShown = [this](TObject*) { log.push_back("shown"); };
        popup->OnClosing = [this](TObject*) { log.push_back("closing"); };
        popup->OnClosed = [this](TObject*) { log.push_back("closed"); };
        form.Show();
        form.activateWindow();
        // Tests start from an active form with the owner focused, so any later change of
        // activation or focus comes from the popup.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        owner->SetFocus();
    }
    // The popup goes first, while log is still alive. As the last member, log would otherwise be
    // destroyed before the popup whose handlers write to it.
    void TearDown() override { popup.reset(); }

    void Open()
    {
        // Opening with no control leaves the choice of focus to the popup. A failing ASSERT here
        // returns only from this helper, not from the test. Clearing log leaves only what the test
        // itself causes.
        popup->OpenPopupWithFocus(nullptr);
        ASSERT_TRUE(popup->IsOpen());
        ASSERT_TRUE(QTest::qWaitForWindowActive(popup.get()));
        log.clear();
    }
    TRect OwnerOnScreen() const
    {
        const TPoint o = owner->ClientToScreen({0, 0});
        // Built from the owner's client origin on screen plus its size; the framed-owner test
        // checks the outer frame separately.
        return Bounds(o.X, o.Y, owner->Width(), owner->Height());
    }
    std::string Log() const { return testsupport::JoinedLog(log); }
    // Another form of the program takes the activation.
    static void ActivateAnother(TForm& another)
    {
        // Placed at x 500, clear of the form and its popup, and waited on until active, because
        // the tests need an activation that has really happened.
        another.SetBounds(500, 100, 100, 100);
        another.Show();
        another.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&another));
    }
    // Opens the popup with a logging control of its own focused.
    Target* OpenWithTarget()
    {
        // The target lies at y 100, below the 96-pixel list, and is passed to OpenPopupWithFocus
        // so that it holds the focus instead of the list. EXPECT is used here rather than ASSERT
        // because gtest's ASSERT needs a function that returns void.
        auto* target = new Target(popup.get());
        target->SetBounds(0, 100, 40, 20);
        target->log = &log;
        target->name = "target";
        popup->OpenPopupWithFocus(target);
        EXPECT_TRUE(QTest::qWaitForWindowActive(popup.get()));
        EXPECT_TRUE(target->Focused());
        log.clear();
        return target;
    }

    TForm form;
    TEdit* owner = nullptr;
    Target* other = nullptr;
    std::unique_ptr<TestPopup> popup;
    TListBox* list = nullptr;
    std::vector<std::string> log;
};

TEST_F(CustomPopupWindowTest, OpensBelowItsOwnerAroundItsControlsWithTheFirstTabStopFocused)
{
    // The application event filter exists only while a popup is open, so it is absent before the
    // first open.
    EXPECT_FALSE(PopupEventFilterInstalled());
    popup->OpenPopupWithFocus(nullptr);
    // Both events have fired by the time OpenPopupWithFocus returns, before any waiting.
    EXPECT_EQ(Log(), "showing | shown");
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(PopupEventFilterInstalled());
    const TRect o = OwnerOnScreen();
    // Left is aligned with the owner's left and top with its bottom edge. The size is the list's
    // 150 by 96, so the popup wraps its controls.
    EXPECT_EQ(popup->Left(), o.Left);
    EXPECT_EQ(popup->Top(), o.Bottom);
    EXPECT_EQ(popup->Width(), 150);
    EXPECT_EQ(popup->Height(), 96);
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup.get()));
    // The list is the first tab stop, so opening with no control focuses it, and the popup reports
    // it as its focused control.
    EXPECT_TRUE(list->Focused());
    EXPECT_EQ(popup->FocusedControl(), list);
    EXPECT_TRUE(popup->Focused());
}

TEST_F(CustomPopupWindowTest, FlipsAboveItsOwnerAtTheBottomOfTheWorkArea)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // A 70-pixel form placed 80 pixels above the work area's bottom leaves less room below the
    // owner than the popup's 96 pixels, which the ASSERT confirms. qWait(0) lets the move take
    // effect first.
    form.SetBounds(100, work.bottom() - 80, 320, 70);
    QTest::qWait(0);
    popup->OpenPopupWithFocus(nullptr);
    const TRect o = OwnerOnScreen();
    ASSERT_GT(o.Bottom + 96, work.bottom());
    // Flipped, the popup's bottom edge meets the owner's top, while its left stays aligned.
    EXPECT_EQ(popup->Top() + popup->Height(), o.Top);
    EXPECT_EQ(popup->Left(), o.Left);
}

TEST_F(CustomPopupWindowTest, APopupOfAFramedOwnerOpensBelowTheOwnersFrame)
{
    auto* framed = new TListBox(&form);
    framed->SetBounds(160, 20, 120, 60);
    // With a single border, the list box's client area starts inside its frame, as the next ASSERT
    // checks.
    ASSERT_EQ(framed->BorderStyle(), TBorderStyle::bsSingle);
    TestPopup second(framed);
    auto* inner = new Target(&second);
    inner->SetBounds(0, 0, 40, 40);
    second.OpenPopupWithFocus(nullptr);
    const QPoint corner = framed->mapToGlobal(QPoint(0, 0));
    ASSERT_NE(framed->ClientToScreen({0, 0}).X, corner.x());  // the client area starts inside the frame
    // The popup lines up with the outer corner from mapToGlobal and opens below the full height,
    // frame included, not below the client area.
    EXPECT_EQ(second.Left(), corner.x());
    EXPECT_EQ(second.Top(), corner.y() + framed->Height());
}

TEST_F(CustomPopupWindowTest, AShrinkingPopupKeepsToTheSpaceBelowThePoint)
{
    // Not adjustable, the popup keeps the size set here: 50 pixels taller than the work area. Its
    // owner bounds lie 30 pixels above the work area's top.
    popup->shrinks = true;
    popup->SetAdjustable(false);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    popup->SetBounds(0, 0, 150, work.height() + 50);
    popup->SetOwnerBounds(Bounds(work.left() + 10, work.top() - 30, 50, 20));
    popup->OpenPopupWithFocus(nullptr);
    // The popup is moved down to the work area's top and shortened to end at its bottom, so all of
    // it lies inside.
    EXPECT_EQ(popup->Top(), work.top());
    EXPECT_EQ(popup->Top() + popup->Height(), work.top() + work.height());
}

TEST_F(CustomPopupWindowTest, AShrinkingPopupWiderThanTheWorkAreaKeepsInsideItsRightEdge)
{
    popup->shrinks = true;
    popup->SetAdjustable(false);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Here the popup is 60 pixels wider than the work area. It is expected to start at the work
    // area's left and be narrowed to end at its right edge.
    popup->SetBounds(0, 0, work.width() + 60, 96);
    popup->SetOwnerBounds(Bounds(work.left() + 10, work.top() + 20, 50, 20));
    popup->OpenPopupWithFocus(nullptr);
    EXPECT_EQ(popup->Left(), work.left());
    EXPECT_EQ(popup->Left() + popup->Width(), work.left() + work.width());
}

struct TopMostCase {
    const char* name;
    // The first three fields are the inputs. staysOnTop is what both the popup and its Qt window
    // flags must show.
    bool captureFocus, topMost, ownerFormOnTop;
    bool staysOnTop;
};

class PopupTopMostTest : public CustomPopupWindowTest, public ::testing::WithParamInterface<TopMostCase> {};

TEST_P(PopupTopMostTest, AFocusCapturingPopupStaysOnTopOnlyWhenMadeTopMostAndItsOwnersFormIs)
{
    const TopMostCase& c = GetParam();
    if (c.ownerFormOnTop) form.SetFormStyle(TFormStyle::fsStayOnTop);
    popup->SetFocusCapturing(c.captureFocus);
    popup->SetTopMost(c.topMost);
    popup->OpenPopupWithFocus(nullptr);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->StaysOnTop(), c.staysOnTop);
    // Both the popup's own answer and the native window hint are checked, so the two must agree.
    EXPECT_EQ(bool(popup->windowFlags() & Qt::WindowStaysOnTopHint), c.staysOnTop);
}

// A popup stays on top only when it captures the focus, is top-most and sits over a stay-on-top
// form, or when it never takes the focus at all. Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PopupTopMostTest,
    ::testing::Values(TopMostCase{"not_top_most", true, false, false, false},
                      TopMostCase{"top_most_over_a_normal_form", true, true, false, false},
                      TopMostCase{"top_most_over_a_form_on_top", true, true, true, true},
                      TopMostCase{"not_top_most_over_a_form_on_top", true, false, true, false},
                      TopMostCase{"never_activating_floats_on_top", false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomPopupWindowTest, AClickOutsideClosesThePopupAndGoesOnAndTheFilterGoes)
{
    Open();
    // The log order shows the popup closing before the click reaches the other control, which
    // still gets it. The filter is removed once no popup is open.
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Log(), "closing | closed | other down");
    EXPECT_FALSE(PopupEventFilterInstalled());
}

TEST_F(CustomPopupWindowTest, APopupThatConsumesTheClosingClickKeepsItFromTheWindow)
{
    Open();
    // Consuming the click keeps it from the other control. Because the click was not on the owner,
    // JustClosed stays false.
    popup->consumes = true;
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(Log(), "closing | closed");
    EXPECT_FALSE(popup->JustClosed());
}

TEST_F(CustomPopupWindowTest, AClickOnTheOwnerClosesAndMarksThePopupJustClosed)
{
    Open();
    popup->consumes = true;
    // A consumed click on the owner's native widget also closes the popup, but unlike a click
    // elsewhere it sets JustClosed.
    QTest::mouseClick(owner->NativeWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(popup->JustClosed());
}

TEST_F(CustomPopupWindowTest, AClickInsideThePopupLeavesItOpen)
{
    Open();
    // A click on the list's viewport, inside the popup, selects the first line and leaves the
    // popup open.
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(CustomPopupWindowTest, EscapeClosesThePopupAndTheOwnerHasTheFocusAgain)
{
    Open();
    // Escape goes to whichever widget has the focus inside the popup. Afterwards the owner's form
    // is active again and the owner is focused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(owner->Focused());
}

TEST_F(CustomPopupWindowTest, HidingTheOwnerClosesItsPopupAndThoseOpenedAfterIt)
{
    Open();
    // The second popup is owned by the list inside the first, so it opens after the first. Its
    // Target gives it a control to wrap.
    TestPopup second(list);
    auto* inner = new Target(&second);
    inner->SetBounds(0, 0, 40, 40);
    second.OpenPopupWithFocus(nullptr);
    ASSERT_TRUE(second.IsOpen());
    // Hiding the first popup's owner closes both popups and leaves the list of open popups empty.
    owner->Hide();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(OpenPopupWindows().empty());
}

TEST_F(CustomPopupWindowTest, HidingThePopupsOwnControlClosesOnlyThePopupItOwns)
{
    Open();
    TestPopup second(list);
    auto* inner = new Target(&second);
    inner->SetBounds(0, 0, 40, 40);
    second.OpenPopupWithFocus(nullptr);
    // Hiding the list, which owns the second popup, closes only that popup. The first popup, which
    // holds the list, stays open.
    list->Hide();
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_FALSE(second.IsOpen());
}

TEST_F(CustomPopupWindowTest, ANonModalPopupTakesOnlyItsAltKeys)
{
    // With modal mode off, Alt+Down and a plain X reach the target, while Alt+X does not and no
    // Alt press is logged.
    popup->SetModalMode(false);
    Target* target = OpenWithTarget();
    QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(target, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(target, Qt::Key_X);
    EXPECT_EQ(Log(), "target key " + std::to_string(VK_DOWN) + " alt | target key " + std::to_string('X'));
}

TEST_F(CustomPopupWindowTest, AModalPopupDropsAltAltEnterAndAltSpaceAndTakesOtherAltKeys)
{
    Target* target = OpenWithTarget();
    const std::string alt = " alt";
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string logged;
    } cases[] = {
        {Qt::Key_Alt, Qt::NoModifier, ""},
        {Qt::Key_Return, Qt::AltModifier, ""},
        {Qt::Key_Space, Qt::AltModifier, ""},
        {Qt::Key_X, Qt::AltModifier, "target key " + std::to_string('X') + alt},
        {Qt::Key_Down, Qt::AltModifier, "target key " + std::to_string(VK_DOWN) + alt},
        {Qt::Key_Return, Qt::NoModifier, "target key " + std::to_string(VK_RETURN)},
        {Qt::Key_Space, Qt::ControlModifier,
         "target key " + std::to_string(VK_CONTROL) + " | target key " + std::to_string(VK_SPACE)},
    };
    // Each key is pressed and released on its own, with the log cleared first, so each case sees
    // only its own key. An empty expectation means the target got nothing. Ctrl+Space logs the
    // Ctrl press too, because QTest presses the modifier key first.
    for (const Case& c : cases) {
        log.clear();
        QTest::keyPress(target, c.key, c.modifiers);
        QTest::keyRelease(target, c.key, c.modifiers);
        EXPECT_EQ(Log(), c.logged) << QTest::toString(c.key);
    }
    EXPECT_TRUE(popup->IsOpen());
}

TEST_F(CustomPopupWindowTest, AModalPopupHoldsBackTheKeysOfOtherWindows)
{
    Open();
    // While the popup is open and modal, the focus is put back on the form's logging control.
    other->setFocus();  // as if the focus stayed in the owner's form
    QTest::keyClick(other, Qt::Key_A);
    QTest::keyClick(other, Qt::Key_X, Qt::AltModifier);  // an Alt combination, its Alt press first
    QTest::keyClick(other, Qt::Key_Down, Qt::AltModifier);
    // None of the three keys, with or without Alt, reaches the other control, and none of them
    // closes the popup.
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(popup->IsOpen());
}

TEST_F(CustomPopupWindowTest, ModalResultClosesWhenCloseQueryAgrees)
{
    Open();
    popup->allowClose = false;
    // Result 1 with CloseQuery refusing leaves the popup open and resets the result to 0. Result 2
    // with CloseQuery agreeing closes the popup and keeps the 2.
    popup->SetModalResult(1);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->ModalResult(), 0);
    popup->allowClose = true;
    popup->SetModalResult(2);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(popup->ModalResult(), 2);
}

TEST_F(CustomPopupWindowTest, ApplicationDeactivationClosesAPopupThatDoesNotCaptureTheFocus)
{
    // A popup that does not capture the focus never takes the activation, so no window activation
    // is involved. An application state change to inactive is sent directly instead.
    popup->SetFocusCapturing(false);
    popup->OpenPopupWithFocus(nullptr);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_TRUE(form.isActiveWindow());  // it never takes the activation
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(CustomPopupWindowTest, AnotherWindowTakingTheActivationClosesThePopup)
{
    Open();
    TForm another;
    ActivateAnother(another);
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(CustomPopupWindowTest, ADeactivateLockKeepsThePopupOpen)
{
    Open();
    // With the lock set, the same activation leaves the popup open. Lifting the lock and closing
    // the popup leaves nothing open for TearDown.
    popup->LockDeactivate(true);
    TForm another;
    ActivateAnother(another);
    EXPECT_TRUE(popup->IsOpen());
    popup->LockDeactivate(false);
    popup->ClosePopup();
}

TEST_F(CustomPopupWindowTest, ClosingTheOwnersFormClosesThePopup)
{
    Open();
    form.close();
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(CustomPopupWindowTest, ChangingTheFocusCapturingReopensWithTheSameFocusedControl)
{
    auto* target = new Target(popup.get());
    target->SetBounds(0, 100, 40, 20);
    target->log = &log;
    popup->OpenPopupWithFocus(target);
    ASSERT_EQ(popup->FocusedControl(), target);
    // Changing focus capturing on an open popup closes and reopens it, as the log shows. The
    // reopened window keeps the same focused control and carries WindowDoesNotAcceptFocus.
    popup->SetFocusCapturing(false);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->FocusedControl(), target);
    EXPECT_TRUE(popup->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(Log(), "showing | shown | closing | closed | showing | shown");
}

TEST_F(CustomPopupWindowTest, APopupWhoseOwnerIsNotShownDoesNotOpen)
{
    // With the owner hidden, OpenPopupWithFocus does nothing: no event is logged and the popup
    // stays closed.
    owner->Hide();
    popup->OpenPopupWithFocus(nullptr);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(Log(), "");
}

TEST_F(CustomPopupWindowTest, ADeferredCloseClosesOnTheEventLoop)
{
    Open();
    // The close is posted, so right after the call the popup is still open. It closes once the
    // event loop runs, which WaitUntil lets happen.
    popup->PostDeferredClose();
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !popup->IsOpen(); }));
}

TEST_F(CustomPopupWindowTest, DestroyingAnOpenPopupTakesItOffTheList)
{
    Open();
    // Destroying the only open popup removes it from the open list, and the filter goes with it.
    popup.reset();
    EXPECT_TRUE(OpenPopupWindows().empty());
    EXPECT_FALSE(PopupEventFilterInstalled());
}

// A key the popup's controls leave is first one of the popup's own short-cuts, then one of its
// owner's form; a key neither takes goes on to the focused control.
TEST_F(CustomPopupWindowTest, AShortCutThePopupLeavesIsOneOfItsOwnersForm)
{
    OpenWithTarget();
    const TShortCut ctrlS = ShortCut('S', ssCtrl);
    struct Case {
        bool popupTakes, formTakes;
        std::string log;
    };
    const Case cases[] = {
        {true, true, "popup takes"},
        {false, true, "popup leaves | form takes"},
        {false, false, "popup leaves | form leaves | target key 83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // The inner lambda copies who and takes because they are answer's own parameters and die
        // when answer returns. Setting handled to takes decides whether the key goes on; any key
        // other than Ctrl+S is ignored.
        auto answer = [&](const char* who, bool takes) {
            return [&, who, takes](TObject*, const TMessage& key, bool& handled) {
                if (ShortCutFromMessage(key) != ctrlS) return;
                log.push_back(std::string(who) + (takes ? " takes" : " leaves"));
                handled = takes;
            };
        };
        // Both handlers are replaced in every case, so each case runs only with its own answers.
        popup->OnShortCut = answer("popup", c.popupTakes);
        form.OnShortCut = answer("form", c.formTakes);
        log.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        // In every case the Ctrl press reaches the target as its own key down. It is dropped so
        // the log holds only the outcome for S.
        std::erase(log, "target key 17");  // the Ctrl key itself
        EXPECT_EQ(Log(), c.log);
        EXPECT_TRUE(popup->IsOpen());
    }
    form.OnShortCut = nullptr;
}

// The popup's window going while it is open closes the popup (its owner hears it), so that no
// popup without a window holds the keys; one made to end the application ends it then, and no
// other way of closing or destroying it does. (An active focus-capturing popup loses the
// activation first, which closes it as any deactivation does.)
TEST_F(CustomPopupWindowTest, APopupWhoseWindowGoesClosesAndMayEndTheApplication)
{
    // The terminated flag is cleared before the test and, through the scope guard, on every exit,
    // including a failed ASSERT, so it cannot leak into another test.
    ClearApplicationTerminated();
    const auto clear = qScopeGuard([] { ClearApplicationTerminated(); });
    struct Case {
        bool captureFocus, terminate, terminated;
    };
    // A focus-capturing popup set to terminate does not end the application, because it closes on
    // losing the activation before its window goes. A non-capturing popup ends the application
    // only with terminate set.
    const Case cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.captureFocus << c.terminate);
        popup->SetFocusCapturing(c.captureFocus);
        popup->SetTerminateOnDestroy(c.terminate);
        // Open waits for an activation, which only a focus-capturing popup gets, so the other kind
        // is opened directly.
        if (c.captureFocus) {
            Open();
        } else {
            popup->OpenPopupWithFocus(nullptr);
            ASSERT_TRUE(popup->IsOpen());
            log.clear();
        }
        // Only the window goes; the popup object stays, and it must close and remove the filter.
        popup->DestroyWindow();
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_EQ(Log(), "closing | closed");
        EXPECT_FALSE(PopupEventFilterInstalled());
        EXPECT_EQ(ApplicationTerminated(), c.terminated);
        ClearApplicationTerminated();
    }
    // terminate is still set from the last case, so closing normally and then destroying the popup
    // must still not end the application.
    popup->SetFocusCapturing(false);
    popup->OpenPopupWithFocus(nullptr);
    popup->ClosePopup();
    popup->OpenPopupWithFocus(nullptr);
    ASSERT_TRUE(popup->IsOpen());
    popup.reset();
    EXPECT_FALSE(ApplicationTerminated());
}

// ---- one test's popups are not the next one's ----------------------------------------------------

// A popup (and the timer clock) left open by one test on purpose; the next one frees it.
struct LeftOpen {
    // Members are built in order, so the form exists before the edit it parents, and the edit
    // before the popup it owns. The popup is destroyed first.
    TForm form;
    TEdit* owner = new TEdit(&form);
    std::unique_ptr<TestPopup> popup = std::make_unique<TestPopup>(owner);
};

std::unique_ptr<LeftOpen>& Leftover()
{
    // A function-local static outlives each test, which lets one test hand its objects to the
    // next.
    static std::unique_ptr<LeftOpen> leftover;
    return leftover;
}

TEST(PopupIsolationTest, AFirstTestLeavesAPopupOpenAndTheClockManual)
{
    // Relies on the two tests running in this order. The popup is left open and the clock manual
    // on purpose.
    Leftover() = std::make_unique<LeftOpen>();
    Leftover()->form.SetBounds(100, 100, 200, 100);
    Leftover()->form.Show();
    Leftover()->popup->OpenPopupWithFocus(nullptr);
    TimerWindow()->SetManualClock(true);
    ASSERT_TRUE(Leftover()->popup->IsOpen());
    EXPECT_EQ(OpenPopupWindows().size(), 1u);
    EXPECT_TRUE(PopupEventFilterInstalled());
}

TEST(PopupIsolationTest, TheNextTestFindsNoPopupOpenNoFilterAndTheRealClock)
{
    // Taking ownership destroys the objects at the end of this test. If the first test did not
    // run, leftover is null and only the global checks apply.
    const std::unique_ptr<LeftOpen> leftover = std::move(Leftover());
    // The objects still exist, yet no popup may be open, no filter installed and no manual clock
    // in use, so that state must have been reset between the two tests.
    EXPECT_TRUE(OpenPopupWindows().empty());
    EXPECT_FALSE(PopupEventFilterInstalled());
    if (leftover) {
        EXPECT_FALSE(leftover->popup->IsOpen());
    }
    EXPECT_FALSE(TimerWindow()->ManualClock());
}

}  // namespace
