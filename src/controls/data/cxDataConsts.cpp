/*
 * Registers the data controller's resource strings with the repository when the unit initializes,
 * and removes them when it finalizes. The unit record pairs a register step with an unregister
 * step under cxDataControllerProductKey, and the register step hands AddDataControllerStrings to
 * the repository.
 */
#include "controls/data/cxDataConsts.h"

namespace cx {

namespace {

void AddDataControllerStrings(TdxProductResourceStrings& product)
{
    // Each string is added under its own identifier text.
    for (const TResStringRec* s : {&cxSDataReadError, &cxSDataWriteError, &cxSDataItemExistError,
                                   &cxSDataRecordIndexError, &cxSDataItemIndexError, &cxSDataProviderModeError,
                                   &cxSDataInvalidStreamFormat, &cxSDataRowIndexError,
                                   &cxSDataCustomDataSourceInvalidCompare, &cxSDBDetailFilterControllerNotFound,
                                   &cxSDBNotInGridMode, &cxSDBKeyFieldNotFound, &cxSDataPatternInUseError,
                                   &cxSDataDetailCycleError})
        product.AddResourceString(QString::fromLatin1(s->Identifier), s);
}

}  // namespace

platform::TUnitInitialization cxDataConstsUnit()
{
    // The unit name comes first, then the initialization step, then the finalization step.
    return {"cxDataConsts",
            [] { ResourceStringsRepositoryInstance().RegisterProduct(cxDataControllerProductKey, AddDataControllerStrings); },
            [] { ResourceStringsRepositoryInstance().UnregisterProduct(cxDataControllerProductKey); }};
}

}  // namespace cx
