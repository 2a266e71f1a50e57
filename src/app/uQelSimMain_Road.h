// The command road of the simulator: bytes of each TCP connection are assembled into frames;
// frames of every connection and of the serial port wait in one queue per source and are answered
// one at a time, the sources taking turns, so that a busy host cannot hold another one up. The
// handler runs on the forecourt when a request's turn comes; its reply leaves after the road's
// wait, which a timer measures, so the window and the pump timers keep running meanwhile. What is
// not a TCP reply (the log, the serial port) goes to a sink, which the window supplies.
#pragma once

#include "app/Commands.h"
#include "app/Forecourt.h"

#include "qel/uQelClass.h"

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

// Where the road reports. Frames are 8-bit text.
struct TRoadSink {
    std::function<void(const std::string&)> LogLine;
    std::function<void(const std::string&)> LogFrame;
    // A serial reply; the writer drops it when the port is closed.
    std::function<void(const std::string&)> WriteSerial;
    // A serial request is done, answered or not: the reader may look for the next one.
    std::function<void()> SerialRequestDone;
};

class TRequestRoad {
public:
    // A partial TCP frame waits this long for its "}"; a host sends a frame in one go, so this is
    // generous for a slow network and short enough that a stray "{" does not eat the next request.
    static constexpr int TcpFrameWaitMs = 1000;
    // Requests of one source waiting for their turn; one more is dropped and logged.
    static constexpr size_t MaxPendingPerSource = 32;

    TRequestRoad(TForecourt& forecourt, TRoadSink sink);
    ~TRequestRoad();

    // Bytes read on a connection; every whole frame among them joins the connection's queue.
    void ReceiveTcp(QTcpSocket* connection, const std::string& bytes);
    void ForgetConnection(QTcpSocket* connection);
    void EnqueueSerial(const qel::TQelPak& frame);
    // A reply is waiting for its time or a request for its turn.
    bool Busy() const { return m_current.has_value() || !m_turns.empty(); }

    // What the road reports: frames in and out to the log, a beep per request.
    bool LogFrames = false;
    bool BeepOnRequest = false;

private:
    struct TRequest {
        QPointer<QTcpSocket> Connection;  // TCP: where the reply goes; null once the connection is gone
        bool Serial = false;
        std::string Text;    // TCP: the frame as it came
        qel::TQelPak Frame;  // the request, parsed
        qel::TQelPak Reply;  // set when the handler ran
    };
    using TSourceKey = const void*;  // the connection, or the road itself for the serial port
    struct TConnection;

    void Enqueue(TSourceKey source, TRequest request);
    void Next();
    // Parses and dispatches; returns the wait before the reply in ms, or nothing when no reply goes.
    std::optional<int> Start(TRequest& request);
    void SendReply();
    void Finished(const TRequest& request);
    void ExpirePartialFrames();

    TForecourt& m_forecourt;
    TRoadSink m_sink;
    std::map<TSourceKey, std::deque<TRequest>> m_queues;
    std::deque<TSourceKey> m_turns;  // sources with requests waiting, in turn order
    std::map<QTcpSocket*, std::unique_ptr<TConnection>> m_connections;
    std::optional<TRequest> m_current;
    QTimer m_replyTimer;
    QTimer m_expiryTimer;
    bool m_starting = false;
};

}  // namespace app
