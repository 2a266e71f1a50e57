/*
 * Tests the link between actions and controls: changes to an action's caption, enabled, visible,
 * hint or checked state reach every control using it, a click runs OnExecute unless the control
 * has its own OnClick or the action is disabled, and destroying either side first, or dropping a
 * link from inside a handler or change notification, leaves both consistent. ActionFixture builds
 * an action with a counting OnExecute and a control bound to it, so most tests start with one
 * client. The last test covers an action list lending its image list to its actions, with either
 * side destroyed first.
 */
#include "platform/ActnList.h"
#include "platform/ButtonCtrls.h"
#include "platform/Controls.h"
#include "platform/ImgList.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace platform;

namespace {

// A control that latches: its check mark is its own state.
class LatchingButton : public TButtonControl {
public:
    using TButtonControl::TButtonControl;
    // The button stores the check mark itself, so the AutoCheck test can see the action push its
    // checked state to the control.
    bool Checked() const override { return m_checked; }
    void SetChecked(bool value) override { m_checked = value; }

private:
    bool m_checked = false;
};

struct ActionFixture {
    // Members are built in declaration order, so the action exists before the control links to it
    // and outlives it on destruction.
    std::unique_ptr<TAction> action = Create<TAction>();
    std::unique_ptr<TCustomControl> control = MakeControl();
    int executed = 0;

    ActionFixture()
    {
        action->OnExecute = [this](TObject*) { ++executed; };
        control->SetAction(action.get());
    }
    static std::unique_ptr<TCustomControl> MakeControl()
    {
        auto control = Create<TCustomControl>();
        // Gives the control a size so the click at (5, 5) lands inside it.
        control->SetBounds(0, 0, 40, 20);
        return control;
    }
    void ClickControl() { QTest::mouseClick(control.get(), Qt::LeftButton, {}, QPoint(5, 5)); }
};

struct ChangeCase {
    std::string name;
    std::function<void(TAction&)> change;
    std::function<bool(const TControl&)> shows;
};

TEST(ActionLinkTest, ChangesOfTheActionReachTheControl)
{
    const ChangeCase cases[] = {
        {"caption", [](TAction& a) { a.SetCaption("&Open"); }, [](const TControl& c) { return c.Caption() == "&Open"; }},
        {"disabled", [](TAction& a) { a.SetEnabled(false); }, [](const TControl& c) { return !c.Enabled(); }},
        {"hidden", [](TAction& a) { a.SetVisible(false); }, [](const TControl& c) { return !c.Visible(); }},
        {"hint", [](TAction& a) { a.SetHint("Opens it"); }, [](const TControl& c) { return c.Hint() == "Opens it"; }},
    };
    // Each case gets a fresh fixture, and the check must fail before the change, so only the
    // change can make it pass.
    for (const ChangeCase& test : cases) {
        SCOPED_TRACE(test.name);
        ActionFixture f;
        EXPECT_FALSE(test.shows(*f.control));
        test.change(*f.action);
        EXPECT_TRUE(test.shows(*f.control));
    }
}

TEST(ActionLinkTest, AssigningTheActionCopiesItsStateAndReassigningLeavesTheOldOne)
{
    auto first = Create<TAction>();
    first->SetCaption("First");
    first->SetEnabled(false);
    auto second = Create<TAction>();
    second->SetCaption("Second");
    auto control = ActionFixture::MakeControl();

    control->SetAction(first.get());
    EXPECT_EQ(control->Caption(), "First");
    EXPECT_FALSE(control->Enabled());

    // The control takes the second action's state, so enabled comes back true; the first action
    // loses its client and later changes to it are not shown.
    control->SetAction(second.get());
    EXPECT_EQ(control->Caption(), "Second");
    EXPECT_TRUE(control->Enabled());
    EXPECT_EQ(first->ClientCount(), 0);
    first->SetCaption("Changed later");
    EXPECT_EQ(control->Caption(), "Second");
}

TEST(ActionLinkTest, ClickRunsTheActionOnceUnlessTheControlHasItsOwnHandlerOrTheActionIsDisabled)
{
    ActionFixture f;
    f.ClickControl();
    EXPECT_EQ(f.executed, 1);

    int own = 0;
    // A control's own handler replaces the action's: own rises and executed stays 1.
    f.control->OnClick = [&](TObject*) { ++own; };
    f.ClickControl();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(f.executed, 1);

    f.control->OnClick = nullptr;
    // OnUpdate disabling the action makes Execute return false without running OnExecute.
    f.action->OnUpdate = [](TObject* sender) { static_cast<TAction*>(sender)->SetEnabled(false); };
    EXPECT_FALSE(f.control->ActionLink()->Execute());
    EXPECT_EQ(f.executed, 1);
}

TEST(ActionLinkTest, AutoCheckFlipsCheckedBeforeTheHandlerAndALatchingControlFollows)
{
    auto action = Create<TAction>();
    action->SetAutoCheck(true);
    bool checkedInHandler = false;
    // Records Checked while the handler runs, proving AutoCheck flipped it before the handler.
    action->OnExecute = [&](TObject* sender) { checkedInHandler = static_cast<TAction*>(sender)->Checked(); };
    auto button = Create<LatchingButton>();
    button->SetAction(action.get());
    EXPECT_FALSE(button->Checked());

    ASSERT_TRUE(button->ActionLink()->Execute());
    EXPECT_TRUE(checkedInHandler);
    EXPECT_TRUE(action->Checked());
    EXPECT_TRUE(button->Checked());

    // The link works both ways after execution: clearing the action clears the latching button.
    action->SetChecked(false);
    EXPECT_FALSE(button->Checked());
}

TEST(ActionLinkTest, InitiateActionRunsOnUpdateAndTheControlFollows)
{
    ActionFixture f;
    int updates = 0;
    f.action->OnUpdate = [&](TObject* sender) {
        ++updates;
        static_cast<TAction*>(sender)->SetEnabled(false);
    };
    // InitiateAction runs OnUpdate exactly once and the control follows the disabled state.
    f.control->InitiateAction();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(f.control->Enabled());
}

TEST(ActionLinkTest, DestroyingTheActionFirstLeavesTheControlWithoutOne)
{
    ActionFixture f;
    auto other = ActionFixture::MakeControl();
    other->SetAction(f.action.get());
    ASSERT_EQ(f.action->ClientCount(), 2);

    // Both controls lose their action and link, so the later click runs nothing.
    f.action.reset();
    EXPECT_EQ(f.control->Action(), nullptr);
    EXPECT_EQ(f.control->ActionLink(), nullptr);
    EXPECT_EQ(other->Action(), nullptr);
    f.ClickControl();  // nothing left to run
    EXPECT_EQ(f.executed, 0);
}

TEST(ActionLinkTest, DestroyingTheControlFirstTakesItsLinkOutOfTheAction)
{
    ActionFixture f;
    // The control's link leaves the action's client list, so the next change notifies no freed
    // link.
    f.control.reset();
    EXPECT_EQ(f.action->ClientCount(), 0);
    f.action->SetCaption("After the control");  // no link left to tell
    EXPECT_EQ(f.action->Caption(), "After the control");
}

TEST(ActionLinkTest, AHandlerMayTakeTheActionAwayFromTheControlThatRanIt)
{
    ActionFixture f;
    f.action->OnExecute = [&](TObject*) {
        ++f.executed;
        // Dropping the link inside its own OnExecute must not disturb the click that is still
        // running it.
        f.control->SetAction(nullptr);
    };
    f.ClickControl();
    EXPECT_EQ(f.executed, 1);
    EXPECT_EQ(f.control->Action(), nullptr);
    EXPECT_EQ(f.action->ClientCount(), 0);
}

TEST(ActionLinkTest, AControlDroppingItsActionWhileAnotherIsToldSkipsNoOneAndFreesNothingTwice)
{
    ActionFixture f;
    auto second = ActionFixture::MakeControl();
    second->SetAction(f.action.get());
    // The first control told of the change drops the second one's link; the second is then skipped.
    int told = 0;
    f.control->ActionLink()->OnChange = [&](TObject*) {
        ++told;
        second->SetAction(nullptr);
    };
    f.action->SetChecked(true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(second->Action(), nullptr);
    // One client is left: the second's link was removed once, and only the first was told.
    EXPECT_EQ(f.action->ClientCount(), 1);
}

TEST(ActionListTest, ActionImagesComeFromTheListAndEitherSideMayGoFirst)
{
    auto images = Create<TCustomImageList>();
    auto list = Create<TActionList>();
    list->SetImages(images.get());
    auto action = Create<TAction>();
    action->SetActionList(list.get());
    EXPECT_EQ(action->Images(), images.get());
    EXPECT_EQ(list->ActionCount(), 1);

    // Destroying the image list clears it from the list and from the action that borrows it.
    images.reset();
    EXPECT_EQ(list->Images(), nullptr);
    EXPECT_EQ(action->Images(), nullptr);

    int told = 0;
    auto control = ActionFixture::MakeControl();
    control->SetAction(action.get());
    control->ActionLink()->OnChange = [&](TObject*) { ++told; };
    // Destroying the list clears the action's list and notifies its linked control exactly once.
    list.reset();
    EXPECT_EQ(action->ActionList(), nullptr);
    EXPECT_EQ(told, 1) << "the clients hear that the list's images are gone";

    auto again = Create<TActionList>();
    auto owned = Create<TAction>();
    owned->SetActionList(again.get());
    // Destroying an action first removes it from its list's count.
    owned.reset();
    EXPECT_EQ(again->ActionCount(), 0);
}

}  // namespace
