/*
 * Keeps one lazily created factory in a function-local static. Finalization resets it, and a later
 * DAOPickupFactory call then creates a new one.
 */
#include "framework/DAOSPickupEngine.h"

#include <memory>

namespace framework {

namespace {

std::unique_ptr<TDAOPickupFactory>& Factory()
{
    static std::unique_ptr<TDAOPickupFactory> factory;
    return factory;
}

}  // namespace

TDAOPickupFactory& DAOPickupFactory()
{
    if (!Factory()) Factory() = std::make_unique<TDAOPickupFactory>();
    return *Factory();
}

bool DAOPickupFactoryExists() { return Factory() != nullptr; }

void DAOSPickupEngineFinalization() { Factory().reset(); }

}  // namespace framework
