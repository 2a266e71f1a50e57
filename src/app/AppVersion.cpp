// The program's version as set in CMake.
#include "app/AppVersion.h"

namespace app {
const char* ProgramVersion() { return QELSIM_VERSION; }
}  // namespace app
