// The words read as "true", filled by InitializeKweUtils and freed by its last finalization.
#pragma once

#include <array>
#include <string>

namespace qel {

using TTrueWords = std::array<std::string, 5>;
// nullptr outside initialization.
const TTrueWords* TrueWords();
void InitializeKweUtils();
void FinalizeKweUtils();

}  // namespace qel
