// What the lookup benchmarks share: the editors' units with the repository items and the default
// editors (and whatever units a program adds), and a wait until a window is on the screen.
#pragma once

#include "BenchEditUnits.h"

#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/dbedit/cxEditRepositoryItems.h"

#include "BenchExposed.h"

#include <memory>
#include <vector>

// The editors' units and the default editors, for one benchmark's life; `more` start after them.
struct BenchLookupUnits {
    std::unique_ptr<platform::TUnitInitList> edit = StartEditUnits();
    platform::TUnitInitList lookup;

    explicit BenchLookupUnits(std::vector<platform::TUnitInitialization> more = {})
        : lookup(WithDefaults(std::move(more)))
    {
        lookup.InitializeAll();
    }
    ~BenchLookupUnits() { lookup.FinalizeAll(); }

private:
    static std::vector<platform::TUnitInitialization> WithDefaults(std::vector<platform::TUnitInitialization> more)
    {
        std::vector<platform::TUnitInitialization> units{cx::cxEditRepositoryItemsUnit(),
                                                         cx::cxEditDataRegisteredRepositoryItemsUnit(),
                                                         cx::cxEditDBRegisteredRepositoryItemsUnit()};
        units.insert(units.end(), more.begin(), more.end());
        return units;
    }
};
