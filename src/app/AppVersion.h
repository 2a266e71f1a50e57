#pragma once

namespace app {
const char* ProgramVersion();
}  // namespace app
