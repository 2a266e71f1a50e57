// The container control: view info from the state and style, painting, the refresh, the inner
// control (focus proxy, keys, clipping) and its mirrored scroll bars.
#include "controls/core/cxContainer.h"

#include "controls/core/cxDWMApi.h"
#include "controls/core/dxCore.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxUxTheme.h"

#include "platform/Forms.h"
#include "platform/Keys.h"
#include "platform/SysUtils.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QKeyEvent>
#include <QScopeGuard>

namespace cx {

using namespace platform;

namespace {

// The shadow takes this many pixels on the right and bottom edges only; BorderExtent adds it and
// HotZoneRect takes it off again.
constexpr int kShadowSize = 3;
// A transparent border takes this width on all four sides, whatever the border style or the edges.
constexpr int kTransparentBorderWidth = 2;
// The frame width on each side when the native theme draws the border and the root style's border
// style is not none.
constexpr int kNativeBorderWidth = 2;
constexpr int kThemeFillColor = 3802;  // TMT_FILLCOLOR
constexpr unsigned CN_CTLCOLORSTATIC = CN_BASE + 0x0138;

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TcxContainer::TcxContainer(QWidget* parent) : TcxControl(parent)
{
    // While this flag is set, StyleValuesChanged returns at once, and HandleColorChange and
    // CMFontChanged take their internal path, so the base settings made here never write into
    // styles that do not exist yet.
    m_creating = true;
    m_sizeGripVisible = false;
    SetControlStyle(ControlStyle() | csCaptureMouse);
    SetTabStop(true);
    m_creating = false;
}

void TcxContainer::AfterConstruction()
{
    TcxControl::AfterConstruction();
    // The inner-control clip starts from reset values, so the first ApplyChildClip of an inner
    // control compares against them.
    ResetInnerControlClip();
    // The styles set the container's colour: a container reads its own from the start.
    Styles();
    // The view info is made after the styles; ClientBounds uses it from here on, and ClientRect
    // once a refresh has calculated it.
    ViewInfo();
}

TcxContainer::~TcxContainer()
{
    // The disconnections below come before anything is freed, so no focus or scroll-bar signal
    // reaches a container that is partly torn down.
    m_destroying = true;
    disconnect(m_focusConnection);
    for (const QMetaObject::Connection& c : m_innerBarConnections) disconnect(c);
    StopMouseTracking(this);
    if (m_innerControl) m_innerControl->removeEventFilter(this);
    m_viewInfo.reset();
    // The change handler is cleared before the styles are freed, so freeing them cannot call
    // StyleValuesChanged on this container.
    if (m_styles) m_styles->SetOnChanged(nullptr);
    m_styles.reset();
}

TcxContainerStyles& TcxContainer::Styles()
{
    // The styles are made on first use. The first caller may be AfterConstruction,
    // HandleColorChange or CurrentStyle, so the body guards itself as if the container were still
    // being created.
    if (!m_styles) {
        const bool creating = m_creating;
        // With m_creating forced on, the SetColor below takes HandleColorChange's internal path.
        // The other path calls Styles() and writes the colour back into the root style.
        m_creating = true;
        m_styles = StylesClass()->Create(this, StyleClass());
        m_styles->SetOnChanged([this](TObject* sender) { StyleValuesChanged(static_cast<TcxContainerStyle*>(sender)); });
        m_cachedState = csfNormal;
        // The cache starts at the normal state and the normal style, so CurrentStyle has a valid
        // pointer before any view info has been calculated.
        m_cachedStyle = &m_styles->NormalStyle();
        TcxContainerStyle& root = m_styles->NormalStyle();
        LookAndFeel().AttachToMaster(&root.ReadLookAndFeel());
        // The parent colour follows DefaultsToParentColor only when the container is not embedded
        // in a host and the root style has no assigned colour.
        if (!IsEmbeddedInHost() && !root.HasAssignedValue(svColor)) SetParentColor(DefaultsToParentColor());
        // A container that does not take its parent's colour starts at clWindow. m_internalSetting
        // keeps that setting out of the style.
        if (!ParentColor()) {
            m_internalSetting = true;
            SetColor(clWindow);
            m_internalSetting = false;
        }
        // The saved value is restored, so a call made during construction leaves m_creating still
        // on.
        m_creating = creating;
    }
    return *m_styles;
}

TcxContainerViewInfo& TcxContainer::ViewInfo()
{
    // The view info is made lazily, through MakeContainerViewInfo, from the class that
    // ViewInfoClass gives.
    if (!m_viewInfo) m_viewInfo = MakeContainerViewInfo(ViewInfoClass());
    return *m_viewInfo;
}

std::unique_ptr<TcxContainerViewInfo> MakeContainerViewInfo(TcxContainerViewInfoClass viewInfoClass)
{
    // If the type check below throws, the unique_ptr frees the object that was made.
    std::unique_ptr<TObject> made = viewInfoClass->Create();
    if (!dynamic_cast<TcxContainerViewInfo*>(made.get()))
        throw EInvalidOperation("The view info class of a container must be a container view info");
    // Ownership passes to the typed pointer only after the check has passed.
    return std::unique_ptr<TcxContainerViewInfo>(static_cast<TcxContainerViewInfo*>(made.release()));
}

bool TcxContainer::StoresStyleProperty(const QString& name, bool stateStyle)
{
    TcxContainerStyle& root = Style();
    // A state style stores only the properties it publishes. The root style decides what is
    // published.
    if (stateStyle && !root.IsPublishedOnStateStyle(name)) return false;
    int index = 0;
    // A known value is stored unless its bit is set in IgnoredStyleValues. Only indexes 0 to 31
    // can be ignored: index 5 with bit 5 set is not stored, and index 40 is always stored. A name
    // that is not known is stored.
    if (root.StyleValueIndexByName(name, index)) return !(index < 32 && (IgnoredStyleValues() & StyleValueBit(index)));
    return true;
}

void TcxContainer::DefineProperties(platform::TFiler& filer)
{
    TcxControl::DefineProperties(filer);
    // The stored styles are defined after the control's own properties.
    Styles().DefineStoredStyles(filer);
}

TcxLookAndFeel* TcxContainer::EffectiveLookAndFeel() { return &Style().ReadLookAndFeel(); }

// ---- styles ---------------------------------------------------------------------------------

void TcxContainer::StyleValuesChanged(TcxContainerStyle*)
{
    // Nothing is synchronized while the container is being created or destroyed, or while it is
    // loading. Loaded calls this once loading is done.
    if (m_creating || IsBeingDestroyed()) return;
    if (InLoadingState()) return;
    // The refresh comes first, so the view-info state and the current style are up to date before
    // the colours are read.
    RefreshAtCursor();
    TcxContainerStyle& root = Style();
    // With m_internalSetting on, HandleColorChange and CMFontChanged take their internal path, so
    // copying the style's values to the control does not write them back into the style.
    m_internalSetting = true;
    if (!ParentColor() || root.HasAssignedValue(svColor)) SetColor(root.ColorForContainer());
    // A font not assigned is the parent's already; setting it would turn ParentFont off.
    if (!ParentFont() || root.HasAssignedValue(svFont)) SetFont(root.ReadFont());
    m_internalSetting = false;
    // This comes after the flag is cleared: an assigned font is the container's own, so ParentFont
    // goes off.
    if (root.HasAssignedValue(svFont)) SetParentFont(false);
}

TcxContainerStyle& TcxContainer::StyleForViewState()
{
    // The checks go in order: disabled wins over focused, and focused over hot. A container that
    // is both focused and hot uses StyleFocused. Hot counts only when the root style has hot
    // tracking.
    const TcxContainerState state = ViewInfo().ContainerState;
    if (state & csfDisabled) return StyleDisabled();
    if (state & csfFocused) return StyleFocused();
    if ((state & csfHot) && Style().ReadHotTrack()) return StyleHot();
    return Style();
}

TcxContainerStyle& TcxContainer::CurrentStyle()
{
    // The styles are ensured first, so m_cachedStyle points into live styles.
    Styles();
    // The style is found again only when the view state has changed since the last call, or when
    // nothing is cached.
    if (m_cachedState != ViewInfo().ContainerState || !m_cachedStyle) {
        m_cachedStyle = &StyleForViewState();
        m_cachedState = ViewInfo().ContainerState;
    }
    return *m_cachedStyle;
}

TFont& TcxContainer::DisplayFont()
{
    // The current style's display font is changed in place. The painter's text colour replaces its
    // colour only when the painter gives one.
    TFont& font = CurrentStyle().DisplayFont();
    TColor background = clDefault, text = clDefault;
    PainterColors(background, text);
    if (text != clDefault) font.SetColor(text);
    return font;
}

// ---- view info ------------------------------------------------------------------------------

bool TcxContainer::UsesNativeTheme()
{
    // Both are needed: the root look and feel asks for the native style, and a theme handle for
    // the object kind can be acquired (nonzero).
    return Style().ReadLookAndFeel().NativeStyle() && AcquireTheme(ThemeObjectKind()) != 0;
}

// There is never a shadow under the native theme.
bool TcxContainer::ShowsShadow() { return CurrentStyle().ReadShadow() && !UsesNativeTheme(); }

bool TcxContainer::DrawsOwnBorder()
{
    // False only when the native theme draws the frame, which happens when the root border style
    // is not none.
    return !(ViewInfo().NativeStyle && Style().ReadBorderStyle() != cbsNone);
}

int TcxContainer::ThemePart() const { return IsPlatformVistaOrLater ? 3 : 1; }

int TcxContainer::ThemeState()
{
    const TcxContainerState state = ViewInfo().ContainerState;
    // The order decides which state wins: disabled over read-only, read-only over focused, and
    // focused over hot.
    if (state & csfDisabled) return 4;
    if (ShowsReadOnlyState()) return 6;
    if (state & csfFocused) return 5;
    if (state & csfHot) return 2;
    return 1;
}

void TcxContainer::ComputeViewInfo(const TPoint& p, bool hotTrackable)
{
    TcxContainerViewInfo& vi = ViewInfo();
    vi.NativeStyle = UsesNativeTheme();
    vi.Painter = Style().ReadLookAndFeel().SkinPainter();
    // This is the border width of the style from the previous calculation. A new, narrower border
    // changes the hot zone that this pass tests against.
    const int oldWidth = BorderWidthForStyle(vi.BorderStyle);
    // There are at most two rounds. A second round runs only without the native style, and only
    // when the first round chose a border narrower than the old one. HotZoneRect then tests the
    // point against the zone of the new width. Example: the old border is 2 wide and the new one
    // is 1 wide, so the loop runs once more.
    for (int round = 0; round < 2; ++round) {
        // Disabled wins over everything else. In design mode the container is never focused or
        // hot.
        if (!Enabled())
            vi.ContainerState = csfDisabled;
        else if (InDesignMode())
            vi.ContainerState = csfNormal;
        else {
            vi.ContainerState = IsFocused() ? csfFocused : csfNormal;
            TRect hotZone;
            HotZoneRect(hotZone);
            // A point of (-1, -1), which CursorPoint gives over another window, is outside every
            // zone, so the container is not hot.
            if (hotTrackable && hotZone.Contains(p)) vi.ContainerState |= csfHot;
        }
        // The current style reflects the state that was just set, so hot tracking and the border
        // style come from the style of that state.
        TcxContainerStyle& style = CurrentStyle();
        if (!style.ReadHotTrack())
            vi.HotState = 0;
        else
            vi.HotState = (vi.ContainerState & (csfFocused | csfHot)) ? 2 : 1;
        if (vi.NativeStyle) {
            // Under the native theme the root style's border style holds in every state.
            vi.BorderStyle = Style().ReadBorderStyle();
        } else {
            vi.BorderStyle = style.ReadBorderStyle();
            // Without the native theme, ultra-flat and Office 11 borders are laid out as single
            // borders. CurrentBorderColor still colours them by the style's own border style.
            if (vi.BorderStyle == cbsUltraFlat || vi.BorderStyle == cbsOffice11) vi.BorderStyle = cbsSingle;
        }
        // The hot zone depends on the border width: a narrower border asks once more.
        if (vi.NativeStyle || round == 1 || BorderWidthForStyle(vi.BorderStyle) >= oldWidth) break;
    }
    // The theme fields are written only for the native style. Otherwise they keep their earlier
    // values.
    if (vi.NativeStyle) {
        vi.ThemedObjectType = ThemeObjectKind();
        vi.NativePart = ThemePart();
        vi.NativeState = ThemeState();
    }
    vi.Bounds = {0, 0, Width(), Height()};
    TRect extent;
    BorderExtent(extent);
    // The border rectangle is the bounds less the border extent. Example: a 100×20 control with
    // all edges, a one-pixel border and a shadow has an extent of {1,1,4,4}, which gives
    // {1,1,96,16}.
    vi.BorderRect = {vi.Bounds.Left + extent.Left, vi.Bounds.Top + extent.Top, vi.Bounds.Right - extent.Right,
                     vi.Bounds.Bottom - extent.Bottom};
    // The client rectangle is where PlaceInnerControl puts the inner control, and what ClientRect
    // reports.
    vi.ClientRect = vi.BorderRect;
    vi.BorderWidth = PainterBorderWidth(vi.BorderStyle, vi.Painter);
    vi.Edges = CurrentStyle().ReadEdges();
    vi.Shadow = ShowsShadow();
    vi.BorderColor = CurrentBorderColor();
    // The background comes last, because ContentBackgroundColor reads the painter, the native part
    // and the native state set above.
    vi.AssignBackgroundColor(ContentBackgroundColor());
}

void TcxContainer::BorderExtent(TRect& extent)
{
    TcxContainerStyle& style = CurrentStyle();
    const TcxContainerViewInfo& vi = ViewInfo();
    // A transparent border wins over every other case. Next, no border is shown when the style
    // hides it or when the native root border style is none. Then comes the fixed native width.
    // Last, each edge the style shows gets the style's width.
    if (style.ReadTransparentBorder()) {
        extent = {kTransparentBorderWidth, kTransparentBorderWidth, kTransparentBorderWidth, kTransparentBorderWidth};
    } else if (!style.ShowsBorder() || (vi.NativeStyle && Style().ReadBorderStyle() == cbsNone)) {
        extent = {};
    } else if (vi.NativeStyle) {
        extent = {kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth};
    } else {
        const int w = BorderWidthForStyle(vi.BorderStyle);
        const TcxBorders edges = style.ReadEdges();
        // Example: edges left and top with width 1 give {1,1,0,0}. With a shadow this becomes
        // {1,1,3,3}.
        extent = {edges & bLeft ? w : 0, edges & bTop ? w : 0, edges & bRight ? w : 0, edges & bBottom ? w : 0};
    }
    // The shadow adds to every case. Under the native theme there is none, because ShowsShadow is
    // false then.
    if (ShowsShadow()) {
        extent.Right += kShadowSize;
        extent.Bottom += kShadowSize;
    }
}

void TcxContainer::HotZoneRect(TRect& rect)
{
    rect = {0, 0, Width(), Height()};
    // A container embedded in a host is hot anywhere within its bounds.
    if (IsEmbeddedInHost()) return;
    if (ShowsShadow()) {
        rect.Right -= kShadowSize;
        rect.Bottom -= kShadowSize;
    }
    TcxContainerStyle& style = CurrentStyle();
    const TcxContainerViewInfo& vi = ViewInfo();
    const bool transparent = style.ReadTransparentBorder();
    if (style.ShowsBorder()) {
        if (vi.NativeStyle) {
            // Under the native theme only a transparent border with a root border style of none
            // trims the zone, by 2 on each side.
            if (transparent && Style().ReadBorderStyle() == cbsNone) rect.Inflate(-2, -2);
        } else if (transparent) {
            const int w = BorderWidthForStyle(vi.BorderStyle);
            // Inflating by w − 2 moves the zone to the border's inner edge. A 1-pixel border
            // shrinks it by 1, a 2-pixel border leaves it as it is, and a 3-pixel border grows it
            // by 1. Missing edges are then trimmed.
            rect.Inflate(w - 2, w - 2);
            ShrinkRectOnMissingEdges(rect, w, style.ReadEdges());
        }
    } else if (transparent) {
        rect.Inflate(-2, -2);
    }
    // A zone that has collapsed becomes zero height at the top, so no point falls inside it.
    if (rect.Bottom < rect.Top) rect = {rect.Left, 0, rect.Right, 0};
}

void TcxContainer::VisibleBounds(TRect& bounds)
{
    TRect extent;
    BorderExtent(extent);
    // The bounds inside the border extent are grown back by the painter's width of the frame
    // style. Only the edges the style shows keep that growth.
    bounds = {extent.Left, extent.Top, Width() - extent.Right, Height() - extent.Bottom};
    const TcxContainerViewInfo& vi = ViewInfo();
    const int w = PainterBorderWidth(vi.FrameStyle(), vi.Painter);
    bounds.Inflate(w, w);
    ShrinkRectOnMissingEdges(bounds, w, CurrentStyle().ReadEdges());
}

int TcxContainer::PainterColorState() const
{
    if (!Enabled()) return 1;
    // 1 for disabled, 0 for focused and 2 otherwise. The const_cast is there because IsFocused is
    // not const.
    return const_cast<TcxContainer*>(this)->IsFocused() ? 0 : 2;
}

void TcxContainer::PainterColors(TColor& background, TColor& text)
{
    // clDefault in an output means the painter gives no colour, and the style's own colour holds.
    background = clDefault;
    text = clDefault;
    const TcxCustomLookAndFeelPainterClass painter = ViewInfo().Painter;
    if (!painter) return;
    TcxContainerStyle& current = CurrentStyle();
    // The painter's text colour applies only when neither the root style nor the current state's
    // style assigns one.
    if (!Style().HasAssignedValue(svTextColor) && !current.HasAssignedValue(svTextColor))
        text = painter->ContainerTextColor(PainterColorState());
    // The painter's background applies only when, in addition, the container does not take its
    // parent's colour.
    if (!ParentColor() && !Style().HasAssignedValue(svColor) && !current.HasAssignedValue(svColor))
        background = painter->ContainerColor(PainterColorState());
}

TColor TcxContainer::ContentBackgroundColor()
{
    TColor background = clDefault, text = clDefault;
    PainterColors(background, text);
    // Priority: the painter's background first, then the theme's fill colour, then the current
    // style's colour.
    if (background != clDefault) return background;
    TcxContainerStyle& current = CurrentStyle();
    TColor color = current.ReadColor();
    const TcxContainerViewInfo& vi = ViewInfo();
    // The theme's fill colour is used only under the native style, when enabled, and when the
    // current style has no assigned colour. If the theme lookup fails, the style's colour stays.
    if (vi.NativeStyle && Enabled() && !current.HasAssignedValue(svColor)) {
        TColor themed = color;
        if (ThemePartColor(AcquireTheme(ThemeObjectKind()), vi.NativePart, vi.NativeState, kThemeFillColor, themed))
            color = themed;
    }
    return color;
}

TColor TcxContainer::CurrentBorderColor()
{
    const TcxContainerState state = ViewInfo().ContainerState;
    TcxContainerStyle& current = CurrentStyle();
    // An enabled container in design mode always gets the emphasised colour, as if it were
    // focused.
    const bool emphasised = (state & csfFocused) || ((state & csfHot) && Style().ReadHotTrack()) ||
                            (InDesignMode() && Enabled());
    // A skin painter chooses the colour for every border style.
    if (const TcxCustomLookAndFeelPainterClass painter = ViewInfo().Painter)
        return painter->ContainerBorderColor(emphasised);
    switch (current.ReadBorderStyle()) {
    case cbsUltraFlat: return emphasised ? clHighlight : clBtnShadow;
    case cbsOffice11: return emphasised ? dxOffice11Color(42) : clBtnShadow;
    default: return current.ReadBorderColor();
    }
}

// ---- refresh --------------------------------------------------------------------------------

bool TcxContainer::IsRefreshAllowed() const
{
    // A refresh is blocked while it is locked (a refresh or a placement is under way), while the
    // container is being created, and while it is being destroyed.
    return m_refreshLockCount == 0 && !m_creating && !const_cast<TcxContainer*>(this)->IsBeingDestroyed();
}

void TcxContainer::Refresh(const TPoint& p, int button, TShiftState shift, bool fromMouse)
{
    // The request is marked before the check. A refresh blocked by the lock stays pending,
    // m_viewInfoCalculated turns false below, and Paint then refreshes through
    // EnsureViewInfoReady.
    m_refreshRequested = true;
    bool ran = false;
    if (IsRefreshAllowed()) {
        ++m_refreshLockCount;
        // The scope guard releases the lock even when the recalculation throws.
        const auto unlock = qScopeGuard([this] { --m_refreshLockCount; });
        // The mark is cleared before the recalculation, so a request made during it stays visible
        // when it is finished.
        m_refreshRequested = false;
        RecalculateAndRepaint(p, button, shift, fromMouse);
        ran = true;
    }
    // The follow-up to a mouse refresh runs only while unlocked. The guard keeps
    // AfterMouseStateRefresh from being entered again by a refresh that it causes.
    if (fromMouse && IsRefreshAllowed() && m_refreshGuard == 0) {
        ++m_refreshGuard;
        const auto release = qScopeGuard([this] { --m_refreshGuard; });
        AfterMouseStateRefresh();
    }
    // The view info counts as calculated only when this call ran and no request came in meanwhile.
    m_viewInfoCalculated = ran && !m_refreshRequested;
}

bool TcxContainer::RecalculateAndRepaint(const TPoint& p, int, TShiftState shift, bool)
{
    // The container can be hot only when the shift state is a plain move and the current style
    // does hot tracking.
    const bool hotTrackable = ShiftStateIsPlainMove(shift) && CurrentStyle().ReadHotTrack();
    ComputeViewInfo(p, hotTrackable);
    // The steps run in this order: the view info, then the inner control's placement in the new
    // client rectangle, its colours and font, the window region, and last the invalidation.
    PlaceInnerControl();
    ApplyStyleToInnerControl();
    ApplyWindowRegion();
    // With an inner control, only the frame between the bounds and the border rectangle is
    // invalidated. The inner control paints its own area.
    if (m_innerControl)
        InvalidateFrameArea(this, {0, 0, Width(), Height()}, ViewInfo().BorderRect, false);
    else
        TcxControl::Invalidate();
    // While the container is hot, tracking watches the outer bounds, so leaving them ends in
    // TrackedMouseLeft.
    if (ViewInfo().ContainerState & csfHot) StartMouseTracking(this, OuterBounds(), this);
    return true;
}

// Over another window the cursor is nowhere in this container: (-1, -1), outside every zone.
TPoint TcxContainer::CursorPoint() const
{
    const TPoint cursor = QueryCursorPos();
    QWidget* under = QApplication::widgetAt(cursor.X, cursor.Y);
    // A point over the container or over any of its descendants counts as inside, in client
    // coordinates.
    if (under && (under == this || isAncestorOf(under))) return ScreenToClient(cursor);
    return {-1, -1};
}

void TcxContainer::RefreshAtCursor(bool fromMouse) { Refresh(CursorPoint(), 0, CurrentShiftState(), fromMouse); }

void TcxContainer::EnsureViewInfoReady()
{
    // Paint calls this, so a refresh that was blocked earlier is made up before drawing.
    if (!m_viewInfoCalculated) RefreshAtCursor();
}

// Posts coalesce: one mirroring answers every change that came before it.
void TcxContainer::PostScrollBarsUpdate()
{
    if (IsBeingDestroyed() || !m_innerControl) return;
    // A pending post is discarded before the new one, so at most one mirroring is queued.
    DiscardPendingMessages(this, CXM_UPDATESCROLLBARS);
    PostMessage(this, CXM_UPDATESCROLLBARS);
}

void TcxContainer::SuspendChildAlignment(bool suspend)
{
    // The count never goes below zero. While it is above zero, AlignControls skips the alignment
    // unless the children are standard.
    if (suspend)
        ++m_alignLockCount;
    else if (m_alignLockCount > 0)
        --m_alignLockCount;
}

bool TcxContainer::TracksMouse() { return MouseTrackingActive(this); }

void TcxContainer::TrackedMouseLeft()
{
    // A tracked leave is treated like an ordinary mouse exit. MouseExited also stops the tracking.
    MouseExited(nullptr);
    StopMouseTracking(this);
}

// ---- inner control --------------------------------------------------------------------------

namespace {

QAbstractScrollArea* InnerScrollArea(TControl* control)
{
    // Only a native control can have an inner scroll area: the native widget itself, or else its
    // first descendant scroll area.
    auto* native = dynamic_cast<TNativeWinControl*>(control);
    QWidget* widget = native ? native->NativeWidget() : nullptr;
    if (!widget) return nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area;
    return widget->findChild<QAbstractScrollArea*>();
}

}  // namespace

void TcxContainer::AttachInnerControl(TControl* control)
{
    // Attaching the same control again does nothing, not even a refresh.
    if (control == m_innerControl) return;
    // The old inner control loses the event filter, the free notification and the focus proxy
    // before it is replaced.
    if (m_innerControl) {
        m_innerControl->removeEventFilter(this);
        m_innerControl->RemoveFreeNotification(this);
        setFocusProxy(nullptr);
    }
    // The old scroll-bar connections are dropped even when the new control is nullptr.
    for (const QMetaObject::Connection& c : m_innerBarConnections) disconnect(c);
    m_innerBarConnections.clear();
    m_innerControl = control;
    ResetInnerControlClip();
    if (!control) return;
    // The free notification makes Notification clear the pointer when the inner control is
    // destroyed.
    control->FreeNotification(this);
    control->installEventFilter(this);
    // Focus given to the container goes on to its inner control, by Qt's own routing.
    setFocusProxy(control);
    // The application focus connection is made once and outlives changes of the inner control. The
    // destructor disconnects it.
    if (!m_focusConnection)
        m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                    [this](QWidget* old, QWidget* now) { ApplicationFocusChanged(old, now); });
    control->SetDragMode(m_dragKind);
    control->SetCursor(Cursor());
    // The inner control gets the container's cursor and drag mode. The frame around it shows the
    // arrow.
    setCursor(CursorShape(crArrow));
    // The native bars of an inner scroll area report every move: the library bars follow.
    if (QAbstractScrollArea* area = InnerScrollArea(control))
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            m_innerBarConnections.push_back(
                connect(bar, &QAbstractSlider::rangeChanged, this, [this] { PostScrollBarsUpdate(); }));
            m_innerBarConnections.push_back(
                connect(bar, &QAbstractSlider::valueChanged, this, [this] { PostScrollBarsUpdate(); }));
        }
    // The refresh recalculates the view info, so the new inner control is placed in the client
    // rectangle and given the style's colours.
    if (IsRefreshAllowed()) RefreshAtCursor();
}

void TcxContainer::Notification(TComponent* component, TOperation operation)
{
    TcxControl::Notification(component, operation);
    // Only the removal of the current inner control is handled; other components go to the base
    // class alone.
    if (operation == TOperation::opRemove && component == m_innerControl) {
        m_innerControl->removeEventFilter(this);
        setFocusProxy(nullptr);
        m_innerControl = nullptr;
    }
}

TControl* TcxContainer::InputControl() { return m_innerControl ? m_innerControl.data() : this; }

bool TcxContainer::TryHandleInnerMessage(TcxContainer* container, TMessage& message)
{
    // The container may be nullptr. Without an inner control, or while destroying, the message is
    // not previewed.
    return container && container->m_innerControl && !container->IsBeingDestroyed() &&
           container->PreviewInnerControlMessage(message);
}

bool TcxContainer::PreviewInnerControlMessage(TMessage& message)
{
    // On glass with composition on, a colour message of an inner edit posts a buffered repaint of
    // the inner control. Only one post is pending at a time.
    if (message.Msg == CN_CTLCOLOREDIT && m_onGlass && IsCompositionEnabled() && !m_innerBufferedPaintPending &&
        m_innerControl) {
        m_innerBufferedPaintPending = true;
        PostMessage(m_innerControl, CXM_BUFFEREDPAINTONGLASS);
    } else if (message.Kind == &CXM_BUFFEREDPAINTONGLASS && m_innerBufferedPaintPending && m_innerControl) {
        RepaintWindowBuffered(m_innerControl);
        m_innerBufferedPaintPending = false;
    }
    // The preview never consumes the message.
    return false;
}

void TcxContainer::ApplyStyleToInnerControl()
{
    if (!m_innerControl) return;
    // The inner control takes the background the view info computed, which may be the painter's or
    // the theme's colour.
    m_innerControl->SetColor(ViewInfo().BackgroundColor);
    // Every refresh comes here: an unchanged font is not given again (that would relayout the control).
    const TFont& font = DisplayFont();
    if (!(m_innerControl->Font().LogFont() == font.LogFont()) || m_innerControl->Font().Color() != font.Color())
        m_innerControl->SetFont(font);
}

void TcxContainer::PlaceInnerControl()
{
    if (!m_innerControl) return;
    const TRect& client = ViewInfo().ClientRect;
    // A control already in place is not moved again.
    if (m_innerControl->BoundsRect() == client) return;
    // The lock keeps the resize this causes from starting a nested refresh. While it is held,
    // WM_NCCALCSIZE is answered with 0.
    ++m_refreshLockCount;
    const auto unlock = qScopeGuard([this] { --m_refreshLockCount; });
    m_innerControl->SetBoundsRect(client);
}

void TcxContainer::ComputeChildClip(const TRect& rect, TControl* control, bool& empty, TRect& clip)
{
    // The clip is in the child's coordinates, and it trims whatever lies outside rect. Example:
    // bounds {0,0,50,20} in rect {2,2,48,18} give a clip of {2,2,48,18}.
    clip = {0, 0, control->Width(), control->Height()};
    const TRect b = control->BoundsRect();
    if (b.Left < rect.Left) clip.Left += rect.Left - b.Left;
    if (b.Top < rect.Top) clip.Top += rect.Top - b.Top;
    if (b.Right > rect.Right) clip.Right -= b.Right - rect.Right;
    if (b.Bottom > rect.Bottom) clip.Bottom -= b.Bottom - rect.Bottom;
    // empty is true when nothing was trimmed, so the child needs no window region.
    empty = clip == TRect{0, 0, control->Width(), control->Height()};
}

void TcxContainer::ApplyChildClip(TControl* control, const TRect& rect)
{
    bool noRegion = true;
    TRect clip;
    ComputeChildClip(rect, control, noRegion, clip);
    if (control == m_innerControl) {
        // For the inner control an unchanged clip is not applied again. The last clip is kept for
        // the next comparison.
        const bool same = noRegion == m_innerClipEmpty && (noRegion || clip == m_innerClip);
        m_innerClipEmpty = noRegion;
        m_innerClip = clip;
        if (same) return;
    }
    // A child that needs no clip gets its region cleared.
    ReplaceWindowRegion(control, noRegion ? QRegion() : RectToRegion(clip));
}

void TcxContainer::AlignControls(TRect& rect)
{
    // Standard children are aligned by the base class even while alignment is suspended.
    if (HasStandardChildren()) return TcxControl::AlignControls(rect);
    if (m_alignLockCount > 0) return;
    TcxControl::AlignControls(rect);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        // Internal children are never clipped, and while the container is being created no child
        // is clipped.
        if (!child || IsInternalChild(child) || m_creating) continue;
        ApplyChildClip(child, rect);
    }
}

QRegion TcxContainer::ComposeWindowRegion()
{
    TRect visible;
    VisibleBounds(visible);
    TRect shadowExtent;
    ShadowBoundsExtent(shadowExtent);
    const TcxContainerViewInfo& vi = ViewInfo();
    QRegion region = ComposeShadowRegion(visible, shadowExtent, {}, vi.Shadow,
                                         vi.NativeStyle && vi.BorderStyle != cbsNone);
    // A container that draws its own border adds its visible rectangle to the shadow region.
    if (DrawsOwnBorder()) region = region.isEmpty() ? RectToRegion(visible) : region.united(RectToRegion(visible));
    return region;
}

void TcxContainer::ApplyWindowRegion() { ReplaceWindowRegion(this, ComposeWindowRegion()); }

void TcxContainer::ClipCanvasToShadowRegion(TcxCanvas& canvas)
{
    TRect visible;
    VisibleBounds(visible);
    TRect shadowExtent;
    ShadowBoundsExtent(shadowExtent);
    const QRegion region = ComposeShadowRegion(visible, shadowExtent, {}, ViewInfo().Shadow, !DrawsOwnBorder());
    // An empty region leaves the canvas unclipped.
    if (!region.isEmpty()) canvas.ApplyClipRegion(TcxRegion(region), roIntersect);
}

void TcxContainer::FocusInnerControl()
{
    if (m_innerControl) m_innerControl->setFocus(Qt::OtherFocusReason);
}

void TcxContainer::WriteDragKind(TDragMode kind)
{
    // The kind is kept, so a control attached later gets it in AttachInnerControl.
    m_dragKind = kind;
    if (m_innerControl) m_innerControl->SetDragMode(kind);
}

void TcxContainer::SetDragMode(TDragMode mode)
{
    TcxControl::SetDragMode(mode);
    if (m_innerControl) m_innerControl->SetDragMode(mode);
}

void TcxContainer::ForwardToInnerWndProc(TMessage& message)
{
    if (m_innerControl) m_innerControl->Dispatch(message);
}

bool TcxContainer::HandleInnerMenuShortCut(TMessage& message)
{
    if (message.Msg != CN_KEYDOWN && message.Msg != CN_SYSKEYDOWN) return false;
    // The walk goes up through the parents to the top-level window, which is included. The first
    // popup menu that handles the shortcut wins and sets Result to 1.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        auto* control = dynamic_cast<TcxControl*>(w);
        if (control && PopupMenuHandlesShortCut(control->PopupMenu(), message)) {
            message.Result = 1;
            return true;
        }
        if (w->isWindow()) break;
    }
    return false;
}

// ---- scroll bars ----------------------------------------------------------------------------

bool TcxContainer::QueryInnerScrollBarInfo(TScrollBarInfo& info, TScrollBarKind kind)
{
    if (IsBeingDestroyed() || !m_innerControl) return false;
    // The native bar of the inner control is queried for the scroll-bar kind that was asked for.
    return QueryScrollBarInfo(m_innerControl.data(), kind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, info);
}

bool TcxContainer::IsNativeScrollBarShown(const TScrollBarInfo& info) const { return info.Visible; }

bool TcxContainer::IsScrollBarUsable(TcxControlScrollBar* bar, const TScrollBarInfo& info)
{
    // A mirrored bar is usable only when its parent is enabled and the native bar is enabled too.
    return bar->Parent() && bar->Parent()->Enabled() && info.Enabled;
}

void TcxContainer::ScrollBarRectFromInfo(const TScrollBarInfo& info, TRect& rect)
{
    const TPoint topLeft = ScreenToClient(info.ScreenBounds.TopLeft());
    rect = Bounds(topLeft.X, topLeft.Y, info.ScreenBounds.Width(), info.ScreenBounds.Height());
    const TRect inside = IntersectRect(rect, {0, 0, Width(), Height()});
    // A bar that does not lie wholly inside the container gets an empty rectangle, which hides it
    // in AlignScrollBarToInner.
    if (inside != rect) rect = {};
}

void TcxContainer::ApplyScrollBarVisibility(TcxControlScrollBar* bar, bool visible)
{
    bar->SetVisible(visible);
    // A visible bar is raised above the inner control, which it covers.
    if (visible) bar->raise();
}

void TcxContainer::AlignScrollBarToInner(TcxControlScrollBar* bar)
{
    TScrollBarInfo info;
    // Without a shown native bar the library bar is hidden.
    if (QueryInnerScrollBarInfo(info, bar->Kind()) && IsNativeScrollBarShown(info)) {
        bar->SetEnabled(IsScrollBarUsable(bar, info));
        TRect r;
        ScrollBarRectFromInfo(info, r);
        bar->SetBoundsRect(r);
        ApplyScrollBarVisibility(bar, r.Width() > 0 && r.Height() > 0);
    } else {
        ApplyScrollBarVisibility(bar, false);
    }
}

void TcxContainer::MirrorInnerScrollBars(bool keepBounds)
{
    if (!m_innerControl || !UsesScrollBars() || IsBeingDestroyed() || !CustomScrollBarsEnabled()) return;
    // The flag stops mirroring from starting again while it runs, for example from the resizes it
    // causes. The scope guard resets it on every exit.
    if (m_scrollBarsCalculating) return;
    m_scrollBarsCalculating = true;
    const auto reset = qScopeGuard([this] { m_scrollBarsCalculating = false; });
    for (TcxControlScrollBar* bar : {HScrollBar(), VScrollBar()}) {
        if (!bar) continue;
        // keepBounds skips the placement and updates only the scroll parameters of bars that are
        // already visible.
        if (!keepBounds) AlignScrollBarToInner(bar);
        if (!bar->Visible()) continue;
        TScrollInfo info;
        if (!GetScrollInfo(m_innerControl.data(), bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, info)) continue;
        // The page is clamped to the maximum. Example: Max 50 and Page 80 give a page of 50.
        bar->SetScrollParams(info.Min, info.Max, info.Pos, std::min(info.Page, info.Max));
    }
    TRect gripRect;
    // The size grip shows only when both bars are visible, the inner control implements the
    // container inner-control interface, and the grip rectangle can be found.
    const bool gripVisible = HScrollBar() && VScrollBar() && HScrollBar()->Visible() && VScrollBar()->Visible() &&
                             dynamic_cast<IcxContainerInnerControl*>(m_innerControl.data()) &&
                             InnerControlSizeGripRect(this, gripRect);
    // The grip area is filled only when the grip newly shows or has moved.
    if (gripVisible && (!m_sizeGripVisible || gripRect != m_sizeGripRect)) FillSizeGripArea(this, gripRect);
    m_sizeGripVisible = gripVisible;
    m_sizeGripRect = gripRect;
}

void TcxContainer::RecalculateScrollBars()
{
    TcxControl::RecalculateScrollBars();
    MirrorInnerScrollBars(false);
}

// ---- focus ----------------------------------------------------------------------------------

bool TcxContainer::IsFocused()
{
    // In design mode the container is never focused. Otherwise it is focused when it or its inner
    // control has the focus.
    if (InDesignMode()) return false;
    return hasFocus() || (m_innerControl && m_innerControl->hasFocus());
}

bool TcxContainer::CanFocus() const
{
    // With an inner control, whether the container can take the focus is up to that control.
    if (m_innerControl) return m_innerControl->CanFocus();
    return TcxControl::CanFocus();
}

void TcxContainer::SetFocus()
{
    // Nothing happens in design mode, or when the focus is already inside.
    if (InDesignMode() || ContainsFocus()) return;
    m_focusing = true;
    const auto reset = qScopeGuard([this] { m_focusing = false; });
    TcxControl::SetFocus();
    // A focus that lands on the container itself goes on to the inner control.
    if (QApplication::focusWidget() == this && m_innerControl) FocusInnerControl();
}

bool TcxContainer::TakesFocus() const { return !(m_innerControl && m_innerControl->hasFocus()); }

bool TcxContainer::FocusOnClickAllowed() const
{
    return TcxControl::FocusOnClickAllowed() && !(m_innerControl && m_innerControl->hasFocus()) &&
           !m_innerControlMouseDown;
}

void TcxContainer::HandleWmSetFocus(TMessage&)
{
    // A hidden container leaves a WM_SETFOCUS to the base class alone. A shown one hands the focus
    // to an inner control that can take it.
    if (!isVisible()) return;
    if (m_innerControl && !IsBeingDestroyed()) {
        if (m_innerControl->CanFocus()) FocusInnerControl();
    }
}

bool TcxContainer::ContainsWidget(const QWidget* widget) const
{
    // nullptr is never contained.
    return widget && (widget == this || isAncestorOf(widget));
}

// Focus moving between the container and its inner control is not a change of the container's
// focus: only a focus that comes from elsewhere enters the container, and only one that goes
// elsewhere leaves it (FocusLeavingDescendant, while the inner control loses it).
void TcxContainer::ApplicationFocusChanged(QWidget* old, QWidget* now)
{
    if (IsBeingDestroyed() || !m_innerControl) return;
    const bool wasIn = ContainsWidget(old), isIn = ContainsWidget(now);
    // A move that touches neither the container nor its descendants is ignored.
    if (!wasIn && !isIn) return;
    // The container's own window handles its focus messages itself.
    if (old == this || now == this) return;
    // The container is entered once, when the focus first comes inside. The flag stays set until
    // FocusLeavingDescendant clears it, and FocusNoticesHeld holds the entry back.
    if (isIn && !m_focusEntered && !FocusNoticesHeld()) {
        m_focusEntered = true;
        Perform(CM_ENTER);
    }
    // Every move in, out or within the container refreshes it, so the focused state is redrawn.
    HandleFocusChange();
}

// The exit comes before the control the focus goes to is entered, so that a failed exit (invalid
// content) keeps the focus here and that control never hears of it.
void TcxContainer::FocusLeavingDescendant(QWidget* now)
{
    // Nothing happens when the container was not entered, when the focus stays inside, or while it
    // is being destroyed.
    if (!m_focusEntered || ContainsWidget(now) || IsBeingDestroyed()) return;
    m_focusEntered = false;
    // A refused exit keeps the entered state, so a later leave tries the exit again.
    if (!PerformExit()) m_focusEntered = true;
}

bool TcxContainer::eventFilter(QObject* watched, QEvent* event)
{
    // A resize or move of the inner control changes where its native bars are, so the mirrored
    // bars are posted for an update. The filter never consumes the event itself.
    if (watched == m_innerControl && !IsBeingDestroyed() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PostScrollBarsUpdate();
    return TcxControl::eventFilter(watched, event);
}

void TcxContainer::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxControl::KeyDown(key, shift);
    // Tab moves the focus only when the container is focused, without Ctrl or Alt, and only when
    // HandlesTabKey is true.
    if (key != VK_TAB || !IsFocused() || (shift & (ssCtrl | ssAlt)) || !HandlesTabKey()) return;
    // The key is cleared, so no other handler sees the Tab. Shift moves the focus backwards.
    key = 0;
    focusNextPrevChild(!(shift & ssShift));
    // A focus that lands on the container goes on to its inner control, as in SetFocus.
    if (QApplication::focusWidget() == this && m_innerControl) FocusInnerControl();
}

// ---- messages -------------------------------------------------------------------------------

// Keys that reach the container itself go to its inner control, which answers them. A key the focused inner control passed up is the container's own.
bool TcxContainer::ControlEvent(QEvent* e)
{
    // The key event is forwarded only when the inner control does not have the focus, and the
    // container consumes it.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && m_innerControl &&
        !m_innerControl->hasFocus() && !IsBeingDestroyed()) {
        QCoreApplication::sendEvent(m_innerControl, e);
        return true;
    }
    return TcxControl::ControlEvent(e);
}

void TcxContainer::WndProc(TMessage& message)
{
    // The library messages are handled before the switch on message numbers.
    if (message.Kind == &CXM_UPDATESCROLLBARS) {
        MirrorInnerScrollBars(false);
        return;
    }
    if (message.Kind == &CXM_CONTAINERREFRESH) {
        RefreshAtCursor();
        return;
    }
    if (message.Kind == &CXM_BUFFEREDPAINTONGLASS) {
        // The flag makes each post repaint once. The message also goes on to the base class.
        if (m_repaintOnGlassPending) {
            RepaintWindowBuffered(this);
            m_repaintOnGlassPending = false;
        }
        return TcxControl::WndProc(message);
    }
    switch (message.Msg) {
    case WM_SETFOCUS:
        HandleWmSetFocus(message);
        TcxControl::WndProc(message);
        return;
    case WM_NCCALCSIZE:
        // While a refresh or a placement holds the lock, the non-client size is answered with 0
        // without the base class.
        if (m_refreshLockCount >= 1) {
            message.Result = 0;
            return;
        }
        break;
    // Non-client painting is always swallowed.
    case WM_NCPAINT: message.Result = 0; return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
        // With an inner control, key messages go to it and not to the base class.
        if (m_innerControl) {
            ForwardToInnerWndProc(message);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (DragMode() == TDragMode::dmAutomatic && !InDesignMode()) {
            TcxControl::WndProc(message);
            return;
        }
        break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
        TcxControl::WndProc(message);
        // As with inner edits, at most one buffered repaint of the container is pending on glass.
        if (m_onGlass && IsCompositionEnabled() && !m_repaintOnGlassPending) {
            m_repaintOnGlassPending = true;
            PostMessage(this, CXM_BUFFEREDPAINTONGLASS);
        }
        return;
    case CM_CTL3DCHANGED:
        HandleCmCtl3DChanged(message);
        return;
    case CM_SYSCOLORCHANGE:
        TcxControl::WndProc(message);
        RefreshAtCursor();
        return;
    default: break;
    }
    TcxControl::WndProc(message);
}

void TcxContainer::HandleCmCtl3DChanged(TMessage& message)
{
    TcxControl::WndProc(message);
    RefreshAtCursor();
}

void TcxContainer::HandleColorChange()
{
    // The internal path comes from the container's own setting of the colour. It refreshes only
    // once the styles exist.
    if (m_internalSetting || m_creating) {
        TcxControl::HandleColorChange();
        if (m_styles) RefreshAtCursor();
        return;
    }
    // A colour set before the styles exist is the root style's too, once they are made.
    const TColor color = Color();
    // An outside colour becomes the root style's colour, and the styles are made first if needed.
    Styles();
    Style().WriteColor(color);
}

void TcxContainer::HandleCursorChange()
{
    TcxControl::HandleCursorChange();
    // The inner control follows the container's cursor.
    if (m_innerControl) m_innerControl->SetCursor(Cursor());
}

// Over the frame around an inner control the pointer is the arrow, whatever cursor the inner
// control shows.
void TcxContainer::CMCursorChanged(TMessage& message)
{
    TcxControl::CMCursorChanged(message);
    // The arrow is set again after the base class, so it replaces the cursor that the base class
    // applied.
    if (m_innerControl) setCursor(CursorShape(crArrow));
}

void TcxContainer::HandleFocusChange()
{
    TcxControl::HandleFocusChange();
    RefreshAtCursor();
}

void TcxContainer::HandleEnabledChange()
{
    // The direct scroll-bar children follow the enabled state.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* bar = dynamic_cast<TcxScrollBar*>(Controls(i))) bar->SetEnabled(Enabled());
    RefreshAtCursor();
}

void TcxContainer::CMEnabledChanged(TMessage& message)
{
    TcxControl::CMEnabledChanged(message);
    HandleEnabledChange();
}

void TcxContainer::CMFontChanged(TMessage& message)
{
    // Fonts set by the container itself relayout the inner control and the bars without touching
    // the style.
    if (m_internalSetting || m_creating) {
        TcxControl::CMFontChanged(message);
        if (!m_styles) return;
        PlaceInnerControl();
        MirrorInnerScrollBars(false);
        RefreshAtCursor();
        return;
    }
    // The container's font is its root style's. Set on the container it is assigned there (and
    // ParentFont is off); taken from the parent it is not, so that ParentFont stays on. The style
    // tells of the change once, with the assigned flag already right.
    TFont font;
    // The font is copied before the style is written.
    font.Assign(&Font());
    TcxContainerStyle& root = Style();
    {
        root.BeginUpdate();
        const auto notify = qScopeGuard([&root] { root.EndUpdate(); });
        root.WriteFont(&font);
        // A font taken from the parent is cleared from the assigned values inside the same update,
        // so EndUpdate reports it once, with the right flags.
        if (ParentFont()) root.WriteAssignedValues(root.ReadAssignedValues() & ~StyleValueBit(svFont));
    }
    // The base class handles the change after the style is up to date.
    TcxControl::CMFontChanged(message);
}

// With ParentFont off the font the container has is its own: its root style keeps it as assigned.
void TcxContainer::CMParentFontChanged(TMessage& message)
{
    TcxControl::CMParentFontChanged(message);
    if (ParentFont() || !m_styles) return;
    TcxContainerStyle& root = Style();
    root.WriteAssignedValues(root.ReadAssignedValues() | StyleValueBit(svFont));
}

void TcxContainer::CMParentColorChanged(TMessage& message) { HandleCmParentColorChanged(message); }

void TcxContainer::HandleCmParentColorChanged(TMessage& message)
{
    // The assigned flag is read before the base class changes ParentColor.
    const bool wasAssigned = m_styles && (Style().ReadAssignedValues() & StyleValueBit(svColor));
    TcxControl::CMParentColorChanged(message);
    if (!m_styles) return;
    TcxContainerStyle& root = Style();
    // The colour stays assigned only when it was assigned before and ParentColor is now off.
    if (!wasAssigned || ParentColor()) {
        root.m_assignedValues &= ~StyleValueBit(svColor);
    }
    // The container is synchronized only when the style's colour differs from the control's.
    if (root.ReadColor() != Color()) StyleValuesChanged(&root);
    // A transparent background of the container's own colour is redrawn.
    if (IsBackgroundTransparent() && !ParentColor()) Invalidate();
}

// ---- mouse ----------------------------------------------------------------------------------

int TcxContainer::MouseButtonCode(TMouseButton button)
{
    switch (button) {
    // These codes are the button argument of Refresh. 0 means no button, as in a move.
    case TMouseButton::mbLeft: return 1;
    case TMouseButton::mbRight: return 2;
    case TMouseButton::mbMiddle: return 3;
    }
    return 0;
}

void TcxContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxControl::MouseDown(button, shift, x, y);
    // A press refreshes only while the mouse is being tracked.
    if (TracksMouse()) {
        m_shiftState = shift;
        Refresh({x, y}, MouseButtonCode(button), shift, true);
    }
}

void TcxContainer::MouseMove(TShiftState shift, int x, int y)
{
    TcxControl::MouseMove(shift, x, y);
    // Every move refreshes the hot state, and tracking is started again with the current outer
    // bounds.
    Refresh({x, y}, 0, shift, true);
    StartMouseTracking(this, OuterBounds(), this);
}

void TcxContainer::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxControl::MouseUp(button, shift, x, y);
    // The shift state of the release is kept along with the refresh.
    m_shiftState = shift;
    Refresh({x, y}, MouseButtonCode(button), shift, true);
}

void TcxContainer::MouseEntered(TControl* control)
{
    TcxControl::MouseEntered(control);
    RefreshAtCursor(true);
    StartMouseTracking(this, OuterBounds(), this);
}

void TcxContainer::MouseExited(TControl* control)
{
    TcxControl::MouseExited(control);
    // Leaving forgets the shift state, and the refresh is counted as a mouse refresh.
    m_shiftState = 0;
    RefreshAtCursor(true);
    StopMouseTracking(this);
}

void TcxContainer::DoContextPopup(TPoint mousePos, bool& handled)
{
    // The popup is suppressed while it is locked, or when a real position is refused. A position
    // of (-1, -1) skips the position test.
    if (m_popupMenuLockCount > 0 || (mousePos != TPoint{-1, -1} && !AcceptsContextPopupAt(mousePos))) {
        handled = true;
        return;
    }
    TcxControl::DoContextPopup(mousePos, handled);
}

// ---- painting and size ----------------------------------------------------------------------

void TcxContainer::Paint()
{
    EnsureViewInfoReady();
    // A container with empty bounds paints nothing.
    if (ViewInfo().Bounds.IsEmpty()) return;
    ViewInfo().PaintTo(Canvas());
}

void TcxContainer::Resize()
{
    TcxControl::Resize();
    RefreshAtCursor();
}

TRect TcxContainer::ClientBounds() const
{
    // Before the view info exists, and while destroying, the base class's bounds are used.
    if (!m_viewInfo || const_cast<TcxContainer*>(this)->IsBeingDestroyed()) return TcxControl::ClientBounds();
    return m_viewInfo->ClientRect;
}

TRect TcxContainer::ClientRect() const
{
    // The client rectangle of the view info is used only once a refresh has calculated it.
    if (!m_viewInfo || !m_viewInfoCalculated) return TcxControl::ClientRect();
    return m_viewInfo->ClientRect;
}

void TcxContainer::Invalidate()
{
    TcxControl::Invalidate();
    // The inner control is invalidated and updated along with the container.
    if (m_innerControl) m_innerControl->Invalidate();
}

void TcxContainer::Update()
{
    TcxControl::Update();
    if (m_innerControl) m_innerControl->Update();
}

void TcxContainer::Loaded()
{
    TcxControl::Loaded();
    // The placement and the style synchronization happen here because StyleValuesChanged returned
    // while loading.
    PlaceInnerControl();
    StyleValuesChanged(&Style());
}

void TcxContainer::ChangeScale(int m, int d, bool scaleFont)
{
    // A ratio of 1 changes nothing. The base scaling is not called: only the bounds and the font
    // are scaled here.
    if (m == d) return;
    const bool internal = !ParentFont();
    // Without ParentFont the resize takes the internal path. Example: MulDiv(100, 3, 2) gives a
    // width of 150.
    m_internalSetting = internal;
    SetBounds(MulDiv(Left(), m, d), MulDiv(Top(), m, d), MulDiv(Width(), m, d), MulDiv(Height(), m, d));
    m_internalSetting = false;
    TcxContainerStyle& root = Style();
    // Only an assigned font is scaled, and while loading only when scaleFont is set.
    if ((root.ReadAssignedValues() & StyleValueBit(svFont)) && (!InLoadingState() || scaleFont))
        root.ReadFont().SetSize(MulDiv(root.ReadFont().Size(), m, d));
}

}  // namespace cx
