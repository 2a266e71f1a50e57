#include "app/ProgramUnits.h"

#include "controls/data/cxDataConsts.h"
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxDateUtils.h"
#include "controls/data/cxFilterConsts.h"
#include "framework/DAOSCommPlugin.h"
#include "framework/DAOSPickupEngine.h"
#include "framework/LogHook.h"
#include "qel/SysUtilsQel_Tables.h"
#include "qel/ZimCurrencyEdit.h"
#include "qel/uKweUtils_Tables.h"

#include <QtGlobal>

#include <string>

namespace app {

std::vector<platform::TUnitInitialization> ProgramUnits()
{
    return {
        // The exception logger comes first so that it sees every exception from here on.
        {"LogHook", framework::LogHookInitialization, framework::LogHookFinalization},
        // Makes its factory on demand; its finalization frees it.
        {"DAOSPickupEngine", nullptr, framework::DAOSPickupEngineFinalization},
        // The data-access back-ends, chosen by class name.
        {"DAOSCommPlugin", framework::DAOSCommPluginsInitialization, framework::DAOSCommPluginsFinalization},
        // The data layer: its texts and date words with the resource-string repository, and the
        // registry of its value types.
        cx::cxDataConstsUnit(),
        cx::cxFilterConstsUnit(),
        cx::cxDateUtilsUnit(),
        cx::cxDataStorageUnit(),
        {"ZimCurrencyEdit", qel::InitializeZimCurrencyEdit, qel::FinalizeZimCurrencyEdit},
        {"uKweUtils", qel::InitializeKweUtils, qel::FinalizeKweUtils},
        // Among the last: its service-control path asks the special folders.
        {"SysUtilsQel", qel::InitializeSysUtilsQel, qel::FinalizeSysUtilsQel},
    };
}

std::string ComPortFromEnvironment(int number)
{
    return qEnvironmentVariable(("QELSIM_COM" + std::to_string(number)).c_str()).toStdString();
}

}  // namespace app
