#include "platform/db/SqlDB.h"

#include "platform/db/DBRowStore.h"

#include <QAtomicInt>
#include <QDataStream>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#ifdef QELSIM_HAVE_FIREBIRD
#include <ibase.h>
#endif

#include <cstdlib>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QELSIM_LEAK_CHECKED 1
#endif
#endif
#if !defined(QELSIM_LEAK_CHECKED) && defined(__SANITIZE_ADDRESS__)
#define QELSIM_LEAK_CHECKED 1
#endif
#ifndef QELSIM_LEAK_CHECKED
#define QELSIM_LEAK_CHECKED 0
#endif
#if QELSIM_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

// The embedded Firebird engine runs threads of its own; they are stopped once, when the process
// ends, so that none of them is still working while the process tears its libraries down.
// Stopping it unloads the engine's plug-ins, whose thread-local blocks the leak checker would then
// walk as stale memory (and crash on): under the sanitizer the leak check runs first.
void StopFirebirdEngineAtExit()
{
#ifdef QELSIM_HAVE_FIREBIRD
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] {
#if QELSIM_LEAK_CHECKED
            __lsan_do_leak_check();
#endif
            fb_shutdown(0, fb_shutrsn_app_stopped);
        });
    });
#endif
}

[[noreturn]] void SqlFail(const QString& what, const QSqlError& error)
{
    // The engine's own message; the driver's words ("Unable to fetch row") only when it has none.
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty()) detail = error.driverText().trimmed();
    throw EDatabaseError(detail.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, detail));
}

// A plain identifier is written as it is (the engine folds its letter case); others are quoted.
QString SqlName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch() ? name : QuoteSqlIdentifier(name);
}

void BindAll(QSqlQuery& q, const QVariantList& values)
{
    for (const QVariant& v : values) q.addBindValue(v);
}

// The value a parameter name binds; nothing when the name is unknown.
using TParamValue = std::function<std::optional<QVariant>(const QString& name)>;

// A parameter of the list binds its value, a null one as a null text.
std::optional<QVariant> ParamValue(const TParams* params, const QString& name)
{
    const TParam* p = params ? params->FindParam(name) : nullptr;
    if (!p) return std::nullopt;
    return p->IsNull() ? QVariant(QMetaType(QMetaType::QString)) : p->StoredValue();
}

// The statement with "?" for each :NAME; the names' values are added to `binds` in their order.
QString BindNames(const QString& sql, const TParamValue& valueOf, QVariantList& binds)
{
    TParams scratch;
    QStringList names;
    const QString text = scratch.ParseSQL(sql, false, &names);
    for (const QString& n : names) {
        std::optional<QVariant> v = valueOf(n);
        if (!v) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(n));
        binds << std::move(*v);
    }
    return text;
}

// Runs a statement that returns no rows; answers the rows affected.
int RunStatement(const QSqlDatabase& connection, const QString& sql, const TParamValue& valueOf)
{
    QVariantList binds;
    const QString text = BindNames(sql, valueOf, binds);
    QSqlQuery q(connection);
    if (!q.prepare(text)) SqlFail(QStringLiteral("Cannot prepare the statement"), q.lastError());
    BindAll(q, binds);
    if (!q.exec()) SqlFail(QStringLiteral("Cannot run the statement"), q.lastError());
    return q.numRowsAffected();
}

// Firebird's raw column types (the XSQLVAR codes without the null flag).
QString FirebirdDeclared(const QSqlField& f)
{
    const int type = f.typeID() & ~1;
    const int scale = f.precision();
    switch (type) {
    case 448: return QStringLiteral("VARCHAR(%1)").arg(std::max(1, f.length() / 4));
    case 452: return QStringLiteral("CHAR(%1)").arg(std::max(1, f.length() / 4));
    case 480: case 482: case 530: return QStringLiteral("DOUBLE PRECISION");
    case 496: return scale > 0 ? QStringLiteral("NUMERIC(9,%1)").arg(scale) : QStringLiteral("INTEGER");
    case 500: return scale > 0 ? QStringLiteral("NUMERIC(4,%1)").arg(scale) : QStringLiteral("SMALLINT");
    case 580: return scale > 0 ? QStringLiteral("NUMERIC(18,%1)").arg(scale) : QStringLiteral("BIGINT");
    case 510: return QStringLiteral("TIMESTAMP");
    case 560: return QStringLiteral("TIME");
    case 570: return QStringLiteral("DATE");
    case 520: return f.metaType().id() == QMetaType::QString ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
    case 32764: return QStringLiteral("BOOLEAN");
    default: return QString();
    }
}

TFieldType TypeOfValue(int metaType)
{
    switch (metaType) {
    case QMetaType::Int: case QMetaType::Short: return ftInteger;
    case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Double: case QMetaType::Float: return ftFloat;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftString;
    }
}

// The columns of an executed (or prepared) query.
std::vector<TColumnInfo> ColumnsOf(const QSqlQuery& q, const QString& driver, int skip)
{
    std::vector<TColumnInfo> out;
    const QSqlRecord rec = q.record();
    sqlite3_stmt* stmt = nullptr;
    if (driver == u"QSQLITE") {
        const QVariant h = q.result()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0) stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    }
    for (int i = skip; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        TColumnInfo c;
        c.Name = f.name();
        QString declared;
        if (stmt) {
            const char* d = sqlite3_column_decltype(stmt, i);
            if (d) declared = QString::fromUtf8(d);
        } else if (driver == u"QIBASE") {
            declared = FirebirdDeclared(f);
        }
        const TDeclaredType t = DeclaredFieldType(declared);
        c.DataType = t.DataType != ftUnknown ? t.DataType : TypeOfValue(f.metaType().id());
        c.Size = t.Size;
        if (c.DataType == ftString && c.Size == 0) c.Size = 255;
        c.Precision = t.Precision;
        c.Required = f.requiredStatus() == QSqlField::Required;
        c.ReadOnly = f.isReadOnly() || f.isAutoValue();
        out.push_back(c);
    }
    return out;
}

QVariant FromSql(QVariant v, const TColumnInfo& c)
{
    if (v.isNull()) return QVariant();
    const QMetaType::Type st = StorageType(c.DataType);
    if (v.typeId() == st) return v;
    if (st == QMetaType::Int && v.typeId() == QMetaType::LongLong) {
        // SQLite answers every integer as 64 bits.
        const qlonglong i = v.toLongLong();
        if (i >= INT32_MIN && i <= INT32_MAX) return int(i);
    }
    if (st == QMetaType::QDateTime && v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        if (s.size() > 10 && s[10] == u' ') s[10] = u'T';
        return ConvertStoredValue(s, st, c.Name);
    }
    return ConvertStoredValue(v, st, c.Name);
}

QVariant ToSql(const QVariant& v, const TColumnInfo& c, const QString& driver)
{
    if (v.isNull()) return QVariant(StorageType(c.DataType) == QMetaType::QByteArray ? QMetaType(QMetaType::QByteArray) : QMetaType(QMetaType::QString));
    if (IsDecimalCell(v)) return v.toString();  // every digit, '.' as separator
    if (driver == u"QSQLITE") {
        // SQLite keeps dates as ISO texts and truth values as 0/1.
        switch (v.typeId()) {
        case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
        case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        case QMetaType::Bool: return v.toBool() ? 1 : 0;
        default: break;
        }
    }
    return v;
}

// The rows of Qt's query, cell by cell in the form the store keeps.
// A cell handed over as an rvalue, to be swapped with.
QVariant& Lvalue(QVariant&& v) { return v; }

struct TQtRows {
    QSqlQuery& Query;
    bool Next() { return Query.next(); }
    QVariant Cell(int column, const TColumnInfo& c) const { return FromSql(Query.value(column), c); }
    qint64 Int64(int column) const { return Query.value(column).toLongLong(); }
};

// What SQLite binds as NULL: no value, or a null text, byte string or date.
bool BindsNull(const QVariant& v)
{
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// How a reading of SQLite rows continues after a batch: after the last row's key (the statement
// for that binds the key's values after the others), or by running the statement again and
// passing over the rows already read.
struct TSqliteResume {
    QString AfterKey;         // empty: pass over the rows read
    std::vector<int> KeyColumns;  // statement columns of the key, in the statement's order
    // The reader keeps every row read anyway (not forward-only): batches that pass over rows grow
    // without bound, so a long walk passes over as few rows as it reads.
    bool KeepsEveryRow = false;
    // The key values the first batch starts after (the statement is then AfterKey's); none: the
    // reading starts at the first row.
    QVariantList StartAfter;
    // Rows of the first batch (0: a window's worth), when the reader knows how many it wants.
    size_t FirstBatch = 0;
};

// The cells of a batch, each made in place in its variant's own storage (the library's variant
// constructors are calls of their own) and handed over by a swap: when the batch is let go most
// cells hold nothing, and only those that still do are ended.
class TCellBatch {
public:
    TCellBatch() = default;
    TCellBatch(const TCellBatch&) = delete;
    TCellBatch& operator=(const TCellBatch&) = delete;
    ~TCellBatch()
    {
        clear();
        std::allocator<QVariant>().deallocate(m_cells, m_capacity);
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    QVariant& operator[](std::size_t i) { return m_cells[i]; }
    const QVariant& operator[](std::size_t i) const { return m_cells[i]; }
    void reserve(std::size_t cells)
    {
        if (cells <= m_capacity) return;
        QVariant* grown = std::allocator<QVariant>().allocate(cells);
        // A variant may be moved byte for byte.
        if (m_size) std::memcpy(static_cast<void*>(grown), static_cast<const void*>(m_cells), m_size * sizeof(QVariant));
        std::allocator<QVariant>().deallocate(m_cells, m_capacity);
        m_cells = grown;
        m_capacity = cells;
    }
    void clear()
    {
        for (QVariant *cell = m_cells + m_moved, *end = m_cells + m_size; cell != end; ++cell) {
            const QVariant::Private& d = cell->data_ptr();
            if (d.is_shared || (d.type().flags() & QMetaType::NeedsDestruction)) std::destroy_at(cell);
        }
        m_size = m_moved = 0;
    }
    // Moves `count` cells from `first` on byte for byte to `to`, whose cells must hold nothing;
    // the cells moved count as ended. Cells are moved in order, from the first of the batch on.
    void MoveOut(std::size_t first, std::size_t count, QVariant* to)
    {
        std::memcpy(static_cast<void*>(to), static_cast<const void*>(m_cells + first), count * sizeof(QVariant));
        m_moved = first + count;
    }
    // A null cell.
    void AddNull() { std::construct_at(Next()); }
    // A cell of a type the variant holds in its own storage.
    template <class T>
    void Add(T value)
    {
        static_assert(QVariant::Private::CanUseInternalSpace<T>);
        QVariant::Private& d = std::construct_at(Next())->data_ptr();
        d = QVariant::Private(QMetaType::fromType<T>());
        ::new (static_cast<void*>(&d.data.data)) T(std::move(value));
    }
    void Add(QVariant&& value) { std::construct_at(Next(), std::move(value)); }

private:
    QVariant* Next()
    {
        if (m_size == m_capacity) [[unlikely]] Grow();
        return m_cells + m_size++;
    }
    [[gnu::noinline]] void Grow() { reserve(std::max<std::size_t>(64, m_capacity * 2)); }
    QVariant* m_cells = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_moved = 0;  // cells moved out, from the first on
};

// The cell's text: an ASCII text (the common case) is widened directly, which costs less than
// decoding it.
QString SqliteText(sqlite3_value* v)
{
    // The pointer first, then the size, as the engine asks.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int size = sqlite3_value_bytes(v);
    unsigned char high = 0;
    for (int i = 0; i < size; ++i) high |= static_cast<unsigned char>(data[i]);
    return high < 0x80 ? QString::fromLatin1(data, size) : QString::fromUtf8(data, size);
}

// The rows of an SQLite statement read straight from the engine in batches, each cell converted
// once into the form the store keeps (Qt's query first makes a variant of every cell in a cache of
// its own). Between batches the statement is reset, so the reading holds no lock on the file while
// the caller has the rows: another connection or program may write at any time. Values bind as
// Qt's driver binds them.
class TSqliteCursor final : public TDatabase::TReading {
public:
    // `columns` describe the statement's columns from `skip` on; the first `skip` columns are
    // integers (the rowid).
    TSqliteCursor(TDatabase& db, const QString& text, const QVariantList& binds, const std::vector<TColumnInfo>& columns,
                  int skip, TSqliteResume resume)
        : m_columns(columns), m_skip(skip), m_binds(binds), m_resume(std::move(resume))
    {
        for (const TColumnInfo& c : m_columns) m_storedTypes.push_back(StorageType(c.DataType));
        const QVariant handle = db.Connection().driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            throw EDatabaseError(QStringLiteral("Cannot open the query: the connection is not an SQLite one"));
        m_connection = *static_cast<sqlite3* const*>(handle.constData());
        m_statement = Prepare(text);
        if (sqlite3_column_count(m_statement.get()) == 0) throw EDatabaseError(QStringLiteral("The statement returns no rows"));
        BindAll(m_statement.get(), 0);
        for (qsizetype k = 0; k < m_resume.StartAfter.size(); ++k)
            if (Bind(m_statement.get(), int(m_binds.size() + k + 1), m_resume.StartAfter[k]) != SQLITE_OK)
                Fail(QStringLiteral("Cannot open the query"));
        // The first batch is read at once, so that a statement that cannot run fails here, before
        // the store lets go of the rows it holds.
        ReadBatch();
        m_db = &db;
        db.AddReading(this);
    }
    TSqliteCursor(const TSqliteCursor&) = delete;
    TSqliteCursor& operator=(const TSqliteCursor&) = delete;
    ~TSqliteCursor()
    {
        if (m_db) m_db->RemoveReading(this);
    }

    void End() override
    {
        m_statement.reset();
        m_resumeStatement.reset();
        m_key.clear();
        m_cells.clear();
        m_error.clear();
        m_done = true;
        m_db = nullptr;
    }

    // The next row; false after the last one. A failing engine raises EDatabaseError.
    bool Next()
    {
        if (m_next >= m_cells.size()) {
            if (!m_error.isEmpty()) throw EDatabaseError(QStringLiteral("Cannot read the rows: %1").arg(m_error));
            if (m_done || !m_db) return false;
            ReadBatch();
            if (m_cells.empty()) return false;
        }
        m_at = m_next;
        m_next += Stride();
        return true;
    }

    // Batches of at most this many rows (0: as large as the way of resuming allows), for a reader
    // that holds only a window of rows itself.
    void LimitBatches(size_t rows) { m_largestBatch = rows; }

    qint64 Int64(int column) const { return m_cells[m_at + size_t(column)].toLongLong(); }
    // Handed over without a copy: the caller's cell takes it straight from the batch.
    QVariant&& Cell(int column, const TColumnInfo&) { return std::move(m_cells[m_at + size_t(column)]); }
    // Whether a row of the batch is in hand; if so the next row's cells (the skipped columns
    // first) are moved to `to`, whose cells must hold nothing.
    bool HasRowInHand() const { return m_next < m_cells.size(); }
    void TakeRow(QVariant* to)
    {
        m_at = m_next;
        m_next += Stride();
        m_cells.MoveOut(m_at, Stride(), to);
    }

private:
    using TStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    using TValue = std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>;
    // Batches grow from a window's worth, so that opening reads little and a long walk resumes
    // seldom; passing over rows again costs more than seeking a key, so those batches grow further.
    static constexpr size_t kFirstBatch = 64;
    static constexpr size_t kLargestKeyBatch = 4096;
    static constexpr size_t kLargestSkipBatch = 32768;

    size_t Stride() const { return size_t(m_skip) + m_columns.size(); }

    TStatement Prepare(const QString& text) const
    {
        const QByteArray sql = text.toUtf8();
        sqlite3_stmt* statement = nullptr;
        const int prepared = sqlite3_prepare_v2(m_connection, sql.constData(), int(sql.size()), &statement, nullptr);
        TStatement owned(statement, sqlite3_finalize);
        if (prepared != SQLITE_OK) Fail(QStringLiteral("Cannot prepare the query"));
        if (!statement) throw EDatabaseError(QStringLiteral("The statement returns no rows"));
        return owned;
    }

    void BindAll(sqlite3_stmt* s, int first) const
    {
        for (int i = 0; i < int(m_binds.size()); ++i)
            if (Bind(s, first + i + 1, m_binds[i]) != SQLITE_OK) Fail(QStringLiteral("Cannot open the query"));
    }

    // Reads the next batch into m_cells and resets the statement, which lets go of the file.
    void ReadBatch()
    {
        m_cells.clear();
        m_at = m_next = 0;
        sqlite3_stmt* s = m_statement.get();
        if (m_read > 0) {
            if (!m_resume.AfterKey.isEmpty() && !m_key.empty()) {
                if (!m_resumeStatement) {
                    m_resumeStatement = Prepare(m_resume.AfterKey);
                    BindAll(m_resumeStatement.get(), 0);
                }
                s = m_resumeStatement.get();
                for (size_t k = 0; k < m_key.size(); ++k)
                    if (sqlite3_bind_value(s, int(m_binds.size() + k + 1), m_key[k].get()) != SQLITE_OK)
                        Fail(QStringLiteral("Cannot read the rows"));
            } else {
                for (size_t passed = 0; passed < m_read; ++passed)
                    if (!Step(s)) return Finish(s);
            }
        }
        const size_t stride = Stride();
        size_t largest = !m_resume.AfterKey.isEmpty() ? kLargestKeyBatch
                         : m_resume.KeepsEveryRow   ? std::numeric_limits<size_t>::max()
                                                    : kLargestSkipBatch;
        if (m_largestBatch > 0) largest = std::min(largest, m_largestBatch);
        const size_t batch = m_read == 0 && m_resume.FirstBatch > 0 ? std::min(m_resume.FirstBatch, kLargestKeyBatch)
                                                                     : std::clamp(m_read, kFirstBatch, largest);
        m_cells.reserve(batch * stride);
        size_t rows = 0;
        bool sorted = false;
        while (rows < batch || sorted) {
            if (rows > 0) {
                // A row the engine fails to make is an error when the caller reaches it.
                const int step = sqlite3_step(s);
                if (step == SQLITE_DONE) return Finish(s);
                if (step != SQLITE_ROW) {
                    m_error = QString::fromUtf8(sqlite3_errmsg(m_connection));
                    return Finish(s);
                }
            } else if (!Step(s)) {
                return Finish(s);
            }
            // A sorted statement has every row in hand already: running it again would sort again.
            if (rows == 0 && m_read == 0) sorted = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_SORT, 0) > 0;
            for (int c = 0; c < m_skip; ++c) m_cells.Add(qlonglong(sqlite3_column_int64(s, c)));
            for (size_t c = 0; c < m_columns.size(); ++c) AppendCell(s, m_skip + int(c), m_columns[c], m_storedTypes[c]);
            ++rows;
        }
        m_read += rows;
        // The last row's key, for the next batch; a key with a null cannot be resumed after.
        m_key.clear();
        for (int c : m_resume.KeyColumns) {
            if (sqlite3_column_type(s, c) == SQLITE_NULL) {
                m_key.clear();
                break;
            }
            m_key.emplace_back(sqlite3_value_dup(sqlite3_column_value(s, c)), sqlite3_value_free);
        }
        sqlite3_reset(s);
    }

    void Finish(sqlite3_stmt* s)
    {
        m_done = true;
        sqlite3_reset(s);
    }

    // Steps once: true on a row, false at the end.
    bool Step(sqlite3_stmt* s)
    {
        const int step = sqlite3_step(s);
        if (step == SQLITE_ROW) return true;
        if (step == SQLITE_DONE) return false;
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection));
        sqlite3_reset(s);
        m_done = true;
        throw EDatabaseError(QStringLiteral("Cannot read the rows: %1").arg(message));
    }

    // The cell made in place at the end of the batch. The engine's value of the column is taken
    // once and read without the statement's calls, each of which locks the connection again.
    void AppendCell(sqlite3_stmt* s, int column, const TColumnInfo& c, QMetaType::Type stored)
    {
        sqlite3_value* v = sqlite3_column_value(s, column);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: m_cells.AddNull(); return;
        case SQLITE_INTEGER: {
            const qint64 i = sqlite3_value_int64(v);
            if (stored == QMetaType::Int && i >= INT32_MIN && i <= INT32_MAX)
                m_cells.Add(int(i));
            else if (stored == QMetaType::LongLong)
                m_cells.Add(qlonglong(i));
            else
                m_cells.Add(FromSql(QVariant(qlonglong(i)), c));
            return;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            if (stored == QMetaType::Double)
                m_cells.Add(d);
            else
                m_cells.Add(FromSql(QVariant(d), c));
            return;
        }
        case SQLITE_BLOB: {
            // The pointer first, then the size, as the engine asks.
            const auto* data = static_cast<const char*>(sqlite3_value_blob(v));
            QVariant bytes(QByteArray(data, sqlite3_value_bytes(v)));
            m_cells.Add(stored == QMetaType::QByteArray ? std::move(bytes) : FromSql(std::move(bytes), c));
            return;
        }
        default: {
            QString text = SqliteText(v);
            if (stored == QMetaType::QString)
                m_cells.Add(std::move(text));
            else
                m_cells.Add(FromSql(QVariant(std::move(text)), c));
            return;
        }
        }
    }

    [[noreturn]] void Fail(const QString& what) const
    {
        throw EDatabaseError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_connection))));
    }

    static int Bind(sqlite3_stmt* s, int index, const QVariant& v)
    {
        if (BindsNull(v)) return sqlite3_bind_null(s, index);
        QString text;
        switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            return sqlite3_bind_blob(s, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Bool: case QMetaType::Int: return sqlite3_bind_int(s, index, v.toInt());
        case QMetaType::UInt: case QMetaType::LongLong: return sqlite3_bind_int64(s, index, v.toLongLong());
        case QMetaType::Double: return sqlite3_bind_double(s, index, v.toDouble());
        case QMetaType::QDateTime: text = v.toDateTime().toString(Qt::ISODateWithMs); break;
        case QMetaType::QTime: text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")); break;
        default: text = v.toString(); break;
        }
        return sqlite3_bind_text16(s, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }

    const std::vector<TColumnInfo> m_columns;
    std::vector<QMetaType::Type> m_storedTypes;  // by column, as StorageType gives them
    const int m_skip;
    const QVariantList m_binds;
    const TSqliteResume m_resume;
    sqlite3* m_connection = nullptr;
    TStatement m_statement{nullptr, sqlite3_finalize};
    TStatement m_resumeStatement{nullptr, sqlite3_finalize};
    std::vector<TValue> m_key;     // of the last row read
    TCellBatch m_cells;  // the batch in hand, row after row
    size_t m_at = 0;                // the current row's first cell
    size_t m_next = 0;              // the next row's first cell
    size_t m_read = 0;              // rows read by the batches so far
    size_t m_largestBatch = 0;
    bool m_done = false;
    QString m_error;  // of the engine, met after the rows in hand
    TDatabase* m_db = nullptr;  // while registered with it
};

class TSqlRowStore : public TCachedRowStore {
public:
    // A table: keys are its primary key, or SQLite's rowid.
    TSqlRowStore(TDatabase& db, const QString& table, const QStringList& order)
        : m_db(db), m_table(table), m_order(order)
    {
    }
    // A query: `params` are read at every run; its rows are written by the statements of `writes`
    // and identified by the values of the `keys` columns.
    TSqlRowStore(TDatabase& db, const QString& sql, const TParams* params, const TQueryWrites* writes, bool uni,
                 const QStringList& keys)
        : m_db(db), m_sql(sql), m_params(params), m_writes(writes), m_keys(keys)
    {
        SetUniDirectional(uni);
    }

    bool CanModify() const override
    {
        if (m_table.isEmpty())
            return m_writes && !(m_writes->Insert.isEmpty() && m_writes->Modify.isEmpty() && m_writes->Delete.isEmpty());
        return !m_keys.isEmpty() || m_rowid;
    }

protected:
    std::vector<TColumnInfo> ReadColumns() override
    {
        const QString driver = m_db.DriverName();
        QSqlQuery q(m_db.Connection());
        if (!m_table.isEmpty()) {
            const QSqlIndex pk = m_db.Connection().primaryIndex(m_table);
            for (int i = 0; i < pk.count(); ++i) m_keys << pk.fieldName(i);
            m_rowid = m_keys.isEmpty() && driver == u"QSQLITE";
            if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(SqlName(m_table))))
                SqlFail(QStringLiteral("Cannot open table '%1'").arg(m_table), q.lastError());
            auto cols = ColumnsOf(q, driver, 0);
            if (driver == u"QIBASE") ApplyFirebirdDeclaredTypes(cols);
            const QSqlRecord declared = m_db.Connection().record(m_table);
            for (TColumnInfo& c : cols) {
                const int i = declared.indexOf(c.Name);
                if (i >= 0 && declared.field(i).requiredStatus() == QSqlField::Required) c.Required = true;
            }
            for (const QString& k : m_keys) {
                for (int i = 0; i < int(cols.size()); ++i)
                    if (cols[size_t(i)].Name.compare(k, Qt::CaseInsensitive) == 0) m_keyColumns.push_back(i);
            }
            // An SQLite integer primary key is the rowid: the store fills it when it is left empty.
            if (driver == u"QSQLITE" && m_keyColumns.size() == 1 && cols[size_t(m_keyColumns[0])].DataType == ftInteger)
                cols[size_t(m_keyColumns[0])].Required = false;
            m_columns = cols;
            return cols;
        }
        PrepareQuery(q, TFilterExpression(), TFilterExpression());
        auto cols = ColumnsOf(q, driver, 0);
        for (const QString& k : m_keys) {
            const auto found = std::find_if(cols.begin(), cols.end(), [&](const TColumnInfo& c) {
                return c.Name.compare(k, Qt::CaseInsensitive) == 0;
            });
            if (found == cols.end()) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(k));
            m_keyColumns.push_back(int(found - cols.begin()));
        }
        m_columns = cols;
        return cols;
    }

    void StartRows(const TFilterExpression& filter, const TFilterExpression& range) override
    {
        StartReading(filter, range, {});
    }

    void SetWindow(int rows) override
    {
        TCachedRowStore::SetWindow(rows);
        if (m_cursor) m_cursor->LimitBatches(Windowed() ? kWindowBatch : 0);
    }

    bool CanReadFrom() const override
    {
        return m_db.DriverName() == u"QSQLITE" && InKeyOrder();
    }

    void StartRowsAt(const TFilterExpression& filter, const TFilterExpression& range, int64_t pos, const TRowNear& near) override
    {
        const size_t rows = size_t(std::max<int64_t>(near.Rows, 0));
        if (pos <= 0) return StartReading(filter, range, {}, rows);
        if (near.Pos == pos - 1) return StartReading(filter, range, KeyValues(near.Id), rows);
        // The key of the row before, found by the engine, which passes over rows without making
        // them: from the first row, from the last, or from the row near it, whichever is closest.
        TSelect keys = Select(filter, range, TKeyPart::None, TSelectKind::Keys);
        int64_t offset = pos - 1;
        if (near.Count > 0 && near.Count - pos < offset) {
            keys = Select(filter, range, TKeyPart::None, TSelectKind::KeysDescending);
            offset = near.Count - pos;
        }
        if (near.Pos >= 0 && std::abs(near.Pos - pos) < offset) {
            const bool before = near.Pos >= pos;
            keys = Select(filter, range, before ? TKeyPart::Before : TKeyPart::After,
                          before ? TSelectKind::KeysDescending : TSelectKind::Keys);
            keys.Binds << KeyValues(near.Id);
            offset = before ? near.Pos - pos : pos - near.Pos - 2;
        }
        QSqlQuery q(m_db.Connection());
        q.setForwardOnly(true);
        keys.Binds << qlonglong(offset);
        if (!q.prepare(keys.Text + QStringLiteral(" LIMIT 1 OFFSET ?"))) SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        BindAll(q, keys.Binds);
        if (!q.exec()) SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        if (!q.next()) {
            // Fewer rows than that: a reading with none.
            m_query.reset();
            m_cursor.reset();
            m_equalRows.clear();
            return;
        }
        QVariantList after;
        for (int i = 0; i < q.record().count(); ++i) after << q.value(i);
        StartReading(filter, range, after, rows);
    }

    int64_t FindRow(const TFilterExpression& filter, const TFilterExpression& range, int column, const QVariant& value) override
    {
        // Integers compare in the engine as they do here; other values keep the store's own
        // comparison (collations, dates kept as texts).
        const QMetaType::Type type = StorageType(m_columns[size_t(column)].DataType);
        if (type != QMetaType::Int && type != QMetaType::LongLong) return TCachedRowStore::FindRow(filter, range, column, value);
        const TFilterExpression equal = TFilterExpression::Equalities({column}, {value}, FilterColumns());
        const TSelect keys = Select(filter, range, TKeyPart::None, TSelectKind::Keys, &equal);
        QSqlQuery q(m_db.Connection());
        q.setForwardOnly(true);
        if (!q.prepare(keys.Text + QStringLiteral(" LIMIT 1"))) SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        BindAll(q, keys.Binds);
        if (!q.exec()) SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        if (!q.next()) return -1;
        QVariantList key;
        for (int i = 0; i < q.record().count(); ++i) key << q.value(i);
        return CountWhere(Select(filter, range, TKeyPart::Before, TSelectKind::Count), key);
    }

    int64_t CountRows(const TFilterExpression& filter, const TFilterExpression& range) override
    {
        return CountWhere(Select(filter, range, TKeyPart::None, TSelectKind::Count), {});
    }

    int64_t PositionOfRow(const TFilterExpression& filter, const TFilterExpression& range, const QVariant& id) override
    {
        const QVariantList key = KeyValues(id);
        if (CountWhere(Select(filter, range, TKeyPart::At, TSelectKind::Count), key) == 0) return -1;
        return CountWhere(Select(filter, range, TKeyPart::Before, TSelectKind::Count), key);
    }

    // Starts a reading, after the row with the key values `after` when there are some; `rows` are
    // wanted at once (0: unknown).
    void StartReading(const TFilterExpression& filter, const TFilterExpression& range, const QVariantList& after, size_t rows = 0)
    {
        // The old reading stays until the new one has started.
        if (m_db.DriverName() == u"QSQLITE") {
            TSqliteResume resume;
            resume.KeepsEveryRow = !IsUniDirectional();
            if (InKeyOrder()) {
                // Rows come in the order of their key: a batch goes on after the last key read.
                resume.AfterKey = Select(filter, range, TKeyPart::After).Text;
                resume.KeyColumns = m_rowid ? std::vector<int>{0} : m_keyColumns;
                resume.StartAfter = after;
                resume.FirstBatch = rows;
            }
            const TSelect select = Select(filter, range, after.isEmpty() ? TKeyPart::None : TKeyPart::After);
            auto cursor = std::make_unique<TSqliteCursor>(m_db, select.Text, select.Binds, m_columns, m_rowid ? 1 : 0,
                                                          std::move(resume));
            cursor->LimitBatches(Windowed() ? kWindowBatch : 0);
            m_query.reset();
            m_cursor = std::move(cursor);
        } else {
            auto query = std::make_unique<QSqlQuery>(m_db.Connection());
            query->setForwardOnly(true);
            PrepareQuery(*query, filter, range);
            m_cursor.reset();
            m_query = std::move(query);
        }
        m_equalRows.clear();
    }

    bool NextRow(QVariant& id, std::span<QVariant> values) override
    {
        bool more = false;
        if (m_cursor) {
            more = ReadRow(*m_cursor, m_equalRows, id, values);
        } else if (m_query) {
            TQtRows rows{*m_query};
            more = ReadRow(rows, m_equalRows, id, values);
        }
        if (!more) {
            m_query.reset();
            m_cursor.reset();
        }
        return more;
    }

    size_t TakeRowsInHand(size_t most) override
    {
        // Rows identified by the rowid (the row's first cell, as the store keeps it) or by one
        // key column; others go row by row.
        if (!m_cursor || (!m_rowid && m_keyColumns.size() != 1)) return 0;
        size_t taken = 0;
        for (; taken < most && m_cursor->HasRowInHand(); ++taken) {
            QVariant* row = AppendRow();
            if (m_rowid) {
                m_cursor->TakeRow(row);
            } else {
                m_cursor->TakeRow(row + 1);
                row[0] = row[1 + size_t(m_keyColumns[0])];
            }
        }
        return taken;
    }

    bool RowExists(const QVariant& id) override
    {
        if (m_keyColumns.empty() && !m_rowid) {
            // Nothing but the row itself identifies it: it exists when a new reading still has it.
            QSqlQuery q(m_db.Connection());
            q.setForwardOnly(true);
            PrepareQuery(q, TFilterExpression(), TFilterExpression());
            QHash<QByteArray, int> equalRows;
            QVariant rowId;
            TRowValues values(m_columns.size());
            TQtRows rows{q};
            while (ReadRow(rows, equalRows, rowId, values))
                if (rowId == id) return true;
            return false;
        }
        if (m_table.isEmpty()) {
            QSqlQuery q(m_db.Connection());
            q.setForwardOnly(true);
            const QVariantList key = m_keyColumns.size() == 1 ? QVariantList{id} : id.toList();
            PrepareQuery(q, TFilterExpression::Equalities(m_keyColumns, key, FilterColumns()), TFilterExpression());
            return q.next();
        }
        QSqlQuery q(m_db.Connection());
        if (!q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(SqlName(m_table), KeyCondition())))
            SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        BindAll(q, KeyValues(id));
        if (!q.exec()) SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        return q.next();
    }

    QVariant WriteInsert(TRowValues& values, const QVariant&) override
    {
        if (m_table.isEmpty()) {
            RunWrite(QueryWrite(&TQueryWrites::Insert), values, TRowValues(values.size()), false);
            return RowId(m_equalRows, values);
        }
        CheckWritable();
        QStringList names, marks;
        QVariantList binds;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (values[i].isNull()) continue;
            names << SqlName(m_columns[i].Name);
            marks << Mark(m_columns[i]);
            binds << ToSql(values[i], m_columns[i], m_db.DriverName());
        }
        QSqlQuery q(m_db.Connection());
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SqlName(m_table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlName(m_table), names.join(u", "), marks.join(u", "));
        if (!q.prepare(sql)) SqlFail(QStringLiteral("Cannot insert into '%1'").arg(m_table), q.lastError());
        BindAll(q, binds);
        if (!q.exec()) SqlFail(QStringLiteral("Cannot insert into '%1'").arg(m_table), q.lastError());
        QVariant id;
        if (m_rowid) {
            id = q.lastInsertId().toLongLong();
        } else {
            if (m_keyColumns.size() == 1 && values[size_t(m_keyColumns[0])].isNull() && q.lastInsertId().isValid())
                values[size_t(m_keyColumns[0])] = FromSql(q.lastInsertId(), m_columns[size_t(m_keyColumns[0])]);
            id = KeyOf(values);
        }
        ReadBack(id, values);
        return id;
    }

    QVariant WriteUpdate(const QVariant& id, const TRowValues& old, TRowValues& values) override
    {
        if (m_table.isEmpty()) {
            RunWrite(QueryWrite(&TQueryWrites::Modify), values, old, true);
            return RowId(m_equalRows, values);
        }
        CheckWritable();
        QStringList sets;
        QVariantList binds;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (old[i].isNull() == values[i].isNull() && old[i] == values[i]) continue;
            sets << QStringLiteral("%1 = %2").arg(SqlName(m_columns[i].Name), Mark(m_columns[i]));
            binds << ToSql(values[i], m_columns[i], m_db.DriverName());
        }
        if (sets.isEmpty()) return id;
        QSqlQuery q(m_db.Connection());
        if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(SqlName(m_table), sets.join(u", "), KeyCondition())))
            SqlFail(QStringLiteral("Cannot update '%1'").arg(m_table), q.lastError());
        BindAll(q, binds);
        BindAll(q, KeyValues(id));
        if (!q.exec()) SqlFail(QStringLiteral("Cannot update '%1'").arg(m_table), q.lastError());
        if (q.numRowsAffected() == 0) throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
        const QVariant newId = m_rowid ? id : KeyOf(values);
        ReadBack(newId, values);
        return newId;
    }

    void WriteDelete(const QVariant& id, const TRowValues& old) override
    {
        if (m_table.isEmpty()) {
            RunWrite(QueryWrite(&TQueryWrites::Delete), old, old, true);
            return;
        }
        CheckWritable();
        QSqlQuery q(m_db.Connection());
        if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlName(m_table), KeyCondition())))
            SqlFail(QStringLiteral("Cannot delete from '%1'").arg(m_table), q.lastError());
        BindAll(q, KeyValues(id));
        if (!q.exec()) SqlFail(QStringLiteral("Cannot delete from '%1'").arg(m_table), q.lastError());
        if (q.numRowsAffected() == 0) throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
    }

private:
    // The next row of a reading and its id: the rowid, the key's values, or, when nothing else
    // identifies the row, its values and how many equal rows came before it in the reading (stable
    // across readings as long as the rows are).
    template <class Rows>
    bool ReadRow(Rows& rows, QHash<QByteArray, int>& equalRows, QVariant& id, std::span<QVariant> values) const
    {
        if (!rows.Next()) return false;
        const int skip = m_rowid ? 1 : 0;
        // Swapped in: the row's cells are null, and a swap leaves no variant to end here.
        for (size_t i = 0; i < m_columns.size(); ++i) values[i].swap(Lvalue(rows.Cell(int(i) + skip, m_columns[i])));
        id = m_rowid ? QVariant(rows.Int64(0)) : RowId(equalRows, values);
        return true;
    }

    QVariant RowId(QHash<QByteArray, int>& equalRows, TRowView values) const
    {
        if (!m_keyColumns.empty()) return KeyOf(values);
        QVariantList cells(values.begin(), values.end());
        QByteArray content;
        QDataStream stream(&content, QIODevice::WriteOnly);
        stream << cells;
        cells << equalRows[content]++;
        return cells;
    }

    // Firebird tells a text blob from a binary one only in its system tables.
    void ApplyFirebirdDeclaredTypes(std::vector<TColumnInfo>& cols)
    {
        QSqlQuery q(m_db.Connection());
        q.prepare(QStringLiteral(
            "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_PRECISION, "
            "f.RDB$FIELD_SCALE, f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = ?"));
        q.addBindValue(m_table.toUpper());
        if (!q.exec()) return;
        while (q.next()) {
            const QString name = q.value(0).toString();
            const int type = q.value(1).toInt(), sub = q.value(2).toInt();
            const int precision = q.value(3).toInt(), scale = -q.value(4).toInt(), chars = q.value(5).toInt();
            QString declared;
            switch (type) {
            case 7: case 8: case 16:
                if (scale > 0 || sub > 0)
                    declared = QStringLiteral("NUMERIC(%1,%2)").arg(precision > 0 ? precision : 18).arg(scale);
                else declared = type == 7 ? QStringLiteral("SMALLINT") : type == 8 ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
                break;
            case 10: case 27: declared = QStringLiteral("DOUBLE PRECISION"); break;
            case 12: declared = QStringLiteral("DATE"); break;
            case 13: declared = QStringLiteral("TIME"); break;
            case 35: declared = QStringLiteral("TIMESTAMP"); break;
            case 14: declared = QStringLiteral("CHAR(%1)").arg(chars); break;
            case 37: declared = QStringLiteral("VARCHAR(%1)").arg(chars); break;
            case 261: declared = sub == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB"); break;
            case 23: declared = QStringLiteral("BOOLEAN"); break;
            default: continue;
            }
            const TDeclaredType t = DeclaredFieldType(declared);
            for (TColumnInfo& c : cols) {
                if (c.Name != name || t.DataType == ftUnknown) continue;
                c.DataType = t.DataType;
                c.Size = t.Size;
                c.Precision = t.Precision;
            }
        }
    }

    // The query's statement for a change; none makes the change refused.
    const QString& QueryWrite(QString TQueryWrites::*statement) const
    {
        if (!m_writes || (m_writes->*statement).isEmpty())
            throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
        return m_writes->*statement;
    }

    // Runs a query's write: :NAME binds the field's new value, :OLD_NAME its old one, any other name
    // the query's parameter. A change of an existing row that reaches none fails.
    void RunWrite(const QString& sql, const TRowValues& values, const TRowValues& old, bool existingRow)
    {
        const auto column = [this](QStringView name) {
            for (size_t i = 0; i < m_columns.size(); ++i)
                if (m_columns[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
            return -1;
        };
        const QString driver = m_db.DriverName();
        const int rows = RunStatement(m_db.Connection(), sql, [&](const QString& name) -> std::optional<QVariant> {
            if (const int i = column(name); i >= 0) return ToSql(values[size_t(i)], m_columns[size_t(i)], driver);
            if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
                if (const int i = column(QStringView(name).mid(4)); i >= 0)
                    return ToSql(old[size_t(i)], m_columns[size_t(i)], driver);
            return ParamValue(m_params, name);
        });
        if (existingRow && rows == 0) throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
    }

    void CheckWritable() const
    {
        if (m_keys.isEmpty() && !m_rowid)
            throw EDatabaseError(QStringLiteral("Table '%1' has no primary key").arg(m_table));
    }

    QVariant KeyOf(TRowView values) const
    {
        if (m_keyColumns.size() == 1) return values[size_t(m_keyColumns[0])];
        QVariantList key;
        for (int c : m_keyColumns) key << values[size_t(c)];
        return key;
    }

    QVariantList KeyValues(const QVariant& id) const
    {
        if (m_rowid || m_keyColumns.size() == 1) {
            if (m_rowid) return {id};
            return {ToSql(id, m_columns[size_t(m_keyColumns[0])], m_db.DriverName())};
        }
        QVariantList out;
        const QVariantList parts = id.toList();
        for (size_t i = 0; i < m_keyColumns.size(); ++i)
            out << ToSql(parts.value(qsizetype(i)), m_columns[size_t(m_keyColumns[i])], m_db.DriverName());
        return out;
    }

    QString KeyCondition() const
    {
        if (m_rowid) return QStringLiteral("rowid = ?");
        QStringList parts;
        for (int c : m_keyColumns) parts << QStringLiteral("%1 = ?").arg(SqlName(m_columns[size_t(c)].Name));
        return parts.join(QStringLiteral(" AND "));
    }

    // Re-reads a written row, so defaults and generated values show.
    void ReadBack(const QVariant& id, TRowValues& values)
    {
        QSqlQuery q(m_db.Connection());
        if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(SelectList(), SqlName(m_table), KeyCondition())))
            SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        BindAll(q, KeyValues(id));
        if (!q.exec() || !q.next()) return;
        for (size_t i = 0; i < m_columns.size(); ++i) values[i] = FromSql(q.value(int(i)), m_columns[i]);
    }

    // The statement that reads the rows, and the values it binds in order.
    struct TSelect {
        QString Text;
        QVariantList Binds;
    };
    // While the store holds a window: rows read ahead of it at once.
    static constexpr size_t kWindowBatch = 512;

    // A table read in the order of its key.
    bool InKeyOrder() const { return !m_table.isEmpty() && m_order.isEmpty() && (m_rowid || !m_keyColumns.empty()); }

    // The rows after, before or at the key bound last (a table in the order of its key).
    enum class TKeyPart { None, After, Before, At };
    // The rows, their count, or only their keys.
    enum class TSelectKind { Rows, Count, Keys, KeysDescending };

    // The count a statement of Select answers, with the key values bound after its own.
    int64_t CountWhere(const TSelect& select, const QVariantList& key)
    {
        QSqlQuery q(m_db.Connection());
        q.setForwardOnly(true);
        if (!q.prepare(select.Text)) SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        BindAll(q, select.Binds);
        BindAll(q, key);
        if (!q.exec() || !q.next()) SqlFail(QStringLiteral("Cannot read table '%1'").arg(m_table), q.lastError());
        return q.value(0).toLongLong();
    }

    // `also` is a condition more, bound after the others.
    TSelect Select(const TFilterExpression& filter, const TFilterExpression& range, TKeyPart keyPart = TKeyPart::None,
                   TSelectKind kind = TSelectKind::Rows, const TFilterExpression* also = nullptr) const
    {
        QStringList conditions;
        QVariantList binds;
        for (const TFilterExpression* e : {&filter, &range, also}) {
            if (!e || e->IsEmpty()) continue;
            const TFilterExpression::Sql sql = e->ToSql();
            conditions << sql.Text;
            for (const QVariant& v : sql.Values) binds << ToSqlLiteral(v);
        }
        QStringList keyNames;
        if (m_rowid) keyNames << QStringLiteral("rowid");
        for (const QString& k : m_keys) keyNames << SqlName(k);
        if (keyPart != TKeyPart::None) {
            QStringList marks;
            for (qsizetype i = 0; i < keyNames.size(); ++i) marks << QStringLiteral("?");
            const QString op = keyPart == TKeyPart::After ? QStringLiteral(">") : keyPart == TKeyPart::Before ? QStringLiteral("<") : QStringLiteral("=");
            conditions << (keyNames.size() == 1 ? QStringLiteral("%1 %2 ?").arg(keyNames[0], op)
                                                 : QStringLiteral("(%1) %2 (%3)").arg(keyNames.join(u", "), op, marks.join(u", ")));
        }
        const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        QString text;
        QVariantList all;
        if (!m_table.isEmpty()) {
            QStringList order;
            for (const QString& f : m_order) order << SqlName(f);
            if (order.isEmpty()) {
                if (m_rowid) order << QStringLiteral("rowid");
                for (const QString& k : m_keys) order << SqlName(k);
            }
            if (kind == TSelectKind::Count) return {QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(SqlName(m_table), where), binds};
            const bool keysOnly = kind == TSelectKind::Keys || kind == TSelectKind::KeysDescending;
            const QString columns = keysOnly ? keyNames.join(u", ") : (m_rowid ? QStringLiteral("rowid, ") : QString()) + SelectList();
            text = QStringLiteral("SELECT %1 FROM %2%3").arg(columns, SqlName(m_table), where);
            if (kind == TSelectKind::KeysDescending)
                for (QString& o : order) o += QStringLiteral(" DESC");
            if (!order.isEmpty()) text += QStringLiteral(" ORDER BY ") + order.join(u", ");
            all = binds;
        } else {
            const QString body = BindNames(m_sql, [this](const QString& n) { return ParamValue(m_params, n); }, all);
            text = conditions.isEmpty() ? body : QStringLiteral("SELECT * FROM (%1) q%2").arg(body, where);
            all << binds;
        }
        return {text, all};
    }

    void PrepareQuery(QSqlQuery& q, const TFilterExpression& filter, const TFilterExpression& range)
    {
        const TSelect select = Select(filter, range);
        if (!q.prepare(select.Text)) SqlFail(QStringLiteral("Cannot prepare the query"), q.lastError());
        BindAll(q, select.Binds);
        if (!q.exec()) SqlFail(QStringLiteral("Cannot open the query"), q.lastError());
        if (!q.isSelect()) throw EDatabaseError(QStringLiteral("The statement returns no rows"));
    }

    // Qt's Firebird driver reads and binds scaled numbers through a double: decimal columns travel
    // as their exact text, which the engine converts itself.
    bool DecimalsAsText(const TColumnInfo& c) const
    {
        return StorageType(c.DataType) == DecimalStorageType() && m_db.DriverName() == u"QIBASE";
    }
    QString SelectList() const
    {
        if (std::none_of(m_columns.begin(), m_columns.end(), [this](const TColumnInfo& c) { return DecimalsAsText(c); }))
            return QStringLiteral("*");
        QStringList list;
        for (const TColumnInfo& c : m_columns)
            list << (DecimalsAsText(c) ? QStringLiteral("CAST(%1 AS VARCHAR(70)) AS %1").arg(SqlName(c.Name)) : SqlName(c.Name));
        return list.join(u", ");
    }
    QString Mark(const TColumnInfo& c) const
    {
        return DecimalsAsText(c) ? QStringLiteral("CAST(? AS VARCHAR(70))") : QStringLiteral("?");
    }

    QVariant ToSqlLiteral(const QVariant& v) const
    {
        TColumnInfo c;
        c.DataType = TypeOfValue(v.typeId());
        return ToSql(v, c, m_db.DriverName());
    }

    TDatabase& m_db;
    QString m_table, m_sql;
    QStringList m_order;
    const TParams* m_params = nullptr;
    const TQueryWrites* m_writes = nullptr;
    QStringList m_keys;
    std::vector<int> m_keyColumns;
    bool m_rowid = false;
    std::vector<TColumnInfo> m_columns;
    std::unique_ptr<QSqlQuery> m_query;  // the reading under way: Qt's query, or with SQLite a cursor
    std::unique_ptr<TSqliteCursor> m_cursor;
    QHash<QByteArray, int> m_equalRows;  // of the reading under way, for rows identified by their values
};

}  // namespace

// ---- declared types ----------------------------------------------------------------------------

TDeclaredType DeclaredFieldType(const QString& declared)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Z_ 0-9]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*([A-Z_ 0-9]*)$"));
    const QString text = declared.trimmed().toUpper();
    const auto m = form.match(text);
    if (text.isEmpty() || !m.hasMatch()) return {};
    const QString base = (m.captured(1) + u' ' + m.captured(4)).simplified();
    const int a = m.captured(2).toInt(), b = m.captured(3).toInt();
    const bool hasSize = !m.captured(2).isEmpty();
    struct Row {
        const char* name;
        TFieldType type;
    };
    static const Row exact[] = {
        {"SMALLINT", ftSmallint}, {"TINYINT", ftSmallint}, {"INT2", ftSmallint},
        {"INT", ftInteger}, {"INTEGER", ftInteger}, {"MEDIUMINT", ftInteger}, {"INT4", ftInteger},
        {"BIGINT", ftLargeint}, {"INT8", ftLargeint}, {"INT64", ftLargeint},
        {"BOOLEAN", ftBoolean}, {"BOOL", ftBoolean},
        {"REAL", ftFloat}, {"FLOAT", ftFloat}, {"DOUBLE", ftFloat}, {"DOUBLE PRECISION", ftFloat},
        {"MONEY", ftCurrency}, {"CURRENCY", ftCurrency},
        {"DATE", ftDate}, {"TIME", ftTime}, {"DATETIME", ftDateTime}, {"TIMESTAMP", ftTimeStamp},
        {"CHAR", ftFixedChar}, {"CHARACTER", ftFixedChar},
        {"VARCHAR", ftString}, {"CHARACTER VARYING", ftString}, {"VARCHAR2", ftString},
        {"NCHAR", ftWideString}, {"NVARCHAR", ftWideString},
        {"TEXT", ftMemo}, {"CLOB", ftMemo}, {"MEMO", ftMemo}, {"BLOB SUB_TYPE TEXT", ftMemo},
        {"BLOB SUB_TYPE 1", ftMemo}, {"NTEXT", ftWideMemo},
        {"BLOB", ftBlob}, {"BINARY", ftBlob}, {"VARBINARY", ftBlob}, {"BYTEA", ftBlob}, {"BLOB SUB_TYPE 0", ftBlob},
        {"IMAGE", ftGraphic}, {"GRAPHIC", ftGraphic},
        {"NUMERIC", ftBCD}, {"DECIMAL", ftBCD},
    };
    for (const Row& r : exact) {
        if (base != QLatin1String(r.name)) continue;
        TDeclaredType t;
        t.DataType = r.type;
        if (r.type == ftBCD) {
            t.Precision = hasSize ? a : 18;
            t.Size = b;
            if (t.Precision > 18 || t.Size > 4) t.DataType = ftFMTBcd;
        } else if (r.type == ftString || r.type == ftFixedChar || r.type == ftWideString) {
            t.Size = hasSize ? a : (r.type == ftFixedChar ? 1 : 0);
        } else if (r.type == ftMemo && hasSize) {
            t.DataType = ftString;  // TEXT(n) is a bounded text
            t.Size = a;
        }
        return t;
    }
    return {};
}

// ---- TDatabase ---------------------------------------------------------------------------------

TDatabase::TDatabase()
{
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("platform-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

TDatabase::~TDatabase()
{
    Close();
    if (QSqlDatabase::contains(m_connectionName)) QSqlDatabase::removeDatabase(m_connectionName);
}

void TDatabase::SetDriverName(const QString& name)
{
    if (Connected()) throw EDatabaseError(QStringLiteral("Cannot change the driver of a connected database"));
    m_driverName = name;
}

void TDatabase::SetDatabaseName(const QString& name)
{
    if (Connected()) throw EDatabaseError(QStringLiteral("Cannot change the name of a connected database"));
    m_databaseName = name;
}

void TDatabase::SetReadOnly(bool on)
{
    if (Connected()) throw EDatabaseError(QStringLiteral("Cannot change the mode of a connected database"));
    m_readOnly = on;
}

bool TDatabase::Connected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

void TDatabase::Open()
{
    if (Connected()) return;
    if (!QSqlDatabase::isDriverAvailable(m_driverName))
        throw EDatabaseError(QStringLiteral("Database driver '%1' is not available").arg(m_driverName));
    if (QSqlDatabase::contains(m_connectionName)) QSqlDatabase::removeDatabase(m_connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(m_driverName, m_connectionName);
    db.setDatabaseName(m_databaseName);
    db.setUserName(m_userName);
    db.setPassword(m_password);
    if (m_driverName == u"QIBASE") {
        StopFirebirdEngineAtExit();
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
    if (m_driverName == u"QSQLITE" && m_readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) SqlFail(QStringLiteral("Cannot connect to '%1'").arg(m_databaseName), db.lastError());
    if (m_driverName == u"QSQLITE") {
        // LIKE compares letter case as the other engines do; case-insensitive filters fold both sides.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
}

void TDatabase::Close()
{
    for (TReading* reading : std::exchange(m_readings, {})) reading->End();
    if (!QSqlDatabase::contains(m_connectionName)) return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (m_inTransaction) db.rollback();
    m_inTransaction = false;
    db.close();
}

QSqlDatabase TDatabase::Connection() const
{
    if (!Connected()) throw EDatabaseError(QStringLiteral("Database '%1' is not connected").arg(m_databaseName));
    return QSqlDatabase::database(m_connectionName, false);
}

void TDatabase::StartTransaction()
{
    if (m_inTransaction) throw EDatabaseError(QStringLiteral("Transaction is already active"));
    QSqlDatabase db = Connection();
    if (!db.transaction()) SqlFail(QStringLiteral("Cannot start a transaction"), db.lastError());
    m_inTransaction = true;
}

void TDatabase::Commit()
{
    if (!m_inTransaction) throw EDatabaseError(QStringLiteral("Transaction is not active"));
    QSqlDatabase db = Connection();
    if (!db.commit()) SqlFail(QStringLiteral("Cannot commit"), db.lastError());
    m_inTransaction = false;
}

void TDatabase::Rollback()
{
    if (!m_inTransaction) throw EDatabaseError(QStringLiteral("Transaction is not active"));
    QSqlDatabase db = Connection();
    if (!db.rollback()) SqlFail(QStringLiteral("Cannot roll back"), db.lastError());
    m_inTransaction = false;
}

int TDatabase::ExecSQL(const QString& sql, const TParams* params)
{
    return RunStatement(Connection(), sql, [params](const QString& n) { return ParamValue(params, n); });
}

bool TDatabase::FirebirdAvailable()
{
#ifdef QELSIM_HAVE_FIREBIRD
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
#else
    return false;
#endif
}

void TDatabase::CreateFirebirdDatabase(const QString& path, const QString& user)
{
#ifdef QELSIM_HAVE_FIREBIRD
    if (QFileInfo::exists(path)) throw EDatabaseError(QStringLiteral("Database file '%1' already exists").arg(path));
    StopFirebirdEngineAtExit();
    QString quotedPath = path, quotedUser = user;
    quotedPath.replace(u'\'', QStringLiteral("''"));
    quotedUser.replace(u'\'', QStringLiteral("''"));
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                               .arg(quotedPath, quotedUser)
                               .toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
        QString text;
        char buf[512];
        const ISC_STATUS* p = status;
        while (fb_interpret(buf, sizeof buf, &p)) text += QString::fromLocal8Bit(buf) + u' ';
        throw EDatabaseError(QStringLiteral("Cannot create database '%1': %2").arg(path, text.trimmed()));
    }
    isc_detach_database(status, &db);
#else
    throw EDatabaseError(QStringLiteral("Firebird is not available in this build"));
#endif
}

// ---- datasets ----------------------------------------------------------------------------------

void TSQLDataSet::SetDatabase(TDatabase* db)
{
    CheckInactive();
    m_database = db;
}

TDatabase& TSQLDataSet::CheckDatabase() const
{
    if (!m_database) throw EDatabaseError(QStringLiteral("Missing database"));
    m_database->Open();
    return *m_database;
}

TTable::~TTable()
{
    Close();
}

void TTable::SetTableName(const QString& name)
{
    CheckInactive();
    m_tableName = name;
}

std::unique_ptr<TRowStore> TTable::CreateRowStore()
{
    if (m_tableName.isEmpty()) throw EDatabaseError(QStringLiteral("Missing table name"));
    return std::make_unique<TSqlRowStore>(CheckDatabase(), m_tableName, SplitFieldNames(IndexFieldNames()));
}

TQuery::TQuery(TComponent* owner) : TSQLDataSet(owner)
{
    m_params.OnChange = [this] { ParamsChanged(); };
}

TQuery::~TQuery()
{
    Close();
}

void TQuery::SetSQL(const QString& sql)
{
    if (Active()) Close();
    m_sql = sql;
    m_params.ParseSQL(sql, true);
}

void TQuery::SetKeyFields(const QString& names)
{
    CheckInactive();
    m_keyFields = names;
}

void TQuery::SetUniDirectional(bool on)
{
    CheckInactive();
    m_uniDirectional = on;
}

void TQuery::ParamsChanged()
{
    if (Active() && !m_applyingMaster) Requery();
}

std::unique_ptr<TRowStore> TQuery::CreateRowStore()
{
    if (m_sql.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("No SQL statement available"));
    if (TDataSource* master = DataSource(); master && master->DataSet() && master->DataSet()->Active()) {
        // Parameters named like the master's fields take its current values.
        m_applyingMaster = true;
        m_masterParams.clear();
        for (int i = 0; i < m_params.Count(); ++i) {
            if (TField* f = master->DataSet()->FindField(m_params[i].Name())) {
                m_params[i].AssignField(f);
                m_masterParams << m_params[i].Name();
            }
        }
        m_applyingMaster = false;
    }
    return std::make_unique<TSqlRowStore>(CheckDatabase(), m_sql, &m_params, &m_writes, m_uniDirectional,
                                          SplitFieldNames(m_keyFields));
}

void TQuery::MasterChanged()
{
    TDataSource* master = DataSource();
    if (!master || !master->DataSet()) return;
    TDataSet* ds = master->DataSet();
    bool changed = false;
    {
        // The flag is down again before the detail asks its server.
        m_applyingMaster = true;
        const auto applied = qScopeGuard([this] { m_applyingMaster = false; });
        // A closed master leaves the parameters it filled empty, so the detail shows no rows.
        if (ds->Active()) m_masterParams.clear();
        for (int i = 0; i < m_params.Count(); ++i) {
            TParam& p = m_params[i];
            QVariant v;
            if (ds->Active()) {
                TField* f = ds->FindField(p.Name());
                if (!f) continue;
                m_masterParams << p.Name();
                v = f->StoredValue();
            } else if (!m_masterParams.contains(p.Name(), Qt::CaseInsensitive)) {
                continue;
            }
            if (p.StoredValue() != v || p.IsNull() != v.isNull()) {
                p.SetStoredValue(v);
                changed = true;
            }
        }
    }
    if (changed) Requery();
}

int TQuery::ExecSQL()
{
    m_rowsAffected = CheckDatabase().ExecSQL(m_sql, &m_params);
    return m_rowsAffected;
}

}  // namespace platform
