/*
 * Exercises the TLCD99 seven-segment and dot-matrix display through its setters and the pixels of
 * its drawn surface. Most checks read pixels back: SegmentProbe samples one pixel inside each
 * segment of a cell, PixelMap renders a whole picture as characters, and other tests compare a
 * partly updated surface with one drawn whole by a fresh display. CountingLcd counts Paint calls,
 * so a test can tell whether a setter or a value change led to a repaint. Animated changes are
 * watched with zero-interval QTimers while the test waits for ShownValue, which lags Value until
 * the drawn change has finished.
 */
#include "widgets/Lcd99.h"

#include "PixelMap.h"
#include "TestSupport.h"

#include <QMessageBox>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace widgets;
using namespace platform;
using testsupport::PixelMap;

namespace {

// The off colour differs from the black background, so pixel checks can tell an unlit segment from
// empty background.
constexpr TColor kOff = RGB(48, 48, 48);
// PixelMap prints lit pixels as G, the off colour as o and background as '.'.
const std::map<TColor, char> kLcdLegend = {{clLime, 'G'}, {kOff, 'o'}, {clBlack, '.'}};

// Tests compare the paint count before and after a call to prove that a repaint did or did not
// happen.
class CountingLcd : public TLCD99 {
public:
    using TLCD99::TLCD99;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        TLCD99::Paint();
    }
};

// Reads back which segments of a cell are lit, by one pixel inside each segment (segment mode).
class SegmentProbe {
public:
    // Rebuilds the display's cell geometry from its settings: m_s is the gap before each cell, m_w
    // the cell width and m_v the length of a vertical bar. With the defaults (width 92, four
    // cells, spacing 5, gap 2, height 34), m_s = 6, m_w = (92 − 6 − 24 − 1) / 4 = 15, m_h = 33 and
    // m_v = 16 − 4 = 12.
    explicit SegmentProbe(const TLCD99& lcd)
        : m_s(lcd.DigitSpacing() + 1),
          m_w((lcd.Width() - m_s - lcd.DigitNum() * m_s - 1) / lcd.DigitNum()),
          m_h(lcd.Height() - 1),
          m_gy(lcd.GapY()),
          m_v(m_h / 2 - 2 * lcd.GapY()),
          m_size(lcd.SegmentSize())
    {
    }

    // Returns the segments, numbered 1 to 8, whose probe pixel is clLime, so it only reads a
    // display still using the default on colour. The probes sit half a segment thickness inside
    // the top, middle and bottom bars, halfway along each upper and lower vertical bar, and, for
    // segment 8, above the middle bar where the colon is.
    std::set<int> Lit(const QImage& image, int cell) const
    {
        // Cell n starts after n + 1 gaps and n cells. In the 130-pixel, six-cell display the pitch
        // is 20, so cell 5 starts at x = 106.
        const int x = cell * (m_s + m_w) + m_s, mid = x + m_w / 2, in = m_size / 2;
        const int upper = m_gy + m_v / 2, lower = m_h / 2 + m_gy + m_v / 2;
        // In a 40 × 60 single cell, m_h = 59 and m_v = 25, so the colon probe lands at y = 29 − 8
        // * 3 / 2 = 17.
        const std::pair<int, int> probes[] = {
            {mid, in},          {x + in, upper},    {x + m_w - in, upper}, {mid, m_h / 2},
            {x + in, lower},    {x + m_w - in, lower}, {mid, m_h - in},    {mid, m_h / 2 - m_v / 3 * 3 / 2},
        };
        std::set<int> lit;
        for (int segment = 1; segment <= 8; ++segment) {
            const auto [px, py] = probes[segment - 1];
            if (QRgbToColor(image.pixel(px, py)) == clLime) lit.insert(segment);
        }
        return lit;
    }

    // Whether the decimal point at the left edge of `cell` is lit.
    bool Point(const QImage& image, int cell) const
    {
        // The point's width e is capped at the gap less two pixels, and the probe lies mid-point
        // in the gap left of the cell, one row above the bottom. With the defaults, e = 2 and cell
        // 4 at a 20-pixel pitch is probed at x = 83, y = 32.
        const int e = std::min(m_s - 2, m_size);
        const int left = m_s + cell * (m_s + m_w) - (e + m_s) / 2;
        return QRgbToColor(image.pixel(left + e / 2, m_h - 1)) == clLime;
    }

private:
    int m_s, m_w, m_h, m_gy, m_v, m_size;
};

class LcdTest : public ::testing::Test {
protected:
    // Every fixture display uses kOff, so unlit segments never blend into the background.
    void SetUp() override { lcd.SetOffColor(kOff); }
    // The picture of a new display with this one's look showing `value`.
    QImage FreshDisplay(const std::string& value) const
    {
        TLCD99 fresh;
        fresh.SetOffColor(kOff);
        fresh.SetDigitNum(lcd.DigitNum());
        fresh.SetBounds(0, 0, lcd.Width(), lcd.Height());
        fresh.SetValue(value);
        fresh.Repaint();
        return fresh.Surface().copy();
    }
    // The geometry is rebuilt from lcd's current settings on each call, so it follows SetDigitNum
    // and SetBounds made earlier in a test.
    std::set<int> Lit(int cell) const { return SegmentProbe(lcd).Lit(lcd.Surface(), cell); }
    // With the default animation delay of 0, Repaint draws the value before it returns.
    void Show(const std::string& value)
    {
        lcd.SetValue(value);
        lcd.Repaint();
    }

    CountingLcd lcd;
};

TEST(LcdDefaultsTest, NewDisplayHasThePublishedValues)
{
    TLCD99 lcd;
    EXPECT_EQ(lcd.Value(), "");
    EXPECT_EQ(lcd.DigitNum(), 4);
    EXPECT_EQ(lcd.DigitSpacing(), 5);
    EXPECT_EQ(lcd.SegmentSize(), 2);
    EXPECT_EQ(lcd.GapX(), 2);
    EXPECT_EQ(lcd.GapY(), 2);
    EXPECT_FALSE(lcd.DotDisplay());
    EXPECT_EQ(lcd.DotSpacing(), 2);
    EXPECT_EQ(lcd.OnColor(), clLime);
    EXPECT_EQ(lcd.OffColor(), clBlack);
    EXPECT_EQ(lcd.Color(), clBlack);
    EXPECT_TRUE(lcd.DoubleBuffer());
    EXPECT_EQ(lcd.Animation(), TLCDAnimation::anNone);
    EXPECT_EQ(lcd.AnimationDelay(), 0);
    EXPECT_FALSE(lcd.Preview());
    EXPECT_EQ(lcd.About(), TLCDAbout::abNone);
    // Tests that keep the default size rely on 92 × 34, for example SegmentProbe's four 15-pixel
    // cells.
    EXPECT_EQ(lcd.Width(), 92);
    EXPECT_EQ(lcd.Height(), 34);
    EXPECT_TRUE(lcd.testAttribute(Qt::WA_OpaquePaintEvent));
}

struct FilterCase {
    const char* name;
    const char* input;
    const char* stored;
};
// Lets gtest show each case by its label in failure output.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class LcdFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LcdFilterTest, StoresTheAcceptedText)
{
    TLCD99 lcd;
    // Starting from a non-empty value shows that a rejected text really empties the value rather
    // than leaving the old one in place.
    lcd.SetValue("0");
    lcd.SetValue(GetParam().input);
    EXPECT_EQ(lcd.Value(), GetParam().stored);
}

// Only one trailing point is removed, a comma or question mark anywhere empties the whole text,
// lower case is raised, and digits, minus, colon and blanks pass unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, LcdFilterTest,
                         ::testing::Values(FilterCase{"FinalPointDropped", "1.5.", "1.5"},
                                           FilterCase{"OnlyOneFinalPointDropped", "1..", "1."},
                                           FilterCase{"CommaEmpties", "1,5", ""},
                                           FilterCase{"QuestionMarkEmpties", "abc?", ""},
                                           FilterCase{"LowerCaseRaised", "abc", "ABC"},
                                           FilterCase{"TimeAndSign", "-12:30", "-12:30"},
                                           FilterCase{"Blanks", " 1 ", " 1 "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LcdTest, ChangeEventCarriesOldAndNewTextAndSameTextDoesNothing)
{
    std::vector<std::pair<std::string, std::string>> changes;
    lcd.OnChange = [&](TObject* sender, const std::string& oldValue, const std::string& newValue) {
        EXPECT_EQ(sender, &lcd);
        changes.emplace_back(oldValue, newValue);
    };
    lcd.show();
    // Waiting for the first paint gives the later paint counts a settled starting point.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.paints > 0; }));
    lcd.SetValue("12");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.ShownValue() == "12"; }));
    // Setting the same text again must neither paint nor fire OnChange; the wait gives any queued
    // paint time to show up in the count.
    const int paints = lcd.paints;
    lcd.SetValue("12");
    testsupport::SpinFor(50);
    EXPECT_EQ(lcd.paints, paints);
    ASSERT_EQ(changes.size(), 1u);
    // The one event carries the empty text the display started with and the new text.
    EXPECT_EQ(changes[0], std::make_pair(std::string(), std::string("12")));
}

struct SegmentCase {
    const char* name;
    const char* text;
    std::set<int> lit;
};
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class LcdSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(LcdSegmentTest, LightsTheCharactersSegments)
{
    TLCD99 lcd;
    lcd.SetOffColor(kOff);
    lcd.SetDigitNum(1);
    // One large cell keeps every probe well inside its segment.
    lcd.SetBounds(0, 0, 40, 60);
    lcd.SetValue(GetParam().text);
    lcd.Repaint();
    EXPECT_EQ(SegmentProbe(lcd).Lit(lcd.Surface(), 0), GetParam().lit);
}

// 'M' and 'n' light the same three segments, and a blank lights none.
INSTANTIATE_TEST_SUITE_P(Characters, LcdSegmentTest,
                         ::testing::Values(SegmentCase{"Eight", "8", {1, 2, 3, 4, 5, 6, 7}},
                                           SegmentCase{"Minus", "-", {4}},
                                           SegmentCase{"Colon", ":", {8}},
                                           SegmentCase{"Zero", "0", {1, 2, 3, 5, 6, 7}},
                                           SegmentCase{"Seven", "7", {1, 3, 6}},
                                           SegmentCase{"LetterM", "M", {4, 5, 6}},
                                           SegmentCase{"LetterN", "n", {4, 5, 6}},
                                           SegmentCase{"LetterW", "W", {2, 3, 5, 6, 7}},
                                           SegmentCase{"LetterE", "E", {1, 2, 4, 5, 7}},
                                           SegmentCase{"Blank", " ", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LcdTest, EightIsDrawnAsSixCorneredBarsAndAnUnlitColon)
{
    lcd.SetDigitNum(1);
    lcd.SetBounds(0, 0, 14, 19);
    lcd.SetDigitSpacing(1);
    lcd.SetGapX(1);
    lcd.SetGapY(1);
    Show("8");
    // The two 'oo' blocks are the unlit colon, and each bar's tapered ends leave diagonal
    // background pixels where bars meet.
    EXPECT_EQ(PixelMap(lcd.Surface(), kLcdLegend),
              "...GGGGGGGG...\n"
              "..G.GGGGGG.G..\n"
              "..GG.GGGG.GG..\n"
              "..GGG....GGG..\n"
              "..GGG....GGG..\n"
              "..GGGoo..GGG..\n"
              "..GGGoo..GGG..\n"
              "..GG......GG..\n"
              "..G.GGGGG..G..\n"
              "...GGGGGGGG...\n"
              "..G..GGGGG.G..\n"
              "..GG.oo...GG..\n"
              "..GGGoo..GGG..\n"
              "..GGG....GGG..\n"
              "..GGG....GGG..\n"
              "..GGG....GGG..\n"
              "..GG.GGGG.GG..\n"
              "..G.GGGGGG.G..\n"
              "...GGGGGGGG...\n");
}

TEST_F(LcdTest, DecimalPointIsDrawnBetweenTheTwoCharacters)
{
    lcd.SetDigitNum(6);
    lcd.SetBounds(0, 0, 130, 34);
    // Six cells right-align the text, so cells 0 and 1 stay blank. The point sits in the gap
    // before cell 4 and takes no cell of its own.
    Show("12.34");
    const SegmentProbe probe(lcd);
    const QImage& image = lcd.Surface();
    EXPECT_EQ(probe.Lit(image, 0), std::set<int>{});
    EXPECT_EQ(probe.Lit(image, 1), std::set<int>{});
    EXPECT_EQ(probe.Lit(image, 2), (std::set<int>{3, 6}));
    EXPECT_EQ(probe.Lit(image, 3), (std::set<int>{1, 3, 4, 5, 7}));
    EXPECT_EQ(probe.Lit(image, 4), (std::set<int>{1, 3, 4, 6, 7}));
    EXPECT_EQ(probe.Lit(image, 5), (std::set<int>{2, 3, 4, 6}));
    for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(probe.Point(image, cell), cell == 4) << "cell " << cell;

    Show("1..2");  // a second point takes a blank cell of its own
    const QImage second = lcd.Surface();
    EXPECT_EQ(probe.Lit(second, 3), (std::set<int>{3, 6}));
    EXPECT_EQ(probe.Lit(second, 4), std::set<int>{});
    EXPECT_EQ(probe.Lit(second, 5), (std::set<int>{1, 3, 4, 5, 7}));
    // The points now sit before cell 4, after the '1', and before cell 5, after the blank cell.
    for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(probe.Point(lcd.Surface(), cell), cell >= 4) << "cell " << cell;
}

TEST_F(LcdTest, EmptyTextBlanksEveryCell)
{
    // "88.88" lights every segment of the rightmost cell, so the blank check that follows shows
    // something was cleared.
    Show("88.88");
    ASSERT_EQ(Lit(3), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    Show("");
    for (int cell = 0; cell < 4; ++cell) {
        EXPECT_EQ(Lit(cell), std::set<int>{}) << "cell " << cell;
        EXPECT_FALSE(SegmentProbe(lcd).Point(lcd.Surface(), cell));
    }
    EXPECT_EQ(lcd.ShownValue(), "");
}

TEST_F(LcdTest, DrawingDirectlyGivesTheSamePictureAsDoubleBuffering)
{
    Show("1:2-");
    const QImage buffered = lcd.Surface().copy();
    lcd.SetDoubleBuffer(false);
    // Blanking first forces the direct-drawing path to paint every segment itself, rather than
    // leaving the buffered picture on the surface.
    lcd.SetValue("");
    lcd.Repaint();
    Show("1:2-");
    EXPECT_EQ(lcd.Surface(), buffered);
}

struct DotCase {
    const char* name;
    const char* text;
    const char* dots;  // the 4 x 7 dot grid: 'o' lit, '.' unlit, ' ' no dot there
};
void PrintTo(const DotCase& c, std::ostream* os) { *os << c.name; }

class LcdDotTest : public ::testing::TestWithParam<DotCase> {};

// An unlit segment drawn after a lit neighbour must not blank the dot they share.
TEST_P(LcdDotTest, UnlitSegmentsLeaveSharedEndDotsToLitOnes)
{
    TLCD99 lcd;
    lcd.SetDotDisplay(true);
    lcd.SetDigitNum(1);
    lcd.SetDigitSpacing(2);
    lcd.SetOffColor(kOff);
    lcd.SetBounds(0, 0, 19, 34);  // 14 x 26 cell: 4 columns and 7 rows of 2-pixel dots every 4 pixels
    lcd.SetValue(GetParam().text);
    lcd.Repaint();
    std::string dots;
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Column c's dot starts at x = 2 + 4c and row r's at y = 4r, so adding 1 samples
            // inside the 2-pixel dot. Black marks a place with no dot, and any unexpected colour
            // prints as '?'.
            const TColor c = QRgbToColor(lcd.Surface().pixel(2 + 4 * column + 1, 4 * row + 1));
            dots += c == clLime ? 'o' : c == kOff ? '.' : c == clBlack ? ' ' : '?';
        }
        dots += '\n';
    }
    EXPECT_EQ(dots, GetParam().dots);
}

// Corner dots are shared by a bar and a vertical. In '4' the unlit top bar leaves the top corners
// lit by the verticals, and in 'L' the unlit middle bar leaves its left end lit.
INSTANTIATE_TEST_SUITE_P(Characters, LcdDotTest,
                         ::testing::Values(DotCase{"One", "1", "...o\n.  o\n.  o\n...o\n.  o\n.  o\n...o\n"},
                                           DotCase{"Seven", "7", "oooo\n.  o\n.  o\n...o\n.  o\n.  o\n...o\n"},
                                           DotCase{"Four", "4", "o..o\no  o\no  o\noooo\n.  o\n.  o\n...o\n"},
                                           DotCase{"LetterL", "L", "o...\no  .\no  .\no...\no  .\no  .\noooo\n"},
                                           DotCase{"Minus", "-", "....\n.  .\n.  .\noooo\n.  .\n.  .\n....\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LcdTest, AnimatedChangeDrawsTheSegmentsInTheOrderOfTheAnimation)
{
    lcd.SetDigitNum(1);
    lcd.SetBounds(0, 0, 40, 60);
    lcd.SetAnimation(TLCDAnimation::anUp);  // 7 6 5 8 4 3 2 1
    lcd.SetAnimationDelay(140);
    lcd.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.paints > 0; }));
    std::vector<std::set<int>> frames;
    QTimer watcher;
    // A zero-interval timer samples cell 0 on each event-loop turn and keeps only pictures that
    // differ from the last one. The list therefore holds each frame once, however often it
    // samples.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const std::set<int> lit = Lit(0);
        if (frames.empty() || frames.back() != lit) frames.push_back(lit);
    });
    watcher.start(0);
    QElapsedTimer elapsed;
    elapsed.start();
    lcd.SetValue("8");
    lcd.Repaint();  // returns at once: the frames follow from a timer
    // Only segment 7, first in the order, is drawn before Repaint returns, and ShownValue stays
    // empty until the last frame.
    EXPECT_EQ(Lit(0), std::set<int>{7}) << "the paint went on past the first frame";
    EXPECT_EQ(lcd.ShownValue(), "");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.ShownValue() == "8"; }));
    // The last frame is due six sevenths of the delay after the change began, not earlier.
    EXPECT_GE(elapsed.elapsed(), 140 / 7 * 6);
    watcher.stop();
    // Segment 8 is unlit in '8', so its turn adds no new picture: seven distinct frames rather
    // than eight.
    const std::vector<std::set<int>> expected = {
        {7}, {6, 7}, {5, 6, 7}, {4, 5, 6, 7}, {3, 4, 5, 6, 7}, {2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}};
    EXPECT_EQ(frames, expected);
}

TEST_F(LcdTest, ChangeWithoutDelayIsDrawnAtOnceWithoutRunningTheEventLoop)
{
    // The delay stays at its default of 0, so even this animation finishes inside Show. The
    // zero-interval timer never ticks, which shows the event loop never ran; cell 3 is the
    // rightmost of the four.
    lcd.SetAnimation(TLCDAnimation::anSpiral);
    int ticks = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] { ++ticks; });
    watcher.start(0);
    Show("8");
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Lit(3), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(LcdTest, ChangeDuringAnAnimationFollowsWhenItEnds)
{
    lcd.SetDigitNum(1);
    lcd.SetBounds(0, 0, 40, 60);
    lcd.SetAnimation(TLCDAnimation::anDown);
    lcd.SetAnimationDelay(140);
    lcd.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.paints > 0; }));
    lcd.SetValue("8");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Lit(0).empty(); }));  // the first animated frame
    // The value set mid-animation does not cut into the running one: ShownValue passes through "8"
    // before reaching "1", whose segments are {3, 6}.
    lcd.SetValue("1");
    lcd.Repaint();
    EXPECT_EQ(lcd.ShownValue(), "");  // the running change goes on
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.ShownValue() == "8"; }));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.ShownValue() == "1"; }));
    EXPECT_EQ(Lit(0), (std::set<int>{3, 6}));
}

TEST_F(LcdTest, SettersRepaintOnlyOnChange)
{
    lcd.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.paints > 0; }));
    int paints = lcd.paints;
    lcd.SetOnColor(clRed);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return lcd.paints > paints; }));
    paints = lcd.paints;
    lcd.SetOnColor(clRed);
    lcd.SetAnimation(TLCDAnimation::anLeft);  // stored only
    lcd.SetAnimationDelay(10);
    lcd.SetDigitNum(0);  // no cells is no display: ignored
    testsupport::SpinFor(50);
    // None of these calls changed anything drawn, so the count stays where it was.
    EXPECT_EQ(lcd.paints, paints);
    EXPECT_EQ(lcd.DigitNum(), 4);
}

// Two cells, seven-segment bars or a dot matrix with decimal points, wide enough to draw apart.
struct LookCase {
    const char* name;
    bool dots;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

// Every display in a comparison gets the same settings, so their surfaces must match pixel for
// pixel.
void SetTwoCellLook(TLCD99& lcd, bool dots)
{
    lcd.SetOffColor(kOff);
    lcd.SetDigitNum(2);
    lcd.SetDotDisplay(dots);
    lcd.SetDigitSpacing(4);
    lcd.SetBounds(0, 0, dots ? 41 : 50, 34);
}

// The copy keeps the picture after `fresh` is destroyed.
QImage FreshPicture(bool dots, const std::string& value)
{
    TLCD99 fresh;
    SetTwoCellLook(fresh, dots);
    fresh.SetValue(value);
    fresh.Repaint();
    return fresh.Surface().copy();
}

class LcdChangeTest : public ::testing::TestWithParam<LookCase> {};

// A change repaints only what changed, and must leave the picture a display drawn whole gives: an
// animated change draws the whole display, the old text and the new one over it, at its last frame;
// a new display paints the text at once.
TEST_P(LcdChangeTest, ChangedCellsRepaintAsTheWholeDisplayDrawsThem)
{
    const bool dots = GetParam().dots;
    TLCD99 changed;
    SetTwoCellLook(changed, dots);
    changed.SetValue("88");
    changed.Repaint();
    TLCD99 animated;
    SetTwoCellLook(animated, dots);
    animated.SetAnimationDelay(6);  // every frame due at once, each at its own turn of the event loop
    animated.show();
    // The 19 characters give 361 ordered pairs. `from` carries the point after its first character
    // when k is odd, and `to` only when k is a multiple of three, so points move in, out and
    // between cells.
    const std::string characters = "0123456789-: AEHLPU";
    int k = 0;
    for (char a : characters) {
        for (char b : characters) {
            ++k;
            const std::string from = std::string(1, a) + (k % 2 ? ".8" : "8");
            const std::string to = std::string(1, b) + (k % 3 ? "8" : ".8");
            for (const std::string& value : {from, to}) {
                changed.SetValue(value);
                changed.Update();  // only the part the change invalidated
                animated.SetValue(value);
                // Each step waits until the animated display has finished, so every change runs
                // the whole animation path before the next begins.
                ASSERT_TRUE(testsupport::WaitUntil([&] { return animated.ShownValue() == value; }));
            }
            // ASSERT stops at the first mismatching pair and names it.
            ASSERT_EQ(changed.Surface(), animated.Surface()) << "'" << from << "' to '" << to << "'";
            ASSERT_EQ(changed.Surface(), FreshPicture(dots, to)) << "'" << from << "' to '" << to << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, LcdChangeTest,
                         ::testing::Values(LookCase{"Segments", false}, LookCase{"Dots", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LcdTest, ChangeInvalidatesOnlyTheCellsThatChanged)
{
    lcd.SetDigitNum(6);
    lcd.SetBounds(0, 0, 130, 34);
    Show("12.34");
    // Cell i and the gap for its point, left of it, take the columns from pitch * i + 1 on.
    const int pitch = 20;  // 130 pixels: 6-pixel gaps, 14-pixel cells
    lcd.SetValue("12.35");
    // Only the last character changes: cell 5 and its point gap, columns 101 to 120.
    EXPECT_EQ(lcd.InvalidRegion().boundingRect(), QRect(5 * pitch + 1, 0, pitch, 34));
    lcd.Update();
    EXPECT_EQ(lcd.Surface(), FreshDisplay("12.35"));
    lcd.SetValue("1.235");  // the point moves from cell 4 to cell 3
    // The characters in cells 3 and 4 stay the same, but one loses its point and the other gains
    // one: 40 columns from x = 61.
    EXPECT_EQ(lcd.InvalidRegion().boundingRect(), QRect(3 * pitch + 1, 0, 2 * pitch, 34));
    lcd.Update();
    EXPECT_EQ(lcd.Surface(), FreshDisplay("1.235"));
}

// Every setting the picture depends on redraws the cells that did not change.
struct LookChangeCase {
    const char* name;
    void (*change)(TLCD99&);
};
void PrintTo(const LookChangeCase& c, std::ostream* os) { *os << c.name; }

class LcdLookChangeTest : public ::testing::TestWithParam<LookChangeCase> {};

// Five cells; `look` (may be null) is set after them, then `value` is drawn whole.
void ShowFiveCells(TLCD99& lcd, void (*look)(TLCD99&), const std::string& value)
{
    lcd.SetOffColor(kOff);
    lcd.SetDigitNum(5);
    lcd.SetBounds(0, 0, 110, 34);
    // Applying the look before the value lets the reference display draw the text only once,
    // already in that look.
    if (look) look(lcd);
    lcd.SetValue(value);
    lcd.Repaint();
}

TEST_P(LcdLookChangeTest, RepaintsAsANewDisplayWithThatLook)
{
    TLCD99 lcd;
    ShowFiveCells(lcd, nullptr, "12.34");
    // Update paints only the invalid region, so a setting that did not invalidate the unchanged
    // cells would leave them drawn in the old look.
    GetParam().change(lcd);
    lcd.Update();
    TLCD99 fresh;
    ShowFiveCells(fresh, GetParam().change, "12.34");
    EXPECT_EQ(lcd.Surface(), fresh.Surface());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LcdLookChangeTest,
    ::testing::Values(LookChangeCase{"OnColor", [](TLCD99& l) { l.SetOnColor(clRed); }},
                      LookChangeCase{"OffColor", [](TLCD99& l) { l.SetOffColor(clNavy); }},
                      LookChangeCase{"Background", [](TLCD99& l) { l.SetColor(clMaroon); }},
                      LookChangeCase{"Size", [](TLCD99& l) { l.SetBounds(0, 0, 140, 40); }},
                      LookChangeCase{"DigitNum", [](TLCD99& l) { l.SetDigitNum(6); }},
                      LookChangeCase{"DigitSpacing", [](TLCD99& l) { l.SetDigitSpacing(3); }},
                      LookChangeCase{"SegmentSize", [](TLCD99& l) { l.SetSegmentSize(3); }},
                      LookChangeCase{"Gaps", [](TLCD99& l) { l.SetGapX(1); l.SetGapY(3); }},
                      LookChangeCase{"DotDisplay", [](TLCD99& l) { l.SetDotDisplay(true); }},
                      LookChangeCase{"DotSpacing", [](TLCD99& l) { l.SetDotDisplay(true); l.SetDotSpacing(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Displays that look alike draw the same pictures; one that changes its look leaves the others'.
TEST_F(LcdTest, AlikeDisplayKeepsItsLookWhenAnotherChangesIts)
{
    Show("12.34");
    TLCD99 other;
    other.SetOffColor(kOff);
    other.SetValue("56.78");
    other.Repaint();
    // Only lcd changes colour. `other` still has the default look and must redraw its changed cell
    // as a fresh default display would, and unlike lcd.
    lcd.SetOnColor(clRed);
    Show("12.35");
    other.SetValue("12.35");
    other.Update();
    EXPECT_EQ(other.Surface(), FreshDisplay("12.35"));
    EXPECT_NE(lcd.Surface(), other.Surface());
}

// The pictures of a display drawn in system colours follow the scheme: after a scheme change a
// changed cell repaints the whole display in the new colours, as a new display draws it.
TEST(LcdSchemeTest, SchemeChangeRedrawsTheDisplayInTheNewColours)
{
    const auto systemColours = [](TLCD99& lcd) {
        lcd.SetColor(clBtnShadow);
        lcd.SetOffColor(clBtnFace);
        lcd.SetOnColor(clHighlight);
    };
    TLCD99 lcd;
    ShowFiveCells(lcd, systemColours, "12.34");
    struct RestoreScheme {
        // The destructor puts back the default scheme, so later tests see it however this one
        // ends.
        ~RestoreScheme() { SetSystemColors(DefaultSystemColors()); }
    } restore;
    TSystemColorTable scheme = DefaultSystemColors();
    // Each colour's table index is its low byte; the green component is ten times that index, so
    // the three entries differ.
    for (const TColor color : {clBtnShadow, clBtnFace, clHighlight})
        scheme[size_t(color & 0xFF)] = RGB(200, 10 * int(color & 0xFF), 40);
    SetSystemColors(scheme);
    lcd.SetValue("12.35");
    lcd.Update();
    TLCD99 fresh;
    ShowFiveCells(fresh, systemColours, "12.35");
    EXPECT_EQ(lcd.Surface(), fresh.Surface());
    // Green 160 = 10 × 16 traces back to clBtnShadow's index, the background colour at the corner
    // pixel.
    EXPECT_EQ(QRgbToColor(fresh.Surface().pixel(0, 0)), RGB(200, 160, 40));  // the new button shadow
}

TEST_F(LcdTest, DegenerateDotGridPaintsOnlyTheBackground)
{
    lcd.SetDotDisplay(true);
    // With zero dot size and spacing there is no dot grid: the value is still taken as shown,
    // while pixel (10, 10) keeps the black background.
    lcd.SetSegmentSize(0);
    lcd.SetDotSpacing(0);
    Show("8");
    EXPECT_EQ(lcd.ShownValue(), "8");
    EXPECT_EQ(QRgbToColor(lcd.Surface().pixel(10, 10)), clBlack);
}

TEST_F(LcdTest, AboutShowsAnInformationBoxAndReadsBackAsNone)
{
    lcd.SetAbout(TLCDAbout::abAbout);
    EXPECT_EQ(lcd.About(), TLCDAbout::abNone);
    // The box is looked up among the display's children right after the setter returns, and is
    // closed so it does not linger.
    auto* box = lcd.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains("TLCD99"));
    box->close();
}

}  // namespace
