// Private to the graphics units: the span writer every shape ends in, a coverage mask for shapes
// whose parts overlap, and the cached font faces text is drawn with.
#pragma once

#include "platform/Graphics.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform::raster {

inline std::uint32_t Bgr(TColor c) { return std::uint32_t(ColorToRGB(c)) & 0xFFFFFF; }
inline std::uint32_t BgrOf(QRgb q) { return ((q >> 16) & 0xFF) | (q & 0xFF00) | ((q & 0xFF) << 16); }
inline QRgb QRgbOf(std::uint32_t bgr)
{
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// A 32-bit bitmap (Format_ARGB32) keeps its fourth byte as data that drawing clears, as in a
// 32-bit DIB section; the other 32-bit surfaces stay opaque.
inline QRgb PackBgr(QImage::Format format, std::uint32_t bgr)
{
    return format == QImage::Format_ARGB32 ? (QRgbOf(bgr) & 0xFFFFFFu) : QRgbOf(bgr);
}

// R2 mix of pen and destination colours.
inline std::uint32_t Mix2(int rop2, std::uint32_t p, std::uint32_t d)
{
    const unsigned t = unsigned(rop2 - 1) & 15;
    std::uint32_t r = 0;
    if (t & 8) r |= p & d;
    if (t & 4) r |= p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 1) r |= ~p & ~d;
    return r & 0xFFFFFF;
}

// What a span is painted with.
struct Paint {
    enum class Kind { Solid, Hatch, Pattern, Checker };
    Kind kind = Kind::Solid;
    std::uint32_t color = 0;  // $BBGGRR: the solid colour or the hatch lines
    std::uint32_t bk = 0;     // hatch background
    bool bkOpaque = false;
    TBrushStyle hatch = TBrushStyle::bsSolid;
    const QImage* pattern = nullptr;
    TPoint org;               // brush origin, device pixels
    int rop2 = R2_COPYPEN;
    TCopyMode rop3 = 0;       // PatBlt: a ternary operation instead of rop2

    static Paint Solid(std::uint32_t bgr, int rop2 = R2_COPYPEN)
    {
        Paint p;
        p.color = bgr;
        p.rop2 = rop2;
        return p;
    }
};

// A brush as a paint; `drawn` is false for a clear brush (or clNone).
Paint BrushPaint(const TLogBrush& brush, TColor bkColor, int bkMode, TPoint org, int rop2, bool& drawn);

// Writes horizontal spans in device pixels through the clip rectangles (already inside the
// surface), or records them into a path.
// A long span, out of line: it takes the widest stores the processor has.
void FillLongRow(QRgb* dest, int count, QRgb value);

// Eight pixels a step, so the compiler can keep them in vector registers. Glyph spans are short
// and stay inline; a long one is worth a call.
inline void FillRow(QRgb* __restrict dest, int count, QRgb value)
{
    if (count >= 64) {
        FillLongRow(dest, count, value);
        return;
    }
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k) dest[i + k] = value;
    for (; i < count; ++i) dest[i] = value;
}

class Spans {
public:
    Spans(QImage* surface, const std::vector<QRect>& clip, const Paint& paint, std::vector<QRect>* path = nullptr);
    void Span(int y, int x0, int x1)  // x1 excluded
    {
        // A solid copy through one rectangle, as nearly all text and fills are, is written here: a
        // glyph is many short spans, and a call apiece cost more than its pixels.
        if (!m_direct) {
            ClippedSpan(y, x0, x1);
            return;
        }
        if (y < m_directClip.top() || y > m_directClip.bottom()) return;
        x0 = std::max(x0, m_directClip.left());
        x1 = std::min(x1, m_directClip.right() + 1);
        if (x1 > x0) FillRow(reinterpret_cast<QRgb*>(m_bits + y * m_bytesPerLine) + x0, x1 - x0, m_solid);
    }
    void Plot(int x, int y) { Span(y, x, x + 1); }
    void Rect(int left, int top, int right, int bottom);

private:
    void ClippedSpan(int y, int x0, int x1);
    void Write(int y, int x0, int x1);
    void FindBand(int y);
    QImage* m_surface;
    const std::vector<QRect>& m_clip;
    // The clip's band of the last row drawn (or the gap between bands it fell into): its rows and
    // its first rectangle. Empty until the first row.
    int m_bandTop = 1, m_bandBottom = 0;
    size_t m_bandFirst = 0;
    Paint m_paint;
    std::vector<QRect>* m_path;
    bool m_singleClip;
    QImage::Format m_format = QImage::Format_Invalid;
    QRgb m_solid = 0;
    uchar* m_bits = nullptr;  // the surface's pixels, detached once
    qsizetype m_bytesPerLine = 0;
    bool m_direct = false;  // solid copy on a 32-bit surface through one rectangle
    QRect m_directClip;
};

// Pixels marked inside a bounding box, emitted as spans once, so a pixel covered twice by one
// shape is written once (an XOR pen stays reversible).
class Mask {
public:
    explicit Mask(const QRect& bounds) : m_bounds(bounds), m_bits(size_t(std::max(0, bounds.width()) * std::max(0, bounds.height())), 0) {}
    void Set(int x, int y)
    {
        if (m_bounds.contains(x, y)) m_bits[size_t((y - m_bounds.top()) * m_bounds.width() + (x - m_bounds.left()))] = 1;
    }
    bool Get(int x, int y) const
    {
        return m_bounds.contains(x, y) && m_bits[size_t((y - m_bounds.top()) * m_bounds.width() + (x - m_bounds.left()))];
    }
    void Clear(int x, int y)
    {
        if (m_bounds.contains(x, y)) m_bits[size_t((y - m_bounds.top()) * m_bounds.width() + (x - m_bounds.left()))] = 0;
    }
    // Each run of set pixels: row, first column, column after the last.
    void Runs(const std::function<void(int, int, int)>& run) const;
    void Emit(Spans& spans) const;
    std::vector<QRect> Rects() const;

private:
    QRect m_bounds;
    std::vector<std::uint8_t> m_bits;
};

// ---- shapes (device pixels) -----------------------------------------------------------------

// Bresenham without the end point, with the pen's dash pattern; a wide pen marks squares.
void LinePixels(int x0, int y0, int x1, int y1, TPenStyle style, int width, Mask* mask, Spans* spans);
// Spans of a polygon's inside (alternate or winding rule), lattice points as pixels.
void PolygonSpans(const std::vector<TPoint>& points, int fillMode, const std::function<void(int, int, int)>& span);
// Inside and pen ring of a shape given by an inside test over its box (ellipse, rounded rectangle).
void ShapeMasks(const QRect& box, const std::function<bool(int, int)>& inside, int penWidth, Mask& brush, Mask& pen);
std::function<bool(int, int)> EllipseInside(int x1, int y1, int x2, int y2);
std::function<bool(int, int)> RoundRectInside(int x1, int y1, int x2, int y2, int w, int h);

// ---- fonts ----------------------------------------------------------------------------------

struct Run {
    int dy, x0, x1;  // row relative to the baseline; columns relative to the pen position
};

struct Glyph {
    int advance = 0;
    std::vector<Run> runs;
};

// One font at one size, with its metrics and the glyphs drawn so far (aliased, as spans).
class FontFace {
public:
    explicit FontFace(const TLogFont& font);
    const TTextMetric& Metrics() const { return m_metrics; }
    int UnderlinePos() const { return m_underlinePos; }  // below the baseline
    int StrikeOutPos() const { return m_strikeOutPos; }  // above the baseline
    int LineWidth() const { return m_lineWidth; }
    const Glyph& GlyphOf(char32_t code) const;
    int Advance(char32_t code) const { return GlyphOf(code).advance; }
    int Width(const QString& text, int from = 0, int to = -1) const;
    const QFont& Font() const { return m_font; }

private:
    QFont m_font;
    TTextMetric m_metrics;
    int m_underlinePos = 1, m_strikeOutPos = 3, m_lineWidth = 1;
    mutable Glyph m_ascii[128];
    mutable bool m_asciiReady[128] = {};
    mutable std::unordered_map<char32_t, Glyph> m_others;
};

const FontFace& FaceOf(const TLogFont& font);  // cached for the life of the process

// Code point at i (a surrogate pair counts as one), advancing i. Inline: text loops call it per
// character.
inline char32_t NextCode(const QString& text, int& i)
{
    const QChar c = text.at(i++);
    if (c.isHighSurrogate() && i < text.size() && text.at(i).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i++));
    return c.unicode();
}

}  // namespace platform::raster

namespace platform::raster {

// Pixel access for any surface format (colours as $BBGGRR); the caller keeps x and y inside.
std::uint32_t ReadBgr(const QImage& image, int x, int y);
void WriteBgr(QImage& image, int x, int y, std::uint32_t bgr);

// Copies (stretching by nearest pixel) `source` to the logical rectangle of `dest` through its clip,
// combining with `rop`; source pixels of the colour `transparent` points at are skipped.
void StretchImage(TDeviceContext& dest, int x, int y, int w, int h, const QImage& source, int sx, int sy, int sw,
                  int sh, TCopyMode rop, const std::uint32_t* transparent = nullptr);

}  // namespace platform::raster
