/*
 * Implements the shared drawing helpers, each working only through the platform rectangle, canvas
 * and graphic calls.
 */
#include "widgets/fcUtils.h"

namespace widgets {

using platform::TCanvas;
using platform::TRect;

TRect fcProportionalRect(const TRect& rect, int width, int height)
{
    // A picture with no width or height fits as an empty rectangle at the corner.
    if (width <= 0 || height <= 0) return {rect.Left, rect.Top, rect.Left, rect.Top};
    const int64_t w = rect.Width(), h = rect.Height();
    // Cross-multiplied so that no proportion is lost to integer division.
    if (w * height > h * width)
        return platform::Bounds(rect.Left, rect.Top, static_cast<int>(width * h / height), rect.Height());
    // For a 100x200 rectangle and a 50x50 picture, 5000 is not more than 10000, so the width stays
    // 100 and the height is 50*100/50 = 100.
    return platform::Bounds(rect.Left, rect.Top, rect.Width(), static_cast<int>(height * w / width));
}

void fcTileDraw(platform::TGraphic& graphic, TCanvas& canvas, const TRect& rect)
{
    // Without this return, a zero-sized graphic would step by zero and never leave the loops.
    if (graphic.Empty()) return;
    for (int y = rect.Top; y < rect.Bottom; y += graphic.Height())
        for (int x = rect.Left; x < rect.Right; x += graphic.Width()) canvas.Draw(x, y, graphic);
}

void fcTransparentBlt(TCanvas& dest, const TRect& rect, const TCanvas& image, const TCanvas& mask)
{
    const int w = rect.Width(), h = rect.Height();
    platform::BitBlt(dest, rect.Left, rect.Top, w, h, image, 0, 0, platform::cmSrcInvert);
    platform::BitBlt(dest, rect.Left, rect.Top, w, h, mask, 0, 0, platform::ropDSna);
    platform::BitBlt(dest, rect.Left, rect.Top, w, h, image, 0, 0, platform::cmSrcInvert);
}

}  // namespace widgets
