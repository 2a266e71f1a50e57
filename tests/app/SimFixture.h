// The simulator window under test: offscreen, with its settings and program folder in a temporary
// folder, listening on the port the system picks, and with escaped errors collected instead of shown.
// HostClient talks to it as a host does, over a real TCP connection.
#pragma once

#include "app/Forecourt.h"
#include "app/uQelSimMain.h"

#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "qel/uQelClass.h"

#include "TestSupport.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// One request frame as a host sends it.
std::string RequestFrame(char command, const std::string& payload, int address = 1);

struct ReportedError {
    std::string className;
    std::string message;
};

// The simulator's monotonic clock stands still while this lives but for the steps the test takes:
// how long a frame waited then does not depend on how promptly a busy machine runs the test.
class ManualClock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void Advance(int64_t ms) { m_now += ms; }

private:
    int64_t m_now = 1'000'000;
    app::ScopedMonotonicClock m_guard{[this] { return m_now; }};
};

class HostClient {
public:
    explicit HostClient(int port);

    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void Send(const std::string& bytes);
    // The next whole reply frame, or nothing when none comes within the time.
    std::optional<std::string> NextReply(int timeoutMs = 10000);
    // Sends the request and decodes the reply; a default frame with status 1 when none came.
    qel::TQelPak Ask(char command, const std::string& payload = "", int address = 1);
    // Ask, then the reply's payload ("<none>" when none came).
    std::string AskPayload(char command, const std::string& payload = "");
    void Close();

private:
    QTcpSocket m_socket;
    std::string m_received;
};

class SimWindowTest : public ::testing::Test {
protected:
    SimWindowTest();
    ~SimWindowTest() override;

    // Writes a key of Simula.ini before the window exists.
    void SetSetting(const std::string& section, const std::string& key, const std::string& value);
    std::string SettingsPath() const;
    std::string ConfigPath() const;  // Zarizuzuz.Ini
    void Open();
    // Destroys the window (it saves its state) and creates it again.
    void Restart();
    app::TFormQelSimMain& W() { return *window; }
    app::TSimBomba& Pump(int number);
    // Stops the response timer so that the test ticks it by hand.
    void StopResponseTimer();
    // A finished fuelling queued on a pump as its hang-up does.
    void QueueFuelling(int pump, double litres, double amount);

    platform::ScopedFormatSettings dot{platform::TFormatSettings::Dot()};
    testsupport::TempEnvironment env;
    // The port the window listens on: the system's pick, as the settings ask for port 0.
    int port = 0;
    std::vector<ReportedError> errors;
    std::unique_ptr<app::TFormQelSimMain> window;
    // The reporter the program uses, set aside while the test collects errors.
    platform::ExceptionReporter programReporter;
};

}  // namespace apptest
