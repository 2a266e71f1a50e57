// The device context beside QPainter on the same 32-bit image, aliased: a 1000 x 1000 fill,
// 10,000 LineTo calls and 1,000 DrawText calls of short strings. The last line: QPainter's time over ours.
#include "QtBenchmarkMain.h"

#include "platform/Graphics.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace platform;

namespace {

QImage Surface() { return QImage(1000, 1000, QImage::Format_ARGB32_Premultiplied); }

void CanvasFillRect(benchmark::State& state)
{
    QImage image = Surface();
    TCanvas canvas(&image);
    canvas.Brush().SetColor(clRed);
    for (auto _ : state) {
        canvas.FillRect(Rect(0, 0, 1000, 1000));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CanvasFillRect);

void QPainterFillRect(benchmark::State& state)
{
    QImage image = Surface();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (auto _ : state) {
        painter.fillRect(QRect(0, 0, 1000, 1000), QColor(255, 0, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(QPainterFillRect);

// Lines of every direction and length up to 100 pixels.
TPoint LinePoint(int i) { return {(i * 37) % 1000, (i * 91) % 1000}; }

void CanvasLineTo(benchmark::State& state)
{
    QImage image = Surface();
    TCanvas canvas(&image);
    canvas.Pen().SetColor(clBlue);
    for (auto _ : state) {
        canvas.MoveTo(500, 500);
        for (int i = 0; i < 10000; ++i) {
            const TPoint p = LinePoint(i);
            canvas.LineTo(p.X / 10 + 450, p.Y / 10 + 450);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CanvasLineTo);

void QPainterDrawLine(benchmark::State& state)
{
    QImage image = Surface();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 0, 255));
    for (auto _ : state) {
        QPoint from(500, 500);
        for (int i = 0; i < 10000; ++i) {
            const TPoint p = LinePoint(i);
            const QPoint to(p.X / 10 + 450, p.Y / 10 + 450);
            painter.drawLine(from, to);
            from = to;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(QPainterDrawLine);

const char* const kWords[] = {"Pump 1", "Nozzle", "12.345 l", "Total", "Price/l", "Idle", "Authorised", "Fuelling"};

void CanvasDrawText(benchmark::State& state)
{
    QImage image = Surface();
    image.fill(Qt::white);
    TCanvas canvas(&image);
    canvas.Font().SetName("DejaVu Sans");
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    QString words[8];
    for (int i = 0; i < 8; ++i) words[i] = kWords[i];
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            TRect r = Bounds((i % 10) * 100, (i / 10) * 10, 100, 16);
            canvas.DrawText(words[i % 8], r, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CanvasDrawText);

void QPainterDrawText(benchmark::State& state)
{
    QImage image = Surface();
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(Qt::black);
    QString words[8];
    for (int i = 0; i < 8; ++i) words[i] = kWords[i];
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            painter.drawText(QRect((i % 10) * 100, (i / 10) * 10, 100, 16), Qt::AlignLeft | Qt::AlignVCenter,
                             words[i % 8]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(QPainterDrawText);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QGuiApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "device context vs QPainter: fill " + r.Ratio({"CanvasFillRect"}, {"QPainterFillRect"}) + ", lines " +
               r.Ratio({"CanvasLineTo"}, {"QPainterDrawLine"}) + ", text " +
               r.Ratio({"CanvasDrawText"}, {"QPainterDrawText"});
    });
}
