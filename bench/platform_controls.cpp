// Painting a control: a small invalidated rectangle beside the whole surface, and a control
// without a window taking its background from a control parent's surface beside asking a plain
// widget parent to render.
#include "platform/Controls.h"

#include "QtBenchmarkMain.h"

#include <QApplication>

using namespace platform;

namespace {

// Fills its area and draws a grid of lines, as a busy control does.
// With `skipHidden` it leaves out the lines outside the part being painted.
class Busy : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    bool skipHidden = false;

protected:
    void Paint() override
    {
        Canvas().Brush().SetColor(clWindow);
        Canvas().FillRect(ClientRect());
        const TRect clip = Canvas().ClipRect();
        for (int y = 0; y < Height(); y += 8) {
            if (skipHidden && (y < clip.Top || y >= clip.Bottom)) continue;
            Canvas().MoveTo(0, y);
            Canvas().LineTo(Width(), y);
        }
    }
};

class Glass : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { Canvas().SetPixel(0, 0, clRed); }
};

void ControlRepaintWhole(benchmark::State& state)
{
    Busy control;
    control.SetBounds(0, 0, 800, 600);
    control.Repaint();
    for (auto _ : state) {
        control.Invalidate();
        control.Update();
    }
}
BENCHMARK(ControlRepaintWhole);

void ControlRepaintRect(benchmark::State& state)
{
    Busy control;
    control.skipHidden = state.range(0) != 0;
    control.SetBounds(0, 0, 800, 600);
    control.Repaint();
    for (auto _ : state) {
        control.InvalidateRect(Rect(100, 100, 140, 120));
        control.Update();
    }
}
BENCHMARK(ControlRepaintRect)->ArgName("skipHidden")->Arg(0)->Arg(1);

void TransparentChildOverControl(benchmark::State& state)
{
    Busy parent;
    parent.SetBounds(0, 0, 800, 600);
    parent.Repaint();
    auto* child = new Glass(&parent);
    child->SetBounds(100, 100, 200, 100);
    for (auto _ : state) child->Repaint();
}
BENCHMARK(TransparentChildOverControl);

void TransparentChildOverWidget(benchmark::State& state)
{
    QWidget parent;
    parent.resize(800, 600);
    auto* child = new Glass(&parent);
    child->SetBounds(100, 100, 200, 100);
    for (auto _ : state) child->Repaint();
}
BENCHMARK(TransparentChildOverWidget);

}  // namespace

QELSIM_BENCHMARK_MAIN(QApplication)
