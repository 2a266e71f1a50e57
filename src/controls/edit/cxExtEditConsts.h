// The extended editors' texts: the shell combo box's description and the texts of editors a
// localizer may list and replace. The unit registers them, in this order, under their own product
// key; the vertical bar in a description separates the editor's name from what it is.
#pragma once

#include "controls/core/dxCore.h"

#include "platform/UnitInit.h"

#include <QString>

namespace cx {

// Shared by RegisterProduct and UnregisterProduct in the .cpp; changing it changes the product
// these texts are listed under.
inline const QString cxExtEditProductKey = QStringLiteral("cxExtendedEditors");

// Each CX_RESOURCE_STRING gives a record whose address the .cpp adds under the record's
// Identifier, with the quoted text as its default.
CX_RESOURCE_STRING(scxSEditRepositoryColorComboBoxItem, "ColorComboBox |Represents a editor with color functionality");
CX_RESOURCE_STRING(scxSEditRepositoryFontNameComboBoxItem, "FontNameComboBox |Represents a editor with font functionality");
CX_RESOURCE_STRING(scxSEditRepositoryLabelItem, "Label|Represents a Label");
CX_RESOURCE_STRING(scxSEditRepositoryProgressBarItem, "ProgressBar|Represents a ProgressBar");
CX_RESOURCE_STRING(scxSEditRepositoryTrackBarItem, "TrackBar|Represents a TrackBar");
CX_RESOURCE_STRING(scxSEditRepositorySpinButtonItem, "SpinButton|Represents a SpinButton");
CX_RESOURCE_STRING(scxSEditRepositoryCheckComboBox, "CheckComboBox|Represents a CheckComboBox");
CX_RESOURCE_STRING(scxSEditRepositoryShellComboBoxItem, "ShellComboBox|Represents a combo box with a dropdown shell tree view");
CX_RESOURCE_STRING(scxSEditRepositoryCheckGroupItem, "CheckGroup|Represents a group of check boxes");
// The leading and trailing blanks belong to the text, so it can sit between two names with no
// spacing added around it.
CX_RESOURCE_STRING(scxUDAssociated, " is already associated with ");
// These four style names have no vertical bar and so no description part.
CX_RESOURCE_STRING(scxHotZoneStyleMediaPlayer9, "MediaPlayer9");
CX_RESOURCE_STRING(scxHotZoneStyleMediaPlayer8, "MediaPlayer8");
CX_RESOURCE_STRING(scxHotZoneStyleXPTaskBar, "XPTaskBar");
CX_RESOURCE_STRING(scxHotZoneStyleSimple, "Simple");
CX_RESOURCE_STRING(scxLoadingFonts, "Loading ...");
// Both separators end with a blank, so text joined with them needs no spacing of its own.
CX_RESOURCE_STRING(cxSEditCheckGroupCaptionStateDelimiter, ": ");
CX_RESOURCE_STRING(cxSEditCheckGroupFilterColumnSeparator, "; ");
// The three check state names are separate records, so each one is translated on its own.
CX_RESOURCE_STRING(cxSEditCheckGroupChecked, "Checked");
CX_RESOURCE_STRING(cxSEditCheckGroupGrayed, "Grayed");
CX_RESOURCE_STRING(cxSEditCheckGroupUnchecked, "Unchecked");
CX_RESOURCE_STRING(cxSCheckComboBoxStatesItemsPropertyDlgCaption, "cxCheckComboBox - CheckStates editor");
// The blank after "number" is a no-break space.
CX_RESOURCE_STRING(cxSCheckControlIncorrectItemCount,
                   "The number\u00A0of items cannot be greater than 64, if the EditValueFormat is cvfInteger");
CX_RESOURCE_STRING(cxSCheckGroupStatesItemsPropertyDlgCaption, "cxCheckGroup - CheckStates editor");
CX_RESOURCE_STRING(cxSCheckComboBoxEmptySelectionText, "None selected");
CX_RESOURCE_STRING(cxSColorComboBoxDefaultDescription, "Color not selected");
// The rich edit messages from here to cxSEditRichEditLinkFail carry no vertical bar; they are
// whole messages, not name and description pairs.
CX_RESOURCE_STRING(cxSEditRichEditLibraryError, "Cannot load a RichEdit library");
CX_RESOURCE_STRING(cxSEditRichEditLineInsertionError, "RichEdit line insertion error");
CX_RESOURCE_STRING(cxSEditRichEditLoadFail, "Failed to Load Stream");
CX_RESOURCE_STRING(cxSEditRichEditSaveFail, "Failed to Save Stream");
CX_RESOURCE_STRING(cxSEditRichEditSelectionSaveFail, "Failed to selection Save Stream");
CX_RESOURCE_STRING(cxSEditRichEditOleInterfaceFail, "RichEdit: failed to get IRichEditOle interface");
CX_RESOURCE_STRING(cxSEditRichEditCallBackFail, "RichEdit: failed to set callback");
CX_RESOURCE_STRING(cxSEditRichEditLinkFail, "RichEdit: cannot link to an invalid source");
CX_RESOURCE_STRING(scxSEditRepositoryRichEditItem, "RichEdit|RichEdit control");
// The ampersand marks the letter after it as the mnemonic and is not shown itself. For example,
// "Cu&t" gives T because C is already taken by "&Copy". A translation should keep one ampersand
// per caption and avoid letters that clash within the same menu.
CX_RESOURCE_STRING(cxSEditRichEditUndoCaption, "&Undo");
CX_RESOURCE_STRING(cxSEditRichEditRedoCaption, "&Redo");
CX_RESOURCE_STRING(cxSEditRichEditCutCaption, "Cu&t");
CX_RESOURCE_STRING(cxSEditRichEditCopyCaption, "&Copy");
CX_RESOURCE_STRING(cxSEditRichEditPasteCaption, "&Paste");
CX_RESOURCE_STRING(cxSEditRichEditDeleteCaption, "&Delete");
// This is the last record, and it is also the last entry in AddExtendedEditorStrings. A new text
// needs both a line here and an entry in that list.
CX_RESOURCE_STRING(cxSEditRichEditSelectAllCaption, "Select &All");

// Registers the table with the repository; the finalization unregisters it.
platform::TUnitInitialization cxExtEditConstsUnit();

}  // namespace cx
