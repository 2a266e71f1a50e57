// Character classes, states, state sets and the automaton of regular-expression masks.
#include "controls/edit/cxRegExpr_Automat.h"
#include "controls/edit/cxRegExpr_Tree.h"

#include "platform/SysUtils.h"

#include <atomic>

namespace cx {

namespace {

QChar TimeSeparator() { return QChar::fromLatin1(platform::FormatSettings().TimeSeparator); }
QChar DateSeparator() { return QChar::fromLatin1(platform::FormatSettings().DateSeparator); }

bool InRange(QChar ch, char16_t first, char16_t last) { return ch.unicode() >= first && ch.unicode() <= last; }

// Every walk of a graph has its own number, so that a state knows whether the current walk has
// been there without any clearing between walks.
std::uint64_t NewWalk()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// Walks from the successors of `from` through the states that consume nothing, depth first and in
// the order of the transitions, and hands each simple state reached to `reach` once per walk. The
// stack is explicit: a long run of empty blocks must not exhaust the call stack.
template <class Reach>
void WalkSuccessors(const TcxRegExprState& from, std::uint64_t walk, Reach&& reach)
{
    thread_local std::vector<const TcxRegExprState*> stack;  // kept: a step allocates nothing
    const auto& first = from.Transitions();
    for (auto it = first.rbegin(); it != first.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const TcxRegExprState* state = stack.back();
        stack.pop_back();
        if (!state->Visit(walk)) continue;
        if (const TcxRegExprSimpleState* simple = state->AsSimple()) {
            reach(*simple);
            continue;
        }
        const auto& next = state->Transitions();
        for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

// ---- character classes ----------------------------------------------------------------------

bool TcxRegExprSymbol::Matches(QChar& ch, bool caseInsensitive) const
{
    if (ch == m_symbol) return true;
    if (!caseInsensitive || ch.toUpper() != m_symbol.toUpper()) return false;
    ch = m_symbol;
    return true;
}

bool TcxRegExprSymbol::DefiniteChar(QChar& ch) const
{
    ch = m_symbol;
    return true;
}

bool TcxRegExprTimeSeparator::Matches(QChar& ch, bool) const { return ch == TimeSeparator(); }

bool TcxRegExprTimeSeparator::DefiniteChar(QChar& ch) const
{
    ch = TimeSeparator();
    return true;
}

bool TcxRegExprDateSeparator::Matches(QChar& ch, bool) const { return ch == DateSeparator(); }

bool TcxRegExprDateSeparator::DefiniteChar(QChar& ch) const
{
    ch = DateSeparator();
    return true;
}

bool TcxRegExprEnumeration::Matches(QChar& ch, bool caseInsensitive) const
{
    QChar member = ch;
    const bool contained = Contains(member, caseInsensitive);
    if (contained == m_negated) return false;
    if (contained) ch = member;
    return true;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::Clone() const
{
    auto copy = std::make_unique<TcxRegExprUserEnumeration>(Negated());
    for (const auto& item : m_items) copy->Add(item->Clone());
    return copy;
}

bool TcxRegExprUserEnumeration::Contains(QChar& ch, bool caseInsensitive) const
{
    for (const auto& item : m_items) {
        QChar member = ch;  // each element sees the character as typed
        if (item->Matches(member, caseInsensitive)) {
            ch = member;
            return true;
        }
    }
    return false;
}

bool TcxRegExprDigit::Contains(QChar& ch, bool) const { return InRange(ch, u'0', u'9'); }

bool TcxRegExprIdLetter::Contains(QChar& ch, bool) const
{
    return InRange(ch, u'a', u'z') || InRange(ch, u'A', u'Z') || InRange(ch, u'0', u'9') || ch == u'_';
}

bool TcxRegExprSpace::Contains(QChar& ch, bool) const
{
    switch (ch.unicode()) {
    case u' ': case 0: case u'\t': case u'\n': case u'\f': case u'\r': return true;
    default: return false;
    }
}

// ---- states ---------------------------------------------------------------------------------

bool TcxRegExprState::Visit(std::uint64_t walk) const
{
    if (m_walk == walk) return false;
    m_walk = walk;
    return true;
}

std::unique_ptr<TcxRegExprSimpleState> TcxRegExprSimpleState::Clone() const
{
    return std::make_unique<TcxRegExprSimpleState>(m_item ? m_item->Clone() : nullptr);
}

void TcxRegExprStates::Next(QChar& ch, bool caseInsensitive, TcxRegExprStates& into) const
{
    // The character stays as typed when some state takes it so; otherwise only symbols took it, and
    // each of them takes the others' spellings too, so the text typed checks again as it was taken.
    const QChar typed = ch;
    bool taken = false, takenAsTyped = false;
    QChar spelling;
    const std::uint64_t walk = NewWalk();
    for (const TcxRegExprSimpleState* member : m_states)
        WalkSuccessors(*member, walk, [&](const TcxRegExprSimpleState& state) {
            QChar c = typed;
            if (!state.Check(c, caseInsensitive)) return;
            into.Add(&state);
            takenAsTyped = takenAsTyped || c == typed;
            if (!taken) spelling = c;
            taken = true;
        });
    if (taken) ch = takenAsTyped ? typed : spelling;
}

void TcxRegExprStates::AllNext(TcxRegExprStates& into) const
{
    const std::uint64_t walk = NewWalk();
    for (const TcxRegExprSimpleState* member : m_states)
        WalkSuccessors(*member, walk, [&](const TcxRegExprSimpleState& state) { into.Add(&state); });
}

bool TcxRegExprStates::AnyFinal() const
{
    for (const TcxRegExprSimpleState* state : m_states)
        if (state->IsFinal()) return true;
    return false;
}

bool TcxRegExprStates::DefiniteChar(QChar& ch) const
{
    if (m_states.empty()) return false;
    QChar first;
    for (const TcxRegExprSimpleState* state : m_states) {
        QChar c;
        if (!state->Item() || !state->Item()->DefiniteChar(c)) return false;
        if (state == m_states.front())
            first = c;
        else if (c != first)
            return false;
    }
    ch = first;
    return true;
}

// ---- the automaton --------------------------------------------------------------------------

TcxRegExprAutomat::TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> alternatives,
                                     const TcxRegExprLiteralEvents& owner)
    : m_alternatives(std::move(alternatives)), m_owner(owner)
{
    LinkTopLevel(*m_alternatives, m_startState);
    m_current.Add(&m_startState);
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

TcxRegExprStates TcxRegExprAutomat::SpareSet()
{
    if (m_spare.empty()) return {};
    TcxRegExprStates set = std::move(m_spare.back());
    m_spare.pop_back();
    set.Clear();
    return set;
}

void TcxRegExprAutomat::Push(TcxRegExprStates next)
{
    m_history.push_back(std::move(m_current));
    m_current = std::move(next);
}

TcxRegExprStates TcxRegExprAutomat::Pop()
{
    TcxRegExprStates top = std::move(m_history.back());
    m_history.pop_back();
    return top;
}

bool TcxRegExprAutomat::Next(QChar& ch, bool caseInsensitive)
{
    TcxRegExprStates candidate = SpareSet();
    QChar spelling = ch;
    m_current.Next(spelling, caseInsensitive, candidate);
    if (candidate.Count() == 0) {
        m_spare.push_back(std::move(candidate));
        return false;
    }
    ch = spelling;
    Push(std::move(candidate));
    return true;
}

bool TcxRegExprAutomat::Prev()
{
    if (m_history.empty()) return false;
    m_spare.push_back(std::exchange(m_current, Pop()));
    return true;
}

void TcxRegExprAutomat::Reset()
{
    for (auto& set : m_history) m_spare.push_back(std::move(set));
    m_history.clear();
    m_spare.push_back(std::exchange(m_current, SpareSet()));
    m_current.Add(&m_startState);
}

TcxRegExprStates TcxRegExprAutomat::AllNext() const
{
    TcxRegExprStates next;
    m_current.AllNext(next);
    return next;
}

void TcxRegExprAutomat::CompleteForward()
{
    // A mask can force one character after another in a cycle that never completes (a loop whose
    // only way out leads nowhere); a set met again within one completion ends it.
    std::vector<size_t> pushed;
    while (!m_current.AnyFinal()) {
        TcxRegExprStates next = SpareSet();
        m_current.AllNext(next);
        QChar ch;
        bool repeated = false;
        for (size_t index : pushed) repeated = repeated || m_history[index] == next;
        if (!next.DefiniteChar(ch) || repeated || next == m_current) {
            m_spare.push_back(std::move(next));
            return;
        }
        if (m_owner.OnLiteralInserted) m_owner.OnLiteralInserted(ch);
        pushed.push_back(m_history.size());
        Push(std::move(next));
    }
}

void TcxRegExprAutomat::RetreatOverLiterals()
{
    QChar ch;
    while (m_current.DefiniteChar(ch) && !m_history.empty()) {
        TcxRegExprStates previous = Pop();
        TcxRegExprStates next = SpareSet();
        previous.AllNext(next);
        const bool forced = next.DefiniteChar(ch) && !previous.AnyFinal();
        m_spare.push_back(std::move(next));
        if (!forced) {
            m_history.push_back(std::move(previous));
            return;
        }
        if (m_owner.OnLiteralRemoved) m_owner.OnLiteralRemoved();
        m_spare.push_back(std::exchange(m_current, std::move(previous)));
    }
}

}  // namespace cx
