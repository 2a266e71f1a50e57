/*
 * Exercises the platform class library through its public behaviour: class descriptors with
 * virtual constructors and a global name registry, component ownership and removal notices,
 * two-step construction that reaches derived hooks, TNotice listeners, pointer and owning lists,
 * collections and the order of their notices inside and outside update batches, string lists, and
 * memory and file streams. Many tests are tables run through parameterized suites, each case named
 * by its name field. The class registry and THooked::freed are shared state, so the tests that
 * touch them undo or reset it.
 */
#include "platform/Classes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// ---- class references -----------------------------------------------------------------------

class TShape : public TPersistent {
public:
    // The second argument is the creation signature, so Create on a TShape descriptor takes the
    // int size and returns a std::unique_ptr<TShape>.
    class TClass : public TClassWithCreate<TPersistent::TClass, std::unique_ptr<TShape>(int)> {
    public:
        using TClassWithCreate::TClassWithCreate;
        // Virtual on the descriptor, so StaticClass()->Corners() answers for the class the
        // descriptor stands for.
        virtual int Corners() const { return 0; }  // a class operation: no instance needed
    };
    PLATFORM_CLASS(TShape, TPersistent)
public:
    explicit TShape(int size) : Size(size) {}
    int Size;
};

class TSquare : public TShape {
public:
    // Derives from TShape's descriptor, so it is usable wherever a const TShape::TClass* is
    // wanted, and overrides Corners.
    class TClass : public TShape::TClass {
    public:
        using TShape::TClass::TClass;
        int Corners() const override { return 4; }
    };
    PLATFORM_CLASS(TSquare, TShape)
public:
    using TShape::TShape;
};

// Adds no class operation: keeps its parent's descriptor type.
class TBigSquare : public TSquare {
    // With no TClass of its own, its descriptor is TSquare's type, so Corners still answers 4.
    PLATFORM_CLASS(TBigSquare, TSquare)
public:
    using TSquare::TSquare;
};

class TAbstractShape : public TShape {
    PLATFORM_CLASS(TAbstractShape, TShape)
public:
    using TShape::TShape;
    // Pure virtual, so creating through this class's descriptor raises EAbstractError instead of
    // making an object.
    virtual void Draw() = 0;
};

TEST(ClassReferenceTest, DescriptorsKnowNameParentAndDescent)
{
    // The descriptor converts to TShape's descriptor type because TBigSquare descends from TShape.
    const TShape::TClass* big = TBigSquare::StaticClass();
    EXPECT_EQ(big->ClassName(), "TBigSquare");
    EXPECT_EQ(big->ClassParent(), TSquare::StaticClass());
    EXPECT_TRUE(big->InheritsFrom(TShape::StaticClass()));
    EXPECT_TRUE(big->InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(TShape::StaticClass()->InheritsFrom(TSquare::StaticClass()));
    // A null parent is never inherited from.
    EXPECT_FALSE(big->InheritsFrom(nullptr));
}

TEST(ClassReferenceTest, VirtualConstructorMakesTheReferredClass)
{
    const TShape::TClass* cls = TBigSquare::StaticClass();
    // The int is passed to the TBigSquare constructor; the result is typed as TShape but its class
    // is TBigSquare.
    std::unique_ptr<TShape> shape = cls->Create(7);
    EXPECT_EQ(shape->ClassType(), TBigSquare::StaticClass());
    EXPECT_EQ(shape->ClassName(), "TBigSquare");
    EXPECT_EQ(shape->Size, 7);
    EXPECT_TRUE(shape->InheritsFrom(TSquare::StaticClass()));
    EXPECT_THROW(TAbstractShape::StaticClass()->Create(1), EAbstractError);
}

TEST(ClassReferenceTest, ClassOperationsAnswerWithoutAnInstance)
{
    EXPECT_EQ(TShape::StaticClass()->Corners(), 0);
    EXPECT_EQ(TSquare::StaticClass()->Corners(), 4);
    EXPECT_EQ(TBigSquare::StaticClass()->Corners(), 4);
    // Seen only as a plain object descriptor, ClassAs<T> gives it back as T's descriptor type when
    // the class descends from T, and null when it does not, as with TComponent here.
    const TObject::TClass* plain = TBigSquare::StaticClass();
    ASSERT_NE(ClassAs<TShape>(plain), nullptr);
    EXPECT_EQ(ClassAs<TShape>(plain)->Corners(), 4);
    EXPECT_EQ(ClassAs<TComponent>(plain), nullptr);
}

TEST(ClassReferenceTest, RegistryFindsByNameAnyCase)
{
    RegisterClass(TSquare::StaticClass());
    // A second registration of the same class leaves the registry unchanged.
    RegisterClass(TSquare::StaticClass());  // again: ignored
    // Lookups ignore case; GetClass answers null on a miss while FindClass raises EClassNotFound.
    EXPECT_EQ(GetClass("tsquare"), TSquare::StaticClass());
    EXPECT_EQ(FindClass("TSquare"), TSquare::StaticClass());
    EXPECT_EQ(GetClass("TCircle"), nullptr);
    EXPECT_THROW(FindClass("TCircle"), EClassNotFound);
    // Taking the class out again leaves the global registry as other tests expect it.
    UnRegisterClass(TSquare::StaticClass());
    EXPECT_EQ(GetClass("TSquare"), nullptr);
}

// ---- components -----------------------------------------------------------------------------

// Records what it is told and when it goes.
class TProbe : public TComponent {
public:
    // log must outlive the probe, since the destructor writes to it.
    TProbe(TComponent* owner, std::vector<std::string>* log, const char* name) : TComponent(owner), m_log(log)
    {
        SetName(name);
    }
    ~TProbe() override { m_log->push_back(Name().toStdString() + " freed"); }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // The component's own part is still alive here, whatever derived part already went.
        if (operation == TOperation::opRemove && component != this)
            m_log->push_back(Name().toStdString() + " told " + component->Name().toStdString() + " goes");
        // Passes every notice on so TComponent's own handling of the removal still happens.
        TComponent::Notification(component, operation);
    }

private:
    std::vector<std::string>* m_log;
};

TEST(ComponentTest, OwnerFreesItsComponentsLastFirst)
{
    std::vector<std::string> log;
    auto owner = std::make_unique<TComponent>();
    // Handed to the owner with new; the owner frees it.
    new TProbe(owner.get(), &log, "a");
    new TProbe(owner.get(), &log, "b");
    EXPECT_EQ(owner->ComponentCount(), 2);
    owner.reset();
    // The owner frees its components from the last added to the first.
    EXPECT_EQ(log, (std::vector<std::string>{"b freed", "a freed"}));
}

TEST(ComponentTest, FreeingAComponentTakesItOutOfItsOwner)
{
    std::vector<std::string> log;
    TComponent owner;
    auto* a = new TProbe(&owner, &log, "a");
    auto* b = new TProbe(&owner, &log, "b");
    // Deleting a component directly takes it out of its owner, so b moves down to index 0.
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(b->ComponentIndex(), 0);
    // b hears that its sibling went: the owner passes removals on.
    EXPECT_EQ(log, (std::vector<std::string>{"a freed", "b told a goes"}));
}

TEST(ComponentTest, FreeNotificationReachesAComponentOfAnotherOwner)
{
    std::vector<std::string> log;
    TComponent formA, formB;
    auto* watcher = new TProbe(&formA, &log, "watcher");
    auto* target = new TProbe(&formB, &log, "target");
    // Links two components with different owners, so the watcher is told when target goes.
    target->FreeNotification(watcher);
    delete target;
    EXPECT_EQ(log, (std::vector<std::string>{"target freed", "watcher told target goes"}));
    log.clear();
    // After the removal nothing dangles: freeing the watcher tells nobody.
    delete watcher;
    EXPECT_EQ(log, (std::vector<std::string>{"watcher freed"}));
}

TEST(ComponentTest, NamesAreUniqueWithinTheOwner)
{
    TComponent owner;
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Edit1");
    // Names compare without case, so "EDIT1" clashes with "Edit1"; a name starting with a digit is
    // refused too.
    EXPECT_THROW(b->SetName("EDIT1"), EComponentError);
    EXPECT_THROW(b->SetName("1Edit"), EComponentError);
    b->SetName("Edit2");
    // FindComponent also ignores case.
    EXPECT_EQ(owner.FindComponent("edit2"), b);
}

TEST(ComponentTest, OwnershipMovesBetweenOwners)
{
    TComponent first, second;
    auto* c = new TComponent(&first);
    // RemoveComponent hands ownership back as a unique_ptr and clears the Owner.
    std::unique_ptr<TComponent> taken = first.RemoveComponent(c);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(c->Owner(), nullptr);
    second.InsertComponent(std::move(taken));
    EXPECT_EQ(c->Owner(), &second);
    // Creating through the class reference with an owner inserts the new component there, which
    // makes the count 2.
    EXPECT_EQ(TComponent::StaticClass()->Create(&second)->Owner(), &second);
    EXPECT_EQ(second.ComponentCount(), 2);
}

// ---- making components whole ----------------------------------------------------------------

// A base whose constructor would like to ask a class hook, and a descendant that answers it: the
// answer is only the descendant's once the object is whole.
class THooked : public TComponent {
    PLATFORM_CLASS(THooked, TComponent)
public:
    // Counts every THooked destruction for the CreateHeld test.
    ~THooked() override { ++freed; }
    // Called once the whole object exists, so PartName here dispatches to the most derived
    // override.
    void AfterConstruction() override
    {
        TComponent::AfterConstruction();
        log.push_back("whole: " + PartName());
    }
    virtual std::string PartName() const { return "base part"; }
    std::vector<std::string> log;
    static inline int freed = 0;

protected:
    // The virtual call here is made while only the THooked part exists, so it always gives "base
    // part"; protected, yet Create still reaches it.
    explicit THooked(TComponent* owner = nullptr) : TComponent(owner) { log.push_back("made: " + PartName()); }
};

class TSpecialHooked : public THooked {
    PLATFORM_CLASS(TSpecialHooked, THooked)
public:
    explicit TSpecialHooked(TComponent* owner = nullptr) : THooked(owner) {}
    std::string PartName() const override { return "special part"; }
};

TEST(CreateTest, TheSecondStepReachesTheDescendantsHooksOnce)
{
    auto made = Create<TSpecialHooked>();
    // Exactly two entries: the constructor saw the base part and AfterConstruction ran once,
    // seeing the special part.
    EXPECT_EQ(made->log, (std::vector<std::string>{"made: base part", "whole: special part"}));
    auto base = Create<THooked>();  // a protected constructor, reached by Create alone
    EXPECT_EQ(base->log, (std::vector<std::string>{"made: base part", "whole: base part"}));
}

// Made only by Create or by its class reference, as a host makes a class it was handed.
class TGuardedHooked : public TSpecialHooked {
    PLATFORM_CLASS(TGuardedHooked, TSpecialHooked)
public:
    std::string PartName() const override { return "guarded part"; }

protected:
    using TSpecialHooked::TSpecialHooked;
};

TEST(CreateTest, AClassReferenceMakesItWholeToo)
{
    struct Case {
        const TComponent::TClass* cls;
        const char* whole;
    };
    const Case cases[] = {
        {TSpecialHooked::StaticClass(), "whole: special part"},
        {THooked::StaticClass(), "whole: base part"},  // protected constructors
        {TGuardedHooked::StaticClass(), "whole: guarded part"},
    };
    for (const Case& c : cases) {
        TComponent owner;
        // Create through a TComponent descriptor returns a TComponent*, so the cast recovers
        // THooked; owner frees it at the end of each iteration.
        auto* made = dynamic_cast<THooked*>(c.cls->Create(&owner));
        ASSERT_NE(made, nullptr) << c.cls->Name();
        EXPECT_EQ(made->ClassType(), c.cls);
        EXPECT_EQ(made->Owner(), &owner);
        // Two entries show AfterConstruction ran exactly once, also for classes whose constructors
        // are protected.
        EXPECT_EQ(made->log.size(), 2u) << c.cls->Name();
        EXPECT_EQ(made->log.back(), c.whole);
    }
}

TEST(CreateTest, AHeldComponentNeedsAnOwner)
{
    TComponent owner;
    // Reset because earlier tests freed THooked objects too.
    THooked::freed = 0;
    // With an owner, the returned raw pointer belongs to owner.
    TSpecialHooked* held = CreateHeld<TSpecialHooked>(&owner);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), held);
    // With no owner CreateHeld raises EInvalidOperation, and the object it made is freed at once,
    // which brings freed to 1.
    EXPECT_THROW(CreateHeld<TSpecialHooked>(), EInvalidOperation);
    EXPECT_EQ(THooked::freed, 1);  // the one nobody held went at once
}

// ---- change notice --------------------------------------------------------------------------

TEST(NoticeTest, ReachesConnectedListenersInOrder)
{
    TNotice<int> notice;
    std::vector<int> calls;
    // Each Connect returns a Connection; listeners run in the order they were connected.
    auto c1 = notice.Connect([&](int v) { calls.push_back(v); });
    auto c2 = notice.Connect([&](int v) { calls.push_back(v * 10); });
    notice(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20}));
    // Only c1 goes, so the next call reaches c2 alone and records 30.
    c1.Disconnect();
    notice(3);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
}

TEST(NoticeTest, ListenerDisconnectedDuringACallIsSkipped)
{
    TNotice<> notice;
    // Default-made, then assigned once the second listener connects.
    TNotice<>::Connection second;
    int secondCalls = 0;
    // Disconnecting a listener that has not yet run in the current call keeps it from running in
    // that call.
    auto first = notice.Connect([&] { second.Disconnect(); });
    second = notice.Connect([&] { ++secondCalls; });
    notice();
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(notice.Count(), 1);
}

TEST(NoticeTest, NoticeAndConnectionMayGoInEitherOrder)
{
    TNotice<>::Connection survivor;
    {
        TNotice<> notice;
        survivor = notice.Connect([] {});
        {
            // A Connection going out of scope disconnects its listener, taking Count from 2 to 1.
            auto scoped = notice.Connect([] {});
            EXPECT_EQ(notice.Count(), 2);
        }
        EXPECT_EQ(notice.Count(), 1);
    }
    // Once the notice has gone, the surviving Connection reports not connected and Disconnect does
    // nothing.
    EXPECT_FALSE(survivor.Connected());
    survivor.Disconnect();  // harmless
}

TEST(NoticeTest, ListenerMayDestroyTheNoticeOwner)
{
    auto owner = std::make_unique<TNotice<>>();
    int later = 0;
    // Destroys the notice while it is in the middle of a call.
    auto c1 = owner->Connect([&] { owner.reset(); });
    auto c2 = owner->Connect([&] { ++later; });
    (*owner)();
    EXPECT_EQ(owner, nullptr);
    // Unlike a disconnect, destroying the notice does not stop listeners the call already started
    // with.
    EXPECT_EQ(later, 1);  // the call began with both listeners
}

// ---- lists ----------------------------------------------------------------------------------

TEST(ListTest, BadIndexRaises)
{
    int x = 1, y = 2;
    TList<int> list;
    list.Add(&x);
    list.Add(&y);
    // Moving item 0 to index 1 swaps the two, giving y, x.
    list.Move(0, 1);
    EXPECT_EQ(list[0], &y);
    EXPECT_EQ(list.IndexOf(&x), 1);
    // Index 2 is past the last item of two; a negative index raises as well.
    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.Insert(3, &x), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
}

TEST(ObjectListTest, OwnsAndExtracts)
{
    std::vector<std::string> log;
    {
        TObjectList<TProbe> list;
        list.Add(std::make_unique<TProbe>(nullptr, &log, "a"));
        list.Add(std::make_unique<TProbe>(nullptr, &log, "b"));
        list.Add(std::make_unique<TProbe>(nullptr, &log, "c"));
        // Extract takes item 1 out and hands ownership to the caller; Delete then frees a at once,
        // leaving c.
        std::unique_ptr<TProbe> b = list.Extract(1);
        list.Delete(0);
        EXPECT_EQ(log, (std::vector<std::string>{"a freed"}));
    }
    // At scope end the local b is destroyed first, then the list frees c.
    EXPECT_EQ(log, (std::vector<std::string>{"a freed", "b freed", "c freed"}));
}

// ---- collections ----------------------------------------------------------------------------

class TColumn : public TCollectionItem {
    PLATFORM_CLASS(TColumn, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    // Copies Width from another TColumn and reports the change; any other source goes to the base
    // Assign.
    void Assign(const TPersistent* source) override
    {
        if (auto* other = dynamic_cast<const TColumn*>(source)) {
            Width = other->Width;
            Changed(false);
        } else {
            TCollectionItem::Assign(source);
        }
    }
    void SetWidth(int w)
    {
        Width = w;
        // Changed(false) reports this item alone, which shows as "update 0:whole" in the notice
        // table.
        Changed(false);
    }
    int Width = 0;
};

// Members start in declaration order, so columns and changes exist before watch connects, and
// watch is destroyed first.
struct CollectionFixture : ::testing::Test {
    TCollection columns{TColumn::StaticClass()};
    std::vector<TCollectionItem*> changes;
    TNotice<TCollection*, TCollectionItem*>::Connection watch =
        columns.OnChange.Connect([this](TCollection*, TCollectionItem* item) { changes.push_back(item); });
};

TEST_F(CollectionFixture, AddMakesTheItemClassWithRisingIds)
{
    auto* a = columns.Add();
    auto* b = columns.Add();
    EXPECT_EQ(a->ClassType(), TColumn::StaticClass());
    EXPECT_EQ(a->ID(), 0);
    EXPECT_EQ(b->ID(), 1);
    // Deleting ID 0 does not free the number: IDs only rise, so the next Add gets 2 and b, still
    // ID 1, is now at index 0.
    columns.Delete(0);
    EXPECT_EQ(columns.Add()->ID(), 2);
    EXPECT_EQ(columns.FindItemID(1), b);
    EXPECT_EQ(b->Index(), 0);
}

TEST_F(CollectionFixture, UpdateBatchReportsOnceForAll)
{
    auto* a = static_cast<TColumn*>(columns.Add());
    changes.clear();
    a->SetWidth(5);
    EXPECT_EQ(changes, (std::vector<TCollectionItem*>{a}));
    changes.clear();
    columns.BeginUpdate();
    a->SetWidth(6);
    columns.Add();
    columns.Add();
    EXPECT_TRUE(changes.empty());
    columns.EndUpdate();
    // Inside the batch nothing is reported; EndUpdate reports one change with a null item, meaning
    // the whole collection.
    EXPECT_EQ(changes, (std::vector<TCollectionItem*>{nullptr}));
}

TEST_F(CollectionFixture, SetIndexMovesAndFreeingAnItemLeaves)
{
    auto* a = columns.Add();
    auto* b = columns.Add();
    auto* c = columns.Add();
    // Moving c to the front gives c, a, b; deleting a then leaves c, b.
    c->SetIndex(0);
    EXPECT_EQ(columns.Items(0), c);
    EXPECT_EQ(columns.Items(1), a);
    delete a;
    EXPECT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns.Items(1), b);
    EXPECT_THROW(columns.Items(2), EListError);
}

TEST_F(CollectionFixture, AssignCopiesTheItems)
{
    static_cast<TColumn*>(columns.Add())->SetWidth(10);
    static_cast<TColumn*>(columns.Add())->SetWidth(20);
    TCollection copy(TColumn::StaticClass());
    copy.Add();
    // Assign replaces the existing item with copies of the source's items, so the count is 2, not
    // 3, and each Width comes across through TColumn::Assign.
    copy.Assign(&columns);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(static_cast<TColumn*>(copy.Items(1))->Width, 20);
}

// An item whose own part is set by its constructor, and a collection whose overrides read it: a
// half-made item would show as a plain collection item.
class TMarkedColumn : public TColumn {
    PLATFORM_CLASS(TMarkedColumn, TColumn)
public:
    // Mark is set only in this constructor's body, so an item still being made shows no mark.
    explicit TMarkedColumn(TCollection* collection = nullptr) : TColumn(collection) { Mark = "whole"; }
    std::string Mark;
};

class TWatchingCollection : public TCollection {
public:
    TWatchingCollection() : TCollection(TMarkedColumn::StaticClass()) {}
    std::vector<std::string> log;

protected:
    void Notify(TCollectionItem* item, TCollectionNotification action) override
    {
        static const char* const names[] = {"added", "extracting", "deleting"};
        // names[int(action)] maps the notification to a word, so the table must follow the order
        // of TCollectionNotification's values; the entry reads action, ID, mark and index.
        log.push_back(std::string(names[int(action)]) + " " + Seen(item) + "@" + std::to_string(item->Index()));
    }
    void Update(TCollectionItem* item) override
    {
        log.push_back("update " + (item ? Seen(item) : std::string("all")));
        // Calls the base so OnChange still fires.
        TCollection::Update(item);
    }

private:
    static std::string Seen(TCollectionItem* item)
    {
        auto* marked = dynamic_cast<TMarkedColumn*>(item);
        // Gives "ID:Mark" for a finished TMarkedColumn and "ID:ClassName" otherwise, such as for
        // an item not yet made whole.
        return std::to_string(item->ID()) + ":" + (marked ? marked->Mark : item->ClassName().toStdString());
    }
};

struct NoticeCase {
    const char* name;
    std::function<void(TWatchingCollection&)> act;
    std::vector<std::string> alone;    // outside BeginUpdate/EndUpdate
    std::vector<std::string> batched;  // inside, EndUpdate included
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

using Log = std::vector<std::string>;

// SetUp leaves IDs 0 and 1, so any new item gets ID 2; inside a batch, per-item updates fold into
// one final "update all".
const NoticeCase kNoticeCases[] = {
    {"Add", [](TWatchingCollection& c) { c.Add(); }, Log{"added 2:whole@2", "update all"}, Log{"added 2:whole@2", "update all"}},
    {"AddTwice", [](TWatchingCollection& c) {
         c.Add();
         c.Add();
     },
     Log{"added 2:whole@2", "update all", "added 3:whole@3", "update all"}, Log{"added 2:whole@2", "added 3:whole@3", "update all"}},
    {"Insert", [](TWatchingCollection& c) { c.Insert(0); }, Log{"added 2:whole@0", "update all"}, Log{"added 2:whole@0", "update all"}},
    {"AddMadeByTheCaller", [](TWatchingCollection& c) { c.Add(std::make_unique<TMarkedColumn>(&c)); },
     Log{"added 2:whole@2", "update all"}, Log{"added 2:whole@2", "update all"}},
    {"ItemChange", [](TWatchingCollection& c) { static_cast<TColumn*>(c.Items(0))->SetWidth(3); }, Log{"update 0:whole"},
     Log{"update all"}},
    {"DeleteTheItem", [](TWatchingCollection& c) { delete c.Items(0); }, Log{"extracting 0:whole@0", "update all"},
     Log{"extracting 0:whole@0", "update all"}},
    {"DeleteByIndex", [](TWatchingCollection& c) { c.Delete(1); }, Log{"deleting 1:whole@1", "extracting 1:whole@1", "update all"},
     Log{"deleting 1:whole@1", "extracting 1:whole@1", "update all"}},
    {"TakeOut",
     [](TWatchingCollection& c) {
         TCollectionItem* item = c.Items(0);
         // SetCollection(nullptr) extracts the item; it then belongs to the caller and is freed by
         // mine.
         item->SetCollection(nullptr);
         std::unique_ptr<TCollectionItem> mine(item);
     },
     Log{"extracting 0:whole@0", "update all"}, Log{"extracting 0:whole@0", "update all"}},
    {"Clear", [](TWatchingCollection& c) { c.Clear(); },
     Log{"deleting 1:whole@1", "extracting 1:whole@1", "deleting 0:whole@0", "extracting 0:whole@0", "update all"},
     Log{"deleting 1:whole@1", "extracting 1:whole@1", "deleting 0:whole@0", "extracting 0:whole@0", "update all"}},
    {"Assign",
     [](TWatchingCollection& c) {
         TCollection source(TColumn::StaticClass());
         source.Add();
         c.Assign(&source);
     },
     Log{"deleting 1:whole@1", "extracting 1:whole@1", "deleting 0:whole@0", "extracting 0:whole@0", "added 2:whole@0", "update all"},
     Log{"deleting 1:whole@1", "extracting 1:whole@1", "deleting 0:whole@0", "extracting 0:whole@0", "added 2:whole@0", "update all"}},
};

class CollectionNotices : public ::testing::TestWithParam<NoticeCase> {
protected:
    // Two items, IDs 0 and 1, told of before the log starts.
    void SetUp() override
    {
        // Each Add logs too; clearing the log leaves only what the case itself does.
        columns.Add();
        columns.Add();
        columns.log.clear();
    }
    TWatchingCollection columns;
};

TEST_P(CollectionNotices, ComeInOrderWithTheItemWhole)
{
    GetParam().act(columns);
    EXPECT_EQ(columns.log, GetParam().alone);
}

TEST_P(CollectionNotices, BatchedComeAtOnceAndOneUpdateAtTheEnd)
{
    columns.BeginUpdate();
    GetParam().act(columns);
    columns.EndUpdate();
    EXPECT_EQ(columns.log, GetParam().batched);
}

INSTANTIATE_TEST_SUITE_P(Table, CollectionNotices, ::testing::ValuesIn(kNoticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A collection that will not let its first item go.
class TClingingCollection : public TCollection {
public:
    TClingingCollection() : TCollection(TColumn::StaticClass()) {}

protected:
    void Notify(TCollectionItem* item, TCollectionNotification action) override
    {
        // Refuses to delete ID 0, throwing while a batch such as Clear or Assign is under way.
        if (action == TCollectionNotification::cnDeleting && item->ID() == 0) throw EListError("kept");
    }
};

struct FailedBatchCase {
    const char* name;
    std::function<void(TCollection&)> act;
};

void PrintTo(const FailedBatchCase& c, std::ostream* os) { *os << c.name; }

const FailedBatchCase kFailedBatches[] = {
    {"Clear", [](TCollection& c) { c.Clear(); }},
    {"Assign",
     [](TCollection& c) {
         TCollection source(TColumn::StaticClass());
         source.Add();
         c.Assign(&source);
     }},
};

class FailedBatchTest : public ::testing::TestWithParam<FailedBatchCase> {};

TEST_P(FailedBatchTest, EndsTheUpdateAndReportsWhatWasDone)
{
    TClingingCollection columns;
    columns.Add();
    columns.Add();
    std::vector<TCollectionItem*> changes;
    const auto watch = columns.OnChange.Connect([&](TCollection*, TCollectionItem* item) { changes.push_back(item); });
    EXPECT_THROW(GetParam().act(columns), EListError);
    EXPECT_EQ(columns.UpdateCount(), 0);
    // Clear goes last first, so ID 1 is deleted before ID 0 throws; the batch still ends, its
    // count back to 0, and one whole-collection change is reported.
    EXPECT_EQ(columns.Count(), 1);
    EXPECT_EQ(changes, (std::vector<TCollectionItem*>{nullptr}));
}

INSTANTIATE_TEST_SUITE_P(Table, FailedBatchTest, ::testing::ValuesIn(kFailedBatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollectionItem, IsInTheCollectionOnlyOnceWhole)
{
    struct TProbeColumn : TColumn {
        // The constructor is given the collection, but Collection() is still null here; only Add
        // puts the item in.
        explicit TProbeColumn(TCollection* collection) : TColumn(collection), MadeFor(collection), InDuringConstruction(Collection()) {}
        TCollection* MadeFor;
        TCollection* InDuringConstruction;
    };
    TCollection columns(TColumn::StaticClass());
    auto* item = columns.Add(std::make_unique<TProbeColumn>(&columns));
    EXPECT_EQ(item->MadeFor, &columns);
    EXPECT_EQ(item->InDuringConstruction, nullptr);
    EXPECT_EQ(item->Collection(), &columns);
    EXPECT_EQ(columns.Items(0), item);
}

TEST(CollectionItem, AddRefusesNoItemAndOneAlreadyHeld)
{
    TCollection columns(TColumn::StaticClass()), other(TColumn::StaticClass());
    // Both a null item and one already held by another collection are refused, and other keeps its
    // item.
    EXPECT_THROW(columns.Add(std::unique_ptr<TColumn>()), EListError);
    TCollectionItem* held = other.Add();
    EXPECT_THROW(columns.Add(std::unique_ptr<TCollectionItem>(held)), EListError);
    EXPECT_EQ(columns.Count(), 0);
    EXPECT_EQ(held->Collection(), &other);
    EXPECT_EQ(other.Items(0), held);
}

TEST(CollectionItem, MovesBetweenCollectionsWhole)
{
    TWatchingCollection from, to;
    TCollectionItem* item = from.Add();
    from.log.clear();
    item->SetCollection(&to);
    // Moving logs the removal in from and the addition in to, each followed by its own update.
    EXPECT_EQ(from.log, (Log{"extracting 0:whole@0", "update all"}));
    EXPECT_EQ(to.log, (Log{"added 0:whole@0", "update all"}));
    EXPECT_EQ(from.Count(), 0);
    EXPECT_EQ(to.Items(0), item);
}

// ---- string lists ---------------------------------------------------------------------------

struct SortedAddCase {
    const char* name;
    TDuplicates duplicates;
    bool caseSensitive;
    std::vector<const char*> adds;
    // Expected contents in order; unused when raises is set.
    std::vector<const char*> result;  // empty with raises
    bool raises;
};

void PrintTo(const SortedAddCase& c, std::ostream* os) { *os << c.name; }

const SortedAddCase kSortedAdds[] = {
    {"IgnoreKeepsFirst", TDuplicates::dupIgnore, false, {"b", "a", "B"}, {"a", "b"}, false},
    {"AcceptInsertsBeforeTheEqual", TDuplicates::dupAccept, false, {"b", "a", "B"}, {"a", "B", "b"}, false},
    {"ErrorRaises", TDuplicates::dupError, false, {"b", "a", "B"}, {}, true},
    {"CaseSensitiveAreDifferent", TDuplicates::dupError, true, {"b", "a", "B"}, {"B", "a", "b"}, false},
};

class SortedAddTest : public ::testing::TestWithParam<SortedAddCase> {};

TEST_P(SortedAddTest, DuplicatesFollowTheRule)
{
    const SortedAddCase& c = GetParam();
    TStringList list;
    // All settings are made before anything is added.
    list.SetCaseSensitive(c.caseSensitive);
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    auto addAll = [&] {
        for (const char* s : c.adds) list.Add(s);
    };
    if (c.raises) {
        EXPECT_THROW(addAll(), EStringListError);
        return;
    }
    addAll();
    QStringList expected;
    for (const char* s : c.result) expected << s;
    EXPECT_EQ(list.ToStringList(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SortedAddTest, ::testing::ValuesIn(kSortedAdds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringListTest, FindGivesTheInsertionPlace)
{
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"delta", "alpha", "charlie"}) list.Add(s);
    int index = -1;
    // The sorted order is alpha, charlie, delta; Find ignores case here, finding charlie at 1, and
    // on a miss gives the place where the text would go, 1 for bravo.
    EXPECT_TRUE(list.Find("CHARLIE", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("bravo", index));
    EXPECT_EQ(index, 1);
    // A sorted list refuses both inserting at a chosen place and overwriting an item.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.SetStrings(0, "x"), EStringListError);
}

TEST(StringListTest, ObjectsTravelWithTheirTexts)
{
    int one = 1, two = 2;
    TStringList list;
    list.AddObject("b", &two);
    list.AddObject("a", &one);
    // Sorting moves each object together with its text.
    list.Sort();
    EXPECT_EQ(list.Objects(0), &one);
    EXPECT_EQ(list.IndexOfObject(&two), 1);
}

TEST(StringListTest, CustomSortIsStableAndSurvivesAnInconsistentCompare)
{
    TStringList list(QStringList{"b1", "a1", "b2", "a2", "c"});
    // Compares only the first character; the stable sort keeps b1 before b2 and a1 before a2 as
    // they came.
    list.CustomSort([](const TStringList& l, int i, int j) { return int(l[i][0].unicode()) - int(l[j][0].unicode()); });
    EXPECT_EQ(list.ToStringList(), (QStringList{"a1", "a2", "b1", "b2", "c"}));
    TStringList noisy(QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    int calls = 0;
    // Answers cycle through -1, 0, 1 with no regard to the items; the sort must still end with the
    // same nine items, neither lost nor repeated.
    noisy.CustomSort([&](const TStringList&, int, int) { return (calls++ % 3) - 1; });
    EXPECT_EQ(noisy.Count(), 9);
    QStringList sorted = noisy.ToStringList();
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST(StringListTest, NamesAndValues)
{
    TStringList list;
    list.SetText("Port=COM1\nSpeed=9600\nplain\n");
    EXPECT_EQ(list.Count(), 3);
    // Names compare without case; a line with no '=' has an empty name.
    EXPECT_EQ(list.Values("speed"), "9600");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(0), "COM1");
    list.SetValues("Port", "COM2");
    list.SetValues("Parity", "N");
    // Setting an existing name replaces its value, a new name adds a line at the end, and an empty
    // value removes the line.
    list.SetValues("Speed", "");
    // Text ends every line, the last included, with a line break.
    EXPECT_EQ(list.Text(), "Port=COM2\nplain\nParity=N\n");
}

struct TextCase {
    const char* name;
    const char* text;
    QStringList lines;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// A final line break does not add an empty line, but a lone one is one empty line; CR LF and lone
// CR both split.
const TextCase kTexts[] = {
    {"Empty", "", {}},
    {"OneLineNoBreak", "abc", {"abc"}},
    {"FinalBreakEndsLine", "abc\n", {"abc"}},
    {"LoneBreakIsEmptyLine", "\n", {""}},
    {"CrLfAndCr", "a\r\nb\rc", {"a", "b", "c"}},
    {"BlankLinesKept", "a\n\nb", {"a", "", "b"}},
};

class TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTest, SplitsAtLineBreaks)
{
    TStringList list;
    list.SetText(GetParam().text);
    EXPECT_EQ(list.ToStringList(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Table, TextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

struct CommaCase {
    const char* name;
    const char* text;
    QStringList items;
    const char* written;  // CommaText of the items
};

void PrintTo(const CommaCase& c, std::ostream* os) { *os << c.name; }

// Unquoted blanks split items like the delimiter; quoted items keep blanks, delimiters and doubled
// quotes. When written back, items needing it are quoted, and a single empty item is written as a
// quoted pair while empties among others stay bare.
const CommaCase kCommas[] = {
    {"Plain", "a,b,c", {"a", "b", "c"}, "a,b,c"},
    {"BlanksSplit", "a b,c", {"a", "b", "c"}, "a,b,c"},
    {"QuotedKeepsBlanks", "\"a b\",c", {"a b", "c"}, "\"a b\",c"},
    {"DoubledQuote", "\"say \"\"hi\"\"\"", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
    {"TrailingDelimiterAddsEmpty", "a,", {"a", ""}, "a,"},
    {"EmptyBetween", "a,,b", {"a", "", "b"}, "a,,b"},
    {"UnclosedQuoteRunsToEnd", "\"abc", {"abc"}, "abc"},
    {"OneEmptyItem", "\"\"", {""}, "\"\""},
    {"DelimiterInsideIsQuoted", "\"x,y\"", {"x,y"}, "\"x,y\""},
};

class CommaTextTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(CommaTextTest, ReadsAndWrites)
{
    const CommaCase& c = GetParam();
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(list.ToStringList(), c.items);
    EXPECT_EQ(list.CommaText(), c.written);
}

INSTANTIATE_TEST_SUITE_P(Table, CommaTextTest, ::testing::ValuesIn(kCommas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringListTest, StrictDelimiterKeepsBlanks)
{
    TStringList list;
    list.SetDelimiter(u';');
    list.SetStrictDelimiter(true);
    // Strict, only ';' splits, so blanks stay part of the items.
    list.SetDelimitedText(" a b ;c");
    EXPECT_EQ(list.ToStringList(), (QStringList{" a b ", "c"}));
}

TEST(StringListTest, RefusedCommaTextKeepsTheListsOwnDelimiters)
{
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    list.SetStrictDelimiter(true);
    // Makes every change raise, so SetCommaText fails part way.
    list.OnChange = [](TObject*) { throw EListError("refused"); };
    EXPECT_THROW(list.SetCommaText("a,b"), EListError);
    // Even when it fails, SetCommaText leaves the list's own delimiter, quote character and
    // strictness as they were.
    EXPECT_EQ(list.Delimiter(), u';');
    EXPECT_EQ(list.QuoteChar(), u'\'');
    EXPECT_TRUE(list.StrictDelimiter());
}

TEST(StringListTest, UpdateBatchReportsOneChange)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.BeginUpdate();
    list.Add("a");
    list.Add("b");
    list.EndUpdate();
    // Two Adds inside the batch give one OnChange, at EndUpdate.
    EXPECT_EQ(changes, 1);
}

// ---- streams --------------------------------------------------------------------------------

TEST(MemoryStreamTest, ReadsWritesAndSeeks)
{
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.Size(), 6);
    s.SetPosition(2);
    char buf[8] = {};
    // From position 2 only four of the six bytes remain, so Read returns 4 rather than the 8 asked
    // for.
    EXPECT_EQ(s.Read(buf, 8), 4);
    EXPECT_STREQ(buf, "cdef");
    s.Seek(-3, TSeekOrigin::soEnd);
    // Seeking 3 back from the end lands on 'd'; writing four bytes overwrites "def" and grows the
    // stream to 7.
    s.WriteBuffer("XYZW", 4);
    EXPECT_EQ(s.Data(), QByteArray("abcXYZW"));
    s.Seek(2, TSeekOrigin::soEnd);
    s.WriteBuffer("!", 1);
    // Seeking 2 past the end and writing fills the gap with zeros, giving size 10.
    EXPECT_EQ(s.Data(), QByteArray("abcXYZW\0\0!", 10));
    EXPECT_THROW(s.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
}

TEST(MemoryStreamTest, ShortReadsAndBadCountsRaise)
{
    TMemoryStream s(QByteArray("abc"));
    char buf[8];
    // ReadBuffer needs the full count: 4 of 3 bytes raises, and so does a negative count.
    EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
    // Reads from the start again for the remaining checks.
    s.SetPosition(0);
    EXPECT_THROW(s.ReadBuffer(buf, -1), EReadError);
    EXPECT_THROW(s.CheckAvailable(4), EReadError);
    EXPECT_THROW(s.CheckAvailable(-1), EReadError);
    EXPECT_NO_THROW(s.CheckAvailable(3));
    // CheckAvailable compares against the 3 bytes left and raises for any count outside 0 to 3,
    // the largest 64-bit value included.
    EXPECT_THROW(s.CheckAvailable(std::numeric_limits<std::int64_t>::max()), EReadError);
}

TEST(FileStreamTest, CreatesOpensAndReportsFailures)
{
    testsupport::TempEnvironment env;
    const QString path = QString::fromStdString(env.File("data.bin"));
    {
        TFileStream out(path, fmCreate);
        TMemoryStream source(QByteArray("0123456789"));
        // A count of 0 copies the whole source, so 10 bytes are reported.
        EXPECT_EQ(out.CopyFrom(source, 0), 10);
    }
    {
        TFileStream rw(path, fmOpenReadWrite | fmShareDenyWrite);
        EXPECT_EQ(rw.Size(), 10);
        rw.Seek(-2, TSeekOrigin::soEnd);
        rw.WriteBuffer("AB", 2);
        // The last two bytes become "AB", then cutting the size to 9 drops the B, leaving
        // "01234567A".
        rw.SetSize(9);
    }
    {
        TFileStream in(path, fmOpenRead);
        QByteArray data(9, '\0');
        in.ReadBuffer(data.data(), 9);
        EXPECT_EQ(data, QByteArray("01234567A"));
        // Reading past the end of the file raises EReadError.
        EXPECT_THROW(in.ReadBuffer(data.data(), 1), EReadError);
    }
    EXPECT_THROW(TFileStream(path + ".missing", fmOpenRead), EFOpenError);
    // A missing file to open raises EFOpenError, while a file that cannot be made because its
    // folder is missing raises EFCreateError.
    EXPECT_THROW(TFileStream(QString::fromStdString(env.File("no/such/folder/x")), fmCreate), EFCreateError);
}

}  // namespace

namespace {

// ---- every stream kind round-trips; bad lengths raise ----------------------------------------

enum class StreamKind { Memory, File };

class StreamRoundTripTest : public ::testing::TestWithParam<StreamKind> {
protected:
    std::unique_ptr<TStream> Make()
    {
        if (GetParam() == StreamKind::Memory) return std::make_unique<TMemoryStream>();
        // Each file-kind case makes its file in its own temporary environment.
        return std::make_unique<TFileStream>(QString::fromStdString(m_env.File("round.bin")), fmCreate);
    }
    testsupport::TempEnvironment m_env;
};

TEST_P(StreamRoundTripTest, ValuesAndBytesComeBack)
{
    auto s = Make();
    s->WriteValue<std::int8_t>(-5);
    s->WriteValue<std::uint16_t>(65535);
    s->WriteValue<std::int32_t>(-123456789);
    s->WriteValue<std::int64_t>(std::numeric_limits<std::int64_t>::min());
    s->WriteValue<double>(1.5);
    s->WriteValue<float>(-0.25f);
    s->WriteBuffer("tail", 4);
    // 1 + 2 + 4 + 8 + 8 + 4 + 4 makes 31 bytes.
    EXPECT_EQ(s->Size(), 1 + 2 + 4 + 8 + 8 + 4 + 4);
    s->SetPosition(0);
    EXPECT_EQ(s->ReadValue<std::int8_t>(), -5);
    EXPECT_EQ(s->ReadValue<std::uint16_t>(), 65535);
    EXPECT_EQ(s->ReadValue<std::int32_t>(), -123456789);
    EXPECT_EQ(s->ReadValue<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(s->ReadValue<double>(), 1.5);
    EXPECT_EQ(s->ReadValue<float>(), -0.25f);
    EXPECT_EQ(s->ReadBytes(4), "tail");
    EXPECT_EQ(s->Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamRoundTripTest, ::testing::Values(StreamKind::Memory, StreamKind::File),
                         [](const auto& info) { return info.param == StreamKind::Memory ? "Memory" : "File"; });

TEST(StreamLayoutTest, NumbersAreLittleEndian)
{
    TMemoryStream s;
    s.WriteValue<std::int32_t>(0x01020304);
    // The lowest byte of the value is written first.
    EXPECT_EQ(s.Data(), QByteArray("\x04\x03\x02\x01", 4));
}

struct BadLengthCase {
    const char* name;
    QByteArray data;  // a 32-bit length, then what follows
};

void PrintTo(const BadLengthCase& c, std::ostream* os) { *os << c.name; }

const BadLengthCase kBadLengths[] = {
    {"LengthBeyondTheData", QByteArray("\x10\x00\x00\x00" "abc", 7)},
    {"NegativeCount", QByteArray("\xff\xff\xff\xff" "abc", 7)},
    {"HugeCount", QByteArray("\xff\xff\xff\x7f", 4)},
    {"TruncatedLength", QByteArray("\x03\x00", 2)},
    {"Nothing", QByteArray()},
};

class BadLengthTest : public ::testing::TestWithParam<BadLengthCase> {};

TEST_P(BadLengthTest, RaisesReadErrorBeforeAllocating)
{
    TMemoryStream s(GetParam().data);
    // A truncated or empty input fails in ReadValue itself; otherwise the length read goes to
    // ReadBytes, which must raise before reserving memory for it.
    auto readText = [&] { return s.ReadBytes(s.ReadValue<std::int32_t>()); };
    EXPECT_THROW(readText(), EReadError);
}

INSTANTIATE_TEST_SUITE_P(Table, BadLengthTest, ::testing::ValuesIn(kBadLengths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
