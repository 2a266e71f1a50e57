// Test entry point: one QApplication (offscreen) for every suite, then GoogleTest, each test on
// services of its own.
#include "platform/Application.h"
#include "platform/Services.h"
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>
#include <memory>

namespace {

// Qt keeps the buttons a test pressed and the modifiers of the last key event it sent (QTest's
// release of Alt in a click still carries Alt): a test that ends with either would hand a held
// button or key to every mouse event of the next. Releasing nothing with nothing held clears them.
void ReleaseHeldInput()
{
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    const auto release = [](QEvent& event) {
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(QCoreApplication::instance(), &event);
    };
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (QGuiApplication::mouseButtons() & button) {
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(), QPointF(), button, Qt::NoButton, Qt::NoModifier);
            release(up);
        }
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
        release(up);
    }
}

// What a test leaves in the shared state (a timer, an open popup, a mouse capture, a cursor, a
// button or key held) is shut down at its end and never seen by the next.
class FreshServicesPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_services = std::make_unique<platform::TServicesScope>(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        m_services.reset();
        ReleaseHeldInput();
    }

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
