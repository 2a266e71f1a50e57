// The view info: painting the editor's background and buttons, hit tests, hints and what changed.
#include "controls/edit/cxEdit_ViewInfo.h"

#include "controls/core/cxControls.h"
#include "controls/core/dxCore.h"
#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxEditPaintUtils.h"

#include "platform/Controls.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

using platform::Bounds;
using platform::InflateRect;
using platform::IntersectRect;
using platform::OffsetRect;
using platform::TColor;

// ---- button view info -----------------------------------------------------------------------

void TcxEditButtonViewInfo::Assign(const TcxEditButtonViewInfo& source)
{
    // Only these six fields are copied, and other members of the target keep their own values.
    // That is enough for CopyFrom's snapshot to hold everything RepaintRegion compares, plus both
    // rectangles.
    NativeState = source.NativeState;
    BackgroundColor = source.BackgroundColor;
    Bounds = source.Bounds;
    VisibleBounds = source.VisibleBounds;
    Style = source.Style;
    State = source.State;
}

// A change counts only in Style, State, BackgroundColor or NativeState, and then the whole Bounds
// is returned. If only Bounds moved while those four stay equal, the region is empty.
QRegion TcxEditButtonViewInfo::RepaintRegion(const TcxEditButtonViewInfo& previous) const
{
    if (Style == previous.Style && State == previous.State && BackgroundColor == previous.BackgroundColor &&
        NativeState == previous.NativeState)
        return {};
    return platform::RectToRegion(Bounds);
}

// Bounds are local, so the invalidated rectangle is shifted by the caller's offset. A change still
// returns true when window is null, though nothing is invalidated then.
bool TcxEditButtonViewInfo::InvalidateIfChanged(platform::TControl* window, const TcxEditButtonViewInfo& previous,
                                                TPoint offset) const
{
    if (RepaintRegion(previous).isEmpty()) return false;
    if (window) window->InvalidateRect(OffsetRect(Bounds, offset.X, offset.Y));
    return true;
}

// ---- view info: buttons ---------------------------------------------------------------------

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

// Shrinking pops from the back, so the lower indices keep their objects. Growing creates each new
// entry from ButtonViewInfoClass. Made owns the new object until the type check passes, so an
// object of the wrong class is destroyed as the exception unwinds.
void TcxCustomEditViewInfo::SetButtonCount(int count)
{
    while (ButtonCount() > count) ButtonsInfo.pop_back();
    while (ButtonCount() < count) {
        std::unique_ptr<platform::TObject> made = ButtonViewInfoClass()->Create();
        auto* button = dynamic_cast<TcxEditButtonViewInfo*>(made.get());
        if (!button) throw platform::EInvalidOperation("The button view info class of an editor must be a button view info");
        made.release();
        ButtonsInfo.emplace_back(button);
    }
}

// These copies hold the pressed and hot buttons from before the next state update, so the two can
// be compared afterwards.
void TcxCustomEditViewInfo::RememberButtonStates()
{
    PrevPressedButton = PressedButton;
    PrevHotButton = HotButton;
}

// Both colours start as clDefault and stay that way unless there is an editor and it is not in
// place.
void TcxCustomEditViewInfo::QueryPainterColors(TColor& background, TColor& text)
{
    background = text = platform::clDefault;
    if (Edit && !InPlace) Edit->PainterColors(background, text);
}

// ---- hit tests and hints --------------------------------------------------------------------

int TcxCustomEditViewInfo::PartAtPoint(const TPoint& p) const
{
    // Buttons are tested in index order and the first hit wins. A point outside every button but
    // inside BorderRect is the edit area.
    for (int i = 0; i < ButtonCount(); ++i)
        if (Button(i).Bounds.Contains(p)) return i;
    return BorderRect.Contains(p) ? ecpEdit : ecpNone;
}

TRect TcxCustomEditViewInfo::PartBounds(int part) const
{
    // A valid button index gives that button's rectangle. Any other part except ecpEdit gives an
    // empty rectangle.
    if (part >= 0 && part < ButtonCount()) return Button(part).Bounds;
    if (part != ecpEdit) return {};
    // The edit part is BorderRect narrowed by the innermost button on each side. For example, with
    // BorderRect 0..100 and a right-aligned leftmost button starting at 80, Right becomes 80.
    TRect r = BorderRect;
    for (const auto& button : ButtonsInfo) {
        if (button->LeftAlignment && button->Rightmost) r.Left = std::max(r.Left, button->Bounds.Right);
        if (!button->LeftAlignment && button->Leftmost) r.Right = std::min(r.Right, button->Bounds.Left);
    }
    return r;
}

bool TcxCustomEditViewInfo::NeedsHotTracking() const
{
    // This is true while any button is in the selected (hot) state, whatever the point is.
    return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(), [](const auto& b) { return b->State == ebsSelected; });
}

bool TcxCustomEditViewInfo::NeedsHotTrackingAt(const TPoint& p) const
{
    // The point is moved into local coordinates by subtracting Origin. Any button containing it
    // counts, whatever its state.
    const TPoint local{p.X - Origin.X, p.Y - Origin.Y};
    return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(), [&](const auto& b) { return b->Bounds.Contains(local); });
}

bool TcxCustomEditViewInfo::HintAt(const TPoint& p, QString& text, TRect& rect) const
{
    // Clearing first means a false result leaves text empty. Rect is written only when a button is
    // hit.
    text.clear();
    const int part = PartAtPoint(p);
    // Non-negative results of PartAtPoint are button indices, and only those can give a hint.
    if (part < 0) return false;
    text = GetShortHint(Button(part).Hint);
    rect = Button(part).Bounds;
    // Rect is already set even when the short hint is empty and false is returned.
    return !text.isEmpty();
}

QString TcxCustomEditViewInfo::HintTextAt(const TPoint& p) const
{
    // Callers that want only the text use this, and the hit rectangle is dropped.
    QString text;
    TRect rect;
    HintAt(p, text, rect);
    return text;
}

// ---- change detection -----------------------------------------------------------------------

void TcxCustomEditViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    // The base class copies its fields first. The edit-specific fields are copied only when the
    // source is also an edit view info.
    TcxContainerViewInfo::CopyFrom(viewInfo);
    const auto* other = dynamic_cast<const TcxCustomEditViewInfo*>(&viewInfo);
    if (!other) return;
    BackgroundColor = other->BackgroundColor;
    BorderColor = other->BorderColor;
    BorderStyle = other->BorderStyle;
    ContainerState = other->ContainerState;
    NativeState = other->NativeState;
    // The count is matched before Assign so that every index exists. Existing button objects are
    // reused, not recreated.
    SetButtonCount(other->ButtonCount());
    for (int i = 0; i < ButtonCount(); ++i) Button(i).Assign(other->Button(i));
    PressedButton = other->PressedButton;
    HotButton = other->HotButton;
}

std::unique_ptr<TcxRegion> TcxCustomEditViewInfo::ChangedRegionSince(const TcxContainerViewInfo& viewInfo) const
{
    // The result starts from the base class's changed region.
    std::unique_ptr<TcxRegion> region = TcxContainerViewInfo::ChangedRegionSince(viewInfo);
    const auto* previous = dynamic_cast<const TcxCustomEditViewInfo*>(&viewInfo);
    // Border colour is ignored when there is no border. A missing previous edit view info also
    // counts as a changed frame.
    const bool sameFrame = previous && previous->BorderStyle == BorderStyle &&
                           (previous->BorderColor == BorderColor || BorderStyle == cbsNone) &&
                           previous->ButtonCount() == ButtonCount() && previous->NativeState == NativeState;
    // When the frame differs, the whole of Bounds is added and the per-button comparison is
    // skipped, since it is already covered.
    if (!sameFrame) {
        if (!Bounds.IsEmpty()) region->CombineWith(TcxRegion(Bounds), roAdd);
        return region;
    }
    // Each button adds its own changed region in local coordinates; pairs are indexed alike
    // because sameFrame guarantees equal counts.
    for (int i = 0; i < ButtonCount(); ++i) {
        const QRegion changed = Button(i).RepaintRegion(previous->Button(i));
        if (!changed.isEmpty()) region->CombineWith(TcxRegion(changed), roAdd);
    }
    return region;
}

bool TcxCustomEditViewInfo::RepaintChangesInRect(platform::TControl* window, const TRect& innerEditRect,
                                                 const TcxCustomEditViewInfo* previous)
{
    // Bounds are moved by Origin into window coordinates and clipped to the client area, so the
    // invalidation never reaches outside the window.
    if (!window) return false;
    const TRect bounds = OffsetRect(Bounds, Origin.X, Origin.Y);
    const TRect client = {0, 0, window->Width(), window->Height()};
    const TRect outside = IntersectRect(bounds, client);
    // Without a previous state there is nothing to compare, so the whole frame area is
    // invalidated.
    if (!previous) {
        InvalidateFrameArea(window, outside, innerEditRect, false);
        return true;
    }
    bool invalidated = false;
    // Background, native state, button count, or a container state that this class repaints on,
    // all force the full frame area.
    if (previous->NativeState != NativeState || previous->BackgroundColor != BackgroundColor ||
        (StateChangeNeedsRepaint() && previous->ContainerState != ContainerState) ||
        previous->ButtonCount() != ButtonCount()) {
        InvalidateFrameArea(window, outside, innerEditRect, false);
        invalidated = true;
    } else if ((BorderStyle != cbsNone && previous->BorderColor != BorderColor) || previous->BorderStyle != BorderStyle) {
        InvalidateFrameArea(window, outside, OffsetRect(BorderRect, Origin.X, Origin.Y), false);
        invalidated = true;
    }
    // Buttons are compared only when the counts match. The call comes before the || so that every
    // changed button is invalidated, even after invalidated is already true.
    if (previous->ButtonCount() == ButtonCount())
        for (int i = 0; i < ButtonCount(); ++i)
            invalidated = Button(i).InvalidateIfChanged(window, previous->Button(i), Origin) || invalidated;
    return invalidated;
}

// Both Bounds and VisibleBounds move together, so the clipping in DrawButton stays aligned with
// the button.
void TcxCustomEditViewInfo::MoveBy(int dx, int dy)
{
    TcxContainerViewInfo::MoveBy(dx, dy);
    InnerEditRect.Offset(dx, dy);
    ShadowRect.Offset(dx, dy);
    for (const auto& button : ButtonsInfo) {
        button->Bounds.Offset(dx, dy);
        button->VisibleBounds.Offset(dx, dy);
    }
}

// ---- painting -------------------------------------------------------------------------------

void TcxCustomEditViewInfo::PaintTo(TcxCanvas& canvas)
{
    // OnPaint runs before the base painting and has no way to suppress it.
    if (OnPaint) OnPaint(this, canvas);
    TcxContainerViewInfo::PaintTo(canvas);
}

void TcxCustomEditViewInfo::PaintCore(TcxCanvas& canvas)
{
    // The clip pushed here is popped when the inner block ends, even on an exception, so the
    // buttons are drawn with the clip as it was before.
    canvas.PushClipRegion();
    {
        const auto restore = qScopeGuard([&canvas] { canvas.PopClipRegion(); });
        // A theme part that lets the background show needs that background under it.
        if (ButtonsInfo.empty() || !ButtonsInfo.front()->NativeTransparent)
            for (const auto& button : ButtonsInfo) canvas.ExcludeFromClip(button->VisibleBounds);
        bool done = false;
        // Only in-place editors offer the handler the background, and setting done skips the
        // default painting.
        if (InPlace && OnDrawBackground) OnDrawBackground(this, canvas, done);
        if (!done) {
            if (NativeStyle)
                PaintEditBackground(canvas);
            else
                PaintPlainEditBackground(canvas);
        }
    }
    // A nested PaintCore call made while buttons are being drawn paints only the background, which
    // stops the buttons from recursing. The guard clears the flag on every exit.
    if (m_paintingButtons) return;
    m_paintingButtons = true;
    const auto reset = qScopeGuard([this] { m_paintingButtons = false; });
    for (int i = 0; i < ButtonCount(); ++i) DrawButton(canvas, i);
}

void TcxCustomEditViewInfo::PaintPlainEditBackground(TcxCanvas& canvas)
{
    // In-place editors get a flat fill of Bounds, and nothing at all when Transparent.
    if (InPlace) {
        if (!Transparent) FillRectWithColor(canvas, Bounds, BackgroundColor);
        return;
    }
    PaintPlain(canvas, !Transparent);
}

void TcxCustomEditViewInfo::PaintEditBackground(TcxCanvas& canvas)
{
    // In-place editors and editors without a border are filled flat, as in the plain path.
    if (InPlace || BorderStyle == cbsNone) {
        if (!Transparent) FillRectWithColor(canvas, Bounds, BackgroundColor);
        return;
    }
    // In mode 2 the push-button part is drawn one pixel larger on every side and clipped to
    // Bounds. For example, Bounds 0,0,100,20 draws -1,-1,101,21.
    if (NativeBorderMode() == 2) {
        // The whole editor is the themed button; its border pixel lies just outside the bounds.
        canvas.Canvas()->RequiredState();
        DrawThemePartBackground(AcquireTheme(totButton), *canvas.DeviceContext(), BP_PUSHBUTTON, NativeState,
                                InflateRect(Bounds, 1, 1), &Bounds);
        return;
    }
    // A theme is fetched only when NativeStyle is set. Without one, the base container painting
    // draws the frame.
    const TdxTheme theme = NativeStyle ? AcquireTheme(totEdit) : TdxTheme{};
    if (theme)
        PaintThemedEditFrame(canvas, theme);
    else
        TcxContainerViewInfo::PaintCore(canvas);
}

TRect TcxCustomEditViewInfo::NativeContentRect(TcxCanvas& canvas, TdxTheme theme, int part) const
{
    // In mode 1 the inset is three pixels, with one more on the right. For example, Bounds
    // 0,0,100,20 gives 3,3,96,17.
    if (NativeBorderMode() == 1) {
        // An editable combo box's text area stops a pixel short of its button.
        TRect content = InflateRect(Bounds, -3, -3);
        --content.Right;
        return content;
    }
    // Vista and later use a fixed two-pixel inset. Older systems ask the theme for the part's
    // content rectangle, starting from Bounds.
    if (IsPlatformVistaOrLater) return InflateRect(Bounds, -2, -2);
    TRect content = Bounds;
    ThemePartContentBounds(theme, canvas.DeviceContext(), part, NativeState, Bounds, content);
    return content;
}

// The edit theme's frame around the content; the content itself is the background colour.
void TcxCustomEditViewInfo::PaintThemedEditFrame(TcxCanvas& canvas, TdxTheme theme)
{
    // The theme part depends on the platform, and the same part is used for both the content
    // rectangle and the drawing.
    const int part = IsPlatformVistaOrLater ? EP_EDITBORDER_NOSCROLL : EP_EDITTEXT;
    const TRect content = NativeContentRect(canvas, theme, part);
    {
        canvas.PushClipRegion();
        const auto restore = qScopeGuard([&canvas] { canvas.PopClipRegion(); });
        // Excluding the content leaves only the ring around it for the theme. When the part has
        // transparency, the parent background is painted under the ring first.
        canvas.ExcludeFromClip(content);
        canvas.Canvas()->RequiredState();
        if (ThemePartHasTransparency(theme, part, NativeState)) DrawThemeParentBackground(*canvas.DeviceContext(), &Bounds);
        DrawThemePartBackground(theme, *canvas.DeviceContext(), part, NativeState, Bounds);
    }
    // The content is filled after the clip is restored, so the exclusion does not stop the fill.
    if (!Transparent) canvas.FillRectangleWithColor(content, BackgroundColor);
}

void TcxCustomEditViewInfo::DrawButton(TcxCanvas& canvas, int index)
{
    TcxEditButtonViewInfo& button = Button(index);
    // The colour is stored before the visibility test, so hidden buttons also carry the current
    // background into RepaintRegion comparisons.
    button.BackgroundColor = BackgroundColor;
    if (button.VisibleBounds.IsEmpty()) return;
    // A clip is pushed only for a partly visible button, and the guard pops only when one was
    // pushed.
    const bool clipped = button.VisibleBounds != button.Bounds;
    if (clipped) {
        canvas.PushClipRegion();
        canvas.IntersectClip(button.VisibleBounds);
    }
    const auto restore = qScopeGuard([&canvas, clipped] {
        if (clipped) canvas.PopClipRegion();
    });
    bool done = false;
    // A handler that sets done replaces all default painting of this button.
    if (OnDrawButton) OnDrawButton(this, canvas, index, done);
    if (!done) PaintButtonParts(canvas, index);
}

void TcxCustomEditViewInfo::PaintButtonParts(TcxCanvas& canvas, int index)
{
    TcxEditButtonViewInfo& button = Button(index);
    // The frame starts as the whole button with button-text colour, and PaintButtonFrame then
    // narrows and recolours it.
    TcxEditButtonFrame frame;
    frame.BackgroundRect = frame.ContentRect = button.Bounds;
    frame.Text = platform::clBtnText;
    PaintButtonFrame(canvas, index, frame);
    bool done = false;
    if (OnDrawButtonBackground) OnDrawButtonBackground(this, canvas, frame.BackgroundRect, index, done);
    if (!done) {
        if (button.NativeStyle)
            PaintButtonBackgroundThemed(canvas, index, frame.BackgroundRect);
        else
            PaintButtonBackground(canvas, index, frame.BackgroundRect, frame.Background);
    }
    // The content shift survives only for a pressed button on a view where OffsetsPressedContent
    // is set.
    if (button.State != ebsPressed || !OffsetsPressedContent) frame.PressedOffset = 0;
    canvas.PushClipRegion();
    const auto restore = qScopeGuard([&canvas] { canvas.PopClipRegion(); });
    // Content is clipped to ContentRect, so glyphs and text cannot overdraw the border.
    canvas.IntersectClip(frame.ContentRect);
    PaintButtonContent(canvas, index, frame);
}

void TcxCustomEditViewInfo::PaintButtonBackground(TcxCanvas& canvas, int, const TRect& rect, TColor color)
{
    FillRectWithColor(canvas, rect, color);
}

// ---- button frames --------------------------------------------------------------------------

TcxCustomLookAndFeelPainterClass TcxCustomEditViewInfo::PainterOfButtonStyle(TcxEditButtonStyle style, bool native)
{
    // Native buttons always use the standard-kind painter. Flat and simple share the flat painter,
    // and an unlisted style gives nullptr.
    if (native) return PainterClassForKind(true, lfStandard);
    switch (style) {
    case bts3D: return TcxStandardLookAndFeelPainter::Instance();
    case btsFlat:
    case btsSimple: return TcxFlatLookAndFeelPainter::Instance();
    case btsUltraFlat: return TcxUltraFlatLookAndFeelPainter::Instance();
    case btsOffice11: return TcxOffice11LookAndFeelPainter::Instance();
    default: return nullptr;
    }
}

void TcxCustomEditViewInfo::PaintButtonFrame(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame)
{
    TcxEditButtonViewInfo& button = Button(index);
    bool done = false;
    // The border handler can take over the border. Native buttons go to the themed path next,
    // ahead of any Painter.
    if (OnDrawButtonBorder) OnDrawButtonBorder(this, canvas, index, frame.BackgroundRect, frame.ContentRect, done);
    if (done) return;
    if (button.NativeStyle) return PaintButtonFrameThemed(canvas, index, frame);
    // A set Painter draws the whole editor button itself. BackgroundRect is emptied, so the later
    // background step receives an empty rectangle.
    if (Painter) {
        const TcxButtonState state = PainterButtonState(button.State);
        Painter->PaintEditorButton(canvas, button.Bounds, int(button.Kind), state);
        frame.Background = button.State == ebsDisabled ? platform::clBtnFace : BackgroundColor;
        frame.Text = Painter->EditorButtonCaptionColor(state);
        frame.BackgroundRect = {};
        frame.PressedOffset = Painter->EditorButtonCaptionOffset();
        return;
    }
    TcxEditButtonStyle style = button.Style;
    // A simple button that is pressed or hot is drawn as flat.
    if (style == btsSimple && (button.State == ebsPressed || button.State == ebsSelected)) style = btsFlat;
    switch (style) {
    case btsHotFlat: return PaintButtonFrameHotFlat(canvas, index, frame);
    case btsSimple: return PaintButtonFrameSimple(canvas, index, frame);
    case btsUltraFlat:
    case btsOffice11: return PaintButtonFrameUltraFlat(canvas, index, frame);
    default: return PaintButtonFrameWithPainter(canvas, index, PainterOfButtonStyle(style, button.NativeStyle), frame);
    }
}

void TcxCustomEditViewInfo::PaintButtonFrameWithPainter(TcxCanvas& canvas, int index,
                                                        TcxCustomLookAndFeelPainterClass painter,
                                                        TcxEditButtonFrame& frame)
{
    const TcxEditButtonViewInfo& button = Button(index);
    // A null painter falls back to the standard painter.
    if (!painter) painter = TcxStandardLookAndFeelPainter::Instance();
    const TcxButtonState state = PainterButtonState(button.State);
    painter->PaintButtonBorder(canvas, button.Bounds, state);
    const int border = painter->ButtonBorderWidth(state);
    // The face lies inside the painter's border width. For example, border 2 on 0,0,17,20 gives
    // 2,2,15,18.
    frame.BackgroundRect = InflateRect(button.Bounds, -border, -border);
    frame.ContentRect = frame.BackgroundRect;
    frame.Background = button.Transparent ? BackgroundColor : painter->ButtonFaceColor(state);
    frame.Text = painter->ButtonGlyphColor(state, button.TextColor);
    frame.PressedOffset = painter->ButtonCaptionShift();
}

void TcxCustomEditViewInfo::PaintButtonFrameThemed(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame)
{
    const TcxEditButtonViewInfo& button = Button(index);
    // The content rectangle comes from the theme for this button's part and state, and pressed
    // content shifts by one pixel.
    frame.BackgroundRect = frame.ContentRect = button.Bounds;
    ThemePartContentBounds(AcquireTheme(button.ThemeKind), canvas.DeviceContext(), button.NativePart,
                           button.NativeState, button.Bounds, frame.ContentRect);
    frame.Background = BackgroundColor;
    frame.Text = platform::clBtnText;
    frame.PressedOffset = 1;
}

void TcxCustomEditViewInfo::PaintButtonBackgroundThemed(TcxCanvas& canvas, int index, const TRect& rect)
{
    const TcxEditButtonViewInfo& button = Button(index);
    canvas.Canvas()->RequiredState();
    DrawThemePartBackground(AcquireTheme(button.ThemeKind), *canvas.DeviceContext(), button.NativePart,
                            button.NativeState, rect);
}

// A shadow line on the side that faces the text; pressed and hot buttons invert.
void TcxCustomEditViewInfo::PaintButtonFrameHotFlat(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame)
{
    // The shadow line sits on the right for a left-aligned button and on the left otherwise.
    const TcxEditButtonViewInfo& button = Button(index);
    const bool active = button.State == ebsPressed || button.State == ebsSelected;
    TRect r = button.Bounds;
    PaintRectSides(canvas, r, button.LeftAlignment ? bRight : bLeft, platform::clBtnShadow);
    frame.BackgroundRect = frame.ContentRect = r;
    if (button.Transparent)
        frame.Background = BackgroundColor;
    else
        frame.Background = button.State == ebsPressed  ? platform::clBtnText
                           : button.State == ebsSelected ? platform::clBtnShadow
                                                         : platform::clBtnFace;
    // An idle button uses button text. A hot transparent one uses shadow, and any other active one
    // uses the window colour.
    frame.Text = !active                                                 ? platform::clBtnText
                 : button.Transparent && button.State == ebsSelected ? platform::clBtnShadow
                                                                     : platform::clWindow;
    frame.PressedOffset = 1;
}

void TcxCustomEditViewInfo::PaintButtonFrameSimple(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame)
{
    const TcxEditButtonViewInfo& button = Button(index);
    TRect r = button.Bounds;
    // Only opaque simple buttons get the background-coloured frame.
    if (!button.Transparent) PaintFrameShrinking(canvas, r, BackgroundColor);
    frame.BackgroundRect = frame.ContentRect = r;
    frame.Background = button.Transparent ? BackgroundColor : platform::clBtnFace;
    // Disabled simple buttons take the shadow colour for their content.
    frame.Text = button.State == ebsDisabled ? platform::clBtnShadow : platform::clBtnText;
    frame.PressedOffset = 1;
}

// Normal and disabled buttons sit in a frame of the background; pressed and hot ones in the
// painter's highlighted frame with its highlighted face.
void TcxCustomEditViewInfo::PaintButtonFrameUltraFlat(TcxCanvas& canvas, int index, TcxEditButtonFrame& frame)
{
    const TcxEditButtonViewInfo& button = Button(index);
    const bool office11 = button.Style == btsOffice11;
    // Both styles handled here map to a painter, so painter is not null.
    const TcxCustomLookAndFeelPainterClass painter = PainterOfButtonStyle(button.Style, false);
    const TcxButtonState state = PainterButtonState(button.State);
    const bool active = button.State == ebsPressed || button.State == ebsSelected;
    // Office11 buttons also use the painter's face when idle and enabled. Other idle ones use the
    // button face.
    if (button.Transparent)
        frame.Background = BackgroundColor;
    else if (active || (office11 && button.State == ebsNormal))
        frame.Background = painter->ButtonFaceColor(state);
    else
        frame.Background = platform::clBtnFace;
    TRect r = button.Bounds;
    if (active)
        painter->PaintButtonBorder(canvas, r, state);
    else if (!button.Transparent)
        canvas.DrawFrameSides(r, BackgroundColor);
    // The face is inset one pixel and the content two. For example, Bounds 0,0,17,20 gives
    // 1,1,16,19 and 2,2,15,18.
    r.Inflate(-1, -1);
    frame.BackgroundRect = r;
    frame.ContentRect = InflateRect(r, -1, -1);
    frame.Text = painter->ButtonGlyphColor(state, button.TextColor);
    frame.PressedOffset = painter->ButtonCaptionShift();
}

// ---- button content -------------------------------------------------------------------------

namespace {

void PaintEllipsisDots(TcxCanvas& canvas, const TRect& rect, int offset, TColor color)
{
    // Dots are one pixel in rectangles up to 11 wide and two pixels otherwise, with two-pixel
    // gaps. For example, width 17 gives a 10-pixel group starting 3 pixels in.
    const int size = rect.Width() <= 11 ? 1 : 2;
    const int width = 3 * size + 2 * 2;
    const int left = rect.Left + (rect.Width() - width) / 2 + offset;
    const int top = rect.Top + (rect.Height() - size) / 2 + offset;
    for (int dot = 0; dot < 3; ++dot)
        FillRectWithColor(canvas, Bounds(left + dot * (size + 2), top, size, size), color);
}

// Drawn twice when disabled: a highlight a pixel lower right, then the shadow.
template <class Draw>
void PaintInState(bool enabled, TColor color, const Draw& draw)
{
    // Enabled content is drawn once, unshifted, in the given colour.
    if (enabled) return draw(0, color);
    draw(1, platform::clBtnHighlight);
    draw(0, platform::clBtnShadow);
}

}  // namespace

void TcxCustomEditViewInfo::PaintButtonContent(TcxCanvas& canvas, int index, const TcxEditButtonFrame& frame)
{
    const TcxEditButtonViewInfo& button = Button(index);
    // Native parts other than the button kind draw their own arrow, so no content is added.
    if (button.NativeStyle && button.ThemeKind != totButton) return;  // the theme part carries the arrow
    const bool enabled = button.State != ebsDisabled;
    const int offset = frame.PressedOffset;
    // Content is moved by the pressed offset. Ellipsis dots pass the offset instead, which gives
    // the same shift.
    const TRect content = OffsetRect(frame.ContentRect, offset, offset);
    switch (button.Kind) {
    case bkEllipsis:
        PaintInState(enabled, frame.Text,
                     [&](int shift, TColor c) { PaintEllipsisDots(canvas, frame.ContentRect, offset + shift, c); });
        break;
    case bkDown: {
        const TcxCustomLookAndFeelPainterClass painter = PainterOfButtonStyle(button.Style, button.NativeStyle);
        const TcxCustomLookAndFeelPainterClass arrows = painter ? painter : TcxStandardLookAndFeelPainter::Instance();
        PaintInState(enabled, frame.Text,
                     [&](int shift, TColor c) { arrows->PaintArrow(canvas, OffsetRect(content, shift, shift), adDown, c); });
        break;
    }
    case bkGlyph:
        if (GlyphPresent(button.Glyph)) {
            // The glyph is centred. For example, content 15 wide with a glyph 9 wide starts 3
            // pixels in.
            const TRect glyph = platform::Bounds(content.Left + (content.Width() - button.Glyph->Width()) / 2,
                                       content.Top + (content.Height() - button.Glyph->Height()) / 2,
                                       button.Glyph->Width(), button.Glyph->Height());
            PaintGlyphWithState(*canvas.DeviceContext(), content, glyph, enabled ? gdsNormal : gdsDisabled, nullptr, -1,
                                button.Glyph);
        }
        break;
    case bkText: {
        TRect r = content;
        // In-place buttons lose a pixel at the top and bottom, and every text button loses one on
        // the right.
        if (button.InPlace) r.Inflate(0, -1);
        --r.Right;
        unsigned flags = cxAlignVCenter | cxSingleLine | cxShowPrefix;
        flags |= button.ContentAlignment == platform::taCenter        ? cxAlignHCenter
                 : button.ContentAlignment == platform::taRightJustify ? cxAlignRight
                                                                      : cxAlignLeft;
        if (Font) canvas.AssignFont(*Font);
        // A clear brush draws the text without a filled box, and the solid brush is put back
        // afterwards.
        canvas.Brush().SetStyle(platform::TBrushStyle::bsClear);
        // A button whose TextColor is clDefault uses the view's TextColor. Otherwise the frame's
        // text colour is used.
        const TColor text = button.TextColor == platform::clDefault ? TextColor : frame.Text;
        PaintInState(enabled, text, [&](int shift, TColor c) {
            canvas.Font().SetColor(c);
            canvas.DrawTextInRect(button.Caption, OffsetRect(r, shift, shift), flags);
        });
        canvas.Brush().SetStyle(platform::TBrushStyle::bsSolid);
        break;
    }
    }
}

// Nothing happens when no Font is set, and the canvas keeps its current font.
void TcxCustomEditViewInfo::PrepareCanvasFont(TcxCanvas& canvas)
{
    if (Font) canvas.AssignFont(*Font);
}

}  // namespace cx
