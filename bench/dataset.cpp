// Dataset layer: opening and walking 100,000 SQLite rows through a table dataset beside a bare
// QSqlQuery loop (goal: within 2x), and locating by key in those rows.
// The last line: the dataset's walk time over the bare walk's.
#include "BenchItemsTable.h"
#include "QtBenchmarkMain.h"

#include "platform/db/SqlDB.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace platform;

namespace {

constexpr int kRows = 100000;

struct Fixture : BenchItemsTable {
    Fixture() : BenchItemsTable(kRows, [](int i) { return i % 10; }) {}
};

Fixture& Data()
{
    static Fixture f;
    return f;
}

void OpenItems(TTable& t)
{
    t.SetDatabase(&Data().db);
    t.SetTableName(QStringLiteral("ITEMS"));
    t.Open();
}

void BM_BareQueryWalk(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state) {
        QSqlQuery q(f.db.Connection());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
        int64_t rows = 0;
        while (q.next()) {
            for (int c = 0; c < 5; ++c) benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_DataSetWalk(benchmark::State& state)
{
    for (auto _ : state) {
        TTable t;
        OpenItems(t);
        std::vector<TField*> fields;
        for (int c = 0; c < t.FieldCount(); ++c) fields.push_back(t.Fields(c));
        int64_t rows = 0;
        for (; !t.Eof(); t.Next()) {
            for (TField* field : fields) benchmark::DoNotOptimize(field->Value());
            ++rows;
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Opening alone: every row read into the dataset's store.
void BM_DataSetOpenAll(benchmark::State& state)
{
    for (auto _ : state) {
        TTable t;
        OpenItems(t);
        if (t.RecordCount() != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LocateByKey(benchmark::State& state)
{
    TTable t;
    OpenItems(t);
    t.RecordCount();  // read every row once, as a grid would
    std::mt19937 random(7);
    std::uniform_int_distribution<int> key(1, kRows);
    for (auto _ : state) {
        if (!t.Locate(QStringLiteral("ID"), key(random))) state.SkipWithError("key not found");
    }
}

}  // namespace

BENCHMARK(BM_BareQueryWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetOpenAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateByKey)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QCoreApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "dataset open and walk vs bare QSqlQuery walk (dataset's time over the bare walk): " +
               r.Ratio({"BM_BareQueryWalk"}, {"BM_DataSetWalk"});
    });
}
