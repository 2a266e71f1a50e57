// What the edit framework's tests share: the painter units and the edit unit started, in the
// painters' test palette.
#pragma once

#include "controls/edit/cxEdit.h"

#include "PainterTestSupport.h"

#include <memory>

namespace edittest {

using namespace cx;
using namespace platform;

class EditUnits {
public:
    EditUnits()
    {
        m_units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{cxGraphicsUnit(), cxEditUnit()});
        m_units->InitializeAll();
    }
    ~EditUnits() { m_units.reset(); }

private:
    paintertest::PainterUnits m_painters;
    std::unique_ptr<TUnitInitList> m_units;
};

}  // namespace edittest
