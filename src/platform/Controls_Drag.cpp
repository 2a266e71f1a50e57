// The platform's drag and drop, driven by the mouse events that come anyway: an application event
// filter takes the mouse while a drag runs, so no loop of its own ever runs.
#include "platform/Controls.h"

#include "platform/ApplicationCore.h"
#include "platform/ControlServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <cstdlib>

namespace platform {

// One drag at a time: from the start (at once, or after the mouse moved far enough) to the drop or
// the cancel.
class TDragTracker : public QObject {
public:
    // A negative threshold takes the platform's default drag threshold. The start point is the
    // cursor position at construction, and later moves are measured from it. While the tracker
    // lives, its application-wide event filter sees every event before its receiver does.
    TDragTracker(TControl* source, int threshold)
        : m_source(source), m_threshold(threshold < 0 ? TMouse::DragThreshold() : threshold)
    {
        m_start = TMouse::CursorPos();
        qApp->installEventFilter(this);
    }
    // Skips the threshold wait and starts the drag right away.
    void StartNow() { Start(); }
    ~TDragTracker() override { qApp->removeEventFilter(this); }

    TControl* Source() const { return m_source; }
    TDragObject* Object() const { return m_object.get(); }
    bool Started() const { return m_started; }

    // Ends the drag (dropping on an accepting target when asked) and frees the tracker.
    void Finish(bool drop);
    // The source goes: the drag ends without telling it.
    void SourceDestroyed()
    {
        // With the source cleared, Finish skips releasing capture, sending WM_CANCELMODE and
        // calling Finished. A target under the pointer still gets dmDragLeave.
        m_source = nullptr;
        Finish(false);
    }

protected:
    // A boundary like a widget's event(): what the drag's handlers raise is reported here.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool Filter(QEvent* event);

private:
    void Start();
    void DragTo(TPoint screen);
    TControl* TargetAt(TPoint screen) const;
    std::intptr_t Notify(TControl* target, TDragMessage what, TPoint screen);

    TControl* m_source;
    int m_threshold;
    TPoint m_start;
    bool m_started = false;
    // Makes Finish run only once, even when a handler it calls ends the drag again.
    bool m_finishing = false;
    // True only when the tracker built the default control object. Only then do targets get the
    // source control in TDragRec::SourceControl.
    bool m_sourceIsControl = false;
    bool m_accepted = false;
    TCursor m_savedCursor = crDefault;
    std::unique_ptr<TDragObject> m_object;
    // Held as a QPointer, so a target destroyed during the drag reads as null and gets no further
    // notifications.
    QPointer<TControl> m_target;
};

namespace {

// Returns the shared slot by reference, so assigning through it sets or clears the one active
// drag. After each call out to handlers, the tracker compares the slot with this to learn whether
// a handler ended the drag.
TDragTracker*& CurrentTracker() { return ControlServices().drag; }

}  // namespace

// Marks the drag started, then lets OnStartDrag supply a drag object. When the handler leaves the
// object empty, it falls back to an object that wraps the source control.
void TDragTracker::Start()
{
    m_started = true;
    m_source->DoStartDrag(m_object);
    if (CurrentTracker() != this) return;  // cancelled while starting
    if (!m_object) {
        m_object = std::make_unique<TDragControlObject>(m_source);
        m_sourceIsControl = true;
    }
    m_savedCursor = Screen().Cursor();
    // Capture is taken for the length of the drag and given back in Finish.
    m_source->SetMouseCapture(true);
    const TPoint at = TMouse::CursorPos();
    if (TDragImageList* images = m_object->GetDragImages()) images->BeginDrag(at);
    DragTo(at);
}

// Walks up from the widget under the point to the nearest enabled TControl. For example, a
// disabled edit inside an enabled panel yields the panel; a point with no widget yields null.
TControl* TDragTracker::TargetAt(TPoint screen) const
{
    QWidget* w = QApplication::widgetAt(screen.X, screen.Y);
    // The drag image is under the pointer: look beneath it.
    if (TDragImageList* images = m_object ? m_object->GetDragImages() : nullptr;
        w && images && images->DragWindow() && w->window() == images->DragWindow()) {
        images->HideDragImage();
        w = QApplication::widgetAt(screen.X, screen.Y);
        images->ShowDragImage();
    }
    for (; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w); c && c->isEnabled()) return c;
    return nullptr;
}

// The record lives on this stack frame and is passed as LParam, so it is valid only during
// Perform. The return value is the message result, which CMDrag sets to 1 for acceptance.
std::intptr_t TDragTracker::Notify(TControl* target, TDragMessage what, TPoint screen)
{
    TDragRec rec{screen, m_object.get(), target, m_sourceIsControl ? m_source : nullptr};
    return target->Perform(CM_DRAG, what, reinterpret_cast<std::intptr_t>(&rec));
}

// Moving from A to B sends dmDragLeave to A, then dmDragEnter to B, then dmDragMove to B. The
// dmDragMove result alone decides acceptance and the cursor. The cursor query gets coordinates in
// the target's client space, or screen coordinates when no target is under the pointer.
void TDragTracker::DragTo(TPoint screen)
{
    QPointer<TControl> target = TargetAt(screen);
    if (target != m_target) {
        if (m_target) {
            Notify(m_target, dmDragLeave, screen);
            if (CurrentTracker() != this) return;
        }
        m_target = target;
        if (m_target) {
            Notify(m_target, dmDragEnter, screen);
            if (CurrentTracker() != this) return;
        }
    }
    m_accepted = m_target && Notify(m_target, dmDragMove, screen) != 0;
    if (CurrentTracker() != this) return;
    m_object->m_dragTarget = m_target;
    m_object->m_dragPos = screen;
    const TPoint local = m_target ? m_target->ScreenToClient(screen) : screen;
    Screen().SetCursor(m_object->GetDragCursor(m_accepted, local.X, local.Y));
    if (TDragImageList* images = m_object->GetDragImages()) images->DragMove(screen);
}

void TDragTracker::Finish(bool drop)
{
    if (m_finishing) return;
    m_finishing = true;
    // The slot is cleared first, so the checks in Start and DragTo see the drag as over while the
    // notifications below run.
    CurrentTracker() = nullptr;
    qApp->removeEventFilter(this);
    deleteLater();  // not at once: this may run inside the tracker's own event filter
    // An unstarted tracker, such as one ended by a plain click, just goes away without notifying
    // anyone.
    if (!m_started) return;
    const TPoint at = TMouse::CursorPos();
    if (TDragImageList* images = m_object ? m_object->GetDragImages() : nullptr) images->EndDrag();
    Screen().SetCursor(m_savedCursor);
    if (m_source) {
        if (m_source->MouseCapture()) m_source->SetMouseCapture(false);
        // The button came up inside the drag: the source's own mouse operation ends too.
        m_source->Perform(WM_CANCELMODE);
    }
    if (!m_object) return;
    // A drop counts only when it was asked for, a target remains, and that target's last
    // dmDragMove returned nonzero. For example, Escape passes drop=false, so the target gets
    // dmDragLeave and Finished gets a null target with accepted false.
    const bool accepted = drop && m_target && m_accepted;
    m_object->m_cancelling = !accepted;
    if (m_target) {
        if (accepted) {
            m_object->m_dropped = true;
            Notify(m_target, dmDragDrop, at);
        } else {
            Notify(m_target, dmDragLeave, at);
        }
    }
    if (m_source) {  // else nothing is left to tell of the end
        const TPoint local = accepted && m_target ? m_target->ScreenToClient(at) : at;
        // The target is passed only on acceptance, and then with the point in its client
        // coordinates. Otherwise the point stays in screen coordinates.
        m_object->Finished(accepted ? static_cast<TObject*>(m_target.data()) : nullptr, local.X, local.Y, accepted);
    }
    // The drag object is destroyed only after Finished has run.
    m_object.reset();
}

bool TDragTracker::eventFilter(QObject*, QEvent* event)
{
    bool held = false;
    // A true result swallows the event, so the receiver never sees it.
    Guarded([&] { held = Filter(event); });
    return held;
}

// Before the drag starts, events pass through, and a button release ends the tracker as a click.
// Once started, the drag swallows mouse, key and wheel input. A left release drops, any other
// release or any press cancels, and Escape cancels while other keys are ignored.
bool TDragTracker::Filter(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!m_started) {
            // Both axes must stay under the threshold for the drag to wait. With threshold 5 and a
            // start at (100,100), a move to (104,103) passes on, but a move to (105,100) starts
            // the drag.
            if (std::abs(g.x() - m_start.X) < m_threshold && std::abs(g.y() - m_start.Y) < m_threshold) return false;
            Start();
            if (CurrentTracker() != this) return true;
        }
        DragTo({g.x(), g.y()});
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_started) {
            Finish(false);  // a click, not a drag
            return false;
        }
        Finish(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!m_started) return false;
        Finish(false);
        return true;
    case QEvent::KeyPress:
        if (!m_started) return false;
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Finish(false);
        return true;
    case QEvent::KeyRelease:
    case QEvent::Wheel: return m_started;
    default: return false;
    }
}

// ---- drag objects ---------------------------------------------------------------------------

TDragObject::~TDragObject() = default;

// Accepted shows crDrag and refused shows crNoDrop; the position is not used here.
TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

void TDragObject::HideDragImage()
{
    if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

void TDragObject::ShowDragImage()
{
    if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}

// On a cancel, the control hears DragCanceled first, and OnEndDrag always gets a null target.
void TBaseDragControlObject::Finished(TObject* target, int x, int y, bool accepted)
{
    if (!accepted) {
        m_control->DragCanceled();
        target = nullptr;
    }
    EndDrag(target, x, y);
}

void TBaseDragControlObject::EndDrag(TObject* target, int x, int y) { m_control->DoEndDrag(target, x, y); }

TCursor TDragControlObject::GetDragCursor(bool accepted, int, int)
{
    return accepted ? Control()->DragCursor() : crNoDrop;
}

TDragImageList* TDragControlObject::GetDragImages() { return Control()->GetDragImages(); }

// ---- the control's side ---------------------------------------------------------------------

void TControl::BeginDrag(bool immediate, int threshold)
{
    TDragTracker*& drag = CurrentTracker();
    if (drag) return;
    drag = new TDragTracker(this, threshold);  // goes when the drag ends
    if (immediate) drag->StartNow();
}

void TControl::EndDrag(bool drop)
{
    // Acts only when this control is the source. CancelDrag below ends whichever drag is active.
    if (TDragTracker* drag = CurrentTracker(); drag && drag->Source() == this) drag->Finish(drop);
}

bool TControl::Dragging() const
{
    const TDragTracker* drag = CurrentTracker();
    // Stays false while the threshold has not yet been passed.
    return drag && drag->Source() == this && drag->Started();
}

void TControl::CancelDrag()
{
    if (TDragTracker* drag = CurrentTracker()) drag->Finish(false);
}

TDragObject* TControl::CurrentDrag()
{
    const TDragTracker* drag = CurrentTracker();
    return drag ? drag->Object() : nullptr;
}

void TControl::SourceOfDragDestroyed()
{
    // Ends this control's drag without telling the control anything.
    if (TDragTracker* drag = CurrentTracker(); drag && drag->Source() == this) drag->SourceDestroyed();
}

void TControl::DoStartDrag(std::unique_ptr<TDragObject>& dragObject)
{
    if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y)
{
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    // A control without OnDragOver refuses. With a handler, the default is accept unless the
    // handler clears the flag.
    accept = bool(OnDragOver);
    if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y)
{
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

// Ignores a record with no drag object. Handlers receive the source control when the default
// object is in use, otherwise the drag object, with the point in this control's client
// coordinates. Leave, enter and move all reach DragOver, told apart by the state.
void TControl::CMDrag(TMessage& message)
{
    const auto* rec = reinterpret_cast<const TDragRec*>(message.LParam);
    if (!rec || !rec->Source) return;
    const TPoint p = ScreenToClient(rec->Pos);
    TObject* source = rec->SourceControl ? static_cast<TObject*>(rec->SourceControl) : rec->Source;
    switch (message.WParam) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        const TDragState state = message.WParam == dmDragEnter   ? TDragState::dsDragEnter
                                 : message.WParam == dmDragLeave ? TDragState::dsDragLeave
                                                                 : TDragState::dsDragMove;
        bool accept = false;
        DragOver(source, p.X, p.Y, state, accept);
        message.Result = accept ? 1 : 0;
        break;
    }
    case dmDragDrop: DragDrop(source, p.X, p.Y); break;
    default: break;
    }
}

// ---- drag images ----------------------------------------------------------------------------

namespace {

// The window of a dragged image: it shows the picture and lets the mouse through.
QWidget* NewDragImageWindow(const QImage& image)
{
    // A frameless tooltip window that takes no focus and passes input through, so the drag image
    // never becomes a drop target itself.
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                          Qt::WindowDoesNotAcceptFocus);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setPixmap(QPixmap::fromImage(image));
    label->resize(image.size());
    return label;
}

}  // namespace

TDragImageList::~TDragImageList() = default;

bool TDragImageList::SetDragImage(int index, int hotspotX, int hotspotY)
{
    // An index out of range is rejected and the previous choice is kept.
    if (index < 0 || index >= Count()) return false;
    m_dragIndex = index;
    m_hotspot = {hotspotX, hotspotY};
    return true;
}

void TDragImageList::BeginDrag(TPoint screen)
{
    // Without a valid index or a nonempty size, no window is made. The move, hide and show calls
    // then do nothing.
    if (m_dragIndex < 0 || m_dragIndex >= Count() || Width() <= 0 || Height() <= 0) return;
    TBitmap picture(Width(), Height());
    picture.Canvas().Brush().SetColor(clFuchsia);
    picture.Canvas().FillRect({0, 0, Width(), Height()});
    Draw(picture.Canvas(), 0, 0, m_dragIndex);
    QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorToQRgb(clFuchsia);
    // Every pixel whose RGB matches the fuchsia background, whatever its alpha, becomes fully
    // transparent. Only the drawn image shows as a result.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) image.setPixel(x, y, 0);
    m_window.reset(NewDragImageWindow(image));
    // Positioned before show, so the window first appears at the pointer.
    DragMove(screen);
    m_window->show();
}

void TDragImageList::DragMove(TPoint screen)
{
    // With hotspot (8,8) and the pointer at (200,150), the window's corner goes to (192,142).
    if (m_window) m_window->move(screen.X - m_hotspot.X, screen.Y - m_hotspot.Y);
}

// Resetting destroys the window.
void TDragImageList::EndDrag() { m_window.reset(); }

void TDragImageList::HideDragImage()
{
    if (m_window) m_window->hide();
}

void TDragImageList::ShowDragImage()
{
    if (m_window) m_window->show();
}

}  // namespace platform
