#include "controls/edit/cxEdit_Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace cx;

namespace {

// A client with a plain string for its text; records what the session asks of it.
class SessionClient : public IcxEditSessionClient {
public:
    QString SessionText() const override { return text; }
    bool SessionMayEdit(const TcxEditChange&) override
    {
        ++permissionAsks;
        return mayEdit;
    }
    bool SessionApplyRules(const TcxEditChange& change, TcxEditOutcome& outcome) override
    {
        arrived = outcome.Text;
        ruled = change;
        outcome.Text = text;
        outcome.Text.replace(change.Start, change.Length, upper ? change.Text.toUpper() : change.Text);
        outcome.Caret = change.Start + int(change.Text.size());
        return !refuse;
    }
    void SessionWrite(const TcxEditChange&, const TcxEditOutcome& outcome) override
    {
        writingSeen.push_back(session->Writing());
        text = outcome.Text;
        caret = outcome.Caret;
    }
    void SessionChanged(const TcxEditChange& change) override
    {
        writingSeen.push_back(session->Writing());
        origins.push_back(change.Origin);
    }
    bool SessionValueLocked() const override { return locked; }
    // As an editor's store: the value kept, and the session told on which road.
    void SessionStoreValue(const platform::Variant& value, TcxEditValueWrite write) override
    {
        if (!session->MayStoreValue()) return;
        stored.push_back(value.ToString());
        writes.push_back(write);
        session->ValueStored(value);
    }

    TcxEditSession* session = nullptr;
    QString text;
    int caret = 0;
    bool mayEdit = true;
    bool refuse = false;
    bool upper = false;
    int permissionAsks = 0;
    QString arrived;  // the outcome's text as the rules got it
    TcxEditChange ruled;
    std::vector<TcxEditOrigin> origins;
    std::vector<bool> writingSeen;
    bool locked = false;
    std::vector<QString> stored;
    std::vector<TcxEditValueWrite> writes;
};

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override { client.session = &session; }
    SessionClient client;
    TcxEditSession session{client};
};

}  // namespace

// The user's roads ask for the permission; the program's and the mask's do not, and neither does
// a change whose road asked already.
TEST_F(EditSessionTest, OnlyTheUsersChangesAskForThePermission)
{
    struct Case {
        TcxEditOrigin origin;
        bool settled;
        int asks;
    };
    const Case cases[] = {
        {TcxEditOrigin::eoTyped, false, 1},   {TcxEditOrigin::eoPasted, false, 1},
        {TcxEditOrigin::eoDropped, false, 1}, {TcxEditOrigin::eoComposed, false, 1},
        {TcxEditOrigin::eoTyped, true, 0},    {TcxEditOrigin::eoProgram, false, 0},
        {TcxEditOrigin::eoMask, false, 0},
    };
    for (const Case& c : cases) {
        client.permissionAsks = 0;
        client.text = "ab";
        client.mayEdit = false;
        TcxEditChange change;
        change.Start = 1;
        change.Text = "x";
        change.Origin = c.origin;
        change.PermissionSettled = c.settled;
        const bool applied = session.Apply(change);
        EXPECT_EQ(client.permissionAsks, c.asks) << int(c.origin);
        EXPECT_EQ(applied, c.asks == 0) << int(c.origin);
        EXPECT_EQ(client.text, applied ? "axb" : "ab") << int(c.origin);
    }
}

// A change the rules refuse writes nothing and signals nothing; an accepted one is written inside
// the session's bracket and signalled once after it; one that changes nothing is not signalled.
TEST_F(EditSessionTest, OneWriteAndOneSignalPerAcceptedChange)
{
    client.text = "abc";
    client.refuse = true;
    EXPECT_FALSE(session.ReplaceAll("xyz", TcxEditOrigin::eoPasted));
    EXPECT_EQ(client.text, "abc");
    EXPECT_TRUE(client.origins.empty());

    client.refuse = false;
    client.upper = true;
    TcxEditChange change;
    change.Start = 1;
    change.Length = 1;
    change.Text = "q";
    change.Origin = TcxEditOrigin::eoTyped;
    EXPECT_TRUE(session.Apply(change));
    EXPECT_EQ(client.text, "aQc");
    EXPECT_EQ(client.caret, 2);
    EXPECT_EQ(client.origins, std::vector<TcxEditOrigin>{TcxEditOrigin::eoTyped});
    EXPECT_EQ(client.writingSeen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(session.Writing());

    client.upper = false;
    EXPECT_TRUE(session.ReplaceAll("aQc", TcxEditOrigin::eoProgram));
    EXPECT_EQ(client.origins.size(), 1u);
}

// Out-of-range changes are held to the text.
TEST_F(EditSessionTest, ARangeBeyondTheTextIsClamped)
{
    client.text = "abc";
    TcxEditChange change;
    change.Start = 10;
    change.Length = 5;
    change.Text = "d";
    change.Origin = TcxEditOrigin::eoProgram;
    EXPECT_TRUE(session.Apply(change));
    EXPECT_EQ(client.text, "abcd");
    change.Start = -3;
    change.Length = 2;
    change.Text = "";
    EXPECT_TRUE(session.Apply(change));
    EXPECT_EQ(client.text, "cd");
}

// The rules get the range held to the text and an outcome holding the text shown; replacing all
// covers the whole text.
TEST_F(EditSessionTest, TheRulesStartFromTheTextShown)
{
    client.text = "abcdef";
    EXPECT_TRUE(session.ReplaceAll("xy", TcxEditOrigin::eoProgram));
    EXPECT_EQ(client.arrived, "abcdef");
    EXPECT_EQ(client.ruled.Start, 0);
    EXPECT_EQ(client.ruled.Length, 6);
    EXPECT_EQ(client.text, "xy");
    TcxEditChange change;
    change.Start = 1;
    change.Length = 10;
    change.Text = "z";
    EXPECT_TRUE(session.Apply(change));
    EXPECT_EQ(client.arrived, "xy");
    EXPECT_EQ(client.ruled.Length, 1);
    EXPECT_EQ(client.text, "xz");
}

// Every way of setting a value passes the same steps: the edit-value lock (a silent store asks
// none), the editing permission on a user's road only, then one store; only the program's road
// moves what Escape restores.
TEST_F(EditSessionTest, EveryValueWritePassesTheSameSteps)
{
    using W = TcxEditValueWrite;
    struct Case {
        const char* name;
        W write;
        bool user, locked, mayEdit;
        bool stored;
        int asks;
    };
    const Case cases[] = {
        {"program", W::evwProgram, false, false, false, true, 0},
        {"program, locked", W::evwProgram, false, true, true, false, 0},
        {"internal, locked", W::evwInternal, false, true, true, false, 0},
        {"silent, locked", W::evwSilent, false, true, true, true, 0},
        {"user, allowed", W::evwInternal, true, false, true, true, 1},
        {"user, refused", W::evwInternal, true, false, false, false, 1},
        {"user, locked", W::evwInternal, true, true, true, false, 0},
        {"user, silent", W::evwSilent, true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        client.stored.clear();
        client.writes.clear();
        client.permissionAsks = 0;
        client.locked = c.locked;
        client.mayEdit = c.mayEdit;
        session.SetRestoreTarget(platform::Variant(QStringLiteral("before")));
        {
            std::optional<TcxEditSession::TcxRoadScope> action;
            if (c.user) action.emplace(session, TcxEditValueRoad::evrUser);
            EXPECT_EQ(session.ValueRoad(), c.user ? TcxEditValueRoad::evrUser : TcxEditValueRoad::evrProgram);
            session.SetValue(platform::Variant(QStringLiteral("v")), c.write);
        }
        EXPECT_EQ(session.ValueRoad(), TcxEditValueRoad::evrProgram) << c.name;
        EXPECT_EQ(client.stored.size(), c.stored ? 1u : 0u) << c.name;
        if (c.stored) {
            EXPECT_EQ(client.writes.front(), c.write) << c.name;
        }
        EXPECT_EQ(client.permissionAsks, c.asks) << c.name;
        EXPECT_EQ(session.RestoreTarget().ToString(), c.stored && !c.user ? "v" : "before") << c.name;
    }
}

// A user's action asks for the permission once, for its text changes and its value writes alike;
// the program's writes inside it ask nothing, and the action's answer holds again after them.
TEST_F(EditSessionTest, AUserActionAsksForThePermissionOnce)
{
    client.text = "ab";
    {
        const auto action = session.UserAction();
        EXPECT_TRUE(session.MayEdit());
        session.SetValue(platform::Variant(QStringLiteral("1")), TcxEditValueWrite::evwInternal);
        EXPECT_TRUE(session.ReplaceAll("cd", TcxEditOrigin::eoPasted));
        {
            const auto commit = session.ProgramAction();
            client.mayEdit = false;
            session.SetValue(platform::Variant(QStringLiteral("2")), TcxEditValueWrite::evwProgram);
            EXPECT_EQ(session.RestoreTarget().ToString(), "2");
        }
        session.SetValue(platform::Variant(QStringLiteral("3")), TcxEditValueWrite::evwInternal);
        EXPECT_EQ(session.RestoreTarget().ToString(), "2");
    }
    EXPECT_EQ(client.permissionAsks, 1);
    EXPECT_EQ(client.stored, (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(client.text, "cd");
    // Outside an action each change of the user asks again.
    EXPECT_FALSE(session.ReplaceAll("ef", TcxEditOrigin::eoTyped));
    EXPECT_EQ(client.permissionAsks, 2);
    // A user action begun within another road asks afresh: the answer the outer one had holds for
    // it alone.
    client.mayEdit = true;
    {
        const auto outer = session.UserAction();
        EXPECT_TRUE(session.MayEdit());
        const auto commit = session.ProgramAction();
        client.mayEdit = false;
        const auto inner = session.UserAction();
        EXPECT_FALSE(session.MayEdit());
    }
    EXPECT_EQ(client.permissionAsks, 4);
}

// A refusal holds for the whole user action too: its later changes and values are refused without
// asking again.
TEST_F(EditSessionTest, AUserActionRefusedOnceStaysRefused)
{
    client.text = "ab";
    client.mayEdit = false;
    {
        const auto action = session.UserAction();
        EXPECT_FALSE(session.ReplaceAll("cd", TcxEditOrigin::eoPasted));
        client.mayEdit = true;
        EXPECT_FALSE(session.ReplaceAll("ef", TcxEditOrigin::eoTyped));
        session.SetValue(platform::Variant(QStringLiteral("1")), TcxEditValueWrite::evwInternal);
    }
    EXPECT_EQ(client.permissionAsks, 1);
    EXPECT_EQ(client.text, "ab");
    EXPECT_TRUE(client.stored.empty());
}
