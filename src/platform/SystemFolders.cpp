/*
 * Answers the Windows folder calls on Linux by passing each one to KnownFolderPath with a folder
 * kind; only GetTempPath asks Qt directly. CSIDLs that share a kind, such as the desktop and the
 * desktop directory, or personal and my documents, give the same path. Every CSIDL without a case
 * gives an empty string.
 */
#include "platform/SystemFolders.h"

#include "platform/KnownFolders.h"

#include <QDir>

namespace platform {

std::string SHGetSpecialFolderPath(int csidl)
{
    // CSIDLs with no case, such as CSIDL_PRINTERS, CSIDL_BITBUCKET or CSIDL_COMMON_TEMPLATES,
    // reach the default, so callers must treat an empty result as no folder.
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return KnownFolderPath(TKnownFolder::Desktop);
    case CSIDL_PROGRAMS: return KnownFolderPath(TKnownFolder::Programs);
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS: return KnownFolderPath(TKnownFolder::Personal);
    case CSIDL_STARTUP: return KnownFolderPath(TKnownFolder::Startup);
    case CSIDL_STARTMENU: return KnownFolderPath(TKnownFolder::StartMenu);
    case CSIDL_MYMUSIC: return KnownFolderPath(TKnownFolder::Music);
    case CSIDL_MYVIDEO: return KnownFolderPath(TKnownFolder::Videos);
    case CSIDL_FONTS: return KnownFolderPath(TKnownFolder::Fonts);
    case CSIDL_TEMPLATES: return KnownFolderPath(TKnownFolder::Templates);
    case CSIDL_COMMON_STARTMENU: return KnownFolderPath(TKnownFolder::CommonStartMenu);
    case CSIDL_COMMON_PROGRAMS: return KnownFolderPath(TKnownFolder::CommonPrograms);
    case CSIDL_COMMON_STARTUP: return KnownFolderPath(TKnownFolder::CommonStartup);
    case CSIDL_COMMON_DESKTOPDIRECTORY: return KnownFolderPath(TKnownFolder::CommonDesktop);
    case CSIDL_APPDATA: return KnownFolderPath(TKnownFolder::AppData);
    case CSIDL_LOCAL_APPDATA: return KnownFolderPath(TKnownFolder::LocalAppData);
    case CSIDL_INTERNET_CACHE: return KnownFolderPath(TKnownFolder::Cache);
    case CSIDL_COMMON_APPDATA: return KnownFolderPath(TKnownFolder::CommonAppData);
    case CSIDL_WINDOWS: return KnownFolderPath(TKnownFolder::Windows);
    case CSIDL_SYSTEM: return KnownFolderPath(TKnownFolder::System);
    case CSIDL_PROGRAM_FILES: return KnownFolderPath(TKnownFolder::ProgramFiles);
    case CSIDL_MYPICTURES: return KnownFolderPath(TKnownFolder::Pictures);
    case CSIDL_PROFILE: return KnownFolderPath(TKnownFolder::Profile);
    case CSIDL_PROGRAM_FILES_COMMON: return KnownFolderPath(TKnownFolder::CommonFiles);
    case CSIDL_COMMON_DOCUMENTS: return KnownFolderPath(TKnownFolder::CommonDocuments);
    default: return {};
    }
}

// Gives the same path as SHGetSpecialFolderPath(CSIDL_WINDOWS), since both ask for the Windows
// folder kind.
std::string GetWindowsDirectory() { return KnownFolderPath(TKnownFolder::Windows); }

std::string GetSystemDirectory() { return KnownFolderPath(TKnownFolder::System); }

std::string GetTempPath()
{
    // Qt answers empty when $TMPDIR names no existing folder.
    std::string path = QDir::tempPath().toStdString();
    // Falls back to /tmp so that the back() call below never reads an empty string.
    if (path.empty()) path = "/tmp";
    // Adds the trailing slash the Windows call gives, so callers can append a file name directly:
    // "/var/tmp" becomes "/var/tmp/".
    if (path.back() != '/') path += '/';
    return path;
}

}  // namespace platform
