// Alignment, anchors, constraints, and the properties a control takes from its parent.
#include "platform/Controls.h"
#include "platform/Forms.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Formats bounds as "left,top widthxheight", so a 20x10 control at (10, 10) reads "10,10 20x10"; a
// failed comparison then shows all four numbers at once.
std::string BoundsText(const TControl& c)
{
    return std::to_string(c.Left()) + "," + std::to_string(c.Top()) + " " + std::to_string(c.Width()) + "x" +
           std::to_string(c.Height());
}

// Parent 100x80: top takes rows 0..9, bottom takes 80-15=65..79, and the band left between them is
// 55 high; left takes 20 columns from x=0, right takes 5 from x=95, and client fills the rest,
// 95-20=75 wide.
TEST(ControlAlignTest, TheParentPlacesTopBottomLeftRightThenClient)
{
    TCustomControl parent;
    parent.SetBounds(0, 0, 100, 80);
    auto make = [&](TAlign align, int w, int h) {
        auto* c = new TCustomControl(&parent);
        c->SetBounds(0, 0, w, h);
        c->SetAlign(align);
        return c;
    };
    // Created in reverse order, client first and top last, so the placements show the order of the
    // alignment kinds and not the order of creation.
    TControl* client = make(TAlign::alClient, 1, 1);
    TControl* right = make(TAlign::alRight, 5, 1);
    TControl* left = make(TAlign::alLeft, 20, 1);
    TControl* bottom = make(TAlign::alBottom, 1, 15);
    TControl* top = make(TAlign::alTop, 1, 10);
    EXPECT_EQ(BoundsText(*top), "0,0 100x10");
    EXPECT_EQ(BoundsText(*bottom), "0,65 100x15");
    EXPECT_EQ(BoundsText(*left), "0,10 20x55");
    EXPECT_EQ(BoundsText(*right), "95,10 5x55");
    EXPECT_EQ(BoundsText(*client), "20,10 75x55");

    // At 60x50 the bottom moves to 50-15=35, and the client shrinks to 60-20-5=35 wide and
    // 50-10-15=25 high.
    parent.SetBounds(0, 0, 60, 50);  // a resize realigns
    EXPECT_EQ(BoundsText(*bottom), "0,35 60x15");
    EXPECT_EQ(BoundsText(*client), "20,10 35x25");

    // Without the top strip, the left and client controls start at y=0 and fill 50-15=35 rows.
    top->SetVisible(false);  // a hidden control gives its place back
    EXPECT_EQ(BoundsText(*left), "0,0 20x35");
    EXPECT_EQ(BoundsText(*client), "20,0 35x35");
}

// Three alTop controls of heights 5, 7 and 3 stack at tops 0, 5 and 12 in the order they were
// made.
TEST(ControlAlignTest, ControlsOfOneKindStackInTheOrderOfTheirPlaces)
{
    TCustomControl parent;
    parent.SetBounds(0, 0, 50, 50);
    std::vector<TControl*> stack;
    for (int h : {5, 7, 3}) {
        auto* c = new TCustomControl(&parent);
        // Every control starts at top 40. Each later one is expected below the earlier ones, so on
        // equal tops the order of creation decides.
        c->SetBounds(0, 40, 10, h);  // each new one lands below the others
        c->SetAlign(TAlign::alTop);
        stack.push_back(c);
    }
    EXPECT_EQ(BoundsText(*stack[2]), "0,12 50x3");
    // Top 1 lies between the first control's 0 and the second's 5. The third is therefore placed
    // second, at 5, and the old second moves down to 5+3=8.
    stack[2]->SetTop(1);  // moved up between the first and the second
    EXPECT_EQ(BoundsText(*stack[0]), "0,0 50x5");
    EXPECT_EQ(BoundsText(*stack[2]), "0,5 50x3");
    EXPECT_EQ(BoundsText(*stack[1]), "0,8 50x7");
}

// One row of the parameterised anchor test. Its name becomes the test's suffix, so it may hold
// only letters, digits and underscores.
struct AnchorCase {
    const char* name;
    TAnchors anchors;
    const char* after;  // bounds of a 20x10 control at (10, 10) after the parent grows from 100x50 to 140x70
};

class ControlAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

// The parent grows by 40 in width and 20 in height. A right-only anchor moves the control
// 10+40=50, 10+20=30, a left+right pair stretches it to 20+40=60 wide, and no anchor moves it by
// half of each growth, to 10+20=30, 10+10=20.
TEST_P(ControlAnchorTest, AnchoredSidesKeepTheirDistanceWhenTheParentResizes)
{
    TCustomControl parent;
    parent.SetBounds(0, 0, 100, 50);
    auto* c = new TCustomControl(&parent);
    c->SetBounds(10, 10, 20, 10);
    c->SetAnchors(GetParam().anchors);
    parent.SetBounds(0, 0, 140, 70);
    EXPECT_EQ(BoundsText(*c), GetParam().after);
    // Shrinking back by the same amounts must restore exactly the starting bounds in every case,
    // so an anchored resize has to undo cleanly.
    parent.SetBounds(0, 0, 100, 50);
    EXPECT_EQ(BoundsText(*c), "10,10 20x10");
}

// The name lambda turns each case's name into its test name, for example
// Anchors/ControlAnchorTest.right_bottom_moves/...
INSTANTIATE_TEST_SUITE_P(
    Anchors, ControlAnchorTest,
    ::testing::Values(AnchorCase{"left_top_stays", akLeft | akTop, "10,10 20x10"},
                      AnchorCase{"left_right_stretches", akLeft | akTop | akRight, "10,10 60x10"},
                      AnchorCase{"right_bottom_moves", akRight | akBottom, "50,30 20x10"},
                      AnchorCase{"all_sides_stretch_both_ways", akLeft | akTop | akRight | akBottom, "10,10 60x30"},
                      AnchorCase{"no_side_keeps_its_relative_place", 0, "30,20 20x10"}),
    [](const auto& info) { return std::string(info.param.name); });

// Min width 10 raises the asked 5 to 10 and max height 20 lowers 50 to 20. Setting max width 25 at
// once clamps the current 30 to 25. A min width of 40 above that max leaves the width at 40.
TEST(ControlConstraintsTest, BoundsStayWithinTheLimitsAndNewLimitsApplyAtOnce)
{
    TCustomControl c;
    c.Constraints().SetMinWidth(10);
    c.Constraints().SetMaxHeight(20);
    c.SetBounds(0, 0, 5, 50);
    EXPECT_EQ(BoundsText(c), "0,0 10x20");
    c.SetBounds(0, 0, 30, 15);
    c.Constraints().SetMaxWidth(25);
    EXPECT_EQ(BoundsText(c), "0,0 25x15");
    c.Constraints().SetMinWidth(40);  // a maximum below the minimum gives way
    EXPECT_EQ(c.Width(), 40);
}

// Counts each change notice it receives and then passes it to the base handler, so the control
// still behaves normally while tests check how many notices one change sends.
class FontWatcher : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int fontChanges = 0, colorChanges = 0, textChanges = 0, enabledChanges = 0;

protected:
    void CMFontChanged(TMessage& m) override
    {
        ++fontChanges;
        TCustomControl::CMFontChanged(m);
    }
    void CMColorChanged(TMessage& m) override
    {
        ++colorChanges;
        TCustomControl::CMColorChanged(m);
    }
    void CMTextChanged(TMessage& m) override
    {
        ++textChanges;
        TCustomControl::CMTextChanged(m);
    }
    void CMEnabledChanged(TMessage& m) override
    {
        ++enabledChanges;
        TCustomControl::CMEnabledChanged(m);
    }
};

// Arial was set before the child existed, and the child reads it at once. The parent's size change
// to 14 reaches the child, and by then the child has counted exactly one font notice.
TEST(ControlParentPropertiesTest, AChildFollowsItsParentsFontUntilItGetsOneOfItsOwn)
{
    TCustomControl parent;
    parent.Font().SetName("Arial");
    auto* child = new FontWatcher(&parent);
    EXPECT_TRUE(child->ParentFont());
    EXPECT_EQ(child->Font().Name(), "Arial");
    parent.Font().SetSize(14);
    EXPECT_EQ(child->Font().Size(), 14);
    EXPECT_EQ(child->fontChanges, 1);
    EXPECT_TRUE(child->ParentFont());

    // Any change the child makes to its own font clears ParentFont, so the parent's later size of
    // 20 no longer reaches it.
    child->Font().SetStyle(fsBold);
    EXPECT_FALSE(child->ParentFont());
    parent.Font().SetSize(20);
    EXPECT_EQ(child->Font().Size(), 14);

    // Turning ParentFont back on takes the parent's whole font again. The size becomes 20 and the
    // child's own bold is dropped, leaving style 0.
    child->SetParentFont(true);
    EXPECT_EQ(child->Font().Size(), 20);
    EXPECT_EQ(child->Font().Style(), 0u);
}

// Three colour notices are expected: yellow from ParentColor, aqua from the parent, and the
// child's own red. The parent's lime after the child picked its own colour sends none.
TEST(ControlParentPropertiesTest, ParentColorTakesTheParentsColourAndAnOwnColourEndsIt)
{
    TCustomControl parent;
    parent.SetColor(clYellow);
    auto* child = new FontWatcher(&parent);
    child->SetParentColor(true);
    EXPECT_EQ(child->Color(), clYellow);
    parent.SetColor(clAqua);
    EXPECT_EQ(child->Color(), clAqua);
    child->SetColor(clRed);
    EXPECT_FALSE(child->ParentColor());
    parent.SetColor(clLime);
    EXPECT_EQ(child->Color(), clRed);
    EXPECT_EQ(child->colorChanges, 3);
}

// SetParent moves the child from the first parent's list to the second's. With ParentFont still
// on, the child picks up Courier New from its new parent.
TEST(ControlParentPropertiesTest, ReparentingTakesTheNewParentsFont)
{
    TCustomControl first, second;
    first.Font().SetName("Arial");
    second.Font().SetName("Courier New");
    auto* child = new TCustomControl(&first);
    child->SetParent(&second);
    EXPECT_EQ(child->Font().Name(), "Courier New");
    EXPECT_EQ(second.ControlCount(), 1);
    EXPECT_EQ(second.Controls(0), child);
    EXPECT_EQ(first.ControlCount(), 0);
}

// SetText and SetCaption with the same value give one text notice, so both write the same value
// and an unchanged value sends nothing. Setting Enabled to false twice likewise gives one notice.
TEST(ControlPropertiesTest, TextEnabledCursorAndHintNoticesComeOncePerChange)
{
    TCustomControl parent;
    FontWatcher& c = *new FontWatcher(&parent);
    c.SetText("abc");
    c.SetCaption("abc");
    EXPECT_EQ(c.textChanges, 1);
    EXPECT_EQ(c.Caption(), "abc");
    c.SetEnabled(false);
    c.SetEnabled(false);
    EXPECT_EQ(c.enabledChanges, 1);
    EXPECT_FALSE(c.Enabled());
    c.SetCursor(crHandPoint);
    EXPECT_EQ(c.cursor().shape(), Qt::PointingHandCursor);
    // crDefault clears Qt's WA_SetCursor, so the widget has no cursor of its own and shows its
    // parent's.
    c.SetCursor(crDefault);
    EXPECT_FALSE(c.testAttribute(Qt::WA_SetCursor));
    // The hint is kept but becomes the Qt tool tip only once ShowHint is on.
    c.SetHint("Tip");
    EXPECT_TRUE(c.toolTip().isEmpty());  // hints show only with ShowHint
    c.SetShowHint(true);
    EXPECT_EQ(c.toolTip(), "Tip");
}

// The screen cursor becomes Qt's application override cursor. After two different cursors, one
// crDefault leaves no override cursor at all.
TEST(ControlPropertiesTest, TheScreenCursorOverridesEveryControlUntilDefault)
{
    Screen().SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen().SetCursor(crDrag);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    Screen().SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ControlPropertiesTest, ProgramCursorsJoinTheScreensTable)
{
    // Cursor ids registered with SetCursors are looked up by the same id, and an id never
    // registered returns the arrow cursor.
    Screen().SetCursors(2100, QCursor(Qt::ClosedHandCursor));
    EXPECT_EQ(Screen().Cursors(2100).shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(Screen().Cursors(4242).shape(), Qt::ArrowCursor);
}

// A new form starts hidden. bsNone maps to a frameless window and fsStayOnTop to the stays-on-top
// hint.
TEST(FormTest, CaptionBorderStyleAndStayOnTopShapeTheWindow)
{
    TForm form;
    EXPECT_FALSE(form.Visible());
    form.SetCaption("Zarizuzuz");
    EXPECT_EQ(form.windowTitle(), "Zarizuzuz");
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetFormStyle(TFormStyle::fsStayOnTop);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.Show();
    EXPECT_TRUE(form.isVisible());
    // Qt hides a widget whose window flags change, so after the border style changes the form has
    // to be visible again.
    form.SetBorderStyle(TFormBorderStyle::bsSingle);  // still shown with the new flags
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    // GetParentForm walks up from a child control to the form that holds it.
    EXPECT_EQ(GetParentForm(new TCustomControl(&form)), &form);
}

// A form owned by another form is a window of its own. Unlike a plain child widget, it stays
// hidden when its owner is shown, until its own Show.
TEST(FormTest, AFormUnderAVisibleWindowWaitsForShow)
{
    TForm main;
    main.Show();
    TForm second(&main);
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(second.isWindow());
    second.Show();
    EXPECT_TRUE(second.isVisible());
}

TEST(FormTest, TheWorkAreaOfAPointIsItsScreensAvailableArea)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The work area is the screen's available geometry, that is, without areas the desktop
    // reserves such as task bars, converted to a TRect.
    EXPECT_EQ(Screen().MonitorWorkAreaAt({available.left() + 1, available.top() + 1}), QRectToRect(available));
    // Far outside every screen: the nearest one.
    EXPECT_EQ(Screen().MonitorWorkAreaAt({-100000, -100000}), QRectToRect(available));
}

}  // namespace

// Pixels a form shows in its see-through colour are cut from its shape once it has painted, inside
// the shape the form was given; without the colour the window is its given shape again.
TEST(FormTest, PixelsOfTheSeeThroughColourAreCutFromTheWindow)
{
    // The form is 60x40 fuchsia with a lime 20x10 block at (10, 5). With fuchsia as the key, only
    // the block's pixels stay in the shape. The result is waited for because the mask follows a
    // paint.
    TForm form;
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(40, 40, 60, 40);
    form.SetColor(clFuchsia);
    auto* block = new TCustomControl(&form);
    block->SetBounds(10, 5, 20, 10);
    block->SetColor(clLime);
    form.SetTransparentColorValue(clFuchsia);
    form.SetTransparentColor(true);
    form.Show();
    const QRegion blockOnly(10, 5, 20, 10);
    EXPECT_TRUE(testsupport::WaitUntil([&form, &blockOnly] { return form.mask() == blockOnly; }));

    // Given region x 0..19 meets the block x 10..29 in x 10..19, so the mask is the 10x10 square
    // at (10, 5).
    form.SetWindowRegion(QRegion(0, 0, 20, 40));
    EXPECT_TRUE(testsupport::WaitUntil([&form] { return form.mask() == QRegion(10, 5, 10, 10); }));
    // The block turning into the see-through colour makes the whole shape see-through; a window
    // cannot be shaped to nothing, so it keeps the shape it was given.
    block->SetColor(clFuchsia);
    EXPECT_TRUE(testsupport::WaitUntil([&form] { return form.mask() == QRegion(0, 0, 20, 40); }));
    block->SetColor(clLime);
    EXPECT_TRUE(testsupport::WaitUntil([&form] { return form.mask() == QRegion(10, 5, 10, 10); }));
    form.SetTransparentColor(false);
    EXPECT_TRUE(testsupport::WaitUntil([&form] { return form.mask() == QRegion(0, 0, 20, 40); }));
    // An empty window region means no shape at all, and the mask is left empty.
    form.SetWindowRegion({});
    EXPECT_TRUE(form.mask().isEmpty());
}

// In a 6x3 key-coloured image, the region is each pixel that differs from the key: the two lime
// pixels, the pixel one step off the key and the black one.
TEST(FormTest, RegionWithoutColourLeavesOutEveryPixelOfThatColour)
{
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 255, 0));
    image.setPixel(5, 0, qRgb(255, 0, 254));  // one step off the key is not the key
    image.setPixel(0, 2, qRgb(0, 0, 0));
    EXPECT_EQ(RegionWithoutColor(image, qRgb(255, 0, 255)),
              QRegion(1, 0, 2, 1) + QRegion(5, 0, 1, 1) + QRegion(0, 2, 1, 1));
    // When no pixel matches the key the region is the whole image, and a null image gives an empty
    // region.
    EXPECT_TRUE(RegionWithoutColor(image, qRgb(1, 2, 3)) == QRegion(0, 0, 6, 3));
    EXPECT_TRUE(RegionWithoutColor(QImage(), qRgb(1, 2, 3)).isEmpty());
}

// A form takes another's translucency whole, and none from no form.
TEST(FormTest, TranslucencyIsTakenFromAnotherFormOrNone)
{
    // The source has alpha blending at 100 and lime as its see-through key.
    TForm source;
    source.SetAlphaBlendValue(100);
    source.SetAlphaBlend(true);
    source.SetTransparentColorValue(clLime);
    source.SetTransparentColor(true);
    TForm copy;
    copy.AssignTranslucency(&source);
    EXPECT_TRUE(copy.AlphaBlend());
    EXPECT_EQ(copy.AlphaBlendValue(), 100);
    // Opacity is 100/255, about 0.392. The tolerance allows for rounding of the stored opacity.
    EXPECT_NEAR(copy.windowOpacity(), 100 / 255.0, 0.003);
    EXPECT_TRUE(copy.TransparentColor());
    EXPECT_EQ(copy.TransparentColorValue(), clLime);
    // Taking translucency from nullptr resets the copy to fully opaque with no see-through colour.
    copy.AssignTranslucency(nullptr);
    EXPECT_FALSE(copy.AlphaBlend());
    EXPECT_EQ(copy.windowOpacity(), 1.0);
    EXPECT_FALSE(copy.TransparentColor());
}
