// The platform's list box with 10,000 rows: filling it one item at a time, and scrolling it with the
// wheel one notch per iteration from the top to the bottom (back to the top untimed), each wheel
// event going through the control's message mapping before Qt's list view scrolls (the same wheel
// on a bare QListView is WheelThroughQListView of bench_cx_control_scroll). An open popup holding
// the list, closed by a click outside.
#include "controls/core/cxContainer.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include "QtBenchmarkMain.h"
#include "WheelTurn.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QMouseEvent>

using namespace cx;
using namespace platform;
using testsupport::TurnWheel;

namespace {

constexpr int kRows = 10000;
constexpr int kWidth = 300, kHeight = 400;

void FillListBox(benchmark::State& state)
{
    for (auto _ : state) {
        TListBox list;
        list.SetBounds(0, 0, kWidth, kHeight);
        list.Items().BeginUpdate();
        for (int i = 0; i < kRows; ++i) list.Items().Add(QStringLiteral("Row %1").arg(i));
        list.Items().EndUpdate();
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(FillListBox)->Unit(benchmark::kMillisecond);

void WheelThroughListBox(benchmark::State& state)
{
    QApplication::setWheelScrollLines(3);
    TListBox list;
    list.SetBounds(0, 0, kWidth, kHeight);
    for (int i = 0; i < kRows; ++i) list.Items().Add(QStringLiteral("Row %1").arg(i));
    list.show();
    QWidget* viewport = list.View()->viewport();
    QImage surface(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list.View()->verticalScrollBar();
    int cycles = 0;
    for (auto _ : state) {
        TurnWheel(&list, -120);
        viewport->render(&surface);
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            list.SetTopIndex(0);
            ++cycles;
            state.ResumeTiming();
        }
    }
    state.counters["to_the_bottom"] = cycles;
}
BENCHMARK(WheelThroughListBox);

// Opening a non-activating popup with a 10,000-row list below its owner and closing it with a click outside.
void OpenAndCloseListPopup(benchmark::State& state)
{
    TForm form;
    form.SetBounds(100, 100, 320, 240);
    auto* owner = new TEdit(&form);
    owner->SetBounds(10, 10, 150, 22);
    auto* outside = new TEdit(&form);
    outside->SetBounds(10, 180, 150, 22);
    TcxCustomPopupWindow popup(owner);
    popup.SetFocusCapturing(false);  // opens without waiting for the window system's activation
    auto* list = new TcxCustomInnerListBox(&popup);
    list->SetBounds(0, 0, 150, 160);
    for (int i = 0; i < kRows; ++i) list->Items().Add(QStringLiteral("Row %1").arg(i));
    form.Show();
    for (auto _ : state) {
        popup.OpenPopupWithFocus(list);
        QWidget* target = outside->NativeWidget();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &click);
        }
        if (popup.IsOpen()) state.SkipWithError("the click outside left the popup open");
        // What opening and closing posted (paints, deferred deletes) is handled as the event loop
        // would; left waiting, the queue would grow and every later post would search it.
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(OpenAndCloseListPopup)->Unit(benchmark::kMicrosecond);

}  // namespace

QELSIM_BENCHMARK_MAIN(QApplication)
