#include "platform/Application.h"

#include "platform/DialogKeys.h"
#include "platform/SysUtils.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>

#include <clocale>
#include <csignal>
#include <unistd.h>

namespace platform {

namespace {

// One box at a time: errors that come while it is open are counted in it, so that a peer that
// provokes an error per request cannot pile up windows. Without a screen to show it on, standard
// error is the report.
void ShowNonBlocking(const std::string& className, const std::string& message)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    static QPointer<QMessageBox> open;
    static int more = 0;
    if (open) {
        ++more;
        open->setInformativeText(QStringLiteral("(+%1)").arg(more));
        return;
    }
    more = 0;
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(TApplication::Title()),
                                QString::fromStdString(message), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    open = box;
}

void BeepWhereTheDesktopCan()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

std::string& TitleText()
{
    static std::string title;
    return title;
}

// A signal handler may only write to a pipe; the event loop reads it and quits.
int g_signalPipe[2] = {-1, -1};

void WriteSignalByte(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt set the C library to the desktop's locale. The program's own number texts do not depend on
    // it, but any printf or strtod left in the program or a library then keeps the point the format
    // settings' separators are put in for.
    std::setlocale(LC_NUMERIC, "C");
    SetDesktopHooks({ShowNonBlocking, BeepWhereTheDesktopCan});
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (event->type() == QEvent::KeyPress &&
            DialogCharFromPlainWidget(receiver, *static_cast<QKeyEvent*>(event)))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {  // nothing crosses Qt's event loop: the reporter hears it instead
        HandleCurrentException();
    }
    return false;
}

void TApplication::SetTitle(const std::string& title)
{
    // Kept apart from Qt's display name, which the window system appends to every window's caption.
    TitleText() = title;
}

std::string TApplication::Title() { return TitleText(); }

void QuitOnTerminationSignals()
{
    if (g_signalPipe[0] >= 0 || ::pipe(g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Closing the terminal that started the program is a stop like any other, not a reason to lose
    // what the user set.
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace platform
