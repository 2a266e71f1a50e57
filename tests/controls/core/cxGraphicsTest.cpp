/*
 * Tests TcxCanvas drawing, clipping, state stacks, text layout and bitmap rotation, along with
 * TcxRegion, nested TcxPaintCanvas paints and the shared screen and paint canvases. CxCanvasTest
 * wraps a TCanvas on a white RGB32 image, 8x6 by default. Reset replaces the image and binds it to
 * the canvas again, so a test that needs another size calls Reset before drawing. Results are read
 * as character grids through kGraphicsLegend and always by device position. When a test moves the
 * window origin, it sets the origin back or converts coordinates itself.
 */
#include "controls/core/cxGraphics.h"

#include "PixelMap.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;
using testsupport::PixelMap;

namespace {

// The three greys are the exact colours the edge-frame test expects to find.
const std::map<TColor, char> kGraphicsLegend = {{clWhite, '.'}, {clRed, 'R'}, {clBlue, 'B'}, {clBlack, '#'},
                                        {RGB(128, 128, 128), 's'}, {RGB(64, 64, 64), 'd'}, {RGB(212, 208, 200), 'f'}};

class CxCanvasTest : public ::testing::Test {
protected:
    void Reset(int w, int h)
    {
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Binds the freshly filled image to the canvas again, so drawing lands in the new buffer.
        canvas.SetImage(&image);
    }
    void SetUp() override
    {
        Reset(8, 6);
        canvas.Font().SetName("DejaVu Sans");
    }
    std::string Map() const { return PixelMap(image, kGraphicsLegend); }

    QImage image;
    TCanvas canvas;
    // cx wraps canvas, so canvas has to be declared before it and constructed first.
    TcxCanvas cx{&canvas};
};

struct TileCase {
    const char* name;
    TPoint windowOrigin;
    TRect rect;  // logical
};

class CxCanvasTileTest : public CxCanvasTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(CxCanvasTileTest, BitmapTilesStartAtTheLogicalOriginAndAreClippedToTheRectangle)
{
    const TileCase& c = GetParam();
    Reset(24, 16);
    TBitmap tile(8, 8, TPixelFormat::pf32bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.Canvas().SetPixel(x, y, RGB(x * 30, y * 30, 7));
    cx.SetWindowOrigin(c.windowOrigin);
    cx.FillRectangle(c.rect, &tile);
    cx.SetWindowOrigin({0, 0});  // pixels are read by device position
    // Wraps negative coordinates into 0 to 7. For example, -15 % 8 is -7, and (-7 + 8) % 8 gives
    // 1.
    const auto mod8 = [](int v) { return ((v % 8) + 8) % 8; };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            // A logical point is the device point plus the window origin. With origin (-20,-10),
            // device (5,3) is logical (-15,-7).
            const TPoint logical{x + c.windowOrigin.X, y + c.windowOrigin.Y};
            const TColor want =
                c.rect.Contains(logical) ? RGB(mod8(logical.X) * 30, mod8(logical.Y) * 30, 7) : clWhite;
            ASSERT_EQ(canvas.Pixel(x, y), want) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Tiles, CxCanvasTileTest,
                         ::testing::Values(TileCase{"positive", {0, 0}, Rect(5, 5, 20, 12)},
                                           // Tiles left of and above the origin are whole tiles too.
                                           TileCase{"negative_after_moving_the_origin", {-20, -10}, Rect(-15, -7, 0, 2)},
                                           TileCase{"across_the_origin", {-12, -6}, Rect(-9, -5, 7, 6)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CxCanvasTest, ExcludedFillIsTakenOutOfTheClip)
{
    canvas.Brush().SetColor(clRed);
    // The true argument fills and then removes the area from the clip, so the later blue fill
    // covers only the right half.
    cx.FillRectangle(Rect(0, 0, 4, 6), nullptr, true);
    cx.FillRectangleWithColor(Rect(0, 0, 8, 6), clBlue);
    EXPECT_EQ(Map(), "RRRRBBBB\nRRRRBBBB\nRRRRBBBB\nRRRRBBBB\nRRRRBBBB\nRRRRBBBB\n");
}

TEST_F(CxCanvasTest, FrameSideWiderThanTheRectangleFillsIt)
{
    // The side width of 10 is wider than the 6x4 rectangle, so the side fills the whole rectangle
    // without spilling outside it.
    cx.DrawFrameSides(Rect(1, 1, 7, 5), clRed, false, cxBorderLeft, 10);
    EXPECT_EQ(Map(), "........\n.RRRRRR.\n.RRRRRR.\n.RRRRRR.\n.RRRRRR.\n........\n");
}

TEST_F(CxCanvasTest, ColourNoneDrawsNothingAndDefaultKeepsTheBrush)
{
    canvas.Brush().SetColor(clBlue);
    cx.FillRectangleWithColor(Rect(0, 0, 2, 2), clNone);
    cx.FillRectangleWithColor(Rect(0, 0, 1, 1), clDefault);
    // clNone drew nothing, as (1,1) still white shows. clDefault filled (0,0) with the current
    // blue brush.
    EXPECT_EQ(canvas.Pixel(0, 0), clBlue);
    EXPECT_EQ(canvas.Pixel(1, 1), clWhite);
}

TEST_F(CxCanvasTest, EdgeFramesUseTheSystemColoursOfTheirKind)
{
    cx.DrawEdgeFrame(Rect(0, 0, 8, 6), false, true);
    cx.DrawEdgeFrame(Rect(1, 1, 7, 5), true, true);
    EXPECT_EQ(Map(),
              "fffffffd\n"
              "fsssss.d\n"
              "fs.....d\n"
              "fs.....d\n"
              "f......d\n"
              "dddddddd\n");
}

TEST_F(CxCanvasTest, ClipRegionWithoutAClipCoversTheDrawingPlane)
{
    // With no clip set, the region is a 30000-square from the origin. When asked to, it is moved
    // by the window origin.
    EXPECT_EQ(cx.CurrentClipRegion(false)->Handle(), QRegion(0, 0, 30000, 30000));
    cx.SetWindowOrigin({2, 3});
    EXPECT_EQ(cx.CurrentClipRegion(true)->Handle(), QRegion(2, 3, 30000, 30000));
}

TEST_F(CxCanvasTest, ClipRegionsCombineInLogicalCoordinatesAndPopBack)
{
    cx.SetWindowOrigin({-1, 0});  // logical x is device x - 1
    cx.PushClipRegion();
    // In device terms the clip is x 1 to 4, minus the hole at device x 2 and 3 on rows 1 and 2,
    // which leaves the red ring.
    cx.IntersectClip(Rect(0, 0, 4, 4));
    cx.ApplyClipRegion(TcxRegion(Rect(1, 1, 3, 3)), roSubtract);
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(-1, 0, 7, 6));
    EXPECT_EQ(Map(),
              ".RRRR...\n"
              ".R..R...\n"
              ".R..R...\n"
              ".RRRR...\n"
              "........\n"
              "........\n");
    cx.PopClipRegion();
    EXPECT_EQ(cx.CurrentClipRegion(false)->Handle(), QRegion(0, 0, 30000, 30000));
    // Popping an empty stack leaves the clip unchanged.
    cx.PopClipRegion();  // nothing left: no change
}

TEST_F(CxCanvasTest, DeviceContextPushAndPopRestoreTheContext)
{
    // Popping with nothing pushed does nothing and leaves the lock count at 0.
    cx.PopDeviceContext();  // without a push: nothing
    EXPECT_EQ(canvas.LockCount(), 0);
    // Pushing locks the canvas. The matching pop puts back the clip and window origin and unlocks
    // it.
    cx.PushDeviceContext();
    EXPECT_EQ(canvas.LockCount(), 1);
    cx.IntersectClip(Rect(0, 0, 1, 1));
    cx.SetWindowOrigin({5, 5});
    cx.PopDeviceContext();
    EXPECT_FALSE(canvas.Handle()->HasClipRegion());
    EXPECT_EQ(cx.WindowOrigin(), Point(0, 0));
    EXPECT_EQ(canvas.LockCount(), 0);
}

TEST_F(CxCanvasTest, StatePushAndPopRestoreFontBrushAndPen)
{
    canvas.Font().SetColor(clRed);
    canvas.Brush().SetColor(clBlue);
    canvas.Pen().SetWidth(3);
    canvas.Pen().SetMode(TPenMode::pmXor);
    canvas.RequiredState();
    cx.PushState();
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Pen().SetWidth(1);
    cx.PopState();
    EXPECT_EQ(canvas.Font().Color(), clRed);
    EXPECT_EQ(canvas.Brush().Color(), clBlue);
    EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsSolid);
    EXPECT_EQ(canvas.Pen().Width(), 3);
    EXPECT_EQ(canvas.Pen().Mode(), TPenMode::pmXor);
}

TEST_F(CxCanvasTest, SameBrushColourLeavesTheBrushUntouched)
{
    canvas.Brush().SetColor(clRed);
    // The brush's generation counts its changes. Setting the colour it already has leaves the
    // count unchanged.
    const unsigned generation = canvas.Brush().Generation();
    cx.SetBrushColor(clRed);
    EXPECT_EQ(canvas.Brush().Generation(), generation);
    cx.SetBrushColor(clBlue);
    EXPECT_NE(canvas.Brush().Generation(), generation);
}

TEST_F(CxCanvasTest, DisabledRightAlignedTextEndsOnePixelBeforeTheEdge)
{
    Reset(60, 20);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    const TRect r = Rect(0, 0, 60, 20);
    cx.DrawTextInRect("Ab", r, cxAlignRight | cxSingleLine, false);
    int shadowRight = -1, highlightRight = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (canvas.Pixel(x, y) == ColorToRGB(clBtnShadow)) shadowRight = std::max(shadowRight, x);
    // The highlight is white, so it shows on black.
    image.fill(qRgb(0, 0, 0));
    cx.DrawTextInRect("Ab", r, cxAlignRight | cxSingleLine, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (canvas.Pixel(x, y) == clWhite) highlightRight = std::max(highlightRight, x);
    EXPECT_EQ(highlightRight, shadowRight + 1);
    // The shadow ends at 58 or earlier, one pixel inside the 60-wide rectangle, so the offset
    // white copy still fits. The brush style is left as it was.
    EXPECT_LE(shadowRight, 58);
    EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
}

TEST_F(CxCanvasTest, CalculatedTextRectIsAlignedInsideTheGivenOne)
{
    const int w = cx.WidthOfText("Pump"), h = cx.HeightOfText("Pump");
    TRect r = Rect(10, 10, 110, 50);
    cx.CalculateTextRect("Pump", r, cxAlignRight | cxAlignBottom | cxSingleLine);
    // Right and bottom alignment place the text's w by h box against the right and bottom edges.
    EXPECT_EQ(r, Rect(110 - w, 50 - h, 110, 50));
    r = Rect(10, 10, 110, 50);
    cx.CalculateTextRect("Pump", r, cxAlignHCenter | cxAlignVCenter | cxSingleLine);
    // Centring splits the leftover space in half, rounded down by integer division.
    EXPECT_EQ(r, Bounds(10 + (100 - w) / 2, 10 + (40 - h) / 2, w, h));
    r = Rect(4, 4, 4, 30);
    cx.CalculateTextRect("", r, cxSingleLine);
    // Empty text collapses the rectangle to zero height at its top.
    EXPECT_EQ(r, Rect(4, 4, 4, 4));
    EXPECT_EQ(cx.FontLineHeight(canvas.Font()), cx.HeightOfText("Qq"));
}

struct RotateCase {
    const char* name;
    TcxRotationAngle rotation;
    bool flip;
    std::vector<std::string> rows;  // the 3 x 2 picture "RB." / "#.." afterwards
};

class RotateTest : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateTest, FollowsTheRotationTable)
{
    // The picture is top row R, B, white and bottom row black, white, white.
    TBitmap bitmap(3, 2, TPixelFormat::pf32bit);
    bitmap.Canvas().SetPixel(0, 0, clRed);
    bitmap.Canvas().SetPixel(1, 0, clBlue);
    bitmap.Canvas().SetPixel(2, 0, clWhite);
    bitmap.Canvas().SetPixel(0, 1, clBlack);
    bitmap.Canvas().SetPixel(1, 1, clWhite);
    bitmap.Canvas().SetPixel(2, 1, clWhite);
    TcxCanvas::RotateBitmap(bitmap, GetParam().rotation, GetParam().flip);
    std::string want;
    for (const std::string& row : GetParam().rows) want += row + "\n";
    EXPECT_EQ(PixelMap(bitmap.Image(), kGraphicsLegend), want);
}

// Each case gives the picture after rotating and, where flip is set, mirroring. raPlus90 turns the
// 3x2 picture into a 2x3 one, with the old right column on top.
INSTANTIATE_TEST_SUITE_P(
    Table, RotateTest,
    ::testing::Values(RotateCase{"None", raNone, false, {"RB.", "#.."}},
                      RotateCase{"RowsMirrored", raNone, true, {"#..", "RB."}},
                      RotateCase{"QuarterCounterClockwise", raPlus90, false, {"..", "B.", "R#"}},
                      RotateCase{"QuarterCounterClockwiseFlipped", raPlus90, true, {"R#", "B.", ".."}},
                      RotateCase{"QuarterClockwise", raMinus90, false, {"#R", ".B", ".."}},
                      RotateCase{"QuarterClockwiseFlipped", raMinus90, true, {"..", ".B", "#R"}},
                      RotateCase{"HalfTurn", ra180, false, {"..#", ".BR"}},
                      RotateCase{"ColumnsMirrored", ra180, true, {".BR", "..#"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CxCanvasTest, RotatedTextRunsAcrossTheRectangle)
{
    Reset(30, 60);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    cx.DrawTextRotatedInRect("Pump", Rect(0, 0, 30, 60), raPlus90, true, cxSingleLine);
    QRect ink;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 30; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    // Ink that is taller than it is wide shows the text ran down the rectangle, not across it.
    EXPECT_GT(ink.height(), ink.width());
}

TEST_F(CxCanvasTest, InvertAreaInvertsAndLeavesTheCopyModeAtSourceCopy)
{
    cx.InvertArea(Rect(0, 0, 2, 1));
    // Inverting white gives black in the two covered pixels.
    EXPECT_EQ(Map().substr(0, 8), "##......");
    EXPECT_EQ(cx.CopyMode(), cmSrcCopy);
}

TEST(CxRegionTest, CombinesComparesAndMoves)
{
    // Adding (2,0,6,4) to (0,0,4,4) gives bounds (0,0,6,4). Subtracting column 0 then clears
    // (0,1), and intersecting with a disjoint square leaves nothing.
    TcxRegion a(0, 0, 4, 4);
    a.CombineWith(TcxRegion(Rect(2, 0, 6, 4)), roAdd);
    EXPECT_EQ(a.BoundsRect(), Rect(0, 0, 6, 4));
    a.CombineWith(std::make_unique<TcxRegion>(Rect(0, 0, 1, 4)), roSubtract);
    EXPECT_FALSE(a.ContainsPoint(0, 1));
    EXPECT_TRUE(a.ContainsPoint(1, 1));
    a.CombineWith(TcxRegion(Rect(10, 10, 12, 12)), roIntersect);
    EXPECT_TRUE(a.HasNoArea());
    EXPECT_TRUE(a.SameAs(TcxRegion::CreateEmpty().get()));
    // An empty region equals a newly created empty one, but a null pointer never counts as the
    // same.
    EXPECT_FALSE(a.SameAs(nullptr));
    TcxRegion b(Rect(1, 1, 3, 3));
    // Moving (1,1,3,3) by (2,1) gives (3,2,5,4), which is the 2x2 QRegion at (3,2).
    b.OffsetBy(2, 1);
    EXPECT_TRUE(b.SameAsHandle(QRegion(3, 2, 2, 2)));
    // roSet replaces the region outright instead of combining with it.
    b.CombineWith(TcxRegion(Rect(0, 0, 1, 1)), roSet);
    EXPECT_EQ(b.BoundsRect(), Rect(0, 0, 1, 1));
}

TEST(CxPaintCanvasTest, NestedPaintsReturnToTheOuterContext)
{
    QImage a(4, 1, QImage::Format_RGB32), b(4, 1, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    TDeviceContext outer(&a), inner(&b);
    TcxPaintCanvas paint;
    paint.BeginPaintOn(&outer);
    paint.Brush().SetColor(clRed);
    paint.FillRectangle(Rect(0, 0, 1, 1));
    // Starting a second paint nests it, so Depth is 2. Ending that paint brings back the outer
    // image and its red brush.
    paint.BeginPaintOn(&inner);
    EXPECT_EQ(paint.Depth(), 2);
    paint.Brush().SetColor(clBlue);
    paint.FillRectangle(Rect(1, 0, 2, 1));
    paint.EndPaintOn();
    paint.FillRectangle(Rect(2, 0, 3, 1));
    paint.EndPaintOn();
    // An extra EndPaintOn with nothing open leaves Depth at 0 and draws nothing.
    paint.EndPaintOn();  // not painting: nothing
    EXPECT_EQ(a.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(b.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(a.pixel(2, 0), qRgb(255, 0, 0));  // the outer paint's brush is back
    EXPECT_EQ(paint.Depth(), 0);
}

TEST(CxSharedCanvasTest, SharedCanvasesMeasureAndAreGoneAfterFinalization)
{
    // The shared screen and paint canvases exist only between InitializeAll and FinalizeAll.
    // Measuring still works after the screen canvas releases its device context, and initialising
    // again creates them anew.
    TUnitInitList units({cxGraphicsUnit()});
    units.InitializeAll();
    TcxScreenCanvas* screen = ScreenCanvasInstance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen, ScreenCanvasInstance());
    screen->Font().SetName("DejaVu Sans");
    EXPECT_GT(screen->WidthOfText("Pump"), 0);
    screen->ReleaseDeviceContext();
    EXPECT_GT(screen->WidthOfText("Pump"), 0);
    EXPECT_NE(PaintCanvasInstance(), nullptr);
    units.FinalizeAll();
    EXPECT_EQ(ScreenCanvasInstance(), nullptr);
    EXPECT_EQ(PaintCanvasInstance(), nullptr);
    units.InitializeAll();
    EXPECT_NE(ScreenCanvasInstance(), nullptr);
}

}  // namespace
