/*
 * Shared runtime support for the controls, kept in one per-process UnitState fetched from
 * Services. It lazily creates message windows, fans system setting changes out to listening
 * controls, and runs component timers on Qt timers or a manual clock. It also polls the cursor for
 * mouse-leave tracking, detects drag starts through an application event filter, and provides
 * small input and geometry helpers. A timer tick travels from TcxTimer::Restart to
 * TcxTimerWindow::SetTimer, then through Ticker::timerEvent or AdvanceClock as a WM_TIMER whose
 * WParam is the timer's address, and finally to HandleWindowMessage, which checks activeTimers
 * before calling TimeOut. Once Finalize sets finalizing, the lazy accessors return null so nothing
 * is recreated while the state is torn down.
 */
#include "controls/core/cxControls.h"

#include "controls/core/dxThemeManager.h"

#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

namespace cx {

using namespace platform;

// Sent by the settings controller to each listening control when non-client metrics change.
const TMessageKind DXM_SCROLLBARMETRICS(0x8065, "scroll-bar metrics check");
// Swallowed by TcxSystemController before it reaches the base handler.
const TMessageKind DXM_SYNCHRONIZE(0x8066, "pending synchronized calls");

namespace {

// The unit's part of the shared state; its shutdown is the unit's finalization.
struct UnitState : TService {
    // Service shutdown and unit finalization share Finalize, which is written so that a second
    // call only resets what is already empty.
    void Shutdown() override { Finalize(); }
    void Finalize();

    // Checked by the lazy accessors and by mouse tracking; while true they return null or false
    // instead of creating objects.
    bool finalizing = false;
    unsigned registered1 = 0, registered2 = 0;
    std::unique_ptr<TcxSystemController> systemController;
    std::unique_ptr<TcxSettingsController> settingsController;
    std::unique_ptr<TcxTimerWindow> timerWindow;
    std::unique_ptr<TcxMessageWindow> sharedMessageWindow;
    // Restart adds a timer here even when the window refused it, and WM_TIMER delivery requires
    // membership, so a message carrying a removed timer's address is dropped.
    std::vector<TcxTimer*> activeTimers;  // the running timers' identities
    // Holds at most one timer per caller, because StartMouseTracking refuses a caller that already
    // has one.
    std::vector<std::unique_ptr<TMouseTrackingTimer>> mouseTracking;
    IcxSpellChecker* spellChecker = nullptr;
    IcxSpellCheckerKeyHook* spellCheckerKeyHook = nullptr;
    TcxDesignerModifiedHandler designerModified;
    // Nesting depth of ShowHourglass; the cursor is saved on the 0 to 1 step and restored on the 1
    // to 0 step.
    int hourglassCount = 0;
    TCursor cursorBeforeHourglass = crDefault;
};

// Looked up through Services on every call; nothing is cached here.
UnitState& State() { return Services().Get<UnitState>(); }

}  // namespace

bool cxControlsFinalizing() { return State().finalizing; }
unsigned cxRegisteredMessage1() { return State().registered1; }
unsigned cxRegisteredMessage2() { return State().registered2; }

// ---- message windows ------------------------------------------------------------------------

TcxMessageWindow::TcxMessageWindow()
    : m_window(std::make_unique<TMessageWindow>([this](TMessage& message) { HandleWindowMessage(message); }))
{
}

TcxMessageWindow::~TcxMessageWindow() = default;

// Base handling answers every message with Result 0; subclasses fall back to it for messages they
// do not handle.
void TcxMessageWindow::HandleWindowMessage(TMessage& message) { message.Result = 0; }

void TcxSystemController::HandleWindowMessage(TMessage& message)
{
    // Only a library module wakes its main thread through this window; a program has nothing to run.
    if (message.Kind == &DXM_SYNCHRONIZE) return;
    TcxMessageWindow::HandleWindowMessage(message);
}

TcxSettingsController::TcxSettingsController() = default;
TcxSettingsController::~TcxSettingsController() = default;

// Null and already-registered controls are ignored; the window is created on the first listener,
// so none exists while nobody listens.
void TcxSettingsController::AddListener(TControl* control)
{
    if (!control) return;
    for (const auto& c : m_listeners)
        if (c == control) return;
    m_listeners.emplace_back(control);
    if (!m_window) m_window = std::make_unique<TMessageWindow>([this](TMessage& m) { HandleWindowMessage(m); });
}

void TcxSettingsController::RemoveListener(TControl* control)
{
    // Destroyed listeners (null QPointers) are pruned too; when the list empties the window goes,
    // and a later AddListener creates a new one.
    std::erase_if(m_listeners, [control](const QPointer<TControl>& c) { return c.isNull() || c == control; });
    if (m_listeners.empty()) m_window.reset();
}

void TcxSettingsController::HandleWindowMessage(TMessage& message)
{
    try {
        // Only a non-client metrics change is forwarded; every other message just gets Result 0.
        if (message.Msg == WM_SETTINGCHANGE && message.WParam == SPI_SETNONCLIENTMETRICS) {
            const auto listeners = m_listeners;  // a control may go while it is told
            for (const auto& control : listeners)
                if (control) platform::Perform(*control, DXM_SCROLLBARMETRICS);
            message.Result = 0;
            return;
        }
        message.Result = 0;
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

TcxMessageWindow* SharedMessageWindow()
{
    UnitState& s = State();
    if (s.finalizing) return nullptr;
    if (!s.sharedMessageWindow) s.sharedMessageWindow = std::make_unique<TcxMessageWindow>();
    return s.sharedMessageWindow.get();
}

// Unlike the other accessors this never creates; it is null before the unit initializer runs and
// after Finalize.
TcxSystemController* SystemController() { return State().systemController.get(); }

TcxSettingsController* SettingsController()
{
    UnitState& s = State();
    if (s.finalizing) return nullptr;
    if (!s.settingsController) s.settingsController = std::make_unique<TcxSettingsController>();
    return s.settingsController.get();
}

// ---- timers ---------------------------------------------------------------------------------

TcxTimer::TcxTimer(TComponent* owner) : TComponent(owner) {}

// StopTimer also removes the timer from activeTimers, so a WM_TIMER already carrying its address
// is ignored.
TcxTimer::~TcxTimer()
{
    BeforeDestruction();
    StopTimer();
}

void TcxTimer::SetEnabled(bool value)
{
    if (value == m_enabled) return;
    m_enabled = value;
    Restart();
}

void TcxTimer::SetInterval(unsigned ms)
{
    // Zero is rejected, and the previous interval stays.
    if (ms == 0 || ms == m_interval) return;
    m_interval = ms;
    Restart();
}

void TcxTimer::SetOnTimer(TNotifyEvent handler)
{
    // Restarts even when the handler is unchanged.
    m_onTimer = std::move(handler);
    Restart();
}

void TcxTimer::TimeOut()
{
    if (m_onTimer) m_onTimer(this);
}

void TcxTimer::StopTimer()
{
    if (m_running) {
        // Reads the window directly instead of calling TimerWindow, so stopping never creates a
        // window.
        if (TcxTimerWindow* window = State().timerWindow.get()) window->KillTimer(this);
        m_running = false;
    }
    // Runs even when the timer was not running, because Restart lists the timer whether or not
    // SetTimer succeeded.
    std::erase(State().activeTimers, this);
}

void TcxTimer::Restart()
{
    StopTimer();
    // After stopping, the timer is armed again only if CanSetTimer allows it.
    if (!CanSetTimer()) return;
    TcxTimerWindow* window = TimerWindow();
    // m_running records whether the window took the timer; it is false when no window exists, such
    // as during finalization.
    m_running = window && window->SetTimer(this, m_interval);
    State().activeTimers.push_back(this);
}

// Receives Qt timer events, finds the entry by Qt timer id and sends WM_TIMER with the timer's
// identity, so real ticks pass the same activeTimers check as manual ones.
class TcxTimerWindow::Ticker : public QObject {
public:
    explicit Ticker(TcxTimerWindow& window) : m_window(window) {}

protected:
    void timerEvent(QTimerEvent* event) override
    {
        for (const Entry& e : m_window.m_entries)
            if (e.qtTimerId == event->timerId()) {
                Perform(m_window.Window(), WM_TIMER, reinterpret_cast<std::uintptr_t>(e.identity));
                return;
            }
    }

private:
    TcxTimerWindow& m_window;
};

TcxTimerWindow::TcxTimerWindow() : m_ticker(std::make_unique<Ticker>(*this)) {}

TcxTimerWindow::~TcxTimerWindow() = default;

void TcxTimerWindow::StartReal(Entry& entry)
{
    // startTimer takes an int, so an interval of UINT_MAX ms becomes INT_MAX ms.
    entry.qtTimerId = m_ticker->startTimer(int(std::min<unsigned>(entry.interval, INT_MAX)), Qt::PreciseTimer);
}

// Replaces any entry for the same identity, so each identity has at most one entry. In real mode a
// Qt id of 0 means Qt refused, and then the entry is not stored and false is returned. In manual
// mode the entry is stored with id 0.
bool TcxTimerWindow::SetTimer(TcxTimer* identity, unsigned interval)
{
    KillTimer(identity);
    // Example: interval 0 with m_now 100 gives interval 1 and due 101.
    Entry entry{identity, std::max(1u, interval), 0, m_now + std::max(1u, interval)};
    if (!m_manual) {
        StartReal(entry);
        if (entry.qtTimerId == 0) return false;
    }
    m_entries.push_back(entry);
    return true;
}

// Removes the single matching entry and kills its Qt timer; an unknown identity is a no-op.
void TcxTimerWindow::KillTimer(TcxTimer* identity)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->identity != identity) continue;
        if (it->qtTimerId) m_ticker->killTimer(it->qtTimerId);
        m_entries.erase(it);
        return;
    }
}

// Entering manual mode kills each Qt timer and schedules it one interval after the current manual
// time; leaving it starts a Qt timer for each entry again.
void TcxTimerWindow::SetManualClock(bool manual)
{
    if (manual == m_manual) return;
    m_manual = manual;
    for (Entry& e : m_entries) {
        if (manual) {
            if (e.qtTimerId) m_ticker->killTimer(e.qtTimerId);
            e.qtTimerId = 0;
            e.due = m_now + e.interval;
        } else {
            StartReal(e);
        }
    }
}

// Fires due timers in order of due time up to the target; a timer can fire several times. Example:
// m_now 0, interval 30, AdvanceClock(100) fires at 30, 60 and 90, leaves due at 120 and sets m_now
// to 100. On equal due times the entry earlier in the list goes first.
void TcxTimerWindow::AdvanceClock(unsigned ms)
{
    const unsigned long long target = m_now + ms;
    for (;;) {
        // The earliest timer due by the target; the list may change with every tick.
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                     [](const Entry& a, const Entry& b) { return a.due < b.due; });
        // The search is redone after each tick because a handler may add or remove entries.
        if (next == m_entries.end() || next->due > target) break;
        m_now = next->due;
        next->due += next->interval;
        Perform(Window(), WM_TIMER, reinterpret_cast<std::uintptr_t>(next->identity));
    }
    m_now = target;
}

void TcxTimerWindow::HandleWindowMessage(TMessage& message)
{
    if (message.Msg != WM_TIMER) return TcxMessageWindow::HandleWindowMessage(message);
    auto* identity = reinterpret_cast<TcxTimer*>(message.WParam);
    const auto& active = State().activeTimers;
    // WParam holds only an address, so it is matched against the live list before it is
    // dereferenced.
    if (std::find(active.begin(), active.end(), identity) == active.end()) return;  // freed meanwhile
    Guarded([identity] { identity->TimeOut(); });
}

TcxTimerWindow* TimerWindow()
{
    UnitState& s = State();
    if (s.finalizing) return nullptr;
    if (!s.timerWindow) s.timerWindow = std::make_unique<TcxTimerWindow>();
    return s.timerWindow.get();
}

// ---- mouse tracking -------------------------------------------------------------------------

TMouseTrackingTimer::TMouseTrackingTimer(TControl* control, const TRect& screenBounds, IcxMouseTrackingCaller* caller)
    : m_caller(caller), m_control(control), m_bounds(screenBounds)
{
    // Polls the cursor every 10 ms; SetOnTimer restarts the timer, so polling can begin right in
    // the constructor.
    SetInterval(10);
    SetOnTimer([this](TObject*) { CheckMouse(); });
}

// Decides whether the cursor is inside: through PtInCaller in client coordinates when the caller
// supports it, otherwise against the saved screen bounds. If it is outside, or the control is
// disabled, it sends CM_MOUSELEAVE when warranted, tells the caller and ends tracking.
void TMouseTrackingTimer::CheckMouse()
{
    TPoint cursor;
    CursorScreenPosition(cursor);
    bool inside;
    if (auto* caller2 = dynamic_cast<IcxMouseTrackingCaller2*>(m_caller))
        inside = m_control && caller2->PtInCaller(m_control->ScreenToClient(cursor));
    else
        inside = m_bounds.Contains(cursor);
    // Tracking without a control watches the bounds alone; a control given must stay enabled.
    const bool disabled = m_control.isNull() ? false : !IsWindowEffectivelyEnabled(m_control);
    if (inside && !disabled) return;
    IcxMouseTrackingCaller* caller = m_caller;  // this timer may be freed by the caller
    if (TControl* control = m_control) {
        // The client rect is mapped to screen coordinates so it can be compared with the cursor.
        const TRect client = MapRectBetweenWindows(control, nullptr, control->ClientRect());
        if (!client.Contains(cursor) || disabled) control->Perform(CM_MOUSELEAVE, 0, std::intptr_t(control));
    }
    caller->MouseLeave();
    // This destroys the timer, so it must be the last step; no member is used after it.
    StopMouseTracking(caller);
}

// Ignored during finalization, for a null caller, or when the caller is already tracked, so a
// repeated call does not update the bounds. Bounds are client coordinates of the control, or
// screen coordinates when there is none.
void StartMouseTracking(TControl* control, const TRect& bounds, IcxMouseTrackingCaller* caller)
{
    UnitState& s = State();
    if (s.finalizing || !caller || FindMouseTrackingTimer(caller)) return;
    const TRect screenBounds = control ? MapRectBetweenWindows(control, nullptr, bounds) : bounds;
    s.mouseTracking.push_back(std::make_unique<TMouseTrackingTimer>(control, screenBounds, caller));
}

void StopMouseTracking(IcxMouseTrackingCaller* caller)
{
    auto& list = State().mouseTracking;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->Caller() != caller) continue;
        // Moved out and erased first so the list no longer holds the timer when it is destroyed at
        // the return; an unknown caller is a no-op.
        std::unique_ptr<TMouseTrackingTimer> timer = std::move(*it);
        list.erase(it);
        return;  // the timer goes here
    }
}

bool MouseTrackingActive(IcxMouseTrackingCaller* caller)
{
    return !State().finalizing && FindMouseTrackingTimer(caller) != nullptr;
}

TMouseTrackingTimer* FindMouseTrackingTimer(IcxMouseTrackingCaller* caller)
{
    for (const auto& timer : State().mouseTracking)
        if (timer->Caller() == caller) return timer.get();
    return nullptr;
}

int MouseTrackingTimerCount() { return int(State().mouseTracking.size()); }

// ---- control and child components -----------------------------------------------------------

TcxControlChildComponent::TcxControlChildComponent(TcxControl* control, bool takeOwner)
    : TcxComponent(takeOwner && control ? control->Owner() : nullptr)
{
    // The owner is the control's owner only when takeOwner is set and a control is given.
    AttachToControl(control);
}

TcxControlChildComponent::~TcxControlChildComponent()
{
    // Unregisters from the control so it keeps no pointer to this component.
    if (m_control) m_control->RemoveChildComponent(this);
}

void TcxControlChildComponent::SetParentComponent(TComponent* parent)
{
    // A parent that is not a TcxControl is ignored.
    if (auto* control = dynamic_cast<TcxControl*>(parent)) control->AddChildComponent(this);
}

// ---- drag and drop --------------------------------------------------------------------------

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* control) : m_control(control) {}

void TcxDragAndDropObject::SetDirty(bool value)
{
    if (value == m_dirty) return;
    m_dirty = value;
    // Called only on an actual change.
    DirtyChanged();
}

TPoint TcxDragAndDropObject::ClientCursorPos() const
{
    TPoint p;
    CursorScreenPosition(p);
    return m_control->ScreenToClient(p);
}

TCursor TcxDragAndDropObject::DragAndDropCursor(bool accepted) const { return accepted ? crDrag : crNoDrop; }

void TcxDragAndDropObject::MoveDragAndDrop(const TPoint&, bool& accepted)
{
    SetDirty(false);
    // The base move clears the dirty flag and shows crDrag or crNoDrop according to accepted.
    Screen().SetCursor(DragAndDropCursor(accepted));
}

void TcxDragAndDropObject::DoBeginDragAndDrop()
{
    m_curMousePos = ClientCursorPos();
    // Both positions start at the drag origin, so the first move's delta is measured from it.
    m_prevMousePos = m_curMousePos;
    StartDragAndDrop();
}

void TcxDragAndDropObject::DoDragAndDrop(const TPoint& p, bool& accepted)
{
    m_prevMousePos = m_curMousePos;
    m_curMousePos = p;
    MoveDragAndDrop(p, accepted);
}

void TcxDragAndDropObject::DoEndDragAndDrop(bool accepted)
{
    // PrepareFinish runs before FinishDragAndDrop on every end, whether accepted or not.
    PrepareFinish();
    FinishDragAndDrop(accepted);
}

// ---- unit procedures ------------------------------------------------------------------------

bool CanObtainWindowHandle(const QWidget* control) { return control != nullptr; }

bool VisualThemesEnabled() { return ThemesActive(); }

int DoubleClickInterval() { return QApplication::doubleClickInterval(); }

TRect MonitorWorkAreaAt(const TPoint& p) { return Screen().MonitorWorkAreaAt(p); }

TRect WorkAreaOfMonitor(const QScreen* monitor)
{
    // A null monitor falls back to the Screen work area.
    if (!monitor) return Screen().WorkAreaRect();
    return QRectToRect(monitor->availableGeometry());
}

bool CursorScreenPosition(TPoint& p)
{
    p = TMouse::CursorPos();
    // Always reports success.
    return true;
}

bool ShiftStateIsPlainMove(TShiftState shift)
{
    // True only when no modifier key, mouse button or double-click flag is set.
    return (shift & (ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle | ssDouble)) == 0;
}

// Requires the left button alone; a double click counts only with allowDouble, so ssLeft|ssDouble
// with allowDouble false gives false.
bool ShiftStateIsLeftButtonOnly(TShiftState shift, bool allowDouble)
{
    if (!(shift & ssLeft)) return false;
    if (shift & (ssShift | ssAlt | ssCtrl | ssRight | ssMiddle)) return false;
    return allowDouble || !(shift & ssDouble);
}

bool IsChildStyleWindow(const QWidget* window) { return window && !window->isWindow(); }

bool IsWindowOrChild(const QWidget* parent, const QWidget* window)
{
    return parent && window && (parent == window || parent->isAncestorOf(window));
}

bool IsCtrlKeyDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

bool IsWindowEffectivelyEnabled(const QWidget* window) { return window && window->isEnabled(); }

// Strictly less on both axes: with a threshold of 4, an offset of 4 is already outside.
bool WithinDragDetectArea(const TPoint& mouseDownPos, int x, int y)
{
    return std::abs(x - mouseDownPos.X) < TMouse::DragThreshold() &&
           std::abs(y - mouseDownPos.Y) < TMouse::DragThreshold();
}

// kind 0 accepts signs and digits, kind 1 adds the locale decimal separator, and kind 2 also
// accepts e and E for exponents.
bool IsNumericChar(QChar c, int kind)
{
    if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9')) return true;
    if ((kind == 1 || kind == 2) && c == QChar::fromLatin1(FormatSettings().DecimalSeparator)) return true;
    return kind == 2 && (c == u'e' || c == u'E');
}

bool IsNonCharacterKey(int key)
{
    // Codes outside 0..255 are never treated as non-character keys.
    if (key < 0 || key > 255) return false;
    switch (key) {
    case VK_CANCEL:
    case VK_BACK:
    case VK_TAB:
    case VK_CLEAR:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PROCESSKEY: return true;
    default: break;
    }
    return (key >= VK_SHIFT && key <= VK_CAPITAL) || (key >= VK_PRIOR && key <= VK_HELP) ||
           (key >= VK_LWIN && key <= VK_SCROLL) || (key >= VK_LSHIFT && key <= VK_RMENU) ||
           (key >= VK_ATTN && key <= VK_OEM_CLEAR);
}

// Codes below 32 are control characters.
bool IsTextCharacter(QChar c) { return c.unicode() >= 32; }

// A null from means p is already in screen coordinates; a null to leaves the result in screen
// coordinates.
TPoint MapPointBetweenWindows(const QWidget* from, const QWidget* to, const TPoint& p)
{
    QPoint q(p.X, p.Y);
    if (from) q = from->mapToGlobal(q);
    if (to) q = to->mapFromGlobal(q);
    return {q.x(), q.y()};
}

TRect MapRectBetweenWindows(const QWidget* from, const QWidget* to, const TRect& r)
{
    const TPoint a = MapPointBetweenWindows(from, to, r.TopLeft());
    const TPoint b = MapPointBetweenWindows(from, to, r.BottomRight());
    return {a.X, a.Y, b.X, b.Y};
}

// Top-level windows use their frame geometry including decorations; children map their own rect to
// the screen; null gives an empty rect.
TRect SafeWindowRect(const QWidget* window)
{
    if (!window) return {};
    if (window->isWindow()) return QRectToRect(window->frameGeometry());
    return MapRectBetweenWindows(window, nullptr, {0, 0, window->width(), window->height()});
}

TRect ControlWindowRect(const QWidget* control) { return SafeWindowRect(control); }

// Each ampersand is dropped and the next character kept, so "&File" gives "File" and "A&&B" gives
// "A&B". A final lone ampersand becomes an underscore only with markTrailing, so "Save&" gives
// "Save_" or "Save".
QString RemoveAccelChars(const QString& text, bool markTrailing)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            result += text[i];
        } else if (i + 1 < text.size()) {
            result += text[++i];  // taken literally, a second ampersand included
        } else if (markTrailing) {
            result += u'_';
        }
    }
    return result;
}

unsigned ShiftStateToMouseKeys(TShiftState shift)
{
    // Alt and the double-click flag are masked off before the conversion.
    return MouseKeysFromShiftState(shift & (ssShift | ssCtrl | ssLeft | ssRight | ssMiddle));
}

// Calls nest: after two ShowHourglass calls and one restore the hourglass stays, and the second
// restore brings back the cursor saved by the first show.
void ShowHourglass()
{
    UnitState& s = State();
    if (s.hourglassCount++ == 0) {
        s.cursorBeforeHourglass = Screen().Cursor();
        Screen().SetCursor(crHourGlass);
    }
}

void RestoreCursorAfterHourglass()
{
    UnitState& s = State();
    // A restore without a matching show is ignored.
    if (s.hourglassCount == 0) return;
    if (--s.hourglassCount == 0) Screen().SetCursor(s.cursorBeforeHourglass);
}

void SetDesignerModifiedHandler(TcxDesignerModifiedHandler handler) { State().designerModified = std::move(handler); }

void NotifyDesignerModified(TControl* control)
{
    // Only design-time controls are reported, and only when a handler is set.
    if (!control || !control->Designing() || !State().designerModified) return;
    // Any control on the parent chain that is loading, reading or destroying suppresses the
    // notification; the handler receives the top-level window.
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w); c && (c->ComponentState() & (csLoading | csReading | csDestroying)))
            return;
    State().designerModified(control->window());
}

// Stored as raw pointers; the unit state never deletes them.
IcxSpellChecker* SpellChecker() { return State().spellChecker; }
void SetSpellChecker(IcxSpellChecker* checker) { State().spellChecker = checker; }
IcxSpellCheckerKeyHook* SpellCheckerKeyHook() { return State().spellCheckerKeyHook; }
void SetSpellCheckerKeyHook(IcxSpellCheckerKeyHook* hook) { State().spellCheckerKeyHook = hook; }

// ---- drag detection -------------------------------------------------------------------------

namespace {

// Watches the application's events until the drag start is decided, then reports once and goes.
class DragDetector : public QObject {
public:
    // The start position is taken at construction, events of the whole application are filtered,
    // and destruction of the window cancels detection.
    DragDetector(QWidget* window, std::function<void(TcxDragDetect)> done)
        : m_window(window), m_done(std::move(done))
    {
        CursorScreenPosition(m_start);
        qApp->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] { Finish(ddCancel); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Escape, pressed or released, cancels; other keys pass unnoticed.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Finish(ddCancel);
            break;
        case QEvent::MouseMove:
            // Only moves over the watched window count. With start (100,100) and threshold 4 the
            // still area spans 96..104, so a move to (110,100) reports a drag.
            if (watched == m_window.data()) {
                const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                const int t = TMouse::DragThreshold();
                const TRect still{m_start.X - t, m_start.Y - t, m_start.X + t, m_start.Y + t};
                if (!still.Contains({g.x(), g.y()})) Finish(ddDrag);
            }
            break;
        // A button release anywhere ends detection without a drag.
        case QEvent::MouseButtonRelease: Finish(ddNone); break;
        default: break;
        }
        return false;  // every event goes on as it came
    }

private:
    // m_finished keeps a later event, such as the window's destruction, from reporting twice.
    // deleteLater lets the filter return safely before the object dies, and the callback runs
    // after the filter is removed.
    void Finish(TcxDragDetect result)
    {
        if (m_finished) return;
        m_finished = true;
        qApp->removeEventFilter(this);
        deleteLater();
        if (m_done) m_done(result);
    }

    QPointer<QWidget> m_window;
    std::function<void(TcxDragDetect)> m_done;
    TPoint m_start;
    bool m_finished = false;
};

}  // namespace

void DetectDragStart(QWidget* window, std::function<void(TcxDragDetect)> done)
{
    if (!window) {
        // Without a window the result is reported at once as ddCancel.
        if (done) done(ddCancel);
        return;
    }
    new DragDetector(window, std::move(done));  // frees itself when it has reported
}

// ---- start-up and exit ----------------------------------------------------------------------

namespace {

void RegisterCursors()
{
    for (TCursor id : {crDragCopy, crFullScroll, crHorScroll, crVerScroll, crUpScroll, crRightScroll, crDownScroll,
                       crLeftScroll, crRemove, crcxVertSize, crcxHorzSize, crcxMultiDrag, crcxNoDrop, crcxDrag,
                       crcxHandPoint, crColorPicker, crMultiDragCopy})
        Screen().SetCursors(id, MakeLibraryCursor(id));
}

}  // namespace

// finalizing is set first so the lazy accessors stop recreating objects. Mouse-tracking timers are
// cleared while the timer window still exists.
void UnitState::Finalize()
{
    finalizing = true;
    systemController.reset();
    if (!mouseTracking.empty()) {
        // Tracking left running is stopped here and reported, not raised at exit.
        qWarning("cxControls: %d mouse-tracking timer(s) still running at exit were stopped",
                 int(mouseTracking.size()));
        mouseTracking.clear();
    }
    settingsController.reset();
    timerWindow.reset();
    activeTimers.clear();
    sharedMessageWindow.reset();
    spellChecker = nullptr;
}

// Returns the unit's name, initializer and finalizer.
TUnitInitialization cxControlsUnit()
{
    return {"cxControls",
            [] {
                UnitState& s = State();
                // Cleared so a unit initialized again after Finalize works normally.
                s.finalizing = false;
                RegisterCursors();
                // The two registered message numbers are kept for cxRegisteredMessage1 and
                // cxRegisteredMessage2.
                s.registered1 = RegisterWindowMessage("{B2CE3777-44D8-4998-9701-47BBBC10B656}");
                s.registered2 = RegisterWindowMessage("{B2CE3777-44D8-1321-4656-12C54AA613BB}");
                s.systemController = std::make_unique<TcxSystemController>();
            },
            [] { State().Finalize(); }};
}

}  // namespace cx
