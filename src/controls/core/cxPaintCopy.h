// Painting a windowed control into a canvas (a print or a copy) draws its native border unless the
// control says otherwise: a companion that draws its own frame around it asks for none.
#pragma once

#include <QObject>

namespace cx {

class IcxPaintCopyBorderQuery {
public:
    virtual ~IcxPaintCopyBorderQuery() = default;
    virtual bool PaintsNativeBorderInCopy() const = 0;
};

// Whether a copy of the control draws its native border: yes unless it answers the query with no.
inline bool CopyPaintsNativeBorder(const QObject* control)
{
    const auto* query = dynamic_cast<const IcxPaintCopyBorderQuery*>(control);
    return !query || query->PaintsNativeBorderInCopy();
}

}  // namespace cx
