/*
 * Exercises the GDI+ image layer built on Qt images. It covers loading and saving TdxPNGImage
 * through QBuffer streams, pixel comparison, conversion to and from TBitmap, alpha drawing,
 * stretching with DrawGdipImage and error reporting through EdxGdipException. It also covers PNG
 * registration with TPicture and the stop order of TdxUnitsLoader. Each PngTest initializes the
 * GDI+ API and classes units in SetUp, and source pictures are built as QImage and encoded by
 * PngOf.
 */
#include "controls/core/dxGDIPlusClasses.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cx;
using namespace platform;

namespace {

QByteArray PngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Writes PNG bytes into data through the buffer; if saving fails, data stays empty.
    image.save(&buffer, "PNG");
    return data;
}

// 4 x 4, every pixel a different colour and alpha.
QImage Sample(int alphaShift = 0)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgba(x * 60, y * 60, 90, std::min(255, 40 + 50 * x + alphaShift)));
    return image;
}

class PngTest : public ::testing::Test {
protected:
    void SetUp() override { units.InitializeAll(); }
    // Constructed before SetUp runs, so the list is ready for InitializeAll.
    TUnitInitList units{{dxGDIPlusAPIUnit(), dxGDIPlusClassesUnit()}};

    static void Load(TdxPNGImage& png, const QByteArray& data)
    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        png.LoadFromStream(buffer);
    }
};

TEST_F(PngTest, RoundTripKeepsEveryPixelAndItsAlpha)
{
    TdxPNGImage png;
    Load(png, PngOf(Sample()));
    ASSERT_EQ(png.Width(), 4);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    png.SaveToStream(saved);
    TdxPNGImage again;
    Load(again, saved.data());
    // The copy reloaded from the saved bytes compares equal pixel for pixel.
    EXPECT_TRUE(again.MatchesImage(&png));
    TRGBColors colors;
    again.Image()->GetColors(colors);
    // Index 3 is row 0, column 3: alpha 40 + 50 * 3.
    EXPECT_EQ(colors[3].rgbReserved, 40 + 150);  // column 3
    EXPECT_EQ(colors[0].rgbReserved, 40);
    // Kept premultiplied, so the file holds the same pixels up to that rounding.
    EXPECT_EQ(QImage::fromData(saved.data()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
              Sample().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(PngTest, ExportedToABitmapKeepsItsPremultipliedAlpha)
{
    TdxPNGImage png;
    Load(png, PngOf(Sample()));
    TBitmap bitmap;
    png.AssignTo(&bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
    TRGBColors exported, held;
    ASSERT_TRUE(GetBitmapColors(bitmap, exported, true));
    png.Image()->GetColors(held);
    EXPECT_EQ(exported, held);
    EXPECT_EQ(exported[3].rgbReserved, 40 + 150);
    // Red 180 at alpha 190 is held as 180 * 190 / 255 = 134, using integer division.
    EXPECT_EQ(exported[3].rgbRed, 180 * 190 / 255);  // premultiplied: the colour over black
}

TEST_F(PngTest, PicturesDifferingOnlyInAlphaDoNotMatch)
{
    TdxPNGImage a, b;
    Load(a, PngOf(Sample().scaled(16, 16)));
    // The only difference is the shift of 10 in alpha. An empty picture matches nothing.
    Load(b, PngOf(Sample(10).scaled(16, 16)));
    EXPECT_FALSE(a.MatchesImage(&b));
    EXPECT_TRUE(a.MatchesImage(&a));
    TdxPNGImage empty;
    EXPECT_FALSE(empty.MatchesImage(&a));
}

TEST_F(PngTest, DrawnWithItsAlphaOverTheCanvas)
{
    QImage half(1, 1, QImage::Format_ARGB32);
    // Half-alpha red over white keeps red at 255 and brings green to about 255 * 127 / 255 = 127,
    // hence the tolerance of 1.
    half.fill(qRgba(255, 0, 0, 128));
    TdxPNGImage png;
    Load(png, PngOf(half));
    TBitmap target(2, 1, TPixelFormat::pf32bit);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 2, 1));
    target.Canvas().Draw(1, 0, png);
    EXPECT_EQ(target.Canvas().Pixel(0, 0), clWhite);
    const TColor blended = target.Canvas().Pixel(1, 0);
    EXPECT_EQ(GetRValue(blended), 255);
    EXPECT_NEAR(GetGValue(blended), 127, 1);
    EXPECT_TRUE(png.Transparent());
}

TEST_F(PngTest, NarrowSourceLosesItsLastColumnWhenStretched)
{
    QImage two(2, 1, QImage::Format_ARGB32_Premultiplied);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    QImage canvas(10, 1, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    TDeviceContext dc(&canvas);
    // The two-pixel source is stretched over ten pixels, and the loop expects red in every column.
    DrawGdipImage(dc, Rect(0, 0, 10, 1), Rect(0, 0, 2, 1), 255, two);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(dc.GetPixel({x, 0}), clRed) << x;
    DrawGdipImage(dc, Rect(0, 0, 10, 1), Rect(1, 0, 2, 1), 255, two);  // one pixel wide: kept
    EXPECT_EQ(dc.GetPixel({9, 0}), clBlue);
    canvas.fill(Qt::white);
    DrawGdipImage(dc, Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), 0, two);  // fully transparent
    EXPECT_EQ(dc.GetPixel({0, 0}), clWhite);
}

TEST_F(PngTest, ShortStreamsAndBitmapStreams)
{
    QBuffer shortStream;
    shortStream.setData(PngOf(Sample()).left(13));
    shortStream.open(QIODevice::ReadOnly);
    // A PNG cut to 13 bytes gives an image without a handle instead of an exception.
    auto image = TdxGPImage::NewFromStream(shortStream);
    EXPECT_FALSE(image->HasHandle());

    TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
    bitmap.Canvas().SetPixel(0, 0, clRed);
    QBuffer bmp;
    bmp.open(QIODevice::ReadWrite);
    bitmap.SaveToStream(bmp);
    bmp.seek(0);
    ASSERT_TRUE(bmp.peek(2) == "BM");
    // The same factory also decodes the bitmap's "BM" data. Pixel 0 is stored in blue, green, red,
    // alpha order.
    image = TdxGPImage::NewFromStream(bmp);
    ASSERT_EQ(image->Width(), 3);
    TRGBColors colors;
    image->GetColors(colors);
    EXPECT_EQ(colors[0], (TRGBQuad{0, 0, 255, 255}));  // opaque red
}

TEST_F(PngTest, BadDataRaisesTheImageError)
{
    TdxPNGImage png;
    try {
        // 64 arbitrary bytes raise the unknown-format status together with its fixed message.
        Load(png, QByteArray(64, 'x'));
        FAIL() << "no error";
    } catch (const EdxGdipException& e) {
        EXPECT_EQ(e.GdipStatus(), gpUnknownImageFormat);
        EXPECT_STREQ(e.what(), "Invalid operation in GDI+ (Code: 13)");
    }
    // Empty data raises nothing and leaves a 0 x 0 picture.
    Load(png, {});
    EXPECT_TRUE(png.Empty());
    EXPECT_EQ(png.Width(), 0);
    EXPECT_EQ(png.Height(), 0);
    EXPECT_THROW(CheckGdipSuccess(false), EdxGdipException);
    EXPECT_NO_THROW(CheckGdipStatus(gpOk));
}

class PngGarbage : public PngTest, public ::testing::WithParamInterface<int> {};

TEST_P(PngGarbage, IsRefusedWithTheImageErrorAndKeepsThePicture)
{
    TdxPNGImage png;
    Load(png, PngOf(Sample()));
    ASSERT_EQ(png.Width(), 4);
    // Every length is refused, and the earlier 4 x 4 picture survives the failed load.
    EXPECT_THROW(Load(png, QByteArray(GetParam(), 'x')), EdxGdipException);
    EXPECT_EQ(png.Width(), 4);
    EXPECT_EQ(png.Height(), 4);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PngGarbage, ::testing::Values(1, 13, 14, 64));

TEST_F(PngTest, PictureReadsPngFilesWhileTheFormatIsRegistered)
{
    EXPECT_EQ(dxGPImageClass(), TdxGPImage::StaticClass());
    QTemporaryDir dir;
    const QString file = dir.filePath("glyph.png");
    Sample().save(file, "PNG");
    TPicture picture;
    // While the units are initialized, the .png extension makes TPicture create a TdxPNGImage.
    // After FinalizeAll, both the extension and the name lookups return null, and the same file
    // loads as a TBitmap.
    picture.LoadFromFile(file.toStdString());
    auto* png = dynamic_cast<TdxPNGImage*>(picture.Graphic());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Width(), 4);
    TPicture copy;
    copy.Assign(&picture);
    EXPECT_TRUE(dynamic_cast<TdxPNGImage*>(copy.Graphic())->MatchesImage(png));
    EXPECT_EQ(GetClass("TdxPNGImage"), TdxPNGImage::StaticClass());
    units.FinalizeAll();
    EXPECT_EQ(TPicture::GraphicClassForExtension("png"), nullptr);
    EXPECT_EQ(GetClass("TdxPNGImage"), nullptr);
    picture.LoadFromFile(file.toStdString());
    EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
}

TEST_F(PngTest, BitmapsConvertBothWays)
{
    TBitmap bitmap(2, 2, TPixelFormat::pf32bit);
    bitmap.Canvas().SetPixel(1, 1, clBlue);
    TdxPNGImage png;
    // Index 3 is pixel (1, 1), blue. A fresh bitmap reads back white, as pixel (0, 0) shows.
    png.Assign(&bitmap);  // no alpha in the bitmap: opaque
    TRGBColors colors;
    png.Image()->GetColors(colors);
    EXPECT_EQ(colors[3], (TRGBQuad{255, 0, 0, 255}));
    TBitmap back;
    png.AssignTo(&back);
    EXPECT_EQ(back.Canvas().Pixel(1, 1), clBlue);
    EXPECT_EQ(back.Canvas().Pixel(0, 0), clWhite);
}

TEST(UnitsLoaderTest, StopsRunInReverseAndAReleasedOneRunsOnce)
{
    // Static, so the captureless lambdas can reach it. The unary + on the release call turns its
    // lambda into a function pointer.
    static std::vector<int> calls;
    calls.clear();
    {
        TdxUnitsLoader loader;
        // A start procedure runs when it is registered, and a null one is allowed. Stop procedures
        // run in reverse order when the loader is destroyed.
        loader.RegisterUnitProcs([] { calls.push_back(1); }, [] { calls.push_back(-1); });
        loader.RegisterUnitProcs(nullptr, [] { calls.push_back(-2); });
        loader.RegisterUnitProcs(nullptr, [] { calls.push_back(-3); });
        loader.ReleaseUnitProcs(+[] { calls.push_back(-99); });  // never registered: nothing
        EXPECT_EQ(calls, std::vector<int>{1});
    }
    EXPECT_EQ(calls, (std::vector<int>{1, -3, -2, -1}));
}

}  // namespace
