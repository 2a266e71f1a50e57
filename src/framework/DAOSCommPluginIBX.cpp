/*
 * The InterBase back-end works through a TIBTransaction. Entity datasets carry select and insert
 * statements, and keyed entities also get modify and delete statements; plain statements run as
 * TIBQuery objects. SaveEntity fills integer generator fields that are still 0 by querying GEN_ID.
 * ExecSQL retries a deadlock only when the statement runs outside a caller's transaction, and the
 * completion hooks commit a running transaction when asked. CloneConnection builds an unconnected
 * transaction and database pair that the caller owns.
 */
#include "framework/DAOSCommPluginIBX.h"

#include "platform/Files.h"
#include "platform/GuiThread.h"
#include "platform/db/IBX.h"

#include <QString>

namespace framework {

using platform::TIBDataSet;
using platform::TIBDatabase;
using platform::TIBQuery;
using platform::TIBTransaction;

namespace {

bool IsDeadlock(const std::exception& error)
{
    // A deadlock is recognised by the error text alone, ignoring case: any message that contains
    // the word counts.
    return QString::fromUtf8(error.what()).toLower().contains(QStringLiteral("deadlock"));
}

void CommitWhenActive(bool commit, platform::TObject* connection)
{
    // A null connection or one of the wrong class is ignored here rather than raised.
    if (!commit || !connection || !connection->InheritsFrom(TIBTransaction::StaticClass())) return;
    auto& transaction = static_cast<TIBTransaction&>(*connection);
    if (transaction.Active()) transaction.Commit();
}

bool HasKeyFields(const TDAOEntity& entity)
{
    const TDAOFieldList& fields = entity.FieldList();
    // The first primary-key field decides the result; an entity with no fields counts as having no
    // key.
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Fields(i)->IsPrimaryKey()) return true;
    return false;
}

}  // namespace

const platform::TObject::TClass* TDAOCommPluginIBX::ConnectionClass() const
{
    return TIBTransaction::StaticClass();
}

std::unique_ptr<platform::TDataSet> TDAOCommPluginIBX::CreateEntityDataSet(platform::TObject* connection,
                                                                           const TDAOEntity& entity)
{
    auto dataSet = std::make_unique<TIBDataSet>();
    dataSet->SetTransaction(&CheckConnection<TIBTransaction>(connection));
    dataSet->SetSelectSQL(QString::fromStdString(entity.SelectStatement()));
    dataSet->SetInsertSQL(QString::fromStdString(entity.InsertStatement()));
    // An entity read through its index alone has no key to find its row by: its rows are not
    // changed or deleted through the dataset (an empty statement refuses the change).
    if (HasKeyFields(entity)) {
        dataSet->SetModifySQL(QString::fromStdString(entity.UpdateStatement()));
        dataSet->SetDeleteSQL(QString::fromStdString(entity.DeleteStatement()));
    }
    BindEntityParameters(*dataSet, entity);
    return dataSet;
}

std::unique_ptr<platform::TDataSet> TDAOCommPluginIBX::CreateQuery(platform::TObject* connection,
                                                                   const std::string& statement)
{
    auto query = std::make_unique<TIBQuery>();
    query->SetTransaction(&CheckConnection<TIBTransaction>(connection));
    query->SetSQL(QString::fromStdString(statement));
    return query;
}

int TDAOCommPluginIBX::SaveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled)
{
    // The base only sets handled and yields 1; generator numbering runs after it and does not
    // change the result.
    const int result = TDAOCommPlugin::SaveEntity(connection, entity, handled);
    const std::unique_ptr<platform::TStringList> generators = entity.GeneratorFields();
    if (!generators) return result;
    for (int i = 0; i < generators->Count(); ++i) {
        // A generator pair whose field the entity lacks numbers nothing.
        auto* field = static_cast<TDAOField*>(generators->Objects(i));
        // Only integer fields still holding 0 are numbered. A field that already holds 42, for
        // example, is kept, and a second save draws no new number.
        if (!field || field->DataType() != dtInteger || field->AsInt64() != 0) continue;
        const std::string sql =
            "SELECT GEN_ID(" + generators->Strings(i).toStdString() + ", 1) AS NEXTGENID FROM RDB$DATABASE";
        const std::unique_ptr<platform::TDataSet> query = CreateQuery(connection, sql);
        // Each numbered field costs one query on the same transaction.
        query->Open();
        field->SetAsInt64(query->FieldByName(QStringLiteral("NEXTGENID")).AsLargeInt());
    }
    return result;
}

void TDAOCommPluginIBX::EntityCompleted(bool commit, platform::TObject* connection, platform::TObject*, TDAOEntity*)
{
    CommitWhenActive(commit, connection);
}

void TDAOCommPluginIBX::OperationCompleted(bool commit, platform::TObject* connection, platform::TObject*)
{
    CommitWhenActive(commit, connection);
}

int TDAOCommPluginIBX::ExecuteOnce(TIBTransaction& transaction, const std::string& statement)
{
    const std::unique_ptr<platform::TDataSet> dataSet = CreateQuery(&transaction, statement);
    // This class's CreateQuery makes a TIBQuery, so the cast holds; the query is freed whether the
    // attempt returns or throws.
    auto& query = static_cast<TIBQuery&>(*dataSet);
    query.Prepare();
    return query.ExecSQL();
}

void TDAOCommPluginIBX::DeadlockWait(int milliseconds)
{
    // The sleep blocks the calling thread, so a call from the GUI thread is checked first.
    platform::CheckNotOnGuiThread("The wait before retrying a deadlocked statement");
    platform::Sleep(milliseconds);
}

int TDAOCommPluginIBX::ExecSQL(bool commit, platform::TObject* connection, const std::string& statement)
{
    TIBTransaction& transaction = CheckConnection<TIBTransaction>(connection);
    // A statement outside a transaction runs alone in one of its own, and can simply run again. The
    // caller's running transaction may hold earlier work that a retry in a new one would lose.
    const bool alone = !transaction.Active();
    // Worked count for a lone statement: attempts 1 to 10 each wait 500 ms after a deadlock, and
    // attempt 11 rethrows. The statement therefore runs at most 11 times, with about 5 seconds of
    // waiting in all.
    for (int attempt = 1;; ++attempt) {
        try {
            const int rows = ExecuteOnce(transaction, statement);
            if (commit && transaction.Active()) transaction.Commit();
            return rows;
        } catch (const std::exception& error) {
            // Any error other than a deadlock propagates on its first occurrence, with no rollback
            // here.
            if (!IsDeadlock(error)) throw;
            if (!alone) {
                // The transaction cannot succeed any more: the caller redoes its unit of work.
                if (transaction.Active()) transaction.Rollback();
                throw;
            }
            if (attempt > kDeadlockRetries) throw;
            DeadlockWait(kDeadlockWaitMs);
        }
    }
}

void TDAOCommPluginIBX::StartTransaction(platform::TObject* connection)
{
    // There is no Active check here, so refusing a start over a running transaction is left to
    // TIBTransaction.
    CheckConnection<TIBTransaction>(connection).StartTransaction();
}

void TDAOCommPluginIBX::CommitTransaction(platform::TObject* connection)
{
    TIBTransaction& transaction = CheckConnection<TIBTransaction>(connection);
    // Commit and rollback do nothing on an idle transaction, so calling either twice is allowed.
    if (transaction.Active()) transaction.Commit();
}

void TDAOCommPluginIBX::RollbackTransaction(platform::TObject* connection)
{
    TIBTransaction& transaction = CheckConnection<TIBTransaction>(connection);
    if (transaction.Active()) transaction.Rollback();
}

std::unique_ptr<platform::TObjectList<platform::TObject>> TDAOCommPluginIBX::CloneConnection(platform::TObject* connection)
{
    const TIBTransaction& source = CheckConnection<TIBTransaction>(connection);
    // The clone copies the source database's name, parameters, login prompt and its four connect
    // and disconnect events; it does not copy the live connection.
    const TIBDatabase& sourceDatabase = source.CheckDatabase();
    auto transaction = std::make_unique<TIBTransaction>();
    auto database = std::make_unique<TIBDatabase>();
    database->SetDatabaseName(sourceDatabase.DatabaseName());
    database->Params().SetText(sourceDatabase.Params().Text());
    database->SetLoginPrompt(sourceDatabase.LoginPrompt());
    database->BeforeConnect = sourceDatabase.BeforeConnect;
    database->AfterConnect = sourceDatabase.AfterConnect;
    database->BeforeDisconnect = sourceDatabase.BeforeDisconnect;
    database->AfterDisconnect = sourceDatabase.AfterDisconnect;
    transaction->SetDefaultDatabase(database.get());
    transaction->Params().SetText(source.Params().Text());
    database->SetDefaultTransaction(transaction.get());
    auto list = std::make_unique<platform::TObjectList<platform::TObject>>();
    // The transaction comes first and the database second, the order the base declares for
    // CloneConnection; the list owns both objects.
    list->Add(std::move(transaction));
    list->Add(std::move(database));
    return list;
}

}  // namespace framework
