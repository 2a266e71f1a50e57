// The popup edit: a drop-down editor whose popup shows a control of the application. While the
// popup is open the control lives in the popup window and fills its client area; when it closes
// the control goes back to its own parent with its alignment, bounds and visibility. The parent
// is watched: one destroyed meanwhile does not get the control back (it stays hidden and
// unparented, for the application to place or free).
#pragma once

#include "controls/edit/cxDropDownEdit.h"

#include "platform/Forms.h"

#include <QPointer>

namespace cx {

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
public:
    class TClass : public TcxCustomDropDownEditProperties::TClass {
    public:
        using TcxCustomDropDownEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)

public:
    explicit TcxCustomPopupEditProperties(platform::TPersistent* owner);

    // Watched: a control that is destroyed leaves none.
    platform::TControl* PopupControl() const { return m_popupControl; }
    void SetPopupControl(platform::TControl* control);

    bool ShowsLookupListInPopup() const override { return false; }
    bool ForwardsKeysToPopup() const override { return true; }
    void Assign(const platform::TPersistent* source) override;
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;

private:
    QPointer<platform::TControl> m_popupControl;
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
public:
    class TClass : public TcxCustomPopupEditProperties::TClass {
    public:
        using TcxCustomPopupEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)

public:
    explicit TcxPopupEditProperties(platform::TPersistent* owner);
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
    PLATFORM_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
public:
    ~TcxCustomPopupEdit() override;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomPopupEditProperties::StaticClass(); }
    TcxCustomPopupEditProperties& PopupEditProperties() const
    {
        return static_cast<TcxCustomPopupEditProperties&>(EffectiveProperties());
    }

    // Closes the popup later with a reason (controls inside the popup call it: Enter, Escape, their
    // own buttons); the editor takes the focus back.
    virtual void ClosePopupWithReason(platform::TObject* sender, TcxPopupCloseReason reason);
    virtual void RestorePopupControl();
    virtual void SavePopupControlState();

    bool CanDropDown() const override;
    // Raises EcxEditError when the popup control is the popup window, this editor or one of its
    // parents.
    void InitializePopup() override;
    platform::TControl* PopupFocusedControl() override;
    void ComputePopupSize(TSize& size) override;
    void ShowPopupWindow() override;
    void ArrangePopupContent(const TRect& clientRect) override;
    void PopupWindowClosed() override;
    std::unique_ptr<TcxCustomEditPopupWindow> CreatePopupWindow() override;

protected:
    using TcxCustomDropDownEdit::TcxCustomDropDownEdit;

private:
    struct SavedState {
        QPointer<platform::TControl> Control;  // the control the state is of
        QPointer<QWidget> Parent;
        bool HadParent = false;  // a parent that is gone now was destroyed meanwhile
        bool WindowWasControl = false;  // the parent's window, seen as a plain widget now, is being destroyed
        platform::TAlign Align = platform::TAlign::alNone;
        TRect Bounds;
        bool Visible = false;
        bool IsForm = false;
        platform::TFormBorderStyle FormBorderStyle = platform::TFormBorderStyle::bsNone;
    };
    SavedState m_saved;
};

class TcxPopupEdit : public TcxCustomPopupEdit {
    PLATFORM_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxPopupEditProperties::StaticClass(); }
    TcxPopupEditProperties& Properties() const
    {
        return static_cast<TcxPopupEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomPopupEdit::TcxCustomPopupEdit;
};

}  // namespace cx
