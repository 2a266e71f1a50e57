// The quick sort and filter passes (keys and conditions read from stored columns) against the
// general compares and condition tests, on the same records of mixed kinds with Nulls, NaN,
// duplicates and texts that differ in case and accents: both must give the same rows.
#include "DataControllerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace cxtest {
namespace {

using namespace cx;

// Reads every value through the general paths: the controller says it may not be read from the
// store directly.
class GeneralController : public TestController {
public:
    bool ComparesStoredValuesOnly() const override { return false; }
    bool FiltersStoredValuesOnly() const override { return false; }
};

// Quick and General receive the same setup through Both, so any difference in their rows comes
// only from how each controller reads keys and conditions.
struct Pair {
    // TestController answers true to both ComparesStoredValuesOnly and FiltersStoredValuesOnly
    // (see the StoredValues row of OwnWayTest), so this one may take the quick passes.
    std::unique_ptr<TestController> Quick = TcxCustomDataController::Create<TestController>();
    std::unique_ptr<TestController> General = TcxCustomDataController::Create<GeneralController>();
    // Each controller gets its own Column objects, and the vectors own them; only raw pointers are
    // registered with the controller.
    std::vector<std::unique_ptr<Column>> QuickColumns, GeneralColumns;

    // Runs the same setup on Quick and then on General, each with its own columns, so both
    // controllers receive identical calls in the same order.
    template <class F>
    void Both(F f)
    {
        f(*Quick, QuickColumns);
        f(*General, GeneralColumns);
    }
};

// Integer, Float, DateTime, String, WideString, LargeInt, Smallint.
const std::vector<TcxValueTypeClass>& Types()
{
    // The order fixes the item indexes used everywhere below: 0 Integer, 1 Float, 2 DateTime, 3
    // String, 4 WideString, 5 LargeInt, 6 Smallint. ValueFor's switch and the case tables depend
    // on it.
    static const std::vector<TcxValueTypeClass> types{
        TcxIntegerValueType::Instance(),    TcxFloatValueType::Instance(),    TcxDateTimeValueType::Instance(),
        TcxStringValueType::Instance(),     TcxWideStringValueType::Instance(), TcxLargeIntValueType::Instance(),
        TcxSmallintValueType::Instance()};
    return types;
}

Variant ValueFor(int column, int record)
{
    // Because 7 and 11 share no factor, every 11 consecutive records give k each value 0..10
    // exactly once per column. So every column gets Nulls and repeated values; for example, column
    // 0 at record 0 gives k = 0, a Null.
    const int k = (record * 7 + column * 3) % 11;
    if (k == 0) return Variant::Null();
    // The list holds "a" twice, an empty text, and pairs of letters that differ only in case, so
    // ties and case handling come up in both texts columns.
    static const char16_t* const texts[] = {u"a", u"A", u"b", u"B", u"", u"\u00e4", u"\u00c4", u"z", u"a", u"ab"};
    switch (column) {
    case 0: return Variant(k % 5 - 2);
    // For column 1, k == 6 first happens at record 2 (2*7 + 3 = 17, and 17 % 11 = 6), which gives
    // NaN. The other values are 0, 0.5, 1 or 1.5.
    case 1: return k == 6 ? Variant(std::numeric_limits<double>::quiet_NaN()) : Variant(double(k % 4) / 2.0);
    // Dates fall on 44000, 44001 or 44002, plus half a day when k is odd, so kDate (44001.0)
    // splits them.
    case 2: return Variant::FromDateTime(44000.0 + double(k % 3) + (k % 2 ? 0.5 : 0.0));
    case 3: return Variant(QString::fromUtf16(texts[k % 10]));
    // The shift by 3 keeps the wide texts out of step with column 3; for example, k = 1 picks
    // texts[4], the empty text.
    case 4: return Variant::FromWide(QString::fromUtf16(texts[(k + 3) % 10]));
    // The values are -4e9, -1e9, 2e9 and 5e9, so -4e9 and 5e9 lie outside the 32-bit int range.
    case 5: return Variant(static_cast<long long>(k % 4) * 3000000000LL - 4000000000LL);
    // Values 0..2, tagged as smallint variants rather than plain integers.
    default: return Variant::FromInteger(k % 3, platform::varSmallint);
    }
}

std::unique_ptr<Pair> LoadPair(int records = 60)
{
    auto pair = std::make_unique<Pair>();
    pair->Both([&](TestController& c, std::vector<std::unique_ptr<Column>>& columns) {
        for (TcxValueTypeClass type : Types()) {
            columns.push_back(std::make_unique<Column>());
            c.RegisterItem(columns.back().get());
            // ItemCount() - 1 is the item just registered, so item i gets Types()[i].
            c.ChangeItemValueTypeClass(c.ItemCount() - 1, type);
        }
        c.BeginUpdate();
        // The count is set first because WriteItemValue addresses records that must already exist;
        // all writes happen inside one BeginUpdate/EndUpdate bracket.
        c.ChangeRecordCount(records);
        for (int r = 0; r < records; ++r)
            for (int i = 0; i < int(Types().size()); ++i) c.WriteItemValue(r, i, ValueFor(i, r));
        c.EndUpdate();
    });
    return pair;
}

// The record indexes in row order, which is what the equality checks compare.
std::vector<int> RecordsOf(TestController& c) { return c.Info().RecordList(); }

// ---- sorting -------------------------------------------------------------------------------------

struct QuickSortCase {
    const char* Name;
    std::vector<std::pair<int, TcxDataSortOrder>> Keys = {};
    // -1 means no grouping; otherwise it is the item whose field is grouped ascending before the
    // sort keys apply.
    int GroupBy = -1;
};

class QuickSortTest : public ::testing::TestWithParam<QuickSortCase> {};

TEST_P(QuickSortTest, GivesTheOrderOfTheGeneralCompare)
{
    const QuickSortCase& row = GetParam();
    auto pair = LoadPair();
    pair->Both([&](TestController& c, std::vector<std::unique_ptr<Column>>&) {
        c.BeginUpdate();
        // Grouping is set through the grouping field list, using the field at that item index.
        if (row.GroupBy >= 0) c.Info().GroupingFieldList().ChangeSorting(c.Fields().FieldAt(row.GroupBy), soAscending);
        for (const auto& [item, order] : row.Keys) c.ChangeItemSortOrder(item, order);
        c.EndUpdate();
    });
    // The record order, the group count and the row count must all match the general controller's.
    EXPECT_EQ(RecordsOf(*pair->Quick), RecordsOf(*pair->General));
    EXPECT_EQ(pair->Quick->Info().DataGroups().Count(), pair->General->Info().DataGroups().Count());
    EXPECT_EQ(pair->Quick->RowCount(), pair->General->RowCount());
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuickSortTest,
    ::testing::Values(QuickSortCase{"WholeAscending", {{0, soAscending}}}, QuickSortCase{"FloatWithNaNDescending", {{1, soDescending}}},
                      QuickSortCase{"TextsByCaseAndAccent", {{3, soAscending}}},
                      QuickSortCase{"WideTextsWithoutBlocks", {{4, soDescending}}},
                      QuickSortCase{"TextThenWholeDescending", {{3, soAscending}, {0, soDescending}}},
                      QuickSortCase{"ThreeKeysPastTheCarriedTwo", {{2, soAscending}, {5, soDescending}, {6, soAscending}}},
                      QuickSortCase{"SmallintThenFloatThenText", {{6, soDescending}, {1, soAscending}, {3, soDescending}}},
                      QuickSortCase{"GroupedByTextSortedByDate", {{2, soDescending}}, 3},
                      QuickSortCase{"GroupedByWholeSortedByWideText", {{4, soAscending}}, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- filtering -----------------------------------------------------------------------------------

struct Condition {
    int Item;
    int Operator;
    Variant Operand;
};

struct FilterCase {
    const char* Name;
    // Checked against the number of the quick controller's pass conditions for which HasQuickTest
    // is true.
    int QuickTests;  // conditions that take the quick test
    std::vector<Condition> Conditions;
    TcxFilterBoolOperatorKind Root = fboAnd;
    // Appended as a group after the root conditions, combined by NestedKind.
    std::vector<Condition> Nested = {};  // a group after the conditions
    TcxFilterBoolOperatorKind NestedKind = fboAnd;
    TcxFilterCriteriaOptions Options = 0;
};

class QuickFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QuickFilterTest, KeepsTheRecordsOfTheGeneralTest)
{
    const FilterCase& row = GetParam();
    auto pair = LoadPair();
    pair->Both([&](TestController& c, std::vector<std::unique_ptr<Column>>& columns) {
        TcxDataFilterCriteria& f = c.Filter();
        // The criteria changes are made between LockChanges and UnlockChanges, and the filter is
        // activated last.
        f.LockChanges();
        f.SetOptions(row.Options);
        f.Root()->ChangeBoolOperator(row.Root);
        // A null group adds the condition to the root list; Item indexes the column, so it follows
        // the Types order.
        for (const Condition& k : row.Conditions) f.NewCondition(nullptr, columns[std::size_t(k.Item)].get(), k.Operator, k.Operand);
        if (!row.Nested.empty()) {
            TcxFilterCriteriaItemList* group = f.Root()->AppendGroup(row.NestedKind);
            for (const Condition& k : row.Nested) f.NewCondition(group, columns[std::size_t(k.Item)].get(), k.Operator, k.Operand);
        }
        f.SetActive(true);
        f.UnlockChanges();
    });
    EXPECT_EQ(RecordsOf(*pair->Quick), RecordsOf(*pair->General));
    // Guards the first check: if a case kept every record, equal record lists would prove nothing.
    EXPECT_LT(pair->Quick->RecordCount(), pair->Quick->StoredRecordCount());  // the conditions do filter
    const auto pass = pair->Quick->NewCriteriaPass();
    int quick = 0;
    // The bool from HasQuickTest adds 0 or 1; the pass lists the nested conditions too, which is
    // why NestedNotAnd expects 3.
    for (std::size_t i = 0; i < pass->Conditions().size(); ++i) quick += pass->HasQuickTest(i);
    EXPECT_EQ(quick, row.QuickTests);
    // The general controller reports false for FiltersStoredValuesOnly, so its first condition is
    // expected to have no quick test.
    EXPECT_EQ(pair->General->NewCriteriaPass()->HasQuickTest(0), false);
}

const Variant kDate = Variant::FromDateTime(44001.0);

INSTANTIATE_TEST_SUITE_P(
    Table, QuickFilterTest,
    ::testing::Values(
        FilterCase{"WholeLessThanWhole", 1, {{0, foLess, Variant(1)}}},
        FilterCase{"WholeAgainstReal", 1, {{0, foGreaterEqual, Variant(0.5)}}},
        FilterCase{"RealEqualsWhole", 1, {{1, foEqual, Variant(1)}}},
        FilterCase{"RealWithNaNNotEqual", 1, {{1, foNotEqual, Variant(0.5)}}},
        FilterCase{"DateAgainstDate", 1, {{2, foLessEqual, kDate}}},
        FilterCase{"DateAgainstNumber", 1, {{2, foGreater, Variant(44001.5)}}},
        FilterCase{"LargeIntBeyond32Bits", 1, {{5, foLess, Variant(2000000000LL)}}},
        FilterCase{"SmallintAgainstSingle", 1, {{6, foGreater, Variant(0.5f)}}},
        FilterCase{"TextsByUnits", 2, {{3, foGreaterEqual, Variant("B")}, {3, foNotEqual, Variant("\u00e4")}}},
        FilterCase{"WideTextsWithEmpties", 1, {{4, foLess, Variant::FromWide("b")}}},
        FilterCase{"TextsUpperCased", 0, {{3, foEqual, Variant("a")}}, fboAnd, {}, fboAnd, FilterOptionBit(fcoCaseInsensitive)},
        FilterCase{"LikeBesideQuickOnes", 1, {{3, foLike, Variant("a%")}, {0, foNotEqual, Variant(0)}}, fboOr},
        FilterCase{"TextOperandOnWholeColumn", 0, {{0, foEqual, Variant("1")}}},
        FilterCase{"NotOrOfTwo", 2, {{0, foLess, Variant(0)}, {1, foGreater, Variant(1.0)}}, fboNotOr},
        FilterCase{"NestedNotAnd", 3, {{6, foEqual, Variant(1)}}, fboAnd, {{0, foGreater, Variant(-1)}, {2, foLess, kDate}}, fboNotAnd},
        FilterCase{"IgnoringNulls", 2, {{0, foNotEqual, Variant(2)}, {1, foLessEqual, Variant(1.0)}}, fboAnd, {}, fboAnd,
                   FilterOptionBit(fcoIgnoreNull)},
        FilterCase{"NullOperand", 1, {{5, foNotEqual, Variant::Null()}, {0, foLess, Variant(2)}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The columns read by a pass follow the records: a value written afterwards counts.
TEST(QuickFilterPass, FollowsValuesWrittenAfterAPass)
{
    auto pair = LoadPair(20);
    TestController& c = *pair->Quick;
    c.Filter().NewCondition(nullptr, pair->QuickColumns[0].get(), foGreater, Variant(1));
    c.Filter().SetActive(true);
    const int before = c.RecordCount();
    int low = -1;
    // Finds the first record that the filter "> 1" rejects, either a Null or a value of 1 or less.
    for (int r = 0; r < c.StoredRecordCount() && low < 0; ++r)
        if (c.ReadItemValue(r, 0).IsNull() || c.ReadItemValue(r, 0).ToInt() <= 1) low = r;
    ASSERT_GE(low, 0);
    // Writing 5 makes that record pass the condition.
    c.WriteItemValue(low, 0, Variant(5));
    c.Filter().SetActive(false);
    // Turning the filter off and on again runs a new pass, which must read the value just written
    // and not one held from the earlier pass.
    c.Filter().SetActive(true);
    EXPECT_EQ(c.RecordCount(), before + 1);
    // A position of 0 or more means the record now has a row.
    EXPECT_GE(c.Info().PositionOf(low), 0);
}

// ---- controllers that compare or read values their own way ----------------------------------------

// Ties in reverse record order.
class ReversedTies : public TestController {
public:
    // b - a reverses the tie-break, so equal values list the higher record index first: the zeros
    // at records 1 and 4 give 4, 1.
    int CompareRecordIndexes(int a, int b) override { return b - a; }
};

// Whole numbers by their distance from 1, nearest first.
class DistanceFromOne : public TestController {
public:
    int CompareRecords(int a, int b, TcxCustomDataField* field) override
    {
        // Distances for the values 2, 0, 1, 2, 0 are 1, 1, 0, 1, 1, so record 2 comes first and
        // the rest keep record order.
        const auto distance = [&](int r) { return std::abs(ReadFieldValue(r, field).ToInt() - 1); };
        return distance(a) - distance(b);
    }
};

// Every key in the opposite order of the one asked for.
class OppositeOrders : public TestController {
public:
    int CompareForSorting(int a, int b, bool forGrouping, const TcxDataSortInfo& entry) override
    {
        // Only the key compare is negated; ties still follow ascending record index, which is why
        // the 2s come out as 0, 3 in the expected order.
        return -TestController::CompareForSorting(a, b, forGrouping, entry);
    }
};

// The filter sees every value ten higher.
class RaisedFilterValues : public TestController {
public:
    Variant ReadFilterValue(int recordIndex, TcxCustomDataField* field) override
    {
        // Record values become 12, 10, 11, 12, 10 for the filter only, so the condition ">= 11"
        // keeps records 0, 2 and 3.
        return Variant(TestController::ReadFilterValue(recordIndex, field).ToInt() + 10);
    }
};

// Every value read ten higher, the filter's among them.
class RaisedValues : public TestController {
public:
    Variant ReadFieldValue(int recordIndex, TcxCustomDataField* field) override
    {
        // The raise applies to every read, but it keeps the order, so the sorted rows match
        // StoredValues, and the filter sees the same values as RaisedFilterValues.
        return Variant(TestController::ReadFieldValue(recordIndex, field).ToInt() + 10);
    }
};

// One whole-number column of 2, 0, 1, 2, 0.
template <class T>
std::unique_ptr<TestController> WholeNumbers(std::vector<std::unique_ptr<Column>>& columns)
{
    // No update bracket is used; the single item is index 0.
    std::unique_ptr<TestController> c = TcxCustomDataController::Create<T>();
    columns.push_back(std::make_unique<Column>());
    c->RegisterItem(columns.back().get());
    c->ChangeItemValueTypeClass(0, TcxIntegerValueType::Instance());
    c->ChangeRecordCount(5);
    const int values[] = {2, 0, 1, 2, 0};
    for (int r = 0; r < 5; ++r) c->WriteItemValue(r, 0, Variant(values[r]));
    return c;
}

struct OwnWayCase {
    const char* Name;
    // Make fills the given vector with the Column it registers, so the column lives as long as the
    // test body.
    std::function<std::unique_ptr<TestController>(std::vector<std::unique_ptr<Column>>&)> Make;
    bool StoredComparisons, StoredFilterValues;
    // For 2, 0, 1, 2, 0 in ascending record order, ties go by record index: zeros 1, 4, then 2,
    // then twos 0, 3.
    std::vector<int> Sorted;    // by the column, ascending
    // Stored values never reach 11, so the rows without raised values expect an empty list.
    std::vector<int> Filtered;  // values of 11 or more
};

class OwnWayTest : public ::testing::TestWithParam<OwnWayCase> {};

TEST_P(OwnWayTest, TheControllersOwnCompareAndValuesAreUsed)
{
    const OwnWayCase& row = GetParam();
    std::vector<std::unique_ptr<Column>> columns;
    std::unique_ptr<TestController> c = row.Make(columns);
    EXPECT_EQ(c->ComparesStoredValuesOnly(), row.StoredComparisons);
    EXPECT_EQ(c->FiltersStoredValuesOnly(), row.StoredFilterValues);
    c->ChangeItemSortOrder(0, soAscending);
    EXPECT_EQ(RecordsOf(*c), row.Sorted);
    // Sorting is cleared so the filtered records are listed in record order.
    c->ClearItemSorting(false);
    c->Filter().NewCondition(nullptr, columns[0].get(), foGreaterEqual, Variant(11));
    c->Filter().SetActive(true);
    EXPECT_EQ(RecordsOf(*c), row.Filtered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnWayTest,
    ::testing::Values(OwnWayCase{"StoredValues", WholeNumbers<TestController>, true, true, {1, 4, 2, 0, 3}, {}},
                      OwnWayCase{"ReversedTies", WholeNumbers<ReversedTies>, false, true, {4, 1, 2, 3, 0}, {}},
                      OwnWayCase{"DistanceFromOne", WholeNumbers<DistanceFromOne>, false, true, {2, 0, 1, 3, 4}, {}},
                      OwnWayCase{"OppositeOrders", WholeNumbers<OppositeOrders>, false, true, {0, 3, 2, 1, 4}, {}},
                      OwnWayCase{"RaisedFilterValues", WholeNumbers<RaisedFilterValues>, true, false, {1, 4, 2, 0, 3}, {0, 2, 3}},
                      OwnWayCase{"RaisedValues", WholeNumbers<RaisedValues>, true, false, {1, 4, 2, 0, 3}, {0, 2, 3}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cxtest
