// The frame decoder on any bytes a host or a serial line may send. A frame it accepts must encode
// back to a frame that decodes to the same address, command and payload.
#include "qel/uQelClass.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qel::TQelPak frame;
    frame.Decode(text);
    if (frame.Status != qel::FrameValid) return 0;

    qel::TQelPak again;
    again.Decode(frame.Encode());
    if (again.Status != qel::FrameValid || again.Address != frame.Address || again.Command != frame.Command ||
        again.Payload != frame.Payload)
        std::abort();
    return 0;
}
