// The data controller: the record and row model behind every grid-like and lookup control.
// Its parts have headers of their own: cxCustomData_Types.h (shared types and update notices),
// _Provider.h, _Fields.h, _Details.h (relations, saved keys), _Rows.h (the row engine),
// _Filter.h, _Search.h and _Summary.h; this header includes them all.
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
#pragma once

#include "controls/data/cxCustomData_Details.h"
#include "controls/data/cxCustomData_Fields.h"
#include "controls/data/cxCustomData_Filter.h"
#include "controls/data/cxCustomData_Provider.h"
#include "controls/data/cxCustomData_Rows.h"
#include "controls/data/cxCustomData_Search.h"
#include "controls/data/cxCustomData_Summary.h"
#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxFilter.h"
#include "controls/data/cxVariants.h"

#include "platform/Classes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace cx {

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
    // Two values compared as records are: strings by the case and locale options.
    int CompareValuesByOptions(const Variant& v1, const Variant& v2) const;
    virtual bool NeedsValueComparison(TcxCustomDataField* field);
    virtual bool UseDisplayTextForFilter(int itemIndex);
    virtual bool NeedsLocaleComparison(TcxCustomDataField* field);
    virtual bool UseDisplayTextForSort(TcxCustomDataField* field);
    virtual void BeginFullLoad();
    virtual void EndFullLoad();
    // Appends a store record, fills it from the reader and tells RecordLoaded; the new record's
    // index. The full load adds every source record through it.
    virtual int AppendRecordFromReader(TcxValueDefReader& reader);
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
    // A data action of the owner's, executed or brought up to date here; false: not handled.
    virtual bool HandleExecuteAction(TObject* action) { return false; }
    virtual bool HandleUpdateAction(TObject* action) { return false; }
    virtual bool IsDataChangeLocked() const { return m_dataChangeLock > 0; }
    virtual void ChangeItemOption(int itemIndex, std::uint8_t option);
    virtual void ChangeItemTextStored(int itemIndex, bool value);
    virtual void ChangeItemValueTypeClass(int itemIndex, TcxValueTypeClass valueType);
    // The value type of the item's field (the index is checked).
    TcxValueTypeClass ItemValueTypeClass(int itemIndex) const;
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
    // Asks the owner to focus the control that edits the item; whether it did.
    virtual bool FocusItemControl(int itemIndex) { return false; }
    virtual Variant ReadItemEditValue(int itemIndex, int valueKind);
    virtual bool ItemAllowsEditing(int itemIndex) { return true; }
    virtual void StartInsert();
    virtual void PostEditing(bool force = false);
    virtual void FlushEditing();
    // Reads the data again from the source (a dataset's refresh); nothing here.
    virtual void ReloadFromSource() {}
    virtual void WriteItemEditValue(int itemIndex, const Variant& value, int valueKind = 0);
    virtual void UpdateEditingValues() {}
    virtual int EditingRecordIndex();
    virtual int NewItemRecordIndex();
    virtual bool FocusSelectedRow(int index);
    // Keep and give back the source's position around a walk over its records (the full load):
    // the provider's SavePosition and RestorePosition.
    virtual void RestoreSourcePosition();
    virtual void SaveSourcePosition();
    // A detail that keeps its source on the master's record re-positions it here when the master's
    // focus brings it into view; nothing here.
    virtual void AlignDetailWithMaster() {}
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
    TcxDataControllerNotifier& Notifier() { return *m_notifier; }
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
    // Ends an update whose work failed, while that failure is on its way to the caller: what the
    // pending changes raise now (a reload the dataset refuses) is reported, not thrown over it.
    void EndUpdateAfterFailure();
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
    // The kind of the pending change notice merged with an incoming one.
    int MergedChangeKind(int kind, int& itemIndex, int recordIndex) const;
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
    std::unique_ptr<TcxDataControllerNotifier> m_notifier = std::make_unique<TcxDataControllerNotifier>(this);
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
    bool m_dataChangePending = false;  // m_dataChange holds a notice not reported yet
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
    // Held while detail links are freed: a freed detail's notices must not make a new one.
    bool m_clearingDetails = false;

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

}  // namespace cx
