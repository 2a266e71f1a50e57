// The InterBase components over Qt Sql's Firebird driver (QIBASE): a database, a transaction, a
// query and a dataset with its own select, modify, insert and delete statements.
//
// One database attachment runs one transaction at a time (Qt's model): a transaction works on its
// default database's attachment and is active while that attachment is in a transaction. Parameter
// lines of the database: "user_name=..." and "password=...".
#pragma once

#include "platform/Classes.h"
#include "platform/db/SqlDB.h"

#include <functional>

namespace platform {

class TIBTransaction;

class TIBDatabase : public TComponent {
    PLATFORM_CLASS(TIBDatabase, TComponent)
public:
    using TNotifyEvent = std::function<void(TObject* sender)>;

    explicit TIBDatabase(TComponent* owner = nullptr);
    ~TIBDatabase() override;

    const QString& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name);
    TStringList& Params() { return m_params; }
    const TStringList& Params() const { return m_params; }
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool on) { m_loginPrompt = on; }
    TIBTransaction* DefaultTransaction() const { return m_defaultTransaction; }
    void SetDefaultTransaction(TIBTransaction* transaction) { m_defaultTransaction = transaction; }

    bool Connected() const { return m_database.Connected(); }
    void SetConnected(bool on) { on ? Open() : Close(); }
    void Open();
    void Close();

    TDatabase& Database() { return m_database; }

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

private:
    QString m_databaseName;
    TStringList m_params;
    bool m_loginPrompt = true;
    TIBTransaction* m_defaultTransaction = nullptr;
    TDatabase m_database;
};

class TIBTransaction : public TComponent {
    PLATFORM_CLASS(TIBTransaction, TComponent)
public:
    explicit TIBTransaction(TComponent* owner = nullptr);

    TIBDatabase* DefaultDatabase() const { return m_defaultDatabase; }
    void SetDefaultDatabase(TIBDatabase* database) { m_defaultDatabase = database; }
    TStringList& Params() { return m_params; }
    const TStringList& Params() const { return m_params; }

    bool InTransaction() const;
    bool Active() const { return InTransaction(); }
    // Raise EDatabaseError when one is already running or none is. Starting also refuses Params
    // that ask for more than the driver's own concurrency, wait and write, instead of dropping them.
    void StartTransaction();
    void Commit();
    void Rollback();

    // The default database, which must be set.
    TIBDatabase& CheckDatabase() const;

private:
    TIBDatabase* m_defaultDatabase = nullptr;
    TStringList m_params;
};

class TIBQuery : public TQuery {
    PLATFORM_CLASS(TIBQuery, TQuery)
public:
    explicit TIBQuery(TComponent* owner = nullptr) : TQuery(owner) {}
    TIBTransaction* Transaction() const { return m_transaction; }
    // Connects the transaction's database.
    void SetTransaction(TIBTransaction* transaction);
    void Prepare() { m_prepared = true; }
    bool Prepared() const { return m_prepared; }

private:
    TIBTransaction* m_transaction = nullptr;
    bool m_prepared = false;
};

// Opening runs SelectSQL; InsertSQL, ModifySQL and DeleteSQL write its rows.
class TIBDataSet : public TIBQuery {
    PLATFORM_CLASS(TIBDataSet, TIBQuery)
public:
    explicit TIBDataSet(TComponent* owner = nullptr) : TIBQuery(owner) {}
    const QString& SelectSQL() const { return SQL(); }
    void SetSelectSQL(const QString& sql) { SetSQL(sql); }
};

}  // namespace platform
