#include "platform/UnitInit.h"

#include <QScopeGuard>

namespace platform {

TUnitInitList::TUnitInitList(std::vector<TUnitInitialization> units) : m_units(std::move(units)) {}

TUnitInitList::~TUnitInitList() { FinalizeAll(); }

void TUnitInitList::InitializeAll()
{
    // A unit that fails to start takes down the ones started before it.
    auto finalizeOnFailure = qScopeGuard([this] { FinalizeAll(); });
    for (; m_initialized < m_units.size(); ++m_initialized)
        if (m_units[m_initialized].Initialize) m_units[m_initialized].Initialize();
    finalizeOnFailure.dismiss();
}

void TUnitInitList::FinalizeAll()
{
    while (m_initialized > 0) {
        const TUnitInitialization& unit = m_units[--m_initialized];
        if (unit.Finalize) unit.Finalize();
    }
}

}  // namespace platform
