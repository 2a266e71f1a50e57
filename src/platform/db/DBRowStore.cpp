#include "platform/db/DBRowStore.h"

#include <QDataStream>
#include <QtEndian>
#include <QIODevice>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace platform {

int64_t TRowStore::FindFirst(int column, const QVariant& value)
{
    for (int64_t p = 0; HasRow(p); ++p)
        if (CompareStoredValues(Read(p)[size_t(column)], value) == 0) return p;
    return -1;
}

namespace {

// Equal cells of one column give equal keys.
QString ValueKey(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Bool: return QString::number(v.toLongLong());
    case QMetaType::Double: return QString::number(v.toDouble() + 0.0, 'g', 17);
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toBase64());
    default: return v.toString();
    }
}

// Rows read beyond a window: enough for a few pages either way between two readings.
constexpr int64_t kReadAhead = 1024;
// Rows let go at once, so that dropping is not done row by row.
constexpr int64_t kDropChunk = 64;

}  // namespace

namespace {

// Chunks of rows let go by a store, kept for the next reading: loading a table again then
// fills memory already in hand instead of pages the allocator gave back to the system when the
// last one closed (a large table is mostly page faults otherwise). Every cell of a kept chunk is
// null.
class TChunkPool {
public:
    using TChunk = std::unique_ptr<QVariant[]>;
    static TChunkPool& Instance()
    {
        static TChunkPool* pool = new TChunkPool;  // outlives the stores destroyed at exit
        return *pool;
    }
    TChunk Take(size_t cells)
    {
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it) {
                if (it->first != cells) continue;
                TChunk chunk = std::move(it->second);
                m_chunks.erase(std::next(it).base());
                m_cells -= cells;
                return chunk;
            }
        }
        return std::make_unique<QVariant[]>(cells);
    }
    void Give(TChunk chunk, size_t cells)
    {
        std::lock_guard lock(m_mutex);
        if (m_cells + cells > kMaxCells) return;
        m_chunks.emplace_back(cells, std::move(chunk));
        m_cells += cells;
    }

private:
    static constexpr size_t kMaxCells = (32u << 20) / sizeof(QVariant);  // 32 MB
    std::mutex m_mutex;
    std::vector<std::pair<size_t, TChunk>> m_chunks;
    size_t m_cells = 0;
};

}  // namespace

void TCachedRowStore::TRowCells::Reset(size_t width)
{
    Clear();
    for (auto& chunk : m_chunks) TChunkPool::Instance().Give(std::move(chunk), kChunkRows * m_width);
    m_chunks.clear();
    m_width = width;
}

void TCachedRowStore::TRowCells::MakeNull(size_t i)
{
    // Each cell is begun again rather than assigned a null variant (a call per cell); only a
    // cell that holds something to free is ended first.
    for (QVariant *cell = Row(i), *end = cell + m_width; cell != end; ++cell) {
        const QVariant::Private& d = cell->data_ptr();
        if (d.is_shared || (d.type().flags() & QMetaType::NeedsDestruction)) std::destroy_at(cell);
        std::construct_at(cell);
    }
}

QVariant* TCachedRowStore::TRowCells::Append()
{
    if (m_count == m_chunks.size() * kChunkRows) m_chunks.push_back(TChunkPool::Instance().Take(kChunkRows * m_width));
    return Row(m_count++);
}

void TCachedRowStore::TRowCells::PopBack()
{
    MakeNull(--m_count);
}

QVariant* TCachedRowStore::TRowCells::Insert(size_t i)
{
    Append();
    for (size_t r = m_count - 1; r > i; --r) std::move(Row(r - 1), Row(r - 1) + m_width, Row(r));
    MakeNull(i);
    return Row(i);
}

void TCachedRowStore::TRowCells::Remove(size_t i, size_t rows)
{
    // A window drops rows from its front often: the rows behind are relocated byte for byte (a
    // variant may be), the places left at the end get null cells.
    for (size_t r = i; r < i + rows; ++r) MakeNull(r);  // null cells hold nothing to free
    for (size_t r = i; r + rows < m_count; ++r)
        std::memcpy(static_cast<void*>(Row(r)), static_cast<const void*>(Row(r + rows)), m_width * sizeof(QVariant));
    for (size_t r = std::max(i, m_count - rows); r < m_count; ++r) std::uninitialized_default_construct_n(Row(r), m_width);
    m_count -= rows;
}

void TCachedRowStore::TRowCells::Clear()
{
    for (size_t r = 0; r < m_count; ++r) MakeNull(r);
    m_count = 0;
}

void TCachedRowStore::StartRowsAt(const TFilterExpression& filter, const TFilterExpression& range, int64_t pos, const TRowNear& near)
{
    (void)filter, (void)range, (void)pos, (void)near;
    throw EDatabaseError(QStringLiteral("The rows cannot be read from a given row"));
}

int64_t TCachedRowStore::CountRows(const TFilterExpression&, const TFilterExpression&)
{
    return -1;
}

int64_t TCachedRowStore::PositionOfRow(const TFilterExpression&, const TFilterExpression&, const QVariant&)
{
    return -1;
}

int64_t TCachedRowStore::FindRow(const TFilterExpression&, const TFilterExpression&, int, const QVariant&)
{
    return kNotSearched;
}

int64_t TCachedRowStore::HeldLimit() const
{
    return int64_t(std::max(m_window, 1)) + kReadAhead;
}

void TCachedRowStore::SetWindow(int rows)
{
    m_window = std::max(0, rows);
    if (WantsWindow() == m_windowed) return;
    if (WantsWindow()) {
        m_windowed = true;
        m_count = m_allRead ? m_first + RowCount() : -1;
        m_lost = false;
        // Rows read before beyond a window's worth go; those wanted are read again.
        if (RowCount() > HeldLimit() + kDropChunk) DropHeld();
        return;
    }
    // Back to one record: every row read is held again when none was let go. Otherwise reading
    // them all again would cost the whole table: a window is held until the next reading from
    // the first row.
    if (!m_dropped && !m_lost && m_first == 0) m_windowed = false;
}

void TCachedRowStore::DropHeld()
{
    m_rows.Clear();
    m_first = 0;
    m_lost = true;
    m_dropped = true;
    Changed();
}

void TCachedRowStore::DropFront(int64_t rows)
{
    m_rows.Remove(0, size_t(rows));
    m_first += rows;
    m_dropped = true;
}

void TCachedRowStore::ReadFrom(int64_t pos, int64_t rows)
{
    // The held row nearest to the new start tells the store where to begin looking.
    TRowNear near;
    near.Count = m_count;
    near.Rows = rows;
    if (!m_lost && !m_rows.Empty()) {
        const bool before = pos < m_first;
        near.Pos = before ? m_first : m_first + RowCount() - 1;
        near.Id = Id(before ? 0 : m_rows.Count() - 1);
    }
    StartRowsAt(m_filter, m_range, pos, near);
    m_rows.Clear();
    m_first = pos;
    m_allRead = false;
    m_lost = false;
    m_dropped = true;
    Changed();
}

bool TCachedRowStore::HasRowInWindow(int64_t pos)
{
    const int64_t end = m_first + RowCount();
    if (pos >= m_first && pos < end) return true;
    if (m_count >= 0 && pos >= m_count) return false;
    // Behind the rows held, far beyond them or with no reading going on: a new reading starts
    // before the row. A walk back (a window's worth before the rows held) gets the most rows in
    // hand behind it; a jump gets some either way.
    if (m_lost || pos < m_first || pos >= end + HeldLimit()) {
        const int window = std::max(m_window, 1);
        const bool walkingBack = !m_lost && pos < m_first && pos >= m_first - window;
        const int64_t start = std::max<int64_t>(0, walkingBack ? pos + window - HeldLimit() + 1 : pos - kReadAhead / 2);
        ReadFrom(start, pos + window - start);
    }
    while (pos >= m_first + RowCount()) {
        if (!FetchOne()) return false;
    }
    return true;
}

void TCachedRowStore::Changed()
{
    m_indexDirty = true;
    m_valueIndex.clear();
}

int64_t TCachedRowStore::FindFirst(int column, const QVariant& value)
{
    if (Windowed()) {
        const int64_t found = FindRow(m_filter, m_range, column, value);
        if (found != kNotSearched) return found;
    }
    if (m_uniDirectional || Windowed()) return TRowStore::FindFirst(column, value);
    FetchAll();
    if (m_valueIndex.size() != m_columns.size()) m_valueIndex.assign(m_columns.size(), std::nullopt);
    auto& index = m_valueIndex[size_t(column)];
    if (!index) {
        index.emplace();
        index->reserve(qsizetype(m_rows.Count()));
        for (size_t i = m_rows.Count(); i-- > 0;) {
            const QVariant& cell = m_rows.Row(i)[1 + size_t(column)];
            if (!cell.isNull()) index->insert(ValueKey(cell), m_first + int64_t(i));  // the first row wins
        }
    }
    return index->value(ValueKey(value), -1);
}

TBookmark TCachedRowStore::EncodeId(const QVariant& id)
{
    // An integer id (a key or SQLite's rowid, the common case) is written byte for byte as the
    // stream below writes it (type, null flag, value, big-endian), without the cost of a stream:
    // loading a table asks for a bookmark per row.
    const int type = id.typeId();
    if ((type == QMetaType::LongLong || type == QMetaType::Int) && !id.isNull()) {
        const bool wide = type == QMetaType::LongLong;
        QByteArray out(wide ? 13 : 9, Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(type), out.data());
        out[4] = 0;
        if (wide) qToBigEndian<qint64>(id.toLongLong(), out.data() + 5);
        else qToBigEndian<qint32>(id.toInt(), out.data() + 5);
        return out;
    }
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << id;
    return out;
}

std::vector<TFilterColumn> TCachedRowStore::FilterColumns() const
{
    std::vector<TFilterColumn> cols;
    cols.reserve(m_columns.size());
    for (const TColumnInfo& c : m_columns) cols.push_back({c.Name, StorageType(c.DataType)});
    return cols;
}

void TCachedRowStore::Open()
{
    m_columns = ReadColumns();
    m_rows.Reset(1 + m_columns.size());
    m_first = 0;
    m_allRead = true;  // no rows until Reload
    m_count = -1;
    m_lost = m_dropped = false;
    m_canReadFrom = CanReadFrom();
    m_windowed = WantsWindow();
    Changed();
}

void TCachedRowStore::SetRestriction(const TFilterExpression& filter, const TFilterExpression& range)
{
    m_filter = filter;
    m_range = range;
}

void TCachedRowStore::Reload()
{
    // The rows read so far stay when the new reading cannot start.
    StartRows(m_filter, m_range);
    m_rows.Clear();
    m_first = 0;
    m_allRead = false;
    m_count = -1;
    m_lost = m_dropped = false;
    m_windowed = WantsWindow();
    Changed();
}

bool TCachedRowStore::FetchOne(size_t wanted)
{
    if (m_allRead) return false;
    const size_t n = m_columns.size();
    if (m_uniDirectional) {
        // The row held stays current until a next one is there.
        QVariant id;
        m_scratch.resize(n);
        if (!NextRow(id, m_scratch)) {
            m_allRead = true;
            return false;
        }
        m_first += RowCount();
        m_rows.Clear();
        QVariant* row = m_rows.Append();
        row[0] = std::move(id);
        std::move(m_scratch.begin(), m_scratch.end(), row + 1);
    } else if (!Windowed() && TakeRowsInHand(wanted) > 0) {
        // Rows read already, moved over at once.
    } else {
        // The row is read straight into its cells.
        QVariant* row = m_rows.Append();
        // No row (or a failing one) leaves no cells behind.
        auto unread = qScopeGuard([&] { m_rows.PopBack(); });
        if (!NextRow(row[0], std::span<QVariant>(row + 1, n))) {
            unread.dismiss();
            m_rows.PopBack();
            m_allRead = true;
            if (Windowed()) m_count = m_first + RowCount();
            return false;
        }
        unread.dismiss();
    }
    if (Windowed() && RowCount() > HeldLimit() + kDropChunk) DropFront(RowCount() - HeldLimit());
    Changed();
    return true;
}

void TCachedRowStore::FetchAll()
{
    while (FetchOne(std::numeric_limits<size_t>::max())) {}
}

bool TCachedRowStore::HasRow(int64_t pos)
{
    if (pos < 0) return false;
    if (Windowed()) return HasRowInWindow(pos);
    while (pos >= m_first + RowCount()) {
        if (!FetchOne(size_t(pos - (m_first + RowCount())) + 1)) return false;
    }
    return pos >= m_first;
}

int64_t TCachedRowStore::Count()
{
    if (m_uniDirectional) return -1;
    if (Windowed()) {
        // The engine counts; a store that cannot reads to the end, letting rows go as it does.
        if (m_count < 0) m_count = CountRows(m_filter, m_range);
        if (m_count < 0) FetchAll();
        return m_count;
    }
    FetchAll();
    return RowCount();
}

size_t TCachedRowStore::At(int64_t pos)
{
    if (!HasRow(pos)) {
        if (pos >= 0 && pos < m_first)
            throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
        throw EDatabaseError(QStringLiteral("Record %1 does not exist").arg(pos + 1));
    }
    return size_t(pos - m_first);
}

TRowView TCachedRowStore::Read(int64_t pos)
{
    const size_t i = At(pos);
    return TRowView(m_rows.Row(i) + 1, m_columns.size());
}

TBookmark TCachedRowStore::Bookmark(int64_t pos)
{
    return EncodeId(Id(At(pos)));
}

void TCachedRowStore::Reindex()
{
    if (!m_indexDirty) return;
    m_index.clear();
    m_index.reserve(qsizetype(m_rows.Count()));
    for (size_t i = 0; i < m_rows.Count(); ++i) m_index.insert(EncodeId(Id(i)), m_first + int64_t(i));
    m_indexDirty = false;
}

int64_t TCachedRowStore::Position(const TBookmark& bookmark)
{
    if (bookmark.isEmpty()) return -1;
    Reindex();
    auto it = m_index.constFind(bookmark);
    if (it != m_index.constEnd()) return *it;
    if (Windowed()) {
        QDataStream s(bookmark);
        QVariant id;
        s >> id;
        return PositionOfRow(m_filter, m_range, id);
    }
    // Not read yet: read on until it appears.
    while (FetchOne()) {
        if (EncodeId(Id(m_rows.Count() - 1)) == bookmark) {
            Reindex();
            return m_first + RowCount() - 1;
        }
    }
    return -1;
}

bool TCachedRowStore::Exists(const TBookmark& bookmark)
{
    if (Position(bookmark) < 0) return false;
    QDataStream s(bookmark);
    QVariant id;
    s >> id;
    return RowExists(id);
}

void TCachedRowStore::ReadBeforeWriting()
{
    // A cursor still reading may meet the written row again (an engine's cursor can see its own
    // connection's changes): the rows are read to the end first. A store holding a window reads on
    // after the last key it read, which a written row does not change.
    if (!m_uniDirectional && !Windowed()) FetchAll();
}

TRowValues TCachedRowStore::CopyRow(size_t i) const
{
    const QVariant* row = m_rows.Row(i) + 1;
    return TRowValues(row, row + m_columns.size());
}

void TCachedRowStore::Update(int64_t pos, const TRowValues& values)
{
    ReadBeforeWriting();
    const size_t i = At(pos);
    const TRowValues old = CopyRow(i);
    TRowValues written = values;
    const QVariant oldId = Id(i);
    const QVariant newId = WriteUpdate(oldId, old, written);
    Changed();
    if (Windowed() && newId != oldId) {
        // A new key may place the row elsewhere in the reading: the rows are read again.
        DropHeld();
        return;
    }
    QVariant* row = m_rows.Row(i);
    row[0] = newId;
    std::move(written.begin(), written.end(), row + 1);
}

int64_t TCachedRowStore::Insert(int64_t pos, const TRowValues& values)
{
    ReadBeforeWriting();
    const bool append = !HasRow(pos);
    if (Windowed()) {
        // The row takes the place the store's order gives it when the rows are read again.
        TRowValues written = values;
        const QVariant id = WriteInsert(written, append ? QVariant() : Id(At(pos)));
        const int64_t at = PositionOfRow(m_filter, m_range, id);
        m_count = -1;
        DropHeld();
        return at >= 0 ? at : pos;
    }
    if (append) FetchAll();
    const int64_t at = append ? m_first + RowCount() : pos;
    TRowValues written = values;
    const QVariant id = WriteInsert(written, append ? QVariant() : Id(At(pos)));
    if (m_uniDirectional) {
        // A forward-only store shows only the row it stands on.
        m_rows.Clear();
        m_first = at;
    }
    QVariant* row = m_rows.Insert(size_t(at - m_first));
    row[0] = id;
    std::move(written.begin(), written.end(), row + 1);
    Changed();
    return at;
}

void TCachedRowStore::Remove(int64_t pos)
{
    ReadBeforeWriting();
    const size_t i = At(pos);
    WriteDelete(Id(i), CopyRow(i));
    m_rows.Remove(i, 1);
    if (Windowed() && m_count > 0) --m_count;
    Changed();
}

}  // namespace platform
