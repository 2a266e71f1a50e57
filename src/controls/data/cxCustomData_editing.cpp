// The data controller: editing through the provider, focus, selection, bookmark, sort orders and
// the record comparison of the sort, group and locate passes.
#include "controls/data/cxCustomData.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {

using Ctrl = TcxCustomDataController;

// ---- editing ---------------------------------------------------------------------------------------------------

int Ctrl::EditState()
{
    // Changing and modified flags are added only on top of insert or edit; e.g. a modified record
    // being edited gives dceEdit | dceModified.
    int state = 0;
    if (m_provider->IsInserting())
        state = dceInsert;
    else if (m_provider->IsEditing())
        state = dceEdit;
    if (state != 0) {
        if (m_provider->IsChanging()) state |= dceChanging;
        if (m_provider->IsRecordModified()) state |= dceModified;
    }
    return state;
}

int Ctrl::AllowedEditOperations()
{
    int ops = 0;
    if (m_provider->CanAppend()) ops |= dceoAppend;
    if (m_provider->CanDelete()) ops |= dceoDelete;
    if (m_provider->CanModify()) ops |= dceoEdit;
    if (m_provider->CanInsert()) ops |= dceoInsert;
    // Editors may be shown while the provider is inactive or its cursor is synchronized.
    if (!m_provider->IsActive() || m_provider->IsCursorSynchronized()) ops |= dceoShowEdit;
    return ops;
}

// The new-item row edits only while it has the focus instead of a row, so FocusedRowIndex() is
// negative.
bool Ctrl::IsNewItemRowEditing() { return m_newItemRowFocused && m_useNewItemRowForEditing && FocusedRowIndex() < 0; }

int Ctrl::RecordIndexForEditing()
{
    if (IsNewItemRowEditing()) return NewItemRecordIndex();
    const int row = FocusedRowIndex();
    // No focused row and no new-item row gives cxNoEditRecord.
    if (row < 0) return cxNoEditRecord;
    return m_info->RowInfo(row).RecordIndex;
}

int Ctrl::EditingRecordIndex()
{
    // While the provider edits, its record wins over whatever row has the focus.
    if (m_provider->IsEditing()) return m_provider->EditingRecordIndex();
    return RecordIndexForEditing();
}

bool Ctrl::NeedsImmediatePost() { return (m_options & dcoImmediatePost) || m_provider->IsReadOnly(); }

bool Ctrl::CanStartItemEditing(int itemIndex)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    // Unbound fields stay editable even when the provider cannot modify.
    if (!m_provider->CanModify() && !field->IsUnbound()) return false;
    if (!field->CanModifyValue(ItemAllowsEditing(itemIndex))) return false;
    // Not only a check: this call asks the provider to start editing the record.
    return m_provider->StartEditing(EditingRecordIndex());
}

void Ctrl::WriteItemEditValue(int itemIndex, const Variant& value, int valueKind)
{
    if (!CanStartItemEditing(itemIndex)) return;
    // Posts only when the write succeeded and immediate posting applies.
    if (m_provider->WriteEditValue(EditingRecordIndex(), FieldOfItem(itemIndex), valueKind, value) && NeedsImmediatePost())
        PostEditing(false);
}

Variant Ctrl::ReadItemEditValue(int itemIndex, int valueKind)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    // The new-item row holds no values until its edit has started, so Null is returned.
    if (IsNewItemRowEditing() && !m_provider->IsEditing()) return Variant::Null();
    return m_provider->ReadEditValue(EditingRecordIndex(), field, valueKind);
}

void Ctrl::StartEdit()
{
    // Each start is skipped without notice when the provider does not allow it.
    if (m_provider->CanModify()) m_provider->Edit();
}

void Ctrl::StartInsert()
{
    if (m_provider->CanInsert()) m_provider->Insert();
}

void Ctrl::StartAppend()
{
    if (m_provider->CanAppend()) m_provider->Append();
}

void Ctrl::FlushEditing() { m_provider->ApplyEditorChanges(); }

void Ctrl::PostEditing(bool force)
{
    // The listener link is checked after Post; the inserted record index is reset only while it
    // still reports a controller.
    TcxDataListenerLink link(this);
    // The flag is set even when no edit is open.
    m_checkFocusingAfterFilter = true;
    if (m_provider->IsEditing()) m_provider->Post(force);
    if (link.DataController()) m_provider->SetInsertedRecordIndex(-1);
}

void Ctrl::PostBeforeSortingChange()
{
    // Only an insert or edit on a real record is posted before the sort changes.
    if ((EditState() & (dceInsert | dceEdit)) && EditingRecordIndex() != cxNoEditRecord) PostEditing(false);
}

void Ctrl::CancelEditing()
{
    // A cancel triggered from inside a cancel does nothing.
    if (m_inCancel) return;
    const QScopedValueRollback cancelling(m_inCancel, true);
    // The row is read before the cancel, as a cancelled insert can remove rows.
    const int row = FocusedRowIndex();
    if (m_provider->IsEditing()) m_provider->Cancel();
    if (!m_info->IsQueryingFocus() && row >= 0) {
        // Clamps focus to the new last row; e.g. row 10 with 10 rows left moves to 9, and with no
        // rows left the result is -1.
        const int clamped = std::min(row, RowCount() - 1);
        if (clamped != FocusedRowIndex()) ChangeFocusedRow(clamped);
    }
}

bool Ctrl::MakeRecordCurrent(int recordIndex)
{
    // Posts only when the provider edits while inactive and another record is to become current;
    // the result is always true.
    if (m_provider->IsEditing() && !m_provider->IsActive() && recordIndex != m_provider->EditingRecordIndex()) PostEditing(false);
    return true;
}

void Ctrl::CheckEditingRecordIndex(int recordIndex)
{
    if (!m_provider->IsEditing()) return;
    const int editing = m_provider->EditingRecordIndex();
    // Ends an edit on the given record or one after it, or on a record past the end; e.g. removing
    // record 5 while record 7 is edited finishes the edit, and -1 checks only the end.
    if ((recordIndex >= 0 && editing >= recordIndex) || editing >= StoredRecordCount()) m_provider->FinishEditing();
}

void Ctrl::FocusNearestRecord()
{
    // Falls back to the last row only when no row has the focus.
    if (m_nearestRecord >= 0 && m_nearestRecord < StoredRecordCount())
        FocusRecord(m_nearestRecord);
    else if (FocusedRowIndex() < 0 && RowCount() > 0)
        ChangeFocusedRow(RowCount() - 1);
}

void Ctrl::DeleteFocusedRow()
{
    const int row = FocusedRowIndex();
    if (row < 0 || !m_provider->CanDelete()) return;
    // The nearest record found here is reset on every exit, also when a delete fails.
    const auto forgetNearest = qScopeGuard([this] { m_provider->ResetNearestRecord(); });
    m_provider->FindNearestRecord();
    const TcxRowInfo info = m_info->RowInfo(row);
    // A group row deletes every record loaded for its group.
    if (info.GroupIndex >= 0)
        DeleteRecordList(m_groupsView->LoadRecordIndexes(info.GroupIndex));
    else
        DeleteFocusedRecordKeepingNearest(info.RecordIndex);
    ClearSelection();
}

void Ctrl::DeleteSelectedRows()
{
    if (SelectedRowCount() == 0 || !m_provider->CanDelete()) return;
    // One row at a time, the selected row is the focused one: it goes as its own delete takes it,
    // a group row with every record of the group.
    if (IsSingleSelectMode()) {
        DeleteFocusedRow();
        return;
    }
    // The nearest record is forgotten on every exit once found.
    const auto forgetNearest = qScopeGuard([this] { m_provider->ResetNearestRecord(); });
    m_provider->FindNearestRecord();
    m_provider->DeleteSelectedRecords();
}

void Ctrl::DeleteFocusedRecordKeepingNearest(int focused)
{
    // The nearest record moves up with the records after the deleted one, and back when the delete fails.
    if (m_nearestRecord >= focused) --m_nearestRecord;
    // On failure the guard sets the nearest record to the focused record's index.
    auto restoreNearest = qScopeGuard([this, focused] { m_nearestRecord = focused; });
    m_provider->DeleteFocusedRecord();
    restoreNearest.dismiss();
}

void Ctrl::DeleteRecordList(std::vector<int> records)
{
    std::sort(records.begin(), records.end());
    // Duplicates are removed so each record lowers the nearest index only once.
    records.erase(std::unique(records.begin(), records.end()), records.end());
    const int nearest = m_nearestRecord;
    for (const int r : records)
        if (r <= nearest) --m_nearestRecord;
    // When the delete fails, the nearest record becomes the focused record.
    auto refocusNearest = qScopeGuard([this] { m_nearestRecord = FocusedRecordIndex(); });
    m_provider->DeleteRecordList(records);
    refocusNearest.dismiss();
}

void Ctrl::DeleteSelectedRecordList(std::vector<int> records)
{
    // m_deletingSelection is set only for the duration of the delete.
    const QScopedValueRollback deleting(m_deletingSelection, true);
    DeleteRecordList(std::move(records));
}

void Ctrl::RemoveInsertedRecord(int recordIndex)
{
    // m_onDemandLoad takes the current on-demand loading state for the removal and rolls back
    // afterwards.
    const QScopedValueRollback onDemand(m_onDemandLoad, IsOnDemandLoading());
    RemoveRecord(recordIndex);
}

void Ctrl::DropNewItemRecord()
{
    // A value of 0 is treated as no new-item record.
    if (m_newItemRecord == 0) return;
    m_store->RemoveRecordAt(m_newItemRecord);
    m_newItemRecord = 0;
}

void Ctrl::ChangeNewItemRowFocused(bool value)
{
    if (value == m_newItemRowFocused) return;
    // Like every other focus move, leaving a record being edited posts it first; an insert is left
    // alone, as it may be the new-item row's own.
    if (value && !IsOwnerDestroying() && m_provider->IsEditing() && !m_provider->IsInserting()) PostEditing(false);
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    if (value) {
        // Row focus is cleared before the flag is set, so IsNewItemRowEditing() turns true with
        // it.
        m_info->ChangeFocus(-1, true);
        m_newItemRowFocused = true;
    } else {
        m_newItemRowFocused = false;
        // Leaving the new-item row posts its pending edit, such as the insert started for it.
        if (!IsOwnerDestroying() && m_provider->IsEditing()) PostEditing(false);
    }
    m_info->FocusedRecordChanged(true);
    endOnFailure.dismiss();
    EndUpdate();
    // Runs after the update has ended, so the insert starts on the fully refocused row.
    if ((m_options & dcoInsertOnNewItemRowFocusing) && IsNewItemRowEditing() && !m_provider->IsInserting()) StartInsert();
}

// ---- focus and navigation -------------------------------------------------------------------------------------

bool Ctrl::ChangeFocusedRow(int row)
{
    // Only with a synchronized cursor, no insert and an actual move can CanChangeFocusedRow veto
    // it, giving false.
    if (m_provider->IsCursorSynchronized() && !m_provider->IsInserting() && row != FocusedRowIndex() && !CanChangeFocusedRow())
        return false;
    const int old = FocusedRowIndex();
    // Details leave edit mode before their master moves away.
    if (row != old) EnsureDetailsBrowseMode();
    m_info->FocusRowInBatch(row);
    // Details follow only when the focus really moved; the result is true even when it did not.
    if (FocusedRowIndex() != old) FocusDetailsWithMaster();
    return true;
}

void Ctrl::FocusRecord(int recordIndex)
{
    BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    if (recordIndex < 0) {
        m_info->ChangeFocus(-1, true);
    } else {
        // The record's row is found first; the focus moves only inside the batch update.
        const int row = m_info->RowOfRecord(recordIndex, true);
        m_info->ChangeFocus(row, false);
    }
    endOnFailure.dismiss();
    EndBatchUpdate();
}

void Ctrl::GoToFirstRow()
{
    // In grid mode moves go through the provider; otherwise by row index.
    if (InGridMode())
        m_provider->MoveFirst();
    else
        ChangeFocusedRow(0);
}

void Ctrl::GoToLastRow()
{
    if (InGridMode())
        m_provider->MoveLast();
    else
        ChangeFocusedRow(RowCount() - 1);
}

void Ctrl::GoToNextRow()
{
    if (InGridMode())
        m_provider->MoveNext();
    else
        ChangeFocusedRow(FocusedRowIndex() + 1);
}

void Ctrl::GoToPriorRow()
{
    if (InGridMode())
        m_provider->MovePrior();
    else
        ChangeFocusedRow(std::max(FocusedRowIndex() - 1, 0));
}

void Ctrl::MoveFocusBy(int distance)
{
    if (InGridMode())
        m_provider->MoveByDistance(distance);
    else
        ChangeFocusedRow(std::max(FocusedRowIndex() + distance, 0));
}

bool Ctrl::IsFirstRowFocused()
{
    if (InGridMode()) return m_provider->IsAtFirst();
    // With no rows, both the first and the last row count as focused.
    return RowCount() == 0 || FocusedRowIndex() == 0;
}

bool Ctrl::IsLastRowFocused()
{
    if (InGridMode()) return m_provider->IsAtLast();
    return RowCount() == 0 || FocusedRowIndex() == RowCount() - 1;
}

void Ctrl::ScrollGridModeWindow(int distance)
{
    if (InGridMode()) m_provider->ScrollByDistance(distance);
}

int Ctrl::ResolveFocusedRecordIndex()
{
    // A synchronized active provider decides the focused record by its cursor.
    if (m_provider->IsActive() && m_provider->IsCursorSynchronized()) return m_provider->CursorRecordIndex();
    return m_info->FocusedRecordIndex();
}

// ---- selection ------------------------------------------------------------------------------------------------

void Ctrl::ChangeMultiSelect(bool value)
{
    if (value == m_multiSelect) return;
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    m_multiSelect = value;
    // Switching mode always drops the selection.
    m_info->ClearSelection();
    MarkChanged(dccSelection);
    endOnFailure.dismiss();
    EndUpdate();
}

int Ctrl::SelectedRowCount()
{
    // In single select mode the focused row is the only candidate, counting as 1 only while it is
    // marked selected.
    if (IsSingleSelectMode()) return m_focusedRowSelected && FocusedRowIndex() >= 0 ? 1 : 0;
    return m_info->SelectedCount();
}

int Ctrl::SelectedRowIndex(int index)
{
    if (IsSingleSelectMode()) return FocusedRowIndex();
    return m_info->SelectedRow(index);
}

bool Ctrl::IsRowSelected(int row)
{
    if (IsSingleSelectMode()) return m_focusedRowSelected && row >= 0 && row == FocusedRowIndex();
    return m_info->IsRowSelected(row);
}

void Ctrl::ChangeFocusedRowSelected(bool value)
{
    if (value == m_focusedRowSelected) return;
    // The notice repaints the row that was the single selected one.
    m_selectionInfo = {SelectedRowCount(), SelectedRowCount() == 1 ? FocusedRowIndex() : -1};
    m_focusedRowSelected = value;
    MarkChanged(dccSelection);
}

void Ctrl::ChangeRowSelection(int row, bool select)
{
    if (!m_multiSelect) return;
    m_info->ChangeRowSelection(row, select);
}

void Ctrl::SelectRange(int from, int to)
{
    if (!m_multiSelect) return;
    // Any order is accepted; rows from the lower to the higher index are selected in one update.
    if (from > to) std::swap(from, to);
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    for (int row = from; row <= to; ++row) m_info->ChangeRowSelection(row, true);
    endOnFailure.dismiss();
    EndUpdate();
}

void Ctrl::SelectAllRows()
{
    if (RowCount() > 0) SelectRange(0, RowCount() - 1);
}

int Ctrl::SelectionAnchorRowIndex() { return m_info->Selection().AnchorRowIndex(); }

bool Ctrl::HasSelectionAnchor() { return SelectionAnchorRowIndex() != -1; }

void Ctrl::ClearSelectionAnchor() { m_info->Selection().ClearAnchor(); }

void Ctrl::SetSelectionAnchor(int row)
{
    // The row is validated before it becomes the anchor.
    m_info->ValidateRowIndex(row);
    m_info->Selection().SetAnchorRowIndex(row);
}

void Ctrl::SelectRangeFromAnchor(int row, bool keep)
{
    if (!HasSelectionAnchor()) return;
    const int anchor = SelectionAnchorRowIndex();
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    if (!keep) {
        m_info->ClearSelection();
        // The anchor read beforehand is set again after clearing, so the range still starts there.
        m_info->Selection().SetAnchorRowIndex(anchor);
    }
    SelectRange(anchor, row);
    endOnFailure.dismiss();
    EndUpdate();
}

void Ctrl::SyncSelectionWithFocus()
{
    const int row = FocusedRowIndex();
    if (row < 0) {
        ClearSelection();
        return;
    }
    // The focused row becomes the anchor and the only selected row.
    SetSelectionAnchor(row);
    SelectRangeFromAnchor(row, false);
}

void Ctrl::SelectOnlyFocusedRow()
{
    if (!m_multiSelect) return;
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    m_info->ClearSelection();
    if (FocusedRowIndex() >= 0) m_info->ChangeRowSelection(FocusedRowIndex(), true);
    endOnFailure.dismiss();
    EndUpdate();
}

void Ctrl::ClearSelection()
{
    m_info->ClearSelection();
    // Pending changes are processed at once instead of waiting for an update to end.
    m_info->ProcessPendingChanges();
}

bool Ctrl::FocusSelectedRow(int index)
{
    const int row = SelectedRowIndex(index);
    ChangeFocusedRow(row);
    // Focusing can be refused, so the result says whether the row got the focus.
    return FocusedRowIndex() == row;
}

void Ctrl::ForEachRow(bool selectedOnly, const std::function<void(int, const TcxRowInfo&)>& proc)
{
    if (selectedOnly) {
        for (int i = 0; i < SelectedRowCount(); ++i) {
            const int row = SelectedRowIndex(i);
            proc(row, m_info->RowInfo(row));
        }
    } else {
        for (int row = 0; row < RowCount(); ++row) proc(row, m_info->RowInfo(row));
    }
}

// ---- sorting ---------------------------------------------------------------------------------------------------

TcxDataSortOrder Ctrl::ItemSortOrder(int itemIndex)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    const TcxDataSortOrder order = m_info->SortingFieldList().SortOrderOf(field);
    // A field not in the sorting list reports its order from the grouping list.
    return order != soNone ? order : m_info->GroupingFieldList().SortOrderOf(field);
}

void Ctrl::ChangeItemSortOrder(int itemIndex, TcxDataSortOrder order)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    if (ItemSortOrder(itemIndex) == order) return;
    // An open edit is posted before the order changes.
    PostBeforeSortingChange();
    m_sortingChanged = true;
    m_info->ChangeSortOrder(field, order);
}

void Ctrl::ClearItemSorting(bool keepGrouped) { m_info->ClearSorting(keepGrouped); }

// ---- bookmark --------------------------------------------------------------------------------------------------

bool Ctrl::SaveBookmark()
{
    const int record = FocusedRecordIndex();
    // False when the focused record is already the bookmark; no notice is sent.
    if (record == m_bookmark) return false;
    m_bookmark = record;
    MarkChanged(dccBookmark);
    return true;
}

void Ctrl::FocusBookmark()
{
    if (m_bookmark >= 0) FocusRecord(m_bookmark);
}

bool Ctrl::IsBookmarkLost(int recordIndex)
{
    // The given record itself being the bookmark counts as lost, as does a bookmark past the end
    // or, unless locked, without a position.
    if (recordIndex >= 0 && recordIndex == m_bookmark) return true;
    return m_bookmark >= 0 && (m_bookmark >= StoredRecordCount() || (!m_info->IsLocked() && m_info->PositionOf(m_bookmark) < 0));
}

void Ctrl::CheckBookmark(int recordIndex)
{
    if (HasBookmark() && IsBookmarkLost(recordIndex)) ClearBookmark();
}

void Ctrl::ClearBookmark()
{
    if (m_bookmark == -1) return;
    m_bookmark = -1;
    MarkChanged(dccBookmark);
}

bool Ctrl::IsBookmarkedRow(int row) { return m_bookmark >= 0 && m_info->RowInfo(row).RecordIndex == m_bookmark; }

// ---- comparison ------------------------------------------------------------------------------------------------

int Ctrl::CompareForSorting(int a, int b, bool, const TcxDataSortInfo& entry)
{
    const int r = CompareRecords(a, b, entry.Field);
    // Descending order negates the result, so equal records stay equal.
    return entry.SortOrder == soDescending ? -r : r;
}

namespace {

bool IsStringVariant(const Variant& v)
{
    const TVarType t = v.VarType();
    return t == platform::varString || t == platform::varOleStr || t == platform::varUString;
}

// Reduces any comparison result to -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int Ctrl::CompareRecords(int a, int b, TcxCustomDataField* field)
{
    // The OnCompare handler decides for every field except internal ones.
    const bool byEvent = bool(OnCompare) && !field->IsInternal();
    if (byEvent || NeedsValueComparison(field)) {
        // Negative indexes are internal records, so only two stored records go to the data
        // source's compare function.
        if (!byEvent && UsesCustomDataSource() && CustomDataSource()->HasCompareFunction() && a >= 0 && b >= 0)
            return m_provider->NativeCompareRecords(a, b, field);
        const Variant v1 = ReadComparisonValue(a, field);
        const Variant v2 = ReadComparisonValue(b, field);
        if (byEvent) {
            // A handler that leaves compare untouched makes the two records equal.
            int compare = 0;
            OnCompare(this, a, b, field->PositionInList(), v1, v2, compare);
            return compare;
        }
        return CompareValuesByOptions(v1, v2);
    }
    TcxValueDef* def = field->EffectiveValueDef();
    // A field without a value definition compares as equal.
    if (!def) return 0;
    if (UsesCustomDataSource()) return m_provider->CompareRecordValues(a, b, field);
    if (a >= 0 && b >= 0) return m_store->CompareStoredRecords(a, b, def);
    // An internal record lays its values out by the internal definitions.
    const void* va = nullptr;
    const void* vb = nullptr;
    const bool nullA = m_store->ValueForCompare(a, def, va);
    const bool nullB = m_store->ValueForCompare(b, def, vb);
    // Null flags go with the raw values, so the definition ranks nulls itself.
    return def->CompareNullable(nullA, nullB, va, vb);
}

int Ctrl::CompareValuesByOptions(const Variant& v1, const Variant& v2) const
{
    if (IsStringVariant(v1) && IsStringVariant(v2)) {
        const QString s1 = v1.ToString();
        const QString s2 = v2.ToString();
        const bool locale = m_options & dcoAnsiSort;
        const bool caseless = m_options & dcoCaseInsensitive;
        // Both options: strings are upper-cased and then compared by locale.
        if (locale && caseless) return Sign(QString::localeAwareCompare(s1.toUpper(), s2.toUpper()));
        if (locale) return Sign(QString::localeAwareCompare(s1, s2));
        // Case-insensitive only: upper-cased strings are compared code unit by code unit.
        if (caseless) return Sign(QString::compare(s1.toUpper(), s2.toUpper(), Qt::CaseSensitive));
    }
    // Non-strings, and strings with neither option set, use the plain variant order.
    return CompareVariants(v1, v2);
}

Variant Ctrl::ReadComparisonValue(int recordIndex, TcxCustomDataField* field)
{
    // Mode 2 compares display text instead of field values.
    if (field->ComparisonMode() == 2) return Variant(ReadFieldDisplayText(recordIndex, field));
    return ReadFieldValue(recordIndex, field);
}

bool Ctrl::NeedsValueComparison(TcxCustomDataField* field)
{
    // A non-zero mode decides alone: positive needs value comparison, negative does not.
    if (field->ComparisonMode() != 0) return field->ComparisonMode() > 0;
    if (field->ItemOption() != 0 || NeedsLocaleComparison(field) || UseDisplayTextForSort(field)) return true;
    return UsesCustomDataSource() && !CustomDataSource()->ComparesByRawValues();
}

bool Ctrl::NeedsLocaleComparison(TcxCustomDataField* field)
{
    // Locale comparison applies only to text-type fields with the ANSI or case-insensitive option
    // set.
    if (!(m_options & (dcoAnsiSort | dcoCaseInsensitive))) return false;
    const TcxValueTypeClass type = field->EffectiveValueTypeClass();
    return type && type->IsTextType();
}

bool Ctrl::UseDisplayTextForFilter(int itemIndex)
{
    if (ItemSortsByDisplayText(itemIndex, true)) return true;
    const TcxValueTypeClass type = FieldOfItem(itemIndex)->EffectiveValueTypeClass();
    // The ANSI option alone makes text fields filter by display text.
    return (m_options & dcoAnsiSort) && type && type->IsTextType();
}

bool Ctrl::UseDisplayTextForSort(TcxCustomDataField* field)
{
    // Internal finds and internal fields never compare by display text.
    if (m_internalFind || field->IsInternal()) return false;
    return ItemSortsByDisplayText(field->PositionInList(), (m_options & dcoSortByDisplayText) != 0);
}

}  // namespace cx
