// The view data: states, borders, extents, button placement and stretching, sizes.
#include "controls/edit/cxEdit_Properties.h"
#include "controls/edit/cxEdit_ViewInfo.h"

#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxThemeManager.h"
#include "controls/edit/cxEditPaintUtils.h"

#include <algorithm>

namespace cx {

using platform::TColor;
using platform::TShiftState;

namespace {

// Width on each side of a transparent border; kNativeBorderWidth below is the same for a themed
// one.
constexpr int kTransparentBorderWidth = 2;
constexpr int kNativeBorderWidth = 2;
// A right or bottom at this value means unbounded; CalculateSizeForValue measures with it and
// ButtonsShareWidth tests for it.
constexpr int kUnlimited = INT_MAX;
// Theme property id that ThemePartColor reads as the edit part's fill colour.
constexpr int TMT_FILLCOLOR = 3802;

bool NoMouseButtonHeld(TShiftState shift) { return !(shift & (platform::ssLeft | platform::ssRight | platform::ssMiddle)); }
// True for the left button alone: left with right or middle held fails.
bool OnlyLeftButtonHeld(TShiftState shift)
{
    return (shift & (platform::ssLeft | platform::ssRight | platform::ssMiddle)) == platform::ssLeft;
}

// Insets bounds by extent on each side: {0,0,100,20} shrunk by {2,2,2,2} gives {2,2,98,18}.
TRect Shrunk(const TRect& bounds, const TRect& extent)
{
    return {bounds.Left + extent.Left, bounds.Top + extent.Top, bounds.Right - extent.Right, bounds.Bottom - extent.Bottom};
}

// Flat maps to a flat popup border, standard to a 3D frame, every other kind to single.
TcxEditPopupBorderStyle PopupBorderForKind(TcxLookAndFeelKind kind)
{
    switch (kind) {
    case lfFlat: return epbsFlat;
    case lfStandard: return epbsFrame3D;
    default: return epbsSingle;
    }
}

}  // namespace

// ---- class operations -----------------------------------------------------------------------

std::unique_ptr<TcxCustomEditViewData> TcxCustomEditViewData::TClass::CreateForProperties(
    TcxCustomEditProperties* properties, TcxCustomEditStyle* style, bool inPlace) const
{
    std::unique_ptr<TcxCustomEditViewData> viewData = Create(properties, style, inPlace);
    // Defaults are set before properties are read, so the properties overwrite them.
    viewData->InitializeDefaults();
    viewData->InitializeFromProperties();
    return viewData;
}

bool TcxCustomEditViewData::TClass::UsesNativeTheme(const TcxLookAndFeel& lookAndFeel) const
{
    return NativeThemeApplies(lookAndFeel.NativeStyle(), totEdit);
}

// ---- making ---------------------------------------------------------------------------------

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* properties, TcxCustomEditStyle* style,
                                             bool inPlace)
    : Properties(properties), Style(style), InPlace(inPlace)
{
}

void TcxCustomEditViewData::InitializeDefaults()
{
    InplaceBorderRect = {};
    Enabled = true;
    DefaultBackgroundColor = platform::clDefault;
    DefaultTextColor = platform::clDefault;
}

void TcxCustomEditViewData::InitializeFromProperties()
{
    VisibleButtonCount = Properties->Buttons().VisibleCount();
    DisplayDependsOnFocus = !Properties->FormatsDisplayValue(false);
    HorzAlignment = Properties->Alignment().Horz();
    VertAlignment = Properties->Alignment().Vert();
    // Without a style the view is never native.
    NativeStyle = Style && ClassType()->UsesNativeTheme(Style->ReadLookAndFeel());
    FillContentParams(ContentParams);
}

// A standalone editor keeps three pixels below its content, an in-place one one pixel on each
// side.
TRect TcxCustomEditViewData::ContentOffsets() const { return InPlace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3}; }

void TcxCustomEditViewData::FillContentParams(TcxEditContentParams& params)
{
    params.Offsets = ContentOffsets();
    // With one pixel left and right this gives 3 - 1 - 1 = 1 in both cases.
    params.SizeCorrection.cx = 3 - params.Offsets.Left - params.Offsets.Right;
    params.SizeCorrection.cy = NativeStyle ? NativeInnerEditHeightCorrection(*Properties, InPlace) : 0;
    params.ExternalBorderBounds = {};
    // Calculate copies only bit 0x10 of these options into the view info.
    params.Options = 2;
}

// Indexes into the properties' button list, in list order, of the visible buttons.
std::vector<int> TcxCustomEditViewData::VisibleButtonIndexes() const
{
    std::vector<int> indexes;
    const TcxEditButtons& buttons = Properties->Buttons();
    for (int i = 0; i < buttons.Count(); ++i)
        if (buttons.ButtonAt(i)->Visible()) indexes.push_back(i);
    return indexes;
}

TcxLookAndFeelKind TcxCustomEditViewData::LookAndFeelKind() const
{
    return Style ? Style->ReadLookAndFeel().Kind() : lfStandard;
}

TcxCustomLookAndFeelPainterClass TcxCustomEditViewData::SkinPainter() const
{
    return Style ? Style->ReadLookAndFeel().SkinPainter() : nullptr;
}

// ---- states ---------------------------------------------------------------------------------

TcxContainerState TcxCustomEditViewData::CalculateContainerState(const TRect& bounds, const TPoint& p, int,
                                                                 TShiftState shift)
{
    // Disabled wins over everything, and at design time the state is plain normal.
    if (!Enabled) return csfDisabled;
    if (IsDesigning) return csfNormal;
    TcxContainerState state = Focused ? csfFocused : csfNormal;
    TRect visible;
    // A standalone editor asks its control for the visible area; otherwise the bounds are grown on
    // each side by the in-place border rectangle.
    if (Edit && !InPlace) {
        Edit->VisibleBounds(visible);
    } else {
        visible = bounds;
        visible.Left -= InplaceBorderRect.Left;
        visible.Top -= InplaceBorderRect.Top;
        visible.Right += InplaceBorderRect.Right;
        visible.Bottom += InplaceBorderRect.Bottom;
    }
    // Hot means the point is inside and either no mouse button is held or the editor has captured
    // the mouse, so a drag begun elsewhere does not light it.
    if (visible.Contains(p) && (NoMouseButtonHeld(shift) || (Edit && Edit->MouseCapture()))) state |= csfHot;
    return state;
}

int TcxCustomEditViewData::NativeThemeState() const
{
    // Precedence: disabled, then hot, then focused, then read-only, then normal.
    if (!Enabled) return 4;
    if (ContainerState & csfHot) return 2;
    if (Focused) return 5;
    if (Properties->ReadOnly()) return 6;
    return 1;
}

int EditButtonThemePart(bool comboBox, bool inPlace, bool leftAligned)
{
    // A non-combo button is a push button; a combo button in place uses the plain drop-down part
    // and a standalone one the part for its side.
    if (!comboBox || inPlace) return comboBox ? CP_DROPDOWNBUTTON : BP_PUSHBUTTON;
    return leftAligned ? CP_DROPDOWNBUTTONLEFT : CP_DROPDOWNBUTTONRIGHT;
}

int EditButtonThemeState(TcxEditButtonState state)
{
    constexpr int kStates[] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
    // Relies on TcxEditButtonState's order matching kStates.
    return kStates[state];
}

void TcxCustomEditViewData::CalculateButtonNativeState(TcxCustomEditViewInfo& viewInfo, int index)
{
    TcxEditButtonViewInfo& button = viewInfo.Button(index);
    SetButtonTheme(button, button.ComboBox ? totComboBox : totButton,
                   EditButtonThemePart(button.ComboBox, InPlace, button.LeftAlignment));
}

void TcxCustomEditViewData::SetButtonTheme(TcxEditButtonViewInfo& button, TdxThemedObjectType kind, int part) const
{
    button.ThemeKind = kind;
    // Without native style or without a theme for the kind, every native field is cleared and the
    // button is drawn unthemed.
    const TdxTheme theme = NativeStyle ? AcquireTheme(kind) : 0;
    button.NativeStyle = theme != 0;
    button.NativePart = theme ? part : 0;
    button.NativeState = theme ? EditButtonThemeState(button.State) : 0;
    button.NativeTransparent = theme && ThemePartHasTransparency(theme, part, button.NativeState);
}

// ---- calculation ----------------------------------------------------------------------------

void TcxCustomEditViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                      TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    Bounds = bounds;
    // Border width of the style left from the previous calculation, against which the new one is
    // compared.
    const int oldBorderWidth = BorderWidthForStyle(viewInfo.BorderStyle);
    // At most two rounds: the loop stops after the first when in place, native, or when the new
    // border is not narrower than the old.
    for (int round = 0; round < 2; ++round) {
        ContainerState = CalculateContainerState(bounds, p, button, shift);
        viewInfo.ContainerState = ContainerState;
        HotOrFocused = ContainerState & (csfFocused | csfHot);
        // With an editor control, its current style replaces Style, so the rest of the calculation
        // reads that style.
        if (Edit) Style = static_cast<TcxCustomEditStyle*>(&Edit->CurrentStyle());
        // Hot tracking shows only in a standalone editor at run time with hot track on: 2 when hot
        // or focused, 1 otherwise.
        if (IsDesigning || !Style->ReadHotTrack() || InPlace)
            viewInfo.HotState = 0;
        else
            viewInfo.HotState = HotOrFocused ? 2 : 1;
        // A native standalone editor takes the root style's border unchanged; the others go
        // through EffectiveBorderStyle.
        viewInfo.BorderStyle =
            NativeStyle && !InPlace ? Style->RootStyle()->ReadBorderStyle()
                                    : EffectiveBorderStyle();
        // The hot zone depends on the border's width: a narrower border asks once more.
        if (InPlace || NativeStyle || round == 1 || BorderWidthForStyle(viewInfo.BorderStyle) >= oldBorderWidth) break;
    }
    // In place, buttons share the width only when the bounds are limited and the view mode is not
    // normal; standalone, only in buttons-only mode. Measuring with kUnlimited bounds thus never
    // shares in place.
    ButtonsShareWidth = InPlace ? bounds.Right != kUnlimited && Properties->ButtonsViewMode() != bvsNormal
                                : Properties->ButtonsViewMode() == bvsButtonsOnly;

    viewInfo.Bounds = bounds;
    viewInfo.Properties = Properties;
    viewInfo.Edit = Edit;
    viewInfo.Painter = SkinPainter();
    viewInfo.Focused = Focused;
    viewInfo.IsDesigning = IsDesigning;
    viewInfo.InPlace = InPlace;
    viewInfo.InnerEditVisible = InnerEditVisible;
    viewInfo.PaintsCopy = PaintsCopy;
    viewInfo.PaintOptions = ContentParams.Options & 0x10;
    viewInfo.Edges = Style->ReadEdges();
    viewInfo.Font = Style->DirectAccessMode() ? &Style->ReadFont() : &Style->DisplayFont();
    viewInfo.Shadow = !InPlace && HasShadow();
    viewInfo.WindowHandle = Edit;

    // Order matters: CalculateButtons sets the side indexes that ContentExtent reads, and the
    // inner edit rectangle falls back to the client rectangle just computed.
    CalculateBoundsAndColors(canvas, viewInfo);
    CalculateButtons(canvas, bounds, isMouseEvent, viewInfo, button, shift, p);
    viewInfo.ClientRect = Shrunk(bounds, ContentExtent(canvas, viewInfo));
    viewInfo.InnerEditRect = InnerEdit ? InnerEdit->BoundsRect() : viewInfo.ClientRect;
    viewInfo.PopupBorderStyle = EffectivePopupBorderStyle();
}

void TcxCustomEditViewData::CalculateBoundsAndColors(TcxCanvas& canvas, TcxCustomEditViewInfo& viewInfo)
{
    viewInfo.NativeStyle = NativeStyle;
    if (NativeStyle) {
        viewInfo.ThemedObjectType = totEdit;
        // The native part depends on the platform version; the state follows NativeThemeState.
        viewInfo.NativePart = IsPlatformVistaOrLater ? 3 : 1;
        viewInfo.NativeState = NativeThemeState();
    }
    const TRect extent = BorderExtent();
    viewInfo.BorderRect = Shrunk(Bounds, extent);
    viewInfo.ShadowRect = viewInfo.BorderRect;
    // Bit 4 marks a non-empty in-place border; it is added to the bit Calculate copied.
    if (InplaceBorderRect != TRect{}) viewInfo.PaintOptions |= 4;
    viewInfo.BorderWidth = PainterBorderWidth(viewInfo.BorderStyle, viewInfo.Painter);
    if (!InPlace) viewInfo.BorderColor = BorderColorForState();

    // Colours are resolved in order: the painter's colours for a standalone editor, then the
    // explicit defaults, then the style; a painter background is replaced by
    // DefaultBackgroundColor when that is set, and by the style's colour only when both are
    // clDefault.
    TColor background = platform::clDefault, text = platform::clDefault;
    if (!InPlace) viewInfo.QueryPainterColors(background, text);
    if (DefaultTextColor != platform::clDefault) text = DefaultTextColor;
    if (text == platform::clDefault) text = Style->ReadTextColor();
    if (DefaultBackgroundColor != platform::clDefault) background = DefaultBackgroundColor;
    if (background == platform::clDefault) {
        background = Style->ReadColor();
        // A disabled native editor without an assigned colour takes the theme's fill colour, if
        // the theme gives one.
        if (NativeStyle && !Enabled && !Style->HasAssignedValue(svColor)) {
            TColor themed = background;
            if (ThemePartColor(AcquireTheme(totEdit), viewInfo.NativePart, viewInfo.NativeState, TMT_FILLCOLOR, themed))
                background = themed;
        }
    }
    viewInfo.AssignBackgroundColor(background);
    viewInfo.TextColor = text;
    // Only a standalone editor can be transparent.
    viewInfo.Transparent = Properties->TransparentView() && !InPlace;
}

TcxEditPopupBorderStyle TcxCustomEditViewData::EffectivePopupBorderStyle() const
{
    const TcxEditPopupBorderStyle style = Style->PopupBorderStyle();
    // An explicit popup border wins, and without an editor control the default is returned as is.
    if (style != epbsDefault || !Edit) return style;
    // In place, the look-and-feel kind decides.
    if (InPlace) return PopupBorderForKind(LookAndFeelKind());
    const TcxContainerBorderStyle border = Style->ReadBorderStyle();
    // A bordered editor, or one without buttons, maps its border: none and flat give flat, any
    // other single.
    if (border != cbsNone || VisibleButtonCount == 0) {
        switch (border) {
        case cbsNone:
        case cbsFlat: return epbsFlat;
        default: return epbsSingle;
        }
    }
    // A borderless editor with buttons takes the look-and-feel kind of the style's button style,
    // or the editor's own kind when no button is visible.
    const std::vector<int> visible = VisibleButtonIndexes();
    const TcxEditButtonStyle first = Style->ButtonStyle();
    return PopupBorderForKind(visible.empty() ? LookAndFeelKind() : LookAndFeelKindOfButtonStyle(first));
}

// ---- borders and extents --------------------------------------------------------------------

TcxContainerBorderStyle TcxCustomEditViewData::EffectiveBorderStyle() const
{
    // In place there is no border; ultra-flat and Office 11 borders are measured as single.
    if (InPlace) return cbsNone;
    const TcxContainerBorderStyle style = Style->ReadBorderStyle();
    return style == cbsUltraFlat || style == cbsOffice11 ? cbsSingle : style;
}

TRect TcxCustomEditViewData::BorderExtentForEdges(int width) const
{
    const TcxBorders edges = Style->ReadEdges();
    // Only the style's edges get the width: edges left and bottom with width 2 give {2,0,0,2}.
    return {edges & bLeft ? width : 0, edges & bTop ? width : 0, edges & bRight ? width : 0,
            edges & bBottom ? width : 0};
}

TRect TcxCustomEditViewData::BorderWidthExtent() const
{
    // No width when borders are hidden, or when the style has no border and no transparent border;
    // a transparent border is measured as single.
    if (!Style->ShowsBorder() || (Style->ReadBorderStyle() == cbsNone && !Style->ReadTransparentBorder())) return {};
    const TcxContainerBorderStyle style = Style->ReadTransparentBorder() ? cbsSingle : EffectiveBorderStyle();
    return BorderExtentForEdges(PainterBorderWidth(style, SkinPainter()));
}

TRect TcxCustomEditViewData::BorderExtent() const
{
    // In place the extent is just InplaceBorderRect: no border and no shadow are added.
    if (InPlace) return InplaceBorderRect;
    TRect extent;
    // Precedence: skin painter, transparent border, no border (hidden, or native with the root
    // style borderless), native theme, then the style's own width on its edges.
    if (SkinPainter()) {
        extent = BorderWidthExtent();
    } else if (Style->ReadTransparentBorder()) {
        extent = {kTransparentBorderWidth, kTransparentBorderWidth, kTransparentBorderWidth, kTransparentBorderWidth};
    } else if (!Style->ShowsBorder() ||
               (NativeStyle && Style->RootStyle()->ReadBorderStyle() == cbsNone)) {
        extent = {};
    } else if (NativeStyle) {
        extent = {kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth};
    } else {
        extent = BorderExtentForEdges(BorderWidthForStyle(EffectiveBorderStyle()));
    }
    // The shadow widens the right and bottom only.
    if (HasShadow()) {
        extent.Right += kcxEditShadowSize;
        extent.Bottom += kcxEditShadowSize;
    }
    return extent;
}

TRect TcxCustomEditViewData::ClientExtent(TcxCanvas&) const
{
    // In place the client extent equals the in-place border; without native style it is the border
    // extent, shadow included; native adds no shadow and uses the fixed native width when there is
    // a border or a transparent border.
    if (InPlace) return InplaceBorderRect;
    if (!NativeStyle) return BorderExtent();
    const bool border = Style->RootStyle()->ReadBorderStyle() != cbsNone;
    if (!border && !Style->ReadTransparentBorder()) return {};
    return {kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth};
}

TRect TcxCustomEditViewData::ContentExtent(TcxCanvas& canvas, const TcxCustomEditViewInfo& viewInfo) const
{
    TRect extent = ClientExtent(canvas);
    extent.Bottom += HScrollBarHeight;
    extent.Right += VScrollBarWidth;
    const TRect& bounds = viewInfo.Bounds;
    // Buttons widen the extent so content starts past the inner button of each side: with
    // bounds.Left 0 and the rightmost left button ending at 20, a client left of 2 becomes 20.
    if (LeftSideRightmost >= 0)
        extent.Left = std::max(extent.Left, viewInfo.Button(LeftSideRightmost).VisibleBounds.Right - bounds.Left);
    if (RightSideLeftmost >= 0)
        extent.Right = std::max(extent.Right, bounds.Right - viewInfo.Button(RightSideLeftmost).VisibleBounds.Left);
    return extent;
}

TColor TcxCustomEditViewData::BorderColorForState() const
{
    // Active means focused, or hot while the style hot-tracks.
    const bool active = Focused || ((ContainerState & csfHot) && Style->ReadHotTrack());
    if (const TcxCustomLookAndFeelPainterClass painter = SkinPainter()) return painter->ContainerBorderColor(active);
    const TcxContainerBorderStyle style = Style->ReadBorderStyle();
    // Only ultra-flat and Office 11 borders change colour with state; the others use the style's
    // border colour.
    if (style != cbsUltraFlat && style != cbsOffice11) return Style->ReadBorderColor();
    // At design time an enabled ultra-flat or Office 11 border shows the active colour too.
    return active || (IsDesigning && Enabled) ? ActiveBorderColor(style == cbsOffice11) : platform::clBtnShadow;
}

// A native editor draws no shadow even when the style asks for one.
bool TcxCustomEditViewData::HasShadow() const { return Style->ReadShadow() && !NativeStyle; }

TcxEditButtonStyle TcxCustomEditViewData::EffectiveButtonStyle() const
{
    const TcxEditButtonStyle style = Style->ButtonStyle();
    // btsDefault is resolved here; any other style is used as set.
    if (style != btsDefault) return style;
    const TcxContainerBorderStyle border = Style->ReadBorderStyle();
    // In place, or borderless without hot tracking, the look-and-feel kind chooses; a kind not
    // listed falls through to the border mapping below.
    if (InPlace || (border == cbsNone && !Style->ReadHotTrack())) {
        switch (LookAndFeelKind()) {
        case lfFlat: return btsFlat;
        case lfStandard: return bts3D;
        case lfUltraFlat: return btsUltraFlat;
        case lfOffice11: return btsOffice11;
        }
    }
    switch (border) {
    case cbsNone: return btsSimple;
    case cbsSingle: return btsHotFlat;
    case cbsThick: return bts3D;
    case cbsFlat: return btsFlat;
    case cbs3D: return bts3D;
    case cbsUltraFlat: return btsUltraFlat;
    case cbsOffice11: return btsOffice11;
    }
    // A border style not listed gives 3D buttons.
    return bts3D;
}

// ---- buttons --------------------------------------------------------------------------------

void TcxCustomEditViewData::CalculateButtons(TcxCanvas& canvas, const TRect& bounds, bool isMouseEvent,
                                             TcxCustomEditViewInfo& viewInfo, int, TShiftState shift, const TPoint& p)
{
    const TcxEditButtonTransparency transparency = Style->ButtonTransparency();
    // Buttons are hidden with none visible, with hide-inactive while unfocused, or with
    // hide-unselected while neither hot nor focused.
    const bool hidden = VisibleButtonCount == 0 || (transparency == ebtHideInactive && !Focused) ||
                        (transparency == ebtHideUnselected && !HotOrFocused);
    std::vector<TcxEditButtonState> oldStates;
    // Old states are read before the count changes; the list is then cut or padded with ebsNormal
    // to the new count.
    for (const auto& button : viewInfo.ButtonsInfo) oldStates.push_back(button->State);
    // A pressed button carries over only across mouse events.
    const int previousPressed = isMouseEvent ? viewInfo.PressedButton : -1;
    viewInfo.PressedButton = -1;
    viewInfo.HotButton = -1;
    LeftSideLeftmost = LeftSideRightmost = RightSideLeftmost = RightSideRightmost = -1;
    if (hidden) {
        viewInfo.SetButtonCount(0);
        return;
    }
    const std::vector<int> indexes = VisibleButtonIndexes();
    viewInfo.SetButtonCount(int(indexes.size()));
    oldStates.resize(indexes.size(), ebsNormal);

    // A lone native drop-down button on newer platforms is placed over the full bounds; other
    // buttons are placed inside the client extent.
    TRect free = DrawsNativeComboButton(indexes) ? bounds : Shrunk(bounds, ClientExtent(canvas));
    bool fontPrepared = false;
    // Buttons are placed last to first, each from the outer edge inwards: two right-aligned
    // buttons 0 and 1 put 1 at the right edge and 0 left of it, so RightSideRightmost is the
    // higher index.
    for (int i = int(indexes.size()) - 1; i >= 0; --i) {
        TcxEditButtonViewInfo& button = viewInfo.Button(i);
        // The canvas font is set once, before the first text button is measured.
        if (!fontPrepared && Properties->Buttons().ButtonAt(indexes[size_t(i)])->Kind() == bkText) {
            canvas.AssignFont(Style->DisplayFont());
            viewInfo.PrepareCanvasFont(canvas);
            fontPrepared = true;
        }
        button.Index = indexes[size_t(i)];
        button.Style = EffectiveButtonStyle();
        CalculateButtonViewInfo(canvas, viewInfo, i);
        PlaceButton(canvas, viewInfo, free, i);
    }
    // States need the placed visible bounds; StretchButtons then shares out whatever width
    // placement left free.
    CalculateButtonStates(viewInfo, oldStates, previousPressed, isMouseEvent, shift, p);
    MarkSideButtons(viewInfo);
    StretchButtons(viewInfo, std::max(0, free.Width()));
}

bool TcxCustomEditViewData::DrawsNativeComboButton(const std::vector<int>& visibleButtons) const
{
    // Needs one visible bkDown button, standalone and native, with a combo theme available.
    return IsPlatformVistaOrLater && NativeStyle && !InPlace && visibleButtons.size() == 1 &&
           Properties->Buttons().ButtonAt(visibleButtons.front())->Kind() == bkDown && AcquireTheme(totComboBox) != 0;
}

void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas&, TcxCustomEditViewInfo& viewInfo, int index)
{
    TcxEditButtonViewInfo& info = viewInfo.Button(index);
    const TcxEditButton& button = *Properties->Buttons().ButtonAt(info.Index);
    info.Kind = button.Kind();
    // A combo box button is the single visible button of kind bkDown.
    info.ComboBox = VisibleButtonCount == 1 && button.Kind() == bkDown;
    info.Caption = button.Caption();
    info.TextColor = button.TextColor();
    info.VisibleCaption = button.VisibleCaption();
    info.ContentAlignment = button.ContentAlignment();
    info.Default = button.Default();
    info.Glyph = button.GlyphIfAny();
    info.EraseBackground = viewInfo.EraseBackground;
    info.Gradient = Style->GradientButtons();
    info.Hint = button.Hint();
    info.InPlace = InPlace;
    info.LeftAlignment = button.LeftAlignment();
    info.NativeStyle = NativeStyle;
    info.Stretchable = button.Stretchable();
    info.Width = button.Width();
    // Width 0 lets OnGetDefaultButtonWidth supply one; without a handler EditButtonWidth falls
    // back to its own measure.
    if (info.Width == 0 && OnGetDefaultButtonWidth) OnGetDefaultButtonWidth(this, info.Index, info.Width);
    const TcxEditButtonTransparency transparency = Style->ButtonTransparency();
    // Transparent always with ebtAlways, and with ebtInactive while neither hot nor focused.
    info.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !HotOrFocused);
    info.BackgroundColor = viewInfo.BackgroundColor;
}

void TcxCustomEditViewData::PlaceButton(TcxCanvas& canvas, TcxCustomEditViewInfo& viewInfo, TRect& freeRect,
                                        int index)
{
    TcxEditButtonViewInfo& button = viewInfo.Button(index);
    // Once the free rectangle is used up, later buttons get empty bounds.
    if (freeRect.IsEmpty()) {
        button.Bounds = button.VisibleBounds = {};
        return;
    }
    const int width = EditButtonWidth(canvas, button);
    // Bounds keep the full width while VisibleBounds are clipped to the free space: with 10 pixels
    // free and a 16-pixel button, VisibleBounds is 10 wide and nothing is left.
    const int used = std::min(width, freeRect.Width());
    if (button.LeftAlignment) {
        button.Bounds = {freeRect.Left, freeRect.Top, freeRect.Left + width, freeRect.Bottom};
        button.VisibleBounds = {freeRect.Left, freeRect.Top, freeRect.Left + used, freeRect.Bottom};
        freeRect.Left += used;
        // LeftSideLeftmost is the first button placed on the left and LeftSideRightmost the last;
        // the right side mirrors this.
        if (LeftSideLeftmost < 0) LeftSideLeftmost = index;
        LeftSideRightmost = index;
    } else {
        button.Bounds = {freeRect.Right - width, freeRect.Top, freeRect.Right, freeRect.Bottom};
        button.VisibleBounds = {freeRect.Right - used, freeRect.Top, freeRect.Right, freeRect.Bottom};
        freeRect.Right -= used;
        if (RightSideRightmost < 0) RightSideRightmost = index;
        RightSideLeftmost = index;
    }
}

void TcxCustomEditViewData::CalculateButtonStates(TcxCustomEditViewInfo& viewInfo,
                                                  const std::vector<TcxEditButtonState>& oldStates,
                                                  int previousPressed, bool isMouseEvent, TShiftState shift,
                                                  const TPoint& p)
{
    viewInfo.SomeButtonPressed = false;
    const TcxEditButtons& buttons = Properties->Buttons();
    const bool leftHeld = shift & platform::ssLeft;
    for (int i = 0; i < viewInfo.ButtonCount(); ++i) {
        TcxEditButtonViewInfo& button = viewInfo.Button(i);
        TcxEditButtonState state = ebsNormal;
        // A disabled editor or button gives ebsDisabled regardless of the pointer.
        if (!Enabled || !buttons.ButtonAt(button.Index)->Enabled()) {
            state = ebsDisabled;
        } else {
            const bool forced = IsButtonForcedPressed(i);
            // A forced press counts wherever the pointer is; otherwise the pointer must be in the
            // visible bounds, and never at design time.
            if (forced || (!IsDesigning && button.VisibleBounds.Contains(p))) {
                const TcxEditButtonState old = oldStates[size_t(i)];
                // With no mouse button held, the button under the pointer is hot, not pressed.
                if (NoMouseButtonHeld(shift) && !forced) {
                    state = ebsSelected;
                    viewInfo.HotButton = i;
                } else if (forced ||
                           (OnlyLeftButtonHeld(shift) &&
                            ((isMouseEvent && CanPressButton(viewInfo, i)) || previousPressed == i)) ||
                           (old == ebsPressed && leftHeld) ||
                           (!isMouseEvent && leftHeld && CapturedButton == i && old == ebsNormal &&
                            CanPressButton(viewInfo, i))) {
                    // Pressed when forced; when only left is held and either this is a mouse event
                    // the button accepts or it was pressed before; when it was pressed and left is
                    // still held; or, outside mouse events, when the captured button was normal,
                    // left is held and it accepts the press.
                    state = ebsPressed;
                    viewInfo.PressedButton = i;
                    viewInfo.SomeButtonPressed = true;
                }
            }
        }
        // The view info's handler may override the state before it is stored, and the native state
        // follows the final state.
        if (viewInfo.OnGetButtonState) viewInfo.OnGetButtonState(&viewInfo, i, state);
        button.State = state;
        CalculateButtonNativeState(viewInfo, i);
    }
}

void TcxCustomEditViewData::MarkSideButtons(TcxCustomEditViewInfo& viewInfo)
{
    // The outer buttons of each side are the extremes; the inner one of a side is marked too
    // unless the buttons share width and the other side also has buttons.
    for (const auto& button : viewInfo.ButtonsInfo) button->Leftmost = button->Rightmost = false;
    if (LeftSideLeftmost >= 0) viewInfo.Button(LeftSideLeftmost).Leftmost = true;
    if (RightSideRightmost >= 0) viewInfo.Button(RightSideRightmost).Rightmost = true;
    if (LeftSideRightmost >= 0 && (!ButtonsShareWidth || RightSideLeftmost < 0))
        viewInfo.Button(LeftSideRightmost).Rightmost = true;
    if (RightSideLeftmost >= 0 && (!ButtonsShareWidth || LeftSideRightmost < 0))
        viewInfo.Button(RightSideLeftmost).Leftmost = true;
    // Shared width treats every button as right-aligned for drawing.
    if (ButtonsShareWidth)
        for (const auto& button : viewInfo.ButtonsInfo) button->LeftAlignment = false;
}

void TcxCustomEditViewData::StretchButtons(TcxCustomEditViewInfo& viewInfo, int remainingWidth)
{
    // Stretching happens only in shared-width mode with free width left.
    if (!ButtonsShareWidth || remainingWidth <= 0 || viewInfo.ButtonCount() == 0) return;
    std::vector<int> takers;
    for (int i = 0; i < viewInfo.ButtonCount(); ++i)
        if (viewInfo.Button(i).Stretchable && !ButtonHasFixedWidth(i)) takers.push_back(i);
    if (takers.empty())
        for (int i = 0; i < viewInfo.ButtonCount(); ++i) takers.push_back(i);
    int total = 0;
    for (int i : takers) total += viewInfo.Button(i).VisibleBounds.Width();
    // Nothing to share out when the takers have no visible width.
    if (total <= 0) return;
    // MarkSideButtons has made every button one on the right for its borders, but the buttons
    // placed on the left still stand there: they grow to the right, towards the free width, and
    // push the left buttons after them; those on the right grow to the left and push the ones
    // before them. Otherwise a left button would be pushed off the editor.
    const int leftSideEnd = LeftSideRightmost >= 0 ? viewInfo.Button(LeftSideRightmost).Bounds.Right : 0;
    const auto onTheLeft = [&](const TcxEditButtonViewInfo& button) {
        return LeftSideRightmost >= 0 && button.Bounds.Right <= leftSideEnd;
    };
    std::vector<bool> left(size_t(viewInfo.ButtonCount()));
    // Sides are fixed before any button moves, so shifting does not reclassify a button.
    for (int i = 0; i < viewInfo.ButtonCount(); ++i) left[size_t(i)] = onTheLeft(viewInfo.Button(i));
    int rest = remainingWidth;
    for (auto it = takers.rbegin(); it != takers.rend(); ++it) {
        // Each taker gets a share proportional to its visible width, and the last one handled gets
        // the rest so rounding loses nothing: 10 pixels over widths 20 and 30 give the second 6
        // and the first 4.
        const int extra = std::next(it) == takers.rend() ? rest : remainingWidth * viewInfo.Button(*it).VisibleBounds.Width() / total;
        rest -= extra;
        TcxEditButtonViewInfo& widened = viewInfo.Button(*it);
        const bool growsRight = left[size_t(*it)];
        for (int i = 0; i < viewInfo.ButtonCount(); ++i) {
            TcxEditButtonViewInfo& other = viewInfo.Button(i);
            if (&other == &widened || left[size_t(i)] != growsRight) continue;
            // Only buttons on the same side that lie beyond the widened button are pushed along.
            if (growsRight ? other.Bounds.Left >= widened.Bounds.Right : other.Bounds.Right <= widened.Bounds.Left) {
                other.Bounds.Offset(growsRight ? extra : -extra, 0);
                other.VisibleBounds.Offset(growsRight ? extra : -extra, 0);
            }
        }
        if (growsRight) {
            widened.Bounds.Right += extra;
            widened.VisibleBounds.Right += extra;
        } else {
            widened.Bounds.Left -= extra;
            widened.VisibleBounds.Left -= extra;
        }
    }
}

// ---- sizes ----------------------------------------------------------------------------------

TSize TcxCustomEditViewData::TotalContentOffset() const
{
    const TcxEditContentParams& c = ContentParams;
    // For a standalone editor, offsets {1,1,1,3} with correction {1,0} give {3,4}.
    return {c.Offsets.Left + c.Offsets.Right + c.SizeCorrection.cx, c.Offsets.Top + c.Offsets.Bottom + c.SizeCorrection.cy};
}

TSize TcxCustomEditViewData::ContentSizeForValue(TcxCanvas& canvas, const platform::Variant& value,
                                                 const TcxEditSizeProperties& params)
{
    // Outside the normal view mode the content holds no text: width 0 and the height of one line
    // of the display font plus the top and bottom offsets.
    if (Properties->ButtonsViewMode() == bvsNormal) return ContentSize(canvas, value, params);
    canvas.AssignFont(Style->DisplayFont());
    return {0, ContentParams.Offsets.Top + ContentParams.Offsets.Bottom + canvas.HeightOfText("Zg")};
}

void TcxCustomEditViewData::CalculateEditSize(TcxCanvas& canvas, TSize& frameSize,
                                              const TcxCustomEditViewInfo& viewInfo, TSize& minContentSize)
{
    minContentSize = {0, 0};
    // The frame is everything the client rectangle leaves out of the bounds: borders, buttons and
    // shadow.
    frameSize = {viewInfo.Bounds.Width() - viewInfo.ClientRect.Width(),
                 viewInfo.Bounds.Height() - viewInfo.ClientRect.Height()};
    // The tallest glyph, or in place the tallest text caption, sets a minimum content height; -1
    // means none.
    int tallest = -1;
    const TcxEditButtons& buttons = Properties->Buttons();
    for (int index : VisibleButtonIndexes()) {
        const TcxEditButton& button = *buttons.ButtonAt(index);
        if (button.Kind() == bkGlyph && GlyphPresent(button.GlyphIfAny()))
            tallest = std::max(tallest, button.GlyphIfAny()->Height());
        if (InPlace && button.Kind() == bkText && !button.VisibleCaption().isEmpty()) {
            canvas.AssignFont(Style->DisplayFont());
            tallest = std::max(tallest, canvas.HeightOfText(button.VisibleCaption()));
        }
    }
    if (tallest < 0) return;
    // Without a skin painter the client border counts toward the button height.
    if (!SkinPainter()) {
        const TRect client = ClientExtent(canvas);
        tallest += client.Top + client.Bottom;
    }
    tallest += ButtonContentVerticalOffset(EffectiveButtonStyle());
    // For example a 16-pixel glyph, client extents of 2 and 2, a 3D offset of 4 and a 20-pixel
    // frame height give 16 + 4 + 4 - 20 = 4.
    minContentSize.cy = std::max(0, tallest - frameSize.cy);
}

void TcxCustomEditViewData::CalculateSizeForValue(TcxCanvas& canvas, TSize& frameSize, TSize& minContentSize)
{
    TcxCustomEditViewInfo viewInfo;
    // Measured with unlimited bounds, the pointer at (-1,-1) outside them, as a non-mouse
    // calculation.
    Calculate(canvas, {0, 0, kUnlimited, kUnlimited}, {-1, -1}, 0, 0, viewInfo, false);
    CalculateEditSize(canvas, frameSize, viewInfo, minContentSize);
}

TSize TcxCustomEditViewData::EditSize(TcxCanvas& canvas, const platform::Variant& value,
                                      const TcxEditSizeProperties& params)
{
    TSize frame, minContent;
    CalculateSizeForValue(canvas, frame, minContent);
    TcxEditSizeProperties contentParams = params;
    bool tooNarrow = false;
    if (params.Width >= 0) {
        contentParams.Width = params.Width - frame.cx;
        // A given width narrower than the frame leaves zero for the content and is returned
        // unchanged as the width.
        if (contentParams.Width < 0) {
            contentParams.Width = 0;
            tooNarrow = true;
        }
    }
    TSize content = ContentSizeForValue(canvas, value, contentParams);
    // The content is enlarged to at least the minimum the buttons need.
    EnlargeSize(content, minContent);
    TSize size{tooNarrow ? params.Width : frame.cx + content.cx, frame.cy + content.cy};
    if (Edit && !InPlace) {
        // Only positive constraints apply; the minimum is applied after the maximum, so it wins
        // when they conflict.
        const platform::TSizeConstraints& c = Edit->Constraints();
        if (c.MaxHeight() > 0) size.cy = std::min(size.cy, c.MaxHeight());
        if (c.MinHeight() > 0) size.cy = std::max(size.cy, c.MinHeight());
        if (c.MaxWidth() > 0) size.cx = std::min(size.cx, c.MaxWidth());
        if (c.MinWidth() > 0) size.cx = std::max(size.cx, c.MinWidth());
    }
    return size;
}

// ---- helpers --------------------------------------------------------------------------------

int EditButtonWidth(TcxCanvas& canvas, const TcxEditButtonViewInfo& button)
{
    constexpr int kMargins = 4;
    // An explicit width is kept but not below the 4-pixel margins.
    if (button.Width >= 1) return std::max(button.Width, kMargins);
    const int scrollBarHeight = platform::GetSystemMetrics(platform::SM_CYHSCROLL);
    if (button.Kind == bkGlyph && GlyphPresent(button.Glyph)) return button.Glyph->Width() + kMargins;
    // A text button is as wide as its caption plus 7 pixels, but not narrower than a horizontal
    // scroll bar is tall: a 30-pixel caption gives 37 when that is more.
    if (button.Kind == bkText) return std::max(scrollBarHeight, canvas.WidthOfText(button.VisibleCaption) + 3 + kMargins);
    return scrollBarHeight;
}

// Office 11 uses its palette's active colour, the others the system highlight.
TColor ActiveBorderColor(bool office11) { return office11 ? dxOffice11Color(42) : platform::clHighlight; }

TColor FlatButtonHighlightColor(bool pressed, bool office11)
{
    // Flat highlights come from the Office 11 or ultra-flat painter's button face, hot or pressed.
    const TcxCustomLookAndFeelPainterClass painter =
        office11 ? static_cast<TcxCustomLookAndFeelPainterClass>(TcxOffice11LookAndFeelPainter::Instance())
                 : TcxUltraFlatLookAndFeelPainter::Instance();
    return painter->ButtonFaceColor(pressed ? cxbsPressed : cxbsHot);
}

int ButtonContentVerticalOffset(TcxEditButtonStyle style)
{
    // Indexed in the button style enumeration's order: btsDefault adds 0, bts3D 4, every other
    // style 2.
    constexpr int kOffsets[] = {0, 4, 2, 2, 2, 2, 2};
    return kOffsets[style];
}

int NativeInnerEditHeightCorrection(const TcxCustomEditProperties& properties, bool inPlace)
{
    // In place with visible buttons the native height correction is one pixel.
    return inPlace && properties.Buttons().VisibleCount() > 0 ? 1 : 0;
}

TcxLookAndFeelKind LookAndFeelKindOfButtonStyle(TcxEditButtonStyle style)
{
    switch (style) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
    }
}

TcxCustomLookAndFeelPainterClass PainterClassForKind(bool native, TcxLookAndFeelKind kind)
{
    // A native look with usable themes takes the themed painter whatever the kind; an unknown kind
    // gets the standard painter.
    if (native && AreThemesUsable()) return TcxWinXPLookAndFeelPainter::Instance();
    switch (kind) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
    case lfStandard: return TcxStandardLookAndFeelPainter::Instance();
    case lfUltraFlat: return TcxUltraFlatLookAndFeelPainter::Instance();
    case lfOffice11: return TcxOffice11LookAndFeelPainter::Instance();
    }
    return TcxStandardLookAndFeelPainter::Instance();
}

TcxButtonState PainterButtonState(TcxEditButtonState state)
{
    // ebsSelected maps to the painter's hot state; ebsNormal and anything unlisted to normal.
    switch (state) {
    case ebsDisabled: return cxbsDisabled;
    case ebsPressed: return cxbsPressed;
    case ebsSelected: return cxbsHot;
    default: return cxbsNormal;
    }
}

}  // namespace cx
