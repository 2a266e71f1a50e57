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
    struct Log {
        std::vector<QString> opened;
        std::vector<TdxTheme> closed;
        std::vector<std::pair<int, int>> drawn;  // part, state
        QString colorName = "NormalColor";
    };
    explicit RecordingBackend(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    bool LibraryLoaded() const override { return true; }
    bool IsThemeActive() const override { return true; }
    TdxTheme OpenThemeData(const QString& classList) override
    {
        m_log->opened.push_back(classList);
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
    void UseRecording()
    {
        SetThemeBackend(std::make_unique<RecordingBackend>(log));
        units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{dxThemeManagerUnit(), dxOffice11Unit()});
        units->InitializeAll();
    }
    void TearDown() override
    {
        units.reset();
        SetThemeBackend(nullptr);
        RecomputeOffice11Colors();
    }
    std::shared_ptr<RecordingBackend::Log> log = std::make_shared<RecordingBackend::Log>();
    std::unique_ptr<TUnitInitList> units;
};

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
    EXPECT_EQ(AcquireTheme(totWindow), TdxTheme(3));
    EXPECT_EQ(log->opened.back(), "Window");  // the kind's own class name by default
}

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

TEST_F(ThemeTest, ListenersHearChangesInOrderAndAFailingOneGoesToTheHandler)
{
    UseRecording();
    std::vector<int> heard;
    std::string reported;
    const ExceptionReporter previous =
        SetExceptionReporter([&](const std::string&, const std::string& message) { reported = message; });
    TdxThemeChangedNotificator first, second;
    first.OnThemeChange = [&] {
        heard.push_back(1);
        throw Exception("listener failed");
    };
    second.OnThemeChange = [&] { heard.push_back(2); };
    ThemeChanged();
    SetExceptionReporter(previous);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(reported, "listener failed");
}

TEST_F(ThemeTest, PainterRequestsAreRecorded)
{
    UseRecording();
    QImage image(4, 4, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    ASSERT_TRUE(AreThemesUsable(1u << totButton));
    EXPECT_TRUE(DrawThemePartBackground(AcquireTheme(totButton), dc, 1, 3, Rect(0, 0, 4, 4)));
    EXPECT_EQ(log->drawn, (std::vector<std::pair<int, int>>{{1, 3}}));
}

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

TEST(Office11MixTest, MixingAndBlending)
{
    EXPECT_EQ(MixColors(clWhite, clBlack, 50), RGB(128, 128, 128));
    EXPECT_EQ(MixColors(clWhite, clBlack, 100), clWhite);
    EXPECT_EQ(ScaleColor(RGB(200, 100, 51), 50), RGB(100, 50, 25));
    TSystemColorTable white = DefaultSystemColors();
    white[15] = clWhite;  // button face
    SetSystemColors(white);
    EXPECT_EQ(SystemBlendColor(10, 20, 70), ColorToRGB(clHighlight));
    SetSystemColors(DefaultSystemColors());
    EXPECT_NE(SystemBlendColor(10, 20, 70), ColorToRGB(clHighlight));
}

TEST(Office11GradientTest, BandsStepFromTheFirstColourToTheSecond)
{
    QImage image(4, 2, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    FillGradientRectangle(dc, Rect(0, 0, 4, 2), clBlack, RGB(30, 60, 90), true);
    EXPECT_EQ(dc.GetPixel({0, 1}), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel({1, 1}), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel({2, 0}), RGB(20, 40, 60));
    EXPECT_EQ(dc.GetPixel({3, 0}), RGB(30, 60, 90));
    FillGradientRectangle(dc, Rect(0, 0, 4, 1), clRed, clBlue, false);  // one pixel high
    EXPECT_EQ(dc.GetPixel({2, 0}), clRed);
    EXPECT_EQ(dc.GetPixel({2, 1}), RGB(20, 40, 60));
    FillGradientRectangle(dc, Rect(0, 0, 4, 2), clBtnFace, clBtnFace, true);
    EXPECT_EQ(dc.GetPixel({3, 1}), ColorToRGB(clBtnFace));
}

TEST(Office11GradientTest, LongExtentUsesAtMost256Bands)
{
    QImage image(512, 1, QImage::Format_RGB32);
    TDeviceContext dc(&image);
    FillGradientRectangle(dc, Rect(0, 0, 512, 1), clBlack, RGB(255, 0, 0), true);
    EXPECT_EQ(dc.GetPixel({0, 0}), dc.GetPixel({1, 0}));
    EXPECT_EQ(dc.GetPixel({511, 0}), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel({2, 0}), RGB(1, 0, 0));
}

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
