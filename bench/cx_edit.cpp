// The edit framework.
// Editors: 1,000 editors with two buttons each made, shown and destroyed, and one repaint of a
// window holding 200 of them, beside the same built from a QLineEdit with two QToolButtons inside
// it; the heap each editor takes. The last line gives Qt's figure divided by ours (above 1: ours
// is faster or smaller).
// Fills: editors paint many small rectangles in a few colours. FillRectWithColor fills with the
// colour on the device context; beside it the canvas's own brush, a brush value per fill, and a
// cache of solid brushes kept sorted by colour (as a program keeps where a brush is a system
// object). The cache beats brush values but not the plain colour, so the library keeps none.
#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxEdit.h"
#include "controls/edit/cxEditPaintUtils.h"
#include "platform/UnitInit.h"

#include "BenchEditUnits.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"
#include "SampleTextEdit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// ---- editors --------------------------------------------------------------------------------

constexpr int kEditors = 1000;
constexpr int kRepaintedEditors = 200;
constexpr int kColumns = 10;
constexpr int kEditWidth = 150, kEditHeight = 21, kButtonWidth = 17;


QRect Cell(int i) { return {(i % kColumns) * (kEditWidth + 4), (i / kColumns) * (kEditHeight + 4), kEditWidth, kEditHeight}; }

// One of ours: the sample text editor with an ellipsis and a drop-down button.
void MakeEdit(QWidget* parent, int i)
{
    auto* edit = CreateHeld<sampleedit::SampleTextEdit>(parent);
    edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    edit->Properties().Buttons().AddButton()->SetKind(bkDown);
    edit->SetEditValue(Variant(QStringLiteral("Unleaded %1").arg(i)));
    const QRect r = Cell(i);
    edit->SetBounds(r.x(), r.y(), r.width(), r.height());
}

// Qt's own: a line edit with two tool buttons inside its right end.
void MakeQtEdit(QWidget* parent, int i)
{
    auto* edit = new QLineEdit(QStringLiteral("Unleaded %1").arg(i), parent);
    edit->setGeometry(Cell(i));
    edit->setTextMargins(0, 0, 2 * kButtonWidth, 0);
    for (int b = 0; b < 2; ++b) {
        auto* button = new QToolButton(edit);
        if (b == 0)
            button->setText(QStringLiteral("..."));
        else
            button->setArrowType(Qt::DownArrow);
        button->setGeometry(kEditWidth - (2 - b) * kButtonWidth - 2, 2, kButtonWidth, kEditHeight - 4);
    }
}

using MakeOne = void (*)(QWidget*, int);

// A shown window holding `count` editors made by `make`.
std::unique_ptr<QWidget> WindowOf(MakeOne make, int count)
{
    auto window = std::make_unique<QWidget>();
    window->resize(kColumns * (kEditWidth + 4), (count / kColumns + 1) * (kEditHeight + 4));
    for (int i = 0; i < count; ++i) make(window.get(), i);
    return window;
}

void ShowAndDestroy(MakeOne make, int count)
{
    std::unique_ptr<QWidget> window = WindowOf(make, count);
    window->show();
    QCoreApplication::processEvents();  // the first paint
}

template <MakeOne make>
void CreateShowDestroy(benchmark::State& state)
{
    const auto units = StartEditUnits();
    ShowAndDestroy(make, kEditors / 10);  // first-use costs (fonts, caches) out of the timing
    for (auto _ : state) ShowAndDestroy(make, kEditors);
    state.SetItemsProcessed(state.iterations() * kEditors);
}

// Everything shown goes stale, then the event loop paints once: each of our editors is
// invalidated (a control that keeps its surface would otherwise only show it again); Qt's widgets
// paint whenever their window does.
template <MakeOne make>
void RepaintWindow(benchmark::State& state)
{
    const auto units = StartEditUnits();
    const std::unique_ptr<QWidget> window = WindowOf(make, kRepaintedEditors);
    window->show();
    WaitExposed(*window);
    window->update();
    QCoreApplication::processEvents();  // one paint untimed: first-use costs out of the timing
    std::vector<TControl*> controls;
    for (QObject* child : window->children())
        if (auto* control = dynamic_cast<TControl*>(child)) controls.push_back(control);
    for (auto _ : state) {
        for (TControl* control : controls) control->Invalidate();
        window->update();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kRepaintedEditors);
}

// The heap taken by 1,000 shown editors, per editor (the window's own share is measured away).
template <MakeOne make>
void MemoryPerEditor(benchmark::State& state)
{
    const auto units = StartEditUnits();
    ShowAndDestroy(make, kEditors / 10);  // caches and first-use allocations out of the count
    double bytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        std::unique_ptr<QWidget> window = WindowOf(make, kEditors);
        window->show();
        QCoreApplication::processEvents();
        bytes = double(mallinfo2().uordblks - before) / kEditors;
        window.reset();
    }
    state.counters["bytes_per_editor"] = bytes;
}

BENCHMARK(CreateShowDestroy<MakeEdit>)->Name("Edit/CreateShowDestroy")->Unit(benchmark::kMillisecond);
BENCHMARK(CreateShowDestroy<MakeQtEdit>)->Name("QtEdit/CreateShowDestroy")->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintWindow<MakeEdit>)->Name("Edit/Repaint200")->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintWindow<MakeQtEdit>)->Name("QtEdit/Repaint200")->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPerEditor<MakeEdit>)->Name("Edit/Memory")->Iterations(3);
BENCHMARK(MemoryPerEditor<MakeQtEdit>)->Name("QtEdit/Memory")->Iterations(3);

// ---- fills ----------------------------------------------------------------------------------

constexpr int kFills = 1000;
// The colours an editor paints with, over and over.
const std::array<TColor, 8> kColors = {clBtnFace, clBtnShadow, clBtnHighlight, clWindow,
                                       RGB(10, 20, 30), RGB(200, 100, 0), RGB(0, 128, 255), RGB(77, 77, 77)};

TRect FillRect(int i) { return Bounds(i % 40, i % 30, 8 + i % 5, 3 + i % 4); }

void CanvasBrushFill(benchmark::State& state)
{
    QImage image(64, 48, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    for (auto _ : state)
        for (int i = 0; i < kFills; ++i) cx.FillRectangleWithColor(FillRect(i), kColors[size_t(i) % kColors.size()]);
    state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(CanvasBrushFill);

// The cache: 128 colours in order, a halving search per brush asked for.
class SortedBrushCache {
public:
    SortedBrushCache()
    {
        for (int i = 0; i < 120; ++i) m_entries.push_back({RGB(i, 255 - i, i * 2), SolidBrushOfColor(RGB(i, 255 - i, i * 2))});
        for (TColor c : kColors) m_entries.push_back({c, SolidBrushOfColor(c)});
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.color < b.color; });
    }
    const TLogBrush& Brush(TColor color) const
    {
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), color,
                                         [](const Entry& e, TColor c) { return e.color < c; });
        return it->brush;
    }

private:
    struct Entry {
        TColor color;
        TLogBrush brush;
    };
    std::vector<Entry> m_entries;
};

void CachedBrushFill(benchmark::State& state)
{
    QImage image(64, 48, QImage::Format_RGB32);
    TCanvas canvas(&image);
    const SortedBrushCache cache;
    for (auto _ : state)
        for (int i = 0; i < kFills; ++i) canvas.Handle()->FillRect(FillRect(i), cache.Brush(kColors[size_t(i) % kColors.size()]));
    state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(CachedBrushFill);

void BrushValueFill(benchmark::State& state)
{
    QImage image(64, 48, QImage::Format_RGB32);
    TCanvas canvas(&image);
    for (auto _ : state)
        for (int i = 0; i < kFills; ++i)
            canvas.Handle()->FillRect(FillRect(i), SolidBrushOfColor(kColors[size_t(i) % kColors.size()]));
    state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(BrushValueFill);

void EditColorFill(benchmark::State& state)
{
    QImage image(64, 48, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    for (auto _ : state)
        for (int i = 0; i < kFills; ++i) FillRectWithColor(cx, FillRect(i), kColors[size_t(i) % kColors.size()]);
    state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(EditColorFill);

}  // namespace

// The last line: Qt's figure over ours for each pair (above 1: ours is faster or smaller). Names
// are taken without their arguments, so repetitions (their medians) count as single runs do.
std::string Summary(const BenchmarkRecorder& r)
{
    std::string line = "editor vs QLineEdit + two QToolButtons:";
    for (const char* what : {"CreateShowDestroy", "Repaint200"})
        line += std::string(" ") + what + " " + r.Ratio({(std::string("Edit/") + what).c_str()},
                                                        {(std::string("QtEdit/") + what).c_str()});
    const auto ours = r.CounterMean("Edit/Memory", "bytes_per_editor");
    const auto qt = r.CounterMean("QtEdit/Memory", "bytes_per_editor");
    char memory[96] = " memory n/a";
    if (ours && qt && *ours > 0)
        std::snprintf(memory, sizeof memory, " memory %.2fx (%.1f KB against %.1f KB per editor)", *qt / *ours,
                      *ours / 1024, *qt / 1024);
    return line + memory;
}

int main(int argc, char** argv) { return RunBenchmarksWith<QApplication>(argc, argv, Summary); }
