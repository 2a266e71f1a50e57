// Twelve pumps fuelling at once: each pump's model steps and its panel shows it (the value and litre
// LCDs, the totalizer, the total edits). One tick of all twelve, model and widgets drawn; and one
// second of real time with the panels' own timers, whose process CPU time over real time is the
// share of a core the simulator spends on fuelling ("core_%").
#include "QtBenchmarkMain.h"

#include "app/uBombaClass.h"
#include "widgets/Lcd99.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kPumps = 12;

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A shown page of twelve panels, every nozzle lifted and flowing.
struct TForecourtPage {
    TForecourtPage()
    {
        page.resize(5 + 110 * 6, 420);
        for (int n = 0; n < kPumps; ++n) {
            auto* panel = new app::TSimBomba(&page);
            panel->move(5 + 110 * (n % 6), n < 6 ? 10 : 210);
            app::TPump& pump = panel->Model();
            pump.SetModo("A");
            pump.SetPrc(5.499);
            pump.SetNozzle(true);
            pump.SetFlowing(true);
            panels.push_back(panel);
        }
        page.show();
        QCoreApplication::processEvents();
    }

    bool AllFlowing() const
    {
        for (const app::TSimBomba* panel : panels)
            if (!panel->Model().Flowing()) return false;
        return true;
    }

    QWidget page;
    std::vector<app::TSimBomba*> panels;  // owned by the page
};

void BM_TwelvePumpsOneTick(benchmark::State& state)
{
    TForecourtPage forecourt;
    if (!forecourt.AllFlowing()) state.SkipWithError("the pumps do not flow");
    for (app::TSimBomba* panel : forecourt.panels) panel->FlowTimer->stop();
    for (auto _ : state) {
        for (app::TSimBomba* panel : forecourt.panels) panel->FuelTimerTick();
        // The event loop's turn that draws what the tick changed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TwelvePumpsOneTick)->Unit(benchmark::kMicrosecond);

// Counts the events of one kind that Qt delivers to the objects it watches.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    long count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type) ++count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
};

void BM_TwelvePumpsFuellingOneSecond(benchmark::State& state)
{
    TForecourtPage forecourt;
    if (!forecourt.AllFlowing()) state.SkipWithError("the pumps do not flow");
    // The value displays' paints show that the panels are drawn on screen, about once a tick; the
    // window's updates (each repaints and flushes what changed), that the panels ticking together
    // are shown together.
    EventCounter valuePaints(QEvent::Paint), windowUpdates(QEvent::UpdateRequest);
    for (app::TSimBomba* panel : forecourt.panels) panel->ValueLcd->installEventFilter(&valuePaints);
    forecourt.page.installEventFilter(&windowUpdates);
    double cpu = 0, real = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer::singleShot(1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += ProcessCpuSeconds() - cpuStart;
        real += double(clock.nsecsElapsed()) * 1e-9;
    }
    state.counters["core_%"] = real > 0 ? 100 * cpu / real : 0;
    state.counters["window_updates/s"] = real > 0 ? double(windowUpdates.count) / real : 0;
    state.counters["value_paints/pump/s"] = real > 0 ? double(valuePaints.count) / kPumps / real : 0;
}
BENCHMARK(BM_TwelvePumpsFuellingOneSecond)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

QELSIM_BENCHMARK_MAIN(QApplication)
