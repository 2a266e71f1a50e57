// How the Qt widget inside a native windowed control hands its input to the control: translated
// input goes up to the control (Qt passes ignored input on to the parent) and comes back through
// Handle as the platform's own handling. For the units that host a Qt view in a control.
#pragma once

#include "platform/StdCtrls.h"

#include <QEvent>

namespace platform {

inline bool IsMouseInput(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

inline bool IsTranslatedInput(QEvent::Type type)
{
    return IsMouseInput(type) || type == QEvent::Wheel || type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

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

}  // namespace platform
