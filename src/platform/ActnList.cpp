/*
 * Keeps a command's state in an action and pushes each change out to the action links registered
 * with it. A property setter offers the new value to every link while the action still holds the
 * old one, then stores it, then fires each link's OnChange. An action list records its actions and
 * its image list, and follows that image list's free notification. When an action goes, each link
 * hears ActionGone, and a control's link frees itself through its control. Loops over links or
 * actions run over a copy, because a callback may drop entries.
 */
#include "platform/ActnList.h"

#include "platform/Controls.h"
#include "platform/ImgList.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace platform {

// ---- basic action ---------------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction()
{
    // Marks the action as destroying before any link reacts, so code it reaches can see that the
    // action is going.
    BeforeDestruction();
    while (!m_clients.empty()) {
        TBasicActionLink* link = m_clients.back();
        link->ActionGone();  // may free the link; it left the list then
        // ActionGone normally unregisters the link already, and erasing an absent pointer does
        // nothing; this erase makes sure each pass shortens the list, so the loop ends.
        std::erase(m_clients, link);
    }
}

// Only runs the handler; TCustomAction::Execute adds the enabled and AutoCheck rules.
bool TBasicAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* link)
{
    // A null link or one already registered is ignored, so each link hears a change once.
    if (link && std::find(m_clients.begin(), m_clients.end(), link) == m_clients.end()) m_clients.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) { std::erase(m_clients, link); }

void TBasicAction::Change()
{
    ForEachClient([](TBasicActionLink& link) { link.Change(); });
}

void TBasicAction::ForEachClient(const std::function<void(TBasicActionLink&)>& f) const
{
    // A client may drop its link (or go) while an earlier one is told.
    const std::vector<TBasicActionLink*> snapshot = m_clients;
    // A link that unregistered during an earlier call is no longer in m_clients and is skipped;
    // one registered during the loop is not in the copy and is not told.
    for (TBasicActionLink* link : snapshot)
        if (std::find(m_clients.begin(), m_clients.end(), link) != m_clients.end()) f(*link);
}

// ---- custom action --------------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* owner) : TBasicAction(owner) {}

TCustomAction::~TCustomAction()
{
    BeforeDestruction();
    SetActionList(nullptr);
}

bool TCustomAction::Execute()
{
    // OnUpdate runs first so the handler can refresh Enabled before it is tested.
    Update();
    if (!m_enabled) return false;
    // The flip goes through SetChecked, so links follow the new check mark before OnExecute runs.
    if (m_autoCheck) SetChecked(!m_checked);
    return TBasicAction::Execute();
}

template <class T>
void TCustomAction::Offer(T& field, const T& value, void (TBasicActionLink::*setter)(const T&))
{
    // An unchanged value tells no one.
    if (field == value) return;
    // The field still holds the old value here, which TControlActionLink's IsXxxLinked compares
    // against: with action and control both captioned "Open", SetCaption("Save") moves the control
    // to "Save", but a control captioned "Custom" keeps its caption.
    ForEachClient([&](TBasicActionLink& link) { (link.*setter)(value); });
    field = value;
    Change();
}

void TCustomAction::SetCaption(const QString& value) { Offer(m_caption, value, &TBasicActionLink::SetCaption); }

void TCustomAction::SetChecked(bool value)
{
    // A client that follows the new state may set it back while it is offered.
    if (m_checkedChanging) return;
    // A nested SetChecked returns at once, and the rollback clears the flag even if a link throws.
    QScopedValueRollback changing(m_checkedChanging, true);
    Offer(m_checked, value, &TBasicActionLink::SetChecked);
}

void TCustomAction::SetEnabled(bool value) { Offer(m_enabled, value, &TBasicActionLink::SetEnabled); }

void TCustomAction::SetVisible(bool value) { Offer(m_visible, value, &TBasicActionLink::SetVisible); }

void TCustomAction::SetHint(const QString& value) { Offer(m_hint, value, &TBasicActionLink::SetHint); }

void TCustomAction::SetImageIndex(int value) { Offer(m_imageIndex, value, &TBasicActionLink::SetImageIndex); }

void TCustomAction::SetActionList(TActionList* list)
{
    if (list == m_actionList) return;
    // Leaving the old list first keeps an action listed in at most one list at a time.
    if (m_actionList) m_actionList->UnRegisterAction(this);
    m_actionList = list;
    if (m_actionList) m_actionList->RegisterAction(this);
    // Links are told so they can pick up the new list's images; the destructor's call passes here
    // while destroying and tells no one.
    if (!Destroying()) Change();
}

// Images come only through the list; an action without a list has none.
TCustomImageList* TCustomAction::Images() const { return m_actionList ? m_actionList->Images() : nullptr; }

// ---- action list ----------------------------------------------------------------------------

TActionList::TActionList(TComponent* owner) : TComponent(owner) {}

TActionList::~TActionList()
{
    BeforeDestruction();
    // The actions' clients drop the images the list gave; one of them may free another action.
    while (!m_actions.empty()) {
        TCustomAction* action = m_actions.back();
        // The action leaves the vector before its links are told, so an action freed by one of
        // those calls is no longer in the vector.
        m_actions.pop_back();
        action->ActionListGone();
        action->Change();
    }
}

TCustomAction* TActionList::Actions(int index) const
{
    // ThrowListIndexError always throws, so a bad index never reaches the vector.
    if (index < 0 || index >= ActionCount()) ThrowListIndexError(index);
    return m_actions[size_t(index)];
}

// Erases every occurrence; an action not listed leaves the list unchanged.
void TActionList::UnRegisterAction(TCustomAction* action) { std::erase(m_actions, action); }

void TActionList::SetImages(TCustomImageList* images)
{
    if (images == m_images) return;
    // The free-notification link also serves other uses of the list, so an old one stays.
    m_images = images;
    // The new images' free notification ends up in Notification below with opRemove, which clears
    // m_images before the pointer can dangle.
    if (m_images) m_images->FreeNotification(this);
    ImagesChanged();
}

void TActionList::ImagesChanged()
{
    // An action may leave the list while its clients follow the change.
    const std::vector<TCustomAction*> actions = m_actions;
    // Actions that left the list during an earlier Change are skipped; actions added during the
    // loop are not told.
    for (TCustomAction* action : actions)
        if (std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end()) action->Change();
}

void TActionList::Notification(TComponent* component, TOperation operation)
{
    // The base forgets the component's free-notification entry and passes the notice to owned
    // components.
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component && component == m_images) {
        m_images = nullptr;
        // While the list itself is going, its destructor already tells each action's links, so
        // they are not told here.
        if (!Destroying()) ImagesChanged();
    }
}

// ---- links ----------------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink()
{
    // Unregisters so the action never calls back into a freed link.
    if (m_action) m_action->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* action)
{
    // Reassigning the same action keeps its registration as it is.
    if (action == m_action) return;
    if (m_action) m_action->UnRegisterChanges(this);
    m_action = action;
    if (m_action) m_action->RegisterChanges(this);
}

// Short-circuit: no action gives false without a call.
bool TBasicActionLink::Execute() { return m_action && m_action->Execute(); }

bool TBasicActionLink::Update() { return m_action && m_action->Update(); }

void TBasicActionLink::Change()
{
    // The sender is the action, or nullptr once the link has left it.
    if (OnChange) OnChange(m_action);
}

bool TControlActionLink::IsCaptionLinked() const
{
    // Offer calls this before storing, so Caption() is still the action's old value: the control
    // follows only if it was showing that value.
    return TActionLink::IsCaptionLinked() && m_client->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() const
{
    return TActionLink::IsEnabledLinked() && m_client->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsVisibleLinked() const
{
    return TActionLink::IsVisibleLinked() && m_client->Visible() == CustomAction()->Visible();
}

bool TControlActionLink::IsHintLinked() const
{
    return TActionLink::IsHintLinked() && m_client->Hint() == CustomAction()->Hint();
}

void TControlActionLink::ActionGone()
{
    // The link leaves the action before its control drops it.
    SetAction(nullptr);
    // The control's SetAction frees this link, so nothing may touch the link's members after this
    // call.
    m_client->SetAction(nullptr);  // frees this link
}

void TControlActionLink::SetCaption(const QString& value)
{
    // A control that set its own caption keeps it.
    if (IsCaptionLinked()) m_client->SetCaption(value);
}

void TControlActionLink::SetEnabled(const bool& value)
{
    if (IsEnabledLinked()) m_client->SetEnabled(value);
}

void TControlActionLink::SetVisible(const bool& value)
{
    if (IsVisibleLinked()) m_client->SetVisible(value);
}

void TControlActionLink::SetHint(const QString& value)
{
    if (IsHintLinked()) m_client->SetHint(value);
}

}  // namespace platform
