// TQelSim: the simulator's side of the link. Bytes from the serial port are assembled into frames
// as they arrive; on each tick of the response timer ReadRequest takes the oldest whole frame,
// parses it into Request and logs it.
#pragma once

#include "qel/uQelClass_Assembler.h"
#include "qel/uQelClass_Link.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace qel {

class TQelSim : public TQel {
public:
    // "{" to "}" within 150 ms on the serial line, as the controller waits for the rest of a frame.
    static constexpr int FrameWaitMs = 150;
    // Frames waiting for the response timer; one more is dropped and logged.
    static constexpr size_t MaxWaitingFrames = 32;

    TQelSim();

    // True when a valid request was read. Never waits: a frame not yet whole stays for a later
    // tick. A device-log failure is raised after the frame has been taken.
    bool ReadRequest();
    // Whole frames waiting for ReadRequest.
    size_t WaitingFrames() const { return m_frames.size(); }
    // Bytes of a frame not yet whole.
    size_t PartialFrameLength() const { return m_assembler.PendingLength(); }

    std::unique_ptr<TQelPak> Request;
    bool Reading = false;
    // The monotonic clock in ms that a frame's wait is measured by; the application hands in its own.
    std::function<int64_t()> Clock;

private:
    void Receive();

    TFrameAssembler m_assembler{FrameWaitMs};
    std::deque<std::string> m_frames;
};

}  // namespace qel
