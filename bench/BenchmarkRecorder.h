// A console reporter that also keeps the time of every benchmark over its repetitions, for a
// program's last line comparing two of them.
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
        // Single runs are averaged; repetitions summed up by the library are kept apart, because with
        // --benchmark_report_aggregates_only they are all that arrives.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration) Add(run, &Times::runs);
            else if (run.aggregate_name == "median") Add(run, &Times::medians);
            else if (run.aggregate_name == "mean") Add(run, &Times::means);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of a benchmark (its function name, over all its arguments, or "name/args" for one of
    // them): the median of its repetitions when the library reported one, else their mean, else the
    // mean of its single runs; nothing when it did not run.
    std::optional<double> Mean(const std::string& function) const
    {
        const auto it = m_times.find(function);
        if (it == m_times.end()) return std::nullopt;
        return Preferred(it->second);
    }
    // A counter of a benchmark (say "bytes_per_editor"), over its runs as Mean takes times.
    std::optional<double> CounterMean(const std::string& function, const std::string& counter) const
    {
        const auto it = m_counters.find(function + "#" + counter);
        if (it == m_counters.end()) return std::nullopt;
        return Preferred(it->second);
    }

    // The time, 0 when the benchmark did not run.
    double Time(const std::string& function) const { return Mean(function).value_or(0.0); }

    // The peer's summed times over ours as "N.Nx", "n/a" when any of them did not run.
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
    struct Times {
        Sum runs, medians, means;
    };
    static std::optional<double> Preferred(const Times& times)
    {
        for (const Sum& sum : {times.medians, times.means, times.runs})
            if (sum.count > 0) return sum.total / sum.count;
        return std::nullopt;
    }
    void Add(const Run& run, Sum Times::*kind)
    {
        const auto add = [&](const std::string& name) {
            Sum& sum = m_times[name].*kind;
            sum.total += run.GetAdjustedRealTime();
            ++sum.count;
            for (const auto& [counter, value] : run.counters) {
                Sum& c = m_counters[name + "#" + counter].*kind;
                c.total += double(value);
                ++c.count;
            }
        };
        add(run.run_name.function_name);
        if (!run.run_name.args.empty()) add(run.run_name.function_name + "/" + run.run_name.args);
    }
    std::map<std::string, Times> m_times;
    std::map<std::string, Times> m_counters;  // "function#counter"
};

// Runs the benchmarks the command line selects, then prints the line `summary` makes from their
// times, last.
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
