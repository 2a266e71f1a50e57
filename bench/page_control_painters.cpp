// A page control of 50 tabs in five rows (the third one selected) with its 800 x 600 page frame,
// painted whole by each registered page-control style, beside the same page in Qt's Fusion style:
// five QTabBars of ten tabs stacked over a tab-widget frame.
// The last line: QTabBar's time over the slanted and OneNote styles' (above 1, ours are faster).
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/cxPC.h"
#include "controls/core/cxPCPaintersFactory.h"
#include "controls/core/cxPCPainters.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "platform/UnitInit.h"

#include "QtBenchmarkMain.h"
#include "SamplePageControl.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <benchmark/benchmark.h>

#include <memory>

using namespace cx;
using namespace platform;

namespace {

constexpr int kTabs = 50;

void StartPainters()
{
    static const bool started = [] {
        static TUnitInitList units({dxUxThemeUnit(), dxThemeManagerUnit(), dxOffice11Unit(), cxLookAndFeelPaintersUnit(),
                                    cxLookAndFeelsUnit(), cxPCUnit(), cxPCPaintersUnit()});
        units.InitializeAll();
        // Finalized with the application, not in static destruction after what the units use.
        qAddPostRoutine([] { units.FinalizeAll(); });
        return true;
    }();
    (void)started;
}

void PageControlStyle(benchmark::State& state)
{
    StartPainters();
    const TcxPCPaintersFactory* factory = TcxPCPaintersFactory::Instance();
    if (!factory || state.range(0) >= factory->Count()) {
        state.SkipWithError("no such style");
        return;
    }
    const TcxPCPainterClass style = factory->PainterClass(int(state.range(0)));
    state.SetLabel(style->StyleName().toStdString());
    samplepc::SamplePageControl pc(800, 600, clBtnFace);
    pc.showFrame = true;
    for (int i = 0; i < kTabs; ++i) pc.AddTabs({qPrintable(QString("Pump %1").arg(i + 1))}, i / 10);
    pc.mainTab = 2;
    pc.hotTab = 7;
    pc.painter = style->Create(pc);
    pc.Layout();
    for (auto _ : state) {
        pc.Paint();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTabs);
}
BENCHMARK(PageControlStyle)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

// The same page as ours in Qt: an 800 x 600 page frame drawn by the style with five tab bars of ten
// tabs stacked above it (QTabBar has one row only), the third tab of the first row selected.
class FusionTabPage : public QWidget {
public:
    explicit FusionTabPage(QStyle* style)
    {
        setStyle(style);
        resize(800, 600);
        int y = 0;
        for (int row = 0; row < kTabs / 10; ++row) {
            auto* bar = new QTabBar(this);
            bar->setStyle(style);
            bar->setUsesScrollButtons(false);
            bar->setExpanding(false);
            bar->setDrawBase(false);
            for (int i = 0; i < 10; ++i) bar->addTab(QString("Pump %1").arg(row * 10 + i + 1));
            bar->setCurrentIndex(row == 0 ? 2 : -1);
            bar->setGeometry(0, y, width(), bar->sizeHint().height());
            y += bar->height();
        }
        m_frameTop = y;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        frame.rect = QRect(0, m_frameTop, width(), height() - m_frameTop);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    }

private:
    int m_frameTop = 0;
};

void FusionTabBar(benchmark::State& state)
{
    StartPainters();
    std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    FusionTabPage page(style.get());
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.render(&image);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTabs);
}
BENCHMARK(FusionTabBar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        // Styles 7 and 8 are the slanted and OneNote tabs.
        return "page control vs QTabBar (Fusion), 50 tabs in 5 rows with the page frame: Slanted " + r.Ratio({"PageControlStyle/7"}, {"FusionTabBar"}) +
               ", OneNote " + r.Ratio({"PageControlStyle/8"}, {"FusionTabBar"});
    });
}
