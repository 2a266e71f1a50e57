// The remote back-end: entities and statements through a TDAOTCPIPClient.
#pragma once

#include "framework/DAOSCommPlugin.h"

namespace framework {

class TDAOCommPluginTCPIP : public TDAOCommPlugin {
    PLATFORM_CLASS(TDAOCommPluginTCPIP, TDAOCommPlugin)
public:
    const platform::TObject::TClass* ConnectionClass() const override;
    // The server works on entities itself: there is no entity dataset.
    std::unique_ptr<platform::TDataSet> CreateEntityDataSet(platform::TObject* connection,
                                                             const TDAOEntity& entity) override;
    // The statement's rows from the server.
    std::unique_ptr<platform::TDataSet> CreateQuery(platform::TObject* connection,
                                                     const std::string& statement) override;
    // The server's result code; the handled flag is cleared.
    int SaveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled) override;
    int LoadEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled) override;
    int RemoveEntity(platform::TObject* connection, TDAOEntity& entity, bool& handled) override;
    // The server's result code; the commit flag is not used.
    int ExecSQL(bool commit, platform::TObject* connection, const std::string& statement) override;
};

}  // namespace framework
