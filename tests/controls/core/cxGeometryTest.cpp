/*
 * Checks the rectangle helpers against fixed input and output pairs: building, inflating,
 * shifting, centring and proportional fitting. It also checks the midpoint and sign helpers on
 * edge values. A small TcxRect subclass shows that every change passes through ValidateRect before
 * OnRectChanged fires, and that the event fires only when the stored rectangle actually differs.
 * The last test brings up cxGeometryUnit in a scoped unit list: the TcxRect class is registered by
 * name for streaming only while that list exists.
 */
#include "controls/core/cxGeometry.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;

namespace {

struct RectCase {
    const char* name;
    TRect actual;
    TRect expected;
};

// Makes googletest print a failing case by its name rather than as the raw bytes of the struct.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// The base rectangle for the table is 20 wide and 40 high.
const TRect r{10, 20, 30, 60};

// MakeBounds adds its third and fourth values as width and height (1 + 3, 2 + 4). The centring
// results match (Left + Right - size) / 2 with division truncating toward zero, for example (-10 +
// 0 - 3) / 2 = -6. Proportional fitting keeps the top-left corner and the largest size with the
// given ratio. A zero ratio leaves the rectangle unchanged.
const RectCase kRects[] = {
    {"MakeBounds", MakeBoundsRectangle(1, 2, 3, 4), {1, 2, 4, 6}},
    {"Inflated", InflatedRectangle(r, 2, -3), {8, 23, 32, 57}},
    {"InflatedSides", InflatedRectangleSides(r, 1, 2, 3, 4), {9, 18, 33, 64}},
    {"ShiftedPositive", ShiftedRectangle(r, 5, -5), {15, 15, 35, 55}},
    {"ShiftedNegative", ShiftedRectangle(r, 5, -5, false), {5, 25, 25, 65}},
    {"Transposed", TransposedRectangle(r), {20, 10, 60, 30}},
    {"ToPoint", RectangleToPoint(r, {1, 2}), {10, 20, 1, 2}},
    {"HorizontalSpan", RectangleWithHorizontalSpan(r, 0, 5), {0, 20, 5, 60}},
    {"LessMargins", RectangleLessMargins(r, {1, 2, 3, 4}), {11, 22, 27, 56}},
    {"CenterThreeInTen", CenterRectangle({0, 0, 10, 10}, 3, 3), {3, 3, 6, 6}},
    {"CenterLargerThanBox", CenterRectangle({0, 0, 10, 10}, 13, 12), {-1, -1, 12, 11}},
    {"CenterNegativeTruncatesTowardsZero", CenterRectangle({-10, -10, 0, 0}, 3, 3), {-6, -6, -3, -3}},
    {"CenterOfSize", CenterRectangleOfSize({0, 0, 10, 10}, {4, 2}), {3, 4, 7, 6}},
    {"ProportionalWide", ProportionalRectangle({0, 0, 200, 100}, 1, 1), {0, 0, 100, 100}},
    {"ProportionalTall", ProportionalRectangle({0, 0, 100, 200}, 2, 1), {0, 0, 100, 50}},
    {"ProportionalFlat", ProportionalRectangle({5, 5, 105, 5}, 4, 3), {5, 5, 5, 5}},
    {"ProportionalZeroRatioKeepsRect", ProportionalRectangle(r, 0, 1), r},
};

class GeometryTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(GeometryTest, GivesTheRectangle)
{
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GeometryTest, ::testing::ValuesIn(kRects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryTest, MidpointRoundsTowardsMinusInfinity)
{
    // Halving -3 gives -1.5, which rounds down to -2, and 3 gives 1. Two maximum ints give the
    // maximum itself, without overflowing. Zero counts as positive for SignOf.
    EXPECT_EQ(RangeMidpoint(-3, 0), -2);
    EXPECT_EQ(RangeMidpoint(3, 0), 1);
    EXPECT_EQ(RangeMidpoint(0, 0), 0);
    EXPECT_EQ(RangeMidpoint(-1, -1), -1);
    EXPECT_EQ(RangeMidpoint(2147483647, 2147483647), 2147483647);
    EXPECT_EQ(SignOf(0.0), 1);
    EXPECT_EQ(SignOf(-0.5), -1);
    EXPECT_TRUE(RectangleIsEmpty({5, 0, 5, 10}));
    // With false, the shift subtracts: 1 - 2 and 1 - 3.
    EXPECT_EQ(ShiftedPoint({1, 1}, 2, 3, false), (TPoint{-1, -2}));
}

// Keeps its rectangle inside 0..100.
class TClampedRect : public TcxRect {
    PLATFORM_CLASS(TClampedRect, TcxRect)
public:
    using TcxRect::TcxRect;

protected:
    // Only the horizontal sides are clamped, which is why the top and bottom pass through
    // unchanged below.
    void ValidateRect(TRect& rect) override
    {
        rect.Left = std::max(rect.Left, 0);
        rect.Right = std::min(rect.Right, 100);
    }
};

TEST(CxRectTest, ChangesPassValidationAndFireOnlyWhenDifferent)
{
    TPersistent owner;
    // The rectangle is created through its class metadata, with the given persistent as its owner.
    std::unique_ptr<TcxRect> rect = TClampedRect::StaticClass()->Create(&owner);
    EXPECT_EQ(rect->Owner(), &owner);
    int changes = 0;
    rect->OnRectChanged = [&](TObject*) { ++changes; };
    rect->SetRight(50);
    EXPECT_EQ(changes, 1);
    rect->SetRight(50);
    // The left is already 0, and -5 is clamped back to 0, so nothing differs and no event fires.
    rect->SetLeft(-5);  // validated back to 0: no change
    EXPECT_EQ(changes, 1);
    // Setting the whole rectangle fires one event, with the right side clamped from 300 to 100.
    rect->SetRect({1, 2, 300, 4});
    EXPECT_EQ(rect->Rect(), (TRect{1, 2, 100, 4}));
    EXPECT_EQ(changes, 2);
}

TEST(CxRectTest, AssignCopiesOnlyFromARect)
{
    TcxRect source, dest;
    source.SetRect({1, 2, 3, 4});
    dest.Assign(&source);
    EXPECT_EQ(dest.Rect(), source.Rect());
    TPersistent other;
    // Assigning from anything other than a TcxRect neither throws nor changes the stored sides.
    EXPECT_NO_THROW(dest.Assign(&other));
    EXPECT_EQ(dest.Bottom(), 4);
}

TEST(CxRectTest, UnitRegistersTheClassForStreaming)
{
    {
        // The registration lasts only as long as this unit list: once it is gone, the lookup by
        // name finds nothing.
        TUnitInitList units({cxGeometryUnit()});
        units.InitializeAll();
        EXPECT_EQ(GetClass("TcxRect"), TcxRect::StaticClass());
    }
    EXPECT_EQ(GetClass("TcxRect"), nullptr);
}

}  // namespace
