// The TCP road as a byte stream: frames split or joined by the network, garbage on the line, a
// flooding host beside a quiet one, and a host that sends thousands of bad requests.
#include "SimFixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

using apptest::HostClient;
using apptest::RequestFrame;
using testsupport::WaitUntil;

class RequestStream : public apptest::SimWindowTest {
protected:
    void SetUp() override
    {
        Open();
        host = std::make_unique<HostClient>(port);
        ASSERT_TRUE(host->Connected());
    }

    std::string NextCommand(HostClient& client)
    {
        qel::TQelPak reply;
        reply.Decode(client.NextReply().value_or(""));
        return reply.Status == qel::FrameValid ? reply.Command + reply.Payload : "<none>";
    }

    std::unique_ptr<HostClient> host;
};

TEST_F(RequestStream, FrameInTwoSends100MsApartIsAnswered)
{
    // 100 ms on the road's clock, however late a busy machine runs the second send.
    apptest::ManualClock clock;
    const std::string frame = RequestFrame('W', "");
    host->Send(frame.substr(0, 5));
    QTimer::singleShot(100, [&] {
        clock.Advance(100);
        host->Send(frame.substr(5));
    });
    EXPECT_EQ(NextCommand(*host), "wo120110100090080070050");
}

TEST_F(RequestStream, TwoFramesInOneSendAreBothAnsweredInOrder)
{
    host->Send(RequestFrame('Y', "30") + RequestFrame('Y', "40"));
    EXPECT_EQ(NextCommand(*host), "yo25");
    EXPECT_EQ(NextCommand(*host), "yo30");
}

TEST_F(RequestStream, GarbageHoldingABraceBeforeAValidFrameLosesOnlyTheGarbage)
{
    host->Send("xx{garbage" + RequestFrame('Y', "30"));
    EXPECT_EQ(NextCommand(*host), "yo25");
    EXPECT_EQ(W().Forecourt->LightnessLevel(), 30);
}

TEST_F(RequestStream, TextWithBracesInItsPayloadIsAnsweredEvenSplitAtABrace)
{
    apptest::ManualClock clock;
    const std::string frame = RequestFrame('M', "A{}B");
    host->Send(frame.substr(0, 6));
    QTimer::singleShot(50, [&] {
        clock.Advance(50);
        host->Send(frame.substr(6) + RequestFrame('W', ""));
    });
    EXPECT_EQ(NextCommand(*host), "mo");
    EXPECT_EQ(NextCommand(*host), "wo120110100090080070050");
}

TEST_F(RequestStream, FrameWithBadChecksumStillGetsNoReply)
{
    std::string bad = RequestFrame('Y', "30");
    bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
    host->Send(bad + RequestFrame('W', ""));
    EXPECT_EQ(NextCommand(*host), "wo120110100090080070050");
    EXPECT_EQ(W().Forecourt->LightnessLevel(), 25);
}

TEST_F(RequestStream, PartialFrameOlderThanTheWaitIsDroppedAndLogged)
{
    W().ctrlLog->setChecked(true);
    host->Send("{102Y3");
    ASSERT_TRUE(WaitUntil([&] { return W().Memo1->toPlainText().contains("Quadro descartado"); }));
    EXPECT_TRUE(W().Memo1->toPlainText().contains("{102Y3"));
    host->Send(RequestFrame('W', ""));
    EXPECT_EQ(NextCommand(*host), "wo120110100090080070050");
}

// A host that keeps the controller busy does not hold up another host's request: the sources take
// turns, so the quiet host waits for at most the request being answered and the one whose turn
// had come.
TEST_F(RequestStream, FloodingHostTakesTurnsWithAQuietOne)
{
    W().ctrlLog->setChecked(true);
    HostClient quiet(port);
    // Both connections are taken before the flood (taking one clears the log).
    ASSERT_TRUE(WaitUntil([&] { return W().ServerSocket->findChildren<QTcpSocket*>().size() == 2; }));
    // The first reply waits 650 ms: the quiet host's request arrives behind it unless the machine
    // holds the test up that long. Behind a 10 ms one, a hold-up of 10 ms let it find several of
    // the flood answered meanwhile.
    std::string burst = RequestFrame('D', "03");
    for (int i = 1; i < 20; ++i) burst += RequestFrame('M', std::to_string(i));
    host->Send(burst);
    ASSERT_TRUE(WaitUntil([&] { return W().RequestsPending(); }));
    quiet.Send(RequestFrame('W', ""));
    EXPECT_EQ(NextCommand(quiet), "wo120110100090080070050");
    // The replies sent before the quiet host's, in the order the road logged them (a busy machine
    // may let a host read its replies late): the flood's first, maybe the one whose turn had come.
    int floodRepliesFirst = 0;
    for (const QString& line : W().Memo1->toPlainText().split('\n')) {
        qel::TQelPak frame;
        frame.Decode(line.toLatin1().toStdString());
        if (frame.Command == "w") break;
        if (frame.Command == "d" || frame.Command == "m") ++floodRepliesFirst;
    }
    EXPECT_LE(floodRepliesFirst, 2);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(NextCommand(*host)[0], i == 0 ? 'd' : 'm') << i;
}

TEST_F(RequestStream, RequestsBeyondTheBoundOfOneHostAreDroppedAndLogged)
{
    W().ctrlLog->setChecked(true);
    std::string burst;
    for (int i = 0; i < 100; ++i) burst += RequestFrame('M', std::to_string(i));
    host->Send(burst);
    // Nothing is pending before the burst arrives either: wait for its overflow first.
    ASSERT_TRUE(WaitUntil([&] { return W().Memo1->toPlainText().contains("Pedido descartado"); }));
    ASSERT_TRUE(WaitUntil([&] { return !W().RequestsPending(); }));
    int replies = 0;
    while (host->NextReply(1000)) ++replies;
    EXPECT_LT(replies, 100);
    EXPECT_GE(replies, 32);
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Each request whose field is no number is reported; neither the reports nor the log memo may
// keep growing with them.
TEST_F(RequestStream, FiveThousandBadRequestsLeaveMemoryFlat)
{
    W().ctrlLog->setChecked(true);
    int reported = 0;
    // The program's own reporter, its standard error lines sent nowhere.
    platform::SetExceptionReporter([&](const std::string& className, const std::string& message) {
        ++reported;
        programReporter(className, message);
    });
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    close(devNull);
    const auto restoreStderr = qScopeGuard([&] {
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
    });
    std::string burst;
    for (int i = 0; i < 50; ++i) burst += RequestFrame('B', "xx");
    const auto sendBad = [&](int count) {
        for (int sent = 0; sent < count; sent += 50) {
            const int target = reported + 50;
            host->Send(burst);
            ASSERT_TRUE(WaitUntil([&] { return reported >= target; }));
        }
    };
    sendBad(1000);  // the memo fills up to its bound first
    const long before = ResidentKiB();
    sendBad(5000);
    const long grown = ResidentKiB() - before;
    if (!testsupport::kAddressSanitizer) {
        EXPECT_LT(grown, 8 * 1024) << "KiB";
    }
    EXPECT_LE(W().Memo1->blockCount(), 1000);
    host->Send(RequestFrame('W', ""));
    EXPECT_EQ(NextCommand(*host), "wo120110100090080070050");
}

}  // namespace
