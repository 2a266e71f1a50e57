// Pixel memory layout and the effects of TfcBitmap, on small fixtures with hand-computed values.
#include "widgets/fcBitmap.h"

#include "platform/Errors.h"
#include "platform/Random.h"

#include "PixelMap.h"
#include "fcFixtures.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace widgets {

namespace {

using namespace fixtures;

// ---- Pixel memory ----

struct RowCase {
    // Each case lists a width, the row stride in bytes it must give, and the padding after the
    // pixel bytes, so that stride = width * 3 + gap.
    const char* name;
    int width;
    // Width times three bytes, rounded up to a multiple of four. For example, width 5 has 15 pixel
    // bytes and a stride of 16.
    int rowInc;
    // Stride minus width * 3: 1 for width 5, 0 for width 4, where 12 bytes already fill whole
    // words.
    int gap;
};
// Lets gtest print failing parameters by name instead of as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class FcBitmapRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(FcBitmapRows, RowsStartOnFourByteBoundaries)
{
    const RowCase& c = GetParam();
    TfcBitmap bitmap;
    bitmap.SetSize(c.width, 3);
    // Three rows are used, so a wrong stride also shows up in Size and in the scanline addresses
    // below.
    EXPECT_EQ(bitmap.RowInc(), c.rowInc);
    EXPECT_EQ(bitmap.Gap(), c.gap);
    // Size counts the padding of every row, the last one included: 3 * 16 = 48 bytes for width 5.
    EXPECT_EQ(bitmap.Size(), 3 * c.rowInc);
    for (int y = 0; y < 3; ++y) {
        // Row y must start exactly y strides after Bits, which also shows that row 0 comes first
        // in memory.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(bitmap.ScanLine(y)), bitmap.Bits() + y * c.rowInc) << y;
        // A freshly sized bitmap has every pixel white, padding aside.
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(bitmap.Pixel(x, y), (TfcColor{255, 255, 255})) << "new is white";
    }
}

// The names from the name field become the test names, so each must be unique and a valid
// identifier. The cases cover all four gap sizes, from 3 bytes padded to 4 down to 12 bytes
// needing no padding.
INSTANTIATE_TEST_SUITE_P(Widths, FcBitmapRows,
                         ::testing::Values(RowCase{"w1", 1, 4, 1}, RowCase{"w2", 2, 8, 2}, RowCase{"w3", 3, 12, 3},
                                           RowCase{"w4", 4, 12, 0}, RowCase{"w5", 5, 16, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FcBitmap, PixelsLieBlueGreenRedTopDown)
{
    // Pixels are written row by row as (b, g, r) triples, so the bytes in memory should read back
    // in that same order.
    auto bitmap = MakeBitmap(2, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    const uint8_t* bits = bitmap->Bits();
    // The first six bytes are the two pixels of row 0 with no separator between them.
    EXPECT_EQ((std::vector<int>{bits[0], bits[1], bits[2], bits[3], bits[4], bits[5]}),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Width 2 gives 6 pixel bytes padded to a stride of 8, so row 1 begins at byte 8.
    EXPECT_EQ(bits[8], 7) << "second row after the two-byte gap";
    // In the packed TColor, blue is the high byte and red the low one: {1, 2, 3} packs to
    // 0x010203, and ColorToFc unpacks it the same way.
    EXPECT_EQ(FcToColor(bitmap->Pixel(0, 0)), 0x010203);
    EXPECT_EQ(ColorToFc(0x010203), (TfcColor{1, 2, 3}));
}

TEST(FcBitmap, ZeroOrNegativeSizeIsEmpty)
{
    TfcBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    // A zero height leaves no pixel memory even though the width is positive.
    bitmap.SetSize(4, 0);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Size(), 0);
    // A negative width also counts as empty and must not be turned into a positive size.
    bitmap.SetSize(-3, 2);
    EXPECT_TRUE(bitmap.Empty());
    // Effects on an empty bitmap do nothing.
    bitmap.Lightness(50);
    // Rotation about the default centre, given as (-1, -1), must not touch memory when there are
    // no pixels.
    bitmap.Rotate(-1, -1, 90);
    bitmap.Wave(true, 3, 1, 1);
    bitmap.Sharpen(1);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(FcBitmap, WidthAndHeightSettersResizeToWhite)
{
    auto bitmap = MakeGray(2, 1, {0, 0});
    // Changing one dimension does not keep the old content: both original black pixels come back
    // white.
    bitmap->SetHeight(2);
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{255, 255, 255, 255}));
    bitmap->SetWidth(3);
    EXPECT_EQ(bitmap->Width(), 3);
    // Width 3 means 9 pixel bytes, padded to a stride of 12.
    EXPECT_EQ(bitmap->RowInc(), 12);
}

TEST(FcBitmap, LoadFromDIBTakesRowsWithGap)
{
    // Two rows of one pixel: 3 bytes plus a 1-byte gap each.
    const uint8_t bits[] = {1, 2, 3, 0, 4, 5, 6, 0};
    TfcBitmap bitmap;
    // Arguments are the source bytes, their count, then width and height. Rows are read at the
    // padded stride, 4 bytes for width 1, so the zero bytes are skipped as gap.
    bitmap.LoadFromDIB(bits, sizeof bits, 1, 2);
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<TfcColor>{{1, 2, 3}, {4, 5, 6}}));

    // Too few bits: what is missing stays white rather than being read past the end.
    bitmap.LoadFromDIB(bits, 4, 1, 2);
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<TfcColor>{{1, 2, 3}, {255, 255, 255}}));
}

TEST(FcBitmap, MemoryImageRestoresPixelsAndSize)
{
    auto bitmap = MakeGray(2, 1, {10, 20});
    // Takes a snapshot of both the pixels and the dimensions.
    bitmap->SaveToMemory();
    EXPECT_TRUE(bitmap->HasMemoryImage());
    bitmap->Invert();
    // Both the pixel content and the size change after the snapshot, so the restore must undo each
    // of them.
    bitmap->SetSize(5, 5);
    // Restoring consumes the snapshot: afterwards HasMemoryImage is false, so a second restore has
    // nothing to give back.
    bitmap->RestoreFromMemory();
    EXPECT_FALSE(bitmap->HasMemoryImage());
    EXPECT_EQ(bitmap->Width(), 2);
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{10, 20}));
}

TEST(FcBitmap, StretchToSamplesNearestPixel)
{
    auto bitmap = MakeGray(2, 1, {10, 20});
    // Each target column maps to source column x * 2 / 4, giving 0, 0, 1, 1. Both target rows take
    // the single source row.
    bitmap->StretchTo(4, 2);
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{10, 10, 20, 20, 10, 10, 20, 20}));
    bitmap->StretchTo(1, 1);
    // Shrinking to one pixel takes 20, not the top-left 10.
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{20})) << "the pixel under the centre";
}

TEST(FcBitmap, ChangeLinksHearEveryChangeUntilUnregistered)
{
    TfcBitmap bitmap;
    TfcChangeLink link;
    int calls = 0;
    // The link receives itself, with Sender set to the bitmap that changed.
    link.OnChange = [&](TfcChangeLink& l) {
        ++calls;
        EXPECT_EQ(l.Sender, &bitmap);
    };
    bitmap.RegisterChanges(&link);
    bitmap.RegisterChanges(&link);  // a second registration is ignored
    // A resize counts as one change.
    bitmap.SetSize(2, 2);
    EXPECT_EQ(calls, 1);
    bitmap.Invert();
    EXPECT_EQ(calls, 2);
    const uint8_t bits[8] = {};
    // A load resizes and fills the pixels, yet it must notify only once.
    bitmap.LoadFromDIB(bits, sizeof bits, 1, 2);
    EXPECT_EQ(calls, 3) << "one notice for a load";
    bitmap.UnRegisterChanges(&link);
    bitmap.Invert();
    // Once unregistered, the link hears nothing more, so calls stays at 3.
    EXPECT_EQ(calls, 3);
}

TEST(FcBitmap, ChangeLinkMayUnregisterAnotherDuringNotice)
{
    TfcBitmap bitmap;
    TfcChangeLink first, second;
    int secondCalls = 0;
    // Registered first, this link runs first and removes the second one from the list while
    // notices are still being sent.
    first.OnChange = [&](TfcChangeLink&) { bitmap.UnRegisterChanges(&second); };
    second.OnChange = [&](TfcChangeLink&) { ++secondCalls; };
    bitmap.RegisterChanges(&first);
    bitmap.RegisterChanges(&second);
    bitmap.SetSize(1, 1);
    // The notice loop must respect the removal and skip the link taken out of the list.
    EXPECT_EQ(secondCalls, 0);
}

// ---- Per-pixel effects ----

// Three pixels, (b, g, r): a dark-to-bright spread, the 127/128 contrast border and a dim colour.
const std::vector<TfcColor> kChannelFixture = {{0, 100, 200}, {255, 127, 128}, {30, 60, 90}};

struct ChannelCase {
    const char* name;
    // The effect under test, applied in place to a fresh 3x1 copy of kChannelFixture.
    std::function<void(TfcBitmap&)> apply;
    // Pixels expected afterwards, in (b, g, r) order.
    std::vector<TfcColor> expected;
};
void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.name; }

class FcBitmapChannelEffect : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(FcBitmapChannelEffect, ChangesEachChannelAsComputed)
{
    // Each case builds its own bitmap, so no case sees another's changes.
    auto bitmap = MakeBitmap(3, 1, kChannelFixture);
    GetParam().apply(*bitmap);
    EXPECT_EQ(PixelsOf(*bitmap), GetParam().expected);
}

// AddRGB takes red, green and blue in that order: (10, -200, 100) adds 100 to blue and 10 to red,
// and clamps green at 0. For Contrast64, 200 becomes 200 + 72 * 64 / 256 = 218 and 100 becomes 100
// - 28 * 64 / 256 = 93. Mask blackens the pixels equal to the colour and whitens the rest.
// ReplaceColor takes the new colour first, and 0x0000FF gives pure red.
INSTANTIATE_TEST_SUITE_P(
    Effects, FcBitmapChannelEffect,
    ::testing::Values(
        // v + 100 (255 - v) div 256: 0 -> 99, 200 -> 221.
        ChannelCase{"Lightness100", [](TfcBitmap& b) { b.Lightness(100); },
                    {{99, 160, 221}, {255, 177, 177}, {117, 136, 154}}},
        // v - v * 128 div 256 halves.
        ChannelCase{"LightnessMinus128", [](TfcBitmap& b) { b.Lightness(-128); },
                    {{0, 50, 100}, {128, 64, 64}, {15, 30, 45}}},
        ChannelCase{"LightnessMinus300ClampsToBlack", [](TfcBitmap& b) { b.Lightness(-300); },
                    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        ChannelCase{"Lightness300ClampsToWhite", [](TfcBitmap& b) { b.Lightness(300); },
                    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},
        // Below 127 moves down by |128 - v| * a / 256, from 127 up; 255 overflows and clamps.
        ChannelCase{"Contrast64", [](TfcBitmap& b) { b.Contrast(64); },
                    {{0, 93, 218}, {255, 127, 128}, {6, 43, 81}}},
        // 255: 127 * -128 / 256 = -63.5, truncated to -63.
        ChannelCase{"ContrastMinus128", [](TfcBitmap& b) { b.Contrast(-128); },
                    {{64, 114, 164}, {192, 127, 128}, {79, 94, 109}}},
        ChannelCase{"Invert", [](TfcBitmap& b) { b.Invert(); },
                    {{255, 155, 55}, {0, 128, 127}, {225, 195, 165}}},
        // B div 3 + G div 3 + R div 3.
        ChannelCase{"GrayScale", [](TfcBitmap& b) { b.GrayScale(); },
                    {{99, 99, 99}, {169, 169, 169}, {60, 60, 60}}},
        ChannelCase{"Saturation0IsGray", [](TfcBitmap& b) { b.Saturation(0); },
                    {{99, 99, 99}, {169, 169, 169}, {60, 60, 60}}},
        ChannelCase{"Saturation256KeepsColours", [](TfcBitmap& b) { b.Saturation(256); }, kChannelFixture},
        ChannelCase{"Saturation128", [](TfcBitmap& b) { b.Saturation(128); },
                    {{50, 100, 150}, {212, 148, 149}, {45, 60, 75}}},
        ChannelCase{"Saturation512Clamps", [](TfcBitmap& b) { b.Saturation(512); },
                    {{0, 101, 255}, {255, 85, 87}, {0, 60, 120}}},
        ChannelCase{"AddRGB", [](TfcBitmap& b) { b.AddRGB(10, -200, 100); },
                    {{100, 0, 210}, {255, 0, 138}, {130, 0, 100}}},
        // Offsets minus 192: red 0, green -192, blue +63.
        ChannelCase{"Colorize", [](TfcBitmap& b) { b.Colorize(192, 0, 255); },
                    {{63, 0, 200}, {255, 0, 128}, {93, 0, 90}}},
        ChannelCase{"ColorizeLeavesTransparentColour",
                    [](TfcBitmap& b) {
                        // Makes the middle pixel the transparent colour.
                        b.SetTransparentColor(FcToColor({255, 127, 128}));
                        // Colorize skips pixels equal to the transparent colour, so the middle
                        // pixel keeps (255, 127, 128) while the others shift as in the plain
                        // Colorize case.
                        b.Colorize(192, 0, 255);
                    },
                    {{63, 0, 200}, {255, 127, 128}, {93, 0, 90}}},
        ChannelCase{"Mask", [](TfcBitmap& b) { b.Mask(FcToColor({255, 127, 128})); },
                    {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}}},
        ChannelCase{"ReplaceColor", [](TfcBitmap& b) { b.ReplaceColor(0x0000FF, FcToColor({255, 127, 128})); },
                    {{0, 100, 200}, {0, 0, 255}, {30, 60, 90}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Neighbourhood and geometry effects, on gray fixtures ----

struct GrayCase {
    const char* name;
    // Dimensions of the gray input, whose values are listed row by row.
    int width, height;
    std::vector<int> input;
    std::function<void(TfcBitmap&)> apply;
    // Gray values expected after the effect. A -1 here would mean the channels drifted apart.
    std::vector<int> expected;
};
void PrintTo(const GrayCase& c, std::ostream* os) { *os << c.name; }

// Distinct values let every output be traced back to the neighbours that produced it.
const std::vector<int> kGrid3x3 = {10, 20, 30, 40, 50, 60, 70, 80, 90};
const std::vector<int> kGrid4x2 = {10, 20, 30, 40, 50, 60, 70, 80};
const std::vector<int> kGrid4x3 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

class FcBitmapGrayEffect : public ::testing::TestWithParam<GrayCase> {};

TEST_P(FcBitmapGrayEffect, GivesHandComputedPixels)
{
    const GrayCase& c = GetParam();
    // All three channels hold the same value, so one number per pixel describes the whole result.
    auto bitmap = MakeGray(c.width, c.height, c.input);
    c.apply(*bitmap);
    EXPECT_EQ(GraysOf(*bitmap), c.expected);
}

// For Sharpen1 at (0,0), the eight clamped neighbours are 10, 10, 20, 10, 20, 40, 40 and 50,
// summing to 200, so (2560 - 3200) / 128 = -5, clamped to 0. For Emboss at (0,0), (255 - 50 + 10)
// div 2 = 107. Wave's first argument chooses between wrapping and leaving uncovered pixels white,
// and a zero divisor leaves the grid untouched.
INSTANTIATE_TEST_SUITE_P(
    Effects, FcBitmapGrayEffect,
    ::testing::Values(
        // In place, top to bottom: each pixel reads its already blurred neighbours above and left.
        GrayCase{"Blur1", 3, 3, kGrid3x3, [](TfcBitmap& b) { b.Blur(1); }, {30, 40, 45, 55, 58, 63, 65, 68, 69}},
        GrayCase{"Blur0KeepsPixels", 3, 3, kGrid3x3, [](TfcBitmap& b) { b.Blur(0); }, kGrid3x3},
        GrayCase{"GaussianBlur0KeepsPixels", 3, 3, kGrid3x3, [](TfcBitmap& b) { b.GaussianBlur(0); }, kGrid3x3},
        GrayCase{"GaussianBlur1IsBlur1", 3, 3, kGrid3x3, [](TfcBitmap& b) { b.GaussianBlur(1); },
                 {30, 40, 45, 55, 58, 63, 65, 68, 69}},
        // (256 v - 16 * neighbours) / 128, in place, clamped coordinates.
        GrayCase{"Sharpen1", 3, 3, kGrid3x3, [](TfcBitmap& b) { b.Sharpen(1); }, {0, 11, 24, 39, 53, 66, 77, 88, 101}},
        GrayCase{"SharpenKeepsFlatArea", 2, 2, {77, 77, 77, 77}, [](TfcBitmap& b) { b.Sharpen(2); },
                 {77, 77, 77, 77}},
        // ((255 - below right) + v) div 2; the last row and column reuse themselves.
        GrayCase{"Emboss", 3, 2, {10, 20, 30, 40, 50, 60}, [](TfcBitmap& b) { b.Emboss(); },
                 {107, 107, 112, 122, 122, 127}},
        GrayCase{"EmbossFlatIsMidGray", 2, 2, {200, 200, 200, 200}, [](TfcBitmap& b) { b.Emboss(); },
                 {127, 127, 127, 127}},
        GrayCase{"FlipHorizontal", 3, 2, {1, 2, 3, 4, 5, 6}, [](TfcBitmap& b) { b.Flip(true); }, {3, 2, 1, 6, 5, 4}},
        GrayCase{"FlipVertical", 2, 3, {1, 2, 3, 4, 5, 6}, [](TfcBitmap& b) { b.Flip(false); }, {5, 6, 3, 4, 1, 2}},
        // About the middle (2, 1): the outer columns have no source and keep the top-left colour.
        GrayCase{"Rotate90FillsCornersWithTopLeft", 4, 2, kGrid4x2, [](TfcBitmap& b) { b.Rotate(-1, -1, 90); },
                 {10, 60, 20, 10, 10, 70, 30, 10}},
        GrayCase{"Rotate180MirrorsThroughCentre", 4, 2, kGrid4x2, [](TfcBitmap& b) { b.Rotate(-1, -1, 180); },
                 {80, 70, 60, 50, 40, 30, 20, 10}},
        GrayCase{"Rotate0KeepsPixels", 4, 2, kGrid4x2, [](TfcBitmap& b) { b.Rotate(-1, -1, 0); }, kGrid4x2},
        // Row shifts round(sin(y)): 0, 1, 1; column shifts round(sin(x)): 0, 1, 1, 0.
        GrayCase{"WaveLeavesOutsideWhite", 4, 3, kGrid4x3, [](TfcBitmap& b) { b.Wave(false, 1, 1, 1); },
                 {1, 6, 7, 4, 6, 11, 12, 255, 10, 255, 255, 255}},
        GrayCase{"WaveWraps", 4, 3, kGrid4x3, [](TfcBitmap& b) { b.Wave(true, 1, 1, 1); },
                 {1, 6, 7, 4, 6, 11, 12, 5, 10, 3, 4, 9}},
        GrayCase{"WaveWrapsNegativeShifts", 4, 3, kGrid4x3, [](TfcBitmap& b) { b.Wave(true, -1, 1, 1); },
                 {1, 10, 11, 4, 8, 1, 2, 7, 12, 5, 6, 11}},
        GrayCase{"WaveNeedsBothDivisors", 4, 3, kGrid4x3, [](TfcBitmap& b) { b.Wave(true, 5, 0, 1); }, kGrid4x3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FcBitmap, SpongeTakesScriptedNeighboursInPlace)
{
    auto bitmap = MakeGray(2, 2, {10, 20, 30, 40});
    // Per pixel: b := Random(range), then the x and y draws below 2b (none when b is 0).
    std::deque<int> answers = {1, 0, 0, /**/ 1, 1, 0, /**/ 0, /**/ 2, 3, 3};
    std::vector<int> ranges;
    // Stands in for the platform's random source for this scope. It records each range asked for
    // and answers from the script in order.
    platform::ScopedRandomSource random([&](int range) {
        ranges.push_back(range);
        const int v = answers.front();
        answers.pop_front();
        return v;
    });
    // Sponge(3) asks Random(3) once per pixel. A nonzero b then asks twice more with range 2b, so
    // b = 1 gives ranges 2, 2 and b = 2 gives 4, 4.
    bitmap->Sponge(3);
    // (0,0) <- (1,1); (1,0) <- (1,1); (0,1) stays; (1,1) <- (0,0), already sponged.
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{40, 40, 30, 40}));
    // The recorded ranges prove the order and number of draws, not only the resulting pixels.
    EXPECT_EQ(ranges, (std::vector<int>{3, 2, 2, 3, 2, 2, 3, 3, 4, 4}));
}

TEST(FcBitmap, SpongeZeroKeepsPixels)
{
    auto bitmap = MakeGray(2, 1, {10, 20});
    // With a zero amount, the pixels must come back unchanged.
    bitmap->Sponge(0);
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{10, 20}));
}

// ---- Alpha blend ----

TEST(FcBitmap, AlphaBlendMovesTowardsTheOtherTruncatingToZero)
{
    auto bitmap = MakeGray(4, 1, {10, 200, 0, 255});
    auto other = MakeGray(4, 1, {200, 10, 255, 0});
    // Each value moves v + 128 * (other - v) / 256: 10 becomes 10 + 95 = 105, and 0 becomes 0 +
    // 127.5, truncated to 127.
    bitmap->AlphaBlend(*other, 128, false);
    // 255 + 128 * -255 / 256 = 255 - 127.5, truncated towards zero.
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{105, 105, 127, 128}));
}

TEST(FcBitmap, AlphaBlendOfOtherSizeNeedsStretching)
{
    auto bitmap = MakeGray(2, 2, {0, 0, 0, 0});
    auto other = MakeGray(1, 1, {200});
    try {
        // The sizes differ and stretching is off, so the blend must refuse.
        bitmap->AlphaBlend(*other, 256, false);
        FAIL() << "no error";
    } catch (const platform::EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "In Alpha Blend, Blend Bitmap must be same dimensions as Current Bitmap");
    }
    // The failed blend leaves the pixels as they were.
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{0, 0, 0, 0}));
    // With stretching on, the 1x1 source covers all four pixels: 0 + 64 * 200 / 256 = 50.
    bitmap->AlphaBlend(*other, 64, true);
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{50, 50, 50, 50}));
    EXPECT_EQ(other->Width(), 1) << "the other bitmap is left as it was";
}

TEST(FcBitmap, AlphaBlendSkipsTransparentOthersTopLeftColour)
{
    auto bitmap = MakeGray(3, 1, {100, 100, 100});
    auto other = MakeGray(3, 1, {0, 200, 0});
    // The other bitmap's top-left colour, 0, becomes transparent, so its pixels equal to 0 take no
    // part in the blend.
    other->SetTransparent(true);
    bitmap->AlphaBlend(*other, 128, false);
    // Only the middle pixel blends, 100 + 128 * 100 / 256 = 150. The outer pixels under the
    // transparent 0 stay at 100.
    EXPECT_EQ(GraysOf(*bitmap), (std::vector<int>{100, 150, 100}));
}

// ---- Smooth stretching ----

TEST(FcBitmap, SmoothStretchWeighsFourPixelsInFixedPoint)
{
    auto source = MakeGray(2, 2, {0, 100, 200, 40});
    TfcBitmap target;
    target.SetSize(3, 3);
    // Fills the target at the size it already has. The source keeps its own size.
    source->SmoothStretchInto(target);
    // Steps of 32768 div 3 = 10922; e.g. the middle: (100*7281 + 200*7282 + 40*3640) div 32768 = 71.
    EXPECT_EQ(GraysOf(target), (std::vector<int>{0, 33, 66, 66, 71, 75, 133, 108, 84}));
}

TEST(FcBitmap, SmoothStretchKeepsChannelsApart)
{
    auto source = MakeBitmap(2, 1, {{0, 255, 10}, {255, 0, 10}});
    TfcBitmap target;
    target.SetSize(4, 1);
    // Stepping 1/4 across two columns: at x = 1, blue is 255 * 0.25 = 63.75, truncated to 63. Red
    // stays 10 because both sources agree.
    source->SmoothStretchInto(target);
    // Quarter steps that never reach the last source column.
    EXPECT_EQ(PixelsOf(target), (std::vector<TfcColor>{{0, 255, 10}, {63, 191, 10}, {127, 127, 10}, {191, 63, 10}}));
}

TEST(FcBitmap, SmoothStretchOfOnePixelStaysInsideTheSource)
{
    auto source = MakeBitmap(1, 1, {{1, 2, 3}});
    TfcBitmap target;
    target.SetSize(3, 2);
    // A single source pixel must be sampled without reading a neighbour outside the 1x1 source.
    source->SmoothStretchInto(target);
    // Every target pixel therefore equals the one source pixel.
    EXPECT_EQ(PixelsOf(target), std::vector<TfcColor>(6, TfcColor{1, 2, 3}));
}

// ---- Drawing ----

using platform::clBlack;
using platform::clBlue;
using platform::clLime;
using platform::clRed;
using platform::clWhite;
using platform::Rect;
using platform::TBitmap;
using platform::TCanvas;
using testsupport::PixelMap;

// Gray, which is none of the fixture colours, so untouched target pixels show as '-'.
constexpr TColor clGround = 0x808080;  // what the target shows before drawing
// PixelMap writes one character per pixel through this table, one line per row.
const std::map<TColor, char> kBitmapLegend = {{clGround, '-'}, {clWhite, '.'}, {clRed, 'R'},
                                        {clBlue, 'B'}, {clBlack, '#'}, {clLime, 'G'}};

class FcBitmapDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 6x3 target, large enough that draws at an offset leave visible ground around them.
        target = QImage(6, 3, QImage::Format_RGB32);
        target.fill(platform::ColorToQRgb(clGround));
        // Everything the canvas draws lands in target, which Map and At read back.
        canvas.SetImage(&target);
    }
    std::string Map() const { return PixelMap(target, kBitmapLegend); }
    // Reads one target pixel back as a platform TColor for exact comparison.
    TColor At(int x, int y) const { return platform::QRgbToColor(target.pixel(x, y)); }

    // Red red / blue white: the top-left colour repeats once so transparency has two pixels to hide.
    static std::unique_ptr<TfcBitmap> Fixture()
    {
        // Pixels row by row: red, lime on top, then blue, red below.
        return MakeBitmap(2, 2, {ColorToFc(clRed), ColorToFc(clLime), ColorToFc(clBlue), ColorToFc(clRed)});
    }

    QImage target;
    TCanvas canvas;
};

TEST_F(FcBitmapDraw, SameSizeIsAPlainCopy)
{
    auto bitmap = Fixture();
    // A draw at (1,1) copies the 2x2 pixels unchanged, with no stretching.
    canvas.Draw(1, 1, *bitmap);
    EXPECT_EQ(Map(),
              "------\n"
              "-RG---\n"
              "-BR---\n");
}

TEST_F(FcBitmapDraw, TransparentHidesTheTopLeftColourWhenNoneIsSet)
{
    auto bitmap = Fixture();
    // No transparent colour is set, so the top-left red is hidden in both places it appears.
    bitmap->SetTransparent(true);
    canvas.Draw(1, 1, *bitmap);
    EXPECT_EQ(Map(),
              "------\n"
              "--G---\n"
              "-B----\n");
    // An explicit colour replaces the top-left default: blue is now hidden and both reds show.
    bitmap->SetTransparentColor(clBlue);
    canvas.Draw(3, 1, *bitmap);
    EXPECT_EQ(Map(),
              "------\n"
              "--GRG-\n"
              "-B--R-\n");
}

TEST_F(FcBitmapDraw, MaskBitmapFollowsThePixels)
{
    auto bitmap = Fixture();
    // '#' marks the pixels of the transparent colour (the top-left red) and '.' all others.
    const QImage first = bitmap->MaskBitmap().Image();
    EXPECT_EQ(PixelMap(first, kBitmapLegend), "#.\n.#\n");
    EXPECT_EQ(bitmap->MaskBitmap().PixelFormat(), platform::TPixelFormat::pf1bit);
    // A direct pixel write does not notify, so Changed is called to have the mask rebuilt.
    bitmap->Pixel(1, 0) = ColorToFc(clRed);
    bitmap->Changed();
    EXPECT_EQ(PixelMap(bitmap->MaskBitmap().Image(), kBitmapLegend), "##\n.#\n");
    // Setting a transparent colour rebuilds the mask by itself, with no Changed call: only blue is
    // now masked.
    bitmap->SetTransparentColor(clBlue);
    EXPECT_EQ(PixelMap(bitmap->MaskBitmap().Image(), kBitmapLegend), "..\n#.\n");
}

TEST_F(FcBitmapDraw, StretchPicksNearestPixels)
{
    auto bitmap = Fixture();
    // A 2x2 bitmap fills a 4x3 rectangle. Columns and rows repeat their nearest source pixel, and
    // columns 4 and 5 are left as ground.
    canvas.StretchDraw(Rect(0, 0, 4, 3), *bitmap);
    EXPECT_EQ(Map(),
              "RRGG--\n"
              "BBRR--\n"
              "BBRR--\n");
}

TEST_F(FcBitmapDraw, TransparentStretchKeepsTheBackground)
{
    auto bitmap = Fixture();
    bitmap->SetTransparent(true);
    // The hidden reds keep the ground under them at every stretched position too.
    canvas.StretchDraw(Rect(0, 0, 4, 3), *bitmap);
    EXPECT_EQ(Map(),
              "--GG--\n"
              "BB----\n"
              "BB----\n");
}

TEST_F(FcBitmapDraw, SmoothStretchBlendsNeighbours)
{
    auto bitmap = MakeGray(2, 1, {0, 255});
    bitmap->SetSmoothStretching(true);
    // The source spans target x = 1 to 4, and the result follows the quarter steps of
    // SmoothStretchInto: 0, 63, 127, 191.
    canvas.StretchDraw(Rect(1, 0, 5, 1), *bitmap);
    // Pixels outside the rectangle must not be painted by the blending.
    EXPECT_EQ(At(0, 0), clGround);
    EXPECT_EQ((std::vector<TColor>{At(1, 0), At(2, 0), At(3, 0), At(4, 0)}),
              (std::vector<TColor>{0x000000, 0x3F3F3F, 0x7F7F7F, 0xBFBFBF}));
    EXPECT_EQ(At(5, 0), clGround);
}

TEST_F(FcBitmapDraw, SmoothTransparentStretchHidesTheTopLeftColour)
{
    auto bitmap = MakeBitmap(2, 1, {ColorToFc(clRed), ColorToFc(clRed)});
    bitmap->SetSmoothStretching(true);
    bitmap->SetTransparent(true);
    // Both pixels match the top-left colour, so blending must not leak any tint of it.
    canvas.StretchDraw(Rect(0, 0, 5, 2), *bitmap);
    EXPECT_EQ(Map(),
              "------\n"
              "------\n"
              "------\n");
}

TEST_F(FcBitmapDraw, TileRepeatsFromTheRectanglesCorner)
{
    auto bitmap = Fixture();
    // Tiles start at the rectangle's corner (1, 0) and are cut at its right edge, 6. Column 0
    // stays as ground.
    bitmap->TileDraw(canvas, Rect(1, 0, 6, 3));
    EXPECT_EQ(Map(),
              "-RGRGR\n"
              "-BRBRB\n"
              "-RGRGR\n");
}

TEST_F(FcBitmapDraw, CanvasDrawsOnThePixelMemory)
{
    auto bitmap = Fixture();
    bitmap->Canvas().Brush().SetColor(clWhite);
    // The right and bottom edges are exclusive, so only column 1, rows 0 and 1, turn white.
    bitmap->Canvas().FillRect(Rect(1, 0, 2, 2));
    EXPECT_EQ(bitmap->Pixel(1, 0), ColorToFc(clWhite));
    EXPECT_EQ(bitmap->Pixel(1, 1), ColorToFc(clWhite));
    // A pixel outside the filled rectangle keeps its colour.
    EXPECT_EQ(bitmap->Pixel(0, 1), ColorToFc(clBlue));
}

// ---- Conversions ----

TEST(FcBitmapAssign, FromPlatformBitmapTakesPixelsFormatAndTransparency)
{
    TBitmap source(3, 1, platform::TPixelFormat::pf8bit);
    source.Canvas().SetPixel(0, 0, 0x123456);
    // Pixel 1 is never set and is expected to come through as white.
    source.Canvas().SetPixel(2, 0, clRed);
    source.SetTransparent(true);
    TfcBitmap bitmap;
    int notices = 0;
    // Counts the change notices sent by Assign.
    bitmap.OnChange = [&](platform::TObject*) { ++notices; };
    bitmap.Assign(&source);
    // One notice for the whole assign, though size, pixels and flags all change.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<TfcColor>{ColorToFc(0x123456), ColorToFc(clWhite), ColorToFc(clRed)}));
    // Width 3 gives the padded stride of 12.
    EXPECT_EQ(bitmap.RowInc(), 12);
    EXPECT_TRUE(bitmap.Transparent());
    // The source's 8-bit format is remembered, although the pixels are stored at 24 bits.
    EXPECT_EQ(bitmap.PixelFormat(), platform::TPixelFormat::pf8bit);

    TBitmap back;
    // AssignTo hands the remembered 8-bit format back to the platform bitmap.
    bitmap.AssignTo(&back);
    EXPECT_EQ(back.PixelFormat(), platform::TPixelFormat::pf8bit) << "the source's format is given back";
}

TEST(FcBitmapAssign, NothingOrAnEmptyBitmapClears)
{
    auto bitmap = MakeGray(2, 2, {1, 2, 3, 4});
    int notices = 0;
    bitmap->OnChange = [&](platform::TObject*) { ++notices; };
    // A null source clears the bitmap and still sends exactly one notice.
    bitmap->Assign(nullptr);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(notices, 1);
    bitmap->SetSize(1, 1);
    TBitmap empty;
    // An empty platform bitmap also leaves this one empty.
    bitmap->Assign(&empty);
    EXPECT_TRUE(bitmap->Empty());
}

TEST(FcBitmapAssign, ToPlatformBitmapGivesPixelsAndTheColourInForce)
{
    auto bitmap = MakeBitmap(2, 1, {ColorToFc(clBlue), ColorToFc(clLime)});
    bitmap->SetTransparent(true);
    TBitmap target;
    // An assigned target is always 24-bit here, because this bitmap was never given another
    // format.
    bitmap->AssignTo(&target);
    ASSERT_EQ(target.Width(), 2);
    EXPECT_EQ(target.PixelFormat(), platform::TPixelFormat::pf24bit);
    EXPECT_EQ(target.Canvas().Pixel(0, 0), clBlue);
    EXPECT_EQ(target.Canvas().Pixel(1, 0), clLime);
    EXPECT_TRUE(target.Transparent());
    // "None" would make a platform bitmap hide white; it gets the top-left colour instead.
    EXPECT_EQ(target.TransparentColor(), clBlue);

    // An explicitly set colour is passed on as it is.
    bitmap->SetTransparentColor(clLime);
    bitmap->AssignTo(&target);
    EXPECT_EQ(target.TransparentColor(), clLime);
}

TEST(FcBitmapAssign, ToAnotherFcBitmapCopiesEverything)
{
    auto source = MakeGray(3, 2, {1, 2, 3, 4, 5, 6});
    source->SetTransparent(true);
    source->SetTransparentColor(clLime);
    // The smooth-stretching flag is among the settings expected to be copied.
    source->SetSmoothStretching(true);
    TfcBitmap copy;
    copy.Assign(source.get());
    EXPECT_EQ(GraysOf(copy), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparentColor(), clLime);
    EXPECT_TRUE(copy.SmoothStretching());
    source->Invert();
    // Inverting the source would turn 1 into 254 if the pixel memory were shared.
    EXPECT_EQ(copy.Pixel(0, 0).b, 1) << "a copy, not a shared memory";
}

TEST(FcBitmapAssign, OtherGraphicIsDrawn)
{
    TBitmap pixels(2, 1, platform::TPixelFormat::pf24bit);
    pixels.Canvas().SetPixel(1, 0, clRed);
    platform::TJPEGImage jpeg;
    // The pixels go into a non-bitmap graphic first, so Assign takes its drawing path rather than
    // the bitmap path.
    jpeg.Assign(&pixels);
    TfcBitmap bitmap;
    bitmap.Assign(&jpeg);
    // The unset left pixel comes through as white and the set one as red.
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<TfcColor>{ColorToFc(clWhite), ColorToFc(clRed)}));
}

TEST(FcBitmapAssign, StreamGoesThroughAPlatformBitmap)
{
    auto bitmap = MakeGray(3, 2, {0, 50, 100, 150, 200, 250});
    QBuffer buffer;
    // Opened for both writing and reading, so a single buffer serves the whole round trip.
    buffer.open(QIODevice::ReadWrite);
    bitmap->SaveToStream(buffer);
    // Rewinds to the start; without this, the load would begin at the end of what was just
    // written.
    buffer.seek(0);
    TfcBitmap loaded;
    loaded.LoadFromStream(buffer);
    // The gray values survive saving and loading unchanged.
    EXPECT_EQ(GraysOf(loaded), (std::vector<int>{0, 50, 100, 150, 200, 250}));
}

}  // namespace
}  // namespace widgets
