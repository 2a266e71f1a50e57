/*
 * Table-driven checks of the truncation and rounding helpers: each row carries a name, a digit
 * count, an input and the expected result, and a parameterized suite runs every row and names each
 * generated test after its row. Truncation rows go through both TruncateToDecimals and
 * TruncateValue, which must agree. Rounding rows go through RoundToDecimals, and also through
 * RoundValue when the row's tolerance is zero. A last plain test checks TruncateAfterRounding on
 * values just below or above whole numbers.
 */
#include "qel/SysUtilsQel.h"
#include "qel/uKweUtils.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

// Results are extended values; the callers keep them as doubles, so that is what is compared.
struct TruncateCase {
    const char* name;
    int n;
    double x;
    double expected;
};

// Lets gtest print a failing case by its name instead of dumping the struct's raw bytes.
void PrintTo(const TruncateCase& c, std::ostream* os) { *os << c.name; }

const TruncateCase kTruncateCases[] = {
    {"CutsTowardsZero", 2, 1.239, 1.23},
    {"BinaryNoiseDoesNotLoseAUnit", 2, 0.29, 0.29},
    {"OtherNoisyProducts", 2, 0.57, 0.57},
    {"NoisyWithIntegerPart", 2, 16.4, 16.4},
    {"WholeNumberUnchanged", 2, 5, 5},
    {"SignOfNIgnored", -2, 1.239, 1.23},
    {"NoDecimals", 0, 3.99, 3},
    {"ThreeDecimals", 3, 5.4999, 5.499},
    {"NegativeCutsTowardsZero", 2, -1.239, -1.23},
    {"NegativeNoiseProtectedToo", 2, -0.29, -0.29},
};

class TruncateToDecimalsTest : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateToDecimalsTest, Truncates)
{
    const TruncateCase& c = GetParam();
    // Both results are cast to double before the exact comparison, so a row such as 1.23 passes
    // only if the extended result narrows to that same double.
    EXPECT_EQ(static_cast<double>(TruncateToDecimals(c.n, c.x)), c.expected);
    EXPECT_EQ(static_cast<double>(TruncateValue(c.n, c.x)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TruncateToDecimalsTest, ::testing::ValuesIn(kTruncateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
    const char* name;
    int n;
    double x;
    double tolerance;
    double expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

const RoundCase kRoundCases[] = {
    {"HalfWithinToleranceRoundsUp", 2, 1.005, 0, 1.01},
    {"BelowHalfRoundsDown", 2, 1.0049, 0, 1.0},
    {"HalfAwayFromZero", 2, 2.345, 0, 2.35},
    {"NegativeHalfAwayFromZero", 2, -2.345, 0, -2.35},
    {"ExactHalf", 0, 2.5, 0, 3},
    {"ExactNegativeHalf", 0, -2.5, 0, -3},
    {"JustInsideDefaultTolerance", 0, 0.49999995, 0, 1},
    {"OutsideDefaultTolerance", 0, 0.4999998, 0, 0},
    {"OwnTolerance", 0, 0.45, 0.1, 1},
    {"AboveHalf", 1, 0.26, 0, 0.3},
    {"NegativeNRoundsToTens", -1, 125, 0, 130},
};

class RoundToDecimalsTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToDecimalsTest, Rounds)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(static_cast<double>(RoundToDecimals(c.n, c.x, c.tolerance)), c.expected);
    // RoundValue takes no tolerance argument, so only the rows with a zero tolerance are also
    // compared against it.
    if (c.tolerance == 0) {
        EXPECT_EQ(static_cast<double>(RoundValue(c.n, c.x)), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundToDecimalsTest, ::testing::ValuesIn(kRoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TruncateAfterRoundingTest, NinthDecimalStepThenCut)
{
    // The product is stored as 28.999999999999996; a step at the ninth decimal lifts it to 29
    // before the cut. Likewise 2.9999999994 stays below the step and cuts to 2, while 2.9999999996
    // reaches 3.
    EXPECT_EQ(TruncateAfterRounding(0.29 * 100), 29);  // 28.999999999999996
    EXPECT_EQ(TruncateAfterRounding(2.7), 2);
    EXPECT_EQ(TruncateAfterRounding(2.9999999994), 2);
    EXPECT_EQ(TruncateAfterRounding(2.9999999996), 3);
    EXPECT_EQ(TruncateAfterRounding(-2.7), -2);
    EXPECT_EQ(TruncateAfterRounding(-0.29 * 100), -29);
    // A value above the 32-bit range must come back whole, so it is compared as a long long.
    EXPECT_EQ(TruncateAfterRounding(12345678901.0), 12345678901LL);
}

}  // namespace
