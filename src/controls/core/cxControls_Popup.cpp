// The popup form base, drag images and the size frame, and the popup-menu procedures.
#include "controls/core/cxControls.h"

#include <QApplication>
#include <QGuiApplication>

namespace cx {

using namespace platform;

// ---- popup position -------------------------------------------------------------------------

TPoint ComputePopupPosition(const TRect& owner, TSize size, TcxPopupAlignHorz alignHorz, TcxPopupAlignVert alignVert,
                            TcxPopupDirection direction, const std::function<TRect(TPoint)>& workAreaAt)
{
    // Short names for the owner's edges and the popup's size.
    const int L = owner.Left, T = owner.Top, R = owner.Right, B = owner.Bottom, W = size.cx, H = size.cy;
    TcxPopupAlignHorz ah = alignHorz;  // working copies: flipping leaves the stored alignments alone
    TcxPopupAlignVert av = alignVert;
    int x = L, y = B;
    // Vertical direction puts the popup above or below the owner, aligned along its edges;
    // horizontal puts it beside the owner, aligned along its sides. Owner (100, 50, 200, 70), size
    // 80 x 40, vertical, pahRight and pavBottom give (120, 70).
    auto place = [&] {
        if (ah == pahCenter) x = (L + R - W) / 2;
        if (av == pavCenter) y = (T + B - H) / 2;
        if (direction == pdHorizontal) {
            if (ah == pahLeft) x = L - W;
            if (ah == pahRight) x = R;
            if (av == pavTop) y = T;
            if (av == pavBottom) y = B - H;
        } else {
            if (ah == pahLeft) x = L;
            if (ah == pahRight) x = R - W;
            if (av == pavTop) y = T - H;
            if (av == pavBottom) y = B;
        }
    };
    place();
    // The owner edge the window was put against decides the monitor.
    TPoint anchor;
    if (direction == pdVertical)
        anchor = {L, av == pavTop ? T : av == pavBottom ? B : (T + B) / 2};
    else
        anchor = {ah == pahLeft ? L : ah == pahRight ? R : (L + R) / 2, T};
    // The work area of the anchor's monitor drives both the flipping and the clamping below.
    const TRect work = workAreaAt(anchor);
    if (direction == pdVertical) {
        const int roomAbove = T - work.Top, roomBelow = work.Bottom - B;
        // Flips only when the popup overruns and the other side has strictly more room. Owner
        // bottom 700 with top 680, work bottom 768 and H 100: 800 > 768 and 68 < 680, so it moves
        // above to y 580. An overrun above flips down on ties.
        if (av == pavBottom && y + H > work.Bottom && roomBelow < roomAbove) {
            av = pavTop;
            place();
        } else if (av == pavTop && y < work.Top && !(roomAbove > roomBelow)) {
            av = pavBottom;
            place();
        }
    } else {
        const int roomLeft = L - work.Left, roomRight = work.Right - R;
        // Same rule sideways; ties go to the right.
        if (ah == pahRight && x + W > work.Right && roomRight < roomLeft) {
            ah = pahLeft;
            place();
        } else if (ah == pahLeft && x < work.Left && !(roomLeft > roomRight)) {
            ah = pahRight;
            place();
        }
    }
    // Along the owner's edge the popup is pushed back inside; the left edge is checked last, so a
    // popup wider than the work area starts at its left.
    if (direction == pdVertical || ah == pahCenter) {
        if (x + W > work.Right) x = work.Right - W;
        if (x < work.Left) x = work.Left;
    }
    // Likewise vertically; a popup taller than the work area starts at its top.
    if (direction == pdHorizontal || av == pavCenter) {
        if (y + H > work.Bottom) y = work.Bottom - H;
        if (y < work.Top) y = work.Top;
    }
    return {x, y};
}

// ---- popup window ---------------------------------------------------------------------------

TcxPopupWindow::TcxPopupWindow() : m_canvas(std::make_unique<TcxCanvas>(&TForm::Canvas()))
{
    TForm::SetBorderStyle(TFormBorderStyle::bsNone);
    SetDefaultMonitor(TDefaultMonitor::dmDesktop);
    SetFormStyle(TFormStyle::fsStayOnTop);
    // The application losing the activation closes the popup.
    m_appStateConnection = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                            [this](Qt::ApplicationState state) {
                                                // Only a visible popup is closed when the
                                                // application stops being active.
                                                if (state != Qt::ApplicationActive && isVisible()) ClosePopup();
                                            });
}

TcxPopupWindow::~TcxPopupWindow() { BeforeDestruction(); }

void TcxPopupWindow::SetBorderStyle(TcxPopupBorderStyle style)
{
    if (style == m_borderStyle) return;
    // Children move back by the offset FitToContents added, so the next fit starts from their
    // unshifted places.
    MoveChildren(-m_childOffset.X, -m_childOffset.Y);
    m_childOffset = {};
    m_borderStyle = style;
    Invalidate();
}

void TcxPopupWindow::MoveChildren(int dx, int dy)
{
    if (dx == 0 && dy == 0) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    }
}

// Ignores its argument: the width depends only on the style, 1 for flat and ultra flat, 2 for 3D,
// 0 otherwise.
int TcxPopupWindow::FrameWidth(int) const
{
    switch (m_borderStyle) {
    case pbsUltraFlat:
    case pbsFlat: return 1;
    case pbs3D: return 2;
    default: return 0;
    }
}

TRect TcxPopupWindow::InnerRect() const
{
    TRect r = ClientRect();
    // Indices 0 to 3 are taken as left, top, right and bottom.
    r.Left += SideBorderWidth(0);
    r.Top += SideBorderWidth(1);
    r.Right -= SideBorderWidth(2);
    r.Bottom -= SideBorderWidth(3);
    return r;
}

TRect TcxPopupWindow::OwnerScreenBounds() const
{
    // Owner bounds are mapped from the owner parent's coordinates on each call; with no parent
    // they are used as they are.
    return m_ownerParent ? MapRectBetweenWindows(m_ownerParent, nullptr, m_ownerBounds) : m_ownerBounds;
}

void TcxPopupWindow::TakeOwnerFont()
{
    // Only a TControl owner parent lends its font; otherwise the font is left alone.
    if (auto* owner = dynamic_cast<TControl*>(m_ownerParent.data())) Font().Assign(&owner->Font());
}

TPoint TcxPopupWindow::ComputePopupPosition()
{
    return cx::ComputePopupPosition(OwnerScreenBounds(), {Width(), Height()}, m_alignHorz, m_alignVert, m_direction,
                                    [](TPoint p) { return MonitorWorkAreaAt(p); });
}

// Children are placed inside the frame once: opening again leaves them where they are.
void TcxPopupWindow::FitToContents()
{
    if (!m_adjustable) return;
    const int left = SideBorderWidth(0), top = SideBorderWidth(1);
    int right = 0, bottom = 0;
    const int count = ControlCount();
    for (int i = 0; i < count; ++i) {
        TControl* c = Controls(i);
        // Subtracting the old offset gives each child's unshifted place, so repeating the fit
        // lands it on the same spot: a base of (0, 0) with a 1 pixel frame is placed at (1, 1)
        // every time.
        const int x = c->Left() - m_childOffset.X, y = c->Top() - m_childOffset.Y;
        right = std::max(right, x + c->Width());
        bottom = std::max(bottom, y + c->Height());
        c->SetBounds(x + left, y + top, c->Width(), c->Height());
    }
    m_childOffset = {left, top};
    // With no children the size stays; otherwise it becomes content plus frames, so a 100 x 50
    // child in a 2 pixel 3D frame gives 104 x 54.
    if (count > 0 || right > 0 || bottom > 0)
        SetBounds(Left(), Top(), left + right + SideBorderWidth(2), top + bottom + SideBorderWidth(3));
}

void TcxPopupWindow::DrawFrame()
{
    TRect r{0, 0, Width(), Height()};
    switch (m_borderStyle) {
    case pbsUltraFlat: Canvas().DrawFrameSides(r, m_frameColor); break;
    case pbsFlat: Canvas().DrawEdgeFrame(r, false, false); break;
    // Two nested edge frames, the inner one a pixel in, fill the 3D frame width of 2.
    case pbs3D:
        Canvas().DrawEdgeFrame(r, false, true);
        r.Inflate(-1, -1);
        Canvas().DrawEdgeFrame(r, false, false);
        break;
    default: break;
    }
}

void TcxPopupWindow::Paint()
{
    TForm::Paint();
    // Drawn after the form's own painting so the frame lies on top.
    DrawFrame();
}

void TcxPopupWindow::OpenPopup()
{
    m_previousActiveWindow = QApplication::activeWindow();
    TakeOwnerFont();
    // The fit runs before the position because the position uses the new Width and Height.
    FitToContents();
    SetLeft(ComputePopupPosition().X);
    SetTop(ComputePopupPosition().Y);
    Show();
}

void TcxPopupWindow::Deactivate()
{
    TForm::Deactivate();
    // Losing the window's activation closes the popup, as losing the application's does.
    ClosePopup();
}

void TcxPopupWindow::CMVisibleChanged(TMessage& message)
{
    TForm::CMVisibleChanged(message);
    HandleVisibilityChange();
}

// ---- drag images and the size frame ---------------------------------------------------------

TcxCustomDragImage::TcxCustomDragImage()
{
    SetBounds(0, 0, 0, 0);
    // Translucent by default; the size frame and the panning anchor turn blending off.
    SetAlphaBlendValue(180);
    SetAlphaBlend(true);
    SetPopupMode(TPopupMode::pmExplicit);
    // The image never takes the mouse or the activation.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlags(windowFlags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

TcxCustomDragImage::~TcxCustomDragImage() { SetPopupMode(TPopupMode::pmNone); }

void TcxCustomDragImage::ApplyShowCommand(int command)
{
    // Any nonzero command shows the image; zero hides it.
    SetVisible(command != 0);
    update();
}

TcxSizeFrame::TcxSizeFrame(int frameWidth) : m_frameWidth(frameWidth) { SetAlphaBlend(false); }

void TcxSizeFrame::PlaceAt(const TRect& screenRect)
{
    // The region starts as the whole rectangle in the frame's own coordinates; SetBounds hollows
    // it.
    m_region = TcxRegion(TRect{0, 0, screenRect.Width(), screenRect.Height()});
    SetBounds(screenRect.Left, screenRect.Top, screenRect.Width(), screenRect.Height());
}

void TcxSizeFrame::SetBounds(int left, int top, int width, int height)
{
    TcxCustomDragImage::SetBounds(left, top, width, height);
    // A frame that would meet itself, such as width 3 on a 6 pixel window, leaves region and mask
    // as they were.
    if (2 * m_frameWidth >= Width() || 2 * m_frameWidth >= Height()) return;  // too small: as it was
    if (!m_fillSelection) {
        QRegion inner = m_region.Handle();
        // Intersecting with copies shifted by the frame width each way keeps points at least that
        // far inside; removing them leaves a ring. For 100 x 60 and width 3 the removed part is
        // (3, 3) to (97, 57).
        for (const QPoint shift : {QPoint(m_frameWidth, 0), QPoint(0, m_frameWidth), QPoint(-m_frameWidth, 0),
                                   QPoint(0, -m_frameWidth)})
            inner &= inner.translated(shift);
        m_region.SetHandle(m_region.Handle() - inner);
    }
    // The mask is set only when it differs.
    if (mask() != m_region.Handle()) setMask(m_region.Handle());
}

void TcxSizeFrame::Paint()
{
    const TRect r = ClientRect();
    TControl::Canvas().Handle()->FillRect(r, GrayPatternBrush());
}

// ---- popup menus ----------------------------------------------------------------------------

int PopupMenuHeight(TPopupMenu* menu)
{
    if (!menu) return 0;
    TcxScreenCanvas canvas;
    canvas.Font().Assign(&Screen().MenuFont());
    // A plain item is the menu font's text height plus 4 pixels.
    const int itemHeight = canvas.Canvas()->TextHeight(QStringLiteral("Qg")) + 4;
    int tallest = 0, column = 0;
    const TMenuItem& items = menu->Items();
    for (int i = 0; i < items.Count(); ++i) {
        TMenuItem* item = items.Items(i);
        if (!item->Visible()) continue;
        if (item->Break() != TMenuBreak::mbNone) {  // the item starts a new column
            tallest = std::max(tallest, column);
            column = 0;
        }
        int width = 0, height = itemHeight;
        // Owner-drawn menus and items with images measure themselves and may change the height.
        if (menu->OwnerDraw() || item->ImageList()) item->MeasureItem(*canvas.Canvas(), width, height);
        column += height;
    }
    // The tallest column plus 4: items of 17 in columns of 5 and 3 give 85 + 4 = 89.
    return std::max(tallest, column) + 4;
}

bool PopupMenuHandlesShortCut(TComponent* menu, const TMessage& keyMessage)
{
    if (!menu) return false;
    // The library's menu interface is tried first, then a plain popup menu; any other component
    // handles nothing.
    if (auto* own = dynamic_cast<IcxPopupMenu*>(menu)) return own->IsShortCutKey(keyMessage);
    if (auto* popup = dynamic_cast<TPopupMenu*>(menu)) return popup->IsShortCut(keyMessage);
    return false;
}

bool ShowPopupMenuControl(TControl* control, TComponent* menu, int x, int y)
{
    if (!menu) return false;
    if (auto* own = dynamic_cast<IcxPopupMenu*>(menu)) {
        own->Popup(x, y);
        return true;
    }
    auto* popup = dynamic_cast<TPopupMenu*>(menu);
    // A plain popup menu opens only with AutoPopup set, after recording the control as its popup
    // component.
    if (!popup || !popup->AutoPopup()) return false;
    popup->SetPopupComponent(control);
    popup->Popup(x, y);
    return true;
}

}  // namespace cx
