// Check glyphs, radio buttons and push buttons drawn with visual styles: the button theme's part
// and state each of their states asks for.
#include "cxButtonsTestSupport.h"

#include "controls/core/dxThemeConsts.h"
#include "controls/editors/cxButtons.h"
#include "controls/editors/cxGroupBox.h"
#include "controls/editors/cxRadioGroup.h"

#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace buttonstest;
using paintertest::DrawnParts;
using paintertest::RecordingThemeBackend;

namespace {

using Parts = std::vector<std::pair<int, int>>;

// The units own the backend; the test keeps a pointer to it while they run.
std::unique_ptr<RecordingThemeBackend> MakeBackend(std::vector<RecordingThemeBackend::Call>* calls,
                                                   RecordingThemeBackend** kept)
{
    auto backend = std::make_unique<RecordingThemeBackend>(calls);
    *kept = backend.get();
    return backend;
}

// What the backend records into: a base of its own, so that it is made before the units.
struct ThemeCallLog {
    std::vector<RecordingThemeBackend::Call> calls;
    RecordingThemeBackend* backend = nullptr;
};

class ButtonsThemeTest : protected ThemeCallLog, public ButtonFormTest {
protected:
    ButtonsThemeTest() : ButtonFormTest(MakeBackend(&calls, &backend)) {}
};

// Every check state in every button state has its own cell of the check-box part, the mixed
// (grayed) ones included.
TEST_F(ButtonsThemeTest, ACheckGlyphAsksTheCheckBoxPartForItsCheckAndButtonState)
{
    QImage image(17, 17, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    for (int check = 0; check < 3; ++check)
        for (int button = 0; button < 4; ++button) {
            calls.clear();
            TcxCheckGlyphParams params;
            params.NativeStyle = true;
            params.CheckState = TcxCheckBoxState(check);
            params.NullStyle = nssGrayedChecked;
            params.ButtonState = TcxCheckButtonState(button);
            PaintCheckGlyph(cx, {2, 2, 15, 15}, params);
            EXPECT_EQ(DrawnParts(calls, "Button"), (Parts{{3, check * 4 + button + 1}}))
                << "check " << check << " button " << button;
        }
    // A grayed check shown unchecked asks for the unchecked cell.
    calls.clear();
    TcxCheckGlyphParams params;
    params.NativeStyle = true;
    params.CheckState = cbsGrayed;
    params.NullStyle = nssUnchecked;
    PaintCheckGlyph(cx, {2, 2, 15, 15}, params);
    EXPECT_EQ(DrawnParts(calls, "Button"), (Parts{{3, 1}}));
}

TEST_F(ButtonsThemeTest, ANativeCheckBoxDrawsItsStateWithTheTheme)
{
    auto* box = CreateHeld<TcxCheckBox>(form.get());
    box->SetBounds(10, 10, 120, 21);
    box->Properties().SetAllowGrayed(true);
    box->Style().LookAndFeel().SetNativeStyle(true);
    box->SetState(cbsGrayed);
    calls.clear();
    box->Repaint();
    EXPECT_EQ(DrawnParts(calls, "Button"), (Parts{{3, 9}}));
    box->SetEnabled(false);
    calls.clear();
    box->Repaint();
    EXPECT_EQ(DrawnParts(calls, "Button"), (Parts{{3, 12}}));
}

struct RadioThemeCase {
    const char* name;
    bool checked;
    bool enabled;
    int state;
};

TEST_F(ButtonsThemeTest, ARadioButtonAsksTheRadioPartCheckedOrNot)
{
    const RadioThemeCase cases[] = {
        {"unchecked", false, true, 1},
        {"checked", true, true, 5},
        {"unchecked disabled", false, false, 4},
        {"checked disabled", true, false, 8},
    };
    for (const RadioThemeCase& c : cases) {
        auto* radio = CreateHeld<TcxRadioButton>(form.get());
        radio->SetBounds(10, 40, 120, 21);
        radio->LookAndFeel().SetNativeStyle(true);
        radio->SetChecked(c.checked);
        radio->SetEnabled(c.enabled);
        calls.clear();
        radio->Repaint();
        EXPECT_EQ(DrawnParts(calls, "Button"), (Parts{{2, c.state}})) << c.name;
        delete radio;
    }
}

TEST_F(ButtonsThemeTest, APushButtonAsksThePushButtonPartForItsState)
{
    auto* button = CreateHeld<TcxButton>(form.get());
    button->SetBounds(10, 80, 75, 25);
    button->SetCaption("OK");
    button->LookAndFeel().SetNativeStyle(true);
    QImage image(75, 25, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    auto parts = [&] {
        calls.clear();
        button->PaintTo(cx);
        return DrawnParts(calls, "Button");
    };
    EXPECT_EQ(parts(), (Parts{{1, 1}}));
    EXPECT_EQ(backend->parentBackgrounds, 0) << "an opaque face hides the parent";
    backend->transparent = true;
    parts();
    EXPECT_EQ(backend->parentBackgrounds, 1) << "see-through corners show the parent's background";
    backend->transparent = false;
    button->SetDefault(true);
    EXPECT_EQ(parts(), (Parts{{1, 5}}));
    button->SetEnabled(false);
    EXPECT_EQ(parts(), (Parts{{1, 4}}));
}

// In the Office 2003 look a push button is drawn with the visual styles where they are on.
TEST_F(ButtonsThemeTest, AnOffice2003PushButtonIsDrawnWithTheVisualStyles)
{
    auto* button = CreateHeld<TcxButton>(form.get());
    button->SetBounds(10, 80, 75, 25);
    button->LookAndFeel().SetKind(lfOffice11);
    button->LookAndFeel().SetNativeStyle(false);
    QImage image(75, 25, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    calls.clear();
    button->PaintTo(cx);
    EXPECT_EQ(DrawnParts(calls, "Button"), (Parts{{1, 1}}));
}

// In the native look a group box's frame is the button theme's group-box part; a panel's border
// is the list view's border instead, and no group-box frame.
TEST_F(ButtonsThemeTest, ANativeGroupBoxDrawsTheGroupFrameAndAPanelTheBorder)
{
    TcxGroupBox* box = CreateHeld<TcxGroupBox>(form.get());
    box->SetBounds(10, 10, 100, 60);
    box->Style().SetBorderStyle(cbsSingle);
    box->Style().LookAndFeel().SetNativeStyle(true);
    for (const bool panel : {false, true}) {
        box->PanelStyle().SetActive(panel);
        calls.clear();
        box->Repaint();
        (void)box->grab();
        const Parts button = DrawnParts(calls, "Button");
        EXPECT_EQ(std::count(button.begin(), button.end(), std::pair{BP_GROUPBOX, 1}) > 0, !panel) << "panel " << panel;
        EXPECT_EQ(DrawnParts(calls, "ListView").empty(), !panel) << "panel " << panel;
    }
}

// A native panel shows the box's colour inside: the Office 2003 background kinds are not its own.
// A transparent one shows its parent there instead.
TEST_F(ButtonsThemeTest, ANativePanelShowsTheBoxColourWhateverTheOfficeKind)
{
    TcxGroupBox* box = CreateHeld<TcxGroupBox>(form.get());
    box->SetBounds(10, 10, 100, 60);
    box->Style().SetColor(clWhite);
    box->Style().SetBorderStyle(cbsNone);
    box->Style().LookAndFeel().SetNativeStyle(true);
    box->PanelStyle().SetActive(true);
    for (const TcxPanelOffice11BackgroundKind kind : {pobkGradient, pobkOffice11Color, pobkStyleColor}) {
        box->PanelStyle().SetOfficeBackgroundKind(kind);
        box->Repaint();
        const QImage painted = box->grab().toImage();
        EXPECT_EQ(painted.pixel(50, 2), ColorToQRgb(clWhite)) << int(kind);
        EXPECT_EQ(painted.pixel(50, 57), ColorToQRgb(clWhite)) << int(kind);
    }
    form->SetColor(clRed);
    box->SetTransparentView(true);
    box->Repaint();
    EXPECT_EQ(box->grab().toImage().pixel(50, 30), ColorToQRgb(clRed));
}

}  // namespace
