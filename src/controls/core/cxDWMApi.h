// Desktop composition: there is none to ask here, so it is always off.
#pragma once

#include "platform/UnitInit.h"

namespace cx {

bool DwmLoaded();
bool IsCompositionEnabled();
platform::TUnitInitialization cxDWMApiUnit();

}  // namespace cx
