// The slanted tab styles: "Slanted" (cut corners or slanted ends, overlapping rows) and
// "OneNote" (one slanted end, Office-2003 scheme colours).
#include "controls/core/cxPCPainters.h"

#include "controls/core/dxOffice11.h"

#include <QPolygon>

#include <algorithm>
#include <bit>
#include <map>
#include <vector>

namespace cx {

using namespace platform;

// n counts from 1 and is clamped to 1 to 6, and the scheme is clamped to 0 to 3; n = 0 returns
// entry 1 and n = 9 returns entry 6.
TColor OneNoteColor(int n)
{
    static constexpr TColor schemes[4][6] = {
        {clBtnShadow, clBtnShadow, clWhite, 0x6A240A, clBtnFace, clBtnFace},
        {0x9C613B, 0x9A3500, clWhite, 0x800000, clWhite, 0xF1A675},
        {0x588060, 0x6B7760, clWhite, 0x385D3F, clWhite, 0x8CC2B0},
        {0x947C7C, 0x927476, clWhite, 0x6F4B4B, clWhite, 0xCEB9BA}};
    const int scheme = std::clamp(int(CurrentOffice11Scheme()), 0, 3);
    return schemes[scheme][std::clamp(n, 1, 6) - 1];
}

namespace {

// The polygon of turned outline points as a region of whole pixels, with or without the line.
QRegion OutlineArea(const TPoints& points, bool inner)
{
    QPolygon polygon;
    for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
    // Winding fill takes the polygon's inside; the line's own pixels are then added or removed
    // separately.
    QRegion area(polygon, Qt::WindingFill);
    std::vector<QPoint> pixels;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        TPoint a = points[i];
        const TPoint b = points[i + 1];
        // dx and dy are each -1, 0 or 1.
        const int dx = (b.X > a.X) - (b.X < a.X), dy = (b.Y > a.Y) - (b.Y < a.Y);
        // Outline segments run straight or at 45 degrees.
        for (;;) {
            // Each step moves both coordinates until each reaches its target. From (0, 0) to (3,
            // 3) this gives (0, 0), (1, 1), (2, 2), (3, 3). Shared corners are listed twice and
            // merge below.
            pixels.emplace_back(a.X, a.Y);
            if (a.X == b.X && a.Y == b.Y) break;
            if (a.X != b.X) a.X += dx;
            if (a.Y != b.Y) a.Y += dy;
        }
    }
    // The line's pixels as runs along each row, in row then column order: a region's own form,
    // built at once rather than a pixel at a time.
    std::sort(pixels.begin(), pixels.end(),
              [](const QPoint& p, const QPoint& q) { return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x(); });
    std::vector<QRect> runs;
    for (const QPoint& p : pixels) {
        // A pixel next to or inside the last run of its row extends that run; any other pixel
        // starts a new one-pixel run.
        if (!runs.empty() && runs.back().top() == p.y() && runs.back().right() + 1 >= p.x())
            runs.back().setRight(std::max(runs.back().right(), p.x()));
        else
            runs.emplace_back(p.x(), p.y(), 1, 1);
    }
    QRegion line;
    line.setRects(runs.data(), int(runs.size()));
    // The inner form removes the outline so a clip stays inside it; otherwise the outline is part
    // of the region.
    return inner ? area.subtracted(line) : area.united(line);
}

// A tab's outline region is asked for several times a paint (its clip, its caption, hit tests) and
// again every paint: kept by the points it is made from, a few hundred at most.
std::unique_ptr<TcxRegion> OutlineRegion(const TPoints& points, bool inner)
{
    // The cache is per thread, keyed by the inner flag followed by every coordinate. When it is
    // full, it is emptied at once rather than trimmed.
    constexpr std::size_t kKept = 512;
    thread_local std::map<std::vector<int>, QRegion> kept;
    std::vector<int> key{inner ? 1 : 0};
    key.reserve(1 + 2 * points.size());
    for (const TPoint& p : points) key.insert(key.end(), {p.X, p.Y});
    auto it = kept.find(key);
    if (it == kept.end()) {
        if (kept.size() >= kKept) kept.clear();
        it = kept.emplace(std::move(key), OutlineArea(points, inner)).first;
    }
    // Each call returns a new region built from the kept one.
    return std::make_unique<TcxRegion>(it->second);
}

}  // namespace

// ---- Slanted ---------------------------------------------------------------------------------

unsigned TcxPCSlantedPainter::SlantedEnds() const
{
    const TcxPCSlantSettings s = Owner().SlantSettings();
    // Bit 1 is the tab's first end and bit 2 its second. With kind 1, ends slant only while text
    // is not rotated; otherwise none do.
    return s.Kind == 1 && !Owner().Rotate() ? (s.Positions & 3u) : 0u;
}

unsigned TcxPCSlantedPainter::OutlineEnds() const
{
    const TcxPCSlantSettings s = Owner().SlantSettings();
    // Kind 1 outlines lose their slanted ends with rotated text; kind 0 keeps its cut corners
    // either way.
    if (s.Kind == 1 && Owner().Rotate()) return 0;
    return s.Positions & 3u;
}

// Kind 1 slants across the whole tab height less a pixel; kind 0 cuts 6-pixel corners.
int TcxPCSlantedPainter::CutValue() { return Owner().SlantSettings().Kind == 1 ? TabsHeight() - 1 : 6; }

int TcxPCSlantedPainter::SlantExtraWidth() const
{
    // Example: kind 1 with a cut of 20 and both ends gives 40 - 4 + 8 = 44. Kind 0 with a cut of
    // 6, frame width 1 and one end gives 6 + 1 + 4 = 11. No ends gives 8.
    if (Owner().Rotate()) return 0;
    const unsigned ends = Owner().SlantSettings().Kind == 1 ? SlantedEnds() : OutlineEnds();
    if (!ends) return 8;
    const int n = std::popcount(ends);
    if (Owner().SlantSettings().Kind == 1) return m_cut * n - 2 * n + 8;
    return m_cut * n + FrameWidth() * (2 - n) + 4;
}

TSize TcxPCSlantedPainter::ImageBoxSize() const
{
    const TSize s = RotatedImageSize();
    const int b = 2 * Owner().ImageBorder();
    // A zero image dimension stays zero instead of gaining the border.
    return {s.cx > 0 ? s.cx + b : 0, s.cy > 0 ? s.cy + b : 0};
}

TcxPCPair TcxPCSlantedPainter::TextPadding(int) const
{
    const TcxPCSlantSettings s = Owner().SlantSettings();
    TcxPCPair p;
    if (Owner().Rotate()) {
        // Rotated text leaves 2 at the start and cut + 5 at the end, plus one more for kind 0 with
        // any end marked.
        p = {2, m_cut + 5};
        if (s.Kind == 0 && s.Positions) ++p.Second;
    } else {
        // Unrotated, a slanted end pads 6 for kind 0 or the cut for kind 1, and a square end pads
        // the cut + 2. Example: kind 1 with a cut of 20 and only the first end slanted gives 20
        // and 22.
        const int slanted = s.Kind == 0 ? 6 : m_cut;
        p.First = (s.Positions & 1) ? slanted : m_cut + 2;
        p.Second = (s.Positions & 2) ? slanted : m_cut + 2;
    }
    // Rotation kind 2 swaps the two paddings.
    if (RotationKind(Owner()) == 2) std::swap(p.First, p.Second);
    return p;
}

// Margins across the tab leave the slant to the padding along it, so that the tab's height does
// not depend on the cut that is taken from that height.
TcxPCMargins TcxPCSlantedPainter::ImageMargins(int) const
{
    return Owner().Rotate() ? TcxPCMargins{0, 2, 0, 2} : TcxPCMargins{0, 3, 0, 1};
}

TcxPCMargins TcxPCSlantedPainter::TextMargins(int) const
{
    return Owner().Rotate() ? TcxPCMargins{0, 3, 0, 1} : TcxPCMargins{0, 4, 0, 1};
}

int TcxPCSlantedPainter::BaseTabsHeight()
{
    // The row height is the taller of caption plus text margins and image box plus image margins.
    // Index -1 works because these margins ignore it.
    const TcxPCMargins t = TextMargins(-1), m = ImageMargins(-1);
    const int box = Owner().Rotate() ? ImageBoxSize().cx : ImageBoxSize().cy;
    return std::max(MaxCaptionHeight() + t.Top + t.Bottom, box > 0 ? box + m.Top + m.Bottom : 0);
}

int TcxPCSlantedPainter::ImageAreaWidth(int visibleIndex) const
{
    const TcxPCPair p = TextPadding(visibleIndex);
    // Both paddings count here, and the result never falls below SlantExtraWidth.
    int width = p.First + p.Second;
    const bool rotate = Owner().Rotate();
    if (HasImages() && ((visibleIndex >= 0 && TabHasImage(visibleIndex)) || rotate))
        width += rotate ? ImageBoxSize().cy : ImageBoxSize().cx;
    return std::max(width, SlantExtraWidth());
}

int TcxPCSlantedPainter::MinTabWidth(int tabIndex)
{
    // A negative tab index stands for any tab.
    const int visibleIndex = tabIndex < 0 ? -1 : Owner().VisibleTabs().VisibleIndexOf(tabIndex);
    return ImageAreaWidth(visibleIndex);
}

int TcxPCSlantedPainter::TabWidth(const TcxTab& tab)
{
    // Hidden tabs take no room, even with a fixed width.
    if (!tab.Visible) return 0;
    if (Owner().FixedTabWidth() > 0) return Owner().FixedTabWidth();
    const int visibleIndex = Owner().VisibleTabs().VisibleIndexOf(tab.Index);
    int width = ImageAreaWidth(visibleIndex);
    if (!tab.Caption.isEmpty()) {
        width += CaptionWidth(tab);
    }
    // The image-text gap is added wherever an image area is reserved.
    if ((visibleIndex >= 0 && TabHasImage(visibleIndex)) || (Owner().Rotate() && HasImages())) width += ImageTextGap(visibleIndex);
    return std::max(width, MinTabWidth(tab.Index));
}

TcxPCPair TcxPCSlantedPainter::TabsDistance() const
{
    const unsigned ends = SlantedEnds();
    // Slanted ends overlap their neighbours by half the cut per end: a cut of 20 with both ends
    // gives -20. Square ends leave 1 pixel between tabs, and rows overlap by 3.
    TcxPCPair d{ends ? -(m_cut / 2) * std::popcount(ends) : 1, -3};
    if (Owner().Rotate()) std::swap(d.First, d.Second);
    return d;
}

TColor TcxPCSlantedPainter::TabBackgroundColor(int visibleIndex) const
{
    if (Tab(visibleIndex).Highlighted) return clHighlight;
    const TColor c = TabColor(visibleIndex);
    if (c != clDefault) return c;
    // With no colour of its own, a tab uses button face on framed controls and the control's
    // colour on unframed ones.
    return Owner().FrameFlag() ? clBtnFace : Owner().Color();
}

TColor TcxPCSlantedPainter::PageColor() const
{
    const int main = Owner().MainTabVisibleIndex();
    // A framed control with a main tab paints its page in that tab's colour, so the two join.
    if (Owner().FrameFlag() && main >= 0) return TabBackgroundColor(main);
    return TcxPCStandardPainter::PageColor();
}

void TcxPCSlantedPainter::TabGradientColors(int visibleIndex, TColor& first, TColor& second) const
{
    const TColor c = TabBackgroundColor(visibleIndex);
    // The hot tab's gradient ends at its plain colour; others end at a scaled, darker-or-lighter
    // copy.
    if (visibleIndex == Owner().HotTrackVisibleIndex()) {
        first = Light(c, 20);
        second = c;
    } else {
        first = Light(c, 13);
        second = ScaleColor(c, 90);
    }
}

void TcxPCSlantedPainter::FillTabBackground(TcxCanvas& canvas, const TRect& rect, bool reversed, int visibleIndex)
{
    const bool main = IsMainTab(visibleIndex);
    const bool hot = visibleIndex == Owner().HotTrackVisibleIndex();
    // The main tab is flat unless it is hot and GradientForHotMainTab allows a gradient.
    if (main && !(hot && GradientForHotMainTab())) {
        canvas.FillRectangleWithColor(rect, TabBackgroundColor(visibleIndex));
        return;
    }
    TColor first, second;
    TabGradientColors(visibleIndex, first, second);
    // Without the gradient option, every tab is flat.
    if (!(Owner().Options() & pcoGradient)) {
        canvas.FillRectangleWithColor(rect, TabBackgroundColor(visibleIndex));
        return;
    }
    const TcxTabPosition side = SideOf(visibleIndex);
    // Only the hot main tab on the bottom or right side and the reversed flag exchange the colours.
    if ((main && (side == tpBottom || side == tpRight)) || reversed) std::swap(first, second);
    canvas.Canvas()->RequiredState();
    FillGradientRectangle(*canvas.DeviceContext(), rect, first, second, side == tpLeft || side == tpRight);
}

void TcxPCSlantedPainter::OutlinePoints(const TRect& r, TPoints& points, TLinePositions& positions) const
{
    // Points are built as a top tab sees them: w runs along the row and h across it, both taken
    // from the rectangle turned for side positions. They start at the bottom of the first end and
    // finish at the bottom of the second.
    const TcxTabPosition side = Owner().TabPosition();
    const bool sides = side == tpLeft || side == tpRight;
    const int w = sides ? r.Height() : r.Width(), h = sides ? r.Width() : r.Height();
    const int L = r.Left, B = r.Bottom;
    const int kind = Owner().SlantSettings().Kind;
    const unsigned ends = OutlineEnds();
    const bool first = ends & 1, second = ends & 2;
    points = {{L, B - 1}};
    positions.clear();
    // Every point after the first records in positions which line reaches it.
    auto to = [&](int x, int y, TLinePosition lp) {
        points.push_back({x, y});
        positions.push_back(lp);
    };
    int topEnd = L + w - 1;
    // Kind 1 slants each marked end across the whole height at 45 degrees. Example: L = 0, B = 20,
    // h = 20 and w = 100 with both ends give (0, 19), (19, 0), (80, 0), (99, 19).
    if (kind == 1) {
        if (first)
            to(L + h - 1, B - h, lpLT);
        else
            to(L, B - h, lpL);
        if (second) topEnd = L + w - h;
        to(topEnd, B - h, lpT);
        if (second)
            to(L + w - 1, B - 1, lpRT);
        else
            to(L + w - 1, B - 1, lpR);
        return;
    }
    // Kind 0 cuts a 6-pixel corner at a marked end. When only one end is marked, the other gets a
    // 2-pixel corner; with none, both corners stay square.
    if (first) {
        to(L, B + 6 - h, lpL);
        to(L + 6, B - h, lpLT);
    } else if (second) {
        to(L, B - h + 2, lpL);
        to(L + 2, B - h, lpLT);
    } else {
        to(L, B - h, lpL);
    }
    if (second)
        topEnd = L + w - 7;
    else if (first)
        topEnd = L + w - 3;
    to(topEnd, B - h, lpT);
    if (second) {
        to(L + w - 1, B + 6 - h, lpRT);
        to(L + w - 1, B - 1, lpR);
    } else if (first) {
        to(L + w - 1, B - h + 2, lpRT);
        to(L + w - 1, B - 1, lpR);
    } else {
        to(L + w - 1, B - 1, lpR);
    }
}

std::unique_ptr<TcxRegion> TcxPCSlantedPainter::TabOutlineRegion(int visibleIndex, bool inner)
{
    const TRect r = TabRect(Owner(), Tab(visibleIndex));
    TPoints points;
    TLinePositions positions;
    OutlinePoints(r, points, positions);
    // Points are made as for a top tab and then turned to the tab's own side.
    RotatePolyline(r, points, SideOf(visibleIndex));
    return OutlineRegion(points, inner);
}

void TcxPCSlantedPainter::DrawTabOutline(int visibleIndex)
{
    const TRect r = TabRect(Owner(), Tab(visibleIndex));
    TPoints points;
    TLinePositions positions;
    OutlinePoints(r, points, positions);
    DrawRotatedPolyline(r, points, OutlineColor(), SideOf(visibleIndex));
}

TRect TcxPCSlantedPainter::TowardPageLine(int visibleIndex) const
{
    const TcxTabSideMap m(SideOf(visibleIndex), TabRect(Owner(), Tab(visibleIndex)));
    // A one-pixel line just past the tab's depth, on the page side.
    return m.Rect({0, m.Thickness(), m.Length(), m.Thickness() + 1});
}

void TcxPCSlantedPainter::DrawHighlightBar(int visibleIndex)
{
    // Only the main and hot-tracked tabs get the bar.
    if (!IsMainTab(visibleIndex) && visibleIndex != Owner().HotTrackVisibleIndex()) return;
    const TcxTabSideMap m(SideOf(visibleIndex), TabRect(Owner(), Tab(visibleIndex)));
    // The bar runs the tab's length and is FrameWidth + 3 deep from the outer edge. It leaves the
    // clip so the background fill that follows in DrawTabFrame does not cover it.
    const TRect bar = m.Rect({0, 0, m.Length(), FrameWidth() + 3});
    FillRectColor(bar, clHighlight);
    Canvas().ExcludeFromClip(bar);
}

void TcxPCSlantedPainter::FillTabBody(int visibleIndex)
{
    // Filling this line in the tab's colour opens the main tab into the page.
    const TRect line = TowardPageLine(visibleIndex);
    FillRectColor(line, TabBackgroundColor(visibleIndex));
    const unsigned ends = OutlineEnds();
    // The ends that are not slanted close the line in the outline colour; side rows start at the bottom.
    const TcxTabSideMap m(SideOf(visibleIndex), line, TcxTabSideMap::alUpward);
    const TPoint firstEnd = m.Point({0, 0}), secondEnd = m.Point({m.Length() - 1, 0});
    if (!(ends & 1)) Canvas().PutPixel(firstEnd.X, firstEnd.Y, OutlineColor());
    if (!(ends & 2)) Canvas().PutPixel(secondEnd.X, secondEnd.Y, OutlineColor());
}

std::unique_ptr<TcxRegion> TcxPCSlantedPainter::TabRegion(int visibleIndex)
{
    auto region = TabOutlineRegion(visibleIndex, false);
    // The region is limited to the visible rectangle, and the main tab also owns its page line.
    region->CombineWith(TcxRegion(TabVisibleRect(Owner(), visibleIndex)), roIntersect);
    if (IsMainTab(visibleIndex)) region->CombineWith(TcxRegion(TowardPageLine(visibleIndex)), roAdd);
    return region;
}

bool TcxPCSlantedPainter::TabContainsPoint(int visibleIndex, TPoint p)
{
    if (!TabRegion(visibleIndex)->ContainsPoint(p)) return false;
    // Example: if tab 3 is the main tab and overlaps tab 2, a point inside both belongs to tab 3.
    // Only the next tab is tested.
    const int next = visibleIndex + 1;
    const TcxPCPair range = VisibleRange(Owner());
    // Where slanted tabs overlap, the main tab wins.
    if (next <= range.Second && IsMainTab(next) && TabRegion(next)->ContainsPoint(p)) return false;
    return true;
}

int TcxPCSlantedPainter::NavigatorButtonLength(TcxPCNavigatorButton button) const
{
    // The array is indexed by the button value, which must lie between 0 and 3.
    static constexpr int lengths[4] = {17, 17, 13, 16};
    return lengths[button];
}

int TcxPCSlantedPainter::NavigatorButtonsGap(TcxPCNavigatorButton a, TcxPCNavigatorButton b) const
{
    return a == nbClose || b == nbClose ? 3 : 1;
}

TColor TcxPCSlantedPainter::NavigatorButtonFaceColor(TcxPCNavigatorButtonState state) const
{
    if (state == nbsHot) return MixColors(clBtnFace, clWhite, 35);
    if (state == nbsPressed) return MixColors(clBtnFace, clBlack, 90);
    return clBtnFace;
}

TcxPCNavigatorButtonColors TcxPCSlantedPainter::NavigatorButtonColors(TcxPCNavigatorButton button) const
{
    const TcxPCNavigatorButtonState state = Owner().NavigatorButtonState(button);
    TcxPCNavigatorButtonColors c;
    // The pen itself carries the disabled colour, which is why Enabled stays true.
    if (state == nbsDisabled || !Owner().Enabled())
        c.Pen = clBtnShadow;
    else if (state == nbsPressed)
        c.Pen = MixColors(Owner().Color(), clWhite, 10);
    else
        c.Pen = clBtnText;
    c.Brush = c.Pen;
    c.Enabled = true;  // the disabled colour is the glyph's own
    c.NarrowCross = true;
    return c;
}

void TcxPCSlantedPainter::DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state)
{
    const TColor c = state == nbsPressed || state == nbsHot ? clBlack : clBtnShadow;
    DrawPCFlatFrame(Canvas(), rect, c, c);
}

namespace {
TRect GrowTowardTabs(const IcxPCOwner& owner, const TRect& r, int by)
{
    // Moves the local top side, toward the tabs, outward by `by` pixels.
    return MoveLocalSides(r, owner.TabPosition(), {0, -by, 0, 0});
}
}  // namespace

void TcxPCSlantedPainter::FillPageArea()
{
    // Framed controls extend the page fill 2 pixels toward the tabs.
    FillRectColor(GrowTowardTabs(Owner(), PageRect(), Owner().FrameFlag() ? 2 : 0), PageColor());
}

void TcxPCSlantedPainter::PaintFrame()
{
    // The frame sits one pixel outside the page and follows the same extension.
    TRect r = GrowTowardTabs(Owner(), InflateRect(PageRect(), 1, 1), Owner().FrameFlag() ? 2 : 0);
    DrawPCFlatFrame(Canvas(), r, OutlineColor(), OutlineColor());
}

void TcxPCSlantedPainter::DrawRowLines(int row, const TcxPCPair& bounds)
{
    if (bounds.First < 0) return;
    const TcxTabPosition side = SideOf(bounds.First);
    const bool sides = side == tpLeft || side == tpRight;
    const int nearRows = Owner().NearRowCount(), rows = Owner().RowCount();
    // Example: 2 near rows out of 4 make rows 0 and 3 outermost and rows 1 and 2 innermost.
    const bool outermost = (row == 0 && nearRows > 0) || (row == rows - 1 && row >= nearRows);
    const bool innermost = (row == nearRows - 1) || (row == nearRows && row < rows);
    const unsigned ends = SlantedEnds();
    int firstTab = bounds.First, lastTab = bounds.Second;
    // The first and last tabs are exchanged when exactly one of side placement and reversed run
    // holds.
    if (sides != RowRunsReversed(Owner())) std::swap(firstTab, lastTab);
    const TRect a = TabVisibleRect(Owner(), firstTab), b = TabVisibleRect(Owner(), lastTab);
    TRect r = TabVisibleRect(Owner(), bounds.First);
    if (!sides) {
        // Innermost rows and slanted ends stretch the line to the control's edges; otherwise it
        // spans from the first tab to the last.
        r.Left = innermost || (ends & 1) ? 0 : a.Left;
        r.Right = innermost || (ends & 2) ? Owner().Width() : b.Right;
    } else {
        r.Top = innermost || (ends & 2) ? 0 : b.Top;
        r.Bottom = innermost || (ends & 1) ? Owner().Height() : a.Bottom;
    }
    r = ApplyRotatedMargins(r, {0, -TabsDistance().Second, 0, -1}, side);
    const TColor c = OutlineColor();
    std::vector<std::pair<int, TColor>> lines;
    // Lines at slanted ends are drawn on every row except the outermost.
    if (!outermost) {
        if (ends & 1) lines.push_back({sides ? 3 : 0, c});
        if (ends & 2) lines.push_back({sides ? 1 : 2, c});
    }
    // The table is indexed by the tab position's value; the page-side line is drawn on every row.
    static constexpr int pageSide[4] = {3, 1, 2, 0};
    lines.push_back({pageSide[side], c});
    // Each line is drawn by its own call on the same rectangle.
    for (const auto& line : lines) DrawBorderLines(Canvas(), r, {line});
}

void TcxPCSlantedPainter::PaintTabs()
{
    const TcxPCPair range = VisibleRange(Owner());
    const int main = Owner().MainTabVisibleIndex();
    // The main tab is drawn before all others, and only when it lies in the visible range; the
    // loop below skips it.
    if (main >= 0 && main >= range.First && main <= range.Second) DrawTab(main);
    const auto bounds = LineIndexBounds(Owner());
    const int nearRows = std::min(Owner().NearRowCount(), int(bounds.size()));
    std::vector<int> order;
    // Near rows go from the innermost outward, then far rows from the innermost outward. With 2
    // near rows out of 4, the order is 1, 0, 2, 3.
    for (int row = nearRows - 1; row >= 0; --row) order.push_back(row);
    for (int row = nearRows; row < int(bounds.size()); ++row) order.push_back(row);
    for (int row : order) {
        const TcxPCPair b = bounds[size_t(row)];
        // The i >= 0 test skips rows without tabs.
        for (int i = b.First; i >= 0 && i <= b.Second; ++i)
            if (i != main) DrawTab(i);
        DrawRowLines(row, b);
    }
}

void TcxPCSlantedPainter::DrawTabFrame(TcxTab&, int visibleIndex)
{
    // The outline is drawn under the outer clip. The clip then narrows to the inside of the
    // outline for the bar and background, and is restored before the page line.
    Canvas().PushClipRegion();
    DrawTabOutline(visibleIndex);
    Canvas().ApplyClipRegion(TabOutlineRegion(visibleIndex, true), roIntersect);
    DrawHighlightBar(visibleIndex);
    FillTabBackground(Canvas(), TabRect(Owner(), Tab(visibleIndex)), false, visibleIndex);
    Canvas().PopClipRegion();
    if (IsMainTab(visibleIndex)) FillTabBody(visibleIndex);
    if (Owner().Focused() && IsMainTab(visibleIndex) && !m_imageAndText.TextRect.IsEmpty()) {
        const bool vertical = IsVerticalText(Owner());
        // The focus rectangle surrounds the caption's text rectangle, not the whole tab.
        DrawFocusRect(visibleIndex, vertical ? InflateRect(m_imageAndText.TextRect, 1, 2)
                                             : InflateRect(m_imageAndText.TextRect, 3, 2));
    }
}

void TcxPCSlantedPainter::PrepareTextBitmap(TcxBitmap& bitmap, const TRect& textRect, int visibleIndex)
{
    TcxCanvas& c = bitmap.cxCanvas();
    const TRect tab = TabRect(Owner(), Tab(visibleIndex));
    c.PushDeviceContext();
    // The tab background is painted behind the text at the tab's own coordinates, so the bitmap
    // matches the part of the tab it covers.
    c.SetWindowOrigin({textRect.Left, textRect.Top});
    FillTabBackground(c, tab, false, visibleIndex);
    c.PopDeviceContext();
}

// ---- OneNote ---------------------------------------------------------------------------------

TcxPCPair TcxPCOneNotePainter::TextPadding(int) const
{
    // The slanted first end takes the cut as padding; the square end takes 4.
    TcxPCPair p{m_cut, 4};
    if (RotationKind(Owner()) == 2) std::swap(p.First, p.Second);
    return p;
}

TRect TcxPCOneNotePainter::LayoutMargins() const
{
    const bool sides = Owner().TabPosition() == tpLeft || Owner().TabPosition() == tpRight;
    // Four pixels are left at each end of the row's axis.
    return sides ? TRect{0, 4, 0, 4} : TRect{4, 0, 4, 0};
}

TcxPCPair TcxPCOneNotePainter::TabsDistance() const
{
    // Neighbours overlap by cut - 5: a cut of 20 gives -15.
    TcxPCPair d{5 - m_cut, -3};
    if (Owner().Rotate()) std::swap(d.First, d.Second);
    return d;
}

std::unique_ptr<TcxRegion> TcxPCOneNotePainter::TabOutlineRegion(int visibleIndex, bool inner)
{
    // Rotated text falls back to the Slanted outline.
    if (Owner().Rotate()) return TcxPCSlantedPainter::TabOutlineRegion(visibleIndex, inner);
    const TRect r = TabRect(Owner(), Tab(visibleIndex));
    const bool sides = SideOf(visibleIndex) == tpLeft || SideOf(visibleIndex) == tpRight;
    const int W = sides ? r.Height() : r.Width(), H = sides ? r.Width() : r.Height();
    const int L = r.Left, B = r.Bottom;
    // A top tab's outline: a one-pixel foot, a long slant up the first end, a short bend into the
    // top edge, and a 2-pixel cut corner at the second end.
    TPoints points = {{L, B - 1},          {L + 1, B - 1},         {L + H - 3, B - H + 3}, {L + H + 2, B - H},
                      {L + W - 3, B - H}, {L + W - 1, B - H + 2}, {L + W - 1, B - 1}};
    RotatePolyline(r, points, SideOf(visibleIndex));
    return OutlineRegion(points, inner);
}

void TcxPCOneNotePainter::DrawTabOutline(int visibleIndex)
{
    if (Owner().Rotate()) {
        TcxPCSlantedPainter::DrawTabOutline(visibleIndex);
        return;
    }
    const TRect r = TabRect(Owner(), Tab(visibleIndex));
    const TcxTabPosition side = SideOf(visibleIndex);
    const bool sides = side == tpLeft || side == tpRight;
    const int W = sides ? r.Height() : r.Width(), H = sides ? r.Width() : r.Height();
    const int L = r.Left, B = r.Bottom;
    const TColor t = TabBackgroundColor(visibleIndex);
    TColor c1, c2, c3;
    // Hot tabs draw every line in the fourth scheme colour. The main tab and other tabs blend
    // white or scheme colours with the tab's colour.
    if (visibleIndex == Owner().HotTrackVisibleIndex()) {
        c1 = c2 = c3 = OneNoteColor(4);
    } else if (IsMainTab(visibleIndex)) {
        c1 = OneNoteColor(1);
        c2 = MixColors(clWhite, t, 60);
        c3 = MixColors(c2, t, 70);
    } else {
        c1 = OneNoteColor(2);
        c2 = MixColors(MixColors(clWhite, OneNoteColor(6), 50), t, 50);
        c3 = MixColors(OneNoteColor(6), t, 50);
    }
    // The colour under a point outside the tab: the tab found there, or the control's.
    auto under = [&](TPoint p) {
        const TPoint q = RotatePoint(r, p, side);
        // A tab's visible rectangle lies within its rectangle, which is cheaper to test first.
        for (int i = 0; i < Owner().VisibleTabs().Count(); ++i)
            if (i != visibleIndex && TabRect(Owner(), Tab(i)).Contains(q) && TabVisibleRect(Owner(), i).Contains(q))
                return TabBackgroundColor(i);
        return Owner().Color();
    };
    auto pixel = [&](TPoint p, TColor color) {
        const TPoint q = RotatePoint(r, p, side);
        Canvas().PutPixel(q.X, q.Y, color);
    };
    // The first foot pixel and the pixel where the bend meets the top edge are blended with what
    // lies outside them, softening the outline's ends.
    pixel({L, B - 1}, MixColors(c1, under({L - 1, B - 1}), 25));
    DrawRotatedPolyline(r,
                        {{L + 1, B - 1}, {L + H - 3, B - H + 3}, {L + H + 2, B - H}, {L + W - 3, B - H},
                         {L + W - 1, B - H + 2}, {L + W - 1, B - 1}},
                        c1, side);
    pixel({L + H + 2, B - H}, MixColors(c1, under({L + H + 1, B - H}), 60));
    // c2 follows the slant and the top one pixel inside the outline; c3 does the same down the
    // second end.
    DrawRotatedPolyline(r, {{L + 2, B - 1}, {L + H - 3, B - H + 4}, {L + H + 2, B - H + 1}, {L + W - 4, B - H + 1}}, c2,
                        side);
    DrawRotatedPolyline(r, {{L + W - 3, B - H + 1}, {L + W - 2, B - H + 2}, {L + W - 2, B - 1}}, c3, side);
}

void TcxPCOneNotePainter::FillTabBody(int visibleIndex)
{
    if (Owner().Rotate()) {
        TcxPCSlantedPainter::FillTabBody(visibleIndex);
        return;
    }
    const TRect r = TabRect(Owner(), Tab(visibleIndex));
    const TcxTabPosition side = SideOf(visibleIndex);
    const bool sides = side == tpLeft || side == tpRight;
    const int W = sides ? r.Height() : r.Width();
    const int L = r.Left, B = r.Bottom;
    const TColor base = OutlineColor();
    // Other tabs draw the base line in the outline colour, closing them off from the page; the
    // main tab uses its own colour, so it opens into the page.
    const TColor tab = IsMainTab(visibleIndex) ? TabBackgroundColor(visibleIndex) : base;
    // The base line just toward the page, as a top tab sees it.
    const TPoint first = RotatePoint(r, {L, B}, side);
    // The first pixel blends the two colours, softening the join at the first end.
    Canvas().PutPixel(first.X, first.Y, MixColors(base, tab, 50));
    TPoints rest = {{L + 1, B}, {L + W - 1, B}};
    RotatePolyline(r, rest, side);
    DrawPolyline(rest, tab);
}

}  // namespace cx
