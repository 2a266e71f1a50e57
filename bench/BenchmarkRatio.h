// The comparison line of a benchmark program: the mean time of each benchmark, kept while the
// benchmarks run, and the ratio of a peer's times to ours.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchratio {

// Keeps the mean real time of each benchmark over its repetitions (aggregate rows left out, so
// the median or deviation row is never taken for the time) for the comparison line.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                Sum& sum = m_sums[run.run_name.function_name];
                sum.total += run.GetAdjustedRealTime();
                ++sum.count;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The mean, or nothing when the benchmark did not run.
    std::optional<double> Mean(const std::string& function) const
    {
        const auto it = m_sums.find(function);
        if (it == m_sums.end() || it->second.count == 0) return std::nullopt;
        return it->second.total / it->second.count;
    }

private:
    struct Sum {
        double total = 0;
        int count = 0;
    };
    std::map<std::string, Sum> m_sums;
};

// The peer's time over ours, "n/a" when either side did not run.
inline std::string Ratio(const Recorder& recorder, std::initializer_list<const char*> ours,
                  std::initializer_list<const char*> peer)
{
    const auto total = [&](std::initializer_list<const char*> names) -> std::optional<double> {
        double sum = 0;
        for (const char* name : names) {
            const std::optional<double> mean = recorder.Mean(name);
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

}  // namespace benchratio
