/*
 * Tests TcxRegExpr, which compiles an edit-mask pattern and then matches it one typed character at
 * a time. The tests cover the lexem list, the compile error messages, matching through Next,
 * NextEx, Prev and Reset, and the automatic insertion of forced literals. Three helpers turn
 * results into strings that the parameter tables can compare: Compiled returns the raised message,
 * Typed returns the accepted characters, and Lexems renders the lexem list. A pattern must compile
 * before any matching call, because those calls raise until it does. Where separators or \p
 * matter, a ScopedFormatSettings built from SeparatorLocale is active.
 */
#include "controls/edit/cxRegExpr.h"

#include "controls/core/cxClasses.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace cx;

namespace {

// A locale whose separators differ from the mask characters that stand for them.
platform::TFormatSettings SeparatorLocale()
{
    // Each separator is a character a test can type and see taken or refused. For example, with
    // the mask '/' the date test types "12/.34" and gets back "12.34", because '/' itself is
    // refused and '.' is taken.
    platform::TFormatSettings settings = platform::TFormatSettings::Dot();
    settings.DateSeparator = '.';
    settings.TimeSeparator = 'h';
    settings.DecimalSeparator = ',';
    return settings;
}

// Returns an empty QString on success, so a test can ASSERT_EQ against QString() and see the
// compiler's message when compiling fails. Only EcxRegExprError is caught here; any other
// exception reaches the test.
QString Compiled(TcxRegExpr& expr, const QString& pattern)
{
    try {
        expr.Compile(pattern);
    } catch (const EcxRegExprError& e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

// Feeds `text` one character at a time: the characters taken, as the pattern spells them.
QString Typed(TcxRegExpr& expr, const QString& text)
{
    QString taken;
    // Next takes c by reference and may rewrite it to the pattern's spelling, so appending c
    // afterwards records the spelling that was accepted. A refused character is dropped and the
    // loop goes on with the next one.
    for (QChar c : text)
        if (expr.Next(c)) taken += c;
    return taken;
}

// ---- lexems ---------------------------------------------------------------------------------

QString Lexems(const TcxRegExpr& expr)
{
    QStringList parts;
    for (int i = 0; i < expr.Lexems().Count(); ++i) {
        const TcxLexem lexem = expr.Lexems().Items(i);
        QString text = lexem.Text;
        // A control character would be invisible in the tables, so it is written as '#' and its
        // code. For example, a tab becomes #9.
        if (text.size() == 1 && text[0].unicode() < 32) text = QStringLiteral("#%1").arg(text[0].unicode());
        parts << QStringLiteral("%1:%2@%3.%4").arg(lexem.Kind).arg(text).arg(lexem.Line).arg(lexem.Column);
    }
    return parts.join(u' ');
}

// One lexer case: name becomes the test-name suffix, pattern is compiled, and lexems is the
// expected rendering from Lexems.
struct LexCase {
    const char* name;
    const char* pattern;
    const char* lexems;
};

class RegExprLexerTest : public ::testing::TestWithParam<LexCase> {};

TEST_P(RegExprLexerTest, Lexems)
{
    const LexCase& c = GetParam();
    // The locale matters here because \p is resolved while lexing to the decimal separator in
    // effect, which is ',' under SeparatorLocale.
    const platform::ScopedFormatSettings locale(SeparatorLocale());
    TcxRegExpr expr;
    (void)Compiled(expr, QString::fromUtf8(c.pattern));  // the lexems stay when the parser fails
    EXPECT_EQ(Lexems(expr), QString::fromUtf8(c.lexems));
}

// In the expected strings, kind 0 is a literal, 1 a special character, 2 a count inside braces, 3
// the any-character dot, 4 to 9 the class escapes, 10 a back reference, and 11 and 12 the date and
// time separators. An escape's column is that of its backslash, and a quoted character's column is
// its own. ReferenceOneDigit shows that a reference reads one digit only: in \12 the 2 is a
// separate literal.
INSTANTIATE_TEST_SUITE_P(
    Table, RegExprLexerTest,
    ::testing::Values(
        LexCase{"Specials", "(a)*+?|.", "1:(@1.1 0:a@1.2 1:)@1.3 1:*@1.4 1:+@1.5 1:?@1.6 1:|@1.7 3:.@1.8"},
        LexCase{"BlanksIgnored", " \\d \\d ", "6:d@1.2 6:d@1.5"},
        LexCase{"Separators", "/:", "11:/@1.1 12::@1.2"},
        LexCase{"Classes", "\\w\\W\\s\\S\\D.", "4:w@1.1 5:W@1.3 8:s@1.5 9:S@1.7 7:D@1.9 3:.@1.11"},
        LexCase{"ControlEscapes", "\\a\\e\\f\\n\\r\\t", "0:#7@1.1 0:#27@1.3 0:#12@1.5 0:#10@1.7 0:#13@1.9 0:#9@1.11"},
        LexCase{"DecimalSeparatorAtCompile", "\\p", "0:,@1.1"},
        LexCase{"HexCode", "\\x41\\x7a\\x4A\\x6f", "0:A@1.1 0:z@1.5 0:J@1.9 0:o@1.13"},
        LexCase{"HexEdgeDigits", "\\x3F\\x5f\\x30\\x39", "0:?@1.1 0:_@1.5 0:0@1.9 0:9@1.13"},
        LexCase{"ZeroIsLiteral", "\\0", "0:0@1.1"},
        LexCase{"ReferenceOneDigit", "(a)\\12", "1:(@1.1 0:a@1.2 1:)@1.3 10:1@1.4 0:2@1.6"},
        LexCase{"OtherEscapeIsLiteral", "\\(\\.", "0:(@1.1 0:.@1.3"},
        LexCase{"QuotedKeepsBlanksAndSpecials", "'a (b'", "0:a@1.2 0: @1.3 0:(@1.4 0:b@1.5"},
        LexCase{"DoubledQuote", "'it''s'", "0:i@1.2 0:t@1.3 0:'@1.4 0:s@1.6"},
        // The pair stands for one quote and the quote after it closes the literal.
        LexCase{"DoubledQuoteBeforeTheClosingOne", "'a'''", "0:a@1.2 0:'@1.3"},
        LexCase{"BracketsLeadingCaretAndRange", "[^a-z]", "1:[@1.1 1:^@1.2 0:a@1.3 1:-@1.4 0:z@1.5 1:]@1.6"},
        LexCase{"BracketsMinusBeforeClose", "[a- ]", "1:[@1.1 0:a@1.2 0:-@1.3 1:]@1.5"},
        LexCase{"BracketsLeadingMinus", "[-a]", "1:[@1.1 0:-@1.2 0:a@1.3 1:]@1.4"},
        LexCase{"BracketsLaterCaretAndDot", "[a^.]", "1:[@1.1 0:a@1.2 0:^@1.3 0:.@1.4 1:]@1.5"},
        LexCase{"BracketsEscapesAndQuotes", "[\\d'-']", "1:[@1.1 6:d@1.2 0:-@1.5 1:]@1.7"},
        LexCase{"Braces", "a{ 12 , 345 }", "0:a@1.1 1:{@1.2 2:12@1.4 1:,@1.7 2:345@1.9 1:}@1.13"},
        LexCase{"ClosingBeforeOpening", "b)(a", "0:b@1.1 1:)@1.2 1:(@1.3 0:a@1.4"},
        LexCase{"CarriageReturnStartsLine", "a\r\nb", "0:a@1.1 0:b@2.1"},
        LexCase{"LineFeedStartsLine", "a\nb", "0:a@1.1 0:b@2.1"},
        LexCase{"LoneCarriageReturnStartsLine", "a\rb", "0:a@1.1 0:b@2.1"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- errors ---------------------------------------------------------------------------------

struct ErrorCase {
    // Test-name suffix.
    const char* name;
    const char* pattern;
    // When no position is known, a message has no "LineN, CharM:" prefix, as with the empty
    // pattern or a missing ')'.
    const char* errors;  // full messages, one a line
};

class RegExprErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Each error is reported twice: the raised exception joins all messages with CRLF, and Errors()
// lists each one, whose FullMessage values are joined here with LF. A failed compile must also
// leave the expression uncompiled, with no source text kept.
TEST_P(RegExprErrorTest, FullMessages)
{
    const ErrorCase& c = GetParam();
    TcxRegExpr expr;
    const QString raised = Compiled(expr, QString::fromUtf8(c.pattern));
    const QString expected = QString::fromUtf8(c.errors);
    // QString::replace works in place, so a copy is rewritten to keep expected intact for the LF
    // comparison below.
    EXPECT_EQ(raised, QString(expected).replace(u'\n', QStringLiteral("\r\n")));
    QStringList listed;
    for (int i = 0; i < expr.Errors().Count(); ++i) listed << expr.Errors().Items(i).FullMessage();
    EXPECT_EQ(listed.join(u'\n'), expected);
    EXPECT_FALSE(expr.IsCompiled());
    EXPECT_TRUE(expr.SourceText().isEmpty());
}

// 101 nested blocks. The error lands at column 101, on the 101st '(', so 100 levels still compile.
const std::string kTooDeep = std::string(101, '(') + "a" + std::string(101, ')');
// 102 '?' after the item. The error is at column 103, the last quantifier, so each quantifier
// wrapping the item counts as a nesting level.
const std::string kWrappedTooOften = "a" + std::string(102, '?');
// The deepest block first and a shallow item or alternative after it, wrapped once more by the second
// quantifier: the depth is the deepest part's, not the last one's.
const std::string kTooDeepBeforeALetter = "(" + std::string(99, '(') + "a" + std::string(99, ')') + "b)??";
// The '|' at column 201 makes b an alternative, so every later column moves by one and the second
// '?' is at column 205.
const std::string kTooDeepBeforeAnAlternative = "(" + std::string(99, '(') + "a" + std::string(99, ')') + "|b)??";

// The size cases bracket one another: a{9995} compiles (see CountAtTheSizeLimit in the match
// table), while a{9996}, an extra block, or an extra quantifier after it is reported too large. A
// count too long for any integer gets the same message instead of overflowing. For the multiplied
// counts, the message points at the count that crosses the limit. The lexer errors in
// LexerErrorsHideParserErrors are the only ones listed, so the '*' is not reported.
INSTANTIATE_TEST_SUITE_P(
    Table, RegExprErrorTest,
    ::testing::Values(
        ErrorCase{"Empty", "", "The source stream is empty"},
        ErrorCase{"OnlyBlanks", " \t\r\n", "The source stream is empty"},
        ErrorCase{"MissingParenthesis", "(a", "Missing ')'"},
        ErrorCase{"UnnecessaryParenthesis", "a)", "Unnecessary ')'"},
        ErrorCase{"UnclosedQuote", "'abc", "Line1, Char5: Missing ' ' '"},
        ErrorCase{"SpaceAfterBackslash", "\\ a", "Line1, Char2: The space character is not allowed after '\\'"},
        // The line break after the backslash puts the error at the start of the next line.
        ErrorCase{"LineBreakAfterBackslash", "a\\\nb", "Line2: The space character is not allowed after '\\'"},
        ErrorCase{"HexAtEnd", "\\x4", "Line1, Char4: Hexadecimal number expected"},
        ErrorCase{"HexWrongDigit", "\\x4g", "Line1, Char4: Hexadecimal number expected but 'g' found"},
        ErrorCase{"HexWrongDigitBelowTheLetters", "\\x4:", "Line1, Char4: Hexadecimal number expected but ':' found"},
        ErrorCase{"UnclosedBrackets", "[abc", "Line1, Char5: Missing ']'"},
        ErrorCase{"UnclosedBracketsOnTheSecondLine", "a\n[b", "Line2, Char3: Missing ']'"},
        ErrorCase{"UnclosedBracketsAfterALeadingLineBreak", "\r\n[b", "Line2, Char3: Missing ']'"},
        ErrorCase{"UnclosedBracketsAfterMinus", "[a-", "Line1, Char4: Missing ']'"},
        ErrorCase{"UnclosedBraces", "a{2", "Line1, Char4: Missing '}'"},
        ErrorCase{"IllegalInBraces", "a{x}", "Line1, Char3: Illegal 'x'"},
        ErrorCase{"QuoteInBraces", "a{'}", "Line1, Char3: Illegal ' ' '"},
        ErrorCase{"LexerErrorsHideParserErrors", "*\\x", "Line1, Char4: Hexadecimal number expected"},
        ErrorCase{"QuantifierFirst", "*a", "Line1, Char1: Illegal quantifier '*'"},
        ErrorCase{"StarAfterQuestion", "a?*", "Line1, Char3: The '*' quantifier cannot be applied here"},
        ErrorCase{"PlusAfterEmptyBlock", "(a?)+", "Line1, Char5: The '+' quantifier cannot be applied here"},
        ErrorCase{"ParametersAfterStar", "a*{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
        ErrorCase{"ParametersDescending", "x{3,1}", "Line1, Char2: Incorrect parameter quantifier"},
        ErrorCase{"ParametersTooMany", "x{1,2,3}", "Line1, Char2: Incorrect parameter quantifier"},
        ErrorCase{"ParametersWithoutCount", "x{,2}", "Line1, Char2: Incorrect parameter quantifier"},
        ErrorCase{"ParametersCommaOnly", "x{,}", "Line1, Char2: Incorrect parameter quantifier"},
        ErrorCase{"ParametersTwoCounts", "x{1 2}", "Line1, Char2: Incorrect parameter quantifier"},
        ErrorCase{"ParametersThreeCountsWithoutComma", "x{1 2 3}", "Line1, Char2: Incorrect parameter quantifier"},
        ErrorCase{"ParametersRangeWithoutEnd", "x{1,,}", "Line1, Char2: Incorrect parameter quantifier"},
        ErrorCase{"ReferenceTooLarge", "(a{5000})\\1", "Line1, Char10: The regular expression is too large"},
        ErrorCase{"ParametersWithoutItem", "{2}",
                  "Line1, Char1: Incorrect parameter quantifier\nLine1, Char2: Illegal integer value\n"
                  "Line1, Char3: Illegal '}'"},
        // The comma of a range without an item is no error of its own.
        ErrorCase{"RangeWithoutItem", "{2,3}",
                  "Line1, Char1: Incorrect parameter quantifier\nLine1, Char2: Illegal integer value\n"
                  "Line1, Char4: Illegal integer value\nLine1, Char5: Illegal '}'"},
        ErrorCase{"ReferenceTooBig", "(a)(b)\\3", "Line1, Char7: Too big reference number"},
        ErrorCase{"EmptyEnumeration", "[]", "Line1, Char2: Can't create empty enumeration"},
        ErrorCase{"EmptyNegatedEnumeration", "[^]", "Line1, Char3: Can't create empty enumeration"},
        ErrorCase{"SubrangeNotAscending", "[a-a]",
                  "Line1, Char4: The starting character of the subrange must be less than the finishing one"},
        ErrorCase{"MinusAfterSubrange", "[a-c-e]", "Line1, Char5: Illegal '-'"},
        // A class has no character a subrange could start or end at.
        ErrorCase{"SubrangeToADigitClass", "[a-\\d]", "Line1, Char3: Illegal '-'"},
        ErrorCase{"SubrangeFromAWordClass", "[\\w-z]", "Line1, Char4: Illegal '-'"},
        ErrorCase{"SubrangeToADateSeparator", "[0-/]", "Line1, Char3: Illegal '-'"},
        ErrorCase{"SubrangeBetweenClassesAmongOthers", "[x\\s-\\Sy]", "Line1, Char5: Illegal '-'"},
        ErrorCase{"MinusAfterNegation", "[^-a]", "Line1, Char3: Illegal '-'"},
        ErrorCase{"EmptyLastAlternativeInBlock", "(a|)", "Line1, Char4: The block should not be empty"},
        ErrorCase{"EmptyBlock", "()", "Line1, Char2: The block should not be empty"},
        ErrorCase{"EmptyFirstAlternativeInBlock", "(|a)", "Line1, Char2: The alternative should not be empty"},
        ErrorCase{"TrailingBar", "a|", "The alternative should not be empty"},
        ErrorCase{"EmptyQuotes", "''", "The alternative should not be empty"},
        ErrorCase{"ClosingBeforeOpening", ")a(",
                  "Line1, Char1: Illegal ')'\nThe alternative should not be empty"},
        ErrorCase{"SecondLine", "a|\r\n|b", "Line2, Char1: The alternative should not be empty"},
        ErrorCase{"SeveralErrors", "[]|*", "Line1, Char2: Can't create empty enumeration\nLine1, Char4: Illegal quantifier '*'"},
        ErrorCase{"NestedTooDeeply", kTooDeep.c_str(), "Line1, Char101: Blocks are nested too deeply"},
        ErrorCase{"WrappedTooOften", kWrappedTooOften.c_str(), "Line1, Char103: Blocks are nested too deeply"},
        ErrorCase{"NestedTooDeeplyBeforeALetter", kTooDeepBeforeALetter.c_str(), "Line1, Char204: Blocks are nested too deeply"},
        ErrorCase{"NestedTooDeeplyBeforeAnAlternative", kTooDeepBeforeAnAlternative.c_str(),
                  "Line1, Char205: Blocks are nested too deeply"},
        ErrorCase{"CountJustPastTheSizeLimit", "a{9996}", "Line1, Char2: The regular expression is too large"},
        ErrorCase{"BlockPastTheSizeLimit", "a{9995}(b)(c)", "Line1, Char11: The regular expression is too large"},
        ErrorCase{"SecondQuantifierPastTheSizeLimit", "a{9995}(b)??", "Line1, Char12: The regular expression is too large"},
        ErrorCase{"CountTooLarge", "a{10001}", "Line1, Char2: The regular expression is too large"},
        ErrorCase{"CountBeyondAnyInteger", "a{99999999999999999999999}", "Line1, Char2: The regular expression is too large"},
        ErrorCase{"CountsMultiply", "(a{100}){101}", "Line1, Char9: The regular expression is too large"},
        // Every alternative of a counted block is copied with it.
        ErrorCase{"AlternativesCountedTogether", "(a{60}|b{60}){90}", "Line1, Char14: The regular expression is too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// A raised error carries its own copy of the error list, which stays valid after the compiler is
// destroyed. The compiler's own list is replaced by the next Compile.
TEST(RegExprErrors, ErrorsOutliveTheCompilerAndGoWithTheNextCompile)
{
    std::unique_ptr<EcxRegExprError> kept;
    {
        TcxRegExpr expr;
        try {
            expr.Compile(QStringLiteral("*"));
        } catch (const EcxRegExprError& e) {
            // The error is copied onto the heap so it can be inspected after expr leaves scope at
            // the closing brace below.
            kept = std::make_unique<EcxRegExprError>(e);
        }
        // After the throw, expr still holds the failed compile's error.
        ASSERT_EQ(expr.Errors().Count(), 1);
        // A valid pattern compiles without throwing and empties the list.
        expr.Compile(QStringLiteral("a"));
        EXPECT_EQ(expr.Errors().Count(), 0);
        EXPECT_EQ(expr.SourceText(), QStringLiteral("a"));
        // Cleared, the expression keeps neither its text nor an error.
        expr.Clear();
        EXPECT_TRUE(expr.SourceText().isEmpty());
        EXPECT_FALSE(expr.IsCompiled());
    }
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->Errors().Count(), 1);
    EXPECT_EQ(kept->Errors().Items(0).Column, 1);
    EXPECT_EQ(kept->Errors().Items(0).Line, 1);
}

// The localizer maps both the message format and the "Line" prefix by their text. The expected
// message shows the translation applied when the error is raised, with %s still filled with the
// quantifier. "Char" has no entry and stays untranslated.
TEST(RegExprErrors, MessagesAreLookedUpWhenRaised)
{
    auto keys = std::make_unique<platform::TStringList>();
    auto texts = std::make_unique<platform::TStringList>();
    keys->Add("Illegal quantifier '%s'");
    texts->Add("Quantifier '%s' without an item");
    keys->Add("Line");
    texts->Add("L");
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    // The guard clears the localizer even when an assertion fails, so later tests see the
    // untranslated messages.
    const auto restore = qScopeGuard([] { ClearResourceStringsLocalizer(); });
    TcxRegExpr expr;
    EXPECT_EQ(Compiled(expr, QStringLiteral("+")), QStringLiteral("L1, Char1: Quantifier '+' without an item"));
}

// Every matching call needs a compiled expression, and a failed compile leaves none, as the last
// check shows.
TEST(RegExprErrors, MatchingBeforeCompilingRaises)
{
    TcxRegExpr expr;
    QChar c = u'a';
    QString accepted;
    EXPECT_THROW(expr.Next(c), EcxEditError);
    EXPECT_THROW(expr.NextEx(QStringLiteral("a"), accepted), EcxEditError);
    EXPECT_THROW(expr.Prev(), EcxEditError);
    EXPECT_THROW(expr.Reset(), EcxEditError);
    EXPECT_THROW((void)expr.IsFinal(), EcxEditError);
    // EXPECT_THROW cannot inspect the exception, so this call is caught by hand to check the
    // message text.
    try {
        (void)expr.IsStart();
        FAIL() << "IsStart answered without a compiled expression";
    } catch (const EcxEditError& e) {
        EXPECT_STREQ(e.what(), "Regular expression is not compiled");
    }
    (void)Compiled(expr, QStringLiteral("("));
    EXPECT_THROW(expr.Next(c), EcxEditError);
}

// ---- matching -------------------------------------------------------------------------------

struct MatchCase {
    const char* name;
    const char* pattern;
    // Fed to Typed one character at a time.
    const char* typed;
    // Characters accepted, as spelled by the pattern.
    const char* taken;
    // Expected IsFinal after typing.
    bool complete;
    // Defaults to false, so only the case-insensitive entries name it.
    bool caseInsensitive = false;
};

class RegExprMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RegExprMatchTest, TakesAndCompletes)
{
    const MatchCase& c = GetParam();
    const platform::ScopedFormatSettings locale(SeparatorLocale());
    TcxRegExpr expr;
    expr.SetCaseInsensitive(c.caseInsensitive);
    // ASSERT stops the test if compiling fails, since matching on an uncompiled expression would
    // throw.
    ASSERT_EQ(Compiled(expr, QString::fromUtf8(c.pattern)), QString());
    EXPECT_EQ(Typed(expr, QString::fromUtf8(c.typed)), QString::fromUtf8(c.taken));
    EXPECT_EQ(expr.IsFinal(), c.complete);
}

// Each deep block is 60 levels. With the outer block, the deepest part of either combination is
// 61, while adding the two depths would pass the 100 levels that kTooDeep exceeds.
const std::string kDeepA = std::string(60, '(') + "a" + std::string(60, ')');
const std::string kDeepB = std::string(60, '(') + "b" + std::string(60, ')');
const std::string kDeepBlocksSideBySide = "(" + kDeepA + kDeepB + ")";
const std::string kDeepBlocksAsAlternatives = "(" + kDeepA + "|" + kDeepB + ")";

// A few traced entries: for CountedMost, x{2,4} takes four x and refuses the fifth.
// ZeroCountConsumesNothing refuses the x, so only the y is taken. ReferenceThenDigit reads \1 as a
// second a followed by a literal 2. For CaseInsensitiveSpellsAsPattern, "ABC" is accepted but
// reported as "abc". In SeparatorLocale, DecimalSeparator refuses '.' and takes ','.
// SubrangeIgnoresCase shows that a range refuses the other case even in case-insensitive mode.
INSTANTIATE_TEST_SUITE_P(
    Table, RegExprMatchTest,
    ::testing::Values(
        MatchCase{"Digits", "\\d\\d", "1a2", "12", true},
        MatchCase{"NothingTypedIncomplete", "\\d", "", "", false},
        MatchCase{"AlternativeTaken", "ab|cd", "cd", "cd", true},
        MatchCase{"AlternativeLeft", "ab|cd", "ad", "a", false},
        MatchCase{"Star", "a*b", "aaab", "aaab", true},
        MatchCase{"PlusNeedsOne", "a+", "", "", false},
        MatchCase{"OptionalTail", "ab?", "a", "a", true},
        MatchCase{"BlockRepeats", "(ab)+", "abab", "abab", true},
        MatchCase{"BlockHalfway", "(ab)+", "aba", "aba", false},
        MatchCase{"StarAfterPlusWraps", "a+*b", "aab", "aab", true},
        MatchCase{"QuotedWithBlank", "'a b' c", "a bc", "a bc", true},
        MatchCase{"DoubledQuoteInQuotes", "'it''s'", "it's", "it's", true},
        MatchCase{"DoubledQuoteBeforeTheClosingOne", "'a'''", "a''", "a'", true},
        MatchCase{"HexBlank", "a\\x20b", "a b", "a b", true},
        MatchCase{"WordRefusesPunctuation", "\\w", "!-a", "a", true},
        // The largest graph a mask may make: the item and its copies with the block around them.
        MatchCase{"CountAtTheSizeLimit", "a{9995}", "aab", "aa", false},
        MatchCase{"ReferenceRepeatsPattern", "(a|b)\\1", "ab", "ab", true},
        MatchCase{"ReferenceThenDigit", "(a)\\12", "aa2", "aa2", true},
        MatchCase{"ReferenceToOpenBlock", "(a\\1)", "aa", "aa", true},
        MatchCase{"Subrange", "[a-c]+", "abcd", "abc", true},
        MatchCase{"Negated", "[^0-9]", "5x", "x", true},
        MatchCase{"LiteralMinus", "[a-]", "-", "-", true},
        MatchCase{"ClassBesideALiteralMinus", "[a\\d-]+", "a5-b", "a5-", true},
        MatchCase{"Classes", "\\w\\W\\s\\S\\D", "_! xy", "_! xy", true},
        MatchCase{"NotWordRefusesUnderscore", "\\W", "_", "", false},
        MatchCase{"AnyCharacter", ".", "\xC3\xA9", "\xC3\xA9", true},
        MatchCase{"CountedTooFew", "x{2,4}", "x", "x", false},
        MatchCase{"CountedLeast", "x{2,4}", "xx", "xx", true},
        MatchCase{"CountedMost", "x{2,4}", "xxxxx", "xxxx", true},
        MatchCase{"CountedBetween", "x{2,4}", "xxx", "xxx", true},
        MatchCase{"CountedBlockBetween", "(ab){1,3}", "abab", "abab", true},
        // Blocks side by side or as alternatives nest no deeper than the deepest of them.
        MatchCase{"DeepBlocksSideBySide", kDeepBlocksSideBySide.c_str(), "ab", "ab", true},
        MatchCase{"DeepBlocksAsAlternatives", kDeepBlocksAsAlternatives.c_str(), "b", "b", true},
        MatchCase{"CountedUnbounded", "x{2,}", "xxxxx", "xxxxx", true},
        MatchCase{"CountedExactly", "(ab){2}", "ababa", "abab", true},
        MatchCase{"CountedBlockTail", "(ab){1,3}c", "ababc", "ababc", true},
        MatchCase{"ZeroCountConsumesNothing", "x{0}y", "xy", "y", true},
        // Each copy of a counted item keeps its own repetition.
        MatchCase{"CountedCopiesRepeat", "a+{0,1}b", "aaab", "aaab", true},
        MatchCase{"CountedBlockCopiesRepeat", "(ab)+{2}c", "ababababc", "ababababc", true},
        MatchCase{"CountedBlockCopiesMayBeLeftOut", "(a{1,2}*){2}b", "b", "b", true},
        // A counted range inside a block that is copied (by a count or a reference) keeps its
        // optional tail in every copy.
        MatchCase{"CountedRangeCopiesKeepTheirOptionalTail", "(x{1,2}){2}y", "xxy", "xxy", true},
        MatchCase{"ReferencedRangeKeepsItsOptionalTail", "(x{1,2})\\1y", "xxy", "xxy", true},
        // A block that can match nothing may be left out at the end, like an item with "?".
        MatchCase{"BlockThatCanBeEmptyMayBeLeftOut", "a(b?)", "a", "a", true},
        MatchCase{"BlockWhoseLaterAlternativeCanBeEmptyMayBeLeftOut", "a(b|c?)", "a", "a", true},
        MatchCase{"CountedZeroOrOneMayBeLeftOut", "[a-c]{2}[y-z]{0,1}", "ab", "ab", true},
        MatchCase{"CountedZeroOrOneTaken", "[a-c]{2}[y-z]{0,1}", "aby", "aby", true},
        MatchCase{"WholeMaskCanBeEmpty", "(a?)", "", "", true},
        MatchCase{"EmptyBlockAfterItsContent", "a(b?)", "ab", "ab", true},
        MatchCase{"Thousands", "\\d{1,3}(','\\d{3})*", "1,234", "1,234", true},
        MatchCase{"DateSeparatorFromLocale", "\\d\\d/\\d\\d", "12/.34", "12.34", true},
        MatchCase{"TimeSeparatorFromLocale", "\\d:\\d", "1:h2", "1h2", true},
        MatchCase{"DecimalSeparator", "\\d\\p\\d", "1.,2", "1,2", true},
        MatchCase{"CaseSensitiveRefuses", "x", "X", "", false},
        MatchCase{"CaseInsensitiveSpellsAsPattern", "abc", "ABC", "abc", true, true},
        // The negated set refuses B through its b; the range must still see B as typed.
        MatchCase{"NegatedSetDoesNotRewriteForTheNext", "([^b]|[A-Z])", "B", "B", true, true},
        MatchCase{"NegatedSetRefusesOtherCase", "[^b]", "B", "", false, true},
        MatchCase{"SubrangeIgnoresCase", "[a-z]", "A", "", false, true},
        MatchCase{"TypedSpellingKeptWhenTakenAsTyped", "(A|a)", "a", "a", true, true},
        // Spelled as the symbol, the a would no longer be taken by the range when checked again.
        MatchCase{"RangeKeepsTypedSpelling", "(A|[a-z]b)", "ab", "ab", true, true},
        // Any state taking the character as typed keeps it so, whatever the states after it do.
        MatchCase{"TypedSpellingKeptWhenATakerBetweenSymbolsTakesItAsTyped", "(A1|[a-z]2|A3)", "a2", "a2", true, true},
        MatchCase{"OnlySymbolsSpell", "(xA|yA)", "xa", "xA", true, true},
        MatchCase{"EnumerationSpells", "[xyz]+", "XyZ", "xyz", true, true},
        MatchCase{"NonAsciiCase", "\xC3\xA9", "\xC3\x89", "\xC3\xA9", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Patterns whose repetitions can take no character link cycles of transitions that take none;
// compiling and typing must still end.
class RegExprEmptyCycleTest : public ::testing::TestWithParam<MatchCase> {};

// After typing, auto-completion is switched on and every step is undone. Reaching the start shows
// that both walks through the cycles of empty transitions end.
TEST_P(RegExprEmptyCycleTest, Finishes)
{
    const MatchCase& c = GetParam();
    TcxRegExpr expr;
    ASSERT_EQ(Compiled(expr, QString::fromUtf8(c.pattern)), QString());
    EXPECT_EQ(Typed(expr, QString::fromUtf8(c.typed)), QString::fromUtf8(c.taken));
    EXPECT_EQ(expr.IsFinal(), c.complete);
    // Completing and stepping back walk the same cycles.
    expr.SetAutoComplete(true);
    // Prev returns false once nothing is left to undo, which ends the empty loop.
    while (expr.Prev()) {
    }
    EXPECT_TRUE(expr.IsStart());
}

// OptionalCounted takes three a, one for each counted copy, and refuses the fourth.
// EmptyCountUnbounded refuses the x because x{0} takes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, RegExprEmptyCycleTest,
    ::testing::Values(MatchCase{"OptionalUnbounded", "(a?){0,}", "aaa", "aaa", true},
                      MatchCase{"OptionalAtLeastOne", "(a?){1,}b", "aab", "aab", true},
                      MatchCase{"OptionalSkippedWhole", "(a?){1,}b", "b", "b", true},
                      MatchCase{"OptionalCounted", "(a?){3}", "aaaa", "aaa", true},
                      MatchCase{"OptionalRange", "(a?){2,5}c", "aac", "aac", true},
                      MatchCase{"NestedUnbounded", "((a?){0,}){2,}", "aaaa", "aaaa", true},
                      MatchCase{"TwoOptionals", "((a?)(b?)){0,}c", "abbac", "abbac", true},
                      MatchCase{"EmptyCountUnbounded", "(x{0}){0,}y", "xy", "y", true},
                      MatchCase{"EmptyAlternativeBlock", "(a|b?){1,}c", "abbc", "abbc", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every a may be any of the optional ones: each step reaches all of them through the runs of
// optional items, once each.
TEST(RegExprMatch, LongRunsOfOptionalItems)
{
    // 1000 optional blocks in a row.
    QString blocks;
    for (int i = 0; i < 1000; ++i) blocks += QStringLiteral("(a?)");
    TcxRegExpr expr;
    ASSERT_EQ(Compiled(expr, blocks), QString());
    // Each block takes one a, so the 1001st a is refused and the mask is already complete.
    EXPECT_EQ(Typed(expr, QString(1001, u'a')), QString(1000, u'a'));
    EXPECT_TRUE(expr.IsFinal());

    QString options;
    for (int i = 0; i < 1000; ++i) options += QStringLiteral("a?");
    // Compiling again on the same expression replaces the blocks pattern. The trailing b is
    // required, so the new mask is not final before anything is typed.
    ASSERT_EQ(Compiled(expr, options + u'b'), QString());
    EXPECT_FALSE(expr.IsFinal());
    // The 1001st a is refused here as well, and the b is still taken after all the optional items.
    EXPECT_EQ(Typed(expr, QString(1001, u'a') + u'b'), QString(1000, u'a') + u'b');
    EXPECT_TRUE(expr.IsFinal());
}

// Unlike Next, NextEx reports accepted characters in the case they were typed. The refused x is
// left out, and the rest completes the mask.
TEST(RegExprMatch, NextExReportsCharactersAsTyped)
{
    TcxRegExpr expr;
    expr.SetCaseInsensitive(true);
    ASSERT_EQ(Compiled(expr, QStringLiteral("abc")), QString());
    QString accepted;
    expr.NextEx(QStringLiteral("AxBC"), accepted);
    EXPECT_EQ(accepted, QStringLiteral("ABC"));
    EXPECT_TRUE(expr.IsFinal());
}

// A refused character leaves both the state and the character unchanged, so matching goes on from
// where it was. Prev undoes one accepted character per call and returns false at the start.
TEST(RegExprMatch, RefusedCharacterChangesNothing)
{
    TcxRegExpr expr;
    ASSERT_EQ(Compiled(expr, QStringLiteral("ab")), QString());
    QChar c = u'a';
    ASSERT_TRUE(expr.Next(c));
    c = u'x';
    EXPECT_FALSE(expr.Next(c));
    // Next did not rewrite the refused character.
    EXPECT_EQ(c, QChar(u'x'));
    c = u'b';
    EXPECT_TRUE(expr.Next(c));
    EXPECT_TRUE(expr.IsFinal());
    EXPECT_TRUE(expr.Prev());
    EXPECT_TRUE(expr.Prev());
    EXPECT_TRUE(expr.IsStart());
    EXPECT_FALSE(expr.Prev());
}

// Reset discards every accepted character, so afterwards Prev has nothing to undo.
TEST(RegExprMatch, ResetReturnsToStart)
{
    TcxRegExpr expr;
    ASSERT_EQ(Compiled(expr, QStringLiteral("\\d+")), QString());
    EXPECT_EQ(Typed(expr, QStringLiteral("123")), QStringLiteral("123"));
    expr.Reset();
    EXPECT_TRUE(expr.IsStart());
    EXPECT_FALSE(expr.IsFinal());
    EXPECT_FALSE(expr.Prev());
}

// The time separator is looked up from the current settings at each keystroke, while \p was fixed
// to the decimal separator when the pattern compiled.
TEST(RegExprMatch, SeparatorsFollowTheLocaleBetweenKeystrokes)
{
    TcxRegExpr expr;
    platform::TFormatSettings settings = SeparatorLocale();
    auto locale = std::make_unique<platform::ScopedFormatSettings>(settings);
    ASSERT_EQ(Compiled(expr, QStringLiteral("\\d:\\d\\p")), QString());
    QChar c = u'1';
    ASSERT_TRUE(expr.Next(c));
    settings.TimeSeparator = '#';
    settings.DecimalSeparator = '!';
    // The old scope ends before the new settings are applied, so the two scopes never overlap.
    locale.reset();
    locale = std::make_unique<platform::ScopedFormatSettings>(settings);
    c = u'h';
    // 'h' was the time separator at compile time but is refused now.
    EXPECT_FALSE(expr.Next(c));
    c = u'#';
    EXPECT_TRUE(expr.Next(c));
    // The new decimal separator '!' is refused, and the compile-time ',' is taken.
    EXPECT_EQ(Typed(expr, QStringLiteral("2!,")), QStringLiteral("2,"));  // \p was read when compiling
}

// ---- completing forced characters ------------------------------------------------------------

class RegExprAutoCompleteTest : public ::testing::Test {
protected:
    // Each inserted literal is logged as '+' followed by the character, and each removed literal
    // as '-'.
    void SetUp() override
    {
        expr.OnLiteralInserted = [this](QChar c) { log += u'+' + QString(c); };
        expr.OnLiteralRemoved = [this] { log += u'-'; };
    }
    // Returns the log and empties it, so each check sees only the events since the previous one.
    QString Take()
    {
        QString taken = log;
        log.clear();
        return taken;
    }
    TcxRegExpr expr;
    QString log;
};

// Blanks outside quotes are ignored, so the mask is "(", three digits, ")-" and a digit. Compiling
// with auto-completion on inserts the leading "(" at once. The third digit forces ")" and "-".
// Undoing the last digit removes no literal, while undoing the 3 removes both forced literals.
// Typing the 3 again forces them anew.
TEST_F(RegExprAutoCompleteTest, InsertsForcedLiteralsAndTakesThemBack)
{
    expr.SetAutoComplete(true);
    ASSERT_EQ(Compiled(expr, QStringLiteral("'(' \\d\\d\\d ')-' \\d")), QString());
    EXPECT_EQ(Take(), QStringLiteral("+("));
    EXPECT_EQ(Typed(expr, QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(Take(), QString());
    EXPECT_EQ(Typed(expr, QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(Take(), QStringLiteral("+)+-"));
    EXPECT_EQ(Typed(expr, QStringLiteral("4")), QStringLiteral("4"));
    EXPECT_TRUE(expr.IsFinal());
    EXPECT_TRUE(expr.Prev());  // the 4
    EXPECT_EQ(Take(), QString());
    EXPECT_TRUE(expr.Prev());  // the 3, with the hyphen and the parenthesis before it
    EXPECT_EQ(Take(), QStringLiteral("--"));
    EXPECT_EQ(Typed(expr, QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(Take(), QStringLiteral("+)+-"));
}

// Completion works with no one told of the characters it forces.
TEST(RegExprAutoCompleteUnheard, CompletesWithNoOneListening)
{
    // Neither OnLiteralInserted nor OnLiteralRemoved is set here.
    TcxRegExpr expr;
    expr.SetAutoComplete(true);
    ASSERT_EQ(Compiled(expr, QStringLiteral("'ab'\\d'-'")), QString());
    // The "ab" and the trailing '-' are completed without being typed, so the single digit
    // finishes the mask.
    EXPECT_EQ(Typed(expr, QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_TRUE(expr.IsFinal());
}

TEST_F(RegExprAutoCompleteTest, SwitchingOnCompletesAtOnce)
{
    // Auto-completion is still off, so compiling inserts nothing.
    ASSERT_EQ(Compiled(expr, QStringLiteral("'ab'\\d")), QString());
    EXPECT_EQ(Take(), QString());
    expr.SetAutoComplete(true);
    // Switching it on inserts the leading literals immediately, without waiting for a keystroke.
    EXPECT_EQ(Take(), QStringLiteral("+a+b"));
}

TEST_F(RegExprAutoCompleteTest, ChoiceStopsCompletion)
{
    expr.SetAutoComplete(true);
    // After the digit, the two alternatives begin with different literals, so no character is
    // forced.
    ASSERT_EQ(Compiled(expr, QStringLiteral("\\d('a'|'b')")), QString());
    EXPECT_EQ(Typed(expr, QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_EQ(Take(), QString());
}

TEST_F(RegExprAutoCompleteTest, SeparatorsAreForcedToo)
{
    const platform::ScopedFormatSettings locale(SeparatorLocale());
    expr.SetAutoComplete(true);
    // The date separator that is forced is the locale's '.', not the mask's '/'.
    ASSERT_EQ(Compiled(expr, QStringLiteral("\\d\\d/\\d\\d")), QString());
    EXPECT_EQ(Typed(expr, QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(Take(), QStringLiteral("+."));
}

// NextEx never inserts forced literals, so the '-' has to be typed. Each call sets accepted to
// that call's characters only, which is why the second call reports "-2" and not "1-2".
TEST_F(RegExprAutoCompleteTest, NextExDoesNotComplete)
{
    expr.SetAutoComplete(true);
    ASSERT_EQ(Compiled(expr, QStringLiteral("\\d'-'\\d")), QString());
    QString accepted;
    expr.NextEx(QStringLiteral("1"), accepted);
    EXPECT_EQ(Take(), QString());
    expr.NextEx(QStringLiteral("-2"), accepted);
    EXPECT_EQ(accepted, QStringLiteral("-2"));
    EXPECT_TRUE(expr.IsFinal());
}

}  // namespace
