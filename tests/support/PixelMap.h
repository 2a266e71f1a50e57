// Pixel maps for painting tests: an image rendered as rows of letters, one letter per colour.
#pragma once

#include "platform/Graphics.h"

#include <QImage>

#include <map>
#include <string>

namespace testsupport {

// Each row of the image becomes one line; colours missing from `legend` show as '?'.
inline std::string PixelMap(const QImage& image, const std::map<platform::TColor, char>& legend, int left = 0,
                            int top = 0, int right = -1, int bottom = -1)
{
    if (right < 0) right = image.width();
    if (bottom < 0) bottom = image.height();
    std::string map;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const auto it = legend.find(platform::QRgbToColor(image.pixel(x, y)));
            map += it == legend.end() ? '?' : it->second;
        }
        map += '\n';
    }
    return map;
}

}  // namespace testsupport
