// What only the SQL datasets do: declared types, queries with parameters, forward-only reading,
// engine errors, statements and transactions; over SQLite and embedded Firebird.
#include "platform/db/SqlDB.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>

using namespace platform;

namespace {

// The text of the database error the action raises.
QString ThrownText(const std::function<void()>& action)
{
    // Only EDatabaseError is caught; any other exception reaches the test. The fixed text lets a
    // test check with one EXPECT_EQ that nothing was thrown.
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.Text();
    }
    return QStringLiteral("(nothing thrown)");
}

// A declared column type and the type, size and precision DeclaredFieldType must give for it.
struct DeclaredCase {
    const char* declared;
    TFieldType type;
    int size;
    int precision;
};

TEST(DeclaredFieldType, MapsDeclaredColumnTypes)
{
    // For numerics, Size is the scale and Precision the digit count: NUMERIC(15,2) gives ftBCD
    // with size 2 and precision 15. NUMERIC(18,6) and DECIMAL(30,2) give ftFMTBcd, while
    // DECIMAL(18,4) stays ftBCD. TEXT alone is a memo, but TEXT(20) is a string of 20. An unknown,
    // empty or unfinished text gives ftUnknown.
    static const DeclaredCase cases[] = {
        {"INTEGER", ftInteger, 0, 0},          {"int", ftInteger, 0, 0},
        {"SMALLINT", ftSmallint, 0, 0},        {"BIGINT", ftLargeint, 0, 0},
        {"VARCHAR(40)", ftString, 40, 0},      {"character varying (12)", ftString, 12, 0},
        {"CHAR(3)", ftFixedChar, 3, 0},        {"NVARCHAR(8)", ftWideString, 8, 0},
        {"NUMERIC(15,2)", ftBCD, 2, 15},       {"DECIMAL(18, 4)", ftBCD, 4, 18},
        {"NUMERIC(18,6)", ftFMTBcd, 6, 18},    {"DECIMAL(30,2)", ftFMTBcd, 2, 30},
        {"DOUBLE PRECISION", ftFloat, 0, 0},   {"REAL", ftFloat, 0, 0},
        {"MONEY", ftCurrency, 0, 0},           {"BOOLEAN", ftBoolean, 0, 0},
        {"DATE", ftDate, 0, 0},                {"TIME", ftTime, 0, 0},
        {"TIMESTAMP", ftTimeStamp, 0, 0},      {"DATETIME", ftDateTime, 0, 0},
        {"TEXT", ftMemo, 0, 0},                {"TEXT(20)", ftString, 20, 0},
        {"BLOB SUB_TYPE TEXT", ftMemo, 0, 0},  {"BLOB", ftBlob, 0, 0},
        {"IMAGE", ftGraphic, 0, 0},            {"GEOMETRY", ftUnknown, 0, 0},
        {"", ftUnknown, 0, 0},                 {"VARCHAR(", ftUnknown, 0, 0},
    };
    for (const DeclaredCase& c : cases) {
        SCOPED_TRACE(c.declared);
        const TDeclaredType t = DeclaredFieldType(QString::fromLatin1(c.declared));
        EXPECT_EQ(t.DataType, c.type);
        EXPECT_EQ(t.Size, c.size);
        // A precision of zero in a case means it is not checked.
        if (c.precision) {
            EXPECT_EQ(t.Precision, c.precision);
        }
    }
}

// Each test runs once per engine. A false parameter means SQLite and true means embedded Firebird,
// as EngineName shows.
class SqlDataSets : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const bool firebird = GetParam();
        const QString path = dir.filePath(firebird ? QStringLiteral("t.fdb") : QStringLiteral("t.db"));
        if (firebird) {
            // The static folder serves every Firebird run in the process. FIREBIRD_LOCK is set
            // before any Firebird call.
            static QTemporaryDir lockDir;
            qputenv("FIREBIRD_LOCK", lockDir.path().toLocal8Bit());
            ASSERT_TRUE(TDatabase::FirebirdAvailable()) << "the Firebird driver or client is missing (tools/deps.sh)";
            // Only the Firebird file is created before Open; the SQLite path is handed to Open as
            // it is.
            TDatabase::CreateFirebirdDatabase(path);
            db.SetDriverName(QStringLiteral("QIBASE"));
            db.SetUserName(QStringLiteral("SYSDBA"));
        }
        db.SetDatabaseName(path);
        db.Open();
        // The declared types cover the field types that FieldTypesComeFromTheDeclaredColumns
        // expects.
        db.ExecSQL(QStringLiteral("CREATE TABLE KINDS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
                                  "AMOUNT NUMERIC(15,2), RATE DOUBLE PRECISION, ACTIVE BOOLEAN, DUE DATE, "
                                  "STAMP TIMESTAMP, NOTE BLOB SUB_TYPE TEXT, SMALL SMALLINT, BIG BIGINT)"));
        // One parameter set serves all five inserts. Each SetParamValues replaces both values
        // before ExecSQL binds them. The rows get IDs 1 to 5, named n1 to n5, with every other
        // column null.
        TParams p;
        p.ParseSQL(QStringLiteral(":ID :NAME"), true);
        for (int i = 1; i <= 5; ++i) {
            p.SetParamValues(QStringLiteral("ID;NAME"), VarArrayOf({i, QStringLiteral("n%1").arg(i)}));
            db.ExecSQL(QStringLiteral("INSERT INTO KINDS (ID, NAME) VALUES (:ID, :NAME)"), &p);
        }
    }

    // Opens a new table dataset on the fixture's connection; the caller owns it.
    std::unique_ptr<TTable> Table(const QString& name = QStringLiteral("KINDS"))
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabase(&db);
        t->SetTableName(name);
        t->Open();
        return t;
    }

    // Members are destroyed in reverse order, so db goes before the temporary folder is removed.
    QTemporaryDir dir;
    TDatabase db;
};

TEST_P(SqlDataSets, FieldTypesComeFromTheDeclaredColumns)
{
    auto t = Table();
    struct Row {
        const char* field;
        TFieldType type;
    };
    static const Row rows[] = {{"ID", ftInteger},  {"NAME", ftString},   {"AMOUNT", ftBCD},    {"RATE", ftFloat},
                               {"ACTIVE", ftBoolean}, {"DUE", ftDate},   {"STAMP", ftTimeStamp}, {"NOTE", ftMemo},
                               {"SMALL", ftSmallint}, {"BIG", ftLargeint}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(t->FieldByName(QString::fromLatin1(r.field)).DataType(), r.type);
    }
    // The size is the 20 from VARCHAR(20).
    EXPECT_EQ(t->FieldByName(QStringLiteral("NAME")).Size(), 20);
    // SQLite fills an empty integer key itself (it is the row id), so only Firebird requires one.
    EXPECT_EQ(t->FieldByName(QStringLiteral("ID")).Required(), GetParam());
}

TEST_P(SqlDataSets, ValuesSurviveTheRoundTrip)
{
    auto t = Table();
    // The table opened on its first row, ID 1.
    t->Edit();
    // Currency is scaled by 10000, as the 18-digit case below shows, so 123456700 is 12345.67.
    t->FieldByName(QStringLiteral("AMOUNT")).SetValue(Variant(Currency::FromScaled(123456700)));
    t->FieldByName(QStringLiteral("RATE")).SetAsFloat(0.125);
    t->FieldByName(QStringLiteral("ACTIVE")).SetAsBoolean(true);
    t->FieldByName(QStringLiteral("DUE")).SetAsDateTime(EncodeDate(2024, 12, 31));
    t->FieldByName(QStringLiteral("STAMP")).SetAsDateTime(EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 600));
    t->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("açúcar\nlinha 2"));
    t->FieldByName(QStringLiteral("SMALL")).SetAsInteger(-300);
    t->FieldByName(QStringLiteral("BIG")).SetAsLargeInt(int64_t(1) << 50);
    t->Post();
    // Closing and opening again reads the row back from the engine rather than from the dataset.
    t->Close();
    t->Open();
    EXPECT_EQ(t->FieldByName(QStringLiteral("AMOUNT")).Value().ToCurrency().Scaled, 123456700);
    EXPECT_EQ(t->FieldByName(QStringLiteral("RATE")).AsFloat(), 0.125);
    EXPECT_TRUE(t->FieldByName(QStringLiteral("ACTIVE")).AsBoolean());
    EXPECT_EQ(t->FieldByName(QStringLiteral("DUE")).AsDateTime(), EncodeDate(2024, 12, 31));
    // A time of day is a fraction of a day, so the test allows a difference. 1e-8 of a day is
    // about 0.86 ms.
    EXPECT_NEAR(t->FieldByName(QStringLiteral("STAMP")).AsDateTime(), EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 600), 1e-8);
    EXPECT_EQ(t->FieldByName(QStringLiteral("NOTE")).AsString(), QStringLiteral("açúcar\nlinha 2"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("SMALL")).AsInteger(), -300);
    EXPECT_EQ(t->FieldByName(QStringLiteral("BIG")).AsLargeInt(), int64_t(1) << 50);
    // NUMERIC(15,2) comes back as a currency variant, not a float.
    EXPECT_TRUE(t->FieldByName(QStringLiteral("AMOUNT")).Value().VarType() == varCurrency);
}

// Scaled numbers of 18 digits keep every digit from the engine to the field and back. SQLite
// itself keeps a NUMERIC column as an 8-byte float, so only Firebird can show it.
TEST_P(SqlDataSets, DecimalsKeepEveryDigit)
{
    if (!GetParam()) GTEST_SKIP() << "SQLite stores NUMERIC as an 8-byte float";
    db.ExecSQL(QStringLiteral("CREATE TABLE AMOUNTS (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(18,4), B DECIMAL(18,2))"));
    db.ExecSQL(QStringLiteral("INSERT INTO AMOUNTS VALUES (1, 99999999999999.9999, 1234567890123456.78)"));
    auto table = Table(QStringLiteral("AMOUNTS"));
    TTable& t = *table;
    TField& a = t.FieldByName(QStringLiteral("A"));
    TField& b = t.FieldByName(QStringLiteral("B"));
    ASSERT_EQ(a.Value().VarType(), varCurrency);
    // A holds 99999999999999.9999. Scaled by 10000, that is 999999999999999999, eighteen nines,
    // with none lost.
    EXPECT_EQ(a.Value().ToCurrency().Scaled, 999999999999999999LL);
    // Scaled by 10000, B would be 12345678901234567800, which is past the 64-bit range, so it is
    // checked through its BCD value and its text.
    EXPECT_EQ(BcdToStr(b.Value().ToBcd(), '.'), QStringLiteral("1234567890123456.78"));
    EXPECT_EQ(b.AsString(), QStringLiteral("1234567890123456.78"));

    t.Edit();
    // Written back scaled, that is -88888888888888.8881; the final 1 shows that no digit is
    // rounded away.
    a.SetValue(Variant(Currency::FromScaled(-888888888888888881LL)));
    b.SetAsString(QStringLiteral("-9876543210987654.32"));
    t.Post();
    t.Close();
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("A")).Value().ToCurrency().Scaled, -888888888888888881LL);
    EXPECT_EQ(t.FieldByName(QStringLiteral("B")).AsString(), QStringLiteral("-9876543210987654.32"));
}

TEST_P(SqlDataSets, EngineErrorsLeaveTheRecordAndTheTable)
{
    auto t = Table();
    t->Append();
    t->FieldByName(QStringLiteral("ID")).SetAsInteger(3);  // taken
    try {
        t->Post();
        // Reached only if Post accepted the duplicate.
        FAIL() << "a duplicate key was posted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Text().startsWith(QStringLiteral("Cannot insert into 'KINDS'"))) << e.Text().toStdString();
        // The engine's own words, not the driver's.
        EXPECT_FALSE(e.Text().contains(QStringLiteral("Unable to"))) << e.Text().toStdString();
        if (!GetParam()) {
            EXPECT_EQ(e.Text().toStdString(), "Cannot insert into 'KINDS': UNIQUE constraint failed: KINDS.ID");
        }
    }
    // The failed Post leaves the record being inserted, with the value that was entered, so it can
    // be corrected and posted again.
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(t->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    t->FieldByName(QStringLiteral("ID")).SetAsInteger(6);
    t->Post();
    // The five seeded rows plus ID 6.
    EXPECT_EQ(t->RecordCount(), 6);
    EXPECT_THROW(db.ExecSQL(QStringLiteral("SELEC nothing")), EDatabaseError);
    // ExecSQL is given no parameter set, so :X has no value.
    EXPECT_THROW(db.ExecSQL(QStringLiteral("DELETE FROM KINDS WHERE ID = :X")), EDatabaseError);  // no value for :X
}

TEST_P(SqlDataSets, QueryRunsAgainWhenAParameterChanges)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(QStringLiteral("SELECT ID, NAME FROM KINDS WHERE ID >= :LOW ORDER BY ID"));
    // SetSQL already found the placeholder, so Params is filled before Open.
    ASSERT_EQ(q.Params()->Count(), 1);
    q.ParamByName(QStringLiteral("LOW")).SetValue(2);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 4);
    // A query with no write statements is read-only.
    EXPECT_FALSE(q.CanModify());
    EXPECT_THROW(q.Edit(), EDatabaseError);
    TDataSource source;
    source.SetDataSet(&q);
    int changes = 0;
    source.OnDataChange = [&](TDataSource*, TField*) { ++changes; };
    // Next moves to ID 3, and the count is reset so that only the rerun below is counted.
    q.Next();
    changes = 0;
    // A new value reruns the open query. It reads IDs 4 and 5, puts the cursor back on the first
    // row, and sends one data-change notice.
    q.ParamByName(QStringLiteral("LOW")).SetValue(4);
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    EXPECT_EQ(changes, 1);
    q.ParamByName(QStringLiteral("LOW")).SetValue(4);  // same value: no new run
    EXPECT_EQ(changes, 1);
    // The filter applies on top of the parameter: of IDs 4 and 5, only n5 passes.
    q.SetFilter(QStringLiteral("NAME = 'n5'"));
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), 1);
}

// A query's rows are written by its statements: :NAME binds the new value, :OLD_NAME the old one,
// other names the query's parameters.
TEST_P(SqlDataSets, QueryWritesItsRowsThroughItsStatements)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(QStringLiteral("SELECT ID, NAME FROM KINDS WHERE ID >= :LOW ORDER BY ID"));
    q.ParamByName(QStringLiteral("LOW")).SetValue(2);
    // :OLD_ID is the key before the edit, so the update finds row 2 even though its ID becomes 20.
    q.SetModifySQL(QStringLiteral("UPDATE KINDS SET ID = :ID, NAME = :NAME WHERE ID = :OLD_ID"));
    q.SetInsertSQL(QStringLiteral("INSERT INTO KINDS (ID, NAME) VALUES (:ID, :NAME)"));
    // :LOW binds the query's own parameter, 2.
    q.SetDeleteSQL(QStringLiteral("DELETE FROM KINDS WHERE ID = :OLD_ID AND ID >= :LOW"));
    q.Open();
    ASSERT_TRUE(q.CanModify());

    q.Edit();  // ID 2, its key changed too
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(20);
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("vinte"));
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("ID")).SetAsInteger(30);
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("trinta"));
    q.Post();
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 3));
    q.Delete();
    // The query read IDs 2 to 5. With 2 now 20, 30 added and 3 deleted, four rows remain: 20, 4, 5
    // and 30.
    EXPECT_EQ(q.RecordCount(), 4);

    auto t = Table();
    std::vector<std::pair<int, QString>> rows;
    for (t->First(); !t->Eof(); t->Next())
        rows.emplace_back(t->FieldByName(QStringLiteral("ID")).AsInteger(), t->FieldByName(QStringLiteral("NAME")).AsString());
    EXPECT_EQ(rows, (std::vector<std::pair<int, QString>>{
                        {1, "n1"}, {4, "n4"}, {5, "n5"}, {20, "vinte"}, {30, "trinta"}}));
}

TEST_P(SqlDataSets, QueryWriteErrorsKeepTheEditAndTheRows)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(QStringLiteral("SELECT ID, NAME FROM KINDS ORDER BY ID"));
    // :NOME names no field and no query parameter.
    q.SetModifySQL(QStringLiteral("UPDATE KINDS SET NAME = :NOME WHERE ID = :OLD_ID"));
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x"));
    EXPECT_EQ(ThrownText([&] { q.Post(); }), QStringLiteral("Parameter 'NOME' not found"));
    // The failed Post leaves the edit open.
    EXPECT_EQ(q.State(), dsEdit);

    q.Cancel();
    q.SetModifySQL(QStringLiteral("UPDATE KINDS SET NAME = :NAME WHERE ID = :OLD_ID"));
    // The query still shows row 1.
    db.ExecSQL(QStringLiteral("DELETE FROM KINDS WHERE ID = 1"));  // behind the query's back
    q.Edit();
    q.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x"));
    // The update matches no row, and that is raised as an error.
    EXPECT_EQ(ThrownText([&] { q.Post(); }), QStringLiteral("Record not found or changed by another user"));
    q.Cancel();
    // Without a deletion statement the deletion is refused.
    EXPECT_EQ(ThrownText([&] { q.Delete(); }), QStringLiteral("Cannot modify a read-only dataset"));
    // All five rows remain, row 1 included, since nothing ran the query again.
    EXPECT_EQ(q.RecordCount(), 5);
}

TEST_P(SqlDataSets, UniDirectionalQueryReadsForwardOnly)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(QStringLiteral("SELECT ID FROM KINDS ORDER BY ID"));
    q.SetUniDirectional(true);
    q.Open();
    EXPECT_TRUE(q.IsUniDirectional());
    EXPECT_FALSE(q.IsSequenced());
    // The count is -1 because it is not known before every row is read.
    EXPECT_EQ(q.RecordCount(), -1);
    TDataLink grid;
    grid.SetBufferCount(10);
    TDataSource source;
    source.SetDataSet(&q);
    grid.SetDataSource(&source);
    // The link asks for 10 buffers, but the forward-only query keeps one.
    EXPECT_EQ(q.BufferCount(), 1);
    std::vector<int> ids;
    for (; !q.Eof(); q.Next()) ids.push_back(q.FieldByName(QStringLiteral("ID")).AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
    // Moving back is refused.
    EXPECT_THROW(q.Prior(), EDatabaseError);
    q.First();  // runs it again
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    // From row 1, Locate moves forward to ID 3.
    EXPECT_TRUE(q.Locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
}

TEST_P(SqlDataSets, StatementsAndTransactions)
{
    TParams p;
    p.ParseSQL(QStringLiteral(":N"), true);
    p.ParamByName(QStringLiteral("N")).SetValue(QStringLiteral("x"));
    // ExecSQL returns the number of rows changed: IDs 4 and 5.
    EXPECT_EQ(db.ExecSQL(QStringLiteral("UPDATE KINDS SET NAME = :N WHERE ID > 3"), &p), 2);
    db.StartTransaction();
    // A second transaction cannot start while one is open.
    EXPECT_THROW(db.StartTransaction(), EDatabaseError);
    db.ExecSQL(QStringLiteral("DELETE FROM KINDS"));
    // The rollback brings every row back. The earlier update stays, since it ran before the
    // transaction.
    db.Rollback();
    auto t = Table();
    EXPECT_EQ(t->RecordCount(), 5);
    EXPECT_TRUE(t->Locate(QStringLiteral("NAME"), QStringLiteral("x")));
    EXPECT_EQ(t->FieldByName(QStringLiteral("ID")).AsInteger(), 4);
}

TEST_P(SqlDataSets, TableDroppedByAnotherConnectionGivesTheEnginesErrorOnDelete)
{
    // Firebird does not drop a table another attachment has in use.
    if (GetParam()) GTEST_SKIP() << "SQLite only";
    auto t = Table();
    t->Last();  // every row read, so no statement of this connection holds the table
    TDatabase other;
    // A second connection to the same file.
    other.SetDatabaseName(db.DatabaseName());
    other.Open();
    other.ExecSQL(QStringLiteral("DROP TABLE KINDS"));
    try {
        t->Delete();
        FAIL() << "a row of a dropped table was deleted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Text().startsWith(QStringLiteral("Cannot delete from 'KINDS'"))) << e.Text().toStdString();
        EXPECT_TRUE(e.Text().contains(QStringLiteral("no such table"))) << e.Text().toStdString();
    }
    // The failed delete keeps every row.
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST_P(SqlDataSets, RefreshThatFailsKeepsTheRowsAndTheRecord)
{
    if (GetParam()) GTEST_SKIP() << "SQLite only";
    auto t = Table();
    t->Last();  // every row read, so no statement of this connection holds the table
    t->First();
    // The cursor moves from row 1 to row 3.
    t->MoveBy(2);
    TDatabase other;
    other.SetDatabaseName(db.DatabaseName());
    other.Open();
    other.ExecSQL(QStringLiteral("DROP TABLE KINDS"));
    EXPECT_THROW(t->Refresh(), EDatabaseError);
    EXPECT_EQ(t->RecordCount(), 5);
    // The failed Refresh keeps the row count, the position and the field values, and editing still
    // works.
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(t->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("n3"));
    t->Edit();
    EXPECT_EQ(t->State(), dsEdit);
    t->Cancel();
}

// Rows come from the engine only as the cursor reaches them, and a row the engine fails to make
// is an error, never the end of the rows.
TEST_P(SqlDataSets, RowsAreReadAsTheCursorMovesAndAFailingRowIsAnError)
{
    if (GetParam()) GTEST_SKIP() << "SQLite only";
    TQuery q;
    q.SetDatabase(&db);
    // abs() of the smallest integer overflows: the engine fails on the fourth row only.
    q.SetSQL(QStringLiteral("SELECT ID, NAME, CASE WHEN ID > 3 THEN abs(-9223372036854775807 - 1) ELSE 0 END AS BAD "
                            "FROM KINDS ORDER BY ID"));
    q.Open();
    // MoveBy returns the number of rows actually moved.
    EXPECT_EQ(q.MoveBy(2), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("n3"));
    // Next asks the engine for row 4, which fails. The cursor stays on row 3 and Eof stays false.
    EXPECT_THROW(q.Next(), EDatabaseError);
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("n3"));
}

// A reading under way holds a statement on the connection; closing the database ends it, so the
// file is left free for others and the dataset simply has no more rows.
TEST_P(SqlDataSets, ClosingTheDatabaseEndsAReadingUnderWay)
{
    if (GetParam()) GTEST_SKIP() << "SQLite only";
    auto t = Table();
    ASSERT_EQ(t->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("n1"));
    // The table has read only its first row when the database closes.
    db.Close();
    TDatabase other;
    other.SetDatabaseName(db.DatabaseName());
    other.Open();
    // The delete from another connection succeeds, so nothing of the closed reading holds the
    // file.
    EXPECT_EQ(ThrownText([&] { other.ExecSQL(QStringLiteral("DELETE FROM KINDS WHERE ID = 5")); }).toStdString(),
              "(nothing thrown)");
    t->Next();
    // After the close, the table reads no more rows.
    EXPECT_TRUE(t->Eof());
}

// A column, a literal written into it, whether the cell must read as null, and the field's text.
struct StoredCellCase {
    const char* column;
    const char* literal;  // as written by another program
    bool null;
    const char* text;  // the field's text
};

// Cells come out in their column's form whatever the engine kept them as.
TEST_P(SqlDataSets, CellsComeOutInTheirColumnsForm)
{
    if (GetParam()) GTEST_SKIP() << "SQLite only";
    // SQLite keeps a value in the form it was given. The integer 42 in the VARCHAR column reads as
    // "42", the text '7' in SMALLINT reads as 7, and the integer 3 in a DOUBLE column reads as
    // "3". BIG is also checked at both ends of the 64-bit range.
    static const StoredCellCase cases[] = {
        {"NAME", "''", false, ""},
        {"NAME", "NULL", true, ""},
        {"NAME", "'a\u00e7\u00e3o \u20ac'", false, "a\u00e7\u00e3o \u20ac"},
        {"NAME", "'plain text'", false, "plain text"},
        {"NAME", "'caf\u00e9'", false, "caf\u00e9"},
        {"NAME", "'\u00fcber'", false, "\u00fcber"},
        {"NAME", "42", false, "42"},
        {"SMALL", "'7'", false, "7"},
        {"SMALL", "NULL", true, ""},
        {"BIG", "1099511627776", false, "1099511627776"},
        {"BIG", "9223372036854775807", false, "9223372036854775807"},
        {"BIG", "-9223372036854775808", false, "-9223372036854775808"},
        {"RATE", "3", false, "3"},
        {"RATE", "0.5", false, "0.5"},
        {"RATE", "-2.25", false, "-2.25"},
    };
    for (const StoredCellCase& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.literal);
        // The literal is pasted into the statement as SQL text, so its quotes are SQL quotes.
        db.ExecSQL(QStringLiteral("UPDATE KINDS SET %1 = %2 WHERE ID = 2").arg(QLatin1String(c.column), QString::fromUtf8(c.literal)));
        auto t = Table();
        // A new table for each case reads the row as just written. Next moves to ID 2.
        t->Next();
        const TField& f = t->FieldByName(QLatin1String(c.column));
        EXPECT_EQ(f.IsNull(), c.null);
        EXPECT_EQ(f.AsString(), QString::fromUtf8(c.text));
    }
}

TEST_P(SqlDataSets, MissingTablesAndDatabasesAreClearErrors)
{
    TTable t;
    t.SetDatabase(&db);
    t.SetTableName(QStringLiteral("NOPE"));
    EXPECT_THROW(t.Open(), EDatabaseError);
    EXPECT_FALSE(t.Active());
    // A failed Open leaves the table closed and without fields.
    EXPECT_EQ(t.FieldCount(), 0);
    TDatabase other;
    if (GetParam()) {
        other.SetDriverName(QStringLiteral("QIBASE"));
        other.SetUserName(QStringLiteral("SYSDBA"));
    }
    // The folder in this path does not exist.
    other.SetDatabaseName(dir.filePath(QStringLiteral("missing/folder/x.db")));
    EXPECT_THROW(other.Open(), EDatabaseError);
    if (GetParam()) {
        // Creating over the fixture's existing file is refused.
        EXPECT_THROW(TDatabase::CreateFirebirdDatabase(dir.filePath(QStringLiteral("t.fdb"))), EDatabaseError);
    }
}

// An SQLite file with the same 300 rows, ID i named "n%03d", in KINDS (an integer key), PAIRS (a
// key of two columns) and LOOSE (no key: rows are identified by SQLite's rowid).
class SqliteReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.SetDatabaseName(path);
        db.Open();
        db.ExecSQL(QStringLiteral("CREATE TABLE KINDS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
        db.ExecSQL(QStringLiteral("CREATE TABLE PAIRS (ID INTEGER NOT NULL, PART VARCHAR(5) NOT NULL, NAME VARCHAR(20), "
                                  "PRIMARY KEY (ID, PART))"));
        db.ExecSQL(QStringLiteral("CREATE TABLE LOOSE (ID INTEGER, NAME VARCHAR(20))"));
        // The recursive query counts 1 to 300, and printf gives the names n001 to n300.
        db.ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                  "INSERT INTO KINDS SELECT i, printf('n%03d', i) FROM n"));
        db.ExecSQL(QStringLiteral("INSERT INTO PAIRS SELECT ID, 'p', NAME FROM KINDS"));
        db.ExecSQL(QStringLiteral("INSERT INTO LOOSE SELECT ID, NAME FROM KINDS"));
    }

    // SetKeyFields gives the query the columns that identify its rows; forwardOnly makes it
    // unidirectional.
    std::unique_ptr<TQuery> Query(const QString& sql, bool forwardOnly = false, const QString& keyFields = QString())
    {
        auto q = std::make_unique<TQuery>();
        q->SetDatabase(&db);
        q->SetSQL(sql);
        q->SetUniDirectional(forwardOnly);
        q->SetKeyFields(keyFields);
        q->Open();
        return q;
    }
    std::unique_ptr<TDataSet> Table(const QString& name, const QString& order = QString())
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabase(&db);
        t->SetTableName(name);
        // An empty order leaves IndexFieldNames empty.
        t->SetIndexFieldNames(order);
        t->Open();
        return t;
    }

    QTemporaryDir dir;
    // path is built from dir, so it must be declared after dir.
    const QString path = dir.filePath(QStringLiteral("kinds.db"));
    TDatabase db;
};

// A bookmark taken in one dataset finds its row in another that has read only a few rows yet:
// the row may come in the middle of the rows the store reads on at once.
TEST_F(SqliteReading, BookmarksFindRowsNotReadYet)
{
    // The same rows are reached through an integer key, SQLite's rowid, a key of two columns, and
    // a query keyed on ID.
    const std::function<std::unique_ptr<TDataSet>()> opens[] = {
        [&] { return Table(QStringLiteral("KINDS")); },
        [&] { return Table(QStringLiteral("LOOSE")); },
        [&] { return Table(QStringLiteral("PAIRS")); },
        [&] { return std::unique_ptr<TDataSet>(Query(QStringLiteral("SELECT ID, NAME FROM KINDS ORDER BY ID"), false, QStringLiteral("ID"))); },
    };
    for (size_t i = 0; i < std::size(opens); ++i) {
        SCOPED_TRACE(i);
        for (const int id : {2, 100, 150, 300}) {
            SCOPED_TRACE(id);
            const auto marked = opens[i]();
            // Moving id - 1 rows from row 1 lands on row id; for 150, that is 149 rows.
            marked->MoveBy(id - 1);
            const TBookmark bookmark = marked->Bookmark();
            // The new dataset has read only its first rows when it is given the bookmark.
            const auto other = opens[i]();
            ASSERT_TRUE(other->BookmarkValid(bookmark));
            other->GotoBookmark(bookmark);
            EXPECT_EQ(other->FieldByName(QStringLiteral("ID")).AsInteger(), id);
            EXPECT_EQ(other->RecNo(), id);
        }
    }
}

// An open dataset holds no lock on the file between its reads: another connection and another
// program write while it stands among its rows, and it shows what they wrote on Refresh (a
// forward-only one as it reads on). A walk goes on where it was after a write and meets every row
// once.
TEST_F(SqliteReading, OtherWritersAreNeverKeptOut)
{
    struct Case {
        const char* table;
        std::function<std::unique_ptr<TDataSet>()> open;
        bool forwardOnly = false;
        bool sorted = false;
    };
    // Each case gives a table name, a way to open the dataset, and whether it is forward-only or
    // sorted by NAME.
    const Case cases[] = {
        {"KINDS", [&] { return Table(QStringLiteral("KINDS")); }},
        {"PAIRS", [&] { return Table(QStringLiteral("PAIRS")); }},
        {"LOOSE", [&] { return Table(QStringLiteral("LOOSE")); }},
        {"KINDS", [&] { return Table(QStringLiteral("KINDS"), QStringLiteral("NAME")); }, false, true},
        {"KINDS",
         [&] { return std::unique_ptr<TDataSet>(Query(QStringLiteral("SELECT ID, NAME FROM KINDS ORDER BY ID"), false, QStringLiteral("ID"))); }},
        {"KINDS",
         [&] { return std::unique_ptr<TDataSet>(Query(QStringLiteral("SELECT ID, NAME FROM KINDS WHERE ID > 0"), true)); },
         true},
    };
    TDatabase other;
    other.SetDatabaseName(path);
    other.Open();
    // Writes through the second connection and returns "(nothing thrown)" on success. The name is
    // pasted into the SQL.
    const auto write = [&](const QString& table, int id, const char* name) {
        return ThrownText([&] {
                   other.ExecSQL(QStringLiteral("UPDATE %1 SET NAME = '%2' WHERE ID = %3").arg(table, QLatin1String(name)).arg(id));
               }).toStdString();
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString table = QLatin1String(c.table);
        SCOPED_TRACE(i);
        // The names are reset so that each case starts from n001 to n300 whatever earlier cases
        // wrote.
        db.ExecSQL(QStringLiteral("UPDATE %1 SET NAME = printf('n%03d', ID)").arg(table));
        const std::unique_ptr<TDataSet> d = c.open();
        // The dataset now stands on ID 2.
        d->Next();
        ASSERT_EQ(d->FieldByName(QStringLiteral("ID")).AsInteger(), 2);

        EXPECT_EQ(write(table, 2, "other"), "(nothing thrown)");
        QProcess shell;
        // The sqlite3 shell acts as another program writing to the same file.
        shell.start(QStringLiteral("sqlite3"), {path, QStringLiteral("UPDATE %1 SET NAME = 'shell' WHERE ID = 250;").arg(table)});
        ASSERT_TRUE(shell.waitForFinished(30000)) << "the sqlite3 shell is missing (tools/deps.sh)";
        EXPECT_EQ(shell.exitCode(), 0);
        EXPECT_EQ(shell.readAllStandardError().toStdString(), "");

        // A forward-only dataset cannot refresh or go back, so it goes on from ID 2.
        if (!c.forwardOnly) {
            d->Refresh();
            EXPECT_EQ(d->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
            EXPECT_EQ(d->FieldByName(QStringLiteral("NAME")).AsString().toStdString(), "other");
            d->First();
        }
        // Every row once, the other program's value, and a write in the middle of the walk.
        std::set<int> ids;
        QString name200, name250;
        for (; !d->Eof(); d->Next()) {
            const int id = d->FieldByName(QStringLiteral("ID")).AsInteger();
            EXPECT_TRUE(ids.insert(id).second) << id;
            // After 100 distinct rows, row 200 is rewritten before the walk reaches it.
            if (ids.size() == 100) {
                EXPECT_EQ(write(table, 200, "later"), "(nothing thrown)");
            }
            if (id == 200) name200 = d->FieldByName(QStringLiteral("NAME")).AsString();
            if (id == 250) name250 = d->FieldByName(QStringLiteral("NAME")).AsString();
        }
        // The forward-only walk began at ID 2, so it meets 299 rows.
        EXPECT_EQ(int(ids.size()), c.forwardOnly ? 299 : 300);
        EXPECT_EQ(name250.toStdString(), "shell");
        // A walk that reads on after the write sees it (a sorted reading had every row at once).
        EXPECT_EQ(name200.toStdString(), c.sorted ? "n200" : "later");
    }
}

// A data link's buffer reads the rows of its window, not the whole result: rows the engine
// cannot make lie beyond it.
TEST_F(SqliteReading, ABufferWindowReadsOnlyItsRows)
{
    // abs() of the smallest integer overflows: the engine fails from row 201 on.
    auto q = Query(QStringLiteral("SELECT ID, NAME, CASE WHEN ID > 200 THEN abs(-9223372036854775807 - 1) ELSE 0 END AS BAD "
                                  "FROM KINDS ORDER BY ID"));
    TDataSource source;
    source.SetDataSet(q.get());
    TDataLink grid;
    grid.SetBufferCount(50);
    // Attaching a link of 50 buffers reads rows 1 to 50, all of which the engine can make.
    EXPECT_EQ(ThrownText([&] { grid.SetDataSource(&source); }).toStdString(), "(nothing thrown)");
    EXPECT_EQ(q->BufferCount(), 50);
    EXPECT_EQ(grid.RecordCount(), 50);
    // Moving 120 rows from row 1 reaches row 121, still before row 201.
    EXPECT_EQ(q->MoveBy(120), 120);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("n121"));
    // Last must read row 201, which the engine fails to make.
    EXPECT_THROW(q->Last(), EDatabaseError);
}

// Names each run after its engine in the test names.
std::string EngineName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Firebird" : "SQLite"; }

// false runs SQLite and true runs Firebird.
INSTANTIATE_TEST_SUITE_P(Engines, SqlDataSets, ::testing::Values(false, true), EngineName);

}  // namespace
