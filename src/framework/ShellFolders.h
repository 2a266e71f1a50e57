// Where a well-known folder is, by folder kind, and where the family's shared settings file is.
//
//  kind  Windows source
//   0-5  all users' desktop, application data, documents, program menu, start-up menu, start menu
//   6-22 the user's Shell Folders "Desktop", "Start Menu", "Programs", "Startup", "Personal",
//        "AppData", "Fonts", "SendTo", "Recent", "Favorites", "Cache", "Cookies", "History",
//        "NetHood", "PrintHood", "Templates", "Local AppData"
//  23-25 the Windows, system and temporary folders
//   26   the system drive: "/", the root of Linux's one file-system tree
//  27-32 the machine's "ProgramFilesDir", "CommonFilesDir", "ConfigPath", "DevicePath",
//        "MediaPath", "WallPaperDir"
//   33   the quick-launch folder: none (Linux desktops have none)
//   34   the program's folder
//   35   "RootDir" of "Tavrinel.ini"; default kind 27 + "Brenvolt"
//
// Which Linux folder stands for each Windows one is tabled once, in platform/KnownFolders.h;
// "SendTo", "Recent", "Favorites", "Cookies", "History", "NetHood", "PrintHood" and "DevicePath"
// have none.
#pragma once

#include <cstdint>
#include <string>

namespace framework {

using TSpecialFolderKind = uint8_t;

// Empty when the folder is not available or the kind is above 35; otherwise ends with "/".
std::string GetSpecialFolder(TSpecialFolderKind kind);
// The full path of "Tavrinel.ini": in "Brenvolt/" under kind 1, else in kind 23; an existing file
// whose name differs only in case is the one meant.
std::string GetSharedSettingsIniPath();
// The shell's folder for a CSIDL; empty when there is none.
std::string GetCommonSpecialFolder(int csidl);

}  // namespace framework
