// A folder of 100,000 files, enumerated and described (names, attributes, types, icon names)
// through the shell namespace, beside QFileSystemModel loading the same folder to all rows with
// names, sizes, types and icons. The last line compares the two.
#include "BenchSize.h"
#include "QtBenchmarkMain.h"

#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Items.h"
#include "controls/shell/cxShellCommon_Types.h"
#include "controls/shell/cxShellCommon_Worker.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <thread>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>

namespace {

// The suite's single pass lists a small folder: making 100,000 files alone takes most of a minute.
const int kFileCount = qelsim::bench::SmallRun() ? 2000 : 100000;

const QString& BigFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const char* const extensions[] = {"txt", "cpp", "h", "png", "jpg", "pdf", "md", "json", "xml", "bin"};
        const char* const stems[] = {"report", "данные", "写真", "αρχείο", "notes"};
        for (int i = 0; i < kFileCount; ++i) {
            QFile file(dir.path() + QStringLiteral("/%1-%2.%3")
                                        .arg(QString::fromUtf8(stems[i % 5]))
                                        .arg(i, 6, 10, QLatin1Char('0'))
                                        .arg(QLatin1String(extensions[i % 10])));
            if (!file.open(QIODevice::WriteOnly)) std::abort();
        }
        return dir.path();
    }();
    return path;
}

// A view's producer: details in the background, a count of the items the worker completed.
class BenchProducer : public cx::TcxCustomItemProducer {
public:
    explicit BenchProducer(cx::TcxShellItemsInfoGatherer* gatherer)
        : TcxCustomItemProducer(nullptr), m_gatherer(gatherer)
    {
    }
    ~BenchProducer() override { CancelItemRequests(); }

    void ExpectUpdates(int count)
    {
        const std::lock_guard lock(m_mutex);
        m_expected = count;
    }
    void WaitForUpdates()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_updates >= m_expected; });
    }

protected:
    bool RequestsDetailsInBackground() const override { return m_gatherer != nullptr; }
    cx::TSHContF EnumerationFlags() const override { return cx::SHCONTF_FOLDERS | cx::SHCONTF_NONFOLDERS; }
    cx::TcxShellItemsInfoGatherer* InfoGatherer() const override { return m_gatherer; }
    bool ShowsToolTips() const override { return false; }
    void ItemUpdated(const cx::TcxShellItemRequest&) override
    {
        const std::lock_guard lock(m_mutex);
        if (++m_updates == m_expected) m_done.notify_all();
    }

private:
    cx::TcxShellItemsInfoGatherer* m_gatherer;
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_updates = 0;
    int m_expected = 0;
};

// What a view shows once loaded: every name and icon index, and the icons themselves.
void ReadLoaded(const BenchProducer& producer)
{
    std::set<int> icons;
    const auto lock = producer.LockForRead();
    qsizetype characters = 0;
    for (int i = 0; i < producer.ItemCount(); ++i) {
        const cx::TcxShellItemInfo& item = producer.Item(i);
        characters += item.DisplayName().size() + item.Details().TypeName.size();
        icons.insert(item.SysIconIndex());
    }
    for (int index : icons) benchmark::DoNotOptimize(cx::ShellIcon(index));
    benchmark::DoNotOptimize(characters);
}

void BM_ShellNamespace_LoadAtOnce(benchmark::State& state)
{
    const cx::TItemIDList pidl = cx::ParseShellName(BigFolder());
    for (auto _ : state) {
        BenchProducer producer(nullptr);
        producer.ProcessItems(cx::BindToFolder(pidl), pidl, kFileCount);
        ReadLoaded(producer);
        if (producer.ItemCount() != kFileCount) state.SkipWithError("not every file listed");
    }
}
BENCHMARK(BM_ShellNamespace_LoadAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ShellNamespace_LoadInBackground(benchmark::State& state)
{
    const cx::TItemIDList pidl = cx::ParseShellName(BigFolder());
    cx::TcxShellItemsInfoGatherer gatherer;
    for (auto _ : state) {
        BenchProducer producer(&gatherer);
        constexpr int onScreen = 40;  // fetched at once, as a view does for its first rows
        producer.ExpectUpdates(kFileCount - onScreen);
        producer.ProcessItems(cx::BindToFolder(pidl), pidl, onScreen);
        // Without a view to post to, the listing is taken as soon as the worker has it.
        while (producer.ListingPending()) {
            producer.ApplyListing();
            std::this_thread::yield();
        }
        producer.WaitForUpdates();
        ReadLoaded(producer);
    }
}
BENCHMARK(BM_ShellNamespace_LoadInBackground)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_QFileSystemModel_Load(benchmark::State& state)
{
    const QString path = BigFolder();
    for (auto _ : state) {
        QFileSystemModel model;
        QEventLoop loop;
        QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
        const QModelIndex root = model.setRootPath(path);
        loop.exec();
        // Rows arrive in batches from the model's own thread.
        while (model.rowCount(root) < kFileCount) {
            if (model.canFetchMore(root)) model.fetchMore(root);
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
        qsizetype characters = 0;
        for (int row = 0; row < model.rowCount(root); ++row) {
            characters += model.data(model.index(row, 0, root)).toString().size();
            characters += model.data(model.index(row, 1, root)).toString().size();
            characters += model.data(model.index(row, 2, root)).toString().size();
            benchmark::DoNotOptimize(model.data(model.index(row, 0, root), Qt::DecorationRole));
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_QFileSystemModel_Load)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "shell namespace vs QFileSystemModel: load " +
               r.Ratio({"BM_ShellNamespace_LoadInBackground"}, {"BM_QFileSystemModel_Load"}) + ", load at once " +
               r.Ratio({"BM_ShellNamespace_LoadAtOnce"}, {"BM_QFileSystemModel_Load"});
    });
}
