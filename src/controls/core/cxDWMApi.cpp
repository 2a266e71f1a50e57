/*
 * Reports desktop composition as never loaded and never enabled; its unit hooks do nothing.
 */
#include "controls/core/cxDWMApi.h"

namespace cx {

bool DwmLoaded() { return false; }
bool IsCompositionEnabled() { return DwmLoaded(); }

platform::TUnitInitialization cxDWMApiUnit() { return {"cxDWMApi", [] {}, [] {}}; }

}  // namespace cx
