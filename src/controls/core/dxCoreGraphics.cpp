/*
 * Moves a bitmap's pixels to and from a flat array of blue-green-red-reserved quads, stored row by
 * row with w quads per row. It also reports a bitmap's bit depth and whether any pixel has a
 * non-zero alpha. Reading converts the image to a 32-bit format first, so every scan line is an
 * array of packed pixels. Writing builds a new 32-bit image and hands it to the bitmap.
 */
#include "controls/core/dxCoreGraphics.h"

#include <cstring>

using namespace platform;

namespace cx {

namespace {

TRGBQuad QuadOf(QRgb rgb, bool alpha)
{
    // Qt packs the pixel as ARGB; the quad takes the bytes in blue, green, red order, with
    // reserved set to 0 when the image has no alpha.
    return {std::uint8_t(qBlue(rgb)), std::uint8_t(qGreen(rgb)), std::uint8_t(qRed(rgb)),
            std::uint8_t(alpha ? qAlpha(rgb) : 0)};
}

}  // namespace

bool GetBitmapColors(const TBitmap& bitmap, TRGBColors& colors, bool topDown)
{
    const QImage& image = bitmap.Image();
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0) return false;
    const bool alpha = image.hasAlphaChannel();
    const QImage flat = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    colors.resize(std::size_t(w) * h);
    for (int row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(topDown ? row : h - 1 - row));
        for (int x = 0; x < w; ++x) colors[std::size_t(row) * w + x] = QuadOf(line[x], alpha);
    }
    return true;
}

void SetBitmapColors(TBitmap& bitmap, const TRGBColors& colors, bool topDown)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w == 0 || h == 0 || colors.size() != std::size_t(w) * h) return;
    QImage image(w, h, QImage::Format_ARGB32);
    // Alpha is taken from the quads only when the bitmap already had an alpha channel; otherwise
    // every pixel is written opaque (255).
    const bool alpha = bitmap.Image().hasAlphaChannel();
    for (int row = 0; row < h; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(topDown ? row : h - 1 - row));
        for (int x = 0; x < w; ++x) {
            const TRGBQuad& q = colors[std::size_t(row) * w + x];
            line[x] = qRgba(q.rgbRed, q.rgbGreen, q.rgbBlue, alpha ? q.rgbReserved : 255);
        }
    }
    bitmap.SetImage(image);
}

void CopyBitmapScanlines(const TBitmap& bitmap, TRGBColors& colors)
{
    if (BitmapBitsPerPixel(bitmap) != 32) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    // The array is resized even when the bitmap has no rows, so it always ends with w × h entries.
    if (colors.size() != std::size_t(w) * h) colors.resize(std::size_t(w) * h);
    if (bitmap.Empty()) return;  // a side of 0: no rows to read
    for (int row = 0; row < h; ++row)
        std::memcpy(colors.data() + std::size_t(row) * w, bitmap.ScanLine(row), std::size_t(w) * sizeof(TRGBQuad));
}

int BitmapBitsPerPixel(const TBitmap& bitmap)
{
    switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    // 15-bit pixels are stored in 16 bits.
    case TPixelFormat::pf15bit: return 16;
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
    case TPixelFormat::pfDevice:
    case TPixelFormat::pfCustom: break;
    }
    // Device and custom formats fall back to the image's own depth.
    return bitmap.Image().depth();  // the surface the canvas draws on
}

TRGBQuad ColorAsRGBQuad(TColor color, std::uint8_t reserved)
{
    const TColor rgb = ColorToRGB(color);
    return {GetBValue(rgb), GetGValue(rgb), GetRValue(rgb), reserved};
}

bool BitmapUsesAlpha(const TBitmap& bitmap)
{
    // Below 32 bits there is no alpha byte; otherwise any pixel with a non-zero reserved byte
    // counts, whatever the row order.
    if (BitmapBitsPerPixel(bitmap) < 32) return false;
    TRGBColors colors;
    if (!GetBitmapColors(bitmap, colors, false)) return false;
    for (const TRGBQuad& q : colors)
        if (q.rgbReserved != 0) return true;
    return false;
}

}  // namespace cx
