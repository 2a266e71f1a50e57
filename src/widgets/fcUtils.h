// Drawing helpers shared by the effects bitmap and the imager.
#pragma once

#include "platform/Graphics.h"

namespace widgets {

// A width x height picture fitted into `rect` keeping its proportions, anchored at the top-left
// corner: full height when the rectangle is relatively wider than the picture, else full width.
platform::TRect fcProportionalRect(const platform::TRect& rect, int width, int height);

// Repeats `graphic` over `rect` in steps of its size, starting at the rectangle's top-left; the
// last row and column of tiles may reach past the rectangle.
void fcTileDraw(platform::TGraphic& graphic, platform::TCanvas& canvas, const platform::TRect& rect);

// Copies `image` from its origin onto `rect` of `dest` except where `mask` is black: the image is
// XORed in, the mask clears the opaque part (destination AND NOT mask) and the image is XORed again.
void fcTransparentBlt(platform::TCanvas& dest, const platform::TRect& rect, const platform::TCanvas& image,
                      const platform::TCanvas& mask);

}  // namespace widgets
