// Selecting rows of the DB data controller in any order, from an anchor and all at once, in grid
// mode (by the dataset's bookmarks) and outside it (by rows).
#include "DBDataTestSupport.h"

#include "controls/data/cxCustomData_Search.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;
using dbtest::Kind;

namespace {

const QStringList kSelectionColumns{"ID", "NAME"};

// The selected rows, in row order.
std::string SelectedRows(TcxDBDataController& c)
{
    std::string out;
    for (int row = 0; row < c.RowCount(); ++row)
        if (c.IsRowSelected(row)) out += (out.empty() ? "" : " ") + std::to_string(row);
    return out;
}

// The IDs of the records the bookmarks stand for, in the bookmarks' order.
std::string BookmarkedIds(TcxDBDataController& c, TDataSet& ds)
{
    std::string out;
    const TBookmark here = ds.Bookmark();
    for (const TBookmark& b : c.DBSelection().Bookmarks()) {
        ds.GotoBookmark(b);
        out += (out.empty() ? "" : " ") + std::to_string(ds.FieldByName("ID").AsInteger());
    }
    ds.GotoBookmark(here);
    return out;
}

class DBRowSelection : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { backend = dbtest::MakeBackend(GetParam()); }
    std::unique_ptr<dbtest::Backend> backend;
};

// Rows selected out of order are found selected again; in grid mode their bookmarks stay in the
// dataset's order.
TEST_P(DBRowSelection, RowsSelectedInAnyOrderAreSelected)
{
    const std::vector<std::vector<int>> orders{{4, 1, 3}, {3, 4, 1}, {1, 4, 3}, {4, 3, 1}};
    for (const bool gridMode : {false, true})
        for (const std::vector<int>& order : orders) {
            SCOPED_TRACE(std::string(gridMode ? "grid mode" : "all records") + ", first row " + std::to_string(order[0]));
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(6);
            DBOwner owner(items.get(), kSelectionColumns, QString(), gridMode);
            TcxDBDataController& c = *owner.controller;
            ASSERT_EQ(c.InGridMode(), gridMode);
            c.ChangeMultiSelect(true);
            for (const int row : order) c.ChangeRowSelection(row, true);
            EXPECT_EQ(SelectedRows(c), "1 3 4");
            if (gridMode) {
                EXPECT_EQ(BookmarkedIds(c, *items), "2 4 5");
            }
            c.ChangeRowSelection(3, false);
            EXPECT_EQ(SelectedRows(c), "1 4");
        }
}

// Outside grid mode the anchor is a row: a range reaches from it, and none once it is cleared.
TEST_P(DBRowSelection, ARangeFromTheAnchorRowAndSelectingAll)
{
    auto items = backend->Items(6);
    DBOwner owner(items.get(), kSelectionColumns);
    TcxDBDataController& c = *owner.controller;
    c.ChangeMultiSelect(true);
    c.SetSelectionAnchor(1);
    EXPECT_EQ(c.SelectionAnchorRowIndex(), 1);
    c.SelectRangeFromAnchor(3, false);
    EXPECT_EQ(SelectedRows(c), "1 2 3");
    c.ClearSelectionAnchor();
    EXPECT_FALSE(c.HasSelectionAnchor());
    c.SelectRangeFromAnchor(5, false);
    EXPECT_EQ(SelectedRows(c), "1 2 3");
    c.SelectAllRows();
    EXPECT_EQ(SelectedRows(c), "0 1 2 3 4 5");
}

// In grid mode the anchor is the record's bookmark; cleared, it is none.
TEST_P(DBRowSelection, TheAnchorInGridModeIsTheRecordsBookmark)
{
    auto items = backend->Items(6);
    DBOwner owner(items.get(), kSelectionColumns, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.ChangeMultiSelect(true);
    c.SetSelectionAnchor(2);
    const TBookmark anchor = c.SelectionAnchorBookmark();
    ASSERT_FALSE(anchor.isEmpty());
    items->GotoBookmark(anchor);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 3);
    c.ClearSelectionAnchor();
    EXPECT_TRUE(c.SelectionAnchorBookmark().isEmpty());
}

// In grid mode an anchor whose record is deleted on the dataset is no anchor any more; the selected
// records left keep their bookmarks.
TEST_P(DBRowSelection, TheAnchorInGridModeGoesWithItsRecord)
{
    auto items = backend->Items(6);
    DBOwner owner(items.get(), kSelectionColumns, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.ChangeMultiSelect(true);
    c.ChangeRowSelection(1, true);
    c.ChangeRowSelection(3, true);
    c.SetSelectionAnchor(2);
    ASSERT_TRUE(c.HasSelectionAnchor());
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), 3));
    items->Delete();
    EXPECT_FALSE(c.HasSelectionAnchor());
    EXPECT_TRUE(c.SelectionAnchorBookmark().isEmpty());
    EXPECT_EQ(BookmarkedIds(c, *items), "2 4");
}

// In grid mode a range from the anchor bookmark, set and used through the controller's calls,
// selects the records between in either direction or adds them to a kept selection; the selected
// rows are the rows showing those records, none for a record outside the window.
TEST_P(DBRowSelection, ARangeFromTheAnchorInGridModeSelectsTheRecordsBetween)
{
    auto items = backend->Items(8);
    DBOwner owner(items.get(), kSelectionColumns, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(6);
    c.ChangeMultiSelect(true);
    const auto selectedRowIndexes = [&c] {
        std::string out;
        for (int i = 0; i < c.SelectedRowCount(); ++i) out += (out.empty() ? "" : " ") + std::to_string(c.SelectedRowIndex(i));
        return out;
    };
    c.SetSelectionAnchor(1);
    EXPECT_TRUE(c.HasSelectionAnchor());
    EXPECT_EQ(c.SelectionAnchorRowIndex(), -1);
    c.SelectRangeFromAnchor(3, false);
    EXPECT_EQ(SelectedRows(c), "1 2 3");
    EXPECT_EQ(BookmarkedIds(c, *items), "2 3 4");
    c.SelectRangeFromAnchor(0, false);
    EXPECT_EQ(SelectedRows(c), "0 1");
    c.SetSelectionAnchor(4);
    c.SelectRangeFromAnchor(5, true);
    EXPECT_EQ(SelectedRows(c), "0 1 4 5");
    EXPECT_EQ(selectedRowIndexes(), "0 1 4 5");
    EXPECT_THROW(c.SelectRangeFromAnchor(6, false), EcxInvalidDataControllerOperation);
    EXPECT_EQ(BookmarkedIds(c, *items), "1 2 5 6");

    // The window moved on by two records: the first two selected records lie before it.
    c.GoToLastRow();
    ASSERT_EQ(owner.Column(0), "3 4 5 6 7 *8");
    EXPECT_EQ(selectedRowIndexes(), "-1 -1 2 3");

    c.ClearSelectionAnchor();
    EXPECT_FALSE(c.HasSelectionAnchor());
    c.SelectRangeFromAnchor(5, false);
    EXPECT_EQ(BookmarkedIds(c, *items), "1 2 5 6");

    // An incremental search selects only the record it found, and anchors there.
    ASSERT_TRUE(c.Search().Locate(1, QStringLiteral("Item 0004")));
    EXPECT_EQ(BookmarkedIds(c, *items), "4");
    ASSERT_EQ(owner.Focused(0), "4");
    EXPECT_EQ(selectedRowIndexes(), std::to_string(c.FocusedRowIndex()));
    c.SelectRangeFromAnchor(c.FocusedRowIndex() + 2, false);
    EXPECT_EQ(BookmarkedIds(c, *items), "4 5 6");
    // The anchor's record deselected: no anchor is left to range from.
    c.ChangeRowSelection(c.FocusedRowIndex(), false);
    EXPECT_EQ(BookmarkedIds(c, *items), "5 6");
    EXPECT_FALSE(c.HasSelectionAnchor());
    // A view that selects one row at a time takes no range, even from an anchor it holds.
    c.ChangeMultiSelect(false);
    const std::string single = BookmarkedIds(c, *items);
    c.SetSelectionAnchor(0);
    c.SelectRangeFromAnchor(3, false);
    EXPECT_EQ(BookmarkedIds(c, *items), single);
}

// In grid mode selecting all walks the whole dataset: the grid shows the same rows afterwards, with
// the focus on the same one, wherever in the window the focused record stood.
TEST_P(DBRowSelection, SelectingAllInGridModeKeepsTheWindowShown)
{
    struct Start {
        const char* name;
        int focusedRow;  // in the window of the last six records
        const char* shown;
    };
    const Start starts[] = {
        {"top", 0, "*7 8 9 10 11 12"},
        {"middle", 3, "7 8 9 *10 11 12"},
        {"bottom", 5, "7 8 9 10 11 *12"},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(12);
        DBOwner owner(items.get(), kSelectionColumns, QString(), true);
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetGridModeBufferCount(6);
        c.ChangeMultiSelect(true);
        c.GoToLastRow();
        c.ChangeFocusedRow(start.focusedRow);
        ASSERT_EQ(owner.Column(0), start.shown);
        c.SelectAllRows();
        EXPECT_EQ(owner.Column(0), start.shown);
        EXPECT_EQ(SelectedRows(c), "0 1 2 3 4 5");
        EXPECT_EQ(c.DBSelection().Bookmarks().size(), 12u);
    }
}

// In grid mode a range from the anchor, stretched to a record two beyond its end while the focus (and
// so the dataset's cursor) rests on the record just past that end, takes in every record between:
// the record next to the new end is that end's neighbour, not the cursor's.
TEST_P(DBRowSelection, ARangeStretchedPastTheFocusedRecordInGridModeLeavesNoGap)
{
    struct Case {
        const char* name;
        int anchor;
        int firstEnd;
        int focused;
        int secondEnd;
        const char* ids;
    };
    const Case cases[] = {
        {"downwards", 1, 3, 4, 6, "2 3 4 5 6 7"},
        {"upwards", 6, 4, 3, 1, "2 3 4 5 6 7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto store = dbtest::MakeBackend(GetParam());
        auto items = store->Items(8);
        DBOwner owner(items.get(), kSelectionColumns, QString(), true);
        TcxDBDataController& c = *owner.controller;
        c.ChangeMultiSelect(true);
        c.SetSelectionAnchor(k.anchor);
        c.SelectRangeFromAnchor(k.firstEnd, false);
        c.ChangeFocusedRow(k.focused);
        ASSERT_EQ(items->FieldByName("ID").AsInteger(), k.focused + 1);
        c.SelectRangeFromAnchor(k.secondEnd, false);
        EXPECT_EQ(BookmarkedIds(c, *items), k.ids);
        EXPECT_EQ(SelectedRows(c), "1 2 3 4 5 6");
        EXPECT_EQ(owner.Focused(0), std::to_string(k.focused + 1));
    }
}

// A record inserted, by the controller or by the program on the dataset, clears the selection. In
// grid mode the anchor is its record's bookmark and stays: a range taken afterwards reaches from
// that record, not from the row it stood on. Outside grid mode the anchor is a row, which the
// insert shifted: it goes, and a range afterwards selects nothing.
TEST_P(DBRowSelection, ARangeAfterAnInsertReachesFromTheAnchorsRecordInGridModeOnly)
{
    for (const bool gridMode : {true, false})
        for (const bool byProgram : {false, true}) {
            SCOPED_TRACE(std::string(gridMode ? "grid mode" : "all records") + (byProgram ? ", inserted on the dataset" : ""));
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(8);
            DBOwner owner(items.get(), kSelectionColumns, QString(), gridMode);
            TcxDBDataController& c = *owner.controller;
            c.ChangeMultiSelect(true);
            c.ChangeFocusedRow(2);
            c.SetSelectionAnchor(2);
            c.SelectRangeFromAnchor(3, false);
            ASSERT_EQ(SelectedRows(c), "2 3");
            if (byProgram) {
                items->Insert();
            } else {
                c.StartInsert();
            }
            items->FieldByName("ID").SetAsInteger(99);
            items->FieldByName("NAME").SetAsString(QStringLiteral("New"));
            items->Post();
            ASSERT_EQ(owner.Focused(0), "99");
            EXPECT_EQ(SelectedRows(c), "");
            EXPECT_EQ(c.HasSelectionAnchor(), gridMode);
            // The row now showing record 5 (where the store filed the new record decides which).
            int fifth = 0;
            while (fifth < c.RowCount() && VarToStr(c.ReadItemValue(c.ReadRowInfo(fifth).RecordIndex, 0)) != QStringLiteral("5")) ++fifth;
            ASSERT_LT(fifth, c.RowCount());
            c.SelectRangeFromAnchor(fifth, false);
            EXPECT_EQ(BookmarkedIds(c, *items), gridMode ? "3 4 5" : "");
            EXPECT_EQ(c.SelectedRowCount(), gridMode ? 3 : 0);
        }
}

// The owner failing on one record while all are being selected leaves nothing selected, not the
// records walked before it, and the cursor back on the focused record.
TEST_P(DBRowSelection, AFailureWhileSelectingAllInGridModeLeavesNothingSelected)
{
    auto items = backend->Items(6);
    DBOwner owner(items.get(), kSelectionColumns, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.ChangeMultiSelect(true);
    c.ChangeFocusedRow(1);
    c.ChangeRowSelection(1, true);
    owner.controller->OnCanSelectRow = [&items](int) {
        if (items->FieldByName("ID").AsInteger() == 4) throw std::runtime_error("no selection here");
        return true;
    };
    EXPECT_THROW(c.SelectAllRows(), std::runtime_error);
    EXPECT_EQ(SelectedRows(c), "");
    EXPECT_TRUE(c.DBSelection().Bookmarks().empty());
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(owner.Column(0), "1 *2 3 4 5 6");
}

// The IDs of the dataset's records in its order, from the first up to the one with `lastId` (all
// of them for 0); the cursor stays.
std::string DataSetIdsUpTo(TDataSet& ds, int lastId)
{
    std::string out;
    const TBookmark here = ds.Bookmark();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int id = ds.FieldByName("ID").AsInteger();
        out += (out.empty() ? "" : " ") + std::to_string(id);
        if (id == lastId) break;
    }
    ds.GotoBookmark(here);
    return out;
}

// In grid mode selecting all or a range walks the dataset away from the record being edited or
// inserted among the others: what was typed is posted first, as on leaving the record, and the
// walk then finds that record too (where the store files it). A post the dataset refuses keeps the
// typed values in the open edit and selects nothing.
TEST_P(DBRowSelection, SelectingInGridModePostsTheRecordBeingEditedFirst)
{
    struct Case {
        const char* name;
        bool insert;
        int rangeEnd;  // the row a range from the first row reaches, or -1 for all rows
        int lastSelectedId;  // 0: every record
    };
    const Case cases[] = {
        {"edit, all", false, -1, 0},
        {"edit, range", false, 4, 5},
        {"insert, all", true, -1, 0},
        {"insert, range", true, 4, 4},  // the fifth row before the post showed record 4
    };
    for (const Case& k : cases)
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (refused ? ", post refused" : ""));
            const auto store = dbtest::MakeBackend(GetParam());
            auto items = store->Items(6);
            DBOwner owner(items.get(), kSelectionColumns, QString(), true);
            TcxDBDataController& c = *owner.controller;
            c.DataModeSettings().SetGridModeBufferCount(6);
            c.ChangeMultiSelect(true);
            c.ChangeFocusedRow(2);
            if (k.insert) {
                c.StartInsert();
                c.WriteItemEditValue(0, Variant(99));
            } else {
                ASSERT_TRUE(c.CanStartItemEditing(1));
            }
            c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
            ASSERT_EQ(items->State(), k.insert ? dsInsert : dsEdit);
            c.SetSelectionAnchor(0);
            if (refused) items->BeforePost = [](TDataSet*) { throw EDatabaseError(QStringLiteral("refused")); };
            const auto select = [&] { k.rangeEnd >= 0 ? c.SelectRangeFromAnchor(k.rangeEnd, false) : c.SelectAllRows(); };
            if (refused) {
                EXPECT_THROW(select(), EDatabaseError);
                EXPECT_EQ(items->State(), k.insert ? dsInsert : dsEdit);
                EXPECT_EQ(items->FieldByName("NAME").AsString(), QStringLiteral("Typed"));
                EXPECT_EQ(owner.Focused(1), "Typed");
                EXPECT_EQ(SelectedRows(c), "");
                items->BeforePost = nullptr;
                c.PostEditing();
            } else {
                select();
                EXPECT_EQ(BookmarkedIds(c, *items), DataSetIdsUpTo(*items, k.lastSelectedId));
            }
            EXPECT_EQ(items->State(), dsBrowse);
            EXPECT_EQ(owner.Focused(0), k.insert ? "99" : "3");
            EXPECT_EQ(owner.Focused(1), "Typed");
            EXPECT_EQ(items->RecordCount(), k.insert ? 7 : 6);
        }
}

using DBDetailRowSelection = DBRowSelection;

// A detail's lines in grid mode keep a selection of their own, by the lines' bookmarks: rows picked
// one by one and by a range from the anchor stand for their records, leave the window with them when
// it scrolls away and come back with them; deleting the selection deletes just those lines.
TEST_P(DBDetailRowSelection, LinesSelectedInGridModeGoWithTheirRecords)
{
    auto items = backend->Items(6);
    auto lines = backend->Lines(nullptr);
    dbdatatest::ItemsAndLines linked(items.get(), lines.get());
    DBOwner detail(lines.get(), dbdatatest::LineColumns(), QStringLiteral("ID"));
    TcxDBDataController& c = *detail.controller;
    dbdatatest::LinkLinesToItem(c, linked.relation, 4);
    const auto detach = qScopeGuard([&] {
        c.AttachToMaster(nullptr, -1);
        linked.pattern.controller->AttachToMaster(nullptr, -1);
    });
    c.DataModeSettings().SetGridModeBufferCount(6);
    c.DataModeSettings().SetGridMode(true);
    ASSERT_TRUE(c.InGridMode());
    c.GoToFirstRow();
    ASSERT_EQ(detail.Column(0), "*1 2 3 4 5 6");
    c.ChangeMultiSelect(true);
    c.ChangeRowSelection(4, true);
    c.ChangeRowSelection(1, true);
    EXPECT_EQ(BookmarkedIds(c, *lines), "2 5");
    c.SetSelectionAnchor(2);
    c.SelectRangeFromAnchor(3, true);
    EXPECT_EQ(SelectedRows(c), "1 2 3 4");
    ASSERT_EQ(BookmarkedIds(c, *lines), "2 3 4 5");
    lines->GotoBookmark(c.SelectionAnchorBookmark());
    EXPECT_EQ(lines->FieldByName("ID").AsInteger(), 3);

    c.GoToLastRow();
    ASSERT_EQ(detail.Column(0), "36 37 38 39 40 *41");
    EXPECT_EQ(SelectedRows(c), "");
    c.GoToFirstRow();
    EXPECT_EQ(SelectedRows(c), "1 2 3 4");

    const int before = lines->RecordCount();
    c.DeleteSelectedRows();
    EXPECT_EQ(lines->RecordCount(), before - 4);
    c.GoToFirstRow();
    EXPECT_EQ(detail.Column(0), "*1 6 7 8 9 10");
}

INSTANTIATE_TEST_SUITE_P(Stores, DBRowSelection,
 ::testing::Values(Kind::Memory, Kind::SQLite), dbtest::KindParamName);
INSTANTIATE_TEST_SUITE_P(Stores, DBDetailRowSelection,
 ::testing::Values(Kind::Memory, Kind::SQLite), dbtest::KindParamName);

}  // namespace
