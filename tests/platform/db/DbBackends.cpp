/*
 * Builds the stores the dataset tests run against: one held in memory and SQL ones kept in a
 * SQLite or Firebird file inside a temporary folder. Items fills ITEMS and returns an open dataset
 * over it. DeleteBehind removes a row by a second path, either a cloned cursor or a direct DELETE,
 * so a test can watch how the dataset copes with a row that has vanished under it. Lines fills
 * LINES and ties its dataset to a master source. MakeBackend picks the store and the way ITEMS is
 * shown for each Kind, and KindName names the test instances.
 */
#include "DbBackends.h"

#include "FirebirdTestDatabase.h"

#include "platform/db/MemDS.h"
#include "platform/db/SqlDB.h"

#include <QSqlQuery>
#include <QSqlError>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace dbtest {

// Pads the number with zeros to at least four digits: 7 gives "Item 0007", and 12345 stays "Item
// 12345" because the width is only a minimum.
QString ItemName(int i)
{
    return QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0'));
}

namespace {

// Keeps everything in TMemDataSet objects, with no file and no SQL. Items must run before
// DeleteBehind, because m_other is only created in Items.
class MemoryBackend : public Backend {
public:
    std::unique_ptr<TDataSet> Items(int rows) override
    {
        auto ds = std::make_unique<TMemDataSet>();
        ds->FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        ds->FieldDefs().Add(QStringLiteral("NAME"), ftString, 40, true);
        ds->FieldDefs().Add(QStringLiteral("QTY"), ftInteger);
        ds->FieldDefs().Add(QStringLiteral("CAT"), ftInteger);
        ds->FieldDefs().Add(QStringLiteral("PRICE"), ftFloat);
        ds->CreateDataSet();
        // Row 7, for example, becomes ID 7, "Item 0007", QTY 7, CAT 1, PRICE 10.5, matching what
        // the SQL store inserts.
        for (int i = 1; i <= rows; ++i) ds->AppendRecord({i, ItemName(i), i % 10, i % 3, i * 1.5});
        // The returned dataset starts on row 1, not wherever the appends left it. The clone is
        // made after the rows exist, so it covers all of them.
        ds->First();
        m_other = std::make_unique<TMemDataSet>();
        m_other->CloneCursor(*ds);
        return ds;
    }

    void DeleteBehind(int id) override
    {
        // Refreshes first so the clone sees what the returned dataset has done since. An ID that
        // is not found throws instead of deleting another row.
        m_other->Refresh();
        if (!m_other->Locate(QStringLiteral("ID"), id)) throw std::runtime_error("no such row");
        m_other->Delete();
    }

    std::unique_ptr<TDataSet> Lines(TDataSource* master) override
    {
        auto ds = std::make_unique<TMemDataSet>();
        ds->FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        ds->FieldDefs().Add(QStringLiteral("ITEM_ID"), ftInteger);
        ds->FieldDefs().Add(QStringLiteral("TEXT"), ftString, 40);
        ds->CreateDataSet();
        // Each item i gets lines k = 0 … i % 3. Item 1 gets two lines, item 2 three and item 3
        // one, which makes 41 lines over 20 items, with IDs 1 to 41.
        int id = 0;
        for (int item = 1; item <= 20; ++item)
            for (int k = 0; k <= item % 3; ++k) ds->AppendRecord({++id, item, QStringLiteral("Line %1.%2").arg(item).arg(k)});
        // Every line is stored while no master applies. Only then is the dataset linked and
        // reopened.
        ds->Close();
        ds->SetMasterSource(master);
        // Pairs the master's ID with this dataset's ITEM_ID.
        ds->SetMasterFields(QStringLiteral("ID"), QStringLiteral("ITEM_ID"));
        ds->Open();
        return ds;
    }

    bool IsSql() const override { return false; }

private:
    // The second cursor that DeleteBehind works through. It is null until Items runs.
    std::unique_ptr<TMemDataSet> m_other;
};

class SqlBackend : public Backend {
public:
    enum class View { Table, Query, QueryWithoutKey };

    // Throws if the temporary folder or any table cannot be made. Firebird is reached through the
    // QIBASE driver as SYSDBA, while SQLite keeps the default driver and a plain file path.
    SqlBackend(bool firebird, View view) : m_view(view)
    {
        if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
        const QString path = firebird ? testsupport::CreateFirebirdTestDatabase(m_dir, QStringLiteral("test.fdb"))
                                      : m_dir.filePath(QStringLiteral("test.db"));
        if (firebird) {
            m_db.SetDriverName(QStringLiteral("QIBASE"));
            m_db.SetUserName(QStringLiteral("SYSDBA"));
        }
        m_db.SetDatabaseName(path);
        m_db.Open();
        Exec(QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, "
                            "QTY INTEGER, CAT INTEGER, PRICE DOUBLE PRECISION)"));
        Exec(QStringLiteral("CREATE TABLE LINES (ID INTEGER NOT NULL PRIMARY KEY, ITEM_ID INTEGER, TEXT VARCHAR(40))"));
    }

    std::unique_ptr<TDataSet> Items(int rows) override
    {
        // All rows go in under one transaction, through one prepared statement. A second Items
        // call on the same store would repeat IDs 1.. and throw on the primary key.
        m_db.StartTransaction();
        QSqlQuery q(m_db.Connection());
        q.prepare(QStringLiteral("INSERT INTO ITEMS (ID, NAME, QTY, CAT, PRICE) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(ItemName(i));
            q.addBindValue(i % 10);
            q.addBindValue(i % 3);
            q.addBindValue(i * 1.5);
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
        }
        m_db.Commit();
        // Only the Table view uses TTable. Both query views go through ItemsQuery.
        if (m_view != View::Table) return ItemsQuery();
        auto t = std::make_unique<TTable>();
        t->SetDatabase(&m_db);
        t->SetTableName(QStringLiteral("ITEMS"));
        t->Open();
        return t;
    }

    void DeleteBehind(int id) override
    {
        QSqlQuery q(m_db.Connection());
        q.prepare(QStringLiteral("DELETE FROM ITEMS WHERE ID = ?"));
        q.addBindValue(id);
        // Works on the connection directly, outside any dataset. It also throws when no row
        // matched, so deleting the same ID twice throws the second time.
        if (!q.exec() || q.numRowsAffected() != 1) throw std::runtime_error("delete behind failed");
    }

    std::unique_ptr<TDataSet> Lines(TDataSource* master) override
    {
        m_db.StartTransaction();
        QSqlQuery q(m_db.Connection());
        q.prepare(QStringLiteral("INSERT INTO LINES (ID, ITEM_ID, TEXT) VALUES (?, ?, ?)"));
        // Produces the same 41 lines, with the same IDs and texts, as the memory store.
        int id = 0;
        for (int item = 1; item <= 20; ++item) {
            for (int k = 0; k <= item % 3; ++k) {
                q.addBindValue(++id);
                q.addBindValue(item);
                q.addBindValue(QStringLiteral("Line %1.%2").arg(item).arg(k));
                if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
            }
        }
        m_db.Commit();
        auto query = std::make_unique<TQuery>();
        query->SetDatabase(&m_db);
        // Without a master there is no :ID to bind: every line shows, as in the memory store.
        query->SetSQL(master ? QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES WHERE ITEM_ID = :ID ORDER BY ID")
                             : QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES ORDER BY ID"));
        // With a master, the query's :ID comes from the master's current record, so the query
        // shows only that item's lines.
        query->SetDataSource(master);
        query->SetKeyFields(QStringLiteral("ID"));
        query->SetInsertSQL(QStringLiteral("INSERT INTO LINES (ID, ITEM_ID, TEXT) VALUES (:ID, :ITEM_ID, :TEXT)"));
        // WHERE ID = :OLD_ID finds the row by its key as it was before the edit, so an update that
        // changes ID still reaches the stored row.
        query->SetModifySQL(QStringLiteral("UPDATE LINES SET ID = :ID, ITEM_ID = :ITEM_ID, TEXT = :TEXT WHERE ID = :OLD_ID"));
        query->SetDeleteSQL(QStringLiteral("DELETE FROM LINES WHERE ID = :OLD_ID"));
        query->Open();
        return query;
    }

    bool IsSql() const override { return true; }
    // Only the two SQLite query views answer false. FirebirdQuery keeps true because its driver is
    // QIBASE, not QSQLITE.
    bool KnowsRequired() const override { return m_view == View::Table || m_db.DriverName() != u"QSQLITE"; }

    TDatabase& Database() { return m_db; }

private:
    std::unique_ptr<TDataSet> ItemsQuery()
    {
        auto query = std::make_unique<TQuery>();
        query->SetDatabase(&m_db);
        query->SetSQL(QStringLiteral("SELECT ID, NAME, QTY, CAT, PRICE FROM ITEMS ORDER BY ID"));
        // Only View::Query names a key. QueryWithoutKey leaves the dataset with no key field to
        // find its rows by.
        if (m_view == View::Query) query->SetKeyFields(QStringLiteral("ID"));
        query->SetInsertSQL(QStringLiteral("INSERT INTO ITEMS (ID, NAME, QTY, CAT, PRICE) "
                                           "VALUES (:ID, :NAME, :QTY, :CAT, :PRICE)"));
        query->SetModifySQL(QStringLiteral("UPDATE ITEMS SET ID = :ID, NAME = :NAME, QTY = :QTY, CAT = :CAT, "
                                           "PRICE = :PRICE WHERE ID = :OLD_ID"));
        query->SetDeleteSQL(QStringLiteral("DELETE FROM ITEMS WHERE ID = :OLD_ID"));
        query->Open();
        return query;
    }

    // Used for statements that return no rows. Throws with the driver's error text.
    void Exec(const QString& sql)
    {
        QSqlQuery q(m_db.Connection());
        if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
    }

    View m_view;
    // Declared before m_db, so the folder is created first and removed only after the database has
    // been destroyed.
    QTemporaryDir m_dir;
    TDatabase m_db;
};

}  // namespace

std::unique_ptr<Backend> MakeBackend(Kind kind)
{
    switch (kind) {
    case Kind::Memory: return std::make_unique<MemoryBackend>();
    case Kind::SQLite: return std::make_unique<SqlBackend>(false, SqlBackend::View::Table);
    case Kind::Firebird: return std::make_unique<SqlBackend>(true, SqlBackend::View::Table);
    case Kind::SQLiteQuery: return std::make_unique<SqlBackend>(false, SqlBackend::View::Query);
    case Kind::SQLiteQueryWithoutKey: return std::make_unique<SqlBackend>(false, SqlBackend::View::QueryWithoutKey);
    case Kind::FirebirdQuery: return std::make_unique<SqlBackend>(true, SqlBackend::View::Query);
    }
    // Reached only by a value outside the listed enumerators. KindName answers "?" in the same
    // case.
    return nullptr;
}

std::string KindName(Kind kind)
{
    switch (kind) {
    case Kind::Memory: return "Memory";
    case Kind::SQLite: return "SQLite";
    case Kind::Firebird: return "Firebird";
    case Kind::SQLiteQuery: return "SQLiteQuery";
    case Kind::SQLiteQueryWithoutKey: return "SQLiteQueryWithoutKey";
    case Kind::FirebirdQuery: return "FirebirdQuery";
    }
    return "?";
}

}  // namespace dbtest
