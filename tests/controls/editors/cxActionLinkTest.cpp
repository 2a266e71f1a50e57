#include "controls/editors/cxButtons.h"
#include "controls/editors/cxCheckBox.h"

#include "platform/ActnList.h"

#include "ImageListTestSupport.h"
#include "cxButtonsTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace buttonstest;

namespace {

// ---- check box ------------------------------------------------------------------------------

class CheckBoxActionTest : public ButtonFormTest {
protected:
    void SetUp() override
    {
        ButtonFormTest::SetUp();
        action = Create<TAction>();
        action->SetCaption("&Night tariff");
        action->OnExecute = [this](TObject*) { ++executed; };
        box = CreateHeld<TcxCheckBox>(form.get());
        box->SetBounds(10, 10, 160, 21);
        box->OnClick = [this](TObject*) { ++clicks; };
        box->Properties().OnChange = [this](TObject*) { ++changes; };
        box->Properties().OnEditValueChanged = [this](TObject*) { ++changes; };
        box->SetAction(action.get());
    }
    void TearDown() override
    {
        form.reset();
        action.reset();
    }
    TcxCheckBoxActionLink& Link() { return dynamic_cast<TcxCheckBoxActionLink&>(*box->ActionLink()); }
    void ClickBox() { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10)); }

    std::unique_ptr<TAction> action;
    TcxCheckBox* box = nullptr;
    int executed = 0, clicks = 0, changes = 0;
};

TEST_F(CheckBoxActionTest, TheActionsCheckedTogglesTheBoxWithoutClickOrChangeEvents)
{
    EXPECT_EQ(box->Caption(), "&Night tariff");
    for (bool checked : {true, false, true}) {
        action->SetChecked(checked);
        EXPECT_EQ(box->Checked(), checked);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(executed, 0) << "the box's change does not run the action back";
    // The locks are released: the user's toggle still clicks and changes.
    box->OnClick = nullptr;
    ClickBox();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(executed, 1);
    EXPECT_GT(changes, 0);
}

// Checked is linked only while the box is not grayed and shows the action's check mark; an
// unlinked box keeps its state when the link is offered a new one.
TEST_F(CheckBoxActionTest, OnlyABoxInStepWithTheActionAndNotGrayedIsCheckedLinked)
{
    box->Properties().SetAllowGrayed(true);
    const struct {
        TcxCheckBoxState box;
        bool action;
        bool linked;
    } cases[] = {
        {cbsUnchecked, false, true}, {cbsChecked, true, true},   {cbsUnchecked, true, false},
        {cbsChecked, false, false},  {cbsGrayed, false, false}, {cbsGrayed, true, false},
    };
    for (const auto& c : cases) {
        action->SetChecked(c.action);
        box->SetState(c.box);
        EXPECT_EQ(Link().IsCheckedLinked(), c.linked) << int(c.box) << " " << c.action;
        Link().SetChecked(!c.action);
        const TcxCheckBoxState expected = c.linked ? (c.action ? cbsUnchecked : cbsChecked) : c.box;
        EXPECT_EQ(box->State(), expected) << int(c.box) << " " << c.action;
    }
}

// The user's click runs the action once; with AutoCheck the action follows the box and the box
// is not toggled back by the action's change.
TEST_F(CheckBoxActionTest, AClickRunsTheActionOnceAndAutoCheckKeepsBothInStep)
{
    box->OnClick = nullptr;
    action->SetAutoCheck(true);
    ClickBox();
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(action->Checked());
    ClickBox();
    EXPECT_EQ(executed, 2);
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(action->Checked());
}

// A State read from a stream wins over the action's Checked given while loading.
TEST_F(CheckBoxActionTest, AStateReadWhileLoadingWinsOverTheAction)
{
    auto checkedAction = Create<TAction>();
    checkedAction->SetChecked(true);
    auto* loaded = CreateHeld<TcxCheckBox>(form.get());
    loaded->BeginLoad();
    loaded->SetState(cbsUnchecked);
    loaded->SetAction(checkedAction.get());
    loaded->EndLoad();
    EXPECT_EQ(loaded->State(), cbsUnchecked);
}

// An action still being read, given to a box: a checked action checks an unchecked box, and an
// unchecked one leaves a checked box as it is (the action's defaults give way to the box's own).
TEST_F(CheckBoxActionTest, AnActionBeingReadChecksOnlyAnUncheckedBox)
{
    for (const bool boxChecked : {false, true})
        for (const bool actionChecked : {false, true}) {
            auto loadingAction = Create<TAction>();
            loadingAction->BeginLoad();
            loadingAction->SetChecked(actionChecked);
            auto* other = CreateHeld<TcxCheckBox>(form.get());
            other->SetChecked(boxChecked);
            other->SetAction(loadingAction.get());
            EXPECT_EQ(other->Checked(), boxChecked || actionChecked) << boxChecked << " " << actionChecked;
        }
}

TEST_F(CheckBoxActionTest, EitherSideMayGoFirst)
{
    action.reset();
    EXPECT_EQ(box->Action(), nullptr);
    ClickBox();  // no action left to run
    EXPECT_EQ(executed, 0);

    action = Create<TAction>();
    box->SetAction(action.get());
    delete box;
    box = nullptr;
    EXPECT_EQ(action->ClientCount(), 0);
    action->SetChecked(true);
}

// ---- push button ----------------------------------------------------------------------------

using imagelisttest::PixelsOf;
using imagelisttest::SolidImages;

class ButtonActionTest : public ButtonFormTest {
protected:
    void SetUp() override
    {
        ButtonFormTest::SetUp();
        images = SolidImages({clRed, clLime});
        list = Create<TActionList>();
        list->SetImages(images.get());
        action = Create<TAction>();
        action->SetActionList(list.get());
        action->SetCaption("&Authorise");
        action->SetImageIndex(1);
        action->OnExecute = [this](TObject*) { ++executed; };
        button = CreateHeld<TcxButton>(form.get());
        button->SetBounds(10, 10, 120, 28);
        button->SetAction(action.get());
    }
    void TearDown() override
    {
        form.reset();
        action.reset();
        list.reset();
        images.reset();
    }

    std::unique_ptr<TCustomImageList> images;
    std::unique_ptr<TActionList> list;
    std::unique_ptr<TAction> action;
    TcxButton* button = nullptr;
    int executed = 0;
};

TEST_F(ButtonActionTest, ShowsTheActionsCaptionAndImageAndAClickRunsItOnce)
{
    EXPECT_EQ(button->Caption(), "&Authorise");
    EXPECT_EQ(button->Glyph().Images(), images.get());
    EXPECT_EQ(PixelsOf(*button, clLime), 144);
    EXPECT_EQ(PixelsOf(*button, clRed), 0);

    action->SetImageIndex(0);
    EXPECT_EQ(PixelsOf(*button, clRed), 144);
    EXPECT_EQ(PixelsOf(*button, clLime), 0);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 14));
    EXPECT_EQ(executed, 1);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(executed, 2);
}

// The glyph shows no action image once the action is gone, whichever way it goes.
TEST_F(ButtonActionTest, TheGlyphLosesTheActionImageWhenTheLinkGoes)
{
    const auto showsNoActionImage = [this] {
        return button->Glyph().Images() == nullptr && button->Glyph().ImageIndex() == -1 &&
               PixelsOf(*button, clLime) == 0;
    };
    button->SetAction(nullptr);
    EXPECT_TRUE(showsNoActionImage()) << "action taken away";

    button->SetAction(action.get());
    EXPECT_EQ(PixelsOf(*button, clLime), 144);
    images.reset();
    EXPECT_EQ(button->Glyph().Images(), nullptr) << "image list freed";

    images = SolidImages({clRed, clLime});
    list->SetImages(images.get());
    EXPECT_EQ(PixelsOf(*button, clLime), 144);
    list.reset();
    EXPECT_EQ(button->Glyph().Images(), nullptr) << "action list freed";
    images.reset();
    EXPECT_EQ(PixelsOf(*button, clLime), 0);

    images = SolidImages({clRed, clLime});
    list = Create<TActionList>();
    list->SetImages(images.get());
    action->SetActionList(list.get());
    EXPECT_EQ(PixelsOf(*button, clLime), 144);
    action.reset();
    EXPECT_TRUE(showsNoActionImage()) << "action freed";
    EXPECT_EQ(button->Action(), nullptr);
}

// The action's update brings its image back over one the program put on the glyph; an action that
// has no image leaves the glyph without the list.
TEST_F(ButtonActionTest, TheActionsUpdateBringsItsImageBack)
{
    button->Glyph().SetImageIndex(0);
    ASSERT_EQ(PixelsOf(*button, clRed), 144);
    button->InitiateAction();
    EXPECT_EQ(button->Glyph().ImageIndex(), 1);
    EXPECT_EQ(PixelsOf(*button, clLime), 144);
    EXPECT_EQ(PixelsOf(*button, clRed), 0);

    auto plain = Create<TBasicAction>();
    button->SetAction(plain.get());
    EXPECT_EQ(button->Glyph().Images(), nullptr);
    EXPECT_EQ(button->Glyph().ImageIndex(), -1);
    EXPECT_EQ(PixelsOf(*button, clLime), 0);
    button->SetAction(nullptr);
}

TEST_F(ButtonActionTest, AButtonThatGoesFirstLeavesTheActionAlone)
{
    delete button;
    EXPECT_EQ(action->ClientCount(), 0);
    action->SetCaption("Later");
    action->SetImageIndex(0);
}

// A latching button shows the action's check mark; released by its group, it unchecks it.
TEST_F(ButtonActionTest, AGroupButtonIsDownWithItsActionAndReleasingItUnchecksIt)
{
    button->SpeedButtonOptions().SetGroupIndex(1);
    auto* other = CreateHeld<TcxButton>(form.get());
    other->SetBounds(10, 50, 120, 28);
    other->SpeedButtonOptions().SetGroupIndex(1);

    action->SetChecked(true);
    EXPECT_TRUE(button->Down());
    other->SetDown(true);
    EXPECT_FALSE(button->Down());
    EXPECT_FALSE(action->Checked());
}

// A speed button outside the group never latched its action, so a group member going down leaves
// the action's check mark (shown by a menu item, say) alone.
TEST_F(ButtonActionTest, AGroupMemberGoingDownLeavesTheActionOfAButtonOutsideTheGroupChecked)
{
    button->SpeedButtonOptions().SetCanBeFocused(false);
    action->SetChecked(true);
    ASSERT_FALSE(button->Down());
    auto* member = CreateHeld<TcxButton>(form.get());
    member->SetBounds(10, 50, 120, 28);
    member->SpeedButtonOptions().SetGroupIndex(1);
    member->SetDown(true);
    EXPECT_TRUE(member->Down());
    EXPECT_TRUE(action->Checked());
}

}  // namespace
