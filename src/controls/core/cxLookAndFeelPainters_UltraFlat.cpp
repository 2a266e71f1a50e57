// One-pixel frames with hot tracking (UltraFlat) and the Office-2003 look built on it.
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeelPainters_p.h"

#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "platform/Controls.h"

#include <utility>

namespace cx {

using namespace platform;
using namespace painters;

// ---- UltraFlat ------------------------------------------------------------------------------

const TcxUltraFlatLookAndFeelPainter* TcxUltraFlatLookAndFeelPainter::Instance()
{
    // The function-local static is built once, on the first call, and C++ makes that
    // initialisation thread-safe. Every caller gets the same const painter, so the paint methods
    // can keep no per-call state in it.
    static const TcxUltraFlatLookAndFeelPainter painter;
    return &painter;
}

TColor TcxUltraFlatLookAndFeelPainter::FlatButtonFrameColor(TcxButtonState state) const
{
    // Only the normal state gets the quiet shadow frame. Hot, pressed, disabled and default all
    // get the highlight frame.
    return state == cxbsNormal ? clBtnShadow : clHighlight;
}
// The paint methods below read their frame, hot and track-bar colours through these helpers. The
// Office11 painter defines its own versions of all but FlatDarkFrameColor, so its inherited
// drawing picks up scheme colours.
TColor TcxUltraFlatLookAndFeelPainter::FlatFrameColor() const { return clBtnShadow; }
TColor TcxUltraFlatLookAndFeelPainter::FlatDarkFrameColor() const { return clBtnText; }
TColor TcxUltraFlatLookAndFeelPainter::FlatHotColor() const { return clHighlight; }
TColor TcxUltraFlatLookAndFeelPainter::TrackBarBorderColor() const { return clWindowText; }

TcxLookAndFeelStyle TcxUltraFlatLookAndFeelPainter::PainterStyle() const { return lfsUltraFlat; }
TColor TcxUltraFlatLookAndFeelPainter::FrameLineColor() const { return clBtnShadow; }
int TcxUltraFlatLookAndFeelPainter::BorderWidth() const { return 1; }
// A default button reserves two pixels because PaintButtonBorder draws two nested frames for
// cxbsDefault. Every other state draws one frame.
int TcxUltraFlatLookAndFeelPainter::ButtonBorderWidth(TcxButtonState state) const { return state == cxbsDefault ? 2 : 1; }
int TcxUltraFlatLookAndFeelPainter::ButtonCaptionOffset() const { return 2; }
int TcxUltraFlatLookAndFeelPainter::ButtonCaptionShift() const { return 0; }
int TcxUltraFlatLookAndFeelPainter::ExpandButtonExtent() const { return 11; }
bool TcxUltraFlatLookAndFeelPainter::HotTracksButtons() const { return true; }
int TcxUltraFlatLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
TSize TcxUltraFlatLookAndFeelPainter::SortMarkDimensions() const { return {7, 8}; }
// Only the trailing right and bottom edges belong to an item's frame.
TcxBorders TcxUltraFlatLookAndFeelPainter::ItemFrameSides() const { return bRight | bBottom; }
int TcxUltraFlatLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TcxUltraFlatLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TcxUltraFlatLookAndFeelPainter::FooterCellIndent() const { return 2; }
TSize TcxUltraFlatLookAndFeelPainter::FilterCloseButtonDimensions() const { return {16, 15}; }
int TcxUltraFlatLookAndFeelPainter::TabBorderWidth(bool) const { return 1; }
// Glyphs are always looked up in the normal state, whatever state the button is in.
TcxButtonState TcxUltraFlatLookAndFeelPainter::ButtonGlyphState(TcxButtonState) const { return cxbsNormal; }

TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxButtonState state) const
{
    switch (state) {
    // Hot and pressed faces come from the light tint helpers. Every other state, including
    // disabled and default, falls back to the system face.
    case cxbsHot: return HotLightColor();
    case cxbsPressed: return PressedLightColor();
    default: return clBtnFace;
    }
}

TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor defaultColor) const
{
    // Only the pressed state overrides the glyph colour. Other states keep whatever the custom
    // base picks for defaultColor.
    return state == cxbsPressed ? clHighlightText : TcxCustomLookAndFeelPainter::ButtonGlyphColor(state, defaultColor);
}

TRect TcxUltraFlatLookAndFeelPainter::ButtonFocusBounds(TcxCanvas&, const TRect& rect) const
{
    // The focus rectangle sits 3 pixels inside the button, so a 40-by-20 button gets a 34-by-14
    // focus box. When the button is too small for that, for example 6 pixels tall, the deflated
    // rectangle is empty and the whole button rectangle is returned.
    const TRect r = Deflated(rect, 3);
    return r.IsEmpty() ? rect : r;
}

TcxMargins TcxUltraFlatLookAndFeelPainter::GroupedButtonBorderWidths(int buttonCount, int buttonIndex) const
{
    // Outer edges of the group get 2 pixels and inner edges between buttons get 1. Top and bottom
    // are always 2. For three buttons: index 0 gives {2,2,1,2}, index 1 gives {1,2,1,2}, index 2
    // gives {1,2,2,2}. A single button gets 2 on both sides.
    return {buttonIndex == 0 ? 2 : 1, 2, buttonIndex == buttonCount - 1 ? 2 : 1, 2};
}

TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderDrawnSides(TcxNeighbors neighbors) const
{
    // Right and bottom are always kept. Left and top are dropped when a neighbour lies on that
    // side, so two adjacent headers share one line instead of drawing two.
    TcxBorders sides = cxBordersAllSides;
    if (neighbors & nLeft) sides &= ~bLeft;
    if (neighbors & nTop) sides &= ~bTop;
    return sides;
}

TColor TcxUltraFlatLookAndFeelPainter::SplitterEdgeColor(bool highlighted) const
{
    return highlighted ? clHighlight : clBtnShadow;
}

TSize TcxUltraFlatLookAndFeelPainter::SplitterDimensions(bool horizontal) const
{
    // The splitter is 17 pixels long and 1 pixel thick, lying along the orientation.
    return horizontal ? TSize{17, 1} : TSize{1, 17};
}

void TcxUltraFlatLookAndFeelPainter::PaintBorder(TcxCanvas& canvas, const TRect& rect) const
{
    Frame(canvas, rect, clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const
{
    // The separator is a 1-pixel strip taken from the given rectangle.
    Fill(canvas, SeparatorBounds(rect, 1, vertical), clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::PaintGroupedButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                        int buttonCount, int buttonIndex, TColor frameColor) const
{
    // One pixel comes off the top and bottom of every button. The first and last buttons also lose
    // one pixel on the outer edge. These match the 2-pixel outer widths reported by
    // GroupedButtonBorderWidths.
    TRect r = rect;
    r.Inflate(0, -1);
    if (buttonIndex == 0) ++r.Left;
    if (buttonIndex == buttonCount - 1) --r.Right;
    // Hot and pressed buttons draw no full frame. They draw only 1-pixel hot-colour dividers on
    // inner edges and shrink the face past each one. For a middle button spanning x 10 to 40, the
    // dividers land at x 10 and x 39 and the face fills 11 to 39.
    if (state == cxbsHot || state == cxbsPressed) {
        if (buttonIndex > 0) {
            Fill(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, FlatHotColor());
            ++r.Left;
        }
        if (buttonIndex < buttonCount - 1) {
            Fill(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, FlatHotColor());
            --r.Right;
        }
    } else {
        // Other states get a full frame, and the face is pulled in one pixel so the fill does not
        // cover it.
        Frame(canvas, r, frameColor);
        r = Deflated(r, 1);
    }
    Fill(canvas, r, ButtonFaceColor(state));
}

void TcxUltraFlatLookAndFeelPainter::PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    switch (state) {
    // The two nested frames here are the 2-pixel width that ButtonBorderWidth reports for
    // cxbsDefault. Hot, pressed and any other state fall to the highlight frame.
    case cxbsDefault:
        Frame(canvas, rect, clWindowFrame);
        Frame(canvas, Deflated(rect, 1), clWindowFrame);
        break;
    case cxbsNormal: Frame(canvas, rect, clBtnText); break;
    case cxbsDisabled: Frame(canvas, rect, clBtnShadow); break;
    default: Frame(canvas, rect, clHighlight); break;
    }
}

void TcxUltraFlatLookAndFeelPainter::PaintButtonOutline(TcxCanvas& canvas, const TRect& rect, bool down, bool hot) const
{
    // Down takes precedence over hot, so a pressed and hot button shows the text-colour outline.
    Frame(canvas, rect, down ? clBtnText : hot ? FlatHotColor() : clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                       TColor color) const
{
    Frame(canvas, rect, clBtnShadow);
    const TRect r = Deflated(rect, 1);
    // clDefault means no colour was chosen, and the system face is used instead.
    Fill(canvas, r, color == clDefault ? clBtnFace : color);
    DrawPlusMinusCross(canvas, r, expanded, clBtnText);
    // The whole button, frame included, is removed from the clip region, so later drawing on this
    // canvas leaves it untouched.
    canvas.ExcludeFromClip(rect);
}

void TcxUltraFlatLookAndFeelPainter::PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect,
                                                         TcxButtonState state) const
{
    Frame(canvas, rect, clBtnText);
    // The inner ring takes CheckBoxFaceColor for the state, which the Office11 painter redirects
    // to button face colours for hot, pressed and disabled.
    Frame(canvas, Deflated(rect, 1), CheckBoxFaceColor(state));
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderPlain(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                                      TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                                      TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                      bool multiLine, bool showEndEllipsis, const QString& text,
                                                      const TFont* font, TColor textColor, TColor backgroundColor,
                                                      const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // The content gets the text rectangle shrunk by one pixel per side, and the border is drawn
    // two pixels inside it. The outer rect is passed only as the background area.
    PaintContentArea(canvas, rect, Deflated(textRect, 1), state, alignmentHorz, alignmentVert, multiLine,
                     showEndEllipsis, text, font, textColor, backgroundColor, onDrawBackground);
    PaintHeaderBorder(canvas, Deflated(textRect, 2), neighbors, borders);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors,
                                                       TcxBorders borders) const
{
    // Right and bottom are always drawn. Left and top are drawn only when the caller's borders ask
    // for them. Neighbours play no part here.
    Frame(canvas, rect, clBtnText, (borders & (bLeft | bTop)) | bRight | bBottom);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderControlSectionBorder(TcxCanvas& canvas, const TRect& rect,
                                                                     TcxBorders borders, TcxButtonState state) const
{
    // Passing one colour twice makes TwoColorFrame draw a single-colour frame on the requested
    // sides: black, or shadow when disabled.
    const TColor color = state == cxbsDisabled ? clBtnShadow : clBlack;
    TwoColorFrame(canvas, rect, color, color, borders);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderControlSectionContent(
    TcxCanvas& canvas, const TRect& rect, const TRect& textRect, TcxButtonState state, TAlignment alignmentHorz,
    TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const QString& text, const TFont* font,
    TColor textColor, TColor backgroundColor) const
{
    // Hot, pressed and disabled sections replace the caller's background with ButtonFaceColor, so
    // a disabled section comes out in the system face. Other states keep the caller's colour.
    const bool tinted = state == cxbsHot || state == cxbsPressed || state == cxbsDisabled;
    TcxCustomLookAndFeelPainter::PaintHeaderControlSectionContent(
        canvas, rect, textRect, state, alignmentHorz, alignmentVert, multiLine, showEndEllipsis, text, font, textColor,
        tinted ? ButtonFaceColor(state) : backgroundColor);
}

void TcxUltraFlatLookAndFeelPainter::PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const
{
    // Both tones of the mark are the shadow colour, giving a flat single-colour arrow. The
    // Office11 painter passes two different line colours.
    DrawSortMark(canvas, rect, ascending, clBtnShadow, clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::PaintFooterOutline(TcxCanvas& canvas, const TRect& rect, TcxBorders borders) const
{
    // Colour and thickness come from the footer line helpers, so a painter that changes
    // FooterLineColor restyles these lines without touching this method.
    canvas.DrawFrameSides(rect, FooterLineColor(), false, borders, FooterLineWidth());
}

void TcxUltraFlatLookAndFeelPainter::PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const
{
    // The footer as a whole gets only its right and bottom lines.
    PaintFooterOutline(canvas, rect, bRight | bBottom);
}

void TcxUltraFlatLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas& canvas, const TRect& rect) const
{
    Frame(canvas, rect, FooterLineColor());
}

void TcxUltraFlatLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect,
                                                               TcxButtonState state, bool active) const
{
    // The frame is shadow only in the normal state and highlight otherwise, following
    // FlatButtonFrameColor. The face is filled one pixel inside that frame.
    Frame(canvas, rect, FlatButtonFrameColor(state));
    const TRect r = Deflated(rect, 1);
    Fill(canvas, r, ButtonFaceColor(state));
    // An active filter marks its arrow in blue. Otherwise the arrow uses the glyph colour for the
    // state.
    PaintDownArrowMark(canvas, r, active ? clBlue : ButtonGlyphColor(state));
}

void TcxUltraFlatLookAndFeelPainter::PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side, TcxBorders,
                                                    bool vertical) const
{
    TRect r = rect;
    // The dark colour goes on the right edge of horizontal tabs and the bottom edge of vertical
    // tabs. All other edges use the frame colour.
    const bool dark = vertical ? side == bBottom : side == bRight;
    // The dark right edge of a horizontal tab stops TabBorderWidth (1) pixels short of the bottom.
    // A 20-pixel-tall edge is filled over rows 0 to 18.
    if (!vertical && side == bRight) r.Bottom -= TabBorderWidth(vertical);
    Fill(canvas, r, dark ? FlatDarkFrameColor() : FlatFrameColor());
}

void TcxUltraFlatLookAndFeelPainter::PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders,
                                                  bool vertical) const
{
    // The pane frame is one colour, as thick as a tab border, on the sides the caller passes.
    canvas.DrawTwoColorFrame(rect, FlatFrameColor(), FlatFrameColor(), TabBorderWidth(vertical), borders);
}

void TcxUltraFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect,
                                                        TcxScrollBarPart part, TcxButtonState state) const
{
    // Empty parts paint nothing, and a disabled thumb is skipped entirely, leaving whatever lies
    // beneath.
    if (rect.IsEmpty() || (part == sbpThumbnail && state == cxbsDisabled)) return;
    // Page areas between thumb and buttons get the checker pattern, with the pressed state passed
    // as its flag.
    if (part == sbpPageUp || part == sbpPageDown) {
        FillChecker(canvas, rect, state == cxbsPressed);
        return;
    }
    // The thumb and the line buttons are painted as ordinary buttons in the given state. Only line
    // buttons then get an arrow.
    PaintButton(canvas, rect, {}, state);
    if (part == sbpLineUp || part == sbpLineDown) {
        // LineUp points left on a horizontal bar and up on a vertical one. LineDown points right
        // or down.
        const TcxArrowDirection direction =
            horizontal ? (part == sbpLineUp ? adLeft : adRight) : (part == sbpLineUp ? adUp : adDown);
        PaintStateArrow(canvas, rect, state, direction);
    }
}

void TcxUltraFlatLookAndFeelPainter::PaintNavigationButton(TcxCanvas& canvas, const TRect& rect,
                                                           const TRect& arrowRect, bool isNext,
                                                           TcxButtonState state) const
{
    Fill(canvas, rect, clBtnFace);
    // A hot navigation button gets the lighter frame colour. Every other state gets the dark one.
    const TColor frame = state == cxbsHot ? FlatFrameColor() : FlatDarkFrameColor();
    TwoColorFrame(canvas, rect, frame, frame, NavigationButtonSides(isNext));
    PaintNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state));
}

void TcxUltraFlatLookAndFeelPainter::PaintToolBarButton(TcxCanvas& canvas, const TRect& rect,
                                                        TcxButtonState state) const
{
    // The last flag is set only for hot and pressed buttons. Normal and disabled tool-bar buttons
    // are painted without it.
    PaintButton(canvas, rect, {}, state, state == cxbsHot || state == cxbsPressed);
}

void TcxUltraFlatLookAndFeelPainter::PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect,
                                                              const TcxViewParams& viewParams, bool horizontal) const
{
    TRect r = rect;
    if (horizontal) {
        // A horizontal splitter gets lines on top and bottom. Inflate(1,-1) then moves inside them
        // vertically and widens one pixel on each side. A 100-by-5 rect at the origin is filled
        // from x -1 to 101 and y 1 to 4. The vertical case mirrors this.
        Frame(canvas, r, FrameLineColor(), bTop | bBottom);
        r.Inflate(1, -1);
    } else {
        Frame(canvas, r, FrameLineColor(), bLeft | bRight);
        r.Inflate(-1, 1);
    }
    // The inside is filled from the view parameters' bitmap or colour.
    canvas.FrameAndFillRectangle(r, {viewParams.Bitmap, viewParams.Color}, false, 0, clNone, 0);
}

void TcxUltraFlatLookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool,
                                                        TcxBorders borders) const
{
    // An active group box gets the highlight frame. Inactive ones get the shadow frame.
    canvas.DrawFrameSides(rect, active ? clHighlight : clBtnShadow, true, borders);
}

void TcxUltraFlatLookAndFeelPainter::PaintTrackBarTrackBorder(TcxCanvas& canvas, const TRect& rect) const
{
    Frame(canvas, rect, TrackBarBorderColor());
}

void TcxUltraFlatLookAndFeelPainter::PaintTrackBarPointedThumbBorder(TcxCanvas& canvas,
                                                                     const std::vector<TPoint>& lightPoints,
                                                                     const std::vector<TPoint>&,
                                                                     const std::vector<TPoint>& darkPoints) const
{
    // The middle point list is ignored. Light and dark edges share the single border colour, so a
    // pointed thumb gets a one-colour outline.
    canvas.Pen().SetColor(TrackBarBorderColor());
    canvas.DrawPolyline(lightPoints);
    canvas.DrawPolyline(darkPoints);
}

void TcxUltraFlatLookAndFeelPainter::PaintTrackBarRectThumbBorder(TcxCanvas& canvas, const TRect& rect) const
{
    Frame(canvas, rect, TrackBarBorderColor());
}

// Each channel a third of the way to white.
void TcxUltraFlatLookAndFeelPainter::PaintPageWorkspace(TcxCanvas& canvas, const TRect& rect) const
{
    // ColorToRGB resolves the system colour to concrete channels before they are split.
    const TColor shadow = ColorToRGB(clBtnShadow);
    // Integer division keeps results within 0 to 255. A channel of 128 becomes 128 + 127/3 = 170,
    // and 255 stays 255, so the uint8 cast never wraps.
    const auto lighten = [](int c) { return std::uint8_t(c + (255 - c) / 3); };
    Fill(canvas, rect, RGB(lighten(GetRValue(shadow)), lighten(GetGValue(shadow)), lighten(GetBValue(shadow))));
}

// ---- Office-2003 ----------------------------------------------------------------------------

namespace {

// The colours of the Office-2003 set by their role here.
enum Office11Role {
    // Each enumerator is the index passed unchanged to dxOffice11Color. The gaps mean only these
    // slots of the set are read here.
    o11Face = 1, o11LightFace = 2, o11GradientLight = 3, o11GradientDark = 4, o11Line = 21, o11LightLine = 22,
    o11Shadow = 25, o11Highlight = 29, o11HotFrame = 42, o11HotFace = 43, o11SecondHotFace = 44,
    o11PressedFace = 45, o11Glyph = 52, o11DisabledGlyph = 53, o11Shade = 56, o11Border = 58, o11ItemFace = 59,
    o11Selection = 60, o11FrameLine = 61, o11FaceF = 62
};

// Colours are looked up on every call, so painting always reflects the colour set active at that
// moment. Nothing is cached here.
TColor O11(Office11Role role) { return dxOffice11Color(role); }

void VerticalGradient(TcxCanvas& canvas, const TRect& rect, TColor from, TColor to)
{
    // An empty rectangle returns before the device context is touched.
    if (rect.IsEmpty()) return;
    // RequiredState brings the wrapped canvas up to date before drawing goes straight to its
    // device context, bypassing the canvas object.
    canvas.Canvas()->RequiredState();
    FillGradientRectangle(*canvas.DeviceContext(), rect, from, to, false);
}

}  // namespace

const TcxOffice11LookAndFeelPainter* TcxOffice11LookAndFeelPainter::Instance()
{
    // This is the same once-built shared instance as the UltraFlat painter.
    static const TcxOffice11LookAndFeelPainter painter;
    return &painter;
}

TColor TcxOffice11LookAndFeelPainter::SchemeShadeColor() const { return O11(o11GradientDark); }
TColor TcxOffice11LookAndFeelPainter::SchemeLineColor() const { return O11(o11Line); }
TColor TcxOffice11LookAndFeelPainter::SchemeLightLineColor() const { return O11(o11LightLine); }
TColor TcxOffice11LookAndFeelPainter::SchemeHeaderColor() const
{
    // The header colour is the 50/50 mix of the two gradient ends, so it always sits between the
    // light and dark colours used by PaintContentArea.
    return MixColors(O11(o11GradientLight), O11(o11GradientDark), 50);
}

TcxLookAndFeelStyle TcxOffice11LookAndFeelPainter::PainterStyle() const { return lfsOffice11; }
bool TcxOffice11LookAndFeelPainter::FollowsVisualTheme() const { return true; }
TColor TcxOffice11LookAndFeelPainter::HotTrackColor() const { return clHighlightText; }
TColor TcxOffice11LookAndFeelPainter::CalendarHeaderColor() const { return O11(o11Face); }
TColor TcxOffice11LookAndFeelPainter::DefaultFaceColorA() const { return O11(o11Face); }
TColor TcxOffice11LookAndFeelPainter::DefaultFaceColorK() const { return O11(o11Face); }
TColor TcxOffice11LookAndFeelPainter::CalendarSelectionColor() const { return O11(o11Selection); }
TColor TcxOffice11LookAndFeelPainter::CalendarSelectionTextColor() const { return clWindowText; }
TColor TcxOffice11LookAndFeelPainter::DefaultShadowColorA() const { return O11(o11Shadow); }
TColor TcxOffice11LookAndFeelPainter::DefaultHighlightColorA() const { return O11(o11Highlight); }
// Text colour B follows whatever HeaderTextColor resolves to.
TColor TcxOffice11LookAndFeelPainter::DefaultTextColorB() const { return HeaderTextColor(); }
TColor TcxOffice11LookAndFeelPainter::ItemFaceColor() const { return O11(o11ItemFace); }
TColor TcxOffice11LookAndFeelPainter::DefaultShadowColorC() const { return O11(o11Shade); }
TColor TcxOffice11LookAndFeelPainter::DefaultFaceColorC() const { return O11(o11GradientLight); }
TColor TcxOffice11LookAndFeelPainter::DefaultShadowColorD() const { return DefaultShadowColorC(); }
// Header fills and PaintHeaderBorder both use SchemeHeaderColor, so the two always agree.
TColor TcxOffice11LookAndFeelPainter::HeaderColor() const { return SchemeHeaderColor(); }
TColor TcxOffice11LookAndFeelPainter::FrameLineColor() const { return O11(o11FrameLine); }
TColor TcxOffice11LookAndFeelPainter::DefaultFaceColorF() const { return O11(o11FaceF); }
TColor TcxOffice11LookAndFeelPainter::DefaultFaceColorI() const { return O11(o11LightFace); }
TColor TcxOffice11LookAndFeelPainter::DefaultFaceColorJ() const { return DefaultFaceColorI(); }
TColor TcxOffice11LookAndFeelPainter::DefaultWhiteColorB() const { return DefaultFaceColorF(); }
// The UltraFlat footer methods read FooterLineColor, so footers here are drawn in the scheme line
// colour.
TColor TcxOffice11LookAndFeelPainter::FooterLineColor() const { return SchemeLineColor(); }
TColor TcxOffice11LookAndFeelPainter::SplitterInnerColor() const { return O11(o11LightLine); }
TColor TcxOffice11LookAndFeelPainter::FlatHotColor() const { return O11(o11HotFrame); }
TColor TcxOffice11LookAndFeelPainter::FlatButtonFrameColor(TcxButtonState state) const
{
    // This follows the UltraFlat rule, scheme line when normal and hot frame otherwise, with
    // scheme colours in place of system ones.
    return state == cxbsNormal ? SchemeLineColor() : O11(o11HotFrame);
}
TColor TcxOffice11LookAndFeelPainter::FlatFrameColor() const { return SchemeLineColor(); }
TColor TcxOffice11LookAndFeelPainter::TrackBarBorderColor() const { return clBtnText; }
bool TcxOffice11LookAndFeelPainter::ExpandButtonPaintedFirst() const { return false; }
int TcxOffice11LookAndFeelPainter::ExpandButtonExtent() const { return 11; }
// The small expand button reports the same 11-pixel extent, matching PaintSmallExpandButton, which
// draws the full-size picture.
int TcxOffice11LookAndFeelPainter::SmallExpandButtonExtent() const { return ExpandButtonExtent(); }
// Unlike UltraFlat, all four sides are reported whatever the neighbours are. PaintHeaderBorder
// then uses the neighbours to pick its pixel pattern.
TcxBorders TcxOffice11LookAndFeelPainter::HeaderDrawnSides(TcxNeighbors) const { return cxBordersAllSides; }
bool TcxOffice11LookAndFeelPainter::HeaderFlagB() const { return true; }
TColor TcxOffice11LookAndFeelPainter::SplitterEdgeColor(bool highlighted) const
{
    return highlighted ? O11(o11HotFrame) : SchemeLineColor();
}
TSize TcxOffice11LookAndFeelPainter::SplitterDimensions(bool horizontal) const
{
    // This explicitly takes the custom base's dimensions and skips the UltraFlat 17-by-1 and
    // 1-by-17 values.
    return TcxCustomLookAndFeelPainter::SplitterDimensions(horizontal);
}

TColor TcxOffice11LookAndFeelPainter::ButtonFaceColor(TcxButtonState state) const
{
    // Disabled buttons use the system face. Normal, default and any other state use the scheme
    // face.
    switch (state) {
    case cxbsHot: return O11(o11HotFace);
    case cxbsPressed: return O11(o11PressedFace);
    case cxbsDisabled: return clBtnFace;
    default: return O11(o11Face);
    }
}

TColor TcxOffice11LookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor) const
{
    // Pressed glyphs fall back to highlight text only when the scheme colours are not in use. With
    // the scheme, pressed is treated like any non-disabled state. The passed default colour is
    // never used.
    if (state == cxbsPressed && !SchemeColorsInUse()) return clHighlightText;
    return state == cxbsDisabled ? O11(o11DisabledGlyph) : O11(o11Glyph);
}

TColor TcxOffice11LookAndFeelPainter::CheckBoxFaceColor(TcxButtonState state) const
{
    // Hot, pressed and disabled check boxes take button faces, so the inner ring drawn by the
    // inherited PaintCheckBoxBorder tints like a button.
    if (state == cxbsHot || state == cxbsPressed || state == cxbsDisabled) return ButtonFaceColor(state);
    return TcxCustomLookAndFeelPainter::CheckBoxFaceColor(state);
}

void TcxOffice11LookAndFeelPainter::PaintBorder(TcxCanvas& canvas, const TRect& rect) const
{
    Frame(canvas, rect, O11(o11Border));
}

void TcxOffice11LookAndFeelPainter::PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const
{
    // A 2-pixel strip is trimmed to 1 pixel and drawn in the line colour, then repeated one pixel
    // right and down in the light colour. For a vertical strip at x 10 to 12, this gives a dark
    // column at x 10 and a light column at x 11, shifted down one row.
    TRect strip = SeparatorBounds(rect, 2, vertical);
    if (vertical)
        --strip.Right;
    else
        --strip.Bottom;
    Fill(canvas, strip, SchemeLineColor());
    Fill(canvas, OffsetRect(strip, 1, 1), SchemeLightLineColor());
}

void TcxOffice11LookAndFeelPainter::PaintButtonBorder(TcxCanvas& canvas, const TRect& rect,
                                                      TcxButtonState state) const
{
    switch (state) {
    // Default buttons reuse the UltraFlat double frame in the window-frame colour. The other
    // states switch to scheme colours.
    case cxbsDefault: TcxUltraFlatLookAndFeelPainter::PaintButtonBorder(canvas, rect, state); break;
    case cxbsNormal: Frame(canvas, rect, clBtnText); break;
    case cxbsDisabled: Frame(canvas, rect, O11(o11DisabledGlyph)); break;
    default: Frame(canvas, rect, O11(o11HotFrame)); break;
    }
}

// The 11-by-11 picture, its corners blended into what lies under them.
void TcxOffice11LookAndFeelPainter::PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                      TColor) const
{
    // The plus and minus pictures come from the current colour set. Nothing is painted when the
    // chosen picture is absent or empty.
    const TdxOffice11ColorSet& set = Office11Colors();
    const TBitmap* picture = expanded ? set.ExpandButtonMinusBitmap.get() : set.ExpandButtonPlusBitmap.get();
    if (!picture || picture->Empty()) return;  // the colour set is not in use
    // The picture is copied, so corner blending changes only this local bitmap and never the set's
    // shared picture.
    TBitmap bitmap;
    bitmap.Assign(picture);
    // last serves for both x and y. For an 11-pixel-wide picture the corners are (0,0), (10,10),
    // (0,10) and (10,0).
    const int last = bitmap.Width() - 1;
    // Each corner pixel takes in the background under that corner.
    const auto blend = [&](int x, int y, TColor color) {
        const TColor under = canvas.Canvas()->Pixel(rect.Left + x, rect.Top + y);
        // The canvas pixel under the corner is read before drawing. When it comes back clNone, the
        // picture's own corner pixel is left unchanged.
        if (under != clNone) bitmap.Canvas().SetPixel(x, y, MixColors(color, under, 25));
    };
    // The top-left corner blends with the first set colour and the other three corners with the
    // second.
    blend(0, 0, set.ExpandButtonColor1);
    for (const auto& [x, y] : {std::pair{last, last}, std::pair{0, last}, std::pair{last, 0}})
        blend(x, y, set.ExpandButtonColor2);
    // Only the rectangle's top-left is used. The bitmap is drawn at its own size.
    canvas.DrawGraphic(rect.Left, rect.Top, bitmap);
}

void TcxOffice11LookAndFeelPainter::PaintSmallExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                           TColor, TColor) const
{
    // Both colour arguments are dropped, and the full-size picture is drawn.
    PaintExpandButton(canvas, rect, expanded);
}

void TcxOffice11LookAndFeelPainter::PaintHeaderPlain(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                                     TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                                     TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                     bool multiLine, bool showEndEllipsis, const QString& text,
                                                     const TFont* font, TColor textColor, TColor backgroundColor,
                                                     const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // The custom base is called directly, skipping the UltraFlat version with its inset text area
    // and one-colour border.
    TcxCustomLookAndFeelPainter::PaintHeaderPlain(canvas, rect, textRect, neighbors, borders, state, alignmentHorz,
                                                  alignmentVert, multiLine, showEndEllipsis, text, font, textColor,
                                                  backgroundColor, onDrawBackground);
}

void TcxOffice11LookAndFeelPainter::PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                                                      TcxBorders borders) const
{
    const TColor line = SchemeLineColor(), light = SchemeLightLineColor(), header = SchemeHeaderColor(),
                 shade = SchemeShadeColor();
    const TRect& r = rect;
    // The top edge is one row in the header colour and the bottom edge one row in the line colour.
    // Each is drawn only when borders asks for it.
    if (borders & bTop) Fill(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, header);
    if (borders & bBottom) Fill(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, line);
    // The left column starts with a header pixel at Top+1. With a left neighbour, a taller header
    // cap, a 25% blend and a shade pixel frame a light run from Top+3 to Bottom-4. Without one,
    // the light run covers Top+2 to Bottom-3 and ends in a single shade pixel at Bottom-2.
    if (borders & bLeft) {
        canvas.PutPixel(r.Left, r.Top + 1, header);
        if (neighbors & nLeft) {
            canvas.PutPixel(r.Left, r.Top + 2, header);
            canvas.PutPixel(r.Left, r.Bottom - 3, MixColors(header, shade, 25));
            canvas.PutPixel(r.Left, r.Bottom - 2, shade);
            Fill(canvas, {r.Left, r.Top + 3, r.Left + 1, r.Bottom - 3}, light);
        } else {
            canvas.PutPixel(r.Left, r.Bottom - 2, shade);
            Fill(canvas, {r.Left, r.Top + 2, r.Left + 1, r.Bottom - 2}, light);
        }
    }
    if (borders & bRight) {
        const int x = r.Right - 1;
        // Beside a neighbour, the right column mirrors the left pattern but runs in the line
        // colour.
        if (neighbors & nRight) {
            canvas.PutPixel(x, r.Top + 1, header);
            canvas.PutPixel(x, r.Top + 2, header);
            canvas.PutPixel(x, r.Bottom - 3, MixColors(header, shade, 25));
            canvas.PutPixel(x, r.Bottom - 2, shade);
            Fill(canvas, {x, r.Top + 3, x + 1, r.Bottom - 3}, line);
        } else {
            canvas.PutPixel(x, r.Top, MixColors(header, line, 50));
            canvas.PutPixel(x, r.Bottom - 2, MixColors(shade, line, 50));
            Fill(canvas, {x, r.Top + 1, x + 1, r.Bottom - 2}, line);
        }
    }
}

void TcxOffice11LookAndFeelPainter::PaintHeaderControlSection(TcxCanvas& canvas, const TRect& rect,
                                                              const TRect& textRect, TcxNeighbors neighbors,
                                                              TcxBorders borders, TcxButtonState state,
                                                              TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                                              bool multiLine, bool showEndEllipsis, const QString& text,
                                                              const TFont* font, TColor textColor,
                                                              TColor backgroundColor) const
{
    PaintHeader(canvas, rect, textRect, neighbors, borders, state, alignmentHorz, alignmentVert, multiLine,
                showEndEllipsis, text, font, textColor, backgroundColor);
    // The pressed look comes only from inverting the finished section, not from a separate colour.
    if (state == cxbsPressed) PaintInvertedArea(canvas, rect);
}

void TcxOffice11LookAndFeelPainter::PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const
{
    // The sort mark is two-tone, light line and line, unlike the single-tone UltraFlat mark.
    DrawSortMark(canvas, rect, ascending, SchemeLightLineColor(), SchemeLineColor());
}

void TcxOffice11LookAndFeelPainter::PaintContentArea(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                                     TcxButtonState state, TAlignment alignmentHorz,
                                                     TcxAlignmentVert alignmentVert, bool multiLine,
                                                     bool showEndEllipsis, const QString& text, const TFont* font,
                                                     TColor textColor, TColor, const TcxDrawBackgroundEvent& onDrawBackground,
                                                     bool flat) const
{
    // A handler that returns true has painted the background itself, so the fill is skipped. The
    // backgroundColor parameter is never used.
    if (!onDrawBackground || !onDrawBackground(canvas, rect)) {
        const bool hot = state == cxbsHot;
        // Hot areas use the light gradient end for both colours and so come out solid. Other areas
        // run from the header colour to the shade.
        const TColor c1 = hot ? O11(o11GradientLight) : SchemeHeaderColor();
        const TColor c2 = hot ? O11(o11GradientLight) : SchemeShadeColor();
        if (flat) {
            Fill(canvas, rect, c1);
        } else {
            // Non-flat areas fill solid down to Bottom-3 and then blend over the last four rows,
            // overlapping one row. For rows 0 to 19, rows 0 to 16 are solid and rows 16 to 19
            // blend. std::max keeps the blend from starting above Top when the area is under four
            // rows tall.
            Fill(canvas, {rect.Left, rect.Top, rect.Right, rect.Bottom - 3}, c1);
            VerticalGradient(canvas, {rect.Left, std::max(rect.Top, rect.Bottom - 4), rect.Right, rect.Bottom}, c1, c2);
        }
    }
    // Text is drawn after the background so it sits on top.
    DrawTextIn(canvas, text, textRect, TextFlags(alignmentHorz, alignmentVert, multiLine, showEndEllipsis), font,
               textColor);
    // Hot areas then get a three-row strip from Bottom-2 to Bottom+1, starting one pixel left of
    // the rect. This draws one row below and one column left of the area, after the text.
    if (state == cxbsHot)
        VerticalGradient(canvas, {rect.Left - 1, rect.Bottom - 2, rect.Right, rect.Bottom + 1}, O11(o11HotFace),
                         O11(o11SecondHotFace));
}

void TcxOffice11LookAndFeelPainter::PaintItemBox(TcxCanvas& canvas, const TRect& rect, bool gradient,
                                                 TcxButtonState state) const
{
    // The frame takes all four sides, and the content is filled one pixel inside with no text. A
    // false gradient makes the fill flat.
    PaintItemFrame(canvas, rect, state, cxBordersAllSides);
    PaintContentArea(canvas, Deflated(rect, 1), {}, state, taLeftJustify, vaTop, false, false, {}, nullptr, clNone,
                     clDefault, {}, !gradient);
}

void TcxOffice11LookAndFeelPainter::PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect,
                                                       TcxScrollBarPart part, TcxButtonState state) const
{
    // Scroll-bar parts go to the themed painter when the theme covers scroll bars and to the
    // standard painter otherwise. The UltraFlat version is never used by this painter.
    if (IsThemeAvailableFor(totScrollBar))
        TcxWinXPLookAndFeelPainter::Instance()->PaintScrollBarPart(canvas, horizontal, rect, part, state);
    else
        TcxStandardLookAndFeelPainter::Instance()->PaintScrollBarPart(canvas, horizontal, rect, part, state);
}

void TcxOffice11LookAndFeelPainter::PaintSizeGrip(TcxCanvas& canvas, const TRect& rect) const
{
    // As in VerticalGradient, the canvas state is brought up to date before the grip dots are
    // drawn straight on its device context.
    canvas.Canvas()->RequiredState();
    DrawSizeGripDots(*canvas.DeviceContext(), rect);
}

void TcxOffice11LookAndFeelPainter::PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text,
                                                          TcxNeighbors, const TcxViewParams& viewParams, int arrows,
                                                          int arrowOffset,
                                                          const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // Background and text use the rect inset by one pixel, while the arrows are placed against the
    // full rect. A handler returning true replaces the background fill.
    const TRect r = Deflated(rect, 1);
    if (!onDrawBackground || !onDrawBackground(canvas, r))
        canvas.FrameAndFillRectangle(r, {viewParams.Bitmap, viewParams.Color}, false, 0, clNone, 0);
    DrawTextIn(canvas, text, r, cxAlignHCenter | cxAlignVCenter | cxSingleLine, viewParams.Font, viewParams.TextColor);
    DrawHeaderNavigationArrows(canvas, rect, arrows, arrowOffset);
}

void TcxOffice11LookAndFeelPainter::PaintNavigationButton(TcxCanvas& canvas, const TRect& rect,
                                                          const TRect& arrowRect, bool isNext,
                                                          TcxButtonState state) const
{
    // The face follows the state. The frame keeps the scheme frame-line colour in every state,
    // unlike the UltraFlat version, which changes it when hot.
    const TColor face = state == cxbsHot ? O11(o11HotFace) : state == cxbsPressed ? O11(o11PressedFace) : O11(o11Face);
    Fill(canvas, rect, face);
    TwoColorFrame(canvas, rect, FrameLineColor(), FrameLineColor(), NavigationButtonSides(isNext));
    PaintNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state));
}

void TcxOffice11LookAndFeelPainter::PaintToolBarButton(TcxCanvas& canvas, const TRect& rect,
                                                       TcxButtonState state) const
{
    // Tool-bar buttons always go to the themed painter. Unlike scroll bars and group boxes, no
    // theme check is made here.
    TcxWinXPLookAndFeelPainter::Instance()->PaintToolBarButton(canvas, rect, state);
}

void TcxOffice11LookAndFeelPainter::PaintAlternateBorder(TcxCanvas& canvas, const TRect& rect) const
{
    Frame(canvas, rect, FrameLineColor());
}

void TcxOffice11LookAndFeelPainter::PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const
{
    Fill(canvas, rect, CalendarHeaderColor());
}

void TcxOffice11LookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                                                       TcxBorders borders) const
{
    // When the theme covers buttons, the frame is drawn by the themed painter. Otherwise the
    // one-line UltraFlat frame is used.
    if (IsThemeAvailableFor(totButton))
        TcxWinXPLookAndFeelPainter::Instance()->PaintGroupBoxFrame(canvas, rect, active, spare, borders);
    else
        TcxUltraFlatLookAndFeelPainter::PaintGroupBoxFrame(canvas, rect, active, spare, borders);
}

TColor TcxOffice11LookAndFeelPainter::GroupBoxCaptionTextColor(bool enabled, int captionPosition) const
{
    // The caption colour uses the same theme test as the frame, so both come from the same
    // painter. The fallback is the custom base, not UltraFlat.
    if (IsThemeAvailableFor(totButton))
        return TcxWinXPLookAndFeelPainter::Instance()->GroupBoxCaptionTextColor(enabled, captionPosition);
    return TcxCustomLookAndFeelPainter::GroupBoxCaptionTextColor(enabled, captionPosition);
}

void TcxOffice11LookAndFeelPainter::PaintGroupBoxBackground(TcxCanvas& canvas, TControl* control, const TRect& rect,
                                                            TColor color1, TColor color2) const
{
    // clDefault in color1 means the parent's backdrop is drawn. With a null control, nothing is
    // painted at all.
    if (color1 == clDefault) {
        if (control) DrawParentBackdrop(control, canvas, rect);
    } else if (color2 == clDefault) {
        Fill(canvas, rect, color1);
    } else {
        VerticalGradient(canvas, rect, color1, color2);
    }
}

void TcxOffice11LookAndFeelPainter::PaintGradientArea(TcxCanvas& canvas, const TRect& rect) const
{
    // A plain gradient area runs from the light gradient end to the dark one, the same pair that
    // SchemeHeaderColor averages.
    VerticalGradient(canvas, rect, O11(o11GradientLight), O11(o11GradientDark));
}

}  // namespace cx
