// SQL datasets over Qt Sql: a database connection, a table dataset and a query dataset.
// SQLite ("QSQLITE") is the embedded default; Firebird ("QIBASE", embedded: a database file opened
// without a server) stands for the InterBase back-end.
//
// - A table dataset reads "SELECT * FROM table" in the order of IndexFieldNames (else its key); its
//   bookmarks are key values (SQLite tables without a key use the rowid). Writes go straight to the
//   table (UPDATE/INSERT/DELETE by key); a row changed or deleted behind the dataset's back makes the
//   write fail with EDatabaseError and its bookmark invalid.
// - A query dataset runs its SQL with parameters bound as :NAME; a parameter change while it is open
//   runs it again. Its bookmarks are the values of its KeyFields (else of the whole row), checked
//   against the engine. Its rows are read only unless it has statements that write them (TQueryWrites). A master DataSource fills parameters named like the master's fields and runs the
//   query again whenever the master's record changes. A unidirectional query reads forward only.
// - A filter becomes a WHERE clause (values bound, never pasted into the text).
// - Field types come from the declared column types by the table of DeclaredFieldType.
#pragma once

#include "platform/db/DB.h"

#include <QSqlDatabase>

#include <vector>

namespace platform {

struct TDeclaredType {
    TFieldType DataType = ftUnknown;
    int Size = 0;       // characters, or digits after the point
    int Precision = 0;  // total digits
};

// The data type of a declared SQL column type ("VARCHAR(40)", "NUMERIC(15,2)", "BLOB SUB_TYPE TEXT"):
//   SMALLINT TINYINT -> ftSmallint; INT INTEGER MEDIUMINT -> ftInteger; BIGINT INT64 -> ftLargeint;
//   BOOLEAN BOOL -> ftBoolean; REAL FLOAT DOUBLE [PRECISION] -> ftFloat; MONEY CURRENCY -> ftCurrency;
//   NUMERIC/DECIMAL(p,s) -> ftBCD when p <= 18 and s <= 4, else ftFMTBcd; DATE -> ftDate;
//   TIME -> ftTime; DATETIME -> ftDateTime; TIMESTAMP -> ftTimeStamp; CHAR(n) -> ftFixedChar;
//   VARCHAR(n) CHARACTER VARYING(n) -> ftString; NCHAR NVARCHAR -> ftWideString; TEXT CLOB MEMO
//   BLOB SUB_TYPE TEXT/1 -> ftMemo; NTEXT -> ftWideMemo; BLOB BINARY VARBINARY BYTEA -> ftBlob;
//   IMAGE GRAPHIC -> ftGraphic; anything else -> ftUnknown.
TDeclaredType DeclaredFieldType(const QString& declared);

class TDatabase {
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    const QString& DriverName() const { return m_driverName; }
    void SetDriverName(const QString& name);  // "QSQLITE" or "QIBASE"
    const QString& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name);
    void SetUserName(const QString& name) { m_userName = name; }
    void SetPassword(const QString& password) { m_password = password; }
    // Opens the file for reading only (SQLite): every write fails with EDatabaseError. Set it
    // while disconnected.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);

    bool Connected() const;
    void SetConnected(bool on) { on ? Open() : Close(); }
    void Open();   // raises EDatabaseError with the driver's text when it cannot connect
    void Close();

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    // Runs a statement; parameters bind as :NAME. Answers the rows affected.
    int ExecSQL(const QString& sql, const TParams* params = nullptr);

    // Creates an empty Firebird database file (no server needed); raises when it exists or fails.
    static void CreateFirebirdDatabase(const QString& path, const QString& user = QStringLiteral("SYSDBA"));
    static bool FirebirdAvailable();

    QSqlDatabase Connection() const;  // the open Qt connection

    // A reading that holds a statement of its own on the connection. The database ends every
    // reading still registered when it closes (SQLite cannot close under a live statement) and
    // forgets it; a reading removes itself when it goes first.
    class TReading {
    public:
        virtual void End() = 0;  // the statement is released; the reading answers no more rows

    protected:
        ~TReading() = default;
    };
    void AddReading(TReading* reading) { m_readings.push_back(reading); }
    void RemoveReading(TReading* reading) { std::erase(m_readings, reading); }

private:
    QString m_connectionName;
    QString m_driverName = QStringLiteral("QSQLITE");
    QString m_databaseName, m_userName, m_password;
    bool m_inTransaction = false;
    bool m_readOnly = false;
    std::vector<TReading*> m_readings;
};

class TSQLDataSet : public TDataSet {
    PLATFORM_CLASS(TSQLDataSet, TDataSet)
public:
    explicit TSQLDataSet(TComponent* owner = nullptr) : TDataSet(owner) {}
    TDatabase* Database() const { return m_database; }
    void SetDatabase(TDatabase* db);

protected:
    TDatabase& CheckDatabase() const;

private:
    TDatabase* m_database = nullptr;
};

class TTable : public TSQLDataSet {
    PLATFORM_CLASS(TTable, TSQLDataSet)
public:
    explicit TTable(TComponent* owner = nullptr) : TSQLDataSet(owner) {}
    ~TTable() override;
    const QString& TableName() const { return m_tableName; }
    void SetTableName(const QString& name);

protected:
    std::unique_ptr<TRowStore> CreateRowStore() override;

private:
    QString m_tableName;
};

// Statements that write a query's rows, one per change; an empty one refuses its change with
// EDatabaseError. In each, :NAME binds the field NAME's value after the change and :OLD_NAME its value
// before it (null for an insertion); other names bind the query's parameters. A modification or
// deletion that reaches no row fails as a row changed by another user.
struct TQueryWrites {
    QString Insert, Modify, Delete;
};

class TQuery : public TSQLDataSet {
    PLATFORM_CLASS(TQuery, TSQLDataSet)
public:
    explicit TQuery(TComponent* owner = nullptr);
    ~TQuery() override;

    const QString& SQL() const { return m_sql; }
    void SetSQL(const QString& sql);  // creates the parameters it names (existing ones keep values)
    TParams* Params() override { return &m_params; }
    TParam& ParamByName(const QString& name) { return m_params.ParamByName(name); }

    // The master whose fields fill parameters of the same names.
    void SetDataSource(TDataSource* source) { SetMasterSource(source); }
    bool UniDirectional() const { return m_uniDirectional; }
    void SetUniDirectional(bool on);

    const QString& InsertSQL() const { return m_writes.Insert; }
    void SetInsertSQL(const QString& sql) { m_writes.Insert = sql; }
    const QString& ModifySQL() const { return m_writes.Modify; }
    void SetModifySQL(const QString& sql) { m_writes.Modify = sql; }
    const QString& DeleteSQL() const { return m_writes.Delete; }
    void SetDeleteSQL(const QString& sql) { m_writes.Delete = sql; }

    // The fields that identify a row, separated by ";": its bookmark is their values. Without them
    // a row is identified by all its values and its place among equal rows, so a row changed by
    // another user is no longer found. Set while closed.
    const QString& KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString& names);

    // Runs a statement that returns no rows; answers the rows affected.
    int ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

protected:
    std::unique_ptr<TRowStore> CreateRowStore() override;
    void MasterChanged() override;

private:
    void ParamsChanged();

    QString m_sql;
    QString m_keyFields;
    TParams m_params;
    TQueryWrites m_writes;
    bool m_uniDirectional = false;
    bool m_applyingMaster = false;
    QStringList m_masterParams;  // parameters the master fills
    int m_rowsAffected = -1;
};

}  // namespace platform
