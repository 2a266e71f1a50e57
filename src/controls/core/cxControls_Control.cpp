// The library's control base: look-and-feel and border, its own scroll bars with the size grip,
// the wheel, focus on click, the mouse-capture object, the own drag and drop, popup-menu short-cuts
// and the keys wanted from the dialog manager.
#include "controls/core/cxControls_p.h"

#include "controls/core/cxScrollBar.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Services.h"

#include <QApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace cx {

using namespace platform;

namespace {

// One notch of a wheel.
constexpr int kWheelDelta = 120;
// More steps than any real wheel turn gives; a flood of deltas cannot keep the control busy longer.
constexpr int kMaxWheelStepsPerTurn = 1000;
// Rounds of asking a descendant for its scroll parameters before its answer counts as final.
constexpr int kMaxParameterRounds = 4;
// Nested recalculations before the bars are kept as they are.
constexpr int kMaxRecalculationDepth = 8;

// Runs a step of the platform without the event: it is fired once, by the control itself.
template <class Step>
void WithEventHeldBack(TNotifyEvent& event, Step step)
{
    // The handler is moved out and the slot emptied, so the platform's step finds no handler to
    // call. The scope guard puts the handler back even when the step throws, so the control's own
    // call made afterwards still finds it.
    TNotifyEvent own = std::move(event);
    event = nullptr;
    const auto restore = qScopeGuard([&event, &own] { event = std::move(own); });
    step();
}

// A weak link to the control while a step may destroy it.
class AliveGuard {
public:
    // A link is registered for the object here and removed when the guard goes. Alive is false
    // when no link was made or when its target has become null. Callers check it after each step
    // that can destroy the control, and return at once if it is false.
    explicit AliveGuard(TObject* object) : m_link(AddObjectLink(object)) {}
    ~AliveGuard() { RemoveObjectLink(m_link); }
    bool Alive() const { return m_link && m_link->Target() != nullptr; }

private:
    std::unique_ptr<TcxObjectLink> m_link;
};

}  // namespace

// ---- scroll bar of a control ----------------------------------------------------------------

TcxControlScrollBar::TcxControlScrollBar(QWidget* parent) : TcxScrollBar(parent)
{
    // The bar starts hidden, without a frame and out of the tab order. It becomes visible only
    // when ApplyData finds Visible set in its data.
    SetColor(clBtnFace);
    SetControlStyle((ControlStyle() & ~unsigned(csFramed)) | csNoDesignVisible);
    SetTabStop(false);
    SetVisible(false);
}

TcxControlScrollBar::~TcxControlScrollBar() { BeforeDestruction(); }

void TcxControlScrollBar::ApplyData()
{
    // Range, position, page and steps reach the bar only while the data says it is visible. A bar
    // that is to hide keeps whatever values it had.
    if (m_data.Visible) {
        SetScrollParams(m_data.Min, m_data.Max, m_data.Position, m_data.PageSize);
        SetSmallChange(m_data.SmallChange);
        SetLargeChange(m_data.LargeChange);
    }
    SetEnabled(m_data.Enabled);
    // Visibility is written only when it actually flips. Each flip is followed by
    // CM_SHOWINGCHANGED.
    if (m_data.Visible != Visible()) {
        SetVisible(m_data.Visible);
        Perform(CM_SHOWINGCHANGED);
    }
}

void TcxControlScrollBar::WndProc(TMessage& message)
{
    // Answering 1 to the design-time hit test makes the bar take mouse messages in design mode as
    // well.
    if (message.Msg == CM_DESIGNHITTEST) {
        message.Result = 1;
        return;
    }
    // A press on the bar first gives focus to its parent. A TcxControl parent is focused only when
    // FocusOnScrollBarClick allows it and it can focus. Any other parent is focused whenever it
    // can focus. Focusing can run handlers that destroy this bar, so the base handler runs only if
    // the guard still sees it alive.
    if (message.Msg == WM_LBUTTONDOWN) {
        AliveGuard guard(this);
        if (auto* control = dynamic_cast<TcxControl*>(Parent())) {
            if (control->FocusOnScrollBarClick() && control->CanFocus()) control->SetFocus();
        } else if (TControl* parent = Parent(); parent && parent->CanFocus()) {
            parent->SetFocus();
        }
        if (!guard.Alive()) return;
    }
    TcxScrollBar::WndProc(message);
}

// ---- size grip ------------------------------------------------------------------------------

TcxSizeGrip::TcxSizeGrip(QWidget* parent) : TCustomControl(parent)
{
    SetColor(clBtnFace);
    // The grip is opaque and hidden in the designer. Its own look-and-feel object repaints it on
    // every change.
    SetControlStyle(ControlStyle() | csNoDesignVisible | csOpaque);
    m_lookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); };
}

TcxSizeGrip::~TcxSizeGrip() { BeforeDestruction(); }

void TcxSizeGrip::Paint()
{
    TcxCanvas canvas(&TCustomControl::Canvas());
    // The whole client area is filled with the grip colour that the painter gives.
    canvas.FillRectangleWithColor(ClientRect(), m_lookAndFeel->Painter()->SizeGripAreaColor());
}

// ---- control: life ----------------------------------------------------------------------------

TcxControl::TcxControl(QWidget* parent)
    : TCustomControl(parent), m_canvas(std::make_unique<TcxCanvas>(&TCustomControl::Canvas()))
{
    // The cursor set at construction is remembered; CursorAt returns it for every point unless a
    // descendant overrides CursorAt.
    m_defaultCursor = Cursor();
    m_lookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel* sender, TcxLookAndFeelValues changed) {
        LookAndFeelChangeHandler(sender, changed);
    };
    // Both bars are allowed by default. SetScrollBarData shows a bar only when this setting
    // chooses its kind.
    m_scrollBars = ssBoth;
    SetControlStyle(ControlStyle() | csParentBackground);
    // The listener added here is removed again in the destructor.
    ResourceStringsRepositoryInstance().AddListener(this);
    // The window's creation step runs once the descendant is whole (its constructor may send
    // messages already): the bars then follow what it answers.
    QMetaObject::invokeMethod(this, [this] { CreateWnd(); }, Qt::QueuedConnection);
}

TcxControl::~TcxControl()
{
    // The teardown order is: listeners removed, any platform drag ended as not dropped, then
    // panning, the bar objects (which also drops the settings listener), font listeners, the own
    // drag object, canvas and look-and-feel. Object links are cleared last.
    BeforeDestruction();
    ResourceStringsRepositoryInstance().RemoveListener(this);
    EndDrag(false);
    m_panning.reset();
    DestroyScrollBarObjects();
    m_fontListeners.clear();
    m_dragAndDropObject.reset();
    m_activeCanvas.reset();
    m_lookAndFeel.reset();
    ClearObjectLinks(this);
}

void TcxControl::AfterConstruction()
{
    // The bar objects are created here rather than in the constructor, so the virtual
    // UsesScrollBars and TakesFocus are asked at this point. The tab stop follows TakesFocus.
    TCustomControl::AfterConstruction();
    CreateScrollBarObjects();
    SetTabStop(TakesFocus());
}

void TcxControl::CreateWnd()
{
    // The flag makes the queued creation run at most once. It is skipped for a control already
    // being destroyed.
    if (m_windowCreated || Destroying()) return;
    m_windowCreated = true;
    // The bar objects are brought in line with UsesScrollBars first, then given this control as
    // parent. Their standard sizes are read last, which may lay them out through BoundsChanged.
    SyncScrollBarObjects();
    AttachInternalControls();
    ReadScrollBarMetrics();
}

void TcxControl::SetLookAndFeel(const TcxLookAndFeel& value) { m_lookAndFeel->Assign(&value); }

void TcxControl::LookAndFeelChangeHandler(TcxLookAndFeel* sender, TcxLookAndFeelValues changed)
{
    if (Destroying() || QCoreApplication::closingDown()) return;
    LookAndFeelUpdated(sender, changed);
    // The border's width follows the painter: the client area and the bars move with it.
    if (m_borderStyle != TcxControlBorderStyle::None) BoundsChanged();
    Invalidate();
}

TcxCustomLookAndFeelPainterClass TcxControl::PainterClass() const
{
    // EffectiveLookAndFeel is not const, so the const method casts constness away to ask it for
    // the painter.
    return const_cast<TcxControl*>(this)->EffectiveLookAndFeel()->Painter();
}

void TcxControl::SetBorderStyle(TcxControlBorderStyle value)
{
    // Setting the same value does nothing. A new border style changes the client bounds, so the
    // bars are recalculated and the control repainted.
    if (value == m_borderStyle) return;
    m_borderStyle = value;
    BoundsChanged();
    Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle value)
{
    // A new choice of bars only recalculates. SetScrollBarData then refuses to show a bar of a
    // kind that is not chosen.
    if (value == m_scrollBars) return;
    m_scrollBars = value;
    BoundsChanged();
}

// ---- bounds ---------------------------------------------------------------------------------

int TcxControl::BorderThickness() const
{
    // No border means zero thickness. Any other style takes the painter's border width.
    return m_borderStyle == TcxControlBorderStyle::None ? 0 : PainterClass()->BorderWidth();
}

// Explicit bounds, when set, replace the client rectangle as the area the border and the bars are
// laid into.
TRect TcxControl::OuterBounds() const { return m_explicitBounds.IsEmpty() ? ClientRect() : m_explicitBounds; }

TRect TcxControl::ClientBounds() const
{
    // The outer area shrinks by the border on every side, then by the height of a shown horizontal
    // bar at the bottom and the width of a shown vertical bar at the right. For example, with
    // client 0,0,200,100, a border of 2 and bars of 17, the result is 2,2,181,81.
    TRect r = OuterBounds();
    const int border = BorderThickness();
    r.Inflate(-border, -border);
    if (HorzScrollBarShown()) r.Bottom -= m_hScrollBar->Height();
    if (VertScrollBarShown()) r.Right -= m_vScrollBar->Width();
    return r;
}

TRect TcxControl::HorzScrollBarBounds() const
{
    // The strip lies just under the client bounds and is as wide as they are. In the example above
    // it is 2,81,181,98. Its height is 0 when the bar object does not exist.
    TRect r = ClientBounds();
    r.Top = r.Bottom;
    r.Bottom = r.Top + (m_hScrollBar ? m_hScrollBar->Height() : 0);
    return r;
}

TRect TcxControl::VertScrollBarBounds() const
{
    // The strip lies just right of the client bounds and is as tall as they are. In the example it
    // is 181,2,198,81.
    TRect r = ClientBounds();
    r.Left = r.Right;
    r.Right = r.Left + (m_vScrollBar ? m_vScrollBar->Width() : 0);
    return r;
}

TRect TcxControl::SizeGripBounds() const
{
    // The corner takes the vertical strip's columns and the horizontal strip's rows: 181,81,198,98
    // in the example.
    const TRect h = HorzScrollBarBounds(), v = VertScrollBarBounds();
    return {v.Left, h.Top, v.Right, h.Bottom};
}

void TcxControl::Resize()
{
    TCustomControl::Resize();
    // Any resize relays the bars.
    BoundsChanged();
}

void TcxControl::BoundsChanged()
{
    // Bars are recalculated before the redraw. A control that needs a full redraw also invalidates
    // its see-through children.
    RecalculateScrollBars();
    if (NeedsFullRedraw()) InvalidateControlAndChildren(this, true);
}

// ---- scroll-bar objects ---------------------------------------------------------------------

std::unique_ptr<TcxControlScrollBar> TcxControl::CreateScrollBar(TScrollBarKind kind)
{
    // The bar is created with this control as owner, and its kind is set before the caller wires
    // it up.
    auto bar = Create<TcxControlScrollBar>(this);
    bar->SetKind(kind);
    return bar;
}

void TcxControl::CreateScrollBarObjects()
{
    // Nothing is made for a control without bars. An existing grip marks that all three objects
    // were already made, because the grip is created after both bars.
    if (!UsesScrollBars() || m_sizeGrip) return;
    m_hScrollBar = CreateScrollBar(sbHorizontal);
    m_vScrollBar = CreateScrollBar(sbVertical);
    m_sizeGrip = std::make_unique<TcxSizeGrip>(this);
    m_sizeGrip->SetVisible(false);
    // Each bar's scroll notice goes to ScrollBarScrolled with the bar itself. Each bar's
    // look-and-feel follows the control's as its master, as does the grip's.
    for (TcxControlScrollBar* bar : {m_hScrollBar.get(), m_vScrollBar.get()}) {
        bar->OnScroll = [this, bar](TObject*, TScrollCode code, int& position) { ScrollBarScrolled(bar, code, position); };
        bar->SetControlStyle(bar->ControlStyle() | csReplicatable);
        bar->LookAndFeel().AttachToMaster(m_lookAndFeel.get());
    }
    m_sizeGrip->SetControlStyle(m_sizeGrip->ControlStyle() | csReplicatable);
    m_sizeGrip->LookAndFeel().AttachToMaster(m_lookAndFeel.get());
    // The control listens to the settings controller only while the bar objects exist;
    // DestroyScrollBarObjects removes it again.
    if (TcxSettingsController* settings = SettingsController()) settings->AddListener(this);
}

void TcxControl::DestroyScrollBarObjects()
{
    // With none of the objects present there is nothing to release, and the settings listener is
    // not removed a second time.
    if (!m_sizeGrip && !m_hScrollBar && !m_vScrollBar) return;
    if (TcxSettingsController* settings = SettingsController()) settings->RemoveListener(this);
    // The grip goes first, then the vertical and the horizontal bar.
    m_sizeGrip.reset();
    m_vScrollBar.reset();
    m_hScrollBar.reset();
}

void TcxControl::SyncScrollBarObjects()
{
    // Creating is a no-op when the objects already exist. Destroying is a no-op when none exist.
    if (UsesScrollBars())
        CreateScrollBarObjects();
    else
        DestroyScrollBarObjects();
}

void TcxControl::AttachInternalControls()
{
    // Only controls with bars parent their internal controls; missing objects are skipped.
    if (!UsesScrollBars()) return;
    for (TControl* c : std::initializer_list<TControl*>{m_hScrollBar.get(), m_vScrollBar.get(), m_sizeGrip.get()})
        if (c) c->SetParent(this);
}

void TcxControl::ReadScrollBarMetrics()
{
    if (!UsesScrollBars() || !m_hScrollBar || !m_vScrollBar) return;
    // The sizes come from the standard metrics for each kind. The layout is redone only when
    // either size differs from the current one.
    const int height = StandardScrollBarSize(sbHorizontal), width = StandardScrollBarSize(sbVertical);
    if (height == m_hScrollBar->Height() && width == m_vScrollBar->Width()) return;
    m_hScrollBar->SetHeight(height);
    m_vScrollBar->SetWidth(width);
    BoundsChanged();
}

bool TcxControl::IsInternalChild(const TControl* control) const
{
    // A null control is never internal.
    return control && (control == m_hScrollBar.get() || control == m_vScrollBar.get() || control == m_sizeGrip.get());
}

void TcxControl::BringScrollBarsToFront()
{
    // Each existing internal control is raised above its siblings, bars first and grip last.
    for (TControl* c : std::initializer_list<TControl*>{m_hScrollBar.get(), m_vScrollBar.get(), m_sizeGrip.get()})
        if (c) c->raise();
}

void TcxControl::PlaceScrollBars()
{
    // Only shown bars are placed; the grip is placed only while it is visible.
    if (HorzScrollBarShown()) m_hScrollBar->SetBoundsRect(HorzScrollBarBounds());
    if (VertScrollBarShown()) m_vScrollBar->SetBoundsRect(VertScrollBarBounds());
    if (m_sizeGrip && m_sizeGrip->Visible()) m_sizeGrip->SetBoundsRect(SizeGripBounds());
}

// The bars and the grip are windows of their own and paint themselves; they only need to show what
// is pending when the control paints.
void TcxControl::RefreshScrollBarWindows()
{
    // Only visible windows with a pending invalid region are invalidated again.
    for (TControl* c : std::initializer_list<TControl*>{m_hScrollBar.get(), m_vScrollBar.get(), m_sizeGrip.get()})
        if (c && c->Visible() && !c->InvalidRegion().isEmpty()) c->Invalidate();
}

// ---- scroll-bar parameters ------------------------------------------------------------------

bool TcxControl::HorzScrollBarShown() const
{
    if (!UsesScrollBars() || !m_hScrollBar) return false;
    // While parameters are being calculated, the answer is the planned visibility in the bar's
    // data, not the widget's. ClientBounds and the bar bounds therefore already shrink for bars
    // that are planned but not yet shown.
    return m_calculatingScrollBarsParams ? m_hScrollBar->Data().Visible : m_hScrollBar->Visible();
}

bool TcxControl::VertScrollBarShown() const
{
    if (!UsesScrollBars() || !m_vScrollBar) return false;
    return m_calculatingScrollBarsParams ? m_vScrollBar->Data().Visible : m_vScrollBar->Visible();
}

const TcxScrollBarData& TcxControl::ScrollBarData(TScrollBarKind kind) const
{
    // A missing bar answers with one shared default-constructed data record.
    static const TcxScrollBarData none;
    const TcxControlScrollBar* bar = kind == sbHorizontal ? m_hScrollBar.get() : m_vScrollBar.get();
    return bar ? bar->Data() : none;
}

void TcxControl::SetScrollBarData(TScrollBarKind kind, int min, int max, int position, int pageSize, int smallChange,
                                  bool allowShow, bool allowHide)
{
    TcxControlScrollBar* bar = kind == sbHorizontal ? m_hScrollBar.get() : m_vScrollBar.get();
    if (!bar) return;
    TcxScrollBarData& d = bar->Data();
    // A bar counts as chosen when both bars are allowed or when the setting names its own kind.
    const bool chosen = m_scrollBars == ssBoth || m_scrollBars == (kind == sbHorizontal ? ssHorizontal : ssVertical);
    d.AllowShow = allowShow && chosen;
    d.AllowHide = allowHide;
    // A bar that may not show is planned hidden. Its range fields are left as they were.
    if (!d.AllowShow) {
        d.Visible = false;
        return;
    }
    // A negative page counts as zero. The range size is computed in 64 bits so that max - min + 1
    // cannot overflow. For example, min 0, max 99 and page 100 give 100 >= 100, so there is
    // nothing to scroll; a page of 50 scrolls.
    pageSize = std::max(0, pageSize);
    if (max < min || std::int64_t(pageSize) >= std::int64_t(max) - min + 1) {
        // Nothing to scroll: the bar goes, or stays disabled when it may not hide.
        d.Visible = !d.AllowHide;
        // A bar that may not hide stays visible but disabled. Its old range is kept.
        if (!d.AllowHide) d.Enabled = false;
        return;
    }
    // A position outside the range is brought into it; the bar still has something to scroll.
    d.Min = min;
    d.Max = max;
    // For example, position 150 in range 0..99 becomes 99.
    d.Position = std::clamp(position, min, max);
    d.PageSize = pageSize;
    // Both steps are clamped to 1..32767 to fit the 16-bit fields. A page of 0 gives a large
    // change of 1.
    d.SmallChange = std::int16_t(std::clamp(smallChange, 1, 32767));
    d.LargeChange = std::int16_t(std::clamp(pageSize, 1, 32767));
    d.Visible = true;
    d.Enabled = true;
}

void TcxControl::CalculateScrollBarsParameters()
{
    // A calculation started from inside FillScrollBarsParameters returns at once. Callers must
    // have both bar objects, because they are dereferenced without a check.
    if (m_calculatingScrollBarsParams) return;
    TcxScrollBarData& h = m_hScrollBar->Data();
    TcxScrollBarData& v = m_vScrollBar->Data();
    m_calculatingScrollBarsParams = true;
    const auto restore = qScopeGuard([this] { m_calculatingScrollBarsParams = false; });
    // Each calculation starts from no bars. Each round lets the descendant fill the data against
    // the client bounds that the previous round's planned bars leave.
    h.Visible = false;
    v.Visible = false;
    // Rounds stop when visibility stops changing, or after four rounds. For example: round one
    // plans the vertical bar; round two finds the now narrower client needs the horizontal bar
    // too; round three changes nothing and stops.
    for (int round = 0; round < kMaxParameterRounds; ++round) {
        const bool wasH = h.Visible, wasV = v.Visible;
        FillScrollBarsParameters();
        if (h.Visible == wasH && v.Visible == wasV) break;
    }
}

void TcxControl::RecalculateScrollBars()
{
    if (!UsesScrollBars() || !m_hScrollBar || !m_vScrollBar) return;
    // While the bars are locked, the request is only remembered; UnlockScrollBars replays it once
    // the last lock goes.
    if (m_scrollBarsLockCount > 0) {
        m_updateScrollBarsNeeded = true;
        return;
    }
    // A call made while another recalculation is running is nested. Only the outer call records
    // the starting visibility and resets the depth.
    const bool nested = m_updatingScrollBars;
    if (!nested) {
        m_initialHScrollBarVisible = HorzScrollBarShown();
        m_initialVScrollBarVisible = VertScrollBarShown();
        m_recalculationDepth = 0;
    }
    const bool savedUpdating = m_updatingScrollBars;
    m_updatingScrollBars = true;
    ++m_recalculationDepth;
    // On every exit the updating flag and depth are restored. The outer call also clears the
    // settled flag, so the next outer call recalculates again.
    const auto restore = qScopeGuard([this, nested, savedUpdating] {
        if (!nested) m_isInitialScrollBarsParams = false;
        m_updatingScrollBars = savedUpdating;
        --m_recalculationDepth;
    });
    // Visibility on entry is compared after the work; a change relays everything through
    // BoundsChanged.
    const bool wasH = HorzScrollBarShown(), wasV = VertScrollBarShown();
    // Once a nested call has settled on the starting visibility, deeper calls skip the calculation
    // and only relay what is there.
    if (!m_isInitialScrollBarsParams) {
        CalculateScrollBarsParameters();
        TcxScrollBarData& h = m_hScrollBar->Data();
        TcxScrollBarData& v = m_vScrollBar->Data();
        // Both bars may go when the room of the other one is what makes each content fit.
        if (h.Visible && h.Enabled && h.AllowHide && v.Visible && v.Enabled && v.AllowHide) {
            // Each bar counts as fitting only when it scrolls in pixels and the room the other bar
            // takes would cover the rest of its range. For example: horizontal range 0..509, page
            // 500 and a vertical bar of 17 give 517 >= 510.
            const int vWidth = m_vScrollBar->Width(), hHeight = m_hScrollBar->Height();
            const bool hFits = ScrollsInPixels(sbHorizontal) &&
                               std::int64_t(vWidth) + h.PageSize >= std::int64_t(h.Max) - h.Min + 1;
            const bool vFits = ScrollsInPixels(sbVertical) &&
                               std::int64_t(hHeight) + v.PageSize >= std::int64_t(v.Max) - v.Min + 1;
            if (hFits && vFits) {
                // Copies are taken because SetScrollBarData writes into the same data records.
                // Giving each bar its page plus the other bar's room makes both find nothing to
                // scroll, so both are planned hidden.
                const TcxScrollBarData hd = h, vd = v;
                SetScrollBarData(sbHorizontal, hd.Min, hd.Max, hd.Position, hd.PageSize + vWidth, hd.SmallChange,
                                 hd.AllowShow, hd.AllowHide);
                SetScrollBarData(sbVertical, vd.Min, vd.Max, vd.Position, vd.PageSize + hHeight, vd.SmallChange,
                                 vd.AllowShow, vd.AllowHide);
            }
        }
        // Back where the outer call began: the bars toggle. The one that toggles stays, disabled.
        m_isInitialScrollBarsParams = nested && ((h.Visible == m_initialHScrollBarVisible &&
                                                  v.Visible == m_initialVScrollBarVisible) ||
                                                 m_recalculationDepth > kMaxRecalculationDepth);
        if (m_isInitialScrollBarsParams) {
            for (auto [bar, initial] : {std::pair{m_hScrollBar.get(), m_initialHScrollBarVisible},
                                        std::pair{m_vScrollBar.get(), m_initialVScrollBarVisible}}) {
                // Only a bar whose widget visibility differs from the start is forced visible and
                // disabled, in its data and in its widget alike.
                if (bar->Visible() == initial) continue;
                bar->Data().Enabled = false;
                bar->Data().Visible = true;
                bar->SetEnabled(false);
                bar->SetVisible(true);
            }
        } else {
            // Otherwise the planned data is pushed to both widgets, which may change their real
            // visibility.
            m_hScrollBar->ApplyData();
            m_vScrollBar->ApplyData();
        }
    }
    // A change in shown bars changes the client bounds. BoundsChanged recalculates, nested, and
    // does the placing, so this call stops here.
    if (HorzScrollBarShown() != wasH || VertScrollBarShown() != wasV) {
        BoundsChanged();
        return;
    }
    // The grip exists whenever both bars do, since they are created together. It shows only in the
    // corner left when both bars are shown.
    m_sizeGrip->SetVisible(HorzScrollBarShown() && VertScrollBarShown());
    PlaceScrollBars();
    if (KeepScrollBarsOnTop()) BringScrollBarsToFront();
}

void TcxControl::ScrollBarScrolled(TcxControlScrollBar* bar, TScrollCode code, int& position)
{
    // The bar's kind, the scroll code and the position go to ScrollContent unchanged; the position
    // is passed by reference.
    ScrollContent(bar->Kind(), code, position);
}

// Takes the update asked for while the bars were locked.
bool TcxControl::DoScrollBarsNeedUpdate()
{
    // The pending flag is read and cleared in one step, so a request is replayed at most once.
    return std::exchange(m_updateScrollBarsNeeded, false);
}

void TcxControl::UnlockScrollBars()
{
    // Unlocking without a lock does nothing. Only the unlock that brings the count to zero
    // recalculates, and only if a request came in while locked.
    if (m_scrollBarsLockCount == 0) return;
    if (--m_scrollBarsLockCount == 0 && DoScrollBarsNeedUpdate()) RecalculateScrollBars();
}

// ---- scrolling ------------------------------------------------------------------------------

TcxWheelScrollKind TcxControl::WheelScrollKind() const
{
    // By default the wheel scrolls only vertically and only while the vertical bar is shown.
    return VertScrollBarShown() ? TcxWheelScrollKind::Vertical : TcxWheelScrollKind::None;
}

void TcxControl::ScrollStep(TcxDirection direction)
{
    // Left and up map to a line up, right and down to a line down, on the matching bar kind.
    if (direction == dirNone) return;
    const bool horizontal = direction == dirLeft || direction == dirRight;
    const TScrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
    const TScrollCode code = direction == dirLeft || direction == dirUp ? scLineUp : scLineDown;
    TcxControlScrollBar* bar = horizontal ? m_hScrollBar.get() : m_vScrollBar.get();
    int position = 0;
    // Without a bar, position 0 is passed, and CanScrollWithoutBars decides whether to scroll at
    // all.
    if (!UsesScrollBars() || !bar) {
        if (!CanScrollWithoutBars(direction)) return;
    } else {
        position = bar->Position();
    }
    ScrollContent(kind, code, position);
    // Each step is painted at once, so a multi-step wheel turn shows every step.
    Update();
}

bool TcxControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // A handler of the base that takes the wheel ends the processing here.
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // A sideways wheel (a tilted wheel, a touchpad) scrolls sideways, never down the content.
    const TcxWheelScrollKind kind =
        m_sidewaysWheel ? (HorzScrollBarShown() ? TcxWheelScrollKind::Horizontal : TcxWheelScrollKind::None)
                        : WheelScrollKind();
    // A wheel that cannot scroll drops any partial notch and reports the wheel as not handled.
    if (kind == TcxWheelScrollKind::None) {
        m_wheelRemainder = 0;
        return false;
    }
    // Small deltas add up to a notch; a turn back or to the other axis starts counting afresh.
    if (kind != m_wheelRemainderKind || (m_wheelRemainder > 0 && wheelDelta < 0) ||
        (m_wheelRemainder < 0 && wheelDelta > 0))
        m_wheelRemainder = 0;
    m_wheelRemainderKind = kind;
    // The total is kept in 64 bits. For example: deltas of 40, 40 and 40 give no notch, a
    // remainder of 40, then 80, then one notch with remainder 0. A delta of 300 gives two notches
    // and a remainder of 60; -300 gives -2 notches and a remainder of -60.
    const std::int64_t total = std::int64_t(m_wheelRemainder) + wheelDelta;
    const std::int64_t notches = total / kWheelDelta;
    m_wheelRemainder = int(total - notches * kWheelDelta);
    // A partial notch still counts as handled, so the wheel does not pass on to a parent.
    if (notches == 0) return true;
    // A positive delta, the wheel turned away from the user, scrolls up or left.
    const bool back = notches > 0;
    const TcxDirection direction = kind == TcxWheelScrollKind::Horizontal ? (back ? dirLeft : dirRight)
                                                                          : (back ? dirUp : dirDown);
    // Each notch scrolls the system's wheel lines, at least one, up to a cap of 1000 steps. For
    // example, two notches at three lines give six steps.
    const std::int64_t steps =
        std::min<std::int64_t>(std::llabs(notches) * std::max(1, TMouse::WheelScrollLines()), kMaxWheelStepsPerTurn);
    AliveGuard guard(this);
    // Scrolling stops as soon as a step destroys the control.
    for (std::int64_t i = 0; i < steps && guard.Alive(); ++i) ScrollStep(direction);
    return true;
}

// ---- focus and mouse ------------------------------------------------------------------------

bool TcxControl::FocusOnClickAllowed() const
{
    // Clicks never focus in design mode, and only focus a control that takes focus and can focus.
    return !InDesignMode() && m_focusOnClick && TakesFocus() && CanFocus();
}

bool TcxControl::CanReceiveFocus() const
{
    // A control without a parent form is judged by CanFocus alone. Otherwise the form must also be
    // focusable, enabled and visible.
    if (!CanFocus()) return false;
    const TCustomForm* form = GetParentForm(this);
    return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

bool TcxControl::WithinClickArea(int x, int y) const
{
    // With an automatic drag the platform's drag takes the move, never the own drag and drop.
    return DragMode() == TDragMode::dmAutomatic || WithinDragDetectArea(m_mouseDownPos, x, y);
}

bool TcxControl::DesignTimeMouseHit(int, int, TShiftState) const
{
    // In design mode the control keeps the mouse while its own drag is under way or a button is
    // pressed.
    return m_dragAndDropState != TcxDragAndDropState::None || m_mouseButtonPressed;
}

TCursor TcxControl::CursorAt(int, int) { return m_defaultCursor; }

void TcxControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The press point is stored before anything else; WithinClickArea measures the drag threshold
    // from it.
    m_mouseDownPos = {x, y};
    AliveGuard guard(this);
    // On every way out, the pressed flag is set only if the control still lives and still holds
    // the mouse capture.
    const auto pressed = qScopeGuard([this, &guard] {
        if (guard.Alive() && MouseCapture()) m_mouseButtonPressed = true;
    });
    // Double clicks do not change focus.
    if (FocusOnClickAt(x, y) && !(shift & ssDouble)) {
        // Bounds are taken before focusing, because focusing can move the control. For example, a
        // move from Left 10 to Left -40 adds 50 to x when the move is compensated.
        const TRect before = BoundsRect();
        if (CanFocus()) SetFocus();
        if (!guard.Alive()) return;
        // A form that already names this control active, while the widget lacks focus, gets the
        // widget focused directly.
        if (TCustomForm* form = GetParentForm(this); form && form->ActiveControl() == this && !HasFocus())
            setFocus(Qt::MouseFocusReason);
        // Without focus, the press is dropped and capture released, unless the descendant allows
        // unfocused presses.
        if (!HasFocus() && !AllowUnfocusedMouseDown()) {
            SetMouseCapture(false);
            return;
        }
        if (CompensateFocusShift()) {
            x -= Left() - before.Left;
            y -= Top() - before.Top;
        }
    }
    // Only a single left press where StartsDragAndDropAt agrees starts the own drag. It starts at
    // once, or waits in the Starting state for the pointer to leave the click area. Any other
    // press finishes an earlier drag as not accepted.
    if (button == TMouseButton::mbLeft && !(shift & ssDouble) && StartsDragAndDropAt({x, y})) {
        if (DragAndDropObject()->StartsImmediately())
            BeginDragAndDrop();
        else
            SetDragAndDropState(TcxDragAndDropState::Starting);
    } else {
        FinishDragAndDrop(false);
    }
    if (!guard.Alive()) return;
    // The descendant prepares its state before the base handler fires OnMouseDown.
    PrepareMouseDown(button, shift, x, y);
    if (!guard.Alive()) return;
    TCustomControl::MouseDown(button, shift, x, y);
}

void TcxControl::MouseMove(TShiftState shift, int x, int y)
{
    // The cursor is chosen for each point. crDefault unsets the widget's cursor, so the parent's
    // cursor applies.
    const TCursor cursor = CursorAt(x, y);
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShape(cursor));
    AliveGuard guard(this);
    TCustomControl::MouseMove(shift, x, y);
    if (!guard.Alive()) return;
    // A pending drag begins once the pointer leaves the drag-detect area around the press point. A
    // running drag is moved, and its acceptance is not used here.
    if (m_dragAndDropState == TcxDragAndDropState::Starting && !WithinClickArea(x, y)) {
        BeginDragAndDrop();
    } else if (m_dragAndDropState == TcxDragAndDropState::Dragging) {
        bool accepted = false;
        DragAndDropMove({x, y}, accepted);
    }
}

void TcxControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The pressed flag is cleared before anything that could fail or destroy the control.
    m_mouseButtonPressed = false;
    AliveGuard guard(this);
    // Releasing the button ends the own drag as accepted and drops the capture object.
    FinishMouseOperations();
    if (!guard.Alive()) return;
    TCustomControl::MouseUp(button, shift, x, y);
}

void TcxControl::FinishMouseOperations()
{
    FinishDragAndDrop(true);
    SetMouseCaptureObject(nullptr);
}

void TcxControl::CancelMouseOperations()
{
    // Cancelling leaves the own drag's state as it is; WMCancelMode finishes the drag before
    // calling this.
    m_mouseButtonPressed = false;
    SetMouseCaptureObject(nullptr);
}

void TcxControl::SetMouseCaptureObject(TObject* object)
{
    // Setting the same object does nothing. The old object is told to cancel before it is
    // replaced, and capture follows whether an object is set.
    if (object == m_mouseCaptureObject) return;
    if (auto* old = dynamic_cast<IcxMouseCaptureObject*>(m_mouseCaptureObject)) old->DoCancelMode();
    const bool had = MouseCapture();
    m_mouseCaptureObject = object;
    SetMouseCapture(object != nullptr);
    // Losing capture while a drag is only Starting sends WM_CANCELMODE, which finishes the drag as
    // not accepted.
    if (had && !MouseCapture() && m_dragAndDropState == TcxDragAndDropState::Starting) Perform(WM_CANCELMODE);
}

void TcxControl::WMCancelMode(TMessage& message)
{
    // The drag is finished as not accepted before the mouse operations are cancelled.
    TCustomControl::WMCancelMode(message);
    FinishDragAndDrop(false);
    CancelMouseOperations();
}

void TcxControl::PreviewMouseButtonDown(TMouseButton button, int x, int y)
{
    // The middle button starts panning only while a bar is shown and content is not already
    // scrolling. It never goes on to the automatic drag.
    if (button == TMouseButton::mbMiddle) {
        if (!m_scrollingContent && (HorzScrollBarShown() || VertScrollBarShown())) StartPanning();
        return;
    }
    // An automatic drag starts only from a left press in automatic drag mode while the control
    // holds capture, which MouseDown has already run by now.
    if (button != TMouseButton::mbLeft || DragMode() != TDragMode::dmAutomatic || !MouseCapture()) return;
    if (InDesignMode() && !AllowDesignTimeDrag(x, y, 0)) return;
    if (!AutoDragAllowedAt(x, y)) return;
    StartAutomaticDrag();
}

// ---- own drag and drop ----------------------------------------------------------------------

TcxDragAndDropObject* TcxControl::DragAndDropObject()
{
    // The object is made on first use. FinishDragAndDrop discards it, so each drag gets a fresh
    // one.
    if (!m_dragAndDropObject) m_dragAndDropObject = NewDragAndDropObject();
    return m_dragAndDropObject.get();
}

std::unique_ptr<TcxDragAndDropObject> TcxControl::NewDragAndDropObject()
{
    // A set factory decides the object's kind; otherwise the plain object is made.
    if (m_dragAndDropObjectClass) return m_dragAndDropObjectClass(this);
    return std::make_unique<TcxDragAndDropObject>(this);
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState state)
{
    m_dragAndDropState = state;
    // Reaching None outside FinishDragAndDrop also cancels the mouse operations. Inside it, the
    // flag suppresses the cancel.
    if (state == TcxDragAndDropState::None && !m_finishingDragAndDrop) CancelMouseOperations();
}

void TcxControl::BeginDragAndDrop()
{
    // The object begins first, then capture is taken, and the screen cursor is remembered for
    // EndDragAndDrop to restore.
    DragAndDropObject()->DoBeginDragAndDrop();
    SetMouseCapture(true);
    m_dragAndDropPrevCursor = Screen().Cursor();
    SetDragAndDropState(TcxDragAndDropState::Dragging);
}

void TcxControl::DragAndDropMove(const TPoint& p, bool& accepted) { DragAndDropObject()->DoDragAndDrop(p, accepted); }

void TcxControl::EndDragAndDrop(bool accepted)
{
    // The state goes to None first, then the cursor is restored and capture released. The object
    // is told the outcome last.
    SetDragAndDropState(TcxDragAndDropState::None);
    Screen().SetCursor(m_dragAndDropPrevCursor);
    SetMouseCapture(false);
    SetMouseCaptureObject(nullptr);
    DragAndDropObject()->DoEndDragAndDrop(accepted);
}

void TcxControl::FinishDragAndDrop(bool accepted)
{
    // Reentry, such as through WM_CANCELMODE during the finish, returns at once.
    if (m_finishingDragAndDrop) return;
    m_finishingDragAndDrop = true;
    const auto restore = qScopeGuard([this] { m_finishingDragAndDrop = false; });
    // Only a running drag is ended with the outcome. A Starting one just returns to None without
    // telling the object.
    if (m_dragAndDropState == TcxDragAndDropState::Dragging)
        EndDragAndDrop(accepted);
    else
        m_dragAndDropState = TcxDragAndDropState::None;
    m_dragAndDropObject.reset();
}

bool TcxControl::IsCopyDragOperation() const { return IsCtrlKeyDown(); }

// ---- platform drag and drop -----------------------------------------------------------------

namespace {

// The drag object that the last drag notice to a library control named.
struct DragOverService : TService {
    // The slot is one per process, through the service registry, and shared by all library
    // controls.
    TDragObject* object = nullptr;
};

TDragObject*& DragObjectOver() { return Services().Get<DragOverService>().object; }

}  // namespace

TDragObject* CurrentDragObject()
{
    TDragObject* over = DragObjectOver();
    // The recorded object is returned only while the platform still names it as its current drag;
    // otherwise the result is null.
    return TControl::CurrentDrag() == over ? over : nullptr;
}

TCursor TcxDragControlObject::GetDragCursor(bool accepted, int x, int y)
{
    auto* control = dynamic_cast<TcxControl*>(Control());
    // The copy cursor shows only over an accepting target while the source control reports a copy
    // operation.
    if (accepted && control && control->IsCopyDragOperation()) return crDragCopy;
    return TDragControlObject::GetDragCursor(accepted, x, y);
}

std::unique_ptr<TDragObject> TcxControl::NewDragControlObject() { return std::make_unique<TcxDragControlObject>(this); }

void TcxControl::DoStartDrag(std::unique_ptr<TDragObject>& dragObject)
{
    // Pending painting is done before the drag begins.
    Update();
    TCustomControl::DoStartDrag(dragObject);
    // When the base handler supplies no object, the control makes its own. A refused object is
    // released and the drag cancelled.
    if (!dragObject) dragObject = NewDragControlObject();
    if (!AcceptsDragObject(dragObject.get())) {
        dragObject.reset();
        CancelDrag();
    }
}

void TcxControl::DoEndDrag(TObject* target, int x, int y)
{
    AliveGuard guard(this);
    TCustomControl::DoEndDrag(target, x, y);
    // The drag images built for this drag are dropped, unless the end handler destroyed the
    // control.
    if (guard.Alive()) m_dragImages.reset();
}

void TcxControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    // A drag leaving clears the record; any other drag state records the object that source names.
    if (auto* object = dynamic_cast<TDragObject*>(source))
        DragObjectOver() = state == TDragState::dsDragLeave ? nullptr : object;
    TCustomControl::DragOver(source, x, y, state, accept);
}

TDragImageList* TcxControl::GetDragImages()
{
    // Images are built once per drag and kept until DoEndDrag. An empty list is reported as no
    // images.
    if (!HasDragImages()) return nullptr;
    if (!m_dragImages) {
        m_dragImages = NewDragImages();
        BuildDragImages(*m_dragImages);
    }
    return m_dragImages->Count() > 0 ? m_dragImages.get() : nullptr;
}

std::unique_ptr<TcxDragImageList> TcxControl::NewDragImages() { return std::make_unique<TcxDragImageList>(); }

void TcxControl::BuildDragImages(TcxDragImageList& images)
{
    const TPoint size = DragImageSize();
    images.SetSize(size.X, size.Y);
    // A zero width or height sets the size and adds nothing, so GetDragImages answers null.
    if (size.X == 0 || size.Y == 0) return;
    TBitmap bitmap(size.X, size.Y);
    TcxCanvas canvas(&bitmap.Canvas());
    PaintDragImage(canvas, {0, 0, size.X, size.Y});
    // The painted bitmap is masked by its own transparent colour.
    images.AddMasked(bitmap, bitmap.TransparentColor());
}

// ---- messages -------------------------------------------------------------------------------

void TcxControl::WndProc(TMessage& message)
{
    // The metrics notice is recognized by its message kind and only re-reads the standard bar
    // sizes.
    if (message.Kind == &DXM_SCROLLBARMETRICS) {
        ReadScrollBarMetrics();
        return;
    }
    switch (message.Msg) {
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        // Popup-menu short-cuts come first, outside design mode. A short-cut that a menu handles
        // is consumed.
        if (!InDesignMode() && HandlePopupMenuShortCut(message)) {
            message.Result = 1;
            return;
        }
        // Any other key-down during the own drag, pending or running, cancels it as not accepted
        // and is consumed. System keys pass on.
        if (message.Msg == CN_KEYDOWN && m_dragAndDropState != TcxDragAndDropState::None) {
            FinishDragAndDrop(false);
            message.Result = 1;
            return;
        }
        break;
    case CM_DESIGNHITTEST:
        TCustomControl::WndProc(message);
        // The own test is asked only when the base handler did not claim the point.
        if (message.Result == 0)
            message.Result = DesignTimeMouseHit(LParamX(message.LParam), LParamY(message.LParam),
                                                MouseKeysToShiftState(unsigned(message.WParam)))
                                 ? 1
                                 : 0;
        return;
    // The flag is set only while the base handles the release; it is cleared after that.
    case WM_RBUTTONUP: m_rightButtonReleased = true; break;
    case CM_INVALIDATE:
        // A control that redraws whole takes its see-through children and those showing its background along.
        if (message.WParam == 0 && NeedsFullRedraw()) {
            InvalidateControlAndChildren(this, true);
            return;
        }
        break;
    case WM_MOUSEHWHEEL: {
        // The flag is set only while the base handler runs, so DoMouseWheel sees it for this
        // message alone.
        m_sidewaysWheel = true;
        const auto sideways = qScopeGuard([this] { m_sidewaysWheel = false; });
        TCustomControl::WndProc(message);
        return;
    }
    default: break;
    }
    AliveGuard guard(this);
    const bool leftDown = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK;
    const int x = LParamX(message.LParam), y = LParamY(message.LParam);
    // This path is taken for a left press or double click when no platform drag runs, and either
    // design mode claims the point or the drag mode is automatic.
    if (leftDown && !CurrentDrag() &&
        (InDesignMode() ? DesignTimeMouseHit(x, y, MouseKeysToShiftState(unsigned(message.WParam)))
                        : DragMode() == TDragMode::dmAutomatic)) {
        // The control takes the click itself; the automatic drag starts from the drag detection.
        SetControlState(ControlState() | csLButtonDown);
        WMMouse(message);
        // The flag is cleared only if the control survived the mouse handling.
        if (guard.Alive()) SetControlState(ControlState() & ~unsigned(csLButtonDown));
    } else {
        TCustomControl::WndProc(message);
    }
    // After-effects are skipped once the control is gone or being destroyed.
    if (!guard.Alive() || Destroying()) return;
    switch (message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: HandleFocusChange(); break;
    case WM_RBUTTONUP: m_rightButtonReleased = false; break;
    // The previews run after the base handler, and with it MouseDown, has seen the press.
    case WM_LBUTTONDOWN:
        PreviewMouseButtonDown(TMouseButton::mbLeft, LParamX(message.LParam), LParamY(message.LParam));
        break;
    case WM_RBUTTONDOWN:
        PreviewMouseButtonDown(TMouseButton::mbRight, LParamX(message.LParam), LParamY(message.LParam));
        break;
    case WM_MBUTTONDOWN:
        PreviewMouseButtonDown(TMouseButton::mbMiddle, LParamX(message.LParam), LParamY(message.LParam));
        break;
    default: break;
    }
}

bool TcxControl::HandlePopupMenuShortCut(TMessage& message)
{
    // The walk goes from this control up through its parents and stops at the top-level window.
    // The first library control whose popup menu takes the short-cut wins.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        auto* control = dynamic_cast<TcxControl*>(w);
        if (control && PopupMenuHandlesShortCut(control->m_popupMenu, message)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

void TcxControl::WMGetDlgCode(TMessage& message)
{
    unsigned code = 0;
    // Each requested key group adds its dialog code.
    if (m_keys & kAll) code |= DLGC_WANTALLKEYS;
    if (m_keys & kArrows) code |= DLGC_WANTARROWS;
    if (m_keys & kChars) code |= DLGC_WANTCHARS;
    // Tab is wanted only without Ctrl, so Ctrl+Tab stays with the dialog manager.
    if ((m_keys & kTab) && !IsCtrlKeyDown()) code |= DLGC_WANTTAB;
    message.Result = code;
}

void TcxControl::CMColorChanged(TMessage& message)
{
    // Colour and cursor changes run the own handler before the base; font, text and visibility
    // changes run it after.
    HandleColorChange();
    TCustomControl::CMColorChanged(message);
}

void TcxControl::CMCursorChanged(TMessage& message)
{
    HandleCursorChange();
    TCustomControl::CMCursorChanged(message);
}

void TcxControl::CMFontChanged(TMessage& message)
{
    TCustomControl::CMFontChanged(message);
    HandleFontChange();
}

void TcxControl::CMTextChanged(TMessage& message)
{
    TCustomControl::CMTextChanged(message);
    HandleTextChange();
}

void TcxControl::CMVisibleChanged(TMessage& message)
{
    TCustomControl::CMVisibleChanged(message);
    HandleVisibilityChange();
}

// The platform tells the parents of a crossing and fires the control's own event; here the event
// fires once, for the control the mouse crossed into or out of.
void TcxControl::CMMouseEnter(TMessage& message)
{
    WithEventHeldBack(OnMouseEnter, [&] { TCustomControl::CMMouseEnter(message); });
    // The event fires with the control the message names as crossed, not always with this control.
    MouseEntered(CrossedControl(message));
}

void TcxControl::CMMouseLeave(TMessage& message)
{
    WithEventHeldBack(OnMouseLeave, [&] { TCustomControl::CMMouseLeave(message); });
    MouseExited(CrossedControl(message));
}

void TcxControl::MouseEntered(TControl* control)
{
    // The handler receives the crossed control as sender.
    if (OnMouseEnter) OnMouseEnter(control);
}

void TcxControl::MouseExited(TControl* control)
{
    if (OnMouseLeave) OnMouseLeave(control);
}

void TcxControl::HandleFocusChange()
{
    if (OnFocusChanged) OnFocusChanged(this);
}

void TcxControl::HandleFontChange()
{
    // Listeners are notified from a copy, so one may add or remove listeners while being told.
    const std::vector<IcxFontListener*> listeners = m_fontListeners;
    for (IcxFontListener* listener : listeners) listener->Changed(this, Font());
    Invalidate();
}

void TcxControl::AddFontListener(IcxFontListener* listener)
{
    // Null and already listed listeners are ignored.
    if (listener && std::find(m_fontListeners.begin(), m_fontListeners.end(), listener) == m_fontListeners.end())
        m_fontListeners.push_back(listener);
}

void TcxControl::RemoveFontListener(IcxFontListener* listener)
{
    // Every entry equal to the listener is removed.
    std::erase(m_fontListeners, listener);
}

// ---- popup menu -----------------------------------------------------------------------------

void TcxControl::SetPopupMenu(TComponent* menu)
{
    // A component that is neither kind of popup menu counts as none.
    if (menu && !dynamic_cast<TPopupMenu*>(menu) && !dynamic_cast<IcxPopupMenu*>(menu)) menu = nullptr;
    if (menu == m_popupMenu) return;
    m_popupMenu = menu;
    // Registering for free notification lets Notification clear the pointer when the menu is
    // destroyed.
    if (menu) menu->FreeNotification(this);
    // The base handler only receives a platform popup menu; any other kind passes it null.
    TCustomControl::SetPopupMenu(dynamic_cast<TPopupMenu*>(menu));
}

void TcxControl::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    // The stored menu is forgotten when it is removed.
    if (operation == TOperation::opRemove && component == m_popupMenu) m_popupMenu = nullptr;
}

bool TcxControl::ShowPopupMenuAt(TComponent* menu, int x, int y) { return ShowPopupMenuControl(this, menu, x, y); }

void TcxControl::NotifyDesignerOfChange() { NotifyDesignerModified(this); }

void TcxControl::DoContextPopup(TPoint mousePos, bool& handled)
{
    TCustomControl::DoContextPopup(mousePos, handled);
    if (handled) return;
    // A point of -1,-1 marks a keyboard request; the menu then opens at the client origin.
    const bool byKeyboard = mousePos.X == -1 && mousePos.Y == -1;
    const TPoint screen = ClientToScreen(byKeyboard ? TPoint{0, 0} : mousePos);
    // The spell checker is offered the original point first, and may take the popup over.
    if (IcxSpellChecker* checker = SpellChecker(); checker && checker->QueryPopup(m_popupMenu, mousePos)) {
        handled = true;
        return;
    }
    // Handled reports whether a menu was actually shown.
    handled = ShowPopupMenuAt(m_popupMenu, screen.X, screen.Y);
}

// ---- painting -------------------------------------------------------------------------------

void TcxControl::Paint()
{
    if (m_borderStyle != TcxControlBorderStyle::None) {
        // The border is painted into the outer area first. The clip then keeps the rest of the
        // painting inside the client bounds, off the border and the bar area.
        PainterClass()->PaintBorder(Canvas(), OuterBounds());
        Canvas().IntersectClip(ClientBounds());
    }
    TCustomControl::Paint();
    RefreshScrollBarWindows();
    // A change of the parent-background style is noticed at the next paint and reported once per
    // change.
    const bool parentBackground = ControlStyle() & csParentBackground;
    if (parentBackground != m_lastParentBackground) {
        m_lastParentBackground = parentBackground;
        HandleParentBackgroundChange();
    }
}

void TcxControl::InvalidateArea(const TRect& r, bool)
{
    // The second argument is not used; only the rectangle is invalidated.
    InvalidateRect(r);
}

void TcxControl::InvalidateControlAndChildren(TControl* control, bool withChildren)
{
    // A null or dying control is skipped. Its parent is told with WParam 1.
    if (!control || control->Destroying()) return;
    if (TControl* parent = control->Parent()) parent->Perform(CM_INVALIDATE, 1);
    control->Invalidate();
    if (!withChildren) return;
    // Only see-through children and children showing the parent's background are invalidated with
    // it.
    for (QObject* child : control->children())
        if (auto* c = dynamic_cast<TControl*>(child); c && (!c->Opaque() || (c->ControlStyle() & csParentBackground)))
            c->Invalidate();
}

// ---- child components -----------------------------------------------------------------------

void TcxControl::AddChildComponent(TcxControlChildComponent* child)
{
    // A null child is ignored. Removing detaches by attaching the child to no control.
    if (child) child->AttachToControl(this);
}

void TcxControl::RemoveChildComponent(TcxControlChildComponent* child)
{
    if (child) child->AttachToControl(nullptr);
}

void TcxControl::DefineProperties(TFiler& filer)
{
    // The look-and-feel object is stored as a nested persistent under the name LookAndFeel.
    filer.DefinePersistent(QStringLiteral("LookAndFeel"), m_lookAndFeel.get());
}

}  // namespace cx
