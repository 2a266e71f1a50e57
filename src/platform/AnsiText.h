// The one place where the system's 8-bit ("ANSI") texts meet the files they are stored in. Texts
// are UTF-8 throughout; a Windows code page would be chosen here.
#pragma once

#include <string>

namespace platform {

inline std::string ToAnsi(const std::string& text) { return text; }

}  // namespace platform
