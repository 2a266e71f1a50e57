// The platform's Variant and TStringList beside QVariant and QStringList: building, comparing
// and converting values, and sorting 100,000 texts.
// The last line: Qt's times over ours.
#include "BenchmarkRecorder.h"

#include "platform/Classes.h"
#include "platform/Variants.h"

#include <QStringList>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using platform::TStringList;
using platform::Variant;

// Used both for the size of the text list and for the items each sort reports, so the two figures
// stay in step.
constexpr int kCount = 100000;

// The same pseudo-random texts for every run: words of 4 to 12 letters of mixed case.
const QStringList& Texts()
{
    // The lambda runs once, on the first call. The sort benchmarks make that call while timing is
    // paused, so building the 100,000 texts is never measured.
    static const QStringList texts = [] {
        // A fixed seed gives the same texts, in the same order, on every run and in both sort
        // benchmarks, so the two sorts get equal input.
        std::mt19937 random(12345);
        // There are 52 letter codes: 0 to 25 become lower case and 26 to 51 upper case.
        std::uniform_int_distribution<int> length(4, 12), letter(0, 51);
        QStringList list;
        list.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            QString s;
            for (int n = length(random); n > 0; --n) {
                const int c = letter(random);
                // For example, c = 3 gives 'd' and c = 30 gives 'A' + 4, which is 'E'.
                s += QChar(c < 26 ? 'a' + c : 'A' + c - 26);
            }
            list << s;
        }
        return list;
    }();
    return texts;
}

void VariantConstructInt(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        // Counting i up builds a different value on each iteration, so the same constant is not
        // built over and over.
        Variant v(i++);
        benchmark::DoNotOptimize(v);
    }
}

void QVariantConstructInt(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        QVariant v(i++);
        benchmark::DoNotOptimize(v);
    }
}

void VariantConstructString(benchmark::State& state)
{
    const QString text = QStringLiteral("forecourt");
    for (auto _ : state) {
        Variant v(text);
        benchmark::DoNotOptimize(v);
    }
}

void QVariantConstructString(benchmark::State& state)
{
    const QString text = QStringLiteral("forecourt");
    for (auto _ : state) {
        QVariant v(text);
        benchmark::DoNotOptimize(v);
    }
}

void VariantCompareInts(benchmark::State& state)
{
    const Variant a(41), b(42);
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
}

void QVariantCompareInts(benchmark::State& state)
{
    const QVariant a(41), b(42);
    // Both peers compare the same pair of values, 41 against 42, so the integer ratio in the last
    // line measures like work.
    for (auto _ : state) benchmark::DoNotOptimize(QVariant::compare(a, b));
}

void VariantCompareStrings(benchmark::State& state)
{
    const Variant a(QStringLiteral("pump 10")), b(QStringLiteral("pump 11"));
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
}

void QVariantCompareStrings(benchmark::State& state)
{
    const QVariant a(QStringLiteral("pump 10")), b(QStringLiteral("pump 11"));
    for (auto _ : state) benchmark::DoNotOptimize(QVariant::compare(a, b));
}

void VariantCompareIntDouble(benchmark::State& state)
{
    // Mixing an int with a double makes the comparison convert one side before it compares, with
    // 41 against 41.5.
    const Variant a(41), b(41.5);
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
}

void QVariantCompareIntDouble(benchmark::State& state)
{
    const QVariant a(41), b(41.5);
    for (auto _ : state) benchmark::DoNotOptimize(QVariant::compare(a, b));
}

void VariantIntToString(benchmark::State& state)
{
    const Variant v(123456);
    for (auto _ : state) benchmark::DoNotOptimize(v.ToString());
}

void QVariantIntToString(benchmark::State& state)
{
    const QVariant v(123456);
    for (auto _ : state) benchmark::DoNotOptimize(v.toString());
}

void VariantStringToDouble(benchmark::State& state)
{
    // Dot format settings are kept for the whole loop, so the dot in "1234.5" is read as the
    // decimal separator whatever the settings were before.
    platform::ScopedFormatSettings fs(platform::TFormatSettings::Dot());
    const Variant v(QStringLiteral("1234.5"));
    for (auto _ : state) benchmark::DoNotOptimize(v.ToDouble());
}

void QVariantStringToDouble(benchmark::State& state)
{
    const QVariant v(QStringLiteral("1234.5"));
    for (auto _ : state) benchmark::DoNotOptimize(v.toDouble());
}

void StringListSort(benchmark::State& state)
{
    for (auto _ : state) {
        // The list is copied while paused. Each iteration then sorts a fresh, unsorted copy,
        // because the sort works in place and would otherwise meet sorted input from the second
        // round on.
        state.PauseTiming();
        TStringList list(Texts());
        state.ResumeTiming();
        list.Sort();
        benchmark::DoNotOptimize(list[0]);
    }
    // Items are texts sorted: 3 iterations report 300,000, which the library shows as a rate.
    state.SetItemsProcessed(state.iterations() * kCount);
}

void QStringListSort(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QStringList list = Texts();
        // A QStringList copy shares its data until it is changed. Detaching here makes the deep
        // copy while paused, so the sort's timed region does not pay for it.
        list.detach();
        state.ResumeTiming();
        list.sort(Qt::CaseInsensitive);
        benchmark::DoNotOptimize(list[0]);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

// These names are the keys that main's Ratio calls look up, so renaming one turns its part of the
// last line into "n/a".
BENCHMARK(VariantConstructInt);
BENCHMARK(QVariantConstructInt);
BENCHMARK(VariantConstructString);
BENCHMARK(QVariantConstructString);
BENCHMARK(VariantCompareInts);
BENCHMARK(QVariantCompareInts);
BENCHMARK(VariantCompareStrings);
BENCHMARK(QVariantCompareStrings);
BENCHMARK(VariantCompareIntDouble);
BENCHMARK(QVariantCompareIntDouble);
BENCHMARK(VariantIntToString);
BENCHMARK(QVariantIntToString);
BENCHMARK(VariantStringToDouble);
BENCHMARK(QVariantStringToDouble);
BENCHMARK(StringListSort)->Unit(benchmark::kMillisecond);
BENCHMARK(QStringListSort)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Each Ratio divides Qt's mean by ours. With ours at 2 ms and Qt at 3 ms it prints "1.5x", and
    // it prints "n/a" when a filter left either side out.
    return RunBenchmarksWithSummary(argc, argv, [](const BenchmarkRecorder& r) {
        return "values vs Qt (Qt's time over ours): compare texts " + r.Ratio({"VariantCompareStrings"}, {"QVariantCompareStrings"}) +
               ", compare integers " + r.Ratio({"VariantCompareInts"}, {"QVariantCompareInts"}) + ", sort texts " +
               r.Ratio({"StringListSort"}, {"QStringListSort"});
    });
}
