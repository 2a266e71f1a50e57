#include "platform/Controls.h"

#include "PixelMap.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class CountingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int paints = 0;
    int loaded = 0;

protected:
    void Paint() override
    {
        ++paints;
        TCustomControl::Paint();
        Canvas().SetPixel(0, 0, clRed);
    }
    void Loaded() override { ++loaded; }
};

TEST(ControlTest, RepaintDrawsIntoTheSurfaceAtOnce)
{
    CountingControl control;
    control.SetBounds(0, 0, 3, 2);
    control.SetColor(clBlue);
    control.Repaint();
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(testsupport::PixelMap(control.Surface(), {{clRed, 'R'}, {clBlue, 'B'}}), "RBB\nBBB\n");
}

TEST(ControlTest, InvalidatePaintsOnceFromTheEventLoopWhenShown)
{
    CountingControl control;
    control.SetBounds(0, 0, 10, 10);
    control.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return control.paints >= 1; }));
    const int before = control.paints;
    control.Invalidate();
    control.Invalidate();
    control.SetColor(clRed);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return control.paints > before; }));
    testsupport::SpinFor(50);
    EXPECT_EQ(control.paints, before + 1);
    control.SetColor(clRed);  // unchanged: no paint
    testsupport::SpinFor(50);
    EXPECT_EQ(control.paints, before + 1);
}

TEST(ControlTest, HiddenControlsWaitUntilShown)
{
    QWidget parent;
    auto* control = new CountingControl(&parent);
    control->SetBounds(0, 0, 5, 5);
    control->SetVisible(false);
    parent.show();
    control->Invalidate();
    testsupport::SpinFor(50);
    EXPECT_EQ(control->paints, 0);
    control->SetVisible(true);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return control->paints == 1; }));
}

class EmptyGraphic : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { Canvas().SetPixel(0, 0, clBlue); }
};

TEST(ControlTest, ControlWithoutWindowDrawsOverWhatItsParentShows)
{
    CountingControl parent;
    parent.SetBounds(0, 0, 10, 10);
    parent.SetColor(clLime);
    parent.Repaint();
    auto* child = new EmptyGraphic(&parent);
    child->SetBounds(2, 3, 3, 2);
    child->Repaint();
    EXPECT_EQ(testsupport::PixelMap(child->Surface(), {{clBlue, 'B'}, {clLime, 'G'}, {clRed, 'R'}}),
              "BGG\nGGG\n");
}

TEST(ControlTest, LoadedRunsWhenLoadingEnds)
{
    CountingControl control;
    control.EndLoad();
    EXPECT_EQ(control.loaded, 0);
    control.BeginLoad();
    EXPECT_TRUE(control.ComponentState() & csLoading);
    control.EndLoad();
    EXPECT_EQ(control.loaded, 1);
    EXPECT_FALSE(control.ComponentState() & csLoading);
}

}  // namespace
