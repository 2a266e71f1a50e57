// The base of controls that are pressed and may stay checked (push buttons that latch), and the
// action link that ties their check mark to an action's.
#pragma once

#include "platform/ActnList.h"
#include "platform/Controls.h"

namespace platform {

class TButtonControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // A control that cannot stay checked answers false and ignores the write.
    virtual bool Checked() const { return false; }
    virtual void SetChecked(bool) {}

protected:
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    // Also takes the action's Checked (with checkDefaults only while unchecked).
    void ActionChange(TObject* sender, bool checkDefaults) override;
};

// Checked follows the action while the control shows the action's check mark.
class TButtonActionLink : public TControlActionLink {
    PLATFORM_CLASS(TButtonActionLink, TControlActionLink)
public:
    explicit TButtonActionLink(TButtonControl* client) : TControlActionLink(client), m_button(client) {}
    bool IsCheckedLinked() const override;
    void SetChecked(const bool& value) override;

protected:
    TButtonControl* Button() const { return m_button; }

private:
    TButtonControl* m_button;
};

}  // namespace platform
