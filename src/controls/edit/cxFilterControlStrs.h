// The texts of the filter control and its dialogs, which hosts show; registered under a product
// key of their own.
#pragma once

#include "controls/core/dxCore.h"

#include "platform/UnitInit.h"

#include <QString>

namespace cx {

// This key is used by both the registration and the unregistration in the .cpp, and must match in
// both.
inline const QString cxFilterControlProductKey = QStringLiteral("cxFilterControl");

// The tree's operators and the dialog's AND and OR are separate records with the same text, so
// each can be translated differently.
CX_RESOURCE_STRING(cxSFilterBoolOperatorAnd, "AND");
CX_RESOURCE_STRING(cxSFilterBoolOperatorOr, "OR");
CX_RESOURCE_STRING(cxSFilterBoolOperatorNotAnd, "NOT AND");
CX_RESOURCE_STRING(cxSFilterBoolOperatorNotOr, "NOT OR");
CX_RESOURCE_STRING(cxSFilterRootButtonCaption, "Filter");
CX_RESOURCE_STRING(cxSFilterAddCondition, "Add &Condition");
CX_RESOURCE_STRING(cxSFilterAddGroup, "Add &Group");
CX_RESOURCE_STRING(cxSFilterRemoveRow, "&Remove Row");
CX_RESOURCE_STRING(cxSFilterClearAll, "Clear &All");
CX_RESOURCE_STRING(cxSFilterFooterAddCondition, "press the button to add a new condition");
CX_RESOURCE_STRING(cxSFilterGroupCaption, "applies to the following conditions");
// The angle brackets are part of the displayed text.
CX_RESOURCE_STRING(cxSFilterRootGroupCaption, "<root>");
CX_RESOURCE_STRING(cxSFilterControlNullString, "<empty>");
CX_RESOURCE_STRING(cxSFilterErrorBuilding, "Can't build filter from source");
CX_RESOURCE_STRING(cxSFilterDialogCaption, "Custom Filter");
CX_RESOURCE_STRING(cxSFilterDialogInvalidValue, "Invalid value");
// These three texts are sentence fragments with no wildcard in them, so their translations have to
// read correctly when placed in sequence.
CX_RESOURCE_STRING(cxSFilterDialogUse, "Use");
CX_RESOURCE_STRING(cxSFilterDialogSingleCharacter, "to represent any single character");
CX_RESOURCE_STRING(cxSFilterDialogCharactersSeries, "to represent any series of characters");
CX_RESOURCE_STRING(cxSFilterDialogOperationAnd, "AND");
CX_RESOURCE_STRING(cxSFilterDialogOperationOr, "OR");
CX_RESOURCE_STRING(cxSFilterDialogRows, "Show rows where:");
CX_RESOURCE_STRING(cxSFilterControlDialogCaption, "Filter builder");
// This default name uses the same extension as cxSFilterControlDialogFileExt, and the two should
// be changed together.
CX_RESOURCE_STRING(cxSFilterControlDialogNewFile, "untitled.flt");
CX_RESOURCE_STRING(cxSFilterControlDialogOpenDialogCaption, "Open an existing filter");
CX_RESOURCE_STRING(cxSFilterControlDialogSaveDialogCaption, "Save the active filter to file");
CX_RESOURCE_STRING(cxSFilterControlDialogActionSaveCaption, "&Save As...");
// The vertical bar splits the short hint from the long one, here "Save As" and "Saves the active
// filter with a new name".
CX_RESOURCE_STRING(cxSFilterControlDialogActionSaveHint, "Save As|Saves the active filter with a new name");
CX_RESOURCE_STRING(cxSFilterControlDialogActionOpenCaption, "&Open...");
CX_RESOURCE_STRING(cxSFilterControlDialogActionOpenHint, "Open|Opens an existing filter");
CX_RESOURCE_STRING(cxSFilterControlDialogActionApplyCaption, "&Apply");
CX_RESOURCE_STRING(cxSFilterControlDialogActionOkCaption, "OK");
CX_RESOURCE_STRING(cxSFilterControlDialogActionCancelCaption, "Cancel");
// The extension is given without a dot and has to agree with the pattern in
// cxSFilterControlDialogFileFilter.
CX_RESOURCE_STRING(cxSFilterControlDialogFileExt, "flt");
// The vertical bar separates the description "Filters (*.flt)" from the pattern "*.flt".
CX_RESOURCE_STRING(cxSFilterControlDialogFileFilter, "Filters (*.flt)|*.flt");

// Registers the table with the repository; the finalization unregisters it.
platform::TUnitInitialization cxFilterControlStrsUnit();

}  // namespace cx
