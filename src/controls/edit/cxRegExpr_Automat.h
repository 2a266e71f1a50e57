// The automaton of regular-expression masks: character classes, the states of the graph that a
// compiled mask becomes, sets of states, and the automaton that walks the graph one typed
// character at a time. It keeps the set of states it may be in (a non-deterministic automaton
// simulated with state sets) and a history of earlier sets, so that every step can be undone, and
// it knows when the next character is forced by the mask, so that literals can be typed for the
// user and taken away again.
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

class TcxRegExprParserAlts;

// ---- character classes ----------------------------------------------------------------------

class TcxRegExprItem {
public:
    virtual ~TcxRegExprItem() = default;
    // Whether `ch` belongs to the class. Matching case-insensitively, a symbol gives back its own
    // spelling in `ch`; `ch` changes only when the answer is true.
    virtual bool Matches(QChar& ch, bool caseInsensitive) const = 0;
    virtual std::unique_ptr<TcxRegExprItem> Clone() const = 0;
    // The one character a literal or a separator stands for; false for a class of several.
    virtual bool DefiniteChar(QChar& ch) const { return false; }
};

class TcxRegExprSymbol final : public TcxRegExprItem {
public:
    explicit TcxRegExprSymbol(QChar symbol) : m_symbol(symbol) {}
    QChar Symbol() const { return m_symbol; }
    bool Matches(QChar& ch, bool caseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprSymbol>(m_symbol); }
    bool DefiniteChar(QChar& ch) const override;

private:
    QChar m_symbol;
};

// The locale's time separator as it is at each test.
class TcxRegExprTimeSeparator final : public TcxRegExprItem {
public:
    bool Matches(QChar& ch, bool caseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprTimeSeparator>(); }
    bool DefiniteChar(QChar& ch) const override;
};

// The locale's date separator as it is at each test.
class TcxRegExprDateSeparator final : public TcxRegExprItem {
public:
    bool Matches(QChar& ch, bool caseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprDateSeparator>(); }
    bool DefiniteChar(QChar& ch) const override;
};

// Character codes from StartChar to FinishChar; case is not considered.
class TcxRegExprSubrange final : public TcxRegExprItem {
public:
    TcxRegExprSubrange(QChar startChar, QChar finishChar) : m_start(startChar), m_finish(finishChar) {}
    QChar StartChar() const { return m_start; }
    QChar FinishChar() const { return m_finish; }
    bool Matches(QChar& ch, bool caseInsensitive) const override { return ch >= m_start && ch <= m_finish; }
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprSubrange>(m_start, m_finish); }

private:
    QChar m_start, m_finish;
};

// A set of characters, or, negated, every character outside it.
class TcxRegExprEnumeration : public TcxRegExprItem {
public:
    bool Negated() const { return m_negated; }
    bool Matches(QChar& ch, bool caseInsensitive) const final;

protected:
    explicit TcxRegExprEnumeration(bool negated) : m_negated(negated) {}
    // Whether `ch` is in the set; may give back a member's spelling in `ch`.
    virtual bool Contains(QChar& ch, bool caseInsensitive) const = 0;

private:
    bool m_negated;
};

// [ ... ]: any of its items.
class TcxRegExprUserEnumeration final : public TcxRegExprEnumeration {
public:
    explicit TcxRegExprUserEnumeration(bool negated) : TcxRegExprEnumeration(negated) {}
    void Add(std::unique_ptr<TcxRegExprItem> item) { m_items.push_back(std::move(item)); }
    int Count() const { return int(m_items.size()); }
    std::unique_ptr<TcxRegExprItem> Clone() const override;

protected:
    bool Contains(QChar& ch, bool caseInsensitive) const override;

private:
    std::vector<std::unique_ptr<TcxRegExprItem>> m_items;
};

class TcxRegExprDigit final : public TcxRegExprEnumeration {  // 0-9
public:
    explicit TcxRegExprDigit(bool negated) : TcxRegExprEnumeration(negated) {}
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprDigit>(Negated()); }
protected:
    bool Contains(QChar& ch, bool caseInsensitive) const override;
};

class TcxRegExprIdLetter final : public TcxRegExprEnumeration {  // a-z, A-Z, 0-9, _
public:
    explicit TcxRegExprIdLetter(bool negated) : TcxRegExprEnumeration(negated) {}
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprIdLetter>(Negated()); }
protected:
    bool Contains(QChar& ch, bool caseInsensitive) const override;
};

class TcxRegExprSpace final : public TcxRegExprEnumeration {  // space, NUL, TAB, LF, FF, CR
public:
    explicit TcxRegExprSpace(bool negated) : TcxRegExprEnumeration(negated) {}
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprSpace>(Negated()); }
protected:
    bool Contains(QChar& ch, bool caseInsensitive) const override;
};

class TcxRegExprAll final : public TcxRegExprItem {  // every character
public:
    bool Matches(QChar&, bool) const override { return true; }
    std::unique_ptr<TcxRegExprItem> Clone() const override { return std::make_unique<TcxRegExprAll>(); }
};

// ---- states ---------------------------------------------------------------------------------

class TcxRegExprSimpleState;

// A node of the graph. Its transitions lead to states owned by the parse tree.
class TcxRegExprState {
public:
    TcxRegExprState() = default;
    TcxRegExprState(const TcxRegExprState&) = delete;
    TcxRegExprState& operator=(const TcxRegExprState&) = delete;
    virtual ~TcxRegExprState() = default;

    void AddTransition(TcxRegExprState* state) { m_transitions.push_back(state); }
    const std::vector<TcxRegExprState*>& Transitions() const { return m_transitions; }
    // A simple state consumes one character; a block state consumes none and passes it on.
    virtual const TcxRegExprSimpleState* AsSimple() const { return nullptr; }
    // True the first time a walk of the graph comes here: a walk through states that consume
    // nothing ends even where they form a cycle.
    bool Visit(std::uint64_t walk) const;

private:
    std::vector<TcxRegExprState*> m_transitions;
    mutable std::uint64_t m_walk = 0;
};

class TcxRegExprSimpleState final : public TcxRegExprState {
public:
    // Without an item the state takes no character: the automaton's start state.
    explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> item = nullptr) : m_item(std::move(item)) {}
    const TcxRegExprSimpleState* AsSimple() const override { return this; }
    const TcxRegExprItem* Item() const { return m_item.get(); }
    bool IsFinal() const { return m_isFinal; }
    void MarkFinal() { m_isFinal = true; }
    // Whether the state takes `ch`; on success `ch` is the spelling the pattern gives it.
    bool Check(QChar& ch, bool caseInsensitive) const { return m_item && m_item->Matches(ch, caseInsensitive); }
    // A new state with a copy of the item, no transitions, not final.
    std::unique_ptr<TcxRegExprSimpleState> Clone() const;

private:
    std::unique_ptr<TcxRegExprItem> m_item;
    bool m_isFinal = false;
};

class TcxRegExprBlockState final : public TcxRegExprState {};

// A set of simple states, in the order they were reached; each state at most once when the
// set comes from a step.
class TcxRegExprStates {
public:
    void Add(const TcxRegExprSimpleState* state) { m_states.push_back(state); }
    int Count() const { return int(m_states.size()); }
    const TcxRegExprSimpleState* Items(int index) const { return m_states.at(size_t(index)); }
    void Clear() { m_states.clear(); }
    bool operator==(const TcxRegExprStates& other) const { return m_states == other.m_states; }

    // Into `into`: the states that take `ch` next. Every state tests `ch` as typed; when none
    // takes it as it is, `ch` becomes the spelling of the first one that took it.
    void Next(QChar& ch, bool caseInsensitive, TcxRegExprStates& into) const;
    // Into `into`: every state that may take the next character.
    void AllNext(TcxRegExprStates& into) const;
    bool AnyFinal() const;
    // True when the set is not empty and every member stands for one and the same character.
    bool DefiniteChar(QChar& ch) const;

private:
    std::vector<const TcxRegExprSimpleState*> m_states;
};

// ---- the automaton --------------------------------------------------------------------------

// What the owner of an automaton hears while the automaton types forced characters for the user
// and takes them back; events left empty are skipped.
struct TcxRegExprLiteralEvents {
    std::function<void()> OnLiteralRemoved;
    std::function<void(QChar)> OnLiteralInserted;
};

class TcxRegExprAutomat {
public:
    // Links the parsed top-level alternatives to its start state and keeps them; `owner` hears of
    // the literals it inserts and removes.
    TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> alternatives, const TcxRegExprLiteralEvents& owner);
    TcxRegExprAutomat(const TcxRegExprAutomat&) = delete;
    TcxRegExprAutomat& operator=(const TcxRegExprAutomat&) = delete;
    ~TcxRegExprAutomat();

    // Feeds one character; a refused one changes nothing. `ch` may become the pattern's spelling.
    bool Next(QChar& ch, bool caseInsensitive);
    // One step back; false at the start.
    bool Prev();
    void Reset();
    bool IsFinal() const { return m_current.AnyFinal(); }
    bool IsStart() const { return m_current.Count() > 0 && m_current.Items(0) == &m_startState; }
    TcxRegExprStates AllNext() const;
    // Types the characters the mask forces, up to a complete match or a real choice.
    void CompleteForward();
    // Steps back over the forced characters just before the current position.
    void RetreatOverLiterals();
    int HistoryCount() const { return int(m_history.size()); }

private:
    void Push(TcxRegExprStates next);
    TcxRegExprStates Pop();
    TcxRegExprStates SpareSet();

    TcxRegExprStates m_current;
    std::unique_ptr<TcxRegExprParserAlts> m_alternatives;
    std::vector<TcxRegExprStates> m_history;
    const TcxRegExprLiteralEvents& m_owner;
    TcxRegExprSimpleState m_startState;
    std::vector<TcxRegExprStates> m_spare;  // sets kept for reuse, so that typing allocates little
};

}  // namespace cx
