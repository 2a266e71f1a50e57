/*
 * Reports uncaught exceptions through one replaceable reporter and keeps three process-wide
 * switches. By default the reporter writes a line to standard error and then calls the desktop
 * hook, if one is installed. HandleCurrentException rethrows the exception being handled to sort
 * it: EAbort stays silent, other std::exceptions are reported under their demangled class name,
 * and anything else is reported as a generic exception. The termination mark and the
 * format-settings flag are plain globals read through accessors.
 */
#include "platform/ApplicationCore.h"

#include "platform/SysUtils.h"

#include <QCoreApplication>

#include <atomic>
#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform {

namespace {

TDesktopHooks g_desktopHooks;
bool g_updateFormatSettings = true;

void ReportToStandardErrorAndDesktop(const std::string& className, const std::string& message)
{
    // Standard error always gets the line, with or without a desktop.
    std::fprintf(stderr, "%s: %s\n", className.c_str(), message.c_str());
    if (g_desktopHooks.ShowException) g_desktopHooks.ShowException(className, message);
}

ExceptionReporter& Reporter()
{
    // A function-local static is built on first use, so a report during static initialisation
    // still finds a reporter.
    static ExceptionReporter reporter = ReportToStandardErrorAndDesktop;
    return reporter;
}

}  // namespace

std::string ExceptionClassName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // If demangling fails, the mangled name is reported as it is.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop namespaces, not template arguments.
    const size_t angle = name.find('<');
    // Only "::" before the first '<' counts: "platform::EListError" gives "EListError", and
    // "a::Foo<b::Bar>" gives "Foo<b::Bar>".
    const size_t cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (cut != std::string::npos) name = name.substr(cut + 2);
    return name;
}

void HandleException(const std::exception& e) { HandleException(ExceptionClassName(e), e.what()); }

void HandleException(const std::string& className, const std::string& message)
{
    // An empty reporter, set through SetExceptionReporter, makes reports vanish.
    if (const auto& reporter = Reporter()) reporter(className, message);
}

ExceptionReporter SetExceptionReporter(ExceptionReporter reporter)
{
    // The previous reporter is handed back so a caller can put it back afterwards.
    ExceptionReporter previous = std::move(Reporter());
    Reporter() = std::move(reporter);
    return previous;
}

void HandleCurrentException()
{
    try {
        // Rethrows the exception currently being handled, so this is only valid inside a catch
        // block.
        throw;
    } catch (const std::exception& e) {
        if (!dynamic_cast<const EAbort*>(&e)) HandleException(e);
    } catch (...) {  // not a std::exception: reported under a name of its own
        HandleException("Exception", "Unknown exception");
    }
}

namespace {
std::atomic<bool> g_terminated{false};
}  // namespace

void TerminateApplication()
{
    // The mark is set even where QCoreApplication::quit has no loop to end, which is what lets
    // tests see it.
    g_terminated = true;
    QCoreApplication::quit();
}

bool ApplicationTerminated() { return g_terminated; }

void ClearApplicationTerminated() { g_terminated = false; }

void SetUpdateFormatSettings(bool value) { g_updateFormatSettings = value; }

bool UpdateFormatSettings() { return g_updateFormatSettings; }

void SetDesktopHooks(const TDesktopHooks& hooks) { g_desktopHooks = hooks; }

const TDesktopHooks& DesktopHooks() { return g_desktopHooks; }

}  // namespace platform
