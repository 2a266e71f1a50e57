/*
 * Checks the page-control tab painters through the TestPageControl harness. A test sets the
 * control's size, tab side, tab widths, rows, main or hot tab and options, then picks a painter
 * with Use<>. Most tests then call Layout before reading rectangles and Paint before reading
 * pixels. Results are checked as tab and content rectangles, hit tests, invalidated areas, the
 * order tabs are drawn in, and pixel maps in which each pixel becomes a legend letter, so a whole
 * drawing compares as one string. Parameterised suites repeat one body over the four sides, over
 * each painter style and tab state, and over slanted outline and gradient settings; every suite
 * shares PageControlFixture.
 */
#include "controls/core/cxPCPainters.h"

#include "PageControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace cx;
using namespace platform;
using pagetest::TestPageControl;

// Expected pixel maps are written as a list of equal-length row strings; MapRows joins them into
// the same string form that the harness's Map and PixelMap return, so a mismatch prints both
// drawings.
constexpr auto Rows = &paintertest::MapRows;

// Base of every suite and TEST_F here; it only owns the PainterUnits member for the length of each
// test, while each test builds its own control and painter.
class PageControlFixture : public ::testing::Test {
protected:
    // Constructed before and destroyed after each test body; no test reads it directly.
    paintertest::PainterUnits units;
};

// ---- geometry --------------------------------------------------------------------------------

struct GeometryCase {
    // Used only as the suffix of the generated test name, through the lambda passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    TcxTabPosition position;
    // Expected results: first is tab 0's rectangle, main is the selected tab 1's rectangle,
    // content is the painter's page rectangle, and mainVisible is tab 1's visible rectangle.
    TRect first, main, content, mainVisible;
};

// One body, run once per tab side listed in the Sides instantiation below.
class cxPCTabsGeometry : public PageControlFixture, public ::testing::WithParamInterface<GeometryCase> {};

// Three tabs of fixed length, the middle one selected: the main tab grows by two along the row
// and away from the page and one toward it; the page reaches one pixel into the tabs area.
TEST_P(cxPCTabsGeometry, PlacesTabsAndPageForEverySide)
{
    TestPageControl pc(80, 80);
    pc.position = GetParam().position;
    pc.fixedTabWidth = 12;
    pc.mainTab = 1;
    pc.AddTabs({"a", "b", "c"});
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
    // Every expected rectangle in the cases is built on a thickness of 18, so an ASSERT stops the
    // case here rather than reporting a cascade of rectangle mismatches.
    ASSERT_EQ(pc.thickness, 18);
    // For Top, tab 0 spans x 2..14 (the fixed width of 12) and y 2..20 (the thickness of 18). The
    // other sides rotate the same numbers against the opposite edge of the 80-pixel control.
    EXPECT_EQ(pc.Rect(0), GetParam().first);
    // Tab 1's plain place would be x 14..26, y 2..20 for Top. Growing by two along the row gives
    // 12..28, by two away from the page gives a top of 0, and by one toward it gives a bottom of
    // 21.
    EXPECT_EQ(pc.Rect(1), GetParam().main);
    // For Top the page starts at y 20, so the main tab's bottom at 21 overlaps the page by one
    // row.
    EXPECT_EQ(pc.painter->ContentRect(), GetParam().content);
    // Nothing clips the main tab in any of the four cases, so its visible rectangle equals its
    // full rectangle.
    EXPECT_EQ(pc.VisibleRect(1), GetParam().mainVisible);
    // The main tab's top-left corner lies in its grown margin outside tab 0. For Top, (12,0) is
    // above tab 0's top of 2. The hit test must therefore credit the growth to tab 1 and not
    // report tab 0 or no tab.
    EXPECT_EQ(TabAtPoint(pc, *pc.painter, {GetParam().main.Left, GetParam().main.Top}), 1);
}

// The name lambda turns each case's name field into the test-name suffix, such as
// Sides/cxPCTabsGeometry.PlacesTabsAndPageForEverySide/Left.
INSTANTIATE_TEST_SUITE_P(
    Sides, cxPCTabsGeometry,
    ::testing::Values(GeometryCase{"Top", tpTop, {2, 2, 14, 20}, {12, 0, 28, 21}, {0, 20, 80, 80}, {12, 0, 28, 21}},
                      GeometryCase{"Bottom", tpBottom, {2, 60, 14, 78}, {12, 59, 28, 80}, {0, 0, 80, 60}, {12, 59, 28, 80}},
                      GeometryCase{"Left", tpLeft, {2, 2, 20, 14}, {0, 12, 21, 28}, {20, 0, 80, 80}, {0, 12, 21, 28}},
                      GeometryCase{"Right", tpRight, {60, 2, 78, 14}, {59, 12, 80, 28}, {0, 0, 60, 80}, {59, 12, 80, 28}}),
    [](const auto& info) { return std::string(info.param.name); });

// Five tabs in three rows, the first two rows on the near side, laid out by the Tabs painter.
void LayOutThreeRowsTwoNear(TestPageControl& pc)
{
    // Fixed width so row contents, and so the row bounds checked by the callers, do not depend on
    // caption widths.
    pc.fixedTabWidth = 14;
    // The second argument chooses the row: tabs 0-1 go in row 0, tab 2 in row 1, and tabs 3-4 in
    // row 2, which is what the LineIndexBounds pairs below expect.
    pc.AddTabs({"a", "b"}, 0);
    pc.AddTabs({"c"}, 1);
    pc.AddTabs({"d", "e"}, 2);
    // Rows 0 and 1 go on the near side and row 2 on the far side, so the page ends up between two
    // tab areas.
    pc.nearRows = 2;
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
}

TEST_F(PageControlFixture, RowsBeforeTheNearCountAreTopTabsAndTheOthersBottomTabs)
{
    TestPageControl pc(80, 90);
    LayOutThreeRowsTwoNear(pc);
    // Tab 1 sits in row 0 and tab 2 in row 1, both before the near count of two, so both face the
    // top. Tab 3 in row 2 faces the bottom.
    EXPECT_EQ(TabSide(pc, pc.visible.Tab(1)), tpTop);
    EXPECT_EQ(TabSide(pc, pc.visible.Tab(2)), tpTop);
    EXPECT_EQ(TabSide(pc, pc.visible.Tab(3)), tpBottom);
    EXPECT_TRUE(pc.painter->ParentInfo().TabsOnBothSides());
    // One pair per row, holding the first and last tab index of that row.
    const auto bounds = LineIndexBounds(pc);
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[0], (TcxPCPair{0, 1}));
    EXPECT_EQ(bounds[1], (TcxPCPair{2, 2}));
    EXPECT_EQ(bounds[2], (TcxPCPair{3, 4}));
    // The page lies between the two tab areas, each reaching one pixel into it.
    const TRect content = pc.painter->ContentRect();
    EXPECT_EQ(content.Top, pc.nearRect.Bottom - 1);
    EXPECT_EQ(content.Bottom, pc.farRect.Top + 1);
    // The far area must start below the near area's end, otherwise the page between them would
    // have no height. Its height is farRect.Top - nearRect.Bottom + 2 once the one-pixel overlaps
    // above are counted.
    EXPECT_GT(pc.farRect.Top, pc.nearRect.Bottom);
}

// A change that moves the other tabs of a side repaints that whole side; the main tab, and every
// other kind of change, repaint the one tab.
TEST_F(PageControlFixture, ATabChangeOfTheWholeSideKindInvalidatesItsSide)
{
    TestPageControl pc(80, 90);
    // Set before the layout helper runs, so tab 0 is laid out as the main tab.
    pc.mainTab = 0;
    LayOutThreeRowsTwoNear(pc);
    struct Case {
        int tab;
        int kind;
        TRect expected;
    };
    // The expected rectangles are read after Layout, so they are the same ones the painter uses.
    // Tab 1 (row 0) with a side change expects the whole near area. Tab 3 (row 2) expects the far
    // area. The main tab 0 gets only its own rectangle even for a side change, and a plain tab
    // change on tab 3 gets only that tab.
    const Case cases[] = {
        {1, pctcSide, pc.nearRect},          {3, pctcSide, pc.farRect},
        {0, pctcSide, TabVisibleRect(pc, 0)}, {3, pctcTab, TabVisibleRect(pc, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Cleared for each case, so the check sees only what this one TabChanged call invalidated.
        pc.invalidated.clear();
        pc.painter->TabChanged(c.tab, c.kind);
        // Compared as a whole vector, so an extra invalidated rectangle fails the case just as a
        // wrong one does.
        EXPECT_EQ(pc.invalidated, std::vector<TRect>{c.expected});
    }
}

// FlatButtons etch a separator between neighbours of a row and, rotated, between a tab and the
// tab of the next row that starts where it starts.
TEST_F(PageControlFixture, FlatButtonsSeparateRotatedTabsOfNeighbouringRows)
{
    // Top stacks rotated rows vertically and Left stacks them horizontally; the two branches below
    // check the same separator across the gap in each direction.
    for (const TcxTabPosition side : {tpTop, tpLeft}) {
        SCOPED_TRACE(side);
        TestPageControl pc(200, 200);
        pc.rotate = true;
        // A fixed rotated size, so tabs a and b (in rows 0 and 1) start at the same place along
        // the row and their rows are neighbours.
        pc.rotatedTabSize = 40;
        pc.position = side;
        pc.AddTabs({"a"}, 0);
        pc.AddTabs({"b"}, 1);
        pc.Use<TcxPCFlatButtonsPainter>();
        pc.Layout();
        pc.Paint();
        const TRect a = pc.Rect(0), b = pc.Rect(1);
        // System colour constants are converted to the RGB values the canvas actually holds before
        // any pixel is compared.
        const TColor shadow = ColorToRGB(clBtnShadow), highlight = ColorToRGB(clBtnHighlight);
        if (side == tpTop) {
            // The rows are three pixels apart. The first gap pixel after tab a must be shadow and
            // the second highlight, sampled halfway along tab a.
            ASSERT_EQ(b.Top - a.Bottom, 3);
            const int x = (a.Left + a.Right) / 2;
            EXPECT_EQ(pc.canvas->Pixel(x, a.Bottom), shadow);
            EXPECT_EQ(pc.canvas->Pixel(x, a.Bottom + 1), highlight);
        } else {
            // The same check turned for Left: three columns between the rows, shadow then
            // highlight, sampled halfway down tab a.
            ASSERT_EQ(b.Left - a.Right, 3);
            const int y = (a.Top + a.Bottom) / 2;
            EXPECT_EQ(pc.canvas->Pixel(a.Right, y), shadow);
            EXPECT_EQ(pc.canvas->Pixel(a.Right + 1, y), highlight);
        }
    }
}

TEST_F(PageControlFixture, SingleLineTabsOutsideTheVisibleRangeHaveNoVisibleRectangle)
{
    TestPageControl pc(80, 40);
    pc.multiLine = false;
    pc.fixedTabWidth = 20;
    // Four tabs of 20 pixels on one line; first and last limit the shown range to tabs 1 and 2.
    pc.AddTabs({"a", "b", "c", "d"});
    pc.first = 1;
    pc.last = 2;
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
    // Tabs 0 and 3 lie outside the range set above and get an empty visible rectangle, while tab 1
    // inside it does not.
    EXPECT_TRUE(pc.VisibleRect(0).IsEmpty());
    EXPECT_FALSE(pc.VisibleRect(1).IsEmpty());
    EXPECT_TRUE(pc.VisibleRect(3).IsEmpty());
    // A point near the control's left edge finds no tab even though tab 0 comes first in the list,
    // while a point further along finds tab 2, so hidden tabs take no part in hit testing.
    EXPECT_EQ(TabAtPoint(pc, *pc.painter, {3, 5}), -1);
    EXPECT_EQ(TabAtPoint(pc, *pc.painter, {45, 5}), 2);
    pc.Paint();
    // drawnTabs records each tab the painter draws, in order; only the two tabs in range appear.
    EXPECT_EQ(pc.drawnTabs, (std::vector<int>{1, 2}));
}

TEST_F(PageControlFixture, TabsDrawsTheMainTabFirstSoThatItsNeighboursNeverCoverIt)
{
    TestPageControl pc(80, 40);
    pc.fixedTabWidth = 20;
    pc.mainTab = 2;
    pc.AddTabs({"a", "b", "c", "d"});
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
    pc.Paint();
    // The main tab 2 comes first, then the others in index order. Because its neighbours are
    // painted afterwards, the pixel check below shows that they leave the main tab's area alone.
    EXPECT_EQ(pc.drawnTabs, (std::vector<int>{2, 0, 1, 3}));
    // The main tab's own pixels over its neighbour's place: its outer highlight line.
    const TRect main = pc.Rect(2);
    // main.Left lies in the main tab's two-pixel growth over tab 1's place. After tab 1 has been
    // painted, that column must still show the main tab's outer highlight.
    EXPECT_EQ(pc.canvas->Pixel(main.Left, main.Top + 5), ColorToRGB(clBtnHighlight));
}

TEST_F(PageControlFixture, RotatedTabsWithImagesGrowByOneForAnOddRemainder)
{
    TestPageControl pc(80, 80);
    TcxPCBaseImages base;
    base.Width = 16;
    // The image list refers to base, and base's height is changed inside the loop after
    // registering it; the differing heights below show that the painter reads the current value on
    // each call.
    pc.images.SetBaseImages(&base);
    pc.AddTabs({"a"});
    pc.Use<TcxPCTabsPainter>();
    // Set after the painter is chosen and without any Layout, since TabsHeight is queried
    // directly.
    pc.rotate = true;
    std::vector<int> heights;
    for (int imageHeight : {3, 4}) {
        base.Height = imageHeight;
        heights.push_back(pc.painter->TabsHeight());
        // The space the tab leaves besides the image must be even for both heights, so it can
        // split equally on the two sides of the image.
        EXPECT_EQ((heights.back() - imageHeight) % 2, 0) << imageHeight;
    }
    // One of the two needed the extra pixel.
    EXPECT_EQ(std::abs(heights[0] - heights[1]), 1);
}

// ---- text --------------------------------------------------------------------------------------

TEST_F(PageControlFixture, ALongCaptionIsShortenedToItsTabAndALonePrefixIsNotDrawn)
{
    TestPageControl pc(200, 40);
    pc.fixedTabWidth = 60;
    // The first caption is far longer than 60 pixels, so it must be shortened. The second starts
    // with '&', which marks a prefix.
    pc.AddTabs({"Forecourt controller settings", "&Pumps"});
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
    pc.Paint();
    // Called again for tab 0 after Paint so that ImageAndText holds that tab's computed text
    // rectangle.
    pc.painter->DrawTabImageAndText(pc.visible.Tab(0), 0);
    const TRect text = pc.painter->ImageAndText().TextRect;
    const TRect tab = pc.Rect(0);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_GE(text.Left, tab.Left);
    // The shortened text stays inside the tab's rectangle at both ends.
    EXPECT_LE(text.Right, tab.Right);
    // Only "&..." fits: nothing of the caption would show, so nothing is drawn.
    const int dots = pc.Canvas().WidthOfText("...");
    // The width of "..." plus four pixels. At that width, as the comment above says, only "&..."
    // would fit of "&Pumps".
    pc.fixedTabWidth = dots + 2 + 2;
    // Laid out again, so the new fixed width reaches the tab rectangles before the text is
    // measured.
    pc.Layout();
    pc.painter->DrawTabImageAndText(pc.visible.Tab(1), 1);
    // An empty text rectangle means the prefix-only remainder is dropped entirely rather than
    // drawn.
    EXPECT_TRUE(pc.painter->ImageAndText().TextRect.IsEmpty());
}

TEST_F(PageControlFixture, ADisabledCaptionIsEmbossedInHighlightAndShadow)
{
    TestPageControl pc(80, 30);
    pc.fixedTabWidth = 60;
    pc.AddTabs({"Pump"});
    // Tab 0 is disabled before Layout and Paint, so the caption is drawn in its disabled form.
    pc.tabs[0].Enabled = false;
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
    pc.Paint();
    pc.painter->DrawTabImageAndText(pc.visible.Tab(0), 0);
    const TRect text = pc.painter->ImageAndText().TextRect;
    // The map covers only the caption's rectangle, so the letters found come from the caption and
    // not from the tab frame.
    const std::string map = pc.Map(text.Left, text.Top, text.Right, text.Bottom);
    EXPECT_NE(map.find('H'), std::string::npos) << map;
    EXPECT_NE(map.find('S'), std::string::npos) << map;
    // Each message prints the map on failure; the caption must show both 'H' and 'S' pixels and no
    // 'T' pixel.
    EXPECT_EQ(map.find('T'), std::string::npos) << map;
}

// ---- navigator buttons -------------------------------------------------------------------------

TEST_F(PageControlFixture, NavigatorButtonsAtTheRightEndPutTheCloseButtonOutermost)
{
    TestPageControl pc(120, 40);
    // A bit set of four buttons, each built with NavigatorButtonBit and combined with '|'.
    pc.navigatorButtons = NavigatorButtonBit(nbTopLeft) | NavigatorButtonBit(nbBottomRight) |
                          NavigatorButtonBit(nbGoDialog) | NavigatorButtonBit(nbClose);
    // The position the test name calls the right end of the tab row.
    pc.navigatorPosition = 2;
    pc.AddTabs({"a"});
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
    const auto& placed = pc.P().NavigatorButtons();
    // Four buttons are placed, in an order that starts with GoDialog and ends with Close, whatever
    // order the bits were combined in.
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].Button, nbGoDialog);
    EXPECT_EQ(placed[3].Button, nbClose);
    // Close takes the outermost 20 pixels, x 100..120, flush with the 120-pixel control's right
    // edge.
    EXPECT_EQ(placed[3].Rect, (TRect{100, 0, 120, 20}));
    // GoDialog is innermost at x 48..60, so all the buttons share x 48..120 and are 20 pixels
    // tall.
    EXPECT_EQ(placed[0].Rect, (TRect{48, 0, 60, 20}));
    TcxPCNavigatorButton hit;
    // x 70 falls between GoDialog and Close and hits the TopLeft button. x 20 lies left of 48, in
    // tab space, and hits no button.
    ASSERT_TRUE(pc.painter->NavigatorButtonAt({70, 5}, hit));
    EXPECT_EQ(hit, nbTopLeft);
    EXPECT_FALSE(pc.painter->NavigatorButtonAt({20, 5}, hit));
    TPoint popup;
    ASSERT_TRUE(pc.painter->GoDialogPopupPoint({30, 50}, popup));
    // With the argument {30,50}, the point is GoDialog's right edge (60) less 30, at the button's
    // bottom (20): (30,20). The 50 does not show in the result here.
    EXPECT_EQ(popup, (TPoint{60 - 30, 20}));
    // Tab space ends before the buttons.
    TcxPCLayout layout;
    // A fresh layout for the same button set; the tabs area must end at or before 48, where the
    // first button begins.
    pc.painter->CalculateLayout(pc.navigatorButtons, layout);
    EXPECT_LE(layout.TabsArea.Right, 48);
}

TEST_F(PageControlFixture, ADisabledNavigatorGlyphIsEmbossed)
{
    TestPageControl pc(40, 40);
    pc.navigatorButtons = NavigatorButtonBit(nbBottomRight);
    // The single button is placed and then drawn in its disabled state.
    pc.buttonStates[nbBottomRight] = nbsDisabled;
    pc.AddTabs({"a"});
    pc.Use<TcxPCTabsPainter>();
    pc.Layout();
    pc.Paint();
    // Covers the 20-by-20 square at the origin, where the single button sits. The rows pin the
    // frame and the glyph pixel for pixel, so a change to either fails the test.
    EXPECT_EQ(pc.Map(0, 0, 20, 20),
              Rows({"LLLLLLLLLLLLLLLLLLLD", "LHHHHHHHHHHHHHHHHHSD", "LHFFFFFFFFFFFFFFFFSD", "LHFFFFFFFFFFFFFFFFSD",
                    "LHFFFFFFFFFFFFFFFFSD", "LHFFFFFSFFFFFFFFFFSD", "LHFFFFFSSFFFFFFFFFSD", "LHFFFFFSSSFFFFFFFFSD",
                    "LHFFFFFSSSSFFFFFFFSD", "LHFFFFFSSSSSFFFFFFSD", "LHFFFFFSSSSHHFFFFFSD", "LHFFFFFSSSHHFFFFFFSD",
                    "LHFFFFFSSHHFFFFFFFSD", "LHFFFFFSHHFFFFFFFFSD", "LHFFFFFFHFFFFFFFFFSD", "LHFFFFFFFFFFFFFFFFSD",
                    "LHFFFFFFFFFFFFFFFFSD", "LHFFFFFFFFFFFFFFFFSD", "LSSSSSSSSSSSSSSSSSSD", "DDDDDDDDDDDDDDDDDDDD"}));
}

// ---- pixel maps of one tab per style and state ---------------------------------------------------

struct TabMapCase {
    const char* name;
    // Chooses the painter, such as UseTabs below.
    std::function<void(TestPageControl&)> use;
    // Sets the tab state, such as Main or Hot below, after the painter is chosen and before
    // Layout.
    std::function<void(TestPageControl&)> state;
    // Expected map as produced by Rows.
    std::string map;
};

// One drawing check run once per style and state listed in the Styles instantiation below.
class cxPCTabMaps : public PageControlFixture, public ::testing::WithParamInterface<TabMapCase> {};

// One tab without caption, 14 wide, over the top of the page.
TEST_P(cxPCTabMaps, DrawsTheTabOfItsStyle)
{
    TestPageControl pc(20, 26);
    pc.fixedTabWidth = 14;
    pc.showFrame = true;
    pc.color = clWindow;
    pc.AddTabs({""});
    // A second captionless tab, so the map's rightmost columns show where the neighbour begins;
    // the state helpers act only on tab 0.
    pc.AddTabs({""});
    GetParam().use(pc);
    // The state is applied after the painter is chosen, and the layout then sees both.
    GetParam().state(pc);
    pc.Layout();
    pc.Paint();
    // The map stops at row 24 of the 26-pixel control, taking in the tab and the first rows of the
    // page below it.
    EXPECT_EQ(pc.Map(0, 0, 20, 24), GetParam().map);
}

void UseTabs(TestPageControl& pc) { pc.Use<TcxPCTabsPainter>(); }
void UseFlat(TestPageControl& pc) { pc.Use<TcxPCFlatPainter>(); }
void UseButtons(TestPageControl& pc) { pc.Use<TcxPCButtonsPainter>(); }
void UseFlatButtons(TestPageControl& pc) { pc.Use<TcxPCFlatButtonsPainter>(); }
// No state change, so tab 0 is drawn neither as main, hot nor highlighted.
void Normal(TestPageControl&) {}
void Main(TestPageControl& pc) { pc.mainTab = 0; }
void Hot(TestPageControl& pc) { pc.hotTab = 0; }
// Sets the highlighted flag on the tab itself rather than on the control.
void Highlighted(TestPageControl& pc) { pc.tabs[0].Highlighted = true; }

// Reading the maps: in TabsNormal tab 0 starts on row 2 and spans columns 2..15 (14 wide). In
// TabsMain it starts on row 0 and spans columns 0..17 (18 wide), the same growth the geometry test
// measures. The Buttons and FlatButtons maps show a gap of blank columns before the second tab
// instead of tabs that touch.
INSTANTIATE_TEST_SUITE_P(
    Styles, cxPCTabMaps,
    ::testing::Values(
    TabMapCase{"TabsNormal", UseTabs, Normal,
               Rows({"WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW", "WWWWHHHHHHHHHHWWWWHH", "WWWHLLLLLLLLLLDWWHLL",
                                "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF",
                                "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF",
                                "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF",
                                "WWHLFFFFFFFFFFSDHLFF", "WWHLFFFFFFFFFFSDHLFF", "WWHLWWWWWWWWWWSDHLWW", "HHHLWWWWWWWWWWSDHLWW",
                                "HLLLLLLLLLLLLLLLLLSD", "HLWWWWWWWWWWWWWWWWSD", "HLWWWWWWWWWWWWWWWWSD", "HLWWWWWWWWWWWWWWWWSD"})},
    TabMapCase{"TabsMain", UseTabs, Main,
               Rows({"WWHHHHHHHHHHHHHHWWWW", "WHLLLLLLLLLLLLLLDWWW", "HLFFFFFFFFFFFFFFSDHH", "HLFFFFFFFFFFFFFFSDLL",
                                "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF",
                                "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF",
                                "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF",
                                "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDFF", "HLFFFFFFFFFFFFFFSDWW", "HLFFFFFFFFFFFFFFSDWW",
                                "HLFFFFFFFFFFFFFFSDHD", "HLFFFFFFFFFFFFFFFFSD", "HLWWWWWWWWWWWWWWWWSD", "HLWWWWWWWWWWWWWWWWSD"})},
    TabMapCase{"FlatMain", UseFlat, Main,
               Rows({"WWHHHHHHHHHHHHHHWWWW", "WHwwwwwwwwwwwwwwHWWW", "HwFFFFFFFFFFFFFFwSHH", "HwFFFFFFFFFFFFFFwSww",
                                "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF",
                                "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF",
                                "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF",
                                "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSFF", "HwFFFFFFFFFFFFFFwSWW", "HwFFFFFFFFFFFFFFwSWW",
                                "HwFFFFFFFFFFFFFFwSHS", "HWWWWWWWWWWWWWWWWWWS", "HWWWWWWWWWWWWWWWWWWS", "HWWWWWWWWWWWWWWWWWWS"})},
    TabMapCase{"FlatHighlighted", UseFlat, Highlighted,
               Rows({"WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW", "WWWWHHHHHHHHHHWWWWHH", "WWWHBBBBBBBBBBHWWHww",
                                "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF",
                                "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF",
                                "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF",
                                "WWHBhhhhhhhhhhBSHwFF", "WWHBhhhhhhhhhhBSHwFF", "WWHBWWWWWWWWWWBSHwWW", "HHHBWWWWWWWWWWBSHwWW",
                                "HWWWWWWWWWWWWWWWWWWS", "HWWWWWWWWWWWWWWWWWWS", "HWWWWWWWWWWWWWWWWWWS", "HWWWWWWWWWWWWWWWWWWS"})},
    TabMapCase{"ButtonsNormal", UseButtons, Normal,
               Rows({"HHHHHHHHHHHHHDWWWHHH", "HLLLLLLLLLLLSDWWWHLL", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF",
                                "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF",
                                "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF",
                                "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF",
                                "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HLFFFFFFFFFFSDWWWHLF", "HSSSSSSSSSSSSDWWWHSS",
                                "DDDDDDDDDDDDDDWWWDDD", "WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW", "HHHHHHHHHHHHHHHHHHHD"})},
    TabMapCase{"ButtonsMain", UseButtons, Main,
               Rows({"DDDDDDDDDDDDDHWWWHHH", "DSSSSSSSSSSSLHWWWHLL", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF",
                                "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF",
                                "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF",
                                "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF",
                                "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DSHHHHHHHHHHLHWWWHLF", "DLLLLLLLLLLLLHWWWHSS",
                                "HHHHHHHHHHHHHHWWWDDD", "WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW", "HHHHHHHHHHHHHHHHHHHD"})},
    TabMapCase{"FlatButtonsHot", UseFlatButtons, Hot,
               Rows({"HHHHHHHHHHHHHSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH",
                                "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH",
                                "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH",
                                "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH",
                                "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH", "HFFFFFFFFFFFFSWWWWSH",
                                "SSSSSSSSSSSSSSWWWWSH", "WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW", "HHHHHHHHHHHHHHHHHHHD"})},
    TabMapCase{"FlatButtonsMain", UseFlatButtons, Main,
               Rows({"DDDDDDDDDDDDDLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH",
                                "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH",
                                "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH",
                                "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH",
                                "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH", "DHHHHHHHHHHHHLWWWWSH",
                                "LLLLLLLLLLLLLLWWWWSH", "WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW", "HHHHHHHHHHHHHHHHHHHD"})}),
    [](const auto& info) { return std::string(info.param.name); });


// ---- pixel maps of the flat and slanted styles -------------------------------------------------

// The flat and slanted styles paint in scheme colours as well: these get letters of their own.
std::map<TColor, char> FlatStylesLegend()
{
    // Starts from the shared legend, so the letters used by the other maps keep their meaning
    // here.
    std::map<TColor, char> legend = paintertest::TestLegend();
    legend[ColorToRGB(dxOffice11Color(3))] = 'a';
    legend[ColorToRGB(dxOffice11Color(4))] = 'b';
    // Both the plain scheme colours and their 50% mix get letters; the Office11 test at the end
    // expects exactly this mix as a tab's fill.
    legend[ColorToRGB(MixColors(dxOffice11Color(3), dxOffice11Color(4), 50))] = 'm';
    legend[ColorToRGB(dxOffice11Color(43))] = 'c';
    legend[ColorToRGB(dxOffice11Color(44))] = 'd';
    legend[ColorToRGB(MixColors(dxOffice11Color(43), dxOffice11Color(44), 50))] = 'n';
    // The map is keyed by RGB. If two entries resolve to the same RGB, the later assignment
    // replaces the earlier letter.
    legend[ColorToRGB(OneNoteColor(4))] = 'o';
    return legend;
}

// Same parameter type as cxPCTabMaps, but drawn with FlatStylesLegend and a map height that
// follows the tab area.
class cxPCFlatTabMaps : public PageControlFixture, public ::testing::WithParamInterface<TabMapCase> {};

// One tab without caption, 14 wide, in a small font so that the tab stays low; the map runs from
// the top of the control to two rows into the page.
TEST_P(cxPCFlatTabMaps, DrawsTheTabOfItsStyle)
{
    TestPageControl pc(22, 22);
    // A small font keeps the tab low, so the whole drawing fits in the 22-pixel control.
    pc.font.SetHeight(-5);
    pc.fixedTabWidth = 14;
    pc.showFrame = true;
    pc.color = clWindow;
    // Only one tab this time, so the columns right of the 14-pixel tab show the empty tab area.
    pc.AddTabs({""});
    GetParam().use(pc);
    GetParam().state(pc);
    pc.Layout();
    pc.Paint();
    // The map height follows the painter's own tab area. ExtraFlatNormal's 20 rows mean a
    // near-tabs bottom of 18, while ExtraFlatMain's 21 rows show that a main tab lowers it by one.
    // The slanted styles' 13 rows mean a bottom of 11.
    const int bottom = pc.NearTabsRect().Bottom + 2;
    EXPECT_EQ(testsupport::PixelMap(pc.image, FlatStylesLegend(), 0, 0, 22, bottom), GetParam().map);
}

void UseExtraFlat(TestPageControl& pc) { pc.Use<TcxPCExtraFlatPainter>(); }
void UseUltraFlat(TestPageControl& pc) { pc.Use<TcxPCUltraFlatPainter>(); }
void UseOffice11(TestPageControl& pc) { pc.Use<TcxPCOffice11Painter>(); }
void UseSlanted(TestPageControl& pc) { pc.Use<TcxPCSlantedPainter>(); }
void UseOneNote(TestPageControl& pc) { pc.Use<TcxPCOneNotePainter>(); }

// Each style is checked normal and with tab 0 as main; Slanted and OneNote also add a hot tab. In
// the slanted maps the outline slopes over the tab's whole height, and the main tab opens its
// bottom edge into the page.
INSTANTIATE_TEST_SUITE_P(
    Styles, cxPCFlatTabMaps,
    ::testing::Values(
    TabMapCase{"ExtraFlatNormal", UseExtraFlat, Normal,
               Rows({"LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "FFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFF", "H....................S"})},
    TabMapCase{"ExtraFlatMain", UseExtraFlat, Main,
               Rows({"wwwwwwwwwwwwwwwwLLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL",
                      "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL",
                      "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL",
                      "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL",
                      "wFFFFFFFFFFFFFF#LLLLLL", "wFFFFFFFFFFFFFF#LLLLLL", "FFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFF",
                      "H....................S"})},
    TabMapCase{"UltraFlatNormal", UseUltraFlat, Normal,
               Rows({"LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLLLLLLLLL",
                      "LLLLLLLLLLLLLLLLLLLLLL", "FFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFF", "S....................S"})},
    TabMapCase{"UltraFlatMain", UseUltraFlat, Main,
               Rows({"################LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL",
                      "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL",
                      "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL",
                      "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL",
                      "#FFFFFFFFFFFFFF#LLLLLL", "#FFFFFFFFFFFFFF#LLLLLL", "FFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFF",
                      "S....................S"})},
    TabMapCase{"Office11Normal", UseOffice11, Normal,
               Rows({"hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh",
                      "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh",
                      "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh",
                      "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh", "hmmmmmmmmmmmmmmmmmmmmh",
                      "hmmmmmmmmmmmmmmmmmmmmh", "nnnnnnnnnnnnnnnnnnnnnn", "nnnnnnnnnnnnnnnnnnnnnn", "hhhhhhhhhhhhhhhhhhhhhh"})},
    TabMapCase{"Office11Main", UseOffice11, Main,
               Rows({"hhhhhhhhhhhhhhhhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh",
                      "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh",
                      "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh",
                      "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh",
                      "hnnnnnnnnnnnnnnhmmmmmh", "hnnnnnnnnnnnnnnhmmmmmh", "nnnnnnnnnnnnnnnnnnnnnn", "nnnnnnnnnnnnnnnnnnnnnn",
                      "hhhhhhhhhhhhhhhhhhhhhh"})},
    TabMapCase{"SlantedNormal", UseSlanted, Normal,
               Rows({"WWWWWWWWWWSSSSWWWWWWWW", "WWWWWWWWWSWWWSWWWWWWWW", "WWWWWWWWSWWWWSWWWWWWWW", "WWWWWWWSWWWWWSWWWWWWWW",
                      "WWWWWWSWWWWWWSWWWWWWWW", "WWWWWSWWWWWWWSWWWWWWWW", "WWWWSWWWWWWWWSWWWWWWWW", "WWWSWWWWWWWWWSWWWWWWWW",
                      "WWSWWWWWWWWWWSWWWWWWWW", "WSWWWWWWWWWWWSWWWWWWWW", "SWWWWWWWWWWWWSWWWWWWWW", "SSSSSSSSSSSSSSSSSSSSSS",
                      "SWWWWWWWWWWWWWWWWWWWWS"})},
    TabMapCase{"SlantedMain", UseSlanted, Main,
               Rows({"WWWWWWWWWWSSSSWWWWWWWW", "WWWWWWWWWShhhSWWWWWWWW", "WWWWWWWWShhhhSWWWWWWWW", "WWWWWWWShhhhhSWWWWWWWW",
                      "WWWWWWSWWWWWWSWWWWWWWW", "WWWWWSWWWWWWWSWWWWWWWW", "WWWWSWWWWWWWWSWWWWWWWW", "WWWSWWWWWWWWWSWWWWWWWW",
                      "WWSWWWWWWWWWWSWWWWWWWW", "WSWWWWWWWWWWWSWWWWWWWW", "SWWWWWWWWWWWWSWWWWWWWW", "WWWWWWWWWWWWWSSSSSSSSS",
                      "SWWWWWWWWWWWWWWWWWWWWS"})},
    TabMapCase{"SlantedHot", UseSlanted, Hot,
               Rows({"WWWWWWWWWWSSSSWWWWWWWW", "WWWWWWWWWShhhSWWWWWWWW", "WWWWWWWWShhhhSWWWWWWWW", "WWWWWWWShhhhhSWWWWWWWW",
                      "WWWWWWSWWWWWWSWWWWWWWW", "WWWWWSWWWWWWWSWWWWWWWW", "WWWWSWWWWWWWWSWWWWWWWW", "WWWSWWWWWWWWWSWWWWWWWW",
                      "WWSWWWWWWWWWWSWWWWWWWW", "WSWWWWWWWWWWWSWWWWWWWW", "SWWWWWWWWWWWWSWWWWWWWW", "SSSSSSSSSSSSSSSSSSSSSS",
                      "SWWWWWWWWWWWWWWWWWWWWS"})},
    TabMapCase{"OneNoteNormal", UseOneNote, Normal,
               Rows({"WWWWWWWWWWWWWWWSS?WWWW", "WWWWWWWWWWWWWW?W?WWWWW", "WWWWWWWWWWWWWSWWWSWWWW", "WWWWWWWWWWWWSWWWWSWWWW",
                      "WWWWWWWWWWWSWWWWWSWWWW", "WWWWWWWWWWSWWWWWWSWWWW", "WWWWWWWWWSWWWWWWWSWWWW", "WWWWWWWWSWWWWWWWWSWWWW",
                      "WWWWWWWSWWWWWWWWWSWWWW", "WWWWWWSWWWWWWWWWWSWWWW", "WWWW?SWWWWWWWWWWWSWWWW", "SSSSSSSSSSSSSSSSSSSSSS",
                      "SWWWWWWWWWWWWWWWWWWWWS"})},
    TabMapCase{"OneNoteMain", UseOneNote, Main,
               Rows({"WWWWWWWWWWWWWWWSS?WWWW", "WWWWWWWWWWWWWW?W?WWWWW", "WWWWWWWWWWWWWSWWWSWWWW", "WWWWWWWWWWWWSWWWWSWWWW",
                      "WWWWWWWWWWWSWWWWWSWWWW", "WWWWWWWWWWSWWWWWWSWWWW", "WWWWWWWWWSWWWWWWWSWWWW", "WWWWWWWWSWWWWWWWWSWWWW",
                      "WWWWWWWSWWWWWWWWWSWWWW", "WWWWWWSWWWWWWWWWWSWWWW", "WWWW?SWWWWWWWWWWWSWWWW", "SSSS?WWWWWWWWWWWWWSSSS",
                      "SWWWWWWWWWWWWWWWWWWWWS"})},
    TabMapCase{"OneNoteHot", UseOneNote, Hot,
               Rows({"WWWWWWWWWWWWWWWoo?WWWW", "WWWWWWWWWWWWWWoWoWWWWW", "WWWWWWWWWWWWWoWWWoWWWW", "WWWWWWWWWWWWoWWWWoWWWW",
                      "WWWWWWWWWWWoWWWWWoWWWW", "WWWWWWWWWWoWWWWWWoWWWW", "WWWWWWWWWoWWWWWWWoWWWW", "WWWWWWWWoWWWWWWWWoWWWW",
                      "WWWWWWWoWWWWWWWWWoWWWW", "WWWWWWoWWWWWWWWWWoWWWW", "WWWW?oWWWWWWWWWWWoWWWW", "SSSSSSSSSSSSSSSSSSSSSS",
                      "SWWWWWWWWWWWWWWWWWWWWS"})}),
    [](const auto& info) { return std::string(info.param.name); });
// ---- slanted styles ----------------------------------------------------------------------------

struct OutlineCase {
    const char* name;
    // First value given to pc.slants: 1 slants the ends over the tab's full thickness, and 0 cuts
    // the corners, as the cases show.
    int kind;
    // Bit mask of the ends named in the settings: 1 is the first end, 2 the second, and 3 both.
    unsigned ends;
    TPoints points;
    // One position per outline segment, so every case has one entry fewer than it has points.
    TLinePositions positions;
};

class cxPCSlantedOutline : public PageControlFixture, public ::testing::WithParamInterface<OutlineCase> {};

// A top tab 20 long and 10 thick at the origin.
TEST_P(cxPCSlantedOutline, CutsOrSlantsTheEndsNamedInTheSettings)
{
    TestPageControl pc(40, 40);
    // Only the slant settings vary; the painter is asked for the outline directly, with no Layout
    // or Paint.
    pc.slants = {GetParam().kind, GetParam().ends};
    pc.AddTabs({"a"});
    pc.Use<TcxPCSlantedPainter>();
    TPoints points;
    TLinePositions positions;
    // Rectangle {0,0,20,10} has its last pixel at x 19 and y 9, which is why the expected points
    // stop at 19 and 9.
    static_cast<TcxPCSlantedPainter&>(*pc.painter).OutlinePoints({0, 0, 20, 10}, points, positions);
    EXPECT_EQ(points, GetParam().points);
    EXPECT_EQ(positions, GetParam().positions);
}

// With kind 1 a named end slants by 9, one less than the thickness: (0,9) to (9,0). An end not
// named stays square, as with (0,0) in NoSlant. With kind 0 a named end cuts a corner of 6, and an
// end not named still gets a small cut of 2, as in (19,2) and (0,2).
INSTANTIATE_TEST_SUITE_P(
    Cases, cxPCSlantedOutline,
    ::testing::Values(
        OutlineCase{"SlantsAtBothEnds", 1, 3, {{0, 9}, {9, 0}, {10, 0}, {19, 9}}, {lpLT, lpT, lpRT}},
        OutlineCase{"SlantAtTheFirstEnd", 1, 1, {{0, 9}, {9, 0}, {19, 0}, {19, 9}}, {lpLT, lpT, lpR}},
        OutlineCase{"NoSlant", 1, 0, {{0, 9}, {0, 0}, {19, 0}, {19, 9}}, {lpL, lpT, lpR}},
        OutlineCase{"CutCornersAtBothEnds", 0, 3, {{0, 9}, {0, 6}, {6, 0}, {13, 0}, {19, 6}, {19, 9}},
                    {lpL, lpLT, lpT, lpRT, lpR}},
        OutlineCase{"CutFirstCornerSmallSecond", 0, 1, {{0, 9}, {0, 6}, {6, 0}, {17, 0}, {19, 2}, {19, 9}},
                    {lpL, lpLT, lpT, lpRT, lpR}},
        OutlineCase{"CutSecondCornerSmallFirst", 0, 2, {{0, 9}, {0, 2}, {2, 0}, {13, 0}, {19, 6}, {19, 9}},
                    {lpL, lpLT, lpT, lpRT, lpR}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SlantedGradientCase {
    const char* name;
    TcxTabPosition side;
    bool reversed;
    // When true, the pixel at the fill's start corner must be the gradient's first colour, and the
    // opposite corner its second.
    bool startsWithFirst;  // the gradient's first colour at the fill's start
};

class cxPCSlantedGradient : public PageControlFixture, public ::testing::WithParamInterface<SlantedGradientCase> {};

// A tab that is not the main one runs its gradient from the first colour on every side; only the
// reversed flag exchanges the colours.
TEST_P(cxPCSlantedGradient, RunsFromTheFirstColourUnlessReversed)
{
    const SlantedGradientCase& c = GetParam();
    TestPageControl pc(60, 60);
    pc.position = c.side;
    pc.options = pcoGradient;
    pc.AddTabs({"a", "b"});
    pc.mainTab = 1;
    pc.Use<TcxPCSlantedPainter>();
    pc.Layout();
    auto& painter = static_cast<TcxPCSlantedPainter&>(*pc.painter);
    TColor first, second;
    painter.TabGradientColors(0, first, second);
    // The two colours must differ, or the corner checks could not tell which way the gradient
    // runs.
    ASSERT_NE(ColorToRGB(first), ColorToRGB(second));
    // The fill goes to a separate 12-by-12 image, so the result does not depend on where tab 0
    // lies in the control.
    QImage image(12, 12, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    painter.FillTabBackground(cx, Rect(0, 0, 12, 12), c.reversed, 0);
    // Pixel (0,0) is the fill's start and (11,11) its end. Without the reversed flag they show
    // first then second; with it, the other way round.
    EXPECT_EQ(canvas.Pixel(0, 0), ColorToRGB(c.startsWithFirst ? first : second));
    EXPECT_EQ(canvas.Pixel(11, 11), ColorToRGB(c.startsWithFirst ? second : first));
}

// Left and right are checked only unreversed; the reversed cases cover top and bottom.
INSTANTIATE_TEST_SUITE_P(Sides, cxPCSlantedGradient,
                         ::testing::Values(SlantedGradientCase{"top", tpTop, false, true},
                                           SlantedGradientCase{"bottom", tpBottom, false, true},
                                           SlantedGradientCase{"left", tpLeft, false, true},
                                           SlantedGradientCase{"right", tpRight, false, true},
                                           SlantedGradientCase{"top_reversed", tpTop, true, false},
                                           SlantedGradientCase{"bottom_reversed", tpBottom, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageControlFixture, SlantedTabsOverlapAndTheMainTabWinsTheOverlap)
{
    TestPageControl pc(200, 40);
    // Both ends slanted over the full thickness, as in the SlantsAtBothEnds outline case.
    pc.slants = {1, 3};
    pc.AddTabs({"Pumps", "Tanks", "Prices"});
    pc.Use<TcxPCSlantedPainter>();
    pc.Layout();
    const int cut = static_cast<TcxPCSlantedPainter&>(*pc.painter).Cut();
    // The cut is one less than the thickness, matching the outline case, where a thickness of 10
    // gives a slant of 9.
    EXPECT_EQ(cut, pc.thickness - 1);
    // The tabs are pulled together by the cut rounded down to an even number. For example, a cut
    // of 17 gives -(17/2)*2 = -16, so neighbours overlap by 16 pixels.
    EXPECT_EQ(pc.painter->TabsDistance().First, -(cut / 2) * 2);
    const TRect a = pc.Rect(0), b = pc.Rect(1);
    ASSERT_LT(b.Left, a.Right);
    // Low in the overlap both outlines hold the point.
    const TPoint p{(b.Left + a.Right) / 2, a.Bottom - 2};
    // With the default main tab the shared point goes to tab 0.
    EXPECT_EQ(TabAtPoint(pc, *pc.painter, p), 0);
    pc.mainTab = 1;
    // mainTab changes without a new Layout, and the same point now goes to tab 1, so the hit test
    // takes the main tab into account when the call is made.
    EXPECT_EQ(TabAtPoint(pc, *pc.painter, p), 1);
}

TEST_F(PageControlFixture, RotatedSlantedTabsTakeNoSlantAndNoExtraWidth)
{
    TestPageControl pc(200, 200);
    // Slants are requested at both ends, but rotation must override them.
    pc.slants = {1, 3};
    pc.rotate = true;
    pc.AddTabs({"Pumps"});
    pc.Use<TcxPCSlantedPainter>();
    pc.Layout();
    auto& slanted = static_cast<TcxPCSlantedPainter&>(*pc.painter);
    EXPECT_EQ(slanted.SlantExtraWidth(), 0);
    EXPECT_EQ(slanted.OutlineEnds(), 0u);
    // Rotated, the tab has neither outline ends nor slanted ends, although slants were set to 3.
    EXPECT_EQ(slanted.SlantedEnds(), 0u);
}

TEST_F(PageControlFixture, SlantedGradientFollowsTheGradientOption)
{
    TestPageControl pc(60, 40);
    pc.fixedTabWidth = 40;
    // Kind 0 and no named ends, so the corners cut only the small amount and the sample points
    // inside the tab sit on the fill.
    pc.slants = {0, 0};
    pc.AddTabs({""});
    pc.Use<TcxPCSlantedPainter>();
    pc.Layout();
    pc.Paint();
    const TRect r = pc.Rect(0);
    // Without pcoGradient the fill is one colour, so points three pixels from the top and from the
    // bottom match.
    EXPECT_EQ(pc.canvas->Pixel(r.Left + 10, r.Top + 3), pc.canvas->Pixel(r.Left + 10, r.Bottom - 3));
    pc.options = pcoGradient;
    // Repainted without a new Layout, since the option changes only the fill.
    pc.Paint();
    EXPECT_NE(pc.canvas->Pixel(r.Left + 10, r.Top + 3), pc.canvas->Pixel(r.Left + 10, r.Bottom - 3));
}

struct RotatedCaptionCase {
    const char* name;
    // A plain function pointer; the Use helpers defined earlier fit it directly.
    void (*use)(TestPageControl&);
    TcxTabPosition side;
};

class cxPCRotatedCaption : public PageControlFixture, public ::testing::WithParamInterface<RotatedCaptionCase> {};

// A rotated tab shows its caption: the tab looks different with a caption than without one.
TEST_P(cxPCRotatedCaption, ARotatedTabDrawsItsCaption)
{
    // Each call builds a fresh control, so the two drawings share nothing but their settings.
    const auto tabPixels = [&](const char* caption) {
        TestPageControl pc(200, 200);
        pc.rotate = true;
        // Fixing the rotated size gives the same rectangle with and without a caption, so the two
        // maps have equal size and can be compared pixel by pixel.
        pc.rotatedTabSize = 60;  // one size with and without a caption
        pc.position = GetParam().side;
        pc.AddTabs({caption});
        // The caption is also set explicitly, from the same UTF-8 text given to AddTabs.
        pc.tabs[0].Caption = QString::fromUtf8(caption);
        GetParam().use(pc);
        pc.Layout();
        pc.Paint();
        const TRect r = pc.Rect(0);
        return pc.Map(r.Left, r.Top, r.Right, r.Bottom);
    };
    // The caption shows whole: a glyph takes several pixels, so five letters change dozens.
    const std::string with = tabPixels("Pumps"), without = tabPixels("");
    // The loop below indexes both strings, so equal sizes are asserted first.
    ASSERT_EQ(with.size(), without.size());
    int changed = 0;
    for (std::size_t i = 0; i < with.size(); ++i) changed += with[i] != without[i] ? 1 : 0;
    // At least 40 differing pixels, far more than a clipped or partly drawn glyph would give.
    EXPECT_GE(changed, 40);
}

INSTANTIATE_TEST_SUITE_P(Styles, cxPCRotatedCaption,
                         ::testing::Values(RotatedCaptionCase{"slanted_top", UseSlanted, tpTop},
                                           RotatedCaptionCase{"onenote_top", UseOneNote, tpTop},
                                           RotatedCaptionCase{"onenote_left", UseOneNote, tpLeft}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageControlFixture, OneNoteOutlinesInTheSchemeColours)
{
    TestPageControl pc(80, 40);
    pc.fixedTabWidth = 50;
    pc.AddTabs({"", ""});
    // Tab 0 is main, so the outline sample below is taken on the main tab.
    pc.mainTab = 0;
    pc.Use<TcxPCOneNotePainter>();
    pc.Layout();
    pc.Paint();
    // Without a colour scheme the outline of every tab is the button shadow.
    const TRect r = pc.Rect(0);
    const int H = r.Height();
    // Offset by the tab's height plus four, past the sloping leading edge, which spans about one
    // tab height across, so the sample lands on the straight top line.
    EXPECT_EQ(pc.canvas->Pixel(r.Left + H + 4, r.Top), ColorToRGB(clBtnShadow));
    // The scheme table's entry 3 is checked on its own to be white.
    EXPECT_EQ(OneNoteColor(3), clWhite);
}

// ---- flat family -------------------------------------------------------------------------------

TEST_F(PageControlFixture, ExtraFlatSeparatesTabsButNotBesideTheMainTabNorAfterTheLastOfARow)
{
    TestPageControl pc(200, 50);
    pc.fixedTabWidth = 30;
    // Tab 2 is main, so the separator between tabs 1 and 2 must be left out.
    pc.mainTab = 2;
    pc.AddTabs({"", "", "", ""});
    pc.Use<TcxPCExtraFlatPainter>();
    pc.Layout();
    pc.Paint();
    const TColor shadow = ColorToRGB(clBtnShadow);
    auto separatorAfter = [&](int i) {
        const TRect t = pc.Rect(i);
        // A separator is a shadow pixel in the column just past the tab's right edge, at the tab's
        // mid height.
        return pc.canvas->Pixel(t.Right, (t.Top + t.Bottom) / 2) == shadow;
    };
    EXPECT_TRUE(separatorAfter(0));
    EXPECT_FALSE(separatorAfter(1));  // the main tab follows
    // Tab 3 is the last of the only row, so nothing is drawn after it.
    EXPECT_FALSE(separatorAfter(3));  // the last of its row
    const TRect t = pc.Rect(0);
    // Inset by two pixels at both ends.
    EXPECT_NE(pc.canvas->Pixel(t.Right, t.Top + 1), shadow);
    // The separator leaves two pixels free at its top: row Top+1 is not shadow, and Top+2 is.
    EXPECT_EQ(pc.canvas->Pixel(t.Right, t.Top + 2), shadow);
}

TEST_F(PageControlFixture, ADisabledExtraFlatArrowIsAnOutlineWithALightFill)
{
    TestPageControl pc(60, 40);
    pc.navigatorButtons = NavigatorButtonBit(nbBottomRight);
    pc.buttonStates[nbBottomRight] = nbsDisabled;
    // Set so that the button's face is the control's colour, per the comment; the expected map
    // relies on that face.
    pc.frameFlag = true;  // the button's face is the control's colour then
    pc.AddTabs({"a"});
    pc.Use<TcxPCExtraFlatPainter>();
    pc.Layout();
    pc.Paint();
    const TRect button = pc.P().NavigatorButtons().at(0).Rect;
    // The map window below is placed inside this 13-pixel-wide button, so its width is asserted
    // first.
    ASSERT_EQ(button.Width(), 13);
    std::map<TColor, char> legend = paintertest::TestLegend();
    // The light brush colour gets its own letter, so the arrow's fill can be told apart from the
    // face.
    legend[LightBrushColor()] = 'l';
    // A 5-by-9 window three pixels in and two down from the button's corner. Row four, "SlllS", is
    // the widest point of the outlined arrow.
    EXPECT_EQ(testsupport::PixelMap(pc.image, legend, button.Left + 3, button.Top + 2, button.Left + 8, button.Top + 11),
              Rows({"SFFFF", "SSFFF", "SlSFF", "SllSF", "SlllS", "SllSF", "SlSFF", "SSFFF", "SFFFF"}));
}

TEST_F(PageControlFixture, Office11WithoutTheGradientOptionFillsTabsWithOneBlendedColour)
{
    TestPageControl pc(120, 50);
    pc.fixedTabWidth = 40;
    // Tab 0 is main, so tab 1, sampled below, is an ordinary tab.
    pc.mainTab = 0;
    pc.AddTabs({"", ""});
    pc.Use<TcxPCOffice11Painter>();
    pc.Layout();
    pc.Paint();
    const TRect t = pc.Rect(1);
    const TColor blend = MixColors(dxOffice11Color(3), dxOffice11Color(4), 50);
    // Two pixels from the top and three from the bottom of tab 1, both the 50% mix of scheme
    // colours 3 and 4.
    EXPECT_EQ(pc.canvas->Pixel(t.Left + 10, t.Top + 2), ColorToRGB(blend));
    EXPECT_EQ(pc.canvas->Pixel(t.Left + 10, t.Bottom - 3), ColorToRGB(blend));
    pc.options = pcoGradient;
    pc.Paint();
    // With pcoGradient, a repaint without a new Layout makes the same two points differ.
    EXPECT_NE(pc.canvas->Pixel(t.Left + 10, t.Top + 2), pc.canvas->Pixel(t.Left + 10, t.Bottom - 3));
}
}  // namespace
