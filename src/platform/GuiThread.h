// The GUI thread, and the guard that keeps blocking calls off it.
#pragma once

#include "platform/SysUtils.h"

namespace platform {

// A call that waits (on a peer, a lock or a clock) made on the GUI thread.
class EBlockingOnGuiThread : public Exception {
public:
    using Exception::Exception;
};

// True on the thread of the application object; false on any other, and when there is none.
bool OnGuiThread();

// Raises EBlockingOnGuiThread, naming the operation, when called on the GUI thread. A wait there
// freezes every window, so it is refused in every build: a release build reports it as any other
// error instead of hanging.
void CheckNotOnGuiThread(const char* operation);

}  // namespace platform
