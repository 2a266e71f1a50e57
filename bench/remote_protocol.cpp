// The remote client's per-request work without the network: escaping a block, framing a stream
// and the client dataset's bytes.
#include "framework/DAOSTCPIP.h"
#include "platform/db/MemDS.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EscapeUnescape(benchmark::State& state)
{
    std::string text;
    // With Arg(1000) the text is a thousand lines, each ending in CR LF and carrying a percent
    // sign.
    for (int i = 0; i < state.range(0); ++i) text += "NOME=Linha " + std::to_string(i) + " 50% \r\n";
    for (auto _ : state) benchmark::DoNotOptimize(framework::UnescapeLine(framework::EscapeLine(text)));
    // Bytes are counted from the unescaped input, not from the escaped form.
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_EscapeUnescape)->Arg(10)->Arg(1000);

void BM_StreamRoundTrip(benchmark::State& state)
{
    QByteArray data;
    // Elements are appended until the size reaches the argument, so the data can overshoot it by
    // up to one element.
    for (int i = 0; data.size() < state.range(0); ++i) data += "<f" + QByteArray::number(i) + " name=\"NOME\" value=\"x\"/>";
    for (auto _ : state)
        benchmark::DoNotOptimize(framework::InflateStream(framework::DeflateStream(data), 64 << 20));
    // The rate is measured on the uncompressed data.
    state.SetBytesProcessed(state.iterations() * data.size());
}
// The arguments are 4 KiB and 1 MiB.
BENCHMARK(BM_StreamRoundTrip)->Arg(4 << 10)->Arg(1 << 20);

void BM_ClientDataSetRoundTrip(benchmark::State& state)
{
    platform::TClientDataSet ds;
    ds.FieldDefs().Add("ID", platform::ftInteger);
    ds.FieldDefs().Add("NOME", platform::ftString, 40);
    ds.FieldDefs().Add("SALDO", platform::ftFloat);
    ds.CreateDataSet();
    for (int i = 0; i < state.range(0); ++i) ds.AppendRecord({i, QString("Nome %1").arg(i), i * 1.5});
    for (auto _ : state) benchmark::DoNotOptimize(framework::ReadClientDataSet(framework::WriteClientDataSet(ds)));
    // Items are rows, so the rate is rows per second through a write and a read.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClientDataSetRoundTrip)->Arg(1000);

// A dataset of many fields and no rows, as a peer may send it: the cost must grow with the fields,
// not with their square.
void BM_ClientDataSetManyFields(benchmark::State& state)
{
    platform::TMemoryStream s;
    s.WriteBuffer("DSC1", 4);
    // The field count comes first and matches the loop below, so the reader finds exactly that
    // many field entries.
    s.WriteValue<std::int32_t>(std::int32_t(state.range(0)));
    for (int i = 0; i < state.range(0); ++i) {
        const QByteArray name = "CAMPO" + QByteArray::number(i);
        s.WriteValue<std::int32_t>(std::int32_t(name.size()));
        s.WriteBuffer(name.constData(), name.size());
        s.WriteValue<std::int32_t>(platform::ftInteger);
        s.WriteValue<std::int32_t>(0);
        s.WriteValue<std::uint8_t>(0);
    }
    s.WriteValue<std::int32_t>(0);
    // The bytes are built once, outside the timed loop, so only ReadClientDataSet is measured.
    const QByteArray data = s.Data();
    for (auto _ : state) benchmark::DoNotOptimize(framework::ReadClientDataSet(data));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// With 1000 and 50000 fields, items per second stay about equal if the cost is linear, and drop
// about fiftyfold if it grows with the square.
BENCHMARK(BM_ClientDataSetManyFields)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
