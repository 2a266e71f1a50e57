// The command handlers over the serial road: the window opened without LAN on a COM port that
// leads to a pseudo-terminal, whose other side plays the host.
#include "SimFixture.h"

#include "PseudoTerminal.h"

#include "platform/SerialPort.h"
#include "qel/uQelSim.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <optional>
#include <tuple>
#include <vector>

namespace {

using apptest::RequestFrame;
using testsupport::WaitUntil;

constexpr int kCom = 21;

class SerialRoad : public apptest::SimWindowTest {
protected:
    void SetUp() override
    {
        platform::SetComPortDevice(kCom, pty.SlavePath());
        SetSetting("config", "lan", "0");
        SetSetting("config", "com", std::to_string(kCom));
        Open();
        ASSERT_TRUE(W().Sim->Connected);
    }
    void TearDown() override
    {
        // The port goes before its pseudo-terminal.
        window.reset();
        platform::SetComPortDevice(kCom, "");
    }

    std::optional<qel::TQelPak> NextReply()
    {
        const auto whole = [this] { return m_received.find('}') != std::string::npos; };
        WaitUntil([&] {
            m_received += pty.Received();
            return whole();
        });
        if (!whole()) return std::nullopt;
        const size_t end = m_received.find('}') + 1;
        qel::TQelPak reply;
        reply.Decode(m_received.substr(0, end));
        m_received.erase(0, end);
        return reply;
    }
    qel::TQelPak Ask(char letter, const std::string& payload = "", int address = 1)
    {
        pty.Send(RequestFrame(letter, payload, address));
        return NextReply().value_or(qel::TQelPak());
    }

    testsupport::PseudoTerminal pty;

private:
    std::string m_received;
};

TEST_F(SerialRoad, FrameArrivingInChunksIsJoinedAndAnsweredWithAddressOne)
{
    apptest::ManualClock clock;  // the chunks come within the link's wait, however slow the feeder
    const std::string frame = RequestFrame('S', "05", 7);
    const std::vector<std::string> chunks = {frame.substr(0, 3), frame.substr(3, 4), frame.substr(7)};
    // Each chunk leaves once the link holds the ones before it as a partial frame.
    size_t sent = 0, held = 0;
    QTimer feeder;
    feeder.setInterval(1);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (sent < chunks.size() && W().Sim->PartialFrameLength() == held) {
            held += chunks[sent].size();
            pty.Send(chunks[sent++]);
        }
    });
    feeder.start();

    const std::optional<qel::TQelPak> reply = NextReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(sent, chunks.size());
    EXPECT_EQ(reply->Status, qel::FrameValid);
    EXPECT_EQ(reply->Address, 1);
    EXPECT_EQ(reply->Command, "s");
    EXPECT_EQ(reply->Payload, "000005Pv3.1608.001");
}

TEST_F(SerialRoad, FrameInTwoWritesApartIsAnswered)
{
    // The rest comes 50 ms later on the link's clock, well within its 150 ms wait for the frame's
    // end, however late a busy machine runs the timer.
    apptest::ManualClock clock;
    const std::string frame = RequestFrame('Y', "30");
    pty.Send(frame.substr(0, 4));
    QTimer::singleShot(50, [&] {
        clock.Advance(50);
        pty.Send(frame.substr(4));
    });
    const std::optional<qel::TQelPak> reply = NextReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->Command, "y");
    EXPECT_EQ(reply->Payload, "o25");
}

TEST_F(SerialRoad, TwoFramesInOneWriteAreBothAnsweredInOrder)
{
    pty.Send(RequestFrame('Y', "30") + RequestFrame('Y', "40"));
    const std::optional<qel::TQelPak> first = NextReply();
    const std::optional<qel::TQelPak> second = NextReply();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Payload, "o25");
    EXPECT_EQ(second->Payload, "o30");
}

TEST_F(SerialRoad, GarbageHoldingABraceBeforeAValidFrameLosesOnlyTheGarbage)
{
    pty.Send("#{ruido" + RequestFrame('Y', "30"));
    const std::optional<qel::TQelPak> reply = NextReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->Payload, "o25");
}

TEST_F(SerialRoad, TextWithBracesInItsPayloadIsAnswered)
{
    pty.Send(RequestFrame('M', "}{") + RequestFrame('Y', "30"));
    const std::optional<qel::TQelPak> first = NextReply();
    const std::optional<qel::TQelPak> second = NextReply();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Command, "m");
    EXPECT_EQ(first->Payload, "o");
    EXPECT_EQ(second->Payload, "o25");
}

TEST_F(SerialRoad, JIsAnsweredWithThePreviousPayload)
{
    EXPECT_EQ(Ask('W').Payload, "o120110100090080070050");
    const qel::TQelPak reply = Ask('J');
    EXPECT_EQ(reply.Command, "j");
    EXPECT_EQ(reply.Payload, "o120110100090080070050");
}

TEST_F(SerialRoad, ReplyWaitsAreMeasuredFromTheRequest)
{
    for (const auto& [letter, payload, minimumMs] :
         {std::tuple{'D', "03", 250}, std::tuple{'M', "x", 10}, std::tuple{'W', "", 150}}) {
        QElapsedTimer elapsed;
        elapsed.start();
        const qel::TQelPak reply = Ask(letter, payload);
        EXPECT_EQ(reply.Status, qel::FrameValid) << letter;
        EXPECT_GE(elapsed.elapsed(), minimumMs) << letter;
    }
}

TEST_F(SerialRoad, FieldThatIsNoNumberGetsNoReplyAndTheResponseTimerComesBack)
{
    W().ctrlLog->setChecked(true);
    pty.Send(RequestFrame('B', "xx"));
    ASSERT_TRUE(WaitUntil([&] { return errors.size() == 1 && W().TimerResposta->isActive(); }));
    EXPECT_EQ(errors[0].className, "EConvertError");
    EXPECT_EQ(Ask('W').Command, "w");
    // The serial road writes nothing to the log memo, its errors neither.
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
}

TEST_F(SerialRoad, InvalidFrameGetsNoReply)
{
    std::string frame = RequestFrame('S', "05");
    frame[frame.size() - 2] = frame[frame.size() - 2] == '0' ? '1' : '0';  // a wrong checksum
    pty.Send(frame);
    ASSERT_TRUE(WaitUntil([&] { return W().Sim->Request->Status == qel::FrameChecksumMismatch; }));
    EXPECT_EQ(Ask('W').Command, "w");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SerialRoad, SerialRequestWaitsForTheTcpReplyThatCameBefore)
{
    // Both roads open at once: the host on TCP asks first.
    ASSERT_TRUE(W().ServerSocket->listen(QHostAddress::Any, 0));
    apptest::HostClient host(W().ServerSocket->serverPort());
    QElapsedTimer elapsed;
    elapsed.start();
    host.Send(RequestFrame('D', "03"));
    ASSERT_TRUE(WaitUntil([&] { return W().RequestsPending(); }));
    pty.Send(RequestFrame('W', ""));
    const std::optional<std::string> tcp = host.NextReply();
    const std::optional<qel::TQelPak> serial = NextReply();
    ASSERT_TRUE(tcp && serial);
    EXPECT_EQ(tcp->substr(4, 1), "d");
    EXPECT_EQ(serial->Command, "w");
    // The serial request waited for the TCP reply (650 ms), then for its own wait.
    EXPECT_GE(elapsed.elapsed(), 650 + 150);
}

}  // namespace
