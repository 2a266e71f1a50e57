/*
 * Tests the drawing canvas, colour conversions, raster operations and the bitmap and picture
 * classes by drawing into small images and reading the pixels back. Most checks go through
 * PixelMap, which renders an image as one legend character per pixel, so expected results read as
 * pictures. CanvasTest binds a canvas to a white RGB32 QImage, and Reset replaces that image when
 * a test needs another size. The bitmap tests cover scanline layout, resize notifications,
 * transparency, deep copies, BMP streaming, the refusal of headers the data cannot hold, and the
 * fourth byte of 32-bit pixels through copies and saves.
 */
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include "PixelMap.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::PixelMap;

namespace {

// Each colour the tests draw maps to one character. Black is '#' so that it cannot be confused
// with blue.
const std::map<TColor, char> kGraphicsLegend = {{clWhite, '.'}, {clRed, 'R'}, {clBlue, 'B'}, {clBlack, '#'}, {clLime, 'G'}};

class CanvasTest : public ::testing::Test {
protected:
    // Replaces the image, fills it white and points the canvas at it. Later drawing lands in this
    // member's pixels, which Map reads back.
    void Reset(int w, int h)
    {
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        canvas.SetImage(&image);
    }
    void SetUp() override { Reset(6, 6); }
    std::string Map() const { return PixelMap(image, kGraphicsLegend); }

    QImage image;
    TCanvas canvas;
};

TEST_F(CanvasTest, FillRectLeavesOutRightAndBottomEdge)
{
    canvas.Brush().SetColor(clRed);
    // Rect(1, 1, 4, 3) paints columns 1 to 3 and rows 1 to 2. Column 4 and row 3 are the excluded
    // right and bottom edges.
    canvas.FillRect(Rect(1, 1, 4, 3));
    EXPECT_EQ(Map(),
              "......\n"
              ".RRR..\n"
              ".RRR..\n"
              "......\n"
              "......\n"
              "......\n");
}

TEST_F(CanvasTest, LineLeavesOutItsLastPixel)
{
    canvas.Pen().SetColor(clBlack);
    canvas.MoveTo(0, 0);
    // The line from (0,0) to (4,0) paints x 0 to 3. The diagonal from (0,2) to (3,5) paints (0,2),
    // (1,3) and (2,4), but not (3,5).
    canvas.LineTo(4, 0);
    canvas.MoveTo(0, 2);
    canvas.LineTo(3, 5);
    canvas.MoveTo(5, 5);  // backwards too
    canvas.LineTo(5, 2);
    EXPECT_EQ(Map(),
              "####..\n"
              "......\n"
              "#.....\n"
              ".#...#\n"
              "..#..#\n"
              ".....#\n");
    // The pen ends at the last LineTo target even though that pixel is not painted.
    EXPECT_EQ(canvas.PenPos(), Point(5, 2));
}

TEST_F(CanvasTest, PolygonFillKeepsRightAndBottomEdgesOutside)
{
    canvas.Pen().SetStyle(TPenStyle::psClear);
    canvas.Brush().SetColor(clRed);
    // With a clear pen only the fill is drawn: row y gets columns 0 to 3 - y, so the hypotenuse
    // and the edges at 4 stay outside.
    canvas.Polygon({{0, 0}, {4, 0}, {0, 4}});
    EXPECT_EQ(Map(),
              "RRRR..\n"
              "RRR...\n"
              "RR....\n"
              "R.....\n"
              "......\n"
              "......\n");
}

TEST_F(CanvasTest, PolygonIsFilledThenOutlinedWithThePen)
{
    canvas.Pen().SetColor(clBlue);
    canvas.Brush().SetColor(clRed);
    // The outline passes through the vertex pixels, including column 4 and row 4, so the blue
    // frame spans 1 to 4 and the red fill shows only at 2 to 3.
    canvas.Polygon({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
    EXPECT_EQ(Map(),
              "......\n"
              ".BBBB.\n"
              ".BRRB.\n"
              ".BRRB.\n"
              ".BBBB.\n"
              "......\n");
}

TEST_F(CanvasTest, RectangleFramesWithPenAndShrinksWithoutOne)
{
    canvas.Pen().SetColor(clBlue);
    canvas.Brush().SetColor(clRed);
    // With a pen, Rectangle(0, 0, 4, 4) frames pixels 0 to 3 in blue. Without a pen, the fill of
    // (3, 3, 6, 6) covers only 3 to 4, one pixel short at the right and bottom, and paints over
    // the frame corner at (3,3).
    canvas.Rectangle(0, 0, 4, 4);
    canvas.Pen().SetStyle(TPenStyle::psClear);
    canvas.Brush().SetColor(clLime);
    canvas.Rectangle(3, 3, 6, 6);
    EXPECT_EQ(Map(),
              "BBBB..\n"
              "BRRB..\n"
              "BRRB..\n"
              "BBBGG.\n"
              "...GG.\n"
              "......\n");
}

TEST_F(CanvasTest, EllipseIsInscribedInItsRectangle)
{
    canvas.Pen().SetColor(clBlue);
    canvas.Brush().SetColor(clRed);
    // In the 6 by 6 box the outline lies on the edge pixels 0 and 5, and the four corners stay
    // outside the ellipse.
    canvas.Ellipse(0, 0, 6, 6);
    EXPECT_EQ(Map(),
              ".BBBB.\n"
              "BRRRRB\n"
              "BRRRRB\n"
              "BRRRRB\n"
              "BRRRRB\n"
              ".BBBB.\n");
    Reset(4, 4);
    canvas.Pen().SetColor(clBlue);
    canvas.Ellipse(1, 1, 3, 3);  // a small dot is a square
    EXPECT_EQ(Map(),
              "....\n"
              ".BB.\n"
              ".BB.\n"
              "....\n");
}

TEST_F(CanvasTest, PixelsReadBackAndOutsideIsNone)
{
    canvas.SetPixel(2, 3, RGB(1, 2, 3));
    EXPECT_EQ(canvas.Pixel(2, 3), RGB(1, 2, 3));
    // Reading off the image gives clNone, which is distinct from any drawn colour.
    EXPECT_EQ(canvas.Pixel(-1, 0), clNone);
    EXPECT_EQ(canvas.Pixel(6, 0), clNone);
    canvas.SetPixel(99, 99, clRed);  // clipped, no crash
}

TEST_F(CanvasTest, TextOutFillsItsExtentWithTheBrush)
{
    Reset(80, 30);
    canvas.Brush().SetColor(clLime);
    canvas.Font().SetColor(clBlack);
    const TSize extent = canvas.TextExtent("88");
    ASSERT_GT(extent.cx, 0);
    ASSERT_GT(extent.cy, 0);
    canvas.TextOut(2, 1, "88");
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Every pixel inside the measured extent must be the brush or the font colour, and
            // every pixel outside must still be white. So TextOut paints its background over the
            // whole extent and nowhere else.
            const bool inside = x >= 2 && x < 2 + extent.cx && y >= 1 && y < 1 + extent.cy;
            const TColor c = canvas.Pixel(x, y);
            if (inside) {
                ASSERT_TRUE(c == clLime || c == clBlack) << x << "," << y;
            } else {
                ASSERT_EQ(c, clWhite) << x << "," << y;
            }
            ink += c == clBlack;
        }
    // More than four black pixels shows the glyphs themselves were drawn, not just the background.
    EXPECT_GT(ink, 4);
    // TextOut moves the pen position right by the text width and leaves y unchanged.
    EXPECT_EQ(canvas.PenPos(), Point(2 + extent.cx, 1));
}

TEST(ColorTest, RedIsInTheLowByteAndSystemColoursUseTheFixedPalette)
{
    // A TColor keeps red in its low byte, while QRgb has its own channel order. System colours
    // resolve to fixed values, and plain colours and clNone pass through unchanged.
    EXPECT_EQ(ColorToQRgb(clRed), qRgb(255, 0, 0));
    EXPECT_EQ(ColorToQRgb(clBlue), qRgb(0, 0, 255));
    EXPECT_EQ(QRgbToColor(qRgb(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clLime), clLime);
}

struct RopCase {
    const char* name;
    TCopyMode rop;
    // The pattern, source and destination inputs and the expected result are 24-bit colours as the
    // raster operation sees them.
    std::uint32_t pattern, source, dest, expected;
};
void PrintTo(const RopCase& c, std::ostream* os) { *os << c.name; }

class RopTest : public ::testing::TestWithParam<RopCase> {};

TEST_P(RopTest, CombinesPatternSourceAndDestination)
{
    const RopCase& c = GetParam();
    EXPECT_EQ(ApplyRop(c.rop, c.pattern, c.source, c.dest), c.expected);
}

// Worked cases: SrcInvert XORs 0x00FF0F with 0x0F0F0F to give 0x0FF000, and DSna keeps destination
// bits only where the source is 0, so a white source clears and a black one keeps. MergeCopy ANDs
// pattern and source, 0x0F0F0F & 0xFF00FF = 0x0F000F. NotSrcCopy and DstInvert invert within 24
// bits, and Blackness and Whiteness ignore all their inputs.
INSTANTIATE_TEST_SUITE_P(
    Codes, RopTest,
    ::testing::Values(RopCase{"SrcCopy", cmSrcCopy, 0, 0x123456, 0xABCDEF, 0x123456},
                      RopCase{"SrcInvert", cmSrcInvert, 0, 0x00FF0F, 0x0F0F0F, 0x0FF000},
                      RopCase{"MaskDSna", ropDSna, 0, 0xFFFFFF, 0x123456, 0x000000},
                      RopCase{"MaskDSnaBlack", ropDSna, 0, 0x000000, 0x123456, 0x123456},
                      RopCase{"SrcAnd", cmSrcAnd, 0, 0x0F0F0F, 0x3C3C3C, 0x0C0C0C},
                      RopCase{"SrcPaint", cmSrcPaint, 0, 0x0F0000, 0x00F000, 0x0FF000},
                      RopCase{"NotSrcCopy", cmNotSrcCopy, 0, 0x00FF00, 0, 0xFF00FF},
                      RopCase{"DstInvert", cmDstInvert, 0, 0, 0x0000FF, 0xFFFF00},
                      RopCase{"PatCopy", cmPatCopy, 0x445566, 0x111111, 0x222222, 0x445566},
                      RopCase{"MergeCopy", cmMergeCopy, 0x0F0F0F, 0xFF00FF, 0, 0x0F000F},
                      RopCase{"Blackness", cmBlackness, 1, 2, 3, 0},
                      RopCase{"Whiteness", cmWhiteness, 1, 2, 3, 0xFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, TransparentBlitThroughMaskKeepsTheTargetWhereTheMaskIsBlack)
{
    // Target: red. Image: blue with a white "transparent" left column; mask black there.
    Reset(3, 1);
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 3, 1));
    // New bitmaps are white, so the picture's column 0 and the mask's columns 1 and 2 stay white.
    TBitmap picture(3, 1), mask(3, 1);
    picture.Canvas().Brush().SetColor(clBlue);
    picture.Canvas().FillRect(Rect(1, 0, 3, 1));
    mask.Canvas().SetPixel(0, 0, clBlack);

    // The steps are XOR, then mask, then XOR. Where the mask is black, AND NOT leaves red^white,
    // and the second XOR with white restores red. Where the mask is white, AND NOT clears the
    // pixel to black, and the second XOR leaves plain blue.
    BitBlt(canvas, 0, 0, 3, 1, picture.Canvas(), 0, 0, cmSrcInvert);
    BitBlt(canvas, 0, 0, 3, 1, mask.Canvas(), 0, 0, ropDSna);
    BitBlt(canvas, 0, 0, 3, 1, picture.Canvas(), 0, 0, cmSrcInvert);
    EXPECT_EQ(Map(), "RBB\n");
}

TEST_F(CanvasTest, CopyRectStretchesMirrorsAndHandlesOverlap)
{
    Reset(4, 3);
    canvas.SetPixel(0, 0, clRed);
    canvas.SetPixel(1, 0, clBlue);
    // The 2 by 1 source is stretched into 4 by 1, so each pixel is doubled.
    canvas.CopyRect(Rect(0, 1, 4, 2), canvas, Rect(0, 0, 2, 1));
    // Rect(4, 2, 0, 3) has its left edge past its right, a width of -4.
    canvas.CopyRect(Rect(4, 2, 0, 3), canvas, Rect(0, 0, 2, 1));  // negative width mirrors
    EXPECT_EQ(Map(),
              "RB..\n"
              "RRBB\n"
              "BBRR\n");
    // This copies row 1 from columns 0 to 2 onto columns 1 to 3 of the same row. The row was
    // "RRBB", and "RRRB" shows each source pixel was read before it was overwritten. A plain
    // left-to-right copy in place would give "RRRR".
    canvas.CopyRect(Rect(1, 1, 4, 2), canvas, Rect(0, 1, 3, 2));  // shifted within the same row
    EXPECT_EQ(PixelMap(image, kGraphicsLegend, 0, 1, 4, 2), "RRRB\n");
}

TEST(BitmapTest, TwentyFourBitRowsAreBlueGreenRedPaddedToFourBytes)
{
    TBitmap bitmap(5, 2, TPixelFormat::pf24bit);
    bitmap.Canvas().SetPixel(1, 1, RGB(10, 20, 30));
    // Five pixels at three bytes each make 15 bytes, padded up to 16.
    EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 16);
    // Pixel 1 starts at byte 3 and is stored as blue, green, red, so RGB(10, 20, 30) reads 30, 20,
    // 10.
    const std::uint8_t* p = bitmap.ScanLine(1) + 3;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(bitmap.ScanLine(0)[0], 255);  // new bitmaps are white
}

TEST(BitmapTest, ResizingKeepsTheOverlapAndNotifies)
{
    TBitmap bitmap(2, 2);
    int changes = 0;
    bitmap.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &bitmap);
        ++changes;
    };
    bitmap.Canvas().SetPixel(1, 1, clRed);
    // Growing from 2 by 2 to 3 by 3 keeps the old pixels, fills the new area white and notifies
    // once.
    bitmap.SetSize(3, 3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), clRed);
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 2), clWhite);
    // Setting the same size again must not notify.
    bitmap.SetSize(3, 3);
    EXPECT_EQ(changes, 1);
    bitmap.SetWidth(0);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(BitmapTest, TransparentDrawSkipsTheTransparentColour)
{
    TBitmap target(3, 1);
    target.Canvas().Brush().SetColor(clRed);
    target.Canvas().FillRect(Rect(0, 0, 3, 1));
    TBitmap sprite(3, 1);
    sprite.Canvas().SetPixel(1, 0, clBlue);  // white elsewhere; the bottom-left pixel names the colour
    sprite.SetTransparent(true);
    // The bitmap has a single row, so its bottom-left pixel is (0,0), which is white, and white
    // becomes the transparent colour.
    EXPECT_EQ(sprite.TransparentColor(), clWhite);
    // Draw skips the white pixels, leaving red at columns 0 and 2.
    target.Canvas().Draw(0, 0, sprite);
    EXPECT_EQ(PixelMap(target.Image(), kGraphicsLegend), "RBR\n");

    sprite.SetTransparentColor(clBlue);
    // Now blue is transparent: the white pixels are copied over red, and the blue one is skipped,
    // so the blue already drawn in the middle remains.
    target.Canvas().StretchDraw(Rect(0, 0, 3, 1), sprite);
    EXPECT_EQ(PixelMap(target.Image(), kGraphicsLegend), ".B.\n");
}

TEST(BitmapTest, AssignCopiesPixelsAndRejectsUnknownSources)
{
    TBitmap a(2, 1, TPixelFormat::pf24bit), b;
    a.Canvas().SetPixel(0, 0, clRed);
    // Assign takes both the pixel format and the pixels.
    b.Assign(&a);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(b.Canvas().Pixel(0, 0), clRed);
    a.Canvas().SetPixel(0, 0, clBlue);
    EXPECT_EQ(b.Canvas().Pixel(0, 0), clRed);  // a copy, not shared
    TPicture picture;
    EXPECT_THROW(b.Assign(&picture), EConvertError);  // an empty picture holds nothing to assign
    // Assigning from nullptr empties the bitmap instead of throwing.
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
}

TEST(BitmapTest, StreamsRoundTripAsBmp)
{
    TBitmap a(3, 2, TPixelFormat::pf24bit);
    a.Canvas().SetPixel(2, 1, RGB(1, 2, 3));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    a.SaveToStream(buffer);
    // The same buffer is read back, so it must be rewound to the start first.
    buffer.seek(0);
    TBitmap b;
    b.LoadFromStream(buffer);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Canvas().Pixel(2, 1), RGB(1, 2, 3));
    QBuffer garbage;
    garbage.setData("not a picture");
    garbage.open(QIODevice::ReadOnly);
    // A failed load throws and leaves the earlier content in place.
    EXPECT_THROW(b.LoadFromStream(garbage), Exception);
    EXPECT_EQ(b.Width(), 3);  // unchanged after the failed load
}

// The fourth byte of a 32-bit bitmap, as the pixel's quad shows it.
std::uint8_t FourthByte(const TBitmap& bitmap, int x, int y)
{
    // Reads the top eight bits of the pixel's 32-bit word.
    return std::uint8_t(reinterpret_cast<const std::uint32_t*>(bitmap.ScanLine(y))[x] >> 24);
}

void SetFourthByte(TBitmap& bitmap, int x, int y, std::uint8_t value)
{
    auto& p = reinterpret_cast<std::uint32_t*>(bitmap.ScanLine(y))[x];
    // Keeps the low 24 colour bits and replaces the top byte.
    p = (p & 0xFFFFFFu) | (std::uint32_t(value) << 24);
}

TEST(BitmapTest, ThirtyTwoBitPixelsKeepTheirFourthByteThroughCopiesAndClearItWhenDrawnOn)
{
    TBitmap a(3, 1, TPixelFormat::pf32bit);
    EXPECT_EQ(FourthByte(a, 0, 0), 0);  // new pixels carry none
    // The three pixels get 0x40, 0x80 and 0xC0.
    for (int x = 0; x < 3; ++x) SetFourthByte(a, x, 0, std::uint8_t(0x40 * (x + 1)));
    TBitmap b(3, 1, TPixelFormat::pf32bit);
    // A SrcCopy between 32-bit bitmaps carries the whole word, fourth byte included.
    BitBlt(b.Canvas(), 0, 0, 3, 1, a.Canvas(), 0, 0, cmSrcCopy);
    EXPECT_EQ(FourthByte(b, 2, 0), 0xC0);
    // Ternary operations work on all four bytes: AND NOT with a full mask clears the pixel.
    TBitmap mask(3, 1, TPixelFormat::pf32bit);
    reinterpret_cast<std::uint32_t*>(mask.ScanLine(0))[1] = 0xFFFFFFFFu;
    reinterpret_cast<std::uint32_t*>(mask.ScanLine(0))[0] = 0;
    // Mask pixel 1 is all ones, which clears every bit of pixel 1, fourth byte too. Mask pixel 0
    // is zero, which leaves pixel 0's 0x40 alone.
    BitBlt(b.Canvas(), 0, 0, 3, 1, mask.Canvas(), 0, 0, ropDSna);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(b.ScanLine(0))[1], 0u);
    EXPECT_EQ(FourthByte(b, 0, 0), 0x40);
    b.Canvas().Brush().SetColor(clRed);
    // Drawing a colour writes a zero fourth byte.
    b.Canvas().FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(FourthByte(b, 0, 0), 0);
    EXPECT_EQ(b.Canvas().Pixel(0, 0), clRed);
    // Into a bitmap of another kind only the colour goes.
    TBitmap device(3, 1);
    BitBlt(device.Canvas(), 0, 0, 3, 1, a.Canvas(), 0, 0, cmSrcCopy);
    // The source pixels carry 0xC0 in the fourth byte, yet they read as plain white in the device
    // bitmap.
    EXPECT_EQ(device.Canvas().Pixel(2, 0), clWhite);
}

struct CopyFormats {
    const char* name;
    TPixelFormat from, to;
};

class BitmapCopyTest : public ::testing::TestWithParam<CopyFormats> {};

// A copy between bitmaps of any two kinds moves each pixel's colour to its place and nothing else;
// into a 32-bit bitmap from another kind the fourth byte is clear.
TEST_P(BitmapCopyTest, MovesEachColourToItsPlace)
{
    TBitmap source(5, 3, GetParam().from);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) source.Canvas().SetPixel(x, y, RGB(40 * x + 1, 60 * y + 2, 3 + x * y));
    TBitmap dest(6, 4, GetParam().to);
    dest.Canvas().Brush().SetColor(clWhite);
    dest.Canvas().FillRect(Rect(0, 0, 6, 4));
    // Source columns 1 to 4, rows 0 to 1, land at (1,1), so destination (x,y) holds source
    // (x,y-1). Destination (2,1) expects source (2,0), which is RGB(81, 2, 3).
    BitBlt(dest.Canvas(), 1, 1, 4, 2, source.Canvas(), 1, 0, cmSrcCopy);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(dest.Canvas().Pixel(x, y), inside ? RGB(40 * x + 1, 60 * (y - 1) + 2, 3 + x * (y - 1)) : clWhite);
        }
    if (GetParam().to == TPixelFormat::pf32bit && GetParam().from != TPixelFormat::pf32bit) {
        EXPECT_EQ(FourthByte(dest, 2, 1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BitmapCopyTest,
                         ::testing::Values(CopyFormats{"Rgb24ToDevice", TPixelFormat::pf24bit, TPixelFormat::pfDevice},
                                           CopyFormats{"Rgb24ToRgb24", TPixelFormat::pf24bit, TPixelFormat::pf24bit},
                                           CopyFormats{"Rgb24To32", TPixelFormat::pf24bit, TPixelFormat::pf32bit},
                                           CopyFormats{"DeviceToRgb24", TPixelFormat::pfDevice, TPixelFormat::pf24bit},
                                           CopyFormats{"DeviceTo32", TPixelFormat::pfDevice, TPixelFormat::pf32bit},
                                           CopyFormats{"ThirtyTwoToDevice", TPixelFormat::pf32bit, TPixelFormat::pfDevice}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bitmap file of the given header over `dataBytes` bytes of pixels.
QByteArray DibFile(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                   int dataBytes)
{
    // Builds a 14-byte file header followed by a 40-byte info header, with little-endian fields at
    // the BMP offsets. The size is at 2, the pixel offset at 10, the header size at 14, the width
    // at 18, the height at 22, the planes at 26, the bit count at 28 and the compression at 30.
    // All other fields stay zero.
    QByteArray file(14 + 40, '\0');
    const auto put = [&file](int at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, std::uint32_t(14 + 40 + dataBytes), 4);
    put(10, 14 + 40, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(height), 4);
    put(26, 1, 2);
    put(28, bitCount, 2);
    put(30, compression, 4);
    // The claimed pixel data is dataBytes bytes of 0x7F, whatever the header says it should hold.
    return file + QByteArray(dataBytes, '\x7F');
}

struct LyingDib {
    const char* name;
    std::int32_t width, height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    const char* error;  // in the message; nullptr: the picture reads
};

// In the honest case, 3 pixels at 3 bytes each make 9 bytes, padded to 12 per row, and two rows
// need 24 of the 64 bytes. A negative height marks rows stored top-down.
const LyingDib kLyingDibs[] = {
    {"Honest", 3, 2, 24, 0, nullptr},
    {"DepthOfThree", 3, 2, 3, 0, "no depth of 3 bits"},
    {"DepthOfAllOnes", 3, 2, 65535, 0, "no depth of 65535 bits"},
    // Width times rows lies far beyond 64 bits: refused by the check, not wrapped past it.
    {"WidestTopDownWithAllRows", 0x7FFFFFFF, std::int32_t(0x80000000), 24, 0, "shorter than its header says"},
    {"WidestAndTallest", 0x7FFFFFFF, 0x7FFFFFFF, 16, 0, "shorter than its header says"},
    {"RunLengthWidestAndTallest", 0x7FFFFFFF, 0x7FFFFFFF, 8, 1, "shorter than its header says"},
};

class BitmapHeader : public ::testing::TestWithParam<LyingDib> {};

TEST_P(BitmapHeader, ThatTheDataCannotHoldIsRefusedBeforeTheReaderAllocates)
{
    const LyingDib& c = GetParam();
    QByteArray bytes = DibFile(c.width, c.height, c.bitCount, c.compression, 64);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TBitmap bitmap;
    // With no error expected, the file must load and report its header's width.
    if (!c.error) {
        bitmap.LoadFromStream(buffer);
        EXPECT_EQ(bitmap.Width(), c.width);
        return;
    }
    try {
        bitmap.LoadFromStream(buffer);
        // Reaching this line means the lying header was accepted.
        FAIL() << "read";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
    }
    // A refused header leaves the bitmap empty.
    EXPECT_TRUE(bitmap.Empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BitmapHeader, ::testing::ValuesIn(kLyingDibs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapTest, ThirtyTwoBitStreamsKeepTheFourthByteAndShortDataIsAnError)
{
    TBitmap a(2, 3, TPixelFormat::pf32bit);
    a.Canvas().SetPixel(1, 2, RGB(9, 8, 7));
    SetFourthByte(a, 1, 2, 0x7F);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    a.SaveToStream(buffer);
    // 78 bytes are the two headers plus 2 × 3 × 4 pixel bytes: no palette, and 32-bit rows need no
    // padding.
    EXPECT_EQ(buffer.size(), 14 + 40 + 2 * 3 * 4);
    buffer.seek(0);
    TBitmap b;
    b.LoadFromStream(buffer);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(b.Canvas().Pixel(1, 2), RGB(9, 8, 7));
    EXPECT_EQ(FourthByte(b, 1, 2), 0x7F);
    QBuffer truncated;
    // One byte short of a full file.
    truncated.setData(buffer.data().left(buffer.data().size() - 1));
    truncated.open(QIODevice::ReadOnly);
    EXPECT_THROW(b.LoadFromStream(truncated), Exception);
    EXPECT_EQ(FourthByte(b, 1, 2), 0x7F);  // unchanged
    QByteArray huge = buffer.data();
    // The bytes F0 FF FF 7F read little-endian as 0x7FFFFFF0 for both the width and the height,
    // while the data still holds only six pixels.
    for (int at : {18, 22}) {  // width and height near 2^31
        huge[at] = char(0xF0);
        huge[at + 1] = huge[at + 2] = char(0xFF);
        huge[at + 3] = 0x7F;
    }
    QBuffer hugeBuffer(&huge);
    hugeBuffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(b.LoadFromStream(hugeBuffer), Exception);
    // Losing the fourth byte when the format changes; an opaque picture brings none.
    b.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(b.Canvas().Pixel(1, 2), RGB(9, 8, 7));
    b.SetPixelFormat(TPixelFormat::pf32bit);
    // The colour survives the trip through 24 bits, but the fourth byte comes back zero.
    EXPECT_EQ(FourthByte(b, 1, 2), 0);
}

TEST(PictureTest, HoldsABitmapOrAJpegAndReportsChanges)
{
    testsupport::TempEnvironment env;
    QImage source(8, 4, QImage::Format_RGB32);
    source.fill(Qt::blue);
    const std::string png = env.File("a.png"), jpg = env.File("a.jpg");
    // Qt picks the file format from the suffix, so the same blue image is saved once as PNG and
    // once as JPEG.
    ASSERT_TRUE(source.save(QString::fromStdString(png)));
    ASSERT_TRUE(source.save(QString::fromStdString(jpg)));

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    // Loading a JPEG makes the picture hold a TJPEGImage and reports exactly one change.
    picture.LoadFromFile(jpg);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_EQ(picture.Height(), 4);
    EXPECT_EQ(changes, 1);

    TBitmap converted;
    // A bitmap assigned from a JPEG becomes 24-bit.
    converted.Assign(picture.Graphic());
    EXPECT_EQ(converted.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(converted.Width(), 8);

    picture.LoadFromFile(png);
    // A PNG loads into a TBitmap. PNG keeps exact pixels, so the pixel compares equal to clBlue.
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Bitmap().Canvas().Pixel(3, 3), clBlue);
    const int before = changes;
    picture.Bitmap().SetSize(2, 2);  // changes of the held graphic are reported too
    EXPECT_EQ(changes, before + 1);

    TPicture copy;
    // The copy holds its own graphic, sized 2 by 2 after the resize above.
    copy.Assign(&picture);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_NE(copy.Graphic(), picture.Graphic());
    EXPECT_THROW(picture.LoadFromFile(env.File("missing.png")), Exception);
}

}  // namespace
