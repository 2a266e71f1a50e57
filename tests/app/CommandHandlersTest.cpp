// The command handlers over TCP, end to end: a host connected to the window's server on a free
// loopback port sends request frames and reads the replies.
#include "SimFixture.h"

#include "app/uBombaClass.h"

#include "platform/DateUtils.h"
#include "widgets/ZimCurrencyEdit.h"
#include "qel/ZimTextUtils.h"
#include "qel/uQELConf.h"
#include "qel/uQelSim.h"
#include "widgets/fcdbimager.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gmock/gmock.h>

#include <functional>

namespace {

using app::TFormQelSimMain;
using apptest::HostClient;
using apptest::RequestFrame;
using testsupport::WaitUntil;

class CommandTest : public apptest::SimWindowTest {
protected:
    void SetUp() override
    {
        Open();
        host = std::make_unique<HostClient>(port);
        ASSERT_TRUE(host->Connected());
    }

    std::string Ask(char letter, const std::string& payload = "") { return host->AskPayload(letter, payload); }
    // The request gets no reply: the next request's reply is the first one to come.
    void ExpectNoReplyTo(const std::string& frame)
    {
        host->Send(frame);
        const qel::TQelPak next = host->Ask('W');
        EXPECT_EQ(next.Command, "w") << "a reply came for " << frame;
    }
    // An unread fuelling in a slot, as the response timer leaves it.
    qel::TAbastecimento& Unread(int slot, int number)
    {
        qel::TAbastecimento& s = *W().Forecourt->Abastecimento(slot);
        s.Status = 'o';
        s.SlotIndex = slot;
        s.State = 'a';
        s.Number = number;
        s.Nozzle = 1;
        return s;
    }

    std::unique_ptr<HostClient> host;
};

// ---- one request, one reply ----------------------------------------------------------------

struct ReplyCase {
    const char* name;
    char letter;
    std::string payload;
    std::function<void(TFormQelSimMain&)> setup;
    std::string reply;
    std::function<void(TFormQelSimMain&)> check;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class Replies : public CommandTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(Replies, AnswerWithThePayloadAndChangeWhatTheCommandNames)
{
    const ReplyCase& c = GetParam();
    if (c.setup) c.setup(W());
    const qel::TQelPak reply = host->Ask(c.letter, c.payload);
    ASSERT_EQ(reply.Status, qel::FrameValid);
    EXPECT_EQ(reply.Command, std::string(1, static_cast<char>(std::tolower(c.letter))));
    EXPECT_EQ(reply.Payload, c.reply);
    if (c.check) c.check(W());
    EXPECT_TRUE(errors.empty());
}

app::TSimBomba& P(TFormQelSimMain& w, int n) { return *w.Bomba(n); }
const std::string kDefaultCanal = "0x33A00000000A00000000";
const std::string kVersion = "v3.1608.001";

const ReplyCase kReplies[] = {
    {"BlockPump", 'B', "05", nullptr, "o", [](auto& w) { EXPECT_FALSE(P(w, 5).Liberada()); }},
    {"BlockPumpOutsideRange", 'B', "13", nullptr, "e", nullptr},
    {"DisplayOfPump3", 'D', "03",
     [](auto& w) {
         P(w, 3).SetVirgLt(3);
         P(w, 3).SetLts(12.345L);
         P(w, 3).SetVlr(61.73L);
     },
     "o03300012345" "00006173", nullptr},
    {"DisplayOfPump0", 'D', "00", nullptr, "e", nullptr},
    {"Totalizers", 'E', "02",
     [](auto& w) {
         P(w, 2).Model().RestoreTotals(1234.5, 6789.01, 0);
         P(w, 2).SetPrc(4.999L);
     },
     "o02" "00123450" "00678901" "4999" "3", nullptr},
    {"TotalizersAskedInReplyForm", 'E', "o07", nullptr, "o07" "00000000" "00000000" "0000" "3", nullptr},
    {"TotalizersOfNoNumber", 'E', "xx", nullptr, "e", nullptr},
    {"FactorWithDot", 'F', "0512.5", nullptr, "o", [](auto& w) { EXPECT_EQ(P(w, 5).Fator(), 12.5L); }},
    {"FactorNotANumberIsZero", 'F', "05abc", [](auto& w) { P(w, 5).SetFator(3); }, "o",
     [](auto& w) { EXPECT_EQ(P(w, 5).Fator(), 0); }},
    {"FactorOfPump13", 'F', "1312.5", nullptr, "e", nullptr},
    {"ReadFactor", 'G', "05", [](auto& w) { P(w, 5).SetFator(1.25L); }, "05001.2500000", nullptr},
    {"ReadFactorOfPump0", 'G', "00", nullptr, "e", nullptr},
    {"Identify", 'I', "", nullptr, "o", nullptr},
    {"LitrePreset", 'L', "05001234", nullptr, "o", [](auto& w) { EXPECT_EQ(P(w, 5).PresetLitro(), 12.34L); }},
    {"Message", 'M', "Posto 1", nullptr, "o", [](auto& w) { EXPECT_EQ(w.LabelDadosQEL->text(), "Posto 1"); }},
    // 8-bit text, shown as it came: no markup is rendered.
    {"MessageShownAsText", 'M', "<b>S\xE3" "o</b>", nullptr, "o",
     [](auto& w) {
         QLabel& label = *w.LabelDadosQEL;
         EXPECT_EQ(label.text(), QString::fromLatin1("<b>S\xE3" "o</b>"));
         // Drawn like a label that takes its text as plain text.
         QLabel plain;
         plain.setTextFormat(Qt::PlainText);
         plain.setFont(label.font());
         plain.setPalette(label.palette());
         plain.setText(label.text());
         plain.resize(label.size());
         const auto image = [](QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); };
         EXPECT_EQ(image(label), image(plain));
     }},
    {"StatusesToBelowFromRaised", 'N', "0503", nullptr, "0000" "05P", nullptr},
    {"StatusesOfLettersArePump1", 'N', "abcd", nullptr, "0000" "01P", nullptr},
    {"StatusesPastPump12", 'N', "1113", [](auto& w) { P(w, 11).SetEmErro(true); }, "0000" "11e" "12P" "13e",
     nullptr},
    {"PriceWithThreeDecimals", 'P', "050550", nullptr, "o", [](auto& w) { EXPECT_EQ(P(w, 5).Prc(), 0.55L); }},
    {"PriceWithTwoDecimals", 'P', "050550", [](auto& w) { P(w, 5).SetVirgPu(2); }, "o",
     [](auto& w) { EXPECT_EQ(P(w, 5).Prc(), 5.5L); }},
    {"RecordOfSlot0", 'R', "0000", nullptr, "e",
     [](auto& w) { EXPECT_EQ(w.Forecourt->Abastecimento(1)->SlotIndex, 0); }},
    {"RecordOfSlot101", 'R', "0101", nullptr, "e",
     [](auto& w) { EXPECT_EQ(w.Forecourt->Abastecimento(100)->SlotIndex, 0); }},
    {"StatusOfPump5", 'S', "05", nullptr, "000005P" + kVersion, nullptr},
    {"StatusInStatusLayout", 'S', "0000031", [](auto& w) { P(w, 3).Block(); }, "000003B" + kVersion, nullptr},
    {"StatusOfPump13", 'S', "13", nullptr, "000013e" + kVersion, nullptr},
    {"StatusOfLetters", 'S', "ab", nullptr, "000000e" + kVersion, nullptr},
    {"CanalLine", 'U', "11", nullptr, "o11" + kDefaultCanal, nullptr},
    {"CanalLineOfLastCanal", 'U', "64", nullptr, "o64" + kDefaultCanal, nullptr},
    {"CanalLineOfSlot7", 'U', "71", nullptr, "e", nullptr},
    {"CanalLineOfCanal5", 'U', "15", nullptr, "e", nullptr},
    {"CanalLineOfCanal0", 'U', "10", nullptr, "e", nullptr},
    {"WriteCanalLine", 'C', "11" "2A32A01020304B05060708", nullptr, "o",
     [](auto& w) {
         EXPECT_EQ(w.Sim->Config->CanalLine(1, 1), "11" "2A32A01020304B05060708");
         for (int n = 1; n <= 8; ++n) {
             EXPECT_EQ(P(w, n).Modo(), n <= 4 ? "A" : "B") << n;
             EXPECT_EQ(P(w, n).VirgPu(), 3) << n;
             EXPECT_EQ(P(w, n).VirgLt(), 2) << n;
         }
         EXPECT_EQ(P(w, 9).Modo(), "A");
     }},
    {"WriteCanalLineOfSlot7", 'C', "71" "2A32A01020304B05060708", [](auto& w) { P(w, 1).SetVirgLt(3); }, "e",
     [](auto& w) { EXPECT_EQ(P(w, 1).VirgLt(), 3); }},
    {"WriteCanalLineOfCanal0", 'C', "10" "2A32A01020304B05060708", [](auto& w) { P(w, 1).SetVirgLt(3); }, "e",
     [](auto& w) {
         EXPECT_EQ(P(w, 1).VirgLt(), 3);
         for (int canal = 1; canal <= 4; ++canal) EXPECT_EQ(w.Sim->Config->CanalLine(1, canal).substr(2), kDefaultCanal);
     }},
    {"ValuePreset", 'V', "05001000", nullptr, "o", [](auto& w) { EXPECT_EQ(P(w, 5).PresetValor(), 10.0L); }},
    {"Intervals", 'W', "", nullptr, "o120110100090080070050", nullptr},
    {"JRepeats", 'J', "", [](auto& w) { w.Forecourt->ReplyPayload = "prev"; }, "prev", nullptr},
    {"KRepeats", 'K', "05", [](auto& w) { w.Forecourt->ReplyPayload = "prev"; }, "prev", nullptr},
    {"ORepeats", 'O', "", [](auto& w) { w.Forecourt->ReplyPayload = "prev"; }, "prev", nullptr},
    {"QRepeats", 'Q', "", [](auto& w) { w.Forecourt->ReplyPayload = "prev"; }, "prev", nullptr},
    {"LowerCaseRepeats", 'a', "", [](auto& w) { w.Forecourt->ReplyPayload = "prev"; }, "prev", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Commands, Replies, ::testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, FirstReplyWithoutHandlerCarriesTheNewFramePayload)
{
    EXPECT_EQ(Ask('O'), "x");
    EXPECT_EQ(Ask('W'), "o120110100090080070050");
    EXPECT_EQ(Ask('Q'), "o120110100090080070050");
}

TEST_F(CommandTest, AStatusRangeWiderThanAFrameIsAnsweredAsFarAsItFits)
{
    // 4 + 3 characters per pump: pumps 01 to 83 fill 253 of the 255 characters a frame counts.
    std::string expected = "0000";
    for (int number = 1; number <= 83; ++number)
        expected += (number < 10 ? "0" : "") + std::to_string(number) + (number <= 12 ? 'P' : 'e');
    EXPECT_EQ(Ask('N', "0199"), expected);
    EXPECT_EQ(Ask('N', "0183"), expected);
    EXPECT_EQ(Ask('N', "8399"), "0000" "83e" "84e" "85e" "86e" "87e" "88e" "89e" "90e" "91e" "92e" "93e" "94e"
                                "95e" "96e" "97e" "98e" "99e");
}

// ---- fuelling table ------------------------------------------------------------------------

TEST_F(CommandTest, AAnswersTheFirstUnreadSlotInSlotOrderOrE)
{
    EXPECT_EQ(Ask('A'), "e");
    Unread(7, 1);
    Unread(3, 2);
    const std::string record = Ask('A');
    EXPECT_EQ(record, W().Forecourt->Abastecimento(3)->Encode());
    EXPECT_EQ(record.substr(1, 5), "0003a");
}

TEST_F(CommandTest, XAcknowledgesTheUnreadFuellingWithThatNumberOnce)
{
    Unread(9, 5);
    EXPECT_EQ(Ask('X', "0005"), "0005");
    EXPECT_EQ(W().Forecourt->Abastecimento(9)->State, 'A');
    EXPECT_EQ(Ask('X', "0005"), "0000");
    EXPECT_EQ(Ask('A'), "e");
}

TEST_F(CommandTest, RecordOfANeverFilledSlot)
{
    const std::string record = Ask('R', "0042");
    ASSERT_EQ(record.size(), 91u);
    EXPECT_EQ(record.substr(0, 6), "o0042x");
    EXPECT_EQ(record.substr(6, 4), "0000");          // number
    EXPECT_EQ(record.substr(12, 12), "000000301299");  // end time 0
    EXPECT_EQ(record.substr(24, 2), "32");           // price and litre decimals
    EXPECT_EQ(W().Forecourt->Abastecimento(42)->State, 'x');
}

TEST_F(CommandTest, FuellingTenThousandIsSentAs0000AndX0000DoesNotAcknowledgeIt)
{
    W().Forecourt->FuellingCounter = 9999;
    QueueFuelling(1, 10, 50);
    ASSERT_TRUE(WaitUntil([&] { return W().Forecourt->UnreadCount() == 1; }));
    EXPECT_EQ(W().Forecourt->Abastecimento(1)->Number, 10000);
    EXPECT_EQ(Ask('A').substr(6, 4), "0000");
    EXPECT_EQ(Ask('X', "0000"), "0000");
    EXPECT_EQ(W().Forecourt->Abastecimento(1)->State, 'a');
}

TEST_F(CommandTest, FuellingDrivenOnAPumpIsReadWithAAndAcknowledgedWithX)
{
    app::TSimBomba& pump = Pump(4);
    pump.SetPrc(5.0L);
    pump.NozzleButton->click();
    pump.FlowButton->click();
    ASSERT_TRUE(WaitUntil([&] { return pump.Lts() >= 0.2L; }));
    pump.NozzleButton->click();
    const long double litres = pump.Lts();

    std::string record;
    ASSERT_TRUE(WaitUntil([&] { return (record = Ask('A')) != "e"; }));
    EXPECT_EQ(record.substr(0, 12), "o0001a000104");
    EXPECT_EQ(record.substr(24, 2), "32");
    EXPECT_EQ(record.substr(26, 4), "5000");
    EXPECT_EQ(record.substr(30, 8), qel::ZeroPadNumber(8, 0, litres * 100));
    EXPECT_EQ(record.substr(62, 8), "ABCD0004");
    EXPECT_EQ(Ask('X', "0001"), "0001");
    EXPECT_EQ(Ask('A'), "e");
}

// ---- pumps, clock, level -------------------------------------------------------------------

TEST_F(CommandTest, ZAuthorizesWithOrWithoutIdentificationBlocksOrRepeats)
{
    app::TSimBomba& pump = Pump(5);
    pump.SetModo("C");
    ASSERT_FALSE(pump.Liberada());
    for (const char* payload : {"05", "05L"}) {
        pump.Block();
        pump.SetIdentificador("old");
        EXPECT_EQ(Ask('Z', payload), "o") << payload;
        EXPECT_TRUE(pump.Liberada()) << payload;
        EXPECT_EQ(pump.Identificador(), "") << payload;
    }
    pump.Block();
    EXPECT_EQ(Ask('Z', "05I12345678"), "o");
    EXPECT_TRUE(pump.Liberada());
    EXPECT_EQ(pump.Identificador(), "12345678");
    EXPECT_EQ(Ask('Z', "05B"), "o");
    EXPECT_FALSE(pump.Liberada());
    EXPECT_EQ(Ask('W'), "o120110100090080070050");
    EXPECT_EQ(Ask('Z', "05Q"), "o120110100090080070050");
    EXPECT_FALSE(pump.Liberada());
    EXPECT_EQ(Ask('Z', "13"), "e");
}

TEST_F(CommandTest, YAnswersThePreviousLevelAndRefusesANegativeOne)
{
    EXPECT_EQ(Ask('Y', "30"), "o25");
    EXPECT_EQ(W().Forecourt->LightnessLevel(), 30);
    EXPECT_EQ(W().fcImager1->BitmapOptions().Lightness(), 60);
    EXPECT_EQ(Ask('Y', "40"), "o30");
    EXPECT_EQ(Ask('Y', "-1"), "e40");
    EXPECT_EQ(Ask('Y', "ab"), "e40");
    EXPECT_EQ(W().Forecourt->LightnessLevel(), 40);
    EXPECT_EQ(W().fcImager1->BitmapOptions().Lightness(), 80);
}

TEST_F(CommandTest, HSetsTheSimulatedClockThatTReads)
{
    platform::TDateTime now = platform::EncodeDate(2026, 3, 5) + platform::EncodeTime(14, 0, 0, 0);
    platform::ScopedNowSource clock([&] { return now; });
    EXPECT_EQ(Ask('H', "010126080000"), "o");
    now += 90.0 / 86400;
    EXPECT_EQ(Ask('T'), "o010126080130");
}

TEST_F(CommandTest, GAndFUseADotWhateverTheLocale)
{
    platform::ScopedFormatSettings comma(platform::TFormatSettings::Comma());
    Pump(5).SetFator(1.25L);
    EXPECT_EQ(Ask('G', "05"), "05001.2500000");
    // "12.5" is no number under a comma locale; the second reading takes the dot for the comma.
    EXPECT_EQ(Ask('F', "0512.5"), "o");
    EXPECT_EQ(Pump(5).Fator(), 12.5L);
    EXPECT_EQ(Ask('F', "05abc"), "o");
    EXPECT_EQ(Pump(5).Fator(), 0);
}

// ---- the road ------------------------------------------------------------------------------

struct AddressCase {
    int request;
    int reply;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.request << "->" << c.reply; }

class ReplyAddress : public CommandTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(ReplyAddress, IsTheRequestsOrOneForAddressZero)
{
    const qel::TQelPak reply = host->Ask('S', "05", GetParam().request);
    EXPECT_EQ(reply.Address, GetParam().reply);
    EXPECT_EQ(host->Ask('I', "", GetParam().request).Address, GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(Tcp, ReplyAddress, ::testing::Values(AddressCase{0, 1}, AddressCase{1, 1}, AddressCase{7, 7}));

struct WaitCase {
    char letter;
    const char* payload;
    int minimumMs;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.letter; }

class ReplyWait : public CommandTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ReplyWait, LastsAtLeastTheRoadsWait)
{
    QElapsedTimer elapsed;
    elapsed.start();
    host->Send(RequestFrame(GetParam().letter, GetParam().payload));
    ASSERT_TRUE(host->NextReply().has_value());
    EXPECT_GE(elapsed.elapsed(), GetParam().minimumMs);
}

INSTANTIATE_TEST_SUITE_P(Tcp, ReplyWait,
                         ::testing::Values(WaitCase{'D', "03", 650}, WaitCase{'E', "03", 650},
                                           WaitCase{'P', "030100", 650}, WaitCase{'R', "0001", 650},
                                           WaitCase{'M', "x", 10}, WaitCase{'S', "03", 150},
                                           WaitCase{'W', "", 150}),
                         [](const auto& info) { return std::string(1, info.param.letter); });

TEST_F(CommandTest, PumpTimersRunWhileAReplyWaits)
{
    app::TSimBomba& pump = Pump(6);
    pump.NozzleButton->click();
    pump.FlowButton->click();
    const long double before = pump.Lts();
    host->Send(RequestFrame('D', "06"));
    ASSERT_TRUE(host->NextReply().has_value());
    // 650 ms of 50 ms ticks ran meanwhile.
    EXPECT_GE(pump.Lts() - before, 5 * 0.034L);
}

TEST_F(CommandTest, RequestsOfAllConnectionsAreAnsweredInArrivalOrderOnTheirOwnConnection)
{
    HostClient second(port);
    QElapsedTimer elapsed;
    elapsed.start();
    host->Send(RequestFrame('D', "03"));
    ASSERT_TRUE(WaitUntil([&] { return W().RequestsPending(); }));
    second.Send(RequestFrame('W', ""));
    const std::optional<std::string> first = host->NextReply();
    const std::optional<std::string> next = second.NextReply();
    ASSERT_TRUE(first && next);
    EXPECT_EQ(first->substr(4, 1), "d");
    EXPECT_EQ(next->substr(4, 1), "w");
    // The second request waited for the first reply (650 ms), then for its own wait.
    EXPECT_GE(elapsed.elapsed(), 650 + 150);
}

TEST_F(CommandTest, AConnectionClosedBeforeItsReplyLosesItAndTheNextRequestIsAnswered)
{
    HostClient second(port);
    host->Send(RequestFrame('P', "020250"));
    ASSERT_TRUE(WaitUntil([&] { return W().RequestsPending(); }));
    host->Close();
    EXPECT_EQ(second.AskPayload('W'), "o120110100090080070050");
    EXPECT_EQ(Pump(2).Prc(), 0.25L);  // the handler ran when its turn came
    EXPECT_TRUE(errors.empty());
}

TEST_F(CommandTest, InvalidFramesGetNoReply)
{
    ExpectNoReplyTo("{1015S0500}");
    ExpectNoReplyTo("garbage");
    EXPECT_TRUE(errors.empty());
}

struct NotANumberCase {
    const char* name;
    char letter;
    const char* payload;
};
void PrintTo(const NotANumberCase& c, std::ostream* os) { *os << c.name; }

class NotANumber : public CommandTest, public ::testing::WithParamInterface<NotANumberCase> {};

TEST_P(NotANumber, EndsTheRequestWithoutReplyReportsItAndTheNextIsAnswered)
{
    const NotANumberCase& c = GetParam();
    ExpectNoReplyTo(RequestFrame(c.letter, c.payload));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].className, "EConvertError");
    EXPECT_THAT(W().Memo1->toPlainText().toStdString(), ::testing::HasSubstr("EConvertError"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NotANumber,
    ::testing::Values(NotANumberCase{"BlockPump", 'B', "xx"}, NotANumberCase{"Display", 'D', "x3"},
                      NotANumberCase{"FactorPump", 'F', "ab12.5"}, NotANumberCase{"ReadFactor", 'G', ""},
                      NotANumberCase{"InvalidDate", 'H', "320126080000"}, NotANumberCase{"ShortDate", 'H', "0101"},
                      NotANumberCase{"LitrePreset", 'L', "05abcdef"}, NotANumberCase{"Price", 'P', "05x1"},
                      NotANumberCase{"Record", 'R', "ab"}, NotANumberCase{"Canal", 'U', "a1"},
                      NotANumberCase{"ValuePreset", 'V', "zz001000"}, NotANumberCase{"Acknowledge", 'X', "zz"},
                      NotANumberCase{"Authorize", 'Z', "zz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, LogBoxWritesRequestsAndRepliesToTheMemo)
{
    W().ctrlLog->setChecked(true);
    // Frames are 8-bit text: the memo shows their characters as they are.
    const std::string request = RequestFrame('M', "S\xE3" "o Jo\xE3" "o");
    host->Send(request);
    const std::optional<std::string> reply = host->NextReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(W().Memo1->toPlainText(), QString::fromLatin1(request + "\n" + *reply));
}

}  // namespace
