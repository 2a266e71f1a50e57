// Containers: controls that draw a border, a shadow and a background from a style per view
// state and host one inner control that does the real input. A style's value is assigned on the
// style itself, inherited from a shared style controller, or computed by a fallback for the
// state, the look-and-feel kind and the container.
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/core/cxControls.h"
#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/cxScrollBar.h"
#include "controls/core/dxThemeManager.h"

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/StdCtrls.h"

#include <QPointer>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

using platform::TColor;
using platform::TFont;
using platform::TNotifyEvent;
using platform::TPersistent;

class TcxContainer;
class TcxContainerStyle;
class TcxContainerStyles;
class TcxStyleController;

enum TcxContainerBorderStyle { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };

// The values of a style by index; the index is also the bit of the value in the assigned mask.
enum TcxContainerStyleValue : int {
    svBorderColor = 0, svBorderStyle, svColor, svEdges, svFont, svHotTrack, svShadow, svTextColor,
    svTextStyle, svTransparentBorder
};
using TcxContainerStyleValues = std::uint32_t;  // set of 0..31
constexpr TcxContainerStyleValues StyleValueBit(int index) { return TcxContainerStyleValues(1) << index; }

// The view states a container has a style for.
enum TcxContainerStateIndex : int { cssNormal = 0, cssFocused = 1, cssDisabled = 2, cssHot = 3 };

// ---- style ----------------------------------------------------------------------------------

class TcxContainerStyle : public TcxInterfacedPersistent {
public:
    // Create(owner, direct access, parent style, state) is CreateForState; Create(owner) makes a
    // root style.
    class TClass : public platform::TClassWithCreate<TcxInterfacedPersistent::TClass,
                                                     std::unique_ptr<TcxContainerStyle>(TPersistent*, bool,
                                                                                        TcxContainerStyle*, int)> {
    public:
        using TClassWithCreate::TClassWithCreate;
        using TClassWithCreate::Create;
        std::unique_ptr<TcxInterfacedPersistent> Create(TPersistent* owner) const override
        {
            return Create(owner, false, nullptr, 0);
        }
    };
    PLATFORM_CLASS(TcxContainerStyle, TcxInterfacedPersistent)

public:
    // A style in direct-access mode keeps colour, font and text colour as given, reports every
    // value assigned and never fires its change event.
    TcxContainerStyle(TPersistent* owner, bool directAccess, TcxContainerStyle* parentStyle = nullptr,
                      int state = cssNormal);
    ~TcxContainerStyle() override;
    TcxContainerStyle(const TcxContainerStyle&) = delete;
    TcxContainerStyle& operator=(const TcxContainerStyle&) = delete;

    void Assign(const TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    void SuspendNotifications() { BeginUpdate(); }
    void ResumeNotifications() { EndUpdate(); }

    bool IsRootStyle() const { return m_parentStyle == nullptr; }
    TcxContainerStyle* RootStyle() { return IsRootStyle() ? this : m_parentStyle; }
    const TcxContainerStyle* RootStyle() const { return IsRootStyle() ? this : m_parentStyle; }
    TcxStyleController* ControllerInEffect() const { return RootStyle()->m_styleController; }
    TcxContainer* OwnerContainer() const;
    TcxContainerStyle* ParentStyle() const { return m_parentStyle; }
    int State() const { return m_state; }
    bool DirectAccessMode() const { return m_directAccess; }
    bool IsDestroying() const { return m_destroying; }
    bool Modified() const { return m_modified; }

    // The value of `name` in the name table (case-insensitive); false for an unknown name.
    bool StyleValueIndexByName(const QString& name, int& index) const;
    // Whether a property of that name is published on a state style.
    bool IsPublishedOnStateStyle(const QString& name) const;
    // Whether the value is stored in a form: assigned, and stored by the owning container.
    bool IsValueStored(int index) const;
    bool IsStyleControllerStored() const { return IsRootStyle() && ReadStyleController() != nullptr; }

    // ---- properties
    TcxContainerStyleValues AssignedValues() const { return ReadAssignedValues(); }
    void SetAssignedValues(TcxContainerStyleValues values) { WriteAssignedValues(values); }
    TColor BorderColor() const { return ReadBorderColor(); }
    void SetBorderColor(TColor color) { WriteBorderColor(color); }
    TcxContainerBorderStyle BorderStyle() const { return ReadBorderStyle(); }
    void SetBorderStyle(TcxContainerBorderStyle style) { WriteBorderStyle(style); }
    TColor Color() const { return ReadColor(); }
    void SetColor(TColor color) { WriteColor(color); }
    TcxBorders Edges() const { return ReadEdges(); }
    void SetEdges(TcxBorders edges) { WriteEdges(edges); }
    TFont& Font() const { return ReadFont(); }
    void SetFont(TFont* font) { WriteFont(font); }
    bool HotTrack() const { return ReadHotTrack(); }
    void SetHotTrack(bool value) { WriteHotTrack(value); }
    bool Shadow() const { return ReadShadow(); }
    void SetShadow(bool value) { WriteShadow(value); }
    TColor TextColor() const { return ReadTextColor(); }
    void SetTextColor(TColor color) { WriteTextColor(color); }
    unsigned TextStyle() const { return ReadTextStyle(); }  // TFontStyle bits
    void SetTextStyle(unsigned style) { WriteTextStyle(style); }
    bool TransparentBorder() const { return ReadTransparentBorder(); }
    void SetTransparentBorder(bool value) { WriteTransparentBorder(value); }
    TcxLookAndFeel& LookAndFeel() const { return ReadLookAndFeel(); }
    void SetLookAndFeel(const TcxLookAndFeel& value) { ReadLookAndFeel().Assign(&value); }
    TcxStyleController* StyleController() const { return ReadStyleController(); }
    void SetStyleController(TcxStyleController* controller) { WriteStyleController(controller); }
    // The root font with the resolved text colour and text style.
    TFont& DisplayFont() const;

    // ---- readers and writers
    TcxContainerStyleValues ReadAssignedValues() const { return m_assignedValues; }
    void WriteAssignedValues(TcxContainerStyleValues values);
    TColor ReadBorderColor() const;
    void WriteBorderColor(TColor color);
    TcxContainerBorderStyle ReadBorderStyle() const;
    void WriteBorderStyle(TcxContainerBorderStyle style);
    void WriteColor(TColor color);
    TcxBorders ReadEdges() const;
    void WriteEdges(TcxBorders edges);
    TFont& ReadFont() const;
    void WriteFont(TFont* font);
    bool ReadHotTrack() const;
    void WriteHotTrack(bool value);
    bool ReadShadow() const;
    void WriteShadow(bool value);
    void WriteTextColor(TColor color);
    void WriteTextStyle(unsigned style);
    bool ReadTransparentBorder() const;
    void WriteTransparentBorder(bool value);
    TcxStyleController* ReadStyleController() const;
    void WriteStyleController(TcxStyleController* controller);
    TcxLookAndFeel& ReadLookAndFeel() const;

    TNotifyEvent OnChanged;

    // ---- virtual operations
    virtual void NotifyChanged();
    // The controller's values changed: the font is refreshed, then a change is reported.
    virtual void StyleControllerChanged(TcxStyleController* controller);
    // When it is the controller in effect, the style goes back to the default controller.
    virtual void StyleControllerFreed(TcxStyleController* controller);
    virtual TColor FallbackBorderColor() const;
    virtual TcxContainerBorderStyle FallbackBorderStyle() const;
    virtual TColor FallbackColor() const;
    virtual TcxBorders FallbackEdges() const { return cxBordersAllSides; }
    virtual bool FallbackHotTrack() const { return true; }
    virtual bool FallbackShadow() const { return false; }
    virtual TColor FallbackTextColor() const;
    virtual unsigned FallbackTextStyle() const;
    virtual bool FallbackTransparentBorder() const { return true; }
    virtual void HandleFontChange(platform::TObject* sender);
    virtual TColor ReadColor() const;
    virtual TcxStyleController* FallbackStyleController() const;
    // The colour the container paints with: a parent colour only after assigned and inherited values.
    virtual TColor ColorForContainer() const;
    virtual TColor ReadTextColor() const;
    virtual unsigned ReadTextStyle() const;
    // The values descendants do not publish on their state styles.
    virtual TcxContainerStyleValues HiddenExtendedStyleValues() const;
    virtual int NumberOfStyleValues() const { return 10; }
    virtual bool NameOfStyleValue(int index, QString& name) const;
    virtual bool ShowsBorder() const;
    // Assigned on the style or, failing that, on the controller's style of the same state.
    virtual bool HasAssignedValue(int index) const;
    virtual void ResetToDefaults();

protected:
    // The style whose own value of `index` is in force: this one (or its root for the values kept
    // on the root) when assigned there, else the controller's style of the same state, asked
    // the same way; nullptr when the fallback applies.
    const TcxContainerStyle* StyleHoldingValue(int index) const;
    // Whether the value is kept on the root style for every state: a value a state style does not
    // publish (HiddenExtendedStyleValues) is the root's.
    bool IsRootValue(int index) const;
    // Copies the controller's font, or resets the font, while the Font bit is clear.
    void RefreshFont();
    void CheckChanges();
    // Sets a value: stores it, sets its bit and reports the change unless it is already in force.
    template <class T>
    void WriteValue(int index, T& field, const T& value, bool unchanged)
    {
        if ((m_assignedValues & StyleValueBit(index)) && unchanged) return;
        field = value;
        m_assignedValues |= StyleValueBit(index);
        NotifyChanged();
    }

private:
    friend class TcxStyleController;
    friend class TcxContainer;
    bool IsControllerReachable(TcxStyleController* controller) const;
    TcxStyleController* StyleControllerOfOwner() const;
    void HookFont();

    TColor m_borderColor = platform::clDefault;
    TcxContainerBorderStyle m_borderStyle = cbsNone;
    TcxBorders m_edges = cxBordersAllSides;
    bool m_hotTrack = true;
    bool m_shadow = false;
    bool m_transparentBorder = true;
    bool m_directAccess;
    int m_fontLock = 0;
    bool m_destroying = false;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;  // root only
    bool m_modified = false;
    TcxContainerStyle* m_parentStyle;
    int m_state;
    unsigned m_textStyle = 0;
    int m_updateCount = 0;
    mutable std::unique_ptr<TFont> m_visibleFont;
    TcxContainerStyleValues m_assignedValues = 0;
    TcxStyleController* m_styleController = nullptr;
    TColor m_color = platform::clWindow;
    std::unique_ptr<TFont> m_ownFont;  // the root's font outside direct-access mode
    TFont* m_font = nullptr;           // borrowed in direct-access mode
    TColor m_textColor = platform::clWindowText;
};

using TcxContainerStyleClass = const TcxContainerStyle::TClass*;

// ---- the four state styles ------------------------------------------------------------------

class TcxContainerStyles : public platform::TObject {
public:
    // Create(owner, style class) is CreateWithStyleClass.
    using TClass = platform::TClassWithCreate<
        platform::TObject::TClass, std::unique_ptr<TcxContainerStyles>(TPersistent*, TcxContainerStyleClass)>;
    PLATFORM_CLASS(TcxContainerStyles, platform::TObject)

public:
    TcxContainerStyles(TPersistent* owner, TcxContainerStyleClass styleClass);
    ~TcxContainerStyles() override;
    TcxContainerStyles(const TcxContainerStyles&) = delete;
    TcxContainerStyles& operator=(const TcxContainerStyles&) = delete;

    TcxContainerStyle& StyleOfState(int state) const { return *m_styles[size_t(state)]; }
    TcxContainerStyle& NormalStyle() const { return StyleOfState(cssNormal); }
    TcxContainerStyle& FocusedStyle() const { return StyleOfState(cssFocused); }
    TcxContainerStyle& DisabledStyle() const { return StyleOfState(cssDisabled); }
    TcxContainerStyle& HotStyle() const { return StyleOfState(cssHot); }
    void AssignStyleOfState(int state, const TcxContainerStyle& source) { StyleOfState(state).Assign(&source); }
    void AssignNormalStyle(const TcxContainerStyle& source) { AssignStyleOfState(cssNormal, source); }
    void AssignFocusedStyle(const TcxContainerStyle& source) { AssignStyleOfState(cssFocused, source); }
    void AssignDisabledStyle(const TcxContainerStyle& source) { AssignStyleOfState(cssDisabled, source); }
    void AssignHotStyle(const TcxContainerStyle& source) { AssignStyleOfState(cssHot, source); }
    // Sets the change event of all four.
    void SetOnChanged(const TNotifyEvent& handler);
    // The four as a form stores them: "Style", "StyleDisabled", "StyleFocused", "StyleHot".
    void DefineStoredStyles(platform::TFiler& filer) const;

private:
    std::unique_ptr<TcxContainerStyle> m_styles[4];
};

using TcxContainerStylesClass = const TcxContainerStyles::TClass*;

// ---- style controller -----------------------------------------------------------------------

// Styles shared by the containers attached to it; a change is passed on to every one of them.
class TcxStyleController : public platform::TComponent {
    PLATFORM_CLASS(TcxStyleController, platform::TComponent)
public:
    explicit TcxStyleController(platform::TComponent* owner = nullptr);
    ~TcxStyleController() override;

    // Made from StylesClass and StyleClass on first use, so that a descendant's classes apply.
    TcxContainerStyles& Styles() const;
    TcxContainerStyle& Style() const { return Styles().NormalStyle(); }
    TcxContainerStyle& StyleDisabled() const { return Styles().DisabledStyle(); }
    TcxContainerStyle& StyleFocused() const { return Styles().FocusedStyle(); }
    TcxContainerStyle& StyleHot() const { return Styles().HotStyle(); }
    // Not stored: the controller of the controller's own normal style.
    TcxStyleController* FakeStyleController() const { return Style().StyleController(); }
    void SetFakeStyleController(TcxStyleController*) {}
    bool IsDestroying() const { return m_destroying; }
    int ListenerCount() const { return int(m_listeners.size()); }
    TcxContainerStyle* Listeners(int index) const { return m_listeners[size_t(index)]; }
    int PixelsPerInch() const { return m_pixelsPerInch; }
    // The stored pixels per inch as read from a form: scales the assigned fonts to the screen.
    void ReadPixelsPerInch(int value);

    void Loaded() override;
    void DefineProperties(platform::TFiler& filer) override;

    TNotifyEvent OnStyleChanged;

    // ---- virtual operations
    virtual void AttachStyle(TcxContainerStyle* style);
    virtual TcxContainerStyleClass StyleClass() const { return TcxContainerStyle::StaticClass(); }
    virtual TcxContainerStylesClass StylesClass() const { return TcxContainerStyles::StaticClass(); }
    virtual void DetachStyle(TcxContainerStyle* style);

protected:
    // One of its styles changed: OnStyleChanged, then every listener in list order.
    void Changed();

private:
    std::vector<TcxContainerStyle*> m_listeners;  // not owned
    mutable std::unique_ptr<TcxContainerStyles> m_styles;
    bool m_destroying = false;
    int m_changeLock = 0;
    int m_pixelsPerInch = 0;
};

// The process-wide default style controller: filled by the edit framework at its start-up and
// cleared at its exit (nullptr before and after).
TcxStyleController* DefaultStyleController();
void SetDefaultStyleController(TcxStyleController* controller);

// ---- view info ------------------------------------------------------------------------------

// Flags of the container's state.
enum TcxContainerStateFlag : unsigned { csfNormal = 1, csfFocused = 2, csfDisabled = 4, csfHot = 8 };
using TcxContainerState = unsigned;

// The painting record of a container: what its state and style give for border, shadow and
// background, and where the inner control goes.
class TcxContainerViewInfo : public platform::TObject {
    PLATFORM_CLASS(TcxContainerViewInfo, platform::TObject)

public:
    TcxContainerViewInfo() = default;  // CreateDefault

    TColor BackgroundColor = platform::clWindow;
    TColor BorderColor = platform::clWindowFrame;
    TRect BorderRect;
    TcxContainerBorderStyle BorderStyle = cbsNone;
    int BorderWidth = 0;
    TRect Bounds;
    TRect ClientRect;
    TcxContainerState ContainerState = csfNormal;
    TcxBorders Edges = cxBordersAllSides;
    int HotState = 0;
    int NativePart = 0, NativeState = 0;
    bool NativeStyle = false;
    TcxCustomLookAndFeelPainterClass Painter = nullptr;
    bool Shadow = false;
    TdxThemedObjectType ThemedObjectType = totEdit;

    // ---- virtual operations
    virtual void PaintBorder(TcxCanvas& canvas, const TRect& rect);
    virtual TcxContainerBorderStyle FrameStyle() const { return BorderStyle; }
    virtual void PaintCore(TcxCanvas& canvas);
    virtual void AssignBackgroundColor(TColor color) { BackgroundColor = color; }
    virtual void CopyFrom(const TcxContainerViewInfo& viewInfo) { ClientRect = viewInfo.ClientRect; }
    // The area that changed since the other view info (none here; descendants answer it).
    virtual std::unique_ptr<TcxRegion> ChangedRegionSince(const TcxContainerViewInfo& viewInfo) const;
    virtual void MoveBy(int dx, int dy);
    virtual void PaintTo(TcxCanvas& canvas) { PaintCore(canvas); }

protected:
    // Shadow, border and (when `fillBackground`) the background inside the border.
    void PaintPlain(TcxCanvas& canvas, bool fillBackground = true);
    void PaintNative(TcxCanvas& canvas);
};

// A class reference to TcxContainerViewInfo or a descendant.
using TcxContainerViewInfoClass = const platform::TObject::TClass*;

// An inner control tells which container it belongs to.
class IcxContainerInnerControl {
public:
    virtual ~IcxContainerInnerControl() = default;
    virtual TcxContainer* OwnerContainer() const = 0;
};

// What takes the input of a container: its inner control, or the container itself.
class IcxContainerInputControl {
public:
    virtual ~IcxContainerInputControl() = default;
    virtual platform::TControl* InputControl() = 0;
};

using platform::TScrollBarInfo;
constexpr int OBJID_HSCROLL = -6, OBJID_VSCROLL = -5;

// ---- container ------------------------------------------------------------------------------

class TcxContainer : public TcxControl, public IcxMouseTrackingCaller, public IcxContainerInputControl {
    PLATFORM_CLASS(TcxContainer, TcxControl)
public:
    ~TcxContainer() override;
    // Made by Create: the styles and the view info come from class hooks.
    void AfterConstruction() override;

    // The four state styles, made from StylesClass and StyleClass on first use.
    TcxContainerStyles& Styles();
    TcxContainerStyle& Style() { return Styles().NormalStyle(); }
    TcxContainerStyle& StyleDisabled() { return Styles().DisabledStyle(); }
    TcxContainerStyle& StyleFocused() { return Styles().FocusedStyle(); }
    TcxContainerStyle& StyleHot() { return Styles().HotStyle(); }
    TcxContainerStyle& ReadStyle() { return Style(); }
    void SetStyle(const TcxContainerStyle& value) { Style().Assign(&value); }
    void SetStyleDisabled(const TcxContainerStyle& value) { StyleDisabled().Assign(&value); }
    void SetStyleFocused(const TcxContainerStyle& value) { StyleFocused().Assign(&value); }
    void SetStyleHot(const TcxContainerStyle& value) { StyleHot().Assign(&value); }
    TcxStyleController* FakeStyleController() { return Style().StyleController(); }
    void SetFakeStyleController(TcxStyleController*) {}
    // Made from ViewInfoClass on first use.
    TcxContainerViewInfo& ViewInfo();
    bool IsBeingDestroyed() const { return Destroying() || m_destroying; }
    bool IsCreating() const { return m_creating; }
    bool ViewInfoCalculated() const { return m_viewInfoCalculated; }
    int RefreshLockCount() const { return m_refreshLockCount; }
    // Refreshes skipped while refreshing was not allowed (the last one is run by the next paint).
    bool RefreshRequested() const { return m_refreshRequested; }

    // Whether a style property of that name is stored in a form.
    bool StoresStyleProperty(const QString& name, bool stateStyle);
    // The look-and-feel and the four state styles, each with only the values it was given.
    void DefineProperties(platform::TFiler& filer) override;

    // ---- inner control
    platform::TControl* InnerControl() const { return m_innerControl; }
    void AttachInnerControl(platform::TControl* control);
    // Called by inner controls for their messages: whether the container handled it.
    static bool TryHandleInnerMessage(TcxContainer* container, TMessage& message);
    // The current style's display font, in the painter's text colour when it gives one.
    TFont& DisplayFont();
    platform::TControl* InputControl() override;

    // ---- refreshing
    void RefreshAtCursor(bool fromMouse = false);
    // The cursor in this container's client coordinates; (-1, -1) while it is over another window.
    TPoint CursorPoint() const;
    void EnsureViewInfoReady();
    void PostScrollBarsUpdate();
    void SuspendChildAlignment(bool suspend);

    // ---- focus
    void SetFocus() override;
    bool CanFocus() const override;
    bool IsFocused();

    // ---- platform overrides
    // The inner control follows.
    void Invalidate() override;
    void Update() override;
    void SetDragMode(platform::TDragMode mode) override;
    platform::TDragMode ReadDragKind() const { return m_dragKind; }
    void Loaded() override;
    // Scales the control; M/D, as the form scales its controls.
    void ChangeScale(int m, int d, bool scaleFont = true);

    // ---- IcxMouseTrackingCaller
    void MouseLeave() override { TrackedMouseLeft(); }

    // ---- overrides of the control base
    TcxLookAndFeel* EffectiveLookAndFeel() override;
    TRect ClientBounds() const override;
    TRect ClientRect() const override;
    void RecalculateScrollBars() override;
    bool TakesFocus() const override;
    void ResourceStringsChanged() override { RefreshAtCursor(); }

    // ---- virtual operations
    virtual void ApplyStyleToInnerControl();
    virtual void AlignScrollBarToInner(TcxControlScrollBar* bar);
    virtual void ComputeViewInfo(const TPoint& p, bool hotTrackable);
    virtual bool HandlesTabKey() const { return true; }
    virtual bool DrawsOwnBorder();
    virtual bool IsRefreshAllowed() const;
    virtual bool AcceptsContextPopupAt(const TPoint&) const { return true; }
    virtual void StyleValuesChanged(TcxContainerStyle* style);
    virtual QRegion ComposeWindowRegion();
    virtual void SpareNotifyHook() {}
    virtual void SpareRefreshHook() { RefreshAtCursor(); }
    virtual bool DefaultsToParentColor() const { return false; }
    virtual bool PreviewInnerControlMessage(TMessage& message);
    virtual void AfterMouseStateRefresh() {}
    virtual bool RecalculateAndRepaint(const TPoint& p, int button, TShiftState shift, bool fromMouse);
    virtual void TrackedMouseLeft();
    virtual TcxContainerStyle& CurrentStyle();
    virtual TColor ContentBackgroundColor();
    virtual TColor CurrentBorderColor();
    virtual void BorderExtent(TRect& extent);
    virtual void PainterColors(TColor& background, TColor& text);
    virtual int PainterColorState() const;
    virtual void ComputeChildClip(const TRect& rect, platform::TControl* control, bool& empty, TRect& clip);
    virtual void VisibleBounds(TRect& bounds);
    virtual void ShadowBoundsExtent(TRect& extent) { extent = {}; }
    virtual TcxContainerStyleClass StyleClass() const { return TcxContainerStyle::StaticClass(); }
    virtual TcxContainerStylesClass StylesClass() const { return TcxContainerStyles::StaticClass(); }
    virtual TcxContainerViewInfoClass ViewInfoClass() const { return TcxContainerViewInfo::StaticClass(); }
    virtual bool ShowsShadow();
    virtual void ForwardToInnerWndProc(TMessage& message);
    virtual TcxContainerStyle& StyleForViewState();
    virtual TcxContainerStyleValues IgnoredStyleValues() const { return 0; }
    virtual bool IsNativeScrollBarShown(const TScrollBarInfo& info) const;
    virtual bool ContainsFocus() { return IsFocused(); }
    virtual bool HasStandardChildren() const { return false; }
    virtual bool TracksMouse();
    virtual bool UsesNativeTheme();
    virtual bool ShowsReadOnlyState() const { return false; }
    virtual bool IsBackgroundTransparent() const { return false; }
    virtual void PlaceInnerControl();
    virtual void ClipCanvasToShadowRegion(TcxCanvas& canvas);
    virtual void SpareUpdateHook() {}
    virtual void ApplyWindowRegion();
    virtual TdxThemedObjectType ThemeObjectKind() const { return totEdit; }
    virtual int ThemePart() const;
    virtual int ThemeState();
    virtual void ScrollBarRectFromInfo(const TScrollBarInfo& info, TRect& rect);
    virtual bool IsScrollBarUsable(TcxControlScrollBar* bar, const TScrollBarInfo& info);
    virtual bool QueryInnerScrollBarInfo(TScrollBarInfo& info, TScrollBarKind kind);
    virtual void FocusInnerControl();
    virtual void WriteDragKind(platform::TDragMode kind);
    virtual void ApplyScrollBarVisibility(TcxControlScrollBar* bar, bool visible);
    virtual void ResetInnerControlClip() { m_innerClipEmpty = true; }
    virtual void HotZoneRect(TRect& rect);
    virtual bool IsPopupOpen() const { return false; }
    virtual bool HandleInnerMenuShortCut(TMessage& message);
    virtual bool IsEmbeddedInHost() const { return false; }
    virtual void MirrorInnerScrollBars(bool keepBounds);
    virtual void HandleEnabledChange();

    // The mouse-button code of a refresh: left 1, right 2, middle 3.
    static int MouseButtonCode(platform::TMouseButton button);

    // ---- message handlers the editors call by name
    void HandleWmSetFocus(TMessage& message);
    void HandleCmCtl3DChanged(TMessage& message);
    void HandleCmParentColorChanged(TMessage& message);

protected:
    explicit TcxContainer(QWidget* parent = nullptr);

    // Runs the refresh (recalculation and repaint) when it is allowed, else records it.
    void Refresh(const TPoint& p, int button, TShiftState shift, bool fromMouse);
    bool OnGlass() const { return m_onGlass; }
    void SetOnGlass(bool value) { m_onGlass = value; }
    void SetInnerControlMouseDown(bool value) { m_innerControlMouseDown = value; }
    int PopupMenuLockCount() const { return m_popupMenuLockCount; }
    void LockPopupMenu(bool lock) { m_popupMenuLockCount += lock ? 1 : (m_popupMenuLockCount > 0 ? -1 : 0); }
    bool ScrollBarsCalculating() const { return m_scrollBarsCalculating; }

    bool UsesScrollBars() const override { return false; }
    bool FocusOnClickAllowed() const override;
    bool FocusOnScrollBarClick() const override { return false; }
    bool AllowDesignTimeDrag(int, int, TShiftState) const override { return false; }
    void HandleColorChange() override;
    void HandleCursorChange() override;
    void HandleFocusChange() override;
    void MouseEntered(platform::TControl* control) override;
    void MouseExited(platform::TControl* control) override;

    void WndProc(TMessage& message) override;
    void Paint() override;
    void Resize() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void DoContextPopup(TPoint mousePos, bool& handled) override;
    void AlignControls(TRect& rect) override;
    void Notification(TComponent* component, platform::TOperation operation) override;
    void CMFontChanged(TMessage& message) override;
    void CMCursorChanged(TMessage& message) override;
    void CMParentFontChanged(TMessage& message) override;
    void CMParentColorChanged(TMessage& message) override;
    void CMEnabledChanged(TMessage& message) override;
    void FocusLeavingDescendant(QWidget* now) override;
    bool ControlEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The popups' event filter and the inner list box hand their input and focus changes on to
    // the container's handlers.
    friend class PopupEventFilter;
    friend class TcxCustomInnerListBox;

    void ApplyChildClip(platform::TControl* control, const TRect& rect);
    // The application's focus moved: entering or leaving the container and its inner control.
    void ApplicationFocusChanged(QWidget* old, QWidget* now);
    bool ContainsWidget(const QWidget* widget) const;

    TcxContainerState m_cachedState = csfNormal;
    TcxContainerStyle* m_cachedStyle = nullptr;
    QPointer<platform::TControl> m_innerControl;
    bool m_innerClipEmpty = true;
    TRect m_innerClip;
    bool m_innerBufferedPaintPending = false;
    bool m_innerControlMouseDown = false;
    bool m_viewInfoCalculated = false;
    int m_alignLockCount = 0;
    bool m_onGlass = false;
    int m_popupMenuLockCount = 0;
    int m_refreshGuard = 0;
    int m_refreshLockCount = 0;
    bool m_repaintOnGlassPending = false;
    bool m_scrollBarsCalculating = false;
    TRect m_sizeGripRect;
    bool m_sizeGripVisible = false;
    bool m_internalSetting = false;
    bool m_creating = false;
    std::unique_ptr<TcxContainerStyles> m_styles;
    std::unique_ptr<TcxContainerViewInfo> m_viewInfo;
    bool m_refreshRequested = false;
    bool m_destroying = false;
    bool m_focusing = false;
    bool m_focusEntered = false;  // CM_ENTER was sent for a focus inside, CM_EXIT not yet
    TShiftState m_shiftState = 0;
    platform::TDragMode m_dragKind = platform::TDragMode::dmManual;
    QMetaObject::Connection m_focusConnection;
    std::vector<QMetaObject::Connection> m_innerBarConnections;
};

// ---- unit procedures ------------------------------------------------------------------------

// The information of a window's native bar, OBJID_HSCROLL or OBJID_VSCROLL.
bool QueryScrollBarInfo(const platform::TControl* window, int objectId, TScrollBarInfo& info);
bool CustomScrollBarsEnabled();
// Scrolls an inner control that has native bars as the library's bar asks (its code turned into
// the native one) and answers the inner control's new position.
void ScrollNativeInnerControl(platform::TNativeWinControl& inner, TScrollBarKind kind, TScrollCode code, int& position);
void PaintContainerShadow(TcxCanvas& canvas, const TRect& rect);
void GrowRectOnEdges(TRect& rect, int width, TcxBorders edges);
void ShrinkRectOnMissingEdges(TRect& rect, int width, TcxBorders edges);
QWidget* TopLevelAncestorWindow(QWidget* window);
int BorderWidthForStyle(TcxContainerBorderStyle style);
int PainterBorderWidth(TcxContainerBorderStyle style, TcxCustomLookAndFeelPainterClass painter);
TRect ControlBoundsAtOrigin(const platform::TControl* control);
TcxContainer* ContainerOfControl(QWidget* control);
bool OwnsWindowHandle(const QWidget* control, const QWidget* window, bool withDescendants);
bool IsDescendantWindow(const QWidget* control, const QWidget* window);
bool TextsEqual(const QString& a, const QString& b, bool caseSensitive);
void FillFrameArea(TcxCanvas& canvas, const TRect& outer, const TRect& inner, TColor color);
void InvalidateFrameArea(platform::TControl* window, const TRect& outer, const TRect& inner, bool erase);
TPoint QueryCursorPos();
TShiftState CurrentShiftState();
void InvalidateControlRect(platform::TControl* control, const TRect& rect, bool erase);
void CopyFontFrom(TFont& font, const TFont& source);
// Removes the posted messages of that kind for the window.
void DiscardPendingMessages(QObject* window, const platform::TMessageKind& kind);
void ApplyShadowRegionToWindow(QWidget* window, const TRect& bounds, const TRect& shadowExtent,
                               const TRect& cutOut, bool shadow, bool nativeBorder);
QRegion ComposeShadowRegion(const TRect& bounds, const TRect& shadowExtent, const TRect& cutOut, bool shadow,
                            bool nativeBorder);
// Sets the window's region (its mask; an empty region is none) when it differs from the current.
void ReplaceWindowRegion(QWidget* window, const QRegion& region);
bool NativeThemeApplies(bool nativeStyle, TdxThemedObjectType kind);
bool InnerControlSizeGripRect(TcxContainer* container, TRect& rect);
void PaintContainerSizeGrip(TcxContainer* container);
void FillSizeGripArea(TcxContainer* container, const TRect& rect);
// Disables every enabled top-level window of the program while a modal piece runs (nested).
void DisableProcessWindows(bool disable);
void ReenableProcessWindows();
bool IsTogglingProcessWindows();
void RepaintWindowBuffered(platform::TControl* window);
void PaintWindowBuffered(platform::TControl* window);

// Private messages of containers (numbers kept beside each purpose).
extern const platform::TMessageKind CXM_CONTAINERREFRESH;     // 0x807F: refresh at the cursor
extern const platform::TMessageKind CXM_UPDATESCROLLBARS;     // 0x8080: mirror the inner scroll bars
extern const platform::TMessageKind CXM_BUFFEREDPAINTONGLASS;  // 0x8081: repaint through a buffer on glass

// ---- custom popup window --------------------------------------------------------------------

// A popup form opened by a control: it joins the list of open popups, which one application
// event filter watches to close them the way a user expects (a click outside, the owner hidden or
// closed, the application deactivated) and to hold back Alt combinations. The filter is installed
// while a popup is open.
class TcxCustomPopupWindow : public TcxPopupWindow {
    PLATFORM_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
public:
    explicit TcxCustomPopupWindow(platform::TControl* ownerControl);  // CreateForOwner
    ~TcxCustomPopupWindow() override;

    platform::TControl* OwnerControl() const { return m_ownerControl; }
    // Whether the popup is in the list of open popups.
    bool IsOpen() const;
    // Whether the owner control has a visible window.
    bool OwnerIsVisible() const;
    // Focus-capturing: a top-level window that takes the focus; else a tool window that never
    // activates. Changing it reopens an open popup with the same focused control.
    bool CaptureFocus() const { return m_captureFocus; }
    void SetFocusCapturing(bool value);
    // Made top-most when its owner's form is (a focus-capturing popup; the other kind always is).
    bool TopMost() const { return m_topMost; }
    void SetTopMost(bool value);
    // Whether the window stays on top of other applications' windows.
    bool StaysOnTop() const;
    // Modal mode is a state, not a loop: while a modal popup is open the keyboard and the wheel
    // reach no other window, and a ModalResult closes it (CloseQuery permitting).
    bool ModalMode() const { return m_modalMode; }
    void SetModalMode(bool value) { m_modalMode = value; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value);
    // Set when the click that closed the popup landed on the owner and was meant for the popup.
    bool JustClosed() const { return m_justClosed; }
    void SetJustClosed(bool value) { m_justClosed = value; }
    platform::TControl* FocusedControl() const { return m_focusedControl; }
    // While above zero, deactivation leaves the popup open.
    void LockDeactivate(bool lock);
    int DeactivateLockCount() const { return m_deactivateLockCount; }
    bool Focused() const;
    bool CanFocus() const override { return Visible(); }
    TcxContainerStyle& Style();
    // Closes on the event loop, then gives the owner back the focus (0x807D).
    void PostDeferredClose();
    // Its own short-cuts, else those of its owner's form.
    bool IsShortCut(const TMessage& keyMessage) override;
    // The popup's window gone while it is open (the popup staying) closes it; with this set the
    // application then ends, as for a program that is nothing but its popup.
    bool TerminateOnDestroy() const { return m_terminateOnDestroy; }
    void SetTerminateOnDestroy(bool value) { m_terminateOnDestroy = value; }

    // ---- virtual operations
    virtual bool ShrinksToWorkArea() const { return false; }
    virtual void NotifyClosed();
    virtual void NotifyClosing();
    virtual void NotifyShown();
    virtual void NotifyShowing();
    virtual bool NeedsEraseBackground() const { return false; }
    // Whether the window system may give the window its shadow; a popup that paints a shadow of its
    // own says no, so that the two never show together.
    virtual bool TakesSystemShadow() const { return true; }
    // The Alt combinations a popup takes: Page Up/Down, End, Home, the arrows and F4.
    virtual bool AcceptsSysKey(std::uint16_t key) const;
    virtual void CloseByModalResult() { ClosePopup(); }
    // Whether a click outside that closes the popup is used up by it.
    virtual bool ConsumesClosingClick(QWidget* window, unsigned message, const TPoint& p, TShiftState shift);
    virtual void HandleStyleChange() {}
    // Within the work area of the monitor at the point (when ShrinksToWorkArea).
    virtual void FitToWorkArea(TPoint& p);
    virtual TcxContainerStyleClass StyleClass() const { return TcxContainerStyle::StaticClass(); }
    virtual void OpenPopupWithFocus(platform::TControl* control);
    virtual bool CloseQuery() { return true; }
    virtual TcxContainerViewInfoClass ViewInfoClass() const { return TcxContainerViewInfo::StaticClass(); }
    // The frame's painting record, made from ViewInfoClass on first use.
    TcxContainerViewInfo& ViewInfo();

    void ClosePopup() override;
    void OpenPopup() override { OpenPopupWithFocus(nullptr); }
    // The owner's rectangle on the screen: OwnerBounds through the owner parent for a child owner
    // window, as they are otherwise; the owner control's own rectangle when no bounds were set.
    TRect OwnerScreenBounds() const override;
    void TakeOwnerFont() override {}

    platform::TNotifyEvent OnClosed, OnClosing, OnShown, OnShowing;

protected:
    virtual void MouseEnter(platform::TControl*) {}
    virtual void MouseLeave(platform::TControl*) {}
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void Deactivate() override;
    void HandleVisibilityChange() override;
    void WndProc(TMessage& message) override;
    void Paint() override;
    bool ControlEvent(QEvent* event) override;

private:
    friend class PopupEventFilter;
    void ApplyWindowKind();
    void ChangeWindowKind(bool& flag, bool value);
    platform::TControl* FirstTabStop(platform::TControl* parent) const;

    bool m_captureFocus = true;
    int m_deactivateLockCount = 0;
    QPointer<platform::TControl> m_focusedControl;
    bool m_topMost = false;
    bool m_justClosed = false;
    bool m_modalMode = true;
    bool m_terminateOnDestroy = false;
    int m_modalResult = 0;
    QPointer<platform::TControl> m_ownerControl;
    std::unique_ptr<TcxContainerStyle> m_style;
    std::unique_ptr<TcxContainerViewInfo> m_viewInfo;
};

// A view info of the class given (which must be a container view info).
std::unique_ptr<TcxContainerViewInfo> MakeContainerViewInfo(TcxContainerViewInfoClass viewInfoClass);

// ---- inner list box -------------------------------------------------------------------------

// A list box inside a container: its input goes on to the container, its native scroll bars are
// mirrored by library scroll bars on its parent, and typing searches the items incrementally.
class TcxCustomInnerListBox : public platform::TListBox, public IcxContainerInnerControl {
    PLATFORM_CLASS(TcxCustomInnerListBox, platform::TListBox)
public:
    explicit TcxCustomInnerListBox(QWidget* parent = nullptr);
    ~TcxCustomInnerListBox() override;

    TcxContainer* Container() const { return m_container; }
    void SetContainer(TcxContainer* container) { m_container = container; }
    TcxContainer* OwnerContainer() const override { return m_container; }
    TcxLookAndFeel& LookAndFeel() { return *m_lookAndFeel; }
    TcxCanvas& ItemCanvasWrapper() { return *m_canvas; }
    TcxScrollBar* HScrollBar() const { return m_hScrollBar; }
    TcxScrollBar* VScrollBar() const { return m_vScrollBar; }
    // The incremental-search text typed so far.
    const QString& AutoCompleteFilter() const { return m_filter; }
    // Milliseconds of a monotonic clock; tests give their own.
    static void SetTickSource(std::function<std::int64_t()> source);

    // ---- virtual operations
    virtual void AutoCompleteKey(QChar& key);
    virtual void LookAndFeelChanged();
    bool DrawsFocusRect() const override { return !OnDrawItem; }
    virtual void MirrorNativeScrollBars();

protected:
    virtual void MouseEnter(platform::TControl*) {}
    // The container refreshes at the cursor, from a mouse event.
    virtual void MouseLeave(platform::TControl* control);

    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(std::uint16_t& key, TShiftState shift) override;
    void MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void DoContextPopup(TPoint mousePos, bool& handled) override;
    void DragOver(TObject* source, int x, int y, platform::TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;
    void DefaultHandler(TMessage& message) override;
    void WndProc(TMessage& message) override;
    void WMGetDlgCode(TMessage& message) override;
    void NativeScrollBarsChanged() override;

private:
    void ScrollByBar(TScrollBarKind kind, TScrollCode code, int& position);
    // A left click while the container drags automatically: the list selects, the container drags.
    void ClickWithContainerDrag(TMessage& message);

    QString m_filter;
    std::unique_ptr<TcxCanvas> m_canvas;
    // On the list box's parent while they show (freed with the list box unless the parent went first).
    QPointer<TcxScrollBar> m_hScrollBar;
    QPointer<TcxScrollBar> m_vScrollBar;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
    std::int64_t m_lastKeyTime = 0;
    bool m_scrollBarsCalculating = false;
    int m_scrollBarLockCount = 0;
    QPointer<TcxContainer> m_container;
};

// The open popups in opening order (the last is the topmost).
const std::vector<TcxCustomPopupWindow*>& OpenPopupWindows();
// Whether the application event filter of the popups is installed.
bool PopupEventFilterInstalled();
// The closing-click check: closes the popups a click on `clicked` at the screen point ends and
// answers whether the click goes on to the window.
bool CheckPopupClosingClick(QWidget* clicked, unsigned message, const TPoint& p, TShiftState shift);

// Private messages of the popup window (numbers kept beside each purpose).
extern const platform::TMessageKind CXM_POPUPDEFERREDCLOSE;  // 0x807D: close, then focus the owner
extern const platform::TMessageKind CXM_POPUPREOPEN;         // 0x807E: open with a focused control

}  // namespace cx
