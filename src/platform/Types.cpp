/*
 * Builds intersections and unions from the maxima and minima of the sides.
 */
#include "platform/Types.h"

namespace platform {

TRect IntersectRect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Disjoint rectangles give crossed sides, such as Left 5 and Right 3, which collapse to all
    // zeros.
    if (r.IsEmpty()) return {};
    return r;
}

TRect UnionRect(const TRect& a, const TRect& b)
{
    // Both empty gives all zeros, not b's crossed sides.
    if (a.IsEmpty()) return b.IsEmpty() ? TRect{} : b;
    if (b.IsEmpty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

}  // namespace platform
