// Shared by the tests of the picture editors (image editor, blob edit).
#pragma once

#include "platform/Classes.h"
#include "platform/ComponentStreams.h"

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

}  // namespace picturetest
