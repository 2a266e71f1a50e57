// The sample page control with pixel maps in the painters' test palette.
#pragma once

#include "PainterTestSupport.h"
#include "SamplePageControl.h"

namespace pagetest {

class TestPageControl : public samplepc::SamplePageControl {
public:
    TestPageControl(int width, int height) : SamplePageControl(width, height, paintertest::kMarker) {}
    std::string Map(int left = 0, int top = 0, int right = -1, int bottom = -1) const
    {
        return testsupport::PixelMap(image, paintertest::TestLegend(), left, top, right, bottom);
    }
};

}  // namespace pagetest
