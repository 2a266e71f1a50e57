// Middle-button panning and the start of an automatic drag, with no loop of their own. While
// panning, the control holds the mouse, an application event filter sees the pointer and the
// buttons, and a library timer takes the scroll steps.
#include "controls/core/cxControls_p.h"

#include "controls/core/cxScrollBar.h"
#include "platform/ApplicationCore.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace cx {

using namespace platform;

namespace {

// Period handed to the panning timer; each scroll step waits for a whole number of these ticks.
constexpr unsigned kPanningInterval = 20;
// Top speed. Tick scrolls every kMaxPanningSpeed + 1 - speed ticks, so speed 12 scrolls on every
// tick and speed 1 on every twelfth.
constexpr int kMaxPanningSpeed = 12;

// The picture under the anchor: the panning cursor of the bars that are shown.
TCursor AnchorCursor(bool horizontal, bool vertical)
{
    if (horizontal && vertical) return crFullScroll;
    return horizontal ? crHorScroll : crVerScroll;
}

// Maps a direction to its one-headed scroll cursor; dirNone and any other value keep the anchor's
// own cursor.
TCursor DirectionCursor(TcxDirection direction, TCursor neutral)
{
    switch (direction) {
    case dirLeft: return crLeftScroll;
    case dirRight: return crRightScroll;
    case dirUp: return crUpScroll;
    case dirDown: return crDownScroll;
    default: return neutral;
    }
}

}  // namespace

// The round window that marks where panning began; it never takes the mouse or the activation.
class TcxPanningAnchor : public TcxCustomDragImage {
public:
    // Takes its picture from the anchor cursor's shape; when that has no pixmap, a fresh 32 x 32
    // image stands in so PlaceAround still gets a size.
    explicit TcxPanningAnchor(TCursor picture)
    {
        SetAlphaBlend(false);
        const QPixmap pixmap = CursorShape(picture).pixmap();
        m_picture = pixmap.isNull() ? QImage(32, 32, QImage::Format_ARGB32_Premultiplied) : pixmap.toImage();
        SetColor(clBtnFace);
    }
    int PictureWidth() const { return m_picture.width(); }
    void PlaceAround(const TPoint& anchor)
    {
        const int w = m_picture.width(), h = m_picture.height();
        // Centres the picture on the anchor with one spare pixel each way for the outline, and the
        // elliptic mask cuts the window round: a 32 x 32 picture at (100, 200) gives a 33 x 33
        // window at (84, 184).
        SetBounds(anchor.X - w / 2, anchor.Y - h / 2, w + 1, h + 1);
        setMask(QRegion(0, 0, w + 1, h + 1, QRegion::Ellipse));
    }

protected:
    // Fills with the button face, draws the picture at the origin, then outlines an ellipse with a
    // clear brush so the picture shows through.
    void Paint() override
    {
        TCanvas& canvas = TControl::Canvas();
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(ClientRect());
        TBitmap picture;
        picture.SetImage(m_picture);
        canvas.Draw(0, 0, picture);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.Pen().SetColor(clWindowText);
        canvas.Ellipse(ClientRect());
    }

private:
    QImage m_picture;
};

TcxPanning::TcxPanning(TcxControl* control) : m_control(control) {}

TcxPanning::~TcxPanning() { End(); }

void TcxPanning::Start()
{
    // The shown bars are read first because the neutral cursor, the anchor picture and PointerAt's
    // still square all depend on them.
    m_horizontal = m_control->HorzScrollBarShown();
    m_vertical = m_control->VertScrollBarShown();
    m_neutralCursor = AnchorCursor(m_horizontal, m_vertical);
    m_control->m_scrollingContent = true;
    m_active = true;
    CursorScreenPosition(m_anchor);
    m_last = m_anchor;
    m_anchorWindow = std::make_unique<TcxPanningAnchor>(m_neutralCursor);
    m_anchorWindow->PlaceAround(m_anchor);
    m_anchorWindow->ApplyShowCommand(1);
    m_direction = dirNone;
    m_speed = 1;
    m_ticks = 0;
    m_moved = false;
    // Kept so End can put back the screen cursor that panning replaced.
    m_savedCursor = Screen().Cursor();
    Screen().SetCursor(m_neutralCursor);
    m_timer = std::make_unique<TcxTimer>();
    m_timer->SetInterval(kPanningInterval);
    m_timer->SetOnTimer([this](TObject*) { Tick(); });
    // Capture and the application filter come last, once the timer, anchor and saved cursor exist
    // for End to undo.
    m_control->SetMouseCapture(true);
    qApp->installEventFilter(this);
}

void TcxPanning::End()
{
    // Returns at once when not active, so the destructor, Tick and Filter can each call it without
    // undoing anything twice.
    if (!m_active) return;
    m_active = false;
    qApp->removeEventFilter(this);
    if (m_control->MouseCapture()) m_control->SetMouseCapture(false);
    m_timer.reset();
    m_anchorWindow.reset();
    Screen().SetCursor(m_savedCursor);
    m_control->m_scrollingContent = false;
}

void TcxPanning::Tick()
{
    // Lost capture ends panning even when no further input event arrives.
    if (!m_control->MouseCapture()) {
        End();
        return;
    }
    ++m_ticks;
    // Speed 0 occurs only with dirNone, so the divisor is at least 1 whenever it is used.
    if (m_direction != dirNone && m_ticks % (kMaxPanningSpeed + 1 - m_speed) == 0) m_control->ScrollStep(m_direction);
}

void TcxPanning::PointerAt(const TPoint& p)
{
    if (p == m_last) return;
    m_last = p;
    // Falls back to 32 when the anchor window is gone.
    const int width = m_anchorWindow ? m_anchorWindow->PictureWidth() : 32;
    const int half = width / 2;
    const int dx = p.X - m_anchor.X, dy = p.Y - m_anchor.Y;
    // The still square around the anchor spans the screen along an axis without a bar.
    const bool stillX = !m_horizontal || (dx >= -half && dx < width - half);
    const bool stillY = !m_vertical || (dy >= -half && dy < width - half);
    // With width 32 and half 16, offsets from -16 to 15 on an axis count as still.
    if (stillX && stillY) {
        m_direction = dirNone;
        m_speed = 0;
    } else {
        // Leaving the square marks the pan as dragged, so a later middle release ends it.
        m_moved = true;
        int distance;
        // The vertical axis wins ties and is the only choice without a horizontal bar; without a
        // vertical bar the horizontal axis is used.
        if (m_vertical && (!m_horizontal || std::abs(dy) >= std::abs(dx))) {
            m_direction = dy < 0 ? dirUp : dirDown;
            distance = std::abs(dy);
        } else {
            m_direction = dx < 0 ? dirLeft : dirRight;
            distance = std::abs(dx);
        }
        // One speed step per 5 pixels past the square: with half 16, a distance of 16 gives 1, 40
        // gives 24 / 5 + 1 = 5, and 71 or more is clamped to 12.
        m_speed = std::clamp((distance - half) / 5 + 1, 1, kMaxPanningSpeed);
    }
    Screen().SetCursor(DirectionCursor(m_direction, m_neutralCursor));
}

bool TcxPanning::eventFilter(QObject*, QEvent* event)
{
    // held starts false, so the event passes on unless Filter finishes and asks to keep it.
    bool held = false;
    Guarded([&] { held = Filter(event); });
    return held;
}

bool TcxPanning::Filter(QEvent* event)
{
    if (!m_active) return false;
    // Any event after capture is lost ends panning and still reaches its receiver.
    if (!m_control->MouseCapture()) {
        End();
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Escape ends panning on press or release, and the key still reaches its receiver.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) End();
        return false;
    case QEvent::MouseMove: {
        const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        PointerAt({g.x(), g.y()});
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
            // A plain middle click leaves panning on until the next button.
            if (m_moved) End();
            return false;
        }
        // Releases of other buttons end panning and are kept from their receivers.
        End();
        return true;
    case QEvent::MouseButtonPress:
        // A middle press passes on untouched; other presses end panning and are consumed.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) return false;
        End();
        return true;
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // Double clicks and wheel turns end panning and are consumed.
        End();
        return true;
    default: return false;
    }
}

void TcxControl::StartPanning()
{
    // A second start while active does nothing; an ended object is replaced, and its destructor's
    // End returns at once.
    if (m_panning && m_panning->Active()) return;
    m_panning = std::make_unique<TcxPanning>(this);
    m_panning->Start();
}

void TcxControl::StartAutomaticDrag()
{
    // The guarded pointer turns null if the control is destroyed before detection reports, which
    // the callback checks before use.
    QPointer<TcxControl> self(this);
    DetectDragStart(this, [self](TcxDragDetect result) {
        // The drag is tested at the original press position, not where the pointer is when
        // detection reports.
        if (self && result == ddDrag && self->AutoDragAllowedAt(self->m_mouseDownPos.X, self->m_mouseDownPos.Y))
            self->BeginDrag(true, -1);
    });
}

}  // namespace cx
