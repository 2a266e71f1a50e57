// A folder of 100,000 files shown in the shell list view and expanded in the shell tree view, and
// the list following 1,000 files created, renamed and deleted in it in bursts; beside a QTreeView
// over a QFileSystemModel on the same folder. What a user feels is measured: the longest time the
// GUI thread did not serve a 5 ms repeating timer (the longest stall), the time until every row
// shows, and the memory each row costs. The last lines sum it up.
#include "BenchSize.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include "controls/shell/cxShellControls.h"
#include "controls/shell/cxShellCommon_Types.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include <unistd.h>

namespace {

// A short run makes 2,000 files instead of 100,000; every count check and every bytes-per-item
// figure compares with or divides by this same number.
int FileCount() { return qelsim::bench::SmallRun() ? 2000 : 100000; }

// Files of many sizes and types in a folder of a temporary folder (a tree is rooted at the latter);
// made once per run.
const QString& BigFolder()
{
    // Both statics are made on the first call only, so the files are created once per process and
    // the temporary folder is removed at exit.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString big = dir.path() + QStringLiteral("/big");
        if (!QDir().mkpath(big)) std::abort();
        const char* const extensions[] = {"txt", "cpp", "h", "png", "jpg", "pdf", "md", "json", "xml", "bin"};
        for (int i = 0; i < FileCount(); ++i) {
            QFile file(big + QStringLiteral("/file-%1.%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(extensions[i % 10])));
            // Sizes spread over 0 to 65,535 bytes: index 1 gives 7,919 and index 9 gives 71,271 %
            // 65,536 = 5,735. Any failure aborts, since every row count assumes the full set.
            if (!file.open(QIODevice::WriteOnly) || !file.resize((i * 7919) % 65536)) std::abort();
        }
        return big;
    }();
    return path;
}

// ChangeInBursts uses this as its pause, so watchers and views handle one burst before the next
// one starts.
void RunEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest gap between ticks of a short repeating timer on the GUI thread, while it lives.
class StallMeter {
public:
    // m_last starts at zero, so the first gap runs from construction to the first tick.
    // PreciseTimer keeps ticks near 5 ms, so a much longer gap is a stall and not timer slack.
    StallMeter()
    {
        m_clock.start();
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    double LongestMs()
    {
        // A last tick counts a stall that is still going on. Nanoseconds become milliseconds: a
        // 120 ms gap is 120,000,000 / 1e6 = 120.
        Tick();
        return double(m_longest) / 1e6;
    }

private:
    // Ticks come only while an event loop runs on this thread, so blocking work between RunUntil
    // calls shows as one long gap.
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0, m_longest = 0;
};

// Runs the event loop until the condition holds (looked at every millisecond); false after a minute.
bool RunUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (condition() || clock.elapsed() > 60000) loop.quit();
    });
    poll.start();
    // A condition that is already true skips the loop. After the minute the loop quits, and this
    // last check gives false unless the condition holds by then.
    if (!condition()) loop.exec();
    return condition();
}

// Resident memory of the process in bytes.
double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second statm field is the resident size in pages: 25,000 pages of 4,096 bytes give
    // 102,400,000. If the file cannot be read, both readings are 0 and Record leaves out the
    // per-item figure.
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// The figures of one run, kept for the summary lines.
struct Figures {
    double StallMs = 0, RowsMs = 0, BytesPerItem = 0;
};
// A static map keyed by names such as list show keeps each run's figures for the summary in main.
std::map<std::string, Figures>& Recorded()
{
    static std::map<std::string, Figures> figures;
    return figures;
}
void Record(benchmark::State& state, const std::string& name, const Figures& figures)
{
    // Rows time and bytes per item appear only when above zero, so the change runs, which pass 0
    // for both, report just the stall.
    Recorded()[name] = figures;
    state.counters["longest_stall_ms"] = figures.StallMs;
    if (figures.RowsMs > 0) state.counters["all_rows_ms"] = figures.RowsMs;
    if (figures.BytesPerItem > 0) state.counters["bytes_per_item"] = figures.BytesPerItem;
}

// Scans under the read lock and stops at the first item without details. An empty producer answers
// false, so a list that has not started filling never counts as done.
bool AllDetailsFetched(cx::TcxCustomItemProducer& producer)
{
    const auto lock = producer.LockForRead();
    for (int i = producer.ItemCount() - 1; i >= 0; --i)
        if (!producer.Item(i).DetailsFetched()) return false;
    return producer.ItemCount() > 0;
}

// 1,000 changes in ten bursts: files made, renamed and deleted, a short pause between bursts.
// Answers the number of files the folder holds afterwards.
int ChangeInBursts(const QString& folder)
{
    // Each burst makes 34 files, renames 33 and removes 33 of the made ones, 100 changes in all.
    // Renames keep the count, so when every step succeeds it ends 10 above FileCount, e.g.
    // 100,010.
    int count = FileCount();
    for (int burst = 0; burst < 10; ++burst) {
        for (int i = 0; i < 34; ++i) {
            QFile made(folder + QStringLiteral("/made-%1-%2.txt").arg(burst).arg(i));
            if (made.open(QIODevice::WriteOnly)) ++count;
        }
        for (int i = 0; i < 33; ++i) {
            // Burst 2, i 3 gives file-002030.txt; indexes that are multiples of 10 were made with
            // the txt extension.
            const QString name = folder + QStringLiteral("/file-%1.txt").arg(burst * 1000 + i * 10, 6, 10, QLatin1Char('0'));
            QFile::rename(name, name + QStringLiteral(".renamed"));
        }
        for (int i = 0; i < 33; ++i)
            if (QFile::remove(folder + QStringLiteral("/made-%1-%2.txt").arg(burst).arg(i))) --count;
        RunEventsFor(30);
    }
    return count;
}

// Puts the folder back as it was made.
void UndoChanges(const QString& folder)
{
    // chopped(8) strips .renamed to restore each name, then any leftover made-* files are removed,
    // so the next benchmark finds the folder as it was made.
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.renamed")}, QDir::Files))
        QFile::rename(dir.filePath(name), dir.filePath(name.chopped(8)));
    for (const QString& name : dir.entryList({QStringLiteral("made-*")}, QDir::Files)) QFile::remove(dir.filePath(name));
}

std::unique_ptr<cx::TcxCustomInnerShellListView> ShownList()
{
    // The list is shown and exposed before it is returned, so callers start their clocks and
    // meters after its first showing.
    auto list = platform::Create<cx::TcxCustomInnerShellListView>(nullptr);
    list->SetBounds(0, 0, 640, 480);
    list->Show();
    WaitExposed(*list);
    return list;
}

void BM_ShellListView_Show(benchmark::State& state)
{
    const cx::TItemIDList pidl = cx::ParseShellName(BigFolder());
    for (auto _ : state) {
        auto list = ShownList();
        // Memory and time are taken after the empty list shows. The rows time stops once every
        // file is a row; the details wait after that still counts toward the stall and the bytes
        // per item.
        const double before = ResidentBytes();
        QElapsedTimer clock;
        clock.start();
        StallMeter meter;
        list->BrowseTo(pidl);
        if (!RunUntil([&] { return list->ItemCount() == FileCount(); })) state.SkipWithError("not every file listed");
        const double rowsMs = double(clock.nsecsElapsed()) / 1e6;
        RunUntil([&] { return AllDetailsFetched(list->ItemProducer()); });
        Record(state, "list show", {meter.LongestMs(), rowsMs, (ResidentBytes() - before) / FileCount()});
    }
}
BENCHMARK(BM_ShellListView_Show)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ShellTreeView_Expand(benchmark::State& state)
{
    // Rooting the tree at the parent makes the big folder a node that can be expanded.
    const cx::TItemIDList parent = cx::PidlParent(cx::ParseShellName(BigFolder()));
    for (auto _ : state) {
        auto tree = platform::Create<cx::TcxCustomInnerShellTreeView>(nullptr);
        tree->SetBounds(0, 0, 640, 480);
        tree->TreeRoot().AssignRootPidl(parent);
        tree->Show();
        WaitExposed(*tree);
        // FindNodeByPidl needs the root's children loaded. With no node the run is skipped and the
        // loop is left, since nothing can be expanded.
        RunUntil([&] { return !tree->Busy() && tree->RootNode() && tree->RootNode()->ChildCount() > 0; });
        cx::TcxShellTreeNode* node = tree->FindNodeByPidl(cx::ParseShellName(BigFolder()));
        if (!node) {
            state.SkipWithError("the folder has no node");
            break;
        }
        const double before = ResidentBytes();
        QElapsedTimer clock;
        clock.start();
        StallMeter meter;
        tree->SetExpanded(node, true);
        if (!RunUntil([&] { return node->ChildCount() == FileCount(); })) state.SkipWithError("not every file listed");
        const double rowsMs = double(clock.nsecsElapsed()) / 1e6;
        // The result is not checked: a timeout here just ends the wait before the figures are
        // recorded.
        RunUntil([&] { return AllDetailsFetched(node->Producer()) && tree->ItemsGatherer().Idle(); });
        Record(state, "tree expand", {meter.LongestMs(), rowsMs, (ResidentBytes() - before) / FileCount()});
    }
}
BENCHMARK(BM_ShellTreeView_Expand)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ShellListView_Changes(benchmark::State& state)
{
    for (auto _ : state) {
        auto list = ShownList();
        list->BrowseTo(cx::ParseShellName(BigFolder()));
        // Changes begin only once the first full load and its details are done, so they are not
        // mixed with it.
        RunUntil([&] { return list->ItemCount() == FileCount() && AllDetailsFetched(list->ItemProducer()); });
        // Refills counted from here report only the ones the changes caused.
        const int refills = list->RefillCount();
        StallMeter meter;
        const int expected = ChangeInBursts(BigFolder());
        // expected comes from the changes that succeeded, and the list must also be idle.
        if (!RunUntil([&] { return !list->Busy() && list->ItemCount() == expected; })) state.SkipWithError("changes not followed");
        Record(state, "list changes", {meter.LongestMs(), 0, 0});
        state.counters["refills"] = list->RefillCount() - refills;
        UndoChanges(BigFolder());
    }
}
BENCHMARK(BM_ShellListView_Changes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A QTreeView over a QFileSystemModel rooted at the folder's parent.
struct ModelView {
    QFileSystemModel Model;
    QTreeView View;
    ModelView()
    {
        View.resize(640, 480);
        View.setModel(&Model);
        View.show();
        WaitExposed(View);
    }
    QModelIndex Root(const QString& path)
    {
        const QModelIndex root = Model.setRootPath(path);
        View.setRootIndex(root);
        return root;
    }
    bool AllRows(const QModelIndex& root, int count)
    {
        // Each poll asks for more rows when the model offers them; >= lets extra rows pass.
        if (Model.canFetchMore(root)) Model.fetchMore(root);
        return Model.rowCount(root) >= count;
    }
};

void BM_QFileSystemModel_Show(benchmark::State& state)
{
    for (auto _ : state) {
        ModelView shown;
        const double before = ResidentBytes();
        QElapsedTimer clock;
        clock.start();
        StallMeter meter;
        const QModelIndex root = shown.Root(BigFolder());
        if (!RunUntil([&] { return shown.AllRows(root, FileCount()); })) state.SkipWithError("not every file listed");
        Record(state, "model show", {meter.LongestMs(), double(clock.nsecsElapsed()) / 1e6, (ResidentBytes() - before) / FileCount()});
    }
}
BENCHMARK(BM_QFileSystemModel_Show)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_QFileSystemModel_Expand(benchmark::State& state)
{
    for (auto _ : state) {
        ModelView shown;
        // path() gives the folder that holds the big one. That folder becomes the view's top
        // level, so expanding the big folder's row lists the files.
        const QString parent = QFileInfo(BigFolder()).path();
        const QModelIndex top = shown.Root(parent);
        RunUntil([&] { return shown.Model.rowCount(top) > 0; });
        const QModelIndex folder = shown.Model.index(BigFolder());
        const double before = ResidentBytes();
        QElapsedTimer clock;
        clock.start();
        StallMeter meter;
        shown.View.expand(folder);
        if (!RunUntil([&] { return shown.AllRows(folder, FileCount()); })) state.SkipWithError("not every file listed");
        Record(state, "model expand", {meter.LongestMs(), double(clock.nsecsElapsed()) / 1e6, (ResidentBytes() - before) / FileCount()});
    }
}
BENCHMARK(BM_QFileSystemModel_Expand)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_QFileSystemModel_Changes(benchmark::State& state)
{
    for (auto _ : state) {
        ModelView shown;
        const QModelIndex root = shown.Root(BigFolder());
        // Waits for the full listing so the meter starts on a settled view; no refill count is
        // taken here.
        RunUntil([&] { return shown.AllRows(root, FileCount()); });
        StallMeter meter;
        const int expected = ChangeInBursts(BigFolder());
        if (!RunUntil([&] { return shown.Model.rowCount(root) == expected; })) state.SkipWithError("changes not followed");
        RunEventsFor(200);  // the model's own watcher may still be at work
        Record(state, "model changes", {meter.LongestMs(), 0, 0});
        UndoChanges(BigFolder());
    }
}
BENCHMARK(BM_QFileSystemModel_Changes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder&) {
        const auto line = [](const char* what, const char* ours, const char* peer) {
            // operator[] inserts zero figures for a name that no benchmark recorded, e.g. one left
            // out by a filter, so that side prints a stall of 0 ms.
            const Figures a = Recorded()[ours], b = Recorded()[peer];
            const auto figures = [](const Figures& f) {
                char text[160];
                // A positive rows time marks a show or expand run and adds the rows time and bytes
                // per item; snprintf cuts anything past 160 bytes.
                if (f.RowsMs > 0)
                    std::snprintf(text, sizeof text, "longest stall %.0f ms, all rows %.0f ms, %.0f bytes/item", f.StallMs,
                                  f.RowsMs, f.BytesPerItem);
                else
                    std::snprintf(text, sizeof text, "longest stall %.0f ms", f.StallMs);
                return std::string(text);
            };
            return std::string(what) + ", " + std::to_string(FileCount()) + " files: shell views " + figures(a) +
                   "; QFileSystemModel+QTreeView " + figures(b);
        };
        return line("show the folder", "list show", "model show") + "\n" + line("expand it in a tree", "tree expand", "model expand") +
               "\n" + line("1,000 changes in bursts", "list changes", "model changes");
    });
}
