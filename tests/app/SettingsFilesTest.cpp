// The simulator over damaged settings files: each file as found in a private configuration and
// program folder, what the window reports at start and at exit, and what the file holds afterwards.
#include "SimFixture.h"

#include "app/uBombaClass.h"

#include "platform/Files.h"
#include "qel/uQELConf.h"
#include "qel/uQelSim.h"
#include "widgets/ZimCurrencyEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>

#include <gmock/gmock.h>

#include <functional>

#include <sys/stat.h>

namespace {

using apptest::SimWindowTest;
using testsupport::TempEnvironment;
using testsupport::WaitUntil;

const QByteArray kBom = "\xEF\xBB\xBF";
// A canal line of slot 1, canal 1: two sides, mode A, pumps 1-4 and 5-8.
const QByteArray kCanal11 = "112A33A01020304A05060708";

enum class TFile { Settings, Config };

// What stands at the file's place before the start: bytes, or something that cannot be read.
struct TPlace {
    enum class TKind { Bytes, Folder, LoopingLink, DanglingLink, Fifo } kind;
    QByteArray bytes;
};

TPlace Bytes(QByteArray b) { return {TPlace::TKind::Bytes, std::move(b)}; }

void Make(const TPlace& place, const std::string& path)
{
    QFile::remove(QString::fromStdString(path));
    const QString p = QString::fromStdString(path);
    switch (place.kind) {
    case TPlace::TKind::Bytes: TempEnvironment::WriteAll(path, place.bytes); break;
    case TPlace::TKind::Folder: ASSERT_TRUE(QDir().mkpath(p)); break;
    case TPlace::TKind::LoopingLink: ASSERT_TRUE(QFile::link(p, p)); break;
    case TPlace::TKind::DanglingLink: ASSERT_TRUE(QFile::link(p + ".gone", p)); break;
    case TPlace::TKind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    }
}

// How the place looks, to tell that nothing was written over it.
std::string Look(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (info.isSymLink()) return "link to " + info.symLinkTarget().toStdString();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    return "file: " + TempEnvironment::ReadAll(path).toStdString();
}

struct TDamagedFile {
    const char* name;
    TFile file;
    TPlace place;
    // Each must be found in the reports at start; none expected when empty.
    std::vector<std::string> startReports;
    // Each must be found in the reports at exit; none expected when empty.
    std::vector<std::string> exitReports;
    // The file after the exit: unchanged, or holding each of these texts (and no byte-order mark).
    bool untouched;
    std::vector<std::string> afterwards;
    std::function<void(app::TFormQelSimMain&)> check = {};
};

void PrintTo(const TDamagedFile& c, std::ostream* os) { *os << c.name; }

std::string Joined(const std::vector<apptest::ReportedError>& errors, size_t from)
{
    std::string all;
    // The default port may be taken by another program: that is not what these cases are about.
    for (size_t i = from; i < errors.size(); ++i)
        if (errors[i].className != "ESocketError") all += errors[i].className + ": " + errors[i].message + "\n";
    return all;
}

QByteArray Settings(const QByteArray& configLines, const QByteArray& pumpLines = "")
{
    return "[config]\r\n" + configLines + "\r\n[Bico1]\r\n" + pumpLines + "\r\n";
}

const std::vector<TDamagedFile> kDamagedFiles = {
    {"SettingsFolder", TFile::Settings, {TPlace::TKind::Folder, {}},
     {"ESettingsError: Simula.ini", "is a folder", "não será gravado"}, {"Simula.ini não foi gravado"}, true, {}},
    {"SettingsLoopingLink", TFile::Settings, {TPlace::TKind::LoopingLink, {}},
     {"ESettingsError: Simula.ini", "Too many levels of symbolic links"}, {"Simula.ini não foi gravado"}, true, {}},
    {"SettingsDanglingLink", TFile::Settings, {TPlace::TKind::DanglingLink, {}}, {"ESettingsError: Simula.ini"},
     {"Simula.ini não foi gravado"}, true, {}},
    {"SettingsFifo", TFile::Settings, {TPlace::TKind::Fifo, {}}, {"ESettingsError: Simula.ini", "not a regular file"},
     {"Simula.ini não foi gravado"}, true, {}},
    {"SettingsWithByteOrderMark", TFile::Settings, Bytes(kBom + Settings("port=0\r\nlan=1\r\nbeep=1", "Prc=5.5")), {},
     {}, false, {"[config]\r\nport=0\r\nlan=1\r\nbeep=1\r\n", "Prc=5.5"},
     [](app::TFormQelSimMain& w) {
         EXPECT_TRUE(w.ckbeep->isChecked());
         EXPECT_EQ(w.Bomba(1)->Prc(), 5.5L);
     }},
    {"PortNotANumber", TFile::Settings, Bytes(Settings("port=abc")), {"[config] port=abc"}, {}, false,
     {"port=3100"}},
    {"PortTooLargeForAnInteger", TFile::Settings, Bytes(Settings("port=99999999999")),
     {"[config] port=99999999999"}, {}, false, {"port=3100"}},
    {"PortWithDecimals", TFile::Settings, Bytes(Settings("port=39408.7")), {"[config] port=39408.7"}, {}, false,
     {"port=3100"}},
    {"FlagNotANumber", TFile::Settings, Bytes(Settings("port=0\r\nbeep=yes")), {"[config] beep=yes"}, {}, false,
     {"beep=0"}},
    {"ComZero", TFile::Settings, Bytes(Settings("port=0\r\ncom=0")), {"[config] com=0"}, {}, false, {"com=1"}},
    {"ComBeyondThePorts", TFile::Settings, Bytes(Settings("port=0\r\ncom=70000")), {"[config] com=70000"}, {},
     false, {"com=1"}},
    {"TotalNotANumber", TFile::Settings, Bytes(Settings("port=0", "EncLit=nan")), {"[Bico1] EncLit=nan"}, {}, false,
     {"EncLit=0"}},
    {"FactorInfinite", TFile::Settings, Bytes(Settings("port=0", "Fator=inf")), {"[Bico1] Fator=inf"}, {}, false,
     {"\r\nFator=0"}},
    {"ReleaseNotAFlag", TFile::Settings, Bytes(Settings("port=0", "Liberada=maybe")), {"[Bico1] Liberada=maybe"}, {},
     false, {"Liberada=1"}},
    {"DecimalsEmpty", TFile::Settings, Bytes(Settings("port=0", "VirgPu=")), {"[Bico1] VirgPu="}, {}, false,
     {"VirgPu=3"}},
    {"ModeLongerThanOneCharacter", TFile::Settings, Bytes(Settings("port=0", "Modo=AC")), {"[Bico1] Modo=AC"}, {},
     false, {"Modo=A"}},
    {"ModeEmpty", TFile::Settings, Bytes(Settings("port=0", "Modo=")), {"[Bico1] Modo="}, {}, false, {"Modo=A"}},
    {"HugeDisplayText", TFile::Settings, Bytes(Settings("port=0", "LCDVlr=" + QByteArray(100000, '8'))),
     {"[Bico1] LCDVlr=8888888888", "(100000 bytes)"}, {}, false, {"LCDVlr=0.00"},
     [](app::TFormQelSimMain& w) { EXPECT_EQ(w.Bomba(1)->Model().ValueText(), "0.00"); }},
    {"MillionsTextOfTwoDigits", TFile::Settings, Bytes(Settings("port=0", "digito_milhao=12")),
     {"[Bico1] digito_milhao=12"}, {}, false, {"digito_milhao=0"}},
    {"ConfigFolder", TFile::Config, {TPlace::TKind::Folder, {}}, {"EQelConfigReadError", "is a folder"},
     {"EQelConfigError: Zarizuzuz.Ini não foi gravado"}, true, {}},
    {"ConfigLoopingLink", TFile::Config, {TPlace::TKind::LoopingLink, {}}, {"EQelConfigReadError"},
     {"Zarizuzuz.Ini não foi gravado"}, true, {}},
    {"ConfigFifo", TFile::Config, {TPlace::TKind::Fifo, {}}, {"EQelConfigReadError", "not a regular file"},
     {"Zarizuzuz.Ini não foi gravado"}, true, {}},
    {"ConfigWithByteOrderMark", TFile::Config, Bytes(kBom + "TQelConfig\r\n" + kCanal11 + "\r\n"), {}, {}, false,
     {"TQelConfig\r\n" + kCanal11.toStdString() + "\r\n"},
     [](app::TFormQelSimMain& w) { EXPECT_EQ(w.Sim->Config->CanalLine(1, 1), kCanal11.toStdString()); }},
    {"ConfigLineStartingWithALetter", TFile::Config,
     Bytes("TQelConfig\r\nx1" + kCanal11.mid(2) + "\r\n" + kCanal11 + "\r\n"), {"Linha 2", "slot e do canal"}, {},
     false, {kCanal11.toStdString()},
     [](app::TFormQelSimMain& w) { EXPECT_EQ(w.Sim->Config->CanalLine(1, 1), kCanal11.toStdString()); }},
    {"ConfigEmptyLineBetween", TFile::Config, Bytes("TQelConfig\r\n\r\n" + kCanal11 + "\r\n"), {"Linha 2"}, {}, false,
     {kCanal11.toStdString()}},
    {"ConfigSlotZero", TFile::Config, Bytes("TQelConfig\r\n01" + kCanal11.mid(2) + "\r\n"), {"Linha 2", "Slot 0"}, {},
     false, {"TQelConfig"}},
};

class DamagedFile : public SimWindowTest, public ::testing::WithParamInterface<TDamagedFile> {};

TEST_P(DamagedFile, IsReportedTheRunGoesOnAndWhatCannotBeReadIsNeverWrittenOver)
{
    const TDamagedFile& c = GetParam();
    const std::string path = c.file == TFile::Settings ? SettingsPath() : ConfigPath();
    ASSERT_NO_FATAL_FAILURE(Make(c.place, path));
    const std::string before = Look(path);
    Open();
    const std::string atStart = Joined(errors, 0);
    if (c.startReports.empty()) {
        EXPECT_EQ(atStart, "");
    }
    for (const std::string& text : c.startReports) EXPECT_THAT(atStart, ::testing::HasSubstr(text));
    // The pumps are there and answer, whatever the files held.
    EXPECT_EQ(W().Forecourt->Pump(12)->VirgPu(), 3);
    if (c.check) c.check(W());
    // The save that follows the start runs too: never over a file that could not be read.
    QCoreApplication::processEvents();
    const size_t beforeExit = errors.size();
    window.reset();
    const std::string atExit = Joined(errors, beforeExit);
    if (c.exitReports.empty()) {
        EXPECT_EQ(atExit, "");
    }
    for (const std::string& text : c.exitReports) EXPECT_THAT(atExit, ::testing::HasSubstr(text));
    if (c.untouched) {
        EXPECT_EQ(Look(path), before);
    } else {
        const QByteArray after = TempEnvironment::ReadAll(path);
        EXPECT_FALSE(after.startsWith(kBom));
        for (const std::string& text : c.afterwards) EXPECT_THAT(after.toStdString(), ::testing::HasSubstr(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimWindowTest, FailingSaveOfTheSettingsIsReportedOnceUntilASaveSucceeds)
{
    Open();
    ASSERT_TRUE(WaitUntil([&] { return platform::FileExists(SettingsPath()); }));
    platform::DeleteFile(SettingsPath());
    ASSERT_TRUE(platform::ForceDirectories(SettingsPath()));
    // Each click saves every pump; the window's end saves again.
    W().ctrlIntervalosMaiores->click();
    W().ctrlIntervalosMaiores->click();
    window.reset();
    ASSERT_EQ(errors.size(), 1u) << Joined(errors, 0);
    EXPECT_EQ(errors[0].className, "EIniFileException");
}

TEST_F(SimWindowTest, ComPortThatCannotOpenIsReportedAndLeavesAbreEnabled)
{
    SetSetting("config", "lan", "0");
    SetSetting("config", "com", "9");
    platform::SetComPortDevice(9, "/nonexistent/ttyQEL9");
    Open();
    platform::SetComPortDevice(9, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].className, "ESocketError");
    EXPECT_THAT(errors[0].message, ::testing::HasSubstr("COM9"));
    EXPECT_TRUE(W().seCom->isEnabled());
    EXPECT_FALSE(W().Sim->Connected);
    EXPECT_TRUE(W().btAbre->isEnabled());
    EXPECT_FALSE(W().btFecha->isEnabled());
    W().ckLAN->setChecked(true);
    EXPECT_FALSE(W().seCom->isEnabled());
}

}  // namespace
