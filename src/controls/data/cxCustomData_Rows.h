// The row engine (controller info): the filtered and sorted record list, groups, rows, focus,
// expansion and selection, recomputed in one update pass.
#pragma once

#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxVariants.h"

#include "platform/Classes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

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
    int RecordIndex;  // a group row: its group index; -1: a record outside the store (grid mode)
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
    // Called just before records are inserted into or removed from the store: the groups read
    // their values through record indexes that the change would shift.
    void SaveStatesBeforeStoreChange();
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
    bool m_summaryCountedSelection = false;  // the last summary was over the selected records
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

}  // namespace cx
