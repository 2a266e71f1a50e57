// The spin buttons' places in each position, and their drawing: the spin theme's halves when
// native, arrows otherwise, and the same arrows when the native look finds no theme.
#include "../edit/EditTestSupport.h"
#include "HostCellTestSupport.h"

#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/editors/cxSpinEdit.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace edittest;
using paintertest::DrawnParts;
using paintertest::RecordingThemeBackend;

namespace {

using Parts = std::vector<std::pair<int, int>>;

struct SpinLayoutCase {
    const char* name;
    TcxSpinEditButtonsPosition position;
    bool fast;
    int gap;
    TRect buttons[4];  // down, up, fast down, fast up
    TRect free;
};

// A 100 x 21 area, step buttons 10 wide, fast ones 15.
const SpinLayoutCase kSpinLayouts[] = {
    {"ColumnUpOverDown", sbpVert, false, 0, {{90, 10, 100, 21}, {90, 0, 100, 10}, {}, {}}, {0, 0, 90, 21}},
    {"ColumnWithItsSeparator", sbpVert, false, 1, {{90, 11, 100, 21}, {90, 0, 100, 10}, {}, {}}, {0, 0, 90, 21}},
    {"ColumnBetweenTheFastButtons", sbpVert, true, 0,
     {{75, 10, 85, 21}, {75, 0, 85, 10}, {60, 0, 75, 21}, {85, 0, 100, 21}}, {0, 0, 60, 21}},
    {"BothOnTheRight", sbpHorzRight, false, 0, {{80, 0, 90, 21}, {90, 0, 100, 21}, {}, {}}, {0, 0, 80, 21}},
    {"BothOnTheRightWithTheSeparator", sbpHorzRight, true, 1,
     {{64, 0, 74, 21}, {75, 0, 85, 21}, {49, 0, 64, 21}, {85, 0, 100, 21}}, {0, 0, 49, 21}},
    {"DownLeftUpRight", sbpHorzLeftRight, true, 1,
     {{15, 0, 25, 21}, {75, 0, 85, 21}, {0, 0, 15, 21}, {85, 0, 100, 21}}, {25, 0, 75, 21}},
};

class SpinLayoutTest : public ::testing::TestWithParam<SpinLayoutCase> {};

TEST_P(SpinLayoutTest, ButtonsTakeTheirPlacesAndLeaveTheRestToTheText)
{
    const SpinLayoutCase& c = GetParam();
    const TcxSpinButtonsLayout l = LayoutSpinButtons(c.position, c.fast, {0, 0, 100, 21}, 10, 15, c.gap);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l.Buttons[i], c.buttons[i]) << "button " << i;
    EXPECT_EQ(l.Free, c.free);
}

INSTANTIATE_TEST_SUITE_P(Positions, SpinLayoutTest, ::testing::ValuesIn(kSpinLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpinButtonTheme, HalvesOfTheColumnPointUpAndDownTheOthersSideways)
{
    struct Case {
        TcxSpinEditButtonsPosition position;
        int button, part;
    };
    const Case cases[] = {
        {sbpVert, 0, 2},          {sbpVert, 1, 1},          {sbpVert, 2, 4},          {sbpVert, 3, 3},
        {sbpHorzRight, 0, 4},     {sbpHorzRight, 1, 3},     {sbpHorzLeftRight, 2, 4}, {sbpHorzLeftRight, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinButtonThemePart(c.position, c.button), c.part) << "position " << c.position << " button " << c.button;
}

// A spin edit's properties, calculated and painted without a control.
class SpinView : public EditView<TcxSpinEditProperties, TcxSpinEditViewInfo> {
public:
    explicit SpinView(std::unique_ptr<TdxThemeBackend> backend, bool native = true)
        : EditView(std::move(backend), native, 80, 21)
    {
    }
    // The centre of the button of collection index `index`.
    TPoint Centre(int index)
    {
        Paint({-1, -1});
        return ButtonCentre(viewInfo, index);
    }
};

struct SpinThemeCase {
    const char* name;
    int pointAt;  // the button under the pointer, -1 none
    TShiftState shift;
    bool enabled;
    Parts parts;  // down, then up
};

const SpinThemeCase kSpinThemeCases[] = {
    {"BothNormal", -1, 0, true, {{2, 1}, {1, 1}}},
    {"UpHot", 1, 0, true, {{2, 1}, {1, 2}}},
    {"DownPressed", 0, ssLeft, true, {{2, 3}, {1, 1}}},
    {"BothDisabled", 1, 0, false, {{2, 4}, {1, 4}}},
};

class SpinThemeTest : public ::testing::TestWithParam<SpinThemeCase> {};

TEST_P(SpinThemeTest, TheColumnsHalvesAskTheSpinThemeForTheirStates)
{
    const SpinThemeCase& c = GetParam();
    std::vector<RecordingThemeBackend::Call> calls;
    SpinView view(std::make_unique<RecordingThemeBackend>(&calls));
    const TPoint p = c.pointAt < 0 ? TPoint{5, 10} : view.Centre(c.pointAt);
    calls.clear();
    view.Paint(p, c.shift, c.enabled);
    EXPECT_EQ(DrawnParts(calls, "Spin"), c.parts);
    EXPECT_TRUE(DrawnParts(calls, "Button").empty());
}

INSTANTIATE_TEST_SUITE_P(States, SpinThemeTest, ::testing::ValuesIn(kSpinThemeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Side by side, the themed buttons are drawn as the spin theme's sideways halves.
TEST(SpinTheme, SideBySideButtonsAskForTheSidewaysParts)
{
    std::vector<RecordingThemeBackend::Call> calls;
    SpinView view(std::make_unique<RecordingThemeBackend>(&calls));
    view.properties.SetSpinButtonsPosition(sbpHorzRight);
    view.Paint({5, 10});
    EXPECT_EQ(DrawnParts(calls, "Spin"), (Parts{{4, 1}, {3, 1}}));
}

// Themed, the column's halves are split by a line of the background across, and the buttons side
// by side on the right by one down between them; in a host's cell too, where the host paints the
// background in its own colour.
TEST(SpinTheme, ThemedHalvesAreSplitByALineOfTheBackground)
{
    const struct {
        TcxSpinEditButtonsPosition position;
        bool inPlace;
    } cases[] = {{sbpVert, false}, {sbpHorzRight, false}, {sbpVert, true}, {sbpHorzRight, true}};
    for (const auto& c : cases) {
        const TcxSpinEditButtonsPosition position = c.position;
        SCOPED_TRACE(testing::Message() << "position " << int(position) << " in place " << c.inPlace);
        std::vector<RecordingThemeBackend::Call> calls;
        SpinView view(std::make_unique<RecordingThemeBackend>(&calls));
        view.properties.SetSpinButtonsPosition(position);
        view.inPlace = c.inPlace;
        if (c.inPlace)
            view.viewInfo.OnDrawBackground = [&view](TcxCustomEditViewInfo*, TcxCanvas& canvas, bool& done) {
                canvas.FillRectangleWithColor({0, 0, view.image.width(), view.image.height()}, clYellow);
                done = true;
            };
        view.Paint({5, 10});
        std::vector<TRect> halves;  // the editor's themed frame is drawn too; only the spin buttons count
        for (const auto& call : calls)
            if (call.themeClass == "Spin") halves.push_back(call.rect);
        ASSERT_EQ(halves.size(), 2u);
        const TRect down = halves[0], up = halves[1];
        std::vector<QPoint> line;
        if (position == sbpVert) {
            EXPECT_EQ(up.Left, down.Left);
            EXPECT_EQ(up.Bottom + 1, down.Top) << "one line between the halves";
            for (int x = up.Left; x < up.Right; ++x) line.emplace_back(x, up.Bottom);
        } else {
            EXPECT_EQ(up.Top, down.Top);
            EXPECT_EQ(down.Right + 1, up.Left) << "one column between the buttons";
            for (int y = down.Top; y < down.Bottom; ++y) line.emplace_back(down.Right, y);
        }
        const QRgb background = ColorToQRgb(view.viewInfo.BackgroundColor);
        for (const QPoint& p : line) EXPECT_EQ(view.image.pixel(p), background) << p.x() << "," << p.y();
        // The line keeps off the themed buttons: nothing of the background lies on them.
        int onButtons = 0;
        for (const TRect& half : {down, up})
            for (int y = half.Top; y < half.Bottom; ++y)
                for (int x = half.Left; x < half.Right; ++x) onButtons += view.image.pixel(x, y) == background;
        EXPECT_EQ(onButtons, 0);
        // A host keeping a copy of the cell keeps the line.
        TcxSpinEditViewInfo copy;
        copy.CopyFrom(view.viewInfo);
        EXPECT_EQ(copy.SeparatorFrom, view.viewInfo.SeparatorFrom);
        EXPECT_EQ(copy.SeparatorTo, view.viewInfo.SeparatorTo);
        // A host placing the cell elsewhere moves the line with the buttons.
        view.viewInfo.MoveBy(7, 3);
        const TPoint from = position == sbpVert ? TPoint{up.Left, up.Bottom} : TPoint{down.Right, down.Top};
        const TPoint to = position == sbpVert ? TPoint{up.Right, up.Bottom} : TPoint{down.Right, down.Bottom};
        EXPECT_EQ(view.viewInfo.SeparatorFrom, (TPoint{from.X + 7, from.Y + 3}));
        EXPECT_EQ(view.viewInfo.SeparatorTo, (TPoint{to.X + 7, to.Y + 3}));
    }
}

// A host keeping a copy of a cell keeps where its buttons sit.
TEST(SpinTheme, AHostsCopyKeepsTheButtonsPosition)
{
    for (const TcxSpinEditButtonsPosition position : {sbpHorzRight, sbpHorzLeftRight, sbpVert}) {
        std::vector<RecordingThemeBackend::Call> calls;
        SpinView view(std::make_unique<RecordingThemeBackend>(&calls));
        view.properties.SetSpinButtonsPosition(position);
        view.Paint({5, 10});
        TcxSpinEditViewInfo copy;
        copy.CopyFrom(view.viewInfo);
        EXPECT_EQ(copy.SpinButtonsPosition, position) << int(position);
    }
}

// Split between the edges, each side's outer button is marked as the edge one (its outer border
// is drawn): the down buttons on the left, the up buttons on the right.
TEST(SpinLayout, LeftAndRightButtonsMarkTheirOwnEdges)
{
    SpinView view(nullptr, false);
    view.properties.SetSpinButtonsPosition(sbpHorzLeftRight);
    view.properties.SetShowFastButtons(true);
    view.Paint({-1, -1});
    ASSERT_EQ(view.viewInfo.ButtonCount(), 4);
    const bool onTheLeft[] = {true, false, true, false};  // down, up, fast down, fast up
    for (int i = 0; i < 4; ++i) {
        const TcxEditButtonViewInfo& button = view.viewInfo.Button(i);
        EXPECT_EQ(button.Bounds.Left + button.Bounds.Right < view.image.width(), onTheLeft[i]) << i;
        EXPECT_EQ(button.LeftAlignment, onTheLeft[i]) << i;
    }
    EXPECT_TRUE(view.viewInfo.Button(2).Leftmost);
    EXPECT_TRUE(view.viewInfo.Button(3).Rightmost);
    EXPECT_FALSE(view.viewInfo.Button(0).Leftmost);
    EXPECT_FALSE(view.viewInfo.Button(1).Rightmost);
}

// The step buttons are text buttons showing their arrows: a large font widens them to fit.
TEST(SpinLayout, ALargeFontWidensTheButtonsToTheirArrows)
{
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        SpinView small(nullptr, false);
        small.properties.SetShowFastButtons(fast);
        small.Paint({-1, -1});
        SpinView large(nullptr, false);
        large.properties.SetShowFastButtons(fast);
        large.canvas->Font().SetSize(40);
        large.Style().Font().SetSize(40);
        large.Paint({-1, -1});
        const int last = large.viewInfo.ButtonCount() - 1;
        EXPECT_GT(large.viewInfo.Button(last).Bounds.Width(), small.viewInfo.Button(last).Bounds.Width());
    }
}

// The fast buttons are half as wide again as the step buttons, in every position, themed or not.
TEST(SpinLayout, FastButtonsAreHalfAsWideAgainAsTheStepButtons)
{
    for (const bool native : {false, true})
        for (TcxSpinEditButtonsPosition position : {sbpVert, sbpHorzRight, sbpHorzLeftRight}) {
            SCOPED_TRACE(testing::Message() << "native " << native << " position " << position);
            std::vector<RecordingThemeBackend::Call> calls;
            SpinView view(native ? std::make_unique<RecordingThemeBackend>(&calls) : nullptr, native);
            view.properties.SetSpinButtonsPosition(position);
            view.properties.SetShowFastButtons(true);
            view.Paint({-1, -1});
            ASSERT_EQ(view.viewInfo.ButtonCount(), 4);
            const int step = view.viewInfo.Button(0).Bounds.Width();
            EXPECT_EQ(view.viewInfo.Button(2).Bounds.Width(), step * 3 / 2);
            EXPECT_EQ(view.viewInfo.Button(3).Bounds.Width(), step * 3 / 2);
        }
}

// The buttons' captions (what a reader of the buttons is told) name their steps: down and up, then
// the fast ones back and forward, from the first; turning the fast buttons off and on again keeps
// them so.
TEST(SpinLayout, TheButtonsCaptionsNameTheirSteps)
{
    TcxSpinEditProperties properties(nullptr);
    const std::optional<bool> settings[] = {std::nullopt, true, false, true};  // nothing set: as created
    for (const std::optional<bool>& setting : settings) {
        if (setting) properties.SetShowFastButtons(*setting);
        const bool fast = setting.value_or(false);
        EXPECT_EQ(properties.ShowFastButtons(), fast);
        const std::vector<char16_t> all = {u'\u25BC', u'\u25B2', u'\u00AB', u'\u00BB'};
        const std::vector<char16_t> expected(all.begin(), all.begin() + (fast ? 4 : 2));
        ASSERT_EQ(properties.Buttons().Count(), int(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(properties.Buttons().ButtonAt(int(i))->Caption(), QString(QChar(expected[i]))) << i;
    }
}

// Showing only its buttons, the editor shares its width out among them: they fill it side by side,
// or as one column, and none reaches past its edge.
TEST(SpinLayout, ButtonsOnlyShareTheWidthWithinTheEditor)
{
    for (const bool fast : {false, true})
        for (TcxSpinEditButtonsPosition position : {sbpHorzRight, sbpHorzLeftRight, sbpVert}) {
            SCOPED_TRACE(testing::Message() << "fast " << fast << " position " << position);
            SpinView view(nullptr, false);
            view.properties.SetSpinButtonsPosition(position);
            view.properties.SetShowFastButtons(fast);
            view.properties.SetButtonsViewMode(bvsButtonsOnly);
            view.Paint({-1, -1});
            ASSERT_EQ(view.viewInfo.ButtonCount(), fast ? 4 : 2);
            const TRect down = view.viewInfo.Button(0).Bounds, up = view.viewInfo.Button(1).Bounds;
            // Left to right: fast down, the step buttons, fast up.
            std::vector<TRect> row;
            if (fast) row.push_back(view.viewInfo.Button(2).Bounds);
            if (position == sbpVert) {
                EXPECT_EQ(down.Left, up.Left) << "one column";
                EXPECT_EQ(down.Right, up.Right) << "one column";
                EXPECT_LE(up.Bottom, down.Top) << "up over down";
                row.push_back(up);
            } else {
                row.push_back(down);
                row.push_back(up);
            }
            if (fast) row.push_back(view.viewInfo.Button(3).Bounds);
            int covered = 0;
            for (std::size_t i = 0; i < row.size(); ++i) {
                EXPECT_GT(row[i].Width(), 0) << i;
                EXPECT_GE(row[i].Left, 0) << i;
                EXPECT_LE(row[i].Right, view.image.width()) << i;
                if (i > 0) {
                    EXPECT_LE(row[i - 1].Right, row[i].Left) << i;
                }
                covered += row[i].Width();
            }
            EXPECT_GT(covered, view.image.width() * 3 / 4) << "the buttons take the text's place";
        }
}

// Buttons wider than the editor leave the text an empty place, never one that ends before it begins.
TEST(SpinLayout, ButtonsWiderThanTheAreaLeaveAnEmptyPlace)
{
    for (TcxSpinEditButtonsPosition position : {sbpVert, sbpHorzRight, sbpHorzLeftRight}) {
        const TcxSpinButtonsLayout l = LayoutSpinButtons(position, true, {0, 0, 30, 21}, 10, 15, 1);
        EXPECT_TRUE(l.Free.IsEmpty()) << position;
        EXPECT_GE(l.Free.Right, l.Free.Left) << position;
    }
}

// How many pixels of a button's content have the colour.
int PixelsIn(const QImage& image, const TRect& r, TColor color)
{
    int n = 0;
    for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x) n += image.pixel(x, y) == ColorToQRgb(color);
    return n;
}

// The arrows: both halves of a column carry the same arrow whatever their heights; each fast button
// a double arrow; disabled, an arrow is embossed (a highlight below the shadow); themed, the theme's
// part carries the arrow and none is drawn over it.
TEST(SpinLayout, ArrowsMatchTheirButtons)
{
    SpinView column(nullptr, false);
    column.properties.SetShowFastButtons(true);
    column.Paint({-1, -1});
    const TRect up = column.viewInfo.Button(1).Bounds, down = column.viewInfo.Button(0).Bounds;
    ASSERT_NE(up.Height(), down.Height());
    EXPECT_EQ(PixelsIn(column.image, up, clBtnText), PixelsIn(column.image, down, clBtnText));

    SpinView side(nullptr, false);
    side.properties.SetSpinButtonsPosition(sbpHorzRight);
    side.properties.SetShowFastButtons(true);
    side.Paint({-1, -1});
    const int step = PixelsIn(side.image, side.viewInfo.Button(0).Bounds, clBtnText);
    EXPECT_GT(PixelsIn(side.image, side.viewInfo.Button(2).Bounds, clBtnText), step);
    EXPECT_EQ(PixelsIn(side.image, side.viewInfo.Button(2).Bounds, clBtnText),
              PixelsIn(side.image, side.viewInfo.Button(3).Bounds, clBtnText));

    SpinView enabled(nullptr, false), disabled(nullptr, false);
    enabled.Paint({-1, -1});
    disabled.Paint({-1, -1}, 0, false);
    const TRect button = disabled.viewInfo.Button(0).Bounds;
    EXPECT_GT(PixelsIn(disabled.image, button, clBtnHighlight), PixelsIn(enabled.image, button, clBtnHighlight));

    std::vector<RecordingThemeBackend::Call> calls;
    SpinView themed(std::make_unique<RecordingThemeBackend>(&calls));
    themed.Paint({-1, -1});
    for (int i = 0; i < 2; ++i) EXPECT_EQ(PixelsIn(themed.image, themed.viewInfo.Button(i).Bounds, clBtnText), 0) << i;
}

// The smallest rectangle (right and bottom inclusive) holding every pixel drawn in `ink` within `r`;
// right < left when there is none.
TRect InkBounds(const QImage& image, const TRect& r, TColor ink)
{
    const QRgb colour = ColorToQRgb(ink);
    TRect box{r.Right, r.Bottom, r.Left - 1, r.Top - 1};
    for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x)
            if (image.pixel(x, y) == colour) {
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y);
            }
    return box;
}

// Which way the arrow drawn in `ink` within `r` points: away from the widest edge of what it covers.
std::string ArrowPointing(const QImage& image, const TRect& r, TColor ink)
{
    const QRgb colour = ColorToQRgb(ink);
    const auto inked = [&](int x, int y) { return image.pixel(x, y) == colour; };
    const TRect box = InkBounds(image, r, ink);
    const int left = box.Left, top = box.Top, right = box.Right, bottom = box.Bottom;
    if (right < left) return "no arrow";
    int topRow = 0, bottomRow = 0, leftColumn = 0, rightColumn = 0;
    for (int x = left; x <= right; ++x) {
        topRow += inked(x, top);
        bottomRow += inked(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        leftColumn += inked(left, y);
        rightColumn += inked(right, y);
    }
    const int widest = std::max({topRow, bottomRow, leftColumn, rightColumn});
    std::vector<std::string> ways;
    if (bottomRow == widest) ways.push_back("up");
    if (topRow == widest) ways.push_back("down");
    if (rightColumn == widest) ways.push_back("left");
    if (leftColumn == widest) ways.push_back("right");
    return ways.size() == 1 ? ways.front() : "unclear";
}

// A skin drawing its buttons in one colour and their arrows in another.
class MaroonArrowSkin : public TcxUltraFlatLookAndFeelPainter {
public:
    void PaintEditorButton(TcxCanvas& canvas, const TRect& rect, int, TcxButtonState) const override
    {
        canvas.FillRectangleWithColor(rect, clSilver);
    }
    TColor EditorButtonCaptionColor(TcxButtonState) const override { return clMaroon; }
};

// Each button's arrow points the way it steps: in the column the upper (up) half's arrow points up
// and the lower one's down; side by side, and the fast buttons anywhere, down points left and up
// right. So in the plain look, the native look without visual styles and under a skin; on the
// editor itself and in a host's cell.
TEST(SpinArrows, EachArrowPointsTheWayItsButtonSteps)
{
    const struct {
        const char* name;
        bool native;
        const char* skin;
        TColor ink;
    } looks[] = {{"plain", false, "", clBtnText}, {"native", true, "", clBtnText}, {"skin", false, "Maroon arrows", clMaroon}};
    const struct {
        TcxSpinEditButtonsPosition position;
        std::vector<std::string> arrows;  // down, up, fast down, fast up
    } placements[] = {
        {sbpVert, {"down", "up", "left", "right"}},
        {sbpHorzRight, {"left", "right", "left", "right"}},
        {sbpHorzLeftRight, {"left", "right", "left", "right"}},
    };
    EditUnits units;
    static const MaroonArrowSkin skin;
    ExtendedStylePainters()->Register("Maroon arrows", &skin);
    const auto unregister = qScopeGuard([] { ExtendedStylePainters()->Unregister("Maroon arrows"); });
    TForm form;
    form.SetBounds(0, 0, 300, 100);
    auto* edit = CreateHeld<TcxSpinEdit>(&form);
    edit->SetBounds(10, 10, 200, 30);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TcxContainerStyles hostStyles(nullptr, TcxEditStyle::StaticClass());
    auto& hostStyle = static_cast<TcxEditStyle&>(hostStyles.NormalStyle());
    for (const auto& look : looks)
        for (const auto& placement : placements) {
            SCOPED_TRACE(testing::Message() << look.name << ", position " << int(placement.position));
            TcxSpinEditProperties& properties = edit->Properties();
            properties.SetSpinButtonsPosition(placement.position);
            properties.SetShowFastButtons(true);
            for (TcxLookAndFeel* lookAndFeel : {&edit->Style().LookAndFeel(), &hostStyle.LookAndFeel()}) {
                lookAndFeel->SetNativeStyle(look.native);
                lookAndFeel->SetSkinName(look.skin);
            }
            edit->EnsureViewInfoReady();
            const QImage shown = edit->grab().toImage();
            ASSERT_EQ(edit->EditViewInfo().ButtonCount(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ArrowPointing(shown, edit->EditViewInfo().Button(i).Bounds, look.ink), placement.arrows[i])
                    << "on the editor, button " << i;

            std::unique_ptr<TcxCustomEditViewInfo> cell =
                hostcelltest::CalculateCell(properties, hostStyle, Variant(5), {0, 0, 160, 30});
            const QImage painted = hostcelltest::PaintCell(*cell, 161, 31);
            ASSERT_EQ(cell->ButtonCount(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ArrowPointing(painted, cell->Button(i).Bounds, look.ink), placement.arrows[i])
                    << "in a host's cell, button " << i;
        }
}

// A column's arrow is sized by the width inside its halves' frames: its base is the odd width at or
// just above half of that less a pixel, so it keeps its point in the middle and a margin at each
// side, and it is half its base (rounded up) tall. An inner width that is a multiple of four is
// where an even half would widen the arrow by two. So on the editor and in a host's cell.
TEST(SpinArrows, AColumnsArrowKeepsAnOddBaseWithinItsHalves)
{
    const struct {
        int inside;  // the content width of each half: the button less its one-pixel frame
        int width, height;
    } cases[] = {
        {8, 3, 2}, {9, 5, 3}, {10, 5, 3}, {11, 5, 3}, {12, 5, 3}, {13, 7, 4}, {16, 7, 4}, {17, 9, 5},
    };
    EditUnits units;
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    auto* edit = CreateHeld<TcxSpinEdit>(&form);
    TcxSpinEditProperties& properties = edit->Properties();
    properties.SetSpinButtonsPosition(sbpVert);
    properties.SetButtonsViewMode(bvsButtonsOnly);
    edit->EditStyle().SetButtonStyle(btsSimple);
    edit->SetBounds(10, 10, 40, 44);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TcxContainerStyles hostStyles(nullptr, TcxEditStyle::StaticClass());
    auto& hostStyle = static_cast<TcxEditStyle&>(hostStyles.NormalStyle());
    hostStyle.SetButtonStyle(btsSimple);
    const auto expectArrows = [](const QImage& image, const TcxCustomEditViewInfo& info, int width, int height) {
        ASSERT_EQ(info.ButtonCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const TRect button = info.Button(i).Bounds;
            ASSERT_GE(button.Height() - 2, height) << i;
            const TRect ink = InkBounds(image, button, clBtnText);
            EXPECT_EQ(ink.Right - ink.Left + 1, width) << "button " << i;
            EXPECT_EQ(ink.Bottom - ink.Top + 1, height) << "button " << i;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "inside " << c.inside);
        // The halves share the whole width: widen or narrow the editor (or cell) by what they lack.
        edit->EnsureViewInfoReady();
        const int lacking = c.inside + 2 - edit->EditViewInfo().Button(1).Bounds.Width();
        edit->SetBounds(10, 10, edit->Width() + lacking, 44);
        edit->EnsureViewInfoReady();
        ASSERT_EQ(edit->EditViewInfo().Button(1).Bounds.Width(), c.inside + 2);
        {
            SCOPED_TRACE("on the editor");
            expectArrows(edit->grab().toImage(), edit->EditViewInfo(), c.width, c.height);
        }

        const TRect first{0, 0, 40, 44};
        const int cellLacking = c.inside + 2 -
                                hostcelltest::CalculateCell(properties, hostStyle, Variant(5), first)->Button(1).Bounds.Width();
        const TRect bounds{0, 0, first.Right + cellLacking, first.Bottom};
        const std::unique_ptr<TcxCustomEditViewInfo> cell =
            hostcelltest::CalculateCell(properties, hostStyle, Variant(5), bounds);
        ASSERT_EQ(cell->Button(1).Bounds.Width(), c.inside + 2);
        SCOPED_TRACE("in a host's cell");
        expectArrows(hostcelltest::PaintCell(*cell, bounds.Right + 1, bounds.Bottom + 1), *cell, c.width, c.height);
    }
}

// Without visual styles a native look draws the same arrows as the plain look.
TEST(SpinTheme, WithoutAThemeTheNativeLookDrawsTheArrows)
{
    for (TcxSpinEditButtonsPosition position : {sbpVert, sbpHorzRight, sbpHorzLeftRight}) {
        SpinView native(nullptr, true);
        native.properties.SetSpinButtonsPosition(position);
        native.properties.SetShowFastButtons(true);
        native.Paint({5, 10});
        SpinView plain(nullptr, false);
        plain.properties.SetSpinButtonsPosition(position);
        plain.properties.SetShowFastButtons(true);
        plain.Paint({5, 10});
        EXPECT_FALSE(native.viewInfo.Button(0).NativeStyle);
        EXPECT_EQ(native.Map(), plain.Map()) << "position " << position;
    }
}

}  // namespace
