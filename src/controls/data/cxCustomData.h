// The data controller: the record and row model behind every grid-like and lookup control.
//
//   TcxCustomDataController       owns the value store, the field list, the provider, the row
//                                 engine and the search; answers the owner with update notices
//   TcxCustomDataProvider         the editing state of one record and the data-source side
//   TcxExternalDataSource         the application's own record source (handles, values, keys)
//   TcxCustomDataField(List)      one column each, owning or sharing a value definition
//   TcxCustomDataRelation(List)   master-detail links; detail objects live in an internal field
//   TcxCustomDataControllerInfo   the row engine: filtered and sorted record list, groups, rows,
//                                 focus, expansion and selection, recomputed in one update pass
//
// Record indexes: 0.. stored records; negative: internal records of the store (new-item record,
// saved copy of the edited record, search records); cxNoEditRecord: the provider edits nothing.
// Record handles of an external source are pointer-sized; the record holding a handle is found
// through an index that is rebuilt after records are added or removed.
#pragma once

#include "controls/data/cxDataConsts.h"
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxDataUtils.h"
#include "controls/data/cxFilter.h"
#include "controls/data/cxVariants.h"

#include "controls/core/dxCore.h"

#include "platform/Classes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace cx {

class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;
class TcxCustomDataFieldList;
class TcxCustomDataProvider;
class TcxCustomDataRelation;
class TcxCustomDataRelationList;
class TcxDataSelection;
class TcxExternalDataSource;
class TcxSaveObject;

class EcxInvalidDataControllerOperation : public EdxException {
public:
    using EdxException::EdxException;
};

[[noreturn]] void RaiseDataControllerError(const TResStringRec& message);

// The provider's "no edit" record index (0x80000001).
inline constexpr int cxNoEditRecord = -2147483647;

using TcxRecordHandle = std::intptr_t;
using TcxItemHandle = std::intptr_t;

enum TcxDataSortOrder { soNone, soAscending, soDescending };

// ---- external data source -------------------------------------------------------------------------

// The application's record source. Every call from a provider first makes it the current one.
class TcxExternalDataSource : public TObject {
public:
    TcxExternalDataSource() = default;
    ~TcxExternalDataSource() override;
    TcxExternalDataSource(const TcxExternalDataSource&) = delete;
    TcxExternalDataSource& operator=(const TcxExternalDataSource&) = delete;

    virtual TcxRecordHandle AddSourceRecord() { return 0; }
    virtual void SortSourceRecords() {}
    virtual void RemoveSourceRecord(TcxRecordHandle handle) {}
    virtual bool ChildrenExist(int recordIndex, int relationIndex) { return false; }
    virtual QString ReadItemText(TcxRecordHandle handle, TcxItemHandle item) { return QString(); }
    // A pointer to the value as the field's value type resolves it (QString for texts, the
    // scalar otherwise); false when the value is absent (counted as Null).
    virtual bool ReadRawValue(TcxRecordHandle handle, TcxItemHandle item, const void*& value) { return false; }
    virtual TcxItemHandle ItemHandleAt(int itemPosition) { return itemPosition; }
    virtual bool SupportsInsertBefore() { return false; }
    virtual Variant ReadRecordKey(TcxRecordHandle handle) { return Variant::Null(); }
    virtual Variant ReadItemValue(TcxRecordHandle handle, TcxItemHandle item) { return Variant::Null(); }
    virtual TcxRecordHandle InsertSourceRecordBefore(TcxRecordHandle before) { return 0; }
    virtual bool SortsItself() { return false; }
    virtual bool ComparesByRawValues() { return false; }
    virtual bool HasCompareFunction() { return false; }
    virtual bool SuppliesRecordKeys() { return false; }
    // Calls the current provider's RegisterRecordHandle once per record.
    virtual void LoadHandles() {}
    virtual int CompareSourceRecords(TcxRecordHandle a, TcxRecordHandle b, TcxItemHandle item) { return 0; }
    virtual void ResizeSource(int count) {}
    virtual void StoreItemValue(TcxRecordHandle handle, TcxItemHandle item, const Variant& value) {}

    TcxCustomDataProvider* CurrentProvider() const { return m_current; }
    TcxCustomDataProvider* SecondProvider() const { return m_second; }
    void SetSecondProvider(TcxCustomDataProvider* provider) { m_second = provider; }
    // The controller of the calling provider, else of the second reference.
    TcxCustomDataController* CallingController() const;
    int ProviderCount() const { return int(m_providers.size()); }
    // The providers bound to the source; a provider that calls the source makes itself the current one.
    void AttachProvider(TcxCustomDataProvider* provider) { m_providers.push_back(provider); }
    void DetachProvider(TcxCustomDataProvider* provider);
    void MakeCurrent(TcxCustomDataProvider* provider) { m_current = provider; }

private:
    TcxCustomDataProvider* m_current = nullptr;
    TcxCustomDataProvider* m_second = nullptr;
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
    virtual bool IsDataAvailable() { return m_source != nullptr; }
    virtual bool AreFieldsAvailable() { return false; }
    virtual bool IsAtFirst() { return true; }
    virtual bool IsChanging() { return m_changing; }
    virtual bool IsEditing() { return m_editingRecord != cxNoEditRecord; }
    virtual bool IsAtLast() { return true; }
    virtual bool IsInGridModeUpdate() { return false; }
    virtual bool IsInserting() { return IsEditing() && m_inserting; }
    virtual bool IsRecordModified() { return m_modified; }
    virtual bool IsReadOnly() { return !CanModify(); }
    virtual void CorrectRecordIndex(int recordIndex) {}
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
    virtual void Append() { AddNewRecord(true); }
    virtual void Cancel();
    virtual void UpdateEditedValues();
    virtual void DeleteFocusedRecord();
    virtual void DeleteRecordList(const std::vector<int>& records);
    virtual void DeleteSelectedRecords();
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
    virtual void ClearChanging() { m_changing = false; }
    virtual void FinishEditing();
    virtual void ClearModified() { m_modified = false; }
    virtual void MarkChanging() { m_changing = true; }
    virtual void EnterEditState() { BeginEditing(); }
    virtual void MarkModified() { m_modified = true; }
    virtual void EnterLocate() { ++m_locateCount; }
    virtual void LeaveLocate() { --m_locateCount; }
    virtual void FreezeUpdates() { ++m_freezeCount; }
    virtual void UnfreezeUpdates() { --m_freezeCount; }
    virtual int AppendSourceRecord();
    virtual void DeleteSourceRecord(int recordIndex);
    virtual bool HasDetailChildren(int recordIndex, int relationIndex);
    virtual QString SourceDisplayText(int recordIndex, TcxCustomDataField* field);
    virtual QString BufferDisplayText(int recordIndex, TcxCustomDataField* field) { return QString(); }
    virtual Variant BufferValue(int recordIndex, TcxCustomDataField* field) { return Variant::Null(); }
    virtual Variant SourceRecordId(int recordIndex);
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

    void BindExternalSource(TcxExternalDataSource* source);
    TcxExternalDataSource* ExternalSource() const { return m_source; }
    // Appends a store record holding the handle; -1 without a source.
    int RegisterRecordHandle(TcxRecordHandle handle);
    TcxRecordHandle RecordHandleOf(int recordIndex) const;
    // The first stored record holding the handle; -1 when none does.
    int RecordOfHandle(TcxRecordHandle handle);
    // Records were added, removed or reloaded: the handle index is rebuilt on the next lookup.
    void InvalidateHandleIndex() { m_handleIndexValid = false; }
    void LoadSourceHandles();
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
    TcxItemHandle ItemHandleOf(TcxCustomDataField* field) const;

    bool m_freshLoad = false;
    bool m_changing = false;
    TcxExternalDataSource* m_source = nullptr;
    bool m_dataChangedLock = false;
    TcxCustomDataController* m_controller;
    int m_editingRecord = cxNoEditRecord;
    int m_prevNeighbour = cxNoEditRecord;
    int m_nextNeighbour = cxNoEditRecord;
    int m_insertedRecord = -1;
    bool m_inUpdateData = false;
    int m_locateCount = 0;
    int m_freezeCount = 0;
    bool m_modified = false;
    bool m_fieldsRecreated = false;
    int m_savedRecord = 0;
    bool m_inInserting = false;
    bool m_inserting = false;
    bool m_loadAllNeeded = false;

private:
    std::unordered_map<TcxRecordHandle, int> m_handleIndex;
    bool m_handleIndexValid = false;
};

// ---- fields ---------------------------------------------------------------------------------------------------

class TcxCustomDataField : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxCustomDataField>(TcxCustomDataFieldList*)>;
    PLATFORM_CLASS(TcxCustomDataField, TObject)

public:
    explicit TcxCustomDataField(TcxCustomDataFieldList* list);  // CreateInList
    ~TcxCustomDataField() override;
    TcxCustomDataField(const TcxCustomDataField&) = delete;
    TcxCustomDataField& operator=(const TcxCustomDataField&) = delete;

    virtual void TakeOverValueDef(TcxCustomDataField* source);
    virtual void ComponentRemoved(platform::TComponent* component) {}
    virtual bool CanModifyValue(bool itemAllowsEditing);
    virtual bool IsUnbound() const { return false; }
    virtual bool IsInternal() const { return m_internal; }

    TcxCustomDataFieldList* FieldList() const { return m_list; }
    TcxCustomDataController* DataController() const;
    int PositionInList() const;
    TObject* Item() const { return m_item; }
    void SetItem(TObject* item) { m_item = item; }
    TcxCustomDataField* ReferenceField() const { return m_reference; }
    // The end of the reference chain's value definition, value type and text-stored flag.
    TcxValueDef* EffectiveValueDef() const;
    TcxValueTypeClass EffectiveValueTypeClass() const;
    bool IsTextStored() const;
    void LinkToReferenceField(TcxCustomDataField* field);
    void ChangeValueTypeClass(TcxValueTypeClass valueType);
    void ChangeTextStored(bool value);
    void ChangeIsInternal(bool value);
    void MoveToPosition(int index);
    std::uint8_t ItemOption() const { return m_itemOption; }
    void SetItemOption(std::uint8_t value) { m_itemOption = value; }
    // -1 stored values, 1 values read through the controller, 2 display texts; 0 outside a pass.
    int ComparisonMode() const { return m_comparisonMode; }
    void SetComparisonMode(int mode) { m_comparisonMode = mode; }
    bool RefreshedMark() const { return m_refreshed; }
    void SetRefreshedMark(bool value) { m_refreshed = value; }
    // Frees the value definition it owns (before the field goes).
    void ReleaseValueDef();

private:
    void BeginRecreate();
    void EndRecreate();
    TcxCustomDataField* ChainEnd() const;

    TcxCustomDataFieldList* m_list;
    bool m_internal = false;
    TObject* m_item = nullptr;
    int m_recreateLock = 0;
    std::uint8_t m_itemOption = 0;
    int m_comparisonMode = 0;
    bool m_refreshed = false;
    TcxCustomDataField* m_reference = nullptr;
    bool m_textStored = false;
    TcxValueDef* m_valueDef = nullptr;  // owned through the store's definition list
    TcxValueTypeClass m_valueType = nullptr;
};

class TcxCustomDataFieldList : public TObject {
public:
    explicit TcxCustomDataFieldList(TcxCustomDataController* controller);  // CreateInList
    ~TcxCustomDataFieldList() override;
    TcxCustomDataFieldList(const TcxCustomDataFieldList&) = delete;
    TcxCustomDataFieldList& operator=(const TcxCustomDataFieldList&) = delete;

    virtual void ComponentRemoved(platform::TComponent* component);

    TcxCustomDataController* DataController() const { return m_controller; }
    int FieldCount() const { return int(m_items.size()); }
    TcxCustomDataField* FieldAt(int index) const { return m_items.at(std::size_t(index)).get(); }
    TcxCustomDataField* FieldByItem(const TObject* item) const;
    int IndexOf(const TcxCustomDataField* field) const;
    TcxCustomDataField* AddField(std::unique_ptr<TcxCustomDataField> field);
    // Re-points the fields that referred to it, takes it out of the list, tells the controller
    // and frees it.
    void RemoveField(TcxCustomDataField* field);
    // From the last to the first.
    void ClearFields();
    int ItemFieldCount() const { return FieldCount() - m_internalCount; }
    int InternalCount() const { return m_internalCount; }
    bool FieldDestroyed() const { return m_fieldDestroyed; }
    void SetFieldDestroyed(bool value) { m_fieldDestroyed = value; }
    void RecountInternal();
    void MoveField(TcxCustomDataField* field, int index);

private:
    TcxCustomDataController* m_controller;
    bool m_fieldDestroyed = false;
    int m_internalCount = 0;
    std::vector<std::unique_ptr<TcxCustomDataField>> m_items;
};

// ---- relations and detail objects -------------------------------------------------------------------------------

class TcxDetailInfoObject : public TObject {
public:
    std::unique_ptr<TObject> LinkObject;
    bool Flag = false;
    bool Changed = false;
};

class TcxDetailObject : public TObject {
public:
    int ActiveRelationIndex = -1;
    std::vector<std::unique_ptr<TcxDetailInfoObject>> InfoObjects;
    bool Expanded = false;

    bool HasLinkObject(int relationIndex) const;
    TObject* LinkObjectAt(int relationIndex) const;
    // Grows the info list and creates the info object on first use.
    void StoreLinkObject(int relationIndex, std::unique_ptr<TObject> link);
    // -1: every relation. True when something was freed.
    bool ClearLinkObjects(int relationIndex);
};

class TcxCustomDataRelation : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxCustomDataRelation>(TcxCustomDataRelationList*, TObject*)>;
    PLATFORM_CLASS(TcxCustomDataRelation, TObject)

public:
    TcxCustomDataRelation(TcxCustomDataRelationList* list, TObject* item);  // CreateInList
    ~TcxCustomDataRelation() override;
    TcxCustomDataRelation(const TcxCustomDataRelation&) = delete;
    TcxCustomDataRelation& operator=(const TcxCustomDataRelation&) = delete;

    virtual void DataFieldRemoved(TcxCustomDataField* field) {}
    virtual void RelationChanged() {}

    TcxCustomDataController* DetailDataController() const { return m_detail; }
    void SetDetailDataController(TcxCustomDataController* controller) { m_detail = controller; }
    TObject* Item() const { return m_item; }
    TcxCustomDataRelationList* RelationList() const { return m_list; }
    int Index() const;

private:
    TcxCustomDataController* m_detail = nullptr;
    TObject* m_item;
    TcxCustomDataRelationList* m_list;
};

class TcxCustomDataRelationList : public TObject {
public:
    explicit TcxCustomDataRelationList(TcxCustomDataController* controller);
    ~TcxCustomDataRelationList() override;
    TcxCustomDataRelationList(const TcxCustomDataRelationList&) = delete;
    TcxCustomDataRelationList& operator=(const TcxCustomDataRelationList&) = delete;

    TcxCustomDataController* DataController() const { return m_controller; }
    int RelationCount() const { return int(m_items.size()); }
    TcxCustomDataRelation* RelationAt(int index) const { return m_items.at(std::size_t(index)).get(); }
    TcxCustomDataRelation* RelationByItem(const TObject* item) const;
    int IndexOf(const TcxCustomDataRelation* relation) const;
    // A relation of the controller's DataRelationClass for the item, added to the list.
    TcxCustomDataRelation* AddRelation(TObject* item);
    void RemoveRelation(TcxCustomDataRelation* relation);
    void ClearRelations();
    TcxCustomDataField* DetailField() const { return m_detailField; }
    // Get or create, normalized against the pattern's relations; nullptr when none applies.
    TcxDetailObject* DetailObjectOf(int recordIndex);
    TcxDetailObject* ReadDetailObject(int recordIndex) const;
    bool HasDetailLink(int recordIndex, int relationIndex) const;
    bool ClearDetailLinks(int recordIndex, int relationIndex);
    void FieldRemoved(TcxCustomDataField* field);
    // A relation was added, removed or changed (nullptr: the list): the detail field follows and
    // the controller hears of it; nothing while the list is being cleared.
    void Update(TcxCustomDataRelation* relation);

private:
    void DropDetailObject(int recordIndex);
    TcxCustomDataController* m_controller;
    TcxCustomDataField* m_detailField = nullptr;
    std::vector<std::unique_ptr<TcxCustomDataRelation>> m_items;
    int m_lockCount = 0;
};

// ---- update notices ------------------------------------------------------------------------------------------

class TcxUpdateControlInfo : public TObject {};

class TcxDataChangedInfo : public TcxUpdateControlInfo {
public:
    TcxDataChangedInfo(int kind, int itemIndex, int recordIndex) : Kind(kind), ItemIndex(itemIndex), RecordIndex(recordIndex) {}
    int Kind;
    int ItemIndex;
    int RecordIndex;
};
class TcxLayoutChangedInfo : public TcxUpdateControlInfo {};
class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
public:
    explicit TcxUpdateRecordInfo(int recordIndex) : RecordIndex(recordIndex) {}
    int RecordIndex;
};
class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
public:
    TcxFocusedRowChangedInfo(int row, int prevRow) : FocusedRowIndex(row), PrevFocusedRowIndex(prevRow) {}
    int FocusedRowIndex;
    int PrevFocusedRowIndex;
};
class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
public:
    TcxFocusedRecordChangedInfo(int record, int prevRecord, int row, int prevRow, bool newItemRowChanged)
        : FocusedRecordIndex(record), PrevFocusedRecordIndex(prevRecord), FocusedRowIndex(row), PrevFocusedRowIndex(prevRow),
          NewItemRowFocusingChanged(newItemRowChanged) {}
    int FocusedRecordIndex;
    int PrevFocusedRecordIndex;
    int FocusedRowIndex;
    int PrevFocusedRowIndex;
    bool NewItemRowFocusingChanged;
};
class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
public:
    std::vector<int> RowIndexes;  // empty: every row
};
class TcxSearchChangedInfo : public TcxUpdateControlInfo {};
class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {};
class TcxGroupingChangingInfo : public TcxUpdateControlInfo {};

// Data change kinds.
enum : int { dckItem = 0, dckRecord = 1, dckInserted = 2, dckDeleted = 3, dckAll = 4 };

// ---- row engine ---------------------------------------------------------------------------------------------

struct TcxDataSortInfo {
    TcxCustomDataField* Field;
    TcxDataSortOrder SortOrder;
};

class TcxSortingFieldList : public TObject {
public:
    virtual ~TcxSortingFieldList() override = default;
    // A present field takes the order (soNone removes it); an absent one is appended.
    virtual void ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder order);
    int Count() const { return int(m_items.size()); }
    const TcxDataSortInfo& Items(int index) const { return m_items.at(std::size_t(index)); }
    int IndexOfField(const TcxCustomDataField* field) const;
    TcxDataSortOrder SortOrderOf(const TcxCustomDataField* field) const;
    void Clear();
    void Delete(int index);
    void Append(TcxCustomDataField* field, TcxDataSortOrder order);
    void SetSortOrderAt(int index, TcxDataSortOrder order) { m_items.at(std::size_t(index)).SortOrder = order; }
    std::function<void()> OnChanged;

protected:
    void Changed()
    {
        if (OnChanged) OnChanged();
    }
    std::vector<TcxDataSortInfo> m_items;
};

// soNone counts as soAscending: a grouping field always sorts.
class TcxGroupingFieldList : public TcxSortingFieldList {
public:
    void ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder order) override;
    // Takes the field out of the grouping.
    void RemoveField(TcxCustomDataField* field);
};

struct TcxDataGroupInfo {
    int RowIndex = 0;
    bool Expanded = false;
    int Level = 0;
    int FirstIndex = 0;
    int LastIndex = 0;
    Variant SummaryValues;
};

class TcxDataGroups : public TObject {
public:
    int Count() const { return int(m_items.size()); }
    TcxDataGroupInfo& Items(int index) { return m_items.at(std::size_t(index)); }
    const TcxDataGroupInfo& Items(int index) const { return m_items.at(std::size_t(index)); }
    int LevelCount() const { return int(m_fields.size()); }
    TcxCustomDataField* FieldAt(int level) const { return m_fields.at(std::size_t(level)); }
    void Clear();

    // -1: the top-level groups; a deepest group: its records; else its direct sub-groups.
    int ChildCount(int group) const;
    int ChildGroup(int group, int index) const;
    int ChildRecordPosition(int group, int index) const;
    int FirstRecordPosition(int group) const;
    int LastRecordPosition(int group) const;
    int RecordCountOf(int group) const;
    int GroupOfRow(int row) const;
    int GroupOfRowAtLevel(int row, int level) const;
    int LevelOf(int group) const { return Items(group).Level; }
    // The group shown at the row; false with the group before it in nearest.
    bool FindGroupByRow(int row, int& group) const;
    // The group of the level holding the list position; -1 when none.
    int GroupOfRecordPosition(int position, int level) const;
    int ParentOf(int group) const;
    bool IsGroupVisible(int group) const;
    // Expands every ancestor and, with expandItself, the group; true when something changed.
    bool MakeGroupVisible(int group, bool expandItself);
    void ExpandAllGroups(bool expand);
    int GroupRowCount() const { return m_rowCount; }
    void Renumber();

    // Building the groups of a pass: the grouping fields, then every group in list order.
    const std::vector<TcxCustomDataField*>& LevelFields() const { return m_fields; }
    void SetLevelFields(std::vector<TcxCustomDataField*> fields) { m_fields = std::move(fields); }
    // Appends a group under the parent group (-1 at level 0); answers its index.
    int AddGroup(TcxDataGroupInfo group, int parent);

private:
    std::vector<TcxCustomDataField*> m_fields;
    std::vector<TcxDataGroupInfo> m_items;
    std::vector<int> m_parents;  // the enclosing group of each group, -1 at level 0
    std::vector<int> m_deepest;  // the deepest-level groups in list order
    int m_rowCount = 0;
};

struct TcxDataFocusingInfo {
    bool Changed = false;
    int Level = -1;
    bool PrevNewItemRowFocused = false;
    int PrevRecordIndex = -1;
    int RecordIndex = -1;
    int RowIndex = -1;
};

struct TcxDataExpandingInfo {
    int Level;
    Variant Value;
    int State;  // bit 0 expanded, bit 1 selected
};

struct TcxDataSelectionEntry {
    int Level;        // -1 for a group row
    int RecordIndex;  // a group row: its group index
    int RowIndex;
};

class TcxDataSelection : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxDataSelection>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxDataSelection, TObject)

public:
    explicit TcxDataSelection(TcxCustomDataController* controller) : m_controller(controller) {}

    virtual void ClearAnchor() { m_anchor = -1; }
    virtual void InsertEntry(int index, int rowIndex, int level, int recordIndex);
    virtual void RemoveAllEntries();
    virtual void DeleteEntry(int index);
    virtual void ResizeEntries(int count);
    virtual void InsertEntryAndSignal(int index, int rowIndex, int level, int recordIndex);
    virtual bool FindRowIndex(int rowIndex, int& position) const;

    void DeleteEntryAndSignal(int index);
    void SignalChanged()
    {
        if (OnChanged) OnChanged();
    }
    int EntryCount() const { return int(m_entries.size()); }
    const TcxDataSelectionEntry& Entry(int index) const { return m_entries.at(std::size_t(index)); }
    // An entry to change: the record and group lookups are made again on their next use.
    TcxDataSelectionEntry& Entry(int index)
    {
        m_lookupStale = true;
        return m_entries.at(std::size_t(index));
    }
    // Whether a record row, or the row of a group, is selected: a binary search, not a walk through
    // the entries, which stay in row order.
    bool ContainsRecord(int recordIndex) const;
    bool ContainsGroup(int groupIndex) const;
    void SortByRow();
    int AnchorRowIndex() const { return m_anchor; }
    void SetAnchorRowIndex(int row) { m_anchor = row; }
    TcxCustomDataController* DataController() const { return m_controller; }
    std::function<void()> OnChanged;

private:
    // Sorts the selected records' and groups' indexes again when the entries changed since.
    void RefreshLookup() const;

    int m_anchor = -1;
    TcxCustomDataController* m_controller;
    std::vector<TcxDataSelectionEntry> m_entries;
    mutable std::vector<int> m_selectedRecords, m_selectedGroups;
    mutable bool m_lookupStale = false;
};

struct TcxRowInfo {
    bool Expanded = false;
    int Level = 0;
    int RecordIndex = -1;
    int GroupIndex = -1;  // -1 for a data row
    int RowIndex = -1;
};

class TcxCustomDataControllerInfo : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxCustomDataControllerInfo>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxCustomDataControllerInfo, TObject)

public:
    // Change mask bits.
    enum : std::uint16_t {
        dcicRecords = 0x0001, dcicGrouping = 0x0002, dcicSorting = 0x0004, dcicFocusedRow = 0x0008,
        dcicLayout = 0x0010, dcicExpanding = 0x0020, dcicResetFocusedRecord = 0x0040, dcicSelection = 0x0080,
        dcicSummary = 0x0100, dcicFocusedRecord = 0x0200,
    };

    explicit TcxCustomDataControllerInfo(TcxCustomDataController* controller);  // CreateForController
    ~TcxCustomDataControllerInfo() override;
    TcxCustomDataControllerInfo(const TcxCustomDataControllerInfo&) = delete;
    TcxCustomDataControllerInfo& operator=(const TcxCustomDataControllerInfo&) = delete;

    virtual void ValidateSelection();
    virtual void RunUpdatePass();

    void BeginUpdate() { ++m_lockCount; }
    void EndUpdate();
    bool IsLocked() const { return m_lockCount > 0; }
    void ProcessPendingChanges();
    void RecordsChanged();
    void ResolveFocus();
    void SummaryChanged(bool flag);
    void LayoutChanged();
    void ExpansionChanged();
    // Saves group expansion and selection with both state bits before the records are replaced;
    // the next pass restores from them instead of saving anew.
    void SaveAllStates();
    void FocusedRecordChanged(bool flag);
    void FieldRemoved(TcxCustomDataField* field);
    void FieldChanged(TcxCustomDataField* field);
    void ChangeSortOrder(TcxCustomDataField* field, TcxDataSortOrder order);
    void ClearSorting(bool keepGrouped);
    bool InCalculation() const { return m_inCalculation; }
    std::uint16_t ChangeMask() const { return m_mask; }
    // Group states saved ahead of a pass (SaveAllStates) and not restored yet.
    bool StatesKept() const { return m_statesKept; }
    // Saved states whose pass did not run are dropped.
    void DropKeptStates();
    // The store is reloaded from a source whose old records cannot be read any more.
    void MarkRecordsReplaced() { m_recordsReplaced = true; }
    // Stored records at or after `from` moved by delta; a deleted one is forgotten.
    void RecordsShifted(int from, int delta);
    void SortingListChanged();
    // Inside ChangeFocus; inside its query whether the record may become current.
    bool IsChangingFocus() const { return m_focusingFlag; }
    bool IsQueryingFocus() const { return m_focusQuery; }

    TcxSortingFieldList& SortingFieldList() { return m_sorting; }
    TcxGroupingFieldList& GroupingFieldList() { return m_grouping; }
    const TcxSortingFieldList& TotalSortingFieldList() const { return m_totalSorting; }
    TcxDataGroups& DataGroups() { return m_groups; }
    const TcxDataGroups& DataGroups() const { return m_groups; }
    TcxDataSelection& Selection() { return *m_selection; }
    const TcxDataFocusingInfo& FocusingInfo() const { return m_focusing; }
    TcxDataFocusingInfo& FocusingInfo() { return m_focusing; }
    TcxDataFocusingInfo& PrevFocusingInfo() { return m_prevFocusing; }

    // Rows.
    int RowCount() const;
    TcxRowInfo RowInfo(int row) const;
    int RowOfRecord(int recordIndex, bool makeVisible);
    int FocusedRowIndex() const { return m_focusing.RowIndex; }
    int FocusedRecordIndex() const;
    void ValidateRowIndex(int row) const;
    bool IsGroupRow(int row) const;

    // The record list.
    int RecordCount() const { return int(m_records.size()); }
    int RecordAt(int position) const { return m_records.at(std::size_t(position)); }
    const std::vector<int>& RecordList() const { return m_records; }
    // The list position of a stored record, -1 when filtered out (an index kept per pass).
    int PositionOf(int recordIndex) const;

    // Selection.
    int SelectedCount() const { return m_selection->EntryCount(); }
    int SelectedRow(int index) const { return m_selection->Entry(index).RowIndex; }
    bool IsRowSelected(int row) const;
    bool IsRecordSelected(int recordIndex) const;
    void ChangeRowSelection(int row, bool select);
    void ClearSelection();
    bool SummaryCountsSelectedRecords() const;
    // The summary options do not count selected records and a grouping level has a summary item
    // that orders its groups.
    bool GroupsSortedBySummary() const;

    // Focus.
    void ChangeFocus(int row, bool forced);
    void FocusRowAfterReset(int row);
    void FocusRowInBatch(int row);

    // Expansion of the group at a row.
    void ChangeExpanding(int row, bool expand, bool recursive);
    void ExpandAll(bool expand);

    // The comparisons of one pass.
    // With takeKeys, the stored values of the entries are taken out for the compares of a pass.
    void PrepareComparisonModes(const TcxSortingFieldList& list, bool takeKeys = false);
    void ResetComparisonModes(const TcxSortingFieldList& list);
    int CompareForSort(int a, int b) const;
    int CompareForGroup(int a, int b, int level) const;

private:
    void GroupingListChanged();
    void SelectionChanged();
    void SyncGroupingOrders();
    void DropExpandingInfosOf(TcxCustomDataField* field);
    void Filter();
    void Sort();
    void Group();
    void QuickSort(int left, int right);
    void QuickSortFastKeys(int left, int right);
    void SaveStates();
    void SaveStatesWithMask(int mask);
    void RestoreStates();
    void RestoreFocus();
    void FinishPass();
    void PublishMask();
    void RefreshSelectionRows();
    int RowOfRecordAtLevel(int recordIndex, int level, bool expand);
    void InvalidatePositions() { m_positionsValid = false; }
    void RebuildPositions() const;

    std::uint16_t m_mask = 0;
    TcxCustomDataController* m_controller;
    std::vector<int> m_records;
    TcxGroupingFieldList m_grouping;
    TcxSortingFieldList m_sorting;
    TcxSortingFieldList m_totalSorting;
    TcxDataGroups m_groups;
    std::vector<TcxCustomDataField*> m_expandingFields;
    std::vector<TcxDataExpandingInfo> m_expandingInfos;
    int m_saveMask = 0;
    bool m_statesKept = false;
    bool m_recordsReplaced = false;  // the store was reloaded: the groups' records are gone
    TcxDataFocusingInfo m_focusing;
    TcxDataFocusingInfo m_prevFocusing;
    std::unique_ptr<TcxDataSelection> m_selection;
    int m_lockCount = 0;
    bool m_inCalculation = false;
    bool m_expansionChanged = false;
    bool m_focusingFlag = false;
    bool m_focusQuery = false;
    // The keys of one sort or group pass taken out of the stored records, when every entry would
    // compare stored values: the compare then reads contiguous arrays instead of record buffers.
    // Texts are taken out as their ranks (Integer).
    struct FastKey {
        enum TKind { Integer, Real } Kind;
        bool Descending;
        std::vector<char> Null;
        std::vector<std::int64_t> Integers;
        std::vector<double> Reals;
    };
    bool PrepareFastKeys(const TcxSortingFieldList& list);
    int CompareFastKeys(int a, int b, int first, int last) const;
    std::vector<FastKey> m_fastKeys;
    int m_fastEditing = cxNoEditRecord;
    int CompareForSortSlow(int a, int b) const;
    mutable std::vector<int> m_positions;
    mutable bool m_positionsValid = false;
};

// Orders the groups by their summary values. The owning control supplies the class; the row
// engine makes one when a pass leaves the groups sorted by a summary item, asks it to sort and
// frees it.
class TcxGroupSummarySorter : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxGroupSummarySorter>(TcxCustomDataControllerInfo*)>;
    PLATFORM_CLASS(TcxGroupSummarySorter, TObject)

public:
    explicit TcxGroupSummarySorter(TcxCustomDataControllerInfo* info) : m_info(info) {}
    virtual void Sort() = 0;
    TcxCustomDataControllerInfo* Info() const { return m_info; }

protected:
    TcxCustomDataControllerInfo* m_info;
};

// The controller's public view of the groups.
class TcxDataControllerGroups : public TObject {
public:
    explicit TcxDataControllerGroups(TcxCustomDataController* controller) : m_controller(controller) {}
    std::vector<int> LoadRecordIndexes(int group) const;
    std::vector<int> LoadRecordIndexesByRowIndex(int row) const;
    int ChildCount(int group) const;
    int ChildGroup(int group, int index) const;
    int ChildRecordIndex(int group, int index) const;
    int GroupOfRow(int row) const;
    int LevelCount() const;
    int GroupingItemIndex(int level) const;
    int LevelOf(int group) const;

private:
    const TcxDataGroups& Groups() const;
    TcxCustomDataController* m_controller;
};

// Lets an operation learn whether the controller survived an event handler.
class TcxDataListenerLink {
public:
    explicit TcxDataListenerLink(TcxCustomDataController* controller);
    TcxDataListenerLink(const TcxDataListenerLink&) = delete;
    TcxDataListenerLink& operator=(const TcxDataListenerLink&) = delete;
    // nullptr once the controller is freed.
    TcxCustomDataController* DataController() const;

private:
    TcxCustomDataController* m_controller;
    std::weak_ptr<const void> m_alive;
};

// ---- filter binding ----------------------------------------------------------------------------------------

class TcxDataFilterCriteria;

// A condition linked to a data field of the criteria's controller.
class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
    PLATFORM_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;

    Variant RecordValue(int recordIndex) const override;
    QString LinkedItemCaption() const override;
    QString LinkedItemName() const override;
    // An owner's item is replaced by its field (nullptr when the controller has none).
    void ChangeLinkedItem(TObject* item) override;

    TcxCustomDataField* Field() const { return dynamic_cast<TcxCustomDataField*>(LinkedItem()); }
    // The owner's object the linked field stands for, or nullptr.
    TObject* LinkedItemObject() const;
    // The owning criteria; EInvalidCast when it is not bound to a controller.
    TcxDataFilterCriteria* DataCriteria() const;
};

// The drop-down values of one column.
class TcxDataFilterValueList : public TcxFilterValueList {
    PLATFORM_CLASS(TcxDataFilterValueList, TcxFilterValueList)
public:
    using TcxFilterValueList::TcxFilterValueList;
    // "(All)", "(Custom...)", then the column's values (of the filtered records when asked and
    // there are any), "(Blanks)" and "(NonBlanks)" as the values call for them.
    void Load(int itemIndex, bool useDisplayText = true, bool useFilteredRecords = false);
};

class TcxDataFilterCriteria : public TcxFilterCriteria {
public:
    using TClass = platform::TClassWithCreate<TcxFilterCriteria::TClass, std::unique_ptr<TcxDataFilterCriteria>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)

public:
    explicit TcxDataFilterCriteria(TcxCustomDataController* controller);  // CreateForController
    ~TcxDataFilterCriteria() override;

    virtual std::unique_ptr<TcxDataFilterValueList> NewValueList();
    virtual bool IsFiltering() const;

    void Assign(const platform::TPersistent* source) override;
    // The base's properties, "Active" when set, and the conditions as the binary "Criteria" in
    // the criteria stream, when there is something to store.
    void DefineProperties(platform::TFiler& filer) override;
    std::int32_t ItemLinkId(TObject* linkedItem) const override;
    QString ItemLinkName(TObject* linkedItem) const override;
    const TcxFilterCriteriaItem::TClass* ConditionClass() const override { return TcxDataFilterCriteriaItem::StaticClass(); }
    TObject* ItemLinkById(std::int32_t id) const override;
    TObject* ItemLinkByName(const QString& name) const override;
    const TcxFilterValueList::TClass* ValueListClass() const override { return TcxDataFilterValueList::StaticClass(); }
    void FireChanged() override;
    void TakeEvents(const TcxFilterCriteria& source) override;

    // The first condition of an item or of a field.
    TcxFilterCriteriaItem* ConditionForItem(TObject* itemOrField) const;
    bool Active() const { return m_active; }
    void SetActive(bool value);
    void FieldRemoved(TcxCustomDataField* field) { RemoveConditionsForLink(field); }
    TcxCustomDataController* DataController() const { return m_controller; }
    // Maps an owner's item to its field; a field stays as it is.
    TcxCustomDataField* FieldOfLink(TObject* itemOrField) const;

    std::function<void(TcxFilterCriteria* sender, int itemIndex, TcxDataFilterValueList* valueList)> OnGetValueList;

private:
    bool m_active = false;
    TcxCustomDataController* m_controller;
    bool m_destroying = false;
};

// The additional criteria a controller makes on request; it owns them.
class TcxDataFilterList {
public:
    ~TcxDataFilterList() { Clear(); }
    int Count() const { return int(m_items.size()); }
    TcxDataFilterCriteria* CriteriaAt(int index) const { return m_items.at(std::size_t(index)).get(); }
    bool Contains(const TcxDataFilterCriteria* criteria) const;
    TcxDataFilterCriteria* Add(std::unique_ptr<TcxDataFilterCriteria> criteria);
    // Takes the criteria out without freeing it (nullptr when absent).
    std::unique_ptr<TcxDataFilterCriteria> Extract(const TcxDataFilterCriteria* criteria);
    // From the last to the first.
    void Clear();
    void FieldRemoved(TcxCustomDataField* field);

private:
    std::vector<std::unique_ptr<TcxDataFilterCriteria>> m_items;
};

// ---- search and locate ---------------------------------------------------------------------------------------

// The incremental search of a controller; its state (field, text, searching) lives in the controller.
class TcxDataControllerSearch : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxDataControllerSearch>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxDataControllerSearch, TObject)

public:
    explicit TcxDataControllerSearch(TcxCustomDataController* controller) : m_controller(controller) {}  // CreateForController

    // Focuses the record at the list position without ending the search.
    virtual void FocusFoundRow(int position);
    // The first list position from `from` towards `to` (-1: the end in that direction) whose
    // search text begins with the text; -1 when none.
    virtual int FindInRows(int from, int to, bool forward, const QString& text);
    virtual bool Locate(int itemIndex, const QString& text);
    virtual bool LocateNext(bool forward);
    virtual void Lock() { ++m_lock; }
    virtual void Unlock() { --m_lock; }

    void CancelSearch();
    int SearchItemIndex() const;
    bool IsSearching() const;
    QString SearchText() const;
    void ChangeSearchItem(int itemIndex);
    bool Locked() const { return m_lock > 0; }

private:
    TcxCustomDataController* m_controller;
    int m_lock = 0;
};

// Finds records by writing the searched values into an internal search record and comparing with
// the controller's record compare, so every comparison rule of the controller applies.
class TcxDataControllerLocateObject : public TObject {
public:
    explicit TcxDataControllerLocateObject(TcxCustomDataController* controller) : m_controller(controller) {}
    ~TcxDataControllerLocateObject() override;
    TcxDataControllerLocateObject(const TcxDataControllerLocateObject&) = delete;
    TcxDataControllerLocateObject& operator=(const TcxDataControllerLocateObject&) = delete;

    virtual void DiscardSearchRecord();
    virtual int LocateRecordIndex() = 0;

    // Fills the search record (made on first use) from the reader.
    void ReadLocateValues(TcxValueDefReader& reader);
    int SearchRecord() const { return m_searchRecord; }

protected:
    TcxCustomDataController* m_controller;
    int m_searchRecord = 0;
};

// The first stored record, in record order, whose key fields all equal the searched values.
class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
public:
    using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
    int LocateRecordIndex() override;
    std::vector<TcxCustomDataField*> KeyFields;
};

// A record of the group whose grouping values of levels 0 to Level equal the searched ones.
class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
public:
    explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* controller);
    int LocateRecordIndex() override;
    int Level = 0;
    bool GroupDataSorted() const { return m_sorted; }

private:
    bool m_sorted = true;
};

// Values given per value definition.
class TcxValueDefUnboundReader : public TcxValueDefReader {
public:
    Variant ReadValue(TcxValueDef* def) override;
    bool IsInternalValueDef(TcxValueDef* def) override;
    void SetValue(TcxValueDef* def, const Variant& value);
    // Frees the values from the end while more than count remain; the definitions stay.
    void Truncate(int count);
    void ClearValues() { Truncate(0); }

private:
    std::vector<TcxValueDef*> m_defs;
    std::vector<std::unique_ptr<Variant>> m_values;
};

// Reads one record of a controller; CopyRecord and locates use it.
class TcxValueDefRecordReader : public TcxValueDefReader {
public:
    TcxValueDefRecordReader(TcxCustomDataController* controller, int recordIndex) : m_controller(controller), m_record(recordIndex) {}
    QString ReadDisplayText(TcxValueDef* def) override;
    Variant ReadValue(TcxValueDef* def) override;
    bool IsInternalValueDef(TcxValueDef* def) override;

private:
    TcxCustomDataController* m_controller;
    int m_record;
};

// ---- summary ----------------------------------------------------------------------------------------------------

enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TcxSummaryPosition { spGroup, spFooter };
using TcxSummaryOptions = unsigned;
enum : TcxSummaryOptions { soNullIgnore = 1, soSelectedRecords = 2, soMultipleSelectedRecords = 4 };

class TcxDataSummary;
class TcxDataSummaryItems;

// The default display format of a summary kind: row 0 with a caption, row 1 without; style 1
// money, style 2 a prefix for dates, any other style the fixed pattern.
QString DefaultSummaryDisplayFormat(TcxSummaryKind kind, int row, int style);

class TcxCustomDataSummaryItem : public platform::TCollectionItem {
    PLATFORM_CLASS(TcxCustomDataSummaryItem, platform::TCollectionItem)
public:
    using platform::TCollectionItem::TCollectionItem;

    void Assign(const platform::TPersistent* source) override;
    // Takes the source's linked item (found again by its ID), Format and Kind.
    virtual void CopySettings(const TcxCustomDataSummaryItem& source);
    virtual TcxCustomDataController* OwningController() const = 0;
    // Value category: 0 numbers, 1 money, 2 dates.
    virtual QString EffectiveFormat(int category, TcxSummaryKind kind, bool isFooter) const { return m_format; }
    virtual bool IsCurrencyKind(platform::TVarType kind) const { return IsCurrencyVarType(kind); }
    virtual void LinkedFieldChanging(TcxCustomDataField* field) {}
    virtual QString ValueToText(const Variant& value, bool isFooter) const;

    TcxCustomDataField* Field() const { return m_field; }
    void ChangeField(TcxCustomDataField* field);
    TObject* LinkedItemObject() const { return m_field ? m_field->Item() : nullptr; }
    void ChangeLinkedItemObject(TObject* item);
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& value);
    TcxSummaryKind Kind() const { return m_kind; }
    void SetKind(TcxSummaryKind value);

protected:
    // A change of what is computed recomputes the summary; a text-only change redraws.
    void ReportChange(bool recompute) { Changed(recompute); }

private:
    TcxCustomDataField* m_field = nullptr;
    QString m_format;
    TcxSummaryKind m_kind = skNone;
};

class TcxDataSummaryItem : public TcxCustomDataSummaryItem {
    PLATFORM_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
public:
    using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;

    void Assign(const platform::TPersistent* source) override;
    void CopySettings(const TcxCustomDataSummaryItem& source) override;
    TcxCustomDataController* OwningController() const override;
    QString EffectiveFormat(int category, TcxSummaryKind kind, bool isFooter) const override;
    QString ValueToText(const Variant& value, bool isFooter) const override;
    virtual bool CanCalculate() const;
    virtual bool PositionNeedsStoring() const;
    virtual TcxCustomDataField* LinkedDataField() const { return Field(); }

    TcxDataSummaryItems* OwningItems() const;
    TcxSummaryPosition Position() const;
    void SetPosition(TcxSummaryPosition value);
    TcxSummaryPosition StoredPosition() const { return m_position; }
    bool Sorted() const { return m_sorted; }
    void ChangeSorted(bool value);
    std::intptr_t Tag = 0;
    std::function<void(TcxDataSummaryItem* sender, const Variant& value, bool isFooter, QString& text)> OnGetText;

private:
    bool m_sorted = false;
    TcxSummaryPosition m_position = spGroup;
};

struct TcxSummaryEventArguments {
    int RecordIndex;
    TcxDataSummaryItem* SummaryItem;
};
struct TcxSummaryEventOutArguments {
    Variant Value;         // the record's value
    Variant SummaryValue;  // the summary so far
    int Count;             // the count so far
    bool Done;
};

// The collections of the summary: every change, an added item included, notifies the summary.
class TcxSummaryCollection : public TcxCollection {
public:
    TcxSummaryCollection(TcxDataSummary* summary, const platform::TCollectionItem::TClass* itemClass, platform::TPersistent* owner)
        : TcxCollection(itemClass, owner), m_notifiedSummary(summary)
    {
    }

protected:
    void Update(platform::TCollectionItem* item) override;
    TcxDataSummary* m_notifiedSummary;
};

class TcxDataSummaryItems : public TcxSummaryCollection {
    PLATFORM_CLASS(TcxDataSummaryItems, TcxSummaryCollection)
public:
    TcxDataSummaryItems(TcxDataSummary* summary, const platform::TCollectionItem::TClass* itemClass);  // CreateForSummary

    void Assign(const platform::TPersistent* source) override;
    virtual void SortedChanging(TcxDataSummaryItem* item, bool sorted) {}
    virtual TcxSummaryPosition SummaryPositionOf(const TcxDataSummaryItem* item) const { return item->StoredPosition(); }
    virtual bool PositionIsStored(const TcxDataSummaryItem* item) const { return item->StoredPosition() != spGroup; }
    virtual void TakeEvents(const TcxDataSummaryItems& source) { OnSummary = source.OnSummary; }
    virtual QString DefaultValueFormat(int category, TcxSummaryKind kind, bool isFooter) const;
    virtual QString GroupSummaryText(const Variant& values) const { return QString(); }
    // The first item of the item index's field at the position (and of the kind when asked).
    virtual TcxDataSummaryItem* FindSummaryItem(int itemIndex, TcxSummaryPosition position, TcxSummaryKind kind, bool matchKind) const;

    TcxDataSummaryItem* Item(int index) const { return static_cast<TcxDataSummaryItem*>(Items(index)); }
    TcxDataSummaryItem* AddItem() { return static_cast<TcxDataSummaryItem*>(Add()); }
    TcxDataSummary* Summary() const { return m_summary; }
    int IndexOfField(const TcxCustomDataField* field) const;
    TcxDataSummaryItem* ItemOfField(const TcxCustomDataField* field) const;
    // Reports a change of the first item so that the texts are rebuilt.
    void RefreshTexts();

    std::function<void(TcxDataSummaryItems* sender, const TcxSummaryEventArguments& arguments, TcxSummaryEventOutArguments& out)> OnSummary;

private:
    TcxDataSummary* m_summary;
};

class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
    PLATFORM_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
public:
    using TcxDataSummaryItems::TcxDataSummaryItems;
    TcxSummaryPosition SummaryPositionOf(const TcxDataSummaryItem*) const override { return spFooter; }
    bool PositionIsStored(const TcxDataSummaryItem*) const override { return false; }
};

class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
    PLATFORM_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
public:
    using TcxDataSummaryItems::TcxDataSummaryItems;
    void SortedChanging(TcxDataSummaryItem* item, bool sorted) override;
    // Texts of the group-positioned items joined by the separator and a blank, in the brackets.
    QString GroupSummaryText(const Variant& values) const override;
    TcxDataSummaryItem* SortedItem() const;
    const QString& BeginText() const { return m_beginText; }
    void SetBeginText(const QString& value);
    const QString& EndText() const { return m_endText; }
    void SetEndText(const QString& value);
    const QString& Separator() const { return m_separator; }
    void SetSeparator(const QString& value);

private:
    QString m_beginText = QStringLiteral("(");
    QString m_endText = QStringLiteral(")");
    QString m_separator = QStringLiteral(",");
};

// One grouping field linked to a summary group.
class TcxDataSummaryGroupItemLink : public TcxCustomDataSummaryItem {
    PLATFORM_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
public:
    using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
    TcxCustomDataController* OwningController() const override;
    // A field is linked by one summary group at most.
    void LinkedFieldChanging(TcxCustomDataField* field) override;
};

class TcxDataSummaryGroup : public platform::TCollectionItem {
    PLATFORM_CLASS(TcxDataSummaryGroup, platform::TCollectionItem)
public:
    explicit TcxDataSummaryGroup(platform::TCollection* collection = nullptr);
    ~TcxDataSummaryGroup() override;
    void Assign(const platform::TPersistent* source) override;
    TcxCollection& Links();
    TcxDataGroupSummaryItems& SummaryItems() { return *m_items; }
    TcxDataSummary* Summary() const;
    bool LinksField(const TcxCustomDataField* field) const;

private:
    std::unique_ptr<TcxCollection> m_links;
    std::unique_ptr<TcxDataGroupSummaryItems> m_items;
};

class TcxDataSummaryGroups : public TcxSummaryCollection {
public:
    explicit TcxDataSummaryGroups(TcxDataSummary* summary);
    TcxDataSummaryGroup* Group(int index) const { return static_cast<TcxDataSummaryGroup*>(Items(index)); }
    TcxDataSummaryGroup* AddGroup() { return static_cast<TcxDataSummaryGroup*>(Add()); }
    // The first group whose links hold the item object.
    TcxDataSummaryGroup* GroupOfLinkedObject(const TObject* item) const;
    TcxDataSummary* Summary() const { return m_summary; }

private:
    TcxDataSummary* m_summary;
};

class TcxDataSummary : public platform::TPersistent {
public:
    using TClass = platform::TClassWithCreate<platform::TPersistent::TClass, std::unique_ptr<TcxDataSummary>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxDataSummary, platform::TPersistent)

public:
    explicit TcxDataSummary(TcxCustomDataController* controller);  // CreateForController
    ~TcxDataSummary() override;

    void Assign(const platform::TPersistent* source) override;
    virtual void ResetAccumulators(const TcxDataSummaryItems& items, std::vector<int>& counts, std::vector<Variant>& values);
    virtual void AccumulateRows(const TcxDataSummaryItems& items, int first, int last, std::vector<Variant>& values,
                                std::vector<int>& counts);
    virtual void NotifySummaryChanged(bool itemChanged);
    virtual void FireAfterSummary();
    virtual void FinishItemValue(const TcxDataSummaryItem& item, Variant& value, int count);
    virtual void AccumulateRecord(const TcxDataSummaryItem& item, int recordIndex, int& count, Variant& value);
    virtual Variant StoreItemValues(const TcxDataSummaryItems& items, std::vector<int>& counts, std::vector<Variant>& values);
    virtual int RecordIndexForPosition(int position);
    virtual bool HasSummaryValueAt(const Variant& values, int index) const;
    virtual void NotifyController(bool itemChanged);
    virtual void TakeEvents(const TcxDataSummary& source) { OnAfterSummary = source.OnAfterSummary; }
    virtual void StartCalculation() { CalculateFooterValues(); }
    virtual void FinishCalculation();
    virtual void RunCalculation();
    virtual void CalculateFooterValues();
    virtual void CalculateGroupValues();

    void LockSummary();
    void UnlockSummary();
    void UnlockSummarySilently();
    void UnlinkField(TcxCustomDataField* field);
    // The summary group linked to the level's grouping field, else the default group items.
    TcxDataSummaryItems* GroupItemsForLevel(int level);

    TcxCustomDataController* DataController() const { return m_controller; }
    TcxDataFooterSummaryItems& FooterSummaryItems() { return *m_footer; }
    TcxDataGroupSummaryItems& DefaultGroupSummaryItems() { return *m_defaultGroup; }
    TcxDataSummaryGroups& SummaryGroups() { return *m_groups; }
    const Variant& FooterValues() const { return m_footerValues; }
    Variant FooterValue(int index) const;
    TcxSummaryOptions Options() const { return m_options; }
    void SetOptions(TcxSummaryOptions value);
    bool Destroying() const { return m_destroying; }

    std::function<void(TcxDataSummary* sender)> OnAfterSummary;

private:
    TcxCustomDataController* m_controller;
    std::unique_ptr<TcxDataGroupSummaryItems> m_defaultGroup;
    bool m_destroying = false;
    std::unique_ptr<TcxDataFooterSummaryItems> m_footer;
    Variant m_footerValues = Variant::Null();
    bool m_inAfterSummary = false;
    int m_lockCount = 0;
    TcxSummaryOptions m_options = 0;
    std::unique_ptr<TcxDataSummaryGroups> m_groups;
};

// ---- controller -------------------------------------------------------------------------------------------------

class TcxCustomDataController : public platform::TPersistent {
    PLATFORM_CLASS(TcxCustomDataController, platform::TPersistent)

public:
    // Option flags.
    enum : std::uint16_t {
        dcoAnsiSort = 0x0001, dcoCaseInsensitive = 0x0002, dcoAssignGroupingValues = 0x0004, dcoDefault3 = 0x0008,
        dcoSaveExpanding = 0x0010, dcoSortByDisplayText = 0x0020, dcoFocusTopRowAfterSorting = 0x0040,
        dcoGroupsAlwaysExpanded = 0x0080, dcoImmediatePost = 0x0100, dcoInsertOnNewItemRowFocusing = 0x0200,
    };
    // Change mask bits.
    enum : std::uint16_t {
        dccLayout = 0x0001, dccData = 0x0002, dccFocus = 0x0004, dccSelection = 0x0008, dccDetailLayout = 0x0010,
        dccSummary = 0x0020, dccSearch = 0x0040, dccSorting = 0x0080, dccGrouping = 0x0100,
        dccDetailDataLoaded = 0x0200, dccBookmark = 0x0400, dccUpdateRecord = 0x0800,
    };
    // EditState flags.
    enum : int { dceInsert = 1, dceEdit = 2, dceChanging = 4, dceModified = 8 };
    // AllowedEditOperations flags.
    enum : int { dceoAppend = 1, dceoDelete = 2, dceoEdit = 4, dceoInsert = 8, dceoShowEdit = 16 };

    explicit TcxCustomDataController(platform::TComponent* owner = nullptr);  // Create
    ~TcxCustomDataController() override;
    TcxCustomDataController(const TcxCustomDataController&) = delete;
    TcxCustomDataController& operator=(const TcxCustomDataController&) = delete;

    // Builds the engines from the class answers, which a constructor cannot reach in a derived
    // class, and notes whether T compares or reads values its own way: Create does it, an owner
    // that constructs a controller itself calls Initialize<its class>() once.
    template <class T>
    void Initialize()
    {
        static_assert(std::is_base_of_v<TcxCustomDataController, T>);
        m_storedComparisons = InheritsStoredComparisons<T>();
        m_storedFilterValues = InheritsStoredFilterValues<T>();
        BuildEngines();
    }
    // From another controller: the option flags, the filter criteria, the summary and every event
    // handler but the owner's update handler, in one batch.
    void Assign(const platform::TPersistent* source) override;
    template <class T, class... A>
    static std::unique_ptr<T> Create(A&&... args)
    {
        auto controller = std::make_unique<T>(std::forward<A>(args)...);
        controller->template Initialize<T>();
        return controller;
    }

    // ---- virtual operations -------------------------------------------------------------------------------
    virtual TcxCustomDataField* AddInternalDataField();
    virtual TcxCustomDataField* AddDataField();
    virtual int LoadRecordOnDemand() { return -1; }
    virtual void PostBeforeSortingChange();
    virtual int RecordIndexForEditing();
    virtual bool CanChangeDetailExpansion(int recordIndex, bool expand);
    virtual bool MakeRecordCurrent(int recordIndex);
    virtual bool CanSelectRow(int row) { return true; }
    virtual void CheckBookmark(int removedRecord);
    virtual void AfterFocusedRowChange(int row) {}
    virtual void CheckEditingRecordIndex(int recordIndex);
    virtual bool EnsureDetailsBrowseMode();
    virtual bool CanChangeFocusedRow() { return true; }
    virtual void CopyRecord(int from, int to);
    virtual void AfterRecordInserted(int recordIndex);
    virtual void AfterRecordDeleted(int recordIndex);
    virtual void DeleteRecordOnDemand(int recordIndex) {}
    virtual void BeforeChangesProcessed() {}
    virtual void NotifyAfterCancel();
    virtual void NotifyAfterDelete();
    virtual void NotifyAfterInsert();
    virtual void NotifyAfterPost();
    virtual void NotifyBeforeCancel();
    virtual void NotifyBeforeDelete(int recordIndex);
    virtual void NotifyBeforeInsert();
    virtual void NotifyBeforePost();
    virtual bool FilterRecordByEvent(int recordIndex);
    virtual bool HasFilterRecordEvent() const { return bool(m_onFilterRecord); }
    virtual void NotifyNewRecord(int recordIndex);
    virtual void NotifyDataChanged();
    virtual void NotifyDetailExpanding(int recordIndex, bool& allow);
    virtual void NotifyDetailExpanded(int recordIndex);
    virtual void NotifyDetailCollapsing(int recordIndex, bool& allow);
    virtual void NotifyDetailCollapsed(int recordIndex);
    virtual bool MatchesIncrementalFilter(int recordIndex);
    virtual void RecordLoaded(int recordIndex) {}
    virtual bool SearchInGridMode(const QString& text, bool forward, bool next) { return false; }
    virtual int FindItemByID(int id);
    virtual int FindItemByName(const QString& name);
    virtual int ResolveItem(TObject* item);
    virtual int CurrentSourceRecordIndex() { return -1; }
    virtual const TcxCustomDataProvider::TClass* DataProviderClass() const { return TcxCustomDataProvider::StaticClass(); }
    virtual const TcxDataSelection::TClass* DataSelectionClass() const { return TcxDataSelection::StaticClass(); }
    virtual int AllowedEditOperations();
    virtual int EditState();
    virtual int DefaultActiveRelationIndex() { return 0; }
    virtual const TcxCustomDataField::TClass* DataFieldClass() const { return TcxCustomDataField::StaticClass(); }
    virtual const TcxDataFilterCriteria::TClass* FilterCriteriaClass() const { return TcxDataFilterCriteria::StaticClass(); }
    virtual const TcxDataControllerSearch::TClass* SearchClass() const { return TcxDataControllerSearch::StaticClass(); }
    virtual const TcxDataSummary::TClass* SummaryClass() const { return TcxDataSummary::StaticClass(); }
    // None here: the owning control that sorts groups by summary gives its own.
    virtual const TcxGroupSummarySorter::TClass* GroupSummarySorterClass() const { return nullptr; }
    virtual const platform::TCollectionItem::TClass* SummaryItemClass() const { return TcxDataSummaryItem::StaticClass(); }
    virtual const platform::TCollectionItem::TClass* SummaryGroupItemLinkClass() const
    {
        return TcxDataSummaryGroupItemLink::StaticClass();
    }
    virtual QString ReadFieldDisplayText(int recordIndex, TcxCustomDataField* field);
    virtual int ItemID(TObject* item) { return -1; }
    virtual QString ItemName(TObject* item);
    virtual Variant ReadRecordKeyValue(int recordIndex, const std::vector<TcxCustomDataField*>& keyFields);
    virtual Variant ReadFieldValue(int recordIndex, TcxCustomDataField* field);
    virtual void CollectKeyFields(std::vector<TcxCustomDataField*>& list) {}
    virtual int ResolveFocusedRecordIndex();
    virtual const TcxCustomDataRelation::TClass* DataRelationClass() const { return TcxCustomDataRelation::StaticClass(); }
    virtual bool IsBookmarkLost(int recordIndex);
    virtual void ClearBookmark();
    virtual void FocusBookmark();
    virtual bool SaveBookmark();
    virtual bool IsSourceField(TcxCustomDataField* field) const;
    virtual bool IsOwnerDestroying() const;
    virtual bool IsSingleSelectMode() const { return !m_multiSelect; }
    virtual bool NeedsImmediatePost();
    virtual bool SupportsRecordKeys();
    virtual bool IsOwnerLoading() const;
    virtual bool ShouldReloadData();
    virtual bool IsOnDemandLoading() { return false; }
    virtual bool UsesSmartRefresh() { return false; }
    virtual bool UsesValueStore() { return true; }
    virtual void ReloadStore();
    virtual bool SuppressesSummary() { return false; }
    virtual void DataLoadFinished() {}
    virtual void RefreshField(TcxCustomDataField* field) {}
    virtual void CopyValueToProvider(int recordIndex, TcxCustomDataField* field, const Variant& value, const QString& text, bool hasText);
    virtual void ComponentRemoved(platform::TComponent* component);
    virtual void RestructureData();
    virtual bool DetailsFollowMasterFocus() { return false; }
    virtual void FinishDataLoad();
    virtual void RefreshFields();
    virtual void RefreshFocusedRow();
    virtual void RelationListChanged(TcxCustomDataRelation* relation);
    virtual bool NeedsRecordIDs() { return false; }
    virtual void ValueStoreCleared();
    virtual void FieldRemoved(TcxCustomDataField* field);
    virtual void FilterChanged();
    virtual void SummaryChanged(bool flag);
    virtual void ActiveChanged(bool active);
    virtual void DataChanged(int kind, int itemIndex, int recordIndex);
    virtual void DataScrolled(int distance);
    virtual void StructureChanged(int flag);
    virtual void CustomDataSourceChanged() {}
    virtual void FocusedRowChanging(int row) {}
    virtual void ItemValueTypeChanged(int itemIndex) {}
    virtual void NotifyControl(TcxUpdateControlInfo& info);
    virtual QString IncrementalSearchText(int recordIndex, int itemIndex);
    virtual QString FilterDisplayText(int recordIndex, int itemIndex);
    virtual int CompareRecords(int a, int b, TcxCustomDataField* field);
    virtual int CompareRecordIndexes(int a, int b) { return a - b; }
    // True while CompareRecords, CompareForSorting and CompareRecordIndexes are the ones of this
    // class: the sort may then compare stored values taken out of the records. The answer is
    // found when the controller is made: a class that overrides, hides or overloads one of them
    // gets its own compares. A controller whose compares change with its state answers here.
    virtual bool ComparesStoredValuesOnly() const { return m_storedComparisons; }
    // True while ReadFilterValue and ReadFieldValue are the ones of this class: a filtering pass
    // may then read stored values straight from the records. Found as for the compares.
    virtual bool FiltersStoredValuesOnly() const { return m_storedFilterValues; }
    virtual int CompareForSorting(int a, int b, bool forGrouping, const TcxDataSortInfo& entry);
    virtual Variant ReadComparisonValue(int recordIndex, TcxCustomDataField* field);
    virtual bool NeedsValueComparison(TcxCustomDataField* field);
    virtual bool UseDisplayTextForFilter(int itemIndex);
    virtual bool NeedsLocaleComparison(TcxCustomDataField* field);
    virtual bool UseDisplayTextForSort(TcxCustomDataField* field);
    virtual void BeginFullLoad();
    virtual void EndFullLoad();
    virtual void BeginLocateRead() {}
    virtual void EndLocateRead() {}
    virtual void BeginBatchUpdate();
    virtual void EndBatchUpdate();
    // An additional criteria of FilterCriteriaClass that the controller owns; it does not filter rows.
    virtual TcxDataFilterCriteria* NewFilterCriteria();
    virtual bool UsesCustomDataSource() const { return m_provider && m_provider->ExternalSource() != nullptr; }
    virtual void RegisterItem(TObject* item);
    virtual bool ResortIfItemSorted(int itemIndex);
    virtual void OwnerLoaded();
    virtual void UnregisterItem(TObject* item);
    virtual void ReorderFieldsByItems();
    virtual bool IsDataChangeLocked() const { return m_dataChangeLock > 0; }
    virtual void ChangeItemOption(int itemIndex, std::uint8_t option);
    virtual void ChangeItemTextStored(int itemIndex, bool value);
    virtual void ChangeItemValueTypeClass(int itemIndex, TcxValueTypeClass valueType);
    virtual TObject* ItemAt(int itemIndex) const = 0;
    virtual int ItemCount() const;
    virtual std::uint8_t ItemOption(int itemIndex) { return 0; }
    virtual bool IsItemTextStored(int itemIndex);
    virtual bool UsesStoredDisplayText(int itemIndex) { return IsItemTextStored(itemIndex); }
    virtual Variant ReadGroupingValue(int recordIndex, TcxCustomDataField* field) { return ReadFieldValue(recordIndex, field); }
    virtual std::vector<Variant> ReadGroupingValues(int recordIndex);
    virtual QString ReadItemDisplayText(int recordIndex, int itemIndex);
    virtual int StoredRecordCount() const;
    virtual Variant ReadRecordID(int recordIndex);
    virtual Variant ReadItemValue(int recordIndex, int itemIndex);
    virtual void RebuildRows();
    virtual void WriteItemDisplayText(int recordIndex, int itemIndex, const QString& text);
    virtual void ChangeRecordCount(int count);
    virtual void WriteItemValue(int recordIndex, int itemIndex, const Variant& value);
    virtual void StartAppend();
    virtual void CancelEditing();
    virtual bool CanStartItemEditing(int itemIndex);
    virtual void EnsureBrowseMode() {}
    virtual void DeleteFocusedRow();
    virtual void DeleteSelectedRows();
    virtual void StartEdit();
    virtual Variant ReadItemEditValue(int itemIndex, int valueKind);
    virtual bool ItemAllowsEditing(int itemIndex) { return true; }
    virtual void StartInsert();
    virtual void PostEditing(bool force = false);
    virtual void FlushEditing();
    virtual void WriteItemEditValue(int itemIndex, const Variant& value, int valueKind = 0);
    virtual void UpdateEditingValues() {}
    virtual int EditingRecordIndex();
    virtual int NewItemRecordIndex();
    virtual bool FocusSelectedRow(int index);
    virtual bool HasBookmark() const { return m_bookmark != -1; }
    virtual bool IsBookmarkedRow(int row);
    virtual Variant ReadFilterValue(int recordIndex, TcxCustomDataField* field);
    virtual QString FilterItemCaption(TObject* item) { return ItemName(item); }
    virtual QString FilterItemName(TObject* item) { return ItemName(item); }
    virtual int FindRowByItemText(int start, int itemIndex, bool forward, bool wrap, bool prefix, const QString& text);
    virtual QString IncrementalFilterText() const { return m_incFilterText; }
    virtual bool IsIncrementalFilterActive() const { return m_incFilterField && !m_incFilterText.isEmpty(); }
    virtual void ClearIncrementalFilter();
    virtual int ApplyIncrementalFilter(int itemIndex, const QString& text);
    virtual bool ItemSortsByDisplayText(int itemIndex, bool byDefault) { return false; }
    virtual void ChangeRowSelection(int row, bool select);
    virtual void ClearSelectionAnchor();
    virtual Variant RowSelectionKey(int row) { return Variant(row); }
    virtual int SelectedRowIndex(int index);
    virtual int SelectionAnchorRowIndex();
    virtual bool HasSelectionAnchor();
    virtual void SelectAllRows();
    virtual void SelectRangeFromAnchor(int row, bool keep);
    virtual void SetSelectionAnchor(int row);
    virtual void SyncSelectionWithFocus();

    // ---- items, fields and records -------------------------------------------------------------------------
    TcxCustomDataFieldList& Fields() { return *m_fields; }
    TcxCustomDataField* FieldOfItem(int itemIndex);
    TcxDataStorage& DataStorage() { return *m_store; }
    TcxDataFilterCriteria& Filter() { return *m_filter; }
    TcxDataFilterList& FilterList() { return m_filterList; }
    TcxDataControllerSearch& Search() { return *m_search; }
    TcxDataSummary& Summary() { return *m_summary; }
    // The position of the field whose summary orders the groups; -1 without one.
    int SortingBySummaryItemIndex() const { return m_sortingBySummaryField ? m_sortingBySummaryField->PositionInList() : -1; }
    void ChangeSortingBySummaryItem(int itemIndex);
    // The next pass resorts and regroups.
    void SortingBySummaryChanged();
    void SetAfterSummaryPending(bool value) { m_afterSummaryPending = value; }
    TcxCustomDataProvider& Provider() { return *m_provider; }
    TcxCustomDataControllerInfo& Info() { return *m_info; }
    TcxDataControllerGroups& Groups() { return *m_groupsView; }
    TcxCustomDataRelationList& Relations();
    bool HasRelations() const { return m_relations != nullptr; }
    void ValidateItemIndex(int itemIndex) const;
    void ValidateRecordIndex(int recordIndex) const;
    int AppendNewRecord();
    int InsertNewRecord(int recordIndex);
    void RemoveRecord(int recordIndex);
    TcxCustomDataField* RecordHandlesField() const { return m_recordHandlesField; }
    void ChangeCustomDataSource(TcxExternalDataSource* source);
    TcxExternalDataSource* CustomDataSource() const { return m_provider->ExternalSource(); }
    bool InGridMode() const { return m_provider->IsGridMode(); }

    // ---- options and change processing ---------------------------------------------------------------------
    std::uint16_t OptionFlags() const { return m_options; }
    void ChangeOptionFlags(std::uint16_t flags);
    void MarkChanged(std::uint16_t bits);
    std::uint16_t ChangeMask() const { return m_changes; }
    void BeginUpdate() { BeginBatchUpdate(); }
    void EndUpdate() { EndBatchUpdate(); }
    void LockDataChange() { ++m_dataChangeLock; }
    void UnlockDataChange() { --m_dataChangeLock; }
    void BeginLocate();
    void EndLocate();
    int LocateCount() const { return m_locateCount; }
    bool Active() const { return m_active; }
    platform::TComponent* Owner() const { return m_owner; }
    bool Destroying() const { return m_destroying; }

    // ---- rows, focus, selection ---------------------------------------------------------------------------------
    int RowCount() const { return m_info->RowCount(); }
    TcxRowInfo ReadRowInfo(int row) const { return m_info->RowInfo(row); }
    int RecordCount() const { return m_info->RecordCount(); }
    int FilteredRecordIndex(int position) const { return m_info->RecordAt(position); }
    int FocusedRowIndex() const { return m_info->FocusedRowIndex(); }
    int FocusedRecordIndex() const { return m_info->FocusedRecordIndex(); }
    bool ChangeFocusedRow(int row);
    void ChangeFocusedRecordIndex(int recordIndex) { FocusRecord(recordIndex); }
    void FocusRecord(int recordIndex);
    void GoToFirstRow();
    void GoToLastRow();
    void GoToNextRow();
    void GoToPriorRow();
    void MoveFocusBy(int distance);
    bool IsFirstRowFocused();
    bool IsLastRowFocused();
    void ScrollGridModeWindow(int distance);
    int SelectedRowCount();
    bool IsRowSelected(int row);
    bool MultiSelect() const { return m_multiSelect; }
    void ChangeMultiSelect(bool value);
    void ChangeFocusedRowSelected(bool value);
    void SelectRange(int from, int to);
    void SelectOnlyFocusedRow();
    void ClearSelection();
    void ForEachRow(bool selectedOnly, const std::function<void(int row, const TcxRowInfo& info)>& proc);
    void ChangeExpanding(int row, bool expand, bool recursive) { m_info->ChangeExpanding(row, expand, recursive); }
    void FullExpand() { m_info->ExpandAll(true); }
    void FullCollapse() { m_info->ExpandAll(false); }
    void RefreshPreviousSelectionInfo();
    int NearestRecordIndex() const { return m_nearestRecord; }
    void SetNearestRecordIndex(int recordIndex) { m_nearestRecord = recordIndex; }
    void DeleteRecordList(std::vector<int> records);
    bool DeletingSelection() const { return m_deletingSelection; }

    // New-item row.
    bool NewItemRowFocused() const { return m_newItemRowFocused; }
    void ChangeNewItemRowFocused(bool value);
    bool UseNewItemRowForEditing() const { return m_useNewItemRowForEditing; }
    void SetUseNewItemRowForEditing(bool value) { m_useNewItemRowForEditing = value; }
    bool IsNewItemRowEditing();
    bool NewItemRecordCreated() const { return m_newItemRecord != 0; }

    // Sorting.
    void ChangeItemSortOrder(int itemIndex, TcxDataSortOrder order);
    void ClearItemSorting(bool keepGrouped);
    TcxDataSortOrder ItemSortOrder(int itemIndex);
    bool SortingChangedFlag() const { return m_sortingChanged; }
    void SetSortingChangedFlag(bool value) { m_sortingChanged = value; }
    bool GroupingChangedFlag() const { return m_groupingChanged; }
    void SetGroupingChangedFlag(bool value) { m_groupingChanged = value; }

    // Bookmark.
    int BookmarkRecordIndex() const { return m_bookmark; }

    // Incremental filter.
    TcxCustomDataField* IncrementalFilterField() const { return m_incFilterField; }

    // Incremental search.
    void CancelSearch();
    bool IsSearching() const { return m_searching; }
    QString SearchText() const { return m_searchText; }
    TcxCustomDataField* SearchField() const { return m_searchField; }

    // Master-detail.
    TcxCustomDataRelation* MasterRelation() const { return m_masterRelation; }
    int MasterRecordIndex() const { return m_masterRecord; }
    bool IsDetail() const { return m_masterRelation != nullptr; }
    // 0 plain, 1 a pattern or a detail without master record, 2 a clone bound to a master record.
    int DetailMode() const;
    bool IsPattern() const { return m_isPattern; }
    TcxCustomDataController* MasterDataController() const;
    // For a detail: the pattern controller of its relation found from the root master; else itself.
    TcxCustomDataController* PatternDataController();
    virtual TcxCustomDataController* DetailControllerOf(TObject* link) { return nullptr; }
    // Every detail controller linked through the relation loses its master relation.
    void DetachDetailsOfRelation(int relationIndex);
    // A relation and -1 attach a pattern; a relation and a master record attach a clone; none
    // and -1 detach. A master chain that would lead back to this controller is refused.
    virtual void AttachToMaster(TcxCustomDataRelation* relation, int masterRecordIndex);
    // The owner ties a master record to a detail controller through a link object it makes.
    virtual std::unique_ptr<TObject> CreateDetailLinkObject(TcxCustomDataRelation* relation, int recordIndex) { return nullptr; }
    virtual void ResetRelationDetails(TObject* relationItem);
    // Get or create; nullptr when the record shows no details or the owner made no link.
    TObject* DetailLinkObject(int recordIndex, int relationIndex);
    TcxCustomDataController* DetailController(int recordIndex, int relationIndex);
    bool HasDetailController(int recordIndex, int relationIndex) const;
    int ActiveRelationIndex(int recordIndex);
    void ChangeActiveRelation(int recordIndex, int relationIndex);
    bool IsDetailExpanded(int recordIndex) const;
    // False when the record is not stored, shows no details or the event refused.
    bool ChangeDetailExpanded(int recordIndex, bool expand);
    void CollapseAllDetails();
    // -1: every relation.
    void ClearDetails(int recordIndex, int relationIndex);
    void ClearAllDetails();
    // Calls the procedure with every detail controller at the relation's level, walking from
    // the root master through the detail controllers of every record.
    void ForEachDetailOfRelation(TcxCustomDataRelation* relation, const std::function<void(TcxCustomDataController*)>& proc);
    bool RequestedIsPattern() const { return m_requestedIsPattern; }
    void ChangeIsPattern(bool value);
    // The owner's count of what uses this controller as a detail.
    int UsageCount() const { return m_usageCount; }
    // The master collects the changed marks of its records' detail links.
    void CheckDetailsChanged();
    bool DetailExpanding() const { return m_detailExpanding; }
    bool FocusingDetails() const { return m_focusingDetails; }
    bool CreatingLinkObject() const { return m_creatingLinkObject; }
    TcxCustomDataController* DetailBeingCreated() const { return m_creatingDetail; }

    // Saved record keys: the expanded details and the selected rows of an external source are
    // saved by key on the first Begin and found again by key on the last End.
    void BeginKeyState();
    void EndKeyState();
    void SaveKeysTo(TcxSaveObject& state);
    void RestoreKeysFrom(TcxSaveObject& state);

    // Filtering by the criteria (the filter binding's answer).
    bool IsFilteringByCriteria();
    // The criteria taken out for one filtering pass; orderings of stored numbers, dates and texts
    // against a fixed operand get quick tests that read the stored columns (Nulls and anything
    // else take the full test).
    std::unique_ptr<TcxFilterCriteriaPass> NewCriteriaPass();
    // The quick test of one condition for such a pass; empty when it needs the full test.
    TcxFilterCriteriaPass::TQuickTest QuickFilterTest(TcxFilterCriteriaItem* condition);
    bool SummaryCountsSelectedRecords() const;

    // After a delete: the remembered nearest record, else the last row when nothing is focused.
    void FocusNearestRecord();
    // The data field whose value definition this is (main or internal), or nullptr.
    static TcxCustomDataField* FieldOfValueDef(TcxValueDef* def);

    // Listeners.
    void AddDataChangedListener(TObject* object, std::function<void(TObject*)> event);
    void RemoveDataChangedListener(TObject* object);

    // Flags the row engine reads.
    bool CheckFocusingAfterFilter() const { return m_checkFocusingAfterFilter; }
    void SetCheckFocusingAfterFilter(bool value) { m_checkFocusingAfterFilter = value; }
    bool FilterChangedFlag() const { return m_filterChanged; }
    void SetFilterChangedFlag(bool value) { m_filterChanged = value; }
    bool StorageReloaded() const { return m_storageReloaded; }
    void SetStorageReloaded(bool value) { m_storageReloaded = value; }
    bool InternalFind() const { return m_internalFind; }
    void SetInternalFind(bool value) { m_internalFind = value; }
    bool InNotifyControl() const { return m_inNotifyControl; }
    bool SortingBySummary() const { return m_sortingBySummaryChanged; }
    bool InStorageLoad() const { return m_inStorageLoad; }
    // The row engine finished a pass with these change bits: the sorting and grouping changes
    // join them, the pass's flags are cleared and the changes are processed.
    void PublishPassChanges(std::uint16_t bits);

    // Operations of the provider's editing steps.
    bool IsCancelling() const { return m_inCancel; }
    bool HasDataStorage() const { return m_store != nullptr; }
    bool IsNewItemRecord(int recordIndex) const { return m_newItemRecord != 0 && recordIndex == m_newItemRecord; }
    // Frees the new-item row's record once its edit is finished.
    void DropNewItemRecord();
    // The flag alone, without the notices of ChangeNewItemRowFocused: the provider and the row
    // engine keep it in step with the row they focus.
    void MarkNewItemRowFocused(bool value) { m_newItemRowFocused = value; }
    // A row newly focused in single-select mode is the selected one.
    void MarkFocusedRowSelected() { m_focusedRowSelected = true; }
    // Removes the record a cancelled insert added; an on-demand controller does not reload for it.
    void RemoveInsertedRecord(int recordIndex);
    // Deletes the records of the selected rows, with DeletingSelection true meanwhile.
    void DeleteSelectedRecordList(std::vector<int> records);
    // A new external source was bound: the structure is rebuilt for it.
    void RestructureForNewSource();

    // The search's state, changed by the search object.
    void StartSearching(const QString& text)
    {
        m_searching = true;
        m_searchText = text;
    }
    void StopSearching()
    {
        m_searchText.clear();
        m_searching = false;
    }
    void ChangeSearchField(TcxCustomDataField* field) { m_searchField = field; }

    // The master's relation to this detail is gone (the master record stays); detaching also
    // forgets the master record.
    void DropMasterRelation() { m_masterRelation = nullptr; }
    void DetachFromMaster()
    {
        m_masterRelation = nullptr;
        m_masterRecord = -1;
    }

    // Expires when the controller is freed: an operation that calls out learns whether it survived.
    std::weak_ptr<const void> LifeToken() const { return m_lifeToken; }

    // ---- events ------------------------------------------------------------------------------------------------
    using TcxDataControllerNotifyEvent = std::function<void(TcxCustomDataController*)>;
    using TcxDataControllerRecordEvent = std::function<void(TcxCustomDataController*, int recordIndex)>;
    using TcxDataControllerAllowEvent = std::function<void(TcxCustomDataController*, int recordIndex, bool& allow)>;
    using TcxDataControllerCompareEvent =
        std::function<void(TcxCustomDataController*, int recordIndex1, int recordIndex2, int itemIndex, const Variant& v1,
                           const Variant& v2, int& compare)>;
    TcxDataControllerNotifyEvent OnAfterCancel, OnAfterDelete, OnAfterInsert, OnAfterPost;
    TcxDataControllerNotifyEvent OnBeforeCancel;
    TcxDataControllerRecordEvent OnBeforeDelete;
    TcxDataControllerNotifyEvent OnBeforeInsert, OnBeforePost;
    TcxDataControllerRecordEvent OnNewRecord;
    TcxDataControllerCompareEvent OnCompare;
    TcxDataControllerNotifyEvent OnDataChanged;
    TcxDataControllerAllowEvent OnDetailCollapsing;
    TcxDataControllerRecordEvent OnDetailCollapsed;
    TcxDataControllerAllowEvent OnDetailExpanding;
    TcxDataControllerRecordEvent OnDetailExpanded;
    TcxDataControllerNotifyEvent OnGroupingChanged;
    std::function<void(TcxCustomDataController*, int recordIndex, int itemIndex)> OnRecordChanged;
    TcxDataControllerNotifyEvent OnSortingChanged;
    // The filter-record event: setting it re-filters.
    using TcxDataControllerFilterRecordEvent = std::function<void(TcxCustomDataController*, int recordIndex, bool& accept)>;
    void SetOnFilterRecord(TcxDataControllerFilterRecordEvent event);
    // The owner's update handler.
    std::function<void(TcxUpdateControlInfo& info)> OnUpdateControl;

protected:
    bool IsRecordNoted() const;
    void ProcessChanges();
    void ReloadFieldsAndData();
    void FullLoad();
    void DoStructureReload();
    void PostChangedRecordCount(int oldCount, int newCount);
    // Every detail controller linked from the records from `fromRecord` on, through the relation
    // (-1: every relation).
    void ForEachLinkedDetail(int fromRecord, int relationIndex, const std::function<void(TcxCustomDataController*)>& proc);
    // Clones linked from the records from `from` on follow a record inserted or deleted before them.
    void ShiftDetailMasterRecords(int from, int delta);
    // The detail of the focused record's active relation gets a focused row.
    void FocusDetailsWithMaster();
    // A master sees its detail's data change.
    void NotifyMasterOfDetailChange();
    void DeleteFocusedRecordKeepingNearest(int focused);

    platform::TComponent* m_owner;
    std::uint16_t m_options = 28;
    bool m_active = false;
    std::unique_ptr<TcxDataStorage> m_store;
    std::unique_ptr<TcxCustomDataControllerInfo> m_info;
    std::unique_ptr<TcxDataControllerGroups> m_groupsView;
    std::unique_ptr<TcxCustomDataFieldList> m_fields;
    std::unique_ptr<TcxCustomDataProvider> m_provider;
    TcxDataFilterList m_filterList;
    std::unique_ptr<TcxDataFilterCriteria> m_filter;
    std::unique_ptr<TcxDataControllerSearch> m_search;
    std::unique_ptr<TcxDataSummary> m_summary;
    TcxCustomDataField* m_sortingBySummaryField = nullptr;
    bool m_afterSummaryPending = false;
    std::unique_ptr<TcxCustomDataRelationList> m_relations;

    int m_newItemRecord = 0;
    bool m_newItemRowFocused = false;
    bool m_useNewItemRowForEditing = false;
    int m_nearestRecord = -1;
    bool m_multiSelect = false;
    bool m_focusedRowSelected = true;
    struct SelectionInfo {
        int Count = 0;
        int Row = -1;
    };
    SelectionInfo m_selectionInfo;
    SelectionInfo m_prevSelectionInfo;
    int m_bookmark = -1;

    TcxCustomDataField* m_searchField = nullptr;
    QString m_searchText;
    bool m_searching = false;
    TcxCustomDataField* m_incFilterField = nullptr;
    QString m_incFilterText;

    TcxCustomDataField* m_recordHandlesField = nullptr;
    TcxCustomDataRelation* m_masterRelation = nullptr;
    int m_masterRecord = -1;
    bool m_isPattern = false;
    bool m_requestedIsPattern = false;
    int m_usageCount = 0;
    TcxCustomDataController* m_creatingDetail = nullptr;
    std::unique_ptr<TcxSaveObject> m_keyState;
    int m_keyStateCount = 0;

    std::uint16_t m_changes = 0;
    struct DataChangeInfo {
        int Kind = dckAll;
        int ItemIndex = -1;
        int RecordIndex = -1;
    };
    DataChangeInfo m_dataChange;
    bool m_structureChanged = false;
    bool m_structureRecreated = false;
    bool m_groupingChanged = false;
    bool m_sortingChanged = false;
    bool m_filterChanged = false;
    bool m_sortingBySummaryChanged = false;
    bool m_storageReloaded = false;
    bool m_dataChangedPending = false;
    bool m_checkFocusingAfterFilter = false;
    int m_dataChangeLock = 0;
    int m_locateCount = 0;

    bool m_destroying = false;
    bool m_inCancel = false;
    bool m_inStorageLoad = false;
    bool m_inNotifyControl = false;
    bool m_inSortingChangedEvent = false;
    bool m_internalFind = false;
    bool m_inStructureReload = false;
    bool m_settingDataSource = false;
    bool m_onDemandLoad = false;
    bool m_deletingSelection = false;
    bool m_detailExpanding = false;
    bool m_focusingDetails = false;
    bool m_creatingLinkObject = false;
    bool m_recreatingLinkObject = false;

    TcxDataControllerFilterRecordEvent m_onFilterRecord;
    struct Listener {
        TObject* Object;
        std::function<void(TObject*)> Event;
    };
    std::vector<Listener> m_listeners;
    std::shared_ptr<const void> m_lifeToken = std::make_shared<char>();
    bool m_storedComparisons = false, m_storedFilterValues = false;

private:
    void BuildEngines();
    // A pointer to a member declared in this class has this class in its type; one that T
    // overrides has T's (or a class's between them). A name that T overloads or makes private
    // cannot be taken here at all: that counts as T's own too.
    template <class M>
    struct DeclaredHere : std::false_type {};
    template <class R, class... A>
    struct DeclaredHere<R (TcxCustomDataController::*)(A...)> : std::true_type {};
    template <class T>
    static constexpr bool InheritsStoredComparisons()
    {
        return requires { requires DeclaredHere<decltype(&T::CompareRecords)>::value; }
               && requires { requires DeclaredHere<decltype(&T::CompareForSorting)>::value; }
               && requires { requires DeclaredHere<decltype(&T::CompareRecordIndexes)>::value; };
    }
    template <class T>
    static constexpr bool InheritsStoredFilterValues()
    {
        return requires { requires DeclaredHere<decltype(&T::ReadFilterValue)>::value; }
               && requires { requires DeclaredHere<decltype(&T::ReadFieldValue)>::value; };
    }
};

// ---- saved record keys ------------------------------------------------------------------------------------------

class TcxKeyInfo {
public:
    virtual ~TcxKeyInfo() = default;
    Variant Key;
    bool Taken = false;  // a selected key already given to a record
};

class TcxDetailKeyInfo : public TcxKeyInfo {
public:
    int ActiveRelationIndex = -1;
    std::unique_ptr<TcxSaveObject> SubDetails;
};

class TcxSelectedKeyInfo : public TcxKeyInfo {
public:
    int SelectedIndex = 0;  // position of the entry in the selection
    int Level = 0;
};

// The saved keys of one kind; kept in key order, so a record's key is found by search.
class TcxKeys : public TObject {
public:
    ~TcxKeys() override = default;
    virtual void RestoreKeys() = 0;
    virtual void SaveKeys() = 0;
    virtual void ClearKeys() { m_keys.clear(); }

    void Save(TcxCustomDataController* controller);
    void Restore(TcxCustomDataController* controller);
    int Count() const { return int(m_keys.size()); }
    TcxKeyInfo& KeyInfo(int index) { return *m_keys.at(std::size_t(index)); }
    // The first saved key equal to the record's key (skipping taken ones when asked); nullptr
    // when none is.
    TcxKeyInfo* FindKey(int recordIndex, bool skipTaken = false);

protected:
    void AddKey(std::unique_ptr<TcxKeyInfo> info) { m_keys.push_back(std::move(info)); }
    TcxCustomDataController* m_controller = nullptr;
    std::vector<TcxCustomDataField*> m_keyFields;

private:
    void Order();
    std::vector<std::unique_ptr<TcxKeyInfo>> m_keys;
    bool m_ordered = false;  // every key of one comparable kind: sorted, searched by halving
    bool m_arrays = false;   // the keys are arrays (several key fields)
    std::vector<int> m_kinds;  // the kind at each key position
};

class TcxDetailKeys : public TcxKeys {
public:
    void RestoreKeys() override;
    void SaveKeys() override;
};

class TcxSelectedKeys : public TcxKeys {
public:
    void RestoreKeys() override;
    void SaveKeys() override;
};

class TcxSaveObject : public TObject {
public:
    TcxDetailKeys DetailKeys;
    TcxSelectedKeys SelectedKeys;
};

}  // namespace cx
