/*
 * Carries messages two ways. Perform dispatches a TMessage at once and returns its Result.
 * PostMessage wraps the message in a TMessageEvent queued on Qt's event loop, and the receiver
 * passes it on through DeliverPostedMessage. Each TMessageKind gets its own Qt event type on first
 * use. A process-wide map counts the posts waiting per receiver and type: it is raised when an
 * event is built and lowered once, on delivery or destruction. RegisterWindowMessage gives names
 * stable numbers, and TMessageWindow pairs a hidden receiver QObject with a handler.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QString>

#include <map>
#include <mutex>
#include <utility>

namespace platform {

QEvent::Type TMessageKind::EventType() const
{
    // A value of 0 means the type is not registered yet. If two threads race, compare_exchange
    // makes both use the winner's type.
    int type = m_eventType.load(std::memory_order_acquire);
    if (type == 0) {
        const int fresh = QEvent::registerEventType();
        if (m_eventType.compare_exchange_strong(type, fresh, std::memory_order_acq_rel))
            type = fresh;  // else another thread won and `type` holds its value
    }
    return QEvent::Type(type);
}

std::intptr_t Perform(TMessageTarget& target, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Result starts at 0, so a message no handler answers returns 0.
    TMessage message{msg, wParam, lParam, 0, nullptr};
    target.Dispatch(message);
    return message.Result;
}

std::intptr_t Perform(TMessageTarget& target, const TMessageKind& kind, std::uintptr_t wParam, std::intptr_t lParam)
{
    TMessage message{kind.Number(), wParam, lParam, 0, &kind};
    target.Dispatch(message);
    return message.Result;
}

QEvent::Type PlainMessageEventType()
{
    // All plain numbered messages share this one event type, and their number travels in the
    // TMessage.
    static const TMessageKind plain(0, "a plain numbered message");
    return plain.EventType();
}

namespace {

// The posts waiting per receiver and event type. It stands beside Qt's own queue of posted events,
// which is process-wide too, and holds only what waits: an entry goes when its count is back to 0.
struct TPendingCounts {
    // A standard mutex rather than QMutex: QMutex's contended path lives in the uninstrumented Qt
    // library, where the thread sanitizer cannot see it order worker posts against the GUI thread.
    std::mutex mutex;
    // Because plain messages share one event type, their counts are kept per receiver only.
    std::map<std::pair<const QObject*, int>, int> counts;
};

TPendingCounts& PendingCounts()
{
    static TPendingCounts pending;
    return pending;
}

void CountPending(const QObject* receiver, QEvent::Type type, int delta)
{
    TPendingCounts& pending = PendingCounts();
    const std::lock_guard lock(pending.mutex);
    const auto key = std::make_pair(receiver, int(type));
    // operator[] creates a missing entry at 0. Example: a post gives 1, and its delivery brings it
    // back to 0, which erases the entry, so no entry ever stays at zero or below.
    if ((pending.counts[key] += delta) <= 0) pending.counts.erase(key);
}

}  // namespace

TMessageEvent::TMessageEvent(QObject* receiver, QEvent::Type type, const TMessage& message)
    : QEvent(type), Message(message), m_receiver(receiver)
{
    // The count rises before postEvent queues the event, so it is never seen too low.
    CountPending(m_receiver, type, +1);
}

TMessageEvent::~TMessageEvent() { Unpend(); }

void TMessageEvent::Unpend()
{
    // The flag makes the decrement happen once: delivery calls Unpend, and the later call from the
    // destructor does nothing.
    if (!m_pending) return;
    m_pending = false;
    CountPending(m_receiver, type(), -1);
}

int PendingMessageCount(const QObject* receiver, const TMessageKind& kind)
{
    TPendingCounts& pending = PendingCounts();
    const std::lock_guard lock(pending.mutex);
    // EventType may register the kind here; a kind never posted answers 0.
    const auto it = pending.counts.find(std::make_pair(receiver, int(kind.EventType())));
    return it == pending.counts.end() ? 0 : it->second;
}

void PostMessage(QObject* receiver, const TMessageKind& kind, std::uintptr_t wParam, std::intptr_t lParam)
{
    // With a null receiver nothing is posted and nothing is counted.
    if (!receiver) return;
    QCoreApplication::postEvent(receiver,
                                new TMessageEvent(receiver, kind.EventType(), {kind.Number(), wParam, lParam, 0, &kind}));
}

void PostMessage(QObject* receiver, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!receiver) return;
    QCoreApplication::postEvent(receiver,
                                new TMessageEvent(receiver, PlainMessageEventType(), {msg, wParam, lParam, 0, nullptr}));
}

void RemovePostedMessages(QObject* receiver, const TMessageKind& kind)
{
    // Qt deletes the removed events, and their destructors take them out of the counts.
    if (receiver) QCoreApplication::removePostedEvents(receiver, kind.EventType());
}

bool DeliverPostedMessage(QEvent* event, TMessageTarget& target)
{
    auto* posted = dynamic_cast<TMessageEvent*>(event);
    // Other events return false, so the caller hands them to QObject's usual handling.
    if (!posted) return false;
    // Unpend comes before dispatch, so the handler does not count this message among those still
    // waiting.
    posted->Unpend();
    TMessage message = posted->Message;
    target.Dispatch(message);
    return true;
}

unsigned RegisterWindowMessage(const QString& name)
{
    static std::mutex mutex;
    static QHash<QString, unsigned> numbers;
    // An empty name gets 0, which is no message number.
    if (name.isEmpty()) return 0;
    const std::lock_guard lock(mutex);
    // Names that differ only in case, such as "MyMsg" and "MYMSG", share one number.
    const QString key = name.toUpper();
    if (const auto it = numbers.constFind(key); it != numbers.constEnd()) return it.value();
    // Numbers follow the order of first registration: 0xC000, then 0xC001 and so on. Once 16384
    // names are taken, new names get 0.
    const unsigned number = 0xC000u + unsigned(numbers.size());
    if (number > 0xFFFFu) return 0;
    numbers.insert(key, number);
    return number;
}

class TMessageWindow::Receiver : public QObject {
public:
    explicit Receiver(TMessageWindow& window) : m_window(window) {}
    // Posted messages go to the window's Dispatch, and every other event goes to QObject.
    bool event(QEvent* e) override { return DeliverPostedMessage(e, m_window) || QObject::event(e); }

private:
    TMessageWindow& m_window;
};

TMessageWindow::TMessageWindow(std::function<void(TMessage&)> handler)
    : m_handler(std::move(handler)), m_receiver(std::make_unique<Receiver>(*this))
{
}

TMessageWindow::~TMessageWindow() = default;

QObject* TMessageWindow::Handle() const { return m_receiver.get(); }

void TMessageWindow::Dispatch(TMessage& message)
{
    if (m_handler)
        m_handler(message);
    else
        DefaultHandler(message);
}

}  // namespace platform
