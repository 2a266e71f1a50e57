// Filter-edit helpers: what turns an editor into the input field of a filter condition, found per
// properties class. Each editor unit registers its properties class (with its description) and its
// helper at start-up through RegisterEditorUnit.
#pragma once

#include "controls/data/cxDataStorage.h"
#include "controls/edit/cxEdit.h"

#include <cstdint>

namespace cx {

// Filter operators as the filter control numbers them, bit n for operator n.
using TcxFilterOperators = std::uint64_t;  // the date edit numbers its operators up to 36
constexpr TcxFilterOperators FilterOperatorBit(int op) { return TcxFilterOperators(1) << op; }
// The pattern-matching pair, kept for text types only.
constexpr int cxFilterOperatorLike = 7, cxFilterOperatorNotLike = 8;

// Operators 1 to 6 (the comparisons), 9 and 10 (the null tests).
constexpr TcxFilterOperators kcxFilterComparisonOperators = 0x67E;
// The comparisons and null tests, and when extended the operators from 11 to `lastExtended`.
constexpr TcxFilterOperators ComparisonFilterOperators(bool extended, int lastExtended)
{
    TcxFilterOperators operators = kcxFilterComparisonOperators;
    for (int op = 11; extended && op <= lastExtended; ++op) operators |= FilterOperatorBit(op);
    return operators;
}
// The operators of a value that has no order: 1, 2, 9 and 10; when extended also 13 and 14.
constexpr TcxFilterOperators EqualityFilterOperators(bool extended)
{
    TcxFilterOperators operators = FilterOperatorBit(1) | FilterOperatorBit(2) | FilterOperatorBit(9) |
                                   FilterOperatorBit(10);
    if (extended) operators |= FilterOperatorBit(13) | FilterOperatorBit(14);
    return operators;
}

// A class used only as a class: its operations are the class operations of its descriptor.
// A descendant declares its own descriptor type deriving from this one's.
class TcxCustomFilterEditHelper : public platform::TObject {
public:
    class TClass : public platform::TObject::TClass {
    public:
        using platform::TObject::TClass::TClass;
        // Clears OnButtonClick, OnChange, OnEditValueChanged and OnValidate (nothing for nullptr).
        virtual void ClearPropertiesEvents(TcxCustomEditProperties* properties) const;
        // Makes the editor's properties in force a filter field of the source's.
        virtual void PrepareFilterEdit(TcxCustomEdit& edit, const TcxCustomEditProperties& source) const;
        virtual bool KeepsDefaultValuesProvider(const TcxCustomEditProperties& source) const { return true; }
        virtual bool KeepsButtons() const { return false; }
        // The editor class of filter rows; nullptr here.
        virtual const platform::TObject::TClass* EditClassForFilter() const { return nullptr; }
        // 1 to 10, 1 to 14 when extended; without the pattern pair for a value type that holds no text.
        // `properties` (may be nullptr): those of the filtered field's editor.
        virtual void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                                       TcxFilterOperators& operators, bool extended) const;
        // The source's settings, then a plain left-top field: no beep, no buttons unless kept,
        // writable, validated by Enter, no provider unless kept, no handlers.
        virtual void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                           bool keepButtons) const;
        // The editor's value and its full display text under the properties.
        virtual void FilterValueAndText(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                                        Variant& value, QString& text) const;
        // Null passes; another value must convert to the type's kind, and is replaced by it.
        virtual bool AcceptsFilterValue(TcxValueTypeClass valueType, Variant& value) const;
        // Puts a condition's value into the editor (nothing here).
        virtual void PutFilterValue(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                                    const Variant& value) const
        {
        }
        virtual bool FiltersByDisplayValue() const { return false; }
    };
    PLATFORM_CLASS(TcxCustomFilterEditHelper, platform::TObject)
};

using TcxCustomFilterEditHelperClass = const TcxCustomFilterEditHelper::TClass*;

// Pairs of a properties class and its helper, each kept under the parent of the class it was
// registered for, so that the helper serves the family's base class and all its descendants.
class TcxFilterEditsController : public TcxRegisteredClassList {
    PLATFORM_CLASS(TcxFilterEditsController, TcxRegisteredClassList)
public:
    void Register(TcxCustomEditPropertiesClass propertiesClass, TcxCustomFilterEditHelperClass helper);
    void Unregister(TcxCustomEditPropertiesClass propertiesClass, TcxCustomFilterEditHelperClass helper);
    // The helper of the class or its nearest registered ancestor; nullptr when none.
    TcxCustomFilterEditHelperClass FindHelper(TcxCustomEditPropertiesClass propertiesClass) const;
};

// Made on first use; freed as soon as its last pair is unregistered (nullptr until then).
TcxFilterEditsController& FilterEditsControllerInstance();
TcxFilterEditsController* FilterEditsControllerIfAny();

// An editor unit's start-up: its properties class into EditPropertiesClassRegistry, described by
// the resource string's own text, and its helper (when given) into the filter-edits controller.
void RegisterEditorUnit(TcxCustomEditPropertiesClass propertiesClass, const TResStringRec& description,
                        TcxCustomFilterEditHelperClass helper);
void UnregisterEditorUnit(TcxCustomEditPropertiesClass propertiesClass, TcxCustomFilterEditHelperClass helper);

}  // namespace cx
