/*
 * Puts InterBase-style components on a TDatabase that uses Qt's QIBASE driver. A TIBDatabase owns
 * the TDatabase and opens it with the user name and password from its parameter lines. A
 * transaction reaches that TDatabase through its default database and starts, commits or rolls
 * back there. A query given a transaction opens that database and runs on its TDatabase.
 */
#include "platform/db/IBX.h"

namespace platform {

TIBDatabase::TIBDatabase(TComponent* owner) : TComponent(owner)
{
    m_database.SetDriverName(QStringLiteral("QIBASE"));
}

TIBDatabase::~TIBDatabase() = default;

void TIBDatabase::SetDatabaseName(const QString& name)
{
    // TDatabase refuses a new name while connected, so the copy kept here changes only after that
    // check passes.
    m_database.SetDatabaseName(name);
    m_databaseName = name;
}

void TIBDatabase::Open()
{
    // An already open database fires no events a second time.
    if (Connected()) return;
    if (BeforeConnect) BeforeConnect(this);
    // The credentials are read after BeforeConnect, so a handler there can still fill Params.
    m_database.SetUserName(m_params.Values(QStringLiteral("user_name")));
    m_database.SetPassword(m_params.Values(QStringLiteral("password")));
    m_database.Open();
    // AfterConnect fires only when the open succeeded, since a failed TDatabase::Open throws.
    if (AfterConnect) AfterConnect(this);
}

void TIBDatabase::Close()
{
    if (!Connected()) return;
    if (BeforeDisconnect) BeforeDisconnect(this);
    // TDatabase::Close also ends running readings and rolls back an open transaction.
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
    // Answers false instead of throwing when no database is set or it is not connected.
    return m_defaultDatabase && m_defaultDatabase->Connected() && m_defaultDatabase->Database().InTransaction();
}

namespace {

// Qt's Firebird driver starts every transaction with the engine's default parameter block
// (concurrency, wait, write) and takes no other; a transaction asked for anything else would
// silently run with different isolation or locking, so it is refused before it starts.
void CheckTransactionParams(const TStringList& params)
{
    static const QStringList applied = {QStringLiteral("concurrency"), QStringLiteral("wait"), QStringLiteral("write")};
    static const QStringList known = {
        QStringLiteral("consistency"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
        QStringLiteral("no_rec_version"), QStringLiteral("nowait"), QStringLiteral("read"),
        QStringLiteral("lock_timeout"), QStringLiteral("shared"), QStringLiteral("protected"),
        QStringLiteral("exclusive"), QStringLiteral("lock_read"), QStringLiteral("lock_write"),
        QStringLiteral("autocommit"), QStringLiteral("no_auto_undo"), QStringLiteral("ignore_limbo"),
        QStringLiteral("restart_requests"), QStringLiteral("verb_time"), QStringLiteral("commit_time")};
    for (int i = 0; i < params.Count(); ++i) {
        const QString line = params.Strings(i).trimmed();
        if (line.isEmpty()) continue;
        // Only the word before any '=' counts, lowercased and with any isc_tpb_ prefix removed. As
        // a result "isc_tpb_concurrency" passes, "read_committed" is refused as known but
        // inapplicable, and "concurrency=1" is refused as unknown.
        QString word = line.section(u'=', 0, 0).trimmed().toLower();
        if (word.startsWith(QStringLiteral("isc_tpb_"))) word = word.mid(8);
        if (applied.contains(word) && !line.contains(u'=')) continue;
        if (known.contains(word))
            throw EDatabaseError(QStringLiteral("Transaction parameter '%1' cannot be applied: the Firebird driver "
                                                "runs every transaction as concurrency, wait, write")
                                     .arg(line));
        throw EDatabaseError(QStringLiteral("Unknown transaction parameter '%1'").arg(line));
    }
}

}  // namespace

void TIBTransaction::StartTransaction()
{
    // Params are checked before the database is opened, so a refused list leaves the connection as
    // it was.
    CheckTransactionParams(m_params);
    TIBDatabase& db = CheckDatabase();
    db.Open();
    db.Database().StartTransaction();
}

void TIBTransaction::Commit()
{
    // Neither Commit nor Rollback opens the database; Connection() throws when it is not
    // connected.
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
    // Setting a transaction connects its database at once. SetDatabase then throws on an active
    // query.
    database.Open();
    SetDatabase(&database.Database());
}

}  // namespace platform
