// The pump panel driven offscreen through its properties, button clicks and fuelling ticks.
#include "app/uBombaClass.h"

#include "platform/DateUtils.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "widgets/ZimCurrencyEdit.h"
#include "qel/uQelClass_records.h"
#include "widgets/Lcd99.h"
#include "widgets/Odometer.h"

#include "TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace {

using app::MonotonicMs;
using app::TPump;
using app::TSimBomba;
using platform::TDateTime;

// One second as a TDateTime, which counts in days, so the clock moves below add whole seconds.
constexpr TDateTime kOneSecond = 1.0 / 86400;

// Converts a platform colour to a QColor so that palette colours can be compared in expectations.
QColor QtColour(platform::TColor color) { return QColor::fromRgb(platform::ColorToQRgb(color)); }

// The status is shown as the bottom panel's window colour, so this reads that palette entry.
QColor StatusColour(const TSimBomba& pump) { return pump.BottomPanel->palette().color(QPalette::Window); }

// A panel as the window sets one up, with a clock the test moves and dialogs the test answers.
class PumpPanel : public ::testing::Test {
protected:
    // Pump number 7 turns up later as the finished record's nozzle and in the totalizer message.
    PumpPanel() { pump.Model().PumpNumber = 7; }

    // Lift and HangUpByHand click the same checkable nozzle button. Each click toggles it, so the
    // two calls must alternate.
    void Lift() { pump.NozzleButton->click(); }
    void HangUpByHand() { pump.NozzleButton->click(); }
    // Clicking a disabled flow button does nothing, and the controlled-pump test relies on that.
    void OpenFlow() { pump.FlowButton->click(); }
    void Ticks(int n)
    {
        // Calls the tick handler directly, so the tests run without waiting for FlowTimer.
        for (int i = 0; i < n; ++i) pump.FuelTimerTick();
    }
    // Lifts, lets fuel flow for `ticks` ticks and hangs up.
    void Fuel(int ticks)
    {
        Lift();
        OpenFlow();
        Ticks(ticks);
        HangUpByHand();
    }
    void SetLitreTotal(double litres)
    {
        // Keeps the amount total and replaces only the litre total.
        pump.Model().RestoreTotals(litres, pump.Model().AmountTotal(), 0);
        pump.SetLts(0);  // the counter follows the total
    }

    platform::ScopedFormatSettings dot{platform::TFormatSettings::Dot()};
    // The simulated clock's starting moment; tests assign to `now` to move time.
    TDateTime now = platform::EncodeDate(2024, 3, 5) + platform::EncodeTime(10, 0, 0, 0);
    // Declared before the panel, so the panel is built with this clock already in place and is
    // destroyed before the clock is removed.
    platform::ScopedNowSource clock{[this] { return now; }};
    // With no parent widget the panel is a top-level widget owned by the fixture.
    TSimBomba pump{nullptr};
};

// ---- construction -----------------------------------------------------------------------------

TEST_F(PumpPanel, ErrorBoxIsGreyBoxAndAll)
{
    pump.show();
    const QImage image = pump.ErrorBox->grab().toImage();
    const QRgb grey = QtColour(platform::clGray).rgb();
    // Two pixels from the right edge and halfway down, the box background must be exactly clGray.
    EXPECT_EQ(image.pixel(image.width() - 2, image.height() / 2), grey);
    // The indicator square, left of the caption, is no lighter than the box around it.
    int light = 0;
    // Scans the leftmost square of the image, as wide as the image is tall, where the indicator
    // sits, and counts pixels brighter than grey level 0xC0.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.height(); ++x) light += qGray(image.pixel(x, y)) > 0xC0;
    EXPECT_EQ(light, 0);
}

TEST_F(PumpPanel, ChildControlsSitWhereThePanelPutsThem)
{
    // The panel is 99 x 200 with a 4-pixel bevel and border; the display panel fills what the
    // bottom panel and the error box, both aligned to the bottom, leave.
    EXPECT_EQ(pump.geometry(), QRect(10, 10, 99, 200));
    const QWidget* display = pump.DisplayPanel;
    const QWidget* bottom = pump.BottomPanel;
    // The stacking as numbers: the bottom panel spans 127 to 179, the error box 179 to 196, and
    // the 4-pixel border brings the height to 200. Each of the three is 99 - 2 x 4 = 91 wide.
    const struct {
        const char* name;
        const QWidget* control;
        QRect rect;
        const QWidget* parent;
    } cases[] = {
        {"ErrorBox", pump.ErrorBox, QRect(4, 179, 91, 17), &pump},
        {"BottomPanel", pump.BottomPanel, QRect(4, 127, 91, 52), &pump},
        {"DisplayPanel", pump.DisplayPanel, QRect(4, 4, 91, 123), &pump},
        {"ValueLcd", pump.ValueLcd, QRect(3, 8, 84, 17), display},
        {"LitreLcd", pump.LitreLcd, QRect(3, 32, 84, 17), display},
        {"PriceLcd", pump.PriceLcd, QRect(25, 56, 62, 17), display},
        {"MillionsLcd", pump.MillionsLcd, QRect(3, 56, 13, 17), display},
        {"NozzleButton", pump.NozzleButton, QRect(30, 76, 23, 23), display},
        {"FlowButton", pump.FlowButton, QRect(58, 76, 23, 23), display},
        {"TotalOdometer", pump.TotalOdometer, QRect(0, 105, 90, 20), display},
        {"AmountTotalEdit", pump.AmountTotalEdit, QRect(7, 0, 77, 16), bottom},
        {"LitreTotalEdit", pump.LitreTotalEdit, QRect(7, 16, 77, 16), bottom},
        {"FactorEdit", pump.FactorEdit, QRect(7, 32, 77, 16), bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rects are in parent coordinates, so display children are placed relative to DisplayPanel
        // and the totals edits relative to BottomPanel.
        EXPECT_EQ(c.control->geometry(), c.rect);
        EXPECT_EQ(c.control->parentWidget(), c.parent);
    }
    EXPECT_EQ(pump.NumberLabel->pos(), QPoint(2, 76));
    EXPECT_EQ(pump.NumberLabel->parentWidget(), display);
}

TEST_F(PumpPanel, StartsAsAControlledPumpWithItsDisplaysAndSettings)
{
    // A new panel is in mode C and not released, so its status letter is "B".
    EXPECT_EQ(pump.Modo(), "C");
    EXPECT_FALSE(pump.Liberada());
    EXPECT_EQ(pump.Status(), "B");
    EXPECT_EQ(pump.ValueLcd->Value(), "0.00");
    EXPECT_EQ(pump.LitreLcd->Value(), "0.000");
    EXPECT_EQ(pump.PriceLcd->Value(), "1.234");
    EXPECT_EQ(pump.MillionsLcd->Value(), "0");
    EXPECT_EQ(pump.ValueLcd->DigitNum(), 6);
    EXPECT_EQ(pump.PriceLcd->DigitNum(), 4);
    EXPECT_EQ(pump.MillionsLcd->DigitNum(), 1);
    EXPECT_EQ(pump.ValueLcd->OffColor(), 0x303030);
    EXPECT_EQ(pump.ValueLcd->OnColor(), platform::clLime);
    EXPECT_EQ(pump.TotalOdometer->DigitCount(), 6);
    EXPECT_EQ(pump.TotalOdometer->Value(), 0u);
    EXPECT_EQ(pump.VirgLt(), 3);
    EXPECT_EQ(pump.VirgPu(), 3);
    // One tick delivers 0.034 litres, the figure that all later tick arithmetic uses.
    EXPECT_DOUBLE_EQ(pump.QuantidadeIncremento(), 0.034);
    EXPECT_FALSE(pump.Arredonda());
    // The timer has a 50 ms interval and stays idle until the nozzle is lifted.
    EXPECT_EQ(pump.FlowTimer->interval(), 50);
    EXPECT_FALSE(pump.FlowTimer->isActive());
    EXPECT_FALSE(pump.FlowButton->isEnabled());
    EXPECT_TRUE(pump.NozzleButton->isCheckable());
    EXPECT_TRUE(pump.FlowButton->isCheckable());
    EXPECT_EQ(pump.ErrorBox->text(), "Simular Erro");
    EXPECT_FALSE(pump.ErrorBox->isChecked());
    EXPECT_FALSE(pump.AmountTotalEdit->isEnabled());
    EXPECT_EQ(pump.FactorEdit->DisplayFormat(), ",0.0000000");
    EXPECT_EQ(pump.palette().color(QPalette::Window), QtColour(platform::clOlive));
    EXPECT_TRUE(pump.MillionsLcd->isHidden());  // shown only with fuelling durations
}

// ---- property writes ----------------------------------------------------------------------------

TEST_F(PumpPanel, DisplaysShowNumbersWithAPointInACommaLocale)
{
    platform::ScopedFormatSettings comma(platform::TFormatSettings::Comma());
    // In a comma locale the displays still use a point, and price and litres keep the VirgPu and
    // VirgLt decimals.
    pump.SetVlr(12.5L);
    pump.SetPrc(5.499L);
    pump.SetLts(1.5L);
    EXPECT_EQ(pump.ValueLcd->Value(), "12.50");
    EXPECT_EQ(pump.PriceLcd->Value(), "5.499");
    EXPECT_EQ(pump.LitreLcd->Value(), "1.500");

    // With two decimals, 5.499 is rounded to 5.50, not cut to 5.49.
    pump.SetVirgPu(2);
    pump.SetVirgLt(2);
    pump.SetPrc(5.499L);
    pump.SetLts(1.5L);
    EXPECT_EQ(pump.PriceLcd->Value(), "5.50");
    EXPECT_EQ(pump.LitreLcd->Value(), "1.50");
}

TEST_F(PumpPanel, LitresMoveTheCounterToTheNearestHundredthWithHalvesToEven)
{
    // A total of 10 litres puts the counter at 1000 hundredths.
    SetLitreTotal(10);
    const struct {
        long double litres;
        uint32_t counter;
    } cases[] = {{0.125L, 1012}, {0.375L, 1038}, {0.034L, 1003}, {0, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.litres));
        pump.SetLts(c.litres);
        EXPECT_EQ(pump.TotalOdometer->Value(), c.counter);
    }
}

TEST_F(PumpPanel, ModeDecidesTheRelease)
{
    const struct {
        const char* mode;
        bool wanted;
        bool released;
    } cases[] = {
        {"A", false, true},  // a mode "A" pump is released whatever is asked
        {"A", true, true},   {"C", true, true}, {"C", false, false},
        {"X", false, false},
    };
    // Each case sets the mode before asking, so the mode in force decides whether the request
    // holds. Only mode C follows what is asked.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.wanted ? " released" : " withdrawn"));
        pump.SetModo(c.mode);
        pump.SetLiberada(c.wanted);
        EXPECT_EQ(pump.Liberada(), c.released);
    }
    // After the loop the pump is in mode X and withdrawn. Changing the mode alone decides the
    // release again: C leaves it withdrawn, and X gives it.
    pump.SetModo("C");
    EXPECT_FALSE(pump.Liberada());
    pump.SetModo("X");
    EXPECT_TRUE(pump.Liberada());
}

TEST_F(PumpPanel, FactorAndDurationControlReachTheirControls)
{
    // The factor reaches FactorEdit as a double.
    pump.SetFator(1.5L);
    EXPECT_DOUBLE_EQ(pump.FactorEdit->Value(), 1.5);
    // Duration control shows or hides the millions display.
    pump.SetControlarDuracaoAbas(true);
    EXPECT_FALSE(pump.MillionsLcd->isHidden());
    pump.SetControlarDuracaoAbas(false);
    EXPECT_TRUE(pump.MillionsLcd->isHidden());
}

// ---- status ----------------------------------------------------------------------------------

struct StatusCase {
    const char* name;
    const char* mode;
    bool authorize;  // Liberada := true after the mode
    bool lift;
    bool error;
    // The expected status letter, as the string Status() returns.
    const char* letter;
    // The expected colour of the bottom panel.
    platform::TColor colour;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class PumpStatus : public PumpPanel, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(PumpStatus, LetterAndColourFollowModeReleaseNozzleAndError)
{
    const StatusCase& c = GetParam();
    pump.SetModo(c.mode);
    // Release is asked for after the mode, since setting the mode can change it.
    if (c.authorize) pump.SetLiberada(true);
    if (c.lift) Lift();
    // The error flag is set last, after any lift, so the cases check that an error overrides the
    // other inputs.
    pump.SetEmErro(c.error);
    EXPECT_EQ(pump.Status(), c.letter);
    EXPECT_EQ(StatusColour(pump), QtColour(c.colour));
}

// An error wins over everything and shows grey "e". Mode C shows B red when idle, L yellow when
// lifted and waiting, A green when authorised and lifted, and P navy when authorised but idle.
// Mode A behaves as an authorised C. Any other mode shows P navy, even when lifted.
INSTANTIATE_TEST_SUITE_P(
    Cases, PumpStatus,
    ::testing::Values(StatusCase{"error", "A", false, true, true, "e", platform::clGray},
                      StatusCase{"controlled_idle", "C", false, false, false, "B", platform::clRed},
                      StatusCase{"controlled_waiting", "C", false, true, false, "L", platform::clYellow},
                      StatusCase{"controlled_authorized", "C", true, true, false, "A", platform::clGreen},
                      StatusCase{"controlled_authorized_idle", "C", true, false, false, "P", platform::clNavy},
                      StatusCase{"automatic_lifted", "A", false, true, false, "A", platform::clGreen},
                      StatusCase{"automatic_idle", "A", false, false, false, "P", platform::clNavy},
                      StatusCase{"other_mode_lifted", "X", false, true, false, "P", platform::clNavy}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PumpPanel, BlockedAutomaticPumpShowsBUntilReleasedAgain)
{
    pump.SetModo("A");
    Lift();
    ASSERT_TRUE(pump.FlowButton->isEnabled());
    // Block withdraws the release even in mode A and disables flow.
    pump.Block();
    EXPECT_FALSE(pump.Liberada());
    EXPECT_FALSE(pump.FlowButton->isEnabled());
    EXPECT_EQ(pump.Status(), "B");
    pump.SetLiberada(true);
    EXPECT_TRUE(pump.FlowButton->isEnabled());
    EXPECT_EQ(pump.Status(), "A");
}

TEST_F(PumpPanel, ControlledPumpWaitsForAuthorizationAndLosesItAtHangUp)
{
    Lift();
    EXPECT_EQ(pump.Status(), "L");
    EXPECT_FALSE(pump.FlowButton->isEnabled());
    OpenFlow();  // disabled: nothing flows
    Ticks(3);
    EXPECT_EQ(pump.Lts(), 0);

    pump.SetLiberada(true);  // command Z
    EXPECT_EQ(pump.Status(), "A");
    EXPECT_TRUE(pump.FlowButton->isEnabled());
    OpenFlow();
    Ticks(2);
    // Hanging up ends the authorisation: the status returns to B, the release is withdrawn, and
    // the flow button is unchecked and disabled.
    HangUpByHand();
    EXPECT_EQ(pump.Status(), "B");
    EXPECT_FALSE(pump.Liberada());
    EXPECT_FALSE(pump.FlowButton->isChecked());
    EXPECT_FALSE(pump.FlowButton->isEnabled());

    Lift();  // the next fuelling needs a new authorization
    EXPECT_EQ(pump.Status(), "L");
}

TEST_F(PumpPanel, ErrorBoxWithdrawsTheReleaseAndGivesItBackInModeA)
{
    pump.SetModo("A");
    Lift();
    // Clicking the error box sets EmErro. That withdraws the release and disables flow even though
    // the pump is in mode A.
    pump.ErrorBox->click();
    EXPECT_TRUE(pump.EmErro());
    EXPECT_EQ(pump.Status(), "e");
    EXPECT_FALSE(pump.Liberada());
    EXPECT_FALSE(pump.FlowButton->isEnabled());
    pump.SetLiberada(false);  // in error, mode "A" no longer forces the release
    EXPECT_FALSE(pump.Liberada());

    pump.SetEmErro(false);  // from code, as the window restores it: the click handler runs too
    EXPECT_TRUE(pump.Liberada());
    EXPECT_TRUE(pump.FlowButton->isEnabled());
    EXPECT_EQ(pump.Status(), "A");
}

// ---- fuelling --------------------------------------------------------------------------------

struct TickCase {
    const char* name;
    bool round;
    int ticks;
    long double litres;
    long double value;
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class PumpTicks : public PumpPanel, public ::testing::WithParamInterface<TickCase> {};

TEST_P(PumpTicks, ValueIsLitresTimesPriceCutOrRoundedToCents)
{
    const TickCase& c = GetParam();
    pump.SetModo("A");
    // At price 5.499, cutting and rounding give different values only on the fourth tick.
    pump.SetPrc(5.499L);
    pump.SetArredonda(c.round);
    Lift();
    OpenFlow();
    Ticks(c.ticks);
    EXPECT_NEAR(static_cast<double>(pump.Lts()), static_cast<double>(c.litres), 1e-12);
    EXPECT_NEAR(static_cast<double>(pump.Vlr()), static_cast<double>(c.value), 1e-12);
}

// Three ticks give 0.102 L x 5.499 = 0.560898, which is 0.56 either way. Four ticks give 0.136 L x
// 5.499 = 0.747864, which is cut to 0.74 or rounded to 0.75.
INSTANTIATE_TEST_SUITE_P(Cases, PumpTicks,
                         ::testing::Values(TickCase{"three_truncated", false, 3, 0.102L, 0.56L},
                                           TickCase{"three_rounded", true, 3, 0.102L, 0.56L},
                                           TickCase{"four_truncated", false, 4, 0.136L, 0.74L},
                                           TickCase{"four_rounded", true, 4, 0.136L, 0.75L}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PumpPanel, LiftingStartsTheTimerAndHangingUpStopsIt)
{
    pump.SetModo("A");
    // Earlier figures that the lift must clear.
    pump.SetVlr(3);
    pump.SetLts(1);
    Lift();
    EXPECT_TRUE(pump.FlowTimer->isActive());
    EXPECT_EQ(pump.Vlr(), 0);
    EXPECT_EQ(pump.Lts(), 0);
    EXPECT_TRUE(pump.FlowButton->isEnabled());
    OpenFlow();
    EXPECT_TRUE(testsupport::WaitUntil([this] { return pump.Lts() > 0; }));  // the timer runs the tick
    HangUpByHand();
    EXPECT_FALSE(pump.FlowTimer->isActive());
    EXPECT_FALSE(pump.FlowButton->isEnabled());
}

// When the next tick of a panel's timer is due, on the monotonic clock.
// The clock and the timer are read apart: a reading the machine interrupted between the two is
// taken again, so that the moment is not off by however long the test was descheduled. A timer
// already due tells only "now", not its moment: its tick is let run, and the next step read.
int64_t NextTickDue(const TSimBomba& panel)
{
    // At most 100 attempts. The hundredth is accepted however long the reading took, so the loop
    // ends unless the timer stays due.
    for (int attempt = 0;; ++attempt) {
        const int64_t before = MonotonicMs();
        const int remaining = panel.FlowTimer->remainingTime();
        // A remaining time of 0 means the tick is due but has not run yet. The code waits for it
        // to run and for the timer to be rearmed, then reads again.
        if (remaining == 0) {
            const bool ticked = testsupport::WaitUntil([&] { return panel.FlowTimer->remainingTime() != 0; });
            EXPECT_TRUE(ticked) << "the panel's timer stayed due";
            // If the timer never leaves the due state, the failure is recorded and the clock
            // reading is returned as the best moment available.
            if (!ticked) return before;
            continue;
        }
        // A reading is accepted when the clock moved by at most 1 ms across the remaining-time
        // query.
        if (MonotonicMs() - before <= 1 || attempt == 100) return before + remaining;
    }
}

// How long the timer of a pump whose nozzle was just lifted waits for its first tick, less any
// time the lift itself was held up by a busy machine.
int FirstTickWait(TSimBomba& panel)
{
    const int64_t before = MonotonicMs();
    // Lifts through the model rather than by clicking the nozzle button.
    panel.Model().SetNozzle(true);
    const int remaining = panel.FlowTimer->remainingTime();
    // The remaining time is read after the lift, so adding the time the lift took counts the wait
    // from just before the lift.
    return remaining + static_cast<int>(MonotonicMs() - before);
}

// Whether two moments fall on the same 50 ms step grid, give or take the few milliseconds that
// reading a timer and the clock may take on a busy machine.
bool OnTheSameSteps(int64_t a, int64_t b)
{
    // Brings the difference into 0..kTickMs-1 even when a < b. For example, a - b = -3 gives (-3 +
    // 50) % 50 = 47, which still counts as the same steps.
    const int64_t offset = ((a - b) % TPump::kTickMs + TPump::kTickMs) % TPump::kTickMs;
    // Accepts offsets within 5 ms of either end of a step, so 3 and 47 pass but 25 does not.
    return offset <= 5 || offset >= TPump::kTickMs - 5;
}

// Pumps lifted at different moments tick together, so that one repaint shows them all; the first
// tick still comes at least half a tick after the lift.
TEST(PumpPanels, NozzlesLiftedApartTickOnTheSameSteps)
{
    // Two parentless panels, both in mode A, each lifted on its own through its model.
    TSimBomba first{nullptr}, second{nullptr};
    for (TSimBomba* panel : {&first, &second}) panel->Model().SetModo("A");
    // kTickMs / 2 - 1 is 24 ms, so the first tick waits at least about half a step.
    EXPECT_GE(FirstTickWait(first), TPump::kTickMs / 2 - 1);
    const int64_t lifted = MonotonicMs();
    // Lets at least 20 ms pass, so the second lift falls at a different point within a 50 ms step.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return MonotonicMs() >= lifted + 20; }));
    EXPECT_GE(FirstTickWait(second), TPump::kTickMs / 2 - 1);
    EXPECT_TRUE(OnTheSameSteps(NextTickDue(first), NextTickDue(second)));

    second.Model().SetFlowing(true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return second.Model().Lts() > 0; }));
    ASSERT_TRUE(second.FlowTimer->isActive());  // on to the next step
    EXPECT_TRUE(OnTheSameSteps(NextTickDue(first), NextTickDue(second)));
    // Landing on the grid measured from 0 means the steps line up with multiples of kTickMs on the
    // monotonic clock, not with each panel's own lift.
    EXPECT_TRUE(OnTheSameSteps(NextTickDue(second), 0));
}

// Whichever panel's timer comes first on a step ticks every panel due on it, in one pass: when
// any timer has run, the pumps flowing together have taken the same steps.
TEST(PumpPanels, PanelsOnOneStepTickInOnePass)
{
    TSimBomba first{nullptr}, second{nullptr};
    for (TSimBomba* panel : {&first, &second}) {
        panel->Model().SetModo("A");
        panel->Model().SetNozzle(true);
        panel->Model().SetFlowing(true);
    }
    // Counts delivered steps the same way as PumpFlow::Steps, rounding to absorb floating error.
    const auto steps = [](const TSimBomba& panel) {
        return std::llround(static_cast<double>(panel.Model().Lts() / TPump::kIncrement));
    };
    // Lifted a moment apart, the two may start a step apart; from their first ticks on they
    // share the steps.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return steps(first) > 0 && steps(second) > 0; }));
    // Whatever lead one pump gained from its earlier first tick becomes the baseline difference.
    const long long apart = steps(first) - steps(second);
    std::vector<long long> seen;  // how far apart the pumps are after a timer ran
    for (TSimBomba* panel : {&first, &second})
        QObject::connect(panel->FlowTimer, &QTimer::timeout, [&] { seen.push_back(steps(first) - steps(second)); });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return seen.size() >= 4; }));
    for (const long long difference : seen) EXPECT_EQ(difference, apart);
}

TEST_F(PumpPanel, TickWithoutFlowOnlyRefreshesTheStatus)
{
    pump.SetModo("A");
    Lift();
    Ticks(5);
    EXPECT_EQ(pump.Lts(), 0);
    // FlowStart stays 0 because no fuel flowed.
    EXPECT_EQ(pump.Model().FlowStart, 0);
    // Ticks still repaint the status: a lifted mode A pump shows green.
    EXPECT_EQ(StatusColour(pump), QtColour(platform::clGreen));
}

TEST_F(PumpPanel, ValuePresetEndsTheFuellingAtExactlyThePreset)
{
    pump.SetModo("A");
    pump.SetPrc(5);
    // A preset of 10 at price 5 stops at 2 litres.
    pump.SetPresetValor(10);
    Lift();
    OpenFlow();
    // 58 ticks give 58 x 0.034 = 1.972 L, worth 9.86, which is still under the preset.
    Ticks(58);
    ASSERT_TRUE(pump.NozzleButton->isChecked());
    Ticks(1);  // 2.006 litres would be 10.03
    // The overshooting tick is cut back to exactly the preset value, 10, and its litres to 10 / 5
    // = 2. The preset is then used up and reset to 0.
    EXPECT_EQ(pump.Vlr(), 10);
    EXPECT_EQ(pump.Lts(), 2);
    EXPECT_EQ(pump.PresetValor(), 0);
    EXPECT_FALSE(pump.NozzleButton->isChecked());
    EXPECT_FALSE(pump.FlowButton->isChecked());
    EXPECT_FALSE(pump.FlowTimer->isActive());
    ASSERT_EQ(pump.Finished().size(), 1u);
    EXPECT_EQ(pump.Finished().front()->Amount, 10);
    EXPECT_EQ(pump.Finished().front()->Litres, 2);
    EXPECT_EQ(pump.AmountTotalEdit->Value(), 10);
    EXPECT_EQ(pump.LitreTotalEdit->Value(), 2);
    // 2 litres added to a zero total is 200 hundredths on the counter.
    EXPECT_EQ(pump.TotalOdometer->Value(), 200u);
    EXPECT_EQ(pump.ValueLcd->Value(), "10.00");
    EXPECT_EQ(pump.LitreLcd->Value(), "2.000");
}

TEST_F(PumpPanel, ValuePresetReachedExactlyOnATickEndsTheFuellingInThatTick)
{
    pump.SetModo("A");
    pump.SetPrc(5);
    pump.SetPresetValor(0.51L);  // 3 ticks: 0.102 L x 5
    Lift();
    OpenFlow();
    Ticks(3);
    EXPECT_FALSE(pump.NozzleButton->isChecked());
    ASSERT_EQ(pump.Finished().size(), 1u);
    EXPECT_DOUBLE_EQ(pump.Finished().front()->Amount, 0.51);
}

TEST_F(PumpPanel, LitrePresetEndsTheFuellingWithAnUnroundedValue)
{
    pump.SetModo("A");
    pump.SetPrc(5.499L);
    pump.SetPresetLitro(1);
    Lift();
    OpenFlow();
    Ticks(30);  // 1.02 litres
    EXPECT_EQ(pump.Lts(), 1);
    // The value is exactly 1 x 5.499, not cut to cents as the value is on ordinary ticks.
    EXPECT_EQ(pump.Vlr(), 5.499L);
    EXPECT_EQ(pump.PresetLitro(), 0);
    EXPECT_FALSE(pump.NozzleButton->isChecked());
    ASSERT_EQ(pump.Finished().size(), 1u);
    EXPECT_DOUBLE_EQ(pump.Finished().front()->Amount, 5.499);
}

TEST_F(PumpPanel, PriceZeroLeavesOnlyTheLitrePresetToEndTheFuelling)
{
    pump.SetModo("A");
    pump.SetPrc(0);
    pump.SetPresetValor(1);
    pump.SetPresetLitro(0.5L);
    Lift();
    OpenFlow();
    Ticks(14);  // 0.476 litres
    EXPECT_EQ(pump.Vlr(), 0);
    EXPECT_TRUE(pump.NozzleButton->isChecked());
    // The fifteenth tick would reach 0.51 L; it is cut back to the 0.5 L preset.
    Ticks(1);
    EXPECT_FALSE(pump.NozzleButton->isChecked());
    EXPECT_EQ(pump.Lts(), 0.5L);
    EXPECT_EQ(pump.PresetValor(), 1);  // never reached
    EXPECT_EQ(pump.Finished().size(), 1u);
}

TEST_F(PumpPanel, BothPresetsReachedInOneTickEndTheFuellingOnce)
{
    pump.SetModo("A");
    pump.SetPrc(5);
    pump.SetPresetValor(0.5L);  // 0.1 litres
    pump.SetPresetLitro(0.1L);
    Lift();
    OpenFlow();
    Ticks(2);
    ASSERT_TRUE(pump.NozzleButton->isChecked());
    Ticks(1);  // 0.102 litres: 0.51 passes the value preset, whose 0.1 litres reach the litre preset
    ASSERT_EQ(pump.Finished().size(), 1u);
    // The litre and amount totals take the single record's 0.1 L and 0.5.
    EXPECT_EQ(pump.Finished().front()->Amount, 0.5);
    EXPECT_DOUBLE_EQ(pump.LitreTotalEdit->Value(), 0.1);
    EXPECT_DOUBLE_EQ(pump.AmountTotalEdit->Value(), 0.5);
    EXPECT_EQ(pump.PresetValor(), 0);
    EXPECT_EQ(pump.PresetLitro(), 0);  // reached, so used up: it must not cut the next fuelling short
}

TEST_F(PumpPanel, HangingUpWithoutFuelQueuesNothingAndKeepsTheTotals)
{
    pump.SetModo("A");
    // An amount total of 123.45 and a litre total of 67.89 (counter 6789) must survive a lift and
    // hang-up that deliver no fuel.
    pump.Model().RestoreTotals(0, 123.45, 0);
    SetLitreTotal(67.89);
    Lift();
    OpenFlow();
    HangUpByHand();
    EXPECT_TRUE(pump.Finished().empty());
    EXPECT_EQ(pump.AmountTotalEdit->Value(), 123.45);
    EXPECT_EQ(pump.LitreTotalEdit->Value(), 67.89);
    EXPECT_EQ(pump.TotalOdometer->Value(), 6789u);
}

TEST_F(PumpPanel, FinishedFuellingCarriesThePumpsFigures)
{
    pump.SetModo("A");
    pump.SetVirgPu(2);
    pump.SetVirgLt(3);
    pump.SetPrc(5.499L);
    SetLitreTotal(100);
    Lift();
    OpenFlow();
    Ticks(4);
    HangUpByHand();
    ASSERT_EQ(pump.Finished().size(), 1u);
    // The first fuelling's record, read before a second one is added.
    const qel::TAbastecimento& r = *pump.Finished().front();
    EXPECT_EQ(r.Status, 'o');
    EXPECT_EQ(r.SlotIndex, 1);
    EXPECT_EQ(r.State, 'a');
    EXPECT_EQ(r.Number, 1);
    EXPECT_EQ(r.Nozzle, 7);
    EXPECT_EQ(r.EndTime, now);
    EXPECT_EQ(r.PriceDecimals, 2);
    EXPECT_EQ(r.LitreDecimals, 3);
    EXPECT_DOUBLE_EQ(r.Price, 5.499);
    // Four ticks give 0.136 L, worth 0.747864, which is cut to 0.74 because Arredonda starts off.
    // The litre total becomes 100.136, which is 10013.6 hundredths and shows as 10014 on the
    // counter.
    EXPECT_DOUBLE_EQ(r.Litres, 0.136);
    EXPECT_DOUBLE_EQ(r.Amount, 0.74);
    EXPECT_DOUBLE_EQ(r.LitresTotal, 100.136);
    EXPECT_EQ(r.MillionsDigit, 0);
    EXPECT_EQ(r.Duration, 0);  // durations only when the firmware reports them
    EXPECT_DOUBLE_EQ(pump.AmountTotalEdit->Value(), 0.74);
    EXPECT_EQ(pump.TotalOdometer->Value(), 10014u);

    // A second fuelling of one tick is added after the first.
    Fuel(1);
    ASSERT_EQ(pump.Finished().size(), 2u);  // oldest first
    EXPECT_DOUBLE_EQ(pump.Finished().back()->Litres, 0.034);
}

TEST_F(PumpPanel, DurationRunsFromTheFirstFlowTickToTheHangUp)
{
    pump.SetModo("A");
    pump.SetControlarDuracaoAbas(true);
    const TDateTime lifted = now;
    // The nozzle is lifted and flow opened at the lifted moment, but the duration starts only at
    // the first tick that delivers fuel.
    Lift();
    OpenFlow();
    now = lifted + 5 * kOneSecond;
    Ticks(1);
    EXPECT_EQ(pump.Model().FlowStart, now);
    now = lifted + 60 * kOneSecond;
    Ticks(1);
    now = lifted + 95 * kOneSecond;
    HangUpByHand();
    ASSERT_EQ(pump.Finished().size(), 1u);
    // From 5 s to 95 s is 90 seconds, not the 95 seconds since the lift.
    EXPECT_EQ(pump.Finished().front()->DurationSeconds(), 90);
    EXPECT_EQ(pump.Finished().front()->EndTime, now);
}

// ---- the millions display ------------------------------------------------------------------------

struct MillionsCase {
    const char* name;
    double total;
    // The millions display text before and after the fuelling; a blank text counts as 0.
    const char* before;
    const char* after;
};
void PrintTo(const MillionsCase& c, std::ostream* os) { *os << c.name; }

class PumpMillions : public PumpPanel, public ::testing::WithParamInterface<MillionsCase> {};

TEST_P(PumpMillions, CounterWrapCountsTheMillionsDisplayUp)
{
    const MillionsCase& c = GetParam();
    pump.SetModo("A");
    // A 0.02 litre step lets one tick take 9999.99 just past 10000, or leave 9999.97 just under
    // it.
    pump.SetQuantidadeIncremento(0.02);
    // Keeps the current value and litre texts and replaces only the millions text with the case's
    // starting text.
    pump.Model().RestoreTexts(pump.Model().ValueText(), pump.Model().LitreText(), c.before);
    SetLitreTotal(c.total);
    Fuel(1);
    EXPECT_EQ(pump.MillionsLcd->Value(), c.after);
    ASSERT_EQ(pump.Finished().size(), 1u);
    EXPECT_EQ(pump.Finished().front()->MillionsDigit, platform::StrToInt(c.after));
}

// 9999.99 + 0.02 = 10000.01 passes the counter's limit and counts the millions display up: "0" or
// blank becomes "1", and "9" rolls to "0". 9999.97 + 0.02 = 9999.99 stays under the limit and
// leaves "3".
INSTANTIATE_TEST_SUITE_P(
    Cases, PumpMillions,
    ::testing::Values(MillionsCase{"wrap", 9999.99, "0", "1"},
                      MillionsCase{"wrap_from_blank", 9999.99, "", "1"},
                      MillionsCase{"past_nine_rolls_to_zero", 9999.99, "9", "0"},
                      MillionsCase{"no_wrap", 9999.97, "3", "3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PumpPanel, CounterWrapsModuloItsLimit)
{
    pump.SetModo("A");
    pump.SetQuantidadeIncremento(0.02);
    SetLitreTotal(9999.99);
    // 9999.99 litres fill the counter to its 999999 limit.
    EXPECT_EQ(pump.TotalOdometer->Value(), 999999u);
    Fuel(1);
    EXPECT_DOUBLE_EQ(pump.LitreTotalEdit->Value(), 10000.01);
    // 1000001 hundredths on a counter whose limit is 999999.
    EXPECT_EQ(pump.TotalOdometer->Value(), 2u);
}

// ---- the totalizer dialog ----------------------------------------------------------------------

class PumpTotalizerDialog : public PumpPanel {
protected:
    PumpTotalizerDialog()
    {
        // Each dialog test starts from an amount total of 50 and a litre total of 12.5, with the
        // counter at 1250.
        pump.Model().RestoreTotals(0, 50, 0);
        SetLitreTotal(12.5);
    }

    // Answers the input box with `answer` (nullopt: cancels) and notes what it was asked.
    platform::DialogHooks Answer(std::optional<std::string> answer)
    {
        // Records each prompt as caption|prompt|current text. A nullopt answer cancels; otherwise
        // the text is replaced by the answer.
        return {[this, answer](const std::string& caption, const std::string& prompt, std::string& value) {
                    asked.push_back(caption + "|" + prompt + "|" + value);
                    if (!answer) return false;
                    value = *answer;
                    return true;
                },
                [this](const std::string& text) { messages.push_back(text); }};
    }

    std::vector<std::string> asked;
    std::vector<std::string> messages;
};

TEST_F(PumpTotalizerDialog, NewTotalSetsTheEditAndCounterAndIsConfirmed)
{
    platform::ScopedDialogHooks hooks(Answer("2345.67"));
    // Calls the double-click handler directly.
    pump.DisplayPanelDblClick();
    ASSERT_EQ(asked.size(), 1u);
    // The box is prefilled with the current total, 12.5.
    EXPECT_EQ(asked[0], "Novo Encerrante|Digite o novo encerrante|12.5");
    EXPECT_EQ(pump.LitreTotalEdit->Value(), 2345.67);
    EXPECT_EQ(pump.TotalOdometer->Value(), 234567u);
    // Only the litre total changes; the amount total stays at 50.
    EXPECT_EQ(pump.AmountTotalEdit->Value(), 50);
    EXPECT_EQ(messages, std::vector<std::string>{"Encerrante da Bomba 7 alterado !"});
}

TEST_F(PumpTotalizerDialog, CounterTakesTheTypedHundredthsInACommaLocale)
{
    platform::ScopedFormatSettings comma(platform::TFormatSettings::Comma());
    platform::ScopedDialogHooks hooks(Answer("0,03"));  // 0.03 x 100 lies just below 3
    pump.DisplayPanelDblClick();
    EXPECT_EQ(pump.LitreTotalEdit->Value(), 0.03);
    // The counter still reads 3, not 2.
    EXPECT_EQ(pump.TotalOdometer->Value(), 3u);
}

TEST_F(PumpTotalizerDialog, AnswerThatIsNoTotalChangesNothingAndShowsNothing)
{
    const struct {
        const char* name;
        std::optional<std::string> answer;
    } cases[] = {
        {"text", "abc"}, {"empty", ""}, {"negative", "-5"}, {"cancelled", std::nullopt},
        {"unchanged", "12.5"}, {"same_value", "12.50"},
    };
    // The same panel runs every case, so each case also confirms that earlier refused answers left
    // 12.5 in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedDialogHooks hooks(Answer(c.answer));
        pump.DisplayPanelDblClick();
        EXPECT_EQ(pump.LitreTotalEdit->Value(), 12.5);
        EXPECT_EQ(pump.TotalOdometer->Value(), 1250u);
        EXPECT_TRUE(messages.empty());
    }
    // Every case, refused ones included, opened the box exactly once.
    EXPECT_EQ(asked.size(), std::size(cases));
}

TEST_F(PumpTotalizerDialog, OpensOnADoubleClickOnTheDisplayPanelItself)
{
    platform::ScopedDialogHooks hooks(Answer(std::nullopt));
    auto doubleClick = [](QWidget* target, QPoint at) {
        // Sends a real double-click event instead of calling the handler, so it goes through the
        // widgets' own event handling.
        QMouseEvent event(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    doubleClick(pump.DisplayPanel, QPoint(1, 2));
    EXPECT_EQ(asked.size(), 1u);
    doubleClick(pump.ValueLcd, QPoint(5, 5));  // a display's double click stays with the display
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
