// Text of the device context with the bundled DejaVu font: every DrawText flag is checked against
// the same text drawn by TextOut where the flag says it belongs.
#include "platform/Graphics.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class DrawTextTest : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 48;
    // The test context and each reference context go through Prepare, so their font, colour and
    // background mode match, and only where the text lands can differ.
    void SetUp() override
    {
        image = Blank();
        Prepare(dc, image);
    }
    static QImage Blank()
    {
        QImage i(W, H, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    }
    static void Prepare(TDeviceContext& d, QImage& target)
    {
        d.SetSurface(&target);
        TLogFont font;
        font.FaceName = "DejaVu Sans";
        // The negative height asks for a character height of 12, and the metrics test checks that
        // the resulting line height is 12 to 16.
        font.Height = -12;
        d.SelectFont(font);
        d.SetTextColor(clBlack);
        d.SetBkMode(TRANSPARENT);
    }
    // The same lines drawn by TextOut at the given places.
    static QImage Expected(const std::vector<std::pair<TPoint, QString>>& lines)
    {
        QImage e = Blank();
        TDeviceContext d;
        Prepare(d, e);
        for (const auto& [p, s] : lines) d.TextOut(p, s);
        return e;
    }
    int Width(const QString& s) const { return dc.GetTextExtent(s).cx; }
    int LineHeight() const { return dc.GetTextMetrics().tmHeight; }
    // Ink returns the box around every non-white pixel, or an empty QRect if there are none.
    static QRect Ink(const QImage& i)
    {
        QRect box;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                if (i.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
        return box;
    }

    QImage image;
    TDeviceContext dc;
};

TEST_F(DrawTextTest, MetricsComeFromTheBundledFont)
{
    const TTextMetric tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 16);
    // The widths simply add, so the test expects no kerning between a and b.
    EXPECT_EQ(Width("ab"), Width("a") + Width("b"));
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
}

struct AlignCase {
    const char* name;
    unsigned format;
    int horizontal;  // 0 left, 1 centre, 2 right
    int vertical;    // 0 top, 1 centre, 2 bottom
};

class AlignTest : public DrawTextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, SingleLineIsPlacedByTheFlags)
{
    const TRect r = Rect(10, 4, 150, 44);
    TRect box = r;
    const QString s = "Pump 3";
    dc.DrawText(s, box, GetParam().format | DT_SINGLELINE);
    const int w = Width(s), h = LineHeight();
    // Centring uses integer division, so an odd leftover pixel goes to the right or the bottom;
    // cases with no vertical flag expect the top, and cases with no horizontal flag expect the
    // left.
    const int x = GetParam().horizontal == 0 ? r.Left : GetParam().horizontal == 1 ? (r.Left + r.Right - w) / 2 : r.Right - w;
    const int y = GetParam().vertical == 0 ? r.Top : GetParam().vertical == 1 ? (r.Top + r.Bottom - h) / 2 : r.Bottom - h;
    EXPECT_EQ(image, Expected({{{x, y}, s}}));
}

INSTANTIATE_TEST_SUITE_P(Flags, AlignTest,
                         ::testing::Values(AlignCase{"LeftTop", DT_LEFT | DT_TOP, 0, 0},
                                           AlignCase{"CentreTop", DT_CENTER, 1, 0},
                                           AlignCase{"RightTop", DT_RIGHT, 2, 0},
                                           AlignCase{"LeftVCentre", DT_VCENTER, 0, 1},
                                           AlignCase{"CentreVCentre", DT_CENTER | DT_VCENTER, 1, 1},
                                           AlignCase{"RightBottom", DT_RIGHT | DT_BOTTOM, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawTextTest, MultiLineTextIgnoresVerticalCentringAndBreaksAtLineEnds)
{
    TRect r = Rect(0, 0, W, H);
    // Without DT_SINGLELINE, DT_VCENTER has no effect; each line is centred on its own, and "\r\n"
    // counts as a single break.
    dc.DrawText("one\r\ntwo", r, DT_VCENTER | DT_CENTER);
    const int h = LineHeight();
    EXPECT_EQ(image, Expected({{{(W - Width("one")) / 2, 0}, "one"}, {{(W - Width("two")) / 2, h}, "two"}}));
}

TEST_F(DrawTextTest, WordBreakWrapsBetweenWordsAndCalcRectMeasures)
{
    const QString s = "one two three";
    // The two spare pixels fit "one two" but not " three", so the wrap happens before three.
    TRect r = Rect(0, 0, Width("one two") + 2, H);
    TRect calc = r;
    // DT_CALCRECT returns the height and narrows the rectangle to the widest line, without
    // drawing.
    EXPECT_EQ(dc.DrawText(s, calc, DT_WORDBREAK | DT_CALCRECT), 2 * LineHeight());
    EXPECT_EQ(calc, Rect(0, 0, Width("one two"), 2 * LineHeight()));
    EXPECT_EQ(image, Blank());  // measuring draws nothing
    dc.DrawText(s, r, DT_WORDBREAK);
    EXPECT_EQ(image, Expected({{{0, 0}, "one two"}, {{0, LineHeight()}, "three"}}));
}

TEST_F(DrawTextTest, LongWordOverflowsUnlessTheEditControlBreaksIt)
{
    const QString s = "Forecourt";
    // One pixel wider than "Fore", so the word cannot fit whole.
    TRect r = Rect(0, 0, Width("Fore") + 1, H);
    TRect calc = r;
    dc.DrawText(s, calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(calc.Height(), LineHeight());
    calc = r;
    // DT_EDITCONTROL breaks inside the word, so it needs at least two lines, where plain
    // DT_WORDBREAK keeps it on one line that overflows.
    dc.DrawText(s, calc, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_GE(calc.Height(), 2 * LineHeight());
    dc.DrawText(s, r, DT_WORDBREAK | DT_EDITCONTROL);
    // Only the first line is compared, and it must read exactly "Fore".
    EXPECT_EQ(image.copy(0, 0, W, LineHeight()), Expected({{{0, 0}, "Fore"}}).copy(0, 0, W, LineHeight()));
}

TEST_F(DrawTextTest, ClippedToTheRectangleUnlessNoClip)
{
    TRect r = Rect(5, 5, 25, 25);
    dc.DrawText("Forecourt controller", r, DT_SINGLELINE);
    // Even a long string must leave all its ink inside the 20 by 20 rectangle.
    EXPECT_TRUE(QRect(5, 5, 20, 20).contains(Ink(image)));
    dc.DrawText("Forecourt controller", r, DT_SINGLELINE | DT_NOCLIP);
    // The unclipped drawing covers the clipped one at the same place, so the result matches a
    // single full TextOut.
    EXPECT_EQ(image, Expected({{{5, 5}, "Forecourt controller"}}));
}

// The drawn text is `prefix + "..." + suffix` for the longest prefix that fits.
TEST_F(DrawTextTest, EllipsisKeepsTheLongestFittingStart)
{
    const QString s = "Delivery completed";
    // The width is one pixel more than "Delivery co...", so that is the form expected.
    const int width = Width("Delivery co...") + 1;
    TRect r = Rect(0, 0, width, H);
    dc.DrawText(s, r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(image, Expected({{{0, 0}, "Delivery co..."}}));
}

TEST_F(DrawTextTest, PathEllipsisKeepsTheLastElement)
{
    const QString s = "/var/lib/qelsim/pumps.ini";
    // The front is shortened to "/var/..." and the last element "/pumps.ini" stays whole.
    const int width = Width("/var/...") + Width("/pumps.ini") + 1;
    TRect r = Rect(0, 0, width, H);
    dc.DrawText(s, r, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_EQ(image, Expected({{{0, 0}, "/var/.../pumps.ini"}}));
}

TEST_F(DrawTextTest, WrappedTextThatRunsOutOfHeightEndsInEllipsis)
{
    const QString s = "one two three";
    TRect r = Rect(0, 0, Width("one two") + 2, LineHeight() + 3);
    dc.DrawText(s, r, DT_WORDBREAK | DT_END_ELLIPSIS);
    bool matched = false;
    // Any cut of one to seven characters is accepted, so the test checks only that the second line
    // is dropped and the first ends in an ellipsis.
    for (int k = 1; k <= 7 && !matched; ++k) matched = image == Expected({{{0, 0}, s.left(k) + "..."}});
    EXPECT_TRUE(matched);
}

TEST_F(DrawTextTest, PrefixUnderlinesTheNextCharacterOnly)
{
    TRect r = Rect(0, 0, W, H);
    dc.DrawText("&File", r, DT_SINGLELINE);
    const QImage plain = Expected({{{0, 0}, "File"}});
    QRect diff;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (image.pixel(x, y) != plain.pixel(x, y)) diff |= QRect(x, y, 1, 1);
    ASSERT_FALSE(diff.isEmpty());
    // The underline is the only difference from the plain "File", and it starts below the baseline
    // and spans exactly the width of F.
    EXPECT_GT(diff.top(), dc.GetTextMetrics().tmAscent - 1);  // below the baseline
    EXPECT_EQ(diff.left(), 0);
    EXPECT_EQ(diff.right(), Width("F") - 1);

    image = Blank();
    // "&&" shows one ampersand, and DT_NOPREFIX shows the text as written.
    dc.DrawText("A&&B", r, DT_SINGLELINE);
    EXPECT_EQ(image, Expected({{{0, 0}, "A&B"}}));
    image = Blank();
    dc.DrawText("&File", r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(image, Expected({{{0, 0}, "&File"}}));
}

TEST_F(DrawTextTest, ExpandedTabsMoveToStopsOfEightAverageCharacters)
{
    TRect r = Rect(0, 0, W, H);
    dc.DrawText("a\tb", r, DT_SINGLELINE | DT_EXPANDTABS);
    // The stop is measured from the rectangle's left edge, which is 0 here.
    const int stop = 8 * dc.GetTextMetrics().tmAveCharWidth;
    EXPECT_EQ(image, Expected({{{0, 0}, "a"}, {{stop, 0}, "b"}}));
}

TEST_F(DrawTextTest, ExtTextOutFillsAndClipsToItsRectangle)
{
    dc.SetBkColor(clLime);
    const TRect r = Rect(4, 2, 30, 20);
    // ETO_OPAQUE fills the rectangle with the background colour, and ETO_CLIPPED keeps the long
    // text inside it.
    dc.ExtTextOut({6, 4}, ETO_OPAQUE | ETO_CLIPPED, &r, "Forecourt controller");
    EXPECT_EQ(image.pixel(4, 2), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(29, 19), qRgb(0, 255, 0));
    // The right and bottom are exclusive, so column 30 is outside the fill and stays white.
    EXPECT_EQ(image.pixel(30, 4), qRgb(255, 255, 255));
    EXPECT_TRUE(QRect(4, 2, 26, 18).contains(Ink(image)));
}

TEST_F(DrawTextTest, OpaqueBackgroundFillsTheTextCell)
{
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(clLime);
    dc.TextOut({3, 2}, "Hi");
    // In opaque mode the background fills a cell as wide as the text and as tall as a line, so the
    // ink box is exactly that cell.
    EXPECT_EQ(Ink(image), QRect(3, 2, Width("Hi"), LineHeight()));
}

TEST_F(DrawTextTest, UnderlinedFontDrawsALineUnderTheWholeText)
{
    TLogFont font = dc.Font();
    font.Style = fsUnderline;
    dc.SelectFont(font);
    dc.TextOut({0, 0}, "a b");
    // The search begins just under the baseline and looks for a row that is black across the full
    // width, including under the space.
    const int row = dc.GetTextMetrics().tmAscent + 1;
    bool underlined = false;
    for (int y = row; y < LineHeight() + 2 && !underlined; ++y) {
        int count = 0;
        for (int x = 0; x < Width("a b"); ++x) count += image.pixel(x, y) == qRgb(0, 0, 0);
        underlined = count == Width("a b");
    }
    EXPECT_TRUE(underlined);
}

TEST_F(DrawTextTest, BaselineAlignmentPutsTheBaselineOnTheReferencePoint)
{
    dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
    dc.TextOut({100, 30}, "Hg");
    // The reference point is the right end of the baseline, so the top left corner is at (100 -
    // width, 30 - ascent).
    EXPECT_EQ(image, Expected({{{100 - Width("Hg"), 30 - dc.GetTextMetrics().tmAscent}, "Hg"}}));
}

TEST_F(DrawTextTest, QuarterTurnedFontRunsUpwards)
{
    TLogFont font = dc.Font();
    // Escapement is in tenths of a degree, so 900 turns the text a quarter turn, making its ink
    // taller than it is wide and above and to the right of the reference point.
    font.Escapement = 900;
    dc.SelectFont(font);
    dc.TextOut({10, 40}, "Pump");
    const QRect ink = Ink(image);
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_LE(ink.bottom(), 40);
    EXPECT_GE(ink.left(), 10);
}

TEST(CanvasDrawTextTest, CanvasSelectsFontColourAndBrushBackground)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    canvas.Font().SetName("DejaVu Sans");
    canvas.Font().SetColor(clRed);
    canvas.Brush().SetColor(clLime);
    canvas.TextOut(1, 1, "x");
    // TextOut moves the pen position to the end of the text on the same row.
    EXPECT_EQ(canvas.PenPos(), Point(1 + canvas.TextWidth("x"), 1));
    bool red = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) red |= image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0));
    // The canvas passes a brush change to its context only at the next drawing call, so BkMode
    // changes only after the second TextOut.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    EXPECT_EQ(canvas.Handle()->BkMode(), OPAQUE);  // selected lazily, at the next call
    canvas.TextOut(20, 1, "x");
    EXPECT_EQ(canvas.Handle()->BkMode(), TRANSPARENT);
    EXPECT_EQ(image.pixel(20, 1), qRgb(255, 255, 255));
}

}  // namespace

namespace {

TEST_F(DrawTextTest, ExtentExPointCountsWhatFitsAndNeverHalfAPair)
{
    // The character U+1D400 is one surrogate pair, so the text has five UTF-16 units.
    const QString text = QStringLiteral("ab") + QString::fromUcs4(U"\U0001D400") + QStringLiteral("c");
    std::vector<int> extents;
    int fit = -1;
    // The limit fits "ab" with one pixel to spare, so two units fit; extents holds one running
    // width per unit, and the returned size is the whole text's extent.
    const TSize whole = dc.GetTextExtentExPoint(text, Width("ab") + 1, &fit, &extents);
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(whole.cx, Width(text));
    ASSERT_EQ(extents.size(), 5u);
    EXPECT_EQ(extents[0], Width("a"));
    EXPECT_EQ(extents[2], extents[3]);  // both halves of the pair end where the pair ends
    EXPECT_EQ(extents[4], whole.cx);
    dc.GetTextExtentExPoint(text, whole.cx, &fit, nullptr);
    EXPECT_EQ(fit, 5);
}

TEST_F(DrawTextTest, JustificationSpreadsTheExtraOverTheSpaces)
{
    const int a = Width("a"), ab = Width("ab"), abc = Width("abc"), space = Width(" ");
    // Seven extra pixels over two spaces split as 4 and 3, so b moves right by 4 and c by 7.
    dc.SetTextJustification(7, 2);
    EXPECT_EQ(Width("a b c"), abc + 2 * space + 7);
    dc.TextOut({0, 0}, "a b c");
    dc.SetTextJustification(0, 0);
    EXPECT_EQ(Width("a b c"), abc + 2 * space);
    // The first space takes the odd pixel.
    EXPECT_EQ(image, Expected({{{0, 0}, "a"}, {{a + space + 4, 0}, "b"}, {{ab + 2 * space + 7, 0}, "c"}}));
}

TEST_F(DrawTextTest, TabbedTextOutCountsStopsFromItsStart)
{
    const int stop = 8 * dc.GetTextMetrics().tmAveCharWidth;
    // Tab stops count from the start of the text, so b begins one stop in, and after TabbedTextOut
    // at x = 10 that is 10 + stop.
    EXPECT_EQ(dc.GetTabbedTextExtent("a\tb").cx, stop + Width("b"));
    dc.TabbedTextOut({10, 0}, "a\tb");
    EXPECT_EQ(image, Expected({{{10, 0}, "a"}, {{10 + stop, 0}, "b"}}));
}

TEST(PrefixTest, PrefixCharactersAreRemovedAsDrawTextShowsThem)
{
    EXPECT_EQ(RemovePrefixChars("&File"), "File");
    EXPECT_EQ(RemovePrefixChars("a&&b"), "a&b");
    // A trailing ampersand with nothing after it is dropped.
    EXPECT_EQ(RemovePrefixChars("end&"), "end");
}

}  // namespace
