#include "widgets/Odometer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using namespace widgets;
using namespace platform;

namespace {

// Glyphs are stacked in the strip, so glyph n starts at row 20n.
constexpr int kGlyphWidth = 15;
constexpr int kGlyphHeight = 20;

// Tests compare paint counts around calls to see how many repaints a roll cost.
class CountingOdometer : public TOdometer {
public:
    using TOdometer::TOdometer;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        TOdometer::Paint();
    }
};

// Both sides of a comparison are converted to one format, so they match whenever their pixels do.
QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Maps a figure to its glyph in the strip: '0' to '9' give 0 to 9, upper-case 'A' to 'F' give 10
// to 15, and anything else, such as ' ', gives 16, the last glyph.
int GlyphOf(char c)
{
    const std::string glyphs = "0123456789ABCDEF";
    const auto at = glyphs.find(c);
    return at == std::string::npos ? 16 : int(at);
}

// How a cell is expected to look: one glyph, or two glyphs `o` rows into a roll.
struct CellLook {
    enum Kind { Still, Up, Down } kind;
    char from, to;
};

// With o = 9, an Up cell takes rows 9 to 19 of the old figure at y 0 to 10 and rows 0 to 8 of the
// new one at y 11 to 19. Down puts rows 11 to 19 of the new figure at the top and rows 0 to 10 of
// the old figure below them.
QImage ExpectedCell(const TBitmap& strip, const CellLook& look, int o)
{
    const QImage s = Opaque(strip.Image());
    const auto rows = [&](char c, int from, int to) {
        return s.copy(0, GlyphOf(c) * kGlyphHeight + from, kGlyphWidth, to - from);
    };
    QImage cell(kGlyphWidth, kGlyphHeight, QImage::Format_RGB32);
    const auto put = [&](const QImage& part, int y) {
        for (int j = 0; j < part.height(); ++j)
            for (int i = 0; i < kGlyphWidth; ++i) cell.setPixel(i, y + j, part.pixel(i, j));
    };
    switch (look.kind) {
    case CellLook::Still: put(rows(look.to, 0, kGlyphHeight), 0); break;
    case CellLook::Up:  // old figure moved up by o, new one's top o rows below it
        put(rows(look.from, o, kGlyphHeight), 0);
        put(rows(look.to, 0, o), kGlyphHeight - o);
        break;
    case CellLook::Down:  // new figure's bottom o rows above, old one moved down by o
        put(rows(look.to, kGlyphHeight - o, kGlyphHeight), 0);
        put(rows(look.from, 0, kGlyphHeight - o), o);
        break;
    }
    return cell;
}

// What the counter shows once its pending paint has run.
QImage ShownCell(TOdometer& odometer, int cell)
{
    // Runs the pending paint before reading; cell i occupies columns 15i to 15i + 14.
    odometer.Update();
    return Opaque(odometer.Surface()).copy(cell * kGlyphWidth, 0, kGlyphWidth, kGlyphHeight);
}

void ExpectShows(TOdometer& odometer, const std::string& text)
{
    odometer.Update();
    // The surface must hold exactly one 15-pixel cell per character. `from` is unused for a still
    // cell, so ' ' only fills the slot.
    ASSERT_EQ(odometer.Surface().width(), kGlyphWidth * int(text.size()));
    for (int i = 0; i < int(text.size()); ++i)
        EXPECT_EQ(ShownCell(odometer, i), ExpectedCell(odometer.DigitStrip(), {CellLook::Still, ' ', text[i]}, 0))
            << "cell " << i << " should show " << text[i];
}

TEST(OdometerTest, NewCounterAndItsDigitStrip)
{
    TOdometer odometer;
    EXPECT_EQ(odometer.Value(), 0u);
    EXPECT_EQ(odometer.DigitCount(), 8);
    EXPECT_EQ(odometer.BaseType(), TBaseType::btDecimal);
    EXPECT_EQ(odometer.AnimationType(), TAnimationType::atSynchronous);
    EXPECT_EQ(odometer.FrameInterval(), 30);
    EXPECT_FALSE(odometer.IncTopToBottom());
    EXPECT_EQ(odometer.Limit(), 99999999);
    EXPECT_EQ(odometer.DigitStrip().Width(), 15);
    // 340 rows are 17 glyphs of 20 rows, and a width of 120 is eight 15-pixel cells.
    EXPECT_EQ(odometer.DigitStrip().Height(), 340);
    EXPECT_EQ(odometer.GlyphHeight(), 20);
    EXPECT_EQ(odometer.Width(), 120);
    EXPECT_EQ(odometer.Height(), 20);
    ExpectShows(odometer, "00000000");
    // Every glyph differs from the others, the last one (blank) included.
    for (int a = 0; a < 17; ++a)
        for (int b = a + 1; b < 17; ++b)
            EXPECT_NE(odometer.DigitStrip().Image().copy(0, a * 20, 15, 20),
                      odometer.DigitStrip().Image().copy(0, b * 20, 15, 20))
                << a << " and " << b;
}

TEST(OdometerTest, SizeFollowsTheDigitCountOnly)
{
    TOdometer odometer;
    odometer.SetDigitCount(0);
    // Both 0 and 33 are refused, so the count stays at 8.
    odometer.SetDigitCount(33);
    EXPECT_EQ(odometer.DigitCount(), 8);
    odometer.SetDigitCount(6);
    EXPECT_EQ(odometer.Width(), 90);
    // SetBounds moves the counter, but its size stays set by the digit count.
    odometer.SetBounds(4, 5, 300, 300);
    EXPECT_EQ(odometer.Left(), 4);
    EXPECT_EQ(odometer.Width(), 90);
    EXPECT_EQ(odometer.Height(), 20);
}

TEST(OdometerTest, FrameIntervalStoresAtLeastOne)
{
    TOdometer odometer;
    // 0 is raised to 1.
    odometer.SetFrameInterval(0);
    EXPECT_EQ(odometer.FrameInterval(), 1);
    odometer.SetFrameInterval(200);
    EXPECT_EQ(odometer.FrameInterval(), 200);
}

struct LimitCase {
    const char* name;
    TBaseType base;
    int digits;
    std::int32_t limit;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class OdometerLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(OdometerLimitTest, LimitFollowsBaseAndDigitCount)
{
    TOdometer odometer;
    odometer.SetBaseType(GetParam().base);
    odometer.SetDigitCount(std::uint8_t(GetParam().digits));
    EXPECT_EQ(odometer.Limit(), GetParam().limit);
}

// The limit is the largest number the digits can show, capped at 2147483647. Ten decimal digits,
// eight hex digits and 32 binary digits all hit that cap, while 31 binary digits reach it exactly.
INSTANTIATE_TEST_SUITE_P(Bases, OdometerLimitTest,
                         ::testing::Values(LimitCase{"Decimal6", TBaseType::btDecimal, 6, 999999},
                                           LimitCase{"Decimal9", TBaseType::btDecimal, 9, 999999999},
                                           LimitCase{"Decimal10", TBaseType::btDecimal, 10, 2147483647},
                                           LimitCase{"Hex7", TBaseType::btHexadecimal, 7, 0x0FFFFFFF},
                                           LimitCase{"Hex8", TBaseType::btHexadecimal, 8, 2147483647},
                                           LimitCase{"Binary4", TBaseType::btBinary, 4, 15},
                                           LimitCase{"Binary31", TBaseType::btBinary, 31, 2147483647},
                                           LimitCase{"Binary32", TBaseType::btBinary, 32, 2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OdometerTest, ValuesAboveTheLimitWrapModuloTheLimit)
{
    TOdometer odometer;
    odometer.SetDigitCount(6);
    odometer.SetValue(999999);
    EXPECT_EQ(odometer.Value(), 999999u);
    ExpectShows(odometer, "999999");
    // Values are reduced modulo the limit: 1000001 mod 999999 = 2, and 1000000 mod 999999 = 1.
    odometer.SetValue(1000001);
    EXPECT_EQ(odometer.Value(), 2u);
    ExpectShows(odometer, "000002");
    odometer.SetValue(1000000);
    EXPECT_EQ(odometer.Value(), 1u);
}

TEST(OdometerTest, StepsWrapBetweenZeroAndTheLimit)
{
    TOdometer odometer;
    odometer.SetDigitCount(6);
    // With no animation, each step is drawn at once and there is no roll to wait for.
    odometer.SetAnimationType(TAnimationType::atNone);
    odometer.SetValue(999999);
    odometer.StepUp();
    EXPECT_EQ(odometer.Value(), 0u);
    ExpectShows(odometer, "000000");
    odometer.StepDown();
    EXPECT_EQ(odometer.Value(), 999999u);
    ExpectShows(odometer, "999999");
    odometer.SetValue(999998);  // a step of -1 through the setter
    EXPECT_EQ(odometer.Value(), 999998u);
    ExpectShows(odometer, "999998");
}

TEST(OdometerTest, AStepOfOneRollsAndAnyOtherChangeIsDrawnAtOnce)
{
    TOdometer odometer;
    odometer.SetDigitCount(4);
    odometer.SetFrameInterval(1);
    odometer.SetValue(10);
    // 10 to 13 is a step of three, so the counter is drawn at once without rolling.
    odometer.SetValue(13);
    EXPECT_FALSE(odometer.Rolling());
    ExpectShows(odometer, "0013");
    odometer.SetValue(14);  // synchronous: the first frame is composed before the call returns
    EXPECT_TRUE(odometer.Rolling());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !odometer.Rolling(); }));
    ExpectShows(odometer, "0014");
    // 14 to 13, a step of −1, rolls as well, and the test waits for it to end.
    odometer.SetValue(13);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !odometer.Rolling(); }));
    ExpectShows(odometer, "0013");
}

// Frames composed in one turn of the event loop are shown by one paint, of the last of them.
TEST(OdometerTest, FramesOfOneTurnCostOnePaint)
{
    CountingOdometer odometer;
    odometer.SetDigitCount(2);
    odometer.SetAnimationType(TAnimationType::atAsynchronous);
    odometer.SetFrameInterval(200);  // the roll's own timer stays out of the way, mostly
    odometer.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return odometer.paints > 0; }));
    const int paints = odometer.paints;
    odometer.SetValue(1);
    // Eleven ticks compose frames 0 to 10 within one turn of the event loop, and none of them
    // paints by itself.
    for (int frame = 0; frame <= 10; ++frame) odometer.RollTimerTick();
    EXPECT_EQ(odometer.paints, paints);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return odometer.paints > paints; }));
    EXPECT_EQ(odometer.paints, paints + 1);
    // A machine that held the test up for the roll's interval let its timer add a frame or more:
    // the cell shows the last frame composed, the tenth or a later one, never an earlier one.
    const QImage shown = ShownCell(odometer, 1);
    bool lastComposed = false;
    for (int frame = 10; frame <= kGlyphHeight && !lastComposed; ++frame) {
        // Frame 10 gives 10 * 255 / 20 = 127 and 20 * 127 / 255 = 9 rows. Frames up to 20, where o
        // = 20, are tried in case the timer added some.
        const int o = kGlyphHeight * (frame * 255 / kGlyphHeight) / 255;
        lastComposed = shown == ExpectedCell(odometer.DigitStrip(), {CellLook::Up, '0', '1'}, o);
    }
    EXPECT_TRUE(lastComposed);
}

TEST(OdometerTest, HexadecimalCounterRollsFromFTo10)
{
    TOdometer odometer;
    odometer.SetDigitCount(2);
    odometer.SetBaseType(TBaseType::btHexadecimal);
    odometer.SetAnimationType(TAnimationType::atAsynchronous);
    odometer.SetFrameInterval(1);
    odometer.SetValue(0xF);
    ExpectShows(odometer, "0F");
    // The step carries into the upper cell, so the value becomes 0x10 and the text "10" once the
    // roll ends.
    odometer.StepUp();
    EXPECT_EQ(odometer.Value(), 0x10u);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !odometer.Rolling(); }));
    ExpectShows(odometer, "10");
}

TEST(OdometerTest, AsynchronousRollRunsOnTheTimer)
{
    TOdometer odometer;
    odometer.SetDigitCount(2);
    odometer.SetAnimationType(TAnimationType::atAsynchronous);
    odometer.SetFrameInterval(1);
    odometer.SetValue(1);
    EXPECT_EQ(odometer.Value(), 1u);
    EXPECT_TRUE(odometer.Rolling());
    ExpectShows(odometer, "00");  // nothing drawn before the first tick
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !odometer.Rolling(); }));
    ExpectShows(odometer, "01");

    odometer.SetValue(2);
    ASSERT_TRUE(odometer.Rolling());
    odometer.SetValue(7);  // any other change stops the roll and is drawn at once
    EXPECT_FALSE(odometer.Rolling());
    ExpectShows(odometer, "07");
}

struct LayoutChangeCase {
    const char* name;
    std::function<void(TOdometer&)> change;
    const char* shown;
};
void PrintTo(const LayoutChangeCase& c, std::ostream* os) { *os << c.name; }

class OdometerLayoutChangeTest : public ::testing::TestWithParam<LayoutChangeCase> {};

// A new layout is drawn at once; the roll of the old one must not paint over it afterwards.
TEST_P(OdometerLayoutChangeTest, EndsARunningRoll)
{
    TOdometer odometer;
    odometer.SetDigitCount(2);
    odometer.SetAnimationType(TAnimationType::atAsynchronous);
    odometer.SetFrameInterval(1);
    // 10 then 11 is a step of one, so an asynchronous roll is running when the layout changes.
    odometer.SetValue(10);
    odometer.SetValue(11);
    ASSERT_TRUE(odometer.Rolling());
    GetParam().change(odometer);
    EXPECT_FALSE(odometer.Rolling());
    // Gives a roll timer that is still armed time to fire; the expected text shows that none
    // painted over the new layout.
    testsupport::SpinFor(30);
    ExpectShows(odometer, GetParam().shown);
}

// 11 with four decimal digits is "0011", and in hexadecimal it is "0B".
INSTANTIATE_TEST_SUITE_P(
    Changes, OdometerLayoutChangeTest,
    ::testing::Values(LayoutChangeCase{"DigitCount", [](TOdometer& o) { o.SetDigitCount(4); }, "0011"},
                      LayoutChangeCase{"BaseType", [](TOdometer& o) { o.SetBaseType(TBaseType::btHexadecimal); },
                                       "0B"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RollCase {
    const char* name;
    TBaseType base;
    int digits;
    std::uint32_t start;
    bool up;
    bool topToBottom;
    std::vector<CellLook> cells;  // halfway through the roll
};
void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }

class OdometerRollTest : public ::testing::TestWithParam<RollCase> {};

TEST_P(OdometerRollTest, MiddleFrameShowsBothFigures)
{
    const RollCase& c = GetParam();
    TOdometer odometer;
    odometer.SetBaseType(c.base);
    odometer.SetDigitCount(std::uint8_t(c.digits));
    odometer.SetIncTopToBottom(c.topToBottom);
    // The start is drawn still with no animation. Switching to asynchronous lets the step roll
    // while the ticks below drive it by hand.
    odometer.SetAnimationType(TAnimationType::atNone);
    odometer.SetValue(c.start);
    odometer.SetAnimationType(TAnimationType::atAsynchronous);
    c.up ? odometer.StepUp() : odometer.StepDown();
    for (int frame = 0; frame <= 10; ++frame) odometer.RollTimerTick();  // frames 0 to 10 of 0 to 20
    // 10 * 255 / 20 = 127, and 20 * 127 / 255 = 9 rows into the roll.
    const int o = kGlyphHeight * (10 * 255 / kGlyphHeight) / 255;
    ASSERT_EQ(o, 9);
    for (int i = 0; i < c.digits; ++i)
        EXPECT_EQ(ShownCell(odometer, i), ExpectedCell(odometer.DigitStrip(), c.cells[size_t(i)], o)) << "cell " << i;
}

using L = CellLook;
// Going from 09 to 10 rolls both cells. Eight hex digits cap the limit at 2147483647, so going
// down from 0 shows 7 in the first cell and F elsewhere. Going from 99 to 00 rolls both nines up.
INSTANTIATE_TEST_SUITE_P(
    Steps, OdometerRollTest,
    ::testing::Values(
        RollCase{"RisingDigit", TBaseType::btDecimal, 2, 0, true, false, {{L::Still, '0', '0'}, {L::Up, '0', '1'}}},
        RollCase{"NineWrapsUpToZero", TBaseType::btDecimal, 2, 9, true, false, {{L::Up, '0', '1'}, {L::Up, '9', '0'}}},
        RollCase{"ZeroWrapsDownToNine", TBaseType::btDecimal, 2, 10, false, false,
                 {{L::Down, '1', '0'}, {L::Down, '0', '9'}}},
        RollCase{"LimitToZero", TBaseType::btDecimal, 2, 99, true, false, {{L::Up, '9', '0'}, {L::Up, '9', '0'}}},
        RollCase{"ZeroToLimit", TBaseType::btDecimal, 2, 0, false, false,
                 {{L::Down, '0', '9'}, {L::Down, '0', '9'}}},
        RollCase{"TopToBottomSwapsTheDirection", TBaseType::btDecimal, 2, 9, true, true,
                 {{L::Down, '0', '1'}, {L::Down, '9', '0'}}},
        RollCase{"HexZeroToLimit", TBaseType::btHexadecimal, 8, 0, false, false,
                 {{L::Down, '0', '7'}, {L::Down, '0', 'F'}, {L::Down, '0', 'F'}, {L::Down, '0', 'F'},
                  {L::Down, '0', 'F'}, {L::Down, '0', 'F'}, {L::Down, '0', 'F'}, {L::Down, '0', 'F'}}},
        RollCase{"BinaryLimitToZero", TBaseType::btBinary, 2, 3, true, false, {{L::Up, '1', '0'}, {L::Up, '1', '0'}}},
        RollCase{"BinaryZeroToLimit", TBaseType::btBinary, 2, 0, false, false,
                 {{L::Down, '0', '1'}, {L::Down, '0', '1'}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdometerTest, DigitsThatAreNotNeighboursChangeAtOnce)
{
    TOdometer odometer;
    // 3 and 7 are not neighbours, so the cell shows 7 whole even at position 100. The same figure
    // twice shows it still, and position 255 is the end of a roll.
    odometer.ComposeDigitCell('3', '7', true, 100);
    EXPECT_EQ(Opaque(odometer.CellBitmap().Image()),
              ExpectedCell(odometer.DigitStrip(), {CellLook::Still, '3', '7'}, 0));
    odometer.ComposeDigitCell('4', '4', true, 100);
    EXPECT_EQ(Opaque(odometer.CellBitmap().Image()),
              ExpectedCell(odometer.DigitStrip(), {CellLook::Still, '4', '4'}, 0));
    odometer.ComposeDigitCell('4', '5', true, 255);  // a finished roll shows the new figure
    EXPECT_EQ(Opaque(odometer.CellBitmap().Image()),
              ExpectedCell(odometer.DigitStrip(), {CellLook::Still, '4', '5'}, 0));
}

struct TextCase {
    const char* name;
    std::string text;
    std::string expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class CounterTextTest : public ::testing::TestWithParam<TextCase> {};

// Each helper call runs when the parameter values are built, so the test only compares strings.
TEST_P(CounterTextTest, FormatsAndParses) { EXPECT_EQ(GetParam().text, GetParam().expected); }

// Decimal pads to the width but never truncates. Binary keeps only the low bits (13 = 1101 gives
// 101) and at most 32 of them, and parsing accepts lower-case hex and leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Helpers, CounterTextTest,
    ::testing::Values(TextCase{"DecimalPadded", FormatCounterText(TBaseType::btDecimal, 42, 6), "000042"},
                      TextCase{"DecimalNeverCut", FormatCounterText(TBaseType::btDecimal, 12345, 3), "12345"},
                      TextCase{"HexUpperCase", FormatCounterText(TBaseType::btHexadecimal, 255, 4), "00FF"},
                      TextCase{"BinaryLowBits", FormatCounterText(TBaseType::btBinary, 13, 3), "101"},
                      TextCase{"BinaryAtMost32Bits", FormatBinary(0x80000001u, 40),
                               "10000000000000000000000000000001"},
                      TextCase{"ParseHexLowerCase", std::to_string(ParseInBase("ff", 16)), "255"},
                      TextCase{"ParseBinary", std::to_string(ParseInBase("0101", 2)), "5"},
                      TextCase{"ParseDecimal", std::to_string(ParseInBase("0099", 10)), "99"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
