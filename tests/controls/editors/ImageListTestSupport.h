// Image lists of solid colours, and a count of a colour in what a control draws: what tests of
// controls that show list images share.
#pragma once

#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <vector>

namespace imagelisttest {

// A list of square images (12 x 12 unless `side` says) of one colour each.
inline std::unique_ptr<platform::TCustomImageList> SolidImages(const std::vector<platform::TColor>& colors,
                                                                int side = 12)
{
    using namespace platform;
    auto images = Create<TCustomImageList>();
    images->SetSize(side, side);
    for (TColor color : colors) {
        TBitmap image(side, side, TPixelFormat::pf24bit);
        image.Canvas().Handle()->FillRect(Bounds(0, 0, side, side), color);
        images->AddMasked(image, clFuchsia);
    }
    return images;
}

// How many pixels of a drawing have the colour.
inline int PixelsIn(const QImage& drawn, platform::TColor color)
{
    const QColor wanted(platform::ColorToQRgb(color));
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) count += QColor(drawn.pixel(x, y)) == wanted;
    return count;
}

// How many pixels of a control's drawing, painted live, have the colour.
inline int PixelsOf(platform::TControl& control, platform::TColor color)
{
    control.Repaint();
    return PixelsIn(control.grab().toImage(), color);
}

}  // namespace imagelisttest
