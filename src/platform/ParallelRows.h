// Splitting row-by-row raster work (resampling, blending) among a few threads.
#pragma once

#include <functional>

namespace platform {

// Runs `part(from, to)` over the rows [0, count): split into bands taken by this thread and up to
// three of the global thread pool's when `work` (in the caller's units) comes to at least
// `workPerThread` a thread, else at once on this thread; returns when every band is done. The
// bands must be independent of each other, so the result never depends on how many threads took
// them. `part` must not throw.
void SplitRows(int count, double work, double workPerThread, const std::function<void(int, int)>& part);

}  // namespace platform
