// The process-wide exception logger. Its unit initialization (in the program's start-up list)
// reads or creates "LogConfigV4.ini" under the family's root folder, deletes expired logs and
// hooks every C++ throw of the process; when logging is on, each exception that passes the class
// and message filters is appended, with a machine header and the stack of the throw, to a daily
// error log in the root folder's "Logs/".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace framework {

// The settings read from "LogConfigV4.ini".
class TLogConfig {
public:
    TLogConfig();  // finds the root folder and loads, creating the file and "Logs/" when missing

    bool Active = false;
    std::string IgnoreLogTypes;                // ";" + class name + ";" per ignored class
    std::string IgnoreLogMsges;                // message fragments separated by ";"
    std::vector<std::string> IgnoredMessages;  // IgnoreLogMsges split, empty items removed
    int32_t LogSize = 1024;                    // KiB per log file
    int32_t LogLifeTime = 7;                   // days; below 1 no log is deleted
    std::string LogDir;                        // root folder + "Logs/"
    std::string ConfigFileName;                // root folder + "LogConfigV4.ini"
    std::string SettingsFolder;                // where the shared settings file is looked for

    void LoadLogConfig(bool atCreation);
    // Takes the next entry number shared by every program of the root folder.
    int NextLogCount();
};

// The user, address, command line, computer, operating system and version of the header.
struct TMachineInfo {
    std::string UserName;
    std::string IPAddress;
    std::string CommandLine;
    std::string ComputerName;
    std::string OSName;
    std::string ProgramVersion;
};

class TLogControl {
public:
    TLogControl();  // fills the machine information and loads the configuration

    const TLogConfig& Config() const { return *m_config; }
    const TMachineInfo& MachineInfo() const { return m_machineInfo; }

    bool ShouldLog(const std::string& className, const std::string& message) const;
    // The only writer of log files; serialized across threads and processes.
    void WriteToLog(const std::string& text, const std::string& fileName, bool asLine, bool withCounter);
    void CleanOldLogs();
    static int64_t GetLogFileSize(const std::string& path);  // -1 when it cannot be read
    static std::string NextBackupName(const std::string& path);

private:
    TMachineInfo m_machineInfo;
    std::unique_ptr<TLogConfig> m_config;
};

class TWindowsVersion {
public:
    static std::string GetOSName();
    static std::string GetExeFileVersion();
};

// The program's error log name for today: "<program>_yyyy-mm-dd_Error.log".
std::string GetErrorLogFileName();
std::string FormatMachineHeader(const TMachineInfo& info);
void FillMachineInfo(TMachineInfo& info);

// Called by the throw hook for every raise in every thread, before the exception propagates.
void LogExceptionNotifier(void* exceptionObject, const std::type_info& type) noexcept;

void LogHookInitialization();
void LogHookFinalization();

namespace detail {

// Where the family's programs may be installed, tried in order when the shared settings name no
// root folder, and the folder that stands for an unset "ProgramFiles" variable. Tests point them
// at a temporary folder, so that what is installed on the machine does not decide the search.
struct TRootFolderFallbacks {
    std::vector<std::string> InstallFolders;
    std::string ProgramFiles;
};
TRootFolderFallbacks& RootFolderFallbacks();

}  // namespace detail

}  // namespace framework
