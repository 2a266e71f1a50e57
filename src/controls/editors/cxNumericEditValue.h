// What every numeric editor refuses from the program: a value that is no finite number.
#pragma once

#include "controls/edit/cxEdit_Properties.h"
#include "platform/Variants.h"

#include <QString>

#include <cmath>

namespace cx {

// Throws EcxEditError for NaN and the infinities: none of them can be shown, typed back or stored
// by a numeric editor, and a silent 0 or "nan" would pass a wrong number on.
inline void CheckFiniteEditValue(double value)
{
    if (std::isfinite(value)) return;
    const QString name = std::isnan(value) ? QStringLiteral("NaN") : value > 0 ? QStringLiteral("infinity") : QStringLiteral("-infinity");
    throw EcxEditError(QStringLiteral("A numeric editor holds finite numbers only, not %1").arg(name).toStdString());
}

inline void CheckFiniteEditValue(const platform::Variant& value)
{
    if (platform::VarIsFloat(value)) CheckFiniteEditValue(value.ToDouble());
}

}  // namespace cx
