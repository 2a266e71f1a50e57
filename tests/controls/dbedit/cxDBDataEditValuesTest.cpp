// The values an editor reads from and writes to the record being edited through the DB data
// controller: the value, the editing text, a lookup's key; and the grouping values a record
// inserted into a group takes, through a lookup's key fields as well.
#include "DBDataTestSupport.h"

#include "controls/data/cxVariants.h"
#include "platform/db/MemDS.h"

#include <gtest/gtest.h>

#include <utility>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;

namespace {

// Items with a quantity that shows in units and a lookup of their category's title.
struct CategorisedItems {
    TMemDataSet categories;
    TMemDataSet items;

    CategorisedItems()
    {
        items.AddField<TIntegerField>(QStringLiteral("ID"));
        items.AddField<TStringField>(QStringLiteral("NAME"));
        items.AddField<TIntegerField>(QStringLiteral("QTY"));
        dbdatatest::AddCategoryLookup(items, categories);
        items.CreateDataSet();
        items.AppendRecord({1, QStringLiteral("Pump"), 4, 1});
        items.AppendRecord({2, QStringLiteral("Hose"), Variant::Null(), 2});
        items.AppendRecord({3, QStringLiteral("Tank"), 9, 2});
        items.AppendRecord({4, QStringLiteral("Valve"), 1, 5});  // a category the list lacks
        items.First();
    }
};

const QStringList kEditColumns{"ID", "NAME", "QTY", "CAT", "CAT_TITLE"};
enum { kId, kName, kQty, kCat, kTitle };

struct EditReadCase {
    const char* name;
    int row;
    int item;
    int valueKind;         // 0 the value, 1 the editing text, 2 a lookup's key
    const char* expected;  // "<null>" for a null
};

const EditReadCase kEditReads[] = {
    {"a value", 0, kQty, 0, "4"},
    {"a value as editing text", 0, kQty, 1, "4"},
    {"a null value", 1, kQty, 0, "<null>"},
    {"a null value's editing text", 1, kQty, 1, "<null>"},
    {"a lookup's value is its result", 1, kTitle, 0, "Oil"},
    {"a lookup's key", 1, kTitle, 2, "2"},
    {"a key asked of a plain field is its value", 2, kName, 2, "Tank"},
};

std::string Shown(const Variant& v) { return VarIsNull(v) ? "<null>" : VarToStr(v).toStdString(); }

TEST(DBEditValues, AnEditorReadsTheValueTheTextOrTheLookupKeyOfTheRecord)
{
    for (const EditReadCase& c : kEditReads) {
        SCOPED_TRACE(c.name);
        CategorisedItems data;
        DBOwner owner(&data.items, kEditColumns);
        TcxDBDataController& controller = *owner.controller;
        controller.ChangeFocusedRow(c.row);
        EXPECT_EQ(Shown(controller.ReadItemEditValue(c.item, c.valueKind)), c.expected);
    }
}

// Records keyed by a lookup field are told apart by the lookup's key, not by the text it shows.
TEST(DBEditValues, ARecordKeyedByALookupFieldIsKnownByTheLookupsKey)
{
    CategorisedItems data;
    DBOwner owner(&data.items, kEditColumns, QStringLiteral("CAT_TITLE"));
    TcxDBDataController& c = *owner.controller;
    EXPECT_EQ(Shown(c.ReadRecordID(2)), "2");
    EXPECT_EQ(c.FindRecordByKey(Variant(5)), 3);
}

// Two items showing one lookup share its value; the first bound anew to another field leaves the
// second on the lookup, its key fields included (read and filtered by), also once its dataset was
// closed and opened again.
TEST(DBEditValues, AnItemLeftOnASharedLookupKeepsItsKeyFields)
{
    CategorisedItems data;
    DBOwner owner(&data.items, {"ID", "CAT_TITLE", "CAT_TITLE"});
    TcxDBDataController& c = *owner.controller;
    ASSERT_EQ(c.FieldOfItem(2)->ReferenceField(), c.FieldOfItem(1));
    c.ChangeItemFieldName(1, QStringLiteral("NAME"));
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "bound anew");
        if (reopened) {
            data.items.Close();
            data.items.Open();
        }
        EXPECT_EQ(owner.Column(1), "*Pump Hose Tank Valve");
        EXPECT_EQ(owner.Column(2), "*Fuel Oil Oil ");
        c.ChangeFocusedRow(1);
        EXPECT_EQ(Shown(c.ReadItemEditValue(2, 2)), "2");
        c.ChangeFocusedRow(0);
    }
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
    filter.NewCondition(nullptr, owner.columns[2].get(), foEqual, Variant(2));
    EXPECT_EQ(filter.FilterExpression(), "(CAT = 2)");  // by the lookup's key field
}

// The first of two items sharing a lookup removed, or bound anew to another field: the key fields
// the second takes over answer to it as their lookup, also once the dataset was closed and opened
// again (rebinding walks from each key field to its lookup, after the first item's field is gone).
TEST(DBEditValues, KeyFieldsTakenOverFromASharedLookupBelongToTheirNewItem)
{
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "first item removed" : "first item bound anew");
        CategorisedItems data;
        DBOwner owner(&data.items, {"ID", "CAT_TITLE", "CAT_TITLE"});
        TcxDBDataController& c = *owner.controller;
        ASSERT_EQ(c.FieldOfItem(2)->ReferenceField(), c.FieldOfItem(1));
        if (removed)
            c.UnregisterItem(owner.columns[1].get());
        else
            c.ChangeItemFieldName(1, QStringLiteral("NAME"));
        const int lookup = removed ? 1 : 2;
        auto* field = static_cast<TcxDBDataField*>(c.FieldOfItem(lookup));
        ASSERT_EQ(field->SubFieldCount(), 1);
        EXPECT_EQ(field->SubFieldAt(0)->ParentDataField(), field);
        data.items.Close();
        data.items.Open();
        EXPECT_EQ(owner.Column(lookup), "*Fuel Oil Oil ");
        c.ChangeFocusedRow(2);
        EXPECT_EQ(Shown(c.ReadItemEditValue(lookup, 2)), "2");
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
        filter.NewCondition(nullptr, owner.columns[2].get(), foEqual, Variant(2));
        EXPECT_EQ(filter.FilterExpression(), "(CAT = 2)");
    }
}

// A field that makes its own text answers the editor with that text, also for a null.
TEST(DBEditValues, AFieldsOwnTextIsTheEditingTextEvenOfANull)
{
    CategorisedItems data;
    data.items.FieldByName("QTY").OnGetText = [](TField* f, QString& text, bool) {
        text = f->IsNull() ? QStringLiteral("none") : f->AsString() + QStringLiteral(" pcs");
    };
    DBOwner owner(&data.items, kEditColumns);
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    EXPECT_EQ(Shown(c.ReadItemEditValue(kQty, 1)), "none");
    EXPECT_EQ(Shown(c.ReadItemEditValue(kQty, 0)), "<null>");
    c.ChangeFocusedRow(2);
    EXPECT_EQ(Shown(c.ReadItemEditValue(kQty, 1)), "9 pcs");
}

// A field that takes its text through a handler of its own gets every value written to it that
// way, a plain value as well as an editing text.
TEST(DBEditValues, AFieldsOwnTextHandlerTakesEveryValueWritten)
{
    for (const int valueKind : {0, 1}) {
        SCOPED_TRACE(valueKind == 0 ? "a value" : "an editing text");
        CategorisedItems data;
        data.items.FieldByName("QTY").OnSetText = [](TField* f, const QString& text) {
            f->SetAsInteger(text.isEmpty() ? 0 : text.toInt() * 10);
        };
        DBOwner owner(&data.items, kEditColumns);
        TcxDBDataController& c = *owner.controller;
        c.WriteItemEditValue(kQty, Variant(3), valueKind);
        c.PostEditing();
        ASSERT_TRUE(data.items.Locate(QStringLiteral("ID"), 1));
        EXPECT_EQ(Shown(data.items.FieldByName("QTY").Value()), "30");
    }
}

struct EditWriteCase {
    const char* name;
    int item;
    int valueKind;
    Variant value;
    const char* qty;    // QTY afterwards
    const char* cat;    // CAT afterwards
    const char* title;  // the lookup's result afterwards
};

const EditWriteCase kEditWrites[] = {
    {"a value", kQty, 0, Variant(12), "12", "1", "Fuel"},
    {"an editing text", kQty, 1, Variant(QStringLiteral("15")), "15", "1", "Fuel"},
    {"an empty editing text clears", kQty, 1, Variant(QString()), "<null>", "1", "Fuel"},
    {"a null value clears", kQty, 0, Variant::Null(), "<null>", "1", "Fuel"},
    {"a null editing text clears", kQty, 1, Variant::Null(), "<null>", "1", "Fuel"},
    {"a lookup's key", kTitle, 2, Variant(2), "4", "2", "Oil"},
    {"a key written to a plain field is its value", kQty, 2, Variant(7), "7", "1", "Fuel"},
};

TEST(DBEditValues, AnEditorWritesAValueATextOrALookupsKeyToTheRecord)
{
    for (const EditWriteCase& w : kEditWrites) {
        SCOPED_TRACE(w.name);
        CategorisedItems data;
        DBOwner owner(&data.items, kEditColumns);
        TcxDBDataController& c = *owner.controller;
        c.WriteItemEditValue(w.item, w.value, w.valueKind);
        ASSERT_EQ(data.items.State(), dsEdit);
        c.PostEditing();
        ASSERT_TRUE(data.items.Locate(QStringLiteral("ID"), 1));
        EXPECT_EQ(Shown(data.items.FieldByName("QTY").Value()), w.qty);
        EXPECT_EQ(Shown(data.items.FieldByName("CAT").Value()), w.cat);
        EXPECT_EQ(owner.Focused(kTitle), w.title);
    }
}

// With grouping values assigned, a record inserted into a group takes the group's value; for a
// lookup the group's key goes to the key fields.
TEST(DBEditValues, ARecordInsertedIntoAGroupTakesItsValue)
{
    for (const int groupedBy : {kCat, kTitle}) {
        SCOPED_TRACE(groupedBy == kCat ? "grouped by a field" : "grouped by a lookup");
        CategorisedItems data;
        DBOwner owner(&data.items, kEditColumns, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        c.ChangeOptionFlags(c.OptionFlags() | TcxCustomDataController::dcoAssignGroupingValues);
        c.BeginUpdate();
        c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(groupedBy), soAscending);
        c.EndUpdate();
        // The Oil group's record Hose.
        c.LocateByKey(Variant(2));
        ASSERT_EQ(owner.Focused(kName), "Hose");
        c.StartInsert();
        ASSERT_EQ(data.items.State(), dsInsert);
        EXPECT_EQ(data.items.FieldByName("CAT").AsInteger(), 2);
        EXPECT_EQ(data.items.FieldByName("CAT_TITLE").AsString(), "Oil");
        // Inserting again drops the first new record: the group's value is no change of the user's.
        c.StartInsert();
        ASSERT_EQ(data.items.State(), dsInsert);
        EXPECT_EQ(data.items.RecordCount(), 4);
        EXPECT_EQ(data.items.FieldByName("CAT").AsInteger(), 2);
        c.WriteItemEditValue(kId, Variant(7));
        c.WriteItemEditValue(kName, Variant(QStringLiteral("Filter")));
        c.PostEditing();
        ASSERT_TRUE(data.items.Locate(QStringLiteral("ID"), 7));
        EXPECT_EQ(data.items.FieldByName("CAT").AsInteger(), 2);

        // The group of a category without a title: a lookup has no key to give, and the key field
        // keeps what the new record had (its own default too).
        c.LocateByKey(Variant(4));
        ASSERT_EQ(owner.Focused(kName), "Valve");
        c.StartInsert();
        ASSERT_EQ(data.items.State(), dsInsert);
        EXPECT_EQ(Shown(data.items.FieldByName("CAT").Value()), groupedBy == kCat ? "5" : "<null>");
        c.CancelEditing();
        EXPECT_EQ(data.items.RecordCount(), 5);
        data.items.OnNewRecord = [](TDataSet* ds) { ds->FieldByName(QStringLiteral("CAT")).SetAsInteger(1); };
        c.LocateByKey(Variant(4));
        c.StartInsert();
        ASSERT_EQ(data.items.State(), dsInsert);
        EXPECT_EQ(Shown(data.items.FieldByName("CAT").Value()), groupedBy == kCat ? "5" : "1");
        c.CancelEditing();
        data.items.OnNewRecord = nullptr;
    }
}

// Sales of pumps named by two key fields: a lookup of the pump's title over SITE;PUMP.
struct PumpSales {
    TMemDataSet pumps;
    TMemDataSet sales;

    PumpSales()
    {
        pumps.FieldDefs().Add(QStringLiteral("SITE"), ftInteger);
        pumps.FieldDefs().Add(QStringLiteral("PUMP"), ftInteger);
        pumps.FieldDefs().Add(QStringLiteral("TITLE"), ftString, 20);
        pumps.CreateDataSet();
        pumps.AppendRecord({1, 1, QStringLiteral("North 1")});
        pumps.AppendRecord({1, 2, QStringLiteral("North 2")});
        pumps.AppendRecord({2, 1, QStringLiteral("South 1")});
        sales.AddField<TIntegerField>(QStringLiteral("ID"));
        sales.AddField<TIntegerField>(QStringLiteral("SITE"));
        sales.AddField<TIntegerField>(QStringLiteral("PUMP"));
        auto* title = sales.AddField<TStringField>(QStringLiteral("PUMP_TITLE"));
        title->SetLookup(true);
        title->SetKeyFields(QStringLiteral("SITE;PUMP"));
        title->SetLookupDataSet(&pumps);
        title->SetLookupKeyFields(QStringLiteral("SITE;PUMP"));
        title->SetLookupResultField(QStringLiteral("TITLE"));
        sales.CreateDataSet();
        sales.AppendRecord({1, 1, 1});
        sales.AppendRecord({2, 1, 2});
        sales.AppendRecord({3, 2, 1});
        sales.First();
    }
};

// A record inserted into the group of a lookup over two key fields takes both keys; they are the
// group's, not the user's, so the untouched record is dropped when the user leaves it, however
// the user leaves it.
TEST(DBEditValues, AnUntouchedRecordInsertedIntoAGroupOfATwoKeyLookupIsDropped)
{
    enum class Leave { InsertAgain, FocusAnotherRow, Refresh };
    const std::pair<Leave, const char*> leaves[] = {
        {Leave::InsertAgain, "inserting again"}, {Leave::FocusAnotherRow, "focusing another row"}, {Leave::Refresh, "reloading the records"}};
    for (const auto& [leave, how] : leaves) {
        SCOPED_TRACE(how);
        PumpSales data;
        DBOwner owner(&data.sales, {"ID", "SITE", "PUMP", "PUMP_TITLE"}, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        c.ChangeOptionFlags(c.OptionFlags() | TcxCustomDataController::dcoAssignGroupingValues);
        c.BeginUpdate();
        c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(3), soAscending);
        c.EndUpdate();
        c.LocateByKey(Variant(2));
        ASSERT_EQ(owner.Focused(3), "North 2");
        c.StartInsert();
        ASSERT_EQ(data.sales.State(), dsInsert);
        EXPECT_EQ(data.sales.FieldByName("SITE").AsInteger(), 1);
        EXPECT_EQ(data.sales.FieldByName("PUMP").AsInteger(), 2);
        EXPECT_EQ(data.sales.FieldByName("PUMP_TITLE").AsString(), "North 2");
        EXPECT_FALSE(c.DBProvider().HasUserChanges());
        switch (leave) {
        case Leave::InsertAgain: c.StartInsert(); break;
        case Leave::FocusAnotherRow: c.ChangeFocusedRow(0); break;
        case Leave::Refresh: c.ReloadStore(); break;
        }
        EXPECT_EQ(data.sales.RecordCount(), 3);
        EXPECT_EQ(data.sales.State(), leave == Leave::InsertAgain ? dsInsert : dsBrowse);
    }
}

// A group of an item naming no field of the dataset has nothing to give: a record inserted into it
// takes no value from it, and the insert goes on to its post.
TEST(DBEditValues, ARecordInsertedIntoAGroupOfAnItemWithoutAFieldGoesOn)
{
    CategorisedItems data;
    DBOwner owner(&data.items, {"ID", "NAME", "NO_SUCH"}, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeOptionFlags(c.OptionFlags() | TcxCustomDataController::dcoAssignGroupingValues);
    c.BeginUpdate();
    c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(2), soAscending);
    c.EndUpdate();
    c.LocateByKey(Variant(2));
    ASSERT_EQ(owner.Focused(1), "Hose");
    ASSERT_NO_THROW(c.StartInsert());
    ASSERT_EQ(data.items.State(), dsInsert);
    c.WriteItemEditValue(0, Variant(7));
    c.WriteItemEditValue(1, Variant(QStringLiteral("Filter")));
    c.PostEditing();
    EXPECT_EQ(data.items.RecordCount(), 5);
    ASSERT_TRUE(data.items.Locate(QStringLiteral("ID"), 7));
    EXPECT_EQ(data.items.FieldByName("NAME").AsString(), "Filter");
}

// A group of a lookup whose list the program has closed meanwhile has no key to give: a record
// inserted into it keeps its key field empty, and the insert goes on.
TEST(DBEditValues, ARecordInsertedIntoALookupsGroupWithItsListClosedTakesNoKey)
{
    CategorisedItems data;
    DBOwner owner(&data.items, kEditColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeOptionFlags(c.OptionFlags() | TcxCustomDataController::dcoAssignGroupingValues);
    c.BeginUpdate();
    c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(kTitle), soAscending);
    c.EndUpdate();
    c.LocateByKey(Variant(2));
    ASSERT_EQ(owner.Focused(kName), "Hose");
    data.categories.Close();
    ASSERT_NO_THROW(c.StartInsert());
    ASSERT_EQ(data.items.State(), dsInsert);
    EXPECT_EQ(Shown(data.items.FieldByName("CAT").Value()), "<null>");
    c.CancelEditing();
}

}  // namespace

// An unbound column holds what the program or an editor puts into it: the dataset has nothing for
// it, so reading the edited record back from the dataset must leave it alone. A full reload (a
// post without smart refresh) starts the store afresh; smart refresh keeps it through the post.
TEST(DBEditValues, AnUnboundColumnKeepsItsValuesWhileItsRecordIsEditedAndPosted)
{
    for (const bool smart : {false, true}) {
        SCOPED_TRACE(smart ? "smart refresh" : "full reload");
        CategorisedItems data;
        DBOwner owner(&data.items, {"ID", "NAME", ""}, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetSmartRefresh(smart);
        c.ChangeItemValueTypeClass(2, TcxStringValueType::Instance());
        c.WriteItemValue(0, 2, Variant(QStringLiteral("checked")));
        c.WriteItemValue(1, 2, Variant(QStringLiteral("leaks")));
        c.ChangeFocusedRow(1);
        ASSERT_EQ(owner.Column(2), "checked *leaks  ");

        c.WriteItemEditValue(1, Variant(QStringLiteral("Hose 2m")));
        ASSERT_EQ(data.items.State(), dsEdit);
        EXPECT_EQ(owner.Column(2), "checked *leaks  ") << "the record going into edit";
        EXPECT_EQ(platform::VarToStr(c.ReadItemEditValue(2, 0)).toStdString(), "leaks");
        c.WriteItemEditValue(2, Variant(QStringLiteral("fixed")));
        EXPECT_EQ(owner.Column(2), "checked *fixed  ");
        c.PostEditing();
        EXPECT_EQ(data.items.State(), dsBrowse);
        EXPECT_EQ(owner.Focused(1), "Hose 2m");
        if (smart) {
            EXPECT_EQ(owner.Column(2), "checked *fixed  ") << "the posted record read back";
        }
    }
}
