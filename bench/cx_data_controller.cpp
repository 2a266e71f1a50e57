// The data controller's row engine on a million records of (integer, text, float, date): load,
// sort by one and by two keys, a two-condition filter, grouping by two columns with every group
// expanded. Beside each: the same work through a QSortFilterProxyModel over a plain
// QAbstractTableModel holding the same values, and a bare std::sort of the keys. Also: every
// record asked whether it is selected while a tenth of the rows are, beside a walk through the
// selection per record. The last line compares the proxy's times with the controller's; the
// filter is timed from a changed condition, and again with its columns read from the records.
#include "BenchSize.h"
#include "BenchmarkRecorder.h"

#include "controls/data/cxCustomData.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSortFilterProxyModel>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Variant;

// A million records by hand; the suite's single run (which sets QELSIM_BENCH_SMALL) takes ten
// thousand, so it checks that everything runs without spending minutes on figures nobody reads.
const int kCount = qelsim::bench::SmallRun() ? 10000 : 1000000;

struct Rows {
    std::vector<int> Ints;
    std::vector<QString> Texts;
    std::vector<double> Floats;
    std::vector<double> Dates;  // days since 30 December 1899
};

const Rows& Data()
{
    static const Rows rows = [] {
        Rows r;
        r.Ints.reserve(kCount);
        r.Texts.reserve(kCount);
        r.Floats.reserve(kCount);
        r.Dates.reserve(kCount);
        std::uint64_t x = 88172645463325252ull;
        auto next = [&x] {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            return x;
        };
        for (int i = 0; i < kCount; ++i) {
            r.Ints.push_back(int(next() % 100000));
            r.Texts.push_back(QStringLiteral("name %1").arg(int(next() % 1000), 4, 10, QLatin1Char('0')));
            r.Floats.push_back(double(next() % 1000000) / 1000.0);
            r.Dates.push_back(44000.0 + double(next() % 365));
        }
        return r;
    }();
    return rows;
}

// ---- the data controller ---------------------------------------------------------------------------------

class Column : public platform::TObject {};

class BenchController : public cx::TcxCustomDataController {
public:
    TObject* ItemAt(int itemIndex) const override { return m_fields->FieldAt(itemIndex)->Item(); }
};

struct Controller {
    std::unique_ptr<BenchController> C;
    std::vector<std::unique_ptr<Column>> Columns;
};

std::unique_ptr<Controller> LoadController()
{
    const Rows& rows = Data();
    auto result = std::make_unique<Controller>();
    result->C = cx::TcxCustomDataController::Create<BenchController>();
    BenchController& c = *result->C;
    const cx::TcxValueTypeClass types[] = {cx::TcxIntegerValueType::Instance(), cx::TcxStringValueType::Instance(),
                                           cx::TcxFloatValueType::Instance(), cx::TcxDateTimeValueType::Instance()};
    for (cx::TcxValueTypeClass type : types) {
        result->Columns.push_back(std::make_unique<Column>());
        c.RegisterItem(result->Columns.back().get());
        c.ChangeItemValueTypeClass(c.ItemCount() - 1, type);
    }
    c.BeginUpdate();
    c.ChangeRecordCount(kCount);
    for (int i = 0; i < kCount; ++i) {
        c.WriteItemValue(i, 0, Variant(rows.Ints[std::size_t(i)]));
        c.WriteItemValue(i, 1, Variant(rows.Texts[std::size_t(i)]));
        c.WriteItemValue(i, 2, Variant(rows.Floats[std::size_t(i)]));
        c.WriteItemValue(i, 3, Variant::FromDateTime(rows.Dates[std::size_t(i)]));
    }
    c.EndUpdate();
    return result;
}

Controller& Shared()
{
    static std::unique_ptr<Controller> shared = LoadController();
    return *shared;
}

void BM_Controller_Load(benchmark::State& state)
{
    Data();
    // Small blocks and the large ones the allocator maps on their own (the record lists).
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    for (auto _ : state) {
        const std::size_t before = inUse();
        std::unique_ptr<Controller> c = LoadController();
        const std::size_t after = inUse();
        state.counters["bytes_per_record"] = double(after - before) / kCount;
        benchmark::DoNotOptimize(c->C->RowCount());
    }
    // The raw values: the integer, the float, the date and the text's UTF-16 units.
    state.counters["raw_bytes_per_record"] = 4 + 8 + 8 + 8 + 2.0 * double(Data().Texts[0].size());
}
BENCHMARK(BM_Controller_Load)->Unit(benchmark::kMillisecond)->Iterations(1);

void SortController(benchmark::State& state, const std::vector<int>& items)
{
    BenchController& c = *Shared().C;
    for (auto _ : state) {
        for (int item : items) c.ChangeItemSortOrder(item, cx::soAscending);
        benchmark::DoNotOptimize(c.ReadRowInfo(0).RecordIndex);
        state.PauseTiming();
        c.ClearItemSorting(false);
        state.ResumeTiming();
    }
}

void BM_Controller_SortOneKey(benchmark::State& state) { SortController(state, {0}); }
BENCHMARK(BM_Controller_SortOneKey)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Controller_SortTwoKeys(benchmark::State& state) { SortController(state, {1, 0}); }
BENCHMARK(BM_Controller_SortTwoKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// A user's filter: the two conditions are in place, one of them changes (the limit of the first
// moves between 50,000 and 40,000) and the rows follow. Timed from the change to the new rows.
struct FilterOnShared {
    Controller& shared = Shared();
    BenchController& c = *shared.C;
    cx::TcxFilterCriteriaItem* first = nullptr;
    int limit = 50000;
    FilterOnShared()
    {
        c.Filter().ClearConditions();
        first = c.Filter().NewCondition(nullptr, shared.Columns[0].get(), cx::foLess, Variant(limit));
        c.Filter().NewCondition(nullptr, shared.Columns[2].get(), cx::foGreater, Variant(500.0));
        c.Filter().SetActive(true);
    }
    ~FilterOnShared() { c.Filter().SetActive(false); }
    void Change()
    {
        limit = limit == 50000 ? 40000 : 50000;
        first->ChangeOperand(Variant(limit));  // reports the change: the rows follow at once
    }
};

void BM_Controller_FilterChangedCondition(benchmark::State& state)
{
    FilterOnShared f;
    for (auto _ : state) {
        f.Change();
        benchmark::DoNotOptimize(f.c.RowCount());
    }
    state.counters["rows"] = f.c.RowCount();
}
BENCHMARK(BM_Controller_FilterChangedCondition)->Unit(benchmark::kMillisecond)->Iterations(4);

// The same when the records changed since the last pass: the two columns the filter reads are
// taken out of the records again first.
void BM_Controller_FilterChangedConditionColumnsReadAgain(benchmark::State& state)
{
    FilterOnShared f;
    const cx::TcxValueDef* columns[] = {f.c.Fields().FieldAt(0)->EffectiveValueDef(),
                                        f.c.Fields().FieldAt(2)->EffectiveValueDef()};
    for (auto _ : state) {
        state.PauseTiming();
        for (const cx::TcxValueDef* def : columns) f.c.DataStorage().ForgetColumn(def);
        state.ResumeTiming();
        f.Change();
        benchmark::DoNotOptimize(f.c.RowCount());
    }
    state.counters["rows"] = f.c.RowCount();
}
BENCHMARK(BM_Controller_FilterChangedConditionColumnsReadAgain)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_Controller_GroupTwoColumnsExpandAll(benchmark::State& state)
{
    Controller& shared = Shared();
    BenchController& c = *shared.C;
    for (auto _ : state) {
        c.BeginUpdate();
        c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(1), cx::soAscending);
        c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(3), cx::soAscending);
        c.EndUpdate();
        c.FullExpand();
        benchmark::DoNotOptimize(c.RowCount());
        state.PauseTiming();
        state.counters["groups"] = c.Info().DataGroups().Count();
        state.counters["rows"] = c.RowCount();
        c.BeginUpdate();
        c.Info().GroupingFieldList().Clear();
        c.ClearItemSorting(false);
        c.EndUpdate();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Controller_GroupTwoColumnsExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every tenth row selected (100,000 of the million), then each record asked whether it is
// selected, through the controller's lookup.
constexpr int kSelectionStep = 10;

void SelectEveryTenthRow(BenchController& c)
{
    c.ChangeMultiSelect(true);
    c.BeginUpdate();
    for (int row = 0; row < c.RowCount(); row += kSelectionStep) c.ChangeRowSelection(row, true);
    c.EndUpdate();
}

void ClearBenchSelection(BenchController& c)
{
    c.ClearSelection();
    c.ChangeMultiSelect(false);
}

void BM_Controller_IsRecordSelectedEveryRecord(benchmark::State& state)
{
    BenchController& c = *Shared().C;
    SelectEveryTenthRow(c);
    for (auto _ : state) {
        int selected = 0;
        for (int r = 0; r < kCount; ++r) selected += c.Info().IsRecordSelected(r);
        benchmark::DoNotOptimize(selected);
        state.counters["selected"] = selected;
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    ClearBenchSelection(c);
}
BENCHMARK(BM_Controller_IsRecordSelectedEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// The former answer, a walk through the selection per record: a thousand records only, the
// million would take minutes. Compare the items per second.
void BM_SelectionWalk_IsRecordSelectedThousandRecords(benchmark::State& state)
{
    BenchController& c = *Shared().C;
    SelectEveryTenthRow(c);
    const cx::TcxDataSelection& selection = c.Info().Selection();
    constexpr int kAsked = 1000;
    for (auto _ : state) {
        int selected = 0;
        for (int r = 0; r < kAsked * (kCount / kAsked); r += kCount / kAsked) {
            bool found = false;
            for (int i = 0; i < selection.EntryCount() && !found; ++i)
                found = selection.Entry(i).Level >= 0 && selection.Entry(i).RecordIndex == r;
            selected += found;
        }
        benchmark::DoNotOptimize(selected);
    }
    state.SetItemsProcessed(state.iterations() * kAsked);
    ClearBenchSelection(c);
}
BENCHMARK(BM_SelectionWalk_IsRecordSelectedThousandRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- QSortFilterProxyModel over a plain table model ------------------------------------------------------

class TableModel : public QAbstractTableModel {
public:
    explicit TableModel(const Rows& rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.Ints.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const std::size_t r = std::size_t(index.row());
        switch (index.column()) {
        case 0: return m_rows.Ints[r];
        case 1: return m_rows.Texts[r];
        case 2: return m_rows.Floats[r];
        default: return QDate(1899, 12, 30).addDays(qint64(m_rows.Dates[r]));
        }
    }

private:
    const Rows& m_rows;
};

// Sorts by a list of columns (the proxy sorts by one) and filters by the two conditions.
class Proxy : public QSortFilterProxyModel {
public:
    std::vector<int> Keys;
    bool Filtering = false;
    int Limit = 50000;
    // What QSortFilterProxyModel asks for when a filter's condition changed.
    void ChangeLimit(int limit)
    {
        Limit = limit;
        invalidateFilter();
    }

protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override
    {
        for (int column : Keys) {
            const QVariant va = sourceModel()->data(a.siblingAtColumn(column));
            const QVariant vb = sourceModel()->data(b.siblingAtColumn(column));
            const QPartialOrdering order = QVariant::compare(va, vb);
            if (order == QPartialOrdering::Less) return true;
            if (order == QPartialOrdering::Greater) return false;
        }
        return a.row() < b.row();
    }
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!Filtering) return true;
        const QAbstractItemModel* m = sourceModel();
        return m->data(m->index(row, 0, parent)).toInt() < Limit && m->data(m->index(row, 2, parent)).toDouble() > 500.0;
    }
};

struct ProxyData {
    TableModel Model{Data()};
    Proxy View;
    ProxyData()
    {
        View.setDynamicSortFilter(false);
        View.setSourceModel(&Model);
    }
};

ProxyData& SharedProxy()
{
    static ProxyData shared;
    return shared;
}

void SortProxy(benchmark::State& state, std::vector<int> keys)
{
    Proxy& view = SharedProxy().View;
    for (auto _ : state) {
        view.Keys = keys;
        view.sort(keys[0]);
        benchmark::DoNotOptimize(view.mapToSource(view.index(0, 0)).row());
        state.PauseTiming();
        view.sort(-1);
        state.ResumeTiming();
    }
}

void BM_Proxy_SortOneKey(benchmark::State& state) { SortProxy(state, {0}); }
BENCHMARK(BM_Proxy_SortOneKey)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Proxy_SortTwoKeys(benchmark::State& state) { SortProxy(state, {1, 0}); }
BENCHMARK(BM_Proxy_SortTwoKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Proxy_FilterChangedCondition(benchmark::State& state)
{
    Proxy& view = SharedProxy().View;
    view.Filtering = true;
    view.ChangeLimit(50000);
    for (auto _ : state) {
        view.ChangeLimit(view.Limit == 50000 ? 40000 : 50000);
        benchmark::DoNotOptimize(view.rowCount());
    }
    state.counters["rows"] = view.rowCount();
    view.Filtering = false;
    view.ChangeLimit(50000);
}
BENCHMARK(BM_Proxy_FilterChangedCondition)->Unit(benchmark::kMillisecond)->Iterations(4);

// The proxy has no groups: sorting by both columns and finding the group breaks is the same work.
void BM_Proxy_GroupTwoColumnsExpandAll(benchmark::State& state)
{
    Proxy& view = SharedProxy().View;
    for (auto _ : state) {
        view.Keys = {1, 3};
        view.sort(1);
        int groups = 0;
        QVariant outer, inner;
        for (int row = 0; row < view.rowCount(); ++row) {
            const QVariant o = view.data(view.index(row, 1));
            const QVariant i = view.data(view.index(row, 3));
            if (row == 0 || o != outer) {
                groups += 2;
                outer = o;
                inner = i;
            } else if (i != inner) {
                ++groups;
                inner = i;
            }
        }
        state.PauseTiming();
        state.counters["groups"] = groups;
        view.sort(-1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Proxy_GroupTwoColumnsExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- bare sorts of the keys ---------------------------------------------------------------------------------

void BM_StdSort_OneKey(benchmark::State& state)
{
    const Rows& rows = Data();
    for (auto _ : state) {
        std::vector<int> order(kCount);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int ka = rows.Ints[std::size_t(a)], kb = rows.Ints[std::size_t(b)];
            return ka != kb ? ka < kb : a < b;
        });
        benchmark::DoNotOptimize(order[0]);
    }
}
BENCHMARK(BM_StdSort_OneKey)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StdSort_TwoKeys(benchmark::State& state)
{
    const Rows& rows = Data();
    for (auto _ : state) {
        std::vector<int> order(kCount);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int t = QString::compare(rows.Texts[std::size_t(a)], rows.Texts[std::size_t(b)]);
            if (t != 0) return t < 0;
            const int ka = rows.Ints[std::size_t(a)], kb = rows.Ints[std::size_t(b)];
            return ka != kb ? ka < kb : a < b;
        });
        benchmark::DoNotOptimize(order[0]);
    }
}
BENCHMARK(BM_StdSort_TwoKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchmarkRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    const std::string sort = recorder.Ratio({"BM_Controller_SortOneKey", "BM_Controller_SortTwoKeys"},
                                   {"BM_Proxy_SortOneKey", "BM_Proxy_SortTwoKeys"});
    const std::string filter = recorder.Ratio({"BM_Controller_FilterChangedCondition"}, {"BM_Proxy_FilterChangedCondition"});
    const std::string cold =
        recorder.Ratio({"BM_Controller_FilterChangedConditionColumnsReadAgain"}, {"BM_Proxy_FilterChangedCondition"});
    std::printf("data controller vs QSortFilterProxyModel: sort %s, filter from a changed condition %s (with the "
                "columns read again %s)\n",
                sort.c_str(), filter.c_str(), cold.c_str());
    return 0;
}
