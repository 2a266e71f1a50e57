// Registration of the extended editors' texts.
#include "controls/edit/cxExtEditConsts.h"

namespace cx {

namespace {

void AddExtendedEditorStrings(TdxProductResourceStrings& product)
{
    // The braced list is an initializer_list of record pointers walked in order, and each record
    // is added under its own Identifier read as Latin-1. A string declared in the header is
    // registered only if its record is also listed here.
    for (const TResStringRec* s : {
             &scxSEditRepositoryColorComboBoxItem, &scxSEditRepositoryFontNameComboBoxItem, &scxSEditRepositoryLabelItem,
             &scxSEditRepositoryProgressBarItem, &scxSEditRepositoryTrackBarItem, &scxSEditRepositorySpinButtonItem,
             &scxSEditRepositoryCheckComboBox, &scxSEditRepositoryShellComboBoxItem, &scxSEditRepositoryCheckGroupItem,
             &scxUDAssociated, &scxHotZoneStyleMediaPlayer9, &scxHotZoneStyleMediaPlayer8, &scxHotZoneStyleXPTaskBar,
             &scxHotZoneStyleSimple, &scxLoadingFonts, &cxSEditCheckGroupCaptionStateDelimiter,
             &cxSEditCheckGroupFilterColumnSeparator, &cxSEditCheckGroupChecked, &cxSEditCheckGroupGrayed,
             &cxSEditCheckGroupUnchecked, &cxSCheckComboBoxStatesItemsPropertyDlgCaption,
             &cxSCheckControlIncorrectItemCount, &cxSCheckGroupStatesItemsPropertyDlgCaption,
             &cxSCheckComboBoxEmptySelectionText, &cxSColorComboBoxDefaultDescription, &cxSEditRichEditLibraryError,
             &cxSEditRichEditLineInsertionError, &cxSEditRichEditLoadFail, &cxSEditRichEditSaveFail,
             &cxSEditRichEditSelectionSaveFail, &cxSEditRichEditOleInterfaceFail, &cxSEditRichEditCallBackFail,
             &cxSEditRichEditLinkFail, &scxSEditRepositoryRichEditItem, &cxSEditRichEditUndoCaption,
             &cxSEditRichEditRedoCaption, &cxSEditRichEditCutCaption, &cxSEditRichEditCopyCaption,
             &cxSEditRichEditPasteCaption, &cxSEditRichEditDeleteCaption, &cxSEditRichEditSelectAllCaption})
        product.AddResourceString(QString::fromLatin1(s->Identifier), s);
}

}  // namespace

// Returns the unit's name with an initialization lambda and a finalization lambda. The initializer
// registers AddExtendedEditorStrings under cxExtEditProductKey, and the finalizer removes the
// product by that same key, so both lambdas must use one key for the table to be removed.
platform::TUnitInitialization cxExtEditConstsUnit()
{
    // Each lambda asks ResourceStringsRepositoryInstance() for the repository when it runs instead
    // of keeping a reference.
    return {"cxExtEditConsts",
            [] { ResourceStringsRepositoryInstance().RegisterProduct(cxExtEditProductKey, AddExtendedEditorStrings); },
            [] { ResourceStringsRepositoryInstance().UnregisterProduct(cxExtEditProductKey); }};
}

}  // namespace cx
