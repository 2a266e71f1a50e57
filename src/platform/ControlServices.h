// The controls' part of the shared state (private to the platform's controls and forms): the
// cursor table, the control that holds the mouse, the drag under way, the paints that wait for
// the event loop's next turn, and the screen.
#pragma once

#include "platform/Forms.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPointer>

#include <map>
#include <vector>

namespace platform {

class TDragTracker;

struct TControlServices : TService {
    TControlServices();
    // Ends a drag, a capture and waiting paints, and gives the screen its own cursor back.
    void Shutdown() override;

    std::map<TCursor, QCursor> cursors;
    TControl* captureControl = nullptr;
    TDragTracker* drag = nullptr;  // frees itself when the drag ends
    int dragThreshold = 5;
    // The controls whose paint waits for the event loop's next turn, in the order they asked.
    std::vector<QPointer<TControl>> paintQueue;
    QPointer<QCoreApplication> paintPostedTo;  // the application whose next turn paints them
    TScreen screen;
};

inline TControlServices& ControlServices() { return Services().Get<TControlServices>(); }

}  // namespace platform
