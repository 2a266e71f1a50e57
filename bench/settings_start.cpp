// The simulator's start-up settings in a large Simula.ini (about 5 MB): writing the file key by key
// in memory, reading every pump's section through one in-memory read as the window does, and key by
// key with a fresh read each time; and the window's start to listening with a full Simula.ini.
#include "QtBenchmarkMain.h"

#include "app/Forecourt.h"
#include "app/uQelSimMain.h"
#include "app/uQelSimMain_Settings.h"

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "qel/uQELConf.h"

#include <QApplication>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPumps = app::TForecourt::PumpCount;
const int kOtherKeys = qelsim::bench::SmallRun() ? 2000 : 160000;  // with the pumps' sections, about 5 MB

// The pumps' sections as the simulator writes them, the options listening on a port the system
// picks, and `otherKeys` keys of another section.
void WriteSettings(platform::TMemIniFile& ini, int otherKeys)
{
    qel::TQelConfig config;
    const app::TForecourt forecourt(config);
    for (int n = 1; n <= kPumps; ++n) app::WritePumpSection(ini, n, *forecourt.Pump(n));
    ini.WriteBool("config", "lan", true);
    ini.WriteInteger("config", "port", 0);
    for (int i = 0; i < otherKeys; ++i) ini.WriteString("outros", "chave" + std::to_string(i), "valor-de-exemplo");
}

std::string MakeSettings(const QTemporaryDir& dir, int otherKeys)
{
    const std::string path = dir.path().toStdString() + "/Simula.ini";
    platform::TMemIniFile ini(path);
    WriteSettings(ini, otherKeys);
    ini.UpdateFile();
    return path;
}

// The pumps' sections as the window reads them.
int ReadPumps(const platform::TMemIniFile& ini)
{
    qel::TQelConfig config;
    app::TForecourt forecourt(config);
    std::vector<std::string> problems;
    for (int n = 1; n <= kPumps; ++n) app::ReadPumpSection(ini, n, *forecourt.Pump(n), problems);
    return static_cast<int>(problems.size());
}

// Every key of the pumps' sections through the profile functions, each a fresh read of the file.
size_t ReadPumpKeys(const platform::TIniFile& ini)
{
    size_t length = 0;
    for (int n = 1; n <= kPumps; ++n) {
        const std::string section = "Bico" + std::to_string(n);
        for (const std::string& key : ini.ReadSection(section)) length += ini.ReadString(section, key, "").size();
    }
    return length;
}

void BM_SettingsWrittenKeyByKey(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        platform::TMemIniFile ini(dir.path().toStdString() + "/Simula.ini");
        WriteSettings(ini, kOtherKeys);
        benchmark::DoNotOptimize(ini.SectionExists("outros"));
    }
}
BENCHMARK(BM_SettingsWrittenKeyByKey)->Unit(benchmark::kMillisecond);

void BM_StartUpSettingsReadOnce(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = MakeSettings(dir, kOtherKeys);
    for (auto _ : state) {
        const platform::TMemIniFile ini(path);
        benchmark::DoNotOptimize(ReadPumps(ini));
    }
}
BENCHMARK(BM_StartUpSettingsReadOnce)->Unit(benchmark::kMillisecond);

// Every key a fresh read of the whole file, as the profile functions do.
void BM_StartUpSettingsReadPerKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = MakeSettings(dir, kOtherKeys);
    for (auto _ : state) benchmark::DoNotOptimize(ReadPumpKeys(platform::TIniFile(path)));
}
BENCHMARK(BM_StartUpSettingsReadPerKey)->Unit(benchmark::kMillisecond)->Iterations(1);

// From creating the window to its server listening, with a full Simula.ini of the simulator's own
// sections (argument 0) or with the 5 MB one; the window's closing save is not counted.
void BM_StartToListening(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    platform::SetProgramFolder(dir.path().toStdString() + "/");
    MakeSettings(dir, static_cast<int>(state.range(0)));
    int errors = 0;
    const auto reporter = platform::SetExceptionReporter([&](const std::string&, const std::string&) { ++errors; });
    for (auto _ : state) {
        auto window = std::make_unique<app::TFormQelSimMain>(nullptr);
        if (!window->ServerSocket->isListening()) state.SkipWithError("the server is not listening");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    if (errors) state.SkipWithError("the window reported an error");
    platform::SetExceptionReporter(reporter);
    platform::SetProgramFolder("");
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
}
BENCHMARK(BM_StartToListening)->Arg(0)->Arg(kOtherKeys)->Unit(benchmark::kMillisecond);

}  // namespace

QELSIM_BENCHMARK_MAIN(QApplication)
