/*
 * Checks that SplitRows hands its callback half-open row ranges [from, to) that lie within 0 to
 * count and together cover every row exactly once before it returns. Each row has an atomic visit
 * counter, so ranges handled on several threads at once still count correctly. The cases run row
 * counts from 0 to 1001 with a large amount of work, one with little work against workPerThread,
 * and one with a workPerThread of zero.
 */
#include "platform/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

using namespace platform;

namespace {

struct SplitCase {
    int count;
    double work, workPerThread;
};

class SplitRowsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitRowsTest, EveryRowIsDoneExactlyOnceBeforeItReturns)
{
    const SplitCase& c = GetParam();
    // One spare element keeps the allocation non-empty when count is 0.
    const auto visits = std::make_unique<std::atomic<int>[]>(size_t(c.count) + 1);
    SplitRows(c.count, c.work, c.workPerThread, [&](int from, int to) {
        // An ASSERT inside the lambda leaves only the lambda, but the failure is still recorded.
        ASSERT_LE(0, from);
        ASSERT_LE(from, to);
        ASSERT_LE(to, c.count);
        for (int y = from; y < to; ++y) visits[size_t(y)].fetch_add(1);
    });
    // The counts are read only after SplitRows returns, so every range must be done by then.
    for (int y = 0; y < c.count; ++y) ASSERT_EQ(visits[size_t(y)].load(), 1) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Table, SplitRowsTest,
                         ::testing::Values(SplitCase{0, 1e9, 1}, SplitCase{1, 1e9, 1}, SplitCase{2, 1e9, 1},
                                           SplitCase{3, 1e9, 1}, SplitCase{7, 1e9, 1}, SplitCase{17, 1e9, 1},
                                           SplitCase{1001, 1e9, 1}, SplitCase{1001, 10, 100},
                                           SplitCase{1001, 1e9, 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
