// The spin edit: a masked editor for a number (Int64 or double) between a minimum and a maximum,
// typed or stepped with its buttons, Up/Down and Page Up/Page Down, the mouse wheel, or a button
// held down (one step at once, the next after 400 ms, then one every 100 ms on the library's
// timer). Steps stop at the bounds or, Circular, wrap around within them (cxSpinEditStep.h).
//
// Buttons: 0 steps down, 1 up (Increment); 2 down, 3 up (LargeIncrement) when ShowFastButtons.
#pragma once

#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxMaskEdit.h"
#include "controls/editors/cxSpinEditStep.h"

#include <functional>
#include <memory>

namespace cx {

enum class TcxSpinEditValueType { vtInt, vtFloat };

// Where the step buttons go: down at the left edge and up at the right, both at the right, or up
// over down in one column at the right.
enum TcxSpinEditButtonsPosition { sbpHorzLeftRight, sbpHorzRight, sbpVert };

// Where each spin button lies in the editor's `area` (its bounds less the border), by collection
// index (down, up, fast down, fast up; the fast ones empty without them), and what is left for
// the text. `width` is a step button's, `fastWidth` a fast one's; `gap` pixels separate the two
// step buttons (a themed pair's separator line).
struct TcxSpinButtonsLayout {
    TRect Buttons[4];
    TRect Free;
};
TcxSpinButtonsLayout LayoutSpinButtons(TcxSpinEditButtonsPosition position, bool fast, const TRect& area, int width,
                                       int fastWidth, int gap);
// The spin theme's part of a button: up and down halves of the column, right and left ones beside
// each other (the fast buttons point the same ways).
int SpinButtonThemePart(TcxSpinEditButtonsPosition position, int button);

// Reads a text that is no number: sets `value`, or `error` (with `errorText`) when the text means
// nothing either.
using TcxSpinEditGetValueEvent = std::function<void(platform::TObject* sender, const QString& text, platform::Variant& value,
                                                    QString& errorText, bool& error)>;

// Which settings with a computed default were set: ValueType. Not stored, copied by Assign.
class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
    PLATFORM_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
public:
    using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
    bool ValueType() const { return m_valueType; }
    void SetValueType(bool value) { m_valueType = value; }
    void ClearAssignedValues() override;
    void Assign(const platform::TPersistent* source) override;

private:
    bool m_valueType = false;
};

class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
public:
    class TClass : public TcxCustomMaskEditProperties::TClass {
    public:
        using TcxCustomMaskEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override;
        TcxCustomEditPropertiesValuesClass AssignedValuesClass() const override;
    };
    PLATFORM_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)

public:
    explicit TcxCustomSpinEditProperties(platform::TPersistent* owner);

    bool CanEdit() const { return m_canEdit; }
    void SetCanEdit(bool value);
    bool Circular() const { return m_circular; }
    void SetCircular(bool value);
    bool ExceptionOnInvalidInput() const { return m_exceptionOnInvalidInput; }
    void SetExceptionOnInvalidInput(bool value);
    double Increment() const { return m_increment; }
    void SetIncrement(double value);
    double LargeIncrement() const { return m_largeIncrement; }
    void SetLargeIncrement(double value);
    bool ShowFastButtons() const { return m_showFastButtons; }
    void SetShowFastButtons(bool value);
    TcxSpinEditButtonsPosition SpinButtonsPosition() const { return m_buttonsPosition; }
    void SetSpinButtonsPosition(TcxSpinEditButtonsPosition value);
    bool UseCtrlIncrement() const { return m_useCtrlIncrement; }
    void SetUseCtrlIncrement(bool value);
    // Once set, the value set; until then the data's kind (a float field edits floats), and an
    // integer without data.
    TcxSpinEditValueType ValueType() const;
    // Marks ValueType assigned.
    void SetValueType(TcxSpinEditValueType value);
    TcxSpinEditPropertiesValues& SpinAssignedValues() const;

    // -Increment, +Increment, -LargeIncrement, +LargeIncrement for buttons 0 to 3.
    double IncrementOfButton(int button) const;
    // Wrap when Circular, else clamp.
    TcxSpinRangeMode RangeMode() const;
    // The bounds in force, the value type's extremes where none is set (rounded for integers).
    double MinValueInForce() const;
    double MaxValueInForce() const;
    // The number a text stands for in the value type (the locale's decimal separator; an
    // integer takes no fraction or exponent); false when it is none.
    bool ParseNumber(const QString& text, platform::Variant& value) const;
    // ParseNumber, then for a text that is no number the OnGetValue handlers (the editor's own, then
    // its repository item's). False with the handlers' error text (or what a handler threw) when
    // nothing reads it.
    bool ReadNumber(const QString& text, platform::Variant& value, QString& errorText,
                    const TcxCustomEdit* edit) const;
    // The number in the value type; a non-number reads 0.
    platform::Variant ConvertedValue(const platform::Variant& value) const;
    // The same, clamped to the bounds in force.
    platform::Variant NormalizedValue(const platform::Variant& value) const;
    QString NumberText(const platform::Variant& value) const;
    // The text of the number a shown text stands for: under a mask the text less its blanks, which
    // are no digits, or where that is no number the mask's value of it; without one the text itself.
    QString ShownNumberText(const QString& shown) const;

    bool SupportsValueRange() const override { return true; }
    bool PublishesValueRange() const override { return true; }
    bool AcceptsEditValue(const Variant& value, bool focused) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error) override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    TcxSpinEditGetValueEvent OnGetValue;

private:
    double m_increment = 1;
    double m_largeIncrement = 10;
    TcxSpinEditValueType m_valueType = TcxSpinEditValueType::vtInt;
    bool m_canEdit = true;
    bool m_circular = false;
    bool m_exceptionOnInvalidInput = false;
    bool m_showFastButtons = false;
    bool m_useCtrlIncrement = false;
    TcxSpinEditButtonsPosition m_buttonsPosition = sbpVert;
};

// Places the spin buttons by their position and draws them with the spin theme when native: the
// step buttons of a themed pair are split by a line of the background.
class TcxSpinEditViewData : public TcxCustomTextEditViewData {
    PLATFORM_CLASS(TcxSpinEditViewData, TcxCustomTextEditViewData)
public:
    using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
    void PlaceButton(TcxCanvas& canvas, TcxCustomEditViewInfo& viewInfo, TRect& freeRect, int index) override;
    void CalculateButtonNativeState(TcxCustomEditViewInfo& viewInfo, int index) override;
    // A button is drawn pressed while a key holds it, and the mouse presses none meanwhile.
    bool IsButtonForcedPressed(int index) const override;
    bool CanPressButton(TcxCustomEditViewInfo& viewInfo, int index) override;

private:
    const TcxCustomSpinEditProperties& SpinProperties() const;
    TcxSpinButtonsLayout m_layout;
};

class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxSpinEditViewInfo() = default;
    TcxSpinEditButtonsPosition SpinButtonsPosition = sbpVert;
    TPoint SeparatorFrom, SeparatorTo;  // the themed pair's line; equal points: none

    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void MoveBy(int dx, int dy) override;
    void PaintCore(TcxCanvas& canvas) override;
    // Arrows: left and right beside each other, up and down in the column; double for the fast ones.
    void PaintButtonContent(TcxCanvas& canvas, int index, const TcxEditButtonFrame& frame) override;
};

class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
    PLATFORM_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
public:
    using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
};

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
    PLATFORM_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
public:
    ~TcxCustomSpinEdit() override;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomSpinEditProperties::StaticClass(); }
    TcxCustomSpinEditProperties& SpinProperties() const
    {
        return static_cast<TcxCustomSpinEditProperties&>(EffectiveProperties());
    }
    // The number shown (what is typed, once it reads as one), never Null: 0 or the bound nearest.
    platform::Variant Value() const;
    void SetValue(const platform::Variant& value);
    // The number the editor holds before the bounds apply: a range narrowed later, a field's value or
    // a typed number may lie outside it.
    platform::Variant HeldValue() const;
    // One step with a button (0 to 3); answers whether the shown value changed. Keys, buttons, the
    // wheel and the repeat timer all step through it.
    virtual bool Spin(int button);
    // The button held down by a key or the mouse, -1 for none.
    int PressedButton() const { return m_pressedButton; }
    // The button a spin key holds down (drawn pressed meanwhile), -1 for none.
    int KeyHeldButton() const { return m_repeatTimer ? -1 : m_pressedButton; }

    bool IsValidInputChar(QChar c) const override;

protected:
    using TcxCustomMaskEdit::TcxCustomMaskEdit;
    // The number (a time in the time editor) is stored, not its text in the writer's locale.
    bool StoresText() const override { return false; }

    void InitializeEdit() override;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyPress(QChar& key) override;
    void HandleButtonDown(int buttonIndex) override;
    void HandleButtonUp(int buttonIndex) override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    // NaN and the infinities are refused with an error.
    void StoreEditValue(const Variant& value, bool notify) override;
    void DoExit() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    // With a mask, the mask edit shows the other form itself.
    bool ShowsAnotherFormWhileFocused() const override { return !HasMask(); }
    bool DoMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos) override;

private:
    void StartRepeat(int button);
    void StopRepeat();
    void RepeatTick();

    std::unique_ptr<TcxTimer> m_repeatTimer;
    int m_pressedButton = -1;
    // The editor was left while the mouse held a button: that hold no longer steps.
    bool m_holdAbandoned = false;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
    PLATFORM_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxSpinEditProperties::StaticClass(); }
    TcxSpinEditProperties& Properties() const
    {
        return static_cast<TcxSpinEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomSpinEdit::TcxCustomSpinEdit;
};

// A spin edit as a filter field: a masked field with its buttons kept, always editable, the
// comparison operators and the null tests (no pattern matching on numbers).
class TcxFilterSpinEditHelper : public TcxFilterMaskEditHelper {
public:
    class TClass : public TcxFilterMaskEditHelper::TClass {
    public:
        using TcxFilterMaskEditHelper::TClass::TClass;
        bool KeepsButtons() const override { return true; }
        const platform::TObject::TClass* EditClassForFilter() const override;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
    };
    PLATFORM_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
};

platform::TUnitInitialization cxSpinEditUnit();

}  // namespace cx
