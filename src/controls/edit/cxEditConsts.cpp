// Registration of the editors' texts.
#include "controls/edit/cxEditConsts.h"

namespace cx {

namespace {

// Fills one product's table with every text declared in cxEditConsts.h, keyed by the record's own
// identifier. The list follows the header's order, so a string added to the header must also be
// added here, or AddResourceString is never called for it.
void AddEditorStrings(TdxProductResourceStrings& product)
{
    // The braced list of addresses becomes a std::initializer_list of record pointers. Each key is
    // built from the record's Identifier read as Latin-1, so an identifier outside that range
    // would not keep its characters as the key.
    for (const TResStringRec* s : {
         &cxSEditButtonCancel, &cxSEditButtonOK, &cxSEditDateConvertError, &cxSEditInvalidRepositoryItem,
         &cxSEditNumericValueConvertError, &cxSEditPopupCircularReferencingError, &cxSEditPostError,
         &cxSEditTimeConvertError, &cxSEditValidateErrorText, &cxSEditValueOutOfBounds, &cxSEditCheckBoxChecked,
         &cxSEditCheckBoxGrayed, &cxSEditCheckBoxUnchecked, &cxSRadioGroupDefaultCaption, &cxSTextTrue,
         &cxSTextFalse, &cxSBlobButtonOK, &cxSBlobButtonCancel, &cxSBlobButtonClose, &cxSBlobMemo,
         &cxSBlobMemoEmpty, &cxSBlobPicture, &cxSBlobPictureEmpty, &cxSMenuItemCaptionCut, &cxSMenuItemCaptionCopy,
         &cxSMenuItemCaptionPaste, &cxSMenuItemCaptionDelete, &cxSMenuItemCaptionLoad, &cxSMenuItemCaptionSave,
         &cxSDatePopupClear, &cxSDatePopupNow, &cxSDatePopupOK, &cxSDatePopupToday, &cxSDateError, &scxSCalcError,
         &scxSHyperLinkPrefix, &scxSHyperLinkDoubleSlash, &cxNavigatorHint_First, &cxNavigatorHint_Prior,
         &cxNavigatorHint_PriorPage, &cxNavigatorHint_Next, &cxNavigatorHint_NextPage, &cxNavigatorHint_Last,
         &cxNavigatorHint_Insert, &cxNavigatorHint_Append, &cxNavigatorHint_Delete, &cxNavigatorHint_Edit,
         &cxNavigatorHint_Post, &cxNavigatorHint_Cancel, &cxNavigatorHint_Refresh, &cxNavigatorHint_SaveBookmark,
         &cxNavigatorHint_GotoBookmark, &cxNavigatorHint_Filter, &cxNavigator_DeleteRecordQuestion,
         &scxSEditRepositoryBlobItem, &scxSEditRepositoryButtonItem, &scxSEditRepositoryCalcItem,
         &scxSEditRepositoryCheckBoxItem, &scxSEditRepositoryComboBoxItem, &scxSEditRepositoryCurrencyItem,
         &scxSEditRepositoryDateItem, &scxSEditRepositoryHyperLinkItem, &scxSEditRepositoryImageComboBoxItem,
         &scxSEditRepositoryImageItem, &scxSEditRepositoryLookupComboBoxItem, &scxSEditRepositoryMaskItem,
         &scxSEditRepositoryMemoItem, &scxSEditRepositoryMRUItem, &scxSEditRepositoryPopupItem,
         &scxSEditRepositorySpinItem, &scxSEditRepositoryRadioGroupItem, &scxSEditRepositoryTextItem,
         &scxSEditRepositoryTimeItem, &scxRegExprLine, &scxRegExprChar, &scxRegExprNotAssignedSourceStream,
         &scxRegExprEmptySourceStream, &scxRegExprCantUsePlusQuantifier, &scxRegExprCantUseStarQuantifier,
         &scxRegExprCantCreateEmptyAlt, &scxRegExprCantCreateEmptyBlock, &scxRegExprIllegalSymbol,
         &scxRegExprIllegalQuantifier, &scxRegExprNotSupportQuantifier, &scxRegExprIllegalIntegerValue,
         &scxRegExprTooBigReferenceNumber, &scxRegExprCantCreateEmptyEnum, &scxRegExprSubrangeOrder,
         &scxRegExprHexNumberExpected0, &scxRegExprHexNumberExpected, &scxRegExprMissing, &scxRegExprUnnecessary,
         &scxRegExprIncorrectSpace, &scxRegExprNotCompiled, &scxRegExprIncorrectParameterQuantifier,
         &scxRegExprCantUseParameterQuantifier, &scxMaskEditRegExprError, &scxMaskEditInvalidEditValue,
         &scxMaskEditNoMask, &scxMaskEditIllegalFileFormat, &scxMaskEditEmptyMaskCollectionFile,
         &scxMaskEditMaskCollectionFiles, &cxSSpinEditInvalidNumericValue})
        product.AddResourceString(QString::fromLatin1(s->Identifier), s);
}

}  // namespace

// Returns the unit record: its name, an initialization step and a finalization step, each a lambda
// that acts on the shared repository instance.
platform::TUnitInitialization cxEditConstsUnit()
{
    // Initialization hands the repository AddEditorStrings itself rather than a ready list of
    // strings, under cxEditProductKey. Finalization removes the entry under that same constant, so
    // registration and removal cannot drift apart as long as both read it.
    return {"cxEditConsts", [] { ResourceStringsRepositoryInstance().RegisterProduct(cxEditProductKey, AddEditorStrings); },
            [] { ResourceStringsRepositoryInstance().UnregisterProduct(cxEditProductKey); }};
}

}  // namespace cx
