/*
 * Reads and writes the channel configuration as text. Each canal is a 22-character record: four
 * one-character fields, then two 9-character side texts. A canal line is that record with a slot
 * digit and a canal digit in front. TQelConfig routes lines to canals, TCanal splits the record
 * and gives each side text to TLado, and TLado reads or writes the four nozzles. The constructors
 * set each node's number and back-pointer, which TLado follows to see its canal's mode.
 */
#include "qel/uQELConf.h"

#include "qel/QelFields.h"
#include "qel/ZimTextUtils.h"

#include "platform/Files.h"

#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace qel {

using platform::EConvertError;

namespace {

const char* const kHeaderLine = "TQelConfig";
const char* const kUnusedSide = "A00000000";
const char* const kClearedSide = "I00000000";
constexpr int kCanalTextMinLength = 22;
constexpr int kErrorShortCanalText = 21;
// Six slots times four canals: the canal lines after the header.
constexpr int kLinesInFile = 6 * 4;

// ZeroPadNumber keeps the rightmost digits, so 12 is written as "2".
std::string Digit(int value) { return ZeroPadNumber(1, 0, value); }

std::string TwoDigits(int value) { return ZeroPadNumber(2, 0, value); }

// The file's lines without their CR LF; a last line without an end counts, an empty rest does not.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t nl = text.find('\n', from);
        // A last line without a newline ends at the text's end. from then passes the end and the
        // loop stops.
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(from, nl - from);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        from = nl + 1;
    }
    return lines;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The commands name slots and canals by one digit each; only 1..6 and 1..4 exist.
void CheckInTree(int slot, int canal)
{
    if (slot < 1 || slot > TNumbered<TSlot, 6>::Count || canal < 1 || canal > TNumbered<TCanal, 4>::Count)
        throw EQelConfigError("Slot " + std::to_string(slot) + ", canal " + std::to_string(canal) +
                              ": fora da configuração (slots 1 a 6, canais 1 a 4)");
}

}  // namespace

// ---- TLado

TLado::TLado()
{
    for (int p = 1; p <= TNumbered<TBico, 4>::Count; ++p) {
        Bicos[p].Position = p;
        Bicos[p].Lado = this;
    }
    // Clear leaves positions and pointers alone but zeroes Number.
    Clear();
}

void TLado::Clear()
{
    Mode = 'A';
    Number = 0;
    for (TBico& b : Bicos) b.PumpNumber = 0;
}

std::string TLado::ToText() const
{
    std::string text(1, Mode);
    // Example: pump 7 at position 3 gives the mode + "07" + "03" + "0000". Both layouts are 9
    // characters, the length TCanal::FromText gives each side.
    if (Canal && Canal->Mode == 'C') return text + TwoDigits(Bicos[1].PumpNumber) + TwoDigits(Bicos[1].Position) + "0000";
    for (const TBico& b : Bicos) text += TwoDigits(b.PumpNumber);
    return text;
}

void TLado::FromText(const std::string& text)
{
    if (!text.empty()) Mode = text[0];
    // Characters 2..9 hold four two-digit fields. Copy clips a short text, so a missing field
    // comes out shorter than two characters.
    const std::string rest = Copy(text, 2, 8);
    for (int p = 1; p <= TNumbered<TBico, 4>::Count; ++p) {
        TBico& b = Bicos[p];
        b.Position = p;
        // A field that is missing or no number names no pump.
        const std::string field = Copy(rest, 2 * p - 1, 2);
        b.PumpNumber = field.size() == 2 ? platform::StrToIntDef(field, 0) : 0;
    }
    if (Canal && Canal->Mode == 'C') {
        // In mode "C" the second field is a position (the layout ToText writes), so it moves to
        // the first nozzle and the other nozzles are emptied: "C07030000" gives pump 7 at position
        // 3.
        Bicos[1].Position = Bicos[2].PumpNumber;
        for (int p = 2; p <= TNumbered<TBico, 4>::Count; ++p) Bicos[p].PumpNumber = 0;
    }
}

// ---- TCanal

TCanal::TCanal()
{
    for (int n = 1; n <= TNumbered<TLado, 2>::Count; ++n) {
        Lados[n].Number = n;
        // The sides' constructors ran first and zeroed Number through Clear, so the side numbers
        // are set here, after them.
        Lados[n].Canal = this;
    }
}

std::string TCanal::ToText() const
{
    // Four one-character fields and two 9-character side texts make the 22 characters FromText
    // requires.
    std::string text = Digit(SidesInUse) + std::string(1, Mode) + Digit(PriceDecimals) + Digit(LitreDecimals);
    text += SidesInUse >= 1 ? Lados[1].ToText() : kUnusedSide;
    text += SidesInUse >= 2 ? Lados[2].ToText() : kUnusedSide;
    return text;
}

void TCanal::FromText(const std::string& text)
{
    ErrorCode = kErrorShortCanalText;
    if (static_cast<int>(text.size()) < kCanalTextMinLength) return;
    ErrorCode = 0;
    // Each field is stored before the next one is parsed. A non-digit therefore leaves the earlier
    // fields changed, the later ones and the sides as they were, and ErrorCode at 0.
    try {
        SidesInUse = FieldToInt(text, 1, 1);
        // Mode must be stored before the sides are read, since TLado::FromText checks it through
        // its Canal pointer.
        Mode = text[1];
        PriceDecimals = static_cast<uint8_t>(FieldToInt(text, 3, 1));
        LitreDecimals = static_cast<uint8_t>(FieldToInt(text, 4, 1));
    } catch (const EConvertError&) {
        return;
    }
    // Both sides are reset to mode "I" with no pumps first, so a side beyond SidesInUse keeps
    // nothing from an earlier record.
    for (TLado& lado : Lados) lado.FromText(kClearedSide);
    // Offsets 4 and 13 are the 0-based starts of the two 9-character side texts; the length check
    // guarantees both exist.
    if (SidesInUse > 0) Lados[1].FromText(text.substr(4, 9));
    if (SidesInUse > 1) Lados[2].FromText(text.substr(13, 9));
}

// ---- TSlot

TSlot::TSlot()
{
    for (int n = 1; n <= TNumbered<TCanal, 4>::Count; ++n) {
        Canais[n].Number = n;
        Canais[n].Slot = this;
    }
}

// ---- TQelConfig

TQelConfig::TQelConfig()
{
    for (int n = 1; n <= TNumbered<TSlot, 6>::Count; ++n) Slots[n].Number = n;
}

std::string TQelConfig::CanalLine(int slot, int canal) const
{
    CheckInTree(slot, canal);
    return Digit(slot) + Digit(canal) + Slots[slot].Canais[canal].ToText();
}

void TQelConfig::ApplyCanalLine(const std::string& text)
{
    // LoadFromFile puts the "o" in front of each file line, so commands and the file share this
    // parser.
    if (text.empty() || text[0] != 'o') return;
    int slot = 0, canal = 0;
    try {
        slot = FieldToInt(text, 2, 1);
        canal = FieldToInt(text, 3, 1);
    } catch (const EConvertError&) {
        // A slot or canal that is not a digit becomes slot 0 and is skipped without raising.
        slot = 0;
    }
    // A slot digit of 0 also leaves quietly, while canal 0 under a real slot raises in
    // CheckInTree.
    if (slot == 0) return;
    CheckInTree(slot, canal);
    Slots[slot].Canais[canal].FromText(text.substr(3));
}

void TQelConfig::LoadFromFile(const std::string& fileName)
{
    platform::TFileContents file = platform::ReadFileContents(fileName);
    if (file.State == platform::TFileContents::TState::Missing) return;
    if (file.State == platform::TFileContents::TState::Unreadable)
        throw EQelConfigReadError("Não foi possível ler a configuração de canais \"" + fileName +
                                  "\": " + file.Error);
    platform::DropUtf8Bom(file.Data);
    // An empty file holds nothing to lose; any other first line means the file is not ours to
    // replace with the defaults.
    if (file.Data.empty()) return;
    const std::vector<std::string> lines = SplitLines(file.Data);
    // lines[0] exists because non-empty data always gives SplitLines at least one line.
    if (lines[0] != kHeaderLine)
        throw EQelConfigReadError("A configuração de canais \"" + fileName + "\" não começa com a linha \"" +
                                  kHeaderLine + "\"");
    // A bad line is skipped and reported once the lines after it are loaded; lines missing at the
    // end change nothing.
    std::string problems;
    // Only the 24 canal lines after the header are read; extra lines are ignored.
    const size_t last = std::min<size_t>(lines.size(), kLinesInFile + 1);
    for (size_t line = 1; line < last; ++line) {
        const std::string& text = lines[line];
        try {
            if (text.size() < 2 || !IsDigit(text[0]) || !IsDigit(text[1]))
                throw EQelConfigError("não começa com os dígitos do slot e do canal");
            // Checked here so that a slot digit of 0, which ApplyCanalLine would pass over, is
            // reported.
            CheckInTree(text[0] - '0', text[1] - '0');
            // A canal text shorter than 22 characters raises nothing here; it only sets that
            // canal's ErrorCode.
            ApplyCanalLine("o" + text);
        } catch (const EQelConfigError& e) {
            problems += "\nLinha " + std::to_string(line + 1) + " de \"" + fileName + "\": " + e.Message();
        }
    }
    // Raised after the loop, so the good lines are already applied when the caller sees the error.
    if (!problems.empty()) throw EQelConfigError("Configuração de canais com linhas ignoradas:" + problems);
}

void TQelConfig::SaveToFile(const std::string& fileName) const
{
    std::string content = std::string(kHeaderLine) + "\r\n";
    for (int slot = 1; slot <= TNumbered<TSlot, 6>::Count; ++slot)
        for (int canal = 1; canal <= TNumbered<TCanal, 4>::Count; ++canal) content += CanalLine(slot, canal) + "\r\n";
    // Written aside and renamed over the old file, so a failed write never leaves half a file.
    QSaveFile file(QString::fromStdString(fileName));
    // The chain stops at the first failure. An uncommitted QSaveFile discards its temporary file
    // when destroyed, leaving the old file in place.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(content.data(), static_cast<qint64>(content.size())) ==
                             static_cast<qint64>(content.size()) &&
                         file.commit();
    if (!written)
        throw EQelConfigError("Não foi possível gravar a configuração de canais \"" + fileName +
                              "\": " + file.errorString().toStdString());
}

}  // namespace qel
