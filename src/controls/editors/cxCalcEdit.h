// The calc edit: a numeric text editor whose drop-down is a calculator working directly on the
// editor's text. The value is a floating-point number; focused it shows with Precision significant
// digits (exponent form with ScientificFormat, thousand separators optional), unfocused through the
// display format when one is assigned.
//
// Closing the drop-down while the calculator shows its error text puts back the text (and the
// modified state) from before the drop-down and posts nothing: an error is no value.
#pragma once

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxPopupEdit.h"
#include "controls/editors/cxCalc.h"

namespace cx {

// The calc edit's number formats: `precision` significant digits (0 counts as 15), general or
// exponent form, separators of the current format settings.
QString FormatCalcEditValue(long double value, int precision, bool scientific, bool thousandSeparator);
// The number a text stands for, thousand separators removed (when they are in use) and trimmed;
// false for an empty text or one that is no number.
bool ParseCalcEditText(const QString& text, bool thousandSeparator, long double& value);

class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
    PLATFORM_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
public:
    using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
    bool Precision() const { return m_precision; }
    void SetPrecision(bool value) { m_precision = value; }
    void Assign(const platform::TPersistent* source) override;
    void ClearAssignedValues() override;

private:
    bool m_precision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
public:
    class TClass : public TcxCustomPopupEditProperties::TClass {
    public:
        using TcxCustomPopupEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditPropertiesValuesClass AssignedValuesClass() const override;
    };
    PLATFORM_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)

public:
    static constexpr int kDefaultPrecision = 15;

    explicit TcxCustomCalcEditProperties(platform::TPersistent* owner);

    // Unassigned: the default-values provider's, else 15; 16 and more read as 15.
    int Precision() const;
    void SetPrecision(int value);
    bool QuickClose() const { return m_quickClose; }
    void SetQuickClose(bool value);
    bool ScientificFormat() const { return m_scientificFormat; }
    void SetScientificFormat(bool value);
    bool UseThousandSeparator() const { return m_useThousandSeparator; }
    void SetUseThousandSeparator(bool value);
    // Separators are shown and ignored only in the general form.
    bool UsesThousandSeparator() const { return m_useThousandSeparator && !m_scientificFormat; }
    TcxCalcEditPropertiesValues& CalcAssignedValues() const;

    bool PostsValueAfterClose() const override { return true; }
    bool PopupShrinksToWorkArea() const override { return false; }
    bool FormatsDisplayValue(bool focused) const override;
    bool ValidateEditText(QString&) const override { return true; }
    bool AcceptsEditValue(const Variant& value, bool focused) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;

private:
    int m_precision = kDefaultPrecision;
    bool m_quickClose = false;
    bool m_scientificFormat = false;
    bool m_useThousandSeparator = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
    PLATFORM_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
    using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
    PLATFORM_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomCalcEditProperties::StaticClass(); }
    TcxCustomCalcEditProperties& CalcProperties() const
    {
        return static_cast<TcxCustomCalcEditProperties&>(EffectiveProperties());
    }
    // 0 for a Null or empty value.
    double Value() const;
    void SetValue(double value);
    TcxPopupCalculator* Calculator() const { return m_calculator; }

    bool IsValidInputChar(QChar c) const override;
    bool CanDropDown() const override;
    std::unique_ptr<TcxCustomEditPopupWindow> CreatePopupWindow() override;
    void InitializePopup() override;
    void ConfigurePopupWindow() override;
    void PopupWindowShown() override;
    void PopupWindowClosed() override;
    bool ShowsAnotherFormWhileFocused() const override { return true; }

protected:
    using TcxCustomPopupEdit::TcxCustomPopupEdit;
    // The number is stored, not its text in the writer's locale.
    bool StoresText() const override { return false; }
    // The calculator's result and a number pasted through it are shown and stored whole.
    bool CutsValueToMaxLength() const override { return false; }

    void InitializeEdit() override;
    platform::Variant PendingEditValue() const override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    // NaN and the infinities are refused with an error.
    void StoreEditValue(const Variant& value, bool notify) override;
    void HandleKeyPress(QChar& key) override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    // A paste is the calculator's, which takes the number whole: no length of the line edit rules it.
    bool HasContentToPaste() const override;
    void PasteFromClipboard() override;
    void HandleTabNavigation(platform::TShiftState shift) override;

private:
    platform::Variant EditValueOfText(const QString& text) const;
    // The calculator takes the settings.
    void ApplyCalculatorSettings();
    // The calculator is the popup control of the properties in effect again.
    void ClaimPopupControl();

    TcxPopupCalculator* m_calculator = nullptr;  // held by the popup window
    // The text and its modified state when the drop-down opened: an error puts them back.
    QString m_textBeforeDropDown;
    bool m_modifiedBeforeDropDown = false;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
    PLATFORM_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCalcEditProperties::StaticClass(); }
    TcxCalcEditProperties& Properties() const
    {
        return static_cast<TcxCalcEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomCalcEdit::TcxCustomCalcEdit;
};

// A calculator edit as a filter field: comparisons and null tests on its number; the calculator
// closes as soon as a result is taken.
class TcxFilterCalcEditHelper : public TcxFilterDropDownEditHelper {
public:
    class TClass : public TcxFilterDropDownEditHelper::TClass {
    public:
        using TcxFilterDropDownEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
    };
    PLATFORM_CLASS(TcxFilterCalcEditHelper, TcxFilterDropDownEditHelper)
};

// Start-up registers the calculator edit's properties class and its filter helper; finalization
// takes them out again.
platform::TUnitInitialization cxCalcEditUnit();

}  // namespace cx
