// TfcBitmap: a 24-bit top-down bitmap whose pixels the image effects change in place.
#pragma once

#include "platform/SysUtils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace widgets {

using TColor = int32_t;

// One pixel as it lies in memory: blue, green, red.
struct TfcColor {
    uint8_t b = 0, g = 0, r = 0;
    friend bool operator==(const TfcColor&, const TfcColor&) = default;
};
static_assert(sizeof(TfcColor) == 3, "pixels are packed three bytes each");

// "No colour": the transparent colour of a new bitmap.
constexpr TColor fcNoColor = 0x1FFFFFFF;

TfcColor ColorToFc(TColor color);
TColor FcToColor(TfcColor pixel);

class EInvalidOperation : public platform::Exception {
public:
    using Exception::Exception;
};

class TfcBitmap;

// A registration for change notices: the bitmap puts itself in Sender and calls OnChange.
class TfcChangeLink {
public:
    const void* Sender = nullptr;
    std::function<void(TfcChangeLink& link)> OnChange;
};

class TfcBitmap {
public:
    TfcBitmap();
    virtual ~TfcBitmap();
    TfcBitmap(const TfcBitmap&) = delete;
    TfcBitmap& operator=(const TfcBitmap&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    void SetWidth(int value);
    void SetHeight(int value);

    // Pixel memory: rows of RowInc() bytes, Gap() of them padding, Size() bytes in all.
    TfcColor* ScanLine(int y) const { return m_rows[y]; }
    TfcColor& Pixel(int x, int y) const { return m_rows[y][x]; }
    const uint8_t* Bits() const { return m_bits.data(); }
    int RowInc() const { return m_rowInc; }
    int Gap() const { return m_gap; }
    int Size() const { return static_cast<int>(m_bits.size()); }

    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    TColor TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(TColor value);
    bool SmoothStretching() const { return m_smoothStretching; }
    void SetSmoothStretching(bool value) { m_smoothStretching = value; }

    // Notifies the change links and drops what was derived from the pixels.
    virtual void Changed();

    virtual void NotifyChangeLinks();
    virtual void RegisterChanges(TfcChangeLink* link);
    virtual void UnRegisterChanges(TfcChangeLink* link);
    virtual void CleanUp();
    virtual void BuildRows();
    virtual void Clear();
    virtual void FreeMemoryImage();
    virtual void SetSize(int width, int height);
    virtual void LoadFromDIB(const uint8_t* bits, int size, int width, int height);
    virtual void Resize(int width, int height);
    virtual void StretchTo(int width, int height);
    virtual void SaveToMemory();
    virtual void RestoreFromMemory();
    bool HasMemoryImage() const { return !m_memoryImage.empty(); }

    // Effects, all in place.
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

    // Bilinear resampling of the whole bitmap into `target`, whose size is kept.
    void SmoothStretchInto(TfcBitmap& target) const;

private:
    void CopyPixelsFrom(const TfcBitmap& source);
    TColor EffectiveTransparentColor() const;

    int m_width = 0;
    int m_height = 0;
    int m_rowInc = 0;
    int m_gap = 0;
    std::vector<uint8_t> m_bits;
    std::vector<TfcColor*> m_rows;
    std::vector<TfcChangeLink*> m_changeLinks;

    bool m_transparent = false;
    TColor m_transparentColor = fcNoColor;
    bool m_smoothStretching = false;
    bool m_skipChangeNotify = false;

    std::vector<uint8_t> m_memoryImage;
    int m_memoryWidth = 0;
    int m_memoryHeight = 0;
};

}  // namespace widgets
