// The services object: a piece of shared state is made on first use, one per type; a scope puts
// fresh ones in force and brings the earlier back; shutdown and destruction run newest first,
// with every other service still there during the shutdown. And each test runs on fresh ones.
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Services.h"

#include "TestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using testsupport::JoinedLog;

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

template <int N>
struct Logged : TService {
    Logged() { Log().push_back("make " + std::to_string(N)); }
    ~Logged() override { Log().push_back("destroy " + std::to_string(N)); }
    void Shutdown() override
    {
        Log().push_back("shutdown " + std::to_string(N));
        if (!Services().Existing<Logged<1>>()) Log().push_back("1 missing");
    }
    int value = 0;
};

// Asks for a service no one made yet while it shuts down.
struct LateAsker : TService {
    void Shutdown() override { Services().Get<Logged<9>>(); }
};

TEST(ServicesTest, AServiceIsMadeOnFirstUseOncePerType)
{
    Log().clear();
    TServicesScope scope;
    EXPECT_EQ(Services().Existing<Logged<1>>(), nullptr);
    Logged<1>& first = Services().Get<Logged<1>>();
    EXPECT_EQ(&Services().Get<Logged<1>>(), &first);
    EXPECT_EQ(Services().Existing<Logged<1>>(), &first);
    EXPECT_EQ(Services().Existing<Logged<2>>(), nullptr);
    EXPECT_EQ(JoinedLog(Log()), "make 1");
}

TEST(ServicesTest, ShutdownAndDestructionRunNewestFirstWithTheOthersStillThere)
{
    Log().clear();
    {
        TServicesScope scope;
        Services().Get<Logged<1>>();
        Services().Get<Logged<2>>();
        Services().Get<Logged<3>>();
    }
    EXPECT_EQ(JoinedLog(Log()), "make 1 | make 2 | make 3 | shutdown 3 | shutdown 2 | shutdown 1 | destroy 3 | "
                                "destroy 2 | destroy 1");
}

TEST(ServicesTest, AServiceAskedForDuringShutdownIsDestroyedWithTheRest)
{
    Log().clear();
    {
        TServicesScope scope;
        Services().Get<LateAsker>();
    }
    EXPECT_EQ(JoinedLog(Log()), "make 9 | destroy 9");
}

TEST(ServicesTest, AScopeHidesTheServicesBeforeItAndBringsThemBack)
{
    Log().clear();
    TServices& outer = Services();
    outer.Get<Logged<1>>().value = 7;
    {
        TServicesScope inner;
        EXPECT_NE(&Services(), &outer);
        EXPECT_EQ(Services().Get<Logged<1>>().value, 0);
        Services().Get<Logged<1>>().value = 8;
    }
    EXPECT_EQ(&Services(), &outer);
    EXPECT_EQ(Services().Get<Logged<1>>().value, 7);
}

// ---- one test's state is not the next one's -----------------------------------------------------

constexpr TCursor kTestCursor = 2200;

// Kept past the first test on purpose: the second one frees it.
std::unique_ptr<TCustomControl>& Survivor()
{
    static std::unique_ptr<TCustomControl> control;
    return control;
}

TEST(ServicesIsolationTest, AFirstTestLeavesCaptureCursorsAndSettingsBehind)
{
    Survivor() = std::make_unique<TCustomControl>();
    Survivor()->SetMouseCapture(true);
    Screen().SetCursors(kTestCursor, QCursor(Qt::ClosedHandCursor));
    Screen().SetCursor(crHourGlass);
    TMouse::SetDragThreshold(40);
    EXPECT_EQ(TControl::CaptureControl(), Survivor().get());
    EXPECT_EQ(Screen().Cursors(kTestCursor).shape(), Qt::ClosedHandCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(TMouse::DragThreshold(), 40);
}

TEST(ServicesIsolationTest, TheNextTestSeesNoneOfIt)
{
    const std::unique_ptr<TCustomControl> survivor = std::move(Survivor());
    EXPECT_EQ(TControl::CaptureControl(), nullptr);
    if (survivor) {
        EXPECT_FALSE(survivor->MouseCapture());
    }
    EXPECT_EQ(Screen().Cursors(kTestCursor).shape(), Qt::ArrowCursor);
    EXPECT_EQ(Screen().Cursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the first test's was taken back
    EXPECT_EQ(TMouse::DragThreshold(), 5);
}

}  // namespace
