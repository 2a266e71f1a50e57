// The names the editors use for services of the data layer. Each is the data layer's own
// operation under a second name, not a second implementation.
#pragma once

#include "controls/data/cxDataStorage.h"

namespace cx {

// Whether the value type holds text (the string types and their descendants).
inline bool IsStringType(TcxValueTypeClass valueType) { return valueType && valueType->IsTextType(); }

// Null passes; any other value is converted to the type's variant kind in place; false on a
// conversion error.
inline bool NormalizeValue(TcxValueTypeClass valueType, platform::Variant& value)
{
    return valueType->CoerceVariant(value);
}

}  // namespace cx
