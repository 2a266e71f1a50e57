#include "platform/Registry.h"

#include "platform/SysUtils.h"

#include <QStandardPaths>

#include <functional>
#include <map>

namespace platform {

namespace {

using ValueSource = std::function<std::string()>;

std::string Writable(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

std::string WritableSub(QStandardPaths::StandardLocation location, const char* sub)
{
    const std::string base = Writable(location);
    return base.empty() ? base : base + "/" + sub;
}

std::string NormaliseKey(const std::string& key)
{
    std::string k = key;
    while (!k.empty() && k.front() == '\\') k.erase(0, 1);
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return UpperCase(k);
}

const std::string kUserShellFolders = NormaliseKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const std::string kMachineCurrentVersion = NormaliseKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

// Values are computed on every read so that a changed environment (HOME, XDG_*) is followed.
const std::map<std::string, ValueSource>& UserShellFolders()
{
    static const std::map<std::string, ValueSource> values = {
        {"DESKTOP", [] { return Writable(QStandardPaths::DesktopLocation); }},
        {"START MENU", [] { return Writable(QStandardPaths::ApplicationsLocation); }},
        {"PROGRAMS", [] { return Writable(QStandardPaths::ApplicationsLocation); }},
        {"STARTUP", [] { return WritableSub(QStandardPaths::GenericConfigLocation, "autostart"); }},
        {"PERSONAL", [] { return Writable(QStandardPaths::DocumentsLocation); }},
        {"APPDATA", [] { return Writable(QStandardPaths::GenericConfigLocation); }},
        {"FONTS", [] { return Writable(QStandardPaths::FontsLocation); }},
        {"CACHE", [] { return Writable(QStandardPaths::GenericCacheLocation); }},
        {"TEMPLATES", [] { return Writable(QStandardPaths::TemplatesLocation); }},
        {"LOCAL APPDATA", [] { return Writable(QStandardPaths::GenericDataLocation); }},
    };
    return values;
}

const std::map<std::string, ValueSource>& MachineCurrentVersion()
{
    static const std::map<std::string, ValueSource> values = {
        {"PROGRAMFILESDIR", [] { return std::string("/opt"); }},
        {"COMMONFILESDIR", [] { return std::string("/usr/share"); }},
        {"CONFIGPATH", [] { return std::string("/etc"); }},
        {"MEDIAPATH", [] { return std::string("/usr/share/sounds"); }},
        {"WALLPAPERDIR", [] { return std::string("/usr/share/backgrounds"); }},
    };
    return values;
}

const std::map<std::string, ValueSource>* ValuesOf(HKEY root, const std::string& key)
{
    if (root == HKEY_CURRENT_USER && key == kUserShellFolders) return &UserShellFolders();
    if (root == HKEY_LOCAL_MACHINE && key == kMachineCurrentVersion) return &MachineCurrentVersion();
    return nullptr;
}

}  // namespace

void TRegistry::SetRootKey(HKEY key)
{
    CloseKey();
    m_rootKey = key;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const std::string normalised = NormaliseKey(key);
    if (!ValuesOf(m_rootKey, normalised) && !canCreate) return false;
    m_currentKey = normalised;
    m_open = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_currentKey.clear();
    m_open = false;
}

bool TRegistry::ValueExists(const std::string& name) const
{
    if (!m_open) return false;
    const auto* values = ValuesOf(m_rootKey, m_currentKey);
    return values && values->count(UpperCase(name)) > 0;
}

std::string TRegistry::ReadString(const std::string& name) const
{
    if (!ValueExists(name)) return {};
    return ValuesOf(m_rootKey, m_currentKey)->at(UpperCase(name))();
}

}  // namespace platform
