/*
 * Implements the fixture and the host client for the simulator tests. HostClient frames each
 * request with RequestFrame, writes it over a real socket, and buffers incoming bytes until a
 * closing brace ends a reply. SimWindowTest sends every reported error into its errors list and
 * writes settings into the file the window reads. It then builds or rebuilds the window and reads
 * back the port its server ended up on. SetSetting only matters before Open, because the window
 * reads its settings when it is created.
 */
#include "SimFixture.h"

#include "app/uBombaClass.h"

#include "platform/IniFiles.h"
#include "qel/uQELConf.h"
#include "qel/uQelClass_records.h"

#include <QCheckBox>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

namespace apptest {

// The frame's Encode produces the wire bytes from the address, the one-character command and the
// payload.
std::string RequestFrame(char command, const std::string& payload, int address)
{
    qel::TQelPak frame;
    frame.Address = address;
    frame.Command = std::string(1, command);
    frame.Payload = payload;
    return frame.Encode();
}

HostClient::HostClient(int port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    // Blocks until the socket is connected, so a test can send straight after construction.
    testsupport::WaitUntil([this] { return Connected(); });
}

void HostClient::Send(const std::string& bytes)
{
    m_socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    m_socket.flush();
}

std::optional<std::string> HostClient::NextReply(int timeoutMs)
{
    // A reply counts as whole once a closing brace has arrived, even if more bytes follow it.
    const auto whole = [this] { return m_received.find('}') != std::string::npos; };
    testsupport::WaitUntil(
        [&] {
            // Each poll appends whatever the socket has, so a reply split over several reads is
            // joined.
            m_received += m_socket.readAll().toStdString();
            return whole();
        },
        timeoutMs);
    // On timeout the partial bytes stay buffered for a later call.
    if (!whole()) return std::nullopt;
    // The end includes the brace. With "{ab}{c" received, end is 4, the reply is "{ab}" and "{c"
    // stays for the next call.
    const size_t end = m_received.find('}') + 1;
    std::string reply = m_received.substr(0, end);
    m_received.erase(0, end);
    return reply;
}

qel::TQelPak HostClient::Ask(char command, const std::string& payload, int address)
{
    Send(RequestFrame(command, payload, address));
    qel::TQelPak reply;
    // A missing reply thus reads as a frame without opening brace; Decode overwrites the status
    // when text came.
    reply.Status = qel::FrameNoOpeningBrace;
    if (const std::optional<std::string> text = NextReply()) reply.Decode(*text);
    return reply;
}

std::string HostClient::AskPayload(char command, const std::string& payload)
{
    const qel::TQelPak reply = Ask(command, payload);
    // Any status other than valid gives the marker, an invalid reply as well as no reply.
    return reply.Status == qel::FrameValid ? reply.Payload : "<none>";
}

void HostClient::Close()
{
    // abort drops the connection at once, without waiting for pending writes.
    m_socket.abort();
}

SimWindowTest::SimWindowTest()
{
    // The previous reporter is kept so the destructor can put it back.
    programReporter = platform::SetExceptionReporter([this](const std::string& className, const std::string& message) {
        errors.push_back({className, message});
    });
    // Port 0 lets the system pick a free port, so parallel tests never collide.
    SetSetting("config", "port", "0");
}

SimWindowTest::~SimWindowTest()
{
    // The window goes first: anything it reports while saving still reaches errors, not the
    // program's reporter.
    window.reset();
    platform::SetExceptionReporter(programReporter);
}

void SimWindowTest::SetSetting(const std::string& section, const std::string& key, const std::string& value)
{
    platform::TIniFile(app::TFormQelSimMain::SettingsFileName()).WriteString(section, key, value);
}

std::string SimWindowTest::SettingsPath() const { return env.ConfigFolder() + "/Simula.ini"; }

std::string SimWindowTest::ConfigPath() const { return env.ProgramFolder() + qel::QelConfigFileName; }

void SimWindowTest::Open()
{
    window = std::make_unique<app::TFormQelSimMain>(nullptr);
    // 0 when there is no server or it failed to listen, as when the stored port is taken.
    port = W().ServerSocket && W().ServerSocket->isListening() ? W().ServerSocket->serverPort() : 0;
}

void SimWindowTest::Restart()
{
    // The old window saves as it is destroyed, before the new one reads the settings.
    window.reset();
    Open();
}

app::TSimBomba& SimWindowTest::Pump(int number) { return *W().Bomba(number); }

void SimWindowTest::StopResponseTimer() { W().ckAtiva->setChecked(false); }

void SimWindowTest::QueueFuelling(int pump, double litres, double amount)
{
    auto record = std::make_unique<qel::TAbastecimento>();
    record->Status = 'o';
    record->State = 'a';
    record->Nozzle = pump;
    record->Litres = litres;
    record->Amount = amount;
    record->Price = 5;
    record->LitresTotal = 1000 + litres;
    // Goes straight onto the finished list, skipping the buttons; the next response-timer tick
    // stores it.
    Pump(pump).Finished().push_back(std::move(record));
}

}  // namespace apptest
