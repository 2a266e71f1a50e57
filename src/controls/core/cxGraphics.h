// The library's canvas: TcxCanvas wraps a platform canvas and adds stacks of saved device-context
// states, clip regions and font/brush/pen states, clip arithmetic with TcxRegion, frames of chosen
// sides, tiled fills, aligned and embossed text, rotated text and measuring. Two shared canvases
// serve code without a window: the screen canvas (measuring) and the nestable paint canvas.
#pragma once

#include "platform/Graphics.h"
#include "platform/UnitInit.h"

#include <QRegion>

#include <memory>
#include <vector>

namespace cx {

using platform::TColor;
using platform::TPoint;
using platform::TRect;
using platform::TSize;

// ---- regions --------------------------------------------------------------------------------

enum TcxRegionOperation { roSet = 0, roAdd = 1, roSubtract = 2, roIntersect = 3 };

// A clip region in device pixels (the platform's regions are QRegion values).
class TcxRegion : public platform::TObject {
public:
    TcxRegion() = default;  // empty
    explicit TcxRegion(const QRegion& handle) : m_handle(handle) {}
    explicit TcxRegion(const TRect& rect) : m_handle(platform::RectToRegion(rect)) {}
    TcxRegion(int left, int top, int right, int bottom) : TcxRegion(TRect{left, top, right, bottom}) {}
    static std::unique_ptr<TcxRegion> CreateFromRect(const TRect& rect) { return std::make_unique<TcxRegion>(rect); }
    static std::unique_ptr<TcxRegion> CreateEmpty() { return std::make_unique<TcxRegion>(); }

    const QRegion& Handle() const { return m_handle; }
    void SetHandle(const QRegion& handle) { m_handle = handle; }
    bool HasNoArea() const { return m_handle.isEmpty(); }
    bool IsEmpty() const { return HasNoArea(); }
    TRect BoundsRect() const { return platform::RegionBox(m_handle); }

    // roSet replaces this region by the other; the others combine in place. The overload taking
    // ownership frees the other region afterwards (the destroy flag).
    void CombineWith(const TcxRegion& region, TcxRegionOperation operation);
    void CombineWith(std::unique_ptr<TcxRegion> region, TcxRegionOperation operation);
    bool SameAs(const TcxRegion* region) const;  // both empty or the same pixels; false for nil
    bool SameAsHandle(const QRegion& handle) const;
    void OffsetBy(TPoint p) { m_handle.translate(p.X, p.Y); }
    void OffsetBy(int dx, int dy) { m_handle.translate(dx, dy); }
    bool ContainsPoint(TPoint p) const { return m_handle.contains(QPoint(p.X, p.Y)); }
    bool ContainsPoint(int x, int y) const { return ContainsPoint({x, y}); }
    void DeleteHandle() { m_handle = QRegion(); }

private:
    QRegion m_handle;
};

// ---- text flags -----------------------------------------------------------------------------

constexpr unsigned cxAlignLeft = 1, cxAlignRight = 2, cxAlignHCenter = 4, cxAlignTop = 8, cxAlignBottom = 16,
                   cxAlignVCenter = 32, cxSingleLine = 64, cxDontClip = 128, cxExpandTabs = 256,
                   cxShowPrefix = 512, cxWordBreak = 1024, cxShowEndEllipsis = 2048, cxDontPrint = 4096,
                   cxShowPathEllipsis = 8192, cxDontBreakChars = 16384, cxNoFullWidthCharBreak = 32768;
constexpr unsigned cxAlignCenter = cxAlignHCenter | cxAlignVCenter;

// The canvas text flags as DrawText flags (no prefix unless cxShowPrefix).
unsigned cxFlagsToDTFlags(unsigned flags);

// Frame sides.
constexpr unsigned cxBorderLeft = 1, cxBorderTop = 2, cxBorderRight = 4, cxBorderBottom = 8, cxBordersAll = 15;

// Quarter turns, as bitmaps are rotated: 1 a quarter turn counter-clockwise, 2 clockwise, 3 a half turn.
enum TcxRotationAngle { raNone = 0, raPlus90 = 1, raMinus90 = 2, ra180 = 3 };

struct TcxBrushRecord {
    const platform::TBitmap* Bitmap = nullptr;
    TColor Color = platform::clNone;
};

// ---- canvas ---------------------------------------------------------------------------------

class TcxCanvas : public platform::TObject {
public:
    explicit TcxCanvas(platform::TCanvas* canvas);  // the platform canvas is not owned
    ~TcxCanvas() override;

    platform::TCanvas* Canvas() const { return m_canvas; }
    void SetCanvas(platform::TCanvas* canvas) { m_canvas = canvas; }
    platform::TBrush& Brush() { return m_canvas->Brush(); }
    platform::TFont& Font() { return m_canvas->Font(); }
    platform::TPen& Pen() { return m_canvas->Pen(); }
    // What the device context has selected now.
    const platform::TLogBrush& CurrentBrush() const { return DeviceContext()->Brush(); }
    const platform::TLogFont& CurrentFont() const { return DeviceContext()->Font(); }
    const platform::TLogPen& CurrentPen() const { return DeviceContext()->Pen(); }
    platform::TDeviceContext* DeviceContext() const { return m_canvas->Handle(); }
    platform::TCopyMode CopyMode() const { return m_canvas->CopyMode(); }
    void SetCopyMode(platform::TCopyMode mode) { m_canvas->SetCopyMode(mode); }
    TPoint DCOrigin() const { return DeviceContext()->DCOrigin(); }
    TPoint ViewportOrigin() const { return DeviceContext()->ViewportOrg(); }
    void SetViewportOrigin(TPoint p) { DeviceContext()->SetViewportOrg(p); }
    TPoint WindowOrigin() const { return DeviceContext()->WindowOrg(); }
    void SetWindowOrigin(TPoint p) { DeviceContext()->SetWindowOrg(p); }
    // Moves the window origin back by p: what was drawn at logical p is drawn at (0, 0) after.
    void ApplyWindowOrigin(TPoint p);
    void AssignFont(const platform::TFont& font) { Font().Assign(&font); }
    void SetBrushColor(TColor color);  // the brush is touched only when the colour differs
    void SetFontAngle(int degrees);

    // Drawing.
    void FillRectangle(const TRect& rect, const platform::TBitmap* bitmap = nullptr, bool exclude = false);
    void FillRectangleWithColor(const TRect& rect, TColor color);  // clNone nothing, clDefault the brush colour
    void FrameAndFillRectangle(const TRect& rect, const TcxBrushRecord& brush, bool exclude, int lineWidth,
                               TColor frameColor, unsigned sides = cxBordersAll);
    void DrawFrameSides(const TRect& rect, TColor color, bool exclude = false, unsigned sides = cxBordersAll,
                        int lineWidth = 1);
    void DrawTwoColorFrame(const TRect& rect, TColor leftTopColor, TColor rightBottomColor, int lineWidth = 1,
                           unsigned sides = cxBordersAll);
    void DrawEdgeFrame(const TRect& rect, bool sunken, bool outer, unsigned sides = cxBordersAll);
    void DrawFocusRectangle(const TRect& rect);
    void DrawTextInRect(const QString& text, const TRect& rect, unsigned flags, bool enabled = true);
    void DrawTextRotatedInRect(const QString& text, const TRect& rect, TcxRotationAngle rotation, bool enabled,
                               unsigned flags);
    void CopyRectFrom(const TRect& dest, const platform::TCanvas& source, const TRect& sourceRect);
    void DrawGraphic(int x, int y, platform::TGraphic& graphic) { m_canvas->Draw(x, y, graphic); }
    void PutPixel(int x, int y, TColor color) { m_canvas->SetPixel(x, y, color); }
    void MoveTo(int x, int y) { m_canvas->MoveTo(x, y); }
    void LineTo(int x, int y) { m_canvas->LineTo(x, y); }
    void DrawPolygon(const std::vector<TPoint>& points) { m_canvas->Polygon(points); }
    void DrawPolyline(const std::vector<TPoint>& points) { m_canvas->Polyline(points); }
    void InvertArea(const TRect& rect);
    // Turns or mirrors a bitmap in place (rotation 0 to 3, see TcxRotationAngle); any canvas may do it.
    static void RotateBitmap(platform::TBitmap& bitmap, TcxRotationAngle rotation, bool flip = false);

    // Measuring with the current font.
    TSize MeasureText(const QString& text);
    int WidthOfText(const QString& text) { return MeasureText(text).cx; }
    int HeightOfText(const QString& text) { return MeasureText(text).cy; }
    int FontLineHeight(const platform::TFont& font);  // assigns the font; the height of "Qq"
    // Measures the text as DrawText would and aligns the result inside the given rectangle.
    void CalculateTextRect(const QString& text, TRect& rect, unsigned flags);

    // Saved states; pops without a push do nothing.
    void PushDeviceContext();
    void PopDeviceContext();
    void PushState();
    void PopState();
    // The canvas's pen, brush and font become what `dc` has selected.
    void SynchronizeObjects(platform::TDeviceContext* dc);
    void PushClipRegion();
    void PopClipRegion();

    // Clipping. Relative regions are in logical coordinates (shifted by the DC origin).
    std::unique_ptr<TcxRegion> CurrentClipRegion(bool relative = true) const;
    void ApplyClipRegion(const TcxRegion& region, TcxRegionOperation operation = roSet, bool relative = true);
    void ApplyClipRegion(std::unique_ptr<TcxRegion> region, TcxRegionOperation operation = roSet,
                         bool relative = true);
    void ExcludeFromClip(const TRect& rect) { DeviceContext()->ExcludeClipRect(rect); }
    void IntersectClip(const TRect& rect) { DeviceContext()->IntersectClipRect(rect); }
    void BeginPath() { DeviceContext()->BeginPath(); }
    void EndPath() { DeviceContext()->EndPath(); }
    std::unique_ptr<TcxRegion> PathRegion(bool relative = true);

private:
    struct DCEntry {
        platform::TDeviceContext* dc;
        int level;
    };
    struct StateEntry {
        std::unique_ptr<platform::TFont> font;
        std::unique_ptr<platform::TBrush> brush;
        std::unique_ptr<platform::TPen> pen;
    };
    void DrawTextOnce(const QString& text, const TRect& rect, unsigned flags, TcxRotationAngle rotation,
                      bool enabled, TColor color);

    platform::TCanvas* m_canvas;
    std::vector<DCEntry> m_dcStack;
    std::vector<std::unique_ptr<TcxRegion>> m_clipStack;
    std::vector<StateEntry> m_stateStack;
};

// Draws text with DrawText flags turned by `rotation` (through a bitmap for quarter and half turns),
// in `color` unless it is clDefault, on a transparent background.
void DrawTextRotated(TcxCanvas& canvas, const QString& text, const TRect& rect, TcxRotationAngle rotation,
                     TColor color, unsigned dtFlags);

// ---- shared canvases ------------------------------------------------------------------------

// A platform canvas over the screen: no pixels, for measuring before a window exists. Released,
// it starts again from a fresh device context.
class TScreenCanvas : public platform::TCanvas {
public:
    TScreenCanvas();
    void ReleaseHandle();

private:
    std::unique_ptr<platform::TDeviceContext> m_screenDC;
};

class TcxScreenCanvas : public TcxCanvas {
public:
    TcxScreenCanvas();  // CreateForScreen
    ~TcxScreenCanvas() override;
    void ReleaseDeviceContext();

private:
    std::unique_ptr<TScreenCanvas> m_screen;
};

// Pointed at any device context for the length of a paint; nests.
class TcxPaintCanvas : public TcxCanvas {
public:
    TcxPaintCanvas();
    ~TcxPaintCanvas() override;
    void BeginPaintOn(platform::TDeviceContext* dc);
    void EndPaintOn();
    int Depth() const { return int(m_entries.size()); }

private:
    struct Entry {
        platform::TDeviceContext* previous;
        platform::TDeviceContext* dc;
        int savedLevel;
    };
    std::unique_ptr<platform::TCanvas> m_own;
    std::vector<Entry> m_entries;
};

// Created on first use; nil once the unit's finalization has begun.
TcxScreenCanvas* ScreenCanvasInstance();
TcxPaintCanvas* PaintCanvasInstance();

// Finalization frees the shared canvases and keeps them from coming back.
platform::TUnitInitialization cxGraphicsUnit();

}  // namespace cx
