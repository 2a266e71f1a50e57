/*
 * Tells whether the caller runs on the application object's thread, and turns a blocking call made
 * there into an EBlockingOnGuiThread naming the operation.
 */
#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <string>

namespace platform {

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void CheckNotOnGuiThread(const char* operation)
{
    if (OnGuiThread())
        throw EBlockingOnGuiThread(std::string(operation) +
                                   " blocks and must not run on the GUI thread: call it from a worker thread");
}

}  // namespace platform
