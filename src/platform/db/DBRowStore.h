// Row stores: where a dataset's rows come from. A dataset's cursor logic is written once against
// this interface; the in-memory store and the SQL stores implement it.
#pragma once

#include "platform/db/DB.h"
#include "platform/db/DBFilter.h"

#include <QHash>

#include <memory>

#include <optional>
#include <span>

namespace platform {

struct TColumnInfo {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;  // filled by the store (auto-increment keys)
};

using TRowValues = std::vector<QVariant>;  // one cell per column, an invalid QVariant is null
using TRowView = std::span<const QVariant>;  // a stored row, valid until the store changes

class TRowStore {
public:
    virtual ~TRowStore() = default;

    // Reads the columns; the rows come with Reload (after the restriction is set).
    virtual void Open() = 0;
    virtual const std::vector<TColumnInfo>& Columns() const = 0;
    // Rows that pass both expressions; takes effect at the next Open or Reload.
    virtual void SetRestriction(const TFilterExpression& filter, const TFilterExpression& range) = 0;

    // Positions are 0-based in the store's order.
    virtual bool HasRow(int64_t pos) = 0;  // may read ahead
    virtual int64_t Count() = 0;           // -1 when unknown (forward-only)
    virtual TRowView Read(int64_t pos) = 0;
    virtual TBookmark Bookmark(int64_t pos) = 0;
    virtual int64_t Position(const TBookmark& bookmark) = 0;  // -1 when not in the rows read
    virtual bool Exists(const TBookmark& bookmark) = 0;       // the row is still stored
    // Position of the first row whose cell in `column` equals `value` (a non-null value of the
    // column's storage type), -1 when none.
    virtual int64_t FindFirst(int column, const QVariant& value);

    // Writes. Update and Remove act on the row at a position; Insert stores a new row in front of
    // the row at `pos` (at the end when pos == Count) and answers its position. A failure raises
    // EDatabaseError and leaves the rows as they were.
    virtual void Update(int64_t pos, const TRowValues& values) = 0;
    virtual int64_t Insert(int64_t pos, const TRowValues& values) = 0;
    virtual void Remove(int64_t pos) = 0;
    virtual void Reload() = 0;

    virtual bool IsUniDirectional() const { return false; }
    virtual bool CanModify() const { return true; }

    // Rows held in memory.
    virtual int64_t HeldRows() const = 0;
    // A window of this many records is what the dataset shows; 0 asks to keep every row read.
    virtual void SetWindow(int rows) { (void)rows; }
};

// The common store: rows read once into a list of (row id, values); the subclass supplies reading
// and writing by id. A forward-only store keeps only the current row.
class TCachedRowStore : public TRowStore {
public:
    const std::vector<TColumnInfo>& Columns() const override { return m_columns; }
    void Open() override;
    void SetRestriction(const TFilterExpression& filter, const TFilterExpression& range) override;
    bool HasRow(int64_t pos) override;
    int64_t Count() override;
    TRowView Read(int64_t pos) override;
    TBookmark Bookmark(int64_t pos) override;
    int64_t Position(const TBookmark& bookmark) override;
    bool Exists(const TBookmark& bookmark) override;
    int64_t FindFirst(int column, const QVariant& value) override;
    void Update(int64_t pos, const TRowValues& values) override;
    int64_t Insert(int64_t pos, const TRowValues& values) override;
    void Remove(int64_t pos) override;
    void Reload() override;
    bool IsUniDirectional() const override { return m_uniDirectional; }
    int64_t HeldRows() const override { return int64_t(m_rows.Count()); }
    void SetWindow(int rows) override;

protected:
    // The columns (called by Open before any row is read).
    virtual std::vector<TColumnInfo> ReadColumns() = 0;
    // Starts reading the rows that pass the restriction; then NextRow until it answers false
    // (`values` are the row's cells, one per column, where the store keeps them).
    virtual void StartRows(const TFilterExpression& filter, const TFilterExpression& range) = 0;
    virtual bool NextRow(QVariant& id, std::span<QVariant> values) = 0;
    // A store that reads rows in batches hands over up to `most` rows it has in hand at once: each
    // is appended with AppendRow and filled (its id, then its cells). Answers how many; 0 when none
    // is in hand (NextRow then reads on).
    virtual size_t TakeRowsInHand(size_t most) { (void)most; return 0; }
    QVariant* AppendRow() { return m_rows.Append(); }  // a row of null cells at the end
    virtual bool RowExists(const QVariant& id) = 0;
    // Writes; `values` may be completed by the store (generated keys, defaults). Update answers the
    // row's id afterwards (a changed key changes it). `beforeId` is invalid for an append.
    virtual QVariant WriteInsert(TRowValues& values, const QVariant& beforeId) = 0;
    virtual QVariant WriteUpdate(const QVariant& id, const TRowValues& old, TRowValues& values) = 0;
    virtual void WriteDelete(const QVariant& id, const TRowValues& old) = 0;

    // A store that can start a reading at any row (cheaply, by the engine) holds only a window of
    // rows while the dataset shows a window, and reads rows again when they are needed.
    virtual bool CanReadFrom() const { return false; }
    // A row whose place is known (Pos -1: none), and the number of rows (-1: unknown), from which
    // a store may find a row more cheaply than from the first.
    struct TRowNear {
        int64_t Pos = -1;
        QVariant Id;
        int64_t Count = -1;
        int64_t Rows = 0;  // rows the store will ask for at once (0: unknown)
    };
    // Starts reading the rows that pass the restriction from the one at `pos` on.
    virtual void StartRowsAt(const TFilterExpression& filter, const TFilterExpression& range, int64_t pos, const TRowNear& near);
    // The number of rows that pass the restriction; the position among them of the row with this
    // id, -1 when it is not one of them.
    virtual int64_t CountRows(const TFilterExpression& filter, const TFilterExpression& range);
    virtual int64_t PositionOfRow(const TFilterExpression& filter, const TFilterExpression& range, const QVariant& id);
    // The position of the first row whose cell in `column` equals `value` (-1 when none), found by
    // the engine; kNotSearched when the store cannot (the rows are then read one by one).
    static constexpr int64_t kNotSearched = -2;
    virtual int64_t FindRow(const TFilterExpression& filter, const TFilterExpression& range, int column, const QVariant& value);
    bool Windowed() const { return m_windowed; }

    void SetUniDirectional(bool on) { m_uniDirectional = on; }
    std::vector<TFilterColumn> FilterColumns() const;
    static TBookmark EncodeId(const QVariant& id);

private:
    // At least one row more; up to `wanted` when the store has them in hand.
    bool FetchOne(size_t wanted = 1);
    void FetchAll();
    // Holding a window: only rows near those asked for stay; others are read again.
    int64_t HeldLimit() const;
    bool HasRowInWindow(int64_t pos);
    void ReadFrom(int64_t pos, int64_t rows);
    void DropHeld();
    void DropFront(int64_t rows);
    size_t At(int64_t pos);  // index of the row in m_rows; raises when it is not there
    TRowValues CopyRow(size_t i) const;  // the cells of the row at index i
    void ReadBeforeWriting();
    int64_t RowCount() const { return int64_t(m_rows.Count()); }
    void Reindex();

    std::vector<TColumnInfo> m_columns;
    TFilterExpression m_filter, m_range;
    // Rows read so far, each its id followed by its cells, in chunks of a fixed number of rows: a
    // large table fills chunk after chunk instead of copying one growing list into fresh memory.
    class TRowCells {
    public:
        TRowCells() = default;
        TRowCells(const TRowCells&) = delete;
        TRowCells& operator=(const TRowCells&) = delete;
        ~TRowCells() { Reset(0); }
        void Reset(size_t width);  // no rows, `width` cells each
        size_t Count() const { return m_count; }
        bool Empty() const { return m_count == 0; }
        QVariant* Row(size_t i) { return m_chunks[i / kChunkRows].get() + (i % kChunkRows) * m_width; }
        const QVariant* Row(size_t i) const { return m_chunks[i / kChunkRows].get() + (i % kChunkRows) * m_width; }
        QVariant* Append();  // a row of null cells at the end
        void PopBack();
        QVariant* Insert(size_t i);  // a row of null cells in front of row i
        void Remove(size_t i, size_t rows);
        void Clear();  // keeps the chunks for the next rows

    private:
        static constexpr size_t kChunkRows = 1024;
        void MakeNull(size_t i);  // the cells of row i
        std::vector<std::unique_ptr<QVariant[]>> m_chunks;
        size_t m_width = 0;
        size_t m_count = 0;
    };
    TRowCells m_rows;
    const QVariant& Id(size_t i) const { return m_rows.Row(i)[0]; }
    TRowValues m_scratch;
    int64_t m_first = 0;  // position of the first row held (forward-only stores drop rows behind)
    bool m_allRead = false;
    bool m_uniDirectional = false;
    QHash<QByteArray, int64_t> m_index;
    bool m_indexDirty = true;
    // First position of each value, per column, made when a search first needs it.
    std::vector<std::optional<QHash<QString, int64_t>>> m_valueIndex;
    void Changed();  // the rows changed: drop the indexes
    int m_window = 0;        // records the dataset shows; 0 holds every row read
    bool m_canReadFrom = false;
    // Holding a window: from the first wide window on, until the rows are read from the first
    // again while none is asked for.
    bool m_windowed = false;
    bool WantsWindow() const { return m_window > 0 && m_canReadFrom && !m_uniDirectional; }
    int64_t m_count = -1;    // while holding a window: the number of rows, -1 until known
    bool m_lost = false;     // while holding a window: no reading goes on from the rows held
    bool m_dropped = false;  // rows were let go since the reading started
};

}  // namespace platform
