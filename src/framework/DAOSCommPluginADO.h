// The ADO back-end: entities and statements on a TADOConnection.
#pragma once

#include "framework/DAOSCommPlugin.h"

namespace framework {

class TDAOCommPluginADO : public TDAOCommPlugin {
    PLATFORM_CLASS(TDAOCommPluginADO, TDAOCommPlugin)
public:
    const platform::TObject::TClass* ConnectionClass() const override;
    // An ADO query with the entity's select statement and its parameters bound from the fields.
    std::unique_ptr<platform::TDataSet> CreateEntityDataSet(platform::TObject* connection,
                                                             const TDAOEntity& entity) override;
    // An ADO query with controls disabled and the text as its SQL.
    std::unique_ptr<platform::TDataSet> CreateQuery(platform::TObject* connection,
                                                     const std::string& statement) override;
    // Computes the entity's record hash from the data source when its field list asks for it.
    void EntityCompleted(bool commit, platform::TObject* connection, platform::TObject* dataSource,
                         TDAOEntity* entity) override;
    // Runs the statement once on a prepared query; the rows affected.
    int ExecSQL(bool commit, platform::TObject* connection, const std::string& statement) override;
};

}  // namespace framework
