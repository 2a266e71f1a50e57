#include "cxButtonsTestSupport.h"

#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/dxOffice11.h"
#include "controls/editors/cxGroupBox.h"

#include "TestSupport.h"

#include <QFontMetrics>
#include <QScopeGuard>

#include <functional>
#include <utility>

using namespace buttonstest;

namespace {

TEST(GroupBoxLayoutTest, CaptionPlaceForEveryAlignment)
{
    // A 120 by 80 box and a caption 40 wide, 13 high; captions keep 8 pixels off the corners.
    const struct {
        const char* name;
        TcxCaptionAlignment alignment;
        TRect expected;
    } cases[] = {
        {"top left", alTopLeft, {8, 0, 48, 13}},
        {"top centre", alTopCenter, {40, 0, 80, 13}},
        {"top right", alTopRight, {72, 0, 112, 13}},
        {"bottom left", alBottomLeft, {8, 67, 48, 80}},
        {"bottom centre", alBottomCenter, {40, 67, 80, 80}},
        {"bottom right", alBottomRight, {72, 67, 112, 80}},
        {"left top: a strip as wide as the text is high", alLeftTop, {0, 8, 13, 49}},
        {"left centre", alLeftCenter, {0, 19, 13, 60}},
        {"left bottom", alLeftBottom, {0, 31, 13, 72}},
        {"right top", alRightTop, {107, 8, 120, 48}},
        {"right centre", alRightCenter, {107, 20, 120, 60}},
        {"right bottom", alRightBottom, {107, 32, 120, 72}},
        {"centred in the box", alCenterCenter, {40, 33, 80, 46}},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameCaptionRect(c.alignment, {120, 80}, {40, 13}), c.expected) << c.name;
    // A shadow of 3 takes its room from the right and the bottom before the caption is placed.
    const struct {
        TcxCaptionAlignment alignment;
        TRect expected;
    } shadowed[] = {
        {alTopCenter, {38, 0, 78, 13}}, {alTopRight, {69, 0, 109, 13}}, {alBottomCenter, {38, 67, 78, 80}},
        {alLeftCenter, {0, 18, 13, 59}}, {alLeftBottom, {0, 28, 13, 69}}, {alCenterCenter, {38, 32, 78, 45}},
    };
    for (const auto& c : shadowed)
        EXPECT_EQ(FrameCaptionRect(c.alignment, {120, 80}, {40, 13}, 3), c.expected) << "shadow, " << int(c.alignment);
    EXPECT_TRUE(FrameCaptionRect(alTopLeft, {120, 80}, {0, 0}).IsEmpty()) << "no caption";
}

TEST(GroupBoxLayoutTest, TheFrameGivesWayOnTheCaptionSide)
{
    const struct {
        TcxCaptionAlignment alignment;
        TRect expected;
    } cases[] = {
        {alTopCenter, {0, 6, 120, 80}}, {alBottomLeft, {0, 0, 120, 74}}, {alLeftTop, {6, 0, 120, 80}},
        {alRightBottom, {0, 0, 114, 80}}, {alCenterCenter, {0, 0, 120, 80}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupBoxFrameRect(c.alignment, {120, 80}, 13), c.expected) << int(c.alignment);
    EXPECT_EQ(GroupBoxFrameRect(alTopLeft, {120, 80}, 0), (TRect{0, 0, 120, 80})) << "no caption, a closed frame";
}

TEST(GroupBoxLayoutTest, TextFlagsBySide)
{
    const struct {
        TcxCaptionAlignment alignment;
        unsigned flags;
    } cases[] = {
        {alTopLeft, cxAlignLeft | cxAlignTop},          {alTopCenter, cxAlignHCenter | cxAlignTop},
        {alTopRight, cxAlignRight | cxAlignTop},        {alBottomLeft, cxAlignLeft | cxAlignBottom},
        {alBottomCenter, cxAlignHCenter | cxAlignBottom}, {alBottomRight, cxAlignRight | cxAlignBottom},
        {alLeftTop, cxAlignLeft | cxAlignTop},          {alLeftCenter, cxAlignLeft | cxAlignVCenter},
        {alLeftBottom, cxAlignLeft | cxAlignBottom},    {alRightTop, cxAlignRight | cxAlignTop},
        {alRightCenter, cxAlignRight | cxAlignVCenter}, {alRightBottom, cxAlignRight | cxAlignBottom},
        {alCenterCenter, cxAlignHCenter | cxAlignVCenter},
    };
    for (const auto& c : cases) EXPECT_EQ(CaptionAlignmentFlags(c.alignment), c.flags) << int(c.alignment);
    EXPECT_EQ(CaptionSideOf(alLeftBottom), gcsLeft);
    EXPECT_EQ(CaptionSideOf(alCenterCenter), gcsNone);
}

class GroupBoxTest : public ButtonFormTest {
protected:
    void SetUp() override
    {
        ButtonFormTest::SetUp();
        box = CreateHeld<TcxGroupBox>(form.get());
        box->SetBounds(10, 10, 200, 120);
        box->SetCaption("&Pumps");
        child = CreateHeld<TcxCheckBox>(box);
        child->SetCaption("Lights");
        child->SetAlign(TAlign::alClient);
    }
    // Alt with the caption's letter, pressed while a check box outside the box has the focus.
    void PressTheAcceleratorFromOutside()
    {
        auto other = CreateHeld<TcxCheckBox>(form.get());
        other->SetBounds(10, 150, 100, 21);
        other->SetFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QApplication::processEvents();
    }
    TcxGroupBox* box = nullptr;
    TcxCheckBox* child = nullptr;
};

// Children are placed inside the frame, below (or beside) the caption's band.
TEST_F(GroupBoxTest, ANewBoxTakesTheLibrarysSize)
{
    const TcxGroupBox* fresh = CreateHeld<TcxGroupBox>(form.get());
    EXPECT_EQ(fresh->Width(), 185);
    EXPECT_EQ(fresh->Height(), 105);
}

TEST_F(GroupBoxTest, ChildrenKeepClearOfTheCaption)
{
    const TRect extent = box->ContentExtent();
    EXPECT_GT(extent.Top, 10);
    EXPECT_EQ(child->BoundsRect(), (TRect{extent.Left, extent.Top, 200 - extent.Right, 120 - extent.Bottom}));
    box->SetAlignment(alLeftCenter);
    EXPECT_GT(child->Left(), 10);
    EXPECT_LT(child->Top(), 10);
    const TRect beside = child->BoundsRect();
    box->PanelStyle().SetActive(true);
    box->PanelStyle().SetBorderWidth(4);
    EXPECT_EQ(child->Left(), 6);
    box->PanelStyle().SetBorderWidth(-3);  // taken as none
    EXPECT_EQ(box->PanelStyle().BorderWidth(), 0);
    EXPECT_EQ(child->Left(), 2);
    // No longer a panel, the box lays its children out beside the caption again.
    box->PanelStyle().SetActive(false);
    EXPECT_EQ(child->BoundsRect(), beside);
}

TEST_F(GroupBoxTest, TheAcceleratorFocusesTheFirstChild)
{
    PressTheAcceleratorFromOutside();
    EXPECT_TRUE(child->IsFocused());
    EXPECT_EQ(child->State(), cbsUnchecked) << "the child is focused, not toggled";
}

// The box that took its accelerator ends the search: a later control with the same letter stays
// untouched.
TEST_F(GroupBoxTest, TheAcceleratorTakenByTheBoxGoesNoFurther)
{
    auto* later = CreateHeld<TcxCheckBox>(form.get());
    later->SetBounds(10, 180, 100, 21);
    later->SetCaption("&Prices");
    PressTheAcceleratorFromOutside();
    EXPECT_TRUE(child->IsFocused());
    EXPECT_EQ(later->State(), cbsUnchecked);
}

// With no child to enter the box leaves its accelerator to the next control that has it.
TEST_F(GroupBoxTest, AnAcceleratorTheBoxCannotUseGoesOnToTheNextControl)
{
    auto* later = CreateHeld<TcxCheckBox>(form.get());
    later->SetBounds(10, 180, 100, 21);
    later->SetCaption("&Prices");
    child->SetEnabled(false);
    PressTheAcceleratorFromOutside();
    EXPECT_FALSE(child->IsFocused());
    EXPECT_TRUE(later->IsFocused() || later->State() == cbsChecked);
}

// A box that cannot be used leaves its accelerator to the next control that has it, pressed as
// Alt+letter or sent by a host that offers the letter to its controls itself. A window the box
// owns stays out of it: the box disables it too, though it could otherwise take the focus.
TEST_F(GroupBoxTest, AnUnusableBoxLeavesItsAcceleratorToTheNextControl)
{
    auto* later = CreateHeld<TcxCheckBox>(form.get());
    later->SetBounds(10, 180, 100, 21);
    later->SetCaption("&Prices");
    auto* outer = CreateHeld<TcxGroupBox>(form.get());
    outer->SetBounds(0, 0, 300, 170);
    const struct {
        const char* name;
        std::function<void()> disable;
    } cases[] = {
        {"disabled box", [&] { box->SetEnabled(false); }},
        {"box on a disabled panel", [&] {
             box->SetParent(outer);
             outer->SetEnabled(false);
         }},
        {"disabled box owning a window", [&] {
             auto* palette = CreateHeld<TForm>(box);
             palette->SetTabStop(true);
             palette->SetBounds(400, 0, 80, 80);
             palette->Show();
             box->SetEnabled(false);
         }},
    };
    for (const auto& c : cases) {
        c.disable();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << c.name;
        later->SetState(cbsUnchecked);
        PressTheAcceleratorFromOutside();
        EXPECT_FALSE(child->IsFocused()) << c.name;
        EXPECT_EQ(later->State(), cbsChecked) << c.name << ": Alt+P";

        later->SetState(cbsUnchecked);
        for (TControl* control : {static_cast<TControl*>(box), static_cast<TControl*>(later)})
            if (control->Perform(CM_DIALOGCHAR, 'p') != 0) break;
        EXPECT_FALSE(child->IsFocused()) << c.name;
        EXPECT_EQ(later->State(), cbsChecked) << c.name << ": offered by the host";

        box->SetParent(form.get());
        outer->SetEnabled(true);
        box->SetEnabled(true);
    }
}

// The frame gives way to the caption's text as shown: the accelerator's ampersand takes no room.
TEST_F(GroupBoxTest, TheCaptionsGapLeavesOutTheAcceleratorsAmpersand)
{
    const int withAccelerator = box->CaptionRect().Width();
    box->SetCaption("Pumps");
    EXPECT_EQ(box->CaptionRect().Width(), withAccelerator);
}

// The children's area lies three pixels past the caption's line on the caption's side and two
// pixels inside the frame on the others.
TEST_F(GroupBoxTest, ChildrenStartJustPastTheCaptionsLine)
{
    const struct {
        TcxCaptionAlignment alignment;
        TcxGroupBoxCaptionSide side;
    } cases[] = {{alTopLeft, gcsTop}, {alBottomRight, gcsBottom}, {alLeftCenter, gcsLeft}, {alRightTop, gcsRight}};
    for (const auto& c : cases) {
        box->SetAlignment(c.alignment);
        const TRect caption = box->CaptionRect();
        const int band = std::min(caption.Width(), caption.Height()) + 3;
        const TRect expected{c.side == gcsLeft ? band : 2, c.side == gcsTop ? band : 2,
                             200 - (c.side == gcsRight ? band : 2), 120 - (c.side == gcsBottom ? band : 2)};
        EXPECT_EQ(child->BoundsRect(), expected) << int(c.alignment);
    }
    // A caption in the middle of the box takes no band: the children start inside the frame.
    box->SetAlignment(alCenterCenter);
    EXPECT_EQ(child->BoundsRect(), (TRect{2, 2, 198, 118}));
    // A larger font widens the caption's band at once.
    box->SetAlignment(alTopLeft);
    const int before = child->Top();
    box->Font().SetSize(box->Font().Size() * 2);
    EXPECT_GT(child->Top(), before);
    EXPECT_EQ(child->Top(), box->CaptionRect().Height() + 3);
}

// The accelerator passes the focus to the first child in tab order that takes it by Tab.
TEST_F(GroupBoxTest, TheAcceleratorSkipsChildrenWithoutATabStop)
{
    child->SetAlign(TAlign::alNone);
    child->SetBounds(10, 60, 100, 21);
    auto* label = CreateHeld<TcxCheckBox>(box);
    label->SetBounds(10, 30, 100, 21);
    label->SetTabStop(false);
    label->SetTabOrder(0);
    // A disabled child keeps its tab stop yet cannot be entered.
    auto* off = CreateHeld<TcxCheckBox>(box);
    off->SetBounds(10, 90, 100, 21);
    off->SetEnabled(false);
    off->SetTabOrder(1);
    ASSERT_LT(label->TabOrder(), child->TabOrder());
    ASSERT_LT(off->TabOrder(), child->TabOrder());
    PressTheAcceleratorFromOutside();
    EXPECT_TRUE(child->IsFocused());
    EXPECT_FALSE(label->IsFocused());
}

// The accelerator follows the tab order, not the order the children were made in.
TEST_F(GroupBoxTest, TheAcceleratorFocusesTheFirstChildInTabOrder)
{
    child->SetAlign(TAlign::alNone);
    child->SetBounds(10, 60, 100, 21);
    auto* first = CreateHeld<TcxCheckBox>(box);
    first->SetBounds(10, 30, 100, 21);
    first->SetTabOrder(0);
    ASSERT_LT(first->TabOrder(), child->TabOrder());
    PressTheAcceleratorFromOutside();
    EXPECT_TRUE(first->IsFocused());
    EXPECT_FALSE(child->IsFocused());
}

TEST_F(GroupBoxTest, NeverTakesTheFocusItself)
{
    EXPECT_FALSE(box->TabStop());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_FALSE(box->hasFocus());
}

// A plain box without caption or children, painted on its white background.
class GroupBoxPaintTest : public ButtonFormTest {
protected:
    explicit GroupBoxPaintTest(std::unique_ptr<TdxThemeBackend> backend = nullptr)
        : ButtonFormTest(std::move(backend))
    {
    }
    void SetUp() override
    {
        ButtonFormTest::SetUp();
        box = CreateHeld<TcxGroupBox>(form.get());
        box->SetBounds(10, 10, 100, 60);
        box->Style().SetColor(clWhite);
        box->Style().SetBorderColor(clRed);
        box->Style().LookAndFeel().SetKind(lfStandard);
    }
    // The box paints into its own surface, which the grab shows.
    // How many pixels of the painted caption rectangle `is` takes.
    int CaptionPixelsWhere(const std::function<bool(QRgb)>& is)
    {
        const QImage painted = Painted();
        const TRect caption = box->CaptionRect();
        int n = 0;
        for (int y = caption.Top; y < caption.Bottom; ++y)
            for (int x = caption.Left; x < caption.Right; ++x) n += is(painted.pixel(x, y));
        return n;
    }
    QImage Painted()
    {
        box->Repaint();
        return box->grab().toImage();
    }
    QRgb At(int x, int y) { return Painted().pixel(x, y); }
    TcxGroupBox* box = nullptr;
};

// The style's BorderStyle draws the frame: the ultra-flat and Office 11 looks as a single line in
// their own colour (the shadow colour when disabled), none draws none. The 3D frame is an etched
// groove, its light line outside the shadow on the right and bottom; the flat one keeps the shadow
// outside all round.
TEST_F(GroupBoxPaintTest, TheFrameFollowsTheBorderStyle)
{
    const struct {
        const char* name;
        TcxContainerBorderStyle style;
        bool enabled;
        TColor outer;  // at the left edge, then a pixel inside
        TColor inner;
        TColor right;  // at the right edge
    } cases[] = {
        {"single", cbsSingle, true, clRed, clWhite, clRed},
        {"single, disabled", cbsSingle, false, clRed, clWhite, clRed},
        {"thick", cbsThick, true, clRed, clRed, clRed},
        {"none", cbsNone, true, clWhite, clWhite, clWhite},
        {"ultra flat", cbsUltraFlat, true, clHighlight, clWhite, clHighlight},
        {"ultra flat, disabled", cbsUltraFlat, false, clBtnShadow, clWhite, clBtnShadow},
        {"Office 11", cbsOffice11, true, ActiveBorderColor(true), clWhite, ActiveBorderColor(true)},
        {"Office 11, disabled", cbsOffice11, false, clBtnShadow, clWhite, clBtnShadow},
        {"3D", cbs3D, true, clBtnShadow, clBtnHighlight, clBtnHighlight},
        {"flat", cbsFlat, true, clBtnShadow, clBtnHighlight, clBtnShadow},
    };
    for (const auto& c : cases) {
        box->Style().SetBorderStyle(c.style);
        box->SetEnabled(c.enabled);
        const QImage painted = Painted();
        EXPECT_EQ(painted.pixel(0, 30), ColorToQRgb(c.outer)) << c.name;
        EXPECT_EQ(painted.pixel(1, 30), ColorToQRgb(c.inner)) << c.name;
        EXPECT_EQ(painted.pixel(painted.width() - 1, 30), ColorToQRgb(c.right)) << c.name;
        EXPECT_EQ(painted.pixel(50, 30), ColorToQRgb(clWhite)) << c.name;
    }
    // Only the edges asked for are framed.
    box->SetEnabled(true);
    box->Style().SetEdges(TcxBorders(bTop | bRight | bBottom));
    for (const TcxContainerBorderStyle style : {cbsSingle, cbsThick}) {
        box->Style().SetBorderStyle(style);
        EXPECT_EQ(Painted().pixel(0, 30), ColorToQRgb(clWhite)) << int(style);
    }
}

// The group box under a colour scheme (visual styles on).
class GroupBoxSchemePaintTest : public GroupBoxPaintTest {
protected:
    GroupBoxSchemePaintTest() : GroupBoxPaintTest(std::make_unique<paintertest::SchemeThemeBackend>(&drawn)) {}
    // Declared static so that it is there before the base, which takes the backend, is made.
    static inline std::vector<paintertest::RecordingThemeBackend::Call> drawn;
};

// Under a scheme the Office 11 frame takes the scheme's hot frame colour and the ultra-flat one
// the plain highlight; disabled, both are the button shadow.
TEST_F(GroupBoxSchemePaintTest, TheOffice11FrameTakesTheSchemesColour)
{
    ASSERT_FALSE(box->Style().LookAndFeel().NativeStyle());
    ASSERT_NE(dxOffice11Color(42), clHighlight);
    const struct {
        const char* name;
        TcxContainerBorderStyle style;
        bool enabled;
        TColor frame;
    } cases[] = {
        {"ultra flat", cbsUltraFlat, true, clHighlight},
        {"Office 11", cbsOffice11, true, dxOffice11Color(42)},
        {"ultra flat, disabled", cbsUltraFlat, false, clBtnShadow},
        {"Office 11, disabled", cbsOffice11, false, clBtnShadow},
        {"single", cbsSingle, true, clRed},
    };
    for (const auto& c : cases) {
        box->Style().SetBorderStyle(c.style);
        box->SetEnabled(c.enabled);
        const QImage painted = Painted();
        EXPECT_EQ(painted.pixel(0, 30), ColorToQRgb(c.frame)) << c.name;
        EXPECT_EQ(painted.pixel(painted.width() - 1, 30), ColorToQRgb(c.frame)) << c.name;
        EXPECT_EQ(painted.pixel(1, 30), ColorToQRgb(clWhite)) << c.name;
    }
}

// A caption on a side is turned to read along it: bottom to top on the left, top to bottom on the
// right. The caption's ink lies where its first letters are: "WWW" inks far more than the commas.
TEST_F(GroupBoxPaintTest, ASideCaptionReadsAlongItsSide)
{
    box->SetBounds(10, 10, 100, 120);
    box->SetCaption("WWW,,,,,,");
    box->Style().SetTextColor(clBlack);
    const struct {
        TcxCaptionAlignment alignment;
        bool startsAtTheBottom;
    } cases[] = {{alLeftCenter, true}, {alRightCenter, false}};
    for (const auto& c : cases) {
        box->SetAlignment(c.alignment);
        const QImage painted = Painted();
        const TRect caption = box->CaptionRect();
        ASSERT_GT(caption.Height(), caption.Width()) << int(c.alignment) << ": the caption runs along the side";
        qint64 sum = 0, count = 0;
        for (int y = caption.Top; y < caption.Bottom; ++y)
            for (int x = caption.Left; x < caption.Right; ++x)
                if (qGray(painted.pixel(x, y)) < 96) {
                    sum += y;
                    ++count;
                }
        ASSERT_GT(count, 0) << int(c.alignment);
        const int middle = (caption.Top + caption.Bottom) / 2;
        if (c.startsAtTheBottom)
            EXPECT_GT(sum / count, middle) << int(c.alignment);
        else
            EXPECT_LT(sum / count, middle) << int(c.alignment);
    }
}

// A disabled box greys its side caption, whatever its text colour.
TEST_F(GroupBoxPaintTest, ADisabledSideCaptionIsGrayed)
{
    box->SetBounds(10, 10, 100, 120);
    box->SetCaption("WWW");
    box->Style().SetTextColor(clBlack);
    for (const TcxCaptionAlignment alignment : {alLeftCenter, alRightCenter})
        for (const bool enabled : {true, false}) {
            box->SetAlignment(alignment);
            box->SetEnabled(enabled);
            const QImage painted = Painted();
            const TRect caption = box->CaptionRect();
            int dark = 0, gray = 0;
            for (int y = caption.Top; y < caption.Bottom; ++y)
                for (int x = caption.Left; x < caption.Right; ++x) {
                    dark += qGray(painted.pixel(x, y)) < 96;
                    gray += painted.pixel(x, y) == ColorToQRgb(clGrayText);
                }
            EXPECT_EQ(dark > 0, enabled) << int(alignment) << " " << enabled;
            EXPECT_EQ(gray > 0, !enabled) << int(alignment) << " " << enabled;
        }
}

// A disabled box paints with its disabled style's colour, an enabled one with its own.
TEST_F(GroupBoxPaintTest, ADisabledBoxTakesItsDisabledStylesColour)
{
    box->StyleDisabled().SetColor(clYellow);
    for (const bool enabled : {false, true}) {
        box->SetEnabled(enabled);
        EXPECT_EQ(At(50, 30), ColorToQRgb(enabled ? clWhite : clYellow)) << enabled;
    }
}

// A transparent box shows its parent where it draws nothing, in the native look as well.
TEST_F(GroupBoxPaintTest, ATransparentBoxShowsItsParentInside)
{
    form->SetColor(clRed);
    // A native panel too: its own background in the box's colour, or the parent's.
    for (const bool panel : {false, true}) {
        box->PanelStyle().SetActive(panel);
        for (const bool native : {false, true}) {
            box->Style().LookAndFeel().SetNativeStyle(native);
            box->SetTransparentView(false);
            EXPECT_EQ(At(50, 30), ColorToQRgb(clWhite)) << native << panel;
            box->SetTransparentView(true);
            EXPECT_EQ(At(50, 30), ColorToQRgb(clRed)) << native << panel;
        }
    }
}

// The box's colour fills its whole bounds, the band its caption sits in on any side as well, in the
// native look too, whose frame lies half a caption in: neither the box's own surface nor the form
// painting it shows the form's colour there.
TEST_F(GroupBoxPaintTest, TheCaptionsBandTakesTheBoxsColour)
{
    form->SetColor(clRed);
    box->SetBounds(10, 10, 100, 120);
    box->SetCaption("WWW");
    const struct {
        TcxCaptionAlignment alignment;
        TPoint outsideTheFrame;  // in the caption's band, clear of its text
    } cases[] = {{alTopLeft, {97, 1}}, {alBottomLeft, {97, 118}}, {alLeftCenter, {1, 3}}, {alRightCenter, {98, 3}}};
    for (const auto& c : cases) {
        box->SetAlignment(c.alignment);
        const TPoint p = c.outsideTheFrame;
        ASSERT_FALSE(PtInRect(box->FrameRect(), p)) << int(c.alignment);
        ASSERT_FALSE(PtInRect(box->CaptionRect(), p)) << int(c.alignment);
        for (const bool native : {false, true}) {
            box->Style().LookAndFeel().SetNativeStyle(native);
            EXPECT_EQ(At(p.X, p.Y), ColorToQRgb(clWhite)) << int(c.alignment) << " native " << native;
            EXPECT_EQ(form->grab().toImage().pixel(box->Left() + p.X, box->Top() + p.Y), ColorToQRgb(clWhite))
                << int(c.alignment) << " native " << native << ", on the form";
        }
    }
}

// The shadow falls right and below the frame; OnDrawGroupBox takes the whole painting over.
TEST_F(GroupBoxPaintTest, ShadowAndTheWholeBoxDrawnByTheHandler)
{
    box->Style().SetBorderStyle(cbsSingle);
    box->Style().SetShadow(true);
    QImage painted = Painted();
    EXPECT_EQ(painted.pixel(98, 30), ColorToQRgb(clBtnShadow));
    EXPECT_EQ(painted.pixel(96, 30), ColorToQRgb(clRed)) << "the frame ends where the shadow starts";
    EXPECT_EQ(painted.pixel(50, 58), ColorToQRgb(clBtnShadow));

    box->OnDrawGroupBox = [this](TObject*, bool& handled) {
        box->Canvas().FillRectangleWithColor({0, 0, box->Width(), box->Height()}, clNavy);
        handled = true;
    };
    box->Invalidate();
    painted = Painted();
    EXPECT_EQ(painted.pixel(0, 30), ColorToQRgb(clNavy));
    EXPECT_EQ(painted.pixel(98, 30), ColorToQRgb(clNavy));
}

// OnDrawGroupBoxCaption draws the caption in its rectangle; when it says so the box draws none.
TEST_F(GroupBoxPaintTest, TheCaptionHandlerDrawsTheCaptionInstead)
{
    box->SetCaption("WWW");
    // Pixels of the colour, or of the text when clNone (neither the box's white nor the handler's lime).
    const auto inkInCaption = [this](TColor color) {
        return CaptionPixelsWhere([color](QRgb px) {
            return color == clNone ? px != ColorToQRgb(clWhite) && px != ColorToQRgb(clLime) : px == ColorToQRgb(color);
        });
    };
    ASSERT_GT(inkInCaption(clNone), 10);
    TRect given;
    box->OnDrawGroupBoxCaption = [&given](TObject*, TcxCanvas& canvas, const TRect& rect, bool& handled) {
        given = rect;
        canvas.FillRectangleWithColor(InflateRect(rect, -1, -1), clLime);
        handled = true;
    };
    EXPECT_EQ(inkInCaption(clNone), 0);
    EXPECT_GT(inkInCaption(clLime), 10);
    EXPECT_EQ(given, box->CaptionRect());
}

// A background handler that says it painted takes the box's background over: the box's own colour
// is not painted under it.
TEST_F(GroupBoxPaintTest, TheBackgroundHandlerPaintsTheBackgroundInstead)
{
    TRect given;
    box->OnDrawGroupBoxBackground = [&given](TObject*, TcxCanvas& canvas, const TRect& rect, bool& handled) {
        given = rect;
        canvas.FillRectangleWithColor(rect, clLime);
        handled = true;
    };
    const QImage painted = Painted();
    EXPECT_EQ(painted.pixel(50, 30), ColorToQRgb(clLime));
    EXPECT_EQ(given, (TRect{0, 0, box->Width(), box->Height()}));
}

// A style's TextColor paints the caption, as it paints other editors' text: on the top edge, along
// a side and in a panel; without it the caption keeps the look's own colour.
TEST_F(GroupBoxPaintTest, TheStylesTextColourPaintsTheCaption)
{
    box->SetBounds(10, 10, 100, 120);
    box->SetCaption("WWW");
    box->Style().SetBorderStyle(cbsNone);
    const auto blueInk = [this] {
        return CaptionPixelsWhere([](QRgb px) { return qBlue(px) > 128 && qRed(px) < 64 && qGreen(px) < 64; });
    };
    const struct {
        const char* name;
        TcxCaptionAlignment alignment;
        bool panel;
    } cases[] = {{"top", alTopLeft, false}, {"left side", alLeftCenter, false}, {"panel", alTopLeft, true}};
    for (const auto& c : cases) {
        box->SetAlignment(c.alignment);
        box->PanelStyle().SetActive(c.panel);
        box->Style().SetAssignedValues(box->Style().AssignedValues() & ~StyleValueBit(svTextColor));
        EXPECT_EQ(blueInk(), 0) << c.name << ": the look's colour";
        box->Style().SetTextColor(clBlue);
        EXPECT_GT(blueInk(), 10) << c.name;
    }
}

// In the Office 2003 look a panel still paints its shadow around its own background.
TEST_F(GroupBoxPaintTest, AnOffice11PanelKeepsItsShadow)
{
    box->Style().LookAndFeel().SetKind(lfOffice11);
    box->Style().SetBorderStyle(cbsSingle);
    box->Style().SetShadow(true);
    box->PanelStyle().SetActive(true);
    const QImage painted = Painted();
    EXPECT_EQ(painted.pixel(99, 30), ColorToQRgb(clBtnShadow));
    EXPECT_EQ(painted.pixel(50, 59), ColorToQRgb(clBtnShadow));
}

// The frame stops two pixels short of the caption on either side, along the caption's edge.
TEST_F(GroupBoxPaintTest, TheFrameStopsTwoPixelsShortOfTheCaption)
{
    box->Style().SetBorderStyle(cbsSingle);
    box->SetCaption("WWW");
    for (const TcxCaptionAlignment alignment : {alTopLeft, alLeftTop}) {
        box->SetAlignment(alignment);
        const QImage painted = Painted();
        const TRect caption = box->CaptionRect(), frame = box->FrameRect();
        const QRgb red = ColorToQRgb(clRed);
        // The frame's edge on the caption's side runs through the middle of the caption's band, not
        // along the box's own edge.
        const auto firstRed = [&](bool down) {
            const int limit = down ? painted.height() : painted.width();
            for (int i = 0; i < limit; ++i)
                if ((down ? painted.pixel(caption.Left - 3, i) : painted.pixel(i, caption.Top - 3)) == red) return i;
            return -1;
        };
        const int edge = firstRed(alignment == alTopLeft);
        EXPECT_GT(edge, alignment == alTopLeft ? caption.Top : caption.Left) << int(alignment);
        EXPECT_LT(edge, alignment == alTopLeft ? caption.Bottom : caption.Right) << int(alignment);
        if (alignment == alTopLeft) {
            const int y = frame.Top;
            EXPECT_EQ(painted.pixel(caption.Left - 3, y), red);
            EXPECT_NE(painted.pixel(caption.Left - 2, y), red);
            EXPECT_NE(painted.pixel(caption.Right + 1, y), red);
            EXPECT_EQ(painted.pixel(caption.Right + 2, y), red);
        } else {
            const int x = frame.Left;
            EXPECT_EQ(painted.pixel(x, caption.Top - 3), red);
            EXPECT_NE(painted.pixel(x, caption.Top - 2), red);
            EXPECT_NE(painted.pixel(x, caption.Bottom + 1), red);
            EXPECT_EQ(painted.pixel(x, caption.Bottom + 2), red);
        }
    }
}

// A frame's shadow shows with the caption on the top or the left only (the caption's band would
// hide it on the other sides); a panel always shows it.
TEST_F(GroupBoxPaintTest, TheShadowShowsOnlyWithACaptionOnTheTopOrTheLeft)
{
    box->Style().SetBorderStyle(cbsSingle);
    box->Style().SetShadow(true);
    box->SetCaption("Pumps");
    const struct {
        TcxCaptionAlignment alignment;
        bool panel, shadow;
    } cases[] = {
        {alTopLeft, false, true},    {alLeftCenter, false, true}, {alBottomLeft, false, false},
        {alRightTop, false, false},  {alBottomLeft, true, true},
    };
    for (const auto& c : cases) {
        box->PanelStyle().SetActive(c.panel);
        box->SetAlignment(c.alignment);
        const QImage painted = Painted();
        EXPECT_EQ(painted.pixel(99, 30) == ColorToQRgb(clBtnShadow), c.shadow) << int(c.alignment) << " panel " << c.panel;
    }
}

// In the Office 2003 look a panel's background follows OfficeBackgroundKind.
TEST_F(GroupBoxPaintTest, AnOffice11PanelPaintsItsBackgroundKind)
{
    box->Style().LookAndFeel().SetKind(lfOffice11);
    box->Style().SetBorderStyle(cbsNone);
    box->PanelStyle().SetActive(true);
    const QRgb light = ColorToQRgb(dxOffice11Color(3)), dark = ColorToQRgb(dxOffice11Color(4));
    ASSERT_NE(light, dark);
    box->PanelStyle().SetOfficeBackgroundKind(pobkStyleColor);
    EXPECT_EQ(At(50, 30), ColorToQRgb(clWhite));
    box->PanelStyle().SetOfficeBackgroundKind(pobkOffice11Color);
    EXPECT_EQ(At(50, 30), ColorToQRgb(MixColors(dxOffice11Color(3), dxOffice11Color(4), 50)));
    box->PanelStyle().SetOfficeBackgroundKind(pobkGradient);
    const QImage gradient = Painted();
    EXPECT_EQ(gradient.pixel(50, 0), light);
    EXPECT_NE(gradient.pixel(50, 59), light);
    // The kind is the Office 11 look's own: a panel of any other look shows the box's colour.
    for (const TcxLookAndFeelKind kind : {lfFlat, lfUltraFlat, lfStandard}) {
        box->Style().LookAndFeel().SetKind(kind);
        const QImage plain = Painted();
        EXPECT_EQ(plain.pixel(50, 1), ColorToQRgb(clWhite)) << int(kind);
        EXPECT_EQ(plain.pixel(50, 58), ColorToQRgb(clWhite)) << int(kind);
    }
}

// A skin whose panels keep a ring of three pixels inside their border.
class RingedPanelSkin : public TcxOffice11LookAndFeelPainter {
public:
    TcxMargins PanelBorderWidths() const override { return {3, 3, 3, 3}; }
};

// An Office 2003 panel under a skin with panel border widths: with a border its own background
// stops inside the ring the skin keeps, which shows the box's colour; without a border there is no
// ring to keep and the background reaches the frame's edge. The same on the form painting the box.
TEST_F(GroupBoxPaintTest, AnOffice11PanelKeepsTheSkinsRingOnlyWithABorder)
{
    static const RingedPanelSkin skin;
    ExtendedStylePainters()->Register("Ringed panel", &skin);
    const auto unregister = qScopeGuard([] { ExtendedStylePainters()->Unregister("Ringed panel"); });
    box->Style().LookAndFeel().SetKind(lfOffice11);
    box->Style().LookAndFeel().SetSkinName("Ringed panel");
    ASSERT_EQ(box->LookAndFeelPainter(), &skin);
    box->PanelStyle().SetActive(true);
    box->PanelStyle().SetOfficeBackgroundKind(pobkOffice11Color);
    const QRgb panel = ColorToQRgb(MixColors(dxOffice11Color(3), dxOffice11Color(4), 50));
    const QRgb own = ColorToQRgb(clWhite);
    ASSERT_NE(panel, own);
    const struct {
        const char* name;
        TcxContainerBorderStyle border;
        int ringedBy;  // pixels in from the frame's left edge still in the box's colour
    } cases[] = {{"single", cbsSingle, 3}, {"thick", cbsThick, 3}, {"none", cbsNone, 0}};
    for (const auto& c : cases) {
        box->Style().SetBorderStyle(c.border);
        const QImage live = Painted();
        const QImage onForm = form->grab().toImage();
        const TRect frame = box->FrameRect();
        const int y = (frame.Top + frame.Bottom) / 2;
        const int borderWidth = c.border == cbsThick ? 2 : c.border == cbsSingle ? 1 : 0;
        for (int x = frame.Left + borderWidth; x <= frame.Left + c.ringedBy; ++x) {
            const QRgb expected = x < frame.Left + c.ringedBy ? own : panel;
            EXPECT_EQ(live.pixel(x, y), expected) << c.name << " at " << x;
            EXPECT_EQ(onForm.pixel(box->Left() + x, box->Top() + y), expected) << c.name << " at " << x << ", on the form";
        }
        EXPECT_EQ(live.pixel(frame.Right - 1 - c.ringedBy, y), panel) << c.name << ", right";
        if (c.ringedBy > 0) {
            EXPECT_EQ(live.pixel(frame.Right - c.ringedBy, y), own) << c.name << ", right";
        }
    }
}

// A shown panel is painted again when its panel style changes, by a setter or by Assign.
TEST_F(GroupBoxPaintTest, ChangingThePanelStyleRepaintsThePanel)
{
    box->SetCaption("Pumps");
    box->PanelStyle().SetActive(true);
    auto* model = CreateHeld<TcxGroupBox>(form.get());
    model->SetBounds(150, 10, 100, 60);
    model->PanelStyle().SetActive(true);
    model->PanelStyle().SetCaptionIndent(9);
    PaintCounter counter(box);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"background kind", [this] { box->PanelStyle().SetOfficeBackgroundKind(pobkGradient); }},
        {"word wrap", [this] { box->PanelStyle().SetWordWrap(true); }},
        {"caption indent", [this] { box->PanelStyle().SetCaptionIndent(box->PanelStyle().CaptionIndent() + 4); }},
        {"assigned", [this, model] { box->PanelStyle().Assign(&model->PanelStyle()); }},
    };
    for (const auto& c : cases) {
        box->Repaint();
        QApplication::processEvents();
        counter.paints = 0;
        c.change();
        EXPECT_TRUE(testsupport::WaitUntil([&counter] { return counter.paints > 0; })) << c.name;
    }
    // The same settings again ask for no repaint.
    box->Update();
    ASSERT_TRUE(box->InvalidRegion().isEmpty());
    TcxPanelStyle& style = box->PanelStyle();
    style.SetOfficeBackgroundKind(style.OfficeBackgroundKind());
    style.SetWordWrap(style.WordWrap());
    style.SetBorderWidth(style.BorderWidth());
    EXPECT_TRUE(box->InvalidRegion().isEmpty());
    // A panel style takes no other kind of setting.
    EXPECT_THROW(style.Assign(&box->Style()), EConvertError);
}

// A panel's caption sits inside the border, indented on its own sides only.
TEST_F(GroupBoxPaintTest, ThePanelCaptionIsIndentedOnItsSides)
{
    box->Style().SetBorderStyle(cbsSingle);
    box->SetCaption("Pumps");
    box->PanelStyle().SetActive(true);
    box->PanelStyle().SetCaptionIndent(5);
    box->SetAlignment(alTopRight);
    TRect caption = box->CaptionRect();
    EXPECT_EQ(caption.Right, 100 - 1 - 5);
    EXPECT_EQ(caption.Top, 1 + 5);
    box->SetAlignment(alBottomCenter);
    caption = box->CaptionRect();
    EXPECT_EQ(caption.Bottom, 60 - 1 - 5);
    EXPECT_NEAR((caption.Left + caption.Right) / 2, 50, 1) << "centred across, no indent there";
    box->SetAlignment(alCenterCenter);
    caption = box->CaptionRect();
    EXPECT_NEAR((caption.Top + caption.Bottom) / 2, 30, 1);
    // In a panel lower than its caption the caption is cut at the border, top and bottom.
    box->SetBounds(10, 10, 100, 12);
    for (const TcxCaptionAlignment alignment : {alBottomLeft, alCenterCenter, alTopLeft}) {
        box->SetAlignment(alignment);
        caption = box->CaptionRect();
        EXPECT_GE(caption.Top, 1) << int(alignment);
        EXPECT_LE(caption.Bottom, 12 - 1) << int(alignment);
    }
    // In a panel narrower than its caption it is cut at the border, left and right.
    box->SetBounds(10, 10, 30, 60);
    box->SetCaption("Pumps and tanks");
    for (const TcxCaptionAlignment alignment : {alTopLeft, alTopCenter, alTopRight}) {
        box->SetAlignment(alignment);
        caption = box->CaptionRect();
        EXPECT_GE(caption.Left, 1) << int(alignment);
        EXPECT_LE(caption.Right, 30 - 1) << int(alignment);
    }
}

// A panel's caption centred across is centred inside the border: whatever the border's width, its
// ink stands in the same columns as in a panel without a border, painted live or by a host.
TEST_F(GroupBoxPaintTest, ACentredPanelCaptionStaysCentredInsideItsBorder)
{
    box->SetCaption("WWW");
    box->Style().SetTextColor(clBlack);
    box->PanelStyle().SetActive(true);
    const struct {
        const char* name;
        std::function<QImage()> paint;
    } roads[] = {
        {"live", [this] { return Painted(); }},
        {"by the form", [this] { return form->grab(box->geometry()).toImage(); }},
    };
    // The first and last columns with dark ink, away from any frame line.
    const auto inkColumns = [this](const QImage& painted) {
        int first = -1, last = -1;
        for (int x = 3; x < box->Width() - 3; ++x)
            for (int y = 3; y < box->Height() - 3; ++y) {
                const QRgb px = painted.pixel(x, y);
                if (qRed(px) < 96 && qGreen(px) < 96 && qBlue(px) < 96) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        return std::pair{first, last};
    };
    for (const TcxCaptionAlignment alignment : {alTopCenter, alCenterCenter, alBottomCenter}) {
        box->SetAlignment(alignment);
        for (const auto& road : roads) {
            box->Style().SetBorderStyle(cbsNone);
            const auto plain = inkColumns(road.paint());
            ASSERT_GE(plain.first, 0) << road.name << ", " << int(alignment);
            for (const TcxContainerBorderStyle border : {cbsSingle, cbsThick, cbs3D, cbsFlat}) {
                box->Style().SetBorderStyle(border);
                EXPECT_EQ(inkColumns(road.paint()), plain)
                    << road.name << ", alignment " << int(alignment) << ", border style " << int(border);
            }
        }
    }
}

// A word-wrapped panel caption is painted on as many lines as its rectangle was laid out for;
// without wrapping it stays on one line.
TEST_F(GroupBoxPaintTest, AWrappedPanelCaptionIsPaintedOnItsLines)
{
    box->SetBounds(10, 10, 70, 60);
    box->Style().SetBorderStyle(cbsNone);
    box->Style().SetTextColor(clBlack);
    box->SetCaption("Pump Pump Pump Pump");
    box->PanelStyle().SetActive(true);
    box->SetAlignment(alTopLeft);
    const int lineHeight = QFontMetrics(box->Style().Font().ToQFont()).height();
    for (const bool wrap : {true, false}) {
        box->PanelStyle().SetWordWrap(wrap);
        const TRect caption = box->CaptionRect();
        EXPECT_EQ(caption.Height() > lineHeight, wrap);
        const QImage painted = Painted();
        bool inkBelowTheFirstLine = false;
        for (int y = caption.Top + lineHeight; y < 60; ++y)
            for (int x = 0; x < 70; ++x) inkBelowTheFirstLine |= qGray(painted.pixel(x, y)) < 128;
        EXPECT_EQ(inkBelowTheFirstLine, wrap);
    }
}

TEST(PanelStyleTest, IndentAtLeastTwoAndAssignKeepsTheBorderWidth)
{
    ButtonUnits units;
    TcxPanelStyle a(nullptr), b(nullptr);
    a.SetCaptionIndent(1);
    EXPECT_EQ(a.CaptionIndent(), 2);
    a.SetCaptionIndent(5);
    a.SetBorderWidth(7);
    a.SetWordWrap(true);
    a.SetActive(true);
    b.SetBorderWidth(3);
    b.Assign(&a);
    EXPECT_EQ(b.CaptionIndent(), 5);
    EXPECT_TRUE(b.WordWrap());
    EXPECT_TRUE(b.Active());
    EXPECT_EQ(b.BorderWidth(), 3);
}

}  // namespace
