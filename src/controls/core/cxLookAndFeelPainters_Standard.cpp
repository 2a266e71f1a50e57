// The classic 3-D look (Standard) and its one-pixel variant (Flat).
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeelPainters_p.h"

namespace cx {

using namespace platform;
using namespace painters;

namespace {

// Both styles: the tab borders are strips of highlight or shadow beside the tab.
void PaintClassicTabBorder(TcxCanvas& canvas, TRect r, TcxBorder side, TcxBorders borders, bool vertical)
{
    // Starts as highlight; the right side of a horizontal tab and the bottom side of a vertical
    // tab switch to shadow below.
    TColor color = clBtnHighlight;
    if (vertical) {
        // A vertical tab's left strip is shortened by 2 at an end that has a border and by 1
        // otherwise. A highlight pixel is put one column in, just past each shortened end, to
        // round the corner.
        if (side == bLeft) {
            r.Top += borders & bTop ? 2 : 1;
            r.Bottom -= borders & bBottom ? 2 : 1;
            canvas.PutPixel(r.Left + 1, r.Top - 1, clBtnHighlight);
            canvas.PutPixel(r.Left + 1, r.Bottom, clBtnHighlight);
        } else if ((side == bTop || side == bBottom) && (borders & bLeft)) {
            // The top and bottom strips of a vertical tab with a left border start one pixel
            // later, clear of the left strip.
            r.Left += 1;
        }
        if (side == bBottom) color = clBtnShadow;
    } else {
        // The side strips of a horizontal tab start 2 lower under a top border and end 1 higher
        // above a bottom border.
        if (side == bLeft || side == bRight) {
            if (borders & bTop) r.Top += 2;
            if (borders & bBottom) r.Bottom -= 1;
        } else if (side == bTop) {
            // The top strip loses one pixel at each end, and a highlight pixel one row down fills
            // each cut corner.
            r.Left += 1;
            r.Right -= 1;
            canvas.PutPixel(r.Left - 1, r.Top + 1, clBtnHighlight);
            canvas.PutPixel(r.Right, r.Top + 1, clBtnHighlight);
        }
        if (side == bRight) color = clBtnShadow;
    }
    Fill(canvas, r, color);
}

// Page areas: the checker brush, the dark one while pressed.
bool PaintScrollBarPageArea(TcxCanvas& canvas, const TRect& rect, TcxScrollBarPart part, TcxButtonState state)
{
    // Returns false for any other part, so the caller goes on drawing; true means the part is
    // done.
    if (part != sbpPageUp && part != sbpPageDown) return false;
    FillChecker(canvas, rect, state == cxbsPressed);
    return true;
}

void PaintGroupBoxSides(TcxCanvas& canvas, const TRect& rect, TColor color, TcxBorders borders)
{
    canvas.DrawFrameSides(rect, color, true, borders);
}

// Scroll arrows drawn as the desktop draws them: a face, the arrow, embossed when disabled.
void PaintScrollArrowFace(const TcxCustomLookAndFeelPainter& painter, TcxCanvas& canvas, const TRect& rect,
                          TcxArrowDirection direction, TcxButtonState state)
{
    // The face fills the whole rect; the arrow sits 2 pixels in.
    Fill(canvas, rect, clBtnFace);
    const TRect glyph = Deflated(rect, 2);
    // Disabled arrows are drawn twice, highlight offset by (1, 1) and then shadow on top, which
    // gives an embossed look.
    if (state == cxbsDisabled) {
        painter.PaintArrow(canvas, OffsetRect(glyph, 1, 1), direction, clBtnHighlight);
        painter.PaintArrow(canvas, glyph, direction, clBtnShadow);
    } else {
        painter.PaintArrow(canvas, glyph, direction, clBtnText);
    }
}

TcxArrowDirection ScrollArrowDirection(bool horizontal, TcxScrollBarPart part)
{
    // Only sbpLineUp points left or up; any other part gives right or down.
    if (horizontal) return part == sbpLineUp ? adLeft : adRight;
    return part == sbpLineUp ? adUp : adDown;
}

}  // namespace

// ---- Standard -------------------------------------------------------------------------------

const TcxStandardLookAndFeelPainter* TcxStandardLookAndFeelPainter::Instance()
{
    // A function-local static, so each call returns the same instance.
    static const TcxStandardLookAndFeelPainter painter;
    return &painter;
}

TcxLookAndFeelStyle TcxStandardLookAndFeelPainter::PainterStyle() const { return lfsStandard; }
int TcxStandardLookAndFeelPainter::BorderWidth() const { return 2; }
// The default button gets an extra black frame outside the usual two: 1 + 2 = 3.
int TcxStandardLookAndFeelPainter::ButtonBorderWidth(TcxButtonState state) const { return state == cxbsDefault ? 3 : 2; }
int TcxStandardLookAndFeelPainter::ButtonCaptionOffset() const { return 1; }
int TcxStandardLookAndFeelPainter::ButtonCaptionShift() const { return 1; }
int TcxStandardLookAndFeelPainter::ExpandButtonExtent() const { return 12; }
bool TcxStandardLookAndFeelPainter::HotTracksButtons() const { return false; }
int TcxStandardLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
int TcxStandardLookAndFeelPainter::HeaderControlSectionBorderWidth(TcxButtonState state) const
{
    // Pressed sections draw a single shadow frame, so the border is one pixel.
    return state == cxbsPressed ? 1 : 2;
}
TSize TcxStandardLookAndFeelPainter::SortMarkDimensions() const { return {8, 7}; }
int TcxStandardLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TcxStandardLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TcxStandardLookAndFeelPainter::FooterCellIndent() const { return 1; }
int TcxStandardLookAndFeelPainter::TabBorderWidth(bool) const { return 1; }
TColor TcxStandardLookAndFeelPainter::DefaultPaleYellowColor() const { return clWindow; }

void TcxStandardLookAndFeelPainter::PaintBorder(TcxCanvas& canvas, const TRect& rect) const
{
    // Two nested frames, 2 pixels in all to match BorderWidth: the outer one shadow and highlight,
    // the inner one dark shadow and 3-D light.
    TwoColorFrame(canvas, rect, clBtnShadow, clBtnHighlight);
    TwoColorFrame(canvas, Deflated(rect, 1), cl3DDkShadow, cl3DLight);
}

void TcxStandardLookAndFeelPainter::PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const
{
    // The strip is cut by one pixel across the line and painted twice, shadow and then highlight
    // shifted by (1, 1), which gives a two-tone etched line.
    TRect strip = SeparatorBounds(rect, BorderWidth(), vertical);
    if (vertical)
        --strip.Right;
    else
        --strip.Bottom;
    Fill(canvas, strip, clBtnShadow);
    Fill(canvas, OffsetRect(strip, 1, 1), clBtnHighlight);
}

void TcxStandardLookAndFeelPainter::PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    TRect r = rect;
    // Pressed draws a black outer frame and a shadow-only inner one with no highlight, and returns
    // before the default-state frame.
    if (state == cxbsPressed) {
        Frame(canvas, r, clBlack);
        TwoColorFrame(canvas, Deflated(r, 1), clBtnShadow, clBtnShadow);
        return;
    }
    if (state == cxbsDefault) {
        // The black frame takes the outer pixel, and the usual frames go one pixel inside it.
        Frame(canvas, r, clBlack);
        r = Deflated(r, 1);
    }
    TwoColorFrame(canvas, r, clBtnHighlight, cl3DDkShadow);
    TwoColorFrame(canvas, Deflated(r, 1), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                      TColor color) const
{
    TRect r = rect;
    // The outer pixel gets the inner raised edge on top and left and the outer raised edge on
    // right and bottom. One pixel in, the inner raised edge is drawn again on right and bottom.
    InnerRaisedEdge(canvas, r, bLeft | bTop);
    OuterRaisedEdge(canvas, r, bRight | bBottom);
    r = Deflated(r, 1);
    InnerRaisedEdge(canvas, r, bRight | bBottom);
    // Keeps the face clear of the inner right and bottom lines just drawn.
    --r.Right;
    --r.Bottom;
    // clDefault means button face.
    Fill(canvas, r, color == clDefault ? clBtnFace : color);
    DrawPlusMinusCross(canvas, r, expanded, clBtnText);
    // The whole rect is removed from the clip, so later painting does not cover the button.
    canvas.ExcludeFromClip(rect);
}

// The chevron button keeps the Flat border.
void TcxStandardLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                           TcxButtonState state) const
{
    // The qualified call skips virtual dispatch for this call only. It runs the base
    // implementation with the Flat instance as this, so any virtual calls it makes resolve to
    // Flat's overrides.
    TcxFlatLookAndFeelPainter::Instance()->TcxCustomLookAndFeelPainter::PaintGroupExpandButton(canvas, rect, expanded,
                                                                                              state);
}

void TcxStandardLookAndFeelPainter::PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState) const
{
    // Two sunken edges, the second one pixel in.
    OuterSunkenEdge(canvas, rect);
    InnerSunkenEdge(canvas, Deflated(rect, 1));
}

void TcxStandardLookAndFeelPainter::PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                                                      TcxBorders) const
{
    InnerRaisedEdge(canvas, rect);
    // With a left neighbour, the second and second-to-last pixels of the left column are painted
    // face to soften the join.
    if (neighbors & nLeft) {
        canvas.PutPixel(rect.Left, rect.Top + 1, clBtnFace);
        canvas.PutPixel(rect.Left, rect.Bottom - 2, clBtnFace);
    }
    // With a right neighbour, the top pixel of the right column becomes highlight and the two
    // pixels near its ends become face.
    if (neighbors & nRight) {
        canvas.PutPixel(rect.Right - 1, rect.Top, clBtnHighlight);
        canvas.PutPixel(rect.Right - 1, rect.Top + 1, clBtnFace);
        canvas.PutPixel(rect.Right - 1, rect.Bottom - 2, clBtnFace);
    }
}

void TcxStandardLookAndFeelPainter::PaintHeaderControlSectionBorder(TcxCanvas& canvas, const TRect& rect,
                                                                    TcxBorders borders, TcxButtonState state) const
{
    if (state == cxbsPressed) {
        // Pressed draws one shadow frame on the requested sides only.
        TwoColorFrame(canvas, rect, clBtnShadow, clBtnShadow, borders);
        return;
    }
    TwoColorFrame(canvas, rect, clBtnHighlight, cl3DDkShadow, borders);
    TwoColorFrame(canvas, Deflated(rect, 1), cl3DLight, clBtnShadow, borders);
}

void TcxStandardLookAndFeelPainter::PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const
{
    DrawSortMark(canvas, rect, ascending, clBtnHighlight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const
{
    InnerRaisedEdge(canvas, rect);
}

void TcxStandardLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas& canvas, const TRect& rect) const
{
    OuterSunkenEdge(canvas, rect);
}

void TcxStandardLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect,
                                                              TcxButtonState state, bool active) const
{
    // Pressed sinks and any other state is raised. Both take one pixel, so the face and arrow go
    // in the rect deflated by 1.
    if (state == cxbsPressed)
        OuterSunkenEdge(canvas, rect);
    else
        InnerRaisedEdge(canvas, rect);
    const TRect r = Deflated(rect, 1);
    Fill(canvas, r, clBtnFace);
    // The arrow is blue when active.
    PaintDownArrowMark(canvas, r, active ? clBlue : clBtnText);
}

void TcxStandardLookAndFeelPainter::PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side,
                                                   TcxBorders borders, bool vertical) const
{
    PaintClassicTabBorder(canvas, rect, side, borders, vertical);
}

void TcxStandardLookAndFeelPainter::PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, bool) const
{
    InnerRaisedEdge(canvas, rect, borders);
}

void TcxStandardLookAndFeelPainter::PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect,
                                                       TcxScrollBarPart part, TcxButtonState state) const
{
    // Empty rects and disabled thumbs draw nothing.
    if (rect.IsEmpty() || (part == sbpThumbnail && state == cxbsDisabled)) return;
    // Hot draws the same as normal in this style.
    if (state == cxbsHot) state = cxbsNormal;
    if (PaintScrollBarPageArea(canvas, rect, part, state)) return;
    // A pressed thumb keeps its raised frame.
    const bool pressedArrow = state == cxbsPressed && part != sbpThumbnail;
    if (part == sbpLineUp || part == sbpLineDown) {
        // The pressed face shifts by (1, 1), which moves the arrow down and right; the frames
        // drawn after it overwrite its edge pixels.
        const TRect face = pressedArrow ? OffsetRect(rect, 1, 1) : rect;
        PaintScrollArrowFace(*this, canvas, face, ScrollArrowDirection(horizontal, part), state);
    }
    if (pressedArrow) {
        // Pressed draws a flat shadow frame with a face-coloured ring inside.
        TwoColorFrame(canvas, rect, clBtnShadow, clBtnShadow);
        TwoColorFrame(canvas, Deflated(rect, 1), clBtnFace, clBtnFace);
    } else {
        // Any other state draws the raised two-frame border.
        TwoColorFrame(canvas, rect, clBtnFace, cl3DDkShadow);
        TwoColorFrame(canvas, Deflated(rect, 1), clBtnHighlight, clBtnShadow);
    }
    // Only the thumb is filled here, inside its 2-pixel border; the arrows got their face above.
    if (part == sbpThumbnail) Fill(canvas, Deflated(rect, ButtonBorderWidth(cxbsNormal)), clBtnFace);
}

void TcxStandardLookAndFeelPainter::PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text,
                                                          TcxNeighbors neighbors, const TcxViewParams& viewParams,
                                                          int arrows, int arrowOffset,
                                                          const TcxDrawBackgroundEvent& onDrawBackground) const
{
    TcxBorders sides = cxBordersAllSides;
    // Sides toward a neighbour are dropped, so adjacent headers do not double the line.
    if (neighbors & nLeft) sides &= ~bLeft;
    if (neighbors & nRight) sides &= ~bRight;
    Frame(canvas, rect, clBlack, sides);
    const TRect content = HeaderContentBounds(rect, sides);
    // The header body fills the content area inside the frame with the view's font and colours.
    PaintHeader(canvas, content, content, neighbors, cxBordersAllSides, cxbsNormal, taCenter, vaCenter, false, false,
                text, viewParams.Font, viewParams.TextColor, viewParams.Color, onDrawBackground);
    // Arrows are drawn last, against the full rect.
    DrawHeaderNavigationArrows(canvas, rect, arrows, arrowOffset);
}

void TcxStandardLookAndFeelPainter::PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect,
                                                             const TcxViewParams& viewParams, bool horizontal) const
{
    TRect r = rect;
    // Draws one-pixel lines on the two edges across the split and steps r in by one there,
    // widening it by one along the other axis. For a horizontal {0, 0, 100, 8}, the first call
    // draws rows 0 and 7 and r becomes {-1, 1, 101, 7}. The second call draws rows 1 and 6 and
    // leaves {-2, 2, 102, 6} for the fill.
    const auto lines = [&](TColor first, TColor second) {
        if (horizontal) {
            Fill(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, first);
            Fill(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, second);
            r.Inflate(1, -1);
        } else {
            Fill(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, first);
            Fill(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, second);
            r.Inflate(-1, 1);
        }
    };
    // The outer pair is face and dark shadow, the inner pair highlight and shadow.
    lines(clBtnFace, cl3DDkShadow);
    lines(clBtnHighlight, clBtnShadow);
    // The remaining area takes the view's bitmap or colour, with no frame.
    canvas.FrameAndFillRectangle(r, {viewParams.Bitmap, viewParams.Color}, false, 0, clNone, 0);
}

void TcxStandardLookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool, bool,
                                                       TcxBorders borders) const
{
    // Cut by one on the right and bottom so the highlight copy shifted by (1, 1) stays inside
    // rect, which gives etched sides.
    const TRect r{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1};
    PaintGroupBoxSides(canvas, r, clBtnShadow, borders);
    PaintGroupBoxSides(canvas, OffsetRect(r, 1, 1), clBtnHighlight, borders);
}

void TcxStandardLookAndFeelPainter::PaintTrackBarTrackBorder(TcxCanvas& canvas, const TRect& rect) const
{
    // The same sunken pair as PaintBorder.
    TwoColorFrame(canvas, rect, clBtnShadow, clBtnHighlight);
    TwoColorFrame(canvas, Deflated(rect, 1), cl3DDkShadow, cl3DLight);
}

void TcxStandardLookAndFeelPainter::PaintTrackBarPointedThumbBorder(TcxCanvas& canvas,
                                                                    const std::vector<TPoint>& lightPoints,
                                                                    const std::vector<TPoint>& shadowPoints,
                                                                    const std::vector<TPoint>& darkPoints) const
{
    // Three passes; the dark polyline goes last, so it lies over the others where they meet.
    canvas.Pen().SetColor(clBtnHighlight);
    canvas.DrawPolyline(lightPoints);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.DrawPolyline(shadowPoints);
    canvas.Pen().SetColor(cl3DDkShadow);
    canvas.DrawPolyline(darkPoints);
}

void TcxStandardLookAndFeelPainter::PaintTrackBarRectThumbBorder(TcxCanvas& canvas, const TRect& rect) const
{
    TwoColorFrame(canvas, rect, clBtnHighlight, cl3DDkShadow);
    TwoColorFrame(canvas, Deflated(rect, 1), cl3DLight, clBtnShadow);
}

// ---- Flat -----------------------------------------------------------------------------------

const TcxFlatLookAndFeelPainter* TcxFlatLookAndFeelPainter::Instance()
{
    static const TcxFlatLookAndFeelPainter painter;
    return &painter;
}

TcxLookAndFeelStyle TcxFlatLookAndFeelPainter::PainterStyle() const { return lfsFlat; }
int TcxFlatLookAndFeelPainter::BorderWidth() const { return 1; }
// The default button's black frame plus the one-pixel frame: 1 + 1 = 2.
int TcxFlatLookAndFeelPainter::ButtonBorderWidth(TcxButtonState state) const { return state == cxbsDefault ? 2 : 1; }
int TcxFlatLookAndFeelPainter::ButtonCaptionOffset() const { return 1; }
int TcxFlatLookAndFeelPainter::ButtonCaptionShift() const { return 1; }
int TcxFlatLookAndFeelPainter::ExpandButtonExtent() const { return 11; }
bool TcxFlatLookAndFeelPainter::HotTracksButtons() const { return false; }
int TcxFlatLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
TSize TcxFlatLookAndFeelPainter::SortMarkDimensions() const { return {8, 7}; }
int TcxFlatLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TcxFlatLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TcxFlatLookAndFeelPainter::FooterCellIndent() const { return 1; }
int TcxFlatLookAndFeelPainter::TabBorderWidth(bool) const { return 1; }
TColor TcxFlatLookAndFeelPainter::SplitterEdgeColor(bool highlighted) const
{
    // Dark shadow when highlighted, shadow otherwise.
    return highlighted ? cl3DDkShadow : clBtnShadow;
}

// A single sunken edge, one pixel wide to match BorderWidth.
void TcxFlatLookAndFeelPainter::PaintBorder(TcxCanvas& canvas, const TRect& rect) const { OuterSunkenEdge(canvas, rect); }

void TcxFlatLookAndFeelPainter::PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const
{
    // Shares Standard's etched separator.
    TcxStandardLookAndFeelPainter::Instance()->PaintSeparator(canvas, rect, vertical);
}

void TcxFlatLookAndFeelPainter::PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    TRect r = rect;
    if (state == cxbsPressed) {
        // Pressed uses the normal state's frame colours swapped.
        TwoColorFrame(canvas, r, clBtnShadow, clBtnHighlight);
        return;
    }
    if (state == cxbsDefault) {
        // As in Standard, the default state's black frame takes the outer pixel.
        Frame(canvas, r, clBlack);
        r = Deflated(r, 1);
    }
    TwoColorFrame(canvas, r, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                  TColor color) const
{
    // PaintButton draws the normal-state frame and face. The cross goes one pixel in, and the rect
    // is then taken out of the clip.
    PaintButton(canvas, rect, {}, cxbsNormal, true, color);
    DrawPlusMinusCross(canvas, Deflated(rect, 1), expanded, clBtnText);
    canvas.ExcludeFromClip(rect);
}

void TcxFlatLookAndFeelPainter::PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    OuterSunkenEdge(canvas, rect);
    // A sunken edge, then a one-pixel ring in the state's check-box face colour.
    Frame(canvas, Deflated(rect, 1), CheckBoxFaceColor(state));
}

void TcxFlatLookAndFeelPainter::PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                                                  TcxBorders borders) const
{
    // Headers look the same as in Standard.
    TcxStandardLookAndFeelPainter::Instance()->PaintHeaderBorder(canvas, rect, neighbors, borders);
}

void TcxFlatLookAndFeelPainter::PaintHeaderControlSectionBorder(TcxCanvas& canvas, const TRect& rect,
                                                                TcxBorders borders, TcxButtonState state) const
{
    // One frame, with the colours swapped when pressed.
    if (state == cxbsPressed)
        TwoColorFrame(canvas, rect, clBtnShadow, clBtnHighlight, borders);
    else
        TwoColorFrame(canvas, rect, clBtnHighlight, clBtnShadow, borders);
}

void TcxFlatLookAndFeelPainter::PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const
{
    DrawSortMark(canvas, rect, ascending, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const
{
    InnerRaisedEdge(canvas, rect);
}

void TcxFlatLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas& canvas, const TRect& rect) const
{
    OuterSunkenEdge(canvas, rect);
}

void TcxFlatLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                          bool active) const
{
    // Same filter button as Standard.
    TcxStandardLookAndFeelPainter::Instance()->PaintFilterDropDownButton(canvas, rect, state, active);
}

void TcxFlatLookAndFeelPainter::PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side,
                                               TcxBorders borders, bool vertical) const
{
    // Same tab strips as Standard.
    PaintClassicTabBorder(canvas, rect, side, borders, vertical);
}

void TcxFlatLookAndFeelPainter::PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, bool) const
{
    InnerRaisedEdge(canvas, rect, borders);
}

void TcxFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect,
                                                   TcxScrollBarPart part, TcxButtonState state) const
{
    if (rect.IsEmpty() || (part == sbpThumbnail && state == cxbsDisabled)) return;
    if (state == cxbsHot) state = cxbsNormal;
    if (PaintScrollBarPageArea(canvas, rect, part, state)) return;
    // PaintButton draws the frame and face in the given state; arrows go inside its 1-pixel normal
    // border.
    PaintButton(canvas, rect, {}, state);
    if (part == sbpLineUp || part == sbpLineDown)
        PaintStateArrow(canvas, Deflated(rect, ButtonBorderWidth(cxbsNormal)), state,
                        ScrollArrowDirection(horizontal, part));
}

void TcxFlatLookAndFeelPainter::PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect,
                                                         const TcxViewParams& viewParams, bool horizontal) const
{
    TRect r = rect;
    // One line pair, highlight then shadow, before the fill; Standard draws two.
    if (horizontal) {
        Fill(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, clBtnHighlight);
        Fill(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, clBtnShadow);
        r.Inflate(1, -1);
    } else {
        Fill(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, clBtnHighlight);
        Fill(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, clBtnShadow);
        r.Inflate(-1, 1);
    }
    canvas.FrameAndFillRectangle(r, {viewParams.Bitmap, viewParams.Color}, false, 0, clNone, 0);
}

void TcxFlatLookAndFeelPainter::PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const
{
    // rect is narrowed for the caller: it loses the bottom row, which holds a face-coloured line.
    Fill(canvas, rect, CalendarHeaderColor());
    Fill(canvas, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, clBtnFace);
    --rect.Bottom;
}

void TcxFlatLookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool, bool,
                                                   TcxBorders borders) const
{
    // Shadow on the outer ring, highlight one pixel in.
    PaintGroupBoxSides(canvas, rect, clBtnShadow, borders);
    PaintGroupBoxSides(canvas, Deflated(rect, 1), clBtnHighlight, borders);
}

void TcxFlatLookAndFeelPainter::PaintTrackBarTrackBorder(TcxCanvas& canvas, const TRect& rect) const
{
    TwoColorFrame(canvas, rect, clBtnShadow, clBtnHighlight);
    // The inner ring is button face, so only the outer pair shows.
    TwoColorFrame(canvas, Deflated(rect, 1), clBtnFace, clBtnFace);
}

void TcxFlatLookAndFeelPainter::PaintTrackBarPointedThumbBorder(TcxCanvas& canvas,
                                                                const std::vector<TPoint>& lightPoints,
                                                                const std::vector<TPoint>&,
                                                                const std::vector<TPoint>& darkPoints) const
{
    // The shadow points are ignored. Flat draws only the light and dark lines, the dark one in
    // plain shadow.
    canvas.Pen().SetColor(clBtnHighlight);
    canvas.DrawPolyline(lightPoints);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.DrawPolyline(darkPoints);
}

void TcxFlatLookAndFeelPainter::PaintTrackBarRectThumbBorder(TcxCanvas& canvas, const TRect& rect) const
{
    // A single raised frame.
    TwoColorFrame(canvas, rect, clBtnHighlight, clBtnShadow);
}

}  // namespace cx
