// Grid mode: the controller keeps only the data link's buffer window and scrolls the dataset.
#include "DBDataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;
using dbdatatest::DBOwner;
using dbtest::Kind;

namespace {

class DBGridMode : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { backend = dbtest::MakeBackend(GetParam()); }
    // Firebird inserts row by row; a smaller table keeps its run short.
    int LargeTableRows() const { return GetParam() == Kind::Firebird ? 5000 : 100000; }
    std::unique_ptr<dbtest::Backend> backend;
};

std::string ParamName(const ::testing::TestParamInfo<Kind>& info) { return dbtest::KindName(info.param); }

TEST_P(DBGridMode, WalksTheWholeTableThroughTheBufferWindow)
{
    const int rows = LargeTableRows();
    auto items = backend->Items(rows);
    DBOwner owner(items.get(), {"ID", "NAME"});
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(50);
    c.DataModeSettings().SetGridMode(true);
    ASSERT_TRUE(c.InGridMode());
    EXPECT_EQ(c.StoredRecordCount(), 50);
    EXPECT_EQ(c.RowCount(), 50);
    EXPECT_EQ(owner.Focused(0), "1");
    EXPECT_TRUE(c.IsFirstRowFocused());

    // Record by record to the end: the window slides, the focused row shows the cursor's record.
    int steps = 0;
    while (!c.IsLastRowFocused()) {
        c.GoToNextRow();
        ++steps;
        if (steps % 9973 == 0) {
            ASSERT_EQ(owner.Focused(0), std::to_string(steps + 1));
            ASSERT_EQ(c.StoredRecordCount(), 50);
        }
    }
    // Every record once, and one step more that finds the end.
    EXPECT_EQ(steps, rows);
    EXPECT_EQ(owner.Focused(0), std::to_string(rows));
    EXPECT_EQ(c.FocusedRowIndex(), 49);
    EXPECT_EQ(platform::VarToStr(c.ReadItemValue(c.ReadRowInfo(0).RecordIndex, 0)).toInt(), rows - 49);

    // Page by page back to the start.
    c.GoToFirstRow();
    int pages = 0;
    while (!items->Eof()) {
        c.ScrollGridModeWindow(50);
        ++pages;
        ASSERT_LE(pages, rows / 50 + 1);
    }
    EXPECT_GE(pages, rows / 50 - 1);
    EXPECT_EQ(owner.Focused(0), std::to_string(rows));
}

TEST_P(DBGridMode, LocatesOutsideTheWindowAndKeepsSelectedBookmarks)
{
    auto items = backend->Items(300);
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("ID"), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(20);
    EXPECT_EQ(c.StoredRecordCount(), 20);
    // A key outside the buffered window is still found through the dataset.
    EXPECT_TRUE(c.LocateByKey(Variant(250)));
    EXPECT_EQ(owner.Focused(1), "Item 0250");
    EXPECT_FALSE(c.LocateByKey(Variant(999)));

    c.ChangeMultiSelect(true);
    c.SelectAllRows();
    EXPECT_EQ(c.DBSelection().Bookmarks().size(), 300u);
    EXPECT_EQ(owner.Focused(1), "Item 0250");  // the walk left the cursor where it was
    EXPECT_FALSE(items->ControlsDisabled());
    EXPECT_EQ(c.SelectedBookmark(0), [&] {
        items->First();
        return items->Bookmark();
    }());
    // Rows deleted behind the dataset's back drop their selection entries after a refresh.
    backend->DeleteBehind(7);
    backend->DeleteBehind(8);
    items->Refresh();
    EXPECT_FALSE(c.DBSelection().DropInvalidBookmarks());  // already dropped by the refresh
    EXPECT_EQ(c.DBSelection().Bookmarks().size(), 298u);
}

TEST_P(DBGridMode, RangeFromTheAnchorFollowsDataSetOrder)
{
    auto items = backend->Items(60);
    DBOwner owner(items.get(), {"ID"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(10);
    c.ChangeMultiSelect(true);
    items->First();
    items->MoveBy(30);
    c.SetSelectionAnchor(c.FocusedRowIndex());
    items->First();
    items->MoveBy(25);
    const TBookmark target = items->Bookmark();
    c.DBSelection().SelectBookmarkRange(target, false);
    ASSERT_EQ(c.DBSelection().Bookmarks().size(), 6u);
    // Anchor equal to the target leaves exactly one bookmark.
    c.DBSelection().SelectBookmarkRange(c.SelectionAnchorBookmark(), false);
    EXPECT_EQ(c.DBSelection().Bookmarks().size(), 1u);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 26);  // the cursor came back
}

INSTANTIATE_TEST_SUITE_P(Stores, DBGridMode, ::testing::Values(Kind::Memory, Kind::SQLite, Kind::Firebird), ParamName);

TEST(DBGridModeSettings, BufferCountAndModesOutsideGridMode)
{
    auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(5);
    DBOwner owner(items.get(), {"ID"});
    TcxDBDataController& c = *owner.controller;
    TcxDBDataModeController& settings = c.DataModeSettings();
    settings.SetGridModeBufferCount(-5);
    EXPECT_EQ(settings.GridModeBufferCount(), 0);
    EXPECT_TRUE(settings.SyncMode());
    EXPECT_TRUE(settings.SyncDetailWithMaster());
    EXPECT_TRUE(settings.SyncInsertedRecord());
    EXPECT_THROW(c.SelectedBookmark(0), EcxInvalidDataControllerOperation);
    EXPECT_THROW(c.SelectionAnchorBookmark(), EcxInvalidDataControllerOperation);

    TcxDBDataModeController copy(&c);
    settings.SetDetailInSQLMode(true);
    settings.SetSmartRefresh(true);
    copy.Assign(&settings);
    EXPECT_TRUE(copy.DetailInSQLMode());
    EXPECT_TRUE(copy.SmartRefresh());
}

}  // namespace
