/*
 * Checks the stepping functions `SpinIntStep` and `SpinFloatStep` against tables of value,
 * increment, direction, bounds and range mode. An empty optional in a table means the call is
 * expected to return no value. The integer tables cover the Int64 ends and `__int128` increments
 * wider than Int64. The float table checks that each result is finite and inside the bounds, and
 * that NaN values or bounds give no result. A last test compares wrapping over a small range with
 * a modulo formula.
 */
#include "controls/editors/cxSpinEditStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace cx;

namespace {

// Short names for the three range modes used in every table below.
constexpr auto kRefuse = TcxSpinRangeMode::srmRefuse;
constexpr auto kClamp = TcxSpinRangeMode::srmClamp;
constexpr auto kWrap = TcxSpinRangeMode::srmWrap;

TEST(SpinEditStepTest, IntegerStepsStayWithinTheRange)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        std::int64_t value, increment;
        std::int64_t min, max;
        TcxSpinRangeMode mode;
        std::optional<std::int64_t> expected;
    };
    // Worked wrap: 8 + 3 = 11 in 0..9, where the span is max - min + 1 = 10, so 11 - 10 = 1. For
    // "many ranges down", 5 - 96 = -91, and adding 100 (ten spans) gives 9.
    const std::vector<Case> cases = {
        {"inside", 4, 3, 0, 9, kClamp, 7},
        {"down past min, wrapping", 1, -3, 0, 9, kWrap, 8},
        {"up past max, wrapping", 8, 3, 0, 9, kWrap, 1},
        {"down past min, clamping", 1, -3, 0, 9, kClamp, 0},
        {"up past max, clamping", 8, 3, 0, 9, kClamp, 9},
        {"past max, refusing", 8, 3, 0, 9, kRefuse, std::nullopt},
        {"onto min, refusing", 3, -3, 0, 9, kRefuse, 0},
        {"onto max, refusing", 6, 3, 0, 9, kRefuse, 9},
        {"increment larger than the range wraps by modulo", 5, 25, 0, 9, kWrap, 0},
        {"many ranges down", 5, -96, 0, 9, kWrap, 9},
        {"below min: up goes to min", -5, 1, 0, 9, kRefuse, 0},
        {"below min: down does nothing", -5, -1, 0, 9, kClamp, std::nullopt},
        {"below min: down wraps to max", -5, -1, 0, 9, kWrap, 9},
        {"above max: down goes to max", 15, -1, 0, 9, kRefuse, 9},
        {"above max: up wraps to min", 15, 1, 0, 9, kWrap, 0},
        {"unbounded: up at the top stops there", hi - 1, 10, lo, hi, kClamp, hi},
        {"unbounded: down at the bottom stops there", lo + 1, -10, lo, hi, kClamp, lo},
        {"unbounded: largest increment from the bottom", lo, hi, lo, hi, kClamp, -1},
        {"unbounded, wrapping: past the top", hi, 1, lo, hi, kWrap, lo},
        {"unbounded, wrapping: past the bottom", lo, -2, lo, hi, kWrap, hi - 1},
        {"wrapping near the extremes", -10, lo, lo, 0, kWrap, -9},
        {"single value", 3, 5, 3, 3, kWrap, 3},
        {"bounds given the wrong way round", 5, 1, 9, 0, kRefuse, 6},
    };
    for (const Case& c : cases) {
        // The direction is passed apart from the increment; here it comes from the sign, and a
        // zero increment counts as up.
        const bool up = c.increment >= 0;
        // Compares optionals, so an empty expected value also checks that nothing was returned.
        EXPECT_EQ(SpinIntStep(c.value, c.increment, up, c.min, c.max, c.mode), c.expected) << c.name;
    }
}

// An increment wider than Int64 is taken whole: cut to Int64 it would land short of where it goes.
TEST(SpinEditStepTest, IncrementsPastInt64LandWhereTheArithmeticPutsThem)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // 10^19 is above the Int64 maximum (about 9.22e18) but fits an unsigned 64-bit literal, which
    // is then widened. From the top, 9223372036854775807 - 10^19 = -776627963145224193, the value
    // the first case expects.
    const __int128 e19 = __int128(10'000'000'000'000'000'000ULL);
    // 2^64 is the number of Int64 values, so a wrapping step of that size returns to its start.
    const __int128 twoTo64 = __int128(1) << 64;
    struct Case {
        const char* name;
        std::int64_t value;
        __int128 increment;
        std::int64_t min, max;
        TcxSpinRangeMode mode;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {"down from the top", hi, -e19, lo, hi, kClamp, -776'627'963'145'224'193LL},
        {"up from the bottom", lo, e19, lo, hi, kClamp, 776'627'963'145'224'192LL},
        {"past the bottom stops there", 0, -e19, lo, hi, kClamp, lo},
        {"a whole turn of the Int64 range wraps onto itself", 5, twoTo64, lo, hi, kWrap, 5},
        {"a huge increment into a small range", 50, -(twoTo64 << 60), 0, 100, kClamp, 0},
        {"modulo a small range", 3, e19 + 4, 0, 9, kWrap, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinIntStep(c.value, c.increment, c.increment >= 0, c.min, c.max, c.mode), c.expected) << c.name;
}

TEST(SpinEditStepTest, FloatStepsStayWithinTheRange)
{
    // `big` is close to the largest double, so `big` + 1e308 would overflow to infinity. In the
    // wrap case, `big` + 1e308 = 2.7e308, and taking away the span of 3.4e308 gives -0.7e308.
    constexpr double big = 1.7e308;
    constexpr double dmax = std::numeric_limits<double>::max();
    struct Case {
        const char* name;
        double value, increment;
        double min, max;
        TcxSpinRangeMode mode;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {"inside", 0.25, 0.5, 0, 1, kClamp, 0.75},
        {"up to max exactly", 0.5, 0.5, 0, 1, kWrap, 1.0},
        // The span is Max - Min for floats: no "+ 1".
        {"up past max wraps by the span", 0.5, 0.75, 0, 1, kWrap, 0.25},
        {"down past min wraps by the span", 0.25, -0.5, 0, 1, kWrap, 0.75},
        {"increment of several spans", 0.5, 3.75, 0, 1, kWrap, 0.25},
        {"clamping", 0.5, 3.75, 0, 1, kClamp, 1.0},
        {"refusing", 0.5, 3.75, 0, 1, kRefuse, std::nullopt},
        {"extremes: clamped at the top", big, 1e308, -big, big, kClamp, big},
        {"extremes: clamped at the bottom", -big, -1e308, -big, big, kClamp, -big},
        {"extremes: wrapped past the top", big, 1e308, -big, big, kWrap, -0.7e308},
        {"whole double range", dmax, dmax, -dmax, dmax, kClamp, dmax},
        {"bounds given the wrong way round", 5, 1, 9, 0, kRefuse, 6.0},
        {"a single value wraps onto itself", 3, 5, 3, 3, kWrap, 3.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> result = SpinFloatStep(c.value, c.increment, c.increment >= 0, c.min, c.max, c.mode);
        // A missing or extra result stops this case before its value is read.
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.name;
        if (!result) continue;
        EXPECT_TRUE(std::isfinite(*result)) << c.name;
        // `min` and `max` are taken because one case gives the bounds the wrong way round.
        EXPECT_GE(*result, std::min(c.min, c.max)) << c.name;
        EXPECT_LE(*result, std::max(c.min, c.max)) << c.name;
        // The relative tolerance plus 1e-12 also covers an expected value of zero.
        EXPECT_NEAR(*result, *c.expected, std::abs(*c.expected) * 1e-12 + 1e-12) << c.name;
    }
    // A NaN value has no step result, even in wrap mode.
    EXPECT_FALSE(SpinFloatStep(std::nan(""), 1, true, 0, 1, kWrap).has_value());
    // A bound that is no number leaves no range to step in.
    for (const TcxSpinRangeMode mode : {kClamp, kWrap, kRefuse}) {
        EXPECT_FALSE(SpinFloatStep(0.5, 0.25, true, std::nan(""), 1, mode).has_value()) << int(mode);
        EXPECT_FALSE(SpinFloatStep(0.5, 0.25, true, 0, std::nan(""), mode).has_value()) << int(mode);
    }
}

// A step landing exactly on the lower bound is inside the range in every mode; no increment (NaN)
// steps nowhere.
TEST(SpinEditStepTest, AFloatStepOntoTheLowerBoundStaysThere)
{
    for (const TcxSpinRangeMode mode : {kClamp, kWrap, kRefuse}) {
        // 1.5 - 0.5 lands exactly on the minimum of 1.0.
        const std::optional<double> result = SpinFloatStep(1.5, -0.5, false, 1.0, 10.0, mode);
        ASSERT_TRUE(result.has_value()) << int(mode);
        EXPECT_DOUBLE_EQ(*result, 1.0) << int(mode);
        EXPECT_FALSE(SpinFloatStep(2, std::nan(""), true, 0, 10, mode).has_value()) << int(mode);
    }
}

// Wrapping by any increment from any value of a small range lands inside it, in both directions.
TEST(SpinEditStepTest, WrappingNeverLeavesTheRange)
{
    // Every value in -3..3 is tried with every increment in -40..40, which covers several spans of
    // 7 both ways.
    for (std::int64_t value = -3; value <= 3; ++value)
        for (std::int64_t increment = -40; increment <= 40; ++increment) {
            const auto result = SpinIntStep(value, increment, increment >= 0, -3, 3, kWrap);
            ASSERT_TRUE(result.has_value());
            // Adding 3 moves the range to 0..6. The second `% 7` after `+ 7` makes the remainder
            // non-negative, since C++ `%` keeps the sign of the dividend. Example: -3 - 40 = -43,
            // then -40 % 7 = -5, +7 gives 2, and -3 gives -1.
            EXPECT_EQ(*result, ((value + increment + 3) % 7 + 7) % 7 - 3) << value << " + " << increment;
        }
}

}  // namespace
