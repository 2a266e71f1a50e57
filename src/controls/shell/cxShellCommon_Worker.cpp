/*
 * Runs one worker thread per gatherer. The worker takes item requests from a deque and hands each
 * to its producer's ProcessItemRequest with the mutex released, then queues again whatever rest of
 * a sweep the producer returns. A hash set mirrors the deque by producer, index, generation and
 * kind, so a duplicate is found without scanning. Pause and ClearRequests block on
 * m_progressChanged until the worker is off the request in flight; a scope guard in Run wakes them
 * however the worker ends. A registry service lists the live gatherers so that shutdown stops
 * every worker.
 */
#include "controls/shell/cxShellCommon_Worker.h"

#include "platform/Services.h"

#include <QScopeGuard>
#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace cx {

namespace {

// The live gatherers, made and gone on the GUI thread. When the application goes, so do their
// workers, before anything they may use.
struct TGathererRegistry : platform::TService {
    void Shutdown() override { StopAllItemsInfoGatherers(); }
    std::vector<TcxShellItemsInfoGatherer*> Gatherers;
};

TGathererRegistry& GathererRegistry() { return platform::Services().Get<TGathererRegistry>(); }

}  // namespace

std::size_t TcxShellItemsInfoGatherer::TKeyHash::operator()(const TKey& key) const
{
    // The parts are XORed; the index is multiplied by an odd 64-bit constant so neighbouring
    // indexes differ in many bits, and generation and kind are shifted apart so they do not cancel
    // each other.
    const std::size_t producer = std::hash<const void*>()(key.Producer);
    return producer ^ (std::size_t(std::uint32_t(key.ItemIndex)) * 0x9E3779B97F4A7C15ull) ^
           (std::size_t(key.Generation) << 17) ^ (std::size_t(key.Kind) << 7);
}

TcxShellItemsInfoGatherer::TKey TcxShellItemsInfoGatherer::KeyOf(const TcxShellItemRequest& request)
{
    return {request.Producer, request.ItemIndex, request.Generation, request.Kind};
}

TcxShellItemsInfoGatherer::TcxShellItemsInfoGatherer(platform::TControl* owner) : m_owner(owner)
{
    StartWorker();
    GathererRegistry().Gatherers.push_back(this);
}

TcxShellItemsInfoGatherer::~TcxShellItemsInfoGatherer()
{
    // Existing is used rather than Get, so a gatherer outliving the registry does not create it
    // again. Leaving the registry first keeps StopAllItemsInfoGatherers from reaching a gatherer
    // being destroyed.
    if (auto* registry = platform::Services().Existing<TGathererRegistry>()) std::erase(registry->Gatherers, this);
    StopWorker();
    // Producers hear of it only after the worker has joined, so no request of theirs is still
    // running.
    for (TcxCustomItemProducer* producer : m_producers) producer->GathererDestroyed(this);
}

bool TcxShellItemsInfoGatherer::OnWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

void TcxShellItemsInfoGatherer::StartWorker()
{
    const std::lock_guard lock(m_mutex);
    if (m_running) return;
    // Assigning to a joinable std::thread calls std::terminate, so a worker that ended on a
    // failure is joined first.
    if (m_thread.joinable()) m_thread.join();  // a worker that ended by itself
    m_terminate = false;
    m_failure.clear();
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void TcxShellItemsInfoGatherer::StopWorker()
{
    bool onWorker = false;
    {
        const std::lock_guard lock(m_mutex);
        m_terminate = true;
        // Joining its own thread would fail, so a stop from inside a request only sets
        // m_terminate; the loop returns at its next wait.
        onWorker = OnWorkerThread();
    }
    m_workChanged.notify_all();
    if (m_thread.joinable() && !onWorker) m_thread.join();
}

void TcxShellItemsInfoGatherer::Run()
{
    // Whatever ends the worker, every waiter hears of it.
    const auto ended = qScopeGuard([this] {
        {
            const std::lock_guard lock(m_mutex);
            m_running = false;
            m_inFlight = nullptr;
        }
        m_progressChanged.notify_all();
    });
    try {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Termination wins over a pause; otherwise a request is taken only while nothing is
            // paused.
            m_workChanged.wait(lock, [this] { return m_terminate || (m_pauseCount == 0 && !m_queue.empty()); });
            if (m_terminate) return;
            const TcxShellItemRequest request = m_queue.front();
            m_queue.pop_front();
            // The key leaves m_queued as the request is taken, so the same item can be queued
            // again while it runs.
            m_queued.erase(KeyOf(request));
            // Set under the lock before unlocking, so Pause and ClearRequests see which producer
            // is busy.
            m_inFlight = request.Producer;
            lock.unlock();
            const std::optional<TcxShellItemRequest> rest = request.Producer->ProcessItemRequest(request);
            lock.lock();
            m_inFlight = nullptr;
            // The rest of a sweep waits behind what was queued meanwhile, unless its producer's
            // requests were cleared while it ran.
            if (rest && !m_clearedInFlight) Enqueue(*rest);
            m_clearedInFlight = false;
            m_progressChanged.notify_all();
        }
    } catch (const std::exception& error) {
        // A request that fails ends the worker; the view fetches what it shows itself.
        const std::lock_guard lock(m_mutex);
        // The scope guard runs after this handler, so m_failure is already set when WorkerRunning
        // turns false.
        m_failure = QString::fromUtf8(error.what());
        qWarning("Shell item worker stopped: %s", error.what());
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        m_failure = QStringLiteral("unknown exception");
        qWarning("Shell item worker stopped by an unknown exception");
    }
}

void TcxShellItemsInfoGatherer::WakeWorker() { m_workChanged.notify_one(); }

void TcxShellItemsInfoGatherer::Pause()
{
    std::unique_lock lock(m_mutex);
    // Counting first makes the worker's wait refuse the next request even if the current one ends
    // at once.
    ++m_pauseCount;
    // The worker pausing itself from inside a request must not wait for that request.
    if (OnWorkerThread()) return;
    // !m_running keeps a pause from waiting forever on a worker that has ended.
    m_progressChanged.wait(lock, [this] { return !m_inFlight || !m_running; });
}

void TcxShellItemsInfoGatherer::Resume()
{
    {
        const std::lock_guard lock(m_mutex);
        // An unmatched Resume is ignored. With two Pauses the count is 2: the first Resume leaves
        // 1 and returns, and the second reaches 0 and wakes the worker.
        if (m_pauseCount == 0 || --m_pauseCount > 0) return;
    }
    WakeWorker();
}

bool TcxShellItemsInfoGatherer::Enqueue(const TcxShellItemRequest& request)
{
    if (!m_queued.contains(KeyOf(request))) {
        m_queued.insert(KeyOf(request));
        if (request.Priority)
            m_queue.push_front(request);
        else
            m_queue.push_back(request);
        return true;
    }
    // A duplicate without priority keeps its place and leaves the queue unchanged.
    if (!request.Priority) return false;
    // Only an item that comes on screen looks for its place in the queue.
    const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                    [&](const TcxShellItemRequest& queued) { return KeyOf(queued) == KeyOf(request); });
    // found is valid because m_queued holds exactly the keys in m_queue.
    TcxShellItemRequest moved = *found;
    moved.Priority = true;
    m_queue.erase(found);
    m_queue.push_front(moved);
    return true;
}

void TcxShellItemsInfoGatherer::AddRequest(const TcxShellItemRequest& request)
{
    AddRequests({request});
}

void TcxShellItemsInfoGatherer::AddRequests(const std::vector<TcxShellItemRequest>& requests)
{
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        for (const TcxShellItemRequest& request : requests) {
            if (!request.Producer) continue;
            if (std::find(m_producers.begin(), m_producers.end(), request.Producer) == m_producers.end())
                m_producers.push_back(request.Producer);
            wake = Enqueue(request) || wake;
        }
        // While paused there is no wake; the last Resume wakes the worker instead.
        wake = wake && m_pauseCount == 0;
    }
    if (wake) WakeWorker();
}

void TcxShellItemsInfoGatherer::ClearRequests(const TcxCustomItemProducer* producer)
{
    std::unique_lock lock(m_mutex);
    const auto isFor = [&](const TcxShellItemRequest& request) { return !producer || request.Producer == producer; };
    // Keys are removed from m_queued before the deque is erased, keeping the two in step.
    for (const TcxShellItemRequest& request : m_queue)
        if (isFor(request)) m_queued.erase(KeyOf(request));
    std::erase_if(m_queue, isFor);
    // What is left of a sweep in flight goes too.
    if (m_inFlight && (!producer || m_inFlight == producer)) m_clearedInFlight = true;
    if (OnWorkerThread()) return;
    // When a producer is named, the wait also ends once the request in flight belongs to another
    // producer.
    m_progressChanged.wait(lock, [&] { return !m_running || !m_inFlight || (producer && m_inFlight != producer); });
}

int TcxShellItemsInfoGatherer::FindRequest(const TcxCustomItemProducer* producer, int index) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_queue.begin(), m_queue.end(), [&](const TcxShellItemRequest& request) {
        return request.Producer == producer && request.ItemIndex == index && request.Kind == TcxShellRequestKind::Details;
    });
    // 0 is the next request the worker takes.
    return found != m_queue.end() ? int(found - m_queue.begin()) : -1;
}

std::vector<TcxShellItemRequest> TcxShellItemsInfoGatherer::QueuedRequests() const
{
    const std::lock_guard lock(m_mutex);
    return {m_queue.begin(), m_queue.end()};
}

bool TcxShellItemsInfoGatherer::WorkerRunning() const
{
    const std::lock_guard lock(m_mutex);
    return m_running;
}

bool TcxShellItemsInfoGatherer::Idle() const
{
    const std::lock_guard lock(m_mutex);
    // A pause does not count, so a paused gatherer with an empty queue is idle.
    return m_queue.empty() && !m_inFlight;
}

QString TcxShellItemsInfoGatherer::WorkerFailure() const
{
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void TcxShellItemsInfoGatherer::ForgetProducer(TcxCustomItemProducer* producer)
{
    // When ClearRequests returns, the worker is not on this producer's request, so it can be
    // dropped from the list.
    ClearRequests(producer);
    const std::lock_guard lock(m_mutex);
    std::erase(m_producers, producer);
}

void StopAllItemsInfoGatherers()
{
    for (TcxShellItemsInfoGatherer* gatherer : GathererRegistry().Gatherers) gatherer->StopWorker();
}

}  // namespace cx
