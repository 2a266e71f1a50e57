/*
 * Helpers the suites share for running the Qt event loop, collecting logs and exceptions, dropping
 * privileges and isolating files. WaitUntil and SpinFor run nested event loops driven by timers,
 * so queued events and timers keep firing while a test waits. TempEnvironment points the program
 * folder and XDG_CONFIG_HOME into a fresh temporary folder for its lifetime and restores the old
 * configuration variable afterwards. BecomeUnprivilegedUser uses plain system calls only.
 */
#include "TestSupport.h"

#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <stdexcept>

#include <grp.h>
#include <unistd.h>

namespace testsupport {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition()) return true;
    // The loop sleeps until an event comes; the condition is looked at every millisecond.
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    check.setSingleShot(true);
    // A condition that runs the event loop itself must not be looked at again from inside.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
        else
            check.start();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    deadline.start(timeoutMs);
    loop.exec();
    // The condition is checked once more after the loop ends, so a timeout still reports true if
    // it came to hold at the last moment.
    return condition();
}

std::string JoinedLog(const std::vector<std::string>& lines)
{
    std::string all;
    // The separator goes between lines only while something has been gathered: {"a", "b"} gives "a
    // | b", but {"", "b"} gives "b".
    for (const auto& line : lines) all += (all.empty() ? "" : " | ") + line;
    return all;
}

// Only std::exception and its subclasses are caught; anything else thrown passes through.
std::string ThrownMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

void SpinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool BecomeUnprivilegedUser()
{
    // The supplementary groups go first, while the right to change them is still there.
    if (::geteuid() == 0 && ::setgroups(0, nullptr) != 0) return false;
    // The group is changed before the user, since once the user is dropped the process can no
    // longer change its group.
    return ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
           ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

TempEnvironment::TempEnvironment()
{
    // Refuses to go on without the folder, before any environment variable is touched.
    if (!m_dir.isValid()) throw std::runtime_error("cannot create a temporary folder");
    m_hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QDir(m_dir.path()).mkpath("program");
    QDir(m_dir.path()).mkpath("config");
    // Both variable and program folder point into the temporary folder before any test code runs.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(ConfigFolder()));
    platform::SetProgramFolder(ProgramFolder());
}

TempEnvironment::~TempEnvironment()
{
    platform::SetProgramFolder("");
    if (m_hadConfigHome)
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

std::string TempEnvironment::Path() const { return m_dir.path().toStdString(); }
std::string TempEnvironment::File(const std::string& name) const { return Path() + "/" + name; }
std::string TempEnvironment::ProgramFolder() const { return Path() + "/program/"; }
std::string TempEnvironment::ConfigFolder() const { return Path() + "/config"; }

QByteArray TempEnvironment::ReadAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    // An unreadable file gives an empty array, which cannot be told apart from an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void TempEnvironment::WriteAll(const std::string& path, const QByteArray& data)
{
    QFile f(QString::fromStdString(path));
    // A short write fails the same way as an open that fails.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path);
}

}  // namespace testsupport
