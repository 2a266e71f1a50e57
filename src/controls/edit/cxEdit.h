// The edit framework: an editor is a properties object (its settings, cxEdit_Properties.h), the
// control, a view data that lays it out and a view info that paints it. Its parts have headers of
// their own; this header includes them all.
//
//   TcxCustomEditProperties   settings, conversions of edit values, change batching
//   TcxEditButtons            the buttons of a properties object (cxEdit_Buttons.h)
//   TcxCustomEditStyle        the container style with the editors' values (cxEdit_Styles.h)
//   TcxEditRepositoryItem     one properties object shared by many editors (cxEdit_Repository.h)
//   TcxCustomEditViewData     lays an editor out for a style (cxEdit_ViewInfo.h)
//   TcxCustomEditViewInfo     what painting, hit tests and hints read (cxEdit_ViewInfo.h)
#pragma once

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Buttons.h"
#include "controls/edit/cxEdit_Properties.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxEdit_Styles.h"
#include "controls/edit/cxEdit_ViewInfo.h"

#include "platform/UnitInit.h"

namespace cx {

// The mouse-wheel cursor's number in the screen's cursor table.
constexpr platform::TCursor crcxEditMouseWheel = 4101;

// Start-up: the mouse-wheel cursor, the shared edit style controller (the default controller of
// every container style), the filter texts through the localizer. Finalization frees the
// registry of properties classes, the default repository and the shared controller.
platform::TUnitInitialization cxEditUnit();

}  // namespace cx
