/*
 * Implements the drawing layer on Qt images: a replaceable system colour scheme and metric table,
 * pens, brushes and fonts that bump a generation counter and fire OnChange when they change, a
 * canvas that draws through a device context, and bitmap, JPEG and picture graphics with file
 * loading and saving. TCanvas::RequiredState pushes pen, brush and font into the device context
 * only when their generation or the context's selection serial moved, so drawing calls run it
 * first. Bitmaps read and write 32-bit DIB files themselves to keep the fourth byte, and check
 * other DIB headers against the data before Qt's reader allocates. TPicture owns one graphic,
 * copies it through class descriptors, and picks a class by file extension from a registry.
 */
#include "platform/Graphics.h"
#include "platform/GraphicsRaster.h"

#include "platform/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace platform {

using raster::Bgr;
using raster::ReadBgr;
using raster::StretchImage;

// ---- colours --------------------------------------------------------------------------------

namespace {

// A classic light scheme, indexed by system colour number.
constexpr TSystemColorTable kClassicScheme = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(236, 233, 216),
};

TSystemColorTable& CurrentScheme()
{
    // Starts as the classic scheme and is replaced as a whole by SetSystemColors.
    static TSystemColorTable table = kClassicScheme;
    return table;
}

}  // namespace

const TSystemColorTable& DefaultSystemColors() { return kClassicScheme; }
const TSystemColorTable& SystemColors() { return CurrentScheme(); }
void SetSystemColors(const TSystemColorTable& table) { CurrentScheme() = table; }

TColor GetSysColor(int index)
{
    // An index outside the table yields black rather than throwing.
    return index >= 0 && index < kSystemColorCount ? CurrentScheme()[size_t(index)] : clBlack;
}

namespace {
std::map<int, int> DefaultSystemMetrics()
{
    return {{SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CYVTHUMB, 17}, {SM_CXHTHUMB, 17}, {SM_CXSIZE, 18},
            {SM_CYSIZE, 18}, {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13}};
}
std::map<int, int>& CurrentMetrics()
{
    // Built on first use; ResetSystemMetrics restores these defaults, and an unknown index reads
    // as 0.
    static std::map<int, int> metrics = DefaultSystemMetrics();
    return metrics;
}
}  // namespace

int GetSystemMetrics(int index)
{
    const auto it = CurrentMetrics().find(index);
    return it == CurrentMetrics().end() ? 0 : it->second;
}
void SetSystemMetric(int index, int value) { CurrentMetrics()[index] = value; }
void ResetSystemMetrics() { CurrentMetrics() = DefaultSystemMetrics(); }

TColor ColorToRGB(TColor color)
{
    // Non-negative values are plain colours; a negative one names a system colour by its low byte,
    // e.g. 0x80000005 (negative as a signed int) looks up entry 5.
    if (color >= 0) return color;
    return GetSysColor(int(unsigned(color) & 0xFF));
}

// The high byte is masked off, so only the 24 RGB bits reach QRgbOf.
QRgb ColorToQRgb(TColor color) { return raster::QRgbOf(std::uint32_t(ColorToRGB(color)) & 0xFFFFFF); }

TColor QRgbToColor(QRgb rgb) { return TColor(raster::BgrOf(rgb)); }

// ---- drawing objects ------------------------------------------------------------------------

namespace {

// R2 codes of the pen modes, in the modes' order.
constexpr int kPenModeRop2[] = {R2_BLACK,      R2_WHITE,      R2_NOP,         R2_NOT,
                                R2_COPYPEN,    R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,   R2_NOTMERGEPEN,
                                R2_MASKPEN,    R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};

}  // namespace

// Indexes the table by the mode's enumerator value, so the enum order must match the table.
int PenModeToRop2(TPenMode mode) { return kPenModeRop2[int(mode)]; }

TPenMode Rop2ToPenMode(int rop2)
{
    for (int i = 0; i < int(std::size(kPenModeRop2)); ++i)
        if (kPenModeRop2[i] == rop2) return TPenMode(i);
    // An R2 code that no mode uses falls back to pmCopy.
    return TPenMode::pmCopy;
}

void TGraphicsObject::Changed()
{
    // The generation lets a canvas notice changes without comparing fields.
    ++m_generation;
    if (OnChange) OnChange(this);
}

void TPen::SetColor(TColor c)
{
    if (c == m_log.Color) return;
    m_log.Color = c;
    Changed();
}

void TPen::SetWidth(int w)
{
    // Widths below 1 are stored as 1.
    w = std::max(1, w);
    if (w == m_log.Width) return;
    m_log.Width = w;
    Changed();
}

void TPen::SetStyle(TPenStyle s)
{
    if (s == m_log.Style) return;
    m_log.Style = s;
    Changed();
}

void TPen::SetMode(TPenMode m)
{
    if (m == m_mode) return;
    m_mode = m;
    Changed();
}

void TPen::SetLogPen(const TLogPen& log)
{
    m_log = log;
    m_log.Width = std::max(1, m_log.Width);
    Changed();
}

void TPen::Assign(const TPersistent* source)
{
    if (const auto* pen = dynamic_cast<const TPen*>(source)) {
        m_log = pen->m_log;
        m_mode = pen->m_mode;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TBrush::SetColor(TColor c)
{
    // A clear brush given its current colour still changes: any colour assignment makes the brush
    // solid.
    if (c == m_log.Color && m_log.Style != TBrushStyle::bsClear) return;
    m_log.Color = c;
    if (m_log.Style == TBrushStyle::bsClear) m_log.Style = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle s)
{
    // Setting the same style still counts as a change while a pattern is set, because the pattern
    // is dropped.
    if (s == m_log.Style && m_log.Pattern.isNull()) return;
    m_log.Style = s;
    if (!m_log.Pattern.isNull()) m_log.Pattern = QImage();
    Changed();
}

void TBrush::SetBitmap(const TBitmap* bitmap)
{
    // The pattern is copied as 32-bit RGB; a null or empty bitmap removes it.
    m_log.Pattern = bitmap && !bitmap->Empty() ? bitmap->Image().convertToFormat(QImage::Format_RGB32) : QImage();
    Changed();
}

void TBrush::SetLogBrush(const TLogBrush& log)
{
    m_log = log;
    Changed();
}

void TBrush::Assign(const TPersistent* source)
{
    if (const auto* brush = dynamic_cast<const TBrush*>(source)) {
        m_log = brush->m_log;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TFont::SetName(const QString& n)
{
    if (n == m_log.FaceName) return;
    m_log.FaceName = n;
    Changed();
}

int TFont::Size() const
{
    // Height is in pixels, negative and positive treated alike here, converted as points = pixels
    // * 72 / kScreenPixelsPerInch, rounded.
    if (m_log.Height < 0) return int(std::lround(-m_log.Height * 72.0 / kScreenPixelsPerInch));
    return int(std::lround(m_log.Height * 72.0 / kScreenPixelsPerInch));
}

// Stores a negative height, the points' pixel size rounded, so Size then returns the same points
// up to rounding.
void TFont::SetSize(int points) { SetHeight(-int(std::lround(points * double(kScreenPixelsPerInch) / 72.0))); }

void TFont::SetHeight(int pixels)
{
    if (pixels == m_log.Height) return;
    m_log.Height = pixels;
    Changed();
}

void TFont::SetColor(TColor c)
{
    if (c == m_color) return;
    m_color = c;
    Changed();
}

void TFont::SetStyle(unsigned s)
{
    if (s == m_log.Style) return;
    m_log.Style = s;
    Changed();
}

void TFont::SetOrientation(int tenths)
{
    if (tenths == m_log.Escapement) return;
    m_log.Escapement = tenths;
    Changed();
}

void TFont::SetLogFont(const TLogFont& log)
{
    m_log = log;
    Changed();
}

void TFont::Assign(const TPersistent* source)
{
    if (const auto* font = dynamic_cast<const TFont*>(source)) {
        m_log = font->m_log;
        m_color = font->m_color;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

QFont TFont::ToQFont() const { return LogFontToQFont(m_log); }

// ---- raster operations ----------------------------------------------------------------------

std::uint32_t ApplyRop(TCopyMode rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest)
{
    // Bits 16..23 of the copy mode hold the 8-bit truth table over pattern, source and
    // destination.
    const unsigned table = (rop >> 16) & 0xFF;
    switch (table) {  // the common ones directly
    // These cases give the same result as the general loop below, e.g. 0xCC has bits 2, 3, 6 and 7
    // set, all with the source bit selected, so it reduces to the source.
    case 0xCC: return source & 0xFFFFFF;
    case 0x66: return (source ^ dest) & 0xFFFFFF;
    case 0x88: return (source & dest) & 0xFFFFFF;
    case 0xEE: return (source | dest) & 0xFFFFFF;
    case 0x22: return (dest & ~source) & 0xFFFFFF;
    case 0xF0: return pattern & 0xFFFFFF;
    case 0x5A: return (pattern ^ dest) & 0xFFFFFF;
    case 0x55: return ~dest & 0xFFFFFF;
    default: break;
    }
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        // Bit i of the table sets the output where the pattern, source and destination bits equal
        // bits 2, 1 and 0 of i; each term masks such positions, and their union is the result.
        if (!(table & (1u << i))) continue;
        result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? dest : ~dest);
    }
    // Only the 24 colour bits are kept, dropping what ~ set in the high byte.
    return result & 0xFFFFFF;
}

void BitBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, TCopyMode rop)
{
    // Only the destination's drawing state is synced; the source is only read.
    dest.RequiredState();
    BitBlt(*dest.Handle(), x, y, w, h, *source.Handle(), sx, sy, rop);
}

void StretchBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, int sw, int sh,
                TCopyMode rop)
{
    dest.RequiredState();
    StretchBlt(*dest.Handle(), x, y, w, h, *source.Handle(), sx, sy, sw, sh, rop);
}

// ---- canvas ---------------------------------------------------------------------------------

TCanvas::TCanvas(QImage* image) : m_ownDC(std::make_unique<TDeviceContext>(image)) {}
TCanvas::~TCanvas() = default;

// m_dc never holds the canvas's own context: passing it, or null, clears m_dc.
void TCanvas::SetHandle(TDeviceContext* dc) { m_dc = dc == m_ownDC.get() ? nullptr : dc; }

int TCanvas::Width() const { return Image() ? Image()->width() : 0; }
int TCanvas::Height() const { return Image() ? Image()->height() : 0; }

TRect TCanvas::ClipRect() const
{
    TRect r;
    Handle()->GetClipBox(r);
    return r;
}

void TCanvas::RequiredState()
{
    TDeviceContext* dc = Handle();
    // A different context, or one whose selection serial changed behind the canvas, needs all
    // three objects selected again; otherwise only the objects whose generation moved are
    // reselected.
    const bool fresh = dc != m_selectedDC || dc->SelectionSerial() != m_selectedSerial;
    if (fresh || m_pen.Generation() != m_penGen) {
        dc->SelectPen(m_pen.LogPen());
        dc->SetROP2(PenModeToRop2(m_pen.Mode()));
        m_penGen = m_pen.Generation();
    }
    if (fresh || m_brush.Generation() != m_brushGen) {
        dc->SelectBrush(m_brush.LogBrush());
        // The brush colour also becomes the background colour, and a clear brush switches the
        // background mode to transparent.
        dc->SetBkColor(m_brush.Color());
        dc->SetBkMode(m_brush.Style() == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
        m_brushGen = m_brush.Generation();
    }
    if (fresh || m_font.Generation() != m_fontGen) {
        dc->SelectFont(m_font.LogFont());
        dc->SetTextColor(m_font.Color());
        m_fontGen = m_font.Generation();
    }
    // Recorded last, so the next call compares against the context and serial just synced.
    m_selectedDC = dc;
    m_selectedSerial = dc->SelectionSerial();
}

void TCanvas::FillRect(const TRect& rect)
{
    RequiredState();
    Handle()->FillRect(rect, m_brush.LogBrush());
}

void TCanvas::FrameRect(const TRect& rect)
{
    RequiredState();
    Handle()->FrameRect(rect, m_brush.LogBrush());
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    RequiredState();
    Handle()->Rectangle({x1, y1, x2, y2});
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    RequiredState();
    Handle()->Ellipse({x1, y1, x2, y2});
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    RequiredState();
    Handle()->RoundRect({x1, y1, x2, y2}, x3, y3);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    RequiredState();
    Handle()->Arc({x1, y1, x2, y2}, {x3, y3}, {x4, y4});
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    RequiredState();
    Handle()->Pie({x1, y1, x2, y2}, {x3, y3}, {x4, y4});
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    RequiredState();
    Handle()->Polygon(points);
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    RequiredState();
    Handle()->Polyline(points);
}

// Moving the current position needs no selected objects, so it skips RequiredState; Pixel and
// SetPixel do the same.
void TCanvas::MoveTo(int x, int y) { Handle()->MoveTo({x, y}); }

void TCanvas::LineTo(int x, int y)
{
    RequiredState();
    Handle()->LineTo({x, y});
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    RequiredState();
    Handle()->DrawFocusRect(rect);
}

void TCanvas::FillRgn(const QRegion& region)
{
    RequiredState();
    Handle()->FillRgn(region, m_brush.LogBrush());
}

void TCanvas::FrameRgn(const QRegion& region, int width, int height)
{
    RequiredState();
    Handle()->FrameRgn(region, m_brush.LogBrush(), width, height);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    RequiredState();
    Handle()->TextOut({x, y}, text);
    // Leaves the current position at the text's right end, x plus its measured width.
    Handle()->MoveTo({x + Handle()->GetTextExtent(text).cx, y});
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const QString& text)
{
    RequiredState();
    // Always clipped to rect; the rect is also filled behind the text unless the brush is clear.
    const unsigned options = ETO_CLIPPED | (m_brush.Style() != TBrushStyle::bsClear ? ETO_OPAQUE : 0);
    Handle()->ExtTextOut({x, y}, options, &rect, text);
}

int TCanvas::DrawText(const QString& text, TRect& rect, unsigned format)
{
    RequiredState();
    return Handle()->DrawText(text, rect, format);
}

TSize TCanvas::TextExtent(const QString& text)
{
    RequiredState();
    return Handle()->GetTextExtent(text);
}

TColor TCanvas::Pixel(int x, int y) const { return Handle()->GetPixel({x, y}); }

void TCanvas::SetPixel(int x, int y, TColor color) { Handle()->SetPixel({x, y}, color); }

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    RequiredState();
    // Uses the canvas's CopyMode and stretches when the two rectangles differ in size.
    StretchBlt(*Handle(), dest.Left, dest.Top, dest.Width(), dest.Height(), *source.Handle(), sourceRect.Left,
               sourceRect.Top, sourceRect.Width(), sourceRect.Height(), m_copyMode);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic)
{
    // An empty graphic draws nothing and leaves the device context untouched.
    if (graphic.Empty()) return;
    RequiredState();
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    if (graphic.Empty()) return;
    RequiredState();
    graphic.Draw(*this, rect);
}

// ---- graphics -------------------------------------------------------------------------------

void TGraphic::SetTransparent(bool value)
{
    if (value == m_transparent) return;
    m_transparent = value;
    Changed();
}

void TGraphic::Changed()
{
    if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    // Failing to open throws; the stream method does the reading.
    if (!file.open(QIODevice::ReadOnly)) throw Exception("Cannot open file \"" + fileName + "\"");
    LoadFromStream(file);
}

void TGraphic::SaveToFile(const std::string& fileName) const
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) throw Exception("Cannot create file \"" + fileName + "\"");
    SaveToStream(file);
}

namespace {

QImage::Format StorageFormat(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf24bit: return QImage::Format_BGR888;
    case TPixelFormat::pf32bit: return QImage::Format_ARGB32;  // the fourth byte is data
    // Formats below 24 bits are kept as 32-bit RGB.
    default: return QImage::Format_RGB32;
    }
}

TPixelFormat PixelFormatOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return TPixelFormat::pf1bit;
    // An indexed image with up to 16 colours counts as 4-bit, one with more as 8-bit.
    case QImage::Format_Indexed8: return image.colorCount() <= 16 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
    case QImage::Format_RGB555: return TPixelFormat::pf15bit;
    case QImage::Format_RGB16: return TPixelFormat::pf16bit;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return TPixelFormat::pf32bit;
    // Any other format, RGB32 included, is reported as 24-bit.
    default: return TPixelFormat::pf24bit;
    }
}

constexpr int kFileHeaderSize = 14, kInfoHeaderSize = 40;

// A DIB file of another depth is read by the image reader, which allocates what the header
// declares: a size the data cannot hold is refused first, and so is a depth the format does not
// have. Run-length data holds at most 256 pixels in its two bytes a run. A lying header's width
// and rows multiply far beyond 64 bits, so the product is checked.
void CheckDibHoldsItsSize(QIODevice& stream)
{
    const QByteArray head = stream.peek(kFileHeaderSize + kInfoHeaderSize);
    // Anything that is not a DIB, or a truncated header, is left to the reader.
    if (head.size() < kFileHeaderSize + kInfoHeaderSize || !head.startsWith("BM")) return;
    auto get = [&](int at, int bytes) {
        std::uint32_t v = 0;
        // Little-endian field: bytes are combined from the highest offset down.
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(head[at + i]);
        return v;
    };
    // Width and height are signed; a negative height means rows stored top-down, so its magnitude
    // is the row count.
    const std::int64_t w = std::int32_t(get(18, 4)), h = std::int32_t(get(22, 4));
    const std::int64_t bitCount = get(28, 2), compression = get(30, 4), offset = get(10, 4);
    if (w <= 0 || h == 0 || bitCount == 0) return;  // the reader refuses these itself
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: throw Exception("Invalid picture: a bitmap has no depth of " + std::to_string(bitCount) + " bits");
    }
    const std::int64_t rows = h < 0 ? -h : h;
    const std::int64_t data = stream.bytesAvailable() - offset;
    // Rows pad to 4 bytes: a 10-pixel 24-bit row takes (240 + 31) / 32 * 4 = 32 bytes.
    const std::int64_t stride = (w * bitCount + 31) / 32 * 4;  // at most 2^34: no overflow
    const bool runLength = compression == 1 || compression == 2;
    std::int64_t declared = 0;
    const bool beyondAnyData = __builtin_mul_overflow(runLength ? w : stride, rows, &declared);
    // Run-length data is checked at one byte per 128 pixels, uncompressed data at stride times
    // rows; a negative count means the pixel offset lies beyond the stream.
    if (data < 0 || beyondAnyData || (runLength ? declared / 128 : declared) > data)
        throw Exception("Invalid picture: the pixel data is shorter than its header says");
}

QImage ReadImage(QIODevice& stream)
{
    CheckDibHoldsItsSize(stream);
    QImageReader reader(&stream);
    QImage image = reader.read();
    // The reader's error text becomes part of the exception message.
    if (image.isNull()) throw Exception("Invalid picture: " + reader.errorString().toStdString());
    return image;
}

QImage FlattenedOnWhite(const QImage& image)
{
    if (!image.hasAlphaChannel()) return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // Transparent pixels come out white, semi-transparent ones blended over white.
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

// A 32-bit bitmap takes an image's alpha as its fourth byte; an opaque image leaves that byte 0,
// as drawing would. The other formats have no alpha: an image's transparency is flattened on
// white, or, when a bitmap changes its own format (dropAlpha), the fourth byte is dropped.
QImage ToStorage(const QImage& image, QImage::Format format, bool dropAlpha = false)
{
    if (format == QImage::Format_ARGB32) {
        QImage converted = image.convertToFormat(format);
        if (!image.hasAlphaChannel()) {
            for (int y = 0; y < converted.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(converted.scanLine(y));
                // Clears the alpha byte of each pixel, which convertToFormat set to 0xFF for an
                // opaque source.
                for (int x = 0; x < converted.width(); ++x) line[x] &= 0xFFFFFFu;
            }
        }
        return converted;
    }
    return (dropAlpha ? image : FlattenedOnWhite(image)).convertToFormat(format);
}

// A 32-bit bitmap's four bytes as they are: an uncompressed 32-bit DIB file.
void WriteDib32(QIODevice& stream, const QImage& image)
{
    const int w = image.width(), h = image.height();
    // Pixel bytes are width x height x 4 with no row padding, as 32-bit rows are already 4-byte
    // aligned.
    const std::uint32_t pixels = std::uint32_t(w) * std::uint32_t(h) * 4u;
    QByteArray data(kFileHeaderSize + kInfoHeaderSize, '\0');
    auto put16 = [&](int at, std::uint16_t v) { data[at] = char(v & 0xFF); data[at + 1] = char(v >> 8); };
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, kFileHeaderSize + kInfoHeaderSize + pixels);
    put32(10, kFileHeaderSize + kInfoHeaderSize);
    put32(14, kInfoHeaderSize);
    put32(18, std::uint32_t(w));
    // A positive height: rows are written bottom-up, matching the loop from h - 1 down.
    put32(22, std::uint32_t(h));
    // One plane and 32 bits per pixel; compression and the other remaining header fields stay
    // zero.
    put16(26, 1);
    put16(28, 32);
    put32(34, pixels);
    data.reserve(data.size() + qsizetype(pixels));
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            // Each pixel is written blue, green, red, alpha.
            const char quad[4] = {char(qBlue(p)), char(qGreen(p)), char(qRed(p)), char(qAlpha(p))};
            data.append(quad, 4);
        }
    }
    if (stream.write(data) != data.size()) throw Exception("Cannot write the bitmap");
}

// Reads an uncompressed 32-bit DIB file keeping the fourth byte; false (nothing read) for any
// other kind of file. Sizes are checked against the data before anything is made from them.
bool ReadDib32(QIODevice& stream, QImage& image)
{
    const QByteArray head = stream.peek(kFileHeaderSize + kInfoHeaderSize);
    if (head.size() < kFileHeaderSize + kInfoHeaderSize || !head.startsWith("BM")) return false;
    auto get16 = [&](int at) { return std::uint16_t(std::uint8_t(head[at]) | (std::uint8_t(head[at + 1]) << 8)); };
    auto get32 = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(head[at + i]);
        return v;
    };
    const std::uint32_t offset = get32(10), infoSize = get32(14);
    const std::int32_t w = std::int32_t(get32(18)), h = std::int32_t(get32(22));
    // Only uncompressed 32-bit files with a full info header are taken here; any other returns
    // false before consuming anything, leaving the stream for ReadImage.
    if (infoSize < std::uint32_t(kInfoHeaderSize) || get16(26) != 1 || get16(28) != 32 || get32(30) != 0) return false;
    // INT32_MIN is refused, as its magnitude does not fit the int that QImage takes.
    if (w <= 0 || h == 0 || h == INT32_MIN) return false;
    const std::int64_t rows = std::abs(std::int64_t(h));
    // Both sides are below 2^31, so the product fits; four bytes a pixel may not.
    const std::int64_t area = std::int64_t(w) * rows;
    // Comparing the pixel count to the bytes available first keeps area * 4 from overflowing: a
    // larger area could not fit anyway.
    const std::int64_t bytes = area > stream.bytesAvailable() ? -1 : area * 4;
    if (bytes < 0 || std::int64_t(offset) < std::int64_t(kFileHeaderSize) + infoSize ||
        stream.bytesAvailable() < std::int64_t(offset) + bytes)
        throw Exception("Invalid picture: the pixel data is shorter than its header says");
    // Skips the headers up to the pixel offset.
    stream.read(offset);
    const QByteArray pixels = stream.read(bytes);
    QImage read(w, int(rows), QImage::Format_ARGB32);
    // A null QImage means the allocation failed, reported as too large.
    if (read.isNull()) throw Exception("Invalid picture: too large");
    for (std::int64_t row = 0; row < rows; ++row) {
        const int y = h > 0 ? int(rows - 1 - row) : int(row);  // a positive height is stored bottom-up
        auto* line = reinterpret_cast<QRgb*>(read.scanLine(y));
        // Row r of the file starts r * w * 4 bytes into the pixel data, w * 4 being the unpadded
        // row length.
        const auto* q = reinterpret_cast<const std::uint8_t*>(pixels.constData()) + row * w * 4;
        // The file's blue, green, red and fourth bytes become the pixel's red, green, blue and
        // alpha.
        for (int x = 0; x < w; ++x, q += 4) line[x] = qRgba(q[2], q[1], q[0], q[3]);
    }
    image = read;
    return true;
}

}  // namespace

TBitmap::TBitmap() : m_canvas(&m_image) {}

// The canvas is built over m_image's address, so the bitmap changes its image by assigning to
// m_image, which keeps that address valid.
TBitmap::TBitmap(int width, int height, TPixelFormat format) : m_canvas(&m_image), m_pixelFormat(format)
{
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TPersistent* source)
{
    // A null source empties the bitmap.
    if (!source) {
        SetSize(0, 0);
        return;
    }
    if (const auto* other = dynamic_cast<const TBitmap*>(source)) {
        // Self-assignment does nothing and fires no OnChange.
        if (other == this) return;
        // A deep copy, so the two bitmaps' pixels stay independent.
        m_image = other->m_image.copy();
        m_width = other->m_width;
        m_height = other->m_height;
        m_pixelFormat = other->m_pixelFormat;
        m_transparentColor = other->m_transparentColor;
        m_transparentMode = other->m_transparentMode;
        m_transparent = other->Transparent();
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

bool TBitmap::Empty() const { return m_width == 0 || m_height == 0; }

void TBitmap::StoreImage(QImage image)
{
    m_image = std::move(image);
    m_width = m_image.width();
    m_height = m_image.height();
}

void TBitmap::SetSize(int w, int h)
{
    w = std::max(0, w);
    h = std::max(0, h);
    // Negative sizes count as 0; the same size is no change and fires no OnChange.
    if (w == Width() && h == Height()) return;
    QImage resized;
    if (w > 0 && h > 0) {
        resized = QImage(w, h, StorageFormat(m_pixelFormat));
        // New pixels start white; the old image's top-left overlap is copied row by row, e.g.
        // 100x50 resized to 60x80 keeps 60x50 pixels and leaves the rest white.
        resized.fill(raster::PackBgr(resized.format(), 0xFFFFFF));
        const int rows = std::min(h, m_image.height());
        const qsizetype bytes = std::min(w, m_image.width()) * (resized.depth() / 8);
        for (int y = 0; y < rows; ++y) std::memcpy(resized.scanLine(y), m_image.constScanLine(y), size_t(bytes));
    }
    // A zero width or height leaves a null image.
    m_image = resized;
    m_width = w;
    m_height = h;
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    if (Empty()) return;
    // The transparent colour is resolved once, as BGR for StretchImage.
    const std::uint32_t transparent = Bgr(TransparentColor());
    canvas.RequiredState();
    // A transparent bitmap copies with cmSrcCopy and skips its key colour; otherwise the canvas's
    // CopyMode applies.
    StretchImage(*canvas.Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), m_image, 0, 0, Width(), Height(),
                 Transparent() ? cmSrcCopy : canvas.CopyMode(), Transparent() ? &transparent : nullptr);
}

void TBitmap::LoadFromStream(QIODevice& stream)
{
    QImage image;
    // A plain 32-bit DIB is read directly so its fourth byte survives; everything else goes
    // through the image reader and is flattened on white.
    if (ReadDib32(stream, image)) {
        m_pixelFormat = TPixelFormat::pf32bit;
        StoreImage(image);
    } else {
        image = ReadImage(stream);
        // The pixel format follows what was read, e.g. an indexed image with 8 colours becomes
        // pf4bit, stored as RGB32.
        m_pixelFormat = PixelFormatOf(image);
        StoreImage(ToStorage(FlattenedOnWhite(image), StorageFormat(m_pixelFormat)));
    }
    Changed();
}

void TBitmap::SaveToStream(QIODevice& stream) const
{
    // ARGB32 storage means pf32bit, which only WriteDib32 saves with its fourth byte.
    if (m_image.format() == QImage::Format_ARGB32) return WriteDib32(stream, m_image);
    if (!m_image.save(&stream, "BMP")) throw Exception("Cannot write the bitmap");
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == m_pixelFormat) return;
    m_pixelFormat = format;
    // Converting keeps the pixels; dropAlpha discards the fourth byte rather than flattening on
    // white.
    if (!m_image.isNull()) m_image = ToStorage(m_image, StorageFormat(format), true);
    Changed();
}

std::uint8_t* TBitmap::ScanLine(int row) { return m_image.scanLine(row); }
const std::uint8_t* TBitmap::ScanLine(int row) const { return m_image.constScanLine(row); }

TColor TBitmap::TransparentColor() const
{
    if (m_transparentMode == TTransparentMode::tmFixed) return m_transparentColor;
    // In auto mode the key is the pixel at column 0 of the last row; an empty bitmap gives
    // clDefault.
    return Empty() ? clDefault : TColor(ReadBgr(m_image, 0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor color)
{
    m_transparentColor = color;
    // clDefault switches to auto mode; any other colour fixes it.
    m_transparentMode = color == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode)
{
    if (mode == m_transparentMode) return;
    m_transparentMode = mode;
    if (mode == TTransparentMode::tmFixed && m_transparentColor == clDefault) m_transparentColor = TransparentColor();
    Changed();
}

void TBitmap::LoadFromResourceName(const std::string& name)
{
    // Tries the bare name, then .png, then .bmp in the Qt resource system; the first that opens is
    // loaded as a bitmap stream.
    for (const char* suffix : {"", ".png", ".bmp"}) {
        QFile file(QString::fromStdString(":/" + name + suffix));
        if (file.open(QIODevice::ReadOnly)) {
            LoadFromStream(file);
            return;
        }
    }
    throw Exception("Resource " + name + " not found");
}

void TBitmap::SetImage(const QImage& image)
{
    // A null image empties the bitmap; any other is converted to the current pixel format.
    StoreImage(image.isNull() ? QImage() : ToStorage(image, StorageFormat(m_pixelFormat)));
    Changed();
}

// ---- JPEG picture ---------------------------------------------------------------------------

void TJPEGImage::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TJPEGImage*>(source)) {
        m_image = other->m_image;
        Changed();
    } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        // The bitmap is taken as RGB32, so its alpha channel is not kept.
        m_image = bitmap->Image().convertToFormat(QImage::Format_RGB32);
        Changed();
    } else {
        TGraphic::Assign(source);
    }
}

void TJPEGImage::AssignTo(TPersistent* dest) const
{
    auto* bitmap = dynamic_cast<TBitmap*>(dest);
    if (!bitmap) return TGraphic::AssignTo(dest);
    // The target is set to 24-bit first, so SetImage stores the JPEG pixels without alpha.
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetImage(m_image);
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect)
{
    canvas.RequiredState();
    StretchImage(*canvas.Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), m_image, 0, 0, Width(), Height(),
                 canvas.CopyMode());
}

void TJPEGImage::LoadFromStream(QIODevice& stream)
{
    m_image = ReadImage(stream).convertToFormat(QImage::Format_RGB32);
    Changed();
}

void TJPEGImage::SaveToStream(QIODevice& stream) const
{
    if (!m_image.save(&stream, "JPEG")) throw Exception("Cannot write the JPEG picture");
}

// ---- picture --------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

namespace {

// A new graphic of the same class holding the same picture.
std::unique_ptr<TGraphic> CopyOf(const TGraphic& graphic)
{
    if (graphic.ClassType() == TGraphic::StaticClass()) {  // a class without a descriptor: kept as a drawing
        auto bitmap = std::make_unique<TBitmap>(graphic.Width(), graphic.Height());
        // Drawn onto a white bitmap of the same size.
        bitmap->Canvas().Draw(0, 0, const_cast<TGraphic&>(graphic));
        return bitmap;
    }
    std::unique_ptr<TObject> made = graphic.ClassType()->Create();
    // Create returns a TObject; one that is not a graphic is freed with made, and a bitmap is used
    // instead.
    std::unique_ptr<TGraphic> copy(dynamic_cast<TGraphic*>(made.get()));
    if (copy) made.release();
    else copy = std::make_unique<TBitmap>();
    copy->Assign(&graphic);
    return copy;
}

}  // namespace

void TPicture::Assign(const TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
    } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        // An empty source picture empties this one; otherwise the graphic is copied, not shared.
        SetGraphic(picture->m_graphic ? CopyOf(*picture->m_graphic) : nullptr);
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        SetGraphic(CopyOf(*graphic));
    } else {
        TPersistent::Assign(source);
    }
}

void TPicture::AssignTo(TPersistent* dest) const
{
    auto* graphic = dynamic_cast<TGraphic*>(dest);
    // Assigns only when this picture holds a graphic; otherwise the base class decides.
    if (graphic && m_graphic) return graphic->Assign(m_graphic.get());
    TPersistent::AssignTo(dest);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    m_graphic = std::move(graphic);
    // The picture becomes the graphic's OnChange handler, replacing any earlier one, and fires
    // OnChange once for the swap.
    if (m_graphic) m_graphic->OnChange = [this](TObject*) { GraphicChanged(); };
    GraphicChanged();
}

TBitmap& TPicture::Bitmap()
{
    // Any other graphic, or none, is replaced by a new empty bitmap, dropping the old picture.
    if (!dynamic_cast<TBitmap*>(m_graphic.get())) SetGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*m_graphic);
}

int TPicture::Width() const { return m_graphic ? m_graphic->Width() : 0; }
int TPicture::Height() const { return m_graphic ? m_graphic->Height() : 0; }

namespace {

struct FileFormat {
    QString extension;  // lower case, no dot
    QString description;
    const TObject::TClass* graphicClass;
};

std::vector<FileFormat>& FileFormats()
{
    static std::vector<FileFormat> formats = {
        {"bmp", "Bitmaps", TBitmap::StaticClass()},
        {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
        {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()},
    };
    return formats;
}

}  // namespace

void TPicture::RegisterFileFormat(const QString& extension, const QString& description, const TClass* graphicClass)
{
    const QString ext = extension.toLower();
    // Registering an extension again replaces its entry; lookups are case-blind since extensions
    // are stored lower case.
    std::erase_if(FileFormats(), [&](const FileFormat& f) { return f.extension == ext; });
    FileFormats().push_back({ext, description, graphicClass});
}

void TPicture::UnregisterGraphicClass(const TClass* graphicClass)
{
    // Removes every extension mapped to the class.
    std::erase_if(FileFormats(), [&](const FileFormat& f) { return f.graphicClass == graphicClass; });
}

const TObject::TClass* TPicture::GraphicClassForExtension(const QString& extension)
{
    const QString ext = extension.toLower();
    for (const FileFormat& f : FileFormats())
        if (f.extension == ext) return f.graphicClass;
    return nullptr;
}

QString TPicture::FileFormatDescription(const QString& extension)
{
    const QString ext = extension.toLower();
    for (const FileFormat& f : FileFormats())
        if (f.extension == ext) return f.description;
    return {};
}

void TPicture::LoadFromFile(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    // The format Qt detects from the file's content is tried first, then the file name's suffix;
    // when neither is registered a bitmap is used.
    const TClass* cls = GraphicClassForExtension(QString::fromLatin1(QImageReader::imageFormat(name)));
    if (!cls) cls = GraphicClassForExtension(QFileInfo(name).suffix());
    std::unique_ptr<TGraphic> graphic;
    if (cls) {
        std::unique_ptr<TObject> made = cls->Create();
        if (auto* g = dynamic_cast<TGraphic*>(made.get())) {
            made.release();
            graphic.reset(g);
        }
    }
    if (!graphic) graphic = std::make_unique<TBitmap>();
    graphic->LoadFromFile(fileName);
    SetGraphic(std::move(graphic));
}

void TPicture::GraphicChanged()
{
    if (OnChange) OnChange(this);
}

}  // namespace platform
