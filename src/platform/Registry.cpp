/*
 * Answers two fixed keys with known-folder paths. OpenKey normalises the path. ValueExists and
 * ReadString upper-case the value name and look it up in the map that ValuesOf picks for the root
 * and key. Any other key opens only with canCreate and then holds no values. ReadString resolves
 * the folder path afresh on each call.
 */
#include "platform/Registry.h"

#include "platform/KnownFolders.h"
#include "platform/SysUtils.h"

#include <map>

namespace platform {

namespace {

// Strips every leading and trailing backslash and upper-cases, so "\software\x\" and "SOFTWARE\X"
// both give "SOFTWARE\X"; inner backslashes stay.
std::string NormaliseKey(const std::string& key)
{
    std::string k = key;
    while (!k.empty() && k.front() == '\\') k.erase(0, 1);
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return UpperCase(k);
}

// Normalised in the same way as OpenKey, so ValuesOf can compare by plain equality.
const std::string kUserShellFolders = NormaliseKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const std::string kMachineCurrentVersion = NormaliseKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

// The values name known folders; their paths are read on every access.
const std::map<std::string, TKnownFolder>& UserShellFolders()
{
    static const std::map<std::string, TKnownFolder> values = {
        {"DESKTOP", TKnownFolder::Desktop},     {"START MENU", TKnownFolder::StartMenu},
        {"PROGRAMS", TKnownFolder::Programs},   {"STARTUP", TKnownFolder::Startup},
        {"PERSONAL", TKnownFolder::Personal},   {"APPDATA", TKnownFolder::AppData},
        {"FONTS", TKnownFolder::Fonts},         {"CACHE", TKnownFolder::Cache},
        {"TEMPLATES", TKnownFolder::Templates}, {"LOCAL APPDATA", TKnownFolder::LocalAppData},
    };
    return values;
}

const std::map<std::string, TKnownFolder>& MachineCurrentVersion()
{
    static const std::map<std::string, TKnownFolder> values = {
        {"PROGRAMFILESDIR", TKnownFolder::ProgramFiles}, {"COMMONFILESDIR", TKnownFolder::CommonFiles},
        {"CONFIGPATH", TKnownFolder::Config},            {"MEDIAPATH", TKnownFolder::Media},
        {"WALLPAPERDIR", TKnownFolder::Wallpaper},
    };
    return values;
}

// Null for any other root and key pair, which callers treat as a key without values.
const std::map<std::string, TKnownFolder>* ValuesOf(HKEY root, const std::string& key)
{
    if (root == HKEY_CURRENT_USER && key == kUserShellFolders) return &UserShellFolders();
    if (root == HKEY_LOCAL_MACHINE && key == kMachineCurrentVersion) return &MachineCurrentVersion();
    return nullptr;
}

}  // namespace

void TRegistry::SetRootKey(HKEY key)
{
    // A key path selects a value map only under its root, so the open key is dropped.
    CloseKey();
    m_rootKey = key;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const std::string normalised = NormaliseKey(key);
    // A known key opens without canCreate; an unknown one opens only with it, and nothing is
    // stored for it.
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
    // ValueExists has confirmed that the map exists and holds the name, so at finds it.
    return KnownFolderPath(ValuesOf(m_rootKey, m_currentKey)->at(UpperCase(name)));
}

}  // namespace platform
