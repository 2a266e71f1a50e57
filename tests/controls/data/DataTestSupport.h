// Readable test messages for Qt texts and platform variants.
#pragma once

#include "platform/Variants.h"

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace platform {
inline void PrintTo(const Variant& v, std::ostream* os)
{
    *os << "Variant(kind " << v.VarType();
    if (!v.IsArray() && !v.IsEmpty() && !v.IsNull() && v.VarType() != varError) *os << ", " << VarToStr(v).toStdString();
    *os << ')';
}
}  // namespace platform
