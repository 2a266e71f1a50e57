/*
 * A scroll bar control whose look comes from a look-and-feel painter. TcxScrollBarViewInfo turns
 * the bar's size, range, page size and position into rectangles for the two arrow buttons, the
 * thumb and the page areas on either side of it, and maps a dragged thumb back to a position.
 * TcxScrollBar keeps the range and position state, hit-tests mouse input against those rectangles,
 * auto-repeats arrow and page presses with a timer, and reports every change through OnScroll and
 * OnChange. It paints into an offscreen bitmap that is then copied to the control. Look-and-feel
 * or theme changes refresh the painter's minimum thumb length before the geometry is rebuilt,
 * because thumb sizing depends on it.
 */
#include "controls/core/cxScrollBar.h"

#include "platform/ComponentStreams.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdint>

namespace cx {

using namespace platform;

namespace {

// Only the arrow buttons and page areas auto-repeat while held; the thumb and sbpNone do not.
bool IsRepeatPart(TcxScrollBarPart part)
{
    return part == sbpLineUp || part == sbpLineDown || part == sbpPageUp || part == sbpPageDown;
}

// A range may span the whole int, so its differences and products are taken in 64 bits; rounds half away
// from zero on non-negative operands, as MulDiv does.
std::int64_t ScaleRounded(std::int64_t number, std::int64_t numerator, std::int64_t denominator)
{
    // Example: ScaleRounded(10, 3, 4) = (30 + 2) / 4 = 8, so 7.5 rounds up to 8.
    return (number * numerator + denominator / 2) / denominator;
}

}  // namespace

// The bar's thickness across its direction: a horizontal bar uses the standard height metric, a
// vertical bar the standard width metric.
int StandardScrollBarSize(TScrollBarKind kind)
{
    return GetSystemMetrics(kind == sbHorizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

// ---- view info ------------------------------------------------------------------------------

TcxScrollBarViewInfo::TcxScrollBarViewInfo(TcxScrollBar* bar) : m_bar(bar) {}

bool TcxScrollBarViewInfo::Horizontal() const { return m_bar->Kind() == sbHorizontal; }

// The track runs between the two arrow buttons. Along x for a horizontal bar, along y for a
// vertical one.
int TcxScrollBarViewInfo::TrackStart() const { return Horizontal() ? m_lineUp.Right : m_lineUp.Bottom; }

int TcxScrollBarViewInfo::TrackEnd() const { return Horizontal() ? m_lineDown.Left : m_lineDown.Top; }

const TRect& TcxScrollBarViewInfo::PartRect(TcxScrollBarPart part) const
{
    // A static empty rect gives unknown parts a reference that stays valid after the call returns.
    static const TRect none;
    switch (part) {
    case sbpLineUp: return m_lineUp;
    case sbpLineDown: return m_lineDown;
    case sbpThumbnail: return m_thumb;
    case sbpPageUp: return m_pageUp;
    case sbpPageDown: return m_pageDown;
    default: return none;
    }
}

// Each arrow button takes the standard metric but is capped at half the bar's length so both fit.
// Example: width 30 with a metric of 17 gives a = 15, which leaves no track at all.
void TcxScrollBarViewInfo::Calculate()
{
    const int w = m_bar->Width(), h = m_bar->Height();
    if (Horizontal()) {
        const int a = std::min(GetSystemMetrics(SM_CYHSCROLL), w / 2);
        m_lineUp = {0, 0, a, h};
        m_lineDown = {w - a, 0, w, h};
    } else {
        const int a = std::min(GetSystemMetrics(SM_CXVSCROLL), h / 2);
        m_lineUp = {0, 0, w, a};
        m_lineDown = {0, h - a, w, h};
    }
    CalculateThumb();
}

// A range or track that leaves no room to move in puts the thumb at the track's start.
void TcxScrollBarViewInfo::CalculateThumb()
{
    // Clearing the thumb first means every early return below leaves no thumb and no page areas. A
    // disabled bar is left like this.
    m_thumb = {};
    CalculatePageRects();
    if (!m_bar->Enabled()) return;
    const int track = TrackEnd() - TrackStart();
    const std::int64_t span = std::int64_t(m_bar->Max()) - m_bar->Min(), page = m_bar->PageSize();
    const std::int64_t pos = std::int64_t(m_bar->Position()) - m_bar->Min();
    int length = 0, offset = 0;
    // With no page size the thumb has a fixed system length and slides over the free space in
    // proportion to pos/span. Example: track 100, length 16, min 0, max 200, position 50 gives
    // offset (84*50 + 100) / 200 = 21.
    if (page == 0) {
        length = GetSystemMetrics(Horizontal() ? SM_CXHTHUMB : SM_CYVTHUMB);
        if (track < length) return;
        const int free = track - length;
        offset = (free <= 0 || span == 0) ? 0 : int(ScaleRounded(free, pos, span));
    } else {
        // Proportional thumb: page*track/(span+1), capped at the track and later raised to the
        // painter's minimum. Example: track 100, range 0..99, page 10 gives (1000 + 50) / 100 = 10
        // px.
        length = int(std::min<std::int64_t>(track, ScaleRounded(page, track, span + 1)));
        if (track < m_minThumbLength || span == 0) return;
        length = std::max(length, m_minThumbLength);
        const int free = track - length;
        // d is the last position at which a full page still fits; positions past it keep the thumb
        // at the end. Example: span 99, page 10 gives d = 90, so position 45 gives offset 90*45/90
        // = 45.
        const std::int64_t d = span - (page - 1);
        offset = (free <= 0 || d <= 0) ? 0 : int(ScaleRounded(free, std::min(pos, d), d));
    }
    // The thumb is still empty here, so this only fixes its start; the next lines give it its
    // length.
    SetThumbStart(TrackStart() + offset);
    if (Horizontal())
        m_thumb = {m_thumb.Left, 0, m_thumb.Left + length, m_bar->Height()};
    else
        m_thumb = {0, m_thumb.Top, m_bar->Width(), m_thumb.Top + length};
    // SetThumbStart saw an empty thumb and cleared the page areas, so they are rebuilt against the
    // final thumb.
    CalculatePageRects();
}

// Moves the thumb and keeps its length. Thumb dragging relies on this, and the page areas follow
// so hit-testing matches.
void TcxScrollBarViewInfo::SetThumbStart(int along)
{
    if (Horizontal()) {
        const int length = m_thumb.Width();
        m_thumb.Left = along;
        m_thumb.Right = along + length;
    } else {
        const int length = m_thumb.Height();
        m_thumb.Top = along;
        m_thumb.Bottom = along + length;
    }
    CalculatePageRects();
}

// The page areas are the parts of the track before and after the thumb; with no thumb there are
// none.
void TcxScrollBarViewInfo::CalculatePageRects()
{
    m_pageUp = m_pageDown = {};
    if (m_thumb.IsEmpty()) return;
    if (Horizontal()) {
        m_pageUp = {TrackStart(), 0, m_thumb.Left, m_bar->Height()};
        m_pageDown = {m_thumb.Right, 0, TrackEnd(), m_bar->Height()};
    } else {
        m_pageUp = {0, TrackStart(), m_bar->Width(), m_thumb.Top};
        m_pageDown = {0, m_thumb.Bottom, m_bar->Width(), TrackEnd()};
    }
}

// Inverse of the offset mapping in CalculateThumb. Example: range 0..99 with page 10 gives range
// 90; with free 90 and the thumb 45 px past the track start, (90*45 + 45) / 90 = 45.
int TcxScrollBarViewInfo::PositionFromThumb() const
{
    std::int64_t range = std::int64_t(m_bar->Max()) - m_bar->Min();
    if (m_bar->PageSize() > 0) range -= m_bar->PageSize() - 1;
    const int length = Horizontal() ? m_thumb.Width() : m_thumb.Height();
    const int free = TrackEnd() - TrackStart() - length;
    if (range <= 0 || free <= 0) return m_bar->Position();  // nothing to move in: the position stays
    const int start = Horizontal() ? m_thumb.Left : m_thumb.Top;
    // Clamping maps a thumb pushed beyond the track to the first or last reachable position.
    const int along = std::clamp(start - TrackStart(), 0, free);
    return int(m_bar->Min() + ScaleRounded(range, along, free));
}

// Order matters. Points outside the client rect hit nothing, arrows win over everything else, and
// an empty thumb means no page areas either.
TcxScrollBarPart TcxScrollBarViewInfo::PartAtPoint(TPoint p) const
{
    if (!m_bar->ClientRect().Contains(p)) return sbpNone;
    if (m_lineUp.Contains(p)) return sbpLineUp;
    if (m_lineDown.Contains(p)) return sbpLineDown;
    if (m_thumb.IsEmpty()) return sbpNone;
    if (m_thumb.Contains(p)) return sbpThumbnail;
    if (m_pageUp.Contains(p)) return sbpPageUp;
    if (m_pageDown.Contains(p)) return sbpPageDown;
    return sbpNone;
}

// ---- scroll bar -----------------------------------------------------------------------------

TcxScrollBar::TcxScrollBar(QWidget* parent)
    : TCustomControl(parent), m_bitmapCanvas(std::make_unique<TcxCanvas>(&m_bitmap.Canvas()))
{
    m_lookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    // Look-and-feel changes can alter the minimum thumb length, so they go through the same
    // refresh path.
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { LookAndFeelChanged(); };
    // The base's geometry until the class's own is made, once the bar is whole.
    m_viewInfo = std::make_unique<TcxScrollBarViewInfo>(this);
    SetControlStyle(csCaptureMouse | csFramed | csOpaque);
    // Calls the base directly, so this default size (121 by the standard horizontal thickness)
    // neither resizes the bitmap nor recalculates geometry here.
    TCustomControl::SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
    m_themeNotificator = std::make_unique<TdxThemeChangedNotificator>();
    m_themeNotificator->OnThemeChange = [this] { ThemeChanged(); };
    // The repeat timer stays off until a press; 400 ms is the delay before the first repeat.
    m_repeatTimer = std::make_unique<TcxTimer>();
    m_repeatTimer->SetEnabled(false);
    m_repeatTimer->SetInterval(400);
    m_repeatTimer->SetOnTimer([this](TObject*) { RepeatTimerTick(); });
    m_bitmap.SetSize(Width(), Height());
}

TcxScrollBar::~TcxScrollBar() { BeforeDestruction(); }

// The minimum thumb length must be set before Recalculate, because CalculateThumb reads it.
void TcxScrollBar::AfterConstruction()
{
    TCustomControl::AfterConstruction();
    m_viewInfo = CreateViewInfo();
    m_viewInfo->SetMinThumbLength(MinThumbLength());
    m_viewInfo->Recalculate();
}

// AfterConstruction installs whatever this returns as the bar's geometry.
std::unique_ptr<TcxScrollBarViewInfo> TcxScrollBar::CreateViewInfo()
{
    return std::make_unique<TcxScrollBarViewInfo>(this);
}

TcxCustomLookAndFeelPainterClass TcxScrollBar::Painter() const
{
    return m_lookAndFeel->PainterForThemedObject(totScrollBar);
}

// While loading, only the geometry is refreshed because the stream supplies the bounds. Otherwise
// width and height swap, so a 121×17 horizontal bar becomes a 17×121 vertical one.
void TcxScrollBar::SetKind(TScrollBarKind kind)
{
    if (kind == m_kind) return;
    m_kind = kind;
    if (ComponentState() & csLoading)
        m_viewInfo->Recalculate();
    else
        SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

// The bitmap and geometry are rebuilt only when the bounds really changed and are non-empty.
void TcxScrollBar::SetBounds(int left, int top, int width, int height)
{
    const TRect before = BoundsRect();
    TCustomControl::SetBounds(left, top, width, height);
    if (BoundsRect() == before || Width() <= 0 || Height() <= 0) return;
    m_bitmap.SetSize(Width(), Height());
    m_viewInfo->Recalculate();
}

void TcxScrollBar::SetScrollParams(int min, int max, int position, int pageSize, bool redraw)
{
    // Negative ranges are ranges too: only an inverted range or a page larger than it is refused.
    if (max < min || pageSize < 0 || std::int64_t(pageSize) > std::int64_t(max) - min + 1)
        throw EInvalidOperation("Scrollbar property out of range");
    // A position outside the new range is pulled into it rather than refused.
    position = std::clamp(position, min, max);
    // Identical parameters suppress the redraw even when the caller asked for one.
    if (min == m_min && max == m_max && pageSize == m_pageSize && position == m_position) {
        redraw = false;
    } else {
        m_min = min;
        m_max = max;
        m_pageSize = pageSize;
    }
    // Only a real position change re-enables the bar and fires OnChange.
    if (position != m_position) {
        SetEnabled(true);
        m_position = position;
        m_viewInfo->CalculateThumb();
        if (redraw) Invalidate();
        Change();
    } else {
        // The thumb is still recalculated because the range or page size may have changed.
        m_viewInfo->CalculateThumb();
        if (redraw) Invalidate();
    }
}

void TcxScrollBar::Change()
{
    if (OnChange) OnChange(this);
}

// ---- painting -------------------------------------------------------------------------------

int TcxScrollBar::MinThumbLength() const { return Painter()->ScrollBarMinThumbLength(m_kind == sbVertical); }

// Whether the painter highlights the part under the pointer; this decides when hover changes need
// a repaint.
bool TcxScrollBar::HotTracks() const { return Painter()->HotTracksButtons(); }

void TcxScrollBar::DrawBackground(TcxCanvas& canvas, const TRect& rect)
{
    Painter()->PaintScrollBarBackground(canvas, rect, m_kind == sbHorizontal);
}

void TcxScrollBar::DrawPartInState(TcxCanvas& canvas, const TRect& rect, TcxScrollBarPart part, TcxButtonState state)
{
    Painter()->PaintScrollBarPart(canvas, m_kind == sbHorizontal, rect, part, state);
}

void TcxScrollBar::DrawPart(TcxCanvas& canvas, const TRect& rect, TcxScrollBarPart part)
{
    DrawPartInState(canvas, rect, part, PartState(part));
}

// The background is drawn first so the parts paint over it. Empty thumb and page rects are
// skipped.
void TcxScrollBar::DrawScrollBarParts(TcxCanvas& canvas)
{
    DrawBackground(canvas, {0, 0, Width(), Height()});
    DrawPart(canvas, m_viewInfo->LineUpRect(), sbpLineUp);
    DrawPart(canvas, m_viewInfo->LineDownRect(), sbpLineDown);
    for (TcxScrollBarPart part : {sbpThumbnail, sbpPageUp, sbpPageDown})
        if (!m_viewInfo->PartRect(part).IsEmpty()) DrawPart(canvas, m_viewInfo->PartRect(part), part);
}

// Drawing goes to the offscreen bitmap, which is resized here if it drifted from the control's
// size, and is then copied in one blit.
void TcxScrollBar::Paint()
{
    if (m_bitmap.Width() != Width() || m_bitmap.Height() != Height()) m_bitmap.SetSize(Width(), Height());
    DrawScrollBarParts(*m_bitmapCanvas);
    BitBlt(TCustomControl::Canvas(), 0, 0, Width(), Height(), m_bitmap.Canvas(), 0, 0, cmSrcCopy);
}

// A disabled bar wins over everything. The thumb only changes look when the painter hot-tracks.
// Any other part looks hot or pressed only while it is the hot part, so a pressed arrow shows
// normal while the pointer is off it.
TcxButtonState TcxScrollBar::PartState(TcxScrollBarPart part) const
{
    if (!Enabled()) return cxbsDisabled;
    if (part == sbpThumbnail && !HotTracks()) return cxbsNormal;
    if (part != m_hotPart) return cxbsNormal;
    if (m_pressedPart == sbpNone) return Designing() ? cxbsNormal : cxbsHot;
    return m_pressedPart == part ? cxbsPressed : cxbsNormal;
}

// ---- scrolling ------------------------------------------------------------------------------

void TcxScrollBar::Scroll(TScrollCode code, int& position)
{
    // The handler may replace the position through the reference.
    if (OnScroll) OnScroll(this, code, position);
}

// The new position is clamped, offered to OnScroll, and clamped again. Example: position 95, max
// 100, large change 10 gives 100. Codes outside the switch keep the current position, so only the
// handler can move it.
void TcxScrollBar::ScrollByCode(TScrollCode code)
{
    int p = m_position;
    switch (code) {
    case scLineUp: p -= m_smallChange; break;
    case scLineDown: p += m_smallChange; break;
    case scPageUp: p -= m_largeChange; break;
    case scPageDown: p += m_largeChange; break;
    case scTop: p = m_min; break;
    case scBottom: p = m_max; break;
    default: break;
    }
    p = std::clamp(p, m_min, m_max);
    Scroll(code, p);
    p = std::clamp(p, m_min, m_max);
    if (p == m_position) return;
    // Tracking updates the field and thumb directly; every other code goes through SetPosition.
    if (code == scTrack) {
        m_position = p;
        m_viewInfo->CalculateThumb();
        Invalidate();
    } else {
        SetPosition(p);
    }
}

void TcxScrollBar::ScrollForPart(TcxScrollBarPart part)
{
    switch (part) {
    case sbpLineUp: ScrollByCode(scLineUp); break;
    case sbpLineDown: ScrollByCode(scLineDown); break;
    case sbpThumbnail: ScrollByCode(scTrack); break;
    case sbpPageUp: ScrollByCode(scPageUp); break;
    case sbpPageDown: ScrollByCode(scPageDown); break;
    default: break;
    }
}

// ---- mouse ----------------------------------------------------------------------------------

void TcxScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A thumb press records the pointer, the position and the thumb origin, so MouseMove can
    // measure drags from them.
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const TcxScrollBarPart part = PartAtPoint({x, y});
    if (part == sbpNone) return;
    if (part == sbpThumbnail) {
        m_mouseDownPos = {x, y};
        m_savedPosition = m_position;
        m_savedThumbOrigin = m_viewInfo->ThumbRect().TopLeft();
        ScrollByCode(scTrack);
    }
    m_pressedPart = part;
    m_hotPart = part;
    if (IsRepeatPart(part)) {
        // A repeat part scrolls once at once, then waits the long first interval.
        ScrollForPart(part);
        m_repeatTimer->SetInterval(400);
        m_repeatTimer->SetEnabled(true);
    }
    Invalidate();
}

void TcxScrollBar::RepeatTimerTick()
{
    // Repeating stops once capture is lost or the pressed part no longer repeats.
    if (!MouseCapture() || !IsRepeatPart(m_pressedPart)) {
        EndMouseOperation();
        return;
    }
    // After the first tick, repeats speed up to 60 ms.
    if (m_repeatTimer->Interval() == 400) m_repeatTimer->SetInterval(60);
    ScrollForPart(m_pressedPart);
    TPoint cursor;
    CursorScreenPosition(cursor);
    // Repeating pauses once the pointer leaves the pressed part. Because page areas move with the
    // thumb, paging stops when the thumb reaches the pointer.
    m_repeatTimer->SetEnabled(PartAtPoint(ScreenToClient(cursor)) == m_pressedPart);
}

void TcxScrollBar::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    const TPoint p{x, y};
    if (m_pressedPart != sbpThumbnail) {
        // Auto-repeat pauses while the pointer is off the pressed part.
        if (m_pressedPart != sbpNone) m_repeatTimer->SetEnabled(PartAtPoint(p) == m_pressedPart);
        const TcxScrollBarPart hit = PartAtPoint(p);
        // Without hot tracking the hot part is still updated, but no repaint is needed.
        if (hit != m_hotPart && HotTracks()) {
            m_hotPart = hit;
            Invalidate();
        } else {
            m_hotPart = hit;
        }
        return;
    }
    // While dragging, the pointer may stray 34 px beyond either end along the bar and 136 px
    // across it. Unless unlimited tracking is on, going farther snaps the drag back.
    TRect area = ClientRect();
    if (m_kind == sbHorizontal)
        area = {-34, -136, Width() + 34, Height() + 136};
    else
        area = {-136, -34, Width() + 136, Height() + 34};
    if (area.Contains(p) || m_unlimitedTracking) {
        // Deltas are taken from the press point and the saved thumb origin, not from the last
        // move, so the thumb cannot drift from the pointer.
        int delta = Along(p) - Along(m_mouseDownPos);
        if (delta == 0) return;
        const int start = Along(m_savedThumbOrigin);
        const TRect& thumb = m_viewInfo->ThumbRect();
        const int length = m_kind == sbHorizontal ? thumb.Width() : thumb.Height();
        // These clamps keep the thumb inside the track. Example: track 17..103, thumb 20 px
        // starting at 50 allows deltas from -33 to +33.
        if (delta < 0) delta = std::max(delta, m_viewInfo->TrackStart() - start);
        if (delta > 0) delta = std::min(delta, m_viewInfo->TrackEnd() - start - length);
        m_viewInfo->SetThumbStart(start + delta);
        Invalidate();
        const int position = m_viewInfo->PositionFromThumb();
        if (position != m_position) {
            // The position is stored first, so the scTrack notification reports it. A handler that
            // changes it makes ScrollByCode recalculate the thumb.
            m_position = position;
            ScrollForPart(sbpThumbnail);
        }
    } else {
        // Too far off the bar: the thumb goes back where the drag started.
        if (m_savedPosition != m_position) {
            SetPosition(m_savedPosition);
            ScrollForPart(sbpThumbnail);
        }
        // The thumb is rebuilt from the restored position, moving it back from its dragged pixel
        // spot.
        m_viewInfo->CalculateThumb();
        Invalidate();
    }
}

void TcxScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    EndMouseOperation();
    // The hot part is recomputed from the release point.
    m_hotPart = PartAtPoint({x, y});
}

void TcxScrollBar::EndMouseOperation()
{
    // Calling this with nothing pressed does nothing, so cancel, hide and disable can all call it
    // freely.
    if (m_pressedPart == sbpNone) return;
    if (m_pressedPart == sbpThumbnail) {
        // A thumb drag ends by reporting the position the thumb last mapped to, before
        // scEndScroll.
        m_position = m_viewInfo->PositionFromThumb();
        ScrollByCode(scPosition);
    }
    m_repeatTimer->SetEnabled(false);
    m_pressedPart = sbpNone;
    m_hotPart = sbpNone;
    ScrollByCode(scEndScroll);
    // This snaps a dragged thumb to the exact spot for its position.
    m_viewInfo->CalculateThumb();
    Invalidate();
}

void TcxScrollBar::MouseEnter(TControl*)
{
    if (HotTracks() || IsRepeatPart(m_pressedPart)) Invalidate();
}

void TcxScrollBar::MouseLeave(TControl*)
{
    // During a thumb drag the thumb stays the hot part, so it keeps its pressed look while the
    // pointer is outside.
    if (m_pressedPart != sbpThumbnail) m_hotPart = sbpNone;
    if (HotTracks() || IsRepeatPart(m_pressedPart)) Invalidate();
}

void TcxScrollBar::CMMouseEnter(TMessage& message)
{
    TCustomControl::CMMouseEnter(message);
    MouseEnter(CrossedControl(message));
}

void TcxScrollBar::CMMouseLeave(TMessage& message)
{
    TCustomControl::CMMouseLeave(message);
    MouseLeave(CrossedControl(message));
}

void TcxScrollBar::CMEnabledChanged(TMessage& message)
{
    TCustomControl::CMEnabledChanged(message);
    // Disabling removes the thumb and enabling restores it, so the geometry is rebuilt. Disabling
    // also ends any drag or repeat.
    m_viewInfo->Recalculate();
    if (!Enabled()) EndMouseOperation();
    Invalidate();
}

void TcxScrollBar::CMVisibleChanged(TMessage& message)
{
    // A hidden bar ends its drag or repeat before the base handles the change.
    if (!Visible()) EndMouseOperation();
    TCustomControl::CMVisibleChanged(message);
}

void TcxScrollBar::WMCancelMode(TMessage& message)
{
    // Cancel mode ends any drag or repeat before the base handles it.
    EndMouseOperation();
    TCustomControl::WMCancelMode(message);
}

// ---- look-and-feel and theme ----------------------------------------------------------------

void TcxScrollBar::LookAndFeelChanged()
{
    // A different painter may want a different minimum thumb length.
    m_viewInfo->SetMinThumbLength(MinThumbLength());
    m_viewInfo->Recalculate();
    Invalidate();
}

void TcxScrollBar::ThemeChanged()
{
    // Same refresh as a look-and-feel change, plus the checker brushes and a realign of the
    // parent.
    m_viewInfo->SetMinThumbLength(MinThumbLength());
    m_viewInfo->Recalculate();
    RepaintCheckerBrushes();
    Invalidate();
    if (TControl* p = Parent()) p->Realign();
}

void TcxScrollBar::DefineProperties(TFiler& filer)
{
    // The look-and-feel is streamed as a nested persistent under this name, so its settings load
    // and save with the bar.
    filer.DefinePersistent(QStringLiteral("LookAndFeel"), m_lookAndFeel.get());
}

}  // namespace cx
