/*
 * Lays out and paints a group box whose caption can sit on any edge or in the centre, or a panel
 * when its panel style is active. Free functions turn a caption alignment into a side and text
 * flags and place the caption and frame for a given size. TcxCustomGroupBox combines them with its
 * font, shadow and border style. Paint runs the background, then the caption, then the frame with
 * the caption clipped out. TcxPanelStyle holds the panel settings and asks its owner to relayout
 * through RefreshPanelLayout whenever a change matters.
 */
#include "controls/editors/cxGroupBox.h"

#include "controls/core/dxOffice11.h"
#include "controls/edit/cxEditPaintUtils.h"

#include <algorithm>
#include <vector>

namespace cx {

using namespace platform;

// Relies on the enum order: the top alignments come first, then the bottom, left and right ones;
// anything after alRightBottom (such as alCenterCenter) has no side.
TcxGroupBoxCaptionSide CaptionSideOf(TcxCaptionAlignment alignment)
{
    if (alignment <= alTopRight) return gcsTop;
    if (alignment <= alBottomRight) return gcsBottom;
    if (alignment <= alLeftBottom) return gcsLeft;
    if (alignment <= alRightBottom) return gcsRight;
    return gcsNone;
}

// Builds one horizontal and one vertical flag. Left-side and left-aligned values fall to
// cxAlignLeft. For example, alRightBottom gives cxAlignRight | cxAlignBottom, and alCenterCenter
// gives cxAlignHCenter | cxAlignVCenter.
unsigned CaptionAlignmentFlags(TcxCaptionAlignment alignment)
{
    unsigned flags = 0;
    switch (alignment) {
    case alTopCenter:
    case alBottomCenter:
    case alCenterCenter: flags |= cxAlignHCenter; break;
    case alTopRight:
    case alBottomRight:
    case alRightTop:
    case alRightCenter:
    case alRightBottom: flags |= cxAlignRight; break;
    default: flags |= cxAlignLeft; break;
    }
    switch (alignment) {
    case alLeftCenter:
    case alRightCenter:
    case alCenterCenter: flags |= cxAlignVCenter; break;
    case alBottomLeft:
    case alBottomCenter:
    case alBottomRight:
    case alLeftBottom:
    case alRightBottom: flags |= cxAlignBottom; break;
    default: flags |= cxAlignTop; break;
    }
    return flags;
}

namespace {

// Captions keep this distance from the corners along their edge.
constexpr int kCaptionOffset = 8;

}  // namespace

// W and H are the box size, w and h the caption's measured text size, and s the shadow width.
// Captions on the left or right side are rotated, so their rectangle is h wide and w tall.
TRect FrameCaptionRect(TcxCaptionAlignment alignment, TSize size, TSize caption, int shadow)
{
    const int W = size.cx, H = size.cy, w = caption.cx, h = caption.cy, s = shadow;
    // An unmeasurable or empty caption gives an empty rect, which PaintCaption then skips.
    if (w <= 0 || h <= 0) return {};
    TRect r{kCaptionOffset, 0, kCaptionOffset + w, h};
    switch (CaptionSideOf(alignment)) {
    case gcsLeft: {
        r.Left = 0;
        r.Right = h;
        int bottom = kCaptionOffset + w + 1;
        // Centred on the height left after the shadow. With H=105, s=0 and w=40:
        // bottom=105-65/2=73, and top=73-40-1=32.
        if (alignment == alLeftCenter) bottom = H - s - (H - s - w) / 2;
        if (alignment == alLeftBottom) bottom = H - s - kCaptionOffset;
        r.Top = alignment == alLeftTop ? kCaptionOffset : bottom - w - 1;
        r.Bottom = bottom;
        return r;
    }
    // On the right side the rect spans exactly w, and the shadow is not subtracted from H.
    case gcsRight:
        r.Left = W - h;
        r.Right = W;
        r.Top = kCaptionOffset;
        if (alignment == alRightCenter) r.Top = (H - w) / 2;
        if (alignment == alRightBottom) r.Top = H - kCaptionOffset - w;
        r.Bottom = r.Top + w;
        return r;
    default: break;
    }
    // This path covers top, bottom and centre captions. Left-aligned ones keep the 8-pixel offset
    // set above. With W=185, s=0 and w=60, a centred caption spans 62..122.
    if (alignment == alTopCenter || alignment == alBottomCenter || alignment == alCenterCenter) {
        r.Left = (W - s - w) / 2;
        r.Right = r.Left + w;
    } else if (alignment == alTopRight || alignment == alBottomRight) {
        r.Right = W - s - kCaptionOffset;
        r.Left = r.Right - w;
    }
    // Bottom captions hug the bottom edge; only alCenterCenter is centred vertically, and top
    // captions keep Top=0.
    if (CaptionSideOf(alignment) == gcsBottom) {
        r.Top = H - h;
        r.Bottom = H;
    } else if (alignment == alCenterCenter) {
        r.Top = (H - s - h) / 2;
        r.Bottom = r.Top + h;
    }
    return r;
}

// Moves the caption's edge of the frame in by half the caption height, so the frame line runs
// through the caption's middle. A caption 13 high moves it by 6; a negative height counts as 0.
TRect GroupBoxFrameRect(TcxCaptionAlignment alignment, TSize size, int captionHeight)
{
    TRect r{0, 0, size.cx, size.cy};
    const int half = std::max(0, captionHeight) / 2;
    switch (CaptionSideOf(alignment)) {
    case gcsTop: r.Top += half; break;
    case gcsBottom: r.Bottom -= half; break;
    case gcsLeft: r.Left += half; break;
    case gcsRight: r.Right -= half; break;
    case gcsNone: break;
    }
    return r;
}

// ---- painted as a copy ----------------------------------------------------------------------

void TcxGroupBoxViewInfo::PaintCore(TcxCanvas& canvas)
{
    if (!Transparent) FillRectWithColor(canvas, Bounds, BackgroundColor);
}

// The state depends only on Enabled; the rect, point, button and shift are ignored.
TcxContainerState TcxGroupBoxViewData::CalculateContainerState(const TRect&, const TPoint&, int, TShiftState)
{
    return Enabled ? csfNormal : csfDisabled;
}

// ---- panel style ----------------------------------------------------------------------------

void TcxPanelStyle::Assign(const TPersistent* source)
{
    // A source of another class goes to the base Assign.
    const auto* other = dynamic_cast<const TcxPanelStyle*>(source);
    if (!other) return TPersistent::Assign(source);
    // These fields are copied directly, so the setters' clamping and change checks do not run
    // here. Active goes through SetActive so that a toggle relayouts the owner.
    m_captionIndent = other->m_captionIndent;
    m_wordWrap = other->m_wordWrap;
    m_officeBackgroundKind = other->m_officeBackgroundKind;
    SetActive(other->m_active);
    Changed();
}

// While the style is inactive, a setting change does not relayout the owner unless `always` is
// set.
void TcxPanelStyle::Changed(bool always)
{
    if ((always || m_active) && m_owner) m_owner->RefreshPanelLayout();
}

void TcxPanelStyle::SetActive(bool value)
{
    if (value == m_active) return;
    // Toggling Active changes the layout either way, so the refresh is forced even when the style
    // becomes inactive.
    m_active = value;
    Changed(true);
}

void TcxPanelStyle::SetBorderWidth(int value)
{
    // Negative widths are stored as 0.
    value = std::max(0, value);
    if (value == m_borderWidth) return;
    m_borderWidth = value;
    Changed();
}

void TcxPanelStyle::SetCaptionIndent(int value)
{
    // The indent is never under 2: SetCaptionIndent(0) stores 2.
    value = std::max(2, value);
    if (value == m_captionIndent) return;
    m_captionIndent = value;
    Changed();
}

void TcxPanelStyle::SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind value)
{
    if (value == m_officeBackgroundKind) return;
    m_officeBackgroundKind = value;
    Changed();
}

void TcxPanelStyle::SetWordWrap(bool value)
{
    if (value == m_wordWrap) return;
    m_wordWrap = value;
    Changed();
}

// ---- the group box --------------------------------------------------------------------------

TcxCustomEditClass TcxCustomGroupBoxProperties::TClass::EditClass() const { return TcxGroupBox::StaticClass(); }

TcxCustomGroupBox::TcxCustomGroupBox(QWidget* parent, bool inPlace) : TcxCustomEdit(parent, inPlace) {}

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

void TcxCustomGroupBox::InitializeEdit()
{
    TcxCustomEdit::InitializeEdit();
    // The box hosts child controls but is itself no tab stop; its accelerator moves focus to a
    // child instead (see WndProc).
    SetControlStyle(ControlStyle() | csAcceptsControls | csCaptureMouse | csClickEvents);
    SetBounds(Left(), Top(), 185, 105);
    SetTabStop(false);
    // The panel style is created last, so code that can run before it exists, such as
    // AlignControls, checks m_panelStyle for null.
    m_panelStyle = std::make_unique<TcxPanelStyle>(this);
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment value)
{
    if (value == m_alignment) return;
    m_alignment = value;
    RefreshPanelLayout();
}

void TcxCustomGroupBox::RefreshPanelLayout()
{
    // Skipped during destruction, when children and the panel style may be going away.
    if (IsBeingDestroyed()) return;
    RefreshAtCursor();
    Realign();
    Invalidate();
}

TSize TcxCustomGroupBox::CaptionSize()
{
    const QString caption = Caption();
    // An empty caption measures 0 by 0 without touching the canvas. Otherwise CalculateTextRect
    // grows the 1-by-1 rect to the single-line text size.
    if (caption.isEmpty()) return {0, 0};
    TcxCanvas& canvas = Canvas();
    canvas.AssignFont(DisplayFont());
    TRect r{0, 0, 1, 1};
    canvas.CalculateTextRect(caption, r, cxSingleLine | cxShowPrefix | cxAlignLeft | cxAlignTop);
    return {r.Width(), r.Height()};
}

bool TcxCustomGroupBox::NativeLook() { return Style().LookAndFeel().NativeStyle(); }

// The native look never shows a shadow. An active panel always does; a frame shows one only with
// its caption on the top or left.
bool TcxCustomGroupBox::ShowsShadow()
{
    if (NativeLook() || !TcxCustomEdit::ShowsShadow()) return false;
    if (m_panelStyle && m_panelStyle->Active()) return true;
    const TcxGroupBoxCaptionSide side = CaptionSideOf(m_alignment);
    return side == gcsTop || side == gcsLeft;
}

int TcxCustomGroupBox::ShadowWidth() { return ShowsShadow() ? kcxEditShadowSize : 0; }

TcxContainerBorderStyle TcxCustomGroupBox::FrameBorderStyle()
{
    const TcxContainerBorderStyle style = Style().ReadBorderStyle();
    // Ultra-flat and Office 2003 borders are drawn as single lines; FrameBorderColor supplies
    // their colour.
    return style == cbsUltraFlat || style == cbsOffice11 ? cbsSingle : style;
}

TColor TcxCustomGroupBox::FrameBorderColor()
{
    const TcxContainerBorderStyle style = Style().ReadBorderStyle();
    if (style != cbsUltraFlat && style != cbsOffice11) return Style().ReadBorderColor();
    // For these two styles the colour follows the enabled state instead of the style's border
    // colour.
    return Enabled() ? ActiveBorderColor(style == cbsOffice11) : clBtnShadow;
}

// The panel's caption goes inside the border, indented on its own sides.
TRect TcxCustomGroupBox::PanelCaptionBounds()
{
    // Only called once the panel style exists; it dereferences it unchecked.
    const int s = ShadowWidth();
    TRect r = InflateRect(TRect{0, 0, Width() - s, Height() - s}, -BorderWidthForStyle(FrameBorderStyle()),
                          -BorderWidthForStyle(FrameBorderStyle()));
    const int indent = m_panelStyle->CaptionIndent();
    const unsigned flags = CaptionAlignmentFlags(m_alignment);
    // A centred caption gets no horizontal indent and a vertically centred one no vertical indent.
    if (flags & cxAlignRight)
        r.Right -= indent;
    else if (!(flags & cxAlignHCenter))
        r.Left += indent;
    if (flags & cxAlignBottom)
        r.Bottom -= indent;
    else if (flags & cxAlignTop)
        r.Top += indent;
    return r;
}

TRect TcxCustomGroupBox::CaptionRect()
{
    if (m_panelStyle && m_panelStyle->Active()) {
        const QString caption = Caption();
        if (caption.isEmpty()) return {};
        const TRect bounds = PanelCaptionBounds();
        const unsigned flags = CaptionAlignmentFlags(m_alignment);
        TcxCanvas& canvas = Canvas();
        canvas.AssignFont(DisplayFont());
        // Measured against the bounds' width, so a word-wrapped caption breaks within the panel.
        TRect text{0, 0, bounds.Width(), 0};
        canvas.CalculateTextRect(caption, text,
                                 cxShowPrefix | cxAlignLeft | cxAlignTop | (m_panelStyle->WordWrap() ? cxWordBreak : cxSingleLine));
        const int w = text.Width(), h = text.Height();
        int left = bounds.Left, top = bounds.Top;
        // Placed by the flags within the bounds, then clipped to them. With bounds 10..170 and
        // w=60, a centred caption starts at 10+(160-60)/2=60.
        if (flags & cxAlignHCenter) left += (bounds.Width() - w) / 2;
        if (flags & cxAlignRight) left = bounds.Right - w;
        if (flags & cxAlignBottom) top = bounds.Bottom - h;
        if (flags & cxAlignVCenter) top += (bounds.Height() - h) / 2;
        TRect r = platform::Bounds(left, top, w, h);
        r.Left = std::max(r.Left, bounds.Left);
        r.Top = std::max(r.Top, bounds.Top);
        r.Right = std::min(r.Right, bounds.Right);
        r.Bottom = std::min(r.Bottom, bounds.Bottom);
        return r;
    }
    return FrameCaptionRect(m_alignment, {Width(), Height()}, CaptionSize(), ShadowWidth());
}

TRect TcxCustomGroupBox::FrameRect()
{
    const int s = ShadowWidth();
    // A panel's frame is the whole control less the shadow; a group box's frame also gives way to
    // the caption.
    if (m_panelStyle && m_panelStyle->Active()) return {0, 0, Width() - s, Height() - s};
    return GroupBoxFrameRect(m_alignment, {Width() - s, Height() - s}, CaptionSize().cy);
}

TRect TcxCustomGroupBox::ContentExtent()
{
    constexpr int kFrame = 2;
    if (m_panelStyle && m_panelStyle->Active()) {
        const int w = kFrame + m_panelStyle->BorderWidth();
        return {w, w, w, w};
    }
    TRect extent{kFrame, kFrame, kFrame, kFrame};
    TcxCanvas& canvas = Canvas();
    canvas.AssignFont(DisplayFont());
    // The height of a sample with ascender and descender, plus 3, reserves the caption band on its
    // side, whatever the actual caption. A text height of 13 gives a band of 16.
    const int band = canvas.HeightOfText(QStringLiteral("Wg")) + 3;
    switch (CaptionSideOf(m_alignment)) {
    case gcsTop: extent.Top = band; break;
    case gcsBottom: extent.Bottom = band; break;
    case gcsLeft: extent.Left = band; break;
    case gcsRight: extent.Right = band; break;
    case gcsNone: break;
    }
    return extent;
}

void TcxCustomGroupBox::AlignControls(TRect& rect)
{
    // Children are aligned inside the content extent measured from the control's full size.
    if (!IsBeingDestroyed() && m_panelStyle) {
        const TRect e = ContentExtent();
        rect = {e.Left, e.Top, Width() - e.Right, Height() - e.Bottom};
    }
    TcxCustomEdit::AlignControls(rect);
}

bool TcxCustomGroupBox::SelectFirstChild()
{
    std::vector<TControl*> children;
    for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
    // stable_sort keeps the control order among equal tab orders, so the earliest such child wins.
    std::stable_sort(children.begin(), children.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* child : children)
        if (child->TabStop() && child->CanFocus()) {
            child->SetFocus();
            return true;
        }
    return false;
}

void TcxCustomGroupBox::WndProc(TMessage& message)
{
    // When the caption's accelerator is pressed, focus goes to the first focusable tab-stop child.
    // If there is none, the message falls through to the base.
    if (message.Msg == CM_DIALOGCHAR && IsAccel(QChar(char16_t(message.WParam)), Caption()) && Enabled() && Showing()) {
        if (SelectFirstChild()) {
            message.Result = 1;
            return;
        }
    }
    TcxCustomEdit::WndProc(message);
    // Runs after the base has applied the new text or font, since both change the caption size and
    // the content extent.
    if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) RefreshPanelLayout();
}

void TcxCustomGroupBox::PaintCaption(TcxCanvas& canvas, const TRect& rect)
{
    const QString caption = Caption();
    if (caption.isEmpty() || rect.IsEmpty()) return;
    bool handled = false;
    // A handler that sets `handled` takes over the caption painting entirely.
    if (OnDrawGroupBoxCaption) OnDrawGroupBoxCaption(this, canvas, rect, handled);
    if (handled) return;
    canvas.AssignFont(DisplayFont());
    const TcxCustomLookAndFeelPainterClass painter = LookAndFeelPainter();
    const bool panel = m_panelStyle->Active();
    const TcxGroupBoxCaptionSide side = CaptionSideOf(m_alignment);
    const TColor painterColor =
        panel ? painter->PanelCaptionTextColor() : painter->GroupBoxCaptionTextColor(Enabled(), int(side));
    // A text colour the style assigns wins over the look's, as in the other editors.
    const bool textColorAssigned =
        Style().HasAssignedValue(svTextColor) || CurrentStyle().HasAssignedValue(svTextColor);
    if (painterColor != clDefault && Enabled() && !textColorAssigned) canvas.Font().SetColor(painterColor);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // Frame captions on the left or right are drawn rotated: +90 degrees on the left, -90 on the
    // right. They are grey when disabled.
    if (!panel && (side == gcsLeft || side == gcsRight)) {
        const TColor color = Enabled() ? canvas.Font().Color() : clGrayText;
        DrawTextRotated(canvas, caption, rect, side == gcsLeft ? raPlus90 : raMinus90, color,
                        cxFlagsToDTFlags(cxSingleLine | cxShowPrefix | cxAlignCenter));
    } else {
        // The panel's caption rectangle is the text's own: it is laid out there already.
        unsigned flags = cxShowPrefix | cxAlignLeft | cxAlignTop;
        flags |= panel && m_panelStyle->WordWrap() ? cxWordBreak : cxSingleLine;
        canvas.DrawTextInRect(caption, rect, flags, Enabled());
    }
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TcxCustomGroupBox::PaintPlainBackground(TcxCanvas& canvas)
{
    if (ShowsShadow()) PaintContainerShadow(canvas, FrameRect());
    if (!IsBackgroundTransparent()) FillRectWithColor(canvas, {0, 0, Width(), Height()}, ContentBackgroundColor());
}

void TcxCustomGroupBox::PaintThemedFrameBackground(TcxCanvas& canvas)
{
    const TRect bounds{0, 0, Width(), Height()};
    if (IsBackgroundTransparent())
        DrawParentBackdrop(this, canvas, bounds);
    else
        FillRectWithColor(canvas, bounds, ContentBackgroundColor());
}

void TcxCustomGroupBox::PaintThemedPanelBackground(TcxCanvas& canvas)
{
    TRect r = FrameRect();
    if (FrameBorderStyle() != cbsNone) {
        // The panel's background stays inside the border widths the look's painter reports, unless
        // no border is drawn.
        const TcxMargins border = LookAndFeelPainter()->PanelBorderWidths();
        r = {r.Left + border.Left, r.Top + border.Top, r.Right - border.Right, r.Bottom - border.Bottom};
    }
    if (NativeLook()) {
        if (IsBackgroundTransparent())
            DrawParentBackdrop(this, canvas, r);
        else
            LookAndFeelPainter()->PaintGroupBoxBackground(canvas, this, r, ContentBackgroundColor(), clDefault);
        return;
    }
    // The Office 2003 panel: its two panel colours as a gradient or mixed, or the style's colour.
    const TColor light = dxOffice11Color(3), dark = dxOffice11Color(4);
    switch (m_panelStyle->OfficeBackgroundKind()) {
    case pobkGradient: LookAndFeelPainter()->PaintGroupBoxBackground(canvas, this, r, light, dark); break;
    case pobkOffice11Color:
        LookAndFeelPainter()->PaintGroupBoxBackground(canvas, this, r, MixColors(light, dark, 50), clDefault);
        break;
    case pobkStyleColor:
        LookAndFeelPainter()->PaintGroupBoxBackground(canvas, this, r, ContentBackgroundColor(), clDefault);
        break;
    }
}

void TcxCustomGroupBox::PaintBoxBackground(TcxCanvas& canvas)
{
    bool handled = false;
    if (OnDrawGroupBoxBackground) OnDrawGroupBoxBackground(this, canvas, {0, 0, Width(), Height()}, handled);
    if (handled) return;
    const bool panel = m_panelStyle->Active();
    // The Office 2003 look paints its own panel background even when the native look is off.
    const bool office11Panel = panel && !NativeLook() && Style().LookAndFeel().Kind() == lfOffice11;
    // The clip region is pushed and popped so that clipping done by the painters here does not
    // affect the caption and frame painted afterwards.
    canvas.PushClipRegion();
    if (NativeLook() || office11Panel) {
        // Around the panel's own background lies the box's colour.
        if (panel) {
            PaintPlainBackground(canvas);
            PaintThemedPanelBackground(canvas);
        } else {
            PaintThemedFrameBackground(canvas);
        }
    } else {
        PaintPlainBackground(canvas);
    }
    canvas.PopClipRegion();
}

void TcxCustomGroupBox::PaintBoxFrame(TcxCanvas& canvas, const TRect& r)
{
    const TcxContainerBorderStyle style = FrameBorderStyle();
    if (NativeLook()) {
        if (style == cbsNone) return;
        if (m_panelStyle->Active())
            LookAndFeelPainter()->PaintBorder(canvas, r);
        else
            LookAndFeelPainter()->PaintGroupBoxFrame(canvas, r, true, false, cxBordersAllSides);
        return;
    }
    // Outside the native look, only the edges the style enables are drawn.
    const unsigned edges = unsigned(Style().ReadEdges());
    switch (style) {
    case cbsSingle: canvas.DrawFrameSides(r, FrameBorderColor(), false, edges, 1); break;
    case cbsThick: canvas.DrawFrameSides(r, FrameBorderColor(), false, edges, 2); break;
    // Flat and 3D frames borrow the flat and standard painters, whatever the current look is.
    case cbsFlat: TcxFlatLookAndFeelPainter::Instance()->PaintGroupBoxFrame(canvas, r, true, false, edges); break;
    case cbs3D: TcxStandardLookAndFeelPainter::Instance()->PaintGroupBoxFrame(canvas, r, true, false, edges); break;
    default: break;
    }
}

void TcxCustomGroupBox::Paint()
{
    bool handled = false;
    // A handler that sets `handled` replaces all painting, including background, caption and
    // frame.
    if (OnDrawGroupBox) OnDrawGroupBox(this, handled);
    if (handled) return;
    TcxCanvas& canvas = Canvas();
    PaintBoxBackground(canvas);
    const TRect caption = CaptionRect();
    PaintCaption(canvas, caption);
    canvas.PushClipRegion();
    // The frame stops short of the caption, a pixel or two either side along its edge.
    if (!m_panelStyle->Active() && !Caption().isEmpty()) {
        const bool vertical = CaptionSideOf(m_alignment) == gcsLeft || CaptionSideOf(m_alignment) == gcsRight;
        canvas.ExcludeFromClip(vertical ? InflateRect(caption, 0, 2) : InflateRect(caption, 2, 0));
    }
    // The frame is drawn after the caption, and the exclusion above keeps it from striking through
    // the caption text.
    PaintBoxFrame(canvas, FrameRect());
    canvas.PopClipRegion();
}

}  // namespace cx
