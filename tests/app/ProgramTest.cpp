// What the program block sets up for the simulator: where a COM port leads.
#include "app/ProgramUnits.h"

#include "controls/core/dxCore.h"
#include "controls/data/cxDataConsts.h"
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxDateUtils.h"
#include "controls/data/cxFilterConsts.h"
#include "platform/IniFiles.h"
#include "platform/SerialPort.h"
#include "platform/UnitInit.h"

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

TEST(ProgramTest, EnvironmentNamesTheDeviceOfAComPort)
{
    qputenv("QELSIM_COM7", "/dev/ttyUSB0");
    platform::SetComPortLookup(app::ComPortFromEnvironment);
    EXPECT_EQ(platform::ComPortDevice("COM7"), "/dev/ttyUSB0");
    EXPECT_EQ(platform::ComPortDevice("COM6"), "/dev/ttyS5");
    platform::SetComPortLookup(nullptr);
    qunsetenv("QELSIM_COM7");
}

// The program starts the data layer's units with its own: the value types and the data layer's
// texts are there for the program, not only for the tests that start those units themselves.
TEST(ProgramTest, StartsTheDataLayerUnits)
{
    testsupport::TempEnvironment env;
    testsupport::ScopedEnvironment vars;
    vars.Set("XDG_CONFIG_DIRS", env.File("etc-xdg"));
    platform::TIniFile(env.File("etc-xdg") + "/Brenvolt/tavrinel.ini").WriteString("Service", "RootDir", env.File("root"));
    cx::TdxResourceStringsRepository& repository = cx::ResourceStringsRepositoryInstance();
    {
        platform::TUnitInitList units(app::ProgramUnits());
        units.InitializeAll();
        EXPECT_EQ(cx::cxValueTypeClassList().Count(), 14);
        EXPECT_EQ(cx::cxValueTypeClassList().ItemByCaption("Currency"), cx::TcxCurrencyValueType::Instance());
        for (const QString& product : {cx::cxDataControllerProductKey, cx::cxFilterProductKey, cx::cxLibraryProductKey})
            EXPECT_GE(repository.ProductIndex(product), 0) << product.toStdString();
        units.FinalizeAll();
    }
    EXPECT_EQ(cx::cxValueTypeClassList().Count(), 0);
    EXPECT_EQ(repository.ProductIndex(cx::cxDataControllerProductKey), -1);
}

}  // namespace
