// The pieces of the DB data controller on the in-memory store: fields bound by names, the filter
// pushed into the dataset, summary items that name their field, positions kept in the buffer,
// new records holding only what the provider filled, and master-detail through a relation.
#include "DBDataTestSupport.h"

#include "platform/SysUtils.h"
#include "platform/db/MemDS.h"
#include "platform/db/SqlDB.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <tuple>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;
using dbdatatest::ItemsAndLines;
using dbdatatest::LineColumns;
using dbdatatest::LinkLinesToItem;
using dbdatatest::ScratchDatabase;
using dbtest::Kind;

namespace {

std::unique_ptr<TDataSet> MemoryItems(int rows) { return dbtest::MakeBackend(Kind::Memory)->Items(rows); }

// The SQL store's lines query opened anew on another statement.
void Reopen(TQuery& query, const QString& sql)
{
    query.Close();
    query.SetSQL(sql);
    query.Open();
}

// The SQL store's items (kept open beside) and its lines query opened anew on `sql`; `query` is
// null when the store's lines are not a query.
struct SqlLinesQuery {
    SqlLinesQuery(int itemRows, const QString& sql)
        : backend(dbtest::MakeBackend(Kind::SQLite)), items(backend->Items(itemRows)), lines(backend->Lines(nullptr)),
          query(dynamic_cast<TQuery*>(lines.get()))
    {
        if (query) Reopen(*query, sql);
    }
    std::unique_ptr<dbtest::Backend> backend;
    std::unique_ptr<TDataSet> items, lines;
    TQuery* query;
};

// A display format the program gives a field of the dataset while it is closed shows in the item's
// text once the dataset is open again; the value stays the number it was.
TEST(DBDataField, AFormatGivenToAFieldWhileClosedShowsOnceOpenAgain)
{
    TMemDataSet ds;
    ds.AddField<TIntegerField>(QStringLiteral("ID"));
    auto* qty = ds.AddField<TIntegerField>(QStringLiteral("QTY"));
    ds.CreateDataSet();
    ds.AppendRecord({1, 7});
    DBOwner owner(&ds, {"ID", "QTY"});
    TcxDBDataController& c = *owner.controller;
    ASSERT_EQ(c.ReadItemDisplayText(0, 1).toStdString(), "7");
    ds.Close();
    qty->SetDisplayFormat(QStringLiteral("0 pcs"));
    ds.Open();
    ASSERT_EQ(c.RecordCount(), 1);
    EXPECT_EQ(c.ReadItemDisplayText(0, 1).toStdString(), "7 pcs");
    EXPECT_EQ(c.ReadItemValue(0, 1).ToInt(), 7);
}

// A view over a dataset keeps to it: an external record source offered to it is refused, and the
// rows stay the dataset's.
TEST(DBDataProvider, AnExternalRecordSourceIsRefused)
{
    auto items = MemoryItems(2);
    DBOwner owner(items.get(), {"ID", "NAME"});
    cxtest::FakeSource fake({{Variant(7), Variant(QStringLiteral("Fake"))}});
    owner.controller->ChangeCustomDataSource(&fake);
    EXPECT_EQ(fake.ProviderCount(), 0);
    EXPECT_EQ(owner.Column(1), "*Item 0001 Item 0002");
}

// A read-only dataset's records cannot be deleted from the view: the focused row stays, and so do
// the selected ones.
TEST(DBDataProvider, AReadOnlyDataSetKeepsItsRecordsOnDelete)
{
    TMemDataSet ds;
    ds.AddField<TIntegerField>(QStringLiteral("ID"));
    ds.CreateDataSet();
    for (const int id : {1, 2, 3}) ds.AppendRecord({id});
    DBOwner owner(&ds, {"ID"});
    TcxDBDataController& c = *owner.controller;
    ds.SetReadOnly(true);
    c.ChangeFocusedRow(1);
    EXPECT_NO_THROW(c.DeleteFocusedRow());
    c.ChangeMultiSelect(true);
    c.SelectAllRows();
    EXPECT_NO_THROW(c.DeleteSelectedRows());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(c.RecordCount(), 3);
}

// Items are bound by field names in any letter case: two of them naming one field share its value.
TEST(DBDataField, NamesInAnotherLetterCaseStillShareOneValue)
{
    auto items = MemoryItems(2);
    DBOwner owner(items.get(), {"ID", "id", "Name"});
    TcxDBDataController& c = *owner.controller;
    EXPECT_EQ(c.FieldOfItem(1)->ReferenceField(), c.FieldOfItem(0));
    EXPECT_EQ(owner.Column(1), "*1 2");
    EXPECT_EQ(c.ItemField(2), items->FindField("NAME"));
}

// An item bound anew to the field another item shows takes that field's values at once, and the
// view is told that its data changed.
TEST(DBDataField, AnItemRenamedToAnotherItemsFieldShowsItsValuesAtOnce)
{
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"ID", "NAME"});
    TcxDBDataController& c = *owner.controller;
    owner.log.clear();
    c.ChangeItemFieldName(1, QStringLiteral("id"));
    EXPECT_EQ(c.FieldOfItem(1)->ReferenceField(), c.FieldOfItem(0));
    EXPECT_EQ(owner.Column(1), "*1 2 3");
    EXPECT_NE(owner.Log().find("DataChanged"), std::string::npos) << owner.Log();
}

// Items showing one field share its stored value through the first of them. Binding that first
// item (or the next one that took over) to another field, one another item shows or one no item
// shows yet, leaves the others on the field they name.
TEST(DBDataField, ItemsSharingAFieldKeepItWhenTheFirstIsBoundAnew)
{
    const ScopedFormatSettings locale(TFormatSettings::Dot());
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"NAME", "NAME", "ID", "NAME"});
    TcxDBDataController& c = *owner.controller;
    const std::string names = "*Item 0001 Item 0002 Item 0003";
    ASSERT_EQ(owner.Column(1), names);
    ASSERT_EQ(c.FieldOfItem(1)->ReferenceField(), c.FieldOfItem(0));
    struct Step {
        int item;
        const char* name;
        const char* columns[4];
    };
    const Step steps[] = {
        {0, "ID", {"*1 2 3", "*Item 0001 Item 0002 Item 0003", "*1 2 3", "*Item 0001 Item 0002 Item 0003"}},
        {1, "PRICE", {"*1 2 3", "*1.5 3 4.5", "*1 2 3", "*Item 0001 Item 0002 Item 0003"}},
        {3, "ID", {"*1 2 3", "*1.5 3 4.5", "*1 2 3", "*1 2 3"}},
        {0, "NAME", {"*Item 0001 Item 0002 Item 0003", "*1.5 3 4.5", "*1 2 3", "*1 2 3"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.item) + " to " + step.name);
        c.ChangeItemFieldName(step.item, QString::fromLatin1(step.name));
        for (int item = 0; item < 4; ++item) EXPECT_EQ(owner.Column(item), step.columns[item]) << "item " << item;
    }
    // The value written through an item goes to the field it names.
    c.ChangeFocusedRow(1);
    c.WriteItemEditValue(0, Variant(QStringLiteral("Renamed")));
    c.PostEditing();
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Renamed");
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
}

// An item naming a field the dataset lacks is no unbound item: it takes no value and puts no
// record into edit.
TEST(DBDataField, AnItemNamingAMissingFieldTakesNoValue)
{
    auto items = MemoryItems(2);
    DBOwner owner(items.get(), {"ID", "NO_SUCH"});
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(0);
    EXPECT_FALSE(c.CanStartItemEditing(1));
    c.WriteItemEditValue(1, Variant(7));
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_TRUE(c.ReadItemEditValue(1, 0).IsNull());
}

template <class Field>
TField* AddFieldOfKind(TMemDataSet& ds, const QString& name)
{
    return ds.AddField<Field>(name);
}

// Each kind of dataset field gives its item the value type that holds, compares and edits it.
TEST(DBDataField, EachFieldKindGivesItsItemItsValueType)
{
    struct Case {
        const char* name;
        TField* (*add)(TMemDataSet&, const QString&);
        TcxValueTypeClass type;
    };
    const Case cases[] = {
        {"STR", &AddFieldOfKind<TStringField>, TcxStringValueType::Instance()},
        {"WIDE", &AddFieldOfKind<TWideStringField>, TcxWideStringValueType::Instance()},
        {"SMALL", &AddFieldOfKind<TSmallintField>, TcxSmallintValueType::Instance()},
        {"INT", &AddFieldOfKind<TIntegerField>, TcxIntegerValueType::Instance()},
        {"WORD", &AddFieldOfKind<TWordField>, TcxWordValueType::Instance()},
        {"AUTO", &AddFieldOfKind<TAutoIncField>, TcxIntegerValueType::Instance()},
        {"LARGE", &AddFieldOfKind<TLargeintField>, TcxLargeIntValueType::Instance()},
        {"BOOL", &AddFieldOfKind<TBooleanField>, TcxBooleanValueType::Instance()},
        {"FLOAT", &AddFieldOfKind<TFloatField>, TcxFloatValueType::Instance()},
        {"MONEY", &AddFieldOfKind<TCurrencyField>, TcxFloatValueType::Instance()},
        {"DEC", &AddFieldOfKind<TBCDField>, TcxCurrencyValueType::Instance()},
        {"FMTDEC", &AddFieldOfKind<TFMTBCDField>, TcxFMTBcdValueType::Instance()},
        {"DAY", &AddFieldOfKind<TDateField>, TcxDateTimeValueType::Instance()},
        {"HOUR", &AddFieldOfKind<TTimeField>, TcxDateTimeValueType::Instance()},
        {"MOMENT", &AddFieldOfKind<TDateTimeField>, TcxDateTimeValueType::Instance()},
        {"STAMP", &AddFieldOfKind<TSQLTimeStampField>, TcxSQLTimeStampValueType::Instance()},
        {"NOTE", &AddFieldOfKind<TMemoField>, TcxVariantValueType::Instance()},
    };
    TMemDataSet ds;
    QStringList names;
    for (const Case& k : cases) {
        k.add(ds, QString::fromLatin1(k.name));
        names << QString::fromLatin1(k.name);
    }
    ds.CreateDataSet();
    DBOwner owner(&ds, names);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(owner.controller->ItemValueTypeClass(i), cases[i].type) << cases[i].name;
}

TEST(DBDataField, NameListsBecomeSubFieldsAndSameNamesShareOneValue)
{
    auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(3);
    DBOwner owner(items.get(), {"ID", "NAME", "ID"});
    TcxDBDataController& c = *owner.controller;
    auto* first = static_cast<TcxDBDataField*>(c.FieldOfItem(0));
    auto* third = static_cast<TcxDBDataField*>(c.FieldOfItem(2));
    EXPECT_EQ(third->ReferenceField(), first);  // stored once
    EXPECT_EQ(owner.Column(2), "*1 2 3");
    EXPECT_EQ(third->BoundTField(), items->FindField("ID"));

    const int fieldsBefore = c.Fields().FieldCount();
    c.ChangeItemFieldName(1, QStringLiteral("NAME;QTY"));
    ASSERT_EQ(first->SubFieldCount(), 0);
    auto* list = static_cast<TcxDBDataField*>(c.FieldOfItem(1));
    ASSERT_EQ(list->SubFieldCount(), 2);
    EXPECT_EQ(list->SubFieldAt(1)->BoundTField(), items->FindField("QTY"));
    EXPECT_EQ(list->SubFieldAt(0)->ParentDataField(), list);
    EXPECT_EQ(c.Fields().FieldCount(), fieldsBefore + 2);
    EXPECT_THROW(first->AddSubField(list->SubFieldAt(0)), EcxInvalidDataControllerOperation);
    c.ChangeItemFieldName(1, QStringLiteral("QTY"));
    EXPECT_EQ(list->SubFieldCount(), 0);
    EXPECT_EQ(c.Fields().FieldCount(), fieldsBefore);
    EXPECT_EQ(owner.Column(1), "*1 2 3");
    EXPECT_EQ(c.ItemFieldName(1), "QTY");

    // Keys over two fields read as an array.
    c.SetRecordKeyFieldNames(QStringLiteral("ID;NAME"));
    const Variant key = c.ReadRecordID(1);
    ASSERT_TRUE(key.IsArray());
    EXPECT_EQ(key.GetElement(key.LowBound() + 1).ToString(), "Item 0002");
    EXPECT_EQ(c.FindRecordByKey(VarArrayOf({3, QStringLiteral("Item 0003")})), 2);
    EXPECT_EQ(c.FindRecordByKey(VarArrayOf({3})), -1);  // one element for two key fields
    c.SetRecordKeyFieldNames(QStringLiteral("ID;NO_SUCH"));
    EXPECT_THROW(c.KeyTFields(), EcxInvalidDataControllerOperation);
}

// Record keys named again rebind the one key field the controller keeps for them; named away,
// that field goes.
TEST(DBDataField, RecordKeysNamedAgainRebindOneKeyField)
{
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"ID", "NAME"});
    TcxDBDataController& c = *owner.controller;
    const int fieldsBefore = c.Fields().FieldCount();
    c.SetRecordKeyFieldNames(QStringLiteral("ID"));
    const int withKey = c.Fields().FieldCount();
    EXPECT_EQ(withKey, fieldsBefore + 1);
    EXPECT_EQ(c.ReadRecordID(1).ToInt(), 2);
    c.SetRecordKeyFieldNames(QStringLiteral("NAME"));
    EXPECT_EQ(c.Fields().FieldCount(), withKey);
    EXPECT_EQ(c.ReadRecordID(1).ToString(), "Item 0002");
    c.SetRecordKeyFieldNames(QString());
    EXPECT_EQ(c.Fields().FieldCount(), fieldsBefore);
    EXPECT_EQ(owner.Column(1), "*Item 0001 Item 0002 Item 0003");
}

// The values of a key over one or more fields, joined by ';'.
std::string KeyText(const Variant& key)
{
    if (!key.IsArray()) return VarToStr(key).toStdString();
    std::string out;
    for (int i = key.LowBound(); i <= key.HighBound(); ++i) out += (out.empty() ? "" : ";") + VarToStr(key.GetElement(i)).toStdString();
    return out;
}

// A key over a list of fields named again as another list reads the fields it names now and
// those only: records are found by the new fields' values, and the master gives its details the
// new key.
TEST(DBDataField, AKeyNamedAgainAsAnotherListReadsOnlyTheFieldsItNamesNow)
{
    struct Case {
        const char* name;
        std::function<void(ItemsAndLines&, const QString&)> nameFields;
        std::function<Variant(ItemsAndLines&, int)> read;
    };
    const Case cases[] = {
        {"record keys", [](ItemsAndLines& l, const QString& names) { l.master.controller->SetRecordKeyFieldNames(names); },
         [](ItemsAndLines& l, int record) { return l.master.controller->ReadRecordID(record); }},
        {"master link", [](ItemsAndLines& l, const QString& names) { l.pattern.controller->SetMasterLinkFieldNames(names); },
         [](ItemsAndLines& l, int record) { return static_cast<TcxDBDataRelation*>(l.relation)->ReadMasterKeyValues(record); }},
    };
    struct Step {
        const char* names;
        const char* key;  // item 5's
    };
    const Step steps[] = {{"ID;NAME", "5;Item 0005"}, {"CAT;ID", "2;5"}, {"NAME;QTY", "Item 0005;5"}, {"ID", "5"}, {"QTY;CAT", "5;2"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(6);
        auto lines = backend->Lines(nullptr);
        ItemsAndLines linked(items.get(), lines.get());
        const auto detach = qScopeGuard([&] { linked.pattern.controller->AttachToMaster(nullptr, -1); });
        for (const Step& step : steps) {
            SCOPED_TRACE(step.names);
            k.nameFields(linked, QString::fromLatin1(step.names));
            EXPECT_EQ(KeyText(k.read(linked, 4)), step.key);
        }
    }
    // A record is found by the key fields named last.
    auto items = MemoryItems(6);
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("ID;NAME"));
    TcxDBDataController& c = *owner.controller;
    c.SetRecordKeyFieldNames(QStringLiteral("CAT;QTY"));
    EXPECT_EQ(c.FindRecordByKey(VarArrayOf({2, 5})), 4);
}

// A field the controller keeps for its own use (the record keys, a footer sum's field, the
// master's side of a detail link) named away tells the view that its data changed, as naming it
// does: the stored records lose that field's values.
TEST(DBDataField, AFieldOfTheControllersOwnNamedAwayTellsTheView)
{
    struct Case {
        const char* name;
        std::function<void(ItemsAndLines&, const QString&)> nameFields;
    };
    const Case cases[] = {
        {"record keys", [](ItemsAndLines& l, const QString& names) { l.master.controller->SetRecordKeyFieldNames(names); }},
        {"footer sum",
         [](ItemsAndLines& l, const QString& names) {
             auto& footer = l.master.controller->Summary().FooterSummaryItems();
             if (footer.Count() == 0) footer.AddItem()->SetKind(skSum);
             static_cast<TcxDBDataSummaryItem*>(footer.Items(0))->SetFieldName(names);
         }},
        {"master link", [](ItemsAndLines& l, const QString& names) { l.pattern.controller->SetMasterLinkFieldNames(names); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(3);
        auto lines = backend->Lines(nullptr);
        ItemsAndLines linked(items.get(), lines.get());
        const auto detach = qScopeGuard([&] { linked.pattern.controller->AttachToMaster(nullptr, -1); });
        DBOwner& master = linked.master;
        master.log.clear();
        k.nameFields(linked, QStringLiteral("QTY"));
        ASSERT_NE(master.Log().find("DataChanged"), std::string::npos) << master.Log();
        master.log.clear();
        k.nameFields(linked, QString());
        EXPECT_NE(master.Log().find("DataChanged"), std::string::npos) << master.Log();
    }
}

TEST(DBDataField, ValueTypesFollowTheBoundFields)
{
    auto items = MemoryItems(2);
    DBOwner owner(items.get(), {"ID", "NAME", "PRICE", "NO_SUCH"});
    TcxDBDataController& c = *owner.controller;
    EXPECT_EQ(c.FieldOfItem(0)->EffectiveValueTypeClass(), TcxIntegerValueType::Instance());
    EXPECT_EQ(c.FieldOfItem(1)->EffectiveValueTypeClass(), TcxStringValueType::Instance());
    EXPECT_EQ(c.FieldOfItem(2)->EffectiveValueTypeClass(), TcxFloatValueType::Instance());
    EXPECT_EQ(c.ItemField(3), nullptr);
    // A bound item keeps its field's type; an unbound one takes what it is given.
    c.ChangeItemValueTypeClass(0, TcxStringValueType::Instance());
    EXPECT_EQ(c.FieldOfItem(0)->EffectiveValueTypeClass(), TcxIntegerValueType::Instance());
    c.ChangeItemValueTypeClass(3, TcxDateTimeValueType::Instance());
    EXPECT_EQ(c.FieldOfItem(3)->EffectiveValueTypeClass(), TcxDateTimeValueType::Instance());
    // Closing a dataset with default fields releases every binding.
    items->Close();
    EXPECT_EQ(c.ItemField(0), nullptr);
    items->Open();
    EXPECT_EQ(c.ItemField(0), items->FindField("ID"));
    EXPECT_EQ(owner.Column(0), "*1 2");
}

// Datasets not yet open: items bind to the fields a source's dataset already has, and follow the
// source the program links next, so none keeps a field of the dataset it left.
TEST(DBDataField, ItemsFollowTheSourceLinkedWhileItsDataSetIsClosed)
{
    TMemDataSet first, second;
    TField* firstName = first.AddField<TStringField>(QStringLiteral("NAME"));
    TField* secondName = second.AddField<TStringField>(QStringLiteral("NAME"));
    ASSERT_FALSE(first.Active());
    DBOwner owner(&first, {"NAME"});
    TcxDBDataController& c = *owner.controller;
    EXPECT_EQ(c.ItemField(0), firstName);
    TDataSource other;
    other.SetDataSet(&second);
    c.SetLinkedDataSource(&other);
    EXPECT_EQ(c.ItemField(0), secondName);
    c.SetLinkedDataSource(&owner.source);
    EXPECT_EQ(c.ItemField(0), firstName);
}

// A closed dataset with fields of the program's own, ID, NAME and QTY, holding three rows: "<table> 1"
// to "<table> 3" with quantities base + 1 to base + 3.
struct ClosedStock {
    ClosedStock(const QString& table, int base)
    {
        id = ds->AddField<TIntegerField>(QStringLiteral("ID"));
        name = ds->AddField<TStringField>(QStringLiteral("NAME"));
        qty = ds->AddField<TIntegerField>(QStringLiteral("QTY"));
        ds->CreateDataSet();
        for (int i = 1; i <= 3; ++i) ds->AppendRecord({i, QStringLiteral("%1 %2").arg(table).arg(i), base + i});
        ds->Close();
    }
    std::unique_ptr<TMemDataSet> ds = std::make_unique<TMemDataSet>();
    TField* id = nullptr;
    TField* name = nullptr;
    TField* qty = nullptr;
};

// A view moved to a closed dataset binds its items, key, footer sum and detail link to that dataset's
// fields at once, by every road: a filter set before it opens names the new dataset's field by its
// origin, the dataset the view left may be freed meanwhile, and once open the view shows and sums
// the new dataset's rows.
TEST(DBDataField, AViewMovedToAClosedDataSetIsBoundToItsFieldsAtOnce)
{
    enum class Road { SourceDataSetChanged, SourceDataSetChangedFromOpen, SourceDataSetClearedThenSet, LinkedElsewhere };
    const struct {
        Road road;
        const char* name;
    } roads[] = {
        {Road::SourceDataSetChanged, "view's data source given the other dataset"},
        {Road::SourceDataSetChangedFromOpen, "view's data source on an open dataset given the other"},
        {Road::SourceDataSetClearedThenSet, "view's data source given no dataset, then the other"},
        {Road::LinkedElsewhere, "view linked to the other dataset's source"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        ClosedStock first(QStringLiteral("FIRST"), 0), second(QStringLiteral("SECOND"), 10);
        second.name->SetOrigin(QStringLiteral("name"));
        first.ds->Open();
        DBOwner owner(first.ds.get(), {"ID", "NAME", "QTY"}, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        auto* sum = static_cast<TcxDBDataSummaryItem*>(c.Summary().FooterSummaryItems().AddItem());
        sum->SetKind(skSum);
        sum->SetFieldName(QStringLiteral("QTY"));
        cxtest::Column relationItem;
        auto* relation = static_cast<TcxDBDataRelation*>(c.Relations().AddRelation(&relationItem));
        DBOwner lines(nullptr, LineColumns(), QStringLiteral("ID"));
        LinkLinesToItem(*lines.controller, relation, -1);
        relation->UpdateMasterDetailKeyFieldNames();
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
        filter.SetIgnoreOrigin(false);
        filter.SetAutoDataSetFilter(true);
        if (road.road != Road::SourceDataSetChangedFromOpen) first.ds->Close();

        TDataSource otherSource;
        otherSource.SetDataSet(second.ds.get());
        switch (road.road) {
        case Road::SourceDataSetChanged:
        case Road::SourceDataSetChangedFromOpen: owner.source.SetDataSet(second.ds.get()); break;
        case Road::SourceDataSetClearedThenSet:
            owner.source.SetDataSet(nullptr);
            owner.source.SetDataSet(second.ds.get());
            break;
        case Road::LinkedElsewhere: c.SetLinkedDataSource(&otherSource); break;
        }
        EXPECT_EQ(c.ItemField(1), second.name);
        EXPECT_EQ(c.KeyTFields(), std::vector<TField*>{second.id});
        EXPECT_EQ(static_cast<TcxDBDataField*>(sum->LinkedDataField())->BoundTField(), second.qty);
        ASSERT_NE(relation->MasterKeyField(), nullptr);
        EXPECT_EQ(relation->MasterKeyField()->BoundTField(), second.id);
        filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant(QStringLiteral("SECOND 2")));
        filter.SetActive(true);
        EXPECT_EQ(second.ds->Filter().toStdString(), "(name = 'SECOND 2')");

        first.ds.reset();
        EXPECT_NO_THROW(second.ds->Open());
        EXPECT_EQ(owner.Rows(1), "SECOND 2");
        c.Summary().RunCalculation();
        EXPECT_EQ(VarToStr(c.Summary().FooterValue(0)).toStdString(), "12");
    }
}

// An item that shared another item's field and is bound anew while the view has no dataset keeps
// no field of the dataset it left, one freed since among them: the filter names it by the name it
// was given, and the dataset back, it shows the field that name finds.
TEST(DBDataField, AnItemThatSharedAFieldKeepsNoneOfItWhenBoundAnewWithoutADataSet)
{
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"ID", "NAME"});
    TcxDBDataController& c = *owner.controller;
    c.ChangeItemFieldName(1, QStringLiteral("ID"));
    ASSERT_EQ(c.FieldOfItem(1)->ReferenceField(), c.FieldOfItem(0));
    items->Close();  // its default fields go
    owner.source.SetDataSet(nullptr);
    c.ChangeItemFieldName(1, QStringLiteral("QTY"));
    EXPECT_EQ(c.ItemField(1), nullptr);
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
    filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant(2));
    EXPECT_EQ(filter.FilterExpression().toStdString(), "(QTY = 2)");
    filter.ClearConditions();
    items->Open();
    owner.source.SetDataSet(items.get());
    EXPECT_EQ(c.ItemField(1), items->FindField("QTY"));
    EXPECT_EQ(owner.Rows(1), "1 2 3");
}

TEST(DBDataFilter, BeforeChangeHandlerTakesOverAndNullTestsFollowTheDataSet)
{
    auto items = MemoryItems(6);
    DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
    TcxDBDataController& c = *owner.controller;
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
    EXPECT_TRUE(filter.IgnoreOrigin());
    std::vector<QString> texts;
    filter.OnBeforeChange = [&](TcxDBDataFilterCriteria*, TDataSet* ds, const QString& text) {
        EXPECT_EQ(ds, items.get());
        texts.push_back(text);
    };
    filter.NewCondition(nullptr, owner.columns[2].get(), foLess, Variant(3));
    filter.SetActive(true);
    EXPECT_FALSE(filter.IsFiltering());
    EXPECT_EQ(c.RowCount(), 6);  // the handler filters, not the controller
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "(QTY < 3)");
    filter.OnBeforeChange = nullptr;
    filter.MarkChanged();
    EXPECT_TRUE(filter.IsFiltering());
    EXPECT_EQ(c.RowCount(), 2);

    // Pushing: nothing is set again when nothing differs.
    filter.SetAutoDataSetFilter(true);
    EXPECT_EQ(items->Filter(), "(QTY < 3)");
    int changes = 0;
    TDataSource watcher;
    class CountingLink : public TDataLink {
    public:
        int* count;
        void DataSetChanged() override { ++*count; }
    } link;
    link.count = &changes;
    watcher.SetDataSet(items.get());
    link.SetDataSource(&watcher);
    filter.MarkChanged();
    EXPECT_EQ(changes, 0);
    filter.SetActive(false);
    EXPECT_FALSE(items->Filtered());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(c.RowCount(), 6);

    // A null test on a query dataset is written in its SQL form.
    ScratchDatabase file({QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOTE VARCHAR(10))"),
                          QStringLiteral("INSERT INTO T VALUES (1, 'a'), (2, NULL), (3, NULL)")});
    TQuery q;
    q.SetDatabase(&file.db);
    q.SetSQL(QStringLiteral("SELECT ID, NOTE FROM T ORDER BY ID"));
    q.Open();
    DBOwner query(&q, {"ID", "NOTE"});
    auto& qf = static_cast<TcxDBDataFilterCriteria&>(query.controller->Filter());
    qf.SetAutoDataSetFilter(true);
    qf.NewCondition(nullptr, query.columns[1].get(), foEqual, Variant::Null());
    qf.SetActive(true);
    EXPECT_EQ(q.Filter(), "(NOTE IS NULL)");
    EXPECT_EQ(query.Column(0), "*2 3");
    // So is one written while the query is closed: its text is the query's, open or not.
    q.Close();
    qf.ClearConditions();
    qf.NewCondition(nullptr, query.columns[1].get(), foNotEqual, Variant::Null());
    EXPECT_EQ(qf.FilterExpression(), "(NOTE IS NOT NULL)");
    q.Open();
    EXPECT_EQ(q.Filter(), "(NOTE IS NOT NULL)");
    EXPECT_EQ(query.Column(0), "*1");
}

// A blank test, or its opposite, pushed to the dataset selects the rows the view selects by itself,
// whichever form of the test the dataset is given.
TEST(DBDataFilter, ABlankTestPushedToTheDataSetSelectsWhatTheViewSelects)
{
    for (const Kind kind : {Kind::Memory, Kind::SQLite, Kind::SQLiteQuery}) {
        SCOPED_TRACE(dbtest::KindName(kind));
        const auto backend = dbtest::MakeBackend(kind);
        auto items = backend->Items(4);
        for (const int id : {2, 3}) {
            ASSERT_TRUE(items->Locate(QStringLiteral("ID"), Variant(id)));
            items->Edit();
            items->FieldByName("QTY").Clear();
            items->Post();
        }
        items->First();
        DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
        for (const auto& [op, rows] : {std::pair{foEqual, "2 3"}, std::pair{foNotEqual, "1 4"}}) {
            SCOPED_TRACE(rows);
            filter.ClearConditions();
            filter.NewCondition(nullptr, owner.columns[2].get(), op, Variant::Null());
            filter.SetActive(true);
            ASSERT_EQ(owner.Rows(0), rows);
            filter.SetAutoDataSetFilter(true);
            EXPECT_TRUE(items->Filtered());
            EXPECT_EQ(items->RecordCount(), 2) << items->Filter().toStdString();
            EXPECT_EQ(owner.Rows(0), rows) << items->Filter().toStdString();
            filter.SetActive(false);
            filter.SetAutoDataSetFilter(false);
        }
    }
}

// The filter-text options come back from the criteria stream and shape the text pushed to the dataset.
TEST(DBDataFilter, StoredTextOptionsComeBackAndShapeThePushedText)
{
    const auto addConditions = [](DBOwner& owner) {
        auto& f = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
        f.NewCondition(nullptr, owner.columns[2].get(), foBetween, VarArrayOf({2, 4}));
        f.NewCondition(nullptr, owner.columns[0].get(), foInList, VarArrayOf({1, 5}));
        f.NewCondition(nullptr, owner.columns[1].get(), foNotLike, Variant(QStringLiteral("Z%")));
        f.SetActive(true);
    };
    auto items = MemoryItems(6);
    DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    filter.SetAutoDataSetFilter(true);
    filter.SetIgnoreOrigin(false);
    filter.SetSupportsLike(false);
    filter.SetDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
    filter.SetExpandBetween(true);
    filter.SetExpandIn(true);
    filter.SetExpandLike(true);
    TMemoryStream stream;
    filter.SaveToWrapper(stream);
    for (const char* name : {"AutoDataSetFilter", "DateTimeFormat", "IgnoreOrigin", "SupportedLike", "TranslateBetween",
                             "TranslateIn", "TranslateLike"})
        EXPECT_TRUE(stream.Data().contains(QByteArray("Filter.") + name)) << name;

    auto otherItems = MemoryItems(6);
    DBOwner other(otherItems.get(), {"ID", "NAME", "QTY"});
    auto& loaded = static_cast<TcxDBDataFilterCriteria&>(other.controller->Filter());
    stream.SetPosition(0);
    loaded.LoadFromWrapper(stream);
    EXPECT_TRUE(loaded.AutoDataSetFilter());
    EXPECT_FALSE(loaded.IgnoreOrigin());
    EXPECT_FALSE(loaded.SupportsLike());
    EXPECT_EQ(loaded.DateTimeFormat(), "yyyy-MM-dd");
    addConditions(other);
    const QString expanded = "((QTY >= 2) AND (QTY <= 4)) AND ((ID = 1) OR (ID = 5)) AND ( NOT (NAME LIKE 'Z%'))";
    EXPECT_EQ(otherItems->Filter(), expanded);
    EXPECT_TRUE(otherItems->Filtered());

    // Defaults are not written (the reset keeps the date format), and the options off give the
    // operators' own words.
    filter.ResetToDefaults();
    filter.SetDateTimeFormat(QString());
    TMemoryStream defaults;
    filter.SaveToWrapper(defaults);
    for (const char* name : {"AutoDataSetFilter", "DateTimeFormat", "IgnoreOrigin", "SupportedLike", "Translate"})
        EXPECT_FALSE(defaults.Data().contains(name)) << name;
    filter.SetAutoDataSetFilter(true);
    addConditions(owner);
    EXPECT_EQ(items->Filter(), "(QTY BETWEEN 2 AND 4) AND (ID IN (1, 5)) AND (NAME NOT LIKE 'Z%')");
}

// A stored filter brings its conditions and its switch back with the DB options: the view that
// reads it filters its dataset at once.
TEST(DBDataFilter, AStoredFilterComesBackWithItsConditionsAndFiltersTheDataSet)
{
    auto items = MemoryItems(6);
    DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    filter.SetAutoDataSetFilter(true);
    filter.NewCondition(nullptr, owner.columns[0].get(), foGreater, Variant(4));
    filter.SetActive(true);
    ASSERT_EQ(items->Filter(), "(ID > 4)");
    TMemoryStream stream;
    filter.SaveToWrapper(stream);

    auto otherItems = MemoryItems(6);
    DBOwner other(otherItems.get(), {"ID", "NAME", "QTY"});
    auto& loaded = static_cast<TcxDBDataFilterCriteria&>(other.controller->Filter());
    stream.SetPosition(0);
    loaded.LoadFromWrapper(stream);
    EXPECT_TRUE(loaded.Active());
    EXPECT_EQ(otherItems->Filter(), "(ID > 4)");
    EXPECT_TRUE(otherItems->Filtered());
    EXPECT_EQ(other.Column(0), "*5 6");
}

// Turning the origin option over while a filter is pushed re-sends it at once in the new names.
TEST(DBDataFilter, TheOriginOptionReSendsAnActiveFilter)
{
    auto items = MemoryItems(6);
    items->FieldByName(QStringLiteral("QTY")).SetOrigin(QStringLiteral("qty"));
    DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    filter.SetAutoDataSetFilter(true);
    filter.NewCondition(nullptr, owner.columns[2].get(), foEqual, Variant(2));
    filter.SetActive(true);
    EXPECT_EQ(items->Filter(), "(QTY = 2)");
    filter.SetIgnoreOrigin(false);
    EXPECT_EQ(items->Filter(), "(qty = 2)");
    filter.SetIgnoreOrigin(true);
    EXPECT_EQ(items->Filter(), "(QTY = 2)");
    // Either option set again as it stands is no change of the filter: its handler hears nothing.
    int changes = 0;
    filter.OnChanged = [&](TcxFilterCriteria*) { ++changes; };
    filter.SetIgnoreOrigin(true);
    filter.SetAutoDataSetFilter(true);
    EXPECT_EQ(changes, 0);
    filter.SetIgnoreOrigin(false);
    EXPECT_EQ(changes, 1);
    filter.SetIgnoreOrigin(true);
    filter.OnChanged = nullptr;
    EXPECT_EQ(items->Filter(), "(QTY = 2)");
    // Its conditions taken away, the filter leaves the dataset unfiltered though still switched on.
    filter.ClearConditions();
    EXPECT_TRUE(filter.Active());
    EXPECT_EQ(items->Filter(), "");
    EXPECT_FALSE(items->Filtered());
}

// Under smart refresh the controller filters its records itself: the dataset keeps every record,
// which the in-place reload of a posted record needs.
// Grid mode holds only a window of the records and refreshes no record in place: the filter goes
// to the dataset there, smart refresh or not.
TEST(DBDataFilter, SmartRefreshKeepsTheFilterOutOfTheDataSet)
{
    for (const bool gridMode : {false, true}) {
        SCOPED_TRACE(gridMode ? "grid mode" : "all records");
        auto items = MemoryItems(6);
        DBOwner owner(items.get(), {"ID", "NAME", "QTY"}, QStringLiteral("ID"), gridMode);
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetSmartRefresh(true);
        EXPECT_EQ(c.UsesSmartRefresh(), !gridMode);
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
        filter.SetAutoDataSetFilter(true);
        filter.NewCondition(nullptr, owner.columns[2].get(), foLess, Variant(3));
        filter.SetActive(true);
        EXPECT_EQ(filter.IsFiltering(), !gridMode);
        EXPECT_EQ(items->Filtered(), gridMode);
        EXPECT_EQ(items->Filter(), gridMode ? "(QTY < 3)" : "");
        EXPECT_EQ(owner.Column(0), "*1 2");
    }
}

// The filter text for the dataset names a field by its origin, unless the criteria ignore origins.
TEST(DBDataFilter, TheFilterTextNamesTheFieldByItsOriginUnlessIgnored)
{
    for (const bool ignore : {true, false}) {
        SCOPED_TRACE(ignore);
        auto items = MemoryItems(6);
        items->FindField("QTY")->SetOrigin(QStringLiteral("ITEMS.QTY"));
        DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
        filter.SetIgnoreOrigin(ignore);
        filter.NewCondition(nullptr, owner.columns[2].get(), foLess, Variant(3));
        EXPECT_EQ(filter.FilterExpression(), ignore ? "(QTY < 3)" : "(ITEMS.QTY < 3)");
    }
}

// An item naming a field the dataset lacks is still named in the filter text by that name.
TEST(DBDataFilter, AnItemWithoutItsFieldIsNamedByTheNameItWasGiven)
{
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"ID", "NO_SUCH"});
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant(2));
    EXPECT_EQ(filter.FilterExpression(), "(NO_SUCH = 2)");
}

// A field name that is no plain word is bracketed in the filter text; a plain one is not.
TEST(DBDataFilter, AFieldNameThatIsNoPlainWordIsBracketed)
{
    TMemDataSet items;
    items.AddField<TIntegerField>(QStringLiteral("ID"));
    items.AddField<TIntegerField>(QStringLiteral("UNIT PRICE"));
    items.CreateDataSet();
    items.AppendRecord({1, 5});
    DBOwner owner(&items, {"ID", "UNIT PRICE"});
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant(5));
    filter.NewCondition(nullptr, owner.columns[0].get(), foEqual, Variant(1));
    EXPECT_EQ(filter.FilterExpression(), "([UNIT PRICE] = 5) AND (ID = 1)");
}

// An item named after one of the dataset's aggregates is bound to it and shows its value.
TEST(DBDataField, AnItemNamedAfterAnAggregateShowsItsValue)
{
    TMemDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("V"), ftInteger);
    auto* total = new TAggregateField(&ds);
    total->SetFieldName(QStringLiteral("TOTAL"));
    total->SetExpression(QStringLiteral("SUM(V)"));
    total->SetDataSet(&ds);
    ds.CreateDataSet();
    for (const int v : {2, 3, 4}) ds.AppendRecord({v});
    DBOwner owner(&ds, {"V", "TOTAL"});
    EXPECT_EQ(owner.controller->ItemField(1), total);
    EXPECT_EQ(owner.Focused(1), "9");
}

// A lookup item is filtered by the key fields its value stands for, named the way the dataset's
// filter reads a list of fields.
TEST(DBDataFilter, ALookupItemIsFilteredByItsKeyFields)
{
    TMemDataSet list;
    list.FieldDefs().Add(QStringLiteral("SITE"), ftInteger);
    list.FieldDefs().Add(QStringLiteral("PUMP"), ftInteger);
    list.FieldDefs().Add(QStringLiteral("TITLE"), ftString, 20);
    list.CreateDataSet();
    list.AppendRecord({1, 2, QStringLiteral("North 2")});
    TMemDataSet sales;
    sales.AddField<TIntegerField>(QStringLiteral("SITE"));
    sales.AddField<TIntegerField>(QStringLiteral("PUMP"));
    auto* pump = sales.AddField<TStringField>(QStringLiteral("PUMP_TITLE"));
    pump->SetLookup(true);
    pump->SetKeyFields(QStringLiteral("SITE;PUMP"));
    pump->SetLookupDataSet(&list);
    pump->SetLookupKeyFields(QStringLiteral("SITE;PUMP"));
    pump->SetLookupResultField(QStringLiteral("TITLE"));
    sales.CreateDataSet();
    sales.AppendRecord({1, 2});
    DBOwner owner(&sales, {"PUMP_TITLE"});
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    filter.NewCondition(nullptr, owner.columns[0].get(), foEqual, VarArrayOf({1, 2}));
    EXPECT_EQ(filter.FilterExpression().toStdString(), "((SITE = 1) AND (PUMP = 2))");
}

// A filter keeps the focused record focused; when it filtered that record out, the first row is.
TEST(DBDataFilter, TheFocusStaysOnItsRecordOrGoesToTheFirstRow)
{
    struct Case {
        int focusedRow;
        const char* rows;
    };
    for (const Case& k : {Case{2, "1 2 *3 4"}, Case{5, "*1 2 3 4"}}) {
        SCOPED_TRACE(k.focusedRow);
        auto items = MemoryItems(6);
        DBOwner owner(items.get(), {"ID", "NAME", "QTY"});
        TcxDBDataController& c = *owner.controller;
        c.ChangeFocusedRow(k.focusedRow);
        TcxDataFilterCriteria& filter = c.Filter();
        filter.NewCondition(nullptr, owner.columns[2].get(), foLess, Variant(5));
        filter.SetActive(true);
        EXPECT_EQ(owner.Column(0), k.rows);
    }
}

// Whether a view shows an item's stored text: a currency field's text is left to the view's own
// currency format, a field with a display format or an edit mask keeps its text.
TEST(DBDataField, StoredTextIsShownExceptForAPlainCurrencyField)
{
    struct Case {
        const char* name;
        std::function<void(TField&)> set;
        bool stored;  // the record keeps the field's text
        bool shown;
    };
    const Case cases[] = {
        {"plain number", [](TField&) {}, false, false},
        {"currency", [](TField& f) { static_cast<TFloatField&>(f).SetCurrency(true); }, true, false},
        {"currency with a display format",
         [](TField& f) {
             static_cast<TFloatField&>(f).SetCurrency(true);
             static_cast<TFloatField&>(f).SetDisplayFormat(QStringLiteral("0.00"));
         },
         true, true},
        {"display format", [](TField& f) { static_cast<TFloatField&>(f).SetDisplayFormat(QStringLiteral("0.0")); }, true, true},
        {"edit format only", [](TField& f) { static_cast<TFloatField&>(f).SetEditFormat(QStringLiteral("0.000")); }, true, true},
        {"currency with its own text",
         [](TField& f) {
             static_cast<TFloatField&>(f).SetCurrency(true);
             f.OnGetText = [](TField* field, QString& text, bool) { text = field->AsString() + QStringLiteral(" net"); };
         },
         true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto items = MemoryItems(2);
        k.set(*items->FindField("PRICE"));
        DBOwner owner(items.get(), {"ID", "PRICE"});
        EXPECT_EQ(owner.controller->IsItemTextStored(1), k.stored);
        EXPECT_EQ(owner.controller->UsesStoredDisplayText(1), k.shown);
    }
}

// A detail's key to its master is its own link fields, and only once the master's side is named.
TEST(DBDataRelation, TheMasterDetailKeyNeedsBothSidesNamed)
{
    struct Case {
        const char* detail;
        const char* master;
        const char* key;
        std::size_t fields;
    };
    // The fifth case renames the detail side alone: the key fields found before are dropped. The
    // last names both sides alike.
    const Case cases[] = {{"QTY", "ID", "QTY", 1},
                          {"QTY", "", "", 0},
                          {"", "ID", "", 0},
                          {"QTY;CAT", "ID;CODE", "QTY;CAT", 2},
                          {"CAT", "ID;CODE", "CAT", 1},
                          {"ID", "ID", "ID", 1}};
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"ID"});
    TcxDBDataController& c = *owner.controller;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.detail) + " / " + k.master);
        c.SetDetailLinkFieldNames(QString::fromLatin1(k.detail));
        c.SetMasterLinkFieldNames(QString::fromLatin1(k.master));
        EXPECT_EQ(c.MasterDetailKeyFieldNames(), k.key);
        EXPECT_EQ(c.MasterDetailKeyTFields().size(), k.fields);
        EXPECT_EQ(c.DetailLinkFieldNames(), k.detail);
        EXPECT_EQ(c.MasterLinkFieldNames(), k.master);
    }
}

TEST(DBDataSummary, ItemNamesItsFieldAndShowsCurrency)
{
    auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(4);
    static_cast<TFloatField*>(items->FindField("PRICE"))->SetCurrency(true);
    DBOwner owner(items.get(), {"ID", "PRICE"});
    TcxDBDataController& c = *owner.controller;
    auto* item = static_cast<TcxDBDataSummaryItem*>(c.Summary().FooterSummaryItems().AddItem());
    item->SetKind(skSum);
    item->SetFieldName(QStringLiteral("PRICE"));
    ASSERT_NE(item->LinkedDataField(), nullptr);
    EXPECT_EQ(static_cast<TcxDBDataField*>(item->LinkedDataField())->BoundTField(), items->FindField("PRICE"));
    EXPECT_TRUE(item->IsCurrencyKind(varDouble));
    c.Summary().RunCalculation();
    EXPECT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), 15.0);
    item->SetFieldName(QStringLiteral("QTY"));
    EXPECT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), 10.0);  // summed again at once
    EXPECT_FALSE(item->IsCurrencyKind(varDouble));
    // A name the dataset lacks binds no field: the value's own kind decides.
    item->SetFieldName(QStringLiteral("NO_SUCH"));
    EXPECT_TRUE(item->IsCurrencyKind(varCurrency));
    EXPECT_FALSE(item->IsCurrencyKind(varDouble));
    item->SetFieldName(QString());
    EXPECT_EQ(item->LinkedDataField(), nullptr);
    EXPECT_FALSE(item->IsCurrencyKind(varDouble));
}

// A summary item moved to another field of the same type (no value type change to notice) sums
// that field at once.
TEST(DBDataSummary, AnItemMovedToAFieldOfTheSameTypeSumsItAtOnce)
{
    auto items = MemoryItems(4);
    DBOwner owner(items.get(), {"ID", "QTY", "CAT"});
    TcxDBDataController& c = *owner.controller;
    auto* item = static_cast<TcxDBDataSummaryItem*>(c.Summary().FooterSummaryItems().AddItem());
    item->SetKind(skSum);
    item->SetFieldName(QStringLiteral("QTY"));
    c.Summary().RunCalculation();
    ASSERT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), 10.0);  // 1 + 2 + 3 + 4
    int sums = 0;
    c.Summary().OnAfterSummary = [&](TcxDataSummary*) { ++sums; };
    item->SetFieldName(QStringLiteral("CAT"));
    EXPECT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), 4.0);  // 1 + 2 + 0 + 1
    ASSERT_EQ(sums, 1);
    // Naming the field it already sums is no change: nothing is calculated again.
    item->SetFieldName(QStringLiteral("CAT"));
    EXPECT_EQ(sums, 1);
    EXPECT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), 4.0);
    // The owner going sums once more; the count goes first.
    c.Summary().OnAfterSummary = nullptr;
}

// A summary item moved between two float fields, one of them currency, follows the currency of
// the field it names now: the value type alone is no change.
TEST(DBDataSummary, AnItemMovedToACurrencyFieldOfTheSameTypeShowsCurrency)
{
    TMemDataSet prices;
    prices.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    prices.FieldDefs().Add(QStringLiteral("NET"), ftFloat);
    prices.FieldDefs().Add(QStringLiteral("GROSS"), ftCurrency);
    prices.CreateDataSet();
    // Both fields show formatted text: only the currency tells them apart.
    static_cast<TFloatField*>(prices.FindField("NET"))->SetDisplayFormat(QStringLiteral("0.00"));
    prices.AppendRecord({1, 1.5, 2.5});
    prices.AppendRecord({2, 3.0, 4.0});
    DBOwner owner(&prices, {"ID"});
    TcxDBDataController& c = *owner.controller;
    auto* item = static_cast<TcxDBDataSummaryItem*>(c.Summary().FooterSummaryItems().AddItem());
    item->SetKind(skSum);
    for (const auto& [name, currency, sum] : {std::tuple{"NET", false, 4.5}, std::tuple{"GROSS", true, 6.5}, std::tuple{"NET", false, 4.5}}) {
        SCOPED_TRACE(name);
        item->SetFieldName(QString::fromLatin1(name));
        EXPECT_EQ(item->IsCurrencyKind(varDouble), currency);
        c.Summary().RunCalculation();
        EXPECT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), sum);
    }
}

// A footer sum taken away, by its collection or freed on its own, leaves no field of its own
// behind in the controller; the other sums keep theirs.
TEST(DBDataSummary, AnItemTakenAwayReleasesItsField)
{
    for (const bool byCollection : {true, false}) {
        SCOPED_TRACE(byCollection ? "deleted by its collection" : "freed");
        auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(4);
        DBOwner owner(items.get(), {"ID", "PRICE"}, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        const int fieldsBefore = c.Fields().FieldCount();
        auto& footer = c.Summary().FooterSummaryItems();
        auto* kept = static_cast<TcxDBDataSummaryItem*>(footer.AddItem());
        kept->SetKind(skSum);
        kept->SetFieldName(QStringLiteral("QTY"));
        auto* gone = static_cast<TcxDBDataSummaryItem*>(footer.AddItem());
        gone->SetKind(skSum);
        gone->SetFieldName(QStringLiteral("PRICE"));
        ASSERT_EQ(c.Fields().FieldCount(), fieldsBefore + 2);
        if (byCollection)
            footer.Delete(1);
        else
            delete gone;
        EXPECT_EQ(c.Fields().FieldCount(), fieldsBefore + 1);
        EXPECT_EQ(c.ItemCount(), 2);
        c.Summary().RunCalculation();
        EXPECT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), 10.0);
    }
}

// A footer sum moved from one controller's footer to another's sums its field there.
TEST(DBDataSummary, AnItemMovedToAnotherFooterSumsItsFieldThere)
{
    auto items = MemoryItems(4);
    DBOwner from(items.get(), {"ID"}), to(items.get(), {"ID"});
    const int fieldsBefore = from.controller->Fields().FieldCount();
    auto* item = static_cast<TcxDBDataSummaryItem*>(from.controller->Summary().FooterSummaryItems().AddItem());
    item->SetKind(skSum);
    item->SetFieldName(QStringLiteral("QTY"));
    item->SetCollection(&to.controller->Summary().FooterSummaryItems());
    EXPECT_EQ(from.controller->Fields().FieldCount(), fieldsBefore);
    EXPECT_EQ(to.controller->Fields().FieldCount(), fieldsBefore + 1);
    to.controller->Summary().RunCalculation();
    EXPECT_DOUBLE_EQ(to.controller->Summary().FooterValue(0).ToDouble(), 10.0);
}

// A summary item copied from another sums the same field.
TEST(DBDataSummary, AnItemTakesTheFieldOfTheItemItIsAssignedFrom)
{
    auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(4);
    DBOwner owner(items.get(), {"ID", "PRICE"});
    TcxDBDataController& c = *owner.controller;
    auto* item = static_cast<TcxDBDataSummaryItem*>(c.Summary().FooterSummaryItems().AddItem());
    item->SetKind(skSum);
    item->SetFieldName(QStringLiteral("PRICE"));
    auto* copy = static_cast<TcxDBDataSummaryItem*>(c.Summary().FooterSummaryItems().AddItem());
    copy->Assign(item);
    EXPECT_EQ(copy->FieldName().toStdString(), "PRICE");
    c.Summary().RunCalculation();
    EXPECT_DOUBLE_EQ(c.Summary().FooterValue(1).ToDouble(), 15.0);
}

// Criteria copied from others take their dataset settings too.
TEST(DBDataFilter, AssignTakesTheDataSetSettings)
{
    auto items = MemoryItems(3);
    DBOwner from(items.get(), {"ID"}), to(items.get(), {"ID"});
    auto& a = static_cast<TcxDBDataFilterCriteria&>(from.controller->Filter());
    auto& b = static_cast<TcxDBDataFilterCriteria&>(to.controller->Filter());
    a.SetAutoDataSetFilter(!b.AutoDataSetFilter());
    a.SetIgnoreOrigin(!b.IgnoreOrigin());
    int beforeChanges = 0;
    a.OnBeforeChange = [&](TcxDBDataFilterCriteria*, TDataSet*, const QString&) { ++beforeChanges; };
    a.OnFormatFilterTextValue = [](TcxDBDataFilterCriteria*, const Variant& value, QString& text) { text = QString::number(value.ToInt() + 1); };
    // The whole copy is one change of the filter taking it (whose handler it copies too).
    std::vector<TcxFilterCriteria*> changed;
    a.OnChanged = [&](TcxFilterCriteria* sender) { changed.push_back(sender); };
    b.Assign(&a);
    b.OnChanged = a.OnChanged = nullptr;
    EXPECT_EQ(changed, std::vector<TcxFilterCriteria*>{&b});
    EXPECT_EQ(b.AutoDataSetFilter(), a.AutoDataSetFilter());
    EXPECT_EQ(b.IgnoreOrigin(), a.IgnoreOrigin());
    b.NewCondition(nullptr, to.columns[0].get(), foEqual, Variant(2));
    EXPECT_EQ(b.FilterExpression(), "(ID = 3)");  // the value as the copied handler writes it
    beforeChanges = 0;
    b.SetActive(true);
    EXPECT_GE(beforeChanges, 1);
}

// Conditions copied from a filter of no dataset leave the dataset settings as they were.
TEST(DBDataFilter, AssignFromAFilterOfNoDataSetKeepsTheDataSetSettings)
{
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"ID"});
    auto& b = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
    b.SetAutoDataSetFilter(true);
    b.SetIgnoreOrigin(false);
    int beforeChanges = 0;
    b.OnBeforeChange = [&](TcxDBDataFilterCriteria*, TDataSet*, const QString&) { ++beforeChanges; };
    b.OnFormatFilterTextValue = [](TcxDBDataFilterCriteria*, const Variant& value, QString& text) { text = QString::number(value.ToInt() + 1); };
    TcxFilterCriteria plain;
    b.Assign(&plain);
    EXPECT_TRUE(b.AutoDataSetFilter());
    EXPECT_FALSE(b.IgnoreOrigin());
    // Its own handlers stay too.
    b.NewCondition(nullptr, owner.columns[0].get(), foEqual, Variant(2));
    EXPECT_EQ(b.FilterExpression(), "(ID = 3)");
    b.SetActive(true);
    EXPECT_GE(beforeChanges, 1);
}

// Data-mode settings copied from others take every setting.
TEST(DBDataModeSettings, AssignTakesEverySetting)
{
    auto items = MemoryItems(3);
    DBOwner from(items.get(), {"ID"}), to(items.get(), {"ID"});
    TcxDBDataModeController& a = from.controller->DataModeSettings();
    TcxDBDataModeController& b = to.controller->DataModeSettings();
    a.SetDetailInSQLMode(!b.DetailInSQLMode());
    a.SetSyncDetailWithMaster(!b.SyncDetailWithMaster());
    a.SetGridMode(!b.GridMode());
    a.SetGridModeBufferCount(b.GridModeBufferCount() + 7);
    a.SetSmartRefresh(!b.SmartRefresh());
    a.SetSyncInsertedRecord(!b.SyncInsertedRecord());
    a.SetSyncMode(!b.SyncMode());
    // The detail handlers come along: the copy positions and asks through them.
    std::vector<int> firstFor, askedFor;
    a.OnDetailFirst = [&](TcxDBDataModeController*, TDataSet*, const QString&, const Variant& values, bool& reopened) {
        firstFor.push_back(values.ToInt());
        reopened = true;
    };
    a.OnDetailIsCurrentQuery = [&](TcxDBDataModeController*, TDataSet*, const QString&, const Variant& values) {
        askedFor.push_back(values.ToInt());
        return true;
    };
    b.Assign(&a);
    bool reopened = false;
    b.PositionDetail(QStringLiteral("ID"), Variant(2), reopened);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(b.IsCurrentDetailQuery(QStringLiteral("ID"), Variant(3)));
    EXPECT_EQ(firstFor, std::vector<int>{2});
    EXPECT_EQ(askedFor, std::vector<int>{3});
    EXPECT_EQ(b.DetailInSQLMode(), a.DetailInSQLMode());
    EXPECT_EQ(b.SyncDetailWithMaster(), a.SyncDetailWithMaster());
    EXPECT_EQ(b.GridMode(), a.GridMode());
    EXPECT_EQ(b.GridModeBufferCount(), a.GridModeBufferCount());
    EXPECT_EQ(b.SmartRefresh(), a.SmartRefresh());
    EXPECT_EQ(b.SyncInsertedRecord(), a.SyncInsertedRecord());
    EXPECT_EQ(b.SyncMode(), a.SyncMode());

    // Settings of another kind, or none, are refused and change nothing.
    for (const TPersistent* other : {static_cast<const TPersistent*>(&from.controller->Filter()), static_cast<const TPersistent*>(nullptr)}) {
        EXPECT_THROW(b.Assign(other), EConvertError);
        EXPECT_EQ(b.GridMode(), a.GridMode());
        EXPECT_EQ(b.GridModeBufferCount(), a.GridModeBufferCount());
        EXPECT_EQ(b.SmartRefresh(), a.SmartRefresh());
    }
}

// Two items (the second sharing the first's value) and a footer sum name a query's column V. The
// query reopened with V of another type, and then without V: each time both items are told, their
// value type follows V, and the sort and the sum read V by its new type.
TEST(DBDataField, ItemsFollowTheirFieldsTypeWhenTheQueryIsReopened)
{
    SqlLinesQuery db(12, QStringLiteral("SELECT ID, QTY AS V FROM ITEMS ORDER BY ID"));
    ASSERT_NE(db.query, nullptr);
    TQuery* query = db.query;
    DBOwner owner(query, {"ID", "V", "V"}, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    auto* sum = static_cast<TcxDBDataSummaryItem*>(c.Summary().FooterSummaryItems().AddItem());
    sum->SetKind(skSum);
    sum->SetFieldName(QStringLiteral("V"));
    c.ChangeItemSortOrder(1, soDescending);
    const auto firstIds = [&owner] { return owner.Rows(0).substr(0, 6); };
    ASSERT_EQ(c.ItemValueTypeClass(1), TcxIntegerValueType::Instance());
    ASSERT_EQ(firstIds(), "9 8 7 ") << "QTY is ID modulo 10";
    c.Summary().RunCalculation();
    EXPECT_EQ(c.Summary().FooterValue(0).ToInt(), 48);

    struct Case {
        const char* sql;
        TcxValueTypeClass type;
        const char* firstIds;
        double sum;
    };
    const Case cases[] = {
        {"SELECT ID, PRICE AS V FROM ITEMS ORDER BY ID", TcxFloatValueType::Instance(), "12 11 ", 117.0},
        {"SELECT ID, NAME AS V FROM ITEMS ORDER BY ID", TcxStringValueType::Instance(), "12 11 ", 0.0},
        {"SELECT ID FROM ITEMS ORDER BY ID", TcxStringValueType::Instance(), "", 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        auto& told = owner.controller->valueTypeChanges;
        told.clear();
        Reopen(*query, QString::fromLatin1(k.sql));
        EXPECT_NE(std::find(told.begin(), told.end(), 1), told.end()) << "the item bound to V is told";
        EXPECT_NE(std::find(told.begin(), told.end(), 2), told.end()) << "the item sharing its value is told";
        EXPECT_EQ(c.ItemField(1), query->FindField(QStringLiteral("V")));
        if (!c.ItemField(1)) continue;
        EXPECT_EQ(c.ItemValueTypeClass(1), k.type);
        EXPECT_EQ(c.ItemValueTypeClass(2), k.type);
        EXPECT_EQ(firstIds().substr(0, std::strlen(k.firstIds)), k.firstIds);
        if (k.sum == 0.0) continue;
        c.Summary().RunCalculation();
        EXPECT_DOUBLE_EQ(c.Summary().FooterValue(0).ToDouble(), k.sum);
    }
}

// An owner makes an item's editor from its field (caption, length limit) whenever it is told the
// item's value type changed. An item bound to another field of the same type must tell it too: a
// field name switched to another string field, the data source given another dataset, or the
// dataset reopened with its fields made anew. Otherwise the editor keeps the old field's caption
// and length limit (or refers to a field already freed).
TEST(DBDataField, AnItemBoundToAnotherFieldOfTheSameTypeHasItsEditorMadeAgain)
{
    struct Case {
        const char* road;
        std::function<void(TMemDataSet& ds, TMemDataSet& other, DBOwner& owner)> change;
        const char* editor;
    };
    const Case cases[] = {
        {"field name switched", [](TMemDataSet&, TMemDataSet&, DBOwner& o) { o.controller->ChangeItemFieldName(1, QStringLiteral("CODE")); },
         "Code/4"},
        {"another dataset", [](TMemDataSet&, TMemDataSet& other, DBOwner& o) { o.source.SetDataSet(&other); }, "Short name/8"},
        {"dataset reopened", [](TMemDataSet& ds, TMemDataSet&, DBOwner&) { ds.Close(); ds.Open(); }, "NAME/20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.road);
        TMemDataSet ds;
        ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        ds.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
        ds.FieldDefs().Add(QStringLiteral("CODE"), ftString, 4);
        ds.CreateDataSet();
        ds.AppendRecord({1, QStringLiteral("Diesel"), QStringLiteral("D")});
        ds.FieldByName("NAME").SetDisplayLabel(QStringLiteral("Name"));
        ds.FieldByName("CODE").SetDisplayLabel(QStringLiteral("Code"));
        TMemDataSet other;
        other.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        other.FieldDefs().Add(QStringLiteral("NAME"), ftString, 8);
        other.CreateDataSet();
        other.AppendRecord({2, QStringLiteral("Petrol")});
        other.FieldByName("NAME").SetDisplayLabel(QStringLiteral("Short name"));

        DBOwner owner(&ds, {"ID", "NAME"});
        dbdatatest::DBController& c = *owner.controller;
        ASSERT_EQ(c.ItemValueTypeClass(1), TcxStringValueType::Instance());
        std::string editor = "none";
        c.OnItemValueTypeChanged = [&](int item) {
            if (item != 1) return;
            const TField* f = c.ItemField(1);
            editor = f ? f->DisplayLabel().toStdString() + "/" + std::to_string(f->Size()) : "unbound";
        };
        k.change(ds, other, owner);
        EXPECT_EQ(c.ItemValueTypeClass(1), TcxStringValueType::Instance());
        EXPECT_EQ(editor, k.editor);
        c.OnItemValueTypeChanged = nullptr;
    }
}

TEST(DBDataProvider, RestorePositionBringsTheRecordBackToItsBufferRow)
{
    auto items = MemoryItems(100);
    DBOwner owner(items.get(), {"ID"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(10);
    TcxDBDataProvider& p = c.DBProvider();
    items->MoveBy(40);
    items->MoveBy(-3);  // the record stands inside the window, not at its edge
    const int row = p.DataLink().ActiveRecord();
    const int id = items->FieldByName("ID").AsInteger();
    ASSERT_GT(row, 0);
    ASSERT_LT(row, 9);
    p.FreezeUpdates();
    p.SavePosition();
    items->First();
    items->MoveBy(70);
    p.RestorePosition();
    p.UnfreezeUpdates();
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), id);
    EXPECT_EQ(p.DataLink().ActiveRecord(), row);
    EXPECT_FALSE(items->ControlsDisabled());

    // Saved past the last record (or before the first), the walk gives EOF (or BOF) back.
    for (const bool atEnd : {true, false}) {
        SCOPED_TRACE(atEnd ? "end" : "start");
        if (atEnd) {
            items->Last();
            items->Next();
        } else {
            items->First();
            items->Prior();
        }
        ASSERT_TRUE(atEnd ? items->Eof() : items->BOF());
        p.FreezeUpdates();
        p.SavePosition();
        items->First();
        items->MoveBy(50);
        p.RestorePosition();
        p.UnfreezeUpdates();
        EXPECT_EQ(items->Eof(), atEnd);
        EXPECT_EQ(items->BOF(), !atEnd);
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), atEnd ? 100 : 1);
    }
}

TEST(DBDataProvider, ANewRecordHoldingOnlyFilledValuesIsDroppedNotPosted)
{
    auto items = MemoryItems(3);
    DBOwner owner(items.get(), {"ID", "NAME", "CAT"});
    TcxDBDataController& c = *owner.controller;
    TcxDBDataProvider& p = c.DBProvider();
    c.StartAppend();
    ASSERT_EQ(items->State(), dsInsert);
    p.AssignItemValue(p.TcxCustomDataProvider::EditingRecordIndex(), c.FieldOfItem(2), Variant(2));
    EXPECT_TRUE(items->Modified());
    EXPECT_FALSE(p.HasUserChanges());
    c.EnsureBrowseMode();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(items->RecordCount(), 3);
    EXPECT_EQ(c.RowCount(), 3);

    // A value typed by the user makes it a real record.
    c.StartAppend();
    p.AssignItemValue(p.TcxCustomDataProvider::EditingRecordIndex(), c.FieldOfItem(2), Variant(2));
    c.WriteItemEditValue(0, Variant(9));
    c.WriteItemEditValue(1, Variant(QStringLiteral("Nine")));
    EXPECT_TRUE(p.HasUserChanges());
    c.EnsureBrowseMode();
    EXPECT_EQ(items->RecordCount(), 4);
    EXPECT_EQ(owner.Column(1), "Item 0001 Item 0002 Item 0003 *Nine");
}

// A relation from the master's items to a detail controller over the lines of every item: the
// detail shows the lines of its master record only, from the memory store and from an SQL query.
TEST(DBDataRelation, DetailReadsTheRecordsOfItsMasterKey)
{
    for (const Kind kind : dbdatatest::kDetailStores) {
        SCOPED_TRACE(dbtest::KindName(kind));
        auto backend = dbtest::MakeBackend(kind);
        auto items = backend->Items(6);
        auto lines = backend->Lines(nullptr);  // every line, ordered by item
        DBOwner master(items.get(), {"ID", "NAME"}, QStringLiteral("ID"));
        DBOwner pattern(lines.get(), {"ID", "ITEM_ID", "TEXT"}, QStringLiteral("ID"));
        pattern.controller->SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
        pattern.controller->SetMasterLinkFieldNames(QStringLiteral("ID"));
        cxtest::Column relationItem;
        TcxCustomDataRelation* relation = master.controller->Relations().AddRelation(&relationItem);
        ASSERT_NE(dynamic_cast<TcxDBDataRelation*>(relation), nullptr);
        pattern.controller->AttachToMaster(relation, -1);
        auto* db = static_cast<TcxDBDataRelation*>(relation);
        db->UpdateMasterDetailKeyFieldNames();
        EXPECT_TRUE(db->IsLinked());
        EXPECT_EQ(db->DetailSideLinkFieldNames(), "ITEM_ID");
        EXPECT_EQ(db->ReadMasterKeyValues(4).ToInt(), 5);
        // Without the detail's side the relation links nothing, whatever the master's side names.
        pattern.controller->SetDetailLinkFieldNames(QString());
        EXPECT_FALSE(db->IsLinked());
        EXPECT_TRUE(db->ReadMasterKeyValues(4).IsEmpty());
        pattern.controller->SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
        EXPECT_TRUE(db->IsLinked());
        // Renaming the master's side reads the master's key from the field it names now.
        pattern.controller->SetMasterLinkFieldNames(QStringLiteral("CAT"));
        EXPECT_EQ(db->ReadMasterKeyValues(4).ToInt(), 2);  // item 5's category
        pattern.controller->SetMasterLinkFieldNames(QStringLiteral("ID"));
        EXPECT_EQ(db->ReadMasterKeyValues(4).ToInt(), 5);

        // The first master record as well as a later one.
        struct Case {
            int record;
            int key;
            const char* texts;
        };
        for (const Case& k : {Case{4, 5, "Line 5.0 Line 5.1 Line 5.2"}, Case{0, 1, "Line 1.0 Line 1.1"}}) {
            SCOPED_TRACE(k.record);
            DBOwner clone(lines.get(), {"ID", "ITEM_ID", "TEXT"}, QStringLiteral("ID"));
            clone.controller->SetDetailLinkFieldNames(QStringLiteral("ITEM_ID"));
            clone.controller->SetMasterLinkFieldNames(QStringLiteral("ID"));
            clone.controller->AttachToMaster(relation, k.record);
            EXPECT_EQ(clone.controller->MasterKeyValues().ToInt(), k.key);
            EXPECT_EQ(clone.Rows(2), k.texts);
            EXPECT_FALSE(lines->ControlsDisabled());
            // Attached again to another master record, it reads that record's lines instead.
            clone.controller->AttachToMaster(relation, 2);
            EXPECT_EQ(clone.controller->MasterKeyValues().ToInt(), 3);
            const std::string texts = clone.Rows(2);
            EXPECT_EQ(texts.rfind("Line 3.0", 0), 0u) << texts;
            EXPECT_EQ(texts.find("Line " + std::to_string(k.key) + "."), std::string::npos) << texts;
            clone.controller->AttachToMaster(nullptr, -1);
        }
        pattern.controller->AttachToMaster(nullptr, -1);
    }
}

// A clone of the lines showing the fifth item's lines (ID 5, record 4), from the store of `kind`.
struct LinesOfAnItem {
    explicit LinesOfAnItem(Kind kind) : backend(dbtest::MakeBackend(kind)) { LinkLinesToItem(*clone.controller, linked.relation, 4); }
    ~LinesOfAnItem()
    {
        clone.controller->AttachToMaster(nullptr, -1);
        linked.pattern.controller->AttachToMaster(nullptr, -1);
    }
    std::unique_ptr<dbtest::Backend> backend;
    std::unique_ptr<TDataSet> items = backend->Items(6);
    std::unique_ptr<TDataSet> lines = backend->Lines(nullptr);
    ItemsAndLines linked{items.get(), lines.get()};
    DBOwner clone{lines.get(), LineColumns(), QStringLiteral("ID")};
};

// An item's lines in grid mode show the window of their dataset as it is, here the lines of every
// item: the first row is the dataset's first record, not the item's first line, and going there
// asks no detail-first handler of the program's to position the dataset for the item.
TEST(DBDataRelation, AnItemsLinesInGridModeGoToTheDataSetsFirstRecord)
{
    for (const Kind kind : dbdatatest::kDetailStores)
    for (const bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "detail-first handler" : "no handler");
        SCOPED_TRACE(dbtest::KindName(kind));
        int positioned = 0;  // outlives the lines' controller, which holds the handler
        LinesOfAnItem fifth(kind);
        TcxDBDataController& c = *fifth.clone.controller;
        TDataSet* lines = fifth.lines.get();
        if (handled)
            c.DataModeSettings().OnDetailFirst = [&positioned](TcxDBDataModeController*, TDataSet*, const QString&, const Variant&, bool&) {
                ++positioned;
            };
        c.DataModeSettings().SetGridMode(true);
        ASSERT_TRUE(c.InGridMode());
        c.GoToLastRow();
        ASSERT_EQ(fifth.clone.Focused(2), "Line 20.2");
        c.GoToFirstRow();
        EXPECT_EQ(fifth.clone.Focused(2), "Line 1.0");
        EXPECT_EQ(lines->FieldByName("TEXT").AsString().toStdString(), "Line 1.0");
        EXPECT_EQ(positioned, 0);
    }
}

// A program that registers for its lines' dataset class, in the detail registry, an adapter of
// another kind leaves the lines nothing to position them by: moving them to another item is refused
// with a clear error, the dataset's controls are back on, and once the registration is gone the
// lines follow their item again.
TEST(DBDataRelation, ALinesDataSetWithoutADetailAdapterIsRefusedClearly)
{
    for (const Kind kind : dbdatatest::kDetailStores) {
        SCOPED_TRACE(dbtest::KindName(kind));
        LinesOfAnItem fifth(kind);
        TcxDBDataController& c = *fifth.clone.controller;
        ASSERT_EQ(fifth.clone.Rows(2), "Line 5.0 Line 5.1 Line 5.2");
        const TDataSetClass linesClass = fifth.lines->ClassType();
        DetailFilterAdapters().RegisterAdapter(linesClass, TcxDBFilterOperatorAdapter::StaticClass());
        const auto drop = [linesClass] { DetailFilterAdapters().UnregisterAdapter(linesClass, TcxDBFilterOperatorAdapter::StaticClass()); };
        auto unregister = qScopeGuard(drop);
        EXPECT_THROW(c.AttachToMaster(fifth.linked.relation, 3), EcxInvalidDataControllerOperation);
        EXPECT_FALSE(fifth.lines->ControlsDisabled());
        EXPECT_EQ(fifth.linked.master.Rows(0), "1 2 3 4 5 6");
        drop();
        unregister.dismiss();
        c.AttachToMaster(fifth.linked.relation, 3);
        EXPECT_EQ(fifth.clone.Rows(2), "Line 4.0 Line 4.1");
    }
}

// A detail attached to a master record straight away, before its relation found the master's key
// field, shows that record's lines.
TEST(DBDataRelation, ADetailAttachedFirstFindsTheMastersKeyItself)
{
    auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(6);
    auto lines = backend->Lines(nullptr);
    DBOwner master(items.get(), {"ID", "NAME"}, QStringLiteral("ID"));
    DBOwner pattern(lines.get(), LineColumns(), QStringLiteral("ID"));
    DBOwner clone(lines.get(), LineColumns(), QStringLiteral("ID"));
    cxtest::Column relationItem;
    TcxCustomDataRelation* relation = master.controller->Relations().AddRelation(&relationItem);
    LinkLinesToItem(*pattern.controller, relation, -1);
    LinkLinesToItem(*clone.controller, relation, 4);
    const auto detach = qScopeGuard([&] {
        clone.controller->AttachToMaster(nullptr, -1);
        pattern.controller->AttachToMaster(nullptr, -1);
    });
    EXPECT_EQ(clone.Column(2), "Line 5.0 Line 5.1 Line 5.2");
    // The relation reads a master record's key by its index, and refuses an index the master lacks.
    const auto& link = static_cast<const TcxDBDataRelation&>(*relation);
    EXPECT_EQ(link.ReadMasterKeyValues(4).ToInt(), 5);
    for (const int record : {-1, 6}) EXPECT_ANY_THROW(link.ReadMasterKeyValues(record)) << record;
    // The pattern holds no records of its own to show through a window: asked for grid mode, it
    // stays out of it.
    pattern.controller->DataModeSettings().SetGridMode(true);
    EXPECT_FALSE(pattern.controller->InGridMode());
}

// A relation removed from a master that lives on takes the key field it added to the master along;
// another relation of the master keeps its own key and still reads the master's records.
TEST(DBDataRelation, ARelationRemovedFromALiveMasterTakesItsKeyFieldAlong)
{
    auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(6);
    auto lines = backend->Lines(nullptr);
    ItemsAndLines linked(items.get(), lines.get());
    TcxDBDataController& master = *linked.master.controller;
    DBOwner otherPattern(lines.get(), LineColumns(), QStringLiteral("ID"));
    cxtest::Column otherItem;
    TcxCustomDataRelation* other = master.Relations().AddRelation(&otherItem);
    LinkLinesToItem(*otherPattern.controller, other, -1);
    static_cast<TcxDBDataRelation*>(other)->UpdateMasterDetailKeyFieldNames();
    const auto detach = qScopeGuard([&] {
        otherPattern.controller->AttachToMaster(nullptr, -1);
        linked.pattern.controller->AttachToMaster(nullptr, -1);
    });
    const int fields = master.Fields().FieldCount();
    linked.pattern.controller->AttachToMaster(nullptr, -1);
    master.Relations().RemoveRelation(linked.relation);
    EXPECT_EQ(master.Fields().FieldCount(), fields - 1);
    EXPECT_EQ(static_cast<const TcxDBDataRelation&>(*other).ReadMasterKeyValues(4).ToInt(), 5);
    EXPECT_EQ(linked.master.Column(1), "*Item 0001 Item 0002 Item 0003 Item 0004 Item 0005 Item 0006");
}

// A record added to an item's lines takes the item's key, unless the controller is told not to fill it.
TEST(DBDataRelation, ARecordAddedToADetailTakesItsMastersKey)
{
    for (const Kind kind : dbdatatest::kDetailStores)
    for (const bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "filled" : "left");
        SCOPED_TRACE(dbtest::KindName(kind));
        LinesOfAnItem fifth(kind);
        TcxDBDataController& c = *fifth.clone.controller;
        TDataSet* lines = fifth.lines.get();
        const int flag = TcxCustomDataController::dcoDefault3;
        c.ChangeOptionFlags(fill ? c.OptionFlags() | flag : c.OptionFlags() & ~flag);
        c.StartAppend();
        ASSERT_EQ(lines->State(), dsInsert);
        EXPECT_EQ(VarToStr(lines->FieldByName("ITEM_ID").Value()).toStdString(), fill ? "5" : "");
        c.CancelEditing();
        EXPECT_EQ(lines->State(), dsBrowse);
    }
}

// Lines whose relation names no link fields hold only what the user adds to them while the view
// refreshes itself (nothing of the dataset matches an item without a key). A change or a new line
// given up there leaves the dataset on the line the user stood on, not on another line they added.
TEST(DBDataRelation, AChangeGivenUpOnLinesWithoutALinkLeavesTheDataSetOnTheLineItStoodOn)
{
    struct Case {
        const char* name;
        void (*start)(TcxDBDataController&);
    };
    const Case cases[] = {{"edit", [](TcxDBDataController& c) { c.StartEdit(); }},
                          {"insert", [](TcxDBDataController& c) { c.StartInsert(); }}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(6);
        auto lines = backend->Lines(nullptr);
        ItemsAndLines unlinked(items.get(), lines.get(), ItemsAndLines::Link::None);
        DBOwner fifth(lines.get(), LineColumns(), QStringLiteral("ID"));
        TcxDBDataController& c = *fifth.controller;
        c.DataModeSettings().SetSmartRefresh(true);
        c.AttachToMaster(unlinked.relation, 4);
        const auto detach = qScopeGuard([&] {
            c.AttachToMaster(nullptr, -1);
            unlinked.pattern.controller->AttachToMaster(nullptr, -1);
        });
        ASSERT_TRUE(c.MasterKeyValues().IsEmpty());
        ASSERT_EQ(fifth.Column(2), "");
        for (const int id : {100, 101}) {
            c.StartAppend();
            c.WriteItemEditValue(0, Variant(id));
            c.WriteItemEditValue(1, Variant(5));
            c.WriteItemEditValue(2, Variant(QStringLiteral("New %1").arg(id)));
            c.PostEditing();
        }
        ASSERT_EQ(fifth.Column(2), "New 100 *New 101");
        c.ChangeFocusedRow(0);
        ASSERT_EQ(lines->FieldByName("ID").AsInteger(), 100);
        k.start(c);
        ASSERT_TRUE(lines->State() == dsEdit || lines->State() == dsInsert);
        c.CancelEditing();
        EXPECT_EQ(lines->State(), dsBrowse);
        EXPECT_EQ(lines->FieldByName("TEXT").AsString().toStdString(), "New 100");
    }
}

// An item's lines not kept in step with the master, or without record keys to find their rows by,
// leave the lines' dataset alone: the user moves the focus over them, and the dataset's cursor
// stays where the program put it.
TEST(DBDataRelation, LinesNotInStepWithTheMasterMoveNoCursor)
{
    struct Case {
        const char* name;
        bool inStep;
        bool keyed;  // the lines have record keys to find their rows in the dataset by
        bool moves;
    };
    const Case cases[] = {{"in step", true, true, true}, {"not in step", false, true, false}, {"in step without keys", true, false, false}};
    for (const Kind kind : dbdatatest::kDetailStores)
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SCOPED_TRACE(dbtest::KindName(kind));
        LinesOfAnItem fifth(kind);
        TcxDBDataController& c = *fifth.clone.controller;
        TDataSet* lines = fifth.lines.get();
        c.DataModeSettings().SetSyncDetailWithMaster(k.inStep);
        if (!k.keyed) c.SetRecordKeyFieldNames(QString());
        ASSERT_TRUE(lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 5.0"))));
        c.ChangeFocusedRow(2);
        EXPECT_EQ(fifth.clone.Focused(2), "Line 5.2");
        EXPECT_EQ(lines->FieldByName("TEXT").AsString().toStdString(), k.moves ? "Line 5.2" : "Line 5.0");
    }
}

// A line the program inserts on the dataset itself shows in the item's lines where the dataset puts
// it, before the current line, and goes again with the dataset's cancel.
TEST(DBDataRelation, ARecordInsertedOnADetailsDataSetShowsBeforeTheCurrentLine)
{
    for (const Kind kind : dbdatatest::kDetailStores) {
        SCOPED_TRACE(dbtest::KindName(kind));
        LinesOfAnItem fifth(kind);
        TcxDBDataController& c = *fifth.clone.controller;
        TDataSet* lines = fifth.lines.get();
        DBOwner& clone = fifth.clone;
        c.ChangeFocusedRow(1);
        ASSERT_EQ(clone.Column(2), "Line 5.0 *Line 5.1 Line 5.2");
        lines->Insert();
        EXPECT_EQ(clone.Column(2), "Line 5.0 * Line 5.1 Line 5.2");
        lines->Cancel();
        EXPECT_EQ(clone.Column(2), "Line 5.0 *Line 5.1 Line 5.2");
    }
}

// A line the program inserts on the lines' dataset, which rests on a line of the fifth item, shows
// in the fifth item's lines wherever their focus stands, on the first line as well, though the
// lines of another item were opened after them; it does not show among the other item's lines.
TEST(DBDataRelation, ALineInsertedOnASharedDataSetShowsInTheLinesItRestsOn)
{
    struct Case {
        int focusedRow;
        const char* shown;
    };
    const Case cases[] = {{0, "* Line 5.0 Line 5.1 Line 5.2"}, {1, "Line 5.0 * Line 5.1 Line 5.2"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.focusedRow);
        auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(6);
        auto lines = backend->Lines(nullptr);
        ItemsAndLines linked(items.get(), lines.get());
        // As a grid makes them: attached to the master record first, then given the dataset.
        std::map<int, std::unique_ptr<DBOwner>> clones;
        linked.master.controller->OnCreateDetailLink = [&](TcxCustomDataRelation* relation, int record) {
            auto clone = std::make_unique<DBOwner>(nullptr, LineColumns(), QStringLiteral("ID"));
            LinkLinesToItem(*clone->controller, relation, record);
            clone->source.SetDataSet(lines.get());
            auto link = std::make_unique<cxtest::DetailControllerLink>();
            link->Detail = clone->controller.get();
            clones[record] = std::move(clone);
            return link;
        };
        const auto detach = qScopeGuard([&] {
            for (auto& [record, clone] : clones) clone->controller->AttachToMaster(nullptr, -1);
            linked.master.controller->ClearAllDetails();
            linked.master.controller->OnCreateDetailLink = nullptr;
            linked.pattern.controller->AttachToMaster(nullptr, -1);
        });
        ASSERT_NE(linked.master.controller->DetailController(4, 0), nullptr);
        DBOwner& fifth = *clones.at(4);
        fifth.controller->ChangeFocusedRow(k.focusedRow);
        ASSERT_NE(linked.master.controller->DetailController(1, 0), nullptr);
        DBOwner& second = *clones.at(1);
        const std::string before = fifth.Column(2);
        ASSERT_EQ(lines->FieldByName("ITEM_ID").AsInteger(), 5);
        lines->Insert();
        EXPECT_EQ(fifth.Column(2), k.shown);
        EXPECT_EQ(second.Column(2), "Line 2.0 Line 2.1 Line 2.2");
        lines->Cancel();
        EXPECT_EQ(fifth.Column(2), before);
    }
}

// The lines' dataset moved by itself, with the clones reading through the shared or their own dataset.
void MoveDetailDataSetBySelf(bool sharedDataSet)
{
    SqlLinesQuery db(6, QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES ORDER BY ID"));
    ASSERT_NE(db.query, nullptr);
    TQuery* everyLine = db.query;
    ItemsAndLines linked(db.items.get(), db.lines.get());
    DBOwner& master = linked.master;
    DBOwner& pattern = linked.pattern;
    struct Clone {
        std::unique_ptr<TQuery> lines;
        std::unique_ptr<DBOwner> owner;
    };
    std::multimap<int, DBOwner*> clones;  // by master record, every one made
    master.controller->OnCreateDetailLink = [&](TcxCustomDataRelation* r, int record) {
        auto clone = std::make_shared<Clone>();
        TDataSet* cloneLines = everyLine;
        if (!sharedDataSet) {
            clone->lines = std::make_unique<TQuery>();
            clone->lines->SetDatabase(everyLine->Database());
            clone->lines->SetSQL(everyLine->SQL());
            clone->lines->Open();
            cloneLines = clone->lines.get();
        }
        clone->owner = std::make_unique<DBOwner>(cloneLines, LineColumns(), QStringLiteral("ID"));
        TcxDBDataController& c = *clone->owner->controller;
        LinkLinesToItem(c, r, record);
        clones.emplace(record, clone->owner.get());
        auto link = std::make_unique<cxtest::DetailControllerLink>();
        link->Detail = &c;
        link->Owned = clone;
        return link;
    };
    const auto detach = qScopeGuard([&] {
        master.controller->ClearAllDetails();
        pattern.controller->AttachToMaster(nullptr, -1);
    });
    ASSERT_EQ(master.Focused(0), "1");

    // Moved by itself: the sync runs from the dataset's scroll notice.
    ASSERT_TRUE(db.lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 5.1"))));
    EXPECT_EQ(db.items->FieldByName("ID").AsInteger(), 5);
    EXPECT_EQ(master.Focused(0), "5");
    const int record = master.controller->FocusedRecordIndex();
    EXPECT_TRUE(master.controller->IsDetailExpanded(record));
    ASSERT_EQ(clones.count(record), 1u);
    EXPECT_EQ(db.lines->FieldByName("TEXT").AsString(), "Line 5.1");

    // Asked directly: the clone of the master record showing the line, the master not moved again.
    ASSERT_TRUE(db.lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 5.2"))));
    EXPECT_EQ(pattern.controller->SyncMasterWithDetail(), clones.find(record)->second->controller.get());
    EXPECT_EQ(master.Focused(0), "5");
    EXPECT_EQ(clones.find(record)->second->Rows(2), "Line 5.0 Line 5.1 Line 5.2");

    // A line of another item moves the master again; the answer is that record's clone.
    ASSERT_TRUE(db.lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 3.0"))));
    EXPECT_EQ(master.Focused(0), "3");
    const int third = master.controller->FocusedRecordIndex();
    EXPECT_EQ(pattern.controller->SyncMasterWithDetail(), clones.find(third)->second->controller.get());
    // The first master record is reached the same way.
    ASSERT_TRUE(db.lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 1.1"))));
    EXPECT_EQ(master.Focused(0), "1");
    const int first = master.controller->FocusedRecordIndex();
    TcxCustomDataController* firstShown = pattern.controller->SyncMasterWithDetail();
    ASSERT_NE(firstShown, nullptr);
    EXPECT_EQ(firstShown, master.controller->DetailController(first, 0));
    EXPECT_EQ(db.items->FieldByName("ID").AsInteger(), 1);
    // A master without a master of its own is where the chain ends.
    EXPECT_EQ(master.controller->SyncMasterWithDetail(), master.controller.get());
    EXPECT_FALSE(db.items->ControlsDisabled());
    EXPECT_FALSE(db.lines->ControlsDisabled());

    // Freeing the clones makes none anew, though a freed clone's notices reach the pattern.
    const std::size_t made = clones.size();
    master.controller->ClearAllDetails();
    EXPECT_EQ(clones.size(), made);
    EXPECT_FALSE(master.controller->HasDetailController(third, 0));
}

// A pattern detail over every line of every item, and a clone of it for each master record
// asked for. The lines' dataset moved by itself brings the master to the line's item and answers
// the clone that shows the line. The clones read the lines through the pattern's own dataset or
// through one each.
TEST(DBDataRelation, DetailDataSetMovedByItselfBringsItsMasterAlong)
{
    for (const bool sharedDataSet : {false, true}) {
        SCOPED_TRACE(sharedDataSet ? "clones share the pattern's dataset" : "each clone has its own dataset");
        MoveDetailDataSetBySelf(sharedDataSet);
    }
}

// A host keeps the pattern in step with the lines' cursor, refreshing its focused row after every
// move of the dataset. Another view of the lines walking them with its updates frozen (a grid-mode
// list selecting all its rows) moves that cursor too: the master stays on its record throughout,
// and the lines come back to where they were.
TEST(DBDataRelation, AnotherViewsWalkOfTheLinesLeavesThePatternsMasterAlone)
{
    for (const Kind kind : dbdatatest::kDetailStores) {
        SCOPED_TRACE(dbtest::KindName(kind));
        LinesOfAnItem fifth(kind);
        TDataSet* items = fifth.items.get();
        TDataSet* lines = fifth.lines.get();
        DBOwner& master = fifth.linked.master;
        DBOwner& pattern = fifth.linked.pattern;
        DBOwner list(lines, LineColumns(), QString(), true);
        ASSERT_TRUE(lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 2.1"))));
        ASSERT_EQ(master.Focused(0), "2");
        const int line = lines->FieldByName("ID").AsInteger();
        std::vector<int> masterMoves;
        items->AfterScroll = [&masterMoves](TDataSet* ds) { masterMoves.push_back(ds->FieldByName("ID").AsInteger()); };
        lines->AfterScroll = [&pattern](TDataSet*) { pattern.controller->RefreshFocusedRow(); };
        const auto unhook = qScopeGuard([&] {
            lines->AfterScroll = nullptr;
            items->AfterScroll = nullptr;
        });
        list.controller->ChangeMultiSelect(true);
        list.controller->SelectAllRows();
        ASSERT_EQ(int(list.controller->DBSelection().Bookmarks().size()), lines->RecordCount());
        EXPECT_TRUE(masterMoves.empty()) << testing::PrintToString(masterMoves);
        EXPECT_EQ(master.Focused(0), "2");
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
        EXPECT_EQ(lines->FieldByName("ID").AsInteger(), line);
    }
}

// A master with two relations over the lines: the first one's details show none of a record's
// lines. The second relation's dataset moved to a line brings that relation's detail to the front
// of the master record, whose first relation's detail shows no key of it.
TEST(DBDataRelation, DetailDataSetMovedByItselfMakesItsRelationTheActiveOne)
{
    SqlLinesQuery db(6, QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES ORDER BY ID"));
    ASSERT_NE(db.query, nullptr);
    TQuery other;
    other.SetDatabase(db.query->Database());
    other.SetSQL(db.query->SQL());
    other.Open();
    ItemsAndLines linked(db.items.get(), db.lines.get());
    DBOwner& master = linked.master;
    cxtest::Column secondItem;
    TcxCustomDataRelation* second = master.controller->Relations().AddRelation(&secondItem);
    DBOwner secondPattern(&other, LineColumns(), QStringLiteral("ID"));
    LinkLinesToItem(*secondPattern.controller, second, -1);
    static_cast<TcxDBDataRelation*>(second)->UpdateMasterDetailKeyFieldNames();
    struct Clone {
        std::unique_ptr<TQuery> lines;
        std::unique_ptr<DBOwner> owner;
    };
    master.controller->OnCreateDetailLink = [&](TcxCustomDataRelation* r, int record) {
        auto clone = std::make_shared<Clone>();
        clone->lines = std::make_unique<TQuery>();
        clone->lines->SetDatabase(db.query->Database());
        clone->lines->SetSQL(r == second ? db.query->SQL() : QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES WHERE ITEM_ID < 0"));
        clone->lines->Open();
        clone->owner = std::make_unique<DBOwner>(clone->lines.get(), LineColumns(), QStringLiteral("ID"));
        LinkLinesToItem(*clone->owner->controller, r, record);
        auto link = std::make_unique<cxtest::DetailControllerLink>();
        link->Detail = clone->owner->controller.get();
        link->Owned = clone;
        return link;
    };
    const auto detach = qScopeGuard([&] {
        master.controller->ClearAllDetails();
        linked.pattern.controller->AttachToMaster(nullptr, -1);
        secondPattern.controller->AttachToMaster(nullptr, -1);
    });
    ASSERT_EQ(master.Focused(0), "1");

    ASSERT_TRUE(other.Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 5.1"))));
    ASSERT_EQ(master.Focused(0), "5");
    const int record = master.controller->FocusedRecordIndex();
    EXPECT_TRUE(master.controller->IsDetailExpanded(record));
    EXPECT_EQ(master.controller->ActiveRelationIndex(record), second->Index());
    TcxCustomDataController* shown = secondPattern.controller->SyncMasterWithDetail();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, master.controller->DetailController(record, second->Index()));
    EXPECT_EQ(master.controller->ActiveRelationIndex(record), second->Index());

    // The first relation brought to the front again: asked anew, the master record shows the
    // second relation's detail once more and answers that one, not the first relation's.
    const int first = linked.pattern.controller->MasterRelation()->Index();
    ASSERT_NE(first, second->Index());
    master.controller->ChangeActiveRelation(record, first);
    ASSERT_EQ(master.controller->ActiveRelationIndex(record), first);
    TcxCustomDataController* firstDetail = master.controller->DetailController(record, first);
    shown = secondPattern.controller->SyncMasterWithDetail();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, firstDetail);
    EXPECT_EQ(shown, master.controller->DetailController(record, second->Index()));
    EXPECT_EQ(master.controller->ActiveRelationIndex(record), second->Index());
    EXPECT_EQ(master.Focused(0), "5");
}

// The lines' dataset moved by itself leaves a master that is editing its record where it is: moving
// the master would post or lose what the user typed.
TEST(DBDataRelation, DetailDataSetMovedByItselfLeavesAnEditingMasterAlone)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "master editing" : "master browsing");
        SqlLinesQuery db(6, QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES ORDER BY ID"));
        ASSERT_NE(db.query, nullptr);
        ItemsAndLines linked(db.items.get(), db.lines.get());
        DBOwner& master = linked.master;
        const auto detach = qScopeGuard([&] {
            master.controller->CancelEditing();
            master.controller->ClearAllDetails();
            linked.pattern.controller->AttachToMaster(nullptr, -1);
        });
        ASSERT_EQ(master.Focused(0), "1");
        if (editing) {
            master.controller->WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
            ASSERT_EQ(db.items->State(), dsEdit);
        }
        ASSERT_TRUE(db.lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 5.1"))));
        EXPECT_EQ(master.Focused(0), editing ? "1" : "5");
        EXPECT_EQ(db.items->State(), editing ? dsEdit : dsBrowse);
        EXPECT_EQ(master.Focused(1), editing ? "Typed" : "Item 0005");
    }
}

// A line whose item is gone moves no master: the master stays on its record and makes no detail
// for it.
TEST(DBDataRelation, DetailDataSetMovedToALineWithoutItsItemLeavesTheMaster)
{
    SqlLinesQuery db(6, QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES ORDER BY ID"));
    ASSERT_NE(db.query, nullptr);
    ItemsAndLines linked(db.items.get(), db.lines.get());
    DBOwner& master = linked.master;
    int detailsAsked = 0;
    master.controller->OnCreateDetailLink = [&](TcxCustomDataRelation*, int) {
        ++detailsAsked;
        return std::unique_ptr<TObject>();
    };
    const auto detach = qScopeGuard([&] {
        master.controller->ClearAllDetails();
        linked.pattern.controller->AttachToMaster(nullptr, -1);
    });
    ASSERT_TRUE(db.items->Locate(QStringLiteral("ID"), Variant(5)));
    db.items->Delete();
    master.controller->ChangeFocusedRow(0);
    ASSERT_EQ(master.Focused(0), "1");
    ASSERT_TRUE(db.lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 5.1"))));
    EXPECT_EQ(master.Focused(0), "1");
    EXPECT_EQ(db.items->FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(detailsAsked, 0);
}

// Clones of a pattern read the lines through the pattern's own dataset; the pattern leaves the
// relation while they live. A clone hearing of the change tells the master, which must not free
// that clone inside its notice; the master drops the clones when next asked.
TEST(DBDataRelation, PatternLeavingWhileItsClonesShareItsDataSet)
{
    auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(6);
    auto lines = backend->Lines(nullptr);
    ItemsAndLines linked(items.get(), lines.get());
    DBOwner& master = linked.master;
    DBOwner& pattern = linked.pattern;
    TcxCustomDataRelation* relation = linked.relation;
    master.controller->OnCreateDetailLink = [&](TcxCustomDataRelation* r, int record) {
        auto owner = std::make_shared<DBOwner>(lines.get(), LineColumns(), QStringLiteral("ID"));
        TcxDBDataController& c = *owner->controller;
        LinkLinesToItem(c, r, record);
        auto link = std::make_unique<cxtest::DetailControllerLink>();
        link->Detail = &c;
        link->Owned = owner;
        return link;
    };
    for (const int record : {4, 2}) {
        ASSERT_TRUE(master.controller->ChangeDetailExpanded(record, true));
        ASSERT_NE(master.controller->DetailController(record, 0), nullptr);
    }
    ASSERT_TRUE(lines->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 3.0"))));

    pattern.controller->AttachToMaster(nullptr, -1);
    EXPECT_EQ(relation->DetailDataController(), nullptr);
    for (const int record : {4, 2}) EXPECT_EQ(master.controller->DetailController(record, 0), nullptr) << record;
    EXPECT_FALSE(lines->ControlsDisabled());
}

// Clones of a pattern share its lines query, which each reopens for its own item (SQL mode).
// The reopen that the second clone's load makes gives the query new fields, with a NOTE column
// the first query did not have: the first clone is bound to the new fields at once, shows the
// notes, and focuses its rows through the dataset without losing its key field.
TEST(DBDataRelation, ClonesFollowTheFieldsTheirSharedQueryGetsWhenAnotherCloneReopensIt)
{
    SqlLinesQuery db(6, QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES ORDER BY ID"));
    ASSERT_NE(db.query, nullptr);
    TQuery* query = db.query;
    ItemsAndLines linked(db.items.get(), db.lines.get());
    DBOwner& master = linked.master;
    const QStringList columns{"ID", "ITEM_ID", "TEXT", "NOTE"};
    Variant openFor;  // the item the query shows the lines of; Unassigned: every line
    const auto reopenFor = [&](TcxDBDataModeController*, TDataSet*, const QString&, const Variant& item, bool& reopened) {
        if (VariantsEqual(openFor, item)) return;
        Reopen(*query, QStringLiteral("SELECT ID, ITEM_ID, TEXT, 'note ' || TEXT AS NOTE FROM LINES WHERE ITEM_ID = %1 ORDER BY ID")
                           .arg(item.ToInt()));
        openFor = item;
        reopened = true;
    };
    std::map<int, std::shared_ptr<DBOwner>> clones;
    master.controller->OnCreateDetailLink = [&](TcxCustomDataRelation* r, int record) {
        // A clone knows its master before it is given the lines: it opens them for its item.
        auto owner = std::make_shared<DBOwner>(nullptr, columns, QStringLiteral("ID"));
        TcxDBDataController& c = *owner->controller;
        c.DataModeSettings().SetDetailInSQLMode(true);
        c.DataModeSettings().OnDetailFirst = reopenFor;
        c.DataModeSettings().OnDetailIsCurrentQuery = [&](TcxDBDataModeController*, TDataSet*, const QString&, const Variant& item) {
            return VariantsEqual(openFor, item);
        };
        LinkLinesToItem(c, r, record);
        owner->source.SetDataSet(db.lines.get());
        clones[record] = owner;
        auto link = std::make_unique<cxtest::DetailControllerLink>();
        link->Detail = &c;
        link->Owned = owner;
        return link;
    };
    const auto detach = qScopeGuard([&] {
        master.controller->ClearAllDetails();
        linked.pattern.controller->AttachToMaster(nullptr, -1);
    });

    ASSERT_TRUE(master.controller->ChangeDetailExpanded(1, true));
    ASSERT_NE(master.controller->DetailController(1, 0), nullptr);
    ASSERT_EQ(clones.count(1), 1u);
    DBOwner& second = *clones[1];
    EXPECT_EQ(second.Column(3), "*note Line 2.0 note Line 2.1 note Line 2.2");
    ASSERT_TRUE(master.controller->ChangeDetailExpanded(3, true));
    ASSERT_NE(master.controller->DetailController(3, 0), nullptr);
    ASSERT_EQ(openFor.ToInt(), 4);
    DBOwner& fourth = *clones[3];
    EXPECT_EQ(fourth.Column(2), "*Line 4.0 Line 4.1");

    // The query's fields are the ones its last reopen made: every clone is bound to them.
    for (int item = 0; item < columns.size(); ++item) {
        SCOPED_TRACE(columns[item].toStdString());
        EXPECT_EQ(second.controller->ItemField(item), query->FindField(columns[item]));
        EXPECT_EQ(fourth.controller->ItemField(item), query->FindField(columns[item]));
    }
    ASSERT_NO_THROW(second.controller->KeyTFields());

    // The clone of item 2 reopens the query for its item again and goes to its row there.
    ASSERT_NO_THROW(second.controller->ChangeFocusedRow(2));
    EXPECT_EQ(second.Focused(2), "Line 2.2");
    EXPECT_EQ(query->FieldByName(QStringLiteral("TEXT")).AsString(), "Line 2.2");
    EXPECT_EQ(query->FieldByName(QStringLiteral("NOTE")).AsString(), "note Line 2.2");
    EXPECT_EQ(fourth.controller->ItemField(3), query->FindField(QStringLiteral("NOTE")));
}

// An item's lines read through the lines query opened for that item (SQL mode), in step with the
// master or not, show a line added to the query once it is posted, wherever it was added. Lines not
// in step refuse a new line of their own (they cannot tell where the cursor stands among their
// rows), yet show one the program adds on the query. The lines of another item, which share the
// query, are not read again from a query that holds the fifth item's lines.
TEST(DBDataRelation, ALinePostedOnTheItemsLinesQueryShowsInItsLines)
{
    enum class Road { ViewAppend, ViewInsert, DataSetAppend, DataSetInsert };
    struct Case {
        const char* name;
        bool inStep;
        Road road;
        const char* shown;
    };
    const Case cases[] = {
        {"in step, appended by the view", true, Road::ViewAppend, "Line 5.0 Line 5.1 Line 5.2 New"},
        {"in step, inserted by the view", true, Road::ViewInsert, "Line 5.0 New Line 5.1 Line 5.2"},
        {"in step, appended on the query", true, Road::DataSetAppend, "Line 5.0 Line 5.1 Line 5.2 New"},
        {"in step, inserted on the query", true, Road::DataSetInsert, "Line 5.0 New Line 5.1 Line 5.2"},
        {"not in step, appended by the view", false, Road::ViewAppend, "Line 5.0 Line 5.1 Line 5.2"},
        {"not in step, inserted by the view", false, Road::ViewInsert, "Line 5.0 Line 5.1 Line 5.2"},
        {"not in step, appended on the query", false, Road::DataSetAppend, "Line 5.0 Line 5.1 Line 5.2 New"},
        {"not in step, inserted on the query", false, Road::DataSetInsert, "Line 5.0 New Line 5.1 Line 5.2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SqlLinesQuery db(6, QStringLiteral("SELECT ID, ITEM_ID, TEXT FROM LINES WHERE ITEM_ID = :ITEM_ID ORDER BY ID"));
        ASSERT_NE(db.query, nullptr);
        TQuery* query = db.query;
        query->Close();
        query->SetKeyFields(QStringLiteral("ID"));
        query->SetInsertSQL(QStringLiteral("INSERT INTO LINES (ID, ITEM_ID, TEXT) VALUES (:ID, :ITEM_ID, :TEXT)"));
        query->Open();
        ItemsAndLines linked(db.items.get(), db.lines.get());
        // Each opens the query for its own item as it is attached: the second item's lines first.
        const auto linesOf = [&](int record, bool inStep) {
            auto owner = std::make_unique<DBOwner>(nullptr, LineColumns(), QStringLiteral("ID"));
            owner->controller->DataModeSettings().SetDetailInSQLMode(true);
            owner->controller->DataModeSettings().SetSyncDetailWithMaster(inStep);
            LinkLinesToItem(*owner->controller, linked.relation, record);
            owner->source.SetDataSet(query);
            return owner;
        };
        const std::unique_ptr<DBOwner> second = linesOf(1, false);
        const std::unique_ptr<DBOwner> fifth = linesOf(4, k.inStep);
        const auto detach = qScopeGuard([&] {
            fifth->controller->AttachToMaster(nullptr, -1);
            second->controller->AttachToMaster(nullptr, -1);
            linked.pattern.controller->AttachToMaster(nullptr, -1);
        });
        TcxDBDataController& c = *fifth->controller;
        ASSERT_EQ(second->Rows(2), "Line 2.0 Line 2.1 Line 2.2");
        ASSERT_EQ(fifth->Rows(2), "Line 5.0 Line 5.1 Line 5.2");
        ASSERT_TRUE(query->Locate(QStringLiteral("TEXT"), Variant(QStringLiteral("Line 5.1"))));
        c.ChangeFocusedRow(1);

        const bool byView = k.road == Road::ViewAppend || k.road == Road::ViewInsert;
        if (byView) {
            k.road == Road::ViewAppend ? c.StartAppend() : c.StartInsert();
            EXPECT_EQ(query->State(), k.inStep ? dsInsert : dsBrowse);
            if (query->State() == dsInsert) {
                c.WriteItemEditValue(0, Variant(100));
                c.WriteItemEditValue(1, Variant(5));
                c.WriteItemEditValue(2, Variant(QStringLiteral("New")));
                c.PostEditing();
            }
        } else {
            k.road == Road::DataSetAppend ? query->Append() : query->Insert();
            query->FieldByName("ID").SetAsInteger(100);
            query->FieldByName("ITEM_ID").SetAsInteger(5);
            query->FieldByName("TEXT").SetAsString(QStringLiteral("New"));
            query->Post();
        }
        EXPECT_EQ(query->State(), dsBrowse);
        const bool added = k.inStep || !byView;
        EXPECT_EQ(query->RecordCount(), added ? 4 : 3);
        // Reading the lines again leaves the query's cursor where the post or the refusal left it.
        EXPECT_EQ(query->FieldByName("TEXT").AsString().toStdString(), added ? "New" : "Line 5.1");
        EXPECT_EQ(fifth->Rows(2), k.shown);
        EXPECT_EQ(c.RecordCount(), added ? 4 : 3);
        if (k.inStep) {
            EXPECT_EQ(fifth->Focused(2), "New");
        }
        EXPECT_EQ(second->Rows(2), "Line 2.0 Line 2.1 Line 2.2");
    }
}

}  // namespace

namespace {

// Two views of one table; the first walks it with its updates frozen, so the second's refresh
// waits for the first to load again. Meanwhile the second goes to another table (adding a record
// there) or lets go of its table: the change it waited for is no longer its own, and the first
// loading again neither reloads it nor shows its new record twice.
TEST(DBDataProvider, AViewThatLeftTheTableIsNotReplayedItsChanges)
{
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "let go of its table" : "went to another table");
        auto a = MemoryItems(5);
        auto b = MemoryItems(7);
        DBOwner first(a.get(), {"ID"}, "ID");
        DBOwner second(a.get(), {"ID"}, "ID");
        TcxDBDataProvider& p = first.controller->DBProvider();
        p.FreezeUpdates();
        a->Last();
        p.UnfreezeUpdates();
        TDataSource other;
        other.SetDataSet(b.get());
        second.controller->SetLinkedDataSource(detached ? nullptr : &other);
        if (!detached) {
            second.controller->StartAppend();
            ASSERT_EQ(b->State(), dsInsert);
        }
        const int rows = second.controller->RowCount();
        const int reloads = second.controller->storeReloads;
        second.log.clear();
        a->Refresh();
        EXPECT_EQ(second.controller->RowCount(), rows) << "the new record shows once";
        EXPECT_EQ(second.controller->storeReloads, reloads);
        EXPECT_EQ(second.Log(), "");
        if (!detached) {
            EXPECT_EQ(b->State(), dsInsert);
            second.controller->CancelEditing();
        }
    }
}

// A grid-mode view selecting all its rows walks the table with its updates frozen, so another
// view of the table waits for the walk to end. The host closes that other view from its handler of
// the selection notice, before the walk's end replays the waiting views: the one closed is not
// replayed, and the view selecting and one opened afterwards show the table's rows.
TEST(DBDataProvider, AWaitingViewClosedBeforeTheWalkEndsIsNotReplayed)
{
    auto a = MemoryItems(6);
    // Declared before the view whose handler closes it: that handler may still run as it goes.
    std::unique_ptr<DBOwner> second;
    bool closed = false;
    DBOwner first(a.get(), {"ID"}, QString(), true);
    first.controller->DataModeSettings().SetGridModeBufferCount(10);
    second = std::make_unique<DBOwner>(a.get(), QStringList{"ID"});
    ASSERT_EQ(second->Rows(0), "1 2 3 4 5 6");
    first.controller->OnUpdateControl = [&](TcxUpdateControlInfo& info) {
        if (dynamic_cast<TcxSelectionChangedInfo*>(&info) && second) {
            second.reset();
            closed = true;
        }
    };
    first.controller->SelectAllRows();
    ASSERT_TRUE(closed);
    EXPECT_EQ(first.controller->DBSelection().Bookmarks().size(), 6u);
    EXPECT_EQ(first.Rows(0), "1 2 3 4 5 6");

    // The next walk and load of the table, with a view opened meanwhile, go on as before.
    DBOwner third(a.get(), {"ID"});
    first.controller->SelectAllRows();
    a->Refresh();
    EXPECT_EQ(third.Rows(0), "1 2 3 4 5 6");
    EXPECT_EQ(first.Rows(0), "1 2 3 4 5 6");
}

}  // namespace

namespace {

// A forward-only query cannot go back to a row: the view loads its rows once, and moving its focus
// over them, back as well as forth, leaves the query where it is.
TEST(DBDataCursor, AForwardOnlyQueryStaysWhereItIsWhileTheViewMovesItsFocus)
{
    // A view asked for grid mode loads a forward-only query whole all the same: a window over it
    // could not go back.
    for (const bool gridMode : {false, true}) {
        SCOPED_TRACE(gridMode ? "grid mode asked for" : "all records");
        ScratchDatabase file({QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOTE VARCHAR(10))"),
                              QStringLiteral("INSERT INTO T VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')")});
        TQuery q;
        q.SetDatabase(&file.db);
        q.SetUniDirectional(true);
        q.SetSQL(QStringLiteral("SELECT ID, NOTE FROM T ORDER BY ID"));
        q.Open();
        DBOwner view(&q, {"ID", "NOTE"}, QString(), gridMode);
        EXPECT_FALSE(view.controller->InGridMode());
        EXPECT_EQ(view.Column(1), "a b c d");
        for (const int row : {2, 0, 3, 1}) {
            SCOPED_TRACE(row);
            view.controller->ChangeFocusedRow(row);
            EXPECT_EQ(view.controller->FocusedRowIndex(), row);
            EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
        }
        EXPECT_EQ(view.Column(1), "a *b c d");
    }
}

}  // namespace

namespace {

// A view not linked to any dataset yet has no record to leave editing: collapsing its details or
// expanding a record's goes quietly, and it stays without rows.
TEST(DBDataRelation, AViewWithoutADataSetCollapsesAndExpandsNothing)
{
    DBOwner owner(nullptr, {"ID"});
    TcxDBDataController& c = *owner.controller;
    EXPECT_NO_THROW(c.CollapseAllDetails());
    EXPECT_FALSE(c.ChangeDetailExpanded(0, true));
    EXPECT_EQ(c.RowCount(), 0);
}

}  // namespace
