// The texts the editors show. Each is a resource string: code reads it through
// LoadLocalizedString, so that a localizer can replace it at run time. The unit registers the
// table, in this order, under its product key.
#pragma once

#include "controls/core/dxCore.h"

#include "platform/UnitInit.h"

#include <QString>

namespace cx {

// Product key shared by registration and removal in cxEditConsts.cpp. As an inline variable it is
// one object across all translation units that include this header, so every user compares against
// the same string.
inline const QString cxEditProductKey = QStringLiteral("cxEditors");

// Edit values, validation and the check box.
CX_RESOURCE_STRING(cxSEditButtonCancel, "Cancel");
// The Cancel and OK texts have no "&", unlike the blob editor's buttons below, so these captions
// carry no accelerator letter.
CX_RESOURCE_STRING(cxSEditButtonOK, "OK");
CX_RESOURCE_STRING(cxSEditDateConvertError, "Could not convert to date");
CX_RESOURCE_STRING(cxSEditInvalidRepositoryItem, "The repository item is not acceptable");
CX_RESOURCE_STRING(cxSEditNumericValueConvertError, "Could not convert to numeric value");
CX_RESOURCE_STRING(cxSEditPopupCircularReferencingError, "Circular referencing is not allowed");
CX_RESOURCE_STRING(cxSEditPostError, "An error occured during posting edit value");
CX_RESOURCE_STRING(cxSEditTimeConvertError, "Could not convert to time");
CX_RESOURCE_STRING(cxSEditValidateErrorText, "Invalid input value. Use escape key to abandon changes");
CX_RESOURCE_STRING(cxSEditValueOutOfBounds, "Value out of bounds");
// The check box's checked and unchecked captions read "True" and "False", the same words as
// cxSTextTrue and cxSTextFalse, but they are separate records and a localizer may change one pair
// without the other.
CX_RESOURCE_STRING(cxSEditCheckBoxChecked, "True");
CX_RESOURCE_STRING(cxSEditCheckBoxGrayed, "");
CX_RESOURCE_STRING(cxSEditCheckBoxUnchecked, "False");
CX_RESOURCE_STRING(cxSRadioGroupDefaultCaption, "");
CX_RESOURCE_STRING(cxSTextTrue, "True");
CX_RESOURCE_STRING(cxSTextFalse, "False");

// Blob editor, menus, date popup, calculator, hyperlink.
CX_RESOURCE_STRING(cxSBlobButtonOK, "&OK");
// The "&" marks the next letter as the keyboard accelerator and is not shown itself: "&Cancel"
// displays as "Cancel" with C as its key.
CX_RESOURCE_STRING(cxSBlobButtonCancel, "&Cancel");
CX_RESOURCE_STRING(cxSBlobButtonClose, "&Close");
// The filled and empty blob captions differ only in letter case, "(MEMO)" against "(memo)", so a
// translation should keep the two forms distinct.
CX_RESOURCE_STRING(cxSBlobMemo, "(MEMO)");
CX_RESOURCE_STRING(cxSBlobMemoEmpty, "(memo)");
CX_RESOURCE_STRING(cxSBlobPicture, "(PICTURE)");
CX_RESOURCE_STRING(cxSBlobPictureEmpty, "(picture)");
// The accelerator here sits on "t", so Cut does not share "C" with "&Copy" in the same menu.
CX_RESOURCE_STRING(cxSMenuItemCaptionCut, "Cu&t");
CX_RESOURCE_STRING(cxSMenuItemCaptionCopy, "&Copy");
CX_RESOURCE_STRING(cxSMenuItemCaptionPaste, "&Paste");
CX_RESOURCE_STRING(cxSMenuItemCaptionDelete, "&Delete");
// The trailing "..." is part of the caption and stays in the shown text, as the menu convention
// for commands that need further input.
CX_RESOURCE_STRING(cxSMenuItemCaptionLoad, "&Load...");
CX_RESOURCE_STRING(cxSMenuItemCaptionSave, "Save &As...");
CX_RESOURCE_STRING(cxSDatePopupClear, "Clear");
CX_RESOURCE_STRING(cxSDatePopupNow, "Now");
CX_RESOURCE_STRING(cxSDatePopupOK, "OK");
CX_RESOURCE_STRING(cxSDatePopupToday, "Today");
CX_RESOURCE_STRING(cxSDateError, "Invalid Date");
CX_RESOURCE_STRING(scxSCalcError, "Error");
// Prefix text and the double slash for the hyperlink editor; both are plain text records and can
// be replaced like any caption.
CX_RESOURCE_STRING(scxSHyperLinkPrefix, "http://");
CX_RESOURCE_STRING(scxSHyperLinkDoubleSlash, "//");

// Data navigator hints.
CX_RESOURCE_STRING(cxNavigatorHint_First, "First record");
CX_RESOURCE_STRING(cxNavigatorHint_Prior, "Prior record");
CX_RESOURCE_STRING(cxNavigatorHint_PriorPage, "Prior page");
CX_RESOURCE_STRING(cxNavigatorHint_Next, "Next record");
CX_RESOURCE_STRING(cxNavigatorHint_NextPage, "Next page");
CX_RESOURCE_STRING(cxNavigatorHint_Last, "Last record");
CX_RESOURCE_STRING(cxNavigatorHint_Insert, "Insert record");
CX_RESOURCE_STRING(cxNavigatorHint_Append, "Append record");
CX_RESOURCE_STRING(cxNavigatorHint_Delete, "Delete record");
CX_RESOURCE_STRING(cxNavigatorHint_Edit, "Edit record");
CX_RESOURCE_STRING(cxNavigatorHint_Post, "Post edit");
CX_RESOURCE_STRING(cxNavigatorHint_Cancel, "Cancel edit");
CX_RESOURCE_STRING(cxNavigatorHint_Refresh, "Refresh data");
CX_RESOURCE_STRING(cxNavigatorHint_SaveBookmark, "Save Bookmark");
CX_RESOURCE_STRING(cxNavigatorHint_GotoBookmark, "Goto Bookmark");
CX_RESOURCE_STRING(cxNavigatorHint_Filter, "Filter data");
CX_RESOURCE_STRING(cxNavigator_DeleteRecordQuestion, "Delete record?");

// Repository item descriptions: a short name, "|" and a sentence.
CX_RESOURCE_STRING(scxSEditRepositoryBlobItem, "BlobEdit|Represents the BLOB editor");
// Every repository description keeps the "Name|sentence" shape. GetShortHint in
// cxEditPaintUtils.cpp returns the part before the first bar, so this record gives "ButtonEdit". A
// translation that drops the bar makes the short hint the whole text.
CX_RESOURCE_STRING(scxSEditRepositoryButtonItem, "ButtonEdit|Represents an edit control with embedded buttons");
CX_RESOURCE_STRING(scxSEditRepositoryCalcItem, "CalcEdit|Represents an edit control with a dropdown calculator window");
CX_RESOURCE_STRING(scxSEditRepositoryCheckBoxItem, "CheckBox|Represents a check box control that allows selecting an option");
CX_RESOURCE_STRING(scxSEditRepositoryComboBoxItem, "ComboBox|Represents the combo box editor");
CX_RESOURCE_STRING(scxSEditRepositoryCurrencyItem, "CurrencyEdit|Represents an editor enabling editing currency data");
CX_RESOURCE_STRING(scxSEditRepositoryDateItem, "DateEdit|Represents an edit control with a dropdown calendar");
CX_RESOURCE_STRING(scxSEditRepositoryHyperLinkItem, "HyperLink|Represents a text editor with hyperlink functionality");
CX_RESOURCE_STRING(scxSEditRepositoryImageComboBoxItem, "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window");
CX_RESOURCE_STRING(scxSEditRepositoryImageItem, "Image|Represents an image editor");
CX_RESOURCE_STRING(scxSEditRepositoryLookupComboBoxItem, "LookupComboBox|Represents a lookup combo box control");
CX_RESOURCE_STRING(scxSEditRepositoryMaskItem, "MaskEdit|Represents a generic masked edit control.");
CX_RESOURCE_STRING(scxSEditRepositoryMemoItem, "Memo|Represents an edit control that allows editing memo data");
CX_RESOURCE_STRING(scxSEditRepositoryMRUItem, "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window");
CX_RESOURCE_STRING(scxSEditRepositoryPopupItem, "PopupEdit|Represents an edit control with a dropdown list");
CX_RESOURCE_STRING(scxSEditRepositorySpinItem, "SpinEdit|Represents a spin editor");
CX_RESOURCE_STRING(scxSEditRepositoryRadioGroupItem, "RadioGroup|Represents a group of radio buttons");
CX_RESOURCE_STRING(scxSEditRepositoryTextItem, "TextEdit|Represents a single line text editor");
CX_RESOURCE_STRING(scxSEditRepositoryTimeItem, "TimeEdit|Represents an editor displaying time values");

// Regular expressions, masks and the spin edit.
CX_RESOURCE_STRING(scxRegExprLine, "Line");
CX_RESOURCE_STRING(scxRegExprChar, "Char");
CX_RESOURCE_STRING(scxRegExprNotAssignedSourceStream, "The source stream is not assigned");
CX_RESOURCE_STRING(scxRegExprEmptySourceStream, "The source stream is empty");
CX_RESOURCE_STRING(scxRegExprCantUsePlusQuantifier, "The '+' quantifier cannot be applied here");
CX_RESOURCE_STRING(scxRegExprCantUseStarQuantifier, "The '*' quantifier cannot be applied here");
CX_RESOURCE_STRING(scxRegExprCantCreateEmptyAlt, "The alternative should not be empty");
CX_RESOURCE_STRING(scxRegExprCantCreateEmptyBlock, "The block should not be empty");
// The '%s' marks where an argument's text is placed when the message is formatted. A translation
// must keep exactly one %s, or the argument no longer fits the text.
CX_RESOURCE_STRING(scxRegExprIllegalSymbol, "Illegal '%s'");
CX_RESOURCE_STRING(scxRegExprIllegalQuantifier, "Illegal quantifier '%s'");
CX_RESOURCE_STRING(scxRegExprNotSupportQuantifier, "The parameter quantifiers are not supported");
CX_RESOURCE_STRING(scxRegExprIllegalIntegerValue, "Illegal integer value");
CX_RESOURCE_STRING(scxRegExprTooBigReferenceNumber, "Too big reference number");
CX_RESOURCE_STRING(scxRegExprCantCreateEmptyEnum, "Can't create empty enumeration");
CX_RESOURCE_STRING(scxRegExprSubrangeOrder, "The starting character of the subrange must be less than the finishing one");
CX_RESOURCE_STRING(scxRegExprHexNumberExpected0, "Hexadecimal number expected");
CX_RESOURCE_STRING(scxRegExprHexNumberExpected, "Hexadecimal number expected but '%s' found");
CX_RESOURCE_STRING(scxRegExprMissing, "Missing '%s'");
CX_RESOURCE_STRING(scxRegExprUnnecessary, "Unnecessary '%s'");
// The C++ literal "\\" is a single backslash, so the message reads: after '\'.
CX_RESOURCE_STRING(scxRegExprIncorrectSpace, "The space character is not allowed after '\\'");
CX_RESOURCE_STRING(scxRegExprNotCompiled, "Regular expression is not compiled");
CX_RESOURCE_STRING(scxRegExprIncorrectParameterQuantifier, "Incorrect parameter quantifier");
CX_RESOURCE_STRING(scxRegExprCantUseParameterQuantifier, "The parameter quantifier cannot be applied here");
// The text ends in a colon, as a heading above the list of regular-expression errors.
CX_RESOURCE_STRING(scxMaskEditRegExprError, "Regular expression errors:");
CX_RESOURCE_STRING(scxMaskEditInvalidEditValue, "The edit value is invalid");
// Caption for the choice of no mask; a localizer may replace the word like any other caption.
CX_RESOURCE_STRING(scxMaskEditNoMask, "None");
CX_RESOURCE_STRING(scxMaskEditIllegalFileFormat, "Illegal file format");
CX_RESOURCE_STRING(scxMaskEditEmptyMaskCollectionFile, "The mask collection file is empty");
CX_RESOURCE_STRING(scxMaskEditMaskCollectionFiles, "Mask collection files");
// Spin edit's own numeric error, worded apart from cxSEditNumericValueConvertError.
CX_RESOURCE_STRING(cxSSpinEditInvalidNumericValue, "Invalid numeric value");
// Registers the table with the repository; the finalization unregisters it.
platform::TUnitInitialization cxEditConstsUnit();

}  // namespace cx
