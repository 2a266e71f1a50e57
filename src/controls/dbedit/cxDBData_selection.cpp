// Grid mode keeps the selected records by their dataset bookmarks: rows come and go as the buffer
// window scrolls, bookmarks stay.
#include "controls/dbedit/cxDBData.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {

using namespace platform;

TcxDBDataController& TcxDBDataSelection::Controller() const { return static_cast<TcxDBDataController&>(*DataController()); }

bool TcxDBDataSelection::InGridModeWithDataSet() const { return Controller().InGridMode() && Controller().DataSet(); }

void TcxDBDataSelection::ClearAnchor()
{
    TcxDataSelection::ClearAnchor();
    m_anchorBookmark.clear();
}

// The base entries and m_bookmarks are kept parallel, one bookmark per entry at the same index.
// While SyncEntriesWithBookmarks resizes the entries, m_resizing is set and the bookmarks are left
// alone, because they are already the target. Outside grid mode no bookmarks are kept. An index
// outside the list appends.
void TcxDBDataSelection::InsertEntry(int index, int rowIndex, int level, int recordIndex)
{
    TcxDataSelection::InsertEntry(index, rowIndex, level, recordIndex);
    if (m_resizing || !Controller().InGridMode()) return;
    const TBookmark bookmark = RowBookmark(rowIndex);
    if (index < 0 || index >= int(m_bookmarks.size()))
        m_bookmarks.push_back(bookmark);
    else
        m_bookmarks.insert(m_bookmarks.begin() + index, bookmark);
}

void TcxDBDataSelection::DeleteEntry(int index)
{
    TcxDataSelection::DeleteEntry(index);
    // An index with no matching bookmark (outside grid mode, or out of range) changes only the
    // base entries.
    if (m_resizing || index < 0 || index >= int(m_bookmarks.size())) return;
    // Deleting the anchor's record also drops the anchor, so a later range cannot start from a
    // record that is no longer selected. The match here is by equality, not CompareBookmarks.
    if (m_bookmarks[std::size_t(index)] == m_anchorBookmark) ClearAnchor();
    m_bookmarks.erase(m_bookmarks.begin() + index);
}

void TcxDBDataSelection::RemoveAllEntries()
{
    TcxDataSelection::RemoveAllEntries();
    m_bookmarks.clear();
}

bool TcxDBDataSelection::FindRowIndex(int rowIndex, int& position) const
{
    // In grid mode a row is found by its record's bookmark, because a row index points at a
    // different record once the buffer window scrolls.
    if (!Controller().InGridMode()) return TcxDataSelection::FindRowIndex(rowIndex, position);
    return FindBookmark(RowBookmark(rowIndex), position);
}

void TcxDBDataSelection::ResizeEntries(int count)
{
    TcxDataSelection::ResizeEntries(count);
    if (!Controller().InGridMode()) return;
    // In grid mode entries are identified by position in m_bookmarks, so their record indexes are
    // reset to -1 rather than left pointing at buffer rows.
    for (int i = 0; i < EntryCount(); ++i) Entry(i).RecordIndex = -1;
}

TBookmark TcxDBDataSelection::RowBookmark(int rowIndex) const
{
    // Outside grid mode every row gets an empty bookmark.
    if (!Controller().InGridMode()) return TBookmark();
    TcxDBDataLink& link = Controller().DBProvider().DataLink();
    const int active = link.ActiveRecord();
    // The dataset's Bookmark reads the data link's active record, so the row is made active for
    // the read. The guard puts the old active record back after the return value is taken, and
    // also if Bookmark throws.
    link.SetActiveRecord(rowIndex);
    const auto restore = qScopeGuard([&] { link.SetActiveRecord(active); });
    return Controller().DataSet()->Bookmark();
}

bool TcxDBDataSelection::FindBookmark(const TBookmark& bookmark, int& position) const
{
    TcxDBDataProvider& p = Controller().DBProvider();
    // Binary search; m_bookmarks must stay sorted by CompareBookmarks. Example: for [A, C, E] and
    // target D, middle 1 (C < D) gives low 2, middle 2 (E > D) gives high 1, and the loop ends
    // with position 2.
    int low = 0, high = int(m_bookmarks.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = p.CompareBookmarks(m_bookmarks[std::size_t(middle)], bookmark);
        if (c < 0)
            low = middle + 1;
        else if (c > 0)
            high = middle - 1;
        else {
            position = middle;
            return true;
        }
    }
    // On a miss, position is the insertion index that keeps the order.
    position = low;
    return false;
}

void TcxDBDataSelection::SyncEntriesWithBookmarks()
{
    // The flag stops InsertEntry and DeleteEntry, reached through the base resize, from editing
    // m_bookmarks. The guard clears it even if the resize throws.
    m_resizing = true;
    const auto done = qScopeGuard([this] { m_resizing = false; });
    ResizeEntries(int(m_bookmarks.size()));
}

bool TcxDBDataSelection::DropInvalidBookmarks()
{
    if (!InGridModeWithDataSet()) return false;
    TcxDBDataProvider& p = Controller().DBProvider();
    // The anchor is checked separately because it need not be one of the selected bookmarks.
    if (!m_anchorBookmark.isEmpty() && !p.IsBookmarkValid(m_anchorBookmark)) ClearAnchor();
    bool removed = false;
    // The walk goes from the end, so deleting entry i leaves the indexes still to be checked
    // unchanged. Empty bookmarks count as invalid.
    for (int i = int(m_bookmarks.size()) - 1; i >= 0; --i) {
        const TBookmark& bookmark = m_bookmarks[std::size_t(i)];
        if (bookmark.isEmpty() || !p.IsBookmarkValid(bookmark)) {
            DeleteEntryAndSignal(i);
            removed = true;
        }
    }
    return removed;
}

void TcxDBDataSelection::MergeCurrentBookmark()
{
    // Only the dataset's current record is merged. It goes in at its sorted position, and a
    // bookmark already present is not added twice.
    if (!Controller().CanSelectRow(-1)) return;
    const TBookmark bookmark = Controller().DataSet()->Bookmark();
    int position = 0;
    if (!FindBookmark(bookmark, position)) m_bookmarks.insert(m_bookmarks.begin() + position, bookmark);
}

// A range that kept its anchor end and moved its other end by one record changes by one bookmark,
// without walking the records between (a shift-click or shift-arrow on a long range).
bool TcxDBDataSelection::UpdateRangeInOneStep(const TBookmark& from, const TBookmark& to, bool forward)
{
    TcxDBDataController& c = Controller();
    TcxDBDataProvider& p = c.DBProvider();
    TDataSet* ds = c.DataSet();
    const auto same = [&](const TBookmark& a, const TBookmark& b) { return p.CompareBookmarks(a, b) == 0; };
    // The bookmark of the record next to `bookmark` (after it, or before it).
    const auto neighbour = [&](const TBookmark& bookmark, bool after) {
        // neighbour and selectable move the dataset cursor; callers save and restore the position
        // around this.
        ds->GotoBookmark(bookmark);
        after ? ds->Next() : ds->Prior();
        return ds->Bookmark();
    };
    const auto selectable = [&](const TBookmark& bookmark) {
        ds->GotoBookmark(bookmark);
        return c.CanSelectRow(-1);
    };
    const std::size_t n = m_bookmarks.size();
    // When both ends are the same record, the selection becomes just that record, or nothing if it
    // cannot be selected.
    if (same(from, to)) {
        m_bookmarks.clear();
        if (selectable(from)) m_bookmarks.push_back(from);
        return true;
    }
    if (forward) {
        // Moving forward, the anchor must still be the first bookmark. If the second-to-last
        // bookmark equals to, the range shrank by one. Example: [A, B, C] with to = B becomes [A,
        // B].
        if (!same(m_bookmarks.front(), from)) return false;
        if (n >= 2 && same(m_bookmarks[n - 2], to)) {
            m_bookmarks.pop_back();
            return true;
        }
        // The range grows by one only if the record before to is the current last bookmark;
        // anything else returns false and the caller walks the records.
        if (!same(neighbour(to, false), m_bookmarks.back())) return false;
        if (selectable(to)) m_bookmarks.push_back(to);
        return true;
    }
    // Mirror of the forward case, with the anchor as the last bookmark and the first one moving.
    if (!same(m_bookmarks.back(), to)) return false;
    if (n >= 2 && same(m_bookmarks[1], from)) {
        m_bookmarks.erase(m_bookmarks.begin());
        return true;
    }
    if (!same(neighbour(from, true), m_bookmarks.front())) return false;
    if (selectable(from)) m_bookmarks.insert(m_bookmarks.begin(), from);
    return true;
}

// Walks the dataset between frozen updates (which post the record being edited first); an error
// leaves an empty selection and passes on.
void TcxDBDataSelection::SelectAllByBookmarks()
{
    if (!InGridModeWithDataSet()) return;
    TcxDBDataController& c = Controller();
    TcxDBDataProvider& p = c.DBProvider();
    // Guards run in reverse order of creation, so on a failure clearOnFailure empties the
    // selection first. finish then restores the position, unfreezes, signals and finishes the
    // load.
    p.FreezeUpdates();
    const auto finish = qScopeGuard([&] {
        p.RestorePosition();
        p.UnfreezeUpdates();
        SignalChanged();
        c.FinishDataLoad();
    });
    p.SavePosition();
    auto clearOnFailure = qScopeGuard([this] {
        m_bookmarks.clear();
        SyncEntriesWithBookmarks();
    });
    c.DataSet()->First();
    // This clears both the base entries and m_bookmarks before collecting.
    RemoveAllEntries();
    while (!p.IsAtLast()) {
        if (c.CanSelectRow(-1)) m_bookmarks.push_back(c.DataSet()->Bookmark());
        c.DataSet()->Next();
    }
    // On success the bookmarks are kept and the entries are resized to match them.
    clearOnFailure.dismiss();
    SyncEntriesWithBookmarks();
}

void TcxDBDataSelection::SelectBookmarkRange(const TBookmark& target, bool keepSelection)
{
    if (!InGridModeWithDataSet()) return;
    TcxDBDataController& c = Controller();
    TDataSet* ds = c.DataSet();
    // An inserted record at the end of the dataset leaves the selection unchanged.
    if (ds->State() == dsInsert && ds->Eof()) return;
    // The edit is posted before the walk, here already: the record inserted has no bookmark
    // until then.
    const bool targetIsNewRecord = target.isEmpty() && ds->State() == dsInsert;
    // EnsureBrowseMode posts the pending insert, so the dataset's Bookmark is read only after that
    // post.
    c.EnsureBrowseMode();
    const TBookmark reached = targetIsNewRecord ? ds->Bookmark() : target;
    TcxDBDataProvider& p = c.DBProvider();
    p.FreezeUpdates();
    p.SavePosition();
    // Declared before clearOnFailure, so this runs after it. On any exit the entries are resized
    // to the bookmarks, the position is restored and the updates are unfrozen.
    const auto finish = qScopeGuard([&] {
        SyncEntriesWithBookmarks();
        p.RestorePosition();
        p.UnfreezeUpdates();
        SignalChanged();
        c.FinishDataLoad();
    });
    // With no anchor, the range starts and ends at the reached record.
    TBookmark from = m_anchorBookmark.isEmpty() ? reached : m_anchorBookmark;
    TBookmark to = reached;
    // The ends are ordered so that from <= to. forward records whether the anchor was the lower
    // end, which tells UpdateRangeInOneStep which end moved.
    const bool forward = p.CompareBookmarks(from, to) <= 0;
    if (!forward) std::swap(from, to);
    auto clearOnFailure = qScopeGuard([this] { m_bookmarks.clear(); });
    // The single-step update needs an existing selection, which it reads from both ends. Keeping
    // the selection always takes the walk.
    if (!keepSelection && !m_bookmarks.empty() && UpdateRangeInOneStep(from, to, forward)) {
        clearOnFailure.dismiss();
        return;
    }
    if (!keepSelection) m_bookmarks.clear();
    ds->GotoBookmark(from);
    // Each record from from up to to is merged in sorted order. With keepSelection the walk adds
    // to the existing bookmarks instead of replacing them.
    while (!p.IsAtLast()) {
        MergeCurrentBookmark();
        if (p.CompareBookmarks(ds->Bookmark(), to) >= 0) break;
        ds->Next();
    }
    clearOnFailure.dismiss();
}

}  // namespace cx
