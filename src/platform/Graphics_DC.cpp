// The device context: state, clipping, saved levels, paths, shapes and block transfers.
#include "platform/Graphics.h"
#include "platform/GraphicsRaster.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

using namespace raster;

// ---- pixel access ---------------------------------------------------------------------------

namespace raster {

namespace {

// True for the three 32-bit formats, whose pixels are read and written as one QRgb each. The
// direct row loops in Spans and StretchImage use only these formats.
bool Is32(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

int NearestIndex(const QImage& image, std::uint32_t bgr)
{
    // Picks the colour-table entry with the smallest sum of absolute red, green and blue
    // differences. Only a strictly smaller distance replaces the best, so a tie keeps the lower
    // index; an image with no colour table gives 0. Example: for (10, 20, 30), the entry (0, 0, 0)
    // is 60 away and (10, 20, 40) is 10 away, so the second wins.
    const QRgb want = QRgbOf(bgr);
    int best = 0;
    // Larger than any real distance, which is at most 3 * 255 = 765, so the first entry always
    // becomes the best.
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

// Formats whose rows ReadBgrRow reads.
bool RowFormat(QImage::Format f)
{
    // ReadBgrRow has cases for the two 24-bit layouts and treats everything else as 32-bit pixels,
    // so it may be called only for formats this accepts.
    return Is32(f) || f == QImage::Format_BGR888 || f == QImage::Format_RGB888;
}

// `n` pixels of row y from x0 as colours, for a format RowFormat accepts.
void ReadBgrRow(const QImage& image, int y, int x0, int n, std::uint32_t* out)
{
    // No bounds checks: y must be a row of the image and x0 + n must stay within it. The packed
    // value holds red in the low byte and blue in bits 16 to 23, as the byte shuffles of the two
    // 24-bit cases show.
    const uchar* line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_BGR888:
        for (const uchar* p = line + 3 * x0; n-- > 0; p += 3)
            *out++ = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        return;
    case QImage::Format_RGB888:
        for (const uchar* p = line + 3 * x0; n-- > 0; p += 3)
            *out++ = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        return;
    // Reached only for the 32-bit formats, because callers test RowFormat first.
    default:
        for (const QRgb* p = reinterpret_cast<const QRgb*>(line) + x0; n-- > 0;) *out++ = BgrOf(*p++);
        return;
    }
}

}  // namespace

std::uint32_t ReadBgr(const QImage& image, int x, int y)
{
    // Reads one pixel in the same packing as ReadBgrRow, red low and blue in bits 16 to 23.
    // Formats without a case here go through QImage::pixel, which is slower but covers any format.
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
    // The inverse of ReadBgr for the same layouts: 32-bit pixels are packed for the image's own
    // format by PackBgr, and 24-bit pixels get their three bytes in the order of that layout.
    uchar* line = image.scanLine(y);
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        reinterpret_cast<QRgb*>(line)[x] = PackBgr(image.format(), bgr);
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
        // An image with a colour table stores the index of the nearest entry. Any other format
        // gets the colour through setPixel.
        if (image.colorCount() > 0)
            image.setPixel(x, y, uint(NearestIndex(image, bgr)));
        else
            image.setPixel(x, y, QRgbOf(bgr));
    }
}

// ---- spans ----------------------------------------------------------------------------------

namespace {

bool HatchOn(TBrushStyle hatch, int u, int v)
{
    // Whether cell (u, v) of the 8 by 8 hatch tile is set, with u and v in 0..7 counted from the
    // brush origin. Example: bsBDiagonal sets (0, 7), (1, 6) up to (7, 0). A style with no case
    // here sets every pixel.
    switch (hatch) {
    case TBrushStyle::bsHorizontal: return v == 0;
    case TBrushStyle::bsVertical: return u == 0;
    case TBrushStyle::bsFDiagonal: return u == v;
    case TBrushStyle::bsBDiagonal: return u + v == 7;
    case TBrushStyle::bsCross: return u == 0 || v == 0;
    case TBrushStyle::bsDiagCross: return u == v || u + v == 7;
    default: return true;
    }
}

// The result always lies in [0, m), even for negative a. Example: Mod(-3, 8) = 5, so hatches and
// patterns continue unbroken left of and above the brush origin. m must be positive.
int Mod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

Paint BrushPaint(const TLogBrush& brush, TColor bkColor, int bkMode, TPoint org, int rop2, bool& drawn)
{
    // A pattern image takes precedence over style and colour. A clear brush or clNone sets drawn
    // to false, and callers then skip the fill. A solid brush keeps the Paint's default kind.
    // Every other style becomes a hatch that carries the background colour, painted only in OPAQUE
    // mode. The Paint points at brush.Pattern, so the brush must outlive it.
    Paint p;
    p.rop2 = rop2;
    p.org = org;
    drawn = true;
    if (!brush.Pattern.isNull()) {
        p.kind = Paint::Kind::Pattern;
        p.pattern = &brush.Pattern;
        return p;
    }
    if (brush.Style == TBrushStyle::bsClear || brush.Color == clNone) {
        drawn = false;
        return p;
    }
    p.color = Bgr(brush.Color);
    if (brush.Style != TBrushStyle::bsSolid) {
        p.kind = Paint::Kind::Hatch;
        p.hatch = brush.Style;
        p.bk = Bgr(bkColor);
        p.bkOpaque = bkMode == OPAQUE;
    }
    return p;
}

Spans::Spans(QImage* surface, const std::vector<QRect>& clip, const Paint& paint, std::vector<QRect>* path)
    : m_surface(surface), m_clip(clip), m_paint(paint), m_path(path), m_singleClip(clip.size() == 1)
{
    // The surface fields are filled only for a surface that exists and is not null.
    if (m_surface && !m_surface->isNull()) {
        m_format = m_surface->format();
        m_solid = PackBgr(m_format, m_paint.color);
        m_bits = m_surface->bits();
        m_bytesPerLine = m_surface->bytesPerLine();
        // m_direct marks the one case Rect can fill as a single long run. That case needs exactly
        // one clip rectangle, no path being recorded, 32-bit pixels, and a plain solid copy with
        // no ternary rop.
        m_direct = m_singleClip && !m_path && Is32(m_format) && m_paint.kind == Paint::Kind::Solid &&
                   m_paint.rop3 == 0 && m_paint.rop2 == R2_COPYPEN;
        if (m_direct) m_directClip = m_clip.front();
    }
}

#if defined(QELSIM_X86_DISPATCH)
namespace {

// 256-bit stores to a destination aligned to them, four a step.
__attribute__((target("avx2"))) void FillLongRowAvx2(QRgb* dest, int count, QRgb value)
{
    // Single pixels come first until dest reaches a 32-byte boundary, because _mm256_store_si256
    // needs aligned addresses. Then the loop writes 32 pixels (four stores) a step, then 8, then
    // the rest one at a time. Example: 45 pixels starting 3 pixels before a boundary go 3 + 32 + 8
    // + 2.
    int i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(dest + i) & 31) != 0; ++i) dest[i] = value;
    const __m256i v = _mm256_set1_epi32(int(value));
    for (; i + 32 <= count; i += 32) {
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        _mm256_store_si256(out, v);
        _mm256_store_si256(out + 1, v);
        _mm256_store_si256(out + 2, v);
        _mm256_store_si256(out + 3, v);
    }
    for (; i + 8 <= count; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(dest + i), v);
    for (; i < count; ++i) dest[i] = value;
}

}  // namespace
#endif

void FillLongRow(QRgb* dest, int count, QRgb value)
{
#if defined(QELSIM_X86_DISPATCH)
    // The AVX2 loop is chosen at run time by HasAvx2; both paths write exactly count pixels.
    if (HasAvx2()) {
        FillLongRowAvx2(dest, count, value);
        return;
    }
#endif
    std::fill_n(dest, count, value);
}

void Spans::Rect(int left, int top, int right, int bottom)
{
    // A solid fill whose rows meet end to end (the full width of the surface) is one long span.
    if (m_direct && m_bytesPerLine % qsizetype(sizeof(QRgb)) == 0) {
        const int x0 = std::max(left, m_directClip.left()), x1 = std::min(right, m_directClip.right() + 1);
        const int y0 = std::max(top, m_directClip.top()), y1 = std::min(bottom, m_directClip.bottom() + 1);
        if (x0 >= x1 || y0 >= y1) return;
        // Example: rows of 640 pixels and 2560 bytes, with the box clipped to x 0..640, fill as
        // one run of 640 * (y1 - y0) pixels.
        if (qsizetype(x1 - x0) * qsizetype(sizeof(QRgb)) == m_bytesPerLine) {
            QRgb* first = reinterpret_cast<QRgb*>(m_bits + y0 * m_bytesPerLine) + x0;
            const qsizetype total = qsizetype(x1 - x0) * (y1 - y0);
            // In pieces that an int counts.
            for (qsizetype done = 0; done < total;) {
                // Each piece is capped at the largest int rounded down to a multiple of 32 pixels.
                // The count then fits an int, and every later piece starts at the same 32-byte
                // alignment as the first.
                const int n = int(std::min<qsizetype>(total - done, std::numeric_limits<int>::max() & ~31));
                FillLongRow(first + done, n, m_solid);
                done += n;
            }
            return;
        }
    }
    // Any other case goes row by row through Span, which clips each row.
    for (int y = top; y < bottom; ++y) Span(y, left, right);
}

void Spans::ClippedSpan(int y, int x0, int x1)
{
    // Empty or reversed spans do nothing.
    if (x1 <= x0) return;
    // While a path vector is attached, the unclipped span is stored as a one-pixel-high rectangle
    // and nothing is drawn.
    if (m_path) {
        m_path->push_back(QRect(x0, y, x1 - x0, 1));
        return;
    }
    if (m_singleClip) {
        const QRect& r = m_clip.front();
        // QRect right() and bottom() are inclusive, hence the + 1 that gives a half-open end for
        // Write.
        if (y < r.top() || y > r.bottom()) return;
        Write(y, std::max(x0, r.left()), std::min(x1, r.right() + 1));
        return;
    }
    // Lines and shapes come row after row, mostly within one band: the last band found is tried
    // first.
    if (y < m_bandTop || y > m_bandBottom) FindBand(y);
    // Only rectangles of the cached band can meet row y, and they share its top, so the loop stops
    // at the next band. For a row between bands, m_bandFirst points at the next band, whose top
    // lies below y, so nothing is written.
    for (size_t i = m_bandFirst; i < m_clip.size() && m_clip[i].top() <= y; ++i)
        Write(y, std::max(x0, m_clip[i].left()), std::min(x1, m_clip[i].right() + 1));
}

void Spans::FindBand(int y)
{
    // A region's rectangles come in bands from the top, those of a band sharing top and bottom, so
    // the bottoms never decrease: the band of row y starts at the first rectangle reaching it.
    const auto r = std::partition_point(m_clip.begin(), m_clip.end(), [y](const QRect& c) { return c.bottom() < y; });
    m_bandFirst = size_t(r - m_clip.begin());
    if (r != m_clip.end() && r->top() <= y) {
        m_bandTop = r->top();
        m_bandBottom = r->bottom();
        return;
    }
    // Row y lies between bands (or past the last): so do its neighbours up to the next band.
    m_bandTop = r == m_clip.begin() ? std::numeric_limits<int>::min() : std::prev(r)->bottom() + 1;
    m_bandBottom = r == m_clip.end() ? std::numeric_limits<int>::max() : r->top() - 1;
}

void Spans::Write(int y, int x0, int x1)
{
    // Coordinates reaching this point are already clipped to the surface, and x1 is exclusive.
    if (x1 <= x0) return;
    const Paint& p = m_paint;
    if (Is32(m_format)) {
        QRgb* line = reinterpret_cast<QRgb*>(m_bits + y * m_bytesPerLine);
        // A plain solid paint on 32-bit pixels copies through FillRow or mixes each pixel with
        // Mix2; R2_NOP writes nothing.
        if (p.kind == Paint::Kind::Solid && p.rop3 == 0) {
            if (p.rop2 == R2_COPYPEN) {
                FillRow(line + x0, x1 - x0, m_solid);
            } else if (p.rop2 != R2_NOP) {
                for (int x = x0; x < x1; ++x) line[x] = PackBgr(m_format, Mix2(p.rop2, p.color, BgrOf(line[x])));
            }
            return;
        }
    }
    // Patterned, ternary or another format: one pixel at a time, the format decided per pixel
    // only by the generic accessors.
    const bool fast = Is32(m_format);
    QRgb* line32 = fast ? reinterpret_cast<QRgb*>(m_bits + y * m_bytesPerLine) : nullptr;
    // Row of the 8 by 8 hatch tile, counted from the brush origin.
    const int v = Mod(y - p.org.Y, 8);
    const uchar* patternLine = nullptr;
    int pw = 0;
    if (p.kind == Paint::Kind::Pattern) {
        pw = p.pattern->width();
        // The pattern row is chosen once per span, wrapping the pattern vertically from the brush
        // origin.
        patternLine = p.pattern->constScanLine(Mod(y - p.org.Y, p.pattern->height()));
    }
    for (int x = x0; x < x1; ++x) {
        std::uint32_t source = p.color;
        switch (p.kind) {
        case Paint::Kind::Solid: break;
        case Paint::Kind::Hatch:
            if (!HatchOn(p.hatch, Mod(x - p.org.X, 8), v)) {
                // In transparent background mode the unset hatch pixels leave the destination as
                // it is.
                if (!p.bkOpaque) continue;
                source = p.bk;
            }
            break;
        case Paint::Kind::Checker:
            // Skips pixels whose x + y is odd, which gives the alternating dots that DrawFocusRect
            // uses.
            if ((x + y) & 1) continue;
            break;
        case Paint::Kind::Pattern: {
            const int u = Mod(x - p.org.X, pw);
            // 32-bit patterns are read straight from the cached row; other depths go through
            // ReadBgr at the same wrapped row.
            source = p.pattern->depth() == 32 ? BgrOf(reinterpret_cast<const QRgb*>(patternLine)[u])
                                              : ReadBgr(*p.pattern, u, Mod(y - p.org.Y, p.pattern->height()));
            break;
        }
        }
        const std::uint32_t d = fast ? BgrOf(line32[x]) : ReadBgr(*m_surface, x, y);
        // A ternary rop takes precedence over rop2. The paint colour is passed in the pattern
        // place and 0 as the source, following the argument order StretchImage uses.
        const std::uint32_t out = p.rop3 ? ApplyRop(p.rop3, source, 0, d) : Mix2(p.rop2, source, d);
        if (fast)
            line32[x] = PackBgr(m_format, out);
        else
            WriteBgr(*m_surface, x, y, out);
    }
}

void Mask::Runs(const std::function<void(int, int, int)>& run) const
{
    // The mask holds one byte per pixel, row-major over m_bounds. Each maximal run of nonzero
    // bytes is reported as (y, x0, x1) in device coordinates with x1 exclusive. Example: row bytes
    // 0 1 1 0 1 with the bounds' left at 10 give runs [11, 13) and [14, 15).
    const int w = m_bounds.width();
    for (int j = 0; j < m_bounds.height(); ++j) {
        const std::uint8_t* row = m_bits.data() + size_t(j) * size_t(w);
        int i = 0;
        while (i < w) {
            while (i < w && !row[i]) ++i;
            const int start = i;
            while (i < w && row[i]) ++i;
            if (i > start) run(m_bounds.top() + j, m_bounds.left() + start, m_bounds.left() + i);
        }
    }
}

void Mask::Emit(Spans& spans) const
{
    // Each run goes through Span, so the clip of the Spans applies.
    Runs([&](int y, int x0, int x1) { spans.Span(y, x0, x1); });
}

std::vector<QRect> Mask::Rects() const
{
    std::vector<QRect> rects;
    // One rectangle one pixel high for each run, rows top to bottom and runs left to right.
    Runs([&](int y, int x0, int x1) { rects.emplace_back(x0, y, x1 - x0, 1); });
    return rects;
}

// ---- shapes ---------------------------------------------------------------------------------

namespace {

// On/off run lengths of the cosmetic pen styles, in pixels.
bool PenDotOn(TPenStyle style, int step)
{
    // Steps in each 24-step period: psDash is on for 18 and off for 6. psDashDot is on for 9, off
    // for 6, on for 3 and off for 6. psDashDotDot is on for 9, then alternates off and on for 3
    // each. psDot is on for 3 and off for 3. Solid and other styles are always on.
    switch (style) {
    case TPenStyle::psDash: return step % 24 < 18;
    case TPenStyle::psDot: return step % 6 < 3;
    case TPenStyle::psDashDot: {
        const int s = step % 24;
        return s < 9 || (s >= 15 && s < 18);
    }
    case TPenStyle::psDashDotDot: {
        const int s = step % 24;
        return s < 9 || (s >= 12 && s < 15) || (s >= 18 && s < 21);
    }
    default: return true;
    }
}

}  // namespace

void LinePixels(int x0, int y0, int x1, int y1, TPenStyle style, int width, Mask* mask, Spans* spans)
{
    // A wide pen is always solid, as geometric pens are.
    if (width > 1) style = TPenStyle::psSolid;
    // Offset of the first row and column of the square stamped at each point. Width 3 gives -1..1
    // and width 4 gives -1..2, so even widths reach one pixel further right and down.
    const int lo = -(width - 1) / 2;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // The Bresenham error term for both axes, with dy kept negative.
    int err = dx + dy;
    // Pixels of a thin pen going straight to the spans are gathered along a row, [runFrom, runTo)
    // on row runY, and drawn as one span.
    int runY = 0, runFrom = 0, runTo = 0;
    const auto flush = [&] {
        if (runTo > runFrom) spans->Span(runY, runFrom, runTo);
        runTo = runFrom;
    };
    // The walk stops on reaching the end point without plotting it, so a zero-length line draws
    // nothing and joined segments do not repeat shared vertices. The step count drives the dash
    // pattern and restarts at 0 for each call.
    for (int step = 0; !(x0 == x1 && y0 == y1); ++step) {
        if (PenDotOn(style, step)) {
            if (width <= 1) {
                // A thin pen sets the mask when one is given. Otherwise it grows the current run
                // to the right or left while pixels stay adjacent on the same row, and starts a
                // new run otherwise.
                if (mask) {
                    mask->Set(x0, y0);
                } else if (runTo > runFrom && y0 == runY && x0 == runTo) {
                    ++runTo;
                } else if (runTo > runFrom && y0 == runY && x0 == runFrom - 1) {
                    --runFrom;
                } else {
                    flush();
                    runY = y0;
                    runFrom = x0;
                    runTo = x0 + 1;
                }
            } else {
                // A wide pen writes only to the mask, so a caller with width above 1 must pass
                // one.
                for (int j = lo; j < lo + width; ++j)
                    for (int i = lo; i < lo + width; ++i) mask->Set(x0 + i, y0 + j);
            }
        }
        // A step can move both x and y, which gives a diagonal pixel.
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
    // Draws the run still open when the walk ends.
    if (spans) flush();
}

// Pixel (x, y) stands for the lattice point (x, y), as in line drawing, so the fill meets the pen
// outline without gaps; right and bottom edges stay outside.
void PolygonSpans(const std::vector<TPoint>& points, int fillMode, const std::function<void(int, int, int)>& span)
{
    // Fewer than three points enclose nothing. Each row from minY to maxY - 1 collects the
    // crossings of edges whose half-open y range holds the row. A vertex shared by two edges
    // therefore counts once, and horizontal edges never count.
    if (points.size() < 3) return;
    int minY = points[0].Y, maxY = points[0].Y;
    for (const TPoint& p : points) {
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    xs.reserve(points.size());
    for (int y = minY; y < maxY; ++y) {
        const double yc = y;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const TPoint& a = points[i];
            const TPoint& b = points[i + 1 < points.size() ? i + 1 : 0];
            // Example: the edge from (0, 0) to (4, 4) crosses row 2 at x = 2 with direction +1.
            // The direction is +1 for edges going down the screen and -1 for edges going up.
            if ((a.Y <= yc && yc < b.Y) || (b.Y <= yc && yc < a.Y))
                xs.push_back({a.X + (yc - a.Y) * (b.X - a.X) / double(b.Y - a.Y), a.Y < b.Y ? 1 : -1});
        }
        // A row crosses few edges: an insertion sort in place beats the library's general one.
        for (size_t i = 1; i < xs.size(); ++i) {
            const Cross c = xs[i];
            size_t j = i;
            for (; j > 0 && xs[j - 1].x > c.x; --j) xs[j] = xs[j - 1];
            xs[j] = c;
        }
        // Winding mode fills between neighbouring crossings while the running sum of directions is
        // nonzero, so overlapping parts of a self-crossing polygon are filled. Alternate mode
        // fills only crossings 1 to 2, 3 to 4 and so on.
        if (fillMode == WINDING) {
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].dir;
                // Each span runs from the ceiling of one crossing to the ceiling of the next. When
                // both round to the same value the span is empty, and the receivers here drop it.
                if (wind != 0) span(y, int(std::ceil(xs[i].x)), int(std::ceil(xs[i + 1].x)));
            }
        } else {
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                span(y, int(std::ceil(xs[i].x)), int(std::ceil(xs[i + 1].x)));
        }
    }
}

void ShapeMasks(const QRect& box, const std::function<bool(int, int)>& inside, int penWidth, Mask& brush, Mask& pen)
{
    // Each pixel the predicate accepts goes to pen if any pixel up to penWidth away along its row
    // or column lies outside, and to brush otherwise. The two masks never share a pixel. A
    // penWidth of 0 puts every inside pixel into brush. The predicate runs up to 4 * penWidth + 1
    // times per pixel of the box.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!inside(x, y)) continue;
            // On the outline when a pixel within the pen width is outside the shape.
            bool edge = false;
            for (int k = 1; k <= penWidth && !edge; ++k)
                edge = !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) || !inside(x, y + k);
            if (edge)
                pen.Set(x, y);
            else
                brush.Set(x, y);
        }
    }
}

std::function<bool(int, int)> EllipseInside(int x1, int y1, int x2, int y2)
{
    // Tests pixel centres (x + 0.5, y + 0.5) against the ellipse inscribed in [x1, x2) by [y1,
    // y2). The small tolerance keeps centres lying exactly on the curve inside despite rounding. A
    // box with no width or height holds nothing. Example: box 0..4 in both axes, pixel (0, 1): u =
    // -0.75, v = -0.25, sum 0.625, inside; pixel (0, 0) gives 1.125, outside.
    const double a = (x2 - x1) / 2.0, b = (y2 - y1) / 2.0;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    return [=](int x, int y) {
        if (a <= 0 || b <= 0) return false;
        const double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / b;
        return u * u + v * v <= 1.0 + 1e-9;
    };
}

std::function<bool(int, int)> RoundRectInside(int x1, int y1, int x2, int y2, int w, int h)
{
    // The corner ellipse is |w| by |h|, limited to the box and halved into radii. A pixel centre
    // in a corner square is tested against the ellipse centred at that corner's nearest inner
    // point; other box pixels are inside. A radius of 0 gives a plain rectangle. Example: box
    // 0..10 with w = h = 4: pixel (0, 0) measures from (2, 2), u = v = -0.75, 1.125, so it is cut
    // off.
    const double rw = std::min(std::abs(w), x2 - x1) / 2.0, rh = std::min(std::abs(h), y2 - y1) / 2.0;
    return [=](int x, int y) {
        if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
        if (rw <= 0 || rh <= 0) return true;
        const double px = x + 0.5, py = y + 0.5;
        double cx = px, cy = py;
        if (px < x1 + rw) cx = x1 + rw;
        else if (px > x2 - rw) cx = x2 - rw;
        if (py < y1 + rh) cy = y1 + rh;
        else if (py > y2 - rh) cy = y2 - rh;
        const double u = (px - cx) / rw, v = (py - cy) / rh;
        return u * u + v * v <= 1.0 + 1e-9;
    };
}

}  // namespace raster

// ---- regions --------------------------------------------------------------------------------

int RegionKind(const QRegion& region)
{
    // An empty region is NULLREGION, one rectangle is SIMPLEREGION, and more are COMPLEXREGION.
    if (region.isEmpty()) return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion CombineRgn(const QRegion& a, const QRegion& b, int mode)
{
    // Any mode without a case, RGN_COPY included, returns b unchanged.
    switch (mode) {
    case RGN_AND: return a.intersected(b);
    case RGN_OR: return a.united(b);
    case RGN_XOR: return a.xored(b);
    case RGN_DIFF: return a.subtracted(b);
    default: return b;
    }
}

QRegion RectToRegion(const TRect& rect)
{
    // An empty rectangle gives an empty region rather than a zero-sized one.
    if (rect.IsEmpty()) return {};
    return QRegion(rect.Left, rect.Top, rect.Width(), rect.Height());
}

TRect RegionBox(const QRegion& region)
{
    // QRect corners are inclusive, so one is added to get a TRect whose right and bottom lie one
    // past the last pixel. An empty region gives a default TRect.
    if (region.isEmpty()) return {};
    const QRect r = region.boundingRect();
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

namespace {

QRegion RegionOfMask(const Mask& mask)
{
    // Mask::Rects lists rows top to bottom and runs left to right, which is the order handed to
    // setRects here.
    const std::vector<QRect> rects = mask.Rects();
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion ShapeRegion(const TRect& r, const std::function<bool(int, int)>& inside)
{
    // A pen width of 0 puts every inside pixel into the brush mask, so only that mask forms the
    // region.
    if (r.IsEmpty()) return {};
    const QRect box(r.Left, r.Top, r.Width(), r.Height());
    Mask brush(box), pen(box);
    ShapeMasks(box, inside, 0, brush, pen);
    return RegionOfMask(brush);
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

TRect Normalized(TRect r)
{
    // Example: (10, 5, 2, 8) becomes (2, 5, 10, 8). Later code assumes left is at most right and
    // top at most bottom.
    if (r.Right < r.Left) std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
    return r;
}

}  // namespace

QRegion CreateEllipticRgn(const TRect& rect)
{
    // The region holds the pixels whose centres lie in the ellipse inscribed in the rectangle. The
    // rectangle is used as given, with no context origin applied.
    const TRect r = Normalized(rect);
    return ShapeRegion(r, EllipseInside(r.Left, r.Top, r.Right, r.Bottom));
}

QRegion CreateRoundRectRgn(const TRect& rect, int ellipseWidth, int ellipseHeight)
{
    const TRect r = Normalized(rect);
    return ShapeRegion(r, RoundRectInside(r.Left, r.Top, r.Right, r.Bottom, ellipseWidth, ellipseHeight));
}

QRegion CreatePolygonRgn(const std::vector<TPoint>& points, int fillMode)
{
    std::vector<QRect> rects;
    // Crossings are computed as for drawing, with the points used as given and no origin applied;
    // empty spans are left out.
    PolygonSpans(points, fillMode, [&](int y, int x0, int x1) {
        if (x1 > x0) rects.emplace_back(x0, y, x1 - x0, 1);
    });
    QRegion region;
    for (const QRect& r : rects) region += r;
    return region;
}

// ---- device context: state ------------------------------------------------------------------

TDeviceContext::TDeviceContext(QImage* surface) : m_surface(surface) {}
TDeviceContext::~TDeviceContext() = default;

void TDeviceContext::SelectPen(const TLogPen& pen)
{
    // Every selection bumps m_selectionSerial, even when the same pen is selected again.
    m_state.pen = pen;
    ++m_selectionSerial;
}

void TDeviceContext::SelectBrush(const TLogBrush& brush)
{
    m_state.brush = brush;
    ++m_selectionSerial;
}

void TDeviceContext::SelectFont(const TLogFont& font)
{
    // The cached face is dropped only when the font actually differs, so selecting an equal font
    // again keeps it.
    if (!(font == m_state.font)) m_face = nullptr;
    m_state.font = font;
    ++m_selectionSerial;
}

// The setters store the new value and return the old one through std::exchange, so callers can put
// it back.
TColor TDeviceContext::SetTextColor(TColor color) { return std::exchange(m_state.textColor, color); }
TColor TDeviceContext::SetBkColor(TColor color) { return std::exchange(m_state.bkColor, color); }
int TDeviceContext::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
// The mix mode is clamped to 1..16 before it is stored, so 0 becomes 1 and 20 becomes 16.
int TDeviceContext::SetROP2(int rop2) { return std::exchange(m_state.rop2, std::clamp(rop2, 1, 16)); }
int TDeviceContext::SetPolyFillMode(int mode) { return std::exchange(m_state.polyFillMode, mode); }
unsigned TDeviceContext::SetTextAlign(unsigned align) { return std::exchange(m_state.textAlign, align); }
TPoint TDeviceContext::SetBrushOrg(TPoint org) { return std::exchange(m_state.brushOrg, org); }

TPoint TDeviceContext::SetWindowOrg(TPoint org) { return std::exchange(m_state.windowOrg, org); }
TPoint TDeviceContext::OffsetWindowOrg(int dx, int dy)
{
    // The offset setters return the origin as it was before the move.
    const TPoint old = m_state.windowOrg;
    m_state.windowOrg = {old.X + dx, old.Y + dy};
    return old;
}
TPoint TDeviceContext::SetViewportOrg(TPoint org) { return std::exchange(m_state.viewportOrg, org); }
TPoint TDeviceContext::OffsetViewportOrg(int dx, int dy)
{
    const TPoint old = m_state.viewportOrg;
    m_state.viewportOrg = {old.X + dx, old.Y + dy};
    return old;
}

TPoint TDeviceContext::DCOrigin() const
{
    // Offset from logical to device pixels: the viewport origin minus the window origin, with no
    // scaling. Example: window origin (10, 0) and viewport origin (0, 5) map logical (10, 0) to
    // device (0, 5).
    return {m_state.viewportOrg.X - m_state.windowOrg.X, m_state.viewportOrg.Y - m_state.windowOrg.Y};
}

TPoint TDeviceContext::LPtoDP(TPoint p) const
{
    const TPoint o = DCOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TDeviceContext::DPtoLP(TPoint p) const
{
    const TPoint o = DCOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

// ---- clipping -------------------------------------------------------------------------------

namespace {

// Side in pixels of the square clip assumed by a context with no surface.
constexpr int kNoSurfaceExtent = 30000;

TRect ToDevice(const TDeviceContext& dc, TRect r)
{
    // Moves a logical rectangle into device pixels by the context origin.
    const TPoint o = dc.DCOrigin();
    r.Offset(o.X, o.Y);
    return r;
}

}  // namespace

QRegion TDeviceContext::ClipOrSurface() const
{
    // The clip in device pixels. The selected region is returned as it is, not cut to the surface.
    // With no clip it is the whole surface, and with no surface a kNoSurfaceExtent square from the
    // origin.
    if (m_state.hasClip) return m_state.clip;
    if (m_surface) return QRegion(0, 0, m_surface->width(), m_surface->height());
    return QRegion(0, 0, kNoSurfaceExtent, kNoSurfaceExtent);
}

const std::vector<QRect>& TDeviceContext::VisibleRects() const
{
    // The clip cut to the surface, as the rectangle list Spans works on. The cached list is reused
    // while it is valid and the surface keeps its size, and is rebuilt otherwise.
    const QSize size = m_surface ? m_surface->size() : QSize();
    if (m_clipValid && size == m_clipSurfaceSize) return m_clipRects;
    m_clipRects.clear();
    // No surface or an empty one leaves the list empty, so nothing is drawn through it.
    if (!size.isEmpty()) {
        const QRect bounds(QPoint(0, 0), size);
        if (!m_state.hasClip) {
            m_clipRects.push_back(bounds);
        } else {
            const QRegion visible = m_state.clip.intersected(bounds);
            // The rectangles are copied in the region's own order, which is the banded order
            // FindBand searches.
            m_clipRects.assign(visible.begin(), visible.end());
        }
    }
    m_clipSurfaceSize = size;
    m_clipValid = true;
    return m_clipRects;
}

int TDeviceContext::SelectClipRgn(const QRegion* region) { return ExtSelectClipRgn(region, RGN_COPY); }

int TDeviceContext::ExtSelectClipRgn(const QRegion* region, int mode)
{
    // RGN_COPY with a region replaces the clip. RGN_COPY with null removes it and reports
    // SIMPLEREGION. A null region with any other mode fails with RGN_ERROR and changes nothing.
    if (mode == RGN_COPY || !region) {
        if (!region) {
            if (mode != RGN_COPY) return RGN_ERROR;
            m_state.hasClip = false;
            m_state.clip = QRegion();
            ClipChanged();
            return SIMPLEREGION;
        }
        m_state.clip = *region;
    } else {
        // Other modes combine the current clip with the region, or the whole surface when no clip
        // is selected. Example: with no clip on a 100 by 100 surface, RGN_DIFF with a 10 by 10
        // square at the origin leaves the surface minus that square. The regions are in device
        // pixels.
        m_state.clip = CombineRgn(ClipOrSurface(), *region, mode);
    }
    m_state.hasClip = true;
    ClipChanged();
    return RegionKind(m_state.clip);
}

int TDeviceContext::GetClipRgn(QRegion& region) const
{
    // Without a selected clip this returns 0 and leaves region untouched.
    if (!m_state.hasClip) return 0;
    region = m_state.clip;
    return 1;
}

int TDeviceContext::IntersectClipRect(const TRect& rect)
{
    // The rectangle is logical and is moved to device pixels before it is combined.
    const QRegion r = RectToRegion(ToDevice(*this, rect));
    return ExtSelectClipRgn(&r, RGN_AND);
}

int TDeviceContext::ExcludeClipRect(const TRect& rect)
{
    const QRegion r = RectToRegion(ToDevice(*this, rect));
    return ExtSelectClipRgn(&r, RGN_DIFF);
}

int TDeviceContext::OffsetClipRgn(int dx, int dy)
{
    // The offset is in device pixels. With no clip there is nothing to move and the result is
    // SIMPLEREGION.
    if (!m_state.hasClip) return SIMPLEREGION;
    m_state.clip.translate(dx, dy);
    ClipChanged();
    return RegionKind(m_state.clip);
}

int TDeviceContext::GetClipBox(TRect& rect) const
{
    // The bounding box of the clip, or of the surface when no clip is set, is converted back to
    // logical coordinates. An empty region leaves the default rectangle unshifted.
    const QRegion visible = ClipOrSurface();
    rect = RegionBox(visible);
    const TPoint o = DCOrigin();
    if (!visible.isEmpty()) rect.Offset(-o.X, -o.Y);
    return RegionKind(visible);
}

bool TDeviceContext::RectVisible(const TRect& rect) const
{
    // The logical rectangle is normalized first, so reversed corners still test the same area.
    const TRect r = ToDevice(*this, Normalized(rect));
    return !r.IsEmpty() && ClipOrSurface().intersects(ToQRect(r));
}

bool TDeviceContext::PtVisible(TPoint p) const
{
    // The point is tested in device pixels against the clip or, when none is selected, the
    // surface.
    const TPoint d = LPtoDP(p);
    return ClipOrSurface().contains(QPoint(d.X, d.Y));
}

// ---- saved levels and paths -----------------------------------------------------------------

int TDeviceContext::SaveDC()
{
    // Pushes a copy of the whole state and returns the new depth, which RestoreDC accepts as a
    // level.
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool TDeviceContext::RestoreDC(int level)
{
    const int count = int(m_saved.size());
    // A negative level counts back from the newest save, so -1 means the latest. Example: after
    // three saves, -1 becomes 3 and 0 or 4 fails.
    if (level < 0) level = count + 1 + level;
    if (level < 1 || level > count) return false;
    // Restoring level k makes saved state k current and keeps only the k - 1 states saved before
    // it.
    m_state = m_saved[size_t(level - 1)];
    m_saved.resize(size_t(level - 1));
    // The pen, brush, font and clip may all have changed, so the serial is bumped, the face
    // dropped and the clip cache invalidated.
    ++m_selectionSerial;
    m_face = nullptr;
    ClipChanged();
    return true;
}

void TDeviceContext::BeginPath()
{
    // Any earlier path is discarded. While the path is open, fills record spans into m_path
    // instead of painting, and LineTo, Polyline and Arc draw nothing.
    m_path.clear();
    m_pathOpen = true;
}

void TDeviceContext::EndPath() { m_pathOpen = false; }

void TDeviceContext::AbortPath()
{
    // Closes the path and drops what it recorded.
    m_pathOpen = false;
    m_path.clear();
}

QRegion TDeviceContext::PathToRegion()
{
    QRegion region;
    // The rectangles are sorted by row, then left edge, before they are united, so the region is
    // built top to bottom.
    std::sort(m_path.begin(), m_path.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    for (const QRect& r : m_path) region += r;
    // The recorded rectangles are cleared, so a second call gives an empty region; m_pathOpen is
    // left as it is.
    m_path.clear();
    return region;
}

// ---- shapes ---------------------------------------------------------------------------------

namespace {

// A pen draws unless its style is psClear or its colour is clNone.
bool DrawsPen(const TLogPen& pen) { return pen.Style != TPenStyle::psClear && pen.Color != clNone; }

}  // namespace

// Moves the current position without drawing and returns the old position.
TPoint TDeviceContext::MoveTo(TPoint p) { return std::exchange(m_state.penPos, p); }

void TDeviceContext::LineTo(TPoint p)
{
    // The current position moves to p even when nothing is drawn, in an open path or with no pen.
    const TPoint from = m_state.penPos;
    m_state.penPos = p;
    if (m_pathOpen || !DrawsPen(m_state.pen)) return;
    Polyline({from, p});
    m_state.penPos = p;
}

void TDeviceContext::Polyline(const std::vector<TPoint>& points)
{
    // Points are logical and are moved by the context origin. Each segment leaves out its own end
    // point, so the last point of the polyline is not drawn.
    if (points.size() < 2 || m_pathOpen || !DrawsPen(m_state.pen)) return;
    const TPoint o = DCOrigin();
    Spans spans(m_surface, VisibleRects(), Paint::Solid(Bgr(m_state.pen.Color), m_state.rop2));
    const int w = std::max(1, m_state.pen.Width);
    // A thin pen goes segment by segment straight to the spans.
    if (w == 1) {
        for (size_t i = 1; i < points.size(); ++i)
            LinePixels(points[i - 1].X + o.X, points[i - 1].Y + o.Y, points[i].X + o.X, points[i].Y + o.Y,
                       m_state.pen.Style, 1, nullptr, &spans);
        return;
    }
    int minX = points[0].X, maxX = minX, minY = points[0].Y, maxY = minY;
    for (const TPoint& p : points) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    // A wide pen stamps every segment into one mask first, so the overlapping squares at a joint
    // are painted once, which matters for mixing modes such as XOR. The mask spans the points'
    // bounding box in device pixels, grown by the pen width on each side so every square fits.
    Mask mask(QRect(minX + o.X - w, minY + o.Y - w, maxX - minX + 2 * w + 1, maxY - minY + 2 * w + 1));
    for (size_t i = 1; i < points.size(); ++i)
        LinePixels(points[i - 1].X + o.X, points[i - 1].Y + o.Y, points[i].X + o.X, points[i].Y + o.Y,
                   m_state.pen.Style, w, &mask, nullptr);
    mask.Emit(spans);
}

void TDeviceContext::Polygon(const std::vector<TPoint>& points)
{
    // No points means nothing to fill or outline.
    if (points.empty()) return;
    const TPoint o = DCOrigin();
    std::vector<TPoint> device(points);
    for (TPoint& p : device) p = {p.X + o.X, p.Y + o.Y};
    // In an open path only the filled area is recorded; the paint passed in is not used while
    // recording.
    if (m_pathOpen) {
        Spans spans(m_surface, VisibleRects(), Paint(), &m_path);
        PolygonSpans(device, m_state.polyFillMode, [&](int y, int x0, int x1) { spans.Span(y, x0, x1); });
        return;
    }
    bool drawn = false;
    // Fills with the brush under the current fill mode, then outlines with the pen.
    const Paint brush = BrushPaint(m_state.brush, m_state.bkColor, m_state.bkMode, m_state.brushOrg, m_state.rop2, drawn);
    if (drawn) {
        Spans spans(m_surface, VisibleRects(), brush);
        PolygonSpans(device, m_state.polyFillMode, [&](int y, int x0, int x1) { spans.Span(y, x0, x1); });
    }
    // The outline closes back to the first point. The logical points are passed because Polyline
    // adds the origin itself.
    std::vector<TPoint> closed = points;
    closed.push_back(points.front());
    Polyline(closed);
}

void TDeviceContext::Rectangle(const TRect& rect)
{
    // Right and bottom are exclusive after normalizing and moving to device pixels.
    TRect r = ToDevice(*this, Normalized(rect));
    const bool pen = DrawsPen(m_state.pen);
    if (m_pathOpen) {
        Spans(m_surface, VisibleRects(), Paint(), &m_path).Rect(r.Left, r.Top, r.Right, r.Bottom);
        return;
    }
    bool drawn = false;
    const Paint brush = BrushPaint(m_state.brush, m_state.bkColor, m_state.bkMode, m_state.brushOrg, m_state.rop2, drawn);
    // Without a pen, the fill covers right - 1 and bottom - 1, the existing comment's one-pixel
    // shrink.
    if (!pen) {  // without a pen the filled area is one pixel smaller
        if (drawn) Spans(m_surface, VisibleRects(), brush).Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
        return;
    }
    const int w = std::max(1, m_state.pen.Width);
    // With a pen, the brush fills only inside the frame's width, so no pixel gets both brush and
    // pen.
    if (drawn) Spans(m_surface, VisibleRects(), brush).Rect(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w);
    if (r.IsEmpty()) return;
    Spans spans(m_surface, VisibleRects(), Paint::Solid(Bgr(m_state.pen.Color), m_state.rop2));
    // A solid, inside-frame or wide pen draws a frame of thickness w inside the rectangle, as top
    // and bottom bands plus side spans on the rows between. The min and max keep the bands from
    // crossing when the rectangle is thinner than 2w. Example: rectangle 0..10 by 0..3 with w = 2
    // gives top rows 0 and 1, bottom row 2, and no middle rows.
    if (m_state.pen.Style == TPenStyle::psSolid || m_state.pen.Style == TPenStyle::psInsideFrame || w > 1) {
        // The frame lies inside the rectangle, so wide pens grow inwards; each pixel once.
        const int top = std::min(r.Top + w, r.Bottom), bottom = std::max(r.Bottom - w, top);
        spans.Rect(r.Left, r.Top, r.Right, top);
        spans.Rect(r.Left, bottom, r.Right, r.Bottom);
        for (int y = top; y < bottom; ++y) {
            const int left = std::min(r.Left + w, r.Right), right = std::max(r.Right - w, left);
            spans.Span(y, r.Left, left);
            spans.Span(y, right, r.Right);
        }
        return;
    }
    // A thin styled pen walks the four sides clockwise from the top-left corner. Each side leaves
    // out its end point, so each corner is drawn once, and the dash pattern restarts on every
    // side.
    const int r1 = r.Right - 1, b1 = r.Bottom - 1;
    const TPenStyle s = m_state.pen.Style;
    LinePixels(r.Left, r.Top, r1, r.Top, s, 1, nullptr, &spans);
    LinePixels(r1, r.Top, r1, b1, s, 1, nullptr, &spans);
    LinePixels(r1, b1, r.Left, b1, s, 1, nullptr, &spans);
    LinePixels(r.Left, b1, r.Left, r.Top, s, 1, nullptr, &spans);
}

namespace {

enum class Curve { Whole, Arc, Pie };

// Angle of a point around a centre, counter-clockwise on the screen, in [0, 2 pi).
double AngleOf(double x, double y, double cx, double cy)
{
    // y is negated because screen y grows downward, so angles run counter-clockwise as seen.
    // Example: around centre (0, 0), the point (0, -5) above it gives pi / 2.
    double a = std::atan2(-(y - cy), x - cx);
    if (a < 0) a += 2 * std::numbers::pi;
    return a;
}

bool InSweep(double a, double start, double end)
{
    // The counter-clockwise sweep from start to end, with both ends included. When start is
    // greater than end the sweep wraps past 0: start 3pi/2 and end pi/2 cover the right half.
    // Equal angles mean the whole ellipse.
    if (start == end) return true;
    if (start < end) return a >= start && a <= end;
    return a >= start || a <= end;
}

}  // namespace

// A shape's inside with the brush, then its outline with the pen (or both into an open path).
void TDeviceContext::PaintShape(const Mask& brushMask, const Mask& penMask, bool pen)
{
    // In an open path both masks are recorded as spans and nothing is painted.
    if (m_pathOpen) {
        Spans spans(m_surface, VisibleRects(), Paint(), &m_path);
        brushMask.Emit(spans);
        penMask.Emit(spans);
        return;
    }
    // The brush mask is painted first, then the pen mask in the pen colour. The shape callers here
    // pass masks with no shared pixel, so each pixel is painted once even with XOR-like mixing.
    bool drawn = false;
    const Paint brush = BrushPaint(m_state.brush, m_state.bkColor, m_state.bkMode, m_state.brushOrg, m_state.rop2, drawn);
    if (drawn) {
        Spans spans(m_surface, VisibleRects(), brush);
        brushMask.Emit(spans);
    }
    if (pen) {
        Spans spans(m_surface, VisibleRects(), Paint::Solid(Bgr(m_state.pen.Color), m_state.rop2));
        penMask.Emit(spans);
    }
}

void TDeviceContext::Ellipse(const TRect& rect)
{
    const TRect r = Normalized(rect);
    // An open path counts as having a pen, so the outline is recorded too.
    const bool pen = DrawsPen(m_state.pen) || m_pathOpen;
    // With a pen the box covers the whole rectangle; without one it stops a pixel short at the
    // right and bottom, as Rectangle does. A box less than a pixel wide or high draws nothing.
    const int x2 = pen ? r.Right : r.Right - 1, y2 = pen ? r.Bottom : r.Bottom - 1;
    if (x2 <= r.Left || y2 <= r.Top) return;
    const TPoint o = DCOrigin();
    const QRect box(r.Left + o.X, r.Top + o.Y, x2 - r.Left, y2 - r.Top);
    Mask brushMask(box), penMask(box);
    // The outline grows inwards from the edge by the pen width. A pen width of 0 when there is no
    // pen puts the whole shape into the brush.
    ShapeMasks(box, EllipseInside(box.left(), box.top(), box.right() + 1, box.bottom() + 1),
               pen ? std::max(1, m_state.pen.Width) : 0, brushMask, penMask);
    PaintShape(brushMask, penMask, pen);
}

void TDeviceContext::RoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight)
{
    const TRect r = Normalized(rect);
    const bool pen = DrawsPen(m_state.pen) || m_pathOpen;
    // Sized as in Ellipse: full box with a pen or path, a pixel smaller without.
    const int x2 = pen ? r.Right : r.Right - 1, y2 = pen ? r.Bottom : r.Bottom - 1;
    if (x2 <= r.Left || y2 <= r.Top) return;
    const TPoint o = DCOrigin();
    const QRect box(r.Left + o.X, r.Top + o.Y, x2 - r.Left, y2 - r.Top);
    Mask brushMask(box), penMask(box);
    ShapeMasks(box, RoundRectInside(box.left(), box.top(), box.right() + 1, box.bottom() + 1, ellipseWidth, ellipseHeight),
               pen ? std::max(1, m_state.pen.Width) : 0, brushMask, penMask);
    PaintShape(brushMask, penMask, pen);
}

namespace {

// The arc or pie of an ellipse as pen and brush masks, device pixels.
void CurveMasks(const QRect& box, TPoint start, TPoint end, Curve kind, int penWidth, Mask& brush, Mask& pen)
{
    // The centre of the box. Example: box 0..9 gives cx = 5. Start and end points only give
    // directions from that centre and need not lie on the ellipse.
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    const double a0 = AngleOf(start.X, start.Y, cx, cy), a1 = AngleOf(end.X, end.Y, cx, cy);
    Mask wholeBrush(box), wholePen(box);
    ShapeMasks(box, EllipseInside(box.left(), box.top(), box.right() + 1, box.bottom() + 1), penWidth, wholeBrush,
               wholePen);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Keeps only the whole-ellipse pixels whose centre angle lies in the sweep. The pie
            // also keeps the brush pixels inside the sweep.
            if (!InSweep(AngleOf(x + 0.5, y + 0.5, cx, cy), a0, a1)) continue;
            if (wholePen.Get(x, y)) pen.Set(x, y);
            if (kind == Curve::Pie && wholeBrush.Get(x, y)) brush.Set(x, y);
        }
    }
    if (kind != Curve::Pie) return;
    // The two radii, from the centre to where the radials leave the ellipse.
    const double a = box.width() / 2.0, b = box.height() / 2.0;
    for (const double angle : {a0, a1}) {
        // The point on the ellipse at that angle, with y subtracted because screen y grows
        // downward.
        const double ex = cx + a * std::cos(angle), ey = cy - b * std::sin(angle);
        // Each radius runs from the floored centre. It leaves out the point where it meets the
        // ellipse, per LinePixels.
        LinePixels(int(std::floor(cx)), int(std::floor(cy)), int(std::lround(ex)), int(std::lround(ey)),
                   TPenStyle::psSolid, 1, &pen, nullptr);
    }
    // Radius pixels are removed from the brush so the pie's two masks share no pixel.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (pen.Get(x, y)) brush.Clear(x, y);
}

}  // namespace

void TDeviceContext::Arc(const TRect& rect, TPoint start, TPoint end)
{
    const TRect r = Normalized(rect);
    // Draws the pen part of the sweep only, and nothing in an open path or without a pen.
    if (m_pathOpen || !DrawsPen(m_state.pen) || r.IsEmpty()) return;
    const TPoint o = DCOrigin();
    const QRect box(r.Left + o.X, r.Top + o.Y, r.Width(), r.Height());
    Mask brushMask(box), penMask(box);
    // Start and end are moved to device pixels like the box, so the angles are measured in one
    // space.
    CurveMasks(box, LPtoDP(start), LPtoDP(end), Curve::Arc, std::max(1, m_state.pen.Width), brushMask, penMask);
    Spans spans(m_surface, VisibleRects(), Paint::Solid(Bgr(m_state.pen.Color), m_state.rop2));
    penMask.Emit(spans);
}

void TDeviceContext::Pie(const TRect& rect, TPoint start, TPoint end)
{
    const TRect r = Normalized(rect);
    // The brush covers the sweep inside the ellipse. The pen covers the curved edge and the two
    // radii.
    if (r.IsEmpty()) return;
    const bool pen = DrawsPen(m_state.pen) || m_pathOpen;
    const TPoint o = DCOrigin();
    const QRect box(r.Left + o.X, r.Top + o.Y, r.Width(), r.Height());
    Mask brushMask(box), penMask(box);
    CurveMasks(box, LPtoDP(start), LPtoDP(end), Curve::Pie, std::max(1, m_state.pen.Width), brushMask, penMask);
    PaintShape(brushMask, penMask, pen);
}

void TDeviceContext::FillRect(const TRect& rect, const TLogBrush& brush)
{
    bool drawn = false;
    // Always copies, whatever mixing mode the context holds. The rectangle is not normalized, so
    // reversed corners fill nothing.
    const Paint paint = BrushPaint(brush, m_state.bkColor, m_state.bkMode, m_state.brushOrg, R2_COPYPEN, drawn);
    if (!drawn) return;
    const TRect r = ToDevice(*this, rect);
    Spans(m_surface, VisibleRects(), paint).Rect(r.Left, r.Top, r.Right, r.Bottom);
}

void TDeviceContext::FillRect(const TRect& rect, TColor color)
{
    // clNone draws nothing. The colour is filled solid over the logical rectangle, clipped.
    if (color == clNone) return;
    const TRect r = ToDevice(*this, rect);
    Spans(m_surface, VisibleRects(), Paint::Solid(Bgr(color))).Rect(r.Left, r.Top, r.Right, r.Bottom);
}

namespace {

// One-pixel frame as spans, each pixel once.
void FrameSpans(Spans& spans, const TRect& r)
{
    // Top and bottom rows are drawn as spans and the side columns as single pixels between them,
    // so no corner is painted twice. A rectangle one row high or one column wide does not repeat
    // its pixels.
    if (r.IsEmpty()) return;
    spans.Span(r.Top, r.Left, r.Right);
    if (r.Bottom - 1 > r.Top) spans.Span(r.Bottom - 1, r.Left, r.Right);
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        spans.Plot(r.Left, y);
        if (r.Right - 1 > r.Left) spans.Plot(r.Right - 1, y);
    }
}

}  // namespace

void TDeviceContext::FrameRect(const TRect& rect, const TLogBrush& brush)
{
    bool drawn = false;
    // Uses the brush as FillRect does, copying whatever mode the context holds, with a one-pixel
    // frame.
    const Paint paint = BrushPaint(brush, m_state.bkColor, m_state.bkMode, m_state.brushOrg, R2_COPYPEN, drawn);
    if (!drawn) return;
    Spans spans(m_surface, VisibleRects(), paint);
    FrameSpans(spans, ToDevice(*this, rect));
}

void TDeviceContext::InvertRect(const TRect& rect)
{
    const TRect r = ToDevice(*this, rect);
    // R2_NOT ignores the colour, so 0 stands in for it.
    Spans(m_surface, VisibleRects(), Paint::Solid(0, R2_NOT)).Rect(r.Left, r.Top, r.Right, r.Bottom);
}

void TDeviceContext::PatBlt(const TRect& rect, TCopyMode rop)
{
    bool drawn = false;
    // Without a visible brush, the background colour serves as a solid pattern. The ternary rop
    // makes every pixel go through ApplyRop in Spans::Write, with the brush colour as the pattern.
    Paint paint = BrushPaint(m_state.brush, m_state.bkColor, m_state.bkMode, m_state.brushOrg, R2_COPYPEN, drawn);
    if (!drawn) paint = Paint::Solid(Bgr(m_state.bkColor));
    paint.rop3 = rop;
    const TRect r = ToDevice(*this, Normalized(rect));
    Spans(m_surface, VisibleRects(), paint).Rect(r.Left, r.Top, r.Right, r.Bottom);
}

void TDeviceContext::FillRgn(const QRegion& region, const TLogBrush& brush)
{
    bool drawn = false;
    const Paint paint = BrushPaint(brush, m_state.bkColor, m_state.bkMode, m_state.brushOrg, R2_COPYPEN, drawn);
    if (!drawn) return;
    Spans spans(m_surface, VisibleRects(), paint);
    for (const QRect& r : region) spans.Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TDeviceContext::PaintRgn(const QRegion& region) { FillRgn(region, m_state.brush); }

void TDeviceContext::FrameRgn(const QRegion& region, const TLogBrush& brush, int width, int height)
{
    // The frame is what the region loses when it shrinks by width and height on every side.
    QRegion inner = region;
    // A pixel stays inner only if the region also holds the pixels width to the left and right and
    // height above and below. Example: a 10 by 10 square with width 2 and height 1 leaves a frame
    // two columns wide at each side and one row at top and bottom.
    inner &= region.translated(width, 0);
    inner &= region.translated(-width, 0);
    inner &= region.translated(0, height);
    inner &= region.translated(0, -height);
    FillRgn(region.subtracted(inner), brush);
}

void TDeviceContext::InvertRgn(const QRegion& region)
{
    // Inverts each rectangle of the region, given in device pixels, within the clip.
    Spans spans(m_surface, VisibleRects(), Paint::Solid(0, R2_NOT));
    for (const QRect& r : region) spans.Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TDeviceContext::DrawFocusRect(const TRect& rect)
{
    // XOR with white on every other pixel of a one-pixel frame, chosen in device coordinates.
    // Drawing the same rectangle again restores the pixels.
    Paint paint = Paint::Solid(0xFFFFFF, R2_XORPEN);
    paint.kind = Paint::Kind::Checker;
    Spans spans(m_surface, VisibleRects(), paint);
    FrameSpans(spans, ToDevice(*this, rect));
}

bool TDeviceContext::DrawEdge(TRect& rect, unsigned edge, unsigned flags)
{
    // Up to two rings are drawn, outer then inner, each one pixel wide and only on the sides named
    // in flags. Each ring shrinks r on those sides.
    TRect r = rect;
    // One ring at a time: right and bottom in full, then left and top short of the far corners.
    const auto ring = [&](TColor lt, TColor rb) {
        if (r.IsEmpty()) return;
        if (flags & BF_RIGHT) FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, rb);
        if (flags & BF_BOTTOM) FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, rb);
        // The left side stops short of the bottom row when the bottom is drawn, and the top stops
        // short of the right column when the right is drawn. The right-and-bottom colour therefore
        // owns those corners.
        if (flags & BF_LEFT) FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - ((flags & BF_BOTTOM) ? 1 : 0)}, lt);
        if (flags & BF_TOP) FillRect({r.Left, r.Top, r.Right - ((flags & BF_RIGHT) ? 1 : 0), r.Top + 1}, lt);
        if (flags & BF_LEFT) ++r.Left;
        if (flags & BF_TOP) ++r.Top;
        if (flags & BF_RIGHT) --r.Right;
        if (flags & BF_BOTTOM) --r.Bottom;
    };
    const unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // Mono and flat draw each ring in one colour on all sides. Otherwise raised rings are light at
    // top-left and dark at bottom-right, sunken ones the reverse.
    if (flags & BF_MONO) {
        if (outer) ring(clWindowFrame, clWindowFrame);
        if (inner) ring(clWindow, clWindow);
    } else if (flags & BF_FLAT) {
        if (outer) ring(clBtnShadow, clBtnShadow);
        if (inner) ring(clBtnFace, clBtnFace);
    } else {
        // Exact matches: a ring given both its raised and sunken bit is not drawn in the 3D case.
        if (outer == BDR_RAISEDOUTER) ring(cl3DLight, cl3DDkShadow);
        else if (outer == BDR_SUNKENOUTER) ring(clBtnShadow, clBtnHighlight);
        if (inner == BDR_RAISEDINNER) ring(clBtnHighlight, clBtnShadow);
        else if (inner == BDR_SUNKENINNER) ring(cl3DDkShadow, cl3DLight);
    }
    // BF_MIDDLE fills what the rings leave, and BF_ADJUST hands that rectangle back. The result is
    // always true.
    if (flags & BF_MIDDLE) FillRect(r, (flags & BF_MONO) ? clWindow : clBtnFace);
    if (flags & BF_ADJUST) rect = r;
    return true;
}

TColor TDeviceContext::GetPixel(TPoint p) const
{
    const TPoint d = LPtoDP(p);
    // Outside the surface, not the clip, the result is clNone.
    if (!m_surface || d.X < 0 || d.Y < 0 || d.X >= m_surface->width() || d.Y >= m_surface->height()) return clNone;
    return TColor(ReadBgr(*m_surface, d.X, d.Y));
}

void TDeviceContext::SetPixel(TPoint p, TColor color)
{
    if (color == clNone) return;
    const TPoint d = LPtoDP(p);
    // Goes through Spans, so the clip applies to the single pixel.
    Spans(m_surface, VisibleRects(), Paint::Solid(Bgr(color))).Plot(d.X, d.Y);
}

// ---- block transfers ------------------------------------------------------------------------

namespace {

struct Axis {
    // One axis of a block transfer after NormalizeAxis: destination start and size, source start
    // and size, both sizes non-negative.
    int dest, size, src, srcSize;
    bool mirrored;
};

// A negative extent on one side only mirrors the copy, as StretchBlt does.
Axis NormalizeAxis(int dest, int size, int src, int srcSize)
{
    // Example: dest 10 with size -4 becomes dest 6 with size 4, mirrored. When both sizes are
    // negative the flags cancel and the copy is not mirrored.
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
    // Maps destination offset i to the source pixel under its centre, floor((2i + 1) * srcSize /
    // (2 * size)), with the product in 64 bits. Example: size 4 and srcSize 2 give 0, 0, 1, 1 for
    // i = 0..3; mirrored gives 1, 1, 0, 0.
    int s = int((std::int64_t(2 * i + 1) * a.srcSize) / (2 * std::int64_t(a.size)));
    if (a.mirrored) s = a.srcSize - 1 - s;
    return a.src + s;
}

// Calls `row(dy, x0, x1)` for the device spans of a destination box that the clip lets through.
template <class F>
void ForClippedRows(const std::vector<QRect>& clip, const QRect& box, F&& row)
{
    // Each clip rectangle is cut to the box and its rows reported with x1 exclusive. Rows come
    // grouped by clip rectangle, not strictly top to bottom.
    for (const QRect& c : clip) {
        const QRect part = c.intersected(box);
        if (part.isEmpty()) continue;
        for (int y = part.top(); y <= part.bottom(); ++y) row(y, part.left(), part.right() + 1);
    }
}

}  // namespace

namespace raster {

void StretchImage(TDeviceContext& dest, int x, int y, int w, int h, const QImage& source, int sx, int sy, int sw,
                  int sh, TCopyMode rop, const std::uint32_t* transparent)
{
    // Copies a source rectangle onto the destination's surface with nearest-sample scaling through
    // SourceIndex, clipped to the visible rectangles and combined by rop. Destination coordinates
    // are logical and source coordinates are pixels of the source image. A given transparent
    // colour skips source pixels of that colour.
    QImage* target = dest.Surface();
    if (!target || target->isNull() || source.isNull()) return;
    const TPoint o = dest.DCOrigin();
    const Axis ax = NormalizeAxis(x + o.X, w, sx, sw);
    const Axis ay = NormalizeAxis(y + o.Y, h, sy, sh);
    if (ax.size == 0 || ay.size == 0 || ax.srcSize == 0 || ay.srcSize == 0) return;
    // Copying within one image must read the source before it is overwritten.
    QImage copy;
    const QImage* src = &source;
    // Images are compared by their bits address, so two QImage objects sharing data count as one.
    if (source.constBits() == target->constBits()) {
        copy = source.copy();
        src = &copy;
    }
    // The selected brush colour serves as the pattern for rops that use one.
    const std::uint32_t pattern = Bgr(dest.Brush().Color);
    const bool sameGeometry = ax.size == ax.srcSize && ay.size == ay.srcSize && !ax.mirrored && !ay.mirrored;
    // A straight copy moves whole rows of bytes: the same format, or opaque pixels onto an opaque
    // premultiplied surface (the bytes are the same).
    const bool plainCopy =
        rop == cmSrcCopy && !transparent && sameGeometry &&
        ((src->format() == target->format() && (src->depth() == 32 || src->depth() == 24)) ||
         (src->format() == QImage::Format_RGB32 && target->format() == QImage::Format_ARGB32_Premultiplied));
    // Used only by the straight copy, where the depth is 24 or 32.
    const int bytesPerPixel = src->depth() / 8;
    // Other copies read each source row once into colours, then combine pixel by pixel.
    const bool rowSource = RowFormat(src->format());
    const QImage::Format targetFormat = target->format();
    const bool target32 = Is32(targetFormat);
    std::vector<std::uint32_t> sourceRow;
    // A straight copy between other formats converts whole rows.
    const bool convertCopy = rop == cmSrcCopy && !transparent && sameGeometry && rowSource && target32;
    // Between two ARGB32 images the alpha byte goes through the rop as well.
    const bool dibToDib = src->format() == QImage::Format_ARGB32 && target->format() == QImage::Format_ARGB32;
    const QRect box(ax.dest, ay.dest, ax.size, ay.size);
    if (plainCopy) {
        // The rows' addresses are taken once: a small copy is mostly its rows' bookkeeping.
        uchar* const targetBits = target->bits();
        const uchar* const sourceBits = src->constBits();
        const qsizetype targetStride = target->bytesPerLine(), sourceStride = src->bytesPerLine();
        const int sourceWidth = src->width(), sourceHeight = src->height();
        ForClippedRows(dest.VisibleRects(), box, [&](int dy, int x0, int x1) {
            // Equal sizes without mirroring, so source rows and columns follow the destination one
            // to one, and rows outside the source are skipped.
            const int syy = ay.src + (dy - ay.dest);
            if (syy < 0 || syy >= sourceHeight) return;
            const int s0 = ax.src + (x0 - ax.dest);
            // Cuts the span to the source's columns. Example: s0 = -3 moves from to x0 + 3, so the
            // memcpy starts at source column 0.
            const int from = std::max(x0, x0 - s0), to = std::min(x1, x0 + (sourceWidth - s0));
            if (to <= from) return;
            std::memcpy(targetBits + dy * targetStride + qsizetype(from) * bytesPerPixel,
                        sourceBits + syy * sourceStride + qsizetype(s0 + (from - x0)) * bytesPerPixel,
                        size_t(to - from) * size_t(bytesPerPixel));
        });
        return;
    }
    ForClippedRows(dest.VisibleRects(), box, [&](int dy, int x0, int x1) {
        const int syy = SourceIndex(ay, dy - ay.dest);
        if (syy < 0 || syy >= src->height()) return;
        if (convertCopy) {
            const int s0 = ax.src + (x0 - ax.dest);
            const int from = std::max(x0, x0 - s0), to = std::min(x1, x0 + (src->width() - s0));
            if (to <= from) return;
            auto* row = reinterpret_cast<std::uint32_t*>(target->scanLine(dy)) + from;
            // Reads the source row straight into the destination row, then packs each colour for
            // the destination format in place.
            ReadBgrRow(*src, syy, s0 + (from - x0), to - from, row);
            for (int i = 0; i < to - from; ++i) row[i] = PackBgr(targetFormat, row[i]);
            return;
        }
        if (dibToDib && !transparent) {  // all four bytes through the operation
            const QRgb* sline = reinterpret_cast<const QRgb*>(src->constScanLine(syy));
            QRgb* dline = reinterpret_cast<QRgb*>(target->scanLine(dy));
            for (int dx = x0; dx < x1; ++dx) {
                const int sxx = SourceIndex(ax, dx - ax.dest);
                if (sxx < 0 || sxx >= src->width()) continue;
                const QRgb s = sline[sxx], d = dline[dx];
                const std::uint32_t rgb = ApplyRop(rop, pattern, BgrOf(s), BgrOf(d));
                // The alpha bytes are combined with a pattern of 0 and kept to one byte.
                const std::uint32_t a = ApplyRop(rop, 0, qAlpha(s), qAlpha(d)) & 0xFF;
                // The combined colour replaces the low three bytes and the combined alpha the top
                // byte.
                dline[dx] = (QRgbOf(rgb) & 0xFFFFFFu) | (a << 24);
            }
            return;
        }
        int lo = 0, hi = src->width() - 1;
        if (rowSource) {
            // A row source is read once between the first and last columns the span samples.
            // Mirroring can reverse them, hence the swap.
            int first = SourceIndex(ax, x0 - ax.dest), last = SourceIndex(ax, x1 - 1 - ax.dest);
            if (first > last) std::swap(first, last);
            lo = std::max(first, 0);
            hi = std::min(last, src->width() - 1);
            if (lo > hi) return;
            sourceRow.resize(size_t(hi - lo + 1));
            ReadBgrRow(*src, syy, lo, hi - lo + 1, sourceRow.data());
        }
        QRgb* line32 = target32 ? reinterpret_cast<QRgb*>(target->scanLine(dy)) : nullptr;
        for (int dx = x0; dx < x1; ++dx) {
            const int sxx = SourceIndex(ax, dx - ax.dest);
            if (sxx < lo || sxx > hi) continue;
            const std::uint32_t s = rowSource ? sourceRow[size_t(sxx - lo)] : ReadBgr(*src, sxx, syy);
            // A source pixel equal to the transparent colour leaves the destination pixel as it
            // is.
            if (transparent && s == *transparent) continue;
            // A plain copy neither reads the destination nor passes through ApplyRop.
            const std::uint32_t d = rop == cmSrcCopy ? 0 : target32 ? BgrOf(line32[dx]) : ReadBgr(*target, dx, dy);
            const std::uint32_t out = rop == cmSrcCopy ? s : ApplyRop(rop, pattern, s, d);
            if (target32)
                line32[dx] = PackBgr(targetFormat, out);
            else
                WriteBgr(*target, dx, dy, out);
        }
    });
}

}  // namespace raster

void BitBlt(TDeviceContext& dest, int x, int y, int w, int h, const TDeviceContext& source, int sx, int sy,
            TCopyMode rop)
{
    // An unscaled transfer: the source size equals the destination size.
    StretchBlt(dest, x, y, w, h, source, sx, sy, w, h, rop);
}

void StretchBlt(TDeviceContext& dest, int x, int y, int w, int h, const TDeviceContext& source, int sx, int sy,
                int sw, int sh, TCopyMode rop)
{
    // Source coordinates are logical to the source context and are moved by its origin;
    // StretchImage moves the destination ones.
    const TPoint so = source.DCOrigin();
    if (!source.Surface()) {  // operations that do not read a source still apply
        // Rops that fail this bit test on their code return without drawing; the others fill the
        // destination box through PatBlt with the brush.
        if (((rop >> 2) ^ rop) & 0x330000) return;
        dest.PatBlt(Bounds(x, y, w, h), rop);
        return;
    }
    StretchImage(dest, x, y, w, h, *source.Surface(), sx + so.X, sy + so.Y, sw, sh, rop);
}

namespace {

// x / 255 rounded, for x up to 255 * 255 + 127.
inline unsigned Div255(unsigned x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Source over for premultiplied pixels with a constant alpha, saturated: a pixel whose colour
// exceeds its alpha does not wrap around.
inline QRgb BlendOver(QRgb s, QRgb d, unsigned a)
{
    // Channels are held as blue, green, red, alpha, so c[2] is red for qRgba. Div255 rounds: 255 *
    // 255 = 65025 gives (65153 + 254) >> 8 = 255. Example at full alpha: source alpha 128 with red
    // 100 over destination red 200 gives 100 + Div255(200 * 127) = 100 + 100 = 200.
    unsigned c[4] = {unsigned(qBlue(s)), unsigned(qGreen(s)), unsigned(qRed(s)), unsigned(qAlpha(s))};
    if (a != 255)
        for (unsigned& v : c) v = Div255(v * a);
    const unsigned inv = 255 - c[3];
    return qRgba(std::min(255u, c[2] + Div255(qRed(d) * inv)), std::min(255u, c[1] + Div255(qGreen(d) * inv)),
                 std::min(255u, c[0] + Div255(qBlue(d) * inv)), std::min(255u, c[3] + Div255(qAlpha(d) * inv)));
}

// The vector loops keep each pixel in its 32-bit lane: red and blue in the 16-bit halves of one
// vector, green and alpha in another, so one broadcast of the alpha weighs both and no unpacking
// is needed. x * f / 255 rounded is ((x * f + 128) * 257) >> 16 for x * f up to 255 * 255, the
// same value Div255 gives. A block of transparent source pixels leaves the destination as it is;
// an opaque block at full alpha is copied.
#if defined(__SSE2__)
inline __m128i MulDiv255x8(__m128i x, __m128i f)
{
    // x * f fits 16 bits for channels and factors up to 255, even after 128 is added (65153 at
    // most). mulhi_epu16 by 257 keeps bits 16 to 31 of the unsigned product.
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, f), _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
#endif

#if defined(QELSIM_X86_DISPATCH)
__attribute__((target("avx2"))) inline __m256i MulDiv255x16(__m256i x, __m256i f)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, f), _mm256_set1_epi16(128)),
                              _mm256_set1_epi16(257));
}

// Eight pixels a step with 256-bit integer vectors over a destination aligned to them, the
// constant alpha known (`Scaled`: below 255) so that the loop has no test of it; returns the
// pixels done.
template <bool Scaled>
__attribute__((target("avx2"))) int BlendOverAlignedAvx2(const QRgb* source, QRgb* dest, int count, unsigned a)
{
    // low masks one channel per 16-bit lane and doubles as 255 for the inverse; opaque selects the
    // alpha bytes.
    const __m256i low = _mm256_set1_epi16(0x00FF), constant = _mm256_set1_epi16(short(a));
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    // The alpha of each pixel (byte 2 of a green-alpha lane) into both of its 16-bit halves.
    const __m256i spread = _mm256_setr_epi8(2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1, 2, -1, 2, -1, 6, -1,
                                            6, -1, 10, -1, 10, -1, 14, -1, 14, -1);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        // A block whose bits are all zero, fully transparent premultiplied pixels, is skipped.
        if (_mm256_testz_si256(s, s)) continue;
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        // testc is true when every alpha bit is set, meaning all eight pixels are opaque; they are
        // copied only when the constant alpha is full.
        if (!Scaled && _mm256_testc_si256(s, opaque)) {
            _mm256_store_si256(out, s);
            continue;
        }
        __m256i rb = _mm256_and_si256(s, low), ag = _mm256_srli_epi16(s, 8);
        if (Scaled) {
            rb = MulDiv255x16(rb, constant);
            ag = MulDiv255x16(ag, constant);
        }
        // 255 minus each pixel's alpha, in both lanes of that pixel.
        const __m256i inverse = _mm256_sub_epi16(low, _mm256_shuffle_epi8(ag, spread));
        const __m256i d = _mm256_load_si256(out);
        // The min with 255 caps each sum, as std::min does in BlendOver.
        rb = _mm256_min_epi16(_mm256_add_epi16(rb, MulDiv255x16(_mm256_and_si256(d, low), inverse)), low);
        ag = _mm256_min_epi16(_mm256_add_epi16(ag, MulDiv255x16(_mm256_srli_epi16(d, 8), inverse)), low);
        _mm256_store_si256(out, _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)));
    }
    // Fewer than eight pixels may remain; the caller finishes them.
    return i;
}

// The vector loop with 256-bit integer vectors, from where the destination is aligned to them;
// returns the pixels done.
int BlendOverRowAvx2(const QRgb* source, QRgb* dest, int count, unsigned a)
{
    // Scalar pixels until the destination reaches a 32-byte boundary, then the template chosen
    // once for full or partial alpha.
    int i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(dest + i) & 31) != 0; ++i) dest[i] = BlendOver(source[i], dest[i], a);
    return i + (a == 255 ? BlendOverAlignedAvx2<false>(source + i, dest + i, count - i, a)
                         : BlendOverAlignedAvx2<true>(source + i, dest + i, count - i, a));
}
#endif

// BlendOver along a row, four or eight pixels a step where the processor allows.
void BlendOverRow(const QRgb* source, QRgb* dest, int count, unsigned a)
{
    // After any AVX2 part, the SSE2 loop takes what remains in fours with unaligned loads and
    // stores, then single pixels finish. All three paths compute the same values, because the
    // vector rounding matches Div255.
    int i = 0;
#if defined(QELSIM_X86_DISPATCH)
    if (HasAvx2()) i = BlendOverRowAvx2(source, dest, count, a);
#endif
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0x00FF), constant = _mm_set1_epi16(short(a)), zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        // All 16 bytes zero means four fully transparent pixels, which are skipped.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;
        auto* out = reinterpret_cast<__m128i*>(dest + i);
        // All four alpha bytes are 0xFF and the constant alpha is full, so the source is copied.
        if (a == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        __m128i rb = _mm_and_si128(s, low), ag = _mm_srli_epi16(s, 8);
        if (a != 255) {
            rb = MulDiv255x8(rb, constant);
            ag = MulDiv255x8(ag, constant);
        }
        // Copies each pixel's alpha, the upper 16-bit lane of its pair in ag, into both of that
        // pixel's lanes.
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ag, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
        const __m128i inverse = _mm_sub_epi16(low, alpha);
        const __m128i d = _mm_loadu_si128(out);
        rb = _mm_min_epi16(_mm_add_epi16(rb, MulDiv255x8(_mm_and_si128(d, low), inverse)), low);
        ag = _mm_min_epi16(_mm_add_epi16(ag, MulDiv255x8(_mm_srli_epi16(d, 8), inverse)), low);
        _mm_storeu_si128(out, _mm_or_si128(rb, _mm_slli_epi16(ag, 8)));
    }
#endif
    for (; i < count; ++i) dest[i] = BlendOver(source[i], dest[i], a);
}

}  // namespace

void AlphaDraw(TDeviceContext& dest, const TRect& destRect, const QImage& image, const TRect& sourceRect, int alpha)
{
    QImage* target = dest.Surface();
    // Draws the image over the destination with a constant alpha capped at 255, using
    // premultiplied source-over. destRect is logical and sourceRect is in image pixels, with
    // scaling through SourceIndex. A non-positive alpha draws nothing.
    if (!target || target->isNull() || image.isNull() || alpha <= 0) return;
    const TPoint o = dest.DCOrigin();
    const Axis ax = NormalizeAxis(destRect.Left + o.X, destRect.Width(), sourceRect.Left, sourceRect.Width());
    const Axis ay = NormalizeAxis(destRect.Top + o.Y, destRect.Height(), sourceRect.Top, sourceRect.Height());
    if (ax.size == 0 || ay.size == 0 || ax.srcSize == 0 || ay.srcSize == 0) return;
    // Only the part that is read is converted: a small piece of a large picture costs a small piece.
    const QRect used = QRect(ax.src, ay.src, ax.srcSize, ay.srcSize) & image.rect();
    if (used.isEmpty()) return;
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    // A premultiplied image is read in place, from its own origin. Any other format is converted
    // from a copy of only the used part, which starts at used's top-left.
    const QImage src =
        premultiplied ? image : image.copy(used).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // srcOrigin is subtracted from source coordinates, so they index the converted copy correctly.
    const QPoint srcOrigin = premultiplied ? QPoint(0, 0) : used.topLeft();
    const unsigned a = unsigned(std::min(alpha, 255));
    const bool is32 = target->depth() == 32;
    const bool unstretched = ax.size == ax.srcSize && ay.size == ay.srcSize && !ax.mirrored && !ay.mirrored;
    const auto over = [a](QRgb s, QRgb d) { return BlendOver(s, d, a); };
    ForClippedRows(dest.VisibleRects(), QRect(ax.dest, ay.dest, ax.size, ay.size), [&](int dy, int x0, int x1) {
        const int syy = SourceIndex(ay, dy - ay.dest);
        // Rows that sample outside the used part are skipped.
        if (syy < used.top() || syy > used.bottom()) return;
        const QRgb* sline = reinterpret_cast<const QRgb*>(src.constScanLine(syy - srcOrigin.y()));
        if (unstretched && is32) {  // straight along the row
            const int s0 = ax.src + (x0 - ax.dest);
            // Cuts the span to the used columns, so only pixels that exist in the source are
            // blended.
            const int from = std::max(x0, x0 + (used.left() - s0));
            const int to = std::min(x1, x0 + (used.right() + 1 - s0));
            QRgb* dline = reinterpret_cast<QRgb*>(target->scanLine(dy));
            if (to > from) BlendOverRow(sline + (s0 - srcOrigin.x()) + (from - x0), dline + from, to - from, a);
            return;
        }
        for (int dx = x0; dx < x1; ++dx) {
            const int sxx = SourceIndex(ax, dx - ax.dest);
            if (sxx < used.left() || sxx > used.right()) continue;
            const QRgb s = sline[sxx - srcOrigin.x()];
            if (is32) {
                // A 32-bit target pixel is blended in place as a QRgb.
                QRgb& d = reinterpret_cast<QRgb*>(target->scanLine(dy))[dx];
                d = over(s, d);
            } else {
                // Other formats are read as a colour, blended and written back through the generic
                // accessors.
                WriteBgr(*target, dx, dy, BgrOf(over(s, QRgbOf(ReadBgr(*target, dx, dy)))));
            }
        }
    });
}

}  // namespace platform
