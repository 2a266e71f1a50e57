// The edit framework.
// Fills: editors paint many small rectangles in a few colours. FillRectWithColor fills with the
// colour on the device context; beside it the canvas's own brush, a brush value per fill, and a
// cache of solid brushes kept sorted by colour (as a program keeps where a brush is a system
// object). The cache beats brush values but not the plain colour, so the library keeps none.
#include "controls/edit/cxEditPaintUtils.h"

#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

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

QELSIM_BENCHMARK_MAIN(QApplication)
