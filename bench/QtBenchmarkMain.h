// main() of a benchmark program whose benchmarks need a Qt application object of the given class;
// windows go offscreen unless QT_QPA_PLATFORM names another platform.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// A program that sums its runs up (a comparison on its last line) passes its own reporter.
template <class Application>
int RunBenchmarksWith(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#define QELSIM_BENCHMARK_MAIN(Application) \
    int main(int argc, char** argv) { return RunBenchmarksWith<Application>(argc, argv); }
