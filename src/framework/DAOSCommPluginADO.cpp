/*
 * The ADO back-end builds TADOQuery objects on a checked TADOConnection for entities and for plain
 * statements. It runs statements through a prepared query that is freed on return, and its only
 * completion work is the record hash.
 */
#include "framework/DAOSCommPluginADO.h"

#include "platform/db/ADODB.h"

namespace framework {

using platform::TADOConnection;
using platform::TADOQuery;

const platform::TObject::TClass* TDAOCommPluginADO::ConnectionClass() const
{
    return TADOConnection::StaticClass();
}

std::unique_ptr<platform::TDataSet> TDAOCommPluginADO::CreateEntityDataSet(platform::TObject* connection,
                                                                           const TDAOEntity& entity)
{
    auto query = std::make_unique<TADOQuery>();
    // CheckConnection throws EDAOException before the query is used; the unique_ptr frees the new
    // query on that path.
    query->SetConnection(&CheckConnection<TADOConnection>(connection));
    query->SetSQL(QString::fromStdString(entity.SelectStatement()));
    query->DisableControls();
    BindEntityParameters(*query, entity);
    return query;
}

std::unique_ptr<platform::TDataSet> TDAOCommPluginADO::CreateQuery(platform::TObject* connection,
                                                                   const std::string& statement)
{
    auto query = std::make_unique<TADOQuery>();
    query->SetConnection(&CheckConnection<TADOConnection>(connection));
    query->DisableControls();
    query->SetSQL(QString::fromStdString(statement));
    return query;
}

void TDAOCommPluginADO::EntityCompleted(bool, platform::TObject*, platform::TObject* dataSource, TDAOEntity* entity)
{
    // A null entity is skipped, and the hash is computed only when the field list asks for it.
    if (entity && entity->FieldList().ComputeHash()) entity->ComputeRecordHash(dataSource);
}

int TDAOCommPluginADO::ExecSQL(bool, platform::TObject* connection, const std::string& statement)
{
    const std::unique_ptr<platform::TDataSet> dataSet = CreateQuery(connection, statement);
    // The cast holds because this class's CreateQuery always makes a TADOQuery.
    auto& query = static_cast<TADOQuery&>(*dataSet);
    query.SetPrepared(true);
    return query.ExecSQL();
}

}  // namespace framework
