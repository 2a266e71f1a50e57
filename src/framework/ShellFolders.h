// Where a well-known folder is, by folder kind, and where the family's shared settings file is.
//
// Linux stands in for Windows as follows (every non-empty result ends with "/"):
//
//  kind  Windows source                         Linux location
//   0    all users' desktop                     none (no desktop is shared by all users)
//   1    all users' application data            first of $XDG_CONFIG_DIRS (default /etc/xdg)
//   2    all users' documents                   XDG public-share folder (default ~/Public)
//   3    all users' program menu                first of $XDG_DATA_DIRS + /applications
//   4    all users' start-up menu               first of $XDG_CONFIG_DIRS + /autostart
//   5    all users' start menu                  first of $XDG_DATA_DIRS + /applications
//   6    Shell Folders "Desktop"                XDG desktop folder (default ~/Desktop)
//   7    Shell Folders "Start Menu"             $XDG_DATA_HOME/applications
//   8    Shell Folders "Programs"               $XDG_DATA_HOME/applications
//   9    Shell Folders "Startup"                $XDG_CONFIG_HOME/autostart
//  10    Shell Folders "Personal"               XDG documents folder (default ~/Documents)
//  11    Shell Folders "AppData"                $XDG_CONFIG_HOME (default ~/.config)
//  12    Shell Folders "Fonts"                  $XDG_DATA_HOME/fonts
//  13-15 "SendTo", "Recent", "Favorites"        none
//  16    Shell Folders "Cache"                  $XDG_CACHE_HOME (default ~/.cache)
//  17-20 "Cookies", "History", "NetHood", "PrintHood"   none
//  21    Shell Folders "Templates"              XDG templates folder (default ~/Templates)
//  22    Shell Folders "Local AppData"          $XDG_DATA_HOME (default ~/.local/share)
//  23    Windows folder                         /etc
//  24    Windows system folder                  /usr/bin
//  25    temporary folder                       $TMPDIR, else /tmp
//  26    system drive                           /
//  27    machine "ProgramFilesDir"              /opt
//  28    machine "CommonFilesDir"               /usr/share
//  29    machine "ConfigPath"                   /etc
//  30    machine "DevicePath"                   none
//  31    machine "MediaPath"                    /usr/share/sounds
//  32    machine "WallPaperDir"                 /usr/share/backgrounds
//  33    quick-launch folder                    none (Linux desktops have none)
//  34    the program's folder                   the executable's folder
//  35    "RootDir" of "Tavrinel.ini"            the same; default kind 27 + "Brenvolt"
//
// The registry values come from platform::TRegistry, the shell and Windows calls from
// platform/SystemFolders.h.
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
