// The data controller: incremental search, incremental filter, text search and locates.
#include "controls/data/cxCustomData.h"

#include "controls/data/cxDataUtils.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

using Ctrl = TcxCustomDataController;

// Incremental search matches against the same display text that ReadItemDisplayText gives for a
// record and item; FilterDisplayText below reads the same text.
QString Ctrl::IncrementalSearchText(int recordIndex, int itemIndex) { return ReadItemDisplayText(recordIndex, itemIndex); }

QString Ctrl::FilterDisplayText(int recordIndex, int itemIndex) { return ReadItemDisplayText(recordIndex, itemIndex); }

// When the field's list position is set to filter by display text, the display string is wrapped
// in a Variant; otherwise the stored field value is returned as is.
Variant Ctrl::ReadFilterValue(int recordIndex, TcxCustomDataField* field)
{
    if (UseDisplayTextForFilter(field->PositionInList())) return Variant(ReadFieldDisplayText(recordIndex, field));
    return ReadFieldValue(recordIndex, field);
}

void Ctrl::CancelSearch()
{
    if (m_search) m_search->CancelSearch();
}

// Needs m_incFilterField to be set, as ApplyIncrementalFilter does; the field's display text is
// tested against m_incFilterText with the prefix flag on, the same flag FindRowByItemText passes
// as its prefix argument.
bool Ctrl::MatchesIncrementalFilter(int recordIndex)
{
    return SameTextOrPrefix(ReadFieldDisplayText(recordIndex, m_incFilterField), m_incFilterText, true);
}

// The field and text are stored before RebuildRows so the rebuild can use them; the result is the
// record index at row position 0, or -1 when the filter leaves no rows.
int Ctrl::ApplyIncrementalFilter(int itemIndex, const QString& text)
{
    m_incFilterField = FieldOfItem(itemIndex);
    m_incFilterText = text;
    RebuildRows();
    return RecordCount() > 0 ? m_info->RecordAt(0) : -1;
}

void Ctrl::ClearIncrementalFilter()
{
    // The active state is read before the field and text are cleared, since clearing changes it;
    // rows are rebuilt only if a filter was in force and the owner is not being destroyed.
    const bool wasActive = IsIncrementalFilterActive();
    m_incFilterField = nullptr;
    m_incFilterText.clear();
    if (wasActive && !IsOwnerDestroying()) RebuildRows();
}

// start is a row position and the result is a record index, or -1 when start is out of range or
// nothing matches. Example with 5 rows, start 3, forward and wrap: positions 3, 4, then 0, 1, 2;
// backward from 1: positions 1, 0, then 4, 3, 2.
int Ctrl::FindRowByItemText(int start, int itemIndex, bool forward, bool wrap, bool prefix, const QString& text)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    const int count = RecordCount();
    if (start < 0 || start >= count) return -1;
    auto match = [&](int position) { return SameTextOrPrefix(ReadFieldDisplayText(m_info->RecordAt(position), field), text, prefix); };
    const int step = forward ? 1 : -1;
    for (int p = start; p >= 0 && p < count; p += step)
        if (match(p)) return m_info->RecordAt(p);
    // For a forward search from 0, the first loop has already visited every row, so the wrap pass
    // is skipped.
    if (wrap && start != 0) {
        if (forward) {
            for (int p = 0; p < start; ++p)
                if (match(p)) return m_info->RecordAt(p);
        } else {
            for (int p = count - 1; p > start; --p)
                if (match(p)) return m_info->RecordAt(p);
        }
    }
    return -1;
}

// ---- readers ----------------------------------------------------------------------------------------------

namespace {

// A def that maps to no field counts as not internal.
bool IsInternalFieldDef(TcxValueDef* def)
{
    TcxCustomDataField* field = TcxCustomDataController::FieldOfValueDef(def);
    return field && field->IsInternal();
}

}  // namespace

// Defs with no field, or with an internal field, read as an empty string.
QString TcxValueDefRecordReader::ReadDisplayText(TcxValueDef* def)
{
    TcxCustomDataField* field = TcxCustomDataController::FieldOfValueDef(def);
    return !field || field->IsInternal() ? QString() : m_controller->ReadFieldDisplayText(m_record, field);
}

Variant TcxValueDefRecordReader::ReadValue(TcxValueDef* def)
{
    TcxCustomDataField* field = TcxCustomDataController::FieldOfValueDef(def);
    return field ? m_controller->ReadFieldValue(m_record, field) : Variant::Null();
}

bool TcxValueDefRecordReader::IsInternalValueDef(TcxValueDef* def) { return IsInternalFieldDef(def); }

// An internal def is redirected to its main def. The def's index in m_defs selects its slot in
// m_values; a missing def, a slot past the end or a slot never filled gives Null.
Variant TcxValueDefUnboundReader::ReadValue(TcxValueDef* def)
{
    if (auto* internal = dynamic_cast<TcxInternalValueDef*>(def)) def = internal->MainValueDef();
    const auto it = std::find(m_defs.begin(), m_defs.end(), def);
    const std::size_t i = std::size_t(it - m_defs.begin());
    if (it == m_defs.end() || i >= m_values.size() || !m_values[i]) return Variant::Null();
    return *m_values[i];
}

bool TcxValueDefUnboundReader::IsInternalValueDef(TcxValueDef* def) { return IsInternalFieldDef(def); }

// A new def is appended, and m_values grows to match m_defs. Example: defs [A, B] after
// Truncate(1) leave one value slot; SetValue(B, v) resizes m_values to 2 and allocates slot 1.
void TcxValueDefUnboundReader::SetValue(TcxValueDef* def, const Variant& value)
{
    auto it = std::find(m_defs.begin(), m_defs.end(), def);
    if (it == m_defs.end()) {
        m_defs.push_back(def);
        it = m_defs.end() - 1;
    }
    const std::size_t i = std::size_t(it - m_defs.begin());
    if (m_values.size() < m_defs.size()) m_values.resize(m_defs.size());
    if (!m_values[i]) m_values[i] = std::make_unique<Variant>();
    *m_values[i] = value;
}

// Only values are dropped and m_defs is kept, so later reads of the cut defs return Null; a
// negative count acts as 0.
void TcxValueDefUnboundReader::Truncate(int count)
{
    while (int(m_values.size()) > std::max(count, 0)) m_values.pop_back();
}

// ---- incremental search ----------------------------------------------------------------------------------

void TcxDataControllerSearch::CancelSearch()
{
    TcxCustomDataController& c = *m_controller;
    // While Lock is held, as in FocusFoundRow, a cancel request leaves the search running.
    if (m_lock > 0 || !c.IsSearching()) return;
    c.StopSearching();
    c.MarkChanged(TcxCustomDataController::dccSearch);
}

int TcxDataControllerSearch::SearchItemIndex() const
{
    const TcxCustomDataField* field = m_controller->SearchField();
    return field ? field->PositionInList() : -1;
}

bool TcxDataControllerSearch::IsSearching() const { return m_controller->IsSearching(); }

QString TcxDataControllerSearch::SearchText() const { return m_controller->SearchText(); }

void TcxDataControllerSearch::ChangeSearchItem(int itemIndex) { m_controller->ChangeSearchField(m_controller->FieldOfItem(itemIndex)); }

// The result is a row position, not a record index. A to of -1 means the last row going forward or
// row 0 going backward; the scan stops at the first position outside the rows.
int TcxDataControllerSearch::FindInRows(int from, int to, bool forward, const QString& text)
{
    TcxCustomDataController& c = *m_controller;
    const int count = c.RecordCount();
    if (to == -1) to = forward ? count - 1 : 0;
    const int item = SearchItemIndex();
    const int step = forward ? 1 : -1;
    for (int p = from; forward ? p <= to : p >= to; p += step) {
        if (p < 0 || p >= count) break;
        if (SameTextOrPrefix(c.IncrementalSearchText(c.FilteredRecordIndex(p), item), text, true)) return p;
    }
    return -1;
}

void TcxDataControllerSearch::FocusFoundRow(int position)
{
    TcxCustomDataController& c = *m_controller;
    // The scope guard releases the lock even if focusing or syncing the selection throws.
    Lock();
    const auto unlock = qScopeGuard([&] { Unlock(); });
    c.FocusRecord(c.FilteredRecordIndex(position));
    c.SyncSelectionWithFocus();
}

bool TcxDataControllerSearch::Locate(int itemIndex, const QString& text)
{
    TcxCustomDataController& c = *m_controller;
    // Empty text or an empty row list fails without changing the search item.
    if (text.isEmpty() || c.RecordCount() == 0) return false;
    ChangeSearchItem(itemIndex);
    bool found;
    if (c.InGridMode()) {
        found = c.SearchInGridMode(text, true, false);
    } else {
        const int focused = c.FocusedRecordIndex();
        // The search runs from the focused row to the end, then wraps over the rows before it.
        // Example: 10 rows, focus at position 6: rows 6 to 9, then 0 to 5. std::max keeps a
        // negative position at 0.
        const int start = std::max(focused >= 0 ? c.Info().PositionOf(focused) : 0, 0);
        int position = FindInRows(start, -1, true, text);
        if (position < 0 && start > 0) position = FindInRows(0, start - 1, true, text);
        if (position >= 0) FocusFoundRow(position);
        found = position >= 0;
    }
    if (found) {
        c.StartSearching(text);
        c.MarkChanged(TcxCustomDataController::dccSearch);
        c.SelectOnlyFocusedRow();
    }
    return found;
}

bool TcxDataControllerSearch::LocateNext(bool forward)
{
    TcxCustomDataController& c = *m_controller;
    if (!c.IsSearching() || c.SearchText().isEmpty() || !c.SearchField() || c.RecordCount() == 0) return false;
    bool found;
    if (c.InGridMode()) {
        found = c.SearchInGridMode(c.SearchText(), forward, true);
    } else {
        const int focused = c.FocusedRecordIndex();
        if (focused < 0) return false;
        // The search starts one row past the focus and does not wrap. Example: focus on row 9 of
        // 10 going forward gives start 10, which returns false.
        const int start = c.Info().PositionOf(focused) + (forward ? 1 : -1);
        if (start < 0 || start >= c.RecordCount()) return false;
        const int position = FindInRows(start, -1, forward, c.SearchText());
        if (position >= 0) FocusFoundRow(position);
        found = position >= 0;
    }
    if (found) c.SelectOnlyFocusedRow();
    return found;
}

// ---- locates -----------------------------------------------------------------------------------------------

TcxDataControllerLocateObject::~TcxDataControllerLocateObject() { DiscardSearchRecord(); }

void TcxDataControllerLocateObject::DiscardSearchRecord()
{
    // A value of 0 means no internal record is held.
    if (m_searchRecord == 0) return;
    m_controller->DataStorage().RemoveRecordAt(m_searchRecord);
    m_searchRecord = 0;
}

void TcxDataControllerLocateObject::ReadLocateValues(TcxValueDefReader& reader)
{
    TcxDataStorage& store = m_controller->DataStorage();
    // The internal record is acquired once and reused by later reads until it is discarded.
    if (m_searchRecord == 0) m_searchRecord = store.AcquireInternalRecord();
    m_controller->BeginLocateRead();
    // If LoadRecord throws, the guard still calls EndLocateRead. On success the guard is dismissed
    // and EndLocateRead runs explicitly, so it is called exactly once.
    auto endOnFailure = qScopeGuard([&] { m_controller->EndLocateRead(); });
    store.LoadRecord(m_searchRecord, reader);
    endOnFailure.dismiss();
    m_controller->EndLocateRead();
}

// A linear scan over stored record indexes returns the first record whose every key field compares
// equal to the search record. The guard resets the comparison modes on every exit.
int TcxDataControllerKeyLocateObject::LocateRecordIndex()
{
    if (m_searchRecord == 0 || KeyFields.empty()) return -1;
    TcxCustomDataController& c = *m_controller;
    TcxSortingFieldList keys;
    for (TcxCustomDataField* field : KeyFields) keys.Append(field, soAscending);
    c.Info().PrepareComparisonModes(keys);
    int found = -1;
    const auto reset = qScopeGuard([&] { c.Info().ResetComparisonModes(keys); });
    for (int r = 0; r < c.StoredRecordCount() && found < 0; ++r) {
        bool equal = true;
        for (TcxCustomDataField* field : KeyFields)
            if (c.CompareRecords(r, m_searchRecord, field) != 0) {
                equal = false;
                break;
            }
        if (equal) found = r;
    }
    return found;
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(TcxCustomDataController* controller)
    : TcxDataControllerLocateObject(controller)
{
    // If any grouping field sorts by display text, m_sorted is cleared and LocateRecordIndex falls
    // back to a linear scan.
    const TcxGroupingFieldList& grouping = controller->Info().GroupingFieldList();
    for (int i = 0; i < grouping.Count(); ++i)
        if (controller->UseDisplayTextForSort(grouping.Items(i).Field)) m_sorted = false;
}

int TcxDataControllerGroupLocateObject::LocateRecordIndex()
{
    if (m_searchRecord == 0) return -1;
    TcxCustomDataController& c = *m_controller;
    TcxCustomDataControllerInfo& info = c.Info();
    const TcxSortingFieldList& total = info.TotalSortingFieldList();
    // Level is clamped to the last sorting field; with an empty list, levels is -1 and no search
    // runs.
    const int levels = std::min(Level, total.Count() - 1);
    auto compare = [&](int position) {
        for (int l = 0; l <= levels; ++l)
            if (const int r = info.CompareForGroup(info.RecordAt(position), m_searchRecord, l)) return r;
        return 0;
    };
    const bool oldFind = c.InternalFind();
    // InternalFind is turned on for the search and restored to its old value by the guard.
    c.SetInternalFind(true);
    info.PrepareComparisonModes(total);
    int found = -1;
    const auto restore = qScopeGuard([&] {
        info.ResetComparisonModes(total);
        c.SetInternalFind(oldFind);
    });
    if (levels >= 0) {
        if (m_sorted) {
            int lo = 0, hi = info.RecordCount() - 1;
            while (lo <= hi && found < 0) {
                // Binary search over row positions assumes the rows follow the group comparison
                // order. Example with 8 rows: lo 0, hi 7, mid 3; a negative result means row 3
                // sorts before the search record, so lo becomes 4.
                const int mid = (lo + hi) / 2;
                const int r = compare(mid);
                if (r < 0)
                    lo = mid + 1;
                else if (r > 0)
                    hi = mid - 1;
                else
                    found = info.RecordAt(mid);
            }
        } else {
            for (int p = 0; p < info.RecordCount() && found < 0; ++p)
                if (compare(p) == 0) found = info.RecordAt(p);
        }
    }
    return found;
}

}  // namespace cx
