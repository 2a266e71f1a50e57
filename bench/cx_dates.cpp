// Reading 1,000,000 date texts and writing 1,000,000 dates with the library's date utilities, beside
// Qt's own QDate::fromString and QLocale::toString on the same dates, in the British locale.
// The last line: Qt's times over ours.
#include "BenchmarkRecorder.h"

#include "controls/data/cxDateUtils.h"
#include "controls/data/cxFormats.h"
#include "platform/SysUtils.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "BenchSize.h"

#include <vector>

namespace {

// The SmallRun case walks 10,000 dates, otherwise 1,000,000; items processed are counted from this
// same figure.
const int kCount = qelsim::bench::SmallRun() ? 10000 : 1000000;
// Both sides use this one locale: Dates builds the library's format settings from it, and
// FormatQLocaleToString formats with it.
const QLocale kLocale(QLocale::English, QLocale::UnitedKingdom);

struct Dates {
    std::vector<cx::TDateTime> Values;
    QStringList Texts;
    std::vector<QDate> QtDates;
    Dates()
    {
        // The settings must be set before Refresh, so that TextToDate and DateTimeToEditText work
        // with the British settings rather than the earlier ones.
        platform::SetFormatSettings(platform::TFormatSettings::FromLocale(kLocale));
        cx::FormatControllerInstance().Refresh();
        const QDate start(1950, 1, 1);
        for (int i = 0; i < kCount; ++i) {
            // Steps a week per date and wraps after 36,500 days, so dates stay within about a
            // century of 1950; for example i = 5215 gives 36505 % 36500 = 5, which is 6 January
            // 1950.
            const QDate d = start.addDays(i * 7 % 36500);
            QtDates.push_back(d);
            Values.push_back(platform::EncodeDate(d.year(), d.month(), d.day()));
            Texts << d.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
};

const Dates& Sample()
{
    // The static is built on the first call, which each benchmark makes before its timed loop, so
    // building 1,000,000 dates is never timed.
    static const Dates dates;
    return dates;
}

void ParseTextToDate(benchmark::State& state)
{
    const Dates& dates = Sample();
    for (auto _ : state)
        for (const QString& text : dates.Texts) benchmark::DoNotOptimize(cx::TextToDate(text, false));
    state.SetItemsProcessed(state.iterations() * kCount);
}

void ParseQDateFromString(benchmark::State& state)
{
    const Dates& dates = Sample();
    const QString format = QStringLiteral("dd/MM/yyyy");
    for (auto _ : state)
        for (const QString& text : dates.Texts) benchmark::DoNotOptimize(QDate::fromString(text, format));
    state.SetItemsProcessed(state.iterations() * kCount);
}

void FormatEditText(benchmark::State& state)
{
    const Dates& dates = Sample();
    QString text;
    for (auto _ : state)
        for (cx::TDateTime value : dates.Values) {
            // The same QString is passed in for every date as the output text.
            cx::DateTimeToEditText(false, false, true, text, value);
            benchmark::DoNotOptimize(text);
        }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void FormatQLocaleToString(benchmark::State& state)
{
    const Dates& dates = Sample();
    for (auto _ : state)
        for (const QDate& d : dates.QtDates) benchmark::DoNotOptimize(kLocale.toString(d, QLocale::ShortFormat));
    state.SetItemsProcessed(state.iterations() * kCount);
}

// With one iteration, each benchmark times a single pass over every date.
BENCHMARK(ParseTextToDate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ParseQDateFromString)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FormatEditText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FormatQLocaleToString)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, [](const BenchmarkRecorder& r) {
        return "dates vs Qt (Qt's time over ours): parse " + r.Ratio({"ParseTextToDate"}, {"ParseQDateFromString"}) +
               ", format " + r.Ratio({"FormatEditText"}, {"FormatQLocaleToString"});
    });
}
