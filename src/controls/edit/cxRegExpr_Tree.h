// The parse tree of a regular-expression mask. Its items own the states of the graph; linking
// joins them with transitions, and final marking says where a complete match may end.
#pragma once

#include "controls/edit/cxRegExpr_Automat.h"

#include <memory>
#include <vector>

namespace cx {

class TcxRegExprQuantifier {
public:
    enum TKind : std::uint8_t { qkNone, qkQuestion, qkStar, qkPlus };
    constexpr TcxRegExprQuantifier(TKind kind = qkNone) : m_kind(kind) {}
    TKind Kind() const { return m_kind; }
    bool AllowsZero() const { return m_kind == qkQuestion || m_kind == qkStar; }
    bool AllowsRepeat() const { return m_kind == qkStar || m_kind == qkPlus; }

private:
    TKind m_kind;
};

class TcxRegExprParserItem {
public:
    TcxRegExprParserItem() = default;
    TcxRegExprParserItem(const TcxRegExprParserItem&) = delete;
    TcxRegExprParserItem& operator=(const TcxRegExprParserItem&) = delete;
    virtual ~TcxRegExprParserItem() = default;

    TcxRegExprQuantifier Quantifier() const { return m_quantifier; }
    void SetQuantifier(TcxRegExprQuantifier quantifier) { m_quantifier = quantifier; }
    bool HasQuantifier() const { return m_quantifier.Kind() != TcxRegExprQuantifier::qkNone; }
    // The item may be left out of a match.
    bool CanBeMissing() const { return m_quantifier.AllowsZero(); }

    // The item may match no character at all.
    virtual bool CanBeEmpty() const = 0;
    virtual std::unique_ptr<TcxRegExprParserItem> Clone() const = 0;
    virtual void MarkFinal() = 0;
    virtual TcxRegExprState* EntryState() = 0;
    virtual TcxRegExprState* ExitState() = 0;
    // Links the states inside the item (nothing for a simple item).
    virtual void LinkInside() = 0;
    // States the item owns, its own included.
    virtual int StateCount() const = 0;
    // Levels of blocks below and including this item: 0 for a simple item.
    virtual int Height() const = 0;

private:
    TcxRegExprQuantifier m_quantifier;
};

// One character class and the state that takes it.
class TcxRegExprParserSimpleItem final : public TcxRegExprParserItem {
public:
    explicit TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> item)
        : m_state(std::make_unique<TcxRegExprSimpleState>(std::move(item))) {}
    bool CanBeEmpty() const override { return CanBeMissing(); }
    std::unique_ptr<TcxRegExprParserItem> Clone() const override;
    void MarkFinal() override { m_state->MarkFinal(); }
    TcxRegExprState* EntryState() override { return m_state.get(); }
    TcxRegExprState* ExitState() override { return m_state.get(); }
    void LinkInside() override {}
    int StateCount() const override { return 1; }
    int Height() const override { return 0; }

private:
    std::unique_ptr<TcxRegExprSimpleState> m_state;
};

// A sequence of items; linking adds a junction in front of each item that may be left out, so
// that a run of such items costs transitions in proportion to its length.
class TcxRegExprParserAlt {
public:
    void Add(std::unique_ptr<TcxRegExprParserItem> item) { m_items.push_back(std::move(item)); }
    int Count() const { return int(m_items.size()); }
    TcxRegExprParserItem& Items(int index) const { return *m_items.at(size_t(index)); }
    std::unique_ptr<TcxRegExprParserItem> TakeLast();
    std::unique_ptr<TcxRegExprParserAlt> Clone() const;

    // Every item may match nothing (true for an alternative without items).
    bool AllCanBeEmpty() const;
    // Links the items to one another and the last ones to `exitState` (none at the top level);
    // answers the state where the alternative begins, null when it begins nowhere.
    TcxRegExprState* Link(TcxRegExprState* exitState);
    // From the last item back to the first one that cannot match nothing.
    void MarkFinal();
    int StateCount() const;
    int Height() const;

private:
    std::vector<std::unique_ptr<TcxRegExprParserItem>> m_items;
    std::vector<std::unique_ptr<TcxRegExprBlockState>> m_junctions;
};

class TcxRegExprParserAlts {
public:
    void Add(std::unique_ptr<TcxRegExprParserAlt> alt) { m_alts.push_back(std::move(alt)); }
    int Count() const { return int(m_alts.size()); }
    TcxRegExprParserAlt& Items(int index) const { return *m_alts.at(size_t(index)); }
    std::unique_ptr<TcxRegExprParserAlts> Clone() const;
    int StateCount() const;
    int Height() const;

private:
    std::vector<std::unique_ptr<TcxRegExprParserAlt>> m_alts;
};

// ( ... | ... ): alternatives between an entry and an exit state that consume nothing.
class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
public:
    TcxRegExprParserBlockItem();
    // A block of one alternative holding `item` alone.
    explicit TcxRegExprParserBlockItem(std::unique_ptr<TcxRegExprParserItem> item);

    TcxRegExprParserAlts& Alternatives() { return *m_alternatives; }
    const TcxRegExprParserAlts& Alternatives() const { return *m_alternatives; }
    bool CanBeEmpty() const override;
    std::unique_ptr<TcxRegExprParserItem> Clone() const override;
    void MarkFinal() override;
    TcxRegExprState* EntryState() override { return m_entry.get(); }
    TcxRegExprState* ExitState() override { return m_exit.get(); }
    void LinkInside() override;
    int StateCount() const override { return 2 + m_alternatives->StateCount(); }
    int Height() const override { return 1 + m_alternatives->Height(); }

protected:
    std::unique_ptr<TcxRegExprParserAlts> m_alternatives;
    std::unique_ptr<TcxRegExprBlockState> m_exit;
    std::unique_ptr<TcxRegExprBlockState> m_entry;
};

// The optional tail of x{n,m}: copies of x, each optional after the one before it, as in
// x (x (x)?)?, held side by side so that no walk over the tree goes one level down per copy.
// Its one alternative holds the copies; it is optional itself.
class TcxRegExprParserChainItem final : public TcxRegExprParserBlockItem {
public:
    TcxRegExprParserChainItem();
    bool CanBeEmpty() const override { return true; }
    std::unique_ptr<TcxRegExprParserItem> Clone() const override;
    void MarkFinal() override;
    void LinkInside() override;
};

// Links the top-level alternatives to `start` and marks the final states; the start state
// is final when some alternative may be left out whole.
void LinkTopLevel(TcxRegExprParserAlts& alternatives, TcxRegExprSimpleState& start);

}  // namespace cx
