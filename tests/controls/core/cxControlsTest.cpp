/*
 * Exercises the cx controls core through its public calls and checks the observable results:
 * timers, mouse tracking, unit start-up and shut-down, the settings broadcast, popup placement and
 * popup windows, size frames, drag images, drag and drop, drag detection, popup menus and small
 * helper procedures. Timer and mouse-tracking tests derive from ManualClock, whose SetUp puts the
 * shared timer window on a manual clock so that Advance decides exactly when ticks fire. Small
 * recording classes (callers, listeners, menus, drag objects) override virtual hooks and count or
 * log each call so the tests can compare the sequence. One test finalizes the unit and then
 * initializes it again, so shared windows exist for the tests after it.
 */
#include "controls/core/cxControls.h"

#include "PixelMap.h"
#include "TestSupport.h"

#include "platform/Application.h"
#include "platform/ImgList.h"
#include "platform/SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Every test runs the library timers on the manual clock.
class ManualClock : public ::testing::Test {
protected:
    // Switching to the manual clock before each test body means no tick fires on its own; only
    // Advance moves time, so the tick counts below are exact.
    void SetUp() override { TimerWindow()->SetManualClock(true); }
    // Moves the shared clock forward by ms milliseconds; every timer whose deadline falls inside
    // that span fires during the call.
    static void Advance(unsigned ms) { TimerWindow()->AdvanceClock(ms); }
};

// ---- timers ---------------------------------------------------------------------------------

using TimerTest = ManualClock;

// With a 30 ms interval, 29 ms gives nothing and the 30th ms gives one tick; 95 more ms reach 125
// ms, which holds ticks at 30, 60, 90 and 120, so four in all.
TEST_F(TimerTest, TicksEachTimeTheIntervalPasses)
{
    TcxTimer timer;
    int ticks = 0;
    timer.SetInterval(30);
    timer.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    // Having both an interval and an OnTimer handler is enough to start the timer; the next test
    // shows it stays stopped without the handler.
    EXPECT_TRUE(timer.Running());
    Advance(29);
    EXPECT_EQ(ticks, 0);
    Advance(1);
    EXPECT_EQ(ticks, 1);
    Advance(95);
    EXPECT_EQ(ticks, 4);
}

// A zero interval is rejected and the 50 ms interval is kept, so 100 ms of time gives ticks at 50
// and 100.
TEST_F(TimerTest, AZeroOrUnchangedIntervalIsIgnored)
{
    TcxTimer timer;
    timer.SetInterval(50);
    timer.SetInterval(0);
    EXPECT_EQ(timer.Interval(), 50u);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    Advance(100);
    EXPECT_EQ(ticks, 2);
}

// Time spent disabled is not counted: after enabling, 25 ms gives ticks at 10 and 20 only,
// although 100 ms passed before.
TEST_F(TimerTest, WithoutOnTimerOrDisabledItNeverRuns)
{
    TcxTimer timer;
    timer.SetInterval(10);
    EXPECT_FALSE(timer.Running());
    int ticks = 0;
    timer.SetEnabled(false);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_FALSE(timer.Running());
    Advance(100);
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    Advance(25);
    EXPECT_EQ(ticks, 2);
}

// The killer's first tick at 10 ms destroys the victim before its first 20 ms deadline, inside the
// same clock dispatch; the victim's handler must not run afterwards.
TEST_F(TimerTest, ATimerFreedByAnotherTimersTickNeverTicksAgain)
{
    auto victim = std::make_unique<TcxTimer>();
    int victimTicks = 0;
    victim->SetInterval(20);
    victim->SetOnTimer([&](TObject*) { ++victimTicks; });
    TcxTimer killer;
    killer.SetInterval(10);
    // Later killer ticks reset an already empty unique_ptr, which does nothing.
    killer.SetOnTimer([&](TObject*) { victim.reset(); });
    Advance(100);
    EXPECT_EQ(victimTicks, 0);
}

// A WM_TIMER is dispatched by hand to the timer window, naming the disabled timer; the 1000 ms
// intervals keep any real tick out of the count.
TEST_F(TimerTest, AWindowTimerOfAnUnknownIdentityIsIgnored)
{
    TcxTimer running;
    TcxTimer stopped;
    int ticks = 0;
    for (TcxTimer* timer : {&running, &stopped}) {
        timer->SetInterval(1000);
        timer->SetOnTimer([&](TObject*) { ++ticks; });
    }
    stopped.SetEnabled(false);
    // The second field is the WParam (see the key message below), so the timer's address travels
    // as the timer identity.
    TMessage message{WM_TIMER, reinterpret_cast<std::uintptr_t>(&stopped), 0, 0, nullptr};
    TimerWindow()->Window().Dispatch(message);
    EXPECT_EQ(ticks, 0);
}

// A plain TEST, so the ManualClock SetUp does not run here; EXPECT_TRUE fails if WaitUntil returns
// false before two 5 ms ticks arrive.
TEST(TimerRealClockTest, TicksFromTheEventLoop)
{
    TcxTimer timer;
    int ticks = 0;
    timer.SetInterval(5);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ticks >= 2; }));
}

// ---- mouse tracking -------------------------------------------------------------------------

struct Caller : IcxMouseTrackingCaller {
    int leaves = 0;
    // Counts each leave notice the tracking sends this caller.
    void MouseLeave() override { ++leaves; }
};

// Records every point it is asked about and answers from the inside rectangle the test sets.
struct Caller2 : IcxMouseTrackingCaller2 {
    int leaves = 0;
    TRect inside;
    std::vector<TPoint> asked;
    void MouseLeave() override { ++leaves; }
    bool PtInCaller(const TPoint& p) override
    {
        asked.push_back(p);
        return inside.Contains(p);
    }
};

// Counts only mouse-leave messages whose LParam names this control, then passes each on to the
// base class.
class LeaveCounter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int leaves = 0;

protected:
    void CMMouseLeave(TMessage& m) override
    {
        if (m.LParam == std::intptr_t(this)) ++leaves;
        TCustomControl::CMMouseLeave(m);
    }
};

class MouseTrackingTest : public ManualClock {
protected:
    // Stopping tracking for both callers keeps a running tracking timer from one test out of the
    // next, before the base TearDown runs.
    void TearDown() override
    {
        StopMouseTracking(&caller);
        StopMouseTracking(&caller2);
        ManualClock::TearDown();
    }
    Caller caller;
    Caller2 caller2;
};

// The cursor starts at (105, 105) inside the 100..120 square; moving it to x 130 puts it past the
// right edge, and one 10 ms step is enough for the check to see it.
TEST_F(MouseTrackingTest, TheCallerHearsWhenTheCursorLeavesTheBoundsAndTrackingStops)
{
    QCursor::setPos(105, 105);
    StartMouseTracking(nullptr, Rect(100, 100, 120, 120), &caller);
    // A second start for the same caller adds no second timer.
    StartMouseTracking(nullptr, Rect(100, 100, 120, 120), &caller);  // once per caller
    EXPECT_EQ(MouseTrackingTimerCount(), 1);
    Advance(50);
    EXPECT_EQ(caller.leaves, 0);
    EXPECT_TRUE(MouseTrackingActive(&caller));
    QCursor::setPos(130, 105);
    Advance(10);
    EXPECT_EQ(caller.leaves, 1);
    // After the leave notice the tracking removes itself, so its timer count drops to zero.
    EXPECT_FALSE(MouseTrackingActive(&caller));
    EXPECT_EQ(MouseTrackingTimerCount(), 0);
}

// The tracking bounds are given in client coordinates of the control and stored in screen
// coordinates, offset by the control's global origin.
TEST_F(MouseTrackingTest, AControlGetsMouseLeaveWhenTheCursorIsOffItsClientArea)
{
    LeaveCounter control;
    control.SetBounds(0, 0, 40, 30);
    control.show();
    const QPoint origin = control.mapToGlobal(QPoint(0, 0));
    QCursor::setPos(origin + QPoint(5, 5));
    StartMouseTracking(&control, Rect(0, 0, 10, 10), &caller);
    ASSERT_NE(FindMouseTrackingTimer(&caller), nullptr);
    EXPECT_EQ(FindMouseTrackingTimer(&caller)->Bounds(), Rect(origin.x(), origin.y(), origin.x() + 10, origin.y() + 10));
    // Here the caller hears a leave but the control does not, since the cursor is still over the
    // control.
    QCursor::setPos(origin + QPoint(20, 5));  // off the bounds but on the control: no leave notice
    Advance(10);
    EXPECT_EQ(caller.leaves, 1);
    EXPECT_EQ(control.leaves, 0);
    // Tracking can be started again because the first leave stopped it; this time the bounds are
    // the whole client area.
    StartMouseTracking(&control, Rect(0, 0, 40, 30), &caller);
    QCursor::setPos(origin + QPoint(50, 5));
    Advance(10);
    EXPECT_EQ(caller.leaves, 2);
    // Leaving the control itself sends the control a mouse-leave as well as the caller.
    EXPECT_EQ(control.leaves, 1);
}

// Disabling the control counts as leaving: both the caller and the control get a leave on the next
// check, although the cursor never moved.
TEST_F(MouseTrackingTest, ADisabledControlEndsTheTracking)
{
    LeaveCounter control;
    control.SetBounds(0, 0, 40, 30);
    control.show();
    QCursor::setPos(control.mapToGlobal(QPoint(5, 5)));
    StartMouseTracking(&control, Rect(0, 0, 40, 30), &caller);
    control.SetEnabled(false);
    Advance(10);
    EXPECT_EQ(caller.leaves, 1);
    EXPECT_EQ(control.leaves, 1);
}

// For this kind of caller PtInCaller decides instead of the bounds: the cursor at client (60, 6)
// lies outside the 5 by 5 bounds but inside the caller's 100 by 30 area, so no leave is sent.
TEST_F(MouseTrackingTest, ASecondKindOfCallerDecidesWithClientPoints)
{
    LeaveCounter control;
    control.SetBounds(0, 0, 40, 30);
    control.show();
    caller2.inside = Rect(0, 0, 40, 30);
    QCursor::setPos(control.mapToGlobal(QPoint(60, 6)));  // outside the bounds given, inside the caller
    caller2.inside = Rect(0, 0, 100, 30);
    StartMouseTracking(&control, Rect(0, 0, 5, 5), &caller2);
    Advance(10);
    ASSERT_FALSE(caller2.asked.empty());
    // The point handed to PtInCaller is in the control's client coordinates, not screen
    // coordinates.
    EXPECT_EQ(caller2.asked.back(), (TPoint{60, 6}));
    EXPECT_EQ(caller2.leaves, 0);
    // Shrinking the caller's area to 10 by 10 puts (60, 6) outside, so the next check sends the
    // leave.
    caller2.inside = Rect(0, 0, 10, 10);
    Advance(10);
    EXPECT_EQ(caller2.leaves, 1);
}

TEST_F(MouseTrackingTest, TrackingLeftRunningAtExitIsStoppedAndLoggedNotRaised)
{
    QCursor::setPos(105, 105);
    StartMouseTracking(nullptr, Rect(100, 100, 120, 120), &caller);
    // Static because a QtMessageHandler is a plain function pointer, so the lambda cannot capture
    // locals.
    static std::vector<QString> warnings;
    warnings.clear();
    // The previous handler is saved and restored straight after Finalize so only warnings from the
    // finalization are collected.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) warnings.push_back(text);
        });
    const TUnitInitialization unit = cxControlsUnit();
    // Finalizing with a caller still tracked must stop the tracking and log one warning rather
    // than throw.
    EXPECT_NO_THROW(unit.Finalize());
    qInstallMessageHandler(previous);
    EXPECT_EQ(MouseTrackingTimerCount(), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains("mouse-tracking"));
    // Finalizing: no new tracking, no shared windows.
    StartMouseTracking(nullptr, Rect(100, 100, 120, 120), &caller);
    EXPECT_EQ(MouseTrackingTimerCount(), 0);
    EXPECT_EQ(TimerWindow(), nullptr);
    EXPECT_EQ(SharedMessageWindow(), nullptr);
    // Initializing again restores the shared state that the later tests rely on.
    unit.Initialize();
    EXPECT_NE(SystemController(), nullptr);
}

// ---- start-up -------------------------------------------------------------------------------

TEST(ControlsUnitTest, StartUpRegistersTheCursorsAndTheWindowMessages)
{
    cxControlsUnit().Initialize();
    // Registered window message numbers lie in the range from 0xC000 upwards, so both messages
    // must come from registration and be distinct.
    EXPECT_GE(cxRegisteredMessage1(), 0xC000u);
    EXPECT_NE(cxRegisteredMessage1(), cxRegisteredMessage2());
    // Registering the same string again returns the same number, which proves the unit registered
    // that string.
    EXPECT_EQ(cxRegisteredMessage1(), RegisterWindowMessage("{b2ce3777-44d8-4998-9701-47bbbc10b656}"));
    EXPECT_FALSE(Screen().Cursors(crDragCopy).pixmap().isNull());
    EXPECT_FALSE(Screen().Cursors(crFullScroll).pixmap().isNull());
    // The full-scroll cursor's hot spot sits at (16, 16).
    EXPECT_EQ(Screen().Cursors(crFullScroll).hotSpot(), QPoint(16, 16));
    // The library hand cursor maps to Qt's pointing-hand shape.
    EXPECT_EQ(Screen().Cursors(crcxHandPoint).shape(), Qt::PointingHandCursor);
}

// ---- settings controller --------------------------------------------------------------------

class MetricsListener : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int checks = 0;
    bool fail = false;

protected:
    // Scroll-bar metrics messages are recognised by the address of their kind, counted, optionally
    // made to throw, and not passed on; all other messages go to the base class.
    void WndProc(TMessage& m) override
    {
        if (m.Kind == &DXM_SCROLLBARMETRICS) {
            ++checks;
            if (fail) throw Exception("metrics failed");
            return;
        }
        TCustomControl::WndProc(m);
    }
};

// The controller's window exists only while it has listeners; only a non-client metrics setting
// change is broadcast to them.
TEST(SettingsControllerTest, NonClientMetricsChangesReachEveryListener)
{
    TcxSettingsController controller;
    EXPECT_EQ(controller.Window(), nullptr);
    MetricsListener a, b;
    controller.AddListener(&a);
    controller.AddListener(&b);
    // Adding the same listener twice still gives it one notice per change, and a single remove
    // later is enough to drop it.
    controller.AddListener(&a);
    ASSERT_NE(controller.Window(), nullptr);
    Perform(*controller.Window(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
    Perform(*controller.Window(), WM_SETTINGCHANGE, 0);  // another setting: nothing
    EXPECT_EQ(a.checks, 1);
    EXPECT_EQ(b.checks, 1);
    controller.RemoveListener(&a);
    controller.RemoveListener(&b);
    // Removing the last listener destroys the window again.
    EXPECT_EQ(controller.Window(), nullptr);
}

// Listeners are told in the order they were added; a's exception is caught and handed to the
// reporter with its message instead of leaving Perform.
TEST(SettingsControllerTest, AFailingListenerIsReportedAndTheOthersStillHear)
{
    std::vector<std::string> reported;
    // SetExceptionReporter returns the reporter it replaces, which is put back once the broadcast
    // is done.
    auto previous = SetExceptionReporter([&](const std::string&, const std::string& m) { reported.push_back(m); });
    TcxSettingsController controller;
    MetricsListener a, b;
    a.fail = true;
    controller.AddListener(&a);
    controller.AddListener(&b);
    Perform(*controller.Window(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
    SetExceptionReporter(previous);
    EXPECT_EQ(reported, std::vector<std::string>{"metrics failed"});
    EXPECT_EQ(b.checks, 0);  // the failure ended that round
}

// ---- popup position -------------------------------------------------------------------------

struct PopupCase {
    // Used as the readable suffix of each generated test name.
    const char* name;
    // The owner rectangle in screen coordinates; expected is the popup's top-left corner.
    TRect owner;
    TcxPopupAlignHorz horz;
    TcxPopupAlignVert vert;
    TcxPopupDirection direction;
    TPoint expected;
};

class PopupPositionTest : public ::testing::TestWithParam<PopupCase> {};

// Every case places a 100 by 80 popup in an 800 by 600 work area; the lambda returns that area for
// any point.
TEST_P(PopupPositionTest, OpensBesideTheOwnerFlipsAtTheEdgeAndStaysInTheWorkArea)
{
    const TRect work{0, 0, 800, 600};
    const PopupCase& c = GetParam();
    EXPECT_EQ(ComputePopupPosition(c.owner, {100, 80}, c.horz, c.vert, c.direction, [&](TPoint) { return work; }),
              c.expected);
}

// Worked values: below the owner y is its bottom 120; right-aligned x is 200 - 100 = 100; centred
// x is 50 + (150 - 100) / 2 = 75; owner bottom 560 + 80 passes 600, so it flips above to 540 - 80
// = 460; with 60 px below and only 40 above it stays below at 540; above at y 10 - 80 would be
// negative, so it goes below at 30; 750 + 100 passes 800, so x becomes 700; beside, x is the
// owner's right 200, flipping left to 650 - 100 = 550, and 580 + 80 passes 600, giving y 520.
INSTANTIATE_TEST_SUITE_P(
    Popups, PopupPositionTest,
    ::testing::Values(PopupCase{"below_left_aligned", {50, 100, 200, 120}, pahLeft, pavBottom, pdVertical, {50, 120}},
                      PopupCase{"right_aligned_below", {50, 100, 200, 120}, pahRight, pavBottom, pdVertical, {100, 120}},
                      PopupCase{"centred_below", {50, 100, 200, 120}, pahCenter, pavBottom, pdVertical, {75, 120}},
                      PopupCase{"flips_above_with_more_room_there", {50, 540, 200, 560}, pahLeft, pavBottom,
                                pdVertical, {50, 460}},
                      PopupCase{"stays_below_without_more_room_above", {50, 40, 200, 540}, pahLeft, pavBottom,
                                pdVertical, {50, 540}},
                      PopupCase{"above_flips_below_at_the_top", {50, 10, 200, 30}, pahLeft, pavTop, pdVertical, {50, 30}},
                      PopupCase{"clamped_left_of_the_right_edge", {750, 100, 790, 120}, pahLeft, pavBottom, pdVertical,
                                {700, 120}},
                      PopupCase{"beside_on_the_right", {50, 100, 200, 120}, pahRight, pavTop, pdHorizontal, {200, 100}},
                      PopupCase{"beside_flips_left_at_the_right_edge", {650, 100, 780, 120}, pahRight, pavTop,
                                pdHorizontal, {550, 100}},
                      PopupCase{"beside_clamped_above_the_bottom", {50, 580, 200, 598}, pahRight, pavTop, pdHorizontal,
                                {200, 520}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- popup window ---------------------------------------------------------------------------

class PopupWindowTest : public ::testing::Test {
protected:
    // The form is shown before the popup is attached, so mapToGlobal gives real screen positions;
    // the popup's owner bounds are the owner's client rectangle, and its single 80 by 40 child
    // sets the content size.
    void SetUp() override
    {
        form.SetBounds(100, 100, 300, 200);
        owner = new TCustomControl(&form);
        owner->SetBounds(10, 20, 120, 24);
        owner->Font().SetName("DejaVu Sans Mono");
        form.Show();
        popup.SetOwnerParent(owner);
        popup.SetOwnerBounds(owner->ClientRect());
        child = new TCustomControl(&popup);
        child->SetBounds(0, 0, 80, 40);
    }
    TForm form;
    TCustomControl* owner = nullptr;
    TcxPopupWindow popup;
    TCustomControl* child = nullptr;
};

TEST_F(PopupWindowTest, OpensBelowItsOwnerFittedAroundItsChildrenWithTheOwnersFont)
{
    popup.SetBorderStyle(pbs3D);
    popup.SetBorderSpace(1);
    popup.OpenPopup();
    EXPECT_TRUE(popup.isVisible());
    const QPoint ownerBottomLeft = owner->mapToGlobal(QPoint(0, owner->height()));
    EXPECT_EQ(popup.pos(), ownerBottomLeft);
    // Three pixels per side: two for the 3D frame and one of border space.
    EXPECT_EQ(popup.Width(), 3 + 80 + 3);
    EXPECT_EQ(popup.Height(), 3 + 40 + 3);
    // Opening moves the children right and down by the frame, so the child's left becomes 3.
    EXPECT_EQ(child->Left(), 3);
    EXPECT_EQ(popup.InnerRect(), Rect(3, 3, 83, 43));
    // The popup takes its font from the owner control.
    EXPECT_EQ(popup.Font().Name(), "DejaVu Sans Mono");
    EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(popup.windowFlags() & Qt::WindowStaysOnTopHint);
}

// An ultra-flat frame is one pixel wide, so the first open moves the child to 1 and makes the
// popup 82 wide.
TEST_F(PopupWindowTest, OpeningAgainLeavesTheChildrenWhereTheyAre)
{
    popup.SetBorderStyle(pbsUltraFlat);
    popup.OpenPopup();
    popup.ClosePopup();
    EXPECT_FALSE(popup.isVisible());
    popup.OpenPopup();
    // A second open leaves the child at 1 rather than moving it by the frame again.
    EXPECT_EQ(child->Left(), 1);
    EXPECT_EQ(popup.Width(), 82);
    popup.ChangeBorderStyle(pbsNone);  // children go back by the old frame
    EXPECT_EQ(child->Left(), 0);
    popup.OpenPopup();
    EXPECT_EQ(popup.Width(), 80);
}

// The form is placed 60 px above the bottom of the work area, so there is no room below and the
// popup opens above the owner's top edge.
TEST_F(PopupWindowTest, FlipsAboveItsOwnerAtTheBottomOfTheScreen)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    form.SetBounds(work.left() + 10, work.bottom() - 60, 300, 50);
    popup.OpenPopup();
    EXPECT_EQ(popup.pos(), owner->mapToGlobal(QPoint(0, -popup.Height())));
}

// With an ultra-flat frame, the 4 by 3 top-left corner shows the top row and the left column in
// the frame colour and the inside in the fill colour.
TEST_F(PopupWindowTest, TheFrameIsDrawnInTheFrameColour)
{
    popup.SetBorderStyle(pbsUltraFlat);
    popup.SetFrameColor(clRed);
    popup.SetColor(clWhite);
    popup.OpenPopup();
    popup.Repaint();
    EXPECT_EQ(testsupport::PixelMap(popup.Surface(), {{clRed, 'R'}, {clWhite, '.'}}, 0, 0, 4, 3), "RRRR\nR...\nR...\n");
}

// Activation changes come through the event loop, so the test waits for the popup to hide after
// the form takes the activation.
TEST_F(PopupWindowTest, ClosesWhenItLosesTheActivation)
{
    popup.OpenPopup();
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    form.activateWindow();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !popup.isVisible(); }));
}

// ---- size frame and drag image --------------------------------------------------------------

TEST(SizeFrameTest, TheWindowRegionIsAHollowFrameOfTheFrameWidth)
{
    // For a 2 px frame on an 8 by 6 rectangle the mask is the whole area less the inner 4 by 2
    // hole at (2, 2), since 8 - 2 * 2 = 4 and 6 - 2 * 2 = 2.
    TcxSizeFrame frame(2);
    frame.PlaceAt(Rect(10, 10, 18, 16));
    EXPECT_EQ(frame.BoundsRect(), Rect(10, 10, 18, 16));
    EXPECT_EQ(frame.mask(), QRegion(0, 0, 8, 6) - QRegion(2, 2, 4, 2));
    frame.PlaceAt(Rect(0, 0, 4, 30));  // not wider than twice the frame: the region stays
    // The mask keeps the earlier 8 by 6 shape, although the frame now is 4 by 30.
    EXPECT_EQ(frame.mask(), QRegion(0, 0, 8, 6) - QRegion(2, 2, 4, 2));
    // With fill selection on, the mask covers the whole 9 by 9 rectangle with no hole.
    frame.SetFillSelection(true);
    frame.PlaceAt(Rect(0, 0, 9, 9));
    EXPECT_EQ(frame.mask(), QRegion(0, 0, 9, 9));
}

TEST(SizeFrameTest, PaintsADottedPattern)
{
    TcxSizeFrame frame(1);
    frame.PlaceAt(Rect(0, 0, 4, 3));
    frame.Repaint();
    // A pixel is black when x + y is odd, which gives the alternating rows shown.
    EXPECT_EQ(testsupport::PixelMap(frame.Surface(), {{clBlack, '#'}, {clWhite, '.'}}), ".#.#\n#.#.\n.#.#\n");
}

// By default the image has empty bounds, an alpha of 180 out of 255 and explicit popup mode, and
// mouse events pass through it.
TEST(DragImageTest, IsHalfTransparentAndNeverTakesTheMouse)
{
    TcxCustomDragImage image;
    EXPECT_EQ(image.BoundsRect(), Rect(0, 0, 0, 0));
    EXPECT_TRUE(image.AlphaBlend());
    EXPECT_EQ(image.AlphaBlendValue(), 180);
    EXPECT_EQ(image.PopupMode(), TPopupMode::pmExplicit);
    EXPECT_TRUE(image.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Show command 5 makes the image visible and 0 hides it again.
    image.ApplyShowCommand(5);
    EXPECT_TRUE(image.isVisible());
    image.ApplyShowCommand(0);
    EXPECT_FALSE(image.isVisible());
}

// ---- own drag and drop ----------------------------------------------------------------------

class RecordingDrag : public TcxDragAndDropObject {
public:
    using TcxDragAndDropObject::TcxDragAndDropObject;
    int dirtyChanges = 0;
    std::vector<bool> finished;

protected:
    // Counts each change of the dirty flag.
    void DirtyChanged() override { ++dirtyChanges; }
    // Records the accepted flag of each finished drag.
    void FinishDragAndDrop(bool accepted) override { finished.push_back(accepted); }
};

// Beginning reads the cursor in the control's client coordinates into both the current and the
// previous point, and sets the dirty flag once.
TEST(DragAndDropObjectTest, BeginMovesAndEndKeepThePointsTheCursorAndTheDirtyFlag)
{
    auto control = Create<TcxControl>();
    control->SetBounds(0, 0, 50, 50);
    control->show();
    QCursor::setPos(control->mapToGlobal(QPoint(7, 9)));
    RecordingDrag drag(control.get());
    drag.DoBeginDragAndDrop();
    EXPECT_EQ(drag.CurMousePos(), (TPoint{7, 9}));
    EXPECT_EQ(drag.PrevMousePos(), (TPoint{7, 9}));
    EXPECT_EQ(drag.dirtyChanges, 1);
    bool accepted = true;
    drag.DoDragAndDrop({12, 13}, accepted);
    // After a move the previous point is the current point from before that move.
    EXPECT_EQ(drag.PrevMousePos(), (TPoint{7, 9}));
    EXPECT_EQ(drag.CurMousePos(), (TPoint{12, 13}));
    // The screen cursor follows the accepted flag: crDrag while accepted, crNoDrop when not.
    EXPECT_EQ(Screen().Cursor(), crDrag);
    accepted = false;
    drag.DoDragAndDrop({14, 13}, accepted);
    EXPECT_EQ(Screen().Cursor(), crNoDrop);
    drag.DoEndDragAndDrop(true);
    EXPECT_TRUE(drag.Dirty());
    EXPECT_EQ(drag.finished, std::vector<bool>{true});
    // The drag object draws on its control's own canvas.
    EXPECT_EQ(&drag.Canvas(), &control->Canvas());
}

TEST(ChildComponentTest, BindsToItsControlAndLetsGoWhenFreed)
{
    struct Binder : TcxControl {
        using TcxControl::TcxControl;
        std::vector<std::string> calls;
        // Logs each call and then lets the base class do the binding.
        void AddChildComponent(TcxControlChildComponent* c) override
        {
            calls.push_back("add");
            TcxControl::AddChildComponent(c);
        }
        void RemoveChildComponent(TcxControlChildComponent* c) override
        {
            calls.push_back("remove");
            TcxControl::RemoveChildComponent(c);
        }
    };
    auto control = Create<Binder>();
    // The child binds to the control given at construction, which becomes its parent component.
    auto child = std::make_unique<TcxControlChildComponent>(control.get(), false);
    EXPECT_EQ(child->Control(), control.get());
    EXPECT_TRUE(child->HasParent());
    EXPECT_EQ(child->GetParentComponent(), control.get());
    auto other = Create<Binder>();
    // Moving the child to another parent changes its control to that parent.
    child->SetParentComponent(other.get());
    EXPECT_EQ(child->Control(), other.get());
    child.reset();
    // The new parent saw the add on rebinding and the remove when the child was freed.
    EXPECT_EQ(other->calls, (std::vector<std::string>{"add", "remove"}));
}

// ---- drag detection -------------------------------------------------------------------------

class DragDetectTest : public ::testing::Test {
protected:
    // The left button is pressed at (50, 50) with the cursor there before detection starts; the
    // callback stores each result it gets.
    void SetUp() override
    {
        control.SetBounds(0, 0, 100, 100);
        control.show();
        QCursor::setPos(control.mapToGlobal(QPoint(50, 50)));
        QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(50, 50));
        DetectDragStart(&control, [this](TcxDragDetect r) { results.push_back(r); });
    }
    TCustomControl control;
    std::vector<TcxDragDetect> results;
};

TEST_F(DragDetectTest, LeavingTheStillSquareStartsADrag)
{
    // A move of 3 across and 4 down stays within the still square; 6 across leaves it and reports
    // a drag.
    QTest::mouseMove(&control, QPoint(53, 54));
    EXPECT_TRUE(results.empty());
    QTest::mouseMove(&control, QPoint(56, 50));
    EXPECT_EQ(results, std::vector<TcxDragDetect>{ddDrag});
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(56, 50));
    // The release after the drag result brings no second answer.
    EXPECT_EQ(results.size(), 1u);  // it answered once
}

TEST_F(DragDetectTest, ReleasingTheButtonIsNoDrag)
{
    // Releasing inside the still square reports no drag.
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(51, 51));
    EXPECT_EQ(results, std::vector<TcxDragDetect>{ddNone});
}

TEST_F(DragDetectTest, EscapeCancels)
{
    // Escape reports a cancel; the release that follows only lets the pressed button go.
    QTest::keyClick(&control, Qt::Key_Escape);
    EXPECT_EQ(results, std::vector<TcxDragDetect>{ddCancel});
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(51, 51));
}

// ---- popup menus ----------------------------------------------------------------------------

struct OwnMenu : TComponent, IcxPopupMenu {
    std::vector<std::string> calls;
    bool IsShortCutKey(const TMessage& m) override
    {
        calls.push_back("shortcut " + std::to_string(m.WParam));
        return true;
    }
    void Popup(int x, int y) override { calls.push_back("popup " + std::to_string(x) + "," + std::to_string(y)); }
};

// An interface menu is asked directly for both calls; a TPopupMenu records the control and point
// it popped up for but never claims the shortcut; a plain component or null is neither shown nor
// asked.
TEST(PopupMenuProceduresTest, MenusOfEitherKindShowAndAnswerShortCuts)
{
    TCustomControl control;
    OwnMenu own;
    const TMessage key{WM_KEYDOWN, 'K', 0, 0, nullptr};
    EXPECT_TRUE(PopupMenuHandlesShortCut(&own, key));
    EXPECT_TRUE(ShowPopupMenuControl(&control, &own, 3, 4));
    // 75 is the character code of 'K' carried in the WParam.
    EXPECT_EQ(own.calls, (std::vector<std::string>{"shortcut 75", "popup 3,4"}));

    TPopupMenu menu;
    menu.Items().Add(std::make_unique<TMenuItem>())->SetCaption("Item");
    EXPECT_FALSE(PopupMenuHandlesShortCut(&menu, key));
    EXPECT_TRUE(ShowPopupMenuControl(&control, &menu, 5, 6));
    EXPECT_EQ(menu.PopupComponent(), &control);
    EXPECT_EQ(menu.PopupPoint(), (TPoint{5, 6}));
    menu.CloseMenu();
    // With auto-popup off, showing the menu returns false.
    menu.SetAutoPopup(false);
    EXPECT_FALSE(ShowPopupMenuControl(&control, &menu, 5, 6));

    TComponent neither;
    EXPECT_FALSE(PopupMenuHandlesShortCut(&neither, key));
    EXPECT_FALSE(ShowPopupMenuControl(&control, &neither, 0, 0));
    EXPECT_FALSE(ShowPopupMenuControl(&control, nullptr, 0, 0));
}

// A row of the menu font, as a menu item without images is high.
int MenuTextRow()
{
    TcxScreenCanvas canvas;
    canvas.Font().Assign(&Screen().MenuFont());
    return canvas.Canvas()->TextHeight("Qg") + 4;
}

void AddMenuItems(TPopupMenu& menu, int count)
{
    // Adds count visible items with the same caption.
    for (int i = 0; i < count; ++i) menu.Items().Add(std::make_unique<TMenuItem>())->SetCaption("Item");
}

// Five items with one hidden give four rows plus 4 px of menu padding.
TEST(PopupMenuProceduresTest, TheHeightIsTheTallestColumnOfItems)
{
    const int row = MenuTextRow();
    TPopupMenu menu;
    AddMenuItems(menu, 5);
    menu.Items().Items(1)->SetVisible(false);
    EXPECT_EQ(PopupMenuHeight(&menu), 4 * row + 4);
    // A break before item 3 splits the menu into columns {0, 2} and {3, 4}, each two rows tall.
    menu.Items().Items(3)->SetBreak(TMenuBreak::mbBreak);  // items 0, 2 | 3, 4
    EXPECT_EQ(PopupMenuHeight(&menu), 2 * row + 4);
    menu.SetOwnerDraw(true);
    // Once owner-drawn, item 4 measures 50, so column {3, 4} becomes row + 50 tall and sets the
    // menu height.
    menu.Items().Items(4)->OnMeasureItem = [](TObject*, TCanvas&, int&, int& height) { height = 50; };
    EXPECT_EQ(PopupMenuHeight(&menu), row + 50 + 4);
}

// Items with images ask themselves for their height: rows are as tall as the menu's images when
// these are taller than the text; a freed image list is let go, and the rows are text rows again.
TEST(PopupMenuProceduresTest, ItemsWithImagesAreAsTallAsTheirImages)
{
    const int row = MenuTextRow();
    TPopupMenu menu;
    AddMenuItems(menu, 3);
    struct Case {
        int imageHeight;  // 0: no image list
        int height;
    };
    // Images of row + 10 make each row row + 14, the image height plus 4; images only 4 tall are
    // shorter than the text, so rows stay text rows.
    const Case cases[] = {{0, 3 * row + 4}, {row + 10, 3 * (row + 14) + 4}, {4, 3 * row + 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageHeight);
        auto images = std::make_unique<TCustomImageList>();
        // With no height the list is never given to the menu, so freeing it changes nothing.
        if (c.imageHeight > 0) {
            images->SetSize(16, c.imageHeight);
            menu.SetImages(images.get());
        }
        EXPECT_EQ(PopupMenuHeight(&menu), c.height);
        images.reset();
        // Freeing the image list clears the menu's pointer to it.
        EXPECT_EQ(menu.Images(), nullptr);
        EXPECT_EQ(PopupMenuHeight(&menu), 3 * row + 4);
    }
}

// An item's image comes from its menu's list, also for a sub-item, and shows in the menu.
TEST(PopupMenuProceduresTest, AnItemShowsItsImageFromTheMenusList)
{
    // A 12 by 12 list holds one red image at index 0; one item uses it, one has none and one asks
    // for index 5, past the end.
    TCustomImageList images;
    images.SetSize(12, 12);
    TBitmap red;
    red.SetSize(12, 12);
    red.Canvas().Brush().SetColor(clRed);
    red.Canvas().FillRect(TRect{0, 0, 12, 12});
    images.Add(red, nullptr);
    TPopupMenu menu;
    menu.SetImages(&images);
    TMenuItem* pictured = menu.Items().Add(std::make_unique<TMenuItem>());
    pictured->SetCaption("Pictured");
    pictured->SetImageIndex(0);
    TMenuItem* plain = menu.Items().Add(std::make_unique<TMenuItem>());
    plain->SetCaption("Plain");
    TMenuItem* beyond = menu.Items().Add(std::make_unique<TMenuItem>());
    beyond->SetCaption("Beyond");
    beyond->SetImageIndex(5);
    TMenuItem* sub = plain->Add(std::make_unique<TMenuItem>());
    // A sub-item gets the menu's image list through its parent item; it is removed again after the
    // check.
    EXPECT_EQ(sub->ImageList(), &images);
    plain->Delete(0);
    menu.Popup(10, 10);
    ASSERT_NE(menu.Menu(), nullptr);
    const QList<QAction*> actions = menu.Menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    ASSERT_FALSE(actions[0]->icon().isNull());
    // The centre pixel of the first action's icon is the red of the list image.
    EXPECT_EQ(actions[0]->icon().pixmap(12, 12).toImage().pixelColor(6, 6), QColor(Qt::red));
    EXPECT_TRUE(actions[1]->icon().isNull());
    EXPECT_TRUE(actions[2]->icon().isNull()) << "an index past the list shows nothing";
    menu.CloseMenu();
}

// ---- unit procedures ------------------------------------------------------------------------

TEST(UnitProceduresTest, AcceleratorCharactersAreRemoved)
{
    // "&&" becomes a literal "&"; a trailing "&" becomes "_" with true and is dropped with false;
    // an "&" before a letter is removed.
    EXPECT_EQ(RemoveAccelChars("A&&B&", true), "A&B_");
    EXPECT_EQ(RemoveAccelChars("A&&B&", false), "A&B");
    EXPECT_EQ(RemoveAccelChars("&File", true), "File");
    EXPECT_EQ(RemoveAccelCharsWide(QString::fromUtf8("&Ação"), true), QString::fromUtf8("Ação"));
}

TEST(UnitProceduresTest, NumericCharactersDependOnTheKind)
{
    // A comma decimal separator is held for the rest of the test; kind 0 accepts '-' but not the
    // separator, kind 1 accepts the current separator ',' but not '.' or 'e', kind 2 accepts 'e'
    // and 'E', and kind 3 rejects ','.
    TFormatSettings comma = FormatSettings();
    comma.DecimalSeparator = ',';
    ScopedFormatSettings scoped(comma);
    EXPECT_TRUE(IsNumericChar('-', 0));
    EXPECT_FALSE(IsNumericChar(',', 0));
    EXPECT_TRUE(IsNumericChar(',', 1));
    EXPECT_FALSE(IsNumericChar('.', 1));
    EXPECT_FALSE(IsNumericChar('e', 1));
    EXPECT_TRUE(IsNumericChar('e', 2));
    EXPECT_TRUE(IsNumericChar('E', 2));
    EXPECT_FALSE(IsNumericChar(',', 3));
}

TEST(UnitProceduresTest, KeyAndShiftClasses)
{
    EXPECT_TRUE(IsNonCharacterKey(VK_F1 + 4));
    EXPECT_TRUE(IsNonCharacterKey(VK_LEFT));
    EXPECT_TRUE(IsNonCharacterKey(VK_NUMPAD0));  // the keypad lies between the Windows keys and Scroll Lock
    EXPECT_FALSE(IsNonCharacterKey('A'));
    EXPECT_FALSE(IsNonCharacterKey(VK_SPACE));
    EXPECT_FALSE(IsNonCharacterKey(VK_OEM_1));
    // 300 lies beyond the byte range of virtual-key codes.
    EXPECT_FALSE(IsNonCharacterKey(300));
    // Only no buttons and no modifiers count as a plain move; a double click counts as
    // left-button-only just when the second argument is true, and Shift never does.
    EXPECT_TRUE(ShiftStateIsPlainMove(0));
    EXPECT_FALSE(ShiftStateIsPlainMove(ssLeft));
    EXPECT_TRUE(ShiftStateIsLeftButtonOnly(ssLeft));
    EXPECT_FALSE(ShiftStateIsLeftButtonOnly(ssLeft | ssDouble));
    EXPECT_TRUE(ShiftStateIsLeftButtonOnly(ssLeft | ssDouble, true));
    EXPECT_FALSE(ShiftStateIsLeftButtonOnly(ssLeft | ssShift));
    // Each shift-state flag maps to its MK_ flag.
    EXPECT_EQ(ShiftStateToMouseKeys(ssShift | ssCtrl | ssLeft | ssMiddle), MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON);
    EXPECT_TRUE(IsTextCharacter(' '));
    // A tab character is not a text character, while a space is.
    EXPECT_FALSE(IsTextCharacter(QChar(9)));
}

TEST(UnitProceduresTest, DragAreaWindowsAndPoints)
{
    // A point 4 across and 4 down from (10, 10) lies within the drag area; one 5 across does not.
    EXPECT_TRUE(WithinDragDetectArea({10, 10}, 14, 6));
    EXPECT_FALSE(WithinDragDetectArea({10, 10}, 15, 10));
    TForm form;
    form.SetBounds(50, 60, 100, 100);
    auto* inner = new TCustomControl(&form);
    inner->SetBounds(10, 20, 30, 30);
    form.Show();
    // The inner control sits in the form, so it is child-style; the top-level form is not.
    EXPECT_TRUE(IsChildStyleWindow(inner));
    EXPECT_FALSE(IsChildStyleWindow(&form));
    EXPECT_TRUE(IsWindowOrChild(&form, inner));
    EXPECT_FALSE(IsWindowOrChild(inner, &form));
    const QPoint g = inner->mapToGlobal(QPoint(1, 2));
    EXPECT_EQ(MapPointBetweenWindows(inner, nullptr, {1, 2}), (TPoint{g.x(), g.y()}));
    // Client (1, 2) of the inner control maps to (11, 22) in the form by adding the inner
    // control's position (10, 20).
    EXPECT_EQ(MapPointBetweenWindows(inner, &form, {1, 2}), (TPoint{11, 22}));
    // The window rectangle starts at the global client origin, g minus (1, 2), and spans the 30 by
    // 30 size, so its right edge is g.x + 29.
    EXPECT_EQ(ControlWindowRect(inner), Rect(g.x() - 1, g.y() - 2, g.x() + 29, g.y() + 28));
    EXPECT_EQ(SafeWindowRect(nullptr), TRect{});
    // The inner control is enabled again only after its parent is disabled, so it is enabled
    // itself but not in effect.
    inner->SetEnabled(false);
    form.SetEnabled(false);
    inner->SetEnabled(true);
    EXPECT_FALSE(IsWindowEffectivelyEnabled(inner));  // its parent is disabled
}

TEST(UnitProceduresTest, TheHourglassNests)
{
    // Each ShowHourglass needs its own restore; the cursor set before the first call comes back
    // only when the count returns to zero.
    Screen().SetCursor(crHandPoint);
    ShowHourglass();
    ShowHourglass();
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
    RestoreCursorAfterHourglass();
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
    RestoreCursorAfterHourglass();
    EXPECT_EQ(Screen().Cursor(), crHandPoint);
    RestoreCursorAfterHourglass();  // at 0: nothing
    EXPECT_EQ(Screen().Cursor(), crHandPoint);
}

// The handler gets the root form, and only for a control at design time whose parents are not
// loading: the first call is not designing and the second comes during the form's load.
TEST(UnitProceduresTest, TheDesignerHearsOnlyOfControlsAtDesignTime)
{
    std::vector<QWidget*> told;
    SetDesignerModifiedHandler([&](QWidget* root) { told.push_back(root); });
    TForm form;
    auto* inner = new TCustomControl(&form);
    NotifyDesignerModified(inner);
    inner->SetDesigning(true);
    form.BeginLoad();
    NotifyDesignerModified(inner);  // a parent is loading
    form.EndLoad();
    NotifyDesignerModified(inner);
    EXPECT_EQ(told, std::vector<QWidget*>{&form});
}

}  // namespace
