// The row engine: record list, filtering, sorting, grouping, rows, focus, expansion, selection.
#include "controls/data/cxCustomData.h"
#include "controls/data/cxDataConsts.h"

#include <QHash>
#include <QScopeGuard>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace cx {

// ---- sorting field lists ------------------------------------------------------------------------------

int TcxSortingFieldList::IndexOfField(const TcxCustomDataField* field) const
{
    // Linear search; the first entry for the field wins, -1 when the field is not listed.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Field == field) return int(i);
    return -1;
}

TcxDataSortOrder TcxSortingFieldList::SortOrderOf(const TcxCustomDataField* field) const
{
    const int i = IndexOfField(field);
    return i < 0 ? soNone : m_items[std::size_t(i)].SortOrder;
}

// soNone removes the field, a new order replaces the old one and an unlisted field is appended; a
// call that changes nothing returns before Changed, so no change is signalled.
void TcxSortingFieldList::ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder order)
{
    const int i = IndexOfField(field);
    if (i >= 0) {
        if (order == soNone)
            m_items.erase(m_items.begin() + i);
        else if (m_items[std::size_t(i)].SortOrder != order)
            m_items[std::size_t(i)].SortOrder = order;
        else
            return;
    } else {
        if (order == soNone) return;
        m_items.push_back({field, order});
    }
    Changed();
}

void TcxSortingFieldList::Clear()
{
    if (m_items.empty()) return;
    m_items.clear();
    Changed();
}

// The index must be valid; erase does not check it.
void TcxSortingFieldList::Delete(int index)
{
    m_items.erase(m_items.begin() + index);
    Changed();
}

// Appends without checking whether the field is already listed.
void TcxSortingFieldList::Append(TcxCustomDataField* field, TcxDataSortOrder order)
{
    m_items.push_back({field, order});
    Changed();
}

// Grouping needs an order, so soNone becomes soAscending and a grouping field is never dropped
// this way; RemoveField below removes it.
void TcxGroupingFieldList::ChangeSorting(TcxCustomDataField* field, TcxDataSortOrder order)
{
    TcxSortingFieldList::ChangeSorting(field, order == soNone ? soAscending : order);
}

void TcxGroupingFieldList::RemoveField(TcxCustomDataField* field)
{
    const int i = IndexOfField(field);
    if (i >= 0) Delete(i);
}

// ---- groups -------------------------------------------------------------------------------------------------

void TcxDataGroups::Clear()
{
    m_fields.clear();
    m_items.clear();
    m_parents.clear();
    m_deepest.clear();
    m_rowCount = 0;
}

// Counts the children of a group, or of the root for -1 (the level-0 groups). Above the deepest
// level FirstIndex..LastIndex span child group indexes, so the groups of the next level in that
// span are counted; in a deepest group they span record positions, and every position is a child.
int TcxDataGroups::ChildCount(int group) const
{
    if (group == -1) {
        int n = 0;
        for (const auto& g : m_items) n += g.Level == 0;
        return n;
    }
    const TcxDataGroupInfo& g = Items(group);
    if (g.Level == LevelCount() - 1) return g.LastIndex - g.FirstIndex + 1;
    int n = 0;
    for (int i = g.FirstIndex; i <= g.LastIndex; ++i) n += m_items[std::size_t(i)].Level == g.Level + 1;
    return n;
}

// Returns the index-th child group of group (or of the root for -1); -1 for a deepest group, whose
// children are records, or when index runs past the children. Example: a level-1 group spanning
// groups 5..9, of which 5 and 8 are on level 2: index 1 gives 8.
int TcxDataGroups::ChildGroup(int group, int index) const
{
    int first = 0, last = Count() - 1, level = 0;
    if (group != -1) {
        const TcxDataGroupInfo& g = Items(group);
        if (g.Level == LevelCount() - 1) return -1;
        first = g.FirstIndex;
        last = g.LastIndex;
        level = g.Level + 1;
    }
    for (int i = first; i <= last; ++i)
        if (m_items[std::size_t(i)].Level == level && index-- == 0) return i;
    return -1;
}

// Position of the index-th record of a deepest group; -1 for other groups or an index outside
// 0..LastIndex - FirstIndex.
int TcxDataGroups::ChildRecordPosition(int group, int index) const
{
    const TcxDataGroupInfo& g = Items(group);
    if (g.Level != LevelCount() - 1 || index < 0 || index > g.LastIndex - g.FirstIndex) return -1;
    return g.FirstIndex + index;
}

// Follows first children down to the deepest level, whose FirstIndex is a record position.
int TcxDataGroups::FirstRecordPosition(int group) const
{
    while (Items(group).Level < LevelCount() - 1) group = Items(group).FirstIndex;
    return Items(group).FirstIndex;
}

// The same walk along last children gives the last record position.
int TcxDataGroups::LastRecordPosition(int group) const
{
    while (Items(group).Level < LevelCount() - 1) group = Items(group).LastIndex;
    return Items(group).LastIndex;
}

int TcxDataGroups::RecordCountOf(int group) const { return LastRecordPosition(group) - FirstRecordPosition(group) + 1; }

int TcxDataGroups::ParentOf(int group) const { return m_parents.at(std::size_t(group)); }

bool TcxDataGroups::FindGroupByRow(int row, int& group) const
{
    // Binary search over RowIndex, which Renumber makes non-decreasing in group order. An exact
    // hit gives the first group on that row: a collapsed group and the hidden groups after it
    // share one row, with the collapsed owner first. A miss is a data row: group is then the one
    // before it, whose records the row shows, or -1 before every group.
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), row,
                                     [](const TcxDataGroupInfo& g, int r) { return g.RowIndex < r; });
    if (it != m_items.end() && it->RowIndex == row) {
        group = int(it - m_items.begin());  // the outermost of the groups sharing the row
        return true;
    }
    group = int(it - m_items.begin()) - 1;
    return false;
}

int TcxDataGroups::GroupOfRow(int row) const
{
    int group;
    return FindGroupByRow(row, group) ? group : -1;
}

// Starts from the group on or above the row and climbs parents until the level is reached; -1 when
// the chain ends above that level.
int TcxDataGroups::GroupOfRowAtLevel(int row, int level) const
{
    int group;
    FindGroupByRow(row, group);
    if (group < 0) return -1;
    while (group >= 0 && Items(group).Level > level) group = ParentOf(group);
    return group >= 0 && Items(group).Level == level ? group : -1;
}

// m_deepest lists the deepest groups in record order, so the last one starting at or before
// position holds it unless position lies past its LastIndex; parents are then climbed to the level
// asked. Example: deepest groups over positions 0..2 and 3..7: position 5 gives the second.
int TcxDataGroups::GroupOfRecordPosition(int position, int level) const
{
    if (m_deepest.empty() || level < 0 || level >= LevelCount()) return -1;
    const auto it = std::upper_bound(m_deepest.begin(), m_deepest.end(), position,
                                     [this](int p, int g) { return p < m_items[std::size_t(g)].FirstIndex; });
    if (it == m_deepest.begin()) return -1;
    int group = *(it - 1);
    if (position > m_items[std::size_t(group)].LastIndex) return -1;
    while (m_items[std::size_t(group)].Level > level) group = m_parents[std::size_t(group)];
    return group;
}

// Only the ancestors count: a collapsed group still shows as a row.
bool TcxDataGroups::IsGroupVisible(int group) const
{
    for (int p = ParentOf(group); p >= 0; p = ParentOf(p))
        if (!Items(p).Expanded) return false;
    return true;
}

// Returns whether any flag changed, so callers renumber only then.
bool TcxDataGroups::MakeGroupVisible(int group, bool expandItself)
{
    bool changed = false;
    if (expandItself && !Items(group).Expanded) {
        Items(group).Expanded = true;
        changed = true;
    }
    for (int p = ParentOf(group); p >= 0; p = ParentOf(p))
        if (!Items(p).Expanded) {
            Items(p).Expanded = true;
            changed = true;
        }
    return changed;
}

// Changes only the flags; rows stay stale until Renumber.
void TcxDataGroups::ExpandAllGroups(bool expand)
{
    for (auto& g : m_items) g.Expanded = expand;
}

// Groups are added parents first and in record order, which keeps m_deepest sorted by FirstIndex
// for GroupOfRecordPosition; the parent must already be in the list.
int TcxDataGroups::AddGroup(TcxDataGroupInfo group, int parent)
{
    const bool deepest = group.Level == LevelCount() - 1;
    m_parents.push_back(parent);
    m_items.push_back(std::move(group));
    const int index = Count() - 1;
    if (deepest) m_deepest.push_back(index);
    return index;
}

// Assigns rows in group order. Parents precede children, so shown[parent] is set by the time a
// child is reached. A visible group takes the next row, and an expanded deepest group then leaves
// one row per record. Example: deepest groups of 3 and 2 records, the first expanded: rows 0 and
// 4, five rows in all.
void TcxDataGroups::Renumber()
{
    int row = 0;
    std::vector<char> shown(m_items.size());
    const int deepest = LevelCount() - 1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        TcxDataGroupInfo& g = m_items[i];
        const int parent = m_parents[i];
        const bool visible = parent < 0 || (shown[std::size_t(parent)] && m_items[std::size_t(parent)].Expanded);
        shown[i] = visible;
        if (!visible) {
            g.RowIndex = m_items[std::size_t(parent)].RowIndex;  // the row of its collapsed owner
            continue;
        }
        g.RowIndex = row++;
        if (g.Expanded && g.Level == deepest) row += g.LastIndex - g.FirstIndex + 1;
    }
    m_rowCount = row;
}

// ---- selection -------------------------------------------------------------------------------------------------

void TcxDataSelection::InsertEntry(int index, int rowIndex, int level, int recordIndex)
{
    // An index outside the list appends; the lookup is rebuilt on the next query.
    m_lookupStale = true;
    const TcxDataSelectionEntry entry{level, recordIndex, rowIndex};
    if (index < 0 || index >= EntryCount())
        m_entries.push_back(entry);
    else
        m_entries.insert(m_entries.begin() + index, entry);
}

void TcxDataSelection::RemoveAllEntries()
{
    m_lookupStale = true;
    m_entries.clear();
    // The anchor is forgotten with the entries.
    m_anchor = -1;
}

void TcxDataSelection::DeleteEntry(int index)
{
    // Removing the anchor's row clears the anchor.
    if (m_entries.at(std::size_t(index)).RowIndex == m_anchor) ClearAnchor();
    m_lookupStale = true;
    m_entries.erase(m_entries.begin() + index);
}

void TcxDataSelection::ResizeEntries(int count)
{
    // New entries are record entries at level 0 whose record and row both equal their position.
    m_lookupStale = true;
    while (EntryCount() > count) m_entries.pop_back();
    while (EntryCount() < count) m_entries.push_back({0, EntryCount(), EntryCount()});
}

void TcxDataSelection::InsertEntryAndSignal(int index, int rowIndex, int level, int recordIndex)
{
    InsertEntry(index, rowIndex, level, recordIndex);
    SignalChanged();
}

void TcxDataSelection::DeleteEntryAndSignal(int index)
{
    DeleteEntry(index);
    SignalChanged();
}

bool TcxDataSelection::FindRowIndex(int rowIndex, int& position) const
{
    // Needs entries sorted by RowIndex; on a miss, position is where the row would go, which
    // ChangeRowSelection uses to keep that order.
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), rowIndex,
                                     [](const TcxDataSelectionEntry& e, int r) { return e.RowIndex < r; });
    position = int(it - m_entries.begin());
    return it != m_entries.end() && it->RowIndex == rowIndex;
}

void TcxDataSelection::RefreshLookup() const
{
    // Entries with Level below 0 are group entries whose RecordIndex holds a group index; both
    // lists are sorted for binary_search and rebuilt only after a change.
    if (!m_lookupStale) return;
    m_selectedRecords.clear();
    m_selectedGroups.clear();
    for (const TcxDataSelectionEntry& e : m_entries) (e.Level >= 0 ? m_selectedRecords : m_selectedGroups).push_back(e.RecordIndex);
    std::sort(m_selectedRecords.begin(), m_selectedRecords.end());
    std::sort(m_selectedGroups.begin(), m_selectedGroups.end());
    m_lookupStale = false;
}

bool TcxDataSelection::ContainsRecord(int recordIndex) const
{
    RefreshLookup();
    return std::binary_search(m_selectedRecords.begin(), m_selectedRecords.end(), recordIndex);
}

bool TcxDataSelection::ContainsGroup(int groupIndex) const
{
    RefreshLookup();
    return std::binary_search(m_selectedGroups.begin(), m_selectedGroups.end(), groupIndex);
}

void TcxDataSelection::SortByRow()
{
    // Stable, so entries on the same row keep their order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const TcxDataSelectionEntry& a, const TcxDataSelectionEntry& b) { return a.RowIndex < b.RowIndex; });
}

// ---- row engine -------------------------------------------------------------------------------------------------

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* controller)
    : m_controller(controller), m_selection(controller->DataSelectionClass()->Create(controller))
{
    // Each change of the grouping list, sorting list or selection goes to its handler, which
    // records what changed and may start an update pass.
    m_grouping.OnChanged = [this] { GroupingListChanged(); };
    m_sorting.OnChanged = [this] { SortingListChanged(); };
    m_selection->OnChanged = [this] { SelectionChanged(); };
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

void TcxCustomDataControllerInfo::EndUpdate()
{
    // The pass does not run while another BeginUpdate is still open.
    --m_lockCount;
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::ProcessPendingChanges()
{
    // A pass runs only with something pending, no open update bracket and no pass already running,
    // so changes raised during a pass do not start a nested one.
    if (m_mask != 0 && m_lockCount == 0 && !m_inCalculation) RunUpdatePass();
}

void TcxCustomDataControllerInfo::RecordsChanged()
{
    // Fresh records need filtering, and also sorting and grouping when those lists are in use; the
    // summary is left out when the controller suppresses it.
    m_mask |= dcicRecords;
    if (!m_controller->SuppressesSummary()) m_mask |= dcicSummary;
    if (m_sorting.Count() > 0) m_mask |= dcicSorting;
    if (m_grouping.Count() > 0) m_mask |= dcicGrouping;
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::ResolveFocus()
{
    // The focus becomes a record-level focus on the record the controller resolves, to be found
    // again by the next pass.
    m_mask |= dcicResetFocusedRecord;
    m_focusing.Level = -1;
    m_focusing.RecordIndex = m_controller->ResolveFocusedRecordIndex();
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::SummaryChanged(bool flag)
{
    const bool sortedBySummary = GroupsSortedBySummary();
    // A false flag or groups ordered by summary recalculates the summary; otherwise only the
    // layout is redone. Groups ordered by summary are also regrouped.
    m_mask |= !flag || sortedBySummary ? dcicSummary : dcicLayout;
    if (sortedBySummary) m_mask |= dcicGrouping;
    ProcessPendingChanges();
}

bool TcxCustomDataControllerInfo::GroupsSortedBySummary() const
{
    // True when some grouping level has group summary items with a sorted item; never while the
    // summary counts the selected records.
    if (SummaryCountsSelectedRecords()) return false;
    for (int level = 0; level < m_grouping.Count(); ++level) {
        TcxDataSummaryItems* items = m_controller->Summary().GroupItemsForLevel(level);
        auto* groupItems = dynamic_cast<TcxDataGroupSummaryItems*>(items);
        if (groupItems && groupItems->SortedItem()) return true;
    }
    return false;
}

void TcxCustomDataControllerInfo::LayoutChanged()
{
    m_mask |= dcicLayout;
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::ExpansionChanged()
{
    // Only marks: the caller runs ProcessPendingChanges, and m_expansionChanged tells FinishPass
    // to refresh the selection rows.
    m_mask |= dcicExpanding;
    m_expansionChanged = true;
}

void TcxCustomDataControllerInfo::FocusedRecordChanged(bool flag)
{
    // Only marks; a true flag also marks the previous focus as changed.
    m_mask |= dcicFocusedRecord;
    if (flag) m_prevFocusing.Changed = true;
}

void TcxCustomDataControllerInfo::GroupingListChanged()
{
    // New grouping regroups, re-sorts (grouping fields lead the sort) and recalculates the
    // summary; the controller's flag feeds the focus rule of the pass.
    m_mask |= dcicGrouping | dcicSorting | dcicSummary;
    m_controller->SetGroupingChangedFlag(true);
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::SortingListChanged()
{
    m_mask |= dcicSorting;
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::SelectionChanged()
{
    m_mask |= dcicSelection;
    // Also when the summary stops counting the selection (multiple-selection mode down to one row).
    if (SummaryCountsSelectedRecords() || m_summaryCountedSelection) m_mask |= dcicSummary;
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::SyncGroupingOrders()
{
    // Grouping levels take the order their field has in the sorting list, ascending when the field
    // is not sorted.
    for (int i = 0; i < m_grouping.Count(); ++i) {
        const TcxDataSortOrder order = m_sorting.SortOrderOf(m_grouping.Items(i).Field);
        m_grouping.SetSortOrderAt(i, order == soNone ? soAscending : order);
    }
}

void TcxCustomDataControllerInfo::DropExpandingInfosOf(TcxCustomDataField* field)
{
    // Every saved state goes when the field was one of its level fields, since the states are
    // keyed by those levels.
    if (std::find(m_expandingFields.begin(), m_expandingFields.end(), field) == m_expandingFields.end()) return;
    m_expandingFields.clear();
    m_expandingInfos.clear();
}

void TcxCustomDataControllerInfo::FieldRemoved(TcxCustomDataField* field)
{
    // Removes the field from sorting and grouping inside one update bracket, so a single pass
    // follows; the guard ends the bracket if anything throws.
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdate(); });
    const int s = m_sorting.IndexOfField(field);
    if (s >= 0) m_sorting.Delete(s);
    const int g = m_grouping.IndexOfField(field);
    if (g >= 0) {
        // The selection is emptied before the grouping shrinks, as its group entries refer to the
        // old groups.
        m_selection->RemoveAllEntries();
        m_grouping.Delete(g);
    }
    const std::vector<TcxCustomDataField*>& levelFields = m_groups.LevelFields();
    if (std::find(levelFields.begin(), levelFields.end(), field) != levelFields.end()) {
        m_groups.Clear();  // groups of a field that is gone are rebuilt
        m_mask |= dcicGrouping;
    }
    // Orders are synced again after the lists changed.
    SyncGroupingOrders();
    DropExpandingInfosOf(field);
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxCustomDataControllerInfo::FieldChanged(TcxCustomDataField* field)
{
    // Any field change redoes the layout; sorting or grouping by the field also re-sorts or
    // regroups, a grouping change emptying the selection first.
    m_mask |= dcicLayout;
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdate(); });
    if (m_sorting.IndexOfField(field) >= 0) SortingListChanged();
    if (m_grouping.IndexOfField(field) >= 0) {
        m_selection->RemoveAllEntries();
        GroupingListChanged();
    }
    DropExpandingInfosOf(field);
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxCustomDataControllerInfo::ChangeSortOrder(TcxCustomDataField* field, TcxDataSortOrder order)
{
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdate(); });
    m_sorting.ChangeSorting(field, order);
    // A grouping field takes its new order from the sorting list and the groups are rebuilt.
    if (m_grouping.IndexOfField(field) >= 0) {
        SyncGroupingOrders();
        m_mask |= dcicGrouping;
    }
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxCustomDataControllerInfo::ClearSorting(bool keepGrouped)
{
    const int before = m_sorting.Count();
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdate(); });
    // With keepGrouped only sort items whose field is not grouped are removed, walking backwards
    // so deletes do not shift items still to visit. Otherwise everything goes and grouping levels
    // fall back to ascending. The controller is told only when the count of sort items changed.
    if (keepGrouped) {
        for (int i = m_sorting.Count() - 1; i >= 0; --i)
            if (m_grouping.IndexOfField(m_sorting.Items(i).Field) < 0) m_sorting.Delete(i);
    } else {
        m_sorting.Clear();
        for (int i = 0; i < m_grouping.Count(); ++i) m_grouping.SetSortOrderAt(i, soAscending);
        if (m_grouping.Count() > 0) m_mask |= dcicGrouping | dcicSorting;
    }
    if (m_sorting.Count() != before) {
        m_controller->PostBeforeSortingChange();
        m_controller->SetSortingChangedFlag(true);
    }
    endOnFailure.dismiss();
    EndUpdate();
}

// ---- queries ------------------------------------------------------------------------------------------------------

int TcxCustomDataControllerInfo::RowCount() const
{
    // Ungrouped, each filtered record is a row; grouped, the count that Renumber computed is used.
    if (m_groups.LevelCount() == 0) return RecordCount();
    return m_groups.GroupRowCount();
}

void TcxCustomDataControllerInfo::ValidateRowIndex(int row) const
{
    if (row < 0 || row >= RowCount()) RaiseDataControllerError(cxSDataRowIndexError);
}

TcxRowInfo TcxCustomDataControllerInfo::RowInfo(int row) const
{
    // Throws for a row out of range. Ungrouped, the row is the filtered position. A group row
    // reports its group, level and first record; a data row gets the level one past the deepest
    // group level and the record at its offset below the group row. Example: group on row 4 with
    // FirstIndex 10: row 6 shows position 10 + 6 - 4 - 1 = 11.
    ValidateRowIndex(row);
    TcxRowInfo info;
    info.RowIndex = row;
    const int levels = m_groups.LevelCount();
    if (levels == 0) {
        info.RecordIndex = m_records[std::size_t(row)];
        return info;
    }
    int group;
    if (m_groups.FindGroupByRow(row, group)) {
        const TcxDataGroupInfo& g = m_groups.Items(group);
        info.Expanded = g.Expanded;
        info.Level = g.Level;
        info.GroupIndex = group;
        info.RecordIndex = m_records[std::size_t(m_groups.FirstRecordPosition(group))];
    } else {
        const TcxDataGroupInfo& g = m_groups.Items(group);
        info.Level = levels;
        info.RecordIndex = m_records[std::size_t(g.FirstIndex + row - g.RowIndex - 1)];
    }
    return info;
}

bool TcxCustomDataControllerInfo::IsGroupRow(int row) const
{
    int group;
    // True only for a grouped, in-range row on which a group sits.
    return m_groups.LevelCount() > 0 && row >= 0 && row < RowCount() && m_groups.FindGroupByRow(row, group);
}

void TcxCustomDataControllerInfo::RebuildPositions() const
{
    // The inverse of m_records: record index to filtered position, -1 for records filtered out.
    m_positions.assign(std::size_t(m_controller->StoredRecordCount()), -1);
    for (std::size_t p = 0; p < m_records.size(); ++p) {
        const int r = m_records[p];
        if (r >= 0 && r < int(m_positions.size())) m_positions[std::size_t(r)] = int(p);
    }
    m_positionsValid = true;
}

int TcxCustomDataControllerInfo::PositionOf(int recordIndex) const
{
    // Rebuilt lazily, and also when the store size changed since the last build.
    if (!m_positionsValid || int(m_positions.size()) != m_controller->StoredRecordCount()) RebuildPositions();
    if (recordIndex < 0 || recordIndex >= int(m_positions.size())) return -1;
    return m_positions[std::size_t(recordIndex)];
}

int TcxCustomDataControllerInfo::RowOfRecord(int recordIndex, bool makeVisible)
{
    // Row of a record's data row, -1 when filtered out or hidden; with makeVisible the group and
    // its ancestors are expanded and rows renumbered first. Example: deepest group on row 4 with
    // FirstIndex 10: position 12 is on row 4 + 12 - 10 + 1 = 7.
    const int position = PositionOf(recordIndex);
    if (position < 0) return -1;
    if (m_groups.LevelCount() == 0) return position;
    const int group = m_groups.GroupOfRecordPosition(position, m_groups.LevelCount() - 1);
    if (group < 0) return -1;
    if (!makeVisible && (!m_groups.Items(group).Expanded || !m_groups.IsGroupVisible(group))) return -1;
    if (makeVisible && m_groups.MakeGroupVisible(group, true)) {
        ExpansionChanged();
        m_groups.Renumber();
    }
    const TcxDataGroupInfo& g = m_groups.Items(group);
    return g.RowIndex + position - g.FirstIndex + 1;
}

int TcxCustomDataControllerInfo::RowOfRecordAtLevel(int recordIndex, int level, bool expand)
{
    // Gives the group row at level when the record is the first of its group there, since a group
    // row stands for its first record; other records fall back to their data row. expand opens
    // hidden ancestors but not the group itself.
    const int levels = m_groups.LevelCount();
    if (levels == 0 || level < 0 || level >= levels) return RowOfRecord(recordIndex, expand);
    const int position = PositionOf(recordIndex);
    if (position < 0) return -1;
    const int group = m_groups.GroupOfRecordPosition(position, level);
    if (group < 0 || m_groups.FirstRecordPosition(group) != position) return RowOfRecord(recordIndex, expand);
    if (!m_groups.IsGroupVisible(group)) {
        if (!expand) return -1;
        m_groups.MakeGroupVisible(group, false);
        ExpansionChanged();
        m_groups.Renumber();
    }
    return m_groups.Items(group).RowIndex;
}

int TcxCustomDataControllerInfo::FocusedRecordIndex() const
{
    const int row = m_focusing.RowIndex;
    if (row < 0) return -1;
    // During a pass or with changes pending the rows may not match the records yet, so the cached
    // record is returned.
    if (m_inCalculation || m_mask != 0 || row >= RowCount()) return m_focusing.RecordIndex;
    return RowInfo(row).RecordIndex;
}

// ---- selection ------------------------------------------------------------------------------------------------

bool TcxCustomDataControllerInfo::IsRowSelected(int row) const
{
    int position;
    return m_selection->FindRowIndex(row, position);
}

bool TcxCustomDataControllerInfo::IsRecordSelected(int recordIndex) const { return m_selection->ContainsRecord(recordIndex); }

void TcxCustomDataControllerInfo::ChangeRowSelection(int row, bool select)
{
    // Throws for a bad row. Deselects by deleting the entry, or selects an unselected row the
    // controller allows: a group row is stored at level -1 with its group index, a data row with
    // its level and record. The position from FindRowIndex keeps the entries sorted by row.
    ValidateRowIndex(row);
    int position;
    const bool selected = m_selection->FindRowIndex(row, position);
    if (selected && !select) {
        m_selection->DeleteEntryAndSignal(position);
    } else if (!selected && select && m_controller->CanSelectRow(row)) {
        const TcxRowInfo info = RowInfo(row);
        if (info.GroupIndex >= 0)
            m_selection->InsertEntryAndSignal(position, row, -1, info.GroupIndex);
        else
            m_selection->InsertEntryAndSignal(position, row, info.Level, info.RecordIndex);
    }
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::ClearSelection()
{
    // With nothing selected only the anchor is cleared and no change is signalled.
    if (m_selection->EntryCount() == 0) {
        m_selection->ClearAnchor();
        return;
    }
    m_selection->RemoveAllEntries();
    m_selection->SignalChanged();
}

bool TcxCustomDataControllerInfo::SummaryCountsSelectedRecords() const { return m_controller->SummaryCountsSelectedRecords(); }

void TcxCustomDataControllerInfo::ValidateSelection()
{
    // Removes record entries beyond the stored records. It does nothing while the selection is
    // being deleted (unless the store is loading), or for record keys unless smart refresh or a
    // custom data source is used; an empty store empties the selection.
    if (m_selection->EntryCount() == 0) return;
    TcxCustomDataController& c = *m_controller;
    const int stored = c.StoredRecordCount();
    if (stored == 0) {
        ClearSelection();
        return;
    }
    if (c.DeletingSelection() && !c.InStorageLoad()) return;
    if (c.SupportsRecordKeys() && !(c.UsesSmartRefresh() || c.UsesCustomDataSource())) return;
    bool changed = false;
    for (int i = m_selection->EntryCount() - 1; i >= 0; --i) {
        const TcxDataSelectionEntry& e = m_selection->Entry(i);
        if (e.Level >= 0 && e.RecordIndex >= stored) {
            m_selection->DeleteEntry(i);
            changed = true;
        }
    }
    if (changed) m_selection->SignalChanged();
}

// ---- focus ---------------------------------------------------------------------------------------------------------

void TcxCustomDataControllerInfo::ChangeFocus(int row, bool forced)
{
    // Example with 5 rows: 9 becomes 4 and -7 becomes -1; with no rows any row becomes -1.
    row = std::clamp(row, -1, RowCount() - 1);
    if (row == m_focusing.RowIndex) return;
    m_focusingFlag = true;
    const auto focused = qScopeGuard([this] { m_focusingFlag = false; });
    // The previous focus is saved only once per pass, while dcicFocusedRow is unset, so it stays
    // the focus from before the first change.
    if (!(m_mask & dcicFocusedRow)) m_prevFocusing = m_focusing;
    bool allowed = true;
    // An unforced change asks the controller to make the record current and obeys its answer; a
    // refusal keeps the old row but the focus data below is still refreshed.
    if (!forced) {
        const int record = row >= 0 ? RowInfo(row).RecordIndex : -1;
        m_focusQuery = true;
        const auto queried = qScopeGuard([this] { m_focusQuery = false; });
        allowed = m_controller->MakeRecordCurrent(record);
    }
    if (allowed) {
        m_controller->FocusedRowChanging(row);
        m_focusing.RowIndex = row;
    }
    const int rows = RowCount();
    // Rows are counted again after the controller calls, and a row index past them drops to -1.
    if (m_focusing.RowIndex >= rows) m_focusing.RowIndex = -1;
    if (m_prevFocusing.RowIndex >= rows) m_prevFocusing.RowIndex = -1;
    if (m_focusing.RowIndex >= 0) {
        const TcxRowInfo info = RowInfo(m_focusing.RowIndex);
        m_focusing.Level = info.GroupIndex >= 0 ? info.Level : -1;
        m_focusing.RecordIndex = info.RecordIndex;
        const int resolved = m_controller->ResolveFocusedRecordIndex();
        if (resolved >= 0 && resolved != info.RecordIndex) {
            // A provider that follows a cursor shows another record: its row is focused.
            m_focusing.RecordIndex = resolved;
            const int found = RowOfRecordAtLevel(resolved, m_focusing.Level, false);
            // A record not found gives -1, which min keeps.
            m_focusing.RowIndex = std::min(found, RowCount() - 1);
        }
    } else {
        m_focusing.Level = -1;
        m_focusing.RecordIndex = -1;
    }
    // A different record or level always counts; with a sort pending a row change counts too, and
    // any row change triggers the notifications below.
    const bool differs = m_focusing.RecordIndex != m_prevFocusing.RecordIndex || m_focusing.Level != m_prevFocusing.Level
                         || ((m_mask & dcicSorting) && m_focusing.RowIndex != m_prevFocusing.RowIndex);
    if (differs || m_focusing.RowIndex != m_prevFocusing.RowIndex) {
        m_mask |= dcicFocusedRecord | dcicFocusedRow;
        if (m_controller->IsSingleSelectMode() && SummaryCountsSelectedRecords()) m_mask |= dcicSummary;
        // A real row taking focus ends the new-item row's focus.
        if (m_controller->NewItemRowFocused() && m_focusing.RowIndex >= 0) {
            m_controller->MarkNewItemRowFocused(false);
            m_prevFocusing.Changed = true;
        }
        m_controller->AfterFocusedRowChange(m_focusing.RowIndex);
        if (m_controller->IsSingleSelectMode()) m_controller->MarkFocusedRowSelected();
    }
}

void TcxCustomDataControllerInfo::FocusRowAfterReset(int row)
{
    // Clearing first makes ChangeFocus act even when the row equals the old one; forced skips the
    // controller's veto.
    m_focusing.RowIndex = -1;
    m_focusing.RecordIndex = -1;
    m_focusing.Level = -1;
    m_mask |= dcicFocusedRow | dcicFocusedRecord;
    ChangeFocus(row, true);
}

void TcxCustomDataControllerInfo::FocusRowInBatch(int row)
{
    // The change runs in a batch update; on throw EndUpdateAfterFailure closes it.
    m_controller->BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] { m_controller->EndUpdateAfterFailure(); });
    ChangeFocus(row, false);
    endOnFailure.dismiss();
    m_controller->EndBatchUpdate();
}

// ---- expansion --------------------------------------------------------------------------------------------------

void TcxCustomDataControllerInfo::ChangeExpanding(int row, bool expand, bool recursive)
{
    ValidateRowIndex(row);
    int group;
    // Rows without a group are ignored.
    if (!m_groups.FindGroupByRow(row, group)) return;
    TcxDataGroupInfo& g = m_groups.Items(group);
    bool changed = g.Expanded != expand;
    g.Expanded = expand;
    // recursive also sets every following group of deeper level, which in group order are exactly
    // the group's descendants.
    if (recursive)
        for (int i = group + 1; i < m_groups.Count() && m_groups.Items(i).Level > g.Level; ++i) {
            changed = changed || m_groups.Items(i).Expanded != expand;
            m_groups.Items(i).Expanded = expand;
        }
    if (!changed) return;
    if (!expand && m_focusing.RowIndex > row && (m_focusing.Level < 0 || m_focusing.Level > g.Level)) {
        // A focus that the collapse hides moves to the group row.
        const int position = PositionOf(m_focusing.RecordIndex);
        // Only a focused record inside the group's record range moves to the group row.
        if (position >= m_groups.FirstRecordPosition(group) && position <= m_groups.LastRecordPosition(group)) {
            if (!(m_mask & dcicFocusedRow)) m_prevFocusing = m_focusing;
            m_focusing.Level = g.Level;
            m_focusing.RecordIndex = m_records[std::size_t(m_groups.FirstRecordPosition(group))];
            m_mask |= dcicFocusedRow | dcicFocusedRecord;
        }
    }
    m_groups.Renumber();
    // The row is looked up again after renumbering, -1 when still hidden.
    if (m_focusing.RowIndex >= 0) m_focusing.RowIndex = RowOfRecordAtLevel(m_focusing.RecordIndex, m_focusing.Level, false);
    ExpansionChanged();
    ProcessPendingChanges();
}

void TcxCustomDataControllerInfo::ExpandAll(bool expand)
{
    if (m_groups.Count() == 0) return;
    if (!expand && m_focusing.RowIndex >= 0) {
        // The top-level group of the focus takes it.
        int group;
        // The containing group is taken whether or not a group sits exactly on the row; its
        // top-level ancestor then takes the focus.
        m_groups.FindGroupByRow(m_focusing.RowIndex, group);
        while (group >= 0 && m_groups.ParentOf(group) >= 0) group = m_groups.ParentOf(group);
        if (group >= 0) {
            m_focusing.Level = 0;
            m_focusing.RecordIndex = m_records[std::size_t(m_groups.FirstRecordPosition(group))];
        }
    }
    m_groups.ExpandAllGroups(expand);
    m_groups.Renumber();
    if (m_focusing.RowIndex >= 0) {
        // The focus row follows the new numbering.
        m_focusing.RowIndex = RowOfRecordAtLevel(m_focusing.RecordIndex, m_focusing.Level, false);
    }
    ExpansionChanged();
    ProcessPendingChanges();
}

// ---- comparisons ------------------------------------------------------------------------------------------------

void TcxCustomDataControllerInfo::PrepareComparisonModes(const TcxSortingFieldList& list, bool takeKeys)
{
    // Each field gets mode -1 when the controller needs no value comparison for it, 2 when it
    // sorts by display text and 1 otherwise; only fields left at -1 can use fast keys.
    for (int i = 0; i < list.Count(); ++i) {
        TcxCustomDataField* field = list.Items(i).Field;
        field->SetComparisonMode(0);
        int mode = -1;
        if (m_controller->NeedsValueComparison(field)) mode = m_controller->UseDisplayTextForSort(field) ? 2 : 1;
        field->SetComparisonMode(mode);
    }
    m_fastKeys.clear();
    // A failed preparation leaves no keys, so the sort uses keys for every field or for none.
    if (takeKeys && !PrepareFastKeys(list)) m_fastKeys.clear();
    // The edited record and the internal records take the full compare.
    m_fastEditing = m_controller->Provider().IsEditing() ? m_controller->Provider().EditingRecordIndex() : cxNoEditRecord;
    // Only a stored, non-negative edited record is singled out for the full compare.
    if (m_fastEditing < 0) m_fastEditing = cxNoEditRecord;
}

namespace {

// Dense ranks of the texts of a key as the text type orders them: no text block first (rank 0),
// then by UTF-16 units, equal texts sharing a rank. Compares of the ranks answer as the texts do.
void RankTexts(const TcxStringValueType& type, const TcxStoredColumn& column, std::vector<std::int64_t>& ranks)
{
    const std::size_t count = column.HasValue.size();
    QHash<QStringView, int> ids;
    std::vector<QStringView> texts;  // by id
    std::vector<int> idOf(count, -1);
    for (std::size_t r = 0; r < count; ++r) {
        // No value and no text both keep id -1, which becomes rank 0.
        if (!column.HasValue[r] || type.HasNoText(column.Slot(int(r)))) continue;
        const TcxSlotText image(column.Slot(int(r)));
        const QStringView view(image.Text());  // the text's units stay in the record
        const auto found = ids.constFind(view);
        if (found != ids.constEnd()) {
            idOf[r] = found.value();
        } else {
            idOf[r] = int(texts.size());
            ids.insert(view, idOf[r]);
            texts.push_back(view);
        }
    }
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // Case-sensitive UTF-16 order; equal texts share one id, so they share one rank.
    std::sort(order.begin(), order.end(), [&texts](int x, int y) { return texts[std::size_t(x)].compare(texts[std::size_t(y)], Qt::CaseSensitive) < 0; });
    std::vector<std::int64_t> rankOfId(texts.size());
    // Ranks start at 1, leaving 0 for no text. Example: texts "b", "a", "b" get ids 0, 1, 0, order
    // 1, 0, and ranks 2, 1, 2.
    for (std::size_t k = 0; k < order.size(); ++k) rankOfId[std::size_t(order[k])] = std::int64_t(k) + 1;
    for (std::size_t r = 0; r < count; ++r) ranks[r] = idOf[r] < 0 ? 0 : rankOfId[std::size_t(idOf[r])];
}

}  // namespace

// Builds one array per sort key holding each stored record's value as an integer, a real or a text
// rank, with a Null flag. It answers false for a custom data source, controllers not comparing
// stored values only, an empty list, fields needing value comparison or a compare event, missing
// definitions, or value types outside the listed ones.
bool TcxCustomDataControllerInfo::PrepareFastKeys(const TcxSortingFieldList& list)
{
    TcxCustomDataController& c = *m_controller;
    if (!c.ComparesStoredValuesOnly() || c.UsesCustomDataSource() || list.Count() == 0) return false;
    TcxDataStorage& store = c.DataStorage();
    const std::size_t stored = std::size_t(c.StoredRecordCount());
    std::vector<const TcxValueDef*> defs;
    for (int i = 0; i < list.Count(); ++i) {
        TcxCustomDataField* field = list.Items(i).Field;
        TcxValueDef* def = field->EffectiveValueDef();
        if (field->ComparisonMode() != -1 || (c.OnCompare && !field->IsInternal()) || !def) return false;
        const TcxValueType* type = def->ValueType();
        if (type != TcxIntegerValueType::Instance() && type != TcxSmallintValueType::Instance() && type != TcxWordValueType::Instance()
            && type != TcxBooleanValueType::Instance() && type != TcxLargeIntValueType::Instance() && type != TcxCurrencyValueType::Instance()
            && type != TcxFloatValueType::Instance() && type != TcxDateTimeValueType::Instance() && type != TcxStringValueType::Instance()
            && type != TcxWideStringValueType::Instance())
            return false;
        defs.push_back(def);
    }
    store.TakeOutColumns(defs);  // one sweep over the records for every key
    for (int i = 0; i < list.Count(); ++i) {
        const TcxValueDef* def = defs[std::size_t(i)];
        const TcxValueType* type = def->ValueType();
        const TcxStoredColumn* column = store.StoredColumn(def);
        // A column whose size does not match the store cannot be indexed by record.
        if (column && column->HasValue.size() != stored) return false;
        FastKey key;
        key.Descending = list.Items(i).SortOrder == soDescending;
        // Floats and date-times compare as doubles; every other kind, texts through their ranks,
        // as 64-bit integers.
        key.Kind = type == TcxFloatValueType::Instance() || type == TcxDateTimeValueType::Instance() ? FastKey::Real : FastKey::Integer;
        key.Null.assign(stored, 1);  // a definition without a place reads Null everywhere
        if (key.Kind == FastKey::Integer) key.Integers.resize(stored);
        if (key.Kind == FastKey::Real) key.Reals.resize(stored);
        if (column) {
            for (std::size_t r = 0; r < stored; ++r) key.Null[r] = char(!column->HasValue[r]);
            const int slot = column->SlotSize;
            auto fill = [&](auto get) {
                for (std::size_t r = 0; r < stored; ++r) key.Integers[r] = get(column->Slots.data() + r * std::size_t(slot));
            };
            if (type == TcxIntegerValueType::Instance())
                fill(TcxIntegerValueType::Get);
            else if (type == TcxSmallintValueType::Instance())
                fill(TcxSmallintValueType::Get);
            else if (type == TcxWordValueType::Instance())
                fill(TcxWordValueType::Get);
            else if (type == TcxBooleanValueType::Instance())
                fill(TcxBooleanValueType::Get);
            else if (type == TcxLargeIntValueType::Instance() || type == TcxCurrencyValueType::Instance())
                fill(TcxLargeIntValueType::Get);
            else if (key.Kind == FastKey::Real)
                for (std::size_t r = 0; r < stored; ++r) key.Reals[r] = TcxFloatValueType::Get(column->Slots.data() + r * std::size_t(slot));
            else
                RankTexts(*static_cast<const TcxStringValueType*>(type), *column, key.Integers);
        }
        // The ranks serve the pass; a column of texts is large and is taken out again when needed.
        if (type->IsTextType()) store.ForgetColumn(def);
        m_fastKeys.push_back(std::move(key));
    }
    return true;
}

int TcxCustomDataControllerInfo::CompareFastKeys(int a, int b, int first, int last) const
{
    // Compares keys first..last in turn; the first difference decides and a descending key
    // reverses it, Null included. Example: A Null and B not gives -1, or 1 on a descending key.
    const std::size_t ia = std::size_t(a), ib = std::size_t(b);
    for (int k = first; k <= last; ++k) {
        const FastKey& key = m_fastKeys[std::size_t(k)];
        int r;
        const bool nullA = key.Null[ia], nullB = key.Null[ib];
        if (nullA || nullB)
            r = int(!nullA) - int(!nullB);  // Null before any value
        else if (key.Kind == FastKey::Integer)
            r = (key.Integers[ia] > key.Integers[ib]) - (key.Integers[ia] < key.Integers[ib]);
        else
            r = (key.Reals[ia] > key.Reals[ib]) - (key.Reals[ia] < key.Reals[ib]);
        if (r != 0) return key.Descending ? -r : r;
    }
    return 0;
}

void TcxCustomDataControllerInfo::ResetComparisonModes(const TcxSortingFieldList& list)
{
    for (int i = 0; i < list.Count(); ++i) list.Items(i).Field->SetComparisonMode(0);
    m_fastKeys.clear();
}

int TcxCustomDataControllerInfo::CompareForSort(int a, int b) const
{
    // Equal indexes are equal at once. The edited record takes the full compare; otherwise ties
    // end in the record index, so the order is total. Example: equal keys for records 7 and 3 give
    // 4, so 3 comes first.
    if (a == b) return 0;
    if (m_fastKeys.empty() || a == m_fastEditing || b == m_fastEditing) return CompareForSortSlow(a, b);
    const int r = CompareFastKeys(a, b, 0, int(m_fastKeys.size()) - 1);
    return r != 0 ? r : a - b;
}

int TcxCustomDataControllerInfo::CompareForSortSlow(int a, int b) const
{
    // The edited record keeps its place: with a previous neighbour it sorts after every other
    // record; with a next neighbour it sorts just before that record and otherwise compares with
    // that record's values.
    TcxCustomDataProvider& provider = m_controller->Provider();
    if (provider.IsEditing()) {
        const int editing = provider.EditingRecordIndex();
        if (a == editing || b == editing) {
            // The edited record keeps its place until it is posted.
            if (provider.PreviousNeighbour() != cxNoEditRecord) return a == editing ? 1 : -1;
            const int next = provider.NextNeighbour();
            if (next != cxNoEditRecord) {
                if (a == editing) {
                    if (b == next) return -1;
                    a = next;
                } else {
                    if (a == next) return 1;
                    b = next;
                }
                if (a == b) return 0;
            }
        }
    }
    // Fast keys index stored records only, so internal records go through the field compares.
    if (!m_fastKeys.empty() && a >= 0 && b >= 0) {
        const int r = CompareFastKeys(a, b, 0, int(m_fastKeys.size()) - 1);
        return r != 0 ? r : a - b;
    }
    // Field by field over the full sort, then the controller's record index order.
    for (int i = 0; i < m_totalSorting.Count(); ++i) {
        const int r = m_controller->CompareForSorting(a, b, false, m_totalSorting.Items(i));
        if (r != 0) return r;
    }
    return m_controller->CompareRecordIndexes(a, b);
}

int TcxCustomDataControllerInfo::CompareForGroup(int a, int b, int level) const
{
    // Compares two records on one grouping level. An edited record is grouped by its saved copy's
    // values, so it stays in its old group; without a copy, a previous neighbour makes it equal to
    // anything, keeping it in the open group, and a next neighbour makes it compare as that
    // record.
    if (a == b) return 0;
    TcxCustomDataProvider& provider = m_controller->Provider();
    if (provider.IsEditing()) {
        const int editing = provider.EditingRecordIndex();
        if (a == editing || b == editing) {
            if (provider.SavedRecordIndex() != 0) {
                // The saved copy keeps the edited record in its group.
                if (a == editing) a = provider.SavedRecordIndex();
                if (b == editing) b = provider.SavedRecordIndex();
            } else if (provider.PreviousNeighbour() != cxNoEditRecord) {
                return 0;
            } else if (provider.NextNeighbour() != cxNoEditRecord) {
                if (a == editing) a = provider.NextNeighbour();
                if (b == editing) b = provider.NextNeighbour();
            }
            if (a == b) return 0;
        }
    }
    // The key index equals the level because m_totalSorting starts with the grouping fields in
    // level order.
    if (!m_fastKeys.empty() && a >= 0 && b >= 0 && level < int(m_fastKeys.size())) return CompareFastKeys(a, b, level, level);
    return m_controller->CompareForSorting(a, b, true, m_totalSorting.Items(level));
}

// ---- the update pass ------------------------------------------------------------------------------------------

void TcxCustomDataControllerInfo::RunUpdatePass()
{
    // Carries out pending changes in a fixed order: records reset and filtered, summary started,
    // sort, grouping, focus reset to the top if asked, saved expansion and selection restored,
    // focus restored, summary finished, then groups ordered by summary with states and focus
    // restored again. m_inCalculation blocks nested passes; FinishPass runs also on throw.
    TcxCustomDataController& c = *m_controller;
    m_inCalculation = true;
    auto finishOnFailure = qScopeGuard([&] { FinishPass(); });
    // Groups need every record: a provider in grid mode leaves it while grouping fields exist, and
    // the store must then be rebuilt for the new mode before it is grouped.
    const bool wasGridMode = c.InGridMode();
    c.Provider().SetLoadAllNeeded(m_grouping.Count() > 0);
    if (c.InGridMode() != wasGridMode) c.RestructureData();
    // Ordering by summary needs a re-sort; when groups are not summary-ordered yet, they are
    // regrouped and the summary recalculated as well.
    if (c.SortingBySummary()) {
        m_mask |= dcicSorting;
        if (!GroupsSortedBySummary()) m_mask |= dcicGrouping | dcicSummary;
    }
    // No summary while the owner is being destroyed or read (csReading).
    const bool summaryNeeded = (m_mask & dcicSummary) && !c.IsOwnerDestroying()
                               && !(c.Owner() && (c.Owner()->ComponentState() & platform::csReading));
    m_expansionChanged = false;
    SaveStates();
    if (m_mask & dcicRecords) {
        const int stored = c.StoredRecordCount();
        m_records.resize(std::size_t(stored));
        // Every stored record in store order, before the filter removes some.
        for (int i = 0; i < stored; ++i) m_records[std::size_t(i)] = i;
        InvalidatePositions();
        Filter();
    }
    // A summary counting the selection is not started here; it runs through RunCalculation once
    // states are restored.
    if (summaryNeeded && !SummaryCountsSelectedRecords()) c.Summary().StartCalculation();
    // Groups are runs of equal keys in sorted order, so grouping needs the sort too.
    if (m_mask & (dcicGrouping | dcicSorting)) Sort();
    if (m_mask & dcicGrouping) {
        TcxGroupingChangingInfo info;
        c.NotifyControl(info);
        Group();
    }
    // With the option set, a sort or grouping change together with a changed-flag or a reloaded
    // store empties the selection and focuses row 0, unless the controller is notifying.
    if ((m_mask & (dcicGrouping | dcicSorting)) && (c.OptionFlags() & TcxCustomDataController::dcoFocusTopRowAfterSorting)
        && (c.GroupingChangedFlag() || c.SortingChangedFlag() || c.StorageReloaded()) && !c.InNotifyControl()) {
        c.SetStorageReloaded(false);
        if (m_selection->EntryCount() > 0) ClearSelection();
        FocusRowAfterReset(0);
    }
    RestoreStates();
    RestoreFocus();
    c.CheckBookmark(-1);
    if (summaryNeeded) {
        m_summaryCountedSelection = SummaryCountsSelectedRecords();
        if (m_summaryCountedSelection)
            c.Summary().RunCalculation();
        else
            c.Summary().FinishCalculation();
    }
    if ((summaryNeeded || (m_mask & (dcicGrouping | dcicSorting))) && GroupsSortedBySummary()) {
        // The owning control orders the groups by their summary values; states and focus
        // are found again in the new order.
        if (const TcxGroupSummarySorter::TClass* sorterClass = c.GroupSummarySorterClass()) sorterClass->Create(this)->Sort();
        RestoreStates();
        RestoreFocus();
        c.CheckBookmark(-1);
    }
    finishOnFailure.dismiss();
    FinishPass();
}

void TcxCustomDataControllerInfo::FinishPass()
{
    // Clears the saved states for the next pass, refreshes and re-sorts selection rows after an
    // expansion change, and publishes the mask; it runs on the failure path too.
    m_expandingInfos.clear();
    m_expandingFields.clear();
    m_statesKept = false;
    m_recordsReplaced = false;
    if (m_expansionChanged) {
        RefreshSelectionRows();
        m_selection->SortByRow();
    }
    if (m_mask & (dcicSorting | dcicExpanding)) m_controller->RefreshPreviousSelectionInfo();
    m_inCalculation = false;
    PublishMask();
}

void TcxCustomDataControllerInfo::RefreshSelectionRows()
{
    // Group entries take their group's row, -1 for a group index out of range; record entries take
    // their row without expanding, -1 when hidden. The caller sorts afterwards.
    for (int i = m_selection->EntryCount() - 1; i >= 0; --i) {
        TcxDataSelectionEntry& e = m_selection->Entry(i);
        if (e.Level < 0)
            e.RowIndex = e.RecordIndex < m_groups.Count() ? m_groups.Items(e.RecordIndex).RowIndex : -1;
        else
            e.RowIndex = RowOfRecord(e.RecordIndex, false);
    }
}

void TcxCustomDataControllerInfo::PublishMask()
{
    TcxCustomDataController& c = *m_controller;
    const std::uint16_t mask = m_mask;
    std::uint16_t bits = 0;
    if (mask & (dcicLayout | dcicSorting)) bits |= TcxCustomDataController::dccLayout;
    if (mask & (dcicRecords | dcicGrouping | dcicExpanding)) bits |= TcxCustomDataController::dccData;
    if (mask & (dcicFocusedRow | dcicResetFocusedRecord | dcicFocusedRecord)) bits |= TcxCustomDataController::dccFocus;
    if (mask & dcicSelection) bits |= TcxCustomDataController::dccSelection;
    if (mask & dcicSummary) bits |= TcxCustomDataController::dccSummary;
    // The mask is cleared before publishing, so changes raised while the controller reacts start a
    // fresh mask.
    m_mask = 0;
    c.PublishPassChanges(bits);
}

void TcxCustomDataControllerInfo::Filter()
{
    TcxCustomDataController& c = *m_controller;
    // The event filter is not used in grid mode.
    const bool byEvent = !c.InGridMode() && c.HasFilterRecordEvent();
    const bool byIncremental = c.IsIncrementalFilterActive();
    const bool byCriteria = c.IsFilteringByCriteria();
    if (!byEvent && !byIncremental && !byCriteria) return;
    const int editing = c.Provider().IsEditing() ? c.Provider().EditingRecordIndex() : cxNoEditRecord;
    const std::unique_ptr<TcxFilterCriteriaPass> criteria = byCriteria ? c.NewCriteriaPass() : nullptr;
    if (criteria) criteria->Prepare(c.StoredRecordCount());
    // Tested from the last position to the first, as the event sees them; kept in order.
    std::vector<char> keep(m_records.size(), 1);
    bool removed = false;
    for (std::size_t p = m_records.size(); p-- > 0;) {
        const int r = m_records[p];
        // The edited record is never filtered out.
        if (r == editing) continue;
        bool reject;
        // Tests stop at the first rejection: event, then incremental filter, then criteria.
        if (byEvent && !c.FilterRecordByEvent(r))
            reject = true;
        else if (byIncremental && !c.MatchesIncrementalFilter(r))
            reject = true;
        else
            reject = criteria && !criteria->Matches(r);
        keep[p] = char(!reject);
        removed |= reject;
    }
    if (!removed) return;
    // Stable in-place compaction: each record is written to the next free slot, which advances
    // only if the record is kept. Example: 5, 6, 7 with 6 rejected become 5, 7.
    std::size_t out = 0;
    for (std::size_t p = 0; p < m_records.size(); ++p) {
        m_records[out] = m_records[p];
        out += std::size_t(keep[p]);
    }
    m_records.resize(out);
    InvalidatePositions();
    bool selectionChanged = false;
    for (int i = m_selection->EntryCount() - 1; i >= 0; --i) {
        const TcxDataSelectionEntry& e = m_selection->Entry(i);
        // Selected records that were filtered out leave the selection.
        if (e.Level >= 0 && PositionOf(e.RecordIndex) < 0) {
            m_selection->DeleteEntry(i);
            selectionChanged = true;
        }
    }
    if (selectionChanged) m_mask |= dcicSelection;
    if (c.CheckFocusingAfterFilter()) {
        c.SetCheckFocusingAfterFilter(false);
        c.SetFilterChangedFlag(true);
    }
}

void TcxCustomDataControllerInfo::Sort()
{
    TcxCustomDataController& c = *m_controller;
    // Grouping fields lead the full sort in level order, followed by sorting fields that are not
    // grouped; it is built even in grid mode or without records, since Group uses it.
    m_totalSorting = TcxSortingFieldList();
    for (int i = 0; i < m_grouping.Count(); ++i) m_totalSorting.Append(m_grouping.Items(i).Field, m_grouping.Items(i).SortOrder);
    for (int i = 0; i < m_sorting.Count(); ++i)
        if (m_grouping.IndexOfField(m_sorting.Items(i).Field) < 0)
            m_totalSorting.Append(m_sorting.Items(i).Field, m_sorting.Items(i).SortOrder);
    if (c.InGridMode() || m_records.empty()) return;
    PrepareComparisonModes(m_totalSorting, true);
    {
        const auto reset = qScopeGuard([&] { ResetComparisonModes(m_totalSorting); });
        // A custom source that sorts itself orders its records, otherwise QuickSort does; the
        // guard resets comparison modes either way, also on throw.
        if (c.UsesCustomDataSource() && c.Provider().IsCustomDataSourceSorting())
            c.Provider().SortInCustomDataSource();
        else
            QuickSort(0, int(m_records.size()) - 1);
    }
    InvalidatePositions();
}

namespace {

// Hoare partitioning around the middle item; the smaller part recurses, the larger one loops, so
// the depth stays logarithmic. The bounds guard the scans against a compare that is not a strict
// weak ordering. Compare answers -1, 0 or 1 for two items.
template <class T, class Compare>
void HoareSort(T* items, int left, int right, const Compare& compare)
{
    while (left < right) {
        int i = left;
        int j = right;
        // Unsigned addition keeps the midpoint from overflowing; the pivot is a copy, so swaps
        // cannot change it.
        const T pivot = items[(unsigned(left) + unsigned(right)) >> 1];
        do {
            while (i < right && compare(items[i], pivot) < 0) ++i;
            while (j > left && compare(items[j], pivot) > 0) --j;
            if (i <= j) {
                std::swap(items[i], items[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - left < right - i) {
            if (left < j) HoareSort(items, left, j, compare);
            left = i;
        } else {
            if (i < right) HoareSort(items, i, right, compare);
            right = j;
        }
    }
}

}  // namespace

void TcxCustomDataControllerInfo::QuickSort(int left, int right)
{
    // The key-only sort ignores the edited record's placement, so it runs only when the edited
    // record is not among the records.
    if (!m_fastKeys.empty() && std::find(m_records.begin(), m_records.end(), m_fastEditing) == m_records.end()) {
        QuickSortFastKeys(left, right);
        return;
    }
    HoareSort(m_records.data(), left, right, [this](int a, int b) { return CompareForSort(a, b); });
}

// The same sort with the first two keys carried beside each record, so that most compares read
// the items being moved instead of the key arrays: the compares answer as CompareForSort does,
// so the order is the same.
void TcxCustomDataControllerInfo::QuickSortFastKeys(int left, int right)
{
    struct Item {
        union {
            std::int64_t Whole;
            double Real;
        } Keys[2];
        int Record;
        bool HasValue[2];
    };
    // At most two keys are carried; further keys are read from the key arrays.
    const int carried = std::min(int(m_fastKeys.size()), 2);
    const int last = int(m_fastKeys.size()) - 1;
    std::vector<Item> items(std::size_t(right - left + 1));
    for (std::size_t p = 0; p < items.size(); ++p) {
        Item& item = items[p];
        item.Record = m_records[std::size_t(left) + p];
        const std::size_t r = std::size_t(item.Record);
        for (int k = 0; k < 2; ++k) {
            item.Keys[k].Whole = 0;
            item.HasValue[k] = false;
            // Slots past carried stay zero without a value and are never read.
            if (k >= carried) continue;
            const FastKey& key = m_fastKeys[std::size_t(k)];
            item.HasValue[k] = !key.Null[r];
            if (key.Kind == FastKey::Integer)
                item.Keys[k].Whole = key.Integers[r];
            else
                item.Keys[k].Real = key.Reals[r];
        }
    }
    const FastKey* keys = m_fastKeys.data();
    auto compare = [this, keys, carried, last](const Item& x, const Item& y) -> int {
        if (x.Record == y.Record) return 0;
        for (int k = 0; k < carried; ++k) {
            int r;
            if (!x.HasValue[k] || !y.HasValue[k])
                r = int(x.HasValue[k]) - int(y.HasValue[k]);  // Null before any value
            else if (keys[k].Kind == FastKey::Integer)
                r = (x.Keys[k].Whole > y.Keys[k].Whole) - (x.Keys[k].Whole < y.Keys[k].Whole);
            else
                r = (x.Keys[k].Real > y.Keys[k].Real) - (x.Keys[k].Real < y.Keys[k].Real);
            if (r != 0) return keys[k].Descending ? -r : r;
        }
        // The remaining keys start at index carried; ties end in the record index, as in
        // CompareForSort.
        if (last >= carried)
            if (const int r = CompareFastKeys(x.Record, y.Record, carried, last)) return r;
        return x.Record - y.Record;
    };
    HoareSort(items.data(), 0, int(items.size()) - 1, compare);
    for (std::size_t p = 0; p < items.size(); ++p) m_records[std::size_t(left) + p] = items[p].Record;
}

void TcxCustomDataControllerInfo::Group()
{
    // Builds groups over the sorted m_records, one level per grouping field. A non-deepest group's
    // FirstIndex..LastIndex are its first and last child group; a deepest group's are record
    // positions. New groups open for every level from the first whose key differs from the open
    // group's first record.
    m_groups.Clear();
    std::vector<TcxCustomDataField*> levelFields;
    for (int i = 0; i < m_grouping.Count(); ++i) levelFields.push_back(m_grouping.Items(i).Field);
    m_groups.SetLevelFields(std::move(levelFields));
    const int levels = m_groups.LevelCount();
    const int n = int(m_records.size());
    if (n == 0 || levels == 0) return;
    PrepareComparisonModes(m_totalSorting, true);
    {
        const auto reset = qScopeGuard([&] { ResetComparisonModes(m_totalSorting); });
        std::vector<int> open(std::size_t(levels), -1);
        std::vector<int> openFirst(std::size_t(levels), 0);  // the first position of each open group
        int topLevel = 0;
        auto openGroup = [&](int level, int position) {
            TcxDataGroupInfo g;
            g.Level = level;
            g.RowIndex = topLevel;
            // The next group added will be its first child, so Count() + 1 is taken now; RowIndex
            // here is provisional until Renumber sets it.
            g.FirstIndex = level < levels - 1 ? m_groups.Count() + 1 : position;
            if (level == 0) ++topLevel;
            open[std::size_t(level)] = m_groups.AddGroup(std::move(g), level > 0 ? open[std::size_t(level - 1)] : -1);
            openFirst[std::size_t(level)] = position;
        };
        auto closeGroup = [&](int level, int lastPosition) {
            TcxDataGroupInfo& g = m_groups.Items(open[std::size_t(level)]);
            // Called before that level reopens, open[level + 1] is still the last child of the
            // closing group.
            g.LastIndex = level < levels - 1 ? open[std::size_t(level + 1)] : lastPosition;
        };
        for (int j = 0; j < levels; ++j) openGroup(j, 0);
        for (int p = 1; p < n; ++p) {
            const int record = m_records[std::size_t(p)];
            int k = 0;
            while (k < levels && CompareForGroup(record, m_records[std::size_t(openFirst[std::size_t(k)])], k) == 0) ++k;
            for (int j = k; j < levels; ++j) {
                closeGroup(j, p - 1);
                openGroup(j, p);
            }
        }
        // The deepest level closes first on the final close.
        for (int j = levels - 1; j >= 0; --j) closeGroup(j, n - 1);
    }
    m_groups.Renumber();
}

void TcxCustomDataControllerInfo::SaveStates()
{
    TcxCustomDataController& c = *m_controller;
    int mask = 0;
    // Decides what to save: bit 1 expansion (with the option and a records or grouping change),
    // bit 2 selection (with entries and any change that moves rows).
    if ((c.OptionFlags() & TcxCustomDataController::dcoSaveExpanding) && (m_mask & (dcicRecords | dcicGrouping))) mask |= 1;
    if (m_selection->EntryCount() > 0 && (m_mask & (dcicRecords | dcicGrouping | dcicSorting | dcicExpanding))) mask |= 2;
    if (m_statesKept && (mask & ~m_saveMask) == 0) {
        // Saved before the records were replaced: the groups no longer match the store.
        m_saveMask = mask;
        return;
    }
    SaveStatesWithMask(mask);
}

void TcxCustomDataControllerInfo::DropKeptStates()
{
    // The kept states are dropped, so the next pass saves afresh.
    m_statesKept = false;
    m_expandingInfos.clear();
}

void TcxCustomDataControllerInfo::SaveAllStates()
{
    // Saves both parts and marks them kept, so the next pass's SaveStates reuses them.
    SaveStatesWithMask(3);
    m_statesKept = true;
}

void TcxCustomDataControllerInfo::SaveStatesBeforeStoreChange()
{
    // Only outside a pass, once until dropped, and only with groups to save.
    if (!m_inCalculation && !m_statesKept && m_groups.Count() > 0) SaveAllStates();
}

void TcxCustomDataControllerInfo::SaveStatesWithMask(int mask)
{
    TcxCustomDataController& c = *m_controller;
    // Saves the expansion and selection of each visible group as its level plus the grouping value
    // of its first record. Only the level fields are kept when the groups do not match the
    // grouping list, the store is empty or the records were replaced. Entries come in group order,
    // parents first, which RestoreStates depends on.
    m_saveMask = mask;
    m_expandingInfos.clear();
    m_expandingFields = m_groups.LevelFields();
    if (m_saveMask == 0) return;
    bool match = m_groups.LevelCount() == m_grouping.Count() && c.StoredRecordCount() > 0 && !m_recordsReplaced;
    for (int i = 0; match && i < m_grouping.Count(); ++i) match = m_groups.FieldAt(i) == m_grouping.Items(i).Field;
    if (!match || m_groups.Count() == 0) return;
    for (std::size_t i = 0; i < m_expandingFields.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (m_expandingFields[i] == m_expandingFields[j]) RaiseDataControllerError(cxSDataItemExistError);
    // Expansion is not saved when groups are always expanded and nothing is selected.
    const bool expandAll = (c.OptionFlags() & TcxCustomDataController::dcoGroupsAlwaysExpanded) && m_selection->EntryCount() == 0;
    for (int g = 0; g < m_groups.Count(); ++g) {
        if (!m_groups.IsGroupVisible(g)) continue;
        const TcxDataGroupInfo& info = m_groups.Items(g);
        int state = 0;
        if (info.Expanded && !expandAll) state |= 1;
        if ((m_saveMask & 2) && m_selection->ContainsGroup(g)) state |= 2;
        if (state == 0) continue;
        const int record = m_records[std::size_t(m_groups.FirstRecordPosition(g))];
        m_expandingInfos.push_back({info.Level, c.ReadGroupingValue(record, m_groups.FieldAt(info.Level)), state});
    }
}

void TcxCustomDataControllerInfo::RestoreStates()
{
    TcxCustomDataController& c = *m_controller;
    // Reapplies the saved states after a rebuild. With always-expanded groups everything opens
    // first. When the level fields changed, only a saved selection is dropped.
    const bool expandAll = m_groups.Count() > 0 && (c.OptionFlags() & TcxCustomDataController::dcoGroupsAlwaysExpanded);
    if (expandAll) {
        m_groups.ExpandAllGroups(true);
        m_groups.Renumber();
    }
    if (m_saveMask == 0) return;
    if (m_expandingFields != m_groups.LevelFields()) {
        if ((m_saveMask & 2) && m_selection->EntryCount() > 0) {
            m_selection->RemoveAllEntries();
            m_mask |= dcicSelection;
        }
        return;
    }
    const int levels = m_groups.LevelCount();
    // Only entries at the data level stay; group entries come back from the saved states.
    for (int i = m_selection->EntryCount() - 1; i >= 0; --i)
        if (m_selection->Entry(i).Level != levels) m_selection->DeleteEntry(i);
    if (m_groups.Count() > 0) {
        std::vector<int> path(std::size_t(levels), -1);  // the group found for each level
        for (const TcxDataExpandingInfo& info : m_expandingInfos) {
            if (info.Level >= levels) continue;
            // path holds the group found per level; an entry needs its parent found on the level
            // above, and deeper levels are reset since their matches belonged to the previous
            // parent.
            const int parent = info.Level > 0 ? path[std::size_t(info.Level - 1)] : -1;
            for (int l = info.Level; l < levels; ++l) path[std::size_t(l)] = -1;
            if (info.Level > 0 && parent < 0) continue;
            int found = -1;
            const int children = m_groups.ChildCount(parent);
            TcxCustomDataField* field = m_groups.FieldAt(info.Level);
            for (int k = 0; k < children && found < 0; ++k) {
                const int g = m_groups.ChildGroup(parent, k);
                const int record = m_records[std::size_t(m_groups.FirstRecordPosition(g))];
                // Children of the parent are matched by the grouping value of their first record,
                // through the controller's value compare.
                if (c.CompareValuesByOptions(c.ReadGroupingValue(record, field), info.Value) == 0) found = g;
            }
            path[std::size_t(info.Level)] = found;
            if (found < 0) continue;
            if ((info.State & 1) && (m_saveMask & 1)) m_groups.Items(found).Expanded = true;
            // Inserted unsorted with row 0; RefreshSelectionRows and SortByRow fix the rows.
            if ((info.State & 2) && (m_saveMask & 2)) m_selection->InsertEntry(-1, 0, -1, found);
        }
        m_groups.Renumber();
        RefreshSelectionRows();
    } else {
        // An entry of record -1 stands for a record outside the store (a grid-mode bookmark): its
        // owner keeps it.
        for (int i = 0; i < m_selection->EntryCount(); ++i) {
            TcxDataSelectionEntry& e = m_selection->Entry(i);
            // Ungrouped, a record's row is its filtered position.
            if (e.RecordIndex >= 0) e.RowIndex = PositionOf(e.RecordIndex);
        }
    }
    bool changed = false;
    // Entries left without a row (hidden or filtered) are dropped.
    for (int i = m_selection->EntryCount() - 1; i >= 0; --i)
        if (m_selection->Entry(i).RowIndex < 0) {
            m_selection->DeleteEntry(i);
            changed = true;
        }
    m_selection->SortByRow();
    if (m_selection->AnchorRowIndex() >= 0 && !IsRowSelected(m_selection->AnchorRowIndex())) m_selection->ClearAnchor();
    if (changed) m_mask |= dcicSelection;
}

void TcxCustomDataControllerInfo::RestoreFocus()
{
    TcxCustomDataController& c = *m_controller;
    // Finds the focused record's row again, expanding as needed, and refocuses only when that row
    // differs from the current one and the current row no longer shows the same record or the same
    // kind, group or data.
    if (m_focusing.RecordIndex >= 0 || m_focusing.RowIndex >= 0) {
        const int row = m_focusing.RecordIndex >= 0 ? RowOfRecordAtLevel(m_focusing.RecordIndex, m_focusing.Level, true) : -1;
        const int focused = m_focusing.RowIndex;
        const bool stale = focused < 0 || focused >= RowCount() || RowInfo(focused).RecordIndex != m_focusing.RecordIndex
                           || (RowInfo(focused).GroupIndex >= 0) != (m_focusing.Level >= 0);
        if (row != focused && stale) {
            if (!(m_mask & dcicFocusedRow)) m_prevFocusing = m_focusing;
            m_mask |= dcicFocusedRow;
            m_focusing.RowIndex = -2;  // the change below runs even to -1
            ChangeFocus(row, true);
        }
    }
    if ((m_mask & dcicFocusedRow) && m_prevFocusing.RowIndex >= RowCount()) m_prevFocusing.RowIndex = -1;
    // After a filter change that left no focus, row 0 is focused, unless the new-item row is being
    // edited or LocateCount is non-zero.
    if (c.FilterChangedFlag() && m_focusing.RowIndex < 0 && !c.IsNewItemRowEditing()) {
        c.SetFilterChangedFlag(false);
        if (c.LocateCount() == 0) FocusRowAfterReset(0);
    }
}

void TcxCustomDataControllerInfo::RecordsShifted(int from, int delta)
{
    // Records at or after `from` moved by delta (an insert or a delete at `from`).
    auto shift = [&](int& record) {
        if (record < from) return;
        if (delta < 0 && record == from)
            record = -1;
        else
            record += delta;
    };
    shift(m_focusing.RecordIndex);
    shift(m_prevFocusing.RecordIndex);
    for (int i = m_selection->EntryCount() - 1; i >= 0; --i) {
        TcxDataSelectionEntry& e = m_selection->Entry(i);
        if (e.Level < 0) continue;
        shift(e.RecordIndex);
        if (e.RecordIndex < 0) m_selection->DeleteEntry(i);
    }
    InvalidatePositions();
}

}  // namespace cx
