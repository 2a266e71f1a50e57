// The painter over visual styles. Every operation first acquires the theme of its object type;
// without one (no visual styles here by default) it falls back to the Standard or base drawing.
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeelPainters_p.h"

#include "controls/core/cxGeometry.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "platform/Controls.h"

namespace cx {

using namespace platform;
using namespace painters;

namespace {

// Theme colour properties.
constexpr int TMT_FILLCOLOR = 204, TMT_BORDERCOLOR = 3801, TMT_TEXTCOLOR = 3803;

// State maps indexed by TcxButtonState.
constexpr int kPushButtonStates[5] = {5, 1, 2, 3, 4};
// Each map below is indexed by the integer value of a TcxButtonState, so every state maps to one
// theme state number. A state outside 0..4 reads past the array.
constexpr int kFourStates[5] = {1, 1, 2, 3, 4};
constexpr int kHeaderStates[5] = {1, 1, 2, 3, 1};
constexpr int kExplorerBarStates[5] = {1, 1, 2, 3, 1};
constexpr int kToolBarStates[5] = {2, 2, 5, 3, 4};
constexpr int kTrackBarThumbStates[5] = {2, 1, 2, 3, 5};
constexpr int kScrollBarStates[5] = {1, 1, 2, 3, 4};

// Part numbers.
constexpr int TABP_TABITEM = 1, TABP_PANE = 9;
constexpr int TVP_GLYPH = 2;
constexpr int EBP_NORMALGROUPCOLLAPSE = 6, EBP_NORMALGROUPEXPAND = 7;
constexpr int HP_HEADERITEM = 1, HP_HEADERITEMRIGHT = 3, HP_HEADERSORTARROW = 2;
constexpr int PP_BAR = 1, PP_CHUNK = 3;
constexpr int TP_BUTTON = 1;
constexpr int TKP_TRACK = 1, TKP_TRACKVERT = 2;
constexpr int LVP_LISTDETAIL = 5;
constexpr int kTrackParts[4] = {7, 6, 5, 4};
constexpr int kTrackBarThumbParts[6] = {7, 5, 8, 4, 6, 3};

// Wraps AcquireTheme. Every painter operation calls it anew and tests the result, so a theme that
// becomes unavailable switches that operation to its fallback on the next call.
TdxTheme Theme(TdxThemedObjectType type) { return AcquireTheme(type); }

// Brings the wrapped canvas's state up to date before its device context is handed to the theme
// API. This way the pen, font and clip already set on the TcxCanvas are in effect when the theme
// draws.
TDeviceContext& DC(TcxCanvas& canvas)
{
    canvas.Canvas()->RequiredState();
    return *canvas.DeviceContext();
}

// Draws one theme part on the canvas. The optional clip restricts the drawing to a sub-rectangle;
// PaintTab and PaintTabPane use it to cut off edges of a part drawn larger than its slot. The
// result of the theme call is passed through, and every caller in this file ignores it.
bool DrawPart(TcxCanvas& canvas, TdxTheme theme, int part, int state, const TRect& rect, const TRect* clip = nullptr)
{
    return DrawThemePartBackground(theme, DC(canvas), part, state, rect, clip);
}

// The insets of a part's content rectangle measured on a 100-by-100 rectangle.
TcxMargins ContentInsets(TdxTheme theme, int part, int state)
{
    // The measure uses a fixed 100-by-100 rectangle and no device context, so the result does not
    // depend on the caller's rectangle. For example, content {3, 2, 97, 96} gives insets {3, 2, 3,
    // 4}.
    const TRect bounds{0, 0, 100, 100};
    TRect content = bounds;
    // If the theme cannot report content bounds, a default TcxMargins is returned instead of
    // partial values.
    if (!ThemePartContentBounds(theme, nullptr, part, state, bounds, content)) return {};
    return {content.Left, content.Top, 100 - content.Right, 100 - content.Bottom};
}

TSize TruePartSize(TdxTheme theme, int part, int state)
{
    TSize size;
    // If the theme cannot report the part's true size, a default TSize is returned.
    if (!ThemePartDimensions(theme, nullptr, part, state, TS_TRUE, size)) return {};
    return size;
}

const TcxStandardLookAndFeelPainter& Standard() { return *TcxStandardLookAndFeelPainter::Instance(); }

}  // namespace

// A single shared painter, created on the first call. Initialisation of a function-local static is
// guarded by the language, so concurrent first calls still build one object.
const TcxWinXPLookAndFeelPainter* TcxWinXPLookAndFeelPainter::Instance()
{
    static const TcxWinXPLookAndFeelPainter painter;
    return &painter;
}

void TcxWinXPLookAndFeelPainter::PaintThemeText(TcxCanvas& canvas, std::intptr_t theme, int part, int state, bool,
                                                const TRect& rect, TAlignment alignmentHorz,
                                                TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                                                bool showPrefix, const QString& text, const TFont* font,
                                                TColor textColor) const
{
    // Returns before touching the canvas, so with empty text neither the font nor the colour is
    // changed.
    if (text.isEmpty()) return;
    // A given font and a colour other than clDefault are set on the canvas. DrawThemeText then
    // draws through that device context.
    if (font) canvas.AssignFont(*font);
    if (textColor != clDefault) canvas.Font().SetColor(textColor);
    // DT_EDITCONTROL is always set. Horizontal and vertical alignment each pick exactly one flag,
    // with left and top as the fallback for any other value.
    unsigned flags = DT_EDITCONTROL;
    flags |= alignmentHorz == taRightJustify ? DT_RIGHT : alignmentHorz == taCenter ? DT_CENTER : DT_LEFT;
    flags |= alignmentVert == vaBottom ? DT_BOTTOM : alignmentVert == vaCenter ? DT_VCENTER : DT_TOP;
    // Word breaking is only requested for multi-line text. Otherwise the text is forced onto one
    // line, and only then does vertical centring or bottom alignment take effect in DrawText
    // semantics.
    flags |= multiLine ? DT_WORDBREAK : DT_SINGLELINE;
    if (showEndEllipsis) flags |= DT_END_ELLIPSIS;
    // Without DT_NOPREFIX an ampersand in the caption underlines the next character. So showPrefix
    // must be false for plain text that contains ampersands.
    if (!showPrefix) flags |= DT_NOPREFIX;
    DrawThemeText(theme, DC(canvas), part, state, text, flags, 0, rect);
}

// ---- values and metrics ---------------------------------------------------------------------

TcxLookAndFeelStyle TcxWinXPLookAndFeelPainter::PainterStyle() const { return lfsNative; }
bool TcxWinXPLookAndFeelPainter::FollowsVisualTheme() const { return AreThemesUsable(); }

TColor TcxWinXPLookAndFeelPainter::FrameLineColor() const
{
    TColor color = clNone;
    // The frame colour is the combo box border colour for part 1, state 1. If there is no theme,
    // or the lookup fails, the base painter's colour is used.
    if (TdxTheme theme = Theme(totComboBox); theme && ThemePartColor(theme, 1, 1, TMT_BORDERCOLOR, color)) return color;
    return TcxCustomLookAndFeelPainter::FrameLineColor();
}

TColor TcxWinXPLookAndFeelPainter::DefaultPaleYellowColor() const { return RGB(255, 255, 213); }
// A themed list view border is one pixel wide, which matches PaintBorder excluding all but a
// one-pixel ring.
int TcxWinXPLookAndFeelPainter::BorderWidth() const { return Theme(totListView) ? 1 : Standard().BorderWidth(); }

TRect TcxWinXPLookAndFeelPainter::GroupedButtonPaintBounds(const TRect& rect, int, int) const
{
    const TdxTheme theme = Theme(totButton);
    // A button part with transparent areas is painted one pixel larger on each side. Its
    // transparent fringe then overlaps the neighbours instead of leaving gaps: {10,10,50,30}
    // becomes {9,9,51,31}.
    if (theme && ThemePartHasTransparency(theme, BP_PUSHBUTTON, 1)) return InflateRect(rect, 1, 1);
    return rect;
}

int TcxWinXPLookAndFeelPainter::ButtonBorderWidth(TcxButtonState state) const
{
    // The border width is the left content inset of the pushbutton part in the mapped theme state.
    // Without a theme, the Standard width for the normal state is used whatever the state.
    if (TdxTheme theme = Theme(totButton)) return ContentInsets(theme, BP_PUSHBUTTON, kPushButtonStates[state]).Left;
    return Standard().ButtonBorderWidth(cxbsNormal);
}

TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxButtonState state) const
{
    TColor color = clNone;
    // The face colour is the theme's fill colour for the mapped state. It falls back to the base
    // painter when there is no theme or the theme defines no fill colour.
    if (TdxTheme theme = Theme(totButton);
        theme && ThemePartColor(theme, BP_PUSHBUTTON, kPushButtonStates[state], TMT_FILLCOLOR, color))
        return color;
    return TcxCustomLookAndFeelPainter::ButtonFaceColor(state);
}

TRect TcxWinXPLookAndFeelPainter::ButtonFocusBounds(TcxCanvas& canvas, const TRect& rect) const
{
    TRect content = rect;
    // The focus rectangle is the part's content area, computed on the real device context and
    // rectangle. If the theme cannot supply it, the base painter's bounds are used.
    if (TdxTheme theme = Theme(totButton);
        theme && ThemePartContentBounds(theme, canvas.DeviceContext(), BP_PUSHBUTTON, 1, rect, content))
        return content;
    return TcxCustomLookAndFeelPainter::ButtonFocusBounds(canvas, rect);
}

// Measured on the theme; without one the Standard painter's widths, so callers never lay out on
// undefined values.
TcxMargins TcxWinXPLookAndFeelPainter::GroupedButtonBorderWidths(int buttonCount, int buttonIndex) const
{
    const TdxTheme theme = Theme(totButton);
    if (!theme) return Standard().GroupedButtonBorderWidths(buttonCount, buttonIndex);
    // All sides come from the normal-state content insets, so buttonCount and buttonIndex only
    // matter for the Standard fallback.
    TcxMargins m = ContentInsets(theme, BP_PUSHBUTTON, 1);
    // Transparent parts are painted one pixel larger by GroupedButtonPaintBounds. So the insets
    // here are adjusted by a one-pixel margin on each side, to keep the content area where it
    // would be without that inflation.
    if (ThemePartHasTransparency(theme, BP_PUSHBUTTON, 1)) m = RectangleLessMargins(m, {1, 1, 1, 1});
    return {m.Left, m.Top, m.Right, m.Bottom};
}

int TcxWinXPLookAndFeelPainter::ButtonCaptionOffset() const { return 2; }
int TcxWinXPLookAndFeelPainter::ButtonCaptionShift() const { return 0; }

TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor defaultColor) const
{
    TColor color = clNone;
    // The glyph colour follows the theme's text colour for the mapped state, so glyphs match the
    // themed caption. The base painter and defaultColor are used only when that colour is
    // unavailable.
    if (TdxTheme theme = Theme(totButton);
        theme && ThemePartColor(theme, BP_PUSHBUTTON, kPushButtonStates[state], TMT_TEXTCOLOR, color))
        return color;
    return TcxCustomLookAndFeelPainter::ButtonGlyphColor(state, defaultColor);
}

bool TcxWinXPLookAndFeelPainter::ExpandButtonPaintedFirst() const { return false; }

int TcxWinXPLookAndFeelPainter::ExpandButtonExtent() const
{
    // The expand button extent is the width of the tree view glyph at its true size. If the size
    // cannot be read, TruePartSize yields a default size and this width comes from it.
    if (TdxTheme theme = Theme(totTreeView)) return TruePartSize(theme, TVP_GLYPH, 1).cx;
    return Standard().ExpandButtonExtent();
}

int TcxWinXPLookAndFeelPainter::GroupExpandButtonExtent() const
{
    // The width of the explorer bar expand part at its true size, in state 1.
    if (TdxTheme theme = Theme(totExplorerBar)) return TruePartSize(theme, EBP_NORMALGROUPEXPAND, 1).cx;
    return TcxCustomLookAndFeelPainter::GroupExpandButtonExtent();
}

bool TcxWinXPLookAndFeelPainter::HotTracksButtons() const { return true; }

bool TcxWinXPLookAndFeelPainter::HitTestGroupExpandButton(const TRect& rect, TPoint point) const
{
    // The hit test works by pixels, not by rectangle. The part is drawn in state 2 onto a black
    // 32-bit bitmap the size of rect, and a point counts as a hit only where the drawing left a
    // non-black pixel. So clicks in the transparent corners around the round button miss.
    if (TdxTheme theme = Theme(totExplorerBar)) {
        // The round button's own area: what the part paints of the rectangle.
        TBitmap probe(rect.Width(), rect.Height(), TPixelFormat::pf32bit);
        probe.Canvas().Brush().SetColor(clBlack);
        probe.Canvas().FillRect({0, 0, rect.Width(), rect.Height()});
        DrawThemePartBackground(theme, *probe.Canvas().Handle(), EBP_NORMALGROUPEXPAND, 2,
                                {0, 0, rect.Width(), rect.Height()});
        // A point outside rect misses before the bitmap is read. The offset that follows turns
        // screen coordinates into bitmap coordinates: with rect at (100,50), point (110,60) reads
        // pixel (10,10).
        if (!rect.Contains(point)) return false;
        return probe.Canvas().Pixel(point.X - rect.Left, point.Y - rect.Top) != clBlack;
    }
    return TcxCustomLookAndFeelPainter::HitTestGroupExpandButton(rect, point);
}

int TcxWinXPLookAndFeelPainter::SmallExpandButtonExtent() const
{
    // With a tree view theme, the small expand button is the same size as the full one, because
    // PaintSmallExpandButton draws it with PaintExpandButton.
    return Theme(totTreeView) ? ExpandButtonExtent() : TcxCustomLookAndFeelPainter::SmallExpandButtonExtent();
}

int TcxWinXPLookAndFeelPainter::CheckBoxBorderWidth() const
{
    // The themed checkbox part carries its own frame. So no extra border is reserved, and
    // PaintCheckBoxBorder draws nothing while the theme is present.
    return Theme(totButton) ? 0 : TcxCustomLookAndFeelPainter::CheckBoxBorderWidth();
}

TSize TcxWinXPLookAndFeelPainter::CheckBoxDimensions() const
{
    // The checkbox size is read from checkbox state 5 at true size. FilterActivateButtonDimensions
    // uses the same call, so the two sizes always agree under a theme.
    if (TdxTheme theme = Theme(totButton)) return TruePartSize(theme, BP_CHECKBOX, 5);
    return TcxCustomLookAndFeelPainter::CheckBoxDimensions();
}

TSize TcxWinXPLookAndFeelPainter::RadioButtonDimensions() const
{
    if (TdxTheme theme = Theme(totButton)) return TruePartSize(theme, BP_RADIOBUTTON, 1);
    return TcxCustomLookAndFeelPainter::RadioButtonDimensions();
}

int TcxWinXPLookAndFeelPainter::HeaderBorderWidth() const
{
    if (TdxTheme theme = Theme(totHeader)) {
        // The header border width is the mean of the left and top content insets, never below 1.
        // Insets 3 and 2 give (3+2)/2 = 2; insets 0 and 1 give 0, which is raised to 1.
        const TcxMargins m = ContentInsets(theme, HP_HEADERITEM, 1);
        return std::max((m.Left + m.Top) / 2, 1);
    }
    return Standard().HeaderBorderWidth();
}

int TcxWinXPLookAndFeelPainter::HeaderControlSectionBorderWidth(TcxButtonState) const { return HeaderBorderWidth(); }

TRect TcxWinXPLookAndFeelPainter::HeaderControlSectionContentBounds(const TRect& rect, TcxButtonState state) const
{
    // Under a header theme, the content bounds are rect shrunk on every side by HeaderBorderWidth,
    // whatever the state.
    if (Theme(totHeader)) return Deflated(rect, HeaderBorderWidth());
    return TcxCustomLookAndFeelPainter::HeaderControlSectionContentBounds(rect, state);
}

bool TcxWinXPLookAndFeelPainter::HeaderFlagB() const { return true; }
TSize TcxWinXPLookAndFeelPainter::SortMarkDimensions() const
{
    // Sort marks are delegated to the UltraFlat painter, both for size and for drawing in
    // PaintSortMark, so the two always match.
    return TcxUltraFlatLookAndFeelPainter::Instance()->SortMarkDimensions();
}
int TcxWinXPLookAndFeelPainter::FooterBorderWidth() const { return Theme(totEdit) ? 1 : Standard().FooterBorderWidth(); }

int TcxWinXPLookAndFeelPainter::FooterCellBorderWidth() const
{
    // A footer cell is drawn as a track bar track (see PaintFooterCell), so its border width is
    // that part's left content inset.
    if (TdxTheme theme = Theme(totTrackBar)) return ContentInsets(theme, TKP_TRACK, 1).Left;
    return Standard().FooterCellBorderWidth();
}

int TcxWinXPLookAndFeelPainter::FooterCellIndent() const { return Theme(totTrackBar) ? 1 : Standard().FooterCellIndent(); }
bool TcxWinXPLookAndFeelPainter::FooterCellsPaintedFirst() const { return false; }

TSize TcxWinXPLookAndFeelPainter::FilterActivateButtonDimensions() const
{
    if (TdxTheme theme = Theme(totButton)) return TruePartSize(theme, BP_CHECKBOX, 5);
    return TcxCustomLookAndFeelPainter::FilterActivateButtonDimensions();
}

TSize TcxWinXPLookAndFeelPainter::FilterCloseButtonDimensions() const
{
    if (TdxTheme theme = Theme(totWindow)) {
        // Four pixels are added to each side of the small close glyph to leave room around it, for
        // example 13x13 becomes 17x17.
        const TSize size = TruePartSize(theme, WP_SMALLCLOSEBUTTON, 1);
        return {size.cx + 4, size.cy + 4};
    }
    return TcxCustomLookAndFeelPainter::FilterCloseButtonDimensions();
}

bool TcxWinXPLookAndFeelPainter::CanPaintTab(bool vertical) const
{
    // Tabs can always be painted while a tab theme exists. Without one, the base painter decides
    // per orientation.
    return Theme(totTab) ? true : TcxCustomLookAndFeelPainter::CanPaintTab(vertical);
}

bool TcxWinXPLookAndFeelPainter::HotTracksTabs(bool vertical) const
{
    return Theme(totTab) ? true : TcxCustomLookAndFeelPainter::HotTracksTabs(vertical);
}

int TcxWinXPLookAndFeelPainter::TabBorderWidth(bool vertical) const
{
    return Theme(totTab) ? 1 : Standard().TabBorderWidth(vertical);
}

int TcxWinXPLookAndFeelPainter::ScrollBarMinThumbLength(bool horizontal) const
{
    const TdxTheme theme = Theme(totScrollBar);
    // Without a scroll bar theme the minimum thumb length is a fixed 8.
    if (!theme) return 8;
    const int gripper = horizontal ? 8 : 9;
    TSize minimum, trueSize;
    // The return values of both size queries are ignored, so a failed query leaves that TSize as
    // it was constructed.
    ThemePartDimensions(theme, nullptr, gripper, 1, TS_MIN, minimum);
    ThemePartDimensions(theme, nullptr, gripper, 1, TS_TRUE, trueSize);
    const int along = horizontal ? minimum.cx : minimum.cy;
    const int trueAlong = (horizontal ? trueSize.cx : trueSize.cy) + 4;
    // The result is the largest of the gripper's minimum size along the bar, its true size plus 4,
    // and 8. For a horizontal bar with minimum.cx 6 and trueSize.cx 9, the result is max(6, 13, 8)
    // = 13, which keeps the gripper inside the thumb with room to spare.
    return std::max({along, trueAlong, 8});
}

// Without a theme: the Standard painter's size, never an undefined one.
TSize TcxWinXPLookAndFeelPainter::SmallCloseButtonDimensions() const
{
    if (TdxTheme theme = Theme(totWindow)) return TruePartSize(theme, WP_SMALLCLOSEBUTTON, 1);
    return Standard().SmallCloseButtonDimensions();
}

// Inner frame margins are a fixed 3 pixels on each side, whether or not a theme is present.
TcxMargins TcxWinXPLookAndFeelPainter::InnerFrameMargins() const { return {3, 3, 3, 3}; }

TColor TcxWinXPLookAndFeelPainter::GroupBoxCaptionTextColor(bool enabled, int captionPosition) const
{
    TColor color = clNone;
    // Group box captions take the theme text colour of state 1 when enabled and state 2 when
    // disabled. They fall back to the base painter if no colour is found.
    if (TdxTheme theme = Theme(totButton); theme && ThemePartColor(theme, BP_GROUPBOX, enabled ? 1 : 2, TMT_TEXTCOLOR, color))
        return color;
    return TcxCustomLookAndFeelPainter::GroupBoxCaptionTextColor(enabled, captionPosition);
}

// ---- drawing --------------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::PaintArrowButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                  TcxArrowDirection direction, bool withBorder) const
{
    if (TdxTheme theme = Theme(totScrollBar)) {
        // Arrow states come in blocks of four per direction: the theme state is 4 times the
        // direction's ordinal plus the mapped button state. A direction with ordinal 2 and a
        // button state mapping to 3 gives state 11.
        DrawPart(canvas, theme, SBP_ARROWBTN, 4 * int(direction) + kFourStates[state], rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintArrowButton(canvas, rect, state, direction, withBorder);
}

void TcxWinXPLookAndFeelPainter::PaintArrowButtonFrame(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    if (TdxTheme theme = Theme(totButton)) {
        DrawPart(canvas, theme, BP_PUSHBUTTON, kPushButtonStates[state], rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintArrowButtonFrame(canvas, rect, state);
}

void TcxWinXPLookAndFeelPainter::PaintBorder(TcxCanvas& canvas, const TRect& rect) const
{
    if (TdxTheme theme = Theme(totListView)) {
        // Only a one-pixel ring is drawn. The interior, shrunk by 1, is removed from the clip so
        // the list view background does not cover the content. The saved clip is restored when
        // `clip` goes out of scope.
        const SavedClip clip(canvas);
        canvas.ExcludeFromClip(Deflated(rect, 1));
        DrawPart(canvas, theme, LVP_LISTDETAIL, 0, rect);
        return;
    }
    Standard().PaintBorder(canvas, rect);
}

void TcxWinXPLookAndFeelPainter::PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const
{
    if (TdxTheme theme = Theme(totToolBar)) {
        // Separators use tool bar part 5 when vertical and 6 otherwise, always in state 1.
        DrawPart(canvas, theme, vertical ? 5 : 6, 1, rect);
        return;
    }
    Standard().PaintSeparator(canvas, rect, vertical);
}

void TcxWinXPLookAndFeelPainter::PaintButton(TcxCanvas& canvas, const TRect& rect, const QString& caption,
                                             TcxButtonState state, bool drawBorder, TColor faceColor, TColor textColor,
                                             bool wordWrap, bool isToolButton) const
{
    // Tool buttons use the tool bar theme and its state map, and other buttons use the button
    // theme. drawBorder, faceColor, textColor and wordWrap only reach the base painter.
    const TdxThemedObjectType type = isToolButton ? totToolBar : totButton;
    if (TdxTheme theme = Theme(type)) {
        const int part = isToolButton ? TP_BUTTON : BP_PUSHBUTTON;
        const int themeState = isToolButton ? kToolBarStates[state] : kPushButtonStates[state];
        DrawPart(canvas, theme, part, themeState, rect);
        // The caption is drawn in the same part and state as the background, so its colour follows
        // the theme. It is centred on one line with prefix underlining enabled.
        PaintThemeText(canvas, theme, part, themeState, false, rect, taCenter, vaCenter, false, false, true, caption,
                       nullptr, clDefault);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintButton(canvas, rect, caption, state, drawBorder, faceColor, textColor, wordWrap,
                                             isToolButton);
}

void TcxWinXPLookAndFeelPainter::PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                   TColor color) const
{
    if (TdxTheme theme = Theme(totTreeView)) {
        DrawPart(canvas, theme, TVP_GLYPH, expanded ? 2 : 1, rect);
        // Removing the glyph from the clip after drawing keeps later painting on this canvas, such
        // as tree lines, from drawing over the button.
        canvas.ExcludeFromClip(rect);
        return;
    }
    Standard().PaintExpandButton(canvas, rect, expanded, color);
}

void TcxWinXPLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                        TcxButtonState state) const
{
    if (TdxTheme theme = Theme(totExplorerBar)) {
        // An expanded group shows the collapse part and a collapsed group shows the expand part.
        // Both use the explorer bar state map, which sends states 0 and 4 to the normal state.
        DrawPart(canvas, theme, expanded ? EBP_NORMALGROUPCOLLAPSE : EBP_NORMALGROUPEXPAND, kExplorerBarStates[state],
                 rect);
        return;
    }
    Standard().PaintGroupExpandButton(canvas, rect, expanded, state);
}

void TcxWinXPLookAndFeelPainter::PaintSmallExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                                        TColor frameColor, TColor) const
{
    // Under a tree view theme the small button is the full themed glyph. The fallback ignores the
    // last colour argument and always passes clDefault.
    if (Theme(totTreeView))
        PaintExpandButton(canvas, rect, expanded, clDefault);
    else
        TcxCustomLookAndFeelPainter::PaintSmallExpandButton(canvas, rect, expanded, frameColor, clDefault);
}

// The theme has cells for the mixed state; the face alone knows only checked or not.
void TcxWinXPLookAndFeelPainter::PaintCheckBox(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                               TcxCheckBoxState checkState) const
{
    if (TdxTheme theme = Theme(totButton)) {
        // Checkbox theme states come in blocks of four per check state: 4 times the check state's
        // ordinal plus the mapped button state. This reaches the mixed-state cells that
        // PaintCheckBoxFace cannot reach.
        DrawPart(canvas, theme, BP_CHECKBOX, 4 * int(checkState) + kFourStates[state], rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintCheckBox(canvas, rect, state, checkState);
}

void TcxWinXPLookAndFeelPainter::PaintCheckBoxFace(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                   bool checked, TColor markColor) const
{
    if (TdxTheme theme = Theme(totButton)) {
        // With a bool, only the first two blocks of four are used, so the face shows either
        // unchecked or checked. markColor matters only in the fallback.
        DrawPart(canvas, theme, BP_CHECKBOX, 4 * int(checked) + kFourStates[state], rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintCheckBoxFace(canvas, rect, state, checked, markColor);
}

void TcxWinXPLookAndFeelPainter::PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    // Under a button theme nothing is drawn, because the checkbox part already includes its
    // border.
    if (Theme(totButton)) return;
    Standard().PaintCheckBoxBorder(canvas, rect, state);
}

void TcxWinXPLookAndFeelPainter::PaintRadioButton(TcxCanvas& canvas, int x, int y, TcxButtonState state, bool checked,
                                                  bool, TColor, bool) const
{
    // The radio button is drawn at its true themed size, with (x, y) as its top-left corner.
    // Without a button theme nothing is painted.
    if (TdxTheme theme = Theme(totButton)) {
        const TSize size = RadioButtonDimensions();
        DrawPart(canvas, theme, BP_RADIOBUTTON, 4 * int(checked) + kFourStates[state], Bounds(x, y, size.cx, size.cy));
    }
}

void TcxWinXPLookAndFeelPainter::PaintHeader(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                             TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                             TAlignment alignmentHorz, TcxAlignmentVert alignmentVert, bool multiLine,
                                             bool showEndEllipsis, const QString& text, const TFont* font,
                                             TColor textColor, TColor backgroundColor,
                                             const TcxDrawBackgroundEvent& onDrawBackground, bool isRightEnd,
                                             bool spare) const
{
    if (TdxTheme theme = Theme(totHeader)) {
        const int headerState = kHeaderStates[state];
        const TOffice11Scheme scheme = CurrentOffice11Scheme();
        // The right-end header part is used only for the rightmost header in theme state 1, and
        // only when the current Office11 scheme is normal colour or homestead. Every other case
        // uses the ordinary header item.
        const bool rightEnd = isRightEnd && headerState == 1 && (scheme == schNormalColor || scheme == schHomestead);
        const int part = rightEnd ? HP_HEADERITEMRIGHT : HP_HEADERITEM;
        DrawPart(canvas, theme, part, headerState, rect);
        // Pressed headers shift their text by one pixel right and down to look pushed in. The
        // background rectangle is not moved.
        const TRect textBounds = state == cxbsPressed ? OffsetRect(textRect, 1, 1) : textRect;
        PaintThemeText(canvas, theme, part, headerState, false, textBounds, alignmentHorz, alignmentVert, multiLine,
                       showEndEllipsis, false, text, font, textColor);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintHeader(canvas, rect, textRect, neighbors, borders, state, alignmentHorz,
                                             alignmentVert, multiLine, showEndEllipsis, text, font, textColor,
                                             backgroundColor, onDrawBackground, isRightEnd, spare);
}

void TcxWinXPLookAndFeelPainter::PaintInvertedArea(TcxCanvas&, const TRect&) const {}

void TcxWinXPLookAndFeelPainter::PaintHeaderControlSection(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                                           TcxNeighbors neighbors, TcxBorders borders,
                                                           TcxButtonState state, TAlignment alignmentHorz,
                                                           TcxAlignmentVert alignmentVert, bool multiLine,
                                                           bool showEndEllipsis, const QString& text,
                                                           const TFont* font, TColor textColor,
                                                           TColor backgroundColor) const
{
    // The section is first filled with the button face colour, so any transparent parts of the
    // themed header sit on a solid face. PaintHeader is then called with the remaining parameters
    // at their defaults.
    Fill(canvas, rect, clBtnFace);
    PaintHeader(canvas, rect, textRect, neighbors, borders, state, alignmentHorz, alignmentVert, multiLine,
                showEndEllipsis, text, font, textColor, backgroundColor);
}

void TcxWinXPLookAndFeelPainter::PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const
{
    TcxUltraFlatLookAndFeelPainter::Instance()->PaintSortMark(canvas, rect, ascending);
}

void TcxWinXPLookAndFeelPainter::PaintItemBox(TcxCanvas& canvas, const TRect& rect, bool,
                                              TcxButtonState state) const
{
    // The item box is the item frame followed by a tab with every border and no text. PaintTab
    // draws nothing without a tab theme.
    PaintItemFrame(canvas, rect, state, cxBordersAllSides);
    PaintTab(canvas, rect, cxBordersAllSides, {}, state, false, nullptr, clDefault, clDefault);
}

void TcxWinXPLookAndFeelPainter::PaintFooterCell(TcxCanvas& canvas, const TRect& rect, TAlignment alignmentHorz,
                                                 TcxAlignmentVert alignmentVert, bool multiLine, const QString& text,
                                                 const TFont* font, TColor textColor, TColor backgroundColor,
                                                 const TcxDrawBackgroundEvent& onDrawBackground) const
{
    if (TdxTheme theme = Theme(totTrackBar)) {
        // Footer cells reuse the horizontal track bar track part in state 1, and the text goes
        // into FooterCellTextBounds of the cell. backgroundColor and onDrawBackground are used
        // only by the fallback.
        DrawPart(canvas, theme, TKP_TRACK, 1, rect);
        PaintThemeText(canvas, theme, TKP_TRACK, 1, false, FooterCellTextBounds(rect), alignmentHorz, alignmentVert,
                       multiLine, false, false, text, font, textColor);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintFooterCell(canvas, rect, alignmentHorz, alignmentVert, multiLine, text, font,
                                                 textColor, backgroundColor, onDrawBackground);
}

void TcxWinXPLookAndFeelPainter::PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const
{
    if (TdxTheme theme = Theme(totEdit)) {
        // The footer border is a raised edge on all four sides, drawn with part and state 0 of the
        // edit theme.
        DrawThemeEdge(theme, DC(canvas), 0, 0, rect, EDGE_RAISED, BF_RECT);
        return;
    }
    Standard().PaintFooterBorder(canvas, rect);
}

void TcxWinXPLookAndFeelPainter::PaintFilterCloseButton(TcxCanvas& canvas, const TRect& rect,
                                                        TcxButtonState state) const
{
    if (TdxTheme theme = Theme(totWindow)) {
        // The small window close button uses the four-state map, so states 0 and 1 look the same.
        DrawPart(canvas, theme, WP_SMALLCLOSEBUTTON, kFourStates[state], rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintFilterCloseButton(canvas, rect, state);
}

void TcxWinXPLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                           bool active) const
{
    if (TdxTheme theme = Theme(totComboBox)) {
        // The drop-down button is the combo box button part. The active flag is only passed to the
        // Standard fallback.
        DrawPart(canvas, theme, CP_DROPDOWNBUTTON, kFourStates[state], rect);
        return;
    }
    Standard().PaintFilterDropDownButton(canvas, rect, state, active);
}

void TcxWinXPLookAndFeelPainter::PaintTab(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, const QString& text,
                                          TcxButtonState state, bool vertical, const TFont* font, TColor textColor,
                                          TColor, bool showPrefix) const
{
    // Without a tab theme nothing is painted at all, not even the text.
    const TdxTheme theme = Theme(totTab);
    if (!theme) return;
    const bool selected = state == cxbsPressed;
    const int tabState = kFourStates[state];
    // The item in the space where the tab strip runs horizontally.
    const int width = vertical ? rect.Height() : rect.Width(), height = vertical ? rect.Width() : rect.Height();
    TRect item{0, 0, width, height};
    // On a side that has no border, the item is widened by 2 pixels past the rectangle, so
    // neighbouring tabs overlap and the shared edge does not show twice.
    if (!(borders & (vertical ? bTop : bLeft))) item.Left -= 2;
    if (!(borders & (vertical ? bBottom : bRight))) item.Right += 2;
    TRect clip{0, 0, width, height};
    // A selected tab is drawn one pixel taller so it joins the pane below. An unselected tab is
    // clipped one pixel short. For a 60x20 tab, the selected item spans height 21 with clip height
    // 20, and the unselected item spans 20 with clip 19.
    if (selected)
        ++item.Bottom;
    else
        --clip.Bottom;
    if (!vertical) {
        const TRect placed = OffsetRect(item, rect.Left, rect.Top);
        const TRect placedClip = OffsetRect(clip, rect.Left, rect.Top);
        DrawPart(canvas, theme, TABP_TABITEM, tabState, placed, &placedClip);
    } else {
        TBitmap bitmap(width, height, TPixelFormat::pf32bit);
        DrawThemePartBackground(theme, *bitmap.Canvas().Handle(), TABP_TABITEM, tabState, item, &clip);
        TcxCanvas::RotateBitmap(bitmap, raPlus90);
        canvas.CopyRectFrom(rect, bitmap.Canvas(), {0, 0, bitmap.Width(), bitmap.Height()});
    }
    TRect textRect = rect;
    // The text of a selected tab is kept 2 pixels away from the edge that faces the pane: the
    // bottom edge when horizontal, the right edge when vertical.
    if (selected) {
        if (vertical)
            textRect.Right -= 2;
        else
            textRect.Bottom -= 2;
    }
    PaintThemeText(canvas, theme, TABP_TABITEM, tabState, false, textRect, taCenter, vaCenter, false, false,
                   showPrefix, text, font, textColor);
}

void TcxWinXPLookAndFeelPainter::PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side,
                                                TcxBorders borders, bool vertical) const
{
    // Under a tab theme the tab border is part of the tab item itself, so nothing is drawn.
    if (Theme(totTab)) return;
    Standard().PaintTabBorder(canvas, rect, side, borders, vertical);
}

void TcxWinXPLookAndFeelPainter::PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders,
                                              bool vertical) const
{
    const TdxTheme theme = Theme(totTab);
    if (!theme) {
        Standard().PaintTabPane(canvas, rect, borders, vertical);
        return;
    }
    // Only the pane's edges next to the tabs show: the pane is drawn larger, clipped to the rectangle.
    TRect content = rect;
    // The result of this call is ignored. If it fails, content stays equal to rect and no width is
    // added along the strip.
    ThemePartContentBounds(theme, canvas.DeviceContext(), TABP_PANE, 0, rect, content);
    TRect larger = rect;
    if (!vertical) {
        // For a horizontal strip, the pane is widened by the sum of its left and right insets and
        // extended 10 pixels down. Clipping to rect then cuts off the pane's own right and bottom
        // edges. With rect 0..200 and content 2..196, the right edge moves to 206.
        larger.Right += (content.Left - rect.Left) + (rect.Right - content.Right);
        larger.Bottom += 10;
    } else {
        larger.Bottom += (content.Top - rect.Top) + (rect.Bottom - content.Bottom);
        larger.Right += 10;
    }
    DrawPart(canvas, theme, TABP_PANE, 0, larger, &rect);
}

void TcxWinXPLookAndFeelPainter::PaintIndicatorCell(TcxCanvas& canvas, const TRect& rect, TcxIndicatorKind kind,
                                                    TColor backgroundColor,
                                                    const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // Indicator cells are drawn by the base painter's implementation, called through the Flat
    // painter instance, so this style's overrides are not used for them.
    TcxFlatLookAndFeelPainter::Instance()->TcxCustomLookAndFeelPainter::PaintIndicatorCell(canvas, rect, kind,
                                                                                          backgroundColor,
                                                                                          onDrawBackground);
}

void TcxWinXPLookAndFeelPainter::PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect,
                                                    TcxScrollBarPart part, TcxButtonState state) const
{
    const TdxTheme theme = Theme(totScrollBar);
    if (!theme) {
        Standard().PaintScrollBarPart(canvas, horizontal, rect, part, state);
        return;
    }
    // An empty rectangle is skipped, so no theme part is drawn with zero size.
    if (rect.IsEmpty()) return;
    switch (part) {
    case sbpLineUp:
    case sbpLineDown: {
        // Line buttons become arrow buttons: up and left for sbpLineUp, down and right for
        // sbpLineDown, depending on orientation.
        const TcxArrowDirection direction =
            horizontal ? (part == sbpLineUp ? adLeft : adRight) : (part == sbpLineUp ? adUp : adDown);
        PaintArrowButton(canvas, rect, state, direction);
        break;
    }
    case sbpThumbnail: {
        const int s = kScrollBarStates[state];
        // The thumb is theme part 2 when horizontal and part 3 when vertical. The gripper, parts 8
        // and 9 as in ScrollBarMinThumbLength, is drawn on top only if its size is unknown or
        // smaller than the thumb along the bar, so short thumbs show no cropped gripper.
        DrawPart(canvas, theme, horizontal ? 2 : 3, s, rect);
        const int gripper = horizontal ? 8 : 9;
        TSize size;
        const bool known = ThemePartDimensions(theme, nullptr, gripper, s, TS_TRUE, size);
        if (!known || (horizontal ? size.cx < rect.Width() : size.cy < rect.Height()))
            DrawPart(canvas, theme, gripper, s, rect);
        break;
    }
    case sbpPageUp:
    case sbpPageDown:
        // The track part comes from the index horizontal*2 + (page up). A vertical page down gives
        // index 0 and part 7; a horizontal page up gives index 3 and part 4.
        DrawPart(canvas, theme, kTrackParts[int(horizontal) * 2 + int(part == sbpPageUp)], kScrollBarStates[state], rect);
        break;
    case sbpNone: break;
    }
}

void TcxWinXPLookAndFeelPainter::PaintSizeGrip(TcxCanvas& canvas, const TRect& rect) const
{
    if (TdxTheme theme = Theme(totScrollBar)) {
        DrawPart(canvas, theme, SBP_SIZEBOX, 1, rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintSizeGrip(canvas, rect);
}

void TcxWinXPLookAndFeelPainter::PaintSmallCloseButton(TcxCanvas& canvas, const TRect& rect, bool hot, bool pressed,
                                                       bool, TColor color, bool) const
{
    // The background is filled with color first, even when no window theme exists. In that case
    // only the fill is painted.
    Fill(canvas, rect, color);
    const TdxTheme theme = Theme(totWindow);
    // Pressed takes precedence over hot: pressed gives state 3, hot but not pressed gives 2, and
    // otherwise 1.
    if (theme) DrawPart(canvas, theme, WP_SMALLCLOSEBUTTON, pressed ? 3 : hot ? 2 : 1, rect);
}

void TcxWinXPLookAndFeelPainter::PaintNavigationButton(TcxCanvas& canvas, const TRect& rect, const TRect& arrowRect,
                                                       bool isNext, TcxButtonState state) const
{
    const TdxTheme theme = Theme(totTab);
    if (!theme) {
        TcxCustomLookAndFeelPainter::PaintNavigationButton(canvas, rect, arrowRect, isNext, state);
        return;
    }
    // The navigation button is drawn as a tab item turned sideways. The canvas pixels under rect
    // are copied, rotated so the tab is drawn upright over them, rotated back the other way, and
    // copied onto the canvas. The arrow is drawn last, in the themed glyph colour.
    std::unique_ptr<TBitmap> bitmap = std::make_unique<TBitmap>(rect.Width(), rect.Height(), TPixelFormat::pf32bit);
    bitmap->Canvas().CopyRect({0, 0, rect.Width(), rect.Height()}, *canvas.Canvas(), rect);
    TcxCanvas::RotateBitmap(*bitmap, isNext ? raMinus90 : raPlus90);
    DrawThemePartBackground(theme, *bitmap->Canvas().Handle(), TABP_TABITEM, kFourStates[state],
                            {0, 0, bitmap->Width(), bitmap->Height()});
    TcxCanvas::RotateBitmap(*bitmap, isNext ? raPlus90 : raMinus90);
    canvas.CopyRectFrom(rect, bitmap->Canvas(), {0, 0, rect.Width(), rect.Height()});
    PaintNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state));
}

void TcxWinXPLookAndFeelPainter::PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text,
                                                       TcxNeighbors neighbors, const TcxViewParams& viewParams,
                                                       int arrows, int arrowOffset,
                                                       const TcxDrawBackgroundEvent& onDrawBackground) const
{
    // The themed header under the arrows, not the Standard painter's framed one.
    TcxCustomLookAndFeelPainter::PaintNavigationHeader(canvas, rect, text, neighbors, viewParams, arrows, arrowOffset,
                                                       onDrawBackground);
}

void TcxWinXPLookAndFeelPainter::PaintProgressBar(TcxCanvas& canvas, const TRect& rect, const TRect& barRect,
                                                  const TcxViewParams& viewParams, bool solid) const
{
    if (TdxTheme theme = Theme(totProgress)) {
        // The bar frame is drawn over the whole rectangle and one chunk part over barRect, both in
        // state 0. solid and viewParams affect only the fallback.
        DrawPart(canvas, theme, PP_BAR, 0, rect);
        DrawPart(canvas, theme, PP_CHUNK, 0, barRect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintProgressBar(canvas, rect, barRect, viewParams, solid);
}

void TcxWinXPLookAndFeelPainter::PaintToolBarButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const
{
    if (TdxTheme theme = Theme(totToolBar)) {
        DrawPart(canvas, theme, TP_BUTTON, kToolBarStates[state], rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintToolBarButton(canvas, rect, state);
}

void TcxWinXPLookAndFeelPainter::PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect,
                                                          const TcxViewParams& viewParams, bool horizontal) const
{
    TColor border = clNone;
    const TdxTheme combo = Theme(totComboBox);
    // The themed splitter needs both a list view theme and a combo box border colour. If either is
    // missing, the Standard splitter is drawn.
    if (Theme(totListView) && combo && ThemePartColor(combo, 1, 1, TMT_BORDERCOLOR, border)) {
        TRect r = rect;
        if (horizontal) {
            // A horizontal splitter gets border lines on its top and bottom. The fill rectangle
            // then loses one pixel at the top and bottom and gains one pixel on the left and
            // right, so the fill runs between the lines to the ends.
            Frame(canvas, r, border, bTop | bBottom);
            r.Inflate(1, -1);
        } else {
            Frame(canvas, r, border, bLeft | bRight);
            r.Inflate(-1, 1);
        }
        canvas.FrameAndFillRectangle(r, {viewParams.Bitmap, viewParams.Color}, false, 0, clNone, 0);
        return;
    }
    Standard().PaintSplitterWithBorders(canvas, rect, viewParams, horizontal);
}

void TcxWinXPLookAndFeelPainter::PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const
{
    // The calendar header uses the header part named for sort arrows, in state 1. Without a header
    // theme nothing is drawn.
    if (TdxTheme theme = Theme(totHeader)) DrawPart(canvas, theme, HP_HEADERSORTARROW, 1, rect);
}

void TcxWinXPLookAndFeelPainter::PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                                                    TcxBorders borders) const
{
    if (TdxTheme theme = Theme(totButton)) {
        // Active group boxes use theme state 1 and inactive ones state 2, the same states
        // GroupBoxCaptionTextColor reads the caption colour from.
        DrawPart(canvas, theme, BP_GROUPBOX, active ? 1 : 2, rect);
        return;
    }
    Standard().PaintGroupBoxFrame(canvas, rect, active, spare, borders);
}

void TcxWinXPLookAndFeelPainter::PaintGroupBoxBackground(TcxCanvas& canvas, TControl* control, const TRect& rect,
                                                         TColor color1, TColor) const
{
    // With clDefault the parent's backdrop shows through, and with no control nothing is painted.
    // Any other colour fills the rectangle. The second colour is not used.
    if (color1 == clDefault) {
        if (control) DrawParentBackdrop(control, canvas, rect);
    } else {
        Fill(canvas, rect, color1);
    }
}

void TcxWinXPLookAndFeelPainter::TrackBarThumbPaintBounds(TcxCanvas& canvas, TRect& rect, bool horizontal,
                                                          int shape) const
{
    if (TdxTheme theme = Theme(totTrackBar)) {
        // The thumb part is taken from two entries per shape, with the shape clamped to 0..2, plus
        // 1 when horizontal. Shape 1, horizontal, gives index 3 and part 4; shape 5 is treated as
        // 2.
        const int part = kTrackBarThumbParts[std::clamp(shape, 0, 2) * 2 + int(horizontal)];
        TSize size;
        // The rectangle is replaced by one of the part's true size centred in it, but only when
        // the size query succeeds. Under a theme the base painter is never consulted.
        if (GetThemePartSize(theme, canvas.DeviceContext(), part, 1, &rect, TS_TRUE, size))
            rect = CenterRectangleOfSize(rect, size);
        return;
    }
    TcxCustomLookAndFeelPainter::TrackBarThumbPaintBounds(canvas, rect, horizontal, shape);
}

void TcxWinXPLookAndFeelPainter::PaintTrackBarTrack(TcxCanvas& canvas, const TRect& rect, bool horizontal,
                                                    TColor color) const
{
    if (TdxTheme theme = Theme(totTrackBar)) {
        // The track part follows the orientation, always in state 1, and the colour is used only
        // by the fallback.
        DrawPart(canvas, theme, horizontal ? TKP_TRACK : TKP_TRACKVERT, 1, rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintTrackBarTrack(canvas, rect, horizontal, color);
}

void TcxWinXPLookAndFeelPainter::PaintTrackBarThumb(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                                    bool horizontal, int shape, TColor color) const
{
    if (TdxTheme theme = Theme(totTrackBar)) {
        // The thumb part is chosen as in TrackBarThumbPaintBounds, so the painted thumb matches
        // the bounds computed there. The state comes from the track bar thumb map.
        DrawPart(canvas, theme, kTrackBarThumbParts[std::clamp(shape, 0, 2) * 2 + int(horizontal)],
                 kTrackBarThumbStates[state], rect);
        return;
    }
    TcxCustomLookAndFeelPainter::PaintTrackBarThumb(canvas, rect, state, horizontal, shape, color);
}

void TcxWinXPLookAndFeelPainter::PaintSplitter(TcxCanvas&, const TRect&, bool, bool, bool) const {}

}  // namespace cx
