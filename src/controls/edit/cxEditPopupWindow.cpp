/*
 * Works out the frame of an editor's popup (border and client-edge widths, a system panel with a
 * sizing grip and a close button, a drop shadow), paints that frame through a view info, and runs
 * the popup window itself. The free geometry functions feed one another: panel metrics give the
 * side extents, those give the layout, and the layout answers hit tests and the minimum size. The
 * window keeps its frame settings in `m_frame`, and ApplyFrame copies them into the view info;
 * CalculateViewInfo then rebuilds the layout. Mouse sizing goes through one drag state shared by
 * all popups and a separate size frame, and the new bounds are applied only on release. Keys,
 * forwarded characters and close clicks are handed to the owning drop-down editor.
 */
#include "controls/edit/cxEditPopupWindow.h"

#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxDropDownEdit.h"
#include "controls/edit/cxEdit_ViewInfo.h"

#include "platform/ApplicationCore.h"

#include <QApplication>

#include <algorithm>

namespace cx {

using namespace platform;

// Message kind handled in WndProc: while the popup is open, its WParam is taken as a UTF-16
// character and passed to the popup's focused control.
const TMessageKind CXM_POPUPFORWARDCHAR(0x8096, "popup forward char");

namespace {
constexpr int kShowWithoutActivating = 8;  // SW_SHOWNA
// ModalResult values that CloseByModalResult maps to accept and cancel; any other result closes
// with an unknown reason.
constexpr int kModalOk = 1, kModalCancel = 2;
}  // namespace

// ---- geometry -------------------------------------------------------------------------------

int EditPopupBorderWidth(const TcxEditPopupFrame& frame)
{
    // Native or skinned frames are one pixel whatever BorderStyle says. The other widths match the
    // rings painted: single is one FrameOnce, flat is two EdgeOnce, and 3D is the four rings of
    // PaintFrame3D.
    if (frame.NativeStyle || frame.SkinPainter) return 1;
    switch (frame.BorderStyle) {
    case epbsSingle: return 1;
    case epbsFrame3D: return 4;
    case epbsFlat: return 2;
    default: return 0;
    }
}

int EditPopupClientEdgeWidth(const TcxEditPopupFrame& frame)
{
    // Zero without a client edge. Otherwise two pixels for the two sunken edges PaintCore draws,
    // and one for a flat, non-native, unskinned frame.
    if (!frame.ClientEdge) return 0;
    if (frame.NativeStyle || frame.SkinPainter) return 2;
    switch (frame.BorderStyle) {
    case epbsSingle:
    case epbsFrame3D: return 2;
    case epbsFlat: return 1;
    default: return 0;
    }
}

// Example: requested 0, scroll-bar height 17, size-button height 18 gives a zone of 18, a minimum
// of 18 and a height of 18. A request of 25 keeps 25. A zero or negative request always falls back
// to the minimum.
TcxEditPopupPanelMetrics EditPopupPanelMetrics(int requestedHeight, int hScrollHeight, int sizeButtonHeight,
                                               const TcxEditPopupThemeSizes* themed)
{
    TcxEditPopupPanelMetrics m;
    m.SizingZoneWidth = std::max(hScrollHeight, sizeButtonHeight);
    m.MinimumHeight = m.SizingZoneWidth;
    if (themed) {
        m.Themed = true;
        m.ThemeSizes = *themed;
        // Themed parts can only raise the minimum, so a failed theme query (a zero size) leaves
        // the system metrics in force.
        m.MinimumHeight = std::max({m.MinimumHeight, themed->CloseButton.cy, themed->SizeBox.cy});
    }
    m.Height = requestedHeight > m.MinimumHeight ? requestedHeight : m.MinimumHeight;
    return m;
}

namespace {

// Returns a zero size when the theme part cannot be measured.
TSize TrueThemePartSize(TdxThemedObjectType kind, int part)
{
    TSize size;
    if (!ThemePartDimensions(AcquireTheme(kind), nullptr, part, 1, TS_TRUE, size)) return {};
    return size;
}

}  // namespace

// Without a theme a null pointer is passed, so Themed stays false and ThemeSizes keeps its
// defaults.
TcxEditPopupPanelMetrics EditPopupPanelMetrics(int requestedHeight, bool themed)
{
    TcxEditPopupThemeSizes sizes;
    if (themed) {
        sizes.CloseButton = TrueThemePartSize(totWindow, WP_CLOSEBUTTON);
        sizes.SizeBox = TrueThemePartSize(totScrollBar, SBP_SIZEBOX);
    }
    return EditPopupPanelMetrics(requestedHeight, GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE),
                                 themed ? &sizes : nullptr);
}

namespace {

// The line between content and panel.
bool HasPanelSeparator(const TcxEditPopupFrame& frame)
{
    // This row is also the extra pixel that EditPopupSideExtents adds to the panel strip.
    return frame.NativeStyle || frame.BorderStyle == epbsSingle || frame.SkinPainter;
}

}  // namespace

// Example: a single border with a client edge is 1 + 2 = 3 on each side. A shadow adds
// kEditPopupShadowSize to the right and bottom. An 18-pixel panel with its separator adds 19 at
// the bottom, or at the top for a top grip corner.
TRect EditPopupSideExtents(const TcxEditPopupFrame& frame, const TcxEditPopupPanelMetrics& panel)
{
    const int side = EditPopupBorderWidth(frame) + EditPopupClientEdgeWidth(frame);
    TRect r{side, side, side, side};
    if (frame.Shadow) {
        r.Right += kEditPopupShadowSize;
        r.Bottom += kEditPopupShadowSize;
    }
    if (frame.SysPanel) {
        const int strip = panel.Height + (HasPanelSeparator(frame) ? 1 : 0);
        (IsTopGripCorner(frame.GripCorner) ? r.Top : r.Bottom) += strip;
    }
    return r;
}

// Client is the size minus the side extents. Inner is the area inside the border lines. Grip,
// GripZone and CloseButton are set only when there is a system panel, and stay empty otherwise.
TcxEditPopupLayout EditPopupLayout(const TcxEditPopupFrame& frame, const TcxEditPopupPanelMetrics& panel, TSize size)
{
    TcxEditPopupLayout l;
    const TRect e = EditPopupSideExtents(frame, panel);
    l.Client = {e.Left, e.Top, size.cx - e.Right, size.cy - e.Bottom};
    // With a system panel, the client edge wraps only the content (see PaintCore), so it is not
    // counted in the panel's Inner area.
    const int border = EditPopupBorderWidth(frame) + (frame.SysPanel ? 0 : EditPopupClientEdgeWidth(frame));
    l.Inner = {border, border, size.cx - border, size.cy - border};
    if (frame.Shadow) {
        l.Inner.Right -= kEditPopupShadowSize;
        l.Inner.Bottom -= kEditPopupShadowSize;
    }
    if (!frame.SysPanel) return l;
    const bool top = IsTopGripCorner(frame.GripCorner), left = IsLeftGripCorner(frame.GripCorner);
    if (frame.Sizeable) {
        // Example: a minimum panel height of 18 gives a 16 by 16 zone in Inner's grip corner. The
        // painted grip is that zone moved 2 pixels away from the corner on both axes.
        const int side = panel.MinimumHeight - 2;
        // A themed grip is at least the theme's size box with a pixel around it.
        const int w = panel.Themed ? std::max(side, panel.ThemeSizes.SizeBox.cx + 2) : side;
        const int h = panel.Themed ? std::max(side, panel.ThemeSizes.SizeBox.cy + 2) : side;
        const int x = left ? l.Inner.Left : l.Inner.Right - w;
        const int y = top ? l.Inner.Top : l.Inner.Bottom - h;
        l.GripZone = Bounds(x, y, w, h);
        l.Grip = l.GripZone;
        l.Grip.Offset(left ? 2 : -2, top ? 2 : -2);
    }
    if (frame.CloseButton && panel.Themed) {
        // The theme's button, a pixel in from the side, centred across the panel.
        const TSize b = panel.ThemeSizes.CloseButton;
        // The themed close button sits on the side away from the grip, one pixel in from Inner.
        const int x = left ? l.Inner.Right - 1 - b.cx : l.Inner.Left + 1;
        const int panelTop = top ? l.Inner.Top : l.Inner.Bottom - panel.Height;
        l.CloseButton = Bounds(x, panelTop + (panel.Height - b.cy) / 2, b.cx, b.cy);
    } else if (frame.CloseButton) {
        // Example: a minimum panel height of 18 gives a 14-pixel square button.
        const int side = panel.MinimumHeight - 4;
        // On the side away from the grip, 3 pixels in from it and 2 in from the panel's outer edge.
        const int x = left ? l.Inner.Right - 3 - side : l.Inner.Left + 3;
        const int y = top ? l.Inner.Top + 2 : l.Inner.Bottom - 2 - side;
        l.CloseButton = Bounds(x, y, side, side);
    }
    return l;
}

// Found with both directions zero means the point is on the frame but on a side away from the
// grip. MouseDown then starts no drag and RefreshCursor shows the default cursor. A point inside
// Inner and outside the grip zone is never a sizing point.
TcxEditPopupSizingZone EditPopupSizingZoneAt(const TcxEditPopupFrame& frame, const TcxEditPopupLayout& layout,
                                             const TcxEditPopupPanelMetrics& panel, TSize size, TPoint p)
{
    TcxEditPopupSizingZone zone;
    if (!frame.Sizeable || p.X < 0 || p.Y < 0 || p.X >= size.cx || p.Y >= size.cy) return zone;
    const bool top = IsTopGripCorner(frame.GripCorner), left = IsLeftGripCorner(frame.GripCorner);
    if (layout.GripZone.Contains(p)) {
        zone.Found = true;
        zone.Horz = left ? -1 : 1;
        zone.Vert = top ? -1 : 1;
        return zone;
    }
    if (layout.Inner.Contains(p)) return zone;
    zone.Found = true;
    // Example: a width of 200, a 1-pixel border and a band of 18, with the grip on the right: x =
    // 199 lies outside Inner, and 199 >= 182 gives Horz = 1. At x = 0 on that popup the zone is
    // found but Horz stays 0.
    const int band = panel.SizingZoneWidth;
    if (p.X < band && left) zone.Horz = -1;
    if (p.X >= size.cx - band && !left) zone.Horz = 1;
    if (p.Y < band && top) zone.Vert = -1;
    if (p.Y >= size.cy - band && !top) zone.Vert = 1;
    return zone;
}

TCursor EditPopupSizingCursor(int horz, int vert)
{
    // Equal signs (-1,-1 top-left or 1,1 bottom-right) are the NW-SE diagonal. Mixed signs are
    // NE-SW.
    if (horz != 0 && vert != 0) return horz == vert ? crSizeNWSE : crSizeNESW;
    if (horz != 0) return crSizeWE;
    if (vert != 0) return crSizeNS;
    return crDefault;
}

TSize EditPopupMinimumSize(const TcxEditPopupFrame& frame, const TcxEditPopupLayout& layout, const TRect& extents)
{
    // The extents alone. A sizeable popup with a panel is also widened so the close button, the
    // grip and 10 spare pixels fit side by side.
    TSize size{extents.Left + extents.Right, extents.Top + extents.Bottom};
    if (frame.Sizeable && frame.SysPanel)
        size.cx = std::max(size.cx, layout.CloseButton.Width() + layout.GripZone.Width() + 10);
    return size;
}

TSize FitEditPopupSize(const TcxEditPopupSizing& sizing, TSize content, int ownerWidth, const TRect& extents,
                       TSize minimum)
{
    // Example: no auto size, PopupWidth 0, an owner 120 wide, sizeable with MinWidth 150 gives a
    // width of 150. The height is PopupHeight when positive, else the larger of MinHeight and the
    // frame minimum. Both results are finally held to `minimum`.
    int width = 0, height = 0;
    if (sizing.AutoSize)
        width = content.cx + extents.Left + extents.Right;
    else
        width = sizing.PopupWidth != 0 ? sizing.PopupWidth : ownerWidth;
    if (sizing.Sizeable && sizing.MinWidth > 0) width = std::max(width, sizing.MinWidth);
    if (sizing.AutoSize)
        height = content.cy + extents.Top + extents.Bottom;
    else
        height = sizing.PopupHeight > 0 ? sizing.PopupHeight : std::max(sizing.MinHeight, minimum.cy);
    if (sizing.Sizeable && sizing.MinHeight > 0) height = std::max(height, sizing.MinHeight);
    return {std::max(width, minimum.cx), std::max(height, minimum.cy)};
}

TSize ConstrainEditPopupSize(TSize size, TSize minimum, int minWidth, int minHeight)
{
    // Each dimension becomes the largest of the requested size, the frame minimum and the
    // configured minimum.
    return {std::max({size.cx, minimum.cx, minWidth}), std::max({size.cy, minimum.cy, minHeight})};
}

int EditPopupGripCorner(const TRect& popup, const TRect& owner, const TRect& workArea, TcxPopupAlignHorz alignHorz,
                        TcxPopupAlignVert alignVert)
{
    // The grip goes on the corner away from the editor. It is on the left when the popup reaches
    // left of the editor: right-aligned and not stopped by the work area's left edge, placed
    // wholly to the editor's left, or pushed in by the work area's right edge. It is on the top
    // when the popup sits above the editor, by the same three tests.
    const bool left = (alignHorz == pahRight && popup.Right == owner.Right && popup.Left > workArea.Left) ||
                      popup.Right == owner.Left || (popup.Right == workArea.Right && popup.Left < owner.Right);
    const bool top = (alignVert == pavBottom && popup.Bottom == owner.Bottom && popup.Top > workArea.Top) ||
                     popup.Bottom == owner.Top || (popup.Bottom == workArea.Bottom && popup.Top < owner.Bottom);
    if (top) return left ? epgcTopLeft : epgcTopRight;
    return left ? epgcBottomLeft : epgcBottomRight;
}

QRegion EditPopupShadowRegion(const TcxEditPopupFrame& frame, const TRect& popup, const TRect& owner)
{
    // No region for a popup without a shadow or with a native frame. The body leaves the shadow
    // band on the right and bottom.
    if (!frame.Shadow || frame.NativeStyle) return {};
    const int w = popup.Width(), h = popup.Height();
    const TRect body{0, 0, w - kEditPopupShadowSize, h - kEditPopupShadowSize};
    TRect overEditor;
    // Only for a popup above the editor: the bottom shadow band over the editor's horizontal span,
    // in popup coordinates, is passed as a third rectangle. Otherwise that rectangle stays empty.
    if (IsTopGripCorner(frame.GripCorner))
        overEditor = {owner.Left - popup.Left, h - kEditPopupShadowSize, owner.Right - kEditPopupShadowSize - popup.Left, h};
    return ComposeShadowRegion(body, {}, overEditor, true, false);
}

// ---- view info ------------------------------------------------------------------------------

bool TcxCustomEditPopupWindowViewInfo::ThemedPanel() const
{
    // The panel is themed only when it exists and the native window theme applies to this frame.
    return Frame.SysPanel && NativeThemeApplies(Frame.NativeStyle, totWindow);
}

void TcxCustomEditPopupWindowViewInfo::CalculateLayout()
{
    // Panel metrics come first, because the layout reads their heights and theme sizes.
    Panel = EditPopupPanelMetrics(RequestedSysPanelHeight, ThemedPanel());
    Layout = EditPopupLayout(Frame, Panel, WindowSize());
    ClientRect = Layout.Client;
}

TRect TcxCustomEditPopupWindowViewInfo::SideExtents() const { return EditPopupSideExtents(Frame, Panel); }

TcxEditPopupSizingZone TcxCustomEditPopupWindowViewInfo::SizingZoneAt(int x, int y) const
{
    return EditPopupSizingZoneAt(Frame, Layout, Panel, WindowSize(), {x, y});
}

namespace {

// Returns false when no theme is available, so callers can draw their own fallback. The canvas
// state is settled before its device context goes to the theme.
bool DrawThemedBackground(TcxCanvas& canvas, TdxThemedObjectType kind, int part, int state, const TRect& rect)
{
    const TdxTheme theme = AcquireTheme(kind);
    if (!theme) return false;
    canvas.Canvas()->RequiredState();
    return DrawThemePartBackground(theme, *canvas.DeviceContext(), part, state, rect);
}

// FrameOnce and EdgeOnce each draw one ring and shrink the rectangle by a pixel, so successive
// calls nest inward.
void FrameOnce(TcxCanvas& canvas, TRect& r, TColor color)
{
    canvas.DrawFrameSides(r, color);
    r.Inflate(-1, -1);
}

void EdgeOnce(TcxCanvas& canvas, TRect& r, bool sunken, bool outer)
{
    canvas.DrawEdgeFrame(r, sunken, outer);
    r.Inflate(-1, -1);
}

}  // namespace

void TcxCustomEditPopupWindowViewInfo::PaintFrame3D(TcxCanvas& canvas, TRect& rect)
{
    // Four rings, matching the width of 4 that EditPopupBorderWidth gives 3D frames. With a client
    // edge the innermost ring is a plain face colour, because PaintCore draws the sunken edge
    // itself. Otherwise a sunken inner edge closes the frame.
    EdgeOnce(canvas, rect, false, true);
    EdgeOnce(canvas, rect, false, false);
    FrameOnce(canvas, rect, Frame.ClientEdge ? clInactiveBorder : clBtnFace);
    if (Frame.ClientEdge)
        FrameOnce(canvas, rect, clBtnFace);
    else
        EdgeOnce(canvas, rect, true, false);
}

void TcxPopupEditPopupWindowViewInfo::PaintFrame3D(TcxCanvas& canvas, TRect& rect)
{
    // This view info always uses two plain rings inside the raised edges, whatever ClientEdge
    // says.
    EdgeOnce(canvas, rect, false, true);
    EdgeOnce(canvas, rect, false, false);
    FrameOnce(canvas, rect, clInactiveBorder);
    FrameOnce(canvas, rect, clBtnFace);
}

void TcxCustomEditPopupWindowViewInfo::PaintBorderLines(TcxCanvas& canvas, TRect& rect)
{
    const TRect outer = rect;
    // Native and skinned frames are one pixel: the themed list-box border when the native theme
    // draws it, else a text-coloured frame.
    if (Frame.NativeStyle || Frame.SkinPainter) {
        // A native frame is the themed list box's border where the theme has one.
        if (!Frame.NativeStyle || !DrawThemedBackground(canvas, totListBox, LBCP_BORDER_NOSCROLL, 1, outer))
            canvas.DrawFrameSides(outer, clBtnText);
    } else {
        TRect r = outer;
        switch (Frame.BorderStyle) {
        case epbsSingle: FrameOnce(canvas, r, clBtnText); break;
        case epbsFlat:
            EdgeOnce(canvas, r, false, true);
            EdgeOnce(canvas, r, false, false);
            break;
        case epbsFrame3D: PaintFrame3D(canvas, r); break;
        default: break;
        }
    }
    // The rectangle shrinks by the computed border width, not by what was drawn, so callers stay
    // in step with the layout geometry.
    rect.Inflate(-EditPopupBorderWidth(Frame), -EditPopupBorderWidth(Frame));
}

// Three bands of diagonal lines from the grip's corner: face, shadow twice, highlight.
void TcxCustomEditPopupWindowViewInfo::PaintGrip(TcxCanvas& canvas) const
{
    // The face fill covers the gaps between the diagonal lines.
    const TRect g = Layout.Grip;
    canvas.FillRectangleWithColor(g, clBtnFace);
    const bool top = IsTopGripCorner(Frame.GripCorner), left = IsLeftGripCorner(Frame.GripCorner);
    const int cx = left ? g.Left : g.Right - 1, cy = top ? g.Top : g.Bottom - 1;
    const int sx = left ? 1 : -1, sy = top ? 1 : -1;
    // Lines per face or highlight band (shadow takes twice as many). Example: a grip 16 high gives
    // n = (16 - 2) / 12 = 1, so each band draws 1 + 2 + 1 lines. Three bands give 12 lines, and k
    // stops short of the grip's height.
    const int n = std::max(1, (g.Height() - 2) / 12);
    int k = 1;
    for (int band = 0; band < 3; ++band) {
        const std::pair<TColor, int> lines[] = {{clBtnFace, n}, {clBtnShadow, 2 * n}, {clBtnHighlight, n}};
        for (const auto& [color, count] : lines) {
            for (int i = 0; i < count && k < g.Height(); ++i, ++k) {
                canvas.Pen().SetColor(color);
                // Each line runs across the corner from k pixels along one axis to k pixels along
                // the other. PutPixel sets its end point explicitly.
                canvas.MoveTo(cx + sx * k, cy);
                canvas.LineTo(cx, cy + sy * k);
                canvas.PutPixel(cx, cy + sy * k, color);
            }
        }
    }
}

// The theme draws the grip for the bottom-right corner; other corners take it mirrored.
void TcxCustomEditPopupWindowViewInfo::PaintThemedGrip(TcxCanvas& canvas) const
{
    const TRect g = Layout.Grip;
    // The bitmap is filled with the face colour first, so transparent parts of the theme's size
    // box show the face.
    TBitmap bitmap(g.Width(), g.Height(), TPixelFormat::pf32bit);
    bitmap.Canvas().Brush().SetColor(clBtnFace);
    bitmap.Canvas().FillRect({0, 0, g.Width(), g.Height()});
    DrawThemePartBackground(AcquireTheme(totScrollBar), *bitmap.Canvas().Handle(), SBP_SIZEBOX, 1,
                            {0, 0, g.Width(), g.Height()});
    const bool left = IsLeftGripCorner(Frame.GripCorner), top = IsTopGripCorner(Frame.GripCorner);
    // Mirrored horizontally for a left corner and vertically for a top one.
    if (left || top) bitmap.SetImage(bitmap.Image().mirrored(left, top));
    canvas.CopyRectFrom(g, bitmap.Canvas(), {0, 0, g.Width(), g.Height()});
}

void TcxCustomEditPopupWindowViewInfo::PaintCloseButton(TcxCanvas& canvas) const
{
    // CloseButtonState is set elsewhere to 1 with the mouse away, 2 when hovering with no button
    // held, and 3 after a left press on the button.
    const TRect& r = Layout.CloseButton;
    if (Panel.Themed) {
        const TdxTheme theme = AcquireTheme(totWindow);
        // The face is filled under the button only when the theme part has transparent pixels.
        if (ThemePartHasTransparency(theme, WP_CLOSEBUTTON, CloseButtonState))
            canvas.FillRectangleWithColor(r, clBtnFace);
        canvas.Canvas()->RequiredState();
        DrawThemePartBackground(theme, *canvas.DeviceContext(), WP_CLOSEBUTTON, CloseButtonState, r);
        return;
    }
    PainterClassForKind(false, PopupLookAndFeelKind)->PaintFilterCloseButton(canvas, r, TcxButtonState(CloseButtonState));
}

void TcxCustomEditPopupWindowViewInfo::PaintCore(TcxCanvas& canvas)
{
    // Order matters: shadow, border, separator and client edge first. The grip and close button
    // are then painted and clipped out, so the face fills at the end cannot paint over them.
    TRect r{0, 0, Bounds.Width(), Bounds.Height()};
    if (Frame.Shadow) {
        r.Right -= kEditPopupShadowSize;
        r.Bottom -= kEditPopupShadowSize;
        // The shadow is painted outside the body rectangle, which is shrunk by the shadow size
        // first.
        PaintContainerShadow(canvas, r);
    }
    PaintBorderLines(canvas, r);
    const TRect client = Layout.Client;
    const bool top = IsTopGripCorner(Frame.GripCorner);
    if (Frame.SysPanel && HasPanelSeparator(Frame)) {
        canvas.Pen().SetColor(clBtnText);
        const int y = top ? client.Top - 1 : client.Bottom;
        canvas.MoveTo(r.Left, y);
        canvas.LineTo(r.Right, y);
    }
    if (Frame.ClientEdge) {
        TRect edge = r;
        // With a panel, the client edge's panel-side edge is moved to two pixels beyond the
        // content, so the edge wraps the content and not the panel.
        if (Frame.SysPanel) (top ? edge.Top : edge.Bottom) = top ? client.Top - 2 : client.Bottom + 2;
        canvas.DrawEdgeFrame(edge, true, true);
        edge.Inflate(-1, -1);
        // Flat frames that are not native get only the outer sunken edge, matching their one-pixel
        // client edge width.
        if (!(Frame.BorderStyle == epbsFlat && !Frame.NativeStyle)) canvas.DrawEdgeFrame(edge, true, false);
    }
    if (Frame.SysPanel) {
        if (Frame.Sizeable) {
            if (Panel.Themed)
                PaintThemedGrip(canvas);
            else
                PaintGrip(canvas);
            canvas.ExcludeFromClip(Layout.Grip);
        }
        if (!Layout.CloseButton.IsEmpty()) {
            PaintCloseButton(canvas);
            canvas.ExcludeFromClip(Layout.CloseButton);
        }
    }
    canvas.FillRectangleWithColor(client, clBtnFace);
    if (Frame.SysPanel) {
        // The panel strip is filled inside the border lines, at the grip's side.
        const int height = SysPanelHeight();
        const TRect strip = top ? TRect{r.Left, r.Top, r.Right, r.Top + height}
                                : TRect{r.Left, r.Bottom - height, r.Right, r.Bottom};
        canvas.FillRectangleWithColor(strip, clBtnFace);
    }
}

// ---- window ---------------------------------------------------------------------------------

namespace {

// Only one popup is dragged at a time.
struct SizingState {
    // Horz and Vert hold the dragged sides as -1, 0 or 1. GrabX and GrabY are the cursor's
    // distance from the dragged edge. LastFrame is the last screen rectangle given to
    // PlaceSizeFrame, and FinishSizing applies it.
    bool Active = false;
    int Horz = 0, Vert = 0;
    int GrabX = 0, GrabY = 0;
    TRect LastFrame;
};

SizingState& DragState()
{
    // One function-local static shared by every popup window.
    static SizingState state;
    return state;
}

}  // namespace

bool TcxCustomEditPopupWindow::SizingActive() { return DragState().Active; }

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TcxCustomDropDownEdit* ownerEdit)
    : TcxCustomPopupWindow(ownerEdit), m_ownerEdit(ownerEdit)
{
}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow()
{
    // The shared drag is cleared only when this window holds a size frame. PlaceSizeFrame creates
    // one only during a drag, so a drag running in another popup is left alone.
    if (DragState().Active && m_sizeFrame) DragState() = {};
    m_sizeFrame.reset();
}

TcxContainerViewInfoClass TcxCustomEditPopupWindow::ViewInfoClass() const
{
    return TcxCustomEditPopupWindowViewInfo::StaticClass();
}

TcxContainerViewInfoClass TcxPopupEditPopupWindow::ViewInfoClass() const
{
    return TcxPopupEditPopupWindowViewInfo::StaticClass();
}

TcxCustomEditPopupWindowViewInfo& TcxCustomEditPopupWindow::EditViewInfo()
{
    // This cast relies on ViewInfoClass returning this view info class or the popup-edit one
    // derived from it.
    return static_cast<TcxCustomEditPopupWindowViewInfo&>(ViewInfo());
}

void TcxCustomEditPopupWindow::ApplyFrame()
{
    // The view info gets the settings but no new layout; CalculateViewInfo rebuilds the layout.
    EditViewInfo().Frame = m_frame;
    EditViewInfo().RequestedSysPanelHeight = m_requestedPanelHeight;
}

// Each generated setter stores one frame flag and copies the frame into the view info.
#define CX_POPUP_FRAME_SETTER(Setter, Field) \
    void TcxCustomEditPopupWindow::Setter(bool value) \
    { \
        m_frame.Field = value; \
        ApplyFrame(); \
    }
CX_POPUP_FRAME_SETTER(SetClientEdge, ClientEdge)
CX_POPUP_FRAME_SETTER(SetCloseButton, CloseButton)
CX_POPUP_FRAME_SETTER(SetNativeStyle, NativeStyle)
CX_POPUP_FRAME_SETTER(SetShadow, Shadow)
CX_POPUP_FRAME_SETTER(SetSysPanel, SysPanel)
#undef CX_POPUP_FRAME_SETTER

// The minimum sizes on opening belong to a window the user can size, so the opening size follows
// the frame's setting too.
void TcxCustomEditPopupWindow::SetSizeable(bool value)
{
    m_frame.Sizeable = value;
    m_sizing.Sizeable = value;
    ApplyFrame();
}

void TcxCustomEditPopupWindow::SetPopupBorderStyle(TcxEditPopupBorderStyle value)
{
    m_frame.BorderStyle = value;
    ApplyFrame();
}

void TcxCustomEditPopupWindow::SetRequestedSysPanelHeight(int value)
{
    m_requestedPanelHeight = value;
    ApplyFrame();
}

void TcxCustomEditPopupWindow::CalculateViewInfo()
{
    // Settings first and bounds next, so CalculateLayout works from the current frame and size.
    ApplyFrame();
    TcxCustomEditPopupWindowViewInfo& vi = EditViewInfo();
    vi.Bounds = {0, 0, Width(), Height()};
    vi.CalculateLayout();
    if (m_ownerEdit) vi.PopupLookAndFeelKind = m_ownerEdit->PopupLookAndFeel().Kind();
}

void TcxCustomEditPopupWindow::ForwardCharToFocus(QChar c)
{
    // The popup's own focused control: the window system may not have activated the popup yet,
    // and until it does the application's focus is still in the editor.
    QWidget* focus = focusWidget();
    auto* control = dynamic_cast<TControl*>(focus);
    // Walks up from the focused widget to the nearest TControl. The character is sent as WM_CHAR
    // only when that control is this popup or lies inside it.
    for (QWidget* w = focus; !control && w; w = w->parentWidget()) control = dynamic_cast<TControl*>(w);
    if (control && (control == this || isAncestorOf(control))) control->Perform(WM_CHAR, c.unicode());
}

void TcxCustomEditPopupWindow::MinimumSize(TSize& size)
{
    TcxCustomEditPopupWindowViewInfo& vi = EditViewInfo();
    // Read from the view info's current layout, so the result is only as fresh as the last
    // CalculateViewInfo.
    size = EditPopupMinimumSize(vi.Frame, vi.Layout, vi.SideExtents());
}

bool TcxCustomEditPopupWindow::CanResize(int& width, int& height)
{
    // Accepted as is when sizing is off, checks are locked or the size is unchanged.
    if (!m_frame.Sizeable || m_sizeChecksLocked || (width == Width() && height == Height())) return true;
    TSize minimum;
    MinimumSize(minimum);
    const TSize constrained = ConstrainEditPopupSize({width, height}, minimum, m_sizing.MinWidth, m_sizing.MinHeight);
    width = constrained.cx;
    height = constrained.cy;
    // Once the size is held to the minimums, only a popup showing the owner's lookup list goes on
    // to the work-area and content checks.
    if ((width == Width() && height == Height()) || !m_ownerEdit || !m_ownerEdit->ShowsLookupListInPopup()) return true;
    const TRect e = Extents();
    const TRect owner = OwnerScreenBounds();
    const TRect work = MonitorWorkAreaAt(owner.TopLeft());
    TSize available;
    if (Direction() == pdVertical)
        available = {work.Width(), std::max(work.Bottom - owner.Bottom, owner.Top - work.Top)};
    else
        available = {std::max(work.Right - owner.Right, owner.Left - work.Left) + 1, work.Height()};
    // The side away from the grip stays: the popup grows no further than the work area reaches on
    // the grip's side, or the cut to the work area would leave a part of a row.
    const bool top = IsTopGripCorner(m_frame.GripCorner), left = IsLeftGripCorner(m_frame.GripCorner);
    // Example: a work area from 0 to 1024 and a popup at left 600, 300 wide, with a left grip: its
    // right edge 900 stays, so the width can reach at most 900.
    available.cx = std::min(available.cx, left ? Left() + Width() - work.Left : work.Right - Left());
    available.cy = std::min(available.cy, top ? Top() + Height() - work.Top : work.Bottom - Top());
    available.cx -= e.Left + e.Right;
    available.cy -= e.Top + e.Bottom;
    TSize client{width - e.Left - e.Right, height - e.Top - e.Bottom};
    // The owner compares client sizes and may refuse or adjust the client. The adjusted client is
    // turned back into a window size no smaller than the minimum.
    if (!m_ownerEdit->CanResizePopupContent(client, available)) return false;
    width = std::max(client.cx + e.Left + e.Right, minimum.cx);
    height = std::max(client.cy + e.Top + e.Bottom, minimum.cy);
    return true;
}

bool TcxCustomEditPopupWindow::ShrinksToWorkArea() const
{
    return m_ownerEdit && m_ownerEdit->DropDownProperties().PopupShrinksToWorkArea();
}

void TcxCustomEditPopupWindow::OpenPopupWithFocus(TControl* control)
{
    if (m_ownerEdit && !m_ownerEdit->isVisible()) m_ownerEdit->FinalizePopup();
    // The focus moved on (a change handler or the program) before the opening came round: the
    // cycle ends unopened, and the editor's keys step through its items again on the next visit.
    if (m_ownerEdit && m_ownerEdit->FocusLostWhileOpening()) return m_ownerEdit->FinalizePopup();
    TcxCustomPopupWindow::OpenPopupWithFocus(control);
    // The owner is told only after the base class has opened the popup.
    if (m_ownerEdit) m_ownerEdit->PopupOpenRequestHandled();
}

void TcxCustomEditPopupWindow::CloseByModalResult()
{
    // Without an owner the window closes itself. Otherwise the owner closes it with the reason
    // taken from ModalResult.
    if (!m_ownerEdit) return ClosePopup();
    const int result = ModalResult();
    m_ownerEdit->ClosePopup(result == kModalOk ? pcrAccept : result == kModalCancel ? pcrCancel : pcrUnknown);
}

void TcxCustomEditPopupWindow::NotifyClosed()
{
    // Any drag ends when the popup closes; the size frame is dropped earlier, in NotifyClosing.
    DragState() = {};
    TcxCustomPopupWindow::NotifyClosed();
}

void TcxCustomEditPopupWindow::NotifyClosing()
{
    TcxCustomPopupWindow::NotifyClosing();
    m_sizeFrame.reset();
}

// Closing is allowed when there is no owner; otherwise the owner decides.
bool TcxCustomEditPopupWindow::CloseQuery() { return !m_ownerEdit || m_ownerEdit->PopupWindowCloseQuery(); }

// A press on the editor's own drop-down button (or anywhere on an editor that opens on a click)
// closes the popup and is used up, so that it does not open the popup again.
bool TcxCustomEditPopupWindow::ConsumesClosingClick(QWidget*, unsigned message, const TPoint& p, TShiftState)
{
    // Only left presses and double-clicks count. The screen point is turned into the editor's
    // client coordinates and tested against its whole area.
    if (!m_ownerEdit || (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK)) return false;
    const TPoint at = m_ownerEdit->ScreenToClient(p);
    const bool onEditor = TRect{0, 0, m_ownerEdit->Width(), m_ownerEdit->Height()}.Contains(at);
    return onEditor && (m_ownerEdit->IsDropDownButtonAt(at) || m_ownerEdit->DropDownProperties().DropsDownOnClick());
}

TRect TcxCustomEditPopupWindow::OwnerScreenBounds() const
{
    if (!m_ownerEdit) return TcxCustomPopupWindow::OwnerScreenBounds();
    const TPoint origin = m_ownerEdit->ClientToScreen({0, 0});
    TRect r = Bounds(origin.X, origin.Y, m_ownerEdit->Width(), m_ownerEdit->Height());
    // Widened by the editor's shadow, so placement and the grip test see the shadow as part of the
    // editor.
    if (m_ownerEdit->PaintsShadow()) r.Right += kEditPopupShadowSize;
    return r;
}

TPoint TcxCustomEditPopupWindow::ComputePopupPosition()
{
    TPoint p = TcxCustomPopupWindow::ComputePopupPosition();
    const TRect owner = OwnerScreenBounds();
    // The grip corner is chosen from where the base placement put the popup, before any shift.
    m_frame.GripCorner =
        EditPopupGripCorner(Bounds(p.X, p.Y, Width(), Height()), owner, MonitorWorkAreaAt(p), AlignHorz(), AlignVert());
    ApplyFrame();
    // A popup above the editor moves down by the shadow size, so its bottom shadow band lies over
    // the editor, where EditPopupShadowRegion's third rectangle goes.
    if (m_frame.Shadow && IsTopGripCorner(m_frame.GripCorner)) p.Y += kEditPopupShadowSize;
    return p;
}

void TcxCustomEditPopupWindow::FitToContents()
{
    // Starts from the bottom-right corner, so the minimum size does not depend on where the popup
    // last opened. The layout is rebuilt before and after resizing.
    m_frame.GripCorner = epgcBottomRight;
    CalculateViewInfo();
    TSize content;
    if (m_ownerEdit) m_ownerEdit->ComputePopupSize(content);
    TSize minimum;
    MinimumSize(minimum);
    const TSize size = FittedSize(content, minimum);
    SetBounds(Left(), Top(), size.cx, size.cy);
    CalculateViewInfo();
}

TSize TcxCustomEditPopupWindow::FittedSize(TSize content, TSize minimum)
{
    // The owner's screen width is used when no PopupWidth is set.
    return FitEditPopupSize(m_sizing, content, OwnerScreenBounds().Width(), Extents(), minimum);
}

void TcxCustomEditPopupWindow::SetCloseButtonState(int state)
{
    TcxCustomEditPopupWindowViewInfo& vi = EditViewInfo();
    // Repaints only the button's rectangle, and only when the state changes.
    if (vi.CloseButtonState == state) return;
    vi.CloseButtonState = state;
    InvalidateRect(vi.Layout.CloseButton);
}

void TcxCustomEditPopupWindow::PlaceSizeFrame(const TRect& screenRect)
{
    // An empty rectangle removes the frame. A non-empty one creates or moves it only during a
    // drag. LastFrame records the rectangle in every case.
    if (screenRect.IsEmpty()) {
        m_sizeFrame.reset();
    } else if (DragState().Active) {
        if (!m_sizeFrame) {
            // The frame is at least 2 pixels thick, or the popup's border width when that is
            // larger; it is shown without taking the focus.
            m_sizeFrame = std::make_unique<TcxSizeFrame>(std::max(2, EditPopupBorderWidth(m_frame)));
            m_sizeFrame->SetPopupParent(this);
        }
        m_sizeFrame->ApplyShowCommand(kShowWithoutActivating);
        m_sizeFrame->PlaceAt(screenRect);
    }
    DragState().LastFrame = screenRect;
}

void TcxCustomEditPopupWindow::RefreshCursor(int x, int y)
{
    const TcxEditPopupSizingZone zone = EditViewInfo().SizingZoneAt(x, y);
    SetCursor(zone.Found ? EditPopupSizingCursor(zone.Horz, zone.Vert) : crDefault);
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxCustomPopupWindow::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    TcxCustomEditPopupWindowViewInfo& vi = EditViewInfo();
    // A press on the close button marks it pressed and never starts sizing.
    if (vi.Layout.CloseButton.Contains({x, y})) {
        SetCloseButtonState(3);
        return;
    }
    const TcxEditPopupSizingZone zone = vi.SizingZoneAt(x, y);
    // A drag starts only on a point that gives at least one sizing direction.
    if (!zone.Found || (zone.Horz == 0 && zone.Vert == 0)) return;
    SetMouseCapture(true);
    SizingState& s = DragState();
    s.Active = true;
    s.Horz = zone.Horz;
    s.Vert = zone.Vert;
    // Example: width 200 and a press at x = 197 on the right edge gives GrabX = 3. A cursor later
    // at screen X 1000 then puts the right edge at 1003.
    s.GrabX = zone.Horz < 0 ? x : Width() - x;
    s.GrabY = zone.Vert < 0 ? y : Height() - y;
    RefreshCursor(x, y);
    PlaceSizeFrame(Bounds(Left(), Top(), Width(), Height()));
}

TRect TcxCustomEditPopupWindow::DragRect(TPoint cursor)
{
    const SizingState& s = DragState();
    TRect r = Bounds(Left(), Top(), Width(), Height());
    if (s.Horz < 0) r.Left = cursor.X - s.GrabX;
    if (s.Horz > 0) r.Right = cursor.X + s.GrabX;
    if (s.Vert < 0) r.Top = cursor.Y - s.GrabY;
    if (s.Vert > 0) r.Bottom = cursor.Y + s.GrabY;
    int width = std::max(r.Width(), 0), height = std::max(r.Height(), 0);
    // CanResize may adjust the size or refuse it. A refusal returns an empty rectangle, which
    // MouseMove ignores.
    if (!CanResize(width, height)) return {};
    // The side opposite the grip stays where it is.
    const int left = s.Horz < 0 ? Left() + Width() - width : Left();
    const int top = s.Vert < 0 ? Top() + Height() - height : Top();
    r = Bounds(left, top, width, height);
    // At least one pixel of the popup stays beside the editor.
    const TRect owner = OwnerScreenBounds();
    // At least one column of the popup stays over the editor's horizontal span.
    if (r.Right <= owner.Left) r.Right = owner.Left + 1;
    if (r.Left >= owner.Right) r.Left = owner.Right - 1;
    const TRect work = MonitorWorkAreaAt(owner.TopLeft());
    // Finally clipped to the work area of the monitor under the editor.
    r = {std::max(r.Left, work.Left), std::max(r.Top, work.Top), std::min(r.Right, work.Right),
         std::min(r.Bottom, work.Bottom)};
    return r;
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState shift, int x, int y)
{
    TcxCustomPopupWindow::MouseMove(shift, x, y);
    if (DragState().Active) {
        const TRect r = DragRect(ClientToScreen({x, y}));
        // While dragging, only the size frame moves; the window takes its new bounds in
        // FinishSizing.
        if (!r.IsEmpty() && r != DragState().LastFrame) PlaceSizeFrame(r);
        return;
    }
    TcxCustomEditPopupWindowViewInfo& vi = EditViewInfo();
    const bool onClose = vi.Layout.CloseButton.Contains({x, y});
    // Away from the button its state returns to 1. Over it with no mouse button held, state 1
    // becomes 2. A pressed state 3 stays while the pointer is on the button.
    if (vi.CloseButtonState != 1 && !onClose)
        SetCloseButtonState(1);
    else if (vi.CloseButtonState == 1 && onClose && !(shift & (ssLeft | ssRight | ssMiddle)))
        SetCloseButtonState(2);
    RefreshCursor(x, y);
}

void TcxCustomEditPopupWindow::FinishSizing()
{
    SetMouseCapture(false);
    // LastFrame is read before the drag state is cleared. An empty frame ends the drag without
    // resizing.
    const TRect r = DragState().LastFrame;
    DragState().Active = false;
    m_sizeFrame.reset();
    if (r.IsEmpty()) return;
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (m_ownerEdit) m_ownerEdit->SetUserResizedPopup(true);
    // The layout is rebuilt before the owner arranges its content in the new client rectangle. The
    // size is stored last.
    CalculateViewInfo();
    if (m_ownerEdit) m_ownerEdit->ArrangePopupContent(PopupClientRect());
    Invalidate();
    if (m_ownerEdit) m_ownerEdit->StorePopupSize();
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxCustomPopupWindow::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    if (DragState().Active) {
        FinishSizing();
        RefreshCursor(x, y);
        return;
    }
    TcxCustomEditPopupWindowViewInfo& vi = EditViewInfo();
    // A close happens only on a release that follows a press on the button (state 3). A release
    // elsewhere returns the button to normal.
    if (vi.CloseButtonState != 3) return;
    if (!vi.Layout.CloseButton.Contains({x, y})) {
        SetCloseButtonState(1);
        return;
    }
    // Closing may destroy this window, and QPointer then turns null. The state is reset only when
    // the window still exists and is visible, as after a refused close.
    const QPointer<TcxCustomEditPopupWindow> guard(this);
    if (CloseQuery() && m_ownerEdit) m_ownerEdit->ClosePopup(pcrUnknown);
    if (guard && guard->isVisible()) guard->SetCloseButtonState(2);
}

void TcxCustomEditPopupWindow::MouseLeave(TControl* control)
{
    TcxCustomPopupWindow::MouseLeave(control);
    // The cursor keeps its sizing shape while a drag goes on.
    SetCloseButtonState(1);
    if (!DragState().Active) SetCursor(crDefault);
}

void TcxCustomEditPopupWindow::KeyDown(std::uint16_t& key, platform::TShiftState shift)
{
    // Tab would only move among the popup's own controls, never reaching the editor.
    const bool tab = key == platform::VK_TAB && !(shift & (platform::ssCtrl | platform::ssAlt));
    // Shift+Tab asks the owner to leave backwards. When the owner handles the key, it is cleared
    // so the base class does not act on it.
    if (tab && m_ownerEdit && IsOpen() && m_ownerEdit->LeavePopupByTab(!(shift & platform::ssShift))) {
        key = 0;
        return;
    }
    TcxCustomPopupWindow::KeyDown(key, shift);
}

void TcxCustomEditPopupWindow::WndProc(TMessage& message)
{
    if (message.Kind == &CXM_POPUPFORWARDCHAR) {
        // Forwarded characters are used up even while the popup is closed.
        if (IsOpen()) ForwardCharToFocus(QChar(char16_t(message.WParam)));
        return;
    }
    TcxCustomPopupWindow::WndProc(message);
}

void TcxCustomEditPopupWindow::Paint()
{
    // Bounds is refreshed before painting because PaintCore takes its outer rectangle from it.
    EditViewInfo().Bounds = {0, 0, Width(), Height()};
    TcxCustomPopupWindow::Paint();
}

void TcxCustomEditPopupWindow::Resize()
{
    TcxCustomPopupWindow::Resize();
    CalculateViewInfo();
    // Bounds is refreshed before painting because PaintCore takes its outer rectangle from it.
    ApplyShadowRegion();
}

void TcxCustomEditPopupWindow::ApplyShadowRegion()
{
    // Both rectangles are in screen coordinates. The region EditPopupShadowRegion builds from them
    // is in popup coordinates.
    const TPoint origin = ClientToScreen({0, 0});
    ReplaceWindowRegion(this, EditPopupShadowRegion(m_frame, Bounds(origin.X, origin.Y, Width(), Height()),
                                                    OwnerScreenBounds()));
}

}  // namespace cx
