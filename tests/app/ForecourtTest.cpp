// The forecourt and its command handlers without any window: request frame in, reply out.
#include "app/Commands.h"
#include "app/Forecourt.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"
#include "qel/uQELConf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using app::TForecourt;
using app::TPump;

// Builds a request frame as the forecourt receives it: the letter becomes a one-character command,
// and the address defaults to 1, which is the address most cases below expect back.
qel::TQelPak Request(char letter, const std::string& payload, int address = 1)
{
    qel::TQelPak frame;
    frame.Address = address;
    frame.Command = std::string(1, letter);
    frame.Payload = payload;
    return frame;
}

class ForecourtTest : public ::testing::Test {
protected:
    // Runs one request through AnswerRequest and keeps only the reply payload. Tests that also
    // check the reply address or the wait call AnswerRequest themselves.
    std::string Answer(char letter, const std::string& payload = "", app::TRoad road = app::TRoad::Tcp)
    {
        return app::AnswerRequest(forecourt, Request(letter, payload), road).Frame.Payload;
    }

    // Numbers are formatted with a decimal point for as long as the fixture lives, which the
    // expected reply texts assume.
    platform::ScopedFormatSettings dot{platform::TFormatSettings::Dot()};
    qel::TQelConfig config;
    // Declared after config, so the forecourt is built from a configuration that is already
    // constructed.
    TForecourt forecourt{config};
};

TEST_F(ForecourtTest, HandlersWorkOnTheModelAlone)
{
    TPump& pump = *forecourt.Pump(3);
    pump.SetModo("A");
    pump.SetVirgLt(3);
    pump.SetLts(12.345L);
    pump.SetVlr(61.73L);
    // The litres 12.345 and the value 61.73 come back as eight-digit fields with their decimal
    // points dropped: 00012345 and 00006173.
    EXPECT_EQ(Answer('D', "03"), "o03300012345" "00006173");
    EXPECT_EQ(Answer('B', "03"), "o");
    EXPECT_EQ(pump.Status(), 'B');
    EXPECT_EQ(Answer('M', "texto"), "o");
    EXPECT_EQ(forecourt.DisplayText(), "texto");
    // The reply to 'Y' is not an echo of the level sent: the reply reads 25 while the level
    // becomes 30.
    EXPECT_EQ(Answer('Y', "30"), "o25");
    EXPECT_EQ(forecourt.LightnessLevel(), 30);
}

TEST_F(ForecourtTest, ReplyCarriesLetterAddressAndTheRoadsWait)
{
    // Address 0 over TCP is answered from address 1. Over the serial road the reply address is 1
    // whatever was asked. The wait depends on both the letter and the road, for example 650 ms for
    // a 'D' over TCP against 250 ms over serial.
    const struct {
        const char* name;
        char letter;
        int address;
        app::TRoad road;
        int replyAddress;
        int waitMs;
    } cases[] = {
        {"TcpAddress0", 'W', 0, app::TRoad::Tcp, 1, 150},
        {"TcpAddress7", 'W', 7, app::TRoad::Tcp, 7, 150},
        {"SerialAddress7", 'W', 7, app::TRoad::Serial, 1, 150},
        {"TcpDisplay", 'D', 1, app::TRoad::Tcp, 1, 650},
        {"SerialDisplay", 'D', 1, app::TRoad::Serial, 1, 250},
        {"TcpM", 'M', 1, app::TRoad::Tcp, 1, 10},
        {"SerialM", 'M', 1, app::TRoad::Serial, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const app::TCommandReply reply = app::AnswerRequest(forecourt, Request(c.letter, "01", c.address), c.road);
        EXPECT_EQ(reply.Frame.Address, c.replyAddress);
        // The reply command is the request letter in lower case, so 'W' is answered by "w".
        EXPECT_EQ(reply.Frame.Command, std::string(1, static_cast<char>(std::tolower(c.letter))));
        EXPECT_EQ(reply.WaitMs, c.waitMs);
    }
}

// The window is the hundred years that start fifty years before today.
TEST_F(ForecourtTest, TwoDigitYearOfTheClockFallsInTheCenturyWindow)
{
    // With today's two-digit year at 26, the window runs from 76 of the previous century to 75 of
    // the next. So "76" gives 1976, "75" gives 2075, and "00" gives 2000.
    const platform::ScopedNowSource now([] { return platform::EncodeDate(2026, 3, 5) + 0.5; });
    const struct {
        const char* payload;
        int year;
    } cases[] = {{"010176120000", 1976}, {"010175120000", 2075}, {"010126120000", 2026}, {"010100120000", 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(Answer('H', c.payload), "o");
        EXPECT_EQ(platform::DecodeDate(forecourt.SimulatedClock()).Year, c.year);
    }
}

TEST_F(ForecourtTest, FactorThatReadsAsInfinityIsRefusedLikeANonNumber)
{
    forecourt.Pump(5)->SetFator(1.5L);
    // "1e400" overflows a double and would read as infinity. The handler still answers "o", but it
    // sets the factor to 0 instead of keeping the earlier 1.5.
    EXPECT_EQ(Answer('F', "051e400"), "o");
    EXPECT_EQ(forecourt.Pump(5)->Fator(), 0);
    // The 'G' reply shows pump 05's zeroed factor with seven decimals.
    EXPECT_EQ(Answer('G', "05"), "05" "000.0000000");
}

// ---- one nozzle --------------------------------------------------------------------------------

class PumpFlow : public ::testing::Test {
protected:
    // Each PumpFlow test starts with a mode A pump at price 5, with the nozzle lifted and fuel
    // flowing, so the first FlowTimerTick already delivers fuel.
    PumpFlow()
    {
        pump.SetModo("A");
        pump.SetPrc(5);
        pump.SetNozzle(true);
        pump.SetFlowing(true);
    }
    // Counts delivered steps by dividing the litres by kIncrement and rounding to the nearest
    // whole number, so floating error in the running sum never loses a step.
    int64_t Steps() const { return std::llround(static_cast<double>(pump.Lts() / TPump::kIncrement)); }

    platform::ScopedFormatSettings dot{platform::TFormatSettings::Dot()};
    TPump pump;
};

TEST_F(PumpFlow, LateTicksAreMadeUpInWholeSteps)
{
    pump.FlowTimerTick(1000);  // the first tick delivers one step
    EXPECT_EQ(Steps(), 1);
    pump.FlowTimerTick(1050);
    EXPECT_EQ(Steps(), 2);
    // From 1050 to 2049 is 999 ms, which is 19 whole 50 ms steps. The 49 ms left over still
    // counts: the tick at 2050, only 1 ms later, completes the twentieth step.
    pump.FlowTimerTick(2049);  // a one-second stall: 19 steps due, not one
    EXPECT_EQ(Steps(), 21);
    pump.FlowTimerTick(2050);
    EXPECT_EQ(Steps(), 22);
}

TEST_F(PumpFlow, SixtySecondsOfTicksDeliverSixtySecondsOfFuelWhateverTheStalls)
{
    int64_t now = 0;
    for (int tick = 0; now < 60000; ++tick) {
        pump.FlowTimerTick(now);
        // Ticks come 50 ms apart, but every fortieth gap is a full second. The make-up has to
        // restore what each stall withheld.
        now += tick % 40 == 39 ? 1000 : 50;  // every two seconds a one-second stall
    }
    // 0.68 L/s for 60 s within one step.
    EXPECT_NEAR(static_cast<double>(pump.Lts()), 0.68 * 60, TPump::kIncrement);
}

TEST_F(PumpFlow, PresetReachedDuringAMakeUpEndsTheFuellingThere)
{
    pump.SetPresetLitro(0.34L);  // ten steps
    pump.FlowTimerTick(0);
    // Five seconds late, a hundred steps are due. The make-up stops at the tenth step, 0.34 L,
    // hangs the nozzle up and records exactly one finished fuelling.
    pump.FlowTimerTick(5000);
    EXPECT_FALSE(pump.NozzleLifted());
    ASSERT_EQ(pump.Finished.size(), 1u);
    EXPECT_DOUBLE_EQ(pump.Finished.front()->Litres, 0.34);
}

// A panel repaints on each change it hears of: a tick, even one that makes up late steps and
// ends the fuelling on a preset, is one change, heard when the tick's values are all in place.
TEST_F(PumpFlow, EachTickIsOneChangeHeardWithItsOutcome)
{
    // What a listener sees at each notification: the litre text and whether the nozzle is still
    // lifted.
    struct Heard {
        std::string litres;
        bool lifted;
    };
    std::vector<Heard> heard;
    // The callback reads the pump itself, so it only sees a value if the tick has already stored
    // it when OnChange fires.
    pump.OnChange = [&] { heard.push_back({pump.LitreText(), pump.NozzleLifted()}); };
    pump.SetPresetLitro(0.34L);  // ten steps
    pump.FlowTimerTick(0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.back().litres, "0.034");
    // 150 ms after the first tick, three more steps join the first: 4 x 0.034 = 0.136, heard in a
    // single notification.
    pump.FlowTimerTick(150);  // three steps due
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.back().litres, "0.136");
    pump.FlowTimerTick(5000);  // the preset is reached during the make-up
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.back().litres, "0.340");
    EXPECT_FALSE(heard.back().lifted);
    pump.FuelTimerTick();  // a tick that delivers nothing still says so once
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(PumpFlow, PauseIsNotMadeUp)
{
    pump.FlowTimerTick(0);
    pump.SetFlowing(false);
    // While flow is off, the five seconds pass unmeasured. After flow resumes, the tick at 5001
    // delivers one step, not a hundred.
    pump.FlowTimerTick(5000);
    pump.SetFlowing(true);
    pump.FlowTimerTick(5001);
    EXPECT_EQ(Steps(), 2);
}

// Pairs a totalizer answer with the whole hundredths the counter should then hold.
struct TotalCase {
    const char* name;
    double answer;
    uint32_t counter;
};
// Lets gtest name a failing case by its name instead of its bytes.
void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }

class PumpTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(PumpTotal, TotalizerAnswerCutsTheHundredthsTowardsZero)
{
    TPump pump;
    // SetLitreTotal reports whether it accepted the total; every case here expects it to accept.
    ASSERT_TRUE(pump.SetLitreTotal(GetParam().answer));
    EXPECT_EQ(pump.Counter(), GetParam().counter);
}

// 12.347 is cut to 1234 rather than rounded to 1235. 0.29 gives 29 even though 0.29 x 100 is just
// under 29 in binary. 10000.5 is 1000050 hundredths, past the 999999 limit, which leaves 51.
INSTANTIATE_TEST_SUITE_P(Cases, PumpTotal,
                         ::testing::Values(TotalCase{"ThirdDecimalIsCut", 12.347, 1234},
                                           TotalCase{"ExactHundredths", 0.29, 29},
                                           TotalCase{"AboveTheCounterWraps", 10000.5, 51}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PumpTotalRefused, NegativeOrNotFiniteChangesNothing)
{
    TPump pump;
    pump.SetLitreTotal(5);
    // Each refused total returns false and leaves the total of 5, set just before, in place.
    for (double bad : {-1.0, double(INFINITY), double(NAN)}) EXPECT_FALSE(pump.SetLitreTotal(bad));
    EXPECT_EQ(pump.LitreTotal(), 5);
}

}  // namespace
