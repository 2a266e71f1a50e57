/*
 * Tests the class registries, width distribution, object links and free notification, owned
 * collections and lists, localized resource strings and a few helpers. The small tree TBase, TSub,
 * TSubSub and the unrelated TOther serve as keys, with THelperA and THelperB as values, so
 * ancestor lookups can be checked. Several tests change process-wide state, such as the streaming
 * class registry, the string localizer, message hooks and the object link count, and undo it
 * before they end so later tests start from the usual state.
 */
#include "controls/core/cxClasses.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace cx;
using namespace platform;

namespace {

// ---- class registries -----------------------------------------------------------------------

class TBase : public TPersistent {
    PLATFORM_CLASS(TBase, TPersistent)
};
class TSub : public TBase {
    PLATFORM_CLASS(TSub, TBase)
};
class TSubSub : public TSub {
    PLATFORM_CLASS(TSubSub, TSub)
};
class TOther : public TPersistent {
    PLATFORM_CLASS(TOther, TPersistent)
};
class THelperA : public TObject {
    PLATFORM_CLASS(THelperA, TObject)
};
class THelperB : public TObject {
    PLATFORM_CLASS(THelperB, TObject)
};

TEST(RegisteredClassListTest, AncestorRegisteredLaterGoesBeforeItsDescendant)
{
    TcxRegisteredClassList list;
    list.RegisterPair(TSub::StaticClass(), THelperB::StaticClass());
    // TBase is registered after TSub but is inserted before it, at index 0.
    list.RegisterPair(TBase::StaticClass(), THelperA::StaticClass());
    ASSERT_EQ(list.ItemCount(), 2);
    EXPECT_EQ(list.Pairs(0)->KeyClass, TBase::StaticClass());
    EXPECT_EQ(list.Pairs(1)->KeyClass, TSub::StaticClass());
    int index = -1;
    EXPECT_TRUE(list.LocateClass(TSub::StaticClass(), index));
    EXPECT_EQ(index, 1);
    // FindClass answers with the value of the nearest registered ancestor: TSubSub gets TSub's
    // THelperB, not TBase's THelperA, and TOther, with no registered ancestor, gets null.
    EXPECT_EQ(list.FindClass(TSubSub::StaticClass()), THelperB::StaticClass());
    EXPECT_EQ(list.FindClass(TBase::StaticClass()), THelperA::StaticClass());
    EXPECT_EQ(list.FindClass(TOther::StaticClass()), nullptr);
}

TEST(RegisteredClassListTest, LocateReportsTheLowestDescendantWhenNoAncestor)
{
    TcxRegisteredClassList list;
    list.RegisterPair(TSubSub::StaticClass(), THelperA::StaticClass());
    list.RegisterPair(TOther::StaticClass(), THelperA::StaticClass());
    list.RegisterPair(TSub::StaticClass(), THelperB::StaticClass());
    int index = -1;
    // With no registered ancestor of TBase, LocateClass returns false and sets the index to 0,
    // where TSub, its first registered descendant, sits.
    EXPECT_FALSE(list.LocateClass(TBase::StaticClass(), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.Pairs(0)->KeyClass, TSub::StaticClass());  // inserted before its descendant
    index = -1;
    // THelperA has no registered descendant either, and the index comes back as -1.
    EXPECT_FALSE(list.LocateClass(THelperA::StaticClass(), index));
    EXPECT_EQ(index, -1);
}

TEST(RegisteredClassListTest, SamePairTwiceIsUnregisteredTogether)
{
    TcxRegisteredClassList list;
    list.RegisterPair(TBase::StaticClass(), THelperA::StaticClass());
    list.RegisterPair(TBase::StaticClass(), THelperA::StaticClass());
    list.RegisterPair(TBase::StaticClass(), THelperB::StaticClass());
    // Registering the same pair twice keeps both entries, so three items are listed.
    EXPECT_EQ(list.ItemCount(), 3);
    // Unregistering removes every entry of that pair at once, leaving only TBase with THelperB.
    list.UnregisterPair(TBase::StaticClass(), THelperA::StaticClass());
    ASSERT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.Pairs(0)->ValueClass, THelperB::StaticClass());
}

TEST(RegisteredClassesTest, OneEntryPerClassWithDisplayNames)
{
    TcxRegisteredClasses registry;
    // Only the text before the bar becomes the description.
    registry.RegisterEntry(TSub::StaticClass(), "Sub class|A sub class");
    // A second entry for TSub is ignored, so TSub, TBase and TOther make a count of 3 and TSub
    // keeps its first description.
    registry.RegisterEntry(TSub::StaticClass(), "Again");
    registry.RegisterEntry(TBase::StaticClass(), "base class");
    registry.RegisterEntry(TOther::StaticClass(), "Other");
    ASSERT_EQ(registry.Count(), 3);
    EXPECT_EQ(registry.GetDescription(0), "Sub class");
    EXPECT_EQ(registry.Items(0), TSub::StaticClass());
    // Once sorted, descriptions order without regard to case: "base class" comes before "Other"
    // although a byte compare would put the capital O first.
    registry.ChangeSorted(true);
    EXPECT_EQ(registry.GetDescription(0), "base class");
    EXPECT_EQ(registry.GetDescription(1), "Other");
    // An entry registered while sorted goes straight to its place, so "Aardvark" lands at index 0.
    registry.RegisterEntry(TSubSub::StaticClass(), "Aardvark");
    EXPECT_EQ(registry.Items(0), TSubSub::StaticClass());  // kept sorted
    registry.UnregisterEntry(TBase::StaticClass());
    EXPECT_EQ(registry.IndexOfClass(TBase::StaticClass()), -1);
    // Four entries less TBase leaves 3.
    EXPECT_EQ(registry.Count(), 3);
}

TEST(RegisteredClassesTest, RegisteringAlsoForStreaming)
{
    // The true flag also registers each entry's class for streaming, so GetClass finds it by name.
    TcxRegisteredClasses registry(true);
    registry.RegisterEntry(TOther::StaticClass(), "Other");
    EXPECT_EQ(GetClass("TOther"), TOther::StaticClass());
    registry.UnregisterEntry(TOther::StaticClass());
    EXPECT_EQ(GetClass("TOther"), TOther::StaticClass());  // left registered for streaming
    // Undone by hand so that later tests see TOther unregistered.
    UnRegisterClass(TOther::StaticClass());
}

// ---- width distribution ---------------------------------------------------------------------

struct WidthItem {
    int natural, minimum;
    bool fixed;
};

struct WidthCase {
    const char* name;
    int space;
    std::vector<WidthItem> items;
    std::vector<int> widths;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

// The expected widths follow from pinning in turn, as ChainOfPins shows: 60 in the ratio 10:10:40
// gives the first 10, below its minimum 30, so it takes 30; the remaining 30 in the ratio 10:40
// gives the second 6, below 25, so it takes 25; the last gets the 5 left. The rounding cases split
// 100 as 33, 34, 33 and 7 as 2, 3, 2, so the shares add up to the space exactly.
const WidthCase kWidths[] = {
    {"ThreeEqualShareExactly", 100, {{1, 0, false}, {1, 0, false}, {1, 0, false}}, {33, 34, 33}},
    {"MinimumPinsFirst", 100, {{50, 80, false}, {50, 0, false}}, {80, 20}},
    {"AllFixedKeepNatural", 100, {{10, 0, true}, {20, 0, true}}, {10, 20}},
    {"FixedLeaveTheRest", 100, {{40, 0, true}, {10, 0, false}, {30, 0, false}}, {40, 15, 45}},
    {"SharesAddUpToTheSpace", 7, {{3, 0, false}, {3, 0, false}, {3, 0, false}}, {2, 3, 2}},
    {"ChainOfPins", 60, {{10, 30, false}, {10, 25, false}, {40, 0, false}}, {30, 25, 5}},
};

class DistributeWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DistributeWidthTest, GivesTheWidths)
{
    const WidthCase& c = GetParam();
    TcxAutoWidthObject object(int(c.items.size()));
    object.SpaceToFill = c.space;
    for (const WidthItem& w : c.items) {
        TcxAutoWidthItem* item = object.AddWidthItem();
        item->NaturalWidth = w.natural;
        item->MinimumWidth = w.minimum;
        item->IsFixed = w.fixed;
    }
    object.DistributeWidth();
    std::vector<int> widths;
    // Every item's ResultWidth is read in index order, fixed items included.
    for (int i = 0; i < object.Count(); ++i) widths.push_back(object.ItemAt(i)->ResultWidth);
    EXPECT_EQ(widths, c.widths);
}

INSTANTIATE_TEST_SUITE_P(Table, DistributeWidthTest, ::testing::ValuesIn(kWidths),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- object links and free notification -----------------------------------------------------

TEST(ObjectLinkTest, LinkClearsWhenTheComponentGoes)
{
    // Links are counted process-wide, so the count before the test is the baseline to return to.
    const int before = ObjectLinkCount();
    auto* component = new TcxComponent;
    std::unique_ptr<TcxObjectLink> link = AddObjectLink(component);
    std::unique_ptr<TcxObjectLink> other = AddObjectLink(component);
    ASSERT_EQ(link->Target(), component);
    delete component;  // as an event handler might
    EXPECT_EQ(link->Target(), nullptr);
    EXPECT_EQ(other->Target(), nullptr);
    // RemoveObjectLink both frees the link and nulls the caller's pointer.
    RemoveObjectLink(link);
    EXPECT_EQ(link, nullptr);
    other.reset();
    // Destroying a link directly also drops it from the count, back to the baseline.
    EXPECT_EQ(ObjectLinkCount(), before);
    // A null target gives no link, and removing an empty pointer is accepted.
    EXPECT_EQ(AddObjectLink(nullptr), nullptr);
    std::unique_ptr<TcxObjectLink> none;
    RemoveObjectLink(none);
}

TEST(ObjectLinkTest, OnlyLinksToThatObjectClear)
{
    TcxComponent a, b;
    auto linkA = AddObjectLink(&a);
    auto linkB = AddObjectLink(&b);
    // ClearObjectLinks clears only links to a, leaving linkB pointing at b.
    ClearObjectLinks(&a);
    EXPECT_EQ(linkA->Target(), nullptr);
    EXPECT_EQ(linkB->Target(), &b);
}

TEST(FreeNotificatorTest, ReportsWatchedComponentsThatGo)
{
    TcxFreeNotificator notificator;
    std::vector<TComponent*> freed;
    // The handler gets the notificator as sender and the component being destroyed.
    notificator.OnComponentFreed = [&](TObject* sender, TComponent* c) {
        EXPECT_EQ(sender, &notificator);
        freed.push_back(c);
    };
    auto* watched = new TComponent;
    auto* unwatched = new TComponent;
    notificator.WatchComponent(watched);
    notificator.WatchComponent(unwatched);
    // A component no longer watched raises no report when deleted, and watching null is accepted.
    notificator.UnwatchComponent(unwatched);
    notificator.WatchComponent(nullptr);
    delete unwatched;
    delete watched;
    EXPECT_EQ(freed, (std::vector<TComponent*>{watched}));
}

// Depends on the components it was given.
class TLinked : public TcxComponent {
public:
    using TcxComponent::TcxComponent;
    std::vector<TComponent*> Depends;

protected:
    // Supplies the components the design links are made from when Loaded runs.
    void CollectLinkedComponents(TList<TComponent>& list) override
    {
        for (TComponent* c : Depends) list.Add(c);
    }
};

TEST(CxComponentTest, DesignLinksAtDesignTimeOnly)
{
    TComponent form;
    auto* a = new TComponent(&form);
    auto* b = new TComponent(&form);
    auto* linked = new TLinked(&form);
    linked->Depends = {a, b};
    // Loaded makes design links only while the owner is designing, so this first call leaves none.
    linked->Loaded();
    EXPECT_EQ(linked->DesignLink(0), nullptr);  // not designing
    form.SetDesigning(true);
    linked->Loaded();
    EXPECT_EQ(linked->DesignLink(0), a);
    EXPECT_EQ(linked->DesignLink(1), b);
    // One link per collected component, in the order given; an index past them gives null.
    EXPECT_EQ(linked->DesignLink(2), nullptr);
    delete a;
    // Deleting a linked component clears its link.
    EXPECT_EQ(linked->DesignLink(0), nullptr);
}

// ---- collections and lists ------------------------------------------------------------------

class TNamedItem : public TcxInterfacedCollectionItem {
    PLATFORM_CLASS(TNamedItem, TcxInterfacedCollectionItem)
public:
    using TcxInterfacedCollectionItem::TcxInterfacedCollectionItem;
    QString Text;
};

TEST(OwnedCollectionTest, KeepSortedReordersOnAWholeChange)
{
    TPersistent owner;
    TcxOwnedInterfacedCollection items(&owner, TNamedItem::StaticClass());
    EXPECT_EQ(items.GetOwner(), &owner);
    std::vector<TCollectionItem*> changes;
    items.OnItemsChanged = [&](TcxOwnedInterfacedCollection*, TCollectionItem* item) { changes.push_back(item); };
    items.OnItemCompare = [](TcxOwnedInterfacedCollection*, TCollectionItem* a, TCollectionItem* b) {
        return QString::compare(static_cast<TNamedItem*>(a)->Text, static_cast<TNamedItem*>(b)->Text);
    };
    // Items added and the sort switched on inside an update give a single notice at EndUpdate,
    // with a null item for the whole collection, and the items are then ordered by OnItemCompare.
    items.BeginUpdate();
    for (const char* text : {"c", "a", "b"}) static_cast<TNamedItem*>(items.Add())->Text = text;
    items.SetKeepSorted(true);
    changes.clear();
    items.EndUpdate();
    EXPECT_EQ(changes, (std::vector<TCollectionItem*>{nullptr}));
    QStringList order;
    for (int i = 0; i < items.Count(); ++i) order << static_cast<TNamedItem*>(items.Items(i))->Text;
    EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
    // No update state is left once EndUpdate returns.
    EXPECT_EQ(items.StateBits(), 0u);
}

TEST(OwnedCollectionTest, WithoutACompareTheIndexOrderStays)
{
    // With KeepSorted but no OnItemCompare, items stay in the order added.
    TcxOwnedInterfacedCollection items(nullptr, TNamedItem::StaticClass());
    items.SetKeepSorted(true);
    auto* first = items.Add();
    auto* second = items.Add();
    EXPECT_EQ(items.Items(0), first);
    EXPECT_EQ(items.Items(1), second);
}

// Each new item ranks before the ones made earlier, from its constructor on.
class TRankedItem : public TcxInterfacedCollectionItem {
    PLATFORM_CLASS(TRankedItem, TcxInterfacedCollectionItem)
public:
    // Each construction decrements the shared counter, so every item ranks below all built before
    // it.
    explicit TRankedItem(TCollection* collection = nullptr) : TcxInterfacedCollectionItem(collection), Rank(--s_lastRank) {}
    int Rank;
    static inline int s_lastRank = 0;
};

TEST(OwnedCollectionTest, KeepSortedPlacesEachItemAddedAloneByWhatItsConstructorSet)
{
    TcxOwnedInterfacedCollection items(nullptr, TRankedItem::StaticClass());
    items.SetKeepSorted(true);
    items.OnItemCompare = [](TcxOwnedInterfacedCollection*, TCollectionItem* a, TCollectionItem* b) {
        // The rank difference serves as the compare result; the ranks are small negatives, so the
        // subtraction cannot overflow.
        return static_cast<TRankedItem*>(a)->Rank - static_cast<TRankedItem*>(b)->Rank;
    };
    TCollectionItem* first = items.Add();
    TCollectionItem* second = items.Add();
    // Each Add places its item by the rank set in its constructor, so the third item, with the
    // lowest rank, comes first.
    TCollectionItem* third = items.Add();
    EXPECT_EQ(items.Items(0), third);
    EXPECT_EQ(items.Items(1), second);
    EXPECT_EQ(items.Items(2), first);
}

TEST(CxStringListTest, SortsByItsCompareWhenSet)
{
    TcxStringList list;
    for (const char* s : {"10", "9", "100"}) list.Add(s);
    list.Sort();
    // Without a compare the sort is by text, so "100" goes before "9".
    EXPECT_EQ(list.ToStringList(), (QStringList{"10", "100", "9"}));
    // The compare gets the list and two indices and returns the numeric difference of those
    // strings.
    list.SetCompare([](const TcxStringList& l, int a, int b) { return l[a].toInt() - l[b].toInt(); });
    list.Sort();
    EXPECT_EQ(list.ToStringList(), (QStringList{"9", "10", "100"}));
}

TEST(CxObjectListTest, FreesOnlyWhenOwning)
{
    struct Probe : TObject {
        explicit Probe(int* freed) : Freed(freed) {}
        ~Probe() override { ++*Freed; }
        int* Freed;
    };
    int freed = 0;
    Probe kept(&freed);
    {
        TcxObjectList<Probe> borrowed;
        borrowed.Add(&kept);
        TcxObjectList<Probe> owning(true);
        owning.Add(new Probe(&freed));
        owning.Add(std::make_unique<Probe>(&freed));
        // Deleting from an owning list frees the item at once.
        owning.Delete(0);
        EXPECT_EQ(freed, 1);
        // One item remains after the delete, so index 1 is out of range and throws EListError.
        EXPECT_THROW(owning.ItemAt(1), EListError);
    }
    // Leaving the scope freed the remaining owned item; the borrowed list did not free kept, which
    // is destroyed only when the test ends.
    EXPECT_EQ(freed, 2);
}

// ---- localized strings ----------------------------------------------------------------------

CX_RESOURCE_STRING(cxSTestCancel, "Cancel");
CX_RESOURCE_STRING(cxSTestOk, "OK");

TEST(LocalizedStringTest, ModesByTextAndByAddress)
{
    // With no localizer set, the string's own text comes back.
    EXPECT_EQ(LoadLocalizedString(cxSTestCancel), "Cancel");
    auto keys = std::make_unique<TStringList>();
    auto texts = std::make_unique<TStringList>();
    keys->Add("Cancel");
    texts->Add("Abbrechen");
    // ByText looks up the string's text among the keys: "Cancel" maps to "Abbrechen", while "OK"
    // has no key and stays.
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    EXPECT_EQ(LoadLocalizedString(cxSTestCancel), "Abbrechen");
    EXPECT_EQ(LoadLocalizedString(cxSTestOk), "OK");

    keys = std::make_unique<TStringList>();
    texts = std::make_unique<TStringList>();
    // ByAddress matches the object stored with the key, the address of the resource record, so the
    // key text "any" plays no part.
    keys->AddObject("any", const_cast<TResStringRec*>(&cxSTestOk));
    texts->Add("Gut");
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByAddress);
    EXPECT_EQ(LoadLocalizedString(cxSTestOk), "Gut");
    EXPECT_EQ(LoadLocalizedString(cxSTestCancel), "Cancel");

    TUnitInitList units({cxClassesUnit()});
    units.InitializeAll();
    units.FinalizeAll();  // the finalization drops the localizer
    EXPECT_EQ(LoadLocalizedString(cxSTestOk), "OK");
}

// ---- helpers --------------------------------------------------------------------------------

TEST(CharSizeTest, Utf8Sequences)
{
    // Positions count from 1: 'a' at 1, a 2-byte sequence at 2, a 3-byte one at 4, a 4-byte one at
    // 7, a stray continuation byte at 11, and a 3-byte lead at 12 with only one byte after it; the
    // text is 13 bytes long.
    const QByteArray text("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x80" "\xe2\x82");
    EXPECT_EQ(CharSizeAt(text, 1), 1);
    EXPECT_EQ(CharSizeAt(text, 2), 2);
    EXPECT_EQ(CharSizeAt(text, 4), 3);
    EXPECT_EQ(CharSizeAt(text, 7), 4);
    EXPECT_EQ(CharSizeAt(text, 11), 1);  // a stray continuation byte
    EXPECT_EQ(CharSizeAt(text, 12), 1);  // cut short at the end
    EXPECT_EQ(CharSizeAt(text, 0), 0);
    // Positions 0 and 14 lie outside the text and give 0.
    EXPECT_EQ(CharSizeAt(text, 14), 0);
}

TEST(MessageHookTest, SeesAndMaySwallowKeysOfItsThread)
{
    QWidget widget;
    int seen = 0;
    TcxMessageHook hook;
    // The hook returns true only for the widget, so the key press sent to it is swallowed.
    SetMessageHook(hook, TcxHookKind::Keyboard, [&](QObject* target, QEvent*) {
        ++seen;
        return target == &widget;
    });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &key);
    QCoreApplication::sendEvent(&widget, &mouse);
    // A keyboard hook does not see the mouse press, so only the key counts.
    EXPECT_EQ(seen, 1);
    RemoveMessageHook(hook);
    // RemoveMessageHook nulls the handle, and the later key press reaches no hook.
    EXPECT_EQ(hook, nullptr);
    QCoreApplication::sendEvent(&widget, &key);
    EXPECT_EQ(seen, 1);
}

TEST(HelpersTest, FireAndOwner)
{
    int fired = 0;
    // A null handler is skipped; a set one is called once.
    FireNotifyEvent(nullptr, nullptr);
    FireNotifyEvent(nullptr, [&](TObject*) { ++fired; });
    EXPECT_EQ(fired, 1);
    TPersistent owner;
    TcxInterfacedPersistent owned(&owner);
    EXPECT_EQ(OwnerOfPersistent(&owned), &owner);
    EXPECT_EQ(OwnerOfPersistent(nullptr), nullptr);
    // The class's Create gives a new object whose Owner is the persistent passed in.
    EXPECT_EQ(TcxInterfacedPersistent::StaticClass()->Create(&owner)->Owner(), &owner);
}

}  // namespace
