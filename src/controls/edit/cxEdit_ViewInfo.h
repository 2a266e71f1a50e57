// How an editor is laid out and painted, in two steps: a view data (a short-lived calculator made by
// the properties for one style and one in-place flag) fills a view info (what painting reads:
// rectangles, colours, states and one button view info per visible button). The same pair paints a
// stand-alone editor, an editor inside a host and copies of values painted without a control.
// Buttons are painted in the look and feel of their button style through the painters.
#pragma once

#include "controls/core/cxContainer.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/dxThemeManager.h"
#include "controls/edit/cxEdit_Buttons.h"
#include "controls/edit/cxEdit_Styles.h"

#include "platform/Variants.h"

#include <QString>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

class TcxCustomEditProperties;
class TcxCustomEditViewInfo;

// Vertical alignment of an editor's content.
enum TcxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };

// ---- button view info -----------------------------------------------------------------------

enum TcxEditButtonState { ebsDisabled = 0, ebsNormal = 1, ebsPressed = 2, ebsSelected = 3 };  // selected: hot

// One visible button as it is placed and painted.
class TcxEditButtonViewInfo : public platform::TObject {
    PLATFORM_CLASS(TcxEditButtonViewInfo, platform::TObject)
public:
    // Place.
    TRect Bounds;
    TRect VisibleBounds;  // the part that fits when the editor is too narrow
    int Index = -1;       // in the buttons collection
    int Width = 0;        // explicit, or the default-width answer, or 0
    bool Stretchable = true;
    bool LeftAlignment = false;
    bool Leftmost = false;
    bool Rightmost = false;
    // Look.
    TcxEditButtonKind Kind = bkDown;
    TcxEditButtonStyle Style = btsDefault;
    TcxEditButtonState State = ebsNormal;
    platform::TColor BackgroundColor = platform::clBtnFace;
    platform::TColor TextColor = platform::clBtnText;
    QString Caption;
    QString VisibleCaption;
    QString Hint;
    TAlignment ContentAlignment = platform::taCenter;
    const platform::TBitmap* Glyph = nullptr;
    bool Default = false;
    bool Gradient = false;
    bool InPlace = false;
    bool NativeStyle = false;
    bool Transparent = false;
    bool ComboBox = false;  // the only button, of kind bkDown
    bool EraseBackground = false;
    int NativePart = 0;
    int NativeState = 0;
    bool NativeTransparent = false;  // the theme part lets what lies behind it show
    // The theme class a native button draws with: the push button's, a combo-box button's the
    // combo box's; an editor may give its own (the spin buttons'). Its parts other than the push
    // button carry their arrows.
    TdxThemedObjectType ThemeKind = totButton;
    // Theme state, background colour, bounds, style and state: what a repaint decision needs.
    virtual void Assign(const TcxEditButtonViewInfo& source);
    // Empty when nothing that shows changed since `previous`, else the bounds.
    QRegion RepaintRegion(const TcxEditButtonViewInfo& previous) const;
    // Invalidates the offset bounds on the window when something that shows changed.
    bool InvalidateIfChanged(platform::TControl* window, const TcxEditButtonViewInfo& previous, TPoint offset) const;
};

// The theme part of a native button: the push button, or a stand-alone combo box's drop-down
// button on the side it sits (in place the plain drop-down button).
int EditButtonThemePart(bool comboBox, bool inPlace, bool leftAligned);
// The theme state of a button state: disabled 4, normal 1, pressed 3, hot 2.
int EditButtonThemeState(TcxEditButtonState state);

// ---- view info ------------------------------------------------------------------------------

using TcxEditDrawBackgroundEvent = std::function<void(TcxCustomEditViewInfo* sender, TcxCanvas& canvas, bool& done)>;
using TcxEditDrawButtonEvent =
    std::function<void(TcxCustomEditViewInfo* sender, TcxCanvas& canvas, int index, bool& done)>;
using TcxEditDrawButtonBackgroundEvent =
    std::function<void(TcxCustomEditViewInfo* sender, TcxCanvas& canvas, const TRect& rect, int index, bool& done)>;
using TcxEditDrawButtonBorderEvent = std::function<void(TcxCustomEditViewInfo* sender, TcxCanvas& canvas, int index,
                                                        TRect& backgroundRect, TRect& contentRect, bool& done)>;
using TcxEditGetButtonStateEvent = std::function<void(TcxCustomEditViewInfo* sender, int index, TcxEditButtonState& state)>;
// The shadow a stand-alone editor casts on its right and bottom, in pixels.
constexpr int kcxEditShadowSize = 3;

using TcxEditPaintEvent = std::function<void(TcxCustomEditViewInfo* sender, TcxCanvas& canvas)>;

// What a button's frame leaves for its background and content.
struct TcxEditButtonFrame {
    TRect BackgroundRect;
    TRect ContentRect;
    platform::TColor Background = platform::clBtnFace;
    platform::TColor Text = platform::clBtnText;
    int PressedOffset = 0;  // how far a pressed button's content moves
};

// The part of an editor under a point: a button's index, or one of these.
constexpr int ecpNone = -2, ecpEdit = -1;

class TcxCustomEditViewInfo : public TcxContainerViewInfo {
    PLATFORM_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
public:
    TcxCustomEditViewInfo() = default;  // CreateDefault: no button pressed or hot
    ~TcxCustomEditViewInfo() override;

    TcxContainer* Edit = nullptr;  // the editor it paints, nullptr for a copy
    TcxCustomEditProperties* Properties = nullptr;
    std::vector<std::unique_ptr<TcxEditButtonViewInfo>> ButtonsInfo;
    platform::TFont* Font = nullptr;  // not owned
    TRect InnerEditRect;
    TRect ShadowRect;
    TPoint Origin;  // where the view info is painted
    platform::TColor TextColor = platform::clWindowText;
    TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
    int PressedButton = -1;
    int HotButton = -1;
    int PrevPressedButton = -1;
    int PrevHotButton = -1;
    unsigned PaintOptions = 0;  // bit 2: an external border, bit 4: from the content parameters
    bool DrawBackgroundByHost = false;  // in place: the host paints the background
    bool IsDesigning = false;
    bool Focused = false;
    bool InPlace = false;
    bool InnerEditVisible = false;
    bool PaintsCopy = false;
    bool EraseBackground = false;
    bool Transparent = false;
    bool SomeButtonPressed = false;  // a button showed pressed by the last calculation
    bool OffsetsPressedContent = true;  // a pressed button's content moves
    QWidget* WindowHandle = nullptr;

    TcxEditDrawBackgroundEvent OnDrawBackground;
    TcxEditDrawButtonEvent OnDrawButton;
    TcxEditDrawButtonBackgroundEvent OnDrawButtonBackground;
    TcxEditDrawButtonBorderEvent OnDrawButtonBorder;
    TcxEditGetButtonStateEvent OnGetButtonState;
    TcxEditPaintEvent OnPaint;

    // ---- virtual operations
    virtual const platform::TObject::TClass* ButtonViewInfoClass() const { return TcxEditButtonViewInfo::StaticClass(); }
    // The painter's colours of the editor's state (clDefault when the painter has none).
    virtual void QueryPainterColors(platform::TColor& background, platform::TColor& text);
    // A button's index, ecpEdit inside the border rectangle, else ecpNone.
    virtual int PartAtPoint(const TPoint& p) const;
    // ecpEdit: the border rectangle less the buttons; a button: its bounds; else empty.
    virtual TRect PartBounds(int part) const;
    virtual bool StateChangeNeedsRepaint() const { return false; }
    virtual void PaintButtonParts(TcxCanvas& canvas, int index);
    // Remembers the pressed and hot buttons as the previous ones.
    virtual void RememberButtonStates();
    // The frame of a button in its style; answers the rectangle its background fills, the one its
    // content goes into, and the two colours.
    virtual void PaintButtonFrame(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame);
    virtual void PaintButtonFrameWithPainter(TcxCanvas& canvas, int index, TcxCustomLookAndFeelPainterClass painter,
                                             TcxEditButtonFrame& frame);
    virtual void PaintButtonFrameHotFlat(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame);
    virtual void PaintButtonFrameSimple(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame);
    virtual void PaintButtonFrameUltraFlat(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame);
    virtual void PaintButtonBackground(TcxCanvas& canvas, int index, const TRect& rect, platform::TColor color);
    // A native button's frame takes the theme's content rectangle; its background is the theme part.
    virtual void PaintButtonFrameThemed(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame);
    virtual void PaintButtonBackgroundThemed(TcxCanvas& canvas, int index, const TRect& rect);
    virtual void DrawButton(TcxCanvas& canvas, int index);
    // The background and frame of a native editor.
    virtual void PaintEditBackground(TcxCanvas& canvas);
    // How a native frame is drawn: 0 an edit's, 1 an editable combo box's, 2 a combo box whose
    // text cannot be typed (drawn whole as a themed button).
    virtual int NativeBorderMode() const { return 0; }
    // The background and frame of any other editor.
    virtual void PaintPlainEditBackground(TcxCanvas& canvas);
    virtual void PaintButtonContent(TcxCanvas& canvas, int index, const TcxEditButtonFrame& frame);
    virtual bool NeedsHotTracking() const;
    virtual bool NeedsHotTrackingAt(const TPoint& p) const;
    // The hint of the part under the point and the part's bounds; false without one.
    virtual bool HintAt(const TPoint& p, QString& text, TRect& rect) const;
    virtual void PrepareCanvasFont(TcxCanvas& canvas);
    // Invalidates on the window what changed since `previous` (everything outside the inner edit
    // without one); answers whether it invalidated anything.
    virtual bool RepaintChangesInRect(platform::TControl* window, const TRect& innerEditRect,
                                      const TcxCustomEditViewInfo* previous);

    // The painter a button style draws with (nullptr for the styles drawn here).
    static TcxCustomLookAndFeelPainterClass PainterOfButtonStyle(TcxEditButtonStyle style, bool native);
    QString HintTextAt(const TPoint& p) const;

    // ---- overrides
    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    std::unique_ptr<TcxRegion> ChangedRegionSince(const TcxContainerViewInfo& viewInfo) const override;
    void MoveBy(int dx, int dy) override;
    void PaintTo(TcxCanvas& canvas) override;
    void PaintCore(TcxCanvas& canvas) override;

    // Makes `count` button view infos of ButtonViewInfoClass, keeping those there are.
    void SetButtonCount(int count);
    int ButtonCount() const { return int(ButtonsInfo.size()); }
    TcxEditButtonViewInfo& Button(int index) const { return *ButtonsInfo.at(size_t(index)); }

private:
    bool m_paintingButtons = false;

    // Inside the themed edit frame: the background's rectangle for the native border mode.
    TRect NativeContentRect(TcxCanvas& canvas, TdxTheme theme, int part) const;
    void PaintThemedEditFrame(TcxCanvas& canvas, TdxTheme theme);
};

using TcxCustomEditViewInfoClass = const TcxCustomEditViewInfo::TClass*;

// ---- view data ------------------------------------------------------------------------------

// What the editor's contents take from its bounds: fixed at first from a temporary view data.
struct TcxEditContentParams {
    TRect ExternalBorderBounds;
    TRect Offsets;  // left, top, right, bottom
    std::uint8_t Options = 0;  // bit 1: a pressed button's content moves by a pixel
    TSize SizeCorrection;
};

// What a size calculation is asked for: a width limit (-1: none), a height limit, lines.
struct TcxEditSizeProperties {
    int Width = -1;
    int Height = -1;
    int MaxLineCount = 1;
};

using TcxEditGetDefaultButtonWidthEvent = std::function<void(platform::TObject* sender, int index, int& width)>;

class TcxCustomEditViewData : public platform::TObject {
public:
    // Create(properties, style, in-place) makes one; CreateForProperties makes one ready to use.
    class TClass : public platform::TClassWithCreate<platform::TObject::TClass,
                                                     std::unique_ptr<TcxCustomEditViewData>(TcxCustomEditProperties*,
                                                                                            TcxCustomEditStyle*, bool)> {
    public:
        using TClassWithCreate::TClassWithCreate;
        using TClassWithCreate::Create;
        // Made, then its defaults and the properties' settings taken (the descendant's own steps
        // included, which a constructor could not reach).
        std::unique_ptr<TcxCustomEditViewData> CreateForProperties(TcxCustomEditProperties* properties,
                                                                   TcxCustomEditStyle* style, bool inPlace) const;
        // Whether editors of this family draw with the theme in that look and feel.
        virtual bool UsesNativeTheme(const TcxLookAndFeel& lookAndFeel) const;
    };
    PLATFORM_CLASS(TcxCustomEditViewData, platform::TObject)

public:
    TcxCustomEditViewData(TcxCustomEditProperties* properties, TcxCustomEditStyle* style, bool inPlace);

    TcxContainer* Edit = nullptr;
    TcxCustomEditProperties* Properties;
    TcxCustomEditStyle* Style;
    bool InPlace;
    bool ExtraFlag = false;  // stored for descendants by CreateViewData
    TRect Bounds;
    bool ButtonsShareWidth = false;
    int VisibleButtonCount = 0;
    TcxContainerState ContainerState = csfNormal;
    TRect InplaceBorderRect;  // set by a host: the extents of its border
    TcxEditContentParams ContentParams;
    bool Enabled = true;
    bool Focused = false;
    bool IsDesigning = false;
    TAlignment HorzAlignment = platform::taLeftJustify;
    TcxEditVertAlignment VertAlignment = taTopJustify;
    bool NativeStyle = false;
    int HScrollBarHeight = 0;  // of a horizontal bar shown, else 0
    int VScrollBarWidth = 0;
    bool DisplayDependsOnFocus = true;
    bool HotOrFocused = false;
    platform::TControl* InnerEdit = nullptr;
    bool InnerEditVisible = false;
    bool PaintsCopy = false;
    int CapturedButton = -1;  // the button holding the edit's mouse capture
    platform::TColor DefaultBackgroundColor = platform::clDefault;
    platform::TColor DefaultTextColor = platform::clDefault;
    int LeftSideLeftmost = -1, LeftSideRightmost = -1, RightSideLeftmost = -1, RightSideRightmost = -1;
    TcxEditGetDefaultButtonWidthEvent OnGetDefaultButtonWidth;

    // ---- virtual operations
    virtual void CalculateButtonNativeState(TcxCustomEditViewInfo& viewInfo, int index);
    virtual bool CanPressButton(TcxCustomEditViewInfo& viewInfo, int index) { return true; }
    virtual TcxContainerState CalculateContainerState(const TRect& bounds, const TPoint& p, int button,
                                                      platform::TShiftState shift);
    virtual TRect ContentOffsets() const;
    virtual int NativeThemeState() const;
    virtual void InitializeFromProperties();
    virtual void FillContentParams(TcxEditContentParams& params);
    virtual void InitializeDefaults();
    virtual QString DisplayTextForValue(const platform::Variant& value) { return {}; }
    // Frame size and the smallest content the buttons need.
    virtual void CalculateEditSize(TcxCanvas& canvas, TSize& frameSize, const TcxCustomEditViewInfo& viewInfo,
                                   TSize& minContentSize);
    virtual TSize ContentSize(TcxCanvas& canvas, const platform::Variant& value, const TcxEditSizeProperties& params)
    {
        return {0, 0};
    }
    virtual bool IsButtonForcedPressed(int index) const { return false; }
    virtual void Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                           platform::TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent);
    virtual void PlaceButton(TcxCanvas& canvas, TcxCustomEditViewInfo& viewInfo, TRect& freeRect, int index);
    virtual void CalculateButtons(TcxCanvas& canvas, const TRect& bounds, bool isMouseEvent,
                                  TcxCustomEditViewInfo& viewInfo, int button, platform::TShiftState shift,
                                  const TPoint& p);
    virtual void CalculateButtonViewInfo(TcxCanvas& canvas, TcxCustomEditViewInfo& viewInfo, int index);
    // The width left after placing the buttons goes to the stretchable ones.
    virtual void StretchButtons(TcxCustomEditViewInfo& viewInfo, int remainingWidth);
    // Puts a value into a view info (descendants show it).
    virtual void PrepareViewInfoValue(const platform::Variant& value, TcxCustomEditViewInfo& viewInfo) {}
    virtual platform::TColor BorderColorForState() const;
    virtual TRect BorderExtent() const;
    TRect BorderExtentForEdges(int width) const;
    virtual TRect BorderWidthExtent() const;
    virtual TcxContainerBorderStyle EffectiveBorderStyle() const;
    virtual TRect ClientExtent(TcxCanvas& canvas) const;
    virtual TRect ContentExtent(TcxCanvas& canvas, const TcxCustomEditViewInfo& viewInfo) const;
    // The frame size and minimal content of a view info calculated for the widest bounds.
    virtual void CalculateSizeForValue(TcxCanvas& canvas, TSize& frameSize, TSize& minContentSize);
    virtual TSize ContentSizeForValue(TcxCanvas& canvas, const platform::Variant& value,
                                      const TcxEditSizeProperties& params);
    TSize TotalContentOffset() const;
    virtual bool HasShadow() const;
    virtual bool ButtonHasFixedWidth(int index) const { return false; }
    virtual TcxEditButtonStyle EffectiveButtonStyle() const;

    // The size an editor needs for a value: frame and content, within the limits asked for.
    TSize EditSize(TcxCanvas& canvas, const platform::Variant& value, const TcxEditSizeProperties& params);
    // The visible buttons' collection indexes, in order.
    std::vector<int> VisibleButtonIndexes() const;
    // A stand-alone editor whose only button is a themed combo-box button: that button lies over the
    // theme's frame, so it takes its place from the whole bounds.
    bool DrawsNativeComboButton(const std::vector<int>& visibleButtons) const;
    TcxLookAndFeelKind LookAndFeelKind() const;
    TcxCustomLookAndFeelPainterClass SkinPainter() const;

protected:
    // A native button draws with `part` of the theme class `kind` when that class opens, else it
    // keeps its style.
    void SetButtonTheme(TcxEditButtonViewInfo& button, TdxThemedObjectType kind, int part) const;

private:
    void CalculateBoundsAndColors(TcxCanvas& canvas, TcxCustomEditViewInfo& viewInfo);
    void CalculateButtonStates(TcxCustomEditViewInfo& viewInfo, const std::vector<TcxEditButtonState>& oldStates,
                               int previousPressed, bool isMouseEvent, platform::TShiftState shift, const TPoint& p);
    void MarkSideButtons(TcxCustomEditViewInfo& viewInfo);
    TcxEditPopupBorderStyle EffectivePopupBorderStyle() const;
};

using TcxCustomEditViewDataClass = const TcxCustomEditViewData::TClass*;

// ---- helpers shared with the painting of descendants ----------------------------------------

// The width a button takes: its explicit width, its glyph's or caption's, else a scroll bar's height.
int EditButtonWidth(TcxCanvas& canvas, const TcxEditButtonViewInfo& button);
// Office 11's highlight colour, else clHighlight.
platform::TColor ActiveBorderColor(bool office11);
// The face of a flat button pressed or hot in the ultra-flat or Office 11 look.
platform::TColor FlatButtonHighlightColor(bool pressed, bool office11);
int ButtonContentVerticalOffset(TcxEditButtonStyle style);
// The pixel a themed in-place editor with buttons adds to its inner edit's height (else 0).
int NativeInnerEditHeightCorrection(const TcxCustomEditProperties& properties, bool inPlace);
// The painter a look-and-feel kind draws with (the themed one when native and themes are there).
TcxCustomLookAndFeelPainterClass PainterClassForKind(bool native, TcxLookAndFeelKind kind);
// The look-and-feel kind that draws buttons of the style (flat, simple and hot-flat: flat).
TcxLookAndFeelKind LookAndFeelKindOfButtonStyle(TcxEditButtonStyle style);
TcxButtonState PainterButtonState(TcxEditButtonState state);

}  // namespace cx
