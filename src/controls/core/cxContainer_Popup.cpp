// The custom popup window, the list of open popups and the application event filter that closes
// them.
#include "controls/core/cxContainer.h"

#include "platform/ApplicationCore.h"
#include "platform/DateUtils.h"
#include "platform/Keys.h"
#include "platform/Services.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace cx {

using namespace platform;

const TMessageKind CXM_POPUPDEFERREDCLOSE(0x807D, "popup deferred close");
const TMessageKind CXM_POPUPREOPEN(0x807E, "popup reopen with focus");

class PopupEventFilter;

namespace {

// The popups' part of the shared state: the open popups, newest last, and the application event
// filter that watches for what closes them.
struct PopupServices : TService {
    PopupServices();
    ~PopupServices() override;
    void Shutdown() override;

    std::vector<TcxCustomPopupWindow*> open;
    // Raised while a popup closes or sets its focused control: the activation changes that causes
    // reach no form.
    int activationSuppression = 0;
    // The focused control of an owner's form whose focus a popup that takes none held for a moment
    // (see PopupEventFilter::HoldFocusOut): the move out it was not told of.
    QPointer<QWidget> lentFocus;
    std::unique_ptr<PopupEventFilter> filter;
};

PopupServices& Popups() { return Services().Get<PopupServices>(); }

std::vector<TcxCustomPopupWindow*>& OpenList() { return Popups().open; }

struct ActivationSuppression {
    ActivationSuppression() { ++Popups().activationSuppression; }
    ~ActivationSuppression() { --Popups().activationSuppression; }
};

bool Contains(const QWidget* outer, const QWidget* w)
{
    return outer && w && (outer == w || outer->isAncestorOf(w));
}

// The form a popup drops from.
TCustomForm* OwnerFormOf(const TcxCustomPopupWindow* popup, TControl* owner)
{
    TCustomForm* form = owner ? GetParentForm(owner) : nullptr;
    return form != popup ? form : nullptr;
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
    static PopupEventFilter& Instance() { return *Popups().filter; }
    void Update()
    {
        // Installed as well while a held focus move waits for its return.
        const bool wanted = (!OpenList().empty() || Popups().lentFocus) && qApp;
        if (wanted == m_installed) return;
        if (wanted)
            qApp->installEventFilter(this);
        else if (qApp)
            qApp->removeEventFilter(this);
        m_installed = wanted;
    }
    bool Installed() const { return m_installed; }

protected:
    // A boundary like a widget's event(): what a popup's handlers raise is reported here.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        bool held = false;
        Guarded([&] { held = Filter(watched, e); });
        return held;
    }

private:
    bool Filter(QObject* watched, QEvent* e)
    {
        if (e->type() == QEvent::FocusIn) return FocusBack(watched, static_cast<QFocusEvent*>(e));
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
            return Popups().activationSuppression > 0 && dynamic_cast<TCustomForm*>(watched) != nullptr;
        case QEvent::FocusOut: return HoldFocusOut(watched, static_cast<QFocusEvent*>(e));
        default: return false;
        }
    }

public:
    // The popup that has the activation hands it straight back to the form of `w`.
    static bool ActivationLentBy(const QWidget* w)
    {
        auto* popup = dynamic_cast<TcxCustomPopupWindow*>(QApplication::activeWindow());
        if (!w || !popup || !popup->IsOpen() || popup->CaptureFocus()) return false;
        const TCustomForm* form = OwnerFormOf(popup, popup->OwnerControl());
        return form && form->isVisible() && form == w->window();
    }

    // The activation went on elsewhere: the control whose focus was held hears that it lost it.
    static void SettleLentFocus()
    {
        QPointer<QWidget>& lent = Popups().lentFocus;
        if (!lent || ActivationLentBy(lent)) return;
        QWidget* w = std::exchange(lent, nullptr);
        Instance().Update();
        if (QApplication::focusWidget() == w) return;
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(w, &out);
    }

private:
    // A window system that activates every window it shows (the offscreen one) takes the focus
    // from the owner's form for a popup that takes none, which hands the activation straight back
    // (see TcxCustomPopupWindow::ControlEvent): the focused control is told of neither move, as on
    // a desktop, where the activation never leaves the form; it does not paint itself twice.
    static bool HoldFocusOut(QObject* watched, const QFocusEvent* e)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || e->reason() != Qt::ActiveWindowFocusReason || QApplication::focusWidget() || !ActivationLentBy(w))
            return false;
        Popups().lentFocus = w;
        return true;
    }

    static bool FocusBack(QObject* watched, const QFocusEvent* e)
    {
        QPointer<QWidget>& lent = Popups().lentFocus;
        if (!lent || watched != lent) return false;
        lent = nullptr;
        Instance().Update();
        if (e->reason() == Qt::ActiveWindowFocusReason) return true;
        // Focused again another way: the move out it missed comes first.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(watched, &out);
        return false;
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
        // A system key: an Alt combination or the Alt key itself, however its press reports Alt.
        const bool sysKey = !(shift & ssCtrl) && ((shift & ssAlt) || vk == VK_MENU);
        if (sysKey) {
            const bool modal = top->CaptureFocus() && top->ModalMode();
            if (!modal && !top->AcceptsSysKey(vk)) return true;
            // A modal popup keeps Alt, Alt+Enter and Alt+Space from every window: no menu bar or
            // window menu opens under it.
            if (modal && (vk == VK_MENU || vk == VK_RETURN || vk == VK_SPACE)) return true;
        }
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
                if (auto* container = dynamic_cast<TcxContainer*>(owner.data())) container->HandleFocusChange();
                again = true;
                break;
            }
        }
    }

    bool m_installed = false;
};

namespace {

PopupServices::PopupServices() : filter(std::make_unique<PopupEventFilter>())
{
    if (qApp)
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, filter.get(),
                         [] { Guarded([] { PopupEventFilter::SettleLentFocus(); }); });
}

PopupServices::~PopupServices() = default;

void PopupServices::Shutdown()
{
    open.clear();
    lentFocus = nullptr;
    filter->Update();
}

}  // namespace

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
    m_viewInfo.reset();
    if (m_style) m_style->OnChanged = nullptr;
}

TcxContainerViewInfo& TcxCustomPopupWindow::ViewInfo()
{
    if (!m_viewInfo) m_viewInfo = MakeContainerViewInfo(ViewInfoClass());
    return *m_viewInfo;
}

void TcxCustomPopupWindow::Paint()
{
    TcxPopupWindow::Paint();
    ViewInfo().PaintTo(Canvas());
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
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags |= m_captureFocus ? Qt::Window : (Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    if (StaysOnTop()) flags |= Qt::WindowStaysOnTopHint;
    if (!TakesSystemShadow()) flags |= Qt::NoDropShadowWindowHint;
    setAttribute(Qt::WA_ShowWithoutActivating, !m_captureFocus);
    if (flags != windowFlags()) setWindowFlags(flags);
    if (wasVisible) show();
}

// A popup that never activates floats over everything; a focus-capturing one only when it is made
// top-most and its owner's form, if any, stays on top itself.
bool TcxCustomPopupWindow::StaysOnTop() const
{
    if (!m_captureFocus) return true;
    const TCustomForm* ownerForm = m_ownerControl ? GetParentForm(m_ownerControl) : nullptr;
    return m_topMost && (!ownerForm || ownerForm->FormStyle() == TFormStyle::fsStayOnTop);
}

// A new kind of window: an open popup closes and opens again with the same focused control.
void TcxCustomPopupWindow::ChangeWindowKind(bool& flag, bool value)
{
    if (value == flag) return;
    const bool wasOpen = IsOpen();
    QPointer<TControl> focused = m_focusedControl;
    if (wasOpen) ClosePopup();
    flag = value;
    ApplyWindowKind();
    if (wasOpen) OpenPopupWithFocus(focused);
}

void TcxCustomPopupWindow::SetFocusCapturing(bool value) { ChangeWindowKind(m_captureFocus, value); }

void TcxCustomPopupWindow::SetTopMost(bool value) { ChangeWindowKind(m_topMost, value); }

void TcxCustomPopupWindow::SetModalResult(int value)
{
    constexpr int kCancelled = 2;
    m_modalResult = value;
    if (value == 0 || !IsOpen() || !m_captureFocus || !m_modalMode) return;
    // A result other than Cancel takes what the focused control holds: when its exit fails
    // (invalid input, reported there) the popup stays open with the focus where it was.
    if ((value == kCancelled || platform::ExitFocusedControl(this)) && CloseQuery())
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
    // The owner's window rectangle, frame included.
    if (OwnerBounds().IsEmpty() && owner)
        return MapRectBetweenWindows(owner, nullptr, {0, 0, owner->Width(), owner->Height()});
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
    ApplyWindowKind();  // the owner's form may have gone on top or off it since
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
    if (m_deactivateLockCount > 0 || !IsOpen()) return;
    const QWidget* active = QApplication::activeWindow();
    // The activation given back to the owner's form by a popup that takes no focus.
    if (!m_captureFocus && active && active == OwnerFormOf(this, m_ownerControl)) return;
    std::vector<QPointer<TcxCustomPopupWindow>> scan(OpenList().begin(), OpenList().end());
    for (auto it = scan.rbegin(); it != scan.rend(); ++it) {
        TcxCustomPopupWindow* popup = *it;
        if (!popup || !popup->IsOpen()) continue;
        if (Contains(popup, active)) return;
        if (popup->isEnabled() && popup->m_deactivateLockCount == 0) popup->ClosePopup();
    }
    if (!OpenList().empty()) ClosePopup();
}

bool TcxCustomPopupWindow::IsShortCut(const TMessage& keyMessage)
{
    if (TcxPopupWindow::IsShortCut(keyMessage)) return true;
    TCustomForm* ownerForm = m_ownerControl ? GetParentForm(m_ownerControl) : nullptr;
    return ownerForm && ownerForm != this && ownerForm->IsShortCut(keyMessage);
}

// The window went from under an open popup: left open, it would hold the keys of every window.
bool TcxCustomPopupWindow::ControlEvent(QEvent* e)
{
    if (e->type() == QEvent::WinIdChange && !internalWinId() && IsOpen() && !Destroying()) {
        ClosePopup();
        if (!IsOpen() && !Destroying() && m_terminateOnDestroy) TerminateApplication();
    }
    // A window system may activate a window it shows even when it takes no focus (the offscreen
    // one does): such a popup hands the activation straight back to its owner's form, which then
    // keeps its looks and its focused control while the popup is open, as on a desktop.
    if (e->type() == QEvent::WindowActivate && !m_captureFocus && IsOpen())
        if (TCustomForm* form = OwnerFormOf(this, m_ownerControl); form && form->isVisible()) form->activateWindow();
    return TcxPopupWindow::ControlEvent(e);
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
        MouseEnter(CrossedControl(message));
        return;
    case CM_MOUSELEAVE:
        TcxPopupWindow::WndProc(message);
        MouseLeave(CrossedControl(message));
        return;
    default: TcxPopupWindow::WndProc(message); return;
    }
}

// ---- inner list box -------------------------------------------------------------------------

namespace {

std::function<std::int64_t()>& TickSource()
{
    static std::function<std::int64_t()> source = [] { return std::int64_t(GetTickCount64()); };
    return source;
}

}  // namespace

void TcxCustomInnerListBox::SetTickSource(std::function<std::int64_t()> source)
{
    TickSource() = source ? std::move(source) : [] { return std::int64_t(GetTickCount64()); };
}

TcxCustomInnerListBox::TcxCustomInnerListBox(QWidget* parent)
    : TListBox(parent),
      m_canvas(std::make_unique<TcxCanvas>(&ItemCanvas())),
      m_lookAndFeel(std::make_unique<TcxLookAndFeel>(this))
{
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { LookAndFeelChanged(); };
    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        auto* bar = CreateHeld<TcxScrollBar>(this);
        bar->Hide();
        bar->SetKind(kind);
        bar->SetSmallChange(1);
        bar->LookAndFeel().AttachToMaster(m_lookAndFeel.get());
        bar->OnScroll = [this, kind](TObject*, TScrollCode code, int& position) { ScrollByBar(kind, code, position); };
        (kind == sbHorizontal ? m_hScrollBar : m_vScrollBar) = bar;
    }
    SetBorderStyle(TBorderStyle::bsNone);
    SetControlStyle((ControlStyle() & ~unsigned(csOpaque)) | csDoubleClicks);
    SetParentColor(false);
    SetParentFont(true);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox()
{
    BeforeDestruction();
    delete m_hScrollBar.data();
    delete m_vScrollBar.data();
}

void TcxCustomInnerListBox::LookAndFeelChanged() { Invalidate(); }

void TcxCustomInnerListBox::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (m_container) {
        m_container->KeyDown(key, shift);
        if (key == 0) return;
    }
    TListBox::KeyDown(key, shift);
}

void TcxCustomInnerListBox::KeyPress(QChar& key)
{
    if (key == QChar(VK_TAB)) key = QChar();
    if (m_container && !key.isNull()) m_container->KeyPress(key);
    if (key == QChar(VK_RETURN)) key = QChar();
    if (key.isNull()) return;
    TListBox::KeyPress(key);
    if (!key.isNull()) AutoCompleteKey(key);
}

void TcxCustomInnerListBox::KeyUp(std::uint16_t& key, TShiftState shift)
{
    if (key == VK_TAB) key = 0;
    if (m_container && key != 0) m_container->KeyUp(key, shift);
    if (key != 0) TListBox::KeyUp(key, shift);
}

void TcxCustomInnerListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TListBox::MouseDown(button, shift, x, y);
    if (!m_container) return;
    // The container tells a press on its inner control by this flag while its MouseDown runs.
    const QPointer<TcxContainer> container = m_container;
    container->SetInnerControlMouseDown(true);
    const auto cleared = qScopeGuard([container] {
        if (container) container->SetInnerControlMouseDown(false);
    });
    container->MouseDown(button, shift, x + Left(), y + Top());
}

void TcxCustomInnerListBox::MouseMove(TShiftState shift, int x, int y)
{
    TListBox::MouseMove(shift, x, y);
    if (m_container) m_container->MouseMove(shift, x + Left(), y + Top());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TListBox::MouseUp(button, shift, x, y);
    if (m_container) m_container->MouseUp(button, shift, x + Left(), y + Top());
}

void TcxCustomInnerListBox::Click()
{
    TListBox::Click();
    if (m_vScrollBar) m_vScrollBar->SetPosition(TopIndex());
    if (m_container) m_container->Click();
}

void TcxCustomInnerListBox::DblClick()
{
    TListBox::DblClick();
    if (m_container) m_container->DblClick();
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (m_container && m_container->DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    return TListBox::DoMouseWheel(shift, wheelDelta, mousePos);
}

// The container's popup menu serves its inner list.
void TcxCustomInnerListBox::DoContextPopup(TPoint mousePos, bool& handled)
{
    TListBox::DoContextPopup(mousePos, handled);
    if (handled || !m_container) return;
    const TPoint at = mousePos.X == -1 && mousePos.Y == -1 ? ClientToScreen({0, 0}) : ClientToScreen(mousePos);
    handled = ShowPopupMenuControl(m_container, m_container->PopupMenu(), at.X, at.Y);
}

void TcxCustomInnerListBox::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    if (m_container) m_container->DragOver(source, x + Left(), y + Top(), state, accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* source, int x, int y)
{
    if (m_container) m_container->DragDrop(source, x + Left(), y + Top());
}

void TcxCustomInnerListBox::ClickWithContainerDrag(TMessage& message)
{
    SetDragMode(TDragMode::dmManual);
    const auto automatic = qScopeGuard([this] { SetDragMode(TDragMode::dmAutomatic); });
    const TShiftState shift = MouseKeysToShiftState(unsigned(message.WParam));
    const int index = ItemAtPos({LParamX(message.LParam), LParamY(message.LParam)}, true);
    const bool onlyShift = (shift & (ssShift | ssCtrl | ssAlt)) == ssShift;
    if (MultiSelect() && index >= 0 && Selected(index) && !onlyShift) {
        m_container->BeginDrag(false);  // the selection stays as it is
    } else {
        TListBox::WndProc(message);
        if (!(MultiSelect() && (shift & (ssShift | ssCtrl)))) m_container->BeginDrag(false);
    }
}

void TcxCustomInnerListBox::DefaultHandler(TMessage& message)
{
    if (TcxContainer::TryHandleInnerMessage(m_container, message)) return;
    TListBox::DefaultHandler(message);
}

void TcxCustomInnerListBox::WndProc(TMessage& message)
{
    if (m_container && m_container->HandleInnerMenuShortCut(message)) return;
    if (message.Msg == WM_LBUTTONDOWN && m_container && DragMode() == TDragMode::dmAutomatic &&
        !m_container->InDesignMode()) {
        ClickWithContainerDrag(message);
        return;
    }
    TListBox::WndProc(message);
    if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) {
        TControl* control = CrossedControl(message);
        if (message.Msg == CM_MOUSEENTER)
            MouseEnter(control);
        else
            MouseLeave(control);
    }
}

void TcxCustomInnerListBox::MouseLeave(TControl*)
{
    if (m_container) m_container->RefreshAtCursor(true);
}

void TcxCustomInnerListBox::WMGetDlgCode(TMessage& message)
{
    TListBox::WMGetDlgCode(message);
    if (m_container) message.Result |= DLGC_WANTCHARS;
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)) message.Result |= DLGC_WANTTAB;
}

void TcxCustomInnerListBox::NativeScrollBarsChanged()
{
    if (!m_scrollBarsCalculating) MirrorNativeScrollBars();
}

void TcxCustomInnerListBox::MirrorNativeScrollBars()
{
    if (Destroying() || m_scrollBarLockCount > 0 || !RedrawEnabled() || !m_hScrollBar || !m_vScrollBar) return;
    m_scrollBarsCalculating = true;
    const auto calculated = qScopeGuard([this] { m_scrollBarsCalculating = false; });
    QWidget* parent = parentWidget();
    for (TcxScrollBar* bar : {m_hScrollBar.data(), m_vScrollBar.data()}) {
        const int kind = bar == m_hScrollBar ? SB_HORZ : SB_VERT;
        bool visible = false;
        TRect bounds;
        TScrollBarInfo info;
        if (parent && GetScrollBarInfo(kind, info) && info.Visible) {
            visible = true;
            bar->SetEnabled(info.Enabled && parent->isEnabled());
            const QPoint at = parent->mapFromGlobal(QPoint(info.ScreenBounds.Left, info.ScreenBounds.Top));
            bounds = Bounds(at.x(), at.y(), info.ScreenBounds.Width(), info.ScreenBounds.Height());
            if (bounds.Left < 0 || bounds.Top < 0 || bounds.Width() > Width() || bounds.Height() > Height())
                visible = false;
        }
        if (visible) {
            ++m_scrollBarLockCount;
            bar->SetParent(parent);
            --m_scrollBarLockCount;
            bar->SetBoundsRect(bounds);
            bar->raise();
        } else {
            bar->SetBounds(0, 0, 0, 0);
        }
        bar->SetVisible(visible);
        TScrollInfo scroll;
        if (visible && GetScrollInfo(kind, scroll))
            bar->SetScrollParams(scroll.Min, scroll.Max, scroll.Pos, std::min(scroll.Page, scroll.Max));
    }
}

void TcxCustomInnerListBox::ScrollByBar(TScrollBarKind kind, TScrollCode code, int& position)
{
    const int bar = kind == sbHorizontal ? SB_HORZ : SB_VERT;
    if (kind == sbVertical && (code == scLineUp || code == scLineDown)) {
        SetTopIndex(position);
        return;
    }
    if (kind == sbVertical && (code == scPosition || code == scTrack))
        SetTopIndex(position);
    else
        NativeScroll(bar, int(code), position);
    TScrollInfo scroll;
    if (GetScrollInfo(bar, scroll)) position = scroll.Pos;
}

// Typing selects the first item that starts with what was typed within the delay.
void TcxCustomInnerListBox::AutoCompleteKey(QChar& key)
{
    if (!AutoComplete()) return;
    const bool backspace = key == QChar(VK_BACK);
    // Escape, Enter and Ctrl+letters are no part of a search: they neither search again nor, after the
    // delay, empty the search (which would select the first item over an arrow move).
    if (!backspace && key.unicode() < 32) return;
    const std::int64_t now = TickSource()();
    if (now - m_lastKeyTime >= AutoCompleteDelay()) m_filter.clear();
    m_lastKeyTime = now;
    if (backspace) {
        if (!m_filter.isEmpty()) m_filter.chop(m_filter.size() > 1 && m_filter.back().isLowSurrogate() ? 2 : 1);
    } else {
        m_filter += key;
    }
    if (m_filter.isEmpty()) {
        if (Count() > 0) {
            SetItemIndex(0);
            Click();
        }
    } else {
        int found = -1;
        if (IsVirtual()) {
            if (OnDataFind) found = OnDataFind(this, m_filter);
        } else {
            for (int i = 0; i < Count() && found < 0; ++i)
                if (ItemText(i).startsWith(m_filter, Qt::CaseInsensitive)) found = i;
        }
        if (found >= 0 && found < Count()) {
            if (MultiSelect()) {
                ClearSelection();
                SetSelected(found, true);
            }
            SetItemIndex(found);
            Click();
        }
    }
    if (!backspace) key = QChar();
}

}  // namespace cx
