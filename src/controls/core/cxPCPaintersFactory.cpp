/*
 * Keeps one process-wide, ordered list of painter classes that the style lookups search. The
 * factory object is created by the first registration and destroyed when the last class is
 * unregistered or Free is called. Instance therefore returns null before any registration and
 * after teardown. Each lookup walks the list in registration order and returns the first match, or
 * null when none matches.
 */
#include "controls/core/cxPCPaintersFactory.h"

#include <algorithm>
#include <memory>

namespace cx {

namespace {
std::unique_ptr<TcxPCPaintersFactory>& FactoryHolder()
{
    // A function-local static is built on first use, whatever order static initialisers run in.
    static std::unique_ptr<TcxPCPaintersFactory> holder;
    return holder;
}
}  // namespace

TcxPCPaintersFactory* TcxPCPaintersFactory::Instance() { return FactoryHolder().get(); }

void TcxPCPaintersFactory::RegisterPainterClass(TcxPCPainterClass cls)
{
    if (!cls) return;
    auto& holder = FactoryHolder();
    if (!holder) holder = std::make_unique<TcxPCPaintersFactory>();
    auto& classes = holder->m_classes;
    // A duplicate is ignored, so registering a class twice keeps its first position.
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
}

void TcxPCPaintersFactory::UnregisterPainterClass(TcxPCPainterClass cls)
{
    auto& holder = FactoryHolder();
    if (!holder) return;
    auto& classes = holder->m_classes;
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    // Removing the last class destroys the factory, and any pointer taken earlier from Instance()
    // becomes invalid.
    if (classes.empty()) holder.reset();
}

void TcxPCPaintersFactory::Free() { FactoryHolder().reset(); }

TcxPCPainterClass TcxPCPaintersFactory::ByStyleID(int id) const
{
    for (TcxPCPainterClass c : m_classes)
        if (c->StyleID() == id) return c;
    return nullptr;
}

TcxPCPainterClass TcxPCPaintersFactory::ByStyleName(const QString& name) const
{
    for (TcxPCPainterClass c : m_classes)
        if (c->StyleName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

TcxPCPainterClass TcxPCPaintersFactory::ByStandardStyle(TcxPCStandardStyle style) const
{
    for (TcxPCPainterClass c : m_classes)
        if (c->StandardStyle() == style) return c;
    return nullptr;
}

TcxPCPainterClass TcxPCPaintersFactory::DefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const
{
    for (TcxPCPainterClass c : m_classes)
        if (c->IsDefaultForLookAndFeel(lookAndFeel)) return c;
    return nullptr;
}

}  // namespace cx
