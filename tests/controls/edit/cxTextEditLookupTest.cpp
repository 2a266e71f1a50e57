#include "controls/edit/cxTextEdit_Lookup.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

using namespace cx;

namespace {

class Owner : public IcxLookupDataOwner {
public:
    QStringList items;
    TcxEditEditingStyle style = TcxEditEditingStyle::esEditList;
    bool findSelection = false;
    QString text;
    int rows = 8;
    int LookupItemCount() const override { return int(items.size()); }
    QString LookupItemText(int index) const override { return items.at(index); }
    TcxEditEditingStyle LookupEditingStyle() const override { return style; }
    bool HasFindSelection() const override { return findSelection; }
    QString LookupOwnerText() const override { return text; }
    int LookupListRowCount() const override { return rows; }
    bool exact = false;
    bool ExactLookupSearch() const override { return exact; }
};

// Data that make no list (a text editor's) have no list to size or to place: the size asked for is
// none, and placing it does nothing; the row to show is kept all the same.
TEST(TextEditLookup, DataWithoutAListHaveNoListToSizeOrPlace)
{
    Owner owner;
    owner.items = {"Apple", "Banana"};
    TcxCustomTextEditLookupData data(owner);
    const TSize size = data.PreferredListSize(8);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    data.PositionList(TRect{0, 0, 100, 60});
    EXPECT_EQ(data.CurrentKey(), -1);
    // The row it would show is still kept, an index outside the items refused.
    data.SetListItemIndex(1);
    EXPECT_EQ(data.ListItemIndex(), 1);
    for (const int outside : {2, -2}) {
        data.SetListItemIndex(outside);
        EXPECT_EQ(data.ListItemIndex(), 1) << outside;
    }
    data.SetListItemIndex(-1);
    EXPECT_EQ(data.ListItemIndex(), -1);
}

TEST(TextEditLookup, LocateFindsByPrefixAndContinuesFromTheCurrentItem)
{
    Owner owner;
    owner.items = {"Apple", "apricot", "Banana"};
    TcxCustomTextEditLookupData data(owner);
    QString text = "ap", tail;
    ASSERT_TRUE(data.Locate(text, tail, false));
    EXPECT_EQ(text, "Ap");  // the item's letter case outside plain edit style
    EXPECT_EQ(tail, "ple");
    EXPECT_EQ(data.CurrentKey(), 0);
    text = "ap";
    ASSERT_TRUE(data.Locate(text, tail, true));
    EXPECT_EQ(data.CurrentKey(), 1);
    EXPECT_EQ(tail, "ricot");
    text = "ap";
    ASSERT_TRUE(data.Locate(text, tail, true));  // wraps round to the first again
    EXPECT_EQ(data.CurrentKey(), 0);

    owner.findSelection = true;
    text = "cherry";
    EXPECT_FALSE(data.Locate(text, tail, false));
    EXPECT_EQ(data.CurrentKey(), -1);
    text.clear();
    EXPECT_FALSE(data.Locate(text, tail, true));  // an empty text never loops

    // A text that extends an earlier one, a shorter one, then items replaced.
    for (const char* typed : {"b", "ba", "ban", "b", "a"}) {
        text = typed;
        EXPECT_TRUE(data.Locate(text, tail, false)) << typed;
    }
    EXPECT_EQ(data.CurrentKey(), 0);
    owner.items = {"Avocado", "Apple", "Banana"};
    data.ItemsChanged();
    text = "ap";
    ASSERT_TRUE(data.Locate(text, tail, false));
    EXPECT_EQ(data.CurrentKey(), 1);

    owner.style = TcxEditEditingStyle::esEdit;
    text = "BAN";
    ASSERT_TRUE(data.Locate(text, tail, false));
    EXPECT_EQ(text, "BAN");  // plain edit keeps what was typed
    EXPECT_EQ(tail, "ana");
    // Searching on from the only item of a prefix finds no other, and no item is current.
    text = "ban";
    EXPECT_FALSE(data.Locate(text, tail, true));
    EXPECT_EQ(data.CurrentKey(), -1);
    // Once the items are gone no search leaves the last found one current.
    text = "ban";
    ASSERT_TRUE(data.Locate(text, tail, false));
    owner.items.clear();
    data.ItemsChanged();
    EXPECT_FALSE(data.Locate(text, tail, false));
    EXPECT_EQ(data.CurrentKey(), -1);
}

// Following the editor's text finds the first item it starts, unless the owner wants whole items only.
TEST(TextEditLookup, FollowingTheTextFindsAPrefixUnlessTheOwnerWantsWholeItems)
{
    const struct {
        const char* name;
        bool exact;
        const char* text;
        int key;
    } cases[] = {{"a prefix", false, "ap", 0}, {"a prefix, whole items only", true, "ap", -1},
                 {"a whole item in other letters", true, "APRICOT", 1}};
    for (const auto& c : cases) {
        Owner owner;
        owner.items = {"Apple", "apricot", "Banana"};
        owner.exact = c.exact;
        owner.text = QString::fromLatin1(c.text);
        TcxCustomTextEditLookupData data(owner);
        data.SyncWithEditText();
        EXPECT_EQ(data.CurrentKey(), c.key) << c.name;
    }
}

// Searching on from the current item finds the next item of the prefix and, in the list styles,
// takes that item's letter case as the first search does; plain edit keeps what was typed.
TEST(TextEditLookup, SearchingOnTakesTheFoundItemsLetterCaseInTheListStyles)
{
    using S = TcxEditEditingStyle;
    const struct {
        S style;
        std::vector<const char*> texts;  // after the first search, then after each search on
    } cases[] = {
        {S::esEditList, {"Ap", "AP", "ap", "Ap"}},
        {S::esFixedList, {"Ap", "AP", "ap", "Ap"}},
        {S::esEdit, {"aP", "aP", "aP", "aP"}},
    };
    for (const auto& c : cases) {
        Owner owner;
        owner.items = {"Apple", "APRICOT", "apex", "Banana"};
        owner.style = c.style;
        TcxCustomTextEditLookupData data(owner);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            QString text = "aP", tail;
            ASSERT_TRUE(data.Locate(text, tail, i > 0)) << int(c.style) << " search " << i;
            EXPECT_EQ(text.toStdString(), c.texts[i]) << int(c.style) << " search " << i;
            EXPECT_EQ(data.CurrentKey(), int(i % 3)) << int(c.style) << " search " << i;
        }
    }
}

// Searching on from no current item starts at the first item and reaches the last one too.
TEST(TextEditLookup, SearchingOnFromNoItemReachesTheLastItem)
{
    Owner owner;
    owner.items = {"Banana", "Cherry", "Apple"};
    TcxCustomTextEditLookupData data(owner);
    data.WriteCurrentKey(-1);
    QString text = "ap", tail;
    ASSERT_TRUE(data.Locate(text, tail, true));
    EXPECT_EQ(data.CurrentKey(), 2);
    EXPECT_EQ(tail, "ple");
}

// An owner that searches exactly takes a whole item in any letter case and no mere prefix.
TEST(TextEditLookup, AnExactSearchTakesAWholeItemInAnyLetterCase)
{
    const struct {
        const char* text;
        bool found;
        int key;
    } cases[] = {{"APRICOT", true, 1}, {"apple", true, 0}, {"apr", false, -1}, {"Apples", false, -1}};
    for (const auto& c : cases) {
        Owner owner;
        owner.exact = true;
        owner.items = {"Apple", "Apricot"};
        TcxCustomTextEditLookupData data(owner);
        data.WriteCurrentKey(0);
        QString text = QString::fromLatin1(c.text), tail = "left";
        EXPECT_EQ(data.LocateByText(text, tail, true, false), c.found) << c.text;
        EXPECT_EQ(data.CurrentKey(), c.key) << c.text;
        EXPECT_EQ(tail, c.found ? "" : "left") << c.text;
    }
}

// Items replaced by as many others: a search finds among the new ones, even without being told.
TEST(TextEditLookup, ASearchAfterTheItemsChangedFindsTheNewOnes)
{
    Owner owner;
    owner.items = {"Apple", "Banana"};
    TcxCustomTextEditLookupData data(owner);
    QString text = "b", tail;
    ASSERT_TRUE(data.Locate(text, tail, false));
    owner.items = {"Berry", "Cherry", "Blue"};
    text = "b";
    ASSERT_TRUE(data.Locate(text, tail, false));
    EXPECT_EQ(data.CurrentKey(), 0);
    EXPECT_EQ(tail, "erry");
}

// A key outside the items is no key: the current item stays, and its text stays the one shown.
TEST(TextEditLookup, AKeyOutsideTheItemsLeavesTheCurrentOne)
{
    Owner owner;
    owner.items = {"Apple", "Banana", "Cherry"};
    TcxCustomTextEditLookupData data(owner);
    data.WriteCurrentKey(1);
    for (const int key : {3, 7, -2}) {
        data.WriteCurrentKey(key);
        EXPECT_EQ(data.CurrentKey(), 1) << key;
        EXPECT_EQ(data.DisplayTextOfKey(data.CurrentKey()), "Banana") << key;
    }
    EXPECT_EQ(data.DisplayTextOfKey(3), QString());
    EXPECT_EQ(data.DisplayTextOfKey(-1), QString());
    data.WriteCurrentKey(-1);
    EXPECT_EQ(data.CurrentKey(), -1);
}

TEST(TextEditLookup, MoveCurrentItem)
{
    struct Case {
        int count, from;
        TcxLookupMove move;
        bool cycle;
        int to;
    };
    using M = TcxLookupMove;
    const std::vector<Case> cases = {
        {20, -1, M::PageDown, false, 7}, {5, -1, M::PageDown, false, 4},  {20, 7, M::PageDown, false, 14},
        {20, 19, M::PageDown, true, 0},  {20, 18, M::PageDown, true, 19}, {20, 0, M::PageUp, false, 0},
        {20, 0, M::PageUp, true, 19},    {20, 10, M::PageUp, false, 3},   {20, -1, M::PageUp, false, -1}, {20, -1, M::PageUp, true, 19},
        {20, 19, M::Next, false, 19},    {20, 19, M::Next, true, 0},      {20, 0, M::Previous, false, 0},
        {20, 0, M::Previous, true, 19},  {20, 5, M::First, false, 0},     {20, 5, M::Last, false, 19},
        {20, -1, M::Next, false, 0},     {20, -1, M::Previous, false, 0}, {20, -1, M::Previous, true, 19},
    };
    for (const Case& c : cases) {
        Owner owner;
        for (int i = 0; i < c.count; ++i) owner.items << QString::number(i);
        TcxCustomTextEditLookupData data(owner);
        data.WriteCurrentKey(c.from);
        data.MoveCurrentItem(c.move, c.cycle);
        EXPECT_EQ(data.CurrentKey(), c.to) << c.count << " items from " << c.from << " move " << int(c.move);
    }
}

// A search that finds nothing clears the current item of a fixed list only over a completion; of an
// edit list then or for an empty text; of a plain edit always.
TEST(TextEditLookup, AFailedSearchClearsTheCurrentItemAsTheStyleSays)
{
    using S = TcxEditEditingStyle;
    const struct {
        S style;
        bool findSelection;
        const char* text;
        bool cleared;
    } cases[] = {
        {S::esFixedList, false, "zz", false}, {S::esFixedList, true, "zz", true}, {S::esEditList, false, "zz", false},
        {S::esEditList, true, "zz", true},    {S::esEditList, false, "", true},   {S::esEdit, false, "zz", true},
    };
    for (const auto& c : cases) {
        Owner owner;
        owner.items = {"Apple", "Banana"};
        owner.style = c.style;
        owner.findSelection = c.findSelection;
        TcxCustomTextEditLookupData data(owner);
        data.WriteCurrentKey(1);
        QString text = QString::fromLatin1(c.text), tail;
        EXPECT_FALSE(data.Locate(text, tail, false));
        EXPECT_EQ(data.CurrentKey(), c.cleared ? -1 : 1) << int(c.style) << " " << c.findSelection << " " << c.text;
    }
}

TEST(TextEditLookup, WritingTheSameKeyAgainSelectsWhenTheTextDiffers)
{
    Owner owner;
    owner.items = {"Apple", "Banana"};
    TcxCustomTextEditLookupData data(owner);
    int selections = 0;
    data.OnItemSelected = [&] { ++selections; };
    data.WriteCurrentKey(1);
    EXPECT_EQ(selections, 1);
    owner.text = "Banana";
    data.WriteCurrentKey(1);
    EXPECT_EQ(selections, 1);
    owner.text = "banana";
    data.WriteCurrentKey(1);
    EXPECT_EQ(selections, 2);
    data.WriteCurrentKey(5);  // out of range: ignored, nothing changed
    EXPECT_EQ(data.CurrentKey(), 1);
    data.ChooseCurrentListItem();  // the same item chosen again
    EXPECT_EQ(selections, 3);
    // The first item is an item like any other: the same key under another case selects again.
    data.WriteCurrentKey(0);
    EXPECT_EQ(selections, 4);
    owner.text = "apple";
    data.WriteCurrentKey(0);
    EXPECT_EQ(selections, 5);

    Owner empty;
    TcxCustomTextEditLookupData none(empty);
    none.WriteCurrentKey(0);
    EXPECT_EQ(none.CurrentKey(), -1);
    EXPECT_TRUE(none.HasNoItems());
}

}  // namespace
