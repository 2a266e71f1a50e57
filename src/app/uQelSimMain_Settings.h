// "Simula.ini" of the simulator window: a pump's section read into and written from the forecourt,
// with values a pump cannot hold reported and replaced by their defaults.
#pragma once

#include "app/Forecourt.h"

#include "platform/SysUtils.h"

#include <string>
#include <vector>

namespace platform {
class TMemIniFile;
}

namespace app {

// A stored value out of range, reported once per start with every such key.
class ESettingsError : public platform::Exception {
public:
    using Exception::Exception;
};

// Section "Bico" + n, in the order the pump reads it; a value out of range adds a line to
// `problems` and the default is used.
void ReadPumpSection(const platform::TMemIniFile& ini, int number, TPump& pump, std::vector<std::string>& problems);
// The section in the order the simulator writes it.
void WritePumpSection(platform::TMemIniFile& ini, int number, const TPump& pump);
// "port" of "config": 3100 when missing or not a TCP port.
double ReadPortSetting(const platform::TMemIniFile& ini, std::vector<std::string>& problems);
std::string SettingsProblemsText(const std::vector<std::string>& problems);

}  // namespace app
