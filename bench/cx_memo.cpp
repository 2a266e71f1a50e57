// The memo beside a bare QPlainTextEdit: loading a 10 MB text (a memo value with CR LF breaks; the
// bare edit gets the same lines joined by LF) and scrolling it from the top to the bottom in 1,000
// thumb steps, each followed by its repaint (the memo scrolled through the library's own bar; a
// thumb step jumps about a page); and 1,000 steps of one line on a 100 KB text, painted by the
// event loop.
// The last line gives the bare edit's time over ours: above 1 means faster, the goal is at least
// 0.83 (ours within 1.2x).
#include "controls/editors/cxMemo.h"
#include "platform/Forms.h"

#include "BenchEditUnits.h"
#include "BenchSize.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <memory>

using namespace cx;
using namespace platform;

namespace {

constexpr int kScrollSteps = 1000;

constexpr int kLineSteps = 1000;

// 10 MB of forecourt log lines (1 MB in the suite's single pass), or as many as the given size.
QStringList LogLines(int bytes = qelsim::bench::SmallRun() ? 1 << 20 : 10 << 20)
{
    QStringList lines;
    int size = 0;
    for (int i = 0; size < bytes; ++i) {
        lines << QStringLiteral("%1 pump %2 nozzle %3 delivered %4 litres of grade %5")
                     .arg(i, 8, 10, QChar('0'))
                     .arg(i % 24)
                     .arg(i % 4)
                     .arg(i % 997)
                     .arg(i % 5);
        size += int(lines.last().size()) + 2;
    }
    return lines;
}

const QStringList& Lines()
{
    static const QStringList lines = LogLines();
    return lines;
}

// 100 KB, where a step of one line moves a small part of a long text.
const QStringList& ShortLines()
{
    static const QStringList lines = LogLines(100 << 10);
    return lines;
}

// A memo with both scroll bars (long lines stay whole) on a shown form.
struct MemoOnForm {
    std::unique_ptr<TUnitInitList> units = StartEditUnits();
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TcxMemo* memo = nullptr;
    MemoOnForm()
    {
        form->SetBounds(0, 0, 420, 320);
        memo = CreateHeld<TcxMemo>(form.get());
        memo->SetBounds(10, 10, 400, 300);
        memo->Properties().SetScrollBars(ssBoth);
        form->Show();
        WaitExposed(*form);
    }
};

struct BareOnWindow {
    QWidget window;
    QPlainTextEdit* edit = new QPlainTextEdit(&window);
    BareOnWindow()
    {
        window.resize(420, 320);
        edit->setGeometry(10, 10, 400, 300);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        window.show();
        WaitExposed(window);
    }
};

void MemoLoad(benchmark::State& state)
{
    MemoOnForm on;
    const Variant value(Lines().join(QStringLiteral("\r\n")));
    for (auto _ : state) {
        on.memo->SetEditValue(Variant::Null());
        on.memo->SetEditValue(value);
        on.memo->repaint();
    }
    if (on.memo->InnerMemo()->LineCount() != Lines().size()) state.SkipWithError("the memo lost lines");
}
BENCHMARK(MemoLoad)->Name("Memo/Load")->Unit(benchmark::kMillisecond);

void PlainTextLoad(benchmark::State& state)
{
    BareOnWindow on;
    const QString text = Lines().join(QLatin1Char('\n'));
    for (auto _ : state) {
        on.edit->clear();
        on.edit->setPlainText(text);
        on.edit->repaint();
    }
}
BENCHMARK(PlainTextLoad)->Name("QPlainTextEdit/Load")->Unit(benchmark::kMillisecond);

void MemoScroll(benchmark::State& state)
{
    MemoOnForm on;
    on.memo->SetLines(Lines());
    QApplication::processEvents();
    TcxControlScrollBar* bar = on.memo->VScrollBar();
    QScrollBar* native = on.memo->InnerMemo()->PlainTextEdit()->verticalScrollBar();
    for (auto _ : state) {
        for (int step = 0; step <= kScrollSteps; ++step) {
            int position = int(qint64(native->maximum()) * step / kScrollSteps);
            bar->OnScroll(bar, scTrack, position);
            on.memo->repaint();
        }
    }
    if (native->value() != native->maximum() || bar->Position() != native->value())
        state.SkipWithError("the memo did not reach the end");
}
BENCHMARK(MemoScroll)->Name("Memo/Scroll")->Unit(benchmark::kMillisecond);

void PlainTextScroll(benchmark::State& state)
{
    BareOnWindow on;
    on.edit->setPlainText(Lines().join(QLatin1Char('\n')));
    QApplication::processEvents();
    QScrollBar* native = on.edit->verticalScrollBar();
    for (auto _ : state) {
        for (int step = 0; step <= kScrollSteps; ++step) {
            native->setValue(int(qint64(native->maximum()) * step / kScrollSteps));
            on.edit->repaint();
        }
    }
}
BENCHMARK(PlainTextScroll)->Name("QPlainTextEdit/Scroll")->Unit(benchmark::kMillisecond);

// One line down per step through the scroll bar, 1,000 steps on 100 KB, each step painted by the
// event loop as a user's click on the bar's arrow is: what stays in view may be moved, not redrawn.
void MemoLineSteps(benchmark::State& state)
{
    MemoOnForm on;
    on.memo->SetLines(ShortLines());
    QApplication::processEvents();
    TcxControlScrollBar* bar = on.memo->VScrollBar();
    QScrollBar* native = on.memo->InnerMemo()->PlainTextEdit()->verticalScrollBar();
    for (auto _ : state) {
        state.PauseTiming();
        int top = 0;
        bar->OnScroll(bar, scTrack, top);
        QApplication::processEvents();
        state.ResumeTiming();
        for (int step = 0; step < kLineSteps; ++step) {
            int position = bar->Position() + 1;
            bar->OnScroll(bar, scLineDown, position);
            QApplication::processEvents();
        }
    }
    if (native->value() != kLineSteps) state.SkipWithError("the memo did not move one line a step");
}
BENCHMARK(MemoLineSteps)->Name("Memo/LineSteps")->Unit(benchmark::kMillisecond);

void PlainTextLineSteps(benchmark::State& state)
{
    BareOnWindow on;
    on.edit->setPlainText(ShortLines().join(QLatin1Char('\n')));
    QApplication::processEvents();
    QScrollBar* native = on.edit->verticalScrollBar();
    for (auto _ : state) {
        state.PauseTiming();
        native->setValue(0);
        QApplication::processEvents();
        state.ResumeTiming();
        for (int step = 0; step < kLineSteps; ++step) {
            native->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            QApplication::processEvents();
        }
    }
    if (native->value() != kLineSteps) state.SkipWithError("the edit did not move one line a step");
}
BENCHMARK(PlainTextLineSteps)->Name("QPlainTextEdit/LineSteps")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "memo vs QPlainTextEdit: load " + r.Ratio({"Memo/Load"}, {"QPlainTextEdit/Load"}) + ", scroll " +
               r.Ratio({"Memo/Scroll"}, {"QPlainTextEdit/Scroll"}) + ", line steps (100 KB) " +
               r.Ratio({"Memo/LineSteps"}, {"QPlainTextEdit/LineSteps"});
    });
}
