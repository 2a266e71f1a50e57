/*
 * Implements the geometry header's rectangle helpers and the TcxRect accessors. The free functions
 * only compute a new rectangle or point from their arguments. Every change to TcxRect, whether a
 * whole rectangle or one side, ends in SetRect, which validates, compares with the stored value
 * and only then fires OnRectChanged. The unit record registers the class for streaming.
 */
#include "controls/core/cxGeometry.h"

#include <cstdint>

using namespace platform;

namespace cx {

TRect InflatedRectangleSides(const TRect& r, int dl, int dt, int dr, int db)
{
    return {r.Left - dl, r.Top - dt, r.Right + dr, r.Bottom + db};
}

TRect ShiftedRectangle(const TRect& r, int dx, int dy, bool positive)
{
    return positive ? OffsetRect(r, dx, dy) : OffsetRect(r, -dx, -dy);
}

TPoint ShiftedPoint(const TPoint& p, int dx, int dy, bool positive)
{
    return positive ? TPoint{p.X + dx, p.Y + dy} : TPoint{p.X - dx, p.Y - dy};
}

TRect TransposedRectangle(const TRect& r)
{
    return {r.Top, r.Left, r.Bottom, r.Right};
}

TRect RectangleToPoint(const TRect& r, const TPoint& p)
{
    return {r.Left, r.Top, p.X, p.Y};
}

TRect RectangleWithHorizontalSpan(const TRect& r, int x, int w)
{
    return {x, r.Top, x + w, r.Bottom};
}

TRect RectangleLessMargins(const TRect& r, const TRect& m)
{
    return {r.Left + m.Left, r.Top + m.Top, r.Right - m.Right, r.Bottom - m.Bottom};
}

TRect CenterRectangle(const TRect& r, int w, int h)
{
    // Example: r = (0, 0, 10, 10) and w = 3 give left = (0 + 10 - 3) / 2 = 3, since 7 / 2
    // truncates.
    const int left = (r.Left + r.Right - w) / 2;
    const int top = (r.Top + r.Bottom - h) / 2;
    return Bounds(left, top, w, h);
}

TRect CenterRectangleOfSize(const TRect& r, const TSize& size)
{
    return CenterRectangle(r, size.cx, size.cy);
}

TRect ProportionalRectangle(const TRect& r, int a, int b)
{
    // A ratio with a zero or negative side has no rectangle: leave r as it is rather than divide by it.
    if (a <= 0 || b <= 0) return r;
    TRect result = r;
    const double width = r.Width(), height = r.Height();
    // The aspect ratios are compared as doubles so that integer division does not lose precision.
    // Example: r = 100 by 50 with a:b = 1:1 gives 2 >= 1, so the width becomes 50 * 1 / 1 and the
    // result is (0, 0, 50, 50). A zero height takes this branch and gives a zero width. The 64-bit
    // product keeps Height() * a from overflowing.
    if (height == 0 || width / height >= double(a) / b)
        result.Right = r.Left + int(std::int64_t(r.Height()) * a / b);
    else
        result.Bottom = r.Top + int(std::int64_t(r.Width()) * b / a);
    return result;
}

int RangeMidpoint(int a, int b)
{
    const std::int64_t sum = std::int64_t(a) + b;
    // The sum is taken in 64 bits so a + b cannot overflow. For sums that are not positive, (sum -
    // 1) / 2 floors: a = -3, b = 0 gives (-4) / 2 = -2, which is floor(-1.5). A zero sum gives
    // (-1) / 2 = 0.
    return int(sum > 0 ? sum / 2 : (sum - 1) / 2);
}

void TcxRect::Assign(const TPersistent* source)
{
    // The copy goes through SetRect, so validation and the change event apply as for any other
    // assignment.
    if (const auto* other = dynamic_cast<const TcxRect*>(source)) SetRect(other->m_rect);
}

void TcxRect::SetRect(const TRect& rect)
{
    TRect value = rect;
    // ValidateRect may adjust the copy before the comparison, so the event fires only when the
    // validated value differs from the stored one.
    ValidateRect(value);
    if (value == m_rect) return;
    m_rect = value;
    if (OnRectChanged) OnRectChanged(this);
}

int TcxRect::GetValue(int index) const
{
    switch (index) {
    case 0: return m_rect.Left;
    case 1: return m_rect.Top;
    case 2: return m_rect.Right;
    default: return m_rect.Bottom;
    }
}

void TcxRect::SetValue(int index, int value)
{
    // Only one side of a copy changes, so the whole rectangle still goes through SetRect's
    // validation. Any index other than 0 to 2 writes Bottom.
    TRect r = m_rect;
    switch (index) {
    case 0: r.Left = value; break;
    case 1: r.Top = value; break;
    case 2: r.Right = value; break;
    default: r.Bottom = value; break;
    }
    SetRect(r);
}

TUnitInitialization cxGeometryUnit()
{
    return {"cxGeometry", [] { RegisterClass(TcxRect::StaticClass()); },
            [] { UnRegisterClass(TcxRect::StaticClass()); }};
}

}  // namespace cx
