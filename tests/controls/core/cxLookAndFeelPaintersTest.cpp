/*
 * Checks the look-and-feel painters by their geometry queries and by the pixels they draw. Each
 * drawing test resets the fixture's canvas to a given size and calls one painter method. It then
 * compares the canvas, read back by Map() as one character per pixel colour and one newline-ended
 * line per row, with a picture built by Rows(). Tests that need the painter units but no canvas
 * create a PainterUnits object of their own. Parameter tables cover the arrow triangles, the
 * check-box states and the scroll-bar parts of two styles.
 */
#include "PainterTestSupport.h"

#include "controls/core/cxGeometry.h"

#include "platform/ImgList.h"

#include <QImage>

using namespace paintertest;

namespace {

// Each accessor returns a painter's shared instance behind a plain function, so a table such as
// ScrollCase can store a function pointer and resolve the painter inside the test body.
TcxCustomLookAndFeelPainterClass Base() { return TcxCustomLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainterClass Standard() { return TcxStandardLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainterClass Flat() { return TcxFlatLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainterClass UltraFlat() { return TcxUltraFlatLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainterClass Office11() { return TcxOffice11LookAndFeelPainter::Instance(); }
// Themed() is the WinXP painter; with no theme backend installed it draws like Standard, as
// ThemedPainterWithoutVisualStylesDrawsLikeStandard checks.
TcxCustomLookAndFeelPainterClass Themed() { return TcxWinXPLookAndFeelPainter::Instance(); }

using PaintersTest = PainterFixture;

// ---- geometry ------------------------------------------------------------------------------

struct TriangleCase {
    // The naming lambda of the instantiation turns this into the test name suffix, so googletest
    // needs it to be unique in the table and made only of letters, digits and underscores.
    const char* name;
    TRect rect;
    TcxArrowDirection direction;
    // When true, the triangle is sized from the centred square of the rectangle. In the 25x9 case
    // it is then the 9x9 shape moved right by 8 pixels.
    bool proportional;
    std::array<TPoint, 3> points;  // base, base, apex
};

class ArrowTriangleTest : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(ArrowTriangleTest, CornersFollowTheSizeRule)
{
    const TriangleCase& c = GetParam();
    // The three points are compared field by field, and the streamed index tells which corner
    // failed.
    const auto p = TcxCustomLookAndFeelPainter::ArrowTrianglePoints(c.rect, c.direction, c.proportional);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[size_t(i)].X, c.points[size_t(i)].X) << i;
        EXPECT_EQ(p[size_t(i)].Y, c.points[size_t(i)].Y) << i;
    }
}

// A 9-pixel side gives s = 3: a box 5 wide and 3 high (up/down) centred in the rectangle.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowTriangleTest,
    ::testing::Values(TriangleCase{"Up", {0, 0, 9, 9}, adUp, false, {TPoint{2, 5}, TPoint{6, 5}, TPoint{4, 3}}},
                      TriangleCase{"Down", {0, 0, 9, 9}, adDown, false, {TPoint{2, 3}, TPoint{6, 3}, TPoint{4, 5}}},
                      TriangleCase{"Left", {0, 0, 9, 9}, adLeft, false, {TPoint{5, 2}, TPoint{5, 6}, TPoint{3, 4}}},
                      TriangleCase{"Right", {0, 0, 9, 9}, adRight, false, {TPoint{3, 2}, TPoint{3, 6}, TPoint{5, 4}}},
                      // A wide rectangle: the proportional form sizes from the middle square only.
                      TriangleCase{"ProportionalWide", {0, 0, 25, 9}, adDown, true,
                                   {TPoint{10, 3}, TPoint{14, 3}, TPoint{12, 5}}},
                      TriangleCase{"NotProportionalWide", {0, 0, 25, 9}, adDown, false,
                                   {TPoint{6, 1}, TPoint{18, 1}, TPoint{12, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A focus rectangle stays the whole button up to a size limit and collapses to the middle pixel
// just past it. Base keeps 8x8 whole but turns 9x9 into {4, 4, 5, 5}. UltraFlat's limit is lower:
// 6x6 stays, 7x7 becomes {3, 3, 4, 4}.
TEST(PainterGeometry, FocusBoundsOfASmallButtonAreTheButtonItself)
{
    PainterUnits units;
    TCanvas canvas;
    // ButtonFocusBounds takes a canvas, but these tests only use its result, so the canvas has no
    // image behind it.
    TcxCanvas cx(&canvas);
    EXPECT_EQ(Base()->ButtonFocusBounds(cx, {0, 0, 8, 8}), (TRect{0, 0, 8, 8}));
    EXPECT_EQ(Base()->ButtonFocusBounds(cx, {0, 0, 9, 9}), (TRect{4, 4, 5, 5}));
    EXPECT_EQ(UltraFlat()->ButtonFocusBounds(cx, {0, 0, 6, 6}), (TRect{0, 0, 6, 6}));
    EXPECT_EQ(UltraFlat()->ButtonFocusBounds(cx, {0, 0, 7, 7}), (TRect{3, 3, 4, 4}));
}

// Each bordered side adds the border width: a right border used to subtract it again.
TEST(PainterGeometry, HeaderWidthForTextCountsEveryBorderedSide)
{
    PainterUnits units;
    TCanvas canvas;
    TcxCanvas cx(&canvas);
    TFont font;
    // A named font keeps the measured text width tied to one known face, so the comparison at the
    // end uses the same glyph widths.
    font.SetName("DejaVu Sans");
    // With no borders the width is the plain reference the bordered widths are measured against.
    const int plain = Standard()->HeaderWidthForText(cx, 0, "Volume", &font);
    EXPECT_EQ(Standard()->HeaderWidthForText(cx, bLeft, "Volume", &font), plain + 1);
    EXPECT_EQ(Standard()->HeaderWidthForText(cx, bRight, "Volume", &font), plain + 1);
    EXPECT_EQ(Standard()->HeaderWidthForText(cx, bLeft | bRight, "Volume", &font), plain + 2);
    cx.AssignFont(font);
    // The borderless width is the text width plus 4 with the same font assigned. Each bordered
    // side adds 1 to that, so bLeft | bRight gives the text width + 4 + 2.
    EXPECT_EQ(plain, cx.WidthOfText("Volume") + 4);
}

TEST(PainterGeometry, EveryBuiltInPainterUsesTheWindowColourForEnabledContainers)
{
    PainterUnits units;
    // The streamed class name tells which of the six painters failed.
    for (auto painter : {Base(), Standard(), Flat(), UltraFlat(), Office11(), Themed()})
        EXPECT_EQ(painter->EnabledContainerColor(), clWindow) << painter->ClassName().toStdString();
}

TEST(PainterGeometry, HeaderPaintBoundsGrowOnlyOverSidesAnotherSectionDraws)
{
    PainterUnits units;
    // UltraFlat leaves the left side to the left neighbour, so a left border there grows outwards.
    EXPECT_EQ(UltraFlat()->HeaderPaintBounds({10, 10, 30, 20}, nLeft, bLeft | bRight), (TRect{9, 10, 30, 20}));
    // For the same neighbour and borders, Standard returns the bounds unchanged.
    EXPECT_EQ(Standard()->HeaderPaintBounds({10, 10, 30, 20}, nLeft, bLeft | bRight), (TRect{10, 10, 30, 20}));
}

TEST(PainterGeometry, NavigationButtonWithoutCaptionIsCentredAroundItsArrow)
{
    PainterUnits units;
    TRect button{0, 0, 20, 100}, text, arrow;
    // The layout writes the text and arrow rectangles and rewrites the button rectangle in place.
    Base()->NavigationButtonLayout(false, true, 0, 0, button, text, arrow);
    EXPECT_TRUE(text.IsEmpty());
    // The 33-pixel button is centred in the 100-pixel one: (100 - 33) / 2 truncates to 33, giving
    // 33..66.
    EXPECT_EQ(button, (TRect{0, 33, 20, 66}));  // 3 x 7 + 6 + 6 high
    // The 7x7 arrow is centred in the new button: 33 + (33 - 7) / 2 = 46 down and (20 - 7) / 2 = 6
    // across.
    EXPECT_EQ(arrow, (TRect{6, 46, 13, 53}));
}

TEST(PainterGeometry, NavigationCaptionLongerThanItsAreaGrowsTheButton)
{
    PainterUnits units;
    TRect button{0, 0, 20, 100}, text, arrow;
    Base()->NavigationButtonLayout(true, false, 0, 0, button, text, arrow);
    // The text area from a call that asks for no extra height is the space a caption can use
    // without growing the button.
    const TRect fits = text;
    EXPECT_EQ(fits, (TRect{2, 32, 20, 80}));  // inner top 6 + 21 + 5, bottom 94 - 14
    // The first call changed the button rectangle, so it is restored before the second layout.
    button = {0, 0, 20, 100};
    // The caption asked for is 10 pixels taller than the area that fits. Both the text area and
    // the button then grow by 10 pixels at each end, staying centred on the first button: 32..80
    // becomes 22..90 and 0..100 becomes -10..110.
    Base()->NavigationButtonLayout(true, false, fits.Height() + 10, 0, button, text, arrow);
    EXPECT_EQ(text, (TRect{2, 22, 20, 90}));
    EXPECT_EQ(button, (TRect{0, -10, 20, 110}));
}

TEST(PainterGeometry, RadioGlyphKeyOfTheDefaultStateIsTheNormalOne)
{
    EXPECT_EQ(RadioGlyphKey(lfFlat, cxbsDefault, false, false, false), 0);
    // The default state yields the same key as the normal state, so both take the same cached
    // glyph.
    EXPECT_EQ(RadioGlyphKey(lfFlat, cxbsDefault, true, true, true),
              RadioGlyphKey(lfFlat, cxbsNormal, true, true, true));
    EXPECT_EQ(RadioGlyphKey(lfOffice11, cxbsDisabled, true, true, true), 127);
}

// ---- shared drawing --------------------------------------------------------------------------

TEST_F(PaintersTest, ArrowIsAFilledTriangle)
{
    Reset(9, 9);
    // The filled pixels match the Down row of the triangle table: the base runs from x 2 to 6 on
    // row 3, and the apex is at (4, 5).
    Base()->PaintArrow(*cx, {0, 0, 9, 9}, adDown, clBlack);
    EXPECT_EQ(Map(), Rows({".........", ".........", ".........", "..#####..", "...###...", "....#....",
                           ".........", ".........", "........."}));
}

TEST_F(PaintersTest, DownArrowMarkIsHalfTheWidthMadeOdd)
{
    Reset(10, 6);
    Base()->PaintDownArrowMark(*cx, {0, 0, 10, 6}, clBlack);
    // w = 5, h = 3, x0 = 2, y0 = MulDiv(3, 1, 2) = 2.
    EXPECT_EQ(Map(), Rows({"..........", "..........", "..#####...", "...###....", "....#.....", ".........."}));
}

TEST_F(PaintersTest, ExpandButtonShowsPlusWhenCollapsedAndMinusWhenExpanded)
{
    Reset(11, 11);
    // The one-pixel frame and the face are the same in both states. Only the vertical stroke of
    // the 5-pixel plus, in the middle column, goes away when expanded.
    UltraFlat()->PaintExpandButton(*cx, {0, 0, 11, 11}, false);
    EXPECT_EQ(Map(), Rows({"SSSSSSSSSSS", "SFFFFFFFFFS", "SFFFFFFFFFS", "SFFFFTFFFFS", "SFFFFTFFFFS", "SFFTTTTTFFS",
                           "SFFFFTFFFFS", "SFFFFTFFFFS", "SFFFFFFFFFS", "SFFFFFFFFFS", "SSSSSSSSSSS"}));
    Reset(11, 11);
    UltraFlat()->PaintExpandButton(*cx, {0, 0, 11, 11}, true);
    EXPECT_EQ(Map(), Rows({"SSSSSSSSSSS", "SFFFFFFFFFS", "SFFFFFFFFFS", "SFFFFFFFFFS", "SFFFFFFFFFS", "SFFTTTTTFFS",
                           "SFFFFFFFFFS", "SFFFFFFFFFS", "SFFFFFFFFFS", "SFFFFFFFFFS", "SSSSSSSSSSS"}));
}

TEST_F(PaintersTest, StandardCheckBoxHasASunkenTwoPixelBorderAndAThickMark)
{
    Reset(13, 13);
    Standard()->PaintCheckBox(*cx, {0, 0, 13, 13}, cxbsNormal, cbsChecked);
    // The outer ring is S on the top and left and H on the right and bottom, and the inner ring is
    // D and L the same way, which gives the sunken look. The mark's strokes are three pixels
    // thick.
    EXPECT_EQ(Map(), Rows({"SSSSSSSSSSSSH", "SDDDDDDDDDDLH", "SDWWWWWWWWWLH", "SDWWWWWWWTWLH", "SDWWWWWWTTWLH",
                           "SDWTWWWTTTWLH", "SDWTTWTTTWWLH", "SDWTTTTTWWWLH", "SDWWTTTWWWWLH", "SDWWWTWWWWWLH",
                           "SDWWWWWWWWWLH", "SLLLLLLLLLLLH", "HHHHHHHHHHHHH"}));
}

struct CheckCase {
    const char* name;
    TcxButtonState state;
    TcxCheckBoxState check;
    // The map character expected at the first body pixel inside the two-pixel border.
    char face;
    // The map character expected on the mark, or '\0' when the pixel should show the face instead.
    char mark;  // '\0' when no mark
};

class CheckBoxStateTest : public PainterFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckBoxStateTest, FaceAndMarkColours)
{
    const CheckCase& c = GetParam();
    Reset(13, 13);
    Standard()->PaintCheckBox(*cx, {0, 0, 13, 13}, c.state, c.check);
    const std::string map = Map();
    // Each row is 13 pixels plus a newline, so pixel (x, y) is at y * 14 + x. (2, 2) is the first
    // body pixel inside the two-pixel border.
    EXPECT_EQ(map[size_t(2 * 14 + 2)], c.face);
    // (5, 7) is a T in the checked picture of the test above: row 7 reads SDWTTTTTWWWLH.
    const size_t markAt = size_t(7 * 14 + 5);  // on the mark's lowest stroke
    if (c.mark)
        EXPECT_EQ(map[markAt], c.mark) << map;
    else
        EXPECT_EQ(map[markAt], c.face) << map;
}

// Pressed and disabled boxes change the body from W to F. Grayed and disabled ones draw the mark
// in G instead of T.
INSTANTIATE_TEST_SUITE_P(Table, CheckBoxStateTest,
                         ::testing::Values(CheckCase{"Unchecked", cxbsNormal, cbsUnchecked, 'W', '\0'},
                                           CheckCase{"Checked", cxbsHot, cbsChecked, 'W', 'T'},
                                           CheckCase{"GrayedShowsAGreyMark", cxbsNormal, cbsGrayed, 'W', 'G'},
                                           CheckCase{"PressedFace", cxbsPressed, cbsChecked, 'F', 'T'},
                                           CheckCase{"DisabledMarkIsGrey", cxbsDisabled, cbsChecked, 'F', 'G'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaintersTest, FlatCheckBoxInnerRingTakesTheFaceColourOfTheState)
{
    Reset(7, 7);
    Flat()->PaintCheckBox(*cx, {0, 0, 7, 7}, cxbsPressed, cbsUnchecked);
    // Pressed gives the body F, as in the Standard table. The inner ring is drawn in that same
    // colour, so only the outer S/H ring stands out.
    EXPECT_EQ(Map(), Rows({"SSSSSSH", "SFFFFFH", "SFFFFFH", "SFFFFFH", "SFFFFFH", "SFFFFFH", "HHHHHHH"}));
}

TEST_F(PaintersTest, GripLinesAlternateWithDots)
{
    Reset(12, 11);
    Base()->PaintGripLines(*cx, {0, 0, 12, 11}, clBlack);
    // Lines fall on every second row from row 1. Rows 1, 5 and 9 also carry a single dot two
    // pixels left of the line; rows 3 and 7 have only the line.
    EXPECT_EQ(Map(), Rows({"............", "...#.####...", "............", ".....####...", "............",
                           "...#.####...", "............", ".....####...", "............", "...#.####...",
                           "............"}));
}

TEST_F(PaintersTest, NavigationArrowIsAChevronWithABar)
{
    Reset(5, 7);
    Base()->PaintNavigationArrow(*cx, {0, 0, 5, 7}, true, clBlack);
    // The chevron's two-pixel diagonals meet the bar in the middle row, and the bar fills the last
    // column from top to bottom.
    EXPECT_EQ(Map(), Rows({"##..#", ".##.#", "..###", "...##", "..###", ".##.#", "##..#"}));
}

TEST_F(PaintersTest, GroupChevronsPointUpWhenExpanded)
{
    Reset(9, 10);
    Base()->PaintGroupExpandButton(*cx, {0, 0, 9, 10}, true, cxbsNormal);
    // Two chevrons, each two pixels thick, apex up.
    EXPECT_EQ(Map(), Rows({"FFFFFFFFF", "FFFFTFFFF", "FFFTTTFFF", "FFTTFTTFF", "FTTFFFTTF", "FFFFTFFFF",
                           "FFFTTTFFF", "FFTTFTTFF", "FTTFFFTTF", "FFFFFFFFF"}));
    // Collapsed, the chevrons point down and sit one row lower, so the second one reaches the last
    // row.
    Reset(9, 10);
    Base()->PaintGroupExpandButton(*cx, {0, 0, 9, 10}, false, cxbsNormal);
    EXPECT_EQ(Map(), Rows({"FFFFFFFFF", "FFFFFFFFF", "FTTFFFTTF", "FFTTFTTFF", "FFFTTTFFF", "FFFFTFFFF",
                           "FTTFFFTTF", "FFTTFTTFF", "FFFTTTFFF", "FFFFTFFFF"}));
}

TEST_F(PaintersTest, TransparentBackgroundWithoutBitmapLeavesTheCanvas)
{
    // This test draws on the fixture's canvas without calling Reset. With transparency and no
    // bitmap nothing is drawn, so the map holds only background dots and newlines.
    Base()->PaintBackground(*cx, {0, 0, 12, 12}, true, clBlack, nullptr);
    EXPECT_EQ(Map().find_first_not_of(".\n"), std::string::npos);
    // Opaque, the colour fills exactly the 2x1 rectangle; the third pixel of the first row stays
    // background.
    Base()->PaintBackground(*cx, {0, 0, 2, 1}, false, clBlack, nullptr);
    EXPECT_EQ(Map().substr(0, 3), "##.");
}

// ---- the styles ---------------------------------------------------------------------------

TEST_F(PaintersTest, StandardDefaultButtonHasABlackRingAndAThreePixelBorder)
{
    Reset(9, 9);
    // The default state's border is three pixels wide: the black ring plus the two shaded rings.
    // The face inside starts at (3, 3).
    EXPECT_EQ(Standard()->ButtonBorderWidth(cxbsDefault), 3);
    Standard()->PaintButton(*cx, {0, 0, 9, 9}, {}, cxbsDefault);
    EXPECT_EQ(Map(), Rows({"#########", "#HHHHHHD#", "#HLLLLSD#", "#HLFFFSD#", "#HLFFFSD#", "#HLFFFSD#",
                           "#HSSSSSD#", "#DDDDDDD#", "#########"}));
}

TEST_F(PaintersTest, StandardPressedButtonHasABlackRingAndAFlatShadowRing)
{
    Reset(6, 6);
    // PaintButtonBorder draws only the rings and leaves the inside as background. Pressed swaps
    // the raised rings for one flat S ring inside the black one.
    Standard()->PaintButtonBorder(*cx, {0, 0, 6, 6}, cxbsPressed);
    EXPECT_EQ(Map(), Rows({"######", "#SSSS#", "#S..S#", "#S..S#", "#SSSS#", "######"}));
}

TEST_F(PaintersTest, FlatButtonBorderIsOnePixel)
{
    Reset(4, 4);
    Flat()->PaintButtonBorder(*cx, {0, 0, 4, 4}, cxbsNormal);
    // Normal is H on the top and left and S on the right and bottom, with the top-right pixel
    // taking S.
    EXPECT_EQ(Map(), Rows({"HHHS", "H..S", "H..S", "SSSS"}));
    Reset(4, 4);
    Flat()->PaintButtonBorder(*cx, {0, 0, 4, 4}, cxbsPressed);
    // Pressed swaps the colours, and the top-right pixel then takes H.
    EXPECT_EQ(Map(), Rows({"SSSH", "S..H", "S..H", "HHHH"}));
}

// The caption moves by ButtonCaptionShift when pressed: 1 in Standard, 0 in UltraFlat.
TEST_F(PaintersTest, PressedCaptionMovesByTheCaptionShift)
{
    // Returns the first black pixel in row-major scan order, which is the caption's top-left
    // stroke, or (-1, -1) when nothing black was drawn.
    const auto captionAt = [&](TcxCustomLookAndFeelPainterClass painter, TcxButtonState state) {
        Reset(40, 20);
        painter->PaintButton(*cx, {0, 0, 40, 20}, "I", state, false, clWhite, clBlack);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                if (canvas->Pixel(x, y) == clBlack) return TPoint{x, y};
        return TPoint{-1, -1};
    };
    const TPoint normal = captionAt(Standard(), cxbsNormal), pressed = captionAt(Standard(), cxbsPressed);
    // Without a caption pixel the differences below would mean nothing, so the test stops here.
    ASSERT_GE(normal.X, 0);
    EXPECT_EQ(pressed.X - normal.X, 1);
    EXPECT_EQ(pressed.Y - normal.Y, 1);
    const TPoint ultraFlatPressed = captionAt(UltraFlat(), cxbsPressed);
    EXPECT_EQ(ultraFlatPressed.X, normal.X);
    EXPECT_EQ(ultraFlatPressed.Y, normal.Y);
}

// An odd height loses its last row; below 18 the top moves up one, so the text centres a pixel
// higher than in a tall even button.
TEST_F(PaintersTest, ButtonCaptionOfAnOddHeightCentresInTheEvenPart)
{
    // Returns the first row holding a black pixel, or -1 if the caption drew nothing.
    const auto captionTop = [&](int height) {
        Reset(30, height);
        Base()->PaintButton(*cx, {0, 0, 30, height}, "I", cxbsNormal, false, clWhite, clBlack);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 30; ++x)
                if (canvas->Pixel(x, y) == clBlack) return y;
        return -1;
    };
    // One odd height below 18 and one above it, each compared with the even height one less.
    EXPECT_EQ(captionTop(17), captionTop(16));
    EXPECT_EQ(captionTop(21), captionTop(20));
}

TEST_F(PaintersTest, UltraFlatHotButtonIsTintedAndFramedInTheSelectionColour)
{
    EXPECT_EQ(UltraFlat()->ButtonFaceColor(cxbsHot), HotLightColor());
    EXPECT_EQ(UltraFlat()->ButtonFaceColor(cxbsPressed), PressedLightColor());
    EXPECT_EQ(UltraFlat()->ButtonGlyphColor(cxbsPressed), clHighlightText);
    Reset(5, 5);
    UltraFlat()->PaintButton(*cx, {0, 0, 5, 5}, {}, cxbsHot);
    // The corner pixel belongs to the frame and the middle pixel to the tinted face.
    EXPECT_EQ(canvas->Pixel(0, 0), ColorToRGB(clHighlight));
    EXPECT_EQ(canvas->Pixel(2, 2), ColorToRGB(HotLightColor()));
}

TEST_F(PaintersTest, UltraFlatHeaderSectionsShareTheirLeftBorder)
{
    Reset(6, 4);
    // HeaderDrawnSides gives the sides UltraFlat draws for a section with a left neighbour, and
    // the border is painted with exactly those.
    const TcxBorders sides = UltraFlat()->HeaderDrawnSides(nLeft);
    UltraFlat()->PaintHeaderBorder(*cx, {0, 0, 6, 4}, nLeft, sides);
    // The top, bottom and right edges are drawn in one colour; the left column is left open for
    // the neighbour.
    EXPECT_EQ(Map(), Rows({"TTTTTT", ".....T", ".....T", "TTTTTT"}));
}

TEST_F(PaintersTest, StandardSortMarkIsDarkOnTheLeftAndLightOnTheRight)
{
    Reset(10, 9);
    Standard()->PaintSortMark(*cx, {0, 0, 10, 9}, true);
    // Ascending, the apex is at the top: the left slope is S, the right slope H and the base row
    // H.
    EXPECT_EQ(Map(), Rows({"..........", "....SH....", "...S..H...", "...S..H...", "..S....H..", "..S....H..",
                           ".S......H.", ".HHHHHHHH.", ".........."}));
    Reset(10, 9);
    Standard()->PaintSortMark(*cx, {0, 0, 10, 9}, false);
    // Descending turns the mark upside down: the top row is S and the apex is at the bottom.
    EXPECT_EQ(Map(), Rows({"..........", ".SSSSSSSS.", ".S......H.", "..S....H..", "..S....H..", "...S..H...",
                           "...S..H...", "....SH....", ".........."}));
}

struct ScrollCase {
    const char* name;
    // A function rather than an instance, so the painter is resolved inside the test body.
    TcxCustomLookAndFeelPainterClass (*painter)();
};

class ScrollBarPartTest : public PainterFixture, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollBarPartTest, DisabledThumbDrawsNothingAndHotArrowLooksNormal)
{
    // Both tests in this suite run once for each painter in the table at the end.
    TcxCustomLookAndFeelPainterClass painter = GetParam().painter();
    Reset(16, 16);
    painter->PaintScrollBarPart(*cx, false, {0, 0, 16, 16}, sbpThumbnail, cxbsDisabled);
    // A disabled thumb draws nothing, so every map character is still background.
    EXPECT_EQ(Map().find_first_not_of(".\n"), std::string::npos);
    painter->PaintScrollBarPart(*cx, false, {0, 0, 16, 16}, sbpLineUp, cxbsHot);
    // The hot arrow is copied before the canvas is reset, so the normal arrow can be compared with
    // it image to image.
    const QImage hot = image.copy();
    Reset(16, 16);
    painter->PaintScrollBarPart(*cx, false, {0, 0, 16, 16}, sbpLineUp, cxbsNormal);
    EXPECT_EQ(image, hot);
}

TEST_P(ScrollBarPartTest, PageAreaIsTheCheckerBrushDarkWhenPressed)
{
    TcxCustomLookAndFeelPainterClass painter = GetParam().painter();
    Reset(4, 2);
    painter->PaintScrollBarPart(*cx, false, {0, 0, 4, 2}, sbpPageDown, cxbsNormal);
    EXPECT_EQ(Map(), Rows({"FHFH", "HFHF"}));
    // Pressed is drawn over the normal pattern without a reset, so the expected picture also
    // proves that each pixel is overwritten.
    painter->PaintScrollBarPart(*cx, false, {0, 0, 4, 2}, sbpPageDown, cxbsPressed);
    EXPECT_EQ(Map(), Rows({"#D#D", "D#D#"}));
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollBarPartTest,
                         ::testing::Values(ScrollCase{"Standard", &Standard}, ScrollCase{"Flat", &Flat}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without visual styles the Office-2003 painter borrows the Standard scroll bar and keeps the
// UltraFlat group box.
TEST_F(PaintersTest, Office11WithoutVisualStylesBorrowsTheStandardScrollBar)
{
    Reset(16, 16);
    Office11()->PaintScrollBarPart(*cx, true, {0, 0, 16, 16}, sbpLineDown, cxbsNormal);
    // The same vertical line-down part is drawn by both painters on fresh canvases and compared
    // image to image.
    const QImage office = image.copy();
    Reset(16, 16);
    Standard()->PaintScrollBarPart(*cx, true, {0, 0, 16, 16}, sbpLineDown, cxbsNormal);
    EXPECT_EQ(image, office);

    Reset(6, 6);
    // The frame is a one-pixel ring in one colour on all four sides, and the inside is left
    // untouched.
    Office11()->PaintGroupBoxFrame(*cx, {0, 0, 6, 6}, true, false, cxBordersAllSides);
    EXPECT_EQ(Map(), Rows({"hhhhhh", "h....h", "h....h", "h....h", "h....h", "hhhhhh"}));
}

TEST_F(PaintersTest, ThemedPainterWithoutVisualStylesDrawsLikeStandard)
{
    // No theme backend is installed in this fixture, so the themed painter has no visual styles to
    // use.
    EXPECT_FALSE(AreThemesUsable());
    // Draws once with the themed painter and once with Standard, each on a freshly reset canvas,
    // and reports whether the two images match.
    const auto same = [&](auto draw) {
        Reset(20, 14);
        draw(Themed());
        const QImage themed = image.copy();
        Reset(20, 14);
        draw(Standard());
        return image == themed;
    };
    EXPECT_TRUE(same([&](auto p) { p->PaintButton(*cx, {0, 0, 20, 14}, {}, cxbsNormal); }));
    EXPECT_TRUE(same([&](auto p) { p->PaintCheckBox(*cx, {0, 0, 13, 13}, cxbsNormal, cbsChecked); }));
    EXPECT_TRUE(same([&](auto p) { p->PaintScrollBarPart(*cx, false, {0, 0, 14, 14}, sbpLineUp, cxbsPressed); }));
    EXPECT_TRUE(same([&](auto p) { p->PaintBorder(*cx, {0, 0, 20, 14}); }));
    EXPECT_TRUE(same([&](auto p) { p->PaintExpandButton(*cx, {0, 0, 12, 12}, false); }));
    // Without a theme the size queries take the Standard painter's values, not undefined ones.
    EXPECT_EQ(Themed()->GroupedButtonBorderWidths(3, 1), (TRect{2, 2, 2, 2}));
    EXPECT_EQ(Themed()->ButtonBorderWidth(cxbsDefault), 2);
    // Only the widths are compared, so this holds whatever the close button's size is.
    EXPECT_EQ(Themed()->SmallCloseButtonDimensions().cx, Standard()->SmallCloseButtonDimensions().cx);
}

// ---- shared resources -------------------------------------------------------------------------

TEST_F(PaintersTest, IndicatorKindZeroDrawsNothingAndSixDrawsTheFilter)
{
    Reset(10, 11);
    Base()->PaintIndicatorImage(*cx, {0, 0, 10, 11}, ikNone);
    // ikNone draws nothing, so the map is still all background.
    EXPECT_EQ(Map().find_first_not_of(".\n"), std::string::npos);
    Base()->PaintIndicatorImage(*cx, {0, 0, 10, 11}, ikFilter);
    // The filter is a funnel: a 7-pixel top row that narrows by two pixels per row to a single
    // pixel, then a one-pixel stem down to row 8.
    EXPECT_EQ(Map(), Rows({"..........", "..........", ".#######..", "..#####...", "...###....", "....#.....",
                           "....#.....", "....#.....", "....#.....", "..........", ".........."}));
}

TEST_F(PaintersTest, RadioGlyphKeepsTheCanvasOutsideTheCircleUnlessGivenABackground)
{
    const TSize size = Standard()->RadioButtonDimensions();
    // The indices below assume rows of 12 pixels plus a newline, so the size is checked first.
    ASSERT_EQ(size.cx, 12);
    Reset(12, 12);
    Standard()->PaintRadioButton(*cx, 0, 0, cxbsNormal, true);
    const std::string map = Map();
    EXPECT_EQ(map[0], '.');           // the corner lies outside the circle
    // 13 * 6 + 6 is pixel (6, 6), which lies inside the 4x4 dot of the picture in
    // StandardRadioGlyphRings.
    EXPECT_EQ(map[size_t(13 * 6 + 6)], 'X');  // the check dot in the middle
    EXPECT_EQ(map[size_t(13 * 6 + 0)], 'S');  // the outer ring's upper-left half on the left edge
    // The unchecked glyph is drawn over the checked one with a blue background. The corner then
    // shows B, and the middle shows the body colour because no dot is drawn.
    Standard()->PaintRadioButton(*cx, 0, 0, cxbsNormal, false, false, clBlue);
    EXPECT_EQ(Map()[0], 'B');
    EXPECT_EQ(Map()[size_t(13 * 6 + 6)], 'W');  // unchecked: the body colour
}

// Outer ring shadow above the diagonal and highlight below it, the inner ring dark and light the
// same way, the window-coloured body and the dot.
TEST_F(PaintersTest, StandardRadioGlyphRings)
{
    Reset(12, 12);
    Standard()->PaintRadioButton(*cx, 0, 0, cxbsNormal, true);
    // The circle leaves the four corners as background dots. The dot is four pixels across in its
    // middle rows and two in its top and bottom rows.
    EXPECT_EQ(Map(), Rows({"....SSSS....", "..SSDDDDSS..", ".SDDWWWWDLH.", ".SDWWWWWWLH.", "SDWWWXXWWWLH",
                           "SDWWXXXXWWLH", "SDWWXXXXWWLH", "SDWWWXXWWWLH", ".SDWWWWWWLH.", ".SDLWWWWLLH.",
                           "..HHLLLLHH..", "....HHHH...."}));
}

TEST_F(PaintersTest, UltraFlatHotRadioGlyphIsTintedAndRingedInTheSelectionColour)
{
    Reset(12, 12);
    UltraFlat()->PaintRadioButton(*cx, 0, 0, cxbsHot, false);
    // The ring is checked at the middle row on both edges, where the circle reaches x 0 and x 11.
    EXPECT_EQ(canvas->Pixel(0, 5), ColorToRGB(clHighlight));
    EXPECT_EQ(canvas->Pixel(11, 5), ColorToRGB(clHighlight));
    // In this style the pixel just inside the ring is already the tinted body.
    EXPECT_EQ(canvas->Pixel(1, 5), ColorToRGB(HotLightColor()));  // no inner ring in this style
    EXPECT_EQ(canvas->Pixel(6, 6), ColorToRGB(HotLightColor()));
}

TEST_F(PaintersTest, RadioGlyphsFollowAChangeOfSystemColours)
{
    Reset(12, 12);
    Standard()->PaintRadioButton(*cx, 0, 0, cxbsNormal, true);
    // Before the change, the dot is drawn in the window-text colour.
    EXPECT_EQ(canvas->Pixel(6, 6), ColorToRGB(clWindowText));
    TSystemColorTable colours = TestPalette();
    // One entry of the test palette is overwritten and installed, and SystemPaletteChanged is
    // called before the repaint. The next glyph then uses the new colour, not the colour of the
    // earlier paint.
    colours[8] = RGB(1, 2, 3);
    SetSystemColors(colours);
    SystemPaletteChanged();
    Standard()->PaintRadioButton(*cx, 0, 0, cxbsNormal, true);
    EXPECT_EQ(canvas->Pixel(6, 6), RGB(1, 2, 3));
}

TEST(PainterRegistry, NamesAreFoundIgnoringCase)
{
    PainterUnits units;
    TcxExtendedStylePainters* registry = ExtendedStylePainters();
    ASSERT_NE(registry, nullptr);
    TcxCustomLookAndFeelPainterClass painter = nullptr;
    // Before registration the name is unknown, and the lookup returns false.
    EXPECT_FALSE(registry->PainterByName("Forecourt", painter));
    registry->Register("Forecourt", TcxFlatLookAndFeelPainter::Instance());
    EXPECT_TRUE(registry->PainterByName("FORECOURT", painter));
    EXPECT_EQ(painter, TcxFlatLookAndFeelPainter::Instance());
    // FindPainterEntry returns the entry's index, 0 for the first registered name, and -1 when
    // nothing matches. A longer name that merely starts with a registered one does not match.
    EXPECT_EQ(registry->FindPainterEntry("forecourt"), 0);
    EXPECT_EQ(registry->FindPainterEntry("Forecourts"), -1);
}

TEST(PainterResources, CheckerBrushesAlternateByParity)
{
    PainterUnits units;
    const TBitmap* normal = CheckerBrushBitmap(false);
    const TBitmap* pressed = CheckerBrushBitmap(true);
    // Both bitmaps must exist before their pixels are read.
    ASSERT_TRUE(normal && pressed);
    // Pixels whose x + y is odd take the first colour and even ones the second. Normal is
    // highlight on face; pressed is dark shadow on black.
    EXPECT_EQ(QRgbToColor(normal->Image().pixel(1, 0)), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(QRgbToColor(normal->Image().pixel(1, 1)), ColorToRGB(clBtnFace));
    EXPECT_EQ(QRgbToColor(pressed->Image().pixel(0, 1)), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(QRgbToColor(pressed->Image().pixel(0, 0)), clBlack);
}

TEST(PainterResources, GlyphSizesFollowTheSystemMetrics)
{
    SetSystemMetric(SM_CXMENUCHECK, 17);
    SetSystemMetric(SM_CYMENUCHECK, 17);
    {
        // The inner block ends the units before ResetSystemMetrics runs, so the metrics of 17 hold
        // for the units' whole lifetime.
        PainterUnits units;
        EXPECT_EQ(Base()->CheckBoxDimensions().cx, 17);
        // With the metric at 17, the check box takes the metric as it is, while the radio glyph
        // comes out at 16.
        EXPECT_EQ(Standard()->RadioButtonDimensions().cx, 16);
        QImage image(16, 16, QImage::Format_RGB32);
        TCanvas canvas(&image);
        TcxCanvas cx(&canvas);
        Standard()->PaintRadioButton(cx, 0, 0, cxbsNormal, true);
        EXPECT_EQ(canvas.Pixel(8, 8), ColorToRGB(clWindowText));  // the dot grew with the glyph
        EXPECT_EQ(canvas.Pixel(6, 6), ColorToRGB(clWindowText));
    }
    ResetSystemMetrics();
}

TEST(PainterResources, CheckBoxSizeIsTheSystemCell)
{
    PainterUnits units;
    // With the default metrics, the check box cell is 13 by 13.
    EXPECT_EQ(Base()->CheckBoxDimensions().cx, 13);
    EXPECT_EQ(Base()->CheckBoxDimensions().cy, 13);
}

// ---- other shared algorithms -----------------------------------------------------------------

TEST_F(PaintersTest, ListImageIsDrawnAtThePointWhenAListIsGiven)
{
    Reset(6, 6);
    // With no image list nothing is drawn, whatever the index and point.
    Base()->PaintListImage(*cx, nullptr, 0, {1, 1});
    EXPECT_EQ(Map().find_first_not_of(".\n"), std::string::npos);
    TCustomImageList images;
    images.SetSize(2, 2);
    TBitmap picture(2, 2, TPixelFormat::pf24bit);
    picture.Canvas().Brush().SetColor(clBlue);
    picture.Canvas().FillRect({0, 0, 2, 2});
    // A 2x2 blue picture is added as image 0, with no mask.
    images.Add(picture, nullptr);
    Base()->PaintListImage(*cx, &images, 0, {3, 1});
    // The image's top-left corner lands on the given point (3, 1).
    EXPECT_EQ(Map(), Rows({"......", "...BB.", "...BB.", "......", "......", "......"}));
}

TEST_F(PaintersTest, ClockFaceMarksOnlyTheTwelveHourPositions)
{
    Reset(60, 60);
    Base()->PaintClockFace(*cx, {0, 0, 60, 60}, 0.25, clWhite);
    int aqua = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (canvas->Pixel(x, y) == RGB(0, 255, 255)) ++aqua;
    // Exactly twelve, one per hour mark, so nothing else in the face uses that colour.
    EXPECT_EQ(aqua, 12);
}

TEST_F(PaintersTest, PageFrameWithItsShadow)
{
    Reset(8, 8);
    Base()->PaintPage(*cx, {0, 0, 8, 8}, {1, 1, 5, 5}, true, true);
    // The page outline covers 0..5 with W inside. The shadow is two pixels wide along the right
    // and the bottom, starting two pixels in from the page's top and left.
    EXPECT_EQ(Map(), Rows({"hhhhhh..", "hWWWWh..", "hWWWWhXX", "hWWWWhXX", "hWWWWhXX", "hhhhhhXX", "..XXXXXX",
                           "..XXXXXX"}));
}

TEST_F(PaintersTest, SplitterLineHasGapsAroundItsCentre)
{
    Reset(20, 2);
    Base()->PaintSplitter(*cx, {0, 0, 20, 2}, false, false, true);
    // The top row is S with one-pixel gaps at x 5, 8, 11 and 14. The w row below starts one pixel
    // later and has its gaps one pixel to the right.
    EXPECT_EQ(Map(), Rows({"SSSSS.SS.SS.SS.SSSSS", ".wwwww.ww.ww.ww.wwww"}));
}

TEST_F(PaintersTest, StandardHeaderBorderBlendsIntoItsNeighbours)
{
    Reset(6, 5);
    Standard()->PaintHeaderBorder(*cx, {0, 0, 6, 5}, nLeft | nRight, cxBordersAllSides);
    // With neighbours on both sides, the left column alternates F and H, and the right column
    // alternates F and S, instead of one solid edge.
    EXPECT_EQ(Map(), Rows({"HHHHHH", "F....F", "H....S", "F....F", "SSSSSS"}));
}

TEST_F(PaintersTest, UltraFlatHotGroupedButtonHasSeparatorsInTheHotColour)
{
    Reset(8, 6);
    UltraFlat()->PaintGroupedButton(*cx, {0, 0, 8, 6}, cxbsHot, 3, 1, clBtnShadow);
    const std::string map = Map();
    // The button is drawn one row below the top, so the first map line is untouched background.
    EXPECT_EQ(map.substr(0, 9), "........\n");  // one row off at the top
    // Row 1 starts at index 9 (8 pixels plus a newline). Its first and last pixels are the
    // separators.
    EXPECT_EQ(map[size_t(9 + 0)], 'h');          // left separator
    EXPECT_EQ(map[size_t(9 + 7)], 'h');          // right separator
    EXPECT_EQ(canvas->Pixel(3, 2), ColorToRGB(HotLightColor()));
    Reset(8, 6);
    // The normal button starts one column in from the left and is framed in S around an F face.
    UltraFlat()->PaintGroupedButton(*cx, {0, 0, 8, 6}, cxbsNormal, 3, 0, clBtnShadow);
    EXPECT_EQ(Map(), Rows({"........", ".SSSSSSS", ".SFFFFFS", ".SFFFFFS", ".SSSSSSS", "........"}));
}

TEST_F(PaintersTest, CornerSizeGripTurnsTheGripIntoItsCorner)
{
    Reset(12, 12);
    // Corner 3 is the corner whose last pixel must match the plain size grip, which the comparison
    // just below checks.
    Base()->PaintCornerSizeGrip(*cx, {0, 0, 12, 12}, clBtnFace, 3);
    const QImage bottomRight = image.copy();
    Reset(12, 12);
    Base()->PaintSizeGrip(*cx, {0, 0, 12, 12});
    EXPECT_EQ(QRgbToColor(bottomRight.pixel(11, 11)), QRgbToColor(image.pixel(11, 11)));
    Reset(12, 12);
    // Corner 0 must be the corner-3 grip turned half a turn: pixel (x, y) equals pixel (11 - x, 11
    // - y) of the first image.
    Base()->PaintCornerSizeGrip(*cx, {0, 0, 12, 12}, clBtnFace, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(canvas->Pixel(x, y), QRgbToColor(bottomRight.pixel(11 - x, 11 - y))) << x << "," << y;
}

TEST_F(PaintersTest, RotatedGroupExpandButtonKeepsTheButtonBorder)
{
    Reset(10, 9);
    Standard()->PaintRotatedGroupExpandButton(*cx, {0, 0, 10, 9}, cxbsNormal, true, raPlus90);
    const std::string map = Map();
    // Row 0 is H with D in its last pixel. Row 8 starts at 8 * 11 because each row is 10 pixels
    // plus a newline.
    EXPECT_EQ(map.substr(0, 10), "HHHHHHHHHD");
    EXPECT_EQ(map.substr(size_t(8 * 11), 10), "DDDDDDDDDD");
    EXPECT_NE(map.find('T'), std::string::npos);  // the chevrons
}

TEST_F(PaintersTest, ProgressTextOverTheBarIsInverted)
{
    Reset(40, 16);
    // The whole canvas is black first, so the test pictures text over a full bar.
    cx->FillRectangleWithColor({0, 0, 40, 16}, clBlack);
    Base()->PaintProgressText(*cx, false, false, "88", {2, 0, 40, 16}, false, {0, 0, 40, 16}, clDefault);
    int white = 0, other = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor c = canvas->Pixel(x, y);
            if (c == clWhite) ++white;
            else if (c != clBlack) ++other;
        }
    // Over the black bar the text must come out white. Any colour other than white or black would
    // fail the zero count, so no blended edge pixels are allowed.
    EXPECT_GT(white, 10);
    EXPECT_EQ(other, 0);
}

TEST_F(PaintersTest, StandardRectangularThumbIsRaised)
{
    Reset(6, 6);
    // The pattern is the same raised ring seen on the Standard default button, without the black
    // outer ring.
    Standard()->PaintTrackBarThumb(*cx, {0, 0, 6, 6}, cxbsNormal, true, 2, clBtnFace);
    EXPECT_EQ(Map(), Rows({"HHHHHD", "HLLLSD", "HLFFSD", "HLFFSD", "HSSSSD", "DDDDDD"}));
}

TEST_F(PaintersTest, Office11ContentAreaEndsInAGradientUnlessFlat)
{
    const TcxOffice11LookAndFeelPainter* office = TcxOffice11LookAndFeelPainter::Instance();
    Reset(4, 10);
    office->PaintContentArea(*cx, {0, 0, 4, 10}, {}, cxbsNormal, taLeftJustify, vaTop, false, false, {}, nullptr,
                             clNone, clBlack, {}, false);
    // The gradient runs from the header colour at the top row to the shade colour at the bottom
    // row.
    EXPECT_EQ(canvas->Pixel(1, 0), ColorToRGB(office->SchemeHeaderColor()));
    EXPECT_EQ(canvas->Pixel(1, 9), ColorToRGB(office->SchemeShadeColor()));
    Reset(4, 10);
    office->PaintContentArea(*cx, {0, 0, 4, 10}, {}, cxbsNormal, taLeftJustify, vaTop, false, false, {}, nullptr,
                             clNone, clBlack, {}, true);
    EXPECT_EQ(canvas->Pixel(1, 9), ColorToRGB(office->SchemeHeaderColor()));
}

TEST_F(PaintersTest, Office11ExpandButtonBlendsItsCornersWithTheBackground)
{
    Reset(11, 11);
    cx->FillRectangleWithColor({0, 0, 11, 11}, clWhite);
    Office11()->PaintExpandButton(*cx, {0, 0, 11, 11}, false);
    // Each corner pixel is the fixed corner colour mixed with the white background at 25.
    EXPECT_EQ(canvas->Pixel(0, 0), MixColors(RGB(158, 174, 191), clWhite, 25));
    EXPECT_EQ(canvas->Pixel(10, 10), MixColors(RGB(46, 70, 95), clWhite, 25));
    EXPECT_EQ(canvas->Pixel(5, 5), clBlack);  // the middle of the plus
    // The plus's vertical stroke reaches row 3 but not row 2.
    EXPECT_EQ(canvas->Pixel(5, 3), clBlack);
    EXPECT_NE(canvas->Pixel(5, 2), clBlack);
}

// Each corner blends with what lies under that corner.
TEST_F(PaintersTest, Office11ExpandButtonCornersEachBlendWithTheirOwnBackground)
{
    Reset(11, 11);
    const TColor topLeft = clWhite, topRight = clRed, bottomLeft = clBlue, bottomRight = clLime;
    // Each quadrant has its own colour, so a corner mixed with the wrong background would show.
    cx->FillRectangleWithColor({0, 0, 6, 6}, topLeft);
    cx->FillRectangleWithColor({6, 0, 11, 6}, topRight);
    cx->FillRectangleWithColor({0, 6, 6, 11}, bottomLeft);
    cx->FillRectangleWithColor({6, 6, 11, 11}, bottomRight);
    Office11()->PaintExpandButton(*cx, {0, 0, 11, 11}, false);
    const TColor dark = RGB(46, 70, 95);
    // Only the top-left corner uses the lighter fixed colour; the other three mix the dark one.
    EXPECT_EQ(canvas->Pixel(0, 0), MixColors(RGB(158, 174, 191), topLeft, 25));
    EXPECT_EQ(canvas->Pixel(10, 0), MixColors(dark, topRight, 25));
    EXPECT_EQ(canvas->Pixel(0, 10), MixColors(dark, bottomLeft, 25));
    EXPECT_EQ(canvas->Pixel(10, 10), MixColors(dark, bottomRight, 25));
}

}  // namespace
