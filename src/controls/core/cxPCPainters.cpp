/*
 * Paints the page control in its classic styles: small drawing and colour helpers, a standard
 * painter that sizes tabs from metric tables and lays out and draws the navigator buttons, and the
 * Tabs, Flat, Buttons and Flat Buttons styles, which draw each tab in tab-local coordinates
 * through TcxTabSideMap. CalculateLayout fixes the tabs area, then the navigator area, then each
 * button's rectangle inside it, and painting reads those rectangles. DrawTab clips to a tab's
 * region, lets the application or the style draw it, then removes the region from the clip so
 * later drawing cannot cover it. The painter classes join the factory when the unit initialises
 * and leave it at finalisation.
 */
#include "controls/core/cxPCPainters.h"

#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxPCPaintersFactory.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"

#include <algorithm>
#include <cmath>

namespace cx {

using namespace platform;

// ---- drawing helpers -------------------------------------------------------------------------

void AppendPoints(TPoints& points, TLinePositions& positions, std::initializer_list<TPoint> newPoints,
                  std::initializer_list<TLinePosition> newPositions)
{
    // The two lists grow in step, so entry i of each describes the same vertex as long as they
    // started with equal lengths.
    points.insert(points.end(), newPoints);
    positions.insert(positions.end(), newPositions);
}

bool HasLinePosition(const TLinePositions& positions, TLinePosition position)
{
    return std::find(positions.begin(), positions.end(), position) != positions.end();
}

void DrawBorderLines(TcxCanvas& canvas, TRect& rect, std::initializer_list<std::pair<int, TColor>> sides,
                     bool excludeFromClip)
{
    // Side 0 draws the left line, 1 the top, 2 the right and any other value the bottom; each line
    // then shrinks rect past it, so later lines start inside earlier ones. The starting rectangle
    // is kept for the clip step.
    const TRect start = rect;
    for (const auto& [side, color] : sides) {
        // Once the sides have met, the remaining pairs draw nothing.
        if (rect.IsEmpty()) break;
        switch (side) {
        case 0: canvas.FillRectangleWithColor({rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, color); ++rect.Left; break;
        case 1: canvas.FillRectangleWithColor({rect.Left, rect.Top, rect.Right, rect.Top + 1}, color); ++rect.Top; break;
        case 2: canvas.FillRectangleWithColor({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, color); --rect.Right; break;
        default: canvas.FillRectangleWithColor({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color); --rect.Bottom; break;
        }
    }
    // The ring between the starting and the shrunk rectangle is subtracted from the clip, so later
    // fills leave the lines alone.
    if (excludeFromClip) {
        auto frame = std::make_unique<TcxRegion>(start);
        frame->CombineWith(TcxRegion(rect), roSubtract);
        canvas.ApplyClipRegion(std::move(frame), roSubtract);
    }
}

int RectSizeAlong(const TRect& rect, bool vertical) { return vertical ? rect.Height() : rect.Width(); }

// Brightness and saturation come out as integer percentages and hue in degrees. Pure red (255, 0,
// 0): max 255, min 0, so brightness 100, saturation 100 and hue 0.
TcxHSB ColorToHSB(TColor color)
{
    const TColor c = ColorToRGB(color);
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    TcxHSB hsb;
    // Integer division: a maximum channel of 128 gives brightness 50.
    hsb.Brightness = mx * 100 / 255;
    // Black has a maximum of 0, so its saturation is set to 0 instead of dividing by zero.
    hsb.Saturation = mx == 0 ? 0 : 100 - mn * 100 / mx;
    // Greys return with Hue as TcxHSB initialises it.
    if (hsb.Saturation == 0 || mx == mn) return hsb;
    const double d = mx - mn;
    double h;
    // The hue sector follows the largest channel; when red ties for the largest, the red branch is
    // taken. Green (0, 255, 0) gives 120 + 60 * (0 - 0) / 255 = 120.
    if (mx == r)
        h = 60.0 * (g - b) / d;
    else if (mx == g)
        h = 120.0 + 60.0 * (b - r) / d;
    else
        h = 240.0 + 60.0 * (r - g) / d;
    // A negative hue wraps once: (255, 0, 128) gives 60 * -128 / 255 = -30.1, then 329.9.
    if (h < 0) h += 360.0;
    // Rounding can give 360, which % 361 leaves as it is; HSBToColor reads 360 as 0.
    hsb.Hue = int(std::lround(h)) % 361;
    return hsb;
}

TColor HSBToColor(const TcxHSB& hsb)
{
    // Zero or negative brightness is black whatever the hue and saturation.
    if (hsb.Brightness <= 0) return clBlack;
    // The largest channel comes from brightness and the smallest from saturation: brightness 100
    // and saturation 50 give 255 and 127.5.
    const double mx = hsb.Brightness * 255.0 / 100.0;
    const double mn = mx * (100 - hsb.Saturation) / 100.0;
    // A negative hue counts as 0, and 360 wraps to 0, so sector stays within 0 to 5.
    const double h = std::fmod(std::max(0, hsb.Hue), 360);
    const int sector = int(h / 60.0);
    const double f = (h - sector * 60.0) / 60.0;
    // Within the 60-degree sector, up rises from the smallest to the largest channel value and
    // down falls back. Hue 30 is sector 0 with f 0.5: red full, green halfway, blue smallest.
    const double up = mn + (mx - mn) * f, down = mx - (mx - mn) * f;
    double r = mx, g = mx, b = mx;
    switch (sector) {
    case 0: r = mx; g = up; b = mn; break;
    case 1: r = down; g = mx; b = mn; break;
    case 2: r = mn; g = mx; b = up; break;
    case 3: r = mn; g = down; b = mx; break;
    case 4: r = up; g = mn; b = mx; break;
    default: r = mx; g = mn; b = down; break;
    }
    // Each channel is rounded and clamped to 0 to 255 before it is packed.
    auto ch = [](double v) { return std::uint8_t(std::clamp(int(std::lround(v)), 0, 255)); };
    return RGB(ch(r), ch(g), ch(b));
}

TColor Light(TColor color, int percent)
{
    // Brightness grows by a percentage of itself and is capped at 100; hue and saturation stay.
    // Brightness 50 with percent 85 gives 50 * 185 / 100 = 92, while black stays black.
    TcxHSB hsb = ColorToHSB(color);
    hsb.Brightness = std::min(100, hsb.Brightness * (100 + percent) / 100);
    return HSBToColor(hsb);
}

namespace {

void Line(TcxCanvas& canvas, const TPoints& points, TColor color)
{
    // Expects at least one point: the end point is set as a pixel too, so a one-point list marks a
    // single pixel and the last point is painted whatever the polyline does with its end.
    canvas.Pen().SetColor(color);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Pen().SetWidth(1);
    if (points.size() > 1) canvas.DrawPolyline(points);
    canvas.PutPixel(points.back().X, points.back().Y, color);
}

// A rectangle's side by number: 0 left, 1 top, 2 right, 3 bottom.
int SideOfRect(const TRect& r, int side)
{
    // side & 3 keeps any number within the four entries.
    const int sides[4] = {r.Left, r.Top, r.Right, r.Bottom};
    return sides[side & 3];
}

// The navigator stands at the end of the row (right, or bottom on the sides).
bool NavigatorAtRowEnd(const IcxPCOwner& owner)
{
    // On left and right tabs an odd NavigatorPosition counts as the row's end; on top and bottom
    // tabs any value of 2 or more does.
    const int np = owner.NavigatorPosition();
    const bool sides = owner.TabPosition() == tpLeft || owner.TabPosition() == tpRight;
    return sides ? (np & 1) != 0 : np >= 2;
}

// Left/top side from the bottom-left corner up and across; right/bottom from the bottom-left
// across and up.
void FrameLines(TcxCanvas& canvas, const TRect& r, TColor leftTop, TColor rightBottom)
{
    // Both lines start at the bottom-left corner and the right-bottom line is drawn second, so the
    // bottom-left and top-right corner pixels take the right-bottom colour.
    Line(canvas, {{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right - 1, r.Top}}, leftTop);
    Line(canvas, {{r.Left, r.Bottom - 1}, {r.Right - 1, r.Bottom - 1}, {r.Right - 1, r.Top}}, rightBottom);
}

}  // namespace

void DrawPC3DFrame(TcxCanvas& canvas, TRect& rect, TColor outerLT, TColor outerRB, TColor innerLT, TColor innerRB)
{
    // Draws two nested one-pixel frames and leaves rect shrunk by two on each side, to the area
    // inside them. The inner frame is skipped when the first inset empties rect, yet rect still
    // shrinks; an empty rect is left unchanged.
    if (rect.IsEmpty()) return;
    FrameLines(canvas, rect, outerLT, outerRB);
    rect.Inflate(-1, -1);
    if (!rect.IsEmpty()) FrameLines(canvas, rect, innerLT, innerRB);
    rect.Inflate(-1, -1);
}

void DrawPCFlatFrame(TcxCanvas& canvas, TRect& rect, TColor leftTop, TColor rightBottom)
{
    // One frame, leaving rect shrunk by one on each side; an empty rect is left unchanged.
    if (rect.IsEmpty()) return;
    FrameLines(canvas, rect, leftTop, rightBottom);
    rect.Inflate(-1, -1);
}

// ---- standard base ---------------------------------------------------------------------------

namespace {

// Rows of the metric tables: tsTabs, tsButtons, tsFlatButtons; not active, then active.
constexpr TRect kImageMargins[2][3] = {{{6, 1, 0, 0}, {6, -1, 0, 1}, {6, -1, 0, 1}},
                                       {{8, 1, 0, 3}, {7, -1, 0, 1}, {7, -1, 0, 1}}};
// All four tables are indexed [active look][standard style]: IsTabActiveLook picks the row and
// Standard() the column. An active tsTabs tab gets text margins 5, 1, 5, 2 and text padding 4, 4.
constexpr TRect kTextMargins[2][3] = {{{5, 1, 5, -1}, {6, 0, 4, 1}, {6, 0, 4, 1}},
                                      {{5, 1, 5, 2}, {6, 0, 4, 1}, {6, 0, 4, 1}}};
constexpr TcxPCPair kTextPadding[2][3] = {{{2, 2}, {3, 3}, {2, 2}}, {{4, 4}, {3, 3}, {4, 2}}};
constexpr TcxPCPair kTextPaddingWide[2][3] = {{{2, 2}, {3, 3}, {2, 2}}, {{4, 4}, {3, 3}, {3, 2}}};

}  // namespace

TcxPCMargins TcxPCStandardPainter::ImageMargins(int visibleIndex) const
{
    // Standard() indexes three-entry tables here and in the metrics below, so it has to lie in 0
    // to 2.
    return kImageMargins[IsTabActiveLook(visibleIndex)][Standard()];
}

TcxPCMargins TcxPCStandardPainter::TextMargins(int visibleIndex) const
{
    return kTextMargins[IsTabActiveLook(visibleIndex)][Standard()];
}

TcxPCPair TcxPCStandardPainter::TextPadding(int visibleIndex) const
{
    return kTextPadding[IsTabActiveLook(visibleIndex)][Standard()];
}

TcxPCPair TcxPCStandardPainter::TextPaddingWide(int visibleIndex) const
{
    return kTextPaddingWide[IsTabActiveLook(visibleIndex)][Standard()];
}

TcxPCPair TcxPCStandardPainter::TabsDistance() const
{
    // First is the gap between neighbouring tabs of a row and Second the gap between rows, as
    // DrawSeparator and the layout read them. tsTabs has neither, so its tabs touch.
    static constexpr TcxPCPair distances[3] = {{0, 0}, {3, 3}, {10, 3}};
    return distances[Standard()];
}

int TcxPCStandardPainter::MinTabsHeight() const
{
    // The floor TabsHeight applies to the measured height.
    static constexpr int heights[3] = {18, 20, 20};
    return heights[Standard()];
}

int TcxPCStandardPainter::StyleMetric() const
{
    static constexpr int metrics[3] = {2, 4, 4};
    return metrics[Standard()];
}

int TcxPCStandardPainter::ImageAreaWidth(int visibleIndex) const
{
    // 12 pixels when there are no images, or when a given tab has none and tabs are not rotated;
    // -1 asks for the width with images. Otherwise it is the image width, the border on both sides
    // and 18: 16-pixel images with border 2 give 16 + 4 + 18 = 38.
    if (!HasImages() || (visibleIndex != -1 && !TabHasImage(visibleIndex) && !Owner().Rotate())) return 12;
    return ImageSize().cx + 2 * Owner().ImageBorder() + 18;
}

int TcxPCStandardPainter::MinTabWidth(int tabIndex)
{
    // A negative index, and a tab that is not visible (VisibleIndexOf gives -1), both get the
    // width that allows for images.
    const int visibleIndex = tabIndex < 0 ? -1 : Owner().VisibleTabs().VisibleIndexOf(tabIndex);
    return std::max(ImageAreaWidth(visibleIndex), MinTabWidthConstant());
}

int TcxPCStandardPainter::TabWidth(const TcxTab& tab)
{
    // A fixed width wins over the caption and over the minimum.
    if (Owner().FixedTabWidth() > 0) return Owner().FixedTabWidth();
    const int visibleIndex = Owner().VisibleTabs().VisibleIndexOf(tab.Index);
    int width = ImageAreaWidth(visibleIndex);
    // A 38-pixel image area and a 50-pixel caption give 88, which is then raised to MinTabWidth if
    // smaller; an empty caption leaves only the image area.
    if (!tab.Caption.isEmpty()) {
        width += CaptionWidth(tab);
    }
    return std::max(width, MinTabWidth(tab.Index));
}

int TcxPCStandardPainter::BaseTabsHeight()
{
    // 16-pixel images with border 2 need 16 + 4 + 6 = 26; a 13-pixel caption needs 21, so the
    // result is 26.
    const int imageHeight = HasImages() ? ImageSize().cy + 2 * Owner().ImageBorder() + 6 : 0;
    return std::max(imageHeight, MaxCaptionHeight() + 8);
}

int TcxPCStandardPainter::TabsHeight()
{
    // Base 21 against the tsTabs floor of 18 gives 21; rotated with 16-pixel images, 21 - 16 = 5
    // is odd, so 22.
    int height = std::max(BaseTabsHeight(), MinTabsHeight());
    // An odd difference would leave a rotated image half a pixel off centre.
    if (Owner().Rotate() && HasImages() && (height - ImageSize().cy) % 2 != 0) ++height;
    // A fixed height can only raise the result; a smaller one is ignored.
    return std::max(height, Owner().FixedTabHeight());
}

bool TcxPCStandardPainter::GoDialogPopupPoint(TSize popupSize, TPoint& point) const
{
    const TRect button = GoDialogButtonRect();
    // With no go-dialog button placed, point is left untouched and false tells the caller so.
    if (button.IsEmpty()) return false;
    // The popup opens below the button, or above it where it would run off the control: under
    // bottom tabs and at the lower end of side tabs; it is right-aligned at the right end.
    const TcxTabPosition p = Owner().TabPosition();
    const bool atEnd = NavigatorAtRowEnd(Owner());
    const bool above = p == tpBottom || (SidesPosition() && atEnd);
    const bool rightAligned = p == tpRight || (!SidesPosition() && atEnd);
    // A 100-pixel popup right-aligned to a button whose right edge is 300 starts at x 200.
    point.X = rightAligned ? button.Right - popupSize.cx : button.Left;
    point.Y = above ? button.Top - popupSize.cy : button.Bottom;
    return true;
}

TRect TcxPCStandardPainter::GoDialogButtonRect() const
{
    // Reads the list PlaceNavigatorButtons fills, so the rectangle is empty until a layout has
    // placed the go-dialog button.
    for (const auto& b : m_navigatorButtons)
        if (b.Button == nbGoDialog) return b.Rect;
    return {};
}

int TcxPCStandardPainter::NavigatorButtonLength(TcxPCNavigatorButton button) const
{
    // Lengths along the row: the go-dialog button is 13 on the sides and 12 on top or bottom,
    // every other button 20.
    if (button == nbGoDialog) return SidesPosition() ? 13 : 12;
    return 20;
}

std::vector<TcxPCNavigatorButton> TcxPCStandardPainter::NavigatorButtonsOrder(TcxPCNavigatorButtons buttons) const
{
    // At the row's end the go-dialog button leads and the close button comes last; at the start
    // the order is reversed at its ends. Only the buttons whose bits are set are kept, in that
    // order: close and top-left at the end give top-left, close.
    const bool atEnd = NavigatorAtRowEnd(Owner());
    const std::array<TcxPCNavigatorButton, 4> order =
        atEnd ? std::array{nbGoDialog, nbTopLeft, nbBottomRight, nbClose} : std::array{nbClose, nbTopLeft, nbBottomRight, nbGoDialog};
    std::vector<TcxPCNavigatorButton> result;
    for (TcxPCNavigatorButton b : order)
        if (buttons & NavigatorButtonBit(b)) result.push_back(b);
    return result;
}

int TcxPCStandardPainter::NavigatorAreaLength(TcxPCNavigatorButtons buttons) const
{
    // Button lengths plus the gaps between neighbours; the indent along the row and the extra are
    // added only when at least one button is shown. Two arrows and the go-dialog button with no
    // gaps give 20 + 20 + 12 = 52 before them.
    const auto order = NavigatorButtonsOrder(buttons);
    int length = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        length += NavigatorButtonLength(order[i]);
        if (i + 1 < order.size()) length += NavigatorButtonsGap(order[i], order[i + 1]);
    }
    if (length > 0) length += NavigatorIndentAlong() + NavigatorAreaExtra();
    return length;
}

void TcxPCStandardPainter::CalculateNavigatorArea(TcxPCNavigatorButtons buttons)
{
    const auto order = NavigatorButtonsOrder(buttons);
    // The same length as NavigatorAreaLength without the indent and the extra.
    int length = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        length += NavigatorButtonLength(order[i]);
        if (i + 1 < order.size()) length += NavigatorButtonsGap(order[i], order[i + 1]);
    }
    const int across = NavigatorIndentAcross();
    const TcxTabSideMap control(Owner().TabPosition(), {0, 0, Owner().Width(), Owner().Height()});
    const int along = NavigatorIndentAlong();
    // Positions are local to the whole control: at the row's end the area ends one indent short of
    // the control's far end. Top tabs on a 400-wide control with a 52-long area and no indent run
    // from 348 to 400.
    const int start = NavigatorAtRowEnd(Owner()) ? control.Length() - along - length : along;
    // No buttons give an empty area; otherwise the area spans NavigatorButtonThickness across the
    // row, starting one indent in from the outer edge.
    m_navigatorArea =
        order.empty() ? TRect{} : control.Rect({start, across, start + length, across + NavigatorButtonThickness()});
}

void TcxPCStandardPainter::PlaceNavigatorButtons(TcxPCNavigatorButtons buttons)
{
    // Reads m_navigatorArea, so CalculateNavigatorArea must run first. The area is cut into
    // consecutive slices, vertical on the sides, in the same order and with the same gaps, each
    // taking the area's full thickness.
    m_navigatorButtons.clear();
    const auto order = NavigatorButtonsOrder(buttons);
    int pos = SidesPosition() ? m_navigatorArea.Top : m_navigatorArea.Left;
    for (size_t i = 0; i < order.size(); ++i) {
        const int length = NavigatorButtonLength(order[i]);
        TRect r = m_navigatorArea;
        if (SidesPosition()) {
            r.Top = pos;
            r.Bottom = pos + length;
        } else {
            r.Left = pos;
            r.Right = pos + length;
        }
        m_navigatorButtons.push_back({order[i], r});
        pos += length;
        if (i + 1 < order.size()) pos += NavigatorButtonsGap(order[i], order[i + 1]);
    }
}

void TcxPCStandardPainter::LayoutWithFrameOffsets(TcxPCNavigatorButtons buttons, TcxPCLayout& layout, int extra)
{
    const TcxTabPosition pos = Owner().TabPosition();
    // LayoutMargins apply untouched (as for top tabs) to the whole control before the frame
    // offsets.
    TRect area = ApplyRotatedMargins({0, 0, Owner().Width(), Owner().Height()}, LayoutMargins(), tpTop);
    // Frame offsets count only when the frame flag is set; extra is added to all four either way,
    // and the Tabs painter passes 2.
    TcxPCMargins offsets = Owner().FrameFlag() ? FrameOffsets() : TRect{};
    offsets = {offsets.Left + extra, offsets.Top + extra, offsets.Right + extra, offsets.Bottom + extra};
    // The frame offsets turn with the tabs; each is then read at the side of the row it lies on.
    const TcxPCMargins turned = RotateMargins(offsets, pos);
    // The map has empty bounds because only Side() is used, to turn local side numbers into screen
    // sides.
    const TcxTabSideMap sides(pos, {});
    const auto margin = [&](int localSide) { return SideOfRect(turned, sides.Side(localSide)); };
    // Signs chosen so that every side moves inward by its margin: the first end and the outer edge
    // forward, the second end and the page side back.
    TRect moves{margin(0), margin(1), -margin(2), -margin(3)};
    if (Owner().NavigatorVisible() && buttons) {
        // The navigator takes its end of the row, and the side toward the page keeps its place.
        const int navLength = NavigatorAreaLength(buttons);
        moves.Bottom = 0;
        if (NavigatorAtRowEnd(Owner()))
            moves.Right = -navLength;
        else
            moves.Left = navLength;
    }
    area = MoveLocalSides(area, pos, moves);
    layout.TabsArea = area;
    layout.TabsAreaCopy = area;
    // The row's length is the area's height on the sides and its width on top and bottom.
    layout.RowLength = SidesPosition() ? area.Height() : area.Width();
    layout.RowDirection1 = layout.RowDirection2 = 0;
    // Rows are spaced by the second tab distance; the Tabs painter sets 0 afterwards.
    layout.RowDistance = TabsDistance().Second;
}

void TcxPCStandardPainter::CalculateLayout(TcxPCNavigatorButtons buttons, TcxPCLayout& layout)
{
    // The tabs area takes its navigator length straight from the buttons, then the navigator area
    // is fixed and the buttons are cut from it; the last two must keep this order.
    LayoutWithFrameOffsets(buttons, layout, 0);
    CalculateNavigatorArea(buttons);
    PlaceNavigatorButtons(buttons);
}

void TcxPCStandardPainter::StoreTabImageAndTextRects(int visibleIndex, const TRect& imageRect, const TRect& textRect)
{
    // Only the last tab's rectangles are kept, so ImageAndText describes the tab calculated most
    // recently.
    m_imageAndText.VisibleIndex = visibleIndex;
    m_imageAndText.ImageRect = imageRect;
    m_imageAndText.TextRect = textRect;
}

bool TcxPCStandardPainter::NavigatorButtonAt(TPoint p, TcxPCNavigatorButton& button) const
{
    // The first placed button that holds the point wins; on false, button is left as it was.
    for (const auto& b : m_navigatorButtons)
        if (b.Rect.Contains(p)) {
            button = b.Button;
            return true;
        }
    return false;
}

TColor TcxPCStandardPainter::NavigatorGlyphColor(TcxPCNavigatorButtonState state) const
{
    return state == nbsHot ? clHotLight : clBtnText;
}

TcxPCNavigatorButtonColors TcxPCStandardPainter::NavigatorButtonColors(TcxPCNavigatorButton button) const
{
    // Pen and brush take the same colour. The button is disabled when the control is disabled or
    // reports the button disabled; the other fields keep the values TcxPCNavigatorButtonColors
    // gives them.
    const TcxPCNavigatorButtonState state = Owner().NavigatorButtonState(button);
    TcxPCNavigatorButtonColors c;
    c.Brush = c.Pen = NavigatorGlyphColor(state);
    c.Enabled = Owner().Enabled() && state != nbsDisabled;
    return c;
}

TSize TcxPCStandardPainter::NavigatorGlyphSize(TcxPCNavigatorButton button, bool sides, bool narrowCross)
{
    switch (button) {
    // These match the shapes DrawNavigatorGlyph draws: a left or right arrow spans 4 by 8 steps,
    // so 5 by 9 pixels, and on the sides it turns to 9 by 5.
    case nbClose: return narrowCross ? (sides ? TSize{7, 8} : TSize{8, 7}) : TSize{9, 9};
    case nbGoDialog: return {7, 4};
    default: return sides ? TSize{9, 5} : TSize{5, 9};
    }
}

TPoint TcxPCStandardPainter::NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect& rect) const
{
    const TSize glyph = NavigatorGlyphSize(button, SidesPosition(), NavigatorButtonColors(button).NarrowCross);
    // Centred with integer division, rounding toward the left and top: a 20-pixel rect and a
    // 5-pixel glyph give 7. The go-dialog glyph sits a pixel lower, and a pressed button shifts
    // the glyph one right and down, the go-dialog glyph only down.
    TPoint p{(rect.Width() - glyph.cx) / 2, (rect.Height() - glyph.cy) / 2};
    if (button == nbGoDialog) ++p.Y;
    if (Owner().NavigatorButtonState(button) == nbsPressed) {
        if (button != nbGoDialog) ++p.X;
        ++p.Y;
    }
    return p;
}

void TcxPCStandardPainter::DrawNavigatorGlyph(TcxPCNavigatorButton button, TPoint o,
                                              const TcxPCNavigatorButtonColors& colors)
{
    TcxCanvas& c = Canvas();
    const bool sides = SidesPosition();
    auto draw = [&](TPoint at, TColor pen, TColor brush) {
        // The close cross is drawn as one-pixel diagonal strokes: three each way for the full 9 by
        // 9 cross, two each way for the narrow one, whose extra stroke lies beside the first along
        // x on top and bottom and along y on the sides.
        if (button == nbClose) {
            std::vector<std::array<TPoint, 2>> strokes;
            if (!colors.NarrowCross)
                strokes = {{{{1, 0}, {8, 7}}}, {{{0, 0}, {8, 8}}}, {{{0, 1}, {7, 8}}},
                           {{{0, 7}, {7, 0}}}, {{{0, 8}, {8, 0}}}, {{{1, 8}, {8, 1}}}};
            else if (!sides)
                strokes = {{{{0, 0}, {6, 6}}}, {{{1, 0}, {7, 6}}}, {{{0, 6}, {6, 0}}}, {{{1, 6}, {7, 0}}}};
            else
                strokes = {{{{0, 0}, {6, 6}}}, {{{0, 1}, {6, 7}}}, {{{0, 6}, {6, 0}}}, {{{0, 7}, {6, 1}}}};
            for (const auto& s : strokes)
                Line(c, {{at.X + s[0].X, at.Y + s[0].Y}, {at.X + s[1].X, at.Y + s[1].Y}}, pen);
            return;
        }
        // Arrows are filled triangles scaled from unit triangles by size - 1. A left arrow at o
        // has corners (o.X + 4, o.Y), (o.X, o.Y + 4) and (o.X + 4, o.Y + 8); the go-dialog glyph
        // points down with size 4.
        const int size = button == nbGoDialog ? 4 : 5;
        const int k = size - 1;
        TcxArrowDirection dir = adDown;
        // The first and second buttons point up and down on the sides, left and right on top and
        // bottom.
        if (button == nbTopLeft) dir = sides ? adUp : adLeft;
        if (button == nbBottomRight) dir = sides ? adDown : adRight;
        std::array<TPoint, 3> unit;
        switch (dir) {
        case adUp: unit = {TPoint{0, 1}, {1, 0}, {2, 1}}; break;
        case adDown: unit = {TPoint{0, 0}, {2, 0}, {1, 1}}; break;
        case adLeft: unit = {TPoint{1, 0}, {0, 1}, {1, 2}}; break;
        default: unit = {TPoint{0, 0}, {1, 1}, {0, 2}}; break;
        }
        std::vector<TPoint> pts;
        for (TPoint u : unit) pts.push_back({at.X + u.X * k, at.Y + u.Y * k});
        c.Pen().SetColor(pen);
        c.Pen().SetStyle(TPenStyle::psSolid);
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(brush);
        c.DrawPolygon(pts);
    };
    // Enabled buttons use their own colours; disabled ones the disabled fill when set, otherwise
    // an embossed pair (a highlight copy one pixel down-right under a shadow copy), otherwise
    // their own colours.
    if (colors.Enabled) {
        draw(o, colors.Pen, colors.Brush);
    } else if (colors.DisabledFill != clNone) {
        draw(o, colors.Pen, colors.DisabledFill);
    } else if (colors.Embossed) {
        draw({o.X + 1, o.Y + 1}, clBtnHighlight, clBtnHighlight);
        draw(o, clBtnShadow, clBtnShadow);
    } else {
        draw(o, colors.Pen, colors.Brush);
    }
}

void TcxPCStandardPainter::FillNavigatorButton(const TRect& rect, TcxPCNavigatorButtonState state)
{
    FillRectColor(rect, NavigatorButtonFaceColor(state));
}

void TcxPCStandardPainter::DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state)
{
    // Pressed buttons swap the lit and shaded colours of both frames.
    if (state == nbsPressed)
        DrawPC3DFrame(Canvas(), rect, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight);
    else
        DrawPC3DFrame(Canvas(), rect, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow);
}

void TcxPCStandardPainter::DrawNavigatorButton(TcxPCNavigatorButton button, const TRect& rect)
{
    // The frame leaves r two pixels inside rect, and both the fill and the glyph's offset use that
    // inner rectangle.
    const TcxPCNavigatorButtonState state = Owner().NavigatorButtonState(button);
    TRect r = rect;
    DrawNavigatorButtonFrame(r, state);
    FillNavigatorButton(r, state);
    const TcxPCNavigatorButtonColors colors = NavigatorButtonColors(button);
    const TPoint offset = NavigatorGlyphOffset(button, r);
    DrawNavigatorGlyph(button, {r.Left + offset.X, r.Top + offset.Y}, colors);
}

void TcxPCStandardPainter::PaintNavigatorButtons()
{
    if (!Owner().NavigatorVisible()) return;
    for (const auto& b : m_navigatorButtons) {
        // A button whose rectangle misses the clip is skipped. After drawing, each button is cut
        // out of the clip so later painting leaves it alone.
        if (!SetClip(b.Rect)) continue;
        DrawNavigatorButton(b.Button, b.Rect);
        RestoreClip();
        Canvas().ExcludeFromClip(b.Rect);
    }
}

void TcxPCStandardPainter::RepaintNavigatorButton(TcxPCNavigatorButton button)
{
    // Invalidates the placed rectangle of that button; a button that was not placed invalidates
    // nothing.
    for (const auto& b : m_navigatorButtons)
        if (b.Button == button) Owner().InvalidateRect(b.Rect);
}

void TcxPCStandardPainter::RepaintNavigatorArea() { Owner().InvalidateRect(m_navigatorArea); }

void TcxPCStandardPainter::TabChanged(int visibleIndex, int)
{
    // Drops the cached caption so the next draw rebuilds it; the kind of change does not matter
    // here.
    Tab(visibleIndex).CaptionBitmap.reset();
    InvalidateTab(visibleIndex);
}

void TcxPCStandardPainter::DrawPageFrame(const TRect& rect)
{
    // Two one-pixel frames, highlight over dark shadow outside and light over shadow inside.
    TRect r = rect;
    DrawPCFlatFrame(Canvas(), r, clBtnHighlight, cl3DDkShadow);
    DrawPCFlatFrame(Canvas(), r, cl3DLight, clBtnShadow);
}

void TcxPCStandardPainter::PaintFrame()
{
    TRect r = PageRect();
    // The frame surrounds the page by FrameWidth and is kept at least FrameMinSize wide and high,
    // however small the page.
    r.Inflate(FrameWidth(), FrameWidth());
    r.Right = std::max(r.Right, r.Left + FrameMinSize());
    r.Bottom = std::max(r.Bottom, r.Top + FrameMinSize());
    DrawPageFrame(r);
}

void TcxPCStandardPainter::PaintAll()
{
    // Painting comes first: the parts it draws take themselves out of the clip, as DrawTab and
    // PaintNavigatorButtons do, so the background fill reaches only what remains.
    Paint();
    FillRectColor({0, 0, Owner().Width(), Owner().Height()}, BackgroundColor());
}

void TcxPCStandardPainter::DrawFocusRect(int visibleIndex, const TRect& rect)
{
    // Only the main tab, when it and the control are enabled and the control has focus, gets a
    // focus rectangle; it is clipped to the tab's visible rect and drawn one pixel inside rect, in
    // the control's font colour.
    if (!IsMainTab(visibleIndex) || !Tab(visibleIndex).Enabled || !Owner().Enabled() || !Owner().Focused()) return;
    if (!SetClip(TabVisibleRect(Owner(), visibleIndex))) return;
    Canvas().Pen().SetColor(Owner().Font().Color());
    Canvas().Font().SetColor(Owner().Font().Color());
    Canvas().DrawFocusRectangle(InflateRect(rect, -1, -1));
    RestoreClip();
}

void TcxPCStandardPainter::DrawTab(int visibleIndex)
{
    TcxTab& tab = Tab(visibleIndex);
    // The region is made once: it clips the drawing and is then taken out of the clip.
    auto region = TabRegion(visibleIndex);
    Canvas().PushClipRegion();
    // TabClipMode decides whether the region replaces the current clip or narrows it.
    Canvas().ApplyClipRegion(*region, TabClipMode(visibleIndex));
    const bool applicationDrew = HasOwnerDrawTabs() && ApplicationDrawsTab(visibleIndex);
    if (!applicationDrew) {
        const bool native = IsNativeStyle();
        // The offscreen bitmap exists only while a native-style tab is drawn and is dropped right
        // after.
        if (native) {
            tab.OffscreenBitmap = std::make_unique<TcxBitmap32>();
            DrawNativeTabBackground(tab, visibleIndex);
        }
        DrawTabImageAndText(tab, visibleIndex);
        DrawTabFrame(tab, visibleIndex);
        tab.OffscreenBitmap.reset();
    }
    Canvas().PopClipRegion();
    // The clip is restored before the subtraction, so the region comes out of the outer clip.
    // Opaque and application-drawn tabs lose their whole region; transparent ones only their image
    // and text, leaving the rest open to later painting.
    if (applicationDrew || !IsTabTransparent(visibleIndex)) {
        NotifyTabDrawn(visibleIndex);
        Canvas().ApplyClipRegion(*region, roSubtract);
    } else {
        ExcludeImageAndText(visibleIndex);
    }
}

void TcxPCStandardPainter::PaintTabs()
{
    const TcxPCPair range = VisibleRange(Owner());
    // An empty range of -1, -1 runs no iterations.
    for (int i = range.First; i >= 0 && i <= range.Second; ++i) DrawTab(i);
}

// ---- "Tabs" ----------------------------------------------------------------------------------

bool TcxPCTabsPainter::TClass::IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const
{
    // The painter in force decides: where themes never apply, the native-style flag draws flat, not 3-D.
    if (!lookAndFeel) return false;
    const TcxLookAndFeelStyle style = lookAndFeel->Painter()->PainterStyle();
    return style == lfsStandard || style == lfsNative;
}

bool TcxPCTabsPainter::TClass::AllowsNativeStyle(const TcxLookAndFeel* lookAndFeel) const
{
    // Native style is allowed whenever the look and feel asks for it, while IsNativePainting below
    // still answers false.
    return lookAndFeel && lookAndFeel->NativeStyle();
}

bool TcxPCTabsPainter::IsNativePainting() const
{
    // Visual styles are not available here, so the classic drawing always holds.
    return false;
}

void TcxPCTabsPainter::MainTabOffsets(int visibleIndex, TRect& offsets) const
{
    offsets = {};
    // The main tab stands out by two pixels at its ends and outer edge, and one toward the page.
    if (IsMainTab(visibleIndex)) offsets = MoveLocalSides({}, TabSide(Owner(), Tab(visibleIndex)), {-2, -2, 2, 1});
}

namespace {
// Moves the sides of `r` that face tabs by `delta` toward the tabs.
TRect MoveTabSides(const IcxPCOwner& owner, TRect r, int delta)
{
    // Nothing moves when tabs are hidden or there are no rows. Otherwise the sides that have rows
    // move by delta toward them: left or top for near rows, right or bottom for far rows; a
    // negative delta pulls them away.
    if (owner.TabsHidden() || owner.RowCount() <= 0) return r;
    const bool sides = owner.TabPosition() == tpLeft || owner.TabPosition() == tpRight;
    const bool hasNear = owner.NearRowCount() > 0, hasFar = owner.NearRowCount() < owner.RowCount();
    if (sides) {
        if (hasNear) r.Left -= delta;
        if (hasFar) r.Right += delta;
    } else {
        if (hasNear) r.Top -= delta;
        if (hasFar) r.Bottom += delta;
    }
    return r;
}
}  // namespace

TRect TcxPCTabsPainter::ContentRect() const { return MoveTabSides(Owner(), TcxPCStandardPainter::ContentRect(), 1); }

TRect TcxPCTabsPainter::PageRect() const
{
    TRect r = TcxPCStandardPainter::PageRect();
    // With the frame flag, the page pulls back from the tabs by 3 less the frame width: 2 pixels
    // for a frame width of 1.
    if (Owner().FrameFlag()) r = MoveTabSides(Owner(), r, -(3 - FrameWidth()));
    return r;
}

TColor TcxPCTabsPainter::TabBackgroundColor(int visibleIndex) const
{
    // Highlighted tabs take the selection colour before any tab colour; clDefault becomes the
    // button face.
    if (Tab(visibleIndex).Highlighted) return clHighlight;
    const TColor c = TabColor(visibleIndex);
    return c == clDefault ? clBtnFace : c;
}

std::unique_ptr<TcxRegion> TcxPCTabsPainter::TabRegion(int visibleIndex)
{
    TRect r = TabVisibleRect(Owner(), visibleIndex);
    // The main tab reaches a pixel into the page.
    if (IsMainTab(visibleIndex) && !r.IsEmpty())
        r = MoveLocalSides(r, TabSide(Owner(), Tab(visibleIndex)), {0, 0, 0, 1});
    return std::make_unique<TcxRegion>(r);
}

TcxRegionOperation TcxPCTabsPainter::TabClipMode(int visibleIndex) const
{
    // The main tab's region replaces the clip instead of narrowing it.
    return IsMainTab(visibleIndex) ? roSet : roIntersect;
}

// Classic tabs are 3 pixels lower than the standard measure, 2 when rotated: a base of 26 becomes
// 23.
int TcxPCTabsPainter::BaseTabsHeight() { return TcxPCStandardPainter::BaseTabsHeight() - (Owner().Rotate() ? 2 : 3); }

TcxPCMargins TcxPCTabsPainter::ImageMargins(int visibleIndex) const
{
    TcxPCMargins m = TcxPCStandardPainter::ImageMargins(visibleIndex);
    const int shape = TabShapeOf(visibleIndex);
    // Shapes 10 (bottom, not rotated), 5 (left, rotation kind 2) and 7 (right, rotation kind 1)
    // take one more pixel at the bottom.
    if (shape == 5 || shape == 7 || shape == 10) ++m.Bottom;
    return m;
}

TcxPCMargins TcxPCTabsPainter::TextMargins(int visibleIndex) const
{
    TcxPCMargins m = TcxPCStandardPainter::TextMargins(visibleIndex);
    const int shape = TabShapeOf(visibleIndex);
    if (shape == 5 || shape == 7 || shape == 10) ++m.Bottom;
    // The main tab's text moves two more pixels from the first end when there are no images.
    if (IsMainTab(visibleIndex) && !HasImages()) m.Left += 2;
    return m;
}

TcxPCPair TcxPCTabsPainter::ImageOnlyMargins(int visibleIndex) const
{
    // Only a rotated main tab has image-only margins; shapes 3, 6 and 11 get 2, 1 and every other
    // shape 1, 2.
    if (!IsMainTab(visibleIndex) || !Owner().Rotate()) return {0, 0};
    const int shape = TabShapeOf(visibleIndex);
    return shape == 3 || shape == 6 || shape == 11 ? TcxPCPair{2, 1} : TcxPCPair{1, 2};
}

TcxPCPair TcxPCTabsPainter::TextPadding(int visibleIndex) const
{
    TcxPCPair p{3, 3};
    if (IsMainTab(visibleIndex)) p = Owner().Rotate() ? TcxPCPair{4, 5} : TcxPCPair{5, 5};
    const int shape = TabShapeOf(visibleIndex);
    // The same three shapes swap the pair: a rotated main tab of shape 3 gets 5, 4.
    if (shape == 3 || shape == 6 || shape == 11) std::swap(p.First, p.Second);
    return p;
}

void TcxPCTabsPainter::ThemePartAndState(int visibleIndex, int& part, int& state) const
{
    state = TabStateForTheme(visibleIndex);
    // With the frame flag every tab counts as middle. Multi-line tabs find their place from their
    // row's first and last visible index, a single line from its position in the visible list.
    int place = 1;  // 0 first, 1 middle, 2 last
    if (!Owner().FrameFlag()) {
        // LineIndexBounds takes a non-const owner.
        auto& owner = const_cast<IcxPCOwner&>(Owner());
        if (Owner().MultiLine()) {
            const int row = Tab(visibleIndex).Row;
            const auto bounds = LineIndexBounds(owner);
            if (row >= 0 && row < int(bounds.size())) {
                if (visibleIndex == bounds[size_t(row)].First) place = 0;
                else if (visibleIndex == bounds[size_t(row)].Second) place = 2;
            }
        } else if (visibleIndex == 0) {
            place = 0;
        } else if (visibleIndex == owner.VisibleTabs().Count() - 1) {
            place = 2;
        }
    }
    static constexpr int parts[2][3] = {{2, 1, 3}, {6, 5, 7}};
    // Parts for the first, middle and last place: 2, 1, 3 for other tabs and 6, 5, 7 for the main
    // tab.
    part = parts[IsMainTab(visibleIndex)][place];
}

void TcxPCTabsPainter::CalculateLayout(TcxPCNavigatorButtons buttons, TcxPCLayout& layout)
{
    // The frame offsets grow by 2 on every side for this style.
    LayoutWithFrameOffsets(buttons, layout, 2);
    const bool nearFirst = Owner().TabPosition() == tpTop || Owner().TabPosition() == tpLeft;
    layout.RowDirection1 = nearFirst ? 1 : 0;
    layout.RowDirection2 = nearFirst ? 0 : -1;
    // Rows of classic tabs touch.
    layout.RowDistance = 0;
    // The copy is 2 pixels shorter at each end of the row: a top area from 0 to 400 gives 2 to
    // 398.
    layout.TabsAreaCopy = SidesPosition() ? TRect{layout.TabsArea.Left, layout.TabsArea.Top + 2, layout.TabsArea.Right,
                                                  layout.TabsArea.Bottom - 2}
                                          : TRect{layout.TabsArea.Left + 2, layout.TabsArea.Top, layout.TabsArea.Right - 2,
                                                  layout.TabsArea.Bottom};
    CalculateNavigatorArea(buttons);
    PlaceNavigatorButtons(buttons);
}

void TcxPCTabsPainter::DrawClassicTabBody(int visibleIndex)
{
    const TcxTab& tab = Tab(visibleIndex);
    const TcxTabPosition side = TabSide(Owner(), tab);
    const TcxTabSideMap m(side, TabRect(Owner(), tab));
    const int U = m.Length(), V = m.Thickness();
    // Inside the outline, down to the page; a tab that is not the main one leaves a strip of the
    // control's colour on the page side.
    const TRect body = m.Rect({2, 2, U - 2, V});
    // A tab 60 long and 20 thick fills 2 to 58 along and 2 to 20 across; the strip covers 18 to 20
    // across, and the main tab's focus rectangle stops one pixel short of the page.
    const TRect strip = m.Rect({0, V - 2, U, V});
    FillRectColor(body, TabBackgroundColor(visibleIndex));
    if (IsMainTab(visibleIndex)) {
        DrawFocusRect(visibleIndex, m.Rect({2, 2, U - 2, V - 1}));
    } else {
        FillRectColor(strip, Owner().Color());
    }
}

void TcxPCTabsPainter::DrawTabOutline(int visibleIndex)
{
    const TcxTab& tab = Tab(visibleIndex);
    const TcxTabPosition side = TabSide(Owner(), tab);
    const TcxTabSideMap m(side, TabRect(Owner(), tab));
    const int U = m.Length(), V = m.Thickness();
    const bool lit = IsNearSide(side);
    TcxCanvas& c = Canvas();
    const auto line = [&](TPoints points, TColor color) { Line(c, m.Points(std::move(points)), color); };
    // Two bevel lines each way: the first end is lit, the second in shadow, and the outer edge lit
    // on near sides only. Each colour is drawn in turn, lightest first.
    line({{0, V - 1}, {0, 2}, {1, 1}}, clBtnHighlight);
    if (lit) line({{2, 0}, {U - 3, 0}}, clBtnHighlight);
    line({{1, V - 1}, {1, 2}}, cl3DLight);
    if (lit) line({{2, 1}, {U - 3, 1}}, cl3DLight);
    if (!lit) line({{2, 0}, {U - 3, 0}}, cl3DDkShadow);
    if (side == tpLeft) {
        // Left tabs bevel their second end one pixel nearer the page.
        line({{U - 2, 2}, {U - 1, 3}, {U - 1, V - 1}}, cl3DDkShadow);
        line({{U - 2, 1}, {U - 1, 2}, {U - 2, 3}, {U - 2, V - 1}}, clBtnShadow);
        return;
    }
    // On the other sides the second end bevels from (U - 2, 1) and runs down column U - 1 in dark
    // shadow, with the shadow line one column inside.
    line({{U - 2, 1}, {U - 1, 2}, {U - 1, V - 1}}, cl3DDkShadow);
    if (!lit) line({{2, 1}, {U - 3, 1}}, clBtnShadow);
    line({{U - 2, 2}, {U - 2, V - 1}}, clBtnShadow);
}

void TcxPCTabsPainter::DrawMainTabOpening(int visibleIndex)
{
    const TcxTab& tab = Tab(visibleIndex);
    const TcxTabPosition side = TabSide(Owner(), tab);
    const TRect t = TabRect(Owner(), tab);
    const TcxTabSideMap m(side, t);
    const int U = m.Length(), V = m.Thickness();
    // Where the tab meets the control's ends, the page frame's corners show; elsewhere the opening
    // joins the frame's line under it, lit under near tabs and in shadow under far ones.
    const TcxTabSideMap control(side, {0, 0, Owner().Width(), Owner().Height()});
    // The tab's rect in control-wide local coordinates shows whether it touches the row's start
    // (0) or its end (the control's length).
    const TRect along = control.Local(t);
    const bool atStart = along.Left == 0, atEnd = along.Right == control.Length();
    const bool lit = IsNearSide(side);
    // With the frame flag the page is filled with the button face (see PaintFrame), so the opening
    // takes that colour; otherwise the tab's own background.
    const TColor body = Owner().FrameFlag() ? clBtnFace : TabBackgroundColor(visibleIndex);
    TcxCanvas& c = Canvas();
    // The opening is the line just past the tab's side toward the page.
    const auto line = [&](int first, int last, TColor color) { Line(c, m.Points({{first, V}, {last, V}}), color); };
    if (atStart) {
        line(0, 0, clBtnHighlight);
        line(1, 1, cl3DLight);
    } else {
        line(0, 1, lit ? cl3DLight : body);
    }
    // Between the bevels the opening takes the body colour, so tab and page join.
    line(2, U - 3, body);
    if (atEnd) {
        line(U - 2, U - 2, clBtnShadow);
        line(U - 1, U - 1, cl3DDkShadow);
    } else {
        line(U - 2, U - 1, lit ? body : clBtnShadow);
    }
}

void TcxPCTabsPainter::TabCornerColors(int visibleIndex, TColor& first, TColor& second) const
{
    const TcxTab& tab = Tab(visibleIndex);
    const int near = Owner().NearRowCount(), rows = Owner().RowCount();
    // On the outermost rows (the first row when there are near rows, the last when there are far
    // rows) both corners show the control's colour; inner rows show the button face, except at the
    // row's end taken by an unrotated main tab.
    if ((tab.Row == 0 && near > 0) || (tab.Row == rows - 1 && near != rows)) {
        first = second = Owner().Color();
    } else {
        first = second = clBtnFace;
        if (IsMainTab(visibleIndex) && !Owner().Rotate()) {
            auto& owner = const_cast<IcxPCOwner&>(Owner());
            const auto bounds = LineIndexBounds(owner);
            if (tab.Row >= 0 && tab.Row < int(bounds.size())) {
                if (bounds[size_t(tab.Row)].First == visibleIndex) first = Owner().Color();
                if (bounds[size_t(tab.Row)].Second == visibleIndex) second = Owner().Color();
            }
        }
    }
    // On the sides the two colours trade ends unless the rotation kind is 2.
    if (SidesPosition() && RotationKind(Owner()) != 2) std::swap(first, second);
}

void TcxPCTabsPainter::DrawTabCorners(int visibleIndex)
{
    const TcxTab& tab = Tab(visibleIndex);
    const TcxTabSideMap m(TabSide(Owner(), tab), TabRect(Owner(), tab));
    const int U = m.Length();
    TColor first, second;
    TabCornerColors(visibleIndex, first, second);
    // Each corner is three pixels in an L at the tab's outer edge, drawn last over the outline's
    // ends.
    Line(Canvas(), m.Points({{0, 1}, {0, 0}, {1, 0}}), first);
    Line(Canvas(), m.Points({{U - 2, 0}, {U - 1, 0}, {U - 1, 1}}), second);
}

void TcxPCTabsPainter::DrawTabFrame(TcxTab&, int visibleIndex)
{
    // Body first, outline over it, the opening for the main tab only, and the corners last.
    DrawClassicTabBody(visibleIndex);
    DrawTabOutline(visibleIndex);
    if (IsMainTab(visibleIndex)) DrawMainTabOpening(visibleIndex);
    DrawTabCorners(visibleIndex);
}

void TcxPCTabsPainter::PaintFrame()
{
    TcxPCStandardPainter::PaintFrame();
    if (Owner().FrameFlag()) {
        TRect inner = PageRect();
        // The page inside the frame is filled with the button face, the colour DrawMainTabOpening
        // uses for the opening in that case.
        FillRectColor(inner, clBtnFace);
    }
}

void TcxPCTabsPainter::PaintTabs()
{
    const TcxPCPair range = VisibleRange(Owner());
    const int main = Owner().MainTabVisibleIndex();
    // The main tab first, so that its neighbours never cover it.
    if (main >= range.First && main <= range.Second && main >= 0) DrawTab(main);
    // This order works because DrawTab takes each opaque tab's region out of the clip after
    // drawing it.
    for (int i = range.First; i >= 0 && i <= range.Second; ++i)
        if (i != main) DrawTab(i);
}

void TcxPCTabsPainter::TabChanged(int visibleIndex, int changeKind)
{
    // A change of extent in a tab that is not the main one invalidates its side's whole strip of
    // tabs, since the others move. Otherwise only this tab repaints, and the caption bitmap is
    // dropped only for vertical text.
    if (changeKind == pctcSide && !IsMainTab(visibleIndex)) {
        Owner().InvalidateRect(IsNearSide(TabSide(Owner(), Tab(visibleIndex))) ? Owner().NearTabsRect() : Owner().FarTabsRect());
        return;
    }
    if (IsVerticalText(Owner())) Tab(visibleIndex).CaptionBitmap.reset();
    InvalidateTab(visibleIndex);
}

// ---- "Flat" ----------------------------------------------------------------------------------

bool TcxPCFlatPainter::TClass::IsDefaultForLookAndFeel(const TcxLookAndFeel* lookAndFeel) const
{
    return lookAndFeel && lookAndFeel->Painter()->PainterStyle() == lfsFlat;
}

std::unique_ptr<TcxRegion> TcxPCFlatPainter::TabRegion(int visibleIndex)
{
    // The Tabs painter's extra pixel toward the page is not added to the main tab's region here.
    return TcxPCCustomPainter::TabRegion(visibleIndex);
}

TPoint TcxPCFlatPainter::NavigatorGlyphOffset(TcxPCNavigatorButton button, const TRect& rect) const
{
    TPoint p = TcxPCTabsPainter::NavigatorGlyphOffset(button, rect);
    return {p.X - 1, p.Y - 1};
}

void TcxPCFlatPainter::DrawNavigatorButtonFrame(TRect& rect, TcxPCNavigatorButtonState state)
{
    if (state == nbsPressed)
        DrawPCFlatFrame(Canvas(), rect, clBtnShadow, clBtnHighlight);
    else
        DrawPCFlatFrame(Canvas(), rect, clBtnHighlight, clBtnShadow);
}

void TcxPCFlatPainter::DrawPageFrame(const TRect& rect)
{
    TRect r = rect;
    DrawPCFlatFrame(Canvas(), r, clBtnHighlight, clBtnShadow);
}

void TcxPCFlatPainter::DrawTabOutline(int visibleIndex)
{
    const TcxTab& tab = Tab(visibleIndex);
    const TcxTabPosition side = TabSide(Owner(), tab);
    const TcxTabSideMap m(side, TabRect(Owner(), tab));
    const int U = m.Length(), V = m.Thickness();
    const bool lit = IsNearSide(side);
    // The inner lines take the tab's background lightened by 85 percent: brightness 50 becomes 92.
    const TColor lt = Light(TabBackgroundColor(visibleIndex), 85);
    TcxCanvas& c = Canvas();
    const auto line = [&](TPoints points, TColor color) { Line(c, m.Points(std::move(points)), color); };
    // The outer edge and its inner line take the first end's colours on near sides only.
    line({{0, V - 1}, {0, 2}, {1, 1}}, clBtnHighlight);
    // The outer edge is highlighted on near sides and shadowed on far ones.
    line({{2, 0}, {U - 3, 0}, {U - 2, 1}}, lit ? clBtnHighlight : clBtnShadow);
    line({{U - 1, 2}, {U - 1, V - 1}}, clBtnShadow);
    line({{1, V - 1}, {1, 2}}, lt);
    line({{2, 1}, {U - 3, 1}, {U - 2, 2}, {U - 2, V - 1}}, lit ? lt : clBtnFace);
}

void TcxPCFlatPainter::DrawTabFrame(TcxTab&, int visibleIndex)
{
    DrawClassicTabBody(visibleIndex);
    DrawTabOutline(visibleIndex);
    // Unlike the Tabs style, there is no main-tab opening.
    DrawTabCorners(visibleIndex);
}

// ---- button styles ---------------------------------------------------------------------------

TcxPCButtonedPainter::TcxPCButtonedPainter(IcxPCOwner& owner) : TcxPCStandardPainter(owner)
{
    m_pattern = std::make_unique<TBitmap>();
    m_pattern->SetSize(8, 8);
    // An 8 by 8 checkerboard: pixels with an odd x + y take the highlight, the others the 3-D
    // light.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) m_pattern->Canvas().SetPixel(x, y, (x + y) % 2 ? clBtnHighlight : cl3DLight);
}

TcxPCButtonedPainter::~TcxPCButtonedPainter() = default;

TRect TcxPCButtonedPainter::ContentRect() const
{
    // Buttons keep the content rectangle 2 pixels clear of the sides that have rows.
    return MoveTabSides(Owner(), TcxPCStandardPainter::ContentRect(), -2);
}

TColor TcxPCButtonedPainter::TabBackgroundColor(int visibleIndex) const
{
    if (Tab(visibleIndex).Highlighted) return clHighlight;
    const TColor c = TabColor(visibleIndex);
    if (c != clDefault) return c;
    // Without its own colour the main tab takes the highlight colour, the others the button face.
    return IsMainTab(visibleIndex) ? clBtnHighlight : clBtnFace;
}

TcxPCPair TcxPCButtonedPainter::TextPadding(int) const { return HasImages() ? TcxPCPair{3, 4} : TcxPCPair{4, 4}; }

bool TcxPCButtonedPainter::IsTabActiveLook(int visibleIndex) const
{
    // The tab being tracked never gets the active metrics, though IsTabDownLook still draws it
    // down; pressed, held-down and main tabs are active.
    if (visibleIndex == Owner().TrackingVisibleIndex()) return false;
    return visibleIndex == Owner().PressedVisibleIndex() || Tab(visibleIndex).Down || IsMainTab(visibleIndex);
}

bool TcxPCButtonedPainter::IsTabDownLook(int visibleIndex) const
{
    return visibleIndex == Owner().PressedVisibleIndex() || Tab(visibleIndex).Down || IsMainTab(visibleIndex) ||
           visibleIndex == Owner().TrackingVisibleIndex();
}

void TcxPCButtonsPainter::DrawTabFrame(TcxTab& tab, int visibleIndex)
{
    TRect r = TabRect(Owner(), tab);
    // Down tabs swap the frames' colours; either frame leaves r two pixels inside, where the fill
    // and the focus rectangle go.
    if (IsTabDownLook(visibleIndex))
        DrawPC3DFrame(Canvas(), r, cl3DDkShadow, clBtnHighlight, clBtnShadow, cl3DLight);
    else
        DrawPC3DFrame(Canvas(), r, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow);
    FillRectColor(r, TabBackgroundColor(visibleIndex));
    DrawFocusRect(visibleIndex, r);
}

void TcxPCFlatButtonsPainter::DrawTabFrame(TcxTab& tab, int visibleIndex)
{
    TRect r = TabRect(Owner(), tab);
    const TRect outer = r;
    // A down tab gets a one-pixel flat frame and keeps its focus rectangle two pixels inside. A
    // hot or tracked tab gets a raised frame that leaves r one pixel inside, and any other tab no
    // frame at all.
    if (IsTabDownLook(visibleIndex)) {
        DrawPCFlatFrame(Canvas(), r, cl3DDkShadow, cl3DLight);
        r = InflateRect(outer, -2, -2);
    } else if (visibleIndex == Owner().HotTrackVisibleIndex() || visibleIndex == Owner().TrackingVisibleIndex()) {
        DrawPCFlatFrame(Canvas(), r, clBtnHighlight, clBtnShadow);
    }
    // Wherever a frame was drawn the fill covers everything inside the one-pixel frame, so a down
    // tab's fill also takes the ring around its focus rectangle.
    FillRectColor(outer == r ? r : InflateRect(outer, -1, -1), TabBackgroundColor(visibleIndex));
    DrawFocusRect(visibleIndex, r);
}

void TcxPCFlatButtonsPainter::DrawSeparator(int visibleIndex)
{
    const int next = visibleIndex + 1;
    const TcxPCPair range = VisibleRange(Owner());
    // The last tab of the range has nothing after it.
    if (next > range.Second) return;
    const TcxTab& tab = Tab(visibleIndex);
    const TcxTab& following = Tab(next);
    const TRect a = TabRect(Owner(), tab), b = TabRect(Owner(), following);
    // Rotated tabs also stand beside the tab of the next row that starts where they start; the
    // gap between rows runs across them.
    const bool acrossRows = following.Row != tab.Row;
    // Across rows, a separator is drawn only for rotated tabs on consecutive rows that start at
    // the same place.
    if (acrossRows
        && (!Owner().Rotate() || following.Row != tab.Row + 1 || (SidesPosition() ? a.Top != b.Top : a.Left != b.Left)))
        return;
    const int gap = acrossRows ? TabsDistance().Second : TabsDistance().First;
    // The gap must hold the separator's two lines.
    if (gap < 2) return;
    Canvas().PushClipRegion();
    // A horizontal separator stands between tabs stacked vertically: side tabs within a row, or
    // rotated top and bottom tabs across rows. The gap takes the control's colour, with a shadow
    // line then a highlight line centred in it: a gap of 10 puts them at start + 4.
    if (SidesPosition() != acrossRows) {
        const bool down = b.Top >= a.Bottom;
        const int start = down ? a.Bottom : b.Bottom;
        const TRect area{a.Left, start, a.Right, start + gap};
        FillRectColor(area, Owner().Color());
        const int y = start + (gap - 2) / 2;
        FillRectColor({a.Left, y, a.Right, y + 1}, clBtnShadow);
        FillRectColor({a.Left, y + 1, a.Right, y + 2}, clBtnHighlight);
        Canvas().PopClipRegion();
        // The gap is cut out of the clip so later drawing leaves the separator alone.
        Canvas().ExcludeFromClip(area);
        return;
    }
    const bool right = b.Left >= a.Right;
    const int start = right ? a.Right : b.Right;
    const TRect area{start, a.Top, start + gap, a.Bottom};
    FillRectColor(area, Owner().Color());
    const int x = start + (gap - 2) / 2;
    FillRectColor({x, a.Top, x + 1, a.Bottom}, clBtnShadow);
    FillRectColor({x + 1, a.Top, x + 2, a.Bottom}, clBtnHighlight);
    Canvas().PopClipRegion();
    Canvas().ExcludeFromClip(area);
}

void TcxPCFlatButtonsPainter::PaintTabs()
{
    const TcxPCPair range = VisibleRange(Owner());
    for (int i = range.First; i >= 0 && i <= range.Second; ++i) {
        DrawTab(i);
        // Each tab's separator is drawn right after the tab, toward the next one.
        DrawSeparator(i);
    }
}

// ---- registration ----------------------------------------------------------------------------

namespace {
std::vector<TcxPCPainterClass> RegisteredStyles()
{
    // The nine painter classes of this unit, in one list shared by registration and
    // unregistration.
    return {TcxPCTabsPainter::StaticClass(),      TcxPCButtonsPainter::StaticClass(),   TcxPCFlatButtonsPainter::StaticClass(),
            TcxPCExtraFlatPainter::StaticClass(), TcxPCUltraFlatPainter::StaticClass(), TcxPCFlatPainter::StaticClass(),
            TcxPCOffice11Painter::StaticClass(),  TcxPCSlantedPainter::StaticClass(),   TcxPCOneNotePainter::StaticClass()};
}
}  // namespace

TUnitInitialization cxPCPaintersUnit()
{
    // Initialisation registers each class with the factory; finalisation unregisters them in the
    // same order.
    return {"cxPCPainters",
            [] {
                for (TcxPCPainterClass c : RegisteredStyles()) TcxPCPaintersFactory::RegisterPainterClass(c);
            },
            [] {
                for (TcxPCPainterClass c : RegisteredStyles()) TcxPCPaintersFactory::UnregisterPainterClass(c);
            }};
}

}  // namespace cx
