#include "platform/Application.h"

#include "platform/SysUtils.h"

#include <QMessageBox>
#include <QPointer>

#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform {

namespace {

void ShowNonBlocking(const std::string& className, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", className.c_str(), message.c_str());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(TApplication::Title()),
                                QString::fromStdString(message), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

ExceptionReporter& Reporter()
{
    static ExceptionReporter reporter = ShowNonBlocking;
    return reporter;
}

std::string& TitleText()
{
    static std::string title;
    return title;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException("Exception", "Unknown exception");
    }
    return false;
}

void TApplication::SetTitle(const std::string& title)
{
    // Kept apart from Qt's display name, which the window system appends to every window's caption.
    TitleText() = title;
}

std::string TApplication::Title() { return TitleText(); }

std::string ExceptionClassName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop namespaces, not template arguments.
    const size_t angle = name.find('<');
    const size_t cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (cut != std::string::npos) name = name.substr(cut + 2);
    return name;
}

void HandleException(const std::exception& e) { HandleException(ExceptionClassName(e), e.what()); }

void HandleException(const std::string& className, const std::string& message)
{
    if (const auto& reporter = Reporter()) reporter(className, message);
}

ExceptionReporter SetExceptionReporter(ExceptionReporter reporter)
{
    ExceptionReporter previous = std::move(Reporter());
    Reporter() = std::move(reporter);
    return previous;
}

void Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException("Exception", "Unknown exception");
    }
}

}  // namespace platform
