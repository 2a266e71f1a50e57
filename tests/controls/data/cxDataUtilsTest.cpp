/*
 * Tests the data helpers: a currency format pattern built from a symbol, placement and decimal
 * count, splitting a date-time into day and time, finding the start of a week, and text and prefix
 * matching. Also covered are a collection Assign that reuses items and a binding built with null
 * arguments.
 */
#include "controls/data/cxDataUtils.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

struct CurrencyCase {
    const char* name;
    const char* symbol;
    // Placement code: as the cases show, 0 puts the symbol before, 1 after, 2 before with a blank
    // and 3 after with a blank; any other code gives the bare number pattern.
    int format;
    int decimals;
    const char* expected;
};

class BuildCurrencyFormatTest : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(BuildCurrencyFormatTest, PlacesTheQuotedSymbol)
{
    const CurrencyCase& c = GetParam();
    EXPECT_EQ(BuildCurrencyFormat(QString::fromUtf8(c.symbol), c.format, c.decimals), QString::fromUtf8(c.expected));
}

// The symbol is quoted so 0, # and ; stay literal. A single quote inside it closes the quoted
// part, is written in double quotes and reopens it, and zero decimals leave a trailing point.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildCurrencyFormatTest,
    ::testing::Values(CurrencyCase{"BeforeWithBlank", "R$", 2, 2, "'R$' ,0.00"},
                      CurrencyCase{"AfterWithBlankNoDecimals", "kr.", 3, 0, ",0. 'kr.'"},
                      CurrencyCase{"Before", "$", 0, 2, "'$',0.00"},
                      CurrencyCase{"After", "\xE2\x82\xAC", 1, 3, ",0.000'\xE2\x82\xAC'"},
                      CurrencyCase{"SymbolWithFormatCharacters", "0#;", 0, 2, "'0#;',0.00"},
                      CurrencyCase{"SymbolWithQuote", "a'b", 1, 1, ",0.0'a'\"'\"'b'"},
                      CurrencyCase{"EmptySymbol", "", 0, 2, ",0.00"},
                      CurrencyCase{"UnknownPlacement", "$", 7, 2, ",0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildCurrencyFormat, FormatsAmountsWithTheSymbolIntact)
{
    platform::ScopedFormatSettings dot(platform::TFormatSettings::Dot());
    // Formatting 1234.5 with that pattern prints the symbol as written, not as digits or a section
    // break.
    EXPECT_EQ(platform::FormatFloat(BuildCurrencyFormat("0#;", 3, 2).toStdString(), 1234.5), "1,234.50 0#;");
}

TEST(BuildCurrencyFormat, FromTheFormatSettings)
{
    platform::TFormatSettings settings = platform::TFormatSettings::Dot();
    settings.CurrencyString = "R$";
    settings.CurrencyFormat = 2;
    settings.CurrencyDecimals = 2;
    platform::ScopedFormatSettings scoped(settings);
    // With no arguments, the symbol, placement and decimals come from the active format settings.
    EXPECT_EQ(BuildCurrencyFormat(), "'R$' ,0.00");
}

TEST(DateParts, TruncAndFraction)
{
    // TruncDatePart truncates toward zero, so -1.25 gives day -1, and TimeFraction keeps the sign,
    // giving -0.25 rather than 0.75.
    EXPECT_EQ(TruncDatePart(45000.75), 45000);
    EXPECT_EQ(TruncDatePart(-1.25), -1);
    EXPECT_DOUBLE_EQ(TimeFraction(45000.75), 0.75);
    EXPECT_DOUBLE_EQ(TimeFraction(-1.25), -0.25);
}

TEST(WeekStartDate, FromEachFirstDay)
{
    const platform::TDateTime sunday = platform::EncodeDate(2024, 6, 2);
    // The second argument picks the first day of the week, 0 for Sunday to 6 for Saturday as these
    // cases show. The time part is dropped, and a date already on that day returns itself.
    EXPECT_EQ(WeekStartDate(sunday + 0.5, 1), platform::EncodeDate(2024, 5, 27)) << "Monday weeks";
    EXPECT_EQ(WeekStartDate(sunday, 0), sunday);
    const platform::TDateTime wednesday = platform::EncodeDate(2024, 6, 5);
    EXPECT_EQ(WeekStartDate(wednesday, 1), platform::EncodeDate(2024, 6, 3));
    EXPECT_EQ(WeekStartDate(wednesday, 6), platform::EncodeDate(2024, 6, 1)) << "Saturday weeks";
    EXPECT_EQ(WeekStartDate(wednesday, 3), wednesday);
}

TEST(WeekStartDate, ADateBefore1900WithATimeKeepsItsDay)
{
    // 1899-12-20 18:00 is -10.75: the day is the truncated -10, a Wednesday.
    const platform::TDateTime wednesdayEvening = platform::EncodeDate(1899, 12, 20) - 0.75;
    // DayOfWeekOf gives 4 for this Wednesday, while WeekStartDate takes 3 for it, so the two
    // numberings are one apart.
    EXPECT_EQ(DayOfWeekOf(wednesdayEvening), 4);
    EXPECT_EQ(WeekStartDate(wednesdayEvening, 1), platform::EncodeDate(1899, 12, 18));
}

TEST(SameTextOrPrefix, Table)
{
    // The third argument allows a prefix; without it the whole text must match. Case is ignored in
    // both modes, accented letters included, and an empty pattern matches only an empty text.
    EXPECT_TRUE(SameTextOrPrefix("Apple", "ap", true));
    EXPECT_FALSE(SameTextOrPrefix("Apple", "ap", false));
    EXPECT_TRUE(SameTextOrPrefix("Apple", "APPLE", false));
    EXPECT_TRUE(SameTextOrPrefix("", "", true));
    EXPECT_TRUE(SameTextOrPrefix("", "", false));
    EXPECT_FALSE(SameTextOrPrefix("x", "", true));
    EXPECT_TRUE(SameTextOrPrefix("\xC3\xA9t\xC3\xA9", "\xC3\x89T", true));
}

// Copies only its value in Assign, and only from another Item.
class Item : public platform::TCollectionItem {
    PLATFORM_CLASS(Item, platform::TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    int value = 0;
    void Assign(const platform::TPersistent* source) override
    {
        if (auto* other = dynamic_cast<const Item*>(source)) value = other->value;
    }
};

TEST(TcxCollection, AssignReusesItemsAndDropsTheSurplus)
{
    TcxCollection target(Item::StaticClass()), source(Item::StaticClass());
    for (int i = 0; i < 5; ++i) static_cast<Item*>(target.Add())->value = 100 + i;
    for (int i = 0; i < 2; ++i) static_cast<Item*>(source.Add())->value = i;
    platform::TCollectionItem* first = target.Items(0);
    const int firstId = first->ID();
    int changes = 0;
    auto connection = target.OnChange.Connect([&](platform::TCollection*, platform::TCollectionItem*) { ++changes; });
    // Assign keeps the first target items as the same objects with the same IDs, copies the source
    // values into them and deletes the surplus, all in one update that fires OnChange once.
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Items(0), first);
    EXPECT_EQ(target.Items(0)->ID(), firstId);
    EXPECT_EQ(static_cast<Item*>(target.Items(1))->value, 1);
    EXPECT_EQ(changes, 1) << "one update bracket";

    TcxCollection empty1(Item::StaticClass()), empty2(Item::StaticClass());
    int emptyChanges = 0;
    auto c2 = empty1.OnChange.Connect([&](platform::TCollection*, platform::TCollectionItem*) { ++emptyChanges; });
    // Assigning one empty collection to another fires no change.
    empty1.Assign(&empty2);
    EXPECT_EQ(emptyChanges, 0);
}

TEST(TcxCustomDataBinding, ReadOnlyChangeSignalsTheDataSet)
{
    TcxCustomDataBinding binding(nullptr, nullptr);
    int dataSetChanges = 0;
    binding.OnDataSetChange = [&] { ++dataSetChanges; };
    EXPECT_TRUE(binding.CanModify());
    // Only the first call changes the flag, so the data set is signalled once; a read-only binding
    // then cannot begin editing and reads Null.
    binding.AssignReadOnly(true);
    binding.AssignReadOnly(true);
    EXPECT_EQ(dataSetChanges, 1);
    EXPECT_FALSE(binding.BeginEditMode());
    EXPECT_TRUE(binding.ReadStoredValue().IsNull());
    binding.SignalDataChange();  // no handler: nothing happens
}

}  // namespace
