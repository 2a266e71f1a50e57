#include "platform/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>
#include <unordered_map>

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

    // Where each section (its first header) and each key of it (its first line) is, built on the
    // first lookup so that reading many keys of a large file stays one pass. Adding or removing
    // lines drops it; changing a key's value in place keeps it.
    struct Index {
        std::unordered_map<std::string, int> sections;
        std::unordered_map<std::string, int> keys;  // section + "\n" + key, upper case
    };
    mutable std::optional<Index> index;

    static std::string KeyName(const std::string& section, const std::string& key)
    {
        return UpperCase(section) + '\n' + UpperCase(key);
    }

    const Index& Indexed() const
    {
        if (index) return *index;
        Index& ix = index.emplace();
        std::string current;  // upper-case name of the section being read; empty before the first
        bool first = false;   // the section's first header: later ones are not searched
        std::string k, v;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (auto name = SectionName(lines[i])) {
                current = UpperCase(*name);
                first = ix.sections.emplace(current, static_cast<int>(i)).second;
            } else if (first && SplitKey(lines[i], k, v)) {
                ix.keys.emplace(current + '\n' + UpperCase(k), static_cast<int>(i));
            }
        }
        return ix;
    }

    void LinesMoved() { index.reset(); }

    // Index of the section's header line, or -1.
    int FindSection(const std::string& section) const
    {
        const auto& sections = Indexed().sections;
        const auto it = sections.find(UpperCase(section));
        return it == sections.end() ? -1 : it->second;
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
        const auto& keys = Indexed().keys;
        const auto it = keys.find(KeyName(section, key));
        return it == keys.end() ? -1 : it->second;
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

namespace {

std::string ResolveIniName(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    if (name.contains('/')) return fileName;
    return QDir(QString::fromStdString(IniFolder())).filePath(name).toStdString();
}

}  // namespace

// ---- TMemIniFile -------------------------------------------------------------------------------

struct TMemIniFile::Text : IniText {};

TMemIniFile::TMemIniFile(const std::string& fileName)
    : m_fileName(ResolveIniName(fileName)), m_text(std::make_unique<Text>())
{
    static_cast<IniText&>(*m_text) = IniText::Load(m_fileName);
}

TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&&) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&&) noexcept = default;

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const int i = m_text->FindKey(section, key);
    if (i < 0) return def;
    std::string k, v;
    IniText::SplitKey(m_text->lines[i], k, v);
    return Unquote(v);
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const std::string s = ReadString(section, key, "");
    if (s.empty()) return def;
    return StrToIntDef(s, def);
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const
{
    const std::string s = ReadString(section, key, "");
    long double v = 0;
    if (s.empty() || !TryStrToFloat(s, v)) return def;
    return static_cast<double>(v);
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    IniText& t = *m_text;
    const std::string line = key + "=" + value;
    const int i = t.FindKey(section, key);
    if (i >= 0) {
        t.lines[i] = line;
        return;
    }
    const int header = t.FindSection(section);
    if (header < 0) {
        t.LinesMoved();
        if (!t.lines.empty() && !Trim(t.lines.back()).empty()) t.lines.emplace_back();
        t.lines.push_back("[" + section + "]");
        t.lines.push_back(line);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    size_t end = t.SectionEnd(header);
    while (end > static_cast<size_t>(header) + 1 && Trim(t.lines[end - 1]).empty()) --end;
    t.lines.insert(t.lines.begin() + static_cast<long>(end), line);
    t.LinesMoved();
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

bool TMemIniFile::SectionExists(const std::string& section) const { return m_text->FindSection(section) >= 0; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return m_text->FindKey(section, key) >= 0;
}

std::vector<std::string> TMemIniFile::ReadSection(const std::string& section) const
{
    const IniText& t = *m_text;
    std::vector<std::string> keys;
    const int header = t.FindSection(section);
    if (header < 0) return keys;
    std::string k, v;
    for (size_t i = header + 1, end = t.SectionEnd(header); i < end; ++i)
        if (IniText::SplitKey(t.lines[i], k, v)) keys.push_back(k);
    return keys;
}

std::vector<std::string> TMemIniFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const auto& l : m_text->lines)
        if (auto n = IniText::SectionName(l)) names.push_back(*n);
    return names;
}

void TMemIniFile::EraseSection(const std::string& section)
{
    IniText& t = *m_text;
    const int header = t.FindSection(section);
    if (header < 0) return;
    t.lines.erase(t.lines.begin() + header, t.lines.begin() + static_cast<long>(t.SectionEnd(header)));
    t.LinesMoved();
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    IniText& t = *m_text;
    const int i = t.FindKey(section, key);
    if (i < 0) return;
    t.lines.erase(t.lines.begin() + i);
    t.LinesMoved();
}

void TMemIniFile::UpdateFile() const { m_text->Save(m_fileName); }

// ---- TIniFile: one TMemIniFile per access ----------------------------------------------------

TIniFile::TIniFile(const std::string& fileName) : m_fileName(ResolveIniName(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    return TMemIniFile(m_fileName).ReadString(section, key, def);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    return TMemIniFile(m_fileName).ReadInteger(section, key, def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return TMemIniFile(m_fileName).ReadBool(section, key, def);
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const
{
    return TMemIniFile(m_fileName).ReadFloat(section, key, def);
}

namespace {

template <class Change>
void ChangeFile(const std::string& fileName, Change change)
{
    TMemIniFile ini(fileName);
    change(ini);
    ini.UpdateFile();
}

}  // namespace

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    ChangeFile(m_fileName, [&](TMemIniFile& ini) { ini.WriteString(section, key, value); });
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

bool TIniFile::SectionExists(const std::string& section) const { return TMemIniFile(m_fileName).SectionExists(section); }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return TMemIniFile(m_fileName).ValueExists(section, key);
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    return TMemIniFile(m_fileName).ReadSection(section);
}

std::vector<std::string> TIniFile::ReadSections() const { return TMemIniFile(m_fileName).ReadSections(); }

void TIniFile::EraseSection(const std::string& section)
{
    TMemIniFile ini(m_fileName);
    if (!ini.SectionExists(section)) return;
    ini.EraseSection(section);
    ini.UpdateFile();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    TMemIniFile ini(m_fileName);
    if (!ini.ValueExists(section, key)) return;
    ini.DeleteKey(section, key);
    ini.UpdateFile();
}

}  // namespace platform
