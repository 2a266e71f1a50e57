// The units an editor needs, started for a benchmark program's life: themes, painters,
// look-and-feels and the editors' own.
#pragma once

#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxEdit.h"
#include "platform/UnitInit.h"

#include <memory>
#include <vector>

inline std::unique_ptr<platform::TUnitInitList> StartEditUnits()
{
    using namespace cx;
    auto units = std::make_unique<platform::TUnitInitList>(std::vector<platform::TUnitInitialization>{
        dxUxThemeUnit(), dxThemeManagerUnit(), dxOffice11Unit(), cxGraphicsUnit(), cxLookAndFeelPaintersUnit(),
        cxLookAndFeelsUnit(), cxEditUnit()});
    units->InitializeAll();
    return units;
}
