// The drawing all painter styles share: arrows, crosses, check marks, chevrons, sort marks, grips,
// buttons, headers, footers, indicators, content areas, progress text, the clock, pages,
// splitters and track bars.
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeelPainters_p.h"

#include "controls/core/cxGeometry.h"
#include "platform/ImgList.h"
#include "platform/SysUtils.h"

#include <cmath>
#include <numbers>

namespace cx {

using namespace platform;

// ---- shared steps ---------------------------------------------------------------------------

namespace painters {

// Draws a solid one-pixel line and then sets its end pixel as well, so both endpoints are painted.
// The pen's colour, width and style stay changed on the canvas after the call.
void Line(TcxCanvas& canvas, TPoint from, TPoint to, TColor color)
{
    canvas.Pen().SetColor(color);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.MoveTo(from.X, from.Y);
    canvas.LineTo(to.X, to.Y);
    canvas.PutPixel(to.X, to.Y, color);  // the line leaves its end out
}

// Gives the pen and the brush the same colour so the outline matches the interior, and resets the
// pen to a solid line one pixel wide. The brush style is not set here, so the fill follows
// whatever style the brush already has.
void FilledPolygon(TcxCanvas& canvas, const std::vector<TPoint>& points, TColor color)
{
    canvas.Pen().SetColor(color);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Brush().SetColor(color);
    canvas.DrawPolygon(points);
}

// Builds draw-text flags from the alignment enums. The result holds one horizontal bit, one
// vertical bit, and either word break or single line. For example, taCenter, vaCenter, multiLine
// false and showEndEllipsis true give cxAlignHCenter | cxAlignVCenter | cxSingleLine |
// cxShowEndEllipsis. An enum value that none of the cases names adds no alignment bit.
unsigned TextFlags(TAlignment horz, TcxAlignmentVert vert, bool multiLine, bool showEndEllipsis)
{
    unsigned flags = 0;
    switch (horz) {
    case taLeftJustify: flags |= cxAlignLeft; break;
    case taRightJustify: flags |= cxAlignRight; break;
    case taCenter: flags |= cxAlignHCenter; break;
    }
    switch (vert) {
    case vaTop: flags |= cxAlignTop; break;
    case vaBottom: flags |= cxAlignBottom; break;
    case vaCenter: flags |= cxAlignVCenter; break;
    }
    flags |= multiLine ? cxWordBreak : cxSingleLine;
    if (showEndEllipsis) flags |= cxShowEndEllipsis;
    return flags;
}

// Returns before touching the canvas when the text is empty or the colour is clNone. Callers pass
// clNone to mean "no text". A null font keeps the canvas font, and clDefault keeps whatever font
// colour is then current. The brush is cleared so the text does not paint a box over the fill
// beneath it, and is set back to solid afterwards.
void DrawTextIn(TcxCanvas& canvas, const QString& text, const TRect& rect, unsigned flags, const TFont* font,
                TColor color, bool enabled)
{
    if (text.isEmpty() || color == clNone) return;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    if (font) canvas.AssignFont(*font);
    if (color != clDefault) canvas.Font().SetColor(color);
    canvas.DrawTextInRect(text, rect, flags, enabled);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

// Fills the rectangle with the checker bitmap for the pressed or unpressed look, and does nothing
// when no bitmap exists. The bitmap is detached afterwards and the brush is made solid, so later
// fills on the same canvas use a plain colour again.
void FillChecker(TcxCanvas& canvas, const TRect& rect, bool pressed)
{
    const TBitmap* bitmap = CheckerBrushBitmap(pressed);
    if (!bitmap) return;
    canvas.Brush().SetBitmap(bitmap);
    canvas.FillRectangle(rect);
    canvas.Brush().SetBitmap(nullptr);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

}  // namespace painters

using namespace painters;

// Returns the three corners of an arrow centred in r. Its depth is s = (span - 1) / 4 + 1, where
// the span is the width for up and down arrows and the height for left and right ones. Its base is
// 2s - 1. Example: rect (0,0,16,10) with adDown and no proportional trim gives s = 4, a 7x4 box at
// x = 4, y = 3, and the points (4,3), (10,3), (7,6).
std::array<TPoint, 3> TcxCustomLookAndFeelPainter::ArrowTrianglePoints(TRect r, TcxArrowDirection direction,
                                                                       bool proportional)
{
    // Proportional mode squares the rect by trimming the longer side equally from both ends. For
    // (0,0,16,10), d = 6 moves Left to 3 and Right to 13. When d is odd, the integer halves leave
    // the rect one pixel longer than square.
    if (proportional) {
        const int d = r.Width() - r.Height();
        if (d > 0) {
            r.Left += d / 2;
            r.Right -= d / 2;
        } else {
            r.Top += -d / 2;
            r.Bottom -= -d / 2;
        }
    }
    const bool vertical = direction == adUp || direction == adDown;
    // s is at least 1 for any span of one pixel or more, so the smallest arrow is a single pixel.
    const int s = (vertical ? r.Width() - 1 : r.Height() - 1) / 4 + 1;
    const int bw = vertical ? 2 * s - 1 : s, bh = vertical ? s : 2 * s - 1;
    const int x = (r.Left + r.Right - bw) / 2, y = MulDiv(r.Top + r.Bottom - bh, 1, 2);
    const int right = x + bw - 1, bottom = y + bh - 1;
    switch (direction) {
    case adUp: return {TPoint{x, bottom}, TPoint{right, bottom}, TPoint{x + s - 1, y}};
    case adDown: return {TPoint{x, y}, TPoint{right, y}, TPoint{x + s - 1, bottom}};
    case adLeft: return {TPoint{right, y}, TPoint{right, bottom}, TPoint{x, y + s - 1}};
    // adRight leaves the switch and takes the final return, and so does any value that no case
    // names.
    case adRight: break;
    }
    return {TPoint{x, y}, TPoint{x, bottom}, TPoint{right, y + s - 1}};
}

// Draws a minus for an expanded node and a plus for a collapsed one. The arm half-length is (width
// - 4) / 2, so each bar is 2 * half + 1 pixels long: width 9 gives half 2 and 5-pixel bars. Only
// the width sizes both bars, and the height is not checked.
void TcxCustomLookAndFeelPainter::DrawPlusMinusCross(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                     TColor color) const
{
    const int cx = (rect.Left + rect.Right) / 2, cy = (rect.Top + rect.Bottom) / 2;
    const int half = (rect.Width() - 4) / 2;
    // C++ division truncates toward zero, so widths 0 to 2 give a negative half and draw nothing,
    // while width 3 gives half 0 and a single dot (two dots for the plus).
    if (half < 0) return;
    Fill(canvas, {cx - half, cy, cx + half + 1, cy + 1}, color);
    if (!expanded) Fill(canvas, {cx, cy - half, cx + 1, cy + half + 1}, color);
}

// Draws two stacked chevrons, each two strokes thick, in a 7x8 box centred in rect. They point up
// when expanded and down when collapsed. The pen colour and width stay set on the canvas
// afterwards.
void TcxCustomLookAndFeelPainter::DrawGroupChevrons(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                    TColor color) const
{
    canvas.Pen().SetColor(color);
    canvas.Pen().SetWidth(1);
    const int x0 = (rect.Left + rect.Right - 7) / 2, y0 = (rect.Top + rect.Bottom - 8) / 2;
    // Rows y0 and y0+1 form the first chevron and rows y0+4 and y0+5 the second, which leaves a
    // two-row gap between them.
    const int rows[4] = {y0, y0 + 1, y0 + 4, y0 + 5};
    // c flips the vertical direction. When expanded, rows move down by 3 and the apex sits 3 above
    // the row (pointing up). When collapsed, the apex sits 3 below it (pointing down).
    const int c = expanded ? 1 : -1;
    for (int i = 0; i < 4; ++i) {
        // f alternates between the two strokes of a pair and nudges their ends by one pixel, so
        // the doubled stroke joins along the diagonal instead of leaving a staircase gap.
        int f = i % 2;
        if (!expanded) f = 1 - f;
        const int y = expanded ? rows[i] + 3 : rows[i];
        canvas.DrawPolyline({{x0 + f, y - c * f}, {x0 + 3, y - 3 * c}, {x0 + 7 - f, y + c * (1 - f)}});
    }
}

// An isosceles triangle whose slanted sides step one column every two rows; the sides facing up
// and left are dark, those facing down and right light.
void TcxCustomLookAndFeelPainter::DrawSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending,
                                               TColor lightColor, TColor darkColor) const
{
    // The mark's size comes from SortMarkDimensions and is centred in rect. With a height of 1 or
    // less there is no slanted row to draw, so nothing is painted.
    const TSize size = SortMarkDimensions();
    const int w = size.cx, h = size.cy;
    if (w <= 0 || h <= 1) return;
    const int x = (rect.Left + rect.Right - w) / 2, y = (rect.Top + rect.Bottom - h) / 2;
    const int apexLeft = x + (w - 1) / 2, apexRight = x + w / 2;  // two apex columns when w is even
    // Row i of the slanted sides sits o = (i + 1) / 2 columns out from the apex, capped at the box
    // edge. For w = 7 and h = 5 (apex column 3), rows 0 to 3 use offsets 0, 1, 1, 2, and row 4 is
    // the base. With an odd w, row 0 puts both colours on one pixel and the light colour, drawn
    // second, wins.
    for (int i = 0; i < h - 1; ++i) {
        const int o = std::min((i + 1) / 2, apexLeft - x);
        // Ascending puts the apex on the top row and the base at the bottom. Descending mirrors
        // this vertically.
        const int row = ascending ? y + i : y + h - 1 - i;
        canvas.PutPixel(apexLeft - o, row, darkColor);
        canvas.PutPixel(apexRight + o, row, lightColor);
    }
    const int baseRow = ascending ? y + h - 1 : y;
    // The base faces down when ascending and so takes the light colour. When descending it is the
    // top edge and takes the dark colour.
    Fill(canvas, {x, baseRow, x + w, baseRow + 1}, ascending ? lightColor : darkColor);
}

// Draws filled clWindowText triangles inside a header. Bit 1 of arrows adds a left-pointing one
// arrowOffset in from the left edge, and bit 2 adds a right-pointing one arrowOffset in from the
// right edge. Other bits are ignored.
void TcxCustomLookAndFeelPainter::DrawHeaderNavigationArrows(TcxCanvas& canvas, const TRect& rect, int arrows,
                                                             int arrowOffset) const
{
    TRect r = rect;
    // The area drops by BorderWidth at the top and loses one more pixel at the top and bottom, so
    // the arrows stay clear of the header border.
    r.Top += BorderWidth();
    r.Inflate(0, -1);
    int h = r.Height() / 2;
    // The height is forced odd so the triangle has a one-pixel tip on the centre row. A 20-pixel
    // area gives h = 10, which becomes 11, so half = 5 and the tip reaches 6 pixels out from the
    // base.
    if (h % 2 == 0) ++h;
    const int cy = (r.Top + r.Bottom) / 2, half = h / 2, tip = h / 2 + 1;
    if (arrows & 1) {
        const int xs = r.Left + arrowOffset - 1;
        // The base is the vertical edge at xs, and the tip lies tip pixels further left, on the
        // centre row cy.
        FilledPolygon(canvas, {{xs, cy - half}, {xs, cy + half}, {xs - tip, cy}}, clWindowText);
    }
    if (arrows & 2) {
        const int xs = r.Right - arrowOffset;
        FilledPolygon(canvas, {{xs, cy - half}, {xs, cy + half}, {xs + tip, cy}}, clWindowText);
    }
}

// ---- backgrounds and content ----------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintBackground(TcxCanvas& canvas, const TRect& rect, bool transparent,
                                                  TColor color, const TBitmap* bitmap) const
{
    // An opaque call fills with color and ignores the bitmap. A transparent call tiles the bitmap
    // only when it has content, and otherwise paints nothing, so what is already on the canvas
    // shows through.
    if (!transparent) {
        Fill(canvas, rect, color);
    } else if (bitmap && !bitmap->Empty()) {
        canvas.FillRectangle(rect, bitmap);
    }
}

// Paints exactly what PaintBackground paints, including nothing at all for a transparent call
// without a bitmap.
void TcxCustomLookAndFeelPainter::PaintAreaBackground(TcxCanvas& canvas, const TRect& rect, bool transparent,
                                                      TColor color, const TBitmap* bitmap) const
{
    PaintBackground(canvas, rect, transparent, color, bitmap);
}

// Same rule as PaintBackground: fill when opaque, tile a non-empty bitmap when transparent,
// otherwise leave the canvas as it is.
void TcxCustomLookAndFeelPainter::PaintFilterPanelBackground(TcxCanvas& canvas, const TRect& rect, bool transparent,
                                                             TColor color, const TBitmap* bitmap) const
{
    PaintBackground(canvas, rect, transparent, color, bitmap);
}

// Draws a downward triangle half as wide as rect, centred. The width is made odd so the tip falls
// on one centre column. Example: rect width 12 gives w = 6, which becomes 7, and h = 4, with the
// tip at x0 + 3.
void TcxCustomLookAndFeelPainter::PaintDownArrowMark(TcxCanvas& canvas, const TRect& rect, TColor color) const
{
    int w = rect.Width() / 2;
    if (w % 2 == 0) ++w;
    const int h = w / 2 + 1;
    const int x0 = (rect.Left + rect.Right - w) / 2, y0 = MulDiv(rect.Top + rect.Bottom - h, 1, 2);
    FilledPolygon(canvas, {{x0, y0}, {x0 + w - 1, y0}, {x0 + w / 2, y0 + h - 1}}, color);
}

// The background event is tried first. Only when it is absent or returns false does the plain fill
// run, so a handler that draws its own background must return true or its work is covered. The
// button state and the last flag are not used here.
void TcxCustomLookAndFeelPainter::PaintContentArea(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                                   TcxButtonState, TAlignment alignmentHorz,
                                                   TcxAlignmentVert alignmentVert, bool multiLine,
                                                   bool showEndEllipsis, const QString& text, const TFont* font,
                                                   TColor textColor, TColor backgroundColor,
                                                   const TcxDrawBackgroundEvent& onDrawBackground, bool) const
{
    if (!onDrawBackground || !onDrawBackground(canvas, rect)) Fill(canvas, rect, backgroundColor);
    // Text goes in textRect, not in rect, so callers can inset text from the filled area. An empty
    // text or a clNone colour draws only the background.
    DrawTextIn(canvas, text, textRect, TextFlags(alignmentHorz, alignmentVert, multiLine, showEndEllipsis), font,
               textColor);
}

// A window background here is always the button-face system colour, whatever the style.
void TcxCustomLookAndFeelPainter::PaintWindowBackground(TcxCanvas& canvas, const TRect& rect) const
{
    Fill(canvas, rect, clBtnFace);
}

// ---- arrows and buttons ---------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintArrow(TcxCanvas& canvas, const TRect& rect, TcxArrowDirection direction,
                                             TColor color) const
{
    // Proportional trimming keeps the arrow's shape when rect is far from square.
    const auto p = ArrowTrianglePoints(rect, direction, true);
    FilledPolygon(canvas, {p[0], p[1], p[2]}, color);
}

void TcxCustomLookAndFeelPainter::PaintArrowButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                   TcxArrowDirection direction, bool withBorder) const
{
    // With a border, PaintArrowButtonFrame fills the face and then draws the border. Without one,
    // only the face is filled, so the glyph is drawn on a plain face either way.
    if (withBorder)
        PaintArrowButtonFrame(canvas, rect, state);
    else
        Fill(canvas, rect, ButtonFaceColor(state));
    // No proportional trim here, so the arrow scales with the rect's full width or height.
    const auto p = ArrowTrianglePoints(rect, direction, false);
    FilledPolygon(canvas, {p[0], p[1], p[2]}, ButtonGlyphColor(state));
}

void TcxCustomLookAndFeelPainter::PaintArrowButtonFrame(TcxCanvas& canvas, const TRect& rect,
                                                        TcxButtonState state) const
{
    // The face is filled first and the border drawn over it, so border pixels are never covered by
    // the fill.
    Fill(canvas, rect, ButtonFaceColor(state));
    PaintButtonBorder(canvas, rect, state);
}

void TcxCustomLookAndFeelPainter::PaintStateArrow(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                  TcxArrowDirection direction) const
{
    TRect r = rect;
    // A pressed arrow moves right and down by ButtonCaptionShift, matching the caption shift in
    // PaintButton.
    if (state == cxbsPressed) r.Offset(ButtonCaptionShift(), ButtonCaptionShift());
    // A disabled arrow is embossed: a highlight copy one pixel down-right, then the shadow copy on
    // top. The order matters, because only the highlight's lower-right rim remains visible.
    if (state == cxbsDisabled) {
        PaintArrow(canvas, OffsetRect(r, 1, 1), direction, clBtnHighlight);
        PaintArrow(canvas, r, direction, clBtnShadow);
    } else {
        PaintArrow(canvas, r, direction, ButtonGlyphColor(state));
    }
}

// The border is drawn first and then the face is filled inside ButtonBorderWidth, so the fill
// never covers the border. clDefault face and text colours are replaced by the state's button
// colours. A null font means the caption uses the canvas's current font.
void TcxCustomLookAndFeelPainter::PaintButton(TcxCanvas& canvas, const TRect& rect, const QString& caption,
                                              TcxButtonState state, bool drawBorder, TColor faceColor,
                                              TColor textColor, bool wordWrap, bool) const
{
    TRect r = rect;
    if (drawBorder) {
        PaintButtonBorder(canvas, r, state);
        r = Deflated(r, ButtonBorderWidth(state));
    }
    Fill(canvas, r, faceColor == clDefault ? ButtonFaceColor(state) : faceColor);
    if (textColor == clDefault) textColor = ButtonGlyphColor(state);
    // These two steps adjust the text box height. An odd height loses a pixel at the bottom, and a
    // box under 18 pixels then gains one at the top. Example: 15 becomes 14 and then 15 again, but
    // starting one row higher, which lifts centred text by about half a pixel.
    if (r.Height() % 2 != 0) --r.Bottom;
    if (r.Height() < 18) --r.Top;
    if (state == cxbsPressed) r.Offset(ButtonCaptionShift(), ButtonCaptionShift());
    const unsigned flags = cxAlignHCenter | cxAlignVCenter | cxShowPrefix | (wordWrap ? cxWordBreak : cxSingleLine);
    // Passing state != cxbsDisabled lets DrawTextInRect draw the caption in its disabled look for
    // disabled buttons.
    DrawTextIn(canvas, caption, r, flags, nullptr, textColor, state != cxbsDisabled);
}

void TcxCustomLookAndFeelPainter::PaintGroupedButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                     int, int, TColor) const
{
    // The two ints and the colour are ignored, so a grouped button looks like a captionless normal
    // button.
    PaintButton(canvas, rect, {}, state);
}

void TcxCustomLookAndFeelPainter::PaintToolBarButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    // A toolbar button is a captionless PaintButton in the given state.
    PaintButton(canvas, rect, {}, state);
}

// The chevrons are drawn upright into an off-screen bitmap, the bitmap is rotated, and then only
// its non-face pixels are copied over an already painted button. For raPlus90 on a 20x40 rect, w
// and h swap to a 40x20 bitmap, which after rotation is 20x40 again.
void TcxCustomLookAndFeelPainter::PaintRotatedGroupExpandButton(TcxCanvas& canvas, const TRect& rect,
                                                                TcxButtonState state, bool expanded,
                                                                TcxRotationAngle rotation) const
{
    PaintButton(canvas, rect, {}, state);
    const bool turned = rotation == raPlus90 || rotation == raMinus90;
    const int w = turned ? rect.Height() : rect.Width(), h = turned ? rect.Width() : rect.Height();
    // A rect with no area stops after the button, since a bitmap cannot be built for it.
    if (w <= 0 || h <= 0) return;
    const TColor face = ButtonFaceColor(state);
    TBitmap bitmap(w, h, TPixelFormat::pf32bit);
    TcxCanvas bitmapCanvas(&bitmap.Canvas());
    Fill(bitmapCanvas, {0, 0, w, h}, face);
    DrawGroupChevrons(bitmapCanvas, {0, 0, w, h}, expanded, ButtonGlyphColor(state));
    TcxCanvas::RotateBitmap(bitmap, rotation);
    // Only the chevrons go over the button; its border stays.
    const QRgb faceRgb = ColorToQRgb(face) | 0xFF000000u;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const QRgb pixel = bitmap.Image().pixel(x, y) | 0xFF000000u;
            // Copies one pixel at a time with PutPixel, so the cost grows with the rect's area.
            if (pixel != faceRgb) canvas.PutPixel(rect.Left + x, rect.Top + y, QRgbToColor(pixel));
        }
}

void TcxCustomLookAndFeelPainter::PaintGroupBoxExpandButton(TcxCanvas& canvas, const TRect& rect,
                                                            TcxButtonState state, bool expanded,
                                                            TcxRotationAngle rotation) const
{
    // The group box button is the rotated group expand button with the same arguments.
    PaintRotatedGroupExpandButton(canvas, rect, state, expanded, rotation);
}

void TcxCustomLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                         TcxButtonState state) const
{
    // Unrotated form: button first, then the chevrons directly on the canvas with the state's
    // glyph colour.
    PaintButton(canvas, rect, {}, state);
    DrawGroupChevrons(canvas, rect, expanded, ButtonGlyphColor(state));
}

void TcxCustomLookAndFeelPainter::PaintSmallExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                         TColor frameColor, TColor fillColor) const
{
    // One-pixel frame and then an optional fill inside it. clDefault leaves whatever is under the
    // inner area. The cross is always clBtnText, whatever frameColor is.
    Frame(canvas, rect, frameColor);
    const TRect inside = Deflated(rect, 1);
    if (fillColor != clDefault) Fill(canvas, inside, fillColor);
    DrawPlusMinusCross(canvas, inside, expanded, clBtnText);
}

void TcxCustomLookAndFeelPainter::PaintFilterCloseButton(TcxCanvas& canvas, const TRect& rect,
                                                         TcxButtonState state) const
{
    PaintButtonBorder(canvas, rect, state);
    // The face is inset by the normal state's border width in every state, so the face area does
    // not change size when the button is pressed.
    const TRect r = Deflated(rect, ButtonBorderWidth(cxbsNormal));
    Fill(canvas, r, ButtonFaceColor(state));
    // The cross spans n pixels, half the width from FilterCloseButtonDimensions, and an even n
    // drops by one. A width of 12 gives 6, which becomes 5, and a width of 14 gives 7, which
    // stays. The cross is centred on the whole rect.
    int n = FilterCloseButtonDimensions().cx / 2;
    if (n % 2 == 0) --n;
    int x = (rect.Left + rect.Right - n) / 2, y = (rect.Top + rect.Bottom - n) / 2;
    // The glyph moves one pixel down-right when ButtonGlyphState reports pressed, which need not
    // match state itself.
    if (ButtonGlyphState(state) == cxbsPressed) {
        ++x;
        ++y;
    }
    canvas.Pen().SetColor(ButtonGlyphColor(state));
    // Each diagonal is drawn twice, one column apart, to make it two pixels thick. LineTo leaves
    // out its end point, so each stroke covers n pixels. The pen width is not set here.
    for (int dx = 0; dx < 2; ++dx) {
        canvas.MoveTo(x + dx, y);
        canvas.LineTo(x + dx + n, y + n);
        canvas.MoveTo(x + dx, y + n - 1);
        canvas.LineTo(x + dx + n, y - 1);
    }
}

// ---- check boxes and radio buttons ----------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintCheckBoxFace(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                    bool checked, TColor markColor) const
{
    // The face is filled only while the canvas brush is solid. A caller that set a clear brush
    // keeps its own background under the mark.
    if (canvas.Brush().Style() == TBrushStyle::bsSolid) Fill(canvas, rect, CheckBoxFaceColor(state));
    if (!checked) return;
    // The check mark is three stacked polylines: a short arm down to the vertex at xm, then a long
    // arm up and to the right. Example: a 13x13 rect at (0,0) gives X = 11, Y = 9 and xm = 5. The
    // first stroke runs (1,5) to (5,9) to (12,0), and the next two run one and two rows lower.
    const int X = rect.Width() - 2, Y = rect.Height() - 4;
    const int xm = (rect.Left + rect.Right) / 2 - 1;
    canvas.Pen().SetColor(markColor);
    canvas.Pen().SetWidth(1);
    for (int d = 0; d < 3; ++d) {
        const int yb = (rect.Top + rect.Bottom + Y) / 2 - 2 + d;
        canvas.DrawPolyline({{xm + 1 - X / 2, yb - Y / 2}, {xm, yb}, {xm + 2 + X / 2, yb - Y}});
    }
}

void TcxCustomLookAndFeelPainter::PaintCheckBox(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                TcxCheckBoxState checkState) const
{
    // The border is drawn first and the face fills the area inside CheckBoxBorderWidth, so the two
    // never overlap.
    PaintCheckBoxBorder(canvas, rect, state);
    // The third state shows the mark greyed: without it a grayed box would read as unchecked.
    const TColor mark = state == cxbsDisabled || checkState == cbsGrayed ? clGrayText : clBtnText;
    PaintCheckBoxFace(canvas, Deflated(rect, CheckBoxBorderWidth()), state, checkState != cbsUnchecked, mark);
}

void TcxCustomLookAndFeelPainter::PaintBooleanCheckBox(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                       bool checked) const
{
    // The bool only picks between checked and unchecked, so the greyed state cannot be reached
    // here.
    PaintCheckBox(canvas, rect, state, checked ? cbsChecked : cbsUnchecked);
}

void TcxCustomLookAndFeelPainter::PaintFilterActivateButton(TcxCanvas& canvas, const TRect& rect,
                                                            TcxButtonState state, bool checked) const
{
    // The filter activate button is drawn as an ordinary check box.
    PaintCheckBox(canvas, rect, state, checked ? cbsChecked : cbsUnchecked);
}

void TcxCustomLookAndFeelPainter::PaintRadioButton(TcxCanvas& canvas, int x, int y, TcxButtonState state,
                                                   bool checked, bool highlighted, TColor backgroundColor,
                                                   bool focused) const
{
    // Drawing goes through a radio button image list shared across painters. When
    // SharedRadioButtonImages returns null, nothing is drawn. The list is told the painter kind so
    // it can pick images that match the style.
    if (TcxRadioButtonImageList* images = SharedRadioButtonImages())
        images->Draw(canvas, x, y, backgroundColor, KindOfPainterStyle(PainterStyle()), state, checked, highlighted,
                     focused);
}

void TcxCustomLookAndFeelPainter::PaintLabelLine(TcxCanvas& canvas, const TRect& rect, TColor leftTopColor,
                                                 TColor rightBottomColor, bool vertical) const
{
    // clDefault colours become the shadow and highlight system colours. A vertical line uses the
    // rect's left and right sides, and a horizontal one its top and bottom.
    if (leftTopColor == clDefault) leftTopColor = clBtnShadow;
    if (rightBottomColor == clDefault) rightBottomColor = clBtnHighlight;
    TwoColorFrame(canvas, rect, leftTopColor, rightBottomColor, vertical ? bLeft | bRight : bTop | bBottom);
}

// ---- headers --------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintHeader(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                              TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                              TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                              bool multiLine, bool showEndEllipsis, const QString& text,
                                              const TFont* font, TColor textColor, TColor backgroundColor,
                                              const TcxDrawBackgroundEvent& onDrawBackground, bool, bool) const
{
    // The border goes first and the content area is limited to HeaderContentBounds, so the fill
    // does not cover the border. The last two flags are ignored in this class.
    PaintHeaderBorder(canvas, rect, neighbors, borders);
    PaintContentArea(canvas, HeaderContentBounds(rect, borders), textRect, state, alignmentHorz, alignmentVert,
                     multiLine, showEndEllipsis, text, font, textColor, backgroundColor, onDrawBackground);
}

void TcxCustomLookAndFeelPainter::PaintHeaderPlain(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                                   TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                                   TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                   bool multiLine, bool showEndEllipsis, const QString& text,
                                                   const TFont* font, TColor textColor, TColor backgroundColor,
                                                   const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // A plain header passes false for both trailing flags and draws nothing else.
    PaintHeader(canvas, rect, textRect, neighbors, borders, state, alignmentHorz, alignmentVert, multiLine,
                showEndEllipsis, text, font, textColor, backgroundColor, onDrawBackground, false, false);
}

void TcxCustomLookAndFeelPainter::PaintInvertedArea(TcxCanvas& canvas, const TRect& rect) const
{
    // Inverts whatever is already in rect, so painting the same rect twice restores it.
    canvas.InvertArea(rect);
}

void TcxCustomLookAndFeelPainter::PaintHeaderControlSection(TcxCanvas& canvas, const TRect& rect,
                                                            const TRect& textRect, TcxNeighbors, TcxBorders borders,
                                                            TcxButtonState state, TAlignment alignmentHorz,
                                                            TcxAlignmentVert alignmentVert, bool multiLine,
                                                            bool showEndEllipsis, const QString& text,
                                                            const TFont* font, TColor textColor,
                                                            TColor backgroundColor) const
{
    // The neighbors argument is ignored here. Both the content bounds and the text bounds are
    // worked out from the state, after the border is drawn.
    PaintHeaderControlSectionBorder(canvas, rect, borders, state);
    PaintHeaderControlSectionContent(canvas, HeaderControlSectionContentBounds(rect, state), textRect, state,
                                     alignmentHorz, alignmentVert, multiLine, showEndEllipsis, text, font,
                                     textColor, backgroundColor);
}

void TcxCustomLookAndFeelPainter::PaintHeaderControlSectionContent(TcxCanvas& canvas, const TRect& rect,
                                                                   const TRect& textRect, TcxButtonState state,
                                                                   TAlignment alignmentHorz,
                                                                   TcxAlignmentVert alignmentVert, bool multiLine,
                                                                   bool showEndEllipsis, const QString& text,
                                                                   const TFont* font, TColor textColor,
                                                                   TColor backgroundColor) const
{
    // A solid fill first, then the text in bounds adjusted for the state.
    Fill(canvas, rect, backgroundColor);
    PaintHeaderControlSectionText(canvas, HeaderControlSectionTextBounds(textRect, state), state, alignmentHorz,
                                  alignmentVert, multiLine, showEndEllipsis, text, font, textColor);
}

void TcxCustomLookAndFeelPainter::PaintHeaderControlSectionText(TcxCanvas& canvas, const TRect& textRect,
                                                                TcxButtonState state, TAlignment alignmentHorz,
                                                                TcxAlignmentVert alignmentVert, bool multiLine,
                                                                bool showEndEllipsis, const QString& text,
                                                                const TFont* font, TColor textColor) const
{
    const unsigned flags = TextFlags(alignmentHorz, alignmentVert, multiLine, showEndEllipsis);
    // Disabled text is embossed like a disabled arrow. A highlight copy goes one pixel down-right
    // and the shadow copy over it, and textColor is ignored in this case.
    if (state == cxbsDisabled) {
        DrawTextIn(canvas, text, OffsetRect(textRect, 1, 1), flags, font, clBtnHighlight);
        DrawTextIn(canvas, text, textRect, flags, font, clBtnShadow);
    } else {
        DrawTextIn(canvas, text, textRect, flags, font, textColor);
    }
}

void TcxCustomLookAndFeelPainter::PaintThreePartStrip(TcxCanvas& canvas, const TRect& rect,
                                                      const TcxViewParams& viewParams, TColor middleColor,
                                                      int endWidth) const
{
    // Both end caps use the view's bitmap and colour with no frame (width 0, clNone). The middle
    // is a solid fill. Example: a rect 100 wide with endWidth 10 gets caps on columns 0 to 9 and
    // 90 to 99, and middleColor on columns 10 to 89.
    const TcxBrushRecord brush{viewParams.Bitmap, viewParams.Color};
    canvas.FrameAndFillRectangle({rect.Left, rect.Top, rect.Left + endWidth, rect.Bottom}, brush, false, 0, clNone, 0);
    canvas.FrameAndFillRectangle({rect.Right - endWidth, rect.Top, rect.Right, rect.Bottom}, brush, false, 0, clNone,
                                 0);
    Fill(canvas, {rect.Left + endWidth, rect.Top, rect.Right - endWidth, rect.Bottom}, middleColor);
}

// ---- items ----------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintItemFill(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                bool) const
{
    // Only the pressed state uses the selection colour. The hot and normal states share the item
    // face colour, and the trailing flag is ignored.
    Fill(canvas, rect, state == cxbsPressed ? SelectionColor() : ItemFaceColor());
}

void TcxCustomLookAndFeelPainter::PaintItemFrame(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                 TcxBorders sides) const
{
    // Only the hot state frames in the selection colour, and every other state uses clBtnShadow.
    // sides limits which edges are drawn.
    Frame(canvas, rect, state == cxbsHot ? SelectionColor() : clBtnShadow, sides);
}

void TcxCustomLookAndFeelPainter::PaintItemBox(TcxCanvas& canvas, const TRect& rect, bool, TcxButtonState state) const
{
    // Framed on all four sides, with the inside one pixel in filled in the selection colour when
    // hot.
    PaintItemFrame(canvas, rect, state, cxBordersAllSides);
    Fill(canvas, Deflated(rect, 1), state == cxbsHot ? SelectionColor() : ItemFaceColor());
}

void TcxCustomLookAndFeelPainter::PaintItemFace(TcxCanvas& canvas, const TRect& rect, bool, TcxButtonState state,
                                                TcxBorders sides) const
{
    PaintItemFrame(canvas, rect, state, sides);
    // The fill is inset only on the framed sides, so an edge without a frame line gets face colour
    // right up to the rect boundary.
    Fill(canvas, DeflatedSides(rect, 1, sides), ItemFaceColor());
}

// ---- footers --------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintFooterOutline(TcxCanvas& canvas, const TRect& rect, TcxBorders) const
{
    // The top FooterLineWidth rows get the footer line and the rest gets the footer border. The
    // borders argument is ignored.
    PaintFooterLine(canvas, {rect.Left, rect.Top, rect.Right, rect.Top + FooterLineWidth()});
    PaintFooterBorder(canvas, {rect.Left, rect.Top + FooterLineWidth(), rect.Right, rect.Bottom});
}

void TcxCustomLookAndFeelPainter::PaintFooterLine(TcxCanvas& canvas, const TRect& rect) const
{
    Fill(canvas, rect, FooterLineColor());
}

void TcxCustomLookAndFeelPainter::PaintFooterCell(TcxCanvas& canvas, const TRect& rect, TAlignment alignmentHorz,
                                                  TcxAlignmentVert alignmentVert, bool multiLine, const QString& text,
                                                  const TFont* font, TColor textColor, TColor backgroundColor,
                                                  const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // The border is drawn before the content, which is then limited to the bounds returned by
    // FooterCellContentBounds.
    PaintFooterCellBorder(canvas, rect);
    PaintFooterCellContent(canvas, rect, alignmentHorz, alignmentVert, multiLine, text, font, textColor,
                           backgroundColor, onDrawBackground);
}

void TcxCustomLookAndFeelPainter::PaintFooterCellContent(TcxCanvas& canvas, const TRect& rect,
                                                         TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                         bool multiLine, const QString& text, const TFont* font,
                                                         TColor textColor, TColor backgroundColor,
                                                         const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // Footer cells always paint as the normal state and never show an end ellipsis.
    PaintContentArea(canvas, FooterCellContentBounds(rect), FooterCellTextBounds(rect), cxbsNormal, alignmentHorz,
                     alignmentVert, multiLine, false, text, font, textColor, backgroundColor, onDrawBackground);
}

void TcxCustomLookAndFeelPainter::PaintFooterArea(TcxCanvas& canvas, const TRect& rect,
                                                  const TcxViewParams& viewParams) const
{
    // An empty rect returns early. Otherwise the view bitmap or colour fills it with no frame.
    if (rect.IsEmpty()) return;
    canvas.FrameAndFillRectangle(rect, {viewParams.Bitmap, viewParams.Color}, false, 0, clNone, 0);
}

// ---- indicators, scroll bars, grips ---------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintGripLines(TcxCanvas& canvas, const TRect& rect, TColor color) const
{
    // Five rows two pixels apart, spanning 9 rows centred in rect. Rows 0, 2 and 4 also get a dot
    // at Left+3, and every row gets a line from Left+5 to Right-3. Example: Top 0 and Bottom 20
    // give rows 5, 7, 9, 11 and 13.
    const int y0 = (rect.Top + rect.Bottom - 9) / 2;
    for (int i = 0; i < 5; ++i) {
        const int y = y0 + 2 * i;
        if (i % 2 == 0) canvas.PutPixel(rect.Left + 3, y, color);
        Fill(canvas, {rect.Left + 5, y, rect.Right - 3, y + 1}, color);
    }
}

void TcxCustomLookAndFeelPainter::PaintIndicatorImage(TcxCanvas& canvas, const TRect& rect,
                                                      TcxIndicatorKind kind) const
{
    // ikNone skips the lookup. A missing or null image draws nothing, and the image is centred in
    // rect.
    const QImage* image = kind == ikNone ? nullptr : IndicatorImage(kind);
    if (!image || image->isNull()) return;
    const int x = (rect.Left + rect.Right - image->width()) / 2, y = (rect.Top + rect.Bottom - image->height()) / 2;
    // White is the transparent colour of the indicator pictures.
    for (int row = 0; row < image->height(); ++row)
        for (int col = 0; col < image->width(); ++col) {
            // The alpha bits are forced on before the test, so a white pixel is skipped whatever
            // its stored alpha.
            const QRgb pixel = image->pixel(col, row) | 0xFF000000u;
            if (pixel != 0xFFFFFFFFu) canvas.PutPixel(x + col, y + row, QRgbToColor(pixel));
        }
}

void TcxCustomLookAndFeelPainter::PaintIndicatorCell(TcxCanvas& canvas, const TRect& rect, TcxIndicatorKind kind,
                                                     TColor backgroundColor,
                                                     const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // Drawn as a header with neighbours above and below, so HeaderDrawnSides decides which edges
    // appear. It has empty text and a clNone colour, so no text pass runs before the image goes on
    // top.
    PaintHeader(canvas, rect, rect, nTop | nBottom, HeaderDrawnSides(nTop | nBottom), cxbsNormal, taLeftJustify,
                vaTop, false, false, {}, nullptr, clNone, backgroundColor, onDrawBackground);
    PaintIndicatorImage(canvas, rect, kind);
}

void TcxCustomLookAndFeelPainter::PaintIndicatorPlainCell(TcxCanvas& canvas, const TRect& rect,
                                                          TcxIndicatorKind kind, TColor backgroundColor,
                                                          const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // The plain variant has no neighbours and all four borders.
    PaintHeaderPlain(canvas, rect, rect, 0, cxBordersAllSides, cxbsNormal, taLeftJustify, vaTop, false, false, {},
                     nullptr, clNone, backgroundColor, onDrawBackground);
    PaintIndicatorImage(canvas, rect, kind);
}

void TcxCustomLookAndFeelPainter::PaintScrollBarBackground(TcxCanvas& canvas, const TRect& rect, bool horizontal,
                                                           TcxButtonState state) const
{
    // The whole background is drawn as the page-up part. With PaintScrollBarPart as defined in
    // this file, this paints nothing.
    PaintScrollBarPart(canvas, horizontal, rect, sbpPageUp, state);
}

// The size grip of the desktop: three pairs of diagonal lines in the bottom-right corner.
void TcxCustomLookAndFeelPainter::PaintSizeGrip(TcxCanvas& canvas, const TRect& rect) const
{
    // Up to 12 diagonals, each from the bottom edge to the right edge at distance k from the
    // corner. k % 4 picks the colour: 0 is highlight, 1 and 2 are shadow, and 3 is skipped as a
    // gap. With n = 12 this gives three groups of highlight plus two shadows, each group followed
    // by a gap.
    const int n = std::min({rect.Width(), rect.Height(), 12});
    for (int k = 0; k < n; ++k) {
        const int phase = k % 4;
        if (phase == 3) continue;
        const TColor color = phase == 0 ? clBtnHighlight : clBtnShadow;
        Line(canvas, {rect.Right - 1 - k, rect.Bottom - 1}, {rect.Right - 1, rect.Bottom - 1 - k}, color);
    }
}

void TcxCustomLookAndFeelPainter::PaintCornerSizeGrip(TcxCanvas& canvas, const TRect& rect, TColor backgroundColor,
                                                      int corner) const
{
    if (rect.IsEmpty()) return;
    // Indexed by corner after clamping to 0 to 3. Corner 3 keeps the grip in the bottom-right as
    // PaintSizeGrip draws it. Corner 0 turns it 180 degrees, and corners 1 and 2 turn it by plus
    // and minus 90.
    static constexpr TcxRotationAngle kRotation[4] = {ra180, raPlus90, raMinus90, raNone};
    TBitmap bitmap(rect.Width(), rect.Height(), TPixelFormat::pf32bit);
    TcxCanvas bitmapCanvas(&bitmap.Canvas());
    const TRect bounds{0, 0, rect.Width(), rect.Height()};
    // The grip is drawn on backgroundColor in an off-screen bitmap, then rotated and copied whole,
    // so the copy also replaces the background under rect.
    Fill(bitmapCanvas, bounds, backgroundColor);
    PaintSizeGrip(bitmapCanvas, bounds);
    TcxCanvas::RotateBitmap(bitmap, kRotation[std::clamp(corner, 0, 3)]);
    canvas.CopyRectFrom(rect, bitmap.Canvas(), bounds);
}

void TcxCustomLookAndFeelPainter::PaintSmallCloseButton(TcxCanvas& canvas, const TRect& rect, bool hot,
                                                        bool pressed, bool flat, TColor color, bool) const
{
    // The caption close button: a face with a cross, pushed one pixel when pressed.
    Fill(canvas, rect, clBtnFace);
    // The glyph box is inset 3 pixels. When pressed and not flat, it moves one pixel down-right.
    TRect glyph = Deflated(rect, 3);
    if (pressed && !flat) glyph.Offset(1, 1);
    // Two diagonals, each two columns thick, span n = shortest side - 1 and are centred in the
    // glyph box. Example: a 9x9 glyph gives n = 8 and x = glyph.Left. A box of 1 pixel or less
    // draws no cross.
    const int n = std::min(glyph.Width(), glyph.Height()) - 1;
    if (n > 0) {
        const int x = glyph.Left + (glyph.Width() - n - 1) / 2, y = glyph.Top + (glyph.Height() - n - 1) / 2;
        for (int dx = 0; dx < 2; ++dx) {
            Line(canvas, {x + dx, y}, {x + dx + n - 1, y + n}, clBtnText);
            Line(canvas, {x + dx, y + n}, {x + dx + n - 1, y}, clBtnText);
        }
    }
    // Only a hot, non-flat button gets a 3D edge: sunken when pressed, raised otherwise. Every
    // other case gets a flat frame in color. The trailing flag is ignored.
    if (hot && !flat) {
        if (pressed)
            OuterSunkenEdge(canvas, rect);
        else
            InnerRaisedEdge(canvas, rect);
    } else {
        Frame(canvas, rect, color);
    }
    // A second frame one pixel in is always drawn in color, so the face ends up with a two-pixel
    // border in the flat case.
    Frame(canvas, Deflated(rect, 1), color);
}

// ---- navigation -----------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintNavigationArrow(TcxCanvas& canvas, const TRect& rect, bool isNext,
                                                       TColor color) const
{
    // A two-pixel-wide chevron is built from steps that start at the top and bottom edges and move
    // one column per row toward the middle. n = ceil(height / 2) steps, so a height of 9 gives 5
    // steps that meet on row 4. Next starts at the left and points right, and previous mirrors it.
    const int n = rect.Height() / 2 + rect.Height() % 2;
    const int step = isNext ? 1 : -1;
    const int x0 = isNext ? rect.Left : rect.Right - 2;
    TRect top{x0, rect.Top, x0 + 2, rect.Top + 1};
    TRect bottom{x0, rect.Bottom - 1, x0 + 2, rect.Bottom};
    for (int i = 0; i < n; ++i) {
        Fill(canvas, top, color);
        Fill(canvas, bottom, color);
        top.Offset(step, 1);
        bottom.Offset(step, -1);
    }
    // The vertical bar sits on the side the chevron points to: right for next, left for previous.
    const int barX = isNext ? rect.Right - 1 : rect.Left;
    Fill(canvas, {barX, rect.Top, barX + 1, rect.Bottom}, color);
}

void TcxCustomLookAndFeelPainter::PaintNavigationButton(TcxCanvas& canvas, const TRect& rect, const TRect& arrowRect,
                                                        bool isNext, TcxButtonState state) const
{
    Fill(canvas, rect, clBtnFace);
    // NavigationButtonSides picks which edges get the shadow outline for next or previous. The
    // second ring, inset on those sides only, gives a sunken look when pressed and a raised look
    // otherwise.
    const TcxBorders sides = NavigationButtonSides(isNext);
    TwoColorFrame(canvas, rect, clBtnShadow, clBtnShadow, sides);
    const TRect inner = DeflatedSides(rect, 1, sides);
    if (state == cxbsPressed)
        TwoColorFrame(canvas, inner, clBtnShadow, clBtnHighlight, sides);
    else
        TwoColorFrame(canvas, inner, clBtnHighlight, clBtnFace, sides);
    PaintNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state));
}

void TcxCustomLookAndFeelPainter::PaintNavigationButtonWithCaption(TcxCanvas& canvas, const TRect& rect,
                                                                   const TRect& arrowRect, const TRect& textRect,
                                                                   const QString& text, bool isNext,
                                                                   TcxButtonState state) const
{
    PaintNavigationButton(canvas, rect, arrowRect, isNext, state);
    // An empty textRect skips the caption. The text is turned -90 degrees for next and +90 degrees
    // for previous, in the colour from NavigationButtonCaptionColor.
    if (textRect.IsEmpty()) return;
    DrawTextRotated(canvas, text, textRect, isNext ? raMinus90 : raPlus90, NavigationButtonCaptionColor(isNext, state),
                    DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TcxCustomLookAndFeelPainter::PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text,
                                                        TcxNeighbors neighbors, const TcxViewParams& viewParams,
                                                        int arrows, int arrowOffset,
                                                        const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // The header's text is centred both ways using the view's font, colour and background, and its
    // drawn sides follow the neighbours. The arrows go on top afterwards.
    PaintHeader(canvas, rect, rect, neighbors, HeaderDrawnSides(neighbors), cxbsNormal, taCenter, vaCenter, false,
                false, text, viewParams.Font, viewParams.TextColor, viewParams.Color, onDrawBackground);
    DrawHeaderNavigationArrows(canvas, rect, arrows, arrowOffset);
}

// ---- borders, progress, calendar ------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintAlternateBorder(TcxCanvas& canvas, const TRect& rect) const
{
    // The alternate border is the same as PaintBorder, which is empty in this class.
    PaintBorder(canvas, rect);
}

void TcxCustomLookAndFeelPainter::PaintProgressBar(TcxCanvas& canvas, const TRect& rect, const TRect& barRect,
                                                   const TcxViewParams& viewParams, bool solid) const
{
    const TColor grey = RGB(128, 128, 128);
    // A solid bar gets only a grey frame and the inside is left as it is. Otherwise a one-pixel
    // grey frame is drawn around a fill from the view's bitmap or colour.
    if (solid)
        Frame(canvas, rect, grey);
    else
        canvas.FrameAndFillRectangle(rect, {viewParams.Bitmap, viewParams.Color}, false, 1, grey);
    // The bar is filled navy last, so it covers whatever the frame or fill put inside barRect.
    Fill(canvas, barRect, clNavy);
}

void TcxCustomLookAndFeelPainter::PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const
{
    // rect is both input and output. After the fill and the raised edge it shrinks by 1 on each
    // side, so the caller draws the header content inside the edge.
    Fill(canvas, rect, CalendarHeaderColor());
    InnerRaisedEdge(canvas, rect);
    rect = Deflated(rect, 1);
}

void TcxCustomLookAndFeelPainter::PaintListImage(TcxCanvas& canvas, TCustomImageList* imageList, int imageIndex,
                                                 TPoint point) const
{
    // A null image list draws nothing.
    if (imageList) imageList->Draw(*canvas.Canvas(), point.X, point.Y, imageIndex);
}

void TcxCustomLookAndFeelPainter::PaintProgressText(TcxCanvas& canvas, bool vertical, bool solid,
                                                    const QString& text, const TRect& textRect, bool,
                                                    const TRect& barRect, TColor color) const
{
    // SavedState restores the canvas when the call returns, so the font angle and brush changes
    // made here do not outlast it.
    const SavedState saved(canvas);
    // A 270-degree font runs the text downward, so the text is anchored on the right edge of
    // textRect rather than the left.
    if (vertical) canvas.SetFontAngle(270);
    const TColor textColor = color == clDefault || solid ? ProgressTextColor() : color;
    const TPoint at{vertical ? textRect.Right : textRect.Left, textRect.Top};
    const auto drawAt = [&](TColor c) {
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        if (c != clDefault) canvas.Font().SetColor(c);
        canvas.Canvas()->TextOut(at.X, at.Y, text);
    };
    // Three paths. A solid bar draws the text once in ProgressTextColor. When the over-bar colour
    // is clDefault, an inverting blit is used. Otherwise there are two passes: the off-bar colour
    // everywhere, then the over-bar colour clipped to where the bar and the text overlap.
    if (solid) {
        drawAt(textColor);
    } else if (ProgressTextColorOver(true) == clDefault) {
        // Inverted against whatever lies under the text: black-on-white text through "dest xor not source".
        const TSize size = canvas.MeasureText(text);
        // A vertical text block swaps the measured width and height, to match its rotated shape.
        const int w = vertical ? size.cy : size.cx, h = vertical ? size.cx : size.cy;
        if (w > 0 && h > 0) {
            TBitmap bitmap(w, h, TPixelFormat::pf32bit);
            bitmap.Canvas().Font().Assign(&canvas.Font());
            bitmap.Canvas().Font().SetColor(clBlack);
            bitmap.Canvas().Brush().SetColor(clWhite);
            bitmap.Canvas().FillRect({0, 0, w, h});
            bitmap.Canvas().Brush().SetStyle(TBrushStyle::bsClear);
            // Rotated text is drawn from the bitmap's right edge. The blit's left side is at.X -
            // w, so the block still ends at textRect.Right.
            bitmap.Canvas().TextOut(vertical ? w : 0, 0, text);
            const int left = vertical ? at.X - w : at.X;
            // RequiredState is called on the wrapped canvas before the raw BitBlt writes to its
            // device context, outside the canvas's own drawing calls.
            canvas.Canvas()->RequiredState();
            BitBlt(*canvas.DeviceContext(), left, at.Y, w, h, *bitmap.Canvas().Handle(), 0, 0, 0x00990066);
        }
    } else {
        drawAt(ProgressTextColorOver(false));
        const TRect over = IntersectRect(barRect, textRect);
        if (!over.IsEmpty()) {
            // SavedClip restores the clip region afterwards, so the narrowed clip affects only the
            // second pass.
            const SavedClip clip(canvas);
            canvas.IntersectClip(over);
            drawAt(ProgressTextColorOver(true));
        }
    }
}

void TcxCustomLookAndFeelPainter::PaintClockFace(TcxCanvas& canvas, const TRect& rect, TDateTime time,
                                                 TColor backgroundColor) const
{
    // The face is an ellipse fitted to rect, with half-axes w/2 and h/2. Angle 0 points to three
    // o'clock, and because y grows downward, angles increase clockwise.
    const double w = rect.Width(), h = rect.Height();
    const double cx = rect.Left + w / 2, cy = rect.Top + h / 2;
    const TColor teal = RGB(0, 128, 128);
    {
        const SavedClip clip(canvas);
        // Twelve ticks, one every five minutes, at radius half-size minus 2, each a three-pixel
        // diagonal. Example: a 100x100 rect at (0,0) puts the i = 0 tick at (98,50). Each tick is
        // removed from the clip so the background fill after the loop does not cover it. The clip
        // is restored when the block ends, before the hands are drawn.
        for (int i = 0; i < 60; i += 5) {
            const double angle = i * 2 * std::numbers::pi / 60;
            const int x = int(std::lround((w / 2 - 2) * std::cos(angle) + cx));
            const int y = int(std::lround((h / 2 - 2) * std::sin(angle) + cy));
            canvas.PutPixel(x - 1, y - 1, RGB(0, 255, 255));
            canvas.PutPixel(x, y, teal);
            canvas.PutPixel(x + 1, y + 1, clBtnText);
            canvas.ExcludeFromClip({x - 1, y - 1, x + 2, y + 2});
        }
        Fill(canvas, rect, backgroundColor);
    }

    double days = 0;
    const double dayFraction = std::modf(time, &days);
    // Only the fraction of the day counts, and its sign is dropped. The % 86400 catches rounding
    // up to a whole day. Example: 0.75 gives 64800 seconds, which is 18:00:00.
    const int totalSeconds = int(std::lround(std::fabs(dayFraction) * 86400)) % 86400;
    const int hours = totalSeconds / 3600, minutes = totalSeconds / 60 % 60, seconds = totalSeconds % 60;
    const double e = h / 2 - 2, f = w / 2 - 2;
    // Each hand is a four-point kite. Its tip and tail lie on the hand's angle at the given
    // fractions of the radius. Its sides lie at right angles to that, about width/2 pixels out.
    // Dividing by the smaller radius, never less than 1, turns that pixel half-width into a radius
    // fraction.
    const auto hand = [&](double angle, double width, double tail, double tip) {
        const auto at = [&](double a, double re, double rf) {
            return TPoint{int(std::lround(cx + rf * f * std::cos(a))), int(std::lround(cy + re * e * std::sin(a)))};
        };
        const double side = width / 2 / std::max(1.0, std::min(e, f));
        FilledPolygon(canvas,
                      {at(angle, tip, tip), at(angle + std::numbers::pi / 2, side, side),
                       at(angle + std::numbers::pi, tail, tail), at(angle + 3 * std::numbers::pi / 2, side, side)},
                      teal);
    };
    // Subtracting three hours (10800 seconds) moves twelve o'clock from angle 0 to straight up.
    // Example: 18:00 gives (21600 - 10800) * 2pi / 43200 = pi/2, which points straight down.
    hand(((hours % 12) * 3600 + minutes * 60 + seconds - 10800) * 2 * std::numbers::pi / 43200, 9, 0.15, 0.75);
    // The minute hand subtracts 15 minutes (900 seconds) for the same turn to twelve o'clock. It
    // is narrower and longer than the hour hand.
    hand((minutes * 60 + seconds - 900) * 2 * std::numbers::pi / 3600, 7, 0.2, 0.85);
    // The second hand is a red line from the centre to 0.9 of the radius, with the same 15-second
    // turn. The pen width is not set here.
    const double a = (seconds - 15) * 2 * std::numbers::pi / 60;
    canvas.Pen().SetColor(clRed);
    canvas.MoveTo(int(std::lround(cx)), int(std::lround(cy)));
    canvas.LineTo(int(std::lround(cx + 0.9 * f * std::cos(a))), int(std::lround(cy + 0.9 * e * std::sin(a))));
}

// ---- group boxes, panels, track bars, splitters, pages --------------------------------------

void TcxCustomLookAndFeelPainter::PaintGroupBoxBackground(TcxCanvas& canvas, TControl*, const TRect& rect, TColor,
                                                          TColor) const
{
    // The control and both colours are ignored, and only the content background hook is called.
    PaintGroupBoxContentBackground(canvas, rect);
}

void TcxCustomLookAndFeelPainter::PaintGroupBoxCaptionBackgroundB(TcxCanvas& canvas, TControl*, const TRect& rect,
                                                                  TColor, TColor) const
{
    // Caption background with a fixed 0 for the hook's int argument. The control and colours are
    // ignored.
    PaintGroupBoxCaptionBackground(canvas, rect, 0);
}

void TcxCustomLookAndFeelPainter::PaintPanelBackground(TcxCanvas& canvas, const TRect& rect) const
{
    Fill(canvas, rect, clBtnFace);
}

void TcxCustomLookAndFeelPainter::PaintTrackBarTrack(TcxCanvas& canvas, const TRect& rect, bool,
                                                     TColor color) const
{
    // Fill first, then the track border hook, so the border is drawn over the fill.
    Fill(canvas, rect, color);
    PaintTrackBarTrackBorder(canvas, rect);
}

void TcxCustomLookAndFeelPainter::PaintTrackBarThumb(TcxCanvas& canvas, const TRect& rect, TcxButtonState,
                                                     bool horizontal, int shape, TColor color) const
{
    const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
    // Shape 2 is a plain rectangle thumb drawn in one colour. Shape 0 points up (horizontal) or
    // left (vertical), and any other value points down or right. The state argument is ignored.
    if (shape == 2) {
        canvas.Pen().SetColor(color);
        canvas.Brush().SetColor(color);
        canvas.Canvas()->Rectangle(rect);
        PaintTrackBarRectThumbBorder(canvas, rect);
        return;
    }
    std::vector<TPoint> body, light, shadow, dark;
    if (horizontal) {
        // The point is half the thumb's width deep. l, t, r and b are inclusive pixel coordinates.
        // Example: rect (0,0,11,20) pointing up gives p = 5, cx = 5 and the body (0,19), (0,5),
        // (5,0), (10,5), (10,19).
        const int p = rect.Width() / 2, cx = (l + r) / 2;
        if (shape == 0) {  // pointing up
            body = {{l, b}, {l, t + p}, {cx, t}, {r, t + p}, {r, b}};
            light = {{l, b}, {l, t + p}, {cx, t}};
            shadow = {{r - 1, t + p}, {r - 1, b - 1}, {l + 1, b - 1}};
            dark = {{cx, t}, {r, t + p}, {r, b}, {l, b}};
        } else {  // pointing down
            body = {{l, t}, {r, t}, {r, b - p}, {cx, b}, {l, b - p}};
            light = {{cx, b}, {l, b - p}, {l, t}, {r, t}};
            shadow = {{r - 1, t + 1}, {r - 1, b - p}};
            dark = {{r, t}, {r, b - p}, {cx, b}};
        }
    } else {
        const int p = rect.Height() / 2, cy = (t + b) / 2;
        if (shape == 0) {  // pointing left
            body = {{r, t}, {l + p, t}, {l, cy}, {l + p, b}, {r, b}};
            light = {{l + p, b}, {l, cy}, {l + p, t}, {r, t}};
            shadow = {{r - 1, t + 1}, {r - 1, b - 1}, {l + p, b - 1}};
            dark = {{r, t}, {r, b}, {l + p, b}};
        } else {  // pointing right
            body = {{l, t}, {r - p, t}, {r, cy}, {r - p, b}, {l, b}};
            light = {{l, b}, {l, t}, {r - p, t}};
            shadow = {{l + 1, b - 1}, {r - p, b - 1}};
            dark = {{r - p, t}, {r, cy}, {r - p, b}, {l, b}};
        }
    }
    // The body is filled, then the light, shadow and dark outlines are handed to the border hook.
    // That hook is empty in this class, so only the filled body appears.
    FilledPolygon(canvas, body, color);
    PaintTrackBarPointedThumbBorder(canvas, light, shadow, dark);
}

void TcxCustomLookAndFeelPainter::PaintSplitter(TcxCanvas& canvas, const TRect& rect, bool highlighted, bool,
                                                bool horizontal) const
{
    const TSize size = SplitterDimensions(horizontal);
    // A second, inner line is drawn only when the splitter is more than one pixel thick across.
    const bool thick = (horizontal ? size.cy : size.cx) > 1;
    const auto line = [&](int shift, TColor color) {
        if (horizontal) {
            // The line breaks into five segments with one-pixel gaps at c-5, c-2, c+1 and c+4
            // around the centre. Example: c = 50 leaves gaps at 45, 48, 51 and 54. shift moves
            // both the line and its ends, so the inner line is offset one pixel down-right of the
            // edge line.
            const int y = (rect.Top + rect.Bottom - size.cy) / 2 + shift, c = (rect.Left + rect.Right) / 2 + shift;
            const int l = rect.Left + shift, r = rect.Right + shift;
            for (const auto& [a, b] : {std::pair{l, c - 5}, {c - 4, c - 2}, {c - 1, c + 1}, {c + 2, c + 4}, {c + 5, r}})
                Fill(canvas, {a, y, b, y + 1}, color);
        } else {
            const int x = (rect.Left + rect.Right - size.cx) / 2 + shift, c = (rect.Top + rect.Bottom) / 2 + shift;
            const int t = rect.Top + shift, b = rect.Bottom + shift;
            for (const auto& [a, e] : {std::pair{t, c - 5}, {c - 4, c - 2}, {c - 1, c + 1}, {c + 2, c + 4}, {c + 5, b}})
                Fill(canvas, {x, a, x + 1, e}, color);
        }
    };
    // Only the edge colour depends on highlighted. The third bool argument is ignored.
    line(0, SplitterEdgeColor(highlighted));
    if (thick) line(1, SplitterInnerColor());
}

void TcxCustomLookAndFeelPainter::PaintGradientArea(TcxCanvas& canvas, const TRect& rect) const
{
    Fill(canvas, rect, GradientAreaColor());
}

void TcxCustomLookAndFeelPainter::PaintPageWorkspace(TcxCanvas& canvas, const TRect& rect) const
{
    Fill(canvas, rect, clBtnShadow);
}

void TcxCustomLookAndFeelPainter::PaintPage(TcxCanvas& canvas, const TRect& pageRect, const TRect& contentRect,
                                            bool selected, bool fillContent) const
{
    const SavedClip clip(canvas);
    // The frame stops 2 pixels short on the right and bottom, which leaves room for the shadow
    // drawn last.
    TRect frame{pageRect.Left, pageRect.Top, pageRect.Right - 2, pageRect.Bottom - 2};
    // The content is filled before it is removed from the clip, so the frame and shadow fills
    // cannot cover it.
    if (fillContent) Fill(canvas, contentRect, clWindow);
    // An unselected page's frame is one pixel smaller on every side than a selected one's.
    if (!selected) frame = Deflated(frame, 1);
    canvas.ExcludeFromClip(contentRect);
    Fill(canvas, frame, selected ? clHighlight : clWindowText);
    // With the frame also removed from the clip, the offset copy shows only as a two-pixel shadow
    // to the right and below.
    canvas.ExcludeFromClip(frame);
    Fill(canvas, OffsetRect(frame, 2, 2), clWindowText);
}

// ---- hooks the base leaves empty ------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintBorder(TcxCanvas&, const TRect&) const {}
// These base hooks draw nothing. Methods above that call them therefore paint fills, glyphs and
// text without those parts.
void TcxCustomLookAndFeelPainter::PaintSeparator(TcxCanvas&, const TRect&, bool) const {}
// Called by PaintButton, PaintArrowButtonFrame and PaintFilterCloseButton before their faces are
// filled. PaintButton still insets its face by ButtonBorderWidth.
void TcxCustomLookAndFeelPainter::PaintButtonBorder(TcxCanvas&, const TRect&, TcxButtonState) const {}
void TcxCustomLookAndFeelPainter::PaintButtonOutline(TcxCanvas&, const TRect&, bool, bool) const {}
void TcxCustomLookAndFeelPainter::PaintExpandButton(TcxCanvas&, const TRect&, bool, TColor) const {}
// Called by PaintCheckBox before the face is filled inside CheckBoxBorderWidth.
void TcxCustomLookAndFeelPainter::PaintCheckBoxBorder(TcxCanvas&, const TRect&, TcxButtonState) const {}
// Called by PaintHeader before the content is drawn inside HeaderContentBounds.
void TcxCustomLookAndFeelPainter::PaintHeaderBorder(TcxCanvas&, const TRect&, TcxNeighbors, TcxBorders) const {}
void TcxCustomLookAndFeelPainter::PaintHeaderControlSectionBorder(TcxCanvas&, const TRect&, TcxBorders,
                                                                  TcxButtonState) const
{
}
void TcxCustomLookAndFeelPainter::PaintSortMark(TcxCanvas&, const TRect&, bool) const {}
void TcxCustomLookAndFeelPainter::PaintItemDecoration(TcxCanvas&, const TRect&, TcxButtonState) const {}
// Called by PaintFooterOutline for the area below the footer line.
void TcxCustomLookAndFeelPainter::PaintFooterBorder(TcxCanvas&, const TRect&) const {}
// Called by PaintFooterCell before its content.
void TcxCustomLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas&, const TRect&) const {}
void TcxCustomLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas&, const TRect&, TcxButtonState, bool) const {}
void TcxCustomLookAndFeelPainter::PaintTab(TcxCanvas&, const TRect&, TcxBorders, const QString&, TcxButtonState, bool,
                                           const TFont*, TColor, TColor, bool) const
{
}
void TcxCustomLookAndFeelPainter::PaintTabBorder(TcxCanvas&, const TRect&, TcxBorder, TcxBorders, bool) const {}
void TcxCustomLookAndFeelPainter::PaintTabPane(TcxCanvas&, const TRect&, TcxBorders, bool) const {}
// PaintScrollBarBackground routes through this part hook as the page-up part, so with this body a
// scroll bar background paints nothing.
void TcxCustomLookAndFeelPainter::PaintScrollBarPart(TcxCanvas&, bool, const TRect&, TcxScrollBarPart,
                                                     TcxButtonState) const
{
}
void TcxCustomLookAndFeelPainter::PaintSplitterWithBorders(TcxCanvas&, const TRect&, const TcxViewParams&, bool) const {}
void TcxCustomLookAndFeelPainter::PaintEditorButton(TcxCanvas&, const TRect&, int, TcxButtonState) const {}
void TcxCustomLookAndFeelPainter::PaintExtraPartA(TcxCanvas&, const TRect&, TcxButtonState) const {}
void TcxCustomLookAndFeelPainter::PaintExtraPartB(TcxCanvas&, const TRect&, TcxButtonState) const {}
// Used by PaintGroupBoxBackground. The caption background hook on the next line is used by
// PaintGroupBoxCaptionBackgroundB.
void TcxCustomLookAndFeelPainter::PaintGroupBoxContentBackground(TcxCanvas&, const TRect&) const {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxCaptionBackground(TcxCanvas&, const TRect&, int) const {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxCaptionFrame(TcxCanvas&, const TRect&, int) const {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas&, const TRect&, bool, bool, TcxBorders) const {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxExtra(TcxCanvas&, const TRect&, int) const {}
// Called by PaintTrackBarTrack after the track fill.
void TcxCustomLookAndFeelPainter::PaintTrackBarTrackBorder(TcxCanvas&, const TRect&) const {}
// Receives the light, shadow and dark outlines built in PaintTrackBarThumb for pointed thumbs.
void TcxCustomLookAndFeelPainter::PaintTrackBarPointedThumbBorder(TcxCanvas&, const std::vector<TPoint>&,
                                                                  const std::vector<TPoint>&,
                                                                  const std::vector<TPoint>&) const
{
}
// Called by PaintTrackBarThumb after the rectangle body for shape 2.
void TcxCustomLookAndFeelPainter::PaintTrackBarRectThumbBorder(TcxCanvas&, const TRect&) const {}

}  // namespace cx
