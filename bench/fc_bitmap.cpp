// Effects and smooth stretching of the effects bitmap on a 640 x 480 picture.
#include "widgets/fcBitmap.h"

#include <benchmark/benchmark.h>

namespace {

using widgets::TfcBitmap;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A picture with gradients in every channel, so no effect meets a flat area only.
void Fill(TfcBitmap& bitmap)
{
    bitmap.SetSize(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            bitmap.Pixel(x, y) = {uint8_t(x), uint8_t(y), uint8_t(x + y)};
}

template <typename Effect>
void RunEffect(benchmark::State& state, Effect effect)
{
    TfcBitmap bitmap;
    Fill(bitmap);
    for (auto _ : state) {
        effect(bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Lightness(benchmark::State& state) { RunEffect(state, [](TfcBitmap& b) { b.Lightness(30); }); }
void BM_Saturation(benchmark::State& state) { RunEffect(state, [](TfcBitmap& b) { b.Saturation(128); }); }
void BM_GaussianBlur3(benchmark::State& state) { RunEffect(state, [](TfcBitmap& b) { b.GaussianBlur(3); }); }
void BM_Sharpen(benchmark::State& state) { RunEffect(state, [](TfcBitmap& b) { b.Sharpen(1); }); }
void BM_Rotate30(benchmark::State& state) { RunEffect(state, [](TfcBitmap& b) { b.Rotate(-1, -1, 30); }); }

// Smooth stretch of the picture into a target of the given size.
void BM_SmoothStretch(benchmark::State& state)
{
    TfcBitmap source;
    Fill(source);
    TfcBitmap target;
    target.SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        source.SmoothStretchInto(target);
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetItemsProcessed(state.iterations() * target.Width() * target.Height());
}

}  // namespace

BENCHMARK(BM_Lightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Saturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlur3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothStretch)->Args({1280, 960})->Args({320, 240})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
