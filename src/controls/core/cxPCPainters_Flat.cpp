// The flat tab styles on a band: "ExtraFlat", "UltraFlat" and "Office11".
#include "controls/core/cxPCPainters.h"

#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

// Sides as the border-line helper numbers them; a tab's local sides are numbered the same way.
constexpr int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;
constexpr int kRowStart = kLeft, kOuter = kTop, kRowEnd = kRight, kTowardPage = kBottom;

// The screen side toward the page of tabs on `position`.
int PageSideOf(TcxTabPosition position) { return TcxTabSideMap(position, {}).Side(kTowardPage); }

}  // namespace

// ---- ExtraFlat -------------------------------------------------------------------------------

int TcxPCExtraFlatPainter::ImageAreaWidth(int visibleIndex) const
{
    // A visible index of -1 asks for the width any tab could need, so it counts whenever images
    // exist. A given tab without an image gets no image area unless text is rotated. Example: a
    // 16-pixel image with a border of 1 gives 16 + 2 + 4 = 22.
    if (!HasImages() || (visibleIndex != -1 && !TabHasImage(visibleIndex) && !Owner().Rotate())) return 0;
    return ImageSize().cx + 2 * Owner().ImageBorder() + 4;
}

int TcxPCExtraFlatPainter::TabWidth(const TcxTab& tab)
{
    // A fixed width wins outright, even over the minimum width checked at the end.
    if (Owner().FixedTabWidth() > 0) return Owner().FixedTabWidth();
    const int visibleIndex = Owner().VisibleTabs().VisibleIndexOf(tab.Index);
    int width = ImageAreaWidth(visibleIndex);
    // Example: the 22-pixel image area above and a 40-pixel caption give 22 + 40 + 9 = 71, while a
    // tab without a caption gets 22 + 12 = 34. Either result is then raised to MinTabWidth if it
    // is smaller.
    if (tab.Caption.isEmpty()) {
        width += 12;
    } else {
        width += CaptionWidth(tab) + 9;
    }
    return std::max(width, MinTabWidth(tab.Index));
}

int TcxPCExtraFlatPainter::TabsHeight()
{
    int height = std::max(BaseTabsHeight(), MinTabsHeight());
    // With rotated text and images, the height is made to differ from the image height by an even
    // count, so the image centres with equal space on both sides. A height of 21 and a 16-pixel
    // image differ by 5, so the height becomes 22.
    if (Owner().Rotate() && HasImages() && (height - ImageSize().cy) % 2 != 0) ++height;
    // A fixed height counts without the band around the tabs.
    const int fixed = Owner().FixedTabHeight() - 4;
    // Example: a fixed height of 30 asks for 26. A fixed height whose reduced value falls below
    // MinTabsHeight is ignored, and a fixed height never shrinks the computed one.
    if (fixed >= MinTabsHeight()) height = std::max(height, fixed);
    return height;
}

// The main tab grows by a pixel on its sides away from the page: the tabs keep that pixel free
// so that its outline stays inside the control.
void TcxPCExtraFlatPainter::CalculateLayout(TcxPCNavigatorButtons buttons, TcxPCLayout& layout)
{
    // The three steps run in this order: the tabs are laid out with a one-pixel frame offset, then
    // the navigator area is worked out, and the buttons are placed last.
    LayoutWithFrameOffsets(buttons, layout, 1);
    CalculateNavigatorArea(buttons);
    PlaceNavigatorButtons(buttons);
}

void TcxPCExtraFlatPainter::MainTabOffsets(int visibleIndex, TRect& offsets) const
{
    // Only the main tab grows, by one pixel on every side; every other tab keeps the rectangle it
    // was laid out with.
    offsets = IsMainTab(visibleIndex) ? TRect{-1, -1, 1, 1} : TRect{};
}

TcxPCMargins TcxPCExtraFlatPainter::ImageMargins(int visibleIndex) const
{
    // The active look moves the image one pixel further from the tab's start.
    return IsTabActiveLook(visibleIndex) ? TcxPCMargins{3, 0, 0, 0} : TcxPCMargins{2, 0, 0, 0};
}

TcxPCMargins TcxPCExtraFlatPainter::TextMargins(int visibleIndex) const
{
    const bool active = IsTabActiveLook(visibleIndex);
    // Text starts one pixel further in on an active-looking tab. Tab shapes 5, 7 and 10 drop the
    // top margin; the bottom margin is already zero.
    TcxPCMargins m = active ? TcxPCMargins{6, 2, 3, 0} : TcxPCMargins{5, 2, 3, 0};
    const int shape = TabShape(Owner(), Tab(visibleIndex));
    if (shape == 5 || shape == 7 || shape == 10) m.Top = m.Bottom = 0;
    // With images, both looks end with a left margin of 7: 6 + 1 when active, 5 + 2 otherwise.
    if (HasImages()) m.Left += active ? 1 : 2;
    return m;
}

TcxPCPair TcxPCExtraFlatPainter::TextPadding(int visibleIndex) const
{
    return IsTabActiveLook(visibleIndex) ? TcxPCPair{3, 3} : TcxPCPair{2, 2};
}

TcxPCPair TcxPCExtraFlatPainter::TabsDistance() const
{
    // Tabs in a row are a separator width apart and rows are RowGap + 3 apart; rotated text
    // exchanges the two values.
    TcxPCPair d{SeparatorWidth(), RowGap() + 3};
    if (Owner().Rotate()) std::swap(d.First, d.Second);
    return d;
}

// A framed control fills its rows in its own colour, an unframed one in the light brush colour.
TColor TcxPCExtraFlatPainter::RowBackgroundColor() const { return Owner().FrameFlag() ? Owner().Color() : LightBrushColor(); }

TColor TcxPCExtraFlatPainter::TabBackgroundColor(int visibleIndex) const
{
    // Precedence: highlight, then the tab's own colour, then button face for the main tab, then
    // the row colour.
    if (Tab(visibleIndex).Highlighted) return clHighlight;
    const TColor c = TabColor(visibleIndex);
    if (c != clDefault) return c;
    if (IsMainTab(visibleIndex)) return clBtnFace;
    return RowBackgroundColor();
}

TRect TcxPCExtraFlatPainter::ContentRect() const
{
    TRect r = TcxPCStandardPainter::ContentRect();
    // Only tabs on both sides, while shown, change the content rectangle.
    if (!ParentInfo().TabsOnBothSides() || Owner().TabsHidden()) return r;
    // The far side's margin grows by 3.
    r = MoveLocalSides(r, Owner().TabPosition(), {0, 0, 0, -3});
    // A rectangle too small for the extra margin collapses to zero size instead of turning inside
    // out.
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    if (r.Right < r.Left) r.Right = r.Left;
    return r;
}

TRect TcxPCExtraFlatPainter::AdjustPageRect(TRect r) const
{
    // Only a framed control with tabs showing and at least one row is changed; every other case
    // returns the rectangle as given.
    if (!HasFrame() || Owner().TabsHidden() || Owner().RowCount() <= 0) return r;
    return MoveLocalSides(r, Owner().TabPosition(), {0, -1, 0, 0});
}

TRect TcxPCExtraFlatPainter::PageRect() const
{
    TRect r = TcxPCStandardPainter::PageRect();
    // With tabs showing, the local top side moves by 2. AdjustPageRect then takes one pixel back
    // on framed controls, for a net move of 1.
    if (!Owner().TabsHidden() && Owner().RowCount() > 0) r = MoveLocalSides(r, Owner().TabPosition(), {0, 2, 0, 0});
    return AdjustPageRect(r);
}

TColor TcxPCExtraFlatPainter::TabsAreaColor() const
{
    // Without a main tab, or when the main tab has no colour of its own, the tabs area is button
    // face.
    const int main = Owner().MainTabVisibleIndex();
    if (main < 0) return clBtnFace;
    const TColor c = TabColor(main);
    return c == clDefault ? clBtnFace : c;
}

TRect TcxPCExtraFlatPainter::TabsAreaRect() const
{
    // Hidden tabs or no rows give an empty rectangle, so PaintClientArea fills and excludes
    // nothing.
    if (Owner().TabsHidden() || Owner().RowCount() <= 0) return {};
    // The qualified call keeps this class's page rectangle even when a derived painter overrides
    // PageRect. With a frame, the rectangle is widened by the frame width on every side.
    const TRect p = TcxPCExtraFlatPainter::PageRect();
    const TRect page = HasFrame() ? InflateRect(p, FrameWidth(), FrameWidth()) : p;
    // Two pixels along the page's side toward the tabs, outside the page.
    const TcxTabSideMap m(Owner().TabPosition(), page);
    return m.Rect({0, -2, m.Length(), 0});
}

TRect TcxPCExtraFlatPainter::RowBounds(int visibleIndex, bool wholeRow) const
{
    const TcxTab& tab = Tab(visibleIndex);
    // The copy carries only position and length, with every other field at its default, so the row
    // rectangle ignores whatever else the tab sets.
    TcxTab plain;
    plain.Left = tab.Left;
    plain.Top = tab.Top;
    plain.Length = tab.Length;
    const TcxTabPosition side = SideOf(visibleIndex);
    if (!wholeRow && IsMainTab(visibleIndex)) {
        // The main tab itself, less a pixel on the three sides away from the page.
        return ApplyRotatedMargins(TabRect(Owner(), tab), {1, 1, 1, 0}, side);
    }
    // Negative margins widen the row's rectangle by 3 on the outer side and by RowGap toward the
    // page.
    return ApplyRotatedMargins(TabRect(Owner(), plain), {0, -3, 0, -RowGap()}, side);
}

TRect TcxPCExtraFlatPainter::MainTabBounds() const
{
    const int main = Owner().MainTabVisibleIndex();
    if (main < 0) return {};
    // The rectangle without the main tab's enlargement, a pixel shorter at the row's end and a pixel
    // deeper into the page; far tabs also step in a pixel at their first end and outer edge.
    const TRect& e = Tab(main).ContentOffsets;
    TRect r = TabRect(Owner(), Tab(main));
    // Subtracting the content offsets undoes the enlargement. With offsets of (-1, -1, 1, 1), a
    // rectangle from (10, 0) to (60, 20) returns to (11, 1) to (59, 19).
    r = {r.Left - e.Left, r.Top - e.Top, r.Right - e.Right, r.Bottom - e.Bottom};
    const TcxTabPosition side = SideOf(main);
    return MoveLocalSides(r, side, IsNearSide(side) ? TRect{0, 0, -1, 1} : TRect{1, 1, -1, 1});
}

void TcxPCExtraFlatPainter::FillTabBody(TcxCanvas& canvas, const TRect& rect, int visibleIndex)
{
    TRect r = rect;
    // Tabs other than the main one first get a one-pixel border in the row colour on all four
    // sides.
    if (!IsMainTab(visibleIndex)) {
        const TColor row = RowBackgroundColor();
        DrawBorderLines(canvas, r, {{kLeft, row}, {kTop, row}, {kRight, row}, {kBottom, row}});
    }
    // A visible index of -1 marks the whole row band, which PaintTabs fills in the row colour.
    canvas.FillRectangleWithColor(r, visibleIndex < 0 ? RowBackgroundColor() : TabBackgroundColor(visibleIndex));
}

void TcxPCExtraFlatPainter::MainTabBorderColors(TColor& leftTop, TColor& rightBottom) const
{
    // The colours are fixed: white for the lit sides and black for the shaded ones, regardless of
    // system colours.
    leftTop = clWhite;
    rightBottom = clBlack;
}

void TcxPCExtraFlatPainter::DrawMainTabBorder(const TRect& rect)
{
    TColor lt, rb;
    MainTabBorderColors(lt, rb);
    TRect r = rect;
    const TcxTabPosition side = SideOf(Owner().MainTabVisibleIndex());
    const TcxTabSideMap m(side, rect);
    TcxCanvas& c = Canvas();
    // Open toward the page; the outer edge is lit on near sides only.
    const TColor outer = IsNearSide(side) ? lt : rb;
    DrawBorderLines(c, r, {{m.Side(kRowStart), lt}, {m.Side(kOuter), outer}, {m.Side(kRowEnd), rb}});
    // The last pixel of the row-end line, next to the page, is set in the dark colour on its own.
    const TPoint corner = m.Point({m.Length() - 1, m.Thickness() - 1});
    c.PutPixel(corner.X, corner.Y, rb);
}

void TcxPCExtraFlatPainter::DrawSeparator(const TRect& rect)
{
    // Excluding the separator from the clip keeps the row band, filled later in PaintTabs, from
    // painting over it.
    FillRectColor(rect, clBtnShadow);
    Canvas().ExcludeFromClip(rect);
}

void TcxPCExtraFlatPainter::DrawRowEdge(TRect& rect, int)
{
    const TcxTabPosition p = Owner().TabPosition();
    // Each pass adds one line along the page side. The first two passes use button face and every
    // later pass uses the last colour: a RowGap of 4 draws face, face, last, last. Near sides end
    // in white, far sides in black.
    const int side = PageSideOf(p);
    const TColor last = IsNearSide(p) ? clWhite : clBlack;
    const TColor colors[3] = {clBtnFace, clBtnFace, last};
    for (int i = 0; i < RowGap(); ++i) DrawBorderLines(Canvas(), rect, {{side, colors[std::min(i, 2)]}});
}

int TcxPCExtraFlatPainter::NavigatorButtonsGap(TcxPCNavigatorButton a, TcxPCNavigatorButton b) const
{
    // An arrow next to the go-dialog button touches it; every other pair is 3 pixels apart.
    const bool arrowA = a == nbTopLeft || a == nbBottomRight, arrowB = b == nbTopLeft || b == nbBottomRight;
    if ((a == nbGoDialog && arrowB) || (b == nbGoDialog && arrowA)) return 0;
    return 3;
}

TPoint TcxPCExtraFlatPainter::NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect&) const
{
    const bool sides = SidesPosition();
    switch (button) {
    // Arrow and close glyphs exchange their x and y offsets when the tabs run down the sides.
    case nbTopLeft: return sides ? TPoint{2, 5} : TPoint{5, 2};
    case nbBottomRight: return sides ? TPoint{2, 3} : TPoint{3, 2};
    case nbClose: return sides ? TPoint{3, 2} : TPoint{2, 3};
    // Other buttons keep x at 3 and drop a pixel while pressed.
    default: return {3, Owner().NavigatorButtonState(button) == nbsPressed ? 5 : 4};
    }
}

TColor TcxPCExtraFlatPainter::NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const
{
    // Pressed and hot buttons stand out in button face against the row colour.
    return state == nbsPressed || state == nbsHot ? clBtnFace : RowBackgroundColor();
}

TColor TcxPCExtraFlatPainter::NavigatorGlyphColor(TcxPCNavigatorButtonState state) const
{
    if (state == nbsPressed) return clBtnHighlight;
    if (state == nbsDisabled) return clBtnShadow;
    return clBtnText;
}

TcxPCNavigatorButtonColors TcxPCExtraFlatPainter::NavigatorButtonColors(TcxPCNavigatorButton button) const
{
    TcxPCNavigatorButtonState state = Owner().NavigatorButtonState(button);
    // A disabled control shows every button as disabled, whatever the button's own state.
    if (!Owner().Enabled()) state = nbsDisabled;
    TcxPCNavigatorButtonColors c;
    c.Pen = c.Brush = NavigatorGlyphColor(state);
    c.NarrowCross = true;
    c.Enabled = state != nbsDisabled;
    c.Embossed = false;
    // A disabled arrow is an outline with a light fill.
    if (!c.Enabled) {
        c.Pen = clBtnShadow;
        // The close glyph is filled solid in shadow; arrows are filled in the light brush colour.
        c.DisabledFill = button == nbClose ? clBtnShadow : LightBrushColor();
    }
    return c;
}

void TcxPCExtraFlatPainter::DrawNavigatorButton(TcxPCNavigatorButton button, const TRect& rect)
{
    // Only pressed and hot buttons show a frame; the glyph keeps its place either way.
    const TcxPCNavigatorButtonState state = Owner().NavigatorButtonState(button);
    FillNavigatorButton(rect, state);
    TRect r = rect;
    // A pressed button gets shadow on its lit sides and so looks sunken; a hot one looks raised.
    if (state == nbsPressed)
        DrawPCFlatFrame(Canvas(), r, clBtnShadow, clBtnHighlight);
    else if (state == nbsHot)
        DrawPCFlatFrame(Canvas(), r, clBtnHighlight, clBtnShadow);
    const TPoint offset = NavigatorGlyphOffset(button, rect);
    DrawNavigatorGlyph(button, {rect.Left + offset.X, rect.Top + offset.Y}, NavigatorButtonColors(button));
}

void TcxPCExtraFlatPainter::Paint()
{
    // The client area is painted first; tabs and navigator buttons are painted only while tabs are
    // shown.
    PaintClientArea();
    if (!Owner().TabsHidden()) {
        PaintNavigatorButtons();
        PaintTabs();
    }
}

void TcxPCExtraFlatPainter::PaintClientArea()
{
    // The strip between tabs and page takes the tabs-area colour and is excluded before the base
    // painter fills the rest, so that fill cannot cover it.
    FillRectColor(TabsAreaRect(), TabsAreaColor());
    Canvas().ExcludeFromClip(TabsAreaRect());
    TcxPCStandardPainter::PaintClientArea();
}

void TcxPCExtraFlatPainter::PaintFrameLines(TColor light, TColor dark)
{
    TRect r = InflateRect(PageRect(), FrameWidth(), FrameWidth());
    // Without visible rows, the frame is closed on all four sides.
    if (Owner().TabsHidden() || Owner().RowCount() <= 0) {
        DrawPCFlatFrame(Canvas(), r, light, dark);
        return;
    }
    // Open toward the tabs; the far side faces the light where the tabs do not.
    const TcxTabPosition p = Owner().TabPosition();
    const TcxTabSideMap m(p, r);
    const TColor far = IsNearSide(p) ? dark : light;
    DrawBorderLines(Canvas(), r, {{m.Side(kRowEnd), dark}, {m.Side(kTowardPage), far}, {m.Side(kRowStart), light}});
}

int TcxPCExtraFlatPainter::MainRow() const
{
    // Without a main tab, top and left positions pick the last row, while bottom and right pick
    // the first.
    const int main = Owner().MainTabVisibleIndex();
    if (main >= 0) return Tab(main).Row;
    const TcxTabPosition p = Owner().TabPosition();
    return p == tpTop || p == tpLeft ? Owner().RowCount() - 1 : 0;
}

void TcxPCExtraFlatPainter::PaintTabs()
{
    const auto bounds = LineIndexBounds(Owner());
    // Rows that run in reverse put each separator before its tab instead of after it.
    const bool reversed = RowRunsReversed(Owner());
    for (int row = 0; row < int(bounds.size()); ++row) {
        const TcxPCPair b = bounds[size_t(row)];
        // A row whose first index is negative has no tabs and is skipped.
        if (b.First < 0) continue;
        // Each row paints under its own pushed clip, so the separators' exclusions stay within the
        // row.
        Canvas().PushClipRegion();
        std::vector<std::pair<int, TcxPCImageAndTextRecord>> drawn;
        for (int i = b.First; i <= b.Second; ++i) {
            // Every DrawTab overwrites m_imageAndText, so each tab's record is saved here for the
            // notifications sent after the row band is filled.
            DrawTab(i);
            drawn.push_back({i, m_imageAndText});
            // A separator between two tabs of the row, neither of them the main tab.
            if (i < b.Second && !IsMainTab(i) && !IsMainTab(i + 1)) {
                const TRect t = TabRect(Owner(), Tab(i));
                const TcxPCPair m = SeparatorMargins();
                const int w = SeparatorWidth();
                TRect sep;
                if (SidesPosition()) {
                    // Example: a horizontal tab ending at x = 100 with a one-pixel separator gets
                    // it from 100 to 101. In a reversed row, a tab starting at 40 gets it from 39
                    // to 40.
                    const int y = reversed ? t.Top - w : t.Bottom;
                    sep = {t.Left + m.First, y, t.Right - m.Second, y + w};
                } else {
                    const int x = reversed ? t.Left - w : t.Right;
                    sep = {x, t.Top + m.First, x + w, t.Bottom - m.Second};
                }
                DrawSeparator(sep);
            }
        }
        // The band takes the row's depth from its first tab and spans the control's full length,
        // one pixel short at each end when the tabs sit on the frame.
        TRect band = RowBounds(b.First, true);
        const int inset = TabsOnFrame() ? 1 : 0;
        if (SidesPosition()) {
            band.Top = inset;
            band.Bottom = Owner().Height() - inset;
        } else {
            band.Left = inset;
            band.Right = Owner().Width() - inset;
        }
        const TRect whole = band;
        DrawRowEdge(band, row);
        // The separators excluded themselves from the clip, so this fill leaves them as drawn.
        FillTabBody(Canvas(), band, -1);
        Canvas().PopClipRegion();
        // After the clip is restored, each transparent tab gets its saved record back before it is
        // reported as drawn.
        for (const auto& [i, record] : drawn)
            if (IsTabTransparent(i)) {
                m_imageAndText = record;
                NotifyTabDrawn(i);
            }
        // Excluding the whole band keeps later rows from painting over this one.
        Canvas().ExcludeFromClip(whole);
    }
}

void TcxPCExtraFlatPainter::DrawTabFrame(TcxTab& tab, int visibleIndex)
{
    TRect r = TabRect(Owner(), tab);
    if (IsMainTab(visibleIndex)) {
        DrawMainTabBorder(r);
        // Inside the border, the main tab shrinks by a pixel on the three sides away from the
        // page, so its fill stays off the border lines.
        r = ApplyRotatedMargins(r, {1, 1, 1, 0}, SideOf(visibleIndex));
    }
    // Transparent tabs keep whatever the row band puts behind them.
    if (!IsTabTransparent(visibleIndex)) FillTabBody(Canvas(), r, visibleIndex);
    // The focus rectangle uses the main tab's bounds without its enlargement.
    if (IsMainTab(visibleIndex)) DrawFocusRect(visibleIndex, MainTabBounds());
}

// ---- UltraFlat -------------------------------------------------------------------------------

bool TcxPCUltraFlatPainter::TClass::IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const
{
    // A null look-and-feel never selects this painter.
    return lookAndFeel && lookAndFeel->Painter()->PainterStyle() == lfsUltraFlat;
}

int TcxPCUltraFlatPainter::NavigatorButtonLength(TcxPCNavigatorButton button) const
{
    static constexpr int lengths[4] = {15, 15, 11, 14};
    // The array is indexed by the button value itself, which must lie between 0 and 3.
    return lengths[button];
}

int TcxPCUltraFlatPainter::NavigatorButtonsGap(TcxPCNavigatorButton a, TcxPCNavigatorButton b) const
{
    // Buttons sit one pixel apart, or three when either is the close button.
    return a == nbClose || b == nbClose ? 3 : 1;
}

TPoint TcxPCUltraFlatPainter::NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect& rect) const
{
    // The qualified call goes straight to the standard painter, past any override in between.
    return TcxPCStandardPainter::NavigatorGlyphOffset(button, rect);
}

TColor TcxPCUltraFlatPainter::NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const
{
    if (state == nbsHot) return clBtnFace;
    if (state == nbsPressed) return clBtnShadow;
    return LightBrushColor();
}

TcxPCNavigatorButtonColors TcxPCUltraFlatPainter::NavigatorButtonColors(TcxPCNavigatorButton button) const
{
    TcxPCNavigatorButtonColors c;
    c.Enabled = Owner().Enabled();
    c.Pen = c.Brush = NavigatorGlyphColor(Owner().NavigatorButtonState(button));
    c.NarrowCross = true;
    c.Embossed = false;
    return c;
}

void TcxPCUltraFlatPainter::DrawNavigatorButton(TcxPCNavigatorButton button, const TRect& rect)
{
    // As with the glyph offset, the standard painter's drawing is used, skipping any intermediate
    // override.
    TcxPCStandardPainter::DrawNavigatorButton(button, rect);
}

void TcxPCUltraFlatPainter::DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state)
{
    // Pressed and hot frames are black and all others shadow, with one colour on both sides.
    const TColor c = state == nbsPressed || state == nbsHot ? clBlack : clBtnShadow;
    DrawPCFlatFrame(Canvas(), rect, c, c);
}

TRect TcxPCUltraFlatPainter::MainTabBounds() const
{
    const int main = Owner().MainTabVisibleIndex();
    if (main < 0) return {};
    // Here the main tab's bounds are its drawn rectangle less a pixel on the three sides away from
    // the page.
    return ApplyRotatedMargins(TabRect(Owner(), Tab(main)), {1, 1, 1, 0}, SideOf(main));
}

void TcxPCUltraFlatPainter::MainTabBorderColors(TColor& leftTop, TColor& rightBottom) const
{
    leftTop = rightBottom = clBlack;
}

void TcxPCUltraFlatPainter::DrawRowEdge(TRect& rect, int row)
{
    const int side = PageSideOf(Owner().TabPosition());
    const bool mainRow = row == MainRow();
    // The main row has its black line third and other rows have it second, so with a RowGap of 2
    // the main row shows no black line at all.
    const TColor colors[3] = {clBtnFace, mainRow ? clBtnFace : clBlack, mainRow ? clBlack : clBtnFace};
    for (int i = 0; i < RowGap(); ++i) DrawBorderLines(Canvas(), rect, {{side, colors[std::min(i, 2)]}});
}

// ---- Office11 --------------------------------------------------------------------------------

bool TcxPCOffice11Painter::TClass::IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const
{
    // A skinned look-and-feel keeps this painter from being the default, even in Office 11 style.
    return lookAndFeel && lookAndFeel->Painter()->PainterStyle() == lfsOffice11 && !lookAndFeel->SkinPainter();
}

TcxPCPair TcxPCOffice11Painter::SeparatorMargins() const
{
    const TcxTabPosition p = Owner().TabPosition();
    // Tabs on the bottom or right get margins of 3 and -1; top and left get 0 and 2.
    return p == tpBottom || p == tpRight ? TcxPCPair{3, -1} : TcxPCPair{0, 2};
}

bool TcxPCOffice11Painter::PaintsPageBackground() const
{
    // Both gradient options must be set; either one alone gives a flat page.
    return (Owner().Options() & (pcoGradient | pcoGradientClientArea)) == (pcoGradient | pcoGradientClientArea);
}

void TcxPCOffice11Painter::FillPair(TcxCanvas& canvas, const TRect& rect, int first, int second, bool vertical,
                                    bool reversed) const
{
    TColor a = dxOffice11Color(first), b = dxOffice11Color(second);
    // Without the gradient option, the two scheme colours are blended half and half into one flat
    // fill.
    if (!(Owner().Options() & pcoGradient)) {
        canvas.FillRectangleWithColor(rect, MixColors(a, b, 50));
        return;
    }
    if (reversed) std::swap(a, b);
    canvas.Canvas()->RequiredState();
    FillGradientRectangle(*canvas.DeviceContext(), rect, a, b, !vertical);
}

void TcxPCOffice11Painter::FillPageArea()
{
    const TcxPCPage* page = Owner().ActivePage();
    // A page with its own colour, not taking its parent's, is filled flat in that colour.
    if (page && !page->ParentColor) {
        FillRectColor(PageRect(), page->Color);
        return;
    }
    const TColor a = dxOffice11Color(3), b = dxOffice11Color(4);
    // Otherwise the scheme pair fills the page as a gradient only when both gradient options are
    // set, and as their even blend when they are not.
    if (PaintsPageBackground()) {
        Canvas().Canvas()->RequiredState();
        FillGradientRectangle(*Canvas().DeviceContext(), PageRect(), a, b, SidesPosition());
    } else {
        FillRectColor(PageRect(), MixColors(a, b, 50));
    }
}

void TcxPCOffice11Painter::FillTabBody(TcxCanvas& canvas, const TRect& rect, int visibleIndex)
{
    // The row band, passed as -1, takes the control's tab position.
    const TcxTabPosition p = visibleIndex >= 0 ? SideOf(visibleIndex) : Owner().TabPosition();
    const bool vertical = p == tpTop || p == tpBottom;  // the gradient runs across the tab
    const bool reversed = p == tpBottom || p == tpRight;
    const TColor own = visibleIndex >= 0 ? TabColor(visibleIndex) : clDefault;
    // A tab with its own colour or a highlight is filled flat and gets one scheme line on its
    // outer side instead of a gradient.
    if (visibleIndex >= 0 && (own != clDefault || Tab(visibleIndex).Highlighted)) {
        const TColor fill = Tab(visibleIndex).Highlighted ? clHighlight : own;
        canvas.FillRectangleWithColor(rect, fill);
        TRect r = rect;
        DrawBorderLines(canvas, r, {{TcxTabSideMap(p, rect).Side(kOuter), dxOffice11Color(3)}});
        return;
    }
    // The main tab uses its own scheme pair; the row band and other tabs share the page's pair.
    if (IsMainTab(visibleIndex))
        FillPair(canvas, rect, 43, 44, vertical, reversed);
    else
        FillPair(canvas, rect, 3, 4, vertical, reversed);
}

TColor TcxPCOffice11Painter::TabsAreaColor() const
{
    const int main = Owner().MainTabVisibleIndex();
    if (main >= 0 && TabColor(main) != clDefault) return TabColor(main);
    const TcxTabPosition p = Owner().TabPosition();
    // With gradients, the tabs area matches one end of the main tab's gradient, chosen by
    // position; otherwise it takes their blend.
    if (Owner().Options() & pcoGradient) return dxOffice11Color(p == tpTop || p == tpLeft ? 44 : 43);
    return MixColors(dxOffice11Color(43), dxOffice11Color(44), 50);
}

TColor TcxPCOffice11Painter::NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const
{
    if (state == nbsPressed) return MixColors(dxOffice11Color(45), dxOffice11Color(46), 50);
    if (state == nbsHot) return MixColors(dxOffice11Color(43), dxOffice11Color(44), 50);
    return MixColors(dxOffice11Color(3), dxOffice11Color(4), 50);
}

TColor TcxPCOffice11Painter::NavigatorGlyphColor(TcxPCNavigatorButtonState state) const
{
    return dxOffice11Color(state == nbsDisabled ? 53 : 52);
}

void TcxPCOffice11Painter::FillNavigatorButton(const TRect& rect, TcxPCNavigatorButtonState state)
{
    // The gradient for buttons always runs the same way and is never reversed.
    const bool vertical = !SidesPosition();
    if (state == nbsPressed)
        FillPair(Canvas(), rect, 45, 46, vertical, false);
    else if (state == nbsHot)
        FillPair(Canvas(), rect, 43, 44, vertical, false);
    else
        FillPair(Canvas(), rect, 3, 4, vertical, false);
}

void TcxPCOffice11Painter::DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state)
{
    // A disabled control or button draws its frame in the disabled glyph colour.
    const TColor c = Owner().Enabled() && state != nbsDisabled ? SchemeFrameColor() : dxOffice11Color(53);
    DrawPCFlatFrame(Canvas(), rect, c, c);
}

void TcxPCOffice11Painter::PaintFrame()
{
    const TColor c = SchemeFrameColor();
    // The frame sits one pixel outside the page rectangle.
    TRect r = InflateRect(PageRect(), 1, 1);
    DrawPCFlatFrame(Canvas(), r, c, c);
    // Tabs on both sides without a frame get one more line: along the far tabs rectangle's top
    // edge for top and bottom positions, along its left edge otherwise.
    if (ParentInfo().TabsOnBothSides() && !HasFrame()) {
        const TRect far = Owner().FarTabsRect();
        switch (Owner().TabPosition()) {
        case tpTop:
        case tpBottom: FillRectColor({far.Left, far.Top, far.Right, far.Top + 1}, c); break;
        default: FillRectColor({far.Left, far.Top, far.Left + 1, far.Bottom}, c); break;
        }
    }
}

bool TcxPCOffice11Painter::IsTabTransparent(int visibleIndex) const
{
    // The main tab and tabs with their own colour or a highlight are opaque; the rest show the row
    // band's fill.
    return !IsMainTab(visibleIndex) && TabColor(visibleIndex) == clDefault && !Tab(visibleIndex).Highlighted;
}

void TcxPCOffice11Painter::DrawSeparator(const TRect& rect)
{
    // The separator is two rectangles, each a pixel smaller, the second moved one pixel right and
    // down. A rectangle from (10, 2) to (12, 20) gives (10, 2)–(11, 19) and (11, 3)–(12, 20).
    const TRect a{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1};
    const TRect b = OffsetRect(a, 1, 1);
    FillRectColor(a, dxOffice11Color(21));
    FillRectColor(b, dxOffice11Color(22));
    // Both rectangles leave the clip so the row band does not cover them.
    Canvas().ExcludeFromClip(a);
    Canvas().ExcludeFromClip(b);
}

void TcxPCOffice11Painter::MainTabBorderColors(TColor& leftTop, TColor& rightBottom) const
{
    leftTop = rightBottom = SchemeFrameColor();
}

void TcxPCOffice11Painter::DrawRowEdge(TRect& rect, int)
{
    // A single scheme line runs along the page side, whatever RowGap is.
    DrawBorderLines(Canvas(), rect, {{PageSideOf(Owner().TabPosition()), SchemeFrameColor()}});
}

void TcxPCOffice11Painter::PrepareTextBitmap(TcxBitmap& bitmap, const TRect& textRect, int visibleIndex)
{
    TcxCanvas& c = bitmap.cxCanvas();
    const TRect tab = TabRect(Owner(), Tab(visibleIndex));
    c.PushDeviceContext();
    // Moving the window origin to the text rectangle's corner lets the body be filled at the tab's
    // control coordinates, so the bitmap behind the text shows the part of the tab it covers.
    c.SetWindowOrigin({textRect.Left, textRect.Top});
    FillTabBody(c, tab, visibleIndex);
    c.PopDeviceContext();
}

}  // namespace cx
