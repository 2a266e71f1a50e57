#include "platform/ParallelRows.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

namespace {

// Raster work is bound by memory soon after a few threads share it.
constexpr int kMaxThreads = 4;

// The bands of one split, shared with the pool's helpers. Every taker, the calling thread
// included, takes the next band until none is left, so a helper that starts late finds nothing to
// do and the caller waits only for bands actually taken.
struct TBands {
    const std::function<void(int, int)>* part = nullptr;  // alive until the last band is done
    int count = 0, parts = 0;
    std::atomic<int> next{0};
    QSemaphore done;

    void Take()
    {
        for (int k = next.fetch_add(1); k < parts; k = next.fetch_add(1)) {
            (*part)(Bound(k), Bound(k + 1));
            done.release();
        }
    }
    int Bound(int k) const { return int(std::int64_t(count) * k / parts); }
};

}  // namespace

void SplitRows(int count, double work, double workPerThread, const std::function<void(int, int)>& part)
{
    if (count <= 0) return;
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int maxThreads = std::clamp(pool->maxThreadCount(), 1, kMaxThreads);
    const double wanted = workPerThread > 0 ? work / workPerThread : 1.0;
    const int threads = std::min({maxThreads, count, int(std::clamp(wanted, 1.0, double(maxThreads)))});
    if (threads <= 1) {
        part(0, count);
        return;
    }
    auto bands = std::make_shared<TBands>();
    bands->part = &part;
    bands->count = count;
    bands->parts = std::min(count, threads * 4);  // small bands, so a late helper holds up little
    for (int k = 1; k < threads; ++k)
        if (!pool->tryStart([bands] { bands->Take(); })) break;
    bands->Take();
    bands->done.acquire(bands->parts);
}

}  // namespace platform
