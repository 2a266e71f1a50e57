// The control foundation's second names reach its own operations and values.
#include "controls/core/cxCoreAliases.h"
#include "controls/core/cxGeometry.h"

#include "platform/Forms.h"

#include <gtest/gtest.h>

using namespace cx;
using namespace platform;

namespace {

// Each alias is compared with the foundation's own name. The colour set is compared by address, so
// both names must return one and the same object, not equal copies.
TEST(cxCoreAliases, NamesOfValuesAreTheFoundationsValues)
{
    EXPECT_EQ(LinkHandCursor, crcxHandPoint);
    EXPECT_EQ(IsWindowsXPOrLater, IsPlatformXPOrLater);
    EXPECT_EQ(IsWindows6OrLater, IsPlatformVistaOrLater);
    EXPECT_EQ(IsWindows61, IsPlatform7);
    EXPECT_EQ(&Office11ColorSet(), &Office11Colors());
}

// A minimal IcxSpellChecker whose popup query always declines. It gives the hook test a concrete
// object to register.
class NoSpellChecker : public IcxSpellChecker {
public:
    bool QueryPopup(TComponent*, const TPoint&) override { return false; }
};

TEST(cxCoreAliases, SpellCheckerHookIsTheLibrarysSlot)
{
    NoSpellChecker checker;
    // The checker is set through one name and read through the other, then cleared the opposite
    // way, which shows both pairs use one slot. Clearing it at the end leaves no checker behind
    // for later tests.
    SetSpellCheckerHook(&checker);
    EXPECT_EQ(SpellChecker(), &checker);
    SetSpellChecker(nullptr);
    EXPECT_EQ(SpellCheckerHook(), nullptr);
}

TEST(cxCoreAliases, RunsModalLoopIsThePopupsModalMode)
{
    TForm owner;
    // Both the getter and the setter are checked in each direction, so the alias and the popup's
    // own ModalMode accessors must read and write the same flag.
    auto popup = Create<TcxCustomPopupWindow>(&owner);
    EXPECT_EQ(RunsModalLoop(*popup), popup->ModalMode());
    SetRunsModalLoop(*popup, false);
    EXPECT_FALSE(popup->ModalMode());
    popup->SetModalMode(true);
    EXPECT_TRUE(RunsModalLoop(*popup));
}

TEST(cxCoreAliases, ContainerControlIsTheInnerControlsContainer)
{
    TForm form;
    auto container = Create<TcxContainer>(&form);
    auto* list = new TcxCustomInnerListBox(container.get());
    // The list is owned by the container and is also given it explicitly as its container, so both
    // the alias and OwnerContainer have a link to report.
    list->SetContainer(container.get());
    EXPECT_EQ(ContainerControl(*list), container.get());
    EXPECT_EQ(ContainerControl(*list), list->OwnerContainer());
}

// The width is Right - Left (not Bottom - Top).
TEST(cxCoreAliases, RectangleExtentsAreTheirOwnSides)
{
    // The extents are 11 - 1 = 10 across and 5 - 2 = 3 down.
    const TRect r{1, 2, 11, 5};
    EXPECT_EQ(RectangleWidth(r), 10);
    EXPECT_EQ(RectangleHeight(r), 3);
}

}  // namespace
