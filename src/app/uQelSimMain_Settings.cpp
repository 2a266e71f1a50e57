#include "app/uQelSimMain_Settings.h"

#include "platform/IniFiles.h"

#include <cmath>
#include <optional>
#include <limits>

namespace app {

namespace {

// Bounds of what a pump can hold and a reply can carry without losing its form.
constexpr double kMaxTotal = 1e12;
constexpr double kMaxPrice = 1e6;
constexpr double kMaxFactor = 1e6;
constexpr double kMaxIncrement = 1e3;
constexpr int kMaxDecimals = 9;  // one digit in the replies
// The longest display text the pump itself writes: the largest total with two decimals.
constexpr size_t kMaxDisplayText = 16;
// The millions display has one digit.
constexpr size_t kMaxMillionsText = 1;

std::string PumpSection(int number) { return "Bico" + std::to_string(number); }

}  // namespace

void ReadPumpSection(const platform::TMemIniFile& ini, int number, TPump& pump, std::vector<std::string>& problems)
{
    const TSettingsReader r(ini, PumpSection(number), problems);
    pump.SetModo("A");
    const std::string valueText = r.Text("LCDVlr", "0.00", 0, kMaxDisplayText);
    const std::string litreText = r.Text("LCDLts", "0.00", 0, kMaxDisplayText);
    // A value above the counter's limit wraps as the counter itself would show it.
    const int counter = r.Integer("Odomer", 0, 0, std::numeric_limits<int>::max());
    const double litreTotal = r.Float("EncLit", 0, 0, kMaxTotal);
    const double amountTotal = r.Float("EncVlr", 0, 0, kMaxTotal);
    pump.RestoreTotals(litreTotal, amountTotal, static_cast<uint32_t>(counter));
    pump.SetPrc(r.Float("Prc", 0, 0, kMaxPrice));
    r.Float("LCDFat", 0, -kMaxFactor, kMaxFactor);  // the factor edit; "Fator" below overrides it
    // The mode is the one character a side of the channel configuration gives the pump.
    pump.SetModo(r.Text("Modo", "A", 1, 1));
    pump.SetLiberada(r.Bool("Liberada", true));
    pump.SetVirgPu(r.Integer("VirgPu", 3, 0, kMaxDecimals));
    pump.SetVirgLt(r.Integer("VirgLt", 2, 0, kMaxDecimals));
    pump.SetFator(r.Float("Fator", 0, -kMaxFactor, kMaxFactor));
    pump.SetEmErro(r.Bool("EmErro", false));
    pump.SetQuantidadeIncremento(r.Float("QuantidadeIncremento", 0, 0, kMaxIncrement));
    pump.RestoreTexts(valueText, litreText, r.Text("digito_milhao", "0", 0, kMaxMillionsText));
}

void WritePumpSection(platform::TMemIniFile& ini, int number, const TPump& pump)
{
    const std::string s = PumpSection(number);
    ini.WriteString(s, "LCDVlr", pump.ValueText());
    ini.WriteString(s, "LCDLts", pump.LitreText());
    ini.WriteFloat(s, "Prc", static_cast<double>(pump.Prc()));
    ini.WriteInteger(s, "Odomer", static_cast<int>(pump.Counter()));
    ini.WriteString(s, "digito_milhao", pump.MillionsText());
    ini.WriteFloat(s, "EncLit", pump.LitreTotal());
    ini.WriteFloat(s, "EncVlr", pump.AmountTotal());
    ini.WriteFloat(s, "LCDFat", static_cast<double>(pump.Fator()));
    ini.WriteString(s, "Modo", pump.Modo());
    ini.WriteBool(s, "Liberada", pump.Liberada());
    ini.WriteInteger(s, "VirgPu", pump.VirgPu());
    ini.WriteInteger(s, "VirgLt", pump.VirgLt());
    ini.WriteFloat(s, "Fator", static_cast<double>(pump.Fator()));
    ini.WriteBool(s, "EmErro", pump.EmErro());
    ini.WriteFloat(s, "QuantidadeIncremento", pump.QuantidadeIncremento());
}

TSettingsReader::TSettingsReader(const platform::TMemIniFile& ini, std::string section,
                                 std::vector<std::string>& problems)
    : m_ini(ini), m_section(std::move(section)), m_problems(problems)
{
}

std::optional<std::string> TSettingsReader::Stored(const char* key) const
{
    if (!m_ini.ValueExists(m_section, key)) return std::nullopt;
    return m_ini.ReadString(m_section, key, "");
}

double TSettingsReader::Float(const char* key, double def, double min, double max) const
{
    const auto text = Stored(key);
    if (!text) return def;
    long double v = 0;
    if (platform::TryStrToFloat(*text, v) && std::isfinite(v) && v >= min && v <= max) return static_cast<double>(v);
    return Refuse(key, def);
}

int TSettingsReader::Integer(const char* key, int def, int min, int max) const
{
    const auto text = Stored(key);
    if (!text) return def;
    int v = 0;
    if (platform::TryStrToInt(*text, v) && v >= min && v <= max) return v;
    return Refuse(key, def);
}

bool TSettingsReader::Bool(const char* key, bool def) const
{
    // Any whole number, as the profile functions read a flag: 0 is false.
    const auto text = Stored(key);
    if (!text) return def;
    int v = 0;
    if (platform::TryStrToInt(*text, v)) return v != 0;
    return Refuse(key, def);
}

std::string TSettingsReader::Text(const char* key, const char* def, size_t minLength, size_t maxLength) const
{
    const auto text = Stored(key);
    if (!text) return def;
    if (text->size() >= minLength && text->size() <= maxLength) return *text;
    return Refuse(key, std::string(def));
}

template <typename T>
T TSettingsReader::Refuse(const char* key, T def) const
{
    // A long text is shown cut: the report is for a person.
    constexpr size_t kShown = 40;
    std::string stored = m_ini.ReadString(m_section, key, "");
    if (stored.size() > kShown) stored = stored.substr(0, kShown) + "... (" + std::to_string(stored.size()) + " bytes)";
    m_problems.push_back("[" + m_section + "] " + key + "=" + stored);
    return def;
}

std::string SettingsProblemsText(const std::vector<std::string>& problems)
{
    std::string text = "Simula.ini: valores inválidos ou fora do limite substituídos pelo padrão:";
    for (const std::string& p : problems) text += "\n" + p;
    return text;
}

}  // namespace app
