// The compiler of regular-expression masks: lexer, parser and the operations of TcxRegExpr.
#include "controls/edit/cxRegExpr.h"
#include "controls/edit/cxRegExpr_Tree.h"

#include "controls/core/cxClasses.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace cx {

namespace {

// Code 0 counts as blank along with space, tab, LF, FF and CR, so an all-null source is rejected
// as empty and nulls between lexems are skipped.
bool IsBlank(QChar c)
{
    switch (c.unicode()) {
    case u' ': case 0: case u'\t': case u'\n': case u'\f': case u'\r': return true;
    default: return false;
    }
}

bool IsDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Gives 0 to 15 for 0-9, A-F and a-f, and -1 otherwise, which ReadEscape reports. Example: 'c'
// gives 99 - 97 + 10 = 12.
int HexDigitValue(QChar c)
{
    if (IsDecimalDigit(c)) return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    return -1;
}

// Appends an error with its text looked up now, so that a localizer's replacement is used.
void AddError(TcxRegExprErrors& errors, const TResStringRec& text, const QString& argument, int line, int column)
{
    QString message = LoadLocalizedString(text);
    // QString::replace substitutes every %s; a null argument leaves the text as it is, while an
    // empty one removes the placeholder.
    if (!argument.isNull()) message.replace(QStringLiteral("%s"), argument);
    errors.Add({column, line, message});
}

const QString kQuoteArgument = QStringLiteral(" ' ");

// ---- lexer ----------------------------------------------------------------------------------

class TLexer {
public:
    // Holds references only, so the text and both lists must outlive the lexer. Lines count from 1
    // and columns from 0, so the first character read is at column 1.
    TLexer(const QString& text, TcxLexems& lexems, TcxRegExprErrors& errors)
        : m_text(text), m_lexems(lexems), m_errors(errors) {}

    // Each non-blank character becomes one lexem, except quotes, escapes, brackets and braces,
    // which hand over to their own readers. Parentheses are only counted here: a count that dips
    // below zero and comes back, as in ")(", passes, and the parser reports the stray ")".
    void Run()
    {
        int parentheses = 0;
        while (SkipBlanks()) {
            const QChar c = Read();
            if (ReadShared(c)) continue;
            switch (c.unicode()) {
            case u'(': ++parentheses; Add(TcxLexem::lkSpecial, c); break;
            case u')': --parentheses; Add(TcxLexem::lkSpecial, c); break;
            case u'*': case u'+': case u'?': case u'|': Add(TcxLexem::lkSpecial, c); break;
            case u'.': Add(TcxLexem::lkAny, c); break;
            case u'[': Add(TcxLexem::lkSpecial, c); ReadBrackets(); break;
            case u'{': Add(TcxLexem::lkSpecial, c); ReadBraces(); break;
            default: Add(TcxLexem::lkLiteral, c); break;
            }
        }
        if (parentheses > 0) AddError(m_errors, scxRegExprMissing, QStringLiteral(")"), 0, 0);
        if (parentheses < 0) AddError(m_errors, scxRegExprUnnecessary, QStringLiteral(")"), 0, 0);
    }

private:
    bool AtEnd() const { return m_index >= m_text.size(); }
    QChar Peek() const { return m_text[m_index]; }
    QChar Read()
    {
        const QChar c = m_text[m_index++];
        // A line ends at CR, at LF, or at CR LF taken as one.
        const bool secondHalf = c == u'\n' && m_index >= 2 && m_text[m_index - 2] == u'\r';
        if ((c == u'\r' || c == u'\n') && !secondHalf) {
            ++m_line;
            m_column = 0;
        } else if (!secondHalf) {
            ++m_column;
        }
        return c;
    }
    // Skips blanks; false at the end of the text.
    bool SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Peek())) Read();
        return !AtEnd();
    }
    // A lexem at the position of the character just read.
    void Add(std::uint8_t kind, QChar c) { AddAt(kind, QString(c), m_line, m_column); }
    void AddAt(std::uint8_t kind, const QString& text, int line, int column) { m_lexems.Add({column, kind, line, text}); }
    void ErrorHere(const TResStringRec& text, const QString& argument = QString())
    {
        AddError(m_errors, text, argument, m_line, m_column);
    }
    // Points one column past the last character read, where something was expected.
    void ErrorAfter(const TResStringRec& text, const QString& argument = QString())
    {
        AddError(m_errors, text, argument, m_line, m_column + 1);
    }

    // The characters read alike outside and inside brackets.
    bool ReadShared(QChar c)
    {
        switch (c.unicode()) {
        case u'\'': ReadQuoted(); return true;
        case u'\\': ReadEscape(); return true;
        // Slash and colon stand for the locale's date and time separators, outside brackets and
        // inside them.
        case u'/': Add(TcxLexem::lkDateSeparator, c); return true;
        case u':': Add(TcxLexem::lkTimeSeparator, c); return true;
        default: return false;
        }
    }

    // Every character up to the closing quote becomes a literal, so metacharacters lose their
    // meaning. A doubled quote gives one literal quote placed at the first of the pair: 'it''s'
    // gives i, t, ', s. Reaching the end of the text reports the missing quote after the last
    // character.
    void ReadQuoted()
    {
        while (!AtEnd()) {
            const QChar c = Read();
            if (c != u'\'') {
                Add(TcxLexem::lkLiteral, c);
                continue;
            }
            if (AtEnd() || Peek() != u'\'') return;
            const int line = m_line, column = m_column;
            Read();
            AddAt(TcxLexem::lkLiteral, QStringLiteral("'"), line, column);
        }
        ErrorAfter(scxRegExprMissing, kQuoteArgument);
    }

    // Every lexem made here takes the position of the backslash. A backslash at the very end of
    // the text adds nothing and reports nothing.
    void ReadEscape()
    {
        const int line = m_line, column = m_column;
        if (AtEnd()) return;
        const QChar c = Read();
        const auto add = [&](std::uint8_t kind, QChar text) { AddAt(kind, QString(text), line, column); };
        // Only \1 to \9 are references; \0 reaches the default case and is the literal '0'.
        if (c >= u'1' && c <= u'9') return add(TcxLexem::lkReference, c);
        if (IsBlank(c)) return ErrorHere(scxRegExprIncorrectSpace);
        switch (c.unicode()) {
        case u'd': return add(TcxLexem::lkDigit, c);
        case u'D': return add(TcxLexem::lkNotDigit, c);
        case u'w': return add(TcxLexem::lkWord, c);
        case u'W': return add(TcxLexem::lkNotWord, c);
        case u's': return add(TcxLexem::lkBlank, c);
        case u'S': return add(TcxLexem::lkNotBlank, c);
        case u'a': return add(TcxLexem::lkLiteral, QChar(7));
        case u'e': return add(TcxLexem::lkLiteral, QChar(27));
        case u'f': return add(TcxLexem::lkLiteral, QChar(12));
        case u'n': return add(TcxLexem::lkLiteral, QChar(10));
        case u'r': return add(TcxLexem::lkLiteral, QChar(13));
        case u't': return add(TcxLexem::lkLiteral, QChar(9));
        // The separator is read from the format settings at compile time, so a mask compiled
        // earlier keeps the separator it had then.
        case u'p': return add(TcxLexem::lkLiteral, QChar::fromLatin1(platform::FormatSettings().DecimalSeparator));
        case u'x': {
            int code = 0;
            for (int i = 0; i < 2; ++i) {
                // Exactly two hex digits are required. Example: \x2f gives 2 * 16 + 15 = 47.
                if (AtEnd()) return ErrorAfter(scxRegExprHexNumberExpected0);
                const QChar digit = Read();
                const int value = HexDigitValue(digit);
                if (value < 0) return ErrorHere(scxRegExprHexNumberExpected, QString(digit));
                code = code * 16 + value;
            }
            return add(TcxLexem::lkLiteral, QChar(code));
        }
        // Any other escaped character stands for itself, which is how \( or \[ become literals.
        default: return add(TcxLexem::lkLiteral, c);
        }
    }

    // Inside brackets only ']', a leading '^' and a '-' between items are special; '(' or '*' are
    // literal here. A '-' first in the list or right before ']' is literal too, so [-a] and [a-]
    // each hold '-' and 'a'.
    void ReadBrackets()
    {
        bool first = true;
        while (SkipBlanks()) {
            const QChar c = Read();
            if (ReadShared(c)) {
                first = false;
                continue;
            }
            if (c == u']') return Add(TcxLexem::lkSpecial, c);
            if (first && c == u'^') {
                Add(TcxLexem::lkSpecial, c);
            } else if (!first && c == u'-') {
                const int line = m_line, column = m_column;
                // If the text ends right after the dash, it is added as special and the loop is
                // left to report the missing ']'.
                if (!SkipBlanks()) {
                    AddAt(TcxLexem::lkSpecial, QString(c), line, column);
                    break;
                }
                AddAt(Peek() == u']' ? TcxLexem::lkLiteral : TcxLexem::lkSpecial, QString(c), line, column);
            } else {
                Add(TcxLexem::lkLiteral, c);
            }
            first = false;
        }
        ErrorAfter(scxRegExprMissing, QStringLiteral("]"));
    }

    // Runs of digits form one integer lexem, and ',' and '}' are special. Any other character is
    // reported and dropped while lexing goes on; the order of the parts is checked by the parser.
    void ReadBraces()
    {
        while (SkipBlanks()) {
            const QChar c = Read();
            if (IsDecimalDigit(c)) {
                const int line = m_line, column = m_column;
                QString digits(c);
                while (!AtEnd() && IsDecimalDigit(Peek())) digits += Read();
                AddAt(TcxLexem::lkInteger, digits, line, column);
            } else if (c == u',') {
                Add(TcxLexem::lkSpecial, c);
            } else if (c == u'}') {
                return Add(TcxLexem::lkSpecial, c);
            } else {
                ErrorHere(scxRegExprIllegalSymbol, c == u'\'' ? kQuoteArgument : QString(c));
            }
        }
        ErrorAfter(scxRegExprMissing, QStringLiteral("}"));
    }

    const QString& m_text;
    TcxLexems& m_lexems;
    TcxRegExprErrors& m_errors;
    qsizetype m_index = 0;
    int m_line = 1;
    int m_column = 0;
};

// ---- parser ---------------------------------------------------------------------------------

bool IsSpecial(const TcxLexem& lexem, char16_t c) { return lexem.Kind == TcxLexem::lkSpecial && lexem.Text[0] == c; }

// The character class of a lexem that stands for one.
std::unique_ptr<TcxRegExprItem> ItemOf(const TcxLexem& lexem)
{
    switch (lexem.Kind) {
    case TcxLexem::lkAny: return std::make_unique<TcxRegExprAll>();
    case TcxLexem::lkWord: return std::make_unique<TcxRegExprIdLetter>(false);
    case TcxLexem::lkNotWord: return std::make_unique<TcxRegExprIdLetter>(true);
    case TcxLexem::lkDigit: return std::make_unique<TcxRegExprDigit>(false);
    case TcxLexem::lkNotDigit: return std::make_unique<TcxRegExprDigit>(true);
    case TcxLexem::lkBlank: return std::make_unique<TcxRegExprSpace>(false);
    case TcxLexem::lkNotBlank: return std::make_unique<TcxRegExprSpace>(true);
    case TcxLexem::lkDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
    case TcxLexem::lkTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
    default: return std::make_unique<TcxRegExprSymbol>(lexem.Text[0]);
    }
}

// Whether a lexem stands for a class of characters rather than one character.
bool StandsForClass(const TcxLexem& lexem)
{
    switch (lexem.Kind) {
    case TcxLexem::lkAny:
    case TcxLexem::lkWord:
    case TcxLexem::lkNotWord:
    case TcxLexem::lkDigit:
    case TcxLexem::lkNotDigit:
    case TcxLexem::lkBlank:
    case TcxLexem::lkNotBlank:
    case TcxLexem::lkDateSeparator:
    case TcxLexem::lkTimeSeparator: return true;
    default: return false;
    }
}

// Saturates: a count this large is refused by the size limit anyway.
std::int64_t IntegerOf(const TcxLexem& lexem)
{
    std::int64_t value = 0;
    // Example: "4294967297" passes 2^32 only at its last digit and is capped at 4294967296. The
    // cap also keeps value * 10 far from int64 overflow.
    for (QChar c : lexem.Text) value = std::min<std::int64_t>(value * 10 + (c.unicode() - u'0'), std::int64_t(1) << 32);
    return value;
}

// Builds the parse tree from the lexems and counts states in m_states against kMaxStates. Most
// errors are recorded and parsing goes on, but a nesting or size failure at a "(" sets m_stopped
// and ends all reading.
class TParser {
public:
    TParser(const TcxLexems& lexems, TcxRegExprErrors& errors) : m_lexems(lexems), m_errors(errors) {}

    // The top level is no block, so a ")" there is an error rather than an end.
    std::unique_ptr<TcxRegExprParserAlts> Run()
    {
        auto alternatives = std::make_unique<TcxRegExprParserAlts>();
        ParseAlternatives(*alternatives, false, 0);
        return alternatives;
    }

private:
    // Why an alternative ended: the lexems ran out, a '|' starts the next one, or a ')' closes the
    // enclosing block.
    enum class TAltEnd { Lexems, Bar, Parenthesis };

    bool AtEnd() const { return m_stopped || m_index >= m_lexems.Count(); }
    const TcxLexem& Peek() const { return m_lexems[m_index]; }
    void Error(const TResStringRec& text, const TcxLexem& at, const QString& argument = QString())
    {
        AddError(m_errors, text, argument, at.Line, at.Column);
    }
    void ErrorWithoutPosition(const TResStringRec& text) { AddError(m_errors, text, QString(), 0, 0); }

    // Alternatives up to the end of the lexems or, in a block, the ")" that closes it.
    void ParseAlternatives(TcxRegExprParserAlts& alternatives, bool inBlock, int depth)
    {
        for (;;) {
            auto owned = std::make_unique<TcxRegExprParserAlt>();
            TcxRegExprParserAlt& alt = *owned;
            alternatives.Add(std::move(owned));
            if (m_stopped) return;
            if (AtEnd()) return ErrorWithoutPosition(scxRegExprCantCreateEmptyAlt);
            if (IsSpecial(Peek(), u'|')) {
                Error(scxRegExprCantCreateEmptyAlt, m_lexems[m_index++]);
                continue;
            }
            if (inBlock && IsSpecial(Peek(), u')')) return Error(scxRegExprCantCreateEmptyBlock, m_lexems[m_index++]);
            if (ParseAlternative(alt, inBlock, depth) != TAltEnd::Bar) return;
        }
    }

    TAltEnd ParseAlternative(TcxRegExprParserAlt& alt, bool inBlock, int depth)
    {
        // Errors, failed references and failed blocks leave hasLast as it was, so a following
        // quantifier binds to the item before them.
        bool hasLast = false;  // a quantifier applies to the last item of this alternative
        while (!AtEnd()) {
            const TcxLexem& lexem = m_lexems[m_index++];
            switch (lexem.Kind) {
            case TcxLexem::lkSpecial: break;
            case TcxLexem::lkInteger: Error(scxRegExprIllegalIntegerValue, lexem); continue;
            case TcxLexem::lkReference: hasLast = AddReference(alt, lexem) || hasLast; continue;
            default: AddItem(alt, std::make_unique<TcxRegExprParserSimpleItem>(ItemOf(lexem))); hasLast = true; continue;
            }
            switch (lexem.Text[0].unicode()) {
            case u'|': return TAltEnd::Bar;
            case u')':
                if (inBlock) return TAltEnd::Parenthesis;
                Error(scxRegExprIllegalSymbol, lexem, lexem.Text);
                break;
            case u'(':
                hasLast = ParseBlock(alt, lexem, depth) || hasLast;
                break;
            case u'[':
                AddItem(alt, std::make_unique<TcxRegExprParserSimpleItem>(ParseEnumeration()));
                hasLast = true;
                break;
            case u'?': case u'*': case u'+': ApplyQuantifier(alt, hasLast, lexem); break;
            case u'{': ApplyParameters(alt, hasLast, lexem); break;
            case u',': break;
            default: Error(scxRegExprIllegalSymbol, lexem, lexem.Text); break;
            }
        }
        return TAltEnd::Lexems;
    }

    // Fits compares against this running count, so every item put into the tree must come through
    // here or adjust m_states itself.
    void AddItem(TcxRegExprParserAlt& alt, std::unique_ptr<TcxRegExprParserItem> item)
    {
        m_states += item->StateCount();
        alt.Add(std::move(item));
    }

    // Refuses what would make the graph larger than a mask may be.
    bool Fits(std::int64_t moreStates, const TcxLexem& at)
    {
        if (m_states + moreStates <= TcxRegExpr::kMaxStates) return true;
        Error(scxRegExprTooLarge, at);
        return false;
    }
    bool NestsWithin(int height, const TcxLexem& at)
    {
        if (height <= TcxRegExpr::kMaxNesting) return true;
        Error(scxRegExprTooDeep, at);
        return false;
    }

    // The block is entered in m_blocks at its "(" before its contents are parsed, so references
    // number blocks by opening order: in "(a(b))\2", \2 is the inner block. The 2 states counted
    // are the block's own.
    bool ParseBlock(TcxRegExprParserAlt& alt, const TcxLexem& open, int depth)
    {
        // The parser goes one call deeper per open block: past the limit it stops reading.
        if (!NestsWithin(depth + 1, open) || !Fits(2, open)) {
            m_stopped = true;
            return false;
        }
        auto block = std::make_unique<TcxRegExprParserBlockItem>();
        m_blocks.push_back(block.get());
        m_states += 2;
        ParseAlternatives(block->Alternatives(), true, depth + 1);
        // The nesting the contents reached is checked as well as the call depth.
        if (!NestsWithin(block->Height(), open)) m_stopped = true;
        alt.Add(std::move(block));
        return true;
    }

    bool AddReference(TcxRegExprParserAlt& alt, const TcxLexem& lexem)
    {
        // The lexer gives one digit 1 to 9. Example: with two blocks opened so far, \3 is too big,
        // while \2 copies the second block and adds its whole state count.
        const int number = lexem.Text[0].unicode() - u'0';
        if (number > int(m_blocks.size())) {
            Error(scxRegExprTooBigReferenceNumber, lexem);
            return false;
        }
        const TcxRegExprParserBlockItem& block = *m_blocks[size_t(number - 1)];
        if (!Fits(block.StateCount(), lexem)) return false;
        AddItem(alt, block.Clone());
        return true;
    }

    // Called just after '['; a leading '^' negates. Each item is one lexem or a subrange x-y whose
    // dash is special and not followed by ']'.
    std::unique_ptr<TcxRegExprItem> ParseEnumeration()
    {
        bool negated = false;
        if (!AtEnd() && IsSpecial(Peek(), u'^')) {
            negated = true;
            ++m_index;
        }
        auto enumeration = std::make_unique<TcxRegExprUserEnumeration>(negated);
        if (!AtEnd() && IsSpecial(Peek(), u']')) {
            Error(scxRegExprCantCreateEmptyEnum, m_lexems[m_index++]);
            return enumeration;
        }
        while (!AtEnd()) {
            const TcxLexem& lexem = m_lexems[m_index++];
            if (IsSpecial(lexem, u']')) break;
            if (IsSpecial(lexem, u'-')) {
                Error(scxRegExprIllegalSymbol, lexem, lexem.Text);
                continue;
            }
            // A subrange needs both the dash and an end lexem still ahead.
            const bool subrange = m_index + 1 < m_lexems.Count() && IsSpecial(Peek(), u'-') &&
                                  !IsSpecial(m_lexems[m_index + 1], u']');
            if (!subrange) {
                enumeration->Add(ItemOf(lexem));
                continue;
            }
            const TcxLexem& dash = m_lexems[m_index];
            const TcxLexem& finish = m_lexems[m_index + 1];
            m_index += 2;
            // A class has no character to range from or to: [a-\d] is no subrange of letters.
            if (StandsForClass(lexem) || StandsForClass(finish))
                Error(scxRegExprIllegalSymbol, dash, dash.Text);
            else if (finish.Text[0] > lexem.Text[0])
                enumeration->Add(std::make_unique<TcxRegExprSubrange>(lexem.Text[0], finish.Text[0]));
            else
                Error(scxRegExprSubrangeOrder, finish);
            // Example: [a-c-e] gives the subrange a-c and the symbol e, with an error at the
            // second dash. Since only a greater end is accepted, [a-a] reports the order error.
            while (!AtEnd() && IsSpecial(Peek(), u'-')) {
                Error(scxRegExprIllegalSymbol, Peek(), Peek().Text);
                ++m_index;
            }
        }
        return enumeration;
    }

    // '*' and '+' are refused on an item that can match empty, while '?' is allowed there.
    // Example: "a**" is refused, but "a*?" wraps a* in a new block that carries '?'.
    void ApplyQuantifier(TcxRegExprParserAlt& alt, bool hasLast, const TcxLexem& lexem)
    {
        const QChar c = lexem.Text[0];
        if (!hasLast) return Error(scxRegExprIllegalQuantifier, lexem, lexem.Text);
        TcxRegExprParserItem& last = alt.Items(alt.Count() - 1);
        if (c != u'?' && last.CanBeEmpty())
            return Error(c == u'*' ? scxRegExprCantUseStarQuantifier : scxRegExprCantUsePlusQuantifier, lexem);
        const TcxRegExprQuantifier quantifier = c == u'?'   ? TcxRegExprQuantifier::qkQuestion
                                                : c == u'*' ? TcxRegExprQuantifier::qkStar
                                                            : TcxRegExprQuantifier::qkPlus;
        if (!last.HasQuantifier()) return last.SetQuantifier(quantifier);
        // A second quantifier applies to the item with its first one, put in a block of its own.
        if (!NestsWithin(last.Height() + 1, lexem) || !Fits(2, lexem)) return;
        auto block = std::make_unique<TcxRegExprParserBlockItem>(alt.TakeLast());
        block->SetQuantifier(quantifier);
        m_states += 2;
        alt.Add(std::move(block));
    }

    // x{n}, x{n,} and x{n,m}: the last item becomes a block of n copies followed by a copy with
    // "*", or by the optional copies up to m.
    void ApplyParameters(TcxRegExprParserAlt& alt, bool hasLast, const TcxLexem& open)
    {
        // Without an item, the contents of the braces are not consumed, so ParseAlternative
        // reports their integer and '}' again.
        if (!hasLast) return Error(scxRegExprIncorrectParameterQuantifier, open);
        std::vector<const TcxLexem*> inside;
        while (!AtEnd() && !IsSpecial(Peek(), u'}')) inside.push_back(&m_lexems[m_index++]);
        // The closing '}' is consumed when present.
        if (!AtEnd()) ++m_index;
        const auto integer = [&](size_t i) { return i < inside.size() && inside[i]->Kind == TcxLexem::lkInteger; };
        const auto comma = [&](size_t i) { return i < inside.size() && IsSpecial(*inside[i], u','); };
        const bool exact = inside.size() == 1 && integer(0);
        const bool unbounded = inside.size() == 2 && integer(0) && comma(1);
        const bool range = inside.size() == 3 && integer(0) && comma(1) && integer(2);
        const std::int64_t least = exact || unbounded || range ? IntegerOf(*inside[0]) : 0;
        const std::int64_t most = range ? IntegerOf(*inside[2]) : least;
        // A shape such as {,3} or {1,2,3}, or a maximum below the minimum, is refused.
        if (!(exact || unbounded || range) || most < least) return Error(scxRegExprIncorrectParameterQuantifier, open);
        TcxRegExprParserItem& last = alt.Items(alt.Count() - 1);
        // An item whose quantifier already allows zero occurrences cannot take a count.
        if (last.Quantifier().AllowsZero()) return Error(scxRegExprCantUseParameterQuantifier, open);

        const std::int64_t optional = unbounded ? 1 : most - least;
        const bool chain = !unbounded && optional > 0;
        // Checked before anything changes: (least + optional) copies plus 4 states for the block
        // and the chain, and two more levels when a chain is built. Example: a one-state x with
        // {2,4} needs (2 + 2) * 1 + 4 = 8.
        if (!Fits((least + optional) * last.StateCount() + 4, open) || !NestsWithin(last.Height() + (chain ? 2 : 1), open))
            return;
        // The item itself is kept aside: the block list may point into it.
        std::unique_ptr<TcxRegExprParserItem> item = alt.TakeLast();
        auto copies = std::make_unique<TcxRegExprParserAlt>();
        for (std::int64_t i = 0; i < least; ++i) copies->Add(item->Clone());
        if (unbounded) {
            auto rest = item->Clone();
            rest->SetQuantifier(TcxRegExprQuantifier::qkStar);
            copies->Add(std::move(rest));
        } else if (chain) {
            auto tail = std::make_unique<TcxRegExprParserChainItem>();
            for (std::int64_t i = 0; i < optional; ++i) tail->Alternatives().Items(0).Add(item->Clone());
            copies->Add(std::move(tail));
        }
        auto block = std::make_unique<TcxRegExprParserBlockItem>();
        block->Alternatives().Add(std::move(copies));
        // m_states already includes the item taken out, so only the difference is added.
        m_states += block->StateCount() - item->StateCount();
        m_kept.push_back(std::move(item));
        alt.Add(std::move(block));
    }

    const TcxLexems& m_lexems;
    TcxRegExprErrors& m_errors;
    int m_index = 0;
    bool m_stopped = false;  // a block nested too deeply ends the reading
    std::int64_t m_states = 0;
    std::vector<TcxRegExprParserBlockItem*> m_blocks;  // in the order of their "(", for references
    // Owns items taken out of the tree by counted quantifiers until parsing ends.
    std::vector<std::unique_ptr<TcxRegExprParserItem>> m_kept;
};

// An empty text counts as blank as well.
bool IsBlankText(const QString& text) { return std::all_of(text.begin(), text.end(), IsBlank); }

}  // namespace

// ---- errors ---------------------------------------------------------------------------------

QString TcxRegExprError::FullMessage() const
{
    if (Line <= 0) return Message;
    QString position = LoadLocalizedString(scxRegExprLine) + QString::number(Line);
    if (Column > 0) position += QStringLiteral(", ") + LoadLocalizedString(scxRegExprChar) + QString::number(Column);
    return position + QStringLiteral(": ") + Message;
}

namespace {

std::string ErrorsText(const TcxRegExprErrors& errors)
{
    QStringList lines;
    for (int i = 0; i < errors.Count(); ++i) lines << errors.Items(i).FullMessage();
    // Messages are joined with CR LF in the order they were recorded.
    return lines.join(QStringLiteral("\r\n")).toStdString();
}

}  // namespace

EcxRegExprError::EcxRegExprError(const TcxRegExprErrors& errors) : EcxEditError(ErrorsText(errors)), m_errors(errors) {}

// ---- TcxRegExpr -----------------------------------------------------------------------------

TcxRegExpr::TcxRegExpr() = default;
TcxRegExpr::~TcxRegExpr() = default;

// Returns to the uncompiled state; the auto-complete and case settings are kept.
void TcxRegExpr::Clear()
{
    m_source.clear();
    m_errors.Clear();
    m_lexems.Clear();
    m_automat.reset();
    m_isCompiled = false;
}

void TcxRegExpr::Compile(const QString& source)
{
    // Copied before Clear, because the source may refer to m_source itself, which Clear empties.
    const QString text = source;
    Clear();
    m_source = text;
    const auto failIfErrors = [this] {
        if (m_errors.Count() > 0) throw EcxRegExprError(m_errors);
    };
    if (IsBlankText(m_source)) AddError(m_errors, scxRegExprEmptySourceStream, QString(), 0, 0);
    // Each stage runs only if the one before recorded no error, so the parser never sees lexems of
    // a rejected text. After a throw, m_source holds the text and the expression stays uncompiled.
    failIfErrors();
    TLexer(m_source, m_lexems, m_errors).Run();
    failIfErrors();
    std::unique_ptr<TcxRegExprParserAlts> alternatives = TParser(m_lexems, m_errors).Run();
    failIfErrors();
    m_automat = std::make_unique<TcxRegExprAutomat>(std::move(alternatives), *this);
    m_isCompiled = true;
    if (m_autoComplete) m_automat->CompleteForward();
}

void TcxRegExpr::SetAutoComplete(bool value, bool completeNow)
{
    m_autoComplete = value;
    // With completeNow set on a compiled expression, completion runs at once instead of waiting
    // for the next character.
    if (value && completeNow && m_isCompiled) m_automat->CompleteForward();
}

TcxRegExprAutomat& TcxRegExpr::CompiledAutomat() const
{
    // Also thrown after a failed Compile, which leaves m_isCompiled false.
    if (!m_isCompiled) throw EcxEditError(LoadLocalizedString(scxRegExprNotCompiled).toStdString());
    return *m_automat;
}

bool TcxRegExpr::Next(QChar& ch)
{
    TcxRegExprAutomat& automat = CompiledAutomat();
    // The automaton may change ch, so the caller gets the character as the mask spells it.
    if (!automat.Next(ch, m_caseInsensitive)) return false;
    if (m_autoComplete) automat.CompleteForward();  // it stops at a final state itself
    return true;
}

void TcxRegExpr::NextEx(const QString& text, QString& accepted)
{
    TcxRegExprAutomat& automat = CompiledAutomat();
    accepted.clear();
    // Characters are fed in order and a rejected one is skipped without stopping the walk;
    // accepted keeps the characters as typed. No auto-completion runs here.
    for (QChar c : text) {
        QChar spelling = c;
        if (automat.Next(spelling, m_caseInsensitive)) accepted += c;
    }
}

bool TcxRegExpr::Prev()
{
    TcxRegExprAutomat& automat = CompiledAutomat();
    // With auto-complete on, RetreatOverLiterals runs before the step back, mirroring the
    // CompleteForward that Next runs after each character.
    if (m_autoComplete) automat.RetreatOverLiterals();
    return automat.Prev();
}

// Like every operation here, these throw through CompiledAutomat when nothing is compiled.
void TcxRegExpr::Reset() { CompiledAutomat().Reset(); }
bool TcxRegExpr::IsFinal() const { return CompiledAutomat().IsFinal(); }
bool TcxRegExpr::IsStart() const { return CompiledAutomat().IsStart(); }

}  // namespace cx
