// What the repository-item and lookup-grid tests share: the painter units in the painters' test
// palette, the edit framework, the text and button edits, the typed repository items and the
// default-editor registries started, in the program's order.
#pragma once

#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxEdit.h"

#include "PainterTestSupport.h"

#include <memory>
#include <vector>

namespace lookuptest {

using namespace cx;
using namespace platform;

class LookupUnits {
public:
    LookupUnits()
    {
        m_units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{
            cxGraphicsUnit(), cxEditUnit(), cxTextEditUnit(), cxButtonEditUnit(), cxEditRepositoryItemsUnit(),
            cxEditDataRegisteredRepositoryItemsUnit(), cxEditDBRegisteredRepositoryItemsUnit()});
        m_units->InitializeAll();
    }
    ~LookupUnits() { m_units.reset(); }
    TUnitInitList& Units() { return *m_units; }

private:
    paintertest::PainterUnits m_painters;
    std::unique_ptr<TUnitInitList> m_units;
};

}  // namespace lookuptest
