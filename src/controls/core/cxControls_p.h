// Pieces of the control base shared by its source files only.
#pragma once

#include "controls/core/cxControls.h"

#include <QObject>

namespace cx {

// Middle-button panning: while it runs, the control holds the mouse, the anchor window shows where
// panning began, and a timer scrolls in the direction of the pointer at its distance's speed.
class TcxPanningAnchor;

class TcxPanning : public QObject {
public:
    explicit TcxPanning(TcxControl* control);
    ~TcxPanning() override;
    void Start();
    void End();
    bool Active() const { return m_active; }

protected:
    // A boundary like a widget's event(): what the scrolling handlers raise is reported here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Filter(QEvent* event);
    void Tick();
    void PointerAt(const TPoint& p);

    TcxControl* m_control;
    bool m_active = false;
    bool m_horizontal = false, m_vertical = false;
    TPoint m_anchor, m_last;
    TcxDirection m_direction = dirNone;
    int m_speed = 1;
    unsigned m_ticks = 0;
    bool m_moved = false;
    TCursor m_neutralCursor = platform::crDefault;
    TCursor m_savedCursor = platform::crDefault;
    std::unique_ptr<TcxPanningAnchor> m_anchorWindow;
    std::unique_ptr<TcxTimer> m_timer;
};

}  // namespace cx
