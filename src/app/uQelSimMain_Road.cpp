#include "app/uQelSimMain_Road.h"

#include "qel/uQelSim.h"

#include "platform/Application.h"
#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "platform/SerialPort.h"

#include <QScopeGuard>

#include <utility>

namespace app {

struct TFormQelSimMain::TRequestRoad::TConnection {
    explicit TConnection(int64_t waitMs) : Assembler(waitMs) {}
    qel::TFrameAssembler Assembler;
};

TFormQelSimMain::TRequestRoad::TRequestRoad(TFormQelSimMain& window) : m_window(window)
{
    m_replyTimer.setSingleShot(true);
    // A precise timer never fires before its interval: the waits are minimums the hosts rely on.
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_replyTimer, &QTimer::timeout, [this] { SendReply(); });
    m_expiryTimer.setInterval(TcpFrameWaitMs / 4);
    QObject::connect(&m_expiryTimer, &QTimer::timeout, [this] { ExpirePartialFrames(); });
}

TFormQelSimMain::TRequestRoad::~TRequestRoad() = default;

void TFormQelSimMain::TRequestRoad::ReceiveTcp(QTcpSocket* connection, const std::string& bytes)
{
    std::unique_ptr<TConnection>& entry = m_connections[connection];
    if (!entry) {
        entry = std::make_unique<TConnection>(TcpFrameWaitMs);
        entry->Assembler.OnFrame = [this, connection](std::string frame) {
            TRequest request;
            request.Connection = connection;
            request.Text = std::move(frame);
            Enqueue(connection, std::move(request));
        };
        entry->Assembler.OnDropped = [this](const std::string& partial, const char* reason) {
            m_window.AddLogFrame(partial);
            m_window.AddLogLine(std::string("Quadro descartado: ") + reason);
        };
    }
    entry->Assembler.Feed(bytes, platform::GetTickCount64());
    if (entry->Assembler.Pending() && !m_expiryTimer.isActive()) m_expiryTimer.start();
}

void TFormQelSimMain::TRequestRoad::ForgetConnection(QTcpSocket* connection) { m_connections.erase(connection); }

void TFormQelSimMain::TRequestRoad::ExpirePartialFrames()
{
    bool pending = false;
    const int64_t now = platform::GetTickCount64();
    for (auto& [connection, entry] : m_connections) {
        entry->Assembler.Expire(now);
        pending |= entry->Assembler.Pending();
    }
    if (!pending) m_expiryTimer.stop();
}

void TFormQelSimMain::TRequestRoad::EnqueueSerial(const qel::TQelPak& frame)
{
    TRequest request;
    request.Serial = true;
    request.Frame = frame;
    Enqueue(this, std::move(request));
}

void TFormQelSimMain::TRequestRoad::Enqueue(TSourceKey source, TRequest request)
{
    std::deque<TRequest>& queue = m_queues[source];
    if (queue.size() >= MaxPendingPerSource) {
        // A host that floods the controller loses its own newest requests, nobody else's.
        m_window.AddLogLine("Pedido descartado, fila cheia: " + request.Text);
        if (request.Serial) Finished(request);
        return;
    }
    if (queue.empty()) m_turns.push_back(source);
    queue.push_back(std::move(request));
    Next();
}

void TFormQelSimMain::TRequestRoad::Next()
{
    if (m_starting) return;
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    while (!m_current && !m_turns.empty()) {
        const TSourceKey source = m_turns.front();
        m_turns.pop_front();
        std::deque<TRequest>& queue = m_queues[source];
        TRequest request = std::move(queue.front());
        queue.pop_front();
        // The source's next request waits until every other source has had a turn.
        if (queue.empty())
            m_queues.erase(source);
        else
            m_turns.push_back(source);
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
    if (!request.Serial) {
        if (LogFrames) w.AddLogFrame(request.Text);
        request.Frame.Decode(request.Text);
        if (request.Frame.Status != qel::FrameValid) return std::nullopt;
    }
    if (BeepOnRequest) platform::Beep();  // 2500 Hz for 5 ms where the desktop can
    try {
        TCommandReply reply =
            AnswerRequest(*w.Forecourt, request.Frame, request.Serial ? TRoad::Serial : TRoad::Tcp);
        request.Reply = std::move(reply.Frame);
        return reply.WaitMs;
    } catch (const std::exception& e) {
        // The request ends here without a reply; what the handler changed before stays changed.
        // The serial road reports to the application only.
        if (!request.Serial) w.AddLogLine(platform::ExceptionClassName(e) + ": " + e.what());
        platform::HandleException(e);
        return std::nullopt;
    }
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
        const std::string text = request.Reply.Encode();
        if (request.Serial) {
            // A port closed meanwhile loses the reply, as a closed connection does.
            if (w.Sim->Port->Connected()) w.Sim->Port->WriteStr(text);
            return;
        }
        if (!request.Connection || request.Connection->state() != QAbstractSocket::ConnectedState) return;
        request.Connection->write(text.data(), static_cast<qint64>(text.size()));
        if (LogFrames) w.AddLogFrame(text);
    });
}

void TFormQelSimMain::TRequestRoad::Finished(const TRequest& request)
{
    // The response timer waited for the serial request it read.
    if (request.Serial) m_window.RestartResponseTimer();
}

}  // namespace app
