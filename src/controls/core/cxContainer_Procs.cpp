// The container's view info and the unit's procedures shared by containers, popups and editors.
#include "controls/core/cxContainer.h"

#include "controls/core/cxDWMApi.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxUxTheme.h"

#include "platform/Forms.h"
#include "platform/Keys.h"
#include "platform/Services.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include <vector>

namespace cx {

using namespace platform;

const TMessageKind CXM_CONTAINERREFRESH(0x807F, "container refresh at the cursor");
const TMessageKind CXM_UPDATESCROLLBARS(0x8080, "mirror the inner scroll bars");
const TMessageKind CXM_BUFFEREDPAINTONGLASS(0x8081, "buffered repaint on glass");

namespace {

// The theme property of the colour a native container frame takes.
constexpr int TMT_BORDERCOLOR = 3801;

}  // namespace

// ---- view info ------------------------------------------------------------------------------

std::unique_ptr<TcxRegion> TcxContainerViewInfo::ChangedRegionSince(const TcxContainerViewInfo&) const
{
    // No change is reported here: the result is an empty region whatever the earlier view info
    // held.
    return TcxRegion::CreateEmpty();
}

// Shifts all three rectangles by the same offset so the layout keeps its shape at the new origin;
// MoveBy(5, -2) turns a Bounds of (0,0,100,20) into (5,-2,105,18).
void TcxContainerViewInfo::MoveBy(int dx, int dy)
{
    BorderRect.Offset(dx, dy);
    Bounds.Offset(dx, dy);
    ClientRect.Offset(dx, dy);
}

void TcxContainerViewInfo::PaintCore(TcxCanvas& canvas)
{
    if (NativeStyle)
        PaintNative(canvas);
    else
        PaintPlain(canvas);
}

void TcxContainerViewInfo::PaintPlain(TcxCanvas& canvas, bool fillBackground)
{
    // The outline grows left and top by BorderWidth at once, but right and bottom only where an
    // edge is drawn, so the shadow sits against the visible border; the missing sides then grow
    // too, so PaintBorder gets the full outline. With BorderRect (10,10,50,30), width 1 and no
    // bRight, the shadow uses (9,9,50,31) and the border (9,9,51,31).
    TRect r = BorderRect;
    r.Left -= BorderWidth;
    r.Top -= BorderWidth;
    if (Edges & bRight) r.Right += BorderWidth;
    if (Edges & bBottom) r.Bottom += BorderWidth;
    // The shadow strips are cut out of the clip here, so the border and fill painted after cannot
    // cover them.
    if (Shadow) PaintContainerShadow(canvas, r);
    if (!(Edges & bRight)) r.Right += BorderWidth;
    if (!(Edges & bBottom)) r.Bottom += BorderWidth;
    PaintBorder(canvas, r);
    if (fillBackground) canvas.FillRectangleWithColor(BorderRect, BackgroundColor);
}

void TcxContainerViewInfo::PaintNative(TcxCanvas& canvas)
{
    // Without a border the whole bounds take the background colour and no theme is asked for.
    if (BorderStyle == cbsNone) {
        canvas.FillRectangleWithColor(Bounds, BackgroundColor);
        return;
    }
    const TdxTheme theme = AcquireTheme(ThemedObjectType);
    TRect content = Bounds;
    // Narrows content to the theme part's content area for NativeState; the ring between Bounds
    // and content is the frame.
    ThemePartContentBounds(theme, canvas.DeviceContext(), 1, NativeState, Bounds, content);
    canvas.FillRectangleWithColor(content, BackgroundColor);
    // frame starts at clWindowFrame and is passed by reference for the theme lookup; the list box
    // theme is asked with composition on, the combo box theme without.
    TColor frame = clWindowFrame;
    if (IsCompositionEnabled())
        ThemePartColor(AcquireTheme(totListBox), LBCP_BORDER_NOSCROLL, 1, TMT_BORDERCOLOR, frame);
    else
        ThemePartColor(AcquireTheme(totComboBox), 1, 1, TMT_BORDERCOLOR, frame);
    FillFrameArea(canvas, Bounds, content, frame);
}

void TcxContainerViewInfo::PaintBorder(TcxCanvas& canvas, const TRect& rect)
{
    // With a look-and-feel painter, or the single and thick styles, all four sides are drawn flat
    // in BorderColor at BorderWidth, whatever Edges holds.
    if (Painter || BorderStyle == cbsSingle || BorderStyle == cbsThick) {
        canvas.DrawFrameSides(rect, BorderColor, false, cxBordersAll, BorderWidth);
        return;
    }
    // Only flat and 3D reach this switch with a drawing; any other style paints no border here.
    switch (BorderStyle) {
    case cbsFlat:
        // Flat: an edge on the outer pixel, then a one-pixel button-face ring just inside, both
        // limited to Edges.
        canvas.DrawEdgeFrame(rect, true, true, Edges);
        canvas.DrawFrameSides(InflateRect(rect, -1, -1), clBtnFace, false, Edges);
        break;
    case cbs3D:
        // 3D: the same outer edge, then a one-pixel ring split between dark shadow and light.
        canvas.DrawEdgeFrame(rect, true, true, Edges);
        canvas.DrawTwoColorFrame(InflateRect(rect, -1, -1), cl3DDkShadow, cl3DLight, 1, Edges);
        break;
    default: break;
    }
}

// ---- unit procedures ------------------------------------------------------------------------

bool QueryScrollBarInfo(const TControl* window, int objectId, TScrollBarInfo& info)
{
    // OBJID_HSCROLL selects the horizontal bar; any other object id selects the vertical one.
    return platform::GetScrollBarInfo(window, objectId == OBJID_HSCROLL ? SB_HORZ : SB_VERT, info);
}

bool CustomScrollBarsEnabled() { return true; }

void ScrollNativeInnerControl(platform::TNativeWinControl& inner, TScrollBarKind kind, TScrollCode code, int& position)
{
    // position is in and out: it drives the native scroll, then is replaced by the inner control's
    // own position when its scroll info can be read.
    const int bar = kind == sbHorizontal ? platform::SB_HORZ : platform::SB_VERT;
    // Indexed by the TScrollCode value, so the entries must stay in the order of that enum.
    static constexpr int kNativeCodes[] = {platform::SB_LINEUP,        platform::SB_LINEDOWN, platform::SB_PAGEUP,
                                           platform::SB_PAGEDOWN,      platform::SB_THUMBPOSITION,
                                           platform::SB_THUMBTRACK,    platform::SB_TOP,      platform::SB_BOTTOM,
                                           platform::SB_ENDSCROLL};
    inner.NativeScroll(bar, kNativeCodes[code], position);
    platform::TScrollInfo info;
    if (inner.GetScrollInfo(bar, info)) position = info.Pos;
}

void PaintContainerShadow(TcxCanvas& canvas, const TRect& rect)
{
    // Two strips 3 pixels thick outside the rect; for rect (0,0,100,20) the bottom strip is
    // (3,20,100,23) and the right strip (100,3,103,23).
    const TRect bottom{rect.Left + 3, rect.Bottom, rect.Right, rect.Bottom + 3};
    const TRect right{rect.Right, rect.Top + 3, rect.Right + 3, rect.Bottom + 3};
    for (const TRect& strip : {bottom, right}) {
        canvas.FillRectangleWithColor(strip, clBtnShadow);
        // Each strip leaves the clip once filled, so later painting on this canvas stays off the
        // shadow.
        canvas.ExcludeFromClip(strip);
    }
}

void GrowRectOnEdges(TRect& rect, int width, TcxBorders edges)
{
    // Pushes only the sides named in edges outward by width.
    if (edges & bLeft) rect.Left -= width;
    if (edges & bTop) rect.Top -= width;
    if (edges & bRight) rect.Right += width;
    if (edges & bBottom) rect.Bottom += width;
}

void ShrinkRectOnMissingEdges(TRect& rect, int width, TcxBorders edges)
{
    // Pulls only the sides not named in edges inward; width 2 without bTop moves Top down by 2.
    if (!(edges & bLeft)) rect.Left += width;
    if (!(edges & bTop)) rect.Top += width;
    if (!(edges & bRight)) rect.Right -= width;
    if (!(edges & bBottom)) rect.Bottom -= width;
}

QWidget* TopLevelAncestorWindow(QWidget* window) { return window ? window->window() : nullptr; }

int BorderWidthForStyle(TcxContainerBorderStyle style)
{
    // None is 0, thick, flat and 3D are 2, and every other style is 1.
    switch (style) {
    case cbsNone: return 0;
    case cbsThick:
    case cbsFlat:
    case cbs3D: return 2;
    default: return 1;
    }
}

int PainterBorderWidth(TcxContainerBorderStyle style, TcxCustomLookAndFeelPainterClass painter)
{
    // A painter draws flat and 3D one pixel wide: cbsFlat gives 2 without a painter and 1 with
    // one, while cbsThick stays 2.
    if (!painter) return BorderWidthForStyle(style);
    if (style == cbsNone) return 0;
    return style == cbsThick ? 2 : 1;
}

// control must not be null.
TRect ControlBoundsAtOrigin(const TControl* control) { return {0, 0, control->Width(), control->Height()}; }

TcxContainer* ContainerOfControl(QWidget* control)
{
    // The control itself when it is a container, the owning container when it is an inner control,
    // otherwise null.
    if (auto* container = dynamic_cast<TcxContainer*>(control)) return container;
    if (auto* inner = dynamic_cast<IcxContainerInnerControl*>(control)) return inner->OwnerContainer();
    return nullptr;
}

bool OwnsWindowHandle(const QWidget* control, const QWidget* window, bool withDescendants)
{
    if (!control || !window) return false;
    if (control == window) return true;
    // With withDescendants, a window under control also counts, including one reached through open
    // popups.
    return withDescendants && IsDescendantWindow(control, window);
}

namespace {

// Popups open from controls inside other popups: a chain deeper than this is not followed.
constexpr int kMaxPopupDepth = 16;

// depth counts hops from a popup to its owner; past kMaxPopupDepth the answer is false, which also
// ends a chain of popups that leads back on itself.
bool IsDescendantWindowAt(const QWidget* control, const QWidget* window, int depth)
{
    if (!control || !window || depth > kMaxPopupDepth) return false;
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget())
        if (w == control) return true;
    // An open popup belongs to the control it was opened for, and so does what it holds.
    for (TcxCustomPopupWindow* popup : OpenPopupWindows()) {
        // Only popups that are the window or hold it speak for it.
        if (popup != window && !popup->isAncestorOf(window)) continue;
        const TControl* owner = popup->OwnerControl();
        if (!owner) continue;
        if (owner == control || GetParentForm(owner) == control) return true;
        // The owner may itself sit in another popup, so the search goes on from the owner.
        if (IsDescendantWindowAt(control, owner, depth + 1)) return true;
    }
    return false;
}

}  // namespace

bool IsDescendantWindow(const QWidget* control, const QWidget* window)
{
    return IsDescendantWindowAt(control, window, 0);
}

bool TextsEqual(const QString& a, const QString& b, bool caseSensitive)
{
    if (caseSensitive) return QString::localeAwareCompare(a, b) == 0;
    // Case is ignored by comparing upper-cased copies under the locale's ordering.
    return QString::localeAwareCompare(a.toUpper(), b.toUpper()) == 0;
}

void FillFrameArea(TcxCanvas& canvas, const TRect& outer, const TRect& inner, TColor color)
{
    // Nothing to paint when outer is empty or equals inner; an empty inner means the whole outer
    // is frame.
    if (outer.IsEmpty() || outer == inner) return;
    if (inner.IsEmpty()) {
        canvas.FillRectangleWithColor(outer, color);
        return;
    }
    // Left and right bands take the full height, top and bottom bands only the inner width; outer
    // (0,0,10,10) with inner (2,2,8,8) gives (0,0,2,10), (8,0,10,10), (2,0,8,2) and (2,8,8,10).
    canvas.FillRectangleWithColor({outer.Left, outer.Top, inner.Left, outer.Bottom}, color);
    canvas.FillRectangleWithColor({inner.Right, outer.Top, outer.Right, outer.Bottom}, color);
    canvas.FillRectangleWithColor({inner.Left, outer.Top, inner.Right, inner.Top}, color);
    canvas.FillRectangleWithColor({inner.Left, inner.Bottom, inner.Right, outer.Bottom}, color);
}

void InvalidateFrameArea(TControl* window, const TRect& outer, const TRect& inner, bool)
{
    if (!window || outer.IsEmpty() || outer == inner) return;
    if (inner.IsEmpty()) {
        window->InvalidateRect(outer);
        return;
    }
    // The same four bands as FillFrameArea, marked for repaint instead of painted; the last
    // parameter is not used.
    window->InvalidateRect({outer.Left, outer.Top, inner.Left, outer.Bottom});
    window->InvalidateRect({inner.Right, outer.Top, outer.Right, outer.Bottom});
    window->InvalidateRect({inner.Left, outer.Top, inner.Right, inner.Top});
    window->InvalidateRect({inner.Left, inner.Bottom, inner.Right, outer.Bottom});
}

TPoint QueryCursorPos() { return TMouse::CursorPos(); }

TShiftState CurrentShiftState()
{
    return ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}

void InvalidateControlRect(TControl* control, const TRect& rect, bool)
{
    // The last parameter is not used.
    if (control) control->InvalidateRect(rect);
}

void CopyFontFrom(TFont& font, const TFont& source) { font.Assign(&source); }

void DiscardPendingMessages(QObject* window, const TMessageKind& kind)
{
    if (window) RemovePostedMessages(window, kind);
}

QRegion ComposeShadowRegion(const TRect& bounds, const TRect& shadowExtent, const TRect& cutOut, bool shadow,
                            bool nativeBorder)
{
    // An empty region comes back without a shadow or with a native border, and ReplaceWindowRegion
    // then clears the mask.
    if (!shadow || nativeBorder) return {};
    // The shadow shape is bounds moved 3 right and down, then trimmed by shadowExtent on each side
    // and united with bounds; bounds (0,0,100,50) with no extent gives (3,3,103,53).
    TRect shifted = bounds;
    shifted.Offset(3, 3);
    shifted.Left += shadowExtent.Left;
    shifted.Top += shadowExtent.Top;
    shifted.Right -= shadowExtent.Right;
    shifted.Bottom -= shadowExtent.Bottom;
    QRegion region = RectToRegion(bounds).united(RectToRegion(shifted));
    if (!cutOut.IsEmpty()) region = region.subtracted(RectToRegion(cutOut));
    return region;
}

void ReplaceWindowRegion(QWidget* window, const QRegion& region)
{
    // A form cuts its see-through pixels out of the shape it is given.
    if (auto* form = dynamic_cast<TCustomForm*>(window)) {
        // Forms take every region, empty ones included, through their own call.
        form->SetWindowRegion(region);
        return;
    }
    // An unchanged mask is left alone; an empty region clears the mask.
    if (!window || window->mask() == region) return;
    if (region.isEmpty())
        window->clearMask();
    else
        window->setMask(region);
}

void ApplyShadowRegionToWindow(QWidget* window, const TRect& bounds, const TRect& shadowExtent, const TRect& cutOut,
                               bool shadow, bool nativeBorder)
{
    ReplaceWindowRegion(window, ComposeShadowRegion(bounds, shadowExtent, cutOut, shadow, nativeBorder));
}

bool NativeThemeApplies(bool nativeStyle, TdxThemedObjectType kind)
{
    // Needs both the native style and a theme handle for the kind; a handle of 0 means no theme.
    return nativeStyle && AcquireTheme(kind) != 0;
}

bool InnerControlSizeGripRect(TcxContainer* container, TRect& rect)
{
    // rect is cleared first so it is empty whenever false comes back.
    rect = {};
    TControl* inner = container ? container->InnerControl() : nullptr;
    TcxControlScrollBar* h = container ? container->HScrollBar() : nullptr;
    TcxControlScrollBar* v = container ? container->VScrollBar() : nullptr;
    // A size grip exists only while both scroll bars are visible.
    if (!inner || !h || !v || !h->Visible() || !v->Visible()) return false;
    // The square where the vertical bar's column meets the horizontal bar's row, in container
    // coordinates, then mapped into the inner control.
    const TRect inContainer{v->Left(), h->Top(), v->Left() + v->Width(), h->Top() + h->Height()};
    rect = MapRectBetweenWindows(container, inner, inContainer);
    return true;
}

void FillSizeGripArea(TcxContainer* container, const TRect& rect)
{
    TControl* inner = container ? container->InnerControl() : nullptr;
    if (!inner || rect.IsEmpty()) return;
    const TcxCustomLookAndFeelPainterClass painter = container->LookAndFeelPainter();
    TcxCanvas canvas(&inner->Canvas());
    // The painter's grip colour, or button face without a painter; the area is then invalidated to
    // show it.
    canvas.FillRectangleWithColor(rect, painter ? painter->SizeGripAreaColor() : clBtnFace);
    inner->InvalidateRect(rect);
}

void PaintContainerSizeGrip(TcxContainer* container)
{
    TRect rect;
    if (InnerControlSizeGripRect(container, rect)) FillSizeGripArea(container, rect);
}

namespace {

// The windows disabled while a modal popup runs, and how many asked for it.
struct ProcessWindows : TService {
    // count is the nesting depth of DisableProcessWindows calls; toggling is true only while this
    // code changes enabled states; disabled holds guarded pointers so windows destroyed meanwhile
    // are skipped.
    int count = 0;
    bool toggling = false;
    std::vector<QPointer<QWidget>> disabled;
};

ProcessWindows& TheProcessWindows() { return Services().Get<ProcessWindows>(); }

}  // namespace

void DisableProcessWindows(bool disable)
{
    ProcessWindows& w = TheProcessWindows();
    // Every call counts, even with disable false, so each needs a ReenableProcessWindows; windows
    // are disabled only when the first call asks for it. Two Disable(true) calls leave count 2,
    // and two Reenable calls restore the windows.
    ++w.count;
    if (!disable || w.count != 1) return;
    w.toggling = true;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isEnabled()) {
            top->setEnabled(false);
            w.disabled.emplace_back(top);
        }
    w.toggling = false;
}

void ReenableProcessWindows()
{
    ProcessWindows& w = TheProcessWindows();
    // Calls beyond the matching count are ignored.
    if (w.count == 0) return;
    if (--w.count != 0) return;
    w.toggling = true;
    for (const QPointer<QWidget>& top : w.disabled)
        if (top) top->setEnabled(true);
    w.disabled.clear();
    w.toggling = false;
}

// Lets enable-change handlers tell these changes apart from others.
bool IsTogglingProcessWindows() { return TheProcessWindows().toggling; }

// The surface of every control is a buffer already: a buffered paint is a paint at once.
void RepaintWindowBuffered(TControl* window)
{
    if (window) window->Repaint();
}

void PaintWindowBuffered(TControl* window)
{
    if (window) window->Update();
}

}  // namespace cx
