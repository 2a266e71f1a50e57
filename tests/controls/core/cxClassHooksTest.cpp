// The library's classes choose their parts through class hooks that descendants override. A
// constructor cannot reach an override, so the hooks run once the object is whole: right after
// Create, every part is the descendant's.
#include "controls/core/cxContainer.h"

#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cx;
using namespace platform;

namespace {

// ---- the scroll bar's view info class and thumb length --------------------------------------

class MarkedScrollBarViewInfo : public TcxScrollBarViewInfo {
public:
    using TcxScrollBarViewInfo::TcxScrollBarViewInfo;
};

class OwnGeometryBar : public TcxScrollBar {
protected:
    using TcxScrollBar::TcxScrollBar;
    std::unique_ptr<TcxScrollBarViewInfo> CreateViewInfo() override
    {
        return std::make_unique<MarkedScrollBarViewInfo>(this);
    }
    int MinThumbLength() const override { return 23; }
};

TEST(ClassHooksTest, AScrollBarHasTheViewInfoAndThumbLengthOfItsClass)
{
    auto bar = Create<OwnGeometryBar>();
    EXPECT_NE(dynamic_cast<MarkedScrollBarViewInfo*>(&bar->ViewInfo()), nullptr);
    EXPECT_EQ(bar->ViewInfo().MinThumbLength(), 23);
}

// ---- the control's scroll-bar objects and TabStop -----------------------------------------

class MarkedControlBar : public TcxControlScrollBar {
protected:
    using TcxControlScrollBar::TcxControlScrollBar;
};

class OwnBarsControl : public TcxControl {
protected:
    using TcxControl::TcxControl;
    std::unique_ptr<TcxControlScrollBar> CreateScrollBar(TScrollBarKind kind) override
    {
        std::unique_ptr<TcxControlScrollBar> bar = Create<MarkedControlBar>(this);
        bar->SetKind(kind);
        return bar;
    }
};

class UnfocusableControl : public TcxControl {
public:
    bool TakesFocus() const override { return false; }

protected:
    using TcxControl::TcxControl;
};

TEST(ClassHooksTest, AControlMakesTheScrollBarsOfItsClass)
{
    TForm form;
    auto control = Create<OwnBarsControl>(&form);
    ASSERT_NE(control->HScrollBar(), nullptr);
    ASSERT_NE(control->VScrollBar(), nullptr);
    EXPECT_NE(dynamic_cast<MarkedControlBar*>(control->HScrollBar()), nullptr);
    EXPECT_NE(dynamic_cast<MarkedControlBar*>(control->VScrollBar()), nullptr);
    EXPECT_EQ(control->HScrollBar()->Kind(), sbHorizontal);
    EXPECT_EQ(control->VScrollBar()->Kind(), sbVertical);
    EXPECT_TRUE(control->TabStop());
}

// (A control without scroll bars: cxControlsControlTest.)
TEST(ClassHooksTest, AControlThatTakesNoFocusIsNoTabStop)
{
    TForm form;
    auto control = Create<UnfocusableControl>(&form);
    EXPECT_FALSE(control->TabStop());
}

// ---- the container's styles and view info ---------------------------------------------------

class MarkedStyle : public TcxContainerStyle {
    PLATFORM_CLASS(MarkedStyle, TcxContainerStyle)
public:
    using TcxContainerStyle::TcxContainerStyle;
};

class MarkedContainerViewInfo : public TcxContainerViewInfo {
    PLATFORM_CLASS(MarkedContainerViewInfo, TcxContainerViewInfo)
};

class OwnPartsContainer : public TcxContainer {
public:
    TcxContainerStyleClass StyleClass() const override { return MarkedStyle::StaticClass(); }
    TcxContainerViewInfoClass ViewInfoClass() const override { return MarkedContainerViewInfo::StaticClass(); }
    bool DefaultsToParentColor() const override { return true; }

protected:
    using TcxContainer::TcxContainer;
};

TEST(ClassHooksTest, AContainerHasTheStylesViewInfoAndColourOfItsClass)
{
    TForm form;
    form.SetColor(clOlive);
    auto container = Create<OwnPartsContainer>(&form);
    for (int state : {cssNormal, cssFocused, cssDisabled, cssHot})
        EXPECT_NE(dynamic_cast<MarkedStyle*>(&container->Styles().StyleOfState(state)), nullptr) << state;
    EXPECT_NE(dynamic_cast<MarkedContainerViewInfo*>(&container->ViewInfo()), nullptr);
    EXPECT_TRUE(container->ParentColor());
    EXPECT_EQ(container->Color(), clOlive);
}

// A plain container reads its own colour from the start, not the control base's until its styles
// are first asked for.
TEST(ClassHooksTest, AContainerReadsItsColourRightAfterCreate)
{
    TForm form;
    auto container = Create<TcxContainer>(&form);
    EXPECT_EQ(container->Color(), clWindow);
    EXPECT_FALSE(container->ParentColor());
}

}  // namespace
