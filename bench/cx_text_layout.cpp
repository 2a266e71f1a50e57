// The library's text engine on 100 KB of words in 300-pixel rows, beside QTextLayout breaking the
// same text in the same font: building the rows, counting them, and measuring the text (the
// rectangle of the wrapped rows). The last line: QTextLayout's time over ours.
#include "QtBenchmarkMain.h"

#include "controls/core/cxDrawTextUtils.h"

#include <QGuiApplication>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace cx;
using namespace platform;

namespace {

constexpr int kRowWidth = 300;

const QString& LongText()
{
    static const QString text = [] {
        static const char* const words[] = {"pump", "nozzle", "forecourt", "price", "litre", "tank", "grade",
                                            "sale", "authorise", "delivery", "totals", "attendant", "a", "of"};
        QString t;
        unsigned seed = 12345;
        while (t.size() < 100 * 1024) {
            seed = seed * 1103515245u + 12345u;
            t += QLatin1String(words[(seed >> 16) % std::size(words)]);
            t += (seed >> 8) % 60 == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
        }
        return t;
    }();
    return text;
}

TLogFont BenchFont()
{
    TLogFont font;
    font.FaceName = "DejaVu Sans";
    font.Height = -12;
    return font;
}

void EngineBuildTextRows(benchmark::State& state)
{
    TDeviceContext dc;
    dc.SelectFont(BenchFont());
    TextParams params;
    TextParamsFromFlags(dc, cxtfWordBreak | cxtfCalcRowCount, params);
    TcxTextRows rows;
    int count = 0;
    for (auto _ : state) {
        BuildTextRowsOnDC(dc, LongText(), 0, count, rows, params, {0, 0, kRowWidth, 1000});
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = count;
}
BENCHMARK(EngineBuildTextRows)->Unit(benchmark::kMillisecond);

void EngineCountRows(benchmark::State& state)
{
    TDeviceContext dc;
    dc.SelectFont(BenchFont());
    int count = 0;
    for (auto _ : state) {
        TRect r{0, 0, kRowWidth, 1000};
        count = DrawTextEngine(dc, LongText(), r, 1.0, clDefault, 0, 0, 0, clDefault, clDefault, nullptr, 0, 0,
                               cxtfWordBreak | cxtfCalcRowCount);
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = count;
}
BENCHMARK(EngineCountRows)->Unit(benchmark::kMillisecond);

void EngineMeasureText(benchmark::State& state)
{
    TDeviceContext dc;
    dc.SelectFont(BenchFont());
    TRect r;
    for (auto _ : state) {
        r = {0, 0, kRowWidth, 1000};
        DrawTextEngine(dc, LongText(), r, 1.0, clDefault, 0, 0, 0, clDefault, clDefault, nullptr, 0, 0,
                       cxtfWordBreak | cxtfCalcRect);
        benchmark::DoNotOptimize(r);
    }
    state.counters["width"] = r.Width();
    state.counters["height"] = r.Height();
}
BENCHMARK(EngineMeasureText)->Unit(benchmark::kMillisecond);

// QTextLayout breaking the text into rows of the same width: what counting and measuring both
// need. Its widest row and height are kept beside ours, so the two lines are seen to do the same work.
void QtTextLayout(benchmark::State& state)
{
    const QFont font = LogFontToQFont(BenchFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    int count = 0;
    qreal width = 0, height = 0;
    for (auto _ : state) {
        QTextLayout layout(LongText(), font);
        layout.setTextOption(option);
        layout.beginLayout();
        count = 0;
        width = height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kRowWidth);
            line.setPosition({0, height});
            height += line.height();
            width = std::max(width, line.naturalTextWidth());
            ++count;
        }
        layout.endLayout();
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = count;
    state.counters["width"] = width;
    state.counters["height"] = height;
}
BENCHMARK(QtTextLayout)->Unit(benchmark::kMillisecond);

std::string Summary(const BenchmarkRecorder& r)
{
    return "text engine vs QTextLayout, 100 KB in 300-px rows: count rows " +
           r.Ratio({"EngineCountRows"}, {"QtTextLayout"}) + ", measure " +
           r.Ratio({"EngineMeasureText"}, {"QtTextLayout"});
}

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWith<QGuiApplication>(argc, argv, Summary); }
