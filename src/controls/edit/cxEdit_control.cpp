// The edit control: the value cycle, modified state, editing permission, validation, posting,
// keys, clipboard commands, mouse and buttons, in-place activation, auto-size and painting.
#include "controls/edit/cxEdit.h"

#include "controls/core/cxControls.h"
#include "controls/edit/cxEditPaintUtils.h"

#include "platform/Application.h"
#include "platform/ComponentStreams.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Keys.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolTip>

#include <algorithm>

namespace cx {

using platform::TShiftState;
using platform::Variant;

namespace {

// Navigation keys an editor without its own use of them hands back to its host.
bool IsNavigationKey(std::uint16_t key) { return key >= platform::VK_PRIOR && key <= platform::VK_DOWN; }

}  // namespace

// ---- edit data ------------------------------------------------------------------------------

TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* edit) : m_edit(edit) {}

TcxCustomEdit* TcxCustomEditData::Edit() const { return m_edit; }

// Marks this data as cleared and asks the editor to act on it. The editor resets its data only
// when this object is its current edit data.
void TcxCustomEditData::Clear()
{
    m_cleared = true;
    if (m_edit) m_edit->ApplyClearedEditData(this);
}

// ---- data binding ---------------------------------------------------------------------------

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* edit) : m_edit(edit) {}

TcxEditDataBinding::~TcxEditDataBinding() = default;

// The provider is made on first request from DefaultValuesProviderClass, with no owner, and is
// then held by the binding's unique_ptr. The editor's destructor detaches it from the properties
// before the binding goes.
IcxEditDefaultValuesProvider* TcxEditDataBinding::DefaultValuesProvider() const
{
    if (!m_provider) {
        std::unique_ptr<TcxInterfacedPersistent> made = DefaultValuesProviderClass()->Create(nullptr);
        m_provider.reset(static_cast<TcxCustomEditDefaultValuesProvider*>(made.release()));
    }
    return m_provider.get();
}

TcxCustomEditDefaultValuesProviderClass TcxEditDataBinding::DefaultValuesProviderClass() const
{
    return TcxCustomEditDefaultValuesProvider::StaticClass();
}

// A repository item's properties are signalled between LockChanges and UnlockChanges(false). The
// editor's own properties are signalled directly. In both cases the editor then handles the change
// itself.
void TcxEditDataBinding::DefaultValuesChanged()
{
    TcxCustomEditProperties& properties = m_edit->EffectiveProperties();
    if (m_edit->RepositoryItem()) {
        properties.LockChanges();
        properties.SignalChanged();
        properties.UnlockChanges(false);
    } else {
        properties.SignalChanged();
    }
    m_edit->HandlePropertiesChange(&properties);
}

Variant TcxEditDataBinding::DisplayValue() const { return m_edit->CurrentDisplayText(); }
// Both edit-mode questions answer the editor's modified-after-enter state: this binding has no
// edit mode of its own.
bool TcxEditDataBinding::IsInEditMode() const { return m_edit->ModifiedAfterEnter(); }
bool TcxEditDataBinding::IsDataModified() const { return m_edit->ModifiedAfterEnter(); }
Variant TcxEditDataBinding::StoredValue() const { return m_edit->ReadEditValue(); }
void TcxEditDataBinding::ResetToStoredValue() { m_edit->RestoreEditValue(); }
void TcxEditDataBinding::ShowValue(const Variant& value) { m_edit->ShowDisplayValue(value); }

// This binding never refuses. It only marks the editor as edited, so TryBeginEditing's reset
// branch runs only for bindings that answer false.
bool TcxEditDataBinding::EnterEditMode()
{
    m_edit->AssignModifiedAfterEnter(true);
    return true;
}

bool TcxEditDataBinding::IsDataAvailable() const { return DefaultValuesProvider()->HasActiveData(); }

void TcxEditDataBinding::MarkModifiedIfFocused()
{
    if (m_edit->EditFocused()) m_edit->AssignModifiedAfterEnter(true);
}

void TcxEditDataBinding::RefreshDisplay() { m_edit->SyncDisplayFromEditValue(); }

// ---- making ---------------------------------------------------------------------------------

TcxCustomEdit::TcxCustomEdit(QWidget* parent, bool inPlace) : TcxContainer(parent), m_inPlace(inPlace) {}

// InitializeEdit runs after the base construction has finished. That way its virtual calls
// (PropertiesClass, CreateInnerEdit, DataBindingClass, EditDataClass) reach the descendant's
// overrides, which calls made from a constructor would not.
void TcxCustomEdit::AfterConstruction()
{
    TcxContainer::AfterConstruction();
    InitializeEdit();
}

void TcxCustomEdit::InitializeEdit()
{
    // The properties come first: ConnectInnerEdit reads them through EffectiveProperties when it
    // decides whether to listen to the inner edit.
    m_properties = PropertiesClass()->CreateProperties(this);
    m_session = std::make_unique<TcxEditSession>(static_cast<IcxEditSessionClient&>(*this));
    // Hosts paint copies of an editor and its parts.
    SetControlStyle(ControlStyle() | platform::csCaptureMouse | platform::csReplicatable);
    SetTabStop(true);
    // The assignment is intentional: an editor whose CreateInnerEdit answers nullptr paints its
    // content itself and has no inner control to connect.
    if ((m_innerEdit = CreateInnerEdit())) {
        ConnectInnerEdit();
        platform::TControl* inner = m_innerEdit->InnerControl();
        inner->SetControlStyle(inner->ControlStyle() | platform::csReplicatable);
        AttachInnerControl(inner);
    }
    m_dataBinding = DataBindingClass()->Create(this);
    // In-place editors never auto-size; WriteAutoSize refuses to change this later.
    m_autoSize = !m_inPlace;
    m_capturedButton = -1;
    m_editValue = Variant::Null();
    m_properties->SetOwnerChangedHandler([this](platform::TObject*) { HandlePropertiesChange(m_properties.get()); });
    // In place, the editor takes all keys and the arrows. Without an inner edit to keep Tab, it
    // takes Tab too.
    if (m_inPlace) AssignKeys(m_innerEdit ? kAll | kArrows : kAll | kArrows | kTab);
    m_doubleClickTimer = std::make_unique<TcxTimer>();
    m_doubleClickTimer->SetEnabled(false);
    m_doubleClickTimer->SetInterval(unsigned(DoubleClickInterval()));
    m_doubleClickTimer->SetOnTimer([this](platform::TObject*) { DoubleClickTimerFired(); });
    // Only a stand-alone editor attaches its binding's provider to its own properties. An in-place
    // editor's properties get it through EffectiveProperties only when they come from a repository
    // item.
    if (!m_inPlace) m_properties->AttachDefaultValuesProvider(m_dataBinding->DefaultValuesProvider());
    EditViewInfo().Edit = this;
}

// The order matters. The timer loses its handler before it is destroyed. The repository item
// forgets this listener. The properties drop their handler and the provider before the binding
// that owns that provider is reset, and the binding goes before the properties.
TcxCustomEdit::~TcxCustomEdit()
{
    if (IcxSpellChecker* checker = SpellChecker()) checker->EditorExited(this);
    if (m_doubleClickTimer) m_doubleClickTimer->SetOnTimer(nullptr);
    m_doubleClickTimer.reset();
    if (m_repositoryItem) m_repositoryItem->RemoveListener(this);
    m_repositoryItem = nullptr;
    m_innerEdit = nullptr;
    if (m_properties) {
        m_properties->SetOwnerChangedHandler(nullptr);
        if (!m_inPlace) m_properties->AttachDefaultValuesProvider(nullptr);
    }
    m_dataBinding.reset();
    m_properties.reset();
}

// ---- properties and repository item ---------------------------------------------------------

TcxCustomEditProperties& TcxCustomEdit::EffectiveProperties() const
{
    // A repository item's properties stand in for the editor's own. Each call reattaches this
    // editor's provider to them before answering.
    if (!m_repositoryItem) return *m_properties;
    TcxCustomEditProperties& properties = m_repositoryItem->Properties();
    if (m_dataBinding) properties.AttachDefaultValuesProvider(m_dataBinding->DefaultValuesProvider());
    return properties;
}

bool TcxCustomEdit::AcceptsRepositoryItem(TcxEditRepositoryItem* item) const
{
    // Null is always accepted: it clears the item. Any other item must carry properties of this
    // editor's properties class or a descendant of it.
    return !item || item->Properties().InheritsFrom(PropertiesClass());
}

// A wrong item throws EcxEditError with the localized message before anything changes. With a new
// item, the editor's own properties lose their change handler and provider, so only the item's
// properties drive it.
void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* item)
{
    if (item == m_repositoryItem) return;
    if (!AcceptsRepositoryItem(item)) throw EcxEditError(LoadLocalizedString(cxSEditInvalidRepositoryItem).toStdString());
    BeforeRepositoryItemChange();
    if (m_repositoryItem) {
        m_repositoryItem->RemoveListener(this);
        m_repositoryItem->RemoveFreeNotification(this);
    }
    m_repositoryItem = item;
    if (item) {
        item->AddListener(this);
        item->FreeNotification(this);
        m_properties->AttachDefaultValuesProvider(nullptr);
        m_properties->SetOwnerChangedHandler(nullptr);
        RepositoryItemPropertiesChanged(item);
    } else if (!InLoadingState() && !IsBeingDestroyed()) {
        m_properties->SetOwnerChangedHandler([this](platform::TObject*) { HandlePropertiesChange(m_properties.get()); });
        m_properties->AttachDefaultValuesProvider(m_dataBinding->DefaultValuesProvider());
    }
    AfterRepositoryItemChange();
}

void TcxCustomEdit::RepositoryItemDropped(TcxEditRepositoryItem* item)
{
    if (item == m_repositoryItem) SetRepositoryItem(nullptr);
}

void TcxCustomEdit::RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item)
{
    if (InLoadingState() || IsBeingDestroyed()) return;
    HandlePropertiesChange(&item->Properties());
}

void TcxCustomEdit::Notification(TComponent* component, platform::TOperation operation)
{
    TcxContainer::Notification(component, operation);
    // The pointer is cleared first, so that nothing afterwards touches the item being freed.
    if (operation == platform::TOperation::opRemove && component == m_repositoryItem) {
        m_repositoryItem = nullptr;
        if (!IsBeingDestroyed()) SetRepositoryItem(nullptr);
    }
}

// Every property change drops a validated value back to edited and pushes the read-only state into
// the inner edit. A read-only editor also loses its edited state. Transparency is only turned on
// here, never off.
void TcxCustomEdit::HandlePropertiesChange(TcxCustomEditProperties*)
{
    MarkValidated(false);
    ReadOnlyChanged();
    if (IsReadOnlyNow()) AssignModifiedAfterEnter(false);
    if (EffectiveProperties().TransparentView()) SetTransparentView(true);
    CalculateAnchors();
    if (!IsCreating()) RefreshAtCursor();
}

void TcxCustomEdit::ReadOnlyChanged()
{
    if (m_innerEdit) m_innerEdit->WriteInnerReadOnly(IsReadOnlyNow());
}

bool TcxCustomEdit::IsReadOnlyNow() const { return EffectiveProperties().ReadOnly() || m_dataBinding->IsDataReadOnly(); }

// The widget is opaque exactly when the view is not transparent, so Qt repaints what lies behind a
// transparent editor.
void TcxCustomEdit::SetTransparentView(bool value)
{
    if (value == m_transparentView) return;
    m_transparentView = value;
    SetOpaque(!value);
    RefreshAtCursor();
}

// ---- modified state -------------------------------------------------------------------------

void TcxCustomEdit::AssignModified(bool value)
{
    // The value state steps through unmodified, modified, edited and validated.
    // AssignModified(false) resets any state to unmodified. AssignModified(true) raises only an
    // unmodified value to modified, leaving edited and validated values as they are.
    if (!value)
        m_valueState = TcxEditValueState::evsUnmodified;
    else if (m_valueState == TcxEditValueState::evsUnmodified)
        m_valueState = TcxEditValueState::evsModified;
}

// True marks the value edited from any state, a validated one included. False lowers it to
// modified only when ModifiedAfterEnter answers true.
void TcxCustomEdit::AssignModifiedAfterEnter(bool value)
{
    if (value)
        m_valueState = TcxEditValueState::evsEdited;
    else if (ModifiedAfterEnter())
        m_valueState = TcxEditValueState::evsModified;
}

// Validation only moves between edited and validated: an unmodified or modified value is left
// alone either way.
void TcxCustomEdit::MarkValidated(bool value)
{
    if (value && m_valueState == TcxEditValueState::evsEdited)
        m_valueState = TcxEditValueState::evsValidated;
    else if (!value && m_valueState == TcxEditValueState::evsValidated)
        m_valueState = TcxEditValueState::evsEdited;
}

// A stack, so that saves can nest. The scope guards throughout pair each save with a restore, and
// a restore on an empty stack does nothing.
void TcxCustomEdit::SaveModifiedState() { m_savedModifiedStates.push_back(m_valueState); }

void TcxCustomEdit::RestoreModifiedState()
{
    if (m_savedModifiedStates.empty()) return;
    m_valueState = m_savedModifiedStates.back();
    m_savedModifiedStates.pop_back();
}

// Lock counters never go below zero: an unlock at zero is ignored rather than underflowing.
void TcxCustomEdit::ChangeEditValueLock(bool lock) { m_editValueLockCount += lock ? 1 : (m_editValueLockCount > 0 ? -1 : 0); }
void TcxCustomEdit::ChangeClickLock(bool lock) { m_clickLockCount += lock ? 1 : (m_clickLockCount > 0 ? -1 : 0); }

void TcxCustomEdit::SuppressValidation(bool suppress)
{
    m_validationSuppressCount += suppress ? 1 : (m_validationSuppressCount > 0 ? -1 : 0);
}

// ---- editing permission ---------------------------------------------------------------------

bool TcxCustomEdit::IsModificationAllowed()
{
    // In place, the properties alone decide. A stand-alone editor with an explicitly assigned
    // ReadOnly follows it. Otherwise the provider must allow both modifying the data and beginning
    // to edit it.
    if (m_inPlace) return EffectiveProperties().AllowsModification();
    const TcxCustomEditProperties& properties = EffectiveProperties();
    if (properties.AssignedValues().ReadOnly()) return !properties.ReadOnly();
    IcxEditDefaultValuesProvider* provider = m_dataBinding->DefaultValuesProvider();
    return provider->CanModifyData() && provider->CanBeginEditing();
}

// The checks run from cheapest to costliest. Only an editor that passes all of them asks
// OnEditing, and only a stand-alone editor whose data is not yet in edit mode goes on to enter it.
bool TcxCustomEdit::TryBeginEditing()
{
    if (!IsEditable()) return false;
    // A value already modified needs no second permission: OnEditing is not asked again for each
    // key.
    if (m_dataBinding->IsDataModified()) return true;
    // Without active data nothing typed can be taken: a refused key leaves the editor unmodified.
    if (!m_dataBinding->IsDataAvailable()) return false;
    // Data that cannot be written take nothing, even where the editor's own read-only flag is off.
    if (m_dataBinding->IsDataReadOnly()) return false;
    if (!IsModificationAllowed()) return false;
    bool canEdit = true;
    if (m_inPlace) {
        // The edit value is locked while the handler runs, so a value written from inside
        // OnEditing does not replace the one being edited.
        ChangeEditValueLock(true);
        const auto unlock = qScopeGuard([this] { ChangeEditValueLock(false); });
        if (OnEditing) OnEditing(this, canEdit);
        return canEdit;
    }
    const bool inEditMode = m_dataBinding->IsInEditMode();
    if (OnEditing) OnEditing(this, canEdit);
    if (!canEdit) return false;
    // The data is already in edit mode (for example, after another editor on it): the handler's
    // consent is enough, and the focused editor is marked edited.
    if (inEditMode) {
        m_dataBinding->MarkModifiedIfFocused();
        return true;
    }
    bool entered = false;
    {
        ChangeEditValueLock(true);
        const auto unlock = qScopeGuard([this] { ChangeEditValueLock(false); });
        entered = m_dataBinding->EnterEditMode();
    }
    // Refused: what took the data out of edit again (a handler that posted or cancelled) may have
    // changed it meanwhile, while the value was locked; the editor shows what the data now holds.
    if (!entered) {
        // The reset is taken as a program action, so it neither marks the value edited nor asks
        // the editing rules again.
        const auto road = m_session->ProgramAction();
        m_dataBinding->ResetToStoredValue();
    }
    return entered;
}

// ---- value cycle ----------------------------------------------------------------------------

// The three ways of setting a value are one: the session's SetValue, which ends in StoreEditValue.
void TcxCustomEdit::WriteEditValue(const Variant& value) { m_session->SetValue(value, TcxEditValueWrite::evwProgram); }

void TcxCustomEdit::ChangeEditValue(const Variant& value)
{
    m_session->SetValue(value, TcxEditValueWrite::evwInternal);
}

// Program writes are stored under the click lock, so a Click raised while the value is stored is
// swallowed by Click. Silent writes store with false as the second argument; all other writes pass
// true.
void TcxCustomEdit::SessionStoreValue(const Variant& value, TcxEditValueWrite write)
{
    if (write != TcxEditValueWrite::evwProgram) return StoreEditValue(value, write != TcxEditValueWrite::evwSilent);
    ChangeClickLock(true);
    const auto unlock = qScopeGuard([this] { ChangeClickLock(false); });
    StoreEditValue(value, true);
}

void TcxCustomEdit::StoreEditValue(const Variant& value, bool)
{
    // A descendant's own store on a user's road asks here; a SetValue asked already (once).
    if (!m_session->MayStoreValue()) return;
    const TcxCustomEditProperties& properties = EffectiveProperties();
    // Properties that do not notify edit-value changes count every store as a change. The others
    // compare the old and new values.
    const bool changed = !properties.NotifiesEditValueChange() || !EditValuesEqual(m_editValue, value);
    m_editValue = value;
    m_session->ValueStored(value);
    SyncDisplayFromEditValue();
    // A value the user gave marks the editor edited. A value from the program or from inside the
    // editor leaves it unmodified.
    if (m_session->ValueRoad() == TcxEditValueRoad::evrUser)
        AssignModifiedAfterEnter(true);
    else
        AssignModified(false);
    if (!changed) return;
    // An editor that tells neither change hears the value's change from ContentChanged: once.
    if (properties.NotifiesContentChange() || properties.NotifiesEditValueChange()) EditValueChanged();
    if (!properties.NotifiesContentChange()) ContentChanged();
}

void TcxCustomEdit::HandleContentChange()
{
    // Only a change made while the editor has the focus counts as an edit; a change while
    // unfocused still raises Change.
    if (m_focused) AssignModifiedAfterEnter(true);
    ContentChanged();
}

// ---- edit session ---------------------------------------------------------------------------

bool TcxCustomEdit::SessionMayEdit(const TcxEditChange&) { return TryBeginEditing(); }

// Applies a change to the outcome's text and puts the caret after the inserted text. For example,
// "abcdef" with start 2, length 3 and text "XY" becomes "abXYf" with the caret at 4. It always
// accepts.
bool TcxCustomEdit::SessionApplyRules(const TcxEditChange& change, TcxEditOutcome& outcome)
{
    // A text replaced whole is taken as it is: a long value is not copied.
    if (change.Start == 0 && change.Length == outcome.Text.size())
        outcome.Text = change.Text;
    else
        outcome.Text.replace(change.Start, change.Length, change.Text);
    outcome.Caret = change.Start + int(change.Text.size());
    return true;
}

void TcxCustomEdit::SessionChanged(const TcxEditChange&) { HandleContentChange(); }

// The commit runs as a program action with change events held, so every Change raised while it
// runs waits until the guard unlocks. Validation raises on bad content, which stops the commit
// before anything is posted.
bool TcxCustomEdit::CommitEdit(TcxEditCommitReason reason)
{
    // What leaves is the value shown, whatever key or click led here.
    const auto road = m_session->ProgramAction();
    LockChangeEvents(true);
    const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
    if (!ValidateEditContent(true)) return false;
    // A host's post always posts, whether or not the binding has pending changes.
    if (reason == TcxEditCommitReason::ecrHostPost) {
        PostEditValue(false);
        return true;
    }
    // In place the host collects the value when it ends the editing.
    if (m_inPlace && reason == TcxEditCommitReason::ecrExit) return true;
    if (NeedsPosting()) PostEditValue(false);
    return true;
}

Variant TcxCustomEdit::EffectiveEditValue() const
{
    // While the user edits a focused editor, the value not yet stored is the one that counts;
    // otherwise it is the stored value.
    if (m_focused && m_valueState == TcxEditValueState::evsEdited) return PendingEditValue();
    return ReadEditValue();
}

void TcxCustomEdit::AssignDisplayValue(const Variant& value)
{
    // The modified state is saved around the call, so showing a value never changes whether the
    // editor counts as modified.
    SaveModifiedState();
    const auto restore = qScopeGuard([this] { RestoreModifiedState(); });
    ApplyDisplayValue(value);
}

void TcxCustomEdit::ConvertToDisplayValue(const Variant& value, Variant& displayValue, bool focused)
{
    EffectiveProperties().EditValueToDisplayValue(value, displayValue, focused);
}

// The last value the program gave or the editor took, unless its data has one.
void TcxCustomEdit::RestoreEditValue()
{
    // A data-linked editor re-shows its own edit value. Any other editor writes back, as a program
    // write, the target the session kept (HandleEnter sets it to the value the editor had on
    // entering).
    if (IsDataLinked()) {
        SyncDisplayFromEditValue();
        return;
    }
    WriteEditValue(m_session->RestoreTarget());
}

// ---- events ---------------------------------------------------------------------------------

void TcxCustomEdit::FireChange()
{
    // The editor's own handler fires first, then the repository item's. Both fire when both exist.
    FireNotifyEvent(this, m_properties->OnChange);
    if (m_repositoryItem) FireNotifyEvent(this, m_repositoryItem->Properties().OnChange);
}

void TcxCustomEdit::FireEditValueChanged()
{
    FireNotifyEvent(this, m_properties->OnEditValueChanged);
    if (m_repositoryItem) FireNotifyEvent(this, m_repositoryItem->Properties().OnEditValueChanged);
}

void TcxCustomEdit::FireClosePopup(int reason)
{
    if (m_properties->OnPopupClosed) m_properties->OnPopupClosed(this, reason);
    if (m_repositoryItem && m_repositoryItem->Properties().OnPopupClosed)
        m_repositoryItem->Properties().OnPopupClosed(this, reason);
}

void TcxCustomEdit::ContentChanged()
{
    // Nothing fires while loading or while being destroyed.
    if (InLoadingState() || IsBeingDestroyed()) return;
    const bool hasHandler = bool(m_properties->OnChange) || (m_repositoryItem && m_repositoryItem->Properties().OnChange);
    if (hasHandler) {
        // While events are locked, the change is only remembered; LockChangeEvents fires it once
        // at the last unlock.
        if (m_changeEventsLockCount > 0) {
            m_changePending = true;
        } else if (m_inPlace) {
            // In place, the value shows as edited while the handler runs, so the handler sees a
            // modified editor. The saved state comes back afterwards.
            SaveModifiedState();
            const auto restore = qScopeGuard([this] { RestoreModifiedState(); });
            if (!ModifiedAfterEnter()) m_valueState = TcxEditValueState::evsEdited;
            FireChange();
        } else {
            FireChange();
        }
    }
    const TcxCustomEditProperties& properties = EffectiveProperties();
    // This is the one place an editor that notifies neither change raises EditValueChanged.
    if (!properties.NotifiesContentChange() && !properties.NotifiesEditValueChange()) EditValueChanged();
}

void TcxCustomEdit::EditValueChanged()
{
    if (InLoadingState() || IsBeingDestroyed()) return;
    const bool hasHandler = bool(m_properties->OnEditValueChanged) ||
                            (m_repositoryItem && m_repositoryItem->Properties().OnEditValueChanged);
    // Without a handler nothing is remembered, so a handler added while events are locked hears
    // nothing of earlier changes.
    if (!hasHandler) return;
    if (m_changeEventsLockCount > 0) {
        m_editValueChangePending = true;
    } else if (m_inPlace) {
        SaveModifiedState();
        const auto restore = qScopeGuard([this] { RestoreModifiedState(); });
        if (!ModifiedAfterEnter()) m_valueState = TcxEditValueState::evsEdited;
        FireEditValueChanged();
    } else {
        FireEditValueChanged();
    }
}

// A nested lock. The first lock clears the pending flags. The last unlock fires a pending Change,
// then a pending EditValueChanged, each once. For example, lock, lock, a change, unlock and unlock
// fires Change once, at the second unlock.
void TcxCustomEdit::LockChangeEvents(bool lock, bool firePending)
{
    if (lock) {
        if (m_changeEventsLockCount++ == 0) m_changePending = m_editValueChangePending = false;
        return;
    }
    if (m_changeEventsLockCount == 0) return;
    // With firePending false, or while loading or being destroyed, the last unlock fires nothing.
    // The flags are left set but are cleared by the next first lock.
    if (--m_changeEventsLockCount != 0 || !firePending || InLoadingState() || IsBeingDestroyed()) return;
    const bool change = m_changePending, editValueChange = m_editValueChangePending;
    m_changePending = m_editValueChangePending = false;
    if (change) FireChange();
    if (editValueChange) FireEditValueChanged();
}

// ---- validation and posting -----------------------------------------------------------------

void TcxCustomEdit::CheckDisplayValue(Variant& value, QString& errorText, bool& error)
{
    TcxCustomEditProperties& properties = EffectiveProperties();
    // Only properties that support validation check the value. Their handler may rewrite the value
    // and set the error text and flag.
    if (properties.SupportsValidation()) properties.ValidateDisplayValue(value, errorText, this, error);
}

bool TcxCustomEdit::ValidateEditContent(bool raiseError)
{
    // Only an edited value is checked. Unmodified, modified and validated values pass, as does
    // every value while validation is suppressed.
    if (m_valueState != TcxEditValueState::evsEdited || m_validationSuppressCount > 0) return true;
    Variant value = CurrentDisplayText();
    QString errorText;
    bool error = false;
    CheckDisplayValue(value, errorText, error);
    if (error) {
        // The display shows what the handlers left, whether the error is raised or not.
        const auto repair = qScopeGuard([this, &value] {
            if (CurrentDisplayText() == value.ToString()) return;
            ShowDisplayValue(value);
            if (isVisible()) {
                SelectWholeText();
                if (!InnerEditShowsValue()) RefreshDisplayText();
            }
        });
        ReportValidationError(errorText, raiseError);
        return false;
    }
    // When the session refuses to store, the content counts as valid but is neither applied nor
    // marked validated.
    if (!m_session->MayStoreValue()) return true;
    AssignDisplayValue(value);
    // A stand-alone editor that has lost the focus stops counting as edited once its value is in.
    if (!m_inPlace && !m_focused) AssignModifiedAfterEnter(false);
    MarkValidated(true);
    return true;
}

void TcxCustomEdit::ReportValidationError(const QString& errorText, bool raiseError)
{
    // An editor that cannot take the focus is marked validated, so the same content is not checked
    // and reported again.
    if (!CanFocus()) {
        MarkValidated(true);
    } else if (isVisible()) {
        // The flag makes DoEnter, DoExit and HandleFocusChange ignore the focus moves made here.
        // The previous value is put back afterwards, so nested reports keep it.
        const bool processing = m_validateErrorProcessing;
        m_validateErrorProcessing = true;
        const auto reset = qScopeGuard([this, processing] { m_validateErrorProcessing = processing; });
        // An exit that fails gets the focus back from the platform, on the event loop's next turn.
        if (!m_exiting) {
            if (m_innerEdit)
                m_innerEdit->FocusKeepingSelection();
            else if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
        }
        SelectWholeText();
    }
    if (EffectiveProperties().BeepOnError()) platform::Beep();
    // A non-empty error text throws EcxEditValidationError. Otherwise raiseError aborts silently,
    // and with neither the call simply returns.
    if (!errorText.isEmpty()) throw EcxEditValidationError(errorText.toStdString());
    if (raiseError) platform::Abort();
}

bool TcxCustomEdit::NeedsPosting() const { return !Designing() && m_dataBinding->HasPendingChanges(); }

// With validateFirst, the post goes through CommitEdit, which validates and then calls back with
// validateFirst false. BeginPosting and EndPosting bracket the post even when it throws.
void TcxCustomEdit::PostEditValue(bool validateFirst)
{
    if (validateFirst) {
        CommitEdit(TcxEditCommitReason::ecrHostPost);
        return;
    }
    BeginPosting();
    const auto end = qScopeGuard([this] { EndPosting(); });
    if (m_inPlace) {
        // A failed post keeps the value and goes back to the host, which reports it.
        FireNotifyEvent(this, OnPostEditValue);
        AssignModified(false);
        return;
    }
    try {
        if (m_dataBinding->IsDataModified()) m_dataBinding->StoreValue(ReadEditValue());
    } catch (const std::exception&) {
        // The report gets empty text and no raise, so it only refocuses, selects and beeps; the
        // store's own exception is then rethrown to the caller.
        ReportValidationError({}, false);
        throw;
    }
}

// ---- focus ----------------------------------------------------------------------------------

void TcxCustomEdit::HandleEnter()
{
    SaveModifiedState();
    const auto restore = qScopeGuard([this] {
        RestoreModifiedState();
        AssignModifiedAfterEnter(false);
    });
    TcxContainer::DoEnter();
    if (RefreshOnExit()) m_dataBinding->RefreshDisplay();
    m_session->SetRestoreTarget(ReadEditValue());
    if (RefreshOnExit()) SyncDisplayFromEditValue();
}

void TcxCustomEdit::DoEnter()
{
    if (IsBeingDestroyed()) return;
    // When the focus comes back from a validation error, the enter steps are skipped. The restore
    // target and edited state from before the error are kept.
    if (!m_validateErrorProcessing) HandleEnter();
    RefreshAtCursor();
    if (IcxSpellChecker* checker = SpellChecker())
        checker->EditorEntered(m_innerEdit ? m_innerEdit->InnerControl() : nullptr);
}

void TcxCustomEdit::DoExit()
{
    // The spell checker is told of the exit even when the rest is skipped.
    const auto road = m_session->ProgramAction();
    if (IcxSpellChecker* checker = SpellChecker()) checker->EditorExited(this);
    if (IsBeingDestroyed() || m_validateErrorProcessing) return;
    // m_exiting keeps ReportValidationError from pulling the focus back itself during the commit.
    const QScopedValueRollback exiting(m_exiting, true);
    SaveModifiedState();
    bool saved = true;
    // If the commit throws, the guard restores the saved state. On the normal path the state is
    // restored explicitly before the base exit, and saved=false keeps the guard from popping a
    // second time.
    const auto restoreState = qScopeGuard([this, &saved] {
        if (saved) RestoreModifiedState();
    });
    // An invalid content raises here, which keeps the focus in the editor.
    CommitEdit(TcxEditCommitReason::ecrExit);
    if (RefreshOnExit()) m_dataBinding->RefreshDisplay();
    RefreshDisplayText();
    RefreshAtCursor();
    RestoreModifiedState();
    saved = false;
    TcxContainer::DoExit();
    AssignModifiedAfterEnter(false);
}

void TcxCustomEdit::HandleFocusChange()
{
    if (IsBeingDestroyed() || m_validateErrorProcessing) return;
    // An editor counts as focused only while the application also has an active window. Repeated
    // notifications of the same state are ignored.
    const bool focused = IsFocused() && QApplication::activeWindow() != nullptr;
    if (focused == m_focused) return;
    m_focused = focused;
    TcxContainer::HandleFocusChange();
    EditFocusChanged();
}

void TcxCustomEdit::EditFocusChanged() { RefreshDisplayText(); }

void TcxCustomEdit::FocusInnerControl()
{
    if (m_innerEdit)
        m_innerEdit->FocusKeepingSelection();
    else
        TcxContainer::FocusInnerControl();
}

// ---- keys -----------------------------------------------------------------------------------

bool TcxCustomEdit::IsClickKey(std::uint16_t key, TShiftState shift) const
{
    // The click key works only when the buttons have a default button to click.
    return EffectiveProperties().Buttons().DefaultButton() &&
           platform::ShortCut(key, shift) == EffectiveProperties().ClickKey();
}

bool TcxCustomEdit::IsEditorKey(std::uint16_t key, TShiftState shift) const
{
    const platform::TShortCut shortCut = platform::ShortCut(key, shift);
    return shortCut == EffectiveProperties().ClearKey() || IsClickKey(key, shift);
}

// Each key starts with no pending Escape reset. The click key skips the container's handling. Each
// later stage runs only if the earlier ones left the key unconsumed (non-zero).
void TcxCustomEdit::KeyDown(std::uint16_t& key, TShiftState shift)
{
    m_valueResetting = false;
    if (!IsClickKey(key, shift)) TcxContainer::KeyDown(key, shift);
    if (key != 0) HandleKeyDown(key, shift);
    if (key != 0 && ForwardsKeyToHandler(key, shift) && OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
    if (IcxSpellCheckerKeyHook* hook = SpellCheckerKeyHook(); hook && key != 0) hook->KeyDown(key, shift);
}

// The order decides which meaning a key gets: the clear key, then the click key, then clipboard
// commands, then the editing permission, then Tab, Return and Escape, and last the navigation
// keys.
void TcxCustomEdit::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxCustomEditProperties& properties = EffectiveProperties();
    const platform::TShortCut shortCut = platform::ShortCut(key, shift);
    // A zero shortcut is never taken as the clear key, so a clear key of zero matches no key.
    if (shortCut != 0 && shortCut == properties.ClearKey()) {
        LockChangeEvents(true);
        const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
        // The clear is a user action. Its Change events wait until the lock is released, after any
        // immediate post.
        const auto action = m_session->UserAction();
        ChangeEditValue(ClearedEditValue());
        if (properties.ImmediatePost() && NeedsPosting()) PostEditValue(false);
        MarkValidated(true);
        key = 0;
        return;
    }
    if (IsClickKey(key, shift)) {
        // The key goes no further, so no character follows it.
        ClickDefaultButton();
        key = 0;
        return;
    }
    if (const unsigned command = ClipboardCommandOfKey(key, shift)) {
        ExecuteClipboardCommand(command);
        key = 0;
        return;
    }
    // A refused key is still shown to OnAfterKeyDown before it is consumed.
    if (!AllowsKeyEditing(key, shift)) {
        if (OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
        key = 0;
        return;
    }
    switch (key) {
    case platform::VK_TAB:
        // An open popup may hold the activation while its editor still takes the keys.
        if ((m_focused || WantsTabKey()) && !(shift & (platform::ssAlt | platform::ssCtrl)) &&
            !properties.HandlesTabKey()) {
            HandleTabNavigation(shift);
            if (OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
            if (key != 0) {
                key = 0;
                // If the handler left the key, focus moves to the next control, or to the previous
                // one with Shift. When focus lands back on the editor itself, it goes on into the
                // inner edit.
                focusNextPrevChild(!(shift & platform::ssShift));
                if (QApplication::focusWidget() == this && m_innerEdit) FocusInnerControl();
            }
        }
        return;
    case platform::VK_RETURN:
        // Without ValidateOnEnter, Return falls through untouched.
        if (!properties.ValidateOnEnter()) break;
        key = 0;
        CommitEdit(TcxEditCommitReason::ecrEnter);
        return;
    case platform::VK_ESCAPE:
        // Escape restores only a value modified since entering, and only where there is something
        // to go back to: linked data, or properties that can restore.
        if (ModifiedAfterEnter() && (IsDataLinked() || properties.CanRestoreOnEscape())) {
            {
                LockChangeEvents(true);
                const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
                m_dataBinding->ResetToStoredValue();
                // What was restored is what the editor had: nothing is left to post.
                if (IsDataLinked())
                    AssignModified(true);
                else
                    AssignModified(false);
            }
            // The Escape character that follows this key is swallowed by KeyPress.
            m_valueResetting = true;
            key = 0;
            return;
        }
        break;
    default: break;
    }
    if (!HandlesNavigationKeys() && IsNavigationKey(key)) {
        if (OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
        key = 0;
    }
}

bool TcxCustomEdit::AllowsKeyEditing(std::uint16_t& key, TShiftState shift)
{
    // The conditions short-circuit: an already modified value, or a key that does not change the
    // content, never starts an edit.
    return m_dataBinding->IsDataModified() || !KeyModifiesContent(key, shift) || TryBeginEditing();
}

void TcxCustomEdit::KeyPress(QChar& key)
{
    // This swallows only the one Escape character following a reset, then clears the flag.
    if (key == QChar(0x1B) && m_valueResetting) {
        m_valueResetting = false;
        key = QChar();
        return;
    }
    TcxContainer::KeyPress(key);
    if (!key.isNull()) HandleKeyPress(key);
    if (IcxSpellChecker* checker = SpellChecker(); checker && !key.isNull()) checker->CharacterTyped(key);
}

bool TcxCustomEdit::FilterKeyPress(QChar& key)
{
    // Control characters (below 32) skip the validity check. An invalid printable character is
    // dropped with a beep.
    if (key.unicode() >= 32 && !IsValidInputChar(key)) {
        key = QChar();
        platform::Beep();
        return false;
    }
    // A character that would change the content first needs the edit to begin; if it is refused,
    // the character is dropped.
    if (!m_dataBinding->IsDataModified() && CharModifiesContent(key) && TypingChanges(key) && !TryBeginEditing())
        key = QChar();
    return !key.isNull();
}

bool TcxCustomEdit::IsValidInputChar(QChar c) const
{
    const IcxEditDefaultValuesProvider* provider = EffectiveProperties().DefaultValuesProvider();
    // With no provider, every character is valid. A provider with a set-text handler takes any
    // character.
    if (!provider) return true;
    return provider->AcceptsChar(c) || provider->HasSetTextHandler();
}

void TcxCustomEdit::KeyUp(std::uint16_t& key, TShiftState shift)
{
    TcxContainer::KeyUp(key, shift);
    if (key != 0) HandleKeyUp(key, shift);
    if (IcxSpellCheckerKeyHook* hook = SpellCheckerKeyHook(); hook && key != 0) hook->KeyUp(key, shift);
}

// ---- clipboard commands ---------------------------------------------------------------------

unsigned TcxCustomEdit::ClipboardCommandOfKey(std::uint16_t key, TShiftState shift) const
{
    // The Shift, Ctrl and Alt modifiers must match exactly, so, for example, Ctrl+Shift+C is no
    // command. The result is 0 for no command.
    const TShiftState mods = shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt);
    if ((mods == platform::ssCtrl && key == 'C') || (mods == platform::ssCtrl && key == platform::VK_INSERT))
        return platform::WM_COPY;
    if ((mods == platform::ssCtrl && key == 'X') || (mods == platform::ssShift && key == platform::VK_DELETE))
        return platform::WM_CUT;
    if ((mods == platform::ssCtrl && key == 'V') || (mods == platform::ssShift && key == platform::VK_INSERT))
        return platform::WM_PASTE;
    if ((mods == platform::ssCtrl && key == 'Z') || (mods == platform::ssAlt && key == platform::VK_BACK))
        return platform::WM_UNDO;
    return 0;
}

void TcxCustomEdit::ExecuteClipboardCommand(unsigned command)
{
    switch (command) {
    case platform::WM_COPY: CopyToClipboard(); break;
    case platform::WM_CUT: {
        // With nothing selected, Cut does nothing.
        if (!HasContentToCut()) break;
        const auto action = m_session->UserAction();
        // A cut the editor may not make still copies, so the user keeps the text. Permission is
        // asked inside the user action.
        if (IsReadOnlyNow() || !m_dataBinding->IsDataAvailable() || !m_session->MayEdit())
            CopyToClipboard();
        else
            CutToClipboard();
        break;
    }
    case platform::WM_PASTE: {
        // A paste that cannot go in does nothing at all.
        if (IsReadOnlyNow() || !m_dataBinding->IsDataAvailable() || !HasContentToPaste()) break;
        const auto action = m_session->UserAction();
        if (m_session->MayEdit()) PasteFromClipboard();
        break;
    }
    case platform::WM_UNDO:
        // Undo changes the value, so it first needs the edit to begin.
        if (TryBeginEditing()) UndoEditing();
        break;
    default: break;
    }
}

// The keys an editor claims from the application's shortcuts while it has the focus.
bool TcxCustomEdit::ClaimsShortcut(std::uint16_t key, TShiftState shift)
{
    // The same conditions as in HandleKeyDown. The keys the editor would act on are kept from the
    // application's shortcuts; any other key is left to them.
    if (ClipboardCommandOfKey(key, shift) || IsEditorKey(key, shift)) return true;
    const TcxCustomEditProperties& properties = EffectiveProperties();
    if (key == platform::VK_RETURN && properties.ValidateOnEnter()) return true;
    return key == platform::VK_ESCAPE && ModifiedAfterEnter() && (IsDataLinked() || properties.CanRestoreOnEscape());
}

bool TcxCustomEdit::ControlEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) return ShowHintAt(*static_cast<QHelpEvent*>(event));
    if (event->type() == QEvent::ShortcutOverride) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const std::uint16_t key = platform::VirtualKeyFromQt(keyEvent->key(), keyEvent->modifiers());
        if (key && ClaimsShortcut(key, platform::ShiftStateFromQt(keyEvent->modifiers()))) {
            // An accepted ShortcutOverride makes Qt deliver the key as a key press instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
    }
    return TcxContainer::ControlEvent(event);
}

bool TcxCustomEdit::PreviewInnerControlMessage(TMessage& message)
{
    if (TcxContainer::PreviewInnerControlMessage(message)) return true;
    // Inner edits that handle clipboard messages themselves are left to do so.
    if (!m_innerEdit || m_innerEdit->HandlesClipboardMessages()) return false;
    switch (message.Msg) {
    // The line edit has no handler of its own for these: the editor runs them as its keys do.
    case platform::WM_COPY:
    case platform::WM_CUT:
    case platform::WM_PASTE:
    case platform::WM_UNDO:
        ExecuteClipboardCommand(message.Msg);
        return true;
    default: return false;
    }
}

void TcxCustomEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case platform::WM_COPY:
    case platform::WM_CUT:
    case platform::WM_PASTE:
    case platform::WM_UNDO: ExecuteClipboardCommand(message.Msg); return;
    case platform::WM_CONTEXTMENU:
        // An in-place editor shows no context menu.
        if (m_inPlace) return;
        break;
    case platform::CM_SHOWINGCHANGED:
        // The base class handles the message first; the inner control is placed only once the
        // editor is visible.
        TcxContainer::WndProc(message);
        if (isVisible()) PlaceInnerControl();
        return;
    default: break;
    }
    TcxContainer::WndProc(message);
}

// A button's hint over the button, the editor's own elsewhere inside; none outside the border.
bool TcxCustomEdit::ShowHintAt(QHelpEvent& help)
{
    // Refused for now (a drop-down editor's open popup): no hint, and none of the parent's either.
    if (Perform(platform::CM_HINTSHOW) != 0) {
        // The event is accepted, so the parent shows no hint of its own either.
        QToolTip::hideText();
        help.accept();
        return true;
    }
    const TPoint p{help.pos().x(), help.pos().y()};
    TcxCustomEditViewInfo& viewInfo = EditViewInfo();
    const int part = viewInfo.PartAtPoint(p);
    QString text;
    TRect rect;
    // Outside the border (ecpNone) no text is found, and the hint is hidden. Inside, the view
    // info's hint (such as a button's) comes first; otherwise the part's bounds and the editor's
    // short hint are used, if ShowHint is on.
    if (part != ecpNone && !viewInfo.HintAt(p, text, rect)) {
        rect = viewInfo.PartBounds(part);
        if (ShowHint()) text = GetShortHint(Hint());
    }
    if (text.isEmpty()) {
        QToolTip::hideText();
        help.ignore();
        return true;
    }
    // With a rectangle, Qt hides the tooltip once the pointer leaves that part.
    QToolTip::showText(help.globalPos(), text, this, QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
    return true;
}

// ---- mouse and buttons ----------------------------------------------------------------------

int TcxCustomEdit::ButtonIndexAtPoint(const TPoint& p) const
{
    // The cast removes const only to reach ViewInfo; nothing is changed through it.
    const auto& viewInfo = static_cast<const TcxCustomEditViewInfo&>(const_cast<TcxCustomEdit*>(this)->ViewInfo());
    const int part = viewInfo.PartAtPoint(p);
    // ecpEdit and ecpNone both become -1, so callers test for a button with >= 0.
    return part >= 0 ? part : -1;
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomEdit::CreateViewData()
{
    // The view data comes from the effective properties, so a repository item's properties decide
    // how the editor is laid out.
    std::unique_ptr<TcxCustomEditViewData> viewData =
        EffectiveProperties().CreateViewData(&CurrentEditStyle(), m_inPlace);
    viewData->Edit = this;
    viewData->InnerEdit = m_innerEdit ? m_innerEdit->InnerControl() : nullptr;
    InitializeViewData(*viewData);
    return viewData;
}

void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData& viewData)
{
    viewData.Enabled = Enabled();
    viewData.Focused = m_focused;
    viewData.IsDesigning = InDesignMode();
    viewData.InnerEditVisible = m_innerEdit && m_innerEdit->InnerControl()->isVisible();
    viewData.PaintsCopy = PaintsAsCopy();
    viewData.CapturedButton = m_capturedButton;
}

// The editor's own parts, shown as they are made, bring it the pointer's enter when it is made
// under the pointer on a shown form: until it has its properties there is nothing to show.
bool TcxCustomEdit::IsRefreshAllowed() const { return m_properties && TcxContainer::IsRefreshAllowed(); }

bool TcxCustomEdit::RecalculateAndRepaint(const TPoint& p, int button, TShiftState shift, bool fromMouse)
{
    // A button held without mouse capture is no longer captured.
    if (!MouseCapture()) m_capturedButton = -1;
    TcxCustomEditViewInfo& viewInfo = EditViewInfo();
    std::unique_ptr<TcxCustomEditViewInfo> before;
    // A copy of the old view info is made only for mouse refreshes and changes-only refreshes.
    // Without one, RepaintChangesInRect invalidates everything outside the inner edit, and the
    // placing branch always runs.
    if (fromMouse || m_repaintsChangesOnly) {
        before.reset(static_cast<TcxCustomEditViewInfo*>(EffectiveProperties().ClassType()->ViewInfoClass()->Create().release()));
        before->CopyFrom(viewInfo);
    }
    // Saving the button states before the calculation gives PrevPressedButton and PrevHotButton
    // the last calculation's values, which AfterMouseStateRefresh compares.
    viewInfo.RememberButtonStates();
    std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
    viewData->Calculate(Canvas(), {0, 0, Width(), Height()}, p, button, shift, viewInfo, fromMouse);
    const TRect innerRect = m_innerEdit ? m_innerEdit->InnerControl()->BoundsRect() : viewInfo.ClientRect;
    if (viewInfo.RepaintChangesInRect(this, innerRect, before.get()) || !before) {
        const TRect editorRect = BoundsRect();
        PlaceInnerControl();
        // A second pass only when placing the inner control moved it or resized the editor: the
        // same geometry calculates the same.
        const TRect placedInner = m_innerEdit ? m_innerEdit->InnerControl()->BoundsRect() : viewInfo.ClientRect;
        if (placedInner != innerRect || BoundsRect() != editorRect)
            viewData->Calculate(Canvas(), {0, 0, Width(), Height()}, p, button, shift, viewInfo, fromMouse);
        ApplyWindowRegion();
    }
    ApplyStyleToInnerControl();
    // A hot editor starts mouse tracking, so that leaving it refreshes and clears the hot state.
    if (viewInfo.ContainerState & csfHot) StartMouseTracking(this, OuterBounds(), this);
    return true;
}

void TcxCustomEdit::AfterMouseStateRefresh()
{
    const TcxCustomEditViewInfo& viewInfo = EditViewInfo();
    const int before = viewInfo.PrevPressedButton, now = viewInfo.PressedButton;
    // Only a change of the pressed button is news: a second refresh while it is held is not a
    // release (nor a click).
    if (before == now) return;
    // View-info indexes count only the visible buttons; Button(i).Index turns them into collection
    // indexes. A release fires the button's up, and a click only when the button is still hot,
    // that is, released over it.
    if (before >= 0 && before < viewInfo.ButtonCount()) {
        const int index = viewInfo.Button(before).Index;
        HandleButtonUp(index);
        if (viewInfo.HotButton == before) HandleButtonClick(index);
    } else if (now >= 0 && now < viewInfo.ButtonCount()) {
        HandleButtonDown(viewInfo.Button(now).Index);
    }
}

void TcxCustomEdit::HandleButtonClick(int buttonIndex)
{
    // Like the change events: the own handler first, then the repository item's.
    if (m_properties->OnButtonClick) m_properties->OnButtonClick(this, buttonIndex);
    if (m_repositoryItem && m_repositoryItem->Properties().OnButtonClick)
        m_repositoryItem->Properties().OnButtonClick(this, buttonIndex);
}

void TcxCustomEdit::ClickDefaultButton()
{
    if (const TcxEditButton* button = EffectiveProperties().Buttons().DefaultButton()) HandleButtonClick(button->Index());
}

void TcxCustomEdit::MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    // The timer runs only just after an in-place mouse activation. A second left press within the
    // interval, and off the buttons, counts as a double click.
    if (button == platform::TMouseButton::mbLeft && m_doubleClickTimer->Enabled()) {
        m_doubleClickTimer->SetEnabled(false);
        if (ButtonIndexAtPoint({x, y}) < 0) DblClick();
    }
    // Read before the base handler, which may start tracking.
    const bool tracking = TracksMouse();
    TcxContainer::MouseDown(button, shift, x, y);
    // A press the pointer's tracking had not seen coming still presses the button under it.
    if (!tracking && !IsBeingDestroyed()) Refresh({x, y}, MouseButtonCode(button), shift, true);
    const TcxCustomEditViewInfo& viewInfo = EditViewInfo();
    // Only a left press that took the capture over a pressed button records that button.
    if (button == platform::TMouseButton::mbLeft && MouseCapture() && viewInfo.PressedButton >= 0)
        m_capturedButton = viewInfo.PressedButton;
}

void TcxCustomEdit::Click()
{
    // Clicks are dropped while the editor is destroyed, while the click lock is held, and while
    // loading, unless ClicksInDesignMode allows them.
    if (IsBeingDestroyed() || m_clickLockCount > 0 || (InLoadingState() && !ClicksInDesignMode())) return;
    TcxContainer::Click();
}

void TcxCustomEdit::DblClick()
{
    const TPoint p = ScreenToClient(QueryCursorPos());
    // Over a button, a double click becomes one more press and click of that button.
    if (ButtonIndexAtPoint(p) < 0) return TcxContainer::DblClick();
    MouseDown(platform::TMouseButton::mbLeft, CurrentShiftState() | platform::ssLeft, p.X, p.Y);
    Click();
}

void TcxCustomEdit::ModifyAndClick()
{
    AssignModifiedAfterEnter(true);
    // The value is marked edited even when the click lock swallows the click.
    if (m_clickLockCount == 0) Click();
}

void TcxCustomEdit::RefreshViewInfoAtCursor()
{
    const TPoint p = ScreenToClient(QueryCursorPos());
    // Button 0 and a non-mouse refresh: only the pointer's position is taken into account.
    Refresh(p, 0, CurrentShiftState(), false);
}

void TcxCustomEdit::RefreshViewInfoChangesAtCursor()
{
    // The rollback restores the flag after the refresh, even if the refresh throws.
    const QScopedValueRollback changesOnly(m_repaintsChangesOnly, true);
    RefreshViewInfoAtCursor();
}

bool TcxCustomEdit::MouseWheelAllowed(TShiftState shift) const
{
    // Stand-alone editors always take the wheel. In place, they take it when the properties enable
    // it or when Ctrl is held.
    return !m_inPlace || EffectiveProperties().MouseWheelEnabled() || (shift & platform::ssCtrl);
}

bool TcxCustomEdit::UsesFocusedForm() const { return !EffectiveProperties().DisplayDependsOnFocus() || m_focused; }
bool TcxCustomEdit::IsDataLinked() const { return m_dataBinding->DefaultValuesProvider()->IsDataLinked(); }

// ---- in place -------------------------------------------------------------------------------

void TcxCustomEdit::ApplyClearedEditData(TcxCustomEditData* editData)
{
    // Only the editor's current data, and only once it is cleared. Clearing the flag afterwards
    // makes the reset happen once per Clear.
    if (editData && editData == m_editData && editData->Cleared()) {
        ResetEditData();
        editData->SetCleared(false);
    }
}

void TcxCustomEdit::ActivateInplace(TcxCustomEditData*& editData)
{
    // When the host has no data yet and the editor has a data class, the data is made here and
    // handed back to the host through editData as a raw pointer.
    if (!editData && EditDataClass()) editData = EditDataClass()->Create(this).release();
    m_editData = editData;
    ApplyClearedEditData(editData);
    SetVisible(true);
    if (CanFocus()) {
        SetFocus();
        if (EffectiveProperties().AutoSelect()) SelectWholeText();
    }
    // The display and the state are set last, so activation leaves the value shown as it is and
    // unmodified.
    SyncDisplayFromEditValue();
    AssignModified(false);
}

void TcxCustomEdit::ActivateByKeyPress(QChar key, TcxCustomEditData*& editData)
{
    // A key of several characters (both halves of a character outside the basic plane, a dead
    // key's accent and its letter) reaches the host one character at a time: the editor it
    // activated takes the rest as typed, never activated again over what went in.
    const bool active = isVisible() && IsFocused() && m_editData == editData;
    if (!active) ActivateInplace(editData);
    // PassesKeyOnActivation decides whether the activating character is typed into the editor as
    // well.
    if (PassesKeyOnActivation(key)) Perform(platform::WM_CHAR, key.unicode());
}

void TcxCustomEdit::ActivateByMouse(TShiftState shift, int x, int y, TcxCustomEditData*& editData)
{
    ActivateInplace(editData);
    // The host's point is mapped from the parent into the editor.
    const TPoint p = MapPointBetweenWindows(parentWidget(), this, {x, y});
    if (shift & platform::ssLeft) {
        Perform(platform::WM_MOUSEMOVE, 0, platform::PointToLParam(p.X, p.Y));
        Perform(platform::WM_LBUTTONDOWN, platform::MouseKeysFromShiftState(shift), platform::PointToLParam(p.X, p.Y));
        // If the real left button is already up, the capture taken by the replayed press is
        // released at once.
        if (MouseCapture() && !(QApplication::mouseButtons() & Qt::LeftButton)) SetMouseCapture(false);
    } else {
        Perform(platform::WM_LBUTTONUP, 0, platform::PointToLParam(p.X, p.Y));
    }
    // MouseDown uses the running timer to turn a quick second press into a double click.
    m_doubleClickTimer->SetEnabled(true);
}

void TcxCustomEdit::DoubleClickTimerFired() { m_doubleClickTimer->SetEnabled(false); }

bool TcxCustomEdit::ValidateForDeactivation()
{
    // Stopped first, so no late press counts as a double click while the editor deactivates.
    m_doubleClickTimer->SetEnabled(false);
    const auto road = m_session->ProgramAction();
    const bool valid = ValidateEditContent(true);
    if (valid) {
        SyncDisplayFromEditValue();
        MarkValidated(true);
    }
    return valid;
}

// ---- size and place -------------------------------------------------------------------------

bool TcxCustomEdit::WidthFollowsButtons() const { return EffectiveProperties().ButtonsViewMode() == bvsButtonsAutoWidth; }

void TcxCustomEdit::SizeCalculationParams(TcxEditSizeProperties& params)
{
    params.Height = -1;
    params.MaxLineCount = 1;
    // Auto-sizing that follows the buttons measures without a width limit (INT_MAX); any other
    // editor measures within its current width.
    params.Width = IsAutoSizing() && WidthFollowsButtons() ? INT_MAX : Width();
}

void TcxCustomEdit::CalculateAnchors()
{
    if (InLoadingState()) return;
    // A centred editor anchors at its centre, rounded up for an odd size; any other at its right
    // or bottom edge. For example, Left 10 and Width 51 give an anchor of 10 + 25 + 1 = 36.
    if (AnchorsHorizontally())
        m_anchorX = EffectiveProperties().Alignment().Horz() == platform::taCenter ? Left() + Width() / 2 + Width() % 2
                                                                                  : Left() + Width();
    if (AnchorsVertically())
        m_anchorY = EffectiveProperties().Alignment().Vert() == taVCenter ? Top() + Height() / 2 + Height() % 2
                                                                         : Top() + Height();
}

void TcxCustomEdit::ComputeAutoSize(int& width, int& height)
{
    if (!IsAutoSizing()) return;
    TcxEditSizeProperties params;
    SizeCalculationParams(params);
    const TSize size = CreateViewData()->EditSize(Canvas(), ReadEditValue(), params);
    const platform::TAlign align = Align();
    // The width is left alone where the alignment fixes it (top, bottom, client), and the height
    // where the alignment fixes that (left, right, client).
    if (WidthFollowsButtons() && align != platform::TAlign::alTop && align != platform::TAlign::alBottom &&
        align != platform::TAlign::alClient)
        width = size.cx;
    if (align != platform::TAlign::alLeft && align != platform::TAlign::alRight &&
        align != platform::TAlign::alClient)
        height = size.cy;
}

void TcxCustomEdit::PlaceInnerControl()
{
    if (IsBeingDestroyed()) return;
    int width = Width(), height = Height();
    ComputeAutoSize(width, height);
    int left = Left(), top = Top();
    // Anchoring applies only when the width follows the buttons. The first placement after Loaded
    // keeps the anchors it holds; later ones first take them from the current bounds.
    if (UsesAnchors() && IsAutoSizing() && WidthFollowsButtons() && !KeepsWidthOnAutoSize()) {
        if (m_firstSetSize)
            m_firstSetSize = false;
        else
            CalculateAnchors();
        // INT_MAX means no anchor. For example, the anchor 36 with width 51 gives back 36 - 25 - 1
        // = 10, and a right anchor of 100 with width 40 gives a left of 60.
        if (AnchorsHorizontally() && m_anchorX != INT_MAX)
            left = EffectiveProperties().Alignment().Horz() == platform::taCenter ? m_anchorX - width / 2 - width % 2
                                                                                 : m_anchorX - width;
        if (AnchorsVertically() && m_anchorY != INT_MAX)
            top = EffectiveProperties().Alignment().Vert() == taVCenter ? m_anchorY - height / 2 - height % 2
                                                                       : m_anchorY - height;
    }
    // Bounds are set only when something changed, so an unchanged placement does not resize or
    // move the editor.
    if (width != Width() || height != Height() || left != Left() || top != Top()) SetBounds(left, top, width, height);
    AdjustInnerEditBounds();
}

void TcxCustomEdit::AdjustInnerEditBounds()
{
    // Without an inner edit, the container places its own inner control; with one, the inner
    // control fills the view info's client rectangle.
    if (!m_innerEdit) return TcxContainer::PlaceInnerControl();
    m_innerEdit->InnerControl()->SetBoundsRect(EditViewInfo().ClientRect);
}

void TcxCustomEdit::WriteAutoSize(bool value)
{
    // In-place editors keep their auto-size off.
    if (value == m_autoSize || m_inPlace) return;
    m_autoSize = value;
    HandleAutoSizeChange();
    if (value) {
        PlaceInnerControl();
        RefreshAtCursor();
    }
}

void TcxCustomEdit::Loaded()
{
    // Set before the base Loaded, so the placements it causes keep the loaded anchors.
    m_firstSetSize = true;
    TcxContainer::Loaded();
    LockChangeEvents(true);
    ChangeClickLock(true);
    const auto unlock = qScopeGuard([this] {
        ChangeClickLock(false);
        // Changes and clicks raised while the binding and properties are applied are dropped, not
        // fired: firePending is false.
        LockChangeEvents(false, false);
    });
    m_dataBinding->BindingChanged();
    RefreshAtCursor();
    // SetRepositoryItem skips reconnecting the own properties while loading; this is where they
    // get their handler back.
    if (!m_repositoryItem)
        m_properties->SetOwnerChangedHandler([this](platform::TObject*) { HandlePropertiesChange(m_properties.get()); });
    HandlePropertiesChange(&EffectiveProperties());
    StyleValuesChanged(&Style());
}

// ---- container overrides --------------------------------------------------------------------

// The border alone: the buttons are inside it, and the window's region (made from the visible
// bounds this gives) must keep them.
void TcxCustomEdit::BorderExtent(TRect& extent)
{
    const TcxCustomEditViewInfo& viewInfo = EditViewInfo();
    extent = {viewInfo.BorderRect.Left - viewInfo.Bounds.Left, viewInfo.BorderRect.Top - viewInfo.Bounds.Top,
              viewInfo.Bounds.Right - viewInfo.BorderRect.Right, viewInfo.Bounds.Bottom - viewInfo.BorderRect.Bottom};
}

// All of the editor but its shadow: border, content and buttons.
void TcxCustomEdit::VisibleBounds(TRect& bounds)
{
    const TcxCustomEditViewInfo& viewInfo = EditViewInfo();
    bounds = viewInfo.Bounds;
    if (!viewInfo.Shadow) return;
    // The shadow lies along the right and bottom edges only, so only those two edges move in.
    bounds.Right -= kcxEditShadowSize;
    bounds.Bottom -= kcxEditShadowSize;
}

int TcxCustomEdit::PainterColorState() const
{
    const int state = TcxContainer::PainterColorState();
    return state != 1 && EffectiveProperties().ReadOnly() ? 3 : state;
}

TcxContainerStyleClass TcxCustomEdit::StyleClass() const { return PropertiesClass()->StyleClass(); }
TcxContainerViewInfoClass TcxCustomEdit::ViewInfoClass() const { return PropertiesClass()->ViewInfoClass(); }

bool TcxCustomEdit::UsesNativeTheme()
{
    return PropertiesClass()->ViewDataClass()->UsesNativeTheme(Style().ReadLookAndFeel());
}

void TcxCustomEdit::ConnectInnerEdit()
{
    m_innerEdit->WriteParent(this);
    // The inner edit's changes are listened to only when the properties notify content changes;
    // otherwise the value cycle reports them itself.
    if (EffectiveProperties().NotifiesContentChange())
        m_innerEdit->WriteChangeHandler([this](platform::TObject*) {
            // The session signals its own writes once they are in.
            if (m_session->Writing()) return;
            m_session->NoteUnroutedChange(ClassName());
            HandleContentChange();
        });
    // The inner control shows no hints of its own, so ShowHintAt decides for the whole editor.
    m_innerEdit->InnerControl()->SetShowHint(false);
}

// ---- painting -------------------------------------------------------------------------------

void TcxCustomEdit::Paint()
{
    if (PaintsAsCopy()) return PaintCopy();
    TcxContainer::Paint();
}

void TcxCustomEdit::PaintCopy()
{
    TcxCanvas& canvas = Canvas();
    // A copy is painted from a fresh view info each time: the stored value, no point under the
    // pointer (-1, -1) and no mouse button. Nothing hot or pressed shows, and the live view info
    // is left as it is.
    ClipCanvasToShadowRegion(canvas);
    std::unique_ptr<platform::TObject> made = EffectiveProperties().ClassType()->ViewInfoClass()->Create();
    std::unique_ptr<TcxCustomEditViewInfo> viewInfo(static_cast<TcxCustomEditViewInfo*>(made.release()));
    viewInfo->Edit = this;
    std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
    viewData->PrepareViewInfoValue(m_dataBinding->StoredValue(), *viewInfo);
    viewData->Calculate(canvas, {0, 0, Width(), Height()}, {-1, -1}, 0, 0, *viewInfo, false);
    viewInfo->PaintTo(canvas);
    // The painted area is taken out of the clip afterwards, so nothing painted later covers it.
    canvas.ExcludeFromClip({0, 0, Width(), Height()});
}

void TcxCustomEdit::DefineProperties(platform::TFiler& filer)
{
    TcxContainer::DefineProperties(filer);
    // With a repository item, its properties are streamed with the item; the editor writes its own
    // only when there is no item.
    if (!m_repositoryItem) filer.DefinePersistent(QStringLiteral("Properties"), m_properties.get());
}

}  // namespace cx
