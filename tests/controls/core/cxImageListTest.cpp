/*
 * Tests TcxImageList, which keeps a system image list and a list of information items in step,
 * along with glyph drawing and the library canvas. Adding a bitmap cuts it into list-sized cells,
 * row by row, or keeps it as one item when its size is not a whole number of cells. Moves,
 * inserts, replaces and deletes must change both lists alike and signal change once, or not at all
 * while locked. Stored properties are written and read back, including the platform list's own
 * form, and malformed streams must throw without touching the list. Drawing tests turn target
 * pixels into legend letters to check masking, alpha and disabled looks.
 */
#include "controls/core/cxGraphics.h"

#include "PixelMap.h"
#include "cxTestQuads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace cx;
using namespace platform;
using cxtest::Quad;
using testsupport::PixelMap;

namespace {

// A 24-bit bitmap filled with one colour per 16-pixel cell, left to right.
std::unique_ptr<TBitmap> Strip(const std::vector<TColor>& colors, int cell = 16)
{
    // The strip is one cell high and cell * count wide, so a list with 16-pixel cells, as the
    // default list in these tests has, cuts it into one item per colour.
    auto bitmap = std::make_unique<TBitmap>(cell * int(colors.size()), cell, TPixelFormat::pf24bit);
    for (size_t i = 0; i < colors.size(); ++i) bitmap->Canvas().Handle()->FillRect(Bounds(int(i) * cell, 0, cell, cell), colors[i]);
    return bitmap;
}

TColor SystemImageColor(const TcxImageList& list, int index)
{
    // Reads the item's top-left pixel from the system list alone, so each test can check it apart
    // from the information items.
    TBitmap image(1, 1, TPixelFormat::pf32bit);
    TcxImageList::ExtractImageBitmaps(list.Handle(), index, nullptr, &image);
    return image.Canvas().Pixel(0, 0);
}

TColor InfoColor(const TcxImageList& list, int index)
{
    // Reads the same top-left pixel from the information item's own image.
    return list.InfoItems().Items(index)->Image().Canvas().Pixel(0, 0);
}

class CxImageListTest : public ::testing::Test {
protected:
    TcxImageList list;
};

TEST_F(CxImageListTest, AStripOfWholeCellsIsCutIntoOneItemPerCell)
{
    // AddBitmapWithMask returns the index of the first added item, here 0, while Count rises by
    // three, one per 16-pixel cell of the 48-pixel strip.
    EXPECT_EQ(list.AddBitmapWithMask(*Strip({clRed, clLime, clBlue}), nullptr), 0);
    ASSERT_EQ(list.Count(), 3);
    ASSERT_EQ(list.InfoItems().Count(), 3);
    EXPECT_EQ(list.InfoItems().Items(2)->Image().Width(), 16);
    EXPECT_EQ(InfoColor(list, 1), clLime);
    EXPECT_EQ(SystemImageColor(list, 2), clBlue);
}

TEST_F(CxImageListTest, CellsAreTakenRowByRowInTheSystemListAndTheInformationAlike)
{
    TBitmap square(32, 32, TPixelFormat::pf24bit);
    const TColor colors[4] = {clRed, clLime, clBlue, clYellow};
    // Cell i lies at column i % 2 and row i / 2, so red and lime fill the top row and blue and
    // yellow the bottom; both lists must number them in that row-by-row order.
    for (int i = 0; i < 4; ++i) square.Canvas().Handle()->FillRect(Bounds((i % 2) * 16, (i / 2) * 16, 16, 16), colors[i]);
    list.AddBitmapWithMask(square, nullptr);
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SystemImageColor(list, i), colors[i]) << i;
        EXPECT_EQ(InfoColor(list, i), colors[i]) << i;
    }
}

TEST_F(CxImageListTest, AnImageOfNoWholeCellsIsKeptWhole)
{
    TBitmap wide(20, 16, TPixelFormat::pf24bit);
    // 20 pixels is not a whole number of 16-pixel cells, so the bitmap becomes one item at its
    // full 20-pixel width instead of being cut.
    list.AddBitmapWithMask(wide, nullptr);
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(list.InfoItems().Count(), 1);
    EXPECT_EQ(list.InfoItems().Items(0)->Image().Width(), 20);
}

TEST_F(CxImageListTest, MovingAnImageShiftsTheOthersInBothLists)
{
    list.AddBitmapWithMask(*Strip({clRed, clLime, clBlue, clYellow}), nullptr);
    // Moving index 0 to 3 lifts red out and shifts lime, blue and yellow down one place each.
    list.MoveImage(0, 3);
    const TColor want[4] = {clLime, clBlue, clYellow, clRed};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SystemImageColor(list, i), want[i]) << i;
        EXPECT_EQ(InfoColor(list, i), want[i]) << i;
    }
}

TEST_F(CxImageListTest, InsertingAndReplacingKeepBothListsInStep)
{
    list.AddBitmapWithMask(*Strip({clRed, clLime}), nullptr);
    list.InsertBitmap(5, *Strip({clBlue}), nullptr);  // beyond the end: ignored
    EXPECT_EQ(list.Count(), 2);
    // Inserting a two-cell strip at 1 puts blue and yellow before lime, giving red, blue, yellow,
    // lime.
    list.InsertBitmap(1, *Strip({clBlue, clYellow}), nullptr);
    const TColor want[4] = {clRed, clBlue, clYellow, clLime};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(InfoColor(list, i), want[i]) << i;
    list.ReplaceBitmap(0, *Strip({clAqua}), nullptr);
    EXPECT_EQ(SystemImageColor(list, 0), clAqua);
    EXPECT_EQ(InfoColor(list, 0), clAqua);
    // An index of -1 deletes every item and empties the information list too.
    list.DeleteImage(-1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.InfoItems().Count(), 0);
}

TEST_F(CxImageListTest, LockedChangesSignalOnce)
{
    int changes = 0;
    auto connection = list.OnChange.Connect([&](TCustomImageList*) { ++changes; });
    // A three-cell add counts as one change, not three.
    list.AddBitmapWithMask(*Strip({clRed, clLime, clBlue}), nullptr);
    EXPECT_EQ(changes, 1);
    list.MoveImage(0, 2);
    EXPECT_EQ(changes, 2);
    list.LockList();
    list.DeleteImage(0);
    list.DeleteImage(0);
    // UnlockList(false) ends the lock without signalling, so the two deletes made while locked add
    // no change.
    list.UnlockList(false);
    EXPECT_EQ(changes, 2);
    list.UnlockList();  // not locked: nothing
    EXPECT_EQ(changes, 2);
}

TEST_F(CxImageListTest, InvalidIndexesGiveNothingOrAnEmptyInfo)
{
    list.AddBitmapMasked(*Strip({clRed}), clFuchsia);
    TcxImageInfo info;
    // info first takes the real item's mask colour, so the read at index 7 must reset it to an
    // empty image and clNone rather than leave the old values.
    list.GetImageInfoAt(0, info);
    EXPECT_EQ(info.MaskColor(), clFuchsia);
    list.GetImageInfoAt(7, info);
    EXPECT_TRUE(info.Image().Empty());
    EXPECT_EQ(info.MaskColor(), clNone);
    TBitmap image(3, 3, TPixelFormat::pf32bit);
    // An invalid index leaves the passed bitmap untouched, still 3 pixels wide.
    list.GetImageBitmaps(-2, &image, nullptr);
    EXPECT_EQ(image.Width(), 3);
    // CellCount gives the number of whole cells, 48 / 16 = 3, while a width that is no multiple of
    // the cell counts as one item, matching the add above.
    EXPECT_EQ(CellCount(TBitmap(48, 16), 16, 16), 3);
    EXPECT_EQ(CellCount(TBitmap(20, 16), 16, 16), 1);
}

// ---- stored form ----------------------------------------------------------------------------

bool Holds(const TMemoryStream& stream, const char* text) { return stream.Data().contains(text); }

TEST_F(CxImageListTest, AnEmptyListWithoutAncestorStoresNoImageInfo)
{
    TMemoryStream stream;
    // Without an ancestor an empty list writes FormatVersion but leaves ImageInfo out.
    list.WriteStoredProperties(stream);
    EXPECT_TRUE(Holds(stream, "FormatVersion"));
    EXPECT_FALSE(Holds(stream, "ImageInfo"));
    TcxImageList ancestor;
    list.AddBitmapWithMask(*Strip({clRed}), nullptr);
    TMemoryStream differs;
    // Against an ancestor only what differs is written: the added image differs, so ImageInfo is
    // stored, while DesignInfo matches the ancestor's.
    list.WriteStoredProperties(differs, &ancestor);
    EXPECT_TRUE(Holds(differs, "ImageInfo"));
    EXPECT_FALSE(Holds(differs, "DesignInfo"));  // the same as the ancestor's
    // After Assign the ancestor is a copy, so no ImageInfo is written.
    ancestor.Assign(&list);
    TMemoryStream same;
    list.WriteStoredProperties(same, &ancestor);
    EXPECT_FALSE(Holds(same, "ImageInfo"));
}

TEST_F(CxImageListTest, ThirtyTwoBitImagesKeepTheirAlphaThroughTheStoredFormCompressedOrNot)
{
    // Runs the same round trip once plain and once compressed.
    for (bool compress : {false, true}) {
        TcxImageList source;
        TcxBitmap32 image(16, 16, true);
        TRGBColors pixels(256, Quad(0, 0, 128, 128));
        // The first pixel is wholly clear and the rest half covered, so both zero and partial
        // alpha must survive the round trip.
        pixels[0] = Quad(0, 0, 0, 0);
        image.SetPixels(pixels);
        source.AddBitmapWithMask(image, nullptr);
        source.SetCompressData(compress);
        TMemoryStream stream;
        source.WriteStoredProperties(stream);
        // The XDBM marker shows up in the stream only when compressing.
        EXPECT_EQ(Holds(stream, "XDBM"), compress);
        // Rewinds so reading starts at the first property written.
        stream.SetPosition(0);
        TcxImageList read;
        read.ReadStoredProperties(stream);
        EXPECT_EQ(read.FormatVersion(), 1);
        ASSERT_EQ(read.Count(), 1);
        TcxBitmap32 back(16, 16);
        read.GetImageBitmaps(0, &back, nullptr);
        TRGBColors got;
        back.GetPixels(got);
        EXPECT_EQ(got, pixels) << compress;
    }
}

TEST_F(CxImageListTest, ThePlatformsOwnListFormIsTakenAndItsInformationRebuilt)
{
    TCustomImageList plain;
    plain.AddMasked(*Strip({clRed, clLime}), clFuchsia);
    TMemoryStream listData;
    plain.Handle().Write(listData);
    TMemoryStream stream;
    // Builds the property by hand in the form Property below uses: one length byte (6), the name
    // Bitmap, a 32-bit data length, then the platform list's own written data. Reading it must
    // rebuild one information item per image, here two.
    stream.WriteValue<std::uint8_t>(6);
    stream.WriteBuffer("Bitmap", 6);
    stream.WriteValue<std::int32_t>(std::int32_t(listData.Size()));
    stream.WriteBuffer(listData.Data().constData(), listData.Size());
    stream.SetPosition(0);
    list.ReadStoredProperties(stream);
    ASSERT_EQ(list.InfoItems().Count(), 2);
    EXPECT_EQ(InfoColor(list, 1), clLime);
}

// One malformed stream in the table: name labels the test case and data is the raw bytes read.
struct BadStored {
    const char* name;
    QByteArray data;
};

QByteArray Property(const char* name, const QByteArray& value)
{
    // A stored property is one byte giving the name's length, the name's characters, then the
    // value bytes as given.
    return QByteArray(1, char(std::strlen(name))) + name + value;
}

// Copies the integer's in-memory bytes, so the value is in the host's byte order.
QByteArray Int32(std::int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

QByteArray Int16(std::int16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); }

// A 24-bit DIB file declaring `width` x `height` and holding `pixelBytes` bytes of pixels.
QByteArray Dib24(std::int32_t width, std::int32_t height, int pixelBytes)
{
    // 54 header bytes come before the pixels, so the file size is 54 + pixelBytes and the pixel
    // offset is 54; every pixel byte is 0x7f.
    return "BM" + Int32(54 + pixelBytes) + Int32(0) + Int32(54) + Int32(40) + Int32(width) + Int32(height) + Int16(1) +
           Int16(24) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + QByteArray(pixelBytes, '\x7f');
}

// An image list of one item whose image is `image` and whose mask is empty.
QByteArray OneImage(const QByteArray& image)
{
    // The item count (1) and the image's byte length come before the image bytes.
    return Property("ImageInfo", Int32(1) + Int32(std::int32_t(image.size())) + image + Int32(0) + Int32(0));
}

class BadStoredFormTest : public ::testing::TestWithParam<BadStored> {};

TEST_P(BadStoredFormTest, IsAnErrorAndLeavesTheListAsItWas)
{
    TcxImageList list;
    list.AddBitmapWithMask(*Strip({clRed}), nullptr);
    // The stream starts directly at the bad bytes.
    TMemoryStream stream(GetParam().data);
    // Reading must throw and, as checked below, leave the one red item as it was.
    EXPECT_THROW(list.ReadStoredProperties(stream), Exception);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(InfoColor(list, 0), clRed);
}

// CutInAName declares a 13-byte name with only 6 bytes after it; the two count cases give counts
// with no items behind them; BitmapPastTheEnd declares 1000 bytes and holds 2.
// Dib24LargerThanItsData declares 10000 x 4000 pixels, 120,000,000 bytes at 3 bytes each, against
// 300 held; Dib24OneRowShort declares three rows of 4 pixels, 12 bytes each, and holds only two
// rows.
INSTANTIATE_TEST_SUITE_P(
    Table, BadStoredFormTest,
    ::testing::Values(BadStored{"CutInAName", QByteArray("\x0D" "Format", 7)},
                      BadStored{"UnknownProperty", Property("Colour", Int32(1))},
                      BadStored{"HugeItemCount", Property("ImageInfo", Int32(0x7FFFFFFF))},
                      BadStored{"NegativeItemCount", Property("ImageInfo", Int32(-1))},
                      BadStored{"BitmapPastTheEnd", Property("ImageInfo", Int32(1) + Int32(1000) + "BM")},
                      BadStored{"RunsPastTheBlock",
                                Property("ImageInfo", Int32(1) + Int32(14) + Int32(4) + "XDBM" + QByteArray("\x02\x00\x04\x00\x85\x01", 6) +
                                                          Int32(0) + Int32(0))},
                      BadStored{"Dib24LargerThanItsData", OneImage(Dib24(10000, 4000, 300))},
                      BadStored{"Dib24OneRowShort", OneImage(Dib24(4, 3, 12 * 2))},
                      BadStored{"SystemListCutShort", Property("Bitmap", Int32(8) + QByteArray("IL\x01\x00\x10\x00\x00\x00", 8))},
                      BadStored{"SystemListWithHugeCells",
                                Property("Bitmap", Int32(22) + QByteArray("IL\x01\x00", 4) + Int32(100000) + Int32(16) +
                                                       Int32(0x21) + Int32(1) + QByteArray(2, 0))}),
    [](const auto& info) { return info.param.name; });

// ---- references and comparison --------------------------------------------------------------

TEST(ImageListReferenceTest, ReplacingMovesTheLinkAndFiresIt)
{
    TcxImageList a, b;
    TComponent owner;
    TChangeLink link;
    int fired = 0;
    link.OnChange = [&] { ++fired; };
    TCustomImageList* field = nullptr;
    // Setting the reference points field at a and fires the link once.
    ReplaceImageListReference(&a, field, &link, &owner);
    EXPECT_EQ(field, &a);
    EXPECT_EQ(fired, 1);
    a.AddBitmapWithMask(*Strip({clRed}), nullptr);
    // A change in a now reaches the link.
    EXPECT_EQ(fired, 2);
    ReplaceImageListReference(&b, field, &link, &owner);
    // Replacing a with b fires once more and detaches the link from a, so later changes in a no
    // longer count.
    EXPECT_EQ(fired, 3);
    a.AddBitmapWithMask(*Strip({clRed}), nullptr);
    EXPECT_EQ(fired, 3);  // the old list no longer reaches the link
    // a holds two items and b none, so they differ; after Assign they compare equal, and b's valid
    // indexes are 0 and 1.
    EXPECT_FALSE(ImageListsEqual(&a, &b));
    b.Assign(&a);
    EXPECT_TRUE(ImageListsEqual(&a, &b));
    EXPECT_TRUE(ImageIndexValid(&b, 1));
    EXPECT_FALSE(ImageIndexValid(&b, 2));
}

// ---- drawing --------------------------------------------------------------------------------

const std::map<TColor, char> kImageListLegend = {{clWhite, '.'}, {clRed, 'R'}, {clBlue, 'B'}, {clBlack, '#'},
                                        {RGB(255, 127, 127), 'p'}};

// Each test draws into a 6 x 2 white target through a device context on it. Members are built in
// declaration order, so units and target exist before dc takes the target's address.
class GlyphDrawTest : public ::testing::Test {
protected:
    GlyphDrawTest()
    {
        units.InitializeAll();  // the shared scratch bitmaps
        target.fill(Qt::white);
        // A 4 x 2 glyph: red, with fuchsia as its transparent colour in the second column.
        glyph.Canvas().Handle()->FillRect(Rect(0, 0, 4, 2), clRed);
        // Rect takes corners, unlike Bounds, which takes a width and height, so this fills column
        // 1 only.
        glyph.Canvas().Handle()->FillRect(Rect(1, 0, 2, 2), clFuchsia);
    }
    // Turns the target into rows of legend letters, one line per pixel row.
    std::string Map() const { return PixelMap(target, kImageListLegend); }

    TUnitInitList units{{cxGraphicsUnit()}};
    QImage target{6, 2, QImage::Format_ARGB32_Premultiplied};
    TDeviceContext dc{&target};
    TBitmap glyph{4, 2, TPixelFormat::pf24bit};
};

TEST_F(GlyphDrawTest, MaskColourPixelsShowWhatIsUnder)
{
    // The glyph covers columns 1 to 4; its fuchsia column 1 lands on target column 2, which stays
    // white.
    PaintGlyphWithState(dc, Rect(1, 0, 5, 2), Rect(1, 0, 5, 2), gdsNormal, nullptr, -1, &glyph, clFuchsia);
    EXPECT_EQ(Map(), ".R.RR.\n.R.RR.\n");
}

TEST_F(GlyphDrawTest, GrayStateTurnsTheGlyphGrayAndShadowedAddsTheShadow)
{
    // The glyph covers columns 0 to 3; gray state turns its red into the 85 gray and keeps the
    // fuchsia column clear.
    PaintGlyphWithState(dc, Rect(0, 0, 6, 2), Rect(0, 0, 4, 2), gdsGrayScale, nullptr, -1, &glyph, clFuchsia);
    const TColor gray = RGB(85, 85, 85);
    EXPECT_EQ(PixelMap(target, {{clWhite, '.'}, {gray, 'g'}}), "g.gg..\ng.gg..\n");
    target.fill(Qt::white);
    PaintGlyphWithState(dc, Rect(0, 0, 6, 2), Rect(1, 0, 5, 2), gdsNormal, nullptr, -1, nullptr, clFuchsia);
    EXPECT_EQ(Map(), "......\n......\n");  // neither glyph nor image: nothing
}

TEST_F(GlyphDrawTest, ImageListsDrawWithAlphaAndDisabledImagesLookDifferent)
{
    TcxImageList list;
    list.SetSize(2, 1);
    TcxBitmap32 image(2, 1, true);
    image.SetPixels({Quad(0, 0, 128, 128), Quad(0, 0, 0, 0)});  // half-covered red, then nothing
    list.AddBitmapWithMask(image, nullptr);
    TCanvas canvas(&target);
    // Half-covered red over white gives 255 red with 127 green and blue, the legend's p; the clear
    // second pixel stays white.
    list.Draw(canvas, 0, 0, 0);
    EXPECT_EQ(Map().substr(0, 3), "p..");
    target.fill(Qt::white);
    // Passing false draws the image disabled, which must give a gray instead of the blended red.
    list.Draw(canvas, 0, 0, 0, false);
    const TColor disabled = QRgbToColor(target.pixel(0, 0));
    EXPECT_NE(disabled, RGB(255, 127, 127));
    EXPECT_EQ(GetRValue(disabled), GetGValue(disabled));  // a gray
    EXPECT_EQ(QRgbToColor(target.pixel(1, 0)), clWhite);
}

// A soft edge blends with what is under it as alpha blending has it, whichever draws the list:
// the glyph drawing with the list's alpha, or the system list alone (a list that does not draw
// with its alpha, the platform's own list). White at half cover is a middle gray over black and
// stays white over white; a disabled image's shadow colour blends the same way.
TEST_F(GlyphDrawTest, AHalfCoveredPixelBlendsAsAlphaBlendingHasItWhicheverDrawsTheList)
{
    TcxBitmap32 image(1, 1, true);
    image.SetPixels({Quad(128, 128, 128, 128)});  // white, half covered (premultiplied)
    TCanvas canvas(&target);
    struct Road {
        const char* name;
        std::function<void(bool)> draw;  // enabled or not
    };
    // Each road builds its own list and draws image 0 at the origin. withAlpha is captured by
    // value because the outer lambda's parameter is gone by the time the road runs.
    const auto listDrawing = [&](bool withAlpha) {
        return [&, withAlpha](bool enabled) {
            TcxImageList list;
            list.SetSize(1, 1);
            list.SetDrawWithAlpha(withAlpha);
            list.AddBitmapWithMask(image, nullptr);
            list.Draw(canvas, 0, 0, 0, enabled);
        };
    };
    const std::vector<Road> roads = {
        {"list with its alpha", listDrawing(true)},
        {"list without its alpha", listDrawing(false)},
        {"platform list",
         [&](bool enabled) {
             TCustomImageList list;
             list.SetSize(1, 1);
             list.Add(image, nullptr);
             list.Draw(canvas, 0, 0, 0, enabled);
         }},
    };
    // A disabled image is expected in the shadow colour, blended by the same cover.
    const QRgb shadow = ColorToQRgb(clBtnShadow);
    for (const Road& road : roads) {
        for (const int under : {0, 255}) {
            for (const bool enabled : {true, false}) {
                // The glyph drawing has a disabled look of its own.
                if (!enabled && std::string(road.name) == "list with its alpha") continue;
                SCOPED_TRACE(std::string(road.name) + (enabled ? "" : " disabled") + " over " + std::to_string(under));
                target.fill(qRgb(under, under, under));
                road.draw(enabled);
                const QRgb drawn = target.pixel(0, 0);
                // Expected channel at 128 of 255 cover: white over black gives (255 * 128 + 127) /
                // 255 = 128, and white over white gives (255 * 128 + 255 * 127 + 127) / 255 = 255.
                // A tolerance of 3 allows for each road's rounding.
                const auto blended = [under](int colour) { return (colour * 128 + under * 127 + 127) / 255; };
                const QRgb colour = enabled ? qRgb(255, 255, 255) : shadow;
                EXPECT_NEAR(qRed(drawn), blended(qRed(colour)), 3);
                EXPECT_NEAR(qGreen(drawn), blended(qGreen(colour)), 3);
                EXPECT_NEAR(qBlue(drawn), blended(qBlue(colour)), 3);
            }
        }
    }
}

TEST_F(GlyphDrawTest, TheLibraryCanvasDrawsAListImageOnlyForAValidIndex)
{
    TcxImageList list;
    // The 4 x 2 glyph makes exactly one item, so index 1 is past the end just as -1 is before the
    // start.
    list.SetSize(4, 2);
    list.AddBitmapMasked(glyph, clFuchsia);
    TCanvas canvas(&target);
    TcxCanvas cx(&canvas);
    cx.SetBrushColor(clBlue);
    canvas.RequiredState();  // the brush is in the context
    for (const int invalid : {-1, 1}) cx.DrawImageListImage(list, 0, 0, invalid);
    // Neither invalid index changes any pixel.
    EXPECT_EQ(Map(), "......\n......\n");
    cx.DrawImageListImage(list, 2, 0, 0);
    EXPECT_EQ(Map(), "..R.RR\n..R.RR\n");
    // Drawing must leave the canvas's brush blue.
    EXPECT_EQ(cx.CurrentBrush().Color, clBlue);  // the context as it was
}

// A soft-edged image keeps a colour in the pixels it leaves wholly clear, often the key colour it
// was drawn on: they show what is under them, drawn as a glyph or from a list, masked by that
// colour or not, while its edge pixels blend with what is under them.
TEST_F(GlyphDrawTest, ColourLeftInWhollyClearPixelsOfASoftEdgedImageDoesNotShow)
{
    TcxBitmap32 image(3, 1, true);
    // Clear with fuchsia left in it, a quarter-covered red edge (premultiplied), opaque red.
    image.SetPixels({Quad(255, 0, 255, 0), Quad(0, 0, 64, 64), Quad(0, 0, 255, 255)});
    const QRgb gray = qRgb(200, 200, 200);
    // A quarter-covered red edge over gray 200 gives 64 + 200 * 191 / 255, about 214, in red and
    // 200 * 191 / 255, about 150, in green and blue.
    const QRgb edge = qRgb(150 + 64, 150, 150);
    // A list holding the image as `add` puts it in, drawn onto the target.
    const auto listImage = [&](std::function<void(TcxImageList&)> add) {
        return [&, add] {
            TcxImageList list;
            list.SetSize(3, 1);
            add(list);
            TCanvas canvas(&target);
            list.Draw(canvas, 0, 0, 0);
        };
    };
    const std::vector<std::pair<const char*, std::function<void()>>> roads = {
        {"glyph", [&] { PaintGlyphWithState(dc, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), gdsNormal, nullptr, -1, &image); }},
        {"list image masked by its key colour", listImage([&](TcxImageList& list) { list.AddBitmapMasked(image, clFuchsia); })},
        {"list image", listImage([&](TcxImageList& list) { list.AddBitmapWithMask(image, nullptr); })},
    };
    for (const auto& [name, draw] : roads) {
        SCOPED_TRACE(name);
        target.fill(QColor(gray));
        draw();
        // The alpha byte is masked off so only the colour is compared; the clear pixel must show
        // the gray, not the fuchsia kept in it.
        EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, gray & 0xFFFFFF);
        EXPECT_EQ(target.pixel(1, 0) & 0xFFFFFF, edge & 0xFFFFFF);
        EXPECT_EQ(target.pixel(2, 0) & 0xFFFFFF, 0xFF0000u);
    }
}

// Runs the masked-colour test with the glyph as a 24-bit and as a 32-bit bitmap.
class MaskedListImageTest : public GlyphDrawTest, public ::testing::WithParamInterface<TPixelFormat> {};

// A 32-bit image without alpha is masked by its colour as a 24-bit one is.
TEST_P(MaskedListImageTest, LeavesTheMaskColourOut)
{
    TcxImageList list;
    list.SetSize(4, 2);
    glyph.SetPixelFormat(GetParam());
    list.AddBitmapMasked(glyph, clFuchsia);
    TCanvas canvas(&target);
    // Drawn at x = 2, the fuchsia column lands on target column 3 and stays white.
    list.Draw(canvas, 2, 0, 0);
    EXPECT_EQ(Map(), "..R.RR\n..R.RR\n");
    // With alpha drawing off, the mask colour must still be left out.
    list.SetDrawWithAlpha(false);
    target.fill(Qt::white);
    list.Draw(canvas, 0, 0, 0);
    EXPECT_EQ(Map(), "R.RR..\nR.RR..\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, MaskedListImageTest, ::testing::Values(TPixelFormat::pf24bit, TPixelFormat::pf32bit),
                         [](const auto& info) { return info.param == TPixelFormat::pf24bit ? "bits24" : "bits32"; });

TEST_F(GlyphDrawTest, AnImageOfNoWholeCellsIsDrawnAtItsOwnSizeCutToTheCell)
{
    TcxImageList list;
    list.SetSize(2, 1);
    TcxBitmap32 image(3, 1, true);
    image.SetPixels({Quad(0, 0, 255, 255), Quad(255, 0, 0, 255), Quad(0, 0, 0, 255)});  // red, blue, black
    // Three pixels are not a whole number of 2-pixel cells, so the image becomes one item.
    list.AddBitmapWithMask(image, nullptr);
    ASSERT_EQ(list.Count(), 1);
    TCanvas canvas(&target);
    // Drawn at x = 1, the image is cut to the 2-pixel cell: red and blue show, and black falls
    // outside.
    list.Draw(canvas, 1, 0, 0);
    EXPECT_EQ(Map().substr(0, 6), ".RB...");
}

}  // namespace
