// The simulator over damaged settings files: each file as found in a private configuration and
// program folder, what the window reports at start and at exit, and what the file holds afterwards.
// The same cases run through the window in this process and through the built program, started in
// the private folder and ended by a termination signal.
#include "SimFixture.h"

#include "app/uBombaClass.h"

#include "platform/Files.h"
#include "qel/uQELConf.h"
#include "qel/uQelSim.h"
#include "widgets/ZimCurrencyEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTcpServer>

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using apptest::SimWindowTest;
using testsupport::TempEnvironment;
using testsupport::WaitUntil;

const QByteArray kBom = "\xEF\xBB\xBF";
// A canal line of slot 1, canal 1: two sides, mode A, pumps 1-4 and 5-8.
const QByteArray kCanal11 = "112A33A01020304A05060708";

enum class TFile { Settings, Config };

// What stands at the file's place before the start: bytes, or something that cannot be read.
// Unreadable: bytes whose mode lets nobody read them, which holds for the superuser only in name.
struct TPlace {
    enum class TKind { Bytes, Unreadable, Folder, LoopingLink, DanglingLink, Fifo } kind;
    QByteArray bytes;
};

TPlace Bytes(QByteArray b) { return {TPlace::TKind::Bytes, std::move(b)}; }

void Make(const TPlace& place, const std::string& path)
{
    QFile::remove(QString::fromStdString(path));
    const QString p = QString::fromStdString(path);
    switch (place.kind) {
    case TPlace::TKind::Bytes: TempEnvironment::WriteAll(path, place.bytes); break;
    case TPlace::TKind::Unreadable:
        TempEnvironment::WriteAll(path, place.bytes);
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        break;
    case TPlace::TKind::Folder: ASSERT_TRUE(QDir().mkpath(p)); break;
    case TPlace::TKind::LoopingLink: ASSERT_TRUE(QFile::link(p, p)); break;
    case TPlace::TKind::DanglingLink: ASSERT_TRUE(QFile::link(p + ".gone", p)); break;
    case TPlace::TKind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    }
}

// How the place looks, to tell that nothing was written over it: a file replaced by a new one
// has another inode even with the same bytes.
std::string Look(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (info.isSymLink()) return "link to " + info.symLinkTarget().toStdString();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    return "file " + std::to_string(st.st_ino) + ", mode " + std::to_string(st.st_mode & 07777) + ", " +
           std::to_string(st.st_size) + " bytes, changed " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + ": " + TempEnvironment::ReadAll(path).toStdString();
}

struct TDamagedFile {
    const char* name;
    TFile file;
    TPlace place;
    // Each must be found in the one report at start; none expected when empty.
    std::vector<std::string> startReports;
    // Each must be found in the one report at exit; none expected when empty.
    std::vector<std::string> exitReports;
    // The file after the exit: unchanged, or holding each of these texts (and no byte-order mark).
    bool untouched;
    std::vector<std::string> afterwards;
    std::function<void(app::TFormQelSimMain&)> check = {};
};

void PrintTo(const TDamagedFile& c, std::ostream* os) { *os << c.name; }

// The default port may be taken by another program: that is not what these cases are about.
bool AboutTheListeningPort(const std::string& report) { return report.starts_with("ESocketError: "); }

std::string Joined(const std::vector<apptest::ReportedError>& errors, size_t from)
{
    std::string all;
    for (size_t i = from; i < errors.size(); ++i) {
        const std::string report = errors[i].className + ": " + errors[i].message;
        if (!AboutTheListeningPort(report)) all += report + "\n";
    }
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
    {"SettingsWithoutReadPermission", TFile::Settings, {TPlace::TKind::Unreadable, Settings("port=0\r\nbeep=1")},
     {"ESettingsError: Simula.ini", "Permission denied", "não será gravado"}, {"Simula.ini não foi gravado"}, true,
     {}},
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
    {"ConfigWithoutReadPermission", TFile::Config,
     {TPlace::TKind::Unreadable, "TQelConfig\r\n" + kCanal11 + "\r\n"}, {"EQelConfigReadError", "Permission denied"},
     {"Zarizuzuz.Ini não foi gravado"}, true, {}},
    {"ConfigWithAnotherFirstLine", TFile::Config, Bytes("tqelconfig\r\n" + kCanal11 + "\r\n"),
     {"EQelConfigReadError", "\"TQelConfig\""}, {"Zarizuzuz.Ini não foi gravado"}, true, {},
     [](app::TFormQelSimMain& w) { EXPECT_EQ(w.Sim->Config->CanalLine(1, 1), "110x33A00000000A00000000"); }},
    {"ConfigEmpty", TFile::Config, Bytes(""), {}, {}, false, {"TQelConfig\r\n110x33A00000000A00000000\r\n"}},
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

const TDamagedFile& CaseNamed(const std::string& name)
{
    return *std::find_if(kDamagedFiles.begin(), kDamagedFiles.end(), [&](const auto& c) { return c.name == name; });
}

// The superuser reads whatever a file's mode says: those cases run only through the program, which
// then runs as another user.
std::vector<TDamagedFile> CasesForTheWindowInThisProcess()
{
    std::vector<TDamagedFile> cases;
    std::copy_if(kDamagedFiles.begin(), kDamagedFiles.end(), std::back_inserter(cases),
                 [](const TDamagedFile& c) { return c.place.kind != TPlace::TKind::Unreadable; });
    return cases;
}

// The file after the run: as it was when it could not be read, else rewritten whole.
void ExpectAfterwards(const TDamagedFile& c, const std::string& path, const std::string& before)
{
    if (c.untouched) {
        EXPECT_EQ(Look(path), before);
        return;
    }
    const QByteArray after = TempEnvironment::ReadAll(path);
    EXPECT_FALSE(after.startsWith(kBom));
    for (const std::string& text : c.afterwards) EXPECT_THAT(after.toStdString(), ::testing::HasSubstr(text));
}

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
    ExpectAfterwards(c, path, before);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(CasesForTheWindowInThisProcess()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the built program over the same files

// Whether the process has a handler for the signal: from then on the signal ends its loop instead
// of killing it.
bool Catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// The program's reports on standard error, in order, each "Class: message" (a message may run over
// several lines); those about the listening port are left out.
std::vector<std::string> Reports(const QByteArray& standardError)
{
    static const QRegularExpression head(QStringLiteral("^[A-Za-z_][\\w.]*: "));
    std::vector<std::string> reports;
    QList<QByteArray> lines = standardError.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (const QByteArray& line : lines) {
        // The offscreen platform's note on a window's size hints is none of the program's reports.
        if (line == "This plugin does not support propagateSizeHints()") continue;
        if (reports.empty() || head.match(QString::fromUtf8(line)).hasMatch())
            reports.push_back(line.toStdString());
        else
            reports.back() += "\n" + line.toStdString();
    }
    std::erase_if(reports, AboutTheListeningPort);
    return reports;
}

// The built program in the private folder: its executable is linked into the program folder, where
// it looks for "Zarizuzuz.Ini", and XDG_CONFIG_HOME leads it to "Simula.ini". Under the superuser it
// runs as "nobody", so that a file's mode refuses it what it refuses.
class ProgramRunTest : public ::testing::Test {
protected:
    std::string SettingsPath() const { return env.ConfigFolder() + "/Simula.ini"; }
    std::string ConfigPath() const { return env.ProgramFolder() + qel::QelConfigFileName; }
    std::string ProgramPath() const { return env.ProgramFolder() + "qelsim"; }

    // Makes the case's file, runs the program until `signal` ends it, and checks its reports and the
    // file afterwards.
    void RunCase(const TDamagedFile& c, int signal)
    {
        // The port the system picks, as long as the case leaves the settings alone.
        TempEnvironment::WriteAll(SettingsPath(), Settings("port=0"));
        const std::string path = c.file == TFile::Settings ? SettingsPath() : ConfigPath();
        ASSERT_NO_FATAL_FAILURE(Make(c.place, path));
        ASSERT_NO_FATAL_FAILURE(Place());
        const std::string before = Look(path);
        ASSERT_NO_FATAL_FAILURE(Run(signal));
        const std::vector<std::string> reports = Reports(standardError);
        std::vector<const std::vector<std::string>*> expected;
        if (!c.startReports.empty()) expected.push_back(&c.startReports);
        if (!c.exitReports.empty()) expected.push_back(&c.exitReports);
        ASSERT_EQ(reports.size(), expected.size()) << standardError.toStdString();
        for (size_t i = 0; i < reports.size(); ++i)
            for (const std::string& text : *expected[i]) EXPECT_THAT(reports[i], ::testing::HasSubstr(text));
        ExpectAfterwards(c, path, before);
    }

    // The executable into the program folder, and the folder to the user the program runs as.
    void Place()
    {
        if (::link(QELSIM_PROGRAM, ProgramPath().c_str()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(QELSIM_PROGRAM), QString::fromStdString(ProgramPath())));
        }
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(env.File("runtime"))));
        ASSERT_EQ(::chmod(env.File("runtime").c_str(), 0700), 0);
        if (::geteuid() != 0) return;
        // The executable stays the build's: a link shares its owner with the built file.
        const auto give = [](const QString& entry) {
            return ::lchown(QFile::encodeName(entry).constData(), testsupport::kUnprivilegedId,
                            testsupport::kUnprivilegedId) == 0;
        };
        const QString root = QString::fromStdString(env.Path());
        ASSERT_TRUE(give(root));
        QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString entry = entries.next();
            if (entry == QString::fromStdString(ProgramPath())) continue;
            ASSERT_TRUE(give(entry)) << entry.toStdString();
        }
    }

    // Starts the program, sends `signal` once it has a handler for it and waits for the end.
    void Run(int signal)
    {
        QProcess program;
        QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
        vars.insert("QT_QPA_PLATFORM", "offscreen");
        vars.insert("XDG_CONFIG_HOME", QString::fromStdString(env.ConfigFolder()));
        vars.insert("XDG_RUNTIME_DIR", QString::fromStdString(env.File("runtime")));
        vars.insert("HOME", QString::fromStdString(env.Path()));
        program.setProcessEnvironment(vars);
        program.setWorkingDirectory(QString::fromStdString(env.Path()));
        program.setStandardOutputFile(QProcess::nullDevice());
        if (::geteuid() == 0)
            program.setChildProcessModifier([] {
                if (!testsupport::BecomeUnprivilegedUser()) ::_exit(99);
            });
        program.start(QString::fromStdString(ProgramPath()), {});
        const auto stopped = qScopeGuard([&] {
            if (program.state() != QProcess::NotRunning) program.kill();
            testsupport::WaitUntil([&] { return program.state() == QProcess::NotRunning; });
        });
        ASSERT_TRUE(WaitUntil([&] { return program.state() == QProcess::Running; })) << program.errorString().toStdString();
        const qint64 pid = program.processId();
        ASSERT_TRUE(WaitUntil([&] { return Catches(pid, signal) || program.state() != QProcess::Running; }, 30000));
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), signal), 0);
        ASSERT_TRUE(WaitUntil([&] { return program.state() == QProcess::NotRunning; }, 30000));
        standardError = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << standardError.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << standardError.toStdString();
    }

    TempEnvironment env;
    QByteArray standardError;
};

class ProgramOverDamagedFile : public ProgramRunTest, public ::testing::WithParamInterface<TDamagedFile> {};

TEST_P(ProgramOverDamagedFile, ReportsAndEndsOnTerminationAndNeverWritesOverWhatItCouldNotRead)
{
    RunCase(GetParam(), SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramOverDamagedFile, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C in the terminal that started it, or closing that terminal, ends the program as closing its
// window does: the state is saved, here without the byte-order mark it was read with.
class ProgramEndedFromTheTerminal : public ProgramRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramEndedFromTheTerminal, SavesTheStateAsClosingTheWindowDoes)
{
    RunCase(CaseNamed("SettingsWithByteOrderMark"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEndedFromTheTerminal, ::testing::Values(SIGINT, SIGHUP),
                         [](const auto& info) { return info.param == SIGINT ? "Interrupt" : "HangUp"; });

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
