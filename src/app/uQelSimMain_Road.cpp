#include "app/uQelSimMain_Road.h"

#include "qel/uQelSim.h"

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QScopeGuard>

#include <utility>

namespace app {

namespace {

// The road's waits in ms: the display, totalizer, price and record commands take longer on the
// controller, M is answered almost at once, everything else after the common wait.
int ReplyWait(char letter, bool serial)
{
    const bool slowCommand = letter == 'D' || letter == 'E' || letter == 'P' || letter == 'R';
    const int extra = slowCommand ? (serial ? 100 : 25 * 20) : 0;
    return extra + (letter == 'M' ? 10 : 150);
}

}  // namespace

TFormQelSimMain::TRequestRoad::TRequestRoad(TFormQelSimMain& window) : m_window(window)
{
    m_replyTimer.setSingleShot(true);
    // A precise timer never fires before its interval: the waits are minimums the hosts rely on.
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_replyTimer, &QTimer::timeout, [this] { SendReply(); });
}

void TFormQelSimMain::TRequestRoad::EnqueueTcp(QTcpSocket* connection, std::string text)
{
    TRequest request;
    request.Connection = connection;
    request.Text = std::move(text);
    m_queue.push_back(std::move(request));
    Next();
}

void TFormQelSimMain::TRequestRoad::EnqueueSerial(const qel::TQelPak& frame)
{
    TRequest request;
    request.Serial = true;
    request.Frame = frame;
    m_queue.push_back(std::move(request));
    Next();
}

void TFormQelSimMain::TRequestRoad::Next()
{
    if (m_starting) return;
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    while (!m_current && !m_queue.empty()) {
        TRequest request = std::move(m_queue.front());
        m_queue.pop_front();
        if (const std::optional<int> wait = Start(request)) {
            m_current = std::move(request);
            m_replyTimer.start(*wait);
        } else {
            Finished(request);
        }
    }
}

std::optional<int> TFormQelSimMain::TRequestRoad::Start(TRequest& request)
{
    TFormQelSimMain& w = m_window;
    if (request.Serial) {
        *w.Sim->Request = request.Frame;
    } else {
        if (w.ctrlLog->isChecked()) w.AddLogFrame(request.Text);
        w.Sim->Request->Decode(request.Text);
        if (w.Sim->Request->Status != qel::FrameValid) return std::nullopt;
    }
    if (w.ckbeep->isChecked()) platform::Beep();  // 2500 Hz for 5 ms where the desktop can
    return RunHandler(request);
}

std::optional<int> TFormQelSimMain::TRequestRoad::RunHandler(TRequest& request)
{
    TFormQelSimMain& w = m_window;
    const qel::TQelPak& frame = *w.Sim->Request;
    const char letter = frame.Command.empty() ? ' ' : frame.Command[0];
    try {
        w.RunHandler(letter);
    } catch (const std::exception& e) {
        // The request ends here without a reply; what the handler changed before stays changed.
        w.AddLogLine(platform::ExceptionClassName(e) + ": " + e.what());
        platform::HandleException(e);
        return std::nullopt;
    }
    w.ReplyPak->Address = request.Serial || frame.Address == 0 ? 1 : frame.Address;
    request.ReplyCommand = platform::LowerCase(frame.Command);
    return ReplyWait(letter, request.Serial);
}

void TFormQelSimMain::TRequestRoad::SendReply()
{
    TRequest request = std::move(*m_current);
    m_current.reset();
    const auto next = qScopeGuard([&] {
        Finished(request);
        Next();
    });
    TFormQelSimMain& w = m_window;
    platform::Guarded([&] {
        w.ReplyPak->Command = request.ReplyCommand;
        const std::string text = w.ReplyPak->Encode();
        if (request.Serial) {
            // A port closed meanwhile loses the reply, as a closed connection does.
            if (w.Sim->Port->Connected()) w.Sim->Port->WriteStr(text);
            return;
        }
        if (!request.Connection || request.Connection->state() != QAbstractSocket::ConnectedState) return;
        request.Connection->write(text.data(), static_cast<qint64>(text.size()));
        if (w.ctrlLog->isChecked()) w.AddLogFrame(text);
    });
}

void TFormQelSimMain::TRequestRoad::Finished(const TRequest& request)
{
    // The response timer waited for the serial request it read.
    if (request.Serial) m_window.RestartResponseTimer();
}

}  // namespace app
