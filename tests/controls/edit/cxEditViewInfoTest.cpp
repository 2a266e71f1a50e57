#include <set>
#include "EditTestSupport.h"

#include "controls/edit/cxTextEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace edittest;
using paintertest::MapRows;
using paintertest::TestLegend;

namespace {

// A properties object with its buttons and a stand-alone edit style, calculated without a control.
class EditViewTest : public paintertest::PainterFixture {
public:
    EditUnits editUnits;
    TcxCustomEditProperties properties{nullptr};
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    TcxCustomEditViewInfo viewInfo;

    TcxEditStyle& Style() { return static_cast<TcxEditStyle&>(styles.NormalStyle()); }

    TcxEditButton& AddButton(TcxEditButtonKind kind, int width = 0, bool left = false)
    {
        TcxEditButton* button = properties.Buttons().AddButton();
        button->SetKind(kind);
        button->SetWidth(width);
        button->SetLeftAlignment(left);
        return *button;
    }

    std::unique_ptr<TcxCustomEditViewData> Calculate(const TRect& bounds, TPoint p = {-1, -1}, TShiftState shift = 0,
                                                     bool mouse = false, bool focused = false)
    {
        if (!cx) Reset(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
        auto viewData = properties.CreateViewData(&Style(), false);
        viewData->Focused = focused;
        viewData->Calculate(*cx, bounds, p, 0, shift, viewInfo, mouse);
        return viewData;
    }

    std::string Paint(int w, int h)
    {
        Reset(w, h);
        Calculate({0, 0, w, h});
        viewInfo.PaintTo(*cx);
        return testsupport::PixelMap(image, TestLegend());
    }
};

// A descendant's view data reads the extra flag its editor asks for (a check box drawn checked):
// the flag reaches the view data made for it, both ways.
TEST_F(EditViewTest, TheExtraFlagAskedForReachesTheViewData)
{
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(properties.CreateViewData(&Style(), false, flag)->ExtraFlag, flag);
        EXPECT_EQ(properties.CreateViewData(&Style(), true, flag)->ExtraFlag, flag);
    }
}

// ---- placement ------------------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    std::function<void(EditViewTest&)> setup;
    TRect bounds;
    std::vector<TRect> buttons;  // bounds of each visible button, in collection order
    TRect client;
};

class PlacementTest : public EditViewTest {
public:
    void Run(const PlacementCase& c)
    {
        c.setup(*this);
        Calculate(c.bounds);
        ASSERT_EQ(viewInfo.ButtonCount(), int(c.buttons.size()));
        for (int i = 0; i < viewInfo.ButtonCount(); ++i) EXPECT_EQ(viewInfo.Button(i).Bounds, c.buttons[size_t(i)]) << i;
        EXPECT_EQ(viewInfo.ClientRect, c.client);
    }
};

// Borders are two pixels (the transparent border) on every side unless a case says otherwise.
const PlacementCase kPlacements[] = {
    {"OneButtonOnTheRight", [](EditViewTest& t) { t.AddButton(bkDown, 15); }, {0, 0, 80, 21}, {{63, 2, 78, 19}},
     {2, 2, 63, 19}},
    {"RightButtonsFromTheLastOutwards",
     [](EditViewTest& t) {
         t.AddButton(bkEllipsis, 10);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 21}, {{53, 2, 63, 19}, {63, 2, 78, 19}}, {2, 2, 53, 19}},
    {"LeftAlignedButtonsTakeTheLeft",
     [](EditViewTest& t) {
         t.AddButton(bkEllipsis, 10, true);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 21}, {{2, 2, 12, 19}, {63, 2, 78, 19}}, {12, 2, 63, 19}},
    {"HiddenButtonsAreLeftOut",
     [](EditViewTest& t) {
         t.AddButton(bkEllipsis, 10).SetVisible(false);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 21}, {{63, 2, 78, 19}}, {2, 2, 63, 19}},
    {"DefaultWidthIsAScrollBarHeight", [](EditViewTest& t) { t.AddButton(bkDown); }, {0, 0, 80, 21},
     {{78 - GetSystemMetrics(SM_CYHSCROLL), 2, 78, 19}}, {2, 2, 78 - GetSystemMetrics(SM_CYHSCROLL), 19}},
    {"ShadowAddsThreePixelsRightAndBelow",
     [](EditViewTest& t) {
         t.Style().SetShadow(true);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 24}, {{60, 2, 75, 19}}, {2, 2, 60, 19}},
    {"OpaqueSingleBorderIsOnePixel",
     [](EditViewTest& t) {
         t.Style().SetTransparentBorder(false);
         t.Style().SetBorderStyle(cbsSingle);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 21}, {{64, 1, 79, 20}}, {1, 1, 64, 20}},
    {"GlyphButtonIsItsGlyphAndMargins",
     [](EditViewTest& t) {
         const TBitmap glyph(8, 8);
         t.AddButton(bkGlyph).SetGlyph(&glyph);
     },
     {0, 0, 80, 21}, {{66, 2, 78, 19}}, {2, 2, 66, 19}},
    {"ALeftButtonWiderThanTheEditorLeavesTheTextWhereItsVisiblePartEnds",
     [](EditViewTest& t) { t.AddButton(bkDown, 30, true); }, {0, 0, 24, 21}, {{2, 2, 32, 19}}, {22, 2, 22, 19}},
    {"ANarrowerWidthThanTheMarginsIsTheMargins",
     [](EditViewTest& t) { t.AddButton(bkEllipsis, 2); },
     {0, 0, 80, 21}, {{74, 2, 78, 19}}, {2, 2, 74, 19}},
    {"AWidthOfOnePixelIsSetAndSoTheMargins",
     [](EditViewTest& t) { t.AddButton(bkEllipsis, 1); },
     {0, 0, 80, 21}, {{74, 2, 78, 19}}, {2, 2, 74, 19}},
    {"AGlyphButtonWithAnEmptyGlyphIsAScrollBarHeight",
     [](EditViewTest& t) {
         const TBitmap glyph(0, 0);
         t.AddButton(bkGlyph).SetGlyph(&glyph);
     },
     {0, 0, 80, 21}, {{78 - GetSystemMetrics(SM_CYHSCROLL), 2, 78, 19}}, {2, 2, 78 - GetSystemMetrics(SM_CYHSCROLL), 19}},
    // Only "buttons only" lets a stand-alone editor's buttons share its width.
    {"ButtonsAutoWidthKeepsTheButtonsWidthStandAlone",
     [](EditViewTest& t) {
         t.properties.SetButtonsViewMode(bvsButtonsAutoWidth);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 21}, {{63, 2, 78, 19}}, {2, 2, 63, 19}},
    {"ButtonsOnlyFillsTheWidthStandAlone",
     [](EditViewTest& t) {
         t.properties.SetButtonsViewMode(bvsButtonsOnly);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 21}, {{2, 2, 78, 19}}, {2, 2, 2, 19}},
    {"HiddenWhileInactiveGivesTheTextTheWholeWidth",
     [](EditViewTest& t) {
         t.Style().SetButtonTransparency(ebtHideInactive);
         t.AddButton(bkDown, 15);
     },
     {0, 0, 80, 21}, {}, {2, 2, 78, 19}},
};

class ButtonPlacementTest : public PlacementTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ButtonPlacementTest, ButtonsTakeTheirSideOfTheClientArea) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Layouts, ButtonPlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// How a button shows for each transparency while the editor is idle, under the pointer, focused:
// hidden, drawn, or drawn transparent.
enum ShownAs { kHidden, kDrawn, kSeeThrough };

struct ShownButtonsCase {
    TcxEditButtonTransparency transparency;
    ShownAs idle, hot, focused;
};

TEST_F(EditViewTest, ButtonsShowAsTheirTransparencySaysForIdleHotAndFocused)
{
    AddButton(bkDown, 15);
    const ShownButtonsCase cases[] = {
        {ebtNone, kDrawn, kDrawn, kDrawn},
        {ebtInactive, kSeeThrough, kDrawn, kDrawn},
        {ebtAlways, kSeeThrough, kSeeThrough, kSeeThrough},
        {ebtHideInactive, kHidden, kHidden, kDrawn},
        {ebtHideUnselected, kHidden, kDrawn, kDrawn},
    };
    const auto shown = [this] {
        if (viewInfo.ButtonCount() == 0) return kHidden;
        return viewInfo.Button(0).Transparent ? kSeeThrough : kDrawn;
    };
    for (const ShownButtonsCase& c : cases) {
        Style().SetButtonTransparency(c.transparency);
        Calculate({0, 0, 80, 21});
        EXPECT_EQ(shown(), c.idle) << "idle " << c.transparency;
        Calculate({0, 0, 80, 21}, {30, 10});
        EXPECT_EQ(shown(), c.hot) << "hot " << c.transparency;
        Calculate({0, 0, 80, 21}, {-1, -1}, 0, false, true);
        EXPECT_EQ(shown(), c.focused) << "focused " << c.transparency;
    }
}

TEST_F(EditViewTest, ATooNarrowEditorKeepsTheButtonsBoundsButShowsOnlyWhatFits)
{
    AddButton(bkDown, 15);
    AddButton(bkEllipsis, 15);
    Calculate({0, 0, 24, 21});
    ASSERT_EQ(viewInfo.ButtonCount(), 2);
    EXPECT_EQ(viewInfo.Button(1).Bounds, (TRect{7, 2, 22, 19}));
    EXPECT_EQ(viewInfo.Button(1).VisibleBounds, (TRect{7, 2, 22, 19}));
    EXPECT_EQ(viewInfo.Button(0).Bounds, (TRect{-8, 2, 7, 19}));
    EXPECT_EQ(viewInfo.Button(0).VisibleBounds, (TRect{2, 2, 7, 19}));
    EXPECT_EQ(viewInfo.PartBounds(0), viewInfo.Button(0).Bounds);  // where its hint belongs
    // The text area ends where the visible part of the buttons begins.
    EXPECT_EQ(viewInfo.ClientRect, (TRect{2, 2, 2, 19}));
    // A copy kept to compare with clips the button as the view does.
    TcxCustomEditViewInfo copy;
    copy.CopyFrom(viewInfo);
    EXPECT_EQ(copy.Button(0).VisibleBounds, (TRect{2, 2, 7, 19}));
    // Its hint belongs to the whole button, the part out of sight included.
    properties.Buttons().ButtonAt(0)->SetHint("Open");
    Calculate({0, 0, 24, 21});
    QString hint;
    TRect hintRect;
    EXPECT_TRUE(viewInfo.HintAt({4, 10}, hint, hintRect));
    EXPECT_EQ(hintRect, (TRect{-8, 2, 7, 19}));
    // Painted, the part that does not fit leaves the border alone.
    Paint(24, 21);
    const QImage withButtons = image.copy();
    properties.Buttons().Clear();
    Paint(24, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(withButtons.pixel(x, y), image.pixel(x, y)) << x << "," << y;
    // A third button with no room left at all takes no place: a click on the border goes to the
    // button partly shown there, not to the one out of sight.
    AddButton(bkDown, 15);
    AddButton(bkEllipsis, 15);
    AddButton(bkGlyph, 15);
    Calculate({0, 0, 24, 21});
    ASSERT_EQ(viewInfo.ButtonCount(), 3);
    EXPECT_TRUE(viewInfo.Button(0).Bounds.IsEmpty());
    EXPECT_EQ(viewInfo.PartAtPoint({1, 10}), 1);
}

TEST_F(EditViewTest, StretchingGivesTheRemainderToTheLastButtonVisited)
{
    properties.SetButtonsViewMode(bvsButtonsOnly);
    for (int width : {10, 10, 10, 10, 20}) AddButton(bkEllipsis, width);
    Calculate({0, 0, 74, 21});  // 70 inside the border: 60 of buttons and 10 to share
    ASSERT_EQ(viewInfo.ButtonCount(), 5);
    std::vector<int> widths;
    for (int i = 0; i < 5; ++i) widths.push_back(viewInfo.Button(i).Bounds.Width());
    EXPECT_EQ(widths, (std::vector<int>{14, 11, 11, 11, 23}));
    EXPECT_EQ(viewInfo.Button(0).Bounds.Left, 2);
    EXPECT_EQ(viewInfo.Button(4).Bounds.Right, 72);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(viewInfo.Button(i).Bounds.Left, viewInfo.Button(i - 1).Bounds.Right) << i;
}

TEST_F(EditViewTest, OnlyStretchableButtonsStretchWhileThereAreAny)
{
    properties.SetButtonsViewMode(bvsButtonsOnly);
    AddButton(bkEllipsis, 10).SetStretchable(false);
    AddButton(bkEllipsis, 10);
    Calculate({0, 0, 44, 21});
    EXPECT_EQ(viewInfo.Button(0).Bounds.Width(), 10);
    EXPECT_EQ(viewInfo.Button(1).Bounds.Width(), 30);
    // With none stretchable, all of them share the width as if all were.
    properties.Buttons().ButtonAt(1)->SetStretchable(false);
    Calculate({0, 0, 44, 21});
    EXPECT_EQ(viewInfo.Button(0).Bounds, (TRect{2, 2, 22, 19}));
    EXPECT_EQ(viewInfo.Button(1).Bounds, (TRect{22, 2, 42, 19}));
}

// Sharing the width, every button counts as one on the right for its borders; a view calculated
// away from the origin keeps its text after a button on the left.
TEST_F(EditViewTest, ButtonsSharingTheWidthAreAllOnTheRight)
{
    properties.SetButtonsViewMode(bvsButtonsOnly);
    AddButton(bkEllipsis, 10, true);
    AddButton(bkDown, 10);
    Calculate({0, 0, 44, 21});
    ASSERT_EQ(viewInfo.ButtonCount(), 2);
    EXPECT_FALSE(viewInfo.Button(0).LeftAlignment);
    EXPECT_FALSE(viewInfo.Button(1).LeftAlignment);
    // Side by side, they have one outer edge each.
    EXPECT_TRUE(viewInfo.Button(0).Leftmost);
    EXPECT_FALSE(viewInfo.Button(0).Rightmost);
    EXPECT_FALSE(viewInfo.Button(1).Leftmost);
    EXPECT_TRUE(viewInfo.Button(1).Rightmost);
    // The free width between the sides is shared out towards the middle: no button leaves the
    // editor, and none covers another.
    EXPECT_EQ(viewInfo.Button(0).Bounds, (TRect{2, 2, 22, 19}));
    EXPECT_EQ(viewInfo.Button(1).Bounds, (TRect{22, 2, 42, 19}));
    AddButton(bkEllipsis, 10, true);
    Calculate({0, 0, 74, 21});  // 70 inside the border: 30 of buttons and 40 to share
    ASSERT_EQ(viewInfo.ButtonCount(), 3);
    EXPECT_EQ(viewInfo.Button(2).Bounds, (TRect{2, 2, 25, 19}));
    EXPECT_EQ(viewInfo.Button(0).Bounds, (TRect{25, 2, 49, 19}));
    EXPECT_EQ(viewInfo.Button(1).Bounds, (TRect{49, 2, 72, 19}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(viewInfo.Button(i).VisibleBounds, viewInfo.Button(i).Bounds) << i;
    properties.SetButtonsViewMode(bvsNormal);
    Calculate({10, 0, 90, 21});
    EXPECT_EQ(viewInfo.ClientRect.Left, viewInfo.Button(0).VisibleBounds.Right);
    // A lone left button sharing the width has both outer edges and all of the width.
    properties.Buttons().Clear();
    properties.SetButtonsViewMode(bvsButtonsOnly);
    AddButton(bkEllipsis, 10, true);
    Calculate({0, 0, 44, 21});
    ASSERT_EQ(viewInfo.ButtonCount(), 1);
    EXPECT_TRUE(viewInfo.Button(0).Leftmost);
    EXPECT_TRUE(viewInfo.Button(0).Rightmost);
    EXPECT_EQ(viewInfo.Button(0).Bounds, (TRect{2, 2, 42, 19}));
}

TEST_F(EditViewTest, TheOnlyDownButtonIsAComboBoxButton)
{
    AddButton(bkDown);
    Calculate({0, 0, 80, 21});
    EXPECT_TRUE(viewInfo.Button(0).ComboBox);
    AddButton(bkEllipsis);
    Calculate({0, 0, 80, 21});
    EXPECT_FALSE(viewInfo.Button(0).ComboBox);
}

TEST_F(EditViewTest, SideButtonsAreMarkedLeftmostAndRightmost)
{
    AddButton(bkEllipsis, 10, true);
    AddButton(bkEllipsis, 10, true);
    AddButton(bkDown, 10);
    AddButton(bkDown, 10);
    Calculate({0, 0, 100, 21});
    EXPECT_TRUE(viewInfo.Button(1).Leftmost);   // the last left button visited first takes the edge
    EXPECT_TRUE(viewInfo.Button(0).Rightmost);
    EXPECT_TRUE(viewInfo.Button(3).Rightmost);
    EXPECT_TRUE(viewInfo.Button(2).Leftmost);
    EXPECT_EQ(viewInfo.PartBounds(ecpEdit), (TRect{22, 2, 78, 19}));
    // No part, or a button the editor does not have, has no bounds.
    EXPECT_TRUE(viewInfo.PartBounds(ecpNone).IsEmpty());
    EXPECT_TRUE(viewInfo.PartBounds(4).IsEmpty());
}

TEST_F(EditViewTest, EditSizeMakesRoomForTheTallestGlyph)
{
    Style().SetButtonStyle(bts3D);
    TcxEditButton& button = AddButton(bkGlyph);
    // A square glyph and a narrow one taller than a line of text.
    for (const TSize g : {TSize{20, 20}, TSize{8, 40}}) {
        SCOPED_TRACE(g.cy);
        const TBitmap glyph(g.cx, g.cy);
        button.SetGlyph(&glyph);
        Reset(10, 10);
        // Two pixels of border around a content as tall as the glyph, its frame and 3-D offset.
        const TSize size = properties.EditSizeFor(*cx, &Style(), false, {}, Variant());
        EXPECT_EQ(size.cx, 2 + g.cx + 4 + 2);
        EXPECT_EQ(size.cy, g.cy + 4 + 4);
    }
    // A glyph button without its picture makes no room: the editor is as high as without it.
    button.SetGlyph(nullptr);
    const int withoutGlyph = properties.EditSizeFor(*cx, &Style(), false, {}, Variant()).cy;
    properties.Buttons().Clear();
    EXPECT_EQ(withoutGlyph, properties.EditSizeFor(*cx, &Style(), false, {}, Variant()).cy);
}

// A host measuring an in-place editor of buttons only: the buttons at their own widths, as
// nothing is left for them to share.
TEST_F(EditViewTest, InPlaceButtonsOnlyAreMeasuredAtTheirOwnWidths)
{
    properties.SetButtonsViewMode(bvsButtonsOnly);
    AddButton(bkEllipsis, 10);
    AddButton(bkDown, 15);
    Reset(10, 10);
    const TSize size = properties.EditSizeFor(*cx, &Style(), true, {}, Variant());
    EXPECT_EQ(size.cx, 25);
}

// A host measuring an in-place editor makes room for a text button's caption in the editor's
// font, with the button style's vertical offset.
TEST_F(EditViewTest, InPlaceATextButtonsCaptionSetsTheHeight)
{
    Style().SetButtonStyle(bts3D);
    Style().Font().SetSize(20);
    Reset(10, 10);
    const int plain = properties.EditSizeFor(*cx, &Style(), true, {}, Variant()).cy;
    AddButton(bkText).SetCaption("Clear");
    const TSize size = properties.EditSizeFor(*cx, &Style(), true, {}, Variant());
    cx->AssignFont(Style().DisplayFont());
    EXPECT_EQ(size.cy, cx->HeightOfText("Clear") + 4);
    // A button without a caption sets no height.
    properties.Buttons().ButtonAt(0)->SetCaption({});
    EXPECT_EQ(properties.EditSizeFor(*cx, &Style(), true, {}, Variant()).cy, plain);
}

// An editor of buttons only is a line of its font high with the content's offsets above and
// below, inside its border.
TEST_F(EditViewTest, AnEditorOfButtonsOnlyIsALineHigh)
{
    properties.SetButtonsViewMode(bvsButtonsOnly);
    AddButton(bkEllipsis, 10);
    Reset(10, 10);
    const TSize size = properties.EditSizeFor(*cx, &Style(), false, {}, Variant());
    cx->AssignFont(Style().DisplayFont());
    EXPECT_EQ(size.cy, 2 + 1 + cx->HeightOfText("Zg") + 3 + 2);
}

// A text button of no set width is as wide as its caption with its margins, and at least as wide
// as a scroll bar is high.
TEST_F(EditViewTest, ATextButtonOfNoSetWidthFitsItsCaption)
{
    TcxEditButton& button = AddButton(bkText);
    for (const char* caption : {"Clear every entry", "x"}) {
        SCOPED_TRACE(caption);
        button.SetCaption(QString::fromLatin1(caption));
        Calculate({0, 0, 200, 21});
        ASSERT_EQ(viewInfo.ButtonCount(), 1);
        // The canvas keeps the font the buttons were measured in.
        const int text = cx->WidthOfText(QString::fromLatin1(caption));
        EXPECT_EQ(viewInfo.Button(0).Bounds.Width(), std::max(text + 3 + 4, GetSystemMetrics(SM_CYHSCROLL)));
    }
}

// ---- parts ----------------------------------------------------------------------------------

struct PartCase {
    const char* name;
    TPoint p;
    int part;
};

const PartCase kParts[] = {
    {"OnTheRightButton", {70, 10}, 1},        {"OnTheLeftButtonsLeftEdge", {2, 2}, 0},
    {"JustPastTheLeftButton", {12, 10}, ecpEdit}, {"InTheText", {30, 10}, ecpEdit},
    {"OnTheBorder", {1, 10}, ecpNone},        {"OnTheRightButtonsLastPixel", {77, 18}, 1},
    {"BelowTheButton", {70, 19}, ecpNone},   {"FarOutside", {-5, 40}, ecpNone},
};

class PartAtPointTest : public EditViewTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(PartAtPointTest, AButtonTheEditOrNothing)
{
    AddButton(bkEllipsis, 10, true);
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21});
    EXPECT_EQ(viewInfo.PartAtPoint(GetParam().p), GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(Points, PartAtPointTest, ::testing::ValuesIn(kParts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditViewTest, HintOfAButtonIsItsShortFormAndNoneOutside)
{
    TcxEditButton& button = AddButton(bkEllipsis, 10);
    // A hint with only its long part has no short form: the button shows none of its own.
    const struct {
        const char* hint;
        const char* shown;
    } cases[] = {{"Browse|Chooses a file", "Browse"}, {"Browse", "Browse"}, {"|Chooses a file", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        button.SetHint(c.hint);
        Calculate({0, 0, 80, 21});
        QString text;
        TRect rect;
        EXPECT_EQ(viewInfo.HintAt({70, 10}, text, rect), *c.shown != 0);
        EXPECT_EQ(text, c.shown);
        if (*c.shown) {
            EXPECT_EQ(rect, viewInfo.Button(0).Bounds);
        }
        EXPECT_FALSE(viewInfo.HintAt({20, 10}, text, rect));
        EXPECT_EQ(viewInfo.HintTextAt({70, 10}), c.shown);
        EXPECT_EQ(viewInfo.HintTextAt({-3, -3}), "");
    }
}

// ---- states ---------------------------------------------------------------------------------

struct StateCase {
    const char* name;
    TPoint p;
    TShiftState shift;
    bool mouseEvent;
    bool enabled;
    TcxEditButtonState state;
    bool captured = false;  // the edit holds the mouse capture for the button
};

const StateCase kStates[] = {
    {"AwayFromTheButtonItIsNormal", {20, 10}, 0, true, true, ebsNormal},
    {"UnderTheMouseItIsHot", {70, 10}, 0, true, true, ebsSelected},
    {"LeftPressOnItPressesIt", {70, 10}, ssLeft, true, true, ebsPressed},
    {"RightPressDoesNotPressIt", {70, 10}, ssRight, true, true, ebsNormal},
    {"MiddleHeldOverItIsNotHot", {70, 10}, ssMiddle, true, true, ebsNormal},
    // A left press with another mouse button already down is no press of the button.
    {"LeftPressWithTheRightHeldDoesNotPressIt", {70, 10}, ssLeft | ssRight, true, true, ebsNormal},
    {"LeftPressWithTheMiddleHeldDoesNotPressIt", {70, 10}, ssLeft | ssMiddle, true, true, ebsNormal},
    {"LeftHeldWithoutAMouseEventDoesNotPressIt", {70, 10}, ssLeft, false, true, ebsNormal},
    {"LeftHeldOnTheCapturedButtonPressesIt", {70, 10}, ssLeft, false, true, ebsPressed, true},
    {"ADisabledEditorsButtonIsDisabled", {70, 10}, 0, true, false, ebsDisabled},
};

class ButtonStateTest : public EditViewTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ButtonStateTest, StateFollowsThePointerAndTheButtons)
{
    const StateCase& c = GetParam();
    AddButton(bkDown, 15);
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->Enabled = c.enabled;
    viewData->CapturedButton = c.captured ? 0 : -1;
    viewData->Calculate(*cx, {0, 0, 80, 21}, c.p, 0, c.shift, viewInfo, c.mouseEvent);
    EXPECT_EQ(viewInfo.Button(0).State, c.state);
    EXPECT_EQ(viewInfo.HotButton, c.state == ebsSelected ? 0 : -1);
    EXPECT_EQ(viewInfo.PressedButton, c.state == ebsPressed ? 0 : -1);
    // A host painting the cell reads whether any button shows pressed from the view info.
    EXPECT_EQ(viewInfo.SomeButtonPressed, c.state == ebsPressed);
    // Only a hot button asks its host to go on tracking the pointer.
    EXPECT_EQ(viewInfo.NeedsHotTracking(), c.state == ebsSelected);
}

INSTANTIATE_TEST_SUITE_P(Pointer, ButtonStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// A host keeping a copy of a cell keeps which button is held down and which is hot; copied again
// over an older copy, the cell's present state wins.
TEST_F(EditViewTest, AHostsCopyKeepsThePressedAndHotButtons)
{
    AddButton(bkEllipsis, 10);
    AddButton(bkDown, 15);
    struct Row {
        const char* name;
        TPoint p;
        TShiftState shift;
        int pressed, hot;
    };
    TcxCustomEditViewInfo copy;
    for (const Row& r : {Row{"held on the second", {70, 10}, ssLeft, 1, -1}, Row{"held on the first", {58, 10}, ssLeft, 0, -1},
                         Row{"hot over the second", {70, 10}, 0, -1, 1}, Row{"held on the second again", {70, 10}, ssLeft, 1, -1},
                         Row{"away", {20, 10}, 0, -1, -1}}) {
        SCOPED_TRACE(r.name);
        Calculate({0, 0, 80, 21}, r.p, r.shift, true);
        ASSERT_EQ(viewInfo.PressedButton, r.pressed);
        ASSERT_EQ(viewInfo.HotButton, r.hot);
        copy.CopyFrom(viewInfo);
        EXPECT_EQ(copy.PressedButton, r.pressed);
        EXPECT_EQ(copy.HotButton, r.hot);
        for (int i = 0; i < copy.ButtonCount(); ++i) EXPECT_EQ(copy.Button(i).State, viewInfo.Button(i).State) << i;
    }
}

// A simple button shows the flat look while it is hot or pressed, its own look only at rest.
TEST_F(EditViewTest, ASimpleButtonHotOrPressedLooksFlat)
{
    AddButton(bkDown, 15);
    const auto painted = [this](TcxEditButtonStyle style, TShiftState shift, TPoint p) {
        Style().SetButtonStyle(style);
        Reset(80, 21);
        Calculate({0, 0, 80, 21}, p, shift, true);
        viewInfo.PaintTo(*cx);
        return testsupport::PixelMap(image, TestLegend());
    };
    struct Row {
        const char* name;
        TShiftState shift;
        TPoint p;
        bool flat;
    };
    for (const Row& r : {Row{"hot", 0, {70, 10}, true}, Row{"pressed", ssLeft, {70, 10}, true},
                         Row{"at rest", 0, {20, 10}, false}}) {
        SCOPED_TRACE(r.name);
        const std::string simple = painted(btsSimple, r.shift, r.p);
        const std::string flat = painted(btsFlat, r.shift, r.p);
        EXPECT_EQ(simple == flat, r.flat) << simple << "\n" << flat;
    }
}

// A pressed button's arrow moves with the press, unless the view keeps pressed content in place.
TEST_F(EditViewTest, APressedButtonsContentMovesUnlessTheViewKeepsItInPlace)
{
    AddButton(bkDown, 15);
    Style().SetButtonStyle(bts3D);
    const auto painted = [this](bool offsets) {
        viewInfo.OffsetsPressedContent = offsets;
        Reset(80, 21);
        Calculate({0, 0, 80, 21}, {70, 10}, ssLeft, true);
        EXPECT_EQ(viewInfo.Button(0).State, ebsPressed);
        viewInfo.PaintTo(*cx);
        return testsupport::PixelMap(image, TestLegend());
    };
    const std::string kept = painted(false);
    const std::string moved = painted(true);
    EXPECT_NE(kept, moved);
}

TEST_F(EditViewTest, AButtonPressedBeforeStaysPressedWhileTheLeftButtonIsHeld)
{
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21}, {70, 10}, ssLeft, true);
    ASSERT_EQ(viewInfo.Button(0).State, ebsPressed);
    Calculate({0, 0, 80, 21}, {71, 11}, ssLeft, false);
    EXPECT_EQ(viewInfo.Button(0).State, ebsPressed);
    EXPECT_TRUE(viewInfo.SomeButtonPressed);
    // Released, the same view info no longer says a button is pressed.
    Calculate({0, 0, 80, 21}, {71, 11}, 0, true);
    EXPECT_EQ(viewInfo.Button(0).State, ebsSelected);
    EXPECT_FALSE(viewInfo.SomeButtonPressed);
}

TEST_F(EditViewTest, ADisabledButtonIsDisabledAndAHandlerMayChangeAState)
{
    AddButton(bkDown, 15).SetEnabled(false);
    AddButton(bkEllipsis, 15);
    viewInfo.OnGetButtonState = [](TcxCustomEditViewInfo*, int index, TcxEditButtonState& state) {
        if (index == 1) state = ebsPressed;
    };
    Calculate({0, 0, 80, 21});
    EXPECT_EQ(viewInfo.Button(0).State, ebsDisabled);
    EXPECT_EQ(viewInfo.Button(1).State, ebsPressed);
}

// An in-place editor is hot wherever the pointer is over it or over the border its host draws
// around it, and nowhere else.
TEST_F(EditViewTest, AnInPlaceEditorIsHotOverTheHostsBorderAroundIt)
{
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&Style(), true);
    viewData->InplaceBorderRect = {2, 2, 2, 2};
    const struct {
        TPoint p;
        bool hot;
    } cases[] = {{{-2, 10}, true},  {{81, 10}, true},  {{40, -2}, true},  {{40, 22}, true},
                 {{-3, 10}, false}, {{82, 10}, false}, {{40, -3}, false}, {{40, 23}, false}};
    for (const auto& c : cases) {
        viewData->Calculate(*cx, {0, 0, 80, 21}, c.p, 0, 0, viewInfo, true);
        EXPECT_EQ(bool(viewInfo.ContainerState & csfHot), c.hot) << c.p.X << "," << c.p.Y;
    }
}

// ---- styles of buttons ----------------------------------------------------------------------

struct ButtonStyleCase {
    const char* name;
    std::function<void(TcxEditStyle&)> setup;
    TcxEditButtonStyle style;
};

const ButtonStyleCase kButtonStyles[] = {
    {"AssignedStyleWins", [](TcxEditStyle& s) { s.SetButtonStyle(btsSimple); }, btsSimple},
    {"StandardLookWith3DBorder", [](TcxEditStyle& s) { s.LookAndFeel().SetKind(lfStandard); }, bts3D},
    {"UltraFlatLook", [](TcxEditStyle& s) { s.LookAndFeel().SetKind(lfUltraFlat); }, btsUltraFlat},
    {"SingleBorderGivesHotFlat", [](TcxEditStyle& s) { s.SetBorderStyle(cbsSingle); }, btsHotFlat},
    {"NoBorderGivesSimple", [](TcxEditStyle& s) { s.SetBorderStyle(cbsNone); }, btsSimple},
    {"NoBorderWithoutHotTrackingFollowsTheLook",
     [](TcxEditStyle& s) {
         s.SetBorderStyle(cbsNone);
         s.SetHotTrack(false);
         s.LookAndFeel().SetKind(lfFlat);
     },
     btsFlat},
    {"Office11Look", [](TcxEditStyle& s) { s.LookAndFeel().SetKind(lfOffice11); }, btsOffice11},
    {"ThickBorderGives3D", [](TcxEditStyle& s) { s.SetBorderStyle(cbsThick); }, bts3D},
    {"FlatBorderGivesFlat", [](TcxEditStyle& s) { s.SetBorderStyle(cbsFlat); }, btsFlat},
};

// An ultra-flat or Office 11 border is the shadow colour while the editor is idle and the active
// colour focused or hot; other borders keep the style's colour.
TEST_F(EditViewTest, AnUltraFlatBorderIsTheShadowUntilTheEditorIsFocusedOrHot)
{
    Style().SetHotTrack(true);
    Style().SetBorderColor(TColor(0x123456));
    for (const TcxContainerBorderStyle border : {cbsUltraFlat, cbsOffice11}) {
        SCOPED_TRACE(int(border));
        Style().SetBorderStyle(border);
        Calculate({0, 0, 80, 21});
        EXPECT_EQ(viewInfo.BorderColor, clBtnShadow);
        Calculate({0, 0, 80, 21}, {-1, -1}, 0, false, true);
        EXPECT_EQ(viewInfo.BorderColor, ActiveBorderColor(border == cbsOffice11));
        Calculate({0, 0, 80, 21}, {30, 10}, 0, true);
        EXPECT_EQ(viewInfo.BorderColor, ActiveBorderColor(border == cbsOffice11));
        // Being designed, an enabled editor shows the active border; a disabled one the shadow.
        for (const bool enabled : {true, false}) {
            auto designed = properties.CreateViewData(&Style(), false);
            designed->IsDesigning = true;
            designed->Enabled = enabled;
            designed->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
            EXPECT_EQ(viewInfo.BorderColor, enabled ? ActiveBorderColor(border == cbsOffice11) : clBtnShadow);
        }
    }
    Style().SetBorderStyle(cbsSingle);
    Calculate({0, 0, 80, 21}, {-1, -1}, 0, false, true);
    EXPECT_EQ(viewInfo.BorderColor, TColor(0x123456));
}

class ButtonStyleTest : public EditViewTest, public ::testing::WithParamInterface<ButtonStyleCase> {};

TEST_P(ButtonStyleTest, DefaultStyleFollowsTheBorderOrTheLook)
{
    GetParam().setup(Style());
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21});
    EXPECT_EQ(viewInfo.Button(0).Style, GetParam().style);
}

INSTANTIATE_TEST_SUITE_P(Styles, ButtonStyleTest, ::testing::ValuesIn(kButtonStyles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- change detection -----------------------------------------------------------------------

TEST_F(EditViewTest, OnlyAButtonWhoseLookChangedNeedsARepaint)
{
    Style().SetHotTrack(false);  // the border keeps its colour under the pointer
    AddButton(bkEllipsis, 10);
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21});
    TcxCustomEditViewInfo before;
    before.CopyFrom(viewInfo);
    Calculate({0, 0, 80, 21}, {70, 10});
    const std::unique_ptr<TcxRegion> changed = viewInfo.ChangedRegionSince(before);
    EXPECT_EQ(changed->BoundsRect(), viewInfo.Button(1).Bounds);
    before.CopyFrom(viewInfo);
    Calculate({0, 0, 80, 21}, {70, 10});
    EXPECT_TRUE(viewInfo.ChangedRegionSince(before)->IsEmpty());
    // A new colour behind the buttons repaints each of them, though none changed its look.
    before.CopyFrom(viewInfo);
    Style().SetColor(clYellow);
    Calculate({0, 0, 80, 21}, {70, 10});
    EXPECT_EQ(viewInfo.ChangedRegionSince(before)->BoundsRect(),
              UnionRect(viewInfo.Button(0).Bounds, viewInfo.Button(1).Bounds));
}

// A button added moves the others and the text: the whole editor repaints.
TEST_F(EditViewTest, AButtonAddedRepaintsTheWholeEditor)
{
    Style().SetHotTrack(false);
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21});
    TcxCustomEditViewInfo before;
    before.CopyFrom(viewInfo);
    AddButton(bkEllipsis, 10);
    Calculate({0, 0, 80, 21});
    EXPECT_EQ(viewInfo.ChangedRegionSince(before)->BoundsRect(), (TRect{0, 0, 80, 21}));
    // A view painted where there is no window (a host's copy) invalidates nothing.
    EXPECT_FALSE(viewInfo.RepaintChangesInRect(nullptr, viewInfo.ClientRect, &before));
}

// A new border colour repaints the whole editor, unless there is no border to show it.
TEST_F(EditViewTest, ABorderColourChangeRepaintsTheEditorOnlyWhereThereIsABorder)
{
    Style().SetHotTrack(false);
    Style().SetTransparentBorder(false);
    AddButton(bkDown, 15);
    for (const TcxContainerBorderStyle style : {cbsSingle, cbsNone}) {
        SCOPED_TRACE(int(style));
        Style().SetBorderStyle(style);
        Style().SetBorderColor(clNavy);
        Calculate({0, 0, 80, 21});
        TcxCustomEditViewInfo before;
        before.CopyFrom(viewInfo);
        Style().SetBorderColor(clRed);
        Calculate({0, 0, 80, 21});
        const std::unique_ptr<TcxRegion> changed = viewInfo.ChangedRegionSince(before);
        if (style == cbsNone)
            EXPECT_TRUE(changed->IsEmpty());
        else
            EXPECT_EQ(changed->BoundsRect(), (TRect{0, 0, 80, 21}));
        // The editor's own window repaints as little.
        TCustomControl window(nullptr);
        window.SetBounds(0, 0, 80, 21);
        window.Update();
        EXPECT_EQ(viewInfo.RepaintChangesInRect(&window, viewInfo.ClientRect, &before), style != cbsNone);
        EXPECT_EQ(window.InvalidRegion().isEmpty(), style == cbsNone);
    }
}

// A host asks in its own coordinates: the point is taken relative to where the view is painted.
TEST_F(EditViewTest, HotTrackingIsNeededOverAButtonWhereTheViewIsPainted)
{
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21});
    ASSERT_EQ(viewInfo.Button(0).Bounds, (TRect{63, 2, 78, 19}));
    viewInfo.Origin = {100, 40};
    EXPECT_TRUE(viewInfo.NeedsHotTrackingAt({170, 50}));
    EXPECT_TRUE(viewInfo.NeedsHotTrackingAt({163, 42}));
    EXPECT_FALSE(viewInfo.NeedsHotTrackingAt({162, 50}));   // over the text
    EXPECT_FALSE(viewInfo.NeedsHotTrackingAt({170, 59}));   // below the button
    EXPECT_FALSE(viewInfo.NeedsHotTrackingAt({70, 10}));    // where it would be unmoved
}

// A host's window repaints what changed of a view painted at an origin in it: a button whose look
// changed, the frame around the inner edit for a new background colour, the ring outside the
// border for a new border colour.
TEST_F(EditViewTest, ChangesAreRepaintedWhereTheViewIsPaintedInTheHostsWindow)
{
    Style().SetHotTrack(false);
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsSingle);
    Style().SetButtonStyle(bts3D);  // the buttons' look does not follow the border
    AddButton(bkEllipsis, 10);
    AddButton(bkDown, 15);
    const TPoint origin{50, 30};
    const auto calculate = [&](TPoint pointer) {
        Calculate({0, 0, 80, 21}, pointer);
        viewInfo.Origin = origin;
    };
    const auto moved = [&](const TRect& r) { return OffsetRect(r, origin.X, origin.Y); };
    const auto toRegion = [](const TRect& r) { return QRegion(r.Left, r.Top, r.Width(), r.Height()); };
    TcxCustomEditViewInfo before;
    // What a change from `before` invalidates in a fresh window of the host.
    const auto repainted = [&] {
        TCustomControl window(nullptr);
        window.SetBounds(0, 0, 200, 80);
        window.Update();  // a new window is all invalid
        viewInfo.RepaintChangesInRect(&window, moved(viewInfo.ClientRect), &before);
        return window.InvalidRegion();
    };
    calculate({-1, -1});
    before.CopyFrom(viewInfo);
    calculate({70, 10});
    ASSERT_EQ(viewInfo.Button(1).State, ebsSelected);
    EXPECT_EQ(repainted(), toRegion(moved(viewInfo.Button(1).Bounds)));

    // From one button to the next: both repaint.
    before.CopyFrom(viewInfo);
    calculate({viewInfo.Button(0).Bounds.Left + 2, 10});
    ASSERT_EQ(viewInfo.Button(0).State, ebsSelected);
    EXPECT_EQ(repainted(), toRegion(moved(viewInfo.Button(0).Bounds)) + toRegion(moved(viewInfo.Button(1).Bounds)));
    calculate({70, 10});

    before.CopyFrom(viewInfo);
    Style().SetColor(clYellow);
    calculate({70, 10});
    EXPECT_EQ(repainted(), toRegion(moved(viewInfo.Bounds)) - toRegion(moved(viewInfo.ClientRect)));

    before.CopyFrom(viewInfo);
    Style().SetBorderColor(clRed);
    calculate({70, 10});
    EXPECT_EQ(repainted(), toRegion(moved(viewInfo.Bounds)) - toRegion(moved(viewInfo.BorderRect)));

    // Another line of the same colour: the ring around the new border.
    before.CopyFrom(viewInfo);
    Style().SetBorderStyle(cbsFlat);
    calculate({70, 10});
    EXPECT_EQ(repainted(), toRegion(moved(viewInfo.Bounds)) - toRegion(moved(viewInfo.BorderRect)));

    // Nothing to compare with: the whole frame around the text, reported as repainted.
    {
        TCustomControl window(nullptr);
        window.SetBounds(0, 0, 200, 80);
        window.Update();
        EXPECT_TRUE(viewInfo.RepaintChangesInRect(&window, moved(viewInfo.ClientRect), nullptr));
        EXPECT_EQ(window.InvalidRegion(), toRegion(moved(viewInfo.Bounds)) - toRegion(moved(viewInfo.ClientRect)));
    }

    // A button more: the whole frame around the text.
    before.CopyFrom(viewInfo);
    AddButton(bkEllipsis, 10);
    calculate({70, 10});
    EXPECT_EQ(repainted(), toRegion(moved(viewInfo.Bounds)) - toRegion(moved(viewInfo.ClientRect)));
}

// A view whose look follows the editor's state (an image editor's empty frame, say) repaints its
// frame when the state changed since the copy, and nothing when it did not.
TEST_F(EditViewTest, AViewFollowingTheEditorsStateRepaintsOnlyWhenTheStateChanged)
{
    struct StateView : TcxCustomEditViewInfo {
        bool StateChangeNeedsRepaint() const override { return true; }
    };
    Style().SetHotTrack(false);
    StateView view, before;
    const auto invalidates = [&] {
        TCustomControl window(nullptr);
        window.SetBounds(0, 0, 100, 30);
        window.Update();
        return view.RepaintChangesInRect(&window, view.ClientRect, &before);
    };
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->Calculate(*cx, {0, 0, 80, 21}, {10, 10}, 0, 0, view, true);
    ASSERT_TRUE(view.ContainerState & csfHot);
    before.CopyFrom(view);
    EXPECT_FALSE(invalidates());
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, view, true);
    EXPECT_TRUE(invalidates());
}

// A button needs repainting when any of what it is painted from changed, and only then.
TEST(EditButtonViewInfo, RepaintsForAChangeOfStyleStateBackgroundOrThemeState)
{
    TcxEditButtonViewInfo before;
    before.Bounds = {60, 2, 75, 19};
    // Every setting away from its default, so that a copy shows what it takes over.
    before.Style = btsHotFlat;
    before.State = ebsSelected;
    before.BackgroundColor = clAqua;
    before.NativeState = 2;
    const struct {
        const char* name;
        std::function<void(TcxEditButtonViewInfo&)> change;
        bool repaints;
    } cases[] = {
        {"nothing", [](TcxEditButtonViewInfo&) {}, false},
        {"style", [](TcxEditButtonViewInfo& b) { b.Style = btsFlat; }, true},
        {"state", [](TcxEditButtonViewInfo& b) { b.State = ebsPressed; }, true},
        {"background", [](TcxEditButtonViewInfo& b) { b.BackgroundColor = clYellow; }, true},
        {"theme state", [](TcxEditButtonViewInfo& b) { b.NativeState = 3; }, true},
    };
    for (const auto& c : cases) {
        TcxEditButtonViewInfo now;
        now.Assign(before);
        c.change(now);
        EXPECT_EQ(now.RepaintRegion(before), c.repaints ? QRegion(60, 2, 15, 17) : QRegion()) << c.name;
        // Without a window to invalidate the change is still told.
        EXPECT_EQ(now.InvalidateIfChanged(nullptr, before, {0, 0}), c.repaints) << c.name;
    }
}

// A host that paints the view in its own background colour (a selected cell) repaints the buttons
// when the view is calculated back in the style's colour.
TEST_F(EditViewTest, ButtonsPaintedInAHostsColourAreRepaintedInTheStylesColour)
{
    Style().SetHotTrack(false);
    AddButton(bkDown, 15);
    Reset(80, 21);
    Calculate({0, 0, 80, 21});
    viewInfo.BackgroundColor = clHighlight;
    viewInfo.PaintTo(*cx);
    TcxCustomEditViewInfo before;
    before.CopyFrom(viewInfo);
    Calculate({0, 0, 80, 21});
    EXPECT_EQ(viewInfo.ChangedRegionSince(before)->BoundsRect(), viewInfo.Button(0).Bounds);
}

// A transparent view leaves what lies under its text area, and paints its border and buttons.
TEST_F(EditViewTest, ATransparentViewLeavesWhatLiesUnderItsText)
{
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsSingle);
    Style().SetColor(clWindow);
    AddButton(bkDown, 15);
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        properties.SetTransparentView(transparent);
        Reset(80, 21);
        image.fill(ColorToQRgb(clRed));
        Calculate({0, 0, 80, 21});
        viewInfo.PaintTo(*cx);
        EXPECT_EQ(image.pixel(20, 10), ColorToQRgb(transparent ? clRed : clWindow));
        EXPECT_EQ(image.pixel(0, 10), ColorToQRgb(viewInfo.BorderColor));
        EXPECT_NE(image.pixel(70, 3), ColorToQRgb(clRed));
    }
    // A host's cell paints its own background whatever the view's transparency.
    Reset(80, 21);
    image.fill(ColorToQRgb(clRed));
    auto viewData = properties.CreateViewData(&Style(), true);
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    viewInfo.PaintTo(*cx);
    EXPECT_EQ(image.pixel(20, 10), ColorToQRgb(clWindow));
}

// A text button writes its caption in its own text colour, or in the editor's when it has none.
TEST_F(EditViewTest, ATextButtonsCaptionTakesTheEditorsTextColourUnlessItHasItsOwn)
{
    Style().SetTextColor(clRed);
    TcxEditButton& button = AddButton(bkText, 40);
    button.SetCaption(QStringLiteral("Go"));
    // Pixels of the caption that are mostly of one primary colour (its edges are smoothed).
    const auto inkOf = [this](int channel) {
        Paint(80, 21);
        const TRect b = viewInfo.Button(0).Bounds;
        int count = 0;
        for (int y = b.Top; y < b.Bottom; ++y)
            for (int x = b.Left; x < b.Right; ++x) {
                const QColor c(image.pixel(x, y));
                const int values[] = {c.red(), c.green(), c.blue()};
                count += values[channel] > 150 && values[(channel + 1) % 3] < 100 && values[(channel + 2) % 3] < 100;
            }
        return count;
    };
    constexpr int red = 0, blue = 2;
    button.SetTextColor(clDefault);
    EXPECT_GT(inkOf(red), 0);
    EXPECT_EQ(inkOf(blue), 0);
    button.SetTextColor(clBlue);
    EXPECT_GT(inkOf(blue), 0);
    EXPECT_EQ(inkOf(red), 0);
}

// A text button draws its caption in the editor's text colour on the side its alignment names; a
// glyph button draws its glyph in the middle.
TEST_F(EditViewTest, ATextButtonAlignsItsCaptionAndAGlyphButtonCentresItsGlyph)
{
    TcxEditButton& button = AddButton(bkText, 60);
    button.SetCaption(QStringLiteral("Go"));
    // The box of the pixels `drawn` picks inside the button's frame.
    const auto inked = [this](const std::function<bool(QRgb)>& drawn) {
        TRect b = viewInfo.Button(0).Bounds;
        b.Inflate(-3, -3);
        TRect box{b.Right, b.Bottom, b.Left, b.Top};
        for (int y = b.Top; y < b.Bottom; ++y)
            for (int x = b.Left; x < b.Right; ++x)
                if (drawn(image.pixel(x, y)))
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
        return box;
    };
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 100; };
    const struct {
        TAlignment alignment;
        int side;  // -1 left, 0 middle, 1 right
    } cases[] = {{taLeftJustify, -1}, {taCenter, 0}, {taRightJustify, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        button.SetContentAlignment(c.alignment);
        Paint(100, 21);
        const TRect b = viewInfo.Button(0).Bounds;
        const TRect ink = inked(dark);
        ASSERT_FALSE(ink.IsEmpty());
        const int before = ink.Left - b.Left, after = b.Right - ink.Right;
        if (c.side == 0)
            EXPECT_LE(std::abs(before - after), 3) << before << " " << after;
        else
            EXPECT_LT(c.side < 0 ? before : after, 6) << before << " " << after;
        EXPECT_GT(c.side < 0 ? after : c.side > 0 ? before : 20, 15) << before << " " << after;
    }
    TBitmap glyph(6, 4, TPixelFormat::pf32bit);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect({0, 0, 6, 4});
    button.SetKind(bkGlyph);
    button.SetGlyph(&glyph);
    Paint(100, 21);
    const TRect b = viewInfo.Button(0).Bounds;
    const TRect ink = inked([](QRgb pixel) { return pixel == ColorToQRgb(clRed); });
    EXPECT_EQ(ink.Width(), 6);
    EXPECT_EQ(ink.Height(), 4);
    EXPECT_LE(std::abs((ink.Left + ink.Right) - (b.Left + b.Right)), 3);
    EXPECT_LE(std::abs((ink.Top + ink.Bottom) - (b.Top + b.Bottom)), 3);
}

// A host's direct-access style lends its own font as it is, an editor's style adds its text
// style: either way a bold caption of a text button is measured and painted bold.
TEST_F(EditViewTest, TheCaptionOfATextButtonIsMeasuredAndPaintedInTheStylesFont)
{
    AddButton(bkText).SetCaption(QStringLiteral("Wide caption"));
    TFont plain;
    plain.SetSize(14);
    TFont bold;
    bold.Assign(&plain);
    bold.SetStyle(fsBold);
    // A host paints its own cells in its own small font between the calculation and the paint.
    TFont host;
    host.SetSize(7);
    const auto widthAndInk = [this, &host](TcxEditStyle& style) {
        style.SetColor(clWindow);
        Reset(300, 30);
        auto viewData = properties.CreateViewData(&style, false);
        viewData->Calculate(*cx, {0, 0, 300, 30}, {-1, -1}, 0, 0, viewInfo, false);
        cx->AssignFont(host);
        viewInfo.PaintTo(*cx);
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x) ink += qGray(image.pixel(x, y)) < 100;
        return std::pair{viewInfo.Button(0).Bounds.Width(), ink};
    };
    TcxEditStyle direct(nullptr, true);
    direct.SetFont(&plain);
    const auto [plainWidth, plainInk] = widthAndInk(direct);
    direct.SetFont(&bold);
    const auto [boldWidth, boldInk] = widthAndInk(direct);
    EXPECT_GT(boldWidth, plainWidth);
    EXPECT_GT(boldInk, plainInk);
    Style().SetFont(&plain);
    Style().SetTextStyle(fsBold);
    const auto [styledWidth, styledInk] = widthAndInk(Style());
    EXPECT_EQ(styledWidth, boldWidth);
    EXPECT_EQ(styledInk, boldInk);
}

// A host's direct-access style of its own that adds a text style (as a link's style adds its
// underline) still lends only its font: a text button's caption is painted in that font, so the
// button is measured in it too and is neither wider nor narrower than for the font alone.
TEST_F(EditViewTest, ATextStyleAddedByAHostsDirectAccessStyleLeavesTheTextButtonToItsFont)
{
    class EmphasisingStyle : public TcxEditStyle {
    public:
        using TcxEditStyle::TcxEditStyle;
        unsigned ReadTextStyle() const override { return TcxEditStyle::ReadTextStyle() | fsBold; }
    };
    AddButton(bkText).SetCaption(QStringLiteral("Wide caption"));
    TFont font;
    font.SetSize(14);
    const auto widthAndInk = [this](TcxEditStyle& style) {
        style.SetColor(clWindow);
        Reset(300, 30);
        auto viewData = properties.CreateViewData(&style, false);
        viewData->Calculate(*cx, {0, 0, 300, 30}, {-1, -1}, 0, 0, viewInfo, false);
        viewInfo.PaintTo(*cx);
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x) ink += qGray(image.pixel(x, y)) < 100;
        return std::pair{viewInfo.Button(0).Bounds.Width(), ink};
    };
    TcxEditStyle lent(nullptr, true);
    lent.SetFont(&font);
    EmphasisingStyle emphasising(nullptr, true);
    emphasising.SetFont(&font);
    ASSERT_TRUE(emphasising.DisplayFont().Style() & fsBold);
    const auto [lentWidth, lentInk] = widthAndInk(lent);
    const auto [width, ink] = widthAndInk(emphasising);
    EXPECT_EQ(width, lentWidth);
    EXPECT_EQ(ink, lentInk);
}

// A caption is laid out a pixel short of the button's right; in a host's cell it keeps a pixel
// off the top and the bottom even when its font is too tall for the button.
TEST_F(EditViewTest, ACaptionKeepsOffTheButtonsRightAndInACellOffItsTopAndBottom)
{
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsNone);
    Style().SetColor(clWindow);
    Style().SetButtonStyle(btsSimple);
    Style().SetButtonTransparency(ebtAlways);
    TcxEditButton& button = AddButton(bkText, 40);
    button.SetCaption(QStringLiteral("Go"));
    const auto inkLeft = [this] {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 100) return x;
        return -1;
    };
    button.SetContentAlignment(taLeftJustify);
    Paint(42, 21);
    const int left = inkLeft();
    button.SetContentAlignment(taRightJustify);
    Paint(42, 21);
    const int right = inkLeft();
    ASSERT_GE(left, 0);
    EXPECT_EQ(right - left, viewInfo.Button(0).Bounds.Width() - 1 - cx->WidthOfText(QStringLiteral("Go")));

    TFont tall;
    tall.SetSize(40);
    Style().SetFont(&tall);
    button.SetCaption(QStringLiteral("|"));
    button.SetContentAlignment(taCenter);
    Reset(42, 21);
    auto viewData = properties.CreateViewData(&Style(), true);
    viewData->Calculate(*cx, {0, 0, 42, 21}, {-1, -1}, 0, 0, viewInfo, false);
    viewInfo.PaintTo(*cx);
    const TRect b = viewInfo.Button(0).Bounds;
    std::set<int> inkedRows;
    for (int y = b.Top; y < b.Bottom; ++y)
        for (int x = b.Left; x < b.Right; ++x)
            if (qGray(image.pixel(x, y)) < 100) inkedRows.insert(y);
    ASSERT_FALSE(inkedRows.empty());
    EXPECT_EQ(*inkedRows.begin(), b.Top + 1);
    EXPECT_EQ(*inkedRows.rbegin(), b.Bottom - 2);
}

// A host that moves a calculated cell paints it as one calculated where it now is.
TEST_F(EditViewTest, AMovedViewPaintsAsOneCalculatedThere)
{
    AddButton(bkEllipsis, 12);
    AddButton(bkDown, 15).SetLeftAlignment(true);
    const auto painted = [this](const TRect& bounds, TPoint moved) {
        Reset(120, 40);
        Calculate(bounds);
        viewInfo.MoveBy(moved.X, moved.Y);
        viewInfo.PaintTo(*cx);
        return Map();
    };
    EXPECT_EQ(painted({0, 0, 80, 21}, {30, 12}), painted({30, 12, 110, 33}, {0, 0}));
}

// The border takes the edges it is given and its style's width; the looks drawn as a single line
// (ultra flat, Office 2003) draw it in the border colour.
TEST_F(EditViewTest, TheBorderTakesItsEdgesAndItsStylesWidthAndLine)
{
    const struct {
        const char* name;
        TcxContainerBorderStyle style;
        TcxBorders edges;
        TRect extent;
        bool singleLine;
    } cases[] = {
        {"single", cbsSingle, cxBordersAll, {1, 1, 1, 1}, true},
        {"ultra flat", cbsUltraFlat, cxBordersAll, {1, 1, 1, 1}, true},
        {"Office 2003", cbsOffice11, cxBordersAll, {1, 1, 1, 1}, true},
        {"3D", cbs3D, cxBordersAll, {2, 2, 2, 2}, false},
        {"left and top", cbsSingle, bLeft | bTop, {1, 1, 0, 0}, true},
        {"right and bottom", cbs3D, bRight | bBottom, {0, 0, 2, 2}, false},
    };
    const TRect bounds{0, 0, 60, 21};
    Style().SetTransparentBorder(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Style().SetBorderStyle(c.style);
        Style().SetEdges(c.edges);
        Reset(bounds.Width(), bounds.Height());
        Calculate(bounds);
        EXPECT_EQ(viewInfo.BorderRect, (TRect{c.extent.Left, c.extent.Top, bounds.Right - c.extent.Right,
                                              bounds.Bottom - c.extent.Bottom}));
        if (!c.singleLine || c.edges != cxBordersAll) continue;
        viewInfo.PaintTo(*cx);
        for (const QPoint at : {QPoint(0, 10), QPoint(30, 0), QPoint(59, 10), QPoint(30, 20)})
            EXPECT_EQ(image.pixel(at), ColorToQRgb(viewInfo.BorderColor)) << at.x() << "," << at.y();
    }
}

// The shadow lies along the outside of the border, whichever of its edges are drawn.
TEST_F(EditViewTest, TheShadowLiesAlongTheBorderWhateverItsEdges)
{
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbs3D);
    Style().SetShadow(true);
    for (const TcxBorders edges : {TcxBorders(cxBordersAll), TcxBorders(bLeft | bTop)}) {
        SCOPED_TRACE(int(edges));
        Style().SetEdges(edges);
        Paint(60, 21);
        for (const QPoint at : {QPoint(57, 10), QPoint(59, 10), QPoint(30, 18), QPoint(30, 20)})
            EXPECT_EQ(image.pixel(at), ColorToQRgb(clBtnShadow)) << at.x() << "," << at.y();
    }
}

// ---- painting -------------------------------------------------------------------------------

TEST_F(EditViewTest, ThreeDButtonIsTheStandardPaintersButtonWithItsArrow)
{
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsNone);
    Style().SetColor(clWindow);
    Style().SetButtonStyle(bts3D);
    AddButton(bkDown, 9);
    EXPECT_EQ(Paint(12, 9), MapRows({"WWWHHHHHHHHD",
                                     "WWWHLLLLLLSD",
                                     "WWWHLFFFFFSD",
                                     "WWWHLFFFFFSD",
                                     "WWWHLFTTTFSD",
                                     "WWWHLFFTFFSD",
                                     "WWWHLFFFFFSD",
                                     "WWWHSSSSSSSD",
                                     "WWWDDDDDDDDD"}));
}

// A button of one style in one state, painted alone in an editor without a border.
struct LookCase {
    const char* name;
    TcxEditButtonStyle style;
    TcxEditButtonKind kind;
    TPoint pointer;
    TShiftState shift;
    bool enabled;
    std::vector<const char*> rows;
    int width = 11;  // of the button; the editor is two pixels wider
    TcxEditButtonTransparency transparency = ebtNone;
    bool left = false;  // the button on the left of the text
    TColor color = clWindow;  // of the editor
};

class ButtonLookTest : public EditViewTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLookTest, PaintsThroughThePainterOfItsStyle)
{
    const LookCase& c = GetParam();
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsNone);
    Style().SetColor(c.color);
    Style().SetButtonStyle(c.style);
    Style().SetButtonTransparency(c.transparency);
    AddButton(c.kind, c.width, c.left).SetCaption("&W");
    Reset(c.width + 2, 9);
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->Enabled = c.enabled;
    viewData->Calculate(*cx, {0, 0, c.width + 2, 9}, c.pointer, 0, c.shift, viewInfo, true);
    viewInfo.PaintTo(*cx);
    std::string expected;
    for (const char* row : c.rows) expected += std::string(row) + "\n";
    // The hot and pressed faces of the ultra-flat and Office 11 painters
    // (in the test palette both painters' hot faces are one colour)
    std::map<TColor, char> legend = TestLegend();
    legend[FlatButtonHighlightColor(false, true)] = 'o';
    legend[FlatButtonHighlightColor(true, true)] = 'O';
    EXPECT_EQ(testsupport::PixelMap(image, legend), expected);
}

const LookCase kLooks[] = {
    {"FlatPressedEllipsis", btsFlat, bkEllipsis, {6, 4}, ssLeft, true,
     {"WWSSSSSSSSSSH",
      "WWSFFFFFFFFFH",
      "WWSFFFFFFFFFH",
      "WWSFFFFFFFFFH",
      "WWSFFFFFFFFFH",
      "WWSFFTFFTFFTH",
      "WWSFFFFFFFFFH",
      "WWSFFFFFFFFFH",
      "WWHHHHHHHHHHH"}},
    {"UltraFlatHotDown", btsUltraFlat, bkDown, {6, 4}, 0, true,
     {"WWhhhhhhhhhhh",
      "WWhoooooooooh",
      "WWhoooooooooh",
      "WWhoooooooooh",
      "WWhoooTTToooh",
      "WWhooooTooooh",
      "WWhoooooooooh",
      "WWhoooooooooh",
      "WWhhhhhhhhhhh"}},
    {"Office11PressedDown", btsOffice11, bkDown, {6, 4}, ssLeft, true,
     {"WWhhhhhhhhhhh",
      "WWhOOOOOOOOOh",
      "WWhOOOOOOOOOh",
      "WWhOOOOOOOOOh",
      "WWhOOOtttOOOh",
      "WWhOOOOtOOOOh",
      "WWhOOOOOOOOOh",
      "WWhOOOOOOOOOh",
      "WWhhhhhhhhhhh"}},
    {"HotFlatPressedDown", btsHotFlat, bkDown, {6, 4}, ssLeft, true,
     {"WWSTTTTTTTTTT",
      "WWSTTTTTTTTTT",
      "WWSTTTTTTTTTT",
      "WWSTTTTTTTTTT",
      "WWSTTTWWWWWTT",
      "WWSTTTTWWWTTT",
      "WWSTTTTTWTTTT",
      "WWSTTTTTTTTTT",
      "WWSTTTTTTTTTT"}},
    {"HotFlatNormalDown", btsHotFlat, bkDown, {-1, -1}, 0, true,
     {"WWSFFFFFFFFFF",
      "WWSFFFFFFFFFF",
      "WWSFFFFFFFFFF",
      "WWSFFTTTTTFFF",
      "WWSFFFTTTFFFF",
      "WWSFFFFTFFFFF",
      "WWSFFFFFFFFFF",
      "WWSFFFFFFFFFF",
      "WWSFFFFFFFFFF"}},
    {"SimpleNormalEllipsis", btsSimple, bkEllipsis, {-1, -1}, 0, true,
     {"WWWWWWWWWWWWW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFTFFTFFTFW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWWWWWWWWWWW"}},
    // Hot, a simple button takes the flat look.
    {"SimpleHotEllipsisIsFlat", btsSimple, bkEllipsis, {6, 4}, 0, true,
     {"WWHHHHHHHHHHS",
      "WWHFFFFFFFFFS",
      "WWHFFFFFFFFFS",
      "WWHFFFFFFFFFS",
      "WWHFTFFTFFTFS",
      "WWHFFFFFFFFFS",
      "WWHFFFFFFFFFS",
      "WWHFFFFFFFFFS",
      "WWSSSSSSSSSSS"}},
    // Dots of a pixel up to an eleven-pixel face, of two pixels from twelve.
    {"SimpleNormalEllipsisOfElevenPixelsHasSmallDots", btsSimple, bkEllipsis, {-1, -1}, 0, true,
     {"WWWWWWWWWWWWWWW",
      "WWWFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFW",
      "WWWFFTFFTFFTFFW",
      "WWWFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFW",
      "WWWWWWWWWWWWWWW"}, 13},
    {"SimpleNormalEllipsisOfTwelvePixelsHasBigDots", btsSimple, bkEllipsis, {-1, -1}, 0, true,
     {"WWWWWWWWWWWWWWWW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWFTTFFTTFFTTFW",
      "WWWFTTFFTTFFTTFW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWWWWWWWWWWWWWW"}, 14},
    // The ultra-flat face lies inside a frame of the background: fourteen pixels make a face of ten
    // and small dots.
    {"UltraFlatNormalEllipsisOfFourteenPixelsHasSmallDots", btsUltraFlat, bkEllipsis, {-1, -1}, 0, true,
     {"WWWWWWWWWWWWWWWW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFTFFTFFTFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWFFFFFFFFFFFFW",
      "WWWWWWWWWWWWWWWW"}, 14},
    // A transparent ultra-flat button at rest paints no frame around its face: what lies under it shows.
    {"UltraFlatTransparentNormalEllipsis", btsUltraFlat, bkEllipsis, {-1, -1}, 0, true,
     {"WW...........",
      "WW.WWWWWWWWW.",
      "WW.WWWWWWWWW.",
      "WW.WWWWWWWWW.",
      "WW.WTWWTWWTW.",
      "WW.WWWWWWWWW.",
      "WW.WWWWWWWWW.",
      "WW.WWWWWWWWW.",
      "WW..........."}, 11, ebtAlways},
    // A transparent button's face is the editor's background.
    {"FlatTransparentEllipsisShowsTheBackground", btsFlat, bkEllipsis, {-1, -1}, 0, true,
     {"WWHHHHHHHHHHS",
      "WWHWWWWWWWWWS",
      "WWHWWWWWWWWWS",
      "WWHWWWWWWWWWS",
      "WWHWTWWTWWTWS",
      "WWHWWWWWWWWWS",
      "WWHWWWWWWWWWS",
      "WWHWWWWWWWWWS",
      "WWSSSSSSSSSSS"}, 11, ebtAlways},
    // A hot-flat button's line faces the text.
    {"HotFlatOnTheLeftHasItsLineOnTheRight", btsHotFlat, bkDown, {-1, -1}, 0, true,
     {"FFFFFFFFFFSWW",
      "FFFFFFFFFFSWW",
      "FFFFFFFFFFSWW",
      "FFTTTTTFFFSWW",
      "FFFTTTFFFFSWW",
      "FFFFTFFFFFSWW",
      "FFFFFFFFFFSWW",
      "FFFFFFFFFFSWW",
      "FFFFFFFFFFSWW"}, 11, ebtNone, true},
    {"ThreeDDisabledEllipsis", bts3D, bkEllipsis, {-1, -1}, 0, false,
     {"WWHHHHHHHHHHD",
      "WWHLLLLLLLLSD",
      "WWHLFFFFFFFSD",
      "WWHLFFFFFFFSD",
      "WWHLSFFSFFSSD",
      "WWHLFHFFHFFSD",
      "WWHLFFFFFFFSD",
      "WWHSSSSSSSSSD",
      "WWDDDDDDDDDDD"}},
    // Hot, a hot-flat button is the shadow with the arrow in the window colour; transparent,
    // the background with a shadow arrow.
    {"HotFlatHotDown", btsHotFlat, bkDown, {6, 4}, 0, true,
     {"WWSSSSSSSSSSS",
      "WWSSSSSSSSSSS",
      "WWSSSSSSSSSSS",
      "WWSSSWWWWWSSS",
      "WWSSSSWWWSSSS",
      "WWSSSSSWSSSSS",
      "WWSSSSSSSSSSS",
      "WWSSSSSSSSSSS",
      "WWSSSSSSSSSSS"}},
    {"HotFlatTransparentHotDown", btsHotFlat, bkDown, {6, 4}, 0, true,
     {"WWSWWWWWWWWWW",
      "WWSWWWWWWWWWW",
      "WWSWWWWWWWWWW",
      "WWSWWSSSSSWWW",
      "WWSWWWSSSWWWW",
      "WWSWWWWSWWWWW",
      "WWSWWWWWWWWWW",
      "WWSWWWWWWWWWW",
      "WWSWWWWWWWWWW"}, 11, ebtAlways},
    // Pressed, a transparent hot-flat button keeps the editor's colour and its arrow, a pixel
    // lower right, is the window colour.
    {"HotFlatTransparentPressedDownOnAFaceColouredEditor", btsHotFlat, bkDown, {6, 4}, ssLeft, true,
     {"FFSFFFFFFFFFF",
      "FFSFFFFFFFFFF",
      "FFSFFFFFFFFFF",
      "FFSFFFFFFFFFF",
      "FFSFFFWWWWWFF",
      "FFSFFFFWWWFFF",
      "FFSFFFFFWFFFF",
      "FFSFFFFFFFFFF",
      "FFSFFFFFFFFFF"}, 11, ebtAlways, false, clBtnFace},
    // A transparent simple button has no frame: its dots take the whole twelve pixels (big dots).
    {"SimpleTransparentEllipsisTakesTheWholeButton", btsSimple, bkEllipsis, {-1, -1}, 0, true,
     {"WWWWWWWWWWWWWW",
      "WWWWWWWWWWWWWW",
      "WWWWWWWWWWWWWW",
      "WWWTTWWTTWWTTW",
      "WWWTTWWTTWWTTW",
      "WWWWWWWWWWWWWW",
      "WWWWWWWWWWWWWW",
      "WWWWWWWWWWWWWW",
      "WWWWWWWWWWWWWW"}, 12, ebtAlways},
    // Disabled, a simple button keeps its face and its dots are engraved.
    {"SimpleDisabledEllipsis", btsSimple, bkEllipsis, {-1, -1}, 0, false,
     {"WWWWWWWWWWWWW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFSFFSFFSFW",
      "WWWFFHFFHFFHW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWWWWWWWWWWW"}},
    // Disabled, an ultra-flat button keeps the face in a frame of the background, its arrow engraved.
    {"UltraFlatDisabledDown", btsUltraFlat, bkDown, {-1, -1}, 0, false,
     {"WWWWWWWWWWWWW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFSSSFFFW",
      "WWWFFFFSHHFFW",
      "WWWFFFFFHFFFW",
      "WWWFFFFFFFFFW",
      "WWWWWWWWWWWWW"}},
    {"UltraFlatNormalDown", btsUltraFlat, bkDown, {-1, -1}, 0, true,
     {"WWWWWWWWWWWWW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFTTTFFFW",
      "WWWFFFFTFFFFW",
      "WWWFFFFFFFFFW",
      "WWWFFFFFFFFFW",
      "WWWWWWWWWWWWW"}},
};

INSTANTIATE_TEST_SUITE_P(Looks, ButtonLookTest, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

// The scheme in use for one test; the desktop without visual styles comes back after it.
class Office11Scheme {
public:
    Office11Scheme()
    {
        SetThemeBackend(std::make_unique<paintertest::SchemeThemeBackend>(&m_calls));
        ThemeChanged();
        RecomputeOffice11Colors();
    }
    ~Office11Scheme()
    {
        ThemeChanged();  // the themes opened are closed while their backend is there
        SetThemeBackend(nullptr);
        ThemeChanged();
        RecomputeOffice11Colors();
    }
    Office11Scheme(const Office11Scheme&) = delete;
    Office11Scheme& operator=(const Office11Scheme&) = delete;

private:
    std::vector<paintertest::RecordingThemeBackend::Call> m_calls;
};

// Under a colour scheme an Office 11 button at rest has that painter's own face and glyph colours,
// which the ultra-flat buttons it shares its frame with do not have.
TEST_F(EditViewTest, AnOffice11ButtonAtRestShowsTheSchemesFaceAndGlyph)
{
    const Office11Scheme scheme;
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsNone);
    Style().SetColor(clWindow);
    Style().SetButtonStyle(btsOffice11);
    AddButton(bkDown, 11);
    Reset(13, 9);
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->Calculate(*cx, {0, 0, 13, 9}, {-1, -1}, 0, 0, viewInfo, true);
    viewInfo.PaintTo(*cx);
    const TcxCustomLookAndFeelPainterClass office11 = TcxOffice11LookAndFeelPainter::Instance();
    std::map<TColor, char> legend = TestLegend();
    legend[office11->ButtonFaceColor(cxbsNormal)] = 'o';
    legend[office11->ButtonGlyphColor(cxbsNormal)] = 'g';
    ASSERT_NE(office11->ButtonFaceColor(cxbsNormal), paintertest::TestPalette()[15]);  // not clBtnFace
    EXPECT_EQ(testsupport::PixelMap(image, legend), MapRows({"WWWWWWWWWWWWW",
                                                             "WWWoooooooooW",
                                                             "WWWoooooooooW",
                                                             "WWWoooooooooW",
                                                             "WWWooogggoooW",
                                                             "WWWoooogooooW",
                                                             "WWWoooooooooW",
                                                             "WWWoooooooooW",
                                                             "WWWWWWWWWWWWW"}));
}

// An Office 11 border is the scheme's hot frame while the editor is focused, and the ultra-flat
// border the plain highlight; at rest both are the button shadow.
TEST_F(EditViewTest, AnActiveOffice11BorderTakesTheSchemesHotFrame)
{
    const Office11Scheme scheme;
    ASSERT_NE(dxOffice11Color(42), paintertest::TestPalette()[13]);  // not clHighlight
    struct Row {
        TcxContainerBorderStyle border;
        bool focused;
        TColor color;
    };
    const Row rows[] = {{cbsOffice11, true, dxOffice11Color(42)}, {cbsUltraFlat, true, clHighlight},
                        {cbsOffice11, false, clBtnShadow},        {cbsUltraFlat, false, clBtnShadow}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(int(row.border)) + (row.focused ? " focused" : ""));
        Style().SetBorderStyle(row.border);
        Calculate({0, 0, 80, 21}, {-1, -1}, 0, false, row.focused);
        EXPECT_EQ(viewInfo.BorderColor, row.color);
    }
}

}  // namespace

namespace {

class PlainLineSkin : public TcxUltraFlatLookAndFeelPainter {};

// A skin draws a one-pixel line (two for a thick border); a transparent border keeps one pixel
// whatever the border, none included.
TEST_F(EditViewTest, ASkinnedBorderIsItsLineAndATransparentOneAPixel)
{
    static const PlainLineSkin skin;
    ExtendedStylePainters()->Register("Plain lines", &skin);
    struct Unregister {
        ~Unregister() { ExtendedStylePainters()->Unregister("Plain lines"); }
    } unregister;
    Style().LookAndFeel().SetSkinName("Plain lines");
    const struct {
        TcxContainerBorderStyle style;
        bool transparent;
        int width;
    } cases[] = {{cbsThick, false, 2}, {cbsNone, false, 0}, {cbsThick, true, 1}, {cbsNone, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " transparent " << c.transparent);
        Style().SetBorderStyle(c.style);
        Style().SetTransparentBorder(c.transparent);
        Calculate({0, 0, 80, 21});
        ASSERT_NE(viewInfo.Painter, nullptr);
        EXPECT_EQ(viewInfo.BorderRect, (TRect{c.width, c.width, 80 - c.width, 21 - c.width}));
    }
}

// A skin that paints its captions red and moves a pressed one two pixels.
class ShiftingCaptionSkin : public TcxUltraFlatLookAndFeelPainter {
public:
    int EditorButtonCaptionOffset() const override { return 2; }
    TColor EditorButtonCaptionColor(TcxButtonState) const override { return clRed; }
};

TEST_F(EditViewTest, ASkinnedPressedCaptionMovesByTheSkinsOffset)
{
    static const ShiftingCaptionSkin skin;
    ExtendedStylePainters()->Register("Shifting captions", &skin);
    struct Unregister {
        ~Unregister() { ExtendedStylePainters()->Unregister("Shifting captions"); }
    } unregister;
    Style().LookAndFeel().SetSkinName("Shifting captions");
    AddButton(bkText, 30).SetCaption(QStringLiteral("Go"));
    // The top left of the red caption with the pointer at `p`, the left button down or not.
    const auto captionAt = [this](TPoint p, TShiftState shift) {
        Reset(60, 21);
        auto viewData = properties.CreateViewData(&Style(), false);
        viewData->Calculate(*cx, {0, 0, 60, 21}, p, 0, shift, viewInfo, true);
        viewInfo.PaintTo(*cx);
        int left = 60, top = 21;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.pixel(x, y) == ColorToQRgb(clRed)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        return QPoint(left, top);
    };
    const QPoint normal = captionAt({-1, -1}, 0);
    ASSERT_LT(normal.y(), 21);
    const QPoint pressed = captionAt({45, 10}, ssLeft);
    ASSERT_EQ(viewInfo.Button(0).State, ebsPressed);
    EXPECT_EQ(pressed - normal, QPoint(2, 2));
}

// Under visual styles an editor without a border keeps no themed frame: its text takes the whole
// editor; with a border the themed frame is two pixels.
TEST_F(EditViewTest, AThemedEditorWithoutABorderHasNoFrame)
{
    const Office11Scheme scheme;
    Style().LookAndFeel().SetNativeStyle(true);
    Style().SetTransparentBorder(false);
    for (const auto& [border, width] : {std::pair{cbsNone, 0}, std::pair{cbsSingle, 2}}) {
        SCOPED_TRACE(int(border));
        Style().SetBorderStyle(border);
        Calculate({0, 0, 80, 21});
        ASSERT_TRUE(viewInfo.NativeStyle);
        EXPECT_EQ(viewInfo.BorderRect, (TRect{width, width, 80 - width, 21 - width}));
    }
}

// A host laying out its own cell reads the content's total offsets from a view data made for it:
// three pixels across for every border and look, stand-alone or in place; down, the editor's
// measured height less its frame and a line of its font. A themed cell with buttons takes one
// pixel more than that.
TEST_F(EditViewTest, AHostReadsTheContentsTotalOffsetsFromTheViewData)
{
    const Office11Scheme scheme;
    const struct {
        bool inPlace;
        TcxContainerBorderStyle border;
        bool native;
        bool button;
        TSize total;
    } rows[] = {{false, cbsSingle, false, false, {3, 4}}, {false, cbsNone, false, true, {3, 4}},
                {false, cbs3D, true, true, {3, 4}},       {true, cbsSingle, false, false, {3, 2}},
                {true, cbsNone, false, true, {3, 2}},     {true, cbsSingle, true, false, {3, 2}},
                {true, cbsSingle, true, true, {3, 3}}};
    Reset(10, 10);
    properties.SetButtonsViewMode(bvsButtonsOnly);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.inPlace << " " << int(row.border) << " " << row.native << " "
                                        << row.button);
        properties.Buttons().Clear();
        if (row.button) AddButton(bkEllipsis, 12);
        Style().SetBorderStyle(row.border);
        Style().LookAndFeel().SetNativeStyle(row.native);
        const auto viewData = properties.CreateViewData(&Style(), row.inPlace);
        ASSERT_EQ(viewData->NativeStyle, row.native);
        const TSize total = viewData->TotalContentOffset();
        EXPECT_EQ(total.cx, row.total.cx);
        EXPECT_EQ(total.cy, row.total.cy);
        if (row.native && row.inPlace && row.button) continue;
        TSize frame, minContent;
        viewData->CalculateSizeForValue(*cx, frame, minContent);
        cx->AssignFont(Style().DisplayFont());
        EXPECT_EQ(properties.EditSizeFor(*cx, &Style(), row.inPlace, {}, Variant()).cy,
                  frame.cy + cx->HeightOfText("Zg") + total.cy);
    }
}

}  // namespace

namespace {

// A host's paint handler is called once before the view paints: the view paints over it.
TEST_F(EditViewTest, AHostsPaintHandlerComesBeforeTheView)
{
    Reset(80, 21);
    Calculate({0, 0, 80, 21});
    int calls = 0;
    viewInfo.OnPaint = [&](TcxCustomEditViewInfo* sender, TcxCanvas& canvas) {
        ++calls;
        EXPECT_EQ(sender, &viewInfo);
        canvas.FillRectangleWithColor({0, 0, 80, 21}, clRed);
    };
    viewInfo.PaintTo(*cx);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image.pixel(40, 10), ColorToQRgb(viewInfo.BackgroundColor));
}

// A live editor that tracks the pointer is hot under it or focused, else at rest; a host's cell
// does not track.
TEST_F(EditViewTest, HotTrackingStateIsHotUnderThePointerOrFocused)
{
    Style().SetHotTrack(true);
    Calculate({0, 0, 80, 21});
    EXPECT_EQ(viewInfo.HotState, 1);
    Calculate({0, 0, 80, 21}, {30, 10});
    EXPECT_EQ(viewInfo.HotState, 2);
    Calculate({0, 0, 80, 21}, {-1, -1}, 0, false, true);
    EXPECT_EQ(viewInfo.HotState, 2);
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&Style(), true);
    viewData->Calculate(*cx, {0, 0, 80, 21}, {30, 10}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.HotState, 0);
    // A mouse button held down elsewhere and dragged over the editor makes it no hotter.
    Calculate({0, 0, 80, 21}, {30, 10}, ssLeft);
    EXPECT_EQ(viewInfo.HotState, 1);
    // At design time nothing tracks the pointer.
    auto designed = properties.CreateViewData(&Style(), false);
    designed->IsDesigning = true;
    designed->Focused = true;
    designed->Calculate(*cx, {0, 0, 80, 21}, {30, 10}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.HotState, 0);
}

// A host's own text colour (a selected cell) wins over the style's.
TEST_F(EditViewTest, AHostsTextColourWinsOverTheStyles)
{
    Style().SetTextColor(clNavy);
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&Style(), true);
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.TextColor, clNavy);
    viewData->DefaultTextColor = clHighlightText;
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.TextColor, clHighlightText);
    // So does its background colour.
    Style().SetColor(clYellow);
    viewData->DefaultBackgroundColor = clHighlight;
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.BackgroundColor, clHighlight);
}

// In a host's cell the buttons and the text sit inside the border the host draws, and the style's
// shadow is not the cell's.
TEST_F(EditViewTest, InPlaceButtonsSitInsideTheHostsBorderWithoutAShadow)
{
    Style().SetShadow(true);
    AddButton(bkDown, 15);
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&Style(), true);
    viewData->InplaceBorderRect = {1, 1, 1, 1};
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    ASSERT_EQ(viewInfo.ButtonCount(), 1);
    EXPECT_EQ(viewInfo.Button(0).Bounds, (TRect{64, 1, 79, 20}));
    EXPECT_EQ(viewInfo.ClientRect, (TRect{1, 1, 64, 20}));
    EXPECT_FALSE(viewInfo.Shadow);
}

// A horizontal scroll bar (a memo's) takes its height from the bottom of the text area.
TEST_F(EditViewTest, AScrollBarsHeightComesOffTheTextArea)
{
    AddButton(bkDown, 15);
    Reset(80, 40);
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->HScrollBarHeight = 6;
    viewData->Calculate(*cx, {0, 0, 80, 40}, {-1, -1}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.ClientRect, (TRect{2, 2, 63, 32}));
}

// A vertical scroll bar (a memo's) takes its width from the right of the text area, beside the
// border; a button there already keeps the text further off.
TEST_F(EditViewTest, AVerticalScrollBarsWidthComesOffTheTextArea)
{
    Reset(80, 40);
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->VScrollBarWidth = 6;
    viewData->Calculate(*cx, {0, 0, 80, 40}, {-1, -1}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.ClientRect, (TRect{2, 2, 72, 38}));
    AddButton(bkDown, 15);
    viewData = properties.CreateViewData(&Style(), false);
    viewData->VScrollBarWidth = 6;
    viewData->Calculate(*cx, {0, 0, 80, 40}, {-1, -1}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.ClientRect, (TRect{2, 2, 63, 38}));
}

// Measured for a width narrower than its frame, the editor is that width.
TEST_F(EditViewTest, AnEditorMeasuredNarrowerThanItsFrameIsThatWide)
{
    AddButton(bkDown, 15);
    Reset(10, 10);
    TcxEditSizeProperties params;
    for (const int width : {10, 0}) {
        params.Width = width;
        EXPECT_EQ(properties.EditSizeFor(*cx, &Style(), false, params, Variant()).cx, width);
    }
}

// A host measuring a text editor at its frame width or wider leaves room for the text beside the
// buttons: only a width below the frame counts as too narrow and is given back as asked.
TEST_F(EditViewTest, AnEditorMeasuredAtLeastAsWideAsItsFrameKeepsRoomForItsText)
{
    TcxTextEditProperties text(nullptr);
    text.Buttons().AddButton()->SetWidth(15);
    Reset(10, 10);
    const Variant value(QStringLiteral("Pump 4"));
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in a host's cell" : "stand-alone");
        TSize frame, minContent;
        text.CreateViewData(&Style(), inPlace)->CalculateSizeForValue(*cx, frame, minContent);
        const int natural = text.EditSizeFor(*cx, &Style(), inPlace, {}, value).cx;
        ASSERT_GT(natural, frame.cx);
        const struct {
            int width;
            int expected;
        } cases[] = {{frame.cx - 1, frame.cx - 1}, {frame.cx, natural}, {frame.cx + 1, natural}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.width - frame.cx);
            TcxEditSizeProperties params;
            params.Width = c.width;
            EXPECT_EQ(text.EditSizeFor(*cx, &Style(), inPlace, params, value).cx, c.expected);
        }
    }
}

// Measured with its width following the buttons, an editor is as wide as its buttons whatever its text.
TEST_F(EditViewTest, AnEditorWhoseWidthFollowsTheButtonsIsMeasuredWithoutItsText)
{
    TcxTextEditProperties text(nullptr);
    text.SetButtonsViewMode(bvsButtonsAutoWidth);
    text.Buttons().AddButton()->SetWidth(15);
    Reset(10, 10);
    const int empty = text.EditSizeFor(*cx, &Style(), false, {}, Variant(QString())).cx;
    EXPECT_EQ(text.EditSizeFor(*cx, &Style(), false, {}, Variant(QStringLiteral("A much longer text"))).cx, empty);
}

// A live editor's text button does not make it taller: its font is the editor's own.
TEST_F(EditViewTest, ALiveTextButtonsCaptionDoesNotSetTheHeight)
{
    Style().SetButtonStyle(bts3D);
    Style().Font().SetSize(20);
    TcxEditButton& button = AddButton(bkText);
    Reset(10, 10);
    const int withoutCaption = properties.EditSizeFor(*cx, &Style(), false, {}, Variant()).cy;
    button.SetCaption("Clear");
    EXPECT_EQ(properties.EditSizeFor(*cx, &Style(), false, {}, Variant()).cy, withoutCaption);
}

// Only a host's cell lets a handler paint the background; a live editor paints its own.
TEST_F(EditViewTest, ABackgroundHandlerIsAHostsCellsOnly)
{
    Style().SetColor(clWindow);
    int calls = 0;
    viewInfo.OnDrawBackground = [&](TcxCustomEditViewInfo*, TcxCanvas& canvas, bool& done) {
        ++calls;
        canvas.FillRectangleWithColor({0, 0, 80, 21}, clRed);
        done = true;
    };
    Reset(80, 21);
    Calculate({0, 0, 80, 21});
    viewInfo.PaintTo(*cx);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(image.pixel(20, 10), ColorToQRgb(clWindow));
    auto viewData = properties.CreateViewData(&Style(), true);
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    viewInfo.PaintTo(*cx);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image.pixel(20, 10), ColorToQRgb(clRed));
}

// A new theme state (idle to hot, say) repaints the whole themed frame.
TEST_F(EditViewTest, ANewThemeStateRepaintsTheWholeEditor)
{
    Style().SetHotTrack(false);
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21});
    TcxCustomEditViewInfo before;
    before.CopyFrom(viewInfo);
    viewInfo.NativeState = before.NativeState + 1;
    EXPECT_EQ(viewInfo.ChangedRegionSince(before)->BoundsRect(), (TRect{0, 0, 80, 21}));
}

// In a host's cell the list's border follows the look; a live editor's follows its border.
TEST_F(EditViewTest, AnInPlaceEditorsPopupBorderFollowsTheLook)
{
    TForm form;
    auto* edit = CreateHeld<TcxTextEdit>(&form);
    edit->Style().LookAndFeel().SetKind(lfFlat);
    edit->Style().SetBorderStyle(cbsSingle);
    Reset(80, 21);
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        auto viewData = edit->Properties().CreateViewData(&edit->EditStyle(), inPlace);
        viewData->Edit = edit;
        viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
        EXPECT_EQ(viewInfo.PopupBorderStyle, inPlace ? epbsFlat : epbsSingle);
    }
}

// At design time a button under the pointer stays as it is.
TEST_F(EditViewTest, AtDesignTimeAButtonIsNotHotUnderThePointer)
{
    AddButton(bkDown, 15);
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->IsDesigning = true;
    viewData->Calculate(*cx, {0, 0, 80, 21}, {70, 10}, 0, 0, viewInfo, true);
    EXPECT_EQ(viewInfo.Button(0).State, ebsNormal);
    EXPECT_EQ(viewInfo.HotButton, -1);
    EXPECT_EQ(viewInfo.ContainerState, csfNormal);
    // Disabled, it shows disabled at design time too.
    viewData->Enabled = false;
    viewData->Calculate(*cx, {0, 0, 80, 21}, {70, 10}, 0, 0, viewInfo, true);
    EXPECT_EQ(viewInfo.ContainerState, csfDisabled);
}

// In a host's cell the buttons take the look's style whatever the style's border.
TEST_F(EditViewTest, InPlaceTheButtonStyleFollowsTheLook)
{
    Style().SetBorderStyle(cbsSingle);
    AddButton(bkDown, 15);
    Reset(80, 21);
    const std::pair<TcxLookAndFeelKind, TcxEditButtonStyle> looks[] = {
        {lfFlat, btsFlat}, {lfStandard, bts3D}, {lfUltraFlat, btsUltraFlat}, {lfOffice11, btsOffice11}};
    for (const auto& [kind, inPlaceStyle] : looks) {
        Style().LookAndFeel().SetKind(kind);
        for (const bool inPlace : {true, false}) {
            auto viewData = properties.CreateViewData(&Style(), inPlace);
            viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
            EXPECT_EQ(viewInfo.Button(0).Style, inPlace ? inPlaceStyle : btsHotFlat) << int(kind) << " " << inPlace;
        }
    }
}

// A disabled glyph button draws its glyph greyed.
TEST_F(EditViewTest, ADisabledGlyphButtonGreysItsGlyph)
{
    Style().SetButtonStyle(bts3D);
    TBitmap glyph(8, 8, TPixelFormat::pf32bit);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect({0, 0, 8, 8});
    AddButton(bkGlyph, 15).SetGlyph(&glyph);
    const auto painted = [this](bool enabled) {
        Reset(80, 21);
        auto viewData = properties.CreateViewData(&Style(), false);
        viewData->Enabled = enabled;
        viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
        viewInfo.PaintTo(*cx);
        const TRect b = viewInfo.Button(0).Bounds;
        return image.pixel((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    };
    EXPECT_EQ(painted(true), ColorToQRgb(clRed));
    EXPECT_NE(painted(false), ColorToQRgb(clRed));
}

// A host may give the width of a button that has none of its own.
TEST_F(EditViewTest, AHostGivesTheWidthOfAButtonWithoutOne)
{
    AddButton(bkDown);
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&Style(), false);
    viewData->OnGetDefaultButtonWidth = [](platform::TObject*, int, int& width) { width = 20; };
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    EXPECT_EQ(viewInfo.Button(0).Bounds, (TRect{58, 2, 78, 19}));
}

// A handler that paints a button's background itself keeps what it painted.
TEST_F(EditViewTest, AButtonBackgroundPaintedByAHandlerStays)
{
    Style().SetButtonStyle(bts3D);
    AddButton(bkEllipsis, 15);
    viewInfo.OnDrawButtonBackground = [](TcxCustomEditViewInfo*, TcxCanvas& canvas, const TRect& r, int, bool& done) {
        canvas.FillRectangleWithColor(r, clRed);
        done = true;
    };
    Reset(80, 21);
    Calculate({0, 0, 80, 21});
    viewInfo.PaintTo(*cx);
    const TRect b = viewInfo.Button(0).Bounds;
    EXPECT_EQ(image.pixel(b.Left + 3, b.Top + 3), ColorToQRgb(clRed));
}

// A button border drawn by a handler stays: the view draws no border of its own over it.
TEST_F(EditViewTest, AButtonBorderDrawnByAHandlerStays)
{
    Style().SetButtonStyle(bts3D);
    AddButton(bkEllipsis, 15);
    viewInfo.OnDrawButtonBorder = [](TcxCustomEditViewInfo*, TcxCanvas& canvas, int, TRect& background,
                                     TRect& content, bool& done) {
        canvas.FillRectangleWithColor(background, clRed);
        background.Inflate(-2, -2);
        content = background;
        done = true;
    };
    Reset(80, 21);
    Calculate({0, 0, 80, 21});
    viewInfo.PaintTo(*cx);
    const TRect b = viewInfo.Button(0).Bounds;
    for (const QPoint at : {QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1), QPoint(b.Left + 1, b.Top + 5)})
        EXPECT_EQ(image.pixel(at), ColorToQRgb(clRed)) << at.x() << "," << at.y();
    // The content inside it keeps a button's text colour, the one a frame of the view would give.
    int dots = 0;
    for (int x = b.Left + 2; x < b.Right - 2; ++x)
        for (int y = b.Top + 2; y < b.Bottom - 2; ++y) dots += image.pixel(x, y) == ColorToQRgb(clBtnText);
    EXPECT_GT(dots, 0);
}

// Another border style repaints the whole editor, though its colour stayed.
TEST_F(EditViewTest, ANewBorderStyleRepaintsTheWholeEditor)
{
    Style().SetHotTrack(false);
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsSingle);
    AddButton(bkDown, 15);
    Calculate({0, 0, 80, 21});
    TcxCustomEditViewInfo before;
    before.CopyFrom(viewInfo);
    Style().SetBorderStyle(cbsFlat);
    Calculate({0, 0, 80, 21});
    ASSERT_EQ(viewInfo.BorderColor, before.BorderColor);
    EXPECT_EQ(viewInfo.ChangedRegionSince(before)->BoundsRect(), (TRect{0, 0, 80, 21}));
}

// The part of a button left in sight looks as that part of the whole button: its frame and its
// content are placed on the whole button and only cut off.
TEST_F(EditViewTest, APartlyHiddenButtonShowsItsPartOfTheWholeButton)
{
    Style().SetButtonStyle(bts3D);
    AddButton(bkDown, 15);
    AddButton(bkEllipsis, 15);
    Paint(80, 21);
    const TRect whole = viewInfo.Button(0).Bounds;
    const QImage full = image.copy();
    Paint(24, 21);
    const TRect part = viewInfo.Button(0).VisibleBounds;
    ASSERT_LT(part.Width(), viewInfo.Button(0).Bounds.Width());
    const int shift = whole.Left - viewInfo.Button(0).Bounds.Left;
    int differing = 0;
    for (int x = part.Left; x < part.Right; ++x)
        for (int y = part.Top; y < part.Bottom; ++y) differing += image.pixel(x, y) != full.pixel(x + shift, y);
    EXPECT_EQ(differing, 0);
    // A handler drawing the border is handed the whole button too.
    TRect given;
    viewInfo.OnDrawButtonBorder = [&given](TcxCustomEditViewInfo*, TcxCanvas&, int index, TRect& background, TRect&,
                                           bool&) {
        if (index == 0) given = background;
    };
    Paint(24, 21);
    EXPECT_EQ(given, viewInfo.Button(0).Bounds);
}

// A handler that draws a button itself keeps what it drew; a button out of sight is not drawn.
TEST_F(EditViewTest, AButtonDrawnByAHandlerStaysAndOneOutOfSightIsNotDrawn)
{
    Style().SetButtonStyle(bts3D);
    AddButton(bkEllipsis, 15);
    AddButton(bkDown, 15);
    std::vector<int> drawn;
    viewInfo.OnDrawButton = [&](TcxCustomEditViewInfo* sender, TcxCanvas& canvas, int index, bool& done) {
        drawn.push_back(index);
        canvas.FillRectangleWithColor(sender->Button(index).VisibleBounds, clRed);
        done = true;
    };
    Reset(80, 21);
    Calculate({0, 0, 80, 21});
    viewInfo.PaintTo(*cx);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
    const TRect b = viewInfo.Button(1).Bounds;
    EXPECT_EQ(image.pixel(b.Left + 3, b.Top + 3), ColorToQRgb(clRed));
    // Narrower than the right button: the other is out of sight.
    drawn.clear();
    Reset(19, 21);
    Calculate({0, 0, 19, 21});
    ASSERT_TRUE(viewInfo.Button(0).VisibleBounds.IsEmpty());
    viewInfo.PaintTo(*cx);
    EXPECT_EQ(drawn, (std::vector<int>{1}));
}

// Under the native look the frame is the editor's own: a state's style without a border (the
// focused one, say) still shows the theme's frame, and the text stays inside it.
TEST_F(EditViewTest, UnderTheNativeLookAStatesStyleKeepsTheEditorsBorder)
{
    const Office11Scheme scheme;
    Style().LookAndFeel().SetNativeStyle(true);
    Style().SetTransparentBorder(false);
    Style().SetBorderStyle(cbsThick);
    auto& focused = static_cast<TcxEditStyle&>(styles.FocusedStyle());
    focused.SetBorderStyle(cbsNone);
    Reset(80, 21);
    auto viewData = properties.CreateViewData(&focused, false);
    viewData->Focused = true;
    viewData->Calculate(*cx, {0, 0, 80, 21}, {-1, -1}, 0, 0, viewInfo, false);
    ASSERT_TRUE(viewInfo.NativeStyle);
    EXPECT_EQ(viewInfo.BorderStyle, cbsThick);
    EXPECT_EQ(viewInfo.BorderWidth, 2);
    EXPECT_EQ(viewInfo.BorderRect, (TRect{2, 2, 78, 19}));
}

// A themed view calculated again without a change repaints nothing; a copy keeps its theme state.
TEST_F(EditViewTest, AnUnchangedThemedViewRepaintsNothing)
{
    const Office11Scheme scheme;
    Style().LookAndFeel().SetNativeStyle(true);
    Style().SetHotTrack(false);
    Calculate({0, 0, 80, 21});
    ASSERT_TRUE(viewInfo.NativeStyle);
    ASSERT_NE(viewInfo.NativeState, 0);
    TcxCustomEditViewInfo before;
    before.CopyFrom(viewInfo);
    Calculate({0, 0, 80, 21});
    TCustomControl window(nullptr);
    window.SetBounds(0, 0, 80, 21);
    window.Update();
    EXPECT_FALSE(viewInfo.RepaintChangesInRect(&window, viewInfo.ClientRect, &before));
    EXPECT_TRUE(window.InvalidRegion().isEmpty());
}

// A skin that paints its editor buttons whole in one colour.
class LimeButtonSkin : public TcxUltraFlatLookAndFeelPainter {
public:
    void PaintEditorButton(TcxCanvas& canvas, const TRect& rect, int, TcxButtonState) const override
    {
        canvas.FillRectangleWithColor(rect, clLime);
    }
};

// A skin's button is the skin's: nothing of the editor's background is painted over it, enabled or not.
TEST_F(EditViewTest, ASkinsButtonIsNotPaintedOver)
{
    static const LimeButtonSkin skin;
    ExtendedStylePainters()->Register("Lime buttons", &skin);
    struct Unregister {
        ~Unregister() { ExtendedStylePainters()->Unregister("Lime buttons"); }
    } unregister;
    Style().LookAndFeel().SetSkinName("Lime buttons");
    TcxEditButton& button = AddButton(bkEllipsis, 15);
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        button.SetEnabled(enabled);
        Paint(80, 21);
        const TRect bounds = viewInfo.Button(0).Bounds;
        EXPECT_EQ(image.pixel(bounds.Left + 1, bounds.Top + 1), ColorToQRgb(clLime));
    }
}

// A themed frame that lets what lies behind it show has that background painted first.
TEST(EditThemedFrame, APartiallyTransparentFrameHasWhatLiesBehindItPainted)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        std::vector<paintertest::RecordingThemeBackend::Call> calls;
        auto backend = std::make_unique<paintertest::RecordingThemeBackend>(&calls);
        backend->transparent = transparent;
        paintertest::RecordingThemeBackend* theme = backend.get();
        EditView<TcxTextEditProperties, TcxCustomTextEditViewInfo> view(std::move(backend), true, 80, 21);
        view.Paint({-1, -1});
        ASSERT_TRUE(view.viewInfo.NativeStyle);
        EXPECT_EQ(theme->parentBackgrounds > 0, transparent);
    }
}

}  // namespace
