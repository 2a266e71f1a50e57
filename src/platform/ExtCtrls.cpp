/*
 * TTimer drives a QTimer whose timeout calls Timer through Guarded; every setter goes through
 * UpdateTimer, which runs the QTimer only with a nonzero interval, Enabled and a handler.
 */
#include "platform/ExtCtrls.h"

#include "platform/ApplicationCore.h"

namespace platform {

TTimer::TTimer(TComponent* owner) : TComponent(owner)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Guarded([this] { Timer(); }); });
}

TTimer::~TTimer()
{
    BeforeDestruction();
    m_timer.stop();
}

void TTimer::SetEnabled(bool value)
{
    if (value == m_enabled) return;
    m_enabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned ms)
{
    if (ms == m_interval) return;
    m_interval = ms;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    m_onTimer = std::move(handler);
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    m_timer.stop();
    // Stopping first restarts the countdown on any change; QTimer takes an int, hence the clamp.
    if (m_interval != 0 && m_enabled && m_onTimer) m_timer.start(int(std::min<unsigned>(m_interval, INT32_MAX)));
}

void TTimer::Timer()
{
    if (m_onTimer) m_onTimer(this);
}

}  // namespace platform
