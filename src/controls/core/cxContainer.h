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

#include "platform/Classes.h"
#include "platform/Graphics.h"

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
    // Whether the value is kept on the root style for every state.
    static bool IsRootValue(int index);
    // Copies the controller's font, or resets the font, while the Font bit is clear.
    void RefreshFont();
    void CheckChanges();
    // Sets a value: stores it, sets its bit and reports the change unless it is already in force.
    template <class T>
    void WriteValue(int index, T& field, const T& value, bool unchanged);

private:
    friend class TcxStyleController;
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

// ---- container ------------------------------------------------------------------------------

class TcxContainer : public TcxControl {
    PLATFORM_CLASS(TcxContainer, TcxControl)
public:
    explicit TcxContainer(QWidget* parent = nullptr);
    ~TcxContainer() override;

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
    bool IsBeingDestroyed() const { return Destroying() || m_destroying; }
    bool IsCreating() const { return m_creating; }

    // Whether a style property of that name is stored in a form.
    bool StoresStyleProperty(const QString& name, bool stateStyle);

    // ---- virtual operations
    virtual void StyleValuesChanged(TcxContainerStyle* style);
    virtual bool DefaultsToParentColor() const { return false; }
    virtual TcxContainerStyleClass StyleClass() const { return TcxContainerStyle::StaticClass(); }
    virtual TcxContainerStylesClass StylesClass() const { return TcxContainerStyles::StaticClass(); }
    virtual TcxContainerStyleValues IgnoredStyleValues() const { return 0; }
    virtual bool IsEmbeddedInHost() const { return false; }

private:
    std::unique_ptr<TcxContainerStyles> m_styles;
    bool m_creating = false;
    bool m_destroying = false;
    bool m_internalSetting = false;
};

}  // namespace cx
