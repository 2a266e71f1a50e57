// The data controller's texts, registered with the resource-string repository under the data
// controller's product key while the unit is initialized.
#pragma once

#include "controls/core/dxCore.h"

#include "platform/UnitInit.h"

namespace cx {

inline const QString cxDataControllerProductKey = QStringLiteral("cxDataController");

CX_RESOURCE_STRING(cxSDataReadError, "Stream read error");
CX_RESOURCE_STRING(cxSDataWriteError, "Stream write error");
CX_RESOURCE_STRING(cxSDataItemExistError, "Item already exists");
CX_RESOURCE_STRING(cxSDataRecordIndexError, "RecordIndex out of range");
CX_RESOURCE_STRING(cxSDataItemIndexError, "ItemIndex out of range");
CX_RESOURCE_STRING(cxSDataProviderModeError, "This operation is not supported in provider mode");
CX_RESOURCE_STRING(cxSDataInvalidStreamFormat, "Invalid stream format");
CX_RESOURCE_STRING(cxSDataRowIndexError, "RowIndex out of range");
CX_RESOURCE_STRING(cxSDataCustomDataSourceInvalidCompare, "GetInfoForCompare not implemented");
CX_RESOURCE_STRING(cxSDBDetailFilterControllerNotFound, "DetailFilterController not found");
CX_RESOURCE_STRING(cxSDBNotInGridMode, "DataController not in GridMode");
CX_RESOURCE_STRING(cxSDBKeyFieldNotFound, "Key Field not found");
CX_RESOURCE_STRING(cxSDataPatternInUseError, "A detail data controller that is in use cannot become a pattern");
CX_RESOURCE_STRING(cxSDataDetailCycleError, "A data controller cannot be a detail of itself or of its own details");

// Registers the strings above in this order; the finalization unregisters the product.
platform::TUnitInitialization cxDataConstsUnit();

}  // namespace cx
