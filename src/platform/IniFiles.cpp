#include "platform/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

namespace platform {

namespace {

// The file as lines, with the positions of sections and keys found on each read.
struct IniText {
    std::vector<std::string> lines;

    static IniText Load(const std::string& path)
    {
        IniText t;
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) return t;
        const QByteArray data = f.readAll();
        std::string line;
        for (char c : data) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                t.lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) {
            if (line.back() == '\r') line.pop_back();
            t.lines.push_back(line);
        }
        return t;
    }

    void Save(const std::string& path) const
    {
        QFileInfo info(QString::fromStdString(path));
        QDir().mkpath(info.absolutePath());
        QSaveFile f(info.absoluteFilePath());
        std::string data;
        for (const auto& l : lines) {
            data += l;
            data += "\r\n";
        }
        if (!f.open(QIODevice::WriteOnly) || f.write(data.data(), qint64(data.size())) != qint64(data.size()) ||
            !f.commit())
            throw EIniFileException("Unable to write to " + path);
    }

    static std::optional<std::string> SectionName(const std::string& line)
    {
        const std::string t = Trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return Trim(t.substr(1, t.size() - 2));
        return std::nullopt;
    }

    static bool SameName(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

    // Index of the section's header line, or -1.
    int FindSection(const std::string& section) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            auto name = SectionName(lines[i]);
            if (name && SameName(*name, section)) return static_cast<int>(i);
        }
        return -1;
    }

    // One past the last line of the section starting at `header`.
    size_t SectionEnd(int header) const
    {
        size_t i = static_cast<size_t>(header) + 1;
        while (i < lines.size() && !SectionName(lines[i])) ++i;
        return i;
    }

    static bool SplitKey(const std::string& line, std::string& key, std::string& value)
    {
        const std::string t = TrimLeft(line);
        if (t.empty() || t[0] == ';') return false;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) return false;
        key = Trim(t.substr(0, eq));
        value = Trim(t.substr(eq + 1));
        return true;
    }

    // Index of the key's line inside the section, or -1.
    int FindKey(const std::string& section, const std::string& key) const
    {
        const int header = FindSection(section);
        if (header < 0) return -1;
        const size_t end = SectionEnd(header);
        std::string k, v;
        for (size_t i = header + 1; i < end; ++i)
            if (SplitKey(lines[i], k, v) && SameName(k, key)) return static_cast<int>(i);
        return -1;
    }
};

std::string Unquote(const std::string& v)
{
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::string IniFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

TIniFile::TIniFile(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    if (name.contains('/'))
        m_fileName = fileName;
    else
        m_fileName = QDir(QString::fromStdString(IniFolder())).filePath(name).toStdString();
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const IniText t = IniText::Load(m_fileName);
    const int i = t.FindKey(section, key);
    if (i < 0) return def;
    std::string k, v;
    IniText::SplitKey(t.lines[i], k, v);
    return Unquote(v);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const std::string s = ReadString(section, key, "");
    if (s.empty()) return def;
    return StrToIntDef(s, def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const
{
    const std::string s = ReadString(section, key, "");
    long double v = 0;
    if (s.empty() || !TryStrToFloat(s, v)) return def;
    return static_cast<double>(v);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    IniText t = IniText::Load(m_fileName);
    const std::string line = key + "=" + value;
    const int i = t.FindKey(section, key);
    if (i >= 0) {
        t.lines[i] = line;
    } else {
        int header = t.FindSection(section);
        if (header < 0) {
            if (!t.lines.empty() && !Trim(t.lines.back()).empty()) t.lines.emplace_back();
            t.lines.push_back("[" + section + "]");
            t.lines.push_back(line);
        } else {
            // After the section's last non-blank line, so blank separators stay between sections.
            size_t end = t.SectionEnd(header);
            while (end > static_cast<size_t>(header) + 1 && Trim(t.lines[end - 1]).empty()) --end;
            t.lines.insert(t.lines.begin() + static_cast<long>(end), line);
        }
    }
    t.Save(m_fileName);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

bool TIniFile::SectionExists(const std::string& section) const
{
    return IniText::Load(m_fileName).FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return IniText::Load(m_fileName).FindKey(section, key) >= 0;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    const IniText t = IniText::Load(m_fileName);
    std::vector<std::string> keys;
    const int header = t.FindSection(section);
    if (header < 0) return keys;
    std::string k, v;
    for (size_t i = header + 1, end = t.SectionEnd(header); i < end; ++i)
        if (IniText::SplitKey(t.lines[i], k, v)) keys.push_back(k);
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    const IniText t = IniText::Load(m_fileName);
    std::vector<std::string> names;
    for (const auto& l : t.lines)
        if (auto n = IniText::SectionName(l)) names.push_back(*n);
    return names;
}

void TIniFile::EraseSection(const std::string& section)
{
    IniText t = IniText::Load(m_fileName);
    const int header = t.FindSection(section);
    if (header < 0) return;
    t.lines.erase(t.lines.begin() + header, t.lines.begin() + static_cast<long>(t.SectionEnd(header)));
    t.Save(m_fileName);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    IniText t = IniText::Load(m_fileName);
    const int i = t.FindKey(section, key);
    if (i < 0) return;
    t.lines.erase(t.lines.begin() + i);
    t.Save(m_fileName);
}

}  // namespace platform
