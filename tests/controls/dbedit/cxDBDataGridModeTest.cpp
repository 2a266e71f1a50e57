// Grid mode: the controller keeps only the data link's buffer window and scrolls the dataset.
#include "DBDataTestSupport.h"

#include "platform/DateUtils.h"
#include "platform/db/MemDS.h"
#include "platform/db/SqlDB.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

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
    // The IDs of the selected records, in the selection's order.
    static std::vector<int> SelectedIds(TDataSet& items, TcxDBDataController& c)
    {
        std::vector<int> out;
        for (const TBookmark& b : c.DBSelection().Bookmarks()) {
            items.GotoBookmark(b);
            out.push_back(items.FieldByName("ID").AsInteger());
        }
        return out;
    }
    static std::vector<int> IdRange(int first, int last)
    {
        std::vector<int> out;
        for (int id = first; id <= last; ++id) out.push_back(id);
        return out;
    }
    // The table's IDs in grid mode over a window of ten records, several of them selectable.
    TcxDBDataController& MakeSelecting(int rows)
    {
        items = backend->Items(rows);
        owner = std::make_unique<DBOwner>(items.get(), QStringList{"ID"}, QString(), true);
        owner->controller->DataModeSettings().SetGridModeBufferCount(10);
        owner->controller->ChangeMultiSelect(true);
        return *owner->controller;
    }
    TBookmark BookmarkOf(int id)
    {
        EXPECT_TRUE(items->Locate(QStringLiteral("ID"), Variant(id)));
        return items->Bookmark();
    }
    std::unique_ptr<dbtest::Backend> backend;
    std::unique_ptr<TDataSet> items;
    std::unique_ptr<DBOwner> owner;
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
    // A page of no rows moves nothing.
    c.ScrollGridModeWindow(0);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 1);
    // While the dataset's views are switched off, a page asked for moves nothing.
    items->DisableControls();
    c.ScrollGridModeWindow(50);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 1);
    items->EnableControls();
    int pages = 0;
    while (!items->Eof()) {
        c.ChangeFocusedRowSelected(false);
        c.ScrollGridModeWindow(50);
        ASSERT_TRUE(c.IsRowSelected(c.FocusedRowIndex()));  // the row the page focused shows selected
        ++pages;
        ASSERT_LE(pages, rows / 50 + 1);
    }
    EXPECT_GE(pages, rows / 50 - 1);
    EXPECT_EQ(owner.Focused(0), std::to_string(rows));
}

// A key naming no field of the dataset, or a key of another shape, locates nothing outside the
// window: the cursor and the focused row stay where they were.
TEST_P(DBGridMode, AKeyTheDataSetCannotTakeLocatesNothingOutsideTheWindow)
{
    auto items = backend->Items(300);
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("ID"), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(20);
    ASSERT_TRUE(c.LocateByKey(Variant(250)));
    struct Case {
        const char* keyNames;
        Variant key;
    };
    for (const Case& k : {Case{"NO_SUCH", Variant(12)}, Case{"ID;NO_SUCH", VarArrayOf({12, 1})}, Case{"ID", VarArrayOf({12, 1})}}) {
        SCOPED_TRACE(k.keyNames);
        c.SetRecordKeyFieldNames(QString::fromLatin1(k.keyNames));
        bool found = true;
        EXPECT_NO_THROW(found = c.LocateByKey(k.key));
        EXPECT_FALSE(found);
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), 250);
        EXPECT_EQ(owner.Focused(1), "Item 0250");
    }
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
    items->First();
    const TBookmark first = items->Bookmark();
    ASSERT_TRUE(c.LocateByKey(Variant(250)));
    const TBookmark focused = items->Bookmark();
    EXPECT_EQ(c.SelectedBookmark(0), first);
    EXPECT_EQ(c.SelectedBookmark(299), c.DBSelection().Bookmarks().back());
    c.ChangeMultiSelect(false);
    EXPECT_EQ(c.SelectedBookmark(0), focused);
    c.ChangeMultiSelect(true);
    c.SelectAllRows();
    // Rows deleted behind the dataset's back drop their selection entries after a refresh.
    backend->DeleteBehind(7);
    backend->DeleteBehind(8);
    backend->DeleteBehind(1);  // the first selected bookmark is checked as well
    items->Refresh();
    EXPECT_FALSE(c.DBSelection().DropInvalidBookmarks());  // already dropped by the refresh
    EXPECT_EQ(c.DBSelection().Bookmarks().size(), 297u);
}

TEST_P(DBGridMode, RangeFromTheAnchorFollowsDataSetOrder)
{
    TcxDBDataController& c = MakeSelecting(60);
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
        {"Item 010", true, 109, true, 109},
        {nullptr, true, 0, false, 109},     // and does not go round to the earlier matches
        {nullptr, false, 0, true, 108},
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

// A search that finds nothing leaves the rows picked as they were; one that finds a record makes
// it the selection, like a click.
TEST_P(DBGridMode, ASearchFindingNothingLeavesThePickedRows)
{
    TcxDBDataController& c = MakeSelecting(30);
    c.ChangeRowSelection(1, true);
    c.ChangeRowSelection(3, true);
    ASSERT_EQ(SelectedIds(*items, c), (std::vector<int>{2, 4}));
    EXPECT_FALSE(c.Search().Locate(0, QStringLiteral("nothing")));
    EXPECT_EQ(SelectedIds(*items, c), (std::vector<int>{2, 4}));
    EXPECT_TRUE(c.Search().Locate(0, QStringLiteral("25")));
    EXPECT_EQ(SelectedIds(*items, c), (std::vector<int>{25}));
}

// A record under edit keeps the cursor: a search would walk away from it and post the change
// half-typed; it finds nothing until the edit ends.
TEST_P(DBGridMode, IncrementalSearchLeavesARecordUnderEditWhereItIs)
{
    auto items = backend->Items(300);
    DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
    owner.controller->DataModeSettings().SetGridModeBufferCount(20);
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), Variant(42)));
    items->Edit();
    items->FieldByName("NAME").SetAsString(QStringLiteral("Half typed"));
    EXPECT_FALSE(owner.controller->Search().Locate(1, QStringLiteral("Item 0250")));
    EXPECT_EQ(items->State(), dsEdit);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 42);
    EXPECT_EQ(items->FieldByName("NAME").AsString(), QStringLiteral("Half typed"));
    items->Cancel();
    EXPECT_EQ(items->FieldByName("NAME").AsString(), QStringLiteral("Item 0042"));
}

// A range whose moving end goes one record on or back changes by one bookmark without a walk over
// the records between; a move of more than one record walks the range again.
TEST_P(DBGridMode, RangeMovedByOneRecordChangesOneBookmarkWithoutAWalk)
{
    TcxDBDataController& c = MakeSelecting(80);
    int scrolls = 0;
    items->AfterScroll = [&](TDataSet*) { ++scrolls; };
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
        const TBookmark target = BookmarkOf(step.target);
        scrolls = 0;
        c.DBSelection().SelectBookmarkRange(target, false);
        EXPECT_EQ(scrolls >= 20, step.walks) << scrolls << " scrolls";
        EXPECT_EQ(SelectedIds(*items, c), IdRange(step.first, step.last));
    }
}

// A range added to a kept selection (the program's Ctrl+Shift range) selects each record once,
// whether it overlaps the kept records, lies inside them or beside them.
TEST_P(DBGridMode, ARangeAddedToAKeptSelectionSelectsEachRecordOnce)
{
    TcxDBDataController& c = MakeSelecting(60);
    struct Case {
        const char* name;
        int anchor, target;  // the added range
        std::vector<int> selected;
    };
    const auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"overlapping the end", 23, 30, IdRange(20, 30)},
        {"overlapping the start", 22, 15, IdRange(15, 25)},
        {"inside", 21, 24, IdRange(20, 25)},
        {"from the kept range's anchor to one before its end", 20, 24, IdRange(20, 25)},
        {"from the kept range's end to one after its anchor", 25, 21, IdRange(20, 25)},
        {"beside", 40, 42, join(IdRange(20, 25), IdRange(40, 42))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BookmarkOf(20);
        c.SetSelectionAnchor(c.FocusedRowIndex());
        c.DBSelection().SelectBookmarkRange(BookmarkOf(25), false);
        ASSERT_EQ(SelectedIds(*items, c), IdRange(20, 25));
        BookmarkOf(k.anchor);
        c.SetSelectionAnchor(c.FocusedRowIndex());
        c.DBSelection().SelectBookmarkRange(BookmarkOf(k.target), true);
        EXPECT_EQ(SelectedIds(*items, c), k.selected);
    }
}

// Rows selected and deselected one by one in grid mode (a Ctrl+click) keep their records: once
// the window moved away and back, the same records show selected, whatever rows they are now.
TEST_P(DBGridMode, RowsSelectedOneByOneStayWithTheirRecordsAsTheWindowMoves)
{
    TcxDBDataController& c = MakeSelecting(60);
    items->First();
    const auto idOfRow = [&](int row) { return c.ReadItemValue(c.ReadRowInfo(row).RecordIndex, 0).ToInt(); };
    // The picked records the window shows, and the records of the rows it shows selected.
    const auto shown = [&](const std::vector<int>& picked) {
        std::pair<std::vector<int>, std::vector<int>> out;
        for (int row = 0; row < c.RowCount(); ++row) {
            const int id = idOfRow(row);
            if (std::find(picked.begin(), picked.end(), id) != picked.end()) out.first.push_back(id);
            if (c.IsRowSelected(row)) out.second.push_back(id);
        }
        return out;
    };
    std::vector<int> picked;
    for (const int row : {4, 1, 7, 8}) {
        picked.push_back(idOfRow(row));
        c.ChangeRowSelection(row, true);
    }
    const int dropped = idOfRow(7);
    c.ChangeRowSelection(7, false);
    std::sort(picked.begin(), picked.end());
    picked.erase(std::find(picked.begin(), picked.end(), dropped));
    EXPECT_EQ(c.SelectedRowCount(), 3);
    struct Step {
        const char* name;
        std::function<void()> move;
    };
    const Step steps[] = {
        {"as picked", [] {}},
        {"away", [&] { items->MoveBy(40); }},
        {"back to a window that starts later", [&] { ASSERT_TRUE(items->Locate(QStringLiteral("ID"), Variant(picked[1]))); }},
        {"back to the first record", [&] { items->First(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.move();
        const auto [wanted, selected] = shown(picked);
        EXPECT_EQ(selected, wanted);
        EXPECT_EQ(SelectedIds(*items, c), picked);
    }
}

// A row picked by hand and a range added to it: a smaller window later keeps both.
TEST_P(DBGridMode, ARangeAddedToAPickedRowSurvivesASmallerWindow)
{
    TcxDBDataController& c = MakeSelecting(60);
    items->First();
    c.ChangeRowSelection(8, true);
    c.DBSelection().SelectBookmarkRange(BookmarkOf(20), true);
    ASSERT_EQ(c.DBSelection().Bookmarks().size(), 2u);
    items->First();
    c.DataModeSettings().SetGridModeBufferCount(5);
    EXPECT_EQ(c.StoredRecordCount(), 5);
    EXPECT_EQ(SelectedIds(*items, c), (std::vector<int>{9, 20}));
}

// The owner refuses some records: selecting all, a range walked and a range moved by one
// record leave them out.
TEST_P(DBGridMode, RecordsTheOwnerRefusesStayOutOfEverySelection)
{
    TcxDBDataController& c = MakeSelecting(14);
    owner->controller->OnCanSelectRow = [this](int row) { return row >= 0 || items->FieldByName("ID").AsInteger() % 3 != 0; };
    c.SelectAllRows();
    EXPECT_EQ(SelectedIds(*items, c), (std::vector<int>{1, 2, 4, 5, 7, 8, 10, 11, 13, 14}));
    struct Step {
        int target;
        std::vector<int> selected;
    };
    // From the anchor at 2: walked to 7, one on to 8, one on to the refused 9, and back.
    const Step steps[] = {{7, {2, 4, 5, 7}}, {8, {2, 4, 5, 7, 8}}, {9, {2, 4, 5, 7, 8}}, {10, {2, 4, 5, 7, 8, 10}}, {1, {1, 2}}};
    BookmarkOf(2);
    c.SetSelectionAnchor(c.FocusedRowIndex());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.target);
        c.DBSelection().SelectBookmarkRange(BookmarkOf(step.target), false);
        EXPECT_EQ(SelectedIds(*items, c), step.selected);
    }
    // From the anchor at 11 backward: the anchor alone, one back to 10, one back to the refused 9,
    // and on to 8.
    const Step backSteps[] = {{11, {11}}, {10, {10, 11}}, {9, {10, 11}}, {8, {8, 10, 11}}};
    BookmarkOf(11);
    c.SetSelectionAnchor(c.FocusedRowIndex());
    for (const Step& step : backSteps) {
        SCOPED_TRACE(step.target);
        c.DBSelection().SelectBookmarkRange(BookmarkOf(step.target), false);
        EXPECT_EQ(SelectedIds(*items, c), step.selected);
    }
    // A range of the refused record alone, from its own anchor, selects nothing.
    BookmarkOf(9);
    c.SetSelectionAnchor(c.FocusedRowIndex());
    c.DBSelection().SelectBookmarkRange(BookmarkOf(9), false);
    EXPECT_EQ(SelectedIds(*items, c), std::vector<int>{});
}

// A record being appended stays being appended: a range asked for meanwhile selects nothing and
// walks no record away from it.
TEST_P(DBGridMode, ARangeAskedForWhileARecordIsAppendedLeavesTheAppend)
{
    TcxDBDataController& c = MakeSelecting(20);
    const TBookmark fifth = BookmarkOf(5);
    c.SetSelectionAnchor(c.FocusedRowIndex());
    items->Append();
    items->FieldByName("ID").SetAsInteger(99);
    ASSERT_TRUE(items->Eof());
    c.DBSelection().SelectBookmarkRange(fifth, false);
    EXPECT_EQ(items->State(), dsInsert);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 99);
    items->Cancel();
    EXPECT_EQ(items->RecordCount(), 20);
}

// Selecting every record tells the view of the selection once the walk ends, the second time too
// (when the rows the window holds were selected already).
TEST_P(DBGridMode, SelectingEveryRecordTellsTheViewOfTheSelectionEachTime)
{
    TcxDBDataController& c = MakeSelecting(30);
    const auto selectionNotices = [this] {
        return std::count_if(owner->log.begin(), owner->log.end(), [](const std::string& s) { return s.rfind("Selection", 0) == 0; });
    };
    owner->log.clear();
    c.SelectAllRows();
    EXPECT_GE(selectionNotices(), 1) << owner->Log();
    owner->log.clear();
    c.SelectAllRows();
    EXPECT_GE(selectionNotices(), 1) << owner->Log();
}

// A key of two fields finds a record outside the window by the dataset; values that do not fit
// the key find nothing and leave the focus.
TEST_P(DBGridMode, LocatesByAKeyOfTwoFieldsOutsideTheWindow)
{
    items = backend->Items(60);
    owner = std::make_unique<DBOwner>(items.get(), QStringList{"ID", "NAME"}, QStringLiteral("ID;NAME"), true);
    TcxDBDataController& c = *owner->controller;
    c.DataModeSettings().SetGridModeBufferCount(10);
    struct Case {
        Variant key;
        bool found;
        const char* focused;
    };
    const Case cases[] = {
        {VarArrayOf({50, QStringLiteral("Item 0050")}), true, "50"},
        {VarArrayOf({40, QStringLiteral("Item 0041")}), false, "50"},
        {VarArrayOf({30, QStringLiteral("Item 0030"), 1}), false, "50"},
        {VarArrayOf({20}), false, "50"},
        {Variant(20), false, "50"},
        {VarArrayOf({5, QStringLiteral("Item 0005")}), true, "5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(&k - cases);
        c.ChangeFocusedRowSelected(false);
        EXPECT_EQ(c.LocateByKey(k.key), k.found);
        EXPECT_EQ(owner->Focused(0), k.focused);
        // The record found shows as the selected row.
        EXPECT_EQ(c.IsRowSelected(c.FocusedRowIndex()), k.found);
    }
}

// Leaving grid mode or grouping reads every record, away from the record being edited: what was
// typed is posted first, as on leaving the record, not dropped.
TEST_P(DBGridMode, LoadingEveryRecordPostsTheRecordBeingEditedFirst)
{
    struct Route {
        const char* name;
        std::function<void(TcxDBDataController&)> run;
    };
    const Route routes[] = {
        {"grid mode off", [](TcxDBDataController& c) { c.DataModeSettings().SetGridMode(false); }},
        {"grouped",
         [](TcxDBDataController& c) {
             c.BeginUpdate();
             c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(1), soAscending);
             c.EndUpdate();
         }},
        {"sorted", [](TcxDBDataController& c) { c.ChangeItemSortOrder(1, soDescending); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const auto store = dbtest::MakeBackend(GetParam());
        auto table = store->Items(30);
        DBOwner grid(table.get(), {"ID", "NAME"}, QString(), true);
        TcxDBDataController& c = *grid.controller;
        c.DataModeSettings().SetGridModeBufferCount(5);
        c.ChangeFocusedRow(2);
        ASSERT_TRUE(c.CanStartItemEditing(1));
        c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
        ASSERT_EQ(table->State(), dsEdit);
        route.run(c);
        EXPECT_EQ(table->State(), dsBrowse);
        EXPECT_EQ(grid.Focused(1), "Typed");
        ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(3)));
        EXPECT_EQ(table->FieldByName("NAME").AsString(), QStringLiteral("Typed"));
    }
}

// Selecting every record walks the whole table; afterwards the window shows the same records with
// the same row focused, and what is typed next goes to the record the user was on.
TEST_P(DBGridMode, SelectingEveryRecordLeavesTheWindowAndTheFocusedRecord)
{
    items = backend->Items(60);
    owner = std::make_unique<DBOwner>(items.get(), QStringList{"ID", "NAME"}, QString(), true);
    TcxDBDataController& c = *owner->controller;
    c.DataModeSettings().SetGridModeBufferCount(10);
    c.ChangeMultiSelect(true);
    struct Case {
        int scrolled;  // records the window was scrolled down by from the start
        int row;       // the row focused in it then
    };
    for (const Case& k : {Case{40, 0}, Case{40, 1}, Case{40, 4}, Case{40, 8}, Case{40, 9}, Case{50, 2}, Case{0, 3}}) {
        SCOPED_TRACE(testing::Message() << "scrolled " << k.scrolled << ", row " << k.row);
        c.GoToFirstRow();
        c.ScrollGridModeWindow(k.scrolled);
        c.ChangeFocusedRow(k.row);
        const std::string shown = owner->Column(0);
        const int id = std::stoi(owner->Focused(0));
        c.SelectAllRows();
        EXPECT_EQ(c.DBSelection().Bookmarks().size(), 60u);
        EXPECT_EQ(owner->Column(0), shown);
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), id);
        const QString typed = QStringLiteral("Typed %1").arg(id);
        ASSERT_TRUE(c.CanStartItemEditing(1));
        c.WriteItemEditValue(1, Variant(typed));
        c.PostEditing();
        ASSERT_TRUE(items->Locate(QStringLiteral("ID"), Variant(id)));
        EXPECT_EQ(items->FieldByName("NAME").AsString().toStdString(), typed.toStdString());
        EXPECT_EQ(owner->Focused(1), typed.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DBGridMode, ::testing::Values(Kind::Memory, Kind::SQLite, Kind::Firebird), dbtest::KindParamName);

// In grid mode a record inserted at the focused row is edited in the buffer row it stands on: the
// row keeps the focus and shows what is typed, the rows around it stay as they were.
TEST(DBGridModeInsert, ARecordInsertedAtTheFocusedRowIsEditedThere)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(30);
    DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    c.ChangeFocusedRow(2);
    c.StartInsert();
    ASSERT_EQ(items->State(), dsInsert);
    EXPECT_EQ(c.FocusedRowIndex(), 2);
    EXPECT_EQ(c.EditingRecordIndex(), c.FocusedRecordIndex());
    c.WriteItemEditValue(0, Variant(99));
    c.WriteItemEditValue(1, Variant(QStringLiteral("New")));
    EXPECT_EQ(owner.Column(0), "1 2 *99 3 4");
    c.PostEditing();
    EXPECT_EQ(owner.Focused(1), "New");
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 99);
}

// In grid mode a record the program inserts on the dataset itself shows at the cursor's buffer row
// with the rows after it moved down, and goes again with the dataset's cancel.
TEST(DBGridModeInsert, ARecordInsertedOnTheDataSetShowsAtTheCursorsRow)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(30);
    DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    c.ChangeFocusedRow(2);
    ASSERT_EQ(owner.Column(0), "1 2 *3 4 5");
    items->Insert();
    items->FieldByName("ID").SetAsInteger(99);
    EXPECT_EQ(owner.Column(0), "1 2 *99 3 4");
    items->Cancel();
    EXPECT_EQ(owner.Column(0), "1 2 *3 4 5");
}


// A record the user inserts in grid mode, which the program then posts and follows with an insert
// of its own elsewhere while the controls are disabled: when they come back the view re-reads the
// window and takes up the dataset's new record at the cursor's row. The host's before-insert
// handler sees the new record focused, not the record just posted or whatever now stands at the
// row the user's insert was on.
TEST(DBGridModeInsert, AnInsertTheProgramMovesWhileControlsAreDisabledIsFocusedWhereTheCursorIs)
{
    struct Case {
        const char* name;
        int row;
        bool append;
        const char* shown;
    };
    const Case cases[] = {
        {"insert after the first row", 0, false, "99 *98 1 2 3"},
        {"insert in the middle", 2, false, "1 2 99 *98 3"},
        {"append from the middle", 2, true, "27 28 29 30 *98"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(30);
        DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetGridModeBufferCount(5);
        c.ChangeFocusedRow(k.row);
        c.StartInsert();
        c.WriteItemEditValue(0, Variant(99));
        c.WriteItemEditValue(1, Variant(QStringLiteral("Typed")));
        std::string seen;
        c.OnBeforeInsert = [&](TcxCustomDataController*) { seen = owner.Focused(0); };
        items->DisableControls();
        items->Post();
        if (k.append) {
            items->Append();
        } else {
            items->MoveBy(1);
            items->Insert();
        }
        items->FieldByName("ID").SetAsInteger(98);
        items->EnableControls();
        EXPECT_EQ(seen, "98");
        EXPECT_EQ(owner.Column(0), k.shown);
        EXPECT_EQ(c.EditingRecordIndex(), c.FocusedRecordIndex());
        c.WriteItemEditValue(1, Variant(QStringLiteral("Second")));
        c.PostEditing();
        EXPECT_EQ(owner.Focused(1), "Second");
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), 98);
    }
}

// A record inserted into a full window moves every row after it down while the window holds as many
// rows as before: the view and the host hear that the whole window changed, not only the focused
// row, or the rows below the new one would go on showing the records they showed before.
TEST(DBGridModeInsert, AnInsertIntoAFullWindowChangesEveryRow)
{
    struct Case {
        const char* name;
        std::function<void(TcxDBDataController&, TDataSet&)> insert;
        const char* shown;
    };
    const Case cases[] = {
        {"insert key", [](TcxDBDataController& c, TDataSet&) { c.StartInsert(); }, "1 2 *99 3 4"},
        {"program's insert", [](TcxDBDataController&, TDataSet& ds) { ds.Insert(); }, "1 2 *99 3 4"},
        {"program's append", [](TcxDBDataController&, TDataSet& ds) { ds.Append(); }, "27 28 29 30 *99"},
    };
    const std::string wholeWindow = "Data " + std::to_string(dckAll) + " -1 -1";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(30);
        DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetGridModeBufferCount(5);
        c.ChangeFocusedRow(2);
        owner.log.clear();
        k.insert(c, *items);
        ASSERT_EQ(items->State(), dsInsert);
        items->FieldByName("ID").SetAsInteger(99);
        EXPECT_EQ(c.RowCount(), 5);
        EXPECT_EQ(owner.Column(0), k.shown);
        EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), wholeWindow), owner.log.end());
        EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), "DataChanged"), owner.log.end());
    }
}

// The window is made larger or smaller while the user inserts a record, the dataset's window
// holding as many records as before: the view reads its rows again, keeps the new record focused
// at its row with what was typed, and the post stores it.
TEST(DBGridModeInsert, TheWindowResizedDuringAnInsertKeepsTheNewRecordEdited)
{
    struct Case {
        const char* name;
        int rows, before, after;
        const char* shown;
    };
    const Case cases[] = {
        {"larger window, fewer records than either", 3, 10, 20, "1 *99 2 3"},
        {"smaller window, fewer records than either", 3, 20, 10, "1 *99 2 3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(k.rows);
        DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetGridModeBufferCount(k.before);
        c.ChangeFocusedRow(1);
        c.StartInsert();
        c.WriteItemEditValue(0, Variant(99));
        c.WriteItemEditValue(1, Variant(QStringLiteral("New")));
        ASSERT_EQ(owner.Column(0), k.shown);
        c.DataModeSettings().SetGridModeBufferCount(k.after);
        EXPECT_EQ(owner.Column(0), k.shown);
        EXPECT_EQ(c.EditingRecordIndex(), c.FocusedRecordIndex());
        EXPECT_EQ(owner.Focused(1), "New");
        c.WriteItemEditValue(1, Variant(QStringLiteral("Renamed")));
        c.PostEditing();
        EXPECT_EQ(items->FieldByName("ID").AsInteger(), 99);
        EXPECT_EQ(items->FieldByName("NAME").AsString(), QStringLiteral("Renamed"));
        EXPECT_EQ(owner.Column(0), k.shown);
    }
}

// A grid linked while the dataset inserts with its controls disabled holds no rows yet, so it
// edits none; the insert shows once the controls come back.
TEST(DBGridModeInsert, LinkedWhileControlsAreDisabledEditsNoRowUntilTheyComeBack)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(30);
    items->MoveBy(2);
    items->Insert();
    items->FieldByName("ID").SetAsInteger(99);
    items->DisableControls();
    DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    EXPECT_EQ(c.StoredRecordCount(), 0);
    EXPECT_EQ(c.EditingRecordIndex(), cxNoEditRecord);
    items->EnableControls();
    EXPECT_EQ(owner.Focused(0), "99");
    EXPECT_EQ(c.EditingRecordIndex(), c.FocusedRecordIndex());
    items->Cancel();
    EXPECT_EQ(owner.Column(0), "*3 4 5 6 7");
}

// A grid linked while the dataset already inserts a record shows that record at once, focused, as
// the record being edited, among the records around it as far as its window reaches; the dataset's
// post keeps them, its cancel takes the new record away again.
TEST(DBGridModeInsert, LinkedWhileTheDataSetInsertsShowsTheNewRecordAmongTheOthers)
{
    struct Case {
        const char* name;
        bool append;
        bool post;
        const char* shown;
        const char* after;
    };
    const Case cases[] = {
        // The cancel goes back to the record the cursor was on, at the row it was on.
        {"insert, cancelled", false, false, "1 2 *99 3 4", "*3 4 5 6 7"},
        {"insert, posted", false, true, "1 2 *99 3 4", "1 2 *99 3 4"},
        {"append, cancelled", true, false, "27 28 29 30 *99", "*3 4 5 6 7"},
        {"append, posted", true, true, "27 28 29 30 *99", "27 28 29 30 *99"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto backend = dbtest::MakeBackend(Kind::Memory);
        auto items = backend->Items(30);
        items->MoveBy(2);
        k.append ? items->Append() : items->Insert();
        items->FieldByName("ID").SetAsInteger(99);
        items->FieldByName("NAME").SetAsString(QStringLiteral("New"));
        DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
        TcxDBDataController& c = *owner.controller;
        c.DataModeSettings().SetGridModeBufferCount(5);
        EXPECT_EQ(owner.Focused(0), "99");
        EXPECT_EQ(c.EditingRecordIndex(), c.FocusedRecordIndex());
        EXPECT_EQ(owner.Column(0), k.shown);
        k.post ? items->Post() : items->Cancel();
        EXPECT_EQ(owner.Column(0), k.after);
        EXPECT_EQ(c.EditState(), 0);
    }
}

// In grid mode a null value for a numbered key finds no record and leaves the record being
// edited as it is: locating it in the dataset would post that edit first.
TEST(DBGridModeLocate, ANullForANumberedKeyLeavesTheEditOpen)
{
    TMemDataSet items;
    items.FieldDefs().Add(QStringLiteral("ID"), ftAutoInc);
    items.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    items.CreateDataSet();
    for (const char* name : {"Ann", "Bob", "Cid"}) items.AppendRecord({Variant::Null(), QString::fromLatin1(name)});
    DBOwner owner(&items, {"ID", "NAME"}, QStringLiteral("ID"), true);
    TcxDBDataController& c = *owner.controller;
    c.ChangeFocusedRow(1);
    c.WriteItemEditValue(1, Variant(QStringLiteral("Bea")));
    ASSERT_EQ(items.State(), dsEdit);
    EXPECT_FALSE(c.LocateByKey(Variant::Null()));
    EXPECT_EQ(items.State(), dsEdit);
    EXPECT_EQ(owner.Focused(1), "Bea");
    c.CancelEditing();
    EXPECT_EQ(owner.Column(1), "Ann *Bob Cid");
}

// In grid mode a key is looked for among the window's records only, from its first row to its
// last; the window moved on finds the keys it holds then.
TEST(DBGridModeLocate, AKeyIsFoundAmongTheWindowsRecordsFromTheFirst)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(12);
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("ID"), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    ASSERT_TRUE(c.InGridMode());
    EXPECT_EQ(c.FindRecordByKey(Variant(1)), 0);
    EXPECT_EQ(c.FindRecordByKey(Variant(5)), 4);
    EXPECT_EQ(c.FindRecordByKey(Variant(6)), -1);
    c.ScrollGridModeWindow(5);
    EXPECT_EQ(VarToStr(c.ReadItemValue(c.ReadRowInfo(0).RecordIndex, 0)), QStringLiteral("6"));
    EXPECT_EQ(c.FindRecordByKey(Variant(6)), 0);
    EXPECT_EQ(c.FindRecordByKey(Variant(1)), -1);
}

// A key naming a field the dataset lacks finds no record outside the window, and the dataset is not
// asked to look for it.
TEST(DBGridModeLocate, AKeyOfAFieldTheDataSetLacksFindsNothing)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(12);
    DBOwner owner(items.get(), {"ID", "NAME"}, QStringLiteral("NO_SUCH"), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    ASSERT_TRUE(c.InGridMode());
    bool found = true;
    EXPECT_NO_THROW(found = c.LocateByKey(Variant(9)));
    EXPECT_FALSE(found);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 1);
    // The same with the missing field last of two.
    c.SetRecordKeyFieldNames(QStringLiteral("ID;NO_SUCH"));
    found = true;
    EXPECT_NO_THROW(found = c.LocateByKey(VarArrayOf({9, 1})));
    EXPECT_FALSE(found);
    EXPECT_EQ(items->FieldByName("ID").AsInteger(), 1);
}

// A numbered key outside the window is looked for in the dataset like any other key.
TEST(DBGridModeLocate, ANumberedKeyOutsideTheWindowIsFound)
{
    TMemDataSet items;
    items.FieldDefs().Add(QStringLiteral("ID"), ftAutoInc);
    items.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    items.CreateDataSet();
    for (int i = 1; i <= 12; ++i) items.AppendRecord({Variant::Null(), QStringLiteral("Name %1").arg(i)});
    items.First();
    DBOwner owner(&items, {"ID", "NAME"}, QStringLiteral("ID"), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    ASSERT_TRUE(c.InGridMode());
    EXPECT_TRUE(c.LocateByKey(Variant(9)));
    EXPECT_EQ(items.FieldByName("ID").AsInteger(), 9);
    EXPECT_EQ(owner.Focused(1), "Name 9");
}

// The rows of a grid mode window hold each field's value as the field holds it, not its text: a
// number keeps every digit and stays a number whatever the locale's decimal separator, a date
// stays a date, and a wide text stays wide text, as outside grid mode, with every character kept.
TEST(DBGridModeWindow, RowsHoldTheFieldsValuesNotTheirTexts)
{
    TMemDataSet items;
    items.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    items.FieldDefs().Add(QStringLiteral("PRICE"), ftFloat);
    items.FieldDefs().Add(QStringLiteral("DUE"), ftDate);
    items.FieldDefs().Add(QStringLiteral("NAME"), ftWideString, 20);
    items.CreateDataSet();
    const double third = 1.0 / 3;
    const TDateTime due = EncodeDate(2026, 3, 4);
    const QString wide = QStringLiteral(u"Žluťoučký 東京");
    items.AppendRecord({Variant(1), Variant(third), Variant::FromDateTime(due), Variant::FromWide(wide)});
    items.AppendRecord({Variant(2), Variant(1.5), Variant::FromDateTime(due + 1), Variant::Null()});
    items.First();
    DBOwner owner(&items, {"ID", "PRICE", "DUE", "NAME"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    ASSERT_TRUE(c.InGridMode());
    const struct {
        int row;
        double price;
        TDateTime due;
        TVarType nameKind;
        QString name;
    } rows[] = {{0, third, due, varOleStr, wide}, {1, 1.5, due + 1, varNull, QString()}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const int record = c.ReadRowInfo(r.row).RecordIndex;
        const Variant price = c.ReadItemValue(record, 1);
        EXPECT_TRUE(VarIsFloat(price)) << VarToStr(price).toStdString();
        EXPECT_EQ(price.ToDouble(), r.price);
        const Variant date = c.ReadItemValue(record, 2);
        EXPECT_EQ(date.VarType(), varDate) << VarToStr(date).toStdString();
        EXPECT_EQ(date.ToDouble(), r.due);
        const Variant name = c.ReadItemValue(record, 3);
        EXPECT_EQ(name.VarType(), r.nameKind) << VarTypeAsText(name.VarType()).toStdString();
        EXPECT_EQ(VarToStr(name), r.name);
    }
}

// A grid whose dataset the program has closed goes nowhere when asked for its last row, and shows
// the records again, from the first, once the dataset is open again.
TEST(DBGridModeWindow, TheLastRowOfAClosedDataSetIsNoMove)
{
    const auto backend = dbtest::MakeBackend(Kind::Memory);
    auto items = backend->Items(12);
    DBOwner owner(items.get(), {"ID", "NAME"}, QString(), true);
    TcxDBDataController& c = *owner.controller;
    c.DataModeSettings().SetGridModeBufferCount(5);
    items->Close();
    EXPECT_NO_THROW(c.GoToLastRow());
    EXPECT_EQ(c.RowCount(), 0);
    items->Open();
    EXPECT_EQ(owner.Column(0), "*1 2 3 4 5");
}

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

// An SQLite file whose table T holds the rows ID 1..n named "Name <ID>", open in a table dataset,
// with a grid owner showing ID and NAME in grid mode through a window of kWindow records.
class SqliteGridTable {
protected:
    static constexpr int kWindow = 50;

    void OpenTable(int rows)
    {
        ASSERT_TRUE(dir.isValid());
        db.SetDatabaseName(dir.filePath(QStringLiteral("grid.db")));
        db.Open();
        db.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))"));
        db.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO T SELECT i, 'Name ' || i FROM n").arg(rows));
        table.SetDatabase(&db);
        table.SetTableName(QStringLiteral("T"));
        table.Open();
    }
    void LinkGrid(const QString& keyNames = QString())
    {
        owner = std::make_unique<DBOwner>(&table, QStringList{"ID", "NAME"}, keyNames, true);
        owner->controller->DataModeSettings().SetGridModeBufferCount(kWindow);
        ASSERT_TRUE(owner->controller->InGridMode());
    }
    int FocusedId() const { return std::stoi(owner->Focused(0)); }
    // What a second connection reads from the file: the names that are not "Name <ID>".
    std::map<int, QString> RenamedInFile() const
    {
        TDatabase other;
        other.SetDatabaseName(db.DatabaseName());
        other.Open();
        QSqlQuery q(other.Connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID, NAME FROM T WHERE NAME IS NOT 'Name ' || ID")));
        std::map<int, QString> out;
        while (q.next()) out[q.value(0).toInt()] = q.value(1).toString();
        return out;
    }

    QTemporaryDir dir;
    TDatabase db;
    TTable table;
    std::unique_ptr<DBOwner> owner;
};

// Grid mode over a large SQLite table keeps only its window (and a bounded read-ahead) in the
// dataset's row store, however far it walks; bookmarks, edits and Refresh work on rows read again.
class DBGridModeHeldRows : public ::testing::Test, protected SqliteGridTable {
protected:
    static constexpr int kRows = 20000;
    // Rows the store may hold: a window plus read-ahead, far below the table.
    static constexpr int64_t kBound = 2000;

    void SetUp() override
    {
        OpenTable(kRows);
        LinkGrid();
    }
};

TEST_F(DBGridModeHeldRows, WalksBothWaysAndJumpsHoldingOnlyTheWindow)
{
    TcxDBDataController& c = *owner->controller;
    int64_t most = 0;
    const auto held = [&] {
        most = std::max(most, table.HeldRowCount());
        return table.HeldRowCount();
    };
    // First to Last page by page.
    while (!table.Eof()) {
        c.ScrollGridModeWindow(kWindow);
        ASSERT_LE(held(), kBound);
    }
    EXPECT_EQ(FocusedId(), kRows);
    // Last to First page by page.
    while (!table.BOF()) {
        c.ScrollGridModeWindow(-kWindow);
        ASSERT_LE(held(), kBound);
    }
    EXPECT_EQ(FocusedId(), 1);
    c.GoToLastRow();
    EXPECT_EQ(FocusedId(), kRows);
    EXPECT_LE(held(), kBound);
    c.GoToFirstRow();
    EXPECT_EQ(FocusedId(), 1);
    // Jumps by key, each landing on its record with its window.
    for (int id : {15000, 3, 19999, 7777, 10001, 250}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
        EXPECT_EQ(FocusedId(), id);
        EXPECT_EQ(table.FieldByName("NAME").AsString(), QStringLiteral("Name %1").arg(id));
        EXPECT_EQ(c.StoredRecordCount(), kWindow);
        EXPECT_LE(held(), kBound);
    }
    EXPECT_EQ(table.RecordCount(), kRows);
    EXPECT_LE(held(), kBound);
    EXPECT_GT(most, 0);

    // Out of grid mode the controller loads every record through the same dataset.
    c.DataModeSettings().SetGridMode(false);
    ASSERT_FALSE(c.InGridMode());
    ASSERT_EQ(c.RowCount(), kRows);
    EXPECT_EQ(VarToStr(c.ReadItemValue(c.ReadRowInfo(0).RecordIndex, 1)), QStringLiteral("Name 1"));
    EXPECT_EQ(VarToStr(c.ReadItemValue(c.ReadRowInfo(kRows - 1).RecordIndex, 1)), QStringLiteral("Name %1").arg(kRows));
    EXPECT_EQ(VarToStr(c.ReadItemValue(c.ReadRowInfo(kRows / 2).RecordIndex, 0)).toInt(), kRows / 2 + 1);
}

TEST_F(DBGridModeHeldRows, BookmarksOfRowsNoLongerHeldGoBackToTheirRecords)
{
    TcxDBDataController& c = *owner->controller;
    table.MoveBy(9);
    const TBookmark tenth = table.Bookmark();
    c.GoToLastRow();
    table.MoveBy(-2);
    const TBookmark nearEnd = table.Bookmark();
    ASSERT_LE(table.HeldRowCount(), kBound);

    c.GoToFirstRow();
    EXPECT_TRUE(table.BookmarkValid(nearEnd));
    table.GotoBookmark(nearEnd);
    EXPECT_EQ(FocusedId(), kRows - 2);
    EXPECT_TRUE(table.BookmarkValid(tenth));
    table.GotoBookmark(tenth);
    EXPECT_EQ(FocusedId(), 10);
    EXPECT_EQ(owner->Focused(1), "Name 10");
    EXPECT_LT(table.CompareBookmarks(tenth, nearEnd), 0);
    EXPECT_GT(table.CompareBookmarks(nearEnd, tenth), 0);
    EXPECT_LE(table.HeldRowCount(), kBound);

    // A bookmark of a row deleted behind the dataset's back is no longer valid.
    TDatabase other;
    other.SetDatabaseName(db.DatabaseName());
    other.Open();
    other.ExecSQL(QStringLiteral("DELETE FROM T WHERE ID = %1").arg(kRows - 2));
    table.Refresh();
    EXPECT_FALSE(table.BookmarkValid(nearEnd));
    EXPECT_THROW(table.GotoBookmark(nearEnd), EDatabaseError);
    EXPECT_EQ(FocusedId(), 10);
}

TEST_F(DBGridModeHeldRows, RefreshShowsWhatASecondConnectionWrote)
{
    TcxDBDataController& c = *owner->controller;
    c.GoToLastRow();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(12345)));
    ASSERT_LE(table.HeldRowCount(), kBound);

    TDatabase other;
    other.SetDatabaseName(db.DatabaseName());
    other.Open();
    other.ExecSQL(QStringLiteral("UPDATE T SET NAME = 'Changed' WHERE ID IN (12345, 5, 19990)"));
    other.ExecSQL(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (%1, 'Added')").arg(kRows + 1));
    other.ExecSQL(QStringLiteral("DELETE FROM T WHERE ID = 12000"));
    table.Refresh();
    EXPECT_EQ(FocusedId(), 12345);
    EXPECT_EQ(owner->Focused(1), "Changed");
    EXPECT_EQ(table.RecordCount(), kRows);
    c.GoToFirstRow();
    table.MoveBy(4);
    EXPECT_EQ(owner->Focused(1), "Changed");
    c.GoToLastRow();
    EXPECT_EQ(FocusedId(), kRows + 1);
    EXPECT_EQ(owner->Focused(1), "Added");
    table.MoveBy(-11);
    EXPECT_EQ(owner->Focused(1), "Changed");
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(12001)));
    table.Prior();
    EXPECT_EQ(FocusedId(), 11999);  // the deleted row is gone from the walk
    EXPECT_LE(table.HeldRowCount(), kBound);
}

TEST_F(DBGridModeHeldRows, EditsAndDeletesTheCurrentRowAfterAWalk)
{
    TcxDBDataController& c = *owner->controller;
    c.GoToLastRow();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(777)));
    table.Edit();
    table.FieldByName("NAME").SetAsString(QStringLiteral("Edited"));
    table.Post();
    EXPECT_EQ(FocusedId(), 777);
    EXPECT_EQ(owner->Focused(1), "Edited");
    table.Next();
    table.Delete();
    EXPECT_EQ(FocusedId(), 779);
    EXPECT_EQ(table.RecordCount(), kRows - 1);
    table.Prior();
    EXPECT_EQ(FocusedId(), 777);
    EXPECT_EQ(owner->Focused(1), "Edited");
    // Walked away and back, the rows are read again as the file has them.
    c.GoToLastRow();
    EXPECT_EQ(FocusedId(), kRows);
    c.GoToFirstRow();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(777)));
    EXPECT_EQ(owner->Focused(1), "Edited");
    table.Next();
    EXPECT_EQ(FocusedId(), 779);
    TDatabase other;
    other.SetDatabaseName(db.DatabaseName());
    other.Open();
    QSqlQuery q(other.Connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT (SELECT NAME FROM T WHERE ID = 777), (SELECT COUNT(*) FROM T WHERE ID = 778)")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Edited"));
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_LE(table.HeldRowCount(), kBound);
}

// A grid in grid mode whose program turns grid mode off (to filter or sort every row) keeps the
// record it showed focused with the dataset's cursor on it; moving the focus, the first and last
// rows and an edit then reach the record the grid shows. With and without record keys.
class DBGridModeSwitch : public ::testing::TestWithParam<const char*>, protected SqliteGridTable {
protected:
    static constexpr int kRows = 3000;

    void SetUp() override
    {
        OpenTable(kRows);
        LinkGrid(KeyNames());
    }
    QString KeyNames() const { return QString::fromLatin1(GetParam()); }
    TcxDBDataController& Controller() { return *owner->controller; }
    // The focused row, the dataset's current record and the focused name all stand for the ID.
    ::testing::AssertionResult Focuses(int id, const std::string& name = std::string())
    {
        const std::string focused = owner->Focused(0) + " " + owner->Focused(1);
        const int current = table.FieldByName("ID").AsInteger();
        if (focused == std::to_string(id) + " " + (name.empty() ? "Name " + std::to_string(id) : name) && current == id)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "focused " << focused << ", dataset on ID " << current;
    }
    void PageToTheEnd()
    {
        while (!table.Eof()) Controller().ScrollGridModeWindow(kWindow);
    }
    void GridModeOff()
    {
        Controller().DataModeSettings().SetGridMode(false);
        ASSERT_FALSE(Controller().InGridMode());
        ASSERT_EQ(Controller().RowCount(), kRows);
    }
};

TEST_P(DBGridModeSwitch, LeavingGridModeKeepsTheFocusedRecordAndMovesFromIt)
{
    struct Walk {
        const char* name;
        std::function<void()> go;
    };
    const Walk walks[] = {
        {"paged to the end and back", [&] {
             PageToTheEnd();
             while (!table.BOF()) Controller().ScrollGridModeWindow(-kWindow);
         }},
        {"last, then first", [&] {
             Controller().GoToLastRow();
             Controller().GoToFirstRow();
         }},
        {"last", [&] { Controller().GoToLastRow(); }},
        {"paged to the end, rows back", [&] {
             PageToTheEnd();
             for (int i = 0; i < 3; ++i) Controller().GoToPriorRow();
         }},
        {"paged into the middle, rows on", [&] {
             for (int i = 0; i < 20; ++i) Controller().ScrollGridModeWindow(kWindow);
             for (int i = 0; i < 5; ++i) Controller().GoToNextRow();
         }},
        {"rows on, one back", [&] {
             for (int i = 0; i < 5; ++i) Controller().GoToNextRow();
             Controller().GoToPriorRow();
             EXPECT_EQ(FocusedId(), 5);
         }},
        {"located by key", [&] { ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2222))); }},
        {"not moved", [] {}},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        owner.reset();
        table.First();
        LinkGrid(KeyNames());
        walk.go();
        const int before = FocusedId();
        ASSERT_EQ(table.FieldByName("ID").AsInteger(), before);
        GridModeOff();
        EXPECT_TRUE(Focuses(before));
        EXPECT_EQ(Controller().ReadRowInfo(Controller().FocusedRowIndex()).RecordIndex, before - 1);

        Controller().GoToFirstRow();
        EXPECT_TRUE(Focuses(1));
        Controller().GoToNextRow();
        EXPECT_TRUE(Focuses(2));
        Controller().GoToLastRow();
        EXPECT_TRUE(Focuses(kRows));
        Controller().GoToPriorRow();
        EXPECT_TRUE(Focuses(kRows - 1));
        Controller().ChangeFocusedRow(before - 1);
        EXPECT_TRUE(Focuses(before));
        Controller().MoveFocusBy(-1);
        EXPECT_TRUE(Focuses(std::max(before - 1, 1)));
    }
}

// Typing after the switch edits the record the grid shows (the one focused at the switch, one
// clicked on, the last), as a second connection reads the file.
TEST_P(DBGridModeSwitch, EditsAfterLeavingGridModeLandOnTheRowsShown)
{
    TcxDBDataController& c = Controller();
    c.GoToLastRow();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1234)));
    GridModeOff();
    std::map<int, QString> typed;
    const auto type = [&](const QString& text) {
        const int shown = FocusedId();
        c.WriteItemEditValue(1, Variant(text));
        c.PostEditing();
        typed[shown] = text;
        EXPECT_TRUE(Focuses(shown, text.toStdString()));
    };
    EXPECT_TRUE(Focuses(1234));
    type(QStringLiteral("Edited at the switch"));
    c.ChangeFocusedRow(776);
    EXPECT_TRUE(Focuses(777));
    type(QStringLiteral("Clicked"));
    c.GoToLastRow();
    EXPECT_TRUE(Focuses(kRows));
    type(QStringLiteral("Last"));

    EXPECT_EQ(typed, (std::map<int, QString>{{777, "Clicked"}, {1234, "Edited at the switch"}, {kRows, "Last"}}));
    EXPECT_EQ(RenamedInFile(), typed);
    for (const auto& [id, name] : typed) EXPECT_EQ(VarToStr(c.ReadItemValue(c.ReadRowInfo(id - 1).RecordIndex, 1)), name);
}

// Back into grid mode the grid holds its window again around the record focused before, and
// leaving it once more still keeps that record.
TEST_P(DBGridModeSwitch, EnteringGridModeKeepsTheFocusedRecordInItsWindow)
{
    TcxDBDataController& c = Controller();
    GridModeOff();
    c.ChangeFocusedRow(1499);
    EXPECT_TRUE(Focuses(1500));

    c.DataModeSettings().SetGridMode(true);
    ASSERT_TRUE(c.InGridMode());
    EXPECT_EQ(c.StoredRecordCount(), kWindow);
    EXPECT_TRUE(Focuses(1500));
    c.WriteItemEditValue(1, Variant(QStringLiteral("In grid mode")));
    c.PostEditing();
    EXPECT_TRUE(Focuses(1500, "In grid mode"));
    EXPECT_EQ(RenamedInFile(), (std::map<int, QString>{{1500, "In grid mode"}}));

    c.GoToLastRow();
    EXPECT_TRUE(Focuses(kRows));
    c.GoToFirstRow();
    EXPECT_TRUE(Focuses(1));
    c.ScrollGridModeWindow(kWindow);
    EXPECT_EQ(FocusedId(), table.FieldByName("ID").AsInteger());
    EXPECT_EQ(c.StoredRecordCount(), kWindow);
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1500)));
    EXPECT_TRUE(Focuses(1500, "In grid mode"));

    GridModeOff();
    EXPECT_TRUE(Focuses(1500, "In grid mode"));
    c.GoToFirstRow();
    EXPECT_TRUE(Focuses(1));
    c.GoToLastRow();
    EXPECT_TRUE(Focuses(kRows));
}

// Groups need every record: grouping a grid in grid mode loads the whole table, keeps the record
// the grid showed focused and lets the focus move over every row; without groups the grid holds
// its window again around the focused record.
TEST_P(DBGridModeSwitch, GroupingLoadsEveryRecordAndUngroupingReturnsToTheWindow)
{
    TcxDBDataController& c = Controller();
    const auto groupByName = [&](bool grouped) {
        c.BeginUpdate();
        if (grouped) c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(1), soAscending);
        else c.Info().GroupingFieldList().RemoveField(c.Fields().FieldAt(1));
        c.EndUpdate();
    };
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1234)));
    groupByName(true);
    EXPECT_FALSE(c.InGridMode());
    EXPECT_EQ(c.StoredRecordCount(), kRows);
    EXPECT_EQ(c.Info().DataGroups().Count(), kRows);
    EXPECT_TRUE(Focuses(1234));
    c.FocusRecord(2999);
    EXPECT_TRUE(Focuses(kRows));

    groupByName(false);
    ASSERT_TRUE(c.InGridMode());
    EXPECT_EQ(c.StoredRecordCount(), kWindow);
    EXPECT_TRUE(Focuses(kRows));
    c.GoToFirstRow();
    EXPECT_TRUE(Focuses(1));
}

INSTANTIATE_TEST_SUITE_P(Keys, DBGridModeSwitch, ::testing::Values("", "ID"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return *info.param ? std::string("ByKey") : std::string("ByPosition"); });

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
