// The imager: its effect chain run from the untouched source, its size rules and draw styles,
// checked on the processed bitmap and on the control's rendered surface.
#include "widgets/fcdbimager.h"

#include "platform/Random.h"

#include "PixelMap.h"
#include "fcFixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace widgets {

namespace {

using platform::clBlack;
using platform::clBlue;
using platform::clBtnFace;
using platform::clLime;
using platform::clNone;
using platform::clRed;
using platform::clWhite;
using platform::RGB;
using platform::TBitmap;
using platform::TPixelFormat;
using testsupport::PixelMap;
using namespace fixtures;

// A picture of the given colours, row by row.
void LoadPicture(TfcCustomImager& imager, int width, int height, const std::vector<TColor>& colors)
{
    // Fills a 24-bit bitmap row by row, pixel (x, y) taking colors[y * width + x], so colors needs
    // width * height entries; assigning it to Picture is what the tests expect to run the chain
    // and send change notices.
    TBitmap bitmap(width, height, TPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.Canvas().SetPixel(x, y, colors[y * width + x]);
    imager.Picture().Assign(&bitmap);
}

TColor Gray(int v) { return RGB(v, v, v); }

// Counts the imager's change notices.
struct ChangeCounter {
    // Registers a link whose handler counts each notice and checks that its Sender is this imager;
    // the handler captures this, so the counter must stay where it was built for as long as the
    // link is registered.
    explicit ChangeCounter(TfcCustomImager& imager)
    {
        link.OnChange = [this, &imager](TfcChangeLink& l) {
            ++count;
            EXPECT_EQ(l.Sender, &imager);
        };
        imager.RegisterChanges(&link);
    }
    TfcChangeLink link;
    int count = 0;
};

// Defaults: a 100 x 100 control in dsNormal with PreProcess and RespectPalette on; among the
// options, saturation and both rotation centres start at -1, the colours at clNone, and every
// other number at 0 with every flag false.
TEST(FcImager, StartsWithItsDocumentedSettings)
{
    TfcImager imager;
    EXPECT_EQ(imager.Width(), 100);
    EXPECT_EQ(imager.Height(), 100);
    EXPECT_EQ(imager.DrawStyle(), TfcImagerDrawStyle::dsNormal);
    EXPECT_TRUE(imager.PreProcess());
    EXPECT_TRUE(imager.RespectPalette());
    EXPECT_FALSE(imager.AutoSize());
    EXPECT_FALSE(imager.Transparent());
    EXPECT_TRUE(imager.Bitmap().RespectPalette());
    EXPECT_TRUE(imager.Bitmap().UseHalftonePalette());
    TfcBitmapOptions& o = imager.BitmapOptions();
    EXPECT_EQ(o.Saturation(), -1);
    EXPECT_EQ(o.Color(), clNone);
    EXPECT_EQ(o.TintColor(), clNone);
    EXPECT_EQ(o.Rotation().CenterX(), -1);
    EXPECT_EQ(o.Rotation().CenterY(), -1);
    EXPECT_EQ(o.Rotation().Angle(), 0);
    EXPECT_EQ(o.AlphaBlend().Amount(), 0);
    EXPECT_TRUE(o.AlphaBlend().Bitmap().Empty());
    EXPECT_EQ(o.Lightness() + o.Contrast() + o.Sponge() + o.Sharpen() + o.GaussianBlur(), 0);
    EXPECT_EQ(o.Wave().Ratio() + o.Wave().XDiv() + o.Wave().YDiv(), 0);
    EXPECT_FALSE(o.Embossed() || o.Inverted() || o.GrayScale() || o.HorizontallyFlipped() || o.VerticallyFlipped() ||
                 o.Wave().Wrap());
}

// Integer indexes 0 to 5 are expected to land on Lightness, Saturation, Sponge, GaussianBlur,
// Contrast and Sharpen in that order; each is written as 10 + index, so a swapped pair shows up.
TEST(FcImager, SharedWriteAccessorsFollowTheirIndexes)
{
    TfcImager imager;
    TfcBitmapOptions& o = imager.BitmapOptions();
    for (int i = 0; i < 6; ++i) o.WriteIntegerOption(i, 10 + i);
    EXPECT_EQ((std::vector<int>{o.Lightness(), o.Saturation(), o.Sponge(), o.GaussianBlur(), o.Contrast(),
                                o.Sharpen()}),
              (std::vector<int>{10, 11, 12, 13, 14, 15}));
    // Boolean index 1 is Inverted and 3 is HorizontallyFlipped; the false entries check that
    // indexes 0, 2 and 4 (Embossed, GrayScale, VerticallyFlipped) stayed false.
    o.WriteBooleanOption(1, true);
    o.WriteBooleanOption(3, true);
    EXPECT_EQ((std::vector<bool>{o.Embossed(), o.Inverted(), o.GrayScale(), o.HorizontallyFlipped(),
                                 o.VerticallyFlipped()}),
              (std::vector<bool>{false, true, false, true, false}));
}

// ---- The chain ----

TEST(FcImager, LightnessBackToZeroShowsTheUntouchedPicture)
{
    TfcImager imager;
    LoadPicture(imager, 2, 1, {Gray(100), Gray(200)});
    imager.BitmapOptions().SetLightness(50);
    // 100 + 50 * 155 div 256 = 130, 200 + 50 * 55 div 256 = 210.
    EXPECT_EQ(PixelsOf(imager.Bitmap()), (std::vector<TfcColor>{{130, 130, 130}, {210, 210, 210}}));
    // Recomputed from the source: 100 + 60 * 155 div 256 = 136 and 200 + 60 * 55 div 256 = 212; 60
    // applied to the lightened 130 would have given 130 + 60 * 125 div 256 = 159 instead.
    imager.BitmapOptions().SetLightness(60);
    EXPECT_EQ(PixelsOf(imager.Bitmap()), (std::vector<TfcColor>{{136, 136, 136}, {212, 212, 212}}))
        << "60 applied to the source, not on top of 50";
    // Zero gives back the source pixels unchanged.
    imager.BitmapOptions().SetLightness(0);
    EXPECT_EQ(PixelsOf(imager.Bitmap()), (std::vector<TfcColor>{{100, 100, 100}, {200, 200, 200}}));
}

TEST(FcImager, SaturationMinusOneIsOffAndZeroIsGray)
{
    TfcImager imager;
    LoadPicture(imager, 1, 1, {RGB(200, 100, 0)});
    imager.BitmapOptions().SetSaturation(0);
    // TfcColor lists blue, green, red in that order, so RGB(200, 100, 0) reads back as {0, 100,
    // 200}; saturation 0 turns it into the gray 99.
    EXPECT_EQ(imager.Bitmap().Pixel(0, 0), (TfcColor{99, 99, 99}));
    // -1 switches the step off rather than being a saturation level, so the source colour returns.
    imager.BitmapOptions().SetSaturation(-1);
    EXPECT_EQ(imager.Bitmap().Pixel(0, 0), (TfcColor{0, 100, 200}));
}

TEST(FcImager, GrayScaleComesBeforeColouring)
{
    TfcImager imager;
    LoadPicture(imager, 1, 1, {RGB(200, 100, 0)});
    imager.BitmapOptions().SetGrayScale(true);
    imager.BitmapOptions().SetColor(RGB(255, 192, 192));
    // Gray 99 first, then red + 63; the other order would give gray 118.
    EXPECT_EQ(imager.Bitmap().Pixel(0, 0), (TfcColor{99, 99, 162}));
}

TEST(FcImager, UnchangedValueRunsNothing)
{
    TfcImager imager;
    LoadPicture(imager, 1, 1, {Gray(10)});
    // Counting starts after the picture is loaded, so only the writes below count: the first
    // SetLightness(10) changes a value, while the repeat and a ratio of 0 (already the default)
    // change nothing.
    ChangeCounter changes(imager);
    imager.BitmapOptions().SetLightness(10);
    imager.BitmapOptions().SetLightness(10);
    imager.BitmapOptions().Wave().SetRatio(0);
    EXPECT_EQ(changes.count, 1);
}

TEST(FcImager, UpdateLockRunsTheChainOnceAtTheEnd)
{
    TfcImager imager;
    LoadPicture(imager, 1, 1, {Gray(100)});
    ChangeCounter changes(imager);
    TfcBitmapOptions& o = imager.BitmapOptions();
    // Locks nest: two BeginUpdate calls need two EndUpdate calls before the chain runs.
    o.BeginUpdate();
    o.BeginUpdate();
    o.SetInverted(true);
    o.SetLightness(-128);
    o.EndUpdate();
    // After the first EndUpdate the lock is still held, so the bitmap still shows the source and
    // no notice has gone out.
    EXPECT_EQ(imager.Bitmap().Pixel(0, 0), (TfcColor{100, 100, 100}));
    EXPECT_EQ(changes.count, 0);
    // The outer EndUpdate runs both pending settings in one chain pass and sends a single notice.
    o.EndUpdate();
    // Lightness before inversion: 100 -> 50 -> 205.
    EXPECT_EQ(imager.Bitmap().Pixel(0, 0), (TfcColor{205, 205, 205}));
    EXPECT_EQ(changes.count, 1);
    // The extra EndUpdate finds no lock to release and must neither run the chain nor send a
    // notice.
    o.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(changes.count, 1);
}

// Each setting reaches its effect with its own arguments.
struct StepCase {
    const char* name;
    std::function<void(TfcBitmapOptions&)> set;
    std::function<void(TfcBitmap&)> effect;
};
// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FcImagerStep : public ::testing::TestWithParam<StepCase> {};

// Nine distinct colours, in the row-by-row order that LoadPicture reads.
const std::vector<TColor> kPicture3x3 = {RGB(200, 10, 40),  RGB(30, 220, 90),  RGB(128, 127, 0),
                                         RGB(0, 255, 64),   RGB(99, 5, 180),   RGB(250, 250, 10),
                                         RGB(15, 140, 230), RGB(60, 60, 200),  RGB(255, 0, 255)};

TEST_P(FcImagerStep, AppliesItsEffectToTheSource)
{
    // While this scope lives, every random draw returns half its range, so the imager's run and
    // the expected run see the same numbers for any effect that draws them.
    platform::ScopedRandomSource random([](int range) { return range / 2; });
    TfcImager imager;
    LoadPicture(imager, 3, 3, kPicture3x3);
    GetParam().set(imager.BitmapOptions());

    // The expected bitmap starts from the picture's own graphic, the same source the chain starts
    // from, and gets only this case's effect.
    TfcBitmap expected;
    expected.Assign(imager.Picture().Graphic());
    GetParam().effect(expected);
    EXPECT_EQ(PixelsOf(imager.Bitmap()), PixelsOf(expected));
}

// A 1 x 1 bitmap of one colour, used as the blend source on both sides of the comparison.
std::unique_ptr<TfcBitmap> OnePixel(TColor color)
{
    auto bitmap = std::make_unique<TfcBitmap>();
    bitmap->SetSize(1, 1);
    bitmap->Pixel(0, 0) = ColorToFc(color);
    return bitmap;
}

// The tint adds half of each channel, rounded down: 100, 51, 255 give 50, 25, 127. A blend bitmap
// without an amount, or a wave missing a divisor, must leave the picture as it is.
INSTANTIATE_TEST_SUITE_P(
    Settings, FcImagerStep,
    ::testing::Values(
        StepCase{"GrayScale", [](auto& o) { o.SetGrayScale(true); }, [](auto& b) { b.GrayScale(); }},
        StepCase{"Lightness", [](auto& o) { o.SetLightness(-40); }, [](auto& b) { b.Lightness(-40); }},
        StepCase{"AlphaBlendStretchesItsBitmap",
                 [](auto& o) {
                     // With amount 100 and a 1 x 1 source, the expected call passes true, so the
                     // single pixel is stretched over the whole 3 x 3 picture.
                     o.AlphaBlend().SetBitmap(OnePixel(clLime).get());
                     o.AlphaBlend().SetAmount(100);
                 },
                 [](auto& b) { b.AlphaBlend(*OnePixel(clLime), 100, true); }},
        StepCase{"AlphaBlendNeedsAnAmount", [](auto& o) { o.AlphaBlend().SetBitmap(OnePixel(clLime).get()); },
                 [](auto&) {}},
        StepCase{"Color", [](auto& o) { o.SetColor(RGB(10, 200, 250)); }, [](auto& b) { b.Colorize(10, 200, 250); }},
        StepCase{"TintColorAddsHalf", [](auto& o) { o.SetTintColor(RGB(100, 51, 255)); },
                 [](auto& b) { b.AddRGB(50, 25, 127); }},
        StepCase{"Sponge", [](auto& o) { o.SetSponge(2); }, [](auto& b) { b.Sponge(2); }},
        StepCase{"Saturation", [](auto& o) { o.SetSaturation(100); }, [](auto& b) { b.Saturation(100); }},
        StepCase{"GaussianBlur", [](auto& o) { o.SetGaussianBlur(2); }, [](auto& b) { b.GaussianBlur(2); }},
        StepCase{"Embossed", [](auto& o) { o.SetEmbossed(true); }, [](auto& b) { b.Emboss(); }},
        StepCase{"Inverted", [](auto& o) { o.SetInverted(true); }, [](auto& b) { b.Invert(); }},
        StepCase{"Contrast", [](auto& o) { o.SetContrast(70); }, [](auto& b) { b.Contrast(70); }},
        StepCase{"Sharpen", [](auto& o) { o.SetSharpen(1); }, [](auto& b) { b.Sharpen(1); }},
        StepCase{"HorizontallyFlipped", [](auto& o) { o.SetHorizontallyFlipped(true); }, [](auto& b) { b.Flip(true); }},
        StepCase{"VerticallyFlipped", [](auto& o) { o.SetVerticallyFlipped(true); }, [](auto& b) { b.Flip(false); }},
        StepCase{"Wave",
                 [](auto& o) {
                     o.Wave().SetXDiv(2);
                     o.Wave().SetYDiv(1);
                     o.Wave().SetRatio(2);
                     o.Wave().SetWrap(true);
                 },
                 [](auto& b) { b.Wave(true, 2, 1, 2); }},
        StepCase{"WaveNeedsRatioAndBothDivisors",
                 [](auto& o) {
                     // Ratio and XDiv alone, with YDiv left at 0, are expected to leave the wave
                     // step off.
                     o.Wave().SetXDiv(2);
                     o.Wave().SetRatio(2);
                 },
                 [](auto&) {}},
        StepCase{"Rotation",
                 [](auto& o) {
                     // Only CenterX is set, so CenterY reaches Rotate as its default -1.
                     o.Rotation().SetCenterX(0);
                     o.Rotation().SetAngle(90);
                 },
                 [](auto& b) { b.Rotate(0, -1, 90); }},
        StepCase{"FlipsThenWaveThenRotation",
                 [](auto& o) {
                     // The setters run in roughly the reverse of the chain's order inside one
                     // update lock. The expected calls give that order: contrast, sharpen,
                     // horizontal then vertical flip, wave, rotation.
                     o.BeginUpdate();
                     o.Rotation().SetAngle(45);
                     o.Wave().SetXDiv(1);
                     o.Wave().SetYDiv(1);
                     o.Wave().SetRatio(1);
                     o.SetVerticallyFlipped(true);
                     o.SetHorizontallyFlipped(true);
                     o.SetSharpen(1);
                     o.SetContrast(30);
                     o.EndUpdate();
                 },
                 [](auto& b) {
                     b.Contrast(30);
                     b.Sharpen(1);
                     b.Flip(true);
                     b.Flip(false);
                     b.Wave(false, 1, 1, 1);
                     b.Rotate(-1, -1, 45);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Size rules ----

TEST(FcImagerSize, RotationMakesASquareOfTheLargerSide)
{
    // The 4 x 2 picture first keeps its own size in the bitmap.
    TfcImager imager;
    LoadPicture(imager, 4, 2, std::vector<TColor>(8, clRed));
    EXPECT_EQ(imager.Bitmap().Width(), 4);
    EXPECT_EQ(imager.Bitmap().Height(), 2);
    // Once an angle is set, UpdateBitmapSize applies the size rule: the side becomes max(4, 2) =
    // 4, giving 4 x 4.
    imager.BitmapOptions().Rotation().SetAngle(180);
    imager.UpdateBitmapSize();
    EXPECT_EQ(imager.Bitmap().Width(), 4);
    EXPECT_EQ(imager.Bitmap().Height(), 4);
    // The picture was stretched over the square before turning.
    EXPECT_EQ(PixelsOf(imager.Bitmap()), std::vector<TfcColor>(16, ColorToFc(clRed)));
}

TEST(FcImagerSize, WithoutPreProcessStretchingStylesTakeTheControlSize)
{
    TfcImager imager;
    // The control is 6 x 4: three times wider and four times taller than the 2 x 1 picture.
    imager.SetBounds(0, 0, 6, 4);
    LoadPicture(imager, 2, 1, {clRed, clBlue});
    imager.SetPreProcess(false);
    EXPECT_EQ(imager.Bitmap().Width(), 2) << "dsNormal keeps the picture's size";
    imager.SetDrawStyle(TfcImagerDrawStyle::dsTile);
    ASSERT_EQ(imager.Bitmap().Width(), 6);
    ASSERT_EQ(imager.Bitmap().Height(), 4);
    // Tiling repeats the picture every 2 pixels, so x = 4 and x = 5 fall on source x = 0 and x =
    // 1: red, then blue.
    EXPECT_EQ(imager.Bitmap().Pixel(4, 3), ColorToFc(clRed)) << "tiled, not stretched";
    EXPECT_EQ(imager.Bitmap().Pixel(5, 3), ColorToFc(clBlue));

    imager.SetDrawStyle(TfcImagerDrawStyle::dsStretch);
    // Stretching maps each source pixel onto 3 of the 6 columns, so columns 0 to 2 are red and 3
    // to 5 are blue; columns 2 and 3 sit on either side of the boundary.
    EXPECT_EQ(imager.Bitmap().Pixel(2, 0), ColorToFc(clRed)) << "stretched";
    EXPECT_EQ(imager.Bitmap().Pixel(3, 0), ColorToFc(clBlue));

    // While PreProcess is off, resizing the control resizes the bitmap.
    imager.SetBounds(0, 0, 8, 5);
    EXPECT_EQ(imager.Bitmap().Width(), 8) << "follows the control";
    EXPECT_EQ(imager.Bitmap().Height(), 5);

    // Turning PreProcess back on returns to the picture's own width, whatever the draw style.
    imager.SetPreProcess(true);
    EXPECT_EQ(imager.Bitmap().Width(), 2);
}

TEST(FcImagerSize, EffectsRunOnTheStretchedCopyWithoutPreProcess)
{
    TfcImager imager;
    imager.SetBounds(0, 0, 4, 1);
    imager.SetDrawStyle(TfcImagerDrawStyle::dsStretch);
    imager.SetPreProcess(false);
    LoadPicture(imager, 2, 1, {Gray(0), Gray(200)});
    imager.BitmapOptions().SetInverted(true);
    // The 2 x 1 picture is first stretched to 4 x 1 and then inverted: 0 becomes 255 and 200
    // becomes 55, each covering two pixels.
    EXPECT_EQ(GraysOf(imager.Bitmap()), (std::vector<int>{255, 255, 55, 55}));
    imager.BitmapOptions().SetInverted(false);
    // With inversion off, the stretched copy shows the source black again.
    EXPECT_EQ(imager.Bitmap().Pixel(0, 0), (TfcColor{0, 0, 0}));
}

TEST(FcImagerSize, AutoSizeTakesThePictureSize)
{
    TfcImager imager;
    LoadPicture(imager, 5, 3, std::vector<TColor>(15, clRed));
    // Loading alone leaves the control at its default width of 100 until AutoSize is on.
    EXPECT_EQ(imager.Width(), 100);
    imager.SetAutoSize(true);
    EXPECT_EQ(imager.Width(), 5);
    EXPECT_EQ(imager.Height(), 3);
    LoadPicture(imager, 7, 2, std::vector<TColor>(14, clRed));
    EXPECT_EQ(imager.Width(), 7);
    // Once aligned (here to the top), the control is expected to ignore the next picture's size.
    imager.SetAlign(platform::TAlign::alTop);
    LoadPicture(imager, 9, 9, std::vector<TColor>(81, clRed));
    EXPECT_EQ(imager.Width(), 7) << "an aligned imager keeps its size";
}

TEST(FcImagerSize, LoadingDefersSizingAndTheChain)
{
    TfcImager imager;
    imager.SetAutoSize(true);
    // Between BeginLoad and EndLoad, neither the picture nor the option write changes the control
    // or the bitmap.
    imager.BeginLoad();
    LoadPicture(imager, 3, 2, {Gray(10), Gray(20), Gray(30), Gray(40), Gray(50), Gray(60)});
    imager.BitmapOptions().SetInverted(true);
    EXPECT_TRUE(imager.Bitmap().Empty());
    EXPECT_EQ(imager.Width(), 100);
    imager.EndLoad();
    // EndLoad applies the deferred sizing and runs the chain: the first pixel, 10, inverted gives
    // 255 - 10 = 245.
    EXPECT_EQ(imager.Width(), 3);
    ASSERT_EQ(imager.Bitmap().Width(), 3);
    EXPECT_EQ(imager.Bitmap().Pixel(0, 0), (TfcColor{245, 245, 245}));
}

TEST(FcImagerSize, ControlOfNoSizeLeavesTheBitmapEmpty)
{
    TfcImager imager;
    // A 0 x 0 control under dsStretch without PreProcess gives the bitmap no size to take, so it
    // stays empty.
    imager.SetBounds(0, 0, 0, 0);
    imager.SetDrawStyle(TfcImagerDrawStyle::dsStretch);
    imager.SetPreProcess(false);
    LoadPicture(imager, 2, 2, std::vector<TColor>(4, clRed));
    EXPECT_TRUE(imager.Bitmap().Empty());
    imager.Repaint();  // asks for the options once more and stops
    EXPECT_TRUE(imager.Bitmap().Empty());
}

// ---- Painting ----

const std::map<TColor, char> kImagerLegend = {{platform::ColorToRGB(clBtnFace), '-'}, {clWhite, '.'}, {clRed, 'R'},
                                        {clBlue, 'B'}, {clBlack, '#'}, {clLime, 'G'}};

// One draw style, with or without PreProcess, and the map the 8 x 6 surface must show, one
// character per pixel as kImagerLegend translates it.
struct StyleCase {
    const char* name;
    TfcImagerDrawStyle style;
    bool preProcess;
    const char* map;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class FcImagerPaint : public ::testing::TestWithParam<StyleCase> {};

// The 4 x 2 picture in an 8 x 6 control, centred and tiled; with or without PreProcess alike.
constexpr const char* kCentered =
    "--------\n"
    "--------\n"
    "--RRBB--\n"
    "--GG..--\n"
    "--------\n"
    "--------\n";
// The 4 x 2 picture, repeated twice across and three times down, fills the 8 x 6 control exactly.
constexpr const char* kTiled =
    "RRBBRRBB\n"
    "GG..GG..\n"
    "RRBBRRBB\n"
    "GG..GG..\n"
    "RRBBRRBB\n"
    "GG..GG..\n";

// The picture has red and blue in its top row and lime and white in its bottom row, two pixels
// each, so each style's placement and scaling show in the map.
TEST_P(FcImagerPaint, DrawsTheProcessedBitmapInItsStyle)
{
    TfcImager imager;
    imager.SetBounds(0, 0, 8, 6);
    LoadPicture(imager, 4, 2, {clRed, clRed, clBlue, clBlue, clLime, clLime, clWhite, clWhite});
    imager.SetDrawStyle(GetParam().style);
    imager.SetPreProcess(GetParam().preProcess);
    imager.Repaint();
    EXPECT_EQ(PixelMap(imager.Surface(), kImagerLegend), GetParam().map);
}

// Center offsets are (8 - 4) / 2 = 2 and (6 - 2) / 2 = 2; Stretch scales 2 across and 3 down;
// Proportional takes the smaller factor, min(8 / 4, 6 / 2) = 2, and draws 8 x 4 from the top left.
INSTANTIATE_TEST_SUITE_P(Styles, FcImagerPaint,
                         ::testing::Values(StyleCase{"Normal", TfcImagerDrawStyle::dsNormal, true,
                                                     "RRBB----\n"
                                                     "GG..----\n"
                                                     "--------\n"
                                                     "--------\n"
                                                     "--------\n"
                                                     "--------\n"},
                                           StyleCase{"Center", TfcImagerDrawStyle::dsCenter, true,
                                                     kCentered},
                                           StyleCase{"Stretch", TfcImagerDrawStyle::dsStretch, true,
                                                     "RRRRBBBB\n"
                                                     "RRRRBBBB\n"
                                                     "RRRRBBBB\n"
                                                     "GGGG....\n"
                                                     "GGGG....\n"
                                                     "GGGG....\n"},
                                           StyleCase{"Tile", TfcImagerDrawStyle::dsTile, true,
                                                     kTiled},
                                           // 8 x 6 is relatively narrower than 4 x 2: full width.
                                           StyleCase{"Proportional", TfcImagerDrawStyle::dsProportional, true,
                                                     "RRRRBBBB\n"
                                                     "RRRRBBBB\n"
                                                     "GGGG....\n"
                                                     "GGGG....\n"
                                                     "--------\n"
                                                     "--------\n"},
                                           StyleCase{"CenterWithoutPreProcess", TfcImagerDrawStyle::dsCenter, false,
                                                     kCentered},
                                           StyleCase{"TileWithoutPreProcess", TfcImagerDrawStyle::dsTile, false,
                                                     kTiled}),
                         [](const auto& info) { return std::string(info.param.name); });

// In an 8 x 2 control the factors are 8 / 2 = 4 and 2 / 2 = 1; the smaller one keeps the 2 x 2
// picture at its own size, at the left.
TEST(FcImagerPaint, ProportionalInAWideControlTakesFullHeight)
{
    TfcImager imager;
    imager.SetBounds(0, 0, 8, 2);
    LoadPicture(imager, 2, 2, {clRed, clBlue, clLime, clWhite});
    imager.SetDrawStyle(TfcImagerDrawStyle::dsProportional);
    imager.Repaint();
    EXPECT_EQ(PixelMap(imager.Surface(), kImagerLegend),
              "RB------\n"
              "G.------\n");
}

// The 3 x 1 picture is painted first; after the 1 x 1 picture, columns 1 and 2 must show the
// control's face colour again, not red.
TEST(FcImagerPaint, SmallerPictureLeavesNoTraceOfTheLarger)
{
    TfcImager imager;
    imager.SetBounds(0, 0, 3, 1);
    LoadPicture(imager, 3, 1, {clRed, clRed, clRed});
    imager.Repaint();
    LoadPicture(imager, 1, 1, {clBlue});
    imager.Repaint();
    EXPECT_EQ(PixelMap(imager.Surface(), kImagerLegend), "B--\n");
}

TEST(FcImagerPaint, TransparentShowsTheParentWhereTheKeyColourIs)
{
    // The parent is painted lime, so any pixel it shows through appears as 'G' in the map.
    platform::TControl parent;
    parent.SetBounds(0, 0, 4, 1);
    parent.SetColor(clLime);
    parent.Repaint();
    TfcImager imager(&parent);
    imager.SetBounds(0, 0, 4, 1);
    LoadPicture(imager, 3, 1, {clRed, clBlue, clRed});
    imager.SetTransparent(true);
    EXPECT_TRUE(imager.Bitmap().Transparent()) << "the picture's transparency reaches the processed bitmap";
    imager.Repaint();
    // With no key colour set, the red pixels drop out in this picture, and the fourth column,
    // outside the 3 x 1 picture, shows the parent too.
    EXPECT_EQ(PixelMap(imager.Surface(), kImagerLegend), "GBGG\n");

    // With blue as the key, only the middle pixel and the uncovered fourth column show the parent.
    imager.SetTransparentColor(clBlue);
    imager.Repaint();
    EXPECT_EQ(PixelMap(imager.Surface(), kImagerLegend), "RGRG\n");
}

TEST(FcImagerPaint, NewPictureTakesTheImagersTransparency)
{
    TfcImager imager;
    // Transparent is set before any picture exists; it must pass to the graphic loaded afterwards
    // and on to the processed bitmap.
    imager.SetTransparent(true);
    LoadPicture(imager, 2, 1, {clRed, clBlue});
    EXPECT_TRUE(imager.Picture().Graphic()->Transparent());
    EXPECT_TRUE(imager.Bitmap().Transparent());
}

TEST(FcImagerPaint, DesigningWithoutPictureShowsADashedFrame)
{
    TfcImager imager;
    // A designing imager with no picture draws a frame: the corner is black and the inside at (5,
    // 3) is white.
    imager.SetDesigning(true);
    imager.SetBounds(0, 0, 30, 6);
    imager.Repaint();
    const QImage& s = imager.Surface();
    auto at = [&](int x, int y) { return platform::QRgbToColor(s.pixel(x, y)); };
    EXPECT_EQ(at(0, 0), clBlack);
    EXPECT_EQ(at(5, 3), clWhite) << "white inside";
    int black = 0, white = 0;
    // Counts black and white pixels along the top row; both must occur for the edge to count as
    // dashed.
    for (int x = 0; x < 30; ++x) (at(x, 0) == clBlack ? black : white) += 1;
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0) << "the top edge is dashed";
}

TEST(FcImagerPaint, SmoothStretchingReachesTheDrawing)
{
    TfcImager imager;
    imager.SetBounds(0, 0, 4, 1);
    LoadPicture(imager, 2, 1, {Gray(0), Gray(255)});
    imager.SetDrawStyle(TfcImagerDrawStyle::dsStretch);
    // With smoothing, the 2 x 1 picture is interpolated over 4 pixels; the expected grays equal k
    // * 255 div 4 for k = 0 to 3: 0, 63, 127, 191.
    imager.SetSmoothStretching(true);
    imager.Repaint();
    const QImage& s = imager.Surface();
    EXPECT_EQ((std::vector<TColor>{platform::QRgbToColor(s.pixel(0, 0)), platform::QRgbToColor(s.pixel(1, 0)),
                                   platform::QRgbToColor(s.pixel(2, 0)), platform::QRgbToColor(s.pixel(3, 0))}),
              (std::vector<TColor>{Gray(0), Gray(63), Gray(127), Gray(191)}));
}

// ---- Notices ----

TEST(FcImager, ChangeLinksHearPictureAndOptionChanges)
{
    TfcImager imager;
    // The counter is registered before the picture loads, so loading counts; it may send more than
    // one notice, hence only a lower bound.
    ChangeCounter changes(imager);
    LoadPicture(imager, 1, 1, {clRed});
    const int afterPicture = changes.count;
    EXPECT_GE(afterPicture, 1);
    // One option change is expected to send exactly one notice.
    imager.BitmapOptions().SetInverted(true);
    EXPECT_EQ(changes.count, afterPicture + 1);
    // After unregistering, further changes no longer reach the counter.
    imager.UnRegisterChanges(&changes.link);
    imager.BitmapOptions().SetInverted(false);
    EXPECT_EQ(changes.count, afterPicture + 1);
}

TEST(FcImager, CopyToClipboardGivesTheProcessedPicture)
{
    TfcImager imager;
    LoadPicture(imager, 2, 1, {clRed, clBlue});
    imager.BitmapOptions().SetInverted(true);
    // The clipboard gets the processed bitmap: inverted red is RGB(0, 255, 255) and inverted blue
    // is RGB(255, 255, 0).
    imager.CopyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.width(), 2);
    EXPECT_EQ(platform::QRgbToColor(copied.pixel(0, 0)), platform::RGB(0, 255, 255));
    EXPECT_EQ(platform::QRgbToColor(copied.pixel(1, 0)), platform::RGB(255, 255, 0));
}

}  // namespace
}  // namespace widgets
