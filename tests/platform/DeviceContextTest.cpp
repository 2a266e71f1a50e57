// The device context against the Windows raster rules: clipping, origins, saved levels, mix
// modes, brushes, frames, paths and text layout.
#include "platform/Graphics.h"

#include "PixelMap.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::PixelMap;

namespace {

// These are the characters PixelMap prints for each colour; the three grey shades s, d and f are
// the ones the edge drawing uses.
const std::map<TColor, char> kDcLegend = {{clWhite, '.'}, {clRed, 'R'}, {clBlue, 'B'}, {clBlack, '#'},
                                        {clLime, 'G'},  {RGB(128, 128, 128), 's'}, {RGB(64, 64, 64), 'd'},
                                        {RGB(212, 208, 200), 'f'}, {clAqua, 'A'}};

class DCTest : public ::testing::Test {
protected:
    // Each new image is given to the context again, and the default 8 by 6 size matches the maps'
    // six rows of eight characters.
    void Reset(int w, int h)
    {
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc.SetSurface(&image);
    }
    void SetUp() override { Reset(8, 6); }
    std::string Map() const { return PixelMap(image, kDcLegend); }
    static TLogBrush Solid(TColor c) { return {TBrushStyle::bsSolid, c, {}}; }

    QImage image;
    TDeviceContext dc;
};

TEST_F(DCTest, ClipRegionLimitsEveryFill)
{
    // A QRegion takes a width and a height, while Rect takes a right and a bottom that are
    // exclusive, so this QRegion(1,1,2,2) covers the same pixels as Rect(1,1,3,3).
    QRegion clip = QRegion(1, 1, 2, 2) + QRegion(5, 3, 2, 2);
    dc.SelectClipRgn(&clip);
    dc.FillRect(Rect(0, 0, 8, 6), clRed);
    EXPECT_EQ(Map(),
              "........\n"
              ".RR.....\n"
              ".RR.....\n"
              ".....RR.\n"
              ".....RR.\n"
              "........\n");
    QRegion got;
    EXPECT_EQ(dc.GetClipRgn(got), 1);
    EXPECT_EQ(got, clip);
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetClipRgn(got), 0);
}

// A line through a clip of several bands, with gaps between them and more than one rectangle in
// a band, going down, back up and across: each pixel is drawn exactly where the unclipped line
// and the clip meet, however the rows jump between bands.
TEST_F(DCTest, LinesKeepToEveryBandOfTheClipWhicheverWayTheyRun)
{
    // The path is first drawn unclipped to get the reference pixels, then drawn again over white
    // with the clip.
    Reset(24, 24);
    // The clip covers rows 1-3, rows 6-9 in three pieces with gaps, row 13 and rows 16-21, so rows
    // 4-5, 10-12, 14-15 and 22-23 are outside it entirely.
    const QRegion clip = QRegion(2, 1, 20, 3) + QRegion(0, 6, 5, 4) + QRegion(8, 6, 4, 4) + QRegion(15, 6, 9, 4) +
                         QRegion(3, 13, 18, 1) + QRegion(1, 16, 22, 6);
    const std::vector<TPoint> path = {{1, 0}, {22, 23}, {20, 0}, {3, 22}, {3, 2}, {23, 7}, {0, 14}, {12, 12}, {12, 23}};
    dc.SelectPen({TPenStyle::psSolid, 1, clRed});
    dc.Polyline(path);
    const QImage unclipped = image.copy();
    image.fill(Qt::white);
    dc.SelectClipRgn(&clip);
    dc.Polyline(path);
    int drawn = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // Outside the clip a pixel must stay white, and inside it must match the unclipped
            // drawing exactly.
            const QRgb want = clip.contains(QPoint(x, y)) ? unclipped.pixel(x, y) : QColor(Qt::white).rgb();
            EXPECT_EQ(image.pixel(x, y), want);
            drawn += image.pixel(x, y) != QColor(Qt::white).rgb();
        }
    // Without this count, a path that barely crossed the clip would pass without testing much.
    EXPECT_GT(drawn, 40);
}

TEST_F(DCTest, OriginsMoveLogicalDrawingButNotTheDeviceClip)
{
    // A device point is the logical point minus the window origin plus the viewport origin, so
    // (0,0) maps to (2,1).
    dc.SetWindowOrg({-2, 0});   // logical (0,0) is device (2,0)
    dc.SetViewportOrg({0, 1});  // and one row down
    EXPECT_EQ(dc.DCOrigin(), Point(2, 1));
    dc.IntersectClipRect(Rect(0, 0, 3, 3));  // logical: device (2,1)-(5,4)
    QRegion clip;
    dc.GetClipRgn(clip);
    EXPECT_EQ(clip, QRegion(2, 1, 3, 3));
    // Logical (-1,-1)-(2,2) maps to device (1,0)-(4,3), and the clip at device (2,1)-(5,4) cuts
    // that down to columns 2-3, rows 1-2.
    dc.FillRect(Rect(-1, -1, 2, 2), clBlue);
    EXPECT_EQ(Map(),
              "........\n"
              "..BB....\n"
              "..BB....\n"
              "........\n"
              "........\n"
              "........\n");
    TRect box;
    // GetClipRgn reports device coordinates, but GetClipBox reports logical ones.
    EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, Rect(0, 0, 3, 3));
    EXPECT_EQ(dc.DPtoLP(dc.LPtoDP({4, 5})), Point(4, 5));
}

// A straight copy between images of one format moves whole rows: it still keeps to the clip
// region's parts, follows the origin, and takes nothing from beyond the source's edges.
TEST_F(DCTest, StraightCopyKeepsToTheClipTheOriginAndTheSource)
{
    // The source is red, with one blue pixel at its bottom right corner.
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(Qt::red);
    source.setPixel(2, 1, qRgb(0, 0, 255));
    TDeviceContext from;
    from.SetSurface(&source);
    QRegion clip = QRegion(0, 0, 4, 2) + QRegion(5, 2, 3, 3);
    dc.SelectClipRgn(&clip);
    dc.SetWindowOrg({-1, 0});  // logical (0,0) is device (1,0)
    // Only the 3 by 2 source exists, so device columns 2-4, rows 1-2 are the most that can be
    // written; the clip keeps only columns 2-3 of row 1, and that cut drops the blue pixel at
    // device (4,2).
    BitBlt(dc, 1, 1, 5, 4, from, 0, 0, cmSrcCopy);  // from (2,1) on; the source is 3 by 2
    // Starting from source column 1 leaves two columns, so device columns 5-6, rows 2-3 are
    // written, with the blue at (6,3), and column 7 stays white.
    BitBlt(dc, 4, 2, 3, 2, from, 1, 0, cmSrcCopy);  // from (5,2) on
    EXPECT_EQ(Map(),
              "........\n"
              "..RR....\n"
              ".....RR.\n"
              ".....RB.\n"
              "........\n"
              "........\n");
}

// The exclusion is taken out of the whole surface, so the fill leaves a one-pixel frame.
TEST_F(DCTest, ExcludeClipRectWithoutARegionExcludesFromTheWholeSurface)
{
    dc.ExcludeClipRect(Rect(1, 1, 7, 5));
    dc.FillRect(Rect(0, 0, 8, 6), clRed);
    EXPECT_EQ(Map(),
              "RRRRRRRR\n"
              "R......R\n"
              "R......R\n"
              "R......R\n"
              "R......R\n"
              "RRRRRRRR\n");
}

TEST_F(DCTest, SavedLevelsRestoreToAnyLevelAndDropTheLaterOnes)
{
    dc.SetTextColor(clRed);
    // SaveDC returns the new number of saved levels, starting at 1.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetTextColor(clBlue);
    dc.SetWindowOrg({3, 3});
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(clLime);
    QRegion clip(0, 0, 1, 1);
    dc.SelectClipRgn(&clip);
    EXPECT_EQ(dc.SaveDC(), 3);

    // -1 restores the newest saved state, which still had lime text and the one-pixel clip.
    EXPECT_TRUE(dc.RestoreDC(-1));  // the last one: level 3
    EXPECT_EQ(dc.TextColor(), clLime);
    EXPECT_TRUE(dc.HasClipRegion());
    EXPECT_EQ(dc.SaveLevel(), 2);

    // Restoring level 1 brings back the state from before the first save and drops level 2 along
    // with it.
    EXPECT_TRUE(dc.RestoreDC(1));  // skips level 2
    EXPECT_EQ(dc.TextColor(), clRed);
    EXPECT_EQ(dc.WindowOrg(), Point(0, 0));
    EXPECT_FALSE(dc.HasClipRegion());
    EXPECT_EQ(dc.SaveLevel(), 0);
    // With no saved levels left, both forms of RestoreDC fail and leave the state unchanged.
    EXPECT_FALSE(dc.RestoreDC(1));
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.TextColor(), clRed);
}

// Every shape with an XOR pen and brush, drawn twice, leaves the image as it was.
struct XorCase {
    const char* name;
    int penWidth;
    // A lambda that captures nothing converts to this function pointer, which is how each case is
    // written.
    void (*draw)(TDeviceContext&);
};

class XorTest : public DCTest, public ::testing::WithParamInterface<XorCase> {};

TEST_P(XorTest, DrawnTwiceLeavesTheImageUnchanged)
{
    Reset(24, 20);
    // Every channel stays within 0-255; the largest is 23 * 10 = 230, so each pixel's colour is
    // distinct enough for a missed or extra XOR to show.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) image.setPixel(x, y, qRgb(x * 10, y * 12, (x ^ y) * 7));
    const QImage before = image.copy();
    dc.SelectPen({TPenStyle::psSolid, GetParam().penWidth, clAqua});
    dc.SelectBrush(Solid(clRed));
    dc.SetROP2(R2_XORPEN);
    GetParam().draw(dc);
    // This check makes sure the first draw changed something, so the equality after the second
    // draw proves more than a drawing that did nothing.
    EXPECT_NE(image, before);
    GetParam().draw(dc);
    EXPECT_EQ(image, before);
}

// With a clear brush only the pen draws; in XOR mode a pixel the pen hits twice goes back to
// white, so red must appear exactly where the copy-mode pass left aqua.
TEST_P(XorTest, DrawnOnceTouchesEachPenPixelOnce)
{
    Reset(24, 20);
    dc.SelectPen({TPenStyle::psSolid, GetParam().penWidth, clAqua});
    dc.SelectBrush({TBrushStyle::bsClear, clRed, {}});
    GetParam().draw(dc);
    const QImage copied = image.copy();
    image.fill(Qt::white);
    dc.SetROP2(R2_XORPEN);
    GetParam().draw(dc);  // white XOR aqua is red wherever the pen went once
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(image.pixel(x, y) == qRgb(255, 0, 0), copied.pixel(x, y) == qRgb(0, 255, 255)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, XorTest,
    ::testing::Values(
        XorCase{"Lines", 1, [](TDeviceContext& dc) { dc.Polyline({{1, 1}, {20, 5}, {3, 17}, {1, 1}}); }},
        XorCase{"WideLines", 3, [](TDeviceContext& dc) { dc.Polyline({{2, 2}, {20, 5}, {3, 17}}); }},
        XorCase{"Rectangle", 2, [](TDeviceContext& dc) { dc.Rectangle(Rect(2, 2, 20, 15)); }},
        XorCase{"Ellipse", 2, [](TDeviceContext& dc) { dc.Ellipse(Rect(1, 1, 22, 18)); }},
        XorCase{"RoundRect", 1, [](TDeviceContext& dc) { dc.RoundRect(Rect(1, 1, 22, 18), 8, 6); }},
        XorCase{"Pie", 1, [](TDeviceContext& dc) { dc.Pie(Rect(1, 1, 22, 18), {22, 9}, {11, 0}); }},
        XorCase{"Polygon", 1, [](TDeviceContext& dc) { dc.Polygon({{1, 1}, {20, 3}, {10, 18}}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DCTest, MixModesCombinePenAndDestination)
{
    image.fill(qRgb(0x0F, 0xF0, 0x33));
    // ~ also sets the top byte, so every expected value is masked to 24 bits.
    const TColor d = RGB(0x0F, 0xF0, 0x33), p = RGB(0xFF, 0x0F, 0x11);
    const struct {
        int rop2;
        TColor want;
    } rows[] = {
        {R2_BLACK, clBlack},      {R2_WHITE, clWhite},          {R2_NOP, d},
        {R2_NOT, ~d & 0xFFFFFF},  {R2_COPYPEN, p},               {R2_XORPEN, (p ^ d) & 0xFFFFFF},
        {R2_MASKPEN, p & d},      {R2_MERGEPEN, p | d},          {R2_NOTXORPEN, ~(p ^ d) & 0xFFFFFF},
        {R2_MASKPENNOT, p & ~d & 0xFFFFFF}, {R2_MERGENOTPEN, (~p | d) & 0xFFFFFF},
    };
    int x = 0;
    // Each mode draws a short pen line, reads one of its pixels back, then refills the background
    // for the next mode.
    for (const auto& row : rows) {
        dc.SetROP2(row.rop2);
        dc.SelectPen({TPenStyle::psSolid, 1, p});
        dc.MoveTo({x, 0});
        dc.LineTo({x, 2});
        EXPECT_EQ(dc.GetPixel({x, 0}), row.want) << "R2 code " << row.rop2;
        image.fill(qRgb(0x0F, 0xF0, 0x33));
    }
    EXPECT_EQ(PenModeToRop2(TPenMode::pmXor), R2_XORPEN);
    EXPECT_EQ(Rop2ToPenMode(R2_NOTXORPEN), TPenMode::pmNotXor);
}

TEST_F(DCTest, HatchBrushFollowsTheBrushOriginAndTheBackgroundMode)
{
    Reset(8, 4);
    const TLogBrush cross{TBrushStyle::bsCross, clBlue, {}};
    dc.SetBkColor(clLime);
    // Moving the brush origin to (1,1) moves the hatch lines to column 1 and row 1; in transparent
    // mode the gaps stay white, and in opaque mode they take the lime background.
    dc.SetBrushOrg({1, 1});
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect(Rect(0, 0, 8, 2), cross);
    dc.SetBkMode(OPAQUE);
    dc.FillRect(Rect(0, 2, 8, 4), cross);
    EXPECT_EQ(Map(),
              ".B......\n"
              "BBBBBBBB\n"
              "GBGGGGGG\n"
              "GBGGGGGG\n");
}

TEST_F(DCTest, PatternBrushIsTiledFromTheBrushOrigin)
{
    Reset(6, 2);
    TLogBrush pattern;
    pattern.Pattern = QImage(2, 1, QImage::Format_RGB32);
    pattern.Pattern.setPixel(0, 0, qRgb(255, 0, 0));
    pattern.Pattern.setPixel(1, 0, qRgb(0, 0, 255));
    // With the origin at x = 1, pattern column 0 (red) lands on x = 1, so x = 0 takes column 1
    // (blue).
    dc.SetBrushOrg({1, 0});
    dc.FillRect(Rect(0, 0, 6, 2), pattern);
    EXPECT_EQ(Map(),
              "BRBRBR\n"
              "BRBRBR\n");
}

TEST_F(DCTest, FocusRectangleIsADottedInvertedFrame)
{
    Reset(6, 5);
    // The dots fall where x + y is even, and they are inverted, so white becomes black and a
    // second call restores it.
    dc.DrawFocusRect(Rect(0, 0, 6, 5));
    EXPECT_EQ(Map(),
              "#.#.#.\n"
              ".....#\n"
              "#.....\n"
              ".....#\n"
              "#.#.#.\n");
    dc.DrawFocusRect(Rect(0, 0, 6, 5));
    EXPECT_EQ(Map(), "......\n......\n......\n......\n......\n");
}

TEST_F(DCTest, EdgesDrawRightAndBottomInFullThenLeftAndTop)
{
    Reset(6, 5);
    TRect r = Rect(0, 0, 6, 5);
    // The outer border draws s-less shades f on the left and top and d on the right and bottom,
    // and the inner border draws white and s; the right and bottom reach the corners. BF_MIDDLE
    // fills what is left with f.
    dc.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(Map(),
              "fffffd\n"
              "f...sd\n"
              "f.ffsd\n"
              "fssssd\n"
              "dddddd\n");
    // BF_ADJUST shrinks the rectangle by the two border widths on each side: (0,0,6,5) becomes
    // (2,2,4,3).
    EXPECT_EQ(r, Rect(2, 2, 4, 3));
    Reset(4, 3);
    r = Rect(0, 0, 4, 3);
    // Only the left column and top row are drawn, in shade s.
    dc.DrawEdge(r, BDR_SUNKENOUTER, BF_LEFT | BF_TOP);
    EXPECT_EQ(Map(),
              "ssss\n"
              "s...\n"
              "s...\n");
}

TEST_F(DCTest, FramedRegionKeepsItsInsideAndInvertedRectangleIsReversible)
{
    Reset(7, 5);
    // Width 2 and height 1 make the sides two pixels wide and the top and bottom one pixel tall,
    // all inside the region's edge.
    dc.FrameRgn(QRegion(1, 0, 5, 5), Solid(clBlue), 2, 1);
    EXPECT_EQ(Map(),
              ".BBBBB.\n"
              ".BB.BB.\n"
              ".BB.BB.\n"
              ".BB.BB.\n"
              ".BBBBB.\n");
    const QImage before = image.copy();
    // Inversion turns white into black and blue into yellow, and inverting again restores every
    // pixel.
    dc.InvertRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(dc.GetPixel({0, 0}), clBlack);
    EXPECT_EQ(dc.GetPixel({1, 0}), clYellow);
    dc.InvertRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(image, before);
}

TEST_F(DCTest, PathRecordsTheFilledAreaInsteadOfDrawing)
{
    // Between BeginPath and EndPath the shapes are only recorded.
    dc.BeginPath();
    dc.Rectangle(Rect(1, 1, 4, 3));
    dc.Polygon({{4, 0}, {8, 0}, {8, 4}});
    dc.EndPath();
    EXPECT_EQ(Map(), std::string("........\n") + "........\n........\n........\n........\n........\n");
    const QRegion path = dc.PathToRegion();
    EXPECT_EQ(path, QRegion(1, 1, 3, 2) + CreatePolygonRgn({{4, 0}, {8, 0}, {8, 4}}));
    // PathToRegion uses up the path, so a second call gets an empty region.
    EXPECT_TRUE(dc.PathToRegion().isEmpty());
}

TEST_F(DCTest, PieKeepsToItsQuarterAndArcDrawsOnlyOutline)
{
    Reset(12, 12);
    dc.SelectPen({TPenStyle::psSolid, 1, clBlack});
    dc.SelectBrush(Solid(clRed));
    // The box's centre is (6,6); going counter-clockwise from the radial through (12,6) to the one
    // through (6,0) covers the upper right quarter.
    dc.Pie(Rect(0, 0, 12, 12), {12, 6}, {6, 0});  // the upper right quarter
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (dc.GetPixel({x, y}) != clWhite) {
                EXPECT_TRUE(x >= 5 && y <= 6) << x << "," << y;
            }
    EXPECT_EQ(dc.GetPixel({8, 3}), clRed);
    Reset(12, 12);
    // Arc uses the same radials, but it strokes only the curve, so the inside stays white and a
    // point near the rightmost end is inked.
    dc.Arc(Rect(0, 0, 12, 12), {12, 6}, {6, 0});
    EXPECT_EQ(dc.GetPixel({8, 3}), clWhite);
    EXPECT_EQ(dc.GetPixel({11, 5}), clBlack);
}

TEST_F(DCTest, EllipticRegionMatchesThePaintedEllipse)
{
    Reset(11, 9);
    dc.SelectPen({TPenStyle::psClear, 1, clBlack});
    dc.SelectBrush(Solid(clRed));
    dc.Ellipse(Rect(0, 0, 11, 9));
    QImage fromRegion(11, 9, QImage::Format_RGB32);
    fromRegion.fill(Qt::white);
    TDeviceContext other(&fromRegion);
    // The region is given a box one pixel smaller on the right and bottom than the Ellipse call,
    // and with the pen cleared the two must cover the same pixels.
    other.FillRgn(CreateEllipticRgn(Rect(0, 0, 10, 8)), Solid(clRed));
    EXPECT_EQ(image, fromRegion);
}

TEST(RegionTest, CombinesAsGdiDoes)
{
    const QRegion a(0, 0, 4, 4), b(2, 2, 4, 4);
    // RGN_AND keeps the 2 by 2 overlap, and RGN_COPY gives back its second argument.
    EXPECT_EQ(CombineRgn(a, b, RGN_AND), QRegion(2, 2, 2, 2));
    EXPECT_EQ(CombineRgn(a, b, RGN_DIFF), a - b);
    EXPECT_EQ(CombineRgn(a, b, RGN_COPY), b);
    EXPECT_EQ(RegionKind(QRegion()), NULLREGION);
    EXPECT_EQ(RegionKind(a), SIMPLEREGION);
    // Two overlapping rectangles make a region that needs more than one rectangle, so it is
    // complex, and its box runs from (0,0) to (6,6).
    EXPECT_EQ(RegionKind(a + b), COMPLEXREGION);
    EXPECT_EQ(RegionBox(a + b), Rect(0, 0, 6, 6));
}

}  // namespace
