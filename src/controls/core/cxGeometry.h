// Rectangle arithmetic of the control library and TcxRect, a persistent rectangle that reports
// its changes. Rectangles are the platform's: Right and Bottom lie outside.
#pragma once

#include "platform/Classes.h"
#include "platform/Types.h"
#include "platform/UnitInit.h"

namespace cx {

using platform::TPoint;
using platform::TRect;
using platform::TSize;

inline int RectangleWidth(const TRect& r) { return r.Width(); }
inline int RectangleHeight(const TRect& r) { return r.Height(); }
inline bool RectangleIsEmpty(const TRect& r) { return r.IsEmpty(); }
inline bool RectanglesEqual(const TRect& a, const TRect& b) { return a == b; }
inline TRect MakeRectangle(int l, int t, int r, int b) { return {l, t, r, b}; }
inline TRect MakeBoundsRectangle(int l, int t, int w, int h) { return platform::Bounds(l, t, w, h); }
inline TRect InflatedRectangle(const TRect& r, int dx, int dy) { return platform::InflateRect(r, dx, dy); }
TRect InflatedRectangleSides(const TRect& r, int dl, int dt, int dr, int db);
// Both corners moved by (dx, dy), or by (-dx, -dy) when positive is false.
TRect ShiftedRectangle(const TRect& r, int dx, int dy, bool positive = true);
TPoint ShiftedPoint(const TPoint& p, int dx, int dy, bool positive = true);
// X and Y exchanged.
TRect TransposedRectangle(const TRect& r);
// (Left, Top) kept, (Right, Bottom) = p.
TRect RectangleToPoint(const TRect& r, const TPoint& p);
TRect RectangleWithHorizontalSpan(const TRect& r, int x, int w);
TRect RectangleLessMargins(const TRect& r, const TRect& margins);
// w by h centred in r; halves truncate towards zero.
TRect CenterRectangle(const TRect& r, int w, int h);
TRect CenterRectangleOfSize(const TRect& r, const TSize& size);
// The largest a:b rectangle at r's top-left corner within r; r itself when a or b is not positive.
TRect ProportionalRectangle(const TRect& r, int a, int b);
inline TPoint MakePoint(int x, int y) { return {x, y}; }
inline TSize MakeSize(int cx, int cy) { return {cx, cy}; }
inline TSize MakeSizeRecord(int w, int h) { return MakeSize(w, h); }
// The mean of a and b rounded towards minus infinity.
int RangeMidpoint(int a, int b);
inline int SignOf(double x) { return x >= 0 ? 1 : -1; }

// A rectangle owned by a persistent. A new value goes through ValidateRect first; an unchanged
// result fires nothing, a changed one fires OnRectChanged.
class TcxRect : public platform::TPersistent {
public:
    using TClass = platform::TClassWithCreate<platform::TPersistent::TClass, std::unique_ptr<TcxRect>(platform::TPersistent*)>;
    PLATFORM_CLASS(TcxRect, platform::TPersistent)

public:
    explicit TcxRect(platform::TPersistent* owner = nullptr) : m_owner(owner) {}

    // Copies another TcxRect's rectangle; other sources are ignored.
    void Assign(const platform::TPersistent* source) override;
    platform::TPersistent* GetOwner() const override { return m_owner; }
    platform::TPersistent* Owner() const { return m_owner; }

    const TRect& Rect() const { return m_rect; }
    void SetRect(const TRect& rect);
    int Left() const { return GetValue(0); }
    int Top() const { return GetValue(1); }
    int Right() const { return GetValue(2); }
    int Bottom() const { return GetValue(3); }
    void SetLeft(int v) { SetValue(0, v); }
    void SetTop(int v) { SetValue(1, v); }
    void SetRight(int v) { SetValue(2, v); }
    void SetBottom(int v) { SetValue(3, v); }

    platform::TNotifyEvent OnRectChanged;

protected:
    virtual void ValidateRect(TRect& rect) {}

private:
    int GetValue(int index) const;  // 0 Left, 1 Top, 2 Right, 3 Bottom
    void SetValue(int index, int value);
    platform::TPersistent* m_owner;
    TRect m_rect;
};

// Registers TcxRect for streaming; finalization unregisters it.
platform::TUnitInitialization cxGeometryUnit();

}  // namespace cx
