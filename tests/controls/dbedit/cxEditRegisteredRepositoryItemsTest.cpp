#include "LookupTestSupport.h"

#include "platform/db/DB.h"
#include "platform/db/MemDS.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lookuptest;

namespace {

// A field of any type, as a dataset would make it.
class RegistryTestField : public TField {
public:
    explicit RegistryTestField(TFieldType type) : TField(nullptr, type) {}
};

class RegistryTest : public ::testing::Test {
protected:
    TcxEditRepositoryItem* MakeItem() { return repository.CreateItem(TcxEditRepositoryTextItem::StaticClass()); }

    LookupUnits units;
    TcxEditRepository repository;
};

// The highest version answers for a type; when its item goes the next one takes over, and a type
// without entries falls back to the lowest default version.
TEST_F(RegistryTest, HighestVersionAnswersAndAFreedItemLeavesTheRegistry)
{
    TcxEditRegisteredRepositoryItems registry;
    TcxEditRepositoryItem* v1 = MakeItem();
    TcxEditRepositoryItem* v2 = MakeItem();
    TcxEditRepositoryItem* fallback = MakeItem();
    TcxEditRepositoryItem* laterDefault = MakeItem();
    registry.AddTypeEntry(7, 2, v2);
    registry.AddTypeEntry(7, 1, v1);
    registry.AddDefaultEntry(5, laterDefault);
    registry.AddDefaultEntry(3, fallback);

    EXPECT_EQ(registry.EntryItemFor(7), v2);
    EXPECT_EQ(registry.EntryItemFor(6), fallback);
    EXPECT_EQ(registry.EntryItemFor(8), fallback);
    delete v2;
    EXPECT_EQ(registry.EntryItemFor(7), v1);
    delete fallback;
    EXPECT_EQ(registry.EntryItemFor(8), laterDefault);
}

TEST_F(RegistryTest, WithoutDefaultEntriesAnUnknownTypeAnswersNothing)
{
    TcxEditRegisteredRepositoryItems registry;
    registry.AddTypeEntry(1, 0, MakeItem());
    EXPECT_EQ(registry.EntryItemFor(2), nullptr);
    EXPECT_EQ(registry.FirstDefaultEntryItem(), nullptr);
}

// A pair registered twice keeps its first item; removing a pair that is not there changes nothing.
TEST_F(RegistryTest, TheFirstRegistrationOfAPairStays)
{
    TcxEditRegisteredRepositoryItems registry;
    TcxEditRepositoryItem* first = MakeItem();
    TcxEditRepositoryItem* second = MakeItem();
    registry.AddTypeEntry(4, 1, first);
    registry.AddTypeEntry(4, 1, second);
    registry.RemoveTypeEntry(4, 2);
    registry.RemoveTypeEntry(5, 1);
    registry.RemoveDefaultEntry(1);
    ASSERT_EQ(registry.Entries().size(), 1u);
    EXPECT_EQ(registry.EntryItemFor(4), first);
    EXPECT_EQ(second->ListenerCount(), 0);
}

// Removing a type's entries one version after the other hands the type to the next version and then
// to the default; a removed item is no longer listened to.
TEST_F(RegistryTest, RemovingATypesEntriesFallsBackVersionByVersion)
{
    TcxEditDBRegisteredRepositoryItems registry;
    TcxEditRepositoryItem* fallback = MakeItem();
    TcxEditRepositoryItem* v1 = MakeItem();
    TcxEditRepositoryItem* v2 = MakeItem();
    registry.AddDefaultEntry(0, fallback);
    registry.AddFieldTypeEntry(ftInteger, 1, v1);
    registry.AddFieldTypeEntry(ftInteger, 2, v2);
    ASSERT_EQ(registry.FieldTypeItem(ftInteger), v2);
    registry.RemoveFieldTypeEntry(ftInteger, 2);
    EXPECT_EQ(registry.FieldTypeItem(ftInteger), v1);
    EXPECT_EQ(v2->ListenerCount(), 0);
    registry.RemoveFieldTypeEntry(ftInteger, 1);
    EXPECT_EQ(registry.FieldTypeItem(ftInteger), fallback);
    EXPECT_TRUE(registry.Entries().empty());
    EXPECT_EQ(registry.DefaultEntries().size(), 1u);
}

// One item may stand in several entries: removing one of them must not stop the registry from
// hearing that the item went, or the other entry would point at a freed item.
TEST_F(RegistryTest, AnItemInTwoEntriesStillLeavesBothWhenFreed)
{
    TcxEditRegisteredRepositoryItems registry;
    TcxEditRepositoryItem* shared = MakeItem();
    registry.AddTypeEntry(1, 0, shared);
    registry.AddTypeEntry(2, 0, shared);
    registry.AddDefaultEntry(0, shared);
    registry.RemoveTypeEntry(1, 0);
    EXPECT_EQ(shared->ListenerCount(), 1);
    delete shared;
    EXPECT_TRUE(registry.Entries().empty());
    EXPECT_TRUE(registry.DefaultEntries().empty());
    EXPECT_EQ(registry.EntryItemFor(2), nullptr);
}

// An item standing for a type and as the default keeps the registry listening when its type entry
// goes; its default entry goes when it is freed. A default entry removed by its version lets go.
TEST_F(RegistryTest, AnItemStandingAsTheDefaultKeepsItsDefaultEntryAfterItsTypeEntryGoes)
{
    TcxEditRegisteredRepositoryItems registry;
    TcxEditRepositoryItem* shared = MakeItem();
    registry.AddTypeEntry(1, 0, shared);
    registry.AddDefaultEntry(0, shared);
    registry.RemoveTypeEntry(1, 0);
    EXPECT_EQ(shared->ListenerCount(), 1);
    EXPECT_EQ(registry.EntryItemFor(1), shared);
    delete shared;
    EXPECT_TRUE(registry.DefaultEntries().empty());
    EXPECT_EQ(registry.EntryItemFor(1), nullptr);

    TcxEditRepositoryItem* other = MakeItem();
    registry.AddDefaultEntry(4, other);
    ASSERT_EQ(registry.FirstDefaultEntryItem(), other);
    registry.RemoveDefaultEntry(4);
    EXPECT_TRUE(registry.DefaultEntries().empty());
    EXPECT_EQ(registry.FirstDefaultEntryItem(), nullptr);
    EXPECT_EQ(other->ListenerCount(), 0);
}

// The same in the field registry: an item that also stands as the currency or the lookup editor
// keeps the registry listening after its type entry goes, so freeing it clears that entry too.
TEST_F(RegistryTest, AnItemAlsoStandingForCurrencyOrLookupLeavesThatEntryWhenFreed)
{
    for (const bool lookup : {false, true}) {
        SCOPED_TRACE(lookup ? "lookup" : "currency");
        TcxEditDBRegisteredRepositoryItems registry;
        TcxEditRepositoryItem* fallback = MakeItem();
        TcxEditRepositoryItem* shared = MakeItem();
        registry.AddDefaultEntry(0, fallback);
        registry.AddFieldTypeEntry(ftFloat, 0, shared);
        if (lookup)
            registry.AddLookupEntry(0, shared);
        else
            registry.AddCurrencyEntry(0, shared);
        registry.RemoveFieldTypeEntry(ftFloat, 0);
        EXPECT_EQ(shared->ListenerCount(), 1);
        delete shared;
        TCurrencyField money;
        RegistryTestField looked(ftString);
        looked.SetLookup(true);
        EXPECT_EQ(registry.ItemForField(lookup ? static_cast<TField*>(&looked) : &money), fallback);
    }
}

// A freed item leaves the field registry's type and default entries as well as its own kinds.
TEST_F(RegistryTest, AFreedItemLeavesTheFieldRegistrysTypeAndDefaultEntries)
{
    TcxEditDBRegisteredRepositoryItems registry;
    TcxEditRepositoryItem* fallback = MakeItem();
    TcxEditRepositoryItem* gone = MakeItem();
    registry.AddDefaultEntry(0, fallback);
    registry.AddDefaultEntry(1, gone);
    registry.AddFieldTypeEntry(ftInteger, 0, gone);
    ASSERT_EQ(registry.FieldTypeItem(ftInteger), gone);
    delete gone;
    EXPECT_EQ(registry.FieldTypeItem(ftInteger), fallback);
    EXPECT_TRUE(registry.Entries().empty());
    EXPECT_EQ(registry.DefaultEntries().size(), 1u);
}

// A field registry going before its items stops listening to every one of them, whatever entry
// they stood in: the items outlive it without pointing back at it.
TEST_F(RegistryTest, AFieldRegistryGoingFirstLeavesNoItemListening)
{
    TcxEditRepositoryItem* typed = MakeItem();
    TcxEditRepositoryItem* fallback = MakeItem();
    TcxEditRepositoryItem* money = MakeItem();
    TcxEditRepositoryItem* looked = MakeItem();
    {
        TcxEditDBRegisteredRepositoryItems registry;
        registry.AddFieldTypeEntry(ftInteger, 0, typed);
        registry.AddDefaultEntry(0, fallback);
        registry.AddCurrencyEntry(0, money);
        registry.AddLookupEntry(0, looked);
        for (TcxEditRepositoryItem* item : {typed, fallback, money, looked}) ASSERT_EQ(item->ListenerCount(), 1);
    }
    for (TcxEditRepositoryItem* item : {typed, fallback, money, looked}) EXPECT_EQ(item->ListenerCount(), 0);
}

// A registry that counts the changes of its entries, as a registry keeping a cache of them would.
class CountingRegistry : public TcxEditRegisteredRepositoryItems {
public:
    int changes = 0;

protected:
    void EntriesChanged() override { ++changes; }
};

// Each entry added or removed is a change of the registry's entries; a pair registered again or a
// pair not there removed is none.
TEST_F(RegistryTest, EachEntryAddedOrRemovedIsAChange)
{
    CountingRegistry registry;
    TcxEditRepositoryItem* item = MakeItem();
    registry.AddTypeEntry(7, 1, item);
    EXPECT_EQ(registry.changes, 1);
    registry.AddTypeEntry(7, 1, MakeItem());
    EXPECT_EQ(registry.changes, 1);
    registry.AddDefaultEntry(1, item);
    EXPECT_EQ(registry.changes, 2);
    registry.RemoveTypeEntry(7, 2);
    EXPECT_EQ(registry.changes, 2);
    registry.RemoveTypeEntry(7, 1);
    EXPECT_EQ(registry.changes, 3);
    // A change of a registered item's settings changes what the registry answers with.
    static_cast<TcxTextEditProperties&>(item->Properties()).SetCharCase(TEditCharCase::ecUpperCase);
    EXPECT_EQ(registry.changes, 4);
    // An entry standing for no item comes and goes like any other.
    registry.AddTypeEntry(9, 1, nullptr);
    EXPECT_EQ(registry.changes, 5);
    EXPECT_EQ(registry.EntryItemFor(9), nullptr);
    registry.RemoveTypeEntry(9, 1);
    EXPECT_EQ(registry.changes, 6);
    EXPECT_EQ(registry.EntryItemFor(9), item) << "the default answers again";
}

// Entries stay sorted by (type, version) whatever the order of registration.
TEST_F(RegistryTest, EntriesStaySortedByTypeAndVersion)
{
    TcxEditRegisteredRepositoryItems registry;
    const std::vector<std::pair<int, int>> pairs{{3, 1}, {1, 5}, {3, -1}, {2, 0}, {1, -2}, {3, 0}};
    for (const auto& [type, version] : pairs) registry.AddTypeEntry(type, version, MakeItem());
    std::string order;
    for (const TcxRegistryEntry& e : registry.Entries()) order += std::to_string(e.DataType) + ":" + std::to_string(e.Version) + " ";
    EXPECT_EQ(order, "1:-2 1:5 2:0 3:-1 3:0 3:1 ");
}

// The field registry: a lookup field takes the lookup item (the default item while there is none),
// a number field flagged as currency the currency item, any other the item of its type.
TEST_F(RegistryTest, ItemForFieldByKindCurrencyAndType)
{
    TcxEditDBRegisteredRepositoryItems registry;
    TcxEditRepositoryItem* fallback = MakeItem();
    TcxEditRepositoryItem* dates = MakeItem();
    TcxEditRepositoryItem* floats = MakeItem();
    registry.AddDefaultEntry(0, fallback);
    registry.AddFieldTypeEntry(ftDateTime, 0, dates);
    registry.AddFieldTypeEntry(ftFloat, 0, floats);

    TDateTimeField lookupDate;
    lookupDate.SetFieldKind(fkLookup);
    TCurrencyField money;
    TFloatField plainFloat;
    TIntegerField integer;
    TDateTimeField date;
    EXPECT_EQ(registry.ItemForField(nullptr), fallback);
    EXPECT_EQ(registry.ItemForField(&lookupDate), fallback);
    EXPECT_EQ(registry.ItemForField(&money), fallback);
    EXPECT_EQ(registry.ItemForField(&plainFloat), floats);
    EXPECT_EQ(registry.ItemForField(&integer), fallback);
    EXPECT_EQ(registry.ItemForField(&date), dates);

    TcxEditRepositoryItem* lookup = MakeItem();
    TcxEditRepositoryItem* currency = MakeItem();
    registry.AddLookupEntry(0, lookup);
    registry.AddCurrencyEntry(0, currency);
    EXPECT_EQ(registry.ItemForField(&lookupDate), lookup);
    EXPECT_EQ(registry.ItemForField(&money), currency);
    plainFloat.SetCurrency(true);
    EXPECT_EQ(registry.ItemForField(&plainFloat), currency);
    delete lookup;
    EXPECT_EQ(registry.ItemForField(&lookupDate), fallback);
    // A freed currency item leaves its registration too: currency fields fall back again.
    delete currency;
    EXPECT_EQ(registry.ItemForField(&money), fallback);
    EXPECT_EQ(registry.ItemForField(&plainFloat), fallback);
}

// ---- the default editors the units register --------------------------------------------------

struct ValueTypeDefaultCase {
    const char* name;
    TcxValueTypeClass valueType;
    const char* itemClass;
};

class ValueTypeDefaults : public ::testing::TestWithParam<ValueTypeDefaultCase> {};

TEST_P(ValueTypeDefaults, AnswerTheEditorOfTheValueType)
{
    LookupUnits units;
    TcxEditRepositoryItem* item = ValueTypeDefaultItems().ValueTypeItem(GetParam().valueType);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassName().toStdString(), GetParam().itemClass);
    EXPECT_EQ(item->Repository(), &DefaultEditRepositoryInstance());
}

// Value types without a row of their own (strings, integers) edit with the text edit.
INSTANTIATE_TEST_SUITE_P(
    Registry, ValueTypeDefaults,
    ::testing::Values(ValueTypeDefaultCase{"String", TcxStringValueType::Instance(), "TcxEditRepositoryTextItem"},
                      ValueTypeDefaultCase{"Integer", TcxIntegerValueType::Instance(), "TcxEditRepositoryTextItem"},
                      ValueTypeDefaultCase{"Boolean", TcxBooleanValueType::Instance(), "TcxEditRepositoryCheckBoxItem"},
                      ValueTypeDefaultCase{"Currency", TcxCurrencyValueType::Instance(), "TcxEditRepositoryCurrencyItem"},
                      ValueTypeDefaultCase{"DateTime", TcxDateTimeValueType::Instance(), "TcxEditRepositoryDateItem"},
                      ValueTypeDefaultCase{"FMTBcd", TcxFMTBcdValueType::Instance(), "TcxEditRepositoryCurrencyItem"},
                      ValueTypeDefaultCase{"SQLTimeStamp", TcxSQLTimeStampValueType::Instance(), "TcxEditRepositoryDateItem"},
                      ValueTypeDefaultCase{"None", nullptr, "TcxEditRepositoryTextItem"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FieldTypeDefaultCase {
    const char* name;
    TFieldType type;
    TFieldKind kind;
    const char* itemClass;
};

class FieldTypeDefaults : public ::testing::TestWithParam<FieldTypeDefaultCase> {};

TEST_P(FieldTypeDefaults, AnswerTheEditorOfTheField)
{
    LookupUnits units;
    RegistryTestField field(GetParam().type);
    field.SetFieldKind(GetParam().kind);
    TcxEditRepositoryItem* item = FieldTypeDefaultItems().ItemForField(&field);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassName().toStdString(), GetParam().itemClass);
}

// A float field shown as money edits with the currency editor; the same field type without the flag
// keeps the default.
TEST(FieldTypeDefaultsCurrency, AMoneyFieldEditsWithTheCurrencyEditor)
{
    LookupUnits units;
    TMemDataSet ds;
    auto* amount = ds.AddField<TCurrencyField>(QStringLiteral("AMOUNT"));
    auto* price = ds.AddField<TFloatField>(QStringLiteral("PRICE"));
    ASSERT_NE(FieldTypeDefaultItems().ItemForField(amount), nullptr);
    EXPECT_EQ(FieldTypeDefaultItems().ItemForField(amount)->ClassName().toStdString(), "TcxEditRepositoryCurrencyItem");
    EXPECT_EQ(FieldTypeDefaultItems().ItemForField(price)->ClassName().toStdString(), "TcxEditRepositoryMaskItem");
}

// Field types without a row of their own (strings, numbers) edit with the default, the mask edit.
INSTANTIATE_TEST_SUITE_P(
    Registry, FieldTypeDefaults,
    ::testing::Values(FieldTypeDefaultCase{"String", ftString, fkData, "TcxEditRepositoryMaskItem"},
                      FieldTypeDefaultCase{"Float", ftFloat, fkData, "TcxEditRepositoryMaskItem"},
                      FieldTypeDefaultCase{"Boolean", ftBoolean, fkData, "TcxEditRepositoryCheckBoxItem"},
                      FieldTypeDefaultCase{"Date", ftDate, fkData, "TcxEditRepositoryDateItem"},
                      FieldTypeDefaultCase{"TimeStamp", ftTimeStamp, fkData, "TcxEditRepositoryDateItem"},
                      FieldTypeDefaultCase{"Graphic", ftGraphic, fkData, "TcxEditRepositoryImageItem"},
                      FieldTypeDefaultCase{"Memo", ftMemo, fkData, "TcxEditRepositoryMemoItem"},
                      FieldTypeDefaultCase{"Time", ftTime, fkData, "TcxEditRepositoryTimeItem"},
                      FieldTypeDefaultCase{"Blob", ftBlob, fkData, "TcxEditRepositoryBlobItem"},
                      FieldTypeDefaultCase{"VarBytes", ftVarBytes, fkData, "TcxEditRepositoryBlobItem"},
                      FieldTypeDefaultCase{"FmtMemo", ftFmtMemo, fkData, "TcxEditRepositoryBlobItem"},
                      FieldTypeDefaultCase{"TypedBinary", ftTypedBinary, fkData, "TcxEditRepositoryBlobItem"},
                      FieldTypeDefaultCase{"Guid", ftGuid, fkData, "TcxEditRepositoryMaskItem"},
                      FieldTypeDefaultCase{"WideMemo", ftWideMemo, fkData, "TcxEditRepositoryMemoItem"},
                      FieldTypeDefaultCase{"OraClob", ftOraClob, fkData, "TcxEditRepositoryMemoItem"},
                      FieldTypeDefaultCase{"LookupDate", ftDateTime, fkLookup, "TcxEditRepositoryLookupComboBoxItem"}),
    [](const auto& info) { return std::string(info.param.name); });

// A lookup field's default editor drops down a plain list: no header, no lines.
TEST(DefaultEditorUnits, TheLookupItemShowsAPlainList)
{
    LookupUnits units;
    RegistryTestField field(ftInteger);
    field.SetFieldKind(fkLookup);
    auto* item = dynamic_cast<TcxEditRepositoryLookupComboBoxItem*>(FieldTypeDefaultItems().ItemForField(&field));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Properties().ListOptions().ShowHeader());
    EXPECT_EQ(item->Properties().ListOptions().GridLines(), glNone);
    EXPECT_EQ(item->Properties().DropDownListStyle(), lsEditFixedList);
}

// Finalization takes out exactly the entries start-up made; the items stay in the default repository
// until the edit unit goes.
TEST(DefaultEditorUnits, FinalizationUndoesTheRegistration)
{
    paintertest::PainterUnits painters;
    TUnitInitList base({cxGraphicsUnit(), cxEditUnit(), cxTextEditUnit(), cxButtonEditUnit()});
    base.InitializeAll();
    const int itemsBefore = DefaultEditRepositoryInstance().Count();
    TcxEditRepository own;
    TcxEditRepositoryItem* foreign = own.CreateItem(TcxEditRepositoryButtonItem::StaticClass());
    {
        TUnitInitList units({cxEditDataRegisteredRepositoryItemsUnit(), cxEditDBRegisteredRepositoryItemsUnit()});
        units.InitializeAll();
        EXPECT_NE(ValueTypeDefaultItems().FirstDefaultEntryItem(), nullptr);
        EXPECT_NE(FieldTypeDefaultItems().FirstDefaultEntryItem(), nullptr);
        EXPECT_EQ(DefaultEditRepositoryInstance().Count(),
                  itemsBefore + int(ValueTypeDefaultRows().size() + FieldTypeDefaultRows().size()));
        FieldTypeDefaultItems().AddFieldTypeEntry(ftGuid, 3, foreign);
        ValueTypeDefaultItems().AddValueTypeEntry(TcxLargeIntValueType::Instance(), 3, foreign);
        EXPECT_EQ(foreign->ListenerCount(), 2);
    }
    // The registries went with their units and let go of what they listened to.
    EXPECT_EQ(foreign->ListenerCount(), 0);
    EXPECT_EQ(ValueTypeDefaultItems().ValueTypeItem(TcxLargeIntValueType::Instance()), nullptr);
    EXPECT_EQ(FieldTypeDefaultItems().FieldTypeItem(ftGuid), nullptr);
    EXPECT_EQ(ValueTypeDefaultItems().FirstDefaultEntryItem(), nullptr);
    EXPECT_EQ(FieldTypeDefaultItems().FirstDefaultEntryItem(), nullptr);
    EXPECT_EQ(DefaultEditRepositoryInstance().Count(),
              itemsBefore + int(ValueTypeDefaultRows().size() + FieldTypeDefaultRows().size()));
    for (int i = 0; i < DefaultEditRepositoryInstance().Count(); ++i) {
        EXPECT_EQ(DefaultEditRepositoryInstance().Items(i)->ListenerCount(), 0);
    }
}

// Two module lists may both start the registry units: the one that ends first frees the registries,
// and the other's end then finds nothing left to take out.
TEST(DefaultEditorUnits, ASecondListEndingAfterTheRegistriesWentTakesNothingOut)
{
    paintertest::PainterUnits painters;
    TUnitInitList base({cxGraphicsUnit(), cxEditUnit(), cxTextEditUnit(), cxButtonEditUnit()});
    base.InitializeAll();
    auto registryUnits = [] {
        return std::vector<TUnitInitialization>{cxEditDataRegisteredRepositoryItemsUnit(), cxEditDBRegisteredRepositoryItemsUnit()};
    };
    auto outer = std::make_unique<TUnitInitList>(registryUnits());
    outer->InitializeAll();
    {
        TUnitInitList inner(registryUnits());
        inner.InitializeAll();
    }
    outer.reset();
    EXPECT_EQ(ValueTypeDefaultItems().FirstDefaultEntryItem(), nullptr);
    EXPECT_EQ(FieldTypeDefaultItems().FirstDefaultEntryItem(), nullptr);
}

}  // namespace
