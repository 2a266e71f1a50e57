/*
 * Checks that CheckNotOnGuiThread throws EBlockingOnGuiThread, with a message naming the blocked
 * operation, on the thread running the tests, and does not throw on a worker thread.
 */
#include "platform/GuiThread.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(GuiThread, BlockingIsRefusedOnTheApplicationsThreadAndAllowedOnAWorker)
{
    EXPECT_TRUE(OnGuiThread());
    EXPECT_EQ(testsupport::ThrownMessage([] { CheckNotOnGuiThread("Waiting for the peer"); }),
              "Waiting for the peer blocks and must not run on the GUI thread: call it from a worker thread");
    EXPECT_THROW(CheckNotOnGuiThread("Waiting for the peer"), EBlockingOnGuiThread);
    testsupport::OnWorker([] {
        EXPECT_FALSE(OnGuiThread());
        EXPECT_NO_THROW(CheckNotOnGuiThread("Waiting for the peer"));
    });
}

}  // namespace
