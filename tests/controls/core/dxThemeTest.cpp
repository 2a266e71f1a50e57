// Theme binding with the default backend (no visual styles) and a recording one, the Office-2003
// colour set, the banded gradient and the size grip.
#include "controls/core/cxDWMApi.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "platform/Application.h"

#include "PixelMap.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;

namespace {

// Records what is asked; themes open with increasing handles.
class RecordingBackend : public TdxThemeBackend {
public:
    // Shared through a shared_ptr so the fixture can still read what was asked after the backend
    // itself has been moved into SetThemeBackend.
    struct Log {
        std::vector<QString> opened;
        std::vector<TdxTheme> closed;
        std::vector<std::pair<int, int>> drawn;  // part, state
        std::vector<QString> texts;
        std::vector<std::string> buffered;  // what the buffered paint was asked
        // Returned as the colour name by GetCurrentThemeName; SchemeColoursComeFromTheTable
        // changes it between recomputations to pick another scheme.
        QString colorName = "NormalColor";
    };
    explicit RecordingBackend(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    bool LibraryLoaded() const override { return true; }
    bool IsThemeActive() const override { return true; }
    TdxTheme OpenThemeData(const QString& classList) override
    {
        m_log->opened.push_back(classList);
        // The class list is logged before the check, so a failed open is still recorded. A handle
        // is the number of opens so far: the first open gets 1 and the second gets 2. "Missing"
        // gets 0, which the tests treat as a failed open.
        return classList == "Missing" ? 0 : TdxTheme(m_log->opened.size());
    }
    int CloseThemeData(TdxTheme theme) override
    {
        m_log->closed.push_back(theme);
        return 0;
    }
    bool DrawThemeBackground(TdxTheme, TDeviceContext&, int part, int state, const TRect&, const TRect*) override
    {
        m_log->drawn.emplace_back(part, state);
        return true;
    }
    bool DrawThemeText(TdxTheme, TDeviceContext&, int, int, const QString& text, unsigned, unsigned,
                       const TRect&) override
    {
        m_log->texts.push_back(text);
        return true;
    }
    // A part whose background leaves out its top-left pixel.
    bool GetThemeBackgroundRegion(TdxTheme, TDeviceContext*, int, int, const TRect& r, QRegion& region) override
    {
        // The result is the whole rectangle minus one pixel. For Rect(2, 2, 5, 5), point (2, 2) is
        // left out and point (4, 4) is kept.
        region = QRegion(r.Left, r.Top, r.Width(), r.Height()) - QRegion(r.Left, r.Top, 1, 1);
        return true;
    }
    TdxPaintBuffer BeginBufferedPaint(TDeviceContext& target, const TRect&, TDeviceContext*& paintDC) override
    {
        m_log->buffered.push_back("begin");
        // The paint DC is the target itself, so drawing goes straight to it; the test checks that
        // paintDC comes back as &dc.
        paintDC = &target;
        // A fixed buffer handle, so the later log entries can be checked as "alpha 7 …" and "end 7
        // update".
        return 7;
    }
    bool EndBufferedPaint(TdxPaintBuffer buffer, bool update) override
    {
        m_log->buffered.push_back("end " + std::to_string(buffer) + (update ? " update" : ""));
        return true;
    }
    bool BufferedPaintSetAlpha(TdxPaintBuffer buffer, const TRect* rect, std::uint8_t alpha) override
    {
        // The entry ends in " part" when a rectangle is given and in " whole" when it is null.
        m_log->buffered.push_back("alpha " + std::to_string(buffer) + " " + std::to_string(alpha) +
                                  (rect ? " part" : " whole"));
        return true;
    }
    bool GetCurrentThemeName(QString& file, QString& color, QString& size) override
    {
        file = "C:\\Themes\\Aero\\Aero.msstyles";
        color = m_log->colorName;
        size = "NormalSize";
        return true;
    }

private:
    std::shared_ptr<Log> m_log;
};

class ThemeTest : public ::testing::Test {
protected:
    // Installs the recording backend first, then initializes the theme manager and Office11 units
    // in that order.
    void UseRecording()
    {
        SetThemeBackend(std::make_unique<RecordingBackend>(log));
        units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{dxThemeManagerUnit(), dxOffice11Unit()});
        units->InitializeAll();
    }
    // The units are finalized first, then the default backend is restored. The colours are then
    // recomputed, so later tests start from the no-scheme colours derived from the system colours.
    void TearDown() override
    {
        units.reset();
        SetThemeBackend(nullptr);
        RecomputeOffice11Colors();
    }
    // A new log for each test, handed to the backend by UseRecording.
    std::shared_ptr<RecordingBackend::Log> log = std::make_shared<RecordingBackend::Log>();
    std::unique_ptr<TUnitInitList> units;
};

// No backend is installed here, so the default one answers. It reports no library and no active
// theme. AcquireTheme gives 0 and ReleaseTheme gives 1, and no Office11 scheme is detected.
TEST_F(ThemeTest, DefaultBackendReportsNoVisualStylesAndNoComposition)
{
    TUnitInitList list({dxThemeManagerUnit()});
    list.InitializeAll();
    EXPECT_FALSE(ThemeLibraryLoaded());
    EXPECT_FALSE(ThemesActive());
    EXPECT_FALSE(AreThemesUsable());
    EXPECT_EQ(AcquireTheme(totButton), 0);
    EXPECT_EQ(ReleaseTheme(totButton), 1);
    EXPECT_FALSE(IsThemeAvailableFor(totEdit));
    EXPECT_FALSE(CurrentThemeIsStandard());
    EXPECT_EQ(DetectOffice11Scheme(), schNone);
    EXPECT_FALSE(IsCompositionEnabled());
}

// One text case: the raw bytes, the count passed to DrawThemeTextA, and the string the backend
// should receive.
struct AnsiTextCase {
    const char* name;
    QByteArray text;
    int count;
    QString drawn;
};

class ThemeAnsiTextTest : public ThemeTest, public ::testing::WithParamInterface<AnsiTextCase> {};

// The backend receives the widened text. A count of -1 stops at the first NUL, a count cuts the
// text to that many bytes, and a count past the end stops at the end of the text.
TEST_P(ThemeAnsiTextTest, AnsiTextIsWidenedUpToItsCount)
{
    UseRecording();
    QImage image(4, 4, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    EXPECT_TRUE(DrawThemeTextA(AcquireTheme(totButton), dc, 1, 1, GetParam().text, GetParam().count, 0, 0, Rect(0, 0, 4, 4)));
    EXPECT_EQ(log->texts, std::vector<QString>{GetParam().drawn});
}

// The first case holds 10 bytes with a NUL at byte 5, so with -1 the "tail" after it is never
// drawn. The second keeps the first 3 bytes, "caf". The third asks for 9 bytes of a 2-byte text
// and gets "ab".
INSTANTIATE_TEST_SUITE_P(
    Texts, ThemeAnsiTextTest,
    ::testing::Values(AnsiTextCase{"up_to_the_nul", QByteArray("caf\xC3\xA9\0tail", 10), -1, QString::fromUtf8("caf\xC3\xA9")},
                      AnsiTextCase{"a_count", QByteArray("caf\xC3\xA9"), 3, QStringLiteral("caf")},
                      AnsiTextCase{"a_count_beyond_the_text", QByteArray("ab"), 9, QStringLiteral("ab")}),
    [](const auto& info) { return std::string(info.param.name); });

// The first half runs before UseRecording, so the default backend answers. It gives no region,
// buffer 0 and false for the alpha and end calls.
TEST_F(ThemeTest, BackgroundRegionAndBufferedPaintGoThroughTheBackend)
{
    QImage image(8, 8, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    QRegion region;
    TDeviceContext* paintDC = &dc;
    // Without visual styles: nothing, and no buffer to draw on.
    EXPECT_FALSE(GetThemeBackgroundRegion(0, &dc, 1, 1, Rect(0, 0, 4, 4), region));
    EXPECT_EQ(BeginBufferedPaint(dc, Rect(0, 0, 8, 8), paintDC), 0);
    // BeginBufferedPaint clears paintDC even though it pointed at dc on entry.
    EXPECT_EQ(paintDC, nullptr);
    EXPECT_FALSE(BufferedPaintSetAlpha(0, nullptr, 255));
    EXPECT_FALSE(EndBufferedPaint(0, true));

    UseRecording();
    ASSERT_TRUE(GetThemeBackgroundRegion(AcquireTheme(totButton), &dc, 1, 1, Rect(2, 2, 5, 5), region));
    EXPECT_FALSE(region.contains(QPoint(2, 2)));
    EXPECT_TRUE(region.contains(QPoint(4, 4)));
    // With the recording backend the buffer handle is 7 and paintDC is the target. The log shows
    // the begin, alpha and end calls in the order they were made.
    const TdxPaintBuffer buffer = BeginBufferedPaint(dc, Rect(0, 0, 8, 8), paintDC);
    EXPECT_EQ(paintDC, &dc);
    const TRect part = Rect(0, 0, 2, 2);
    EXPECT_TRUE(BufferedPaintSetAlpha(buffer, &part, 128));
    EXPECT_TRUE(EndBufferedPaint(buffer, true));
    EXPECT_EQ(log->buffered, (std::vector<std::string>{"begin", "alpha 7 128 part", "end 7 update"}));
}

// Themes are cached by kind. Class lists are compared without regard to case, and an acquire with
// no list reuses the cached theme. The trace is: Button opens 1; BUTTON and the default reuse 1;
// Edit opens 2 and closes 1.
TEST_F(ThemeTest, CachedThemeIsReusedForTheSameClassListInAnyCase)
{
    UseRecording();
    const TdxTheme button = AcquireTheme(totButton, "Button");
    ASSERT_NE(button, 0);
    EXPECT_EQ(AcquireTheme(totButton, "BUTTON"), button);
    EXPECT_EQ(AcquireTheme(totButton), button);
    const TdxTheme edit = AcquireTheme(totButton, "Edit");
    EXPECT_NE(edit, button);
    EXPECT_EQ(log->closed, std::vector<TdxTheme>{button});
    // Handle 3, because this is the third open (Button, Edit, Window). With no list given, the
    // kind's own class name is used.
    EXPECT_EQ(AcquireTheme(totWindow), TdxTheme(3));
    EXPECT_EQ(log->opened.back(), "Window");  // the kind's own class name by default
}

// After ThemeChanged, an acquire with no list reopens the last list, so "Header;ListView" appears
// twice in the log. When "Missing" opens as 0, its list is dropped, and the next acquire for
// totSpin uses the kind's own name, "Spin".
TEST_F(ThemeTest, AfterAThemeChangeTheLastClassListIsReopened)
{
    UseRecording();
    AcquireTheme(totHeader, "Header;ListView");
    ThemeChanged();
    AcquireTheme(totHeader);
    EXPECT_EQ(log->opened, (std::vector<QString>{"Header;ListView", "Header;ListView"}));
    EXPECT_EQ(AcquireTheme(totSpin, "Missing"), 0);  // a failed open forgets the list
    EXPECT_NE(AcquireTheme(totSpin), 0);
    EXPECT_EQ(log->opened.back(), "Spin");
}

// The exception from the first listener goes to the reporter, and the second listener is still
// called.
TEST_F(ThemeTest, ListenersHearChangesInOrderAndAFailingOneGoesToTheHandler)
{
    UseRecording();
    std::vector<int> heard;
    std::string reported;
    const ExceptionReporter previous =
        SetExceptionReporter([&](const std::string&, const std::string& message) { reported = message; });
    // The two notificators hear ThemeChanged in the order they were created, as the expected {1,
    // 2} shows.
    TdxThemeChangedNotificator first, second;
    first.OnThemeChange = [&] {
        heard.push_back(1);
        throw Exception("listener failed");
    };
    second.OnThemeChange = [&] { heard.push_back(2); };
    ThemeChanged();
    // Restored before the checks, because the installed reporter captures `reported`, a local that
    // dies when the test ends.
    SetExceptionReporter(previous);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(reported, "listener failed");
}

TEST_F(ThemeTest, PainterRequestsAreRecorded)
{
    UseRecording();
    QImage image(4, 4, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    // The argument is a bit mask of kinds, so 1u << totButton asks about buttons only.
    ASSERT_TRUE(AreThemesUsable(1u << totButton));
    EXPECT_TRUE(DrawThemePartBackground(AcquireTheme(totButton), dc, 1, 3, Rect(0, 0, 4, 4)));
    EXPECT_EQ(log->drawn, (std::vector<std::pair<int, int>>{{1, 3}}));
}

// Without UseRecording no scheme is detected, so each colour comes from the system colours or is
// mixed from other set colours. Some are copies of other entries, such as 9 of 6 and 45 of 49.
// Setting is 75 in this case.
TEST_F(ThemeTest, WithoutASchemeColoursDeriveFromTheSystemColours)
{
    RecomputeOffice11Colors();
    const TdxOffice11ColorSet& c = Office11Colors();
    EXPECT_EQ(CurrentOffice11Scheme(), schNone);
    EXPECT_EQ(c[1], ColorToRGB(clBtnFace));
    EXPECT_EQ(c[2], MixColors(clBtnFace, clWindow, 20));
    EXPECT_EQ(c[6], SystemBlendColor(-15, 29, 86));
    EXPECT_EQ(c[9], c[6]);
    EXPECT_EQ(c[16], MixColors(c[8], c[12], 50));
    EXPECT_EQ(c[45], c[49]);  // a copy of a colour numbered after it
    EXPECT_EQ(c[37], MixColors(c[35], clBlack, 92));
    EXPECT_EQ(c[67], CaptionShadeColor(true));
    EXPECT_EQ(c[78], ColorToRGB(clBtnFace));
    EXPECT_EQ(c.Setting, 75);
}

// The recording backend reports "NormalColor", which selects schNormalColor and its table; Setting
// is then 41. Changing the colour name and recomputing switches tables: "Homestead" gives Setting
// 125. "Royale" gives colour 1 from the button face, as in the no-scheme case.
TEST_F(ThemeTest, SchemeColoursComeFromTheTable)
{
    UseRecording();
    RecomputeOffice11Colors();
    EXPECT_EQ(CurrentOffice11Scheme(), schNormalColor);
    EXPECT_EQ(dxOffice11Color(1), RGB(0x9E, 0xBE, 0xF5));
    EXPECT_EQ(dxOffice11Color(13), MixColors(dxOffice11Color(5), dxOffice11Color(3), 90));
    EXPECT_EQ(dxOffice11Color(27), dxOffice11Color(3));
    EXPECT_EQ(dxOffice11Color(78), dxOffice11Color(75));
    EXPECT_EQ(Office11Colors().Setting, 41);
    log->colorName = "Homestead";
    RecomputeOffice11Colors();
    EXPECT_EQ(dxOffice11Color(4), RGB(0xB7, 0xC6, 0x91));
    EXPECT_EQ(Office11Colors().Setting, 125);
    log->colorName = "Metallic";
    RecomputeOffice11Colors();
    EXPECT_EQ(dxOffice11Color(42), RGB(0x4B, 0x4B, 0x6F));
    log->colorName = "Royale";
    RecomputeOffice11Colors();
    EXPECT_EQ(dxOffice11Color(1), ColorToRGB(clBtnFace));
}

// MixColors takes a percentage of the first colour and rounds: white and black at 50 give 128 from
// 127.5. ScaleColor truncates: 51 at 50% gives 25 from 25.5.
TEST(Office11MixTest, MixingAndBlending)
{
    EXPECT_EQ(MixColors(clWhite, clBlack, 50), RGB(128, 128, 128));
    EXPECT_EQ(MixColors(clWhite, clBlack, 100), clWhite);
    EXPECT_EQ(ScaleColor(RGB(200, 100, 51), 50), RGB(100, 50, 25));
    // The system colour table is global, so the defaults are put back before the test ends.
    TSystemColorTable white = DefaultSystemColors();
    white[15] = clWhite;  // button face
    SetSystemColors(white);
    // With a white button face the blend returns the highlight colour itself; with the default
    // face it does not.
    EXPECT_EQ(SystemBlendColor(10, 20, 70), ColorToRGB(clHighlight));
    SetSystemColors(DefaultSystemColors());
    EXPECT_NE(SystemBlendColor(10, 20, 70), ColorToRGB(clHighlight));
}

// A horizontal fill 4 pixels wide makes 4 one-pixel bands. Each band steps by a third of (30, 60,
// 90): 0, 10, 20, 30 for red, and the same for the other channels.
TEST(Office11GradientTest, BandsStepFromTheFirstColourToTheSecond)
{
    QImage image(4, 2, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    FillGradientRectangle(dc, Rect(0, 0, 4, 2), clBlack, RGB(30, 60, 90), true);
    EXPECT_EQ(dc.GetPixel({0, 1}), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel({1, 1}), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel({2, 0}), RGB(20, 40, 60));
    EXPECT_EQ(dc.GetPixel({3, 0}), RGB(30, 60, 90));
    // A vertical fill 1 pixel high has a single band, which takes the first colour. Row 1 is
    // outside the rectangle and keeps the earlier band.
    FillGradientRectangle(dc, Rect(0, 0, 4, 1), clRed, clBlue, false);  // one pixel high
    EXPECT_EQ(dc.GetPixel({2, 0}), clRed);
    EXPECT_EQ(dc.GetPixel({2, 1}), RGB(20, 40, 60));
    // Equal end colours fill the rectangle with one solid colour.
    FillGradientRectangle(dc, Rect(0, 0, 4, 2), clBtnFace, clBtnFace, true);
    EXPECT_EQ(dc.GetPixel({3, 1}), ColorToRGB(clBtnFace));
}

// 512 pixels with at most 256 bands makes each band 2 pixels wide. Pixels 0 and 1 share a band,
// pixel 2 is one red step up, and the last pixel has the full end colour.
TEST(Office11GradientTest, LongExtentUsesAtMost256Bands)
{
    QImage image(512, 1, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    FillGradientRectangle(dc, Rect(0, 0, 512, 1), clBlack, RGB(255, 0, 0), true);
    EXPECT_EQ(dc.GetPixel({0, 0}), dc.GetPixel({1, 0}));
    EXPECT_EQ(dc.GetPixel({511, 0}), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel({2, 0}), RGB(1, 0, 0));
}

// In the 12-by-11 rectangle, the dots are 2-by-2 squares in the first colour, each with an
// L-shaped shadow in the second colour one pixel below and to the right. The rows hold one, two
// and three dots going down, aligned to the right, with a blank row between rows.
TEST(Office11SizeGripTest, ThreeRowsOfShadowedDots)
{
    QImage image(12, 11, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDeviceContext dc(&image);
    DrawSizeGripDots(dc, Rect(0, 0, 12, 11), clBlack, clBlue);
    EXPECT_EQ(testsupport::PixelMap(image, {{clWhite, '.'}, {clBlack, '#'}, {clBlue, 'B'}}),
              "........##..\n"
              "........##B.\n"
              ".........BB.\n"
              "............\n"
              "....##..##..\n"
              "....##B.##B.\n"
              ".....BB..BB.\n"
              "............\n"
              "##..##..##..\n"
              "##B.##B.##B.\n"
              ".BB..BB..BB.\n");
}

}  // namespace

namespace {

// A 4-by-1 glyph: ground, black, and shades of red 100 and 200 (and 150 in the middle).
std::unique_ptr<TBitmap> ShadedGlyph(const std::vector<TColor>& pixels)
{
    // A 24-bit bitmap one pixel high, with one pixel for each given colour.
    auto bitmap = std::make_unique<TBitmap>(int(pixels.size()), 1, TPixelFormat::pf24bit);
    for (int x = 0; x < int(pixels.size()); ++x) bitmap->Canvas().SetPixel(x, 0, pixels[size_t(x)]);
    return bitmap;
}

// Reads back row 0 from left to right, for comparison with a case's expected colours.
std::vector<TColor> Pixels(TBitmap& bitmap)
{
    std::vector<TColor> out;
    for (int x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.Canvas().Pixel(x, 0));
    return out;
}

// One case: the glyph's pixels, the two colours passed in, and the pixels expected after
// recolouring.
struct RecolorCase {
    const char* name;
    std::vector<TColor> glyph;
    TColor color3, color4;
    std::vector<TColor> recoloured;
};

class SubmenuGlyphRecolor : public ::testing::TestWithParam<RecolorCase> {};

TEST_P(SubmenuGlyphRecolor, ShadesRunFromTheSecondColourToTheFirstByTheirRed)
{
    const RecolorCase& c = GetParam();
    const auto bitmap = ShadedGlyph(c.glyph);
    RecolorSubmenuExpandGlyph(*bitmap, c.color3, c.color4);
    EXPECT_EQ(Pixels(*bitmap), c.recoloured);
}

constexpr TColor kGround = RGB(255, 0, 255);
// The three shades differ only in red, which is what the recolouring goes by.
constexpr TColor kLight = RGB(200, 10, 10), kMiddle = RGB(150, 10, 10), kDark = RGB(100, 10, 10);
constexpr TColor kFirst = RGB(0, 0, 200), kSecond = RGB(0, 200, 0);

// Ground and black are kept. The red-200 shade becomes the first colour, red 100 the second, and
// red 150 a 50% mix of the two. If both colours are equal, the dark end becomes black; if both are
// black, it becomes white. A glyph with a single shade takes the second colour.
const RecolorCase kRecolorCases[] = {
    {"GroundAndBlackStay", {kGround, clBlack, kLight, kDark, kGround}, kFirst, kSecond,
     {kGround, clBlack, kFirst, kSecond, kGround}},
    {"MiddleShadeIsMixedByItsRed", {kGround, kLight, kMiddle, kDark}, kFirst, kSecond,
     {kGround, kFirst, MixColors(kFirst, kSecond, 50), kSecond}},
    {"EqualColoursMixWithBlack", {kGround, kLight, kMiddle, kDark}, kFirst, kFirst,
     {kGround, kFirst, MixColors(kFirst, clBlack, 50), clBlack}},
    {"EqualBlackColoursMixWithWhite", {kGround, kLight, kDark}, clBlack, clBlack, {kGround, clBlack, clWhite}},
    {"OneShadeTakesTheSecondColour", {kGround, kMiddle, kMiddle}, kFirst, kSecond, {kGround, kSecond, kSecond}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SubmenuGlyphRecolor, ::testing::ValuesIn(kRecolorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bitmaps are reference counted. The first acquire creates them, and they survive until the
// matching last release. Both expand buttons are 11 pixels square.
TEST(Office11BitmapsTest, MadeForTheFirstUserAndFreedByTheLast)
{
    TUnitInitList units({dxOffice11Unit()});
    units.InitializeAll();
    const TdxOffice11ColorSet& set = Office11Colors();
    EXPECT_FALSE(set.SubmenuExpandBitmap);
    AcquireOffice11ColorSet();
    AcquireOffice11ColorSet();
    ASSERT_TRUE(set.SubmenuExpandBitmap && set.ExpandButtonMinusBitmap && set.ExpandButtonPlusBitmap);
    EXPECT_EQ(set.ExpandButtonPlusBitmap->Width(), 11);
    EXPECT_EQ(set.ExpandButtonMinusBitmap->Height(), 11);
    // The submenu glyph's shades are now the set's colours 3 and 4; its ground and tips are kept.
    TBitmap& glyph = *set.SubmenuExpandBitmap;
    EXPECT_EQ(glyph.Canvas().Pixel(0, 0), RGB(255, 0, 255));
    EXPECT_EQ(glyph.Canvas().Pixel(1, 1), set[3]);  // lightest shade
    EXPECT_EQ(glyph.Canvas().Pixel(3, 3), set[4]);  // darkest shade
    EXPECT_EQ(glyph.Canvas().Pixel(4, 7), clBlack);
    ReleaseOffice11ColorSet();
    EXPECT_TRUE(set.SubmenuExpandBitmap);
    ReleaseOffice11ColorSet();
    EXPECT_FALSE(set.SubmenuExpandBitmap);
    EXPECT_FALSE(set.ExpandButtonPlusBitmap);
}

// Only the 13 listed colours get brushes, each solid and in its set colour. They exist only while
// the set is acquired.
TEST(Office11BitmapsTest, BrushesOfTheThirteenColoursLiveWhileTheSetHasUsersAndFollowARecomputation)
{
    TUnitInitList units({dxOffice11Unit()});
    units.InitializeAll();
    const TdxOffice11ColorSet& set = Office11Colors();
    EXPECT_EQ(set.Brush(19), nullptr);
    AcquireOffice11ColorSet();
    int brushes = 0;
    // Scans entries 1 to 79 and counts those that have a brush.
    for (int n = 1; n < 80; ++n) {
        if (!set.Brush(n)) continue;
        ++brushes;
        EXPECT_EQ(set.Brush(n)->Color(), set[n]) << n;
        EXPECT_EQ(set.Brush(n)->Style(), TBrushStyle::bsSolid) << n;
    }
    EXPECT_EQ(brushes, 13);
    for (const int n : {19, 20, 21, 22, 32, 39, 41, 42, 47, 48, 49, 50, 56}) EXPECT_NE(set.Brush(n), nullptr) << n;
    TSystemColorTable colors = DefaultSystemColors();
    colors[15] = RGB(200, 100, 50);  // button face
    SetSystemColors(colors);
    RecomputeOffice11Colors();
    // After a recomputation the existing brush follows the new colour.
    EXPECT_EQ(set.Brush(41)->Color(), set[41]);
    SetSystemColors(DefaultSystemColors());
    ReleaseOffice11ColorSet();
    EXPECT_EQ(set.Brush(19), nullptr);
}

// Recomputing while the set is acquired recolours the submenu glyph to the new colour 3.
TEST(Office11BitmapsTest, RecomputingWhileInUseRecoloursTheGlyph)
{
    TUnitInitList units({dxOffice11Unit()});
    units.InitializeAll();
    AcquireOffice11ColorSet();
    const TdxOffice11ColorSet& set = Office11Colors();
    const TColor before = set[3];
    TSystemColorTable colors = DefaultSystemColors();
    colors[15] = RGB(200, 100, 50);  // button face
    SetSystemColors(colors);
    RecomputeOffice11Colors();
    ASSERT_NE(set[3], before);
    EXPECT_EQ(set.SubmenuExpandBitmap->Canvas().Pixel(1, 1), set[3]);
    // The system colours are restored and the colours recomputed before the release, so later
    // tests see the defaults.
    SetSystemColors(DefaultSystemColors());
    RecomputeOffice11Colors();
    ReleaseOffice11ColorSet();
}

}  // namespace
