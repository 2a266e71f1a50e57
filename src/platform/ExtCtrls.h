// The timer component: OnTimer every Interval milliseconds while Enabled, from the event loop.
#pragma once

#include "platform/Classes.h"

#include <QTimer>

namespace platform {

class TTimer : public TComponent {
    PLATFORM_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    unsigned Interval() const { return m_interval; }
    // 0 stops the timer until another interval is set.
    void SetInterval(unsigned ms);
    const TNotifyEvent& OnTimer() const { return m_onTimer; }
    void SetOnTimer(TNotifyEvent handler);
    // Whether the timer runs now: enabled, an interval and a handler.
    bool Running() const { return m_timer.isActive(); }

protected:
    // Fires OnTimer.
    virtual void Timer();

private:
    void UpdateTimer();

    QTimer m_timer;
    bool m_enabled = true;
    unsigned m_interval = 1000;
    TNotifyEvent m_onTimer;
};

}  // namespace platform
