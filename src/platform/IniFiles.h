// TIniFile: the Windows profile-file format ("[section]", "key=value", CR LF lines), read anew on
// every access and rewritten whole on every change, like the profile functions it stands for.
#pragma once

#include "platform/SysUtils.h"

#include <string>
#include <vector>

namespace platform {

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    // A bare name lives in the per-user configuration folder; a path is used as given.
    explicit TIniFile(const std::string& fileName);

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // Read with the locale's decimal separator; the default when missing or not a number.
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // Raise EIniFileException when the file cannot be written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);  // 1 or 0
    void WriteFloat(const std::string& section, const std::string& key, double value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSection(const std::string& section) const;  // the keys
    std::vector<std::string> ReadSections() const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

private:
    std::string m_fileName;
};

// Where a bare INI name is placed: the per-user configuration folder (XDG_CONFIG_HOME).
std::string IniFolder();

}  // namespace platform
