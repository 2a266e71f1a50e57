// Pixels as blue, green, red and alpha bytes for the bitmap tests.
#pragma once

#include "controls/core/dxCoreGraphics.h"

namespace cxtest {

inline cx::TRGBQuad Quad(int b, int g, int r, int a)
{
    return {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), std::uint8_t(a)};
}

}  // namespace cxtest
