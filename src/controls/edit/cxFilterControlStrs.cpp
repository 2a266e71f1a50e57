// Registration of the filter control's texts.
#include "controls/edit/cxFilterControlStrs.h"

namespace cx {

namespace {

// The repository calls this with the product it is registering, and the function fills it with the
// filter control's records.
void AddFilterControlStrings(TdxProductResourceStrings& product)
{
    // The records are added in list order, each one under its Identifier read as Latin-1. A record
    // declared in the header but missing from this list is not registered.
    for (const TResStringRec* s : {
         &cxSFilterBoolOperatorAnd, &cxSFilterBoolOperatorOr, &cxSFilterBoolOperatorNotAnd,
         &cxSFilterBoolOperatorNotOr, &cxSFilterRootButtonCaption, &cxSFilterAddCondition, &cxSFilterAddGroup,
         &cxSFilterRemoveRow, &cxSFilterClearAll, &cxSFilterFooterAddCondition, &cxSFilterGroupCaption,
         &cxSFilterRootGroupCaption, &cxSFilterControlNullString, &cxSFilterErrorBuilding, &cxSFilterDialogCaption,
         &cxSFilterDialogInvalidValue, &cxSFilterDialogUse, &cxSFilterDialogSingleCharacter,
         &cxSFilterDialogCharactersSeries, &cxSFilterDialogOperationAnd, &cxSFilterDialogOperationOr,
         &cxSFilterDialogRows, &cxSFilterControlDialogCaption, &cxSFilterControlDialogNewFile,
         &cxSFilterControlDialogOpenDialogCaption, &cxSFilterControlDialogSaveDialogCaption,
         &cxSFilterControlDialogActionSaveCaption, &cxSFilterControlDialogActionSaveHint,
         &cxSFilterControlDialogActionOpenCaption, &cxSFilterControlDialogActionOpenHint,
         &cxSFilterControlDialogActionApplyCaption, &cxSFilterControlDialogActionOkCaption,
         &cxSFilterControlDialogActionCancelCaption, &cxSFilterControlDialogFileExt,
         &cxSFilterControlDialogFileFilter})
        product.AddResourceString(QString::fromLatin1(s->Identifier), s);
}

}  // namespace

// Gives the unit's name with an initializer and a finalizer. The initializer registers
// AddFilterControlStrings under cxFilterControlProductKey, and the finalizer unregisters that same
// key.
platform::TUnitInitialization cxFilterControlStrsUnit()
{
    // Both lambdas fetch ResourceStringsRepositoryInstance() when they run, so the unit holds no
    // repository reference of its own.
    return {"cxFilterControlStrs",
            [] { ResourceStringsRepositoryInstance().RegisterProduct(cxFilterControlProductKey, AddFilterControlStrings); },
            [] { ResourceStringsRepositoryInstance().UnregisterProduct(cxFilterControlProductKey); }};
}

}  // namespace cx
