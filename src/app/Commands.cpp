// The command handlers: each reads the request and the forecourt and writes the reply payload (and
// for I the address). A number field that is not a number raises EConvertError, which ends the
// request without a reply.
#include "app/Commands.h"

#include "qel/QelFields.h"
#include "qel/ZimTextUtils.h"
#include "qel/uQELConf.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace app {

namespace {

using qel::Copy;
using qel::ZeroPadNumber;

// What a handler works on: the request, the forecourt and the reply being built.
struct TContext {
    TForecourt& F;
    const qel::TQelPak& Request;
    qel::TQelPak& Reply;

    const std::string& Payload() const { return Request.Payload; }
    void Answer(const std::string& payload) const { Reply.Payload = payload; }
    // The request's pump number (payload characters 1-2); raises EConvertError when not a number.
    TPump* RequestedPump() const { return F.Pump(platform::StrToInt(Copy(Payload(), 1, 2))); }
};

// The channel configuration has slots 1..6 with canals 1..4; a request naming anything else is
// refused rather than left to fail inside the configuration.
bool InConfig(int slot, int canal) { return slot >= 1 && slot <= 6 && canal >= 1 && canal <= 4; }

// Pump numbers, counts and levels in the replies.
std::string Digits(int width, long double value) { return ZeroPadNumber(width, 0, value); }

// A decimal the pumps can hold: a text that reads as infinity is no number.
bool TryStrToFiniteFloat(const std::string& text, long double& value)
{
    long double v = 0;
    if (!platform::TryStrToFloat(text, v) || !(std::fabs(v) <= DBL_MAX)) return false;
    value = v;
    return true;
}

// A: the first unread fuelling in slot order.
void HandleA(const TContext& c)
{
    for (const qel::TAbastecimento& slot : c.F.Abastecimentos) {
        if (slot.State == 'a') return c.Answer(slot.Encode());
    }
    c.Answer("e");
}

// B: block a pump.
void HandleB(const TContext& c)
{
    TPump* pump = c.RequestedPump();
    if (!pump) return c.Answer("e");
    pump->Block();
    c.Answer("o");
}

void CopyConfigToPumps(TForecourt& f)
{
    // Every pump named anywhere is updated; a pump named twice keeps its last occurrence.
    for (qel::TSlot& slot : f.Config.Slots)
        for (qel::TCanal& canal : slot.Canais)
            for (qel::TLado& lado : canal.Lados)
                for (qel::TBico& bico : lado.Bicos) {
                    TPump* pump = f.Pump(bico.PumpNumber);
                    if (!pump) continue;
                    pump->SetModo(std::string(1, lado.Mode));
                    pump->SetVirgPu(canal.PriceDecimals);
                    pump->SetVirgLt(canal.LitreDecimals);
                }
}

// C: write one canal line of the channel configuration, then bring the pumps in line with it.
void HandleC(const TContext& c)
{
    const std::string& p = c.Payload();
    const int slot = platform::StrToIntDef(Copy(p, 1, 1), -1);
    const int canal = platform::StrToIntDef(Copy(p, 2, 1), -1);
    if (slot >= 0 && canal >= 0 && !InConfig(slot, canal)) return c.Answer("e");
    try {
        c.F.Config.ApplyCanalLine("o" + p);
    } catch (const std::exception&) {
        // A line the configuration refuses is answered "e" and changes no pump.
        return c.Answer("e");
    }
    CopyConfigToPumps(c.F);
    c.Answer("o");
}

// D: the pump's display.
void HandleD(const TContext& c)
{
    const int number = platform::StrToInt(Copy(c.Payload(), 1, 2));
    const TPump* pump = c.F.Pump(number);
    if (!pump) return c.Answer("e");
    qel::TDisplay display;
    display.Nozzle = number;
    display.LitreDecimals = pump->VirgLt();
    display.Litres = pump->Lts();
    display.Amount = pump->Vlr();
    c.Answer(display.Encode());
}

// E: the pump's totalizers and price; the record's reader never raises.
void HandleE(const TContext& c)
{
    qel::TEncerrante totals;
    totals.Decode(c.Request);
    const TPump* pump = c.F.Pump(totals.Nozzle);
    if (!pump) return c.Answer("e");
    totals.LitresTotal = pump->LitreTotal();
    totals.AmountTotal = pump->AmountTotal();
    totals.Price = pump->Prc();
    totals.PriceDecimals = pump->VirgPu();
    c.Answer(totals.Encode());
}

// F: the pump's factor, read in the locale's notation or else with "." taken for the separator.
void HandleF(const TContext& c)
{
    TPump* pump = c.RequestedPump();
    if (!pump) return c.Answer("e");
    const std::string text = Copy(c.Payload(), 3, 11);
    long double factor = 0;
    if (!TryStrToFiniteFloat(text, factor) &&
        !TryStrToFiniteFloat(platform::StringReplaceAll(text, ".", ","), factor))
        factor = 0;
    pump->SetFator(factor);
    c.Answer("o");
}

// G: the pump's factor, without the leading "o".
void HandleG(const TContext& c)
{
    const int number = platform::StrToInt(Copy(c.Payload(), 1, 2));
    const TPump* pump = c.F.Pump(number);
    if (!pump) return c.Answer("e");
    qel::TFator factor;
    factor.Nozzle = number;
    factor.Factor = pump->Fator();
    c.Answer(factor.Encode());
}

// H: set the simulated clock; an invalid date or time raises.
void HandleH(const TContext& c)
{
    qel::TQelPak frame = c.Request;
    frame.Payload = "o" + frame.Payload;
    qel::TRelogio clock;
    clock.Decode(frame);
    c.F.ClockOffset = clock.DateTime - platform::Now();
    c.Answer("o");
}

void HandleI(const TContext& c)
{
    c.Reply.Address = 1;
    c.Answer("o");
}

// L and V: litre and value presets, in hundredths.
void HandleL(const TContext& c)
{
    TPump* pump = c.RequestedPump();
    if (!pump) return c.Answer("e");
    pump->SetPresetLitro(platform::StrToInt(Copy(c.Payload(), 3, 6)) / 100.0L);
    c.Answer("o");
}

void HandleV(const TContext& c)
{
    TPump* pump = c.RequestedPump();
    if (!pump) return c.Answer("e");
    pump->SetPresetValor(platform::StrToInt(Copy(c.Payload(), 3, 6)) / 100.0L);
    c.Answer("o");
}

// M: show the payload.
void HandleM(const TContext& c)
{
    c.F.SetDisplayText(c.Payload());
    c.Answer("o");
}

// N: the unread count, then the status letter of each pump from FF to TT.
void HandleN(const TContext& c)
{
    const std::string& p = c.Payload();
    const int from = platform::StrToIntDef(Copy(p, 1, 2), 1);
    const int to = std::max(from, platform::StrToIntDef(Copy(p, 3, 2), 1));
    std::string reply = Digits(4, c.F.UnreadCount());
    // A range wider than one frame can carry is answered as far as it fits: a longer payload
    // would need a third length digit, and no host could read the reply.
    for (int number = from; number <= to && reply.size() + 3 <= qel::TQelPak::MaxPayload; ++number) {
        const TPump* pump = c.F.Pump(number);
        reply += Digits(2, number);
        reply += pump ? pump->Status() : 'e';
    }
    c.Answer(reply);
}

// P: the price, as an integer scaled by the pump's price decimals.
void HandleP(const TContext& c)
{
    TPump* pump = c.RequestedPump();
    if (!pump) return c.Answer("e");
    pump->SetPrc(platform::StrToInt(Copy(c.Payload(), 3, 4)) / qel::PowerOfTen(pump->VirgPu()));
    c.Answer("o");
}

// R: a slot's record, whatever its state.
void HandleR(const TContext& c)
{
    const int number = platform::StrToInt(Copy(c.Payload(), 1, 4));
    qel::TAbastecimento* slot = c.F.Abastecimento(number);
    if (!slot) return c.Answer("e");
    slot->SlotIndex = number;
    slot->Status = 'o';
    c.Answer(slot->Encode());
}

// S: the unread count, the nozzle's status letter and the firmware version.
void HandleS(const TContext& c)
{
    qel::TStatusBico status;
    status.Decode(c.Request);
    const TPump* pump = c.F.Pump(status.Nozzle);
    status.PendingCount = c.F.UnreadCount();
    status.State = pump ? pump->Status() : 'e';
    status.Version = FirmwareVersion();
    c.Answer(status.Encode());
}

// T: the simulated clock.
void HandleT(const TContext& c)
{
    qel::TRelogio clock;
    clock.DateTime = c.F.SimulatedClock();
    c.Answer("o" + clock.Encode());
}

// U: one canal line of the channel configuration.
void HandleU(const TContext& c)
{
    const std::string& p = c.Payload();
    const int slot = platform::StrToInt(Copy(p, 1, 1));
    const int canal = platform::StrToInt(Copy(p, 2, 2));
    if (!InConfig(slot, canal)) return c.Answer("e");
    c.Answer("o" + c.F.Config.CanalLine(slot, canal));
}

void HandleW(const TContext& c) { c.Answer("o120110100090080070050"); }

// X: acknowledge the first unread fuelling with that number.
void HandleX(const TContext& c)
{
    const int number = platform::StrToInt(Copy(c.Payload(), 1, 4));
    for (qel::TAbastecimento& slot : c.F.Abastecimentos) {
        if (slot.State == 'a' && slot.Number == number) {
            slot.State = 'A';
            return c.Answer(Digits(4, number));
        }
    }
    c.Answer("0000");
}

// Y: the header's lightness level; the reply carries the level in force before.
void HandleY(const TContext& c)
{
    const int previous = c.F.LightnessLevel();
    const int level = platform::StrToIntDef(Copy(c.Payload(), 1, 2), -1);
    if (level < 0) return c.Answer("e" + Digits(2, previous));
    c.F.SetLightnessLevel(level);
    c.Answer("o" + Digits(2, previous));
}

// Z: authorize the pump, with an identification after "I", or block it after "B"; any other
// third character leaves the previous payload.
void HandleZ(const TContext& c)
{
    TPump* pump = c.RequestedPump();
    if (!pump) return c.Answer("e");
    const std::string& p = c.Payload();
    const char option = p.size() > 2 ? p[2] : ' ';
    if (p.size() < 3 || option == 'L' || option == 'I') {
        pump->SetLiberada(true);
        pump->SetIdentificador(option == 'I' ? Copy(p, 4, 8) : "");
        c.Answer("o");
    } else if (option == 'B') {
        pump->Block();
        c.Answer("o");
    }
}

using THandler = void (*)(const TContext&);

// J and K have handlers on the TCP road that change nothing, so every road answers them, as any
// letter without a handler, with the previous payload.
THandler HandlerOf(char letter)
{
    static const THandler handlers[26] = {
        HandleA, HandleB, HandleC, HandleD, HandleE, HandleF, HandleG, HandleH, HandleI, nullptr, nullptr, HandleL, HandleM,
        HandleN, nullptr, HandleP, nullptr, HandleR, HandleS, HandleT, HandleU, HandleV, HandleW, HandleX, HandleY, HandleZ,
    };
    return letter >= 'A' && letter <= 'Z' ? handlers[letter - 'A'] : nullptr;
}

}  // namespace

std::string FirmwareVersion() { return "v3.1608.001"; }

int ReplyWait(char letter, TRoad road)
{
    // The display, totalizer, price and record commands take longer on the controller, M is
    // answered almost at once, everything else after the common wait.
    const bool slowCommand = letter == 'D' || letter == 'E' || letter == 'P' || letter == 'R';
    const int extra = slowCommand ? (road == TRoad::Serial ? 100 : 25 * 20) : 0;
    return extra + (letter == 'M' ? 10 : 150);
}

TCommandReply AnswerRequest(TForecourt& forecourt, const qel::TQelPak& request, TRoad road)
{
    TCommandReply result;
    qel::TQelPak& reply = result.Frame;
    reply.Payload = forecourt.ReplyPayload;
    const char letter = request.Command.empty() ? ' ' : request.Command[0];
    if (const THandler handler = HandlerOf(letter)) handler(TContext{forecourt, request, reply});
    forecourt.ReplyPayload = reply.Payload;
    reply.Address = road == TRoad::Serial || request.Address == 0 ? 1 : request.Address;
    reply.Command = platform::LowerCase(request.Command);
    result.WaitMs = ReplyWait(letter, road);
    return result;
}

}  // namespace app
