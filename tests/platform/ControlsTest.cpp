/*
 * Tests how controls paint. A control that keeps its own surface paints into it at once on
 * Repaint. Invalidate only collects requests, which are painted once at the event loop's next
 * turn, clipped to the invalid region. A transparent child copies its parent's surface beneath its
 * own drawing. A control that keeps no surface is painted during Qt's paint into a lent surface,
 * and those tests grab the screen. Helper controls count paints, log names or record the clip box,
 * and PixelMap turns a surface into a character grid through a colour legend.
 */
#include "platform/Controls.h"

#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "PixelMap.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Paints the base fill and then a red pixel at (0, 0), so a pixel map shows both the base fill and
// the handler's own drawing. Loaded calls are counted separately.
class CountingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int paints = 0;
    int loaded = 0;

protected:
    void Paint() override
    {
        ++paints;
        TCustomControl::Paint();
        Canvas().SetPixel(0, 0, clRed);
    }
    void Loaded() override { ++loaded; }
};

// A kept surface is painted within Repaint, without waiting for the event loop. The result is 3x2
// blue with the handler's red corner.
TEST(ControlTest, RepaintDrawsIntoTheSurfaceAtOnce)
{
    CountingControl control;
    control.SetRetainsSurface(true);
    control.SetBounds(0, 0, 3, 2);
    control.SetColor(clBlue);
    control.Repaint();
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(testsupport::PixelMap(control.Surface(), {{clRed, 'R'}, {clBlue, 'B'}}), "RBB\nBBB\n");
}

// Two Invalidates and a colour change made before the loop turns merge into one paint. Waiting
// another 50 ms shows no second paint follows.
TEST(ControlTest, InvalidatePaintsOnceFromTheEventLoopWhenShown)
{
    CountingControl control;
    control.SetBounds(0, 0, 10, 10);
    control.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return control.paints >= 1; }));
    const int before = control.paints;
    control.Invalidate();
    control.Invalidate();
    control.SetColor(clRed);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return control.paints > before; }));
    testsupport::SpinFor(50);
    EXPECT_EQ(control.paints, before + 1);
    control.SetColor(clRed);  // unchanged: no paint
    testsupport::SpinFor(50);
    EXPECT_EQ(control.paints, before + 1);
}

// Logs its name at each paint of its surface, and counts the paints Qt asks of it.
class LoggingControl : public TCustomControl {
public:
    // The log is held by reference, so it has to exist whenever this control paints.
    LoggingControl(QWidget* parent, std::string name, std::vector<std::string>& log)
        : TCustomControl(parent), m_name(std::move(name)), m_log(log)
    {
        SetRetainsSurface(true);  // painted from the event loop, outside Qt's paint
    }
    int screenPaints = 0;

protected:
    void Paint() override
    {
        m_log.push_back(m_name);
        TCustomControl::Paint();
    }
    void paintEvent(QPaintEvent* event) override
    {
        ++screenPaints;
        TCustomControl::paintEvent(event);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Controls that ask for a paint before the event loop's next turn are painted then, once each and
// in the order they asked, and the screen is asked to show them; one destroyed meanwhile is left
// out.
TEST(ControlTest, ControlsThatAskBeforeATurnArePaintedAtItInTheirOrder)
{
    QWidget window;
    window.resize(20, 20);
    std::vector<std::string> log;
    std::map<std::string, LoggingControl*> controls;
    for (const char* name : {"a", "b", "c", "d"}) {
        auto* control = new LoggingControl(&window, name, log);
        const int n = int(controls.size());
        control->SetBounds(10 * (n % 2), 10 * (n / 2), 10, 10);
        controls[name] = control;
    }
    window.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return log.size() == 4; }));
    testsupport::SpinFor(20);
    log.clear();
    for (auto& [name, control] : controls) control->screenPaints = 0;

    // The requests c, a, d, b, a paint c, a, b: a's second request adds nothing, and d is deleted
    // before the turn.
    for (const char* name : {"c", "a", "d", "b", "a"}) controls[name]->Invalidate();
    delete controls["d"];
    ASSERT_TRUE(testsupport::WaitUntil([&] { return log.size() >= 3; }));
    testsupport::SpinFor(20);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));
    for (const char* name : {"a", "b", "c"})
        EXPECT_TRUE(testsupport::WaitUntil([&] { return controls[name]->screenPaints > 0; })) << name;
}

// Invalidating a hidden control paints nothing. Showing it later gives exactly one paint.
TEST(ControlTest, HiddenControlsWaitUntilShown)
{
    QWidget parent;
    auto* control = new CountingControl(&parent);
    control->SetBounds(0, 0, 5, 5);
    control->SetVisible(false);
    parent.show();
    control->Invalidate();
    testsupport::SpinFor(50);
    EXPECT_EQ(control->paints, 0);
    control->SetVisible(true);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return control->paints == 1; }));
}

// Draws only a blue pixel at (0, 0). Every other pixel shows whatever lies beneath it.
class EmptyGraphic : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { Canvas().SetPixel(0, 0, clBlue); }
};

// The child at (2, 3) copies the lime parent beneath its blue pixel. The parent's red pixel at its
// own (0, 0) lies outside the child, so no R appears.
TEST(ControlTest, ControlWithoutWindowDrawsOverWhatItsParentShows)
{
    CountingControl parent;
    parent.SetBounds(0, 0, 10, 10);
    parent.SetColor(clLime);
    parent.Repaint();
    auto* child = new EmptyGraphic(&parent);
    child->SetBounds(2, 3, 3, 2);
    child->Repaint();
    EXPECT_EQ(testsupport::PixelMap(child->Surface(), {{clBlue, 'B'}, {clLime, 'G'}, {clRed, 'R'}}),
              "BGG\nGGG\n");
}

// Paints itself in `color` and remembers the clip box of each paint.
class Painter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Read at each paint, so a test changes it and then invalidates to see the new colour.
    TColor color = clBlue;
    int paints = 0;
    TRect lastClip;

protected:
    void Paint() override
    {
        ++paints;
        lastClip = Canvas().ClipRect();
        Canvas().Brush().SetColor(color);
        Canvas().FillRect(ClientRect());
    }
};

// Rects are left, top, right, bottom with the right and bottom edges excluded. Rect(1,1,3,2)
// covers x 1..2 of row 1, and Rect(4,2,5,4) covers x 4 of rows 2..3.
TEST(ControlTest, InvalidatedRectanglesAloneArePaintedAgain)
{
    Painter control;
    control.SetRetainsSurface(true);
    control.SetBounds(0, 0, 6, 4);
    control.Repaint();
    control.color = clRed;
    control.InvalidateRect(Rect(1, 1, 3, 2));
    control.InvalidateRect(Rect(4, 2, 5, 4));
    control.InvalidateRect(Rect(9, 9, 12, 12));  // outside: nothing
    // Invalidating does not paint, so the clip box is still the first full paint's.
    EXPECT_EQ(control.lastClip, Rect(0, 0, 6, 4));
    control.Update();
    EXPECT_EQ(control.paints, 2);
    // The clip box is the bounding box (1,1)-(5,4), yet only the invalidated pixels turn red. The
    // fill is clipped to the region itself, not to its box.
    EXPECT_EQ(control.lastClip, Rect(1, 1, 5, 4));
    EXPECT_EQ(testsupport::PixelMap(control.Surface(), {{clRed, 'R'}, {clBlue, 'B'}}),
              "BBBBBB\n"
              "BRRBBB\n"
              "BBBBRB\n"
              "BBBBRB\n");
    control.Update();  // nothing left to paint
    EXPECT_EQ(control.paints, 2);
    EXPECT_TRUE(control.InvalidRegion().isEmpty());
}

// Each paint leaves the window origin moved by (2, 2). The second paint still fills all 4x4, so
// the origin does not carry over from the earlier paint.
TEST(ControlTest, APaintStartsFromAFreshCanvasState)
{
    struct Shifter : Painter {
        using Painter::Painter;
        void Paint() override
        {
            Painter::Paint();
            Canvas().Handle()->SetWindowOrg({2, 2});  // left behind by a careless handler
        }
    };
    Shifter control;
    control.SetBounds(0, 0, 4, 4);
    control.Repaint();
    control.color = clRed;
    control.Repaint();
    EXPECT_EQ(testsupport::PixelMap(control.Surface(), {{clRed, 'R'}, {clBlue, 'B'}}), "RRRR\nRRRR\nRRRR\nRRRR\n");
}

// Repainting the child twice paints the parent once: the child copies the parent's kept surface.
TEST(ControlTest, ATransparentChildCopiesItsParentsSurfaceWithoutRepaintingIt)
{
    Painter parent;
    parent.SetRetainsSurface(true);
    parent.SetBounds(0, 0, 8, 6);
    parent.color = clLime;
    parent.Repaint();
    auto* child = new EmptyGraphic(&parent);
    child->SetRetainsSurface(true);
    child->SetBounds(2, 1, 4, 3);
    child->Repaint();
    child->Repaint();
    EXPECT_EQ(parent.paints, 1);
    EXPECT_EQ(testsupport::PixelMap(child->Surface(), {{clBlue, 'B'}, {clLime, 'G'}}), "BGGG\nGGGG\nGGGG\n");

    // The parent painting a part again refreshes what the child shows of that part.
    parent.color = clRed;
    // The parent's part (0,0)-(4,2) meets the child at (2,1)-(6,4) in x 2..3 of row 1, which is
    // (0,0)-(2,1) in the child's coordinates.
    parent.InvalidateRect(Rect(0, 0, 4, 2));
    parent.Update();
    EXPECT_EQ(child->InvalidRegion(), QRegion(0, 0, 2, 1));
    child->Update();
    // (0, 0) is the child's own blue, (1, 0) is the parent's new red, and the rest keeps its
    // earlier lime.
    EXPECT_EQ(testsupport::PixelMap(child->Surface(), {{clBlue, 'B'}, {clLime, 'G'}, {clRed, 'R'}}),
              "BRGG\nGGGG\nGGGG\n");
}

// What lies beyond the parent's edge shows nothing of it; a parent widget that is not a control
// renders its background beneath the child instead.
TEST(ControlTest, ATransparentChildShowsOnlyWhatItsParentHas)
{
    const std::map<TColor, char> legend = {{clBlue, 'B'}, {clLime, 'G'}, {clBlack, '.'}};
    Painter parent;
    parent.SetBounds(0, 0, 8, 6);
    parent.color = clLime;
    parent.Repaint();
    auto* child = new EmptyGraphic(&parent);
    // Only a 2x2 corner of the 4x3 child lies inside the 8x6 parent. The rest copies nothing and
    // stays black.
    child->SetBounds(6, 4, 4, 3);
    child->Repaint();
    EXPECT_EQ(testsupport::PixelMap(child->Surface(), legend), "BG..\nGG..\n....\n");

    QWidget widget;
    widget.resize(8, 6);
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(ColorToQRgb(clLime)));
    widget.setPalette(palette);
    auto* onWidget = new EmptyGraphic(&widget);
    onWidget->SetBounds(2, 1, 3, 2);
    onWidget->Repaint();
    EXPECT_EQ(testsupport::PixelMap(onWidget->Surface(), legend), "BGG\nGGG\n");
}

// The parent has no pixels yet, so the child's Repaint makes the parent paint first, once.
TEST(ControlTest, ATransparentChildWaitsForItsParentsPendingPaint)
{
    Painter parent;
    parent.SetBounds(0, 0, 8, 6);
    parent.color = clLime;
    parent.SetRetainsSurface(true);
    auto* child = new EmptyGraphic(&parent);
    child->SetRetainsSurface(true);
    child->SetBounds(2, 1, 4, 3);
    child->Repaint();  // the parent has never painted: it paints first
    EXPECT_EQ(parent.paints, 1);
    EXPECT_EQ(testsupport::PixelMap(child->Surface(), {{clBlue, 'B'}, {clLime, 'G'}}), "BGGG\nGGGG\nGGGG\n");
}

// ---- controls that keep no surface: painted by Qt's paint into a lent surface -------------------

// What the screen shows of `rect` of a shown window.
std::string ShownMap(QWidget& window, const QRect& rect, const std::map<TColor, char>& legend)
{
    // right() and bottom() of a QRect are inclusive, hence the +1 for PixelMap's excluded ends.
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    return testsupport::PixelMap(shown, legend, rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
}

const std::map<TColor, char> kShownLegend = {{clBlue, 'B'}, {clLime, 'G'}, {clRed, 'R'}, {clYellow, 'Y'}, {clWhite, '.'}};

// A part invalidated is painted over what the screen shows; a grab meanwhile paints elsewhere and
// leaves the part waiting for the screen.
TEST(ControlTest, APartInvalidatedIsShownOverTheRestAsAWholePaintWouldShowIt)
{
    QWidget window;
    window.resize(12, 8);
    auto* control = new Painter(&window);
    control->SetBounds(2, 1, 6, 4);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area(2, 1, 6, 4);
    testsupport::WaitUntil([&] { return ShownMap(window, area, kShownLegend) == "BBBBBB\nBBBBBB\nBBBBBB\nBBBBBB\n"; });
    ASSERT_EQ(ShownMap(window, area, kShownLegend), "BBBBBB\nBBBBBB\nBBBBBB\nBBBBBB\n");

    control->color = clRed;
    control->InvalidateRect(Rect(1, 1, 3, 2));
    control->InvalidateRect(Rect(4, 2, 5, 4));
    // grab() paints the whole control red into an image. The screen still shows only the
    // invalidated parts in red afterwards.
    EXPECT_EQ(testsupport::PixelMap(control->grab().toImage(), kShownLegend), "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\n");
    const std::string part = "BBBBBB\nBRRBBB\nBBBBRB\nBBBBRB\n";
    testsupport::WaitUntil([&] { return ShownMap(window, area, kShownLegend) == part; });
    EXPECT_EQ(ShownMap(window, area, kShownLegend), part);

    control->Invalidate();
    // This surface is painted in full red for the whole Invalidate that was just requested.
    const std::string whole = testsupport::PixelMap(control->Surface(), kShownLegend);
    EXPECT_EQ(whole, "RRRRRR\nRRRRRR\nRRRRRR\nRRRRRR\n");
    testsupport::WaitUntil([&] { return ShownMap(window, area, kShownLegend) == whole; });
    EXPECT_EQ(ShownMap(window, area, kShownLegend), whole);
}

// A transparent child shows its parent beneath it, an opaque sibling covers both, and a parent
// painted again shows through the child again, whether the child keeps its surface or not.
class ShownOverlapTest : public testing::TestWithParam<bool> {};

// The child at (2, 1) shows its blue pixel over the lime parent. The red sibling at x 4..6, rows
// 2..3 is drawn over both the child and the parent where they overlap. After the parent turns
// yellow, the child shows yellow through it.
TEST_P(ShownOverlapTest, ChildrenAndSiblingsShowOverTheirParent)
{
    QWidget window;
    window.resize(10, 6);
    auto* parent = new Painter(&window);
    parent->color = clLime;
    parent->SetBounds(0, 0, 10, 6);
    auto* child = new EmptyGraphic(parent);
    child->SetRetainsSurface(GetParam());
    child->SetBounds(2, 1, 4, 3);
    auto* sibling = new Painter(parent);
    sibling->color = clRed;
    sibling->SetBounds(4, 2, 3, 2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area(0, 0, 8, 5);
    const std::string first = "GGGGGGGG\nGGBGGGGG\nGGGGRRRG\nGGGGRRRG\nGGGGGGGG\n";
    testsupport::WaitUntil([&] { return ShownMap(window, area, kShownLegend) == first; });
    EXPECT_EQ(ShownMap(window, area, kShownLegend), first);

    parent->color = clYellow;
    parent->Invalidate();
    const std::string second = "YYYYYYYY\nYYBYYYYY\nYYYYRRRY\nYYYYRRRY\nYYYYYYYY\n";
    testsupport::WaitUntil([&] { return ShownMap(window, area, kShownLegend) == second; });
    EXPECT_EQ(ShownMap(window, area, kShownLegend), second);
}

// The parameter tells whether the transparent child keeps its own surface ("Retained") or is
// painted into a lent one ("Lent").
INSTANTIATE_TEST_SUITE_P(ControlTest, ShownOverlapTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Retained" : "Lent"; });

// The lent surface held another control's pixels: an opaque control that paints only a part shows
// its colour elsewhere.
TEST(ControlTest, AnOpaqueControlShowsItsColourWhereItsPaintLeavesOff)
{
    QWidget window;
    window.resize(8, 3);
    auto* red = new Painter(&window);
    red->color = clRed;
    red->SetBounds(0, 0, 4, 3);
    struct OpaqueSparse : EmptyGraphic {
        explicit OpaqueSparse(QWidget* parent) : EmptyGraphic(parent) { SetOpaque(true); }
    };
    auto* sparse = new OpaqueSparse(&window);
    sparse->SetColor(clWhite);
    sparse->SetBounds(4, 0, 4, 3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::string shown = "RRRRB...\nRRRR....\nRRRR....\n";
    testsupport::WaitUntil([&] { return ShownMap(window, QRect(0, 0, 8, 3), kShownLegend) == shown; });
    EXPECT_EQ(ShownMap(window, QRect(0, 0, 8, 3), kShownLegend), shown);
}

// EndLoad with no matching BeginLoad does not call Loaded. BeginLoad sets csLoading, and the next
// EndLoad clears it and calls Loaded once.
TEST(ControlTest, LoadedRunsWhenLoadingEnds)
{
    CountingControl control;
    control.EndLoad();
    EXPECT_EQ(control.loaded, 0);
    control.BeginLoad();
    EXPECT_TRUE(control.ComponentState() & csLoading);
    control.EndLoad();
    EXPECT_EQ(control.loaded, 1);
    EXPECT_FALSE(control.ComponentState() & csLoading);
}

}  // namespace
