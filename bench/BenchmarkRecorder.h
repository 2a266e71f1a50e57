// A console reporter that also keeps the mean real time of every benchmark over its repetitions,
// for a program's last line comparing two of them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

class BenchmarkRecorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregate rows (mean, median, deviation) are left out so that only real runs are averaged.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                Add(run.run_name.function_name, run.GetAdjustedRealTime());
                if (!run.run_name.args.empty())
                    Add(run.run_name.function_name + "/" + run.run_name.args, run.GetAdjustedRealTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The mean of a benchmark (its function name, over all its arguments, or "name/args" for one of
    // them), or nothing when it did not run.
    std::optional<double> Mean(const std::string& function) const
    {
        const auto it = m_sums.find(function);
        if (it == m_sums.end() || it->second.count == 0) return std::nullopt;
        return it->second.total / it->second.count;
    }
    // The mean, 0 when the benchmark did not run.
    double Time(const std::string& function) const { return Mean(function).value_or(0.0); }

    // The peer's summed means over ours as "N.Nx", "n/a" when any of them did not run.
    std::string Ratio(std::initializer_list<const char*> ours, std::initializer_list<const char*> peer) const
    {
        const auto total = [&](std::initializer_list<const char*> names) -> std::optional<double> {
            double sum = 0;
            for (const char* name : names) {
                const std::optional<double> mean = Mean(name);
                if (!mean) return std::nullopt;
                sum += *mean;
            }
            return sum;
        };
        const std::optional<double> a = total(ours), b = total(peer);
        if (!a || !b || *a <= 0) return "n/a";
        char text[32];
        std::snprintf(text, sizeof text, "%.1fx", *b / *a);
        return text;
    }

private:
    struct Sum {
        double total = 0;
        int count = 0;
    };
    void Add(const std::string& name, double time)
    {
        Sum& sum = m_sums[name];
        sum.total += time;
        ++sum.count;
    }
    std::map<std::string, Sum> m_sums;
};

// Runs the benchmarks the command line selects, then prints the line `summary` makes from their
// means, last.
inline int RunBenchmarksWithSummary(int& argc, char** argv,
                                    const std::function<std::string(const BenchmarkRecorder&)>& summary)
{
    benchmark::Initialize(&argc, argv);
    BenchmarkRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    if (summary) std::printf("%s\n", summary(recorder).c_str());
    return 0;
}
