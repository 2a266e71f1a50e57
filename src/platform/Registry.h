// A read-only stand-in for the Windows registry, answering the few keys the system reads (the
// shell-folder locations) from the XDG folders. Other keys exist only while open and hold no values.
#pragma once

#include <string>

namespace platform {

enum HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

class TRegistry {
public:
    TRegistry() = default;

    HKEY RootKey() const { return m_rootKey; }
    void SetRootKey(HKEY key);  // closes the open key

    // Key paths compare without regard to case, with or without a leading "\".
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();

    bool ValueExists(const std::string& name) const;
    // Empty when the key is not open or the value does not exist.
    std::string ReadString(const std::string& name) const;

private:
    HKEY m_rootKey = HKEY_CURRENT_USER;
    std::string m_currentKey;  // normalised; empty when no key is open
    bool m_open = false;
};

}  // namespace platform
