// Linux answers to the Windows calls that name system folders: the shell's special folders by
// CSIDL and the Windows, system and temporary folders. Which Linux folder stands for which Windows
// one is tabled, by folder kind, in framework/ShellFolders.h.
#pragma once

#include <string>

namespace platform {

// The shell's special-folder numbers (CSIDLs).
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_INTERNET = 1;
constexpr int CSIDL_PROGRAMS = 2;
constexpr int CSIDL_CONTROLS = 3;
constexpr int CSIDL_PRINTERS = 4;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_FAVORITES = 6;
constexpr int CSIDL_STARTUP = 7;
constexpr int CSIDL_RECENT = 8;
constexpr int CSIDL_SENDTO = 9;
constexpr int CSIDL_BITBUCKET = 10;
constexpr int CSIDL_STARTMENU = 11;
constexpr int CSIDL_MYDOCUMENTS = 12;
constexpr int CSIDL_MYMUSIC = 13;
constexpr int CSIDL_MYVIDEO = 14;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_DRIVES = 17;
constexpr int CSIDL_NETWORK = 18;
constexpr int CSIDL_NETHOOD = 19;
constexpr int CSIDL_FONTS = 20;
constexpr int CSIDL_TEMPLATES = 21;
constexpr int CSIDL_COMMON_STARTMENU = 22;
constexpr int CSIDL_COMMON_PROGRAMS = 23;
constexpr int CSIDL_COMMON_STARTUP = 24;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 25;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_PRINTHOOD = 27;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_ALTSTARTUP = 29;
constexpr int CSIDL_COMMON_ALTSTARTUP = 30;
constexpr int CSIDL_COMMON_FAVORITES = 31;
constexpr int CSIDL_INTERNET_CACHE = 32;
constexpr int CSIDL_COOKIES = 33;
constexpr int CSIDL_HISTORY = 34;
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_WINDOWS = 36;
constexpr int CSIDL_SYSTEM = 37;
constexpr int CSIDL_PROGRAM_FILES = 38;
constexpr int CSIDL_MYPICTURES = 39;
constexpr int CSIDL_PROFILE = 40;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 43;
constexpr int CSIDL_COMMON_TEMPLATES = 45;
constexpr int CSIDL_COMMON_DOCUMENTS = 46;

// The folder for a CSIDL without a trailing "/" (whether it exists or not); empty when Linux has
// no such folder (the printers, the network, the recycle bin, ...).
std::string SHGetSpecialFolderPath(int csidl);

std::string GetWindowsDirectory();  // no trailing "/"
std::string GetSystemDirectory();   // no trailing "/"
std::string GetTempPath();          // with a trailing "/", as the Windows call gives it

}  // namespace platform
