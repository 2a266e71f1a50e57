// The channel-configuration lines a host sends (command C) and the configuration file holds. A
// line that is applied must read back as a line that, applied again, reads back the same.
#include "qel/uQELConf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    qel::TQelConfig config;
    try {
        config.ApplyCanalLine(line);
    } catch (const qel::EQelConfigError&) {
        return 0;  // a slot or canal outside the tree: refused as a whole
    }
    if (size < 3 || line[1] < '1' || line[1] > '6' || line[2] < '1' || line[2] > '4') return 0;
    const int slot = line[1] - '0';
    const int canal = line[2] - '0';

    const std::string readBack = config.CanalLine(slot, canal);
    qel::TQelConfig copy;
    copy.ApplyCanalLine("o" + readBack);
    if (copy.CanalLine(slot, canal) != readBack) std::abort();
    return 0;
}
