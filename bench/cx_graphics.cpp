// The library's raster procedures beside Qt on the same pictures: Lanczos resampling of a
// 1000 x 1000 bitmap to 333 x 333 beside QImage::scaled (smooth), the block alpha blend of
// 1000 x 1000 premultiplied pixels beside QPainter's source-over; then a per-pixel effect and the
// compressed stream form of a 1000 x 1000 bitmap. The last line: Qt's times over ours.
#include "BenchmarkRecorder.h"

#include "controls/core/cxGraphics.h"

#include <QBuffer>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace cx;
using namespace platform;

namespace {

constexpr int kSide = 1000, kSmall = 333;

// A picture with detail in every channel, alpha included.
TRGBColors Pattern()
{
    TRGBColors colors(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int a = (x * 7 + y * 3) % 256;
            colors[size_t(y) * kSide + x] = {std::uint8_t(std::min(a, (x * 13) % 256)), std::uint8_t(std::min(a, y % 256)),
                                             std::uint8_t(std::min(a, (x + y) % 256)), std::uint8_t(a)};
        }
    return colors;
}

std::unique_ptr<TBitmap> PatternBitmap()
{
    auto bitmap = std::make_unique<TBitmap>(kSide, kSide, TPixelFormat::pf32bit);
    SetBitmapColors(*bitmap, Pattern(), true);
    return bitmap;
}

QImage PatternImage()
{
    const auto bitmap = PatternBitmap();
    return QImage(bitmap->Image().constBits(), kSide, kSide, bitmap->Image().bytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

void ResampleLanczos(benchmark::State& state)
{
    const auto source = PatternBitmap();
    TBitmap dest(kSmall, kSmall, TPixelFormat::pf32bit);
    for (auto _ : state) {
        ResampleBitmap(*source, dest, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ResampleLanczos)->Unit(benchmark::kMillisecond);

void QImageScaledSmooth(benchmark::State& state)
{
    const QImage source = PatternImage();
    for (auto _ : state) {
        QImage scaled = source.scaled(kSmall, kSmall, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK(QImageScaledSmooth)->Unit(benchmark::kMillisecond);

void AlphaBlend(benchmark::State& state)
{
    const auto source = PatternBitmap();
    TBitmap dest(kSide, kSide, TPixelFormat::pf32bit);
    const TRect all = Rect(0, 0, kSide, kSide);
    for (auto _ : state) {
        AlphaBlendRect(*dest.Canvas().Handle(), *source->Canvas().Handle(), all, all, 200);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AlphaBlend)->Unit(benchmark::kMillisecond);

void QPainterSourceOver(benchmark::State& state)
{
    const QImage source = PatternImage();
    QImage dest(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    dest.fill(Qt::white);
    QPainter painter(&dest);
    painter.setOpacity(200 / 255.0);
    for (auto _ : state) {
        painter.drawImage(0, 0, source);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(QPainterSourceOver)->Unit(benchmark::kMillisecond);

// Every pixel through the software blend, as when the block blend is missing.
void BlendPixelLoop(benchmark::State& state)
{
    const TRGBColors source = Pattern();
    TRGBColors dest(source.size(), TRGBQuad{255, 255, 255, 255});
    for (auto _ : state) {
        for (size_t i = 0; i < dest.size(); ++i) BlendPixel(source[i], dest[i], 200);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BlendPixelLoop)->Unit(benchmark::kMillisecond);

// A per-pixel effect over a 32-bit bitmap: pixels read, changed and written back.
void AlphaEffectDisabled(benchmark::State& state)
{
    TcxAlphaBitmap bitmap(kSide, kSide);
    bitmap.SetPixels(Pattern());
    bitmap.SetTransparentColor(clFuchsia);
    for (auto _ : state) {
        bitmap.ApplyEffect(aeDisabled);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AlphaEffectDisabled)->Unit(benchmark::kMillisecond);

// The compressed stream form of a 1000 x 1000 picture with runs, written and read back.
void CompressedStreamRoundTrip(benchmark::State& state)
{
    TcxBitmap32 bitmap(kSide, kSide, true);
    bitmap.cxCanvas().FillRectangleWithColor(Rect(100, 100, 900, 900), clRed);
    bitmap.SetCompressData(true);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        bitmap.SaveToStream(buffer);
        buffer.seek(0);
        TcxBitmap32 read;
        read.LoadFromStream(buffer);
        benchmark::DoNotOptimize(read.Width());
    }
}
BENCHMARK(CompressedStreamRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, [](const BenchmarkRecorder& r) {
        return "cx graphics vs Qt (peer's time over ours): Lanczos vs QImage::scaled " +
               r.Ratio({"ResampleLanczos"}, {"QImageScaledSmooth"}) + ", alpha blend vs QPainter " +
               r.Ratio({"AlphaBlend"}, {"QPainterSourceOver"});
    });
}
