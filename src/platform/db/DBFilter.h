// Filter expressions of datasets: one parser for the text of a dataset's Filter, whose tree is either
// evaluated on a row (the in-memory store) or written as a WHERE clause with bound values (the SQL
// stores), so both kinds of store select the same rows.
//
// Grammar (key words in any letter case):
//   expr    := and { OR and }          and := not { AND not }          not := NOT not | test
//   test    := term [ cmp term | [NOT] LIKE term | IS [NOT] NULL | [NOT] IN ( term {, term} )
//                   | [NOT] BETWEEN term AND term ]
//   cmp     := = | <> | != | < | <= | > | >=
//   term    := ( expr ) | name | [name] | "name" | 'text' ('' for a quote) | number | NULL
//            | TRUE | FALSE | UPPER ( term ) | LOWER ( term )
// A literal compared with a field takes the field's type ('2024-01-31' against a date field is a
// date). "= NULL" and "<> NULL" (or "!=") test for null like IS [NOT] NULL; any other comparison
// with a null is unknown, so a row passes only where the whole test is true.
// Options: case-insensitive compares texts ignoring letter case; without "no partial compare" a
// text literal ending in "*" compared by "=" matches every text that starts with the rest.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

// Declared type of a column as the filter needs it: literals next to the column convert to it.
struct TFilterColumn {
    QString Name;
    QMetaType::Type Type = QMetaType::QString;
};

// Compares two stored values: numbers as numbers, dates and times by value, texts (optionally
// ignoring letter case). Null sorts before everything; -1, 0 or 1.
int CompareStoredValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);
// Converts a value to a column type; an unconvertible value raises EDatabaseError naming the column.
QVariant ConvertStoredValue(const QVariant& value, QMetaType::Type type, const QString& columnName);
// LIKE with % (any run) and _ (one character).
bool MatchesLikePattern(const QString& text, const QString& pattern, bool caseInsensitive);

struct TFilterNode;

class TFilterExpression {
public:
    struct Options {
        bool CaseInsensitive = false;
        bool NoPartialCompare = false;
    };

    // Parses `text` against the given columns. A syntax error or an unknown field raises
    // EDatabaseError; an empty text gives an expression that passes every row.
    TFilterExpression(const QString& text, const std::vector<TFilterColumn>& columns, Options options);
    // Equality of the named columns with the given values, all of them (a master-detail range).
    static TFilterExpression Equalities(const std::vector<int>& columns, const QVariantList& values,
                                        const std::vector<TFilterColumn>& allColumns);
    TFilterExpression();
    ~TFilterExpression();
    TFilterExpression(const TFilterExpression&);
    TFilterExpression& operator=(const TFilterExpression&);

    bool IsEmpty() const { return !m_root; }

    bool Matches(const std::vector<QVariant>& row) const;

    // SQL condition text with "?" placeholders, and the values for them in order; column names are
    // written as quoted identifiers from `columns`.
    struct Sql {
        QString Text;
        QVariantList Values;
    };
    Sql ToSql() const;

private:
    std::shared_ptr<const TFilterNode> m_root;
    std::vector<TFilterColumn> m_columns;
    Options m_options;
};

// Quotes an identifier for SQL ("a""b").
QString QuoteSqlIdentifier(const QString& name);

}  // namespace platform
