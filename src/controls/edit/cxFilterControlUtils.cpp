// Filter-edit helpers and their controller.
#include "controls/edit/cxFilterControlUtils.h"

#include "controls/data/cxDataStorage.h"

#include <QScopeGuard>

#include <memory>

namespace cx {

namespace {

// A function-local static holds the lazily made controller, so FilterEditsControllerInstance can
// create it and UnregisterEditorUnit can destroy it through reset.
std::unique_ptr<TcxFilterEditsController>& ControllerInstance()
{
    static std::unique_ptr<TcxFilterEditsController> controller;
    return controller;
}

// The class a pair is kept under: the registered class's parent (the class itself at the root).
TClassRef KeyClassOf(TcxCustomEditPropertiesClass propertiesClass)
{
    const TClassRef parent = propertiesClass->ClassParent();
    // For example, a class whose parent is P is stored under P, so siblings share a key. A class
    // with no parent is stored under itself. Register and Unregister both map through here, so a
    // pair is removed by the same key it was added under.
    return parent ? parent : propertiesClass;
}

}  // namespace

// ---- helper ---------------------------------------------------------------------------------

void TcxCustomFilterEditHelper::TClass::ClearPropertiesEvents(TcxCustomEditProperties* properties) const
{
    // A null pointer is accepted and changes nothing.
    if (!properties) return;
    // SetUpFilterProperties calls this last, after Assign, so no button, change, edit-value or
    // validation handler is left on the filter edit's properties.
    properties->OnButtonClick = nullptr;
    properties->OnChange = nullptr;
    properties->OnEditValueChanged = nullptr;
    properties->OnValidate = nullptr;
}

void TcxCustomFilterEditHelper::TClass::PrepareFilterEdit(TcxCustomEdit& edit,
                                                          const TcxCustomEditProperties& source) const
{
    // Changes go to the edit's effective properties, and KeepsButtons() decides whether the
    // source's buttons are kept.
    SetUpFilterProperties(edit.EffectiveProperties(), source, KeepsButtons());
}

void TcxCustomFilterEditHelper::TClass::FilterValueAndText(TcxCustomEdit& edit,
                                                           const TcxCustomEditProperties& properties, Variant& value,
                                                           QString& text) const
{
    // The value is read from the edit and then turned into text by the properties passed in, which
    // need not be the edit's own.
    value = edit.ReadEditValue();
    properties.DisplayTextOfValue(value, text, true);
}

void TcxCustomFilterEditHelper::TClass::FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties*,
                                                          TcxFilterOperators& operators, bool extended) const
{
    // Starts from an empty set and sets one bit per operator number. For example, with extended
    // false it sets operators 1 through 10, which is ten bits, and with extended true it sets 1
    // through 14.
    operators = 0;
    for (int op = 1; op <= (extended ? 14 : 10); ++op) operators |= FilterOperatorBit(op);
    // Only a non-null value type that is not text loses Like and NotLike; with a null value type
    // both stay in the set.
    if (valueType && !valueType->IsTextType())
        operators &= ~(FilterOperatorBit(cxFilterOperatorLike) | FilterOperatorBit(cxFilterOperatorNotLike));
}

void TcxCustomFilterEditHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                              const TcxCustomEditProperties& source,
                                                              bool keepButtons) const
{
    // The scope guard calls UnlockChanges(true) on every exit, including an exception thrown by
    // Assign. This keeps every LockChanges paired with an unlock, so the settings below are
    // applied as one batch.
    properties.LockChanges();
    const auto unlock = qScopeGuard([&properties] { properties.UnlockChanges(true); });
    // Assign runs first, so each setting below overrides what was copied from the source.
    properties.Assign(&source);
    properties.Alignment().SetHorz(platform::taLeftJustify);
    properties.Alignment().SetVert(taTopJustify);
    properties.SetBeepOnError(false);
    // When keepButtons is true, the buttons copied from the source stay in place.
    if (!keepButtons) properties.Buttons().Clear();
    properties.SetReadOnly(false);
    properties.SetValidateOnEnter(true);
    // The default values provider is detached unless KeepsDefaultValuesProvider(source) allows it
    // to stay.
    if (!KeepsDefaultValuesProvider(source)) properties.AttachDefaultValuesProvider(nullptr);
    ClearPropertiesEvents(&properties);
}

bool TcxCustomFilterEditHelper::TClass::AcceptsFilterValue(TcxValueTypeClass valueType, Variant& value) const
{
    // Here valueType is dereferenced without a check, so it must not be null, unlike in
    // FilterOperatorSet. CoerceVariant may rewrite value in place, and its result is the answer.
    return valueType->CoerceVariant(value);
}

// ---- controller -----------------------------------------------------------------------------

void TcxFilterEditsController::Register(TcxCustomEditPropertiesClass propertiesClass,
                                        TcxCustomFilterEditHelperClass helper)
{
    // The pair is stored under the key class from KeyClassOf, not under propertiesClass itself.
    RegisterPair(KeyClassOf(propertiesClass), helper);
}

void TcxFilterEditsController::Unregister(TcxCustomEditPropertiesClass propertiesClass,
                                          TcxCustomFilterEditHelperClass helper)
{
    UnregisterPair(KeyClassOf(propertiesClass), helper);
}

TcxCustomFilterEditHelperClass TcxFilterEditsController::FindHelper(TcxCustomEditPropertiesClass propertiesClass) const
{
    // The class is passed to FindClass as given, without KeyClassOf, and the match is cast to a
    // helper class with ClassAs.
    return platform::ClassAs<TcxCustomFilterEditHelper>(FindClass(propertiesClass));
}

TcxFilterEditsController& FilterEditsControllerInstance()
{
    auto& controller = ControllerInstance();
    // The controller is created on first use. Later calls return the same object until
    // UnregisterEditorUnit resets it.
    if (!controller) controller = std::make_unique<TcxFilterEditsController>();
    return *controller;
}

// Returns null when no controller exists and never creates one, so unregistering cannot bring a
// controller into being.
TcxFilterEditsController* FilterEditsControllerIfAny() { return ControllerInstance().get(); }

void RegisterEditorUnit(TcxCustomEditPropertiesClass propertiesClass, const TResStringRec& description,
                        TcxCustomFilterEditHelperClass helper)
{
    // The description's Text is decoded as UTF-8, unlike the Latin-1 identifiers used in the
    // string tables.
    EditPropertiesClassRegistry().RegisterEntry(propertiesClass, QString::fromUtf8(description.Text));
    // With a null helper the class is entered only in the properties class registry, and no
    // controller is created.
    if (helper) FilterEditsControllerInstance().Register(propertiesClass, helper);
}

void UnregisterEditorUnit(TcxCustomEditPropertiesClass propertiesClass, TcxCustomFilterEditHelperClass helper)
{
    EditPropertiesClassRegistry().UnregisterEntry(propertiesClass);
    TcxFilterEditsController* controller = FilterEditsControllerIfAny();
    // Without a helper or a controller, only the registry entry is removed.
    if (!helper || !controller) return;
    controller->Unregister(propertiesClass, helper);
    // When the last pair goes, the controller is destroyed, and the next
    // FilterEditsControllerInstance call creates a fresh one.
    if (controller->ItemCount() == 0) ControllerInstance().reset();
}

}  // namespace cx
