/*
 * Checks the filter operators of the criteria: which operator class each kind number selects, and
 * the caption and symbol each class shows. It also checks how each operator matches record values,
 * the filter expression and caption texts built from a condition, and the date windows of the
 * relative-date kinds. Every test gets a fresh TestCriteria with the fields Name, Price and Born,
 * and adds one condition to it through Condition. The date tests also make Monday the first day of
 * the week and route the clock through a lambda that reads the fixture's own now, so SetToday
 * moves "today" while a test runs.
 */
#include "controls/data/cxFilter.h"

#include "DataTestSupport.h"
#include "FilterTestSupport.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

using namespace cx;
using cxtest::TestCriteria;
using platform::TDateTime;
using platform::VarArrayOf;

namespace {

// FilterExpression uses the field names, while FilterCaption uses the second AddField argument, so
// expressions read "Name ..." and captions read "Customer name ...".
class FilterOperatorTest : public ::testing::Test {
protected:
    FilterOperatorTest()
    {
        name = criteria.AddField("Name", "Customer name", 1);
        price = criteria.AddField("Price", "Unit price", 2);
        born = criteria.AddField("Born", "Birthday", 3);
    }
    // Clears first, so the criteria always holds exactly this one condition. Tests that call
    // Condition several times on the same criteria, such as the caption tests, rely on each call
    // replacing the last one. An empty display leaves the item to choose its own display text.
    TcxFilterCriteriaItem* Condition(platform::TObject* field, int kind, const Variant& operand,
                                     const QString& display = QString())
    {
        criteria.ClearConditions();
        return criteria.NewCondition(nullptr, field, kind, operand, display);
    }

    // Declared before the field pointers. The constructor body fills those pointers from AddField
    // on this criteria.
    TestCriteria criteria;
    cxtest::TestField* name;
    cxtest::TestField* price;
    cxtest::TestField* born;
};

// ---- every kind: class, caption, symbol -------------------------------------------------------------

struct KindCase {
    // One row per operator kind: the expected class name, caption and symbol for that kind number.
    int kind;
    const char* className;
    const char* caption;
    const char* symbol;
};

class FilterOperatorKindTest : public FilterOperatorTest, public ::testing::WithParamInterface<KindCase> {};

// Besides the texts, this checks that the table lookup FilterOperatorClass and the class of the
// operator actually built agree for every kind.
TEST_P(FilterOperatorKindTest, ClassCaptionAndSymbol)
{
    const KindCase& c = GetParam();
    // The operand is a non-null 5 on purpose: with a null operand, kinds 0, 1, 6 and 7 would
    // become blank tests and report the Null classes instead.
    TcxFilterCriteriaItem* item = Condition(price, c.kind, Variant(5));
    TcxFilterOperator* op = item->Operator();
    EXPECT_EQ(op->ClassName(), c.className);
    EXPECT_EQ(op->Caption(), c.caption);
    EXPECT_EQ(op->Symbol(), c.symbol);
    EXPECT_EQ(FilterOperatorClass(c.kind), op->ClassType());
}

// Kinds 0 to 35 are contiguous. Kinds 34 and 35 share the symbols "=" and "<>" with equal and not
// equal, and every date kind uses its caption as its symbol. Test names come from the class names,
// so each class name must be unique in this table.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, FilterOperatorKindTest,
    ::testing::Values(
        KindCase{0, "TcxFilterEqualOperator", "equals", "="},
        KindCase{1, "TcxFilterNotEqualOperator", "does not equal", "<>"},
        KindCase{2, "TcxFilterLessOperator", "is less than", "<"},
        KindCase{3, "TcxFilterLessEqualOperator", "is less than or equal to", "<="},
        KindCase{4, "TcxFilterGreaterOperator", "is greater than", ">"},
        KindCase{5, "TcxFilterGreaterEqualOperator", "is greater than or equal to", ">="},
        KindCase{6, "TcxFilterLikeOperator", "like", "LIKE"},
        KindCase{7, "TcxFilterNotLikeOperator", "not like", "NOT LIKE"},
        KindCase{8, "TcxFilterBetweenOperator", "between", "BETWEEN"},
        KindCase{9, "TcxFilterNotBetweenOperator", "not between", "NOT BETWEEN"},
        KindCase{10, "TcxFilterInListOperator", "in", "IN"},
        KindCase{11, "TcxFilterNotInListOperator", "not in", "NOT IN"},
        KindCase{12, "TcxFilterYesterdayOperator", "is yesterday", "is yesterday"},
        KindCase{13, "TcxFilterTodayOperator", "is today", "is today"},
        KindCase{14, "TcxFilterTomorrowOperator", "is tomorrow", "is tomorrow"},
        KindCase{15, "TcxFilterLast7DaysOperator", "is last 7 days", "is last 7 days"},
        KindCase{16, "TcxFilterLastWeekOperator", "is last week", "is last week"},
        KindCase{17, "TcxFilterLast14DaysOperator", "is last 14 days", "is last 14 days"},
        KindCase{18, "TcxFilterLastTwoWeeksOperator", "is last two weeks", "is last two weeks"},
        KindCase{19, "TcxFilterLast30DaysOperator", "is last 30 days", "is last 30 days"},
        KindCase{20, "TcxFilterLastMonthOperator", "is last month", "is last month"},
        KindCase{21, "TcxFilterLastYearOperator", "is last year", "is last year"},
        KindCase{22, "TcxFilterInPastOperator", "is past", "is past"},
        KindCase{23, "TcxFilterThisWeekOperator", "is this week", "is this week"},
        KindCase{24, "TcxFilterThisMonthOperator", "is this month", "is this month"},
        KindCase{25, "TcxFilterThisYearOperator", "is this year", "is this year"},
        KindCase{26, "TcxFilterNext7DaysOperator", "is next 7 days", "is next 7 days"},
        KindCase{27, "TcxFilterNextWeekOperator", "is next week", "is next week"},
        KindCase{28, "TcxFilterNext14DaysOperator", "is next 14 days", "is next 14 days"},
        KindCase{29, "TcxFilterNextTwoWeeksOperator", "is next two weeks", "is next two weeks"},
        KindCase{30, "TcxFilterNext30DaysOperator", "is next 30 days", "is next 30 days"},
        KindCase{31, "TcxFilterNextMonthOperator", "is next month", "is next month"},
        KindCase{32, "TcxFilterNextYearOperator", "is next year", "is next year"},
        KindCase{33, "TcxFilterInFutureOperator", "is future", "is future"},
        KindCase{34, "TcxFilterNullOperator", "is blank", "="},
        KindCase{35, "TcxFilterNotNullOperator", "is not blank", "<>"}),
    [](const auto& info) { return std::string(info.param.className + 8); });

// 36 is one past the last kind and -1 is below the first. The lookup returns nullptr for both, and
// NewCondition throws instead of building an item.
TEST_F(FilterOperatorTest, KindsOutsideTheTableAreRefused)
{
    EXPECT_EQ(FilterOperatorClass(36), nullptr);
    EXPECT_EQ(FilterOperatorClass(-1), nullptr);
    EXPECT_THROW(criteria.NewCondition(nullptr, price, 36, Variant(1)), platform::Exception);
    // A refused kind must not leave a half-built condition in the criteria.
    EXPECT_TRUE(criteria.HasNoConditions());
}

// With a null operand, Equal and Like become the is-blank test and NotEqual and NotLike become the
// is-not-blank test. A comparison like Less keeps its own class.
TEST_F(FilterOperatorTest, NullOperandTurnsEqualAndLikeIntoTheBlankTests)
{
    struct Row {
        int kind;
        const char* className;
    } rows[] = {{foEqual, "TcxFilterNullOperator"},
                {foLike, "TcxFilterNullOperator"},
                {foNotEqual, "TcxFilterNotNullOperator"},
                {foNotLike, "TcxFilterNotNullOperator"},
                {foLess, "TcxFilterLessOperator"}};
    for (const Row& row : rows) {
        // Streaming row.kind names the failing row, because every iteration replaces the previous
        // condition.
        TcxFilterCriteriaItem* item = Condition(name, row.kind, Variant::Null());
        EXPECT_EQ(item->Operator()->ClassName(), row.className) << row.kind;
    }
    TcxFilterCriteriaItem* item = Condition(name, foEqual, Variant::Null());
    EXPECT_EQ(item->Operator()->Caption(), "is blank");
    EXPECT_EQ(item->Operator()->Symbol(), "=");
    // No display was passed to Condition, so the item supplies "blank" itself.
    EXPECT_EQ(item->DisplayValue(), "blank");  // a blank display is filled in
    // Giving the condition a value again brings the kind's own class back.
    item->ChangeOperand(Variant("x"));
    EXPECT_EQ(item->Operator()->ClassName(), "TcxFilterEqualOperator");
}

// An empty string is an ordinary Equal operand until fcoSoftNull is set.
TEST_F(FilterOperatorTest, SoftNullCountsEmptyTextAsNull)
{
    TcxFilterCriteriaItem* item = Condition(name, foEqual, Variant(""));
    EXPECT_EQ(item->Operator()->ClassName(), "TcxFilterEqualOperator");
    // No new condition is made here: Operator() on the existing item follows the criteria's
    // current options.
    criteria.SetOptions(FilterOptionBit(fcoSoftNull));
    EXPECT_EQ(item->Operator()->ClassName(), "TcxFilterNullOperator");
}

// ---- Matches ----------------------------------------------------------------------------------------

struct MatchCase {
    // One Matches case: the kind and operand build the condition on Price, value plays the
    // record's value, and expected is the result.
    const char* name;
    int kind;
    Variant operand;
    Variant value;
    bool expected;
};

class FilterOperatorMatchTest : public FilterOperatorTest, public ::testing::WithParamInterface<MatchCase> {};

// Matches receives the record value first and the item's PreparedOperand second, never the raw
// operand, so each case tests the preparation step as well.
TEST_P(FilterOperatorMatchTest, Matches)
{
    const MatchCase& c = GetParam();
    TcxFilterCriteriaItem* item = Condition(price, c.kind, c.operand);
    EXPECT_EQ(item->Operator()->Matches(c.value, item->PreparedOperand()), c.expected);
}

// The table pins down these rules. Integer 5 equals double 5.0. A null value counts as least, so
// null < 5 is true and null > 5 is false. LIKE is case sensitive, % stands for any run of
// characters and _ for exactly one. BETWEEN includes both ends, and a scalar operand makes it
// false. IN accepts a scalar as a one-item list. A null operand turns Equal and NotEqual into the
// blank tests.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterOperatorMatchTest,
    ::testing::Values(
        MatchCase{"EqualSame", foEqual, Variant(5), Variant(5), true},
        MatchCase{"EqualAcrossKinds", foEqual, Variant(5), Variant(5.0), true},
        MatchCase{"EqualDiffers", foEqual, Variant(5), Variant(6), false},
        MatchCase{"NotEqual", foNotEqual, Variant(5), Variant(6), true},
        MatchCase{"LessTrue", foLess, Variant(5), Variant(4), true},
        MatchCase{"LessEqualIsFalse", foLess, Variant(5), Variant(5), false},
        MatchCase{"LessNullValueIsLeast", foLess, Variant(5), Variant::Null(), true},
        MatchCase{"LessEqualAtBound", foLessEqual, Variant(5), Variant(5), true},
        MatchCase{"GreaterTrue", foGreater, Variant(5), Variant(6), true},
        MatchCase{"GreaterNullValue", foGreater, Variant(5), Variant::Null(), false},
        MatchCase{"GreaterEqualAtBound", foGreaterEqual, Variant(5), Variant(5), true},
        MatchCase{"LikeBegins", foLike, Variant("ab%"), Variant("abc"), true},
        MatchCase{"LikeCaseSensitive", foLike, Variant("AB%"), Variant("abc"), false},
        MatchCase{"LikeAnyOne", foLike, Variant("a_c"), Variant("abc"), true},
        MatchCase{"NotLike", foNotLike, Variant("ab%"), Variant("xbc"), true},
        MatchCase{"BetweenInside", foBetween, VarArrayOf({Variant(1), Variant(5)}), Variant(3), true},
        MatchCase{"BetweenAtLow", foBetween, VarArrayOf({Variant(1), Variant(5)}), Variant(1), true},
        MatchCase{"BetweenAtHigh", foBetween, VarArrayOf({Variant(1), Variant(5)}), Variant(5), true},
        MatchCase{"BetweenAbove", foBetween, VarArrayOf({Variant(1), Variant(5)}), Variant(6), false},
        MatchCase{"BetweenOperandNoPair", foBetween, Variant(1), Variant(1), false},
        MatchCase{"NotBetweenAbove", foNotBetween, VarArrayOf({Variant(1), Variant(5)}), Variant(6), true},
        MatchCase{"NotBetweenInside", foNotBetween, VarArrayOf({Variant(1), Variant(5)}), Variant(2), false},
        MatchCase{"InListFound", foInList, VarArrayOf({Variant(1), Variant(3), Variant(7)}), Variant(7), true},
        MatchCase{"InListMissing", foInList, VarArrayOf({Variant(1), Variant(3)}), Variant(2), false},
        MatchCase{"InListScalarOperand", foInList, Variant(3), Variant(3), true},
        MatchCase{"NotInListMissing", foNotInList, VarArrayOf({Variant(1), Variant(3)}), Variant(2), true},
        MatchCase{"IsNullNull", foIsNull, Variant(), Variant::Null(), true},
        MatchCase{"IsNullValue", foIsNull, Variant(), Variant(0), false},
        MatchCase{"IsNotNullValue", foIsNotNull, Variant(), Variant(0), true},
        MatchCase{"EqualNullOperandIsBlankTest", foEqual, Variant::Null(), Variant::Null(), true},
        MatchCase{"NotEqualNullOperandIsNonBlankTest", foNotEqual, Variant::Null(), Variant(1), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The list item "abc" cannot be compared with 5. Matches lets EVariantError propagate rather than
// returning false, leaving the evaluation to deal with it.
TEST_F(FilterOperatorTest, InListRaisesAConversionErrorForTheEvaluationToHandle)
{
    TcxFilterCriteriaItem* item = Condition(price, foInList, VarArrayOf({Variant("abc")}));
    EXPECT_THROW(item->Operator()->Matches(Variant(5), item->PreparedOperand()), platform::EVariantError);
}

// The array's bounds are 3 to 4, so an item indexed from 0 would miss both values. BETWEEN also
// takes its pair from the low bound and the next element: 15 lies inside 10 to 20.
TEST_F(FilterOperatorTest, InListUsesTheOperandsOwnLowBound)
{
    Variant list = platform::VarArrayCreate(3, 4, platform::varVariant);
    list.PutElement(3, Variant(10));
    list.PutElement(4, Variant(20));
    TcxFilterCriteriaItem* item = Condition(price, foInList, list);
    EXPECT_TRUE(item->Operator()->Matches(Variant(10), item->PreparedOperand()));
    EXPECT_TRUE(item->Operator()->Matches(Variant(20), item->PreparedOperand()));
    TcxFilterCriteriaItem* between = Condition(price, foBetween, list);
    EXPECT_TRUE(between->Operator()->Matches(Variant(15), between->PreparedOperand()));
}

// ---- value and expression texts ------------------------------------------------------------------------

struct ExpressionCase {
    const char* name;
    int kind;
    Variant operand;
    const char* expression;
    // A bit mask with one switch per construct. Each bit is passed on separately below, so a case
    // can expand several constructs at once.
    unsigned expand = 0;  // 1 BETWEEN, 2 LIKE, 4 IN
};

class FilterExpressionTest : public FilterOperatorTest, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(FilterExpressionTest, Expression)
{
    const ExpressionCase& c = GetParam();
    criteria.SetExpandBetween(c.expand & 1);
    criteria.SetExpandLike(c.expand & 2);
    criteria.SetExpandIn(c.expand & 4);
    // Equal and NotEqual with an array operand need a field that names several columns.
    // "Name;Price" lists them separated by semicolons, and each array item is compared with the
    // field in the same position. All other cases use the single Name field.
    Condition((c.kind == foEqual || c.kind == foNotEqual) && c.operand.IsArray() ? criteria.AddField("Name;Price", "Both", 9) : name, c.kind,
              c.operand);
    // Every condition stands in parentheses, the root's too.
    EXPECT_EQ(criteria.FilterExpression(), u'(' + QString::fromUtf8(c.expression) + u')');
}

// Covers the main text rules: single quotes inside strings are doubled, null is written NULL, and
// true is written True. An expanded NOT LIKE keeps a leading space before NOT. NOT BETWEEN, NOT IN
// and NotEqual on several fields negate the whole expanded group.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterExpressionTest,
    ::testing::Values(
        ExpressionCase{"QuoteDoubled", foEqual, Variant("O'Neil"), "Name = 'O''Neil'"},
        ExpressionCase{"Number", foGreater, Variant(5), "Name > 5"},
        ExpressionCase{"Null", foIsNull, Variant::Null(), "Name = NULL"},
        ExpressionCase{"NullNotEqual", foNotEqual, Variant::Null(), "Name <> NULL"},
        ExpressionCase{"Boolean", foEqual, Variant(true), "Name = True"},
        ExpressionCase{"Like", foLike, Variant("ab%"), "Name LIKE 'ab%'"},
        ExpressionCase{"NotLike", foNotLike, Variant("ab%"), "Name NOT LIKE 'ab%'"},
        ExpressionCase{"NotLikeExpanded", foNotLike, Variant("ab%"), " NOT (Name LIKE 'ab%')", 2},
        ExpressionCase{"Between", foBetween, VarArrayOf({Variant(1), Variant(5)}), "Name BETWEEN 1 AND 5"},
        ExpressionCase{"BetweenExpanded", foBetween, VarArrayOf({Variant(1), Variant(5)}),
                       "(Name >= 1) AND (Name <= 5)", 1},
        ExpressionCase{"NotBetween", foNotBetween, VarArrayOf({Variant("a"), Variant("b")}),
                       "Name NOT BETWEEN 'a' AND 'b'"},
        ExpressionCase{"NotBetweenExpanded", foNotBetween, VarArrayOf({Variant(1), Variant(5)}),
                       "NOT ((Name >= 1) AND (Name <= 5))", 1},
        ExpressionCase{"InList", foInList, VarArrayOf({Variant(1), Variant("x")}), "Name IN (1, 'x')"},
        ExpressionCase{"InListExpanded", foInList, VarArrayOf({Variant(1), Variant(2)}), "(Name = 1) OR (Name = 2)", 4},
        ExpressionCase{"NotInList", foNotInList, VarArrayOf({Variant(1), Variant(2)}), "Name NOT IN (1, 2)"},
        ExpressionCase{"NotInListExpanded", foNotInList, VarArrayOf({Variant(1), Variant(2)}),
                       "NOT ((Name = 1) OR (Name = 2))", 4},
        ExpressionCase{"EqualOnSeveralFields", foEqual, VarArrayOf({Variant("a"), Variant(2)}),
                       "(Name = 'a') AND (Price = 2)"},
        ExpressionCase{"NotEqualOnSeveralFields", foNotEqual, VarArrayOf({Variant("a"), Variant(2)}),
                       "NOT ((Name = 'a') AND (Price = 2))"}),
    [](const auto& info) { return std::string(info.param.name); });

// Date values are formatted with the criteria's date-time pattern and quoted: 4 March 2026 with
// "yyyy-mm-dd" gives '2026-03-04'.
TEST_F(FilterOperatorTest, DatesAreQuotedInTheCriteriasDateFormat)
{
    criteria.SetDateTimeFormat("yyyy-mm-dd");
    Condition(born, foLess, Variant::FromDateTime(platform::EncodeDate(2026, 3, 4)));
    EXPECT_EQ(criteria.FilterExpression(), "(Born < '2026-03-04')");
}

// The override gets the text after the default quoting ('x') and may rewrite it. Prefixing N gives
// N'x'. Only string values are changed, so numbers pass through as they are.
TEST_F(FilterOperatorTest, AdjustValueTextHookHasTheLastWord)
{
    struct Quoting : TestCriteria {
        void AdjustValueText(TcxFilterCriteriaItem*, const Variant& value, QString& text) override
        {
            if (platform::VarIsStr(value)) text = "N" + text;
        }
    } quoting;
    quoting.NewCondition(nullptr, quoting.AddField("Name", "Name", 1), foEqual, Variant("x"));
    EXPECT_EQ(quoting.FilterExpression(), "(Name = N'x')");
}

// ---- captions and display texts ---------------------------------------------------------------------

struct LikeCaptionCase {
    // The pattern is both the LIKE operand and the display text. caption is what the operator
    // shows, and display is the value text once operator descriptions are on.
    const char* name;
    int kind;
    const char* pattern;
    const char* caption;
    const char* display;  // the display text with operator descriptions shown
};

class FilterLikeCaptionTest : public FilterOperatorTest, public ::testing::WithParamInterface<LikeCaptionCase> {};

// The caption depends on where the % wildcards sit: at both ends it reads "contains", only at the
// end "begins with", only at the start "ends with". Wildcards are stripped from the display text
// only while fcoShowOperatorDescription is set.
TEST_P(FilterLikeCaptionTest, CaptionByWildcardEnds)
{
    const LikeCaptionCase& c = GetParam();
    TcxFilterCriteriaItem* item = Condition(name, c.kind, Variant(c.pattern), c.pattern);
    EXPECT_EQ(item->Operator()->Caption(), c.caption);
    EXPECT_EQ(item->DisplayValueText(), c.pattern);
    criteria.SetOptions(FilterOptionBit(fcoShowOperatorDescription));
    EXPECT_EQ(item->DisplayValueText(), c.display);
    // The caption is built as "(field caption, operator caption, value text)", for example
    // "(Customer name begins with abc)".
    EXPECT_EQ(criteria.FilterCaption(), QStringLiteral("(Customer name %1 %2)").arg(c.caption, c.display));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterLikeCaptionTest,
    ::testing::Values(LikeCaptionCase{"Contains", foLike, "%abc%", "contains", "abc"},
                      LikeCaptionCase{"BeginsWith", foLike, "abc%", "begins with", "abc"},
                      LikeCaptionCase{"EndsWith", foLike, "%%abc", "ends with", "abc"},
                      LikeCaptionCase{"WildcardAlone", foLike, "%", "like", "%"},
                      LikeCaptionCase{"NoWildcard", foLike, "abc", "like", "abc"},
                      LikeCaptionCase{"DoesNotContain", foNotLike, "%abc%", "does not contain", "abc"},
                      LikeCaptionCase{"DoesNotBeginWith", foNotLike, "abc%", "does not begin with", "abc"},
                      LikeCaptionCase{"DoesNotEndWith", foNotLike, "%abc", "does not end with", "abc"},
                      LikeCaptionCase{"NotLike", foNotLike, "a%c", "not like", "a%c"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayCase {
    const char* name;
    int kind;
    const char* display;
    const char* shown;
};

class FilterDisplayTest : public FilterOperatorTest, public ::testing::WithParamInterface<DisplayCase> {};

// Every case has the operand {1, 5}, but the text shown comes from the display string, parsed by
// the operator kind.
TEST_P(FilterDisplayTest, DisplayValueText)
{
    const DisplayCase& c = GetParam();
    TcxFilterCriteriaItem* item = Condition(price, c.kind, VarArrayOf({Variant(1), Variant(5)}), c.display);
    EXPECT_EQ(item->DisplayValueText(), c.shown);
}

// BETWEEN splits the display at ';', trims each part, and joins the first two with " and ". A
// missing second part leaves "1 and ", and a third part such as "c" is dropped. IN joins all parts
// inside parentheses. A date kind shows nothing, whatever the display.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterDisplayTest,
    ::testing::Values(DisplayCase{"BetweenPair", foBetween, "1;5", "1 and 5"},
                      DisplayCase{"BetweenSecondMissing", foBetween, "1", "1 and "},
                      DisplayCase{"BetweenPartsTrimmed", foNotBetween, " a ; b ;c", "a and b"},
                      DisplayCase{"InList", foInList, "a; b;c", "(a, b, c)"},
                      DisplayCase{"InListEmpty", foNotInList, "", "()"},
                      DisplayCase{"DateOperatorEmpties", foToday, "whatever", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// BETWEEN always shows its caption word "between". A comparison shows its symbol ">" until
// descriptions are turned on.
TEST_F(FilterOperatorTest, BetweenAndInShowTheirCaptionsEvenWithoutDescriptions)
{
    Condition(price, foBetween, VarArrayOf({Variant(1), Variant(5)}), "1;5");
    EXPECT_EQ(criteria.FilterCaption(), "(Unit price between 1 and 5)");
    Condition(price, foGreater, Variant(5), "5");
    EXPECT_EQ(criteria.FilterCaption(), "(Unit price > 5)");
    criteria.SetOptions(FilterOptionBit(fcoShowOperatorDescription));
    EXPECT_EQ(criteria.FilterCaption(), "(Unit price is greater than 5)");
}

// Without descriptions, the blank test shows its symbol and the filled-in "blank". With
// descriptions, the caption "is blank" stands alone with no value.
TEST_F(FilterOperatorTest, BlankTestsShowNoValueWithDescriptions)
{
    Condition(name, foEqual, Variant::Null());
    EXPECT_EQ(criteria.FilterCaption(), "(Customer name = blank)");
    criteria.SetOptions(FilterOptionBit(fcoShowOperatorDescription));
    EXPECT_EQ(criteria.FilterCaption(), "(Customer name is blank)");
}

// Positions start at 1. From 1, the part " a " is trimmed to "a", and position moves past the ';'
// at 4 to 5. "b" ends at the ';' at 6. The empty part between the two ';' gives "". The last part
// "c" moves position past the end of the 9 characters.
TEST(FilterTextHelpers, ListParts)
{
    int position = 1;
    const QString text = " a ;b;; c";
    EXPECT_EQ(NextListPart(text, position), "a");
    EXPECT_EQ(position, 5);
    EXPECT_EQ(NextListPart(text, position), "b");
    EXPECT_EQ(NextListPart(text, position), "");
    EXPECT_EQ(NextListPart(text, position), "c");
    EXPECT_GT(position, text.size());
    // Empty text parses to a string variant, not an empty array.
    EXPECT_EQ(ParseListText("").VarType(), platform::varString);
    // The trailing ';' adds no second item, so the list caption holds only x.
    EXPECT_EQ(ListCaption(ParseListText("x;")), "(x)");
    // A null item in a pair is shown as "blank".
    EXPECT_EQ(PairCaption(VarArrayOf({Variant::Null(), Variant(2)})), "blank and 2");
}

// ---- relative dates -----------------------------------------------------------------------------------

class FilterDateOperatorTest : public FilterOperatorTest {
protected:
    // FirstDayOfWeek 1 makes weeks run Monday to Sunday, which the week rows in the table below
    // expect.
    FilterDateOperatorTest() : settings(MondayFirst()) {}
    static platform::TFormatSettings MondayFirst()
    {
        platform::TFormatSettings s = platform::FormatSettings();
        s.FirstDayOfWeek = 1;
        return s;
    }
    // The default time 0.5 puts the clock at midday, so the bounds must come from the date alone
    // and not from the exact moment.
    void SetToday(int y, int m, int d, double time = 0.5) { now = platform::EncodeDate(y, m, d) + time; }

    platform::ScopedFormatSettings settings;
    TDateTime now = 0;
    // The lambda reads now each time the clock is asked, so SetToday after construction still
    // moves "today" for operators that already exist.
    platform::ScopedNowSource clock{[this] { return now; }};
};

struct DateCase {
    const char* name;
    int kind;
    int today[3];
    // A zero year marks an open end, and DateOf turns it into 0, which StartDate or EndDate must
    // also return.
    int start[3];  // {0,0,0}: open
    int end[3];
};

class FilterDateBoundsTest : public FilterDateOperatorTest, public ::testing::WithParamInterface<DateCase> {};

TDateTime DateOf(const int (&ymd)[3]) { return ymd[0] ? platform::EncodeDate(ymd[0], ymd[1], ymd[2]) : 0; }

// The clock is set before the condition is made, then the window is probed 0.001 day (about 86
// seconds) either side of each set bound. A null value never falls in any window.
TEST_P(FilterDateBoundsTest, Bounds)
{
    const DateCase& c = GetParam();
    SetToday(c.today[0], c.today[1], c.today[2]);
    TcxFilterCriteriaItem* item = Condition(born, c.kind, Variant());
    // Each relative-date kind must derive from TcxFilterDateOperator for StartDate and EndDate to
    // be reachable. ASSERT stops the test before a null dereference.
    auto* op = dynamic_cast<TcxFilterDateOperator*>(item->Operator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->StartDate(), DateOf(c.start));
    EXPECT_EQ(op->EndDate(), DateOf(c.end));
    // The window is start inclusive and end exclusive.
    if (c.start[0]) {
        EXPECT_TRUE(op->Matches(Variant::FromDateTime(DateOf(c.start)), Variant()));
        EXPECT_FALSE(op->Matches(Variant::FromDateTime(DateOf(c.start) - 0.001), Variant()));
    }
    if (c.end[0]) {
        EXPECT_TRUE(op->Matches(Variant::FromDateTime(DateOf(c.end) - 0.001), Variant()));
        EXPECT_FALSE(op->Matches(Variant::FromDateTime(DateOf(c.end)), Variant()));
    }
    EXPECT_FALSE(op->Matches(Variant::Null(), Variant()));
}

// 9 December 2026 is a Wednesday; weeks start on Monday 7 December.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterDateBoundsTest,
    ::testing::Values(
        DateCase{"Yesterday", foYesterday, {2026, 12, 9}, {2026, 12, 8}, {2026, 12, 9}},
        DateCase{"Today", foToday, {2026, 12, 9}, {2026, 12, 9}, {2026, 12, 10}},
        DateCase{"Tomorrow", foTomorrow, {2026, 12, 9}, {2026, 12, 10}, {2026, 12, 11}},
        DateCase{"Last7DaysIncludeToday", foLast7Days, {2026, 12, 9}, {2026, 12, 3}, {2026, 12, 10}},
        DateCase{"LastWeek", foLastWeek, {2026, 12, 9}, {2026, 11, 30}, {2026, 12, 7}},
        DateCase{"Last14Days", foLast14Days, {2026, 12, 9}, {2026, 11, 26}, {2026, 12, 10}},
        DateCase{"LastTwoWeeks", foLastTwoWeeks, {2026, 12, 9}, {2026, 11, 23}, {2026, 12, 7}},
        DateCase{"Last30Days", foLast30Days, {2026, 12, 9}, {2026, 11, 10}, {2026, 12, 10}},
        DateCase{"LastMonth", foLastMonth, {2026, 12, 9}, {2026, 11, 1}, {2026, 12, 1}},
        DateCase{"LastMonthInJanuary", foLastMonth, {2027, 1, 15}, {2026, 12, 1}, {2027, 1, 1}},
        DateCase{"LastYear", foLastYear, {2026, 12, 9}, {2025, 1, 1}, {2026, 1, 1}},
        DateCase{"InPast", foInPast, {2026, 12, 9}, {0, 0, 0}, {2026, 12, 9}},
        DateCase{"ThisWeekMondayToSunday", foThisWeek, {2026, 12, 9}, {2026, 12, 7}, {2026, 12, 14}},
        DateCase{"ThisMonth", foThisMonth, {2026, 11, 30}, {2026, 11, 1}, {2026, 12, 1}},
        DateCase{"ThisMonthInDecember", foThisMonth, {2026, 12, 9}, {2026, 12, 1}, {2027, 1, 1}},
        DateCase{"ThisYear", foThisYear, {2026, 12, 9}, {2026, 1, 1}, {2027, 1, 1}},
        DateCase{"Next7DaysIncludeToday", foNext7Days, {2026, 12, 9}, {2026, 12, 9}, {2026, 12, 16}},
        DateCase{"NextWeek", foNextWeek, {2026, 12, 9}, {2026, 12, 14}, {2026, 12, 21}},
        DateCase{"Next14Days", foNext14Days, {2026, 12, 9}, {2026, 12, 9}, {2026, 12, 23}},
        DateCase{"NextTwoWeeks", foNextTwoWeeks, {2026, 12, 9}, {2026, 12, 14}, {2026, 12, 28}},
        DateCase{"Next30Days", foNext30Days, {2026, 12, 9}, {2026, 12, 9}, {2027, 1, 8}},
        DateCase{"NextMonthInNovember", foNextMonth, {2026, 11, 9}, {2026, 12, 1}, {2027, 1, 1}},
        DateCase{"NextMonthInDecember", foNextMonth, {2026, 12, 9}, {2027, 1, 1}, {2027, 2, 1}},
        DateCase{"NextYear", foNextYear, {2026, 12, 9}, {2027, 1, 1}, {2028, 1, 1}},
        DateCase{"InFuture", foInFuture, {2026, 12, 9}, {2026, 12, 10}, {0, 0, 0}},
        DateCase{"ThisWeekOnSunday", foThisWeek, {2026, 12, 13}, {2026, 12, 7}, {2026, 12, 14}}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock starts at 9 December plus 0.99 day (23:45:36), and the row's Born is 06:00 the same
// day. At 00:14:24 on 10 December the same condition no longer matches, so the window follows the
// clock each time a record is checked.
TEST_F(FilterDateOperatorTest, TodayFollowsTheDayPastMidnight)
{
    SetToday(2026, 12, 9, 0.99);
    // Values come in field order, so the third one is Born, which Rows[0][2] edits later.
    criteria.AddRow({Variant(), Variant(), Variant::FromDateTime(platform::EncodeDate(2026, 12, 9) + 0.25)});
    Condition(born, foToday, Variant());
    EXPECT_TRUE(criteria.MatchesRecord(0));
    SetToday(2026, 12, 10, 0.01);  // the filter was left on over midnight
    EXPECT_FALSE(criteria.MatchesRecord(0));
    // Midnight of 10 December is the new window's inclusive start, so it matches.
    criteria.Rows[0][2] = Variant::FromDateTime(platform::EncodeDate(2026, 12, 10));
    EXPECT_TRUE(criteria.MatchesRecord(0));
}

// Only the bounds that are set appear in the expression: InPast writes only "< today", and
// InFuture writes only ">= tomorrow". The extra parentheses come from wrapping the condition.
TEST_F(FilterDateOperatorTest, ExpressionGivesTheSetBoundsOnly)
{
    criteria.SetDateTimeFormat("yyyy-mm-dd");
    SetToday(2026, 12, 9);
    Condition(born, foToday, Variant());
    EXPECT_EQ(criteria.FilterExpression(), "((Born >= '2026-12-09') AND (Born < '2026-12-10'))");
    Condition(born, foInPast, Variant());
    EXPECT_EQ(criteria.FilterExpression(), "((Born < '2026-12-09'))");
    Condition(born, foInFuture, Variant());
    EXPECT_EQ(criteria.FilterExpression(), "((Born >= '2026-12-10'))");
    EXPECT_EQ(criteria.FilterCaption(), "(Birthday is future)");
}

// With no clock override in this test, FilterToday comes from the system clock and must equal
// platform::Date().
TEST(FilterToday, SystemClockDayIsTodaysDate)
{
    EXPECT_EQ(FilterToday(), platform::Date());
}

}  // namespace
