// Test entry point: one QApplication (offscreen) for every suite, then GoogleTest, each test on
// services of its own.
#include "platform/Application.h"
#include "platform/Services.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// What a test leaves in the shared state (a timer, an open popup, a mouse capture, a cursor) is
// shut down at its end and never seen by the next.
class FreshServicesPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_services = std::make_unique<platform::TServicesScope>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_services.reset(); }

private:
    std::unique_ptr<platform::TServicesScope> m_services;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "UTC", 1);
    platform::TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The listener list takes ownership.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshServicesPerTest);
    return RUN_ALL_TESTS();
}
