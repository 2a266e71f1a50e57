#include "framework/LogHook.h"

#include "framework/LogHook_ThrowHook.h"

#include "platform/AnsiText.h"
#include "platform/DateUtils.h"
#include "platform/FileLock.h"
#include "platform/GuiThread.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"
#include "platform/SystemFolders.h"

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace framework {

namespace {

const char* const kCRLF = "\r\n";
const char* const kSection = "LogConfig";
const char* const kDefaultIgnoreLogTypes =
    ";EResNotFound;EAbort;EDBClient;EExternalException;EIB_ISCError;EDatabaseError;EIdSocketError;"
    "EIdConnClosedGracefully;";
const char* const kBuiltInIgnoredMessages = "Unable to complete network request to host;<<>>Connection Closed Gracefully";
constexpr int kDefaultLogSize = 1024;
constexpr int kMaxLogSize = 10240;
constexpr int kOpenAttempts = 121;
constexpr int kOpenRetryMs = 500;
constexpr size_t kMaxStackFrames = 128;

// Serializes every write of a log file within the process.
std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}

// The logger of the process and the guard that keeps it alive while a notifier uses it.
std::shared_mutex g_controlGuard;
// Names one stack while the program starts; joined at finalization or at the latest at exit.
struct TWarmUp {
    std::thread Worker;
    void Join()
    {
        if (Worker.joinable()) Worker.join();
    }
    ~TWarmUp() { Join(); }
} g_warmUp;
std::unique_ptr<TLogControl> g_control;
std::atomic<bool> g_loggingOn{false};
// Set while this thread is inside the logger: whatever it throws there is not logged again.
thread_local bool t_inLogger = false;

std::vector<std::string> SplitOn(const std::string& text, char delimiter)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(delimiter, start);
        items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return items;
        start = end + 1;
    }
}

std::string ExtractFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Removes the first occurrence of `part`, compared without regard to case.
std::string RemoveFirstIgnoringCase(const std::string& text, const std::string& part)
{
    const size_t pos = platform::LowerCase(text).find(platform::LowerCase(part));
    return pos == std::string::npos ? text : text.substr(0, pos) + text.substr(pos + part.size());
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string FindRootFolder(const std::string& settingsFolder)
{
    const std::string settings = platform::FindFileIgnoringCase(settingsFolder, "tavrinel.ini");
    std::string root = platform::TIniFile(settings).ReadString("Service", "RootDir", "");
    const detail::TRootFolderFallbacks& fallbacks = detail::RootFolderFallbacks();
    for (const std::string& folder : fallbacks.InstallFolders)
        if (root.empty() && platform::DirectoryExists(folder)) root = folder;
    if (root.empty()) {
        const std::string x86 = qEnvironmentVariable("ProgramFiles(x86)").toStdString();
        std::string programFiles =
            !x86.empty() && platform::DirectoryExists(x86) ? x86 : qEnvironmentVariable("ProgramFiles").toStdString();
        if (programFiles.empty()) programFiles = fallbacks.ProgramFiles;
        root = platform::IncludeTrailingPathDelimiter(programFiles) + "Brenvolt";
    }
    return platform::IncludeTrailingPathDelimiter(root);
}

// The class name of a thrown object: its dynamic type, demangled, without namespaces.
std::string ExceptionClassName(const std::type_info& type)
{
    const std::string name = boost::core::demangle(type.name());
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

// what() of anything derived from std::exception; empty for other thrown types.
std::string ExceptionMessage(void* exceptionObject, const std::type_info& type)
{
    void* adjusted = exceptionObject;
    if (!typeid(std::exception).__do_catch(&type, &adjusted, 1)) return {};
    return static_cast<const std::exception*>(adjusted)->what();
}

std::string FormatFrame(const boost::stacktrace::frame& frame)
{
    Dl_info info{};
    const bool known = dladdr(frame.address(), &info) != 0;
    std::string name = frame.name();
    if (name.empty() && known && info.dli_sname) name = boost::core::demangle(info.dli_sname);
    if (name.empty()) name = "??";
    std::string line = "[" + (known && info.dli_fname ? ExtractFileName(info.dli_fname) : std::string("??")) + "] " + name;
    const size_t sourceLine = frame.source_line();
    if (sourceLine > 0) line += " at " + frame.source_file() + ":" + std::to_string(sourceLine);
    return line;
}

// The stack of the raise under way, from the function that threw outwards.
std::vector<std::string> StackOfRaise()
{
    const boost::stacktrace::stacktrace stack(0, kMaxStackFrames);
    const auto& frames = stack.as_vector();
    size_t first = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        if (detail::IsThrowEntryFrame(frames[i].address())) {
            first = i + 1;
            break;
        }
    std::vector<std::string> lines;
    for (size_t i = first; i < frames.size(); ++i) lines.push_back(FormatFrame(frames[i]));
    return lines;
}

struct FileHandle {
    int fd;
    explicit FileHandle(int descriptor) : fd(descriptor) {}
    ~FileHandle()
    {
        if (fd >= 0) ::close(fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
};

// Opens the log for appending: a file over the limit is moved to its first free backup name
// first; an existing file that cannot be opened is retried for about a minute, except on the GUI
// thread, where it is given up at once so that a logged exception never holds up the window.
int OpenLogFile(const std::string& path, int64_t limit)
{
    if (!PathExists(path)) return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (TLogControl::GetLogFileSize(path) > limit &&
        ::rename(path.c_str(), TLogControl::NextBackupName(path).c_str()) == 0)
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    const int attempts = platform::OnGuiThread() ? 1 : kOpenAttempts;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) return fd;
        platform::OutputDebugString("Arquivo de Log em Uso [" + path + "]");
        if (attempt < attempts) platform::Sleep(kOpenRetryMs);
    }
    return -1;
}

int WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) return -1;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

detail::TRootFolderFallbacks& detail::RootFolderFallbacks()
{
    // The Windows program-files folders (32-bit and native, English and Portuguese names) map to
    // Linux's two folders for add-on programs, which have no translated names:
    //   C:\Program Files (x86)\Brenvolt, C:\Arquivos de Programas (x86)\Brenvolt  ->  /opt/Brenvolt
    //   C:\Program Files\Brenvolt, C:\Arquivos de Programas\Brenvolt              ->  /usr/local/Brenvolt
    // "/opt" stands for the "ProgramFiles" variable, which no Linux machine sets.
    static TRootFolderFallbacks fallbacks{{"/opt/Brenvolt", "/usr/local/Brenvolt"}, "/opt"};
    return fallbacks;
}

TLogConfig::TLogConfig() { LoadLogConfig(true); }

void TLogConfig::LoadLogConfig(bool atCreation)
{
    if (atCreation || SettingsFolder.empty()) {
        const std::string common = platform::SHGetSpecialFolderPath(platform::CSIDL_COMMON_APPDATA);
        SettingsFolder = common.empty() ? platform::IncludeTrailingPathDelimiter(platform::GetSystemDirectory())
                                        : platform::IncludeTrailingPathDelimiter(common) + "Brenvolt/";
    }
    const std::string root = FindRootFolder(SettingsFolder);
    ConfigFileName = root + "LogConfigV4.ini";
    LogDir = root + "Logs/";
    if (atCreation) platform::ForceDirectories(LogDir);

    platform::TIniFile ini(ConfigFileName);
    try {
        if (atCreation && !platform::FileExists(ConfigFileName)) {
            ini.WriteBool(kSection, "Active", false);
            ini.WriteString(kSection, "IgnoreLogTypes", kDefaultIgnoreLogTypes);
            ini.WriteInteger(kSection, "LogSize", kDefaultLogSize);
            ini.WriteInteger(kSection, "LogLifeTime", 7);
            ini.WriteInteger("Log", "TratandoErro", 0);
            ini.WriteInteger("Log", "ErrorDetected", 0);
        }
    } catch (const platform::Exception&) {
        // a root folder that cannot be written leaves the defaults in force
    }

    Active = ini.ReadBool(kSection, "Active", false);
    IgnoreLogTypes = ini.ReadString(kSection, "IgnoreLogTypes", kDefaultIgnoreLogTypes);
    IgnoreLogMsges = ini.ReadString(kSection, "IgnoreLogMsges", "");

    IgnoredMessages = SplitOn(IgnoreLogMsges, ';');
    std::erase_if(IgnoredMessages, [](const std::string& item) { return item.empty(); });
    if (IgnoredMessages.empty()) IgnoredMessages = SplitOn(kBuiltInIgnoredMessages, ';');

    // A list that would ignore the base class of every exception is repaired.
    if ((atCreation && IgnoreLogTypes.find(";Exception;") != std::string::npos) ||
        IgnoreLogTypes.find("Exception; ") != std::string::npos) {
        IgnoreLogTypes = kDefaultIgnoreLogTypes;
        try {
            ini.WriteString(kSection, "IgnoreLogTypes", IgnoreLogTypes);
        } catch (const platform::Exception& e) {
            // The repaired list is used all the same; only keeping it failed.
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    IgnoreLogTypes += ";ExceptionNoInfo;";

    LogSize = ini.ReadInteger(kSection, "LogSize", kDefaultLogSize);
    if (LogSize < 1 || LogSize > kMaxLogSize) LogSize = kDefaultLogSize;
    LogLifeTime = ini.ReadInteger(kSection, "LogLifeTime", 7);
}

int TLogConfig::NextLogCount()
{
    platform::TIniFile ini(ConfigFileName);
    const int count = ini.ReadInteger(kSection, "LogCount", 0) + 1;
    try {
        ini.WriteInteger(kSection, "LogCount", count);
    } catch (const platform::Exception&) {
        // the entry is still written, with a number that could not be kept
    }
    return count;
}

// ---------------------------------------------------------------------------------------------

TLogControl::TLogControl() : m_config(std::make_unique<TLogConfig>())
{
    FillMachineInfo(m_machineInfo);
    GetErrorLogFileName();  // settles the program's name on the starting thread
}

bool TLogControl::ShouldLog(const std::string& className, const std::string& message) const
{
    if (m_config->IgnoreLogTypes.find(";" + className + ";") != std::string::npos) return false;
    for (const std::string& item : m_config->IgnoredMessages) {
        const std::string fragment = platform::Trim(item);
        if (!fragment.empty() && message.find(fragment) != std::string::npos) return false;
    }
    return true;
}

void TLogControl::WriteToLog(const std::string& text, const std::string& fileName, bool asLine, bool withCounter)
{
    {
        std::lock_guard<std::mutex> lock(LogLock());
        const std::string path = m_config->LogDir + ExtractFileName(fileName);
        platform::ForceDirectories(m_config->LogDir);
        // Programs sharing the root folder take turns on its logs and its entry counter.
        const platform::TFileLock otherPrograms(ExtractFilePath(m_config->ConfigFileName));

        const FileHandle file(OpenLogFile(path, int64_t(m_config->LogSize) * 1024));
        if (file.fd >= 0) {
            std::string out;
            if (withCounter) {
                char counter[48];
                std::snprintf(counter, sizeof counter, "Exceção N°: %d)", m_config->NextLogCount());
                out = std::string(counter) + kCRLF;
            }
            out += text;
            if (asLine) out += kCRLF;
            WriteAll(file.fd, platform::ToAnsi(out));
        }
    }
    if (platform::IsDebuggerPresent()) platform::OutputDebugString(text);
}

void TLogControl::CleanOldLogs()
{
    if (m_config->LogLifeTime < 1) return;
    const QDir dir(QString::fromStdString(m_config->LogDir));
    QFileInfoList files = dir.entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden);
    files += dir.entryInfoList({QStringLiteral("*.bkp*")}, QDir::Files | QDir::Hidden);
    const platform::TDateTime limit = platform::Now() - m_config->LogLifeTime;
    for (const QFileInfo& file : files) {
        // Where the file system keeps no birth time, the last change stands for it.
        QDateTime created = file.birthTime();
        if (!created.isValid()) created = file.lastModified();
        if (!created.isValid() || limit > platform::DateTimeFromQt(created))
            platform::DeleteFile(file.absoluteFilePath().toStdString());
    }
}

int64_t TLogControl::GetLogFileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

std::string TLogControl::NextBackupName(const std::string& path)
{
    // Only the file name loses its ".log": a folder named like "x.logs" stays as it is.
    const std::string base = ExtractFilePath(path) + RemoveFirstIgnoringCase(ExtractFileName(path), ".log") + ".bkp";
    for (int n = 1;; ++n) {
        const std::string name = base + std::to_string(n);
        if (!PathExists(name)) return name;
    }
}

// ---------------------------------------------------------------------------------------------

std::string TWindowsVersion::GetOSName()
{
    const std::string name = QSysInfo::prettyProductName().toStdString();
    if (name.empty()) return "Sistema operacional desconhecido.";
    return name + " " + platform::Trim(QSysInfo::kernelVersion().toStdString());
}

std::string TWindowsVersion::GetExeFileVersion()
{
    // The build's version ("1.2.3") in the four-part form of a version resource.
    int parts[4] = {0, 0, 0, 0};
    std::sscanf(QELSIM_VERSION, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

std::string GetErrorLogFileName()
{
    // Taken once: the notifier runs on any thread, and the program's file does not change.
    static const std::string program = RemoveFirstIgnoringCase(platform::ProgramFileName(), ".exe");
    return program + "_" +
           platform::FormatDateTime("yyyy-mm-dd", platform::Date()) + "_Error.log";
}

std::string FormatMachineHeader(const TMachineInfo& info)
{
    const std::string rule(80, '-');
    return rule + kCRLF +                                //
           "Usuário....: " + info.UserName + kCRLF +     //
           "Endereço IP: " + info.IPAddress + kCRLF +    //
           "OS.........: " + info.OSName + kCRLF +       //
           "Parâmetros.: " + info.CommandLine + kCRLF +  //
           "Versão.....: " + info.ProgramVersion + kCRLF +
           "Data e Hora: " + platform::FormatDateTime("dd/mm/yyyy hh:nn:ss:zzz", platform::Now()) + kCRLF + rule;
}

void FillMachineInfo(TMachineInfo& info)
{
    info.UserName = platform::GetUserName();
    info.ComputerName = platform::GetComputerName();
    info.IPAddress = platform::GetHostIPAddress(info.ComputerName);
    std::string commandLine;
    for (const std::string& arg : platform::CommandLineArguments()) commandLine += "\"" + arg + "\"  ";
    info.CommandLine = platform::Trim(commandLine);
    info.OSName = TWindowsVersion::GetOSName();
    info.ProgramVersion = TWindowsVersion::GetExeFileVersion();
}

// ---------------------------------------------------------------------------------------------

namespace {

void LogException(TLogControl& control, void* exceptionObject, const std::type_info& type)
{
    const std::string className = ExceptionClassName(type);
    const std::string message = ExceptionMessage(exceptionObject, type);
    if (!control.ShouldLog(className, message)) return;

    // Each raise composes its own entry, so threads raising together never share one.
    std::string text = "'" + className + "': " + message + "." + kCRLF + FormatMachineHeader(control.MachineInfo()) + kCRLF;
    for (const std::string& frame : StackOfRaise()) text += frame + kCRLF;

    control.WriteToLog(text, GetErrorLogFileName(), true, true);
}

}  // namespace

void LogExceptionNotifier(void* exceptionObject, const std::type_info& type) noexcept
{
    if (!g_loggingOn.load(std::memory_order_relaxed) || t_inLogger) return;
    t_inLogger = true;
    try {
        std::shared_lock<std::shared_mutex> guard(g_controlGuard);
        if (g_control) LogException(*g_control, exceptionObject, type);
    } catch (...) {  // nothing the logger raises may replace the exception being thrown
    }
    t_inLogger = false;
}

void LogHookInitialization()
{
    std::unique_lock<std::shared_mutex> guard(g_controlGuard);
    if (g_control) return;
    g_control = std::make_unique<TLogControl>();
    g_control->CleanOldLogs();
    detail::SetThrowObserver(&LogExceptionNotifier);
    g_loggingOn.store(g_control->Config().Active, std::memory_order_relaxed);
    // Naming the frames of a stack reads the program's debugging information once; a worker
    // does it now, so that the first logged exception does not pay for it on the GUI thread.
    if (g_control->Config().Active) {
        g_warmUp.Join();
        g_warmUp.Worker = std::thread([] { StackOfRaise(); });
    }
}

void LogHookFinalization()
{
    g_loggingOn.store(false, std::memory_order_relaxed);
    detail::SetThrowObserver(nullptr);
    g_warmUp.Join();
    std::unique_lock<std::shared_mutex> guard(g_controlGuard);
    g_control.reset();
}

}  // namespace framework
