// Per-frame cost of the QEL codec: decoding a request, encoding a reply, and building the
// fuelling record text that the A and R replies carry.
#include "qel/uQelClass.h"
#include "qel/uQelClass_records.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <benchmark/benchmark.h>

#include "../tests/qel/QelFixtures.h"

namespace {

// The tests' sample record, with a duration so the long form is measured.
qel::TAbastecimento SampleFuelling()
{
    qel::TAbastecimento a = qeltest::SampleFuelling();
    a.Duration = 90.0 / 86400;
    return a;
}

void BM_FrameDecode(benchmark::State& state)
{
    qel::TQelPak reply;
    reply.Address = 1;
    reply.Command = "a";
    reply.Payload = SampleFuelling().Encode();
    const std::string text = reply.Encode();
    qel::TQelPak pak;
    for (auto _ : state) {
        pak.Decode(text);
        benchmark::DoNotOptimize(pak.Status);
    }
    state.SetLabel(std::to_string(text.size()) + "-character frame");
}
BENCHMARK(BM_FrameDecode);

void BM_FrameDecodeShortRequest(benchmark::State& state)
{
    const std::string text = "{102S0565}";
    qel::TQelPak pak;
    for (auto _ : state) {
        pak.Decode(text);
        benchmark::DoNotOptimize(pak.Status);
    }
}
BENCHMARK(BM_FrameDecodeShortRequest);

void BM_FrameEncode(benchmark::State& state)
{
    qel::TQelPak pak;
    pak.Address = 1;
    pak.Command = "a";
    pak.Payload = SampleFuelling().Encode();
    for (auto _ : state) benchmark::DoNotOptimize(pak.Encode());
}
BENCHMARK(BM_FrameEncode);

// A request read and its reply written, as the road does for every frame; the texts reuse their
// storage as the road's buffers do.
void BM_FrameDecodeAndEncode(benchmark::State& state)
{
    qel::TQelPak reply;
    reply.Address = 1;
    reply.Command = "a";
    reply.Payload = SampleFuelling().Encode();
    const std::string text = reply.Encode();
    qel::TQelPak pak;
    std::string out;
    for (auto _ : state) {
        pak.Decode(text);
        pak.EncodeTo(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::to_string(text.size()) + "-character frame");
}
BENCHMARK(BM_FrameDecodeAndEncode);

void BM_FuellingRecordEncode(benchmark::State& state)
{
    platform::ScopedFormatSettings fs(platform::TFormatSettings::Comma());
    const qel::TAbastecimento a = SampleFuelling();
    for (auto _ : state) benchmark::DoNotOptimize(a.Encode());
}
BENCHMARK(BM_FuellingRecordEncode);

}  // namespace

BENCHMARK_MAIN();
