// Picture values from any bytes a database may hold, under each graphic class (the first byte
// picks it): reading never raises and never allocates without bound; what was read hands back its
// bytes unchanged, and a decoded image written again reads back at the same size.
#include "controls/editors/cxPictureValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const auto& classes = cx::RegisteredGraphicClasses();
    const cx::TcxGraphicClassRef graphicClass = classes[data[0] % classes.size()];
    const QByteArray value(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    cx::TcxPicture picture;
    picture.LoadFromBytes(value, graphicClass);
    if (picture.SaveToBytes() != (picture.Empty() ? QByteArray() : value)) std::abort();
    if (picture.State() != cx::TcxPicture::psImage || !graphicClass->CanEncode()) return 0;
    // Icons hold at most 256 x 256; what is larger is not written again.
    if (graphicClass->Kind == cx::TcxGraphicKind::Icon && (picture.Size().cx > 256 || picture.Size().cy > 256)) return 0;
    cx::TcxPicture changed;
    changed.SetImage(picture.Image(), graphicClass);
    cx::TcxPicture again;
    if (!again.LoadFromBytes(changed.SaveToBytes(), graphicClass)) std::abort();
    if (again.Size() != picture.Size()) std::abort();
    return 0;
}
