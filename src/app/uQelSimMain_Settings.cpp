#include "app/uQelSimMain_Settings.h"

#include "platform/IniFiles.h"

#include <cmath>
#include <limits>

namespace app {

namespace {

// Bounds of what a pump can hold and a reply can carry without losing its form.
constexpr double kMaxTotal = 1e12;
constexpr double kMaxPrice = 1e6;
constexpr double kMaxFactor = 1e6;
constexpr double kMaxIncrement = 1e3;
constexpr int kMaxDecimals = 9;  // one digit in the replies

std::string PumpSection(int number) { return "Bico" + std::to_string(number); }

// Reads the key as the pump does and checks it; out of range gives the default and a problem line.
class TSectionReader {
public:
    TSectionReader(const platform::TMemIniFile& ini, std::string section, std::vector<std::string>& problems)
        : m_ini(ini), m_section(std::move(section)), m_problems(problems)
    {
    }

    double Float(const char* key, double def, double min, double max) const
    {
        const double v = m_ini.ReadFloat(m_section, key, def);
        if (std::isfinite(v) && v >= min && v <= max) return v;
        Report(key);
        return def;
    }

    int Integer(const char* key, int def, int min, int max) const
    {
        const int v = m_ini.ReadInteger(m_section, key, def);
        if (v >= min && v <= max) return v;
        Report(key);
        return def;
    }

    std::string Text(const char* key, const char* def) const { return m_ini.ReadString(m_section, key, def); }
    bool Bool(const char* key, bool def) const { return m_ini.ReadBool(m_section, key, def); }

private:
    void Report(const char* key) const
    {
        m_problems.push_back("[" + m_section + "] " + key + "=" + m_ini.ReadString(m_section, key, ""));
    }

    const platform::TMemIniFile& m_ini;
    std::string m_section;
    std::vector<std::string>& m_problems;
};

}  // namespace

void ReadPumpSection(const platform::TMemIniFile& ini, int number, TPump& pump, std::vector<std::string>& problems)
{
    const TSectionReader r(ini, PumpSection(number), problems);
    pump.SetModo("A");
    const std::string valueText = r.Text("LCDVlr", "0.00");
    const std::string litreText = r.Text("LCDLts", "0.00");
    // A value above the counter's limit wraps as the counter itself would show it.
    const int counter = r.Integer("Odomer", 0, 0, std::numeric_limits<int>::max());
    const double litreTotal = r.Float("EncLit", 0, 0, kMaxTotal);
    const double amountTotal = r.Float("EncVlr", 0, 0, kMaxTotal);
    pump.RestoreTotals(litreTotal, amountTotal, static_cast<uint32_t>(counter));
    pump.SetPrc(r.Float("Prc", 0, 0, kMaxPrice));
    r.Float("LCDFat", 0, -kMaxFactor, kMaxFactor);  // the factor edit; "Fator" below overrides it
    pump.SetModo(r.Text("Modo", "A"));
    pump.SetLiberada(r.Bool("Liberada", true));
    pump.SetVirgPu(r.Integer("VirgPu", 3, 0, kMaxDecimals));
    pump.SetVirgLt(r.Integer("VirgLt", 2, 0, kMaxDecimals));
    pump.SetFator(r.Float("Fator", 0, -kMaxFactor, kMaxFactor));
    pump.SetEmErro(r.Bool("EmErro", false));
    pump.SetQuantidadeIncremento(r.Float("QuantidadeIncremento", 0, 0, kMaxIncrement));
    pump.RestoreTexts(valueText, litreText, r.Text("digito_milhao", "0"));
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

double ReadPortSetting(const platform::TMemIniFile& ini, std::vector<std::string>& problems)
{
    return TSectionReader(ini, "config", problems).Integer("port", 3100, 0, 65535);
}

std::string SettingsProblemsText(const std::vector<std::string>& problems)
{
    std::string text = "Simula.ini: valores fora do limite substituídos pelo padrão:";
    for (const std::string& p : problems) text += "\n" + p;
    return text;
}

}  // namespace app
