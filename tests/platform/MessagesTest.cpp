/*
 * Checks the message layer. Perform and SendMessage hand a TMessage straight to a target's
 * Dispatch and return the Result it sets. PostMessage queues the message for a TMessageWindow,
 * whose handler runs later from the event loop. A message kind pairs a number with a purpose, and
 * two kinds with the same number get separate event types, so removal and pending counts keep them
 * apart. Recorder keeps a copy of each message it sees and answers with twice its WParam.
 */
#include "platform/Messages.h"

#include "TestSupport.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr TMessageKind kRefresh{0x8065, "refresh the view"};
constexpr TMessageKind kCloseUp{0x8065, "close the popup"};  // the same number, another purpose

struct Recorder : TMessageTarget {
    std::vector<TMessage> seen;
    void Dispatch(TMessage& message) override
    {
        seen.push_back(message);
        // The doubling shows that the result came back from Dispatch: a WParam of 21 gives 42, and
        // 1 gives 2.
        message.Result = std::intptr_t(message.WParam * 2);
    }
};

TEST(MessagesTest, PerformIsADirectCallWithAResult)
{
    Recorder target;
    EXPECT_EQ(Perform(target, WM_SETREDRAW, 21, 5), 42);
    ASSERT_EQ(target.seen.size(), 1u);
    EXPECT_EQ(target.seen[0].Msg, WM_SETREDRAW);
    EXPECT_EQ(target.seen[0].LParam, 5);
    // A plain message number has no kind; SendMessage with a kind fills in Kind and puts the
    // kind's number into Msg.
    EXPECT_EQ(target.seen[0].Kind, nullptr);
    EXPECT_EQ(SendMessage(target, kRefresh, 1), 2);
    EXPECT_EQ(target.seen[1].Kind, &kRefresh);
    EXPECT_EQ(target.seen[1].Msg, 0x8065u);
}

TEST(MessagesTest, KindsSharingANumberHaveTheirOwnEventTypes)
{
    // One kind always gives the same event type, two kinds sharing a number give different ones,
    // and neither is the plain message type.
    EXPECT_NE(kRefresh.EventType(), kCloseUp.EventType());
    EXPECT_EQ(kRefresh.EventType(), kRefresh.EventType());
    EXPECT_NE(kRefresh.EventType(), PlainMessageEventType());
}

TEST(MessagesTest, PostedMessagesArriveLaterAndCanBeRemoved)
{
    std::vector<std::pair<const TMessageKind*, unsigned>> seen;
    TMessageWindow window([&](TMessage& m) { seen.emplace_back(m.Kind, m.Msg); });
    PostMessage(window.Handle(), kRefresh, 1);
    PostMessage(window.Handle(), kCloseUp, 2);
    PostMessage(window.Handle(), WM_USER + 1);
    EXPECT_TRUE(seen.empty());  // nothing runs inside PostMessage
    RemovePostedMessages(window.Handle(), kRefresh);
    // The removed kRefresh never arrives, and the other two come in the order they were posted.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].first, &kCloseUp);
    EXPECT_EQ(seen[1].first, nullptr);
    EXPECT_EQ(seen[1].second, WM_USER + 1);
    // Spinning on afterwards shows that nothing more turns up.
    testsupport::SpinFor(20);
    EXPECT_EQ(seen.size(), 2u);
}

// "Is an open request pending?" answered from the count: each post adds one for its receiver and
// purpose, handling (from its start) and removal take it away, and so does the receiver going.
TEST(MessagesTest, PendingCountFollowsPostsRemovalAndHandling)
{
    std::vector<int> countWhileHandled;
    std::unique_ptr<TMessageWindow> window;
    // The window is held in a pointer so that it can be destroyed part-way through. The handler
    // reads it through the captured pointer, which is set before any posted message can run.
    window = std::make_unique<TMessageWindow>([&](TMessage&) {
        countWhileHandled.push_back(PendingMessageCount(window->Handle(), kRefresh));
    });
    TMessageWindow other([](TMessage&) {});
    // The raw pointer is kept so that counts can still be asked for by it after the window is
    // reset.
    QObject* receiver = window->Handle();

    PostMessage(receiver, kRefresh);
    PostMessage(receiver, kRefresh);
    PostMessage(receiver, kCloseUp);
    PostMessage(other.Handle(), kRefresh);
    EXPECT_EQ(PendingMessageCount(receiver, kRefresh), 2);
    EXPECT_EQ(PendingMessageCount(receiver, kCloseUp), 1);  // a purpose of its own, the same number
    EXPECT_EQ(PendingMessageCount(other.Handle(), kRefresh), 1);

    RemovePostedMessages(receiver, kCloseUp);
    EXPECT_FALSE(IsMessagePending(receiver, kCloseUp));
    EXPECT_EQ(PendingMessageCount(receiver, kRefresh), 2);

    // The first kRefresh handled still sees the second one waiting and counts 1; the second sees
    // 0.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return countWhileHandled.size() == 2; }));
    EXPECT_EQ(countWhileHandled, (std::vector<int>{1, 0}));  // the one handled no longer counts
    EXPECT_FALSE(IsMessagePending(receiver, kRefresh));

    PostMessage(receiver, kRefresh);
    PostMessage(other.Handle(), kRefresh);
    window.reset();  // Qt drops what waits for a receiver that goes
    EXPECT_FALSE(IsMessagePending(receiver, kRefresh));
    EXPECT_EQ(PendingMessageCount(other.Handle(), kRefresh), 1);
}

TEST(MessagesTest, OtherEventsAreNotMessages)
{
    Recorder target;
    QEvent other(QEvent::User);
    // An event that is not a posted message gives false and never reaches Dispatch.
    EXPECT_FALSE(DeliverPostedMessage(&other, target));
    EXPECT_TRUE(target.seen.empty());
}

}  // namespace
