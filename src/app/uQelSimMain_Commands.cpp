// The command handlers of the simulator window: each reads the request in Sim->Request and writes
// the reply payload into ReplyPak. A number field that is not a number raises EConvertError, which
// ends the request without a reply.
#include "app/uBombaClass.h"
#include "app/uQelSimMain.h"

#include "qel/QelFields.h"
#include "qel/ZimCurrencyEdit.h"
#include "qel/ZimTextUtils.h"
#include "qel/uQELConf.h"
#include "qel/uQelSim.h"
#include "widgets/fcdbimager.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <QLabel>

#include <map>

namespace app {

namespace {

using qel::Copy;
using qel::ZeroPadNumber;

// The channel configuration has slots 1..6 with canals 1..4; a request naming anything else is
// refused rather than left to fail inside the configuration.
bool InConfig(int slot, int canal) { return slot >= 1 && slot <= 6 && canal >= 1 && canal <= 4; }

// Pump numbers, counts and levels in the replies.
std::string Digits(int width, long double value) { return ZeroPadNumber(width, 0, value); }

}  // namespace

void TFormQelSimMain::RunHandler(char letter)
{
    // J and K have handlers on the TCP road that change nothing, so every road answers them, as
    // any letter without a handler, with the previous payload.
    using THandler = void (TFormQelSimMain::*)();
    static const std::map<char, THandler> handlers = {
        {'A', &TFormQelSimMain::HandleA}, {'B', &TFormQelSimMain::HandleB}, {'C', &TFormQelSimMain::HandleC},
        {'D', &TFormQelSimMain::HandleD}, {'E', &TFormQelSimMain::HandleE}, {'F', &TFormQelSimMain::HandleF},
        {'G', &TFormQelSimMain::HandleG}, {'H', &TFormQelSimMain::HandleH}, {'I', &TFormQelSimMain::HandleI},
        {'L', &TFormQelSimMain::HandleL}, {'M', &TFormQelSimMain::HandleM}, {'N', &TFormQelSimMain::HandleN},
        {'P', &TFormQelSimMain::HandleP}, {'R', &TFormQelSimMain::HandleR}, {'S', &TFormQelSimMain::HandleS},
        {'T', &TFormQelSimMain::HandleT}, {'U', &TFormQelSimMain::HandleU}, {'V', &TFormQelSimMain::HandleV},
        {'W', &TFormQelSimMain::HandleW}, {'X', &TFormQelSimMain::HandleX}, {'Y', &TFormQelSimMain::HandleY},
        {'Z', &TFormQelSimMain::HandleZ},
    };
    const auto handler = handlers.find(letter);
    if (handler != handlers.end()) (this->*handler->second)();
}

const std::string& TFormQelSimMain::RequestPayload() const { return Sim->Request->Payload; }

int TFormQelSimMain::RequestedPump() const { return platform::StrToInt(Copy(RequestPayload(), 1, 2)); }

void TFormQelSimMain::Reply(const std::string& payload) { ReplyPak->Payload = payload; }

// A: the first unread fuelling in slot order.
void TFormQelSimMain::HandleA()
{
    for (const qel::TAbastecimento& slot : Abastecimentos) {
        if (slot.State == 'a') return Reply(slot.Encode());
    }
    Reply("e");
}

// B: block a pump.
void TFormQelSimMain::HandleB()
{
    TSimBomba* pump = Bomba(RequestedPump());
    if (!pump) return Reply("e");
    pump->Block();
    Reply("o");
}

// C: write one canal line of the channel configuration, then bring the pumps in line with it.
void TFormQelSimMain::HandleC()
{
    const std::string& p = RequestPayload();
    const int slot = platform::StrToIntDef(Copy(p, 1, 1), -1);
    const int canal = platform::StrToIntDef(Copy(p, 2, 1), -1);
    if (slot >= 0 && canal >= 0 && !InConfig(slot, canal)) return Reply("e");
    try {
        Sim->Config->ApplyCanalLine("o" + p);
    } catch (const std::exception&) {
        return Reply("e");
    }
    CopyConfigToPumps();
    Reply("o");
}

void TFormQelSimMain::CopyConfigToPumps()
{
    // Every pump named anywhere is updated; a pump named twice keeps its last occurrence.
    for (qel::TSlot& slot : Sim->Config->Slots)
        for (qel::TCanal& canal : slot.Canais)
            for (qel::TLado& lado : canal.Lados)
                for (qel::TBico& bico : lado.Bicos) {
                    TSimBomba* pump = Bomba(bico.PumpNumber);
                    if (!pump) continue;
                    pump->SetModo(std::string(1, lado.Mode));
                    pump->SetVirgPu(canal.PriceDecimals);
                    pump->SetVirgLt(canal.LitreDecimals);
                }
}

// D: the pump's display.
void TFormQelSimMain::HandleD()
{
    const int number = RequestedPump();
    const TSimBomba* pump = Bomba(number);
    if (!pump) return Reply("e");
    qel::TDisplay display;
    display.Nozzle = number;
    display.LitreDecimals = pump->VirgLt();
    display.Litres = pump->Lts();
    display.Amount = pump->Vlr();
    Reply(display.Encode());
}

// E: the pump's totalizers and price; the record's reader never raises.
void TFormQelSimMain::HandleE()
{
    qel::TEncerrante totals;
    totals.Decode(*Sim->Request);
    const TSimBomba* pump = Bomba(totals.Nozzle);
    if (!pump) return Reply("e");
    totals.LitresTotal = pump->LitreTotalEdit->Value();
    totals.AmountTotal = pump->AmountTotalEdit->Value();
    totals.Price = pump->Prc();
    totals.PriceDecimals = pump->VirgPu();
    Reply(totals.Encode());
}

// F: the pump's factor, read in the locale's notation or else with "." taken for the separator.
void TFormQelSimMain::HandleF()
{
    TSimBomba* pump = Bomba(RequestedPump());
    if (!pump) return Reply("e");
    const std::string text = Copy(RequestPayload(), 3, 11);
    long double factor = 0;
    if (!platform::TryStrToFloat(text, factor) &&
        !platform::TryStrToFloat(platform::StringReplaceAll(text, ".", ","), factor))
        factor = 0;
    pump->SetFator(factor);
    Reply("o");
}

// G: the pump's factor, without the leading "o".
void TFormQelSimMain::HandleG()
{
    const int number = RequestedPump();
    const TSimBomba* pump = Bomba(number);
    if (!pump) return Reply("e");
    qel::TFator factor;
    factor.Nozzle = number;
    factor.Factor = pump->Fator();
    Reply(factor.Encode());
}

// H: set the simulated clock; an invalid date or time raises.
void TFormQelSimMain::HandleH()
{
    qel::TQelPak frame = *Sim->Request;
    frame.Payload = "o" + frame.Payload;
    qel::TRelogio clock;
    clock.Decode(frame);
    ClockOffset = clock.DateTime - platform::Now();
    Reply("o");
}

void TFormQelSimMain::HandleI()
{
    ReplyPak->Address = 1;
    Reply("o");
}

// L: litre preset, in hundredths.
void TFormQelSimMain::HandleL()
{
    TSimBomba* pump = Bomba(RequestedPump());
    if (!pump) return Reply("e");
    pump->SetPresetLitro(platform::StrToInt(Copy(RequestPayload(), 3, 6)) / 100.0L);
    Reply("o");
}

// M: show the payload.
void TFormQelSimMain::HandleM()
{
    LabelDadosQEL->setText(QString::fromLatin1(RequestPayload()));
    Reply("o");
}

// N: the unread count, then the status letter of each pump from FF to TT.
void TFormQelSimMain::HandleN()
{
    const std::string& p = RequestPayload();
    const int from = platform::StrToIntDef(Copy(p, 1, 2), 1);
    const int to = std::max(from, platform::StrToIntDef(Copy(p, 3, 2), 1));
    std::string reply = Digits(4, UnreadCount());
    for (int number = from; number <= to; ++number) {
        const TSimBomba* pump = Bomba(number);
        reply += Digits(2, number) + (pump ? pump->Status() : "e");
    }
    Reply(reply);
}

// P: the price, as an integer scaled by the pump's price decimals.
void TFormQelSimMain::HandleP()
{
    TSimBomba* pump = Bomba(RequestedPump());
    if (!pump) return Reply("e");
    pump->SetPrc(platform::StrToInt(Copy(RequestPayload(), 3, 4)) / qel::PowerOfTen(pump->VirgPu()));
    Reply("o");
}

// R: a slot's record, whatever its state.
void TFormQelSimMain::HandleR()
{
    const int number = platform::StrToInt(Copy(RequestPayload(), 1, 4));
    qel::TAbastecimento* slot = Abastecimento(number);
    if (!slot) return Reply("e");
    slot->SlotIndex = number;
    slot->Status = 'o';
    Reply(slot->Encode());
}

// S: the unread count, the nozzle's status letter and the firmware version.
void TFormQelSimMain::HandleS()
{
    qel::TStatusBico status;
    status.Decode(*Sim->Request);
    const TSimBomba* pump = Bomba(status.Nozzle);
    status.PendingCount = UnreadCount();
    status.State = pump ? pump->Status().front() : 'e';
    status.Version = FirmwareVersion();
    Reply(status.Encode());
}

// T: the simulated clock.
void TFormQelSimMain::HandleT()
{
    qel::TRelogio clock;
    clock.DateTime = SimulatedClock();
    Reply("o" + clock.Encode());
}

// U: one canal line of the channel configuration.
void TFormQelSimMain::HandleU()
{
    const std::string& p = RequestPayload();
    const int slot = platform::StrToInt(Copy(p, 1, 1));
    const int canal = platform::StrToInt(Copy(p, 2, 2));
    if (!InConfig(slot, canal)) return Reply("e");
    Reply("o" + Sim->Config->CanalLine(slot, canal));
}

// V: value preset, in hundredths.
void TFormQelSimMain::HandleV()
{
    TSimBomba* pump = Bomba(RequestedPump());
    if (!pump) return Reply("e");
    pump->SetPresetValor(platform::StrToInt(Copy(RequestPayload(), 3, 6)) / 100.0L);
    Reply("o");
}

void TFormQelSimMain::HandleW() { Reply("o120110100090080070050"); }

// X: acknowledge the first unread fuelling with that number.
void TFormQelSimMain::HandleX()
{
    const int number = platform::StrToInt(Copy(RequestPayload(), 1, 4));
    for (qel::TAbastecimento& slot : Abastecimentos) {
        if (slot.State == 'a' && slot.Number == number) {
            slot.State = 'A';
            return Reply(Digits(4, number));
        }
    }
    Reply("0000");
}

// Y: the header's lightness level; the reply carries the level in force before.
void TFormQelSimMain::HandleY()
{
    const int previous = LightnessLevel;
    const int level = platform::StrToIntDef(Copy(RequestPayload(), 1, 2), -1);
    if (level < 0) return Reply("e" + Digits(2, previous));
    LightnessLevel = level;
    fcImager1->BitmapOptions().SetLightness(2 * level);
    Reply("o" + Digits(2, previous));
}

// Z: authorize the pump, with an identification after "I", or block it after "B"; any other
// third character leaves the previous payload.
void TFormQelSimMain::HandleZ()
{
    TSimBomba* pump = Bomba(RequestedPump());
    if (!pump) return Reply("e");
    const std::string& p = RequestPayload();
    const char option = p.size() > 2 ? p[2] : ' ';
    if (p.size() < 3 || option == 'L' || option == 'I') {
        pump->SetLiberada(true);
        pump->SetIdentificador(option == 'I' ? Copy(p, 4, 8) : "");
        Reply("o");
    } else if (option == 'B') {
        pump->Block();
        Reply("o");
    }
}

}  // namespace app
