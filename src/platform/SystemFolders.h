// Linux answers to the Windows calls that name system folders: the shell's special folders by
// CSIDL and the Windows, system and temporary folders. Which Linux folder stands for which Windows
// one is tabled, by folder kind, in framework/ShellFolders.h.
#pragma once

#include <string>

namespace platform {

// The shell special-folder identifiers the system asks for.
constexpr int CSIDL_COMMON_STARTMENU = 22;
constexpr int CSIDL_COMMON_PROGRAMS = 23;
constexpr int CSIDL_COMMON_STARTUP = 24;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 25;
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_COMMON_DOCUMENTS = 46;

// The folder for a CSIDL without a trailing "/"; empty when Linux has no such folder.
std::string SHGetSpecialFolderPath(int csidl);

std::string GetWindowsDirectory();  // no trailing "/"
std::string GetSystemDirectory();   // no trailing "/"
std::string GetTempPath();          // with a trailing "/", as the Windows call gives it

}  // namespace platform
