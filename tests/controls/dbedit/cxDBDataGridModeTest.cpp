// Grid mode: the controller keeps only the data link's buffer window and scrolls the dataset.
#include "DBDataTestSupport.h"

#include "platform/db/SqlDB.h"

#include <QTemporaryDir>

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

// Incremental search in grid mode walks the dataset, not the buffered window: a fresh search wraps
// once round the end, a search for the next match stops there, and nothing found leaves the cursor.
TEST_P(DBGridMode, IncrementalSearchWalksTheDataSetBeyondTheWindow)
{
    auto items = backend->Items(300);
    DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(20);
    TcxDataControllerSearch& search = c.Search();
    struct Step {
        const char* text;  // nullptr: the next match (forward or back) of the text searched before
        bool forward;
        int startId;  // 0: where the previous step left the cursor
        bool found;
        int focusedId;
    };
    const Step steps[] = {
        {"item 025", true, 1, true, 250},   // far outside the window, case ignored
        {nullptr, true, 0, true, 251},      {nullptr, false, 0, true, 250},
        {"Item 0250", true, 0, true, 250},  // the current record matches at once
        {"Item 00", true, 300, true, 1},    // from the last record round to the first
        {"Item 0299", true, 299, true, 299},
        {"Item 010", true, 120, true, 100}, // round the end to a record before the start
        {"nothing", true, 42, false, 42},   // the cursor stays
        {"Item 030", true, 300, true, 300},
        {nullptr, true, 0, false, 300},     // a next match stops at the end
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text ? step.text : "next");
        if (step.startId > 0) {
            search.CancelSearch();
            ASSERT_TRUE(items->Locate(QStringLiteral("ID"), Variant(step.startId)));
        }
        const bool found = step.text ? search.Locate(1, QString::fromLatin1(step.text)) : search.LocateNext(step.forward);
        EXPECT_EQ(found, step.found);
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), step.focusedId);
        EXPECT_EQ(owner.Focused(0), std::to_string(step.focusedId));
        EXPECT_FALSE(items->ControlsDisabled());
        EXPECT_EQ(c.StoredRecordCount(), 20);
    }
}

// A range whose moving end goes one record on or back changes by one bookmark without a walk over
// the records between; a move of more than one record walks the range again.
TEST_P(DBGridMode, RangeMovedByOneRecordChangesOneBookmarkWithoutAWalk)
{
    auto items = backend->Items(80);
    DBOwner owner(items.get(), {"ID"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(10);
    c.ChangeMultiSelect(true);
    int scrolls = 0;
    items->AfterScroll = [&](TDataSet*) { ++scrolls; };
    const auto bookmarkOf = [&](int id) {
        EXPECT_TRUE(items->Locate(QStringLiteral("ID"), Variant(id)));
        return items->Bookmark();
    };
    const auto ids = [&] {
        std::vector<int> out;
        for (const TBookmark& b : c.DBSelection().Bookmarks()) {
            items->GotoBookmark(b);
            out.push_back(items->FieldByName("ID").AsInteger());
        }
        return out;
    };
    const auto idRange = [](int first, int last) {
        std::vector<int> out;
        for (int id = first; id <= last; ++id) out.push_back(id);
        return out;
    };
    struct Step {
        int target;
        int first, last;  // the selection afterwards
        bool walks;
    };
    // Anchor at 40: forward to 70, one on, one back, then backward to 10, one on, one back, and
    // a jump of two that walks.
    const Step steps[] = {{70, 40, 70, true},  {71, 40, 71, false}, {70, 40, 70, false}, {10, 10, 40, true},
                          {9, 9, 40, false},   {10, 10, 40, false}, {12, 12, 40, true},  {40, 40, 40, false}};
    items->Locate(QStringLiteral("ID"), Variant(40));
    c.SetSelectionAnchor(c.FocusedRowIndex());
    ASSERT_FALSE(c.SelectionAnchorBookmark().isEmpty());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.target);
        const TBookmark target = bookmarkOf(step.target);
        scrolls = 0;
        c.DBSelection().SelectBookmarkRange(target, false);
        EXPECT_EQ(scrolls >= 20, step.walks) << scrolls << " scrolls";
        EXPECT_EQ(ids(), idRange(step.first, step.last));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DBGridMode, ::testing::Values(Kind::Memory, Kind::SQLite, Kind::Firebird), dbtest::KindParamName);

// Grid mode reads its window, not the table: an SQLite query whose rows the engine cannot make
// beyond row 200 links and pages within its first rows.
TEST(DBGridModeWindow, LinkingReadsOnlyTheWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDatabase db;
    db.SetDatabaseName(dir.filePath(QStringLiteral("window.db")));
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)"));
    db.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                              "INSERT INTO T SELECT i FROM n"));
    TQuery q;
    q.SetDatabase(&db);
    // abs() of the smallest integer overflows.
    q.SetSQL(QStringLiteral("SELECT ID, CASE WHEN ID > 200 THEN abs(-9223372036854775807 - 1) ELSE 0 END AS BAD FROM T"));
    q.Open();
    DBOwner owner(&q, {"ID"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(50);
    ASSERT_TRUE(c.InGridMode());
    EXPECT_EQ(c.StoredRecordCount(), 50);
    EXPECT_EQ(owner.Focused(0), "1");
    c.ScrollGridModeWindow(50);
    EXPECT_EQ(VarToStr(c.ReadItemValue(c.ReadRowInfo(0).RecordIndex, 0)), QStringLiteral("51"));
}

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
