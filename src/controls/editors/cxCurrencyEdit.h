// The currency edit: a text editor for a monetary amount held as a double. Focused it shows the
// number in edit form (thousand separators optional) and takes only what keeps the text a number
// with at most DecimalPlaces decimals; unfocused it shows the locale's currency format (or the
// display format); an empty value is Null (Nullable) and shows NullString.
//
// The decimal limit holds for everything put into the text: a keystroke or a paste that would
// leave more decimals than DecimalPlaces (or a text that is no number) is refused with a beep;
// nothing is rounded. Every separator is the platform's format settings'.
#pragma once

#include "controls/edit/cxTextEdit.h"

namespace cx {

// The amount a text stands for: thousand separators removed, the locale's decimal separator; 0 or
// a magnitude between the smallest double and 1.7e308. An empty text (or only separators) is a
// valid 0. False, with 0, for anything else.
bool ParseCurrencyText(const QString& text, double& value);
// ParseCurrencyText, and at most `decimalPlaces` digits after the decimal separator (up to an
// exponent mark).
bool IsValidCurrencyText(const QString& text, int decimalPlaces);

class TcxCurrencyEditPropertiesValues : public TcxTextEditPropertiesValues {
    PLATFORM_CLASS(TcxCurrencyEditPropertiesValues, TcxTextEditPropertiesValues)
public:
    using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
    bool DecimalPlaces() const { return m_decimalPlaces; }
    void SetDecimalPlaces(bool value) { m_decimalPlaces = value; }
    void Assign(const platform::TPersistent* source) override;
    void ClearAssignedValues() override;

private:
    bool m_decimalPlaces = false;
};

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
public:
    class TClass : public TcxCustomTextEditProperties::TClass {
    public:
        using TcxCustomTextEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditPropertiesValuesClass AssignedValuesClass() const override;
    };
    PLATFORM_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)

public:
    explicit TcxCustomCurrencyEditProperties(platform::TPersistent* owner);

    // Unassigned: the locale's currency decimals.
    int DecimalPlaces() const;
    void SetDecimalPlaces(int value);
    bool Nullable() const { return m_nullable; }
    void SetNullable(bool value);
    QString NullString() const { return m_nullString; }
    void SetNullString(const QString& value);
    bool UseThousandSeparator() const { return m_useThousandSeparator; }
    void SetUseThousandSeparator(bool value);
    TcxCurrencyEditPropertiesValues& CurrencyAssignedValues() const;

    // The locale's currency format (the format controller's).
    QString DefaultDisplayFormat() const override;
    bool SupportsValueRange() const override { return true; }
    bool PublishesValueRange() const override { return true; }
    bool UsesThousandSeparators() const override { return m_useThousandSeparator; }
    unsigned DisplayFormatFlags() const override { return 3; }
    bool FormatsDisplayValue(bool focused) const override;
    bool ValidateEditText(QString& text) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error) override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    QString FocusedText(double value) const;

    QString m_nullString;
    int m_decimalPlaces = 2;
    bool m_nullable = true;
    bool m_useThousandSeparator = false;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
    PLATFORM_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
    using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
};

class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
    PLATFORM_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomCurrencyEditProperties::StaticClass();
    }
    TcxCustomCurrencyEditProperties& CurrencyProperties() const
    {
        return static_cast<TcxCustomCurrencyEditProperties&>(EffectiveProperties());
    }
    // The amount: what is typed while it is being edited, else the value (Null and texts that are
    // no amount read 0).
    double Value() const;
    // Clamped to the bounds in force, then stored.
    void SetValue(double value);

    bool IsValidInputChar(QChar c) const override;
    // The text changes form with the focus: edit form inside, display form outside.
    bool ShowsAnotherFormWhileFocused() const override { return true; }
    bool PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction) override;

protected:
    using TcxCustomTextEdit::TcxCustomTextEdit;

    platform::Variant PendingEditValue() const override;
    void EditFocusChanged() override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    // NaN and the infinities are refused with an error.
    void StoreEditValue(const Variant& value, bool notify) override;
    void HandleKeyPress(QChar& key) override;
    // Unfocused, the shown text follows new settings (decimals, formats) at once.
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void PasteFromClipboard() override;
    // The amount is stored, not its display text: that one is in the writer's currency format.
    bool StoresText() const override { return false; }

private:
    // The edit value a shown text stands for: its amount, else Null (Nullable) or 0.
    platform::Variant EditValueOfText(const QString& text) const;
    // The text would be a valid focused text (any text while an edit format is in force).
    bool AcceptsEditText(const QString& text) const;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
    PLATFORM_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCurrencyEditProperties::StaticClass(); }
    TcxCurrencyEditProperties& Properties() const
    {
        return static_cast<TcxCurrencyEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomCurrencyEdit::TcxCustomCurrencyEdit;
};

// A currency edit as a filter field: comparisons and null tests, any amount (the column's range
// does not bound a condition), and an empty field meaning no value.
class TcxFilterCurrencyEditHelper : public TcxFilterTextEditHelper {
public:
    class TClass : public TcxFilterTextEditHelper::TClass {
    public:
        using TcxFilterTextEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
    };
    PLATFORM_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
};

// Start-up registers the currency edit's properties class and its filter helper; finalization
// takes them out again.
platform::TUnitInitialization cxCurrencyEditUnit();

}  // namespace cx
