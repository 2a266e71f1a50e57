// TfcBitmap: a 24-bit top-down bitmap whose pixels the image effects change in place, drawn
// plainly, stretched (optionally smoothed), tiled or transparently.
#pragma once

#include "platform/Graphics.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace widgets {

using platform::TColor;

// One pixel as it lies in memory: blue, green, red.
struct TfcColor {
    uint8_t b = 0, g = 0, r = 0;
    friend bool operator==(const TfcColor&, const TfcColor&) = default;
};
static_assert(sizeof(TfcColor) == 3, "pixels are packed three bytes each");

TfcColor ColorToFc(TColor color);
TColor FcToColor(TfcColor pixel);

// A registration for change notices: the notifier puts itself in Sender and calls OnChange.
class TfcChangeLink {
public:
    platform::TObject* Sender = nullptr;
    std::function<void(TfcChangeLink& link)> OnChange;
};

// The links registered with one notifier; a link is registered once.
class TfcChangeLinks {
public:
    void Register(TfcChangeLink* link);
    void UnRegister(TfcChangeLink* link);
    // Links unregistered by an earlier callback of the same notice are skipped.
    void Notify(platform::TObject* sender) const;

private:
    std::vector<TfcChangeLink*> m_links;
};

class TfcBitmap : public platform::TGraphic {
public:
    TfcBitmap();
    ~TfcBitmap() override;
    TfcBitmap(const TfcBitmap&) = delete;
    TfcBitmap& operator=(const TfcBitmap&) = delete;

    // A platform bitmap, another TfcBitmap, another graphic (drawn), or nothing (cleared).
    void Assign(const platform::TPersistent* source) override;
    // To a platform bitmap or another TfcBitmap.
    void AssignTo(platform::TPersistent* dest) const override;
    void Changed() override;
    void Draw(platform::TCanvas& canvas, const platform::TRect& rect) override;
    bool Empty() const override { return m_width == 0 || m_height == 0; }
    int Height() const override { return m_height; }
    int Width() const override { return m_width; }
    void SetHeight(int value) override;
    void SetWidth(int value) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) const override;

    // Pixel memory: rows of RowInc() bytes, the last Gap() of them padding, Size() bytes in all.
    TfcColor* ScanLine(int y) const { return m_rows[y]; }
    TfcColor& Pixel(int x, int y) const { return m_rows[y][x]; }
    const uint8_t* Bits() const { return m_bits.data(); }
    int RowInc() const { return m_rowInc; }
    int Gap() const { return m_gap; }
    int Size() const { return static_cast<int>(m_bits.size()); }
    // Draws on the pixel memory.
    platform::TCanvas& Canvas() { return m_canvas; }

    // clNone: the top-left pixel's colour is the transparent one.
    TColor TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(TColor value);
    bool SmoothStretching() const { return m_smoothStretching; }
    void SetSmoothStretching(bool value) { m_smoothStretching = value; }
    bool RespectPalette() const { return m_respectPalette; }
    void SetRespectPalette(bool value) { m_respectPalette = value; }
    bool UseHalftonePalette() const { return m_useHalftonePalette; }
    void SetUseHalftonePalette(bool value) { m_useHalftonePalette = value; }
    platform::TPixelFormat PixelFormat() const { return m_pixelFormat; }

    virtual void CleanUp();
    virtual void BuildRows();
    virtual void NotifyChangeLinks();
    virtual void RegisterChanges(TfcChangeLink* link);
    virtual void UnRegisterChanges(TfcChangeLink* link);
    virtual void Clear();
    virtual void FreeMemoryImage();
    virtual void SetSize(int width, int height);  // new pixels are white
    virtual void AssignBitmap(const platform::TBitmap& bitmap);
    virtual void AssignGraphic(const platform::TGraphic& graphic);
    virtual void LoadFromDIB(const uint8_t* bits, int size, int width, int height);
    virtual void AssignToBitmap(platform::TBitmap& bitmap) const;
    virtual void Resize(int width, int height);
    virtual void StretchTo(int width, int height);
    virtual void SaveToMemory();
    virtual void SmoothStretchDraw(platform::TCanvas& canvas, const platform::TRect& rect);
    virtual void StretchDraw(platform::TCanvas& canvas, const platform::TRect& rect);
    virtual void TileDraw(platform::TCanvas& canvas, const platform::TRect& rect);
    virtual void TransparentDraw(platform::TCanvas& canvas, const platform::TRect& rect);
    virtual void RestoreFromMemory();

    // Effects, in place.
    virtual void Blur(int amount);
    virtual void Contrast(int amount);
    virtual void Emboss();
    virtual void Flip(bool horizontal);
    virtual void GaussianBlur(int amount);
    virtual void GrayScale();
    virtual void Invert();
    virtual void Lightness(int amount);
    virtual void Mask(TColor color);
    virtual void ReplaceColor(TColor newColor, TColor oldColor);
    virtual void AddRGB(int r, int g, int b);
    virtual void Colorize(int r, int g, int b);
    virtual void Rotate(int centerX, int centerY, double angle);
    virtual void Saturation(int amount);
    virtual void Sharpen(int amount);
    virtual void Sponge(int range);
    virtual void Wave(bool wrap, int ratio, int yDivisor, int xDivisor);

    // Raises EInvalidOperation when the sizes differ and stretching is not allowed.
    void AlphaBlend(const TfcBitmap& other, int amount, bool allowStretching);
    // The transparent colour black, everything else white; built once and kept until a change.
    platform::TBitmap& MaskBitmap();
    bool HasMemoryImage() const { return !m_memoryImage.empty(); }

    // Bilinear resampling of the whole bitmap into `target`, whose size is kept.
    void SmoothStretchInto(TfcBitmap& target) const;

private:
    void ChangeQuietly(const std::function<void()>& change);
    void CopyPixelsFrom(const TfcBitmap& source);
    void AssignToFcBitmap(TfcBitmap& dest) const;
    TColor EffectiveTransparentColor() const;
    void DrawScaledCopy(TfcBitmap& scaled, platform::TCanvas& canvas, const platform::TRect& rect);

    int m_width = 0;
    int m_height = 0;
    int m_rowInc = 0;
    int m_gap = 0;
    std::vector<uint8_t> m_bits;
    std::vector<TfcColor*> m_rows;
    QImage m_image;  // a view of m_bits that the canvas draws on
    platform::TCanvas m_canvas;
    TfcChangeLinks m_changeLinks;
    std::unique_ptr<platform::TBitmap> m_maskBitmap;

    TColor m_transparentColor = platform::clNone;
    platform::TPixelFormat m_pixelFormat = platform::TPixelFormat::pf24bit;
    bool m_respectPalette = false;
    bool m_useHalftonePalette = false;
    bool m_smoothStretching = false;
    bool m_skipChangeNotify = false;

    std::vector<uint8_t> m_memoryImage;
    int m_memoryWidth = 0;
    int m_memoryHeight = 0;
};

}  // namespace widgets
