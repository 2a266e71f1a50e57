// Search and locate, and the footer and group summaries of a data controller.
#include "DataControllerTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace cxtest;

namespace {

// Five records of (number, text) searched on column 1, the text: the number 10 appears twice, at
// records 0 and 4, and the texts "abc" and "abd" share the prefix "ab".
RecordingOwner SearchNames()
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance()});
    o.Load({{10, "abc"}, {20, "Bob"}, {30, "abd"}, {40, "Al"}, {10, "x"}});
    return o;
}

// ---- incremental search ---------------------------------------------------------------------------------

TEST(Search, TypingWrapsToTheTopButLocateNextDoesNot)
{
    RecordingOwner o = SearchNames();
    TestController& c = *o.controller;
    TcxDataControllerSearch& search = c.Search();
    // Row 3 holds "Al", below both "ab" rows, so the first Locate can only reach "abc" at row 0 by
    // carrying on past the last row to the top.
    c.ChangeFocusedRow(3);
    o.log.clear();
    EXPECT_TRUE(search.Locate(1, "ab"));
    EXPECT_EQ(c.FocusedRowIndex(), 0);
    EXPECT_TRUE(search.IsSearching());
    EXPECT_EQ(search.SearchText(), "ab");
    // The focus moves before the search notice is logged: row and record changes from 3 to 0 come
    // first, then "Search".
    EXPECT_EQ(o.Log(), "FocusedRow 3>0 | FocusedRecord 3>0 | Search");
    // LocateNext(true) goes down from row 0 to the next match, "abd" at row 2.
    EXPECT_TRUE(search.LocateNext(true));
    EXPECT_EQ(c.FocusedRowIndex(), 2);
    // Rows 3 "Al" and 4 "x" do not start with "ab", so the search fails instead of wrapping, and
    // the focus stays on row 2.
    EXPECT_FALSE(search.LocateNext(true));  // no wrap
    EXPECT_EQ(c.FocusedRowIndex(), 2);
    // Going up from row 2 finds "abc" at row 0, and the search stays active.
    EXPECT_TRUE(search.LocateNext(false));
    EXPECT_EQ(c.FocusedRowIndex(), 0);
    EXPECT_TRUE(search.IsSearching());
    // Moving the focus by hand ends the search.
    o.log.clear();
    // Focus set by the controller, not by the search, ends the search; the owner hears this as a
    // further "Search" notice after the focus changes.
    c.ChangeFocusedRow(4);
    EXPECT_FALSE(search.IsSearching());
    EXPECT_EQ(o.Log(), "FocusedRow 0>4 | FocusedRecord 0>4 | Search");
}

TEST(Search, WrappingFindsTheRowJustAboveTheFocus)
{
    RecordingOwner o = SearchNames();
    TestController& c = *o.controller;
    c.ChangeFocusedRow(3);
    // The match is found by going down from row 3 through row 4 and wrapping to rows 0, 1, 2; the
    // only "abd" is at row 2, the last row reached before the start.
    EXPECT_TRUE(c.Search().Locate(1, "abd"));
    EXPECT_EQ(c.FocusedRowIndex(), 2);
}

TEST(Search, AnEmptyTextOrNoMatchNeverStartsASearch)
{
    RecordingOwner o = SearchNames();
    TcxDataControllerSearch& search = o.controller->Search();
    // The empty text and an unmatched text both return false, and neither leaves the search
    // active, so LocateNext has nothing to continue.
    EXPECT_FALSE(search.Locate(1, ""));
    EXPECT_FALSE(search.Locate(1, "zz"));
    EXPECT_FALSE(search.IsSearching());
    EXPECT_FALSE(search.LocateNext(true));
    // Column 5 does not exist among the two registered items, so Locate raises instead of
    // returning false.
    EXPECT_THROW(search.Locate(5, "a"), EcxInvalidDataControllerOperation);
}

TEST(Search, TheFoundRowIsTheOnlySelectedOne)
{
    RecordingOwner o = SearchNames();
    TestController& c = *o.controller;
    // Every row is selected before the search; in Rows() "*" marks the focused row and "#" a
    // selected one.
    c.ChangeMultiSelect(true);
    c.SelectAllRows();
    // The search ends on row 1 "Bob", which becomes focused, and the selection shrinks to that row
    // alone.
    EXPECT_TRUE(c.Search().Locate(1, "b"));
    EXPECT_EQ(o.Rows(), "0 *#1 2 3 4");
}

// ---- locates ------------------------------------------------------------------------------------------

TEST(Locate, KeyLocateFindsTheFirstRecordWithBothValues)
{
    // The third column only tells the records apart; records 2 and 4 both hold (1, "b"), and
    // record 1 holds "b" with a different number.
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance(), TcxIntegerValueType::Instance()});
    o.Load({{1, "a", 0}, {2, "b", 1}, {1, "b", 2}, {2, "b", 3}, {1, "b", 4}});
    TestController& c = *o.controller;
    // The locate object compares only the fields listed in KeyFields, here columns 0 and 1.
    TcxDataControllerKeyLocateObject locate(&c);
    locate.KeyFields = {c.Fields().FieldAt(0), c.Fields().FieldAt(1)};
    // Before any ReadLocateValues call there is nothing to compare, so no record is found.
    EXPECT_EQ(locate.LocateRecordIndex(), -1);  // nothing read yet
    TcxValueDefUnboundReader reader;
    reader.SetValue(c.Fields().FieldAt(0)->EffectiveValueDef(), Variant(1));
    reader.SetValue(c.Fields().FieldAt(1)->EffectiveValueDef(), Variant("b"));
    // ReadLocateValues copies the reader's values for the key fields into the locate object; after
    // this SearchRecord is expected to be negative, so it is not one of the stored records 0 to 4.
    locate.ReadLocateValues(reader);
    EXPECT_LT(locate.SearchRecord(), 0);
    // Records 2 and 4 both match (1, "b"); the lower index, 2, is returned.
    EXPECT_EQ(locate.LocateRecordIndex(), 2);
    reader.SetValue(c.Fields().FieldAt(1)->EffectiveValueDef(), Variant("c"));
    locate.ReadLocateValues(reader);
    EXPECT_EQ(locate.LocateRecordIndex(), -1);
    reader.ClearValues();
    // After ClearValues the reader gives Null for both keys, and no record matches.
    locate.ReadLocateValues(reader);  // Null values
    EXPECT_EQ(locate.LocateRecordIndex(), -1);
}

TEST(Locate, GroupLocateFindsAGroupByItsValues)
{
    RecordingOwner o = SearchNames();
    TestController& c = *o.controller;
    // Grouping by text first and then by number makes level 0 the text and level 1 the number.
    o.Group(1);
    o.Group(0);
    TcxDataControllerGroupLocateObject locate(&c);
    EXPECT_TRUE(locate.GroupDataSorted());
    TcxValueDefUnboundReader reader;
    reader.SetValue(c.Fields().FieldAt(1)->EffectiveValueDef(), Variant("abd"));
    reader.SetValue(c.Fields().FieldAt(0)->EffectiveValueDef(), Variant(30));
    // The reader holds a value for each grouping field; Level decides how many of them, counted
    // from level 0, must match.
    locate.ReadLocateValues(reader);
    locate.Level = 1;
    // At level 1 both "abd" and 30 must match, which only record 2 does.
    EXPECT_EQ(locate.LocateRecordIndex(), 2);
    reader.SetValue(c.Fields().FieldAt(0)->EffectiveValueDef(), Variant(31));
    locate.ReadLocateValues(reader);
    // The number 31 matches no record, so the level-1 lookup fails.
    EXPECT_EQ(locate.LocateRecordIndex(), -1);
    locate.Level = 0;
    // Level 0 looks at the text alone, so "abd" finds record 2 again even though the number is now
    // 31.
    EXPECT_EQ(locate.LocateRecordIndex(), 2);
}

// ---- summaries ------------------------------------------------------------------------------------------

struct SummaryCase {
    // name becomes the suffix of each instantiated test's name.
    const char* name;
    TcxSummaryKind kind;
    TcxSummaryOptions options;
    // The values of one integer column, one record each; N is Null.
    std::vector<Variant> values;
    // expected Null means the footer value must be Null, whatever its type.
    Variant expected;
};

class FooterSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FooterSummary, FollowsTheNullRules)
{
    const SummaryCase& s = GetParam();
    RecordingOwner o({TcxIntegerValueType::Instance()});
    std::vector<std::vector<Variant>> rows;
    // Each value becomes a record with a single column.
    for (const Variant& v : s.values) rows.push_back({v});
    o.Load(rows);
    TestController& c = *o.controller;
    c.Summary().SetOptions(s.options);
    TcxDataSummaryItem* item = c.Summary().FooterSummaryItems().AddItem();
    item->ChangeField(c.Fields().FieldAt(0));
    item->SetKind(s.kind);
    const Variant value = c.Summary().FooterValue(0);
    // Nullness is checked on its own because a Null cannot be converted for the numeric
    // comparison.
    EXPECT_EQ(value.IsNull(), s.expected.IsNull());
    if (!s.expected.IsNull()) {
        // Compared as double so that an integer result such as 3 and an average such as 1.5 can
        // share one table.
        EXPECT_DOUBLE_EQ(value.ToDouble(), s.expected.ToDouble());
    }
}

// Average counting Null: (1 + 0 + 2) / 3 = 1; ignoring it: (1 + 2) / 2 = 1.5. A Null alone sums to
// 0, but its Max stays Null. Min over {N, 5, 3, 4} gives 3, so a Null is not treated as 0 there.
// Count gives 5 over all records and 3 once Nulls are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, FooterSummary,
    ::testing::Values(SummaryCase{"Sum", skSum, 0, {1, N, 2}, Variant(3)},
                      // Without null-ignore a Null counts as 0 in the average.
                      SummaryCase{"AverageCountsNull", skAverage, 0, {1, N, 2}, Variant(1)},
                      SummaryCase{"AverageIgnoringNull", skAverage, soNullIgnore, {1, N, 2}, Variant(1.5)},
                      SummaryCase{"AverageCountsALeadingNull", skAverage, 0, {N, 1, 2}, Variant(1)},
                      SummaryCase{"SumOfNullAlone", skSum, 0, {N}, Variant(0)},
                      SummaryCase{"MaxOfNullAlone", skMax, 0, {N}, N},
                      SummaryCase{"Min", skMin, 0, {N, 5, 3, 4}, Variant(3)},
                      SummaryCase{"Count", skCount, 0, {1, N, 2, N, 3}, Variant(5)},
                      SummaryCase{"CountIgnoringNull", skCount, soNullIgnore, {1, N, 2, N, 3}, Variant(3)}),
    [](const auto& info) { return std::string(info.param.name); });

// With multiple-selection mode the footer counts the selected records while more than one is
// selected, else every record.
TEST(Summary, MultipleSelectionModeFollowsTheSelectionBackToOneRow)
{
    RecordingOwner o({TcxIntegerValueType::Instance()});
    o.Load({{1}, {2}, {4}});
    TestController& c = *o.controller;
    c.ChangeMultiSelect(true);
    // soMultipleSelectedRecords needs multiple selection, turned on just above.
    c.Summary().SetOptions(soMultipleSelectedRecords);
    TcxDataSummaryItem* item = c.Summary().FooterSummaryItems().AddItem();
    item->ChangeField(c.Fields().FieldAt(0));
    item->SetKind(skSum);
    // With no row selected every record counts: 1 + 2 + 4 = 7.
    EXPECT_EQ(c.Summary().FooterValue(0).ToInt(), 7);
    c.ChangeRowSelection(0, true);
    c.ChangeRowSelection(1, true);
    // Rows 0 and 1 are selected, so only their values are summed: 1 + 2 = 3.
    EXPECT_EQ(c.Summary().FooterValue(0).ToInt(), 3);
    c.ChangeRowSelection(1, false);
    // With one row left selected the footer goes back to every record and gives 7 again.
    EXPECT_EQ(c.Summary().FooterValue(0).ToInt(), 7);
}

TEST(Summary, ACountWithoutFieldCountsOnlyInGroups)
{
    RecordingOwner o = SearchNames();
    TestController& c = *o.controller;
    TcxDataSummaryItem* footer = c.Summary().FooterSummaryItems().AddItem();
    // A footer count with no field gives an empty value, not 5.
    footer->SetKind(skCount);
    EXPECT_TRUE(c.Summary().FooterValue(0).IsEmpty());
    TcxDataSummaryItem* group = c.Summary().DefaultGroupSummaryItems().AddItem();
    group->SetKind(skCount);
    // Grouping by the number gives the groups 10, 20, 30 and 40; group 10 holds records 0 and 4.
    o.Group(0);
    const TcxDataGroups& groups = c.Info().DataGroups();
    ASSERT_EQ(groups.Count(), 4);
    // The group count needs no field and counts the group's records: 2 for 10 and 1 for 20.
    EXPECT_EQ(groups.Items(0).SummaryValues.GetElement(0).ToInt(), 2);  // 10
    EXPECT_EQ(groups.Items(1).SummaryValues.GetElement(0).ToInt(), 1);  // 20
}

TEST(Summary, GroupValuesPerLevelAndTheirText)
{
    RecordingOwner o({TcxIntegerValueType::Instance(), TcxStringValueType::Instance(), TcxIntegerValueType::Instance()});
    // The third column is summed; records 0 and 3 share (1, "a").
    o.Load({{1, "a", 4}, {1, "b", 6}, {2, "a", 20}, {1, "a", 6}});
    TestController& c = *o.controller;
    TcxDataGroupSummaryItems& items = c.Summary().DefaultGroupSummaryItems();
    TcxDataSummaryItem* sum = items.AddItem();
    sum->ChangeField(c.Fields().FieldAt(2));
    sum->SetKind(skSum);
    // Formats in which "0" shows the value, giving texts such as "SUM=16".
    sum->SetFormat("SUM=0");
    TcxDataSummaryItem* max = items.AddItem();
    max->ChangeField(c.Fields().FieldAt(2));
    max->SetKind(skMax);
    max->SetFormat("MAX=0");
    // Both groupings are set inside one update, so the groups are built once, at EndUpdate.
    c.BeginUpdate();
    o.Group(0);
    o.Group(1);
    c.EndUpdate();
    // Groups: [1] ([a] 0 3, [b] 1), [2] ([a] 2).
    const TcxDataGroups& groups = c.Info().DataGroups();
    // Five groups in row order: 1, 1/a, 1/b, 2, 2/a.
    ASSERT_EQ(groups.Count(), 5);
    // Group 1: sum 4 + 6 + 6 = 16, max 6. Group 1/a: sum 4 + 6 = 10, max 6.
    EXPECT_EQ(items.GroupSummaryText(groups.Items(0).SummaryValues), "(SUM=16, MAX=6)");
    EXPECT_EQ(items.GroupSummaryText(groups.Items(1).SummaryValues), "(SUM=10, MAX=6)");
    EXPECT_EQ(items.GroupSummaryText(groups.Items(2).SummaryValues), "(SUM=6, MAX=6)");
    EXPECT_EQ(items.GroupSummaryText(groups.Items(3).SummaryValues), "(SUM=20, MAX=20)");
    // A new value updates the totals in the next pass.
    c.WriteItemValue(3, 2, Variant(7));
    EXPECT_EQ(items.GroupSummaryText(c.Info().DataGroups().Items(0).SummaryValues), "(SUM=17, MAX=7)");
    // The separator becomes ";" and the opening "(" is dropped; the space after the separator and
    // the closing ")" remain.
    items.SetSeparator(";");
    items.SetBeginText("");
    EXPECT_EQ(items.GroupSummaryText(c.Info().DataGroups().Items(3).SummaryValues), "SUM=20; MAX=20)");
}

TEST(Summary, TheNewlySwitchedOnSelectionOptionWins)
{
    RecordingOwner o = SearchNames();
    TcxDataSummary& summary = o.controller->Summary();
    // Each call replaces the options as a whole.
    summary.SetOptions(soSelectedRecords);
    // The two selection options cannot be set together: the one that was not set before is kept.
    summary.SetOptions(soSelectedRecords | soMultipleSelectedRecords);
    EXPECT_EQ(summary.Options(), TcxSummaryOptions(soMultipleSelectedRecords));
}

TEST(Summary, SelectedRecordsOnly)
{
    RecordingOwner o = SearchNames();
    TestController& c = *o.controller;
    // Selection is only counted once multiple selection is on.
    c.ChangeMultiSelect(true);
    TcxDataSummaryItem* item = c.Summary().FooterSummaryItems().AddItem();
    item->ChangeField(c.Fields().FieldAt(0));
    item->SetKind(skSum);
    c.Summary().SetOptions(soSelectedRecords);
    c.ChangeRowSelection(1, true);
    c.ChangeRowSelection(3, true);
    // Rows 1 and 3 hold 20 and 40, so the sum is 60.
    EXPECT_EQ(c.Summary().FooterValue(0).ToInt(), 60);
}

TEST(Summary, DefaultDisplayFormats)
{
    // The expected text changes with both numeric arguments: skSum with (0, 0) puts the "SUM="
    // prefix on a positive and a negative form, with (1, 0) drops the prefix, and with (1, 2)
    // gives an empty text.
    EXPECT_EQ(DefaultSummaryDisplayFormat(skSum, 0, 0), "SUM=0.00;SUM=-0.00");
    EXPECT_EQ(DefaultSummaryDisplayFormat(skSum, 1, 0), "0.00;-0.00");
    EXPECT_EQ(DefaultSummaryDisplayFormat(skMin, 1, 2), "MIN=");
    EXPECT_EQ(DefaultSummaryDisplayFormat(skSum, 1, 2), "");
    EXPECT_EQ(DefaultSummaryDisplayFormat(skCount, 1, 1), "0");
    EXPECT_EQ(DefaultSummaryDisplayFormat(skAverage, 0, 0), "AVG=0.00;AVG=-0.00");
    // skNone has no format at all.
    EXPECT_EQ(DefaultSummaryDisplayFormat(skNone, 0, 0), "");
}

TEST(Summary, RemovingAFieldUnlinksItsItems)
{
    RecordingOwner o = SearchNames();
    TestController& c = *o.controller;
    TcxDataSummaryItem* item = c.Summary().FooterSummaryItems().AddItem();
    item->ChangeField(c.Fields().FieldAt(0));
    item->SetKind(skSum);
    // The sum over all five numbers: 10 + 20 + 30 + 40 + 10 = 110.
    EXPECT_EQ(c.Summary().FooterValue(0).ToInt(), 110);
    // Removing the column removes its field, so the item loses its field and then behaves like an
    // item that never had one.
    c.UnregisterItem(o.columns[0].get());
    EXPECT_EQ(item->Field(), nullptr);
    EXPECT_TRUE(c.Summary().FooterValue(0).IsEmpty());
}

}  // namespace
