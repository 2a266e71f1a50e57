/*
 * Holds alpha images as premultiplied QImages and wraps one in a TdxPNGImage picture that paints,
 * streams and uses the clipboard through it. Every image is created through the class in use,
 * which is the null image until RegisterPNG finds the image library available and switches it to
 * TdxGPImage. A TdxGPImage keeps the QImage handle as its source of truth and fills its colour
 * array lazily from it, or takes the array as given in SetBits. TdxPNGImage owns at most one image
 * and signals a change whenever it is replaced.
 */
#include "controls/core/dxGDIPlusClasses.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <cstring>

namespace cx {

using namespace platform;

namespace {

// A function-local static, so the class is set before any use, whatever the order of static
// start-up; it starts as the null image class.
const TObject::TClass*& ImageClassInUse()
{
    static const TObject::TClass* cls = TdxGPNullImage::StaticClass();
    return cls;
}

std::unique_ptr<TdxGPImage> NewImage()
{
    // The cast relies on every class put in use deriving from TdxGPImage, which both classes
    // assigned in RegisterPNG do.
    std::unique_ptr<TObject> made = dxGPImageClass()->Create();
    std::unique_ptr<TdxGPImage> image(static_cast<TdxGPImage*>(made.release()));
    return image;
}

}  // namespace

const TObject::TClass* dxGPImageClass() { return ImageClassInUse(); }

// ---- image ----------------------------------------------------------------------------------

std::unique_ptr<TdxGPImage> TdxGPImage::NewFromBitmap(const TBitmap& bitmap)
{
    auto image = NewImage();
    image->CreateFromBitmap(bitmap);
    return image;
}

std::unique_ptr<TdxGPImage> TdxGPImage::NewFromBits(int width, int height, const TRGBColors& bits, bool hasAlpha)
{
    auto image = NewImage();
    image->CreateFromBits(width, height, bits, hasAlpha);
    return image;
}

namespace {

// A bitmap file header: no picture of any kind is shorter.
constexpr qint64 kSmallestPicture = 14;

}  // namespace

std::unique_ptr<TdxGPImage> TdxGPImage::NewFromStream(QIODevice& stream)
{
    auto image = NewImage();
    image->CreateFromStream(stream);
    return image;
}

void TdxGPImage::FreeHandle() { m_handle = QImage(); }

void TdxGPImage::LoadFromStream(QIODevice& stream)
{
    // Handle and cached colours are both dropped before decoding, so a failed decode leaves an
    // empty image rather than the old one.
    FreeHandle();
    m_bits.clear();
    const QByteArray data = stream.readAll();
    QImage decoded;
    if (!decoded.loadFromData(data)) throw EdxGdipException(gpUnknownImageFormat);
    m_handle = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TdxGPImage::CreateFromBitmap(const TBitmap& bitmap)
{
    TRGBColors colors;
    // When the bitmap's colours can't be read, only the handle is dropped and the image ends up
    // empty.
    if (!GetBitmapColors(bitmap, colors, true)) {
        FreeHandle();
        return;
    }
    // A 32-bit bitmap whose alpha bytes are all zero carries no alpha: it is opaque, not invisible.
    SetBits(bitmap.Width(), bitmap.Height(), colors, BitmapBitsPerPixel(bitmap) > 31 && BitmapUsesAlpha(bitmap));
}

void TdxGPImage::CreateFromBits(int width, int height, const TRGBColors& bits, bool hasAlpha)
{
    SetBits(width, height, bits, hasAlpha);
}

void TdxGPImage::CreateFromStream(QIODevice& stream)
{
    // peek does not consume, so the bitmap loader still reads the header it checks.
    if (!GdiPlusAvailable() || stream.bytesAvailable() < kSmallestPicture) return;
    const QByteArray head = stream.peek(kSmallestPicture);
    if (head.startsWith("BM")) {
        TBitmap bitmap;
        bitmap.LoadFromStream(stream);
        CreateFromBitmap(bitmap);
        return;
    }
    LoadFromStream(stream);
}

std::unique_ptr<TBitmap> TdxGPImage::GetAsBitmap() const
{
    auto bitmap = std::make_unique<TBitmap>(Width(), Height(), TPixelFormat::pf32bit);
    if (HasHandle()) {
        // The premultiplied bytes with their alpha, as they are: the colour is the picture over black and
        // the fourth byte keeps the transparency for alpha blending.
        const QImage premultiplied = m_handle.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The wrapping QImage only points into the buffer of `premultiplied`, which dies at the
        // end of this block; copy() gives the bitmap its own pixels.
        bitmap->SetImage(QImage(premultiplied.constBits(), premultiplied.width(), premultiplied.height(),
                                premultiplied.bytesPerLine(), QImage::Format_ARGB32)
                             .copy());
    }
    return bitmap;
}

void TdxGPImage::SetBits(int width, int height, const TRGBColors& bits, bool hasAlpha)
{
    FreeHandle();
    // Sizes must match exactly: 3 x 2 needs 6 colours. A zero width or height leaves an empty
    // image quietly, while a negative size or a wrong count raises gpInvalidParameter; 2 x 2 with
    // 3 colours raises.
    if (width <= 0 || height <= 0 || bits.size() != size_t(width) * size_t(height)) {
        m_bits.clear();
        CheckGdipSuccess(width == 0 || height == 0);
        return;
    }
    m_bits = bits;
    // Without alpha, each pixel is forced opaque so the stored array and the handle agree.
    if (!hasAlpha)
        for (TRGBQuad& q : m_bits) q.rgbReserved = 255;
    m_handle = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_handle.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const TRGBQuad& q = m_bits[size_t(y) * size_t(width) + size_t(x)];
            // qRgba stores the bytes as given into a premultiplied format, so the colours are
            // taken as already premultiplied.
            line[x] = qRgba(q.rgbRed, q.rgbGreen, q.rgbBlue, q.rgbReserved);
        }
    }
}

std::unique_ptr<TdxGPImage> TdxGPImage::Clone() const
{
    // The copy is made of the class in use, which may differ from this image's class.
    auto copy = NewImage();
    copy->m_handle = m_handle;
    copy->m_bits = m_bits;
    return copy;
}

void TdxGPImage::SaveToStreamAsPng(QIODevice& stream) const
{
    QByteArray format;
    CheckGdipStatus(FindImageEncoder("image/png", format));
    // No handle, or a writer that fails, raises gpGenericError; a missing PNG writer has already
    // raised in CheckGdipStatus.
    if (!HasHandle() || !m_handle.save(&stream, format.constData())) throw EdxGdipException(gpGenericError);
}

void TdxGPImage::GetColors(TRGBColors& colors) const
{
    // The array is mutable so this const method can fill the cache once from the handle; later
    // calls copy the cached array.
    if (m_bits.empty() && HasHandle()) {
        m_bits.resize(size_t(Width()) * size_t(Height()));
        for (int y = 0; y < Height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(m_handle.constScanLine(y));
            for (int x = 0; x < Width(); ++x)
                m_bits[size_t(y) * size_t(Width()) + size_t(x)] = {std::uint8_t(qBlue(line[x])), std::uint8_t(qGreen(line[x])),
                                                                     std::uint8_t(qRed(line[x])), std::uint8_t(qAlpha(line[x]))};
        }
    }
    colors = m_bits;
}

void TdxGPImage::DrawTo(TDeviceContext& graphics, const TRect& dest, int alpha, const TRect& source) const
{
    if (HasHandle()) DrawGdipImage(graphics, dest, source, alpha, m_handle);
}

// ---- PNG picture ----------------------------------------------------------------------------

TdxPNGImage::TdxPNGImage() = default;
TdxPNGImage::~TdxPNGImage() = default;

void TdxPNGImage::SetImage(std::unique_ptr<TdxGPImage> image)
{
    // Passing the held image, or null while already empty, changes nothing and signals nothing.
    if (image.get() == m_image.get()) return;
    m_image = std::move(image);
    m_alphaStateKnown = false;
    Changed();
}

bool TdxPNGImage::MatchesImage(const TdxPNGImage* other) const
{
    // Pictures of equal size where either is empty count as matching without comparing pixels.
    if (!other || Width() != other->Width() || Height() != other->Height()) return false;
    if (Empty() || other->Empty()) return true;
    TRGBColors mine, theirs;
    m_image->GetColors(mine);
    other->m_image->GetColors(theirs);
    return mine == theirs;
}

std::unique_ptr<TBitmap> TdxPNGImage::ExportBitmap() const
{
    return m_image ? m_image->GetAsBitmap() : std::make_unique<TBitmap>();
}

void TdxPNGImage::LoadFromBitmap(const TBitmap& bitmap) { SetImage(TdxGPImage::NewFromBitmap(bitmap)); }

void TdxPNGImage::PaintToDevice(TDeviceContext& dc, const TRect& dest) { PaintPartToDevice(dc, dest, {0, 0, Width(), Height()}); }

void TdxPNGImage::PaintPartToDevice(TDeviceContext& dc, const TRect& dest, const TRect& source)
{
    if (m_image) PaintPartToGraphics(dc, dest, source);
}

void TdxPNGImage::PaintPartToGraphics(TDeviceContext& graphics, const TRect& dest, const TRect& source)
{
    if (m_image) m_image->DrawTo(graphics, dest, 255, source);
}

void TdxPNGImage::Assign(const TPersistent* source)
{
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        // Called for its side effect before the bitmap is loaded; its result is not used.
        GdiPlusAvailable();
        LoadFromBitmap(*bitmap);
    } else if (const auto* png = dynamic_cast<const TdxPNGImage*>(source)) {
        SetImage(png->m_image ? png->m_image->Clone() : nullptr);
    } else {
        TGraphic::Assign(source);
    }
}

void TdxPNGImage::AssignTo(TPersistent* dest) const
{
    if (auto* png = dynamic_cast<TdxPNGImage*>(dest)) {
        png->Assign(this);
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        const std::unique_ptr<TBitmap> exported = ExportBitmap();
        bitmap->Assign(exported.get());
    } else {
        TGraphic::AssignTo(dest);
    }
}

void TdxPNGImage::Draw(TCanvas& canvas, const TRect& rect)
{
    canvas.RequiredState();
    PaintPartToDevice(*canvas.Handle(), rect, {0, 0, Width(), Height()});
}

void TdxPNGImage::LoadFromStream(QIODevice& stream)
{
    // An empty stream clears the picture, whereas a stream of 1 to 13 bytes raises.
    if (stream.bytesAvailable() <= 0) {
        SetImage(nullptr);
        return;
    }
    // Too short to be any picture: refused like other garbage, so the picture is kept.
    if (stream.bytesAvailable() < kSmallestPicture) throw EdxGdipException(gpUnknownImageFormat);
    // A decode failure raises inside NewFromStream, before SetImage, so the current picture is
    // kept.
    SetImage(TdxGPImage::NewFromStream(stream));
}

void TdxPNGImage::SaveToStream(QIODevice& stream) const
{
    if (!m_image) return;
    // Encoding into memory first means a failed encode writes nothing to the target stream; a
    // short write raises gpWin32Error.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    m_image->SaveToStreamAsPng(buffer);
    if (stream.write(buffer.data()) != buffer.data().size()) throw EdxGdipException(gpWin32Error);
}

void TdxPNGImage::LoadFromClipboard()
{
    TBitmap bitmap(0, 0, TPixelFormat::pf32bit);
    // Whether the loaded image keeps alpha is decided by CreateFromBitmap from the bitmap's own
    // alpha bytes.
    bitmap.SetImage(QGuiApplication::clipboard()->image());
    LoadFromBitmap(bitmap);
}

void TdxPNGImage::SaveToClipboard() const
{
    TBitmap bitmap(Width(), Height(), TPixelFormat::pf32bit);
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect({0, 0, Width(), Height()});
    // Draw is not const, hence the cast; the picture is blended over the white fill, and RGB32
    // then drops the alpha.
    bitmap.Canvas().Draw(0, 0, const_cast<TdxPNGImage&>(*this));
    QGuiApplication::clipboard()->setImage(bitmap.Image().convertToFormat(QImage::Format_RGB32));
}

// ---- registration ---------------------------------------------------------------------------

namespace {

void RegisterPNG()
{
    // Reset first, so an unavailable library leaves new images as null images and registers no
    // format.
    ImageClassInUse() = TdxGPNullImage::StaticClass();
    if (!GdiPlusAvailable()) return;
    ImageClassInUse() = TdxGPImage::StaticClass();
    RegisterClass(TdxPNGImage::StaticClass());
    TPicture::RegisterFileFormat("PNG", "Portable Network Graphics", TdxPNGImage::StaticClass());
}

void UnregisterPNG()
{
    TPicture::UnregisterGraphicClass(TdxPNGImage::StaticClass());
    UnRegisterClass(TdxPNGImage::StaticClass());
}

}  // namespace

TUnitInitialization dxGDIPlusClassesUnit()
{
    // Start-up hands both procedures to the units loader; shut-down asks the loader to run
    // UnregisterPNG if it was registered.
    return {"dxGDIPlusClasses", [] { UnitsLoaderInstance().RegisterUnitProcs(RegisterPNG, UnregisterPNG); },
            [] { UnitsLoaderInstance().ReleaseUnitProcs(UnregisterPNG); }};
}

}  // namespace cx
