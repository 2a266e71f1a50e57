// The command road of the simulator window (private to uQelSimMain): requests from every TCP
// connection and from the serial port wait in one queue in arrival order and are answered one at a
// time. The handler runs when a request's turn comes; its reply leaves after the road's wait,
// which a timer measures, so the window and the pump timers keep running meanwhile.
#pragma once

#include "app/uQelSimMain.h"

#include "qel/uQelClass.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <optional>
#include <string>

namespace app {

struct TFormQelSimMain::TRequest {
    bool Serial = false;
    QPointer<QTcpSocket> Connection;  // TCP: where the reply goes; null once the connection is gone
    std::string Text;                 // TCP: all text of one read
    qel::TQelPak Frame;               // serial: the request as read from the port
    std::string ReplyCommand;         // set when the handler ran
};

class TFormQelSimMain::TRequestRoad {
public:
    explicit TRequestRoad(TFormQelSimMain& window);

    void EnqueueTcp(QTcpSocket* connection, std::string text);
    void EnqueueSerial(const qel::TQelPak& frame);
    // A reply is waiting for its time or a request for its turn.
    bool Busy() const { return m_current.has_value() || !m_queue.empty(); }

private:
    void Next();
    // Parses and dispatches; returns the wait before the reply in ms, or nothing when no reply goes.
    std::optional<int> Start(TRequest& request);
    std::optional<int> RunHandler(TRequest& request);
    void SendReply();
    void Finished(const TRequest& request);

    TFormQelSimMain& m_window;
    std::deque<TRequest> m_queue;
    std::optional<TRequest> m_current;
    QTimer m_replyTimer;
    bool m_starting = false;
};

}  // namespace app
