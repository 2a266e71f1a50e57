// Groups sorted by a summary item: the pass hands the groups, with their summary values, to the
// owning control's sorter and regroups when the summary changes. Summary items and groups joining
// their collections.
#include "DataControllerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cxtest {
namespace {

using namespace cx;

// Logs each sort with whether the groups had their summary values by then.
struct SorterLog {
    // The number of Sort calls made so far.
    int Sorts = 0;
    // Starts true and becomes false for good once any sort sees a group whose SummaryValues is not
    // an array.
    bool ValuesReady = true;
};
// The sorter is made by the controller from its class, so the test cannot pass it a log directly;
// the fixture sets this pointer in SetUp and clears it in TearDown.
SorterLog* g_sorterLog = nullptr;

class LoggingSorter : public TcxGroupSummarySorter {
    PLATFORM_CLASS(LoggingSorter, TcxGroupSummarySorter)
public:
    using TcxGroupSummarySorter::TcxGroupSummarySorter;
    // This Sort does not reorder anything; it counts the call and checks that every group already
    // has its summary values.
    void Sort() override
    {
        ++g_sorterLog->Sorts;
        const TcxDataGroups& groups = Info()->DataGroups();
        // A group's SummaryValues is an array once its summaries have been calculated, so
        // ValuesReady checks that the summaries come before the sort.
        for (int g = 0; g < groups.Count(); ++g) g_sorterLog->ValuesReady = g_sorterLog->ValuesReady && groups.Items(g).SummaryValues.IsArray();
    }
};

class SortingController : public TestController {
public:
    // The controller makes its group summary sorter from this class, so every sort is logged.
    const TcxGroupSummarySorter::TClass* GroupSummarySorterClass() const override { return LoggingSorter::StaticClass(); }
};

// Six records with column 0 = r % 3 and column 1 = r * 10, grouped by column 0, give groups 0 {0,
// 3}, 1 {1, 4} and 2 {2, 5}, with sums 30, 50 and 70.
struct GroupSummaryFixture : ::testing::Test {
    SorterLog log;
    std::unique_ptr<SortingController> c = TcxCustomDataController::Create<SortingController>();
    std::vector<std::unique_ptr<Column>> columns;
    TcxDataSummaryItem* item = nullptr;

    void SetUp() override
    {
        g_sorterLog = &log;
        for (int i = 0; i < 2; ++i) {
            columns.push_back(std::make_unique<Column>());
            c->RegisterItem(columns.back().get());
            c->ChangeItemValueTypeClass(i, TcxIntegerValueType::Instance());
        }
        // Records, grouping and summary item are set up in one update.
        c->BeginUpdate();
        c->ChangeRecordCount(6);
        for (int r = 0; r < 6; ++r) {
            c->WriteItemValue(r, 0, Variant(r % 3));
            c->WriteItemValue(r, 1, Variant(r * 10));
        }
        c->Info().GroupingFieldList().ChangeSorting(c->Fields().FieldAt(0), soAscending);
        item = c->Summary().DefaultGroupSummaryItems().AddItem();
        item->ChangeField(c->Fields().FieldAt(1));
        item->SetKind(skSum);
        c->EndUpdate();
    }
    void TearDown() override { g_sorterLog = nullptr; }
};

TEST_F(GroupSummaryFixture, TheSorterRunsOnlyWhileAnItemSortsTheGroups)
{
    // A summary item that does not sort leaves the sorter unused.
    EXPECT_EQ(log.Sorts, 0);
    EXPECT_FALSE(c->Info().GroupsSortedBySummary());
    // One item switched to sorting makes the groups sorted by summary and runs the sorter at once.
    item->ChangeSorted(true);
    EXPECT_TRUE(c->Info().GroupsSortedBySummary());
    EXPECT_GT(log.Sorts, 0);
    EXPECT_TRUE(log.ValuesReady);  // the group summaries come first
    const int sorted = log.Sorts;
    // Re-sorting column 1 runs exactly one more sort.
    c->ChangeItemSortOrder(1, soDescending);
    EXPECT_EQ(log.Sorts, sorted + 1);
    item->ChangeSorted(false);
    const int before = log.Sorts;
    // Once no item sorts the groups, a new sort order does not reach the sorter.
    c->ChangeItemSortOrder(1, soAscending);
    EXPECT_EQ(log.Sorts, before);
}

TEST_F(GroupSummaryFixture, CountingSelectedRecordsLeavesTheGroupsUnsorted)
{
    item->ChangeSorted(true);
    const int before = log.Sorts;
    // Counting only selected records turns off sorting by summary, even though the item still has
    // Sorted set.
    c->Summary().SetOptions(soSelectedRecords);
    EXPECT_FALSE(c->Info().GroupsSortedBySummary());
    c->ChangeItemSortOrder(1, soDescending);
    EXPECT_EQ(log.Sorts, before);
}

// A summary change that would only redraw regroups while groups are sorted by summary.
TEST_F(GroupSummaryFixture, ASummaryChangeRegroupsGroupsSortedBySummary)
{
    int groupings = 0;
    // Counts only the notices that announce a change of grouping.
    c->OnUpdateControl = [&](TcxUpdateControlInfo& info) { groupings += dynamic_cast<TcxGroupingChangingInfo*>(&info) != nullptr; };
    // Without sorting by summary, a summary change does not regroup.
    c->SummaryChanged(true);
    EXPECT_EQ(groupings, 0);
    item->ChangeSorted(true);
    groupings = 0;
    const int before = log.Sorts;
    // While sorted by summary, one summary change gives one grouping notice and one sort.
    c->SummaryChanged(true);
    EXPECT_EQ(groupings, 1);
    EXPECT_EQ(log.Sorts, before + 1);
}

// What the pass read from the own part of each summary item it looked at.
std::vector<std::string>* g_seenMarks = nullptr;

// A summary item whose own part is set by its constructor.
class MarkedSummaryItem : public TcxDataSummaryItem {
    PLATFORM_CLASS(MarkedSummaryItem, TcxDataSummaryItem)
public:
    // Mark is only set in the constructor body, after the base constructor has run, so a
    // CanCalculate call that reaches this override with "whole" comes from an item that is fully
    // built.
    explicit MarkedSummaryItem(platform::TCollection* collection = nullptr) : TcxDataSummaryItem(collection) { Mark = "whole"; }
    bool CanCalculate() const override
    {
        // Each check the calculation makes records the mark it saw.
        g_seenMarks->push_back(Mark);
        return TcxDataSummaryItem::CanCalculate();
    }
    std::string Mark;
};

class MarkedItemsController : public TestController {
public:
    // The summary's collections make their items from this class.
    const platform::TCollectionItem::TClass* SummaryItemClass() const override { return MarkedSummaryItem::StaticClass(); }
};

// Three records 1, 2, 3; counts the summary's calculations and logs what the owner is told.
struct AddedSummaryFixture : ::testing::Test {
    std::vector<std::string> marks;
    Column column;
    // One integer column with the records 1, 2 and 3, loaded inside one update.
    std::unique_ptr<MarkedItemsController> c = TcxCustomDataController::Create<MarkedItemsController>();
    int calculations = 0;
    std::vector<std::string> told;

    void SetUp() override
    {
        g_seenMarks = &marks;
        c->RegisterItem(&column);
        c->ChangeItemValueTypeClass(0, TcxIntegerValueType::Instance());
        c->BeginUpdate();
        c->ChangeRecordCount(3);
        for (int r = 0; r < 3; ++r) c->WriteItemValue(r, 0, Variant(r + 1));
        c->EndUpdate();
        // Both handlers are set only after loading, so calculations and notices from loading are
        // not counted.
        c->Summary().OnAfterSummary = [this](TcxDataSummary*) { ++calculations; };
        c->OnUpdateControl = [this](TcxUpdateControlInfo& info) { told.push_back(RecordingOwner::Describe(info)); };
    }
    void TearDown() override { g_seenMarks = nullptr; }
};

TEST_F(AddedSummaryFixture, AnAddedItemIsWholeWhenTheSummaryRecomputesOnce)
{
    // Adding an item gives one recomputation and one "Layout" notice.
    c->Summary().FooterSummaryItems().AddItem();
    EXPECT_EQ(calculations, 1);
    EXPECT_EQ(told, (std::vector<std::string>{"Layout"}));
    // At least one check must reach the override, otherwise the loop below would pass without
    // testing anything.
    ASSERT_FALSE(marks.empty());
    for (const std::string& mark : marks) EXPECT_EQ(mark, "whole");
    // The item has no field, so it is calculated but has an empty value.
    EXPECT_TRUE(c->Summary().FooterValue(0).IsEmpty());  // calculated: nothing to add up without a field
}

TEST_F(AddedSummaryFixture, ItemsSetUpInABatchRecomputeOnceAtItsEnd)
{
    TcxDataFooterSummaryItems& items = c->Summary().FooterSummaryItems();
    // Inside the update neither adding the item nor setting its field and kind recomputes.
    items.BeginUpdate();
    TcxDataSummaryItem* item = items.AddItem();
    item->ChangeField(c->Fields().FieldAt(0));
    item->SetKind(skSum);
    EXPECT_EQ(calculations, 0);
    items.EndUpdate();
    // EndUpdate recomputes once, and the sum is 1 + 2 + 3 = 6.
    EXPECT_EQ(calculations, 1);
    EXPECT_EQ(told, (std::vector<std::string>{"Layout"}));
    EXPECT_EQ(c->Summary().FooterValue(0).ToInt(), 6);
}

TEST_F(AddedSummaryFixture, AnAddedGroupKnowsItsSummaryAndRecomputesOnce)
{
    // A new group is tied to the summary, and so are its own items, and adding it recomputes once
    // and gives one "Layout" notice.
    TcxDataSummaryGroup* group = c->Summary().SummaryGroups().AddGroup();
    EXPECT_EQ(group->Summary(), &c->Summary());
    EXPECT_EQ(group->SummaryItems().Summary(), &c->Summary());
    EXPECT_EQ(calculations, 1);
    EXPECT_EQ(told, (std::vector<std::string>{"Layout"}));
}

// ---- finding items and links ----------------------------------------------------------------------

struct LinkedItemsFixture : ::testing::Test {
    std::unique_ptr<TestController> c = TcxCustomDataController::Create<TestController>();
    Column columns[3];

    void SetUp() override
    {
        // The three columns are registered without value types; only fields and links are looked
        // at.
        for (Column& column : columns) c->RegisterItem(&column);
    }
    TcxCustomDataField* FieldOf(int column) { return c->Fields().FieldAt(column); }
};

TEST_F(LinkedItemsFixture, ItemsAreFoundByTheirFieldsItemObject)
{
    TcxDataFooterSummaryItems& items = c->Summary().FooterSummaryItems();
    TcxDataSummaryItem* onSecond = items.AddItem();
    // Items are linked in the order column 1, column 0, column 0.
    onSecond->ChangeLinkedItemObject(&columns[1]);
    TcxDataSummaryItem* onFirst = items.AddItem();
    onFirst->ChangeLinkedItemObject(&columns[0]);
    TcxDataSummaryItem* alsoOnFirst = items.AddItem();
    alsoOnFirst->ChangeLinkedItemObject(&columns[0]);
    EXPECT_EQ(items.IndexOfLinkedObject(&columns[1]), 0);
    // Two items link column 0; the lookup returns the lower index, 1.
    EXPECT_EQ(items.IndexOfLinkedObject(&columns[0]), 1);  // the first of two
    EXPECT_EQ(items.ItemOfLinkedObject(&columns[0]), onFirst);
    EXPECT_EQ(items.IndexOfLinkedObject(&columns[2]), -1);
    EXPECT_EQ(items.ItemOfLinkedObject(&columns[2]), nullptr);
    // Unlinking the first item makes the second item on column 0 the one found.
    onFirst->ChangeLinkedItemObject(nullptr);
    EXPECT_EQ(items.ItemOfLinkedObject(&columns[0]), alsoOnFirst);
}

TEST_F(LinkedItemsFixture, GroupLinksAreFoundByFieldAndItemObject)
{
    TcxDataSummaryGroups& groups = c->Summary().SummaryGroups();
    TcxDataSummaryGroup* group = groups.AddGroup();
    TcxDataSummaryGroupItemLinks& links = group->Links();
    EXPECT_EQ(links.Group(), group);
    TcxDataSummaryGroupItemLink* onThird = links.AddLink();
    onThird->ChangeLinkedItemObject(&columns[2]);
    TcxDataSummaryGroupItemLink* onFirst = links.AddLink();
    onFirst->ChangeLinkedItemObject(&columns[0]);
    // Links are found both by the linked column and by that column's field: the link to column 2
    // is index 0, the one to column 0 is index 1.
    EXPECT_EQ(links.IndexOfLinkedObject(&columns[0]), 1);
    EXPECT_EQ(links.IndexOfField(FieldOf(2)), 0);
    EXPECT_EQ(links.LinkOfField(FieldOf(0)), onFirst);
    // Column 1 has no link in this group.
    EXPECT_EQ(links.LinkOfField(FieldOf(1)), nullptr);
    EXPECT_EQ(groups.GroupOfLinkedObject(&columns[0]), group);
    // A field is linked by one group: linking it elsewhere takes it from this one.
    TcxDataSummaryGroup* other = groups.AddGroup();
    // Linking column 0 in a second group removes it from the first group.
    other->Links().AddLink()->ChangeLinkedItemObject(&columns[0]);
    EXPECT_EQ(links.LinkOfField(FieldOf(0)), nullptr);
    EXPECT_EQ(links.IndexOfLinkedObject(&columns[0]), -1);
    EXPECT_EQ(groups.GroupOfLinkedObject(&columns[0]), other);
}

struct EmptyCase {
    const char* name;
    // Bits from speFormat, speValue and speFlag that say which of the three values take part in
    // the check.
    unsigned mask;
    const char* format;
    Variant value;
    bool flag;
    bool empty;
};

class PropertiesAreEmpty : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(PropertiesAreEmpty, OnlyTheMaskedPropertiesCount)
{
    const EmptyCase& p = GetParam();
    auto c = TcxCustomDataController::Create<TestController>();
    // The call only reads its arguments, so a fresh controller with no items is enough.
    EXPECT_EQ(c->Summary().FooterSummaryItems().PropertiesAreEmpty(p.mask, QString::fromUtf8(p.format), p.value, p.flag), p.empty);
}

// Short names for the mask bits used in the table below.
constexpr unsigned F = TcxDataSummaryItems::speFormat, V = TcxDataSummaryItems::speValue, B = TcxDataSummaryItems::speFlag;

// Only the bits in the mask are looked at: with mask 0 everything is empty. Format: "" is empty.
// Value: 0, 0.0 and Null are empty, while 3 and "a" are not. Flag: false is empty. With all three
// bits set, the result is empty only when every one of them is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertiesAreEmpty,
    ::testing::Values(EmptyCase{"NothingAsked", 0, "0.00", Variant(5), true, true},
                      EmptyCase{"NoFormat", F, "", Variant(5), true, true},
                      EmptyCase{"AFormat", F, "SUM=0", Variant(0), false, false},
                      EmptyCase{"ValueZero", V, "x", Variant(0), true, true},
                      EmptyCase{"ValueZeroAsDouble", V, "", Variant(0.0), false, true},
                      EmptyCase{"ValueNull", V, "", Variant::Null(), false, true},
                      EmptyCase{"AValue", V, "", Variant(3), false, false},
                      EmptyCase{"AText", V, "", Variant("a"), false, false},
                      EmptyCase{"FlagOff", B, "x", Variant(1), false, true},
                      EmptyCase{"FlagOn", B, "", Variant(0), true, false},
                      EmptyCase{"AllEmpty", F | V | B, "", Variant(0), false, true},
                      EmptyCase{"OneOfAllSet", F | V | B, "", Variant(0), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the item classes ------------------------------------------------------------------------------

class OwnItem : public TcxDataSummaryItem {
    // Adds nothing; the dynamic_cast checks below only use it to tell which class made an item.
    PLATFORM_CLASS(OwnItem, TcxDataSummaryItem)
public:
    using TcxDataSummaryItem::TcxDataSummaryItem;
};

class OwnLink : public TcxDataSummaryGroupItemLink {
    PLATFORM_CLASS(OwnLink, TcxDataSummaryGroupItemLink)
public:
    using TcxDataSummaryGroupItemLink::TcxDataSummaryGroupItemLink;
};

// A summary that makes its own item classes, whatever the controller answers.
class OwnClassesSummary : public TcxDataSummary {
    PLATFORM_CLASS(OwnClassesSummary, TcxDataSummary)
public:
    using TcxDataSummary::TcxDataSummary;
    // Both overrides are on the summary itself, so they do not depend on what the controller
    // answers.
    const platform::TCollectionItem::TClass* ItemClass() const override { return OwnItem::StaticClass(); }
    const platform::TCollectionItem::TClass* GroupItemLinkClass() const override { return OwnLink::StaticClass(); }
};

class OwnSummaryController : public TestController {
public:
    // This controller keeps the default item classes but makes its summary from OwnClassesSummary.
    const TcxDataSummary::TClass* SummaryClass() const override { return OwnClassesSummary::StaticClass(); }
};

class OwnClassesController : public TestController {
public:
    // This controller keeps the default summary but answers with its own item and link classes.
    const platform::TCollectionItem::TClass* SummaryItemClass() const override { return OwnItem::StaticClass(); }
    const platform::TCollectionItem::TClass* SummaryGroupItemLinkClass() const override { return OwnLink::StaticClass(); }
};

TEST(SummaryItemClasses, TheSummaryAnswersWithTheControllersClasses)
{
    auto c = TcxCustomDataController::Create<OwnClassesController>();
    // By default the summary takes its item and link classes from the controller.
    EXPECT_EQ(c->Summary().ItemClass(), OwnItem::StaticClass());
    EXPECT_EQ(c->Summary().GroupItemLinkClass(), OwnLink::StaticClass());
    TcxDataSummaryGroup* group = c->Summary().SummaryGroups().AddGroup();
    // A group's links and items are made from the classes the summary answers with.
    EXPECT_NE(dynamic_cast<OwnLink*>(group->Links().AddLink()), nullptr);
    EXPECT_NE(dynamic_cast<OwnItem*>(group->SummaryItems().AddItem()), nullptr);
}

TEST(SummaryItemClasses, TheGroupsMakeTheSummarysClasses)
{
    auto c = TcxCustomDataController::Create<OwnSummaryController>();
    TcxDataSummaryGroup* group = c->Summary().SummaryGroups().AddGroup();
    // An overridden summary wins: its classes are used even though the controller gives the
    // default ones.
    EXPECT_NE(dynamic_cast<OwnLink*>(group->Links().AddLink()), nullptr);
    EXPECT_NE(dynamic_cast<OwnItem*>(group->SummaryItems().AddItem()), nullptr);
}

}  // namespace
}  // namespace cxtest
