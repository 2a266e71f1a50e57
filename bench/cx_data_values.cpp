// Data-layer values: the LIKE matcher beside a precompiled regular expression built from the same
// wildcard pattern, the variant stream beside QDataStream of QVariant, ordering a million stored
// records by one column, and a three-condition filter over a million records.
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxFilter.h"
#include "controls/data/cxLike.h"
#include "controls/data/cxVariants.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>
#include <QVariant>

#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include "../tests/controls/data/FilterTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// Every benchmark below is sized by this count: ten thousand on a small run, a million otherwise.
const int kCount = qelsim::bench::SmallRun() ? 10000 : 1000000;

// Built once on the first call and then shared by the LIKE, regular-expression and criteria
// benchmarks, so building it stays out of their timing. i * 7919 is taken in 64 bits because
// 999,999 * 7919 is about 7.9 billion, beyond int. For example, i = 1 gives "Customer 7919 of
// region 1".
const std::vector<QString>& Texts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(kCount);
        for (int i = 0; i < kCount; ++i)
            t.push_back(QStringLiteral("Customer %1 of region %2").arg(std::int64_t(i) * 7919 % 100003).arg(i % 97));
        return t;
    }();
    return texts;
}

// The "%1" here is never passed to arg(). Read as wildcards, % stands for any run of characters
// and _ for exactly one. So "Customer 12 of region 4" and "Customer 512 of region 40" both fit the
// pattern.
const QString kPattern = QStringLiteral("Customer %1_ of region 4%");

void BM_LikeMatch(benchmark::State& state)
{
    const auto& texts = Texts();
    for (auto _ : state) {
        int hits = 0;
        // Each true result adds one, and the total goes to DoNotOptimize so the matching can't be
        // dropped.
        for (const QString& t : texts) hits += cx::LikeMatchText(t, kPattern);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LikeMatch)->Unit(benchmark::kMillisecond);

void BM_RegularExpressionMatch(benchmark::State& state)
{
    QString expression;
    // Each % becomes ".*" and each _ becomes "." as in the LIKE reading. Every other character is
    // escaped so it matches only itself. anchoredPattern makes the expression cover the whole
    // text, and DotMatchesEverythingOption lets "." match line breaks as well.
    for (QChar c : kPattern)
        expression += c == u'%' ? QStringLiteral(".*") : c == u'_' ? QStringLiteral(".") : QRegularExpression::escape(c);
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::DotMatchesEverythingOption);
    // Compiles the expression before the timed loop, so the first match doesn't carry the compile
    // cost.
    re.optimize();
    const auto& texts = Texts();
    for (auto _ : state) {
        int hits = 0;
        for (const QString& t : texts) hits += re.match(t).hasMatch();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RegularExpressionMatch)->Unit(benchmark::kMillisecond);

// Cycles int, double, text and bool by i % 4. For example, i = 5 gives 2.5 and i = 7 gives false
// (7 % 3 is 1). QValueAt yields the same mix, so both streams carry equal values.
platform::Variant ValueAt(int i)
{
    switch (i % 4) {
    case 0: return platform::Variant(i);
    case 1: return platform::Variant(i * 0.5);
    case 2: return platform::Variant(QStringLiteral("value %1").arg(i));
    default: return platform::Variant(i % 3 == 0);
    }
}

QVariant QValueAt(int i)
{
    switch (i % 4) {
    case 0: return QVariant(i);
    case 1: return QVariant(i * 0.5);
    case 2: return QVariant(QStringLiteral("value %1").arg(i));
    default: return QVariant(i % 3 == 0);
    }
}

void BM_VariantStreamWriteRead(benchmark::State& state)
{
    std::vector<platform::Variant> values;
    values.reserve(kCount);
    for (int i = 0; i < kCount; ++i) values.push_back(ValueAt(i));
    for (auto _ : state) {
        // A new stream each pass, so writing starts empty. It is rewound to read back exactly as
        // many values as were written.
        platform::TMemoryStream stream;
        for (const auto& v : values) cx::WriteStreamVariant(stream, v);
        stream.SetPosition(0);
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(cx::ReadStreamVariant(stream));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VariantStreamWriteRead)->Unit(benchmark::kMillisecond);

void BM_QDataStreamQVariantWriteRead(benchmark::State& state)
{
    std::vector<QVariant> values;
    values.reserve(kCount);
    for (int i = 0; i < kCount; ++i) values.push_back(QValueAt(i));
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            for (const auto& v : values) out << v;
        }
        QDataStream in(bytes);
        for (int i = 0; i < kCount; ++i) {
            QVariant v;
            in >> v;
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_QDataStreamQVariantWriteRead)->Unit(benchmark::kMillisecond);

void BM_StorageSortByIntegerColumn(benchmark::State& state)
{
    cx::TcxDataStorage storage;
    // One integer column of kCount records holding i * 7919 % 1000003, a scrambled order.
    cx::TcxValueDef* def = storage.ValueDefs().AppendValueDef(cx::TcxIntegerValueType::Instance());
    storage.ResizeRecordCount(kCount);
    for (int i = 0; i < kCount; ++i) storage.StoreValueAt(i, def, platform::Variant(int(std::int64_t(i) * 7919 % 1000003)));
    std::vector<int> order(kCount);
    for (auto _ : state) {
        // Reset on each pass so every sort starts from the same unsorted order. Sorting the
        // previous result would time already-sorted input.
        std::iota(order.begin(), order.end(), 0);
        // A negative result from CompareStoredRecords puts record a before record b.
        std::sort(order.begin(), order.end(), [&](int a, int b) { return storage.CompareStoredRecords(a, b, def) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StorageSortByIntegerColumn)->Unit(benchmark::kMillisecond);

// (Price < 500 or Name LIKE 'Customer 1%') and Region in (1, 2, 3, 5, 8): a condition of each
// common family, on a criteria that reads its records from memory.
void BM_CriteriaEvaluation(benchmark::State& state)
{
    using platform::Variant;
    // AddRow below takes its values in this field order: name, price, region.
    cxtest::TestCriteria criteria;
    cxtest::TestField* name = criteria.AddField("Name", "Name", 1);
    cxtest::TestField* price = criteria.AddField("Price", "Price", 2);
    cxtest::TestField* region = criteria.AddField("Region", "Region", 3);
    const auto& texts = Texts();
    criteria.Rows.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        criteria.AddRow({Variant(texts[std::size_t(i)]), Variant(double(std::int64_t(i) * 7919 % 1000)), Variant(i % 13)});
    // The price and name conditions go in the OR group. The region condition, given no parent,
    // joins the root beside that group.
    cx::TcxFilterCriteriaItemList* group = criteria.Root()->AppendGroup(cx::fboOr);
    criteria.NewCondition(group, price, cx::foLess, Variant(500));
    criteria.NewCondition(group, name, cx::foLike, Variant("Customer 1%"));
    criteria.NewCondition(nullptr, region, cx::foInList,
                          platform::VarArrayOf({Variant(1), Variant(2), Variant(3), Variant(5), Variant(8)}));
    for (auto _ : state) {
        int hits = 0;
        // Each record is checked against the whole tree, and the count of matches goes to
        // DoNotOptimize.
        for (int i = 0; i < kCount; ++i) hits += criteria.MatchesRecord(i);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CriteriaEvaluation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
