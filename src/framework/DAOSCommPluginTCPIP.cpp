/*
 * The remote back-end passes every entity operation and statement to a TDAOTCPIPClient and builds
 * no entity datasets. Its entity operations clear the handled flag and return the server's code,
 * whereas the base sets the flag and returns 1.
 */
#include "framework/DAOSCommPluginTCPIP.h"

#include "framework/DAOSTCPIP.h"
#include "platform/db/MemDS.h"

namespace framework {

const platform::TObject::TClass* TDAOCommPluginTCPIP::ConnectionClass() const
{
    return TDAOTCPIPClient::StaticClass();
}

std::unique_ptr<platform::TDataSet> TDAOCommPluginTCPIP::CreateEntityDataSet(platform::TObject*, const TDAOEntity&)
{
    // Callers of this back-end receive a null dataset, so there is nothing to open.
    return nullptr;
}

std::unique_ptr<platform::TDataSet> TDAOCommPluginTCPIP::CreateQuery(platform::TObject* connection,
                                                                     const std::string& statement)
{
    // The dataset comes from the client, and ownership passes to the caller through the
    // unique_ptr.
    return CheckConnection<TDAOTCPIPClient>(connection).RemoteDataSet(statement);
}

int TDAOCommPluginTCPIP::SaveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled)
{
    handled = false;
    return CheckConnection<TDAOTCPIPClient>(connection).RemoteSave(entity);
}

int TDAOCommPluginTCPIP::LoadEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled)
{
    handled = false;
    return CheckConnection<TDAOTCPIPClient>(connection).RemoteLoad(entity);
}

int TDAOCommPluginTCPIP::RemoveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled)
{
    handled = false;
    return CheckConnection<TDAOTCPIPClient>(connection).RemoteRemove(entity);
}

int TDAOCommPluginTCPIP::ExecSQL(bool, platform::TObject* connection, const std::string& statement)
{
    return CheckConnection<TDAOTCPIPClient>(connection).RemoteStatement(statement);
}

}  // namespace framework
