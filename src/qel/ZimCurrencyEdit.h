// The currency edit box's unit: the number-word tables filled at start-up. The edit box itself is
// widgets::TZimCurrencyEdit; its text helpers are in ZimTextUtils.
#pragma once

#include <array>
#include <string>

namespace qel {

// Number words, filled by InitializeZimCurrencyEdit and freed by its last finalization.
using TNumberWords = std::array<std::string, 9>;
struct TNumberWordLists {
    TNumberWords Units, Teens, Tens, Hundreds;  // 1-9, 11-19, 10-90, 100-900
};
// The unit's two sets of the lists (identical), or nullptr outside initialization.
const std::array<TNumberWordLists, 2>* NumberWordSets();
void InitializeZimCurrencyEdit();
void FinalizeZimCurrencyEdit();

}  // namespace qel
