// Selecting rows of the DB data controller in any order, from an anchor and all at once, in grid
// mode (by the dataset's bookmarks) and outside it (by rows).
#include "DBDataTestSupport.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Stores, DBRowSelection, ::testing::Values(Kind::Memory, Kind::SQLite), dbtest::KindParamName);

}  // namespace
