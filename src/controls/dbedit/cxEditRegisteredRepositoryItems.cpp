// The registries of default editors per value type and per dataset field type.
#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"

#include "controls/dbedit/cxEditRepositoryItems.h"

#include <memory>
#include <tuple>

namespace cx {

using platform::TField;

namespace {

// Binary search by (data type, version); with `highest` by the data type alone, moving to the
// last entry of that type. `index` is the match or the insertion point.
bool FindEntry(const std::vector<TcxRegistryEntry>& list, std::intptr_t dataType, int& index, bool highest, int version)
{
    // The list must stay sorted by data type, then by version, as InsertRegistryEntry keeps it;
    // the loop is a lower-bound search, so `low` ends on the first entry not below the key.
    int low = 0, high = int(list.size()) - 1;
    index = 0;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const TcxRegistryEntry& e = list[size_t(middle)];
        int compare = e.DataType < dataType ? -1 : (e.DataType > dataType ? 1 : 0);
        // With `highest` only the data type is compared, so every version of the type counts as
        // equal and the search stops on the type's first entry.
        if (compare == 0 && !highest) compare = e.Version < version ? -1 : (e.Version > version ? 1 : 0);
        if (compare < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            // An equal entry moves `high` below it rather than stopping, so the loop keeps going
            // left to the first match; `found` only records that one was seen.
            if (compare == 0) found = true;
        }
    }
    // Example: for entries (1,0) (3,1) (3,2) (5,0), a search for (3,5) ends with low at 3, the
    // slot before (5,0), and returns false with that insertion point.
    index = low;
    // Versions rise within a type, so walking to the type's last entry gives its highest version:
    // data type 3 in the example starts at index 1 and ends at index 2, the (3,2) entry.
    if (highest) {
        if (!found) return false;
        while (index + 1 < int(list.size()) && list[size_t(index) + 1].DataType == dataType) ++index;
    }
    // On an empty list `low` stays 0 and the bounds check returns false with index 0 as the
    // insertion point.
    return index < int(list.size()) && list[size_t(index)].DataType == dataType
           && (highest || list[size_t(index)].Version == version);
}

}  // namespace

// ---- registry --------------------------------------------------------------------------------

TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems()
{
    // Each removal below stops listening to an item once no list holds it. Inside this base
    // destructor the virtual Lists() resolves to the base version, so only the two base lists are
    // searched; the derived destructor has emptied its own lists before this runs.
    MarkDestroying();
    ClearList(m_defaults);
    ClearList(m_entries);
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::FirstItemOr(const std::vector<TcxRegistryEntry>& list,
                                                                    TcxEditRepositoryItem* fallback)
{
    // The front entry is the lowest version of the list's first data type; an empty list gives
    // `fallback`.
    return list.empty() ? fallback : list.front().Item;
}

// For the defaults list, whose entries all use data type 0, this is the default item with the
// lowest version, or nullptr when none is registered.
TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::FirstDefaultEntryItem() const { return FirstItemOr(m_defaults, nullptr); }

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::EntryItemFor(std::intptr_t dataType) const
{
    int index = 0;
    // The highest version registered for the type wins; a type without entries falls back to the
    // default item, which may itself be nullptr.
    return FindEntry(m_entries, dataType, index, true, 0) ? m_entries[size_t(index)].Item : FirstDefaultEntryItem();
}

int TcxEditRegisteredRepositoryItems::InsertRegistryEntry(std::vector<TcxRegistryEntry>& list, std::intptr_t dataType,
                                                          TcxEditRepositoryItem* item, int version)
{
    int index = 0;
    // A (type, version) pair already present keeps its old item: the new item is not stored or
    // listened to, and the existing index is returned.
    if (FindEntry(list, dataType, index, false, version)) return index;
    // Inserting at the search's insertion point keeps the order FindEntry relies on.
    list.insert(list.begin() + index, TcxRegistryEntry{dataType, version, item});
    // A null item may be stored but is never listened to, so only non-null items can remove their
    // own entries through ListenerItemRemoved.
    if (item) item->AddListener(this);
    EntriesChanged();
    return index;
}

void TcxEditRegisteredRepositoryItems::RemoveRegistryEntry(std::vector<TcxRegistryEntry>& list, int index)
{
    TcxEditRepositoryItem* item = list[size_t(index)].Item;
    list.erase(list.begin() + index);
    // The item may stand in another entry too; the registry stops listening with its last one.
    if (item && !HoldsItem(item)) item->RemoveListener(this);
    EntriesChanged();
}

void TcxEditRegisteredRepositoryItems::RemoveExactEntry(std::vector<TcxRegistryEntry>& list, std::intptr_t dataType, int version)
{
    int index = 0;
    if (FindEntry(list, dataType, index, false, version)) RemoveRegistryEntry(list, index);
}

void TcxEditRegisteredRepositoryItems::RemoveEntriesOfItem(std::vector<TcxRegistryEntry>& list, TcxEditRepositoryItem* item)
{
    // Walking from the back keeps the indices not yet visited valid while entries are erased.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (list[size_t(i)].Item == item) RemoveRegistryEntry(list, i);
}

void TcxEditRegisteredRepositoryItems::ClearList(std::vector<TcxRegistryEntry>& list)
{
    while (!list.empty()) RemoveRegistryEntry(list, int(list.size()) - 1);
}

bool TcxEditRegisteredRepositoryItems::HoldsItem(TcxEditRepositoryItem* item) const
{
    // Every list Lists() returns is searched, so an item that also stands in a derived list
    // (lookup or currency) stays listened to.
    for (const std::vector<TcxRegistryEntry>* list : Lists())
        for (const TcxRegistryEntry& e : *list)
            if (e.Item == item) return true;
    return false;
}

std::vector<const std::vector<TcxRegistryEntry>*> TcxEditRegisteredRepositoryItems::Lists() const
{
    // Descendants add their own lists here so HoldsItem sees every entry.
    return {&m_defaults, &m_entries};
}

void TcxEditRegisteredRepositoryItems::AddDefaultEntry(int version, TcxEditRepositoryItem* item)
{
    // Default entries all share data type 0, so they sort by version alone.
    InsertRegistryEntry(m_defaults, 0, item, version);
}

void TcxEditRegisteredRepositoryItems::AddTypeEntry(std::intptr_t dataType, int version, TcxEditRepositoryItem* item)
{
    InsertRegistryEntry(m_entries, dataType, item, version);
}

// Only the entry of exactly this version goes; other versions and the items they hold stay.
void TcxEditRegisteredRepositoryItems::RemoveDefaultEntry(int version) { RemoveExactEntry(m_defaults, 0, version); }

void TcxEditRegisteredRepositoryItems::RemoveTypeEntry(std::intptr_t dataType, int version)
{
    RemoveExactEntry(m_entries, dataType, version);
}

void TcxEditRegisteredRepositoryItems::ListenerItemRemoved(TcxEditRepositoryItem* item)
{
    // Every entry of the removed item goes, whatever its type or version, so no entry is left
    // pointing at it.
    RemoveEntriesOfItem(m_defaults, item);
    RemoveEntriesOfItem(m_entries, item);
}

// ---- field-type registry ---------------------------------------------------------------------

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems()
{
    MarkDestroying();
    ClearList(m_lookup);
    ClearList(m_currency);
}

std::vector<const std::vector<TcxRegistryEntry>*> TcxEditDBRegisteredRepositoryItems::Lists() const
{
    // The currency and lookup lists are added to the base ones so HoldsItem finds items kept only
    // in them.
    auto lists = TcxEditRegisteredRepositoryItems::Lists();
    lists.push_back(&m_currency);
    lists.push_back(&m_lookup);
    return lists;
}

void TcxEditDBRegisteredRepositoryItems::ListenerItemRemoved(TcxEditRepositoryItem* item)
{
    TcxEditRegisteredRepositoryItems::ListenerItemRemoved(item);
    RemoveEntriesOfItem(m_lookup, item);
    RemoveEntriesOfItem(m_currency, item);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::ItemForField(const TField* field) const
{
    // A missing field gets the default item, as an unknown type does.
    if (!field) return FirstDefaultEntryItem();
    // The lookup flag is checked before the currency flag, so a lookup field over a currency float
    // gets the lookup item.
    if (field->Lookup()) return LookupEntryItem();
    if (FieldHasCurrencyFlag(field)) return CurrencyEntryItem();
    return FieldTypeItem(field->DataType());
}

bool FieldHasCurrencyFlag(const TField* field)
{
    // Only float fields can carry the flag; any other field, and a null one, gives false through
    // the failed cast.
    const auto* number = dynamic_cast<const platform::TFloatField*>(field);
    return number && number->Currency();
}

// ---- the process-wide registries and their default rows -------------------------------------

namespace {

std::unique_ptr<TcxEditDataRegisteredRepositoryItems>& ValueTypeRegistrySlot()
{
    // A function-local static, so the slot exists before any unit initialization calls into it.
    static std::unique_ptr<TcxEditDataRegisteredRepositoryItems> registry;
    return registry;
}

std::unique_ptr<TcxEditDBRegisteredRepositoryItems>& FieldTypeRegistrySlot()
{
    static std::unique_ptr<TcxEditDBRegisteredRepositoryItems> registry;
    return registry;
}

template <class Registry>
Registry& MadeOnFirstUse(std::unique_ptr<Registry>& slot)
{
    // The registry is made on first use; after finalization resets the slot, a later call makes a
    // new, empty one.
    if (!slot) slot = std::make_unique<Registry>();
    return *slot;
}

}  // namespace

TcxEditDataRegisteredRepositoryItems& ValueTypeDefaultItems() { return MadeOnFirstUse(ValueTypeRegistrySlot()); }
TcxEditDBRegisteredRepositoryItems& FieldTypeDefaultItems() { return MadeOnFirstUse(FieldTypeRegistrySlot()); }

const std::vector<TcxValueTypeDefaultRow>& ValueTypeDefaultRows()
{
    // The row with no value type is the registry's default entry; BCD values share the currency
    // editor and SQL time stamps share the date editor.
    static const std::vector<TcxValueTypeDefaultRow> rows{
        {nullptr, TcxEditRepositoryTextItem::StaticClass()},
        {TcxBooleanValueType::Instance(), TcxEditRepositoryCheckBoxItem::StaticClass()},
        {TcxCurrencyValueType::Instance(), TcxEditRepositoryCurrencyItem::StaticClass()},
        {TcxDateTimeValueType::Instance(), TcxEditRepositoryDateItem::StaticClass()},
        {TcxFMTBcdValueType::Instance(), TcxEditRepositoryCurrencyItem::StaticClass()},
        {TcxSQLTimeStampValueType::Instance(), TcxEditRepositoryDateItem::StaticClass()},
    };
    return rows;
}

const std::vector<TcxFieldTypeDefaultRow>& FieldTypeDefaultRows()
{
    using namespace platform;
    // A lookup field drops down its list plainly: no header, no lines.
    auto plainList = [](TcxEditRepositoryItem& item) {
        // Safe only because the lookup row pairs this preparation with the lookup combo box item
        // class.
        auto& properties = static_cast<TcxLookupComboBoxProperties&>(item.Properties());
        properties.ListOptions().SetGridLines(glNone);
        properties.SetDropDownListStyle(lsEditFixedList);
        properties.ListOptions().SetShowHeader(false);
    };
    // The first three rows use markers rather than field types; the switches in initialization and
    // finalization route them to the default, currency and lookup entries.
    static const std::vector<TcxFieldTypeDefaultRow> rows{
        {cxDefaultFieldEntry, TcxEditRepositoryMaskItem::StaticClass()},
        {cxCurrencyFieldEntry, TcxEditRepositoryCurrencyItem::StaticClass()},
        {cxLookupFieldEntry, TcxEditRepositoryLookupComboBoxItem::StaticClass(), plainList},
        {ftBoolean, TcxEditRepositoryCheckBoxItem::StaticClass()},
        {ftDate, TcxEditRepositoryDateItem::StaticClass()},
        {ftTime, TcxEditRepositoryTimeItem::StaticClass()},
        {ftDateTime, TcxEditRepositoryDateItem::StaticClass()},
        {ftBytes, TcxEditRepositoryBlobItem::StaticClass()},
        {ftVarBytes, TcxEditRepositoryBlobItem::StaticClass()},
        {ftBlob, TcxEditRepositoryBlobItem::StaticClass()},
        {ftMemo, TcxEditRepositoryMemoItem::StaticClass()},
        {ftGraphic, TcxEditRepositoryImageItem::StaticClass()},
        {ftFmtMemo, TcxEditRepositoryBlobItem::StaticClass()},
        {ftParadoxOle, TcxEditRepositoryBlobItem::StaticClass()},
        {ftDBaseOle, TcxEditRepositoryBlobItem::StaticClass()},
        {ftTypedBinary, TcxEditRepositoryBlobItem::StaticClass()},
        {ftOraClob, TcxEditRepositoryMemoItem::StaticClass()},
        {ftTimeStamp, TcxEditRepositoryDateItem::StaticClass()},
        {ftWideMemo, TcxEditRepositoryMemoItem::StaticClass()},
    };
    return rows;
}

platform::TUnitInitialization cxEditDataRegisteredRepositoryItemsUnit()
{
    return {"cxEditDataRegisteredRepositoryItems",
            [] {
                TcxEditDataRegisteredRepositoryItems& registry = ValueTypeDefaultItems();
                for (const TcxValueTypeDefaultRow& row : ValueTypeDefaultRows()) {
                    // Each default row gets a new item from the default repository, registered
                    // under cxDefaultEditorVersion.
                    TcxEditRepositoryItem* item = DefaultEditRepositoryInstance().CreateItem(row.ItemClass);
                    if (row.ValueType)
                        registry.AddValueTypeEntry(row.ValueType, cxDefaultEditorVersion, item);
                    else
                        registry.AddDefaultEntry(cxDefaultEditorVersion, item);
                }
            },
            [] {
                // Testing the slot instead of calling ValueTypeDefaultItems avoids making a
                // registry only to tear it down.
                if (!ValueTypeRegistrySlot()) return;
                TcxEditDataRegisteredRepositoryItems& registry = *ValueTypeRegistrySlot();
                for (const TcxValueTypeDefaultRow& row : ValueTypeDefaultRows()) {
                    if (row.ValueType)
                        registry.RemoveValueTypeEntry(row.ValueType, cxDefaultEditorVersion);
                    else
                        registry.RemoveDefaultEntry(cxDefaultEditorVersion);
                }
                // Resetting destroys the registry, whose destructor clears any entries still left,
                // such as ones added under other versions.
                ValueTypeRegistrySlot().reset();
            }};
}

platform::TUnitInitialization cxEditDBRegisteredRepositoryItemsUnit()
{
    return {"cxEditDBRegisteredRepositoryItems",
            [] {
                TcxEditDBRegisteredRepositoryItems& registry = FieldTypeDefaultItems();
                for (const TcxFieldTypeDefaultRow& row : FieldTypeDefaultRows()) {
                    TcxEditRepositoryItem* item = DefaultEditRepositoryInstance().CreateItem(row.ItemClass);
                    // The item is prepared before it is registered, so the registry only ever
                    // holds it in its final settings.
                    if (row.Prepare) row.Prepare(*item);
                    // Real field types fall through to the default branch and are cast back to
                    // TFieldType.
                    switch (row.FieldType) {
                    case cxDefaultFieldEntry: registry.AddDefaultEntry(cxDefaultEditorVersion, item); break;
                    case cxCurrencyFieldEntry: registry.AddCurrencyEntry(cxDefaultEditorVersion, item); break;
                    case cxLookupFieldEntry: registry.AddLookupEntry(cxDefaultEditorVersion, item); break;
                    default: registry.AddFieldTypeEntry(platform::TFieldType(row.FieldType), cxDefaultEditorVersion, item);
                    }
                }
            },
            [] {
                // Finalization mirrors initialization row by row, removing only the
                // cxDefaultEditorVersion entries it added.
                if (!FieldTypeRegistrySlot()) return;
                TcxEditDBRegisteredRepositoryItems& registry = *FieldTypeRegistrySlot();
                for (const TcxFieldTypeDefaultRow& row : FieldTypeDefaultRows()) {
                    switch (row.FieldType) {
                    case cxDefaultFieldEntry: registry.RemoveDefaultEntry(cxDefaultEditorVersion); break;
                    case cxCurrencyFieldEntry: registry.RemoveCurrencyEntry(cxDefaultEditorVersion); break;
                    case cxLookupFieldEntry: registry.RemoveLookupEntry(cxDefaultEditorVersion); break;
                    default: registry.RemoveFieldTypeEntry(platform::TFieldType(row.FieldType), cxDefaultEditorVersion);
                    }
                }
                FieldTypeRegistrySlot().reset();
            }};
}

}  // namespace cx
