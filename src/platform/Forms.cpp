/*
 * Implements top-level forms on Qt windows, and the screen object. A form maps its border and form
 * styles to Qt window flags, turns Qt activation, show and hide events into CM_ messages that
 * WndProc dispatches to the On handlers, and keeps a window mask built from its own region and,
 * while the see-through colour is on, from the pixels it last painted. Shape updates are queued on
 * the event loop and collapsed to one per turn. The screen lists top-level forms, sets the
 * application override cursor and reports monitor geometry.
 */
#include "platform/Forms.h"

#include "platform/ControlServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <climits>

namespace platform {

TCustomForm::TCustomForm(QWidget* parent) : TCustomControl(parent)
{
    m_showsAtTop = true;
    // The control's own visible flag is cleared as well as the widget's, so both agree that the
    // form starts hidden.
    SetVisibleFlag(false);
    QWidget::setVisible(false);  // a form waits for Show even under a visible parent
    ApplyWindowFlags();
}

TCustomForm::~TCustomForm() { BeforeDestruction(); }

void TCustomForm::ApplyWindowFlags()
{
    const bool wasVisible = isVisible();
    // Tool and dialog styles replace the Window flag rather than adding to it; bsSingle and
    // bsSizeable keep a plain window. Stay-on-top is added on top of any border choice.
    Qt::WindowFlags flags = Qt::Window;
    switch (m_borderStyle) {
    case TFormBorderStyle::bsNone: flags |= Qt::FramelessWindowHint; break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin: flags = Qt::Tool; break;
    case TFormBorderStyle::bsDialog: flags = Qt::Dialog; break;
    default: break;
    }
    if (m_formStyle == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (flags == windowFlags()) return;
    setWindowFlags(flags);
    if (wasVisible) show();  // new flags hide a window
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style)
{
    if (style == m_borderStyle) return;
    m_borderStyle = style;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle style)
{
    if (style == m_formStyle) return;
    m_formStyle = style;
    ApplyWindowFlags();
}

void TCustomForm::SetAlphaBlend(bool value)
{
    m_alphaBlend = value;
    // Opacity is AlphaBlendValue scaled to 0..1, e.g. 128 gives about 0.50; with blending off the
    // window is fully opaque.
    setWindowOpacity(m_alphaBlend ? m_alphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(int value)
{
    // Clamped, then reapplied through SetAlphaBlend, so the new value shows only while blending is
    // on.
    m_alphaBlendValue = std::clamp(value, 0, 255);
    SetAlphaBlend(m_alphaBlend);
}

void TCustomForm::SetTransparentColor(bool value)
{
    if (value == m_transparentColor) return;
    m_transparentColor = value;
    ScheduleShapeUpdate();
}

void TCustomForm::SetTransparentColorValue(TColor value)
{
    if (value == m_transparentColorValue) return;
    m_transparentColorValue = value;
    // The colour only matters while TransparentColor is on, so no shape work is queued otherwise.
    if (m_transparentColor) ScheduleShapeUpdate();
}

void TCustomForm::AssignTranslucency(const TCustomForm* source)
{
    // Values are set before their flags, so each flag setter works with the source's value already
    // in place; without a source both fall back to the field defaults.
    SetAlphaBlendValue(source ? source->m_alphaBlendValue : 255);
    SetAlphaBlend(source && source->m_alphaBlend);
    SetTransparentColorValue(source ? source->m_transparentColorValue : clBlack);
    SetTransparentColor(source && source->m_transparentColor);
}

void TCustomForm::SetWindowRegion(const QRegion& region)
{
    if (region == m_windowRegion) return;
    m_windowRegion = region;
    ApplyShape();
}

// What the window shows is only known once its controls have painted, which happens on the event
// loop; the shape follows after that, once for any number of updates in one turn.
void TCustomForm::ScheduleShapeUpdate()
{
    if (m_shapeUpdatePending) return;
    m_shapeUpdatePending = true;
    QMetaObject::invokeMethod(this, [this] { ApplyShape(); }, Qt::QueuedConnection);
}

void TCustomForm::ApplyShape()
{
    // Cleared first, so an update requested during this call queues another pass.
    m_shapeUpdatePending = false;
    QRegion shape = m_windowRegion;
    if (m_transparentColor && isVisible() && !size().isEmpty()) {
        // Rendered past the current mask, so that pixels which stopped being see-through come back.
        QImage shown(size(), QImage::Format_RGB32);
        render(&shown, {}, QRegion(rect()), DrawWindowBackground | DrawChildren | IgnoreMask);
        // Opaque pixels are those whose RGB differs from the key colour; the image has no alpha.
        const QRegion opaque = RegionWithoutColor(shown, ColorToQRgb(m_transparentColorValue));
        const QRegion cut = shape.isEmpty() ? opaque : shape & opaque;
        // A window cannot be shaped to nothing: one that is all see-through keeps its given shape.
        if (!cut.isEmpty()) shape = cut;
    }
    // Returning on an unchanged shape avoids resetting the mask on every repaint that queues a
    // shape update; an empty shape clears the mask.
    if (shape == mask()) return;
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
}

QRegion RegionWithoutColor(const QImage& image, QRgb color)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    // Alpha is forced to 0xFF on both sides, so only the RGB bits decide a match.
    const QRgb key = color | 0xFF000000u;
    QRegion region;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // Each row alternates runs: key-coloured pixels are skipped, then the following run of
        // other pixels becomes a one-pixel-high rectangle. A 5-pixel row K A A K B gives
        // rectangles at x 1..2 and x 4.
        for (int x = 0; x < rgb.width();) {
            while (x < rgb.width() && (line[x] | 0xFF000000u) == key) ++x;
            const int start = x;
            while (x < rgb.width() && (line[x] | 0xFF000000u) != key) ++x;
            if (x > start) region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

TControl* TCustomForm::ActiveControl() const
{
    // A control set while the form was hidden is reported until the form shows and focuses it.
    if (m_pendingActiveControl) return dynamic_cast<TControl*>(m_pendingActiveControl.data());
    return dynamic_cast<TControl*>(focusWidget());
}

void TCustomForm::SetActiveControl(TControl* control)
{
    // A null control or a hidden form only records the wish, which ControlEvent applies on Show;
    // passing null clears a pending control.
    if (!control || !isVisible()) {
        m_pendingActiveControl = control;
        return;
    }
    m_pendingActiveControl = nullptr;
    control->SetFocus();
}

void TCustomForm::Activate()
{
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_ACTIVATE: Activate(); return;
    case CM_DEACTIVATE: Deactivate(); return;
    case CM_SHOWINGCHANGED:
        if (message.WParam)
            DoShow();
        else
            DoHide();
        return;
    default: TCustomControl::WndProc(message); return;
    }
}

bool TCustomForm::IsShortCut(const TMessage& keyMessage)
{
    bool handled = false;
    if (OnShortCut) OnShortCut(this, keyMessage, handled);
    return handled;
}

void TCustomForm::CMTextChanged(TMessage& message)
{
    TCustomControl::CMTextChanged(message);
    setWindowTitle(Caption());
}

bool TCustomForm::ControlEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate: Perform(CM_ACTIVATE); break;
    case QEvent::WindowDeactivate: Perform(CM_DEACTIVATE); break;
    case QEvent::Show:
        Perform(CM_SHOWINGCHANGED, 1);
        // The pending control is cleared before focusing, and skipped when it was destroyed (the
        // QPointer is then null) or cannot take focus.
        if (m_pendingActiveControl) {
            TControl* control = dynamic_cast<TControl*>(m_pendingActiveControl.data());
            m_pendingActiveControl = nullptr;
            if (control && control->CanFocus()) control->setFocus(Qt::OtherFocusReason);
        }
        break;
    case QEvent::Hide: Perform(CM_SHOWINGCHANGED, 0); break;
    default: break;
    }
    // A top-level window hears of every repaint inside it through its update request.
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::UpdateRequest:
        if (m_transparentColor) ScheduleShapeUpdate();
        break;
    default: break;
    }
    return TCustomControl::ControlEvent(e);
}

TCustomForm* GetParentForm(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (auto* form = dynamic_cast<const TCustomForm*>(w)) return const_cast<TCustomForm*>(form);
    return nullptr;
}

// ---- screen ---------------------------------------------------------------------------------

TScreen& Screen() { return ControlServices().screen; }

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor) return;
    // Qt keeps a stack of override cursors: one is pushed when leaving crDefault, replaced while
    // staying off it, and popped on return, so this object holds at most one entry.
    const bool had = m_cursor != crDefault;
    m_cursor = cursor;
    if (cursor == crDefault) {
        if (had) QGuiApplication::restoreOverrideCursor();
    } else if (had) {
        QGuiApplication::changeOverrideCursor(CursorShape(cursor));
    } else {
        QGuiApplication::setOverrideCursor(CursorShape(cursor));
    }
}

TCustomForm* TScreen::ActiveForm() const { return dynamic_cast<TCustomForm*>(QApplication::activeWindow()); }

TControl* TScreen::ActiveControl() const { return dynamic_cast<TControl*>(QApplication::focusWidget()); }

namespace {

std::vector<TCustomForm*> AllForms()
{
    std::vector<TCustomForm*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TCustomForm*>(w)) forms.push_back(form);
    return forms;
}

QScreen* NearestScreen(TPoint p)
{
    const QPoint point(p.X, p.Y);
    // A point on a screen gets that screen; otherwise the screen whose rectangle is nearest by
    // squared distance wins, starting from the primary.
    if (QScreen* s = QGuiApplication::screenAt(point)) return s;
    QScreen* best = QGuiApplication::primaryScreen();
    long long bestDistance = LLONG_MAX;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // Distance to the rectangle, zero along an axis the point lies within; e.g. point (-10,
        // 50) against a screen spanning x 0..1919 gives dx 10.
        const long long dx = point.x() < g.left() ? g.left() - point.x() : std::max(0, point.x() - g.right());
        const long long dy = point.y() < g.top() ? g.top() - point.y() : std::max(0, point.y() - g.bottom());
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = s;
        }
    }
    return best;
}

}  // namespace

int TScreen::FormCount() const { return int(AllForms().size()); }

TCustomForm* TScreen::Forms(int index) const
{
    const auto forms = AllForms();
    if (index < 0 || index >= int(forms.size())) ThrowListIndexError(index);
    return forms[index];
}

int TScreen::Width() const { return DesktopRect().Width(); }

int TScreen::Height() const { return DesktopRect().Height(); }

TRect TScreen::DesktopRect() const
{
    // virtualGeometry spans the primary screen's whole virtual desktop; with no screen the
    // rectangle is empty.
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? QRectToRect(s->virtualGeometry()) : TRect{};
}

TRect TScreen::WorkAreaRect() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? QRectToRect(s->availableGeometry()) : TRect{};
}

TRect TScreen::MonitorWorkAreaAt(TPoint p) const
{
    QScreen* s = NearestScreen(p);
    return s ? QRectToRect(s->availableGeometry()) : TRect{};
}

}  // namespace platform
