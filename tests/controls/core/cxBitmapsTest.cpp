/*
 * Exercises the library's bitmap classes and the compressed stream form they save to. Helpers turn
 * a bitmap into top-down colours, into saved bytes and back from bytes, so each test can compare
 * pixels or bytes directly. The tests cover change notices held back by a lock, sizes with a zero
 * side, quarter turns, the XDBM block layout with its runs, malformed blocks that must throw and
 * leave the target untouched, and the alpha effects with worked pixel values. Quad values are
 * given in blue, green, red, alpha order, so Quad(0, 0, 255, 0) is red.
 */
#include "controls/core/cxGraphics.h"

#include "PixelMap.h"
#include "cxTestQuads.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace cx;
using namespace platform;
using cxtest::Quad;
using testsupport::PixelMap;

namespace {

// Reads the pixels with the top row first, so index y * width + x is pixel (x, y); the drop-shadow
// check relies on that order.
TRGBColors TopDown(const TBitmap& bitmap)
{
    TRGBColors colors;
    GetBitmapColors(bitmap, colors, true);
    return colors;
}

// Writes the bitmap through its own stream writer into memory and returns the bytes, so the
// compressed and plain forms can be compared by size and signature.
QByteArray Saved(const TBitmap& bitmap)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(buffer);
    return buffer.data();
}

// The buffer is opened read-only after setData, so reading starts at offset 0 of the given bytes.
void Load(TBitmap& bitmap, const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    bitmap.LoadFromStream(buffer);
}

// ---- change batching ------------------------------------------------------------------------

TEST(CxBitmapTest, LockedChangesArriveAsOneNoticeAndOnlyWhenSomethingChanged)
{
    // Between LockChanges and UnlockChanges the two resizes raise no notice, and unlocking gives
    // exactly one; a lock with no change gives none, while UnlockChanges(true) notifies even
    // though nothing changed.
    TcxBitmap bitmap(2, 2, TPixelFormat::pf24bit);
    int notices = 0;
    bitmap.OnChange = [&](TObject*) { ++notices; };
    bitmap.LockChanges();
    bitmap.SetSize(3, 3);
    bitmap.SetSize(4, 3);
    EXPECT_EQ(notices, 0);
    bitmap.UnlockChanges();
    EXPECT_EQ(notices, 1);
    bitmap.LockChanges();
    bitmap.UnlockChanges();
    EXPECT_EQ(notices, 1);
    bitmap.LockChanges();
    bitmap.UnlockChanges(true);
    EXPECT_EQ(notices, 2);
}

// A side of 0 empties the bitmap but keeps the other side: setting the missing one gives the whole size.
TEST(CxBitmapTest, ASideOfZeroKeepsTheOtherSide)
{
    TcxBitmap bitmap(2, 2, TPixelFormat::pf24bit);
    // A negative width is taken as 0, so the bitmap is empty yet keeps its height 10; setting the
    // width to 16 then gives a 16 x 10 image without the height being set again.
    bitmap.SetSize(-5, 10);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 10);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetWidth(16);
    EXPECT_EQ(bitmap.Width(), 16);
    EXPECT_EQ(bitmap.Height(), 10);
    ASSERT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitmap.Canvas().Pixel(15, 9), clWhite);  // new pixels are white
    bitmap.SetHeight(0);
    EXPECT_EQ(bitmap.Width(), 16);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(CxBitmapTest, QuarterTurnsSwapTheSidesAndTurnBack)
{
    TcxBitmap bitmap(2, 3, TPixelFormat::pf32bit);
    // Red at the top-left and blue at the bottom-right make the round trip catch a turn in the
    // wrong direction, which an image of one colour would not.
    bitmap.Canvas().SetPixel(0, 0, clRed);
    bitmap.Canvas().SetPixel(1, 2, clBlue);
    const TRGBColors before = TopDown(bitmap);
    // raPlus90 swaps the sides, so 2 x 3 becomes 3 x 2; turning back by raMinus90 must restore the
    // exact pixels.
    bitmap.RotateImage(raPlus90);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    bitmap.RotateImage(raMinus90);
    EXPECT_EQ(TopDown(bitmap), before);
}

TEST(CxBitmap32Test, AnotherPixelFormatIsRefused)
{
    // A new 32-bit bitmap with the flag true starts with every byte 0, alpha included, and reports
    // no alpha; asking for 24 bits throws EdxException instead of converting.
    TcxBitmap32 bitmap(2, 2, true);
    EXPECT_EQ(TopDown(bitmap)[0], Quad(0, 0, 0, 0));
    EXPECT_FALSE(bitmap.HasAlpha());
    EXPECT_THROW(bitmap.SetPixelFormat(TPixelFormat::pf24bit), EdxException);
}

// ---- the compressed stream form -------------------------------------------------------------

QByteArray Block(const std::vector<unsigned char>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

TEST(CompressedStreamTest, LongRepeatsSplitIntoRunsOfAtMost125Blocks)
{
    QByteArray plain("ab");  // the lead: 302 mod 4
    for (int i = 0; i < 300; ++i) plain.append("\x01\x02\x03\x04", 4);
    // With a block size of 4, the 300 equal blocks need three runs, 125 + 125 + 50, since one run
    // counts at most 125 blocks.
    const QByteArray block = CompressBitmapData(plain, 4);
    // Offsets 4 to 7 hold the signature XDBM and offset 8 the version 2; the coded data starts at
    // offset 10.
    EXPECT_EQ(block.mid(4, 6), QByteArray("XDBM\x02\x00", 6));
    // The coded data opens with the block size 4 and the lead length 2, then the two lead bytes,
    // then each run as a count followed by one block.
    EXPECT_EQ(block.mid(10), Block({4, 2, 'a', 'b', 125, 1, 2, 3, 4, 125, 1, 2, 3, 4, 50, 1, 2, 3, 4}));
    // Byte 0 holds the length of what follows the 10-byte header, here 19.
    EXPECT_EQ(std::uint8_t(block[0]), block.size() - 10);
}

TEST(CompressedStreamTest, ALiteralRunGivesBackTheBlockThatStartsARepeat)
{
    const QByteArray plain = Block({'P', 'Q', 'R', 'R', 'R'});
    const QByteArray block = CompressBitmapData(plain, 1);
    // With block size 1, P and Q form a literal run, 0x82 marking a literal of two bytes, and the
    // first R is left to the repeat so that all three R's are coded as 3, 'R'.
    EXPECT_EQ(block.mid(10), Block({1, 0, 0x82, 'P', 'Q', 3, 'R'}));
    QBuffer buffer;
    buffer.setData(block + "tail");
    buffer.open(QIODevice::ReadOnly);
    QByteArray back;
    ASSERT_TRUE(ReadCompressedBlock(buffer, back));
    EXPECT_EQ(back, plain);
    // The bytes appended after the block check that the reader stops at the end that byte 0
    // declares.
    EXPECT_EQ(buffer.pos(), block.size());  // the block is read, nothing after it
}

TEST(CompressedStreamTest, AlphaSurvivesTheCompressedFormAndPlainDataStillReads)
{
    TcxBitmap32 bitmap(5, 4, true);
    TRGBColors pixels(20, Quad(10, 20, 30, 40));
    // One pixel of another colour and full alpha breaks the repeat, so both alpha values must come
    // back.
    pixels[7] = Quad(1, 2, 3, 255);
    bitmap.SetPixels(pixels);
    bitmap.SetCompressData(true);
    const QByteArray compressed = Saved(bitmap);
    EXPECT_EQ(compressed.mid(4, 4), "XDBM");
    // Twenty equal pixels compress to fewer bytes than the same bitmap saves to uncompressed.
    EXPECT_LT(compressed.size(), Saved(TcxBitmap32(5, 4)).size());
    TcxBitmap read;
    // A plain TcxBitmap reads the compressed form and takes on the 32-bit format, so the format
    // travels with the data.
    Load(read, compressed);
    EXPECT_EQ(read.PixelFormat(), TPixelFormat::pf32bit);
    TRGBColors back;
    GetBitmapColors(read, back, false);
    EXPECT_EQ(back, pixels);

    // Data saved by a plain TBitmap has no XDBM signature and still loads into a TcxBitmap.
    TBitmap plain(3, 1, TPixelFormat::pf24bit);
    plain.Canvas().SetPixel(2, 0, clRed);
    TcxBitmap fromPlain;
    Load(fromPlain, Saved(plain));
    EXPECT_EQ(fromPlain.Canvas().Pixel(2, 0), clRed);
}

TEST(CompressedStreamTest, VersionOneCodesSingleBytes)
{
    // A version 1 block with its header written out by hand; byte 0 is patched below with the size
    // of the coded part.
    QByteArray block = Block({0, 0, 0, 0, 'X', 'D', 'B', 'M', 1, 0, 0x82, 'a', 'b', 3, 'c'});
    block[0] = char(block.size() - 10);
    QBuffer buffer;
    buffer.setData(block);
    buffer.open(QIODevice::ReadOnly);
    QByteArray plain;
    // In version 1 the coded data starts right after the version with no block size or lead, so
    // runs count single bytes: the literal gives ab and 3, 'c' gives ccc.
    ASSERT_TRUE(ReadCompressedBlock(buffer, plain));
    EXPECT_EQ(plain, "abccc");
}

struct BadBlock {
    const char* name;
    std::vector<unsigned char> bytes;  // a size of 0xEE is replaced by the true size
    bool streamError;                  // else any error of the bitmap reader
};

class BadCompressedStreamTest : public ::testing::TestWithParam<BadBlock> {};

TEST_P(BadCompressedStreamTest, IsAnErrorAndLeavesTheBitmapAlone)
{
    QByteArray data = Block(GetParam().bytes);
    // The size field is patched to the bytes after the 10-byte header, so a case fails on its runs
    // and not on a size mismatch.
    if (std::uint8_t(data[0]) == 0xEE) data[0] = char(data.size() - 10);
    TcxBitmap bitmap(2, 1, TPixelFormat::pf24bit);
    bitmap.Canvas().SetPixel(1, 0, clBlue);
    // Cases marked streamError must throw EReadError; the others only need some Exception from the
    // bitmap reader.
    if (GetParam().streamError)
        EXPECT_THROW(Load(bitmap, data), EReadError);
    else
        EXPECT_THROW(Load(bitmap, data), Exception);
    // After the throw the bitmap is still 2 wide with its blue pixel, so the failed load has not
    // replaced the image partway.
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), clBlue);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadCompressedStreamTest,
    ::testing::Values(
        BadBlock{"SizeBeyondTheStream", {0x40, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 4, 0}, true},
        BadBlock{"HugeSize", {0xFF, 0xFF, 0xFF, 0x7F, 'X', 'D', 'B', 'M', 2, 0, 4, 0}, true},
        BadBlock{"LiteralRunPastTheEnd", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 1, 0, 0x85, 'a', 'b'}, true},
        BadBlock{"RepeatRunWithoutItsBlock", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 4, 0, 10, 'a', 'b'}, true},
        BadBlock{"LeadPastTheEnd", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 4, 3, 'a'}, true},
        BadBlock{"NoBlockSize", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 0, 0, 5, 'a'}, true},
        BadBlock{"HeaderCutShort", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0}, true},
        BadBlock{"UnknownVersionReadsEmptyData", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 9, 0, 1, 2, 3}, false},
        BadBlock{"DecodedDataIsNoPicture", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 1, 0, 100, 'B'}, false},
        // A bitmap file declaring 16 bytes whose runs go on far past them.
        BadBlock{"RunsPastTheDeclaredFileSize",
                 {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 1, 0, 0x86, 'B', 'M', 16, 0, 0, 0, 125, 'x', 125, 'x'},
                 true},
        BadBlock{"PlainDataThatIsNoBitmapFile", {0xEE, 0, 0, 0, 'X', 'D', 'B', 'M', 2, 0, 1, 0, 125, 'x'}, true},
        BadBlock{"WrongSignatureIsPlainGarbage", {10, 0, 0, 0, 'X', 'D', 'B', 'N', 2, 0, 4, 0}, false}),
    [](const auto& info) { return info.param.name; });

// ---- effects --------------------------------------------------------------------------------

struct EffectCase {
    const char* name;
    TcxAlphaEffect effect;
    TRGBQuad pixel;
    TRGBQuad want;
};

class AlphaEffectTest : public ::testing::TestWithParam<EffectCase> {};

// Pixel 0 is the case's pixel, pixel 1 is red and transparent by colour.
TEST_P(AlphaEffectTest, ChangesThePixelAndLeavesTransparentOnesAsTheEffectSays)
{
    TcxAlphaBitmap bitmap(2, 1);
    bitmap.SetPixels({GetParam().pixel, Quad(0, 0, 255, 0)});
    bitmap.TransparentColors().push_back(0xFF0000);  // red as blue, green, red
    bitmap.ApplyEffect(GetParam().effect);
    TRGBColors pixels;
    bitmap.GetPixels(pixels);
    EXPECT_EQ(pixels[0], GetParam().want);
}

// Each case applies one effect and checks pixel 0 only; for the gray case, (10 + 20 + 40) / 3 is
// 23 after truncation, set on all three colour channels while alpha 9 stays.
INSTANTIATE_TEST_SUITE_P(
    Table, AlphaEffectTest,
    ::testing::Values(
        EffectCase{"WashedOutOpaqueLightens", aeWashedOut, Quad(0, 100, 255, 255), Quad(77, 147, 255, 255)},
        EffectCase{"WashedOutTranslucentFades", aeWashedOut, Quad(0, 100, 255, 128), Quad(0, 78, 200, 100)},
        EffectCase{"GrayAverages", aeGray, Quad(10, 20, 40, 9), Quad(23, 23, 23, 9)},
        EffectCase{"OpaqueSetsAlpha", aeOpaque, Quad(1, 2, 3, 0), Quad(1, 2, 3, 255)},
        EffectCase{"MaskMakesOthersClear", aeMask, Quad(1, 2, 3, 4), Quad(0, 0, 0, 0)},
        EffectCase{"FadedIsLuminance", aeFaded, Quad(100, 50, 200, 7), Quad(101, 101, 101, 7)},
        EffectCase{"DisabledWeighsGreen", aeDisabled, Quad(100, 50, 200, 7), Quad(72, 72, 72, 7)},
        EffectCase{"TransparencyFromColourMakesOpaque", aeTransparentFromColor, Quad(1, 2, 3, 0), Quad(1, 2, 3, 255)},
        EffectCase{"TransparencyFromColourKeepsAlpha", aeTransparentFromColor, Quad(1, 2, 3, 9), Quad(1, 2, 3, 9)},
        EffectCase{"ClearFillsWithTheBackground", aeClear, Quad(1, 2, 3, 4), Quad(0, 0, 0, 0)},
        EffectCase{"AlphaReset", aeAlphaReset, Quad(1, 2, 3, 4), Quad(1, 2, 3, 0)}),
    [](const auto& info) { return info.param.name; });

// Pixels 0 and 2 are red and pixel 1 green; after aeMask each red pixel becomes opaque white and
// the green one all zero.
TEST(AlphaBitmapTest, MaskOfARedTransparentColourIsWhiteWhereRedWas)
{
    TcxAlphaBitmap bitmap(3, 1);
    bitmap.SetPixels({Quad(0, 0, 255, 0), Quad(0, 255, 0, 0), Quad(0, 0, 255, 0)});
    bitmap.SetTransparentColor(clRed);
    bitmap.ApplyEffect(aeMask);
    TRGBColors pixels;
    bitmap.GetPixels(pixels);
    EXPECT_EQ(pixels, (TRGBColors{Quad(255, 255, 255, 255), Quad(0, 0, 0, 0), Quad(255, 255, 255, 255)}));
}

TEST(AlphaBitmapTest, SoiledIsGrayBlendedWithTheShadowColour)
{
    TcxAlphaBitmap bitmap(1, 1);
    bitmap.SetPixels({Quad(100, 50, 200, 255)});
    bitmap.ApplyEffect(aeSoiled);
    TRGBQuad want = Quad(101, 101, 101, 255);
    // The expected pixel is built with the same blend the effect is checked against: the gray 101
    // that aeFaded gives for this pixel, blended with the shadow colour at alpha 192 and a weight
    // of 238.
    BlendPixel(ColorAsRGBQuad(clBtnShadow, 192), want, 238);
    TRGBColors pixels;
    bitmap.GetPixels(pixels);
    EXPECT_EQ(pixels[0], want);
}

TEST(AlphaBitmapTest, CheckerAlternatesEveryStepFromTheBottomLeft)
{
    TcxAlphaBitmap bitmap(4, 2);
    bitmap.ClearImage();
    // White and red alternate every 2 pixels; with 4 columns and 2 rows the step splits only the
    // columns, so both rows read the same.
    bitmap.SetCheckerColors(Quad(255, 255, 255, 255), 255, Quad(0, 0, 255, 255), 255, 2);
    bitmap.ApplyEffect(aeChecker);
    EXPECT_EQ(PixelMap(bitmap.Image(), {{clWhite, '.'}, {clRed, 'R'}}), "..RR\n..RR\n");
}

TEST(AlphaBitmapTest, ClearingWithAnOpaqueBackgroundFillsWithIt)
{
    // ResizeAndClear fills all three pixels with the background given to the constructor, not with
    // zeros.
    TcxAlphaBitmap bitmap(2, 1, Quad(1, 2, 3, 4));
    bitmap.ResizeAndClear(3, 1);
    TRGBColors pixels;
    bitmap.GetPixels(pixels);
    EXPECT_EQ(pixels, TRGBColors(3, Quad(1, 2, 3, 4)));
}

TEST(AlphaBitmapTest, DropShadowMarksWhereTheMaskMovesOffTheGlyph)
{
    // A glyph at (1, 1) on a clear background and its mask (white where transparent).
    TcxAlphaBitmap glyph(3, 3);
    TcxAlphaBitmap mask(3, 3);
    TRGBColors pixels(9, Quad(0, 0, 0, 0));
    pixels[4] = Quad(255, 0, 0, 255);
    glyph.SetPixels(pixels);
    TRGBColors maskPixels(9, Quad(255, 255, 255, 255));
    maskPixels[4] = Quad(0, 0, 0, 0);
    mask.SetPixels(maskPixels);
    // The shadow is drawn in red at offset 1; the mask is white everywhere except under the glyph
    // pixel.
    glyph.DrawDropShadow(mask, 1, true, clRed);
    // The offset enlarges the bitmap by 1, so 3 x 3 becomes 4 x 4.
    ASSERT_EQ(glyph.Width(), 4);
    // The blue glyph pixel stays at (1, 1) and the red shadow shows at (2, 2), one step right and
    // down; everything else is black.
    EXPECT_EQ(PixelMap(glyph.Image(), {{clBlack, '.'}, {clRed, 'R'}, {clBlue, 'B'}}), "....\n.B..\n..R.\n....\n");
    TRGBColors result;
    GetBitmapColors(glyph, result, true);
    // Index 2 * 4 + 2 is pixel (2, 2) in the 4-wide top-down order: the shadow is opaque while the
    // corner keeps alpha 0.
    EXPECT_EQ(result[2 * 4 + 2].rgbReserved, 255);
    EXPECT_EQ(result[0].rgbReserved, 0);
}

}  // namespace
