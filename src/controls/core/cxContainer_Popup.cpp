// The custom popup window, the list of open popups and the application event filter that closes
// them.
#include "controls/core/cxContainer.h"

#include "platform/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace cx {

using namespace platform;

const TMessageKind CXM_POPUPDEFERREDCLOSE(0x807D, "popup deferred close");
const TMessageKind CXM_POPUPREOPEN(0x807E, "popup reopen with focus");

namespace {

std::vector<TcxCustomPopupWindow*>& OpenList()
{
    static std::vector<TcxCustomPopupWindow*> list;
    return list;
}

// Raised while a popup closes or sets its focused control: the activation changes that causes
// reach no form.
int g_activationSuppression = 0;

struct ActivationSuppression {
    ActivationSuppression() { ++g_activationSuppression; }
    ~ActivationSuppression() { --g_activationSuppression; }
};

// The control base's protected handler, as the popups call it on an owner container.
struct ControlAccess : TcxControl {
    static void HandleFocusChangeOf(TcxControl* control) { (control->*(&ControlAccess::HandleFocusChange))(); }
};

bool Contains(const QWidget* outer, const QWidget* w)
{
    return outer && w && (outer == w || outer->isAncestorOf(w));
}

TcxCustomPopupWindow* PopupContaining(const QWidget* w)
{
    for (TcxCustomPopupWindow* popup : OpenList())
        if (Contains(popup, w)) return popup;
    return nullptr;
}

}  // namespace

// ---- the application event filter -----------------------------------------------------------

class PopupEventFilter : public QObject {
public:
    static PopupEventFilter& Instance()
    {
        static PopupEventFilter filter;
        return filter;
    }
    void Update()
    {
        const bool wanted = !OpenList().empty() && qApp;
        if (wanted == m_installed) return;
        if (wanted)
            qApp->installEventFilter(this);
        else if (qApp)
            qApp->removeEventFilter(this);
        m_installed = wanted;
    }
    bool Installed() const { return m_installed; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (OpenList().empty()) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return MouseButton(watched, static_cast<QMouseEvent*>(e));
        case QEvent::KeyPress: return Key(watched, static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease:
        case QEvent::Wheel: return HeldBackByModalPopup(watched);
        case QEvent::Hide: WindowHidden(watched); return false;
        case QEvent::Close: WindowClosing(watched); return false;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive)
                ApplicationDeactivated();
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            return g_activationSuppression > 0 && dynamic_cast<TCustomForm*>(watched) != nullptr;
        default: return false;
        }
    }

private:
    // Qt offers an unaccepted mouse event to each parent in turn: the click is judged once, on the
    // widget it was meant for.
    static bool IsFirstReceiver(QWidget* w, const QMouseEvent* e)
    {
        if (QWidget::mouseGrabber()) return QWidget::mouseGrabber() == w;
        return w->childAt(e->position().toPoint()) == nullptr;
    }

    static bool MouseButton(QObject* watched, QMouseEvent* e)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !IsFirstReceiver(w, e)) return false;
        const bool dbl = e->type() == QEvent::MouseButtonDblClick;
        unsigned msg = 0;
        switch (e->button()) {
        case Qt::LeftButton: msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN; break;
        case Qt::RightButton: msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN; break;
        case Qt::MiddleButton: msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN; break;
        default: return false;
        }
        const QPoint g = e->globalPosition().toPoint();
        return !CheckPopupClosingClick(w, msg, {g.x(), g.y()}, ShiftStateFromQt(e->modifiers(), e->buttons()));
    }

    static bool HeldBackByModalPopup(QObject* watched)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        const TcxCustomPopupWindow* top = OpenList().back();
        return top->CaptureFocus() && top->ModalMode() && !PopupContaining(w);
    }

    static bool Key(QObject* watched, QKeyEvent* e)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // A key goes to the focus widget first, then up its parents: it is judged once.
        QWidget* focus = QApplication::focusWidget();
        if (!w || (w != focus && w->isAncestorOf(focus))) return false;
        const std::uint16_t vk = VirtualKeyFromQt(e->key(), e->modifiers());
        const TShiftState shift = ShiftStateFromQt(e->modifiers());
        TcxCustomPopupWindow* top = OpenList().back();
        if ((shift & ssAlt) && !(shift & ssCtrl) && (!top->CaptureFocus() || !top->ModalMode()) &&
            !top->AcceptsSysKey(vk))
            return true;
        if (HeldBackByModalPopup(watched)) return true;
        // The popup previews the keys of its controls.
        if (TcxCustomPopupWindow* popup = PopupContaining(w); popup && vk != 0) {
            std::uint16_t key = vk;
            popup->KeyDown(key, shift);
            if (key == 0) return true;
        }
        return false;
    }

    // The owner hidden: its popup closes with every popup opened after it; popups whose owner is
    // no longer visible close.
    static void WindowHidden(QObject* watched)
    {
        auto& list = OpenList();
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i]->OwnerControl() != watched) continue;
            std::vector<QPointer<TcxCustomPopupWindow>> closing(list.begin() + std::ptrdiff_t(i), list.end());
            for (auto it = closing.rbegin(); it != closing.rend(); ++it)
                if (*it) (*it)->ClosePopup();
            break;
        }
        for (bool again = true; again;) {
            again = false;
            for (TcxCustomPopupWindow* popup : OpenList()) {
                TControl* owner = popup->OwnerControl();
                if (owner && !owner->Destroying() && !owner->isVisible()) {
                    popup->ClosePopup();
                    again = true;
                    break;
                }
            }
        }
    }

    // The popup's own window or its owner's form closing.
    static void WindowClosing(QObject* watched)
    {
        const auto list = OpenList();
        for (TcxCustomPopupWindow* popup : list) {
            if (watched == popup) {
                if (popup->CloseQuery()) {
                    popup->ClosePopup();
                    // Closing a focus-capturing popup's window closes its owner's window.
                    if (popup->CaptureFocus() && popup->OwnerControl()) popup->OwnerControl()->window()->close();
                }
                return;
            }
            if (!popup->CaptureFocus()) continue;
            TControl* owner = popup->OwnerControl();
            if (!owner || owner->Destroying()) continue;
            if (watched == GetParentForm(owner)) popup->ClosePopup();
            return;
        }
    }

    static void ApplicationDeactivated()
    {
        for (bool again = true; again;) {
            again = false;
            for (TcxCustomPopupWindow* popup : OpenList()) {
                if ((popup->CaptureFocus() && popup->isActiveWindow()) || !popup->isEnabled()) continue;
                QPointer<TControl> owner = popup->OwnerControl();
                popup->ClosePopup();
                if (auto* container = dynamic_cast<TcxContainer*>(owner.data())) ControlAccess::HandleFocusChangeOf(container);
                again = true;
                break;
            }
        }
    }

    bool m_installed = false;
};

const std::vector<TcxCustomPopupWindow*>& OpenPopupWindows() { return OpenList(); }

bool PopupEventFilterInstalled() { return PopupEventFilter::Instance().Installed(); }

namespace {

void JoinOpenList(TcxCustomPopupWindow* popup)
{
    OpenList().push_back(popup);
    PopupEventFilter::Instance().Update();
}

void LeaveOpenList(TcxCustomPopupWindow* popup)
{
    auto& list = OpenList();
    list.erase(std::remove(list.begin(), list.end(), popup), list.end());
    PopupEventFilter::Instance().Update();
}

// The click lands in the form the popup's owner sits on (or in a window of its chain).
bool ClickInOwnerForm(const TcxCustomPopupWindow* popup, const QWidget* clicked)
{
    TControl* owner = popup->OwnerControl();
    if (!owner) return false;
    const QWidget* ownerWindow = owner->window();
    for (const QWidget* w = clicked ? clicked->window() : nullptr; w;) {
        if (w == ownerWindow) return true;
        const QWidget* next = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        w = next;
    }
    return false;
}

bool OwnerFormIsClosedPopup(const TcxCustomPopupWindow* popup)
{
    TControl* owner = popup->OwnerControl();
    auto* form = owner ? dynamic_cast<TcxCustomPopupWindow*>(GetParentForm(owner)) : nullptr;
    return form && !form->IsOpen();
}

}  // namespace

bool CheckPopupClosingClick(QWidget* clicked, unsigned message, const TPoint& p, TShiftState shift)
{
    bool answer = true;
    for (bool restart = true; restart;) {
        restart = false;
        for (TcxCustomPopupWindow* popup : OpenList()) {
            if (popup->CaptureFocus() && !popup->isActiveWindow()) continue;
            if (Contains(popup, clicked)) continue;
            if (!ClickInOwnerForm(popup, clicked) && !OwnerFormIsClosedPopup(popup)) continue;
            QPointer<TControl> owner = popup->OwnerControl();
            const bool leftPress = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
            const bool onOwner = leftPress && Contains(owner, clicked) && popup->OwnerScreenBounds().Contains(p);
            if (onOwner) {
                if (popup->ConsumesClosingClick(clicked, message, p, shift)) popup->SetJustClosed(true);
            } else if (answer) {
                answer = !popup->ConsumesClosingClick(clicked, message, p, shift);
            }
            popup->LockDeactivate(true);
            QPointer<TcxCustomPopupWindow> guard = popup;
            popup->ClosePopup();
            if (guard) guard->LockDeactivate(false);
            if (onOwner && (!owner || owner->Destroying() || !owner->isVisible())) answer = false;
            restart = true;
            break;
        }
    }
    return answer;
}

// ---- custom popup window --------------------------------------------------------------------

TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* ownerControl) : m_ownerControl(ownerControl)
{
    // The application's deactivation is the event filter's business.
    QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
    ApplyWindowKind();
}

TcxCustomPopupWindow::~TcxCustomPopupWindow()
{
    BeforeDestruction();
    SetPopupMode(TPopupMode::pmNone);
    LeaveOpenList(this);
    if (m_style) m_style->OnChanged = nullptr;
}

TcxContainerStyle& TcxCustomPopupWindow::Style()
{
    if (!m_style) {
        m_style = StyleClass()->Create(this, false, nullptr, cssNormal);
        m_style->OnChanged = [this](TObject*) { HandleStyleChange(); };
    }
    return *m_style;
}

bool TcxCustomPopupWindow::IsOpen() const
{
    const auto& list = OpenList();
    return std::find(list.begin(), list.end(), this) != list.end();
}

bool TcxCustomPopupWindow::OwnerIsVisible() const { return m_ownerControl && m_ownerControl->isVisible(); }

bool TcxCustomPopupWindow::Focused() const
{
    return IsOpen() && m_captureFocus && Contains(this, QApplication::focusWidget());
}

void TcxCustomPopupWindow::LockDeactivate(bool lock)
{
    if (lock)
        ++m_deactivateLockCount;
    else if (m_deactivateLockCount > 0)
        --m_deactivateLockCount;
}

// A focus-capturing popup is a frameless window above its owner's form; the other kind is a tool
// window that never takes the activation.
void TcxCustomPopupWindow::ApplyWindowKind()
{
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    flags |= m_captureFocus ? Qt::Window : (Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating, !m_captureFocus);
    if (flags != windowFlags()) setWindowFlags(flags);
    if (wasVisible) show();
}

void TcxCustomPopupWindow::SetFocusCapturing(bool value)
{
    if (value == m_captureFocus) return;
    const bool wasOpen = IsOpen();
    QPointer<TControl> focused = m_focusedControl;
    if (wasOpen) ClosePopup();
    m_captureFocus = value;
    ApplyWindowKind();
    if (wasOpen) OpenPopupWithFocus(focused);
}

void TcxCustomPopupWindow::SetTopMost(bool value)
{
    if (value == m_topMost) return;
    const bool wasOpen = IsOpen();
    QPointer<TControl> focused = m_focusedControl;
    if (wasOpen) ClosePopup();
    m_topMost = value;
    ApplyWindowKind();
    if (wasOpen) OpenPopupWithFocus(focused);
}

void TcxCustomPopupWindow::SetModalResult(int value)
{
    m_modalResult = value;
    if (value == 0 || !IsOpen() || !m_captureFocus || !m_modalMode) return;
    if (CloseQuery())
        CloseByModalResult();
    else
        m_modalResult = 0;
}

void TcxCustomPopupWindow::PostDeferredClose() { platform::PostMessage(this, CXM_POPUPDEFERREDCLOSE); }

void TcxCustomPopupWindow::NotifyClosed()
{
    if (OnClosed) OnClosed(this);
}

void TcxCustomPopupWindow::NotifyClosing()
{
    if (OnClosing) OnClosing(this);
}

void TcxCustomPopupWindow::NotifyShown()
{
    if (OnShown) OnShown(this);
}

void TcxCustomPopupWindow::NotifyShowing()
{
    if (OnShowing) OnShowing(this);
}

bool TcxCustomPopupWindow::AcceptsSysKey(std::uint16_t key) const
{
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_F1 + 3: return true;  // F4
    default: return false;
    }
}

bool TcxCustomPopupWindow::ConsumesClosingClick(QWidget*, unsigned, const TPoint&, TShiftState) { return false; }

void TcxCustomPopupWindow::FitToWorkArea(TPoint& p)
{
    if (!ShrinksToWorkArea()) return;
    const TRect area = MonitorWorkAreaAt(p);
    int width = Width(), height = Height();
    if (p.X < area.Left) {
        width -= area.Left - p.X;
        p.X = area.Left;
    }
    if (p.Y < area.Top) {
        height -= area.Top - p.Y;
        p.Y = area.Top;
    }
    height = std::min(height, area.Bottom - p.Y);
    width = std::min(width, area.Right - p.X);
    SetBounds(Left(), Top(), width, height);
    // A window that could not take the height asked keeps its bottom where it was asked.
    if (Height() != height && p.Y == area.Top) p.Y += height - Height();
}

TRect TcxCustomPopupWindow::OwnerScreenBounds() const
{
    TControl* owner = m_ownerControl;
    if (OwnerBounds().IsEmpty() && owner) {
        const TPoint origin = owner->ClientToScreen({0, 0});
        return Bounds(origin.X, origin.Y, owner->Width(), owner->Height());
    }
    // The bounds of an owner that is a window of its own are screen coordinates already.
    if (owner && owner->isWindow()) return OwnerBounds();
    return TcxPopupWindow::OwnerScreenBounds();
}

TControl* TcxCustomPopupWindow::FirstTabStop(TControl* parent) const
{
    std::vector<TControl*> children;
    for (int i = 0; i < parent->ControlCount(); ++i) children.push_back(parent->Controls(i));
    std::stable_sort(children.begin(), children.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* c : children) {
        if (c->TabStop() && c->CanFocus()) return c;
        if (TControl* inner = FirstTabStop(c)) return inner;
    }
    return nullptr;
}

void TcxCustomPopupWindow::OpenPopupWithFocus(TControl* control)
{
    if (IsOpen() || !OwnerIsVisible()) return;
    TCustomForm* ownerForm = GetParentForm(m_ownerControl);
    TakeOwnerFont();
    FitToContents();
    TPoint p = ComputePopupPosition();
    FitToWorkArea(p);

    JoinOpenList(this);
    m_justClosed = false;
    NotifyShowing();
    SetPopupParent(m_captureFocus ? ownerForm : nullptr);
    SetBounds(p.X, p.Y, Width(), Height());
    Show();
    SetBounds(p.X, p.Y, Width(), Height());

    if (m_captureFocus) {
        m_focusedControl = control && control->CanFocus() && control->TabStop() ? control : FirstTabStop(this);
        if (!m_focusedControl) m_focusedControl = this;
    } else {
        m_focusedControl = control;
    }
    raise();
    if (m_captureFocus) {
        ActivationSuppression suppress;
        activateWindow();
        if (m_focusedControl && m_focusedControl->CanFocus()) m_focusedControl->setFocus(Qt::PopupFocusReason);
    }
    m_modalResult = 0;
    NotifyShown();
}

void TcxCustomPopupWindow::ClosePopup()
{
    if (!IsOpen()) return;
    const bool wasActive = isActiveWindow();
    {
        ActivationSuppression suppress;
        LeaveOpenList(this);
        NotifyClosing();
        Hide();
        NotifyClosed();
        if (TControl* capture = TControl::CaptureControl(); capture && Contains(this, capture))
            capture->SetMouseCapture(false);
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber && Contains(this, grabber)) grabber->releaseMouse();
    }
    // The owner's form takes the activation back, as an owned window gives it to its owner.
    if (wasActive && m_ownerControl)
        if (TCustomForm* form = GetParentForm(m_ownerControl); form && form->isVisible()) form->activateWindow();
}

void TcxCustomPopupWindow::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (key == VK_ESCAPE && IsOpen()) {
        if (TControl* capture = TControl::CaptureControl(); capture && Contains(this, capture))
            capture->SetMouseCapture(false);
        else
            ClosePopup();
        key = 0;
        return;
    }
    TcxPopupWindow::KeyDown(key, shift);
}

void TcxCustomPopupWindow::Deactivate()
{
    TForm::Deactivate();
    m_deactivationFlag = false;
    if (m_deactivateLockCount > 0 || !IsOpen()) return;
    const QWidget* active = QApplication::activeWindow();
    std::vector<QPointer<TcxCustomPopupWindow>> scan(OpenList().begin(), OpenList().end());
    for (auto it = scan.rbegin(); it != scan.rend(); ++it) {
        TcxCustomPopupWindow* popup = *it;
        if (!popup || !popup->IsOpen()) continue;
        if (Contains(popup, active)) return;
        if (popup->isEnabled() && popup->m_deactivateLockCount == 0) popup->ClosePopup();
    }
    if (!OpenList().empty()) ClosePopup();
}

void TcxCustomPopupWindow::HandleVisibilityChange()
{
    if (!m_captureFocus || !m_ownerControl || Visible()) return;
    TCustomForm* form = GetParentForm(m_ownerControl);
    if (!form || !form->focusWidget() || form->Designing()) return;
    if (m_ownerControl->CanFocus()) m_ownerControl->SetFocus();
}

void TcxCustomPopupWindow::WndProc(TMessage& message)
{
    if (message.Kind == &CXM_POPUPDEFERREDCLOSE) {
        LockDeactivate(true);
        ClosePopup();
        LockDeactivate(false);
        if (m_ownerControl) m_ownerControl->Perform(WM_SETFOCUS);
        return;
    }
    if (message.Kind == &CXM_POPUPREOPEN) {
        OpenPopupWithFocus(reinterpret_cast<TControl*>(message.LParam));
        return;
    }
    switch (message.Msg) {
    case CM_MOUSEENTER:
        TcxPopupWindow::WndProc(message);
        MouseEnter(message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this);
        return;
    case CM_MOUSELEAVE:
        TcxPopupWindow::WndProc(message);
        MouseLeave(message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this);
        return;
    default: TcxPopupWindow::WndProc(message); return;
    }
}

}  // namespace cx
