// The DB data controller over every store: loading, focus and cursor in step, editing through the
// dataset, changes behind the dataset's back, master and detail, and errors that lose nothing.
#include "DBDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;
using dbtest::Kind;

namespace {

class DBDataScenario : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { backend = dbtest::MakeBackend(GetParam()); }
    std::unique_ptr<dbtest::Backend> backend;
};

const QStringList kItemColumns{"ID", "NAME", "QTY"};

TEST_P(DBDataScenario, OpensWithEveryRecordAndFollowsTheCursor)
{
    auto items = backend->Items(5);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    EXPECT_EQ(owner.Column(0), "*1 2 3 4 5");
    EXPECT_EQ(owner.Column(1), "*Item 0001 Item 0002 Item 0003 Item 0004 Item 0005");
    EXPECT_EQ(c.ItemField(1), items->FindField("NAME"));
    EXPECT_EQ(c.DataSetRecordCount(), 5);

    // The dataset moves: the focus follows, and the other way round.
    items->MoveBy(2);
    EXPECT_EQ(owner.Column(0), "1 2 *3 4 5");
    c.ChangeFocusedRow(4);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 5);
    c.ChangeFocusedRow(1);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(c.DataSetRecNo(), 2);
    items->Last();
    EXPECT_EQ(owner.Focused(0), "5");

    // A closed dataset has no record number to read or set, and no records.
    items->Close();
    EXPECT_NO_THROW(c.SetDataSetRecNo(2));
    EXPECT_EQ(c.DataSetRecNo(), -1);
    EXPECT_EQ(c.DataSetRecordCount(), 0);
}

// Closing a dataset whose fields it made itself frees those fields: the items let them go at once.
TEST_P(DBDataScenario, ClosingADataSetWithItsOwnFieldsUnbindsTheItems)
{
    auto items = backend->Items(3);
    if (!items->DefaultFields()) GTEST_SKIP() << "this store's dataset keeps persistent fields";
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    ASSERT_NE(c.ItemField(1), nullptr);
    items->Close();
    EXPECT_EQ(c.ItemField(1), nullptr);
    EXPECT_EQ(c.ItemFieldName(1), "NAME");
    items->Open();
    EXPECT_EQ(c.ItemField(1), items->FindField("NAME"));
    EXPECT_EQ(owner.Column(1), "*Item 0001 Item 0002 Item 0003");
}

// A column, the record key or a footer sum taken away while the dataset is closed: once it opens,
// the other items are bound to its fields and show its records.
TEST_P(DBDataScenario, AFieldTakenAwayWhileTheDataSetIsClosedLeavesTheOtherItemsShown)
{
    enum class Road { ColumnRemoved, KeyCleared, FooterSumRemoved };
    const struct {
        Road road;
        const char* name;
    } roads[] = {
        {Road::ColumnRemoved, "a column taken away"},
        {Road::KeyCleared, "the record key named away"},
        {Road::FooterSumRemoved, "a footer sum taken away"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(3);
        DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        auto& footer = c.Summary().FooterSummaryItems();
        auto* sum = static_cast<TcxDBDataSummaryItem*>(footer.AddItem());
        sum->SetKind(skSum);
        sum->SetFieldName(QStringLiteral("PRICE"));
        items->Close();

        switch (road.road) {
        case Road::ColumnRemoved: c.UnregisterItem(owner.columns[2].get()); break;
        case Road::KeyCleared: c.SetRecordKeyFieldNames(QString()); break;
        case Road::FooterSumRemoved: footer.Delete(0); break;
        }
        items->Open();

        EXPECT_EQ(c.ItemField(1), items->FindField("NAME"));
        EXPECT_EQ(owner.Rows(1), "Item 0001 Item 0002 Item 0003");
        EXPECT_EQ(owner.Rows(0), "1 2 3");
    }
}

// Fields the program made for a dataset outlive its closing: the items stay bound to them while it
// is closed and show their values again once it opens.
TEST(DBDataField, ClosingADataSetWithFieldsOfTheProgramKeepsTheItemsBound)
{
    TMemDataSet items;
    TField* id = items.AddField<TIntegerField>(QStringLiteral("ID"));
    TField* name = items.AddField<TStringField>(QStringLiteral("NAME"));
    items.CreateDataSet();
    items.AppendRecord({1, QStringLiteral("Pump")});
    items.First();
    ASSERT_FALSE(items.DefaultFields());
    DBOwner owner(&items, {"ID", "NAME"});
    TcxDBDataController& c = *owner.controller;
    items.Close();
    EXPECT_EQ(c.ItemField(0), id);
    EXPECT_EQ(c.ItemField(1), name);
    items.Open();
    EXPECT_EQ(c.ItemField(1), name);
    EXPECT_EQ(owner.Column(1), "*Pump");
}

// A form that gives its data source another dataset within its own batch update and binds one
// column again there leaves the other columns on the first dataset's fields until the batch ends.
// A record read meanwhile takes each column's value from its own field's dataset, although the
// second dataset holds its cells in another order.
TEST(DBDataField, ARecordReadWhileItemsFollowFieldsOfTwoDataSetsTakesEachValueFromItsOwnField)
{
    enum class Read { ProgramReloadsTheRecord, NewDataSetEdited };
    const struct {
        Read read;
        const char* name;
        const char* idsAfter;
    } reads[] = {
        {Read::ProgramReloadsTheRecord, "the program reloads the focused record", "10"},
        {Read::NewDataSetEdited, "the new dataset's record is edited", "77"},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.name);
        TMemDataSet first;
        first.AddField<TIntegerField>(QStringLiteral("ID"));
        first.AddField<TStringField>(QStringLiteral("NAME"));
        first.CreateDataSet();
        first.AppendRecord({1, QStringLiteral("Pump")});
        first.First();
        TMemDataSet second;
        second.AddField<TStringField>(QStringLiteral("NAME"));
        second.AddField<TIntegerField>(QStringLiteral("ID"));
        second.CreateDataSet();
        second.AppendRecord({QStringLiteral("Nozzle"), 10});
        second.First();
        DBOwner owner(&first, {"ID", "NAME"});
        TcxDBDataController& c = *owner.controller;

        c.BeginUpdate();
        owner.source.SetDataSet(&second);
        c.ChangeItemFieldName(0, QStringLiteral("ID"));
        ASSERT_EQ(c.ItemField(0)->DataSet(), &second);
        const int record = c.FocusedRecordIndex();
        ASSERT_GE(record, 0);
        switch (read.read) {
        case Read::ProgramReloadsTheRecord: c.ReloadRecordFromDataSet(record); break;
        case Read::NewDataSetEdited:
            second.Edit();
            second.FieldByName(QStringLiteral("ID")).SetAsInteger(77);
            break;
        }
        for (int item = 0; item < 2; ++item) {
            TField* field = c.ItemField(item);
            ASSERT_NE(field, nullptr) << item;
            EXPECT_EQ(VarToStr(c.ReadItemValue(record, item)), field->AsString()) << "item " << item;
        }
        c.EndUpdate();

        EXPECT_EQ(owner.Rows(0), read.idsAfter);
        EXPECT_EQ(owner.Rows(1), "Nozzle");
    }
}

TEST_P(DBDataScenario, EditAndPostGoThroughTheDataSet)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    owner.log.clear();
    c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
    EXPECT_EQ(items->State(), dsEdit);
    EXPECT_EQ(c.EditState() & TcxCustomDataController::dceEdit, TcxCustomDataController::dceEdit);
    // The edited value shows at once.
    EXPECT_EQ(owner.Column(1), "Item 0001 *Renamed Item 0003");
    // The post reaches the view as one change, however many steps the dataset takes.
    owner.log.clear();
    c.PostEditing();
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), std::string("DataChanged")), 1) << owner.Log();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(c.EditState(), 0);
    EXPECT_EQ(owner.Column(1), "Item 0001 *Renamed Item 0003");
    EXPECT_NE(owner.Log().find("DataChanged"), std::string::npos) << owner.Log();
    // Really written: a fresh read of the dataset has it.
    items->Refresh();
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Renamed");
    EXPECT_EQ(owner.Focused(1), "Renamed");
}

// A value written on the dataset itself while it edits shows in the record, the owner is told to
// repaint that record, and the controller's data change is announced.
TEST_P(DBDataScenario, AnEditOnTheDataSetItselfRepaintsTheRecord)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    items->Edit();
    owner.log.clear();
    items->FieldByName("NAME").SetAsString(QStringLiteral("Renamed"));
    EXPECT_EQ(owner.Column(1), "Item 0001 *Renamed Item 0003");
    EXPECT_NE(owner.Log().find("UpdateRecord 1"), std::string::npos) << owner.Log();
    // A handler of the controller's data change hears of it too (a status line showing the value).
    EXPECT_NE(owner.Log().find("DataChanged"), std::string::npos) << owner.Log();
    items->Cancel();
}

// The owner fills a new record once it is set up; the record shows what it filled.
TEST_P(DBDataScenario, TheOwnerFillsANewRecordItsValuesShow)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    std::vector<int> filled;
    owner.controller->OnInsertedRecordInitialized = [&](int record) {
        filled.push_back(record);
        items->FieldByName("QTY").SetAsInteger(7);
    };
    c.StartAppend();
    ASSERT_EQ(items->State(), dsInsert);
    EXPECT_EQ(filled, std::vector<int>{c.EditingRecordIndex()});
    EXPECT_EQ(owner.Column(2), "1 2 3 *7");
    c.CancelEditing();
}

// Two views over one dataset, as a grid beside a card view: a new record the user starts in the
// grid is filled by the owner of each view, once, and posted with what both filled; a record the
// program starts on the dataset itself is left to the program.
TEST_P(DBDataScenario, ANewRecordStartedInOneViewIsFilledByTheOwnerOfEveryView)
{
    enum class Start { ViewInsert, ViewAppend, DataSetInsert };
    const struct {
        const char* name;
        Start start;
    } starts[] = {{"insert in the grid", Start::ViewInsert}, {"append in the grid", Start::ViewAppend}, {"insert on the dataset", Start::DataSetInsert}};
    for (const bool gridMode : {false, true}) {
        for (const auto& start : starts) {
            SCOPED_TRACE(std::string(start.name) + (gridMode ? ", grid mode" : ""));
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(3);
            DBOwner grid(items.get(), kItemColumns, QStringLiteral("ID"), gridMode);
            DBOwner card(items.get(), kItemColumns, QStringLiteral("ID"), gridMode);
            card.controller->DataModeSettings().SetSyncInsertedRecord(true);
            std::vector<int> gridFilled, cardFilled;
            grid.controller->OnInsertedRecordInitialized = [&](int record) {
                gridFilled.push_back(record);
                items->FieldByName("NAME").SetAsString(QStringLiteral("New"));
            };
            card.controller->OnInsertedRecordInitialized = [&](int record) {
                cardFilled.push_back(record);
                items->FieldByName("QTY").SetAsInteger(7);
            };
            grid.controller->ChangeFocusedRow(1);
            switch (start.start) {
            case Start::ViewInsert: grid.controller->StartInsert(); break;
            case Start::ViewAppend: grid.controller->StartAppend(); break;
            case Start::DataSetInsert: items->Insert(); break;
            }
            ASSERT_EQ(items->State(), dsInsert);
            const bool byView = start.start != Start::DataSetInsert;
            EXPECT_EQ(gridFilled, byView ? std::vector<int>{grid.controller->EditingRecordIndex()} : std::vector<int>{});
            EXPECT_EQ(cardFilled, byView ? std::vector<int>{card.controller->FocusedRecordIndex()} : std::vector<int>{});
            EXPECT_EQ(card.Focused(2), byView ? "7" : "");
            // The program fills its own record: the name is required.
            if (!byView) items->FieldByName("NAME").SetAsString(QStringLiteral("Program"));
            items->FieldByName("ID").SetAsInteger(9);
            grid.controller->PostEditing(true);
            ASSERT_EQ(items->State(), dsBrowse);
            items->Refresh();
            ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 9));
            EXPECT_EQ(items->FieldByName("NAME").AsString(), byView ? "New" : "Program");
            EXPECT_EQ(items->FieldByName("QTY").AsString(), byView ? "7" : "");
        }
    }
}

// A record inserted on the dataset elsewhere shows where the dataset puts it, before the current
// record, and goes again with the dataset's cancel.
TEST_P(DBDataScenario, ARecordInsertedElsewhereShowsBeforeTheCurrentRecord)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    items->Insert();
    EXPECT_EQ(owner.Column(0), "1 * 2 3");
    items->Cancel();
    EXPECT_EQ(owner.Column(0), "1 *2 3");
}

// A view that does not follow the dataset's cursor cannot edit through it: its focused record
// need not be the dataset's, so nothing is written anywhere.
TEST_P(DBDataScenario, AViewOutOfStepWithTheCursorEditsNothing)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetSyncMode(false);
    c.ChangeFocusedRow(2);
    items->First();
    c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Item 0001");
    EXPECT_EQ(owner.Column(1), "Item 0001 Item 0002 *Item 0003");
}

TEST_P(DBDataScenario, CancelRestoresTheRecord)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(2);
    c.WriteItemEditValue(2, Variant(77));
    EXPECT_EQ(owner.Column(2), "1 2 *77");
    c.CancelEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(owner.Column(2), "1 2 *3");
}

TEST_P(DBDataScenario, AppendInsertAndDeleteKeepStoreAndDataSetInStep)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;

    c.StartAppend();
    EXPECT_EQ(items->State(), dsInsert);
    EXPECT_EQ(c.StoredRecordCount(), 4);
    c.WriteItemEditValue(0, Variant(10));
    c.WriteItemEditValue(1, Variant(QStringLiteral("Appended")));
    c.PostEditing();
    EXPECT_EQ(owner.Column(0), "1 2 3 *10");
    EXPECT_EQ(items->RecordCount(), 4);

    c.ChangeFocusedRow(1);
    owner.log.clear();
    c.DeleteFocusedRow();
    EXPECT_EQ(owner.Column(0), "1 *3 10");
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 3);
    EXPECT_FALSE(items->Locate(QStringLiteral("ID"), 2));
    EXPECT_FALSE(items->ControlsDisabled());
}

// Deleting the first row focuses the record after it, found by its key or by its place, and the
// dataset's cursor stands on it.
TEST_P(DBDataScenario, DeletingTheFirstRowFocusesTheNextRecord)
{
    for (const char* keys : {"", "ID"}) {
        SCOPED_TRACE(keys);
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(3);
        DBOwner owner(items.get(), kItemColumns, QString::fromLatin1(keys));
        TcxDBDataController& c = *owner.controller;
        c.ChangeFocusedRow(1);
        c.ChangeFocusedRow(0);
        c.DeleteFocusedRow();
        EXPECT_EQ(owner.Column(0), "*2 3");
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
        // The last row deleted, the row before it is focused.
        c.ChangeFocusedRow(1);
        EXPECT_NO_THROW(c.DeleteFocusedRow());
        EXPECT_EQ(owner.Column(0), "*2");
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
    }
}

// In a view sorted against the dataset's order the record after the deleted row is the view's
// next row, not the dataset's next record; focus and cursor both go there, the dataset's first
// record among them. An editor bound to the same dataset shows only that record: never the
// dataset's own next one on the way.
TEST_P(DBDataScenario, DeletingARowOfASortedViewFocusesTheViewsNextRecord)
{
    const struct {
        int row;
        const char* before;
        const char* after;
        int cursorID;
    } cases[] = {
        {1, "4 *3 2 1", "4 *2 1", 2},
        {2, "4 3 *2 1", "4 3 *1", 1},
    };
    for (const char* keys : {"", "ID"})
        for (const auto& d : cases) {
            SCOPED_TRACE(testing::Message() << "keys '" << keys << "', " << d.before);
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(4);
            DBOwner owner(items.get(), kItemColumns, QString::fromLatin1(keys));
            TcxDBDataController& c = *owner.controller;
            c.ChangeItemSortOrder(0, soDescending);
            c.ChangeFocusedRow(d.row);
            ASSERT_EQ(owner.Column(0), d.before);
            TDataSource bound;
            bound.SetDataSet(items.get());
            std::string shown;
            bound.OnDataChange = [&](TDataSource*, TField*) {
                shown += (shown.empty() ? "" : " ") + std::to_string(items->FieldByName("ID").AsInteger());
            };
            c.DeleteFocusedRow();
            EXPECT_EQ(owner.Column(0), d.after);
            EXPECT_EQ(items->FieldByName("ID").AsInteger(), d.cursorID);
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.find_first_not_of(std::to_string(d.cursorID) + " "), std::string::npos) << shown;
        }
}

// A view out of step with the cursor that is put in step again shows the cursor's record focused
// at once, found by its key or by its place.
TEST_P(DBDataScenario, TurningSyncOnAgainFocusesTheCursorsRecord)
{
    for (const char* keys : {"", "ID"}) {
        SCOPED_TRACE(keys);
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(4);
        DBOwner owner(items.get(), kItemColumns, QString::fromLatin1(keys));
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetSyncMode(false);
        items->MoveBy(2);
        ASSERT_EQ(owner.Column(0), "*1 2 3 4");
        c.DataModeSettings().SetSyncMode(true);
        EXPECT_EQ(owner.Column(0), "1 2 *3 4");
    }
}

// Another connection deletes a row; the dataset's refresh reaches the controller.
TEST_P(DBDataScenario, ChangesBehindTheDataSetArriveWithARefresh)
{
    auto items = backend->Items(4);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeMultiSelect(true);
    c.ChangeFocusedRow(3);
    c.ChangeRowSelection(2, true);
    c.ChangeRowSelection(3, true);
    backend->DeleteBehind(2);
    EXPECT_EQ(owner.Column(0), "1 2 3 *4");  // nothing seen yet
    owner.log.clear();
    items->Refresh();
    EXPECT_EQ(owner.Column(0), "1 3 *4");
    EXPECT_NE(owner.Log().find("DataChanged"), std::string::npos);
    // The selected records stay selected where they now stand.
    EXPECT_EQ(c.SelectedRowCount(), 2);
    EXPECT_TRUE(c.IsRowSelected(1));
    EXPECT_TRUE(c.IsRowSelected(2));
}

// Smart refresh: a posted edit or insert is read back into its own store record, the rows are
// re-sorted around it and it keeps the focus; the rest of the store is not read again.
TEST_P(DBDataScenario, SmartRefreshPostsUpdateTheRecordInPlace)
{
    auto items = backend->Items(4);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetSmartRefresh(true);
    ASSERT_TRUE(c.UsesSmartRefresh());
    c.ChangeItemSortOrder(2, soDescending);
    EXPECT_EQ(owner.Column(0), "4 3 2 *1");
    owner.controller->storeReloads = 0;

    // The edit moves the record to the top of the QTY order; the focus goes with it.
    c.ChangeFocusedRow(2);
    ASSERT_EQ(owner.Focused(0), "2");
    c.WriteItemEditValue(2, Variant(70));
    c.PostEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(owner.Column(0), "*2 4 3 1");
    EXPECT_EQ(owner.Column(2), "*70 4 3 1");
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);

    c.StartAppend();
    c.WriteItemEditValue(0, Variant(10));
    c.WriteItemEditValue(1, Variant(QStringLiteral("Appended")));
    c.WriteItemEditValue(2, Variant(5));
    c.PostEditing();
    EXPECT_EQ(owner.Column(0), "2 *10 4 3 1");
    EXPECT_EQ(owner.Focused(1), "Appended");
    EXPECT_EQ(c.StoredRecordCount(), 5);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 10);
    EXPECT_EQ(owner.controller->storeReloads, 0);

    // What the controller shows is what the table holds.
    const std::string ids = owner.Column(0), quantities = owner.Column(2);
    items->Refresh();
    EXPECT_EQ(owner.controller->storeReloads, 1);
    EXPECT_EQ(owner.Column(0), ids);
    EXPECT_EQ(owner.Column(2), quantities);

    // An edit posted by the dataset itself (a navigator's post, say) that takes the record out of
    // the filter takes its row away at once, and one that moves it in the order moves its row.
    TcxDataFilterCriteria& filter = c.Filter();
    filter.NewCondition(nullptr, owner.columns[2].get(), foLess, Variant(50));
    filter.SetActive(true);
    ASSERT_EQ(owner.Rows(0), "10 4 3 1");
    c.ChangeFocusedRow(1);
    ASSERT_EQ(owner.Focused(0), "4");
    owner.controller->storeReloads = 0;
    c.WriteItemEditValue(2, Variant(60));
    items->Post();
    EXPECT_EQ(owner.Rows(0), "10 3 1");
    EXPECT_EQ(owner.Rows(2), "5 3 1");
    c.ChangeFocusedRow(2);
    c.WriteItemEditValue(2, Variant(4));
    items->Post();
    EXPECT_EQ(owner.Column(0), "10 *1 3");
    EXPECT_EQ(owner.controller->storeReloads, 0);
}

// Smart refresh: appending or inserting while a record is being edited posts that edit first, read
// back into its own record, and the view hears of both at once; the new record then takes the
// values written to it.
TEST_P(DBDataScenario, SmartRefreshAppendWhileEditingPostsTheEditFirst)
{
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append ? "append" : "insert");
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(3);
        DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetSmartRefresh(true);
        c.ChangeFocusedRow(1);
        c.WriteItemEditValue(2, Variant(70));
        ASSERT_EQ(items->State(), dsEdit);
        owner.controller->storeReloads = 0;
        owner.log.clear();
        if (append)
            c.StartAppend();
        else
            c.StartInsert();
        // The edit's post and the new record reach the view as one change, not piece by piece.
        const std::string heard = owner.Log();
        EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "DataChanged"), 1) << heard;
        EXPECT_EQ(heard.find("UpdateRecord"), std::string::npos) << heard;
        EXPECT_EQ(items->State(), dsInsert);
        c.WriteItemEditValue(0, Variant(10));
        c.WriteItemEditValue(1, Variant(QStringLiteral("New")));
        c.WriteItemEditValue(2, Variant(5));
        c.PostEditing();
        EXPECT_EQ(items->State(), dsBrowse);
        // An inserted record stays before the record that was focused.
        EXPECT_EQ(owner.Column(0), append ? "1 2 3 *10" : "1 *10 2 3");
        EXPECT_EQ(owner.Column(2), append ? "1 70 3 *5" : "1 *5 70 3");
        EXPECT_EQ(owner.controller->storeReloads, 0);
        ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 2));
        EXPECT_EQ(items->FieldByName("QTY").AsInteger(), 70);
    }
}

// Smart refresh: appending again while a new record is still being filled posts it and starts the
// next; both keep their values and stand in the order they were appended.
TEST_P(DBDataScenario, SmartRefreshAppendWhileAppendingPostsTheNewRecordFirst)
{
    auto items = backend->Items(2);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetSmartRefresh(true);
    owner.controller->storeReloads = 0;
    for (const int id : {10, 11}) {
        c.StartAppend();
        ASSERT_EQ(items->State(), dsInsert);
        c.WriteItemEditValue(0, Variant(id));
        c.WriteItemEditValue(1, Variant(QStringLiteral("New %1").arg(id)));
        c.WriteItemEditValue(2, Variant(id * 2));
    }
    c.PostEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(owner.Column(0), "1 2 10 *11");
    EXPECT_EQ(owner.Column(1), "Item 0001 Item 0002 New 10 *New 11");
    EXPECT_EQ(owner.Column(2), "1 2 20 *22");
    EXPECT_EQ(c.StoredRecordCount(), 4);
    EXPECT_EQ(owner.controller->storeReloads, 0);
    EXPECT_EQ(items->RecordCount(), 4);
}

// Smart refresh: a post that moves the record into a collapsed group opens that group and keeps
// the focus on the record, which stays the dataset's current record.
TEST_P(DBDataScenario, SmartRefreshPostIntoACollapsedGroupKeepsTheFocusOnTheRecord)
{
    auto items = backend->Items(6);  // CAT is ID % 3
    DBOwner owner(items.get(), {"ID", "NAME", "QTY", "CAT"}, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetSmartRefresh(true);
    c.BeginUpdate();
    c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(3), soAscending);
    c.EndUpdate();
    c.FullCollapse();
    ASSERT_EQ(c.RowCount(), 3);
    c.ChangeExpanding(1, true, false);  // CAT 1: items 1 and 4
    c.ChangeFocusedRow(2);
    ASSERT_EQ(owner.Focused(0), "1");
    owner.controller->storeReloads = 0;
    c.WriteItemEditValue(3, Variant(0));
    c.PostEditing();
    EXPECT_EQ(owner.controller->storeReloads, 0);
    EXPECT_EQ(owner.Focused(0), "1");
    const TcxRowInfo row = c.ReadRowInfo(c.FocusedRowIndex());
    EXPECT_EQ(row.GroupIndex, -1);
    EXPECT_EQ(row.Level, 1);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(items->FieldByName("CAT").AsInteger(), 0);
}

// Smart refresh: a record appended without a key, numbered by the store at the post, is read back
// into its own record and keeps the focus; the other rows stay where they were and the store is
// not read again.
TEST(DBDataSmartRefresh, KeepsAnAppendedRecordTheStoreNumbers)
{
    // SQLite numbers an integer key left empty.
    const auto backend = dbtest::MakeBackend(Kind::SQLite);
    auto items = backend->Items(4);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetSmartRefresh(true);
    c.ChangeItemSortOrder(2, soDescending);
    ASSERT_EQ(owner.Column(0), "4 3 2 *1");
    c.ChangeFocusedRow(1);
    owner.controller->storeReloads = 0;
    owner.log.clear();
    c.StartAppend();
    c.WriteItemEditValue(1, Variant(QStringLiteral("Appended")));
    c.WriteItemEditValue(2, Variant(5));
    c.PostEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    const std::string id = items->FieldByName("ID").AsString().toStdString();
    EXPECT_EQ(owner.Column(0), "*" + id + " 4 3 2 1");
    EXPECT_EQ(owner.Focused(1), "Appended");
    EXPECT_EQ(c.StoredRecordCount(), 5);
    EXPECT_EQ(owner.controller->storeReloads, 0);
}

// A record another form starts inserting in the dataset shows in the view at once, focused, only
// with SyncInsertedRecord; without it, or in a view whose focus does not follow the cursor, the
// view waits for the post.
TEST_P(DBDataScenario, ARecordInsertedElsewhereShowsBeforeItsPostOnlyWhenAsked)
{
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "synchronised" : "not synchronised");
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(3);
        DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetSyncInsertedRecord(sync);
        c.ChangeFocusedRow(1);
        items->Append();
        EXPECT_EQ(c.RowCount(), sync ? 4 : 3);
        EXPECT_EQ(owner.Column(0), sync ? "1 2 3 *" : "1 *2 3");
        items->FieldByName("ID").SetAsInteger(9);
        items->FieldByName("NAME").SetAsString(QStringLiteral("Appended"));
        items->Post();
        EXPECT_EQ(owner.Column(0), "1 2 3 *9");
    }
    // A view whose focus does not follow the dataset's cursor waits for the post as well.
    const auto store = dbtest::MakeBackend(GetParam());
    auto items = store->Items(3);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetSyncInsertedRecord(true);
    c.DataModeSettings().SetSyncMode(false);
    items->Append();
    EXPECT_EQ(c.RowCount(), 3);
    items->FieldByName("ID").SetAsInteger(9);
    items->FieldByName("NAME").SetAsString(QStringLiteral("Appended"));
    items->Post();
    EXPECT_EQ(c.RowCount(), 4);
}

TEST_P(DBDataScenario, LocateByKeyMovesFocusAndCursor)
{
    auto items = backend->Items(6);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    // A middle row, the first, the last: each found, focused and made the dataset's record.
    for (const int key : {4, 1, 6}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(c.LocateByKey(Variant(key)));
        EXPECT_EQ(c.FocusedRowIndex(), key - 1);
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), key);
    }
    // A key no record has is reported as not found, the focus and the record left where they were.
    EXPECT_FALSE(c.LocateByKey(Variant(60)));
    EXPECT_EQ(c.FocusedRowIndex(), 5);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 6);
    EXPECT_TRUE(c.LocateByKey(Variant(4)));
    EXPECT_EQ(owner.Focused(1), "Item 0004");
    EXPECT_EQ(c.FindRecordByKey(Variant(6)), 5);
    EXPECT_EQ(c.FindRecordByKey(Variant(60)), -1);
    // A key of the wrong shape fails without touching the dataset.
    EXPECT_FALSE(c.LocateByKey(VarArrayOf({4, 5})));
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 4);
    EXPECT_EQ(c.CurrentKeyValues().ToInt(), 4);
    EXPECT_EQ(c.ReadRecordID(2).ToInt(), 3);
    // A record the rows do not hold yet (appended within a batch that keeps the controls
    // disabled) is no row to focus: the search fails and the cursor stays with the batch.
    items->DisableControls();
    items->AppendRecord({99, QStringLiteral("Late"), 1});
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), Variant(2)));
    EXPECT_FALSE(c.LocateByKey(Variant(99)));
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
    items->EnableControls();
}

// A key over two fields handed in by a host as an array counted from any low bound finds the
// record its elements name, in order: the row is focused and made the dataset's record.
TEST_P(DBDataScenario, LocateByAKeyOverTwoFieldsReadsTheArrayFromItsLowBound)
{
    auto items = backend->Items(6);
    DBOwner owner(items.get(), kItemColumns, QStringLiteral("ID;NAME"));
    TcxDBDataController& c = *owner.controller;
    const auto key = [](int low, int id, const QString& name) {
        Variant array = VarArrayCreate(low, low + 1, varVariant);
        array.PutElement(low, Variant(id));
        array.PutElement(low + 1, Variant(name));
        return array;
    };
    const struct {
        int low;
        int id;
        int found;  // the record, -1 for none
    } cases[] = {{0, 4, 3}, {1, 4, 3}, {1, 6, 5}, {1, 1, 0}, {5, 2, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "from " << k.low << ", ID " << k.id);
        const Variant value = key(k.low, k.id, QStringLiteral("Item %1").arg(k.id, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(c.FindRecordByKey(value), k.found);
        ASSERT_TRUE(c.LocateByKey(value));
        EXPECT_EQ(c.FocusedRowIndex(), k.found);
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), k.id);
    }
    // The elements are the fields' values in order: a name that is another record's finds none.
    EXPECT_FALSE(c.LocateByKey(key(1, 3, QStringLiteral("Item 0004"))));
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
}

TEST_P(DBDataScenario, SortAndFilterOverDataSetFields)
{
    auto items = backend->Items(12);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    c.ChangeItemSortOrder(2, soDescending);
    EXPECT_EQ(owner.Column(2).substr(0, 8).find('9'), 0u) << owner.Column(2);
    // QTY >= 5 and ID < 10, evaluated on the stored rows.
    TcxDataFilterCriteria& filter = c.Filter();
    filter.NewCondition(nullptr, owner.columns[2].get(), foGreaterEqual, Variant(5));
    filter.NewCondition(nullptr, owner.columns[0].get(), foLess, Variant(10));
    filter.SetActive(true);
    EXPECT_EQ(c.RowCount(), 5);
    EXPECT_EQ(items->Filtered(), false);

    // Pushed into the dataset instead: the dataset selects the rows.
    auto& db = static_cast<TcxDBDataFilterCriteria&>(filter);
    db.SetAutoDataSetFilter(true);
    EXPECT_TRUE(items->Filtered());
    EXPECT_EQ(items->Filter(), "(QTY >= 5) AND (ID < 10)");
    EXPECT_EQ(items->RecordCount(), 5);
    EXPECT_EQ(c.RowCount(), 5);
    // Taken back from the dataset: the view selects the same rows itself, and all of them once
    // its filter is off.
    db.SetAutoDataSetFilter(false);
    EXPECT_FALSE(items->Filtered());
    EXPECT_EQ(items->RecordCount(), 12);
    EXPECT_EQ(c.RowCount(), 5);
    filter.SetActive(false);
    EXPECT_EQ(c.RowCount(), 12);
    db.SetAutoDataSetFilter(true);
    filter.SetActive(true);
    EXPECT_TRUE(items->Filtered());
    filter.SetActive(false);
    EXPECT_FALSE(items->Filtered());
    EXPECT_EQ(c.RowCount(), 12);
}

// Master and detail on two tables: the detail dataset follows the master's record.
TEST_P(DBDataScenario, MasterAndDetailOnTwoTables)
{
    auto items = backend->Items(6);
    DBOwner master(items.get(), kItemColumns, QStringLiteral("ID"));
    auto lines = backend->Lines(&master.source);
    DBOwner detail(lines.get(), {"ID", "ITEM_ID", "TEXT"}, QStringLiteral("ID"));
    EXPECT_EQ(detail.Column(2), "*Line 1.0 Line 1.1");
    master.controller->ChangeFocusedRow(2);
    EXPECT_EQ(detail.Column(2), "*Line 3.0");
    master.controller->ChangeFocusedRow(4);
    EXPECT_EQ(detail.Column(1), "*5 5 5");
    detail.controller->ChangeFocusedRow(2);
    EXPECT_EQ(lines->FieldByName("TEXT").AsString(), "Line 5.2");
    EXPECT_EQ(master.Focused(0), "5");
}

// A controller moved to a second open dataset, through its own data source or through its
// source's dataset, shows the second dataset's records and follows its cursor.
TEST(DBDataSwitch, ASecondOpenDataSetIsLoaded)
{
    enum class Switch { LinkedSource, SourceDataSet };
    for (const bool gridMode : {false, true})
        for (const Switch how : {Switch::LinkedSource, Switch::SourceDataSet}) {
            SCOPED_TRACE(std::string(how == Switch::LinkedSource ? "linked source" : "source dataset")
                         + (gridMode ? ", grid mode" : ""));
            auto firstStore = dbtest::MakeBackend(Kind::Memory), secondStore = dbtest::MakeBackend(Kind::Memory);
            auto first = firstStore->Items(5), second = secondStore->Items(3);
            second->Edit();
            second->FieldByName("NAME").SetAsString("Second");
            second->Post();
            second->MoveBy(1);
            DBOwner owner(first.get(), kItemColumns, QString(), gridMode);
            ASSERT_EQ(owner.Column(0), "*1 2 3 4 5");
            TDataSource secondSource;
            secondSource.SetDataSet(second.get());
            if (how == Switch::LinkedSource)
                owner.controller->SetLinkedDataSource(&secondSource);
            else
                owner.source.SetDataSet(second.get());

            EXPECT_EQ(owner.Column(0), "1 *2 3");
            EXPECT_EQ(owner.Column(1), "Second *Item 0002 Item 0003");
            EXPECT_EQ(owner.controller->ItemField(1), second->FindField("NAME"));
            owner.controller->ChangeFocusedRow(2);
            EXPECT_EQ(second->FieldByName("ID").AsInteger(), 3);
            EXPECT_EQ(first->FieldByName("ID").AsInteger(), 1);
            owner.controller->SetLinkedDataSource(nullptr);
        }
}


// A filter pushed into the dataset compares text with or without letter case as the criteria says.
TEST_P(DBDataScenario, APushedFilterComparesLetterCaseAsTheCriteriaSays)
{
    auto items = backend->Items(5);
    DBOwner owner(items.get(), kItemColumns);
    TcxDBDataController& c = *owner.controller;
    auto& filter = static_cast<TcxDBDataFilterCriteria&>(c.Filter());
    filter.SetAutoDataSetFilter(true);
    filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant(QStringLiteral("item 0003")));
    for (const bool insensitive : {true, false}) {
        SCOPED_TRACE(insensitive ? "without letter case" : "with letter case");
        filter.SetOptions(insensitive ? FilterOptionBit(fcoCaseInsensitive) : 0u);
        filter.SetActive(true);
        EXPECT_TRUE(items->Filtered());
        EXPECT_EQ(items->RecordCount(), insensitive ? 1 : 0);
        EXPECT_EQ(c.RowCount(), insensitive ? 1 : 0);
        filter.SetActive(false);
    }
}

// Letter case turned on or off by the program while the pushed filter stays on with the same text
// reaches the dataset too: it filters by the new rule at once.
TEST_P(DBDataScenario, LetterCaseTurnedOverUnderAnActivePushedFilterReachesTheDataSet)
{
    const auto optionsFor = [](bool insensitive) { return insensitive ? FilterOptionBit(fcoCaseInsensitive) : 0u; };
    for (const bool insensitiveFirst : {true, false}) {
        SCOPED_TRACE(insensitiveFirst ? "letter case off, then on" : "letter case on, then off");
        auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(5);
        DBOwner owner(items.get(), kItemColumns);
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(owner.controller->Filter());
        filter.SetAutoDataSetFilter(true);
        filter.SetOptions(optionsFor(insensitiveFirst));
        filter.NewCondition(nullptr, owner.columns[1].get(), foEqual, Variant(QStringLiteral("item 0003")));
        filter.SetActive(true);
        ASSERT_EQ(owner.Rows(1), insensitiveFirst ? "Item 0003" : "");
        const QString text = items->Filter();

        const bool insensitive = !insensitiveFirst;
        filter.SetOptions(optionsFor(insensitive));
        ASSERT_TRUE(filter.Active());
        EXPECT_EQ(items->Filter(), text);
        EXPECT_TRUE(items->Filtered());
        EXPECT_EQ(items->FilterOptions(), insensitive ? TFilterOptions(foCaseInsensitive) : TFilterOptions(0));
        EXPECT_EQ(items->RecordCount(), insensitive ? 1 : 0);
        EXPECT_EQ(owner.Rows(1), insensitive ? "Item 0003" : "");
    }
}

// A view that pushed its filter to the dataset takes it back when it leaves the dataset, so another
// view of the dataset shows every row again; a filter the program set on the dataset itself stays.
// The datasets may be closed while the view leaves: the one it left is filtered no longer on reopening.
TEST_P(DBDataScenario, AViewLeavingTheDataSetTakesBackItsPushedFilter)
{
    enum class Road { Freed, LinkedElsewhere, LinkCleared, SourceDataSetChanged, SourceDataSetCleared, SourceFreed };
    const struct {
        Road road;
        const char* name;
    } roads[] = {
        {Road::Freed, "view freed"},
        {Road::LinkedElsewhere, "view linked to another data source"},
        {Road::LinkCleared, "view's data source cleared"},
        {Road::SourceDataSetChanged, "view's data source given another dataset"},
        {Road::SourceDataSetCleared, "view's data source given no dataset"},
        {Road::SourceFreed, "view's data source freed"},
    };
    for (const auto& road : roads)
        for (const bool closed : {false, true})
            for (const bool programFilter : {false, true}) {
                SCOPED_TRACE(std::string(road.name) + (closed ? ", datasets closed" : "") + (programFilter ? ", program's own filter" : ""));
                auto store = dbtest::MakeBackend(GetParam());
                auto items = store->Items(8);
                auto otherStore = dbtest::MakeBackend(Kind::Memory);
                auto other = otherStore->Items(3);
                TDataSource otherSource;
                otherSource.SetDataSet(other.get());
                auto viewSource = std::make_unique<TDataSource>();
                viewSource->SetDataSet(items.get());
                DBOwner form(nullptr, kItemColumns);
                form.controller->SetLinkedDataSource(viewSource.get());
                auto& filter = static_cast<TcxDBDataFilterCriteria&>(form.controller->Filter());
                filter.SetAutoDataSetFilter(true);
                filter.NewCondition(nullptr, form.columns[0].get(), foLess, Variant(3));
                filter.SetActive(true);
                ASSERT_TRUE(items->Filtered());
                DBOwner module(items.get(), kItemColumns);
                ASSERT_EQ(module.Rows(0), "1 2");
                if (programFilter) {
                    items->SetFilter(QStringLiteral("ID > 5"));
                    ASSERT_EQ(module.Rows(0), "6 7 8");
                }
                if (closed) {
                    items->Close();
                    other->Close();
                }

                switch (road.road) {
                case Road::Freed: form.controller.reset(); break;
                case Road::LinkedElsewhere: form.controller->SetLinkedDataSource(&otherSource); break;
                case Road::LinkCleared: form.controller->SetLinkedDataSource(nullptr); break;
                case Road::SourceDataSetChanged: viewSource->SetDataSet(other.get()); break;
                case Road::SourceDataSetCleared: viewSource->SetDataSet(nullptr); break;
                case Road::SourceFreed: viewSource.reset(); break;
                }
                if (closed) items->Open();

                EXPECT_EQ(items->Filtered(), programFilter);
                EXPECT_EQ(items->RecordCount(), programFilter ? 3 : 8);
                EXPECT_EQ(module.Rows(0), programFilter ? "6 7 8" : "1 2 3 4 5 6 7 8");
            }
}

// A closed dataset freed under a view that pushed its filter to it tells the view by its free
// notice alone (no link event comes): the view forgets it then. Leaving it later must not reach
// it, nor another dataset made in its place, which the program filters on its own.
TEST_P(DBDataScenario, AViewForgetsTheFreedDataSetItPushedItsFilterTo)
{
    enum class Road { ViewFreed, FilterOff, SourceGivenAnother };
    const struct {
        Road road;
        const char* name;
    } roads[] = {
        {Road::ViewFreed, "view freed"},
        {Road::FilterOff, "view's filter turned off"},
        {Road::SourceGivenAnother, "view's data source given another dataset"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(8);
        TDataSource viewSource;
        viewSource.SetDataSet(items.get());
        DBOwner form(nullptr, kItemColumns);
        form.controller->SetLinkedDataSource(&viewSource);
        auto& filter = static_cast<TcxDBDataFilterCriteria&>(form.controller->Filter());
        filter.SetAutoDataSetFilter(true);
        filter.NewCondition(nullptr, form.columns[0].get(), foLess, Variant(3));
        filter.SetActive(true);
        ASSERT_TRUE(items->Filtered());
        items->Close();
        items.reset();

        // Made at once (it may take the freed dataset's place) and filtered by the program, the
        // filter text to follow.
        auto nextStore = dbtest::MakeBackend(Kind::Memory);
        auto next = nextStore->Items(8);
        next->SetFiltered(true);
        DBOwner module(next.get(), kItemColumns);
        auto thirdStore = dbtest::MakeBackend(Kind::Memory);
        auto third = thirdStore->Items(4);

        switch (road.road) {
        case Road::ViewFreed: form.controller.reset(); break;
        case Road::FilterOff: filter.SetActive(false); break;
        case Road::SourceGivenAnother: viewSource.SetDataSet(third.get()); break;
        }

        EXPECT_TRUE(next->Filtered());
        next->SetFilter(QStringLiteral("ID > 5"));
        EXPECT_EQ(module.Rows(0), "6 7 8");
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DBDataScenario, ::testing::Values(Kind::Memory, Kind::SQLite, Kind::Firebird), dbtest::KindParamName);

}  // namespace

namespace {

// A view without record keys follows the cursor by record distances: every reload of its records
// starts those distances again from where the dataset then stands, so a row focused after the
// reload brings the dataset to that row's record.
TEST_P(DBDataScenario, AfterAReloadAFocusedRowOfAViewWithoutKeysBringsTheDataSetToItsRecord)
{
    struct Case {
        const char* name;
        std::function<void(TDataSet&, dbtest::Backend&)> reload;
    };
    const Case cases[] = {
        {"a record before the cursor deleted behind the dataset, then a refresh",
         [](TDataSet& ds, dbtest::Backend& b) {
             b.DeleteBehind(1);
             ds.Refresh();
         }},
        {"the dataset closed and opened again", [](TDataSet& ds, dbtest::Backend&) {
             ds.Close();
             ds.Open();
         }},
        {"every record deleted, then records added", [](TDataSet& ds, dbtest::Backend&) {
             while (!ds.IsEmpty()) ds.Delete();
             for (int id = 11; id <= 14; ++id) {
                 ds.Append();
                 ds.FieldByName("ID").SetAsInteger(id);
                 ds.FieldByName("NAME").SetAsString(QStringLiteral("New %1").arg(id));
                 ds.Post();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(5);
        DBOwner owner(items.get(), kItemColumns);
        TcxDBDataController& dc = *owner.controller;
        dc.ChangeFocusedRow(3);
        ASSERT_EQ(items->FieldByName("ID").AsInteger(), 4);
        c.reload(*items, *store);
        for (int row : {0, 2, 1}) {
            if (row >= dc.RowCount()) continue;
            dc.ChangeFocusedRow(row);
            EXPECT_EQ(QString::number(items->FieldByName("ID").AsInteger()).toStdString(), owner.Focused(0)) << "row " << row;
        }
    }
}

}  // namespace
