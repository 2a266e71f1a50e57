/*
 * Exercises filter criteria through a test subclass with two linked fields. It covers evaluation
 * of condition trees against rows under each option, the expression and caption texts, when change
 * notices fire, and how removing conditions reshapes groups. It also covers the binary stream in
 * versions 1 to 3 with its error handling, copying, the wrapper component stream, and value lists.
 * Helpers save to and load from memory streams so tests can compare raw bytes. The fixture counts
 * OnChanged calls to check exactly how many notices a change sends.
 */
#include "controls/data/cxCalendarTables.h"
#include "controls/data/cxFilter.h"

#include "DataTestSupport.h"
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;
using cxtest::TestCriteria;
using platform::VarArrayOf;

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// A literal's bytes, zeros included.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N])
{
    // N − 1 drops the literal's final zero, while the explicit length keeps zeros inside it, which
    // the wrapper's expected bytes contain.
    return QByteArray(text, qsizetype(N - 1));
}

QByteArray Saved(TcxFilterCriteria& criteria, int limit = 0)
{
    platform::TMemoryStream stream;
    // A nonzero limit caps the version written: with 1 the header is left out and SavedVersion
    // reports 1, as the stream tests show.
    criteria.SaveItems(stream, limit);
    return stream.Data();
}

void Load(TcxFilterCriteria& criteria, const QByteArray& bytes)
{
    platform::TMemoryStream stream(bytes);
    criteria.LoadItems(stream);
}

class FilterCriteriaTest : public ::testing::Test {
protected:
    FilterCriteriaTest()
    {
        // The ids 1 and 2 and the link names CustName and UnitPrice are what a load matches
        // against.
        name = criteria.AddField("Name", "Customer", 1, "CustName");
        price = criteria.AddField("Price", "Unit price", 2, "UnitPrice");
        criteria.OnChanged = [this](TcxFilterCriteria*) { ++changes; };
    }

    TestCriteria criteria;
    cxtest::TestField* name;
    cxtest::TestField* price;
    int changes = 0;
};

// ---- evaluation ---------------------------------------------------------------------------------------

struct FoldCase {
    const char* name;
    TcxFilterBoolOperatorKind kind;
    bool a, b;
    bool expected;
};

class FilterFoldTest : public FilterCriteriaTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(FilterFoldTest, GroupResult)
{
    const FoldCase& c = GetParam();
    // Price = 1 is A, Price < 5 is B; the record value decides which are true.
    criteria.Root()->ChangeBoolOperator(c.kind);
    // The record's price is 1: A tests equality with 1 or 2, and B tests "less than" 5 or 0, so
    // each flag directly sets its condition's truth.
    criteria.NewCondition(nullptr, price, foEqual, Variant(c.a ? 1 : 2));
    criteria.NewCondition(nullptr, price, foLess, Variant(c.b ? 5 : 0));
    criteria.AddRow({Variant("n"), Variant(1)});
    EXPECT_EQ(criteria.MatchesRecord(0), c.expected);
}

// The NOT forms negate the plain result: NotAnd of true and false is not(false), which is true.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterFoldTest,
    ::testing::Values(FoldCase{"AndBoth", fboAnd, true, true, true}, FoldCase{"AndOne", fboAnd, true, false, false},
                      FoldCase{"OrOne", fboOr, false, true, true}, FoldCase{"OrNone", fboOr, false, false, false},
                      FoldCase{"NotAndBoth", fboNotAnd, true, true, false},
                      FoldCase{"NotAndOne", fboNotAnd, true, false, true},
                      FoldCase{"NotOrNone", fboNotOr, false, false, true},
                      FoldCase{"NotOrOne", fboNotOr, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterCriteriaTest, NoConditionsMatchEveryRecordAndHaveNoTexts)
{
    criteria.AddRow({Variant("n"), Variant(1)});
    EXPECT_TRUE(criteria.HasNoConditions());
    EXPECT_TRUE(criteria.MatchesRecord(0));
    EXPECT_EQ(criteria.FilterCaption(), "");
    EXPECT_EQ(criteria.FilterExpression(), "");
    criteria.Root()->AppendGroup(fboOr);  // an empty group is true as well
    EXPECT_TRUE(criteria.MatchesRecord(0));
}

TEST_F(FilterCriteriaTest, IgnoreNullMakesComparisonsWithNullFalse)
{
    criteria.NewCondition(nullptr, price, foLess, Variant(5));
    criteria.AddRow({Variant("n"), Variant::Null()});
    EXPECT_TRUE(criteria.MatchesRecord(0));  // Null sorts before every value
    // With fcoIgnoreNull, any comparison with Null is false.
    criteria.SetOptions(FilterOptionBit(fcoIgnoreNull));
    EXPECT_FALSE(criteria.MatchesRecord(0));
    criteria.ClearConditions();
    criteria.NewCondition(nullptr, price, foIsNull, Variant());
    EXPECT_TRUE(criteria.MatchesRecord(0));  // the blank tests still see Null
}

TEST_F(FilterCriteriaTest, SoftCompareContainsConversionErrors)
{
    criteria.NewCondition(nullptr, price, foInList, VarArrayOf({Variant("abc")}));
    criteria.AddRow({Variant("n"), Variant(1)});
    // "abc" cannot be converted for comparison with 1, so matching throws; fcoSoftCompare turns
    // that failure into false.
    EXPECT_THROW(criteria.MatchesRecord(0), platform::EVariantError);
    criteria.SetOptions(FilterOptionBit(fcoSoftCompare));
    EXPECT_FALSE(criteria.MatchesRecord(0));
}

TEST_F(FilterCriteriaTest, CaseInsensitiveFollowsTheOptionAfterConditionsExist)
{
    criteria.NewCondition(nullptr, name, foLike, Variant("ab%"));
    // FromScaled(12500) equals the record's 1.25, so only the LIKE condition decides the result.
    criteria.NewCondition(nullptr, price, foEqual, Variant(platform::Currency::FromScaled(12500)));
    criteria.AddRow({Variant("ABC"), Variant(1.25)});
    EXPECT_FALSE(criteria.MatchesRecord(0));
    criteria.SetOptions(FilterOptionBit(fcoCaseInsensitive));
    EXPECT_TRUE(criteria.MatchesRecord(0));
    // The result follows the options in force at evaluation time, not those present when the
    // conditions were made.
    criteria.SetOptions(0);
    EXPECT_FALSE(criteria.MatchesRecord(0));
}

// ---- texts --------------------------------------------------------------------------------------------

TEST_F(FilterCriteriaTest, NestedGroupsComposeTheirTexts)
{
    // The last argument is the display text the caption uses.
    criteria.NewCondition(nullptr, price, foLess, Variant(5), "5");
    TcxFilterCriteriaItemList* group = criteria.Root()->AppendGroup(fboOr);
    criteria.NewCondition(group, name, foEqual, Variant("x"), "x");
    criteria.NewCondition(group, name, foEqual, Variant("y"), "y");
    // The expression uses field names, quoted strings and upper-case operators; the caption uses
    // captions, display texts and lower case.
    EXPECT_EQ(criteria.FilterExpression(), "(Price < 5) AND ((Name = 'x') OR (Name = 'y'))");
    EXPECT_EQ(criteria.FilterCaption(), "(Unit price < 5) and ((Customer = x) or (Customer = y))");
    group->ChangeBoolOperator(fboNotOr);
    criteria.Root()->ChangeBoolOperator(fboNotAnd);
    EXPECT_EQ(criteria.FilterExpression(), "NOT ((Price < 5) AND (NOT ((Name = 'x') OR (Name = 'y'))))");
    EXPECT_EQ(criteria.FilterCaption(), "not ((Unit price < 5) and (not ((Customer = x) or (Customer = y))))");
}

// ---- change notices -------------------------------------------------------------------------------------

TEST_F(FilterCriteriaTest, OneNoticeForABatchOfChanges)
{
    // Locks nest, and one notice is sent only when the outermost lock is released, however many
    // changes it covered.
    criteria.LockChanges();
    criteria.LockChanges();
    for (int i = 0; i < 3; ++i) criteria.NewCondition(nullptr, price, foEqual, Variant(i));
    criteria.UnlockChanges();
    EXPECT_EQ(changes, 0);
    criteria.UnlockChanges();
    EXPECT_EQ(changes, 1);
    criteria.NewCondition(nullptr, price, foEqual, Variant(9));
    EXPECT_EQ(changes, 2);
    criteria.SetPercentWildcard(u'%');  // the same value is no change
    EXPECT_EQ(changes, 2);
    criteria.SetPercentWildcard(u'*');
    EXPECT_EQ(changes, 3);
}

TEST_F(FilterCriteriaTest, RemovingTheOnlyConditionOfAGroupRemovesTheGroup)
{
    criteria.NewCondition(nullptr, price, foEqual, Variant(1));
    TcxFilterCriteriaItemList* outer = criteria.Root()->AppendGroup(fboOr);
    TcxFilterCriteriaItemList* inner = outer->AppendGroup(fboAnd);
    criteria.NewCondition(inner, name, foEqual, Variant("x"));
    changes = 0;
    // Removing the condition empties the inner group, which empties the outer one, so both go.
    criteria.RemoveConditionsForLink(name);
    EXPECT_EQ(criteria.Root()->ChildCount(), 1);  // both emptied groups went
    EXPECT_EQ(changes, 1);
    criteria.RemoveConditionsForLink(name);  // nothing left to remove: no notice
    EXPECT_EQ(changes, 1);
}

TEST_F(FilterCriteriaTest, RemovingOneOfTwoConditionsDissolvesTheGroup)
{
    TcxFilterCriteriaItemList* group = criteria.Root()->AppendGroup(fboOr);
    criteria.NewCondition(group, name, foEqual, Variant("x"));
    TcxFilterCriteriaItem* kept = criteria.NewCondition(group, price, foEqual, Variant(2));
    criteria.NewCondition(nullptr, price, foLess, Variant(9));
    // Removing x leaves the Or group holding only kept, so the group is dissolved.
    criteria.RemoveConditionsForLink(name);
    ASSERT_EQ(criteria.Root()->ChildCount(), 2);
    EXPECT_EQ(criteria.Root()->ChildAt(1), kept);  // moved to the end of its grandparent
    EXPECT_EQ(kept->Parent(), criteria.Root());
    EXPECT_EQ(criteria.ConditionForLink(name), nullptr);
}

// ---- stream -------------------------------------------------------------------------------------------

TEST_F(FilterCriteriaTest, FreshCriteriaBytes)
{
    // Even an empty tree writes bytes, and SavedVersion reports the version last written, here 2.
    EXPECT_EQ(Saved(criteria), Hex("ffffffff" "00" "00000000"));
    EXPECT_EQ(criteria.SavedVersion(), 2);
}

TEST_F(FilterCriteriaTest, ConditionBytesInEachVersion)
{
    criteria.NewCondition(nullptr, price, foLess, Variant(5), "5");
    // The condition's bytes are shared by each version's expected output.
    const char* condition = "00" "445841464d54" "02" "0100000035" "02000000";
    EXPECT_EQ(Saved(criteria), Hex((std::string("ffffffff" "00" "01000000") + condition + "0205").c_str()));
    criteria.SetStreamVersion(3);
    // Version 3 changes the leading word and adds a block after the condition's bytes.
    EXPECT_EQ(Saved(criteria),
              Hex((std::string("feffffff" "00" "01000000") + condition + "09000000" "556e69745072696365" "0205").c_str()));
    // With limit 1 the bytes lose the header part but keep the condition unchanged.
    EXPECT_EQ(Saved(criteria, 1), Hex((std::string("01000000") + condition + "0205").c_str()));
    EXPECT_EQ(criteria.SavedVersion(), 1);
}

struct RoundTripCase {
    const char* name;
    int version;
};

class FilterRoundTripTest : public FilterCriteriaTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(FilterRoundTripTest, TreeComesBackTheSame)
{
    criteria.SetStreamVersion(GetParam().version);
    criteria.NewCondition(nullptr, price, foBetween, VarArrayOf({Variant(1), Variant(5.5)}), "1;5.5");
    TcxFilterCriteriaItemList* group = criteria.Root()->AppendGroup(fboNotOr);
    criteria.NewCondition(group, name, foLike, Variant("Ж%€"), "Ж%€");  // beyond any single-byte code page
    criteria.NewCondition(group, name, foIsNull, Variant::Null());
    criteria.NewCondition(group, price, foNotEqual, Variant::FromDateTime(NullDate));  // "no date" is stored too
    // A leading U+FEFF is text, not a byte-order mark to drop.
    const QString marked = QChar(0xFEFF) + QStringLiteral("x");
    criteria.NewCondition(group, name, foEqual, Variant(marked), marked);
    const QByteArray bytes = Saved(criteria);

    TestCriteria copy(GetParam().version);
    copy.AddField("Name", "Customer", 1, "CustName");
    copy.AddField("Price", "Unit price", 2, "UnitPrice");
    Load(copy, bytes);
    EXPECT_EQ(copy.LoadedVersion(), GetParam().version);
    // Re-saving the loaded copy reproduces the bytes exactly, so loading neither lost nor added
    // anything.
    EXPECT_EQ(Saved(copy), bytes);
    EXPECT_EQ(copy.FilterCaption(), criteria.FilterCaption());
    EXPECT_TRUE(copy.SameContent(criteria));
}

INSTANTIATE_TEST_SUITE_P(Versions, FilterRoundTripTest,
                         ::testing::Values(RoundTripCase{"Version2", 2}, RoundTripCase{"Version3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterCriteriaTest, VersionOneStreamLoadsItsChildrenIntoTheRoot)
{
    const char* condition = "00" "445841464d54" "00" "0100000078" "01000000" "0601" "78";
    // Bytes with no header load as version 1, and both conditions go straight into an And root.
    Load(criteria, Hex((std::string("02000000") + condition + condition).c_str()));
    EXPECT_EQ(criteria.LoadedVersion(), 1);
    ASSERT_EQ(criteria.Root()->ChildCount(), 2);
    EXPECT_EQ(criteria.Root()->BoolOperatorKind(), fboAnd);
    EXPECT_EQ(criteria.FilterExpression(), "(Name = 'x') AND (Name = 'x')");
}

TEST_F(FilterCriteriaTest, WideSignatureReadsWideTexts)
{
    // "DXUFMT", kind 0, display "é" as one UTF-16 unit, link 2, version 3 link name "UnitPrice".
    Load(criteria, Hex("feffffff" "00" "01000000" "00" "445855464d54" "00" "01000000" "e900" "02000000"
                       "09000000" "55006e0069007400500072006900630065" "00" "0201"));
    ASSERT_EQ(criteria.Root()->ChildCount(), 1);
    auto* item = static_cast<TcxFilterCriteriaItem*>(criteria.Root()->ChildAt(0));
    EXPECT_EQ(item->DisplayValue(), QString::fromUtf8("é"));
    EXPECT_EQ(item->LinkedItem(), price);
}

TEST_F(FilterCriteriaTest, LinksResolveByNameThenByIdAndUnknownLinksVanish)
{
    TestCriteria source(3);
    // Field A's link name CustName matches the target's Name field.
    auto* a = source.AddField("A", "A", 1, "CustName");
    // Field B matches neither a name nor an id, so its condition is dropped.
    auto* b = source.AddField("B", "B", 7, "Gone");
    auto* c = source.AddField("C", "C", 2, "");
    source.NewCondition(nullptr, a, foEqual, Variant(1));
    source.NewCondition(nullptr, b, foEqual, Variant(2));
    source.NewCondition(nullptr, c, foEqual, Variant(3));
    criteria.SetStreamVersion(3);
    Load(criteria, Saved(source));
    ASSERT_EQ(criteria.Root()->ChildCount(), 2);
    EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(criteria.Root()->ChildAt(0))->LinkedItem(), name);
    // No name: by identifier 2, which is Price.
    EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(criteria.Root()->ChildAt(1))->LinkedItem(), price);
}

struct BadStreamCase {
    const char* name;
    const char* hex;
};

class FilterBadStreamTest : public FilterCriteriaTest, public ::testing::WithParamInterface<BadStreamCase> {};

TEST_P(FilterBadStreamTest, RaisesTheStreamErrorAndKeepsTheConditions)
{
    const BadStreamCase& c = GetParam();
    criteria.Root()->ChangeBoolOperator(fboOr);
    criteria.NewCondition(nullptr, price, foEqual, Variant(1));
    criteria.NewCondition(nullptr, name, foLike, Variant("A%"));
    const QString before = criteria.FilterExpression();
    const int version = criteria.LoadedVersion();
    changes = 0;
    // A failed load throws EReadError and leaves the tree, loaded version, lock count and notice
    // count as they were, as the checks below require.
    EXPECT_THROW(Load(criteria, Hex(c.hex)), platform::EReadError);
    EXPECT_EQ(criteria.LockCount(), 0);
    EXPECT_EQ(criteria.FilterExpression(), before);
    EXPECT_EQ(criteria.LoadedVersion(), version);
    EXPECT_EQ(changes, 0);
}

// These are the same condition bytes as in the version-one test.
#define CONDITION "00" "445841464d54" "00" "0100000078" "01000000" "0601" "78"
INSTANTIATE_TEST_SUITE_P(
    Table, FilterBadStreamTest,
    ::testing::Values(BadStreamCase{"Empty", ""},
                      BadStreamCase{"TruncatedHeader", "ffff"},
                      BadStreamCase{"UnknownVersion", "fdffffff" "00" "00000000"},
                      BadStreamCase{"BadBooleanKind", "ffffffff" "04" "00000000"},
                      BadStreamCase{"BadChildType", "ffffffff" "00" "02000000" CONDITION "02"},
                      BadStreamCase{"BadOperatorKind", "ffffffff" "00" "01000000" "00" "445841464d54" "24"},
                      BadStreamCase{"NegativeCount", "ffffffff" "00" "ffffffff"},
                      BadStreamCase{"HugeCount", "ffffffff" "00" "ffffff7f" CONDITION},
                      BadStreamCase{"HugeVersionOneCount", "ffffff7f" CONDITION},
                      BadStreamCase{"HugeTextLength", "ffffffff" "00" "01000000" "00" "445841464d54" "00" "ffffff7f"},
                      BadStreamCase{"TruncatedOperand", "ffffffff" "00" "02000000" CONDITION "00" "445841464d54" "00"
                                                        "0100000078" "01000000" "06"},
                      BadStreamCase{"BadValueCode", "ffffffff" "00" "01000000" "00" "445841464d54" "00" "00000000"
                                                    "01000000" "07"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef CONDITION

TEST_F(FilterCriteriaTest, UnknownVersionIsTheInvalidStreamFormatError)
{
    try {
        Load(criteria, Hex("9cffffff"));
        FAIL() << "no error";
    } catch (const EcxFilterStreamError& e) {
        // The message text is part of what callers see.
        EXPECT_STREQ(e.what(), "Invalid stream format");
    }
}

TEST_F(FilterCriteriaTest, DeepNestingIsRefusedBeforeTheStackRunsOut)
{
    QByteArray bytes = Hex("ffffffff" "00" "01000000");
    // The 100,000 extra levels of nesting must be refused with EReadError rather than read until
    // the stack runs out, and the lock must still be released.
    for (int i = 0; i < 100000; ++i) bytes += Hex("01" "00" "01000000");
    EXPECT_THROW(Load(criteria, bytes), platform::EReadError);
    EXPECT_EQ(criteria.LockCount(), 0);
}

// ---- copying ------------------------------------------------------------------------------------------

TEST_F(FilterCriteriaTest, AssignCopiesSettingsConditionsAndHandler)
{
    criteria.SetOptions(FilterOptionBit(fcoCaseInsensitive) | FilterOptionBit(fcoSoftNull));
    criteria.SetPercentWildcard(u'*');
    criteria.SetMaxValueListCount(7);
    criteria.NewCondition(nullptr, name, foLike, Variant("a*"), "a*");
    TestCriteria copy;
    copy.AddField("Name", "Customer", 1, "CustName");
    // Assign copies the options, wildcards, value-list limit, conditions and change handler; the
    // copy defines only the Name field the condition needs.
    copy.Assign(&criteria);
    EXPECT_EQ(copy.Options(), criteria.Options());
    EXPECT_EQ(copy.PercentWildcard(), u'*');
    EXPECT_EQ(copy.MaxValueListCount(), 7);
    EXPECT_EQ(copy.FilterExpression(), "(Name LIKE 'a*')");
    EXPECT_TRUE(copy.SameContent(criteria));
    const int before = changes;
    copy.NewCondition(nullptr, copy.Fields[0].get(), foEqual, Variant(1));
    EXPECT_EQ(changes, before + 1);  // the copy's notices go to the same handler
    EXPECT_FALSE(copy.SameContent(criteria));
}

TEST_F(FilterCriteriaTest, ShouldStoreItemsUnlessTheRootIsAnEmptyAnd)
{
    // A fresh root is an empty And, which is not stored.
    EXPECT_FALSE(criteria.ShouldStoreItems());
    criteria.Root()->ChangeBoolOperator(fboOr);
    // An Or root is stored even with no children.
    EXPECT_TRUE(criteria.ShouldStoreItems());
    criteria.ClearConditions();
    // ClearConditions returns the root to an empty And.
    EXPECT_FALSE(criteria.ShouldStoreItems());
}

// ---- wrapper form -------------------------------------------------------------------------------------

// The conditions go in the binary "Criteria", as the data controller's criteria stores them.
struct StoredCriteria : TestCriteria {
    StoredCriteria()
    {
        AddField("Name", "Customer", 1, "CustName");
        AddField("Price", "Unit price", 2, "UnitPrice");
    }
    void DefineProperties(platform::TFiler& filer) override
    {
        TestCriteria::DefineProperties(filer);
        // The binary "Criteria" property is read by LoadItems and written by SaveItems, and the
        // last argument decides whether it is stored.
        filer.DefineBinaryProperty(
            "Criteria", [this](platform::TStream& s) { LoadItems(s); }, [this](platform::TStream& s) { SaveItems(s); },
            ShouldStoreItems());
    }
};

TEST(FilterWrapper, CriteriaGoesThroughTheComponentStream)
{
    StoredCriteria criteria;
    criteria.SetOptions(FilterOptionBit(fcoCaseInsensitive) | FilterOptionBit(fcoIgnoreNull));
    criteria.SetUnderscoreWildcard(u'?');
    criteria.SetMaxValueListCount(12);
    criteria.NewCondition(nullptr, criteria.Fields[1].get(), foGreater, Variant(5), "5");
    platform::TMemoryStream stream;
    // SaveToWrapper writes a component stream whose property names carry the "Filter." prefix.
    criteria.SaveToWrapper(stream);
    // The saving flag is only set during the save and is cleared again once it returns.
    EXPECT_FALSE(criteria.SavingThroughWrapper());
    EXPECT_TRUE(stream.Data().startsWith(Bytes("TPF0\x0eTFilterWrapper\x00\x18" "Filter.MaxValueListCount")));
    EXPECT_TRUE(stream.Data().contains(Bytes("Filter.Options\x0b\x12" "fcoCaseInsensitive\x0d" "fcoIgnoreNull\x00")));

    StoredCriteria copy;
    int changes = 0;
    copy.OnChanged = [&](TcxFilterCriteria*) { ++changes; };
    stream.SetPosition(0);
    // The whole load sends a single notice.
    copy.LoadFromWrapper(stream);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.Options(), criteria.Options());
    EXPECT_EQ(copy.UnderscoreWildcard(), u'?');
    // The percent wildcard was never set, so it keeps its default.
    EXPECT_EQ(copy.PercentWildcard(), u'%');
    EXPECT_EQ(copy.MaxValueListCount(), 12);
    EXPECT_EQ(copy.FilterExpression(), "(Price > 5)");
}

TEST(FilterWrapper, AnEmptyFilterIsStoredWhileSavingThroughTheWrapper)
{
    StoredCriteria criteria, copy;
    // The copy gets a condition first, to show that loading replaces it.
    copy.NewCondition(nullptr, copy.Fields[0].get(), foEqual, Variant(1));
    platform::TMemoryStream stream;
    criteria.SaveToWrapper(stream);
    // Criteria is written although ShouldStoreItems is false for the empty root, because the save
    // goes through the wrapper.
    EXPECT_TRUE(stream.Data().contains("Filter.Criteria"));
    stream.SetPosition(0);
    copy.LoadFromWrapper(stream);
    EXPECT_TRUE(copy.HasNoConditions());  // the stored empty filter replaced the condition
}

TEST(FilterWrapper, BadWildcardOrOptionIsAReadError)
{
    StoredCriteria criteria;
    // The first stream gives Filter.Options an option name that does not exist; the second gives
    // PercentWildcard two characters.
    platform::TMemoryStream options(QByteArray::fromHex("54504630" "0e") + "TFilterWrapper" + QByteArray::fromHex("00" "0e") +
                                    "Filter.Options" + QByteArray::fromHex("0b" "03") + "fco" + QByteArray::fromHex("00" "00" "00"));
    EXPECT_THROW(criteria.LoadFromWrapper(options), platform::EReadError);
    platform::TMemoryStream wildcard(QByteArray::fromHex("54504630" "0e") + "TFilterWrapper" + QByteArray::fromHex("00" "16") +
                                     "Filter.PercentWildcard" + QByteArray::fromHex("06" "02") + "**" + QByteArray::fromHex("00" "00"));
    EXPECT_THROW(criteria.LoadFromWrapper(wildcard), platform::EReadError);
    EXPECT_EQ(criteria.LockCount(), 0);
    // The failed load leaves the lock count at zero and the wildcard at its default.
    EXPECT_EQ(criteria.PercentWildcard(), u'%');
}

// ---- value list ---------------------------------------------------------------------------------------

TEST_F(FilterCriteriaTest, ValueListKeepsValuesOrderedAndDistinct)
{
    std::unique_ptr<TcxFilterValueList> list = criteria.CreateValueList();
    list->AddEntry(fviValue, Variant(5), false, "5");
    list->AddEntry(fviValue, Variant(1), false, "1");
    list->AddEntry(fviValue, Variant(3), false, "3");
    list->AddEntry(fviValue, Variant(3), false, "3");
    list->AddEntry(fviAll, Variant::Null(), false, FilterResourceText(cxSFilterBoxAllCaption));
    list->AddEntry(fviCustom, Variant::Null(), false, FilterResourceText(cxSFilterBoxCustomCaption));
    list->AddEntry(fviPinned, Variant(9), false, "9");
    list->AddEntry(fviPinned, Variant(8), false, "8");
    std::vector<std::string> shown;
    for (int i = 0; i < list->Count(); ++i) shown.push_back(list->Item(i).DisplayText.toStdString());
    // Pinned entries come first in the order they were added, then an empty separator, then the
    // All and Custom entries, then the values in ascending order, with the duplicate 3 dropped.
    EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "", "(All)", "(Custom...)", "1", "3", "5"}));
    EXPECT_EQ(list->Item(2).Kind, fviPinnedSeparator);
    int index = -1;
    EXPECT_TRUE(list->FindEntry(Variant(8), "", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list->FindEntry(Variant(4), "", index));
    // On a miss, index is where the value would go: 4 belongs between 3 at index 6 and 5 at index
    // 7.
    EXPECT_EQ(index, 7);
}

TEST_F(FilterCriteriaTest, ValueListStopsAtMaxValueListCount)
{
    criteria.SetMaxValueListCount(3);
    std::unique_ptr<TcxFilterValueList> list = criteria.CreateValueList();
    list->AddEntry(fviAll, Variant::Null(), false, "(All)");
    list->AddEntry(fviBlanks, Variant::Null(), false, "(Blanks)");
    list->AddEntry(fviValue, Variant(1), false, "1");
    list->AddEntry(fviValue, Variant(2), false, "2");
    // The limit counts the special entries too, so All, Blanks and 1 fill it and 2 is dropped.
    EXPECT_EQ(list->Count(), 3);
}

TEST_F(FilterCriteriaTest, UnsortedValuesAreFoundOneByOne)
{
    std::unique_ptr<TcxFilterValueList> list = criteria.CreateValueList();
    // Passing true keeps the values in the order added.
    for (int v : {5, 1, 3}) list->AddEntry(fviValue, Variant(v), true, QString::number(v));
    EXPECT_TRUE(list->Unsorted());
    int index = -1;
    EXPECT_TRUE(list->FindEntry(Variant(1), "", index));
    // Without sorting, the search walks the entries and finds 1 at index 1.
    EXPECT_EQ(index, 1);
}

TEST_F(FilterCriteriaTest, ValueListEntryForACondition)
{
    std::unique_ptr<TcxFilterValueList> list = criteria.CreateValueList();
    for (auto kind : {fviAll, fviCustom, fviBlanks, fviNonBlanks}) list->AddEntry(kind, Variant::Null(), false, "");
    list->AddEntry(fviValue, Variant(1), false, "1");
    list->AddEntry(fviValue, Variant(2), false, "2");
    // No condition maps to All at index 0. Equal to Null maps to Blanks at 2, and not equal to
    // Null to NonBlanks at 3. Equal to a listed value maps to that value's entry, and anything
    // else maps to Custom at 1.
    EXPECT_EQ(list->EntryIndexForCondition(nullptr), 0);
    EXPECT_EQ(list->EntryIndexForCondition(criteria.NewCondition(nullptr, price, foEqual, Variant::Null())), 2);
    EXPECT_EQ(list->EntryIndexForCondition(criteria.NewCondition(nullptr, price, foNotEqual, Variant::Null())), 3);
    EXPECT_EQ(list->EntryIndexForCondition(criteria.NewCondition(nullptr, price, foEqual, Variant(2))), 5);
    EXPECT_EQ(list->EntryIndexForCondition(criteria.NewCondition(nullptr, price, foEqual, Variant(7))), 1);
    EXPECT_EQ(list->EntryIndexForCondition(criteria.NewCondition(nullptr, price, foLess, Variant(2))), 1);
}

}  // namespace
