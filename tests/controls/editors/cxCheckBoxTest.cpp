#include "cxButtonsTestSupport.h"
#include "../data/DataTestSupport.h"
#include "../edit/EditTestSupport.h"
#include "HostCellTestSupport.h"
#include "ImageListTestSupport.h"
#include "TextEditorsTestSupport.h"
#include "TestSupport.h"

#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/editors/cxBlobEdit.h"
#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxRadioGroup.h"
#include "platform/ComponentStreams.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QScopeGuard>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

using namespace buttonstest;

namespace {

// A strip of 13-pixel cells, each a green square on the key colour the strip is given.
void DrawKeyedStrip(TBitmap& strip, int cells, TColor key)
{
    strip.Canvas().Brush().SetColor(key);
    strip.Canvas().FillRect(Bounds(0, 0, cells * 13, 13));
    strip.Canvas().Brush().SetColor(clGreen);
    for (int i = 0; i < cells; ++i) strip.Canvas().FillRect(Bounds(i * 13 + 4, 4, 5, 5));
    strip.SetTransparentColor(key);
}

// ---- glyph routines -------------------------------------------------------------------------

struct CheckGlyphIndexCase {
    const char* name;
    int count;
    bool supportsGrayed;
    TcxCheckBoxState state;
    TcxCheckButtonState button;
    int expected;
};

const CheckGlyphIndexCase kCheckGlyphIndexCases[] = {
    {"six cells: checked normal", 6, true, cbsChecked, cxcbsNormal, 1},
    {"six cells: hot reads as normal", 6, true, cbsGrayed, cxcbsHot, 2},
    {"six cells: checked pressed", 6, true, cbsChecked, cxcbsPressed, 4},
    {"six cells: grayed pressed", 6, true, cbsGrayed, cxcbsPressed, 5},
    {"six cells: disabled reads as normal", 6, true, cbsUnchecked, cxcbsDisabled, 0},
    {"three cells: pressed falls back to the first group", 3, true, cbsChecked, cxcbsPressed, 1},
    {"three cells: grayed pressed", 3, true, cbsGrayed, cxcbsPressed, 2},
    {"four cells: unchecked pressed fits", 4, true, cbsUnchecked, cxcbsPressed, 3},
    {"four cells: checked pressed falls back", 4, true, cbsChecked, cxcbsPressed, 1},
    {"two cells: grayed has no cell, the last stands in", 2, true, cbsGrayed, cxcbsNormal, 1},
    {"two cells: grayed pressed", 2, true, cbsGrayed, cxcbsPressed, 1},
    {"one cell: checked", 1, true, cbsChecked, cxcbsNormal, 0},
    {"one cell: grayed pressed", 1, true, cbsGrayed, cxcbsPressed, 0},
    {"no cells", 0, true, cbsChecked, cxcbsPressed, 0},
    {"pairs: four cells, checked pressed", 4, false, cbsChecked, cxcbsPressed, 3},
    {"pairs: four cells, grayed pressed wraps", 4, false, cbsGrayed, cxcbsPressed, 0},
    {"pairs: two cells, checked pressed wraps", 2, false, cbsChecked, cxcbsPressed, 1},
    {"odd counts group by three: five cells, checked pressed", 5, false, cbsChecked, cxcbsPressed, 4},
};

TEST(CheckGlyphTest, ImageIndexPicksTheCellOfTheState)
{
    for (const CheckGlyphIndexCase& c : kCheckGlyphIndexCases)
        EXPECT_EQ(CheckGlyphImageIndex(c.state, c.button, c.supportsGrayed, c.count), c.expected) << c.name;
}

// Whatever the count, the cell lies in the strip.
TEST(CheckGlyphTest, ImageIndexNeverLeavesTheStrip)
{
    for (int count = 1; count <= 12; ++count)
        for (bool grayed : {false, true})
            for (int state = 0; state < 3; ++state)
                for (int button = 0; button < 4; ++button) {
                    const int index = CheckGlyphImageIndex(TcxCheckBoxState(state), TcxCheckButtonState(button),
                                                           grayed, count);
                    EXPECT_GE(index, 0) << count << " " << state << " " << button;
                    EXPECT_LT(index, count) << count << " " << state << " " << button;
                }
}

TEST(CheckGlyphTest, InsetByBorderStyle)
{
    const struct {
        TcxEditBorderStyle style;
        bool native, glyph;
        int expected;
    } cases[] = {
        {ebsNone, false, false, 2},      {ebsSingle, false, false, 1}, {ebsThick, false, false, 0},
        {ebsFlat, false, false, 0},      {ebs3D, false, false, 0},     {ebsUltraFlat, false, false, 1},
        {ebsOffice11, false, false, 1},  {ebsNone, true, false, 0},    {ebsNone, false, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckGlyphInset(c.style, c.native, c.glyph), c.expected)
            << int(c.style) << " native " << c.native << " glyph " << c.glyph;
}

// Active (hot-track state 2) a check takes the next stronger border; otherwise its own.
TEST(CheckGlyphTest, AnActiveCheckTakesTheStrongerBorder)
{
    const struct {
        TcxEditBorderStyle style, active;
    } cases[] = {
        {ebsNone, ebsFlat}, {ebsSingle, ebsThick},      {ebsThick, ebsThick},       {ebsFlat, ebs3D},
        {ebs3D, ebs3D},     {ebsUltraFlat, ebsUltraFlat}, {ebsOffice11, ebsOffice11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckBorderStyleForHotState(2, c.style), c.active) << int(c.style);
        for (const int calm : {0, 1}) EXPECT_EQ(CheckBorderStyleForHotState(calm, c.style), c.style) << int(c.style) << " " << calm;
    }
}

TEST(CheckGlyphTest, ThemeStatesRunFromOneToTwelve)
{
    EXPECT_EQ(CheckThemeStateId(cbsUnchecked, cxcbsNormal), 1);
    EXPECT_EQ(CheckThemeStateId(cbsUnchecked, cxcbsDisabled), 4);
    EXPECT_EQ(CheckThemeStateId(cbsChecked, cxcbsHot), 6);
    EXPECT_EQ(CheckThemeStateId(cbsGrayed, cxcbsDisabled), 12);
}

TEST(CheckGlyphTest, GlyphSizeIsOneCellOfAUsableStrip)
{
    ButtonUnits units;
    TBitmap strip(78, 13);
    EXPECT_EQ(CheckGlyphSize(false, &strip, 6), (TSize{13, 13}));
    // A glyph of one picture is used whole.
    TBitmap picture(17, 15);
    EXPECT_EQ(CheckGlyphSize(false, &picture, 1), (TSize{17, 15}));
    EXPECT_EQ(CheckGlyphSize(true, &picture, 1), (TSize{17, 15}));
    const TSize painter = TcxCustomLookAndFeelPainter::Instance()->CheckBoxDimensions();
    EXPECT_EQ(CheckGlyphSize(false, &strip, 0), painter);
    TBitmap empty;
    EXPECT_EQ(CheckGlyphSize(false, &empty, 6), painter);
    EXPECT_EQ(CheckGlyphSize(false, nullptr, 6), painter);
}

class CheckGlyphPaintTest : public paintertest::PainterFixture {
protected:
    // Glyph drawing needs the graphics unit running (its work bitmaps go with its finalization).
    TUnitInitList m_units{std::vector<TUnitInitialization>{cxGraphicsUnit(), cxCheckBoxUnit()}};
    void SetUp() override
    {
        PainterFixture::SetUp();
        m_units.InitializeAll();
    }

    QImage Paint(TcxCheckGlyphParams params)
    {
        Reset(17, 17);
        PaintCheckGlyph(*cx, {2, 2, 15, 15}, params);
        return image;
    }
};

// A grayed check whose null style shows it unchecked paints exactly as unchecked, in every look.
TEST_F(CheckGlyphPaintTest, GrayedShownUncheckedPaintsAsUnchecked)
{
    for (TcxEditBorderStyle style : {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11})
        for (int button = 0; button < 4; ++button) {
            TcxCheckGlyphParams p;
            p.BorderStyle = style;
            p.ButtonState = TcxCheckButtonState(button);
            p.NullStyle = nssUnchecked;
            p.CheckState = cbsUnchecked;
            const QImage unchecked = Paint(p);
            p.CheckState = cbsGrayed;
            EXPECT_EQ(Paint(p), unchecked) << "style " << int(style) << " button " << button;
        }
}

// A native-look check with no theme to draw it shows the mouse held down on it: pressed looks
// neither normal nor hot.
TEST_F(CheckGlyphPaintTest, ANativeLookCheckShowsTheMouseHeldDownOnIt)
{
    for (TcxCheckBoxState check : {cbsUnchecked, cbsChecked}) {
        TcxCheckGlyphParams p;
        p.NativeStyle = true;
        p.CheckState = check;
        const auto look = [&](TcxCheckButtonState button) {
            p.ButtonState = button;
            return Paint(p);
        };
        const QImage pressed = look(cxcbsPressed), normal = look(cxcbsNormal);
        EXPECT_NE(pressed, normal) << "check " << int(check);
        EXPECT_NE(pressed, look(cxcbsHot)) << "check " << int(check);
        // A disabled check shows apart from one at rest too.
        EXPECT_NE(look(cxcbsDisabled), normal) << "check " << int(check);
    }
}

// The mark shows for checked (text colour) and grayed-checked (shadow), never for unchecked or
// grayed-inactive.
TEST_F(CheckGlyphPaintTest, TheMarkShowsOnlyForMarkedStatesInsideTheFrame)
{
    const struct {
        TcxCheckBoxState state;
        TcxCheckBoxNullValueShowingStyle nullStyle;
        TColor mark;  // clNone: no mark
    } cases[] = {
        {cbsUnchecked, nssGrayedChecked, clNone},
        {cbsChecked, nssGrayedChecked, clBtnText},
        {cbsGrayed, nssGrayedChecked, clBtnShadow},
        {cbsGrayed, nssInactive, clNone},
    };
    for (const auto& c : cases) {
        TcxCheckGlyphParams p;
        p.BorderStyle = ebsUltraFlat;
        p.CheckState = c.state;
        p.NullStyle = c.nullStyle;
        const QImage painted = Paint(p);
        // The frame is (3, 3)-(14, 14); the interior inside it.
        int marks = 0;
        for (int y = 4; y < 13; ++y)
            for (int x = 4; x < 13; ++x)
                for (TColor mark : {clBtnText, clBtnShadow})
                    if (painted.pixel(x, y) == ColorToQRgb(mark)) {
                        ++marks;
                        EXPECT_EQ(mark, c.mark) << int(c.state) << " " << int(c.nullStyle) << " at " << x << "," << y;
                    }
        if (c.mark == clNone) {
            EXPECT_EQ(marks, 0) << int(c.state) << " " << int(c.nullStyle);
        } else {
            EXPECT_GT(marks, 5) << int(c.state) << " " << int(c.nullStyle);
            EXPECT_LT(marks, 81) << "the mark leaves the interior's colour around it";
        }
    }
}

// The mark lies where the plain painter's checked box differs from its unchecked one, that box's
// frame sitting two pixels outside the interior: pixel for pixel, not a row lower or higher.
TEST_F(CheckGlyphPaintTest, TheMarkLinesUpWithThePlainCheckedBox)
{
    const QImage& mask = CheckMarkMask().Image();
    for (const auto& [state, colour] : {std::pair{cbsChecked, clBtnText}, std::pair{cbsGrayed, clBtnShadow}}) {
        TcxCheckGlyphParams p;
        p.BorderStyle = ebsUltraFlat;
        p.CheckState = state;
        p.NullStyle = nssGrayedChecked;
        const QImage painted = Paint(p);
        // The frame is (3, 3)-(14, 14); the interior (4, 4)-(13, 13).
        for (int y = 4; y < 13; ++y)
            for (int x = 4; x < 13; ++x) {
                const bool inMask = (mask.pixel(x - 4 + 2, y - 4 + 2) & 0xffffff) == 0;  // black
                EXPECT_EQ(painted.pixel(x, y) == ColorToQRgb(colour), inMask) << int(state) << " at " << x << "," << y;
            }
    }
}

// Without the background nothing is painted around the check; with it the inset takes the colour.
TEST_F(CheckGlyphPaintTest, TheInsetTakesTheBackgroundOnlyWhenDrawn)
{
    TcxCheckGlyphParams p;
    p.BorderStyle = ebsNone;
    p.BackgroundColor = clNavy;
    p.DrawBackground = false;
    QImage painted = Paint(p);
    EXPECT_EQ(painted.pixel(2, 2), ColorToQRgb(paintertest::kMarker));
    EXPECT_EQ(painted.pixel(3, 8), ColorToQRgb(paintertest::kMarker));
    p.DrawBackground = true;
    painted = Paint(p);
    EXPECT_EQ(painted.pixel(2, 2), ColorToQRgb(clNavy));
    EXPECT_EQ(painted.pixel(3, 8), ColorToQRgb(clNavy));
    EXPECT_NE(painted.pixel(8, 8), ColorToQRgb(clNavy));
}

// A strip of coloured cells: each state shows its own cell.
TEST_F(CheckGlyphPaintTest, AStripShowsTheCellOfTheState)
{
    TBitmap strip(6 * 13, 13, TPixelFormat::pf32bit);
    const TColor cells[] = {clRed, clGreen, clBlue, clYellow, clAqua, clFuchsia};
    for (int i = 0; i < 6; ++i) {
        strip.Canvas().Brush().SetColor(cells[i]);
        strip.Canvas().FillRect(Bounds(i * 13, 0, 13, 13));
    }
    strip.SetTransparentColor(clWhite);
    TcxCheckGlyphParams p;
    p.Glyph = &strip;
    p.GlyphCount = 6;
    p.CheckState = cbsChecked;
    p.ButtonState = cxcbsPressed;
    EXPECT_EQ(Paint(p).pixel(8, 8), ColorToQRgb(clAqua));
    p.CheckState = cbsGrayed;
    p.ButtonState = cxcbsNormal;
    EXPECT_EQ(Paint(p).pixel(8, 8), ColorToQRgb(clBlue));
    // A glyph of one picture shows it for every state.
    TBitmap picture(13, 13, TPixelFormat::pf32bit);
    picture.Canvas().Brush().SetColor(clTeal);
    picture.Canvas().FillRect(Bounds(0, 0, 13, 13));
    picture.SetTransparentColor(clWhite);
    p.Glyph = &picture;
    p.GlyphCount = 1;
    for (const TcxCheckBoxState state : {cbsUnchecked, cbsChecked, cbsGrayed})
        for (const TcxCheckButtonState button : {cxcbsNormal, cxcbsPressed}) {
            p.CheckState = state;
            p.ButtonState = button;
            EXPECT_EQ(Paint(p).pixel(8, 8), ColorToQRgb(clTeal)) << "state " << int(state) << " button " << int(button);
        }
}

// The frame of a flat check: the shadow colour at rest (the text colour in the Office 2003 look),
// the active colour when hot, pressed, focused or designed, the shadow colour when disabled.
TEST_F(CheckGlyphPaintTest, AFlatFrameTakesTheColourOfItsState)
{
    const struct {
        const char* name;
        TcxCheckButtonState button;
        bool focused, designing;
        TColor ultraFlat, office11;
    } cases[] = {
        {"normal", cxcbsNormal, false, false, clBtnShadow, clBtnText},
        {"normal, focused", cxcbsNormal, true, false, ActiveBorderColor(false), ActiveBorderColor(true)},
        {"normal, designed", cxcbsNormal, false, true, ActiveBorderColor(false), ActiveBorderColor(true)},
        {"hot", cxcbsHot, false, false, ActiveBorderColor(false), ActiveBorderColor(true)},
        {"pressed", cxcbsPressed, false, false, ActiveBorderColor(false), ActiveBorderColor(true)},
        {"disabled", cxcbsDisabled, false, false, clBtnShadow, clBtnShadow},
        {"disabled, focused and designed", cxcbsDisabled, true, true, clBtnShadow, clBtnShadow},
    };
    for (const auto& c : cases)
        for (const bool office11 : {false, true}) {
            TcxCheckGlyphParams p;
            p.BorderStyle = office11 ? ebsOffice11 : ebsUltraFlat;
            p.ButtonState = c.button;
            p.Focused = c.focused;
            p.Designing = c.designing;
            // The check is (2, 2)-(15, 15); a pixel of inset, then the frame.
            const QImage painted = Paint(p);
            const QRgb expected = ColorToQRgb(office11 ? c.office11 : c.ultraFlat);
            for (const auto& [x, y] : {std::pair{3, 8}, std::pair{13, 8}, std::pair{8, 3}, std::pair{8, 13}})
                EXPECT_EQ(painted.pixel(x, y), expected) << c.name << (office11 ? ", Office 2003" : ", ultra flat") << " at " << x << "," << y;
        }
}

// A thick frame is two pixels of the border colour; a 3D frame's inner ring is dark on the top and
// the left, light on the bottom and the right.
TEST_F(CheckGlyphPaintTest, ThickAndThreeDFramesDrawTheirRings)
{
    TcxCheckGlyphParams p;
    p.BorderStyle = ebsThick;
    p.BorderColor = clNavy;
    QImage painted = Paint(p);  // the check is (2, 2)-(15, 15), no inset
    for (const int at : {2, 3}) {
        EXPECT_EQ(painted.pixel(at, 8), ColorToQRgb(clNavy)) << at;
        EXPECT_EQ(painted.pixel(8, at), ColorToQRgb(clNavy)) << at;
    }
    EXPECT_NE(painted.pixel(4, 8), ColorToQRgb(clNavy));
    p.BorderStyle = ebs3D;
    painted = Paint(p);
    EXPECT_EQ(painted.pixel(3, 8), ColorToQRgb(cl3DDkShadow));
    EXPECT_EQ(painted.pixel(8, 3), ColorToQRgb(cl3DDkShadow));
    EXPECT_EQ(painted.pixel(13, 8), ColorToQRgb(cl3DLight));
    EXPECT_EQ(painted.pixel(8, 13), ColorToQRgb(cl3DLight));
}

// In the system looks the inside of a check held down by the mouse shows the button face, at rest
// the window colour.
TEST_F(CheckGlyphPaintTest, ASystemLookCheckHeldDownShowsTheButtonFace)
{
    for (const TcxEditBorderStyle style : {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D}) {
        TcxCheckGlyphParams p;
        p.BorderStyle = style;
        p.CheckState = cbsUnchecked;
        p.ButtonState = cxcbsPressed;
        EXPECT_EQ(Paint(p).pixel(8, 8), ColorToQRgb(clBtnFace)) << int(style);  // inside (4, 4)-(13, 13)
        p.ButtonState = cxcbsNormal;
        EXPECT_EQ(Paint(p).pixel(8, 8), ColorToQRgb(clWindow)) << int(style);
    }
}

// The system look's interior is the button face for every state that is not plainly live: held
// down, disabled, and the third state whether it shows the grey mark or none; the window colour
// otherwise. The interior's top-left pixel lies clear of any mark.
TEST_F(CheckGlyphPaintTest, ASystemLookCheckFacesItsThirdStateAsTheButtonFace)
{
    const struct {
        TcxCheckBoxState state;
        TcxCheckBoxNullValueShowingStyle nullStyle;
        TcxCheckButtonState button;
        TColor face;
    } cases[] = {
        {cbsUnchecked, nssGrayedChecked, cxcbsNormal, clWindow},
        {cbsChecked, nssGrayedChecked, cxcbsNormal, clWindow},
        {cbsChecked, nssGrayedChecked, cxcbsHot, clWindow},
        {cbsGrayed, nssGrayedChecked, cxcbsNormal, clBtnFace},
        {cbsGrayed, nssInactive, cxcbsNormal, clBtnFace},
        {cbsChecked, nssGrayedChecked, cxcbsDisabled, clBtnFace},
    };
    for (const auto& c : cases) {
        TcxCheckGlyphParams p;
        p.BorderStyle = ebsSingle;
        p.CheckState = c.state;
        p.NullStyle = c.nullStyle;
        p.ButtonState = c.button;
        EXPECT_EQ(Paint(p).pixel(4, 4), ColorToQRgb(c.face))
            << int(c.state) << " " << int(c.nullStyle) << " " << int(c.button);
    }
}

// Cells taller than the check show their middle: the rows above and below are cut off evenly.
TEST_F(CheckGlyphPaintTest, ATallerStripShowsTheMiddleOfItsCell)
{
    TBitmap strip(6 * 13, 17, TPixelFormat::pf32bit);
    strip.Canvas().Brush().SetColor(clRed);
    strip.Canvas().FillRect(Bounds(0, 0, 6 * 13, 17));
    strip.Canvas().Brush().SetColor(clGreen);
    strip.Canvas().FillRect(Bounds(0, 2, 6 * 13, 13));
    strip.SetTransparentColor(clWhite);
    TcxCheckGlyphParams p;
    p.Glyph = &strip;
    p.GlyphCount = 6;
    const QImage painted = Paint(p);  // the check is (2, 2)-(15, 15)
    for (const int y : {2, 14}) EXPECT_EQ(painted.pixel(8, y), ColorToQRgb(clGreen)) << y;
}

// A strip's cells drawn on a key colour: the key lets through the background the check is given,
// or what lies under it when none is drawn; only the image itself is painted.
TEST_F(CheckGlyphPaintTest, AStripsKeyColourShowsWhatLiesUnderTheCheck)
{
    TBitmap strip(6 * 13, 13, TPixelFormat::pf32bit);
    DrawKeyedStrip(strip, 6, clOlive);
    const struct {
        const char* name;
        bool drawBackground;
        TColor under;
    } cases[] = {{"a background drawn", true, clNavy}, {"no background", false, paintertest::kMarker}};
    for (const auto& c : cases) {
        TcxCheckGlyphParams p;
        p.Glyph = &strip;
        p.GlyphCount = 6;
        p.CheckState = cbsChecked;
        p.DrawBackground = c.drawBackground;
        p.BackgroundColor = clNavy;
        const QImage painted = Paint(p);  // the check is (2, 2)-(15, 15)
        for (const TPoint at : {TPoint{2, 2}, TPoint{14, 14}, TPoint{5, 8}})
            EXPECT_EQ(painted.pixel(at.X, at.Y), ColorToQRgb(c.under)) << c.name << " at " << at.X << "," << at.Y;
        EXPECT_EQ(painted.pixel(8, 8), ColorToQRgb(clGreen)) << c.name;
    }
}

// ---- a host painting a check box cell ----------------------------------------------------------

// A grid's cell: properties and a style, no control; the value goes through PaintTo.
class CheckBoxCellPaintTest : public paintertest::PainterFixture {
protected:
    ButtonUnits units;
    std::unique_ptr<TcxCheckBoxProperties> props{static_cast<TcxCheckBoxProperties*>(
        TcxCheckBoxProperties::StaticClass()->CreateProperties(nullptr).release())};
    TcxContainerStyles styles{nullptr, TcxCheckBoxStyle::StaticClass()};
    std::unique_ptr<TcxCustomCheckBoxViewInfo> viewInfo;

    TcxCustomEditStyle& Style() { return static_cast<TcxCustomEditStyle&>(styles.NormalStyle()); }

    // A 24 x 20 cell painted for the value, the mouse at `mouse` with no button held.
    QImage PaintCell(const Variant& value, TPoint mouse = {-1, -1}, bool enabled = true)
    {
        Reset(24, 20);
        viewInfo.reset(static_cast<TcxCustomCheckBoxViewInfo*>(
            props->ClassType()->ViewInfoClass()->Create().release()));
        auto viewData = props->CreateViewData(&Style(), true);
        viewData->Enabled = enabled;
        viewData->PrepareViewInfoValue(value, *viewInfo);
        viewData->Calculate(*cx, {0, 0, 24, 20}, mouse, 0, 0, *viewInfo, false);
        viewInfo->PaintTo(*cx);
        return image;
    }
    // Pixels of `color` inside the check's interior.
    int CountInCheck(const QImage& painted, TColor color) const
    {
        const TRect r = InflateRect(viewInfo->CheckRect, -2, -2);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += painted.pixel(x, y) == ColorToQRgb(color);
        return n;
    }
};

struct CheckLookCase {
    const char* name;
    TcxEditBorderStyle border;
    bool native;
    TColor grayedMark;  // the native painter greys with clGrayText, the library's looks with clBtnShadow
};

const CheckLookCase kCheckLooks[] = {
    {"3D", ebs3D, false, clBtnShadow},         {"flat", ebsFlat, false, clBtnShadow},
    {"single", ebsSingle, false, clBtnShadow}, {"ultra flat", ebsUltraFlat, false, clBtnShadow},
    {"office 11", ebsOffice11, false, clBtnShadow}, {"native without visual styles", ebs3D, true, clGrayText},
};

// Every check state shows in every look: the cell is not empty, and checked differs from
// unchecked from grayed, by the mark and its colour.
TEST_F(CheckBoxCellPaintTest, EachStateShowsInEveryLook)
{
    for (const CheckLookCase& look : kCheckLooks) {
        Style().SetBorderStyle(look.border);
        Style().ReadLookAndFeel().SetNativeStyle(look.native);
        const QImage unchecked = PaintCell(Variant(false));
        EXPECT_EQ(viewInfo->CheckState, cbsUnchecked) << look.name;
        EXPECT_FALSE(viewInfo->CheckRect.IsEmpty()) << look.name;
        EXPECT_EQ(CountInCheck(unchecked, clBtnText), 0) << look.name;
        EXPECT_EQ(CountInCheck(unchecked, look.grayedMark), 0) << look.name;

        const QImage checked = PaintCell(Variant(true));
        EXPECT_EQ(viewInfo->CheckState, cbsChecked) << look.name;
        EXPECT_GT(CountInCheck(checked, clBtnText), 5) << look.name << ": checked shows the mark";

        const QImage grayed = PaintCell(Variant::Null());
        EXPECT_EQ(viewInfo->CheckState, cbsGrayed) << look.name;
        EXPECT_EQ(CountInCheck(grayed, clBtnText), 0) << look.name;
        EXPECT_GT(CountInCheck(grayed, look.grayedMark), 5) << look.name << ": grayed shows a greyed mark";
        EXPECT_NE(checked, unchecked) << look.name;
        EXPECT_NE(grayed, unchecked) << look.name;
    }
}

// The check's frame follows the mouse: hot over the cell, normal away from it, and a disabled
// cell never turns hot.
TEST_F(CheckBoxCellPaintTest, TheFrameFollowsTheHotState)
{
    for (TcxEditBorderStyle border : {ebsUltraFlat, ebsOffice11, ebsSingle}) {
        Style().SetBorderStyle(border);
        const QImage away = PaintCell(Variant(true));
        EXPECT_EQ(viewInfo->CheckButtonState, cxcbsNormal);
        // The frame lies inside the inset.
        const int frameX = viewInfo->CheckRect.Left + viewInfo->GlyphInset, frameY = viewInfo->CheckRect.Top + 5;
        const QImage over = PaintCell(Variant(true), {12, 10});
        EXPECT_EQ(viewInfo->CheckButtonState, cxcbsHot) << int(border);
        EXPECT_NE(over.pixel(frameX, frameY), away.pixel(frameX, frameY))
            << "border style " << int(border) << ": the frame shows the hot state";
        if (border == ebsSingle) {
            // A single frame in a cell: the shadow colour, the highlight under the mouse.
            EXPECT_EQ(away.pixel(frameX, frameY), ColorToQRgb(clBtnShadow));
            EXPECT_EQ(over.pixel(frameX, frameY), ColorToQRgb(clHighlight));
        }
        const QImage disabled = PaintCell(Variant(true), {12, 10}, false);
        EXPECT_EQ(viewInfo->CheckButtonState, cxcbsDisabled) << int(border);
    }
}

// A host's cell under the mouse: the left button pressed on it, or held since it was pressed
// there, presses the check; another button, or the left held from elsewhere, leaves it at rest.
TEST_F(CheckBoxCellPaintTest, OnlyTheLeftButtonPressedOnTheCellPressesIt)
{
    Style().SetBorderStyle(ebsUltraFlat);
    const struct {
        const char* name;
        int button;
        TShiftState shift;
        bool pressedBefore;
        TcxCheckButtonState expected;
    } cases[] = {
        {"left pressed on it", int(TMouseButton::mbLeft) + 1, ssLeft, false, cxcbsPressed},
        {"left held since its press", 0, ssLeft, true, cxcbsPressed},
        {"left held from elsewhere", 0, ssLeft, false, cxcbsNormal},
        {"right pressed", int(TMouseButton::mbRight) + 1, ssRight, false, cxcbsNormal},
        {"left with the right held", int(TMouseButton::mbLeft) + 1, TShiftState(ssLeft | ssRight), false, cxcbsNormal},
    };
    for (const auto& c : cases) {
        Reset(24, 20);
        viewInfo.reset(static_cast<TcxCustomCheckBoxViewInfo*>(props->ClassType()->ViewInfoClass()->Create().release()));
        viewInfo->CheckButtonState = c.pressedBefore ? cxcbsPressed : cxcbsNormal;
        auto viewData = props->CreateViewData(&Style(), true);
        viewData->PrepareViewInfoValue(Variant(false), *viewInfo);
        viewData->Calculate(*cx, {0, 0, 24, 20}, {12, 10}, c.button, c.shift, *viewInfo, true);
        EXPECT_EQ(viewInfo->CheckButtonState, c.expected) << c.name;
    }
}

// The inside of a flat check (nothing marks it: unchecked, or grayed shown inactive) in the
// colour of its state: the window colour, the face when disabled or inactive, the highlight under
// the mouse.
TEST_F(CheckBoxCellPaintTest, TheInsideOfAFlatCheckShowsItsState)
{
    const struct {
        const char* name;
        Variant value;
        bool hot, enabled;
        bool office11;
        TColor inside;
    } cases[] = {
        {"normal", Variant(false), false, true, false, clWindow},
        {"disabled", Variant(false), false, false, false, clBtnFace},
        {"grayed, inactive", Variant::Null(), false, true, false, clBtnFace},
        {"hot", Variant(false), true, true, false, FlatButtonHighlightColor(false, false)},
        {"Office 11, disabled", Variant(false), true, false, true, clBtnFace},
        {"Office 11, hot", Variant(false), true, true, true, FlatButtonHighlightColor(false, true)},
    };
    props->SetNullStyle(nssInactive);
    for (const auto& c : cases) {
        Style().SetBorderStyle(c.office11 ? ebsOffice11 : ebsUltraFlat);
        const QImage painted = PaintCell(c.value, c.hot ? TPoint{12, 10} : TPoint{-1, -1}, c.enabled);
        const TRect inside = InflateRect(viewInfo->CheckRect, -2, -2);
        EXPECT_EQ(CountInCheck(painted, c.inside), inside.Width() * inside.Height()) << c.name;
    }
}

// A host moving a focused cell's view info to another place paints it as the cell calculated in
// that place: the check and the focus rectangle go along.
TEST_F(CheckBoxCellPaintTest, AMovedCellPaintsAsOneCalculatedInItsPlace)
{
    const hostcelltest::ViewDataSetUp focused = [](TcxCustomEditViewData& viewData) {
        viewData.Focused = true;
        viewData.ContentParams.Options |= 0x10;  // the host asks for the focus rectangle
    };
    const TRect cell{0, 0, 24, 20};
    const auto calculated = hostcelltest::CalculateCell(*props, Style(), Variant(true), cell, focused);
    ASSERT_FALSE(static_cast<const TcxCustomCheckBoxViewInfo&>(*calculated).FocusRect.IsEmpty());
    hostcelltest::ExpectAMovedCellPaintsAsOneCalculatedThere(*props, Style(), Variant(true), cell, 30, 10, focused);
}

// A check cell compared with its own copy shows nothing to repaint, whatever the check shows and
// however its border is drawn.
TEST_F(CheckBoxCellPaintTest, ACopyOfACellShowsNoChange)
{
    props->SetNullStyle(nssGrayedChecked);
    for (const TcxEditBorderStyle border : {ebsSingle, ebsFlat, ebs3D}) {
        Style().SetBorderStyle(border);
        for (const auto& [name, value] : {std::pair{"checked", Variant(true)}, {"unchecked", Variant(false)},
                                          {"null", Variant::Null()}}) {
            SCOPED_TRACE(testing::Message() << "border " << int(border) << ", " << name);
            hostcelltest::ExpectACopyOfTheCellShowsNoChange(*props, Style(), value, {0, 0, 24, 20});
        }
    }
}

// A host repainting only what changed gets the check's rectangle when its state, its button state
// or its border changed, and nothing of it when nothing did; an editor repainting what changed
// since its last calculation repaints then too.
TEST_F(CheckBoxCellPaintTest, TheChangedRegionHoldsTheCheckWhenItsLookChanged)
{
    TForm window;
    Style().SetBorderStyle(ebsSingle);
    PaintCell(Variant(false));
    const std::unique_ptr<TcxCustomCheckBoxViewInfo> before = std::move(viewInfo);
    const struct {
        const char* name;
        Variant value;
        TPoint mouse;
        TcxEditBorderStyle border;
        bool changed;
    } cases[] = {
        {"nothing", Variant(false), {-1, -1}, ebsSingle, false},
        {"the state", Variant(true), {-1, -1}, ebsSingle, true},
        {"the button state", Variant(false), {12, 10}, ebsSingle, true},
        {"the border", Variant(false), {-1, -1}, ebs3D, true},
    };
    for (const auto& c : cases) {
        Style().SetBorderStyle(c.border);
        PaintCell(c.value, c.mouse);
        const std::unique_ptr<TcxRegion> region = viewInfo->ChangedRegionSince(*before);
        const TRect check = viewInfo->CheckRect;
        const bool holdsCheck = region && region->ContainsPoint(check.Left, check.Top) &&
                                region->ContainsPoint(check.Right - 1, check.Bottom - 1);
        EXPECT_EQ(holdsCheck, c.changed) << c.name;
        EXPECT_EQ(viewInfo->RepaintChangesInRect(&window, viewInfo->ClientRect, before.get()), c.changed) << c.name;
        EXPECT_FALSE(viewInfo->RepaintChangesInRect(nullptr, viewInfo->ClientRect, before.get())) << "no window, " << c.name;
    }
    // A cell its host shows elsewhere (its origin) has the check invalidated where it shows.
    Style().SetBorderStyle(ebsSingle);
    PaintCell(Variant(true));
    viewInfo->Origin = {30, 15};
    TCustomControl host(nullptr);
    host.SetBounds(0, 0, 200, 80);
    host.Update();
    ASSERT_TRUE(viewInfo->RepaintChangesInRect(&host, viewInfo->ClientRect, before.get()));
    const TRect shown = OffsetRect(viewInfo->CheckRect, 30, 15);
    EXPECT_TRUE(edittest::PaintPendingOver(host, shown));
}

// A host sizing a check column: the check, its own or a strip's cell, with two pixels on each side.
TEST_F(CheckBoxCellPaintTest, ACellsContentIsTheCheckWithTwoPixelsAround)
{
    Reset(24, 20);
    const TSize check = CheckGlyphSize(false, nullptr, 0);
    EXPECT_EQ(props->CreateViewData(&Style(), true)->ContentSizeForValue(*cx, Variant(true), {}).cx, check.cx + 4);
    // A strip of three 20-pixel cells, or one 20-pixel picture.
    for (const int cells : {3, 1}) {
        TBitmap strip(cells * 20, 24, TPixelFormat::pf32bit);
        props->SetGlyph(&strip);
        props->SetGlyphCount(cells);
        const TSize size = props->CreateViewData(&Style(), true)->ContentSizeForValue(*cx, Variant(true), {});
        EXPECT_EQ(size, (TSize{24, 28})) << cells << " cells";
    }
    // A font higher than the check makes the content a line of it high.
    TFont large;
    large.SetSize(28);
    Style().SetFont(&large);
    Reset(24, 20);
    cx->AssignFont(Style().DisplayFont());
    const int line = cx->HeightOfText(QStringLiteral("Gg"));
    ASSERT_GT(line, 24);
    Reset(24, 20);  // a canvas with a font of its own again
    EXPECT_EQ(props->CreateViewData(&Style(), true)->ContentSizeForValue(*cx, Variant(true), {}).cy, line + 4);
}

// A host's cell with a strip drawn on a key colour shows the cell's colour around the image.
TEST_F(CheckBoxCellPaintTest, AStripsKeyColourShowsTheCellsColour)
{
    Style().SetColor(clNavy);
    // A strip of three cells, or a glyph of one picture.
    for (const int cells : {3, 1}) {
        SCOPED_TRACE(cells);
        TBitmap strip(cells * 13, 13, TPixelFormat::pf32bit);
        DrawKeyedStrip(strip, cells, clOlive);
        props->SetGlyph(&strip);
        props->SetGlyphCount(cells);
        const QImage painted = PaintCell(Variant(true));
        const TRect check = viewInfo->CheckRect;
        EXPECT_EQ(painted.pixel(check.Left + 1, check.Top + 1), ColorToQRgb(clNavy));
        EXPECT_EQ(painted.pixel(check.Left + 6, check.Top + 6), ColorToQRgb(clGreen));
        EXPECT_EQ(CountInCheck(painted, clOlive), 0);
    }
}

// A cell that keeps its alignment puts the check two pixels inside the side it is aligned to, or
// in the middle.
TEST_F(CheckBoxCellPaintTest, ACellsCheckKeepsTwoPixelsOffTheSideItIsAlignedTo)
{
    props->SetUseAlignmentWhenInplace(true);
    for (const TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
        props->Alignment().SetHorz(alignment);
        PaintCell(Variant(true));
        const TRect check = viewInfo->CheckRect, client = viewInfo->ClientRect;
        if (alignment == taLeftJustify) {
            EXPECT_EQ(check.Left, client.Left + 2);
        } else if (alignment == taRightJustify) {
            EXPECT_EQ(check.Right, client.Right - 2);
        } else {
            EXPECT_NEAR(check.Left - client.Left, client.Right - check.Right, 1);
        }
    }
}

// A preview (the properties' sample) always shows checked; in place the caption is not drawn.
TEST_F(CheckBoxCellPaintTest, APreviewShowsCheckedAndACellHasNoCaption)
{
    viewInfo.reset(static_cast<TcxCustomCheckBoxViewInfo*>(props->ClassType()->ViewInfoClass()->Create().release()));
    viewInfo->Text = QStringLiteral("Pump");
    auto viewData = props->CreateViewData(&Style(), true);
    viewData->ExtraFlag = true;
    viewData->PrepareViewInfoValue(Variant(false), *viewInfo);
    EXPECT_EQ(viewInfo->CheckState, cbsChecked);
    EXPECT_TRUE(viewInfo->Text.isEmpty());
}

// ---- without the check box's unit ----------------------------------------------------------

// A program that starts the editors' units but never the check box's own (the simulator starts
// none of the library's) still shows the mark of a checked box in every look the library draws
// itself, on a form and in a host's cell. A suite of its own, so that its process draws no mark
// before this test.
TEST(CheckBoxWithoutItsUnitTest, ACheckedBoxShowsItsMark)
{
    edittest::EditUnits units;
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    auto* box = CreateHeld<TcxCheckBox>(&form);
    box->SetBounds(10, 10, 120, 21);
    box->SetCaption(QStringLiteral("Pump lights"));
    box->SetChecked(true);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::unique_ptr<TcxCheckBoxProperties> props{static_cast<TcxCheckBoxProperties*>(
        TcxCheckBoxProperties::StaticClass()->CreateProperties(nullptr).release())};
    TcxContainerStyles styles{nullptr, TcxCheckBoxStyle::StaticClass()};
    auto& cellStyle = static_cast<TcxCustomEditStyle&>(styles.NormalStyle());
    const auto marks = [](const QImage& painted, const TRect& check) {
        const TRect r = InflateRect(check, -2, -2);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += painted.pixel(x, y) == ColorToQRgb(clBtnText);
        return n;
    };
    for (const CheckLookCase& look : kCheckLooks) {
        if (look.native) continue;
        box->Style().SetBorderStyle(look.border);
        box->Repaint();
        EXPECT_GT(marks(box->grab().toImage(), box->CheckRect()), 5) << look.name;

        cellStyle.SetBorderStyle(look.border);
        QImage cell(24, 20, QImage::Format_RGB32);
        cell.fill(Qt::white);
        TCanvas canvas(&cell);
        TcxCanvas cx(&canvas);
        std::unique_ptr<TcxCustomCheckBoxViewInfo> viewInfo(
            static_cast<TcxCustomCheckBoxViewInfo*>(props->ClassType()->ViewInfoClass()->Create().release()));
        auto viewData = props->CreateViewData(&cellStyle, true);
        viewData->PrepareViewInfoValue(Variant(true), *viewInfo);
        viewData->Calculate(cx, {0, 0, 24, 20}, {-1, -1}, 0, 0, *viewInfo, false);
        viewInfo->PaintTo(cx);
        EXPECT_GT(marks(cell, viewInfo->CheckRect), 5) << look.name << " in a cell";
    }
}

// ---- properties -----------------------------------------------------------------------------

class CheckBoxPropertiesTest : public ::testing::Test {
protected:
    ButtonUnits units;
    std::unique_ptr<TcxCheckBoxProperties> props{static_cast<TcxCheckBoxProperties*>(
        TcxCheckBoxProperties::StaticClass()->CreateProperties(nullptr).release())};
};

// Editors and host cells showing the box redraw on the owner's word for each new state value.
TEST_F(CheckBoxPropertiesTest, EachNewStateValueTellsTheOwnerOnce)
{
    using P = TcxCheckBoxProperties;
    edittest::ExpectEachChangedSettingTellsOnce<P>(*props, {
        {"ValueChecked", [](P& p) { p.SetValueChecked(Variant(QStringLiteral("Y"))); }},
        {"ValueGrayed", [](P& p) { p.SetValueGrayed(Variant(QStringLiteral("?"))); }},
        {"ValueUnchecked", [](P& p) { p.SetValueUnchecked(Variant(QStringLiteral("N"))); }},
    });
}

// A check box in a filter row is a combo box choosing between the checked and the unchecked
// value by their texts; no row is Null, and a grayed value selects no row.
TEST_F(CheckBoxPropertiesTest, AFilterFieldChoosesBetweenTheCheckedAndTheUncheckedValue)
{
    props->AssignStateValues(Variant(QStringLiteral("Y")), Variant(QStringLiteral("?")), Variant(QStringLiteral("N")));
    props->SetDisplayChecked(QStringLiteral("yes"));
    props->SetDisplayUnchecked(QStringLiteral("no"));
    const TcxCustomFilterEditHelperClass helper =
        FilterEditsControllerInstance().FindHelper(TcxCheckBoxProperties::StaticClass());
    ASSERT_EQ(helper, TcxFilterCheckBoxHelper::StaticClass());
    EXPECT_EQ(helper->EditClassForFilter(), TcxComboBox::StaticClass());
    EXPECT_TRUE(helper->FiltersByDisplayValue());
    for (const bool extended : {false, true}) {
        TcxFilterOperators operators = 0;
        helper->FilterOperatorSet(nullptr, nullptr, operators, extended);
        EXPECT_EQ(operators, 0x606u) << extended;
    }
    auto combo = Create<TcxComboBox>();
    helper->PrepareFilterEdit(*combo, *props);
    const TcxComboBoxProperties& field = combo->Properties();
    EXPECT_EQ(field.Items(), QStringList({"yes", "no"}));
    EXPECT_EQ(field.DropDownListStyle(), lsFixedList);
    ASSERT_GE(field.Buttons().Count(), 1);
    EXPECT_EQ(field.Buttons().ButtonAt(0)->Kind(), bkDown);
    const struct {
        int row;
        Variant value;
        QString text;
    } rows[] = {{-1, Variant::Null(), QString()}, {0, Variant(QStringLiteral("Y")), "yes"},
                {1, Variant(QStringLiteral("N")), "no"}};
    for (const auto& r : rows) {
        combo->SetItemIndex(r.row);
        Variant value;
        QString text = QStringLiteral("stale");
        helper->FilterValueAndText(*combo, *props, value, text);
        EXPECT_TRUE(VarSameTypeAndEqual(value, r.value) || (value.IsNull() && r.value.IsNull())) << r.row;
        EXPECT_EQ(text, r.text) << r.row;
    }
    const struct {
        Variant value;
        int row;
    } puts[] = {{Variant(QStringLiteral("Y")), 0}, {Variant(QStringLiteral("N")), 1},
                {Variant(QStringLiteral("?")), -1}, {Variant::Null(), -1}};
    for (const auto& c : puts) {
        combo->SetItemIndex(0);
        helper->PutFilterValue(*combo, *props, c.value);
        EXPECT_EQ(combo->ItemIndex(), c.row) << ::testing::PrintToString(c.value);
    }
}

TEST_F(CheckBoxPropertiesTest, ValueToState)
{
    const struct {
        const char* name;
        Variant value;
        TcxCheckBoxState expected;
    } cases[] = {
        {"true", Variant(true), cbsChecked},
        {"false", Variant(false), cbsUnchecked},
        {"Null", Variant::Null(), cbsGrayed},
        {"an integer 1 is not the Boolean", Variant(1), cbsGrayed},
        {"the text True is not the Boolean", Variant(QStringLiteral("True")), cbsGrayed},
    };
    for (const auto& c : cases) EXPECT_EQ(props->CheckStateOfValue(c.value), c.expected) << c.name;
    // Values are the same to a host when they show the same state.
    EXPECT_TRUE(props->ValuesAreEqual(Variant(1), Variant::Null()));
    EXPECT_FALSE(props->ValuesAreEqual(Variant(true), Variant(false)));
    QString text;
    props->DisplayTextOfValue(Variant(true), text, true);
    EXPECT_EQ(text, "True");
    props->DisplayTextOfValue(Variant(7), text, true);
    EXPECT_EQ(text, "");
    // Only the three states have values; any other number has none.
    for (const int state : {-1, 3}) EXPECT_TRUE(props->ValueOfCheckState(state).IsNull()) << state;
}

// With ValueGrayed 2, Null matches no value and still reads as grayed.
TEST_F(CheckBoxPropertiesTest, AnUnknownValueReadsAsGrayed)
{
    props->SetValueGrayed(Variant(2));
    EXPECT_EQ(props->ValueGrayed(), Variant(2));
    EXPECT_EQ(props->CheckStateOfValue(Variant(2)), cbsGrayed);
    EXPECT_EQ(props->CheckStateOfValue(Variant::Null()), cbsGrayed);
    EXPECT_EQ(props->ValueOfCheckState(cbsGrayed), Variant(2));
}

TEST_F(CheckBoxPropertiesTest, RefusedValuesAreDroppedSilently)
{
    props->SetValueChecked(Variant(false));  // the unchecked value
    EXPECT_EQ(props->ValueChecked(), Variant(true));
    props->SetValueChecked(Variant::Null());
    EXPECT_EQ(props->ValueChecked(), Variant(true));
    props->SetValueUnchecked(Variant(true));
    EXPECT_EQ(props->ValueUnchecked(), Variant(false));
    props->SetValueGrayed(Variant(true));
    EXPECT_TRUE(props->ValueGrayed().IsNull());
    props->SetValueChecked(Variant(QStringLiteral("Y")));
    EXPECT_EQ(props->ValueChecked(), Variant(QStringLiteral("Y")));
    // Null is never the checked or the unchecked value, whatever the grayed value is.
    props->SetValueGrayed(Variant(2));
    ASSERT_EQ(props->ValueGrayed(), Variant(2));
    props->SetValueChecked(Variant::Null());
    EXPECT_EQ(props->ValueChecked(), Variant(QStringLiteral("Y")));
    props->SetValueUnchecked(Variant::Null());
    EXPECT_EQ(props->ValueUnchecked(), Variant(false));
    props->SetValueGrayed(Variant::Null());
    props->AssignStateValues(Variant(1), Variant(1), Variant(0));
    EXPECT_EQ(props->ValueChecked(), Variant(QStringLiteral("Y")));
    props->AssignStateValues(Variant(1), Variant::Null(), Variant::Null());
    EXPECT_EQ(props->ValueUnchecked(), Variant(false));
    props->AssignStateValues(Variant(1), Variant(2), Variant::Null());
    EXPECT_EQ(props->ValueUnchecked(), Variant(false)) << "Null is no unchecked value beside a grayed one";
    props->AssignStateValues(Variant(1), Variant(0), Variant(0));
    EXPECT_EQ(props->ValueChecked(), Variant(QStringLiteral("Y"))) << "the grayed value may not be the unchecked one";
    props->AssignStateValues(Variant(1), Variant::Null(), Variant(0));
    EXPECT_EQ(props->ValueChecked(), Variant(1));
    EXPECT_EQ(props->ValueUnchecked(), Variant(0));
}

// A host hands the box only a value that is one of its three states.
TEST_F(CheckBoxPropertiesTest, OnlyTheValueOfAStateIsAccepted)
{
    props->SetValueChecked(Variant(QStringLiteral("Y")));
    props->SetValueGrayed(Variant(2));
    const struct {
        Variant value;
        bool accepted;
    } cases[] = {
        {Variant(QStringLiteral("Y")), true}, {Variant(false), true}, {Variant(2), true},
        {Variant(QStringLiteral("N")), false}, {Variant(true), false}, {Variant(3), false}, {Variant::Null(), false},
    };
    for (const auto& c : cases)
        for (const bool focused : {false, true})
            EXPECT_EQ(props->AcceptsEditValue(c.value, focused), c.accepted) << c.value.ToString().toStdString() << focused;
}

TEST_F(CheckBoxPropertiesTest, DisplayTextsAreStoredOnlyWhenChanged)
{
    EXPECT_EQ(props->DisplayGrayed(), "");
    EXPECT_FALSE(props->StoresDisplayGrayed());
    EXPECT_FALSE(props->StoresDisplayChecked());
    props->SetDisplayChecked("Yes");
    EXPECT_TRUE(props->StoresDisplayChecked());
}

// The owner (a box, or a host painting the check in its cells) hears of every setting that
// changed, once, and of nothing when a setting is written with the value it holds.
TEST_F(CheckBoxPropertiesTest, AChangedSettingTellsTheOwnerOnce)
{
    struct Case {
        const char* name;
        std::function<void(TcxCheckBoxProperties&)> change;
    };
    const Case cases[] = {
        {"AllowGrayed", [](TcxCheckBoxProperties& p) { p.SetAllowGrayed(!p.AllowGrayed()); }},
        {"FullFocusRect", [](TcxCheckBoxProperties& p) { p.SetFullFocusRect(!p.FullFocusRect()); }},
        {"MultiLine", [](TcxCheckBoxProperties& p) { p.SetMultiLine(!p.MultiLine()); }},
        {"NullStyle", [](TcxCheckBoxProperties& p) {
             p.SetNullStyle(p.NullStyle() == nssInactive ? nssUnchecked : nssInactive);
         }},
        {"DisplayGrayed", [](TcxCheckBoxProperties& p) { p.SetDisplayGrayed(p.DisplayGrayed() + "?"); }},
        {"ValueGrayed", [](TcxCheckBoxProperties& p) { p.SetValueGrayed(Variant(p.ValueGrayed().IsNull() ? 7 : 8)); }},
        {"GlyphCount of a glyph", [](TcxCheckBoxProperties& p) { p.SetGlyphCount(p.GlyphCount() == 3 ? 4 : 3); }},
        {"DisplayChecked", [](TcxCheckBoxProperties& p) { p.SetDisplayChecked(p.DisplayChecked() + "!"); }},
        {"DisplayUnchecked", [](TcxCheckBoxProperties& p) { p.SetDisplayUnchecked(p.DisplayUnchecked() + "-"); }},
        {"the glyph's own picture", [](TcxCheckBoxProperties& p) {
             p.GlyphBitmap().SetSize(p.GlyphBitmap().Width() + 3, p.GlyphBitmap().Height());
         }},
    };
    TBitmap strip(3 * 20, 20, TPixelFormat::pf32bit);
    props->SetGlyph(&strip);
    int changes = 0;
    props->SetOwnerChangedHandler([&](TObject*) { ++changes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        c.change(*props);
        EXPECT_EQ(changes, 1);
    }
    // The picture changed in place is the glyph's own, grown from the strip set.
    ASSERT_NE(props->Glyph(), nullptr);
    EXPECT_EQ(props->Glyph()->Width(), 3 * 20 + 3);
    props->SetCaption("Pay at pump");
    changes = 0;
    props->SetAllowGrayed(props->AllowGrayed());
    props->SetMultiLine(props->MultiLine());
    props->SetCaption(props->Caption());
    props->SetDisplayChecked(props->DisplayChecked());
    props->SetDisplayGrayed(props->DisplayGrayed());
    props->SetDisplayUnchecked(props->DisplayUnchecked());
    props->SetGlyphCount(props->GlyphCount());
    props->SetUseAlignmentWhenInplace(props->UseAlignmentWhenInplace());
    EXPECT_EQ(changes, 0);
    props->SetUseAlignmentWhenInplace(!props->UseAlignmentWhenInplace());
    EXPECT_EQ(changes, 1);
    // Without a glyph the count of its cells shows nowhere.
    props->SetGlyph(nullptr);
    changes = 0;
    props->SetGlyphCount(props->GlyphCount() == 3 ? 4 : 3);
    EXPECT_EQ(changes, 0);
}

// ---- the control ----------------------------------------------------------------------------
// ---- the control ----------------------------------------------------------------------------

class CheckBoxTest : public ButtonFormTest {
protected:
    void SetUp() override
    {
        ButtonFormTest::SetUp();
        box = CreateHeld<TcxCheckBox>(form.get());
        box->SetBounds(10, 10, 120, 21);
        box->SetCaption("&Pump lights");
        box->OnClick = [this](TObject*) { ++clicks; };
        box->SetFocus();
        QApplication::processEvents();
    }
    // The states after each of `turns` toggles made by `toggle`.
    std::vector<TcxCheckBoxState> Cycle(const std::function<void()>& toggle, int turns = 3)
    {
        std::vector<TcxCheckBoxState> seen;
        for (int i = 0; i < turns; ++i) {
            toggle();
            seen.push_back(box->State());
        }
        return seen;
    }
    void Space() { QTest::keyClick(box, Qt::Key_Space); }
    void ClickBox() { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10)); }

    TcxCheckBox* box = nullptr;
    int clicks = 0;
};

// The caption's rectangle lies within the box's margin, a pixel higher than the check's; a
// disabled caption, drawn embossed, takes a pixel more to the right and below for its relief.
TEST_F(CheckBoxTest, TheCaptionRectangleLeavesRoomForADisabledCaptionsRelief)
{
    const TRect enabled = box->CaptionRect();
    // Inside the frame of two and the margin of two, a pixel up.
    EXPECT_EQ(enabled.Top, 2 + 2 - 1);
    EXPECT_EQ(enabled.Bottom, box->Height() - 2 - 2);
    box->SetEnabled(false);
    const TRect disabled = box->CaptionRect();
    EXPECT_EQ(disabled.Right, enabled.Right + 1);
    EXPECT_EQ(disabled.Bottom, enabled.Bottom + 1);
}

// A glyph strip set on the properties shows at once; taken away, the library's check is back.
TEST_F(CheckBoxTest, ASetOrRemovedGlyphShowsAtOnce)
{
    TBitmap strip(6 * 13, 13, TPixelFormat::pf32bit);
    strip.Canvas().Brush().SetColor(clFuchsia);
    strip.Canvas().FillRect(Bounds(0, 0, 6 * 13, 13));
    strip.SetTransparentColor(clWhite);
    const auto fuchsia = [this] { return imagelisttest::PixelsOf(*box, clFuchsia); };
    EXPECT_EQ(fuchsia(), 0);
    box->Properties().SetGlyph(&strip);
    EXPECT_GT(fuchsia(), 100);
    box->Properties().SetGlyph(nullptr);
    EXPECT_EQ(fuchsia(), 0);
}

// A glyph of one picture, however the box comes by it (the program's setter, its stored form read
// back, a repository item), is painted in place of the library's check in every state, and the
// check takes the picture's size.
TEST_F(CheckBoxTest, AOnePictureGlyphIsTheCheckByEveryRoad)
{
    // A fuchsia square on an olive key, the key in the corner a stored picture takes it from.
    TBitmap picture(17, 15, TPixelFormat::pf32bit);
    picture.Canvas().Brush().SetColor(clOlive);
    picture.Canvas().FillRect(Bounds(0, 0, 17, 15));
    picture.Canvas().Brush().SetColor(clFuchsia);
    picture.Canvas().FillRect(Bounds(3, 3, 11, 9));
    picture.SetTransparentColor(clOlive);
    ASSERT_NE(TcxCustomLookAndFeelPainter::Instance()->CheckBoxDimensions(), (TSize{17, 15}));
    texteditorstest::ItemOf<TcxCheckBoxProperties> item;
    item.Shared().SetGlyph(&picture);
    item.Shared().SetGlyphCount(1);
    TcxCheckBox* sharer = nullptr;
    const struct {
        const char* road;
        std::function<TcxCheckBox*()> make;
    } roads[] = {
        {"setter", [&] {
             box->Properties().SetGlyph(&picture);
             box->Properties().SetGlyphCount(1);
             return box;
         }},
        {"stored form", [&] {
             auto* written = CreateHeld<TcxCheckBox>(form.get());
             written->SetBounds(10, 40, 120, 21);
             written->Properties().SetGlyph(&picture);
             written->Properties().SetGlyphCount(1);
             TMemoryStream stream;
             TWriter(stream).WriteComponent(*written);
             auto* read = CreateHeld<TcxCheckBox>(form.get());
             stream.SetPosition(0);
             TReader(stream).ReadComponent(*read);
             return read;
         }},
        {"repository item", [&] {
             sharer = CreateHeld<TcxCheckBox>(form.get());
             sharer->SetBounds(10, 70, 120, 21);
             sharer->SetRepositoryItem(&item);
             return sharer;
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        TcxCheckBox* shown = r.make();
        EXPECT_EQ(shown->ActiveProperties().GlyphCount(), 1);
        for (const TcxCheckBoxState state : {cbsUnchecked, cbsChecked}) {
            shown->SetState(state);
            EXPECT_EQ(imagelisttest::PixelsOf(*shown, clFuchsia), 11 * 9) << "state " << int(state);
            EXPECT_EQ(imagelisttest::PixelsOf(*shown, clOlive), 0) << "state " << int(state);
            const TRect check = shown->CheckRect();
            EXPECT_EQ(check.Width(), 17);
            EXPECT_EQ(check.Height(), 15);
        }
    }
    sharer->SetRepositoryItem(nullptr);
}

// A glyph drawn on a key colour shows the box's colour around the image, and the parent's when the
// box is transparent: never the key itself.
TEST_F(CheckBoxTest, AGlyphsKeyColourShowsTheBoxsOrTheParentsColour)
{
    form->SetColor(clRed);
    box->Style().SetColor(clWhite);
    TBitmap strip(6 * 13, 13, TPixelFormat::pf32bit);
    DrawKeyedStrip(strip, 6, clFuchsia);
    box->Properties().SetGlyph(&strip);
    const auto corner = [this] {
        box->Repaint();
        const TRect check = box->CheckRect();
        return box->grab().toImage().pixel(check.Left + 1, check.Top + 1);
    };
    EXPECT_EQ(imagelisttest::PixelsOf(*box, clFuchsia), 0);
    EXPECT_EQ(imagelisttest::PixelsOf(*box, clGreen), 25);
    EXPECT_EQ(corner(), ColorToQRgb(clWhite));
    box->SetTransparentView(true);
    EXPECT_EQ(imagelisttest::PixelsOf(*box, clFuchsia), 0);
    EXPECT_EQ(corner(), ColorToQRgb(clRed));
}

TEST_F(CheckBoxTest, StartsUncheckedWithTheUncheckedValue)
{
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(box->EditValue(), Variant(false));
    EXPECT_EQ(box->Width(), 120);
    EXPECT_GE(box->Height(), 17) << "the height follows the check and the caption's font";
    // A box put on a form without a size takes the library's width.
    EXPECT_EQ(CreateHeld<TcxCheckBox>(form.get())->Width(), 121);
}

TEST_F(CheckBoxTest, SpaceAndClicksCycleTheStates)
{
    using States = std::vector<TcxCheckBoxState>;
    const States twoStates{cbsChecked, cbsUnchecked, cbsChecked};
    const States threeStates{cbsGrayed, cbsChecked, cbsUnchecked};
    for (bool allowGrayed : {false, true}) {
        box->Properties().SetAllowGrayed(allowGrayed);
        const States& expected = allowGrayed ? threeStates : twoStates;
        box->SetState(cbsUnchecked);
        clicks = 0;
        EXPECT_EQ(Cycle([this] { Space(); }), expected) << "Space, grayed " << allowGrayed;
        EXPECT_EQ(clicks, 3) << "one click per toggle";
        box->SetState(cbsUnchecked);
        EXPECT_EQ(Cycle([this] { ClickBox(); }), expected) << "mouse, grayed " << allowGrayed;
    }
}

// A double click is two clicks of the box: it toggles twice and is no double click of its own.
TEST_F(CheckBoxTest, ADoubleClickTogglesTwice)
{
    int doubles = 0;
    box->OnDblClick = [&doubles](TObject*) { ++doubles; };
    box->SetState(cbsUnchecked);
    clicks = 0;
    ClickBox();
    // The second press of a double click comes as the double click itself.
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(doubles, 0);
}

// Only the left button presses the check: a right press leaves it at rest and the release toggles nothing.
TEST_F(CheckBoxTest, ARightPressDoesNotPressTheCheck)
{
    box->SetState(cbsUnchecked);
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(8, 10));
    EXPECT_NE(box->CheckButtonState(), cxcbsPressed);
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->State(), cbsUnchecked);
}

// Leaving the box tells its exit handler once.
TEST_F(CheckBoxTest, LeavingTheBoxRunsItsExitHandler)
{
    int exits = 0;
    box->OnExit = [&exits](TObject*) { ++exits; };
    auto other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    other->SetFocus();
    QApplication::processEvents();
    ASSERT_FALSE(box->Focused());
    EXPECT_EQ(exits, 1);
}

// Space with a modifier held is no press of the box: it neither toggles nor clicks.
TEST_F(CheckBoxTest, SpaceWithAModifierLeavesTheBoxAlone)
{
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        box->SetState(cbsUnchecked);
        clicks = 0;
        QTest::keyClick(box, Qt::Key_Space, modifier);
        EXPECT_EQ(box->State(), cbsUnchecked) << modifier;
        EXPECT_EQ(clicks, 0) << modifier;
    }
}

// The user's toggle is a change of the user: Modified, and OnChange fires.
TEST_F(CheckBoxTest, AToggleByTheUserModifiesTheEditor)
{
    int changes = 0;
    box->Properties().OnChange = [&changes](TObject*) { ++changes; };
    Space();
    EXPECT_TRUE(box->ModifiedAfterEnter());
    EXPECT_EQ(changes, 1);
}

// The focus rectangle comes with the focus and goes with it: once the focus has left, the box
// looks as it did before it came.
TEST_F(CheckBoxTest, TheFocusLookComesAndGoesWithTheFocus)
{
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    other->SetFocus();
    QApplication::processEvents();
    const QImage unfocused = box->grab().toImage();
    box->SetFocus();
    QApplication::processEvents();
    EXPECT_NE(box->grab().toImage(), unfocused) << "the focused box shows its focus";
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->grab().toImage(), unfocused);
}

// Changing the focus rectangle's extent or the values of the states shows at once on a shown box.
TEST_F(CheckBoxTest, SettingsChangedWhileShownShowAtOnce)
{
    box->SetAutoSize(false);
    box->SetBounds(10, 10, 120, 60);
    QApplication::processEvents();
    ASSERT_TRUE(box->Focused());
    const auto shown = [this] {
        box->Repaint();
        return box->grab().toImage();
    };
    const QImage lineFramed = shown();
    box->Properties().SetFullFocusRect(true);
    EXPECT_NE(shown(), lineFramed) << "FullFocusRect";

    box->SetState(cbsChecked);
    const QImage checked = shown();
    const Variant value = box->EditValue();
    // The value the box holds becomes the unchecked state's.
    box->Properties().AssignStateValues(Variant(QStringLiteral("Y")), Variant(QStringLiteral("?")), value);
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_NE(shown(), checked) << "state values";
}

// In a tall box the focus rectangle frames the caption's line, one pixel out at the top and the
// sides and two at the bottom; with FullFocusRect it frames the whole caption rectangle instead.
TEST_F(CheckBoxTest, TheFocusRectangleFramesTheCaptionsLineOrItsWholeRectangle)
{
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 120, 120, 21);
    box->SetAutoSize(false);
    box->SetBounds(10, 10, 120, 60);
    const QFontMetrics metrics(box->Style().DisplayFont().ToQFont());
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "FullFocusRect" : "the caption's line");
        box->Properties().SetFullFocusRect(full);
        other->SetFocus();
        QApplication::processEvents();
        const QImage unfocused = box->grab().toImage();
        box->SetFocus();
        QApplication::processEvents();
        const QImage focused = box->grab().toImage();
        const TRect text = box->CaptionRect(), check = box->CheckRect();
        // The focus rectangle is what the focus changed beside the check.
        TRect framed{focused.width(), focused.height(), -1, -1};
        for (int y = 0; y < focused.height(); ++y)
            for (int x = check.Right; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                    framed.Left = std::min(framed.Left, x);
                    framed.Top = std::min(framed.Top, y);
                    framed.Right = std::max(framed.Right, x + 1);
                    framed.Bottom = std::max(framed.Bottom, y + 1);
                }
        ASSERT_GE(framed.Right, 0) << "the focused box shows its focus";
        if (full) {
            EXPECT_EQ(framed, (TRect{text.Left - 1, text.Top - 1, text.Right + 1, text.Bottom + 1}));
            continue;
        }
        // The one-line caption is centred in its rectangle at the font's line height.
        const int lineTop = text.Top + (text.Height() - metrics.height()) / 2;
        EXPECT_EQ(framed.Left, text.Left - 1);
        EXPECT_EQ(framed.Top, lineTop - 1);
        EXPECT_EQ(framed.Bottom, lineTop + metrics.height() + 2);
        EXPECT_NEAR(framed.Right, text.Left + metrics.horizontalAdvance(QStringLiteral("Pump lights")) + 1, 1);
    }
}

TEST_F(CheckBoxTest, SpaceDownThenFocusLossDoesNotToggle)
{
    auto other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    QTest::keyPress(box, Qt::Key_Space);
    EXPECT_EQ(box->CheckButtonState(), cxcbsPressed);
    other->SetFocus();
    QApplication::processEvents();
    QTest::keyRelease(other, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(other->State(), cbsUnchecked);
    EXPECT_EQ(box->CheckButtonState(), cxcbsNormal);
}

// A press that leaves the box and comes back before release still toggles; released outside it
// does not.
TEST_F(CheckBoxTest, AReleaseOutsideDoesNotToggle)
{
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->CheckButtonState(), cxcbsPressed);
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 10), box->mapToGlobal(QPointF(300, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->CheckButtonState(), cxcbsNormal);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(box->State(), cbsUnchecked);
}

// The pointer tracking that sees a held press leave the box and come back before the release
// (no move reported meanwhile) keeps the press: the release over the box still toggles it.
TEST_F(CheckBoxTest, APressHeldWhileThePointerIsTrackedOutsideStillToggles)
{
    TimerWindow()->SetManualClock(true);
    const auto real = qScopeGuard([] { TimerWindow()->SetManualClock(false); });
    const QPoint at(8, 10);
    const auto pointTo = [this](QPoint p) { TMouse::SetCursorPos(box->ClientToScreen({p.x(), p.y()})); };
    pointTo(at);
    QTest::mouseMove(box, at);
    QTest::mousePress(box, Qt::LeftButton, {}, at);
    ASSERT_EQ(box->CheckButtonState(), cxcbsPressed);
    pointTo(QPoint(400, 150));
    TimerWindow()->AdvanceClock(50);
    pointTo(at);
    QTest::mouseRelease(box, Qt::LeftButton, {}, at);
    EXPECT_EQ(box->State(), cbsChecked);
    EXPECT_EQ(clicks, 1);
}

// A Space held while the focus left is forgotten: back under the mouse the box looks hot, not
// pressed, and a Space released on it later (pressed elsewhere) does not toggle it.
TEST_F(CheckBoxTest, ASpaceHeldWhileTheFocusLeftIsForgotten)
{
    auto other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    QTest::keyPress(box, Qt::Key_Space);
    other->SetFocus();
    QApplication::processEvents();
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 10), box->mapToGlobal(QPointF(8, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->CheckButtonState(), cxcbsHot);
    box->SetFocus();
    QApplication::processEvents();
    QTest::keyRelease(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(clicks, 0);
}

// After a click the box is hot under the mouse; the mouse leaving it puts the check at rest.
TEST_F(CheckBoxTest, AfterAClickTheMouseLeavingPutsTheCheckAtRest)
{
    QTest::mouseMove(box, QPoint(8, 10));
    ClickBox();
    ASSERT_EQ(box->State(), cbsChecked);
    EXPECT_EQ(box->CheckButtonState(), cxcbsHot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(box->CheckButtonState(), cxcbsNormal);
    // A box disabled under the mouse stays disabled when the mouse then leaves it.
    QTest::mouseMove(box, QPoint(8, 10));
    box->SetEnabled(false);
    ASSERT_EQ(box->CheckButtonState(), cxcbsDisabled);
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(box->CheckButtonState(), cxcbsDisabled);
}

// Space held down shows the check pressed at once; released, it is at rest again.
TEST_F(CheckBoxTest, TheCheckLooksPressedWhileSpaceIsHeld)
{
    const auto look = [this] {
        box->Repaint();
        const TRect check = box->CheckRect();
        return box->grab().toImage().copy(check.Left, check.Top, check.Width(), check.Height());
    };
    const QImage atRest = look();
    QTest::keyPress(box, Qt::Key_Space);
    EXPECT_NE(look(), atRest);
    QTest::keyRelease(box, Qt::Key_Space);
    ASSERT_EQ(box->State(), cbsChecked);
    box->SetState(cbsUnchecked);
    EXPECT_EQ(look(), atRest);
}

// While Space holds the check down the mouse coming over it does not make it look merely hot.
TEST_F(CheckBoxTest, AHeldSpaceKeepsTheCheckPressedUnderTheMouse)
{
    QTest::keyPress(box, Qt::Key_Space);
    ASSERT_EQ(box->CheckButtonState(), cxcbsPressed);
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 10), box->mapToGlobal(QPointF(8, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->CheckButtonState(), cxcbsPressed);
    QTest::keyRelease(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbsChecked);
}

// A mouse press whose focus was taken away (another control took it while the button was held)
// is over: moved and released on the box it neither looks pressed nor toggles.
TEST_F(CheckBoxTest, AMousePressHeldWhileTheFocusLeftIsForgotten)
{
    auto other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_EQ(box->CheckButtonState(), cxcbsPressed);
    other->SetFocus();
    QApplication::processEvents();
    QMouseEvent move(QEvent::MouseMove, QPointF(9, 10), box->mapToGlobal(QPointF(9, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->CheckButtonState(), cxcbsNormal);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(9, 10));
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(clicks, 0);
}

// A mouse move passed on to the box (a host forwarding the pointer, the system cursor elsewhere
// by then) after a change of look not yet painted shows the box as that move left it: the check
// and the box's hot style alike, as when the mouse itself rests there.
TEST_F(CheckBoxTest, AForwardedMoveAfterAnUnpaintedChangeShowsTheHotLook)
{
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    other->SetFocus();
    QApplication::processEvents();
    box->StyleHot().SetColor(clYellow);
    const auto look = [this] {
        box->Repaint();
        return box->grab().toImage();
    };
    QTest::mouseMove(box, QPoint(9, 10));
    box->SetCaption("Pump light");
    ASSERT_EQ(box->CheckButtonState(), cxcbsHot);
    const QImage resting = look();
    ASSERT_GT(imagelisttest::PixelsOf(*box, clYellow), 0);

    box->SetCaption("&Pump lights");
    QCursor::setPos(form->mapToGlobal(QPoint(300, 200)));
    box->SetCaption("Pump light");
    QMouseEvent move(QEvent::MouseMove, QPointF(9, 10), box->mapToGlobal(QPointF(9, 10)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->CheckButtonState(), cxcbsHot);
    EXPECT_TRUE(look() == resting) << imagelisttest::PixelsOf(*box, clYellow) << " pixels of the hot colour";
}

// A press released outside the box toggles nothing, even when no move reached the box between.
TEST_F(CheckBoxTest, APressReleasedOutsideTheBoxDoesNotToggle)
{
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_EQ(box->CheckButtonState(), cxcbsPressed);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->Width() + 20, 10));
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(box->CheckButtonState(), cxcbsNormal);
}

// A transparent box shows its parent around the check and the caption.
TEST_F(CheckBoxTest, ATransparentBoxShowsItsParentAroundTheCheck)
{
    form->SetColor(clRed);
    const auto corner = [this] {
        box->Repaint();
        const QImage shot = box->grab().toImage();
        return shot.pixel(shot.width() - 3, 2);
    };
    EXPECT_NE(corner(), ColorToQRgb(clRed));
    box->SetTransparentView(true);
    EXPECT_EQ(corner(), ColorToQRgb(clRed));
}

// A check whose frame is thinner than two pixels keeps a ring of the box's colour around it, and
// of the parent's when the box is transparent.
TEST_F(CheckBoxTest, TheRingAroundAThinFramedCheckIsTheBoxsOrTheParentsColour)
{
    form->SetColor(clRed);
    box->Style().SetColor(clWhite);
    box->Style().SetBorderStyle(ebsUltraFlat);
    const auto ring = [this] {
        box->Repaint();
        const TRect check = box->CheckRect();
        return box->grab().toImage().pixel(check.Left, (check.Top + check.Bottom) / 2);
    };
    EXPECT_EQ(ring(), ColorToQRgb(clWhite));
    box->SetTransparentView(true);
    EXPECT_EQ(ring(), ColorToQRgb(clRed));
}

// A single-framed check takes the border colour of the box's style.
TEST_F(CheckBoxTest, ASingleFramedCheckTakesTheStylesBorderColour)
{
    box->Style().SetBorderStyle(ebsSingle);
    box->Style().SetHotTrack(false);
    const auto frameReds = [this] {
        box->Repaint();
        const QImage painted = box->grab().toImage();
        const TRect check = box->CheckRect();
        int n = 0;
        for (int y = check.Top; y < check.Bottom; ++y)
            for (int x = check.Left; x < check.Right; ++x) n += painted.pixel(x, y) == ColorToQRgb(clRed);
        return n;
    };
    EXPECT_EQ(frameReds(), 0);
    box->Style().SetBorderColor(clRed);
    EXPECT_GT(frameReds(), 10);
}

// An Office 2003 check at rest is framed in the text colour; focused, in the active colour.
TEST_F(CheckBoxTest, AnOffice2003CheckTakesTheActiveFrameWithTheFocus)
{
    box->Style().SetBorderStyle(ebsOffice11);
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    const auto frame = [this] {
        box->Repaint();
        const TRect check = box->CheckRect();
        return box->grab().toImage().pixel(check.Left + 1, (check.Top + check.Bottom) / 2);  // inside a ring of one
    };
    ASSERT_TRUE(box->Focused());
    EXPECT_EQ(frame(), ColorToQRgb(ActiveBorderColor(true)));
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(frame(), ColorToQRgb(clBtnText));
}

// A hot-tracking box is as active with the focus as under the mouse: tabbed into with the mouse
// elsewhere, its check takes the frame the mouse over it gives, also where the focused and the hot
// style name a border of their own, and gives it back when the focus moves on.
TEST_F(CheckBoxTest, ATabbedIntoHotTrackingBoxFramesItsCheckAsUnderTheMouse)
{
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    QWidget::setTabOrder(other, box);
    box->SetState(cbsChecked);
    const auto check = [this] {
        box->Repaint();
        const TRect r = box->CheckRect();
        return box->grab().toImage().copy(r.Left, r.Top, r.Width(), r.Height());
    };
    const struct {
        const char* name;
        TcxEditBorderStyle border;
        bool stateStylesToo;
    } cases[] = {
        // The rows giving the focused and the hot style a border come last: they keep what they were given.
        {"none", ebsNone, false},
        {"single", ebsSingle, false},
        {"flat", ebsFlat, false},
        {"none, the focused and the hot style's too", ebsNone, true},
        {"single, the focused and the hot style's too", ebsSingle, true},
        {"flat, the focused and the hot style's too", ebsFlat, true},
    };
    for (const auto& c : cases) {
        box->Style().SetBorderStyle(c.border);
        if (c.stateStylesToo) {
            box->StyleFocused().SetBorderStyle(c.border);
            box->StyleHot().SetBorderStyle(c.border);
        }
        other->SetFocus();
        QApplication::processEvents();
        QTest::mouseMove(form.get(), QPoint(300, 200));  // a move from elsewhere, wherever the last test left it
        QTest::mouseMove(box, QPoint(8, 10));
        ASSERT_EQ(box->CheckButtonState(), cxcbsHot) << c.name;
        const QImage hot = check();
        QTest::mouseMove(form.get(), QPoint(300, 200));
        ASSERT_EQ(box->CheckButtonState(), cxcbsNormal) << c.name;
        const QImage calm = check();
        ASSERT_NE(hot, calm) << c.name;

        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_TRUE(box->Focused()) << c.name;
        ASSERT_EQ(box->CheckButtonState(), cxcbsNormal) << c.name << ": the mouse is elsewhere";
        EXPECT_EQ(check(), hot) << c.name << ": focused, the check is active";
        other->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(check(), calm) << c.name;
    }
}

// The mouse resting on a hot-tracking box keeps its look: a move within it, a repaint and a caption
// set by the program show the check as the mouse's arrival did, and as the focus shows it where
// the focused and the hot style frame alike. The hot style's own colours stay as long too.
TEST_F(CheckBoxTest, TheCheckUnderTheRestingMouseKeepsItsHotLook)
{
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    QWidget::setTabOrder(other, box);
    box->SetState(cbsChecked);
    const auto check = [this] {
        QApplication::processEvents();
        const TRect r = box->CheckRect();
        return box->grab().toImage().copy(r.Left, r.Top, r.Width(), r.Height());
    };
    const struct {
        const char* name;
        TcxEditBorderStyle border;
        bool hotColours;  // the hot style names colours of its own: the focus does not show them
    } cases[] = {
        {"none", ebsNone, false},
        {"single", ebsSingle, false},
        {"flat", ebsFlat, false},
        {"ultra flat, hot style coloured", ebsUltraFlat, true},  // last: the colours stay
    };
    for (const auto& c : cases) {
        box->Style().SetBorderStyle(c.border);
        if (c.hotColours) {
            box->StyleHot().SetBorderColor(clRed);
            box->StyleHot().SetColor(clYellow);
        }
        other->SetFocus();
        QTest::mouseMove(form.get(), QPoint(300, 200));
        const QImage calm = check();
        QTest::mouseMove(box, QPoint(8, 10));
        ASSERT_EQ(box->CheckButtonState(), cxcbsHot) << c.name;
        const QImage arrived = check();
        ASSERT_NE(arrived, calm) << c.name;

        QTest::mouseMove(box, QPoint(9, 10));
        EXPECT_EQ(check(), arrived) << c.name << ": moved within the box";
        box->update();
        EXPECT_EQ(check(), arrived) << c.name << ": repainted";
        box->SetCaption("Pump light");
        EXPECT_EQ(check(), arrived) << c.name << ": a new caption";
        box->SetCaption("&Pump lights");

        if (c.hotColours) continue;
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_TRUE(box->Focused()) << c.name;
        EXPECT_EQ(check(), arrived) << c.name << ": focused";
    }
}

// Only a hot-tracking box takes the stronger check frame: with hot tracking off the check keeps the
// style's frame whether the box is tabbed into or the mouse rests on its check or its caption; with
// it on, each of those makes the check active and only the box left alone keeps the plain frame.
TEST_F(CheckBoxTest, OnlyAHotTrackingBoxStrengthensItsCheckFrame)
{
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    QWidget::setTabOrder(other, box);
    box->SetState(cbsChecked);
    const auto shownFrame = [this] {
        box->Repaint();
        return static_cast<const TcxCustomCheckBoxViewInfo&>(box->EditViewInfo()).CheckBorderStyle;
    };
    const auto check = [this] {
        box->Repaint();
        const TRect r = box->CheckRect();
        return box->grab().toImage().copy(r.Left, r.Top, r.Width(), r.Height());
    };
    enum Road { Neither, Tabbed, OnCheck, OnCaption };
    const char* const roadNames[] = {"neither", "tabbed into", "the mouse on the check", "the mouse on the caption"};
    const struct {
        TcxEditBorderStyle border;
        TcxEditBorderStyle active;
    } frames[] = {{ebsSingle, ebsThick}, {ebsFlat, ebs3D}};
    for (const auto& f : frames) {
        box->Style().SetBorderStyle(f.border);
        for (const bool hotTrack : {false, true}) {
            box->Style().SetHotTrack(hotTrack);
            other->SetFocus();
            QApplication::processEvents();
            QTest::mouseMove(form.get(), QPoint(300, 200));
            const QImage calm = check();
            for (const Road road : {Neither, Tabbed, OnCheck, OnCaption}) {
                SCOPED_TRACE(std::string(roadNames[road]) + (hotTrack ? ", hot tracking" : ", no hot tracking") +
                             ", border " + std::to_string(int(f.border)));
                other->SetFocus();
                QApplication::processEvents();
                QTest::mouseMove(form.get(), QPoint(300, 200));
                if (road == Tabbed) {
                    QTest::keyClick(other, Qt::Key_Tab);
                    ASSERT_TRUE(box->Focused());
                }
                if (road == OnCheck) QTest::mouseMove(box, QPoint(8, 10));
                if (road == OnCaption) QTest::mouseMove(box, QPoint(70, 10));
                const bool active = hotTrack && road != Neither;
                EXPECT_EQ(shownFrame(), active ? f.active : f.border);
                // Tabbed into with the mouse away, only the frame can tell the check from the calm one.
                if (road == Tabbed) {
                    EXPECT_EQ(check() == calm, !active);
                }
            }
        }
    }
}

// A centred box shows only its check: the focus frames no caption, and nothing beside the check
// changes with it.
TEST_F(CheckBoxTest, ACentredBoxFramesNothingWithTheFocus)
{
    auto* other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    box->Properties().Alignment().SetHorz(taCenter);
    other->SetFocus();
    QApplication::processEvents();
    box->Repaint();
    const QImage unfocused = box->grab().toImage();
    box->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box->Focused());
    box->Repaint();
    const QImage focused = box->grab().toImage();
    const TRect check = InflateRect(box->CheckRect(), 1, 1);
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            changed += !check.Contains({x, y}) && focused.pixel(x, y) != unfocused.pixel(x, y);
    EXPECT_EQ(changed, 0);
}

// A disabled box reports its check as disabled; enabled again it is normal.
TEST_F(CheckBoxTest, TheCheckFollowsTheEnabledState)
{
    box->SetEnabled(false);
    EXPECT_EQ(box->CheckButtonState(), cxcbsDisabled);
    box->SetEnabled(true);
    EXPECT_EQ(box->CheckButtonState(), cxcbsNormal);
}

// A press dragged one pixel past any edge and released there does not toggle; the last pixel
// inside still does.
TEST_F(CheckBoxTest, AReleaseOnePixelPastAnEdgeDoesNotToggle)
{
    const int w = box->Width(), h = box->Height();
    const struct {
        const char* name;
        QPoint at;
        TcxCheckBoxState expected;
    } cases[] = {
        {"right", {w, 10}, cbsUnchecked},          {"below", {8, h}, cbsUnchecked},
        {"left", {-1, 10}, cbsUnchecked},          {"above", {8, -1}, cbsUnchecked},
        {"last pixel inside", {w - 1, h - 1}, cbsChecked},
    };
    for (const auto& c : cases) {
        box->SetState(cbsUnchecked);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(c.at), box->mapToGlobal(QPointF(c.at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        EXPECT_EQ(box->CheckButtonState(), c.expected == cbsChecked ? cxcbsPressed : cxcbsNormal) << c.name;
        QTest::mouseRelease(box, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(box->State(), c.expected) << c.name;
    }
}

// Escape takes back what the user toggled since the box took the focus.
TEST_F(CheckBoxTest, EscapeTakesBackTheToggle)
{
    Space();
    ASSERT_EQ(box->State(), cbsChecked);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_FALSE(box->ModifiedAfterEnter());
}

// The box's own hint shows over it; it has no part with a hint of its own. Its accelerator is the
// caption's.
TEST_F(CheckBoxTest, TheHintOverTheBoxIsItsOwnAndItsAcceleratorTheCaptions)
{
    EXPECT_EQ(box->Accelerator(), QLatin1Char('p'));
    box->SetHint(QStringLiteral("lights on at dusk"));
    box->SetShowHint(true);
    QToolTip::hideText();
    ASSERT_TRUE(testsupport::WaitUntil([] { return !QToolTip::isVisible(); }));
    QHelpEvent e(QEvent::ToolTip, QPoint(8, 10), box->mapToGlobal(QPoint(8, 10)));
    QApplication::sendEvent(box, &e);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QStringLiteral("lights on at dusk"));
    QToolTip::hideText();
}

// A Space typed while the mouse holds the check down adds no toggle of its own: the release of
// the mouse toggles once.
TEST_F(CheckBoxTest, ASpaceTypedWhileTheMouseHoldsTheCheckAddsNoToggle)
{
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_EQ(box->CheckButtonState(), cxcbsPressed);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbsUnchecked);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->State(), cbsChecked);
    EXPECT_EQ(clicks, 1);
}

// The left button pressed elsewhere and dragged onto the box neither presses nor toggles it.
TEST_F(CheckBoxTest, ALeftButtonPressedElsewhereAndDraggedOnDoesNotPressTheCheck)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 10), box->mapToGlobal(QPointF(8, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->CheckButtonState(), cxcbsNormal);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(clicks, 0);
}

// A host reusing its editors claims a free one of the kind the properties of a cell edit with.
TEST_F(CheckBoxTest, AHostsEditorListClaimsAFreeEditorOfThePropertiesKind)
{
    TcxInplaceEditorList list;
    TcxBlobEdit* blob = CreateHeld<TcxBlobEdit>(form.get());
    TcxCalcEdit* calc = CreateHeld<TcxCalcEdit>(form.get());
    TcxCurrencyEdit* currency = CreateHeld<TcxCurrencyEdit>(form.get());
    for (TcxCustomEdit* edit : std::initializer_list<TcxCustomEdit*>{currency, calc, blob, box}) list.Add(edit);
    TcxCheckBoxProperties checks(nullptr);
    TcxBlobEditProperties blobs(nullptr);
    TcxCalcEditProperties figures(nullptr);
    TcxCurrencyEditProperties amounts(nullptr);
    const std::pair<TcxCustomEditProperties*, TcxCustomEdit*> cases[] = {
        {&checks, box}, {&blobs, blob}, {&figures, calc}, {&amounts, currency}};
    for (const auto& [properties, edit] : cases) {
        const int index = list.FindEditorPair(properties, true);
        EXPECT_GE(index, 0) << properties->ClassName().toStdString();
        if (index >= 0) {
            EXPECT_EQ(list.Pair(index).Edit, edit) << properties->ClassName().toStdString();
        }
    }
}

TEST_F(CheckBoxTest, ReadOnlyRefusesTheToggle)
{
    box->Properties().SetReadOnly(true);
    Space();
    ClickBox();
    EXPECT_EQ(box->State(), cbsUnchecked);
    EXPECT_EQ(clicks, 0);
}

// Alt+accelerator focuses the box and toggles it, from anywhere on the form; another box keeps
// its state.
TEST_F(CheckBoxTest, AltAcceleratorFocusesAndToggles)
{
    auto other = CreateHeld<TcxCheckBox>(form.get());
    other->SetBounds(10, 40, 120, 21);
    other->SetCaption("&Nozzle");
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(other->IsFocused());
    EXPECT_EQ(other->State(), cbsChecked);
    EXPECT_EQ(box->State(), cbsUnchecked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(box->State(), cbsChecked);
    EXPECT_EQ(other->State(), cbsChecked);
    // A letter no caption has leaves everything as it is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(box->State(), cbsChecked);
}

// In a host the key press itself toggles, and ImmediatePost hands the value to the host at once;
// without it the toggle waits, modified, for the host to post it.
TEST_F(CheckBoxTest, InPlaceImmediatePostPostsTheToggle)
{
    for (const bool immediate : {true, false}) {
        auto inPlace = Create<TcxCheckBox>(form.get(), true);
        inPlace->SetBounds(10, 80, 60, 20);
        inPlace->Show();
        int posts = 0;
        inPlace->OnPostEditValue = [&posts](TObject*) { ++posts; };
        inPlace->Properties().SetImmediatePost(immediate);
        inPlace->SetFocus();
        QApplication::processEvents();
        QTest::keyPress(inPlace.get(), Qt::Key_Space);
        EXPECT_EQ(inPlace->State(), cbsChecked) << immediate;
        EXPECT_EQ(posts, immediate ? 1 : 0) << immediate;
        EXPECT_EQ(inPlace->Modified(), !immediate) << immediate;
        QTest::keyRelease(inPlace.get(), Qt::Key_Space);
        EXPECT_EQ(inPlace->State(), cbsChecked) << immediate;
    }
    // A toggle its validation refuses is not posted.
    auto refused = Create<TcxCheckBox>(form.get(), true);
    refused->SetBounds(10, 110, 60, 20);
    refused->Show();
    int posts = 0;
    refused->OnPostEditValue = [&posts](TObject*) { ++posts; };
    refused->Properties().SetImmediatePost(true);
    refused->Properties().OnValidate = [](TObject*, Variant&, QString& errorText, bool& error) {
        errorText = QStringLiteral("Not now");
        error = true;
    };
    refused->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(refused.get(), Qt::Key_Space);
    EXPECT_EQ(posts, 0);
}

// In a host the Space typed while the mouse holds the check down does not toggle it as well: the
// mouse's release does, once.
TEST_F(CheckBoxTest, InPlaceASpaceTypedWhileTheMouseHoldsTheCheckDoesNotToggle)
{
    auto inPlace = Create<TcxCheckBox>(form.get(), true);
    inPlace->SetBounds(10, 80, 60, 20);
    inPlace->Show();
    inPlace->SetFocus();
    QApplication::processEvents();
    const QPoint at = QPoint(inPlace->Width() / 2, inPlace->Height() / 2);
    QTest::mousePress(inPlace.get(), Qt::LeftButton, {}, at);
    ASSERT_EQ(inPlace->CheckButtonState(), cxcbsPressed);
    QTest::keyClick(inPlace.get(), Qt::Key_Space);
    EXPECT_EQ(inPlace->State(), cbsUnchecked);
    QTest::mouseRelease(inPlace.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(inPlace->State(), cbsChecked);
}

TEST_F(CheckBoxTest, TheStateFollowsTheEditValue)
{
    box->SetEditValue(Variant(true));
    EXPECT_TRUE(box->Checked());
    box->SetEditValue(Variant(5));
    EXPECT_EQ(box->State(), cbsGrayed);
    box->SetChecked(false);
    EXPECT_EQ(box->EditValue(), Variant(false));
}

TEST_F(CheckBoxTest, AStateWrittenWhileLoadingWaitsForLoaded)
{
    auto loading = CreateHeld<TcxCheckBox>(form.get());
    int loadClicks = 0;
    loading->OnClick = [&loadClicks](TObject*) { ++loadClicks; };
    loading->BeginLoad();
    loading->SetState(cbsChecked);
    EXPECT_EQ(loading->State(), cbsUnchecked);
    loading->Loaded();
    EXPECT_EQ(loading->State(), cbsChecked);
    EXPECT_EQ(loadClicks, 0) << "the loaded state is no click";
    auto plain = CreateHeld<TcxCheckBox>(form.get());
    plain->SetEditValue(Variant(true));
    plain->BeginLoad();
    plain->Loaded();
    EXPECT_EQ(plain->State(), cbsUnchecked);
}

TEST_F(CheckBoxTest, ThePropertiesCaptionBecomesTheControlsCaption)
{
    box->Properties().SetCaption("Tank alarm");
    EXPECT_EQ(box->Caption(), "Tank alarm");
    EXPECT_FALSE(box->Properties().CaptionAssigned());
}

// A box given a repository item keeps its own settings beside the item's: what the program sets
// through the box's Properties() reaches neither the item nor another box sharing it, and both
// boxes work by the item's settings; let go of the item, the box works by its own and shows the
// caption it was given.
TEST_F(CheckBoxTest, ItsOwnSettingsLeaveTheSharedRepositoryItemAlone)
{
    texteditorstest::ItemOf<TcxCheckBoxProperties> item;
    auto* sharer = CreateHeld<TcxCheckBox>(form.get());
    sharer->SetBounds(10, 40, 120, 21);
    sharer->SetCaption("&Nozzle");
    box->SetRepositoryItem(&item);
    sharer->SetRepositoryItem(&item);
    box->Properties().SetAllowGrayed(true);
    box->Properties().SetValueChecked(Variant(QStringLiteral("Y")));
    box->Properties().SetCaption("Pay at pump");
    for (TcxCheckBox* shared : {box, sharer}) {
        SCOPED_TRACE(shared == box ? "the box" : "the box sharing the item");
        shared->SetState(cbsUnchecked);
        shared->SetFocus();
        QTest::keyClick(shared, Qt::Key_Space);
        EXPECT_EQ(shared->State(), cbsChecked) << "the item allows no third state";
        EXPECT_EQ(shared->EditValue(), Variant(true));
    }
    EXPECT_EQ(sharer->Caption(), "&Nozzle");
    EXPECT_EQ(box->Caption(), "&Pump lights");
    TMemoryStream stream;
    TWriter(stream).WriteComponent(item);
    EXPECT_FALSE(stream.Data().contains("AllowGrayed")) << "the item stores what it did";
    EXPECT_FALSE(stream.Data().contains("ValueChecked"));

    box->SetRepositoryItem(nullptr);
    box->SetState(cbsUnchecked);
    box->SetFocus();
    EXPECT_EQ(Cycle([this] { Space(); }, 2), (std::vector<TcxCheckBoxState>{cbsGrayed, cbsChecked}));
    EXPECT_EQ(box->EditValue(), Variant(QStringLiteral("Y")));
    EXPECT_EQ(box->Caption(), "Pay at pump");
    sharer->SetRepositoryItem(nullptr);
}

// A disabled box given a text colour of its own draws its caption in it, not greyed.
TEST_F(CheckBoxTest, ADisabledBoxDrawsItsCaptionInItsOwnTextColour)
{
    const auto navyInk = [this] {
        box->Repaint();
        const QImage painted = box->grab().toImage();
        const TRect check = box->CheckRect();
        int n = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                n += (x < check.Left || x >= check.Right) && painted.pixel(x, y) == ColorToQRgb(clNavy);
        return n;
    };
    box->SetEnabled(false);
    EXPECT_EQ(navyInk(), 0);
    box->StyleDisabled().SetTextColor(clNavy);
    EXPECT_GT(navyInk(), 0);
}

// A skin with a text colour of its own for editors whose style names none.
class TealTextSkin : public TcxUltraFlatLookAndFeelPainter {
public:
    TColor ContainerTextColor(int) const override { return clTeal; }
};

// A host's in-place box that gives its caption the text colour of the host's row (a selected one,
// say), as a host gives its cells.
class RowColouredCheckBox : public TcxCheckBox {
public:
    using TcxCheckBox::TcxCheckBox;
    TColor rowTextColor = clDefault;

protected:
    void InitializeViewData(TcxCustomEditViewData& viewData) override
    {
        TcxCheckBox::InitializeViewData(viewData);
        viewData.DefaultTextColor = rowTextColor;
    }
};

// The caption is drawn in the text colour worked out for the box, which need not be its font's:
// a skin's for a box whose style names none, or the row's a host gives its in-place box; with the
// caption on either side of the check.
TEST_F(CheckBoxTest, TheCaptionTakesTheBoxsTextColourRatherThanItsFonts)
{
    static const TealTextSkin skin;
    ExtendedStylePainters()->Register("Teal text", &skin);
    const auto unregister = qScopeGuard([] { ExtendedStylePainters()->Unregister("Teal text"); });
    auto inPlace = Create<RowColouredCheckBox>(form.get(), true);
    inPlace->SetCaption("Pump lights");
    inPlace->SetBounds(10, 60, 120, 21);
    inPlace->Properties().SetUseAlignmentWhenInplace(true);
    inPlace->Show();
    const struct {
        const char* name;
        TcxCheckBox* edit;
        std::function<void()> colour;
    } cases[] = {
        {"skinned", box, [this] { box->Style().LookAndFeel().SetSkinName("Teal text"); }},
        {"in a host's row", inPlace.get(), [&inPlace] { inPlace->rowTextColor = clTeal; }},
    };
    const auto tealInk = [](TcxCheckBox* edit) {
        edit->Repaint();
        const QImage painted = edit->grab().toImage();
        const TRect text = edit->CaptionRect();
        int n = 0;
        for (int y = text.Top; y < text.Bottom; ++y)
            for (int x = text.Left; x < text.Right; ++x) n += painted.pixel(x, y) == ColorToQRgb(clTeal);
        return n;
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.edit->Style().Font().Color(), clTeal) << c.name;
        EXPECT_EQ(tealInk(c.edit), 0) << c.name;
        c.colour();
        for (const TAlignment alignment : {taLeftJustify, taRightJustify}) {
            c.edit->Properties().Alignment().SetHorz(alignment);
            EXPECT_GT(tealInk(c.edit), 10) << c.name << ", alignment " << int(alignment);
        }
    }
}

// A disabled box draws its caption embossed, a light relief beside the letters; the native look
// draws it plain, as the platform's own check boxes do.
TEST_F(CheckBoxTest, OnlyTheNativeLookDrawsADisabledCaptionWithoutRelief)
{
    const auto reliefInk = [this] {
        box->Repaint();
        const QImage painted = box->grab().toImage();
        const TRect text = box->CaptionRect();
        int n = 0;
        for (int y = text.Top; y < text.Bottom; ++y)
            for (int x = text.Left; x < text.Right; ++x) n += painted.pixel(x, y) == ColorToQRgb(clBtnHighlight);
        return n;
    };
    box->SetEnabled(false);
    EXPECT_GT(reliefInk(), 10);
    box->Style().LookAndFeel().SetNativeStyle(true);
    EXPECT_EQ(reliefInk(), 0);
}

// The alignment puts the check as far inside the box's left edge as inside its right one, with the
// caption 3 pixels off it on the other side; centred, the check shows no caption.
TEST_F(CheckBoxTest, TheAlignmentPlacesTheCheckAndTheCaptionBesideIt)
{
    box->Style().SetTextColor(clNavy);
    const int w = box->Width();
    int leftInset = -1;
    const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter};
    for (const TAlignment alignment : alignments) {
        box->Properties().Alignment().SetHorz(alignment);
        box->Repaint();
        const QImage painted = box->grab().toImage();
        const TRect check = box->CheckRect(), text = box->CaptionRect();
        int inkLeft = w, inkRight = -1;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                if (const QRgb px = painted.pixel(x, y);
                    (x < check.Left || x >= check.Right) && qBlue(px) > 96 && qRed(px) < 64 && qGreen(px) < 64) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        if (alignment == taCenter) {
            EXPECT_NEAR(check.Left, w - check.Right, 1) << "centred";
            EXPECT_EQ(inkRight, -1) << "a centred check shows no caption";
            continue;
        }
        if (alignment == taLeftJustify) {
            leftInset = check.Left;
            EXPECT_EQ(leftInset, 2 + 2) << "inside the frame of two and the margin of two";
            EXPECT_EQ(text.Left, check.Right + 3);
        } else {
            EXPECT_EQ(w - check.Right, leftInset);
            EXPECT_EQ(text.Right, check.Left - 3);
        }
        ASSERT_GE(inkRight, 0) << int(alignment);
        EXPECT_GE(inkLeft, text.Left - 1) << int(alignment) << ": the caption is drawn in its rectangle";
        EXPECT_LE(inkRight, text.Right) << int(alignment);
    }
    // Within the frame and the margin the check is centred up and down, an odd pixel below it.
    box->SetAutoSize(false);
    for (const int height : {21, 22}) {
        box->SetBounds(10, 10, 120, height);
        const TRect check = box->CheckRect();
        EXPECT_EQ(check.Top, 2 + 2 + (height - 8 - check.Height()) / 2) << height;
    }
}

// In a tall box a one-line caption sits in the middle beside the check; a multi-line caption
// starts at the top, where a wrapped text reads from. In a host's cell the row's height is the
// host's, not room the text asked for: the caption stays in the middle even when it may wrap.
TEST_F(CheckBoxTest, ACaptionIsCentredInATallBoxUnlessItWrapsOnItsOwn)
{
    auto inPlace = Create<TcxCheckBox>(form.get(), true);
    inPlace->SetCaption("Pump lights");
    inPlace->Show();
    for (TcxCheckBox* edit : {box, inPlace.get()}) {
        const bool host = edit == inPlace.get();
        edit->SetAutoSize(false);
        edit->SetBounds(10, host ? 100 : 10, 120, 80);
        edit->Style().SetTextColor(clNavy);
        for (const bool multiLine : {false, true}) {
            edit->Properties().SetMultiLine(multiLine);
            edit->Repaint();
            const QImage painted = edit->grab().toImage();
            const TRect text = edit->CaptionRect();
            int top = -1, bottom = -1;
            for (int y = 0; y < painted.height(); ++y)
                for (int x = text.Left; x < text.Right; ++x)
                    if (const QRgb c = painted.pixel(x, y); qBlue(c) > 96 && qRed(c) < 64 && qGreen(c) < 64) {
                        if (top < 0) top = y;
                        bottom = y;
                    }
            ASSERT_GE(top, 0) << host << multiLine;
            const int lineHeight = QFontMetrics(edit->font()).height();
            if (multiLine && !host)
                EXPECT_LT(top, text.Top + lineHeight / 2) << "the text starts at the top";
            else
                EXPECT_NEAR((top + bottom) / 2, (text.Top + text.Bottom) / 2, lineHeight / 3)
                    << "the line is centred; in a host: " << host;
        }
    }
}

// ---- caption items --------------------------------------------------------------------------

// Kept sorted, caption items stand in the order of their captions whatever their letter case, and
// a renamed item moves to its new place.
TEST(CaptionItemsTest, KeptSortedTheyFollowTheirCaptionsWhateverTheLetterCase)
{
    ButtonUnits units;
    std::unique_ptr<TcxCustomRadioGroupProperties> props{static_cast<TcxCustomRadioGroupProperties*>(
        TcxRadioGroupProperties::StaticClass()->CreateProperties(nullptr).release())};
    TcxRadioGroupItems& items = props->Items();
    items.SetKeepSorted(true);
    for (const char* caption : {"beta", "Alpha", "Gamma", "delta"}) items.Add(QString::fromLatin1(caption));
    const auto order = [&items] {
        QStringList captions;
        for (int i = 0; i < items.Count(); ++i) captions << items.Item(i)->Caption();
        return captions.join(QLatin1Char(','));
    };
    EXPECT_EQ(order(), QStringLiteral("Alpha,beta,delta,Gamma"));
    items.Item(0)->SetCaption(QStringLiteral("epsilon"));
    EXPECT_EQ(order(), QStringLiteral("beta,delta,epsilon,Gamma"));
    // Captions equal but for the letter case keep the order they came in.
    items.Add(QStringLiteral("BETA"));
    items.Add(QStringLiteral("Beta"));
    EXPECT_EQ(order(), QStringLiteral("beta,BETA,Beta,delta,epsilon,Gamma"));
    // An item takes another's caption and tag, and refuses what is no item.
    items.Item(1)->SetTag(42);
    TcxButtonGroupItem* last = items.Item(items.Count() - 1);
    last->Assign(items.Item(1));
    EXPECT_EQ(last->Caption(), QStringLiteral("BETA"));
    EXPECT_EQ(last->Tag(), 42);
    TFont font;
    EXPECT_NE(testsupport::ThrownMessage([&] { last->Assign(&font); }), "(nothing thrown)");
}

// ---- accelerators ---------------------------------------------------------------------------

TEST(AcceleratorTest, TheCharacterAfterASingleAmpersand)
{
    const struct {
        const char* caption;
        QChar expected;
    } cases[] = {
        {"&Pump", QLatin1Char('p')}, {"Tank &B", QLatin1Char('b')}, {"Fish && &Chips", QLatin1Char('c')},
        {"A && B", QChar()},        {"Trailing &", QChar()},        {"None", QChar()},
    };
    for (const auto& c : cases) EXPECT_EQ(AcceleratorOf(c.caption), c.expected) << c.caption;
    EXPECT_TRUE(IsAccel(QLatin1Char('P'), "&pump"));
    EXPECT_FALSE(IsAccel(QLatin1Char('u'), "&pump"));
}

}  // namespace

// A move of the mouse within a box it rests on, or holds pressed, changes nothing the box shows:
// it asks for no repaint, whatever state the check shows.
TEST_F(CheckBoxTest, AMoveWithinTheBoxAsksForNoRepaint)
{
    box->Properties().SetAllowGrayed(true);
    const auto moveTo = [this](const QPoint& at, Qt::MouseButtons held) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), box->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    };
    for (const bool pressed : {false, true})
        for (const TcxCheckBoxState state : {cbsUnchecked, cbsChecked, cbsGrayed}) {
            SCOPED_TRACE(testing::Message() << (pressed ? "pressed" : "hot") << ", state " << int(state));
            QTest::mouseMove(form.get(), QPoint(300, 200));  // a move from elsewhere, wherever the last test left it
            QTest::mouseMove(box, QPoint(8, 10));
            if (pressed) QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 10));
            box->SetState(state);
            ASSERT_EQ(box->CheckButtonState(), pressed ? cxcbsPressed : cxcbsHot);
            box->Repaint();
            QApplication::processEvents();
            ASSERT_TRUE(box->InvalidRegion().isEmpty());
            moveTo({9, 11}, pressed ? Qt::LeftButton : Qt::NoButton);
            EXPECT_TRUE(box->InvalidRegion().isEmpty());
            EXPECT_EQ(box->CheckButtonState(), pressed ? cxcbsPressed : cxcbsHot);
            if (pressed) QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->Width() + 20, 10));
        }
}
