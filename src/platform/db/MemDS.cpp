/*
 * Holds an in-memory dataset's rows in a TMemTable, which every cursor cloned from the same source
 * shares through a shared_ptr. Each opening makes a TMemRowStore over that table, and the cached
 * row store reads and writes through it. Rows get ids from NextId, Order lists the ids in row
 * order, and Rows maps each id to its values. A reading walks a copy of Order taken when it
 * starts, so rows written meanwhile do not disturb the walk.
 */
#include "platform/db/MemDS.h"

#include "platform/db/DBRowStore.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace platform {

// The rows shared by the cursors of one in-memory table, in their order.
class TMemTable {
public:
    std::vector<TColumnInfo> Columns;
    // Row ids in the order the rows are shown.
    std::vector<qint64> Order;
    QHash<qint64, TRowValues> Rows;
    // Ids grow by one per insert and are not reused after a delete.
    qint64 NextId = 1;
    // The next value an empty ftAutoInc cell receives.
    qint64 NextAutoInc = 1;
};

namespace {

QString NotFound() { return QStringLiteral("Record not found or changed by another user"); }

class TMemRowStore : public TCachedRowStore {
public:
    explicit TMemRowStore(std::shared_ptr<TMemTable> table) : m_table(std::move(table)) {}

protected:
    std::vector<TColumnInfo> ReadColumns() override { return m_table->Columns; }

    void StartRows(const TFilterExpression& filter, const TFilterExpression& range) override
    {
        m_filter = filter;
        m_range = range;
        // A copy, so inserts and deletes during the reading cannot shift its position.
        m_snapshot = m_table->Order;
        m_next = 0;
    }

    bool NextRow(QVariant& id, std::span<QVariant> values) override
    {
        while (m_next < m_snapshot.size()) {
            const qint64 rowId = m_snapshot[m_next++];
            auto it = m_table->Rows.constFind(rowId);
            // A row deleted since the snapshot is passed over.
            if (it == m_table->Rows.constEnd()) continue;
            if (!m_filter.Matches(*it) || !m_range.Matches(*it)) continue;
            id = rowId;
            // Copies no more cells than both sides hold; any further slots of `values` are left as
            // they were.
            std::copy_n(it->begin(), std::min(it->size(), values.size()), values.begin());
            return true;
        }
        return false;
    }

    bool RowExists(const QVariant& id) override { return m_table->Rows.contains(id.toLongLong()); }

    QVariant WriteInsert(TRowValues& values, const QVariant& beforeId) override
    {
        FillAutoInc(values);
        const qint64 id = m_table->NextId++;
        auto& order = m_table->Order;
        // An invalid or unknown beforeId appends the row at the end, because find answers end().
        auto at = beforeId.isValid() ? std::find(order.begin(), order.end(), beforeId.toLongLong()) : order.end();
        order.insert(at, id);
        // Auto-increment cells are filled in `values` itself, so the caller sees the numbers
        // given.
        m_table->Rows.insert(id, values);
        return id;
    }

    QVariant WriteUpdate(const QVariant& id, const TRowValues&, TRowValues& values) override
    {
        // The row keeps its place in Order; the old values are not compared, only the row's
        // existence is checked.
        auto it = m_table->Rows.find(id.toLongLong());
        if (it == m_table->Rows.end()) throw EDatabaseError(NotFound());
        FillAutoInc(values);
        *it = values;
        return id;
    }

    void WriteDelete(const QVariant& id, const TRowValues&) override
    {
        // remove answers how many entries went; none means the row is already gone.
        if (!m_table->Rows.remove(id.toLongLong())) throw EDatabaseError(NotFound());
        auto& order = m_table->Order;
        order.erase(std::remove(order.begin(), order.end(), id.toLongLong()), order.end());
    }

private:
    // A null cell takes the counter, and an explicit value moves the counter past it. Starting at
    // 1, a null gets 1; an explicit 10 then sets the counter to 11, and the next null gets 11.
    void FillAutoInc(TRowValues& values)
    {
        for (size_t i = 0; i < m_table->Columns.size() && i < values.size(); ++i) {
            if (m_table->Columns[i].DataType != ftAutoInc) continue;
            if (values[i].isNull()) values[i] = int(m_table->NextAutoInc++);
            else m_table->NextAutoInc = std::max(m_table->NextAutoInc, values[i].toLongLong() + 1);
        }
    }

    std::shared_ptr<TMemTable> m_table;
    TFilterExpression m_filter, m_range;
    std::vector<qint64> m_snapshot;
    size_t m_next = 0;
};

}  // namespace

TMemDataSet::TMemDataSet(TComponent* owner) : TDataSet(owner) {}

TMemDataSet::~TMemDataSet()
{
    // Closed here so the store is let go while this object is still whole.
    Close();
}

void TMemDataSet::CreateDataSet()
{
    CheckInactive();
    auto table = std::make_shared<TMemTable>();
    if (FieldDefs().Count() > 0) {
        for (const TFieldDef& d : FieldDefs().Items()) {
            TColumnInfo c;
            c.Name = d.Name;
            c.DataType = d.DataType;
            c.Size = d.Size;
            c.Precision = d.Precision;
            c.Required = d.Required;
            // Auto-increment columns are always read-only, whatever their definition says.
            c.ReadOnly = d.ReadOnly || d.DataType == ftAutoInc;
            table->Columns.push_back(c);
        }
    } else {
        // Without FieldDefs, only data fields are used; calculated and lookup fields get no
        // column.
        for (int i = 0; i < FieldCount(); ++i) {
            const TField* f = Fields(i);
            if (f->FieldKind() != fkData) continue;
            TColumnInfo c;
            c.Name = f->FieldName();
            c.DataType = f->DataType();
            c.Size = f->Size();
            c.Required = f->Required();
            c.ReadOnly = f->DataType() == ftAutoInc;
            table->Columns.push_back(c);
        }
    }
    if (table->Columns.empty()) throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // Through a hash: a table of many fields from a peer must not cost the square of their count.
    QSet<QString> names;
    names.reserve(qsizetype(table->Columns.size()));
    for (const TColumnInfo& c : table->Columns) {
        // Names are case-folded, so "Name" and "NAME" collide.
        const QString folded = c.Name.toCaseFolded();
        if (names.contains(folded)) throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(c.Name));
        names.insert(folded);
    }
    // The table is replaced only after every check has passed, so a refused definition leaves the
    // old one in place.
    m_table = std::move(table);
    Open();
}

void TMemDataSet::CloneCursor(const TMemDataSet& source)
{
    if (!source.m_table) throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // Closes first so this cursor's own store lets go of its old table before sharing the
    // source's.
    Close();
    m_table = source.m_table;
    Open();
}

void TMemDataSet::EmptyDataSet()
{
    CheckActive();
    CheckBrowseMode();
    // The table is shared, so every clone loses the rows. NextId and NextAutoInc keep counting
    // from where they were.
    m_table->Order.clear();
    m_table->Rows.clear();
    // Only this cursor reloads; the others see the empty table after their own refresh.
    Requery();
}

std::unique_ptr<TRowStore> TMemDataSet::CreateRowStore()
{
    if (!m_table) throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // Each opening gets a new store over the same table.
    return std::make_unique<TMemRowStore>(m_table);
}

}  // namespace platform
