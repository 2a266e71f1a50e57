/*
 * Exercises the exception logging hook by throwing exceptions that the caller catches, then
 * reading the log file the hook left behind. Each test gets its own temporary root folder, named
 * to the logger through a shared settings file found via XDG_CONFIG_DIRS. A fixed clock of
 * 31/01/2024 10:20:30.456 fixes both the log file name and the entry date. A test writes the
 * [LogConfig] keys it needs before calling LogHookInitialization, and the fixture finalizes the
 * hook afterwards. The cases cover the entry layout, numbering persisted across runs, class and
 * message filters, size-based rotation into backups, expiry of old logs, root folder lookup and
 * entries written by concurrent threads.
 */
#include "framework/LogHook.h"

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <barrier>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

// Exception classes named like those of the logger's filter lists.
namespace logtest {
// Named like an entry of the default ignore list, so throwing it must leave no entry.
class EAbort : public platform::Exception {
public:
    using Exception::Exception;
};
// Ignored even when no filter list is configured, as the filter cases below show.
class ExceptionNoInfo : public platform::Exception {
public:
    using Exception::Exception;
};
// Appears in no filter list, so every throw of it is logged.
class EPumpFault : public platform::Exception {
public:
    using Exception::Exception;
};
}  // namespace logtest

namespace {

using platform::TIniFile;
using testsupport::TempEnvironment;

// The separator line that frames the entry header, written twice per entry.
const std::string kRule(80, '-');
// The IgnoreLogTypes value the logger writes on first run and restores when a configured list
// ignores the base class. Names are enclosed and separated by semicolons.
const char* const kDefaultIgnoreLogTypes =
    ";EResNotFound;EAbort;EDBClient;EExternalException;EIB_ISCError;EDatabaseError;EIdSocketError;"
    "EIdConnClosedGracefully;";

// noinline keeps this function as its own stack frame, so the first stack line of the entry can
// name it.
[[gnu::noinline]] void RaisePumpFault(const std::string& message) { throw logtest::EPumpFault(message); }

// Runs the raising callable and discards whatever it throws. The tests only look at the entry the
// hook wrote for the throw.
void Swallow(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {  // the log the raise left is what these tests look at
    }
}

// Splits on CRLF only; a lone LF stays inside a line. A trailing CRLF adds no extra piece, so
// "a\r\n\r\n" gives {"a", ""} and the blank line that closes an entry shows up as a final empty
// string.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Runs this test program again with the given arguments, the first being its argument 0; returns
// its exit status.
int RunSelf(const std::vector<std::string>& args)
{
    // The pointers borrow the buffers of args, which outlives the spawn. The const_cast only
    // satisfies posix_spawn's char* signature.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // /proc/self/exe starts this same binary whatever argument 0 says. Passing environ lets
    // variables set through the fixture reach the child. A spawn failure returns -1.
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Death by a signal is also reported as -1, so only a normal exit with status 0 counts as
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds "Suite.Name" so a --gtest_filter can make the child run just the current test.
std::string CurrentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// A temporary root folder named by the shared settings file, a fixed clock, and the logger
// finalized after each test.
class LogHookTest : public ::testing::Test {
protected:
    // Points XDG_CONFIG_DIRS at the temporary folder and writes RootDir into the shared settings
    // file there. The logger then takes its config file and log folder from the temporary root.
    LogHookTest()
    {
        m_vars.Set("XDG_CONFIG_DIRS", m_env.File("etc-xdg"));
        TIniFile(SettingsFolder() + "tavrinel.ini").WriteString("Service", "RootDir", m_env.File("root"));
    }
    // The destructor body runs before the members are destroyed, so the fixed clock and
    // environment variables are still in place while the hook shuts down. The next test then
    // starts from an uninitialized hook.
    ~LogHookTest() override { framework::LogHookFinalization(); }

    std::string SettingsFolder() const { return m_env.File("etc-xdg") + "/Brenvolt/"; }
    std::string Root() const { return m_env.File("root") + "/"; }
    std::string ConfigFile() const { return Root() + "LogConfigV4.ini"; }
    std::string LogDir() const { return Root() + "Logs/"; }
    // Program name, then the date of the fixed clock, then the _Error.log suffix.
    std::string LogPath() const { return LogDir() + "framework_tests_2024-01-31_Error.log"; }

    // Writes keys into the [LogConfig] section without starting the hook. Tests that read
    // TLogConfig directly use this.
    void Configure(const std::map<std::string, std::string>& values)
    {
        TIniFile ini(ConfigFile());
        for (const auto& [key, value] : values) ini.WriteString("LogConfig", key, value);
    }
    // emplace leaves a caller-supplied Active untouched and otherwise adds Active=1.
    // Initialization reads the file only after it is written.
    void StartLogging(std::map<std::string, std::string> values = {})
    {
        values.emplace("Active", "1");
        Configure(values);
        framework::LogHookInitialization();
    }

    std::string LogText() const { return TempEnvironment::ReadAll(LogPath()).toStdString(); }
    // The search resumes one character after each match, so overlapping matches count: "aaa" holds
    // "aa" twice.
    static size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
        return n;
    }
    // Each entry opens with exactly one number line, so this counts entries.
    size_t EntryCount() const { return CountOf(LogText(), "Exceção N°: "); }

    TempEnvironment m_env;
    testsupport::ScopedEnvironment m_vars;
    // Replaces the current time for the whole test; a test can override it with its own
    // ScopedNowSource.
    platform::ScopedNowSource m_clock{
        [] { return platform::EncodeDate(2024, 1, 31) + platform::EncodeTime(10, 20, 30, 456); }};
};

// With no config file yet, initialization writes the defaults, which include Active=0, and creates
// the Logs folder.
TEST_F(LogHookTest, FirstRunWritesDefaultConfiguration)
{
    framework::LogHookInitialization();
    EXPECT_EQ(TempEnvironment::ReadAll(ConfigFile()).toStdString(),
              std::string("[LogConfig]\r\nActive=0\r\nIgnoreLogTypes=") + kDefaultIgnoreLogTypes +
                  "\r\nLogSize=1024\r\nLogLifeTime=7\r\n\r\n[Log]\r\nTratandoErro=0\r\nErrorDetected=0\r\n");
    EXPECT_TRUE(platform::DirectoryExists(LogDir()));
}

// The defaults leave the hook inactive, so no file of any name appears in the log folder.
TEST_F(LogHookTest, InactiveLoggerWritesNothing)
{
    framework::LogHookInitialization();
    Swallow([] { RaisePumpFault("Bico travado"); });
    EXPECT_TRUE(QDir(QString::fromStdString(LogDir())).entryList(QDir::Files).isEmpty());
}

TEST_F(LogHookTest, CaughtExceptionIsLoggedWithHeaderAndStackOfTheThrow)
{
    StartLogging();
    Swallow([] { RaisePumpFault("Bico travado"); });

    const std::vector<std::string> lines = SplitLines(LogText());
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[0], "Exceção N°: 1)");
    EXPECT_EQ(lines[1], "'EPumpFault': Bico travado.");
    EXPECT_EQ(lines[2], kRule);
    EXPECT_EQ(lines[3].rfind("Usuário....: ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("Endereço IP: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("OS.........: ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6].rfind("Parâmetros.: \"", 0), 0u) << lines[6];
    EXPECT_NE(lines[6].find("framework_tests\""), std::string::npos) << lines[6];
    // The version line is the build's version macro followed by ".0".
    EXPECT_EQ(lines[7], "Versão.....: " + std::string(QELSIM_VERSION) + ".0");
    // Day/month/year, then hours:minutes:seconds:milliseconds, taken from the fixed clock.
    EXPECT_EQ(lines[8], "Data e Hora: 31/01/2024 10:20:30:456");
    EXPECT_EQ(lines[9], kRule);
    // The stack starts at the function that threw, not inside the hook.
    EXPECT_NE(lines[10].find("RaisePumpFault"), std::string::npos) << lines[10];
    EXPECT_NE(lines[10].find("[framework_tests]"), std::string::npos) << lines[10];
    // The entry ends with CRLF followed by an empty CRLF line, which also leaves the file ending
    // in four bytes "\r\n\r\n".
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(LogText().substr(LogText().size() - 4), "\r\n\r\n");
}

// Set in the child process of the test below: where it writes its header's command line.
const char* const kChildCommandLineFile = "LOGHOOK_TEST_COMMAND_LINE_FILE";

// Runs in two processes. The parent checks that the quoted full program path opens the logged
// command line, then reruns itself with the bare name "framework_tests" as argument 0, filtered to
// this test. The child sees the variable, writes its own logged line into the file and returns.
// The expected child line is the quoted path, two spaces, then the quoted filter argument.
TEST_F(LogHookTest, CommandLineStartsWithTheProgramPathWhateverArgumentZero)
{
    auto loggedCommandLine = [this] {
        StartLogging();
        Swallow([] { RaisePumpFault("Bico travado"); });
        const std::vector<std::string> lines = SplitLines(LogText());
        // An empty string makes the comparison fail instead of reading past the end when the entry
        // is short.
        return lines.size() > 6 ? lines[6] : std::string();
    };
    if (const char* file = std::getenv(kChildCommandLineFile)) {
        TempEnvironment::WriteAll(file, QByteArray::fromStdString(loggedCommandLine()));
        return;
    }
    const std::string expected = "Parâmetros.: \"" + QCoreApplication::applicationFilePath().toStdString() + "\"";
    EXPECT_EQ(loggedCommandLine().rfind(expected, 0), 0u);

    // Started by a bare name, the program still appears by its path, followed by its arguments.
    const std::string file = m_env.File("child-command-line.txt");
    m_vars.Set(kChildCommandLineFile, file);
    const std::string filter = "--gtest_filter=" + CurrentTestName();
    // Status 0 means the child ran its branch without a failed assertion.
    ASSERT_EQ(RunSelf({"framework_tests", filter}), 0);
    EXPECT_EQ(TempEnvironment::ReadAll(file).toStdString(), expected + "  \"" + filter + "\"");
}

// The entry number is stored as LogCount in the config file. After finalizing and reinitializing,
// the next entry continues at 2 and the stored count is 2.
TEST_F(LogHookTest, EntryNumberContinuesAcrossRuns)
{
    StartLogging();
    Swallow([] { RaisePumpFault("primeira"); });
    framework::LogHookFinalization();
    framework::LogHookInitialization();
    Swallow([] { RaisePumpFault("segunda"); });

    EXPECT_NE(LogText().find("Exceção N°: 2)\r\n'EPumpFault': segunda."), std::string::npos);
    EXPECT_EQ(TIniFile(ConfigFile()).ReadInteger("LogConfig", "LogCount", 0), 2);
}

TEST_F(LogHookTest, ThrowInsideTheRuntimeLibraryIsLogged)
{
    StartLogging();
    // at(1) on an empty vector throws from inside the standard library; the entry shows the class
    // name unqualified.
    Swallow([] { (void)std::vector<int>().at(1); });
    EXPECT_NE(LogText().find("'out_of_range': vector"), std::string::npos) << LogText();
}

// Replacing the config file with a folder makes the hook's own write of the counter raise while it
// logs. That throw must not become a second entry.
TEST_F(LogHookTest, ThrowInsideTheLoggerIsNotLoggedAgain)
{
    StartLogging();
    // The entry counter cannot be written back: the logger's own write raises while it logs.
    platform::DeleteFile(ConfigFile());
    platform::ForceDirectories(ConfigFile());
    Swallow([] { RaisePumpFault("Bico travado"); });

    EXPECT_EQ(EntryCount(), 1u);
    EXPECT_NE(LogText().find("Exceção N°: 1)\r\n'EPumpFault': Bico travado."), std::string::npos);
}

// One filter scenario: whether IgnoreLogMsges is written, what is thrown, and whether one entry is
// expected.
struct FilterCase {
    const char* name;
    const char* ignoreLogMsges;  // nullptr: key not written
    std::function<void()> raise;
    bool logged;
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class LogHookFilterTest : public LogHookTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(LogHookFilterTest, SkipsIgnoredClassesAndMessages)
{
    const FilterCase& c = GetParam();
    std::map<std::string, std::string> values;
    // Leaving the key out lets the logger use its built-in message fragments.
    if (c.ignoreLogMsges) values["IgnoreLogMsges"] = c.ignoreLogMsges;
    StartLogging(values);
    Swallow(c.raise);
    EXPECT_EQ(EntryCount(), c.logged ? 1u : 0u);
}

// Built-in fragments match anywhere in the message. A configured list replaces the built-ins
// entirely, and its fragments are trimmed and compared case-sensitively. A blank fragment matches
// nothing.
const FilterCase kFilterCases[] = {
    {"UnfilteredIsLogged", nullptr, [] { RaisePumpFault("Bico travado"); }, true},
    {"IgnoredClass", nullptr, [] { throw logtest::EAbort("cancelado"); }, false},
    {"ExceptionNoInfoAlwaysIgnored", nullptr, [] { throw logtest::ExceptionNoInfo("x"); }, false},
    {"BuiltInClosedGracefully", nullptr, [] { RaisePumpFault("a <<>>Connection Closed Gracefully b"); }, false},
    {"ClosedGracefullyNeedsItsPrefix", nullptr, [] { RaisePumpFault("Connection Closed Gracefully"); }, true},
    {"BuiltInNetworkRequest", nullptr, [] { RaisePumpFault("Unable to complete network request to host \"db\""); }, false},
    {"ConfiguredFragmentsReplaceBuiltIns", "travado",
     [] { RaisePumpFault("<<>>Connection Closed Gracefully"); }, true},
    {"ConfiguredFragmentIsTrimmed", ";  travado  ;", [] { RaisePumpFault("Bico travado agora"); }, false},
    {"FragmentIsCaseSensitive", "TRAVADO", [] { RaisePumpFault("Bico travado"); }, true},
    {"BlankFragmentMatchesNothing", "  ;", [] { RaisePumpFault("qualquer"); }, true},
};
INSTANTIATE_TEST_SUITE_P(Filters, LogHookFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LogHookRepairTest : public LogHookTest, public ::testing::WithParamInterface<const char*> {};

// A configured IgnoreLogTypes that names the base class is replaced by the defaults and written
// back during initialization. After that, a plain platform::Exception is logged.
TEST_P(LogHookRepairTest, ListIgnoringTheBaseClassIsReplacedByDefaults)
{
    StartLogging({{"IgnoreLogTypes", GetParam()}});
    EXPECT_EQ(TIniFile(ConfigFile()).ReadString("LogConfig", "IgnoreLogTypes", ""), kDefaultIgnoreLogTypes);
    Swallow([] { throw platform::Exception("falha geral"); });
    EXPECT_NE(LogText().find("'Exception': falha geral."), std::string::npos);
}

// The second list shows that the base class is found among other names, including one with a
// leading space.
INSTANTIATE_TEST_SUITE_P(Repair, LogHookRepairTest, ::testing::Values(";Exception;", ";EAbort;Exception; EFoo;"));

struct SizeCase {
    const char* name;
    const char* written;
    int expected;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class LogSizeTest : public LogHookTest, public ::testing::WithParamInterface<SizeCase> {};

// Only 1 to 10240 are kept, as the table shows; zero, negatives, larger numbers and non-numbers
// all read as 1024.
TEST_P(LogSizeTest, OutOfRangeMeansDefault)
{
    Configure({{"LogSize", GetParam().written}});
    EXPECT_EQ(framework::TLogConfig().LogSize, GetParam().expected);
}

const SizeCase kSizeCases[] = {
    {"Zero", "0", 1024}, {"Negative", "-3", 1024}, {"One", "1", 1},           {"Largest", "10240", 10240},
    {"AboveLargest", "10241", 1024}, {"Huge", "20000", 1024}, {"NotANumber", "x", 1024},
};
INSTANTIATE_TEST_SUITE_P(Sizes, LogSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The extension is replaced whatever its case, and only the file's own extension changes: the
// folder is named x.logs on purpose. The number is the first one with no existing file, so after
// bkp1 is written the next name is bkp2.
TEST(LogBackupNameTest, UpperCaseLogExtensionIsReplacedToo)
{
    TempEnvironment env;
    const std::string folder = env.Path() + "/x.logs/";
    ASSERT_TRUE(platform::ForceDirectories(folder));
    EXPECT_EQ(framework::TLogControl::NextBackupName(folder + "App_Error.LOG"), folder + "App_Error.bkp1");
    TempEnvironment::WriteAll(folder + "App_Error.bkp1", "old");
    EXPECT_EQ(framework::TLogControl::NextBackupName(folder + "App_Error.Log"), folder + "App_Error.bkp2");
}

// LogSize 1 lets the file reach 1024 bytes. At exactly 1024 bytes the entry is still appended;
// once the file is past the limit, the next entry first moves it to the lowest free .bkpN and then
// starts a new log.
TEST_F(LogHookTest, FullLogMovesToFirstFreeBackupNumber)
{
    StartLogging({{"LogSize", "1"}});
    TempEnvironment::WriteAll(LogPath(), QByteArray(1024, 'x'));
    const std::string backup = LogDir() + "framework_tests_2024-01-31_Error.bkp";
    auto startsWith = [](const std::string& path, const std::string& head) {
        return TempEnvironment::ReadAll(path).toStdString().rfind(head, 0) == 0;
    };

    Swallow([] { RaisePumpFault("um"); });  // exactly at the limit: appended
    EXPECT_FALSE(platform::FileExists(backup + "1"));
    EXPECT_TRUE(startsWith(LogPath(), std::string(1024, 'x') + "Exceção N°: 1)"));

    Swallow([] { RaisePumpFault("dois"); });
    EXPECT_TRUE(startsWith(backup + "1", std::string(1024, 'x')));
    EXPECT_TRUE(startsWith(LogPath(), "Exceção N°: 2)"));

    Swallow([] { RaisePumpFault("tres"); });
    EXPECT_TRUE(startsWith(backup + "2", "Exceção N°: 2)"));
    EXPECT_TRUE(startsWith(LogPath(), "Exceção N°: 3)"));

    // A deleted backup's number is taken again; the later backup is kept.
    platform::DeleteFile(backup + "1");
    Swallow([] { RaisePumpFault("quatro"); });
    EXPECT_TRUE(startsWith(backup + "1", "Exceção N°: 3)"));
    EXPECT_TRUE(startsWith(backup + "2", "Exceção N°: 2)"));
    // After the move, the current log holds only entry 4.
    EXPECT_EQ(EntryCount(), 1u);
}

// lifeTime is written as LogLifeTime. The clock is moved clockDaysAhead past the real time the
// files were written.
struct ExpiryCase {
    const char* name;
    const char* lifeTime;
    int clockDaysAhead;
    bool deleted;
};

void PrintTo(const ExpiryCase& c, std::ostream* os) { *os << c.name; }

class LogExpiryTest : public LogHookTest, public ::testing::WithParamInterface<ExpiryCase> {};

// Expiry runs at initialization even with Active=0. It deletes .log, .LOG and .bkpN files of any
// program, while other extensions and folders named like logs are kept.
TEST_P(LogExpiryTest, StartUpDeletesExpiredLogsOfEveryProgram)
{
    const ExpiryCase& c = GetParam();
    Configure({{"Active", "0"}, {"LogLifeTime", c.lifeTime}});
    const std::vector<std::string> logs = {"Outro_2024-01-01_Error.log", "framework_tests_2024-01-02_Error.bkp3",
                                           "LEGADO.LOG"};
    platform::ForceDirectories(LogDir() + "pasta.log");
    for (const auto& name : logs) TempEnvironment::WriteAll(LogDir() + name, "x");
    TempEnvironment::WriteAll(LogDir() + "notas.txt", "x");

    // The files carry the real write time, so the clock is offset from the real now. For example,
    // with lifetime 7, eight days ahead the files are older than the lifetime and are deleted, but
    // six days ahead they are kept. A lifetime of 0 or below keeps everything.
    const platform::TDateTime now = platform::DateTimeFromQt(QDateTime::currentDateTime()) + c.clockDaysAhead;
    platform::ScopedNowSource clock([now] { return now; });
    framework::LogHookInitialization();

    for (const auto& name : logs) EXPECT_EQ(platform::FileExists(LogDir() + name), !c.deleted) << name;
    EXPECT_TRUE(platform::FileExists(LogDir() + "notas.txt"));
    EXPECT_TRUE(platform::DirectoryExists(LogDir() + "pasta.log"));
}

const ExpiryCase kExpiryCases[] = {
    {"OlderThanLifeTime", "7", 8, true},
    {"YoungerThanLifeTime", "7", 6, false},
    {"LifeTimeZeroKeepsAll", "0", 400, false},
    {"NegativeLifeTimeKeepsAll", "-1", 400, false},
};
INSTANTIATE_TEST_SUITE_P(Expiry, LogExpiryTest, ::testing::ValuesIn(kExpiryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogHookTest, ThreadsThrowingTogetherWriteWholeEntries)
{
    StartLogging();
    constexpr int kPerThread = 20;
    // The barrier releases both threads together, so their throws overlap in time.
    std::barrier start(2);
    auto worker = [&start](char id) {
        start.arrive_and_wait();
        for (int i = 0; i < kPerThread; ++i) Swallow([&] { RaisePumpFault(std::string("linha ") + id + std::to_string(i)); });
    };
    std::thread a(worker, 'A');
    std::thread b(worker, 'B');
    a.join();
    b.join();

    // Every entry runs from its number line to the empty line that closes it.
    const std::vector<std::string> lines = SplitLines(LogText());
    std::set<int> numbers;
    std::set<std::string> messages;
    // Walks entry by entry: a number line, the message, the header up to the second separator,
    // then stack lines until a blank line. Any "Exceção" inside a stack would mean another entry
    // had been interleaved.
    for (size_t i = 0; i < lines.size();) {
        ASSERT_EQ(lines[i].rfind("Exceção N°: ", 0), 0u) << "line " << i << ": " << lines[i];
        numbers.insert(std::stoi(lines[i].substr(std::string("Exceção N°: ").size())));
        messages.insert(lines[i + 1]);
        EXPECT_EQ(lines[i + 2], kRule);
        EXPECT_EQ(lines[i + 3].rfind("Usuário", 0), 0u);
        EXPECT_EQ(lines[i + 9], kRule);
        size_t end = i + 10;
        while (end < lines.size() && !lines[end].empty()) {
            EXPECT_EQ(lines[end].find("Exceção"), std::string::npos);
            ++end;
        }
        ASSERT_LT(end, lines.size());
        i = end + 1;
    }
    // A set of 40 distinct numbers whose smallest is 1 and largest is 40 must be exactly 1 to 40,
    // with none lost or repeated.
    EXPECT_EQ(numbers.size(), 2u * kPerThread);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 2 * kPerThread);
    EXPECT_EQ(messages.size(), 2u * kPerThread);
}

// One lookup scenario; expectedRoot is the folder, relative to the temporary folder, that the
// config must use.
struct RootCase {
    const char* name;
    const char* rootDir;          // relative to the temporary folder; "": empty key; nullptr: no file
    bool firstInstallFolder;      // whether the install folders exist
    bool secondInstallFolder;
    const char* programFilesX86;  // relative to the temporary folder; nullptr: unset
    const char* programFiles;
    const char* expectedRoot;
};

void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

// The install folders and the "ProgramFiles" stand-in inside the temporary folder.
class LogRootFolderTest : public LogHookTest, public ::testing::WithParamInterface<RootCase> {
protected:
    // The fallback list is process-wide, so the old value is saved and restored in the destructor.
    // It is replaced by two install folders and a default folder inside the temporary folder.
    LogRootFolderTest() : m_saved(framework::detail::RootFolderFallbacks())
    {
        framework::detail::RootFolderFallbacks() = {
            {m_env.File("install1/Brenvolt"), m_env.File("install2/Brenvolt")}, m_env.File("progfiles")};
    }
    ~LogRootFolderTest() override { framework::detail::RootFolderFallbacks() = m_saved; }

    framework::detail::TRootFolderFallbacks m_saved;
};

// The order the table shows is: a non-empty RootDir from the shared settings file, then the first
// existing install folder, then the same subfolder of ProgramFiles(x86) if that variable is set
// and the folder exists, then ProgramFiles, and finally the default. Building TLogConfig also
// creates its Logs folder.
TEST_P(LogRootFolderTest, FindsRootFolder)
{
    const RootCase& c = GetParam();
    // Removes the fixture's settings file so only the case's own setting, if any, is seen.
    platform::DeleteFile(SettingsFolder() + "tavrinel.ini");
    if (c.rootDir) {
        const std::string rootDir = *c.rootDir ? m_env.File(c.rootDir) : std::string();
        TIniFile(SettingsFolder() + "tavrinel.ini").WriteString("Service", "RootDir", rootDir);
    }
    if (c.firstInstallFolder) platform::ForceDirectories(m_env.File("install1/Brenvolt"));
    if (c.secondInstallFolder) platform::ForceDirectories(m_env.File("install2/Brenvolt"));
    platform::ForceDirectories(m_env.File("pf86"));
    platform::ForceDirectories(m_env.File("pf"));
    auto setOrUnset = [this](const char* name, const char* value) {
        if (value) m_vars.Set(name, m_env.File(value)); else m_vars.Unset(name);
    };
    setOrUnset("ProgramFiles(x86)", c.programFilesX86);
    setOrUnset("ProgramFiles", c.programFiles);

    const framework::TLogConfig config;
    EXPECT_EQ(config.ConfigFileName, m_env.File(c.expectedRoot) + "/LogConfigV4.ini");
    EXPECT_EQ(config.LogDir, m_env.File(c.expectedRoot) + "/Logs/");
    EXPECT_TRUE(platform::DirectoryExists(config.LogDir));
}

const RootCase kRootCases[] = {
    {"SharedSettingsFirst", "named", true, true, "pf86", "pf", "named"},
    {"FirstInstallFolder", nullptr, true, true, "pf86", "pf", "install1/Brenvolt"},
    {"SecondInstallFolder", nullptr, false, true, "pf86", "pf", "install2/Brenvolt"},
    {"EmptyRootDirCountsAsMissing", "", true, false, "pf86", "pf", "install1/Brenvolt"},
    {"X86FolderFirst", nullptr, false, false, "pf86", "pf", "pf86/Brenvolt"},
    {"MissingX86FolderSkipped", nullptr, false, false, "missing", "pf", "pf/Brenvolt"},
    {"X86Unset", nullptr, false, false, nullptr, "pf", "pf/Brenvolt"},
    {"NoVariables", nullptr, false, false, nullptr, nullptr, "progfiles/Brenvolt"},
};
INSTANTIATE_TEST_SUITE_P(RootFolder, LogRootFolderTest, ::testing::ValuesIn(kRootCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings file is written as Tavrinel.ini, yet TLogConfig still takes RootDir from it.
TEST_F(LogHookTest, SharedSettingsFileIsFoundWhateverTheCaseOfItsName)
{
    platform::DeleteFile(SettingsFolder() + "tavrinel.ini");
    TIniFile(SettingsFolder() + "Tavrinel.ini").WriteString("Service", "RootDir", m_env.File("outra"));
    EXPECT_EQ(framework::TLogConfig().ConfigFileName, m_env.File("outra") + "/LogConfigV4.ini");
}

}  // namespace
