// The library's own multi-line text engine: breaks a text into rows by words, by characters, at
// line ends and by the far-east rules, places the rows in a rectangle, draws them with tabs, an
// end ellipsis, justification and one highlighted range, or as a gray pattern when the font is
// too small to read, and measures them. It uses the device context only to measure and draw runs.
#pragma once

#include "controls/core/cxGraphics.h"
#include "platform/Graphics.h"

#include <QString>

#include <array>
#include <vector>

namespace cx {

// ---- engine flags ---------------------------------------------------------------------------

constexpr unsigned cxtfAlignLeft = 0, cxtfAlignHCenter = 1, cxtfAlignRight = 2, cxtfAlignJustify = 3,
                   cxtfAlignDistribute = 4, cxtfHorzAlignMask = 7;
constexpr unsigned cxtfAlignTop = 0, cxtfAlignVCenter = 0x10, cxtfAlignBottom = 0x20, cxtfAlignSpread = 0x30,
                   cxtfVertAlignMask = 0x30;
constexpr unsigned cxtfWordBreak = 0x100, cxtfSingleLine = 0x200, cxtfExpandTabs = 0x400,
                   cxtfEndEllipsis = 0x800, cxtfPatternedText = 0x1000, cxtfExternalLeading = 0x2000,
                   cxtfEditControl = 0x4000, cxtfNoClip = 0x8000, cxtfAutoIndents = 0x10000,
                   cxtfCharBreak = 0x20000, cxtfPreventLeftExceed = 0x40000, cxtfPreventTopExceed = 0x80000,
                   cxtfCalcRect = 0x100000, cxtfCalcRowCount = 0x200000, cxtfHidePrefix = 0x1000000,
                   cxtfSpreadsheetSpaces = 0x2000000;

// Horizontal alignments (flag bits 0-2) and vertical ones (bits 4-5, shifted down), in a namespace
// of their own: the painters' header brings the platform's taCenter into this one.
namespace textalign {
enum { taLeft = 0, taCenter = 1, taRight = 2, taJustify = 3, taDistribute = 4 };
enum { tvTop = 0, tvCenter = 1, tvBottom = 2, tvSpread = 3 };
}  // namespace textalign

constexpr int kDefaultCharset = 1;  // fonts here carry no character set of their own

// ---- parameters and rows --------------------------------------------------------------------

struct TextParams {
    int CharHeight = 0;
    int ExternalLeading = 0;  // only with cxtfExternalLeading
    int RowHeight = 0;
    int EllipsisWidth = 0;  // "..." with cxtfEndEllipsis, else 0
    bool Bold = false;
    QChar BreakChar = u' ';
    int HorzAlign = textalign::taLeft;
    int VertAlign = textalign::tvTop;
    bool WordBreak = false, SingleLine = false, ExpandTabs = false, EndEllipsis = false, Patterned = false,
         EditControl = false, NoClip = false, AutoIndents = false, CharBreak = false, PreventLeftExceed = false,
         PreventTopExceed = false, CalcRect = false, CalcRowCount = false, HidePrefix = false,
         SpreadsheetSpaces = false;
    int MaxCharWidth = 0;
    int Charset = kDefaultCharset;
    int OnePixel = 1;  // the logical size of one device pixel
};

struct TextRowFormat {
    int Alignment = textalign::taLeft;
    bool BreakByWords = false;
    bool BreakByChars = false;
    bool CalcRect = false;
    bool EditControl = false;
    bool EndEllipsis = false;
    bool ExpandTabs = false;
    bool SpreadsheetSpaces = false;
    bool SingleLine = false;
    bool LastRowWithEllipsis = false;  // set for the row being broken
};

struct TcxTextRow {
    const QChar* Text = nullptr;  // into the rows' text
    int TextLength = 0;
    int TextWidth = 0;
    int TextHeight = 0;
    int BreakCount = 0;  // spaces and tabs a justified row spreads over
    int TextOriginX = 0;
    int TextOriginY = 0;
    int StartOffset = 0;  // of the first character in the whole text
};

using TcxDynamicTextRows = std::vector<TcxTextRow>;

constexpr int kInlineTextRows = 32;

// Laid-out rows: the first 32 inline, the rest in a dynamic array. Owns the text the rows point
// into when it was filled from a text it copied.
struct TcxTextRows {
    int Count = 0;
    QString Text;
    std::array<TcxTextRow, kInlineTextRows> Rows{};
    TcxDynamicTextRows DynamicRows;
};

int TextRowCount(const TcxTextRows& rows);
TcxTextRow& TextRowAt(TcxTextRows& rows, int index);
const TcxTextRow& TextRowAt(const TcxTextRows& rows, int index);
// Grows the dynamic array to n - 28 entries when it holds fewer than n - 32, and zeroes row n - 1.
void SetTextRowCount(TcxTextRows& rows, int n);
// Count 0 and no dynamic rows; the text stays.
void ClearTextRows(TcxTextRows& rows);
// The widest of the first min(Count, rowCount) rows.
int WidestTextRowWidth(const TcxTextRows& rows, int rowCount);

// ---- building -------------------------------------------------------------------------------

// Parameters from the flags and the context's font; `lineSpacing` scales the row height.
void TextParamsFromFlags(const platform::TDeviceContext& dc, unsigned flags, TextParams& params,
                         double lineSpacing = 1.0);
// Selects the canvas's font and objects first.
void TextParamsForCanvas(TcxCanvas& canvas, unsigned flags, TextParams& params, double lineSpacing = 1.0);

// Width and height of a run; with tabs expanded, stops every eight average character widths.
void MeasureTextRun(const platform::TDeviceContext& dc, const QChar* text, int length, TSize& size,
                    bool expandTabs);
// Measures runs for the row breaker (MeasureTextRun by default); `userData` is handed through.
using TcxMeasureTextRunProc = void (*)(const platform::TDeviceContext& dc, const QChar* text, int length,
                                       TSize& size, bool expandTabs, void* userData);

bool IsStartProhibitedChar(QChar c);
// A code unit of a far-east script: the CJK, kana and hangul blocks, or, for a far-east code page,
// any unit that code page writes with more than one byte.
bool IsFullWidthChar(int codePage, QChar c);
// The end of the word starting at `position` (see the row breaker), `end` at the end of the text.
int NextWordBreak(int codePage, const QChar* text, int position, int end);

// Breaks text[0, length) into rows in `rect`; maxRowCount 0 means no limit. True when all of it
// fits (always when measuring).
bool BuildTextRows(const platform::TDeviceContext& dc, const QChar* text, int length,
                   TcxMeasureTextRunProc measure, void* userData, int maxRowCount, int& rowCount,
                   TcxTextRows& rows, const TextParams& params, const TRect& rect);
// Copy the text into the rows first.
bool BuildTextRowsOnDC(const platform::TDeviceContext& dc, const QString& text, int maxRowCount, int& rowCount,
                       TcxTextRows& rows, const TextParams& params, const TRect& rect);
bool BuildTextRowsOnCanvas(TcxCanvas& canvas, const QString& text, int maxRowCount, int& rowCount,
                           TcxTextRows& rows, const TextParams& params, const TRect& rect);

void PositionTextRows(const platform::TDeviceContext& dc, const TRect& rect, const TextParams& params,
                      int rowCount, TcxTextRows& rows);

// Automatic indents (2 pixels a side), then the left and right indents, in device pixels.
void IndentTextRect(TRect& rect, const TextParams& params, int leftIndent, int rightIndent);
void UnindentTextRect(TRect& rect, const TextParams& params, int leftIndent, int rightIndent);

// ---- drawing --------------------------------------------------------------------------------

void DrawTextRowsHighlighted(platform::TDeviceContext& dc, const TRect& rect, const TextParams& params,
                             bool textDidNotFit, TColor highlightTextColor, TColor highlightBkColor,
                             int highlightLength, int highlightStart, int rowCount, TcxTextRows& rows);

// Lays out and draws (or measures into `rect`, or counts rows of) `text`. The answer is the row
// count when counting, else the height of the text, or the row count when that height is 0.
int DrawTextEngine(platform::TDeviceContext& dc, const QString& text, TRect& rect, double lineSpacing,
                   TColor textColor, int rightIndent, int leftIndent, int maxRowCount, TColor highlightTextColor,
                   TColor highlightBkColor, const platform::TFont* font, int highlightLength, int highlightStart,
                   unsigned flags);
// The engine on a canvas, in the font's colour (the canvas's font when none is given), with the
// highlight in the system's highlight colours.
int DrawMultilineText(TcxCanvas& canvas, const QString& text, TRect& rect, double lineSpacing, int rightIndent,
                      int leftIndent, int maxRowCount, int highlightLength, int highlightStart,
                      const platform::TFont* font, unsigned flags);

}  // namespace cx
