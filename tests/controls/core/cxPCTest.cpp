/*
 * Tests for the page control's support code: how the visible tab list indexes tabs and reports
 * errors, how the image list draws and rotates images and caches them, the geometry helpers that
 * turn margins, points and tab-local rectangles to each tab side, how captions are fitted, the
 * light brush colour, and the painters factory. ErrorOf turns a thrown EdxException into its
 * message, so the tests compare exact error text. The factory tests rely on its shared singleton:
 * they begin with Free or unit initialisation, and they check that the singleton goes away once
 * its last class is removed or its units are finalised.
 */
#include "controls/core/cxPC.h"
#include "controls/core/cxPCPaintersFactory.h"
#include "controls/core/cxPCPainters.h"
#include "controls/core/cxLookAndFeels.h"

#include "PageControlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace cx;
using namespace platform;
using pagetest::TestPageControl;

using paintertest::MapRows;

// Runs f and returns the message of any EdxException it throws, or "no error" when f returns
// normally. Other exception types are not caught, so they fail the test instead of being turned
// into text.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EdxException& e) {
        return e.what();
    }
    return "no error";
}

// ---- visible tab list ------------------------------------------------------------------------

TEST(cxPCVisibleTabList, AnEmptyListRaisesItsOwnMessage)
{
    std::vector<TcxTab> tabs;
    TcxVisibleTabList list(&tabs);
    // Rebuild reads the tabs' Visible flags into the list, so it must run before any lookup.
    list.Rebuild();
    // An empty list gets its own message rather than a range of "0 and -1".
    EXPECT_EQ(ErrorOf([&] { list.Tab(0); }), "TcxVisibleTabList.GetTab: There are no visible tabs");
}

TEST(cxPCVisibleTabList, ABadVisibleIndexNamesTheIndexAndTheLastOne)
{
    std::vector<TcxTab> tabs(3);
    TcxVisibleTabList list(&tabs);
    list.Rebuild();
    // With three visible tabs the valid range is 0 to 2, and the message names both the bad index
    // and that last one.
    EXPECT_EQ(ErrorOf([&] { list.Tab(3); }), "TcxVisibleTabList.GetTab: TabVisibleIndex (3) must be between 0 and 2");
    EXPECT_EQ(ErrorOf([&] { list.Tab(-1); }), "TcxVisibleTabList.GetTab: TabVisibleIndex (-1) must be between 0 and 2");
}

// visible holds one flag per tab. expected is the tab's position among the visible tabs, or -1.
struct SearchCase {
    const char* name;
    std::vector<bool> visible;
    int tabIndex;
    int expected;
};

class cxPCVisibleIndexSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(cxPCVisibleIndexSearch, FindsTheVisibleIndexOfATab)
{
    std::vector<TcxTab> tabs(GetParam().visible.size());
    // The flags are set before Rebuild because the list is built from them at that point.
    for (size_t i = 0; i < tabs.size(); ++i) tabs[i].Visible = GetParam().visible[i];
    TcxVisibleTabList list(&tabs);
    list.Rebuild();
    EXPECT_EQ(list.VisibleIndexOf(GetParam().tabIndex), GetParam().expected);
}

// Middle: the flags are T F T T F T T, and tab 5 has visible tabs 0, 2 and 3 before it, so its
// visible index is 3. Tab 4 is hidden, so it gives -1. A tab index in an empty list gives -1
// instead of raising an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, cxPCVisibleIndexSearch,
    ::testing::Values(SearchCase{"EmptyList", {}, 0, -1}, SearchCase{"AllHidden", {false, false}, 1, -1},
                      SearchCase{"First", {true, true, true}, 0, 0}, SearchCase{"Last", {true, true, true}, 2, 2},
                      SearchCase{"BeforeFirst", {false, true, true}, 0, -1},
                      SearchCase{"AfterLast", {true, true, false}, 2, -1},
                      SearchCase{"Middle", {true, false, true, true, false, true, true}, 5, 3},
                      SearchCase{"HiddenInTheMiddle", {true, false, true, true, false, true, true}, 4, -1},
                      SearchCase{"OnlyOne", {false, true, false}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- image list ------------------------------------------------------------------------------

TEST(cxPCImageList, DrawingWithoutImagesOrOutOfRangeRaises)
{
    QImage image(8, 8, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    TcxPCImageList list;
    // With no base images assigned, Draw raises an error before it looks at the index.
    EXPECT_EQ(ErrorOf([&] { list.Draw(cx, 0, 0, 0, true, clWhite, false); }),
              "TcxPCImageList.Draw: BaseImages is not assigned");
    TcxPCBaseImages base;
    base.Width = base.Height = 4;
    base.Images.push_back(std::make_unique<TBitmap>());
    base.Images.back()->SetSize(4, 4);
    list.SetBaseImages(&base);
    // There is one base image, so index 1 is out of the range 0 to 0.
    EXPECT_EQ(ErrorOf([&] { list.Draw(cx, 0, 0, 1, true, clWhite, false); }),
              "TcxPCImageList.Draw: Index (1) must be between 0 and 0");
}

TEST(cxPCImageList, RotatingSwapsTheImageSize)
{
    TcxPCBaseImages base;
    base.Width = 6;
    base.Height = 4;
    TcxPCImageList list;
    list.SetBaseImages(&base);
    EXPECT_EQ(list.ImageSize(), (TSize{6, 4}));
    list.SetRotate(true);
    // Rotating swaps the sides, so a 6 x 4 image becomes 4 x 6.
    EXPECT_EQ(list.RotatedImageSize(), (TSize{4, 6}));
    base.Height = 0;
    // A zero height makes the whole size 0 x 0, not 6 x 0.
    EXPECT_EQ(list.ImageSize(), (TSize{0, 0}));
}

TEST(cxPCImageList, ARotatedImageIsCachedPerEnabledStateToo)
{
    TcxPCBaseImages base;
    base.Width = 4;
    base.Height = 2;
    auto red = std::make_unique<TcxBitmap32>(4, 2, true);
    // The 4 x 2 image has eight pixels, and the test expects this fill to draw as clRed.
    red->SetPixels(TRGBColors(8, TRGBQuad{0, 0, 255, 255}));
    base.Images.push_back(std::move(red));
    TcxPCImageList list;
    list.SetBaseImages(&base);
    list.SetRotate(true);
    const auto drawn = [&](bool enabled) {
        // The target is 2 x 4 because the rotated image swaps the base's 4 x 2.
        QImage image(2, 4, QImage::Format_RGB32);
        TCanvas canvas(&image);
        TcxCanvas cx(&canvas);
        list.Draw(cx, 0, 0, 0, enabled, clWhite, false);
        return canvas.Pixel(0, 0);
    };
    const TColor enabled = drawn(true);
    EXPECT_EQ(enabled, clRed);
    // A disabled draw must not reuse the enabled image. The next call then shows that the enabled
    // image still comes back unchanged.
    EXPECT_NE(drawn(false), enabled);  // not the enabled image from the cache
    EXPECT_EQ(drawn(true), enabled);
}

// ---- geometry helpers ------------------------------------------------------------------------

struct MarginsCase {
    const char* name;
    TcxTabPosition position;
    TRect expected;
};

class cxPCRotateMargins : public ::testing::TestWithParam<MarginsCase> {};

TEST_P(cxPCRotateMargins, TurnsTopMarginsWithTheTabs)
{
    // The margins {1, 2, 3, 4} are Left, Top, Right, Bottom for top tabs. Bottom swaps the pairs
    // to {3, 4, 1, 2}, Left shifts them one place to {2, 3, 4, 1}, and Right shifts them the other
    // way to {4, 1, 2, 3}.
    EXPECT_EQ(RotateMargins({1, 2, 3, 4}, GetParam().position), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, cxPCRotateMargins,
                         ::testing::Values(MarginsCase{"Top", tpTop, {1, 2, 3, 4}},
                                           MarginsCase{"Bottom", tpBottom, {3, 4, 1, 2}},
                                           MarginsCase{"Left", tpLeft, {2, 3, 4, 1}},
                                           MarginsCase{"Right", tpRight, {4, 1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An outline given for a top tab: a 45-degree first end and a flat top; turned to each side
// inside the tab's own rectangle. Left tabs are turned, right tabs mirrored, so that on both the
// first end is at the bottom where their text starts.
struct RotateCase {
    const char* name;
    TcxTabPosition position;
    TRect rect;
    std::string map;
};

class cxPCRotatePoint : public ::testing::TestWithParam<RotateCase> {};

TEST_P(cxPCRotatePoint, KeepsTheOutlineInsideTheTab)
{
    const TRect r = GetParam().rect;
    const bool sides = GetParam().position == tpLeft || GetParam().position == tpRight;
    // W is the length along the row and H the thickness. For side tabs these come from the
    // rectangle's height and width.
    const int W = sides ? r.Height() : r.Width(), H = sides ? r.Width() : r.Height();
    const int L = r.Left, B = r.Bottom;
    // Top case, rect {1, 1, 9, 5}: W = 8, H = 4, so the points are (1,4), (2,3), (3,1), (8,1) and
    // (8,4), which match the digits 0 to 4 in its map.
    const TPoints outline = {{L, B - 1}, {L + 1, B - 2}, {L + 2, B - H}, {L + W - 1, B - H}, {L + W - 1, B - 1}};
    // Twelve rows of twelve cells each end in a newline, which gives a stride of 13.
    std::string map(size_t(12 * 13), '.');
    for (int y = 0; y < 12; ++y) map[size_t(y * 13 + 12)] = '\n';
    for (size_t i = 0; i < outline.size(); ++i) {
        const TPoint p = RotatePoint(r, outline[i], GetParam().position);
        // ASSERT stops the test before a point outside the rectangle could be written outside the
        // map.
        ASSERT_TRUE(r.Contains(p)) << "point " << i << " at " << p.X << "," << p.Y;
        map[size_t(p.Y * 13 + p.X)] = char('0' + i);
    }
    EXPECT_EQ(map, GetParam().map);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, cxPCRotatePoint,
    ::testing::Values(
        RotateCase{"Top", tpTop, {1, 1, 9, 5},
                    MapRows({"............", "...2....3...", "............", "..1.........", ".0......4...", "............", "............", "............", "............", "............", "............", "............"})},
        RotateCase{"Bottom", tpBottom, {1, 1, 9, 5},
                    MapRows({"............", ".0......4...", "..1.........", "............", "...2....3...", "............", "............", "............", "............", "............", "............", "............"})},
        RotateCase{"Left", tpLeft, {1, 1, 5, 10},
                    MapRows({"............", ".3..4.......", "............", "............", "............", "............", "............", ".2..........", "...1........", "....0.......", "............", "............"})},
        RotateCase{"Right", tpRight, {1, 1, 5, 10},
                    MapRows({"............", ".4..3.......", "............", "............", "............", "............", "............", "....2.......", "..1.........", ".0..........", "............", "............"})}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShapeCase {
    const char* name;
    TcxTabPosition position;
    bool rotate;
    unsigned options;
    int nearRows;
    int row;
    // shape is the TabShape value expected for the tab at visible index row, and reversed is the
    // expected RowRunsReversed result.
    int shape;
    bool reversed;
};

class cxPCTabShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(cxPCTabShape, FollowsTheSideAndTheTextDirection)
{
    TestPageControl pc(60, 60);
    pc.position = GetParam().position;
    pc.rotate = GetParam().rotate;
    pc.options = GetParam().options;
    pc.AddTabs({"a"}, 0);
    pc.AddTabs({"b"}, 1);
    // nearRows is set after both tabs are added, and Layout reads it.
    pc.nearRows = GetParam().nearRows;
    pc.Use<TcxPCTabsPainter>();
    // Layout runs after the painter is chosen, so the shapes come from that painter's layout.
    pc.Layout();
    EXPECT_EQ(TabShape(pc, pc.visible.Tab(GetParam().row)), GetParam().shape);
    EXPECT_EQ(RowRunsReversed(pc), GetParam().reversed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, cxPCTabShape,
    ::testing::Values(ShapeCase{"Top", tpTop, false, 0, 2, 0, 1, false},
                      ShapeCase{"TopRotated", tpTop, true, 0, 2, 0, 2, false},
                      ShapeCase{"TopRotatedDown", tpTop, true, pcoTopToBottomText, 2, 0, 3, true},
                      ShapeCase{"TopFarRowIsBottom", tpTop, false, 0, 1, 1, 10, false},
                      ShapeCase{"Bottom", tpBottom, false, 0, 0, 0, 10, false},
                      ShapeCase{"BottomRotated", tpBottom, true, 0, 0, 1, 11, false},
                      ShapeCase{"BottomNearRowIsTop", tpBottom, false, 0, 1, 0, 1, false},
                      ShapeCase{"Left", tpLeft, false, 0, 2, 0, 4, true},
                      ShapeCase{"LeftDown", tpLeft, false, pcoTopToBottomText, 2, 0, 5, false},
                      ShapeCase{"LeftRotated", tpLeft, true, 0, 2, 1, 6, false},
                      ShapeCase{"Right", tpRight, false, 0, 0, 0, 7, true},
                      ShapeCase{"RightDown", tpRight, false, pcoTopToBottomText, 0, 0, 8, false},
                      ShapeCase{"RightRotated", tpRight, true, 0, 0, 0, 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A tab-local rectangle {row start, outer edge, row end, toward the page} on a 30 x 12 strip:
// where it lands for tabs on each side, with the row running with the screen's axes.
struct SideMapCase {
    const char* name;
    TcxTabPosition side;
    TRect bounds;
    // Top: the local {2, 1, 6, 3} moves by the bounds origin (10, 20) to {12, 21, 16, 23}. Bottom
    // measures thickness up from the outer edge at 32, so 1 to 3 becomes 29 to 31. Right measures
    // from the outer edge at 22, so 1 to 3 becomes x 19 to 21.
    TRect expected;   // of the local rectangle {2, 1, 6, 3}
    int pageSide;     // the screen side toward the page
};

class cxPCTabSideMap : public ::testing::TestWithParam<SideMapCase> {};

TEST_P(cxPCTabSideMap, MapsTabLocalRectanglesToTheSideAndBack)
{
    const SideMapCase& c = GetParam();
    const TcxTabSideMap m(c.side, c.bounds);
    // Every case has a 30 x 12 strip: tabs on the top or bottom span 30 across, and tabs on the
    // sides span 30 down.
    EXPECT_EQ(m.Length(), 30);
    EXPECT_EQ(m.Thickness(), 12);
    const TRect local{2, 1, 6, 3};
    EXPECT_EQ(m.Rect(local), c.expected);
    // Local must invert Rect exactly.
    EXPECT_EQ(m.Local(c.expected), local);
    EXPECT_EQ(m.Rect({0, 0, 30, 12}), c.bounds);
    EXPECT_EQ(m.Point({2, 1}), m.Points({{2, 1}}).front());
    // Local side 3 is the side toward the page.
    EXPECT_EQ(m.Side(3), c.pageSide);
    // Moving a local side moves the screen side the map names for it, and that one only.
    for (int side = 0; side < 4; ++side) {
        // Each pass moves exactly one local side by one.
        TRect moved = MoveLocalSides(c.expected, c.side, side == 0 ? TRect{1, 0, 0, 0}
                                                         : side == 1 ? TRect{0, 1, 0, 0}
                                                         : side == 2 ? TRect{0, 0, 1, 0}
                                                                     : TRect{0, 0, 0, 1});
        const int before[4] = {c.expected.Left, c.expected.Top, c.expected.Right, c.expected.Bottom};
        const int after[4] = {moved.Left, moved.Top, moved.Right, moved.Bottom};
        // Exactly one screen coordinate may change, and it must be the one that m.Side names for
        // that local side.
        for (int screen = 0; screen < 4; ++screen)
            EXPECT_EQ(after[screen] != before[screen], screen == m.Side(side)) << "local side " << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, cxPCTabSideMap,
                         ::testing::Values(SideMapCase{"Top", tpTop, {10, 20, 40, 32}, {12, 21, 16, 23}, 3},
                                           SideMapCase{"Bottom", tpBottom, {10, 20, 40, 32}, {12, 29, 16, 31}, 1},
                                           SideMapCase{"Left", tpLeft, {10, 20, 22, 50}, {11, 22, 13, 26}, 2},
                                           SideMapCase{"Right", tpRight, {10, 20, 22, 50}, {19, 22, 21, 26}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(cxPCFitTabCaption, ShortensWithAnEllipsisAndGivesUpOnALonePrefix)
{
    TestPageControl pc(10, 10);
    TcxCanvas& c = pc.Canvas();
    const int full = c.WidthOfText("Forecourt");
    // At full width the caption comes back unchanged.
    EXPECT_EQ(FitTabCaption(c, "Forecourt", full).Text, "Forecourt");
    const TcxPCFittedText shortened = FitTabCaption(c, "Forecourt", full - 1);
    EXPECT_TRUE(shortened.Text.endsWith("...")) << shortened.Text.toStdString();
    EXPECT_LE(shortened.Width, full - 1);
    EXPECT_GT(shortened.Width, 0);
    // The prefix is not shown: "&Pumps" measures as "Pumps".
    EXPECT_EQ(FitTabCaption(c, "&Pumps", c.WidthOfText("Pumps")).Text, "&Pumps");
    const int dots = c.WidthOfText("...");
    // With room only for the dots, the prefix alone would remain, so the fit gives up and reports
    // width 0.
    const TcxPCFittedText lone = FitTabCaption(c, "&Pumps", dots);
    EXPECT_EQ(lone.Width, 0) << lone.Text.toStdString();
    // A zero width also gives width 0.
    EXPECT_EQ(FitTabCaption(c, "Pumps", 0).Width, 0);
}

TEST(cxPCLightBrushColor, LiftsTheButtonFaceAndSaturatesNearWhite)
{
    paintertest::PainterUnits units;
    // The expectations fit each channel rising by 20 and clamping at 255: 200 becomes 220.
    EXPECT_EQ(LightBrushColor(), RGB(220, 220, 220));  // the test face is 200, 200, 200
    TSystemColorTable table = paintertest::TestPalette();
    table[15] = RGB(236, 10, 235);
    SetSystemColors(table);
    // 236 + 20 clamps to 255, 10 becomes 30, and 235 + 20 clamps to 255.
    EXPECT_EQ(LightBrushColor(), RGB(255, 30, 255));
}

// ---- the factory -----------------------------------------------------------------------------

TEST(cxPCPaintersFactory, KeepsOneEntryPerClassAndFreesItselfWhenEmpty)
{
    // Free clears any singleton left by other tests, so the count starts from nothing.
    TcxPCPaintersFactory::Free();
    TcxPCPaintersFactory::RegisterPainterClass(TcxPCTabsPainter::StaticClass());
    // A duplicate registration must not add a second entry.
    TcxPCPaintersFactory::RegisterPainterClass(TcxPCTabsPainter::StaticClass());
    ASSERT_NE(TcxPCPaintersFactory::Instance(), nullptr);
    EXPECT_EQ(TcxPCPaintersFactory::Instance()->Count(), 1);
    TcxPCPaintersFactory::UnregisterPainterClass(TcxPCTabsPainter::StaticClass());
    // Removing the last class frees the factory itself.
    EXPECT_EQ(TcxPCPaintersFactory::Instance(), nullptr);
}

struct DefaultStyleCase {
    const char* name;
    TcxLookAndFeelKind kind;
    bool nativeStyle;
    const char* painter;
};

class DefaultPageStyleTest : public ::testing::TestWithParam<DefaultStyleCase> {};

// Themes never apply here: the native-style flag leaves the kind's painter in force, and the page
// style follows that painter.
TEST_P(DefaultPageStyleTest, TheDefaultStyleFollowsThePainterInForce)
{
    paintertest::PainterUnits units;
    TUnitInitList pcUnits({cxPCUnit(), cxPCPaintersUnit()});
    // Initialising both units registers the painter classes in the factory.
    pcUnits.InitializeAll();
    TcxLookAndFeel lookAndFeel;
    lookAndFeel.SetKind(GetParam().kind);
    lookAndFeel.SetNativeStyle(GetParam().nativeStyle);
    const TcxPCPainterClass cls = TcxPCPaintersFactory::Instance()->DefaultForLookAndFeel(&lookAndFeel);
    ASSERT_NE(cls, nullptr);
    TestPageControl pc(4, 4);
    // The class is compared by name, through a painter it creates for a control.
    EXPECT_EQ(cls->Create(pc)->ClassName(), GetParam().painter);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DefaultPageStyleTest,
    ::testing::Values(DefaultStyleCase{"standard", lfStandard, false, "TcxPCTabsPainter"},
                      DefaultStyleCase{"flat", lfFlat, false, "TcxPCFlatPainter"},
                      DefaultStyleCase{"native_flat", lfFlat, true, "TcxPCFlatPainter"},
                      DefaultStyleCase{"native_ultraflat", lfUltraFlat, true, "TcxPCUltraFlatPainter"},
                      DefaultStyleCase{"office2003", lfOffice11, false, "TcxPCOffice11Painter"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(cxPCPaintersFactory, TheStyleUnitRegistersEveryStyleFindableByIdNameAndStandardStyle)
{
    TUnitInitList units({cxPCUnit(), cxPCPaintersUnit()});
    units.InitializeAll();
    TcxPCPaintersFactory* f = TcxPCPaintersFactory::Instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ByStyleID(1), TcxPCTabsPainter::StaticClass());
    EXPECT_EQ(f->ByStyleName("flatbuttons"), TcxPCFlatButtonsPainter::StaticClass());
    EXPECT_EQ(f->ByStandardStyle(tsButtons), TcxPCButtonsPainter::StaticClass());
    // No style is registered under ID 4.
    EXPECT_EQ(f->ByStyleID(4), nullptr);
    EXPECT_EQ(f->PainterClass(0), TcxPCTabsPainter::StaticClass());
    TestPageControl pc(4, 4);
    // Style ID 7 creates a flat painter.
    auto painter = f->ByStyleID(7)->Create(pc);
    EXPECT_EQ(painter->ClassName(), "TcxPCFlatPainter");
    units.FinalizeAll();
    // Finalising the units removes the classes, and the empty factory frees itself.
    EXPECT_EQ(TcxPCPaintersFactory::Instance(), nullptr);
}

}  // namespace
