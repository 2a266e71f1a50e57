// The InterBase back-end over an embedded Firebird database.
#include "framework/DAOSCommPluginIBX.h"

#include "DAOSTestEntities.h"
#include "FirebirdTestDatabase.h"
#include "TestSupport.h"

#include "platform/GuiThread.h"
#include "platform/db/IBX.h"

#include <gtest/gtest.h>

using namespace framework;
using namespace daostest;
using platform::TIBDatabase;
using platform::TIBTransaction;

namespace {

// Waits are counted, not slept; the executor can be replaced by a script.
class TCountingPlugin : public TDAOCommPluginIBX {
public:
    // When set, each attempt runs this in place of the plug-in's own execution; what it returns or
    // throws stands for that one attempt.
    std::function<int(TIBTransaction&, const std::string&)> Executor;
    // Raised before the executor runs, so a scripted executor sees 1 on the first attempt, 2 on
    // the second, and so on.
    int Attempts = 0;
    // The milliseconds of each deadlock wait, in the order the plug-in asked for them.
    std::vector<int> Waits;
    bool RealWait = false;  // counts and then waits as the plug-in does

protected:
    int ExecuteOnce(TIBTransaction& transaction, const std::string& statement) override
    {
        // With failures = 1 the case trace is: attempt 1 sees Attempts = 1, which is not above 1,
        // and throws; attempt 2 sees 2 and succeeds.
        ++Attempts;
        return Executor ? Executor(transaction, statement) : TDAOCommPluginIBX::ExecuteOnce(transaction, statement);
    }
    void DeadlockWait(int milliseconds) override
    {
        Waits.push_back(milliseconds);
        // Without RealWait nothing sleeps, so ten retries cost the test no time.
        if (RealWait) TDAOCommPluginIBX::DeadlockWait(milliseconds);
    }
};

// ---- the retry, with a scripted executor --------------------------------------------------------

struct RetryCase {
    const char* name;
    // Failing attempts come first, then every later attempt succeeds.
    int failures;          // attempts that raise the message before one succeeds
    const char* message;
    // Whether ExecSQL is expected to throw the database error instead of returning the executor's
    // row count.
    bool propagates;
    // The number of ExecuteOnce calls expected, counting the first one.
    int attempts;
    // The number of waits expected, each of kDeadlockWaitMs.
    int waits;
};

// A deadlock is matched in any letter case and anywhere in the message, including a first line
// followed by more text. Eleven failures give eleven attempts but ten waits: after the eleventh
// failure there is no wait, and the error propagates. Any other error propagates after one attempt
// with no wait.
const RetryCase kRetryCases[] = {
    {"FirstAttemptSucceeds", 0, "deadlock", false, 1, 0},
    {"OneDeadlock", 1, "deadlock\nupdate conflicts with concurrent update", false, 2, 1},
    {"TenDeadlocksInAnyCaseThenSuccess", 10, "Cannot run: DEADLOCK", false, 11, 10},
    {"EleventhDeadlockPropagates", 11, "DeadLock", true, 11, 10},
    {"OtherErrorsPropagateAtOnce", 1, "table unknown", true, 1, 0},
};

class DeadlockRetry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(DeadlockRetry, RetriesOnlyDeadlocksAndAtMostTenTimes)
{
    const RetryCase& c = GetParam();
    TCountingPlugin plugin;
    plugin.Executor = [&](TIBTransaction&, const std::string&) {
        // Throws while the attempt number is at most the case's failure count.
        if (plugin.Attempts <= c.failures) throw platform::EDatabaseError(c.message);
        // Stands for four rows changed; ExecSQL is expected to pass this value through unchanged.
        return 4;
    };
    TIBTransaction transaction;
    if (c.propagates) {
        EXPECT_THROW(plugin.ExecSQL(false, &transaction, "update X set A = 1"), platform::EDatabaseError);
    } else {
        EXPECT_EQ(plugin.ExecSQL(false, &transaction, "update X set A = 1"), 4);
    }
    EXPECT_EQ(plugin.Attempts, c.attempts);
    // A case with zero waits compares against an empty vector, so any stray wait fails it.
    EXPECT_EQ(plugin.Waits, std::vector<int>(size_t(c.waits), TDAOCommPluginIBX::kDeadlockWaitMs));
}

// Each instance is named after its case, so a failure names the scenario.
INSTANTIATE_TEST_SUITE_P(Attempts, DeadlockRetry, ::testing::ValuesIn(kRetryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The wait sleeps: on the GUI thread the deadlock is refused instead of freezing every window.
TEST(DeadlockWait, IsRefusedOnTheGuiThread)
{
    TCountingPlugin plugin;
    // The base wait runs here, and it is what refuses to block the GUI thread the test runs on.
    plugin.RealWait = true;
    plugin.Executor = [](TIBTransaction&, const std::string&) -> int { throw platform::EDatabaseError("deadlock"); };
    TIBTransaction transaction;
    EXPECT_THROW(plugin.ExecSQL(false, &transaction, "update X set A = 1"), platform::EBlockingOnGuiThread);
    // The refusal ends the retry loop, so no second attempt is made.
    EXPECT_EQ(plugin.Attempts, 1);
}

// ---- Firebird -----------------------------------------------------------------------------------

// CIDADE (1 "Um", 2 "Dois") and the generator GEN_CIDADE, numbering CIDADE.ID.
class IbxFixture : public ::testing::Test {
protected:
    // The body runs after every member is built, so the plug-in and the module already exist when
    // the table and generator are made.
    IbxFixture()
    {
        database.SetDatabaseName(testsupport::CreateFirebirdTestDatabase(dir, "dao.fdb"));
        database.Params().Add("user_name=SYSDBA");
        // The database and the transaction are linked both ways. The plug-in and CommittedNames
        // reach the database through the transaction.
        database.SetDefaultTransaction(&transaction);
        transaction.SetDefaultDatabase(&database);
        database.Open();
        Exec("create table CIDADE (ID integer not null primary key, NOME varchar(40))");
        Exec("create generator GEN_CIDADE");
        Exec("insert into CIDADE values (1, 'Um')");
        Exec("insert into CIDADE values (2, 'Dois')");
        // Tells the plug-in that CIDADE's ID field is numbered from GEN_CIDADE; the saving tests
        // depend on this pair.
        module->Properties.Add<TDAOPropertyGenerator>("CIDADE").Pairs().Add("ID=GEN_CIDADE");
    }

    // Goes straight to the database rather than through the plug-in, so setup statements never add
    // to Attempts.
    void Exec(const QString& sql) { database.Database().ExecSQL(sql); }

    // The names in CIDADE as another attachment sees them (committed rows only).
    QStringList CommittedNames()
    {
        // The clone is a separate attachment. Item 0 is its transaction, whose reads miss anything
        // this fixture's transaction has not committed.
        auto clone = plugin.CloneConnection(&transaction);
        auto* other = static_cast<TIBTransaction*>(clone->Items(0));
        auto query = plugin.CreateQuery(other, "select NOME from CIDADE order by ID");
        QStringList names;
        for (query->Open(); !query->Eof(); query->Next()) names << query->FieldByName("NOME").AsString();
        return names;
    }

    // Declared first, so it is destroyed last: the database closes before its directory is
    // removed.
    QTemporaryDir dir;
    TIBDatabase database;
    TIBTransaction transaction;
    TCountingPlugin plugin;
    TPluginObjectPtr<TTestPropertyModule> module = NewPluginObject<TTestPropertyModule>();
};

// The generator starts at zero, so the first zero key becomes 1 and the second 2, while the key 7
// is saved as it is.
TEST_F(IbxFixture, SavingNumbersAZeroKeyFromTheGeneratorAndKeepsAnotherKey)
{
    TTestCity first, second, numbered;
    for (TTestCity* city : {&first, &second, &numbered}) city->SetPluginModule(module.get());
    first.F("ID").Text = "0";
    second.F("ID").Text = "0";
    numbered.F("ID").Text = "7";
    bool handled = false;
    // SaveEntity returns 1 and sets handled, so the caller needs no default save.
    EXPECT_EQ(plugin.SaveEntity(&transaction, first, handled), 1);
    EXPECT_TRUE(handled);
    plugin.SaveEntity(&transaction, second, handled);
    plugin.SaveEntity(&transaction, numbered, handled);
    EXPECT_EQ(first.F("ID").Text, "1");
    EXPECT_EQ(second.F("ID").Text, "2");
    EXPECT_EQ(numbered.F("ID").Text, "7");
}

// A pair is skipped when its field is missing or is not an integer; the save still returns 1 and
// leaves the text "0" in place.
TEST_F(IbxFixture, GeneratorPairsWithoutAnIntegerFieldNumberNothing)
{
    auto& generator = module->Properties.Add<TDAOPropertyGenerator>("OUTRA");
    generator.Pairs().Add("FALTA=GEN_CIDADE");  // no such field
    generator.Pairs().Add("NOME=GEN_CIDADE");   // a text field
    TTestCity city;
    city.SetTableName("OUTRA");
    city.SetPluginModule(module.get());
    city.F("NOME").Text = "0";
    bool handled = false;
    EXPECT_EQ(plugin.SaveEntity(&transaction, city, handled), 1);
    EXPECT_EQ(city.F("NOME").Text, "0");
}

TEST_F(IbxFixture, EntityDataSetCarriesTheFourStatementsAndSelectsByTheOldKey)
{
    TTestCity city;
    // The new key is 9 and the old key is 2. The dataset's select uses the old key, which is why
    // it finds "Dois".
    city.F("ID").Text = "9";
    auto old = city.F("ID").CreateCopy();
    static_cast<TTestField&>(*old).Text = "2";
    city.F("ID").SetOldValue(std::move(old));
    auto dataSet = plugin.CreateEntityDataSet(&transaction, city);
    auto& ibDataSet = static_cast<platform::TIBDataSet&>(*dataSet);
    EXPECT_EQ(ibDataSet.ModifySQL().toStdString(), city.UpdateStatement());
    EXPECT_EQ(ibDataSet.InsertSQL().toStdString(), city.InsertStatement());
    EXPECT_EQ(ibDataSet.DeleteSQL().toStdString(), city.DeleteStatement());
    dataSet->Open();
    EXPECT_EQ(dataSet->FieldByName("NOME").AsString(), "Dois");
    // The row is written back through the update statement, found by its old key.
    dataSet->Edit();
    dataSet->FieldByName("NOME").SetAsString("Duas");
    dataSet->Post();
    dataSet->Close();
    // Reopened, it selects by the old key again and finds the name written by the posted update.
    dataSet->Open();
    EXPECT_EQ(dataSet->FieldByName("NOME").AsString(), "Duas");
}

// A city read through an index of its own, without key fields: it reads and inserts, and its rows
// cannot be changed or deleted through the dataset, as nothing identifies them.
TEST_F(IbxFixture, EntityWithAnIndexAndNoKeyFieldsReadsAndInserts)
{
    TTestEntity city;
    city.SetTableName("CIDADE");
    city.Add("ID", dtInteger);
    // NOME's value, "Dois", is what the index selects by; ID is only a column to read back.
    city.Add("NOME").Text = "Dois";
    city.SetIndex("NOME");
    std::unique_ptr<platform::TDataSet> dataSet;
    ASSERT_NO_THROW(dataSet = plugin.CreateEntityDataSet(&transaction, city));
    dataSet->Open();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 2);
    dataSet->Edit();
    dataSet->FieldByName("NOME").SetAsString("Duas");
    EXPECT_THROW(dataSet->Post(), platform::EDatabaseError);
    // Cancel leaves the edit state, so Delete is tried on a browsing dataset.
    dataSet->Cancel();
    EXPECT_THROW(dataSet->Delete(), platform::EDatabaseError);
    dataSet->AppendRecord({7, "Sete"});
    // Another attachment sees "Sete", so the appended row was committed.
    EXPECT_EQ(CommittedNames(), (QStringList{"Um", "Dois", "Sete"}));
}

TEST_F(IbxFixture, StatementsCommitOnlyWhenAsked)
{
    plugin.StartTransaction(&transaction);
    EXPECT_EQ(plugin.ExecSQL(false, &transaction, "update CIDADE set NOME = 'Uno' where ID = 1"), 1);
    // Neither completion call commits when told not to, so the update stays uncommitted.
    plugin.OperationCompleted(false, &transaction, nullptr);
    plugin.EntityCompleted(false, &transaction, nullptr, nullptr);
    EXPECT_TRUE(transaction.Active());
    EXPECT_EQ(CommittedNames(), (QStringList{"Um", "Dois"}));

    plugin.OperationCompleted(true, &transaction, nullptr);
    EXPECT_FALSE(transaction.Active());
    EXPECT_EQ(CommittedNames(), (QStringList{"Uno", "Dois"}));

    plugin.StartTransaction(&transaction);
    // With commit set, ExecSQL commits its own statement and ends the transaction.
    EXPECT_EQ(plugin.ExecSQL(true, &transaction, "delete from CIDADE where ID = 2"), 1);
    EXPECT_FALSE(transaction.Active());
    EXPECT_EQ(CommittedNames(), QStringList{"Uno"});
}

TEST_F(IbxFixture, RollbackUndoesAndEndsTheTransaction)
{
    plugin.StartTransaction(&transaction);
    plugin.ExecSQL(false, &transaction, "delete from CIDADE");
    plugin.RollbackTransaction(&transaction);
    EXPECT_FALSE(transaction.Active());
    EXPECT_EQ(CommittedNames(), (QStringList{"Um", "Dois"}));
    // Nothing running: commit and rollback do nothing.
    EXPECT_NO_THROW(plugin.CommitTransaction(&transaction));
    EXPECT_NO_THROW(plugin.RollbackTransaction(&transaction));
}

TEST_F(IbxFixture, StartingWhileATransactionRunsIsAnErrorAndKeepsItsWork)
{
    plugin.StartTransaction(&transaction);
    plugin.ExecSQL(false, &transaction, "update CIDADE set NOME = 'Uno' where ID = 1");
    // The refused start leaves the running transaction and its update in place, to be committed
    // below.
    EXPECT_THROW(plugin.StartTransaction(&transaction), platform::EDatabaseError);
    EXPECT_TRUE(transaction.Active());
    plugin.CommitTransaction(&transaction);
    EXPECT_EQ(CommittedNames(), (QStringList{"Uno", "Dois"}));
}

TEST_F(IbxFixture, CloneIsAnIndependentAttachmentWithTheSameSettings)
{
    int connects = 0;
    // The database is already open, so the only connect counted is the clone's, made through the
    // hook it carries.
    database.BeforeConnect = [&](platform::TObject*) { ++connects; };
    database.SetLoginPrompt(false);
    transaction.Params().Add("concurrency");
    transaction.Params().Add("wait");
    auto clone = plugin.CloneConnection(&transaction);
    ASSERT_EQ(clone->Count(), 2);
    auto* other = static_cast<TIBTransaction*>(clone->Items(0));
    auto* otherDatabase = static_cast<TIBDatabase*>(clone->Items(1));
    EXPECT_EQ(other->DefaultDatabase(), otherDatabase);
    EXPECT_EQ(otherDatabase->DefaultTransaction(), other);
    EXPECT_EQ(otherDatabase->DatabaseName(), database.DatabaseName());
    EXPECT_EQ(otherDatabase->Params().Text(), database.Params().Text());
    EXPECT_FALSE(otherDatabase->LoginPrompt());
    EXPECT_EQ(other->Params().Text(), transaction.Params().Text());
    // The clone connects only when its transaction starts, not when it is made.
    EXPECT_FALSE(otherDatabase->Connected());

    // Both run a transaction at once; what one rolls back the other never sees.
    plugin.StartTransaction(&transaction);
    plugin.StartTransaction(other);
    EXPECT_EQ(connects, 1);
    plugin.ExecSQL(false, other, "delete from CIDADE");
    plugin.RollbackTransaction(other);
    // Rolling back the clone's delete leaves the original's transaction running.
    EXPECT_TRUE(transaction.Active());
    plugin.ExecSQL(true, &transaction, "update CIDADE set NOME = 'Uno' where ID = 1");
    // The delete was rolled back, so both rows remain, with the original's committed update in row
    // 1.
    EXPECT_EQ(CommittedNames(), (QStringList{"Uno", "Dois"}));
}

// The driver starts every transaction as concurrency, wait, write: parameters asking for that
// run, anything else is refused before the transaction starts instead of being dropped.
struct TransactionParamsCase {
    const char* name;
    std::vector<const char*> params;
    // Whether StartTransaction is expected to succeed, rather than throw and leave the transaction
    // inactive.
    bool starts;
};

// The isc_tpb_ prefix is accepted, blank lines are ignored and spaces are trimmed. A contrary
// parameter is refused even after an accepted one, as with nowait after concurrency.
const TransactionParamsCase kTransactionParamsCases[] = {
    {"None", {}, true},
    {"TheDriversOwn", {"concurrency", "wait", "write"}, true},
    {"PrefixedAndBlank", {"isc_tpb_concurrency", "", " wait "}, true},
    {"ReadCommitted", {"read_committed", "rec_version"}, false},
    {"NoWaitAfterAnAppliedOne", {"concurrency", "nowait"}, false},
    {"ReadOnly", {"read"}, false},
    {"LockTimeout", {"wait", "lock_timeout=5"}, false},
    {"Unknown", {"snapshot_please"}, false},
};

class TransactionParams : public IbxFixture, public ::testing::WithParamInterface<TransactionParamsCase> {};

TEST_P(TransactionParams, StartOnlyWithParametersTheDriverApplies)
{
    for (const char* line : GetParam().params) transaction.Params().Add(line);
    if (GetParam().starts) {
        ASSERT_NO_THROW(transaction.StartTransaction());
        EXPECT_TRUE(transaction.Active());
        // Rolled back so the fixture closes with no transaction running.
        transaction.Rollback();
        return;
    }
    EXPECT_THROW(transaction.StartTransaction(), platform::EDatabaseError);
    EXPECT_FALSE(transaction.Active());
}

INSTANTIATE_TEST_SUITE_P(Ibx, TransactionParams, ::testing::ValuesIn(kTransactionParamsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two attachments change one row: the one whose snapshot is older meets a deadlock. Its
// transaction already holds other work, which a retry in a new transaction would silently lose:
// the transaction is rolled back and the deadlock reaches the caller.
TEST_F(IbxFixture, DeadlockInTheCallersTransactionRollsBackAndRaises)
{
    auto clone = plugin.CloneConnection(&transaction);
    auto* loser = static_cast<TIBTransaction*>(clone->Items(0));
    // Started before the winner's update commits, so its snapshot predates that update.
    plugin.StartTransaction(loser);
    EXPECT_EQ(plugin.ExecSQL(false, loser, "insert into CIDADE values (3, 'Tres')"), 1);
    plugin.ExecSQL(true, &transaction, "update CIDADE set NOME = 'Primeiro' where ID = 1");

    EXPECT_THROW(plugin.ExecSQL(true, loser, "update CIDADE set NOME = 'Segundo' where ID = 1"),
                 platform::EDatabaseError);
    // The plug-in tries a deadlock in the caller's own transaction only once, so it records no
    // wait.
    EXPECT_EQ(plugin.Attempts, 3);  // the loser's insert, the winner's update, the loser's deadlock
    EXPECT_TRUE(plugin.Waits.empty());
    EXPECT_FALSE(loser->Active());
    // The loser's insert of 'Tres' went with its rollback; only the winner's change is committed.
    EXPECT_EQ(CommittedNames(), (QStringList{"Primeiro", "Dois"}));
}

TEST_F(IbxFixture, AnotherConnectionClassIsRefused)
{
    TTestCity city;
    bool handled = false;
    // The database itself, an entity, or null is not a transaction of this back-end, and each is
    // refused with EDAOException.
    EXPECT_THROW(plugin.ExecSQL(false, &database, "delete from CIDADE"), EDAOException);
    EXPECT_THROW(plugin.StartTransaction(&city), EDAOException);
    EXPECT_THROW(plugin.CloneConnection(nullptr), EDAOException);
    // The city has no plug-in module, so no generator applies; it is still reported as saved.
    EXPECT_EQ(plugin.SaveEntity(&transaction, city, handled), 1);  // no generator, no query
}

}  // namespace
