// Drawing helpers of the editors: solid fills, one-pixel frames and sides, arrow glyphs, glyphs
// in their enabled or disabled look, and the small conversions and messages the edit unit shares.
#pragma once

#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"

#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/Keys.h"

#include <vector>

namespace cx {

using platform::TColor;

// ---- solid fills ----------------------------------------------------------------------------

// A solid brush of the colour. Brushes are values here and filling with a colour needs none, so
// no cache of brushes is kept (bench/cx_edit.cpp measures why).
platform::TLogBrush SolidBrushOfColor(TColor color);
// clNone fills nothing, clDefault fills with the canvas's brush colour.
void FillRectWithColor(TcxCanvas& canvas, const TRect& rect, TColor color);
// The rectangle but the inner one: the four bands around it (left and right full height).
// Nothing when the rectangle is empty or equals the inner one; the whole rectangle when the
// inner one is empty.
void FillRectExcept(TcxCanvas& canvas, const TRect& rect, const TRect& inner, TColor color);

// ---- lines, frames and arrows ---------------------------------------------------------------

// One-pixel lines on the sides asked for (TcxBorders), left, right, top, bottom in that order;
// each side drawn takes one pixel off the rectangle.
void PaintRectSides(TcxCanvas& canvas, TRect& rect, TcxBorders sides, TColor color);
// A polyline with its last point. In brush mode every horizontal or vertical segment is filled
// as a one-pixel rectangle with both of its ends.
void DrawPolyLineSegments(TcxCanvas& canvas, const std::vector<TPoint>& points, bool brushMode, TColor color);
// One-pixel frames that then shrink the rectangle by a pixel on every side.
void PaintTwoColourFrame(TcxCanvas& canvas, TRect& rect, TColor leftTopColor, TColor rightBottomColor);
void PaintFrameShrinking(TcxCanvas& canvas, TRect& rect, TColor color);
// The arrow that fits an area: the base (odd) across the arrow, the height along it.
TSize ArrowSizeForArea(TSize area, TcxArrowDirection direction);
// Triangles of `size` rows (up, down) or columns (left, right), 2 * size - 1 wide, centred in
// the rectangle; a double arrow draws a second one right after the first. `offset` moves it one
// pixel right and down (a pressed button).
void PaintArrowGlyph(TcxCanvas& canvas, int size, const TRect& rect, TColor color, bool offset, bool doubleArrow,
                     TcxArrowDirection direction);

// ---- glyphs ---------------------------------------------------------------------------------

// The glyph at (x, y) with its transparent colour left out, greyed when disabled; where it is
// transparent, the background colour unless that is clNone.
void PaintGlyphOnCanvas(TcxCanvas& canvas, int x, int y, const platform::TBitmap& glyph, TColor backgroundColor,
                        bool enabled);
// Image `index` of the list at the rectangle's corner, on the background colour.
void PaintImageListGlyph(TcxCanvas& canvas, const platform::TCustomImageList& images, int index, bool enabled,
                         TColor backgroundColor, const TRect& rect);

// ---- text flags -----------------------------------------------------------------------------

// The editors' text-output flags.
enum TcxTextOutFlag : unsigned {
    cxtoVCenter = 1, cxtoRight = 2, cxtoSingleLine = 16, cxtoWordBreak = 32, cxtoCalcRect = 256, cxtoExpandTabs = 512
};
unsigned DrawTextFlagsFromTextOutFlags(unsigned flags);
unsigned TextOutFlagsFromDrawTextFlags(unsigned flags);

// ---- small routines of the edit unit --------------------------------------------------------

bool IsDecimalDigit(QChar c);
// NUL, Tab, line feed, form feed, carriage return and space.
bool IsBlankChar(QChar c);
bool IsRegionEmpty(const TcxRegion& region);
void UniteRegionWith(TcxRegion& region, const TcxRegion& other);
// Each dimension becomes the larger of the two.
void EnlargeSize(TSize& size, const TSize& other);
// The shift bit of a mouse button (left 8, right 16, middle 32).
platform::TShiftState MouseButtonShift(platform::TMouseButton button);
// 0 none, 1 left, 2 right, 3 middle, as TcxContainer::MouseButtonCode numbers them.
platform::TShiftState ShiftOfButtonCode(int code);
// The short form of a hint: the part before "|".
QString GetShortHint(const QString& hint);
// The first component on the owner chain (the persistent itself when it is one).
platform::TComponent* FindOwningComponent(const platform::TPersistent* persistent);

}  // namespace cx
