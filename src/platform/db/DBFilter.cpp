/*
 * Parses a SQL-like filter text into an immutable tree of TFilterNode, checking it against a list
 * of named, typed columns. The filter can use comparisons, LIKE, IN, BETWEEN, IS NULL, AND/OR/NOT
 * and UPPER/LOWER. The tree is then either tested against a row of QVariant values using
 * three-valued logic, or written as SQL text with '?' placeholders and a matching list of bound
 * values. Parser tokenizes the text and builds the tree by recursive descent. While parsing, it
 * converts each literal to the type of the column it meets through ConvertStoredValue. Evaluator
 * and SqlWriter both walk that same tree, and Equalities builds a tree directly without parsing.
 */
#include "platform/db/DBFilter.h"

#include "platform/db/DB.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <functional>

namespace platform {

namespace {

// Bool and the char types count as numbers here, so a bool compared with a number is compared as
// the integer 0 or 1.
bool IsNumberType(int t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Every number type except Double and Float counts as an integer, so Bool and the char types do
// too.
bool IsIntegerType(int t) { return IsNumberType(t) && t != QMetaType::Double && t != QMetaType::Float; }

// Uses only operator<, so it serves QDate, QTime, QDateTime and QByteArray as well as numbers; for
// example, Sign(3, 5) gives -1.
template <typename T>
int Sign(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

// Three-way ordering used by Evaluator; the checks run in a fixed order: nulls, decimal cells,
// numbers, date-times, dates, times, byte arrays, and finally text. For example, Int 2 against
// Double 2.5 are both numbers but not both integers, so they are compared as doubles and give -1.
int CompareStoredValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool an = a.isNull(), bn = b.isNull();
    // A null sorts below any non-null value, and two nulls compare equal.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    // Decimal cells are checked before plain numbers so that BcdCompare decides whenever both
    // sides convert; if either conversion fails, the later checks decide instead.
    if (IsDecimalCell(a) || IsDecimalCell(b)) {
        TBcd x, y;
        if (TryDecimalOf(a, x) && TryDecimalOf(b, y)) return BcdCompare(x, y);
    }
    if (IsNumberType(ta) && IsNumberType(tb)) {
        // Two integers are compared as 64-bit values, because a double cannot hold every integer
        // above 2^53 exactly.
        if (IsIntegerType(ta) && IsIntegerType(tb)) return Sign(a.toLongLong(), b.toLongLong());
        return Sign(a.toDouble(), b.toDouble());
    }
    // Only one side needs to be a QDateTime; the other side goes through QVariant::toDateTime,
    // whatever its type.
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime) return Sign(a.toDateTime(), b.toDateTime());
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) return Sign(a.toDate(), b.toDate());
    if (ta == QMetaType::QTime && tb == QMetaType::QTime) return Sign(a.toTime(), b.toTime());
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray) return Sign(a.toByteArray(), b.toByteArray());
    // Every remaining mix, such as a date against a string, is compared by text; for example,
    // "abc" against "ABD" case-insensitively gives -1.
    const int c = QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Converts a value to a column's storage type; used for parsed literals and for Equalities values.
// Null gives an invalid QVariant, a value already of the type is returned as is, and text input is
// trimmed before parsing. Any failure throws EDatabaseError naming the value and the column.
QVariant ConvertStoredValue(const QVariant& value, QMetaType::Type type, const QString& columnName)
{
    if (value.isNull()) return QVariant();
    if (value.typeId() == type) return value;
    // Declared to return QVariant so that "return fail();" type-checks in every branch, although
    // it always throws.
    auto fail = [&]() -> QVariant {
        throw EDatabaseError(QStringLiteral("Cannot convert '%1' to the type of field '%2'")
                                 .arg(value.toString(), columnName));
    };
    const QString text = value.toString().trimmed();
    bool ok = true;
    if (type == DecimalStorageType()) {
        TBcd d;
        // Numbers are handed to TryDecimalOf unchanged; anything else is handed over as its
        // trimmed text.
        if (!TryDecimalOf(IsNumberType(value.typeId()) ? value : QVariant(text), d)) return fail();
        return DecimalCell(d);
    }
    switch (type) {
    case QMetaType::Int: case QMetaType::LongLong: {
        // A Double source is not an integer type, so it is parsed as text: 2.5 becomes "2.5",
        // toLongLong fails, and the call throws instead of truncating.
        const qlonglong v = IsNumberType(value.typeId()) && IsIntegerType(value.typeId()) ? value.toLongLong() : text.toLongLong(&ok);
        // For example, 3000000000 fits LongLong but is outside the 32-bit range, so it fails for
        // an Int column.
        if (!ok || (type == QMetaType::Int && (v < INT32_MIN || v > INT32_MAX))) return fail();
        return type == QMetaType::Int ? QVariant(int(v)) : QVariant(v);
    }
    case QMetaType::Double: {
        const double v = IsNumberType(value.typeId()) ? value.toDouble() : text.toDouble(&ok);
        if (!ok) return fail();
        return v;
    }
    case QMetaType::Bool: {
        // Any nonzero number becomes true.
        if (IsNumberType(value.typeId())) return value.toLongLong() != 0;
        const QString t = text.toLower();
        // The text is already trimmed and is lowered here, so " TRUE " is accepted as true; every
        // other word throws.
        if (t == u"true" || t == u"1") return true;
        if (t == u"false" || t == u"0") return false;
        return fail();
    }
    case QMetaType::QDate: {
        // A QDateTime keeps only its date part; any other value must be ISO 8601 text.
        QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : QDate::fromString(text, Qt::ISODate);
        if (!d.isValid()) return fail();
        return d;
    }
    case QMetaType::QTime: {
        // Accepts ISO 8601 time text with optional milliseconds, or the time part of a QDateTime.
        QTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : QTime::fromString(text, Qt::ISODateWithMs);
        if (!t.isValid()) return fail();
        return t;
    }
    case QMetaType::QDateTime: {
        // A QDate becomes midnight of that day; anything else is parsed as ISO 8601 text with
        // optional milliseconds.
        QDateTime dt = value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid()) return fail();
        return dt;
    }
    // Byte arrays and every other column type are converted without any check, so these branches
    // never throw.
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return value.toString();
    }
}

// SQL LIKE matching with no escape character: '_' matches exactly one character and '%' matches
// any run, including an empty one. Only the latest '%' is backtracked. Example: "abcd" against
// "a%d": 'a' matches, '%' records its position, 'd' fails against 'b' and against 'c' as '%'
// absorbs them, then matches 'd', and the pattern is used up, so the result is true.
bool MatchesLikePattern(const QString& text, const QString& pattern, bool caseInsensitive)
{
    // Iterative match with backtracking to the last "%".
    const auto eq = [&](QChar a, QChar b) { return caseInsensitive ? a.toUpper() == b.toUpper() : a == b; };
    // starP is the pattern index of the latest '%', or -1 if none has been seen; starT is the text
    // index where that '%' last began matching.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        // '_' matches any character, even when case folding is off.
        if (p < pattern.size() && (pattern[p] == u'_' || (pattern[p] != u'%' && eq(pattern[p], text[t])))) {
            ++t; ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++; starT = t;
        } else if (starP >= 0) {
            // Lets the latest '%' absorb one more text character, then retries the pattern just
            // after it.
            p = starP + 1; t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%') ++p;
    return p == pattern.size();
}

// Wraps the name in double quotes and doubles any embedded quote, so ab"c becomes "ab""c".
QString QuoteSqlIdentifier(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// ---- the tree ----------------------------------------------------------------------------------

struct TFilterNode {
    // Kind decides which fields apply: Column uses column, Literal uses value (an invalid QVariant
    // means NULL), and every other kind uses kids.
    enum Kind { Column, Literal, Compare, Like, IsNull, In, Between, And, Or, Not, Upper, Lower } kind;
    // Read only for Compare nodes.
    enum Op { Eq, Ne, Lt, Le, Gt, Ge } op = Eq;
    // Flips the result of Like, IsNull, In and Between nodes.
    bool negated = false;
    // Index into the column list the tree was built against.
    int column = -1;
    QVariant value;
    // And, Or, Compare and Like have two kids; Not, IsNull, Upper and Lower have one; Between has
    // the value, the low bound and the high bound; In has the tested value followed by each list
    // item.
    std::vector<std::shared_ptr<const TFilterNode>> kids;
};

namespace {

using Node = std::shared_ptr<TFilterNode>;
using CNode = std::shared_ptr<const TFilterNode>;

// pos is the 0-based offset where the token starts; Fail reports it 1-based.
struct Token {
    enum Kind { End, Name, Text, Number, Symbol } kind = End;
    QString text;
    int pos = 0;
};

// Recursive descent with precedence OR, then AND, then NOT, then a single test, then a term. It
// reads one token ahead in m_tok. It keeps references to the text and the columns, so both must
// outlive the parser.
class Parser {
public:
    Parser(const QString& text, const std::vector<TFilterColumn>& columns) : m_text(text), m_columns(columns)
    {
        // Loads the first token so that every parse method can inspect m_tok straight away.
        Advance();
    }

    CNode Parse()
    {
        CNode root = ParseOr();
        // Input left after a complete expression is an error, for example the "2" in "a = 1 2".
        if (m_tok.kind != Token::End) Fail(QStringLiteral("unexpected '%1'").arg(m_tok.text));
        return root;
    }

private:
    [[noreturn]] void Fail(const QString& why) const
    {
        throw EDatabaseError(QStringLiteral("Filter expression incorrect: %1 at position %2 in \"%3\"")
                                 .arg(why).arg(m_tok.pos + 1).arg(m_text));
    }

    // Skips whitespace and reads one token into m_tok, advancing m_pos past it; at the end of the
    // input it leaves an End token.
    void Advance()
    {
        const QString& s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace()) ++m_pos;
        m_tok = Token{};
        m_tok.pos = int(m_pos);
        if (m_pos >= s.size()) return;
        const QChar c = s[m_pos];
        // '...' gives a Text token, while "..." and [...] give a Name token. A doubled closing
        // quote inside '' or "" stands for one quote; brackets have no escape, so the first ']'
        // closes them.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            QString out;
            ++m_pos;
            for (;;) {
                if (m_pos >= s.size()) Fail(QStringLiteral("unterminated quote"));
                if (s[m_pos] == close) {
                    // For example, 'it''s' yields the text it's.
                    if (close != u']' && m_pos + 1 < s.size() && s[m_pos + 1] == close) { out += close; m_pos += 2; continue; }
                    ++m_pos;
                    break;
                }
                out += s[m_pos++];
            }
            m_tok.kind = c == u'\'' ? Token::Text : Token::Name;
            m_tok.text = out;
            // Remembered so that a quoted name such as [NULL] or "AND" is never taken as a keyword
            // by IsWord.
            m_quotedName = c != u'\'';
            return;
        }
        m_quotedName = false;
        // A number may start with a digit or with a dot followed by a digit, and may carry an
        // exponent such as 2.5E-3. Several dots are scanned as one token, so "1.2.3" reaches
        // ParseTerm and is rejected there as a bad number.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < s.size() && s[m_pos + 1].isDigit())) {
            qsizetype e = m_pos;
            while (e < s.size() && (s[e].isDigit() || s[e] == u'.')) ++e;
            if (e < s.size() && (s[e] == u'e' || s[e] == u'E')) {
                ++e;
                if (e < s.size() && (s[e] == u'+' || s[e] == u'-')) ++e;
                while (e < s.size() && s[e].isDigit()) ++e;
            }
            m_tok.kind = Token::Number;
            m_tok.text = s.mid(m_pos, e - m_pos);
            m_pos = e;
            return;
        }
        // After the first character, a name may contain '$' and '.', so "t.col" is read as one
        // name.
        if (c.isLetter() || c == u'_') {
            qsizetype e = m_pos;
            while (e < s.size() && (s[e].isLetterOrNumber() || s[e] == u'_' || s[e] == u'$' || s[e] == u'.')) ++e;
            m_tok.kind = Token::Name;
            m_tok.text = s.mid(m_pos, e - m_pos);
            m_pos = e;
            return;
        }
        // Two-character operators are tried first so that "<=" is not split into "<" and "=".
        static const char* const twoChar[] = {"<>", "<=", ">=", "!="};
        for (const char* op : twoChar) {
            if (s.mid(m_pos, 2) == QLatin1String(op)) {
                m_tok.kind = Token::Symbol;
                m_tok.text = QLatin1String(op);
                m_pos += 2;
                return;
            }
        }
        // Single-character symbols; '-' and '+' are accepted only as signs in front of numbers, by
        // ParseTerm.
        if (QStringLiteral("=<>(),-+").contains(c)) {
            m_tok.kind = Token::Symbol;
            m_tok.text = c;
            ++m_pos;
            return;
        }
        // Any other character, such as '*' outside quotes, is rejected.
        Fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    // Keywords match case-insensitively, and only for unquoted names.
    bool IsWord(const char* word) const
    {
        return m_tok.kind == Token::Name && !m_quotedName && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(const char* sym) const { return m_tok.kind == Token::Symbol && m_tok.text == QLatin1String(sym); }
    void Expect(const char* sym)
    {
        if (!IsSymbol(sym)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(sym)));
        Advance();
    }

    static Node Make(TFilterNode::Kind k, std::vector<CNode> kids = {})
    {
        auto n = std::make_shared<TFilterNode>();
        n->kind = k;
        n->kids = std::move(kids);
        return n;
    }

    // term { word term }, joined to the left.
    CNode ParseChain(const char* word, TFilterNode::Kind kind, CNode (Parser::*term)())
    {
        // Joins to the left, so "a OR b OR c" becomes Or(Or(a, b), c).
        CNode left = (this->*term)();
        while (IsWord(word)) {
            Advance();
            CNode right = (this->*term)();
            left = Make(kind, {left, right});
        }
        return left;
    }
    // OR binds loosest, so "a OR b AND c" groups as a OR (b AND c).
    CNode ParseOr() { return ParseChain("OR", TFilterNode::Or, &Parser::ParseAnd); }
    CNode ParseAnd() { return ParseChain("AND", TFilterNode::And, &Parser::ParseNot); }
    CNode ParseNot()
    {
        // A prefix NOT may repeat, as in "NOT NOT x".
        if (IsWord("NOT")) {
            Advance();
            return Make(TFilterNode::Not, {ParseNot()});
        }
        return ParseTest();
    }

    // NULL parses to a Literal whose value is invalid.
    static bool IsNullLiteral(const TFilterNode& n) { return n.kind == TFilterNode::Literal && !n.value.isValid(); }

    // Gives a literal the type of the column it is compared with.
    CNode Typed(const CNode& literal, const CNode& other) const
    {
        // Only a literal compared with a column is converted; two literals, or two columns, are
        // left as they are. A failed conversion throws while parsing, for example 'abc' compared
        // with an Int column.
        if (literal->kind != TFilterNode::Literal || other->kind != TFilterNode::Column) return literal;
        const TFilterColumn& col = m_columns[size_t(other->column)];
        // Copies the node so the unconverted literal stays available, as the prefix test below
        // needs it.
        auto n = std::make_shared<TFilterNode>(*literal);
        n->value = ConvertStoredValue(literal->value, col.Type, col.Name);
        return n;
    }

    CNode ParseTest()
    {
        // Reads one operand, then an optional operator: comparison, [NOT] LIKE, IS [NOT] NULL,
        // [NOT] IN or [NOT] BETWEEN.
        CNode left = ParseTerm();
        bool negated = false;
        // Handles the infix form, as in "x NOT LIKE 'a%'"; only LIKE, IN and BETWEEN may follow
        // it.
        if (IsWord("NOT")) {
            negated = true;
            Advance();
            if (!IsWord("LIKE") && !IsWord("IN") && !IsWord("BETWEEN")) Fail(QStringLiteral("LIKE, IN or BETWEEN expected"));
        }
        // Any symbol here other than a parenthesis or a comma must be a comparison operator, so "a
        // + 1" fails with "operator expected".
        if (m_tok.kind == Token::Symbol && !IsSymbol("(") && !IsSymbol(")") && !IsSymbol(",")) {
            static const std::pair<const char*, TFilterNode::Op> ops[] = {
                {"=", TFilterNode::Eq}, {"<>", TFilterNode::Ne}, {"!=", TFilterNode::Ne}, {"<", TFilterNode::Lt},
                {"<=", TFilterNode::Le}, {">", TFilterNode::Gt}, {">=", TFilterNode::Ge}};
            for (const auto& [sym, op] : ops) {
                if (IsSymbol(sym)) {
                    Advance();
                    CNode right = ParseTerm();
                    // "= NULL" and "<> NULL" are how a view writes its blank tests for a dataset
                    // that is no query: they test for null rather than stay unknown.
                    if ((op == TFilterNode::Eq || op == TFilterNode::Ne) && (IsNullLiteral(*left) || IsNullLiteral(*right))) {
                        // Keeps the side that is not NULL: "Name <> NULL" becomes a negated IsNull
                        // test on Name, which is never Unknown.
                        auto n = Make(TFilterNode::IsNull, {IsNullLiteral(*right) ? left : right});
                        n->negated = op == TFilterNode::Ne;
                        return n;
                    }
                    // Each side is converted against the other, so "5 < Age" converts the 5 just
                    // as "Age > 5" does.
                    auto n = Make(TFilterNode::Compare, {Typed(left, right), Typed(right, left)});
                    n->op = op;
                    // A text literal ending in "*" compared by "=": a prefix test, decided at run time.
                    if (op == TFilterNode::Eq && right->kind == TFilterNode::Literal && right->value.typeId() == QMetaType::QString
                        && right->value.toString().endsWith(u'*'))
                        n->kids[1] = right;
                    return n;
                }
            }
            Fail(QStringLiteral("operator expected"));
        }
        if (IsWord("LIKE")) {
            Advance();
            // The pattern is not converted to the column's type.
            auto n = Make(TFilterNode::Like, {left, ParseTerm()});
            n->negated = negated;
            return n;
        }
        if (IsWord("IS")) {
            Advance();
            bool isNot = false;
            if (IsWord("NOT")) { isNot = true; Advance(); }
            // Only IS NULL or IS NOT NULL may follow IS.
            if (!IsWord("NULL")) Fail(QStringLiteral("NULL expected"));
            Advance();
            auto n = Make(TFilterNode::IsNull, {left});
            n->negated = isNot;
            return n;
        }
        if (IsWord("IN")) {
            Advance();
            // At least one item is required, so "IN ()" fails when ParseTerm meets ')'.
            Expect("(");
            std::vector<CNode> kids{left};
            for (;;) {
                CNode item = ParseTerm();
                // Each item is converted to the type of the tested column.
                kids.push_back(Typed(item, left));
                if (IsSymbol(",")) { Advance(); continue; }
                break;
            }
            Expect(")");
            auto n = Make(TFilterNode::In, std::move(kids));
            n->negated = negated;
            return n;
        }
        if (IsWord("BETWEEN")) {
            Advance();
            CNode low = ParseTerm();
            // This AND belongs to BETWEEN, so in "x BETWEEN 1 AND 5 AND y = 2" the second AND
            // joins the conditions through ParseChain.
            if (!IsWord("AND")) Fail(QStringLiteral("AND expected"));
            Advance();
            CNode high = ParseTerm();
            auto n = Make(TFilterNode::Between, {left, Typed(low, left), Typed(high, left)});
            n->negated = negated;
            return n;
        }
        return left;
    }

    CNode ParseTerm()
    {
        // A parenthesized full expression can stand as an operand, as in "(a OR b) AND c".
        if (IsSymbol("(")) {
            Advance();
            CNode inner = ParseOr();
            Expect(")");
            return inner;
        }
        // A sign is allowed only in front of a number literal: "-5" parses, but "-Age" fails.
        if (IsSymbol("-") || IsSymbol("+")) {
            const bool minus = IsSymbol("-");
            Advance();
            if (m_tok.kind != Token::Number) Fail(QStringLiteral("number expected"));
            m_tok.text.prepend(minus ? u'-' : u'+');
        }
        if (m_tok.kind == Token::Number) {
            auto n = Make(TFilterNode::Literal);
            bool ok = false;
            // Text that fits a 64-bit integer becomes qlonglong; otherwise it becomes a double, as
            // with "1.5", "1e3" or a twenty-digit number.
            const qlonglong i = m_tok.text.toLongLong(&ok);
            if (ok) n->value = i;
            else {
                n->value = m_tok.text.toDouble(&ok);
                if (!ok) Fail(QStringLiteral("bad number"));
            }
            Advance();
            return n;
        }
        if (m_tok.kind == Token::Text) {
            auto n = Make(TFilterNode::Literal);
            n->value = m_tok.text;
            Advance();
            return n;
        }
        if (m_tok.kind == Token::Name) {
            // NULL, TRUE and FALSE are keyword literals; TRUE and FALSE give bool values.
            if (IsWord("NULL")) { Advance(); return Make(TFilterNode::Literal); }
            if (IsWord("TRUE") || IsWord("FALSE")) {
                auto n = Make(TFilterNode::Literal);
                n->value = IsWord("TRUE");
                Advance();
                return n;
            }
            // UPPER and LOWER are functions only when '(' comes next, so a column named Upper
            // still resolves. Their argument is a single term.
            if ((IsWord("UPPER") || IsWord("LOWER")) && PeekIsOpen()) {
                const bool upper = IsWord("UPPER");
                Advance();
                Expect("(");
                CNode inner = ParseTerm();
                Expect(")");
                return Make(upper ? TFilterNode::Upper : TFilterNode::Lower, {inner});
            }
            // Columns are looked up case-insensitively, and the first match wins.
            for (size_t i = 0; i < m_columns.size(); ++i) {
                if (m_columns[i].Name.compare(m_tok.text, Qt::CaseInsensitive) == 0) {
                    auto n = Make(TFilterNode::Column);
                    n->column = int(i);
                    Advance();
                    return n;
                }
            }
            // An unknown name is reported without a position.
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(m_tok.text));
        }
        // Reached by anything that cannot start an operand, such as ')' or the end of the text.
        Fail(m_tok.kind == Token::End ? QStringLiteral("unexpected end") : QStringLiteral("unexpected '%1'").arg(m_tok.text));
    }

    // Looks at the raw text after the current token without consuming it.
    bool PeekIsOpen() const
    {
        qsizetype p = m_pos;
        while (p < m_text.size() && m_text[p].isSpace()) ++p;
        return p < m_text.size() && m_text[p] == u'(';
    }

    const QString& m_text;
    const std::vector<TFilterColumn>& m_columns;
    qsizetype m_pos = 0;
    Token m_tok;
    // True when the current Name token came from "..." or [...] quotes.
    bool m_quotedName = false;
};

// SQL three-valued logic: a comparison involving NULL yields Unknown.
enum class Tri { False, True, Unknown };

Tri FromBool(bool b) { return b ? Tri::True : Tri::False; }

// The row is indexed by column number, so it needs an entry for every column the tree refers to.
struct Evaluator {
    const std::vector<QVariant>& row;
    TFilterExpression::Options options;

    // Column, Literal, Upper and Lower nodes produce values; any test node used as an operand
    // becomes a bool, or null when Unknown, so "(a = 1) = TRUE" works.
    QVariant Value(const TFilterNode& n) const
    {
        switch (n.kind) {
        case TFilterNode::Column: return row[size_t(n.column)];
        case TFilterNode::Literal: return n.value;
        case TFilterNode::Upper: case TFilterNode::Lower: {
            const QVariant v = Value(*n.kids[0]);
            // NULL stays NULL through UPPER and LOWER.
            if (v.isNull()) return v;
            return n.kind == TFilterNode::Upper ? v.toString().toUpper() : v.toString().toLower();
        }
        default: return Test(n) == Tri::Unknown ? QVariant() : QVariant(Test(n) == Tri::True);
        }
    }

    Tri Test(const TFilterNode& n) const
    {
        const bool ci = options.CaseInsensitive;
        switch (n.kind) {
        case TFilterNode::And: {
            const Tri a = Test(*n.kids[0]), b = Test(*n.kids[1]);
            // Both sides are always evaluated; False wins over Unknown, so False AND Unknown is
            // False, while True AND Unknown is Unknown.
            if (a == Tri::False || b == Tri::False) return Tri::False;
            return a == Tri::True && b == Tri::True ? Tri::True : Tri::Unknown;
        }
        case TFilterNode::Or: {
            const Tri a = Test(*n.kids[0]), b = Test(*n.kids[1]);
            // True wins over Unknown, so True OR Unknown is True.
            if (a == Tri::True || b == Tri::True) return Tri::True;
            return a == Tri::False && b == Tri::False ? Tri::False : Tri::Unknown;
        }
        case TFilterNode::Not: {
            const Tri a = Test(*n.kids[0]);
            // NOT Unknown stays Unknown.
            return a == Tri::Unknown ? a : FromBool(a == Tri::False);
        }
        case TFilterNode::IsNull:
            // IS NULL never yields Unknown.
            return FromBool(Value(*n.kids[0]).isNull() != n.negated);
        case TFilterNode::Compare: {
            const QVariant a = Value(*n.kids[0]), b = Value(*n.kids[1]);
            // A NULL on either side gives Unknown, so "Age <> 5" also rejects rows where Age is
            // NULL.
            if (a.isNull() || b.isNull()) return Tri::Unknown;
            if (IsPrefixTest(n)) {
                // Drops the trailing '*': "Name = 'Sm*'" tests whether the name starts with "Sm",
                // so "Smith" matches.
                const QString prefix = b.toString().chopped(1);
                return FromBool(a.toString().startsWith(prefix, ci ? Qt::CaseInsensitive : Qt::CaseSensitive));
            }
            const int c = CompareStoredValues(a, b, ci);
            switch (n.op) {
            case TFilterNode::Eq: return FromBool(c == 0);
            case TFilterNode::Ne: return FromBool(c != 0);
            case TFilterNode::Lt: return FromBool(c < 0);
            case TFilterNode::Le: return FromBool(c <= 0);
            case TFilterNode::Gt: return FromBool(c > 0);
            case TFilterNode::Ge: return FromBool(c >= 0);
            }
            return Tri::Unknown;
        }
        case TFilterNode::Like: {
            const QVariant a = Value(*n.kids[0]), b = Value(*n.kids[1]);
            // The right side is used as a pattern through its text form.
            if (a.isNull() || b.isNull()) return Tri::Unknown;
            return FromBool(MatchesLikePattern(a.toString(), b.toString(), ci) != n.negated);
        }
        case TFilterNode::In: {
            const QVariant a = Value(*n.kids[0]);
            // NULL items are skipped, so a non-NULL value that finds no match gives False (True if
            // negated), never Unknown; 3 IN (1, NULL) is False.
            if (a.isNull()) return Tri::Unknown;
            for (size_t i = 1; i < n.kids.size(); ++i) {
                const QVariant b = Value(*n.kids[i]);
                if (!b.isNull() && CompareStoredValues(a, b, ci) == 0) return FromBool(!n.negated);
            }
            return FromBool(n.negated);
        }
        case TFilterNode::Between: {
            const QVariant a = Value(*n.kids[0]), lo = Value(*n.kids[1]), hi = Value(*n.kids[2]);
            if (a.isNull() || lo.isNull() || hi.isNull()) return Tri::Unknown;
            // Both bounds are inclusive: 5 BETWEEN 1 AND 5 is True.
            const bool in = CompareStoredValues(a, lo, ci) >= 0 && CompareStoredValues(a, hi, ci) <= 0;
            return FromBool(in != n.negated);
        }
        default: {
            // Covers a bare value used as a condition, such as a bool column standing alone,
            // through QVariant::toBool.
            const QVariant v = Value(n);
            if (v.isNull()) return Tri::Unknown;
            return FromBool(v.toBool());
        }
        }
    }

    bool IsPrefixTest(const TFilterNode& n) const
    {
        // With NoPartialCompare set, "= 'Sm*'" compares against the text including the asterisk.
        if (options.NoPartialCompare || n.op != TFilterNode::Eq) return false;
        const TFilterNode& r = *n.kids[1];
        return r.kind == TFilterNode::Literal && r.value.typeId() == QMetaType::QString && r.value.toString().endsWith(u'*');
    }
};

// Writes SQL with '?' placeholders. It appends each bound value to values in the order its
// placeholder appears, so operands must be written left to right.
struct SqlWriter {
    const std::vector<TFilterColumn>& columns;
    TFilterExpression::Options options;
    QVariantList values;

    static QString EscapeLike(QString s)
    {
        // The backslash is escaped first so the escapes added for '%' and '_' are not doubled;
        // this matches the ESCAPE '\' clause written for prefix tests.
        s.replace(u'\\', QStringLiteral("\\\\"));
        s.replace(u'%', QStringLiteral("\\%"));
        s.replace(u'_', QStringLiteral("\\_"));
        return s;
    }

    // Decides whether an operand gets wrapped in UPPER() for case-insensitive comparison; Upper
    // and Lower nodes count as text.
    bool IsText(const TFilterNode& n) const
    {
        if (n.kind == TFilterNode::Column) return columns[size_t(n.column)].Type == QMetaType::QString;
        if (n.kind == TFilterNode::Literal) return n.value.typeId() == QMetaType::QString;
        return n.kind == TFilterNode::Upper || n.kind == TFilterNode::Lower;
    }

    // Case-insensitive texts compare in upper case on both sides.
    QString Operand(const TFilterNode& n, bool fold)
    {
        QString s = Write(n);
        return fold && IsText(n) ? QStringLiteral("UPPER(%1)").arg(s) : s;
    }

    QString Bind(const QVariant& v)
    {
        values.push_back(v);
        return QStringLiteral("?");
    }

    QString Write(const TFilterNode& n)
    {
        const bool ci = options.CaseInsensitive;
        switch (n.kind) {
        case TFilterNode::Column: return QuoteSqlIdentifier(columns[size_t(n.column)].Name);
        // NULL is written inline rather than bound.
        case TFilterNode::Literal: return n.value.isNull() ? QStringLiteral("NULL") : Bind(n.value);
        case TFilterNode::Upper: return QStringLiteral("UPPER(%1)").arg(Write(*n.kids[0]));
        case TFilterNode::Lower: return QStringLiteral("LOWER(%1)").arg(Write(*n.kids[0]));
        case TFilterNode::And:
        case TFilterNode::Or: {
            // Placeholders are bound in text order: write the operands one after the other.
            const QString a = Write(*n.kids[0]);
            const QString b = Write(*n.kids[1]);
            return QStringLiteral("(%1 %2 %3)").arg(a, n.kind == TFilterNode::And ? QStringLiteral("AND") : QStringLiteral("OR"), b);
        }
        case TFilterNode::Not: return QStringLiteral("(NOT %1)").arg(Write(*n.kids[0]));
        case TFilterNode::IsNull:
            return QStringLiteral("(%1 IS %2NULL)").arg(Write(*n.kids[0]), n.negated ? QStringLiteral("NOT ") : QString());
        case TFilterNode::Compare: {
            const TFilterNode& r = *n.kids[1];
            // Uses the same prefix condition as Evaluator: 'a_b*' becomes the bound pattern a\_b%
            // with an ESCAPE clause.
            if (!options.NoPartialCompare && n.op == TFilterNode::Eq && r.kind == TFilterNode::Literal
                && r.value.typeId() == QMetaType::QString && r.value.toString().endsWith(u'*')) {
                const QString left = Operand(*n.kids[0], ci);
                QString pattern = EscapeLike(r.value.toString().chopped(1)) + u'%';
                // Upper-cases the pattern to match the UPPER() applied to the left side when case
                // folding is on.
                if (ci) pattern = pattern.toUpper();
                return QStringLiteral("(%1 LIKE %2 ESCAPE '\\')").arg(left, Bind(pattern));
            }
            // Indexed by the Op enum, so the entries must stay in the order Eq, Ne, Lt, Le, Gt,
            // Ge.
            static const char* const ops[] = {"=", "<>", "<", "<=", ">", ">="};
            const QString left = Operand(*n.kids[0], ci);
            const QString right = Operand(r, ci);
            // For example, with case folding on and a text column, this writes (UPPER("Name") =
            // UPPER(?)).
            return QStringLiteral("(%1 %2 %3)").arg(left, QLatin1String(ops[n.op]), right);
        }
        case TFilterNode::Like: {
            const QString left = Operand(*n.kids[0], ci);
            // The pattern is not escaped, so its '%' and '_' act as wildcards, just as in
            // MatchesLikePattern.
            return QStringLiteral("(%1 %2LIKE %3)").arg(left, n.negated ? QStringLiteral("NOT ") : QString(), Operand(*n.kids[1], ci));
        }
        case TFilterNode::In: {
            const QString left = Operand(*n.kids[0], ci);
            QStringList items;
            for (size_t i = 1; i < n.kids.size(); ++i) items << Operand(*n.kids[i], ci);
            return QStringLiteral("(%1 %2IN (%3))").arg(left, n.negated ? QStringLiteral("NOT ") : QString(), items.join(u", "));
        }
        case TFilterNode::Between: {
            const QString a = Operand(*n.kids[0], ci);
            const QString lo = Operand(*n.kids[1], ci);
            const QString hi = Operand(*n.kids[2], ci);
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(a, n.negated ? QStringLiteral("NOT ") : QString(), lo, hi);
        }
        }
        return QString();
    }
};

}  // namespace

// Copies share the const tree nodes instead of duplicating them.
TFilterExpression::TFilterExpression() = default;
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(const TFilterExpression&) = default;
TFilterExpression& TFilterExpression::operator=(const TFilterExpression&) = default;

// Blank text leaves m_root empty, which matches every row and produces empty SQL. Parse and
// conversion errors escape this constructor as EDatabaseError.
TFilterExpression::TFilterExpression(const QString& text, const std::vector<TFilterColumn>& columns, Options options)
    : m_columns(columns), m_options(options)
{
    if (text.trimmed().isEmpty()) return;
    // Parses against the member copy of the columns, which is already initialized, so the column
    // indexes stored in the nodes refer to m_columns.
    Parser parser(text, m_columns);
    m_root = parser.Parse();
}

// Builds "c1 = v1 AND c2 = v2 ..." joined to the left, where each value is converted to its
// column's type and may throw. A NULL value becomes an IS NULL test instead. An empty column list
// leaves no root, so every row matches.
TFilterExpression TFilterExpression::Equalities(const std::vector<int>& columns, const QVariantList& values,
                                                const std::vector<TFilterColumn>& allColumns)
{
    TFilterExpression e;
    e.m_columns = allColumns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const TFilterColumn& col = allColumns[size_t(columns[i])];
        auto column = std::make_shared<TFilterNode>();
        column->kind = TFilterNode::Column;
        column->column = columns[i];
        auto test = std::make_shared<TFilterNode>();
        // When values is shorter than columns, the remaining columns are tested for NULL.
        const QVariant v = i < size_t(values.size()) ? values[qsizetype(i)] : QVariant();
        if (v.isNull()) {
            test->kind = TFilterNode::IsNull;
            test->kids = {column};
        } else {
            auto literal = std::make_shared<TFilterNode>();
            literal->kind = TFilterNode::Literal;
            literal->value = ConvertStoredValue(v, col.Type, col.Name);
            // op keeps its default Eq.
            test->kind = TFilterNode::Compare;
            test->kids = {column, literal};
        }
        if (!e.m_root) {
            e.m_root = test;
        } else {
            auto both = std::make_shared<TFilterNode>();
            both->kind = TFilterNode::And;
            both->kids = {e.m_root, test};
            e.m_root = both;
        }
    }
    // A value ending in '*' is compared literally rather than as a prefix.
    e.m_options.NoPartialCompare = true;
    return e;
}

bool TFilterExpression::Matches(const std::vector<QVariant>& row) const
{
    if (!m_root) return true;
    // Only True passes; Unknown rejects the row, as a SQL WHERE clause does.
    return Evaluator{row, m_options}.Test(*m_root) == Tri::True;
}

TFilterExpression::Sql TFilterExpression::ToSql() const
{
    if (!m_root) return {};
    // A fresh writer for each call, so the bound values start empty and line up with the
    // placeholders in Text.
    SqlWriter w{m_columns, m_options, {}};
    Sql out;
    out.Text = w.Write(*m_root);
    out.Values = w.values;
    return out;
}

}  // namespace platform
