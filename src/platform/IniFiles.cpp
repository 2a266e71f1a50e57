/*
 * Keeps an INI file as lines in memory, so lookups and edits work on them and saving writes back
 * every untouched line, comment and blank as read. Text loads the file into blocks, keeps indexes
 * of sections and keys, and saves through a save file. TMemIniFile wraps one Text and converts
 * values to and from strings. TIniFile holds only the resolved path: each call loads a fresh
 * TMemIniFile, and each change saves it at once. A Text whose file could not be read refuses to
 * save.
 */
#include "platform/IniFiles.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>
#include <string_view>
#include <unordered_map>

namespace platform {

// The file as blocks of lines: the lines before the first section header, then one block per
// header with the lines under it. Sections are found by name through an index kept up to date on
// every change, and a section's keys through an index of its own, made on the first lookup in it and
// kept up to date as keys are added; so reading or writing many keys of a large file stays linear.
struct TMemIniFile::Text {
    // A header and the lines under it; block 0 has an empty header, and Save writes no header for
    // it.
    struct Block {
        std::string header;              // the header line as read; empty for the lines before any
        std::vector<std::string> lines;  // the lines under it
        // Upper-case key -> its first line; made on the first lookup.
        mutable std::optional<std::unordered_map<std::string, size_t>> keys;
    };
    // Starts with the block for lines before any header, so blocks is never empty and
    // blocks.back() is always valid; section blocks start at index 1.
    std::vector<Block> blocks{Block{}};
    // Upper-case section name -> its first block: later blocks of the same name are not searched.
    std::unordered_map<std::string, size_t> sections;

    // Set when the file is there but could not be read: it is then never written over.
    std::string readError;

    // Splits on LF and drops one trailing CR per line, so LF and CR LF files both load. A final
    // line without a newline is kept, but a trailing newline adds no empty line. Example:
    // "a=1\r\n[S]\r\nb=2" gives block 0 with "a=1" and block 1 "[S]" with "b=2".
    static Text Load(const std::string& path)
    {
        Text t;
        TFileContents file = ReadFileContents(path);
        if (file.State == TFileContents::TState::Unreadable) {
            t.readError = "Cannot read " + path + ": " + file.Error;
            return t;
        }
        DropUtf8Bom(file.Data);
        const std::string& data = file.Data;
        const auto addLine = [&t](std::string_view line) {
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (auto name = SectionName(line)) {
                t.sections.emplace(UpperCase(*name), t.blocks.size());
                t.blocks.push_back(Block{std::string(line), {}, {}});
            } else {
                t.blocks.back().lines.emplace_back(line);
            }
        };
        const std::string_view all(data);
        size_t from = 0;
        for (size_t nl = all.find('\n'); nl != std::string_view::npos; nl = all.find('\n', from)) {
            addLine(all.substr(from, nl - from));
            from = nl + 1;
        }
        if (from < all.size()) addLine(all.substr(from));
        return t;
    }

    // Every line is written with CR LF, whatever the file used. The folder is made first so a file
    // in a new folder can be created. QSaveFile replaces the target only on commit, so a failed
    // step leaves the old file as it was.
    void Save(const std::string& path) const
    {
        if (!readError.empty()) throw EIniFileException(readError + "; it is not written over");
        QFileInfo info(QString::fromStdString(path));
        QDir().mkpath(info.absolutePath());
        QSaveFile f(info.absoluteFilePath());
        std::string data;
        const auto add = [&data](const std::string& line) {
            data += line;
            data += "\r\n";
        };
        for (const Block& b : blocks) {
            if (&b != &blocks.front()) add(b.header);
            for (const auto& l : b.lines) add(l);
        }
        if (!f.open(QIODevice::WriteOnly) || f.write(data.data(), qint64(data.size())) != qint64(data.size()) ||
            !f.commit())
            throw EIniFileException("Unable to write to " + path);
    }

    // Leading spaces and control characters are skipped before the '[' test. Example: "  [ Main ]
    // " gives "Main", while "[Main" has no closing bracket and stays an ordinary line.
    static std::optional<std::string> SectionName(std::string_view line)
    {
        // Most lines are keys: they are told apart without a copy.
        size_t first = 0;
        while (first < line.size() && static_cast<unsigned char>(line[first]) <= ' ') ++first;
        if (first == line.size() || line[first] != '[') return std::nullopt;
        const std::string t = Trim(std::string(line));
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return Trim(t.substr(1, t.size() - 2));
        return std::nullopt;
    }

    // Blank lines, lines starting with ';' after leading space, and lines without '=' are not
    // keys. The split is at the first '=' and both sides are trimmed: "  Path = a=b " gives key
    // "Path" and value "a=b".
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

    // Built once per block and reused until DeleteKey resets it. Because emplace keeps the first
    // line of a repeated key, that line is the one read and replaced.
    static const std::unordered_map<std::string, size_t>& Keys(const Block& b)
    {
        if (b.keys) return *b.keys;
        auto& keys = b.keys.emplace();
        std::string k, v;
        for (size_t i = 0; i < b.lines.size(); ++i)
            if (SplitKey(b.lines[i], k, v)) keys.emplace(UpperCase(k), i);
        return keys;
    }

    // The section's first block, or nullptr.
    const Block* FindSection(const std::string& section) const
    {
        const auto it = sections.find(UpperCase(section));
        return it == sections.end() ? nullptr : &blocks[it->second];
    }
    Block* FindSection(const std::string& section)
    {
        return const_cast<Block*>(static_cast<const Text&>(*this).FindSection(section));
    }

    // The key's line in the section, or nullptr.
    const std::string* FindKey(const std::string& section, const std::string& key) const
    {
        const Block* b = FindSection(section);
        if (!b) return nullptr;
        const auto& keys = Keys(*b);
        const auto it = keys.find(UpperCase(key));
        return it == keys.end() ? nullptr : &b->lines[it->second];
    }

    // line is the whole text to store, key and '=' included. A missing section is appended at the
    // end of the file with line as its only line.
    void Write(const std::string& section, const std::string& key, std::string line)
    {
        Block* b = FindSection(section);
        if (!b) {
            // A blank line keeps the new section apart from the text before it.
            Block& last = blocks.back();
            const std::string& lastLine = last.lines.empty() ? last.header : last.lines.back();
            // In an empty file block 0 has neither lines nor header, so no blank line goes before
            // the first section.
            if (!Trim(lastLine).empty()) last.lines.emplace_back();
            sections.emplace(UpperCase(section), blocks.size());
            blocks.push_back(Block{"[" + section + "]", {std::move(line)}, {}});
            return;
        }
        auto& keys = Keys(*b);
        const std::string upper = UpperCase(key);
        if (const auto it = keys.find(upper); it != keys.end()) {
            b->lines[it->second] = std::move(line);
            return;
        }
        // After the section's last non-blank line, so blank separators stay between sections; the
        // lines moved down are blank, so no key's place changes.
        size_t end = b->lines.size();
        while (end > 0 && Trim(b->lines[end - 1]).empty()) --end;
        // Example: lines {"a=1", "", ""} give end 1, so "b=2" goes between them: {"a=1", "b=2",
        // "", ""}.
        b->lines.insert(b->lines.begin() + static_cast<long>(end), std::move(line));
        b->keys->emplace(upper, end);
    }

    void DeleteKey(const std::string& section, const std::string& key)
    {
        Block* b = FindSection(section);
        if (!b) return;
        const auto& keys = Keys(*b);
        const auto it = keys.find(UpperCase(key));
        if (it == keys.end()) return;
        // Only the key's first line is removed. The index is dropped because every later line
        // moved up by one. The next lookup rebuilds it, and a repeated key's next line then
        // becomes the key.
        b->lines.erase(b->lines.begin() + static_cast<long>(it->second));
        b->keys.reset();
    }

    void EraseSection(const std::string& section)
    {
        const auto it = sections.find(UpperCase(section));
        if (it == sections.end()) return;
        // it->second is at least 1, so block 0 is never removed, and only the first block of the
        // name goes.
        blocks.erase(blocks.begin() + static_cast<long>(it->second));
        // Later blocks moved up, and a later block of the same name becomes the section.
        sections.clear();
        // Index 0 is skipped because it has no header, and emplace again keeps the first block of
        // each name.
        for (size_t i = 1; i < blocks.size(); ++i)
            sections.emplace(UpperCase(SectionName(blocks[i].header).value_or("")), i);
    }
};

namespace {

// Strips one pair of matching outer quotes, double or single. This lets a value keep spaces that
// SplitKey would trim: "' a '" reads as " a ". A lone quote or mismatched quotes stay as they are.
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
    // Any '/' marks a path, relative ones included, and it is used as given; only a bare name goes
    // into IniFolder.
    if (name.contains('/')) return fileName;
    return QDir(QString::fromStdString(IniFolder())).filePath(name).toStdString();
}

}  // namespace

// ---- TMemIniFile -------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const std::string& fileName)
    : m_fileName(ResolveIniName(fileName)), m_text(std::make_unique<Text>())
{
    *m_text = Text::Load(m_fileName);
}

// Defined here rather than in the header because destroying unique_ptr<Text> needs the complete
// Text.
TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&&) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&&) noexcept = default;

// The found line is split again to get its value, then one pair of quotes is stripped. A missing
// section or key gives def.
std::string TMemIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const std::string* line = m_text->FindKey(section, key);
    if (!line) return def;
    std::string k, v;
    Text::SplitKey(*line, k, v);
    return Unquote(v);
}

// An empty value counts as missing; a value StrToIntDef cannot parse also gives def.
int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const std::string s = ReadString(section, key, "");
    if (s.empty()) return def;
    return StrToIntDef(s, def);
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    // Any non-zero integer is true, and a value that is not an integer gives def, passed in as 1
    // or 0. Example: "2" is true, while "yes" gives def.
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
    m_text->Write(section, key, key + "=" + value);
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

bool TMemIniFile::SectionExists(const std::string& section) const { return m_text->FindSection(section); }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return m_text->FindKey(section, key);
}

// Keys come in file order, with their case as written, and a repeated key is listed each time.
// Only the section's first block is read.
std::vector<std::string> TMemIniFile::ReadSection(const std::string& section) const
{
    std::vector<std::string> keys;
    const Text::Block* b = m_text->FindSection(section);
    if (!b) return keys;
    std::string k, v;
    for (const auto& line : b->lines)
        if (Text::SplitKey(line, k, v)) keys.push_back(k);
    return keys;
}

std::vector<std::string> TMemIniFile::ReadSections() const
{
    std::vector<std::string> names;
    // Starts at 1 to skip the lines before the first header; a repeated section name is listed
    // each time it appears.
    for (size_t i = 1; i < m_text->blocks.size(); ++i)
        names.push_back(Text::SectionName(m_text->blocks[i].header).value_or(""));
    return names;
}

void TMemIniFile::EraseSection(const std::string& section) { m_text->EraseSection(section); }

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key) { m_text->DeleteKey(section, key); }

const std::string& TMemIniFile::ReadError() const { return m_text->readError; }

void TMemIniFile::UpdateFile() const { m_text->Save(m_fileName); }

// ---- TIniFile: one TMemIniFile per access ----------------------------------------------------

TIniFile::TIniFile(const std::string& fileName) : m_fileName(ResolveIniName(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    // Each read loads the whole file again, so it sees changes made since the last call.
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

// Loads, changes and saves in one go. For a file that could not be read, UpdateFile throws, so the
// change is dropped rather than written over the file.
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
    // When there is nothing to erase the file is left untouched: it is not rewritten, and an
    // unreadable file raises no exception.
    if (!ini.SectionExists(section)) return;
    ini.EraseSection(section);
    ini.UpdateFile();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    TMemIniFile ini(m_fileName);
    // As in EraseSection, a missing key leaves the file unwritten.
    if (!ini.ValueExists(section, key)) return;
    ini.DeleteKey(section, key);
    ini.UpdateFile();
}

}  // namespace platform
