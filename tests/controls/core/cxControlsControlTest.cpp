// The library's control base driven with real Qt input: its scroll bars, the wheel, focus on click,
// popup-menu short-cuts, the keys it asks for, its own drag and drop and the border it paints.
#include "controls/core/cxControls.h"
#include "controls/core/cxScrollBar.h"

#include "PainterTestSupport.h"
#include "SampleListControl.h"
#include "TestSupport.h"
#include "WheelTurn.h"

#include "platform/Forms.h"
#include "platform/Menus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;
using samplelist::SampleListControl;

namespace {

// A control with content of a given size in pixels, the whole of it one page when it fits.
class ContentControl : public TcxControl {
public:
    using TcxControl::TcxControl;
    // Sizes in pixels of the content in each direction. Scroll positions count in pixels too,
    // because ScrollsInPixels returns true.
    int contentWidth = 0, contentHeight = 0;
    int verticalPosition = 0;
    bool allowHide = true;
    // Replaces the content height (a layout that depends on the real bars, say).
    std::function<int()> heightNow;
    // Pages as the descendant reports them; the client size when unset.
    std::function<TSize()> pageNow;

    // Lets the tests run the protected recalculation directly.
    void Recalculate() { RecalculateScrollBars(); }

protected:
    // Each range is 0 to size - 1, so content the size of the page needs no bar. Content one pixel
    // taller than the page does: 101 rows of pixels in a 100-pixel page. The horizontal position
    // is always 0, and the vertical one is what the test set. allowHide goes to both bars.
    void FillScrollBarsParameters() override
    {
        const TRect client = ClientBounds();
        const TSize page = pageNow ? pageNow() : TSize{client.Width(), client.Height()};
        const int height = heightNow ? heightNow() : contentHeight;
        SetScrollBarData(sbHorizontal, 0, contentWidth - 1, 0, page.cx, 1, true, allowHide);
        SetScrollBarData(sbVertical, 0, height - 1, verticalPosition, page.cy, 1, true, allowHide);
    }
    bool ScrollsInPixels(TScrollBarKind) const override { return true; }
};

// A fresh 400 x 300 form with a manual timer clock for each test. TearDown frees the content
// control before the form.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TimerWindow()->SetManualClock(true);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override
    {
        content.reset();
        form.reset();
    }
    void ShowActive()
    {
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The cursor is where the mouse event says it is.
    static void PressOn(QWidget* w, Qt::MouseButton button, QPoint p)
    {
        QCursor::setPos(w->mapToGlobal(p));
        QTest::mousePress(w, button, {}, p);
    }
    static void MoveOn(QWidget* w, QPoint p)
    {
        QCursor::setPos(w->mapToGlobal(p));
        QTest::mouseMove(w, p);
    }
    // The lines written so far, joined; the log starts afresh.
    static std::string Joined(std::vector<std::string>& log)
    {
        std::string all;
        for (const auto& line : log) all += (all.empty() ? "" : " | ") + line;
        log.clear();
        return all;
    }

    // A 100 x 100 control on the form with content of the given size.
    ContentControl& Content(int width, int height)
    {
        content = Create<ContentControl>(form.get());
        content->SetBounds(0, 0, 100, 100);
        content->contentWidth = width;
        content->contentHeight = height;
        return *content;
    }

    paintertest::PainterUnits units;
    std::unique_ptr<TForm> form;
    std::unique_ptr<ContentControl> content;
};

// Gives "h", then "v", then "+grip" in that fixed order, for example "hv+grip", or "none" when
// nothing is shown.
std::string Shown(const TcxControl& c)
{
    std::string s;
    if (c.HorzScrollBarShown()) s += "h";
    if (c.VertScrollBarShown()) s += "v";
    if (c.SizeGrip()->Visible()) s += "+grip";
    return s.empty() ? "none" : s;
}

// ---- scroll bars ----------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    // With 17-pixel bars, one bar leaves 100 - 17 = 83 pixels of client in the other direction.
    int width, height;  // of the content, in a 100 x 100 control with 17-pixel bars
    const char* shown;
};

class ScrollBarLayoutTest : public ControlTest, public ::testing::WithParamInterface<LayoutCase> {};

// The client area gives up 17 pixels to each shown bar. Each bar runs along the client edge, and
// the grip fills the corner square (83, 83, 100, 100).
TEST_P(ScrollBarLayoutTest, EachBarShowsExactlyWhenTheContentNeedsItBesideTheOtherOne)
{
    const LayoutCase& c = GetParam();
    ContentControl& control = Content(c.width, c.height);
    control.Recalculate();
    EXPECT_EQ(Shown(control), c.shown);
    // The client area gives way to the bars, which sit beside it with the grip in the corner.
    const TRect client = control.ClientBounds();
    EXPECT_EQ(client, Rect(0, 0, control.VertScrollBarShown() ? 83 : 100, control.HorzScrollBarShown() ? 83 : 100));
    if (control.HorzScrollBarShown()) {
        EXPECT_EQ(control.HScrollBar()->BoundsRect(), Rect(0, 83, client.Right, 100));
    }
    if (control.VertScrollBarShown()) {
        EXPECT_EQ(control.VScrollBar()->BoundsRect(), Rect(83, 0, 100, client.Bottom));
    }
    if (control.SizeGrip()->Visible()) {
        EXPECT_EQ(control.SizeGrip()->BoundsRect(), Rect(83, 83, 100, 100));
    }
}

// One pixel too high (100 x 101) brings the vertical bar. That leaves 83 pixels of width, so the
// 100 wide content needs the horizontal bar too. Content 83 wide fits beside the vertical bar and
// gets only "v". At 84 wide it no longer fits, and both bars appear.
INSTANTIATE_TEST_SUITE_P(
    Contents, ScrollBarLayoutTest,
    ::testing::Values(LayoutCase{"empty", 0, 0, "none"}, LayoutCase{"fits_exactly", 100, 100, "none"},
                      LayoutCase{"one_pixel_too_high", 100, 101, "hv+grip"},
                      LayoutCase{"high_but_narrow_enough_for_the_bar", 83, 200, "v"},
                      LayoutCase{"wide_but_low_enough_for_the_bar", 200, 83, "h"},
                      LayoutCase{"one_pixel_too_wide_beside_the_bar", 84, 101, "hv+grip"},
                      LayoutCase{"large", 200, 200, "hv+grip"}),
    [](const auto& info) { return std::string(info.param.name); });

// Resizing recalculates without a Recalculate call. At 160 x 120 only the 150-pixel height
// overflows; the 140 width fits in 160 - 17 = 143 beside the vertical bar. Shrinking the content
// needs an explicit recalculation.
TEST_F(ControlTest, ResizingAndShrinkingContentTakeTheBarsAwayAgain)
{
    ContentControl& control = Content(140, 150);
    control.Recalculate();
    EXPECT_EQ(Shown(control), "hv+grip");
    control.SetBounds(0, 0, 160, 160);  // a resize recalculates
    EXPECT_EQ(Shown(control), "none");
    control.SetBounds(0, 0, 160, 120);
    EXPECT_EQ(Shown(control), "v");
    control.contentHeight = 50;
    control.Recalculate();
    EXPECT_EQ(Shown(control), "none");
}

// The reported pages of 83 x 83 would each call for a bar. The content of 100 x 100 still fits
// once both bars are gone, and that is the outcome expected.
TEST_F(ControlTest, ContentThatFitsOnceTheOtherBarIsGoneHidesBothBars)
{
    ContentControl& control = Content(100, 100);
    control.pageNow = [] { return TSize{83, 83}; };  // pages reported as if both bars were there
    control.Recalculate();
    EXPECT_EQ(Shown(control), "none");
}

// The height depends on the bar: 150 without it and 50 with it. Showing or hiding it therefore
// never settles. The bar stays shown but disabled.
TEST_F(ControlTest, ABarThatTogglesBetweenRoundsStaysShownButDisabled)
{
    ContentControl& control = Content(50, 0);
    // Content that needs the bar only while the bar is not there.
    control.heightNow = [&] { return control.VScrollBar()->Visible() ? 50 : 150; };
    control.Recalculate();
    EXPECT_EQ(Shown(control), "v");
    EXPECT_FALSE(control.VScrollBar()->Enabled());
}

// The 50 x 50 content fits, but with hiding forbidden both bars and the grip still show, each
// disabled.
TEST_F(ControlTest, NothingToScrollShowsADisabledBarWhenItMayNotHide)
{
    ContentControl& control = Content(50, 50);
    control.allowHide = false;
    control.Recalculate();
    EXPECT_EQ(Shown(control), "hv+grip");
    EXPECT_FALSE(control.HScrollBar()->Enabled());
    EXPECT_FALSE(control.VScrollBar()->Enabled());
}

// The position is clamped to 0. The bar stays enabled because 300 pixels still overflow the page.
TEST_F(ControlTest, APositionBelowTheRangeIsClampedAndTheBarStays)
{
    ContentControl& control = Content(50, 300);
    control.verticalPosition = -40;
    control.Recalculate();
    EXPECT_EQ(Shown(control), "v");
    EXPECT_TRUE(control.VScrollBar()->Enabled());
    EXPECT_EQ(control.VScrollBar()->Position(), 0);
}

// SetScrollBars recalculates by itself: after ssNone no Recalculate call is made, yet the shown
// bar goes.
TEST_F(ControlTest, TheScrollBarsChoiceKeepsTheOtherBarAway)
{
    ContentControl& control = Content(300, 300);
    control.SetScrollBars(ssVertical);
    control.Recalculate();
    EXPECT_EQ(Shown(control), "v");
    control.SetScrollBars(ssNone);
    EXPECT_EQ(Shown(control), "none");
}

// A point 5 pixels above the bar's bottom falls on its line-down button. One click scrolls one
// row, and the bar's position counts rows.
TEST_F(ControlTest, ScrollBarClicksScrollTheContent)
{
    auto list = Create<SampleListControl>(100, form.get());
    list->SetBounds(0, 0, 120, 160);  // ten rows
    ShowActive();
    ASSERT_TRUE(list->VertScrollBarShown());
    TcxControlScrollBar* bar = list->VScrollBar();
    const QPoint lineDown(8, bar->Height() - 5);
    QTest::mouseClick(bar, Qt::LeftButton, {}, lineDown);
    EXPECT_EQ(list->TopRow(), 1);
    EXPECT_EQ(bar->Position(), 1);
    EXPECT_TRUE(list->Focused());  // the click on the bar focused its control
}

// ---- the wheel ------------------------------------------------------------------------------

struct WheelCase {
    const char* name;
    std::vector<int> deltas;
    // The starting row 30 comes from ten notches of -120 at three lines each. The sample list
    // shows ten rows, so the last top row of 1000 is 990.
    int topRow;  // starting at row 30, three rows a notch
};

class WheelTest : public ControlTest, public ::testing::WithParamInterface<WheelCase> {
protected:
    // The wheel is turned at (20, 20) in the control, along the axis asked for.
    void Turn(TcxControl& c, int delta, bool horizontal = false)
    {
        testsupport::TurnWheel(&c, delta, QPointF(20, 20), horizontal ? Qt::Horizontal : Qt::Vertical);
    }
};

// A notch is 120, and partial turns add up until they make whole notches: -100, -50 and -90 make
// -240, two notches, or 36. A turn in the other direction drops what was kept: in -80, 40, -80 the
// 40 drops the -80, then the last -80 drops the 40, and no notch is ever reached. A huge turn
// stops at row 990.
TEST_P(WheelTest, StepsOnceForEveryWholeNotchOfTheTurnsThatCame)
{
    QApplication::setWheelScrollLines(3);
    auto list = Create<SampleListControl>(1000, form.get());
    list->SetBounds(0, 0, 120, 160);
    ShowActive();
    Turn(*list, -1200);
    ASSERT_EQ(list->TopRow(), 30);
    for (int delta : GetParam().deltas) Turn(*list, delta);
    EXPECT_EQ(list->TopRow(), GetParam().topRow);
    EXPECT_EQ(list->VScrollBar()->Position(), GetParam().topRow);
}

INSTANTIATE_TEST_SUITE_P(Turns, WheelTest,
                         ::testing::Values(WheelCase{"one_notch_down", {-120}, 33}, WheelCase{"one_notch_up", {120}, 27},
                                           WheelCase{"two_notches_at_once", {-240}, 36},
                                           WheelCase{"touchpad_thirds", {-40, -40}, 30},
                                           WheelCase{"touchpad_thirds_make_a_notch", {-40, -40, -40}, 33},
                                           WheelCase{"the_rest_is_kept", {-100, -50, -90}, 36},
                                           WheelCase{"a_turn_back_starts_afresh", {-80, 40, -80}, 30},
                                           WheelCase{"a_turn_back_up_starts_afresh", {80, -40, 80}, 30},
                                           WheelCase{"far_past_the_end", {-1200000}, 990}),
                         [](const auto& info) { return std::string(info.param.name); });

// One sideways notch scrolls three steps of eight pixels, 24 in all. A vertical half notch between
// two sideways halves drops the first half, so the offset stays 24. With no horizontal bar, a
// sideways turn scrolls neither axis.
TEST_F(WheelTest, ASidewaysWheelScrollsSidewaysOnly)
{
    QApplication::setWheelScrollLines(3);
    auto list = Create<SampleListControl>(1000, form.get());
    list->SetBounds(0, 0, 120, 160);
    list->SetLineWidth(1000);
    ShowActive();
    Turn(*list, -120, true);
    EXPECT_EQ(list->LeftOffset(), 24);  // three steps of eight pixels
    EXPECT_EQ(list->TopRow(), 0);
    Turn(*list, -60, true);
    Turn(*list, -60);  // the other axis: the sideways half notch is forgotten
    Turn(*list, -60, true);
    EXPECT_EQ(list->LeftOffset(), 24);
    list->SetLineWidth(0);  // no horizontal bar: a sideways turn scrolls nothing
    Turn(*list, -240, true);
    EXPECT_EQ(list->TopRow(), 0);
}

// Three rows fit in the list, so it shows no vertical bar. The wheel event passes to the parent's
// OnMouseWheel, and the list does not scroll.
TEST_F(ControlTest, WithoutAVerticalBarTheWheelGoesToTheParent)
{
    auto outer = Create<ContentControl>(form.get());
    outer->SetBounds(0, 0, 200, 200);
    int parentWheels = 0;
    outer->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        ++parentWheels;
        handled = true;
    };
    auto list = Create<SampleListControl>(3, outer.get());  // everything fits
    list->SetBounds(0, 0, 120, 160);
    ShowActive();
    testsupport::TurnWheel(list.get(), -120, QPointF(10, 10));
    EXPECT_EQ(parentWheels, 1);
    EXPECT_EQ(list->TopRow(), 0);
}

// ---- focus and keys -------------------------------------------------------------------------

TEST_F(ControlTest, AClickFocusesTheControlUnlessFocusOnClickIsOff)
{
    auto first = Create<SampleListControl>(5, form.get());
    auto second = Create<SampleListControl>(5, form.get());
    first->SetBounds(0, 0, 100, 100);
    second->SetBounds(120, 0, 100, 100);
    int focusChanges = 0;
    second->OnFocusChanged = [&](TObject*) { ++focusChanges; };
    ShowActive();
    first->SetFocus();
    QTest::mouseClick(second.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(focusChanges, 1);
    first->SetFocusOnClick(false);
    QTest::mouseClick(first.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(second->Focused());
}

// A control that moves when it takes the focus: the click point follows it.
class JumpingControl : public SampleListControl {
public:
    using SampleListControl::SampleListControl;

protected:
    void HandleFocusChange() override
    {
        SampleListControl::HandleFocusChange();
        if (Focused()) SetLeft(Left() + 10);
    }
};

// The click at x 30 lands on screen x 50 while the control's left is 20. Taking the focus moves
// the control to 30, so OnMouseDown reports that same screen point as 50 - 30 = 20.
TEST_F(ControlTest, TheMouseDownPointFollowsAControlThatMovedWhenFocused)
{
    auto other = Create<SampleListControl>(5, form.get());
    other->SetBounds(200, 0, 100, 100);
    auto control = Create<JumpingControl>(5, form.get());
    control->SetBounds(20, 0, 100, 100);
    TPoint down{-1, -1};
    control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { down = {x, y}; };
    ShowActive();
    other->SetFocus();
    ASSERT_EQ(control->Left(), 20);
    QTest::mouseClick(control.get(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(control->Left(), 30);
    EXPECT_EQ(down, (TPoint{20, 20}));
}

// Ctrl+K fires the inner control's own menu and Ctrl+J the parent's menu. Only Ctrl+L, which no
// menu takes, reaches OnKeyDown.
TEST_F(ControlTest, PopupMenuShortCutsWorkFromTheControlAndItsParents)
{
    TPopupMenu own, parents;
    int ownClicks = 0, parentClicks = 0;
    TMenuItem* item = own.Items().Add(std::make_unique<TMenuItem>());
    item->SetShortCut(ShortCut('K', ssCtrl));
    item->OnClick = [&](TObject*) { ++ownClicks; };
    item = parents.Items().Add(std::make_unique<TMenuItem>());
    item->SetShortCut(ShortCut('J', ssCtrl));
    item->OnClick = [&](TObject*) { ++parentClicks; };

    auto outer = Create<ContentControl>(form.get());
    outer->SetBounds(0, 0, 300, 200);
    outer->SetPopupMenu(&parents);
    auto inner = Create<SampleListControl>(5, outer.get());
    inner->SetBounds(10, 10, 100, 100);
    inner->SetPopupMenu(&own);
    std::vector<std::uint16_t> keys;
    inner->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
    ShowActive();
    inner->SetFocus();
    QTest::keyClick(inner.get(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(inner.get(), Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(inner.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ownClicks, 1);
    EXPECT_EQ(parentClicks, 1);
    // Only the key no menu took reached the control (with the Ctrl keys themselves).
    EXPECT_EQ(std::count(keys.begin(), keys.end(), std::uint16_t('L')), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), std::uint16_t('K')), 0);
}

// Anything but a popup menu is stored as null. Freeing the menu afterwards also clears the
// control's pointer.
TEST_F(ControlTest, APopupMenuOfAnotherKindIsStoredAsNone)
{
    auto control = Create<ContentControl>(form.get());
    TMenuItem notAMenu;
    control->SetPopupMenu(&notAMenu);
    EXPECT_EQ(control->PopupMenu(), nullptr);
    auto menu = std::make_unique<TPopupMenu>();
    control->SetPopupMenu(menu.get());
    EXPECT_EQ(control->PopupMenu(), menu.get());
    menu.reset();  // freed: the control forgets it
    EXPECT_EQ(control->PopupMenu(), nullptr);
}

// With kTab assigned, Tab goes to OnKeyDown and the focus stays put. Without it, Tab moves the
// focus on and OnKeyDown never sees it.
TEST_F(ControlTest, TheTabKeyReachesTheControlOnlyWhenItAsksForIt)
{
    auto first = Create<SampleListControl>(5, form.get());
    auto second = Create<SampleListControl>(5, form.get());
    first->SetBounds(0, 0, 100, 100);
    second->SetBounds(120, 0, 100, 100);
    int tabs = 0;
    first->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { tabs += key == VK_TAB; };
    ShowActive();
    first->SetFocus();
    first->AssignKeys(kTab | kArrows);
    QTest::keyClick(first.get(), Qt::Key_Tab);
    EXPECT_EQ(tabs, 1);
    EXPECT_TRUE(first->Focused());
    first->AssignKeys(kArrows);
    QTest::keyClick(first.get(), Qt::Key_Tab);
    EXPECT_EQ(tabs, 1);
    EXPECT_TRUE(second->Focused());
}

// ---- own drag and drop ----------------------------------------------------------------------

class RecordingDragObject : public TcxDragAndDropObject {
public:
    RecordingDragObject(TcxControl* control, std::vector<std::string>& log) : TcxDragAndDropObject(control), m_log(log)
    {
    }

protected:
    void StartDragAndDrop() override
    {
        TcxDragAndDropObject::StartDragAndDrop();
        m_log.push_back("start");
    }
    // The decision is made before the base call, so the base call sees it. The cursor test shows
    // the result: crDrag when accepted, crNoDrop when not.
    void MoveDragAndDrop(const TPoint& p, bool& accepted) override
    {
        accepted = p.X < 150;
        TcxDragAndDropObject::MoveDragAndDrop(p, accepted);
        m_log.push_back("move " + std::to_string(p.X) + (accepted ? " yes" : " no"));
    }
    void FinishDragAndDrop(bool accepted) override { m_log.push_back(accepted ? "drop" : "cancel"); }

private:
    std::vector<std::string>& m_log;
};

// The control's own drag may start only from a press above y 50.
class DraggingControl : public SampleListControl {
public:
    using SampleListControl::SampleListControl;

protected:
    bool StartsDragAndDropAt(const TPoint& p) override { return p.Y < 50; }
};

// Each drag the control starts gets a RecordingDragObject from this factory, which writes into the
// fixture's log.
class OwnDragTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        control = Create<DraggingControl>(5, form.get());
        control->SetBounds(0, 0, 200, 150);
        control->SetDragAndDropObjectClass(
            [this](TcxControl* c) { return std::make_unique<RecordingDragObject>(c, log); });
        ShowActive();
    }
    void TearDown() override
    {
        control.reset();
        ControlTest::TearDown();
    }
    void Press(QPoint p) { PressOn(control.get(), Qt::LeftButton, p); }
    void Move(QPoint p) { MoveOn(control.get(), p); }
    std::string Log() { return Joined(log); }

    std::unique_ptr<DraggingControl> control;
    std::vector<std::string> log;
};

// The move that crosses the threshold only logs "start"; moves are logged from the next one on.
// Points at x 150 or more are refused, which shows as crNoDrop. After the drop, the state, the
// drag object, the cursor and the capture are all gone.
TEST_F(OwnDragTest, StartsOnceTheMouseLeavesTheClickAreaAndDropsOnRelease)
{
    Press({10, 10});
    Move({12, 12});  // still within the drag threshold
    EXPECT_EQ(control->DragAndDropState(), TcxDragAndDropState::Starting);
    EXPECT_EQ(Log(), "");
    Move({40, 12});
    EXPECT_EQ(control->DragAndDropState(), TcxDragAndDropState::Dragging);
    Move({60, 12});
    Move({170, 12});
    EXPECT_EQ(Screen().Cursor(), crNoDrop);
    Move({100, 12});
    EXPECT_EQ(Screen().Cursor(), crDrag);
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(100, 12));
    EXPECT_EQ(Log(), "start | move 60 yes | move 170 no | move 100 yes | drop");
    EXPECT_EQ(control->DragAndDropState(), TcxDragAndDropState::None);
    EXPECT_FALSE(control->HasDragAndDropObject());
    EXPECT_EQ(Screen().Cursor(), crDefault);
    EXPECT_FALSE(control->MouseCapture());
}

// Escape ends the drag through FinishDragAndDrop(false), which logs "cancel" instead of "drop".
TEST_F(OwnDragTest, EscapeCancelsARunningDrag)
{
    control->SetFocus();
    Press({10, 10});
    Move({40, 12});
    QTest::keyClick(control.get(), Qt::Key_Escape);
    EXPECT_EQ(Log(), "start | cancel");
    EXPECT_EQ(control->DragAndDropState(), TcxDragAndDropState::None);
    EXPECT_FALSE(control->MouseCapture());
}

// Neither a press released in place, nor a press below y 50 that is then moved, starts the
// control's own drag.
TEST_F(OwnDragTest, AClickWithoutMovingNeverStartsIt)
{
    Press({10, 10});
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(10, 10));
    Press({10, 100});  // outside the part that drags
    Move({100, 100});
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(control->DragAndDropState(), TcxDragAndDropState::None);
}

// ---- border ---------------------------------------------------------------------------------

struct BorderCase {
    const char* name;
    TcxLookAndFeelKind kind;
    TcxControlBorderStyle style;
};

class BorderTest : public ControlTest, public ::testing::WithParamInterface<BorderCase> {};

// The expected image is painted with the same painter: the fill, then its border over the whole 40
// x 30. The client area is inset by the painter's border width, or by 0 with no border. Both
// images are converted to RGB32 so that only their colours are compared, not their formats.
TEST_P(BorderTest, PaintsThePaintersBorderAroundTheClientArea)
{
    const BorderCase& c = GetParam();
    auto control = Create<ContentControl>(form.get());
    control->SetColor(clWindow);
    control->LookAndFeel().SetKind(c.kind);
    control->SetBorderStyle(c.style);
    control->SetBounds(0, 0, 40, 30);
    control->Repaint();

    const TcxCustomLookAndFeelPainterClass painter = control->LookAndFeel().Painter();
    const int border = c.style == TcxControlBorderStyle::None ? 0 : painter->BorderWidth();
    EXPECT_EQ(control->ClientBounds(), Rect(border, border, 40 - border, 30 - border));
    TBitmap expected(40, 30);
    TcxCanvas canvas(&expected.Canvas());
    canvas.FillRectangleWithColor(Rect(0, 0, 40, 30), clWindow);
    if (c.style != TcxControlBorderStyle::None) painter->PaintBorder(canvas, Rect(0, 0, 40, 30));
    EXPECT_TRUE(control->Surface().convertToFormat(QImage::Format_RGB32) ==
                expected.Image().convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, BorderTest,
    ::testing::Values(BorderCase{"none", lfStandard, TcxControlBorderStyle::None},
                      BorderCase{"standard", lfStandard, TcxControlBorderStyle::Single},
                      BorderCase{"flat", lfFlat, TcxControlBorderStyle::Single},
                      BorderCase{"ultraflat", lfUltraFlat, TcxControlBorderStyle::Single},
                      BorderCase{"office2003", lfOffice11, TcxControlBorderStyle::Single}),
    [](const auto& info) { return std::string(info.param.name); });

// Content 50 wide and 300 high shows only the vertical bar. It sits 17 wide inside the border on
// the right, top and bottom. Changing the look-and-feel kind moves the bar to the new border width
// with no Recalculate call. The assertion makes sure the two widths really differ.
TEST_F(ControlTest, TheBarsSitInsideTheBorderAndFollowAChangeOfItsWidth)
{
    auto control = Create<ContentControl>(form.get());
    control->LookAndFeel().SetKind(lfUltraFlat);
    control->SetBorderStyle(TcxControlBorderStyle::Single);
    control->SetBounds(0, 0, 100, 100);
    control->contentWidth = 50;
    control->contentHeight = 300;
    control->Recalculate();
    const int thin = control->LookAndFeel().Painter()->BorderWidth();
    EXPECT_EQ(control->VScrollBar()->BoundsRect(), Rect(100 - thin - 17, thin, 100 - thin, 100 - thin));
    control->LookAndFeel().SetKind(lfStandard);
    const int thick = control->LookAndFeel().Painter()->BorderWidth();
    ASSERT_NE(thin, thick);
    EXPECT_EQ(control->VScrollBar()->BoundsRect(), Rect(100 - thick - 17, thick, 100 - thick, 100 - thick));
}

}  // namespace

// ---- repainting -----------------------------------------------------------------------------

// An opaque child that shows its parent's background.
class BackgroundChild : public TCustomControl {
public:
    // With both flags set, the child shows its parent's background. The full-redraw test checks
    // whether such a child is repainted with its parent.
    explicit BackgroundChild(QWidget* parent) : TCustomControl(parent)
    {
        SetControlStyle(ControlStyle() | csOpaque | csParentBackground);
    }
};

// The tests choose whether the control needs a full redraw, and count how often it is told of a
// parent-background change.
class RedrawingControl : public TcxControl {
public:
    using TcxControl::TcxControl;
    bool fullRedraw = false;
    int backgroundChanges = 0;

protected:
    bool NeedsFullRedraw() const override { return fullRedraw; }
    void HandleParentBackgroundChange() override { ++backgroundChanges; }
};

struct FullRedrawCase {
    const char* name;
    bool fullRedraw;
    bool byMessage;  // CM_INVALIDATE rather than a resize
    bool childInvalidated;
};

class FullRedrawTest : public ControlTest, public ::testing::WithParamInterface<FullRedrawCase> {};

// Both controls are updated first, so the child starts with nothing invalid. After a resize or
// CM_INVALIDATE, the child is invalidated exactly when the control redraws whole.
TEST_P(FullRedrawTest, AControlThatRedrawsWholeTakesTheChildrenShowingItsBackgroundAlong)
{
    const FullRedrawCase& c = GetParam();
    auto control = Create<RedrawingControl>(form.get());
    control->SetBounds(0, 0, 100, 100);
    control->fullRedraw = c.fullRedraw;
    auto* child = new BackgroundChild(control.get());
    child->SetBounds(10, 10, 30, 30);
    ShowActive();
    control->Update();
    child->Update();
    ASSERT_TRUE(child->InvalidRegion().isEmpty());
    if (c.byMessage)
        control->Perform(CM_INVALIDATE, 0);
    else
        control->SetBounds(0, 0, 120, 100);
    EXPECT_EQ(!child->InvalidRegion().isEmpty(), c.childInvalidated);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullRedrawTest,
                         ::testing::Values(FullRedrawCase{"resized", true, false, true},
                                           FullRedrawCase{"invalidated", true, true, true},
                                           FullRedrawCase{"partial_redraw_resized", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Clearing csParentBackground is handled at the next paint, once: a second repaint does not count
// it again.
TEST_F(ControlTest, ATurnOfParentBackgroundIsHandledAtTheNextPaintOnce)
{
    auto control = Create<RedrawingControl>(form.get());
    control->SetBounds(0, 0, 50, 50);
    ShowActive();
    control->Repaint();
    EXPECT_EQ(control->backgroundChanges, 0);
    control->SetControlStyle(control->ControlStyle() & ~unsigned(csParentBackground));
    control->Repaint();
    control->Repaint();
    EXPECT_EQ(control->backgroundChanges, 1);
}

// ---- middle-button panning ------------------------------------------------------------------

namespace {

// Each test pans a list of 1000 rows. One tick is 20 units of the manual clock. mouseDowns shows
// whether a click reached the list's OnMouseDown.
class PanningTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        list = Create<SampleListControl>(1000, form.get());
        list->SetBounds(0, 0, 120, 160);
        list->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
        ShowActive();
    }
    void TearDown() override
    {
        list.reset();
        ControlTest::TearDown();
    }
    void Press(Qt::MouseButton button, QPoint p) { PressOn(list.get(), button, p); }
    void Release(Qt::MouseButton button, QPoint p) { QTest::mouseRelease(list.get(), button, {}, p); }
    void Move(QPoint p) { MoveOn(list.get(), p); }
    static void Ticks(int n) { TimerWindow()->AdvanceClock(20 * unsigned(n)); }

    std::unique_ptr<SampleListControl> list;
    int mouseDowns = 0;
};

}  // namespace

struct PanningSpeedCase {
    const char* name;
    int distance;  // below the anchor
    int ticks;
    int rows;
};

class PanningSpeedTest : public PanningTest, public ::testing::WithParamInterface<PanningSpeedCase> {};

// A point 15 pixels below the anchor is still inside the square that scrolls nothing. The cases
// give speed 1 at 16 pixels, 2 at 21, and 12 at 71; 400 pixels still gives only 12. Speed 1 moves
// a row every 12 ticks, so 24 ticks move 2 rows; speed 12 moves one every tick.
TEST_P(PanningSpeedTest, ScrollsEveryThirteenMinusSpeedTicks)
{
    const PanningSpeedCase& c = GetParam();
    Press(Qt::MiddleButton, {50, 50});
    ASSERT_TRUE(list->IsScrollingContent());
    Move({50, 50 + c.distance});
    Ticks(c.ticks);
    EXPECT_EQ(list->TopRow(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PanningSpeedTest,
                         ::testing::Values(PanningSpeedCase{"within_the_still_square", 15, 60, 0},
                                           PanningSpeedCase{"speed_1_every_twelfth_tick", 16, 24, 2},
                                           PanningSpeedCase{"speed_2_every_eleventh_tick", 21, 22, 2},
                                           PanningSpeedCase{"speed_12_every_tick", 71, 5, 5},
                                           PanningSpeedCase{"far_away_still_speed_12", 400, 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 71 below the anchor, speed 12 scrolls 10 rows in 10 ticks. A move level with the anchor only
// sideways scrolls nothing, since there is no horizontal bar. Twenty pixels above is speed 1,
// which goes back 2 rows in 24 ticks, from 10 to 8.
TEST_F(PanningTest, ScrollsUpAboveTheAnchorAndIgnoresSidewaysWithoutAHorizontalBar)
{
    Press(Qt::MiddleButton, {50, 40});
    Move({50, 111});
    Ticks(10);
    EXPECT_EQ(list->TopRow(), 10);
    Move({119, 40});  // only sideways: nothing to scroll that way
    EXPECT_EQ(Screen().Cursor(), crVerScroll);
    Ticks(100);
    EXPECT_EQ(list->TopRow(), 10);
    Move({50, 20});  // 20 above: speed 1
    EXPECT_EQ(Screen().Cursor(), crUpScroll);
    Ticks(24);
    EXPECT_EQ(list->TopRow(), 8);
}

// Releasing the middle button after the pointer has moved ends panning, capture and the scroll
// cursor. Later ticks scroll nothing.
TEST_F(PanningTest, ReleasingTheMovedMiddleButtonEndsIt)
{
    Press(Qt::MiddleButton, {50, 50});
    EXPECT_EQ(Screen().Cursor(), crVerScroll);
    EXPECT_TRUE(list->MouseCapture());
    Move({50, 130});
    EXPECT_EQ(Screen().Cursor(), crDownScroll);
    Release(Qt::MiddleButton, {50, 130});
    EXPECT_FALSE(list->IsScrollingContent());
    EXPECT_FALSE(list->MouseCapture());
    EXPECT_EQ(Screen().Cursor(), crDefault);
    Ticks(50);
    EXPECT_EQ(list->TopRow(), 0);
}

// A middle click without a move keeps panning after the release. At 80 below the anchor, speed 12
// moves 3 rows in 3 ticks. The next press ends panning and is kept from OnMouseDown; its release
// is still sent, so no button is left down.
TEST_F(PanningTest, APlainMiddleClickPansUntilTheNextButtonWhichGoesNowhere)
{
    Press(Qt::MiddleButton, {50, 50});
    Release(Qt::MiddleButton, {50, 50});
    EXPECT_TRUE(list->IsScrollingContent());
    Move({50, 130});
    Ticks(3);
    EXPECT_EQ(list->TopRow(), 3);
    const int downsBefore = mouseDowns;
    Press(Qt::LeftButton, {50, 130});
    EXPECT_FALSE(list->IsScrollingContent());
    EXPECT_EQ(mouseDowns, downsBefore);  // the ending click is not passed on
    Release(Qt::LeftButton, {50, 130});
}

TEST_F(PanningTest, EscapeEndsIt)
{
    list->SetFocus();
    Press(Qt::MiddleButton, {50, 50});
    Move({50, 130});
    QTest::keyClick(list.get(), Qt::Key_Escape);
    EXPECT_FALSE(list->IsScrollingContent());
    EXPECT_FALSE(list->MouseCapture());
    Release(Qt::MiddleButton, {50, 130});
}

// Three rows fit, so there is no bar, and a middle press does not start panning.
TEST_F(PanningTest, NeedsABarToPan)
{
    list->SetRowCount(3);
    Press(Qt::MiddleButton, {50, 50});
    EXPECT_FALSE(list->IsScrollingContent());
    Release(Qt::MiddleButton, {50, 50});
}

// ---- the platform's drag and drop between controls ------------------------------------------

namespace {

// A list that shows a red square under the pointer while it is dragged.
class ImageDragList : public SampleListControl {
public:
    using SampleListControl::SampleListControl;

protected:
    bool HasDragImages() const override { return true; }
    TPoint DragImageSize() const override { return {12, 10}; }
    void PaintDragImage(TcxCanvas& canvas, const TRect& r) override { canvas.FillRectangleWithColor(r, clRed); }
};

// The source sits at x 0..100 and the target at x 150..250 on the form. The target accepts only
// drag-control objects at x below 80 in its own coordinates, and logs enter and leave but not
// plain moves. The source logs where the drag ended.
class DragDropTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        source = Create<ImageDragList>(5, form.get());
        source->SetBounds(0, 0, 100, 100);
        source->SetDragMode(TDragMode::dmAutomatic);
        source->OnEndDrag = [this](TObject*, TObject* t, int x, int y) {
            log.push_back(std::string("end ") + (t == target.get() ? "target " : "nowhere ") + std::to_string(x) +
                          "," + std::to_string(y));
        };
        target = Create<SampleListControl>(5, form.get());
        target->SetBounds(150, 0, 100, 100);
        target->OnDragOver = [this](TObject*, TObject* s, int x, int, TDragState state, bool& accept) {
            accept = dynamic_cast<TcxDragControlObject*>(s) && x < 80;
            if (state != TDragState::dsDragMove) log.push_back(state == TDragState::dsDragEnter ? "enter" : "leave");
        };
        target->OnDragDrop = [this](TObject*, TObject* s, int x, int y) {
            auto* object = dynamic_cast<TcxDragControlObject*>(s);
            log.push_back(std::string("drop from ") + (object && object->Control() == source.get() ? "source " : "? ") +
                          std::to_string(x) + "," + std::to_string(y));
        };
        ShowActive();
    }
    void TearDown() override
    {
        source.reset();
        target.reset();
        ControlTest::TearDown();
    }
    // Points are in the source's coordinates; the target begins at x = 150.
    void Press(QPoint p) { PressOn(source.get(), Qt::LeftButton, p); }
    void Move(QPoint p) { MoveOn(source.get(), p); }
    void Release(QPoint p) { QTest::mouseRelease(source.get(), Qt::LeftButton, {}, p); }
    std::string Log() { return Joined(log); }

    std::unique_ptr<ImageDragList> source;
    std::unique_ptr<SampleListControl> target;
    std::vector<std::string> log;
};

}  // namespace

// Pressing alone does not drag, but it focuses the source. At (170, 20) the target sees x 20 and
// accepts; at (240, 20) it sees x 90 and refuses. The drop at (175, 30) reaches the target as (25,
// 30), and OnEndDrag reports the same point.
TEST_F(DragDropTest, DraggingOntoAnAcceptingControlDropsThere)
{
    Press({20, 20});
    EXPECT_FALSE(source->Dragging());
    EXPECT_TRUE(source->Focused());  // the click focused the source before the drag began
    Move({30, 20});                  // past the drag threshold
    ASSERT_TRUE(source->Dragging());
    EXPECT_EQ(Screen().Cursor(), crNoDrop);  // over the source, which takes nothing
    Move({170, 20});
    EXPECT_EQ(Screen().Cursor(), crDrag);
    EXPECT_EQ(CurrentDragObject(), TControl::CurrentDrag());
    Move({240, 20});  // over the part that refuses
    EXPECT_EQ(Screen().Cursor(), crNoDrop);
    Move({175, 30});
    Release({175, 30});
    EXPECT_EQ(Log(), "enter | drop from source 25,30 | end target 25,30");
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(TControl::CurrentDrag(), nullptr);
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(Screen().Cursor(), crDefault);
    EXPECT_FALSE(source->MouseCapture());
    EXPECT_FALSE(source->MouseButtonPressed());
}

// With no taker, OnEndDrag names no target and reports the release point in screen coordinates,
// not in a control's.
TEST_F(DragDropTest, ReleasingWhereNothingTakesItDropsNothing)
{
    Press({20, 20});
    Move({30, 20});
    Move({170, 20});
    Move({240, 20});
    Release({240, 20});
    EXPECT_EQ(Log(), "enter | leave | end nowhere " + std::to_string(source->mapToGlobal(QPoint(240, 20)).x()) + "," +
                         std::to_string(source->mapToGlobal(QPoint(240, 20)).y()));
}

// Only the first 25 characters are compared; the screen coordinates that follow are not fixed.
TEST_F(DragDropTest, EscapeCancelsTheDrag)
{
    Press({20, 20});
    Move({30, 20});
    Move({170, 20});
    QTest::keyClick(source.get(), Qt::Key_Escape);
    EXPECT_FALSE(source->Dragging());
    Release({170, 20});
    EXPECT_EQ(Log().substr(0, 25), "enter | leave | end nowhe");
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

// A press released in place never starts a drag, so a later move does nothing either.
TEST_F(DragDropTest, AClickWithoutMovingIsNoDrag)
{
    Press({20, 20});
    Release({20, 20});
    Move({170, 20});
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(Log(), "");
}

// The drag window sits at the pointer's screen point with the 12 x 10 size of the image. The
// cursor shows crDrag over the target, so the image does not stand in the way.
TEST_F(DragDropTest, TheDragImageFollowsThePointerAndGoesWithTheDrag)
{
    Press({20, 20});
    Move({30, 20});
    TDragImageList* images = TControl::CurrentDrag()->GetDragImages();
    ASSERT_NE(images, nullptr);
    ASSERT_TRUE(images->Dragging());
    Move({170, 40});
    const QPoint at = source->mapToGlobal(QPoint(170, 40));
    EXPECT_EQ(images->DragWindow()->pos(), at);
    EXPECT_EQ(images->DragWindow()->size(), QSize(12, 10));
    EXPECT_EQ(Screen().Cursor(), crDrag);  // the image does not hide the target
    Release({170, 40});
    EXPECT_EQ(TControl::CurrentDrag(), nullptr);
}

// The control's own drag may start anywhere here. Moving past the threshold does not start the
// platform's automatic drag. The release clears the button state.
TEST_F(DragDropTest, TheOwnDragAndDropBlocksTheAutomaticDrag)
{
    class Both : public SampleListControl {
    public:
        using SampleListControl::SampleListControl;

    protected:
        bool StartsDragAndDropAt(const TPoint&) override { return true; }
    };
    auto both = Create<Both>(5, form.get());
    both->SetBounds(0, 110, 100, 100);
    both->SetDragMode(TDragMode::dmAutomatic);
    PressOn(both.get(), Qt::LeftButton, {20, 20});
    MoveOn(both.get(), {40, 20});
    EXPECT_FALSE(both->Dragging());
    QTest::mouseRelease(both.get(), Qt::LeftButton, {}, QPoint(40, 20));
}

// ---- context popup, capture object, font listeners, system metrics --------------------------

namespace {

// Never claims a short-cut key, and records each screen point it is asked to pop up at.
class RecordingPopupMenu : public TComponent, public IcxPopupMenu {
public:
    std::vector<TPoint> shownAt;
    bool IsShortCutKey(const TMessage&) override { return false; }
    void Popup(int x, int y) override { shownAt.push_back({x, y}); }
};

// Counts DoCancelMode calls. The capture test uses this to see each object lose the mouse.
class CaptureOwner : public TObject, public IcxMouseCaptureObject {
public:
    int lost = 0;
    void DoCancelMode() override { ++lost; }
};

class FontRecorder : public IcxFontListener {
public:
    std::vector<int> sizes;
    void Changed(TObject*, TFont& font) override { sizes.push_back(font.Size()); }
};

}  // namespace

// A mouse request pops the menu up at the pointer's screen point. A keyboard request pops it up at
// the control's top-left corner on screen.
TEST_F(ControlTest, TheContextMenuPopsUpAtThePointerOrAtTheTopLeftByKeyboard)
{
    auto list = Create<SampleListControl>(5, form.get());
    list->SetBounds(10, 10, 100, 100);
    RecordingPopupMenu menu;
    list->SetPopupMenu(&menu);
    ShowActive();
    const QPoint at(30, 40);
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
    QApplication::sendEvent(list.get(), &byMouse);
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), list->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(list.get(), &byKey);
    ASSERT_EQ(menu.shownAt.size(), 2u);
    const QPoint mouse = list->mapToGlobal(at), origin = list->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(menu.shownAt[0], (TPoint{mouse.x(), mouse.y()}));
    EXPECT_EQ(menu.shownAt[1], (TPoint{origin.x(), origin.y()}));
}

// Setting a second capture object cancels the first one once. A button coming up cancels the
// second, clears the capture object and releases the mouse.
TEST_F(ControlTest, AMouseCaptureObjectHearsWhenAnotherOneTakesTheMouse)
{
    auto list = Create<SampleListControl>(5, form.get());
    ShowActive();
    CaptureOwner first, second;
    list->SetMouseCaptureObject(&first);
    EXPECT_TRUE(list->MouseCapture());
    list->SetMouseCaptureObject(&second);
    EXPECT_EQ(first.lost, 1);
    EXPECT_EQ(second.lost, 0);
    // A button that comes up ends every mouse operation.
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(second.lost, 1);
    EXPECT_EQ(list->MouseCaptureObject(), nullptr);
    EXPECT_FALSE(list->MouseCapture());
}

// The listener hears the change to 14. Once removed, it does not hear the change to 16.
TEST_F(ControlTest, FontListenersHearOfEachFontChange)
{
    auto list = Create<SampleListControl>(5, form.get());
    FontRecorder recorder;
    list->AddFontListener(&recorder);
    list->Font().SetSize(14);
    list->RemoveFontListener(&recorder);
    list->Font().SetSize(16);
    EXPECT_EQ(recorder.sizes, std::vector<int>{14});
}

// The new metrics make the vertical bar 21 wide and the horizontal one 19 high: 100 - 21 = 79 and
// 100 - 19 = 81. The rectangles are read and the metrics reset before any check, so the changed
// metrics do not outlast this test.
TEST_F(ControlTest, ChangedScrollBarMetricsResizeTheBars)
{
    ContentControl& control = Content(300, 300);
    control.Recalculate();
    SetSystemMetric(SM_CXVSCROLL, 21);
    SetSystemMetric(SM_CYHSCROLL, 19);
    TMessage change{WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, 0, nullptr};
    SettingsController()->Window()->Dispatch(change);
    const TRect vertical = control.VScrollBar()->BoundsRect(), horizontal = control.HScrollBar()->BoundsRect();
    ResetSystemMetrics();
    EXPECT_EQ(vertical, Rect(79, 0, 100, 81));
    EXPECT_EQ(horizontal, Rect(0, 81, 79, 100));
    EXPECT_EQ(control.ClientBounds(), Rect(0, 0, 79, 81));
}

// While locked, a recalculation changes nothing. Unlocking applies it: 300 pixels in a 100-pixel
// page bring the vertical bar.
TEST_F(ControlTest, UnderTheLockARecalculationWaitsForTheUnlock)
{
    auto control = Create<ContentControl>(form.get());
    control->SetBounds(0, 0, 100, 100);
    control->LockScrollBars();
    control->contentHeight = 300;
    control->Recalculate();
    EXPECT_EQ(Shown(*control), "none");
    control->UnlockScrollBars();
    EXPECT_EQ(Shown(*control), "v");
}

// A control that uses no scroll bars never creates bars or a grip, so its client area is all of
// its bounds.
TEST_F(ControlTest, AControlWithoutScrollBarsHasNoneFromTheStart)
{
    class Plain : public TcxControl {
    public:
        using TcxControl::TcxControl;

    protected:
        bool UsesScrollBars() const override { return false; }
    };
    auto plain = Create<Plain>(form.get());
    plain->SetBounds(0, 0, 50, 50);
    EXPECT_FALSE(plain->HorzScrollBarShown());
    EXPECT_EQ(plain->HScrollBar(), nullptr);
    EXPECT_EQ(plain->VScrollBar(), nullptr);
    EXPECT_EQ(plain->SizeGrip(), nullptr);
    EXPECT_EQ(plain->ClientBounds(), Rect(0, 0, 50, 50));
}

// Left of x 20 the pointer shows the hand. Elsewhere CursorAt falls back to the base, which gives
// the control's own cursor.
TEST_F(ControlTest, ThePointerTakesTheCursorOfThePartUnderIt)
{
    class Parts : public SampleListControl {
    public:
        using SampleListControl::SampleListControl;

    protected:
        TCursor CursorAt(int x, int y) override { return x < 20 ? crHandPoint : SampleListControl::CursorAt(x, y); }
    };
    auto control = Create<Parts>(5, form.get());
    control->SetBounds(0, 0, 100, 100);
    control->SetCursor(crIBeam);
    ShowActive();
    MoveOn(control.get(), {10, 10});
    EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    MoveOn(control.get(), {50, 10});
    EXPECT_EQ(control->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(control->Cursor(), crIBeam);  // the property stays what it was set to
}

// The log is cleared after the form is shown, then enter and leave events are sent straight to the
// list. Each must fire once, with the list as sender.
TEST_F(ControlTest, MouseEnterAndLeaveFireOnceWithTheControlCrossed)
{
    auto list = Create<SampleListControl>(5, form.get());
    list->SetBounds(0, 0, 100, 100);
    std::vector<std::string> log;
    list->OnMouseEnter = [&](TObject* sender) { log.push_back(sender == list.get() ? "enter list" : "enter other"); };
    list->OnMouseLeave = [&](TObject* sender) { log.push_back(sender == list.get() ? "leave list" : "leave other"); };
    ShowActive();
    log.clear();  // the pointer may have been over the list when it showed
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(list.get(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.get(), &leave);
    EXPECT_EQ(Joined(log), "enter list | leave list");
}
