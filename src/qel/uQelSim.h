// TQelSim: the simulator's side of the link. On each tick of the response timer ReadRequest
// takes the waiting serial bytes, waits a little for the rest of the frame, parses it into
// Request and logs it.
#pragma once

#include "qel/uQelClass_Link.h"

#include <memory>

namespace qel {

class TQelSim : public TQel {
public:
    TQelSim();

    // True when a valid request was read. Window events run while it waits for the frame's end,
    // so a read started from one of them returns false at once. A device-log failure is raised
    // after the read has ended.
    bool ReadRequest();

    std::unique_ptr<TQelPak> Request;
    bool Reading = false;
};

}  // namespace qel
