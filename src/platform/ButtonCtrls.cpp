/*
 * Gives push-button controls a button action link, so an action's check mark reaches them through
 * the same offer-before-store protocol, and copies the check mark in ActionChange.
 */
#include "platform/ButtonCtrls.h"

namespace platform {

std::unique_ptr<TControlActionLink> TButtonControl::CreateActionLink()
{
    return std::make_unique<TButtonActionLink>(this);
}

void TButtonControl::ActionChange(TObject* sender, bool checkDefaults)
{
    TCustomControl::ActionChange(sender, checkDefaults);
    // With checkDefaults, a button that is already checked keeps its state.
    if (const auto* action = dynamic_cast<const TCustomAction*>(sender); action && (!checkDefaults || !Checked()))
        SetChecked(action->Checked());
}

bool TButtonActionLink::IsCheckedLinked() const
{
    // Follows only while the button still shows the action's old check mark.
    return TControlActionLink::IsCheckedLinked() && m_button->Checked() == CustomAction()->Checked();
}

void TButtonActionLink::SetChecked(const bool& value)
{
    if (IsCheckedLinked()) m_button->SetChecked(value);
}

}  // namespace platform
