// One request of each letter through the whole path: the frame read, the handler run on the
// forecourt, the reply written. Printed per letter.
#include "app/Commands.h"
#include "app/Forecourt.h"

#include "platform/SysUtils.h"
#include "qel/uQELConf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct TTypicalRequest {
    char Letter;
    const char* Payload;
};

// What a host typically sends with each letter.
constexpr TTypicalRequest kRequests[] = {
    {'A', ""},         {'B', "05"},       {'C', "112A32A01020304B05060708"},
    {'D', "03"},       {'E', "02"},       {'F', "051.2500000"},
    {'G', "05"},       {'H', "010126080000"}, {'I', ""},
    {'J', ""},         {'L', "05001234"}, {'M', "Posto 1"},
    {'N', "0112"},     {'P', "050550"},   {'R', "0042"},
    {'S', "05"},       {'T', ""},         {'U', "11"},
    {'V', "05001000"}, {'W', ""},         {'X', "0001"},
    {'Y', "30"},       {'Z', "05I12345678"},
};

void BM_Request(benchmark::State& state, TTypicalRequest request)
{
    platform::ScopedFormatSettings dot(platform::TFormatSettings::Dot());
    qel::TQelConfig config;
    app::TForecourt forecourt(config);
    for (app::TPump& pump : forecourt.Bombas) pump.SetModo("A");
    // One unread fuelling, so that A and X find something.
    qel::TAbastecimento& slot = *forecourt.Abastecimento(1);
    slot.Status = 'o';
    slot.State = 'a';
    slot.Number = 1;
    slot.Nozzle = 1;

    qel::TQelPak frame;
    frame.Address = 1;
    frame.Command = std::string(1, request.Letter);
    frame.Payload = request.Payload;
    const std::string text = frame.Encode();
    qel::TQelPak parsed;
    std::string out;
    for (auto _ : state) {
        parsed.Decode(text);
        const app::TCommandReply reply = app::AnswerRequest(forecourt, parsed, app::TRoad::Tcp);
        reply.Frame.EncodeTo(out);
        benchmark::DoNotOptimize(out.data());
        slot.State = 'a';  // X acknowledged it: unread again for the next round
    }
}

int RegisterAll()
{
    for (const TTypicalRequest& r : kRequests)
        benchmark::RegisterBenchmark((std::string("BM_Request/") + r.Letter).c_str(), BM_Request, r);
    return 0;
}
const int kRegistered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
