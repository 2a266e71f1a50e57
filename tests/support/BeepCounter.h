// Counts the beeps a test causes, in place of the desktop's, for as long as it lives.
#pragma once

#include "platform/ApplicationCore.h"

namespace testsupport {

class BeepCounter {
public:
    BeepCounter() : m_saved(platform::DesktopHooks())
    {
        platform::TDesktopHooks hooks = m_saved;
        hooks.Beep = [] { ++Count(); };
        platform::SetDesktopHooks(hooks);
        Count() = 0;
    }
    ~BeepCounter() { platform::SetDesktopHooks(m_saved); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int Beeps() const { return Count(); }

private:
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    platform::TDesktopHooks m_saved;
};

}  // namespace testsupport
