// Text of the device context: cached font faces with aliased glyphs kept as spans, TextOut,
// ExtTextOut and DrawText with its layout flags.
#include "platform/Graphics.h"
#include "platform/GraphicsRaster.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>

namespace platform {

using namespace raster;

// ---- fonts ----------------------------------------------------------------------------------

QString MapFontFamily(const QString& faceName)
{
    // Each pair maps a requested face name, compared without regard to case, to a DejaVu family; a
    // name not in the table is returned unchanged.
    static const std::pair<const char*, const char*> kFamilies[] = {
        {"MS Sans Serif", "DejaVu Sans"}, {"Arial", "DejaVu Sans"},        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},       {"Segoe UI", "DejaVu Sans"},      {"Fixedsys", "DejaVu Sans Mono"},
        {"Courier New", "DejaVu Sans Mono"}, {"Courier", "DejaVu Sans Mono"}, {"Times New Roman", "DejaVu Serif"},
        {"Microsoft Sans Serif", "DejaVu Sans"},
    };
    for (const auto& [windows, linux] : kFamilies)
        if (faceName.compare(QLatin1String(windows), Qt::CaseInsensitive) == 0) return QLatin1String(linux);
    return faceName;
}

QFont LogFontToQFont(const TLogFont& lf)
{
    QFont font(MapFontFamily(lf.FaceName));
    // A negative Height is the character height in pixels. A positive Height is a cell height and
    // is converted just below. Zero falls through to the 11-pixel default.
    int pixels = lf.Height < 0 ? -lf.Height : 0;
    if (lf.Height > 0) {  // a cell height: find the character height that gives it
        QFont probe = font;
        probe.setPixelSize(100);
        // Probing at 100 pixels gives the ratio of cell height to pixel size. For example, if a
        // 100-pixel font reports a height of 116 and Height is 14, then round(14 * 100 / 116)
        // gives a pixel size of 12.
        const int cell = std::max(1, QFontMetrics(probe).height());
        pixels = std::max(1, int(std::lround(lf.Height * 100.0 / cell)));
    }
    if (pixels == 0) pixels = 11;
    font.setPixelSize(pixels);
    font.setBold(lf.Style & fsBold);
    font.setItalic(lf.Style & fsItalic);
    font.setUnderline(lf.Style & fsUnderline);
    font.setStrikeOut(lf.Style & fsStrikeOut);
    // Glyphs come out as hard pixels for the alpha threshold in GlyphOf. With kerning off, a
    // text's width is the plain sum of per-character advances, which is how Width measures it.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setKerning(false);
    return font;
}

namespace raster {

FontFace::FontFace(const TLogFont& font)
{
    TLogFont plain = font;
    // Underline and strike-out are removed so one face serves every line style. This matches
    // FaceOf, which keys faces only on the bold and italic bits.
    plain.Style &= fsBold | fsItalic;  // lines are drawn by the canvas across a whole run
    m_font = LogFontToQFont(plain);
    const QFontMetrics fm(m_font);
    m_metrics.tmAscent = fm.ascent();
    m_metrics.tmDescent = fm.descent();
    m_metrics.tmHeight = fm.ascent() + fm.descent();
    // Internal leading is the cell height minus the pixel size, clamped at zero.
    m_metrics.tmInternalLeading = std::max(0, m_metrics.tmHeight - m_font.pixelSize());
    m_metrics.tmExternalLeading = std::max(0, fm.leading());
    m_metrics.tmAveCharWidth = fm.averageCharWidth();
    m_metrics.tmMaxCharWidth = fm.maxWidth();
    // Line thickness, the underline offset below the baseline and the strike-out offset above it
    // are each at least 1. This keeps drawn lines visible and off the baseline row.
    m_lineWidth = std::max(1, fm.lineWidth());
    m_underlinePos = std::max(1, fm.underlinePos());
    m_strikeOutPos = std::max(1, fm.strikeOutPos());
}

// Glyphs are rendered lazily and cached: codes below 128 go in a fixed array with ready flags, and
// others go in m_others. A first lookup creates the slot, marks it taken, then fills it in place
// below. Later lookups return the cached slot.
const Glyph& FontFace::GlyphOf(char32_t code) const
{
    Glyph* slot = nullptr;
    if (code < 128) {
        if (m_asciiReady[code]) return m_ascii[code];
        slot = &m_ascii[code];
        m_asciiReady[code] = true;
    } else {
        const auto it = m_others.find(code);
        if (it != m_others.end()) return it->second;
        slot = &m_others[code];
    }
    // Drawn once, aliased, and kept as runs of set pixels around the pen position on the baseline.
    const QString s = QString::fromUcs4(&code, 1);
    const QFontMetrics fm(m_font);
    slot->advance = fm.horizontalAdvance(s);
    // Control codes below 32, tab among them, get an advance but no runs, so they draw nothing.
    if (code < 32) return *slot;
    // The padding of one cell height on each side, and three on the right, leaves room for
    // overhangs and slanted italics that reach past the advance.
    const int pad = m_metrics.tmHeight;
    QImage image(slot->advance + 3 * pad, m_metrics.tmHeight + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(m_font);
        painter.setPen(Qt::black);
        painter.drawText(pad, pad + m_metrics.tmAscent, s);
    }
    // Each row is scanned for runs of pixels with alpha of at least 128. A run is stored with its
    // row relative to the baseline and its columns relative to the pen. For example, a run at
    // image row pad + ascent - 3 is stored with dy = -3, three rows above the baseline.
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && qAlpha(line[x]) < 128) ++x;
            const int start = x;
            while (x < image.width() && qAlpha(line[x]) >= 128) ++x;
            if (x > start) slot->runs.push_back({y - pad - m_metrics.tmAscent, start - pad, x - pad});
        }
    }
    return *slot;
}

// A negative end means the end of the text. The loop has no increment of its own because NextCode
// moves i past each code it returns.
int FontFace::Width(const QString& text, int from, int to) const
{
    if (to < 0) to = int(text.size());
    int width = 0;
    for (int i = from; i < to;) width += Advance(NextCode(text, i));
    return width;
}

// Faces are shared process-wide, one per face name, height and bold/italic pair. Each face is held
// by unique_ptr and none is ever erased, so returned references stay valid as the map grows.
const FontFace& FaceOf(const TLogFont& font)
{
    using Key = std::tuple<QString, int, unsigned>;
    static std::map<Key, std::unique_ptr<FontFace>> faces;
    const Key key{font.FaceName, font.Height, font.Style & (fsBold | fsItalic)};
    auto& face = faces[key];
    if (!face) face = std::make_unique<FontFace>(font);
    return *face;
}

}  // namespace raster

const FontFace& TDeviceContext::Face() const
{
    // The face is looked up once and its pointer kept. FaceOf never frees a face, so the pointer
    // stays valid.
    if (!m_face) m_face = &FaceOf(m_state.font);
    return *m_face;
}

TTextMetric TDeviceContext::GetTextMetrics() const { return Face().Metrics(); }

namespace {

// Tab stops fall every eight average character widths, for example 56 pixels for an average of 7.
// The minimum of 1 keeps the division in the tab step from dividing by zero.
int TabWidth(const FontFace& face) { return std::max(1, 8 * face.Metrics().tmAveCharWidth); }

// Width of a line, tabs moving to the next stop when they are expanded.
int LineWidth(const FontFace& face, const QString& text, bool expandTabs, int from = 0, int to = -1)
{
    if (to < 0) to = int(text.size());
    if (!expandTabs) return face.Width(text, from, to);
    const int tab = TabWidth(face);
    int x = 0;
    for (int i = from; i < to;) {
        const char32_t c = NextCode(text, i);
        // A tab moves to the next multiple of the stop width, even from a stop. With tab = 56, x =
        // 60 goes to 112, and x = 56 also goes to 112.
        x = c == U'\t' ? (x / tab + 1) * tab : x + face.Advance(c);
    }
    return x;
}

}  // namespace

// The extra pixels are spread over the breaks, and the first extra % breaks spaces get one more.
// For example, extra 10 over 4 breaks gives 3, 3, 2 and 2. Spaces past the break count get
// nothing.
int TDeviceContext::JustifyShare(int spaceIndex) const
{
    const int breaks = m_state.justifyBreaks;
    if (breaks <= 0 || spaceIndex >= breaks) return 0;
    return m_state.justifyExtra / breaks + (spaceIndex < m_state.justifyExtra % breaks ? 1 : 0);
}

void TDeviceContext::SetTextJustification(int extra, int breakCount)
{
    // A non-positive extra or break count switches justification off and clears both values.
    const bool on = extra > 0 && breakCount > 0;
    m_state.justifyExtra = on ? extra : 0;
    m_state.justifyBreaks = on ? breakCount : 0;
}

TSize TDeviceContext::GetTextExtent(const QString& text) const
{
    // Spaces are counted per UTF-16 unit in text order, so each space gets the same share TextRun
    // adds when drawing it.
    int width = Face().Width(text);
    if (m_state.justifyBreaks > 0)
        for (int i = 0, spaces = 0; i < text.size(); ++i)
            if (text[i] == u' ') width += JustifyShare(spaces++);
    return {width, Face().Metrics().tmHeight};
}

TSize TDeviceContext::GetTextExtentExPoint(const QString& text, int maxExtent, int* fit,
                                           std::vector<int>* extents) const
{
    const FontFace& face = Face();
    if (extents) extents->assign(size_t(text.size()), 0);
    int width = 0, fitting = 0, spaces = 0;
    for (int i = 0; i < text.size();) {
        const int unit = i;
        const char32_t c = NextCode(text, i);
        width += face.Advance(c);
        if (c == U' ') width += JustifyShare(spaces++);
        // fitting moves only while every code so far has fitted, so one overflowing character
        // stops it for good. For example, advances 5, 5, 5 against maxExtent 12 give fitting 2 and
        // width 15.
        if (width <= maxExtent && fitting == unit) fitting = i;
        // Each extent is the cumulative width after that code. Both UTF-16 units of a surrogate
        // pair get the same value.
        if (extents)
            for (int k = unit; k < i; ++k) (*extents)[size_t(k)] = width;
    }
    if (fit) *fit = fitting;
    return {width, face.Metrics().tmHeight};
}

TSize TDeviceContext::GetTabbedTextExtent(const QString& text) const
{
    return {LineWidth(Face(), text, true), Face().Metrics().tmHeight};
}

// Draws one line of text with its cell's top-left at `pos` (device pixels), rotated by the font's
// escapement around that point.
void TDeviceContext::TextRun(TPoint pos, const QString& text, const std::vector<int>& underlined, bool expandTabs,
                             const std::vector<QRect>& clip, bool fillBackground)
{
    // Without a surface, or with a null one, nothing is drawn.
    if (!m_surface || m_surface->isNull()) return;
    const FontFace& face = Face();
    const TTextMetric& tm = face.Metrics();
    const bool lined = m_state.font.Style & (fsUnderline | fsStrikeOut);
    // The run's width is needed only for what spans the whole run: most text is drawn without it.
    int width = 0;
    if (fillBackground || lined) {
        width = LineWidth(face, text, expandTabs);
        if (m_state.justifyBreaks > 0)
            for (int i = 0, spaces = 0; i < text.size(); ++i)
                if (text[i] == u' ') width += JustifyShare(spaces++);
    }
    const int ascent = tm.tmAscent;
    // Escapement is in tenths of a degree, as the pi / 1800 below shows. The remainder drops whole
    // turns.
    const int escapement = m_state.font.Escapement % 3600;

    // Rows relative to the cell's top-left corner, painted with `spans` (rotated when needed).
    double cs = 1, sn = 0;
    if (escapement != 0) {
        const double angle = escapement * std::numbers::pi / 1800.0;
        cs = std::cos(angle);
        sn = std::sin(angle);
    }
    // Unrotated rows are painted as spans. Rotated ones plot each pixel centre turned about the
    // cell's top-left. For example, at 900 (cs 0, sn 1) a pixel at (u, v) lands at (v, -u) from
    // pos, so the text runs upward.
    const auto paintRow = [&](Spans& spans, int v, int u0, int u1) {
        if (escapement == 0) {
            spans.Span(pos.Y + v, pos.X + u0, pos.X + u1);
            return;
        }
        for (int u = u0; u < u1; ++u) {
            const double du = u + 0.5, dv = v + 0.5;
            spans.Plot(pos.X + int(std::floor(du * cs + dv * sn)), pos.Y + int(std::floor(-du * sn + dv * cs)));
        }
    };
    // The background covers the full cell height across the run's width and is painted before the
    // ink, so glyphs lie over it.
    if (fillBackground) {
        Spans bk(m_surface, clip, Paint::Solid(Bgr(m_state.bkColor)));
        for (int v = 0; v < tm.tmHeight; ++v) paintRow(bk, v, 0, width);
    }
    Spans ink(m_surface, clip, Paint::Solid(Bgr(m_state.textColor)));
    const int tab = TabWidth(face);
    int x = 0;
    const auto line = [&](int top, int u0, int u1) {
        for (int k = 0; k < face.LineWidth(); ++k) paintRow(ink, top + k, u0, u1);
    };
    size_t nextUnderline = 0;
    int spaces = 0;
    // index holds the start of the code read in this pass, because the loop step copies i into it
    // afterwards. Prefix underlines are matched against it and must be in ascending order for the
    // skip loop to work.
    for (int i = 0, index = 0; i < text.size(); index = i) {
        const char32_t c = NextCode(text, i);
        // An expanded tab paints nothing, not even background beyond what was filled above, and
        // takes no justification share.
        if (c == U'\t' && expandTabs) {
            x = (x / tab + 1) * tab;
            continue;
        }
        const Glyph& g = face.GlyphOf(c);
        for (const Run& r : g.runs) paintRow(ink, ascent + r.dy, x + r.x0, x + r.x1);
        while (nextUnderline < underlined.size() && underlined[nextUnderline] < index) ++nextUnderline;
        // An "&"-prefixed character is underlined across its own advance only.
        if (nextUnderline < underlined.size() && underlined[nextUnderline] == index)
            line(ascent + face.UnderlinePos(), x, x + g.advance);
        x += g.advance;
        // Justification is added after each space in the same order GetTextExtent counts it, so
        // the measured and drawn widths agree.
        if (c == U' ') x += JustifyShare(spaces++);
    }
    // Whole-run lines use the width worked out above. The underline sits below the baseline and
    // the strike-out above it.
    if (m_state.font.Style & fsUnderline) line(ascent + face.UnderlinePos(), 0, width);
    if (m_state.font.Style & fsStrikeOut) line(ascent - face.StrikeOutPos(), 0, width);
}

// TextOut is ExtTextOut with no options and no rectangle.
void TDeviceContext::TextOut(TPoint p, const QString& text) { ExtTextOut(p, 0, nullptr, text); }

void TDeviceContext::TabbedTextOut(TPoint p, const QString& text)
{
    // Nothing is drawn while a path is open. Tabs are expanded, and the background is filled only
    // in OPAQUE mode.
    if (m_pathOpen || text.isEmpty()) return;
    TextRun(LPtoDP(p), text, {}, true, VisibleRects(), m_state.bkMode == OPAQUE);
}

void TDeviceContext::ExtTextOut(TPoint p, unsigned options, const TRect* rect, const QString& text)
{
    if (m_pathOpen) return;
    const TPoint d = LPtoDP(p);
    const std::vector<QRect>& visible = VisibleRects();
    std::vector<QRect> clipped;
    const std::vector<QRect>* clip = &visible;
    // The rectangle is converted corner by corner to device pixels. ETO_OPAQUE fills it even when
    // the text is empty, since the empty-text return comes after the fill.
    if (rect) {
        const TRect r = {LPtoDP(rect->TopLeft()).X, LPtoDP(rect->TopLeft()).Y, LPtoDP(rect->BottomRight()).X,
                         LPtoDP(rect->BottomRight()).Y};
        if (options & ETO_OPAQUE)
            Spans(m_surface, visible, Paint::Solid(Bgr(m_state.bkColor))).Rect(r.Left, r.Top, r.Right, r.Bottom);
        // ETO_CLIPPED narrows the clip to the parts of each visible rectangle inside the box.
        if (options & ETO_CLIPPED) {
            const QRect box(r.Left, r.Top, r.Width(), r.Height());
            for (const QRect& v : visible)
                if (const QRect part = v.intersected(box); !part.isEmpty()) clipped.push_back(part);
            clip = &clipped;
        }
    }
    if (text.isEmpty()) return;
    const TTextMetric& tm = Face().Metrics();
    TPoint cell = d;
    const unsigned align = m_state.textAlign;
    // Each compound flag is tested as a whole value before its single-bit neighbour, so a flag set
    // containing all of TA_CENTER's bits centres rather than right-aligns. For example, a 40-pixel
    // text at device X 100 starts at 80.
    if ((align & TA_CENTER) == TA_CENTER)
        cell.X -= Face().Width(text) / 2;
    else if (align & TA_RIGHT)
        cell.X -= Face().Width(text);
    if ((align & TA_BASELINE) == TA_BASELINE)
        cell.Y -= tm.tmAscent;
    else if (align & TA_BOTTOM)
        cell.Y -= tm.tmHeight;
    // ExtTextOut never expands tabs.
    TextRun(cell, text, {}, false, *clip, m_state.bkMode == OPAQUE);
}

// ---- DrawText -------------------------------------------------------------------------------

namespace {

// A line of text with the positions of its "&"-prefixed characters, in ascending order.
struct TextLine {
    QString text;
    std::vector<int> underlined;  // indexes into text
};

// "&x" underlines x, "&&" is one "&"; a lone "&" at the end is dropped.
TextLine StripPrefixes(const QString& text)
{
    TextLine out;
    out.text.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 >= text.size()) break;
            ++i;
            if (text[i] != u'&') out.underlined.push_back(int(out.text.size()));
        }
        out.text += text[i];
    }
    return out;
}

}  // namespace

QString RemovePrefixChars(const QString& text) { return StripPrefixes(text).text; }

namespace {

// Positions outside [from, to) are dropped, and the rest are rebased to the slice's start.
TextLine Slice(const TextLine& line, int from, int to)
{
    TextLine out{line.text.mid(from, to - from), {}};
    for (int u : line.underlined)
        if (u >= from && u < to) out.underlined.push_back(u - from);
    return out;
}

// Splits a paragraph into lines no wider than `width`, breaking after spaces; a word longer than a
// line stays whole, or with `breakWords` is broken between characters.
void WrapParagraph(const FontFace& face, const TextLine& para, int width, bool expandTabs, bool breakWords,
                   std::vector<TextLine>& lines)
{
    const QString& t = para.text;
    const int n = int(t.size());
    int pos = 0;
    // An empty paragraph still yields one empty line, so blank lines keep their height.
    if (n == 0) {
        lines.push_back(para);
        return;
    }
    while (pos < n) {
        int i = pos, breakEnd = -1, breakNext = -1;
        int lineEnd = n, next = n;
        while (i < n) {
            // A run of spaces becomes the latest break: breakEnd is where the line would end
            // before it, and breakNext is the first character after it.
            if (t[i] == u' ') {
                int j = i;
                while (j < n && t[j] == u' ') ++j;
                breakEnd = i;
                breakNext = j;
                i = j;
                continue;
            }
            int wordEnd = i;
            while (wordEnd < n && t[wordEnd] != u' ') ++wordEnd;
            // Each word is measured from the line's start to the word's end. If that fits, the
            // line grows to include it.
            if (LineWidth(face, t, expandTabs, pos, wordEnd) <= width) {
                i = wordEnd;
                continue;
            }
            // The line breaks at the last space run after its start. When the line itself starts
            // with spaces, this yields an empty line and skips them. For example, "aaa bbb" with
            // only "aaa" fitting gives "aaa", and the next line starts at "bbb".
            if (breakEnd > pos || (breakEnd >= 0 && breakNext > pos)) {
                lineEnd = breakEnd;
                next = breakNext;
            } else if (breakWords) {
                // k starts one past pos, so every broken line takes at least one character and the
                // loop always advances.
                int k = pos + 1;
                while (k < wordEnd && LineWidth(face, t, expandTabs, pos, k + 1) <= width) ++k;
                lineEnd = next = k;
            } else {
                lineEnd = wordEnd;
                next = wordEnd;
                while (next < n && t[next] == u' ') ++next;
            }
            break;
        }
        lines.push_back(Slice(para, pos, lineEnd));
        pos = next;
    }
}

const QString kEllipsis = QStringLiteral("...");

// The longest start of the line that fits with "..." after it.
TextLine EndEllipsis(const FontFace& face, const TextLine& line, int width, bool expandTabs)
{
    const int room = width - face.Width(kEllipsis);
    int k = 0;
    while (k < line.text.size() && LineWidth(face, line.text, expandTabs, 0, k + 1) <= room) ++k;
    TextLine out = Slice(line, 0, k);
    out.text += kEllipsis;
    return out;
}

// Keeps the last path element whole and shortens what comes before it.
TextLine PathEllipsis(const FontFace& face, const TextLine& line, int width, bool expandTabs)
{
    // The tail starts at the last backslash or slash and keeps it. Only the part before the
    // separator is shortened. For example, "C:\dir\file.txt" can become "C:\d...\file.txt".
    const int sep = int(std::max(line.text.lastIndexOf(u'\\'), line.text.lastIndexOf(u'/')));
    if (sep < 0) return EndEllipsis(face, line, width, expandTabs);
    const TextLine tail = Slice(line, sep, int(line.text.size()));
    // If the tail alone exceeds the width, room is negative and the result is "..." followed by
    // the whole tail.
    const int room = width - face.Width(kEllipsis) - LineWidth(face, tail.text, expandTabs);
    int k = 0;
    while (k < sep && LineWidth(face, line.text, expandTabs, 0, k + 1) <= room) ++k;
    TextLine out = Slice(line, 0, k);
    out.text += kEllipsis;
    // The tail's underlines are shifted by the length of the kept prefix plus "...".
    for (int u : tail.underlined) out.underlined.push_back(u + int(out.text.size()));
    out.text += tail.text;
    return out;
}

}  // namespace

int TDeviceContext::DrawText(const QString& text, TRect& rect, unsigned format)
{
    const FontFace& face = Face();
    const int lineHeight = face.Metrics().tmHeight;
    const bool expandTabs = format & DT_EXPANDTABS;
    const int width = rect.Width();
    // With DT_NOPREFIX, "&" stays literal and nothing is underlined.
    const TextLine all = (format & DT_NOPREFIX) ? TextLine{text, {}} : StripPrefixes(text);

    // Lines: one for a single line, else one per line break, then wrapped to the width.
    std::vector<TextLine> lines;
    if (!text.isEmpty()) {
        if (format & DT_SINGLELINE) {
            lines.push_back(all);
        } else {
            int start = 0;
            const int n = int(all.text.size());
            // The pass at i == n closes the last paragraph. A lone "\r" or "\n" each ends a line,
            // "\r\n" counts as one break, and a trailing break adds an empty last line.
            for (int i = 0; i <= n; ++i) {
                if (i < n && all.text[i] != u'\n' && all.text[i] != u'\r') continue;
                const TextLine para = Slice(all, start, i);
                if (format & DT_WORDBREAK)
                    WrapParagraph(face, para, width, expandTabs, format & DT_EDITCONTROL, lines);
                else
                    lines.push_back(para);
                if (i < n && all.text[i] == u'\r' && i + 1 < n && all.text[i + 1] == u'\n') ++i;
                start = i + 1;
            }
        }
    }
    // A wrapped text that runs out of height ends in "..." on its last whole line.
    if ((format & DT_END_ELLIPSIS) && (format & DT_WORDBREAK) && !(format & DT_CALCRECT)) {
        // fit is the number of whole lines the height holds, at least 1. For example, a height of
        // 40 with 13-pixel lines gives 3.
        const size_t fit = size_t(std::max(1, rect.Height() / std::max(1, lineHeight)));
        if (lines.size() > fit) {
            lines.resize(fit);
            TextLine& last = lines.back();
            last = EndEllipsis(face, last, width, expandTabs);
        }
    }
    // Any line still too wide is shortened, and path ellipsis takes precedence over end ellipsis.
    for (TextLine& line : lines) {
        if (LineWidth(face, line.text, expandTabs) <= width) continue;
        if (format & DT_PATH_ELLIPSIS)
            line = PathEllipsis(face, line, width, expandTabs);
        else if (format & DT_END_ELLIPSIS)
            line = EndEllipsis(face, line, width, expandTabs);
    }

    const int height = int(lines.size()) * lineHeight;
    // DT_CALCRECT moves only the right and bottom edges to the widest line and the total height.
    // The wrapping still uses the rectangle's original width, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) widest = std::max(widest, LineWidth(face, line.text, expandTabs));
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + height;
        return height;
    }
    // With no lines or an open path, the height is returned without drawing.
    if (lines.empty() || m_pathOpen) return height;

    int y = rect.Top;
    // Vertical alignment applies only to single-line text. For example, DT_VCENTER with Top 0,
    // Bottom 20 and 13-pixel lines starts at y = 3.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = (rect.Top + rect.Bottom - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect.Bottom - lineHeight;
    }
    const std::vector<QRect>& visible = VisibleRects();
    std::vector<QRect> clipped;
    const std::vector<QRect>* clip = &visible;
    // Unless DT_NOCLIP is set, drawing is limited to the rectangle intersected with each visible
    // rectangle.
    if (!(format & DT_NOCLIP)) {
        const TPoint tl = LPtoDP(rect.TopLeft());
        const QRect box(tl.X, tl.Y, rect.Width(), rect.Height());
        for (const QRect& v : visible)
            if (const QRect part = v.intersected(box); !part.isEmpty()) clipped.push_back(part);
        clip = &clipped;
    }
    // Each line is aligned by its own width in logical units and converted to device pixels
    // separately.
    for (const TextLine& line : lines) {
        const int w = LineWidth(face, line.text, expandTabs);
        int x = rect.Left;
        if (format & DT_CENTER)
            x = (rect.Left + rect.Right - w) / 2;
        else if (format & DT_RIGHT)
            x = rect.Right - w;
        TextRun(LPtoDP({x, y}), line.text, line.underlined, expandTabs, *clip, m_state.bkMode == OPAQUE);
        y += lineHeight;
    }
    return height;
}

}  // namespace platform
