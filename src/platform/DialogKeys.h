// Caption accelerators and dialog keys of the platform's controls (implemented with the control
// in Controls.cpp). Alt+letter or digit that the focused control does not use is offered to every
// control of its window as CM_DIALOGCHAR (WParam the lower-case character, see DialogChar); a
// control whose caption has that accelerator acts and answers 1. Arrows, Tab, Enter and Escape a
// control does not ask for in WM_GETDLGCODE (DLGC_WANTARROWS, ...) go to its parents as
// CM_DIALOGKEY.
#pragma once

#include <QChar>
#include <QString>

#include <functional>

class QKeyEvent;
class QObject;
class QWidget;

namespace platform {

class TControl;
struct TMessage;

// The accelerator of a caption: the character after a single '&' ("&&" is a plain ampersand), in
// lower case; a null character without one.
QChar AcceleratorOf(const QString& caption);
// Whether the key (any case) is the caption's accelerator.
bool IsAccel(QChar key, const QString& caption);
// A control's answer to CM_DIALOGCHAR: when the key is its caption's accelerator and it can take
// the focus, it takes it, runs `act` (toggle, check, click) and the message answers 1. Answers
// whether the message was the control's.
bool AcceptAccelerator(TControl& control, TMessage& message, const std::function<void()>& act);
// Offers Alt+key to the window's visible, enabled controls (CM_DIALOGCHAR) in Tab order, depth
// first, until one answers nonzero; answers whether one did.
bool DialogChar(QWidget* window, QChar key);
// Alt+letter or digit pressed in a widget that is not one of the platform's controls (a plain Qt
// widget on a form): the window's accelerators come first, as they do from the platform's own
// controls. Answers whether one took the key, which then goes no further.
bool DialogCharFromPlainWidget(QObject* receiver, const QKeyEvent& event);

}  // namespace platform
