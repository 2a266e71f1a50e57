/*
 * Answers each TKnownFolder with a Linux path, worked out anew on every call. Per-user folders
 * come from QStandardPaths' writable locations. Shared folders come from the first absolute entry
 * of an XDG search-path variable. Machine folders are fixed paths. The helpers in the anonymous
 * namespace build these pieces, and KnownFolderPath's switch picks one for each enumerator.
 */
#include "platform/KnownFolders.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

// First entry of an XDG search path variable, or its default when unset or empty.
std::string FirstXdgDir(const char* variable, const char* fallback)
{
    // Empty parts are skipped and relative entries passed over, so "rel::/usr/share/" gives
    // "/usr/share". cleanPath drops the trailing "/" to keep the header's promise of no trailing
    // slash.
    const QStringList dirs = qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts);
    for (const QString& dir : dirs)
        if (QDir::isAbsolutePath(dir)) return QDir::cleanPath(dir).toStdString();
    // Reached when the variable is unset or empty, or when it holds only relative paths.
    return fallback;
}

std::string CommonConfigDir() { return FirstXdgDir("XDG_CONFIG_DIRS", "/etc/xdg"); }
std::string CommonDataDir() { return FirstXdgDir("XDG_DATA_DIRS", "/usr/local/share"); }

std::string Writable(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

std::string WritableSub(QStandardPaths::StandardLocation location, const char* sub)
{
    const std::string base = Writable(location);
    // An empty base stays empty rather than becoming "/autostart". This keeps the rule that a
    // folder Linux lacks is answered with an empty string.
    return base.empty() ? base : base + "/" + sub;
}

}  // namespace

std::string KnownFolderPath(TKnownFolder folder)
{
    using QSP = QStandardPaths;
    switch (folder) {
    // Answered with an empty string, the value the header gives for a folder Linux does not have.
    case TKnownFolder::CommonDesktop: return {};
    case TKnownFolder::CommonAppData: return CommonConfigDir();
    case TKnownFolder::CommonDocuments: return Writable(QSP::PublicShareLocation);
    case TKnownFolder::CommonPrograms:
    // CommonDataDir never returns empty, since it falls back to a fixed default, so appending is
    // never applied to an empty path.
    case TKnownFolder::CommonStartMenu: return CommonDataDir() + "/applications";
    case TKnownFolder::CommonStartup: return CommonConfigDir() + "/autostart";
    case TKnownFolder::Profile: return Writable(QSP::HomeLocation);
    case TKnownFolder::Desktop: return Writable(QSP::DesktopLocation);
    case TKnownFolder::StartMenu:
    case TKnownFolder::Programs: return Writable(QSP::ApplicationsLocation);
    case TKnownFolder::Startup: return WritableSub(QSP::GenericConfigLocation, "autostart");
    case TKnownFolder::Personal: return Writable(QSP::DocumentsLocation);
    case TKnownFolder::AppData: return Writable(QSP::GenericConfigLocation);
    case TKnownFolder::Fonts: return Writable(QSP::FontsLocation);
    case TKnownFolder::Cache: return Writable(QSP::GenericCacheLocation);
    case TKnownFolder::Templates: return Writable(QSP::TemplatesLocation);
    case TKnownFolder::Music: return Writable(QSP::MusicLocation);
    case TKnownFolder::Pictures: return Writable(QSP::PicturesLocation);
    case TKnownFolder::Videos: return Writable(QSP::MoviesLocation);
    case TKnownFolder::LocalAppData: return Writable(QSP::GenericDataLocation);
    case TKnownFolder::Windows: return "/etc";
    case TKnownFolder::System: return "/usr/bin";
    case TKnownFolder::ProgramFiles: return "/opt";
    case TKnownFolder::CommonFiles: return "/usr/share";
    case TKnownFolder::Config: return "/etc";
    case TKnownFolder::Media: return "/usr/share/sounds";
    case TKnownFolder::Wallpaper: return "/usr/share/backgrounds";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer.
    return {};
}

}  // namespace platform
