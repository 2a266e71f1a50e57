// The command road of the simulator window (private to uQelSimMain). Bytes of each TCP connection
// are assembled into frames; frames of every connection and of the serial port wait in one queue
// per source and are answered one at a time, the sources taking turns, so that a busy host cannot
// hold another one up. The handler runs when a request's turn comes; its reply leaves after the
// road's wait, which a timer measures, so the window and the pump timers keep running meanwhile.
#pragma once

#include "app/Commands.h"
#include "app/uQelSimMain.h"

#include "qel/uQelClass.h"
#include "qel/uQelClass_Assembler.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct TFormQelSimMain::TRequest {
    QPointer<QTcpSocket> Connection;  // TCP: where the reply goes; null once the connection is gone
    bool Serial = false;
    std::string Text;    // TCP: the frame as it came
    qel::TQelPak Frame;  // the request, parsed
    qel::TQelPak Reply;  // set when the handler ran
};

class TFormQelSimMain::TRequestRoad {
public:
    // A partial TCP frame waits this long for its "}"; a host sends a frame in one go, so this is
    // generous for a slow network and short enough that a stray "{" does not eat the next request.
    static constexpr int TcpFrameWaitMs = 1000;
    // Requests of one source waiting for their turn; one more is dropped and logged.
    static constexpr size_t MaxPendingPerSource = 32;

    explicit TRequestRoad(TFormQelSimMain& window);
    ~TRequestRoad();

    // Bytes read on a connection; every whole frame among them joins the connection's queue.
    void ReceiveTcp(QTcpSocket* connection, const std::string& bytes);
    void ForgetConnection(QTcpSocket* connection);
    void EnqueueSerial(const qel::TQelPak& frame);
    // A reply is waiting for its time or a request for its turn.
    bool Busy() const { return m_current.has_value() || !m_turns.empty(); }

    // What the path reports to the window: frames in and out for the log memo, a beep per request.
    bool LogFrames = false;
    bool BeepOnRequest = false;

private:
    using TSourceKey = const void*;  // the connection, or the road itself for the serial port
    struct TConnection;

    void Enqueue(TSourceKey source, TRequest request);
    void Next();
    // Parses and dispatches; returns the wait before the reply in ms, or nothing when no reply goes.
    std::optional<int> Start(TRequest& request);
    void SendReply();
    void Finished(const TRequest& request);
    void ExpirePartialFrames();

    TFormQelSimMain& m_window;
    std::map<TSourceKey, std::deque<TRequest>> m_queues;
    std::deque<TSourceKey> m_turns;  // sources with requests waiting, in turn order
    std::map<QTcpSocket*, std::unique_ptr<TConnection>> m_connections;
    std::optional<TRequest> m_current;
    QTimer m_replyTimer;
    QTimer m_expiryTimer;
    bool m_starting = false;
};

}  // namespace app
