// Shared by the tests of the picture editors (image editor, blob edit).
#pragma once

#include "platform/Classes.h"
#include "platform/ComponentStreams.h"

#include <QByteArray>
#include <QtEndian>

namespace picturetest {

// A component that stores one properties object, as an editor does.
template <class Properties>
class PropertiesHolder : public platform::TComponent {
public:
    explicit PropertiesHolder(platform::TComponent* owner = nullptr) : platform::TComponent(owner) {}
    void DefineProperties(platform::TFiler& filer) override
    {
        platform::TComponent::DefineProperties(filer);
        filer.DefinePersistent("Properties", &properties);
    }
    Properties properties{this};
};

// A placeable metafile's header: a box of 1440 x 720 at 1440 units per inch (96 x 48 pixels).
inline QByteArray PlaceableWmfHeader()
{
    QByteArray wmf(40, '\0');
    auto* b = reinterpret_cast<uchar*>(wmf.data());
    qToLittleEndian<quint32>(0x9AC6CDD7u, b);
    qToLittleEndian<qint16>(1440, b + 10);
    qToLittleEndian<qint16>(720, b + 12);
    qToLittleEndian<quint16>(1440, b + 14);
    return wmf;
}

}  // namespace picturetest
