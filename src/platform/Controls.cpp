#include "platform/Controls.h"

#include "platform/ActnList.h"
#include "platform/Application.h"
#include "platform/ControlServices.h"
#include "platform/DialogKeys.h"
#include "platform/Menus.h"

#include <QApplication>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QToolTip>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

static_assert(sizeof(std::intptr_t) == 8, "mouse points are packed whole into a 64-bit LParam");

// ---- cursors --------------------------------------------------------------------------------

TControlServices::TControlServices()
    : cursors{
              {crDefault, QCursor(Qt::ArrowCursor)},        {crNone, QCursor(Qt::BlankCursor)},
              {crArrow, QCursor(Qt::ArrowCursor)},          {crCross, QCursor(Qt::CrossCursor)},
              {crIBeam, QCursor(Qt::IBeamCursor)},          {crSizeNESW, QCursor(Qt::SizeBDiagCursor)},
              {crSizeNS, QCursor(Qt::SizeVerCursor)},       {crSizeNWSE, QCursor(Qt::SizeFDiagCursor)},
              {crSizeWE, QCursor(Qt::SizeHorCursor)},       {crUpArrow, QCursor(Qt::UpArrowCursor)},
              {crHourGlass, QCursor(Qt::WaitCursor)},       {crDrag, QCursor(Qt::DragMoveCursor)},
              {crNoDrop, QCursor(Qt::ForbiddenCursor)},     {crHSplit, QCursor(Qt::SplitHCursor)},
              {crVSplit, QCursor(Qt::SplitVCursor)},        {crMultiDrag, QCursor(Qt::DragCopyCursor)},
              {crSQLWait, QCursor(Qt::WaitCursor)},         {crNo, QCursor(Qt::ForbiddenCursor)},
              {crAppStart, QCursor(Qt::BusyCursor)},        {crHelp, QCursor(Qt::WhatsThisCursor)},
              {crHandPoint, QCursor(Qt::PointingHandCursor)}, {crSizeAll, QCursor(Qt::SizeAllCursor)},
      }
{
}

void TControlServices::Shutdown()
{
    if (!QCoreApplication::instance()) return;
    TControl::CancelDrag();
    if (captureControl) captureControl->SetMouseCapture(false);
    Guarded(TControl::PaintQueuedControls);
    screen.SetCursor(crDefault);
}

namespace {

// A control a window remembers, held weakly: the control may move to another window and go while
// this one still names it.
TControl* RememberedControl(const QWidget* window, const char* name)
{
    return dynamic_cast<TControl*>(window->property(name).value<QPointer<QObject>>().data());
}

void RememberControl(QWidget* window, const char* name, TControl* control)
{
    window->setProperty(name, QVariant::fromValue(QPointer<QObject>(control)));
}

// Each window remembers the control that was entered last (it had the focus within the window).
constexpr const char* kEnteredControl = "platform.enteredControl";

TControl* EnteredControl(const QWidget* window) { return RememberedControl(window, kEnteredControl); }

void SetEnteredControl(QWidget* window, TControl* control) { RememberControl(window, kEnteredControl, control); }

// The control of a window that takes the focus back after its exit failed (nullptr when none).
constexpr const char* kRefocusControl = "platform.refocusControl";

TControl* RefocusControl(const QWidget* window) { return RememberedControl(window, kRefocusControl); }

void SetRefocusControl(QWidget* window, TControl* control) { RememberControl(window, kRefocusControl, control); }

// The mouse press that took the focus from a control whose exit then failed goes nowhere, and
// neither does its release: what is under the pointer would act on the value the control refused.
class FailedExitClickEater : public QObject {
public:
    FailedExitClickEater(QWidget* window, QWidget* keeper) : QObject(window), m_window(window), m_keeper(keeper)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !m_window || widget->window() != m_window) return false;
        if (m_keeper && (widget == m_keeper || m_keeper->isAncestorOf(widget))) return false;
        if (type == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton) deleteLater();
        e->accept();
        return true;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_keeper;
};

}  // namespace

QCursor CursorShape(TCursor id)
{
    const auto& table = ControlServices().cursors;
    const auto it = table.find(id);
    return it != table.end() ? it->second : QCursor(Qt::ArrowCursor);
}

void SetCursorShape(TCursor id, const QCursor& cursor) { ControlServices().cursors[id] = cursor; }

// ---- constraints ----------------------------------------------------------------------------

void TSizeConstraints::Set(int& field, int value)
{
    value = std::max(0, value);
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
}

void TSizeConstraints::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TSizeConstraints*>(source);
    if (!other) return TPersistent::Assign(source);
    m_minWidth = other->m_minWidth;
    m_minHeight = other->m_minHeight;
    m_maxWidth = other->m_maxWidth;
    m_maxHeight = other->m_maxHeight;
    if (OnChange) OnChange(this);
}

void TSizeConstraints::Apply(int& width, int& height) const
{
    if (m_maxWidth > 0) width = std::min(width, m_maxWidth);
    if (m_maxHeight > 0) height = std::min(height, m_maxHeight);
    width = std::max(width, m_minWidth);
    height = std::max(height, m_minHeight);
}

// ---- control --------------------------------------------------------------------------------

TControl::TControl(QWidget* parent) : QWidget(parent), m_canvas(&m_surface)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);  // moves without a button reach MouseMove, as they do on Windows
    setFocusPolicy(Qt::NoFocus);
    m_font.OnChange = [this](TObject*) { FontChanged(); };
    m_constraints.OnChange = [this](TObject*) { SetBounds(Left(), Top(), Width(), Height()); };
    // The parent heard of this child before it was a control.
    if (TControl* p = Parent()) p->ChildListChanged(this, true);
    ParentChanged();
    // Controls are visible unless hidden; Qt shows a child created later only when asked.
    if (parent && parent->isVisible()) setVisible(true);
}

TControl::~TControl()
{
    BeforeDestruction();
    m_actionLink.reset();
    SourceOfDragDestroyed();
    if (TControlServices& services = ControlServices(); services.captureControl == this) services.captureControl = nullptr;
    if (EnteredControl(window()) == this) SetEnteredControl(window(), nullptr);
    if (RefocusControl(window()) == this) SetRefocusControl(window(), nullptr);
    m_tabList.clear();
    if (TControl* p = Parent(); p && !p->Destroying()) p->ChildListChanged(this, false);
}

TControl* TControl::Parent() const { return dynamic_cast<TControl*>(parentWidget()); }

void TControl::SetParent(QWidget* parent)
{
    if (parent == parentWidget()) return;
    const bool wasVisible = m_visible;
    setParent(parent);
    // Qt hides a widget that changes parent; the Visible property stays what it was.
    if (wasVisible && parent) setVisible(true);
}

int TControl::ControlCount() const
{
    int count = 0;
    for (QObject* child : children())
        if (dynamic_cast<TControl*>(child)) ++count;
    return count;
}

TControl* TControl::Controls(int index) const
{
    int i = 0;
    for (QObject* child : children()) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control) continue;
        if (i == index) return control;
        ++i;
    }
    ThrowListIndexError(index);
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    const QPoint g = ClientAreaWidget()->mapToGlobal(QPoint(p.X, p.Y));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    const QPoint c = ClientAreaWidget()->mapFromGlobal(QPoint(p.X, p.Y));
    return {c.x(), c.y()};
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    m_constraints.Apply(width, height);
    const QSize oldSize = size();
    setGeometry(left, top, std::max(0, width), std::max(0, height));
    // Qt keeps the resize of a hidden widget until it shows; the control re-lays out at once.
    if (testAttribute(Qt::WA_PendingResizeEvent) && size() != oldSize) {
        setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(size(), oldSize);
        QApplication::sendEvent(this, &resize);
    }
    if (!m_anchoring) AnchorToParent();
    if (m_align != TAlign::alNone) RealignParent();
}

void TControl::SetAlign(TAlign align)
{
    if (align == m_align) return;
    m_align = align;
    RealignParent();
}

void TControl::SetAnchors(TAnchors anchors)
{
    if (anchors == m_anchors) return;
    m_anchors = anchors;
    AnchorToParent();
}

void TControl::AnchorToParent()
{
    m_anchorBounds = BoundsRect();
    m_anchorParentSize = parentWidget() ? parentWidget()->size() : QSize();
}

// Anchored sides keep their distance from the parent's sides; a control anchored on neither side
// of an axis keeps its place relative to the parent's size.
void TControl::ApplyAnchors()
{
    if (m_align != TAlign::alNone || m_anchors == kDefaultAnchors || !parentWidget()) return;
    const QSize now = parentWidget()->size();
    const int dw = now.width() - m_anchorParentSize.width();
    const int dh = now.height() - m_anchorParentSize.height();
    int left = m_anchorBounds.Left, top = m_anchorBounds.Top;
    int width = m_anchorBounds.Width(), height = m_anchorBounds.Height();
    if ((m_anchors & akLeft) && (m_anchors & akRight))
        width += dw;
    else if (m_anchors & akRight)
        left += dw;
    else if (!(m_anchors & akLeft))
        left += dw / 2;
    if ((m_anchors & akTop) && (m_anchors & akBottom))
        height += dh;
    else if (m_anchors & akBottom)
        top += dh;
    else if (!(m_anchors & akTop))
        top += dh / 2;
    m_anchoring = true;
    SetBounds(left, top, width, height);
    m_anchoring = false;
}

void TControl::RealignParent()
{
    TControl* p = Parent();
    if (p && !(p->m_controlState & csAligning)) p->Realign();
}

void TControl::Realign()
{
    if (m_controlState & csAligning) return;
    TRect rect = ClientRect();
    m_controlState |= csAligning;
    const auto aligned = qScopeGuard([this] { m_controlState &= ~unsigned(csAligning); });
    AlignControls(rect);
}

void TControl::AlignControls(TRect& rect)
{
    std::vector<TControl*> aligned;
    for (QObject* child : children())
        if (auto* c = dynamic_cast<TControl*>(child); c && c->m_visible && c->m_align != TAlign::alNone)
            aligned.push_back(c);
    if (aligned.empty()) return;
    // Within one kind, the control nearest the side it aligns to is placed first.
    auto key = [](const TControl* c) {
        switch (c->m_align) {
        case TAlign::alTop: return c->Top();
        case TAlign::alBottom: return -(c->Top() + c->Height());
        case TAlign::alLeft: return c->Left();
        case TAlign::alRight: return -(c->Left() + c->Width());
        default: return 0;
        }
    };
    for (TAlign kind : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        std::vector<TControl*> group;
        for (TControl* c : aligned)
            if (c->m_align == kind) group.push_back(c);
        std::stable_sort(group.begin(), group.end(), [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
        for (TControl* c : group) {
            const int w = c->Width(), h = c->Height();
            switch (kind) {
            case TAlign::alTop:
                c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
                rect.Top += c->Height();
                break;
            case TAlign::alBottom:
                c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
                rect.Bottom -= c->Height();
                break;
            case TAlign::alLeft:
                c->SetBounds(rect.Left, rect.Top, w, rect.Height());
                rect.Left += c->Width();
                break;
            case TAlign::alRight:
                c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
                rect.Right -= c->Width();
                break;
            default:
                c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
                break;
            }
        }
    }
}

// ---- appearance -----------------------------------------------------------------------------

void TControl::SetColor(TColor color)
{
    if (color == m_color && !m_parentColor) return;
    m_color = color;
    m_parentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value)
{
    if (value == m_parentColor) return;
    m_parentColor = value;
    if (value && Parent()) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool value)
{
    if (value == m_parentFont) return;
    m_parentFont = value;
    // Turned off, the control hears it too: the font it has is its own from now on.
    if (Parent()) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged()
{
    if (!m_takingParentFont) m_parentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor) return;
    m_cursor = cursor;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetHint(const QString& hint)
{
    if (hint == m_hint) return;
    m_hint = hint;
    Perform(CM_HINTCHANGED);
}

void TControl::SetShowHint(bool value)
{
    if (value == m_showHint) return;
    m_showHint = value;
    Perform(CM_HINTCHANGED);
}

// ---- state ----------------------------------------------------------------------------------

void TControl::SetVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    // A top-level control is only shown by its owner (a form shows itself); a child follows at once.
    if (parentWidget() || !visible || m_showsAtTop) setVisible(visible);
    Perform(CM_VISIBLECHANGED, visible);
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == Enabled()) return;
    setEnabled(enabled);  // Qt's EnabledChange brings CM_ENABLEDCHANGED
}

void TControl::SetControlStyle(unsigned style)
{
    m_controlStyle = style;
    setAttribute(Qt::WA_OpaquePaintEvent, style & csOpaque);
}

void TControl::SetOpaque(bool opaque)
{
    SetControlStyle(opaque ? (m_controlStyle | csOpaque) : (m_controlStyle & ~unsigned(csOpaque)));
}

void TControl::EndLoad()
{
    if (!(ComponentState() & csLoading)) return;
    SetComponentState(csLoading, false);
    Loaded();
}

// ---- focus ----------------------------------------------------------------------------------

void TControl::SetTabStop(bool value)
{
    if (value == m_tabStop) return;
    m_tabStop = value;
    UpdateFocusPolicy();
    Perform(CM_TABSTOPCHANGED);
}

void TControl::UpdateFocusPolicy()
{
    // Clicks do not focus: a control that wants the focus on a click takes it in MouseDown.
    setFocusPolicy(m_windowed && m_tabStop ? Qt::TabFocus : Qt::NoFocus);
}

int TControl::TabOrder() const
{
    const TControl* p = Parent();
    if (!p) return -1;
    const auto it = std::find(p->m_tabList.begin(), p->m_tabList.end(), this);
    return it == p->m_tabList.end() ? -1 : int(it - p->m_tabList.begin());
}

void TControl::SetTabOrder(int order)
{
    TControl* p = Parent();
    if (!p) return;
    auto& list = p->m_tabList;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    order = std::clamp(order, 0, int(list.size()));
    list.insert(list.begin() + order, this);
    p->UpdateTabChain();
}

void TControl::ChildListChanged(QObject* child, bool added)
{
    if (Destroying()) return;
    if (added) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control || std::find(m_tabList.begin(), m_tabList.end(), control) != m_tabList.end()) return;
        m_tabList.push_back(control);
    } else {
        // The child may be half destroyed: compare addresses only.
        const auto it = std::find_if(m_tabList.begin(), m_tabList.end(),
                                     [child](TControl* c) { return static_cast<QObject*>(c) == child; });
        if (it == m_tabList.end()) return;
        m_tabList.erase(it);
    }
    UpdateTabChain();
}

void TControl::UpdateTabChain()
{
    for (std::size_t i = 1; i < m_tabList.size(); ++i) QWidget::setTabOrder(m_tabList[i - 1], m_tabList[i]);
}

bool TControl::CanFocus() const
{
    if (!m_windowed) return false;
    for (const QWidget* w = this; w; w = w->parentWidget()) {
        const auto* c = dynamic_cast<const TControl*>(w);
        const bool visible = c ? c->m_visible : !w->isHidden();
        if (!visible || w->testAttribute(Qt::WA_ForceDisabled)) return false;
        if (w->isWindow()) break;
    }
    return true;
}

void TControl::SetFocus()
{
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    setFocus(Qt::OtherFocusReason);
    // The control that had the focus refused to give it up (its error is reported): what asked
    // for the focus ends here, silently.
    if (FocusNoticesHeld() && RefocusControl(window()) != this) Abort();
}

bool TControl::FocusNoticesHeld() const { return RefocusControl(window()) != nullptr; }

bool TControl::PerformExit()
{
    if (FocusNoticesHeld()) return false;
    if (Guarded([this] { Perform(CM_EXIT); })) return true;
    // Qt moved the focus before anyone could refuse: it comes back on the event loop's next turn,
    // and until then the window sends no enter or exit notices, so that this control never left
    // and the one the focus visits meanwhile never enters.
    SetRefocusControl(window(), this);
    if (QGuiApplication::mouseButtons() != Qt::NoButton) new FailedExitClickEater(window(), this);
    QMetaObject::invokeMethod(this, [this] { TakeFocusBack(); }, Qt::QueuedConnection);
    return false;
}

void TControl::TakeFocusBack()
{
    QWidget* const w = window();
    if (RefocusControl(w) != this) return;
    const auto release = qScopeGuard([w] { SetRefocusControl(w, nullptr); });
    if (CanFocus()) SetFocus();
}

// ---- mouse ----------------------------------------------------------------------------------

TControl* TControl::CaptureControl() { return ControlServices().captureControl; }

bool TControl::MouseCapture() const { return ControlServices().captureControl == this; }

void TControl::SetMouseCapture(bool value)
{
    if (value == MouseCapture()) return;
    if (value) {
        TControl* previous = std::exchange(ControlServices().captureControl, this);
        if (previous) previous->Perform(WM_CAPTURECHANGED, 0, std::intptr_t(this));
        // Inside a button press Qt already sends every mouse event here until the release.
        if (isVisible() && !m_inButtonPress) grabMouse();
    } else {
        ControlServices().captureControl = nullptr;
        if (QWidget::mouseGrabber() == this) releaseMouse();
        Perform(WM_CAPTURECHANGED);
    }
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    if (menu == m_popupMenu) return;
    // A free-notification link serves both sides (the menu also watches the control it pops up
    // for), so the old one stays; hearing of a menu that is no longer this one's changes nothing.
    m_popupMenu = menu;
    if (m_popupMenu) m_popupMenu->FreeNotification(this);
}

TBasicAction* TControl::Action() const { return m_actionLink ? m_actionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* action)
{
    if (!action) {
        m_actionLink.reset();
        return;
    }
    if (!m_actionLink) {
        m_actionLink = CreateActionLink();
        m_actionLink->OnChange = [this](TObject* sender) { ActionChange(sender, false); };
    }
    m_actionLink->SetAction(action);
    ActionChange(action, action->ComponentState() & csLoading);
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::ActionChange(TObject* sender, bool checkDefaults)
{
    const auto* action = dynamic_cast<const TCustomAction*>(sender);
    if (!action) return;
    if (!checkDefaults || Caption().isEmpty() || Caption() == Name()) SetCaption(action->Caption());
    if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
    if (!checkDefaults || Hint().isEmpty()) SetHint(action->Hint());
    if (!checkDefaults || Visible()) SetVisible(action->Visible());
}

void TControl::InitiateAction()
{
    if (!m_actionLink) return;
    m_actionLink->Update();
    // The update may have dropped the action.
    if (TBasicAction* action = Action()) UpdateAction(action);
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == m_popupMenu) m_popupMenu = nullptr;
}

TPoint TMouse::CursorPos()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void TMouse::SetCursorPos(TPoint p) { QCursor::setPos(p.X, p.Y); }

int TMouse::WheelScrollLines() { return QApplication::wheelScrollLines(); }

int TMouse::DragThreshold() { return ControlServices().dragThreshold; }

void TMouse::SetDragThreshold(int pixels) { ControlServices().dragThreshold = pixels; }

// ---- messages -------------------------------------------------------------------------------

void TControl::WndProc(TMessage& message)
{
    // An automatic drag takes the left button instead of the mouse-down handlers.
    if ((message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) && m_dragMode == TDragMode::dmAutomatic &&
        !Designing()) {
        BeginDrag(false);
        return;
    }
    switch (message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: WMMouse(message); break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: WMMouseWheel(message); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(message); break;
    case WM_CHAR: WMChar(message); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(message); break;
    case WM_SETFOCUS: WMSetFocus(message); break;
    case WM_KILLFOCUS: WMKillFocus(message); break;
    case WM_SIZE: WMSize(message); break;
    case WM_CONTEXTMENU: WMContextMenu(message); break;
    case WM_GETDLGCODE: WMGetDlgCode(message); break;
    case WM_CANCELMODE: WMCancelMode(message); break;
    case CM_ENTER: CMEnter(message); break;
    case CM_EXIT: CMExit(message); break;
    case CM_FONTCHANGED: CMFontChanged(message); break;
    case CM_COLORCHANGED: CMColorChanged(message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(message); break;
    case CM_TEXTCHANGED: CMTextChanged(message); break;
    case CM_CURSORCHANGED: CMCursorChanged(message); break;
    case CM_HINTCHANGED: setToolTip(m_showHint ? m_hint : QString()); break;
    case CM_MOUSEENTER: CMMouseEnter(message); break;
    case CM_MOUSELEAVE: CMMouseLeave(message); break;
    case CM_DIALOGKEY: CMDialogKey(message); break;
    case CM_INVALIDATE: CMInvalidate(message); break;
    case CM_DRAG: CMDrag(message); break;
    default: DefaultHandler(message); break;
    }
}

void TControl::WMMouse(TMessage& message)
{
    const TShiftState shift = MouseKeysToShiftState(unsigned(message.WParam));
    const int x = LParamX(message.LParam), y = LParamY(message.LParam);
    switch (message.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN:
        if (m_controlStyle & csCaptureMouse) SetMouseCapture(true);
        if (m_controlStyle & csClickEvents) m_controlState |= csClicked;
        MouseDown(TMouseButton::mbLeft, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        if (!(m_controlStyle & csDoubleClicks)) {  // the second click is a plain one
            message.Msg = WM_LBUTTONDOWN;
            WMMouse(message);
            break;
        }
        if (m_controlStyle & csCaptureMouse) SetMouseCapture(true);
        if (m_controlStyle & csClickEvents) DblClick();
        MouseDown(TMouseButton::mbLeft, shift | ssDouble, x, y);
        break;
    case WM_RBUTTONDOWN: MouseDown(TMouseButton::mbRight, shift, x, y); break;
    case WM_RBUTTONDBLCLK: MouseDown(TMouseButton::mbRight, shift | ssDouble, x, y); break;
    case WM_MBUTTONDOWN: MouseDown(TMouseButton::mbMiddle, shift, x, y); break;
    case WM_MBUTTONDBLCLK: MouseDown(TMouseButton::mbMiddle, shift | ssDouble, x, y); break;
    case WM_LBUTTONUP:
        if (m_controlStyle & csCaptureMouse) SetMouseCapture(false);
        if (m_controlState & csClicked) {
            m_controlState &= ~unsigned(csClicked);
            if (ClientRect().Contains({x, y})) Click();
        }
        MouseUp(TMouseButton::mbLeft, shift, x, y);
        break;
    case WM_RBUTTONUP: MouseUp(TMouseButton::mbRight, shift, x, y); break;
    case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, shift, x, y); break;
    default: break;
    }
}

void TControl::WMMouseWheel(TMessage& message)
{
    const TShiftState shift = MouseKeysToShiftState(unsigned(message.WParam & 0xFFFFFFFFu));
    const int delta = int(std::int32_t(std::uint32_t(std::uint64_t(message.WParam) >> 32)));
    message.Result = DoMouseWheel(shift, delta, {LParamX(message.LParam), LParamY(message.LParam)}) ? 1 : 0;
    // Unhandled, the wheel goes on to the parent, as the default window procedure passes it.
    if (message.Result == 0)
        if (TControl* p = Parent()) message.Result = p->Perform(message.Msg, message.WParam, message.LParam);
}

void TControl::WMKeyDown(TMessage& message)
{
    auto key = std::uint16_t(message.WParam);
    KeyDown(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
}

void TControl::WMChar(TMessage& message)
{
    QChar ch(char16_t(message.WParam));
    KeyPress(ch);
    message.WParam = ch.unicode();
}

void TControl::WMKeyUp(TMessage& message)
{
    auto key = std::uint16_t(message.WParam);
    KeyUp(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
}

void TControl::WMSize(TMessage&)
{
    Invalidate();
    Realign();
    for (QObject* child : children())
        if (auto* c = dynamic_cast<TControl*>(child)) c->ApplyAnchors();
    Resize();
}

void TControl::WMContextMenu(TMessage& message)
{
    const TPoint screen{LParamX(message.LParam), LParamY(message.LParam)};
    const bool byKeyboard = screen.X == -1 && screen.Y == -1;
    bool handled = false;
    DoContextPopup(byKeyboard ? TPoint{-1, -1} : ScreenToClient(screen), handled);
    if (handled) {
        message.Result = 1;
        return;
    }
    if (m_popupMenu && m_popupMenu->AutoPopup()) {
        const TPoint at = byKeyboard ? ClientToScreen({0, 0}) : screen;
        m_popupMenu->SetPopupComponent(this);
        m_popupMenu->Popup(at.X, at.Y);
        message.Result = 1;
    }
}

void TControl::WMCancelMode(TMessage&)
{
    if (MouseCapture()) SetMouseCapture(false);
}

void TControl::CMFontChanged(TMessage&)
{
    Invalidate();
    for (QObject* child : children())
        if (auto* c = dynamic_cast<TControl*>(child)) c->Perform(CM_PARENTFONTCHANGED);
}

void TControl::CMColorChanged(TMessage&)
{
    Invalidate();
    for (QObject* child : children())
        if (auto* c = dynamic_cast<TControl*>(child)) c->Perform(CM_PARENTCOLORCHANGED);
}

void TControl::CMParentFontChanged(TMessage&)
{
    TControl* p = Parent();
    if (!m_parentFont || !p) return;
    m_takingParentFont = true;
    const auto taken = qScopeGuard([this] { m_takingParentFont = false; });
    m_font.Assign(&p->m_font);
}

void TControl::CMParentColorChanged(TMessage&)
{
    TControl* p = Parent();
    if (!m_parentColor || !p || p->m_color == m_color) return;
    m_color = p->m_color;
    Perform(CM_COLORCHANGED);
}

void TControl::CMVisibleChanged(TMessage&)
{
    if (m_align != TAlign::alNone) RealignParent();
}

void TControl::CMCursorChanged(TMessage&)
{
    if (m_cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShape(m_cursor));
}

// The parents hear which control the mouse entered or left; the control's own event fires only
// for its own crossing.
void TControl::NotifyMouseCrossing(const TMessage& message, const TNotifyEvent& event)
{
    if (TControl* p = Parent()) p->Perform(message.Msg, 0, message.LParam ? message.LParam : std::intptr_t(this));
    if (message.LParam == 0 && event) event(this);
}

void TControl::CMMouseEnter(TMessage& message) { NotifyMouseCrossing(message, OnMouseEnter); }

void TControl::CMMouseLeave(TMessage& message) { NotifyMouseCrossing(message, OnMouseLeave); }

// Dialog keys a control does not want go up to its parents (the form answers them).
namespace {
bool OfferToWindowControls(QWidget* window, const std::function<bool(TControl&)>& take);
}  // namespace

void TControl::CMDialogKey(TMessage& message)
{
    if (TControl* p = Parent()) return p->Dispatch(message);
    // The key came up to the window unused: its controls have a turn (the default button takes
    // Enter).
    if (message.Result == 0 &&
        OfferToWindowControls(window(), [&message](TControl& control) { return control.TakeWindowDialogKey(message); }))
        message.Result = 1;
}

void TControl::CMInvalidate(TMessage& message)
{
    if (message.WParam == 0) Invalidate();
}

// ---- handlers -------------------------------------------------------------------------------

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
    else if (m_actionLink && !Designing())
        m_actionLink->Execute();
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TControl::KeyPress(QChar& key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

void TControl::KeyUp(std::uint16_t& key, TShiftState shift)
{
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled)
{
    if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

void TControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TControl::DoExit()
{
    if (OnExit) OnExit(this);
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

// ---- Qt events ------------------------------------------------------------------------------

void TControl::DeliverMouse(unsigned msg, const QPointF& pos, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButtons buttons)
{
    const QPoint p = pos.toPoint();
    const bool press = msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP && msg != WM_RBUTTONUP && msg != WM_MBUTTONUP;
    m_inButtonPress = press;
    const auto delivered = qScopeGuard([this] { m_inButtonPress = false; });
    Perform(msg, MouseKeysFromShiftState(ShiftStateFromQt(modifiers, buttons)), PointToLParam(p.x(), p.y()));
}

namespace {

unsigned ButtonMessage(Qt::MouseButton button, unsigned left, unsigned right, unsigned middle)
{
    switch (button) {
    case Qt::LeftButton: return left;
    case Qt::RightButton: return right;
    case Qt::MiddleButton: return middle;
    default: return 0;
    }
}

// Keys the dialog manager takes unless the control asks for them.
unsigned DialogKeyMask(std::uint16_t key)
{
    switch (key) {
    case VK_TAB: return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: return DLGC_WANTALLKEYS;
    default: return 0;
    }
}

}  // namespace

bool TControl::DeliverKeyPress(QKeyEvent* event)
{
    const std::uint16_t vk = VirtualKeyFromQt(event->key(), event->modifiers());
    const TShiftState shift = ShiftStateFromQt(event->modifiers());
    const std::intptr_t keyData = KeyDataFromShiftState(shift);
    // As on Windows the key rides along: a control may want some keys of a kind and not others.
    const unsigned dlgCode = unsigned(Perform(WM_GETDLGCODE, vk));
    // Tab moves the focus (Qt's chain) unless the control wants it; Ctrl+Tab always does.
    if (vk == VK_TAB && (!(dlgCode & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) || (shift & ssCtrl))) return false;
    const bool sys = (shift & ssAlt) && !(shift & ssCtrl);
    if (vk != 0) {
        // The reflected notice first: a control or its popup menus may take the key as a short-cut.
        if (Perform(sys ? CN_SYSKEYDOWN : CN_KEYDOWN, vk, keyData) != 0) return true;
        // Then the window's own short-cuts.
        if (auto* top = dynamic_cast<TControl*>(window())) {
            const TMessage key{sys ? CN_SYSKEYDOWN : CN_KEYDOWN, vk, keyData, 0, nullptr};
            if (top->IsShortCut(key)) return true;
        }
        const unsigned mask = DialogKeyMask(vk);
        if (mask && !(dlgCode & (mask | DLGC_WANTALLKEYS)) && Perform(CM_DIALOGKEY, vk, keyData) != 0) return true;
        TMessage down{sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, keyData, 0, nullptr};
        Dispatch(down);
        if (down.WParam == 0) return true;  // the control swallowed the key
        // Alt+letter or digit nobody used is a caption accelerator of the window.
        const bool accelKey = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
        if (sys && accelKey && DialogChar(window(), QChar(vk).toLower())) return true;
    }
    for (const QChar ch : KeyPressText(*event)) Perform(WM_CHAR, ch.unicode(), keyData);
    return true;
}

void TControl::DeliverKeyRelease(QKeyEvent* event)
{
    if (event->isAutoRepeat()) return;  // held keys repeat their key-down only
    const std::uint16_t vk = VirtualKeyFromQt(event->key(), event->modifiers());
    if (vk == 0) return;
    const TShiftState shift = ShiftStateFromQt(event->modifiers());
    const bool sys = (shift & ssAlt) && !(shift & ssCtrl);
    Perform(sys ? WM_SYSKEYUP : WM_KEYUP, vk, KeyDataFromShiftState(shift));
}

bool TControl::event(QEvent* e)
{
    bool handled = true;  // an event whose handler failed is not passed on to the parent
    Guarded([&] { handled = ControlEvent(e); });
    return handled;
}

bool TControl::ControlEvent(QEvent* e)
{
    // As every Qt widget: a disabled control's input goes to Qt, which passes it on to the parent.
    if (IsTranslatedInput(e->type()) && !isEnabled()) return QWidget::event(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        unsigned msg = 0;
        if (e->type() == QEvent::MouseButtonPress)
            msg = ButtonMessage(me->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
        else if (e->type() == QEvent::MouseButtonDblClick)
            msg = ButtonMessage(me->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
        else
            msg = ButtonMessage(me->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP);
        if (msg) DeliverMouse(msg, me->position(), me->modifiers(), me->buttons());
        e->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        DeliverMouse(WM_MOUSEMOVE, me->position(), me->modifiers(), me->buttons());
        e->accept();
        return true;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint angle = we->angleDelta();
        const bool horizontal = angle.y() == 0 && angle.x() != 0;
        const int delta = horizontal ? angle.x() : angle.y();
        const unsigned keys = MouseKeysFromShiftState(ShiftStateFromQt(we->modifiers(), we->buttons()));
        const QPoint global = we->globalPosition().toPoint();
        const std::uintptr_t wParam = keys | (std::uintptr_t(std::uint32_t(delta)) << 32);
        const bool handled =
            Perform(horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, PointToLParam(global.x(), global.y())) != 0;
        // The control parents had their turn; Qt offers what is left to the widgets above them.
        const bool done = handled || Parent();
        e->setAccepted(done);
        return done;
    }
    case QEvent::KeyPress:
        if (DeliverKeyPress(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    case QEvent::ToolTip:
        // A non-zero answer refuses the hint for now; the widgets below the control get no turn either.
        if (Perform(CM_HINTSHOW) != 0) {
            QToolTip::hideText();
            e->accept();
            return true;
        }
        return QWidget::event(e);
    case QEvent::KeyRelease:
        DeliverKeyRelease(static_cast<QKeyEvent*>(e));
        e->accept();
        return true;
    case QEvent::FocusIn:
        Perform(WM_SETFOCUS);
        // The window's focused control changes: a window coming back to the front gives the focus
        // back to the control that had it, which was never left.
        if (!FocusNoticesHeld() && EnteredControl(window()) != this) {
            SetEnteredControl(window(), this);
            Perform(CM_ENTER);
        }
        return QWidget::event(e);
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            LeaveFocus(QApplication::focusWidget());
        Perform(WM_KILLFOCUS);
        return QWidget::event(e);
    }
    case QEvent::Enter:
        Perform(CM_MOUSEENTER);
        return QWidget::event(e);
    case QEvent::Leave:
        Perform(CM_MOUSELEAVE);
        return QWidget::event(e);
    case QEvent::EnabledChange:
        Perform(CM_ENABLEDCHANGED);
        return QWidget::event(e);
    case QEvent::Resize: {
        const bool result = QWidget::event(e);
        Perform(WM_SIZE);
        return result;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        const QPoint at = ce->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : ce->globalPos();
        const bool handled = Perform(WM_CONTEXTMENU, 0, PointToLParam(at.x(), at.y())) != 0;
        e->setAccepted(handled);  // unhandled, the parent is asked
        return handled;
    }
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        ChildListChanged(static_cast<QChildEvent*>(e)->child(), e->type() == QEvent::ChildAdded);
        return QWidget::event(e);
    case QEvent::ParentChange:
        ParentChanged();
        return QWidget::event(e);
    default: break;
    }
    if (e->type() >= QEvent::User && DeliverPostedMessage(e, *this)) return true;
    return QWidget::event(e);
}

// The control, then the controls around it that are left as a whole, hear that the focus went to
// `now`. A refusal anywhere means that nothing was left.
bool TControl::LeaveFocus(QWidget* now)
{
    if (FocusNoticesHeld()) return false;
    QWidget* const w = window();
    const bool entered = EnteredControl(w) == this;
    if (entered) {
        SetEnteredControl(w, nullptr);
        if (!PerformExit()) {
            SetEnteredControl(w, this);
            return false;
        }
    }
    for (TControl* p = Parent(); p && !FocusNoticesHeld(); p = p->Parent()) p->FocusLeavingDescendant(now);
    if (!FocusNoticesHeld()) return true;
    if (entered) SetEnteredControl(w, this);  // the focus comes back to it
    return false;
}

bool TControl::ExitFocus()
{
    if (!LeaveFocus(nullptr)) return false;
    // It left: Qt's focus goes too, so that no exit is owed when the focus moves on.
    QWidget* const focused = window()->focusWidget();
    if (focused && (focused == this || isAncestorOf(focused))) focused->clearFocus();
    return true;
}

QChar AcceleratorOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toLower();
        ++i;  // "&&" shows one ampersand
    }
    return {};
}

bool IsAccel(QChar key, const QString& caption)
{
    const QChar accel = AcceleratorOf(caption);
    return !accel.isNull() && accel == key.toLower();
}

bool AcceptAccelerator(TControl& control, TMessage& message, const std::function<void()>& act)
{
    if (message.Msg != CM_DIALOGCHAR || !IsAccel(QChar(char16_t(message.WParam)), control.Caption()) ||
        !control.CanFocus())
        return false;
    control.SetFocus();
    act();
    message.Result = 1;
    return true;
}

namespace {

// Offers something to the control and then its controls in Tab order, depth first, until `take`
// answers true; only visible, enabled controls have a turn.
bool OfferToControls(TControl& control, const std::function<bool(TControl&)>& take)
{
    if (!control.Showing() || !control.Enabled()) return false;
    if (take(control)) return true;
    std::vector<TControl*> children;
    for (int i = 0; i < control.ControlCount(); ++i) children.push_back(control.Controls(i));
    std::stable_sort(children.begin(), children.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* child : children) {
        const QPointer<TControl> alive(child);
        if (OfferToControls(*child, take)) return true;
        if (!alive) return false;  // a handler freed a control of the window: the offer ends
    }
    return false;
}

bool OfferToWindowControls(QWidget* window, const std::function<bool(TControl&)>& take)
{
    if (!window) return false;
    if (auto* top = dynamic_cast<TControl*>(window)) return OfferToControls(*top, take);
    for (TControl* control : window->findChildren<TControl*>(Qt::FindDirectChildrenOnly))
        if (OfferToControls(*control, take)) return true;
    return false;
}

}  // namespace

bool DialogChar(QWidget* window, QChar key)
{
    return OfferToWindowControls(
        window, [key](TControl& control) { return control.Perform(CM_DIALOGCHAR, key.unicode()) != 0; });
}

bool DialogCharFromPlainWidget(QObject* receiver, const QKeyEvent& event)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || dynamic_cast<TControl*>(widget)) return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    const int key = event.key();
    if (!((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))) return false;
    return DialogChar(widget->window(), QChar(key).toLower());
}

bool ExitFocusedControl(QWidget* window)
{
    if (!window) return true;
    for (QWidget* w = window->focusWidget(); w; w = w->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(w)) return control->ExitFocus();
    return true;
}

void TControl::ParentChanged()
{
    if (m_parentFont) Perform(CM_PARENTFONTCHANGED);
    if (m_parentColor) Perform(CM_PARENTCOLORCHANGED);
    AnchorToParent();
    UpdateFocusPolicy();
}

// ---- painting -------------------------------------------------------------------------------

void TControl::Invalidate() { InvalidateRgn(QRegion(rect())); }

void TControl::InvalidateRect(const TRect& r)
{
    if (r.IsEmpty()) return;
    InvalidateRgn(QRegion(r.Left, r.Top, r.Width(), r.Height()));
}

void TControl::InvalidateRgn(const QRegion& region)
{
    const QRegion part = region & rect();
    if (part.isEmpty()) return;
    m_dirty |= part;
    QueuePaint();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::Update()
{
    const QRegion region = PaintPending();
    if (!region.isEmpty() && isVisible()) repaint(region);
}

QRegion TControl::PaintPending()
{
    // A control that shows its parent through copies the parent's surface: the parent's pending
    // paint goes first.
    if (TControl* p = Parent(); p && m_retainsSurface && !Opaque() && p->m_paintDepth == 0) {
        if (p->m_retainsSurface && p->m_surface.size() != p->size()) p->Invalidate();
        if (!p->m_dirty.isEmpty()) p->Update();
    }
    if (m_dirty.isEmpty()) return QRegion();
    QRegion region = std::exchange(m_dirty, QRegion());
    if (m_retainsSurface) {
        PaintSurface(region, region);
    } else {
        // Painted when Qt shows the part; retained transparent children copy it then.
        InvalidateTransparentChildren(region);
    }
    return region;
}

void TControl::Paint()
{
    Canvas().Brush().SetColor(m_color);
    Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas().FillRect(ClientRect());
}

void TControl::FlushSurface()
{
    if (isVisible()) repaint();
}

void TControl::SetRetainsSurface(bool value)
{
    if (value == m_retainsSurface) return;
    m_retainsSurface = value;
    if (m_paintDepth == 0) m_surface = QImage();
    Invalidate();
}

QImage TControl::Surface() const
{
    // Within a paint the surface may be a lent scratch image, which the next paint reuses.
    if (m_paintDepth > 0) return m_retainsSurface ? m_surface : m_surface.copy();
    if (m_retainsSurface) return m_surface;
    return const_cast<TControl*>(this)->PaintSnapshot();
}

QImage TControl::PaintSnapshot()
{
    if (size().isEmpty()) return QImage();
    m_surface = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    const auto drop = qScopeGuard([&] { m_surface = QImage(); });
    const QRegion all(rect());
    PaintSurface(all, QRegion());
    return std::move(m_surface);
}

namespace {

// The surfaces of controls that keep none are lent from here: one image per thread and level of
// nesting (a transparent control's parent may paint beneath it while it paints), as large as the
// largest control painted at that level, so a paint allocates nothing.
class ScratchSurfaces {
public:
    QImage Lend(QSize size)
    {
        if (m_levels.size() <= m_depth) m_levels.emplace_back();
        Level& level = m_levels[m_depth++];
        const size_t pixels = size_t(size.width()) * size_t(size.height());
        if (level.capacity < pixels) {
            level.pixels = std::make_unique_for_overwrite<QRgb[]>(pixels);
            level.capacity = pixels;
        }
        return QImage(reinterpret_cast<uchar*>(level.pixels.get()), size.width(), size.height(),
                      size.width() * int(sizeof(QRgb)), QImage::Format_ARGB32_Premultiplied);
    }
    void Return() { --m_depth; }

private:
    struct Level {
        std::unique_ptr<QRgb[]> pixels;
        size_t capacity = 0;
    };
    std::vector<Level> m_levels;
    size_t m_depth = 0;
};

thread_local ScratchSurfaces t_scratchSurfaces;

// The image Qt paints the control into on the screen, where its parent's pixels already lie
// beneath it, with the control's corner on it; a null image where that is not a plain image of
// the same pixels. Only looked at, never copied: a second reference would make Qt's painter copy
// the whole window's image.
const QImage* ShownBeneath(const QWidget& control, QPaintDevice* device, QPoint offset, QPoint& corner)
{
    if (!device || device->devType() != QInternal::Image) return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->devicePixelRatio() != 1.0) return nullptr;
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    corner = -offset;
    if (!image->rect().contains(QRect(corner, control.size()))) return nullptr;
    return image;
}

// Whether Qt paints the control for the screen (not for a grab or a render elsewhere).
bool PaintsForScreen(QWidget& control, QPaintDevice* device)
{
    QBackingStore* store = control.window()->backingStore();
    return device && store && device == store->paintDevice();
}

}  // namespace

// Qt's paint only shows the surface of a control that keeps one: its painting runs outside, from
// the event loop. The others paint the part Qt asks for now, into a lent surface.
void TControl::paintEvent(QPaintEvent* event)
{
    if (!m_retainsSurface) return PaintOnScreen(event->region());
    if (!m_dirty.isEmpty()) QueuePaint();
    QPainter painter(this);
    for (const QRect& r : event->region()) painter.drawImage(r, m_surface, r);
}

void TControl::PaintOnScreen(const QRegion& exposed)
{
    const QRegion region = exposed & rect();
    QPoint offset;
    QPaintDevice* device = redirected(&offset);
    const bool forScreen = PaintsForScreen(*this, device);
    // What the control asked for is shown now; a grab leaves it waiting.
    QRegion own;
    if (forScreen) {
        own = region & m_dirty;
        m_dirty -= region;
    }
    if (!m_dirty.isEmpty()) QueuePaint();
    if (region.isEmpty() || m_paintDepth > 0) return;
    m_surface = t_scratchSurfaces.Lend(size());
    const auto returned = qScopeGuard([&] {
        m_surface = QImage();
        t_scratchSurfaces.Return();
    });
    m_shownBeneath = forScreen && !Opaque() ? ShownBeneath(*this, device, offset, m_shownCorner) : nullptr;
    {
        const auto forget = qScopeGuard([&] { m_shownBeneath = nullptr; });
        PaintSurface(region, own);
    }
    QPainter painter(this);
    for (const QRect& r : region) painter.drawImage(r, m_surface, r);
}

void TControl::PaintSurface(QRegion region, const QRegion& childrenRegion)
{
    ++m_paintDepth;
    if (m_paintDepth == 1) PrepareSurface(region);
    TDeviceContext* dc = m_canvas.Handle();
    const int saved = dc->SaveDC();
    dc->SelectClipRgn(&region);
    {
        // The children are told once this paint has given its state back.
        const auto painted = qScopeGuard([&] {
            dc->RestoreDC(saved);
            --m_paintDepth;
        });
        Paint();
    }
    InvalidateTransparentChildren(childrenRegion);
}

void TControl::PrepareSurface(QRegion& region)
{
    if (m_retainsSurface && m_surface.size() != size()) {
        QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
        resized.fill(ColorToQRgb(m_color));
        m_surface = resized;
        region = QRegion(rect());
    }
    if (m_surface.isNull()) return;
    const QRegion area = region & rect();
    if (!Opaque() && parentWidget()) return CopyParentBackground(area);
    // A lent surface holds another control's pixels: the part starts in the control's colour, as
    // a new surface does.
    if (m_retainsSurface) return;
    const QRgb color = ColorToQRgb(m_color);
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(m_surface.scanLine(y));
            std::fill(row + r.left(), row + r.right() + 1, color);
        }
}

void TControl::CopyParentBackground(const QRegion& area)
{
    // Copies the rows of `from` beneath `area` as they are (both premultiplied ARGB, or opaque RGB
    // whose alpha is full), transparent where `from` ends.
    const auto copyFrom = [&](const QImage& from, QPoint corner) {
        const QRect source = from.rect().translated(-corner);
        for (const QRect& r : area) {
            const QRect shared = r & source;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(m_surface.scanLine(y));
                std::fill(row + r.left(), row + r.right() + 1, QRgb(0));
                if (y < shared.top() || y > shared.bottom()) continue;
                const auto* line = reinterpret_cast<const QRgb*>(from.constScanLine(y + corner.y()));
                std::copy_n(line + shared.left() + corner.x(), shared.width(), row + shared.left());
            }
        }
    };
    // Without a window the control draws over whatever its parent shows beneath it: a control
    // parent's surface is copied as it is; within Qt's paint, the pixels Qt painted beneath;
    // otherwise the parent is asked to render its background. Neither paints on the surface
    // itself, which would keep a paint engine for the control's life.
    if (TControl* p = Parent(); p && p->m_surface.size() == p->size()) return copyFrom(p->m_surface, pos());
    if (m_shownBeneath) return copyFrom(*m_shownBeneath, m_shownCorner);
    if (QWidget* parent = parentWidget()) {
        QImage view(m_surface.bits(), m_surface.width(), m_surface.height(), m_surface.bytesPerLine(),
                    m_surface.format());
        QPainter painter(&view);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRegion(area);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        parent->render(&painter, area.boundingRect().topLeft(), area.translated(pos()), QWidget::DrawWindowBackground);
    }
}

void TControl::InvalidateTransparentChildren(const QRegion& region)
{
    // The others are painted again with this part by Qt, over what it shows now.
    if (region.isEmpty()) return;
    for (QObject* child : children()) {
        auto* c = dynamic_cast<TControl*>(child);
        if (!c || c->Opaque() || !c->m_visible || !c->m_retainsSurface) continue;
        c->InvalidateRgn(region.translated(-c->pos()));
    }
}

// The controls that ask for a paint before the event loop's next turn are painted together then,
// in the order they asked.
void TControl::QueuePaint()
{
    if (m_paintQueued) return;
    m_paintQueued = true;
    TControlServices& services = ControlServices();
    services.paintQueue.emplace_back(this);
    if (services.paintPostedTo && services.paintPostedTo == QCoreApplication::instance()) return;
    services.paintPostedTo = QCoreApplication::instance();
    QMetaObject::invokeMethod(services.paintPostedTo, &TControl::PaintQueuedControls, Qt::QueuedConnection);
}

void TControl::PaintQueuedControls()
{
    TControlServices& services = ControlServices();
    services.paintPostedTo = nullptr;
    const std::vector<QPointer<TControl>> controls = std::exchange(services.paintQueue, {});
    struct Painted {
        QPointer<TControl> control;
        QRegion region;
        std::tuple<quintptr, int, int> place;  // window, top, left
    };
    std::vector<Painted> painted;
    for (size_t i = 0; i < controls.size(); ++i) {
        TControl* control = controls[i];
        if (!control) continue;
        control->m_paintQueued = false;
        if (control->m_dirty.isEmpty()) continue;
        if (!control->isVisible()) continue;  // painted when it is shown
        // What was painted is still shown, and the controls after the failed one keep their turn.
        auto requeueOnFailure = qScopeGuard([&] {
            for (const Painted& p : painted)
                if (p.control) p.control->update(p.region);
            for (size_t j = i + 1; j < controls.size(); ++j)
                if (controls[j]) {
                    controls[j]->m_paintQueued = false;
                    controls[j]->QueuePaint();
                }
        });
        QRegion region = control->PaintPending();
        if (!region.isEmpty()) painted.push_back({control, std::move(region), {}});
        requeueOnFailure.dismiss();
    }
    // The screen takes the new surfaces with the window's other changes, in one flush. Handed
    // over in reading order (each window top to bottom, left to right), the changed parts join
    // the window's region at its end instead of being merged into its middle.
    std::erase_if(painted, [](const Painted& p) { return !p.control; });
    for (Painted& p : painted) {
        const QWidget* window = p.control->window();
        const QPoint at = p.control->mapTo(window, p.region.boundingRect().topLeft());
        p.place = {quintptr(window), at.y(), at.x()};
    }
    std::stable_sort(painted.begin(), painted.end(),
                     [](const Painted& a, const Painted& b) { return a.place < b.place; });
    for (const Painted& p : painted)
        if (p.control) p.control->update(p.region);
}

}  // namespace platform
