#include "platform/db/IBX.h"

namespace platform {

TIBDatabase::TIBDatabase(TComponent* owner) : TComponent(owner)
{
    m_database.SetDriverName(QStringLiteral("QIBASE"));
}

TIBDatabase::~TIBDatabase() = default;

void TIBDatabase::SetDatabaseName(const QString& name)
{
    m_database.SetDatabaseName(name);
    m_databaseName = name;
}

void TIBDatabase::Open()
{
    if (Connected()) return;
    if (BeforeConnect) BeforeConnect(this);
    m_database.SetUserName(m_params.Values(QStringLiteral("user_name")));
    m_database.SetPassword(m_params.Values(QStringLiteral("password")));
    m_database.Open();
    if (AfterConnect) AfterConnect(this);
}

void TIBDatabase::Close()
{
    if (!Connected()) return;
    if (BeforeDisconnect) BeforeDisconnect(this);
    m_database.Close();
    if (AfterDisconnect) AfterDisconnect(this);
}

TIBTransaction::TIBTransaction(TComponent* owner) : TComponent(owner) {}

TIBDatabase& TIBTransaction::CheckDatabase() const
{
    if (!m_defaultDatabase) throw EDatabaseError(QStringLiteral("Transaction has no database"));
    return *m_defaultDatabase;
}

bool TIBTransaction::InTransaction() const
{
    return m_defaultDatabase && m_defaultDatabase->Connected() && m_defaultDatabase->Database().InTransaction();
}

void TIBTransaction::StartTransaction()
{
    TIBDatabase& db = CheckDatabase();
    db.Open();
    db.Database().StartTransaction();
}

void TIBTransaction::Commit()
{
    CheckDatabase().Database().Commit();
}

void TIBTransaction::Rollback()
{
    CheckDatabase().Database().Rollback();
}

void TIBQuery::SetTransaction(TIBTransaction* transaction)
{
    m_transaction = transaction;
    if (!transaction) {
        SetDatabase(nullptr);
        return;
    }
    TIBDatabase& database = transaction->CheckDatabase();
    database.Open();
    SetDatabase(&database.Database());
}

}  // namespace platform
