// Shared helpers for the test suites: event-loop waits and an isolated temporary environment.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A build under AddressSanitizer (QELSIM_SANITIZE): its quarantine keeps freed memory resident, so
// resident-memory figures say nothing there.
inline constexpr bool kAddressSanitizer =
#ifdef QELSIM_SANITIZED
    true;
#else
    false;
#endif

// Runs the event loop until `condition` holds or `timeoutMs` passes; returns the condition. The
// loop blocks between events instead of spinning.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Runs the event loop for `ms` milliseconds (for checking that something does not happen).
void SpinFor(int ms);
// The lines of a log joined by " | ", for comparing a whole sequence at once.
std::string JoinedLog(const std::vector<std::string>& lines);
// The message of the exception the action throws, or "(nothing thrown)".
std::string ThrownMessage(const std::function<void()>& action);
// Runs the call on a thread of its own and hands back its result or rethrows its exception: for
// what blocks, which refuses the GUI thread.
template <class Call>
auto OnWorker(Call&& call)
{
    return std::async(std::launch::async, std::forward<Call>(call)).get();
}

// The user "nobody": what the mode of a file refuses is refused to this user, never to the superuser.
inline constexpr unsigned kUnprivilegedId = 65534;
// Gives up the process's rights for that user's; system calls only, so that a child may call it
// between fork and exec. False when the rights could not be dropped.
bool BecomeUnprivilegedUser();

// A temporary folder that stands in for the program folder and the per-user configuration
// folder (XDG_CONFIG_HOME) while it lives; both are restored afterwards.
class TempEnvironment {
public:
    TempEnvironment();
    ~TempEnvironment();
    TempEnvironment(const TempEnvironment&) = delete;
    TempEnvironment& operator=(const TempEnvironment&) = delete;

    std::string Path() const;                           // the folder, no trailing "/"
    std::string File(const std::string& name) const;    // a path inside it
    std::string ProgramFolder() const;                  // "<Path>/program/"
    std::string ConfigFolder() const;                   // "<Path>/config"

    static QByteArray ReadAll(const std::string& path);
    static void WriteAll(const std::string& path, const QByteArray& data);

private:
    QTemporaryDir m_dir;
    QByteArray m_savedConfigHome;
    bool m_hadConfigHome = false;
};

}  // namespace testsupport
