/*
 * Tests the picture value layer that editors use to hold graphics as bytes. It covers the registry
 * of graphic classes, and how a TcxPicture loads and saves bytes with or without an eight-byte
 * header. It also checks the state a picture takes (decoded image, opaque metafile or undecodable
 * bytes) and the sizes read from metafile headers. Further tests cover edit values, clipboard MIME
 * data, drawing of the placeholder and files. Local helpers build sample images, encoded bytes and
 * a minimal enhanced metafile header; each test feeds these through LoadFromBytes and compares
 * SaveToBytes with what went in.
 */
#include "controls/editors/cxPictureValue.h"

#include "PictureEditorsTestSupport.h"

#include "controls/core/cxGraphics.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include <limits>

using namespace cx;
using namespace platform;

namespace {

// A 5 x 3 picture with a different colour in every pixel.
QImage PictureValueSampleImage(int width = 5, int height = 3)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red is 40·x and green 80·y, both modulo 256. For the default 5 x 3 that gives reds 0 to 160
    // and greens 0, 80 and 160, so no two pixels match. Larger sizes such as 16 x 16 wrap, so
    // colours repeat there.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(40 * x % 256, 80 * y % 256, 200));
    return image;
}

QByteArray PictureValueEncoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write is reported as a test failure, but the helper still returns whatever bytes
    // were written, possibly none, so the caller's own checks fail as well.
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

// An enhanced metafile's header with a frame of 2540 x 1270 hundredths of a millimetre (96 x 48 pixels).
QByteArray PictureValueEmfHeader()
{
    // Fields that are not set stay zero, so the frame's left and top edges are 0. Its right and
    // bottom edges are the values written at offsets 32 and 36; the test of the box's edges writes
    // left and top at 24 and 28.
    QByteArray emf(88, '\0');
    auto* b = reinterpret_cast<uchar*>(emf.data());
    qToLittleEndian<quint32>(1, b);
    qToLittleEndian<quint32>(88, b + 4);
    qToLittleEndian<qint32>(2540, b + 32);
    qToLittleEndian<qint32>(1270, b + 36);
    qToLittleEndian<quint32>(0x464D4520, b + 40);
    return emf;
}

// exactPixels is false where the format compresses with loss (JPEG), so decoded pixels cannot be
// compared with the source image.
struct PictureClassCase {
    const char* className;
    const char* format;
    bool exactPixels;
};

// The registry has five classes, but the metafile class is left out here because it cannot encode,
// which a later test asserts.
const PictureClassCase kPictureClassCases[] = {
    {"TBitmap", "bmp", true}, {"TIcon", "ico", true}, {"TdxPNGImage", "png", true}, {"TJPEGImage", "jpeg", false}};

TEST(PictureValueTest, RegistryHoldsEachClassOnceAndFindsItIgnoringCase)
{
    const auto& classes = RegisteredGraphicClasses();
    // The order of the classes matters here, since the list of names below is compared as a whole.
    ASSERT_EQ(classes.size(), 5u);
    QStringList names;
    for (TcxGraphicClassRef c : classes) names << c->Name;
    EXPECT_EQ(names, (QStringList{"TBitmap", "TIcon", "TMetafile", "TdxPNGImage", "TJPEGImage"}));
    // Lookup by name ignores case, and it finds the same entry that lookup by kind returns.
    EXPECT_EQ(FindGraphicClassByName(QStringLiteral("tjpegimage")), GraphicClassOfKind(TcxGraphicKind::Jpeg));
    EXPECT_EQ(FindGraphicClassByName(QStringLiteral("TGIFImage")), nullptr);
    EXPECT_EQ(FindGraphicClassByName(QString()), nullptr);
    for (TcxGraphicClassRef c : classes) EXPECT_EQ(GraphicClassOfKind(c->Kind), c) << c->Name.toStdString();
    EXPECT_EQ(GraphicFileFilter(GraphicClassOfKind(TcxGraphicKind::Jpeg)), QStringLiteral("JPEG images (*.jpg *.jpeg)"));
    // Given no class, the filter lists all registered extensions; only its start is pinned, so
    // other entries can follow.
    EXPECT_TRUE(GraphicFileFilter(nullptr).startsWith(QStringLiteral("All pictures (*.bmp *.ico *.emf *.wmf")));
}

TEST(PictureValueTest, EachClassHandsBackItsBytesUnchangedUntilThePictureChanges)
{
    const QImage image = PictureValueSampleImage(16, 16);
    for (const PictureClassCase& c : kPictureClassCases) {
        SCOPED_TRACE(c.className);
        const TcxGraphicClassRef graphicClass = FindGraphicClassByName(QString::fromLatin1(c.className));
        ASSERT_NE(graphicClass, nullptr);
        const QByteArray bytes = PictureValueEncoded(image, c.format);
        // Each encoding is tried bare and wrapped in the header; SaveToBytes must return each form
        // exactly as it was loaded.
        for (const QByteArray& value : {bytes, PictureValueWithHeader(bytes)}) {
            TcxPicture picture;
            ASSERT_TRUE(picture.LoadFromBytes(value, graphicClass)) << picture.ErrorText().toStdString();
            EXPECT_EQ(picture.State(), TcxPicture::psImage);
            EXPECT_EQ(picture.Size(), (TSize{16, 16}));
            EXPECT_EQ(picture.SaveToBytes(), value);  // header and all, byte for byte
            EXPECT_FALSE(picture.Modified());
            if (c.exactPixels) {
                EXPECT_EQ(picture.Image().convertToFormat(QImage::Format_RGB32), image);
            }
        }
        // A changed picture is written in its class's format and reads back as that class.
        TcxPicture changed;
        // SetImage leaves no stored bytes, so SaveToBytes has to encode the 8 x 4 image in the
        // class's own format.
        changed.SetImage(PictureValueSampleImage(8, 4), graphicClass);
        TcxPicture again;
        ASSERT_TRUE(again.LoadFromBytes(changed.SaveToBytes(), graphicClass));
        EXPECT_EQ(again.Size(), (TSize{8, 4}));
        if (c.exactPixels) {
            EXPECT_EQ(again.Image().convertToFormat(QImage::Format_RGB32), PictureValueSampleImage(8, 4));
        }
    }
}

// Each change of the picture is written anew: the bytes of an earlier change never stand in for it.
TEST(PictureValueTest, EveryChangeIsWrittenAnew)
{
    for (const PictureClassCase& c : kPictureClassCases) {
        SCOPED_TRACE(c.className);
        const TcxGraphicClassRef graphicClass = FindGraphicClassByName(QString::fromLatin1(c.className));
        TcxPicture picture;
        picture.SetImage(PictureValueSampleImage(8, 4), graphicClass);
        // The first save produces bytes for the 8 x 4 image. The second SetImage must discard
        // them, or the reload would report 8 x 4 instead of 6 x 10.
        ASSERT_FALSE(picture.SaveToBytes().isEmpty());
        picture.SetImage(PictureValueSampleImage(6, 10), graphicClass);
        TcxPicture again;
        ASSERT_TRUE(again.LoadFromBytes(picture.SaveToBytes(), graphicClass));
        EXPECT_EQ(again.Size(), (TSize{6, 10}));
    }
}

// A change its class cannot write (wider than a JPEG may be) is refused when its bytes are asked
// for, each time: an empty value would pass for a cleared picture.
TEST(PictureValueTest, AChangeTheClassCannotWriteRaisesInsteadOfGivingNoBytes)
{
    const TcxGraphicClassRef jpeg = FindGraphicClassByName(QStringLiteral("TJPEGImage"));
    ASSERT_NE(jpeg, nullptr);
    // JPEG limits each side to 65535 pixels, so a row 70000 wide cannot be encoded.
    QImage wide(70000, 1, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    TcxPicture picture;
    picture.SetImage(wide, jpeg);
    EXPECT_THROW(picture.SaveToBytes(), Exception);
    // Asking twice checks that the first failure leaves no empty result behind to be handed out
    // silently.
    EXPECT_THROW(picture.SaveToBytes(), Exception) << "asked again";
}

TEST(PictureValueTest, HeaderIsTakenOnlyWhenAllThreeFieldsMatch)
{
    const QByteArray data = PictureValueEncoded(PictureValueSampleImage(), "png");
    const QByteArray good = PictureValueWithHeader(data);
    // The lambda copies the valid value and writes a little-endian field of 2 or 4 bytes at the
    // given offset. That spoils exactly one of the header's three fields: the first at 0, the
    // second at 2, the length at 4.
    auto patched = [&](int offset, quint32 value, int width) {
        QByteArray bytes = good;
        auto* b = reinterpret_cast<uchar*>(bytes.data()) + offset;
        if (width == 2) qToLittleEndian<quint16>(quint16(value), b);
        else qToLittleEndian<quint32>(value, b);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray value;
        bool header;
    } cases[] = {
        {"valid", good, true},
        {"first field 2", patched(0, 2, 2), false},
        {"second field 0x0001", patched(2, 1, 2), false},
        {"length one short", patched(4, quint32(data.size() - 1), 4), false},
        {"length one long", patched(4, quint32(data.size() + 1), 4), false},
        {"bare data", data, false},
        {"header alone, empty rest", PictureValueWithHeader(QByteArray()), true},
        {"seven bytes", good.left(7), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureValueHasHeader(c.value), c.header) << c.name;
        // With a header, the data is everything after the first 8 bytes. Without one, the value is
        // returned whole, including the seven-byte and empty-rest cases.
        EXPECT_EQ(PictureValueData(c.value), c.header ? c.value.mid(8) : c.value) << c.name;
    }
    // A header whose length does not match is graphic data: a PNG reader then sees no PNG.
    TcxPicture picture;
    // A length of 7 does not match, so the whole value, header included, goes to the PNG reader
    // and fails there.
    EXPECT_FALSE(picture.LoadFromBytes(patched(4, 7, 4), GraphicClassOfKind(TcxGraphicKind::Png)));
    EXPECT_TRUE(picture.LoadFromBytes(good, GraphicClassOfKind(TcxGraphicKind::Png)));
}

TEST(PictureValueTest, BytesThatDoNotDecodeAreKeptWithTheReason)
{
    const QByteArray png = PictureValueEncoded(PictureValueSampleImage(), "png");
    const QByteArray bmp = PictureValueEncoded(PictureValueSampleImage(), "bmp");
    // Offsets 18 and 22 of a BMP file hold its width and height. 1 << 30 is 1073741824 for each,
    // so the decoder has to refuse rather than allocate.
    QByteArray hugeBitmap = bmp;  // a header that asks for a billion by a billion pixels
    qToLittleEndian<qint32>(1 << 30, reinterpret_cast<uchar*>(hugeBitmap.data()) + 18);
    qToLittleEndian<qint32>(1 << 30, reinterpret_cast<uchar*>(hugeBitmap.data()) + 22);
    // A host's own class for a format no reader here knows: the bytes are not sniffed for another.
    static const TcxGraphicClass hostsOwn{QStringLiteral("TPumpSnapshot"), TcxGraphicKind::Bitmap, "pumpsnapshot",
                                          QStringLiteral("Pump snapshots"), {QStringLiteral("psn")}};
    const struct {
        const char* name;
        TcxGraphicKind kind;
        QByteArray value;
        // When own is set, it replaces the class of the kind as the class the bytes are read with.
        TcxGraphicClassRef own = nullptr;  // instead of the registered class of the kind
    } cases[] = {
        {"PNG read as a bitmap (never sniffed)", TcxGraphicKind::Bitmap, png},
        {"PNG read as a host's class without a reader", TcxGraphicKind::Bitmap, png, &hostsOwn},
        {"bitmap with its header read as a host's class without a reader", TcxGraphicKind::Bitmap,
         PictureValueWithHeader(bmp), &hostsOwn},
        {"bitmap read as PNG", TcxGraphicKind::Png, bmp},
        {"truncated PNG", TcxGraphicKind::Png, png.left(png.size() / 2)},
        {"PNG of one byte", TcxGraphicKind::Png, png.left(1)},
        {"truncated bitmap", TcxGraphicKind::Bitmap, bmp.left(20)},
        {"bitmap of huge size", TcxGraphicKind::Bitmap, hugeBitmap},
        {"JPEG of text", TcxGraphicKind::Jpeg, QByteArray("not a picture")},
        {"icon of zeros", TcxGraphicKind::Icon, QByteArray(64, '\0')},
        {"metafile of PNG bytes", TcxGraphicKind::Metafile, png},
    };
    for (const auto& c : cases) {
        TcxPicture picture;
        int changes = 0;
        picture.OnChange = [&changes] { ++changes; };
        // Every case must fail to decode, while the picture still keeps the bytes and the reason.
        EXPECT_FALSE(picture.LoadFromBytes(c.value, c.own ? c.own : GraphicClassOfKind(c.kind))) << c.name;
        EXPECT_EQ(picture.State(), TcxPicture::psUndecodable) << c.name;
        EXPECT_FALSE(picture.Empty()) << c.name;
        EXPECT_FALSE(picture.ErrorText().isEmpty()) << c.name;
        EXPECT_EQ(picture.PlaceholderText(), QStringLiteral("Invalid picture")) << c.name;
        EXPECT_EQ(picture.SaveToBytes(), c.value) << c.name;
        // A failed load still replaces the picture's content, so the owner hears exactly one
        // change.
        EXPECT_EQ(changes, 1) << c.name;
        TcxPicture copy;
        copy.Assign(picture);
        EXPECT_EQ(copy.ErrorText(), picture.ErrorText()) << c.name << ": a copy keeps the reason";
        // A good picture loaded afterwards leaves no reason behind.
        ASSERT_TRUE(picture.LoadFromBytes(png, GraphicClassOfKind(TcxGraphicKind::Png))) << c.name;
        // The reason from the failed load must not linger once a good PNG replaces the bytes.
        EXPECT_TRUE(picture.ErrorText().isEmpty()) << c.name;
    }
}

TEST(PictureValueTest, MetafilesAreKeptOpaqueWithTheirHeadersSize)
{
    // Both an enhanced and a placeable metafile header must give 96 x 48 without being decoded as
    // an image.
    for (const QByteArray& value : {PictureValueEmfHeader(), picturetest::PlaceableWmfHeader()}) {
        TcxPicture picture;
        ASSERT_TRUE(picture.LoadFromBytes(value, GraphicClassOfKind(TcxGraphicKind::Metafile)));
        EXPECT_EQ(picture.State(), TcxPicture::psOpaque);
        EXPECT_EQ(picture.Size(), (TSize{96, 48}));
        EXPECT_EQ(picture.PlaceholderText(), QStringLiteral("TMetafile (96 x 48)"));
        TcxPicture copy;
        copy.Assign(picture);
        EXPECT_EQ(copy.State(), TcxPicture::psOpaque);
        EXPECT_EQ(copy.Size(), (TSize{96, 48})) << "a copy keeps the header's size";
        // Given itself, a picture stays as it is and reports no change.
        int changes = 0;
        copy.OnChange = [&changes] { ++changes; };
        // Self-assignment must neither clear the picture nor fire OnChange, so the size and a
        // count of zero are both checked.
        copy.Assign(copy);
        EXPECT_EQ(copy.Size(), (TSize{96, 48})) << "assigned to itself";
        EXPECT_EQ(changes, 0);
        copy.Clear();
        EXPECT_EQ(copy.GraphicClass(), GraphicClassOfKind(TcxGraphicKind::Metafile)) << "cleared, it keeps its class";
        EXPECT_EQ(picture.SaveToBytes(), value);
        // The metafile class cannot encode, so replacing an opaque picture with an image is
        // refused, as is SetImage with no class at all.
        EXPECT_THROW(picture.SetImage(PictureValueSampleImage(), picture.GraphicClass()), Exception);
        EXPECT_THROW(picture.SetImage(PictureValueSampleImage(), nullptr), Exception) << "no class";
        EXPECT_EQ(picture.SaveToBytes(), value);  // the refused change left the bytes alone
    }
    // A frame from the most negative to a positive edge, and a reversed one: clamped, not overflowing.
    QByteArray extreme = PictureValueEmfHeader();
    // The left edge at offset 24 becomes INT32_MIN and the right stays 2540, so the width would
    // overflow 32 bits. The bottom at offset 36 becomes -5000, above the top of 0. The expected
    // size caps the width at 0xFFFF and gives the reversed height 0.
    qToLittleEndian<qint32>(std::numeric_limits<qint32>::min(), reinterpret_cast<uchar*>(extreme.data()) + 24);
    qToLittleEndian<qint32>(-5000, reinterpret_cast<uchar*>(extreme.data()) + 36);
    TcxPicture picture;
    ASSERT_TRUE(picture.LoadFromBytes(extreme, GraphicClassOfKind(TcxGraphicKind::Metafile)));
    EXPECT_EQ(picture.Size(), (TSize{0xFFFF, 0}));
}

// The size is the box's extent, whatever corner it starts at and in whatever units it is given.
TEST(PictureValueTest, AMetafilesSizeIsItsBoxFromEveryEdge)
{
    // The lambda writes the four edges of the enhanced frame at offsets 24, 28, 32 and 36, in
    // hundredths of a millimetre.
    const auto emf = [](qint32 left, qint32 top, qint32 right, qint32 bottom) {
        QByteArray bytes = PictureValueEmfHeader();
        auto* b = reinterpret_cast<uchar*>(bytes.data());
        for (const auto& [offset, value] : {std::pair{24, left}, {28, top}, {32, right}, {36, bottom}})
            qToLittleEndian<qint32>(value, b + offset);
        return bytes;
    };
    // In a placeable header the box's four 16-bit edges sit at offsets 6 to 12, and the units per
    // inch at 14.
    const auto wmf = [](qint16 left, qint16 top, qint16 right, qint16 bottom, quint16 inch) {
        QByteArray bytes = picturetest::PlaceableWmfHeader();
        auto* b = reinterpret_cast<uchar*>(bytes.data());
        for (const auto& [offset, value] : {std::pair{6, left}, {8, top}, {10, right}, {12, bottom}})
            qToLittleEndian<qint16>(value, b + offset);
        qToLittleEndian<quint16>(inch, b + 14);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray value;
        bool decodes;
        const char* text;
    };
    // Worked sizes: 2794 - 254 = 2540 and 1778 - 508 = 1270 give 96 x 48, and a height of 2540 +
    // 1270 = 3810 gives 144. In the placeable cases, 1440 of 1440 per inch is one inch, or 96. In
    // the 720 case, 1440 of 720 is two inches, 192, and 360 is half an inch, 48. Zero units per
    // inch cannot be converted, so that case is undecodable.
    const Case cases[] = {
        {"enhanced, moved box", emf(254, 508, 2794, 1778), true, "TMetafile (96 x 48)"},
        {"enhanced, negative corner", emf(-2540, -1270, 0, 2540), true, "TMetafile (96 x 144)"},
        {"placeable, moved box", wmf(100, 300, 1540, 1020, 1440), true, "TMetafile (96 x 48)"},
        {"placeable, 720 units per inch", wmf(-720, 0, 720, 360, 720), true, "TMetafile (192 x 48)"},
        {"placeable, no units", wmf(0, 0, 1440, 720, 0), false, "Invalid picture"},
    };
    for (const Case& c : cases) {
        TcxPicture picture;
        EXPECT_EQ(picture.LoadFromBytes(c.value, GraphicClassOfKind(TcxGraphicKind::Metafile)), c.decodes) << c.name;
        EXPECT_EQ(picture.PlaceholderText().toStdString(), c.text) << c.name;
        // Whether they decode or not, metafile bytes are never rewritten.
        EXPECT_EQ(picture.SaveToBytes(), c.value) << c.name << ": the bytes stay as they came";
    }
}

TEST(PictureValueTest, ValuesThatAreNoTextOrEmptyClearThePicture)
{
    const TcxGraphicClassRef png = GraphicClassOfKind(TcxGraphicKind::Png);
    const QByteArray bytes = PictureValueEncoded(PictureValueSampleImage(), "png");
    {
        // Emptied by no bytes at all, the picture tells its owner.
        TcxPicture picture;
        ASSERT_TRUE(picture.LoadFromBytes(bytes, png));
        int changes = 0;
        picture.OnChange = [&changes] { ++changes; };
        // Empty bytes count as a successful load that empties the picture, not as a failure.
        EXPECT_TRUE(picture.LoadFromBytes(QByteArray(), png));
        EXPECT_TRUE(picture.Empty());
        EXPECT_EQ(changes, 1);
    }
    {
        // Bytes read without a class are read as a bitmap.
        TcxPicture picture;
        // A null class falls back to the registered bitmap class, which the picture then reports
        // as its own.
        ASSERT_TRUE(picture.LoadFromBytes(PictureValueEncoded(PictureValueSampleImage(), "bmp"), nullptr));
        EXPECT_EQ(picture.GraphicClass(), GraphicClassOfKind(TcxGraphicKind::Bitmap));
    }
    // Null, unassigned, a number and an empty string are all cases that carry no bytes, and each
    // one empties a loaded picture.
    for (const Variant& value : {Variant::Null(), Variant(), Variant(42), Variant(QString())}) {
        TcxPicture picture;
        ASSERT_TRUE(picture.LoadFromBytes(bytes, png));
        EXPECT_TRUE(LoadPictureFromValue(picture, png, value));
        EXPECT_TRUE(picture.Empty());
        EXPECT_TRUE(SavePictureToValue(picture).isEmpty());
    }
    // Every byte value survives the trip through an edit value.
    QByteArray all(256, '\0');
    // All 256 byte values, zero included, check that the edit value does not stop at a zero byte
    // or alter any byte.
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    QByteArray back;
    ASSERT_TRUE(PictureBytesOfValue(PictureBytesToValue(all), back));
    EXPECT_EQ(back, all);
    TcxPicture picture;
    ASSERT_TRUE(LoadPictureFromValue(picture, png, PictureBytesToValue(bytes)));
    // The comparison goes through PictureBytesToValue, so both sides are in the same edit-value
    // form.
    EXPECT_EQ(PictureBytesToValue(SavePictureToValue(picture)), PictureBytesToValue(bytes));
}

TEST(PictureValueTest, ClipboardCarriesTheBytesLosslesslyToTheSameClass)
{
    const TcxGraphicClassRef jpeg = GraphicClassOfKind(TcxGraphicKind::Jpeg);
    const TcxGraphicClassRef bitmap = GraphicClassOfKind(TcxGraphicKind::Bitmap);
    const QByteArray jpegBytes = PictureValueEncoded(PictureValueSampleImage(16, 16), "jpeg");
    TcxPicture copied;
    ASSERT_TRUE(copied.LoadFromBytes(jpegBytes, jpeg));
    // The MIME data offers both a standard image and the private picture format.
    const std::unique_ptr<QMimeData> data = PictureToMimeData(copied);
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(MimeDataHasPicture(data.get()));

    TcxPicture sameClass;
    int changes = 0;
    sameClass.OnChange = [&changes] { ++changes; };
    ASSERT_TRUE(PictureFromMimeData(data.get(), jpeg, sameClass));
    // The class matches, so the private bytes are taken as they are and the picture counts as
    // unmodified.
    EXPECT_EQ(sameClass.SaveToBytes(), jpegBytes);  // not decoded and compressed again
    EXPECT_EQ(sameClass.State(), TcxPicture::psImage);
    EXPECT_EQ(sameClass.Size(), (TSize{16, 16}));
    EXPECT_FALSE(sameClass.Modified());
    EXPECT_EQ(changes, 1);  // the target's own handler heard the paste, and still listens
    sameClass.Clear();
    EXPECT_EQ(changes, 2);

    TcxPicture otherClass;
    int converted = 0;
    otherClass.OnChange = [&converted] { ++converted; };
    // For the bitmap target, the JPEG content has to be converted, so the picture is marked
    // modified and its bytes are new.
    ASSERT_TRUE(PictureFromMimeData(data.get(), bitmap, otherClass));
    EXPECT_TRUE(otherClass.Modified());
    EXPECT_EQ(converted, 1);
    TcxPicture asBitmap;
    EXPECT_TRUE(asBitmap.LoadFromBytes(otherClass.SaveToBytes(), bitmap));  // written as a bitmap
    EXPECT_EQ(asBitmap.Size(), (TSize{16, 16}));

    // Private bytes of the very class that do not decode give way to the image beside them.
    QMimeData broken;
    broken.setImageData(PictureValueSampleImage());
    // The private entry names the JPEG class but holds bytes no JPEG reader accepts, so the plain
    // image beside it is used. The picture then counts as modified and takes the image's 5 x 3
    // size.
    broken.setData(QString::fromLatin1(kPictureMimeType), QByteArray("\x0a\x00TJPEGImage", 12) + "not a jpeg");
    TcxPicture fromImage;
    ASSERT_TRUE(PictureFromMimeData(&broken, jpeg, fromImage));
    EXPECT_TRUE(fromImage.Modified());
    EXPECT_EQ(fromImage.Size(), (TSize{5, 3}));

    // Another program's image, and private data that is cut short.
    QMimeData foreign;
    foreign.setImageData(PictureValueSampleImage());
    // This private entry is too short to read, so the plain image is what lands, converted to a
    // bitmap, with one change heard.
    foreign.setData(QString::fromLatin1(kPictureMimeType), QByteArray("\x40\x00TBit", 6));
    TcxPicture pasted;
    int foreignChanges = 0;
    pasted.OnChange = [&foreignChanges] { ++foreignChanges; };
    ASSERT_TRUE(PictureFromMimeData(&foreign, bitmap, pasted));
    EXPECT_EQ(pasted.Image().convertToFormat(QImage::Format_RGB32), PictureValueSampleImage());
    EXPECT_EQ(foreignChanges, 1);

    // A picture with no image of its own (a metafile, a placeholder) offers other programs only
    // its bytes.
    const TcxGraphicClassRef png = GraphicClassOfKind(TcxGraphicKind::Png);
    for (const QByteArray& value : {QByteArray("not a png"), PictureValueEmfHeader()}) {
        TcxPicture noImage;
        // Text read as PNG gives an undecodable picture, and the EMF header gives an opaque one;
        // neither holds a decoded image.
        noImage.LoadFromBytes(value, value.startsWith("not") ? png : GraphicClassOfKind(TcxGraphicKind::Metafile));
        ASSERT_NE(noImage.State(), TcxPicture::psImage);
        const std::unique_ptr<QMimeData> offered = PictureToMimeData(noImage);
        EXPECT_TRUE(MimeDataHasPicture(offered.get())) << noImage.State();
        EXPECT_FALSE(offered->hasImage()) << noImage.State();
    }

    QMimeData text;
    text.setText(QStringLiteral("hello"));
    TcxPicture nothing;
    EXPECT_FALSE(MimeDataHasPicture(&text));
    EXPECT_FALSE(PictureFromMimeData(&text, bitmap, nothing));
    EXPECT_TRUE(nothing.Empty());

    // A class that cannot be written takes no picture of another class, nor an empty image.
    const TcxGraphicClassRef metafile = GraphicClassOfKind(TcxGraphicKind::Metafile);
    // The clipboard still holds the JPEG picture from above, which the metafile class cannot take
    // as its own bytes and cannot re-encode, so the paste is refused.
    ASSERT_FALSE(metafile->CanEncode());
    EXPECT_FALSE(PictureFromMimeData(data.get(), metafile, nothing));
    EXPECT_TRUE(nothing.Empty());
    QMimeData emptyImage;
    emptyImage.setImageData(QImage());
    // A null image is refused as well, so nothing empty is pasted over the picture.
    EXPECT_FALSE(PictureFromMimeData(&emptyImage, bitmap, nothing));
    EXPECT_TRUE(nothing.Empty());
}

TEST(PictureValueTest, APlaceholdersCrossLeavesItsLabelReadable)
{
    // A wide, low area: without a box of its own the label would sit right on the cross's lines.
    const TcxGraphicClassRef png = GraphicClassOfKind(TcxGraphicKind::Png);
    for (const QByteArray& value : {QByteArray("not a png"), PictureValueEmfHeader()}) {
        TcxPicture picture;
        picture.LoadFromBytes(value, value.startsWith("not") ? png : GraphicClassOfKind(TcxGraphicKind::Metafile));
        ASSERT_NE(picture.State(), TcxPicture::psImage);
        // A pixel more each way than the area: nothing is drawn outside it.
        QImage image(201, 41, QImage::Format_RGB32);
        image.fill(Qt::black);
        TCanvas surface(&image);
        TcxCanvas canvas(&surface);
        canvas.Font().SetColor(clRed);  // the label takes its own colour
        picture.Draw(canvas, TRect{0, 0, 200, 40});
        // pixel() on an RGB32 image returns full alpha, so the shadow colour is made opaque before
        // comparing.
        const QRgb shadow = ColorToQRgb(clBtnShadow) | 0xFF000000u;
        int crossNearCentre = 0, crossElsewhere = 0;
        for (int y = 1; y < 39; ++y)
            for (int x = 1; x < 199; ++x) {
                // Shadow pixels within 12 columns and 4 rows of the centre at (100, 20) would mean
                // the cross runs through the label. The cross must still leave more than 100
                // shadow pixels elsewhere.
                if (image.pixel(x, y) != shadow) continue;
                (std::abs(x - 100) < 12 && std::abs(y - 20) < 4 ? crossNearCentre : crossElsewhere)++;
            }
        EXPECT_EQ(crossNearCentre, 0) << picture.ErrorText().toStdString();
        EXPECT_GT(crossElsewhere, 100);
        int outside = 0, red = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 201; ++x) {
                // Any pixel other than black in the extra column or row means drawing went past
                // the rectangle.
                if ((x == 200 || y == 40) && image.pixel(x, y) != qRgb(0, 0, 0)) ++outside;
                if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80) ++red;
            }
        EXPECT_EQ(outside, 0);
        // No strongly red pixel may appear, so the label is not drawn in the canvas font's red.
        EXPECT_EQ(red, 0);
    }
}

TEST(PictureValueTest, FilesHoldTheGraphicWithoutTheHeader)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TcxGraphicClassRef png = GraphicClassOfKind(TcxGraphicKind::Png);
    const QByteArray data = PictureValueEncoded(PictureValueSampleImage(), "png");
    TcxPicture picture;
    ASSERT_TRUE(picture.LoadFromBytes(PictureValueWithHeader(data), png));
    const QString fileName = folder.filePath(QStringLiteral("pump.png"));
    // The picture was loaded with the header, yet the file must hold only the PNG data.
    picture.SaveToFile(fileName);
    // Saving twice to the same path must replace the file, not append to it.
    picture.SaveToFile(fileName);  // saved again over itself, the file holds the graphic once
    TcxPicture loaded;
    ASSERT_TRUE(loaded.LoadFromFile(fileName, png));
    EXPECT_EQ(loaded.SaveToBytes(), data);
    // The missing file throws, and the picture already loaded keeps its bytes.
    EXPECT_THROW(loaded.LoadFromFile(folder.filePath(QStringLiteral("missing.png")), png), Exception);
    EXPECT_EQ(loaded.SaveToBytes(), data);  // a file that cannot be opened changes nothing
    // A file that cannot be written is reported, not passed off as saved.
    EXPECT_THROW(picture.SaveToFile(folder.filePath(QStringLiteral("no such folder/pump.png"))), Exception);
}

}  // namespace
