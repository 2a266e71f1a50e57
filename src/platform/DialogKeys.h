// Caption accelerators and dialog keys of the platform's controls (implemented with the control
// in Controls.cpp). Alt+letter or digit that the focused control does not use is offered to every
// control of its window as CM_DIALOGCHAR (WParam the lower-case character, see DialogChar); a
// control whose caption has that accelerator acts and answers 1. Arrows, Tab, Enter and Escape a
// control does not ask for in WM_GETDLGCODE (DLGC_WANTARROWS, ...) go to its parents as
// CM_DIALOGKEY.
#pragma once

#include <QChar>
#include <QString>

class QWidget;

namespace platform {

// The accelerator of a caption: the character after a single '&' ("&&" is a plain ampersand), in
// lower case; a null character without one.
QChar AcceleratorOf(const QString& caption);
// Whether the key (any case) is the caption's accelerator.
bool IsAccel(QChar key, const QString& caption);
// Offers Alt+key to the window's visible, enabled controls (CM_DIALOGCHAR) in Tab order, depth
// first, until one answers nonzero; answers whether one did.
bool DialogChar(QWidget* window, QChar key);

}  // namespace platform
