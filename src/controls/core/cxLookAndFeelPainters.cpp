// The base painter's colours, metrics and geometry.
#include "controls/core/cxLookAndFeelPainters.h"

#include "controls/core/cxGeometry.h"
#include "controls/core/dxCore.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/cxLookAndFeelPainters_p.h"

namespace cx {

using namespace platform;

// Any style the switch does not name, lfsStandard included, falls through to lfStandard.
TcxLookAndFeelKind KindOfPainterStyle(TcxLookAndFeelStyle style)
{
    switch (style) {
    case lfsFlat: return lfFlat;
    case lfsUltraFlat: return lfUltraFlat;
    case lfsOffice11: return lfOffice11;
    default: return lfStandard;
    }
}

// Hands out one function-local static base painter that every caller shares. C++ builds it once,
// on the first call, and it lives until the program exits, so callers may keep the returned
// pointer.
const TcxCustomLookAndFeelPainter* TcxCustomLookAndFeelPainter::Instance()
{
    static const TcxCustomLookAndFeelPainter painter;
    return &painter;
}

TColor TcxCustomLookAndFeelPainter::HotTrackColor() const
{
    // On Vista or later this is a fixed RGB value that ignores the system palette. On older
    // platforms it follows the system highlight-text colour. CalendarHeaderTextColor uses it for
    // hot headers.
    return IsPlatformVistaOrLater ? RGB(0, 102, 204) : clHighlightText;
}

TRect TcxCustomLookAndFeelPainter::FooterCellContentBounds(const TRect& rect) const
{
    // Shrinks the cell by FooterCellBorderWidth. That width is 0 in this painter, so the content
    // bounds come from a deflation by zero.
    return painters::Deflated(rect, FooterCellBorderWidth());
}

TRect TcxCustomLookAndFeelPainter::FooterCellTextBounds(const TRect& rect) const
{
    // The text area is inset a further 2 from the content bounds, whatever the border width is.
    return painters::Deflated(FooterCellContentBounds(rect), 2);
}

TRect TcxCustomLookAndFeelPainter::SeparatorBounds(const TRect& rect, int thickness, bool vertical) const
{
    // Keeps the rect's extent along the other axis and replaces only the band that crosses the
    // midpoint.
    TRect r = rect;
    if (vertical) {
        // Integer halving rounds down, so an odd thickness puts the extra pixel on the right. For
        // example, Left 10, Right 31 and thickness 3 give midpoint 20, Left 19 and Right 22. A
        // thickness of 0 gives an empty band at the midpoint.
        r.Left = (rect.Left + rect.Right) / 2 - thickness / 2;
        r.Right = r.Left + thickness;
    } else {
        // Same centring on the vertical axis. Top 0, Bottom 20 and thickness 2 give Top 9 and
        // Bottom 11.
        r.Top = (rect.Top + rect.Bottom) / 2 - thickness / 2;
        r.Bottom = r.Top + thickness;
    }
    return r;
}

// This painter reports the standard style and does not follow the visual theme.
TcxLookAndFeelStyle TcxCustomLookAndFeelPainter::PainterStyle() const { return lfsStandard; }
bool TcxCustomLookAndFeelPainter::FollowsVisualTheme() const { return false; }

// ---- colours --------------------------------------------------------------------------------

TColor TcxCustomLookAndFeelPainter::DefaultContentColor() const { return clWindow; }
// Both the A and B variants route through DefaultContentColor, so changing that one method changes
// all three results.
TColor TcxCustomLookAndFeelPainter::DefaultContentColorA() const { return DefaultContentColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultContentColorB() const { return DefaultContentColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultContentTextColor() const { return clWindowText; }
// The disabled flag becomes index 1 and enabled becomes 0. The base ContainerColor ignores the
// index and returns clDefault either way.
TColor TcxCustomLookAndFeelPainter::ContainerColorByDisabled(bool disabled) const { return ContainerColor(disabled ? 1 : 0); }
TColor TcxCustomLookAndFeelPainter::ContainerColor(int) const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::ContainerTextColorByDisabled(bool disabled) const
{
    // Same flag-to-index mapping as ContainerColorByDisabled, feeding ContainerTextColor, which
    // also always yields clDefault here.
    return ContainerTextColor(disabled ? 1 : 0);
}
TColor TcxCustomLookAndFeelPainter::ContainerTextColor(int) const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorA() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultHighlightColorA() const { return clBtnHighlight; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColorA() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorA() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColorB() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorB() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorB() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorC() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorC() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::ItemFaceColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColorC() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorD() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorD() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::HyperlinkColor() const { return clBlue; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorE() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColorD() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultLinkColorB() const { return clBlue; }
// Delegates to DefaultShadowColorB instead of naming clBtnShadow again, so the two stay equal.
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorE() const { return DefaultShadowColorB(); }
TColor TcxCustomLookAndFeelPainter::SizeGripAreaColor() const { return clBtnFace; }
// These delegating getters (the black, header and header-text variants) keep their B/C/D forms
// tied to a single source colour.
TColor TcxCustomLookAndFeelPainter::DefaultBlackColorB() const { return DefaultBlackColor(); }
TColor TcxCustomLookAndFeelPainter::HeaderColorB() const { return HeaderColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultUnsetColor() const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::HeaderColorC() const { return HeaderColor(); }
TColor TcxCustomLookAndFeelPainter::HeaderTextColorB() const { return HeaderTextColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultBlackColor() const { return clBlack; }
// clDefault works as an "unset" marker. Since the base ContainerColor always returns it, the
// enabled container colour resolves to DefaultContentColor, which is clWindow here.
TColor TcxCustomLookAndFeelPainter::EnabledContainerColor() const
{
    const TColor color = ContainerColorByDisabled(false);
    return color == clDefault ? DefaultContentColor() : color;
}
TColor TcxCustomLookAndFeelPainter::CalendarHeaderColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::CalendarHeaderTextColor(bool hot) const
{
    // Hot headers take HotTrackColor; others take HeaderTextColor, which is clBtnText in this
    // painter.
    return hot ? HotTrackColor() : HeaderTextColor();
}
TColor TcxCustomLookAndFeelPainter::DefaultRedColor() const { return clRed; }
TColor TcxCustomLookAndFeelPainter::CalendarOtherMonthTextColor() const { return clGrayText; }
TColor TcxCustomLookAndFeelPainter::CalendarSelectionColor() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::CalendarSelectionTextColor() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::CalendarLineColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::CalendarLightLineColor() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::CalendarTextColor() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::CalendarTodayFrameColor() const { return clMaroon; }
TColor TcxCustomLookAndFeelPainter::CalendarTodayTextColor() const { return clNavy; }
TColor TcxCustomLookAndFeelPainter::DefaultWindowColorC() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultWindowTextColorC() const { return clWindowText; }
// Unlike most colours in this painter, FrameLineColor and the other RGB literals below are fixed
// values, so they do not change with the system colour scheme.
TColor TcxCustomLookAndFeelPainter::FrameLineColor() const { return RGB(161, 157, 157); }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorF() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorG() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderColorD() const { return HeaderColor(); }
TColor TcxCustomLookAndFeelPainter::HeaderTextColorC() const { return HeaderTextColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultPaleYellowColor() const { return RGB(255, 255, 213); }
// Routes through SelectionTextColor, so both resolve to clHighlightText.
TColor TcxCustomLookAndFeelPainter::SelectionTextColorB() const { return SelectionTextColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultWindowTextColorD() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::SelectionColor() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::SelectionTextColor() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorH() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorI() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColorE() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorJ() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultWhiteColor() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::DefaultBlackColorC() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorK() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColorF() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultWhiteColorB() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::DefaultBlackColorD() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::DefaultBlackColorE() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::DefaultBlackColorF() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::DefaultLightGrayColor() const { return RGB(207, 207, 207); }
TColor TcxCustomLookAndFeelPainter::DefaultWhiteColorC() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorG() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultLightBlueColor() const { return RGB(166, 202, 240); }
TColor TcxCustomLookAndFeelPainter::DefaultNavyColorB() const { return clNavy; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorH() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColorI() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColorL() const { return clBtnFace; }
// The item shadow and face colours reuse the D shadow and face variants instead of naming system
// colours themselves.
TColor TcxCustomLookAndFeelPainter::ItemShadowColor() const { return DefaultShadowColorD(); }
TColor TcxCustomLookAndFeelPainter::ItemFaceColorB() const { return DefaultFaceColorD(); }
TColor TcxCustomLookAndFeelPainter::FooterLineColor() const { return clBtnShadow; }
// These return clDefault, the same marker that EnabledContainerColor and ButtonGlyphColor test
// for; the parameters are ignored.
TColor TcxCustomLookAndFeelPainter::EditorButtonCaptionColor(TcxButtonState) const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::ContainerBorderColor(bool) const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::TrackBarExtraColor() const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::SplitterInnerColor() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::SplitterEdgeColor(bool) const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::GradientAreaColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::ProgressTextColorOver(bool overBar) const
{
    // Text drawn over the bar gets clDefault; text outside it gets clWindowText. ProgressTextColor
    // always asks for the outside case.
    return overBar ? clDefault : clWindowText;
}
TColor TcxCustomLookAndFeelPainter::ProgressTextColor() const { return ProgressTextColorOver(false); }
TColor TcxCustomLookAndFeelPainter::GroupBoxCaptionTextColor(bool enabled, int) const
{
    // Disabled captions use the button-shadow colour. The int argument is ignored, so
    // PanelCaptionTextColor can pass 0.
    return enabled ? clWindowText : clBtnShadow;
}
TColor TcxCustomLookAndFeelPainter::PanelCaptionTextColor() const { return GroupBoxCaptionTextColor(true, 0); }
TColor TcxCustomLookAndFeelPainter::ButtonFaceColor(TcxButtonState) const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor defaultColor) const
{
    // The disabled state wins over any caller colour. So (cxbsNormal, clRed) gives clRed, while
    // (cxbsDisabled, clRed) gives clBtnShadow.
    if (state == cxbsDisabled) return clBtnShadow;
    // Only the clDefault marker is replaced, with clBtnText. Any other caller colour passes
    // through unchanged.
    return defaultColor == clDefault ? clBtnText : defaultColor;
}
TColor TcxCustomLookAndFeelPainter::NavigationButtonCaptionColor(bool, TcxButtonState state, TColor defaultColor) const
{
    // The bool argument is ignored; navigation captions are coloured exactly like button glyphs.
    return ButtonGlyphColor(state, defaultColor);
}
TColor TcxCustomLookAndFeelPainter::CheckBoxFaceColor(TcxButtonState state) const
{
    // Pressed and disabled check boxes get the button-face colour; every other state gets the
    // window colour.
    return state == cxbsPressed || state == cxbsDisabled ? clBtnFace : clWindow;
}
TColor TcxCustomLookAndFeelPainter::CalculatorButtonTextColor(int buttonKind) const
{
    // The ranges are tested in ascending order, so each test needs only an upper bound. Kinds up
    // to 2 (negatives included) are maroon, 3–6 red, 7–18 blue, 19–22 red, 23–25 navy, 26 red, and
    // everything above 26 blue. For example, kind 20 fails the first three tests and stops at the
    // fourth, giving red.
    if (buttonKind <= 2) return clMaroon;
    if (buttonKind <= 6) return clRed;
    if (buttonKind <= 18) return clBlue;
    if (buttonKind <= 22) return clRed;
    if (buttonKind <= 25) return clNavy;
    if (buttonKind == 26) return clRed;
    return clBlue;
}

// Colours of the Office-2003 set; without a scheme they fall back to system colours.
TColor TcxCustomLookAndFeelPainter::SchemeFillColorByFlag(bool flag) const
{
    // A true flag gives clWindow. A false flag reads the Office-11 colour table.
    return flag ? clWindow : dxOffice11Color(63);
}
TColor TcxCustomLookAndFeelPainter::SchemeColorA() const { return dxOffice11Color(65); }
TColor TcxCustomLookAndFeelPainter::SchemeColorB() const { return dxOffice11Color(64); }

// ---- metrics and flags ----------------------------------------------------------------------

int TcxCustomLookAndFeelPainter::BorderWidth() const { return 0; }
// Every border width and offset in this group is zero, so HeaderPaintBounds and
// GroupedButtonBorderWidths leave geometry untouched in this painter.
int TcxCustomLookAndFeelPainter::ButtonBorderWidth(TcxButtonState) const { return 0; }
int TcxCustomLookAndFeelPainter::ButtonCaptionOffset() const { return 0; }
int TcxCustomLookAndFeelPainter::ButtonCaptionShift() const { return 0; }
int TcxCustomLookAndFeelPainter::ExpandButtonExtent() const { return 0; }
int TcxCustomLookAndFeelPainter::HeaderBorderWidth() const { return 0; }
int TcxCustomLookAndFeelPainter::FooterBorderWidth() const { return 0; }
int TcxCustomLookAndFeelPainter::FooterCellBorderWidth() const { return 0; }
int TcxCustomLookAndFeelPainter::FooterCellIndent() const { return 0; }
int TcxCustomLookAndFeelPainter::TabBorderWidth(bool) const { return 0; }
int TcxCustomLookAndFeelPainter::EditorButtonCaptionOffset() const { return 0; }
int TcxCustomLookAndFeelPainter::GroupBoxCaptionTailExtent(int) const { return 0; }
int TcxCustomLookAndFeelPainter::TrackBarExtraValue() const { return 0; }
// Glyphs are drawn in the same state as their button; no state is remapped.
TcxButtonState TcxCustomLookAndFeelPainter::ButtonGlyphState(TcxButtonState state) const { return state; }
// Fixed pixel extents, independent of DPI and system metrics.
int TcxCustomLookAndFeelPainter::GroupExpandButtonExtent() const { return 15; }
int TcxCustomLookAndFeelPainter::SmallExpandButtonExtent() const { return 9; }
int TcxCustomLookAndFeelPainter::CheckBoxBorderWidth() const { return 2; }
int TcxCustomLookAndFeelPainter::LabelLineThickness() const { return 2; }
int TcxCustomLookAndFeelPainter::HeaderControlSectionBorderWidth(TcxButtonState) const { return 1; }
int TcxCustomLookAndFeelPainter::FooterLineWidth() const { return 1; }
int TcxCustomLookAndFeelPainter::AuxiliaryBorderWidth() const { return 1; }
int TcxCustomLookAndFeelPainter::ScrollBarMinThumbLength(bool) const { return 8; }
int TcxCustomLookAndFeelPainter::PopupFrameStyle() const { return 1; }
// Every side counts as drawn, which makes the "grown" set in HeaderPaintBounds always empty for
// this painter.
TcxBorders TcxCustomLookAndFeelPainter::HeaderDrawnSides(TcxNeighbors) const { return cxBordersAllSides; }
TcxBorders TcxCustomLookAndFeelPainter::ItemFrameSides() const { return cxBordersAllSides; }
bool TcxCustomLookAndFeelPainter::HeaderFlagA() const { return true; }
// ItemFlag mirrors HeaderFlagA, so both are true here.
bool TcxCustomLookAndFeelPainter::ItemFlag() const { return HeaderFlagA(); }
bool TcxCustomLookAndFeelPainter::ScrollBarFlag() const { return true; }
bool TcxCustomLookAndFeelPainter::ExpandButtonPaintedFirst() const { return true; }
bool TcxCustomLookAndFeelPainter::FooterCellsPaintedFirst() const { return true; }
bool TcxCustomLookAndFeelPainter::HeaderFlagB() const { return false; }
bool TcxCustomLookAndFeelPainter::HotTracksButtons() const { return false; }
bool TcxCustomLookAndFeelPainter::CanPaintTab(bool) const { return false; }
bool TcxCustomLookAndFeelPainter::HotTracksTabs(bool) const { return false; }

int TcxCustomLookAndFeelPainter::HeaderHeightForText(int textHeight) const
{
    // The height is two borders, plus the text, plus 4 pixels of padding. With the base border of
    // 0, a 13-pixel text gives 17.
    return 2 * HeaderBorderWidth() + textHeight + 4;
}

// Each bordered side adds its border (the right one was subtracted before, which cancelled the
// left one out and cut the text).
int TcxCustomLookAndFeelPainter::HeaderWidthForText(TcxCanvas& canvas, TcxBorders borders, const QString& text,
                                                    const TFont* font) const
{
    // The font is optional. When one is given, it is assigned to the caller's canvas and stays
    // there after this returns.
    if (font) canvas.AssignFont(*font);
    // Uses the same 4-pixel padding as HeaderHeightForText. For example, 50-pixel text with border
    // 2 on both sides gives 58, and with the left side only gives 56.
    int width = canvas.WidthOfText(text) + 4;
    if (borders & bLeft) width += HeaderBorderWidth();
    if (borders & bRight) width += HeaderBorderWidth();
    return width;
}

TSize TcxCustomLookAndFeelPainter::SortMarkDimensions() const { return {0, 0}; }
// The sort-mark area is always 16 wide. Its height follows SortMarkDimensions, which is 0 in this
// painter.
TSize TcxCustomLookAndFeelPainter::SortMarkAreaDimensions() const { return {16, SortMarkDimensions().cy}; }
TSize TcxCustomLookAndFeelPainter::CheckBoxDimensions() const { return SharedCheckBoxSize(); }
TSize TcxCustomLookAndFeelPainter::RadioButtonDimensions() const
{
    // The shared image list may be absent. In that case the size is a default-constructed TSize.
    TcxRadioButtonImageList* images = SharedRadioButtonImages();
    return images ? images->GlyphSize() : TSize{};
}
TSize TcxCustomLookAndFeelPainter::FilterActivateButtonDimensions() const { return {13, 13}; }
TSize TcxCustomLookAndFeelPainter::FilterCloseButtonDimensions() const { return {16, 14}; }
TSize TcxCustomLookAndFeelPainter::FilterDropDownButtonDimensions() const { return {15, 0}; }
TSize TcxCustomLookAndFeelPainter::ScrollBarDimensions() const
{
    // System metrics are queried on every call, so the result tracks the current system settings.
    return {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}
TSize TcxCustomLookAndFeelPainter::SmallCloseButtonDimensions() const
{
    // Keeps the button square, taking the smaller of the caption-button width and the scroll-bar
    // height minus 3. For example, 18 and 17 give min(18, 14) = 14.
    const int side = std::min(GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYHSCROLL) - 3);
    return {side, side};
}
TSize TcxCustomLookAndFeelPainter::SplitterDimensions(bool horizontal) const
{
    // The horizontal splitter is 17 by 2, and the vertical one is the same size transposed.
    return horizontal ? TSize{17, 2} : TSize{2, 17};
}
TSize TcxCustomLookAndFeelPainter::EditorButtonDimensions() const { return {}; }
TSize TcxCustomLookAndFeelPainter::AuxiliaryGlyphDimensions() const { return {}; }
TSize TcxCustomLookAndFeelPainter::TrackBarThumbDimensions(bool) const { return {}; }
TcxMargins TcxCustomLookAndFeelPainter::ItemContentMargins() const { return {}; }
TcxMargins TcxCustomLookAndFeelPainter::ItemFrameMargins() const { return {}; }
TcxMargins TcxCustomLookAndFeelPainter::ProgressTextMargins() const { return {}; }
TcxMargins TcxCustomLookAndFeelPainter::GroupBoxBorderWidths(bool, int) const { return {}; }
TcxMargins TcxCustomLookAndFeelPainter::PanelBorderWidths() const { return {}; }
TcxMargins TcxCustomLookAndFeelPainter::InnerFrameMargins() const { return {2, 2, 2, 2}; }
TcxMargins TcxCustomLookAndFeelPainter::PageFrameMargins() const { return {2, 2, 4, 4}; }

void TcxCustomLookAndFeelPainter::NavigationButtonMetrics(bool isNext, TcxMargins& borders, bool& hasTextArea,
                                                          TSize& arrowSize) const
{
    // The next and previous buttons swap their 2 and 0 margin values. Both keep 6 in the other two
    // fields, always have a text area and use a 7 by 7 arrow. NavigationButtonLayout consumes all
    // three out-parameters.
    borders = isNext ? TcxMargins{2, 6, 0, 6} : TcxMargins{0, 6, 2, 6};
    hasTextArea = true;
    arrowSize = {7, 7};
}

// ---- geometry -------------------------------------------------------------------------------

TRect TcxCustomLookAndFeelPainter::GroupedButtonPaintBounds(const TRect& rect, int, int) const { return rect; }

TcxMargins TcxCustomLookAndFeelPainter::GroupedButtonBorderWidths(int, int) const
{
    // Uses the normal-state button border on all four sides; both int arguments are ignored.
    const int w = ButtonBorderWidth(cxbsNormal);
    return {w, w, w, w};
}

TRect TcxCustomLookAndFeelPainter::ButtonFocusBounds(TcxCanvas&, const TRect& rect) const
{
    // Insets the focus frame by 4. If that leaves an empty rect, which happens on very small
    // buttons, the whole button rect is used instead.
    const TRect r = painters::Deflated(rect, 4);
    return r.IsEmpty() ? rect : r;
}

TRect TcxCustomLookAndFeelPainter::HeaderPaintBounds(const TRect& rect, TcxNeighbors neighbors,
                                                     TcxBorders borders) const
{
    // The sides the caller wants bordered but the painter does not draw. For example, borders
    // left|right, drawn sides left only and width 1 push the right edge out by 1.
    const TcxBorders grown = borders & ~HeaderDrawnSides(neighbors);
    const int w = HeaderBorderWidth();
    TRect r = rect;
    if (grown & bLeft) r.Left -= w;
    if (grown & bTop) r.Top -= w;
    if (grown & bRight) r.Right += w;
    if (grown & bBottom) r.Bottom += w;
    return r;
}

TRect TcxCustomLookAndFeelPainter::HeaderContentBounds(const TRect& rect, TcxBorders borders) const
{
    // Only the sides named in borders shrink, each by HeaderBorderWidth.
    return painters::DeflatedSides(rect, HeaderBorderWidth(), borders);
}

TRect TcxCustomLookAndFeelPainter::HeaderControlSectionContentBounds(const TRect& rect, TcxButtonState state) const
{
    return painters::Deflated(rect, HeaderControlSectionBorderWidth(state));
}

TRect TcxCustomLookAndFeelPainter::HeaderControlSectionTextBounds(const TRect& rect, TcxButtonState state) const
{
    // Text in a pressed section is shifted by one pixel right and down; every other state keeps
    // the rect.
    return state == cxbsPressed ? OffsetRect(rect, 1, 1) : rect;
}

bool TcxCustomLookAndFeelPainter::HitTestGroupExpandButton(const TRect& rect, TPoint point) const
{
    // The hit test is plain containment in the given rect.
    return rect.Contains(point);
}

void TcxCustomLookAndFeelPainter::TrackBarThumbPaintBounds(TcxCanvas&, TRect& rect, bool, int) const
{
    // Shrinks the caller's rect in place by one pixel on the right and bottom; the other arguments
    // are ignored.
    rect.Right -= 1;
    rect.Bottom -= 1;
}

TcxBorders TcxCustomLookAndFeelPainter::NavigationButtonSides(bool isNext)
{
    // Next buttons drop their right side and previous buttons drop their left side. The other
    // three sides remain.
    return cxBordersAllSides & ~(isNext ? bRight : bLeft);
}

void TcxCustomLookAndFeelPainter::NavigationButtonLayout(bool isNext, bool withoutCaption, int captionExtentA,
                                                         int captionExtentB, TRect& buttonRect, TRect& textRect,
                                                         TRect& arrowRect) const
{
    TcxMargins borders;
    bool hasTextArea = false;
    TSize arrow;
    // Reads the margins, the text-area flag and the arrow size first, because every rect below is
    // derived from them.
    NavigationButtonMetrics(isNext, borders, hasTextArea, arrow);
    // b is the height of the arrow band, three times the arrow height: 21 with the base 7 by 7
    // arrow.
    const int b = 3 * arrow.cy;
    if (withoutCaption || !hasTextArea) {
        textRect = {};
        // Without a caption, the button collapses to the arrow band plus its top and bottom
        // margins, centred on the old button. For example, Top 0 and Bottom 100 with margins 6 and
        // 6 give height 33, then Top 33 and Bottom 66.
        const int height = b + borders.Top + borders.Bottom;
        buttonRect.Top = (buttonRect.Top + buttonRect.Bottom - height) / 2;
        buttonRect.Bottom = buttonRect.Top + height;
        // The arrow is centred in the whole collapsed button, and the text rect stays empty.
        arrowRect = CenterRectangleOfSize(buttonRect, arrow);
        return;
    }
    const TRect inner = RectangleLessMargins(buttonRect, borders);
    // With a caption, the arrow is centred in a b-high band at the top of the area inside the
    // margins.
    arrowRect = CenterRectangleOfSize({inner.Left, inner.Top, inner.Right, inner.Top + b}, arrow);
    // The text starts 5 pixels below the arrow band and ends twice the arrow height above the
    // inner bottom.
    textRect = {inner.Left, inner.Top + b + 5, inner.Right, inner.Bottom - 2 * arrow.cy};
    // dy is how much the taller of the two caption extents exceeds the text height. It is zero or
    // negative when the text already fits.
    const int dy = std::max(captionExtentA, captionExtentB) - textRect.Height();
    if (dy > 0) {
        // Each edge of the button and text rects moves out by dy, and the arrow moves up with the
        // new top. For example, text height 50 and extents 60 and 40 give dy 10: the button grows
        // 10 at each end, and the text rect grows to 70.
        arrowRect.Offset(0, -dy);
        textRect.Top -= dy;
        textRect.Bottom += dy;
        buttonRect.Top -= dy;
        buttonRect.Bottom += dy;
    }
}

}  // namespace cx
