// The library's canvas: TcxCanvas wraps a platform canvas and adds stacks of saved device-context
// states, clip regions and font/brush/pen states, clip arithmetic with TcxRegion, frames of chosen
// sides, tiled fills, aligned and embossed text, rotated text and measuring. Two shared canvases
// serve code without a window: the screen canvas (measuring) and the nestable paint canvas.
#pragma once

#include "controls/core/dxCore.h"
#include "controls/core/dxCoreGraphics.h"
#include "controls/core/dxOffice11.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/UnitInit.h"

#include <QRegion>

#include <functional>

#include <memory>
#include <vector>

class QWidget;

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
    // Image `index` of the list at (x, y), greyed when not enabled; only for a valid index, and the
    // list's drawing leaves the context's state as it was.
    void DrawImageListImage(platform::TCustomImageList& images, int x, int y, int index, bool enabled = true);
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
    // `size` is the text's extent in the current font, measured once by the caller.
    void DrawTextOnce(const QString& text, TSize size, const TRect& rect, unsigned flags, TcxRotationAngle rotation,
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

// ---- process-wide graphics state ------------------------------------------------------------

class TcxAlphaBitmap;
// Shared scratch bitmap 1 to 3 of glyph drawing, resized and cleared; nil after finalization.
TcxAlphaBitmap* GlyphScratchBitmap(int number, int width, int height);

// A one-pixel checkerboard of black and white.
const platform::TLogBrush& GrayPatternBrush();
// A solid brush of system colour `index` (0 to 30).
const platform::TLogBrush& SystemColorBrush(int index);
// Pixels per logical inch of the screen, horizontally and vertically.
TSize ScreenDPI();
// Whether the block alpha blend is there; blending takes the software paths without it (tests
// turn it off to reach them).
bool AlphaBlendAvailable();
void SetAlphaBlendAvailable(bool available);

// ---- colours --------------------------------------------------------------------------------

int ClampChannel(int value);  // 0..255
inline TColor SystemLightColor(int facePercent, int highlightPercent, int windowPercent)
{
    return SystemBlendColor(facePercent, highlightPercent, windowPercent);
}
TColor PressedLightColor();
TColor HotLightColor();
// Premultiplied "over" with an extra constant alpha (0..255), rounded to nearest, ties to even.
void BlendPixel(const TRGBQuad& source, TRGBQuad& dest, std::uint8_t constantAlpha);

// ---- bitmaps and blits ----------------------------------------------------------------------

void BlitRect(platform::TDeviceContext& dest, const platform::TDeviceContext& source, const TRect& destRect,
              platform::TCopyMode rop = platform::cmSrcCopy, TPoint sourceTopLeft = {0, 0});
void BlitBitmap(platform::TDeviceContext& dest, platform::TBitmap& source, const TRect& destRect,
                platform::TCopyMode rop = platform::cmSrcCopy, TPoint sourceTopLeft = {0, 0});
std::unique_ptr<platform::TBitmap> CreateSizedBitmap(int width, int height,
                                                     platform::TPixelFormat format = platform::TPixelFormat::pfDevice);
std::unique_ptr<platform::TBitmap> CreateBitmapFromSizeRecord(TSize size,
                                                              platform::TPixelFormat format = platform::TPixelFormat::pfDevice);
std::unique_ptr<platform::TBitmap> CreateBitmapForRect(const TRect& rect,
                                                       platform::TPixelFormat format = platform::TPixelFormat::pfDevice);
// A 32-bit bitmap of the rectangle's size holding the context's pixels there (black outside).
std::unique_ptr<platform::TBitmap> CaptureDCArea(const platform::TDeviceContext& dc, const TRect& rect);
bool SameRectSize(const TRect& a, const TRect& b);
void StretchBitmapInto(platform::TBitmap& dest, const platform::TBitmap& source);
// Lanczos-3 resampling of the whole source onto the whole destination; every channel, alpha too.
// The platform has no halftone stretching, so `forceSoftware` changes nothing here.
void ResampleBitmap(const platform::TBitmap& source, platform::TBitmap& dest, bool forceSoftware = false);
// The block alpha blend (premultiplied source pixels with their own alpha and a constant one);
// false when it is not available.
bool AlphaBlendRect(platform::TDeviceContext& dest, const platform::TDeviceContext& source, const TRect& destRect,
                    const TRect& sourceRect, std::uint8_t alpha = 255);
void BlendDCAreas(platform::TDeviceContext& dest, const platform::TDeviceContext& source, const TRect& destRect,
                  const TRect& sourceRect, std::uint8_t alpha = 255, bool smoothStretch = false);
void BlendBitmaps(platform::TBitmap& dest, platform::TBitmap& source, const TRect& destRect, const TRect& sourceRect,
                  std::uint8_t alpha = 255, bool smoothStretch = false);

// ---- text -----------------------------------------------------------------------------------

// count -1: the whole text.
TSize TextExtentOfCount(const platform::TDeviceContext& dc, const QString& text, int count = -1);
// One DrawText in `color` (unless clDefault) and background mode; both restored after.
int DrawTextColored(platform::TDeviceContext& dc, const QString& text, TRect& rect, int bkMode, TColor color,
                    int count, unsigned dtFlags);
int DrawTextColored(TcxCanvas& canvas, const QString& text, TRect& rect, TColor color, int count, unsigned dtFlags);
void ExtTextOutText(platform::TDeviceContext& dc, const QString& text, TPoint p, int count = -1,
                    unsigned options = 0, const TRect* clip = nullptr);
// Requests a repaint of the widget (its area `rect`, or all of it).
void InvalidateWindowArea(QWidget* window, const TRect* rect = nullptr, bool erase = true);
// Measured with a copy of the font, its size (points) replaced unless `size` is 0.
int FontTextHeight(const platform::TFont& font, const QString& text = QStringLiteral("Wg"), int size = 0);
int FontTextWidth(const platform::TFont& font, const QString& text, int size = 0);
TSize FontTextExtent(const platform::TFont& font, const QString& text, int size = 0);
TRect SingleLineTextSize(platform::TDeviceContext& dc, const QString& text);
// The narrowest rectangle that shows the text word-wrapped in at most `rows` rows (0: any).
TRect FitTextRect(platform::TDeviceContext& dc, const QString& text, int rows, bool setHeight = false);
// Whether text of a charset breaks from its end (Chinese and Arabic charsets, text not
// starting with ASCII).
bool CharsetUsesTextEnd(int charset, const QString& text);
inline unsigned ConvertTextFlags(unsigned flags) { return cxFlagsToDTFlags(flags); }

// An image of the list drawn through a bitmap the size of `rect` filled with `background` (the
// caller's work bitmap when given, so that repeated glyphs reuse it), then copied onto the canvas.
void PaintImageListGlyph(TcxCanvas& canvas, platform::TCustomImageList& images, int index, platform::TBitmap* work,
                         bool enabled, TColor background, const TRect& rect);

// ---- backgrounds ----------------------------------------------------------------------------

// The parent's look under the control's rectangle `rect` (in the control's coordinates).
void DrawParentBackdrop(QWidget* control, TcxCanvas& canvas, const TRect& rect);
void DrawParentBackdrop(QWidget* control, platform::TCanvas& canvas, const TRect& rect);
// Renders the parent (and, with `children`, the visible siblings below the control) into the
// canvas so that the control's area lands on `rect`. A control asking for its own backdrop again
// while one is being painted gets nothing.
void PaintBackgroundFromParent(QWidget* control, TcxCanvas& canvas, const TRect& rect, bool children = false);
void PaintBackgroundFromParent(QWidget* control, platform::TCanvas& canvas, const TRect& rect, bool children = false);

// ---- bitmaps ------------------------------------------------------------------------------

// A bitmap with its own library canvas, batched change notices, rotation and an optional
// compressed stream form ("XDBM" run-length blocks) that plain bitmap data still reads into.
class TcxBitmap : public platform::TBitmap {
    PLATFORM_CLASS(TcxBitmap, platform::TBitmap)
public:
    TcxBitmap();  // 0 by 0
    TcxBitmap(int width, int height, platform::TPixelFormat format);
    // CreateWithSize: 24 bits per pixel.
    static std::unique_ptr<TcxBitmap> CreateWithSize(int width, int height);
    static std::unique_ptr<TcxBitmap> CreateForRect(const TRect& rect);
    static std::unique_ptr<TcxBitmap> CreateForRectWithFormat(const TRect& rect, platform::TPixelFormat format);
    ~TcxBitmap() override;

    TcxCanvas& cxCanvas() { return *m_cxCanvas; }
    bool CompressData() const { return m_compressData; }
    void SetCompressData(bool value) { m_compressData = value; }

    void LockChanges() { ++m_changeLockDepth; }
    void UnlockChanges(bool force = false);
    void Changed() override;
    void SetSize(int width, int height) override;  // negative sizes become 0

    void CopyBitmap(platform::TBitmap& source, platform::TCopyMode rop = platform::cmSrcCopy);
    void CopyBitmapRect(platform::TBitmap& source, const TRect& rect, platform::TCopyMode rop = platform::cmSrcCopy,
                        TPoint sourcePoint = {0, 0});
    void RotateImage(TcxRotationAngle rotation, bool flip = false) { TcxCanvas::RotateBitmap(*this, rotation, flip); }
    TRect ImageRect() const { return {0, 0, Width(), Height()}; }

    // The stream data: compressed when CompressData is set; either form is read.
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;

protected:
    virtual void AfterChange() {}

private:
    std::unique_ptr<TcxCanvas> m_cxCanvas;
    int m_changeLockDepth = 0;
    bool m_changePending = false;
    bool m_compressData = false;
};

// The compressed stream form on its own: `plain` coded as an "XDBM" block with block size
// `blockSize` (bytes per pixel), and the plain data back from a block. Reading raises
// EReadError for a block that is cut short or whose runs reach past its end; an unknown version
// gives empty data. ReadCompressedBlock answers false (reading nothing) when the stream does not
// start with an "XDBM" block. Plain data that is a bitmap file never grows past the size its
// header declares; with `bitmapFile`, plain data that is no bitmap file is refused as well.
QByteArray CompressBitmapData(const QByteArray& plain, int blockSize);
bool ReadCompressedBlock(QIODevice& stream, QByteArray& plain, bool bitmapFile = false);

// A 32-bit bitmap whose pixels are reachable as an array (bottom row first).
class TcxBitmap32 : public TcxBitmap {
    PLATFORM_CLASS(TcxBitmap32, TcxBitmap)
public:
    TcxBitmap32() : TcxBitmap(0, 0, platform::TPixelFormat::pf32bit) {}
    TcxBitmap32(int width, int height, bool clear = false);  // CreateSized
    static std::unique_ptr<TcxBitmap32> CreateWithSize(int width, int height);

    void GetPixels(TRGBColors& colors) const;
    void SetPixels(const TRGBColors& colors);
    bool HasAlpha() const { return BitmapUsesAlpha(*this); }
    virtual void ClearImage();
    void LoadFromStream(QIODevice& stream) override;  // stays 32-bit

protected:
    void AfterChange() override;  // EdxException "Wrong PixelFormat" for another format
};

// 24-bit colours (blue, green, red) as list items.
using TcxColorList = std::vector<std::uint32_t>;

enum TcxAlphaEffect {
    aeWashedOut = 0, aeSoiled = 1, aeGray = 2, aeOpaque = 3, aeMask = 4, aeFaded = 5, aeDisabled = 6,
    aeTransparentFromColor = 7, aeChecker = 8, aeClear = 9, aeAlphaReset = 10
};

// A 32-bit bitmap with transparency by colour and per-pixel effects.
class TcxAlphaBitmap : public TcxBitmap32 {
    PLATFORM_CLASS(TcxAlphaBitmap, TcxBitmap32)
public:
    TcxAlphaBitmap() = default;
    TcxAlphaBitmap(int width, int height);
    TcxAlphaBitmap(int width, int height, const TRGBQuad& transparentBackground);

    const TRGBQuad& TransparentBackground() const { return m_transparentBackground; }
    void SetTransparentBackground(const TRGBQuad& quad) { m_transparentBackground = quad; }
    TcxColorList& TransparentColors() { return m_transparentColors; }
    TPoint CurrentPixel() const { return m_currentPixel; }
    void SetCheckerColors(const TRGBQuad& color1, std::uint8_t alpha1, const TRGBQuad& color2, std::uint8_t alpha2,
                          int step);

    void SetTransparentColor(TColor color);
    bool IsTransparentPixel(const TRGBQuad& quad) const;
    void ResizeAndClear(int width, int height);
    void ApplyEffect(TcxAlphaEffect effect);
    void ClearImage() override;
    // Draws `source` with a shadow `offset` pixels away in `color` into this bitmap; with `grow`
    // the bitmap grows by the offset to hold it.
    void DrawDropShadow(platform::TBitmap& source, int offset, bool grow, TColor color);

private:
    void EffectOn(TRGBQuad& pixel, TcxAlphaEffect effect) const;

    TRGBQuad m_transparentBackground{};
    TcxColorList m_transparentColors;
    TPoint m_currentPixel;
    TRGBQuad m_checkerColor1{255, 255, 255, 255}, m_checkerColor2{192, 192, 192, 255};
    std::uint8_t m_checkerAlpha1 = 255, m_checkerAlpha2 = 255;
    int m_checkerStep = 8;
};

// ---- image list -----------------------------------------------------------------------------

// The bitmap, mask and mask colour an image was added with.
class TcxImageInfo : public platform::TPersistent {
    PLATFORM_CLASS(TcxImageInfo, platform::TPersistent)
public:
    TcxImageInfo();
    ~TcxImageInfo() override;
    void Assign(const platform::TPersistent* source) override;
    virtual void AssignImage(const platform::TBitmap& image);
    virtual void AssignMask(const platform::TBitmap& mask);
    TcxBitmap& Image() const { return *m_image; }
    TcxBitmap& Mask() const { return *m_mask; }
    TColor MaskColor() const { return m_maskColor; }
    void SetMaskColor(TColor color) { m_maskColor = color; }

private:
    std::unique_ptr<TcxBitmap> m_image, m_mask;
    TColor m_maskColor = platform::clNone;
};

class TcxImageInfoItem : public platform::TCollectionItem {
    PLATFORM_CLASS(TcxImageInfoItem, platform::TCollectionItem)
public:
    explicit TcxImageInfoItem(platform::TCollection* collection = nullptr);
    ~TcxImageInfoItem() override;
    void Assign(const platform::TPersistent* source) override;
    TcxImageInfo& ImageInfo() const { return *m_info; }
    TcxBitmap& Image() const { return m_info->Image(); }
    TcxBitmap& Mask() const { return m_info->Mask(); }
    TColor MaskColor() const { return m_info->MaskColor(); }
    void SetMaskColor(TColor color) { m_info->SetMaskColor(color); }
    // Both bitmaps compressed; setting it sets both.
    bool CompressData() const { return Image().CompressData() && Mask().CompressData(); }
    void SetCompressData(bool value);

private:
    std::unique_ptr<TcxImageInfo> m_info;
};

class TcxImageList;

class TcxImageInfoCollection : public platform::TCollection {
public:
    explicit TcxImageInfoCollection(TcxImageList* imageList);
    TcxImageList* ImageList() const { return m_imageList; }
    TcxImageInfoItem* Items(int index) const { return static_cast<TcxImageInfoItem*>(platform::TCollection::Items(index)); }
    TcxImageInfoItem* Add(const platform::TBitmap& image, const platform::TBitmap* mask, TColor maskColor);
    bool CompressData() const { return m_compressData; }
    void SetCompressData(bool value);

private:
    TcxImageList* m_imageList;
    bool m_compressData = false;
};

// An image list that keeps, beside the system list, the bitmap, mask and mask colour each image
// was added with, so 32-bit images with alpha survive its stored form; it draws its images with
// their alpha, disabled ones in the disabled look.
class TcxImageList : public platform::TCustomImageList {
    PLATFORM_CLASS(TcxImageList, platform::TCustomImageList)
public:
    explicit TcxImageList(platform::TComponent* owner = nullptr);
    ~TcxImageList() override;

    TcxImageInfoCollection& InfoItems() const { return *m_infoItems; }
    bool CompressData() const { return m_infoItems->CompressData(); }
    void SetCompressData(bool value) { m_infoItems->SetCompressData(value); }
    bool DrawWithAlpha() const { return m_drawWithAlpha; }
    void SetDrawWithAlpha(bool value) { m_drawWithAlpha = value; }
    int FormatVersion() const { return m_formatVersion; }

    int AddBitmapWithMask(const platform::TBitmap& image, const platform::TBitmap* mask);  // -1 on failure
    int AddBitmapMasked(const platform::TBitmap& image, TColor maskColor);
    void MoveImage(int currentIndex, int newIndex);
    void DeleteImage(int index);  // -1: all
    void ClearImages() { DeleteImage(-1); }
    void Delete(int index) override { DeleteImage(index); }
    void InsertBitmap(int index, const platform::TBitmap& bitmap, const platform::TBitmap* mask);
    void ReplaceBitmap(int index, const platform::TBitmap& bitmap, const platform::TBitmap* mask);
    void GetImageBitmaps(int index, platform::TBitmap* image, platform::TBitmap* mask) const;
    void GetImageInfoAt(int index, TcxImageInfo& info) const;
    static void ExtractImageBitmaps(const platform::TImageListHandle& list, int index, platform::TBitmap* mask,
                                    platform::TBitmap* image);
    static int SystemListBitsPerPixel(const platform::TImageListHandle& list) { return list.BitsPerPixel(); }
    void LockList() { ++m_changeLockDepth; }
    void UnlockList(bool signalChange = true);
    void Assign(const platform::TPersistent* source) override;
    // The collection afresh from the system list (after the list was read in its own form).
    void RebuildImageInfo();

    // The stored form: "FormatVersion", "DesignInfo" unless the ancestor has the same, and
    // "ImageInfo" when it differs from the ancestor's or, without one, when there are images.
    // Reading also takes the system list's own form ("Bitmap"). Bad data raises EReadError
    // (or the bitmap reader's error) and leaves the list as it was.
    void WriteStoredProperties(platform::TStream& stream, const TcxImageList* ancestor = nullptr) const;
    void ReadStoredProperties(platform::TStream& stream);

protected:
    void DoDraw(int index, platform::TCanvas& canvas, int x, int y, platform::TDrawingStyle style,
                bool enabled) override;
    void Change() override;
    void Initialize() override;

private:
    void RecordImageInfo(const platform::TBitmap& image, const platform::TBitmap* mask, TColor maskColor);
    void AddImageInfo(const TcxImageInfo& info);
    void SynchronizeFromInfo();

    std::unique_ptr<TcxImageInfoCollection> m_infoItems;
    bool m_drawWithAlpha = true;
    int m_changeLockDepth = 0;
    bool m_synchronizing = false;
    int m_formatVersion = 0;
};

bool ImageListsEqual(const platform::TCustomImageList* a, const platform::TCustomImageList* b);
// 1 unless the bitmap is whole cells; then the number of cells.
int CellCount(const platform::TBitmap& bitmap, int cellWidth, int cellHeight);
void CopyBitmapInto(platform::TBitmap& dest, platform::TBitmap& source);
std::unique_ptr<platform::TBitmap> CloneBitmap(const platform::TBitmap& bitmap);
bool ImageIndexValid(const platform::TCustomImageList* list, int index);
// Moves `field` to `list`: the old list loses the owner's free notification and the link,
// the new one gains them, and the link fires.
void ReplaceImageListReference(platform::TCustomImageList* list, platform::TCustomImageList*& field,
                               platform::TChangeLink* link, platform::TComponent* owner);

// ---- glyphs ---------------------------------------------------------------------------------

enum TcxGlyphDrawState { gdsNormal = 0, gdsDisabled = 1, gdsFaded = 2, gdsGrayScale = 3, gdsWashedOut = 4, gdsShadowed = 5 };

// What lies under a glyph: a brush, or another context's pixels from a point; neither: the
// destination's own pixels.
struct TcxGlyphBackground {
    const platform::TLogBrush* Brush = nullptr;
    const platform::TDeviceContext* DC = nullptr;
    TPoint Origin;
};

// Draws a glyph bitmap, or image `imageIndex` of `images`, into `glyphRect` within `destRect`
// in a state; pixels of `maskColor` (unless clNone) and, for a transparent glyph, its
// transparent colour are left out. Nothing when there is neither.
void PaintGlyphWithState(platform::TDeviceContext& dc, const TRect& destRect, const TRect& glyphRect,
                         TcxGlyphDrawState state, const platform::TCustomImageList* images, int imageIndex,
                         const platform::TBitmap* glyph, TColor maskColor = platform::clNone, bool smooth = false,
                         const TcxGlyphBackground& background = {});

using TcxGlyphDrawHook = std::function<bool(platform::TDeviceContext& dc, const platform::TCustomImageList* images,
                                            int imageIndex, TcxGlyphDrawState state, const TRect& rect,
                                            const platform::TBitmap* glyph)>;
// When set and it answers true, glyph drawing stops there (nothing here sets one).
TcxGlyphDrawHook& CustomGlyphDrawHook();

// The bitmap's mask (white where transparent) into `dest`.
void BuildMaskBitmap(const platform::TBitmap& bitmap, platform::TBitmap& dest);

// ---- misc -----------------------------------------------------------------------------------

void ReduceRectByMargins(TRect& rect, const TRect& margins);
bool GlyphPresent(const platform::TBitmap* bitmap);
// Visible rows of a cursor below its hot spot from its monochrome mask (stride: bytes per row,
// an AND mask, with an XOR mask under it when the mask is twice as high as wide).
int CursorMaskVisibleHeight(const std::vector<std::uint8_t>& mask, int width, int height, int hotSpotY);
// The size of the mouse cursor as the user sees it.
TSize MouseCursorExtent();

// Finalization frees the shared canvases and keeps them from coming back.
platform::TUnitInitialization cxGraphicsUnit();

}  // namespace cx
