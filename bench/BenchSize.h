// Whether this run is the suite's single pass (CTest sets QELSIM_BENCH_SMALL): programs whose
// full sizes take minutes pick small ones then. Figures are taken by hand, without it.
#pragma once

#include <cstdlib>
#include <cstring>

namespace qelsim::bench {

inline bool SmallRun()
{
    const char* value = std::getenv("QELSIM_BENCH_SMALL");
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace qelsim::bench
