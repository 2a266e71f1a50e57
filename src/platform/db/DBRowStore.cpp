#include "platform/db/DBRowStore.h"

#include <QDataStream>
#include <QIODevice>

namespace platform {

TBookmark TCachedRowStore::EncodeId(const QVariant& id)
{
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
    m_rows.clear();
    m_first = 0;
    m_allRead = true;  // no rows until Reload
    m_indexDirty = true;
}

void TCachedRowStore::SetRestriction(const TFilterExpression& filter, const TFilterExpression& range)
{
    m_filter = filter;
    m_range = range;
}

void TCachedRowStore::Reload()
{
    m_rows.clear();
    m_first = 0;
    m_allRead = false;
    m_indexDirty = true;
    StartRows(m_filter, m_range);
}

bool TCachedRowStore::FetchOne()
{
    if (m_allRead) return false;
    Row row;
    if (!NextRow(row.Id, row.Values)) {
        m_allRead = true;
        return false;
    }
    if (m_uniDirectional && !m_rows.empty()) {
        m_rows.pop_front();
        ++m_first;
    }
    m_rows.push_back(std::move(row));
    m_indexDirty = true;
    return true;
}

void TCachedRowStore::FetchAll()
{
    while (FetchOne()) {}
}

bool TCachedRowStore::HasRow(int64_t pos)
{
    if (pos < 0) return false;
    while (pos >= m_first + int64_t(m_rows.size())) {
        if (!FetchOne()) return false;
    }
    return pos >= m_first;
}

int64_t TCachedRowStore::Count()
{
    if (m_uniDirectional) return -1;
    FetchAll();
    return int64_t(m_rows.size());
}

TCachedRowStore::Row& TCachedRowStore::At(int64_t pos)
{
    if (!HasRow(pos)) {
        if (pos >= 0 && pos < m_first)
            throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
        throw EDatabaseError(QStringLiteral("Record %1 does not exist").arg(pos + 1));
    }
    return m_rows[size_t(pos - m_first)];
}

const TRowValues& TCachedRowStore::Read(int64_t pos)
{
    return At(pos).Values;
}

TBookmark TCachedRowStore::Bookmark(int64_t pos)
{
    return EncodeId(At(pos).Id);
}

void TCachedRowStore::Reindex()
{
    if (!m_indexDirty) return;
    m_index.clear();
    m_index.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i) m_index.insert(EncodeId(m_rows[i].Id), m_first + int64_t(i));
    m_indexDirty = false;
}

int64_t TCachedRowStore::Position(const TBookmark& bookmark)
{
    if (bookmark.isEmpty()) return -1;
    Reindex();
    auto it = m_index.constFind(bookmark);
    if (it != m_index.constEnd()) return *it;
    // Not read yet: read on until it appears.
    while (FetchOne()) {
        if (EncodeId(m_rows.back().Id) == bookmark) {
            Reindex();
            return m_first + int64_t(m_rows.size()) - 1;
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

void TCachedRowStore::Update(int64_t pos, const TRowValues& values)
{
    Row& row = At(pos);
    TRowValues written = values;
    const QVariant newId = WriteUpdate(row.Id, row.Values, written);
    if (newId != row.Id) m_indexDirty = true;
    row.Id = newId;
    row.Values = std::move(written);
}

int64_t TCachedRowStore::Insert(int64_t pos, const TRowValues& values)
{
    const bool append = !HasRow(pos);
    if (append) FetchAll();
    const int64_t at = append ? m_first + int64_t(m_rows.size()) : pos;
    Row row;
    row.Values = values;
    row.Id = WriteInsert(row.Values, append ? QVariant() : At(pos).Id);
    if (m_uniDirectional) {
        // A forward-only store shows only the row it stands on.
        m_rows.clear();
        m_first = at;
        m_rows.push_back(std::move(row));
    } else {
        m_rows.insert(m_rows.begin() + (at - m_first), std::move(row));
    }
    m_indexDirty = true;
    return at;
}

void TCachedRowStore::Remove(int64_t pos)
{
    Row& row = At(pos);
    WriteDelete(row.Id);
    m_rows.erase(m_rows.begin() + (pos - m_first));
    m_indexDirty = true;
}

}  // namespace platform
