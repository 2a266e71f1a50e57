// TDataSet: the cursor, the record window, the state machine and the notifications.
#include "platform/db/DB.h"
#include "platform/db/DBNotify.h"
#include "platform/db/DBRowStore.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>

namespace platform {

// Follows the master's current record for a detail dataset.
class TDataSet::MasterLink : public TDataLink {
public:
    explicit MasterLink(TDataSet* detail) : m_detail(detail) {}

protected:
    void ActiveChanged() override { Changed(); }
    void DataSetChanged() override { Changed(); }
    void DataSetScrolled(int) override { Changed(); }

private:
    void Changed()
    {
        if (m_detail->Active()) m_detail->MasterChanged();
    }
    TDataSet* m_detail;
};

namespace {

std::vector<TFilterColumn> FilterColumnsOf(const std::vector<TColumnInfo>& columns)
{
    std::vector<TFilterColumn> out;
    out.reserve(columns.size());
    for (const TColumnInfo& c : columns) out.push_back({c.Name, StorageType(c.DataType)});
    return out;
}

bool IsEditing(TDataSetState s) { return s == dsEdit || s == dsInsert; }

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

// The master link is reset first, so that no master notice reaches this dataset while it is being
// destroyed.
TDataSet::~TDataSet()
{
    m_masterLink.reset();
    if (m_masterSource) m_masterSource->RemoveFreeNotification(this);
    // Closing here runs no BeforeClose or AfterClose events. The disable count is zeroed so that
    // any DataEvent raised during the close is not swallowed. The state notice itself goes
    // straight to the sources, past the disabled-controls check.
    if (Active()) {
        CloseCursor();
        m_state = dsInactive;
        m_disableCount = 0;
        try {
            DispatchToSources(deUpdateState, 0);
        } catch (const std::exception&) {
            // A link that fails while its dataset goes away has nothing left to act on.
        }
    }
    // The loop walks a copy of m_sources, so it is not disturbed if m_sources changes while a
    // source updates its links.
    for (TDataSource* src : std::vector<TDataSource*>(m_sources)) {
        src->m_dataSet = nullptr;
        src->UpdateLinksActive();
    }
    // Persistent fields stay with their owners; fields this dataset owns go with it.
    for (TField* f : m_fields) f->m_dataSet = nullptr;
    for (TField* f : m_aggFields) f->m_dataSet = nullptr;
    m_fields.clear();
    m_aggFields.clear();
}

void TDataSet::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // When the master source is freed, the pointer and the link that follows it are dropped, so
    // MasterValues and MasterLink never touch a freed source.
    if (operation == TOperation::opRemove && component == m_masterSource) {
        m_masterSource = nullptr;
        m_masterLink.reset();
    }
}

void TDataSet::CheckActive() const
{
    if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const
{
    if (Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// ---- opening and closing -----------------------------------------------------------------------

void TDataSet::SetActive(bool on)
{
    // Open and close events run only on a real change of state. Setting the current state again
    // does nothing.
    if (on == Active()) return;
    if (on) {
        RunEvent(BeforeOpen);
        // OpenCursor runs before the state turns to dsBrowse, so the links hear of the open only
        // once the fields are bound and the first window is filled.
        OpenCursor();
        SetState(dsBrowse);
        RunEvent(AfterOpen);
    } else {
        RunEvent(BeforeClose);
        {
            // The links hear of it while the fields still exist: they let go of them before the
            // default fields are freed with the cursor (also when one of them raises).
            const auto close = qScopeGuard([this] { CloseCursor(); });
            SetState(dsInactive);
        }
        RunEvent(AfterClose);
    }
}

// The order matters. The store is opened before fields bind to its columns. The buffer count and
// store window are set before any row is read. The restriction is set before Reload, because a
// restriction takes effect only at the next Open or Reload. If any step raises, the guard closes
// the cursor, so no store or default fields are left behind.
void TDataSet::OpenCursor()
{
    auto closeOnFailure = qScopeGuard([this] { CloseCursor(); });
    m_store = CreateRowStore();
    m_store->Open();
    BindFields();
    RecalcBufferCount();
    ApplyStoreWindow();
    // A detail takes its range from the master's current values before the first Reload, so its
    // first reading already holds only the matching rows.
    if (m_masterSource && !m_masterFields.isEmpty()) {
        m_rangeFields = m_detailFields;
        m_rangeValues = MasterValues();
    }
    ApplyRestriction();
    m_store->Reload();
    m_buffers.clear();
    m_lastShift = 0;
    m_modified = false;
    // The cursor starts on the first row. bof is always true after opening, and eof is true only
    // when no row passed the restriction.
    FillWindow(0, 0);
    m_bof = true;
    m_eof = m_buffers.empty();
    closeOnFailure.dismiss();
}

void TDataSet::CloseCursor()
{
    m_buffers.clear();
    m_oldValues.clear();
    m_keyValues.clear();
    m_store.reset();
    m_modified = false;
    m_bof = m_eof = true;
    // Default fields were made from the store's columns, so they are freed with the cursor.
    // Persistent fields are only unbound (column -1), and BindFields binds them again at the next
    // open.
    if (m_defaultFields || !m_ownFields.empty()) {
        m_defaultFields = false;
        m_fields.clear();
        // Detached first, so that each need not look for itself in the list.
        for (const auto& f : m_ownFields) f->m_dataSet = nullptr;
        m_ownFields.clear();
    } else {
        for (TField* f : m_fields)
            if (f->m_fieldKind == fkData) f->m_column = -1;
    }
}

// With no fields, one default field is made per store column, with field i bound to column i. With
// persistent fields, each data field is bound to the column with the same name, ignoring case. A
// missing column or a different storage type raises, which makes OpenCursor close the cursor.
// Fields of other kinds keep their column as it is.
void TDataSet::BindFields()
{
    const auto& columns = m_store->Columns();
    const bool persistent = !m_fields.empty();
    if (!persistent) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const TColumnInfo& c = columns[i];
            // The field has no owner component. It is moved into m_ownFields before any property
            // is set, so it is freed even if a later step raises.
            std::unique_ptr<TField> owned(static_cast<TField*>(DefaultFieldClass(c.DataType)->Create(nullptr)));
            TField* f = owned.get();
            m_ownFields.push_back(std::move(owned));
            f->m_fieldName = c.Name;
            f->m_dataSet = this;
            f->m_column = int(i);
            if (c.Size > 0) f->m_size = c.Size;
            f->m_required = c.Required;
            // A field class that is read-only by default stays read-only. A store column marked
            // read-only, such as an auto-increment key, also makes the field read-only.
            f->m_readOnly = c.ReadOnly || f->m_readOnly;
            // Precision is passed on only to float fields, and only when the store reports one.
            if (auto* bcd = dynamic_cast<TFloatField*>(f); bcd && c.Precision > 0) bcd->SetPrecision(c.Precision);
            m_fields.push_back(f);
        }
        m_defaultFields = true;
        return;
    }
    for (TField* f : m_fields) {
        if (f->m_fieldKind != fkData) continue;
        f->m_column = -1;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].Name.compare(f->m_fieldName, Qt::CaseInsensitive) == 0) {
                f->m_column = int(i);
                break;
            }
        }
        if (f->m_column < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(f->m_fieldName));
        const TFieldType actual = columns[size_t(f->m_column)].DataType;
        if (StorageType(actual) != StorageType(f->m_dataType))
            throw EDatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                                     .arg(f->m_fieldName, QLatin1String(FieldTypeName(f->m_dataType)),
                                          QLatin1String(FieldTypeName(actual))));
    }
}

// The filter expression is compiled only when filtering is on and the text is not blank; otherwise
// an empty expression is passed. The range holds equalities between the range fields' columns and
// m_rangeValues. The store keeps both and applies them at its next Reload.
void TDataSet::ApplyRestriction()
{
    const auto columns = FilterColumnsOf(m_store->Columns());
    TFilterExpression filter;
    if (m_filtered && !m_filter.trimmed().isEmpty()) {
        TFilterExpression::Options o;
        o.CaseInsensitive = m_filterOptions & foCaseInsensitive;
        o.NoPartialCompare = m_filterOptions & foNoPartialCompare;
        filter = TFilterExpression(m_filter, columns, o);
    }
    TFilterExpression range;
    if (!m_rangeFields.isEmpty()) {
        std::vector<int> cols;
        for (const QString& name : m_rangeFields) {
            const TField& f = FieldByName(name);
            // A range field must be bound to a store column. A field with column -1, such as an
            // unbound or calculated one, cannot restrict the rows.
            if (f.m_column < 0) throw EDatabaseError(QStringLiteral("Field '%1' cannot be a detail field").arg(name));
            cols.push_back(f.m_column);
        }
        range = TFilterExpression::Equalities(cols, m_rangeValues, columns);
    }
    m_store->SetRestriction(filter, range);
}

// A pending edit, insert or key entry is cancelled, not posted. The restriction is then rebuilt
// and the cursor returns to the first row. No scroll events are run.
void TDataSet::Requery()
{
    CheckActive();
    if (IsEditing(m_state) || m_state == dsSetKey) Cancel();
    ApplyRestriction();
    m_store->Reload();
    FillWindow(0, 0);
    m_bof = true;
    m_eof = m_buffers.empty();
    DataEvent(deDataSetChange, 0);
}

// Pending edits are posted or cancelled first. The bookmark, position and screen line are taken
// before the reload. Afterwards the bookmarked row is found again. If it is gone, the old position
// steps back until a row exists: with old position 10 and 8 rows left, the cursor goes to 7. It
// keeps the same screen line where the window allows.
void TDataSet::Refresh()
{
    CheckBrowseMode();
    RunEvent(BeforeRefresh);
    const TBookmark bm = Bookmark();
    const int64_t oldPos = CurPos();
    const int row = m_activeRecord;
    m_store->Reload();
    int64_t pos = bm.isEmpty() ? -1 : m_store->Position(bm);
    if (pos < 0) {
        pos = oldPos;
        while (pos > 0 && !HasPos(pos)) --pos;
    }
    // pos is -1 when the dataset was empty before, so it is raised to 0. ResyncAfterChange then
    // leaves the window empty if there is still no row.
    ResyncAfterChange(std::max<int64_t>(pos, 0), row);
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterRefresh);
}

// ---- the window --------------------------------------------------------------------------------

int64_t TDataSet::CurPos() const
{
    // The position of the current record is -1 for an empty window. For an inserted record, it is
    // the position the record will take when posted.
    return m_buffers.empty() ? -1 : m_buffers[size_t(m_activeRecord)].Pos;
}

bool TDataSet::HasPos(int64_t pos) const
{
    return m_store && m_store->HasRow(pos);
}

int64_t TDataSet::HeldRowCount() const
{
    return m_store ? m_store->HeldRows() : 0;
}

int64_t TDataSet::KnownCount() const
{
    return m_store ? m_store->Count() : 0;
}

// Up to m_bufferCount buffers are filled from `top`, stopping where the rows end. Every reused
// buffer loses its owned copy, so an edit copy must be kept by the caller. Example: top 5, current
// 9, and only rows 5 to 7 exist: the window holds 3 rows and the active record is index 2, which
// is row 7. m_lastShift records how far the top moved.
void TDataSet::FillWindow(int64_t top, int64_t current)
{
    // Rows of the window are read from the store when a field asks; only a record being edited or
    // inserted has its own copy.
    const int64_t oldTop = m_buffers.empty() ? 0 : m_buffers.front().Pos;
    size_t n = 0;
    for (int64_t p = top; int(n) < m_bufferCount && HasPos(p); ++p, ++n) {
        if (n < m_buffers.size()) {
            // Reused in place: a walk moves the window at every record.
            Buffer& b = m_buffers[n];
            b.Pos = p;
            b.Values.clear();
            b.New = b.Owned = false;
        } else {
            m_buffers.push_back(Buffer{p, {}, false, false});
        }
    }
    m_buffers.resize(n);
    // The current position is clamped into the window, so the active index is always a valid
    // buffer when the window is not empty.
    m_activeRecord = m_buffers.empty() ? 0 : int(std::clamp<int64_t>(current - top, 0, int64_t(m_buffers.size()) - 1));
    m_lastShift = (m_buffers.empty() ? 0 : m_buffers.front().Pos) - oldTop;
}

// A target inside the window only moves the active index, with no refill and a shift of 0. A
// target below the window becomes its bottom line; a target above becomes its top line. Example:
// window 10..19 with 10 buffers. Target 25 gives top 16 and active 9. Target 3 gives top 3 and
// active 0.
void TDataSet::PlaceForMove(int64_t target)
{
    const int64_t top = m_buffers.empty() ? target : m_buffers.front().Pos;
    const int64_t n = int64_t(m_buffers.size());
    if (target >= top && target < top + n) {
        m_activeRecord = int(target - top);
        m_lastShift = 0;
        return;
    }
    FillWindow(target >= top + n ? std::max<int64_t>(0, target - m_bufferCount + 1) : target, target);
}

void TDataSet::PlaceKeepingRow(int64_t target, int row)
{
    // The target is placed on screen line `row`. Example: 10 buffers, 25 rows, target 22, row 5.
    // The top would be 17, but row 26 does not exist, so the top becomes min(17, 15) = 15 and the
    // active index is 7. Clamping to [0, target] keeps the target in the window.
    int64_t top = target - row;
    // The window is full where records allow; only a window's worth beyond the target is read
    // (the count is asked only when the rows end within it, so it is known by then).
    if (!IsUniDirectional() && !HasPos(top + m_bufferCount - 1)) top = std::min(top, KnownCount() - m_bufferCount);
    top = std::clamp<int64_t>(top, 0, target);
    FillWindow(top, target);
}

void TDataSet::PlaceCentred(int64_t target)
{
    PlaceKeepingRow(target, (m_bufferCount - 1) / 2);
}

// Used after the store's rows changed, when positions may have shifted. All buffers and their
// copies are dropped and rebuilt around `target`. If that row does not exist, the window is empty
// and both bof and eof are true.
void TDataSet::ResyncAfterChange(int64_t target, int row)
{
    m_buffers.clear();
    if (!HasPos(target)) {
        FillWindow(0, 0);
        m_bof = true;
        m_eof = true;
        return;
    }
    PlaceKeepingRow(target, row);
    m_bof = m_eof = false;
}

// The window is rebuilt, not shifted, so the links get a full deDataSetChange rather than a scroll
// notice.
void TDataSet::JumpTo(int64_t target)
{
    RunEvent(BeforeScroll);
    PlaceCentred(target);
    m_bof = m_eof = false;
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterScroll);
}

void TDataSet::SetBufferCount(int count)
{
    // A forward-only store shows one record at a time. Any other store shows at least one.
    count = IsUniDirectional() ? 1 : std::max(1, count);
    if (count == m_bufferCount) return;
    m_bufferCount = count;
    ApplyStoreWindow();
    if (!Active() || m_buffers.empty()) return;
    // Keep the current record at its row; an inserted record stays in the window.
    if (m_state == dsInsert) {
        while (int(m_buffers.size()) > m_bufferCount) {
            if (m_activeRecord > 0 && m_activeRecord == int(m_buffers.size()) - 1) {
                m_buffers.erase(m_buffers.begin());
                --m_activeRecord;
            } else {
                m_buffers.pop_back();
            }
        }
        // A wider window shows the records after the new one (it stands before the record at its
        // position), then those before it, as a browsing window is filled from its cursor down.
        while (int(m_buffers.size()) < m_bufferCount) {
            const Buffer& last = m_buffers.back();
            // The row after a new record has the new record's own position, because the new record
            // stands in front of the stored row at that position.
            const int64_t next = last.New ? last.Pos : last.Pos + 1;
            if (!HasPos(next)) break;
            m_buffers.push_back(Buffer{next, {}, false, false});
        }
        while (int(m_buffers.size()) < m_bufferCount) {
            const int64_t prior = m_buffers.front().Pos - 1;
            if (prior < 0 || !HasPos(prior)) break;
            m_buffers.insert(m_buffers.begin(), Buffer{prior, {}, false, false});
            ++m_activeRecord;
        }
        return;
    }
    // The current buffer is copied before the refill, which drops all copies. An owned edit copy
    // is put back afterwards, so changes made in dsEdit survive a resize. The screen line is
    // clamped to the new count.
    Buffer edited = m_buffers[size_t(m_activeRecord)];
    PlaceKeepingRow(edited.Pos, std::min(m_activeRecord, m_bufferCount - 1));
    if (edited.Owned) m_buffers[size_t(m_activeRecord)] = std::move(edited);
}

void TDataSet::ApplyStoreWindow()
{
    // A window of one record is a cursor walked record by record (a form, a loading controller):
    // its store keeps what it read. Wider windows (a grid) need only the rows around them.
    if (m_store) m_store->SetWindow(m_bufferCount > 1 ? m_bufferCount : 0);
}

// The window is as wide as the widest link on any source, and at least 1. A grid link wanting 20
// next to a form link wanting 1 gives 20.
void TDataSet::RecalcBufferCount()
{
    int count = 1;
    for (TDataSource* src : m_sources)
        for (TDataLink* link : src->m_links) count = std::max(count, link->m_bufferCount);
    SetBufferCount(count);
}

// Reads come from one of three places. In set key mode they come from the key buffer. For an
// edited or inserted record they come from its own copy. Otherwise they come from the store row,
// whose reference is valid only until the store changes. `column` is not checked.
const QVariant& TDataSet::Cell(int column) const
{
    static const QVariant null;
    if (m_state == dsSetKey) return m_keyValues[size_t(column)];
    if (m_buffers.empty()) return null;  // an empty dataset reads nulls
    const Buffer& b = m_buffers[size_t(m_activeRecord)];
    if (b.Owned) return b.Values[size_t(column)];
    return m_store->Read(b.Pos)[size_t(column)];
}

std::span<const QVariant> TDataSet::ActiveCells() const
{
    // The same three sources as Cell. A closed or empty dataset gives an empty span.
    if (m_state == dsSetKey) return m_keyValues;
    if (!Active() || m_buffers.empty()) return {};
    const Buffer& b = m_buffers[size_t(m_activeRecord)];
    if (b.Owned) return b.Values;
    return m_store->Read(b.Pos);
}

// Copy on first write. The stored row is copied into the buffer once and the buffer is marked
// owned. Later reads and writes use the copy until Post or Cancel drops it.
std::vector<QVariant>& TDataSet::EditValues()
{
    if (m_state == dsSetKey) return m_keyValues;
    if (m_buffers.empty()) throw EDatabaseError(QStringLiteral("No current record"));
    Buffer& b = m_buffers[size_t(m_activeRecord)];
    if (!b.Owned) {
        const TRowView row = m_store->Read(b.Pos);
        b.Values.assign(row.begin(), row.end());
        b.Owned = true;
    }
    return b.Values;
}

// ---- cursor ------------------------------------------------------------------------------------

bool TDataSet::IsUniDirectional() const
{
    return m_store && m_store->IsUniDirectional();
}

bool TDataSet::IsSequenced() const
{
    // Record numbers only have meaning when the store can reach any position.
    return !IsUniDirectional();
}

bool TDataSet::IsEmpty() const
{
    return !Active() || m_buffers.empty();
}

int TDataSet::RecNo() const
{
    // Record numbers are 1-based. An inserted record has no number until it is posted.
    if (!Active() || m_buffers.empty() || m_state == dsInsert) return -1;
    return int(CurPos() + 1);
}

void TDataSet::SetRecNo(int recNo)
{
    CheckActive();
    // Moves relative to the current record through MoveBy. A number past the end stops on the last
    // record and sets eof. A number below 1 does nothing.
    if (recNo < 1 || m_buffers.empty()) return;
    MoveBy(recNo - RecNo());
}

int TDataSet::RecordCount() const
{
    if (!Active()) return 0;
    // This passes on the store's Count, which is -1 while a forward-only store does not know it.
    return int(m_store->Count());
}

void TDataSet::First()
{
    CheckBrowseMode();
    RunEvent(BeforeScroll);
    // A forward-only store cannot go back, so it reads again from the start. This happens only
    // when the cursor has already moved past row 0.
    if (IsUniDirectional() && CurPos() > 0) m_store->Reload();
    FillWindow(0, 0);
    m_bof = true;
    m_eof = m_buffers.empty();
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterScroll);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    RunEvent(BeforeScroll);
    // A forward-only store is read row by row up to its end, and the window holds only the last
    // row. Otherwise the count is known and the window ends on the last row. Example: 25 rows and
    // 10 buffers give top 15 and current 24. With no rows the window is empty and bof is true.
    if (IsUniDirectional()) {
        int64_t p = std::max<int64_t>(CurPos(), 0);
        while (HasPos(p + 1)) ++p;
        FillWindow(p, p);
    } else {
        const int64_t count = KnownCount();
        FillWindow(std::max<int64_t>(0, count - m_bufferCount), count - 1);
    }
    m_bof = m_buffers.empty();
    m_eof = true;
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterScroll);
}

// Returns how many rows the cursor actually moved. BeforeScroll runs for any nonzero move on a
// non-empty dataset. The scroll notice and AfterScroll run only when the cursor moved.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (distance < 0 && IsUniDirectional())
        throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    if (distance == 0) return 0;
    if (m_buffers.empty()) {
        if (distance > 0) m_eof = true;
        else m_bof = true;
        return 0;
    }
    RunEvent(BeforeScroll);
    const int64_t cur = CurPos();
    int64_t target = cur;
    if (distance > 0) {
        // Rows are read only as far as the move goes (all of them only when it runs past the end).
        if (IsUniDirectional())
            while (target < cur + distance && HasPos(target + 1)) ++target;
        else
            target = HasPos(cur + distance) ? cur + distance : KnownCount() - 1;
    } else {
        target = std::max<int64_t>(cur + distance, 0);
    }
    // Example: current 3, distance 10, 8 rows. The target is 7, the move is 4, and eof is set
    // because 4 < 10. Backward: current 2, distance -5. The target is 0, the move is -2, and bof
    // is set because -2 > -5.
    const int moved = int(target - cur);
    if (distance > 0) {
        m_eof = moved < distance;
        if (moved > 0) m_bof = false;
    } else {
        m_bof = moved > distance;
        if (moved < 0) m_eof = false;
    }
    if (moved != 0) {
        PlaceForMove(target);
        DataEvent(deDataSetScroll, moved);
        RunEvent(AfterScroll);
    }
    return moved;
}

// ---- bookmarks and searching -------------------------------------------------------------------

TBookmark TDataSet::Bookmark() const
{
    // An unposted record is not stored, so it has no bookmark. An empty dataset has none either.
    if (!Active() || m_buffers.empty() || m_buffers[size_t(m_activeRecord)].New) return {};
    return m_store->Bookmark(CurPos());
}

bool TDataSet::BookmarkValid(const TBookmark& b) const
{
    return Active() && !b.isEmpty() && m_store->Exists(b);
}

void TDataSet::GotoBookmark(const TBookmark& b)
{
    CheckBrowseMode();
    if (!BookmarkValid(b)) throw EDatabaseError(QStringLiteral("Record not found"));
    JumpTo(m_store->Position(b));
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    // Equal bookmarks, including two empty ones, compare 0. An empty bookmark sorts first. Two
    // bookmarks among the rows read compare by position. Otherwise the byte order of the bookmarks
    // decides.
    if (a == b) return 0;
    if (a.isEmpty()) return -1;
    if (b.isEmpty()) return 1;
    const int64_t pa = Active() ? m_store->Position(a) : -1;
    const int64_t pb = Active() ? m_store->Position(b) : -1;
    if (pa >= 0 && pb >= 0) return pa < pb ? -1 : 1;
    return a < b ? -1 : 1;
}

std::vector<Variant> TDataSet::KeyValueList(const Variant& values, int count) const
{
    // An array must be one-dimensional and hold at least `count` elements. All of its elements are
    // returned, and callers use only the first `count`. A single value counts as one key.
    if (values.IsArray()) {
        if (values.DimCount() != 1 || int(values.Elements().size()) < count)
            throw EDatabaseError(QStringLiteral("%1 key values expected, %2 given").arg(count).arg(values.Elements().size()));
        return values.Elements();
    }
    if (count != 1) throw EDatabaseError(QStringLiteral("%1 key values expected, 1 given").arg(count));
    return {values};
}

// Each key is first converted to the field's storage form. A partial string key stays a string,
// and a null or empty key becomes null. A single exact key uses the store's value index. That
// index compares exactly, so case-insensitive string keys are not sent there. Every other search
// reads rows in order.
int64_t TDataSet::FindRecord(const std::vector<TField*>& fields, const std::vector<Variant>& values, TLocateOptions options) const
{
    const bool ci = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    QVariantList wanted;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TField* f = fields[i];
        if (f->m_column < 0) throw EDatabaseError(QStringLiteral("Field '%1' cannot be searched").arg(f->m_fieldName));
        const Variant& v = values[i];
        wanted << (partial && StorageType(f->m_dataType) == QMetaType::QString
                       ? (v.IsNull() || v.IsEmpty() ? QVariant() : QVariant(VarToStr(v)))
                       : StoredFromVariant(v, f->m_dataType, f->m_fieldName));
    }
    // One exact key: the store's value index answers at once.
    if (fields.size() == 1 && !IsUniDirectional() && !wanted.first().isNull() && !partial
        && (!ci || wanted.first().typeId() != QMetaType::QString))
        return m_store->FindFirst(fields[0]->m_column, wanted.first());
    // A forward-only store no longer holds the rows behind the cursor, so the search starts at the
    // current row.
    const int64_t start = IsUniDirectional() ? std::max<int64_t>(CurPos(), 0) : 0;
    for (int64_t p = start; m_store->HasRow(p); ++p) {
        const TRowView row = m_store->Read(p);
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i) {
            const QVariant& cell = row[size_t(fields[i]->m_column)];
            const QVariant& w = wanted[qsizetype(i)];
            // A null key matches only a null cell. A partial string key matches by prefix. Any
            // other key matches when CompareStoredValues answers 0, honouring case-insensitivity.
            if (w.isNull() || cell.isNull()) match = w.isNull() && cell.isNull();
            else if (partial && w.typeId() == QMetaType::QString)
                match = cell.toString().startsWith(w.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else match = CompareStoredValues(cell, w, ci) == 0;
        }
        if (match) return p;
    }
    return -1;
}

bool TDataSet::Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options)
{
    // Pending edits are posted or cancelled first. On a miss the cursor stays where it was; on a
    // hit the found row is centred.
    CheckBrowseMode();
    std::vector<TField*> fields;
    GetFieldList(fields, keyFields);
    if (fields.empty()) throw EDatabaseError(QStringLiteral("No key fields given"));
    const int64_t pos = FindRecord(fields, KeyValueList(keyValues, int(fields.size())), options);
    if (pos < 0) return false;
    JumpTo(pos);
    return true;
}

Variant TDataSet::Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields,
                         TLocateOptions options) const
{
    // Unlike Locate, this does not post pending edits or move the cursor. It answers Null on a
    // miss, a single value for one result field, and an array for several.
    CheckActive();
    std::vector<TField*> fields, results;
    GetFieldList(fields, keyFields);
    GetFieldList(results, resultFields);
    if (fields.empty()) throw EDatabaseError(QStringLiteral("No key fields given"));
    const int64_t pos = FindRecord(fields, KeyValueList(keyValues, int(fields.size())), options);
    if (pos < 0) return Null();
    const TRowView row = m_store->Read(pos);
    std::vector<Variant> out;
    for (const TField* f : results) {
        if (f->m_column < 0) throw EDatabaseError(QStringLiteral("Field '%1' cannot be looked up").arg(f->m_fieldName));
        out.push_back(VariantFromStored(row[size_t(f->m_column)], f->m_dataType));
    }
    return out.size() == 1 ? out.front() : VarArrayOf(out);
}

void TDataSet::SetKey()
{
    CheckBrowseMode();
    // The key buffer holds one null per store column. While in dsSetKey, Cell and EditValues use
    // it instead of the record.
    m_keyValues.assign(m_store->Columns().size(), QVariant());
    SetState(dsSetKey);
}

bool TDataSet::GotoKey()
{
    if (m_state != dsSetKey) throw EDatabaseError(QStringLiteral("Dataset not in set key mode"));
    std::vector<TField*> fields;
    GetFieldList(fields, m_indexFieldNames);
    if (fields.empty()) throw EDatabaseError(QStringLiteral("No index fields set"));
    std::vector<Variant> values;
    // Key values are read by each field's column, converted back to Variants, and searched exactly
    // and case-sensitively. The state returns to browse before the search, so a miss also leaves
    // set key mode.
    for (const TField* f : fields) values.push_back(VariantFromStored(m_keyValues[size_t(f->m_column)], f->m_dataType));
    SetState(dsBrowse);
    const int64_t pos = FindRecord(fields, values, 0);
    if (pos < 0) return false;
    JumpTo(pos);
    return true;
}

// ---- editing -----------------------------------------------------------------------------------

bool TDataSet::CanModify() const
{
    return Active() && !m_readOnly && m_store->CanModify();
}

void TDataSet::SetReadOnly(bool on)
{
    m_readOnly = on;
}

void TDataSet::SetState(TDataSetState state)
{
    // Links are told only of a real change of state.
    if (m_state == state) return;
    m_state = state;
    DataEvent(deUpdateState, 0);
}

void TDataSet::Edit()
{
    // Calling Edit while already editing or inserting does nothing and runs no events.
    if (IsEditing(m_state)) return;
    CheckActive();
    if (m_state == dsSetKey) Cancel();
    if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // An empty dataset has no record to edit, so Edit starts an insert instead.
    if (m_buffers.empty()) {
        Insert();
        return;
    }
    RunEvent(BeforeEdit);
    // EditValues makes the buffer own a copy at once, and m_oldValues keeps the values as they
    // were when editing began.
    m_oldValues = EditValues();
    m_modified = false;
    SetState(dsEdit);
    RunEvent(AfterEdit);
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

void TDataSet::Append()
{
    BeginInsert(true);
}

void TDataSet::BeginInsert(bool append)
{
    // Any pending edit is posted or cancelled first. The current position and line are saved so
    // that Cancel can return there.
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    RunEvent(BeforeInsert);
    RunEvent(BeforeScroll);
    m_insertReturnPos = CurPos();
    m_insertReturnRow = m_activeRecord;
    Buffer fresh;
    fresh.New = true;
    fresh.Owned = true;
    fresh.Values.assign(m_store->Columns().size(), QVariant());
    // Insert: the new record takes the active line and the current position, standing in front of
    // that row. The bottom buffer is dropped if the window overflows.
    if (!append && !m_buffers.empty()) {
        fresh.Pos = CurPos();
        m_buffers.insert(m_buffers.begin() + m_activeRecord, std::move(fresh));
        if (int(m_buffers.size()) > m_bufferCount) m_buffers.pop_back();
        m_bof = m_eof = false;
    } else {
        // Append, or insert into an empty dataset: the new record goes after the last row.
        // Example: 10 buffers and 25 rows. The window shows rows 16..24 and the new record at
        // position 25 as the tenth line. With one buffer, only the new record is shown.
        int64_t end = 0;
        if (IsUniDirectional()) {
            // A forward-only store must be read to its end to learn the append position, and then
            // only the new record is shown.
            end = std::max<int64_t>(CurPos(), -1) + 1;
            while (HasPos(end)) ++end;
            m_buffers.clear();
        } else {
            end = KnownCount();
            FillWindow(std::max<int64_t>(0, end - (m_bufferCount - 1)), end - 1);
            if (m_bufferCount == 1) m_buffers.clear();
        }
        fresh.Pos = end;
        m_buffers.push_back(std::move(fresh));
        m_activeRecord = int(m_buffers.size()) - 1;
        m_bof = false;
        m_eof = true;
    }
    m_oldValues = m_buffers[size_t(m_activeRecord)].Values;
    SetState(dsInsert);
    if (OnNewRecord) {
        // If OnNewRecord raises, the insert is cancelled and the exception goes on to the caller.
        auto cancelOnFailure = qScopeGuard([this] { Cancel(); });
        OnNewRecord(this);
        cancelOnFailure.dismiss();
    }
    // Values set by OnNewRecord do not count as changes. An insert left untouched afterwards is
    // therefore cancelled, not posted, by CheckBrowseMode.
    m_modified = false;
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterInsert);
    RunEvent(AfterScroll);
}

void TDataSet::CheckRequiredFields()
{
    // Fields are checked in order, and the first failing field gets the focus. Read-only required
    // fields are skipped, since the store fills them.
    for (TField* f : m_fields) {
        if (f->m_fieldKind == fkData && f->m_required && !f->m_readOnly && f->IsNull()) {
            f->FocusControl();
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
        }
        // A text longer than its field is refused whole rather than cut.
        if (f->m_fieldKind == fkData && f->TooLong()) {
            f->FocusControl();
            throw EDatabaseError(QStringLiteral("Field '%1' holds at most %2 characters").arg(f->DisplayName()).arg(f->m_size));
        }
    }
}

void TDataSet::Post()
{
    CheckActive();
    // Posting in set key mode only ends key entry.
    if (m_state == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (!IsEditing(m_state)) throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // Controls write their pending input into the fields before the checks run.
    UpdateRecord();
    CheckRequiredFields();
    RunEvent(BeforePost);
    const int row = m_activeRecord;
    Buffer& b = m_buffers[size_t(row)];
    int64_t pos = b.Pos;
    // An insert takes the position the store answers. An update keeps the row's position. If the
    // store raises, the dataset stays in edit or insert mode with its copy, since nothing below
    // has run.
    if (m_state == dsInsert) pos = m_store->Insert(b.Pos, b.Values);
    else m_store->Update(b.Pos, b.Values);
    m_modified = false;
    m_oldValues.clear();
    ResyncAfterChange(pos, row);
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterPost);
}

void TDataSet::Cancel()
{
    if (m_state == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (!IsEditing(m_state)) return;
    RunEvent(BeforeCancel);
    if (m_state == dsInsert) {
        // The new record's buffer is removed and the window is rebuilt around the record that was
        // current before the insert. m_insertReturnPos is -1 when the dataset was empty.
        m_buffers.erase(m_buffers.begin() + m_activeRecord);
        if (m_insertReturnPos >= 0) ResyncAfterChange(m_insertReturnPos, m_insertReturnRow);
        else ResyncAfterChange(0, 0);
    } else {
        Buffer& b = m_buffers[size_t(m_activeRecord)];
        // Dropping the copy makes reads go back to the stored row, undoing every change.
        b.Owned = false;
        b.Values.clear();
    }
    m_modified = false;
    m_oldValues.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting an unposted record just cancels it.
    if (m_state == dsInsert || m_state == dsSetKey) {
        Cancel();
        return;
    }
    if (m_buffers.empty()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    DataEvent(deCheckBrowseMode, 0);
    RunEvent(BeforeDelete);
    RunEvent(BeforeScroll);
    const int64_t pos = CurPos();
    const int row = m_activeRecord;
    m_store->Remove(pos);
    m_modified = false;
    m_oldValues.clear();
    int64_t target = pos;
    // After the removal, the same position holds the next row. When the last row was deleted, the
    // cursor goes to the one before it. Example: deleting position 24 of 25 rows moves to 23.
    if (!HasPos(target)) target = pos - 1;
    ResyncAfterChange(std::max<int64_t>(target, 0), row);
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
    RunEvent(AfterDelete);
    RunEvent(AfterScroll);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    // A modified record is posted and an unmodified one is cancelled. Set key mode is ended by
    // posting.
    if (IsEditing(m_state)) {
        UpdateRecord();
        if (m_modified) Post();
        else Cancel();
    } else if (m_state == dsSetKey) {
        Post();
    }
}

void TDataSet::UpdateRecord()
{
    if (!IsEditing(m_state) && m_state != dsSetKey) throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // Links answer deUpdateRecord by writing their pending input into the fields.
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::FieldChanged(TField* field)
{
    // Changes to key values do not mark the record as modified. The notice carries the field
    // pointer in its info argument.
    if (m_state != dsSetKey) m_modified = true;
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
    if (field->OnChange) field->OnChange(field);
}

void TDataSet::AppendRecord(const std::vector<Variant>& values)
{
    AddRecord(values, true);
}

void TDataSet::InsertRecord(const std::vector<Variant>& values)
{
    AddRecord(values, false);
}

void TDataSet::AddRecord(const std::vector<Variant>& values, bool append)
{
    BeginInsert(append);
    auto cancelOnFailure = qScopeGuard([this] { Cancel(); });
    // Values go to fields by index. Extra values are ignored, and read-only or non-data fields are
    // skipped. If any step or Post raises, the insert is cancelled.
    for (int i = 0; i < int(values.size()) && i < FieldCount(); ++i)
        if (Fields(i)->m_fieldKind == fkData && !Fields(i)->m_readOnly) Fields(i)->SetValue(values[size_t(i)]);
    Post();
    cancelOnFailure.dismiss();
}

// ---- controls and events -----------------------------------------------------------------------

void TDataSet::DisableControls()
{
    // Calls nest. Only the first records the state and tells the links that they are disabled.
    if (m_disableCount == 0) {
        m_disabledState = m_state;
        m_eventsWhileDisabled = false;
        DataEvent(deDisabledStateChange, 1);
    }
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    if (m_disableCount == 0) return;
    // Only the call matching the first DisableControls sends notices. deDataSetChange is sent
    // whenever the dataset is open, whether or not anything happened while disabled. Every notice
    // is attempted, and the first exception is raised afterwards.
    if (--m_disableCount > 0) return;
    std::exception_ptr first;
    auto send = [&](TDataEvent e) {
        try {
            DataEvent(e, 0);
        } catch (...) {  // kept for the caller, so that the other notices are still sent
            if (!first) first = std::current_exception();
        }
    };
    send(deDisabledStateChange);
    if (m_state != m_disabledState) send(deUpdateState);
    if (Active()) send(deDataSetChange);
    if (first) std::rethrow_exception(first);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info)
{
    // While disabled, every event except the disabled-state change is dropped, and only the fact
    // that one occurred is noted.
    if (m_disableCount > 0 && event != deDisabledStateChange) {
        m_eventsWhileDisabled = true;
        return;
    }
    DispatchToSources(event, info);
}

void TDataSet::DispatchToSources(TDataEvent event, intptr_t info)
{
    if (m_sources.empty()) return;
    NotifyEach(m_sources, [&](TDataSource* src) { src->DataEvent(event, info); });
}

// ---- fields ------------------------------------------------------------------------------------

TField* TDataSet::FindField(const QString& name) const
{
    // Data fields are searched before aggregate fields, ignoring case, and the first match wins.
    for (const auto* list : {&m_fields, &m_aggFields})
        for (TField* f : *list)
            if (f->m_fieldName.compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

void TDataSet::GetFieldList(std::vector<TField*>& list, const QString& names) const
{
    // Found fields are appended to `list`. An unknown name raises after earlier names were already
    // appended.
    for (const QString& n : SplitFieldNames(names)) list.push_back(&FieldByName(n));
}

Variant TDataSet::FieldValues(const QString& names) const
{
    std::vector<TField*> fields;
    GetFieldList(fields, names);
    // One field gives its value, and several give an array.
    if (fields.size() == 1) return fields[0]->Value();
    std::vector<Variant> out;
    for (TField* f : fields) out.push_back(f->Value());
    return VarArrayOf(out);
}

void TDataSet::SetFieldValues(const QString& names, const Variant& values)
{
    std::vector<TField*> fields;
    GetFieldList(fields, names);
    const std::vector<Variant> list = KeyValueList(values, int(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(list[i]);
}

std::vector<TAggregateField*> TDataSet::AggFields() const
{
    std::vector<TAggregateField*> out;
    // Every entry of m_aggFields is treated as a TAggregateField.
    for (TField* f : m_aggFields) out.push_back(static_cast<TAggregateField*>(f));
    return out;
}

// ---- filter and master -------------------------------------------------------------------------

void TDataSet::UpdateFilterExpression()
{
    // A closed dataset only keeps the settings, and they apply when it opens.
    if (!Active()) return;
    CheckBrowseMode();
    Requery();
}

template <class T>
void TDataSet::ChangeFilterSetting(T& setting, const T& value)
{
    if (setting == value) return;
    const T old = setting;
    setting = value;
    // With filtering off, changing the text or options only stores them. Turning filtering on or
    // off always requeries.
    if (!m_filtered && &setting != static_cast<void*>(&m_filtered)) return;
    // A filter that cannot be used leaves the one before.
    auto restoreOnFailure = qScopeGuard([&] { setting = old; });
    UpdateFilterExpression();
    restoreOnFailure.dismiss();
}

void TDataSet::SetFilter(const QString& text)
{
    ChangeFilterSetting(m_filter, text);
}

void TDataSet::SetFiltered(bool on)
{
    ChangeFilterSetting(m_filtered, on);
}

void TDataSet::SetFilterOptions(TFilterOptions options)
{
    ChangeFilterSetting(m_filterOptions, options);
}

void TDataSet::SetMasterSource(TDataSource* source)
{
    // A source linked to this dataset would make master and detail follow each other.
    if (source && source->IsLinkedTo(this)) throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
    if (m_masterSource) m_masterSource->RemoveFreeNotification(this);
    m_masterSource = source;
    if (source) source->FreeNotification(this);
    if (!source) {
        m_masterLink.reset();
        return;
    }
    // The link is made once and then pointed at each new source.
    if (!m_masterLink) m_masterLink = std::make_unique<MasterLink>(this);
    m_masterLink->SetDataSource(source);
}

void TDataSet::SetMasterFields(const QString& masterFields, const QString& detailFields)
{
    m_masterFields = SplitFieldNames(masterFields);
    m_detailFields = SplitFieldNames(detailFields);
    // Master and detail fields are paired by order, so the lists must be the same length.
    if (m_masterFields.size() != m_detailFields.size())
        throw EDatabaseError(QStringLiteral("Master and detail fields do not match"));
    if (Active()) MasterChanged();
}

void TDataSet::SetMasterRange(const QStringList& detailFields, const QVariantList& values)
{
    m_rangeFields = detailFields;
    m_rangeValues = values;
    // The range values pair with the detail fields by order, and the requery returns to the first
    // row.
    Requery();
}

QVariantList TDataSet::MasterValues() const
{
    TDataSet* master = m_masterSource ? m_masterSource->DataSet() : nullptr;
    QVariantList values;
    for (const QString& name : m_masterFields)
        values << (master && master->Active() ? master->FieldByName(name).StoredValue() : QVariant());
    return values;
}

void TDataSet::MasterChanged()
{
    if (!m_masterSource || m_masterFields.isEmpty()) return;
    const QVariantList values = MasterValues();
    // Master notices that leave the key values unchanged, such as edits to other fields, cause no
    // requery.
    if (m_rangeFields == m_detailFields && m_rangeValues == values) return;
    SetMasterRange(m_detailFields, values);
}

}  // namespace platform
