#include "platform/Services.h"

#include <cassert>

namespace platform {

namespace {

// The services of the innermost scope alive; not owned here.
TServices* g_inForce = nullptr;

}  // namespace

TServices::~TServices()
{
    // A service made during the shutdown (one that asks for another already gone) is destroyed
    // with the rest.
    for (size_t i = m_slots.size(); i-- > 0;) m_slots[i].service->Shutdown();
    while (!m_slots.empty()) {
        std::unique_ptr<TService> last = std::move(m_slots.back().service);
        m_slots.pop_back();
        last.reset();
    }
}

TService* TServices::Find(std::type_index type) const
{
    for (const Slot& slot : m_slots)
        if (slot.type == type) return slot.service.get();
    return nullptr;
}

TService& TServices::Add(std::type_index type, std::unique_ptr<TService> service)
{
    // Making a service may have made another, never the same one.
    assert(!Find(type));
    m_slots.push_back({type, std::move(service)});
    return *m_slots.back().service;
}

TServices& Services()
{
    if (g_inForce) return *g_inForce;
    static TServices processServices;
    return processServices;
}

TServicesScope::TServicesScope() : m_services(std::make_unique<TServices>()), m_previous(g_inForce)
{
    g_inForce = m_services.get();
}

TServicesScope::~TServicesScope()
{
    assert(g_inForce == m_services.get());
    m_services.reset();
    g_inForce = m_previous;
}

}  // namespace platform
