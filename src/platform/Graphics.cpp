#include "platform/Graphics.h"

#include "platform/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// ---- colours --------------------------------------------------------------------------------

namespace {

// A classic light scheme, indexed by system colour number.
constexpr TColor kSystemPalette[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(236, 233, 216),
};

std::uint32_t BgrOf(QRgb q) { return ((q >> 16) & 0xFF) | (q & 0xFF00) | ((q & 0xFF) << 16); }
QRgb QRgbOf(std::uint32_t bgr) { return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

}  // namespace

TColor ColorToRGB(TColor color)
{
    if (color >= 0) return color;
    const unsigned index = unsigned(color) & 0xFF;
    return index < std::size(kSystemPalette) ? kSystemPalette[index] : clBlack;
}

QRgb ColorToQRgb(TColor color) { return QRgbOf(std::uint32_t(ColorToRGB(color)) & 0xFFFFFF); }

TColor QRgbToColor(QRgb rgb) { return TColor(BgrOf(rgb)); }

// ---- pixel access ---------------------------------------------------------------------------

namespace {

int NearestIndex(const QImage& image, std::uint32_t bgr)
{
    const QRgb want = QRgbOf(bgr);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < image.colorCount(); ++i) {
        const QRgb c = image.color(i);
        const int d = std::abs(qRed(c) - qRed(want)) + std::abs(qGreen(c) - qGreen(want)) +
                      std::abs(qBlue(c) - qBlue(want));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Colours as $BBGGRR; the caller keeps x and y inside the image.
std::uint32_t ReadBgr(const QImage& image, int x, int y)
{
    const uchar* line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return BgrOf(reinterpret_cast<const QRgb*>(line)[x]);
    case QImage::Format_BGR888: {
        const uchar* p = line + 3 * x;
        return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    case QImage::Format_RGB888: {
        const uchar* p = line + 3 * x;
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
    default:
        return BgrOf(image.pixel(x, y));
    }
}

void WriteBgr(QImage& image, int x, int y, std::uint32_t bgr)
{
    uchar* line = image.scanLine(y);
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        reinterpret_cast<QRgb*>(line)[x] = QRgbOf(bgr);
        return;
    case QImage::Format_BGR888: {
        uchar* p = line + 3 * x;
        p[0] = uchar(bgr >> 16);
        p[1] = uchar(bgr >> 8);
        p[2] = uchar(bgr);
        return;
    }
    case QImage::Format_RGB888: {
        uchar* p = line + 3 * x;
        p[0] = uchar(bgr);
        p[1] = uchar(bgr >> 8);
        p[2] = uchar(bgr >> 16);
        return;
    }
    default:
        if (image.colorCount() > 0)
            image.setPixel(x, y, uint(NearestIndex(image, bgr)));
        else
            image.setPixel(x, y, QRgbOf(bgr));
    }
}

bool Inside(const QImage& image, int x, int y) { return x >= 0 && y >= 0 && x < image.width() && y < image.height(); }

// Writes pixels of one colour, clipped to the image.
class Plotter {
public:
    Plotter(QImage* image, TColor color)
        : m_image(image), m_bgr(std::uint32_t(ColorToRGB(color)) & 0xFFFFFF)
    {
    }
    void Plot(int x, int y) const
    {
        if (m_image && Inside(*m_image, x, y)) WriteBgr(*m_image, x, y, m_bgr);
    }
    void Span(int y, int x0, int x1) const  // x1 excluded
    {
        if (!m_image || y < 0 || y >= m_image->height()) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, m_image->width());
        for (int x = x0; x < x1; ++x) WriteBgr(*m_image, x, y, m_bgr);
    }

private:
    QImage* m_image;
    std::uint32_t m_bgr;
};

bool DrawsPen(const TPen& pen) { return pen.Style() != TPenStyle::psClear && pen.Color() != clNone; }
bool DrawsBrush(const TBrush& brush) { return brush.Style() != TBrushStyle::bsClear && brush.Color() != clNone; }

// On/off run lengths of the cosmetic pen styles.
bool PenDotOn(TPenStyle style, int step)
{
    switch (style) {
    case TPenStyle::psDash: return step % 24 < 18;
    case TPenStyle::psDot: return step % 6 < 3;
    default: return true;
    }
}

// Bresenham from (x0, y0) to (x1, y1) without the end point; wide pens stamp squares.
void DrawLine(QImage* image, const TPen& pen, int x0, int y0, int x1, int y1)
{
    if (!DrawsPen(pen)) return;
    const Plotter plot(image, pen.Color());
    const int w = pen.Width();
    const int lo = -(w - 1) / 2;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (int step = 0; !(x0 == x1 && y0 == y1); ++step) {
        if (PenDotOn(pen.Style(), step)) {
            for (int j = lo; j < lo + w; ++j)
                for (int i = lo; i < lo + w; ++i) plot.Plot(x0 + i, y0 + j);
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Alternate-rule scanline fill. Pixel (x, y) stands for the lattice point (x, y), as in line
// drawing, so the fill meets the pen outline without gaps; right and bottom edges stay outside.
void FillPolygon(QImage* image, const std::vector<TPoint>& points, TColor color)
{
    if (points.size() < 3) return;
    const Plotter plot(image, color);
    int minY = points[0].Y, maxY = points[0].Y;
    for (const TPoint& p : points) {
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    std::vector<double> xs;
    for (int y = minY; y < maxY; ++y) {
        const double yc = y;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const TPoint& a = points[i];
            const TPoint& b = points[(i + 1) % points.size()];
            if ((a.Y <= yc && yc < b.Y) || (b.Y <= yc && yc < a.Y))
                xs.push_back(a.X + (yc - a.Y) * (b.X - a.X) / double(b.Y - a.Y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            plot.Span(y, int(std::ceil(xs[i])), int(std::ceil(xs[i + 1])));
    }
}

}  // namespace

// ---- fonts ----------------------------------------------------------------------------------

QFont TFont::ToQFont() const
{
    static const std::pair<const char*, const char*> kFamilies[] = {
        {"MS Sans Serif", "DejaVu Sans"}, {"Arial", "DejaVu Sans"},        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},       {"Fixedsys", "DejaVu Sans Mono"}, {"Courier New", "DejaVu Sans Mono"},
        {"Times New Roman", "DejaVu Serif"},
    };
    QString family = QString::fromStdString(m_name);
    for (const auto& [windows, linux] : kFamilies)
        if (family.compare(QLatin1String(windows), Qt::CaseInsensitive) == 0) family = QLatin1String(linux);
    QFont font(family);
    font.setPointSize(std::max(1, m_size));
    font.setBold(m_style & fsBold);
    font.setItalic(m_style & fsItalic);
    font.setUnderline(m_style & fsUnderline);
    font.setStrikeOut(m_style & fsStrikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// ---- raster operations ----------------------------------------------------------------------

std::uint32_t ApplyRop(TCopyMode rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest)
{
    const unsigned table = (rop >> 16) & 0xFF;
    switch (table) {  // the common ones directly
    case 0xCC: return source & 0xFFFFFF;
    case 0x66: return (source ^ dest) & 0xFFFFFF;
    case 0x88: return (source & dest) & 0xFFFFFF;
    case 0xEE: return (source | dest) & 0xFFFFFF;
    case 0x22: return (dest & ~source) & 0xFFFFFF;
    default: break;
    }
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table & (1u << i))) continue;
        result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? dest : ~dest);
    }
    return result & 0xFFFFFF;
}

namespace {

struct Axis {
    int dest, size, src, srcSize;
    bool mirrored;
};

// A negative extent on one side only mirrors the copy, as StretchBlt does.
Axis NormalizeAxis(int dest, int size, int src, int srcSize)
{
    bool mirrored = false;
    if (size < 0) {
        dest += size;
        size = -size;
        mirrored = !mirrored;
    }
    if (srcSize < 0) {
        src += srcSize;
        srcSize = -srcSize;
        mirrored = !mirrored;
    }
    return {dest, size, src, srcSize, mirrored};
}

int SourceIndex(const Axis& a, int i)
{
    int s = int((std::int64_t(2 * i + 1) * a.srcSize) / (2 * std::int64_t(a.size)));
    if (a.mirrored) s = a.srcSize - 1 - s;
    return a.src + s;
}

void StretchImage(QImage* dest, std::uint32_t pattern, int x, int y, int w, int h, const QImage& source, int sx,
                  int sy, int sw, int sh, TCopyMode rop, const std::uint32_t* transparent = nullptr)
{
    if (!dest || dest->isNull() || source.isNull()) return;
    const Axis ax = NormalizeAxis(x, w, sx, sw);
    const Axis ay = NormalizeAxis(y, h, sy, sh);
    if (ax.size == 0 || ay.size == 0 || ax.srcSize == 0 || ay.srcSize == 0) return;
    // Copying within one image must read the source before it is overwritten.
    QImage copy;
    const QImage* src = &source;
    if (source.constBits() == dest->constBits()) {
        copy = source.copy();
        src = &copy;
    }
    for (int j = 0; j < ay.size; ++j) {
        const int dy = ay.dest + j;
        const int syy = SourceIndex(ay, j);
        if (dy < 0 || dy >= dest->height() || syy < 0 || syy >= src->height()) continue;
        for (int i = 0; i < ax.size; ++i) {
            const int dx = ax.dest + i;
            const int sxx = SourceIndex(ax, i);
            if (dx < 0 || dx >= dest->width() || sxx < 0 || sxx >= src->width()) continue;
            const std::uint32_t s = ReadBgr(*src, sxx, syy);
            if (transparent && s == *transparent) continue;
            const std::uint32_t d = rop == cmSrcCopy ? 0 : ReadBgr(*dest, dx, dy);
            WriteBgr(*dest, dx, dy, ApplyRop(rop, pattern, s, d));
        }
    }
}

std::uint32_t PatternOf(TCanvas& canvas) { return std::uint32_t(ColorToRGB(canvas.Brush().Color())) & 0xFFFFFF; }

}  // namespace

void BitBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, TCopyMode rop)
{
    StretchBlt(dest, x, y, w, h, source, sx, sy, w, h, rop);
}

void StretchBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, int sw, int sh,
                TCopyMode rop)
{
    if (!source.Image()) return;
    StretchImage(dest.Image(), PatternOf(dest), x, y, w, h, *source.Image(), sx, sy, sw, sh, rop);
}

// ---- canvas ---------------------------------------------------------------------------------

TCanvas::TCanvas(QImage* image) : m_image(image) {}

int TCanvas::Width() const { return m_image ? m_image->width() : 0; }
int TCanvas::Height() const { return m_image ? m_image->height() : 0; }
TRect TCanvas::ClipRect() const { return {0, 0, Width(), Height()}; }

void TCanvas::FillRect(const TRect& rect)
{
    if (!DrawsBrush(m_brush)) return;
    const Plotter plot(m_image, m_brush.Color());
    for (int y = rect.Top; y < rect.Bottom; ++y) plot.Span(y, rect.Left, rect.Right);
}

void TCanvas::FrameRect(const TRect& rect)
{
    if (rect.IsEmpty() || !DrawsBrush(m_brush)) return;
    const Plotter plot(m_image, m_brush.Color());
    plot.Span(rect.Top, rect.Left, rect.Right);
    plot.Span(rect.Bottom - 1, rect.Left, rect.Right);
    for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
        plot.Plot(rect.Left, y);
        plot.Plot(rect.Right - 1, y);
    }
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (!DrawsPen(m_pen)) {  // without a pen the filled area is one pixel smaller
        FillRect({x1, y1, x2 - 1, y2 - 1});
        return;
    }
    const int w = m_pen.Width();
    FillRect({x1 + w, y1 + w, x2 - w, y2 - w});
    // The frame lies inside the rectangle, so wide pens grow inwards.
    const Plotter plot(m_image, m_pen.Color());
    for (int k = 0; k < w; ++k) {
        const TRect r{x1 + k, y1 + k, x2 - k, y2 - k};
        if (r.IsEmpty()) break;
        if (m_pen.Style() == TPenStyle::psSolid) {
            plot.Span(r.Top, r.Left, r.Right);
            plot.Span(r.Bottom - 1, r.Left, r.Right);
            for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
                plot.Plot(r.Left, y);
                plot.Plot(r.Right - 1, y);
            }
        } else {
            TPen thin = m_pen;
            thin.SetWidth(1);
            const int r1 = r.Right - 1, b1 = r.Bottom - 1;
            DrawLine(m_image, thin, r.Left, r.Top, r1, r.Top);
            DrawLine(m_image, thin, r1, r.Top, r1, b1);
            DrawLine(m_image, thin, r1, b1, r.Left, b1);
            DrawLine(m_image, thin, r.Left, b1, r.Left, r.Top);
        }
    }
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const bool pen = DrawsPen(m_pen);
    if (!pen) {
        --x2;
        --y2;
    }
    if (x2 <= x1 || y2 <= y1) return;
    const double a = (x2 - x1) / 2.0, b = (y2 - y1) / 2.0;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const auto inside = [&](int x, int y) {
        const double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / b;
        return u * u + v * v <= 1.0 + 1e-9;
    };
    const Plotter penPlot(m_image, m_pen.Color());
    const Plotter brushPlot(m_image, m_brush.Color());
    const bool brush = DrawsBrush(m_brush);
    const int w = pen ? m_pen.Width() : 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (!inside(x, y)) continue;
            // A pixel is on the outline when a pixel within the pen width is outside the ellipse.
            bool edge = false;
            for (int k = 1; k <= w && !edge; ++k)
                edge = !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) || !inside(x, y + k);
            if (edge)
                penPlot.Plot(x, y);
            else if (brush)
                brushPlot.Plot(x, y);
        }
    }
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    if (points.empty()) return;
    if (DrawsBrush(m_brush)) FillPolygon(m_image, points, m_brush.Color());
    std::vector<TPoint> closed = points;
    closed.push_back(points.front());
    Polyline(closed);
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (points.empty()) return;
    MoveTo(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
}

void TCanvas::MoveTo(int x, int y) { m_penPos = {x, y}; }

void TCanvas::LineTo(int x, int y)
{
    DrawLine(m_image, m_pen, m_penPos.X, m_penPos.Y, x, y);
    m_penPos = {x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!m_image || m_image->isNull()) return;
    const QString s = QString::fromStdString(text);
    const QFont font = m_font.ToQFont();
    const QFontMetrics metrics(font);
    const TSize size = TextExtent(text);
    if (DrawsBrush(m_brush)) FillRect(Bounds(x, y, size.cx, size.cy));
    QPainter painter(m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(ColorToQRgb(m_font.Color())));
    painter.drawText(x, y + metrics.ascent(), s);
    m_penPos = {x + size.cx, y};
}

TSize TCanvas::TextExtent(const std::string& text) const
{
    const QFontMetrics metrics(m_font.ToQFont());
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (!m_image || !Inside(*m_image, x, y)) return clNone;
    return TColor(ReadBgr(*m_image, x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) { Plotter(m_image, color).Plot(x, y); }

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    if (!source.Image()) return;
    StretchImage(m_image, PatternOf(*this), dest.Left, dest.Top, dest.Width(), dest.Height(), *source.Image(),
                 sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height(), m_copyMode);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic)
{
    if (graphic.Empty()) return;
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    if (graphic.Empty()) return;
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
    return format == TPixelFormat::pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32;
}

TPixelFormat PixelFormatOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return TPixelFormat::pf1bit;
    case QImage::Format_Indexed8: return image.colorCount() <= 16 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
    case QImage::Format_RGB555: return TPixelFormat::pf15bit;
    case QImage::Format_RGB16: return TPixelFormat::pf16bit;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return TPixelFormat::pf32bit;
    default: return TPixelFormat::pf24bit;
    }
}

QImage ReadImage(QIODevice& stream)
{
    QImageReader reader(&stream);
    QImage image = reader.read();
    if (image.isNull()) throw Exception("Invalid picture: " + reader.errorString().toStdString());
    return image;
}

// Transparent images are flattened on white, as a bitmap has no alpha.
QImage Flattened(const QImage& image, QImage::Format format)
{
    if (!image.hasAlphaChannel()) return image.convertToFormat(format);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat.convertToFormat(format);
}

}  // namespace

TBitmap::TBitmap() : m_canvas(&m_image) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format) : m_canvas(&m_image), m_pixelFormat(format)
{
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TPersistent* source)
{
    if (!source) {
        SetSize(0, 0);
        return;
    }
    if (const auto* other = dynamic_cast<const TBitmap*>(source)) {
        if (other == this) return;
        m_image = other->m_image.copy();
        m_pixelFormat = other->m_pixelFormat;
        m_transparentColor = other->m_transparentColor;
        m_transparentMode = other->m_transparentMode;
        m_transparent = other->Transparent();
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

bool TBitmap::Empty() const { return m_image.width() == 0 || m_image.height() == 0; }

void TBitmap::SetSize(int w, int h)
{
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == Width() && h == Height()) return;
    QImage resized;
    if (w > 0 && h > 0) {
        resized = QImage(w, h, StorageFormat(m_pixelFormat));
        resized.fill(Qt::white);
        const int rows = std::min(h, Height());
        const qsizetype bytes = std::min(w, Width()) * (resized.depth() / 8);
        for (int y = 0; y < rows; ++y) std::memcpy(resized.scanLine(y), m_image.constScanLine(y), size_t(bytes));
    }
    m_image = resized;
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    if (Empty()) return;
    const std::uint32_t transparent = std::uint32_t(ColorToRGB(TransparentColor())) & 0xFFFFFF;
    StretchImage(canvas.Image(), PatternOf(canvas), rect.Left, rect.Top, rect.Width(), rect.Height(), m_image, 0, 0,
                 Width(), Height(), Transparent() ? cmSrcCopy : canvas.CopyMode(),
                 Transparent() ? &transparent : nullptr);
}

void TBitmap::LoadFromStream(QIODevice& stream)
{
    const QImage image = ReadImage(stream);
    m_pixelFormat = PixelFormatOf(image);
    m_image = Flattened(image, StorageFormat(m_pixelFormat));
    Changed();
}

void TBitmap::SaveToStream(QIODevice& stream) const
{
    if (!m_image.save(&stream, "BMP")) throw Exception("Cannot write the bitmap");
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == m_pixelFormat) return;
    m_pixelFormat = format;
    if (!m_image.isNull()) m_image = m_image.convertToFormat(StorageFormat(format));
    Changed();
}

std::uint8_t* TBitmap::ScanLine(int row) { return m_image.scanLine(row); }
const std::uint8_t* TBitmap::ScanLine(int row) const { return m_image.constScanLine(row); }

TColor TBitmap::TransparentColor() const
{
    if (m_transparentMode == TTransparentMode::tmFixed) return m_transparentColor;
    return Empty() ? clDefault : TColor(ReadBgr(m_image, 0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor color)
{
    m_transparentColor = color;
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
    if (image.isNull()) {
        m_image = QImage();
    } else {
        m_image = Flattened(image, StorageFormat(m_pixelFormat));
    }
    Changed();
}

// ---- JPEG picture ---------------------------------------------------------------------------

void TJPEGImage::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TJPEGImage*>(source)) {
        m_image = other->m_image;
        Changed();
    } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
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
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap->SetImage(m_image);
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect)
{
    StretchImage(canvas.Image(), PatternOf(canvas), rect.Left, rect.Top, rect.Width(), rect.Height(), m_image, 0, 0,
                 Width(), Height(), canvas.CopyMode());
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

std::unique_ptr<TGraphic> CopyOf(const TGraphic& graphic)
{
    std::unique_ptr<TGraphic> copy;
    if (dynamic_cast<const TJPEGImage*>(&graphic)) {
        copy = std::make_unique<TJPEGImage>();
        copy->Assign(&graphic);
    } else if (dynamic_cast<const TBitmap*>(&graphic)) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(&graphic);
    } else {  // another kind of graphic is kept as a drawing of it
        auto bitmap = std::make_unique<TBitmap>(graphic.Width(), graphic.Height());
        bitmap->Canvas().Draw(0, 0, const_cast<TGraphic&>(graphic));
        copy = std::move(bitmap);
    }
    return copy;
}

}  // namespace

void TPicture::Assign(const TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
    } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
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
    if (graphic && m_graphic) return graphic->Assign(m_graphic.get());
    TPersistent::AssignTo(dest);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    m_graphic = std::move(graphic);
    if (m_graphic) m_graphic->OnChange = [this](TObject*) { GraphicChanged(); };
    GraphicChanged();
}

TBitmap& TPicture::Bitmap()
{
    if (!dynamic_cast<TBitmap*>(m_graphic.get())) SetGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*m_graphic);
}

int TPicture::Width() const { return m_graphic ? m_graphic->Width() : 0; }
int TPicture::Height() const { return m_graphic ? m_graphic->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName)
{
    const QByteArray kind = QImageReader::imageFormat(QString::fromStdString(fileName));
    std::unique_ptr<TGraphic> graphic;
    if (kind == "jpeg" || kind == "jpg")
        graphic = std::make_unique<TJPEGImage>();
    else
        graphic = std::make_unique<TBitmap>();
    graphic->LoadFromFile(fileName);
    SetGraphic(std::move(graphic));
}

void TPicture::GraphicChanged()
{
    if (OnChange) OnChange(this);
}

}  // namespace platform
