// How the Qt widget inside a native windowed control hands its input to the control: translated
// input goes up to the control (Qt passes ignored input on to the parent) and comes back through
// Handle as the platform's own handling. For the units that host a Qt view in a control.
#pragma once

#include "platform/StdCtrls.h"

#include <QEvent>
#include <QScopedValueRollback>

namespace platform {

class NativeBridge {
public:
    static void FocusChanged(TNativeWinControl* owner, QEvent* event) { owner->NativeFocusChanged(event); }
};

template <class Base>
class Routed : public Base {
public:
    explicit Routed(TNativeWinControl* owner) : Base(owner), m_owner(owner) {}
    bool Handle(QEvent* e)
    {
        const bool was = m_pass;
        m_pass = true;
        const bool result = Base::event(e);
        m_pass = was;
        return result;
    }

protected:
    bool event(QEvent* e) override
    {
        if (!m_pass && IsTranslatedInput(e->type())) {
            e->ignore();
            return false;
        }
        const bool result = Base::event(e);
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) NativeBridge::FocusChanged(m_owner, e);
        return result;
    }
    bool m_pass = false;
    TNativeWinControl* m_owner;
};

// A routed scroll area: its viewport's input goes up to the control as well and comes back
// through HandleViewport.
template <class Base>
class RoutedArea : public Routed<Base> {
public:
    using Routed<Base>::Routed;
    void HandleViewport(QEvent* e)
    {
        const QScopedValueRollback pass(this->m_pass, true);
        Base::viewportEvent(e);
    }
    // Mouse and wheel input belong to the viewport, the rest to the area.
    void HandleRouted(QEvent* e)
    {
        if (IsMouseInput(e->type()) || e->type() == QEvent::Wheel)
            HandleViewport(e);
        else
            this->Handle(e);
    }

protected:
    bool viewportEvent(QEvent* e) override
    {
        if (!this->m_pass && IsTranslatedInput(e->type())) {
            e->ignore();
            return true;  // not the viewport's: the area passes it up to the control
        }
        return Base::viewportEvent(e);
    }
};

}  // namespace platform
