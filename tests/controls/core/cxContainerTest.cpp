// The container driven with real Qt input: its inner control takes the focus and the keys, the
// mouse makes it hot, styles repaint it; its borders and shadow as pixels.
#include "controls/core/cxContainer.h"

#include "PainterTestSupport.h"
#include "TestSupport.h"

#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace paintertest;

namespace {

class ContainerTest : public ::testing::Test {
protected:
    // Each test gets a fresh 300 x 200 form painted in kMarker, so any container pixel left
    // unpainted keeps the form's colour. The timer clock is switched to manual, so timed work runs
    // only when a test calls AdvanceClock, as the hot-tracking test does.
    void SetUp() override
    {
        TimerWindow()->SetManualClock(true);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(kMarker);
    }
    // Tests keep their containers in locals, and those are destroyed before this reset frees the
    // form.
    void TearDown() override { form.reset(); }
    // Focus and key tests call this before sending input. It fails the test if the form does not
    // become the active window.
    void ShowActive()
    {
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The container's surface after a paint, over the form's marker colour.
    static std::string Pixels(TcxContainer& container)
    {
        container.Repaint();
        return testsupport::PixelMap(container.Surface(), TestLegend());
    }

    // This lives as long as each fixture test. ContainerNativeTest does not use the fixture and
    // builds its own PainterUnits with a theme backend.
    PainterUnits units;
    std::unique_ptr<TForm> form;
};

// ---- geometry -------------------------------------------------------------------------------

struct GeometryCase {
    const char* name;
    std::function<void(TcxContainer&)> setup;
    // Both ViewInfo().BorderRect and ClientBounds() must equal this rectangle, in (left, top,
    // right, bottom) container coordinates.
    TRect borderRect;  // of a 40 x 20 container
};

// Each extent is traced against the 40 x 20 bounds. The transparent frame takes 2 from each side,
// giving (2, 2, 38, 18), whatever edges are set. Flat takes 2 only from the listed left and bottom
// edges, giving (2, 0, 40, 18). Single with a shadow loses 1 for the border and 3 more on the
// right and bottom: 40 - 1 - 3 = 36 and 20 - 1 - 3 = 16.
const GeometryCase kGeometry[] = {
    {"TransparentBorderIsTwoPixelsOnEverySide", [](TcxContainer&) {}, {2, 2, 38, 18}},
    {"TransparentBorderIgnoresMissingEdges", [](TcxContainer& c) { c.Style().SetEdges(bLeft); }, {2, 2, 38, 18}},
    {"SingleBorderIsOnePixel",
     [](TcxContainer& c) {
         // The transparent frame is switched off first, so the extent comes from the border style
         // and not from the two-pixel frame measured by the first two cases.
         c.Style().SetTransparentBorder(false);
         c.Style().SetBorderStyle(cbsSingle);
     },
     {1, 1, 39, 19}},
    {"FlatBorderIsTwoPixelsOnTheEdgesOnly",
     [](TcxContainer& c) {
         c.Style().SetTransparentBorder(false);
         c.Style().SetBorderStyle(cbsFlat);
         // Unlike the transparent frame, the flat border honours SetEdges: only the left and
         // bottom sides lose their two pixels.
         c.Style().SetEdges(bLeft | bBottom);
     },
     {2, 0, 40, 18}},
    {"NoBorderStyleHasNoExtent",
     [](TcxContainer& c) {
         c.Style().SetTransparentBorder(false);
         c.Style().SetBorderStyle(cbsNone);
     },
     {0, 0, 40, 20}},
    {"ShadowAddsThreePixelsRightAndBelow",
     [](TcxContainer& c) {
         c.Style().SetTransparentBorder(false);
         c.Style().SetBorderStyle(cbsSingle);
         // The shadow keeps the single border's one pixel on the left and top, and takes three
         // more on the right and bottom.
         c.Style().SetShadow(true);
     },
     {1, 1, 36, 16}},
};

class ContainerGeometryTest : public ContainerTest, public ::testing::WithParamInterface<GeometryCase> {};

// The client area must be exactly what the border leaves: the view info and ClientBounds agree for
// every style in the table.
TEST_P(ContainerGeometryTest, BorderExtentGivesTheClientRectangle)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 40, 20);
    GetParam().setup(*container);
    EXPECT_EQ(container->ViewInfo().BorderRect, GetParam().borderRect);
    EXPECT_EQ(container->ClientBounds(), GetParam().borderRect);
}

// gtest test names may hold only letters, digits and underscores, so every case name in the table
// keeps to those.
INSTANTIATE_TEST_SUITE_P(Styles, ContainerGeometryTest, ::testing::ValuesIn(kGeometry),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pixels ---------------------------------------------------------------------------------

struct BorderPixelCase {
    const char* name;
    TcxContainerBorderStyle style;
    bool transparent;
    // The expected PixelMap of an 8 x 6 container: six rows of eight letters, each ending in a
    // newline.
    const char* rows;
};

// Single draws a one-pixel ring and Thick a two-pixel ring of the same letter around the fill.
// Flat and ThreeD use one letter on the outer top and left and another on the outer right and
// bottom, then an inner ring. The ultra-flat case keeps an outer ring of '.' (the form showing
// through the transparent frame) around a one-pixel line. NoBorder fills all 48 pixels.
const BorderPixelCase kBorderPixels[] = {
    {"Single", cbsSingle, false,
     "KKKKKKKK\n"
     "KWWWWWWK\n"
     "KWWWWWWK\n"
     "KWWWWWWK\n"
     "KWWWWWWK\n"
     "KKKKKKKK\n"},
    {"Thick", cbsThick, false,
     "KKKKKKKK\n"
     "KKKKKKKK\n"
     "KKWWWWKK\n"
     "KKWWWWKK\n"
     "KKKKKKKK\n"
     "KKKKKKKK\n"},
    {"Flat", cbsFlat, false,
     "SSSSSSSH\n"
     "SFFFFFFH\n"
     "SFWWWWFH\n"
     "SFWWWWFH\n"
     "SFFFFFFH\n"
     "HHHHHHHH\n"},
    {"ThreeD", cbs3D, false,
     "SSSSSSSH\n"
     "SDDDDDLH\n"
     "SDWWWWLH\n"
     "SDWWWWLH\n"
     "SLLLLLLH\n"
     "HHHHHHHH\n"},
    {"UltraFlatInATransparentFrame", cbsUltraFlat, true,
     "........\n"
     ".SSSSSS.\n"
     ".SWWWWS.\n"
     ".SWWWWS.\n"
     ".SSSSSS.\n"
     "........\n"},
    {"NoBorder", cbsNone, false,
     "WWWWWWWW\n"
     "WWWWWWWW\n"
     "WWWWWWWW\n"
     "WWWWWWWW\n"
     "WWWWWWWW\n"
     "WWWWWWWW\n"},
};

class ContainerBorderPixelTest : public ContainerTest, public ::testing::WithParamInterface<BorderPixelCase> {};

// The transparent flag is set before the border style, as in the geometry cases.
TEST_P(ContainerBorderPixelTest, PaintsTheBorderOfItsStyle)
{
    const BorderPixelCase& c = GetParam();
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 8, 6);
    container->Style().SetTransparentBorder(c.transparent);
    container->Style().SetBorderStyle(c.style);
    EXPECT_EQ(Pixels(*container), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Styles, ContainerBorderPixelTest, ::testing::ValuesIn(kBorderPixels),
                         [](const auto& info) { return std::string(info.param.name); });

// The 10 x 8 container keeps a 7 x 5 bordered box at its top left (10 - 3 by 8 - 3). The shadow is
// that box shifted by 3 to the right and down, (3, 3, 10, 8), less the part the box covers. That
// is why the '.' corners stay in the form's colour.
TEST_F(ContainerTest, ShadowIsAThreePixelStripBelowAndRightOfTheBorder)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 10, 8);
    container->Style().SetTransparentBorder(false);
    container->Style().SetBorderStyle(cbsSingle);
    container->Style().SetShadow(true);
    EXPECT_EQ(Pixels(*container), MapRows({"KKKKKKK...",  //
                                          "KWWWWWK...",  //
                                          "KWWWWWK...",  //
                                          "KWWWWWKSSS",  //
                                          "KKKKKKKSSS",  //
                                          "...SSSSSSS",  //
                                          "...SSSSSSS",  //
                                          "...SSSSSSS"}));
    // The window takes the shape of the border and its shadow: the corners show what is below.
    const QRegion mask = container->mask();
    // (0, 0) lies in the box and (9, 7) in the shadow. (9, 0) and (0, 7) are the two '.' corners
    // the shadow does not reach.
    EXPECT_TRUE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(9, 7)));
    EXPECT_FALSE(mask.contains(QPoint(9, 0)));
    EXPECT_FALSE(mask.contains(QPoint(0, 7)));
}

// With only the left and top edges set, the fill runs to the right and bottom sides of the 6 x 4
// container: there is no line there and no inset.
TEST_F(ContainerTest, MissingEdgesAreNotDrawn)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 6, 4);
    container->Style().SetTransparentBorder(false);
    container->Style().SetBorderStyle(cbsSingle);
    container->Style().SetEdges(bLeft | bTop);
    EXPECT_EQ(Pixels(*container), MapRows({"KKKKKK", "KWWWWW", "KWWWWW", "KWWWWW"}));
}

// The colour of a single-line border per look-and-feel style and state.
struct BorderColourCase {
    const char* name;
    TcxContainerBorderStyle style;
    TcxContainerState state;
    // The expected colour is computed only when each test runs, not when the table is built.
    std::function<TColor()> expected;
};

// Ultra-flat and Office11 share one colour for focused and hot, and another for normal; ultra-flat
// when disabled falls back to its normal colour. A single border does not change when focused, but
// takes the disabled colour when disabled.
const BorderColourCase kBorderColours[] = {
    {"UltraFlatNormal", cbsUltraFlat, csfNormal, [] { return clBtnShadow; }},
    {"UltraFlatFocused", cbsUltraFlat, csfFocused, [] { return clHighlight; }},
    {"UltraFlatHot", cbsUltraFlat, csfHot, [] { return clHighlight; }},
    {"UltraFlatDisabled", cbsUltraFlat, csfDisabled, [] { return clBtnShadow; }},
    {"Office11Normal", cbsOffice11, csfNormal, [] { return clBtnShadow; }},
    {"Office11Focused", cbsOffice11, csfFocused, [] { return dxOffice11Color(42); }},
    {"Office11Hot", cbsOffice11, csfHot, [] { return dxOffice11Color(42); }},
    {"SingleFocusedKeepsItsColour", cbsSingle, csfFocused, [] { return clWindowFrame; }},
    {"SingleDisabledTakesTheDisabledColour", cbsSingle, csfDisabled, [] { return clBtnShadow; }},
};

class ContainerBorderColourTest : public ContainerTest, public ::testing::WithParamInterface<BorderColourCase> {};

// The state is written straight into the view info instead of being reached by focus or mouse.
// This checks CurrentBorderColor from the state alone, with no Qt input.
TEST_P(ContainerBorderColourTest, FrameColourFollowsTheState)
{
    const BorderColourCase& c = GetParam();
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 8, 6);
    container->Style().SetBorderStyle(c.style);
    container->ViewInfo().ContainerState = c.state;
    EXPECT_EQ(container->CurrentBorderColor(), c.expected());
}

INSTANTIATE_TEST_SUITE_P(States, ContainerBorderColourTest, ::testing::ValuesIn(kBorderColours),
                         [](const auto& info) { return std::string(info.param.name); });

// Visual styles present: every theme opens, the content lies one pixel inside, the frame is navy
// and the fill white.
class FramingThemeBackend : public TdxThemeBackend {
public:
    bool LibraryLoaded() const override { return true; }
    bool IsThemeActive() const override { return true; }
    // Handles count up from 1: the first call gives 1, the next 2, so no two themes share a
    // handle.
    TdxTheme OpenThemeData(const QString&) override { return ++m_opened; }
    bool GetThemeBackgroundContentRect(TdxTheme, TDeviceContext*, int, int, const TRect& bounds,
                                       TRect& content) override
    {
        // For the 8 x 6 container this gives (1, 1, 7, 5). That is why the expected map has a
        // one-pixel ring around the fill.
        content = InflateRect(bounds, -1, -1);
        return true;
    }
    bool GetThemeColor(TdxTheme, int, int, int property, TColor& color) override
    {
        color = property == 3801 ? clNavy : clWhite;  // TMT_BORDERCOLOR, else the fill
        return true;
    }

private:
    TdxTheme m_opened = 0;
};

// A shadow is requested, but the native style drops it from the view info. The border rectangle
// sits two pixels in, at (2, 2, 6, 4), while the theme's content rectangle is only one pixel in.
// The theme paints the whole surface, so no window mask is needed.
TEST(ContainerNativeTest, ThemedBorderIsDrawnByTheThemeAndHasNoShadow)
{
    PainterUnits units(std::make_unique<FramingThemeBackend>());
    // The container is declared after the form, so it is destroyed first when the test ends.
    TForm form;
    auto container = Create<TcxContainer>(&form);
    container->SetBounds(0, 0, 8, 6);
    container->Style().LookAndFeel().SetNativeStyle(true);
    container->Style().SetShadow(true);
    EXPECT_TRUE(container->ViewInfo().NativeStyle);
    EXPECT_FALSE(container->ViewInfo().Shadow);
    EXPECT_EQ(container->ViewInfo().BorderRect, Rect(2, 2, 6, 4));
    container->Repaint();
    EXPECT_EQ(testsupport::PixelMap(container->Surface(), TestLegend()),
              MapRows({"NNNNNNNN", "NwwwwwwN", "NwwwwwwN", "NwwwwwwN", "NwwwwwwN", "NNNNNNNN"}));
    EXPECT_TRUE(container->mask().isEmpty());  // the theme draws the whole border
}

// ---- input ----------------------------------------------------------------------------------

TEST_F(ContainerTest, KeysSentToTheContainerReachItsInnerEdit)
{
    // Keys are sent to the container widget, not to the edit. The inner edit receives them, and it
    // has been placed on the container's client rectangle.
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 120, 24);
    auto* edit = new TEdit(container.get());
    container->AttachInnerControl(edit);
    ShowActive();
    QTest::keyClicks(container.get(), "abc");
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->BoundsRect(), container->ViewInfo().ClientRect);
}

// The inner control takes both the cursor property and the Qt cursor. The container keeps the
// arrow, so the frame around the edit shows the arrow.
TEST_F(ContainerTest, TheInnerControlTakesTheCursorAndTheFrameShowsTheArrow)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 120, 24);
    auto* edit = new TEdit(container.get());
    container->AttachInnerControl(edit);
    container->SetCursor(crHandPoint);
    EXPECT_EQ(edit->Cursor(), crHandPoint);
    EXPECT_EQ(edit->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(container->cursor().shape(), Qt::ArrowCursor);
}

// Another edit takes the focus first, so the container's SetFocus is a real change. The focus
// passes on to the inner edit with exactly one enter and no exit. Leaving and coming back by Tab
// counts one more exit and one more enter.
TEST_F(ContainerTest, FocusPassesToTheInnerControlWithoutBouncing)
{
    TEdit other(form.get());
    other.SetBounds(10, 100, 80, 24);
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 120, 24);
    auto* edit = new TEdit(container.get());
    container->AttachInnerControl(edit);
    int enters = 0, exits = 0;
    container->OnEnter = [&](TObject*) { ++enters; };
    container->OnExit = [&](TObject*) { ++exits; };
    ShowActive();
    other.SetFocus();
    container->SetFocus();
    EXPECT_TRUE(edit->LineEdit()->hasFocus());
    EXPECT_TRUE(container->IsFocused());
    EXPECT_TRUE(container->ViewInfo().ContainerState & csfFocused);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);

    other.SetFocus();
    EXPECT_FALSE(container->IsFocused());
    EXPECT_FALSE(container->ViewInfo().ContainerState & csfFocused);
    EXPECT_EQ(exits, 1);

    // Tab from the other edit lands in the inner edit.
    QTest::keyClick(other.LineEdit(), Qt::Key_Tab);
    EXPECT_TRUE(edit->LineEdit()->hasFocus());
    EXPECT_EQ(enters, 2);
}

// A container over an edit beside another edit on a shown form; its exit fails while `invalid`
// is set, and what the failures report is kept.
class ContainerExitTest : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        other = std::make_unique<TEdit>(form.get());
        other->SetBounds(10, 100, 80, 24);
        container = Create<TcxContainer>(form.get());
        container->SetBounds(10, 10, 120, 24);
        edit = new TEdit(container.get());
        container->AttachInnerControl(edit);
        container->OnEnter = [this](TObject*) { ++enters; };
        container->OnExit = [this](TObject*) {
            ++exits;
            if (invalid) throw EConvertError("invalid input");
        };
        other->OnEnter = [this](TObject*) { ++otherEnters; };
        // Only the message is kept. The first argument of the reporter is ignored.
        previous = SetExceptionReporter(
            [this](const std::string&, const std::string& message) { reports.push_back(message); });
        ShowActive();
        container->SetFocus();
        ASSERT_EQ(enters, 1);
        otherEnters = 0;  // the window gave it the focus first
    }
    // The saved reporter goes back before anything is freed. The container and the other edit are
    // then freed before the base fixture frees their form.
    void TearDown() override
    {
        SetExceptionReporter(previous);
        container.reset();
        other.reset();
        ContainerTest::TearDown();
    }
    // Returns whether the inner edit holds the focus and the container no longer holds back focus
    // notices, within WaitUntil's wait. The focus comes back only on a later turn of the event
    // loop.
    bool FocusBackInTheEdit()
    {
        return testsupport::WaitUntil([&] { return edit->LineEdit()->hasFocus() && !container->FocusNoticesHeld(); });
    }

    std::unique_ptr<TEdit> other;
    std::unique_ptr<TcxContainer> container;
    TEdit* edit = nullptr;
    // Every test starts with exits that fail, and sets this to false itself when it wants to
    // leave.
    bool invalid = true;
    int enters = 0, exits = 0, otherEnters = 0;
    std::vector<std::string> reports;
    ExceptionReporter previous;
};

// Leaving with invalid content: the container's exit fails, the focus comes back to the inner
// edit on the next turn of the event loop, and neither the edit it went to nor the container
// hears of the round trip.
TEST_F(ContainerExitTest, AFailedExitKeepsTheFocusInTheInnerControl)
{
    QTest::keyClick(edit->LineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(FocusBackInTheEdit());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(otherEnters, 0);
    EXPECT_EQ(reports, std::vector<std::string>{"invalid input"});
    EXPECT_TRUE(container->ViewInfo().ContainerState & csfFocused);

    invalid = false;
    QTest::keyClick(edit->LineEdit(), Qt::Key_Tab);
    EXPECT_TRUE(other->LineEdit()->hasFocus());
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(otherEnters, 1);
}

// Asked to exit without a focus change (a window closing with a result), the container runs the
// same exit: invalid content keeps the focus in the inner edit, valid content gives it up once.
TEST_F(ContainerExitTest, ExitingTheFocusedContainerOnRequest)
{
    // The request returns false because the exit threw, and the focus still returns to the inner
    // edit. With valid content it returns true, and the exit is not run again when the focus later
    // moves for real.
    EXPECT_FALSE(ExitFocusedControl(form.get()));
    ASSERT_TRUE(FocusBackInTheEdit());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(reports, std::vector<std::string>{"invalid input"});

    invalid = false;
    EXPECT_TRUE(ExitFocusedControl(form.get()));
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(container->IsFocused());
    other->SetFocus();
    EXPECT_EQ(exits, 2);  // nothing owed
    container->SetFocus();
    EXPECT_EQ(enters, 2);
}

// ---- font ----------------------------------------------------------------------------------

// A font set on the container or taken from its form is the container's, its root style's and its
// inner control's; ParentFont decides whether the form's later fonts follow.
struct FontCase {
    const char* name;
    std::function<void(TForm& form, TcxContainer& container)> steps;
    const char* shown;  // the font name the container, its style and its inner edit end with
    bool parentFont;
    // True when AssignedValues on the root style has the svFont bit set.
    bool styleAssigned;  // whether the root style counts its font as its own
};

// Only the name is set; the other font attributes keep TFont's defaults.
TFont Named(const char* name)
{
    TFont font;
    font.SetName(QString::fromLatin1(name));
    return font;
}

// Setting a font on the container turns ParentFont off and marks the style's font as assigned.
// Turning ParentFont back on takes the form's current font and clears that mark. Turning
// ParentFont off keeps the font it had (Arial here) even after the form changes. Style colours
// leave the font following the form. A font set through the TControl base counts as the
// container's own.
const FontCase kFonts[] = {
    {"TheFormsFontReachesAContainerThatFollowsIt",
     [](TForm& form, TcxContainer&) { form.SetFont(Named("Courier New")); }, "Courier New", true, false},
    {"AFontSetOnTheContainerStaysWhenTheFormsChanges",
     [](TForm& form, TcxContainer& container) {
         container.SetFont(Named("Courier New"));
         form.SetFont(Named("Arial"));
     },
     "Courier New", false, true},
    {"ParentFontTurnedBackOnTakesTheFormsFont",
     [](TForm& form, TcxContainer& container) {
         container.SetFont(Named("Courier New"));
         form.SetFont(Named("Arial"));
         container.SetParentFont(true);
     },
     "Arial", true, false},
    {"ParentFontTurnedOffKeepsTheFontTheContainerHad",
     [](TForm& form, TcxContainer& container) {
         form.SetFont(Named("Arial"));
         container.SetParentFont(false);
         form.SetFont(Named("Courier New"));
     },
     "Arial", false, true},
    {"AStyleColourLeavesTheFormsFontsFollowing",
     [](TForm& form, TcxContainer& container) {
         container.Style().SetColor(clYellow);
         container.Style().SetTextColor(clRed);
         form.SetFont(Named("Courier New"));
     },
     "Courier New", true, false},
    {"AFontSetThroughTheBaseIsTheContainers",
     [](TForm&, TcxContainer& container) { static_cast<TControl&>(container).SetFont(Named("Tahoma")); },
     "Tahoma", false, true},
};

class ContainerFontTest : public ContainerTest, public ::testing::WithParamInterface<FontCase> {};

// Each case is checked in five places: the container's font, the style's font, the inner edit's
// font, ParentFont, and the style's assigned-font bit.
TEST_P(ContainerFontTest, ReachesTheContainerItsStyleAndItsInnerControl)
{
    const FontCase& c = GetParam();
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 120, 24);
    auto* edit = new TEdit(container.get());
    container->AttachInnerControl(edit);
    c.steps(*form, *container);
    EXPECT_EQ(container->Font().Name(), QString::fromLatin1(c.shown));
    EXPECT_EQ(container->Style().Font().Name(), QString::fromLatin1(c.shown));
    EXPECT_EQ(edit->Font().Name(), QString::fromLatin1(c.shown));
    EXPECT_EQ(container->ParentFont(), c.parentFont);
    EXPECT_EQ(bool(container->Style().AssignedValues() & StyleValueBit(svFont)), c.styleAssigned);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContainerFontTest, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the platform's operations through a pointer to the base -----------------------------

// Invalidate, Update and SetDragMode are the container's through a TControl* as well: its inner
// control follows.
TEST_F(ContainerTest, BaseOperationsReachTheInnerControl)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 120, 24);
    auto* edit = new TEdit(container.get());
    container->AttachInnerControl(edit);
    ShowActive();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return edit->InvalidRegion().isEmpty(); }));
    TControl& base = *container;
    base.Invalidate();
    EXPECT_FALSE(edit->InvalidRegion().isEmpty());
    base.Update();
    EXPECT_TRUE(edit->InvalidRegion().isEmpty());
    base.SetDragMode(TDragMode::dmAutomatic);
    EXPECT_EQ(edit->DragMode(), TDragMode::dmAutomatic);
}

// The other edit holds the focus, so the container can be hot but not focused. The real cursor is
// moved as well as the event sent. Leaving is then found with no leave event at all: only the
// moved cursor and 50 units of the manual clock. Hot gives the ultra-flat highlight colour, and
// normal gives back the shadow colour.
TEST_F(ContainerTest, MouseMakesItHotUntilTheTrackedPointerLeaves)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 60, 24);
    container->Style().SetBorderStyle(cbsUltraFlat);
    TEdit other(form.get());  // holds the focus
    other.SetBounds(10, 100, 80, 24);
    ShowActive();
    other.SetFocus();
    const QPoint inside(30, 12);
    TMouse::SetCursorPos(container->ClientToScreen({inside.x(), inside.y()}));
    QTest::mouseMove(container.get(), inside);
    EXPECT_TRUE(container->ViewInfo().ContainerState & csfHot);
    EXPECT_EQ(container->ViewInfo().BorderColor, clHighlight);
    EXPECT_TRUE(container->TracksMouse());

    TMouse::SetCursorPos(form->ClientToScreen({200, 150}));
    TimerWindow()->AdvanceClock(50);
    EXPECT_FALSE(container->ViewInfo().ContainerState & csfHot);
    EXPECT_EQ(container->ViewInfo().BorderColor, clBtnShadow);
    EXPECT_FALSE(container->TracksMouse());
}

// The state is compared as a whole with csfNormal, so no hot bit may be set either, and HotState
// must stay 0.
TEST_F(ContainerTest, HotTrackingOffKeepsTheNormalState)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 60, 24);
    container->Style().SetHotTrack(false);
    TEdit other(form.get());  // holds the focus
    other.SetBounds(10, 100, 80, 24);
    ShowActive();
    other.SetFocus();
    TMouse::SetCursorPos(container->ClientToScreen({30, 12}));
    QTest::mouseMove(container.get(), QPoint(30, 12));
    EXPECT_EQ(container->ViewInfo().ContainerState, unsigned(csfNormal));
    EXPECT_EQ(container->ViewInfo().HotState, 0);
}

// With the pointer over another window the refresh takes no point of this container.
TEST_F(ContainerTest, RefreshWithThePointerOverAnotherWindowIsNotHot)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 60, 24);
    container->Style().SetTransparentBorder(false);
    TForm elsewhere;
    elsewhere.SetBounds(400, 300, 100, 100);
    ShowActive();
    elsewhere.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    TMouse::SetCursorPos(elsewhere.ClientToScreen({50, 50}));
    container->RefreshAtCursor(true);
    EXPECT_FALSE(container->ViewInfo().ContainerState & csfHot);
}

// The first repaint leaves nothing invalid. A later invalid region must therefore come from the
// style change: the new thick border is recalculated to (2, 2, 38, 18), and the whole 40 x 20 area
// is invalidated, so subtracting that region from the full rectangle leaves nothing. The style
// colour reaches both the view info and Color().
TEST_F(ContainerTest, StyleChangeRecalculatesAndRepaintsTheFrame)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 40, 20);
    container->Style().SetTransparentBorder(false);
    ShowActive();
    container->Repaint();
    ASSERT_TRUE(container->InvalidRegion().isEmpty());
    container->Style().SetBorderStyle(cbsThick);
    EXPECT_EQ(container->ViewInfo().BorderStyle, cbsThick);
    EXPECT_EQ(container->ViewInfo().BorderRect, Rect(2, 2, 38, 18));
    EXPECT_TRUE(QRegion(0, 0, 40, 20).subtracted(container->InvalidRegion()).isEmpty());
    container->Style().SetColor(clYellow);
    EXPECT_EQ(container->ViewInfo().BackgroundColor, clYellow);
    EXPECT_EQ(container->Color(), clYellow);
}

// The state becomes exactly csfDisabled. The default transparent frame still shows as the outer
// '.' ring. The fill takes the disabled style's colour, which shows as a letter other than the
// enabled W.
TEST_F(ContainerTest, DisablingPaintsTheDisabledStyle)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 8, 6);
    container->StyleDisabled().SetColor(clBtnFace);
    container->SetEnabled(false);
    EXPECT_EQ(container->ViewInfo().ContainerState, unsigned(csfDisabled));
    EXPECT_EQ(Pixels(*container), MapRows({"........", ".SSSSSS.", ".SFFFFS.", ".SFFFFS.", ".SSSSSS.", "........"}));
}

// A container that shows library scroll bars over the native ones of its inner list.
class ListContainer : public TcxContainer {
public:
    using TcxContainer::TcxContainer;

protected:
    // Returning true makes the container show the library's own scroll bars. The mirroring test
    // needs them.
    bool UsesScrollBars() const override { return true; }
};

// The 50 items overflow the 80-pixel list, so it shows a native vertical bar. After scrolling to
// row 10 and mirroring, the library bar must cover the native one exactly on screen. It must also
// copy the native bar's Max, Page and Pos.
TEST_F(ContainerTest, InnerScrollBarsAreMirroredExactlyOverTheNativeOnes)
{
    auto container = Create<ListContainer>(form.get());
    container->SetBounds(10, 10, 120, 80);
    auto* list = new TListBox(container.get());
    for (int i = 0; i < 50; ++i) list->Items().Add(QStringLiteral("item %1").arg(i));
    container->AttachInnerControl(list);
    ShowActive();
    list->SetTopIndex(10);
    container->MirrorInnerScrollBars(false);

    TScrollBarInfo native;
    ASSERT_TRUE(GetScrollBarInfo(list, SB_VERT, native));
    ASSERT_TRUE(native.Visible);
    TcxControlScrollBar* bar = container->VScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());
    // Mapping to nullptr gives screen coordinates, which is what ScreenBounds holds.
    EXPECT_EQ(MapRectBetweenWindows(container.get(), nullptr, bar->BoundsRect()), native.ScreenBounds);
    TScrollInfo info;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, info));
    EXPECT_EQ(bar->Max(), info.Max);
    EXPECT_EQ(bar->PageSize(), info.Page);
    EXPECT_EQ(bar->Position(), info.Pos);
    // The && stops at a null horizontal bar, so both a missing bar and a hidden one pass.
    EXPECT_FALSE(container->HScrollBar() && container->HScrollBar()->Visible());

    // The list scrolled by itself: the library bar follows once the posted update runs.
    list->SetTopIndex(30);
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, info));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return bar->Position() == info.Pos; }));
}

// The child spans x -5..15 and y 2..12 in the container, and the client rectangle is (1, 1, 39,
// 19). Only its left side crosses the border. In the child's own coordinates the clip starts at 1
// - (-5) = 6 and keeps the top, width and height: (6, 0, 20, 10).
TEST_F(ContainerTest, AnInnerControlSpillingOverTheBorderIsClipped)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(0, 0, 40, 20);
    container->Style().SetTransparentBorder(false);
    container->Style().SetBorderStyle(cbsSingle);
    auto* child = CreateHeld<TcxControl>(container.get());
    child->SetBounds(-5, 2, 20, 10);
    TRect rect = container->ViewInfo().ClientRect;
    bool noRegion = true;
    TRect clip;
    container->ComputeChildClip(rect, child, noRegion, clip);
    EXPECT_FALSE(noRegion);
    EXPECT_EQ(clip, Rect(6, 0, 20, 10));
}

// A window inside the popup belongs to the container only while the popup is open. Even then it
// does not belong to any other control. OwnsWindowHandle holds for it only with the third argument
// true.
TEST_F(ContainerTest, WhatAnOpenPopupOfTheContainerHoldsBelongsToIt)
{
    auto container = Create<TcxContainer>(form.get());
    container->SetBounds(10, 10, 120, 24);
    auto* edit = new TEdit(container.get());
    container->AttachInnerControl(edit);
    TEdit other(form.get());
    other.SetBounds(10, 100, 80, 24);
    ShowActive();
    TcxCustomPopupWindow popup(edit);
    popup.SetBounds(0, 0, 100, 60);
    auto* inPopup = new TEdit(&popup);
    inPopup->SetBounds(4, 4, 80, 20);
    EXPECT_TRUE(IsDescendantWindow(container.get(), edit));
    EXPECT_FALSE(IsDescendantWindow(container.get(), inPopup));
    popup.OpenPopup();
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_TRUE(IsDescendantWindow(container.get(), inPopup));
    EXPECT_TRUE(OwnsWindowHandle(container.get(), inPopup, true));
    EXPECT_FALSE(OwnsWindowHandle(container.get(), inPopup, false));
    EXPECT_FALSE(IsDescendantWindow(&other, inPopup));
    popup.ClosePopup();
    EXPECT_FALSE(IsDescendantWindow(container.get(), inPopup));
}

// ---- unit procedures ------------------------------------------------------------------------

TEST(ContainerProcs, TextsEqualHonoursCaseSensitivity)
{
    // With the third argument false, case is ignored; with it true, case must match.
    EXPECT_TRUE(TextsEqual(QStringLiteral("Pump"), QStringLiteral("pUMP"), false));
    EXPECT_FALSE(TextsEqual(QStringLiteral("Pump"), QStringLiteral("pUMP"), true));
    EXPECT_TRUE(TextsEqual(QStringLiteral("Pump"), QStringLiteral("Pump"), true));
}

// Each row starts from a 5 x 4 bitmap in kMarker, and only the outer rectangle less the inner one
// is painted. An empty inner rectangle fills the whole outer one, here a 3 x 2 block. Equal
// rectangles, or a zero-width outer one such as (2, 2, 2, 4), paint nothing. Streaming the name
// tags a failure with its row.
TEST(ContainerProcs, FrameAreaIsTheOuterRectangleLessTheInnerOne)
{
    PainterUnits units;
    struct Row {
        const char* name;
        TRect outer, inner;
        const char* rows;
    };
    const Row table[] = {
        {"band", {0, 0, 5, 4}, {1, 1, 4, 3}, "SSSSS\nS...S\nS...S\nSSSSS\n"},
        {"emptyInnerFillsAll", {1, 1, 4, 3}, {}, ".....\n.SSS.\n.SSS.\n.....\n"},
        {"equalPaintsNothing", {0, 0, 5, 4}, {0, 0, 5, 4}, ".....\n.....\n.....\n.....\n"},
        {"emptyOuterPaintsNothing", {2, 2, 2, 4}, {}, ".....\n.....\n.....\n.....\n"},
    };
    for (const Row& row : table) {
        TBitmap bitmap(5, 4);
        bitmap.Canvas().Brush().SetColor(kMarker);
        bitmap.Canvas().FillRect({0, 0, 5, 4});
        TcxCanvas canvas(&bitmap.Canvas());
        FillFrameArea(canvas, row.outer, row.inner, clBtnShadow);
        EXPECT_EQ(testsupport::PixelMap(bitmap.Image(), TestLegend()), row.rows) << row.name;
    }
}

// The calls nest: two disables need two re-enables before the form is enabled again. A window that
// was already disabled stays disabled. One re-enable too many changes nothing.
TEST_F(ContainerTest, ProcessWindowsAreDisabledOnceAndReenabledByTheLastCall)
{
    ShowActive();
    TForm disabledBefore;
    disabledBefore.SetBounds(400, 0, 50, 50);
    disabledBefore.Show();
    disabledBefore.SetEnabled(false);
    DisableProcessWindows(true);
    DisableProcessWindows(true);
    EXPECT_FALSE(form->isEnabled());
    ReenableProcessWindows();
    EXPECT_FALSE(form->isEnabled());
    ReenableProcessWindows();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(disabledBefore.isEnabled());
    ReenableProcessWindows();  // one too many: nothing
    EXPECT_TRUE(form->isEnabled());
}

// Growing by 2 on the left and bottom turns (10, 10, 20, 20) into (8, 10, 20, 22). Shrinking by 1
// on the edges missing from that set, top and right, gives (8, 11, 19, 22).
TEST(ContainerProcs, EdgeHelpersMoveOnlyTheirSides)
{
    TRect r{10, 10, 20, 20};
    GrowRectOnEdges(r, 2, bLeft | bBottom);
    EXPECT_EQ(r, Rect(8, 10, 20, 22));
    ShrinkRectOnMissingEdges(r, 1, bLeft | bBottom);
    EXPECT_EQ(r, Rect(8, 11, 19, 22));
}

// Of the flag pairs tried, only (true, false) gives a region. It reaches (12, 12), beyond the 10 x
// 10 bounds, but not (12, 1). It leaves out (5, 5), which lies in the rectangle passed third.
TEST(ContainerProcs, ShadowRegionCoversTheBoundsAndTheShiftedCopy)
{
    EXPECT_TRUE(ComposeShadowRegion({0, 0, 10, 10}, {}, {}, false, false).isEmpty());
    EXPECT_TRUE(ComposeShadowRegion({0, 0, 10, 10}, {}, {}, true, true).isEmpty());
    const QRegion region = ComposeShadowRegion({0, 0, 10, 10}, {}, {4, 4, 6, 6}, true, false);
    EXPECT_TRUE(region.contains(QPoint(12, 12)));
    EXPECT_FALSE(region.contains(QPoint(12, 1)));
    EXPECT_FALSE(region.contains(QPoint(5, 5)));
}

}  // namespace
