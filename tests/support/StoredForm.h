// The bytes a component writes as a stored form, for comparing what components store.
#pragma once

#include "platform/Classes.h"
#include "platform/ComponentStreams.h"

#include <QByteArray>

namespace testsupport {

inline QByteArray StoredForm(platform::TComponent& component)
{
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(component);
    return stream.Data();
}

}  // namespace testsupport
