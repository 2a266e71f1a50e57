// Throw-and-catch with the exception logger's hook: not installed, installed with logging off,
// logging on for a filtered class, and logging on with an entry written per throw.
#include "QtBenchmarkMain.h"

#include "framework/LogHook.h"

#include "platform/IniFiles.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class EAbort : public platform::Exception {
public:
    using Exception::Exception;
};
class EPumpFault : public platform::Exception {
public:
    using Exception::Exception;
};

[[gnu::noinline]] void Raise(bool ignored)
{
    if (ignored) throw EAbort("cancelado");
    throw EPumpFault("Bico travado");
}

// A temporary root folder for the logger, with logging on or off, installed while it lives.
class InstalledLogger {
public:
    explicit InstalledLogger(bool active)
    {
        const std::string root = m_dir.path().toStdString();
        qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(root + "/etc-xdg"));
        platform::TIniFile(root + "/etc-xdg/Brenvolt/tavrinel.ini").WriteString("Service", "RootDir", root + "/root");
        platform::TIniFile(root + "/root/LogConfigV4.ini").WriteBool("LogConfig", "Active", active);
        framework::LogHookInitialization();
    }
    ~InstalledLogger() { framework::LogHookFinalization(); }

private:
    QTemporaryDir m_dir;
};

void ThrowAndCatch(benchmark::State& state, bool ignored)
{
    for (auto _ : state) {
        try {
            Raise(ignored);
        } catch (const platform::Exception& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}

void BM_ThrowCatch_NoLogger(benchmark::State& state) { ThrowAndCatch(state, false); }

void BM_ThrowCatch_LoggingOff(benchmark::State& state)
{
    const InstalledLogger logger(false);
    ThrowAndCatch(state, false);
}

void BM_ThrowCatch_LoggingOnIgnoredClass(benchmark::State& state)
{
    const InstalledLogger logger(true);
    ThrowAndCatch(state, true);
}

void BM_ThrowCatch_LoggingOn(benchmark::State& state)
{
    const InstalledLogger logger(true);
    ThrowAndCatch(state, false);
}

BENCHMARK(BM_ThrowCatch_NoLogger);
BENCHMARK(BM_ThrowCatch_LoggingOff);
BENCHMARK(BM_ThrowCatch_LoggingOnIgnoredClass);
BENCHMARK(BM_ThrowCatch_LoggingOn);

}  // namespace

// The machine header's host look-up needs an application object.
QELSIM_BENCHMARK_MAIN(QCoreApplication)
