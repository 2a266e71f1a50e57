// The typed repository items and their registration.
#include "controls/dbedit/cxEditRepositoryItems.h"

namespace cx {

namespace {

// Builds a row from the item class and its PropertiesType, so the row's PropertiesClass is the
// same class that the item's own PropertiesClass() override answers.
template <class Item>
TcxEditRepositoryItemRow RowOf()
{
    return {Item::StaticClass(), Item::PropertiesType::StaticClass()};
}

}  // namespace

const std::vector<TcxEditRepositoryItemRow>& EditRepositoryItemClasses()
{
    // A function-local static, built once on the first call. The unit's start-up and finalization
    // both walk this one list, so a class added here is both registered and unregistered.
    static const std::vector<TcxEditRepositoryItemRow> rows{
        RowOf<TcxEditRepositoryTextItem>(),
        RowOf<TcxEditRepositoryMaskItem>(),
        RowOf<TcxEditRepositoryButtonItem>(),
        RowOf<TcxEditRepositoryImageItem>(),
        RowOf<TcxEditRepositoryComboBoxItem>(),
        RowOf<TcxEditRepositoryPopupItem>(),
        RowOf<TcxEditRepositoryCalcItem>(),
        RowOf<TcxEditRepositoryDateItem>(),
        RowOf<TcxEditRepositoryCurrencyItem>(),
        RowOf<TcxEditRepositorySpinItem>(),
        RowOf<TcxEditRepositoryMemoItem>(),
        RowOf<TcxEditRepositoryImageComboBoxItem>(),
        RowOf<TcxEditRepositoryCheckBoxItem>(),
        RowOf<TcxEditRepositoryHyperLinkItem>(),
        RowOf<TcxEditRepositoryRadioGroupItem>(),
        RowOf<TcxEditRepositoryLookupComboBoxItem>(),
        RowOf<TcxEditRepositoryBlobItem>(),
        RowOf<TcxEditRepositoryTimeItem>(),
        RowOf<TcxEditRepositoryMRUItem>(),
        RowOf<TcxEditRepositoryShellComboBoxItem>(),
    };
    return rows;
}

platform::TUnitInitialization cxEditRepositoryItemsUnit()
{
    return {"cxEditRepositoryItems",
            [] {
                // The base class is registered before the typed classes, and finalization takes
                // them out in the reverse order.
                platform::RegisterClass(TcxEditRepositoryItem::StaticClass());
                for (const TcxEditRepositoryItemRow& row : EditRepositoryItemClasses()) platform::RegisterClass(row.ItemClass);
            },
            [] {
                for (const TcxEditRepositoryItemRow& row : EditRepositoryItemClasses()) platform::UnRegisterClass(row.ItemClass);
                // The base class goes last, after every typed class that names it as parent is
                // gone.
                platform::UnRegisterClass(TcxEditRepositoryItem::StaticClass());
            }};
}

}  // namespace cx
