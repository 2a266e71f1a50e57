// Linked into the benchmarks of a lightly optimised (-O1) build: its figures are not the program's.
#include <benchmark/benchmark.h>

namespace {

[[maybe_unused]] const bool kNoted = [] {
    benchmark::AddCustomContext("optimisation", "light (-O1): figures not comparable, build with QELSIM_OPTIMISATION=full");
    return true;
}();

}  // namespace
