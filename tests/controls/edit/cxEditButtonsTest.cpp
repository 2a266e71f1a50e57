/*
 * Tests for edit buttons and the properties that own them: CountedButtonProperties installs an
 * owner-changed handler that bumps a counter, so each test can tell how many changes a button
 * setter sent up to its properties. Setters on a button go through the owning button collection to
 * the properties' handler; buttons made with a null owner have no counter and are used where only
 * values matter. The tests cover the single-default rule, one change per real setting change and
 * none for a repeat, glyph lifetime, stripping of accelerator marks, a new button's defaults,
 * width limits, visible counts, Assign, capability flags and the class operation that picks the
 * buttons class.
 */
#include "EditTestSupport.h"

#include "controls/edit/cxEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace cx;

namespace {

// Properties that count the changes reaching their owner.
class CountedButtonProperties : public TcxCustomEditProperties {
    PLATFORM_CLASS(CountedButtonProperties, TcxCustomEditProperties)
public:
    explicit CountedButtonProperties(platform::TPersistent* owner = nullptr) : TcxCustomEditProperties(owner)
    {
        // Every change report reaching the properties lands here; the counter is public so tests
        // can zero it after their setup steps.
        SetOwnerChangedHandler([this](platform::TObject*) { ++propagations; });
    }
    int propagations = 0;
};

TEST(EditButtonsTest, SettingDefaultClearsItOnEveryOtherButtonInOneChange)
{
    CountedButtonProperties properties;
    TcxEditButtons& buttons = properties.Buttons();
    TcxEditButton* first = buttons.AddButton();
    TcxEditButton* second = buttons.AddButton();
    TcxEditButton* third = buttons.AddButton();
    first->SetDefault(true);
    // Zeroed after the setup so only the switch of default below is counted.
    properties.propagations = 0;

    third->SetDefault(true);

    EXPECT_FALSE(first->Default());
    EXPECT_FALSE(second->Default());
    EXPECT_TRUE(third->Default());
    EXPECT_EQ(buttons.DefaultButton(), third);
    // Two buttons changed their Default, yet the properties saw a single change.
    EXPECT_EQ(properties.propagations, 1);
    // The default again: no change.
    third->SetDefault(true);
    EXPECT_TRUE(third->Default());
    EXPECT_EQ(properties.propagations, 1);
    // No longer the default: one change too.
    third->SetDefault(false);
    EXPECT_FALSE(third->Default());
    EXPECT_EQ(properties.propagations, 2);
}

TEST(EditButtonsTest, EveryRealChangeOfAButtonIsAChangeOfTheProperties)
{
    CountedButtonProperties properties;
    TcxEditButton* button = properties.Buttons().AddButton();
    properties.propagations = 0;
    button->SetKind(bkEllipsis);
    button->SetKind(bkEllipsis);
    button->SetVisible(false);
    button->SetCaption("&Go");
    // Counted as Kind to ellipsis 1, the same kind again 0, Visible off 1 and the caption 1,
    // giving 3.
    EXPECT_EQ(properties.propagations, 3);
    // A picture given and taken away again; taking none away is no change.
    platform::TBitmap picture(4, 3);
    button->SetGlyph(&picture);
    EXPECT_EQ(properties.propagations, 4);
    button->SetGlyph(nullptr);
    EXPECT_EQ(button->GlyphIfAny(), nullptr);
    EXPECT_EQ(properties.propagations, 5);
    button->SetGlyph(nullptr);
    EXPECT_EQ(properties.propagations, 5);
}

// Each setting changed is one change of the properties (the editor shows it at once); the same
// value again is none.
TEST(EditButtonsTest, EachButtonSettingChangedIsOneChangeOfTheProperties)
{
    // Each value differs from a new button's own, as the defaults test shows for most of them, so
    // the first call is a real change and the second a repeat.
    const std::vector<std::pair<const char*, std::function<void(TcxEditButton&)>>> settings = {
        {"ContentAlignment", [](TcxEditButton& b) { b.SetContentAlignment(taLeftJustify); }},
        {"Enabled", [](TcxEditButton& b) { b.SetEnabled(false); }},
        {"Hint", [](TcxEditButton& b) { b.SetHint("Clears"); }},
        {"Kind", [](TcxEditButton& b) { b.SetKind(bkText); }},
        {"LeftAlignment", [](TcxEditButton& b) { b.SetLeftAlignment(true); }},
        {"Stretchable", [](TcxEditButton& b) { b.SetStretchable(false); }},
        {"Tag", [](TcxEditButton& b) { b.SetTag(4); }},
        {"Visible", [](TcxEditButton& b) { b.SetVisible(false); }},
        {"TextColor", [](TcxEditButton& b) { b.SetTextColor(TColor(0x123456)); }},
        {"Width", [](TcxEditButton& b) { b.SetWidth(30); }},
    };
    for (const auto& [name, set] : settings) {
        // A fresh owner per setting, so counts never carry over from one entry to the next.
        CountedButtonProperties properties;
        TcxEditButton* button = properties.Buttons().AddButton();
        properties.propagations = 0;
        set(*button);
        EXPECT_EQ(properties.propagations, 1) << name;
        set(*button);
        EXPECT_EQ(properties.propagations, 1) << name;
    }
}

// The name becomes the test's suffix; caption is what is set and visible is what VisibleCaption
// must return.
struct CaptionCase {
    const char* name;
    const char* caption;
    const char* visible;
};

// A doubled mark collapses to one literal ampersand, and a lone mark at the end is dropped with
// nothing after it.
const CaptionCase kCaptions[] = {
    {"AcceleratorMarkIsDropped", "&Open", "Open"},
    {"DoubledMarkKeepsOne", "Fish && Chips", "Fish & Chips"},
    {"MarkInTheMiddle", "Sa&ve", "Save"},
    {"PlainCaption", "Go", "Go"},
    {"TrailingMarkIsDropped", "Go&", "Go"},
    {"Empty", "", ""},
};

class ButtonCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ButtonCaptionTest, VisibleCaptionLosesTheAcceleratorMarks)
{
    TcxEditButtons buttons(nullptr);
    TcxEditButton* button = buttons.AddButton();
    button->SetCaption(QString::fromUtf8(GetParam().caption));
    // Caption gives back the text exactly as set; only VisibleCaption loses the marks.
    EXPECT_EQ(button->Caption(), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(button->VisibleCaption(), QString::fromUtf8(GetParam().visible));
}

INSTANTIATE_TEST_SUITE_P(Captions, ButtonCaptionTest, ::testing::ValuesIn(kCaptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditButtonsTest, GlyphIsMadeOnFirstReadItsChangesReportAndNilFreesIt)
{
    CountedButtonProperties properties;
    TcxEditButton* button = properties.Buttons().AddButton();
    // GlyphIfAny reads without making a glyph, so a fresh button reports null here.
    EXPECT_EQ(button->GlyphIfAny(), nullptr);
    properties.propagations = 0;
    platform::TBitmap picture(7, 5);
    button->SetGlyph(&picture);
    ASSERT_NE(button->GlyphIfAny(), nullptr);
    EXPECT_EQ(button->Glyph().Width(), 7);
    // At least one change is required, since the setter may report more than once.
    EXPECT_GE(properties.propagations, 1);
    properties.propagations = 0;
    // Resizing the held bitmap in place still reaches the properties.
    button->Glyph().SetSize(9, 9);
    EXPECT_GE(properties.propagations, 1);
    button->SetGlyph(nullptr);
    EXPECT_EQ(button->GlyphIfAny(), nullptr);
}

TEST(EditButtonsTest, DefaultsOfANewButton)
{
    TcxEditButtons buttons(nullptr);
    const TcxEditButton* button = buttons.AddButton();
    EXPECT_EQ(button->Kind(), bkDown);
    EXPECT_EQ(button->ContentAlignment(), platform::taCenter);
    EXPECT_TRUE(button->Enabled());
    EXPECT_TRUE(button->Visible());
    EXPECT_TRUE(button->Stretchable());
    EXPECT_EQ(button->Width(), 0);
    EXPECT_EQ(button->TextColor(), platform::clBtnText);
}

// A negative width is refused; a zero width is the button's own width again.
TEST(EditButtonsTest, NegativeWidthIsRefusedAndZeroIsTheOwnWidthAgain)
{
    TcxEditButtons buttons(nullptr);
    TcxEditButton* button = buttons.AddButton();
    button->SetWidth(14);
    // The refused negative width leaves the earlier 14 in place.
    button->SetWidth(-3);
    EXPECT_EQ(button->Width(), 14);
    button->SetWidth(0);
    EXPECT_EQ(button->Width(), 0);
}

TEST(EditButtonsTest, VisibleCountLeavesHiddenButtonsOut)
{
    TcxEditButtons buttons(nullptr);
    buttons.AddButton();
    buttons.AddButton()->SetVisible(false);
    buttons.AddButton();
    EXPECT_EQ(buttons.Count(), 3);
    EXPECT_EQ(buttons.VisibleCount(), 2);
}

TEST(EditButtonsTest, AssignCopiesEveryButtonSetting)
{
    TcxEditButtons from(nullptr), to(nullptr);
    edittest::SetEveryButtonSetting(*from.AddButton());
    to.Assign(&from);
    ASSERT_EQ(to.Count(), 1);
    // The checker is given the text colour it must find on the copied button.
    edittest::ExpectEveryButtonSetting(*to.ButtonAt(0), platform::TColor(0x123456));
}

TEST(EditButtonsTest, PropertiesWithAButtonReportTheButtonCapability)
{
    CountedButtonProperties properties;
    // No buttons gives no flags; one button gives exactly the value 32 checked below.
    EXPECT_EQ(properties.CapabilityFlags(), 0u);
    properties.Buttons().AddButton();
    EXPECT_EQ(properties.CapabilityFlags(), 32u);
}

// A family whose properties make buttons of their own class, through the class operation.
class SpinButtons : public TcxEditButtons {
    PLATFORM_CLASS(SpinButtons, TcxEditButtons)
public:
    explicit SpinButtons(platform::TPersistent* owner) : TcxEditButtons(owner)
    {
        AddButton()->SetKind(bkGlyph);
        AddButton()->SetKind(bkGlyph);
    }
};

class SpinProperties : public TcxCustomEditProperties {
public:
    // The class object's ButtonsClass override is what makes properties of this family hold
    // SpinButtons.
    class TClass : public TcxCustomEditProperties::TClass {
    public:
        using TcxCustomEditProperties::TClass::TClass;
        TcxEditButtonsClass ButtonsClass() const override { return SpinButtons::StaticClass(); }
    };
    PLATFORM_CLASS(SpinProperties, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
};

TEST(EditButtonsTest, PropertiesMakeTheButtonsOfTheirFamilysClass)
{
    // Made through the class operation, so the override above picks the buttons class; the
    // unique_ptr frees the result.
    const std::unique_ptr<TcxCustomEditProperties> properties =
        SpinProperties::StaticClass()->CreateProperties(nullptr);
    EXPECT_EQ(properties->Buttons().ClassType(), SpinButtons::StaticClass());
    EXPECT_EQ(properties->Buttons().Count(), 2);
    EXPECT_EQ(properties->Buttons().ButtonAt(0)->Kind(), bkGlyph);
}

TEST(EditButtonsTest, AssigningPropertiesCopiesTheirButtonsInOneChange)
{
    CountedButtonProperties from, to;
    from.Buttons().AddButton()->SetKind(bkEllipsis);
    from.Buttons().AddButton()->SetKind(bkText);
    to.Assign(&from);
    ASSERT_EQ(to.Buttons().Count(), 2);
    EXPECT_EQ(to.Buttons().ButtonAt(1)->Kind(), bkText);
    // Both buttons are copied, but the target reports a single change.
    EXPECT_EQ(to.propagations, 1);
}

}  // namespace
