// Which Linux folder stands for which Windows folder: the one table of the platform layer. The
// registry's shell-folder values, the shell's CSIDLs and the Windows-folder calls all answer from it.
#pragma once

#include <string>

namespace platform {

enum class TKnownFolder {
    // Shared by all users.
    CommonDesktop,    // none: no desktop is shared by all users
    CommonAppData,    // first of $XDG_CONFIG_DIRS (default /etc/xdg)
    CommonDocuments,  // XDG public-share folder (default ~/Public)
    CommonPrograms,   // first of $XDG_DATA_DIRS + /applications
    CommonStartup,    // first of $XDG_CONFIG_DIRS + /autostart
    CommonStartMenu,  // first of $XDG_DATA_DIRS + /applications
    // The user's "Shell Folders".
    Profile,       // the home folder
    Desktop,       // XDG desktop folder (default ~/Desktop)
    StartMenu,     // $XDG_DATA_HOME/applications
    Programs,      // $XDG_DATA_HOME/applications
    Startup,       // $XDG_CONFIG_HOME/autostart
    Personal,      // XDG documents folder (default ~/Documents)
    AppData,       // $XDG_CONFIG_HOME (default ~/.config)
    Fonts,         // $XDG_DATA_HOME/fonts
    Cache,         // $XDG_CACHE_HOME (default ~/.cache)
    Templates,     // XDG templates folder (default ~/Templates)
    Music,         // XDG music folder (default ~/Music)
    Pictures,      // XDG pictures folder (default ~/Pictures)
    Videos,        // XDG videos folder (default ~/Videos)
    LocalAppData,  // $XDG_DATA_HOME (default ~/.local/share)
    // The machine's folders.
    Windows,       // /etc
    System,        // /usr/bin
    ProgramFiles,  // /opt
    CommonFiles,   // /usr/share
    Config,        // /etc
    Media,         // /usr/share/sounds
    Wallpaper,     // /usr/share/backgrounds
};

// The folder without a trailing "/"; empty when Linux has no such folder. Read anew on every call,
// so that a changed environment (HOME, XDG_*) is followed.
std::string KnownFolderPath(TKnownFolder folder);

}  // namespace platform
