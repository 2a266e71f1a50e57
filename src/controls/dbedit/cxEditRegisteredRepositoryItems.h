// Which repository item edits values of a data type when none was assigned: a registry of items per
// data type and version with default items, keyed by value type (ValueTypeDefaultItems) or by
// dataset field type (FieldTypeDefaultItems, which also keeps a currency and a lookup item).
#pragma once

#include "controls/data/cxDataStorage.h"
#include "controls/edit/cxEdit_Repository.h"

#include "platform/UnitInit.h"
#include "platform/db/DB.h"

#include <cstdint>
#include <vector>

namespace cx {

struct TcxRegistryEntry {
    std::intptr_t DataType = 0;
    int Version = 0;
    TcxEditRepositoryItem* Item = nullptr;  // not owned; the entry goes when the item does
};

// Entries per (data type, version) and default entries (data type 0), each list sorted by that
// pair. The registry listens to every item it holds, so a freed item leaves it.
class TcxEditRegisteredRepositoryItems : public platform::TObject, public IcxRepositoryItemSubscriber {
public:
    TcxEditRegisteredRepositoryItems() = default;
    ~TcxEditRegisteredRepositoryItems() override;
    TcxEditRegisteredRepositoryItems(const TcxEditRegisteredRepositoryItems&) = delete;
    TcxEditRegisteredRepositoryItems& operator=(const TcxEditRegisteredRepositoryItems&) = delete;

    // The item of the lowest default version; nullptr without default entries.
    TcxEditRepositoryItem* FirstDefaultEntryItem() const;
    // The item of the highest version registered for the data type, else FirstDefaultEntryItem.
    TcxEditRepositoryItem* EntryItemFor(std::intptr_t dataType) const;
    // A (data type, version) pair registered twice keeps its first item; removing a pair that is
    // not there does nothing.
    void AddDefaultEntry(int version, TcxEditRepositoryItem* item);
    void AddTypeEntry(std::intptr_t dataType, int version, TcxEditRepositoryItem* item);
    void RemoveDefaultEntry(int version);
    void RemoveTypeEntry(std::intptr_t dataType, int version);
    const std::vector<TcxRegistryEntry>& DefaultEntries() const { return m_defaults; }
    const std::vector<TcxRegistryEntry>& Entries() const { return m_entries; }

    // IcxRepositoryItemSubscriber.
    void RepositoryItemDropped(TcxEditRepositoryItem* item) final { ListenerItemRemoved(item); }
    void RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item) final { ListenerPropertiesChanged(item); }

protected:
    virtual void ListenerItemRemoved(TcxEditRepositoryItem* item);
    virtual void ListenerPropertiesChanged(TcxEditRepositoryItem*) { EntriesChanged(); }
    virtual void EntriesChanged() {}
    int InsertRegistryEntry(std::vector<TcxRegistryEntry>& list, std::intptr_t dataType, TcxEditRepositoryItem* item,
                            int version);
    void RemoveRegistryEntry(std::vector<TcxRegistryEntry>& list, int index);
    void RemoveExactEntry(std::vector<TcxRegistryEntry>& list, std::intptr_t dataType, int version);
    void RemoveEntriesOfItem(std::vector<TcxRegistryEntry>& list, TcxEditRepositoryItem* item);
    void ClearList(std::vector<TcxRegistryEntry>& list);
    static TcxEditRepositoryItem* FirstItemOr(const std::vector<TcxRegistryEntry>& list, TcxEditRepositoryItem* fallback);
    bool Destroying() const { return m_destroying; }
    void MarkDestroying() { m_destroying = true; }
    // Every list of entries; an item is listened to while any of them holds it.
    virtual std::vector<const std::vector<TcxRegistryEntry>*> Lists() const;
    bool HoldsItem(TcxEditRepositoryItem* item) const;

private:
    std::vector<TcxRegistryEntry> m_defaults;
    std::vector<TcxRegistryEntry> m_entries;
    bool m_destroying = false;
};

// Keyed by value type (the value type's identity taken as the data type).
class TcxEditDataRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
public:
    void AddValueTypeEntry(TcxValueTypeClass valueType, int version, TcxEditRepositoryItem* item)
    {
        AddTypeEntry(KeyOf(valueType), version, item);
    }
    void RemoveValueTypeEntry(TcxValueTypeClass valueType, int version) { RemoveTypeEntry(KeyOf(valueType), version); }
    TcxEditRepositoryItem* ValueTypeItem(TcxValueTypeClass valueType) const { return EntryItemFor(KeyOf(valueType)); }

private:
    static std::intptr_t KeyOf(TcxValueTypeClass valueType) { return reinterpret_cast<std::intptr_t>(valueType); }
};

// Keyed by dataset field type, with a currency item and a lookup item beside.
class TcxEditDBRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
public:
    ~TcxEditDBRegisteredRepositoryItems() override;
    void AddFieldTypeEntry(platform::TFieldType fieldType, int version, TcxEditRepositoryItem* item)
    {
        AddTypeEntry(fieldType, version, item);
    }
    void RemoveFieldTypeEntry(platform::TFieldType fieldType, int version) { RemoveTypeEntry(fieldType, version); }
    TcxEditRepositoryItem* FieldTypeItem(platform::TFieldType fieldType) const { return EntryItemFor(fieldType); }
    void AddCurrencyEntry(int version, TcxEditRepositoryItem* item) { InsertRegistryEntry(m_currency, 0, item, version); }
    void AddLookupEntry(int version, TcxEditRepositoryItem* item) { InsertRegistryEntry(m_lookup, 0, item, version); }
    void RemoveCurrencyEntry(int version) { RemoveExactEntry(m_currency, 0, version); }
    void RemoveLookupEntry(int version) { RemoveExactEntry(m_lookup, 0, version); }
    // The first currency / lookup entry's item, else the first default item.
    TcxEditRepositoryItem* CurrencyEntryItem() const { return FirstItemOr(m_currency, FirstDefaultEntryItem()); }
    TcxEditRepositoryItem* LookupEntryItem() const { return FirstItemOr(m_lookup, FirstDefaultEntryItem()); }
    // None: the first default item; a lookup field: the lookup item; a number field flagged as
    // currency: the currency item; any other: the item of its field type.
    TcxEditRepositoryItem* ItemForField(const platform::TField* field) const;

protected:
    void ListenerItemRemoved(TcxEditRepositoryItem* item) override;
    std::vector<const std::vector<TcxRegistryEntry>*> Lists() const override;

private:
    std::vector<TcxRegistryEntry> m_currency;
    std::vector<TcxRegistryEntry> m_lookup;
};

// A number field flagged as currency.
bool FieldHasCurrencyFlag(const platform::TField* field);

// Made on first use; freed by the finalization of the unit that fills it.
TcxEditDataRegisteredRepositoryItems& ValueTypeDefaultItems();
TcxEditDBRegisteredRepositoryItems& FieldTypeDefaultItems();

// A default editor: the value type or field type it is for (nullptr / -1: the default entry) and
// the class of the repository item made for it in the default edit repository. Rows are added as
// the editors land.
struct TcxValueTypeDefaultRow {
    TcxValueTypeClass ValueType;
    TcxEditRepositoryItemClass ItemClass;
};
struct TcxFieldTypeDefaultRow {
    int FieldType;  // a TFieldType, or one of the three kinds of entry below
    TcxEditRepositoryItemClass ItemClass;
    // Settles the new item's properties (nullptr: the class's defaults).
    void (*Prepare)(TcxEditRepositoryItem& item) = nullptr;
};
inline constexpr int cxDefaultFieldEntry = -1, cxCurrencyFieldEntry = -2, cxLookupFieldEntry = -3;
const std::vector<TcxValueTypeDefaultRow>& ValueTypeDefaultRows();
const std::vector<TcxFieldTypeDefaultRow>& FieldTypeDefaultRows();

// The version under which start-up registers the default editors.
inline constexpr int cxDefaultEditorVersion = -1;

// Start-up fills ValueTypeDefaultItems (resp. FieldTypeDefaultItems) from the rows above with items
// made in the default edit repository; finalization removes exactly those version -1 entries and
// frees the registry. The items stay in the repository. Start cxEditUnit first.
platform::TUnitInitialization cxEditDataRegisteredRepositoryItemsUnit();
platform::TUnitInitialization cxEditDBRegisteredRepositoryItemsUnit();

}  // namespace cx
