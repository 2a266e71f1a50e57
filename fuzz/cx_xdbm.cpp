// The compressed bitmap stream on any bytes a stored layout may hold. Reading either gives a
// bitmap or raises the library's errors; a block it accepts must decode to the same plain data
// after being written again.
#include "controls/core/cxGraphics.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QByteArray plain;
        try {
            if (cx::ReadCompressedBlock(buffer, plain)) {
                const QByteArray again = cx::CompressBitmapData(plain, 1 + int(size % 4));
                QBuffer second;
                second.setData(again);
                second.open(QIODevice::ReadOnly);
                QByteArray back;
                if (!cx::ReadCompressedBlock(second, back) || back != plain) std::abort();
            }
        } catch (const platform::Exception&) {
        }
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    cx::TcxBitmap32 bitmap;
    try {
        bitmap.LoadFromStream(buffer);
    } catch (const platform::Exception&) {
    }
    return 0;
}
