// The process-wide factory object of the data-access objects, made on first use and freed by the
// unit's finalization.
#pragma once

#include "platform/Classes.h"

namespace framework {

class TDAOPickupFactory : public platform::TObject {
    PLATFORM_CLASS(TDAOPickupFactory, platform::TObject)
public:
    platform::TObjectList<platform::TObject>& Objects() { return m_objects; }

private:
    platform::TObjectList<platform::TObject> m_objects;
};

TDAOPickupFactory& DAOPickupFactory();
// True while the factory exists.
bool DAOPickupFactoryExists();
void DAOSPickupEngineFinalization();

}  // namespace framework
