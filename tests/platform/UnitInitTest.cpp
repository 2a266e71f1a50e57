/*
 * Checks that a unit list runs initializers in order and finalizers in reverse, whether
 * FinalizeAll is called or the list is destroyed. It also checks that a throwing initializer leads
 * to finalizing only the units started before it. The fixture's Unit factory makes units whose
 * callbacks append to one shared journal, so the journal's order is the order of calls.
 */
#include "platform/UnitInit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::TUnitInitialization;
using platform::TUnitInitList;

// Units that record their initializations and finalizations in one journal.
class UnitInitTest : public ::testing::Test {
protected:
    // The callbacks capture this, so a list holding them must not outlive the fixture. A failing
    // unit throws before writing, so it never appears as started.
    TUnitInitialization Unit(const std::string& name, bool failInit = false)
    {
        return {name,
                [this, name, failInit] {
                    if (failInit) throw std::runtime_error(name);
                    m_journal.push_back("init " + name);
                },
                [this, name] { m_journal.push_back("final " + name); }};
    }

    std::vector<std::string> m_journal;
};

TEST_F(UnitInitTest, FinalizesInReverseOrderOnceEach)
{
    {
        TUnitInitList list({Unit("A"), Unit("B"), Unit("C")});
        list.InitializeAll();
        list.FinalizeAll();
    }
    // Each final appears once, so destroying the list after FinalizeAll does not finalize again.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"init A", "init B", "init C", "final C", "final B", "final A"}));
}

TEST_F(UnitInitTest, DestructionFinalizesStartedUnits)
{
    {
        TUnitInitList list({Unit("A"), Unit("B")});
        list.InitializeAll();
    }
    // No FinalizeAll is called; leaving the block alone produces the reversed finals.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"init A", "init B", "final B", "final A"}));
}

TEST_F(UnitInitTest, FailingInitializationFinalizesUnitsStartedBeforeIt)
{
    TUnitInitList list({Unit("A"), Unit("B", true), Unit("C")});
    EXPECT_THROW(list.InitializeAll(), std::runtime_error);
    // After the throw no unit counts as initialized, and C is never reached.
    EXPECT_EQ(list.InitializedCount(), 0u);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"init A", "final A"}));
}

}  // namespace
