// main() of a benchmark program whose benchmarks need a Qt application object of the given class;
// windows go offscreen unless QT_QPA_PLATFORM names another platform.
#pragma once

#include "BenchmarkRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// `summary`, when given, makes the last line from the benchmarks' means.
template <class Application>
int RunBenchmarksWith(int argc, char** argv,
                      const std::function<std::string(const BenchmarkRecorder&)>& summary = {})
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application app(argc, argv);
    return RunBenchmarksWithSummary(argc, argv, summary);
}

#define QELSIM_BENCHMARK_MAIN(Application) \
    int main(int argc, char** argv) { return RunBenchmarksWith<Application>(argc, argv); }
