/*
 * Checks how COM port names become device paths, and how TComPort behaves on a real device.
 * ComPortDevice turns COMn into /dev/ttyS(n-1) and passes other names through. A device set for a
 * number with SetComPortDevice wins over the program's lookup, which wins over that default. The
 * port tests map COM5 to a pseudo-terminal's slave side in SetUp and clear the mapping in
 * TearDown. The pseudo-terminal's other side sends bytes to the port and collects what it writes.
 */
#include "platform/SerialPort.h"

#include "PseudoTerminal.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using platform::ComPortDevice;
using platform::EComPort;
using platform::SetComPortDevice;
using platform::TComPort;
using testsupport::PseudoTerminal;
using testsupport::WaitUntil;

namespace {

struct DeviceCase {
    const char* name;
    const char* portName;
    const char* expected;
};
// Lets gtest print a case by its name.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class ComPortDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(ComPortDeviceTest, MapsWindowsNamesToLinuxDevices)
{
    // COM1 gives /dev/ttyS0 and com12 gives /dev/ttyS11, while COM0, a bare COM and a name ending
    // in a non-digit are left as given.
    EXPECT_EQ(ComPortDevice(GetParam().portName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ComPortDeviceTest,
    ::testing::Values(DeviceCase{"Com1", "COM1", "/dev/ttyS0"},
                      DeviceCase{"Com12LowerCase", "com12", "/dev/ttyS11"},
                      DeviceCase{"DevicePath", "/dev/ttyUSB0", "/dev/ttyUSB0"},
                      DeviceCase{"NoNumber", "COM", "COM"},
                      DeviceCase{"Com0", "COM0", "COM0"},
                      DeviceCase{"NotANumber", "COM1x", "COM1x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComPortDevice, SetDeviceWinsOverTheProgramsLookupWhichWinsOverDefault)
{
    // The lookup answers with an empty string for numbers it does not know, and those fall back to
    // the default, so COM8 still gives /dev/ttyS7.
    platform::SetComPortLookup([](int n) { return n == 9 ? std::string("/dev/ttyUSB3") : std::string(); });
    EXPECT_EQ(ComPortDevice("COM9"), "/dev/ttyUSB3");
    EXPECT_EQ(ComPortDevice("COM8"), "/dev/ttyS7");
    SetComPortDevice(9, "/dev/pts/77");
    EXPECT_EQ(ComPortDevice("COM9"), "/dev/pts/77");
    // An empty device and a null lookup undo both settings, which brings COM9 back to /dev/ttyS8.
    SetComPortDevice(9, "");
    platform::SetComPortLookup(nullptr);
    EXPECT_EQ(ComPortDevice("COM9"), "/dev/ttyS8");
}

class ComPortOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetComPortDevice(5, pty.SlavePath());
        port.SetPort("COM5");
    }
    void TearDown() override { SetComPortDevice(5, ""); }

    PseudoTerminal pty;
    TComPort port;
};

// A pseudo-terminal refuses modem-line control: the port must open all the same, whatever is asked.
TEST_F(ComPortOverPty, OpensWithModemLinesOffOrOn)
{
    for (bool lines : {false, true}) {
        port.SetDTRControl(lines);
        port.SetRTSControl(lines);
        ASSERT_NO_THROW(port.Open()) << "modem lines " << lines;
        EXPECT_TRUE(port.Connected());
        port.Close();
        EXPECT_FALSE(port.Connected());
    }
}

TEST_F(ComPortOverPty, ReadsWaitingBytesUpToTheCount)
{
    port.Open();
    EXPECT_EQ(port.InputCount(), 0);
    pty.Send("abc");
    // Bytes sent from the far side arrive later, so the test waits until all three are counted.
    ASSERT_TRUE(WaitUntil([&] { return port.InputCount() == 3; }));
    // ReadStr takes at most the count and leaves the rest waiting; with nothing waiting it returns
    // an empty string.
    EXPECT_EQ(port.ReadStr(2), "ab");
    EXPECT_EQ(port.InputCount(), 1);
    EXPECT_EQ(port.ReadStr(10), "c");
    EXPECT_EQ(port.InputCount(), 0);
    EXPECT_EQ(port.ReadStr(10), "");
}

TEST_F(ComPortOverPty, WritesTheWholeText)
{
    port.Open();
    // The text is 3008 characters long; the far side may receive it in pieces, so the wait keeps
    // appending until the whole length has arrived.
    const std::string text = std::string("{1015s0") + std::string(3000, 'x') + "}";
    port.WriteStr(text);
    std::string got;
    ASSERT_TRUE(WaitUntil([&] {
        got += pty.Received();
        return got.size() >= text.size();
    }));
    EXPECT_EQ(got, text);
}

TEST_F(ComPortOverPty, ClosedPortReadsNothingAndRefusesWrites)
{
    EXPECT_FALSE(port.Connected());
    // A closed port reports no input and reads nothing, but a write throws EComPort.
    EXPECT_EQ(port.InputCount(), 0);
    EXPECT_EQ(port.ReadStr(5), "");
    EXPECT_THROW(port.WriteStr("x"), EComPort);
}

TEST(ComPort, MissingDeviceRaisesAndStaysClosed)
{
    SetComPortDevice(6, "/nonexistent/ttyQEL");
    TComPort port;
    port.SetPort("COM6");
    try {
        port.Open();
        FAIL() << "Open did not raise";
    } catch (const EComPort& e) {
        // The error message names the port as it was given, COM6.
        EXPECT_NE(e.Message().find("COM6"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(port.Connected());
    SetComPortDevice(6, "");
}

}  // namespace
