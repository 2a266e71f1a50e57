/*
 * Checks TcxImageComboBoxItemLookup against one fixed item list: finding an item by value,
 * deriving text and image with fallback to defaults, comparing values and picking a new item's
 * image. Each test builds a fresh list, and the table-driven tests tag every expectation with its
 * case name so a failure shows which case broke.
 */
#include "controls/editors/cxImageComboBoxItems.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;

namespace {

// Grades of fuel: a number, a text, a Boolean and a value-less item.
TcxImageComboBoxItemLookup ImageComboFuelItems()
{
    TcxImageComboBoxItemLookup lookup;
    // The fourth item repeats the value 95, so lookups must return the first match, index 0; the
    // Null item gives Null a real match at index 4.
    lookup.Items = {{QStringLiteral("Unleaded"), 0, 0, Variant(95)},
                    {QStringLiteral("Diesel"), 1, 0, Variant(QStringLiteral("D"))},
                    {QStringLiteral("Self-service"), 2, 0, Variant(true)},
                    {QStringLiteral("Unleaded again"), 3, 0, Variant(95)},
                    {QStringLiteral("Nothing"), 4, 0, Variant::Null()}};
    lookup.DefaultDescription = QStringLiteral("(unknown)");
    // A value with no item falls back to this text and image, as 98 does in the tests below.
    lookup.DefaultImageIndex = 9;
    return lookup;
}

TEST(ImageComboItemsTest, FindsTheFirstItemWhoseValueMatchesExactly)
{
    const TcxImageComboBoxItemLookup lookup = ImageComboFuelItems();
    const struct {
        const char* name;
        Variant value;
        int index;
    } cases[] = {
        {"integer", Variant(95), 0},
        {"same number as a double", Variant(95.0), 0},
        {"text", Variant(QStringLiteral("D")), 1},
        {"Boolean", Variant(true), 2},
        {"1 is not True", Variant(1), -1},
        {"Null", Variant::Null(), 4},
        {"no item", Variant(98), -1},
    };
    // The cases expect numbers to match across integer and double, but a Boolean never to match
    // the number 1.
    for (const auto& c : cases) EXPECT_EQ(lookup.IndexOfValue(c.value), c.index) << c.name;
}

TEST(ImageComboItemsTest, TextAndImageFollowTheItemOrTheDefaults)
{
    TcxImageComboBoxItemLookup lookup = ImageComboFuelItems();
    QString text;
    int image = -1;
    lookup.ValueTextAndImage(Variant(QStringLiteral("D")), text, image);
    EXPECT_EQ(text, QStringLiteral("Diesel"));
    EXPECT_EQ(image, 1);
    lookup.ValueTextAndImage(Variant(98), text, image);
    EXPECT_EQ(text, QStringLiteral("(unknown)"));
    EXPECT_EQ(image, 9);
    EXPECT_EQ(lookup.DisplayTextOfValue(Variant(95)), QStringLiteral("Unleaded"));

    // With descriptions hidden, a found item keeps its image but yields empty text, and lookup by
    // description finds nothing, while DisplayTextOfValue still returns the default text.
    lookup.ShowDescriptions = false;
    lookup.ValueTextAndImage(Variant(95), text, image);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(image, 0);
    EXPECT_EQ(lookup.DisplayTextOfValue(Variant(98)), QStringLiteral("(unknown)"));  // the display text is forced
    EXPECT_EQ(lookup.IndexOfDescription(QStringLiteral("diesel")), -1);
    lookup.ShowDescriptions = true;
    // Description lookup ignores case, since lowercase diesel finds Diesel.
    EXPECT_EQ(lookup.IndexOfDescription(QStringLiteral("diesel")), 1);
    EXPECT_EQ(lookup.IndexOfDescription(QStringLiteral("Petrol")), -1);
}

TEST(ImageComboItemsTest, ValuesAreComparedAsValuesNotByTheItemsTheyFind)
{
    const TcxImageComboBoxItemLookup lookup = ImageComboFuelItems();
    const struct {
        const char* name;
        Variant a, b;
        bool equal;
    } cases[] = {
        {"two values without an item", Variant(98), Variant(99), false},
        {"the same value without an item", Variant(98), Variant(98), true},
        {"two values of one description", Variant(95), Variant(QStringLiteral("D")), false},
        {"a Boolean and a number", Variant(true), Variant(1), false},
        {"a number in two types", Variant(95), Variant(95.0), true},
        {"Null and empty", Variant::Null(), Variant(), true},
        {"Null and a value without an item", Variant::Null(), Variant(98), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookup.ValuesAreEqual(c.a, c.b), c.equal) << c.name;
        // Each pair is also checked in reverse, so equality must not depend on argument order;
        // Null equals an empty Variant but not an unmatched value.
        EXPECT_EQ(lookup.ValuesAreEqual(c.b, c.a), c.equal) << c.name << " (swapped)";
    }
}

TEST(ImageComboItemsTest, ANewItemTakesItsOwnImageWhenTheListHoldsEnough)
{
    // Across these cases the first argument comes back only when the third exceeds it; otherwise
    // the result is -1.
    EXPECT_EQ(TcxImageComboBoxItemLookup::NewItemImageIndex(2, 3, 3), 2);
    EXPECT_EQ(TcxImageComboBoxItemLookup::NewItemImageIndex(2, 3, 2), -1);
    EXPECT_EQ(TcxImageComboBoxItemLookup::NewItemImageIndex(0, 1, 0), -1);
}

}  // namespace
