// Pieces of the control base shared by its source files only.
#pragma once

#include "controls/core/cxControls.h"

#include <QObject>

namespace cx {

// Middle-button panning: while it runs, the control holds the mouse, the anchor window shows where
// panning began, and a timer scrolls in the direction of the pointer at its distance's speed.
class TcxPanning : public QObject {
public:
    explicit TcxPanning(TcxControl* control);
    ~TcxPanning() override;
    bool Active() const { return m_active; }
    void End();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TcxControl* m_control;
    bool m_active = false;
};

}  // namespace cx
