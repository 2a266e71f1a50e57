// 100,000 steps of a focused spin edit, each followed by the editor's repaint: half with the Up
// key (auto-repeated), half with clicks on the up button. The last line gives the total time.
#include "controls/editors/cxSpinEdit.h"
#include "platform/Forms.h"

#include "BenchEditUnits.h"
#include "BenchSize.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <memory>
#include <string>

using namespace cx;
using namespace platform;

namespace {

// Each of the two benchmarks takes half of this: 1,000 key steps and 1,000 clicks in a short run,
// 50,000 each otherwise. main reports them together as Steps().
int Steps() { return qelsim::bench::SmallRun() ? 2000 : 100000; }

struct SpinOnForm {
    // Members are built in declaration order, so the edit units start before the form is made and
    // are destroyed after it.
    std::unique_ptr<TUnitInitList> units = StartEditUnits();
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TcxSpinEdit* edit = nullptr;
    SpinOnForm()
    {
        form->SetBounds(0, 0, 200, 60);
        edit = CreateHeld<TcxSpinEdit>(form.get());
        edit->SetBounds(10, 10, 120, 21);
        form->Show();
        WaitExposed(*form);
        // Focus goes to the inner QLineEdit, and processEvents delivers the focus change before
        // any step is sent.
        edit->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
    }
};

void SpinKeySteps(benchmark::State& state)
{
    SpinOnForm on;
    QLineEdit* line = on.edit->InnerLineEdit()->LineEdit();
    const int steps = Steps() / 2;
    for (auto _ : state) {
        on.edit->SetValue(Variant(0));
        for (int i = 0; i < steps; ++i) {
            // Every press after the first is flagged auto-repeat, as a held key delivers it; no
            // release is sent.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(line, &press);
            on.edit->repaint();
        }
    }
    // The value is reset to 0 in each iteration, so this check sees only the last one, which must
    // equal steps exactly.
    if (on.edit->Value().ToInt64() != steps) state.SkipWithError("the spin edit lost steps");
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(SpinKeySteps)->Name("SpinEdit/KeySteps")->Unit(benchmark::kMillisecond);

void SpinButtonClicks(benchmark::State& state)
{
    SpinOnForm on;
    const int steps = Steps() / 2;
    on.edit->EnsureViewInfoReady();
    // The view info is made ready first so that Button(1)'s bounds are valid; their centre is the
    // click point, e.g. Left 100 and Right 118 give x 109.
    const TRect r = on.edit->EditViewInfo().Button(1).Bounds;
    const QPoint up((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // The pointer stays over the button.
    const QPoint onScreen = on.edit->mapToGlobal(up);
    TMouse::SetCursorPos({onScreen.x(), onScreen.y()});
    for (auto _ : state) {
        on.edit->SetValue(Variant(0));
        for (int i = 0; i < steps; ++i) {
            QMouseEvent press(QEvent::MouseButtonPress, up, on.edit->mapToGlobal(up), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(on.edit, &press);
            // The release lists NoButton as the buttons still held, since the left button is up
            // after it.
            QMouseEvent release(QEvent::MouseButtonRelease, up, on.edit->mapToGlobal(up), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(on.edit, &release);
            on.edit->repaint();
        }
    }
    if (on.edit->Value().ToInt64() != steps)
        state.SkipWithError(("the button lost steps: " + std::to_string(on.edit->Value().ToInt64())).c_str());
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(SpinButtonClicks)->Name("SpinEdit/ButtonClicks")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        // Both times are summed into one total, which the line labels as ms.
        const double total = r.Time("SpinEdit/KeySteps") + r.Time("SpinEdit/ButtonClicks");
        char line[128];
        std::snprintf(line, sizeof line, "spin edit: %d steps with repaint in %.0f ms", Steps(), total);
        return std::string(line);
    });
}
