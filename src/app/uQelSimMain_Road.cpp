/*
 * Turns TCP bytes and serial frames into requests, lets each source wait in its own queue, and
 * answers them one at a time. Each socket gets a frame assembler whose callbacks either enqueue a
 * whole frame or log a dropped one. Enqueue hands control to Next, which runs one request's
 * handler and arms the reply timer. When the timer fires, SendReply writes the reply and calls
 * Next again. The request being answered lives in m_current until then.
 */
#include "app/uQelSimMain_Road.h"

#include "qel/uQelClass_Assembler.h"

#include "platform/Application.h"
#include "platform/Files.h"

#include <QScopeGuard>

#include <utility>

namespace app {

// One assembler per socket; it keeps partial frames between reads, and its frame wait is fixed
// when the socket is first seen.
struct TRequestRoad::TConnection {
    explicit TConnection(int64_t waitMs) : Assembler(waitMs) {}
    qel::TFrameAssembler Assembler;
};

TRequestRoad::TRequestRoad(TForecourt& forecourt, TRoadSink sink) : m_forecourt(forecourt), m_sink(std::move(sink))
{
    // One start, one reply: the timer is restarted for each request in Next.
    m_replyTimer.setSingleShot(true);
    // A precise timer never fires before its interval: the waits are minimums the hosts rely on.
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_replyTimer, &QTimer::timeout, [this] { SendReply(); });
    // Partial frames are checked four times per frame wait (every 250 ms for 1000 ms), so a stale
    // one is dropped at most about a quarter wait late.
    m_expiryTimer.setInterval(TcpFrameWaitMs / 4);
    QObject::connect(&m_expiryTimer, &QTimer::timeout, [this] { ExpirePartialFrames(); });
}

TRequestRoad::~TRequestRoad() = default;

void TRequestRoad::ReceiveTcp(QTcpSocket* connection, const std::string& bytes)
{
    // operator[] inserts an empty entry for a socket not seen before; the block below fills it.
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
            m_sink.LogFrame(partial);
            m_sink.LogLine(std::string("Quadro descartado: ") + reason);
        };
    }
    entry->Assembler.Feed(bytes, MonotonicMs());
    // The expiry timer runs only while some connection holds a partial frame; ExpirePartialFrames
    // stops it once none does.
    if (entry->Assembler.Pending() && !m_expiryTimer.isActive()) m_expiryTimer.start();
}

// Requests already queued for this socket stay queued; their QPointer becomes null when the socket
// object is deleted, and SendReply then skips the write.
void TRequestRoad::ForgetConnection(QTcpSocket* connection) { m_connections.erase(connection); }

void TRequestRoad::ExpirePartialFrames()
{
    bool pending = false;
    const int64_t now = MonotonicMs();
    for (auto& [connection, entry] : m_connections) {
        entry->Assembler.Expire(now);
        pending |= entry->Assembler.Pending();
    }
    if (!pending) m_expiryTimer.stop();
}

void TRequestRoad::EnqueueSerial(const qel::TQelPak& frame)
{
    TRequest request;
    request.Serial = true;
    request.Frame = frame;
    // The road's own address is the serial source key, so every serial request shares one queue
    // and one turn.
    Enqueue(this, std::move(request));
}

void TRequestRoad::Enqueue(TSourceKey source, TRequest request)
{
    std::deque<TRequest>& queue = m_queues[source];
    if (queue.size() >= MaxPendingPerSource) {
        // A host that floods the controller loses its own newest requests, nobody else's.
        m_sink.LogLine("Pedido descartado, fila cheia: " + request.Text);
        // A dropped serial request still releases the serial reader, which otherwise waits for an
        // answer that never comes.
        if (request.Serial) Finished(request);
        return;
    }
    // A source enters the turn order only when its queue goes from empty to one; a non-empty queue
    // already holds its place in m_turns.
    if (queue.empty()) m_turns.push_back(source);
    queue.push_back(std::move(request));
    Next();
}

void TRequestRoad::Next()
{
    // The handler in Start and the sink in Finished may lead back into Enqueue; the outer loop
    // then picks up the new request instead of nesting.
    if (m_starting) return;
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    // Requests that get no reply (a bad frame, a thrown handler) are finished at once and the loop
    // moves on, until one waits for its timer or nothing is left.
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
        // For example, A has two requests and B has one, so turns are A,B. A is popped and
        // re-queued behind B, giving B,A, so B's request runs before A's second.
        if (const std::optional<int> wait = Start(request)) {
            m_current = std::move(request);
            m_replyTimer.start(*wait);
        } else {
            Finished(request);
        }
    }
}

std::optional<int> TRequestRoad::Start(TRequest& request)
{
    if (!request.Serial) {
        if (LogFrames) m_sink.LogFrame(request.Text);
        request.Frame.Decode(request.Text);
        // A frame that does not decode gets no reply; it was already logged above when LogFrames
        // is set.
        if (request.Frame.Status != qel::FrameValid) return std::nullopt;
    }
    if (BeepOnRequest) platform::Beep();  // 2500 Hz for 5 ms where the desktop can
    try {
        TCommandReply reply =
            AnswerRequest(m_forecourt, request.Frame, request.Serial ? TRoad::Serial : TRoad::Tcp);
        request.Reply = std::move(reply.Frame);
        return reply.WaitMs;
    } catch (const std::exception& e) {
        // The request ends here without a reply; what the handler changed before stays changed.
        // The serial road reports to the application only.
        if (!request.Serial) m_sink.LogLine(platform::ExceptionClassName(e) + ": " + e.what());
        platform::HandleException(e);
        return std::nullopt;
    }
}

void TRequestRoad::SendReply()
{
    // m_current is cleared before the write so that Next, run by the guard, can start the
    // following request; the guard runs even if encoding or writing throws.
    TRequest request = std::move(*m_current);
    m_current.reset();
    const auto next = qScopeGuard([&] {
        Finished(request);
        Next();
    });
    platform::Guarded([&] {
        const std::string text = request.Reply.Encode();
        if (request.Serial) {
            m_sink.WriteSerial(text);
            return;
        }
        // A closed or deleted socket loses its reply, but the turn still passes on.
        if (!request.Connection || request.Connection->state() != QAbstractSocket::ConnectedState) return;
        request.Connection->write(text.data(), static_cast<qint64>(text.size()));
        if (LogFrames) m_sink.LogFrame(text);
    });
}

void TRequestRoad::Finished(const TRequest& request)
{
    // The serial reader waits for the request it read.
    if (request.Serial) m_sink.SerialRequestDone();
}

}  // namespace app
