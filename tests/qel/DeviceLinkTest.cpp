/*
 * Tests for TQelSim's device link: opening and closing it on a serial port or a TCP host,
 * assembling request frames from serial bytes, logging to the device log, and writing fuelling
 * records to an export file. LinkFixture gives each test a temporary program folder, a fixed wall
 * clock and a list that collects the sim's log lines. SerialLink opens the sim on a
 * pseudo-terminal mapped to COM4 and advances its frame clock by hand, HostLink points it at a
 * loopback QTcpServer, and Export prepares a sample record whose line head is known. Bytes sent on
 * the pseudo-terminal arrive asynchronously, so tests wait on WaitingFrames or PartialFrameLength
 * before calling ReadRequest, which takes one frame per call.
 */
#include "qel/uQelSim.h"

#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "platform/SerialPort.h"
#include "PseudoTerminal.h"
#include "TestSupport.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>
#include "QelFixtures.h"

using namespace qel;
using platform::EncodeDate;
using platform::EncodeTime;
using testsupport::PseudoTerminal;
using testsupport::TempEnvironment;
using testsupport::WaitUntil;

namespace {

constexpr int PtyComNumber = 4;
// Matches the fixed clock below: day/month, time and milliseconds, then a space. Logged strips
// exactly this many characters from every line.
const char* const Stamp = "14/03 09:05:07 042 ";

// Builds a wire frame for address 1 with TQelPak's own encoding, so no test hand-writes framing
// bytes.
std::string Frame(const std::string& command, const std::string& payload)
{
    TQelPak pak;
    pak.Address = 1;
    pak.Command = command;
    pak.Payload = payload;
    return pak.Encode();
}

// A simulator link with its device log in a temporary program folder and a fixed clock.
class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
    {
        // Set in the constructor so that lines logged by Open in a derived SetUp are captured too.
        sim.OnLog = [this](const std::string& line) { logged.push_back(line); };
    }
    // The log lines that start with `prefix`, without the time stamp.
    std::vector<std::string> Logged(const std::string& prefix = "") const
    {
        std::vector<std::string> out;
        for (const std::string& line : logged) {
            const std::string message = line.substr(std::string(Stamp).size());
            // rfind at position 0 is a starts-with test; the empty default prefix matches every
            // line.
            if (message.rfind(prefix, 0) == 0) out.push_back(message);
        }
        return out;
    }

    TempEnvironment env;
    // Replaces the time source for the fixture's lifetime; the log file name qelwin14.log in the
    // export test follows from day 14.
    platform::ScopedNowSource clock{[] { return EncodeDate(2026, 3, 14) + EncodeTime(9, 5, 7, 42); }};
    std::vector<std::string> logged;
    // Declared last, so it is destroyed before logged, the clock and env, and anything it logs or
    // writes while being destroyed still finds them.
    TQelSim sim;
};

TEST_F(LinkFixture, NewLinkIsClosedAndSetsThePortLineForTheController)
{
    EXPECT_EQ(sim.ComNumber, 0);
    EXPECT_FALSE(sim.Connected);
    EXPECT_FALSE(sim.LinkFlag);
    EXPECT_EQ(sim.LogName, "qelwin");
    ASSERT_NE(sim.Config, nullptr);
    ASSERT_NE(sim.Request, nullptr);
    // The DTR and baud rate set here are overridden by SetComNumber, which leaves the port at 9600
    // baud, 8 data bits, no parity, one stop bit, with DTR, RTS and flow control off.
    sim.Port->SetDTRControl(true);
    sim.Port->SetBaudRate(19200);
    sim.SetComNumber(3);
    const platform::TComPort& port = *sim.Port;
    EXPECT_EQ(port.Port(), "COM3");
    EXPECT_EQ(port.BaudRate(), 9600);
    EXPECT_EQ(port.Parity(), platform::TParity::None);
    EXPECT_EQ(port.DataBits(), 8);
    EXPECT_EQ(port.StopBits(), platform::TStopBits::One);
    EXPECT_FALSE(port.DTRControl());
    EXPECT_FALSE(port.RTSControl());
    EXPECT_EQ(port.FlowControl(), platform::TFlowControl::None);
}

// The link opened on a pseudo-terminal standing in for "COM4". Its clock moves only when the test
// moves it: a frame sent in parts waits as long as the test says, however slowly the machine runs.
class SerialLink : public LinkFixture {
protected:
    void SetUp() override
    {
        // Frame-wait timing now reads the member now, so a partial frame ages only when a test
        // adds to it.
        sim.Clock = [this] { return now; };
        // Maps COM4 to the pseudo-terminal's slave path; TearDown clears the mapping again.
        platform::SetComPortDevice(PtyComNumber, pty.SlavePath());
        sim.SetComNumber(PtyComNumber);
        sim.Open();
        // On failure the last log line, which carries the open error, is shown.
        ASSERT_TRUE(sim.Connected) << (logged.empty() ? "" : logged.back());
        // Drops the "Porta COM Aberta" line from SetUp so each test sees only its own lines.
        logged.clear();
    }
    void TearDown() override
    {
        // The port's lock on the pseudo-terminal goes before the terminal, whose number the
        // system may hand to another test at once.
        sim.Close();
        platform::SetComPortDevice(PtyComNumber, "");
    }

    // Sends bytes and waits until the link has assembled `frames` whole frames from them.
    void Arrive(const std::string& bytes, size_t frames = 1)
    {
        // Counting from the frames already waiting lets Arrive be called while earlier frames are
        // still unread.
        const size_t before = sim.WaitingFrames();
        pty.Send(bytes);
        // A failed ASSERT here only leaves Arrive, not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(WaitUntil([&] { return sim.WaitingFrames() >= before + frames; }));
    }

    PseudoTerminal pty;
    int64_t now = 1'000'000;
};

TEST_F(SerialLink, OpenAndCloseAreLogged)
{
    sim.Close();
    sim.Open();
    EXPECT_TRUE(sim.Connected);
    sim.SetLinkFlag(true);
    sim.Close();
    EXPECT_FALSE(sim.Connected);
    EXPECT_FALSE(sim.LinkFlag);
    EXPECT_FALSE(sim.Port->Connected());
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Porta COM Fechada", "Porta COM Aberta", "Porta COM Fechada"}));
    // The file still holds the open line from SetUp that clear() removed from the in-memory list,
    // so it has four lines, each ended with CRLF.
    EXPECT_EQ(TempEnvironment::ReadAll(env.ProgramFolder() + "Logs/qelwin14.log"),
              "14/03 09:05:07 042 Porta COM Aberta\r\n"
              "14/03 09:05:07 042 Porta COM Fechada\r\n"
              "14/03 09:05:07 042 Porta COM Aberta\r\n"
              "14/03 09:05:07 042 Porta COM Fechada\r\n");
}

TEST_F(SerialLink, GarbageBeforeTheFrameIsDropped)
{
    const std::string frame = Frame("S", "05");
    // The junk holds a DEL byte and a stray closing brace ahead of the frame; the explicit length
    // 9 covers exactly that junk.
    Arrive(std::string("\x7f}garbage", 9) + frame);
    EXPECT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Status, 0);
    EXPECT_EQ(sim.Request->Command, "S");
    EXPECT_EQ(sim.Request->Payload, "05");
    EXPECT_EQ(Logged("< "), std::vector<std::string>{"< " + frame});
    // Reading is false again once a read has finished.
    EXPECT_FALSE(sim.Reading);
}

TEST_F(SerialLink, FrameInThreeChunksIsJoinedAndParsedOnce)
{
    const std::string frame = Frame("D", "03");
    pty.Send(frame.substr(0, 3));
    pty.Send(frame.substr(3, 3));
    // A tick that comes before the frame is whole finds nothing and does not wait.
    EXPECT_FALSE(sim.ReadRequest());
    Arrive(frame.substr(6));
    EXPECT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Command, "D");
    EXPECT_EQ(sim.Request->Payload, "03");
    EXPECT_EQ(Logged("< "), std::vector<std::string>{"< " + frame});
    // The frame was consumed by the previous read, so nothing remains.
    EXPECT_FALSE(sim.ReadRequest());
}

TEST_F(SerialLink, TwoFramesInOneWriteAreReadOnePerTickInOrder)
{
    // Both frames must be assembled before the reads, and each read returns the older one first.
    Arrive(Frame("S", "05") + Frame("D", "03"), 2);
    ASSERT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Command, "S");
    ASSERT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Command, "D");
}

TEST_F(SerialLink, GarbageHoldingABraceLosesOnlyTheGarbage)
{
    const std::string frame = Frame("S", "05");
    // The brace inside the junk opens a false frame; the real frame is still parsed and is the
    // only one logged.
    Arrive("#{garbage" + frame);
    EXPECT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Payload, "05");
    EXPECT_EQ(Logged("< "), std::vector<std::string>{"< " + frame});
}

TEST_F(SerialLink, FrameWithoutItsEndIsDroppedAndLoggedAfterTheWait)
{
    const std::string cut = Frame("S", "05").substr(0, 9);
    pty.Send("##" + cut);
    // The two leading "#" bytes are discarded, since the partial length equals exactly the nine
    // cut bytes.
    ASSERT_TRUE(WaitUntil([&] { return sim.PartialFrameLength() == cut.size(); }));
    // Each tick looks at the waiting frame; once its wait has passed it is logged and dropped.
    now += TQelSim::FrameWaitMs;
    EXPECT_FALSE(sim.ReadRequest());
    EXPECT_TRUE(Logged("< ").empty()) << "dropped before its wait had passed";
    now += 1;
    EXPECT_FALSE(sim.ReadRequest());
    EXPECT_EQ(Logged("< "), std::vector<std::string>{"< " + cut + " (descartado: incompleto)"});
    const std::string frame = Frame("W", "");
    // After the drop, a fresh frame is assembled and read normally.
    Arrive(frame);
    EXPECT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Command, "W");
}

TEST_F(SerialLink, TextWithoutOpeningBraceIsDroppedUnlogged)
{
    // Text with no opening brace, including the stray closing brace, vanishes without a log line;
    // only the real frame is logged.
    Arrive("no frame here}" + Frame("W", ""));
    EXPECT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Command, "W");
    EXPECT_FALSE(sim.ReadRequest());  // nothing left over
    EXPECT_EQ(Logged("< ").size(), 1u);
}

TEST_F(SerialLink, LogFailureEndsTheReadAndTheNextReadWorks)
{
    const std::string logs = env.ProgramFolder() + "Logs";
    // A plain file named Logs takes the folder's place, so writing the device log fails.
    ASSERT_TRUE(QDir(QString::fromStdString(logs)).removeRecursively());
    TempEnvironment::WriteAll(logs, "a file where the folder should be");
    Arrive(Frame("S", "05"));
    // The log failure escapes ReadRequest as EDeviceLog, yet Reading is still reset.
    EXPECT_THROW(sim.ReadRequest(), EDeviceLog);
    EXPECT_FALSE(sim.Reading);

    // With the blocking file gone, the next frame is read and logged normally.
    platform::DeleteFile(logs);
    Arrive(Frame("S", "06"));
    EXPECT_TRUE(sim.ReadRequest());
    EXPECT_EQ(sim.Request->Payload, "06");
}

struct BadPortCase {
    const char* name;
    int comNumber;
    const char* logged;  // the start of the one log line
};
void PrintTo(const BadPortCase& c, std::ostream* os) { *os << c.name; }

class UnopenablePort : public LinkFixture, public ::testing::WithParamInterface<BadPortCase> {};

TEST_P(UnopenablePort, IsLoggedAndLeavesTheLinkClosed)
{
    // COM8 is mapped to a path that does not exist and unmapped right after Open; the NoComNumber
    // case never reaches a device.
    platform::SetComPortDevice(8, "/nonexistent/ttyQEL");
    sim.SetComNumber(GetParam().comNumber);
    sim.Open();
    platform::SetComPortDevice(8, "");
    EXPECT_FALSE(sim.Connected);
    EXPECT_FALSE(sim.Port->Connected());
    ASSERT_EQ(Logged().size(), 1u);
    // Only the start of the line is fixed; the rest may carry details of the error.
    EXPECT_EQ(Logged()[0].rfind(GetParam().logged, 0), 0u) << Logged()[0];
    // Reading on a link that never opened returns false each time rather than throwing.
    EXPECT_FALSE(sim.ReadRequest());
    EXPECT_FALSE(sim.ReadRequest());
    EXPECT_FALSE(sim.Reading);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnopenablePort,
    ::testing::Values(BadPortCase{"NoComNumber", 0, "Não foi possivel abrir a COM"},
                      BadPortCase{"MissingDevice", 8, "Erro na abertura da COM "}),
    [](const auto& info) { return std::string(info.param.name); });

// The link pointed at a listening server on the loopback address.
class HostLink : public LinkFixture {
protected:
    // listen with the default port 0 picks a free port, read back through serverPort.
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost)); }
    void OpenOnServer(const std::string& host = "127.0.0.1")
    {
        sim.ClientHost = host;
        sim.ClientPort = server.serverPort();
        sim.Open();
    }

    QTcpServer server;
};

TEST_F(HostLink, HostThatAnswersIsUsedInsteadOfThePort)
{
    // The spaces around the host are trimmed: the log names plain 127.0.0.1.
    OpenOnServer(" 127.0.0.1 ");
    // Connected turns true only once the TCP connection completes, after Open has returned.
    ASSERT_TRUE(WaitUntil([&] { return sim.Connected; }));
    // When the host answers, the serial port is left closed.
    EXPECT_FALSE(sim.Port->Connected());
    sim.Close();
    EXPECT_FALSE(sim.Connected);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Conectado ao Host 127.0.0.1", "Cliente Concentrador desconectado"}));
}

TEST_F(HostLink, HostDroppingTheLinkClosesIt)
{
    OpenOnServer();
    ASSERT_TRUE(WaitUntil([&] { return sim.Connected; }));
    ASSERT_TRUE(WaitUntil([&] { return server.hasPendingConnections(); }));
    // The server-side socket; closing it makes the sim see the host drop the link.
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    peer->close();
    ASSERT_TRUE(WaitUntil([&] { return !sim.Connected; }));
    EXPECT_EQ(Logged("Erro na conexão com o Concentrador").size(), 1u);
}

TEST_F(HostLink, HostThatRefusesIsReportedAndThePortIsTried)
{
    // The port is read before closing so that nothing listens there and the connection is refused.
    const quint16 port = server.serverPort();
    server.close();
    sim.ClientHost = "127.0.0.1";
    sim.ClientPort = port;
    sim.Open();
    // The refusal is reported asynchronously, so the test waits for the final COM message.
    ASSERT_TRUE(WaitUntil([&] { return !Logged("Não foi possivel abrir a COM").empty(); }));
    EXPECT_FALSE(sim.Connected);
    EXPECT_FALSE(Logged("Servidor não localizado").empty());
    EXPECT_EQ(Logged("Conectado").size(), 0u);
    EXPECT_EQ(Logged("Erro na conexão com host 127.0.0.1 ").size(), 1u);
    // After the host fails the sim falls back to the serial port, which cannot open with ComNumber
    // 0, and that is the last line.
    EXPECT_EQ(Logged().back(), "Não foi possivel abrir a COM");
}

// The export file "bombas.ugm".
class Export : public LinkFixture {
protected:
    Export()
    {
        record = qeltest::SampleFuelling();
        record.ExportId = 42;
    }
    std::string ExportFile() const { return env.ProgramFolder() + "bombas.ugm"; }

    TAbastecimento record;
    // The ten-digit field holds ExportId 42 set in the constructor; the other fields come from the
    // sample record.
    const std::string head = "03" "0000000042" "05032026140709" "005499" "00010500" "00005774";
};

TEST_F(Export, PlainFuellingLine)
{
    // An empty path selects bombas.ugm in the program folder, and the path used is kept in
    // ExportPath.
    EXPECT_TRUE(sim.ExportFuelling(record, ""));
    EXPECT_EQ(sim.ExportPath, ExportFile());
    EXPECT_EQ(TempEnvironment::ReadAll(ExportFile()),
              QByteArray::fromStdString(head + "00123456" "00000000" "0" "0007" "0012" "\r\n"));
}

TEST_F(Export, MatchingIdentificationIsAddedOnceAndCleared)
{
    auto other = std::make_unique<TIdentAbast>();
    other->Nozzle = 4;
    other->State = 1;
    // This entry's nozzle does not match the record, so it keeps State 1 and adds nothing to the
    // line.
    sim.Idents.push_back(std::move(other));
    auto id = std::make_unique<TIdentAbast>();
    id->Nozzle = 3;
    id->State = 1;
    id->Tag = "ABCD1234";
    id->CodeB = "CODEB001";
    id->Kind = 2;
    id->Extra = 5;
    id->Number = 123;
    id->Sequence = 9;
    sim.Idents.push_back(std::move(id));
    record.Ident.State = 2;
    record.Ident.CodeA = "12";
    record.Ident.Kind = 1;
    record.Ident.CodeB = "77";
    record.Ident.Number = 5;
    record.Ident.Tag = "T1";
    record.Ident.Sequence = 3;
    record.Ident.Extra = 4;

    const std::string path = env.File("out.ugm");
    EXPECT_TRUE(sim.ExportFuelling(record, path));
    // The used identification is marked 0, so the second export finds no match.
    EXPECT_EQ(sim.Idents[1]->State, 0);
    EXPECT_EQ(sim.Idents[0]->State, 1);
    EXPECT_TRUE(sim.ExportFuelling(record, path));  // the identification was used up
    const std::string tail = "00123456" "00000012" "1" "0007" "0012" "A" "00000077" "00000005" "000000T1" "0003" "0004";
    EXPECT_EQ(TempEnvironment::ReadAll(path),
              QByteArray::fromStdString(head + "1234" "CODEB001" "02" "05" "00000123" "0009" + tail + "\r\n" +
                                        head + tail + "\r\n"));
}

TEST_F(Export, QueueIsWrittenOnDestructionAndAFailureStopsIt)
{
    TAbastecimento second;
    second.Nozzle = 1;
    {
        // A separate link in its own block, so its destructor runs before the file is read.
        TQelSim link;
        link.ExportQueue = {record, second};
        // Exporting takes the first record off the queue; the destructor writes the remaining one,
        // giving two lines.
        EXPECT_TRUE(link.ExportFirstQueued(""));
        EXPECT_EQ(link.ExportQueue.size(), 1u);
    }
    const QByteArray written = TempEnvironment::ReadAll(ExportFile());
    EXPECT_EQ(written.count("\r\n"), 2);
    EXPECT_TRUE(written.startsWith(QByteArray::fromStdString(head)));

    TQelSim stuck;
    stuck.ExportQueue = {record};
    // A path into a missing folder fails and leaves the record queued.
    EXPECT_FALSE(stuck.ExportFirstQueued(env.File("missing/folder/x.ugm")));
    EXPECT_EQ(stuck.ExportQueue.size(), 1u);
    // Points the program folder at the missing folder so that stuck's destructor cannot write into
    // the file checked above.
    platform::SetProgramFolder(env.File("missing/folder"));  // the destructor cannot write either
}

}  // namespace
