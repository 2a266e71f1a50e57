// The whole request path on any bytes a host may send: frames assembled from the stream, each
// decoded, answered by its command's handler over one forecourt (its state carried from frame to
// frame, a pump flowing between them), and the reply encoded. A handler may refuse a field that is
// not a number or a date (EConvertError); any other failure, or a reply that does not decode back to
// what was answered, is a fault.
#include "app/Commands.h"
#include "app/Forecourt.h"

#include "platform/SysUtils.h"
#include "qel/uQELConf.h"
#include "qel/uQelClass.h"
#include "qel/uQelClass_Assembler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A forecourt as a host meets it: pumps in mode A, one nozzle lifted and flowing, one unread fuelling.
void SetUp(app::TForecourt& forecourt)
{
    for (app::TPump& pump : forecourt.Bombas) pump.SetModo("A");
    app::TPump& flowing = *forecourt.Pump(3);
    flowing.SetPrc(5.499);
    flowing.SetNozzle(true);
    flowing.SetFlowing(true);
    qel::TAbastecimento& slot = *forecourt.Abastecimento(1);
    slot.Status = 'o';
    slot.State = 'a';
    slot.Number = 1;
    slot.Nozzle = 1;
}

void Answer(app::TForecourt& forecourt, const std::string& text, app::TRoad road)
{
    qel::TQelPak request;
    request.Decode(text);
    if (request.Status != qel::FrameValid) return;  // no reply, as on the link
    app::TCommandReply reply;
    try {
        reply = app::AnswerRequest(forecourt, request, road);
    } catch (const platform::EConvertError&) {
        return;  // the request gets no reply
    }
    const std::string out = reply.Frame.Encode();
    qel::TQelPak again;
    again.Decode(out);
    if (again.Status != qel::FrameValid || again.Address != reply.Frame.Address ||
        again.Command != reply.Frame.Command || again.Payload != reply.Frame.Payload) {
        std::fprintf(stderr, "reply %s to %s does not decode back\n", out.c_str(), text.c_str());
        std::abort();
    }
    for (app::TPump& pump : forecourt.Bombas) pump.FuelTimerTick();
    forecourt.MoveFinishedFuellings([](int) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const platform::ScopedFormatSettings dot(platform::TFormatSettings::Dot());
    qel::TQelConfig config;
    app::TForecourt forecourt(config);
    SetUp(forecourt);
    // The serial road when the stream starts with "S", so that both roads' handlers are reached.
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    app::TRoad road = app::TRoad::Tcp;
    if (!bytes.empty() && bytes.front() == 'S') {
        road = app::TRoad::Serial;
        bytes.remove_prefix(1);
    }
    qel::TFrameAssembler assembler(1000);
    assembler.OnFrame = [&](std::string frame) { Answer(forecourt, frame, road); };
    assembler.Feed(bytes, 0);
    return 0;
}
