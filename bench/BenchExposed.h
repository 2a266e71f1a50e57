// A wait until a window is on the screen: before that, a repaint draws nothing.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

inline void WaitExposed(QWidget& widget)
{
    for (int turn = 0; turn < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++turn)
        QCoreApplication::processEvents();
}
