// The application object: title, the services of the program's shared state, and the handler that
// reports exceptions escaping an event handler so the program keeps running.
#pragma once

#include "platform/Services.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

namespace platform {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // Exceptions never cross the event loop: what escapes a handler goes to HandleException.
    bool notify(QObject* receiver, QEvent* event) override;

    static void SetTitle(const std::string& title);
    static std::string Title();
    // Whether a change of the locale reloads the format settings (on by default).
    static void SetUpdateFormatSettings(bool value);
    static bool UpdateFormatSettings();

private:
    // In force while the application lives; gone before Qt's application object goes.
    TServicesScope m_services;
};

// Reports an exception that no handler caught: by default a non-blocking message box (and a line on
// stderr). Tests and the program can replace the reporter.
void HandleException(const std::exception& e);
void HandleException(const std::string& className, const std::string& message);
using ExceptionReporter = std::function<void(const std::string& className, const std::string& message)>;
ExceptionReporter SetExceptionReporter(ExceptionReporter reporter);  // returns the previous one

// Runs `action`, passing anything it throws to HandleException; for code called from the event loop
// outside of a Qt event (timers, socket signals).
void Guarded(const std::function<void()>& action);

// From now on SIGINT and SIGTERM end the message loop as closing the main window does, so that a
// run without a display still saves its state when it is stopped.
void QuitOnTerminationSignals();

// The exception's dynamic class name, demangled, without namespace.
std::string ExceptionClassName(const std::exception& e);

}  // namespace platform
