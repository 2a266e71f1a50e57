// Filter expressions (parsing, evaluation, SQL) and the parameters of SQL texts.
#include "platform/db/DB.h"
#include "platform/db/DBFilter.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace platform;

namespace {

// The columns every expression in these tests may name, each with the value type its literals are
// read as. Against the date DAY, 'tomorrow' cannot be read, and against the integer QTY, 'many'
// cannot be read, so both fail at parse time. "Odd Name" holds a space, so it is written bracketed
// or double-quoted.
const std::vector<TFilterColumn> kColumns = {
    {QStringLiteral("NAME"), QMetaType::QString},
    {QStringLiteral("QTY"), QMetaType::Int},
    {QStringLiteral("DAY"), QMetaType::QDate},
    {QStringLiteral("Odd Name"), QMetaType::QString},
};

// One text the constructor must refuse, with a label that names the case in the failure trace.
struct ParseErrorCase {
    const char* name;
    const char* text;
};

TEST(FilterExpression, BadTextsRaiseDatabaseErrors)
{
    static const ParseErrorCase cases[] = {
        {"dangling operator", "QTY ="},
        {"two operators", "QTY = = 1"},
        {"unclosed quote", "NAME = 'abc"},
        {"unclosed parenthesis", "(QTY = 1"},
        {"unknown field", "PRICE > 1"},
        {"bad date", "DAY = 'tomorrow'"},
        {"text for a number", "QTY = 'many'"},
        {"stray word", "QTY = 1 QTY"},
        {"bad character", "QTY = 1 ; DROP"},
        {"in without list", "QTY IN 1"},
    };
    for (const ParseErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing and the checks against kColumns happen in the constructor, so each error comes
        // from construction itself, before any Matches or ToSql call.
        EXPECT_THROW(TFilterExpression(QString::fromLatin1(c.text), kColumns, {}), EDatabaseError);
    }
}

// A filter text, whether it is compared case-insensitively, and whether the test row passes it.
struct MatchCase {
    const char* text;
    bool caseInsensitive;
    bool matches;
};

TEST(FilterExpression, EvaluatesRowsWithNullsAsUnknown)
{
    // Values in kColumns order: NAME, QTY, DAY, and a null for Odd Name, which the null cases
    // below use.
    const std::vector<QVariant> row = {QStringLiteral("Diesel S10"), 7, QDate(2024, 1, 31), QVariant()};
    // Matches gives only true or false, so an unknown result reads as false. An OR with one true
    // side is still true. Field names are found whatever their case ("qty"), and a trailing * in
    // an equality makes it a prefix match ('Diesel*').
    static const MatchCase cases[] = {
        {"QTY = 7", false, true},
        {"qty <> 7", false, false},
        {"DAY = '2024-01-31'", false, true},
        {"DAY > '2024-02-01'", false, false},
        {"NAME = 'diesel s10'", false, false},
        {"NAME = 'diesel s10'", true, true},
        {"NAME = 'Diesel*'", false, true},
        {"NAME LIKE 'D_esel%'", false, true},
        {"[Odd Name] IS NULL", false, true},
        {"[Odd Name] = NULL", false, true},  // "= NULL" and "<> NULL" test for null
        {"NULL != [Odd Name]", false, false},
        {"QTY <> NULL", false, true},
        {"QTY = NULL", false, false},
        {"QTY > NULL", false, false},  // any other comparison with a null is unknown
        {"NOT ([Odd Name] > NULL)", false, false},
        {"\"Odd Name\" = 'x'", false, false},
        {"NOT (\"Odd Name\" = 'x')", false, false},  // NOT unknown stays unknown
        {"\"Odd Name\" = 'x' OR QTY = 7", false, true},
        {"QTY IN (1, 7)", false, true},
        {"QTY NOT BETWEEN 1 AND 5", false, true},
        {"UPPER(NAME) = 'DIESEL S10'", false, true},
        {"QTY = -7", false, false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.text);
        TFilterExpression::Options o;
        // The same 'diesel s10' text fails with the default options and passes with this flag set.
        o.CaseInsensitive = c.caseInsensitive;
        EXPECT_EQ(TFilterExpression(QString::fromLatin1(c.text), kColumns, o).Matches(row), c.matches);
    }
}

TEST(FilterExpression, SqlBindsValuesInTextOrder)
{
    // The quoted literal holds a doubled quote and text shaped like SQL, and it must stay one
    // value.
    TFilterExpression e(QStringLiteral("(QTY > 1 AND NAME = 'x'' OR 1=1 --') OR QTY IN (3, 4)"), kColumns, {});
    const auto sql = e.ToSql();
    // Each literal becomes a ? placeholder, each subexpression is parenthesized, and names are
    // double-quoted. The values, in text order, are 1, the string, 3 and 4.
    EXPECT_EQ(sql.Text, QStringLiteral("(((\"QTY\" > ?) AND (\"NAME\" = ?)) OR (\"QTY\" IN (?, ?)))"));
    ASSERT_EQ(sql.Values.size(), 4);
    EXPECT_EQ(sql.Values[0].toInt(), 1);
    // The doubled quote comes back as a single quote inside the value.
    EXPECT_EQ(sql.Values[1].toString(), QStringLiteral("x' OR 1=1 --"));  // a value, never SQL text
    EXPECT_EQ(sql.Values[3].toInt(), 4);

    // A null test written as a comparison is written as the null test it is.
    EXPECT_EQ(TFilterExpression(QStringLiteral("QTY = NULL OR NULL <> NAME"), kColumns, {}).ToSql().Text,
              QStringLiteral("((\"QTY\" IS NULL) OR (\"NAME\" IS NOT NULL))"));

    TFilterExpression::Options ci;
    ci.CaseInsensitive = true;
    const auto partial = TFilterExpression(QStringLiteral("NAME = 'a%b*'"), kColumns, ci).ToSql();
    // With CaseInsensitive, an equality with a trailing * is written as UPPER(...) LIKE with a
    // backslash escape.
    EXPECT_EQ(partial.Text, QStringLiteral("(UPPER(\"NAME\") LIKE ? ESCAPE '\\')"));
    // The value is upper-cased, its literal % is escaped as \%, and the trailing * becomes %, so
    // 'a%b*' gives A\%B%.
    EXPECT_EQ(partial.Values[0].toString(), QStringLiteral("A\\%B%"));
}

// A text, a LIKE pattern, and whether the text matches it.
struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

TEST(FilterExpression, LikePatterns)
{
    // % matches any run of characters, including none ("" against "%"), and _ matches exactly one.
    // In "abcbd" against "%b_d", the last three characters "cbd" do not fit "b_d", so there is no
    // match. A % in the text is matched by a % in the pattern.
    static const LikeCase cases[] = {
        {"abc", "abc", true},   {"abc", "a%", true},   {"abc", "%c", true},  {"abc", "a_c", true},
        {"abc", "a_", false},   {"", "%", true},       {"abc", "%b%", true}, {"abcd", "%b_d", true}, {"abcbd", "%b_d", false},
        {"abc", "abcd", false}, {"a%c", "a%c", true},
    };
    for (const LikeCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        EXPECT_EQ(MatchesLikePattern(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern), false), c.matches);
    }
}

// An SQL text, the text ParseSQL must return with each placeholder turned into ?, and the
// comma-joined names found, in order.
struct ParseSqlCase {
    const char* name;
    const char* sql;
    const char* text;
    const char* names;
};

TEST(Params, ParseSqlFindsPlaceholders)
{
    // A :name counts only outside quotes and comments. :: is a cast, :"..." is a quoted name, and
    // a colon with no name after it is left as written.
    static const ParseSqlCase cases[] = {
        {"plain", "SELECT * FROM T WHERE A = :A AND B > :b_2", "SELECT * FROM T WHERE A = ? AND B > ?", "A,b_2"},
        {"repeated", "WHERE X = :ID OR Y = :ID", "WHERE X = ? OR Y = ?", "ID,ID"},
        {"in quotes", "WHERE N = ':NOT' AND M = :M", "WHERE N = ':NOT' AND M = ?", "M"},
        {"doubled quote", "WHERE N = 'it''s :X' AND :Y = 1", "WHERE N = 'it''s :X' AND ? = 1", "Y"},
        {"comments", "-- :A\nSELECT /* :B */ :C", "-- :A\nSELECT /* :B */ ?", "C"},
        {"cast", "SELECT a::int, :P", "SELECT a::int, ?", "P"},
        {"quoted name", "WHERE X = :\"My Param\"", "WHERE X = ?", "My Param"},
        {"lone colon", "SELECT ':' || : ", "SELECT ':' || : ", ""},
    };
    for (const ParseSqlCase& c : cases) {
        SCOPED_TRACE(c.name);
        TParams params;
        QStringList names;
        // The names list gets one entry per occurrence, repeats included.
        EXPECT_EQ(params.ParseSQL(QString::fromLatin1(c.sql), true, &names), QString::fromLatin1(c.text));
        EXPECT_EQ(names.join(u','), QString::fromLatin1(c.names));
        // Count holds one parameter per distinct name: "repeated" lists ID,ID but counts 1.
        EXPECT_EQ(params.Count(), QSet<QString>(names.begin(), names.end()).size());
    }
}

TEST(Params, ValuesByNameAndChangeNotice)
{
    TParams params;
    params.ParseSQL(QStringLiteral("SELECT :A, :B"), true);
    int changes = 0;
    // Counts each notice that a value changed.
    params.OnChange = [&] { ++changes; };
    // The names are separated by semicolons, and the array holds one value per name. Each of the
    // two assignments gives one notice.
    params.SetParamValues(QStringLiteral("A;B"), VarArrayOf({1, "two"}));
    EXPECT_EQ(changes, 2);
    // The lookup ignores case, so "a" finds A.
    params.ParamByName(QStringLiteral("a")).SetValue(1);  // same value: no notice
    EXPECT_EQ(changes, 2);
    const Variant both = params.ParamValues(QStringLiteral("A;B"));
    ASSERT_TRUE(both.IsArray());
    EXPECT_EQ(both.Elements()[1].ToString(), QStringLiteral("two"));
    // The integer value 1 gave A the integer type.
    EXPECT_EQ(params.ParamByName(QStringLiteral("A")).DataType(), ftInteger);
    EXPECT_THROW(params.ParamByName(QStringLiteral("C")), EDatabaseError);
    // A single value for a list of two names is refused.
    EXPECT_THROW(params.SetParamValues(QStringLiteral("A;B"), 1), EDatabaseError);
    // Clear leaves the value null.
    params.ParamByName(QStringLiteral("A")).Clear();
    EXPECT_TRUE(params.ParamValues(QStringLiteral("A")).IsNull());
}

}  // namespace
