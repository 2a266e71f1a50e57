// The command handlers. Their table runs on a bare forecourt, request frame text in and reply
// frame text out, as the road hands them over but without its waits. A few rows, the window's
// share (the header text and lightness, the fuelling table and the pump panels) and the road's
// own behaviour (address, waits, order, lost connections, bad frames, the log) run end to end:
// a host connected to the window's server on a free loopback port sends requests and reads replies.
#include "SimFixture.h"

#include "app/Commands.h"
#include "app/uBombaClass.h"
#include "app/uQelSimMain_Settings.h"

#include "platform/DateUtils.h"
#include "platform/IniFiles.h"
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

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using app::TForecourt;
using app::TFormQelSimMain;
using app::TPump;
using apptest::HostClient;
using apptest::RequestFrame;
using testsupport::WaitUntil;

// An unread fuelling in a slot, as the response timer leaves it.
qel::TAbastecimento& Unread(TForecourt& forecourt, int slot, int number)
{
    qel::TAbastecimento& s = *forecourt.Abastecimento(slot);
    s.Status = 'o';
    s.SlotIndex = slot;
    s.State = 'a';
    s.Number = number;
    s.Nozzle = 1;
    return s;
}

// The forecourt alone, its pumps as the window sets them up from a settings file without them.
class ForecourtCommandTest : public ::testing::Test {
protected:
    ForecourtCommandTest()
    {
        // The settings file named here is read as a set with no pump sections, so each pump from 1
        // to PumpCount gets what ReadPumpSection gives when its section is absent; the problems it
        // collects are not checked here.
        const platform::TMemIniFile none(env.File("none.ini"));
        std::vector<std::string> problems;
        for (int n = 1; n <= TForecourt::PumpCount; ++n) app::ReadPumpSection(none, n, *forecourt.Pump(n), problems);
    }

    // The request framed and read back as the road reads it; the reply framed and read back as a host does.
    qel::TQelPak AskFrame(char letter, const std::string& payload = "", int address = 1)
    {
        // The request is built as frame text and decoded again, so the handler sees the packet
        // exactly as the road's decoder leaves it; EXPECT is used rather than ASSERT because the
        // function has to return a value.
        qel::TQelPak request;
        request.Decode(RequestFrame(letter, payload, address));
        EXPECT_EQ(request.Status, qel::FrameValid);
        qel::TQelPak reply;
        // AnswerRequest runs with no wait, and any exception it throws leaves AskFrame; the
        // NotANumber cases rely on that to see EConvertError. The reply is encoded and decoded
        // again, so the test reads what a host would read.
        reply.Decode(app::AnswerRequest(forecourt, request, app::TRoad::Tcp).Frame.Encode());
        return reply;
    }
    std::string Ask(char letter, const std::string& payload = "")
    {
        const qel::TQelPak reply = AskFrame(letter, payload);
        return reply.Status == qel::FrameValid ? reply.Payload : "<none>";
    }
    TPump& Pump(int number) { return *forecourt.Pump(number); }

    // Members are built in declaration order: the dot format settings and the temporary
    // environment exist before the forecourt, and the config is built before the forecourt that
    // takes it. In reverse, the comma test's scoped settings end before these do.
    platform::ScopedFormatSettings dot{platform::TFormatSettings::Dot()};
    testsupport::TempEnvironment env;
    qel::TQelConfig config;
    TForecourt forecourt{config};
};

// The window, with a host connected to its server.
class CommandTest : public apptest::SimWindowTest {
protected:
    void SetUp() override
    {
        // Open sets up the window and its server port; if the host cannot connect, ASSERT in SetUp
        // stops the test before any request is sent.
        Open();
        host = std::make_unique<HostClient>(port);
        ASSERT_TRUE(host->Connected());
    }

    std::string Ask(char letter, const std::string& payload = "") { return host->AskPayload(letter, payload); }
    // The request gets no reply: the next request's reply is the first one to come.
    void ExpectNoReplyTo(const std::string& frame)
    {
        host->Send(frame);
        // A W request always gets a reply, so the first reply after the frame shows whether that
        // frame was answered: a reply to the frame would come first and carry another command.
        const qel::TQelPak next = host->Ask('W');
        EXPECT_EQ(next.Command, "w") << "a reply came for " << frame;
    }

    std::unique_ptr<HostClient> host;
};

// ---- one request, one reply ----------------------------------------------------------------

struct ReplyCase {
    // Test names are made from this text, so each name in a table has to be unique and a valid
    // identifier.
    const char* name;
    char letter;
    std::string payload;
    // Optional; a null setup leaves the forecourt as the fixture built it.
    std::function<void(TForecourt&)> setup;
    std::string reply;
    // Optional; runs after the reply to check what the command changed on the forecourt.
    std::function<void(TForecourt&)> check;
};
// Prints only the row name, so gtest messages name the row instead of dumping its bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// Sets up, asks, and checks the reply and what the command changed.
void ExpectReply(const ReplyCase& c, TForecourt& forecourt, const std::function<qel::TQelPak()>& ask)
{
    if (c.setup) c.setup(forecourt);
    const qel::TQelPak reply = ask();
    ASSERT_EQ(reply.Status, qel::FrameValid);
    // The reply command is the request letter in lower case, for example 'B' gives "b"; the 'a'
    // row already stays 'a'.
    EXPECT_EQ(reply.Command, std::string(1, static_cast<char>(std::tolower(c.letter))));
    EXPECT_EQ(reply.Payload, c.reply);
    if (c.check) c.check(forecourt);
}

class Replies : public ForecourtCommandTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(Replies, AnswerWithThePayloadAndChangeWhatTheCommandNames)
{
    const ReplyCase& c = GetParam();
    // The same table, answered directly on the bare forecourt through AskFrame with the default
    // address 1.
    ExpectReply(c, forecourt, [&] { return AskFrame(c.letter, c.payload); });
}

class TcpReplies : public CommandTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(TcpReplies, TheRoadCarriesTheRequestToTheHandlerAndTheReplyBack)
{
    const ReplyCase& c = GetParam();
    // The same checks, run on the window's forecourt with the request sent by the host over the
    // socket, so the road's decode, queue and encode sit between the two. No error may be
    // recorded.
    ExpectReply(c, *W().Forecourt, [&] { return host->Ask(c.letter, c.payload); });
    EXPECT_TRUE(errors.empty());
}

// A short helper so the table lambdas can reach a pump by number.
TPump& P(TForecourt& f, int n) { return *f.Pump(n); }
const std::string kDefaultCanal = "0x33A00000000A00000000";
const std::string kVersion = "v3.1608.001";

// Each row: name, request letter, payload, optional setup, expected reply payload, optional check.
// "e" is the refusal reply; the J, K, O, Q and lower-case rows expect the forecourt's stored
// ReplyPayload to come back unchanged.
const ReplyCase kReplies[] = {
    {"BlockPump", 'B', "05", nullptr, "o", [](auto& f) { EXPECT_FALSE(P(f, 5).Liberada()); }},
    {"BlockPumpOutsideRange", 'B', "13", nullptr, "e", nullptr},
    {"DisplayOfPump3", 'D', "03",
     [](auto& f) {
         // With litre decimals at 3, 12.345 litres shows as "00012345" and 61.73 as "00006173" in
         // the reply after "o", the pump "03" and the decimals digit "3".
         P(f, 3).SetVirgLt(3);
         P(f, 3).SetLts(12.345L);
         P(f, 3).SetVlr(61.73L);
     },
     "o03300012345" "00006173", nullptr},
    {"DisplayOfPump0", 'D', "00", nullptr, "e", nullptr},
    {"Totalizers", 'E', "02",
     [](auto& f) {
         // Traced into the reply: 1234.5 becomes "00123450", 6789.01 becomes "00678901" (eight
         // digits, two decimals), and price 4.999 becomes "4999".
         P(f, 2).RestoreTotals(1234.5, 6789.01, 0);
         P(f, 2).SetPrc(4.999L);
     },
     "o02" "00123450" "00678901" "4999" "3", nullptr},
    {"TotalizersAskedInReplyForm", 'E', "o07", nullptr, "o07" "00000000" "00000000" "0000" "3", nullptr},
    {"TotalizersOfNoNumber", 'E', "xx", nullptr, "e", nullptr},
    {"FactorWithDot", 'F', "0512.5", nullptr, "o", [](auto& f) { EXPECT_EQ(P(f, 5).Fator(), 12.5L); }},
    {"FactorNotANumberIsZero", 'F', "05abc", [](auto& f) { P(f, 5).SetFator(3); }, "o",
     [](auto& f) { EXPECT_EQ(P(f, 5).Fator(), 0); }},
    {"FactorOfPump13", 'F', "1312.5", nullptr, "e", nullptr},
    {"ReadFactor", 'G', "05", [](auto& f) { P(f, 5).SetFator(1.25L); }, "05001.2500000", nullptr},
    {"ReadFactorOfPump0", 'G', "00", nullptr, "e", nullptr},
    {"Identify", 'I', "", nullptr, "o", nullptr},
    {"LitrePreset", 'L', "05001234", nullptr, "o", [](auto& f) { EXPECT_EQ(P(f, 5).PresetLitro(), 12.34L); }},
    {"Message", 'M', "Posto 1", nullptr, "o", [](auto& f) { EXPECT_EQ(f.DisplayText(), "Posto 1"); }},
    {"MessageOf8BitText", 'M', "<b>S\xE3" "o</b>", nullptr, "o",
     [](auto& f) { EXPECT_EQ(f.DisplayText(), "<b>S\xE3" "o</b>"); }},
    {"StatusesToBelowFromRaised", 'N', "0503", nullptr, "0000" "05P", nullptr},
    {"StatusesOfLettersArePump1", 'N', "abcd", nullptr, "0000" "01P", nullptr},
    {"StatusesPastPump12", 'N', "1113", [](auto& f) { P(f, 11).SetEmErro(true); }, "0000" "11e" "12P" "13e",
     nullptr},
    {"PriceWithThreeDecimals", 'P', "050550", nullptr, "o", [](auto& f) { EXPECT_EQ(P(f, 5).Prc(), 0.55L); }},
    {"PriceWithTwoDecimals", 'P', "050550", [](auto& f) { P(f, 5).SetVirgPu(2); }, "o",
     [](auto& f) { EXPECT_EQ(P(f, 5).Prc(), 5.5L); }},
    {"RecordOfSlot0", 'R', "0000", nullptr, "e",
     [](auto& f) { EXPECT_EQ(f.Abastecimento(1)->SlotIndex, 0); }},
    {"RecordOfSlot101", 'R', "0101", nullptr, "e",
     [](auto& f) { EXPECT_EQ(f.Abastecimento(100)->SlotIndex, 0); }},
    {"StatusOfPump5", 'S', "05", nullptr, "000005P" + kVersion, nullptr},
    {"StatusInStatusLayout", 'S', "0000031", [](auto& f) { P(f, 3).Block(); }, "000003B" + kVersion, nullptr},
    {"StatusOfPump13", 'S', "13", nullptr, "000013e" + kVersion, nullptr},
    {"StatusOfLetters", 'S', "ab", nullptr, "000000e" + kVersion, nullptr},
    {"CanalLine", 'U', "11", nullptr, "o11" + kDefaultCanal, nullptr},
    {"CanalLineOfLastCanal", 'U', "64", nullptr, "o64" + kDefaultCanal, nullptr},
    {"CanalLineOfSlot7", 'U', "71", nullptr, "e", nullptr},
    {"CanalLineOfCanal5", 'U', "15", nullptr, "e", nullptr},
    {"CanalLineOfCanal0", 'U', "10", nullptr, "e", nullptr},
    {"WriteCanalLine", 'C', "11" "2A32A01020304B05060708", nullptr, "o",
     [](auto& f) {
         // The slot-1 canal-1 line is stored exactly as sent; pumps 1 to 4 take mode "A", 5 to 8
         // take "B", all take 3 price and 2 litre decimals, and pump 9 keeps its "A".
         EXPECT_EQ(f.Config.CanalLine(1, 1), "11" "2A32A01020304B05060708");
         for (int n = 1; n <= 8; ++n) {
             EXPECT_EQ(P(f, n).Modo(), n <= 4 ? "A" : "B") << n;
             EXPECT_EQ(P(f, n).VirgPu(), 3) << n;
             EXPECT_EQ(P(f, n).VirgLt(), 2) << n;
         }
         EXPECT_EQ(P(f, 9).Modo(), "A");
     }},
    {"WriteCanalLineOfSlot7", 'C', "71" "2A32A01020304B05060708", [](auto& f) { P(f, 1).SetVirgLt(3); }, "e",
     [](auto& f) { EXPECT_EQ(P(f, 1).VirgLt(), 3); }},
    {"WriteCanalLineOfCanal0", 'C', "10" "2A32A01020304B05060708", [](auto& f) { P(f, 1).SetVirgLt(3); }, "e",
     [](auto& f) {
         // A refused write changes neither the pump's litre decimals nor any of the four canal
         // lines of slot 1.
         EXPECT_EQ(P(f, 1).VirgLt(), 3);
         for (int canal = 1; canal <= 4; ++canal) EXPECT_EQ(f.Config.CanalLine(1, canal).substr(2), kDefaultCanal);
     }},
    {"ValuePreset", 'V', "05001000", nullptr, "o", [](auto& f) { EXPECT_EQ(P(f, 5).PresetValor(), 10.0L); }},
    {"Intervals", 'W', "", nullptr, "o120110100090080070050", nullptr},
    {"JRepeats", 'J', "", [](auto& f) { f.ReplyPayload = "prev"; }, "prev", nullptr},
    {"KRepeats", 'K', "05", [](auto& f) { f.ReplyPayload = "prev"; }, "prev", nullptr},
    {"ORepeats", 'O', "", [](auto& f) { f.ReplyPayload = "prev"; }, "prev", nullptr},
    {"QRepeats", 'Q', "", [](auto& f) { f.ReplyPayload = "prev"; }, "prev", nullptr},
    {"LowerCaseRepeats", 'a', "", [](auto& f) { f.ReplyPayload = "prev"; }, "prev", nullptr},
};

// Each test is named after its row, so a failure names the command case.
INSTANTIATE_TEST_SUITE_P(Commands, Replies, ::testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows named, from the table.
std::vector<ReplyCase> Rows(std::initializer_list<std::string_view> names)
{
    // Rows are taken from the table by name, so the TCP suite runs the same expectations as the
    // direct one. A name not found is skipped, but the size check below reports it.
    std::vector<ReplyCase> rows;
    for (std::string_view name : names) {
        const auto named = [&](const ReplyCase& c) { return c.name == name; };
        const auto row = std::find_if(std::begin(kReplies), std::end(kReplies), named);
        if (row != std::end(kReplies)) rows.push_back(*row);
    }
    EXPECT_EQ(rows.size(), names.size()) << "a row named here is not in the table";
    return rows;
}

// A pump command, a slow reply, the display text, the configuration and a repeat.
INSTANTIATE_TEST_SUITE_P(Tcp, TcpReplies,
                         ::testing::ValuesIn(Rows({"BlockPump", "DisplayOfPump3", "Message", "WriteCanalLine",
                                                   "JRepeats"})),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, TheHeaderShowsTheMessageAsText)
{
    // The payload holds an 8-bit byte and markup tags; the header label is compared as Latin-1
    // text.
    EXPECT_EQ(Ask('M', "<b>S\xE3" "o</b>"), "o");
    QLabel& label = *W().LabelDadosQEL;
    EXPECT_EQ(label.text(), QString::fromLatin1("<b>S\xE3" "o</b>"));
    // Drawn like a label that takes its text as plain text: no markup is rendered.
    QLabel plain;
    // The reference label copies font, palette, text and size, so equal grabs show that the header
    // draws the tags as characters. Both grabs are converted to one pixel format before the images
    // are compared.
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(label.font());
    plain.setPalette(label.palette());
    plain.setText(label.text());
    plain.resize(label.size());
    const auto image = [](QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_EQ(image(label), image(plain));
}

TEST_F(CommandTest, TheHeaderShowsTheLightnessThatYSets)
{
    // Y answers the previous level 25 and sets 30, which the header imager shows as lightness 60;
    // the refused -1 answers "e30" and leaves the lightness at 60.
    EXPECT_EQ(Ask('Y', "30"), "o25");
    EXPECT_EQ(W().fcImager1->BitmapOptions().Lightness(), 60);
    EXPECT_EQ(Ask('Y', "-1"), "e30");
    EXPECT_EQ(W().fcImager1->BitmapOptions().Lightness(), 60);
}

TEST_F(ForecourtCommandTest, FirstReplyWithoutHandlerCarriesTheNewFramePayload)
{
    // Before any reply has been stored, O answers "x". After W, Q repeats W's payload unchanged.
    EXPECT_EQ(Ask('O'), "x");
    EXPECT_EQ(Ask('W'), "o120110100090080070050");
    EXPECT_EQ(Ask('Q'), "o120110100090080070050");
}

TEST_F(ForecourtCommandTest, AStatusRangeWiderThanAFrameIsAnsweredAsFarAsItFits)
{
    // 4 + 3 characters per pump: pumps 01 to 83 fill 253 of the 255 characters a frame counts.
    std::string expected = "0000";
    for (int number = 1; number <= 83; ++number)
        expected += (number < 10 ? "0" : "") + std::to_string(number) + (number <= 12 ? 'P' : 'e');
    EXPECT_EQ(Ask('N', "0199"), expected);
    EXPECT_EQ(Ask('N', "0183"), expected);
    // Pumps 83 to 99 are 17 entries: 4 + 51 = 55 characters, well inside a frame.
    EXPECT_EQ(Ask('N', "8399"), "0000" "83e" "84e" "85e" "86e" "87e" "88e" "89e" "90e" "91e" "92e" "93e" "94e"
                                "95e" "96e" "97e" "98e" "99e");
}

// ---- fuelling table ------------------------------------------------------------------------

TEST_F(ForecourtCommandTest, AAnswersTheFirstUnreadSlotInSlotOrderOrE)
{
    // An empty table gives "e". Slot 7 is filled first with number 1, yet slot 3 is answered, so
    // the search goes by slot and not by fuelling number.
    EXPECT_EQ(Ask('A'), "e");
    Unread(forecourt, 7, 1);
    Unread(forecourt, 3, 2);
    const std::string record = Ask('A');
    EXPECT_EQ(record, forecourt.Abastecimento(3)->Encode());
    // Characters 1 to 5 of the record are the slot as four digits and the state 'a'.
    EXPECT_EQ(record.substr(1, 5), "0003a");
}

TEST_F(ForecourtCommandTest, XAcknowledgesTheUnreadFuellingWithThatNumberOnce)
{
    Unread(forecourt, 9, 5);
    // X echoes the number and turns the state to 'A'. A second X finds no unread fuelling with
    // that number and answers "0000", and A then has nothing to answer.
    EXPECT_EQ(Ask('X', "0005"), "0005");
    EXPECT_EQ(forecourt.Abastecimento(9)->State, 'A');
    EXPECT_EQ(Ask('X', "0005"), "0000");
    EXPECT_EQ(Ask('A'), "e");
}

TEST_F(ForecourtCommandTest, RecordOfANeverFilledSlot)
{
    // A slot never filled still gets a full 91-character record: "o", slot 0042, state 'x', zero
    // number, and the fixed fields checked below. Asking for it sets the slot's state to 'x'.
    const std::string record = Ask('R', "0042");
    ASSERT_EQ(record.size(), 91u);
    EXPECT_EQ(record.substr(0, 6), "o0042x");
    EXPECT_EQ(record.substr(6, 4), "0000");          // number
    EXPECT_EQ(record.substr(12, 12), "000000301299");  // end time 0
    EXPECT_EQ(record.substr(24, 2), "32");           // price and litre decimals
    EXPECT_EQ(forecourt.Abastecimento(42)->State, 'x');
}

TEST_F(CommandTest, FuellingTenThousandIsSentAs0000AndX0000DoesNotAcknowledgeIt)
{
    // With the counter at 9999 the next fuelling is number 10000. Four digits carry it as "0000",
    // and X "0000" matches no unread number, so the record stays 'a'.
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
    // Pump 4 is driven through its buttons at price 5.0 (sent as "5000"): nozzle up, flow on, wait
    // for at least 0.2 litres, nozzle down. Litres are read after the nozzle is down, so they
    // match the closed fuelling.
    app::TSimBomba& pump = Pump(4);
    pump.SetPrc(5.0L);
    pump.NozzleButton->click();
    pump.FlowButton->click();
    ASSERT_TRUE(WaitUntil([&] { return pump.Lts() >= 0.2L; }));
    pump.NozzleButton->click();
    const long double litres = pump.Lts();

    std::string record;
    // The lambda stores each reply, so after the wait the record holds the first answer that is
    // not "e".
    ASSERT_TRUE(WaitUntil([&] { return (record = Ask('A')) != "e"; }));
    EXPECT_EQ(record.substr(0, 12), "o0001a000104");
    EXPECT_EQ(record.substr(24, 2), "32");
    EXPECT_EQ(record.substr(26, 4), "5000");
    // The litres go into the record multiplied by 100, as eight digits with no decimals.
    EXPECT_EQ(record.substr(30, 8), qel::ZeroPadNumber(8, 0, litres * 100));
    EXPECT_EQ(record.substr(62, 8), "ABCD0004");
    EXPECT_EQ(Ask('X', "0001"), "0001");
    EXPECT_EQ(Ask('A'), "e");
}

// ---- pumps, clock, level -------------------------------------------------------------------

TEST_F(ForecourtCommandTest, ZAuthorizesWithOrWithoutIdentificationBlocksOrRepeats)
{
    // In mode "C" the pump starts blocked. Plain Z and Z with 'L' both authorise and clear the old
    // identifier.
    TPump& pump = Pump(5);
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
    // With 'I', the eight characters after it become the identifier.
    EXPECT_EQ(Ask('Z', "05I12345678"), "o");
    EXPECT_TRUE(pump.Liberada());
    EXPECT_EQ(pump.Identificador(), "12345678");
    EXPECT_EQ(Ask('Z', "05B"), "o");
    EXPECT_FALSE(pump.Liberada());
    // W stores a reply payload. Z with 'Q' repeats that payload and leaves the pump as it was,
    // here blocked; Z for pump 13 is refused.
    EXPECT_EQ(Ask('W'), "o120110100090080070050");
    EXPECT_EQ(Ask('Z', "05Q"), "o120110100090080070050");
    EXPECT_FALSE(pump.Liberada());
    EXPECT_EQ(Ask('Z', "13"), "e");
}

TEST_F(ForecourtCommandTest, YAnswersThePreviousLevelAndRefusesANegativeOne)
{
    // Each Y answers the level it replaces; a negative or non-numeric level is refused with the
    // current level and changes nothing.
    EXPECT_EQ(Ask('Y', "30"), "o25");
    EXPECT_EQ(forecourt.LightnessLevel(), 30);
    EXPECT_EQ(Ask('Y', "40"), "o30");
    EXPECT_EQ(Ask('Y', "-1"), "e40");
    EXPECT_EQ(Ask('Y', "ab"), "e40");
    EXPECT_EQ(forecourt.LightnessLevel(), 40);
}

TEST_F(ForecourtCommandTest, HSetsTheSimulatedClockThatTReads)
{
    // The clock source is replaced for the test. H sets 01-01-26 08:00:00, then 90 seconds pass as
    // 90/86400 of a day, because TDateTime counts days, and T reads 08:01:30.
    platform::TDateTime now = platform::EncodeDate(2026, 3, 5) + platform::EncodeTime(14, 0, 0, 0);
    platform::ScopedNowSource clock([&] { return now; });
    EXPECT_EQ(Ask('H', "010126080000"), "o");
    now += 90.0 / 86400;
    EXPECT_EQ(Ask('T'), "o010126080130");
}

TEST_F(ForecourtCommandTest, GAndFUseADotWhateverTheLocale)
{
    // The comma format settings last only inside this test, over the fixture's dot settings.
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
    // The time runs from sending to the reply's arrival, so it covers the road's queue and its
    // wait for the command.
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
    // Pump 6 is left flowing while the D reply waits. Its litres must grow by at least five times
    // 0.034, a bound below what the whole wait would allow.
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
    // The W on the second connection is sent only once the D request is pending, so it arrives
    // second.
    HostClient second(port);
    QElapsedTimer elapsed;
    elapsed.start();
    host->Send(RequestFrame('D', "03"));
    ASSERT_TRUE(WaitUntil([&] { return W().RequestsPending(); }));
    second.Send(RequestFrame('W', ""));
    const std::optional<std::string> first = host->NextReply();
    const std::optional<std::string> next = second.NextReply();
    ASSERT_TRUE(first && next);
    // Index 4 of each reply frame is read as its command letter: each connection gets the reply to
    // its own request.
    EXPECT_EQ(first->substr(4, 1), "d");
    EXPECT_EQ(next->substr(4, 1), "w");
    // The second request waited for the first reply (650 ms), then for its own wait.
    EXPECT_GE(elapsed.elapsed(), 650 + 150);
}

TEST_F(CommandTest, AConnectionClosedBeforeItsReplyLosesItAndTheNextRequestIsAnswered)
{
    HostClient second(port);
    // The request for price 0250 on pump 2 is queued, then its connection closes. With three price
    // decimals it still sets 0.25 when its turn comes, and the other connection's W is answered.
    host->Send(RequestFrame('P', "020250"));
    ASSERT_TRUE(WaitUntil([&] { return W().RequestsPending(); }));
    host->Close();
    EXPECT_EQ(second.AskPayload('W'), "o120110100090080070050");
    EXPECT_EQ(Pump(2).Prc(), 0.25L);  // the handler ran when its turn came
    EXPECT_TRUE(errors.empty());
}

TEST_F(CommandTest, InvalidFramesGetNoReply)
{
    // Neither a malformed frame nor plain garbage is answered or recorded as an error.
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

class NotANumber : public ForecourtCommandTest, public ::testing::WithParamInterface<NotANumberCase> {};

TEST_P(NotANumber, EndsTheRequestWithoutReplyAndTheNextIsAnswered)
{
    const NotANumberCase& c = GetParam();
    // The conversion error leaves the handler with no reply; the following W is still answered
    // from the same forecourt.
    EXPECT_THROW(AskFrame(c.letter, c.payload), platform::EConvertError);
    EXPECT_EQ(Ask('W'), "o120110100090080070050");
}

// Each row fails a number conversion: letters where digits belong, an empty G payload, day 32, and
// a date too short to read.
const NotANumberCase kNotANumber[] = {
    {"BlockPump", 'B', "xx"},          {"Display", 'D', "x3"},         {"FactorPump", 'F', "ab12.5"},
    {"ReadFactor", 'G', ""},           {"InvalidDate", 'H', "320126080000"}, {"ShortDate", 'H', "0101"},
    {"LitrePreset", 'L', "05abcdef"},  {"Price", 'P', "05x1"},         {"Record", 'R', "ab"},
    {"Canal", 'U', "a1"},              {"ValuePreset", 'V', "zz001000"}, {"Acknowledge", 'X', "zz"},
    {"Authorize", 'Z', "zz"},
};

INSTANTIATE_TEST_SUITE_P(Commands, NotANumber, ::testing::ValuesIn(kNotANumber),
                         [](const auto& info) { return std::string(info.param.name); });

class TcpNotANumber : public CommandTest, public ::testing::WithParamInterface<NotANumberCase> {};

TEST_P(TcpNotANumber, EndsTheRequestWithoutReplyReportsItAndTheNextIsAnswered)
{
    const NotANumberCase& c = GetParam();
    // Over TCP the same failure gives no reply. Exactly one error is recorded under the
    // exception's class name, and that name also appears in the log memo.
    ExpectNoReplyTo(RequestFrame(c.letter, c.payload));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].className, "EConvertError");
    EXPECT_THAT(W().Memo1->toPlainText().toStdString(), ::testing::HasSubstr("EConvertError"));
}

// Only the pump-letters row and the day-32 row run over TCP.
INSTANTIATE_TEST_SUITE_P(Tcp, TcpNotANumber, ::testing::Values(kNotANumber[0], kNotANumber[4]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, LogBoxWritesRequestsAndRepliesToTheMemo)
{
    // With logging on, the memo holds the request and the reply on two lines, read as Latin-1 so
    // 8-bit bytes keep their characters.
    W().ctrlLog->setChecked(true);
    // Frames are 8-bit text: the memo shows their characters as they are.
    const std::string request = RequestFrame('M', "S\xE3" "o Jo\xE3" "o");
    host->Send(request);
    const std::optional<std::string> reply = host->NextReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(W().Memo1->toPlainText(), QString::fromLatin1(request + "\n" + *reply));
}

}  // namespace
