// What of the application object needs no widgets: the report of exceptions that no handler
// caught, the locale-change switch of the format settings, and the hooks through which the
// desktop's application object (Application.h) shows what it can.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace platform {

// Reports an exception that no handler caught: by default a line on stderr and, where the
// desktop's application object runs, a non-blocking message box. Tests and the program can replace
// the reporter.
void HandleException(const std::exception& e);
void HandleException(const std::string& className, const std::string& message);
using ExceptionReporter = std::function<void(const std::string& className, const std::string& message)>;
ExceptionReporter SetExceptionReporter(ExceptionReporter reporter);  // returns the previous one

// Reports the exception being handled, from inside a catch block: an abort (EAbort) ends the
// action silently, anything else goes to HandleException.
void HandleCurrentException();

// The catch boundary of code the event loop runs: a widget's event(), an event filter, a timer or
// a socket signal. Runs `action` and answers whether it ran to its end; what it raised is reported
// as HandleCurrentException does and never passed on.
template <class F>
bool Guarded(F&& action)
{
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {  // the boundary: reported, never passed on to Qt
        HandleCurrentException();
        return false;
    }
}

// The exception's dynamic class name, demangled, without namespace.
std::string ExceptionClassName(const std::exception& e);

// Whether a change of the locale reloads the format settings (on by default).
void SetUpdateFormatSettings(bool value);
bool UpdateFormatSettings();

// Ends the program's event loop, as closing its main window does, and marks the run as ending
// (marked also where no loop runs, as in tests, which clear the mark).
void TerminateApplication();
bool ApplicationTerminated();
void ClearApplicationTerminated();

// What only a desktop can do; the desktop's application object installs them, and without one
// they stay empty (the default report is then standard error alone, and a beep is silent).
struct TDesktopHooks {
    void (*ShowException)(const std::string& className, const std::string& message) = nullptr;
    void (*Beep)() = nullptr;
};
void SetDesktopHooks(const TDesktopHooks& hooks);
const TDesktopHooks& DesktopHooks();

}  // namespace platform
