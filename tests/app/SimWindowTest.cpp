// The simulator window and the frame window: start-up from the stored settings, opening and closing
// the link, the response timer's fuellings into the table, and saving on destruction.
#include "SimFixture.h"

#include "app/uAberturaPiruxSim.h"
#include "app/uBombaClass.h"

#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/SerialPort.h"
#include "widgets/ZimCurrencyEdit.h"
#include "qel/uQELConf.h"
#include "qel/uQelSim.h"
#include "widgets/Lcd99.h"
#include "widgets/Odometer.h"
#include "widgets/fcdbimager.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QHostAddress>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

using apptest::HostClient;
using apptest::SimWindowTest;
using testsupport::WaitUntil;

// Lifts the nozzle, lets fuel flow for `ticks` fuelling ticks and hangs up.
void FuelByHand(app::TSimBomba& pump, int ticks)
{
    // The first nozzle click lifts the nozzle and the flow click starts flow. Each tick adds one
    // increment, and the second nozzle click hangs up, leaving the fuelling on the pump's finished
    // list.
    pump.NozzleButton->click();
    pump.FlowButton->click();
    // Ticks are called directly, so the litres depend only on the count: 3 ticks at 0.034 give
    // 0.102.
    for (int i = 0; i < ticks; ++i) pump.FuelTimerTick();
    pump.NozzleButton->click();
}

// The keys of one section of an INI text, in file order.
std::vector<std::string> KeysOf(const std::string& path, const std::string& section)
{
    std::vector<std::string> keys;
    bool inside = false;
    // Lines are trimmed, so CR line endings and indented keys still match.
    for (const QByteArray& raw : testsupport::TempEnvironment::ReadAll(path).split('\n')) {
        const std::string line = raw.trimmed().toStdString();
        if (!line.empty() && line.front() == '[') {
            // Every section header switches collection on or off, so a repeated header of the same
            // section adds its keys too.
            inside = line == "[" + section + "]";
        } else if (inside && line.find('=') != std::string::npos) {
            // Only the text before the first '=' is kept; lines without '=' are skipped.
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

// ---- start-up ------------------------------------------------------------------------------

TEST_F(SimWindowTest, FirstRunListensAnswersAndShowsDefaultPumps)
{
    Open();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(W().ServerSocket->isListening());
    // The settings ask for port 0, so a non-zero port proves the system picked one.
    EXPECT_NE(port, 0);
    EXPECT_FALSE(W().btAbre->isEnabled());
    EXPECT_TRUE(W().btFecha->isEnabled());
    EXPECT_TRUE(W().ckAtiva->isChecked());
    EXPECT_TRUE(W().TimerResposta->isActive());
    EXPECT_EQ(W().TimerResposta->interval(), 150);
    EXPECT_EQ(W().PageControl1->currentIndex(), 0);
    // The tab at index 3 stays hidden on a first run.
    EXPECT_FALSE(W().PageControl1->isTabVisible(3));  // "Teclados"

    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        app::TSimBomba& pump = Pump(n);
        EXPECT_EQ(pump.Modo(), "A");
        EXPECT_EQ(pump.Prc(), 0);
        EXPECT_EQ(pump.VirgPu(), 3);
        EXPECT_EQ(pump.VirgLt(), 2);
        EXPECT_TRUE(pump.Liberada());
        EXPECT_DOUBLE_EQ(pump.QuantidadeIncremento(), 0.034);
        EXPECT_EQ(pump.Model().PumpNumber, n);
        EXPECT_EQ(pump.NumberLabel->text().toStdString(), (n < 10 ? "0" : "") + std::to_string(n));
        // Two rows of six panels, 110 pixels apart: pump 7 sits at (5, 210), pump 12 at (5 + 110 ×
        // 5, 210) = (555, 210).
        EXPECT_EQ(pump.pos(), QPoint(5 + 110 * ((n - 1) % 6), n <= 6 ? 10 : 210));
    }
    // Every one of the 100 slots of the table starts in state 'x'.
    for (int slot = 1; slot <= 100; ++slot) EXPECT_EQ(W().Forecourt->Abastecimento(slot)->State, 'x') << slot;
    // Sized from the last pump panel and the header imager.
    EXPECT_EQ(W().size(), QSize(555 + 99 + 35, 210 + 200 + 60 + 70));

    HostClient host(port);
    EXPECT_EQ(host.AskPayload('W'), "o120110100090080070050");
}

TEST_F(SimWindowTest, MissingSettingsFileGivesEveryDefault)
{
    // Without the file, every value shown below comes from the defaults.
    platform::DeleteFile(SettingsPath());
    Open();
    EXPECT_EQ(W().IPPort->Value(), 3100);
    EXPECT_TRUE(W().ckLAN->isChecked());
    EXPECT_EQ(W().seCom->value(), 1);
    for (QCheckBox* box : {W().ckbeep, W().ckIndy, W().ckArred, W().chkLitros, W().ctrlIntervalosMaiores,
                           W().ctrlFirmwareEnc})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
}

TEST_F(SimWindowTest, TakenPortIsReportedAndLeavesAbreEnabled)
{
    QTcpServer holder;
    // Holding a system-picked port in this process makes the window's attempt to listen on it
    // fail.
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    const std::string taken = std::to_string(holder.serverPort());
    SetSetting("config", "port", taken);
    // Creation stops at the port: the stored increment rule after it does not run.
    SetSetting("Bico4", "QuantidadeIncremento", "2.034");
    Open();

    // Exactly one report, naming the taken port, and the window is left closed with Abre ready.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].className, "ESocketError");
    EXPECT_THAT(errors[0].message, ::testing::HasSubstr(taken));
    EXPECT_FALSE(W().ServerSocket->isListening());
    EXPECT_TRUE(W().btAbre->isEnabled());
    EXPECT_FALSE(W().btFecha->isEnabled());
    EXPECT_FALSE(W().ckAtiva->isChecked());
    EXPECT_FALSE(W().ctrlIntervalosMaiores->isChecked());

    // Once the holder lets go, Abre listens on the same settings without a new report.
    holder.close();
    W().btAbre->click();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(W().ServerSocket->isListening());
    EXPECT_FALSE(W().btAbre->isEnabled());
}

TEST_F(SimWindowTest, ConnectionStateShowsInTheLabelAndAConnectClearsTheLog)
{
    Open();
    // The text is set before the connection, so its clearing can only come from the connect.
    W().Memo1->setPlainText("old lines");
    HostClient host(port);
    // The server learns of the connection through the event loop, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return W().Label1->text() == "Conectado em: 127.0.0.1"; }));
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
    host.Close();
    EXPECT_TRUE(WaitUntil([&] { return W().Label1->text() == "Escutando..."; }));
}

TEST_F(SimWindowTest, FechaClosesServerAndConnectionsAndStopsTheTimerAbreReopens)
{
    Open();
    HostClient host(port);
    ASSERT_TRUE(host.Connected());
    W().btFecha->click();
    EXPECT_FALSE(W().ServerSocket->isListening());
    EXPECT_FALSE(W().ckAtiva->isChecked());
    EXPECT_FALSE(W().TimerResposta->isActive());
    EXPECT_TRUE(W().btAbre->isEnabled());
    // The client notices the disconnect only once events are processed.
    EXPECT_TRUE(WaitUntil([&] { return !host.Connected(); }));

    W().btAbre->click();
    EXPECT_TRUE(W().TimerResposta->isActive());
    // The port is read from the server again, since reopening need not reuse the port Open found.
    HostClient again(W().ServerSocket->serverPort());
    EXPECT_EQ(again.AskPayload('W'), "o120110100090080070050");
}

// ---- the response timer --------------------------------------------------------------------

TEST_F(SimWindowTest, TwoPumpsHungUpInOneTickFillSlotsOneAndTwoInPumpOrder)
{
    Open();
    // With the timer stopped, both hang-ups happen before the single tick the test runs.
    StopResponseTimer();
    FuelByHand(Pump(5), 3);
    FuelByHand(Pump(2), 4);
    // One tick stores both. Pump 2 hung up second but fills slot 1, so pump order, not hang-up
    // order, decides the slots.
    W().TimerRespostaTimer();

    const qel::TAbastecimento& first = *W().Forecourt->Abastecimento(1);
    const qel::TAbastecimento& second = *W().Forecourt->Abastecimento(2);
    EXPECT_EQ(first.Nozzle, 2);
    EXPECT_EQ(first.Number, 1);
    EXPECT_EQ(first.SlotIndex, 1);
    EXPECT_EQ(first.State, 'a');
    EXPECT_EQ(first.Status, 'o');
    // 4 ticks × 0.034 = 0.136 litres for pump 2; pump 5 gets 3 × 0.034 = 0.102.
    EXPECT_NEAR(first.Litres, 4 * 0.034, 1e-9);
    EXPECT_EQ(second.Nozzle, 5);
    EXPECT_EQ(second.Number, 2);
    EXPECT_NEAR(second.Litres, 3 * 0.034, 1e-9);
    EXPECT_TRUE(Pump(2).Finished().empty());
    EXPECT_TRUE(Pump(5).Finished().empty());
    // RingIndex is the last slot filled and FuellingCounter the last number given.
    EXPECT_EQ(W().Forecourt->RingIndex, 2);
    EXPECT_EQ(W().Forecourt->FuellingCounter, 2);
}

TEST_F(SimWindowTest, HundredAndFirstFuellingOverwritesSlotOneOneRecordPerPumpPerTick)
{
    Open();
    StopResponseTimer();
    // 101 fuellings: nine on pumps 1-5, eight on the others.
    for (int pump = 1; pump <= 12; ++pump)
        for (int k = 0; k < (pump <= 5 ? 9 : 8); ++k) QueueFuelling(pump, 1 + pump / 100.0, 5);
    // A tick stores at most one record per pump, so the first tick takes 12.
    W().TimerRespostaTimer();
    EXPECT_EQ(W().Forecourt->FuellingCounter, 12);
    // Ticks 2-8 take 12 each, reaching 96; tick 9 finds only pumps 1-5 left, so it ends at 101.
    // Fuelling 101 is pump 5's and wraps into slot 1, while 100 is pump 4's in slot 100.
    for (int tick = 2; tick <= 9; ++tick) W().TimerRespostaTimer();

    EXPECT_EQ(W().Forecourt->FuellingCounter, 101);
    EXPECT_EQ(W().Forecourt->RingIndex, 1);
    EXPECT_EQ(W().Forecourt->Abastecimento(1)->Number, 101);
    EXPECT_EQ(W().Forecourt->Abastecimento(1)->Nozzle, 5);
    EXPECT_EQ(W().Forecourt->Abastecimento(1)->SlotIndex, 1);
    EXPECT_EQ(W().Forecourt->Abastecimento(2)->Number, 2);
    EXPECT_EQ(W().Forecourt->Abastecimento(100)->Number, 100);
    EXPECT_EQ(W().Forecourt->Abastecimento(100)->Nozzle, 4);
    EXPECT_EQ(W().Forecourt->UnreadCount(), 100);  // fuelling 1, still unread, is lost

    HostClient host(port);
    // Character 0 is not checked; characters 1-4 hold the slot and 6-9 the fuelling number. The
    // first 'A' answer is slot 1 holding fuelling 101.
    const std::string record = host.AskPayload('A');
    EXPECT_EQ(record.substr(1, 4), "0001");   // slot
    EXPECT_EQ(record.substr(6, 4), "0101");   // number
}

// name labels the instance, litros is the checkbox state and stored the litres expected in the
// table.
struct LitreCase {
    const char* name;
    bool litros;
    double stored;
};
// gtest prints a failing parameter by its name instead of its bytes.
void PrintTo(const LitreCase& c, std::ostream* os) { *os << c.name; }

class LitreDivision : public SimWindowTest, public ::testing::WithParamInterface<LitreCase> {};

TEST_P(LitreDivision, LitresAreStoredDividedOnlyWithLitros25AndTheAmountIsKept)
{
    Open();
    StopResponseTimer();
    W().chkLitros->setChecked(GetParam().litros);
    // Checked, the 24.982 litres are stored as 10.0; unchecked, they are stored as given. The
    // amount 124.91 is kept in both cases.
    QueueFuelling(3, 24.982, 124.91);
    W().TimerRespostaTimer();
    EXPECT_NEAR(W().Forecourt->Abastecimento(1)->Litres, GetParam().stored, 1e-9);
    EXPECT_DOUBLE_EQ(W().Forecourt->Abastecimento(1)->Amount, 124.91);
}

// The third argument names each instance after its case, ending in /Checked or /Unchecked.
INSTANTIATE_TEST_SUITE_P(Litros, LitreDivision,
                         ::testing::Values(LitreCase{"Checked", true, 10.0}, LitreCase{"Unchecked", false, 24.982}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimWindowTest, StoredFuellingCopiesTheRecordTheIdentificationAndTheDurationRule)
{
    Open();
    StopResponseTimer();
    // Each field gets a distinct value, so each copied field can be checked one by one.
    auto record = [](int pump) {
        auto r = std::make_unique<qel::TAbastecimento>();
        r->Nozzle = pump;
        r->EndTime = platform::EncodeDate(2024, 3, 5) + platform::EncodeTime(10, 20, 30, 0);
        r->PriceDecimals = 2;
        r->LitreDecimals = 3;
        r->Price = 5.49;
        r->Litres = 10.5;
        r->Amount = 57.65;
        r->LitresTotal = 1234.56;
        r->MillionsDigit = 3;
        // 90 seconds as a fraction of a day, the unit of the date-time values.
        r->Duration = 90.0 / 86400;
        return r;
    };
    // Ten characters are set; the stored tag keeps the first eight, and the pump's identifier is
    // emptied after use.
    Pump(3).SetIdentificador("1234567890");
    Pump(3).Finished().push_back(record(3));
    Pump(4).Finished().push_back(record(4));
    // This tick stores pump 3 in slot 1 and pump 4 in slot 2 with the firmware option off. Pump
    // 4's record after it lands in slot 3 with the option on.
    W().TimerRespostaTimer();
    W().ctrlFirmwareEnc->setChecked(true);
    Pump(4).Finished().push_back(record(4));
    W().TimerRespostaTimer();

    const qel::TAbastecimento& withIdent = *W().Forecourt->Abastecimento(1);
    EXPECT_EQ(withIdent.Ident.Tag, "12345678");
    EXPECT_EQ(Pump(3).Identificador(), "");
    EXPECT_EQ(withIdent.EndTime, platform::EncodeDate(2024, 3, 5) + platform::EncodeTime(10, 20, 30, 0));
    EXPECT_EQ(withIdent.PriceDecimals, 2);
    EXPECT_EQ(withIdent.LitreDecimals, 3);
    EXPECT_DOUBLE_EQ(withIdent.Price, 5.49);
    EXPECT_DOUBLE_EQ(withIdent.Amount, 57.65);
    EXPECT_DOUBLE_EQ(withIdent.LitresTotal, 1234.56);
    EXPECT_EQ(withIdent.MillionsDigit, 3);
    EXPECT_EQ(withIdent.Duration, 0);  // not measured without the firmware option
    // Pump 4 had no identifier set, yet its record still carries a tag.
    EXPECT_EQ(W().Forecourt->Abastecimento(2)->Ident.Tag, "ABCD0004");
    EXPECT_DOUBLE_EQ(W().Forecourt->Abastecimento(3)->Duration, 90.0 / 86400);
}

TEST_F(SimWindowTest, ClockLabelShowsTheSimulatedClock)
{
    // Now is fixed. A clock offset of 1.5 days moves 10:00 on by 36 hours, to 22:00 the next day.
    platform::ScopedNowSource clock([] { return platform::EncodeDate(2024, 3, 5) + platform::EncodeTime(10, 0, 0, 0); });
    Open();
    StopResponseTimer();
    W().Forecourt->ClockOffset = 1.5;
    W().TimerRespostaTimer();
    // The label shows day/month/two-digit year and milliseconds.
    EXPECT_EQ(W().lbRelogio->text().toStdString(), "06/03/24 22:00:00.000");
}

TEST_F(SimWindowTest, ResizingGivesTheHeaderImagerATwelfthOfItsWidth)
{
    Open();
    W().show();
    W().resize(900, 700);
    // The imager is sized in response to the resize, so the test waits for the height to change.
    // It stays hidden even after resizing.
    EXPECT_TRUE(WaitUntil([&] { return W().fcImager1->Height() == 58; }));
    EXPECT_EQ(W().fcImager1->Width(), 707);
    EXPECT_FALSE(W().fcImager1->isVisible());
}

// ---- flow options --------------------------------------------------------------------------

TEST_F(SimWindowTest, IntervalosMaioresSetsTheIncrementOfEveryPumpAndSavesIt)
{
    Open();
    // Checking the option sets 2.034 on all 12 pumps and writes it into each Bico section at once.
    W().ctrlIntervalosMaiores->setChecked(true);
    const platform::TIniFile ini(app::TFormQelSimMain::SettingsFileName());
    for (int n = 1; n <= 12; ++n) {
        EXPECT_DOUBLE_EQ(Pump(n).QuantidadeIncremento(), 2.034) << n;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Bico" + std::to_string(n), "QuantidadeIncremento", 0), 2.034) << n;
    }
    app::TSimBomba& pump = Pump(6);
    pump.NozzleButton->click();
    pump.FlowButton->click();
    // One tick with the large increment gives 2.034 litres.
    pump.FuelTimerTick();
    EXPECT_NEAR(static_cast<double>(pump.Lts()), 2.034, 1e-9);

    W().ctrlIntervalosMaiores->setChecked(false);
    // Unchecking takes effect on the very next tick, 2.034 + 0.034 = 2.068, and the litres already
    // shown are kept.
    pump.FuelTimerTick();
    EXPECT_NEAR(static_cast<double>(pump.Lts()), 2.068, 1e-9);
}

TEST_F(SimWindowTest, StoredLargeIncrementChecksIntervalosMaioresAtStart)
{
    // The option itself is stored off, yet one pump's stored increment of 2.034 turns it on and
    // spreads the increment to every pump.
    SetSetting("config", "int_maires", "0");
    SetSetting("Bico4", "QuantidadeIncremento", "2.034");
    Open();
    EXPECT_TRUE(W().ctrlIntervalosMaiores->isChecked());
    for (int n = 1; n <= 12; ++n) EXPECT_DOUBLE_EQ(Pump(n).QuantidadeIncremento(), 2.034) << n;
}

TEST_F(SimWindowTest, ArredondarIsRestoredAfterARestartAndReachesThePumps)
{
    Open();
    EXPECT_FALSE(Pump(1).Arredonda());
    W().ckArred->setChecked(true);
    // Restart saves through the destructor and then reads the file back.
    Restart();
    EXPECT_TRUE(W().ckArred->isChecked());
    for (int n = 1; n <= 12; ++n) EXPECT_TRUE(Pump(n).Arredonda()) << n;
}

TEST_F(SimWindowTest, WholePumpPageHasTheInactiveBorderColour)
{
    Open();
    W().resize(800, 600);  // wider and higher than the pumps need
    W().show();
    // Once laid out, the pumps fit: no scroll bar is left.
    ASSERT_TRUE(WaitUntil([&] { return !W().ScrollBox1->verticalScrollBar()->isVisible(); }));
    const QImage page = W().TabSheet1->grab().toImage();
    const QRgb inactiveBorder = qRgb(0xD4, 0xD0, 0xC8);
    // Samples points near the right edge, the bottom edge, the bottom-right corner and the
    // top-left corner; a mismatch reports its coordinates.
    for (const QPoint& p : {QPoint(page.width() - 3, page.height() / 2), QPoint(page.width() / 2, page.height() - 3),
                            QPoint(page.width() - 3, page.height() - 3), QPoint(2, 2)})
        EXPECT_EQ(page.pixel(p), inactiveBorder) << p.x() << "," << p.y();
}

// ---- saving and restoring ------------------------------------------------------------------

TEST_F(SimWindowTest, RestartRestoresEveryPumpFieldOptionAndTheChannelConfiguration)
{
    // Comma decimals apply to the save and to the load, so the restore must read numbers written
    // with commas.
    platform::ScopedFormatSettings comma(platform::TFormatSettings::Comma());
    Open();
    app::TSimBomba& p = Pump(7);
    // The texts are the value display, the litre display and the millions digit.
    p.Model().RestoreTexts("12.34", "5.678", "3");
    p.Model().RestoreTotals(1234.56, 6789.01, 123456);
    p.SetPrc(5.499L);
    p.SetModo("C");
    p.SetVirgPu(2);
    p.SetVirgLt(3);
    p.SetFator(1.25L);
    Pump(8).SetEmErro(true);
    W().ckbeep->setChecked(true);
    W().ckIndy->setChecked(true);
    W().chkLitros->setChecked(true);
    W().ctrlFirmwareEnc->setChecked(true);
    W().seCom->setValue(4);
    // One channel configuration line, read back after the restart through CanalLine(2, 1).
    W().Sim->Config->ApplyCanalLine("o21" "2A32A01020304B05060708");
    Restart();

    const app::TSimBomba& q = Pump(7);
    EXPECT_EQ(q.ValueLcd->Value(), "12.34");
    EXPECT_EQ(q.LitreLcd->Value(), "5.678");
    EXPECT_EQ(q.Vlr(), 0);  // the displays keep their texts, the values start at 0
    EXPECT_EQ(q.Lts(), 0);
    EXPECT_EQ(q.TotalOdometer->Value(), 123456u);
    EXPECT_DOUBLE_EQ(q.LitreTotalEdit->Value(), 1234.56);
    EXPECT_DOUBLE_EQ(q.AmountTotalEdit->Value(), 6789.01);
    EXPECT_NEAR(static_cast<double>(q.Prc()), 5.499, 1e-12);
    EXPECT_DOUBLE_EQ(q.FactorEdit->Value(), 1.25);
    EXPECT_EQ(q.Modo(), "C");
    EXPECT_FALSE(q.Liberada());
    EXPECT_EQ(q.VirgPu(), 2);
    EXPECT_EQ(q.VirgLt(), 3);
    EXPECT_NEAR(static_cast<double>(q.Fator()), 1.25, 1e-12);
    EXPECT_EQ(q.MillionsLcd->Value(), "3");
    // The firmware option reaches each pump as its duration-control flag.
    EXPECT_TRUE(q.ControlarDuracaoAbas());
    // The error flag survives the restart, and the pump still shows as not released.
    EXPECT_TRUE(Pump(8).EmErro());
    EXPECT_FALSE(Pump(8).Liberada());
    EXPECT_TRUE(W().ckbeep->isChecked());
    EXPECT_TRUE(W().ckIndy->isChecked());
    EXPECT_TRUE(W().chkLitros->isChecked());
    EXPECT_TRUE(W().ctrlFirmwareEnc->isChecked());
    EXPECT_EQ(W().seCom->value(), 4);
    EXPECT_EQ(W().Sim->Config->CanalLine(2, 1), "21" "2A32A01020304B05060708");
    // The table and the numbering start afresh.
    EXPECT_EQ(W().Forecourt->FuellingCounter, 0);
    EXPECT_EQ(W().Forecourt->RingIndex, 0);
}

TEST_F(SimWindowTest, SettingsAreWrittenInTheirOrderWithBooleansAsDigitsAndLocaleNumbers)
{
    platform::ScopedFormatSettings comma(platform::TFormatSettings::Comma());
    Open();
    Pump(1).SetPrc(5.499L);
    W().ckbeep->setChecked(true);
    // With the file gone, it holds only what these two saves write, in their own order.
    platform::DeleteFile(SettingsPath());
    W().SaveOptions();
    W().SavePump(1);

    // KeysOf keeps the file's order, so these comparisons check the order as well as the set of
    // keys.
    EXPECT_EQ(KeysOf(SettingsPath(), "config"),
              (std::vector<std::string>{"lan", "com", "port", "resposta", "beep", "indy", "arredondar", "int_maires",
                                        "litros", "enc_dur"}));
    EXPECT_EQ(KeysOf(SettingsPath(), "Bico1"),
              (std::vector<std::string>{"LCDVlr", "LCDLts", "Prc", "Odomer", "digito_milhao", "EncLit", "EncVlr",
                                        "LCDFat", "Modo", "Liberada", "VirgPu", "VirgLt", "Fator", "EmErro",
                                        "QuantidadeIncremento"}));
    const platform::TIniFile ini(app::TFormQelSimMain::SettingsFileName());
    // Booleans are written as the digits 1 and 0.
    EXPECT_EQ(ini.ReadString("config", "lan", ""), "1");
    EXPECT_EQ(ini.ReadString("config", "beep", ""), "1");
    EXPECT_EQ(ini.ReadString("config", "resposta", ""), "1");
    // The stored port 0 is written back, not the port the system picked.
    EXPECT_EQ(ini.ReadString("config", "port", ""), "0");
    // Numbers follow the active format: 5.499 is written as "5,499".
    EXPECT_EQ(ini.ReadString("Bico1", "Prc", ""), "5,499");
    EXPECT_EQ(ini.ReadString("Bico1", "QuantidadeIncremento", ""), "0,034");
    EXPECT_EQ(ini.ReadString("Bico1", "EmErro", ""), "0");
}

TEST_F(SimWindowTest, StartUpWritesNothingBeforeTheServerListensAndSavesOnceAfter)
{
    SetSetting("Bico1", "Prc", "5.5");
    // A snapshot taken before the window exists.
    const QByteArray stored = testsupport::TempEnvironment::ReadAll(SettingsPath());
    Open();
    EXPECT_TRUE(W().ServerSocket->isListening());
    // Right after Open the file is unchanged even though the server listens; the save comes later
    // through the event loop.
    EXPECT_EQ(testsupport::TempEnvironment::ReadAll(SettingsPath()), stored);
    ASSERT_TRUE(WaitUntil([&] { return testsupport::TempEnvironment::ReadAll(SettingsPath()) != stored; }));
    // The last pump's section holds all 15 pump keys, so the save ran to the end.
    EXPECT_EQ(KeysOf(SettingsPath(), "Bico12").size(), 15u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SimWindowTest, StoredValuesOutOfRangeAreReportedAndReplacedByDefaults)
{
    SetSetting("Bico3", "VirgPu", "-5");
    SetSetting("Bico3", "VirgLt", "99999");
    SetSetting("Bico3", "Prc", "1e300");
    SetSetting("Bico3", "Odomer", "-1");
    SetSetting("Bico3", "EncLit", "-12");
    // "INF" is not in the loop below: text that is not a number falls back to the default without
    // a report.
    SetSetting("Bico3", "Fator", "INF");
    Open();
    // One report lists every out-of-range key with its section and its stored text.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].className, "ESettingsError");
    for (const char* key : {"VirgPu=-5", "VirgLt=99999", "Prc=1e300", "Odomer=-1", "EncLit=-12"})
        EXPECT_THAT(errors[0].message, ::testing::HasSubstr(std::string("[Bico3] ") + key));
    const app::TSimBomba& pump = Pump(3);
    EXPECT_EQ(pump.VirgPu(), 3);
    EXPECT_EQ(pump.VirgLt(), 2);
    EXPECT_EQ(pump.Prc(), 0);
    EXPECT_EQ(pump.Model().Counter(), 0u);
    EXPECT_EQ(pump.Model().LitreTotal(), 0);
    EXPECT_EQ(pump.Fator(), 0);  // "INF" is no number: the default, as for any text
    HostClient host(port);
    // Pump 3 answers 'E' with the values it fell back to.
    EXPECT_EQ(host.AskPayload('E', "03"), "o03" "00000000" "00000000" "0000" "3");
}

TEST_F(SimWindowTest, StoredCounterAboveItsLimitWrapsModuloTheLimitWithoutAReport)
{
    // 1000001 is above 999999 and 1000001 mod 999999 = 2. 999999 is not above the limit and stays
    // as it is.
    SetSetting("Bico3", "Odomer", "1000001");
    SetSetting("Bico4", "Odomer", "999999");
    Open();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Pump(3).Model().Counter(), 2u);
    EXPECT_EQ(Pump(3).TotalOdometer->Value(), 2u);
    EXPECT_EQ(Pump(4).Model().Counter(), 999999u);
}

TEST_F(SimWindowTest, PortAbove65535IsReportedAndTheDefaultUsed)
{
    // 70000 exceeds the largest TCP port, 65535.
    SetSetting("config", "port", "70000");
    Open();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].className, "ESettingsError");
    EXPECT_THAT(errors[0].message, ::testing::HasSubstr("[config] port=70000"));
    // The default 3100 replaces the rejected port.
    EXPECT_EQ(W().IPPort->Value(), 3100);
}

TEST_F(SimWindowTest, SettingsFileThatCannotBeWrittenIsReportedAndTheServerStillListens)
{
    Open();
    // A folder where the file should be, before the first save.
    platform::DeleteFile(SettingsPath());
    // With a folder in its place, the file cannot be written.
    ASSERT_TRUE(platform::ForceDirectories(SettingsPath()));
    EXPECT_TRUE(W().ServerSocket->isListening());
    // The failing save runs later through the event loop, so the report is awaited; the server
    // keeps answering meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].className, "EIniFileException");
    HostClient host(port);
    EXPECT_EQ(host.AskPayload('W'), "o120110100090080070050");
}

TEST_F(SimWindowTest, ClosingSavesTheSettingsBeforeTheChannelConfiguration)
{
    Open();
    // Waiting for the first save keeps it from running after the files are swapped for folders.
    ASSERT_TRUE(WaitUntil([&] { return platform::FileExists(SettingsPath()); }));
    // Folders where both files should be: each save fails and is reported in the order it ran.
    platform::DeleteFile(SettingsPath());
    platform::DeleteFile(ConfigPath());
    ASSERT_TRUE(platform::ForceDirectories(SettingsPath()));
    ASSERT_TRUE(platform::ForceDirectories(ConfigPath()));
    // Destruction saves the settings first and the channel configuration second, and the order of
    // reports shows it.
    window.reset();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].className, "EIniFileException");
    EXPECT_EQ(errors[1].className, "EQelConfigError");
}

TEST_F(SimWindowTest, UnreadableChannelConfigurationIsReportedAndTheServerStillListens)
{
    // A configuration text the loader rejects, reported once without stopping the server.
    testsupport::TempEnvironment::WriteAll(ConfigPath(), "TQelConfig\r\n71" "0x33A00000000A00000000\r\n");
    Open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].className, "EQelConfigError");
    EXPECT_TRUE(W().ServerSocket->isListening());
}

// ---- the frame window ----------------------------------------------------------------------

TEST_F(SimWindowTest, FrameWindowHostsTheSimulatorBelowItsHeaderAndClosingSavesBothFiles)
{
    // Creating the frame also creates the simulator window and sets FormQelSimMain to it.
    auto frame = std::make_unique<app::TFormAberturaPiruxSim>();
    EXPECT_EQ(frame->size(), QSize(690, 540));
    EXPECT_EQ(frame->windowTitle().toStdString(), "Zarizuzuz de Bombas de Combustíveis");
    ASSERT_TRUE(app::FormQelSimMain);
    EXPECT_EQ(app::FormQelSimMain->parentWidget(), frame.get());
    EXPECT_FALSE(app::FormQelSimMain->isWindow());
    EXPECT_FALSE(frame->Image1->pixmap().isNull());
    frame->show();
    EXPECT_TRUE(WaitUntil([&] { return app::FormQelSimMain->isVisible(); }));
    EXPECT_EQ(frame->PanelTop->height(), 71);
    // The simulator fills the frame below the 71-pixel header.
    EXPECT_EQ(app::FormQelSimMain->geometry(), QRect(0, 71, frame->width(), frame->height() - 71));
    // The channel configuration is not written before the frame closes.
    EXPECT_FALSE(platform::FileExists(ConfigPath()));

    frame.reset();
    // Destroying the frame destroys the simulator and clears the global pointer.
    EXPECT_FALSE(app::FormQelSimMain);
    EXPECT_TRUE(testsupport::TempEnvironment::ReadAll(ConfigPath()).startsWith("TQelConfig\r\n"));
    // Closing wrote the 10 config keys as well as the channel configuration.
    EXPECT_EQ(KeysOf(SettingsPath(), "config").size(), 10u);
}

}  // namespace
