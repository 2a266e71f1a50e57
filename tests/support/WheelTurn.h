// A wheel turn sent to a widget the way the window system delivers one: the delta in eighths of a
// degree (120 a notch) at a point in the widget's coordinates. Header-only: the benchmarks turn
// wheels too.
#pragma once

#include <QApplication>
#include <QWheelEvent>

namespace testsupport {

inline void TurnWheel(QWidget* receiver, int delta, QPointF at = QPointF(20, 20),
                      Qt::Orientation orientation = Qt::Vertical, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint angle = orientation == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    QWheelEvent wheel(at, receiver->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(receiver, &wheel);
}

}  // namespace testsupport
