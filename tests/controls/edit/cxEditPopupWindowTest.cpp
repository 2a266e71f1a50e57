// The drop-down form's geometry as pure functions: border and client-edge widths, each side's
// extent, the layout of grip and close button, the sizing zones and their cursors, the minimum
// size, the size on opening, the corner the grip goes to and the shadow region; and what a native
// frame asks of visual styles.
#include "controls/edit/cxEditPopupWindow.h"

#include "EditTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

using namespace cx;
using namespace platform;
using edittest::EditUnits;
using paintertest::DrawnParts;
using paintertest::RecordingThemeBackend;

namespace platform {
inline void PrintTo(const TSize& s, std::ostream* os) { *os << "(" << s.cx << "x" << s.cy << ")"; }
}  // namespace platform

namespace {

// A panel 17 pixels high whose drag band is 17 wide.
const TcxEditPopupPanelMetrics kPopupPanel{17, 17, 17, false, {}};

TcxEditPopupFrame PopupFrame(TcxEditPopupBorderStyle style, bool clientEdge = false, bool shadow = false,
                             bool sysPanel = false, int corner = epgcBottomRight)
{
    TcxEditPopupFrame f;
    f.BorderStyle = style;
    f.ClientEdge = clientEdge;
    f.Shadow = shadow;
    f.SysPanel = sysPanel;
    f.GripCorner = corner;
    return f;
}

// The sizeable single-line frame with the grip panel and a close button.
TcxEditPopupFrame SizeablePopupFrame(int corner)
{
    TcxEditPopupFrame f = PopupFrame(epbsSingle, false, false, true, corner);
    f.Sizeable = true;
    f.CloseButton = true;
    return f;
}

TEST(EditPopupGeometry, BorderAndClientEdgeWidthsFollowTheStyle)
{
    struct Case {
        TcxEditPopupBorderStyle style;
        bool native;
        bool clientEdge;
        int border;
        int edge;
    };
    const Case cases[] = {
        {epbsDefault, false, false, 0, 0}, {epbsSingle, false, false, 1, 0}, {epbsFrame3D, false, false, 4, 0},
        {epbsFlat, false, false, 2, 0},    {epbsDefault, false, true, 0, 0},  {epbsSingle, false, true, 1, 2},
        {epbsFrame3D, false, true, 4, 2},  {epbsFlat, false, true, 2, 1},     {epbsFrame3D, true, false, 1, 0},
        {epbsFlat, true, true, 1, 2},
    };
    for (const Case& c : cases) {
        TcxEditPopupFrame f = PopupFrame(c.style, c.clientEdge);
        f.NativeStyle = c.native;
        EXPECT_EQ(EditPopupBorderWidth(f), c.border) << int(c.style) << " native " << c.native;
        EXPECT_EQ(EditPopupClientEdgeWidth(f), c.edge) << int(c.style) << " edge " << c.clientEdge;
    }
    // A skin's client edge is two pixels whatever the border.
    TcxEditPopupFrame skinned = PopupFrame(epbsFlat, true);
    skinned.SkinPainter = true;
    EXPECT_EQ(EditPopupClientEdgeWidth(skinned), 2);
}

TEST(EditPopupGeometry, PanelHeightTakesARequestOnlyAboveTheMinimum)
{
    struct Case {
        int requested, hScroll, sizeButton, minimum, height;
    };
    const Case cases[] = {{0, 17, 18, 18, 18}, {30, 17, 18, 18, 30}, {10, 17, 18, 18, 18}, {18, 20, 16, 20, 20}};
    for (const Case& c : cases) {
        const TcxEditPopupPanelMetrics m = EditPopupPanelMetrics(c.requested, c.hScroll, c.sizeButton);
        EXPECT_EQ(m.MinimumHeight, c.minimum) << c.requested;
        EXPECT_EQ(m.Height, c.height) << c.requested;
        EXPECT_EQ(m.SizingZoneWidth, c.minimum);
    }
}

TEST(EditPopupGeometry, SideExtentsAddShadowAndThePanelOnTheGripSide)
{
    TcxEditPopupFrame native = PopupFrame(epbsDefault, false, true, true);
    native.NativeStyle = true;
    TcxEditPopupFrame skinned = PopupFrame(epbsDefault, false, false, true);
    skinned.SkinPainter = true;
    struct Case {
        const char* name;
        TcxEditPopupFrame frame;
        TRect extents;
    };
    const Case cases[] = {
        {"plain", PopupFrame(epbsDefault), {0, 0, 0, 0}},
        {"3D, edge, shadow, panel below", PopupFrame(epbsFrame3D, true, true, true), {6, 6, 9, 26}},
        {"single, panel above with its line", PopupFrame(epbsSingle, false, false, true, epgcTopLeft), {1, 19, 1, 1}},
        {"native, shadow, panel below with its line", native, {1, 1, 4, 22}},
        {"flat, panel above without a line", PopupFrame(epbsFlat, false, false, true, epgcTopRight), {2, 19, 2, 2}},
        {"skinned, panel below with its line", skinned, {1, 1, 1, 19}},
    };
    for (const Case& c : cases) EXPECT_EQ(EditPopupSideExtents(c.frame, kPopupPanel), c.extents) << c.name;
}

TEST(EditPopupGeometry, LayoutPutsGripAndCloseButtonAtOppositeEndsOfThePanel)
{
    struct Case {
        int corner;
        TRect client, inner, gripZone, grip, close;
    };
    const Case cases[] = {
        {epgcBottomRight, {1, 1, 199, 131}, {1, 1, 199, 149}, {184, 134, 199, 149}, {182, 132, 197, 147}, {4, 134, 17, 147}},
        {epgcTopLeft, {1, 19, 199, 149}, {1, 1, 199, 149}, {1, 1, 16, 16}, {3, 3, 18, 18}, {183, 3, 196, 16}},
        {epgcBottomLeft, {1, 1, 199, 131}, {1, 1, 199, 149}, {1, 134, 16, 149}, {3, 132, 18, 147}, {183, 134, 196, 147}},
    };
    for (const Case& c : cases) {
        const TcxEditPopupLayout l = EditPopupLayout(SizeablePopupFrame(c.corner), kPopupPanel, {200, 150});
        EXPECT_EQ(l.Client, c.client) << c.corner;
        EXPECT_EQ(l.Inner, c.inner) << c.corner;
        EXPECT_EQ(l.GripZone, c.gripZone) << c.corner;
        EXPECT_EQ(l.Grip, c.grip) << c.corner;
        EXPECT_EQ(l.CloseButton, c.close) << c.corner;
    }
}

// Without a panel the inner rectangle leaves out the client edge and the shadow; with one, the shadow alone.
TEST(EditPopupGeometry, InnerRectangleWithoutAPanelLeavesOutClientEdgeAndShadow)
{
    const TcxEditPopupLayout l = EditPopupLayout(PopupFrame(epbsFlat, true, true), kPopupPanel, {100, 80});
    EXPECT_EQ(l.Inner, (TRect{3, 3, 94, 74}));
    EXPECT_EQ(l.Client, (TRect{3, 3, 94, 74}));
    EXPECT_TRUE(l.GripZone.IsEmpty());
    EXPECT_TRUE(l.CloseButton.IsEmpty());
    // With a panel the client edge goes round the content only: the panel, and the grip in it,
    // reach to the border.
    const TcxEditPopupLayout panel = EditPopupLayout(PopupFrame(epbsFlat, true, true, true), kPopupPanel, {100, 80});
    EXPECT_EQ(panel.Inner, (TRect{2, 2, 95, 75}));
    EXPECT_EQ(panel.Client, (TRect{3, 3, 94, 57}));
}

TEST(EditPopupGeometry, SizingZonesFollowTheGripCorner)
{
    const TSize size{200, 150};
    struct Case {
        int corner;
        TPoint p;
        TcxEditPopupSizingZone zone;
    };
    const Case cases[] = {
        {epgcBottomRight, {190, 140}, {true, 1, 1}},   // the grip
        {epgcBottomRight, {100, 60}, {false, 0, 0}},   // the content
        {epgcBottomRight, {199, 60}, {true, 1, 0}},    // the right border
        {epgcBottomRight, {0, 60}, {true, 0, 0}},      // the border away from the grip
        {epgcBottomRight, {100, 0}, {true, 0, 0}},     // the top border, away from it too
        {epgcBottomRight, {100, 149}, {true, 0, 1}},   // the bottom border
        {epgcBottomRight, {250, 10}, {false, 0, 0}},   // outside
        {epgcBottomRight, {100, 150}, {false, 0, 0}},  // outside, below
        {epgcTopLeft, {-1, 60}, {false, 0, 0}},        // outside, to the left
        {epgcTopLeft, {100, -1}, {false, 0, 0}},       // outside, above
        {epgcTopLeft, {5, 5}, {true, -1, -1}},         // the grip at the top left
        {epgcTopLeft, {0, 60}, {true, -1, 0}},         // its left border
        {epgcTopLeft, {100, 0}, {true, 0, -1}},        // its top border
        {epgcTopLeft, {199, 149}, {true, 0, 0}},       // the corner away from it
        {epgcTopLeft, {199, 60}, {true, 0, 0}},        // the right border
        {epgcTopLeft, {100, 149}, {true, 0, 0}},       // the bottom border
        // A border pixel within the band's width of a sizing side sizes that side too.
        {epgcBottomRight, {183, 149}, {true, 1, 1}},   // the band's first pixel on the bottom
        {epgcBottomRight, {182, 149}, {true, 0, 1}},   // one before it
        {epgcBottomRight, {199, 133}, {true, 1, 1}},   // the band's first pixel on the right
        {epgcBottomRight, {199, 132}, {true, 1, 0}},
        {epgcTopLeft, {16, 0}, {true, -1, -1}},        // the band's last pixel on the top
        {epgcTopLeft, {17, 0}, {true, 0, -1}},
        {epgcTopLeft, {0, 16}, {true, -1, -1}},
        {epgcTopLeft, {0, 17}, {true, -1, 0}},
    };
    for (const Case& c : cases) {
        const TcxEditPopupFrame f = SizeablePopupFrame(c.corner);
        const TcxEditPopupLayout l = EditPopupLayout(f, kPopupPanel, size);
        EXPECT_EQ(EditPopupSizingZoneAt(f, l, kPopupPanel, size, c.p), c.zone)
            << c.corner << " at " << c.p.X << "," << c.p.Y;
    }
    TcxEditPopupFrame fixed = SizeablePopupFrame(epgcBottomRight);
    fixed.Sizeable = false;
    const TcxEditPopupLayout l = EditPopupLayout(fixed, kPopupPanel, size);
    EXPECT_FALSE(EditPopupSizingZoneAt(fixed, l, kPopupPanel, size, {199, 149}).Found);
}

TEST(EditPopupGeometry, EachSizingDirectionHasItsCursor)
{
    struct Case {
        int horz, vert;
        TCursor cursor;
    };
    const Case cases[] = {{-1, -1, crSizeNWSE}, {1, 1, crSizeNWSE}, {-1, 1, crSizeNESW}, {1, -1, crSizeNESW},
                          {1, 0, crSizeWE},     {-1, 0, crSizeWE},  {0, 1, crSizeNS},    {0, -1, crSizeNS},
                          {0, 0, crDefault}};
    for (const Case& c : cases) EXPECT_EQ(EditPopupSizingCursor(c.horz, c.vert), c.cursor) << c.horz << "," << c.vert;
}

TEST(EditPopupGeometry, MinimumSizeKeepsRoomForThePanelsButtons)
{
    const TcxEditPopupFrame sizeable = SizeablePopupFrame(epgcBottomRight);
    const TcxEditPopupLayout l = EditPopupLayout(sizeable, kPopupPanel, {200, 150});
    const TRect extents = EditPopupSideExtents(sizeable, kPopupPanel);
    EXPECT_EQ(EditPopupMinimumSize(sizeable, l, extents), (TSize{13 + 15 + 10, 20}));
    TcxEditPopupFrame fixed = sizeable;
    fixed.Sizeable = false;
    EXPECT_EQ(EditPopupMinimumSize(fixed, EditPopupLayout(fixed, kPopupPanel, {200, 150}), extents), (TSize{2, 20}));
    // Without the panel a sizeable popup needs no room for its buttons.
    TcxEditPopupFrame noPanel = sizeable;
    noPanel.SysPanel = false;
    const TRect bare = EditPopupSideExtents(noPanel, kPopupPanel);
    EXPECT_EQ(EditPopupMinimumSize(noPanel, EditPopupLayout(noPanel, kPopupPanel, {200, 150}), bare),
              (TSize{bare.Left + bare.Right, bare.Top + bare.Bottom}));
}

TEST(EditPopupGeometry, SizeOnOpeningFollowsAutoSizeAndTheSetSizes)
{
    const TRect extents{2, 2, 2, 2};
    const TSize minimum{4, 4}, content{100, 80};
    const int ownerWidth = 150;
    struct Case {
        const char* name;
        TcxEditPopupSizing sizing;
        TSize size;
    };
    const Case cases[] = {
        {"auto size: content and frame", {true, false, false, 0, 0, 0, 0}, {104, 84}},
        {"width 0: the owner's", {false, false, false, 0, 0, 0, 0}, {150, 4}},
        {"set sizes", {false, false, false, 300, 200, 0, 0}, {300, 200}},
        {"sizeable: at least the minimums", {false, true, false, 300, 200, 400, 250}, {400, 250}},
        {"auto size above a smaller minimum", {true, true, false, 0, 0, 50, 50}, {104, 84}},
        {"height 0: the minimum height", {false, false, false, 0, 0, 0, 60}, {150, 60}},
        {"a set height below the frame's minimum: the minimum", {false, false, false, 300, 2, 0, 0}, {300, 4}},
        {"not sizeable: auto size below its minimum height", {true, false, false, 0, 0, 0, 200}, {104, 84}},
        {"not sizeable: set sizes below its minimums", {false, false, false, 300, 200, 400, 250}, {300, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitEditPopupSize(c.sizing, content, ownerWidth, extents, minimum), c.size) << c.name;
}

TEST(EditPopupGeometry, ADragStopsAtTheMinimums)
{
    EXPECT_EQ(ConstrainEditPopupSize({50, 40}, {38, 20}, 100, 0), (TSize{100, 40}));
    EXPECT_EQ(ConstrainEditPopupSize({20, 10}, {38, 20}, 0, 0), (TSize{38, 20}));
    EXPECT_EQ(ConstrainEditPopupSize({300, 200}, {38, 20}, 100, 100), (TSize{300, 200}));
    EXPECT_EQ(ConstrainEditPopupSize({300, 50}, {38, 20}, 100, 120), (TSize{300, 120}));
}

TEST(EditPopupGeometry, TheGripGoesToTheSideAwayFromTheOwner)
{
    const TRect work{0, 0, 800, 600};
    const TRect owner{100, 500, 220, 521};
    const TRect nearRight{700, 100, 790, 121};
    struct Case {
        const char* name;
        TRect popup, owner;
        TcxPopupAlignHorz horz;
        int corner;
        TcxPopupAlignVert vert = pavBottom;
    };
    const Case cases[] = {
        {"below", {100, 521, 300, 621}, owner, pahLeft, epgcBottomRight},
        {"above", {100, 400, 300, 500}, owner, pahLeft, epgcTopRight},
        {"below, right-aligned", {20, 521, 220, 621}, owner, pahRight, epgcBottomLeft},
        {"above, right-aligned", {20, 400, 220, 500}, owner, pahRight, epgcTopLeft},
        {"pushed left by the work area", {600, 121, 800, 221}, nearRight, pahLeft, epgcBottomLeft},
        // Opened sideways, level with the editor's bottom.
        {"beside, to the left", {0, 421, 100, 521}, owner, pahLeft, epgcTopLeft},
        {"beside, to the right", {220, 421, 320, 521}, owner, pahRight, epgcTopRight},
        {"beside, to the right, aligned to the top", {220, 421, 320, 521}, owner, pahRight, epgcBottomRight, pavTop},
        {"beside, pushed up by the work area", {220, 400, 320, 600}, {100, 560, 220, 581}, pahLeft, epgcTopRight},
        {"below, right-aligned, at the work area's left", {0, 121, 220, 221}, {10, 100, 220, 121}, pahRight,
         epgcBottomRight},
        {"beside, to the right up to the work area's right", {600, 100, 800, 200}, {500, 100, 600, 121}, pahLeft,
         epgcBottomRight},
        {"below, down to the work area's bottom", {100, 321, 300, 600}, {100, 300, 220, 321}, pahLeft, epgcBottomRight},
    };
    for (const Case& c : cases) EXPECT_EQ(EditPopupGripCorner(c.popup, c.owner, work, c.horz, c.vert), c.corner) << c.name;
}

// The window shows its body and the shadow under and right of it, never the corners the shadow
// leaves, and a popup above its editor casts no shadow over the editor.
TEST(EditPopupGeometry, ShadowRegionShowsTheShadowButNotOverTheEditor)
{
    TcxEditPopupFrame below = PopupFrame(epbsSingle, false, true);
    TcxEditPopupFrame above = below;
    above.GripCorner = epgcTopRight;
    const TRect popupBelow{100, 200, 200, 260}, ownerAbove{100, 179, 180, 200};
    const TRect popupAbove{100, 100, 200, 160}, ownerBelow{110, 160, 190, 181};
    struct Case {
        const char* name;
        const TcxEditPopupFrame& frame;
        TRect popup, owner;
        QPoint p;
        bool shown;
    };
    const Case cases[] = {
        {"body", below, popupBelow, ownerAbove, {1, 1}, true},
        {"bottom-right shadow", below, popupBelow, ownerAbove, {98, 58}, true},
        {"corner right of the body's top", below, popupBelow, ownerAbove, {98, 1}, false},
        {"corner under the body's left", below, popupBelow, ownerAbove, {1, 58}, false},
        {"above: shadow beside the editor", above, popupAbove, ownerBelow, {5, 58}, true},
        {"above: no shadow over the editor", above, popupAbove, ownerBelow, {50, 58}, false},
        {"above: shadow past the editor's right less 3", above, popupAbove, ownerBelow, {90, 58}, true},
        {"above: the first pixel past the editor's right less 3", above, popupAbove, ownerBelow, {87, 58}, true},
        {"above: the last pixel over the editor", above, popupAbove, ownerBelow, {86, 58}, false},
        {"above: the last pixel left of the editor", above, popupAbove, ownerBelow, {9, 58}, true},
        {"above: the first pixel over the editor", above, popupAbove, ownerBelow, {10, 58}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditPopupShadowRegion(c.frame, c.popup, c.owner).contains(c.p), c.shown) << c.name;
    TcxEditPopupFrame native = below;
    native.NativeStyle = true;
    EXPECT_TRUE(EditPopupShadowRegion(native, popupBelow, ownerAbove).isEmpty());
    EXPECT_TRUE(EditPopupShadowRegion(PopupFrame(epbsSingle), popupBelow, ownerAbove).isEmpty());
}

// ---- painting -------------------------------------------------------------------------------

class EditPopupPaintTest : public paintertest::PainterFixture {
protected:
    // The popup's frame painted at 120 by 90 with its grip in `corner`.
    TcxCustomEditPopupWindowViewInfo& Painted(int corner)
    {
        Reset(120, 90);
        view.Frame = SizeablePopupFrame(corner);
        view.Bounds = {0, 0, 120, 90};
        view.CalculateLayout();
        view.PaintTo(*cx);
        return view;
    }
    TcxCustomEditPopupWindowViewInfo view;
};

// From its corner, whichever it is, the grip draws bands of lines: a face line, two shadow lines,
// a highlight line, each from one of the corner's edges to the other.
TEST_F(EditPopupPaintTest, TheGripDrawsBandsOfFaceShadowAndHighlightFromItsCorner)
{
    for (const int corner : {epgcBottomRight, epgcBottomLeft, epgcTopRight, epgcTopLeft}) {
        SCOPED_TRACE(corner);
        const TRect g = Painted(corner).Layout.Grip;
        ASSERT_GE(g.Height(), 13);
        const bool left = IsLeftGripCorner(corner), top = IsTopGripCorner(corner);
        const int cx = left ? g.Left : g.Right - 1, cy = top ? g.Top : g.Bottom - 1;
        const int sx = left ? 1 : -1, sy = top ? 1 : -1;
        const auto letter = [this](int x, int y) {
            return testsupport::PixelMap(image, paintertest::TestLegend(), x, y, x + 1, y + 1).front();
        };
        std::string alongRow, alongColumn;
        for (int k = 1; k <= 8; ++k) {
            alongRow += letter(cx + sx * k, cy);
            alongColumn += letter(cx, cy + sy * k);
        }
        EXPECT_EQ(alongRow, "FSSHFSSH");
        EXPECT_EQ(alongColumn, "FSSHFSSH");
    }
}

// A single border's line parts the content from the panel, on the side of the grip.
TEST_F(EditPopupPaintTest, ALineSeparatesThePanelOnTheGripsSide)
{
    for (const int corner : {epgcBottomRight, epgcTopLeft}) {
        SCOPED_TRACE(corner);
        const TcxCustomEditPopupWindowViewInfo& v = Painted(corner);
        const int y = IsTopGripCorner(corner) ? v.Layout.Client.Top - 1 : v.Layout.Client.Bottom;
        EXPECT_EQ(image.pixel(60, y), ColorToQRgb(clBtnText));
        EXPECT_EQ(image.pixel(60, 0), ColorToQRgb(clBtnText));  // the border
        EXPECT_EQ(image.pixel(60, (v.Layout.Client.Top + v.Layout.Client.Bottom) / 2), ColorToQRgb(clBtnFace));
    }
}

// A client edge with a panel goes round the content only: its two sunken lines lie between the
// content and the panel, on the grip's side.
TEST_F(EditPopupPaintTest, AClientEdgeLiesBetweenTheContentAndThePanel)
{
    const auto letter = [this](int x, int y) {
        return testsupport::PixelMap(image, paintertest::TestLegend(), x, y, x + 1, y + 1).front();
    };
    for (const int corner : {epgcBottomRight, epgcTopLeft}) {
        SCOPED_TRACE(corner);
        Reset(120, 90);
        view.Frame = SizeablePopupFrame(corner);
        view.Frame.ClientEdge = true;
        view.Bounds = {0, 0, 120, 90};
        view.CalculateLayout();
        view.PaintTo(*cx);
        const TRect c = view.Layout.Client;
        // From the content outwards: the inner line, then the outer one.
        const bool top = IsTopGripCorner(corner);
        const std::string lines{letter(60, top ? c.Top - 1 : c.Bottom), letter(60, top ? c.Top - 2 : c.Bottom + 1)};
        EXPECT_EQ(lines, top ? "DS" : "LH");
        EXPECT_EQ(letter(60, (c.Top + c.Bottom) / 2), 'F');
    }
}

// A 3D frame's third ring from the outside takes the inactive border's colour where a client edge
// follows it, and the face otherwise; a popup edit's frame always has it.
TEST_F(EditPopupPaintTest, AThreeDFrameMarksAClientEdgeInItsThirdRing)
{
    struct Case {
        const char* name;
        bool popupEdit, clientEdge;
        TColor third, fourth;
    };
    const Case cases[] = {{"plain", false, false, clBtnFace, cl3DDkShadow},
                          {"with a client edge", false, true, clInactiveBorder, clBtnFace},
                          {"popup edit", true, false, clInactiveBorder, clBtnFace}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(120, 90);
        TcxPopupEditPopupWindowViewInfo popupEdit;
        TcxCustomEditPopupWindowViewInfo& v = c.popupEdit ? popupEdit : view;
        v.Frame = PopupFrame(epbsFrame3D, c.clientEdge);
        v.Bounds = {0, 0, 120, 90};
        v.CalculateLayout();
        v.PaintTo(*cx);
        // Two raised edges outside it.
        EXPECT_EQ(image.pixel(60, 0), ColorToQRgb(cl3DLight));
        EXPECT_EQ(image.pixel(60, 1), ColorToQRgb(clBtnHighlight));
        EXPECT_EQ(image.pixel(60, 2), ColorToQRgb(c.third));
        EXPECT_EQ(image.pixel(2, 45), ColorToQRgb(c.third));
        // Inside it, a plain frame ends in a sunken edge; a client edge or a popup edit's frame in the face.
        EXPECT_EQ(image.pixel(60, 3), ColorToQRgb(c.fourth));
        EXPECT_EQ(image.pixel(3, 45), ColorToQRgb(c.fourth));
    }
}

// From the outside in, each frame paints its rings down the popup's top edge before the face:
// a flat border's two raised lines, a 3D frame's two raised edges and its sunken one, a client
// edge's two sunken ones (inside a native border too), the top grip's panel filled with the face
// between its buttons, and the shadow beside the body.
TEST_F(EditPopupPaintTest, EachFramePaintsItsRingsDownTheTopEdge)
{
    TcxEditPopupFrame nativeFlatEdge = PopupFrame(epbsFlat, true);
    nativeFlatEdge.NativeStyle = true;
    TcxEditPopupFrame topPanel = SizeablePopupFrame(epgcTopLeft);
    topPanel.CloseButton = false;
    TcxEditPopupFrame flatTopPanel = topPanel;
    flatTopPanel.BorderStyle = epbsFlat;
    TcxEditPopupFrame skinnedFlat = PopupFrame(epbsFlat);
    skinnedFlat.SkinPainter = true;
    struct Case {
        const char* name;
        TcxEditPopupFrame frame;
        int x;
        std::string column;  // y = 0.. downwards
    };
    const Case cases[] = {
        {"flat", PopupFrame(epbsFlat), 60, "LHFF"},
        {"3D", PopupFrame(epbsFrame3D), 60, "LHFDF"},
        {"native flat with a client edge", nativeFlatEdge, 60, "TSDF"},
        {"a skin's frame is one line whatever the border", skinnedFlat, 60, "TFF"},
        {"a panel at the top, away from the grip", topPanel, 60, "TFFFFFFFFFFFFFFFFFFT"},
        {"a flat frame's panel has no line below it", flatTopPanel, 60, "LHFFFFFFFFFFFFFFFFFFFF"},
        {"shadow right of the body", PopupFrame(epbsSingle, false, true), 117, "...SS"},
    };
    const auto letter = [this](int x, int y) {
        return testsupport::PixelMap(image, paintertest::TestLegend(), x, y, x + 1, y + 1).front();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(120, 90);
        view.Frame = c.frame;
        view.Bounds = {0, 0, 120, 90};
        view.CalculateLayout();
        view.PaintTo(*cx);
        std::string column;
        for (int y = 0; y < int(c.column.size()); ++y) column += letter(c.x, y);
        EXPECT_EQ(column, c.column);
    }
}

// ---- with visual styles ---------------------------------------------------------------------

using Parts = std::vector<std::pair<int, int>>;

// The sizeable frame with its panel in the native style.
TcxEditPopupFrame ThemedPanelFrame(int corner)
{
    TcxEditPopupFrame f = SizeablePopupFrame(corner);
    f.NativeStyle = true;
    return f;
}

TEST(EditPopupThemeGeometry, ThemedPartsSetThePanelHeightTheGripAndTheCloseButton)
{
    const TcxEditPopupThemeSizes sizes{{13, 11}, {20, 20}};
    const TcxEditPopupPanelMetrics panel = EditPopupPanelMetrics(0, 17, 18, &sizes);
    EXPECT_EQ(panel.MinimumHeight, 20);  // the size box is the tallest
    EXPECT_EQ(panel.Height, 20);
    EXPECT_EQ(panel.SizingZoneWidth, 18);  // the drag band keeps the system's width
    const TcxEditPopupThemeSizes tallCloseButton{{13, 24}, {20, 20}};
    EXPECT_EQ(EditPopupPanelMetrics(0, 17, 18, &tallCloseButton).Height, 24) << "a taller close button sets it";
    struct Case {
        int corner;
        TRect grip, closeButton;
    };
    // 1-pixel native border in a 120 x 90 window; the panel is 20 high on the grip's side.
    const Case cases[] = {
        {epgcBottomRight, {97, 67, 119, 89}, {2, 73, 15, 84}},
        {epgcBottomLeft, {1, 67, 23, 89}, {105, 73, 118, 84}},
        {epgcTopRight, {97, 1, 119, 23}, {2, 5, 15, 16}},
        {epgcTopLeft, {1, 1, 23, 23}, {105, 5, 118, 16}},
    };
    for (const Case& c : cases) {
        const TcxEditPopupLayout l = EditPopupLayout(ThemedPanelFrame(c.corner), panel, {120, 90});
        EXPECT_EQ(l.GripZone, c.grip) << "corner " << c.corner;
        EXPECT_EQ(l.CloseButton, c.closeButton) << "corner " << c.corner;
    }
}

class EditPopupThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<RecordingThemeBackend>(&calls);
        themes = backend.get();
        backend->sizes[{"Window", 18}] = {13, 11};
        backend->sizes[{"ScrollBar", 10}] = {20, 20};
        units = std::make_unique<EditUnits>(std::move(backend));
        image = QImage(120, 90, QImage::Format_RGB32);
        canvas = std::make_unique<TCanvas>(&image);
        cx = std::make_unique<TcxCanvas>(canvas.get());
    }

    void Paint(int closeButtonState)
    {
        viewInfo.Frame = ThemedPanelFrame(epgcBottomRight);
        viewInfo.Bounds = {0, 0, 120, 90};
        viewInfo.CloseButtonState = closeButtonState;
        viewInfo.CalculateLayout();
        viewInfo.PaintCore(*cx);
    }

    std::vector<RecordingThemeBackend::Call> calls;
    RecordingThemeBackend* themes = nullptr;
    std::unique_ptr<EditUnits> units;
    TcxCustomEditPopupWindowViewInfo viewInfo;
    QImage image;
    std::unique_ptr<TCanvas> canvas;
    std::unique_ptr<TcxCanvas> cx;
};

TEST_F(EditPopupThemeTest, FrameGripAndCloseButtonAreTheThemesParts)
{
    for (int state : {1, 2, 3}) {
        calls.clear();
        Paint(state);
        EXPECT_EQ(viewInfo.Panel.MinimumHeight, 20) << "the theme's size box sets the panel's height";
        EXPECT_EQ(DrawnParts(calls, "ListBox"), (Parts{{3, 1}})) << "close button state " << state;
        EXPECT_EQ(DrawnParts(calls, "ScrollBar"), (Parts{{10, 1}})) << "close button state " << state;
        EXPECT_EQ(DrawnParts(calls, "Window"), (Parts{{18, state}})) << "close button state " << state;
    }
    const auto border = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.themeClass == "ListBox"; });
    EXPECT_EQ(border->rect, (TRect{0, 0, 120, 90}));
    const auto close = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.themeClass == "Window"; });
    EXPECT_EQ(close->rect, viewInfo.Layout.CloseButton);
}

// The theme's close button and size box each keep their own true size, whichever is the larger:
// the close button is drawn at its size, the grip at the size box's with a pixel around it (or
// the panel's side where that is larger).
TEST_F(EditPopupThemeTest, TheCloseButtonAndTheGripTakeTheirOwnPartsSizes)
{
    const struct {
        const char* name;
        TSize closeButton, sizeBox;
        std::pair<int, int> grip;
    } cases[] = {
        {"a larger size box", {13, 11}, {20, 20}, {22, 22}},
        {"a larger close button", {26, 24}, {9, 7}, {22, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        themes->sizes[{"Window", 18}] = c.closeButton;
        themes->sizes[{"ScrollBar", 10}] = c.sizeBox;
        calls.clear();
        Paint(1);
        ASSERT_TRUE(viewInfo.Panel.Themed);
        const auto drawn = [this](const char* themeClass) {
            const auto call = std::find_if(calls.begin(), calls.end(),
                                           [themeClass](const auto& each) { return each.themeClass == themeClass; });
            return call == calls.end() ? TRect{} : call->rect;
        };
        const auto size = [](const TRect& r) { return std::pair(r.Width(), r.Height()); };
        EXPECT_EQ(size(drawn("Window")), std::pair(c.closeButton.cx, c.closeButton.cy));
        EXPECT_EQ(size(drawn("ScrollBar")), c.grip);
        EXPECT_EQ(size(viewInfo.Layout.GripZone), c.grip);
    }
}

// A popup without the native look draws its close button as its look does, though a theme is there.
TEST_F(EditPopupThemeTest, ANonNativePanelsCloseButtonIsNoThemePart)
{
    viewInfo.Frame = SizeablePopupFrame(epgcBottomRight);
    viewInfo.Bounds = {0, 0, 120, 90};
    viewInfo.CloseButtonState = 1;
    viewInfo.CalculateLayout();
    ASSERT_FALSE(viewInfo.Panel.Themed);
    viewInfo.PaintCore(*cx);
    for (const auto& call : calls) EXPECT_NE(call.rect, viewInfo.Layout.CloseButton) << call.themeClass.toStdString();
}

// A close button the theme draws partly see-through shows the panel's face through it; an opaque
// one covers its place itself.
TEST_F(EditPopupThemeTest, APartlyTransparentCloseButtonLiesOnThePanelsFace)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        themes->transparent = transparent;
        image.fill(Qt::magenta);
        canvas = std::make_unique<TCanvas>(&image);
        cx = std::make_unique<TcxCanvas>(canvas.get());
        Paint(1);
        cx.reset();
        canvas.reset();  // the painting reaches the image
        const TRect& r = viewInfo.Layout.CloseButton;
        const QRgb expected = transparent ? ColorToQRgb(clBtnFace) : QColor(Qt::magenta).rgb();
        EXPECT_EQ(image.pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), expected);
    }
}

TEST(EditPopupTheme, WithoutAThemeANativePanelKeepsTheClassicGripAndButton)
{
    EditUnits units;
    TcxCustomEditPopupWindowViewInfo viewInfo;
    viewInfo.Frame = ThemedPanelFrame(epgcBottomRight);
    viewInfo.Bounds = {0, 0, 120, 90};
    viewInfo.CalculateLayout();
    EXPECT_FALSE(viewInfo.Panel.Themed);
    const TcxEditPopupLayout classic = EditPopupLayout(viewInfo.Frame, EditPopupPanelMetrics(0), {120, 90});
    EXPECT_EQ(viewInfo.Layout.GripZone, classic.GripZone);
    EXPECT_EQ(viewInfo.Layout.CloseButton, classic.CloseButton);
}

// A theme whose size box has its dots in the bottom-right corner: one marked pixel there.
class GripDotThemeBackend : public RecordingThemeBackend {
public:
    using RecordingThemeBackend::RecordingThemeBackend;
    bool DrawThemeBackground(TdxTheme theme, TDeviceContext& dc, int part, int state, const TRect& rect,
                             const TRect* clip) override
    {
        RecordingThemeBackend::DrawThemeBackground(theme, dc, part, state, rect, clip);
        if (opened[size_t(theme - 1)] == "ScrollBar" && dc.Surface())
            dc.Surface()->setPixel(rect.Right - 1, rect.Bottom - 1, qRgb(255, 0, 0));
        return true;
    }
};

// The theme draws the grip for the bottom-right corner; in every corner its dots lie at the
// popup's own corner, where the sizing starts.
TEST(EditPopupTheme, TheThemedGripsDotsLieInThePopupsCorner)
{
    std::vector<RecordingThemeBackend::Call> calls;
    auto backend = std::make_unique<GripDotThemeBackend>(&calls);
    backend->sizes[{"Window", 18}] = {13, 11};
    backend->sizes[{"ScrollBar", 10}] = {20, 20};
    EditUnits units(std::move(backend));
    const struct {
        int corner;
        bool right, bottom;
    } cases[] = {
        {epgcBottomRight, true, true},
        {epgcBottomLeft, false, true},
        {epgcTopRight, true, false},
        {epgcTopLeft, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner);
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(Qt::white);
        TRect grip;
        {
            TCanvas canvas(&image);
            TcxCanvas cx(&canvas);
            TcxCustomEditPopupWindowViewInfo viewInfo;
            viewInfo.Frame = ThemedPanelFrame(c.corner);
            viewInfo.Bounds = {0, 0, 120, 90};
            viewInfo.CalculateLayout();
            ASSERT_TRUE(viewInfo.Panel.Themed);
            viewInfo.PaintCore(cx);
            grip = viewInfo.Layout.Grip;
        }
        ASSERT_FALSE(grip.IsEmpty());
        std::vector<QPoint> dots;
        for (int y = grip.Top; y < grip.Bottom; ++y)
            for (int x = grip.Left; x < grip.Right; ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0)) dots.emplace_back(x, y);
        const QPoint corner(c.right ? grip.Right - 1 : grip.Left, c.bottom ? grip.Bottom - 1 : grip.Top);
        EXPECT_EQ(dots, std::vector<QPoint>{corner});
    }
}

}  // namespace

namespace {

// Without a theme the close button is drawn as the popup's look draws its filter close button,
// in the state the button is in.
TEST(EditPopupCloseButton, TakesThePopupsLook)
{
    EditUnits units;
    const struct {
        TcxLookAndFeelKind kind;
        TcxCustomLookAndFeelPainterClass painter;
    } looks[] = {
        {lfStandard, TcxStandardLookAndFeelPainter::Instance()},
        {lfFlat, TcxFlatLookAndFeelPainter::Instance()},
        {lfUltraFlat, TcxUltraFlatLookAndFeelPainter::Instance()},
        {lfOffice11, TcxOffice11LookAndFeelPainter::Instance()},
    };
    for (const auto& look : looks) {
        for (const TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed}) {
            SCOPED_TRACE(testing::Message() << "look " << int(look.kind) << " state " << int(state));
            QImage popup(120, 90, QImage::Format_RGB32);
            popup.fill(Qt::white);
            TCanvas popupCanvas(&popup);
            TcxCanvas popupCx(&popupCanvas);
            TcxCustomEditPopupWindowViewInfo viewInfo;
            viewInfo.Frame = SizeablePopupFrame(epgcBottomRight);
            viewInfo.Bounds = {0, 0, 120, 90};
            viewInfo.PopupLookAndFeelKind = look.kind;
            viewInfo.CloseButtonState = int(state);
            viewInfo.CalculateLayout();
            viewInfo.PaintCore(popupCx);
            const TRect r = viewInfo.Layout.CloseButton;
            ASSERT_FALSE(r.IsEmpty());

            QImage alone(120, 90, QImage::Format_RGB32);
            alone.fill(Qt::white);
            TCanvas aloneCanvas(&alone);
            TcxCanvas aloneCx(&aloneCanvas);
            look.painter->PaintFilterCloseButton(aloneCx, r, state);
            const QRect area(r.Left, r.Top, r.Width(), r.Height());
            EXPECT_EQ(popup.copy(area), alone.copy(area));
        }
    }
}

}  // namespace
