// The typed repository items: one per editor, each making and publishing the properties object of
// its editor's class. An editor that lands adds its item with one declaration below and one row in
// EditRepositoryItemClasses() (cxEditRepositoryItems.cpp).
#pragma once

#include "controls/edit/cxButtonEdit.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxMaskEdit.h"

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
    P& Properties() const { return static_cast<P&>(TcxEditRepositoryItem::Properties()); }
    TcxCustomEditPropertiesClass PropertiesClass() const override { return P::StaticClass(); }
};

class TcxEditRepositoryTextItem : public TcxEditRepositoryItemOf<TcxTextEditProperties> {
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

// One row per typed item: its class and the class of the properties it makes.
struct TcxEditRepositoryItemRow {
    TcxEditRepositoryItemClass ItemClass;
    TcxCustomEditPropertiesClass PropertiesClass;
};
const std::vector<TcxEditRepositoryItemRow>& EditRepositoryItemClasses();

// Start-up registers TcxEditRepositoryItem and every typed item class with the platform's class
// registry, so that streaming finds them by name; finalization takes them out again.
platform::TUnitInitialization cxEditRepositoryItemsUnit();

}  // namespace cx
