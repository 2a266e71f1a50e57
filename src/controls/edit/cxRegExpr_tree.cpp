// The parse tree of regular-expression masks: copying, linking into a graph, final marking.
#include "controls/edit/cxRegExpr_Tree.h"

#include <algorithm>

namespace cx {

namespace {

// Adds `measure` over every part, each reached through a pointer-like handle and a member-function
// pointer. An empty range gives 0.
template <class Parts, class Measure>
int SumOf(const Parts& parts, Measure measure)
{
    int sum = 0;
    for (const auto& part : parts) sum += ((*part).*measure)();
    return sum;
}

// The largest `measure` over the parts, never below 0: an empty range, or one whose parts all
// measure negative, gives 0.
template <class Parts, class Measure>
int HighestOf(const Parts& parts, Measure measure)
{
    int highest = 0;
    for (const auto& part : parts) highest = std::max(highest, ((*part).*measure)());
    return highest;
}

}  // namespace

// The copy is made without a state and then takes a clone of this item's state, so the two trees
// share no state objects; the quantifier is copied as well.
std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserSimpleItem::Clone() const
{
    auto copy = std::make_unique<TcxRegExprParserSimpleItem>(nullptr);
    copy->m_state = m_state->Clone();
    copy->SetQuantifier(Quantifier());
    return copy;
}

// ---- alternatives ---------------------------------------------------------------------------

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserAlt::TakeLast()
{
    // Precondition: the alternative holds at least one item, since back() and pop_back() on an
    // empty vector are undefined. The caller takes ownership of the item.
    std::unique_ptr<TcxRegExprParserItem> last = std::move(m_items.back());
    m_items.pop_back();
    return last;
}

std::unique_ptr<TcxRegExprParserAlt> TcxRegExprParserAlt::Clone() const
{
    auto copy = std::make_unique<TcxRegExprParserAlt>();
    // Each item clones itself, so the copy is deep and keeps the items' order.
    for (const auto& item : m_items) copy->Add(item->Clone());
    return copy;
}

bool TcxRegExprParserAlt::AllCanBeEmpty() const
{
    // An alternative with no items is true as well, because all_of over an empty range is true.
    return std::all_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->CanBeEmpty(); });
}

TcxRegExprState* TcxRegExprParserAlt::Link(TcxRegExprState* exitState)
{
    // Built from the back: `follow` is the state in front of the items after the current one,
    // from which each of them up to the first that cannot be left out is reached.
    TcxRegExprState* follow = exitState;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        // Example with exit X and items a, b?, c: c exits to X and follow becomes c's entry; b?
        // exits to c's entry and a junction J reaches both b's entry and c's entry; a exits to J;
        // the alternative is entered at a's entry.
        TcxRegExprParserItem& item = **it;
        item.LinkInside();
        // `follow` is null only when Link was called with a null exit and no item has been linked
        // yet, that is, for the last item at the top level.
        if (follow) item.ExitState()->AddTransition(follow);
        // A repeating quantifier loops the exit back to the entry, so the item may match again
        // before moving on.
        if (item.Quantifier().AllowsRepeat()) item.ExitState()->AddTransition(item.EntryState());
        if (!item.CanBeMissing()) {
            follow = item.EntryState();
            continue;
        }
        // The junction belongs to this alternative through m_junctions, so the raw pointers that
        // transitions hold stay valid for as long as the alternative lives.
        auto junction = std::make_unique<TcxRegExprBlockState>();
        junction->AddTransition(item.EntryState());
        if (follow) junction->AddTransition(follow);
        follow = junction.get();
        m_junctions.push_back(std::move(junction));
    }
    // Once an item has been linked `follow` is an entry state or a junction. Null is returned only
    // for an empty alternative linked with a null exit.
    return follow;
}

void TcxRegExprParserAlt::MarkFinal()
{
    // An item that can match nothing (x?, or a block such as (b?) or x{0,1}) may be left out at
    // the end of a match, whatever its own quantifier.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        (*it)->MarkFinal();
        // Stops at the first item, counted from the end, that must match something: nothing before
        // it can end a match.
        if (!(*it)->CanBeEmpty()) return;
    }
}

int TcxRegExprParserAlt::StateCount() const { return SumOf(m_items, &TcxRegExprParserItem::StateCount); }
int TcxRegExprParserAlt::Height() const { return HighestOf(m_items, &TcxRegExprParserItem::Height); }

std::unique_ptr<TcxRegExprParserAlts> TcxRegExprParserAlts::Clone() const
{
    auto copy = std::make_unique<TcxRegExprParserAlts>();
    for (const auto& alt : m_alts) copy->Add(alt->Clone());
    return copy;
}

int TcxRegExprParserAlts::StateCount() const { return SumOf(m_alts, &TcxRegExprParserAlt::StateCount); }
int TcxRegExprParserAlts::Height() const { return HighestOf(m_alts, &TcxRegExprParserAlt::Height); }

// ---- blocks ---------------------------------------------------------------------------------

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem()
    : m_alternatives(std::make_unique<TcxRegExprParserAlts>()),
      m_exit(std::make_unique<TcxRegExprBlockState>()),
      m_entry(std::make_unique<TcxRegExprBlockState>())
{
}

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem(std::unique_ptr<TcxRegExprParserItem> item)
    : TcxRegExprParserBlockItem()
{
    auto alt = std::make_unique<TcxRegExprParserAlt>();
    alt->Add(std::move(item));
    m_alternatives->Add(std::move(alt));
}

bool TcxRegExprParserBlockItem::CanBeEmpty() const
{
    // A quantifier that lets the whole block be missing makes it empty-capable whatever it
    // contains.
    if (CanBeMissing()) return true;
    for (int i = 0; i < m_alternatives->Count(); ++i)
        if (m_alternatives->Items(i).AllCanBeEmpty()) return true;
    return false;
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserBlockItem::Clone() const
{
    // The default constructor gives the copy fresh entry and exit states. Only the alternatives
    // and the quantifier are copied, and LinkInside connects the new states afresh.
    auto copy = std::make_unique<TcxRegExprParserBlockItem>();
    copy->m_alternatives = m_alternatives->Clone();
    copy->SetQuantifier(Quantifier());
    return copy;
}

void TcxRegExprParserBlockItem::MarkFinal()
{
    for (int i = 0; i < m_alternatives->Count(); ++i) m_alternatives->Items(i).MarkFinal();
}

void TcxRegExprParserBlockItem::LinkInside()
{
    // Every alternative is linked to end at the block's exit, and the entry reaches each
    // alternative's first state. An alternative with no items returns the exit itself, so the
    // entry passes straight to the exit.
    for (int i = 0; i < m_alternatives->Count(); ++i) m_entry->AddTransition(m_alternatives->Items(i).Link(m_exit.get()));
}

// ---- the optional tail of a counted repetition ------------------------------------------------

TcxRegExprParserChainItem::TcxRegExprParserChainItem()
{
    // A single alternative holds the copies of the repeated part, and the "?" quantifier lets the
    // whole tail be missing.
    m_alternatives->Add(std::make_unique<TcxRegExprParserAlt>());
    SetQuantifier(TcxRegExprQuantifier::qkQuestion);
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserChainItem::Clone() const
{
    // The default constructor first gives the copy an empty alternative of its own, which the
    // cloned alternatives then replace.
    auto copy = std::make_unique<TcxRegExprParserChainItem>();
    copy->m_alternatives = m_alternatives->Clone();
    copy->SetQuantifier(Quantifier());
    return copy;
}

void TcxRegExprParserChainItem::MarkFinal()
{
    // Every copy ends a level of x (x (x)?)?, and all that follows a level is optional.
    const TcxRegExprParserAlt& copies = m_alternatives->Items(0);
    // Every copy is marked and not only the last, because the match may stop after any of them.
    for (int i = 0; i < copies.Count(); ++i) copies.Items(i).MarkFinal();
}

void TcxRegExprParserChainItem::LinkInside()
{
    const TcxRegExprParserAlt& copies = m_alternatives->Items(0);
    // A tail with no copies matches nothing: the entry leads straight to the exit.
    if (copies.Count() == 0) {
        m_entry->AddTransition(m_exit.get());
        return;
    }
    m_entry->AddTransition(copies.Items(0).EntryState());
    for (int i = 0; i < copies.Count(); ++i) {
        TcxRegExprParserItem& copy = copies.Items(i);
        copy.LinkInside();
        // Each copy exits both to the next copy and to the tail's exit. Example with copies x1,
        // x2, x3: entry to x1, x1 to x2 and exit, x2 to x3 and exit, x3 to exit.
        if (i + 1 < copies.Count()) copy.ExitState()->AddTransition(copies.Items(i + 1).EntryState());
        copy.ExitState()->AddTransition(m_exit.get());
        if (copy.Quantifier().AllowsRepeat()) copy.ExitState()->AddTransition(copy.EntryState());
    }
}

// ---- the top level --------------------------------------------------------------------------

void LinkTopLevel(TcxRegExprParserAlts& alternatives, TcxRegExprSimpleState& start)
{
    for (int i = 0; i < alternatives.Count(); ++i) {
        TcxRegExprParserAlt& alt = alternatives.Items(i);
        // The last items of an alternative get no following state, since Link is given a null
        // exit; only an empty alternative gives no first state.
        if (TcxRegExprState* first = alt.Link(nullptr)) start.AddTransition(first);
        // Marking comes after linking, once the alternative's states and transitions are built.
        alt.MarkFinal();
        // An alternative that can match nothing makes the start state itself final, so empty input
        // is accepted.
        if (alt.AllCanBeEmpty()) start.MarkFinal();
    }
}

}  // namespace cx
