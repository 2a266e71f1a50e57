// A small GDI-like drawing layer over QImage: colours, pens, brushes, fonts, a canvas that keeps the
// Windows raster rules (right and bottom edges excluded, lines without their last pixel, polygons
// filled then outlined, no antialiasing), raster operations, bitmaps and a picture holder.
#pragma once

#include "platform/Classes.h"
#include "platform/Types.h"

#include <QFont>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace platform {

// ---- colours --------------------------------------------------------------------------------

// $00BBGGRR; a negative value names a system colour (index in the low byte).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;     // nothing is drawn
constexpr TColor clDefault = 0x20000000;  // the colour already in force or the operation's default

constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr std::uint8_t GetRValue(TColor c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t GetGValue(TColor c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor c) { return std::uint8_t((c >> 16) & 0xFF); }

// System colours come from one fixed palette (a classic light scheme), never from the desktop
// theme, so painting is the same on every machine. Other values are returned as they are.
TColor ColorToRGB(TColor color);
QRgb ColorToQRgb(TColor color);  // resolved and opaque
TColor QRgbToColor(QRgb rgb);    // alpha dropped

// ---- drawing objects ------------------------------------------------------------------------

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

class TPen {
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor c) { m_color = c; }
    int Width() const { return m_width; }
    void SetWidth(int w) { m_width = w < 1 ? 1 : w; }
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle s) { m_style = s; }

private:
    TColor m_color = clBlack;
    int m_width = 1;
    TPenStyle m_style = TPenStyle::psSolid;
};

class TBrush {
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor c) { m_color = c; }
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle s) { m_style = s; }

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = TBrushStyle::bsSolid;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Windows font names the platform lacks map to the nearest installed family.
class TFont {
public:
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& n) { m_name = n; }
    int Size() const { return m_size; }  // points
    void SetSize(int s) { m_size = s; }
    TColor Color() const { return m_color; }
    void SetColor(TColor c) { m_color = c; }
    unsigned Style() const { return m_style; }  // TFontStyle bits
    void SetStyle(unsigned s) { m_style = s; }
    QFont ToQFont() const;

private:
    std::string m_name = "MS Sans Serif";
    int m_size = 8;
    TColor m_color = clWindowText;
    unsigned m_style = 0;
};

// ---- raster operations ----------------------------------------------------------------------

// Ternary raster operation codes: the operation index (bits 16-23) is a truth table over
// pattern (brush), source and destination bits.
using TCopyMode = std::uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;  // source XOR destination
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr TCopyMode ropDSna = 0x00220326;  // destination AND NOT source: clears through a mask

// Result of one raster operation on 24-bit colours (pattern, source, destination as $BBGGRR).
std::uint32_t ApplyRop(TCopyMode rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);

class TGraphic;

// Draws into a QImage it does not own. Every shape is drawn pixel by pixel so that edges follow
// the Windows rules exactly; only text goes through QPainter.
class TCanvas {
public:
    explicit TCanvas(QImage* image = nullptr);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QImage* Image() const { return m_image; }
    void SetImage(QImage* image) { m_image = image; }
    int Width() const;
    int Height() const;
    TRect ClipRect() const;  // the whole target

    TPen& Pen() { return m_pen; }
    TBrush& Brush() { return m_brush; }
    TFont& Font() { return m_font; }
    TCopyMode CopyMode() const { return m_copyMode; }
    void SetCopyMode(TCopyMode mode) { m_copyMode = mode; }
    TPoint PenPos() const { return m_penPos; }
    void SetPenPos(TPoint p) { m_penPos = p; }

    void FillRect(const TRect& rect);                   // brush, right and bottom edge excluded
    void FrameRect(const TRect& rect);                  // one-pixel frame in the brush colour
    void Rectangle(int x1, int y1, int x2, int y2);     // pen frame, brush inside
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);       // inscribed in the rectangle, pen outline, brush inside
    void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Polygon(const std::vector<TPoint>& points);    // brush fill (alternate rule), then pen outline
    void Polyline(const std::vector<TPoint>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);                          // leaves out the end point

    void TextOut(int x, int y, const std::string& text);  // opaque background unless the brush is clear
    TSize TextExtent(const std::string& text) const;
    int TextWidth(const std::string& text) const { return TextExtent(text).cx; }
    int TextHeight(const std::string& text) const { return TextExtent(text).cy; }

    TColor Pixel(int x, int y) const;                   // clNone outside the target
    void SetPixel(int x, int y, TColor color);

    // Copies with CopyMode, stretching when the sizes differ.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);

private:
    QImage* m_image;
    TPen m_pen;
    TBrush m_brush;
    TFont m_font;
    TCopyMode m_copyMode = cmSrcCopy;
    TPoint m_penPos;
};

// Block transfers between canvases with any raster operation; the brush of the destination is the
// pattern. StretchBlt picks the nearest source pixel (colour-on-colour stretching).
void BitBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, TCopyMode rop);
void StretchBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy, int sw,
                int sh, TCopyMode rop);

// ---- graphics -------------------------------------------------------------------------------

class TGraphic : public TPersistent {
public:
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int w) = 0;
    virtual void SetHeight(int h) = 0;
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual void SaveToStream(QIODevice& stream) const = 0;
    virtual bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool value);
    virtual void Changed();  // raises OnChange

    void LoadFromFile(const std::string& fileName);  // also ":/..." resource paths
    void SaveToFile(const std::string& fileName) const;

    TNotifyEvent OnChange;

protected:
    bool m_transparent = false;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum class TTransparentMode { tmAuto, tmFixed };

// A device-independent bitmap. 24-bit bitmaps keep blue-green-red rows padded to 4 bytes (as a
// Windows DIB section does), 32-bit ones blue-green-red-unused; the other formats are kept at
// 32 bits and only remember the format they were given.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pfDevice);
    ~TBitmap() override;

    void Assign(const TPersistent* source) override;
    bool Empty() const override;
    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    void SetWidth(int w) override { SetSize(w, Height()); }
    void SetHeight(int h) override { SetSize(Width(), h); }
    void SetSize(int w, int h);  // keeps the overlapping pixels, new ones white
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;

    TPixelFormat PixelFormat() const { return m_pixelFormat; }
    void SetPixelFormat(TPixelFormat format);
    TCanvas& Canvas() { return m_canvas; }
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;
    // The colour made transparent when Transparent is set: the bottom-left pixel's in tmAuto mode.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return m_transparentMode; }
    void SetTransparentMode(TTransparentMode mode);

    // Pictures compiled into the program as Qt resources (":/<name>", ".png" or ".bmp" added).
    void LoadFromResourceName(const std::string& name);
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image);  // converted to this bitmap's format
    void Dormant() {}                    // nothing to release here

private:
    QImage m_image;
    TCanvas m_canvas;
    TPixelFormat m_pixelFormat = TPixelFormat::pfDevice;
    TColor m_transparentColor = clDefault;
    TTransparentMode m_transparentMode = TTransparentMode::tmAuto;
};

// A JPEG picture, decoded once; drawn like a bitmap.
class TJPEGImage : public TGraphic {
public:
    void Assign(const TPersistent* source) override;
    void AssignTo(TPersistent* dest) const override;  // to a TBitmap
    bool Empty() const override { return m_image.isNull(); }
    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    void SetWidth(int) override {}  // a JPEG keeps its size
    void SetHeight(int) override {}
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};

// Holds one graphic (a bitmap or a JPEG picture) and reports its changes.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    void Assign(const TPersistent* source) override;  // a picture, a graphic or nothing
    void AssignTo(TPersistent* dest) const override;  // the graphic into a graphic
    TGraphic* Graphic() const { return m_graphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    TBitmap& Bitmap();  // replaces another kind of graphic by an empty bitmap
    int Width() const;
    int Height() const;
    void LoadFromFile(const std::string& fileName);  // the kind is taken from the contents

    TNotifyEvent OnChange;

private:
    void GraphicChanged();
    std::unique_ptr<TGraphic> m_graphic;
};

}  // namespace platform
