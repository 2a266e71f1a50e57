// The DB data controller over a 100,000-row SQLite table: opened and loaded, sorted by one field,
// filtered by two conditions, beside QSqlTableModel (fetching every row) + QSortFilterProxyModel on
// the same table (goals: open and load at least as fast, sort and filter 3x faster); grid mode
// opened and linked through a 50-row window beside the model's open and load, with the memory
// each holds at its peak (goal: 3x less memory and faster); grid mode walked page by page to the
// last record and back to the first beside the model's open and load, with the memory each holds at
// its peak and keeps afterwards (goal: bounded by the window, not the table); grid mode paging end
// to end beside a bare QSqlQuery walk (goal: within 1.5x per page). The last lines compare the
// model's times and memory with the controller's (peer / ours).
#include "BenchItemsTable.h"
#include "BenchSize.h"
#include "BenchmarkRecorder.h"

#include "controls/dbedit/cxDBData.h"
#include "platform/db/SqlDB.h"

#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

using namespace platform;

// The suite's single pass walks a small table; figures are taken with the full one.
const int kRows = qelsim::bench::SmallRun() ? 5000 : 100000;
constexpr int kPage = 50;
enum Column { ID, NAME, QTY, CAT, PRICE };

// Quantities spread widely, so that sorting has work to do.
int Quantity(int i) { return int((i * 7919LL) % 1000); }
struct Fixture : BenchItemsTable {
    Fixture() : BenchItemsTable(kRows, Quantity) {}
};

Fixture& Data()
{
    static Fixture f;
    return f;
}

class Controller : public cx::TcxDBDataController {
public:
    using TcxDBDataController::TcxDBDataController;
    TObject* ItemAt(int itemIndex) const override { return m_fields->FieldAt(itemIndex)->Item(); }
};

// A table, a data source and a controller with one item per column, loaded.
struct Bound {
    TTable table;
    TDataSource source;
    std::unique_ptr<Controller> controller = cx::TcxCustomDataController::Create<Controller>();
    std::vector<std::unique_ptr<TObject>> items;

    explicit Bound(bool gridMode = false)
    {
        table.SetDatabase(&Data().db);
        table.SetTableName(QStringLiteral("ITEMS"));
        for (const char* name : {"ID", "NAME", "QTY", "CAT", "PRICE"}) {
            items.push_back(std::make_unique<TObject>());
            controller->RegisterItem(items.back().get());
            controller->ChangeItemFieldName(int(items.size()) - 1, QString::fromLatin1(name));
        }
        controller->DataModeSettings().SetGridModeBufferCount(kPage);
        controller->DataModeSettings().SetGridMode(gridMode);
        source.SetDataSet(&table);
        controller->SetLinkedDataSource(&source);
        table.Open();
    }
    ~Bound() { controller->SetLinkedDataSource(nullptr); }
};

// QTY >= 500 and CAT = 1.
bool Accepts(int qty, int cat) { return qty >= 500 && cat == 1; }
// The rows both filters must keep, counted from the rows written above.
const int kAccepted = [] {
    int accepted = 0;
    for (int i = 1; i <= kRows; ++i) accepted += Accepts(Quantity(i), i % 3) ? 1 : 0;
    return accepted;
}();

// A kB figure of this process's status ("VmRSS", "VmHWM"), -1 when unknown.
long StatusKB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

struct Footprint {
    double peak = 0;      // MB the resident memory rose above its level before the work, at its peak
    double retained = 0;  // MB of heap in use at the `held` call over the level before
};

// What `work` costs in memory: the free heap is handed back and the peak mark reset first; `work`
// calls `held` while it still holds what it made. The peak falls back to the heap retained when
// the kernel does not let the mark be reset.
template <class Work>
Footprint MemoryOf(Work work)
{
    malloc_trim(0);
    const bool reset = bool(std::ofstream("/proc/self/clear_refs") << "5");
    const long before = StatusKB("VmRSS");
    const size_t heapBefore = mallinfo2().uordblks;
    Footprint f;
    work([&] { f.retained = double(mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0); });
    const long peak = StatusKB("VmHWM");
    f.peak = reset && before >= 0 && peak >= before ? double(peak - before) / 1024.0 : f.retained;
    return f;
}

// Memory of each side, for the last lines.
Footprint g_gridMode, g_model, g_gridWalk;

void BM_DBController_OpenAndLoad(benchmark::State& state)
{
    for (auto _ : state) {
        Bound bound;
        if (bound.controller->RowCount() != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The model opened and every row fetched; `held` runs while it still holds them.
template <class Held>
void OpenModel(benchmark::State& state, Held held)
{
    QSqlTableModel model(nullptr, Data().db.Connection());
    model.setTable(QStringLiteral("ITEMS"));
    model.select();
    while (model.canFetchMore()) model.fetchMore();
    if (model.rowCount() != kRows) state.SkipWithError("wrong row count");
    held();
}

void BM_Model_OpenAndLoad(benchmark::State& state)
{
    g_model = MemoryOf([&](auto held) { OpenModel(state, held); });
    state.counters["peak_MB"] = g_model.peak;
    state.counters["retained_MB"] = g_model.retained;
    for (auto _ : state) OpenModel(state, [] {});
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Grid mode: the table opened and linked, the controller holding the first 50-row window.
template <class Held>
void OpenGridMode(benchmark::State& state, Held held)
{
    Bound bound(true);
    if (bound.controller->RowCount() != kPage) state.SkipWithError("wrong row count");
    held();
}

void BM_GridMode_OpenAndLink(benchmark::State& state)
{
    g_gridMode = MemoryOf([&](auto held) { OpenGridMode(state, held); });
    state.counters["peak_MB"] = g_gridMode.peak;
    for (auto _ : state) OpenGridMode(state, [] {});
}

// Grid mode: the table opened and walked page by page to the last record and back to the first;
// `held` runs with the controller still open.
template <class Held>
void WalkGridMode(benchmark::State& state, Held held)
{
    Bound bound(true);
    cx::TcxDBDataController& c = *bound.controller;
    while (!bound.table.Eof()) c.ScrollGridModeWindow(kPage);
    if (bound.table.FieldByName(QStringLiteral("ID")).AsInteger() != kRows) state.SkipWithError("did not reach the last record");
    while (!bound.table.BOF()) c.ScrollGridModeWindow(-kPage);
    if (bound.table.FieldByName(QStringLiteral("ID")).AsInteger() != 1) state.SkipWithError("did not come back to the first");
    held();
}

void BM_GridMode_WalkThereAndBack(benchmark::State& state)
{
    g_gridWalk = MemoryOf([&](auto held) { WalkGridMode(state, held); });
    state.counters["peak_MB"] = g_gridWalk.peak;
    state.counters["retained_MB"] = g_gridWalk.retained;
    for (auto _ : state) WalkGridMode(state, [] {});
    state.SetItemsProcessed(state.iterations() * 2 * kRows);
}

void BM_DBController_SortOneField(benchmark::State& state)
{
    Bound bound;
    cx::TcxDBDataController& c = *bound.controller;
    bool ascending = true;
    for (auto _ : state) {
        c.ChangeItemSortOrder(QTY, ascending ? cx::soAscending : cx::soDescending);
        ascending = !ascending;
        benchmark::DoNotOptimize(c.ReadRowInfo(0).RecordIndex);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The table model over every row, and a proxy that filters by QTY and CAT.
class TwoConditionProxy : public QSortFilterProxyModel {
public:
    bool filtering = false;
    void Refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!filtering) return true;
        const QAbstractItemModel* m = sourceModel();
        return Accepts(m->index(row, QTY, parent).data().toInt(), m->index(row, CAT, parent).data().toInt());
    }
};

struct ModelAndProxy {
    QSqlTableModel model{nullptr, Data().db.Connection()};
    TwoConditionProxy proxy;
    ModelAndProxy()
    {
        model.setTable(QStringLiteral("ITEMS"));
        model.select();
        while (model.canFetchMore()) model.fetchMore();
        proxy.setSourceModel(&model);
    }
};

void BM_Proxy_SortOneField(benchmark::State& state)
{
    ModelAndProxy m;
    bool ascending = true;
    for (auto _ : state) {
        m.proxy.sort(QTY, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        benchmark::DoNotOptimize(m.proxy.mapToSource(m.proxy.index(0, 0)).row());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_DBController_FilterTwoConditions(benchmark::State& state)
{
    Bound bound;
    cx::TcxDBDataController& c = *bound.controller;
    cx::TcxDataFilterCriteria& filter = c.Filter();
    filter.NewCondition(nullptr, bound.items[QTY].get(), cx::foGreaterEqual, Variant(500));
    filter.NewCondition(nullptr, bound.items[CAT].get(), cx::foEqual, Variant(1));
    for (auto _ : state) {
        filter.SetActive(true);
        if (c.RowCount() != kAccepted) state.SkipWithError("wrong row count");
        state.PauseTiming();
        filter.SetActive(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Proxy_FilterTwoConditions(benchmark::State& state)
{
    ModelAndProxy m;
    for (auto _ : state) {
        m.proxy.filtering = true;
        m.proxy.Refilter();
        if (m.proxy.rowCount() != kAccepted) state.SkipWithError("wrong row count");
        state.PauseTiming();
        m.proxy.filtering = false;
        m.proxy.Refilter();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Grid mode: the table opened and paged from the first record to the end; items are pages.
void BM_GridMode_PageThroughTable(benchmark::State& state)
{
    int64_t pages = 0;
    for (auto _ : state) {
        Bound bound(true);
        cx::TcxDBDataController& c = *bound.controller;
        while (!bound.table.Eof()) {
            c.ScrollGridModeWindow(kPage);
            benchmark::DoNotOptimize(c.ReadItemValue(c.ReadRowInfo(0).RecordIndex, NAME));
            ++pages;
        }
    }
    state.SetItemsProcessed(pages);
}

// The bare walk: every row of the query read, counted in pages of the same size.
void BM_BareQuery_PageThroughTable(benchmark::State& state)
{
    int64_t pages = 0;
    for (auto _ : state) {
        QSqlQuery q(Data().db.Connection());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
        int rows = 0;
        while (q.next()) {
            for (int col = 0; col < 5; ++col) benchmark::DoNotOptimize(q.value(col));
            if (++rows % kPage == 0) ++pages;
        }
    }
    state.SetItemsProcessed(pages);
}

}  // namespace

BENCHMARK(BM_DBController_OpenAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model_OpenAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMode_OpenAndLink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMode_WalkThereAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DBController_SortOneField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Proxy_SortOneField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DBController_FilterTwoConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Proxy_FilterTwoConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMode_PageThroughTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQuery_PageThroughTable)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Data();  // the table is written before any timing starts
    BenchmarkRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    const std::string load = recorder.Ratio({"BM_DBController_OpenAndLoad"}, {"BM_Model_OpenAndLoad"});
    const std::string sort = recorder.Ratio({"BM_DBController_SortOneField"}, {"BM_Proxy_SortOneField"});
    const std::string filter = recorder.Ratio({"BM_DBController_FilterTwoConditions"}, {"BM_Proxy_FilterTwoConditions"});
    const std::string walk = recorder.Ratio({"BM_GridMode_PageThroughTable"}, {"BM_BareQuery_PageThroughTable"});
    std::printf("DB data controller vs QSqlTableModel+proxy: open + load %s, sort %s, filter %s\n", load.c_str(),
                sort.c_str(), filter.c_str());
    const std::string open = recorder.Ratio({"BM_GridMode_OpenAndLink"}, {"BM_Model_OpenAndLoad"});
    const std::string thereAndBack = recorder.Ratio({"BM_GridMode_WalkThereAndBack"}, {"BM_Model_OpenAndLoad"});
    const auto times = [](double model, double ours) {
        char text[32] = "n/a";
        if (model > 0 && ours > 0) std::snprintf(text, sizeof text, "%.1fx", model / ours);
        return std::string(text);
    };
    std::printf("grid mode vs QSqlTableModel: open %s, memory %s; walk to the last record and back %s, "
                "peak memory %s, retained %s\n",
                open.c_str(), times(g_model.peak, g_gridMode.peak).c_str(), thereAndBack.c_str(),
                times(g_model.peak, g_gridWalk.peak).c_str(), times(g_model.retained, g_gridWalk.retained).c_str());
    std::printf("  (MB: model peak %.2f retained %.2f; grid mode open peak %.2f; walk peak %.2f retained %.2f)\n",
                g_model.peak, g_model.retained, g_gridMode.peak, g_gridWalk.peak, g_gridWalk.retained);
    std::printf("grid mode paging vs bare QSqlQuery walk: %s\n", walk.c_str());
    return 0;
}
