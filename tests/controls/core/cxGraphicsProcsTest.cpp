/*
 * Checks the cxGraphics helpers for colours, resampling, blending, text, cursors, parent
 * backdrops, invalidation and image-list glyphs by drawing into small images and reading back
 * exact pixels. Bitmap32 and Quads turn quad vectors into 32-bit bitmaps and back, top row first,
 * so inputs and results can be written as lists. PixelMap turns an image into a character grid
 * through a colour legend. Resampling is checked three ways: flat colours, pinned FNV-1a hashes of
 * a fixed pattern, and a floating-point Lanczos-3 reference that the result must match within a
 * level and a half. Each parameterised suite names its instances after their cases, so a failure
 * names the row.
 */
#include "controls/core/cxGraphics.h"
#include "platform/Controls.h"

#include "PixelMap.h"
#include "cxTestQuads.h"

#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace cx;
using namespace platform;
using cxtest::Quad;
using testsupport::PixelMap;

namespace {

// A 32-bit bitmap of the given quads, top row first.
std::unique_ptr<TBitmap> Bitmap32(int w, int h, const TRGBColors& quads)
{
    auto bitmap = std::make_unique<TBitmap>(w, h, TPixelFormat::pf32bit);
    SetBitmapColors(*bitmap, quads, true);
    return bitmap;
}

// Reads back with the same flag as Bitmap32, so the quad order matches the order the tests wrote.
TRGBColors Quads(const TBitmap& bitmap)
{
    TRGBColors colors;
    GetBitmapColors(bitmap, colors, true);
    return colors;
}

// ---- colours --------------------------------------------------------------------------------

TEST(ColorProcsTest, ChannelsAreClampedToAByte)
{
    // Negative values go to 0, values above 255 go to 255, and in-range values pass through
    // unchanged.
    EXPECT_EQ(ClampChannel(-5), 0);
    EXPECT_EQ(ClampChannel(300), 255);
    EXPECT_EQ(ClampChannel(77), 77);
}

// source is a premultiplied quad, dest is the quad blended into, alpha is the constant alpha (0 to
// 255) and want is dest after the blend.
struct BlendCase {
    const char* name;
    TRGBQuad source, dest;
    int alpha;
    TRGBQuad want;
};

class BlendPixelTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendPixelTest, IsSourceOverWithTheConstantAlpha)
{
    TRGBQuad dest = GetParam().dest;
    // BlendPixel writes into dest in place, so the case's dest is copied first and the parameter
    // stays intact.
    BlendPixel(GetParam().source, dest, std::uint8_t(GetParam().alpha));
    EXPECT_EQ(dest, GetParam().want);
}

// Worked case ConstantAlphaScalesTheSource: 51/255 = 0.2, so the source's 200, 100 and 255 become
// 40, 20 and 51. The destination's 100 keeps 1 - 0.2 of itself, which is 80. In SaturatesAtTheTop,
// 255 plus 255 is held at 255.
INSTANTIATE_TEST_SUITE_P(
    Table, BlendPixelTest,
    ::testing::Values(BlendCase{"NoAlphaLeavesTheDestination", Quad(10, 20, 30, 255), Quad(1, 2, 3, 4), 0, Quad(1, 2, 3, 4)},
                      BlendCase{"OpaqueSourceIsCopied", Quad(10, 20, 30, 255), Quad(1, 2, 3, 4), 255, Quad(10, 20, 30, 255)},
                      // Half-covered premultiplied red over white: 128 + 255 * 127/255.
                      BlendCase{"PremultipliedOver", Quad(0, 0, 128, 128), Quad(255, 255, 255, 255), 255, Quad(127, 127, 255, 255)},
                      // A constant alpha of 51 (0.2) on an opaque source.
                      BlendCase{"ConstantAlphaScalesTheSource", Quad(200, 0, 100, 255), Quad(0, 100, 0, 0), 51, Quad(40, 80, 20, 51)},
                      BlendCase{"SaturatesAtTheTop", Quad(255, 255, 255, 0), Quad(255, 255, 255, 255), 255, Quad(255, 255, 255, 255)}),
    [](const auto& info) { return info.param.name; });

TEST(ColorProcsTest, LightColoursComeFromTheSystemColours)
{
    // Ties each light colour to SystemBlendColor with these exact arguments, so a change to either
    // side shows here.
    EXPECT_EQ(PressedLightColor(), SystemBlendColor(14, 44, 40));
    EXPECT_EQ(HotLightColor(), SystemBlendColor(-2, 30, 72));
}

TEST(ColorProcsTest, GrayPatternIsAOnePixelCheckerboard)
{
    QImage image(4, 2, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    // Row two starts with the opposite colour, which pins the pattern's phase to the device
    // origin.
    dc.FillRect(Rect(0, 0, 4, 2), GrayPatternBrush());
    EXPECT_EQ(PixelMap(image, {{clWhite, '.'}, {clBlack, '#'}}), ".#.#\n#.#.\n");
}

// ---- resampling -----------------------------------------------------------------------------

TEST(ResampleTest, OnePixelFillsEveryDestinationPixelWithItsColour)
{
    // With one source pixel every tap, once mirrored, reads that pixel, and the weights sum to
    // one, so each output equals it exactly, alpha included.
    const auto source = Bitmap32(1, 1, {Quad(10, 200, 77, 33)});
    TBitmap dest(5, 5, TPixelFormat::pf32bit);
    ResampleBitmap(*source, dest, true);
    for (const TRGBQuad& q : Quads(dest)) ASSERT_EQ(q, Quad(10, 200, 77, 33));
}

TEST(ResampleTest, ShrinkingFarBelowTheKernelStaysInRangeAndKeepsAFlatColour)
{
    // 10 x 10 to 1 x 1 reaches thirty pixels each way: every index must be mirrored back.
    const auto source = Bitmap32(10, 10, TRGBColors(100, Quad(90, 60, 30, 255)));
    TBitmap dest(1, 1, TPixelFormat::pf32bit);
    ResampleBitmap(*source, dest, true);
    // The weights are normalised to one, so a flat source gives the same flat colour back.
    EXPECT_EQ(Quads(dest)[0], Quad(90, 60, 30, 255));
}

TEST(ResampleTest, EnlargingKeepsTheEndsAndPutsTheMiddleBetween)
{
    // With both ends aligned as in ReferenceLanczos, the scale is (3-1)/(2-1) = 2. Destination 0
    // maps to source 0 and destination 2 to source 1, while destination 1 falls at source 0.5,
    // between the two colours.
    const auto source = Bitmap32(2, 1, {Quad(0, 0, 0, 0), Quad(200, 200, 200, 200)});
    TBitmap dest(3, 1, TPixelFormat::pf32bit);
    ResampleBitmap(*source, dest, true);
    const TRGBColors q = Quads(dest);
    EXPECT_EQ(q[0], Quad(0, 0, 0, 0));
    EXPECT_EQ(q[2], Quad(200, 200, 200, 200));
    EXPECT_GT(q[1].rgbBlue, 0);
    EXPECT_LT(q[1].rgbBlue, 200);
}

TEST(ResampleTest, EmptyBitmapsAreLeftAlone)
{
    // The source has zero width, so nothing is written. The expected quad is what an untouched new
    // 32-bit bitmap reads back as.
    TBitmap empty(0, 3, TPixelFormat::pf32bit);
    TBitmap dest(2, 2, TPixelFormat::pf32bit);
    ResampleBitmap(empty, dest);
    EXPECT_EQ(Quads(dest)[0], Quad(255, 255, 255, 0));
}

// A pattern with detail in every channel, alpha included; colours never above their alpha.
TRGBColors ResamplePattern(int w, int h)
{
    // Alpha is (7x + 3y) mod 256, and each colour channel is capped at that alpha to keep the
    // premultiplied rule. For example, at x=2, y=1 alpha is 17, and the channels are
    // min(17,26)=17, min(17,29)=17 and min(17,3)=3.
    TRGBColors colors(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = (x * 7 + y * 3) % 256;
            colors[size_t(y) * size_t(w) + size_t(x)] =
                Quad(std::min(a, (x * 13) % 256), std::min(a, (y * 29) % 256), std::min(a, (x + y) % 256), a);
        }
    return colors;
}

// This is 64-bit FNV-1a with its standard offset basis and prime, fed each quad's bytes in blue,
// green, red, reserved order. Any changed byte or any change of order alters the hash.
std::uint64_t Fnv1a(const TRGBColors& colors)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const TRGBQuad& q : colors)
        for (const std::uint8_t byte : {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved})
            hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// sw and sh are the source size and dw and dh the destination size.
struct ResamplePin {
    int sw, sh, dw, dh;
    std::uint64_t hash;  // of the result's quads
};

class ResamplePinTest : public ::testing::TestWithParam<ResamplePin> {};

// Every pixel of a resampled pattern stays as it was: the vector kernels, the windows and the
// rows shared among threads do not change one of them.
TEST_P(ResamplePinTest, ResultIsUnchangedToTheLastBit)
{
    const ResamplePin& pin = GetParam();
    const auto source = Bitmap32(pin.sw, pin.sh, ResamplePattern(pin.sw, pin.sh));
    TBitmap dest(pin.dw, pin.dh, TPixelFormat::pf32bit);
    // The hash must match exactly, so any change to the resampler's rounding or tap order changes
    // these pinned values.
    ResampleBitmap(*source, dest, true);
    EXPECT_EQ(Fnv1a(Quads(dest)), pin.hash);
}

// The cases cover shrinking, enlarging, growing one axis while shrinking the other (37x5 to
// 100x2), a one-pixel source axis, a one-pixel result and large images that share rows among
// threads.
INSTANTIATE_TEST_SUITE_P(Table, ResamplePinTest,
                         ::testing::Values(ResamplePin{13, 11, 5, 4, 13505659801436488243ull},
                                           ResamplePin{4, 3, 9, 7, 4866737354588389319ull},
                                           ResamplePin{37, 5, 100, 2, 3167385825206576734ull},
                                           ResamplePin{1, 7, 3, 2, 5325608871155578344ull},
                                           ResamplePin{5, 300, 17, 3, 1117265363337355720ull},
                                           ResamplePin{9, 9, 1, 1, 8743396931501667306ull},
                                           ResamplePin{1000, 1000, 333, 333, 10000338241999651676ull},
                                           ResamplePin{640, 480, 1280, 7, 10768567939234707179ull}),
                         [](const auto& info) {
                             // The instance name looks like "13x11To5x4".
                             const ResamplePin& p = info.param;
                             return std::to_string(p.sw) + "x" + std::to_string(p.sh) + "To" + std::to_string(p.dw) +
                                    "x" + std::to_string(p.dh);
                         });

// Lanczos-3 in floating point, as a reference: both ends of each axis aligned, the kernel widened
// by the shrink factor, indices mirrored at the ends, weights normalised to one; across, then down,
// rows counted from the bottom as the bitmap lays them out, the lines between the passes held to
// the range of a byte.
std::vector<float> ReferenceLanczos(const TRGBColors& source, int sw, int sh, int dw, int dh)
{
    // This is Lanczos-3: sinc(x) times sinc(x/3) for |x| below 3, and zero outside.
    const auto kernel = [](double x) {
        const auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v); };
        return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0;
    };
    // Each destination index's source indices and weights for a pass from n to m.
    const auto pass = [&](int n, int m) {
        // A one-pixel source uses scale m, a one-pixel result uses 1/n, and otherwise (m-1)/(n-1)
        // aligns both ends. For 13 to 5 the scale is 4/12 = 1/3.
        const double scale = n == 1 ? m : m == 1 ? 1.0 / n : double(m - 1) / (n - 1);
        // When shrinking, the kernel widens by 1/scale. For 13 to 5 the width is 3, so taps reach
        // 9 source pixels on each side of the centre.
        const double width = scale >= 1 ? 1 : 1 / scale;
        std::vector<std::vector<std::pair<int, double>>> taps(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i) {
            const double center = i / scale;
            double sum = 0;
            for (int j = int(std::floor(center - 3 * width)); j <= int(std::ceil(center + 3 * width)); ++j) {
                int k = j;
                while (k < 0 || k >= n) k = k < 0 ? -k : 2 * n - 1 - k;
                const double w = kernel((center - j) / width);
                taps[size_t(i)].push_back({k, w});
                sum += w;
            }
            // Normalising makes each destination's weights sum to one, even where the window was
            // cut off and mirrored.
            for (auto& t : taps[size_t(i)]) t.second /= sum;
        }
        return taps;
    };
    const auto across = pass(sw, dw), down = pass(sh, dh);
    std::vector<double> lines(size_t(dw) * size_t(sh) * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x)
            for (const auto& [k, w] : across[size_t(x)]) {
                // The pattern is stored top row first while the pass works in bitmap order from
                // the bottom, so row y reads pattern row sh-1-y.
                const TRGBQuad& q = source[size_t(sh - 1 - y) * size_t(sw) + size_t(k)];
                const int c[4] = {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved};
                for (int ch = 0; ch < 4; ++ch) lines[(size_t(y) * size_t(dw) + size_t(x)) * 4 + size_t(ch)] += w * c[ch];
            }
    // Holds the intermediate lines to the byte range, as the resampler's byte lines between passes
    // are.
    for (double& v : lines) v = std::clamp(v, 0.0, 255.0);
    std::vector<float> result(size_t(dw) * size_t(dh) * 4);
    for (int y = 0; y < dh; ++y)
        for (const auto& [k, w] : down[size_t(y)])
            for (size_t i = 0; i < size_t(dw) * 4; ++i)
                result[size_t(dh - 1 - y) * size_t(dw) * 4 + i] += float(w * lines[size_t(k) * size_t(dw) * 4 + i]);
    return result;
}

// Only the rounding of the fixed-point weights, of the byte lines between the passes and of the
// result part it from the exact filter: never by more than a level and a half, however many taps.
TEST_P(ResamplePinTest, ResultIsWithinALevelAndAHalfOfTheExactFilter)
{
    const ResamplePin& pin = GetParam();
    const TRGBColors pattern = ResamplePattern(pin.sw, pin.sh);
    const auto source = Bitmap32(pin.sw, pin.sh, pattern);
    TBitmap dest(pin.dw, pin.dh, TPixelFormat::pf32bit);
    ResampleBitmap(*source, dest, true);
    const TRGBColors got = Quads(dest);
    const std::vector<float> want = ReferenceLanczos(pattern, pin.sw, pin.sh, pin.dw, pin.dh);
    float worst = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        const int c[4] = {got[i].rgbBlue, got[i].rgbGreen, got[i].rgbRed, got[i].rgbReserved};
        for (size_t ch = 0; ch < 4; ++ch)
            worst = std::max(worst, std::fabs(float(c[ch]) - std::clamp(want[i * 4 + ch], 0.0f, 255.0f)));
    }
    EXPECT_LE(worst, 1.5f);
}

// ---- blending -------------------------------------------------------------------------------

class BlendAreasTest : public ::testing::TestWithParam<bool> {
protected:
    // Each test runs once with AlphaBlend available and once with the software path. TearDown sets
    // it back to true so later tests are unaffected.
    void SetUp() override { SetAlphaBlendAvailable(GetParam()); }
    void TearDown() override { SetAlphaBlendAvailable(true); }
};

TEST_P(BlendAreasTest, BlendsThePremultipliedSourceOverTheDestination)
{
    // Left half-covered red, right fully transparent.
    const auto source = Bitmap32(2, 1, {Quad(0, 0, 128, 128), Quad(0, 0, 0, 0)});
    TBitmap dest(2, 1, TPixelFormat::pf32bit);
    dest.Canvas().Brush().SetColor(clWhite);
    dest.Canvas().FillRect(Rect(0, 0, 2, 1));
    BlendBitmaps(dest, *source, Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), 255);
    // Red is 128 + 255*127/255 = 255, and each other channel is 0 + 255*127/255 = 127. The
    // transparent right pixel leaves white.
    EXPECT_EQ(dest.Canvas().Pixel(0, 0), RGB(255, 127, 127));
    EXPECT_EQ(dest.Canvas().Pixel(1, 0), clWhite);
}

TEST_P(BlendAreasTest, SmoothStretchResamplesTheSource)
{
    const auto source = Bitmap32(1, 1, {Quad(0, 255, 0, 255)});
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TDeviceContext dc(&image);
    // The 1x1 lime source is stretched to the 2x2 area at (1,1). A flat source keeps every covered
    // pixel exactly lime, and everything outside stays white.
    BlendDCAreas(dc, *source->Canvas().Handle(), Rect(1, 1, 3, 3), Rect(0, 0, 1, 1), 255, true);
    EXPECT_EQ(PixelMap(image, {{clWhite, '.'}, {clLime, 'G'}}), "....\n.GG.\n.GG.\n....\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, BlendAreasTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "AlphaBlend" : "Software"; });

TEST(BlendAreasTest, CaptureCopiesTheAreaWithoutAlpha)
{
    QImage image(3, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // 0xFFFF0000 is opaque red in ARGB.
    image.setPixel(2, 2, 0xFFFF0000u);
    TDeviceContext dc(&image);
    // The rectangle reaches one column past the 3-pixel-wide image, and that column comes back
    // black.
    const auto captured = CaptureDCArea(dc, Rect(1, 2, 4, 3));
    EXPECT_EQ(captured->PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(PixelMap(captured->Image(), {{clWhite, '.'}, {clRed, 'R'}, {clBlack, '#'}}), ".R#\n");
    EXPECT_FALSE(BitmapUsesAlpha(*captured));
}

// ---- text -----------------------------------------------------------------------------------

class TextProcsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TLogFont font;
        font.FaceName = "DejaVu Sans";
        font.Height = -12;
        dc.SelectFont(font);
    }
    QImage image{200, 100, QImage::Format_RGB32};
    TDeviceContext dc{&image};
};

TEST_F(TextProcsTest, FittingAnUnbreakableTextGivesItsSingleLineWidth)
{
    // A single word cannot be broken, so any row count gives its single-line width. With one row,
    // the fitted rectangle equals the single-line size.
    EXPECT_EQ(FitTextRect(dc, "Wonderful", 2).Width(), SingleLineTextSize(dc, "Wonderful").Width());
    EXPECT_EQ(FitTextRect(dc, "one two", 1), SingleLineTextSize(dc, "one two"));
}

TEST_F(TextProcsTest, FittingIntoTwoRowsNarrowsTheTextToTwoLines)
{
    const QString text = "alpha beta gamma delta";
    // "Wg" gives the height of one line, with both ascender and descender.
    const int line = dc.GetTextExtent("Wg").cy;
    const TRect fitted = FitTextRect(dc, text, 2, false);
    EXPECT_LT(fitted.Width(), SingleLineTextSize(dc, text).Width());
    EXPECT_LE(fitted.Height(), 2 * line);
    // This checks that the fitted width is minimal: narrowing it by one pixel has to spill onto a
    // third row.
    TRect narrower = Rect(0, 0, fitted.Width() - 1, 0);
    dc.DrawText(text, narrower, DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK);
    EXPECT_GT(narrower.Height(), 2 * line);  // one pixel less needs a third row
    // With the last argument true, the height is exactly two lines rather than at most two.
    EXPECT_EQ(FitTextRect(dc, text, 2, true).Height(), 2 * line);
}

TEST_F(TextProcsTest, ColouredTextRestoresTheContext)
{
    image.fill(Qt::white);
    dc.SetTextColor(clBlue);
    TRect r = Rect(0, 0, 100, 20);
    // Draws in red with a transparent background. The checks after it show the context's own text
    // colour and OPAQUE mode are restored.
    DrawTextColored(dc, "x", r, TRANSPARENT, clRed, -1, DT_SINGLELINE);
    EXPECT_EQ(dc.TextColor(), clBlue);
    EXPECT_EQ(dc.BkMode(), OPAQUE);
    EXPECT_TRUE(PixelMap(image, {{clWhite, '.'}, {clRed, 'R'}}).find('R') != std::string::npos);
    // Only the first count characters are measured, here just "a".
    EXPECT_EQ(TextExtentOfCount(dc, "abc", 1), dc.GetTextExtent("a"));
}

struct CharsetCase {
    const char* name;
    int charset;
    const char16_t* text;
    bool want;
};

class CharsetTextEndTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTextEndTest, UsesTheTextEnd)
{
    EXPECT_EQ(CharsetUsesTextEnd(GetParam().charset, QString::fromUtf16(GetParam().text)), GetParam().want);
}

// The first case shows that a text starting with an ASCII character gives false even for a charset
// that otherwise uses the text end.
INSTANTIATE_TEST_SUITE_P(Table, CharsetTextEndTest,
                         ::testing::Values(CharsetCase{"AsciiStartIsNever", 134, u"a\u4E2D", false},
                                           CharsetCase{"ChineseSimplified", 134, u"\u4E2D", true},
                                           CharsetCase{"ChineseTraditional", 136, u"\u4E2D", true},
                                           CharsetCase{"Arabic", 178, u"\u0627", true},
                                           CharsetCase{"DefaultIsTheSystemsAnsi", 1, u"\u4E2D", false},
                                           CharsetCase{"Greek", 161, u"\u03B1", false}),
                         [](const auto& info) { return info.param.name; });

// ---- cursor ---------------------------------------------------------------------------------

TEST(CursorExtentTest, CountsTheRowsBelowTheFirstShownOneMinusTheHotSpot)
{
    // A 32 x 32 colour cursor: AND mask rows 0-9 hidden (0xFF), the rest shown.
    const int stride = 4;
    // Each mask row has 4 bytes for 32 one-bit pixels. Rows 10 to 31 are shown, so the visible
    // height is 22, less the hot spot of 2.
    std::vector<std::uint8_t> mask(size_t(stride) * 32, 0xFF);
    for (size_t i = size_t(stride) * 10; i < mask.size(); ++i) mask[i] = 0;
    EXPECT_EQ(CursorMaskVisibleHeight(mask, 32, 32, 2), 22 - 2);
    // A monochrome cursor (AND over XOR) with an empty XOR half: the AND half from its first
    // non-zero byte counts.
    std::vector<std::uint8_t> mono(size_t(stride) * 64, 0xFF);
    std::fill(mono.begin(), mono.begin() + stride * 5, 0);
    // The first non-zero byte is in row 5, so 32 - 5 = 27 rows count, less the hot spot of 1.
    EXPECT_EQ(CursorMaskVisibleHeight(mono, 32, 64, 1), 27 - 1);
    EXPECT_EQ(MouseCursorExtent(), (TSize{32, 32}));
}

// ---- backgrounds ----------------------------------------------------------------------------

class Swatch : public QWidget {
public:
    // Fills itself with its colour, then calls OnPaint if set, which lets a test act in the middle
    // of a paint.
    Swatch(QWidget* parent, QColor color) : QWidget(parent), m_color(color) {}
    std::function<void()> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_color);
        if (OnPaint) OnPaint();
    }

private:
    QColor m_color;
};

class BackdropTest : public ::testing::Test {
protected:
    BackdropTest()
    {
        // The parent is 20x10. The sibling covers x 0 to 9 and the control covers x 5 to 14, so
        // the control's left half lies over the sibling.
        parent.resize(20, 10);
        sibling.setGeometry(0, 0, 10, 10);
        control.setGeometry(5, 0, 10, 10);
        parent.show();
        image.fill(Qt::white);
    }
    std::string Map() const { return PixelMap(image, {{clWhite, '.'}, {clBlue, 'B'}, {clRed, 'R'}}); }

    Swatch parent{nullptr, Qt::blue};
    Swatch sibling{&parent, Qt::red};
    QWidget control{&parent};
    QImage image{10, 1, QImage::Format_RGB32};
    TCanvas canvas{&image};
};

TEST_F(BackdropTest, ParentShowsUnderTheRectangleAndSiblingsBelowOnRequest)
{
    // Without the sibling flag only the blue parent shows. With it, the control's columns 0 to 4,
    // which are parent columns 5 to 9, show the red sibling.
    PaintBackgroundFromParent(&control, canvas, Rect(0, 0, 10, 1));
    EXPECT_EQ(Map(), "BBBBBBBBBB\n");
    PaintBackgroundFromParent(&control, canvas, Rect(0, 0, 10, 1), true);
    EXPECT_EQ(Map(), "RRRRRBBBBB\n");
    image.fill(Qt::white);
    // Only the requested columns 2 and 3 are painted; the rest stays white.
    DrawParentBackdrop(&control, canvas, Rect(2, 0, 4, 1));
    EXPECT_EQ(Map(), "..BB......\n");
}

TEST_F(BackdropTest, AControlAskingAgainWhileItsBackdropIsPaintedGetsNothing)
{
    QImage inner(10, 1, QImage::Format_RGB32);
    inner.fill(Qt::white);
    TCanvas innerCanvas(&inner);
    int calls = 0;
    // The sibling asks for the control's backdrop again while that backdrop is being painted. That
    // nested request draws nothing, so inner stays white, and the sibling paints only once.
    sibling.OnPaint = [&] {
        ++calls;
        PaintBackgroundFromParent(&control, innerCanvas, Rect(0, 0, 10, 1), true);
    };
    PaintBackgroundFromParent(&control, canvas, Rect(0, 0, 10, 1), true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PixelMap(inner, {{clWhite, '.'}}), "..........\n");
    EXPECT_EQ(Map(), "RRRRRBBBBB\n");
}

TEST_F(BackdropTest, NoParentNoBackdrop)
{
    QWidget lonely;
    // A widget with no parent has nothing to draw behind it, so the canvas stays white.
    PaintBackgroundFromParent(&lonely, canvas, Rect(0, 0, 10, 1));
    EXPECT_EQ(Map(), "..........\n");
}

// ---- invalidation --------------------------------------------------------------------------

// Remembers the clip box of its last paint.
class ClipRecorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    TRect lastClip;

protected:
    void Paint() override
    {
        // Records the clip box before filling, so a test can see which area a paint covered.
        lastClip = Canvas().ClipRect();
        Canvas().Brush().SetColor(clBlue);
        Canvas().FillRect(ClientRect());
    }
};

TEST(InvalidateWindowAreaTest, AControlRepaintsOnlyTheArea)
{
    ClipRecorder control;
    control.SetBounds(0, 0, 100, 100);
    control.show();
    // Waits until the window is exposed, so paint events are actually delivered.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    // The full repaint clears any pending invalidation, so the next check sees only the given
    // area.
    control.Repaint();
    const TRect area = Rect(5, 5, 15, 15);
    InvalidateWindowArea(&control, &area);
    // QRegion takes x, y, width and height, so (5,5,10,10) is the same area as Rect(5,5,15,15).
    EXPECT_EQ(control.InvalidRegion(), QRegion(5, 5, 10, 10));
    control.Update();
    EXPECT_EQ(control.lastClip, area);

    // With no area, the whole 100x100 client is invalidated.
    InvalidateWindowArea(&control);
    EXPECT_EQ(control.InvalidRegion(), QRegion(0, 0, 100, 100));
}

}  // namespace

namespace {

// ---- image-list glyphs ----------------------------------------------------------------------

TEST(ImageListGlyphTest, TheImageLandsInTheRectangleOverTheBackgroundColour)
{
    TCustomImageList images;
    images.SetSize(2, 2);
    TBitmap image(2, 2, TPixelFormat::pf24bit);
    image.Canvas().Handle()->FillRect(Bounds(0, 0, 2, 2), clRed);
    // This fuchsia pixel becomes the mask once AddMasked treats fuchsia as transparent.
    image.Canvas().Handle()->FillRect(Bounds(1, 1, 1, 1), clFuchsia);  // masked out
    images.AddMasked(image, clFuchsia);
    TBitmap target(4, 4, TPixelFormat::pf24bit);
    target.Canvas().Handle()->FillRect(Bounds(0, 0, 4, 4), clWhite);
    TcxCanvas canvas(&target.Canvas());
    TBitmap work;
    // The glyph is drawn into the 2x2 box at (1,1) over blue. The image's masked pixel (1,1) lands
    // on target (2,2), and pixels outside the box stay white.
    PaintImageListGlyph(canvas, images, 0, &work, true, clBlue, Bounds(1, 1, 2, 2));
    EXPECT_EQ(target.Canvas().Pixel(1, 1), clRed);
    EXPECT_EQ(target.Canvas().Pixel(2, 2), clBlue);  // the background shows through the mask
    EXPECT_EQ(target.Canvas().Pixel(0, 0), clWhite);
    EXPECT_EQ(target.Canvas().Pixel(3, 3), clWhite);
    EXPECT_EQ(work.Width(), 2);  // the caller's work bitmap was used
}

}  // namespace
