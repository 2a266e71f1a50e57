/*
 * Maps a folder kind from 0 to 35 to a path. Kinds 0–5 are common CSIDL folders, 6–22 are values
 * under the user's Shell Folders key, and 27–32 are values under the machine's CurrentVersion key.
 * Kinds 23–26 and 34 come from platform functions, and kind 35 is the RootDir of the shared
 * settings file. GetSpecialFolder opens the needed key, resolves the kind, closes the key and
 * gives any non-empty result a trailing delimiter, while unknown kinds give an empty string.
 * GetSharedSettingsIniPath itself uses kinds 1 and 23, so kind 35 nests further GetSpecialFolder
 * calls.
 */
#include "framework/ShellFolders.h"

#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/SystemFolders.h"

namespace framework {

namespace {

const char* const kUserShellFolders = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kMachineCurrentVersion = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Shell Folders value names of kinds 6 to 22.
const char* const kUserFolderValues[] = {
    "Desktop", "Start Menu", "Programs", "Startup",   "Personal", "AppData",   "Fonts",   "SendTo",        "Recent",
    "Favorites", "Cache",    "Cookies",  "History",   "NetHood",  "PrintHood", "Templates", "Local AppData",
};
// CurrentVersion value names of kinds 27 to 32.
const char* const kMachineFolderValues[] = {"ProgramFilesDir", "CommonFilesDir", "ConfigPath",
                                            "DevicePath",      "MediaPath",      "WallPaperDir"};
// CSIDLs of kinds 0 to 5.
const int kCommonFolderCsidls[] = {platform::CSIDL_COMMON_DESKTOPDIRECTORY, platform::CSIDL_COMMON_APPDATA,
                                   platform::CSIDL_COMMON_DOCUMENTS,        platform::CSIDL_COMMON_PROGRAMS,
                                   platform::CSIDL_COMMON_STARTUP,          platform::CSIDL_COMMON_STARTMENU};

std::string TrimTrailingDelimiter(std::string path)
{
    // The size check keeps a lone "/" intact, while "/tmp/" becomes "/tmp".
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string ReadValue(const platform::TRegistry& registry, bool open, const char* name)
{
    return open ? registry.ReadString(name) : std::string();
}

std::string ResolveUserOrSystemKind(TSpecialFolderKind kind, const platform::TRegistry& registry, bool open)
{
    // Kinds index the tables directly: kind 11 reads kUserFolderValues[5], "AppData".
    if (kind <= 5) return GetCommonSpecialFolder(kCommonFolderCsidls[kind]);
    if (kind <= 22) return ReadValue(registry, open, kUserFolderValues[kind - 6]);
    switch (kind) {
    case 23: return platform::GetWindowsDirectory();
    case 24: return platform::GetSystemDirectory();
    case 25: return TrimTrailingDelimiter(platform::GetTempPath());
    case 26: return "/";  // the root of the one file-system tree is Linux's system drive
    case 33: return {};
    case 34: return platform::ProgramFolder();
    case 35: {
        // Kind 27 already ends with a delimiter, so the appended name becomes a subfolder. The
        // fallback is used when the file or key gives no value.
        const std::string fallback = GetSpecialFolder(27) + "Brenvolt";
        return platform::TIniFile(GetSharedSettingsIniPath()).ReadString("Service", "RootDir", fallback);
    }
    default: return {};
    }
}

}  // namespace

std::string GetSpecialFolder(TSpecialFolderKind kind)
{
    // Kinds above 35 return empty without opening any key.
    if (kind > 35) return {};
    platform::TRegistry registry;
    std::string result;
    // For example, kind 29 reads "ConfigPath" from the machine key. A key that cannot be opened
    // gives empty.
    if (kind >= 27 && kind <= 32) {
        registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
        const bool open = registry.OpenKey(kMachineCurrentVersion, false);
        result = ReadValue(registry, open, kMachineFolderValues[kind - 27]);
    } else {
        const bool open = registry.OpenKey(kUserShellFolders, true);
        result = ResolveUserOrSystemKind(kind, registry, open);
    }
    registry.CloseKey();
    // "/tmp" becomes "/tmp/". An empty result stays empty so that callers can test for it.
    return result.empty() ? result : platform::IncludeTrailingPathDelimiter(result);
}

std::string GetSharedSettingsIniPath()
{
    std::string folder = GetSpecialFolder(1);
    // Without kind 1 the Windows-directory kind 23 is used, and the file is looked for there
    // directly, with no subfolder.
    folder = folder.empty() ? GetSpecialFolder(23) : platform::IncludeTrailingPathDelimiter(folder) + "Brenvolt/";
    // Windows finds the file whatever the case of its name; so do we, for the logger's spelling.
    return platform::FindFileIgnoringCase(folder, "Tavrinel.ini");
}

std::string GetCommonSpecialFolder(int csidl) { return platform::SHGetSpecialFolderPath(csidl); }

}  // namespace framework
