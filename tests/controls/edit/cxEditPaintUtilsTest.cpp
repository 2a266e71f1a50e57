/*
 * Tests for the edit painting helpers: arrow sizing and drawing, rectangle sides, frames and
 * fills, polylines, glyph and image-list painting, flag conversion between text-output and
 * draw-text sets, character classes, mouse shift states, owner lookup and regions. The pixel tests
 * use PainterFixture: Reset gives a blank canvas cx of the stated size, a helper paints on it, and
 * Map renders the image through TestLegend into text compared against MapRows. In these maps blue
 * shows as B, black as # and untouched pixels as '.'. EditPaintTest starts the graphics unit
 * before the fixture so the glyph painters find their scratch bitmaps.
 */
#include "controls/edit/cxEditPaintUtils.h"

#include "PainterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace paintertest;

namespace {

// The glyph painters draw through the graphics unit's scratch bitmaps, which exist only while
// that unit is started: an earlier test that finalized it must not leave them gone.
class EditPaintTest : public PainterFixture {
protected:
    void SetUp() override
    {
        // Runs before the fixture's own SetUp in each test, so the unit is started before anything
        // is painted.
        graphics.InitializeAll();
        PainterFixture::SetUp();
    }
    std::string Map() { return testsupport::PixelMap(image, TestLegend()); }

    // An initialization list holding only the graphics unit.
    TUnitInitList graphics{std::vector<TUnitInitialization>{cxGraphicsUnit()}};
};

// ---- arrows ---------------------------------------------------------------------------------

struct ArrowSizeCase {
    const char* name;
    TSize area;
    TcxArrowDirection direction;
    TSize size;
};

// Heights follow the base as half of it plus one: 5 gives 3, 7 gives 4, 3 gives 2, 1 gives 1; left
// and right swap the two, so 9 by 20 gives 5 by 3 down but 3 by 5 left.
const ArrowSizeCase kArrowSizes[] = {
    {"NineByTwentyDown", {9, 20}, adDown, {5, 3}},
    {"NineByTwentyLeft", {9, 20}, adLeft, {3, 5}},
    {"EvenBaseBecomesOdd", {11, 11}, adUp, {5, 3}},
    {"OddBaseStays", {15, 30}, adDown, {7, 4}},
    {"TinyArea", {3, 3}, adRight, {1, 1}},
    // Even areas: the base stays clear of the last pixel row or column, as a spin half's arrow
    // of 16 pixels keeps 7 across rather than growing to 9.
    {"SixteenSquareDown", {16, 16}, adDown, {7, 4}},
    {"TwelveByTwentyRight", {12, 20}, adRight, {3, 5}},
    {"EightSquareUp", {8, 8}, adUp, {3, 2}},
    {"TenSquareDown", {10, 10}, adDown, {5, 3}},
};

class ArrowSizeTest : public ::testing::TestWithParam<ArrowSizeCase> {};

TEST_P(ArrowSizeTest, BaseIsOddAndHeightHalfOfItPlusOne)
{
    const TSize size = ArrowSizeForArea(GetParam().area, GetParam().direction);
    EXPECT_EQ(size.cx, GetParam().size.cx);
    EXPECT_EQ(size.cy, GetParam().size.cy);
}

INSTANTIATE_TEST_SUITE_P(Areas, ArrowSizeTest, ::testing::ValuesIn(kArrowSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPaintTest, DownArrowStartsWithItsFullWidthCentredInTheRectangle)
{
    Reset(9, 5);
    // The 5-pixel base sits in row 1 with two clear columns on each side, each row below is 2
    // narrower, and the 3 rows are centred in the 5 available.
    PaintArrowGlyph(*cx, 3, {0, 0, 9, 5}, clBlue, false, false, adDown);
    EXPECT_EQ(Map(), MapRows({".........",
                              "..BBBBB..",
                              "...BBB...",
                              "....B....",
                              "........."}));
}

TEST_F(EditPaintTest, PressedUpArrowMovesOnePixelRightAndDown)
{
    Reset(9, 5);
    // Unpressed the arrow would fill rows 1 to 3 from column 2; pressed its base lies in row 4
    // from column 3.
    PaintArrowGlyph(*cx, 3, {0, 0, 9, 5}, clBlue, true, false, adUp);
    EXPECT_EQ(Map(), MapRows({".........",
                              ".........",
                              ".....B...",
                              "....BBB..",
                              "...BBBBB."}));
}

TEST_F(EditPaintTest, DoubleLeftArrowDrawsTwoTrianglesSideBySide)
{
    Reset(8, 5);
    // Two triangles 5 rows tall whose tips sit at columns 1 and 4, each 3 pixels wide at the
    // middle row.
    PaintArrowGlyph(*cx, 3, {0, 0, 8, 5}, clBlue, false, true, adLeft);
    EXPECT_EQ(Map(), MapRows({"...B..B.",
                              "..BB.BB.",
                              ".BBBBBB.",
                              "..BB.BB.",
                              "...B..B."}));
}

TEST_F(EditPaintTest, RightArrowStartsWithItsFullHeight)
{
    Reset(4, 5);
    // The base fills column 0 across all 5 rows and the tip reaches column 2.
    PaintArrowGlyph(*cx, 3, {0, 0, 4, 5}, clBlue, false, false, adRight);
    EXPECT_EQ(Map(), MapRows({"B...",
                              "BB..",
                              "BBB.",
                              "BB..",
                              "B..."}));
}

// ---- frames and fills -----------------------------------------------------------------------

TEST_F(EditPaintTest, SidesAreDrawnLeftRightTopBottomAndEachShrinksTheRectangle)
{
    Reset(6, 5);
    TRect r{0, 0, 6, 5};
    PaintRectSides(*cx, r, bLeft | bTop | bBottom, clBlue);
    // Left, top and bottom each took one pixel off, so the right side painted next lies on the
    // shrunk rectangle.
    EXPECT_EQ(r, (TRect{1, 1, 6, 4}));
    PaintRectSides(*cx, r, bRight, clBlack);
    // The black right side spans only rows 1 to 3 because the top and bottom rows were already
    // taken off.
    EXPECT_EQ(Map(), MapRows({"BBBBBB",
                              "B....#",
                              "B....#",
                              "B....#",
                              "BBBBBB"}));
}

// Each side alone draws its own line only and takes only that line off the rectangle.
TEST_F(EditPaintTest, EachSideAloneDrawsOnlyItsLine)
{
    const struct {
        TcxBorders side;
        TRect left;
        std::string map;
    } cases[] = {
        {bLeft, {1, 0, 4, 3}, MapRows({"B...", "B...", "B..."})},
        {bRight, {0, 0, 3, 3}, MapRows({"...B", "...B", "...B"})},
        {bTop, {0, 1, 4, 3}, MapRows({"BBBB", "....", "...."})},
        {bBottom, {0, 0, 4, 2}, MapRows({"....", "....", "BBBB"})},
    };
    for (const auto& c : cases) {
        Reset(4, 3);
        TRect r{0, 0, 4, 3};
        // The rectangle after the call must lose only that side's row or column.
        PaintRectSides(*cx, r, c.side, clBlue);
        EXPECT_EQ(r, c.left) << int(c.side);
        EXPECT_EQ(Map(), c.map) << int(c.side);
    }
}

TEST_F(EditPaintTest, TwoColourFrameShrinksByOnePixelOnEverySide)
{
    Reset(5, 4);
    TRect r{0, 0, 5, 4};
    PaintTwoColourFrame(*cx, r, clBlue, clBlack);
    // The first colour takes the top and left, the second the right and bottom, so the top-right
    // and bottom-left corners come out black.
    EXPECT_EQ(r, (TRect{1, 1, 4, 3}));
    EXPECT_EQ(Map(), MapRows({"BBBB#",
                              "B...#",
                              "B...#",
                              "#####"}));
}

TEST_F(EditPaintTest, FillExceptLeavesTheInnerRectangle)
{
    Reset(6, 5);
    // Only columns 2 and 3 of rows 1 and 2, the inner rectangle, are left clear.
    FillRectExcept(*cx, {0, 0, 6, 5}, {2, 1, 4, 3}, clBlue);
    EXPECT_EQ(Map(), MapRows({"BBBBBB",
                              "BB..BB",
                              "BB..BB",
                              "BBBBBB",
                              "BBBBBB"}));
    Reset(3, 2);
    // An inner rectangle equal to the outer fills nothing; an empty inner one fills it all.
    FillRectExcept(*cx, {0, 0, 3, 2}, {0, 0, 3, 2}, clBlue);
    EXPECT_EQ(Map(), MapRows({"...", "..."}));
    FillRectExcept(*cx, {0, 0, 3, 2}, {}, clBlue);
    EXPECT_EQ(Map(), MapRows({"BBB", "BBB"}));
}

// The default colour is the canvas brush's own; no colour at all fills nothing.
TEST_F(EditPaintTest, AFillInTheDefaultColourTakesTheBrushs)
{
    Reset(3, 1);
    cx->Brush().SetColor(clBlue);
    // clDefault paints in the brush's blue; clNone leaves its pixel untouched.
    FillRectWithColor(*cx, {0, 0, 2, 1}, clDefault);
    FillRectWithColor(*cx, {2, 0, 3, 1}, clNone);
    EXPECT_EQ(Map(), MapRows({"BB."}));
}

TEST_F(EditPaintTest, SegmentsInBrushModeIncludeBothEndsAndTheLastPoint)
{
    Reset(5, 4);
    // The horizontal run covers columns 0 to 3 and the vertical one rows 0 to 2, each including
    // both ends.
    DrawPolyLineSegments(*cx, {{0, 0}, {3, 0}, {3, 2}}, true, clBlue);
    EXPECT_EQ(Map(), MapRows({"BBBB.",
                              "...B.",
                              "...B.",
                              "....."}));
}

// A slanted segment is no line of a frame: in brush mode it is left out, its last point still put.
// No points draw nothing; a single one is a point, in either mode.
TEST_F(EditPaintTest, SegmentsInBrushModeLeaveOutSlantedOnes)
{
    Reset(3, 3);
    // The slanted run from (0,0) to (2,2) is skipped; only its last point is set.
    DrawPolyLineSegments(*cx, {{0, 0}, {2, 2}}, true, clBlue);
    EXPECT_EQ(Map(), MapRows({"...", "...", "..B"}));
    for (const bool brush : {true, false}) {
        Reset(3, 3);
        DrawPolyLineSegments(*cx, {}, brush, clBlue);
        EXPECT_EQ(Map(), MapRows({"...", "...", "..."})) << brush;
        DrawPolyLineSegments(*cx, {{1, 1}}, brush, clBlue);
        EXPECT_EQ(Map(), MapRows({"...", ".B.", "..."})) << brush;
    }
}

TEST_F(EditPaintTest, PenPolylineAddsTheLastPoint)
{
    Reset(5, 3);
    // The helper adds the last point, so column 4 is set as well.
    DrawPolyLineSegments(*cx, {{0, 1}, {4, 1}}, false, clBlue);
    EXPECT_EQ(Map(), MapRows({".....", "BBBBB", "....."}));
}

// ---- glyphs ---------------------------------------------------------------------------------

TEST_F(EditPaintTest, GlyphLeavesItsTransparentColourToTheBackgroundAndGreysWhenDisabled)
{
    TBitmap glyph(3, 2);
    glyph.Canvas().Brush().SetColor(clWhite);
    glyph.Canvas().FillRect({0, 0, 3, 2});
    glyph.Canvas().SetPixel(1, 0, clBlack);
    glyph.Canvas().SetPixel(1, 1, clBlack);
    glyph.SetTransparent(true);
    glyph.SetTransparentColor(clWhite);
    Reset(4, 2);
    // Placed at column 1, the white transparent pixels take the blue background and only the black
    // middle column stays black; column 0 is outside the glyph.
    PaintGlyphOnCanvas(*cx, 1, 0, glyph, clBlue, true);
    EXPECT_EQ(Map(), MapRows({".B#B", ".B#B"}));
    Reset(4, 2);
    // Disabled with no background, the transparent columns stay untouched and the middle must be
    // some colour other than black or blank.
    PaintGlyphOnCanvas(*cx, 1, 0, glyph, clNone, false);
    const std::string disabled = Map();
    EXPECT_EQ(disabled[0], '.');
    EXPECT_EQ(disabled[1], '.');
    EXPECT_NE(disabled[2], '#');
    EXPECT_NE(disabled[2], '.');
}

// An image of a list lands at the rectangle's corner over the background colour; disabled it is
// greyed.
TEST_F(EditPaintTest, AnImageListGlyphLandsOverTheBackgroundAndGreysWhenDisabled)
{
    TCustomImageList images;
    images.SetSize(2, 1);
    TBitmap image(2, 1, TPixelFormat::pf24bit);
    image.Canvas().Handle()->FillRect(Bounds(0, 0, 2, 1), clBlack);
    // This pixel uses the mask colour, so AddMasked makes it transparent.
    image.Canvas().Handle()->FillRect(Bounds(1, 0, 1, 1), clFuchsia);  // masked out
    images.AddMasked(image, clFuchsia);
    Reset(4, 1);
    PaintImageListGlyph(*cx, images, 0, true, clBlue, {1, 0, 4, 1});
    // The image lands at column 1: black there, blue background under its masked pixel, and column
    // 3 beyond its width untouched.
    EXPECT_EQ(Map(), MapRows({".#B."}));
    Reset(4, 1);
    PaintImageListGlyph(*cx, images, 0, false, clNone, {1, 0, 4, 1});
    const std::string disabled = Map();
    EXPECT_EQ(disabled[0], '.');
    EXPECT_NE(disabled[1], '#');
    EXPECT_NE(disabled[1], '.');
    EXPECT_EQ(disabled[2], '.');
}

// ---- flags and small routines ---------------------------------------------------------------

TEST(EditUtilsTest, TextFlagsConvertBothWaysThroughTheirPairs)
{
    // No flags map to none; each text-output flag becomes its draw-text counterpart.
    EXPECT_EQ(DrawTextFlagsFromTextOutFlags(0), 0u);
    EXPECT_EQ(DrawTextFlagsFromTextOutFlags(cxtoVCenter | cxtoSingleLine | cxtoCalcRect),
              DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(DrawTextFlagsFromTextOutFlags(cxtoWordBreak | cxtoExpandTabs | cxtoRight),
              DT_WORDBREAK | DT_EXPANDTABS | DT_RIGHT);
    // DT_CENTER and DT_BOTTOM have no text-output counterpart and are dropped.
    EXPECT_EQ(TextOutFlagsFromDrawTextFlags(DT_CENTER | DT_BOTTOM), 0u);
    EXPECT_EQ(TextOutFlagsFromDrawTextFlags(DT_RIGHT | DT_WORDBREAK), cxtoRight | cxtoWordBreak);
}

TEST(EditUtilsTest, BlankCharacters)
{
    // NUL, tab, line feed, form feed, carriage return and space count as blank; vertical tab and
    // the non-breaking space do not.
    for (char16_t c : {0, 9, 10, 12, 13, 32}) EXPECT_TRUE(IsBlankChar(QChar(c))) << int(c);
    for (char16_t c : {u'\v', u'a', u'\xA0', u'0'}) EXPECT_FALSE(IsBlankChar(QChar(c))) << int(c);
    for (char16_t c : {u'0', u'7', u'9'}) EXPECT_TRUE(IsDecimalDigit(QChar(c))) << int(c);
    for (char16_t c : {u'/', u':', u'x'}) EXPECT_FALSE(IsDecimalDigit(QChar(c))) << int(c);
}

TEST(EditUtilsTest, ButtonCodesAndButtonsToShiftStates)
{
    // Codes 1 to 3 map to left, right and middle; any other code, negative included, gives no
    // shift.
    EXPECT_EQ(ShiftOfButtonCode(0), 0u);
    EXPECT_EQ(ShiftOfButtonCode(1), unsigned(ssLeft));
    EXPECT_EQ(ShiftOfButtonCode(2), unsigned(ssRight));
    EXPECT_EQ(ShiftOfButtonCode(3), unsigned(ssMiddle));
    EXPECT_EQ(ShiftOfButtonCode(4), 0u);  // just past the codes
    EXPECT_EQ(ShiftOfButtonCode(9), 0u);
    EXPECT_EQ(ShiftOfButtonCode(-1), 0u);
    EXPECT_EQ(MouseButtonShift(TMouseButton::mbLeft), unsigned(ssLeft));
    EXPECT_EQ(MouseButtonShift(TMouseButton::mbRight), unsigned(ssRight));
    EXPECT_EQ(MouseButtonShift(TMouseButton::mbMiddle), unsigned(ssMiddle));
    TSize size{3, 9};
    // Each dimension takes the larger value, so {3,9} with {5,2} becomes {5,9}.
    EnlargeSize(size, {5, 2});
    EXPECT_EQ(size.cx, 5);
    EXPECT_EQ(size.cy, 9);
}

TEST(EditUtilsTest, OwningComponentIsTheFirstComponentUpTheOwners)
{
    TComponent owner;
    TcxInterfacedPersistent inner(&owner);
    TcxInterfacedPersistent outer(&inner);
    TcxInterfacedPersistent loose(nullptr);
    // The search climbs outer to inner to owner; a component is its own owning component, and one
    // with no component above gives null.
    EXPECT_EQ(FindOwningComponent(&outer), &owner);
    EXPECT_EQ(FindOwningComponent(&owner), &owner);
    EXPECT_EQ(FindOwningComponent(&loose), nullptr);
}

TEST(EditUtilsTest, RegionsUniteAndAnEmptyOneIsEmpty)
{
    TcxRegion region;
    // A default-built region is empty; uniting two 2 by 2 squares keeps the gap at column 3
    // outside.
    EXPECT_TRUE(IsRegionEmpty(region));
    UniteRegionWith(region, TcxRegion(TRect{0, 0, 2, 2}));
    UniteRegionWith(region, TcxRegion(TRect{4, 0, 6, 2}));
    EXPECT_FALSE(IsRegionEmpty(region));
    EXPECT_TRUE(region.ContainsPoint(1, 1));
    EXPECT_TRUE(region.ContainsPoint(5, 1));
    EXPECT_FALSE(region.ContainsPoint(3, 1));
}

}  // namespace
