// TIniFile: the Windows profile-file format ("[section]", "key=value", CR LF lines), read anew on
// every access and rewritten whole on every change, like the profile functions it stands for.
// TMemIniFile: the same file read once, changed in memory and written whole by UpdateFile, so that
// a program that reads or writes many keys touches the disk once.
#pragma once

#include "platform/SysUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TMemIniFile {
public:
    // Reads the file once; a missing file is empty, and so is one that cannot be read, which
    // ReadError then names. A leading UTF-8 byte-order mark is skipped. A bare name as for TIniFile.
    explicit TMemIniFile(const std::string& fileName);
    ~TMemIniFile();
    TMemIniFile(TMemIniFile&&) noexcept;
    TMemIniFile& operator=(TMemIniFile&&) noexcept;

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSection(const std::string& section) const;
    std::vector<std::string> ReadSections() const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // Why the file could not be read; empty when it was read or is missing.
    const std::string& ReadError() const;

    // Writes the whole text in one go: a reader sees the old file or the new one, never a mix, and
    // no temporary file stays behind. Raises EIniFileException when the file cannot be written, or
    // could not be read: what the user stored there is never replaced by what this object holds.
    void UpdateFile() const;

private:
    struct Text;
    std::string m_fileName;
    std::unique_ptr<Text> m_text;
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
