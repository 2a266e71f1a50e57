// The setters of the editors' properties: store a changed value and signal the change once.
#pragma once

namespace cx {

template <class Properties, class T>
void StoreEditorSetting(Properties& properties, T& field, const T& value)
{
    if (field == value) return;
    field = value;
    properties.SignalChanged();
}

}  // namespace cx
