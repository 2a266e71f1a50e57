/*
 * Lays out and draws text that may wrap over several rows inside a rectangle. TextParamsFromFlags
 * turns the format flags and the context's font metrics into TextParams. BuildTextRows splits the
 * text into rows with RowBreaker; each row points into the text instead of copying it.
 * PositionTextRows then gives each row an origin from the alignment, and DrawTextRowsHighlighted
 * paints the rows, adding an end ellipsis, justification or a highlighted span. DrawTextEngine
 * runs these steps in that order, and either draws or only measures, depending on the flags.
 */
#include "controls/core/cxDrawTextUtils.h"

#include "controls/core/cxGraphics.h"
#include "platform/CodePages.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace cx {

using namespace textalign;

using namespace platform;

namespace {

// The same string is measured for EllipsisWidth and drawn by drawEllipsis, so the space kept free
// for it matches what is painted.
const QString kEllipsis = QStringLiteral("...");

bool IsSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// Far-east system locales break inside words whenever a word does not fit.
bool IsFarEastLocale()
{
    const QLocale::Language language = QLocale().language();
    return language == QLocale::Chinese || language == QLocale::Japanese || language == QLocale::Korean;
}

// Adapts MeasureTextRun to the callback signature so BuildTextRows can use it when no callback is
// given; the user data is ignored.
void DefaultMeasure(const TDeviceContext& dc, const QChar* text, int length, TSize& size, bool expandTabs, void*)
{
    MeasureTextRun(dc, text, length, size, expandTabs);
}

// QString::fromRawData wraps the characters without copying them, so the buffer must outlive the
// string; a negative length is treated as zero.
QString RowText(const QChar* text, int length) { return QString::fromRawData(text, std::max(0, length)); }

}  // namespace

// ---- rows -----------------------------------------------------------------------------------

int TextRowCount(const TcxTextRows& rows) { return rows.Count; }

// The first kInlineTextRows rows live in the fixed array and the rest in DynamicRows. The index is
// not checked against Count.
TcxTextRow& TextRowAt(TcxTextRows& rows, int index)
{
    return index < kInlineTextRows ? rows.Rows[size_t(index)] : rows.DynamicRows[size_t(index - kInlineTextRows)];
}

const TcxTextRow& TextRowAt(const TcxTextRows& rows, int index)
{
    return index < kInlineTextRows ? rows.Rows[size_t(index)] : rows.DynamicRows[size_t(index - kInlineTextRows)];
}

// Grows the dynamic storage when needed but never shrinks it. It resets the new last row to a
// default row, so a row left over from an earlier build never leaks into the new one.
void SetTextRowCount(TcxTextRows& rows, int n)
{
    rows.Count = std::max(0, n);
    if (int(rows.DynamicRows.size()) < n - kInlineTextRows) rows.DynamicRows.resize(size_t(n - 28));
    if (n > 0) TextRowAt(rows, n - 1) = TcxTextRow{};
}

// Swapping with an empty container frees the dynamic rows' memory as well as forgetting them.
void ClearTextRows(TcxTextRows& rows)
{
    rows.Count = 0;
    TcxDynamicTextRows().swap(rows.DynamicRows);
}

// Only the first min(Count, rowCount) rows are looked at; with no rows the result is 0.
int WidestTextRowWidth(const TcxTextRows& rows, int rowCount)
{
    int widest = 0;
    for (int i = 0; i < std::min(rows.Count, rowCount); ++i) widest = std::max(widest, TextRowAt(rows, i).TextWidth);
    return widest;
}

// ---- parameters -----------------------------------------------------------------------------

void TextParamsFromFlags(const TDeviceContext& dc, unsigned flags, TextParams& params, double lineSpacing)
{
    // Every field is refilled from the flags and the font currently selected into dc, so the font
    // must be selected before this call.
    const TTextMetric tm = dc.GetTextMetrics();
    params = TextParams{};
    params.CharHeight = tm.tmHeight;
    params.ExternalLeading = (flags & cxtfExternalLeading) ? tm.tmExternalLeading : 0;
    // The row height is the cell height plus any external leading, scaled by lineSpacing and
    // rounded. For example, a height of 16 with 1.2 spacing gives 19.2, which rounds to 19.
    params.RowHeight = int(std::nearbyint((params.CharHeight + params.ExternalLeading) * lineSpacing));
    params.EndEllipsis = flags & cxtfEndEllipsis;
    params.EllipsisWidth = params.EndEllipsis ? dc.GetTextExtent(kEllipsis).cx : 0;
    params.Bold = dc.Font().Style & fsBold;
    params.HorzAlign = int(flags & cxtfHorzAlignMask);
    params.VertAlign = int((flags & cxtfVertAlignMask) >> 4);
    params.WordBreak = flags & cxtfWordBreak;
    params.SingleLine = flags & cxtfSingleLine;
    params.ExpandTabs = flags & cxtfExpandTabs;
    params.EditControl = flags & cxtfEditControl;
    params.NoClip = flags & cxtfNoClip;
    params.AutoIndents = flags & cxtfAutoIndents;
    // Far-east locales always allow breaking inside a word, whatever the flags say.
    params.CharBreak = (flags & cxtfCharBreak) || IsFarEastLocale();
    params.PreventLeftExceed = flags & cxtfPreventLeftExceed;
    params.PreventTopExceed = flags & cxtfPreventTopExceed;
    params.CalcRect = flags & cxtfCalcRect;
    params.CalcRowCount = flags & cxtfCalcRowCount;
    params.HidePrefix = flags & cxtfHidePrefix;
    params.SpreadsheetSpaces = flags & cxtfSpreadsheetSpaces;
    params.MaxCharWidth = tm.tmMaxCharWidth;
    params.Charset = kDefaultCharset;
    const TPoint origin = dc.DPtoLP({0, 0});
    // OnePixel is the logical width of one device pixel and is at least 1. The indents and the
    // patterned bar's inset are measured in it.
    params.OnePixel = std::max(1, dc.DPtoLP({1, 1}).X - origin.X);
    const int sixPixels = dc.DPtoLP({0, 6}).Y - origin.Y;
    // Text smaller than six device pixels is not drawn as glyphs when patterned text is asked for;
    // DrawTextRowsHighlighted paints a patterned bar in its place.
    params.Patterned = (flags & cxtfPatternedText) && params.CharHeight < sixPixels;
}

void TextParamsForCanvas(TcxCanvas& canvas, unsigned flags, TextParams& params, double lineSpacing)
{
    // The canvas brings its device context up to date before the metrics are read from it.
    canvas.Canvas()->RequiredState();
    TextParamsFromFlags(*canvas.DeviceContext(), flags, params, lineSpacing);
}

void MeasureTextRun(const TDeviceContext& dc, const QChar* text, int length, TSize& size, bool expandTabs)
{
    // An empty or null run measures zero wide but one font height tall, so an empty row still has
    // a height.
    if (!text || length <= 0) {
        size = {0, dc.GetTextMetrics().tmHeight};
        return;
    }
    const QString run = RowText(text, length);
    size = expandTabs ? dc.GetTabbedTextExtent(run) : dc.GetTextExtent(run);
}

// ---- far-east rules -------------------------------------------------------------------------

bool IsStartProhibitedChar(QChar c)
{
    static constexpr char16_t kProhibited[] = {
        0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003E, 0x003F, 0x005D, 0x007D, 0x00A8, 0x00B0,
        0x00B7, 0x02C7, 0x02C9, 0x2013, 0x2014, 0x2015, 0x2016, 0x2018, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026,
        0x2027, 0x2032, 0x2033, 0x2103, 0x2236, 0x2574, 0x3001, 0x3002, 0x3003, 0x3005, 0x3009, 0x300B, 0x300D,
        0x300F, 0x3011, 0x3015, 0x3017, 0x301E, 0x309B, 0x309C, 0xFE30, 0xFE31, 0xFE33, 0xFE34, 0xFE36, 0xFE38,
        0xFE3A, 0xFE3C, 0xFE3E, 0xFE40, 0xFE42, 0xFE44, 0xFE4F, 0xFE50, 0xFE51, 0xFE52, 0xFE54, 0xFE55, 0xFE56,
        0xFE57, 0xFE5A, 0xFE5C, 0xFE5E, 0xFF01, 0xFF02, 0xFF05, 0xFF07, 0xFF09, 0xFF0C, 0xFF0D, 0xFF0E, 0xFF1A,
        0xFF1B, 0xFF1E, 0xFF1F, 0xFF3D, 0xFF5C, 0xFF5D, 0xFF5E, 0xFF61, 0xFF63, 0xFF64, 0xFF9E, 0xFF9F};
    const char16_t u = c.unicode();
    // std::binary_search needs the table to stay sorted in ascending order.
    return u >= 0xFFE0 || std::binary_search(std::begin(kProhibited), std::end(kProhibited), u);
}

bool IsFullWidthChar(int codePage, QChar c)
{
    const char16_t u = c.unicode();
    // Units below 128 are never full width, whatever the code page.
    if (u < 128) return false;
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3040 && u <= 0x30FF) || (u >= 0xAC00 && u <= 0xD7A3)) return true;
    if (codePage == CP_ACP || codePage == CP_UTF8) {
        // Every unit above 127 takes several bytes in UTF-8, the default ANSI code page here: the
        // east-Asian wide blocks stand for the double-byte characters of a far-east code page.
        static constexpr std::pair<char16_t, char16_t> kWide[] = {
            {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0xA000, 0xA4CF},
            {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}};
        return std::any_of(std::begin(kWide), std::end(kWide),
                           [u](const auto& range) { return u >= range.first && u <= range.second; });
    }
    // For other code pages a character counts as full width when the code page encodes it in more
    // than one byte. A surrogate half or a code page that cannot be converted counts as narrow.
    if (c.isSurrogate() || !IsCodePageSupported(codePage)) return false;
    return WideToAnsi(QString(c), codePage).size() > 1;
}

// Returns where the chunk starting at position ends. For "ab cd" from 0 it returns 2, stopping
// before the space. From 2 it returns 3, because a space or tab at position is a chunk of its own.
// At a line end it returns position itself, so the caller sees an empty chunk.
int NextWordBreak(int codePage, const QChar* text, int position, int end)
{
    for (int i = position; i < end; ++i) {
        const QChar c = text[i];
        if (IsSpaceOrTab(c)) return i == position ? i + 1 : i;
        if (IsLineEnd(c)) return i;
        if (IsFullWidthChar(codePage, c)) {
            if (i != position) return i;
            // Each full-width character is a chunk of its own. When the character after it may not
            // start a row, the chunk takes that character too, so the two stay on the same row.
            return i + 1 < end && IsStartProhibitedChar(text[i + 1]) ? i + 2 : i + 1;
        }
    }
    return end;
}

// ---- breaking -------------------------------------------------------------------------------

namespace {

struct RowBreak {
    int end = 0;   // the row's characters end here
    int next = 0;  // the next row starts here
    // The spaces and tabs in the row, filled in only for distributed rows, or for justified rows
    // broken by width; DrawTextRowsHighlighted spreads the spare width over them.
    int breakCount = 0;
};

// Finds where each row ends. It keeps references to the context and to the format, so both must
// outlive it, and changes to the format are seen on the next Break call.
class RowBreaker {
public:
    RowBreaker(const TDeviceContext& dc, const QChar* text, int length, TcxMeasureTextRunProc measure,
               void* userData, const TextRowFormat& format, int width)
        : m_dc(dc), m_text(text), m_length(length), m_measure(measure), m_userData(userData), m_format(format),
          m_width(width)
    {
    }

    TSize Measure(int from, int to) const
    {
        TSize size{};
        m_measure(m_dc, m_text + from, to - from, size, m_format.ExpandTabs, m_userData);
        return size;
    }

    RowBreak Break(int start) const
    {
        // With no line end and no width break, the row takes the rest of the text.
        RowBreak row{m_length, m_length, 0};
        bool brokenByWidth = false;
        bool first = true;
        int pos = start;
        while (pos < m_length) {
            int chunkEnd = pos;
            // Measuring breaks rows where drawing does: a caller sizing a wrapped text needs the
            // rows it will get, not one row per paragraph.
            if (!m_format.BreakByWords) {
                while (chunkEnd < m_length && !IsLineEnd(m_text[chunkEnd])) ++chunkEnd;
            } else {
                chunkEnd = NextWordBreak(CP_ACP, m_text, pos, m_length);
            }
            // The width is always measured from the row's start, so chunk widths are never added
            // up. For example, with "ab cd" where "ab " fits but "ab cd" does not, the chunk "cd"
            // overflows, and the row ends at 3, before it.
            if (m_format.BreakByWords && chunkEnd > pos && Measure(start, chunkEnd).cx > m_width) {
                brokenByWidth = true;
                // The first chunk of a row, or a chunk on the last row that gets an ellipsis,
                // cannot be moved to a later row. It is then cut by characters, or left to
                // overflow whole.
                if (!first && !m_format.LastRowWithEllipsis) {
                    row.end = row.next = pos;
                } else if (m_format.BreakByChars) {
                    row.end = row.next = CutInsideChunk(start, pos, chunkEnd);
                } else {
                    row.end = row.next = chunkEnd;
                    if (m_format.EndEllipsis) {
                        // An overflowing chunk that will be cut short by the ellipsis still
                        // consumes a following line end. Clearing brokenByWidth skips the trimming
                        // of spaces at the break.
                        row.next = SkipLineEnd(chunkEnd);
                        brokenByWidth = false;
                    }
                }
                break;
            }
            pos = chunkEnd;
            first = false;
            if (pos < m_length && IsLineEnd(m_text[pos])) {
                row.end = pos;
                row.next = SkipLineEnd(pos);
                break;
            }
        }
        if (brokenByWidth) TrimAtWidthBreak(start, row);
        // Justified text is stretched only on rows broken by width, so a paragraph's last row
        // keeps its natural width; distributed text stretches every row. Trailing spaces and tabs
        // are dropped first, so they take no share of the stretch.
        if (m_format.Alignment == taDistribute || (m_format.Alignment == taJustify && brokenByWidth)) {
            while (row.end > start && IsSpaceOrTab(m_text[row.end - 1])) --row.end;
            row.breakCount = int(std::count_if(m_text + start, m_text + row.end, IsSpaceOrTab));
        }
        return row;
    }

private:
    // CR with a following LF, or LF with a following CR.
    int SkipLineEnd(int pos) const
    {
        if (pos >= m_length || !IsLineEnd(m_text[pos])) return pos;
        const QChar other = m_text[pos] == u'\r' ? u'\n' : u'\r';
        ++pos;
        return pos < m_length && m_text[pos] == other ? pos + 1 : pos;
    }

    // The most characters of the chunk that still fit, at least one, never half a surrogate pair.
    int CutInsideChunk(int start, int chunkStart, int chunkEnd) const
    {
        // Binary search over prefix lengths: lo always fits, and hi is known not to fit because
        // the whole chunk did not. For a 10-character chunk of which 4 fit, it ends with lo 4 and
        // cuts at chunkStart + 4.
        int lo = 0, hi = chunkEnd - chunkStart;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (Measure(start, chunkStart + mid).cx > m_width)
                hi = mid;
            else
                lo = mid;
        }
        // At least one character is taken even when none fits, so every row makes progress.
        int cut = chunkStart + std::max(1, lo);
        if (cut < chunkEnd && m_text[cut].isLowSurrogate() && m_text[cut - 1].isHighSurrogate())
            cut = cut - 1 > start ? cut - 1 : cut + 1;
        return cut;
    }

    // A row broken by width neither ends (centred or right-aligned) nor lets the next row start
    // with the space or tab it was broken at.
    void TrimAtWidthBreak(int start, RowBreak& row) const
    {
        if ((m_format.Alignment == textalign::taCenter || m_format.Alignment == taRight) && row.end > start &&
            IsSpaceOrTab(m_text[row.end - 1]))
            --row.end;
        if (row.next < m_length && IsSpaceOrTab(m_text[row.next])) ++row.next;
        // In spreadsheet mode every space at the start of the next row is skipped, not just one.
        if (m_format.SpreadsheetSpaces)
            while (row.next < m_length && m_text[row.next] == u' ') ++row.next;
    }

    const TDeviceContext& m_dc;
    const QChar* m_text;
    int m_length;
    TcxMeasureTextRunProc m_measure;
    void* m_userData;
    // A reference on purpose: BuildTextRows changes LastRowWithEllipsis between calls and the
    // breaker must see it.
    const TextRowFormat& m_format;
    int m_width;
};

TextRowFormat RowFormatFromParams(const TextParams& params)
{
    TextRowFormat format;
    format.Alignment = params.HorzAlign;
    // Justified and distributed text always wrap unless single-line is set. Breaking inside words
    // is only possible once word breaking is on.
    format.BreakByWords = !params.SingleLine && (params.WordBreak || params.HorzAlign == taJustify ||
                                                 params.HorzAlign == taDistribute);
    format.BreakByChars = format.BreakByWords && (params.CharBreak || params.EditControl);
    format.CalcRect = params.CalcRect;
    format.EditControl = params.EditControl;
    format.EndEllipsis = params.EndEllipsis;
    format.ExpandTabs = params.ExpandTabs;
    format.SpreadsheetSpaces = params.SpreadsheetSpaces;
    format.SingleLine = params.SingleLine;
    return format;
}

// End ellipsis shows only on clipped, drawn, unstretched text.
bool EndEllipsisApplies(const TextParams& params)
{
    return params.EndEllipsis && !params.NoClip && !params.CalcRect && params.HorzAlign != taJustify &&
           params.HorzAlign != taDistribute;
}

}  // namespace

bool BuildTextRows(const TDeviceContext& dc, const QChar* text, int length, TcxMeasureTextRunProc measure,
                   void* userData, int maxRowCount, int& rowCount, TcxTextRows& rows, const TextParams& params,
                   const TRect& rect)
{
    ClearTextRows(rows);
    rowCount = 0;
    if (!text || length <= 0) return true;
    if (!measure) measure = DefaultMeasure;
    TextRowFormat format = RowFormatFromParams(params);
    // The breaker keeps a reference to format, so setting format.LastRowWithEllipsis in the loop
    // below changes how it breaks the next row.
    const RowBreaker breaker(dc, text, length, measure, userData, format, rect.Width());
    const auto record = [&](int index, int start, const RowBreak& b) {
        TcxTextRow& row = TextRowAt(rows, index);
        const TSize size = breaker.Measure(start, b.end);
        row.Text = text + start;
        row.TextLength = b.end - start;
        row.TextWidth = size.cx;
        row.TextHeight = size.cy;
        row.BreakCount = b.breakCount;
        row.StartOffset = start;
    };

    // A single-line measure needs no breaking: the whole text is one row.
    if (params.CalcRect && params.SingleLine) {
        SetTextRowCount(rows, 1);
        record(0, 0, RowBreak{length, length, 0});
        rowCount = 1;
        return true;
    }
    const bool ellipsis = EndEllipsisApplies(params);
    // Only top-aligned drawing stops at the rectangle's height. Measuring, or any other vertical
    // alignment, lays out every row up to maxRowCount.
    const bool limitedByHeight = params.VertAlign == tvTop && !params.CalcRect && !params.CalcRowCount;
    int pos = 0, height = 0;
    bool last = false;
    while (pos < length && !last) {
        const int n = rows.Count + 1;
        SetTextRowCount(rows, n);
        height += params.RowHeight;
        if (params.SingleLine) {
            last = true;
        } else if (limitedByHeight) {
            // The row that crosses the bottom is still laid out, and it is the last. With rows 16
            // high in a rect 40 high, the heights run 16, 32, 48: the third row is partly visible
            // and is the last one. An edit control that clips also stops when the space left
            // cannot hold a whole next row.
            last = height > rect.Height() ||
                   (params.EditControl && !params.NoClip && rect.Height() - height < params.RowHeight);
        } else {
            last = maxRowCount > 0 && n >= maxRowCount;
        }
        // Only the last row may end in an ellipsis, and only when the end ellipsis applies to this
        // text at all.
        format.LastRowWithEllipsis = last && ellipsis;
        const RowBreak b = breaker.Break(pos);
        record(n - 1, pos, b);
        pos = b.next;
        if (maxRowCount > 0 && n >= maxRowCount) break;
    }
    rowCount = rows.Count;
    if (params.CalcRect) return true;
    // Returns false when text is left after the last row, or when a single line is wider than the
    // rectangle. DrawTextEngine passes this on as textDidNotFit.
    const bool tooWide = params.SingleLine && rows.Count > 0 && TextRowAt(rows, rows.Count - 1).TextWidth > rect.Width();
    return !tooWide && pos >= length;
}

bool BuildTextRowsOnDC(const TDeviceContext& dc, const QString& text, int maxRowCount, int& rowCount,
                       TcxTextRows& rows, const TextParams& params, const TRect& rect)
{
    // The rows point into rows.Text, so the text is stored there first, and rows.Text must not be
    // changed while the rows are in use.
    rows.Text = text;
    return BuildTextRows(dc, rows.Text.constData(), int(rows.Text.size()), nullptr, nullptr, maxRowCount, rowCount,
                         rows, params, rect);
}

bool BuildTextRowsOnCanvas(TcxCanvas& canvas, const QString& text, int maxRowCount, int& rowCount,
                           TcxTextRows& rows, const TextParams& params, const TRect& rect)
{
    canvas.Canvas()->RequiredState();
    return BuildTextRowsOnDC(*canvas.DeviceContext(), text, maxRowCount, rowCount, rows, params, rect);
}

// ---- positioning ----------------------------------------------------------------------------

namespace {

// Centred text in a rect from 0 to 100 with a row 40 wide starts at 30; right-aligned, it starts
// at 60. PreventLeftExceed keeps a row wider than the rect from starting left of it.
int AlignedRowX(const TRect& rect, const TextParams& params, int width)
{
    int x = rect.Left;
    if (params.HorzAlign == textalign::taCenter)
        x = rect.Left + (rect.Width() - width) / 2;
    else if (params.HorzAlign == taRight)
        x = rect.Right - width;
    return params.PreventLeftExceed ? std::max(x, rect.Left) : x;
}

}  // namespace

void PositionTextRows(const TDeviceContext&, const TRect& rect, const TextParams& params, int rowCount,
                      TcxTextRows& rows)
{
    const int n = std::min(rowCount, rows.Count);
    if (n <= 0) return;
    int rowHeight = params.RowHeight;
    int spreadRemainder = 0;
    // Spread moves the first row to the top and the last to the bottom, with the leftover split
    // into the gaps. For a rect 101 high with rows 16 high and n = 4, the gap is 85, giving a step
    // of 28 with remainder 1. The first step gets the extra pixel, so the rows start at 0, 29, 57
    // and 85, and the last glyph ends at 101.
    if (params.VertAlign == tvSpread && n > 1) {
        const int gap = rect.Height() - params.CharHeight;
        // When the rows would overlap, spreading is skipped and the normal row height is kept.
        if (params.CharHeight < double(gap) / (n - 1)) {
            rowHeight = gap / (n - 1);
            spreadRemainder = gap % (n - 1);
        }
    }
    int y = rect.Top;
    if (params.VertAlign == tvCenter)
        y = rect.Top + (rect.Height() - n * rowHeight) / 2;
    else if (params.VertAlign == tvBottom)
        y = rect.Bottom - n * rowHeight + params.ExternalLeading;
    if (params.PreventTopExceed) y = std::max(y, rect.Top);
    for (int i = 0; i < n; ++i) {
        TcxTextRow& row = TextRowAt(rows, i);
        row.TextOriginX = AlignedRowX(rect, params, row.TextWidth);
        row.TextOriginY = y;
        y += rowHeight + (i < spreadRemainder ? 1 : 0);
    }
}

void IndentTextRect(TRect& rect, const TextParams& params, int leftIndent, int rightIndent)
{
    // IndentTextRect and UnindentTextRect apply the same steps in reverse order, so unindenting
    // restores the rect that was indented. The indents are scaled by OnePixel.
    if (params.AutoIndents) rect = InflateRect(rect, -2 * params.OnePixel, -2 * params.OnePixel);
    rect.Left += leftIndent * params.OnePixel;
    rect.Right -= rightIndent * params.OnePixel;
}

void UnindentTextRect(TRect& rect, const TextParams& params, int leftIndent, int rightIndent)
{
    rect.Left -= leftIndent * params.OnePixel;
    rect.Right += rightIndent * params.OnePixel;
    if (params.AutoIndents) rect = InflateRect(rect, 2 * params.OnePixel, 2 * params.OnePixel);
}

// ---- drawing --------------------------------------------------------------------------------

namespace {

// Eight rows of a monochrome pattern: clear bits take the text colour, set bits the background.
using TMonoPattern = std::array<std::uint16_t, 8>;

const TMonoPattern& PatternBits(bool bold)
{
    // All bits are clear, so bold text is a solid bar in the text colour.
    static const TMonoPattern solid{};
    // Set and clear bits alternate, so regular text is a checkerboard of ink and paper.
    static const TMonoPattern checker{0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    return bold ? solid : checker;
}

TLogBrush PatternBrush(bool bold, TColor textColor, TColor bkColor)
{
    QImage image(8, 8, QImage::Format_RGB32);
    const QRgb ink = ColorToQRgb(textColor), paper = ColorToQRgb(bkColor);
    const TMonoPattern& bits = PatternBits(bold);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image.setPixel(x, y, (bits[size_t(y)] >> (7 - x)) & 1 ? paper : ink);
    TLogBrush brush;
    brush.Pattern = image;
    return brush;
}

void DrawRowText(TDeviceContext& dc, TPoint origin, const QString& text, bool expandTabs)
{
    if (expandTabs)
        dc.TabbedTextOut(origin, text);
    else
        dc.TextOut(origin, text);
}

int RunWidth(const TDeviceContext& dc, const QChar* text, int length, bool expandTabs)
{
    TSize size{};
    MeasureTextRun(dc, text, length, size, expandTabs);
    return length > 0 ? size.cx : 0;
}

}  // namespace

void DrawTextRowsHighlighted(TDeviceContext& dc, const TRect& rect, const TextParams& params, bool textDidNotFit,
                             TColor highlightTextColor, TColor highlightBkColor, int highlightLength,
                             int highlightStart, int rowCount, TcxTextRows& rows)
{
    // Text is drawn transparently from its top-left corner. The old mode and alignment are put
    // back after the last row.
    const int oldBkMode = dc.SetBkMode(TRANSPARENT);
    const unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    // The highlight background is filled only for a real colour; a highlight text colour of none
    // or default falls back to the current text colour.
    const bool fillHighlight = highlightLength > 0 && highlightBkColor != clNone && highlightBkColor != clDefault;
    const TColor textColor = dc.TextColor();
    const TColor highlightInk =
        highlightTextColor == clNone || highlightTextColor == clDefault ? textColor : highlightTextColor;
    const bool ellipsis = EndEllipsisApplies(params);
    const int n = std::min(rowCount, rows.Count);

    for (int i = 0; i < n; ++i) {
        TcxTextRow& row = TextRowAt(rows, i);
        const TRect rowRect{rect.Left, row.TextOriginY, rect.Right, row.TextOriginY + params.RowHeight};
        if (!dc.RectVisible(rowRect)) continue;
        // Only the last row gets an ellipsis, and only when text was left over or the row is wider
        // than the rect.
        const bool needsEllipsis = ellipsis && i == n - 1 && (textDidNotFit || row.TextWidth > rect.Width());
        // A row with no characters is still drawn when it must show a lone "..." for text that did
        // not fit.
        const bool ellipsisOnly = row.TextLength == 0 && needsEllipsis && textDidNotFit;
        if (row.TextLength == 0 && !ellipsisOnly) continue;

        // Patterned text is one bar over the row's text span, clipped to the rect, inset by a
        // pixel top and bottom and at least one unit tall; no glyphs are drawn.
        if (params.Patterned) {
            TRect bar{std::max(row.TextOriginX, rect.Left), rowRect.Top + params.OnePixel,
                      std::min(row.TextOriginX + row.TextWidth, rect.Right), rowRect.Bottom - params.OnePixel};
            if (bar.Bottom - bar.Top < 1) bar.Bottom = bar.Top + 1;
            dc.FillRect(bar, PatternBrush(params.Bold, textColor, clWindow));
            continue;
        }

        // Each row saves the context state, so its clipping, highlight exclusion and justification
        // never reach the next row.
        const int savedRow = dc.SaveDC();
        if (!params.NoClip && (row.TextWidth > rect.Width() || rowRect.Top < rect.Top || rowRect.Bottom > rect.Bottom))
            dc.IntersectClipRect(IntersectRect(rowRect, rect));

        int length = row.TextLength;
        int width = row.TextWidth;
        int x = row.TextOriginX;
        if (needsEllipsis) {
            int fit = 0;
            // Keeps as many characters as fit beside the ellipsis. When none fit in a left-aligned
            // row, the first character or surrogate pair is kept, so the row is never just "...".
            dc.GetTextExtentExPoint(RowText(row.Text, length), rect.Width() - params.EllipsisWidth, &fit, nullptr);
            if (fit == 0 && length > 0 && params.HorzAlign == taLeft)
                fit = length > 1 && row.Text[0].isHighSurrogate() && row.Text[1].isLowSurrogate() ? 2 : 1;
            length = fit;
            width = RunWidth(dc, row.Text, length, params.ExpandTabs);
            // The shortened row and its "..." are placed as one run, so the ellipsis stays in view.
            x = AlignedRowX(rect, params, width + params.EllipsisWidth);
        }
        const QString text = RowText(row.Text, length);
        // Spreads the spare width over the row's breaks. An ellipsis row is never stretched, and
        // the justification is reset after the row is drawn.
        const bool justify = !needsEllipsis && (params.HorzAlign == taJustify || params.HorzAlign == taDistribute) &&
                             row.BreakCount > 0 && rect.Width() - width > 0;
        if (justify) dc.SetTextJustification(rect.Width() - width, row.BreakCount);

        const auto drawEllipsis = [&](TColor color) {
            const int at = x + width;
            // An ellipsis that would start at or past the right edge is skipped. One that starts
            // inside but runs over is clipped to the rect, unless NoClip is set.
            if (at >= rect.Right) return;
            const TColor previous = dc.SetTextColor(color);
            const bool fits = at + params.EllipsisWidth <= rect.Right;
            dc.ExtTextOut({at, row.TextOriginY}, fits || params.NoClip ? 0 : ETO_CLIPPED, &rect, kEllipsis);
            dc.SetTextColor(previous);
        };
        bool ellipsisDrawn = false;
        const int rowStart = row.StartOffset;
        // The highlight is given as offsets into the whole text and is cut to this row's drawn
        // span. A row that does not reach it draws no highlight.
        const int from = std::max(highlightStart, rowStart);
        const int to = std::min(highlightStart + highlightLength, rowStart + length);
        if (highlightLength > 0 && from < to) {
            int x0 = x + RunWidth(dc, row.Text, from - rowStart, params.ExpandTabs);
            int x1 = x + RunWidth(dc, row.Text, to - rowStart, params.ExpandTabs);
            // For text read from the end, the span is mirrored inside the row. With x 10, width
            // 100 and a span from 30 to 50, it becomes 70 to 90.
            if (CharsetUsesTextEnd(params.Charset, text)) {  // read from the row's end
                const int end = 2 * x + width;
                std::tie(x0, x1) = std::pair(end - x1, end - x0);
            }
            const TRect marked{x0, rowRect.Top, x1, rowRect.Bottom};
            const int savedMark = dc.SaveDC();
            // The row is drawn in the highlight colour, clipped to the marked span, and that span
            // is then cut out of the clip. The normal pass after it therefore cannot paint over
            // the highlight.
            dc.IntersectClipRect(marked);
            if (fillHighlight) dc.FillRect(marked, highlightBkColor);
            const TColor previous = dc.SetTextColor(highlightInk);
            DrawRowText(dc, {x, row.TextOriginY}, text, params.ExpandTabs);
            dc.SetTextColor(previous);
            dc.RestoreDC(savedMark);
            dc.ExcludeClipRect(marked);
            // When the highlight reaches the row's last drawn character, the ellipsis takes the
            // highlight colour too.
            if (needsEllipsis && to == rowStart + length) {
                drawEllipsis(highlightInk);
                ellipsisDrawn = true;
            }
        }
        if (length > 0) DrawRowText(dc, {x, row.TextOriginY}, text, params.ExpandTabs);
        if (needsEllipsis && !ellipsisDrawn) drawEllipsis(textColor);
        if (justify) dc.SetTextJustification(0, 0);
        dc.RestoreDC(savedRow);
    }
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldBkMode);
}

// ---- the engine -----------------------------------------------------------------------------

namespace {

// Puts back the context's font and text colour however the engine leaves.
class FontAndColorKeeper {
public:
    // The font is put back only when it was changed; the text colour is always restored.
    explicit FontAndColorKeeper(TDeviceContext& dc) : m_dc(dc), m_font(dc.Font()), m_color(dc.TextColor()) {}
    ~FontAndColorKeeper()
    {
        if (!(m_dc.Font() == m_font)) m_dc.SelectFont(m_font);
        m_dc.SetTextColor(m_color);
    }
    FontAndColorKeeper(const FontAndColorKeeper&) = delete;
    FontAndColorKeeper& operator=(const FontAndColorKeeper&) = delete;

private:
    TDeviceContext& m_dc;
    TLogFont m_font;
    TColor m_color;
};

}  // namespace

// Returns 0 for empty text, or an empty rect after indenting. With CalcRowCount it returns the row
// count. Otherwise it returns the height from the rect's top to the bottom of the last row's
// glyphs, or the row count when that height is 0.
int DrawTextEngine(TDeviceContext& dc, const QString& text, TRect& rect, double lineSpacing, TColor textColor,
                   int rightIndent, int leftIndent, int maxRowCount, TColor highlightTextColor,
                   TColor highlightBkColor, const TFont* font, int highlightLength, int highlightStart,
                   unsigned flags)
{
    if (text.isEmpty()) return 0;
    const FontAndColorKeeper keeper(dc);
    if (font) {
        dc.SelectFont(font->LogFont());
        // An explicit textColor other than clDefault overrides the colour of the given font.
        dc.SetTextColor(font->Color());
    }
    if (textColor != clDefault) dc.SetTextColor(textColor);

    TextParams params;
    TextParamsFromFlags(dc, flags, params, lineSpacing);
    TRect r = rect;
    IndentTextRect(r, params, leftIndent, rightIndent);
    // When measuring, only the width must be positive, since the height is what gets computed.
    if (params.CalcRect ? r.Width() <= 0 : r.IsEmpty()) return 0;

    TcxTextRows rows;
    rows.Text = params.HidePrefix ? RemovePrefixChars(text) : text;
    const int length = int(rows.Text.size());
    // Removing prefix characters can leave no text at all.
    if (length == 0) return 0;
    int count = 0;
    const bool fits =
        BuildTextRows(dc, rows.Text.constData(), length, nullptr, nullptr, maxRowCount, count, rows, params, r);
    if (params.CalcRect) {
        if (maxRowCount > 0) count = std::min(count, maxRowCount);
        // The rect is narrowed to the widest row, and multi-row text is broken again at that
        // width, so the rows and their positions match the rect handed back.
        r.Right = r.Left + WidestTextRowWidth(rows, count);
        if (!params.SingleLine) {
            BuildTextRows(dc, rows.Text.constData(), length, nullptr, nullptr, maxRowCount, count, rows, params, r);
            if (maxRowCount > 0) count = std::min(count, maxRowCount);
        }
        PositionTextRows(dc, r, params, count, rows);
        // The measured bottom is the last row's glyph bottom, so no leading is added below it.
        if (count > 0) r.Bottom = TextRowAt(rows, count - 1).TextOriginY + params.CharHeight;
    } else {
        PositionTextRows(dc, r, params, count, rows);
        if (!params.CalcRowCount) {
            // A start outside the text means no highlight, and the length is cut at the text's
            // end. With 10 characters, a start of 7 and a length of 5, the length becomes 3.
            if (highlightStart < 0 || highlightStart >= length)
                highlightLength = 0;
            else if (highlightLength > length - highlightStart)
                highlightLength = length - highlightStart;
            DrawTextRowsHighlighted(dc, r, params, !fits, highlightTextColor, highlightBkColor, highlightLength,
                                    highlightStart, count, rows);
        }
    }
    if (params.CalcRowCount) return count;
    const int height = count > 0 ? TextRowAt(rows, count - 1).TextOriginY + params.CharHeight - r.Top : 0;
    if (params.CalcRect) {
        // Only a measure writes the rect back, with the indents restored, so the caller gets the
        // outer rect.
        UnindentTextRect(r, params, leftIndent, rightIndent);
        rect = r;
    }
    return height != 0 ? height : count;
}

// The canvas state is prepared first. The current or font colour is kept, and a highlight, if any,
// uses the system highlight colours.
int DrawMultilineText(TcxCanvas& canvas, const QString& text, TRect& rect, double lineSpacing, int rightIndent,
                      int leftIndent, int maxRowCount, int highlightLength, int highlightStart, const TFont* font,
                      unsigned flags)
{
    canvas.Canvas()->RequiredState();
    return DrawTextEngine(*canvas.DeviceContext(), text, rect, lineSpacing, clDefault, rightIndent, leftIndent,
                          maxRowCount, clHighlightText, clHighlight, font, highlightLength, highlightStart, flags);
}

}  // namespace cx
