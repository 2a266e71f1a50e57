// The base back-end and the ADO back-end over SQLite (and one connection over ODBC).
#include "framework/DAOSCommPlugin.h"
#include "framework/DAOSCommPluginADO.h"

#include "DAOSTestEntities.h"
#include "TestSupport.h"

#include "platform/db/ADODB.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace framework;
using namespace daostest;
using testsupport::ThrownMessage;

namespace {

// Only what the base leaves abstract.
class TBarePlugin : public TDAOCommPlugin {
public:
    const platform::TObject::TClass* ConnectionClass() const override { return platform::TObject::StaticClass(); }
    // Answers no dataset, so the base tests see only what the base class does on its own.
    std::unique_ptr<platform::TDataSet> CreateEntityDataSet(platform::TObject*, const TDAOEntity&) override
    {
        return nullptr;
    }
    std::unique_ptr<platform::TDataSet> CreateQuery(platform::TObject*, const std::string&) override { return nullptr; }
};

// With a null connection, save, load and remove each answer 1 and set handled, a statement answers
// -1 and cloning answers null.
TEST(CommPluginBase, EntityOperationsAreHandledWithOneAndStatementsAnswerMinusOne)
{
    TBarePlugin plugin;
    TTestCity city;
    // The three entity operations share one signature, so a table of lambdas runs the same checks
    // on each in turn.
    const std::function<int(platform::TObject*, TDAOEntity&, bool&)> operations[] = {
        [&](auto* c, auto& e, bool& h) { return plugin.SaveEntity(c, e, h); },
        [&](auto* c, auto& e, bool& h) { return plugin.LoadEntity(c, e, h); },
        [&](auto* c, auto& e, bool& h) { return plugin.RemoveEntity(c, e, h); },
    };
    for (const auto& operation : operations) {
        // handled starts false, so the check below proves that the operation set it.
        bool handled = false;
        EXPECT_EQ(operation(nullptr, city, handled), 1);
        EXPECT_TRUE(handled);
    }
    EXPECT_EQ(plugin.ExecSQL(true, nullptr, "delete from CIDADE"), -1);
    EXPECT_EQ(plugin.CloneConnection(nullptr), nullptr);
}

TEST(CommPluginBase, BackEndsAreFoundByClassNameOnceRegistered)
{
    // Lookup by name works only between initialization and finalization; after finalization the
    // same name resolves to null.
    DAOSCommPluginsInitialization();
    const auto* cls = platform::GetClass("TDAOCommPluginADO");
    ASSERT_EQ(cls, TDAOCommPluginADO::StaticClass());
    // The metaclass creates the object by name, and its type is known only as TObject until
    // InheritsFrom confirms the base.
    const std::unique_ptr<platform::TObject> plugin = cls->Create();
    EXPECT_TRUE(plugin->InheritsFrom(TDAOCommPlugin::StaticClass()));
    // Initialization registers more than the ADO back-end: the IBX one is found as well.
    EXPECT_NE(platform::GetClass("TDAOCommPluginIBX"), nullptr);
    DAOSCommPluginsFinalization();
    EXPECT_EQ(platform::GetClass("TDAOCommPluginADO"), nullptr);
}

// A SQLite database with CIDADE (1 "Um", 2 "Dois", 3 "Tres") behind an ADO connection.
class AdoFixture : public ::testing::Test {
protected:
    AdoFixture()
    {
        // The database file sits in the temporary directory, so each test gets a fresh file
        // holding the same three rows.
        connection.SetConnectionString("Provider=QSQLITE;Data Source=" + dir.filePath("dao.db"));
        connection.Open();
        connection.Database().ExecSQL("create table CIDADE (ID integer primary key, NOME varchar(40))");
        connection.Database().ExecSQL("insert into CIDADE values (1, 'Um'), (2, 'Dois'), (3, 'Tres')");
    }

    // Opens the dataset itself, since the plugin hands datasets back closed, then collects NOME
    // from each row until Eof.
    QStringList Names(platform::TDataSet& dataSet)
    {
        QStringList names;
        dataSet.Open();
        for (; !dataSet.Eof(); dataSet.Next()) names << dataSet.FieldByName("NOME").AsString();
        return names;
    }

    // Members are destroyed in reverse order, so plugin and connection go before the directory
    // that holds the database file.
    QTemporaryDir dir;
    platform::TADOConnection connection;
    TDAOCommPluginADO plugin;
};

// With no old value the key 3 selects Tres; once the old value is 2 the dataset selects Dois,
// although the field text still reads 3.
TEST_F(AdoFixture, EntityDataSetSelectsTheRowOfTheOldKeyFirst)
{
    TTestCity city;
    city.F("ID").Text = "3";
    auto dataSet = plugin.CreateEntityDataSet(&connection, city);
    EXPECT_EQ(Names(*dataSet), QStringList{"Tres"});

    // The key as it was read selects the row, not the edited key.
    auto old = city.F("ID").CreateCopy();
    // The copy is cast to TTestField to set its text to 2; the pointer is then moved into the
    // field as its old value.
    static_cast<TTestField&>(*old).Text = "2";
    city.F("ID").SetOldValue(std::move(old));
    dataSet = plugin.CreateEntityDataSet(&connection, city);
    EXPECT_EQ(Names(*dataSet), QStringList{"Dois"});
}

TEST_F(AdoFixture, EntityDataSetComesUnopenedWithControlsDisabled)
{
    TTestCity city;
    city.F("ID").Text = "1";
    auto dataSet = plugin.CreateEntityDataSet(&connection, city);
    // The dataset is not opened: the caller chooses when to open it, and its controls come back
    // disabled.
    EXPECT_FALSE(dataSet->Active());
    EXPECT_TRUE(dataSet->ControlsDisabled());
}

TEST_F(AdoFixture, ParameterWithoutAFieldNamesIt)
{
    TTestCity city;
    // The index names UF; with no field of that name the parameter cannot be bound, and the thrown
    // message carries the name.
    city.SetIndex("UF");
    EXPECT_EQ(ThrownMessage([&] { plugin.CreateEntityDataSet(&connection, city); }), "CAMPO UF NÃO ENCONTRADO!");
}

TEST_F(AdoFixture, NullKeyBindsNullAndFindsNothing)
{
    // No ID text is set, so the key binds as null, and a comparison with null matches no row.
    TTestCity city;
    auto dataSet = plugin.CreateEntityDataSet(&connection, city);
    EXPECT_TRUE(Names(*dataSet).isEmpty());
}

// One statement and the row count ExecSQL must report for it against the three seeded rows.
struct RowsCase {
    const char* name;
    const char* statement;
    int rows;
};

// Worked counts: ID > 1 hits rows 2 and 3, ID > 9 hits none, the delete hits all three and the
// insert adds one.
const RowsCase kRowsCases[] = {
    {"UpdateTwo", "update CIDADE set NOME = 'X' where ID > 1", 2},
    {"UpdateNone", "update CIDADE set NOME = 'X' where ID > 9", 0},
    {"DeleteAll", "delete from CIDADE", 3},
    {"InsertOne", "insert into CIDADE (ID, NOME) values (4, 'Quatro')", 1},
};

class AdoRows : public AdoFixture, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(AdoRows, ExecSQLAnswersTheRowsAffected)
{
    EXPECT_EQ(plugin.ExecSQL(false, &connection, GetParam().statement), GetParam().rows);
}

// The case name becomes the test name suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Statements, AdoRows, ::testing::ValuesIn(kRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdoFixture, FailingStatementRaisesTheDatabaseError)
{
    // A missing table surfaces as the database's own exception rather than as a row count.
    EXPECT_THROW(plugin.ExecSQL(false, &connection, "update NENHUMA set A = 1"), platform::EDatabaseError);
}

TEST_F(AdoFixture, QueryRunsTheTextAsGiven)
{
    auto query = plugin.CreateQuery(&connection, "select NOME from CIDADE where ID < 3 order by ID");
    EXPECT_TRUE(query->ControlsDisabled());
    // The text reaches the database unchanged, including its order by, so Um comes before Dois.
    EXPECT_EQ(Names(*query), (QStringList{"Um", "Dois"}));
}

TEST_F(AdoFixture, AnotherConnectionClassIsRefused)
{
    TTestCity city;
    // Neither a city nor a null pointer is an ADO connection; both are refused with EDAOException.
    EXPECT_THROW(plugin.CreateQuery(&city, "select 1"), EDAOException);
    EXPECT_THROW(plugin.ExecSQL(false, nullptr, "select 1"), EDAOException);
}

TEST_F(AdoFixture, CompletionComputesTheHashOnlyWhenTheFieldListAsksForIt)
{
    TTestCity city;
    TTestRow row;
    row.Values = {{"ID", "1"}, {"NOME", "Um"}};
    // With hashing off the hash stays empty; after SetComputeHash the same row yields a
    // 32-character hash, and the field values are copied from the row.
    plugin.EntityCompleted(true, &connection, &row, &city);
    EXPECT_TRUE(city.RecordHash().empty());
    city.FieldList().SetComputeHash(true);
    plugin.EntityCompleted(true, &connection, &row, &city);
    EXPECT_EQ(city.RecordHash().size(), 32u);
    EXPECT_EQ(city.F("NOME").Text, "Um");
}

// The connection-string path over ODBC, with Debian's SQLite ODBC driver.
TEST(AdoOdbc, ConnectionStringReachesTheDatabaseThroughOdbc)
{
    QTemporaryDir dir;
    platform::TADOConnection connection;
    // A Driver= connection string goes through ODBC, as the driver name confirms, and the plugin
    // works the same way over it.
    connection.SetConnectionString("Driver=SQLite3;Database=" + dir.filePath("odbc.db"));
    connection.Open();
    EXPECT_EQ(connection.Database().DriverName(), "QODBC");
    TDAOCommPluginADO plugin;
    plugin.ExecSQL(false, &connection, "create table CIDADE (ID integer primary key, NOME varchar(40))");
    // ExecSQL also runs the table creation here; the insert must still report exactly 1 row.
    EXPECT_EQ(plugin.ExecSQL(false, &connection, "insert into CIDADE (ID, NOME) values (7, 'Sete')"), 1);
    TTestCity city;
    city.F("ID").Text = "7";
    auto dataSet = plugin.CreateEntityDataSet(&connection, city);
    // The dataset is opened directly and read on its first and only row.
    dataSet->Open();
    EXPECT_EQ(dataSet->FieldByName("NOME").AsString(), "Sete");
}

}  // namespace
