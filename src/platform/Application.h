// The application object: title, the services of the program's shared state, and the handler that
// reports exceptions escaping an event handler so the program keeps running. It shows reports in a
// message box and beeps through the desktop hooks of ApplicationCore.h.
#pragma once

#include "platform/ApplicationCore.h"
#include "platform/Services.h"

#include <QApplication>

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
    static void SetUpdateFormatSettings(bool value) { platform::SetUpdateFormatSettings(value); }
    static bool UpdateFormatSettings() { return platform::UpdateFormatSettings(); }

private:
    // In force while the application lives; gone before Qt's application object goes.
    TServicesScope m_services;
};

// From now on SIGINT, SIGTERM and SIGHUP end the message loop as closing the main window does, so that a
// run without a display still saves its state when it is stopped.
void QuitOnTerminationSignals();

}  // namespace platform
