// The item-information worker, held at known points by latches inside the folder it asks: the
// queue's order, pausing with a request in flight, a request that throws, stopping while busy,
// and notices of an older list generation.
#include "ShellProducerSupport.h"

#include "TestSupport.h"

#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/UnitInit.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

namespace {

using namespace cx;
using namespace std::chrono_literals;
using shelltest::FakeFolder;
using shelltest::RecordingOwner;
using shelltest::TestProducer;

std::shared_ptr<FakeFolder> NumberedFolder(int count)
{
    auto folder = std::make_shared<FakeFolder>();
    for (int i = 0; i < count; ++i) folder->Add({QStringLiteral("item%1").arg(i), SFGAO_FILESYSTEM, "", "text-plain"});
    return folder;
}

// Holds the worker inside the request for one item until released.
struct Gate {
    std::latch Entered{1};
    std::latch Release{1};
    void Hold() { Entered.count_down(), Release.wait(); }
};

class ShellWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder->OnAttributes = [this](const QString& name) {
            {
                const std::lock_guard lock(mutex);
                order.push_back(name);
            }
            if (name == heldName) gate.Hold();
            if (name == failingName && failsWithoutException) throw 42;
            if (name == failingName) throw std::runtime_error("cannot read " + name.toStdString());
        };
        producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
        ASSERT_TRUE(producer.Listed());
        order.clear();  // what making the items asked
    }

    std::vector<QString> Order()
    {
        const std::lock_guard lock(mutex);
        return order;
    }
    bool Fetched(int index) { return producer.Item(index).DetailsFetched(); }
    std::vector<int> QueuedIndexes() const
    {
        std::vector<int> indexes;
        for (const TcxShellItemRequest& request : gatherer.QueuedRequests()) indexes.push_back(request.ItemIndex);
        return indexes;
    }

    // What the folder's hook uses outlives the worker that calls it: declared first, gone last.
    Gate gate;
    QString heldName, failingName;
    bool failsWithoutException = false;  // throws what is no exception
    std::mutex mutex;
    std::vector<QString> order;
    std::shared_ptr<FakeFolder> folder = NumberedFolder(5);
    RecordingOwner owner;
    TcxShellItemsInfoGatherer gatherer{&owner};
    TestProducer producer{&owner, &gatherer};
};

TEST_F(ShellWorkerTest, PriorityGoesToTheHeadAndRequestsAreNotDoubled)
{
    const TcxGathererPause pause(gatherer);
    producer.QueueItemRequest(0, false);
    producer.QueueItemRequest(1, false);
    producer.QueueItemRequest(2, true);
    producer.QueueItemRequest(0, false);  // stays where it is
    EXPECT_EQ(QueuedIndexes(), (std::vector<int>{2, 0, 1}));
    producer.QueueItemRequest(1, true);  // moves to the head
    EXPECT_EQ(QueuedIndexes(), (std::vector<int>{1, 2, 0}));
    // As a priority request now: a list repaints the row of such a request once it is done.
    EXPECT_TRUE(gatherer.QueuedRequests().front().Priority);
    EXPECT_FALSE(gatherer.QueuedRequests().back().Priority);
    EXPECT_EQ(gatherer.FindRequest(&producer, 0), 2);
    EXPECT_EQ(gatherer.FindRequest(&producer, 4), -1);
    // A walk over all details from index 0 is no request of item 0.
    gatherer.AddRequest({&producer, 0, true, ~0u, TcxShellRequestKind::Sweep});
    EXPECT_EQ(gatherer.FindRequest(&producer, 0), 3);
}

TEST_F(ShellWorkerTest, ClearingKeepsTheOtherProducersRequestsInOrder)
{
    TestProducer other(&owner, &gatherer);
    other.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    ASSERT_TRUE(other.Listed());
    const TcxGathererPause pause(gatherer);
    producer.QueueItemRequest(0, false);
    other.QueueItemRequest(3, false);
    producer.QueueItemRequest(1, false);
    other.QueueItemRequest(1, false);
    gatherer.ClearRequests(&producer);
    std::vector<std::pair<const TcxCustomItemProducer*, int>> left;
    for (const TcxShellItemRequest& request : gatherer.QueuedRequests()) left.emplace_back(request.Producer, request.ItemIndex);
    EXPECT_EQ(left, (std::vector<std::pair<const TcxCustomItemProducer*, int>>{{&other, 3}, {&other, 1}}));
    // A cleared request may be asked again; one still queued is not doubled.
    producer.QueueItemRequest(0, false);
    other.QueueItemRequest(3, false);
    left.clear();
    for (const TcxShellItemRequest& request : gatherer.QueuedRequests()) left.emplace_back(request.Producer, request.ItemIndex);
    EXPECT_EQ(left, (std::vector<std::pair<const TcxCustomItemProducer*, int>>{{&other, 3}, {&other, 1}, {&producer, 0}}));
    // A request is found by its own producer only.
    EXPECT_EQ(gatherer.FindRequest(&other, 1), 1);
    EXPECT_EQ(gatherer.FindRequest(&producer, 1), -1);
    // A producer forgotten takes its requests along; the others' stay.
    gatherer.ForgetProducer(&producer);
    left.clear();
    for (const TcxShellItemRequest& request : gatherer.QueuedRequests()) left.emplace_back(request.Producer, request.ItemIndex);
    EXPECT_EQ(left, (std::vector<std::pair<const TcxCustomItemProducer*, int>>{{&other, 3}, {&other, 1}}));
    gatherer.ClearRequests(nullptr);
    EXPECT_TRUE(gatherer.QueuedRequests().empty());
}

TEST_F(ShellWorkerTest, AProducerGivenAnotherWorkerLeavesNothingQueuedWithTheFirst)
{
    TcxShellItemsInfoGatherer second{&owner};
    const TcxGathererPause pauseFirst(gatherer), pauseSecond(second);
    producer.QueueItemRequest(0, false);
    producer.UseGatherer(&second);
    producer.QueueItemRequest(1, false);
    // The first worker would otherwise visit the producer after it is gone: it clears its
    // requests with the worker it has now only.
    EXPECT_TRUE(gatherer.QueuedRequests().empty());
    EXPECT_EQ(second.FindRequest(&producer, 1), 0);
    EXPECT_EQ(second.FindRequest(&producer, 0), -1);
}

TEST_F(ShellWorkerTest, PauseWaitsForTheRequestInFlightAndHoldsTheRest)
{
    heldName = "item0";
    producer.QueueItemRequest(0, false);
    producer.QueueItemRequest(1, false);
    producer.QueueItemRequest(2, false);
    gate.Entered.wait();  // the worker is inside item0's request

    std::future<void> paused = std::async(std::launch::async, [&] { gatherer.Pause(); });
    EXPECT_EQ(paused.wait_for(50ms), std::future_status::timeout);  // it cannot return while item0 is in flight
    gate.Release.count_down();
    paused.get();
    EXPECT_TRUE(Fetched(0));
    EXPECT_EQ(QueuedIndexes(), (std::vector<int>{1, 2}));  // nothing taken while paused

    gatherer.Pause();  // nested: returns at once
    gatherer.Resume();
    EXPECT_EQ(QueuedIndexes(), (std::vector<int>{1, 2}));
    gatherer.Resume();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Fetched(1) && Fetched(2); }));
    EXPECT_EQ(Order(), (std::vector<QString>{"item0", "item1", "item2"}));

    // A resume too many changes nothing: a pause afterwards still holds the worker.
    gatherer.Resume();
    gatherer.Pause();
    producer.QueueItemRequest(3, false);
    EXPECT_FALSE(testsupport::WaitUntil([&] { return Fetched(3); }, 100));  // a held worker takes nothing
    EXPECT_EQ(QueuedIndexes(), (std::vector<int>{3}));
    gatherer.Resume();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Fetched(3); }));
}

// A host handing the worker several items at once has each of them answered, in the order given
// after what was queued before; an item named again, or already queued, is asked once.
TEST_F(ShellWorkerTest, SeveralRequestsAddedAtOnceAreEachAnswered)
{
    std::vector<TcxShellItemRequest> requests;
    {
        const TcxGathererPause pause(gatherer);
        producer.QueueItemRequest(2, false);
        const std::uint32_t generation = gatherer.QueuedRequests().front().Generation;  // of the list as it is
        for (const int index : {3, 1, 2, 4, 1}) requests.push_back({&producer, index, false, generation});
        gatherer.AddRequests(requests);
        EXPECT_EQ(QueuedIndexes(), (std::vector<int>{2, 3, 1, 4}));
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return producer.Updates.load() == 4; }));
    EXPECT_EQ(Order(), (std::vector<QString>{"item2", "item3", "item1", "item4"}));
    for (const int index : {1, 2, 3, 4}) EXPECT_TRUE(Fetched(index)) << index;
    EXPECT_FALSE(Fetched(0));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return gatherer.Idle(); }));
    EXPECT_EQ(producer.Updates.load(), 4);
}

// A caller waiting for the worker to be idle is not told so while the last request still runs:
// once it is, what that request fetched is there.
TEST_F(ShellWorkerTest, TheWorkerIsNotIdleWhileItsLastRequestRuns)
{
    heldName = "item0";
    producer.QueueItemRequest(0, false);
    gate.Entered.wait();  // taken from the queue, still in flight
    EXPECT_TRUE(gatherer.QueuedRequests().empty());
    EXPECT_FALSE(gatherer.Idle());
    gate.Release.count_down();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return gatherer.Idle(); }));
    EXPECT_TRUE(Fetched(0));
}

TEST_F(ShellWorkerTest, ARequestThatThrowsEndsTheWorkerAndPauseStillReturns)
{
    failingName = "item1";
    producer.QueueItemRequest(0, false);
    producer.QueueItemRequest(1, false);
    producer.QueueItemRequest(2, false);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !gatherer.WorkerRunning(); }));
    EXPECT_TRUE(gatherer.WorkerFailure().contains("cannot read item1"));
    EXPECT_TRUE(Fetched(0));
    EXPECT_FALSE(Fetched(1));
    EXPECT_FALSE(producer.Item(1).FetchingDetails());  // free for the GUI thread to fetch
    EXPECT_FALSE(Fetched(2));

    gatherer.Pause();  // returns: the worker has ended
    gatherer.Resume();
    gatherer.ClearRequests(&producer);
    failingName.clear();
    producer.Item(1).FetchDetails(*folder);
    EXPECT_TRUE(Fetched(1));

    // Started again, the worker has no failure to tell and takes requests.
    gatherer.StartWorker();
    EXPECT_TRUE(gatherer.WorkerRunning());
    EXPECT_EQ(gatherer.WorkerFailure(), QString());
    producer.QueueItemRequest(2, false);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Fetched(2); }));
}

// What a request throws need not be an exception: the worker ends all the same, and says so.
TEST_F(ShellWorkerTest, ARequestThatThrowsANonExceptionEndsTheWorkerToo)
{
    failingName = "item0";
    failsWithoutException = true;
    producer.QueueItemRequest(0, false);
    producer.QueueItemRequest(1, false);
    // A caller watching for the reason reads it while the worker is still ending.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !gatherer.WorkerFailure().isEmpty(); }));
    EXPECT_EQ(gatherer.WorkerFailure(), "unknown exception");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !gatherer.WorkerRunning(); }));
    EXPECT_FALSE(Fetched(1));
    EXPECT_FALSE(producer.Item(0).FetchingDetails());  // free for the GUI thread to fetch
}

TEST_F(ShellWorkerTest, StoppingWhileBusyWaitsOnlyForTheRequestInFlight)
{
    heldName = "item0";
    for (int i = 0; i < 5; ++i) producer.QueueItemRequest(i, false);
    gate.Entered.wait();
    std::future<void> stopped = std::async(std::launch::async, [&] { gatherer.StopWorker(); });
    EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout);
    gate.Release.count_down();
    stopped.get();
    EXPECT_FALSE(gatherer.WorkerRunning());
    EXPECT_EQ(Order(), std::vector<QString>{"item0"});
    EXPECT_EQ(gatherer.QueuedRequests().size(), 4u);  // dropped with the gatherer, never run
}

// A host finalizing the shell unit while a view's worker is busy: the worker ends with the unit
// once its request in flight is done, and takes nothing queued after the unit went.
TEST_F(ShellWorkerTest, FinalizingTheShellUnitEndsABusyWorker)
{
    platform::TUnitInitList units({cxShellCommonUnit()});
    units.InitializeAll();
    ASSERT_GE(ResourceStringsRepositoryInstance().ProductIndex(cxShellProductKey), 0);
    heldName = "item0";
    for (int i = 0; i < 3; ++i) producer.QueueItemRequest(i, false);
    gate.Entered.wait();
    std::future<void> finalized = std::async(std::launch::async, [&] { units.FinalizeAll(); });
    gate.Release.count_down();
    finalized.get();
    EXPECT_FALSE(gatherer.WorkerRunning());
    EXPECT_EQ(ResourceStringsRepositoryInstance().ProductIndex(cxShellProductKey), -1);
    producer.QueueItemRequest(4, true);
    EXPECT_EQ(gatherer.FindRequest(&producer, 4), 0) << "a request after the unit went was taken";
    EXPECT_FALSE(Fetched(4));
}

TEST_F(ShellWorkerTest, ADestroyedProducerIsNeverVisited)
{
    auto doomed = std::make_unique<TestProducer>(&owner, &gatherer);
    doomed->ProcessItems(folder, folder->AbsoluteIdList(), 0);
    ASSERT_TRUE(doomed->Listed());
    heldName = "item0";
    doomed->QueueItemRequest(0, false);
    doomed->QueueItemRequest(1, false);
    gate.Entered.wait();
    std::future<void> destroyed = std::async(std::launch::async, [&] { doomed.reset(); });
    EXPECT_EQ(destroyed.wait_for(50ms), std::future_status::timeout);  // waits for its request in flight
    gate.Release.count_down();
    destroyed.get();
    EXPECT_TRUE(gatherer.QueuedRequests().empty());
    EXPECT_TRUE(gatherer.WorkerRunning());
}

// A producer with nothing of its own that the worker reaches, so its class leaves stopping the
// worker to the base class.
class BareProducer : public TcxCustomItemProducer {
public:
    BareProducer(platform::TControl* owner, TcxShellItemsInfoGatherer* gatherer)
        : TcxCustomItemProducer(owner), m_gatherer(gatherer)
    {
    }

protected:
    bool RequestsDetailsInBackground() const override { return false; }
    TSHContF EnumerationFlags() const override { return SHCONTF_FOLDERS | SHCONTF_NONFOLDERS; }
    TcxShellItemsInfoGatherer* InfoGatherer() const override { return m_gatherer; }
    bool ShowsToolTips() const override { return false; }
    void ItemUpdated(const TcxShellItemRequest&) override {}

private:
    TcxShellItemsInfoGatherer* m_gatherer;
};

// A producer going while the worker lists its large folder ends the listing at its next look
// instead of waiting for the rest of the folder to be read; its owner hears of no listing.
TEST(ShellWorkerListingTest, AProducerGoingWhileItsFolderIsListedEndsTheListing)
{
    constexpr int count = 1500;
    const auto folder = NumberedFolder(count);
    Gate gate;
    std::atomic<int> asked{0};
    RecordingOwner owner;
    TcxShellItemsInfoGatherer gatherer{&owner};
    auto producer = std::make_unique<BareProducer>(&owner, &gatherer);
    folder->OnAttributes = [&](const QString& name) {
        ++asked;
        if (name != "item0") return;
        gate.Hold();
        // The listing goes on once the producer's going has dropped what it queued.
        while (!gatherer.QueuedRequests().empty()) std::this_thread::yield();
    };
    producer->ProcessItems(folder, folder->AbsoluteIdList(), 0);
    gate.Entered.wait();
    producer->QueueItemRequest(0, false);  // behind the listing in flight
    gate.Release.count_down();
    producer.reset();
    folder->OnAttributes = nullptr;
    EXPECT_LT(asked.load(), count) << "the whole folder was read for a producer that went";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.Count(SCM_LISTED.Number()), 0) << "the owner heard of a listing for a producer that went";
    EXPECT_TRUE(gatherer.Idle());
    EXPECT_TRUE(gatherer.WorkerRunning());
}

TEST_F(ShellWorkerTest, NoticesNameTheItemAndStaleRequestsAreDropped)
{
    {
        const TcxGathererPause pause(gatherer);
        producer.QueueItemRequest(0, false);  // of the list as it is now
        producer.SortBy(0, true);             // the list is reordered: a new generation
        producer.QueueItemRequest(1, false);
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return owner.Count(SCM_UPDATEITEM.Number()) == 1; }));
    EXPECT_FALSE(Fetched(0));
    EXPECT_TRUE(Fetched(1));
    EXPECT_EQ(owner.Messages.back().WParam, 1U);
    EXPECT_EQ(producer.Updates.load(), 1);
}

TEST_F(ShellWorkerTest, AllDetailsAreFetchedInTheBackground)
{
    TestProducer background(&owner, &gatherer, true);
    background.ProcessItems(folder, folder->AbsoluteIdList(), 1);
    ASSERT_TRUE(background.Listed());
    // The GUI thread alone changes the list, so it reads it without the lock; the worker's part of
    // an item is seen once the item says it is fetched.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        for (int i = 0; i < background.ItemCount(); ++i)
            if (!background.Item(i).DetailsFetched()) return false;
        return true;
    }));
    for (int i = 0; i < background.ItemCount(); ++i) EXPECT_EQ(ShellIconName(background.Item(i).SysIconIndex()), "text-plain");
    // An item says it is fetched just before the worker reports it, so the last report may still
    // be on its way.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return background.Updates.load() >= 4; }));
    EXPECT_EQ(background.Updates.load(), 4);  // the first came at once
}

// The details of a folder of many items cost the GUI thread one request, whatever the count: the
// worker walks the list a slice at a time, and an item coming on screen is served before the
// rest of the walk.
TEST(ShellWorkerSweepTest, AllDetailsOfManyItemsAreOneRequestThatLetsItemsOnScreenGoFirst)
{
    constexpr int count = 1000;
    const auto folder = NumberedFolder(count);
    RecordingOwner owner;
    TcxShellItemsInfoGatherer gatherer;
    TestProducer producer(&owner, &gatherer, true);
    // With the worker stopped the listing is made at once and the requests stay queued.
    gatherer.StopWorker();
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    ASSERT_EQ(producer.ItemCount(), count);
    const int askedWhileListing = folder->AttributeCalls();
    ASSERT_EQ(gatherer.QueuedRequests().size(), 1u);
    EXPECT_EQ(gatherer.QueuedRequests().front().Kind, TcxShellRequestKind::Sweep);
    EXPECT_EQ(folder->AttributeCalls(), askedWhileListing) << "the GUI thread read no details";

    std::latch onScreenAsked{1};
    std::atomic<int> fetchedBeforeOnScreen{-1};
    const QString onScreen = producer.Item(900).DisplayName();  // near the end of the walk
    folder->OnAttributes = [&](const QString& name) {
        if (name == onScreen && fetchedBeforeOnScreen < 0) fetchedBeforeOnScreen = producer.Updates.load();
        if (name == "item5") onScreenAsked.wait();  // the walk waits in its first slice
    };
    gatherer.StartWorker();
    producer.QueueItemRequest(900, true);
    onScreenAsked.count_down();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return producer.Updates.load() == count; }));
    // Without its priority it would come after about 900; a loaded machine can let a few slices of
    // the walk finish before the request is looked at.
    EXPECT_LT(fetchedBeforeOnScreen.load(), count / 2) << "the item on screen waited for most of the walk";
    for (int i = 0; i < count; ++i) ASSERT_TRUE(producer.Item(i).DetailsFetched()) << i;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return gatherer.Idle(); }));
    EXPECT_TRUE(gatherer.QueuedRequests().empty());
}

// A walk whose slice stops by its item limit with one item left goes on to that item: the last row
// of such a listing gets its details like the others. Counts one past a multiple of the slice
// (64 items) put the end of a full slice just before the last item.
TEST(ShellWorkerSweepTest, TheLastItemAfterAFullSliceGetsItsDetails)
{
    for (const int count : {65, 129, 193, 257}) {
        SCOPED_TRACE(count);
        const auto folder = NumberedFolder(count);
        RecordingOwner owner;
        TcxShellItemsInfoGatherer gatherer;
        TestProducer producer(&owner, &gatherer, true);
        producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
        ASSERT_TRUE(producer.Listed());
        ASSERT_EQ(producer.ItemCount(), count);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return gatherer.Idle() && gatherer.QueuedRequests().empty(); }));
        for (int i = 0; i < count; ++i) {
            const TcxShellItemInfo& item = producer.Item(i);
            ASSERT_TRUE(item.DetailsFetched()) << item.DisplayName().toStdString();
            EXPECT_EQ(ShellIconName(item.SysIconIndex()), "text-plain") << i;
        }
        EXPECT_EQ(producer.Updates.load(), count);
    }
}

// Clearing a producer's requests while its walk through all details runs ends the walk with the
// slice in hand: the rest is not queued again.
TEST(ShellWorkerSweepTest, ClearingAProducersRequestsEndsItsWalkInFlight)
{
    constexpr int count = 1000;
    // The producer's own requests cleared, or every producer's.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all cleared" : "the producer's cleared");
        const auto folder = NumberedFolder(count);
        RecordingOwner owner;
        TcxShellItemsInfoGatherer gatherer;
        TestProducer producer(&owner, &gatherer, true);
        gatherer.StopWorker();
        producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
        ASSERT_EQ(gatherer.QueuedRequests().size(), 1u);
        // Cleared from inside the walk's first slice (on the worker, which does not wait for itself).
        std::atomic<bool> cleared{false};
        folder->OnAttributes = [&](const QString& name) {
            if (name == "item5" && !cleared.exchange(true)) gatherer.ClearRequests(all ? nullptr : &producer);
        };
        gatherer.StartWorker();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return cleared.load() && gatherer.Idle(); }));
        EXPECT_TRUE(gatherer.QueuedRequests().empty());
        int fetched = 0;
        for (int i = 0; i < count; ++i) fetched += producer.Item(i).DetailsFetched() ? 1 : 0;
        EXPECT_LT(fetched, count) << "the walk went on after its requests were cleared";
        // A walk asked for afterwards goes to the end.
        producer.RequestAllDetails();
        EXPECT_TRUE(testsupport::WaitUntil([&] {
            for (int i = 0; i < count; ++i)
                if (!producer.Item(i).DetailsFetched()) return false;
            return true;
        }));
    }
}

TEST(ShellWorkerShutdownTest, TheUnitStopsEveryWorker)
{
    TcxShellItemsInfoGatherer first, second;
    StopAllItemsInfoGatherers();
    EXPECT_FALSE(first.WorkerRunning());
    EXPECT_FALSE(second.WorkerRunning());
    first.StartWorker();
    EXPECT_TRUE(first.WorkerRunning());
    first.StartWorker();  // running already: the same worker goes on
    EXPECT_TRUE(first.WorkerRunning());
}

}  // namespace
