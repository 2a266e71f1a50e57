// Reading the simulator's settings at start-up from a large Simula.ini: every pump key and option
// through one in-memory read, as the window does, and key by key with a fresh read each time.
#include "platform/IniFiles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPumps = 12;
const char* const kPumpKeys[] = {"LCDVlr", "LCDLts", "Odomer", "EncLit", "EncVlr", "Prc", "LCDFat", "Modo",
                                 "Liberada", "VirgPu", "VirgLt", "Fator", "EmErro", "QuantidadeIncremento",
                                 "digito_milhao"};

// A Simula.ini of about 5 MB: the simulator's sections and a large section of other keys.
std::string MakeLargeSettings(const QTemporaryDir& dir)
{
    const std::string path = dir.path().toStdString() + "/Simula.ini";
    platform::TMemIniFile ini(path);
    for (int n = 1; n <= kPumps; ++n)
        for (const char* key : kPumpKeys) ini.WriteString("Bico" + std::to_string(n), key, "1");
    for (int i = 0; i < 160000; ++i) ini.WriteString("outros", "chave" + std::to_string(i), "valor-de-exemplo");
    ini.UpdateFile();
    return path;
}

template <class Ini>
int ReadAll(const Ini& ini)
{
    int sum = 0;
    for (int n = 1; n <= kPumps; ++n)
        for (const char* key : kPumpKeys) sum += ini.ReadInteger("Bico" + std::to_string(n), key, 0);
    return sum;
}

void BM_StartUpSettingsReadOnce(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = MakeLargeSettings(dir);
    for (auto _ : state) {
        const platform::TMemIniFile ini(path);
        benchmark::DoNotOptimize(ReadAll(ini));
    }
}
BENCHMARK(BM_StartUpSettingsReadOnce)->Unit(benchmark::kMillisecond);

void BM_StartUpSettingsReadPerKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = MakeLargeSettings(dir);
    for (auto _ : state) benchmark::DoNotOptimize(ReadAll(platform::TIniFile(path)));
}
BENCHMARK(BM_StartUpSettingsReadPerKey)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
