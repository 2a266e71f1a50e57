// The registry of page-control painter classes: the styles a page control can be given, found by
// identifier, name, standard style or as the default for a look-and-feel.
#pragma once

#include "controls/core/cxPC.h"

#include <QString>

#include <vector>

namespace cx {

class TcxPCPaintersFactory {
public:
    // Created on the first registration; freed when the last class leaves. Null when there is none.
    static TcxPCPaintersFactory* Instance();
    static void RegisterPainterClass(TcxPCPainterClass cls);
    static void UnregisterPainterClass(TcxPCPainterClass cls);
    static void Free();
    int Count() const { return int(m_classes.size()); }
    TcxPCPainterClass PainterClass(int index) const { return m_classes.at(size_t(index)); }
    TcxPCPainterClass ByStyleID(int id) const;
    TcxPCPainterClass ByStyleName(const QString& name) const;
    TcxPCPainterClass ByStandardStyle(TcxPCStandardStyle style) const;
    TcxPCPainterClass DefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const;

private:
    std::vector<TcxPCPainterClass> m_classes;
};

}  // namespace cx
