// The item-information worker of a shell view: one thread that fetches the details of queued
// items, so that slow folders never hold up the window. Requests name an item of a producer's
// list of one generation; the worker takes them one at a time from the head of the queue, and
// the producer tells the view by a posted notice.
//
// The queue, the pause count and the worker's state share one mutex. The worker waits for work
// on one condition, Pause and ClearRequests wait on another for the request in flight to end;
// the worker wakes the second on its way out, whatever ends it, so that no Pause and no stop
// waits for a worker that is gone. Never pause or clear requests while holding a producer's list
// lock: the request in flight may be waiting for it.
#pragma once

#include "controls/shell/cxShellCommon_Items.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace platform {
class TControl;
}

namespace cx {

class TcxShellItemsInfoGatherer {
public:
    // Starts the worker.
    explicit TcxShellItemsInfoGatherer(platform::TControl* owner = nullptr);
    // Stops the worker after the request it is on; queued requests are dropped unprocessed.
    ~TcxShellItemsInfoGatherer();
    TcxShellItemsInfoGatherer(const TcxShellItemsInfoGatherer&) = delete;
    TcxShellItemsInfoGatherer& operator=(const TcxShellItemsInfoGatherer&) = delete;

    platform::TControl* OwnerControl() const { return m_owner; }

    void StartWorker();  // nothing while one runs
    void StopWorker();   // waits for the request in progress; nothing when stopped

    // Pauses nest. Pause returns once the worker is between requests (or has ended); from then
    // until the matching Resume it takes no request.
    void Pause();
    void Resume();

    // A request new to the queue goes to the head when it has priority, else to the tail; a
    // request already queued for the item (of the same list generation) keeps its place, or moves
    // to the head with priority.
    void AddRequest(const TcxShellItemRequest& request);
    // Many requests without priority, in order, under one lock.
    void AddRequests(const std::vector<TcxShellItemRequest>& requests);
    // Drops the queued requests of a producer (nullptr: all) and returns once the worker is not
    // on one of them.
    void ClearRequests(const TcxCustomItemProducer* producer);
    // The position of a producer's request for an item's details, -1 when none is queued.
    int FindRequest(const TcxCustomItemProducer* producer, int index) const;
    std::vector<TcxShellItemRequest> QueuedRequests() const;

    bool WorkerRunning() const;
    // Nothing queued and nothing in progress (what the last request posted may be on its way).
    bool Idle() const;
    // What ended the worker when a request failed; empty otherwise.
    QString WorkerFailure() const;

    // A producer that queued here is going.
    void ForgetProducer(TcxCustomItemProducer* producer);

private:
    struct TKey {
        const TcxCustomItemProducer* Producer;
        int ItemIndex;
        std::uint32_t Generation;
        TcxShellRequestKind Kind;
        friend bool operator==(const TKey&, const TKey&) = default;
    };
    struct TKeyHash {
        std::size_t operator()(const TKey& key) const;
    };
    static TKey KeyOf(const TcxShellItemRequest& request);

    void Run();
    bool OnWorkerThread() const;
    // Under the mutex: queues a request unless it is queued; true when the queue changed.
    bool Enqueue(const TcxShellItemRequest& request);
    void WakeWorker();

    platform::TControl* m_owner;
    mutable std::mutex m_mutex;
    std::condition_variable m_workChanged;      // the worker waits on it
    std::condition_variable m_progressChanged;  // Pause and ClearRequests wait on it
    std::deque<TcxShellItemRequest> m_queue;
    std::unordered_set<TKey, TKeyHash> m_queued;  // what m_queue holds, to find it at once
    int m_pauseCount = 0;
    bool m_terminate = false;
    bool m_running = false;
    const TcxCustomItemProducer* m_inFlight = nullptr;  // the producer of the request in progress
    bool m_clearedInFlight = false;  // its requests were cleared meanwhile: nothing of it is queued again
    QString m_failure;
    std::thread m_thread;
    std::vector<TcxCustomItemProducer*> m_producers;  // those that queued here; GUI thread
};

// Pause for the life of a scope.
class TcxGathererPause {
public:
    explicit TcxGathererPause(TcxShellItemsInfoGatherer& gatherer) : m_gatherer(gatherer) { m_gatherer.Pause(); }
    ~TcxGathererPause() { m_gatherer.Resume(); }
    TcxGathererPause(const TcxGathererPause&) = delete;
    TcxGathererPause& operator=(const TcxGathererPause&) = delete;

private:
    TcxShellItemsInfoGatherer& m_gatherer;
};

// Stops the worker of every live gatherer (the shell unit's shut-down).
void StopAllItemsInfoGatherers();

}  // namespace cx
