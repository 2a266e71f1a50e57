/*
 * Checks how the application layer reports exceptions: ExceptionClassName gives a bare class name,
 * Guarded runs an action and returns false after reporting what it threw, and Abort ends an action
 * with no report at all. The same reporting is checked for exceptions escaping Qt event handlers,
 * where the loop must keep running. Two more tests check that a termination signal ends the
 * message loop, and that a desktop numeric locale leaves the program's own number formatting
 * alone.
 */
#include "platform/Application.h"
#include "platform/SysUtils.h"

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <QTimer>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace app_test {
// Lives in a named namespace, so ExceptionClassName must drop the app_test:: prefix to give
// "EStopped".
class EStopped : public platform::Exception {
public:
    using Exception::Exception;
};
}  // namespace app_test

namespace {

using namespace platform;

// Puts in a reporter that records each (class name, message) pair and puts the previous reporter
// back in its destructor, so each test sees only its own reports.
struct CapturedAppReports {
    std::vector<std::pair<std::string, std::string>> reports;
    ExceptionReporter previous;
    CapturedAppReports()
    {
        previous = SetExceptionReporter([this](const std::string& c, const std::string& m) { reports.emplace_back(c, m); });
    }
    ~CapturedAppReports() { SetExceptionReporter(previous); }
};

TEST(ApplicationTest, ClassNameIsDemangledWithoutNamespace)
{
    // Library types and standard ones alike come back with no namespace.
    EXPECT_EQ(ExceptionClassName(app_test::EStopped("x")), "EStopped");
    EXPECT_EQ(ExceptionClassName(EConvertError("x")), "EConvertError");
    EXPECT_EQ(ExceptionClassName(std::runtime_error("x")), "runtime_error");
}

TEST(ApplicationTest, GuardedReportsAndContinues)
{
    CapturedAppReports captured;
    bool after = false;
    // Guarded catches the throw, hands it to the reporter and returns false; the empty action
    // below returns true.
    EXPECT_FALSE(Guarded([] { throw EConvertError("'x' is not a valid integer value"); }));
    after = true;
    ASSERT_EQ(captured.reports.size(), 1u);
    EXPECT_EQ(captured.reports[0].first, "EConvertError");
    EXPECT_EQ(captured.reports[0].second, "'x' is not a valid integer value");
    // Setting after only once Guarded has returned shows that control came back normally.
    EXPECT_TRUE(after);
    EXPECT_TRUE(Guarded([] {}));
}

TEST(ApplicationTest, AnAbortEndsTheActionWithoutAReport)
{
    CapturedAppReports captured;
    bool reachedTheEnd = false;
    EXPECT_FALSE(Guarded([&] {
        // Abort leaves the action at once, so the next line never runs, and nothing reaches the
        // reporter.
        Abort();
        reachedTheEnd = true;
    }));
    EXPECT_FALSE(reachedTheEnd);
    EXPECT_TRUE(captured.reports.empty());
}

}  // namespace

namespace {

TEST(ApplicationTest, ExceptionEscapingAnEventHandlerIsReportedAndTheLoopGoesOn)
{
    CapturedAppReports captured;
    bool later = false;
    // Both zero-delay handlers run inside the loop; neither may end it, and the 1 ms timer proves
    // later events still run.
    QTimer::singleShot(0, [] { throw app_test::EStopped("stopped"); });
    QTimer::singleShot(0, [] { Abort(); });  // silent
    QTimer::singleShot(1, [&] { later = true; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return later; }));
    ASSERT_EQ(captured.reports.size(), 1u);
    EXPECT_EQ(captured.reports[0].first, "EStopped");
    EXPECT_EQ(captured.reports[0].second, "stopped");
}

TEST(ApplicationTest, TerminationSignalEndsTheMessageLoop)
{
    // Installed before SIGTERM is raised from inside the loop, so the exec below must return once
    // the signal arrives.
    QuitOnTerminationSignals();
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer fallback;  // ends a loop the signal failed to end, so the test fails instead of hanging
    bool timedOut = false;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    fallback.start(10000);
    QCoreApplication::exec();
    // timedOut still false means the signal, not the fallback, ended exec.
    EXPECT_FALSE(timedOut);
}

// Started on a desktop whose numbers have a decimal comma, the program still reads and writes its
// numbers with the separators of its own format settings.
TEST(ApplicationTest, ADesktopNumberLocaleLeavesTheProgramsNumbersAlone)
{
    const char* desktop = "de_DE.UTF-8";
    // Only probes whether the locale is installed; freelocale releases the probe.
    locale_t available = newlocale(LC_NUMERIC_MASK, desktop, locale_t(0));
    if (!available) GTEST_SKIP() << desktop << " is not installed";
    freelocale(available);
    testsupport::ScopedEnvironment env;
    env.Set("LC_ALL", desktop);
    // A process of its own starts the application afresh, under that desktop's locale.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style re-executes the test binary for the child, so the program starts afresh
    // under the desktop locale; the previous style is set back afterwards.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool right = true;
            for (const TFormatSettings& settings : {TFormatSettings::Comma(), TFormatSettings::Dot()}) {
                ScopedFormatSettings scoped(settings);
                // With Comma settings this is "3,5"; the value must parse to exactly 3.5 and
                // FloatToStr must give the same text, for both settings.
                const std::string half = std::string("3") + settings.DecimalSeparator + "5";
                long double value = 0;
                right = right && TryStrToFloat(half, value) && value == 3.5L && FloatToStr(3.5L) == half;
            }
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
