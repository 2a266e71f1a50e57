// The typed repository items: one per editor, each making and publishing the properties object of
// its editor's class. An editor that lands adds its item with one declaration below and one row in
// EditRepositoryItemClasses() (cxEditRepositoryItems.cpp).
#pragma once

#include "controls/dbedit/cxDBLookupComboBox.h"
#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxPopupEdit.h"
#include "controls/editors/cxBlobEdit.h"
#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxCheckBox.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxDateEdit.h"
#include "controls/editors/cxHyperLinkEdit.h"
#include "controls/editors/cxImage.h"
#include "controls/editors/cxImageComboBox.h"
#include "controls/editors/cxMRUEdit.h"
#include "controls/editors/cxMemo.h"
#include "controls/editors/cxRadioGroup.h"
#include "controls/editors/cxSpinEdit.h"
#include "controls/editors/cxTimeEdit.h"
#include "controls/shell/cxShellComboBox.h"

#include "platform/UnitInit.h"

#include <vector>

namespace cx {

// A repository item whose properties object is of class P: reading answers the item's own object
// as P; writing (SetProperties) assigns what is given into that object.
template <class P>
class TcxEditRepositoryItemOf : public TcxEditRepositoryItem {
public:
    using PropertiesType = P;
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    // The static_cast is not checked at run time. It holds because the base builds the properties
    // object from the class that PropertiesClass() answers.
    P& Properties() const { return static_cast<P&>(TcxEditRepositoryItem::Properties()); }
    // The base item asks this for the class of properties object to create, so each instantiation
    // makes a P.
    TcxCustomEditPropertiesClass PropertiesClass() const override { return P::StaticClass(); }
};

// Each typed item only picks its properties class and inherits the constructors of
// TcxEditRepositoryItemOf, so it adds no state or behaviour of its own. Adding an editor means a
// class like this one plus a row in EditRepositoryItemClasses; without that row the class is never
// registered for streaming.
class TcxEditRepositoryTextItem : public TcxEditRepositoryItemOf<TcxTextEditProperties> {
    // The class is declared to the platform with TcxEditRepositoryItem as its parent, which is the
    // class that cxEditRepositoryItemsUnit registers before any typed item.
    PLATFORM_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryMaskItem : public TcxEditRepositoryItemOf<TcxMaskEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryButtonItem : public TcxEditRepositoryItemOf<TcxButtonEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryButtonItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryImageItem : public TcxEditRepositoryItemOf<TcxImageProperties> {
    PLATFORM_CLASS(TcxEditRepositoryImageItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

// The drop-down items (combo box, popup, image combo box, lookup combo box, MRU, shell combo box)
// follow the same pattern and differ only in their properties class.
class TcxEditRepositoryComboBoxItem : public TcxEditRepositoryItemOf<TcxComboBoxProperties> {
    PLATFORM_CLASS(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryPopupItem : public TcxEditRepositoryItemOf<TcxPopupEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryCalcItem : public TcxEditRepositoryItemOf<TcxCalcEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryCalcItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryDateItem : public TcxEditRepositoryItemOf<TcxDateEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryDateItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

// The currency editor's item. This class is unrelated to the currency entries kept by the
// field-type registry, which can hold an item of any class.
class TcxEditRepositoryCurrencyItem : public TcxEditRepositoryItemOf<TcxCurrencyEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryCurrencyItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositorySpinItem : public TcxEditRepositoryItemOf<TcxSpinEditProperties> {
    PLATFORM_CLASS(TcxEditRepositorySpinItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryMemoItem : public TcxEditRepositoryItemOf<TcxMemoProperties> {
    PLATFORM_CLASS(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryImageComboBoxItem : public TcxEditRepositoryItemOf<TcxImageComboBoxProperties> {
    PLATFORM_CLASS(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryCheckBoxItem : public TcxEditRepositoryItemOf<TcxCheckBoxProperties> {
    PLATFORM_CLASS(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryHyperLinkItem : public TcxEditRepositoryItemOf<TcxHyperLinkEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryHyperLinkItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryRadioGroupItem : public TcxEditRepositoryItemOf<TcxRadioGroupProperties> {
    PLATFORM_CLASS(TcxEditRepositoryRadioGroupItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

// Its properties class comes from cxDBLookupComboBox.h, the one editor header included from the
// dbedit folder.
class TcxEditRepositoryLookupComboBoxItem : public TcxEditRepositoryItemOf<TcxLookupComboBoxProperties> {
    PLATFORM_CLASS(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryBlobItem : public TcxEditRepositoryItemOf<TcxBlobEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryBlobItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryTimeItem : public TcxEditRepositoryItemOf<TcxTimeEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryTimeItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

class TcxEditRepositoryMRUItem : public TcxEditRepositoryItemOf<TcxMRUEditProperties> {
    PLATFORM_CLASS(TcxEditRepositoryMRUItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

// Last row of EditRepositoryItemClasses, so it is registered last and unregistered first among the
// typed items.
class TcxEditRepositoryShellComboBoxItem : public TcxEditRepositoryItemOf<TcxShellComboBoxProperties> {
    PLATFORM_CLASS(TcxEditRepositoryShellComboBoxItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

// One row per typed item: its class and the class of the properties it makes.
struct TcxEditRepositoryItemRow {
    // The class passed to RegisterClass at start-up and to UnRegisterClass at finalization.
    TcxEditRepositoryItemClass ItemClass;
    // Taken from the item's PropertiesType, so it matches what an instance of ItemClass would
    // create.
    TcxCustomEditPropertiesClass PropertiesClass;
};
// Rows appear in the order they are declared in the .cpp. The reference stays valid for the life
// of the program.
const std::vector<TcxEditRepositoryItemRow>& EditRepositoryItemClasses();

// Start-up registers TcxEditRepositoryItem and every typed item class with the platform's class
// registry, so that streaming finds them by name; finalization takes them out again.
platform::TUnitInitialization cxEditRepositoryItemsUnit();

}  // namespace cx
