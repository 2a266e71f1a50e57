// Edit properties: change batching, the fallback chain, the default-values provider and the
// in-place editor lists.
#include "controls/edit/cxEdit.h"

#include "controls/data/cxVariants.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "platform/ComponentStreams.h"
#include "platform/Controls.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

using platform::TFiler;
using platform::TPersistent;
using platform::TReader;
using platform::TWriter;

namespace {

std::vector<TcxCustomEditProperties*>& Instances()
{
    static std::vector<TcxCustomEditProperties*> instances;
    return instances;
}

std::vector<TcxInplaceEditorList*>& InplaceEditorLists()
{
    static std::vector<TcxInplaceEditorList*> lists;
    return lists;
}

}  // namespace

// ---- edit values ----------------------------------------------------------------------------

bool EditValuesEqual(const Variant& a, const Variant& b)
{
    // Two numeric variants of different numeric types still reach VariantsMatchExactly; any other
    // type mismatch returns false without comparing.
    const bool comparable = (IsNumberVariant(a) && IsNumberVariant(b)) || a.VarType() == b.VarType();
    return comparable && VariantsMatchExactly(a, b);
}

bool VarSameTypeAndEqual(const Variant& a, const Variant& b)
{
    // Stricter than EditValuesEqual: a difference in numeric type alone already makes the result
    // false.
    return a.VarType() == b.VarType() && VariantsMatchExactly(a, b);
}

// ---- alignment ------------------------------------------------------------------------------

TAlignment TcxEditAlignment::Horz() const
{
    // An explicitly set value wins; otherwise the DefaultHorz callback is used (properties bind it
    // to their provider's default), and left-justify when no callback is set.
    if (m_horzAssigned) return m_horz;
    return DefaultHorz ? DefaultHorz() : platform::taLeftJustify;
}

void TcxEditAlignment::SetHorz(TAlignment value)
{
    // The early return needs the assigned flag, so setting a value equal to the current default
    // still marks it assigned and fires Changed, turning the default into an explicit setting.
    if (m_horzAssigned && value == m_horz) return;
    m_horz = value;
    m_horzAssigned = true;
    Changed();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment value)
{
    // Vert has no assigned flag: only a real change fires Changed.
    if (value == m_vert) return;
    m_vert = value;
    Changed();
}

void TcxEditAlignment::Reset()
{
    // Only the assigned flag is cleared; m_horz keeps its old value, but Horz() ignores it until
    // the next SetHorz. Vert is left as it is.
    m_horzAssigned = false;
    Changed();
}

void TcxEditAlignment::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxEditAlignment*>(source);
    if (!other) return TPersistent::Assign(source);
    m_vert = other->m_vert;
    // The effective value is copied together with the other object's assigned flag, so when the
    // source is unassigned this one stays unassigned and keeps following its own default.
    m_horz = other->Horz();
    m_horzAssigned = other->m_horzAssigned;
    // Changed fires even when nothing differs.
    Changed();
}

void TcxEditAlignment::DefineProperties(TFiler& filer)
{
    // The reader goes through SetHorz, so a loaded value always ends up marked as assigned.
    filer.DefineProperty(
        "Horz", [this](TReader& reader) { SetHorz(TAlignment(reader.ReadInt())); },
        [this](TWriter& writer) { writer.WriteInteger(m_horz); }, StoresHorz());
    filer.DefineProperty(
        "Vert", [this](TReader& reader) { SetVert(TcxEditVertAlignment(reader.ReadInt())); },
        [this](TWriter& writer) { writer.WriteInteger(m_vert); }, StoresVert());
}

void TcxEditAlignment::Changed() { FireNotifyEvent(this, OnChanged); }

// ---- assigned values ------------------------------------------------------------------------

TPersistent* TcxCustomEditPropertiesValues::GetOwner() const { return m_owner; }

void TcxCustomEditPropertiesValues::SetFlag(bool& flag, bool value)
{
    // Only a real change reaches the owner; while the owner holds LockChanges, SignalChanged only
    // marks a change as pending.
    if (flag == value) return;
    flag = value;
    if (m_owner) m_owner->SignalChanged();
}

void TcxCustomEditPropertiesValues::SetMaxValue(bool value) { SetFlag(m_maxValue, value); }
void TcxCustomEditPropertiesValues::SetMinValue(bool value) { SetFlag(m_minValue, value); }
void TcxCustomEditPropertiesValues::SetReadOnly(bool value) { SetFlag(m_readOnly, value); }

bool TcxCustomEditPropertiesValues::StoresMaxValue() const
{
    // The flag is written only for an assigned zero, because the properties do not store a
    // MaxValue of 0.0. Example: MaxValue assigned 5 writes 5, and loading it through SetMaxValue
    // sets the flag again; MaxValue assigned 0 writes only this flag, and reading it back restores
    // "assigned zero".
    return m_maxValue && m_owner && m_owner->PublishesValueRange() && m_owner->MaxValue() == 0.0;
}

bool TcxCustomEditPropertiesValues::StoresMinValue() const
{
    return m_minValue && m_owner && m_owner->PublishesValueRange() && m_owner->MinValue() == 0.0;
}

void TcxCustomEditPropertiesValues::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomEditPropertiesValues*>(source);
    if (!other) return TPersistent::Assign(source);
    // The three flag writes are batched so the owner signals at most once, at the final unlock;
    // the scope guard also unlocks if a setter throws.
    if (m_owner) m_owner->LockChanges();
    const auto unlock = qScopeGuard([this] {
        if (m_owner) m_owner->UnlockChanges(true);
    });
    SetMaxValue(other->m_maxValue);
    SetMinValue(other->m_minValue);
    SetReadOnly(other->m_readOnly);
}

void TcxCustomEditPropertiesValues::ClearAssignedValues()
{
    // After this, every read in the fallback chain goes to the default values provider.
    if (m_owner) m_owner->LockChanges();
    const auto unlock = qScopeGuard([this] {
        if (m_owner) m_owner->UnlockChanges(true);
    });
    SetMaxValue(false);
    SetMinValue(false);
    SetReadOnly(false);
}

void TcxCustomEditPropertiesValues::DefineProperties(TFiler& filer)
{
    // ReadOnly has no flag entry here: the properties store ReadOnly only when it is assigned, and
    // loading it through SetReadOnly sets the flag.
    DefineBoolean(filer, "MaxValue", m_maxValue, StoresMaxValue(), [this](bool v) { SetMaxValue(v); });
    DefineBoolean(filer, "MinValue", m_minValue, StoresMinValue(), [this](bool v) { SetMinValue(v); });
}

// ---- default values provider ----------------------------------------------------------------

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { DetachFromAllProperties(); }

// Each properties object whose provider resolves to this object is released, so none keeps a
// pointer to a destroyed provider.
void TcxCustomEditDefaultValuesProvider::DetachFromAllProperties()
{
    // A release may end a properties object's use of others: walk a copy.
    const std::vector<TcxCustomEditProperties*> instances = Instances();
    for (TcxCustomEditProperties* properties : instances) {
        IcxEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
        if (provider && provider->ProviderInstance() == this) properties->ReleaseDefaultValuesProvider();
    }
}

// ---- properties: class operations -----------------------------------------------------------

std::unique_ptr<TcxCustomEditProperties> TcxCustomEditProperties::TClass::CreateProperties(TPersistent* owner) const
{
    std::unique_ptr<TcxInterfacedPersistent> made = Create(owner);
    // The class descriptor must create a TcxCustomEditProperties subclass, since the cast is
    // unchecked.
    return std::unique_ptr<TcxCustomEditProperties>(static_cast<TcxCustomEditProperties*>(made.release()));
}

// The base descriptor maps to the base edit, view data, view info, style, buttons and
// assigned-values classes.
TcxCustomEditClass TcxCustomEditProperties::TClass::EditClass() const { return TcxCustomEdit::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomEditProperties::TClass::ViewDataClass() const
{
    return TcxCustomEditViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomEditProperties::TClass::ViewInfoClass() const
{
    return TcxCustomEditViewInfo::StaticClass();
}

TcxContainerStyleClass TcxCustomEditProperties::TClass::StyleClass() const { return TcxEditStyle::StaticClass(); }

TcxEditButtonsClass TcxCustomEditProperties::TClass::ButtonsClass() const { return TcxEditButtons::StaticClass(); }

TcxCustomEditPropertiesValuesClass TcxCustomEditProperties::TClass::AssignedValuesClass() const
{
    return TcxCustomEditPropertiesValues::StaticClass();
}

// ---- properties: lifetime -------------------------------------------------------------------

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* owner) : TcxInterfacedPersistent(owner), m_alignment(this)
{
    // Registration lets a provider find every properties object that uses it. Both alignment
    // callbacks capture this, which is why the destructor clears them.
    Instances().push_back(this);
    m_alignment.DefaultHorz = [this] { return DefaultHorzAlignment(); };
    m_alignment.OnChanged = [this](platform::TObject*) { HandleAlignmentChange(); };
}

TcxCustomEditProperties::~TcxCustomEditProperties()
{
    // Order matters: first unlink from the in-place lists and the provider, then drop the
    // callbacks so that tearing down the alignment or buttons cannot call back into this object.
    // The buttons signal is disconnected before the buttons are freed, and the object is
    // unregistered last.
    for (TcxInplaceEditorList* list : InplaceEditorLists()) list->ForgetProperties(this);
    ReleaseDefaultValuesProvider();
    m_ownerChanged = nullptr;
    m_alignment.OnChanged = nullptr;
    m_alignment.DefaultHorz = nullptr;
    m_buttonsConnection.Disconnect();
    m_buttons.reset();
    m_assignedValues.reset();
    m_freeNotificator.reset();
    std::erase(Instances(), this);
}

const std::vector<TcxCustomEditProperties*>& EditPropertiesInstances() { return Instances(); }

TcxEditButtons& TcxCustomEditProperties::Buttons() const
{
    // Created lazily, even through a const reference, with the class descriptor picking the
    // buttons class; collection changes are routed to HandleButtonsChange.
    if (!m_buttons) {
        auto* self = const_cast<TcxCustomEditProperties*>(this);
        m_buttons = ClassType()->ButtonsClass()->Create(self);
        m_buttonsConnection =
            m_buttons->OnChange.Connect([self](platform::TCollection*, platform::TCollectionItem*) { self->HandleButtonsChange(); });
    }
    return *m_buttons;
}

TcxCustomEditPropertiesValues& TcxCustomEditProperties::AssignedValues() const
{
    // The owner is this properties object, so flag changes call back into its SignalChanged.
    if (!m_assignedValues)
        m_assignedValues = ClassType()->AssignedValuesClass()->Create(const_cast<TcxCustomEditProperties*>(this));
    return *m_assignedValues;
}

TcxFreeNotificator& TcxCustomEditProperties::FreeNotificator()
{
    if (!m_freeNotificator) {
        m_freeNotificator = std::make_unique<TcxFreeNotificator>();
        // Freed-component notices are routed to ComponentFreed.
        m_freeNotificator->OnComponentFreed = [this](platform::TObject*, platform::TComponent* component) {
            ComponentFreed(component);
        };
    }
    return *m_freeNotificator;
}

// ---- change batching ------------------------------------------------------------------------

void TcxCustomEditProperties::LockChanges()
{
    // The outermost lock discards a stale pending change, unless m_keepPending records one
    // deferred while no lock was counted.
    if (m_lockCount == 0 && !m_keepPending) m_changePending = false;
    ++m_lockCount;
}

void TcxCustomEditProperties::UnlockChanges(bool run)
{
    // An unlock without a matching lock is ignored, and only the outermost unlock acts. Example:
    // Lock, SetAutoSelect, SetClearKey, Unlock(true) gives two deferred signals but one
    // PropagateChange; Unlock(false) drops them unless m_keepPending is set.
    if (m_lockCount == 0) return;
    if (--m_lockCount != 0) return;
    if (run) {
        if (m_changePending) SignalChanged();
    } else if (!m_keepPending) {
        m_changePending = false;
    }
}

void TcxCustomEditProperties::SignalChanged()
{
    if (IsChangeLocked() || OwnerIsBeingDestroyed()) {
        // A change deferred by IsChangeLocked while the count is zero sets m_keepPending, so the
        // next outermost LockChanges does not drop it. During owner destruction the change is only
        // marked as pending.
        if (m_lockCount == 0 && !OwnerIsBeingDestroyed()) m_keepPending = true;
        m_changePending = true;
        return;
    }
    // Both flags are cleared before the handler runs, so a change it makes itself is tracked from
    // scratch.
    m_changePending = false;
    m_keepPending = false;
    PropagateChange();
}

void TcxCustomEditProperties::PropagateChange()
{
    if (!m_ownerChanged) return;
    // The depth counter is restored by the scope guard even if the handler throws.
    ++m_propagationDepth;
    const auto restore = qScopeGuard([this] { --m_propagationDepth; });
    // A copy: the handler may replace itself.
    const platform::TNotifyEvent handler = m_ownerChanged;
    handler(this);
}

bool TcxCustomEditProperties::OwnerIsEdit() const { return dynamic_cast<const TcxCustomEdit*>(GetOwner()) != nullptr; }

bool TcxCustomEditProperties::OwnerIsBeingDestroyed() const
{
    const auto* component = dynamic_cast<const platform::TComponent*>(GetOwner());
    // Changes are deferred while an owning component is being destroyed.
    return component && component->Destroying();
}

template <class T>
void TcxCustomEditProperties::WriteSetting(T& field, const T& value)
{
    // Assigning an equal value sends no signal.
    if (field == value) return;
    field = value;
    SignalChanged();
}

// ---- settings -------------------------------------------------------------------------------

TcxEditAlignment& TcxCustomEditProperties::Alignment() { return m_alignment; }

// Copying goes through Assign, so the alignment's Changed reaches HandleAlignmentChange.
void TcxCustomEditProperties::SetAlignment(const TcxEditAlignment& value) { m_alignment.Assign(&value); }

bool TcxCustomEditProperties::StoresAlignment() const { return m_alignment.StoresHorz() || m_alignment.StoresVert(); }

void TcxCustomEditProperties::SetAutoSelect(bool value) { WriteSetting(m_autoSelect, value); }
void TcxCustomEditProperties::SetBeepOnError(bool value) { WriteSetting(m_beepOnError, value); }
void TcxCustomEditProperties::SetButtonsViewMode(TcxEditButtonsViewStyle value) { WriteSetting(m_buttonsViewMode, value); }
void TcxCustomEditProperties::SetClearKey(platform::TShortCut value) { WriteSetting(m_clearKey, value); }
void TcxCustomEditProperties::SetClickKey(platform::TShortCut value) { WriteSetting(m_clickKey, value); }
void TcxCustomEditProperties::SetImmediatePost(bool value) { WriteSetting(m_immediatePost, value); }
void TcxCustomEditProperties::SetTransparentView(bool value) { WriteSetting(m_transparentView, value); }
void TcxCustomEditProperties::SetMouseWheelEnabled(bool value) { WriteSetting(m_mouseWheelEnabled, value); }
void TcxCustomEditProperties::SetValidateOnEnter(bool value) { WriteSetting(m_validateOnEnter, value); }

bool TcxCustomEditProperties::UseLeftAlignmentOnEditing() const
{
    // Three states: a negative value means unset and follows the class default; 0 and 1 are
    // explicit.
    return m_useLeftAlignmentOnEditing < 0 ? DefaultUseLeftAlignmentOnEditing() : m_useLeftAlignmentOnEditing != 0;
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool value)
{
    // Effective values are compared. Example: with default true and the value unset, setting true
    // stores 1 but signals nothing.
    const bool old = UseLeftAlignmentOnEditing();
    m_useLeftAlignmentOnEditing = value ? 1 : 0;
    if (value != old) SignalChanged();
}

bool TcxCustomEditProperties::StoresUseLeftAlignmentOnEditing() const
{
    // An explicit value equal to the default is not written, so after loading it is unset again.
    return UseLeftAlignmentOnEditing() != DefaultUseLeftAlignmentOnEditing();
}

void TcxCustomEditProperties::SetReadOnly(bool value)
{
    // The early return needs the value to be already assigned. Otherwise the flag is set (which
    // signals through SetFlag) and the value is written; the lock merges both into one change.
    // Example: unassigned, provider default true, set false gives flag true, value false and one
    // signal.
    if (AssignedValues().ReadOnly() && value == m_readOnly) return;
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    AssignedValues().SetReadOnly(true);
    m_readOnly = value;
    SignalChanged();
}

void TcxCustomEditProperties::SetMaxValue(double value)
{
    if (AssignedValues().MaxValue() && value == m_maxValue) return;
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    AssignedValues().SetMaxValue(true);
    m_maxValue = value;
    SignalChanged();
}

void TcxCustomEditProperties::SetMinValue(double value)
{
    if (AssignedValues().MinValue() && value == m_minValue) return;
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    AssignedValues().SetMinValue(true);
    m_minValue = value;
    SignalChanged();
}

// ---- fallback chain -------------------------------------------------------------------------

bool TcxCustomEditProperties::ReadReadOnly() const
{
    // The fallback chain: the assigned value, else the provider's default, else false or zero when
    // there is no provider.
    if (AssignedValues().ReadOnly()) return m_readOnly;
    return m_provider ? m_provider->DefaultReadOnly() : false;
}

double TcxCustomEditProperties::ReadMaxValue() const
{
    if (AssignedValues().MaxValue()) return m_maxValue;
    return m_provider ? m_provider->DefaultMaxValue() : 0.0;
}

double TcxCustomEditProperties::ReadMinValue() const
{
    if (AssignedValues().MinValue()) return m_minValue;
    return m_provider ? m_provider->DefaultMinValue() : 0.0;
}

bool TcxCustomEditProperties::AllowsModification() const
{
    // An explicit ReadOnly of false grants modification without asking the provider. Otherwise an
    // effective read-only denies it, and the provider must allow both modifying data and beginning
    // editing.
    if (AssignedValues().ReadOnly() && !m_readOnly) return true;
    if (ReadReadOnly()) return false;
    if (m_provider) return m_provider->CanModifyData() && m_provider->CanBeginEditing();
    return true;
}

TAlignment TcxCustomEditProperties::DefaultHorzAlignment() const
{
    return m_provider ? m_provider->DefaultAlignment() : platform::taLeftJustify;
}

bool TcxCustomEditProperties::UsesFieldDisplayFormat(bool focused) const
{
    // Bit 1 enables the field's display format and bit 2 selects the argument passed to
    // HasDisplayFormat; a focused editor never uses it. Example: flags 1 calls
    // HasDisplayFormat(true), flags 3 calls HasDisplayFormat(false).
    const unsigned flags = DisplayFormatFlags();
    if (focused || !(flags & 1) || !m_provider) return false;
    return m_provider->HasDisplayFormat(!(flags & 2));
}

bool TcxCustomEditProperties::UsesFieldDisplayFormatUnfocused() const
{
    // Besides bit 1, FormatsDisplayValue must be false when focused and true when unfocused.
    const unsigned flags = DisplayFormatFlags();
    return (flags & 1) && !FormatsDisplayValue(true) && FormatsDisplayValue(false) && m_provider &&
           m_provider->HasDisplayFormat(!(flags & 2));
}

void TcxCustomEditProperties::AttachDefaultValuesProvider(IcxEditDefaultValuesProvider* provider)
{
    // The provider is not owned; a change is signalled only when an edit owns these properties.
    m_provider = provider;
    if (OwnerIsEdit()) SignalChanged();
}

// ---- virtual operations ---------------------------------------------------------------------

void TcxCustomEditProperties::InputErrorText(int, QString& text) const { text = LoadLocalizedString(cxSEditValidateErrorText); }

bool TcxCustomEditProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    // Values are compared as the unfocused display would show them, not as raw edit values.
    Variant shownA, shownB;
    EditValueToDisplayValue(a, shownA, false);
    EditValueToDisplayValue(b, shownB, false);
    try {
        return shownA == shownB;
    } catch (const platform::EVariantError&) {
        // A text that is no number against a number: two such values are not equal.
        return false;
    }
}

// m_buttons is tested directly, so querying capabilities never creates the buttons.
unsigned TcxCustomEditProperties::CapabilityFlags() const { return m_buttons && m_buttons->Count() > 0 ? 32 : 0; }

std::unique_ptr<TcxCustomEditProperties> TcxCustomEditProperties::CreateSameClassInstance() const
{
    // The copy gets no owner.
    return ClassType()->CreateProperties(nullptr);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* style,
                                                                               bool inPlace, bool extraFlag)
{
    // The class descriptor picks the view data class for these properties.
    std::unique_ptr<TcxCustomEditViewData> viewData = ClassType()->ViewDataClass()->CreateForProperties(this, style, inPlace);
    viewData->ExtraFlag = extraFlag;
    return viewData;
}

TSize TcxCustomEditProperties::EditSizeFor(TcxCanvas& canvas, TcxCustomEditStyle* style, bool inPlace,
                                           const TcxEditSizeProperties& params, const Variant& value)
{
    // A temporary view data object is built for this one measurement and freed when the call
    // returns.
    return CreateViewData(style, inPlace)->EditSize(canvas, value, params);
}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit,
                                                   bool& error)
{
    if (!SupportsValidation()) return;
    // Default error text is filled in only when none was given, so the handlers see it and may
    // replace it.
    if (errorText.isEmpty()) InputErrorText(0, errorText);
    RunValidateHandlers(displayValue, errorText, edit, error);
}

// The edit's own handler, then its repository item's. A handler that reported an error but left
// the text as it was gets the text the edit shows.
bool TcxCustomEditProperties::RunValidateHandlers(Variant& displayValue, QString& errorText, TcxCustomEdit* edit,
                                                  bool& error)
{
    // Without an edit, these properties act as their own; a repository item adds a second handler.
    TcxCustomEditProperties* own = edit ? &edit->Properties() : this;
    TcxCustomEditProperties* item = edit && edit->RepositoryItem() ? &edit->RepositoryItem()->Properties() : nullptr;
    if (!own->OnValidate && !(item && item->OnValidate)) return false;
    const Variant before = displayValue;
    platform::TObject* sender = edit ? static_cast<platform::TObject*>(edit) : this;
    if (own->OnValidate) own->OnValidate(sender, displayValue, errorText, error);
    if (item && item->OnValidate) item->OnValidate(sender, displayValue, errorText, error);
    // The result is true only when a handler reported an error and changed the text (compared as
    // strings). Example: "12a" with an error and unchanged gets the edit's current text and
    // returns false; an error with the text changed to "12" returns true.
    if (!error) return false;
    if (displayValue.ToString() != before.ToString()) return true;
    if (edit) displayValue = edit->CurrentDisplayText();
    return false;
}

void TcxCustomEditProperties::RestoreDefaultSettings()
{
    LockChanges();
    // Resetting the alignment and clearing the flags produce at most one change signal; the other
    // settings keep their values.
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    m_alignment.Reset();
    AssignedValues().ClearAssignedValues();
}

void TcxCustomEditProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomEditProperties*>(source);
    if (!other) return TcxInterfacedPersistent::Assign(source);
    LockChanges();
    // The whole copy is batched into one change signal at the end.
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    SetAutoSelect(other->m_autoSelect);
    SetButtons(other->Buttons());
    SetButtonsViewMode(other->m_buttonsViewMode);
    SetBeepOnError(other->m_beepOnError);
    SetClearKey(other->m_clearKey);
    SetClickKey(other->m_clickKey);
    SetUseLeftAlignmentOnEditing(other->UseLeftAlignmentOnEditing());
    // The provider pointer is copied directly, not through AttachDefaultValuesProvider.
    m_provider = other->m_provider;
    SetAlignment(other->m_alignment);
    const TcxCustomEditPropertiesValues& values = other->AssignedValues();
    // The flag is cleared first because SetMaxValue skips an equal value only when it is already
    // assigned; this forces the write. An unassigned source leaves this object reading from the
    // copied provider.
    AssignedValues().SetMaxValue(false);
    if (values.MaxValue()) SetMaxValue(other->ReadMaxValue());
    AssignedValues().SetMinValue(false);
    if (values.MinValue()) SetMinValue(other->ReadMinValue());
    AssignedValues().SetReadOnly(false);
    if (values.ReadOnly()) SetReadOnly(other->ReadReadOnly());
    SetImmediatePost(other->m_immediatePost);
    SetTransparentView(other->m_transparentView);
    SetMouseWheelEnabled(other->m_mouseWheelEnabled);
    SetValidateOnEnter(other->m_validateOnEnter);
    // Event handlers are shared by copying the handler objects.
    OnButtonClick = other->OnButtonClick;
    OnChange = other->OnChange;
    OnEditValueChanged = other->OnEditValueChanged;
    OnValidate = other->OnValidate;
}

void TcxCustomEditProperties::DefineProperties(TFiler& filer)
{
    const TcxCustomEditPropertiesValues& assigned = AssignedValues();
    filer.DefinePersistent("Alignment", &m_alignment);
    filer.DefinePersistent("AssignedValues", &AssignedValues());
    // Its default differs between editor classes (the memo's is off), so it is always written.
    DefineBoolean(filer, "AutoSelect", m_autoSelect, true, [this](bool v) { SetAutoSelect(v); });
    // Stored when it differs from the class's redeclared default, taken as false when none is
    // declared.
    DefineBoolean(filer, "BeepOnError", m_beepOnError, m_beepOnError != (RedeclaredDefault("BeepOnError").value_or(0) != 0),
                  [this](bool v) { SetBeepOnError(v); });
    // A shortcut of 0 means no clear key and is not stored.
    DefineInteger(filer, "ClearKey", m_clearKey, m_clearKey != 0, [this](int v) { SetClearKey(platform::TShortCut(v)); });
    DefineInteger(filer, "ClickKey", m_clickKey, m_clickKey != kDefaultClickKey,
                  [this](int v) { SetClickKey(platform::TShortCut(v)); });
    // Stored only when true.
    DefineBoolean(filer, "ImmediatePost", m_immediatePost, m_immediatePost, [this](bool v) { SetImmediatePost(v); });
    if (PublishesValueRange()) {
        // A zero is not stored here: the assigned-value flag carries it.
        DefineDouble(filer, "MaxValue", m_maxValue, assigned.MaxValue() && m_maxValue != 0.0,
                     [this](double v) { SetMaxValue(v); });
        DefineDouble(filer, "MinValue", m_minValue, assigned.MinValue() && m_minValue != 0.0,
                     [this](double v) { SetMinValue(v); });
    }
    // Stored only when assigned, whatever its value.
    DefineBoolean(filer, "ReadOnly", m_readOnly, assigned.ReadOnly(), [this](bool v) { SetReadOnly(v); });
    DefineBoolean(filer, "UseLeftAlignmentOnEditing", UseLeftAlignmentOnEditing(), StoresUseLeftAlignmentOnEditing(),
                  [this](bool v) { SetUseLeftAlignmentOnEditing(v); });
    // Its default differs between editor classes, so it is always written.
    DefineBoolean(filer, "ValidateOnEnter", m_validateOnEnter, true, [this](bool v) { SetValidateOnEnter(v); });
}

// ---- in-place editor lists ------------------------------------------------------------------

TcxInplaceEditorList::TcxInplaceEditorList() { InplaceEditorLists().push_back(this); }

TcxInplaceEditorList::~TcxInplaceEditorList() { std::erase(InplaceEditorLists(), this); }

int TcxInplaceEditorList::Add(TcxCustomEdit* edit, TcxCustomEditProperties* properties)
{
    // No duplicate check: the same edit or properties may be added twice. The result is the new
    // pair's index.
    m_pairs.push_back({edit, properties});
    return Count() - 1;
}

int TcxInplaceEditorList::FindEditorPair(TcxCustomEditProperties* properties, bool claim)
{
    // A null properties matches the first free pair here.
    for (int i = 0; i < Count(); ++i)
        if (m_pairs[size_t(i)].Properties == properties) return i;
    // With claim, the first free pair whose edit has exactly the properties' edit class is bound
    // to them; an edit of a subclass does not match.
    if (!claim || !properties) return -1;
    const platform::TObject::TClass* editClass = properties->ClassType()->EditClass();
    for (int i = 0; i < Count(); ++i) {
        TPair& pair = m_pairs[size_t(i)];
        if (!pair.Properties && pair.Edit && pair.Edit->ClassType() == editClass) {
            pair.Properties = properties;
            return i;
        }
    }
    return -1;
}

void TcxInplaceEditorList::ForgetProperties(const TcxCustomEditProperties* properties)
{
    // Only the first pair bound to these properties is freed; its edit stays in the list, free to
    // be claimed again.
    for (TPair& pair : m_pairs)
        if (pair.Properties == properties) {
            pair.Properties = nullptr;
            return;
        }
}

}  // namespace cx
