/*
 * Tests the edit repository and its items. Each item makes the properties class its own class
 * names, copies properties assigned to it, and tells registered listeners of property changes and
 * of being dropped. Items also move between repositories and are freed with them. The helper
 * classes give a range-publishing properties class, an item class that makes it, and a listener
 * writing into the fixture's shared log, which several tests compare through JoinedLog. Further
 * tests cover item name prefixes, refusal of a class that makes no item, range edges surviving a
 * stream round trip, and the sorted registry of properties classes.
 */
#include "EditTestSupport.h"

#include "platform/ComponentStreams.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

// Differs from its base only in answering true to PublishesValueRange; the range item below makes
// this class, so the range and streaming tests run against it.
class RangeProperties : public TcxCustomEditProperties {
    PLATFORM_CLASS(RangeProperties, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
    bool PublishesValueRange() const override { return true; }
};

// Makes RangeProperties as its properties; its class name, after the shared stem, gives the
// "RangeItem" part of the name prefixes tested below.
class TcxEditRepositoryRangeItem : public TcxEditRepositoryItem {
    PLATFORM_CLASS(TcxEditRepositoryRangeItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return RangeProperties::StaticClass(); }
};

// Its class name lacks the stem the prefix test strips, so its prefix adds nothing to the
// repository's name.
class PumpItem : public TcxEditRepositoryItem {
    PLATFORM_CLASS(PumpItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
};

// A listener that writes what it hears into a shared log.
class Listener : public IcxRepositoryItemSubscriber {
public:
    // Keeps a reference to the log, so the log must outlive the listener; in the tests the log is
    // a fixture member and does.
    Listener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void RepositoryItemDropped(TcxEditRepositoryItem*) override { m_log.push_back(m_name + " dropped"); }
    void RepositoryItemPropertiesChanged(TcxEditRepositoryItem*) override { m_log.push_back(m_name + " changed"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class RepositoryTest : public ::testing::Test {
protected:
    EditUnits units;
    std::vector<std::string> log;
};

// The item stays the owner of its properties even after properties with no owner are copied into
// it.
TEST_F(RepositoryTest, ItemMakesThePropertiesOfItsClass)
{
    TcxEditRepositoryRangeItem item;
    EXPECT_EQ(item.Properties().ClassType(), RangeProperties::StaticClass());
    EXPECT_EQ(item.Properties().GetOwner(), &item);
    // Properties given to it are copied into its own.
    RangeProperties given(nullptr);
    given.SetImmediatePost(true);
    given.SetMaxValue(12);
    item.SetProperties(given);
    EXPECT_TRUE(item.Properties().ImmediatePost());
    EXPECT_EQ(item.Properties().MaxValue(), 12);
    EXPECT_EQ(item.Properties().GetOwner(), &item);
}

// Four adds leave two listeners, since the repeated add of first and the null add are not counted.
// The locked block yields one notice per listener, not two, and the later unlocked setter sends
// one notice on its own.
TEST_F(RepositoryTest, APropertiesChangeReachesEveryListenerTheLastRegisteredFirst)
{
    // Made before the item, so that they outlive it: it tells its listeners when it goes.
    Listener first("first", log), second("second", log);
    TcxEditRepositoryItem item;
    item.AddListener(&first);
    item.AddListener(&second);
    item.AddListener(&first);
    item.AddListener(nullptr);
    EXPECT_EQ(item.ListenerCount(), 2);
    item.Properties().LockChanges();
    item.Properties().SetReadOnly(true);
    item.Properties().SetBeepOnError(true);
    // Passing true sends the single notice held back for the two setters made while locked.
    item.Properties().UnlockChanges(true);
    EXPECT_EQ(testsupport::JoinedLog(log), "second changed | first changed");
    // From here only first is told, so the log grows by one entry.
    item.RemoveListener(&second);
    item.Properties().SetAutoSelect(false);
    EXPECT_EQ(testsupport::JoinedLog(log), "second changed | first changed | first changed");
}

// A listener may drop another one while it is told (an editor leaving the item when another's
// properties change): the dropped one hears nothing more, even of the notice under way.
TEST_F(RepositoryTest, AListenerDroppedDuringANoticeIsNotToldOfIt)
{
    // Declared before the item so it is still alive when the item is destroyed and tells its
    // listeners.
    Listener first("first", log);
    class Dropping : public Listener {
    public:
        Dropping(std::vector<std::string>& log, TcxEditRepositoryItem& item, Listener& other)
            : Listener("dropping", log), m_item(item), m_other(other)
        {
        }
        void RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item) override
        {
            Listener::RepositoryItemPropertiesChanged(item);
            m_item.RemoveListener(&m_other);
        }

    private:
        TcxEditRepositoryItem& m_item;
        Listener& m_other;
    };
    TcxEditRepositoryItem item;
    Dropping dropping(log, item, first);
    item.AddListener(&first);
    // Registered last, so it is told first and removes first before first's turn comes; the log
    // therefore holds only its own entry.
    item.AddListener(&dropping);
    item.Properties().SetReadOnly(true);
    EXPECT_EQ(testsupport::JoinedLog(log), "dropping changed");
    EXPECT_EQ(item.ListenerCount(), 1);
    // The dropping listener is declared after the item and destroyed before it, so it is removed
    // here; otherwise the item's destruction would tell a listener already gone.
    item.RemoveListener(&dropping);
}

// Deleting an item directly takes it out of its repository, from one item to none, and drops its
// listeners in reverse order of registration.
TEST_F(RepositoryTest, DestroyingAnItemDropsItsListenersTheLastFirstAndLeavesItsRepository)
{
    TcxEditRepository repository;
    auto* item = repository.CreateItem(TcxEditRepositoryItem::StaticClass());
    Listener first("first", log), second("second", log);
    item->AddListener(&first);
    item->AddListener(&second);
    ASSERT_EQ(repository.Count(), 1);
    delete item;
    EXPECT_EQ(testsupport::JoinedLog(log), "second dropped | first dropped");
    EXPECT_EQ(repository.Count(), 0);
}

// Both items are freed when the repository goes, including the one the form owns, and the form's
// component count falls from 1 to 0.
TEST_F(RepositoryTest, RepositoryFreesItsItemsWhoeverOwnsThem)
{
    TComponent form;
    auto repository = std::make_unique<TcxEditRepository>();
    repository->SetName("Editors");
    TcxEditRepositoryItem* own = repository->CreateItem(TcxEditRepositoryRangeItem::StaticClass());
    TcxEditRepositoryItem* formOwned = repository->CreateItemOwnedBy(TcxEditRepositoryItem::StaticClass(), &form);
    EXPECT_EQ(own->Owner(), repository.get());
    EXPECT_EQ(formOwned->Owner(), &form);
    EXPECT_EQ(formOwned->Repository(), repository.get());
    EXPECT_EQ(form.ComponentCount(), 1);

    std::vector<TComponent*> children;
    // With the form as root, only the item the form owns is reported, not the one the repository
    // owns.
    repository->GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
    EXPECT_EQ(children, std::vector<TComponent*>{formOwned});

    Listener listener("edit", log);
    formOwned->AddListener(&listener);
    // Resetting the pointer destroys the repository, which frees both items, so the form-owned
    // item's listener hears that it was dropped.
    repository.reset();
    EXPECT_EQ(testsupport::JoinedLog(log), "edit dropped");
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(RepositoryTest, AnItemMovesBetweenRepositories)
{
    TcxEditRepository a, b;
    // Created with no owner, so the unique_ptr below is what frees it at the end of the test.
    TcxEditRepositoryItem* item = a.CreateItemOwnedBy(TcxEditRepositoryItem::StaticClass(), nullptr);
    const std::unique_ptr<TcxEditRepositoryItem> owned(item);
    // Moving leaves a empty and makes b both the item's list and its parent component; setting
    // null then leaves it in no repository and with no parent.
    item->SetRepository(&b);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(item->GetParentComponent(), &b);
    item->SetRepository(nullptr);
    EXPECT_EQ(b.Count(), 0);
    EXPECT_FALSE(item->HasParent());
}

// An item already in the repository, added again by its repository setter or by a direct add, is
// listed once: a stored form writes it once among the repository's children.
TEST_F(RepositoryTest, AnItemAddedAgainIsListedOnce)
{
    // Two ways of adding an item already in the repository, each run in a fresh form and
    // repository.
    const std::vector<std::pair<const char*, std::function<void(TcxEditRepository&, TcxEditRepositoryItem&)>>>
        roads = {
            {"its repository set again", [](TcxEditRepository& r, TcxEditRepositoryItem& i) { i.SetRepository(&r); }},
            {"added directly", [](TcxEditRepository& r, TcxEditRepositoryItem& i) { r.AddItem(&i); }},
        };
    for (const auto& [road, addAgain] : roads) {
        SCOPED_TRACE(road);
        TComponent form;
        TcxEditRepository repository;
        TcxEditRepositoryItem* item = repository.CreateItemOwnedBy(TcxEditRepositoryItem::StaticClass(), &form);
        TcxEditRepositoryItem* second = repository.CreateItemOwnedBy(TcxEditRepositoryItem::StaticClass(), &form);
        // The re-added item keeps its first place and is not moved behind second.
        addAgain(repository, *item);
        // Listed once, where it was.
        ASSERT_EQ(repository.Count(), 2);
        EXPECT_EQ(repository.Items(0), item);
        EXPECT_EQ(repository.Items(1), second);
        std::vector<TComponent*> children;
        repository.GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
        EXPECT_EQ(children, (std::vector<TComponent*>{item, second}));
    }
}

// The prefix is the repository's name followed by the class name after the stem. For example,
// "Editors" with the range item class gives "EditorsRangeItem", with the base class gives
// "EditorsItem", and a range item outside any repository gives "RangeItem".
TEST_F(RepositoryTest, NamePrefixIsTheRepositoryNameAndTheClassNameAfterTheStem)
{
    TcxEditRepository repository;
    repository.SetName("Editors");
    EXPECT_EQ(repository.CreateItem(TcxEditRepositoryRangeItem::StaticClass())->NamePrefix(), "EditorsRangeItem");
    EXPECT_EQ(repository.CreateItem(TcxEditRepositoryItem::StaticClass())->NamePrefix(), "EditorsItem");
    TcxEditRepositoryRangeItem loose;
    EXPECT_EQ(loose.NamePrefix(), "RangeItem");
    // A class named without the stem adds nothing to the repository's name.
    EXPECT_EQ(repository.CreateItem(PumpItem::StaticClass())->NamePrefix(), "Editors");
}

// A plain component class makes no repository item, so CreateItem throws EcxEditError and nothing
// is added.
TEST_F(RepositoryTest, ACreatorThatMakesNoItemIsRefused)
{
    TcxEditRepository repository;
    EXPECT_THROW(repository.CreateItem(TComponent::StaticClass()),
                 EcxEditError);
    EXPECT_EQ(repository.Count(), 0);
}

// A range edge of zero is stored as set, whichever edge it is: read back, it is still in force.
TEST_F(RepositoryTest, ItemPropertiesSurviveStreaming)
{
    // Zero is placed on the upper edge, on the lower edge and on both edges; after reading, each
    // edge must still be reported as assigned.
    const struct {
        double minValue, maxValue;
    } cases[] = {{-3.5, 0}, {0, 5}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minValue) + " .. " + std::to_string(c.maxValue));
        TcxEditRepositoryRangeItem written, read;
        written.Properties().SetMaxValue(c.maxValue);
        written.Properties().SetMinValue(c.minValue);
        written.Properties().SetImmediatePost(true);
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(written);
        // The stream is rewound so the reader starts at the written component.
        stream.SetPosition(0);
        platform::TReader(stream).ReadComponent(read);
        EXPECT_TRUE(read.Properties().AssignedValues().MaxValue());
        EXPECT_TRUE(read.Properties().AssignedValues().MinValue());
        EXPECT_EQ(read.Properties().MinValue(), c.minValue);
        EXPECT_EQ(read.Properties().MaxValue(), c.maxValue);
        EXPECT_TRUE(read.Properties().ImmediatePost());
    }
}

// The range entry is registered first but ends second, so index 0 gives the button entry's
// description, "ButtonEdit".
TEST_F(RepositoryTest, RegistryOfPropertiesClassesIsSortedByShortName)
{
    TcxRegisteredClasses& registry = EditPropertiesClassRegistry();
    registry.RegisterEntry(RangeProperties::StaticClass(), LoadLocalizedString(scxSEditRepositorySpinItem));
    registry.RegisterEntry(TcxCustomEditProperties::StaticClass(), LoadLocalizedString(scxSEditRepositoryButtonItem));
    ASSERT_EQ(registry.Count(), 2);
    EXPECT_EQ(registry.GetDescription(0), "ButtonEdit");
    EXPECT_EQ(registry.Items(1), RangeProperties::StaticClass());
    // Repeated calls return the same default repository object.
    EXPECT_EQ(&DefaultEditRepositoryInstance(), &DefaultEditRepositoryInstance());
}

}  // namespace
