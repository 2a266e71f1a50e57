// Painting buttons and checks beside Qt's own under the Fusion style: 1,000 check boxes and 1,000
// push buttons, each repainted once per iteration on a shown window. The last line gives Qt's time
// divided by ours (above 1: ours paints faster).
#include "controls/editors/cxButtons.h"
#include "controls/editors/cxCheckBox.h"
#include "platform/Forms.h"

#include "BenchEditUnits.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStyleFactory>

#include <memory>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

constexpr int kControls = 1000;
// Twenty cells per row over 1,000 controls make 50 rows, so the window is 2,400 by 1,200 pixels.
constexpr int kPerRow = 20, kWidth = 120, kHeight = 24;

// For example, i = 45 falls in column 5 and row 2, which gives x 600 and y 48. The 4 pixels taken
// off the width and height leave a gap between cells.
QRect Cell(int i) { return QRect((i % kPerRow) * kWidth, (i / kPerRow) * kHeight, kWidth - 4, kHeight - 4); }

// Our controls on a shown form, every one repainted per iteration.
template <class Control>
void PaintOurs(benchmark::State& state, const std::function<void(Control&, int)>& setup)
{
    // The edit units must be running before the check box unit starts. Both lists live until the
    // function returns, after the form made below is gone.
    const auto units = StartEditUnits();
    platform::TUnitInitList buttonUnits({cxCheckBoxUnit()});
    buttonUnits.InitializeAll();
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, kPerRow * kWidth, (kControls / kPerRow) * kHeight);
    std::vector<Control*> controls;
    for (int i = 0; i < kControls; ++i) {
        Control* control = CreateHeld<Control>(form.get());
        const QRect r = Cell(i);
        control->SetBounds(r.x(), r.y(), r.width(), r.height());
        setup(*control, i);
        controls.push_back(control);
    }
    form->Show();
    // Without an exposed window, the repaints in the loop would draw nothing and the time would be
    // meaningless.
    WaitExposed(*form);
    for (auto _ : state)
        for (Control* control : controls) {
            control->Invalidate();
            control->Repaint();
        }
    // Each iteration paints all 1,000 controls once, so 4 iterations count 4,000 items.
    state.SetItemsProcessed(state.iterations() * kControls);
}

template <class Widget>
void PaintQt(benchmark::State& state, const std::function<void(Widget&, int)>& setup)
{
    QWidget window;
    window.resize(kPerRow * kWidth, (kControls / kPerRow) * kHeight);
    std::vector<Widget*> widgets;
    for (int i = 0; i < kControls; ++i) {
        // Parented to the window, the widgets are deleted with it. The vector only keeps them for
        // the loop.
        auto* widget = new Widget(&window);
        widget->setGeometry(Cell(i));
        setup(*widget, i);
        widgets.push_back(widget);
    }
    window.show();
    WaitExposed(window);
    for (auto _ : state)
        for (Widget* widget : widgets) widget->repaint();
    state.SetItemsProcessed(state.iterations() * kControls);
}

void CheckBoxPaint(benchmark::State& state)
{
    PaintOurs<TcxCheckBox>(state, [](TcxCheckBox& box, int i) {
        box.SetCaption(QStringLiteral("Nozzle %1").arg(i));
        // i % 3 cycles each control through three states.
        box.SetState(TcxCheckBoxState(i % 3));
    });
}
BENCHMARK(CheckBoxPaint)->Name("CheckBox/Paint")->Unit(benchmark::kMillisecond);

void QCheckBoxPaint(benchmark::State& state)
{
    PaintQt<QCheckBox>(state, [](QCheckBox& box, int i) {
        box.setText(QStringLiteral("Nozzle %1").arg(i));
        // Tristate is needed before the partially checked state can be set.
        box.setTristate(true);
        // Traced: i = 7 gives remainder 1 and Qt::Checked, i = 8 gives remainder 2 and
        // PartiallyChecked, and i = 9 gives Unchecked.
        box.setCheckState(Qt::CheckState(i % 3 == 2 ? 1 : (i % 3 == 1 ? 2 : 0)));
    });
}
BENCHMARK(QCheckBoxPaint)->Name("QCheckBox/Paint")->Unit(benchmark::kMillisecond);

void PushButtonPaint(benchmark::State& state)
{
    PaintOurs<TcxButton>(state, [](TcxButton& button, int i) { button.SetCaption(QStringLiteral("Pump %1").arg(i)); });
}
BENCHMARK(PushButtonPaint)->Name("PushButton/Paint")->Unit(benchmark::kMillisecond);

void QPushButtonPaint(benchmark::State& state)
{
    PaintQt<QPushButton>(state, [](QPushButton& button, int i) { button.setText(QStringLiteral("Pump %1").arg(i)); });
}
BENCHMARK(QPushButtonPaint)->Name("QPushButton/Paint")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Written out instead of using RunBenchmarksWith, so that the style can be set between
    // building the application and running the benchmarks.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Fusion gives Qt's widgets the same style whatever the platform's default is.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return RunBenchmarksWithSummary(argc, argv, [](const BenchmarkRecorder& r) {
        return "check box vs QCheckBox: paint " + r.Ratio({"CheckBox/Paint"}, {"QCheckBox/Paint"}) +
               "; push button vs QPushButton: paint " + r.Ratio({"PushButton/Paint"}, {"QPushButton/Paint"});
    });
}
