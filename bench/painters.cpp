// 1,000 push buttons (with a caption) and 1,000 check boxes painted by each drawing style into
// a 32-bit image, beside Qt's Fusion style drawing the same elements with QStyle::drawControl.
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "platform/UnitInit.h"

#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace cx;
using namespace platform;

namespace {

constexpr int kCount = 1000;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kCheck = 13;

QImage Surface() { return QImage(800, 600, QImage::Format_ARGB32_Premultiplied); }

// Element i's place: a grid over the surface.
TRect ButtonRect(int i) { return Bounds((i % 10) * 80, (i / 10 % 25) * 24, kButtonWidth, kButtonHeight); }
TRect CheckRect(int i) { return Bounds((i % 40) * 20, (i / 40 % 40) * 15, kCheck, kCheck); }

TcxCustomLookAndFeelPainterClass PainterOf(int style)
{
    switch (style) {
    case 0: return TcxStandardLookAndFeelPainter::Instance();
    case 1: return TcxFlatLookAndFeelPainter::Instance();
    case 2: return TcxUltraFlatLookAndFeelPainter::Instance();
    default: return TcxOffice11LookAndFeelPainter::Instance();
    }
}

const char* kStyleNames[4] = {"Standard", "Flat", "UltraFlat", "Office2003"};

// The painter units, started once for every benchmark (the application exists by then) and
// finalized with the application: in static destruction the bitmaps and the palette listener
// they free would outlive what they depend on.
void StartPainters()
{
    static const bool started = [] {
        static TUnitInitList units({dxUxThemeUnit(), dxThemeManagerUnit(), dxOffice11Unit(),
                                    cxLookAndFeelPaintersUnit(), cxLookAndFeelsUnit()});
        units.InitializeAll();
        qAddPostRoutine([] { units.FinalizeAll(); });
        return true;
    }();
    (void)started;
}

void PainterButtons(benchmark::State& state)
{
    StartPainters();
    const TcxCustomLookAndFeelPainterClass painter = PainterOf(int(state.range(0)));
    state.SetLabel(kStyleNames[state.range(0)]);
    QImage image = Surface();
    TCanvas canvas(&image);
    canvas.Font().SetName("DejaVu Sans");
    TcxCanvas cx(&canvas);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            painter->PaintButton(cx, ButtonRect(i), "Pump", TcxButtonState(1 + i % 4));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(PainterButtons)->DenseRange(0, 3);

void PainterCheckBoxes(benchmark::State& state)
{
    StartPainters();
    const TcxCustomLookAndFeelPainterClass painter = PainterOf(int(state.range(0)));
    state.SetLabel(kStyleNames[state.range(0)]);
    QImage image = Surface();
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            painter->PaintCheckBox(cx, CheckRect(i), TcxButtonState(1 + i % 4), TcxCheckBoxState(i % 3));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(PainterCheckBoxes)->DenseRange(0, 3);

QStyle::State FusionState(int i)
{
    QStyle::State s = QStyle::State_Enabled;
    switch (i % 4) {
    case 1: s |= QStyle::State_MouseOver; break;
    case 2: s |= QStyle::State_Sunken; break;
    case 3: s &= ~QStyle::State_Enabled; break;
    default: break;
    }
    return s;
}

void FusionButtons(benchmark::State& state)
{
    StartPainters();
    std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    QImage image = Surface();
    QPainter painter(&image);
    QStyleOptionButton option;
    option.text = "Pump";
    option.palette = style->standardPalette();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            const TRect r = ButtonRect(i);
            option.rect = QRect(r.Left, r.Top, r.Width(), r.Height());
            option.state = FusionState(i);
            style->drawControl(QStyle::CE_PushButton, &option, &painter);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FusionButtons);

void FusionCheckBoxes(benchmark::State& state)
{
    StartPainters();
    std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    QImage image = Surface();
    QPainter painter(&image);
    QStyleOptionButton option;
    option.palette = style->standardPalette();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            const TRect r = CheckRect(i);
            option.rect = QRect(r.Left, r.Top, r.Width(), r.Height());
            option.state = FusionState(i) | (i % 3 == 0 ? QStyle::State_Off : i % 3 == 1 ? QStyle::State_On
                                                                                          : QStyle::State_NoChange);
            style->drawControl(QStyle::CE_CheckBox, &option, &painter);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FusionCheckBoxes);

}  // namespace

QELSIM_BENCHMARK_MAIN(QApplication)
