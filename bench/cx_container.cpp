// A container with an inner edit resized 1,000 times: each size recalculates the view info,
// places and clips the inner control and reshapes the window; with and without a paint of each.
#include "controls/core/cxContainer.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "platform/StdCtrls.h"
#include "platform/UnitInit.h"

#include "QtBenchmarkMain.h"

#include <QApplication>

#include <memory>

using namespace cx;
using namespace platform;

namespace {

constexpr int kResizes = 1000;

std::unique_ptr<TUnitInitList> StartUnits()
{
    auto units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{
        dxUxThemeUnit(), dxThemeManagerUnit(), dxOffice11Unit(), cxLookAndFeelPaintersUnit(), cxLookAndFeelsUnit()});
    units->InitializeAll();
    return units;
}

void ContainerResize(benchmark::State& state)
{
    const auto units = StartUnits();
    const bool paint = state.range(0) != 0;
    TCustomControl host;
    host.SetBounds(0, 0, 400, 100);
    auto container = Create<TcxContainer>(&host);
    container->Style().SetShadow(true);
    auto* edit = new TEdit(container.get());
    edit->SetText(QStringLiteral("12.345"));
    container->AttachInnerControl(edit);
    for (auto _ : state) {
        for (int i = 0; i < kResizes; ++i) {
            container->SetBounds(0, 0, 120 + i % 200, 21 + i % 7);
            if (paint) container->Repaint();
        }
    }
    state.SetItemsProcessed(state.iterations() * kResizes);
}
BENCHMARK(ContainerResize)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMillisecond);

}  // namespace

QELSIM_BENCHMARK_MAIN(QApplication)
