// Small bitmaps for the effects bitmap and imager tests, and their readable printing.
#pragma once

#include "widgets/fcBitmap.h"

#include <memory>
#include <ostream>
#include <vector>

namespace widgets {

inline void PrintTo(const TfcColor& c, std::ostream* os)
{
    *os << "(b" << int(c.b) << " g" << int(c.g) << " r" << int(c.r) << ")";
}

namespace fixtures {

// A bitmap of the given pixels, row by row.
inline std::unique_ptr<TfcBitmap> MakeBitmap(int width, int height, const std::vector<TfcColor>& pixels)
{
    auto bitmap = std::make_unique<TfcBitmap>();
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->Pixel(x, y) = pixels[y * width + x];
    return bitmap;
}

// A bitmap whose three channels hold the same value in every pixel.
inline std::unique_ptr<TfcBitmap> MakeGray(int width, int height, const std::vector<int>& values)
{
    std::vector<TfcColor> pixels;
    for (int v : values) pixels.push_back({uint8_t(v), uint8_t(v), uint8_t(v)});
    return MakeBitmap(width, height, pixels);
}

inline std::vector<TfcColor> PixelsOf(const TfcBitmap& bitmap)
{
    std::vector<TfcColor> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Pixel(x, y));
    return pixels;
}

// The gray values of a bitmap; -1 marks a pixel whose channels differ.
inline std::vector<int> GraysOf(const TfcBitmap& bitmap)
{
    std::vector<int> values;
    for (const TfcColor& p : PixelsOf(bitmap)) values.push_back(p.b == p.g && p.g == p.r ? p.b : -1);
    return values;
}

}  // namespace fixtures
}  // namespace widgets
