// The ADO components over Qt Sql: a connection chosen by its connection string and a query on it.
//
// Connection string: ";"-separated name=value pairs. "Provider" names a Qt Sql driver ("QSQLITE",
// "QIBASE", ...) and "Data Source" the database; "User ID" and "Password" are passed on. A string
// without a Qt driver as its provider (for example "Driver={SQLite3};Database=/tmp/a.db") is an
// ODBC connection string and is handed whole to the ODBC driver (QODBC).
#pragma once

#include "platform/Classes.h"
#include "platform/db/SqlDB.h"

namespace platform {

class TADOConnection : public TComponent {
    PLATFORM_CLASS(TADOConnection, TComponent)
public:
    explicit TADOConnection(TComponent* owner = nullptr);
    ~TADOConnection() override;

    const QString& ConnectionString() const { return m_connectionString; }
    // Raises EDatabaseError while connected.
    void SetConnectionString(const QString& text);
    bool Connected() const { return m_database.Connected(); }
    void SetConnected(bool on) { on ? Open() : Close(); }
    void Open();
    void Close() { m_database.Close(); }

    TDatabase& Database() { return m_database; }

private:
    QString m_connectionString;
    TDatabase m_database;
};

class TADOQuery : public TQuery {
    PLATFORM_CLASS(TADOQuery, TQuery)
public:
    explicit TADOQuery(TComponent* owner = nullptr) : TQuery(owner) {}
    TADOConnection* Connection() const { return m_connection; }
    // Connects the connection when the query needs it.
    void SetConnection(TADOConnection* connection);
    bool Prepared() const { return m_prepared; }
    void SetPrepared(bool on) { m_prepared = on; }

private:
    TADOConnection* m_connection = nullptr;
    bool m_prepared = false;
};

}  // namespace platform
