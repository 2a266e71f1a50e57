#include "platform/SystemFolders.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

// First entry of an XDG search path variable, or its default when unset or empty.
std::string FirstXdgDir(const char* variable, const char* fallback)
{
    const QStringList dirs = qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts);
    for (const QString& dir : dirs)
        if (QDir::isAbsolutePath(dir)) return QDir::cleanPath(dir).toStdString();
    return fallback;
}

std::string CommonConfigDir() { return FirstXdgDir("XDG_CONFIG_DIRS", "/etc/xdg"); }
std::string CommonDataDir() { return FirstXdgDir("XDG_DATA_DIRS", "/usr/local/share"); }

}  // namespace

std::string SHGetSpecialFolderPath(int csidl)
{
    switch (csidl) {
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS:
        return CommonDataDir() + "/applications";
    case CSIDL_COMMON_STARTUP:
        return CommonConfigDir() + "/autostart";
    case CSIDL_COMMON_APPDATA:
        return CommonConfigDir();
    case CSIDL_COMMON_DOCUMENTS:
        return QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation).toStdString();
    default:  // CSIDL_COMMON_DESKTOPDIRECTORY included: no desktop is shared by all users
        return {};
    }
}

std::string GetWindowsDirectory() { return "/etc"; }

std::string GetSystemDirectory() { return "/usr/bin"; }

std::string GetTempPath()
{
    // Qt answers empty when $TMPDIR names no existing folder.
    std::string path = QDir::tempPath().toStdString();
    if (path.empty()) path = "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

}  // namespace platform
