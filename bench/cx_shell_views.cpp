// A folder of 100,000 files shown in the shell list view, from setting the path until every row has
// its name, type and icon, and the shown list sorted again by size; beside a QTreeView over a
// QFileSystemModel on the same folder. The last line compares the two.
#include "BenchSize.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include "controls/shell/cxShellControls.h"
#include "controls/shell/cxShellCommon_Types.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>

namespace {

int FileCount() { return qelsim::bench::SmallRun() ? 2000 : 100000; }

// Files of many sizes and types; made once per run.
const QString& BigFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const char* const extensions[] = {"txt", "cpp", "h", "png", "jpg", "pdf", "md", "json", "xml", "bin"};
        for (int i = 0; i < FileCount(); ++i) {
            QFile file(dir.path() + QStringLiteral("/file-%1.%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(extensions[i % 10])));
            if (!file.open(QIODevice::WriteOnly) || !file.resize((i * 7919) % 65536)) std::abort();
        }
        return dir.path();
    }();
    return path;
}

void RunEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits until the worker completed every item, then reads what the rows show.
void WaitForAllRows(cx::TcxCustomInnerShellListView& list, benchmark::State& state)
{
    cx::TcxShellListViewProducer& producer = list.ItemProducer();
    const auto lastFetched = [&] {
        const auto lock = producer.LockForRead();
        return producer.ItemCount() > 0 && producer.Item(producer.ItemCount() - 1).DetailsFetched();
    };
    while (!lastFetched() || !list.ItemsGatherer().QueuedRequests().empty()) RunEventsFor(1);
    std::set<int> icons;
    qsizetype characters = 0;
    {
        const auto lock = producer.LockForRead();
        for (int i = 0; i < producer.ItemCount(); ++i) {
            const cx::TcxShellItemInfo& item = producer.Item(i);
            if (!item.DetailsFetched()) state.SkipWithError("a row without its details");
            characters += item.DisplayName().size() + item.Details().TypeName.size();
            icons.insert(item.SysIconIndex());
        }
    }
    for (const int index : icons) benchmark::DoNotOptimize(cx::ShellIcon(index));
    benchmark::DoNotOptimize(characters);
    if (list.ItemCount() != FileCount()) state.SkipWithError("not every file listed");
}

std::unique_ptr<cx::TcxCustomInnerShellListView> ShownList()
{
    auto list = platform::Create<cx::TcxCustomInnerShellListView>(nullptr);
    list->SetBounds(0, 0, 640, 480);
    list->Show();
    WaitExposed(*list);
    return list;
}

void BM_ShellListView_Load(benchmark::State& state)
{
    const cx::TItemIDList pidl = cx::ParseShellName(BigFolder());
    for (auto _ : state) {
        auto list = ShownList();
        list->BrowseTo(pidl);
        list->View()->viewport()->repaint();
        WaitForAllRows(*list, state);
    }
}
BENCHMARK(BM_ShellListView_Load)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ShellListView_SortBySize(benchmark::State& state)
{
    auto list = ShownList();
    list->BrowseTo(cx::ParseShellName(BigFolder()));
    WaitForAllRows(*list, state);
    bool descending = false;
    for (auto _ : state) {
        list->SortByColumn(1, descending = !descending);
        list->View()->viewport()->repaint();
    }
}
BENCHMARK(BM_ShellListView_SortBySize)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A model loads in batches from its own thread; waits until every row is there.
void LoadModel(QFileSystemModel& model, QTreeView& view, const QModelIndex& root)
{
    QEventLoop loop;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
    loop.exec();
    while (model.rowCount(root) < FileCount()) {
        if (model.canFetchMore(root)) model.fetchMore(root);
        RunEventsFor(1);
    }
    view.viewport()->repaint();
}

void ReadModelRows(QFileSystemModel& model, const QModelIndex& root)
{
    qsizetype characters = 0;
    for (int row = 0; row < model.rowCount(root); ++row) {
        characters += model.data(model.index(row, 0, root)).toString().size();
        characters += model.data(model.index(row, 2, root)).toString().size();
        benchmark::DoNotOptimize(model.data(model.index(row, 0, root), Qt::DecorationRole));
    }
    benchmark::DoNotOptimize(characters);
}

void BM_QFileSystemModel_Load(benchmark::State& state)
{
    const QString path = BigFolder();
    for (auto _ : state) {
        QFileSystemModel model;
        QTreeView view;
        view.resize(640, 480);
        view.setModel(&model);
        view.show();
        WaitExposed(view);
        const QModelIndex root = model.setRootPath(path);
        view.setRootIndex(root);
        LoadModel(model, view, root);
        ReadModelRows(model, root);
    }
}
BENCHMARK(BM_QFileSystemModel_Load)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_QFileSystemModel_SortBySize(benchmark::State& state)
{
    QFileSystemModel model;
    QTreeView view;
    view.resize(640, 480);
    view.setModel(&model);
    view.show();
    WaitExposed(view);
    const QModelIndex root = model.setRootPath(BigFolder());
    view.setRootIndex(root);
    LoadModel(model, view, root);
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        view.sortByColumn(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_QFileSystemModel_SortBySize)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "shell list view vs QFileSystemModel: load " +
               r.Ratio({"BM_ShellListView_Load"}, {"BM_QFileSystemModel_Load"}) + ", sort " +
               r.Ratio({"BM_ShellListView_SortBySize"}, {"BM_QFileSystemModel_SortBySize"});
    });
}
