#include "app/ProgramUnits.h"

#include "framework/LogHook.h"

namespace app {

std::vector<platform::TUnitInitialization> ProgramUnits()
{
    return {
        // The exception logger comes first so that it sees every exception from here on.
        {"LogHook", framework::LogHookInitialization, framework::LogHookFinalization},
    };
}

}  // namespace app
