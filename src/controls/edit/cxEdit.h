// The edit framework: an editor is a properties object (its settings, cxEdit_Properties.h), the
// control, a view data that lays it out and a view info that paints it. Its parts have headers of
// their own; this header includes them all.
//
//   TcxCustomEditProperties   settings, conversions of edit values, change batching
//   TcxEditButtons            the buttons of a properties object (cxEdit_Buttons.h)
//   TcxCustomEditStyle        the container style with the editors' values (cxEdit_Styles.h)
//   TcxEditRepositoryItem     one properties object shared by many editors (cxEdit_Repository.h)
//   TcxCustomEditViewData     lays an editor out for a style (cxEdit_ViewInfo.h)
//   TcxCustomEditViewInfo     what painting, hit tests and hints read (cxEdit_ViewInfo.h)
//   TcxCustomEdit             the control: value, modified state, validation, posting, input
//   TcxEditDataBinding        the editor's link to its data
#pragma once

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Buttons.h"
#include "controls/edit/cxEdit_Properties.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxEdit_Session.h"
#include "controls/edit/cxEdit_Styles.h"
#include "controls/edit/cxEdit_ViewInfo.h"

#include "platform/Keys.h"
#include "platform/UnitInit.h"

#include <QPointer>

class QHelpEvent;

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cx {

// ---- the edit control -----------------------------------------------------------------------

class TcxCustomEdit;
class TcxEditDataBinding;

// The inner window of an editor (the text editors' inner edit): the editor hands it the value,
// the read-only state and its change handler, places it and focuses it.
// {468D21B5-48AA-4077-8ED5-4C6112D460B1}
class IcxCustomInnerEdit : public IcxContainerInnerControl {
public:
    virtual platform::TControl* InnerControl() = 0;
    // Whether the inner window cuts and pastes on its own (else the editor does it).
    virtual bool HandlesClipboardMessages() const = 0;
    virtual platform::Variant ReadInnerValue() const = 0;
    virtual bool ReadInnerReadOnly() const = 0;
    virtual void LockBounds(bool lock) = 0;
    // Takes the focus without selecting its whole content.
    virtual void FocusKeepingSelection() = 0;
    virtual void WriteInnerValue(const platform::Variant& value) = 0;
    virtual void WriteParent(QWidget* parent) = 0;
    virtual void WriteChangeHandler(platform::TNotifyEvent handler) = 0;
    virtual void WriteInnerReadOnly(bool value) = 0;
};

// What a host keeps of an in-place editor between two activations; Clear asks the editor to
// forget its state.
class TcxCustomEditData : public platform::TObject {
public:
    using TClass = platform::TClassWithCreate<platform::TObject::TClass,
                                              std::unique_ptr<TcxCustomEditData>(TcxCustomEdit*)>;
    PLATFORM_CLASS(TcxCustomEditData, platform::TObject)

public:
    explicit TcxCustomEditData(TcxCustomEdit* edit);
    bool Cleared() const { return m_cleared; }
    void SetCleared(bool value) { m_cleared = value; }
    TcxCustomEdit* Edit() const;
    // Marks it cleared; the editor that uses it resets its data.
    void Clear();

private:
    QPointer<TcxCustomEdit> m_edit;
    bool m_cleared = true;
};

using TcxCustomEditDataClass = const TcxCustomEditData::TClass*;

// The link of an editor to its data. Here the editor is its own data; data-aware descendants
// bind a field.
class TcxEditDataBinding : public platform::TPersistent {
public:
    // Create(edit) is CreateForEdit.
    using TClass = platform::TClassWithCreate<platform::TPersistent::TClass,
                                              std::unique_ptr<TcxEditDataBinding>(TcxCustomEdit*)>;
    PLATFORM_CLASS(TcxEditDataBinding, platform::TPersistent)

public:
    explicit TcxEditDataBinding(TcxCustomEdit* edit);
    ~TcxEditDataBinding() override;

    TcxCustomEdit* Edit() const { return m_edit; }
    // Made from DefaultValuesProviderClass on first use.
    IcxEditDefaultValuesProvider* DefaultValuesProvider() const;

    // ---- virtual operations
    virtual void DefaultValuesChanged();
    virtual platform::Variant DisplayValue() const;
    virtual bool IsInEditMode() const;
    virtual bool IsDataModified() const;
    virtual platform::Variant StoredValue() const;
    virtual bool IsDataReadOnly() const { return !IsDataAvailable(); }
    virtual void ResetToStoredValue();
    virtual void ShowValue(const platform::Variant& value);
    virtual bool EnterEditMode();
    virtual void StoreValue(const platform::Variant& value) {}
    virtual bool IsDataAvailable() const;
    virtual bool HasPendingChanges() const { return IsDataModified(); }
    virtual TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const;
    virtual void MarkModifiedIfFocused();
    virtual void RefreshDisplay();
    virtual void BindingChanged() {}

private:
    TcxCustomEdit* m_edit;
    mutable std::unique_ptr<TcxCustomEditDefaultValuesProvider> m_provider;
};

using TcxEditDataBindingClass = const TcxEditDataBinding::TClass*;

using TcxEditEditingEvent = std::function<void(platform::TObject* sender, bool& canEdit)>;
using TcxEditKeyDownHandler = std::function<void(platform::TObject* sender, std::uint16_t& key, platform::TShiftState shift)>;

// The control half of every editor: keeps the edit value, tracks whether the user changed it,
// validates what it shows and posts the value through its data binding; works on a form or in
// place inside a host. Editors are made in two steps (platform::Create): the properties, the
// binding and the inner window come from the class's hooks once the object is whole.
//
// Modified state: one TcxEditValueState; `Modified` says the value differs from the data,
// `ModifiedAfterEnter` that the user changed it during the current focus, `Validated` that what
// the user typed passed validation. Escape restores the last value the program gave the editor or
// the editor took (Enter, validation) and clears both, unless the editor is bound to data (the
// data's value comes back).
class TcxCustomEdit : public TcxContainer, public IcxRepositoryItemSubscriber, protected IcxEditSessionClient {
    PLATFORM_CLASS(TcxCustomEdit, TcxContainer)
public:
    ~TcxCustomEdit() override;
    void AfterConstruction() override;

    // ---- value
    const platform::Variant& EditValue() const { return m_editValue; }
    void SetEditValue(const platform::Variant& value) { WriteEditValue(value); }
    bool Modified() const { return m_valueState != TcxEditValueState::evsUnmodified; }
    bool ModifiedAfterEnter() const { return m_valueState >= TcxEditValueState::evsEdited; }
    bool IsInplace() const { return m_inPlace; }
    bool EditFocused() const { return m_focused; }
    bool IsPosting() const { return m_posting; }
    // What the user typed since entering passed validation.
    bool Validated() const { return m_valueState == TcxEditValueState::evsValidated; }
    // Typed since entering and not yet validated: the shown text, not the value, is what the user means.
    bool AwaitsValidation() const { return m_valueState == TcxEditValueState::evsEdited; }

    // ---- properties
    // The properties in force: the repository item's when one is set, else the own.
    TcxCustomEditProperties& EffectiveProperties() const;
    TcxCustomEditProperties& Properties() const { return *m_properties; }
    TcxEditRepositoryItem* RepositoryItem() const { return m_repositoryItem; }
    // The own properties are stored while no repository item stands in for them.
    void DefineProperties(platform::TFiler& filer) override;
    // Raises EcxEditError for an item whose properties this editor cannot show.
    void SetRepositoryItem(TcxEditRepositoryItem* item);
    TcxEditDataBinding& DataBinding() const { return *m_dataBinding; }
    TcxCustomEditStyle& CurrentEditStyle() { return static_cast<TcxCustomEditStyle&>(CurrentStyle()); }
    TcxCustomEditStyle& EditStyle() { return static_cast<TcxCustomEditStyle&>(Style()); }
    TcxCustomEditViewInfo& EditViewInfo() { return static_cast<TcxCustomEditViewInfo&>(ViewInfo()); }
    IcxCustomInnerEdit* InnerEdit() const { return m_innerEdit; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { WriteAutoSize(value); }
    bool TransparentView() const { return m_transparentView; }
    void SetTransparentView(bool value);

    // ---- editing
    // Whether the user may start changing the value now (asks OnEditing and the binding).
    bool TryBeginEditing();
    // Runs the validation of what the editor shows; false (or the validation error raised when
    // `raiseError`) for an invalid content.
    bool ValidateEditContent(bool raiseError);
    void PostEditValue(bool validateFirst = true);
    // The one way a pending edit leaves the editor: Enter, the focus leaving, a host's post, a
    // data link collecting its editors' edits before a post or a record move, a popup's accept.
    // Validates what the editor shows (an invalid content raises its validation error, or aborts
    // silently, and the editor keeps it and the focus), makes it the edit value and stores it:
    // through the data binding when that has pending changes, to the host (OnPostEditValue) for a
    // host's post in place. True when nothing was pending or the value left.
    bool CommitEdit(TcxEditCommitReason reason);
    // Every change of the shown text goes in through the session (TcxEditSession::Apply).
    TcxEditSession& EditSession() const { return *m_session; }
    // The editor needs Tab now, where it would otherwise only move the focus.
    virtual bool WantsTabKey() const { return false; }
    bool NeedsPosting() const;
    void LockChangeEvents(bool lock, bool firePending = true);
    void ChangeEditValueLock(bool lock);
    void ChangeClickLock(bool lock);
    void SaveModifiedState();
    void RestoreModifiedState();
    void AssignModified(bool value);
    void AssignModifiedAfterEnter(bool value);
    // Suppresses validation while above zero (nested).
    void SuppressValidation(bool suppress);
    // The button under a point in client coordinates, -1 when none.
    int ButtonIndexAtPoint(const TPoint& p) const;
    void RefreshViewInfoAtCursor();
    // The same for a change the view info itself compares (a popup opening or closing, as the
    // pointer's moves): only what the calculation changed is repainted.
    void RefreshViewInfoChangesAtCursor();
    // Marks the change as the user's and clicks, unless clicks are locked.
    void ModifyAndClick();
    void FireClosePopup(int reason);
    bool MouseWheelAllowed(platform::TShiftState shift) const;
    bool IsDataLinked() const;
    bool UsesFocusedForm() const;
    // The shortcut is the clear key, or the click key while there is a default button.
    bool IsEditorKey(std::uint16_t key, platform::TShiftState shift) const;

    // ---- in place (hosts call these)
    virtual void ActivateInplace(TcxCustomEditData*& editData);
    virtual void ActivateByKeyPress(QChar key, TcxCustomEditData*& editData);
    virtual void ActivateByMouse(platform::TShiftState shift, int x, int y, TcxCustomEditData*& editData);
    virtual bool ValidateForDeactivation();
    TcxCustomEditData* EditData() const { return m_editData; }
    void ApplyClearedEditData(TcxCustomEditData* editData);
    // The host stores the value (in place).
    platform::TNotifyEvent OnPostEditValue;
    // Keys the editor does not use go back to the host.
    TcxEditKeyDownHandler OnAfterKeyDown;
    TcxEditEditingEvent OnEditing;

    // ---- input that reached the inner window, handed to the editor first
    void InnerKeyDown(std::uint16_t& key, platform::TShiftState shift) { KeyDown(key, shift); }
    void InnerKeyPress(QChar& key) { KeyPress(key); }
    void InnerKeyUp(std::uint16_t& key, platform::TShiftState shift) { KeyUp(key, shift); }

    // ---- IcxRepositoryItemSubscriber
    void RepositoryItemDropped(TcxEditRepositoryItem* item) override;
    void RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item) override;

    // ---- virtual operations
    virtual void CalculateAnchors();
    virtual void AdjustInnerEditBounds();
    virtual void EndPosting() { m_posting = false; }
    virtual void BeginPosting() { m_posting = true; }
    virtual bool IsAutoSizing() const { return m_autoSize && !m_inPlace; }
    virtual bool KeepsWidthOnAutoSize() const { return false; }
    virtual bool WidthFollowsButtons() const;
    virtual bool KeyModifiesContent(std::uint16_t key, platform::TShiftState shift) const { return false; }
    virtual bool CharModifiesContent(QChar c) const { return false; }
    // Whether `c` typed where the caret stands would change the text: one that cannot (no room
    // left) asks no editing permission, as a paste of nothing asks none.
    virtual bool TypingChanges(QChar) { return true; }
    virtual bool IsModificationAllowed();
    virtual void HandleContentChange();
    virtual IcxCustomInnerEdit* CreateInnerEdit() { return nullptr; }
    virtual std::unique_ptr<TcxCustomEditViewData> CreateViewData();
    virtual void ClickDefaultButton();
    virtual void HandleAutoSizeChange() {}
    virtual void HandleButtonClick(int buttonIndex);
    virtual void HandleButtonDown(int buttonIndex) {}
    virtual void HandleButtonUp(int buttonIndex) {}
    virtual void ContentChanged();
    virtual void EditValueChanged();
    virtual void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift);
    virtual void HandleKeyPress(QChar& key) { FilterKeyPress(key); }
    virtual void HandleKeyUp(std::uint16_t& key, platform::TShiftState shift) {}
    virtual void HandleTabNavigation(platform::TShiftState shift) {}
    virtual void EditFocusChanged();
    virtual void CheckDisplayValue(platform::Variant& value, QString& errorText, bool& error);
    virtual void FireChange();
    virtual void FireEditValueChanged();
    virtual void HandleEnter();
    virtual void ReadOnlyChanged();
    virtual void SizeCalculationParams(TcxEditSizeProperties& params);
    virtual platform::Variant ClearedEditValue() const { return platform::Variant::Null(); }
    virtual TcxEditDataBindingClass DataBindingClass() const { return TcxEditDataBinding::StaticClass(); }
    virtual QString CurrentDisplayText() const { return {}; }
    virtual TcxCustomEditDataClass EditDataClass() const { return nullptr; }
    virtual platform::Variant EffectiveEditValue() const;
    virtual platform::Variant ReadEditValue() const { return m_editValue; }
    virtual void ReportValidationError(const QString& errorText, bool raiseError);
    virtual void InitializeEdit();
    virtual void ResetEditData() {}
    virtual void ConnectInnerEdit();
    virtual void InitializeViewData(TcxCustomEditViewData& viewData);
    virtual bool IsEditable() const { return true; }
    virtual platform::Variant PendingEditValue() const { return ReadEditValue(); }
    virtual void ApplyDisplayValue(const platform::Variant& value) {}
    // The store every way of setting a value ends in (descendants shape the value, then call it):
    // keeps the value and shows it; on a user's road it needs the editing permission and marks the
    // editor modified since entry, on the program's it leaves it unmodified and becomes what Escape
    // restores; tells of a change when there was one.
    virtual void StoreEditValue(const platform::Variant& value, bool notify);
    // A value the spell checker's replacement gave, stored without the edit-value lock.
    virtual void StoreEditValueSilently(const platform::Variant& value)
    {
        m_session->SetValue(value, TcxEditValueWrite::evwSilent);
    }
    virtual void AssignDisplayValue(const platform::Variant& value);
    virtual bool ClicksInDesignMode() const { return false; }
    virtual bool PaintsAsCopy() const { return false; }
    virtual bool IsClickKey(std::uint16_t key, platform::TShiftState shift) const;
    virtual bool StoresEditValue() const { return !m_editValue.IsNull(); }
    virtual bool UsesParentBackground() const { return false; }
    virtual bool IsTransparentNow() const { return m_transparentView && !m_inPlace; }
    virtual bool IsValidInputChar(QChar c) const;
    virtual bool ForwardsKeyToHandler(std::uint16_t key, platform::TShiftState shift) const { return false; }
    virtual void PaintCopy();
    virtual void ConvertToDisplayValue(const platform::Variant& value, platform::Variant& displayValue, bool focused);
    virtual void HandlePropertiesChange(TcxCustomEditProperties* properties);
    virtual bool IsReadOnlyNow() const;
    virtual void AfterRepositoryItemChange() {}
    virtual void BeforeRepositoryItemChange() {}
    virtual void RestoreEditValue();
    virtual bool PassesKeyOnActivation(QChar c) const { return true; }
    virtual bool AcceptsDisplayText(const QString& text) const { return false; }
    virtual void WriteAutoSize(bool value);
    // The EditValue setter's way in: see TcxEditValueWrite.
    virtual void WriteEditValue(const platform::Variant& value);
    // The editor's own change of its value (after a key, a spin, a pick).
    virtual void ChangeEditValue(const platform::Variant& value);
    virtual void ShowDisplayValue(const platform::Variant& value) {}
    virtual void SyncDisplayFromEditValue() {}
    virtual void SyncEditValueFromDisplay() {}
    virtual bool ActsAsEmbedded() const { return m_inPlace; }
    virtual bool RefreshOnExit() const { return true; }
    virtual void RefreshDisplayText() {}
    virtual bool AllowsKeyEditing(std::uint16_t& key, platform::TShiftState shift);
    virtual bool FilterKeyPress(QChar& key);
    virtual bool HandlesNavigationKeys() const { return false; }
    virtual bool UsesAnchors() const { return AnchorsHorizontally() || AnchorsVertically(); }
    virtual bool AnchorsHorizontally() const { return false; }
    virtual bool AnchorsVertically() const { return false; }
    virtual void ResetToClearedValue() { WriteEditValue(ClearedEditValue()); }
    virtual void CopyToClipboard() {}
    virtual void CutToClipboard() {}
    // Whether a cut would take anything away: a cut of nothing begins no editing.
    virtual bool HasContentToCut() const { return true; }
    // Whether a paste would put anything in: a paste of nothing begins no editing.
    virtual bool HasContentToPaste() const { return true; }
    virtual void PasteFromClipboard() {}
    // What an undo command does once editing may begin.
    virtual void UndoEditing() {}
    virtual TcxCustomEditPropertiesClass PropertiesClass() const { return TcxCustomEditProperties::StaticClass(); }
    virtual bool InnerEditShowsValue() const { return false; }
    virtual bool AcceptsRepositoryItem(TcxEditRepositoryItem* item) const;
    virtual void DisplayValueToEditValue(const platform::Variant& displayValue, platform::Variant& editValue,
                                         bool focused)
    {
    }
    virtual void SelectWholeText() {}

    // ---- IcxEditSessionClient: the editor's rules on a change of its text
    QString SessionText() const override { return CurrentDisplayText(); }
    bool SessionMayEdit(const TcxEditChange& change) override;
    bool SessionApplyRules(const TcxEditChange& change, TcxEditOutcome& outcome) override;
    void SessionWrite(const TcxEditChange&, const TcxEditOutcome&) override {}
    void SessionChanged(const TcxEditChange& change) override;
    bool SessionValueLocked() const override { return m_editValueLockCount > 0; }
    void SessionStoreValue(const platform::Variant& value, TcxEditValueWrite write) override;

    // ---- overrides of the container
    void BorderExtent(TRect& extent) override;
    void VisibleBounds(TRect& bounds) override;
    int PainterColorState() const override;
    TcxContainerStyleClass StyleClass() const override;
    TcxContainerViewInfoClass ViewInfoClass() const override;
    TcxContainerStyleValues IgnoredStyleValues() const override { return 0xFC00; }
    bool UsesNativeTheme() override;
    bool IsBackgroundTransparent() const override { return UsesParentBackground() || IsTransparentNow(); }
    void FocusInnerControl() override;
    bool IsEmbeddedInHost() const override { return m_inPlace; }
    bool PreviewInnerControlMessage(TMessage& message) override;
    bool RecalculateAndRepaint(const TPoint& p, int button, platform::TShiftState shift, bool fromMouse) override;
    bool IsRefreshAllowed() const override;
    void AfterMouseStateRefresh() override;
    void PlaceInnerControl() override;
    void Loaded() override;

protected:
    // A stand-alone editor, or one working in place in a host.
    explicit TcxCustomEdit(QWidget* parent = nullptr, bool inPlace = false);

    void HandleFocusChange() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void Click() override;
    void DblClick() override;
    void Paint() override;
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, platform::TOperation operation) override;
    bool ControlEvent(QEvent* event) override;

private:
    // What the user typed since entering passed validation (true), or needs it again (false).
    void MarkValidated(bool value);
    void ExecuteClipboardCommand(unsigned command);
    unsigned ClipboardCommandOfKey(std::uint16_t key, platform::TShiftState shift) const;
    bool ClaimsShortcut(std::uint16_t key, platform::TShiftState shift);
    void ComputeAutoSize(int& width, int& height);
    void DoubleClickTimerFired();
    bool ShowHintAt(QHelpEvent& help);

    std::unique_ptr<TcxCustomEditProperties> m_properties;
    std::unique_ptr<TcxEditDataBinding> m_dataBinding;
    std::unique_ptr<TcxTimer> m_doubleClickTimer;
    std::unique_ptr<TcxEditSession> m_session;
    TcxEditRepositoryItem* m_repositoryItem = nullptr;
    IcxCustomInnerEdit* m_innerEdit = nullptr;
    TcxCustomEditData* m_editData = nullptr;
    platform::Variant m_editValue = platform::Variant::Null();
    TcxEditValueState m_valueState = TcxEditValueState::evsUnmodified;
    std::vector<TcxEditValueState> m_savedModifiedStates;
    int m_anchorX = INT_MAX;
    int m_anchorY = INT_MAX;
    int m_capturedButton = -1;
    int m_clickLockCount = 0;
    int m_editValueLockCount = 0;
    int m_validationSuppressCount = 0;
    int m_changeEventsLockCount = 0;
    // The value's state lives in m_valueState and the session (its road, what Escape restores);
    // what is left are independent facts, each with its own lifetime:
    // the two events held back while change events are locked, one each;
    bool m_changePending = false;
    bool m_editValueChangePending = false;
    // settings and the way the editor works (fixed at creation);
    bool m_autoSize = true;
    bool m_transparentView = false;
    bool m_inPlace = false;
    // the editor holds the focus in the active window;
    bool m_focused = false;
    // Escape restored the value: the Escape character that follows is swallowed (until the next key);
    bool m_valueResetting = false;
    // the first auto-size after loading keeps the anchors;
    bool m_firstSetSize = false;
    // between BeginPosting and EndPosting;
    bool m_posting = false;
    // scoped guards of focus handling: the focus moves back for a validation error (no enter or
    // exit logic runs), and the exit sequence runs (the platform gives the focus back itself).
    bool m_validateErrorProcessing = false;
    bool m_exiting = false;
    // a refresh repaints only what its calculation changed.
    bool m_repaintsChangesOnly = false;
};


// The mouse-wheel cursor's number in the screen's cursor table.
constexpr platform::TCursor crcxEditMouseWheel = 4101;

// Start-up: the mouse-wheel cursor, the shared edit style controller (the default controller of
// every container style), the filter texts through the localizer. Finalization frees the
// registry of properties classes, the default repository and the shared controller.
platform::TUnitInitialization cxEditUnit();

}  // namespace cx
