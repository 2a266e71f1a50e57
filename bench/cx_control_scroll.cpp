// Scrolling a list of 10,000 rows with the wheel, one notch per iteration from the top to the
// bottom (then back to the top, untimed): a control on the library's base, which recalculates its
// bars and repaints its client area each step, beside Qt's list view with the same rows.
#include "controls/core/cxControls.h"

#include "BenchExposed.h"
#include "QtBenchmarkMain.h"
#include "WheelTurn.h"
#include "SampleListControl.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

using namespace cx;
using namespace platform;
using testsupport::TurnWheel;

namespace {

constexpr int kRows = 10000;
constexpr int kWidth = 300, kHeight = 400;

void WheelThroughLibraryList(benchmark::State& state)
{
    QApplication::setWheelScrollLines(3);
    auto list = Create<samplelist::SampleListControl>(kRows);
    list->SetBounds(0, 0, kWidth, kHeight);
    list->show();
    WaitExposed(*list);
    list->Repaint();
    const int last = kRows - list->VisibleRows();
    int cycles = 0;
    for (auto _ : state) {
        TurnWheel(list.get(), -120);
        list->Update();
        if (list->TopRow() >= last) {
            state.PauseTiming();
            list->ScrollToRow(0);
            list->Update();
            ++cycles;
            state.ResumeTiming();
        }
    }
    state.counters["to_the_bottom"] = cycles;
}
BENCHMARK(WheelThroughLibraryList);

void WheelThroughQListView(benchmark::State& state)
{
    QApplication::setWheelScrollLines(3);
    QStringList rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) rows << QStringLiteral("Row %1").arg(i);
    QStringListModel model(rows);
    QListView view;
    view.setModel(&model);
    view.setUniformItemSizes(true);
    view.resize(kWidth, kHeight);
    view.show();
    WaitExposed(view);
    // The view paints into an image of its size, as the library control paints into its surface.
    QImage surface(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = view.verticalScrollBar();
    int cycles = 0;
    for (auto _ : state) {
        TurnWheel(view.viewport(), -120);
        view.viewport()->render(&surface);
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            ++cycles;
            state.ResumeTiming();
        }
    }
    state.counters["to_the_bottom"] = cycles;
}
BENCHMARK(WheelThroughQListView);

}  // namespace

QELSIM_BENCHMARK_MAIN(QApplication)
