// Row engine scenarios: sorting, grouping, expansion, focus and selection across update passes.
#include "DataControllerTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace cxtest;

namespace {

RecordingOwner People()
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance(), TcxFloatValueType::Instance(),
                      TcxDateTimeValueType::Instance()});
    // Columns are int, string, float and date; N marks a Null. Values repeat within each column,
    // so every sort needs ties and Nulls handled.
    o.Load({
        {3, "b", 1.5, Variant::FromDateTime(45000)},   // 0
        {1, "a", N, Variant::FromDateTime(45001)},     // 1
        {2, "b", 0.5, N},                              // 2
        {N, "a", 2.5, Variant::FromDateTime(44999)},   // 3
        {1, N, 1.5, Variant::FromDateTime(45001)},     // 4
        {2, "a", 0.5, Variant::FromDateTime(45000)},   // 5
    });
    return o;
}

// ---- sorting on several keys ----------------------------------------------------------------------

struct SortCase {
    const char* name;
    std::vector<std::pair<int, TcxDataSortOrder>> keys;
    const char* rows;
};

class SortScenario : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortScenario, OrdersRowsByEveryKeyThenByRecordIndex)
{
    RecordingOwner o = People();
    // Keys are applied in table order, so the first pair is the primary key.
    for (const auto& [item, order] : GetParam().keys) o.controller->ChangeItemSortOrder(item, order);
    EXPECT_EQ(o.Rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SortScenario,
    ::testing::Values(
        SortCase{"IntegerNullsFirst", {{0, soAscending}}, "3 1 4 2 5 0"},
        SortCase{"IntegerDescendingKeepsRecordOrderOfEquals", {{0, soDescending}}, "0 2 5 1 4 3"},
        SortCase{"StringThenFloat", {{1, soAscending}, {2, soAscending}}, "4 1 5 3 2 0"},
        SortCase{"StringDescendingThenDateDescending", {{1, soDescending}, {3, soDescending}}, "0 2 1 5 3 4"},
        SortCase{"DateThenInteger", {{3, soAscending}, {0, soDescending}}, "2 3 0 5 1 4"},
        SortCase{"FloatNullFirstThenString", {{2, soAscending}, {1, soAscending}}, "1 5 2 4 0 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowEngine, RemovingASortKeyRestoresRecordOrder)
{
    RecordingOwner o = People();
    o.controller->ChangeItemSortOrder(0, soAscending);
    // soNone drops the only key, so the rows fall back to plain record order.
    o.controller->ChangeItemSortOrder(0, soNone);
    EXPECT_EQ(o.Rows(), "0 1 2 3 4 5");
}

TEST(RowEngine, SortingNotifiesLayoutFocusAndTheSortingEvent)
{
    RecordingOwner o = People();
    o.controller->ChangeFocusedRow(0);
    // The log is cleared so only the entries caused by the sort are compared.
    o.log.clear();
    o.controller->ChangeItemSortOrder(0, soAscending);
    // The focused record 0 moved from row 0 to row 5.
    EXPECT_EQ(o.Log(), "Layout | FocusedRow 0>5 | FocusedRecord 0>0 | SortingChanged");
    EXPECT_EQ(o.Rows(), "3 1 4 2 5 *0");
}

TEST(RowEngine, SortsManyEqualAndPresortedRecordsWithoutDeepRecursion)
{
    RecordingOwner o({TcxIntegerValueType::Instance()});
    TestController& c = *o.controller;
    const int n = 200000;
    c.BeginUpdate();
    c.ChangeRecordCount(n);
    // i / 1000 makes 200 runs of 1000 equal values that are already in ascending order: many ties
    // plus presorted input.
    for (int i = 0; i < n; ++i) c.WriteItemValue(i, 0, i / 1000);
    c.EndUpdate();
    c.ChangeItemSortOrder(0, soDescending);
    ASSERT_EQ(c.RowCount(), n);
    // Descending puts the highest run first, value 199 from records 199000..199999, which keep
    // ascending record order inside the run; the last row is record 999.
    EXPECT_EQ(c.ReadRowInfo(0).RecordIndex, 199000);
    EXPECT_EQ(c.ReadRowInfo(999).RecordIndex, 199999);
    EXPECT_EQ(c.ReadRowInfo(n - 1).RecordIndex, 999);
}

// ---- editing keeps the row in place ---------------------------------------------------------------

TEST(RowEngine, AnEditedSortValueMovesTheRowOnlyWhenPosted)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    c.ChangeItemSortOrder(0, soAscending);  // 3 1 4 2 5 0
    c.ChangeFocusedRow(1);                  // record 1
    // The edit value 9 would place record 1 last, but the row stays where it is until PostEditing.
    c.WriteItemEditValue(0, Variant(9));
    EXPECT_EQ(o.Rows(), "3 *1 4 2 5 0");
    c.PostEditing();
    EXPECT_EQ(o.Rows(), "3 4 2 5 0 *1");
}

TEST(RowEngine, AnInsertedRowStaysBeforeTheFocusedRowUntilPosted)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    c.ChangeItemSortOrder(0, soAscending);  // 3 1 4 2 5 0
    c.ChangeFocusedRow(3);                  // record 2
    // The new record takes index 2, the old records 2..5 become 3..6, and the new row is placed
    // just before the focused old record, now 3.
    c.StartInsert();                        // a new record 2; the old ones from 2 move up
    EXPECT_EQ(o.Rows(), "4 1 5 *2 3 6 0");
    c.WriteItemEditValue(0, Variant(0));
    EXPECT_EQ(o.Rows(), "4 1 5 *2 3 6 0");
    c.PostEditing();
    // After posting, the new record's 0 puts it after the Null record 4 and ahead of the 1s.
    EXPECT_EQ(o.Rows(), "4 *2 1 5 3 6 0");
}

// ---- grouping ---------------------------------------------------------------------------------------

TEST(RowEngine, TwoLevelGroupingExpandsAndCollapses)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    o.Group(1);
    o.Group(0);
    // Groups on text and then on int, all collapsed: the Null group, then "a" and "b" at level 0.
    EXPECT_EQ(o.Rows(), "[0:-] [0:a-] [0:b-]");
    // Expanding row 1 ("a") shows its inner groups by int: Null (record 3), 1 (record 1) and 2
    // (record 5).
    c.ChangeExpanding(1, true, false);
    EXPECT_EQ(o.Rows(), "[0:-] [0:a+] [1:-] [1:1-] [1:2-] [0:b-]");
    c.ChangeExpanding(4, true, false);
    EXPECT_EQ(o.Rows(), "[0:-] [0:a+] [1:-] [1:1-] [1:2+] 5 [0:b-]");
    // Collapsing the outer group hides its sub-groups; the next group takes the next row.
    c.ChangeExpanding(1, false, false);
    EXPECT_EQ(o.Rows(), "[0:-] [0:a-] [0:b-]");
    // Group indexes appear to count every group in tree order whether shown or not: the Null group
    // and its one inner group come first, so "a" on row 1 is group 2.
    EXPECT_EQ(c.Groups().GroupOfRow(1), 2);
    c.ChangeExpanding(1, true, false);
    // Re-expanding "a" brings back its inner group [1:2] still expanded, so collapsing kept the
    // inner state.
    EXPECT_EQ(o.Rows(), "[0:-] [0:a+] [1:-] [1:1-] [1:2+] 5 [0:b-]");
    c.FullExpand();
    EXPECT_EQ(o.Rows(), "[0:+] [1:1+] 4 [0:a+] [1:+] 3 [1:1+] 1 [1:2+] 5 [0:b+] [1:2+] 2 [1:3+] 0");
}

TEST(RowEngine, ARowLookupOnACollapsedInnerGroupReturnsThatGroup)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    o.Group(1);
    o.Group(0);
    // Row 3 is the inner group [1:1], which holds only record 1.
    c.ChangeExpanding(1, true, false);  // [0:a+] with inner groups at rows 2, 3, 4
    const int group = c.Groups().GroupOfRow(3);
    ASSERT_GE(group, 0);
    EXPECT_EQ(c.Groups().LevelOf(group), 1);
    EXPECT_EQ(c.Groups().ChildCount(group), 1);
    EXPECT_EQ(c.Groups().ChildRecordIndex(group, 0), 1);
}

TEST(RowEngine, FocusStaysOnItsRecordWhenAnotherGroupCollapses)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    o.Group(1);
    // Record 0 sits on row 7 after the "b" group row.
    c.FullExpand();  // [0:-] 4 [0:a+] 1 3 5 [0:b+] 0 2
    c.FocusRecord(0);
    EXPECT_EQ(c.FocusedRowIndex(), 7);
    // Collapsing "a" at row 2 removes three rows above the focus, so record 0 moves to row 4 but
    // stays focused.
    c.ChangeExpanding(2, false, false);
    EXPECT_EQ(o.Rows(), "[0:+] 4 [0:a-] [0:b+] *0 2");
    EXPECT_EQ(c.FocusedRecordIndex(), 0);
    c.ChangeExpanding(2, true, false);
    EXPECT_EQ(c.FocusedRowIndex(), 7);
}

TEST(RowEngine, CollapsingTheGroupOfTheFocusMovesTheFocusToTheGroupRow)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    o.Group(1);
    c.FullExpand();
    // Record 5 is on row 5 inside "a"; collapsing that group leaves its group row as the focused
    // one.
    c.FocusRecord(5);  // row 5 in [0:a+]
    c.ChangeExpanding(2, false, false);
    EXPECT_EQ(o.Rows(), "[0:+] 4 *[0:a-] [0:b+] 0 2");
}

TEST(RowEngine, KeepExpansionFindsGroupsAgainByTheirValues)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    // The test depends on dcoSaveExpanding being on by default in this owner.
    ASSERT_TRUE(c.OptionFlags() & TcxCustomDataController::dcoSaveExpanding);
    o.Group(1);
    c.ChangeExpanding(2, true, false);  // [0:b+]
    EXPECT_EQ(o.Rows(), "[0:-] [0:a-] [0:b+] 0 2");
    // New records and a resort rebuild the groups; "b" stays expanded.
    o.Load({{0, "b", 9.0, N}, {0, "c", 9.0, N}});
    c.ChangeItemSortOrder(0, soAscending);
    EXPECT_EQ(o.Rows(), "[0:-] [0:a-] [0:b+] 6 2 0 [0:c-]");
}

TEST(RowEngine, KeepExpansionFindsACaseInsensitiveGroupByItsOtherSpelling)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    o.Load({{1, "a"}, {2, "A"}, {3, "b"}});
    TestController& c = *o.controller;
    // With the option on, "a" and "A" form one group shown by the first record's text.
    c.ChangeOptionFlags(c.OptionFlags() | TcxCustomDataController::dcoCaseInsensitive);
    o.Group(1);
    c.ChangeExpanding(0, true, false);
    ASSERT_EQ(o.Rows(), "[0:a+] 0 1 [0:b-]");
    // Once record 0 ("a") is gone, the group's only record reads "A", and the expansion still
    // follows the group.
    c.RemoveRecord(0);  // the group is known by "A" from now on
    EXPECT_EQ(o.Rows(), "[0:A+] 0 [0:b-]");
}

// A record removed from or inserted into the store of a grouped view with an expanded group:
// the rows follow the shifted records and the expansion stays with its group's value.
struct StoreChangeCase {
    const char* name;
    void (*change)(TestController&);
    const char* rows;
};

class GroupedStoreChange : public ::testing::TestWithParam<StoreChangeCase> {};

TEST_P(GroupedStoreChange, KeepsTheExpansionOfTheGroupByItsValue)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    o.Group(1);
    // The expanded "b" group holds records 0 and 2 before the change.
    c.ChangeExpanding(2, true, false);  // [0:b+] 0 2
    ASSERT_EQ(o.Rows(), "[0:-] [0:a-] [0:b+] 0 2");
    GetParam().change(c);
    EXPECT_EQ(o.Rows(), GetParam().rows);
    // Later passes read the new record list, not the one from before the change.
    c.ChangeItemSortOrder(0, soDescending);
    c.ChangeItemSortOrder(0, soNone);
    EXPECT_EQ(o.Rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    RowEngine, GroupedStoreChange,
    ::testing::Values(
        StoreChangeCase{"RemoveFirstOfGroup", [](TestController& c) { c.RemoveRecord(0); }, "[0:-] [0:a-] [0:b+] 1"},
        StoreChangeCase{"RemoveLastRecord", [](TestController& c) { c.RemoveRecord(5); }, "[0:-] [0:a-] [0:b+] 0 2"},
        StoreChangeCase{"RemoveBeforeGroup", [](TestController& c) { c.RemoveRecord(1); }, "[0:-] [0:a-] [0:b+] 0 1"},
        StoreChangeCase{"DeleteFocusedRow",
                        [](TestController& c) {
                            c.FocusRecord(0);
                            c.DeleteFocusedRow();
                        },
                        "[0:-] [0:a-] [0:b+] *1"},
        StoreChangeCase{"InsertAtFirst", [](TestController& c) { c.InsertNewRecord(0); }, "[0:-] [0:a-] [0:b+] 1 3"}),
    [](const ::testing::TestParamInfo<StoreChangeCase>& info) { return std::string(info.param.name); });

TEST(RowEngine, GroupingNotifiesTheOwnerBeforeTheGroupsAreBuilt)
{
    RecordingOwner o = People();
    o.Group(1);
    // GroupingChanging is logged before the data entries and GroupingChanged after them.
    EXPECT_EQ(o.Log(), "GroupingChanging | Data 4 -1 -1 | DataChanged | GroupingChanged");
}

// ---- filtering ------------------------------------------------------------------------------------------

TEST(RowEngine, TheFilterEventNeverRemovesTheEditingRecord)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(2);
    c.StartEdit();
    c.SetOnFilterRecord([](TcxCustomDataController* dc, int r, bool& accept) {
        // Keeps records whose item 1 reads "a": 1, 3 and 5.
        accept = platform::VarToStr(dc->ReadItemValue(r, 1)) == "a";
    });
    // A filter change cancels the edit and refocuses the same row index.
    EXPECT_EQ(o.Rows(), "1 3 *5");
    c.ChangeFocusedRow(1);
    c.WriteItemEditValue(1, Variant("z"));
    // Record 3 is being edited to "z", so the rebuild still keeps it.
    c.RebuildRows();
    EXPECT_EQ(o.Rows(), "1 *3 5");
    c.PostEditing();
    // Posting lets the filter drop record 3, and the focus lands on row 0.
    EXPECT_EQ(o.Rows(), "*1 5");
}

TEST(RowEngine, SelectionAndFocusSurviveResortAndRefilter)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    c.ChangeMultiSelect(true);
    c.ChangeFocusedRow(5);
    c.ChangeRowSelection(1, true);
    c.ChangeRowSelection(5, true);
    EXPECT_EQ(o.Rows(), "0 #1 2 3 4 *#5");
    c.ChangeItemSortOrder(0, soAscending);
    EXPECT_EQ(o.Rows(), "3 #1 4 2 *#5 0");
    // Filtering out record 1 also drops its selection: it comes back unselected once the filter is
    // removed.
    c.SetOnFilterRecord([](TcxCustomDataController* dc, int r, bool& accept) { accept = r != 1; });
    EXPECT_EQ(o.Rows(), "3 4 2 *#5 0");
    c.SetOnFilterRecord(nullptr);
    EXPECT_EQ(o.Rows(), "3 1 4 2 *#5 0");
}

// The records the selection holds, as IsRecordSelected answers for each stored record.
std::vector<int> RecordsSelected(TestController& c)
{
    std::vector<int> out;
    for (int r = 0; r < c.StoredRecordCount(); ++r)
        if (c.Info().IsRecordSelected(r)) out.push_back(r);
    return out;
}

TEST(RowEngine, SelectedRecordsAreKnownAfterEveryChangeOfTheSelectionOrTheRows)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    c.ChangeMultiSelect(true);
    // With no sort yet, rows 5, 1 and 2 are the records of the same indexes.
    for (int row : {5, 1, 2}) c.ChangeRowSelection(row, true);
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{1, 2, 5}));
    c.ChangeItemSortOrder(0, soAscending);
    EXPECT_EQ(o.Rows(), "3 #1 4 #2 #5 0");
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{1, 2, 5}));
    // Row 3 holds record 2 in the sorted order.
    c.ChangeRowSelection(3, false);
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{1, 5}));
    c.SetOnFilterRecord([](TcxCustomDataController*, int r, bool& accept) { accept = r != 1; });
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{5}));
    c.SetOnFilterRecord(nullptr);
    // Deleting record 0 shifts the rest down, so the selected record 5 becomes 4.
    c.DeleteRecordList({0});  // the later records move up by one
    EXPECT_EQ(o.Rows(), "*2 0 3 1 #4");
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{4}));
    c.ClearSelection();
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{}));
}

TEST(RowEngine, ASelectedGroupRowSelectsNoRecordOfTheSameIndexAndSurvivesAResort)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    c.ChangeMultiSelect(true);
    o.Group(1);
    // Row 0 is the Null group, whose own index is also 0, yet no record counts as selected.
    c.ChangeRowSelection(0, true);  // the group of index 0
    EXPECT_EQ(o.Rows(), "#[0:-] [0:a-] [0:b-]");
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{}));
    c.ChangeItemSortOrder(1, soDescending);
    // The descending sort on text moves the Null group last, and its selection moves with it.
    EXPECT_EQ(o.Rows(), "[0:b-] [0:a-] #[0:-]");
    EXPECT_EQ(RecordsSelected(c), (std::vector<int>{}));
}

TEST(RowEngine, RowIndexesOutOfRangeRaise)
{
    RecordingOwner o = People();
    // There are six rows, 0..5, so 6 and -1 are both outside the range.
    EXPECT_THROW(o.controller->ReadRowInfo(6), EcxInvalidDataControllerOperation);
    EXPECT_THROW(o.controller->ReadRowInfo(-1), EcxInvalidDataControllerOperation);
    o.controller->ChangeMultiSelect(true);
    EXPECT_THROW(o.controller->ChangeRowSelection(6, true), EcxInvalidDataControllerOperation);
}

}  // namespace

namespace {

// ---- filtering with criteria -------------------------------------------------------------------------

TEST(FilterBinding, TwoConditionsFilterTheRowsWhileActive)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    TcxDataFilterCriteria& filter = c.Filter();
    filter.NewCondition(nullptr, o.columns[1].get(), foEqual, Variant("a"));
    filter.NewCondition(nullptr, o.columns[2].get(), foGreater, Variant(1.0));
    // The conditions have no effect until SetActive(true).
    EXPECT_EQ(o.Rows(), "0 1 2 3 4 5");  // not active yet
    o.log.clear();
    filter.SetActive(true);
    // With nothing focused, a filter change focuses the first row.
    EXPECT_EQ(o.Rows(), "*3");
    EXPECT_EQ(o.Log(), "Data 4 -1 -1 | DataChanged | FocusedRow -1>0 | FocusedRecord -1>3");
    o.log.clear();
    filter.SetActive(true);
    // Activating a filter that is already active logs nothing.
    EXPECT_EQ(o.Log(), "");
    filter.Root()->ChangeBoolOperator(fboOr);
    // Under Or, only record 2 ("b", 0.5) fails both conditions.
    EXPECT_EQ(o.Rows(), "0 1 *3 4 5");
    c.ChangeItemSortOrder(2, soDescending);
    // Descending float: 2.5, then the 1.5 ties in record order (0, 4), then 0.5, with the Null
    // last.
    EXPECT_EQ(o.Rows(), "*3 0 4 5 1");
    filter.SetActive(false);
    // Record 2 returns between 4 and 5: both have 0.5, and ties go by record index.
    EXPECT_EQ(o.Rows(), "*3 0 4 2 5 1");
}

TEST(FilterBinding, AChangedCriteriaPostsThePendingEditFirst)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(0);
    c.WriteItemEditValue(1, Variant("a"));
    c.Filter().SetActive(true);
    // Adding the condition first posts the pending edit of record 0 to "a", so record 0 passes.
    c.Filter().NewCondition(nullptr, o.columns[1].get(), foEqual, Variant("a"));
    EXPECT_FALSE(c.Provider().IsEditing());
    EXPECT_EQ(o.Rows(), "*0 1 3 5");
}

TEST(FilterBinding, AdditionalCriteriaDoNotTouchTheRows)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    TcxDataFilterCriteria* extra = c.NewFilterCriteria();
    int changes = 0;
    extra->OnChanged = [&](TcxFilterCriteria*) { ++changes; };
    extra->SetActive(true);
    extra->NewCondition(nullptr, o.columns[0].get(), foEqual, Variant(1));
    EXPECT_EQ(o.Rows(), "0 1 2 3 4 5");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(o.Log(), "");
    // The extra criteria still answer per record: record 1 has int 1 and record 0 has 3.
    EXPECT_TRUE(extra->MatchesRecord(1));
    EXPECT_FALSE(extra->MatchesRecord(0));
}

TEST(FilterBinding, ConditionsFollowTheirFieldsAndLinkOnlyToKnownItems)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    Column stranger;
    // The column was never registered, so the condition links to no item.
    TcxFilterCriteriaItem* lost = c.Filter().NewCondition(nullptr, &stranger, foEqual, Variant(1));
    EXPECT_EQ(lost->LinkedItem(), nullptr);
    auto* bound = static_cast<TcxDataFilterCriteriaItem*>(c.Filter().NewCondition(nullptr, o.columns[0].get(), foEqual, Variant(2)));
    EXPECT_EQ(bound->Field(), c.Fields().FieldAt(0));
    EXPECT_EQ(bound->LinkedItemObject(), o.columns[0].get());
    EXPECT_EQ(c.Filter().ConditionForItem(o.columns[0].get()), bound);
    c.UnregisterItem(o.columns[0].get());
    // After UnregisterItem, the condition can no longer be found through field 0.
    EXPECT_EQ(c.Filter().ConditionForItem(c.Fields().FieldAt(0)), nullptr);
}

TEST(FilterBinding, ValueListOfAColumnOfNullsHasOnlyTheSpecialEntries)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    o.Load({{N, "x"}, {N, "y"}});
    std::unique_ptr<TcxDataFilterValueList> list = o.controller->Filter().NewValueList();
    list->Load(0);
    std::vector<std::string> texts;
    for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Item(i).DisplayText.toStdString());
    // The Null values give no entries, leaving only the four fixed ones.
    EXPECT_EQ(texts, (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"}));
}

TEST(FilterBinding, ValueListHoldsEachValueOnceInOrder)
{
    RecordingOwner o = People();
    TestController& c = *o.controller;
    int asked = -1;
    c.Filter().OnGetValueList = [&](TcxFilterCriteria*, int item, TcxDataFilterValueList*) { asked = item; };
    std::unique_ptr<TcxDataFilterValueList> list = c.Filter().NewValueList();
    list->Load(0);
    std::vector<std::string> texts;
    for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Item(i).DisplayText.toStdString());
    // The duplicate 1s and 2s appear once each, sorted, and the Null adds no entry; OnGetValueList
    // is called with the item index.
    EXPECT_EQ(texts, (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1", "2", "3"}));
    EXPECT_EQ(asked, 0);
    // Only the filtered records' values when asked.
    c.Filter().NewCondition(nullptr, o.columns[1].get(), foEqual, Variant("b"));
    c.Filter().SetActive(true);
    // With both flags set, the list holds only the filtered records' values (records 0 and 2 give
    // 3 and 2, listed as "2", "3") and no Blanks or NonBlanks entries.
    list->Load(0, true, true);
    texts.clear();
    for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Item(i).DisplayText.toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"(All)", "(Custom...)", "2", "3"}));
}

}  // namespace
