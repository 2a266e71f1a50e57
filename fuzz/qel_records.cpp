// The record decoders on any payload of a valid frame. Input: command letter, suffix choice
// ("", "X" or "x"), then the payload. The status and totalizer decoders never raise; the clock
// decoder raises only a conversion error.
#include "qel/uQelClass.h"
#include "qel/uQelClass_records.h"

#include "platform/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static const char* const kSuffixes[] = {"", "X", "x"};
    qel::TQelPak frame;
    frame.Address = 1;
    frame.Command = std::string(1, static_cast<char>(data[0]));
    frame.Suffix = kSuffixes[data[1] % 3];
    frame.Payload.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    frame.DataLength = static_cast<int32_t>(frame.Payload.size());
    frame.Status = qel::FrameValid;

    qel::TStatusBico status;
    status.Decode(frame);
    qel::TEncerrante totals;
    totals.Decode(frame);
    qel::TRelogio clock;
    try {
        clock.Decode(frame);
    } catch (const platform::EConvertError&) {
        return 0;  // no valid date and time: reported to the caller, as the decoder promises
    }
    return 0;
}
