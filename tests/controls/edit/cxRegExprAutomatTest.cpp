/*
 * Tests the regular-expression automaton of the edit control: character classes, sets of states,
 * stepping forward and back, and completion with forced literals. Small helpers build parser
 * graphs by hand: simple items with quantifiers, alternatives in sequence, blocks and top-level
 * alternatives. Each automaton is built from such a graph and an events object. Class checks run
 * from a parameter table under scoped format settings that fix the date and time separators.
 * Completion tests record literal insertions and removals through the event callbacks and compare
 * that record after each step.
 */
#include "controls/edit/cxRegExpr_Automat.h"
#include "controls/edit/cxRegExpr_Tree.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

using namespace cx;

namespace {

using ItemPtr = std::unique_ptr<TcxRegExprParserItem>;
using Q = TcxRegExprQuantifier;

// ---- graphs built by hand, as the parser builds them -----------------------------------------

ItemPtr Chars(std::unique_ptr<TcxRegExprItem> item, Q quantifier = Q::qkNone)
{
    // Wraps one character class in a parser item; the default qkNone means the class is taken
    // exactly once.
    auto simple = std::make_unique<TcxRegExprParserSimpleItem>(std::move(item));
    simple->SetQuantifier(quantifier);
    return simple;
}

// A symbol that must be typed as given, up to case folding when case-insensitive.
ItemPtr Sym(char16_t c, Q quantifier = Q::qkNone) { return Chars(std::make_unique<TcxRegExprSymbol>(c), quantifier); }
ItemPtr Digit(Q quantifier = Q::qkNone) { return Chars(std::make_unique<TcxRegExprDigit>(false), quantifier); }

// Seq() with no items builds an empty alternative, which passes without taking a character.
template <class... Items>
std::unique_ptr<TcxRegExprParserAlt> Seq(Items... items)
{
    // The fold below adds the items in argument order, so the order of arguments is the order of
    // the sequence.
    auto alt = std::make_unique<TcxRegExprParserAlt>();
    (alt->Add(std::move(items)), ...);
    return alt;
}

template <class... Alts>
ItemPtr Block(Q quantifier, Alts... alts)
{
    // Block(q) with no alternatives builds a group that nothing can pass, which ForcedCycleEnds
    // relies on.
    auto block = std::make_unique<TcxRegExprParserBlockItem>();
    (block->Alternatives().Add(std::move(alts)), ...);
    block->SetQuantifier(quantifier);
    return block;
}

template <class... Alts>
std::unique_ptr<TcxRegExprParserAlts> Top(Alts... alts)
{
    // The root of the graph; each argument is one top-level alternative.
    auto top = std::make_unique<TcxRegExprParserAlts>();
    (top->Add(std::move(alts)), ...);
    return top;
}

std::unique_ptr<TcxRegExprItem> Enumeration(bool negated, std::initializer_list<char16_t> symbols)
{
    // Each listed symbol becomes a member of the set; with negated set, the set takes what none of
    // its members takes.
    auto enumeration = std::make_unique<TcxRegExprUserEnumeration>(negated);
    for (char16_t c : symbols) enumeration->Add(std::make_unique<TcxRegExprSymbol>(c));
    return enumeration;
}

// Feeds `text`: the characters taken, as the automaton spells them.
QString Typed(TcxRegExprAutomat& automat, const QString& text, bool caseInsensitive = false)
{
    // Next may rewrite c to the spelling the automaton uses, so the result shows that spelling,
    // not the input.
    QString taken;
    for (QChar c : text)
        if (automat.Next(c, caseInsensitive)) taken += c;
    return taken;
}

platform::TFormatSettings Separators(char date, char time)
{
    // Starts from the Dot settings and overrides only the two separators, so the other fields keep
    // their Dot values.
    platform::TFormatSettings settings = platform::TFormatSettings::Dot();
    settings.DateSeparator = date;
    settings.TimeSeparator = time;
    return settings;
}

// ---- character classes ----------------------------------------------------------------------

struct ClassCase {
    const char* name;
    // A factory rather than an item, so every check in a case gets a fresh item.
    std::unique_ptr<TcxRegExprItem> (*make)();
    // The character handed to Matches, which may rewrite it.
    char16_t typed;
    bool caseInsensitive;
    bool matches;
    char16_t spelled;  // `ch` afterwards
};

class RegExprClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(RegExprClassTest, Matches)
{
    const ClassCase& c = GetParam();
    // Fixes the date separator to '.' and the time separator to 'h', so the separator rows do not
    // depend on the machine's locale.
    const platform::ScopedFormatSettings locale(Separators('.', 'h'));
    QChar ch = c.typed;
    EXPECT_EQ(c.make()->Matches(ch, c.caseInsensitive), c.matches);
    EXPECT_EQ(ch, QChar(c.spelled));
    // A fresh copy of the typed character, since the first Matches may have rewritten ch; the
    // clone must give the same answer.
    QChar again = c.typed;
    EXPECT_EQ(c.make()->Clone()->Matches(again, c.caseInsensitive), c.matches);
}

// Templates turn each parameter into its own plain function, which fits the function-pointer field
// of ClassCase.
template <char16_t C>
std::unique_ptr<TcxRegExprItem> SymbolOf() { return std::make_unique<TcxRegExprSymbol>(C); }
template <bool Negated>
std::unique_ptr<TcxRegExprItem> DigitSet() { return std::make_unique<TcxRegExprDigit>(Negated); }
template <bool Negated>
std::unique_ptr<TcxRegExprItem> WordSet() { return std::make_unique<TcxRegExprIdLetter>(Negated); }
template <bool Negated>
std::unique_ptr<TcxRegExprItem> BlankSet() { return std::make_unique<TcxRegExprSpace>(Negated); }
// Both ends of the subrange count as inside, as the SubrangeEnds row checks.
std::unique_ptr<TcxRegExprItem> AtoC() { return std::make_unique<TcxRegExprSubrange>(u'a', u'c'); }
std::unique_ptr<TcxRegExprItem> NotB() { return Enumeration(true, {u'b'}); }
std::unique_ptr<TcxRegExprItem> XorY() { return Enumeration(false, {u'x', u'y'}); }
std::unique_ptr<TcxRegExprItem> AnyOne() { return std::make_unique<TcxRegExprAll>(); }
std::unique_ptr<TcxRegExprItem> DateSep() { return std::make_unique<TcxRegExprDateSeparator>(); }
std::unique_ptr<TcxRegExprItem> TimeSep() { return std::make_unique<TcxRegExprTimeSeparator>(); }

// The name field becomes the test name suffix. SubrangeIgnoresCase shows that a subrange does not
// fold case: B is refused by a-c even when case-insensitive. SymbolSpellsItself shows that a match
// rewrites A to the symbol's own a.
INSTANTIATE_TEST_SUITE_P(
    Table, RegExprClassTest,
    ::testing::Values(ClassCase{"SymbolSame", SymbolOf<u'a'>, u'a', false, true, u'a'},
                      ClassCase{"SymbolOtherCase", SymbolOf<u'a'>, u'A', false, false, u'A'},
                      ClassCase{"SymbolSpellsItself", SymbolOf<u'a'>, u'A', true, true, u'a'},
                      ClassCase{"SymbolNonAscii", SymbolOf<u'\u00E9'>, u'\u00C9', true, true, u'\u00E9'},
                      ClassCase{"SubrangeInside", AtoC, u'b', false, true, u'b'},
                      ClassCase{"SubrangeEnds", AtoC, u'c', false, true, u'c'},
                      ClassCase{"SubrangeIgnoresCase", AtoC, u'B', true, false, u'B'},
                      ClassCase{"Digit", DigitSet<false>, u'7', false, true, u'7'},
                      ClassCase{"NotDigit", DigitSet<true>, u'7', false, false, u'7'},
                      ClassCase{"NotDigitLetter", DigitSet<true>, u'x', false, true, u'x'},
                      ClassCase{"WordUnderscore", WordSet<false>, u'_', false, true, u'_'},
                      ClassCase{"WordZero", WordSet<false>, u'0', false, true, u'0'},
                      ClassCase{"WordUpperZ", WordSet<false>, u'Z', false, true, u'Z'},
                      ClassCase{"WordNonAscii", WordSet<false>, u'\u00E9', false, false, u'\u00E9'},
                      ClassCase{"NotWordDot", WordSet<true>, u'.', false, true, u'.'},
                      ClassCase{"BlankNul", BlankSet<false>, u'\0', false, true, u'\0'},
                      ClassCase{"BlankFormFeed", BlankSet<false>, u'\f', false, true, u'\f'},
                      ClassCase{"BlankTab", BlankSet<false>, u'\t', false, true, u'\t'},
                      ClassCase{"BlankCarriageReturn", BlankSet<false>, u'\r', false, true, u'\r'},
                      ClassCase{"VerticalTabIsNotBlank", BlankSet<false>, u'\v', false, false, u'\v'},
                      ClassCase{"NotBlank", BlankSet<true>, u'x', false, true, u'x'},
                      ClassCase{"EnumerationSpells", XorY, u'Y', true, true, u'y'},
                      ClassCase{"EnumerationRefuses", XorY, u'z', true, false, u'z'},
                      // Its b takes the B, so the negated set refuses it and leaves it as typed.
                      ClassCase{"NegatedRefusesOtherCase", NotB, u'B', true, false, u'B'},
                      ClassCase{"NegatedTakes", NotB, u'c', true, true, u'c'},
                      ClassCase{"All", AnyOne, u'\u2603', false, true, u'\u2603'},
                      ClassCase{"DateSeparator", DateSep, u'.', false, true, u'.'},
                      ClassCase{"SlashIsNotTheDateSeparator", DateSep, u'/', false, false, u'/'},
                      ClassCase{"TimeSeparator", TimeSep, u'h', true, true, u'h'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegExprStates, DefiniteCharacter)
{
    // The date separator is set to '-', so it forces the same character as the '-' symbols.
    const platform::ScopedFormatSettings locale(Separators('-', ':'));
    TcxRegExprSimpleState a1(std::make_unique<TcxRegExprSymbol>(u'-')), a2(std::make_unique<TcxRegExprSymbol>(u'-'));
    TcxRegExprSimpleState date(std::make_unique<TcxRegExprDateSeparator>());
    TcxRegExprSimpleState digit(std::make_unique<TcxRegExprDigit>(false));
    TcxRegExprSimpleState b(std::make_unique<TcxRegExprSymbol>(u'b'));
    // Builds a set from the given states and asks whether all of them force one single character.
    const auto definite = [](std::initializer_list<const TcxRegExprSimpleState*> members, QChar& ch) {
        TcxRegExprStates set;
        for (const TcxRegExprSimpleState* state : members) set.Add(state);
        return set.DefiniteChar(ch);
    };
    QChar ch;
    // Two '-' symbols and the date separator agree on '-', and duplicates do not break the
    // agreement.
    EXPECT_TRUE(definite({&a1, &a2, &date}, ch));
    EXPECT_EQ(ch, QChar(u'-'));
    // An empty set forces nothing.
    EXPECT_FALSE(definite({}, ch));
    // The members force different characters, '-' and b.
    EXPECT_FALSE(definite({&a1, &b}, ch));
    // A digit class accepts ten characters, so it forces none.
    EXPECT_FALSE(definite({&digit}, ch));
    // A state that takes no character (the end) leaves nothing forced.
    const TcxRegExprSimpleState end(nullptr);
    EXPECT_FALSE(definite({&a1, &end}, ch));
    {
        const platform::ScopedFormatSettings other(Separators('/', ':'));
        // With '/' as the date separator, it no longer agrees with the '-' symbol.
        EXPECT_FALSE(definite({&a1, &date}, ch));
    }
    // The time separator forces the locale's own.
    TcxRegExprSimpleState time(std::make_unique<TcxRegExprTimeSeparator>());
    EXPECT_TRUE(definite({&time}, ch));
    EXPECT_EQ(ch, QChar(u':'));
}

// A set is final when any of its states is, wherever it stands in the set.
TEST(RegExprStates, FinalWhenAnyStateIs)
{
    TcxRegExprSimpleState a(std::make_unique<TcxRegExprSymbol>(u'a')), b(std::make_unique<TcxRegExprSymbol>(u'b'));
    // Only b is final, so the set turns final only once b is added.
    b.MarkFinal();
    TcxRegExprStates set;
    set.Add(&a);
    EXPECT_FALSE(set.AnyFinal());
    set.Add(&b);
    EXPECT_TRUE(set.AnyFinal());
}

// ---- the automaton --------------------------------------------------------------------------

TEST(RegExprAutomat, RefusedCharacterChangesNothing)
{
    TcxRegExprLiteralEvents events;
    TcxRegExprAutomat automat(Top(Seq(Sym(u'a'), Sym(u'b'))), events);
    // A new automaton stands at the start with no history, so Prev has nothing to undo.
    EXPECT_TRUE(automat.IsStart());
    EXPECT_FALSE(automat.IsFinal());
    EXPECT_FALSE(automat.Prev());
    QChar c = u'x';
    // A refused character leaves the history unchanged.
    EXPECT_FALSE(automat.Next(c, false));
    EXPECT_EQ(automat.HistoryCount(), 0);
    // The x is dropped in the middle, and the a and b are each recorded as one history entry.
    EXPECT_EQ(Typed(automat, QStringLiteral("axb")), QStringLiteral("ab"));
    EXPECT_EQ(automat.HistoryCount(), 2);
    EXPECT_TRUE(automat.IsFinal());
    // Prev undoes only the b, leaving the automaton after the a, which is not final.
    EXPECT_TRUE(automat.Prev());
    EXPECT_FALSE(automat.IsFinal());
    // Reset clears the whole history and returns to the start.
    automat.Reset();
    EXPECT_EQ(automat.HistoryCount(), 0);
    EXPECT_TRUE(automat.IsStart());
}

TEST(RegExprAutomat, StartIsFinalWhenEverythingMayBeLeftOut)
{
    TcxRegExprLiteralEvents events;
    // In a?\d*, both parts may be left out, so the empty input already matches.
    TcxRegExprAutomat optional(Top(Seq(Sym(u'a', Q::qkQuestion), Digit(Q::qkStar))), events);
    EXPECT_TRUE(optional.IsFinal());
    // In \d+, at least one digit is needed, so the start is not final.
    TcxRegExprAutomat required(Top(Seq(Sym(u'a', Q::qkQuestion), Digit(Q::qkPlus))), events);
    EXPECT_FALSE(required.IsFinal());
}

// ([^b]|[A-Z]) case-insensitively: the negated set refuses B through its b, and the range must
// still see the B as typed.
TEST(RegExprAutomat, EveryStateTestsTheCharacterAsTyped)
{
    TcxRegExprLiteralEvents events;
    // The block holds [^b] and [A-Z] as two alternatives.
    TcxRegExprAutomat automat(Top(Seq(Block(Q::qkNone, Seq(Chars(Enumeration(true, {u'b'}))),
                                            Seq(Chars(std::make_unique<TcxRegExprSubrange>(u'A', u'Z')))))),
                              events);
    // B reaches the range unchanged, so B is taken and stays upper case.
    EXPECT_EQ(Typed(automat, QStringLiteral("B"), true), QStringLiteral("B"));
    EXPECT_TRUE(automat.IsFinal());
}

// A repeated block that may take nothing links its exit to its entry and its entry to its exit.
TEST(RegExprAutomat, CyclesOfEmptyTransitionsEnd)
{
    TcxRegExprLiteralEvents events;
    // The graph is (a?|())*b: both alternatives can be empty, giving empty transitions that lead
    // back round the loop.
    TcxRegExprAutomat automat(Top(Seq(Block(Q::qkStar, Seq(Sym(u'a', Q::qkQuestion)), Seq(Block(Q::qkNone, Seq()))),
                                      Sym(u'b'))),
                              events);
    // The x is refused inside the loop, and the a after it is still taken by the same loop.
    EXPECT_EQ(Typed(automat, QStringLiteral("aaxab")), QStringLiteral("aaab"));
    EXPECT_TRUE(automat.IsFinal());
    // After b, the end is reached and no next state remains.
    EXPECT_EQ(automat.AllNext().Count(), 0);
}

// (a|a)b after an a: both a states lead to the one b, which is one next state, not two; a
// completion compares these sets to find where a forced loop comes round again.
TEST(RegExprAutomat, AStateReachedFromTwoMembersIsOneNextState)
{
    TcxRegExprLiteralEvents events;
    // The graph is (a|a)b.
    TcxRegExprAutomat automat(Top(Seq(Block(Q::qkNone, Seq(Sym(u'a')), Seq(Sym(u'a'))), Sym(u'b'))), events);
    EXPECT_EQ(Typed(automat, QStringLiteral("a")), QStringLiteral("a"));
    const TcxRegExprStates next = automat.AllNext();
    // The two a states lead to the same b state, so the set holds it once.
    ASSERT_EQ(next.Count(), 1);
    QChar ch;
    EXPECT_TRUE(next.DefiniteChar(ch));
    EXPECT_EQ(ch, QLatin1Char('b'));
}

class RegExprCompletionTest : public ::testing::Test {
protected:
    RegExprCompletionTest()
    {
        // Insertions are recorded as '+' and the character; each removal is recorded as a lone
        // '-'.
        events.OnLiteralInserted = [this](QChar c) { log += u'+' + QString(c); };
        events.OnLiteralRemoved = [this] { log += u'-'; };
    }
    // Returns the record so far and clears it, so each check sees only the latest steps.
    QString Take() { return std::exchange(log, QString()); }

    TcxRegExprLiteralEvents events;
    QString log;
};

// '(' \d\d ')-' \d: the literals come in as soon as they are forced, and go again with the
// character typed before them.
TEST_F(RegExprCompletionTest, ForcedLiteralsComeAndGo)
{
    TcxRegExprAutomat automat(Top(Seq(Sym(u'('), Digit(), Digit(), Sym(u')'), Sym(u'-'), Digit())), events);
    // At the start, '(' is the only possible character, so completion inserts it.
    automat.CompleteForward();
    EXPECT_EQ(Take(), QStringLiteral("+("));
    EXPECT_EQ(Typed(automat, QStringLiteral("1")), QStringLiteral("1"));
    automat.CompleteForward();
    // A digit is expected next, and a digit class forces nothing.
    EXPECT_EQ(Take(), QString());
    EXPECT_EQ(Typed(automat, QStringLiteral("2")), QStringLiteral("2"));
    automat.CompleteForward();
    // After the second digit, ')' and then '-' are forced one after the other.
    EXPECT_EQ(Take(), QStringLiteral("+)+-"));
    automat.RetreatOverLiterals();
    // Both inserted literals are removed, one '-' each, and the typed 2 stays.
    EXPECT_EQ(Take(), QStringLiteral("--"));
    // Once the literals are gone, Prev undoes the typed 2 itself.
    EXPECT_TRUE(automat.Prev());  // the 2
    EXPECT_EQ(Typed(automat, QStringLiteral("7")), QStringLiteral("7"));
    automat.CompleteForward();
    EXPECT_EQ(Typed(automat, QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_TRUE(automat.IsFinal());
    automat.CompleteForward();
    automat.RetreatOverLiterals();  // the 3 was typed: nothing to take back
    // This is the record from the completion after the 7. After the 3 the automaton is final, so
    // nothing more is inserted, and the last entry was typed, so nothing is removed.
    EXPECT_EQ(Take(), QStringLiteral("+)+-"));
}

// A literal that could also be left out is a choice: it is neither typed nor taken back.
TEST_F(RegExprCompletionTest, OptionalLiteralsStayTheUsers)
{
    // The graph is \d %? !: after the digit, either % or ! may come.
    TcxRegExprAutomat automat(Top(Seq(Digit(), Sym(u'%', Q::qkQuestion), Sym(u'!'))), events);
    EXPECT_EQ(Typed(automat, QStringLiteral("5")), QStringLiteral("5"));
    automat.CompleteForward();
    // Two characters are possible, so nothing is forced.
    EXPECT_EQ(Take(), QString());
    EXPECT_EQ(Typed(automat, QStringLiteral("%")), QStringLiteral("%"));
    automat.CompleteForward();
    // After the typed %, only ! can follow, so it is inserted.
    EXPECT_EQ(Take(), QStringLiteral("+!"));
    automat.RetreatOverLiterals();
    // The first retreat removes the inserted !; the second stops at the typed %.
    EXPECT_EQ(Take(), QStringLiteral("-"));
    automat.RetreatOverLiterals();
    EXPECT_EQ(Take(), QString());
}

TEST_F(RegExprCompletionTest, FinalStateInsertsNothing)
{
    // After 5 the match is already complete, so the optional x is not inserted.
    TcxRegExprAutomat automat(Top(Seq(Digit(), Sym(u'x', Q::qkQuestion))), events);
    EXPECT_EQ(Typed(automat, QStringLiteral("5")), QStringLiteral("5"));
    automat.CompleteForward();
    EXPECT_EQ(Take(), QString());
}

// A loop followed by a block without alternatives, which nothing can ever pass: the loop forces
// its characters for ever; the completion ends where the sets come round again, whether the loop
// comes back to the set it started from at once ((a)+) or after a few steps ((ab)+).
TEST_F(RegExprCompletionTest, ForcedCycleEnds)
{
    const struct {
        const char* name;
        std::unique_ptr<TcxRegExprParserAlt> (*loop)();
        // The record expected after completing from the start; retreated is the record expected
        // after retreating.
        const char* completed;  // forced from the start
        const char* retreated;
    } cases[] = {
        {"(a)+", [] { return Seq(Sym(u'a')); }, "+a", "-"},
        {"(ab)+", [] { return Seq(Sym(u'a'), Sym(u'b')); }, "+a+b", "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The graph is (loop)+ followed by a block with no alternatives, so the match can never
        // end.
        TcxRegExprAutomat automat(Top(Seq(Block(Q::qkPlus, c.loop()), Block(Q::qkNone))), events);
        // Each forced character is inserted once, until the set of states repeats: a for (a)+, and
        // a then b for (ab)+.
        automat.CompleteForward();
        EXPECT_EQ(Take(), QString::fromUtf8(c.completed));
        // The empty block blocks the way to the end, so the automaton is still not final.
        EXPECT_FALSE(automat.IsFinal());
        automat.RetreatOverLiterals();
        EXPECT_EQ(Take(), QString::fromUtf8(c.retreated));
        // Every inserted literal was forced, so retreating removes them all and returns to the
        // start.
        EXPECT_TRUE(automat.IsStart());
    }
}

}  // namespace
