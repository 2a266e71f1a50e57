/*
 * Default behaviour of the communication plug-in base, the parameter binding that the back-ends
 * share, and the registration of the three back-end classes. The base entity operations only mark
 * the work as handled and return 1, and its ExecSQL returns -1, so each back-end overrides what it
 * actually runs.
 */
#include "framework/DAOSCommPlugin.h"

#include "framework/DAOSCommPluginADO.h"
#include "framework/DAOSCommPluginIBX.h"
#include "framework/DAOSCommPluginTCPIP.h"
#include "platform/db/DB.h"

namespace framework {

int TDAOCommPlugin::SaveEntity(platform::TObject*, TDAOEntity&, bool& handled)
{
    handled = true;
    return 1;
}

int TDAOCommPlugin::LoadEntity(platform::TObject*, TDAOEntity&, bool& handled)
{
    handled = true;
    return 1;
}

int TDAOCommPlugin::RemoveEntity(platform::TObject*, TDAOEntity&, bool& handled)
{
    handled = true;
    return 1;
}

int TDAOCommPlugin::ExecSQL(bool, platform::TObject*, const std::string&)
{
    return -1;
}

// Each parameter is filled by its own name from the entity; a dataset with no parameter
// collection, or an empty one, is left unchanged.
void BindEntityParameters(platform::TDataSet& dataSet, const TDAOEntity& entity)
{
    platform::TParams* params = dataSet.Params();
    if (!params) return;
    for (int i = 0; i < params->Count(); ++i) {
        platform::TParam& param = (*params)[i];
        param.SetValue(DAOParameterValue(entity, param.Name().toStdString()));
    }
}

namespace {

const platform::TPersistent::TClass* const kPluginClasses[] = {
    TDAOCommPluginADO::StaticClass(),
    TDAOCommPluginIBX::StaticClass(),
    TDAOCommPluginTCPIP::StaticClass(),
};

}  // namespace

void DAOSCommPluginsInitialization()
{
    for (const auto* cls : kPluginClasses) platform::RegisterClass(cls);
}

void DAOSCommPluginsFinalization()
{
    for (const auto* cls : kPluginClasses) platform::UnRegisterClass(cls);
}

}  // namespace framework
