// The button edit: a text editor with embedded buttons, one default ellipsis button to start
// with; the application reacts through the properties' OnButtonClick. Buttons, their painting
// and clicks come from the edit framework, text and its mask from the mask edit.
#pragma once

#include "controls/edit/cxMaskEdit.h"

namespace cx {

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
public:
    class TClass : public TcxCustomMaskEditProperties::TClass {
    public:
        using TcxCustomMaskEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)

public:
    explicit TcxCustomButtonEditProperties(platform::TPersistent* owner);
    void DefineProperties(platform::TFiler& filer) override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
    PLATFORM_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
    using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
    PLATFORM_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomButtonEditProperties::StaticClass(); }
    // A button edit's styles keep the button style, transparency and gradient values.
    TcxContainerStyleValues IgnoredStyleValues() const override;

protected:
    using TcxCustomMaskEdit::TcxCustomMaskEdit;
};

class TcxButtonEdit : public TcxCustomButtonEdit {
    PLATFORM_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxButtonEditProperties::StaticClass(); }
    TcxButtonEditProperties& Properties() const
    {
        return static_cast<TcxButtonEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomButtonEdit::TcxCustomButtonEdit;
};

// Start-up registers the text edit's and the button edit's properties classes with the editors'
// registry; finalization takes them out again.
platform::TUnitInitialization cxTextEditUnit();
platform::TUnitInitialization cxButtonEditUnit();

}  // namespace cx
