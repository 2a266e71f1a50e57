// Actions: one command (its caption, check mark, enabled state, image, handler) shared by the
// controls that offer it. A control links to an action through an action link it owns; the action
// tells its links of each change and of its end, so the controls follow it.
//
//   TBasicAction          OnExecute/OnUpdate and the links of its clients
//   TCustomAction/TAction Caption, Checked, Enabled, Visible, Hint, ImageIndex, AutoCheck; sits
//                         in a TActionList, whose Images hold the action images
//   TBasicActionLink      a client's end of the link: executes, updates, hears changes
//   TActionLink           the IsXxxLinked / SetXxx protocol: the action offers each new value to
//                         its links before it stores it, and a link passes it on only while its
//                         client still shows the action's old value (the client did not set its own)
//   TControlActionLink    the link of a control (caption, enabled, hint, visible)
#pragma once

#include "platform/Classes.h"

#include <QString>

#include <functional>
#include <vector>

namespace platform {

class TBasicActionLink;
class TActionList;
class TControl;
class TCustomImageList;

class TBasicAction : public TComponent {
    PLATFORM_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* owner = nullptr);
    // Every link leaves it; a control's link goes, and the control has no action.
    ~TBasicAction() override;

    // Runs OnExecute; answers whether a handler ran.
    virtual bool Execute();
    // Runs OnUpdate; answers whether a handler ran.
    virtual bool Update();

    void RegisterChanges(TBasicActionLink* link);
    void UnRegisterChanges(TBasicActionLink* link);
    int ClientCount() const { return int(m_clients.size()); }
    // Every link hears that the action changed (its list calls it when the images change).
    virtual void Change();

    TNotifyEvent OnExecute, OnUpdate;

protected:
    // Calls `f` for each link registered now; a link that goes while others are told is skipped.
    void ForEachClient(const std::function<void(TBasicActionLink&)>& f) const;

private:
    std::vector<TBasicActionLink*> m_clients;  // not owned: each client owns its link
};

class TCustomAction : public TBasicAction {
    PLATFORM_CLASS(TCustomAction, TBasicAction)
public:
    explicit TCustomAction(TComponent* owner = nullptr);
    ~TCustomAction() override;

    // Updates first; a disabled action does not run. AutoCheck flips Checked before the handler.
    bool Execute() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString& value);
    // An image of the action list's Images; -1 for none.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    bool AutoCheck() const { return m_autoCheck; }
    void SetAutoCheck(bool value) { m_autoCheck = value; }

    TActionList* ActionList() const { return m_actionList; }
    // Leaves the old list and joins the new one (nullptr: none).
    void SetActionList(TActionList* list);
    // The action list's Images, nullptr without a list or images.
    TCustomImageList* Images() const;
    // Its list goes (the list has already let it go and tells its links next).
    void ActionListGone() { m_actionList = nullptr; }

private:
    // Offers the value to every link, stores it, and tells the links of the change.
    template <class T>
    void Offer(T& field, const T& value, void (TBasicActionLink::*setter)(const T&));

    QString m_caption;
    QString m_hint;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_autoCheck = false;
    bool m_checkedChanging = false;
    int m_imageIndex = -1;
    TActionList* m_actionList = nullptr;
};

class TAction : public TCustomAction {
    PLATFORM_CLASS(TAction, TCustomAction)
public:
    using TCustomAction::TCustomAction;
};

// Holds actions (not owning them: their owner does) and the images they show.
class TActionList : public TComponent {
    PLATFORM_CLASS(TActionList, TComponent)
public:
    explicit TActionList(TComponent* owner = nullptr);
    ~TActionList() override;

    int ActionCount() const { return int(m_actions.size()); }
    TCustomAction* Actions(int index) const;
    TCustomImageList* Images() const { return m_images; }
    // The actions' links hear of the new images.
    void SetImages(TCustomImageList* images);

    // The list's record of its actions, kept by TCustomAction::SetActionList (join through that).
    void RegisterAction(TCustomAction* action) { m_actions.push_back(action); }
    void UnRegisterAction(TCustomAction* action);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ImagesChanged();

    std::vector<TCustomAction*> m_actions;
    TCustomImageList* m_images = nullptr;
};

class TBasicActionLink : public TObject {
    PLATFORM_CLASS(TBasicActionLink, TObject)
public:
    TBasicActionLink() = default;
    ~TBasicActionLink() override;
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    TBasicAction* Action() const { return m_action; }
    // Leaves the old action's clients and joins the new one's.
    void SetAction(TBasicAction* action);
    // Executes the action; false without an action or when no handler ran.
    virtual bool Execute();
    virtual bool Update();

    // Told when the action changed (sender: the action).
    TNotifyEvent OnChange;

    // What the action offers before it stores a new value; TActionLink passes each on.
    virtual void SetCaption(const QString&) {}
    virtual void SetChecked(const bool&) {}
    virtual void SetEnabled(const bool&) {}
    virtual void SetVisible(const bool&) {}
    virtual void SetHint(const QString&) {}
    virtual void SetImageIndex(const int&) {}

    // The action changed: OnChange hears it.
    virtual void Change();
    // The action goes: the link leaves it (a control's link goes with it).
    virtual void ActionGone() { SetAction(nullptr); }

private:
    TBasicAction* m_action = nullptr;
};

// The link to a TCustomAction: a property is linked while the action is a TCustomAction (a client
// narrows that to "while the client still shows the action's value").
class TActionLink : public TBasicActionLink {
    PLATFORM_CLASS(TActionLink, TBasicActionLink)
public:
    TCustomAction* CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }
    virtual bool IsCaptionLinked() const { return CustomAction(); }
    virtual bool IsCheckedLinked() const { return CustomAction(); }
    virtual bool IsEnabledLinked() const { return CustomAction(); }
    virtual bool IsVisibleLinked() const { return CustomAction(); }
    virtual bool IsHintLinked() const { return CustomAction(); }
    virtual bool IsImageIndexLinked() const { return CustomAction(); }
};

// A control's link: caption, enabled, visible and hint follow the action while the control shows
// the action's values.
class TControlActionLink : public TActionLink {
    PLATFORM_CLASS(TControlActionLink, TActionLink)
public:
    explicit TControlActionLink(TControl* client) : m_client(client) {}
    TControl* Client() const { return m_client; }

    bool IsCaptionLinked() const override;
    bool IsEnabledLinked() const override;
    bool IsVisibleLinked() const override;
    bool IsHintLinked() const override;
    void SetCaption(const QString& value) override;
    void SetEnabled(const bool& value) override;
    void SetVisible(const bool& value) override;
    void SetHint(const QString& value) override;

protected:
    void ActionGone() override;

private:
    TControl* m_client;
};

// Windowed controls link as any control does.
using TWinControlActionLink = TControlActionLink;

}  // namespace platform
