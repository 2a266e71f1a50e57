// The memo beside a bare QPlainTextEdit: loading a 10 MB text (a memo value with CR LF breaks; the
// bare edit gets the same lines joined by LF) and scrolling it from the top to the bottom in 1,000
// thumb steps, each followed by its repaint (the memo scrolled through the library's own bar).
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

// 10 MB of forecourt log lines (1 MB in the suite's single pass).
QStringList LogLines()
{
    const int bytes = qelsim::bench::SmallRun() ? 1 << 20 : 10 << 20;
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

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "memo vs QPlainTextEdit: load " + r.Ratio({"Memo/Load"}, {"QPlainTextEdit/Load"}) + ", scroll " +
               r.Ratio({"Memo/Scroll"}, {"QPlainTextEdit/Scroll"});
    });
}
