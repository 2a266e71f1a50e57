// "Simula.ini" of the simulator window: a pump's section read into and written from the forecourt,
// with values a pump cannot hold reported and replaced by their defaults.
#pragma once

#include "app/Forecourt.h"

#include "platform/SysUtils.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class TMemIniFile;
}

namespace app {

// A stored value that does not read or is out of range, reported once per start with every such
// key; also a settings file that cannot be read or was not saved.
class ESettingsError : public platform::Exception {
public:
    using Exception::Exception;
};

// Reads the keys of one section: a key that is missing gives its default; one whose text does not
// read as its type or lies outside its bounds gives the default too and adds a line to `problems`.
class TSettingsReader {
public:
    TSettingsReader(const platform::TMemIniFile& ini, std::string section, std::vector<std::string>& problems);

    double Float(const char* key, double def, double min, double max) const;
    int Integer(const char* key, int def, int min, int max) const;
    bool Bool(const char* key, bool def) const;
    std::string Text(const char* key, const char* def, size_t minLength, size_t maxLength) const;

private:
    std::optional<std::string> Stored(const char* key) const;
    template <typename T>
    T Refuse(const char* key, T def) const;

    const platform::TMemIniFile& m_ini;
    std::string m_section;
    std::vector<std::string>& m_problems;
};

// Section "Bico" + n, in the order the pump reads it; a value out of range adds a line to
// `problems` and the default is used.
void ReadPumpSection(const platform::TMemIniFile& ini, int number, TPump& pump, std::vector<std::string>& problems);
// The section in the order the simulator writes it.
void WritePumpSection(platform::TMemIniFile& ini, int number, const TPump& pump);
std::string SettingsProblemsText(const std::vector<std::string>& problems);

}  // namespace app
