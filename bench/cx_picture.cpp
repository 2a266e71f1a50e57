// Picture values against bare QImage: reading a 4096 x 4096 value and writing it again after a change,
// as PNG and as a bitmap, beside QImage reading and writing the same bytes. Goal: within 1.2x.
#include "BenchSize.h"
#include "QtBenchmarkMain.h"

#include "controls/editors/cxPictureValue.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

int PictureSide() { return qelsim::bench::SmallRun() ? 256 : 4096; }

QImage SamplePicture()
{
    const int side = PictureSide();
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) line[x] = qRgb(x & 0xFF, y & 0xFF, (x * y >> 6) & 0xFF);
    }
    return image;
}

const QByteArray& SampleBytes(const char* format)
{
    static const QImage image = SamplePicture();
    static QByteArray png, bmp;
    QByteArray& bytes = qstrcmp(format, "png") == 0 ? png : bmp;
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, format).write(image);
    }
    return bytes;
}

void PictureValueLoadSave(benchmark::State& state, const char* format, cx::TcxGraphicKind kind)
{
    const QByteArray& bytes = SampleBytes(format);
    const cx::TcxGraphicClassRef graphicClass = cx::GraphicClassOfKind(kind);
    for (auto _ : state) {
        cx::TcxPicture picture;
        if (!picture.LoadFromBytes(bytes, graphicClass)) state.SkipWithError("the value did not decode");
        picture.SetImage(picture.Image(), graphicClass);  // changed: written again on save
        benchmark::DoNotOptimize(picture.SaveToBytes());
    }
}

void QImageLoadSave(benchmark::State& state, const char* format)
{
    const QByteArray& bytes = SampleBytes(format);
    for (auto _ : state) {
        QImage image;
        if (!image.loadFromData(bytes, format)) state.SkipWithError("the bytes did not decode");
        QByteArray written;
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        benchmark::DoNotOptimize(written);
    }
}

void BM_PictureValue_Png(benchmark::State& state) { PictureValueLoadSave(state, "png", cx::TcxGraphicKind::Png); }
void BM_QImage_Png(benchmark::State& state) { QImageLoadSave(state, "png"); }
void BM_PictureValue_Bmp(benchmark::State& state) { PictureValueLoadSave(state, "bmp", cx::TcxGraphicKind::Bitmap); }
void BM_QImage_Bmp(benchmark::State& state) { QImageLoadSave(state, "bmp"); }

// One pass of a 4096 x 4096 PNG takes seconds, so a run holds a single iteration and a busy machine
// swings it by a fifth or more: the summary compares the medians of shuffled repetitions instead.
constexpr int kRepetitions = 5;
BENCHMARK(BM_PictureValue_Png)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_QImage_Png)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_PictureValue_Bmp)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_QImage_Bmp)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv)
{
    // The sides' repetitions run shuffled together, so a busy spell on the machine falls on both
    // rather than on whichever ran then. A flag given on the command line still wins.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    return RunBenchmarksWith<QGuiApplication>(count, args.data(), [](const BenchmarkRecorder& r) {
        return "picture value vs QImage (QImage's time over ours): png " +
               r.Ratio({"BM_PictureValue_Png"}, {"BM_QImage_Png"}) + ", bmp " +
               r.Ratio({"BM_PictureValue_Bmp"}, {"BM_QImage_Bmp"});
    });
}
