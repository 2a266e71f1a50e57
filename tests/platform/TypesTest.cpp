/*
 * Checks rectangle arithmetic with a table of pairs plus a few direct cases. Rectangles are left,
 * top, right, bottom with the right and bottom edges outside the area. So rectangles that only
 * touch share nothing, and one whose right or bottom does not pass its left or top counts as
 * empty. Failures print only the case name through PrintTo.
 */
#include "platform/Types.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct RectPairCase {
    const char* name;
    TRect a;
    TRect b;
    TRect intersection;
    TRect unionRect;
};

void PrintTo(const RectPairCase& c, std::ostream* os) { *os << c.name; }

// Empty and inverted rectangles add nothing to a union, so {10,10,0,0} with {1,1,2,2} gives just
// {1,1,2,2}. An empty intersection is expected as all zeros rather than as the clipped
// coordinates.
const RectPairCase kPairs[] = {
    {"Overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
    {"Inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
    {"TouchingEdgesShareNothing", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}},
    {"Apart", {0, 0, 1, 1}, {5, 5, 6, 6}, {0, 0, 0, 0}, {0, 0, 6, 6}},
    {"EmptySkippedInUnion", {0, 0, 0, 0}, {5, 5, 6, 6}, {0, 0, 0, 0}, {5, 5, 6, 6}},
    {"InvertedCountsAsEmpty", {10, 10, 0, 0}, {1, 1, 2, 2}, {0, 0, 0, 0}, {1, 1, 2, 2}},
    {"Negative", {-10, -10, -2, -2}, {-5, -20, 5, -4}, {-5, -10, -2, -4}, {-10, -20, 5, -2}},
};

class RectPairTest : public ::testing::TestWithParam<RectPairCase> {};

TEST_P(RectPairTest, IntersectAndUnion)
{
    const RectPairCase& c = GetParam();
    EXPECT_EQ(IntersectRect(c.a, c.b), c.intersection);
    // Intersection is checked both ways round because the result must not depend on argument
    // order.
    EXPECT_EQ(IntersectRect(c.b, c.a), c.intersection);
    EXPECT_EQ(UnionRect(c.a, c.b), c.unionRect);
    // IntersectsRect must agree with whether the intersection is empty, including for touching
    // edges.
    EXPECT_EQ(IntersectsRect(c.a, c.b), !c.intersection.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, RectPairTest, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectTest, ContainsLeavesOutRightAndBottomEdges)
{
    // Bounds takes left, top, width and height, so 2,3,4,5 ends at right 6 and bottom 8, and 5,7
    // is the last point inside.
    const TRect r = Bounds(2, 3, 4, 5);
    EXPECT_EQ(r, Rect(2, 3, 6, 8));
    EXPECT_TRUE(PtInRect(r, Point(2, 3)));
    EXPECT_TRUE(PtInRect(r, Point(5, 7)));
    EXPECT_FALSE(PtInRect(r, Point(6, 7)));
    EXPECT_FALSE(PtInRect(r, Point(5, 8)));
    EXPECT_FALSE(PtInRect(r, Point(1, 3)));
}

TEST(RectTest, OffsetAndInflate)
{
    EXPECT_EQ(OffsetRect(Rect(0, 0, 2, 2), 3, -1), Rect(3, -1, 5, 1));
    // Each side moves out by dx and dy, so 5,5,10,10 inflated by 2,-1 becomes 3,6,12,9. Shrinking
    // a 2 by 2 rectangle by 1 each way leaves 1,1,1,1, which is empty.
    EXPECT_EQ(InflateRect(Rect(5, 5, 10, 10), 2, -1), Rect(3, 6, 12, 9));
    EXPECT_TRUE(InflateRect(Rect(0, 0, 2, 2), -1, -1).IsEmpty());
    EXPECT_EQ(Rect(1, 2, 4, 8).Size(), Size(3, 6));
}

}  // namespace
