// Saved record keys of a master over an external source whose records all show details: one
// save and restore of the key state (BeginKeyState, EndKeyState) at several record counts,
// beside a walk that compares each record's key with every saved key in turn.
#include "controls/data/cxCustomData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using platform::Variant;

class KeyedSource : public cx::TcxExternalDataSource {
public:
    explicit KeyedSource(int count)
    {
        for (int i = 0; i < count; ++i) Keys.push_back(Variant(i * 7 + 3));
    }
    void LoadHandles() override
    {
        for (std::size_t i = 0; i < Keys.size(); ++i) CurrentProvider()->RegisterRecordHandle(cx::TcxRecordHandle(i + 1));
    }
    Variant ReadItemValue(cx::TcxRecordHandle h, cx::TcxItemHandle) override { return Keys[std::size_t(h - 1)]; }
    bool SuppliesRecordKeys() override { return true; }
    Variant ReadRecordKey(cx::TcxRecordHandle h) override { return Keys[std::size_t(h - 1)]; }
    std::vector<Variant> Keys;
};

class BenchController : public cx::TcxCustomDataController {
public:
    using TcxCustomDataController::TcxCustomDataController;
    TObject* ItemAt(int itemIndex) const override { return m_fields->FieldAt(itemIndex)->Item(); }
};

struct Master {
    explicit Master(int count) : source(count)
    {
        master = cx::TcxCustomDataController::Create<BenchController>();
        detail = cx::TcxCustomDataController::Create<BenchController>();
        master->RegisterItem(&column);
        master->ChangeItemValueTypeClass(0, cx::TcxIntegerValueType::Instance());
        detail->AttachToMaster(master->Relations().AddRelation(&relationItem), -1);
        master->ChangeCustomDataSource(&source);
        master->BeginUpdate();
        for (int r = 0; r < master->StoredRecordCount(); ++r) master->ChangeDetailExpanded(r, true);
        master->EndUpdate();
    }
    KeyedSource source;
    platform::TObject column, relationItem;
    std::unique_ptr<BenchController> detail;  // the pattern outlives the master
    std::unique_ptr<BenchController> master;
};

void BM_KeyStateSaveAndRestore(benchmark::State& state)
{
    Master m(int(state.range(0)));
    for (auto _ : state) {
        m.master->BeginKeyState();
        m.master->EndKeyState();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeyStateSaveAndRestore)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The lookup as a walk: every record's key against the saved keys in saved order.
void BM_KeyLookupByWalk(benchmark::State& state)
{
    Master m(int(state.range(0)));
    std::vector<Variant> saved;
    for (int r = 0; r < m.master->StoredRecordCount(); ++r) saved.push_back(m.master->ReadRecordKeyValue(r, {}));
    for (auto _ : state) {
        int found = 0;
        for (int r = 0; r < m.master->StoredRecordCount(); ++r) {
            const Variant key = m.master->ReadRecordKeyValue(r, {});
            for (const Variant& k : saved)
                if (cx::VariantsEqual(k, key)) {
                    ++found;
                    break;
                }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeyLookupByWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
