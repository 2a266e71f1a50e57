// The bitmap pixel helpers of the control library: a bitmap's pixels as an array of quads, and a
// colour as a quad.
#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

namespace cx {

struct TRGBQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};
using TRGBColors = std::vector<TRGBQuad>;

// One quad per pixel, the top row first when topDown, else the bottom row first. The reserved
// byte is the pixel's alpha in an image with an alpha channel, 0 otherwise. False for an empty
// bitmap.
bool GetBitmapColors(const platform::TBitmap& bitmap, TRGBColors& colors, bool topDown);
// Writes the array back the same way; an array of another size is left unused.
void SetBitmapColors(platform::TBitmap& bitmap, const TRGBColors& colors, bool topDown);
// For 32-bit bitmaps: the raw scan lines, row 0 first.
void CopyBitmapScanlines(const platform::TBitmap& bitmap, TRGBColors& colors);
int BitmapBitsPerPixel(const platform::TBitmap& bitmap);
TRGBQuad ColorAsRGBQuad(platform::TColor color, std::uint8_t reserved = 0);
bool BitmapUsesAlpha(const platform::TBitmap& bitmap);

}  // namespace cx
