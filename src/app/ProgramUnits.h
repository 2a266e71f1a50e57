// The program's unit initializations, in start-up order.
#pragma once

#include "platform/UnitInit.h"

#include <vector>

namespace app {

std::vector<platform::TUnitInitialization> ProgramUnits();

}  // namespace app
