// Drawing helpers of the editors.
#include "controls/edit/cxEditPaintUtils.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace cx {

using platform::Bounds;
using platform::TShiftState;

// ---- solid fills ----------------------------------------------------------------------------

platform::TLogBrush SolidBrushOfColor(TColor color)
{
    // Only the style and the colour are set; the brush's other fields keep their default values.
    platform::TLogBrush brush;
    brush.Style = platform::TBrushStyle::bsSolid;
    brush.Color = color;
    return brush;
}

// Straight to the device context: no brush is made, selected or cached for a plain colour.
void FillRectWithColor(TcxCanvas& canvas, const TRect& rect, TColor color)
{
    // clDefault is not a concrete colour, so it goes through the canvas's own fill; every other
    // colour is written straight to the device context.
    if (color == platform::clDefault) return canvas.FillRectangleWithColor(rect, color);
    canvas.DeviceContext()->FillRect(rect, color);
}

void FillRectExcept(TcxCanvas& canvas, const TRect& rect, const TRect& inner, TColor color)
{
    // Paints the frame between rect and inner, assuming inner lies inside rect. Example: rect
    // (0,0,10,10) and inner (2,3,8,7) give the left strip (0,0,2,10), top (2,0,8,3), right
    // (8,0,10,10) and bottom (2,7,8,10); the side strips take full height, so no pixel is painted
    // twice.
    if (rect.IsEmpty() || rect == inner) return;
    if (inner.IsEmpty()) return FillRectWithColor(canvas, rect, color);
    FillRectWithColor(canvas, {rect.Left, rect.Top, inner.Left, rect.Bottom}, color);
    FillRectWithColor(canvas, {inner.Left, rect.Top, inner.Right, inner.Top}, color);
    FillRectWithColor(canvas, {inner.Right, rect.Top, rect.Right, rect.Bottom}, color);
    FillRectWithColor(canvas, {inner.Left, inner.Bottom, inner.Right, rect.Bottom}, color);
}

// ---- lines, frames and arrows ---------------------------------------------------------------

void PaintRectSides(TcxCanvas& canvas, TRect& rect, TcxBorders sides, TColor color)
{
    // Each chosen side becomes a one-pixel strip, and rect shrinks past it, so the caller is left
    // with the interior. Left and right go first at full height, so top and bottom lie between
    // them and corners are painted once. Example, all sides of (0,0,10,10): left (0,0,1,10), right
    // (9,0,10,10), top (1,0,9,1), bottom (1,9,9,10); rect ends as (1,1,9,9).
    if (sides & bLeft) {
        FillRectWithColor(canvas, {rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, color);
        ++rect.Left;
    }
    if (sides & bRight) {
        FillRectWithColor(canvas, {rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, color);
        --rect.Right;
    }
    if (sides & bTop) {
        FillRectWithColor(canvas, {rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
        ++rect.Top;
    }
    if (sides & bBottom) {
        FillRectWithColor(canvas, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color);
        --rect.Bottom;
    }
}

void DrawPolyLineSegments(TcxCanvas& canvas, const std::vector<TPoint>& points, bool brushMode, TColor color)
{
    // No points means nothing is drawn; a single point still reaches the final PutPixel.
    if (points.empty()) return;
    const TPoint last = points.back();
    if (brushMode) {
        for (size_t i = 1; i < points.size(); ++i) {
            const TPoint a = points[i - 1], b = points[i];
            // In brush mode each horizontal or vertical segment is filled as a rectangle that
            // takes in both end points: a (2,5) to b (7,5) fills (2,5,8,6). Diagonal segments are
            // not drawn at all in this mode.
            if (a.X != b.X && a.Y != b.Y) continue;  // only straight segments are filled
            FillRectWithColor(canvas,
                              {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1},
                              color);
        }
    } else if (points.size() > 1) {
        canvas.Pen().SetColor(color);
        canvas.DrawPolyline(points);
    }
    // The end point is set explicitly, so it is drawn whichever mode ran; in brush mode that pixel
    // is filled a second time with the same colour.
    canvas.PutPixel(last.X, last.Y, color);
}

void PaintTwoColourFrame(TcxCanvas& canvas, TRect& rect, TColor leftTopColor, TColor rightBottomColor)
{
    canvas.DrawTwoColorFrame(rect, leftTopColor, rightBottomColor);
    // Shrinks rect by the one-pixel frame just drawn, so repeated calls nest frames inward.
    rect.Inflate(-1, -1);
}

void PaintFrameShrinking(TcxCanvas& canvas, TRect& rect, TColor color) { PaintTwoColourFrame(canvas, rect, color, color); }

TSize ArrowSizeForArea(TSize area, TcxArrowDirection direction)
{
    // Example: area 16x12 gives min 12, (12-1)/2 = 5, odd, so base 5 and height 5/2+1 = 3, i.e.
    // 5x3 for up or down and 3x5 for left or right. An even result is raised by one so the arrow
    // has a single centre column: area 10 gives 4, which becomes 5.
    int base = (std::min(area.cx, area.cy) - 1) / 2;
    if (base % 2 == 0) ++base;
    const int height = base / 2 + 1;
    return direction == adUp || direction == adDown ? TSize{base, height} : TSize{height, base};
}

void PaintArrowGlyph(TcxCanvas& canvas, int size, const TRect& rect, TColor color, bool offset, bool doubleArrow,
                     TcxArrowDirection direction)
{
    // size is the row count of one triangle; its widest row is 2*size-1 pixels, and a double arrow
    // places two triangles end to end along the pointing direction.
    if (size <= 0) return;
    const int count = doubleArrow ? 2 : 1;
    const bool vertical = direction == adUp || direction == adDown;
    const int across = 2 * size - 1, along = count * size;
    const int blockWidth = vertical ? across : along, blockHeight = vertical ? along : across;
    // The block is centred in rect with integer halving, so an odd leftover puts the extra pixel
    // after the block; offset then moves the whole arrow one pixel right and down.
    int left = rect.Left + (rect.Width() - blockWidth) / 2;
    int top = rect.Top + (rect.Height() - blockHeight) / 2;
    if (offset) {
        ++left;
        ++top;
    }
    for (int triangle = 0; triangle < count; ++triangle) {
        const int start = triangle * size;
        for (int step = 0; step < size; ++step) {
            // Row (or column) `step` of the triangle: its half-width grows from the apex.
            const bool fromApex = direction == adUp || direction == adLeft;
            // Example, size 3 pointing up: rows 0, 1 and 2 have half-widths 0, 1 and 2, i.e. 1, 3
            // and 5 pixels. Down reverses the order so the widest row comes first; left and right
            // do the same with columns.
            const int half = fromApex ? step : size - 1 - step;
            const int centre = size - 1;
            if (vertical)
                FillRectWithColor(canvas, {left + centre - half, top + start + step, left + centre + half + 1, top + start + step + 1},
                                  color);
            else
                FillRectWithColor(canvas, {left + start + step, top + centre - half, left + start + step + 1, top + centre + half + 1},
                                  color);
        }
    }
}

// ---- glyphs ---------------------------------------------------------------------------------

void PaintGlyphOnCanvas(TcxCanvas& canvas, int x, int y, const platform::TBitmap& glyph, TColor backgroundColor,
                        bool enabled)
{
    // The glyph is placed at x,y at its own size. With clNone the background's Brush is left
    // unset, so no fill colour is handed on; the local brush whose address is taken lives until
    // the call returns.
    const TRect r = Bounds(x, y, glyph.Width(), glyph.Height());
    const platform::TLogBrush background = SolidBrushOfColor(backgroundColor);
    TcxGlyphBackground under;
    if (backgroundColor != platform::clNone) under.Brush = &background;
    PaintGlyphWithState(*canvas.DeviceContext(), r, r, enabled ? gdsNormal : gdsDisabled, nullptr, -1, &glyph,
                        platform::clNone, false, under);
}

void PaintImageListGlyph(TcxCanvas& canvas, const platform::TCustomImageList& images, int index, bool enabled,
                         TColor backgroundColor, const TRect& rect)
{
    // Only the top-left corner of rect is used; the size comes from the image list, so a larger
    // rect does not stretch the image.
    const TRect r = Bounds(rect.Left, rect.Top, images.Width(), images.Height());
    const platform::TLogBrush background = SolidBrushOfColor(backgroundColor);
    TcxGlyphBackground under;
    if (backgroundColor != platform::clNone) under.Brush = &background;
    PaintGlyphWithState(*canvas.DeviceContext(), r, r, enabled ? gdsNormal : gdsDisabled, &images, index, nullptr,
                        platform::clNone, false, under);
}

// ---- text flags -----------------------------------------------------------------------------

namespace {

// Library flag, DrawText flag.
constexpr std::pair<unsigned, unsigned> kTextFlagPairs[] = {
    {cxtoVCenter, platform::DT_VCENTER},         {cxtoRight, platform::DT_RIGHT},
    {cxtoSingleLine, platform::DT_SINGLELINE},   {cxtoWordBreak, platform::DT_WORDBREAK},
    {cxtoExpandTabs, platform::DT_EXPANDTABS},   {cxtoCalcRect, platform::DT_CALCRECT},
};

}  // namespace

// Only the six flags in the table are carried over; any other bit in flags is dropped, so a round
// trip through both functions keeps just these six.
unsigned DrawTextFlagsFromTextOutFlags(unsigned flags)
{
    unsigned result = 0;
    for (const auto& [library, drawText] : kTextFlagPairs)
        if (flags & library) result |= drawText;
    return result;
}

unsigned TextOutFlagsFromDrawTextFlags(unsigned flags)
{
    unsigned result = 0;
    for (const auto& [library, drawText] : kTextFlagPairs)
        if (flags & drawText) result |= library;
    return result;
}

// ---- small routines -------------------------------------------------------------------------

bool IsDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsBlankChar(QChar c)
{
    const char16_t u = c.unicode();
    // Counts NUL, tab, line feed, form feed, carriage return and space as blank; no other
    // character is.
    return u == 0 || u == 9 || u == 10 || u == 12 || u == 13 || u == 32;
}

// A region counts as empty when its bounding rectangle is empty.
bool IsRegionEmpty(const TcxRegion& region) { return region.BoundsRect().IsEmpty(); }

void UniteRegionWith(TcxRegion& region, const TcxRegion& other) { region.CombineWith(other, roAdd); }

void EnlargeSize(TSize& size, const TSize& other)
{
    // Takes the larger value per axis, so the result can match neither input: (3,8) with (5,2)
    // gives (5,8).
    size.cx = std::max(size.cx, other.cx);
    size.cy = std::max(size.cy, other.cy);
}

TShiftState MouseButtonShift(platform::TMouseButton button)
{
    switch (button) {
    case platform::TMouseButton::mbLeft: return platform::ssLeft;
    case platform::TMouseButton::mbRight: return platform::ssRight;
    case platform::TMouseButton::mbMiddle: return platform::ssMiddle;
    }
    // Any button outside the three cases yields an empty shift state.
    return 0;
}

TShiftState ShiftOfButtonCode(int code)
{
    constexpr TShiftState shifts[] = {0, platform::ssLeft, platform::ssRight, platform::ssMiddle};
    // Codes 1 to 3 map to left, right and middle; 0 and any out-of-range code, negative or too
    // large, give an empty state.
    return code >= 0 && code < int(std::size(shifts)) ? shifts[code] : 0;
}

QString GetShortHint(const QString& hint)
{
    // Only the first bar counts: "ButtonEdit|Represents..." gives "ButtonEdit" and "A|B|C" gives
    // "A". A hint with no bar is returned whole, and one that starts with a bar gives an empty
    // string.
    const int bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

platform::TComponent* FindOwningComponent(const platform::TPersistent* persistent)
{
    // Walks the owner chain starting with the object itself, so a component passed in is returned
    // as-is. The const_cast lets a non-const component come back from a const input; a null input
    // or a chain with no component gives nullptr.
    for (const platform::TPersistent* p = persistent; p; p = p->GetOwner())
        if (auto* component = dynamic_cast<const platform::TComponent*>(p))
            return const_cast<platform::TComponent*>(component);
    return nullptr;
}

}  // namespace cx
