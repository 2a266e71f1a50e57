// The program's unit initializations, in start-up order.
#pragma once

#include "platform/UnitInit.h"

#include <string>
#include <vector>

namespace app {

std::vector<platform::TUnitInitialization> ProgramUnits();

// "COM" + n leads to the device that the environment variable QELSIM_COM<n> names, if any.
std::string ComPortFromEnvironment(int number);

}  // namespace app
