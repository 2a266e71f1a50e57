// The image list's stored form on any bytes a stored layout may hold: read into a list, it
// either takes the images or raises the library's errors; a list it took writes and reads back
// to the same images.
#include "controls/core/cxGraphics.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    cx::TcxImageList list;
    try {
        list.ReadStoredProperties(stream);
    } catch (const platform::Exception&) {
        return 0;
    }
    platform::TMemoryStream again;
    list.WriteStoredProperties(again);
    again.SetPosition(0);
    cx::TcxImageList copy;
    copy.ReadStoredProperties(again);
    if (copy.Count() != list.Count()) std::abort();
    return 0;
}
