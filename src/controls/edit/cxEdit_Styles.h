// The edit styles: the container style with six values of the editors' buttons, popups and
// gradients, and the style controller that shares them.
#pragma once

#include "controls/core/cxContainer.h"

namespace cx {

enum TcxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
enum TcxEditButtonTransparency { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
enum TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
// The border styles an edit style publishes (the container's).
using TcxEditBorderStyle = TcxContainerBorderStyle;
constexpr TcxEditBorderStyle ebsNone = cbsNone, ebsSingle = cbsSingle, ebsThick = cbsThick, ebsFlat = cbsFlat,
                             ebs3D = cbs3D, ebsUltraFlat = cbsUltraFlat, ebsOffice11 = cbsOffice11;
// Left, right, up or down (the direction values 1 to 4).
using TcxEditGradientDirection = TcxDirection;

// The six values an edit style adds to the container's ten.
enum TcxEditStyleValue : int {
    svButtonStyle = 10, svButtonTransparency, svPopupBorderStyle, svGradientButtons, svGradient, svGradientDirection
};

// A container style with the editors' button, popup and gradient values. ButtonStyle is kept per
// state; the other five live on the base (normal) style, whatever state style they are written to.
// A stand-alone editor's styles fall back to SharedEditStyleController; an in-place editor's and
// a direct-access style have no fallback controller.
class TcxCustomEditStyle : public TcxContainerStyle {
    PLATFORM_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
    TcxCustomEditStyle(platform::TPersistent* owner, bool directAccess, TcxContainerStyle* parentStyle = nullptr,
                       int state = cssNormal);

    TcxEditButtonStyle ButtonStyle() const;
    void SetButtonStyle(TcxEditButtonStyle value);
    TcxEditButtonTransparency ButtonTransparency() const;
    void SetButtonTransparency(TcxEditButtonTransparency value);
    TcxEditPopupBorderStyle PopupBorderStyle() const;
    void SetPopupBorderStyle(TcxEditPopupBorderStyle value);
    bool GradientButtons() const;
    void SetGradientButtons(bool value);
    bool Gradient() const;
    void SetGradient(bool value);
    TcxEditGradientDirection GradientDirection() const;
    void SetGradientDirection(TcxEditGradientDirection value);
    bool PopupCloseButton() const;
    void SetPopupCloseButton(bool value);

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    int NumberOfStyleValues() const override { return 16; }
    bool NameOfStyleValue(int index, QString& name) const override;
    bool HasAssignedValue(int index) const override;
    TcxContainerStyleValues HiddenExtendedStyleValues() const override;
    TcxStyleController* FallbackStyleController() const override;

    // ---- virtual operations
    virtual TcxEditButtonStyle FallbackButtonStyle() const;
    virtual TcxEditButtonTransparency FallbackButtonTransparency() const;
    virtual bool FallbackGradient() const;
    virtual bool FallbackGradientButtons() const;
    virtual TcxEditGradientDirection FallbackGradientDirection() const;
    virtual TcxEditPopupBorderStyle FallbackPopupBorderStyle() const;

private:
    // The edit style whose value of `index` is in force, nullptr when the fallback applies.
    const TcxCustomEditStyle* EditStyleHoldingValue(int index) const;
    TcxCustomEditStyle* BaseStyle() { return static_cast<TcxCustomEditStyle*>(RootStyle()); }
    const TcxCustomEditStyle* BaseStyle() const { return static_cast<const TcxCustomEditStyle*>(RootStyle()); }

    TcxEditButtonStyle m_buttonStyle = btsDefault;
    TcxEditButtonTransparency m_buttonTransparency = ebtNone;
    TcxEditPopupBorderStyle m_popupBorderStyle = epbsDefault;
    TcxEditGradientDirection m_gradientDirection = dirDown;
    bool m_gradientButtons = false;
    bool m_gradient = false;
    bool m_popupCloseButton = true;
};

// The published form of the edit style.
class TcxEditStyle : public TcxCustomEditStyle {
    PLATFORM_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
    using TcxCustomEditStyle::TcxCustomEditStyle;
};

// Edit styles shared by the editors linked to it.
class TcxEditStyleController : public TcxStyleController {
    PLATFORM_CLASS(TcxEditStyleController, TcxStyleController)
public:
    explicit TcxEditStyleController(platform::TComponent* owner = nullptr) : TcxStyleController(owner) {}
    TcxContainerStyleClass StyleClass() const override { return TcxEditStyle::StaticClass(); }
    TcxEditStyle& Style() const { return static_cast<TcxEditStyle&>(TcxStyleController::Style()); }
    TcxEditStyle& StyleDisabled() const { return static_cast<TcxEditStyle&>(TcxStyleController::StyleDisabled()); }
    TcxEditStyle& StyleFocused() const { return static_cast<TcxEditStyle&>(TcxStyleController::StyleFocused()); }
    TcxEditStyle& StyleHot() const { return static_cast<TcxEditStyle&>(TcxStyleController::StyleHot()); }
};

// The controller every stand-alone editor's styles fall back to: made by the edit unit's start-up,
// freed by its finalization (nullptr outside).
TcxEditStyleController* SharedEditStyleController();

}  // namespace cx
