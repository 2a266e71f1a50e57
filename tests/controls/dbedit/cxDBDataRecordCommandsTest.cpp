// The record commands of the DB data controller as a grid's buttons and keys give them: insert and
// edit at the focused record, a forced post, flushing an open editor, and deleting a group's or the
// selected rows' records from the dataset.
#include "DBDataTestSupport.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;
using dbtest::Kind;

namespace {

const QStringList kColumns{"ID", "NAME", "QTY", "CAT"};

// The IDs the dataset holds, in its order, read through a second cursor so the first stays put.
std::string DataSetIds(TDataSet& ds)
{
    std::vector<int> ids;
    const TBookmark here = ds.Bookmark();
    ds.DisableControls();
    ds.First();
    while (!ds.Eof()) {
        ids.push_back(ds.FieldByName("ID").AsInteger());
        ds.Next();
    }
    if (!here.isEmpty() && ds.BookmarkValid(here)) ds.GotoBookmark(here);
    ds.EnableControls();
    std::sort(ids.begin(), ids.end());
    std::string out;
    for (const int id : ids) out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

class DBRecordCommands : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { backend = dbtest::MakeBackend(GetParam()); }
    std::unique_ptr<dbtest::Backend> backend;
};

// A record's key read by its index: the key of that record, and an error for an index past the store.
TEST(DBRecordCommandsOrder, ARecordsKeyIsReadByItsIndex)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    EXPECT_EQ(platform::VarToStr(c.ReadRecordID(1)).toStdString(), "2");
    EXPECT_ANY_THROW(c.ReadRecordID(3));
    EXPECT_ANY_THROW(c.ReadRecordID(-1));
}

// Insert puts the new record before the focused one in the dataset and focuses it; Edit opens the
// focused record; both end as the post or the cancel says.
TEST(DBRecordCommandsOrder, InsertGoesBeforeTheFocusedRecordAndEditOpensIt)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    c.StartInsert();
    ASSERT_EQ(items->State(), dsInsert);
    EXPECT_EQ(c.EditState() & TcxCustomDataController::dceInsert, TcxCustomDataController::dceInsert);
    EXPECT_EQ(c.StoredRecordCount(), 4);
    c.WriteItemEditValue(0, Variant(10));
    c.WriteItemEditValue(1, Variant(QStringLiteral("Inserted")));
    c.PostEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(owner.Column(0), "1 *10 2 3");
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 10);
    items->Refresh();
    EXPECT_EQ(owner.Column(1), "Item 0001 *Inserted Item 0002 Item 0003");

    c.ChangeFocusedRow(3);
    c.StartEdit();
    ASSERT_EQ(items->State(), dsEdit);
    EXPECT_EQ(c.EditState() & TcxCustomDataController::dceEdit, TcxCustomDataController::dceEdit);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 3);
    c.CancelEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(owner.Column(0), "1 10 2 *3");
}

// Leaving a new record for another row first takes what the owner's open editor holds: a record
// typed only into the editor is posted with it, not dropped as untouched.
TEST(DBRecordCommandsOrder, LeavingANewRecordPostsWhatTheOpenEditorHolds)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.StartAppend();
    ASSERT_EQ(items->State(), dsInsert);
    // The editor of NAME takes a first key; its text is not yet written to the record.
    ASSERT_TRUE(c.CanStartItemEditing(1));
    owner.controller->OnUpdateEditingValues = [&] {
        c.WriteItemEditValue(0, Variant(30));
        c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
    };
    c.ChangeFocusedRow(0);
    owner.controller->OnUpdateEditingValues = nullptr;
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(DataSetIds(*items), "1 2 3 30");
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 30));
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Typed");

    // A new record left with nothing typed anywhere is dropped, not posted empty.
    c.StartAppend();
    ASSERT_EQ(items->State(), dsInsert);
    c.ChangeFocusedRow(0);
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(DataSetIds(*items), "1 2 3 30");
}

// An editor opened on the new-item row inserts the record there: the row shows the dataset's
// defaults for it, and the owner is told to paint that row again.
TEST(DBRecordCommandsOrder, EditingTheNewItemRowInsertsAndRepaintsThatRow)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.SetUseNewItemRowForEditing(true);
    items->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("NAME").SetAsString(QStringLiteral("Default")); };
    c.ChangeNewItemRowFocused(true);
    ASSERT_EQ(items->State(), dsBrowse);
    owner.log.clear();
    EXPECT_TRUE(c.CanStartItemEditing(1));
    items->OnNewRecord = nullptr;
    EXPECT_EQ(items->State(), dsInsert);
    EXPECT_EQ(c.ReadItemEditValue(1, 0).ToString(), "Default");
    EXPECT_NE(owner.Log().find("UpdateRecord -1"), std::string::npos) << owner.Log();
    EXPECT_EQ(c.RowCount(), 3);
}

// Each value typed into the new-item row starts the cell's editing again: the record inserted for
// the first value takes the second as well, and the post stores both.
TEST(DBRecordCommandsOrder, TwoValuesTypedIntoTheNewItemRowArePostedTogether)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.SetUseNewItemRowForEditing(true);
    c.ChangeNewItemRowFocused(true);
    c.WriteItemEditValue(0, Variant(20));
    ASSERT_EQ(items->State(), dsInsert);
    c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
    c.PostEditing(false);
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(DataSetIds(*items), "1 2 3 20");
    items->Refresh();
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 20));
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Typed");
}

// Moving from a record being edited to the new-item row posts the record, whether the focus leaves
// the rows first or the owner focuses the new-item row straight away: the new row starts from a
// dataset that browses, and a cancel afterwards finds nothing to drop. Leaving the rows alone
// already posts it, so an Esc pressed there keeps the value.
TEST(DBRecordCommandsOrder, FocusingTheNewItemRowPostsTheRecordBeingEdited)
{
    for (const bool leaveRowsFirst : {true, false}) {
        SCOPED_TRACE(leaveRowsFirst ? "rows left first" : "straight away");
        const auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(3);
        DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        c.SetUseNewItemRowForEditing(true);
        c.ChangeFocusedRow(1);
        c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
        ASSERT_EQ(items->State(), dsEdit);
        if (leaveRowsFirst) {
            c.ChangeFocusedRow(-1);
            EXPECT_EQ(items->State(), dsBrowse);
            c.CancelEditing();
        }
        c.ChangeNewItemRowFocused(true);
        EXPECT_EQ(items->State(), dsBrowse);
        EXPECT_EQ(c.EditState(), 0);
        EXPECT_TRUE(c.NewItemRowFocused());
        EXPECT_EQ(c.FocusedRowIndex(), -1);
        c.CancelEditing();
        EXPECT_EQ(owner.Column(1), "Item 0001 Renamed Item 0003");
        items->Refresh();
        ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 2));
        EXPECT_EQ(items->FieldByName("NAME").AsString(), "Renamed");
    }
}

// A new record filled only by the dataset's own defaults is dropped by an ordinary post and kept by
// a forced one.
TEST_P(DBRecordCommands, AForcedPostKeepsARecordOnlyTheDefaultsFilled)
{
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "ordinary");
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(3);
        DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
        TcxDBDataController& c = *owner.controller;
        items->OnNewRecord = [](TDataSet* ds) {
            ds->FieldByName("ID").SetAsInteger(20);
            ds->FieldByName("NAME").SetAsString(QStringLiteral("Default"));
        };
        c.StartAppend();
        ASSERT_EQ(items->State(), dsInsert);
        ASSERT_FALSE(items->Modified());
        c.PostEditing(force);
        EXPECT_EQ(items->State(), dsBrowse);
        EXPECT_EQ(DataSetIds(*items), force ? "1 2 3 20" : "1 2 3");
        EXPECT_EQ(c.StoredRecordCount(), force ? 4 : 3);
        items->OnNewRecord = nullptr;
    }
}

// A new record the program fills on the dataset itself, not through the view, counts as modified:
// the view's state says so, and an ordinary post keeps it.
TEST_P(DBRecordCommands, ANewRecordTheProgramFillsOnTheDataSetIsModified)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.StartAppend();
    ASSERT_EQ(items->State(), dsInsert);
    EXPECT_EQ(c.EditState() & TcxCustomDataController::dceModified, 0);
    items->FieldByName("ID").SetAsInteger(20);
    items->FieldByName("NAME").SetAsString(QStringLiteral("Program"));
    EXPECT_NE(c.EditState() & TcxCustomDataController::dceModified, 0);
    c.PostEditing();
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(DataSetIds(*items), "1 2 3 20");
}

// A source that does not put its dataset into edit by itself keeps the view from editing: a value
// written through the view changes nothing until the program puts the record into edit.
TEST_P(DBRecordCommands, ASourceWithoutAutoEditKeepsTheRecordUntilTheProgramEditsIt)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    owner.source.SetAutoEdit(false);
    c.ChangeFocusedRow(1);
    EXPECT_FALSE(c.CanStartItemEditing(1));
    EXPECT_NO_THROW(c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed"))));
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(owner.Focused(1), "Item 0002");
    items->Edit();
    c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
    c.PostEditing();
    EXPECT_EQ(owner.Focused(1), "Renamed");
}

// A view whose focus does not follow the dataset's cursor edits nothing: a value written to its
// focused row must not land in the record the cursor stands on.
TEST_P(DBRecordCommands, AViewNotFollowingTheCursorEditsNoRecord)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetSyncMode(false);
    c.ChangeFocusedRow(1);
    items->First();
    EXPECT_FALSE(c.CanStartItemEditing(1));
    c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
    EXPECT_EQ(items->State(), dsBrowse);
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Item 0001");
}

// Flushing the editing asks the owner for what its open editor holds and writes it to the record.
TEST_P(DBRecordCommands, FlushingWritesTheOpenEditorsValueToTheRecord)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    c.WriteItemEditValue(2, Variant(7));
    // The editor of NAME takes a first key: the record is being changed, its value not yet written.
    ASSERT_TRUE(c.CanStartItemEditing(1));
    ASSERT_EQ(items->State(), dsEdit);
    owner.controller->OnUpdateEditingValues = [&] { c.WriteItemEditValue(1, Variant(QStringLiteral("Typed"))); };
    c.FlushEditing();
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Typed");
    EXPECT_EQ(items->FieldByName("QTY").AsInteger(), 7);
    c.PostEditing();
    owner.controller->OnUpdateEditingValues = nullptr;
    items->Refresh();
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Typed");
}

// Appending or inserting while an editor is open on a record first writes what the editor holds and
// posts it, also while the program holds the dataset's controls disabled, when the dataset's own
// check before the new record reaches no view, and with smart refresh, which reads back only the
// records it posted: a new record cancelled again leaves no row behind.
TEST_P(DBRecordCommands, ANewRecordStartedDuringEditingPostsTheOpenEditorsValueFirst)
{
    for (const bool smart : {false, true}) {
        for (const bool append : {true, false})
            for (const bool disabled : {false, true}) {
                SCOPED_TRACE(std::string(append ? "append" : "insert") + (disabled ? ", controls disabled" : "")
                             + (smart ? ", smart refresh" : ""));
                const auto store = dbtest::MakeBackend(GetParam());
                auto items = store->Items(3);
                DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
                TcxDBDataController& c = *owner.controller;
                c.DataModeSettings().SetSmartRefresh(smart);
                c.ChangeFocusedRow(1);
                // The editor of NAME takes a first key: the record is being changed, its value not yet written.
                ASSERT_TRUE(c.CanStartItemEditing(1));
                ASSERT_EQ(items->State(), dsEdit);
                owner.controller->OnUpdateEditingValues = [&] {
                    c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
                };
                if (disabled) items->DisableControls();
                if (append)
                    c.StartAppend();
                else
                    c.StartInsert();
                owner.controller->OnUpdateEditingValues = nullptr;
                EXPECT_EQ(items->State(), dsInsert);
                items->Cancel();
                if (disabled) items->EnableControls();
                EXPECT_EQ(items->State(), dsBrowse);
                // The view shows the posted edit and no row of the cancelled record, before any refresh.
                EXPECT_EQ(owner.Column(0), "1 *2 3");
                EXPECT_EQ(owner.Column(1), "Item 0001 *Typed Item 0003");
                items->Refresh();
                ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 2));
                EXPECT_EQ(items->FieldByName("NAME").AsString(), "Typed");
                EXPECT_EQ(owner.Column(1), "Item 0001 *Typed Item 0003");
            }
    }
}

// A value the program writes to the record while an editor is open reloads the editing record: the
// editor's earlier text is not asked for again and written over the program's value.
TEST_P(DBRecordCommands, AProgramsWriteDuringEditingIsNotOverwrittenByTheOpenEditor)
{
    auto items = backend->Items(3);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    ASSERT_TRUE(c.CanStartItemEditing(1));
    ASSERT_EQ(items->State(), dsEdit);
    int asked = 0;
    owner.controller->OnUpdateEditingValues = [&] {
        ++asked;
        c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
    };
    const auto forget = qScopeGuard([&] { owner.controller->OnUpdateEditingValues = nullptr; });
    items->FieldByName("NAME").SetAsString(QStringLiteral("Program"));
    EXPECT_EQ(c.ReadItemEditValue(1, 0).ToString(), "Program");
    c.FlushEditing();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(items->FieldByName("NAME").AsString(), "Program");
}

struct GroupDeleteCase {
    int cat;              // the group deleted: its row is the (cat)th of the collapsed groups
    const char* remains;  // the dataset's IDs afterwards
};

// Deleting a collapsed group's row deletes every record of the group from the dataset, whether the
// records are found by their keys or walked to by position (the last record among them as well).
TEST_P(DBRecordCommands, DeletingAGroupRowDeletesItsRecords)
{
    // Six items: CAT is ID % 3.
    const GroupDeleteCase cases[] = {{0, "1 2 4 5"}, {1, "2 3 5 6"}, {2, "1 3 4 6"}};
    for (const char* keys : {"", "ID"})
        for (const GroupDeleteCase& g : cases) {
            SCOPED_TRACE(std::string("CAT ") + std::to_string(g.cat) + (*keys ? " by key" : " by position"));
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(6);
            DBOwner owner(items.get(), kColumns, QString::fromLatin1(keys));
            TcxDBDataController& c = *owner.controller;
            c.BeginUpdate();
            c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(3), soAscending);
            c.EndUpdate();
            c.FullCollapse();
            ASSERT_EQ(c.RowCount(), 3);
            c.ChangeFocusedRow(g.cat);
            ASSERT_GE(c.ReadRowInfo(g.cat).GroupIndex, 0);
            c.DeleteFocusedRow();
            EXPECT_EQ(DataSetIds(*items), g.remains);
            EXPECT_EQ(c.StoredRecordCount(), 4);
            EXPECT_FALSE(items->ControlsDisabled());
        }
}

// The selected rows' records go from the dataset, in grid mode (by their bookmarks) as outside it.
TEST_P(DBRecordCommands, DeletingTheSelectedRowsDeletesTheirRecords)
{
    for (const bool gridMode : {false, true})
        for (const char* keys : {"", "ID"}) {
            SCOPED_TRACE(std::string(gridMode ? "grid mode" : "all records") + (*keys ? ", by key" : ", by position"));
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(6);
            DBOwner owner(items.get(), kColumns, QString::fromLatin1(keys), gridMode);
            TcxDBDataController& c = *owner.controller;
            ASSERT_EQ(c.InGridMode(), gridMode);
            c.ChangeMultiSelect(true);
            c.ChangeFocusedRow(1);
            c.ChangeRowSelection(1, true);
            c.ChangeFocusedRow(3);
            c.ChangeRowSelection(3, true);
            c.ChangeRowSelection(4, true);
            ASSERT_EQ(c.SelectedRowCount(), 3);
            c.DeleteSelectedRows();
            EXPECT_EQ(DataSetIds(*items), "1 3 6");
            EXPECT_EQ(owner.Column(0).find('2'), std::string::npos) << owner.Column(0);
            EXPECT_EQ(c.RowCount(), 3);
            // Nothing left selected: the rows that were are gone.
            EXPECT_EQ(c.SelectedRowCount(), 0);
            EXPECT_FALSE(items->ControlsDisabled());
            if (gridMode) {
                EXPECT_TRUE(c.DBSelection().Bookmarks().empty());
            }
        }
}

// A selected record another writer deleted inside the same batch (controls disabled, so the rows
// still show it) is skipped by key: no other record is deleted in its place.
TEST_P(DBRecordCommands, ASelectedRecordAlreadyDeletedTakesNoOtherRecordWithIt)
{
    const auto store = dbtest::MakeBackend(GetParam());
    auto items = store->Items(6);
    DBOwner owner(items.get(), kColumns, QStringLiteral("ID"));
    TcxDBDataController& c = *owner.controller;
    c.ChangeMultiSelect(true);
    c.ChangeFocusedRow(1);
    c.ChangeRowSelection(1, true);
    c.ChangeRowSelection(3, true);
    ASSERT_EQ(c.SelectedRowCount(), 2);
    items->DisableControls();
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), Variant(4)));
    items->Delete();
    c.DeleteSelectedRows();
    items->EnableControls();
    EXPECT_EQ(DataSetIds(*items), "1 3 5 6");
}

// A focused row left out of the selection keeps the focus when the selected rows go, the first row
// as well as any other.
TEST_P(DBRecordCommands, TheFocusedRowOutsideTheSelectionKeepsTheFocusAfterTheDelete)
{
    for (const int focused : {0, 4})
        for (const char* keys : {"", "ID"}) {
            SCOPED_TRACE(std::string("focused row ") + std::to_string(focused) + (*keys ? ", by key" : ", by position"));
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(6);
            DBOwner owner(items.get(), kColumns, QString::fromLatin1(keys));
            TcxDBDataController& c = *owner.controller;
            c.ChangeMultiSelect(true);
            c.ChangeRowSelection(2, true);
            c.ChangeRowSelection(3, true);
            c.ChangeFocusedRow(focused);
            ASSERT_FALSE(c.IsRowSelected(focused));
            ASSERT_EQ(c.SelectedRowCount(), 2);
            const std::string id = owner.Focused(0);
            c.DeleteSelectedRows();
            EXPECT_EQ(DataSetIds(*items), "1 2 5 6");
            EXPECT_EQ(owner.Focused(0), id);
            EXPECT_EQ(items->FieldByName("ID").AsString().toStdString(), id);
        }
}

INSTANTIATE_TEST_SUITE_P(Stores, DBRecordCommands, ::testing::Values(Kind::Memory, Kind::SQLite, Kind::Firebird), dbtest::KindParamName);

}  // namespace
