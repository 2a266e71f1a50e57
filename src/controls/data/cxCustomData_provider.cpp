// The data provider: editing steps of the one edited record, and calls into an external source.
#include "controls/data/cxCustomData.h"
#include "controls/data/cxDataConsts.h"

#include "controls/core/cxClasses.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {

// Loads the localized text of the resource record and throws it as
// EcxInvalidDataControllerOperation; being noreturn, it lets callers such as ReadEditValue go on
// as if the check had passed.
[[noreturn]] void RaiseDataControllerError(const TResStringRec& message)
{
    throw EcxInvalidDataControllerOperation(LoadLocalizedString(message).toStdString());
}

// ---- external data source -------------------------------------------------------------------------------

TcxExternalDataSource::~TcxExternalDataSource()
{
    // A provider never outlives its link to a freed source.
    const auto providers = m_providers;
    // The loop walks a copy because BindExternalSource(nullptr) can call DetachProvider, which
    // erases the provider from m_providers while the loop would still be iterating it.
    for (TcxCustomDataProvider* provider : providers) provider->BindExternalSource(nullptr);
}

// Removes every occurrence of the provider and forgets it as current or second provider, so
// CallingController cannot hand out the controller of a provider that is going away.
void TcxExternalDataSource::DetachProvider(TcxCustomDataProvider* provider)
{
    std::erase(m_providers, provider);
    if (m_current == provider) m_current = nullptr;
    if (m_second == provider) m_second = nullptr;
}

// The current provider wins; the second one answers only when no current provider is set, and null
// comes back when neither is.
TcxCustomDataController* TcxExternalDataSource::CallingController() const
{
    if (m_current) return m_current->DataController();
    return m_second ? m_second->DataController() : nullptr;
}

// ---- provider -----------------------------------------------------------------------------------------------

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* controller) : m_controller(controller) {}

// The saved copy lives in the controller's storage, so it is removed first; detaching then keeps
// the source's destructor from calling back into this provider.
TcxCustomDataProvider::~TcxCustomDataProvider()
{
    DropSavedCopy();
    if (m_source) m_source->DetachProvider(this);
}

// Every access passes this provider to MakeCurrent, so each call below that goes through Source()
// names this provider to the source before talking to it. The const_cast is needed only because
// this getter is const.
TcxExternalDataSource* TcxCustomDataProvider::Source() const
{
    if (m_source) m_source->MakeCurrent(const_cast<TcxCustomDataProvider*>(this));
    return m_source;
}

// Maps the field's position in the item list to the source's handle for that item; Source() is
// dereferenced unchecked, so a source must be bound.
TcxItemHandle TcxCustomDataProvider::ItemHandleOf(TcxCustomDataField* field) const
{
    return Source()->ItemHandleAt(field->PositionInList());
}

void TcxCustomDataProvider::SortInCustomDataSource()
{
    if (TcxExternalDataSource* source = Source()) source->SortSourceRecords();
}

// Without a bound source the answer is false, as in ProvidesRecordIds below.
bool TcxCustomDataProvider::IsCustomDataSourceSorting()
{
    TcxExternalDataSource* source = Source();
    return source && source->SortsItself();
}

bool TcxCustomDataProvider::ProvidesRecordIds()
{
    TcxExternalDataSource* source = Source();
    return source && source->SuppliesRecordKeys();
}

// Deleting is allowed as soon as the row engine holds one record, whatever is focused.
bool TcxCustomDataProvider::CanDelete() { return m_controller->Info().RecordCount() > 0; }

// Throws through ValidateRecordIndex on a bad index; otherwise it enters the edit state only once,
// marks the record as changing only if that state was really entered, and reports true in every
// case that does not throw.
bool TcxCustomDataProvider::StartEditing(int recordIndex)
{
    m_controller->ValidateRecordIndex(recordIndex);
    if (!IsEditing()) EnterEditState();
    if (IsEditing()) MarkChanging();
    return true;
}

// Undoes the current edit inside one update bracket: an inserted record is removed, an edited one
// gets back the values of its saved copy, and FinishEditing then resets the editing state. The
// before and after cancel notifications frame the whole step.
void TcxCustomDataProvider::Cancel()
{
    TcxCustomDataController& c = *m_controller;
    c.NotifyBeforeCancel();
    int refocusRow = -1;
    c.BeginUpdate();
    // If anything below throws, the guard closes the bracket with EndUpdateAfterFailure instead of
    // EndUpdate.
    auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
    // Stored records run from 0 to StoredRecordCount() - 1; the new-item row's record is checked
    // separately and can be negative (see FinishEditing).
    const bool storedRecord = m_editingRecord >= 0 && m_editingRecord < c.StoredRecordCount();
    const bool newItemRecord = m_editingRecord != cxNoEditRecord && c.IsNewItemRecord(m_editingRecord);
    if (storedRecord || newItemRecord) {
        if (IsInserting()) {
            const int focusedRow = c.FocusedRowIndex();
            c.RemoveInsertedRecord(m_editingRecord);
            // The focused row is remembered only for a stored insert that is not part of a cancel
            // already in progress; the new-item row is never refocused here.
            if (!c.IsCancelling() && storedRecord) refocusRow = focusedRow;
        } else if (m_savedRecord != 0) {
            // m_savedRecord is 0 when no copy was made (BeginEditing makes none while inserting),
            // so only a real edit is rolled back.
            c.CopyRecord(m_savedRecord, m_editingRecord);  // the old values come back
        }
    }
    // FinishEditing drops the saved copy, so it has to follow the copy back.
    FinishEditing();
    endOnFailure.dismiss();
    c.EndUpdate();
    // The focus went with the removed new record: its row, or the last one, takes it again.
    if (refocusRow >= 0 && c.FocusedRowIndex() < 0 && c.RowCount() > 0) c.ChangeFocusedRow(std::min(refocusRow, c.RowCount() - 1));
    c.NotifyAfterCancel();
}

void TcxCustomDataProvider::UpdateEditedValues()
{
    // The flag blocks re-entry while UpdateEditingValues runs; QScopedValueRollback puts it back
    // to false on return or throw.
    if (m_inUpdateData) return;
    const QScopedValueRollback updating(m_inUpdateData, true);
    if (IsChanging()) m_controller->UpdateEditingValues();
}

void TcxCustomDataProvider::DeleteFocusedRecord()
{
    TcxCustomDataController& c = *m_controller;
    const int record = c.FocusedRecordIndex();
    // Without a focused record nothing happens and no delete notifications go out.
    if (record < 0) return;
    c.NotifyBeforeDelete(record);
    // The source reloads every record: expanded details and selected rows are found again by key.
    // The nearest record is focused once the rows are rebuilt.
    const bool keys = c.UsesCustomDataSource();
    // The key state is opened only for a custom data source and is closed on both the normal and
    // the failing path.
    if (keys) c.BeginKeyState();
    auto endOnFailure = qScopeGuard([&] { if (keys) c.EndKeyState(); });
    c.RemoveRecord(record);
    endOnFailure.dismiss();
    if (keys) c.EndKeyState();
    // The nearest record is focused only after the key state closes, so the rebuilt rows are in
    // place.
    c.FocusNearestRecord();
    c.NotifyAfterDelete();
}

// Deletes a list of record indexes inside one batch update and, for a custom data source, one key
// state; each record gets its own before and after delete notification.
void TcxCustomDataProvider::DeleteRecordList(const std::vector<int>& records)
{
    TcxCustomDataController& c = *m_controller;
    const bool keys = c.UsesCustomDataSource();
    if (keys) c.BeginKeyState();
    auto endKeysOnFailure = qScopeGuard([&] { if (keys) c.EndKeyState(); });
    c.BeginBatchUpdate();
    auto endBatchOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
    // Walks the list from its end: if RemoveRecord shifts later records down, an ascending list
    // loses its highest index first and the lower ones stay valid.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        c.NotifyBeforeDelete(*it);
        c.RemoveRecord(*it);
        c.NotifyAfterDelete();
    }
    // When the deleted records came from the selection, the selection is emptied while the batch
    // is still open.
    if (c.DeletingSelection()) c.ClearSelection();
    // The guards are dismissed in the reverse order they were set up, each right before its normal
    // end call, so a throw ends both brackets exactly once.
    endBatchOnFailure.dismiss();
    c.EndBatchUpdate();
    endKeysOnFailure.dismiss();
    if (keys) c.EndKeyState();
    c.FocusNearestRecord();
}

// Collects the records of every selected row still in range: a group row contributes every record
// the groups load for its group index, a data row its own record. The list is handed on by move to
// DeleteSelectedRecordList.
void TcxCustomDataProvider::DeleteSelectedRecords()
{
    TcxCustomDataController& c = *m_controller;
    TcxCustomDataControllerInfo& info = c.Info();
    std::vector<int> records;
    for (int i = 0; i < c.SelectedRowCount(); ++i) {
        const int row = c.SelectedRowIndex(i);
        if (row < 0 || row >= info.RowCount()) continue;
        const TcxRowInfo rowInfo = info.RowInfo(row);
        if (rowInfo.GroupIndex >= 0) {
            const std::vector<int> groupRecords = c.Groups().LoadRecordIndexes(rowInfo.GroupIndex);
            records.insert(records.end(), groupRecords.begin(), groupRecords.end());
        } else {
            records.push_back(rowInfo.RecordIndex);
        }
    }
    c.DeleteSelectedRecordList(std::move(records));
}

Variant TcxCustomDataProvider::ReadEditValue(int recordIndex, TcxCustomDataField* field, int valueKind)
{
    // cxNoEditRecord names no record, so it is rejected with a record index error before the
    // controller is asked.
    if (recordIndex == cxNoEditRecord) RaiseDataControllerError(cxSDataRecordIndexError);
    return m_controller->ReadFieldValue(recordIndex, field);
}

// Posts the edit inside one batch update: pending editor values are taken in first, then the
// record is either posted or, as an untouched insert, cancelled, and DataChanged reports the
// posted record, or -1 after a cancel.
void TcxCustomDataProvider::Post(bool force)
{
    TcxCustomDataController& c = *m_controller;
    c.BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
    UpdateEditedValues();
    int posted = -1;
    // An insert counts as real only when it was modified or force is set; otherwise the empty
    // inserted record is cancelled instead of posted.
    const bool real = !IsInserting() || IsRecordModified() || force;
    if (real) {
        c.NotifyBeforePost();
        posted = m_editingRecord;
        const bool throughNewItemRow = IsEditing() && c.IsNewItemRecord(m_editingRecord);
        // A record edited in the new-item row is not stored yet: it is copied into a freshly
        // appended stored record, which then becomes the posted one.
        if (throughNewItemRow) {
            int appended;
            {
                // With a source bound, appending leads to NotifyDataChanged; the lock makes that
                // call only clear the changing flag, since FinishEditing there would wipe
                // m_editingRecord before the copy below. The guard drops the lock when the block
                // ends, also on throw.
                m_dataChangedLock = m_source != nullptr;
                const auto unlock = qScopeGuard([this] { m_dataChangedLock = false; });
                appended = c.AppendNewRecord();
            }
            m_insertedRecord = appended;
            c.CopyRecord(m_editingRecord, appended);
            posted = appended;
        }
        FinishEditing();
    } else {
        Cancel();
    }
    // Sent after FinishEditing, so the controller sees the record out of edit; posted stays -1 on
    // the cancel path.
    c.DataChanged(dckRecord, -1, posted);
    if (real) c.NotifyAfterPost();
    endOnFailure.dismiss();
    c.EndBatchUpdate();
}

void TcxCustomDataProvider::ApplyEditorChanges()
{
    // Pending editor values are taken in before the changing flag is cleared.
    UpdateEditedValues();
    ClearChanging();
}

bool TcxCustomDataProvider::WriteEditValue(int recordIndex, TcxCustomDataField* field, int valueKind, const Variant& value)
{
    // For valueKind 1, a value that is neither Null, empty nor an array and whose text is empty is
    // stored as Null; any other value is stored as given. Example: a blank string with kind 1
    // becomes Null, the same blank string with kind 0 stays blank.
    const bool emptyText = valueKind == 1 && !value.IsNull() && !value.IsEmpty() && !value.IsArray() && value.ToString().isEmpty();
    m_controller->WriteItemValue(recordIndex, field->PositionInList(), emptyText ? Variant::Null() : value);
    // Every write marks the record modified, which Post reads to tell a real insert from an empty
    // one.
    MarkModified();
    return true;
}

// Picks a record near the focus. In grid mode the stored nearest index is returned unchanged;
// without a focused row record 0 is chosen. Otherwise the focused row moves to a neighbour, unless
// multiple selection is on and the focused row is unselected while other rows are selected, in
// which case it stays. The chosen row's record is stored and returned.
int TcxCustomDataProvider::FindNearestRecord()
{
    TcxCustomDataController& c = *m_controller;
    if (IsGridMode()) return c.NearestRecordIndex();
    TcxCustomDataControllerInfo& info = c.Info();
    int row = c.FocusedRowIndex();
    if (row < 0) {
        c.SetNearestRecordIndex(0);
        return 0;
    }
    const int last = info.RowCount() - 1;
    if (!(c.MultiSelect() && !c.IsRowSelected(row) && c.SelectedRowCount() > 0)) {
        // With grouping, the next row of the same level is preferred, then the previous row of
        // that level; failing both, the last row steps back and any other row steps forward.
        if (info.DataGroups().LevelCount() > 0) {
            const int level = info.RowInfo(row).Level;
            if (row < last && info.RowInfo(row + 1).Level == level)
                ++row;
            else if (row > 0 && info.RowInfo(row - 1).Level == level)
                --row;
            else if (row == last)
                --row;
            else
                ++row;
        } else {
            // Example: with 10 rows, row 3 gives row 4 and row 9 gives row 8; a single row 0 gives
            // -1, so nothing is stored and the earlier nearest index is returned.
            row = row < last ? row + 1 : row - 1;
        }
    }
    if (row >= 0 && row <= last) c.SetNearestRecordIndex(info.RowInfo(row).RecordIndex);
    return c.NearestRecordIndex();
}

void TcxCustomDataProvider::ResetNearestRecord() { m_controller->SetNearestRecordIndex(-1); }

void TcxCustomDataProvider::AssignItemValue(int recordIndex, TcxCustomDataField* field, const Variant& value)
{
    m_controller->WriteItemValue(recordIndex, field->PositionInList(), value);
}

// When the controller option asks for it, the new record takes the grouping value of each level
// for which both the grouping list and groupingValues have an entry; extra values or levels are
// ignored. NotifyNewRecord runs in every case.
void TcxCustomDataProvider::InitializeInsertedRecord(int recordIndex, const std::vector<Variant>& groupingValues)
{
    TcxCustomDataController& c = *m_controller;
    TcxGroupingFieldList& grouping = c.Info().GroupingFieldList();
    if (grouping.Count() > 0 && (c.OptionFlags() & TcxCustomDataController::dcoAssignGroupingValues)) {
        for (int level = 0; level < grouping.Count() && level < int(groupingValues.size()); ++level)
            AssignItemValue(recordIndex, grouping.Items(level).Field, groupingValues[std::size_t(level)]);
    }
    c.NotifyNewRecord(recordIndex);
}

// Starts editing the record the controller names; while the new-item row is edited and no insert
// runs, an insert is started instead. The record of the row below the focus becomes the next
// neighbour, or, on the last row, the row above gives the previous neighbour (for a single row,
// its own record). The sort compares use these neighbours to keep the edited record in place.
void TcxCustomDataProvider::BeginEditing()
{
    TcxCustomDataController& c = *m_controller;
    if (c.UseNewItemRowForEditing() && c.IsNewItemRowEditing() && !IsInserting()) {
        Insert();
        return;
    }
    m_editingRecord = c.RecordIndexForEditing();
    if (m_editingRecord >= 0) {
        m_prevNeighbour = m_nextNeighbour = cxNoEditRecord;
        TcxCustomDataControllerInfo& info = c.Info();
        const int row = c.FocusedRowIndex();
        if (row != -1) {
            if (row < info.RowCount() - 1)
                m_nextNeighbour = info.RowInfo(row + 1).RecordIndex;
            else
                m_prevNeighbour = info.RowInfo(row == 0 ? row : row - 1).RecordIndex;
        }
    }
    if (IsEditing()) {
        // A saved copy is kept for a non-insert edit when the provider is inactive or smart
        // refresh is on; Cancel copies it back and CompareForGroup groups by it.
        if ((!IsActive() || c.UsesSmartRefresh()) && !IsInserting()) MakeSavedCopy(m_editingRecord);
    }
    c.MarkChanged(TcxCustomDataController::dccUpdateRecord);
}

// Adds an empty record to edit: pending edits are posted first, then inside one update bracket the
// new record is created and gets the grouping values of a reference record g; it is focused after
// the bracket closes.
void TcxCustomDataProvider::AddNewRecord(bool append)
{
    TcxCustomDataController& c = *m_controller;
    // An insert that is still empty is not repeated.
    if (!IsActive() && IsInserting() && !IsChanging() && !IsRecordModified()) return;  // no second empty insert
    // Changes still in the editor are applied and posted before the new record is made.
    if (IsEditing() && (IsChanging() || IsRecordModified()) && !IsActive()) {
        if (IsChanging()) ApplyEditorChanges();
        Post(false);
    }
    c.NotifyBeforeInsert();
    c.BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
    TcxCustomDataControllerInfo& info = c.Info();
    std::vector<Variant> groupingValues;
    bool groupingValuesKept = false;
    // Reads the grouping values of a stored record and notes that the attempt was made, so the
    // call after the branches does not read them again; a record out of range leaves the list
    // empty.
    auto keepGroupingValuesOf = [&](int record) {
        if (record >= 0 && record < c.StoredRecordCount()) groupingValues = c.ReadGroupingValues(record);
        groupingValuesKept = true;
    };
    int g;
    // In the new-item row the reference is the focused record, or the first row's record when
    // nothing is focused; the edited record is the new-item record itself.
    if (c.UseNewItemRowForEditing() && c.IsNewItemRowEditing()) {
        g = c.FocusedRecordIndex();
        if (g < 0 && info.RowCount() > 0) g = info.RowInfo(0).RecordIndex;
        m_editingRecord = c.NewItemRecordIndex();
        c.MarkNewItemRowFocused(true);
    } else {
        if (!append) c.ClearSelection();
        if (IsGridMode()) {
            // In grid mode the current source record is both the reference and the edited record.
            g = c.CurrentSourceRecordIndex();
            m_editingRecord = g;
        } else if (append) {
            // Appending refers to the last row's record (-1 without rows) and makes it the
            // previous neighbour, which makes the sort compares place the new record last.
            g = info.RowCount() > 0 ? info.RowInfo(info.RowCount() - 1).RecordIndex : -1;
            m_editingRecord = c.AppendNewRecord();
            m_prevNeighbour = g;
        } else {
            const int row = c.FocusedRowIndex();
            // Without a focused row the insert goes in front of record 0.
            g = row >= 0 ? info.RowInfo(row).RecordIndex : 0;
            // The record inserted at g pushes the one whose groups it joins to g + 1.
            keepGroupingValuesOf(g);
            m_editingRecord = c.InsertNewRecord(g);
            m_nextNeighbour = g;
            // The insert moved the following records one up.
            if (m_nextNeighbour < c.StoredRecordCount() - 1) ++m_nextNeighbour;
        }
    }
    if (!groupingValuesKept) keepGroupingValuesOf(g);
    InitializeInsertedRecord(m_editingRecord, groupingValues);
    // AssignItemValue, unlike WriteEditValue, does not mark the record modified, so the copied
    // grouping values still leave an empty insert for the guard at the top; clearing the changing
    // flag completes that.
    ClearChanging();
    m_inserting = true;
    endOnFailure.dismiss();
    c.EndUpdate();
    // Focus comes after EndUpdate, so it lands on the rebuilt rows.
    c.FocusRecord(m_editingRecord);
    c.NotifyAfterInsert();
}

// Ends editing: a negative new-item record is dropped from the controller, the record and both
// neighbours go back to cxNoEditRecord, the insert, changing and modified flags are cleared, and
// the saved copy is freed.
void TcxCustomDataProvider::FinishEditing()
{
    TcxCustomDataController& c = *m_controller;
    if (m_editingRecord != cxNoEditRecord && m_editingRecord < 0 && c.IsNewItemRecord(m_editingRecord)) c.DropNewItemRecord();
    m_editingRecord = m_prevNeighbour = m_nextNeighbour = cxNoEditRecord;
    m_inserting = false;
    ClearChanging();
    ClearModified();
    DropSavedCopy();
}

int TcxCustomDataProvider::AppendSourceRecord()
{
    TcxExternalDataSource* source = Source();
    if (!source) return -1;
    // Returns -1 without a source, or when RecordOfHandle finds no record holding the new handle.
    return RecordOfHandle(source->AddSourceRecord());
}

void TcxCustomDataProvider::DeleteSourceRecord(int recordIndex)
{
    if (TcxExternalDataSource* source = Source()) source->RemoveSourceRecord(RecordHandleOf(recordIndex));
}

bool TcxCustomDataProvider::HasDetailChildren(int recordIndex, int relationIndex)
{
    TcxExternalDataSource* source = Source();
    return source && source->ChildrenExist(recordIndex, relationIndex);
}

QString TcxCustomDataProvider::SourceDisplayText(int recordIndex, TcxCustomDataField* field)
{
    TcxExternalDataSource* source = Source();
    if (!source) return QString();
    return source->ReadItemText(RecordHandleOf(recordIndex), ItemHandleOf(field));
}

Variant TcxCustomDataProvider::SourceRecordId(int recordIndex)
{
    TcxExternalDataSource* source = Source();
    if (!source) return Variant::Null();
    return source->ReadRecordKey(RecordHandleOf(recordIndex));
}

Variant TcxCustomDataProvider::SourceValue(int recordIndex, TcxCustomDataField* field)
{
    TcxExternalDataSource* source = Source();
    if (!source) return Variant::Null();
    return source->ReadItemValue(RecordHandleOf(recordIndex), ItemHandleOf(field));
}

std::unique_ptr<TcxValueDefReader> TcxCustomDataProvider::CreateValueDefReader() { return std::make_unique<TcxValueDefReader>(); }

// Inserts in front of the given record when the source supports that and appends otherwise; the
// handle is mapped back to a record index, -1 when no record holds it.
int TcxCustomDataProvider::InsertSourceRecord(int recordIndex)
{
    TcxExternalDataSource* source = Source();
    if (!source) return -1;
    TcxRecordHandle handle;
    if (source->SupportsInsertBefore())
        handle = source->InsertSourceRecordBefore(RecordHandleOf(recordIndex));
    else
        handle = source->AddSourceRecord();
    return RecordOfHandle(handle);
}

// Compares one field of two records. Without an effective value definition they compare equal. Two
// negative (internal) records are compared inside the storage; otherwise each side is read on its
// own, a negative record from the storage and any other from the source, and both go to
// CompareNullable.
int TcxCustomDataProvider::CompareRecordValues(int a, int b, TcxCustomDataField* field)
{
    TcxValueDef* def = field->EffectiveValueDef();
    if (!def) return 0;
    TcxDataStorage& store = m_controller->DataStorage();
    if (a < 0 && b < 0) return store.CompareStoredRecords(a, b, def);
    auto raw = [&](int record, const void*& value) -> bool {  // true when Null
        if (record < 0) return store.ValueForCompare(record, def, value);
        value = nullptr;
        // A failed read and a null pointer both count as Null. Source() is dereferenced unchecked,
        // so a source must be bound when a stored record is compared.
        return !Source()->ReadRawValue(RecordHandleOf(record), ItemHandleOf(field), value) || !value;
    };
    const void* va = nullptr;
    const void* vb = nullptr;
    const bool nullA = raw(a, va);
    const bool nullB = raw(b, vb);
    return def->CompareNullable(nullA, nullB, va, vb);
}

int TcxCustomDataProvider::NativeCompareRecords(int a, int b, TcxCustomDataField* field)
{
    // Lets the source compare by its own rule, with both records and the field turned into source
    // handles; a source must be bound.
    return Source()->CompareSourceRecords(RecordHandleOf(a), RecordHandleOf(b), ItemHandleOf(field));
}

void TcxCustomDataProvider::ChangeRecordCount(int count)
{
    if (TcxExternalDataSource* source = Source()) source->ResizeSource(count);
}

void TcxCustomDataProvider::WriteSourceValue(int recordIndex, TcxCustomDataField* field, const Variant& value)
{
    if (TcxExternalDataSource* source = Source()) source->StoreItemValue(RecordHandleOf(recordIndex), ItemHandleOf(field), value);
}

void TcxCustomDataProvider::NotifyActiveChanged(bool active)
{
    m_controller->ActiveChanged(active);
    // The edit state never survives a change of the active state.
    FinishEditing();
}

void TcxCustomDataProvider::NotifyDataChanged(int kind, int itemIndex, int recordIndex)
{
    // While m_freezeCount is above 0 the controller is not told, but the edit state below is still
    // updated.
    if (m_freezeCount == 0) m_controller->DataChanged(kind, itemIndex, recordIndex);
    // With the lock that Post sets only the changing flag goes; otherwise the edit ends.
    if (m_dataChangedLock)
        ClearChanging();
    else
        FinishEditing();
}

void TcxCustomDataProvider::NotifyDataScrolled(int distance)
{
    m_controller->DataScrolled(distance);
    // Scrolling keeps the edited record and only clears the changing flag.
    ClearChanging();
}

void TcxCustomDataProvider::NotifyLayoutChanged(int flag) { m_controller->StructureChanged(flag); }

// Nothing happens when custom sources are not accepted or the source is unchanged. The old source
// forgets this provider and the new one learns it, the handle index is invalidated since its
// handles came from the old source, and the controller restructures unless it is being destroyed.
void TcxCustomDataProvider::BindExternalSource(TcxExternalDataSource* source)
{
    if (!AcceptsCustomDataSource() || source == m_source) return;
    if (m_source) m_source->DetachProvider(this);
    m_source = source;
    if (m_source) m_source->AttachProvider(this);
    InvalidateHandleIndex();
    if (!m_controller->Destroying()) {
        m_controller->RestructureForNewSource();
    }
}

// Adds an empty stored record for a source handle and returns its index, -1 without a source. The
// handle goes into the handles field as a 64-bit integer when that field has a value definition,
// and into the index only while the index is valid; an invalid index is rebuilt from the store on
// its next use.
int TcxCustomDataProvider::RegisterRecordHandle(TcxRecordHandle handle)
{
    if (!m_source) return -1;
    TcxCustomDataField* field = m_controller->RecordHandlesField();
    TcxDataStorage& store = m_controller->DataStorage();
    const int record = store.AppendEmptyRecord();
    if (field && field->EffectiveValueDef())
        store.StoreValueAt(record, field->EffectiveValueDef(), Variant(static_cast<long long>(handle)));
    if (m_handleIndexValid) m_handleIndex.emplace(handle, record);
    return record;
}

TcxRecordHandle TcxCustomDataProvider::RecordHandleOf(int recordIndex) const
{
    TcxCustomDataField* field = m_controller->RecordHandlesField();
    if (!field || !field->EffectiveValueDef()) return 0;
    const Variant v = m_controller->DataStorage().StoredValue(recordIndex, field->EffectiveValueDef());
    // Records without a handles field, or with a Null or empty value there, read handle 0.
    return v.IsNull() || v.IsEmpty() ? 0 : static_cast<TcxRecordHandle>(v.ToInt64());
}

// Finds the record holding a handle, -1 if none. The index is rebuilt from the whole store on
// first use after an invalidation; when several records hold one handle the first keeps it, so
// with records 3 and 7 both reading handle 0 the lookup of 0 gives 3.
int TcxCustomDataProvider::RecordOfHandle(TcxRecordHandle handle)
{
    if (!m_handleIndexValid) {
        m_handleIndex.clear();
        const int count = m_controller->DataStorage().RecordCount();
        m_handleIndex.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) m_handleIndex.emplace(RecordHandleOf(i), i);  // the first holder wins
        m_handleIndexValid = true;
    }
    const auto it = m_handleIndex.find(handle);
    return it == m_handleIndex.end() ? -1 : it->second;
}

void TcxCustomDataProvider::LoadSourceHandles()
{
    // Invalidated before loading, so records registered during the load do not go into a stale
    // index.
    InvalidateHandleIndex();
    if (TcxExternalDataSource* source = Source()) source->LoadHandles();
}

void TcxCustomDataProvider::MakeSavedCopy(int recordIndex)
{
    TcxDataStorage& store = m_controller->DataStorage();
    // One internal record is acquired on first use and reused by later edits; 0 marks that none
    // exists.
    if (m_savedRecord == 0) m_savedRecord = store.AcquireInternalRecord();
    m_controller->CopyRecord(recordIndex, m_savedRecord);
}

void TcxCustomDataProvider::DropSavedCopy()
{
    // The field is cleared before the record is removed, so a throw cannot leave it naming a
    // removed record; without storage nothing is removed.
    if (m_savedRecord == 0) return;
    const int saved = m_savedRecord;
    m_savedRecord = 0;
    if (m_controller->HasDataStorage()) m_controller->DataStorage().RemoveRecordAt(saved);
}

}  // namespace cx
