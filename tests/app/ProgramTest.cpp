// What the program block sets up for the simulator: where a COM port leads.
#include "app/ProgramUnits.h"

#include "platform/SerialPort.h"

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

}  // namespace
