// The data provider: the editing state of one record and the data-source side of a controller,
// and the application's own record source (handles, values, keys).
//
// Record handles of an external source are pointer-sized; the record holding a handle is found
// through an index that is rebuilt after records are added or removed.
#pragma once

#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxVariants.h"

#include "platform/Classes.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

namespace cx {

// The application's record source. Every call from a provider first makes it the current one.
class TcxExternalDataSource : public TObject {
public:
    // The base source holds no records: every hook below answers an empty value, false or handle
    // 0, or does nothing, so a derived source overrides only what it supports.
    TcxExternalDataSource() = default;
    ~TcxExternalDataSource() override;
    // Copying is deleted because the source keeps the current, second and attached provider
    // pointers; a copy would hold a second list of the same providers.
    TcxExternalDataSource(const TcxExternalDataSource&) = delete;
    TcxExternalDataSource& operator=(const TcxExternalDataSource&) = delete;

    virtual TcxRecordHandle AddSourceRecord() { return 0; }
    virtual void SortSourceRecords() {}
    virtual void RemoveSourceRecord(TcxRecordHandle handle) {}
    // Unlike the other reads this one takes a record index, not a record handle, plus the index of
    // the detail relation.
    virtual bool ChildrenExist(int recordIndex, int relationIndex) { return false; }
    virtual QString ReadItemText(TcxRecordHandle handle, TcxItemHandle item) { return QString(); }
    // A pointer to the value as the field's value type resolves it (QString for texts, the
    // scalar otherwise); false when the value is absent (counted as Null).
    virtual bool ReadRawValue(TcxRecordHandle handle, TcxItemHandle item, const void*& value) { return false; }
    // By default an item's handle is its position, so position 3 yields handle 3; a source with
    // other item identifiers maps them here.
    virtual TcxItemHandle ItemHandleAt(int itemPosition) { return itemPosition; }
    virtual bool SupportsInsertBefore() { return false; }
    // Paired with SuppliesRecordKeys, which the base answers false; a source that supplies keys
    // overrides both.
    virtual Variant ReadRecordKey(TcxRecordHandle handle) { return Variant::Null(); }
    virtual Variant ReadItemValue(TcxRecordHandle handle, TcxItemHandle item) { return Variant::Null(); }
    // Paired with SupportsInsertBefore, which the base answers false, so a source that inserts in
    // place overrides both.
    virtual TcxRecordHandle InsertSourceRecordBefore(TcxRecordHandle before) { return 0; }
    virtual bool SortsItself() { return false; }
    // These capability queries all answer false in the base, so a plain source sorts nothing
    // itself, compares nothing by raw values and has no compare function.
    virtual bool ComparesByRawValues() { return false; }
    virtual bool HasCompareFunction() { return false; }
    virtual bool SuppliesRecordKeys() { return false; }
    // Calls the current provider's RegisterRecordHandle once per record.
    virtual void LoadHandles() {}
    // Answers below zero, zero or above zero like a usual compare; the base calls every pair
    // equal.
    virtual int CompareSourceRecords(TcxRecordHandle a, TcxRecordHandle b, TcxItemHandle item) { return 0; }
    virtual void ResizeSource(int count) {}
    virtual void StoreItemValue(TcxRecordHandle handle, TcxItemHandle item, const Variant& value) {}

    TcxCustomDataProvider* CurrentProvider() const { return m_current; }
    TcxCustomDataProvider* SecondProvider() const { return m_second; }
    // Stores the pointer as given; passing nullptr clears the second reference that
    // CallingController falls back on.
    void SetSecondProvider(TcxCustomDataProvider* provider) { m_second = provider; }
    // The controller of the calling provider, else of the second reference.
    TcxCustomDataController* CallingController() const;
    int ProviderCount() const { return int(m_providers.size()); }
    // The providers bound to the source; a provider that calls the source makes itself the current one.
    void AttachProvider(TcxCustomDataProvider* provider) { m_providers.push_back(provider); }
    void DetachProvider(TcxCustomDataProvider* provider);
    // Only stores the pointer; it does not check that the provider was attached.
    void MakeCurrent(TcxCustomDataProvider* provider) { m_current = provider; }

private:
    TcxCustomDataProvider* m_current = nullptr;
    TcxCustomDataProvider* m_second = nullptr;
    // Attach order is kept, and AttachProvider does not check for duplicates, so a provider
    // attached twice is listed twice.
    std::vector<TcxCustomDataProvider*> m_providers;
};

// ---- provider -------------------------------------------------------------------------------------------

class TcxCustomDataProvider : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxCustomDataProvider>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxCustomDataProvider, TObject)

public:
    explicit TcxCustomDataProvider(TcxCustomDataController* controller);  // CreateForController
    ~TcxCustomDataProvider() override;
    TcxCustomDataProvider(const TcxCustomDataProvider&) = delete;
    TcxCustomDataProvider& operator=(const TcxCustomDataProvider&) = delete;

    virtual void SortInCustomDataSource();
    virtual bool AcceptsCustomDataSource() { return true; }
    virtual bool IsCustomDataSourceSorting();
    virtual bool IsGridMode() { return false; }
    virtual bool IsActive() { return false; }
    virtual bool IsOtherProviderInserting() { return false; }
    virtual bool ProvidesRecordIds();
    virtual bool IsCursorSynchronized() { return false; }
    // Data counts as available as soon as a source is bound, whatever the source holds.
    virtual bool IsDataAvailable() { return m_source != nullptr; }
    virtual bool AreFieldsAvailable() { return false; }
    virtual bool IsAtFirst() { return true; }
    virtual bool IsChanging() { return m_changing; }
    // Editing is marked only by the editing record index; cxNoEditRecord means no record is being
    // edited.
    virtual bool IsEditing() { return m_editingRecord != cxNoEditRecord; }
    virtual bool IsAtLast() { return true; }
    virtual bool IsInGridModeUpdate() { return false; }
    // Both conditions are needed, so an m_inserting flag still set after editing ends is ignored.
    virtual bool IsInserting() { return IsEditing() && m_inserting; }
    virtual bool IsRecordModified() { return m_modified; }
    // Read-only, CanAppend and CanInsert all follow CanModify, so overriding CanModify changes all
    // three at once.
    virtual bool IsReadOnly() { return !CanModify(); }
    virtual void CorrectRecordIndex(int recordIndex) {}
    // Moving to the first record also clears the fields-recreated mark set through
    // SetFieldsRecreated.
    virtual void MoveFirst() { m_fieldsRecreated = false; }
    virtual void MovePrior() {}
    virtual void MoveNext() {}
    virtual void MoveLast() {}
    virtual void MoveByDistance(int distance) {}
    virtual void ScrollByDistance(int distance) {}
    virtual void SavePosition() {}
    virtual void RestorePosition() {}
    virtual bool CanAppend() { return CanModify(); }
    virtual bool CanDelete();
    virtual bool StartEditing(int recordIndex);
    virtual bool CanInsert() { return CanModify(); }
    virtual bool CanModify() { return true; }
    // Append and Insert both go through AddNewRecord and differ only in its flag: true appends,
    // false inserts.
    virtual void Append() { AddNewRecord(true); }
    virtual void Cancel();
    virtual void UpdateEditedValues();
    virtual void DeleteFocusedRecord();
    virtual void DeleteRecordList(const std::vector<int>& records);
    virtual void DeleteSelectedRecords();
    // Edit goes through EnterEditState to BeginEditing, so a subclass can hook either layer.
    virtual void Edit() { EnterEditState(); }
    virtual Variant ReadEditValue(int recordIndex, TcxCustomDataField* field, int valueKind);
    virtual void Insert() { AddNewRecord(false); }
    virtual void Post(bool force);
    virtual void ApplyEditorChanges();
    virtual bool WriteEditValue(int recordIndex, TcxCustomDataField* field, int valueKind, const Variant& value);
    virtual int FindNearestRecord();
    virtual void ResetNearestRecord();
    virtual void AssignItemValue(int recordIndex, TcxCustomDataField* field, const Variant& value);
    virtual void InitializeInsertedRecord(int recordIndex, const std::vector<Variant>& groupingValues);
    virtual void BeginEditing();
    virtual void AddNewRecord(bool append);
    // The changing and modified flags are set and cleared only through these four virtuals, so a
    // subclass that overrides one should override its partner.
    virtual void ClearChanging() { m_changing = false; }
    virtual void FinishEditing();
    virtual void ClearModified() { m_modified = false; }
    virtual void MarkChanging() { m_changing = true; }
    virtual void EnterEditState() { BeginEditing(); }
    virtual void MarkModified() { m_modified = true; }
    // The locate and freeze counters nest: two EnterLocate calls need two LeaveLocate calls before
    // LocateCount is back to 0.
    virtual void EnterLocate() { ++m_locateCount; }
    virtual void LeaveLocate() { --m_locateCount; }
    virtual void FreezeUpdates() { ++m_freezeCount; }
    virtual void UnfreezeUpdates() { --m_freezeCount; }
    virtual int AppendSourceRecord();
    virtual void DeleteSourceRecord(int recordIndex);
    virtual bool HasDetailChildren(int recordIndex, int relationIndex);
    virtual QString SourceDisplayText(int recordIndex, TcxCustomDataField* field);
    // The record buffer reads answer an empty text and Null in the base.
    virtual QString BufferDisplayText(int recordIndex, TcxCustomDataField* field) { return QString(); }
    virtual Variant BufferValue(int recordIndex, TcxCustomDataField* field) { return Variant::Null(); }
    virtual Variant SourceRecordId(int recordIndex);
    // -1 means the provider has no cursor record.
    virtual int CursorRecordIndex() { return -1; }
    virtual Variant SourceValue(int recordIndex, TcxCustomDataField* field);
    // The reader a full load fills one store record per source record with.
    virtual std::unique_ptr<TcxValueDefReader> CreateValueDefReader();
    virtual int InsertSourceRecord(int recordIndex);
    virtual void LoadGridModeRecords() {}
    virtual int CompareRecordValues(int a, int b, TcxCustomDataField* field);
    virtual int NativeCompareRecords(int a, int b, TcxCustomDataField* field);
    virtual void WriteDisplayText(int recordIndex, TcxCustomDataField* field, const QString& text) {}
    virtual void ChangeRecordCount(int count);
    virtual void WriteSourceValue(int recordIndex, TcxCustomDataField* field, const Variant& value);
    virtual void NotifyActiveChanged(bool active);
    virtual void NotifyDataChanged(int kind, int itemIndex, int recordIndex);
    virtual void NotifyDataScrolled(int distance);
    virtual void NotifyLayoutChanged(int flag);

    // Binds the application's source; IsDataAvailable follows from the stored pointer.
    void BindExternalSource(TcxExternalDataSource* source);
    TcxExternalDataSource* ExternalSource() const { return m_source; }
    // Appends a store record holding the handle; -1 without a source.
    int RegisterRecordHandle(TcxRecordHandle handle);
    // The handle stored with a store record; RecordOfHandle is its reverse lookup.
    TcxRecordHandle RecordHandleOf(int recordIndex) const;
    // The first stored record holding the handle; -1 when none does.
    int RecordOfHandle(TcxRecordHandle handle);
    // Records were added, removed or reloaded: the handle index is rebuilt on the next lookup.
    void InvalidateHandleIndex() { m_handleIndexValid = false; }
    void LoadSourceHandles();
    // A saved copy of the record is kept in the store, and its index is what SavedRecordIndex
    // answers.
    void MakeSavedCopy(int recordIndex);
    void DropSavedCopy();
    // The store dropped its internal records: the saved copy is gone already.
    void ForgetSavedCopy() { m_savedRecord = 0; }

    TcxCustomDataController* DataController() const { return m_controller; }
    int EditingRecordIndex() const { return m_editingRecord; }
    int PreviousNeighbour() const { return m_prevNeighbour; }
    int NextNeighbour() const { return m_nextNeighbour; }
    int InsertedRecordIndex() const { return m_insertedRecord; }
    void SetInsertedRecordIndex(int index) { m_insertedRecord = index; }
    int SavedRecordIndex() const { return m_savedRecord; }
    int LocateCount() const { return m_locateCount; }
    int FreezeCount() const { return m_freezeCount; }
    // The flags below are plain state set by the controller; the provider itself changes them only
    // in MoveFirst and through the virtuals above.
    bool FreshLoad() const { return m_freshLoad; }
    void SetFreshLoad(bool value) { m_freshLoad = value; }
    bool FieldsRecreated() const { return m_fieldsRecreated; }
    void SetFieldsRecreated(bool value) { m_fieldsRecreated = value; }
    bool DataChangedLocked() const { return m_dataChangedLock; }
    bool InInserting() const { return m_inInserting; }
    void SetInInserting(bool value) { m_inInserting = value; }
    bool LoadAllNeeded() const { return m_loadAllNeeded; }
    void SetLoadAllNeeded(bool value) { m_loadAllNeeded = value; }

protected:
    // The source, made aware that this provider calls it.
    TcxExternalDataSource* Source() const;
    // Turns a field into the item handle that the source's read and write hooks take.
    TcxItemHandle ItemHandleOf(TcxCustomDataField* field) const;

    bool m_freshLoad = false;
    bool m_changing = false;
    TcxExternalDataSource* m_source = nullptr;
    bool m_dataChangedLock = false;
    TcxCustomDataController* m_controller;
    // The editing record and both neighbours start at cxNoEditRecord, so nothing is edited until
    // editing begins.
    int m_editingRecord = cxNoEditRecord;
    int m_prevNeighbour = cxNoEditRecord;
    int m_nextNeighbour = cxNoEditRecord;
    // -1 means no inserted record is known.
    int m_insertedRecord = -1;
    bool m_inUpdateData = false;
    int m_locateCount = 0;
    int m_freezeCount = 0;
    bool m_modified = false;
    bool m_fieldsRecreated = false;
    // 0 means no saved copy; ForgetSavedCopy resets it to 0 when the store has already dropped the
    // copy.
    int m_savedRecord = 0;
    bool m_inInserting = false;
    // Meaningful only while editing: IsInserting checks IsEditing first.
    bool m_inserting = false;
    bool m_loadAllNeeded = false;

private:
    // Maps a record handle to its store record index; with duplicate handles it must yield the
    // first record, as RecordOfHandle promises.
    std::unordered_map<TcxRecordHandle, int> m_handleIndex;
    // Starts false, so the index is built on the first lookup rather than at construction;
    // InvalidateHandleIndex sets it false again after records change.
    bool m_handleIndexValid = false;
};

}  // namespace cx
