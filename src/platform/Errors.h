// Errors of the control layer that more than one unit raises.
#pragma once

#include "platform/SysUtils.h"

namespace platform {

// An operation that the object's state does not allow.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

}  // namespace platform
