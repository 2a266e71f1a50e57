#include "platform/SystemFolders.h"

#include "platform/KnownFolders.h"

#include <QDir>

namespace platform {

std::string SHGetSpecialFolderPath(int csidl)
{
    switch (csidl) {
    case CSIDL_COMMON_STARTMENU: return KnownFolderPath(TKnownFolder::CommonStartMenu);
    case CSIDL_COMMON_PROGRAMS: return KnownFolderPath(TKnownFolder::CommonPrograms);
    case CSIDL_COMMON_STARTUP: return KnownFolderPath(TKnownFolder::CommonStartup);
    case CSIDL_COMMON_APPDATA: return KnownFolderPath(TKnownFolder::CommonAppData);
    case CSIDL_COMMON_DOCUMENTS: return KnownFolderPath(TKnownFolder::CommonDocuments);
    case CSIDL_COMMON_DESKTOPDIRECTORY: return KnownFolderPath(TKnownFolder::CommonDesktop);
    default: return {};
    }
}

std::string GetWindowsDirectory() { return KnownFolderPath(TKnownFolder::Windows); }

std::string GetSystemDirectory() { return KnownFolderPath(TKnownFolder::System); }

std::string GetTempPath()
{
    // Qt answers empty when $TMPDIR names no existing folder.
    std::string path = QDir::tempPath().toStdString();
    if (path.empty()) path = "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

}  // namespace platform
