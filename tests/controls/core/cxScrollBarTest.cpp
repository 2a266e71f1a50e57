// The scroll bar driven with real mouse input, its timers on the manual clock.
#include "controls/core/cxScrollBar.h"

#include "PainterTestSupport.h"
#include "PixelMap.h"
#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

const char* CodeName(TScrollCode code)
{
    static const char* names[] = {"lineup", "linedown", "pageup", "pagedown", "position", "track", "top", "bottom", "end"};
    // The code's value indexes the array, so the names must follow TScrollCode's order and every
    // code must be below nine.
    return names[code];
}

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // On the manual clock timers never fire on their own, so repeats happen only through
        // Advance.
        TimerWindow()->SetManualClock(true);
        bar = Create<TcxScrollBar>();
        bar->SetBounds(0, 0, 121, 17);  // a track of 87 between two 17-pixel arrows
        bar->show();
        // OnChange logs the new position. OnScroll logs the code with the position passed by
        // reference, so tests see both what was asked and what became of it.
        bar->OnChange = [this](TObject*) { log.push_back("change " + std::to_string(bar->Position())); };
        bar->OnScroll = [this](TObject*, TScrollCode code, int& p) {
            log.push_back(std::string(CodeName(code)) + " " + std::to_string(p));
        };
    }
    void TearDown() override { bar.reset(); }
    // The cursor is where the mouse event says it is.
    void Press(QPoint p)
    {
        // The cursor and the event carry the same point, so code reading either one sees the same
        // position.
        QCursor::setPos(bar->mapToGlobal(p));
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, p);
    }
    void Move(QPoint p)
    {
        QCursor::setPos(bar->mapToGlobal(p));
        QTest::mouseMove(bar.get(), p);
    }
    void Release(QPoint p)
    {
        QCursor::setPos(bar->mapToGlobal(p));
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, p);
    }
    static void Advance(unsigned ms) { TimerWindow()->AdvanceClock(ms); }
    std::string Log()
    {
        std::string all;
        // Lines are joined with " | " and then cleared, so each check sees only the events since
        // the previous one.
        for (const auto& line : log) all += (all.empty() ? "" : " | ") + line;
        log.clear();
        return all;
    }

    paintertest::PainterUnits units;
    std::unique_ptr<TcxScrollBar> bar;
    std::vector<std::string> log;
};

// ---- range ----------------------------------------------------------------------------------

struct RangeCase {
    const char* name;
    int min, max, position, page;
    // Says whether SetScrollParams takes the values or throws.
    bool accepted;
};

class ScrollBarRangeTest : public ScrollBarTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ScrollBarRangeTest, InvertedRangesAndOversizedPagesAreRefusedAndChangeNothing)
{
    const RangeCase& c = GetParam();
    // A known state comes first, 0..100 at 40 with a page of 10, so a refused call can be shown to
    // leave it untouched.
    bar->SetScrollParams(0, 100, 40, 10);
    if (c.accepted) {
        bar->SetScrollParams(c.min, c.max, c.position, c.page);
        EXPECT_EQ(bar->Min(), c.min);
        EXPECT_EQ(bar->Max(), c.max);
        EXPECT_EQ(bar->PageSize(), c.page);
    } else {
        EXPECT_EQ(testsupport::ThrownMessage([&] { bar->SetScrollParams(c.min, c.max, c.position, c.page); }),
                  "Scrollbar property out of range");
        // A refused call changes none of max, page or position.
        EXPECT_EQ(bar->Max(), 100);
        EXPECT_EQ(bar->PageSize(), 10);
        EXPECT_EQ(bar->Position(), 40);
    }
}

// A page may cover the whole range, max - min + 1 values, but no more. For 0..9 a page of 10 is
// taken and 11 refused; for -50..-10 a page of 42 is refused against 41. A max below min is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ScrollBarRangeTest,
    ::testing::Values(RangeCase{"max_below_min", 10, 5, 7, 0, false},
                      RangeCase{"page_beyond_the_range", 0, 9, 0, 11, false},
                      RangeCase{"page_of_the_whole_range", 0, 9, 0, 10, true},
                      RangeCase{"negative_range", -50, -10, -30, 5, true},
                      RangeCase{"negative_range_page_beyond_it", -50, -10, -30, 42, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBarTest, PositionsAreClampedAndEveryRealChangeIsReportedOnce)
{
    // SetPosition(30) logs one change, and raising the minimum above it moves the position to 50
    // and logs a second.
    bar->SetPosition(30);
    bar->SetMin(50);  // above the position: it follows
    EXPECT_EQ(bar->Position(), 50);
    EXPECT_EQ(Log(), "change 30 | change 50");
    bar->SetScrollParams(50, 100, 50, 0);  // the same again: nothing
    // 500 is clamped to the max, 100, and logged once.
    bar->SetPosition(500);
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_EQ(Log(), "change 100");
}

TEST_F(ScrollBarTest, APositionChangeEnablesADisabledBar)
{
    bar->SetEnabled(false);
    EXPECT_TRUE(bar->ViewInfo().ThumbRect().IsEmpty());  // a disabled bar has no thumb
    EXPECT_EQ(bar->PartState(sbpLineUp), cxbsDisabled);
    // Setting a position re-enables the bar, which gets its thumb back.
    bar->SetPosition(10);
    EXPECT_TRUE(bar->Enabled());
    EXPECT_FALSE(bar->ViewInfo().ThumbRect().IsEmpty());
}

TEST_F(ScrollBarTest, ChangingTheKindSwapsTheSizeExceptWhileLoading)
{
    // Turned vertical, the 121 by 17 bar becomes 17 by 121, with the line-down arrow on its last
    // 17 rows, 104 to 121.
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->Width(), 17);
    EXPECT_EQ(bar->Height(), 121);
    EXPECT_EQ(bar->ViewInfo().LineDownRect(), Rect(0, 104, 17, 121));
    // Between BeginLoad and EndLoad the kind changes without swapping the size, so the width stays
    // 17.
    bar->BeginLoad();
    bar->SetKind(sbHorizontal);
    bar->EndLoad();
    EXPECT_EQ(bar->Width(), 17);
}

// ---- thumb ----------------------------------------------------------------------------------

struct ThumbCase {
    const char* name;
    int width, min, max, position, page;
    // The expected thumb rectangle; an empty one means the bar shows no thumb.
    TRect thumb;
};

class ScrollBarThumbTest : public ScrollBarTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(ScrollBarThumbTest, TheThumbStandsForThePositionAndThePage)
{
    const ThumbCase& c = GetParam();
    bar->SetBounds(0, 0, c.width, 17);
    bar->SetScrollParams(c.min, c.max, c.position, c.page);
    EXPECT_EQ(bar->ViewInfo().ThumbRect(), c.thumb);
}

// With page 0 a 17-pixel thumb moves over 70 free pixels, so 50 of 100 gives 17 + 35 = 52. A page
// of 50 out of 100 values gives 87 × 50 / 100 = 43.5, rounded to 44, ending at 104 from 60. A page
// of 1 in 10000 is under a pixel, yet an 8-pixel thumb is expected. Width 40 leaves a 6-pixel
// track. The INT_MIN..INT_MAX cases span more values than an int holds and still give 52, or
// 82..104 for a quarter-range page.
INSTANTIATE_TEST_SUITE_P(
    Thumbs, ScrollBarThumbTest,
    ::testing::Values(ThumbCase{"fixed_at_the_start", 121, 0, 100, 0, 0, {17, 0, 34, 17}},
                      ThumbCase{"fixed_at_the_end", 121, 0, 100, 100, 0, {87, 0, 104, 17}},
                      ThumbCase{"fixed_halfway", 121, 0, 100, 50, 0, {52, 0, 69, 17}},
                      ThumbCase{"proportional_half_page", 121, 0, 99, 0, 50, {17, 0, 61, 17}},
                      ThumbCase{"proportional_at_the_end", 121, 0, 99, 99, 50, {60, 0, 104, 17}},
                      ThumbCase{"tiny_page_is_made_long_enough", 121, 0, 9999, 0, 1, {17, 0, 25, 17}},
                      ThumbCase{"no_range_no_thumb", 121, 5, 5, 5, 1, {}},
                      // A page of the whole range leaves the thumb nothing to move in.
                      ThumbCase{"whole_range_page_at_the_start", 121, 0, 9, 9, 10, {17, 0, 104, 17}},
                      ThumbCase{"too_short_for_a_thumb", 40, 0, 100, 0, 0, {}},
                      // Half of the 87-pixel track rounds to 44.
                      ThumbCase{"paged_length_rounds_to_the_nearest_pixel", 121, 0, 9, 0, 5, {17, 0, 61, 17}},
                      ThumbCase{"whole_int_range_fixed_halfway", 121, INT_MIN, INT_MAX, 0, 0, {52, 0, 69, 17}},
                      ThumbCase{"whole_int_range_paged_at_the_end", 121, INT_MIN, INT_MAX, INT_MAX, 1 << 30,
                                {82, 0, 104, 17}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- mouse ----------------------------------------------------------------------------------

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsAfter400msThenEvery60msAndPausesOffIt)
{
    // The first step comes with the press itself. The repeat starts 400 ms later (399 ms still
    // gives 1) and then adds one every 60 ms, so 180 ms more reaches 5.
    Press({110, 8});  // the line-down arrow
    EXPECT_EQ(bar->Position(), 1);
    EXPECT_EQ(bar->PressedPart(), sbpLineDown);
    Advance(399);
    EXPECT_EQ(bar->Position(), 1);
    Advance(1);
    EXPECT_EQ(bar->Position(), 2);
    Advance(180);
    EXPECT_EQ(bar->Position(), 5);
    Move({60, 8});  // off the arrow: the repeat waits
    Advance(300);
    EXPECT_EQ(bar->Position(), 5);
    // Back on the arrow, the repeat resumes: one more step after 60 ms.
    Move({112, 5});
    Advance(60);
    EXPECT_EQ(bar->Position(), 6);
    log.clear();
    // Release reports the end with the final position and stops the repeat, so 300 ms later
    // nothing has changed and no part is pressed.
    Release({112, 5});
    EXPECT_EQ(Log(), "end 6");
    Advance(300);
    EXPECT_EQ(bar->Position(), 6);
    EXPECT_EQ(bar->PressedPart(), sbpNone);
}

TEST_F(ScrollBarTest, APageAreaStepsByTheLargeChangeUntilTheThumbReachesThePointer)
{
    // The press steps at once by the large change, logging pagedown 20 before the change. Then,
    // after 400 ms and every 60 ms after that, it adds 20 more.
    bar->SetLargeChange(20);
    Press({95, 8});  // the page-down area
    EXPECT_EQ(Log(), "pagedown 20 | change 20");
    Advance(400);
    EXPECT_EQ(bar->Position(), 40);
    Advance(60);
    EXPECT_EQ(bar->Position(), 60);
    Advance(60);
    EXPECT_EQ(bar->Position(), 80);
    Advance(60);  // the thumb (87..104) now lies under the pointer: the repeat stops
    EXPECT_EQ(bar->Position(), 100);
    // Once the repeat has stopped, more time adds nothing.
    Advance(600);
    EXPECT_EQ(bar->Position(), 100);
    Release({95, 8});
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksToThePixelAndCommitsOnRelease)
{
    Press({25, 8});  // the thumb, 17..34
    EXPECT_EQ(Log(), "track 0");
    Move({60, 8});  // 35 pixels of a 70-pixel free track
    // 35 of the 70 free pixels is half the range, 50, with the thumb at 52..69.
    EXPECT_EQ(bar->ViewInfo().ThumbRect(), Rect(52, 0, 69, 17));
    EXPECT_EQ(bar->Position(), 50);
    Move({150, 20});  // beyond the end, within the tracking area: the thumb stops at the arrow
    EXPECT_EQ(bar->ViewInfo().ThumbRect(), Rect(87, 0, 104, 17));
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_EQ(Log(), "track 50 | track 100");
    // Release commits with a position code and then an end code, both at 100.
    Release({150, 20});
    EXPECT_EQ(Log(), "position 100 | end 100");
    EXPECT_EQ(bar->Position(), 100);
}

struct DragCase {
    const char* name;
    // The drag is let go at moveTo; position is the expected result.
    int min, max, page, moveTo, position;
};

class ScrollBarDragTest : public ScrollBarTest, public ::testing::WithParamInterface<DragCase> {};

// The thumb is picked up at x 20 (it starts at the track's start, 17) and let go at moveTo.
TEST_P(ScrollBarDragTest, TheThumbLetGoGivesThePositionItStandsFor)
{
    const DragCase& c = GetParam();
    // Starting at the minimum puts the thumb at the track's start, under the press at x 20.
    bar->SetScrollParams(c.min, c.max, c.min, c.page);
    Press({20, 8});
    Move({c.moveTo, 8});
    Release({c.moveTo, 8});
    EXPECT_EQ(bar->Position(), c.position);
}

// For 0..99 with a page of 10, the largest position is 99 - 10 + 1 = 90. Across the whole int
// range, a 35-pixel move (20 to 55) of the 70 free pixels lands on 0, the middle, and going past
// the end gives INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Drags, ScrollBarDragTest,
    ::testing::Values(DragCase{"paged_past_the_end_stops_a_page_short", 0, 99, 10, 150, 90},
                      DragCase{"whole_int_range_halfway", INT_MIN, INT_MAX, 0, 55, 0},
                      DragCase{"whole_int_range_past_the_end", INT_MIN, INT_MAX, 0, 150, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBarTest, DraggingFarOffTheBarSnapsTheThumbBack)
{
    bar->SetPosition(10);
    log.clear();
    // Read from the view info so the press lands 3 pixels inside the thumb, wherever position 10
    // put it.
    const int thumbLeft = bar->ViewInfo().ThumbRect().Left;
    Press({thumbLeft + 3, 8});
    Move({thumbLeft + 30, 8});
    EXPECT_NE(bar->Position(), 10);
    Move({thumbLeft + 30, 17 + 137});  // more than 136 pixels below
    // Once the pointer is too far off, the position and the thumb return to where the drag began.
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_EQ(bar->ViewInfo().ThumbRect().Left, thumbLeft);
    Move({thumbLeft + 30, 8});  // back in reach: it follows again
    EXPECT_NE(bar->Position(), 10);
    Release({thumbLeft + 30, 8});
}

TEST_F(ScrollBarTest, UnlimitedTrackingFollowsThePointerAnywhere)
{
    // With unlimited tracking a point 500 pixels below the bar still moves the thumb: x 60 gives
    // 50, as in a drag inside the bar.
    bar->SetUnlimitedTracking(true);
    Press({25, 8});
    Move({60, 500});
    EXPECT_EQ(bar->Position(), 50);
    Release({60, 500});
}

TEST_F(ScrollBarTest, OnScrollMayChangeThePositionWhichIsThenClamped)
{
    // Only line-down requests are changed, to 1000, and the bar clamps that to its max, 100.
    bar->OnScroll = [](TObject*, TScrollCode code, int& p) {
        if (code == scLineDown) p = 1000;
    };
    Press({110, 8});
    EXPECT_EQ(bar->Position(), 100);
    Release({110, 8});
}

TEST_F(ScrollBarTest, DisablingEndsTheMouseOperation)
{
    // The press gives position 1. Disabling ends the press, so no repeat follows even after 1000
    // ms.
    Press({110, 8});
    bar->SetEnabled(false);
    EXPECT_EQ(bar->PressedPart(), sbpNone);
    Advance(1000);
    EXPECT_EQ(bar->Position(), 1);
}

// ---- painting -------------------------------------------------------------------------------

struct StyleCase {
    const char* name;
    TcxLookAndFeelKind kind;
};

// The bar shows exactly what its painter draws for each part in its state.
class ScrollBarStyleTest : public ScrollBarTest, public ::testing::WithParamInterface<StyleCase> {
protected:
    // Builds the expected image by asking the bar's own painter for the background and for every
    // non-empty part in its current state.
    void ExpectPaintedAsThePainterDraws()
    {
        bar->Repaint();
        TBitmap expected(bar->Width(), bar->Height());
        TcxCanvas canvas(&expected.Canvas());
        const TcxCustomLookAndFeelPainterClass painter = bar->Painter();
        painter->PaintScrollBarBackground(canvas, bar->ClientRect(), true);
        const TcxScrollBarViewInfo& info = bar->ViewInfo();
        for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown})
            if (!info.PartRect(part).IsEmpty())
                painter->PaintScrollBarPart(canvas, true, info.PartRect(part), part, bar->PartState(part));
        // Both images are converted to RGB32, so the comparison is of pixel colours, not of image
        // formats.
        EXPECT_TRUE(bar->Surface().convertToFormat(QImage::Format_RGB32) ==
                    expected.Image().convertToFormat(QImage::Format_RGB32));
    }
};

TEST_P(ScrollBarStyleTest, PaintsEachPartThroughItsStylesPainterInItsState)
{
    bar->LookAndFeel().SetKind(GetParam().kind);
    // A page of 25 at position 30 in 0..99 gives a thumb with page areas on both sides, so every
    // part gets painted.
    bar->SetScrollParams(0, 99, 30, 25);
    ExpectPaintedAsThePainterDraws();

    Move({5, 5});  // hot
    EXPECT_EQ(bar->PartState(sbpLineUp), cxbsHot);
    ExpectPaintedAsThePainterDraws();

    Press({110, 8});  // pressed
    EXPECT_EQ(bar->PartState(sbpLineDown), cxbsPressed);
    EXPECT_EQ(bar->PartState(sbpLineUp), cxbsNormal);
    ExpectPaintedAsThePainterDraws();
    // The release comes before disabling, so no press carries over into the disabled check.
    Release({110, 8});

    bar->SetEnabled(false);  // disabled: no thumb, every part disabled
    EXPECT_EQ(bar->PartState(sbpLineDown), cxbsDisabled);
    ExpectPaintedAsThePainterDraws();
}

INSTANTIATE_TEST_SUITE_P(Styles, ScrollBarStyleTest,
                         ::testing::Values(StyleCase{"standard", lfStandard}, StyleCase{"flat", lfFlat},
                                           StyleCase{"ultraflat", lfUltraFlat}, StyleCase{"office2003", lfOffice11}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pixels --------------------------------------------------------------------------------

// A 36 by 9 bar with 9-pixel arrows and its thumb on pixels 13 to 20, in the test palette (o, p: the
// UltraFlat faces of a hot and a pressed part).
#define ROWS9(a, b, c, d, e, f, g, h, i) a "\n" b "\n" c "\n" d "\n" e "\n" f "\n" g "\n" h "\n" i "\n"
// Each constant is nine rows of 36 letters, one per pixel, in the colours of the legend that the
// pixel test builds.
const char* const kStandardNormal = ROWS9(
    "FFFFFFFFDHFHFFFFFFFFDHFHFHFFFFFFFFFD", "FHHHHHHSDFHFHFHHHHHSDFHFHFHFHHHHHHSD", "FHFFFFFSDHFHFFHFFFFSDHFHFHFFHFFFFFSD",
    "FHFFTFFSDFHFHFHFFFFSDFHFHFHFHFTFFFSD", "FHFTTFFSDHFHFFHFFFFSDHFHFHFFHFTTFFSD", "FHFFTFFSDFHFHFHFFFFSDFHFHFHFHFTFFFSD",
    "FHFFFFFSDHFHFFHFFFFSDHFHFHFFHFFFFFSD", "FSSSSSSSDFHFHFSSSSSSDFHFHFHFSSSSSSSD", "DDDDDDDDDHFHFDDDDDDDDHFHFHFDDDDDDDDD");
const char* const kStandardPressedLineDown = ROWS9(
    "FFFFFFFFDHFHFFFFFFFFDHFHFHFSSSSSSSSS", "FHHHHHHSDFHFHFHHHHHSDFHFHFHSFFFFFFFS", "FHFFFFFSDHFHFFHFFFFSDHFHFHFSFFFFFFFS",
    "FHFFTFFSDFHFHFHFFFFSDFHFHFHSFFFFFFFS", "FHFTTFFSDHFHFFHFFFFSDHFHFHFSFFFTFFFS", "FHFFTFFSDFHFHFHFFFFSDFHFHFHSFFFTTFFS",
    "FHFFFFFSDHFHFFHFFFFSDHFHFHFSFFFTFFFS", "FSSSSSSSDFHFHFSSSSSSDFHFHFHSFFFFFFFS", "DDDDDDDDDHFHFDDDDDDDDHFHFHFSSSSSSSSS");
const char* const kStandardDisabled = ROWS9(
    "FFFFFFFFDHFHFHFHFHFHFHFHFHFFFFFFFFFD", "FHHHHHHSDFHFHFHFHFHFHFHFHFHFHHHHHHSD", "FHFFFFFSDHFHFHFHFHFHFHFHFHFFHFFFFFSD",
    "FHFFSFFSDFHFHFHFHFHFHFHFHFHFHFSFFFSD", "FHFSSHFSDHFHFHFHFHFHFHFHFHFFHFSSFFSD", "FHFFSHFSDFHFHFHFHFHFHFHFHFHFHFSHHFSD",
    "FHFFFHFSDHFHFHFHFHFHFHFHFHFFHFFHFFSD", "FSSSSSSSDFHFHFHFHFHFHFHFHFHFSSSSSSSD", "DDDDDDDDDHFHFHFHFHFHFHFHFHFDDDDDDDDD");
const char* const kFlatNormal = ROWS9(
    "HHHHHHHHSHFHFHHHHHHHSHFHFHFHHHHHHHHS", "HFFFFFFFSFHFHHFFFFFFSFHFHFHHFFFFFFFS", "HFFFFFFFSHFHFHFFFFFFSHFHFHFHFFFFFFFS",
    "HFFFTFFFSFHFHHFFFFFFSFHFHFHHFFTFFFFS", "HFFTTFFFSHFHFHFFFFFFSHFHFHFHFFTTFFFS", "HFFFTFFFSFHFHHFFFFFFSFHFHFHHFFTFFFFS",
    "HFFFFFFFSHFHFHFFFFFFSHFHFHFHFFFFFFFS", "HFFFFFFFSFHFHHFFFFFFSFHFHFHHFFFFFFFS", "SSSSSSSSSHFHFSSSSSSSSHFHFHFSSSSSSSSS");
const char* const kFlatPressedLineDown = ROWS9(
    "HHHHHHHHSHFHFHHHHHHHSHFHFHFSSSSSSSSH", "HFFFFFFFSFHFHHFFFFFFSFHFHFHSFFFFFFFH", "HFFFFFFFSHFHFHFFFFFFSHFHFHFSFFFFFFFH",
    "HFFFTFFFSFHFHHFFFFFFSFHFHFHSFFFFFFFH", "HFFTTFFFSHFHFHFFFFFFSHFHFHFSFFFTFFFH", "HFFFTFFFSFHFHHFFFFFFSFHFHFHSFFFTTFFH",
    "HFFFFFFFSHFHFHFFFFFFSHFHFHFSFFFTFFFH", "HFFFFFFFSFHFHHFFFFFFSFHFHFHSFFFFFFFH", "SSSSSSSSSHFHFSSSSSSSSHFHFHFHHHHHHHHH");
const char* const kFlatDisabled = ROWS9(
    "HHHHHHHHSHFHFHFHFHFHFHFHFHFHHHHHHHHS", "HFFFFFFFSFHFHFHFHFHFHFHFHFHHFFFFFFFS", "HFFFFFFFSHFHFHFHFHFHFHFHFHFHFFFFFFFS",
    "HFFFSFFFSFHFHFHFHFHFHFHFHFHHFFSFFFFS", "HFFSSHFFSHFHFHFHFHFHFHFHFHFHFFSSFFFS", "HFFFSHFFSFHFHFHFHFHFHFHFHFHHFFSHHFFS",
    "HFFFFHFFSHFHFHFHFHFHFHFHFHFHFFFHFFFS", "HFFFFFFFSFHFHFHFHFHFHFHFHFHHFFFFFFFS", "SSSSSSSSSHFHFHFHFHFHFHFHFHFSSSSSSSSS");
const char* const kUltraFlatNormal = ROWS9(
    "TTTTTTTTTHFHFTTTTTTTTHFHFHFTTTTTTTTT", "TFFFFFFFTFHFHTFFFFFFTFHFHFHTFFFFFFFT", "TFFFFTFFTHFHFTFFFFFFTHFHFHFTFFTFFFFT",
    "TFFFTTFFTFHFHTFFFFFFTFHFHFHTFFTTFFFT", "TFFTTTFFTHFHFTFFFFFFTHFHFHFTFFTTTFFT", "TFFFTTFFTFHFHTFFFFFFTFHFHFHTFFTTFFFT",
    "TFFFFTFFTHFHFTFFFFFFTHFHFHFTFFTFFFFT", "TFFFFFFFTFHFHTFFFFFFTFHFHFHTFFFFFFFT", "TTTTTTTTTHFHFTTTTTTTTHFHFHFTTTTTTTTT");
const char* const kUltraFlatHotLineUp = ROWS9(
    "hhhhhhhhhHFHFTTTTTTTTHFHFHFTTTTTTTTT", "hooooooohFHFHTFFFFFFTFHFHFHTFFFFFFFT", "hooooToohHFHFTFFFFFFTHFHFHFTFFTFFFFT",
    "hoooTToohFHFHTFFFFFFTFHFHFHTFFTTFFFT", "hooTTToohHFHFTFFFFFFTHFHFHFTFFTTTFFT", "hoooTToohFHFHTFFFFFFTFHFHFHTFFTTFFFT",
    "hooooToohHFHFTFFFFFFTHFHFHFTFFTFFFFT", "hooooooohFHFHTFFFFFFTFHFHFHTFFFFFFFT", "hhhhhhhhhHFHFTTTTTTTTHFHFHFTTTTTTTTT");
const char* const kUltraFlatPressedLineDown = ROWS9(
    "TTTTTTTTTHFHFTTTTTTTTHFHFHFhhhhhhhhh", "TFFFFFFFTFHFHTFFFFFFTFHFHFHhppppppph", "TFFFFTFFTHFHFTFFFFFFTHFHFHFhpptpppph",
    "TFFFTTFFTFHFHTFFFFFFTFHFHFHhppttppph", "TFFTTTFFTHFHFTFFFFFFTHFHFHFhpptttpph", "TFFFTTFFTFHFHTFFFFFFTFHFHFHhppttppph",
    "TFFFFTFFTHFHFTFFFFFFTHFHFHFhpptpppph", "TFFFFFFFTFHFHTFFFFFFTFHFHFHhppppppph", "TTTTTTTTTHFHFTTTTTTTTHFHFHFhhhhhhhhh");
const char* const kUltraFlatDisabled = ROWS9(
    "SSSSSSSSSHFHFHFHFHFHFHFHFHFSSSSSSSSS", "SFFFFFFFSFHFHFHFHFHFHFHFHFHSFFFFFFFS", "SFFFFSFFSHFHFHFHFHFHFHFHFHFSFFSFFFFS",
    "SFFFSSHFSFHFHFHFHFHFHFHFHFHSFFSSFFFS", "SFFSSSHFSHFHFHFHFHFHFHFHFHFSFFSSSFFS", "SFFFSSHFSFHFHFHFHFHFHFHFHFHSFFSSHHFS",
    "SFFFFSHFSHFHFHFHFHFHFHFHFHFSFFSHHFFS", "SFFFFFHFSFHFHFHFHFHFHFHFHFHSFFFHFFFS", "SSSSSSSSSHFHFHFHFHFHFHFHFHFSSSSSSSSS");
#undef ROWS9

// Sets the state a pixel case puts the bar in before its picture is taken.
enum class BarState { Normal, HotLineUp, PressedLineDown, Disabled };

struct PixelCase {
    const char* name;
    TcxLookAndFeelKind kind;
    BarState state;
    const char* rows;
};

class ScrollBarPixelTest : public ScrollBarTest, public ::testing::WithParamInterface<PixelCase> {
protected:
    void SetUp() override
    {
        // The metric is set before the base SetUp creates the bar, so the bar gets 9-pixel arrows.
        // TearDown resets it only after the bar is gone.
        SetSystemMetric(SM_CYHSCROLL, 9);
        ScrollBarTest::SetUp();
    }
    void TearDown() override
    {
        ScrollBarTest::TearDown();
        ResetSystemMetrics();
    }
};

TEST_P(ScrollBarPixelTest, ShowsEachPartOfItsStyleInItsState)
{
    const PixelCase& c = GetParam();
    bar->LookAndFeel().SetKind(c.kind);
    bar->SetBounds(0, 0, 36, 9);
    bar->SetScrollParams(0, 99, 30, 25);
    // Moving to (4, 4) hovers over the line-up arrow on pixels 0..8. A press at (31, 4) holds the
    // line-down arrow on pixels 27..35.
    switch (c.state) {
    case BarState::Normal: break;
    case BarState::HotLineUp: Move({4, 4}); break;
    case BarState::PressedLineDown: Press({31, 4}); break;
    case BarState::Disabled: bar->SetEnabled(false); break;
    }
    bar->Repaint();
    // Two letters are added to the shared legend for the UltraFlat hot and pressed button faces,
    // which the UltraFlat rows use.
    std::map<TColor, char> legend = paintertest::TestLegend();
    legend[TcxUltraFlatLookAndFeelPainter::Instance()->ButtonFaceColor(cxbsHot)] = 'o';
    legend[TcxUltraFlatLookAndFeelPainter::Instance()->ButtonFaceColor(cxbsPressed)] = 'p';
    EXPECT_EQ(testsupport::PixelMap(bar->Surface(), legend), c.rows);
    // The pressed case is released so the press does not stay active into TearDown.
    if (c.state == BarState::PressedLineDown) Release({31, 4});
}

// Hot parts of the Standard and Flat styles look normal; without visual styles the Office 2003
// style draws its bar as Standard does.
INSTANTIATE_TEST_SUITE_P(
    Styles, ScrollBarPixelTest,
    ::testing::Values(PixelCase{"standard_normal", lfStandard, BarState::Normal, kStandardNormal},
                      PixelCase{"standard_hot", lfStandard, BarState::HotLineUp, kStandardNormal},
                      PixelCase{"standard_pressed", lfStandard, BarState::PressedLineDown, kStandardPressedLineDown},
                      PixelCase{"standard_disabled", lfStandard, BarState::Disabled, kStandardDisabled},
                      PixelCase{"flat_normal", lfFlat, BarState::Normal, kFlatNormal},
                      PixelCase{"flat_hot", lfFlat, BarState::HotLineUp, kFlatNormal},
                      PixelCase{"flat_pressed", lfFlat, BarState::PressedLineDown, kFlatPressedLineDown},
                      PixelCase{"flat_disabled", lfFlat, BarState::Disabled, kFlatDisabled},
                      PixelCase{"ultraflat_normal", lfUltraFlat, BarState::Normal, kUltraFlatNormal},
                      PixelCase{"ultraflat_hot", lfUltraFlat, BarState::HotLineUp, kUltraFlatHotLineUp},
                      PixelCase{"ultraflat_pressed", lfUltraFlat, BarState::PressedLineDown, kUltraFlatPressedLineDown},
                      PixelCase{"ultraflat_disabled", lfUltraFlat, BarState::Disabled, kUltraFlatDisabled},
                      PixelCase{"office2003_normal", lfOffice11, BarState::Normal, kStandardNormal},
                      PixelCase{"office2003_pressed", lfOffice11, BarState::PressedLineDown, kStandardPressedLineDown},
                      PixelCase{"office2003_disabled", lfOffice11, BarState::Disabled, kStandardDisabled}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

