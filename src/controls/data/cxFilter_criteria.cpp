// The criteria tree, its evaluation and texts, its stream and the filter drop-down's value list.
#include "controls/data/cxFilter.h"

#include "controls/core/cxClasses.h"
#include "controls/data/cxDataConsts.h"

#include "platform/Errors.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStringList>

#include <algorithm>

namespace cx {

namespace {

// Deeper nesting than this in a stream is no filter anyone built: it is refused before the
// reader's recursion can exhaust the stack.
constexpr int MaxStreamGroupDepth = 256;

// Every malformed-stream case in the reader ends here, with the localized data-read message.
[[noreturn]] void FilterReadError() { throw platform::EReadError(LoadLocalizedString(cxSDataReadError).toStdString()); }

// A kind counts as valid exactly when FilterOperatorClass has a class for it; any other kind
// raises EInvalidOperation naming the number.
void CheckOperatorKind(int kind)
{
    if (!FilterOperatorClass(kind))
        throw platform::EInvalidOperation("Filter operator kind " + std::to_string(kind) + " is out of range");
}

void CheckBoolOperatorKind(int kind)
{
    // The valid range is fboAnd through fboNotOr, both included.
    if (kind < fboAnd || kind > fboNotOr)
        throw platform::EInvalidOperation("Filter Boolean operator kind " + std::to_string(kind) + " is out of range");
}

// Base versions of record, caption and link lookups call this, so a subclass has to override them
// before conditions can be evaluated, captioned or streamed.
[[noreturn]] void Abstract(const char* what) { throw platform::EAbstractError(std::string("Abstract error: ") + what); }

// A change bracket that also releases the lock when the body raises.
template <class F>
void InsideLock(TcxFilterCriteria* criteria, F&& body)
{
    // A group detached from any criteria has nobody to notify, so the body runs without a bracket.
    if (!criteria) {
        body();
        return;
    }
    criteria->LockChanges();
    // Unlocking reports the change, which may throw: on success it runs outside the guard.
    auto unlockOnFailure = qScopeGuard([criteria] { criteria->UnlockChanges(); });
    body();
    // Dismissing before the final unlock makes the lock count drop exactly once, whether the body
    // throws or the change notice does.
    unlockOnFailure.dismiss();
    criteria->UnlockChanges();
}

template <class F>
void ForEachCondition(TcxFilterCriteriaItemList* group, F&& visit)
{
    // Depth-first in child order; only conditions reach the visitor, while groups are just
    // descended into.
    for (int i = 0; i < group->ChildCount(); ++i) {
        TcxCustomFilterCriteriaItem* child = group->ChildAt(i);
        if (child->IsList())
            ForEachCondition(static_cast<TcxFilterCriteriaItemList*>(child), visit);
        else
            visit(static_cast<TcxFilterCriteriaItem*>(child));
    }
}

int GroupDepth(const TcxCustomFilterCriteriaItem* node)
{
    int depth = 0;
    // The node itself counts, so the root alone gives 1 and a group two levels below the root
    // gives 3.
    for (; node; node = node->Parent()) ++depth;
    return depth;
}

// The conditions a stream holds go in one by one: each is checked against what remains first.
void ReadChildren(TcxFilterCriteriaItemList* group, std::int32_t count, platform::TStream& stream)
{
    // Each child takes at least its one type byte, so a count above the bytes left can never be
    // read; with 5 bytes left, a count of 6 is refused at once.
    if (count < 0 || count > stream.Remaining()) FilterReadError();
    // Checked before any child is read, so a stream nesting groups past the limit fails here and
    // not deep in the recursion.
    if (GroupDepth(group) > MaxStreamGroupDepth) FilterReadError();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t type = ReadStreamByte(stream);
        TcxCustomFilterCriteriaItem* child = nullptr;
        // Type byte 1 means a group, 0 a condition; both start with placeholder settings (AND,
        // equals, no link) that LoadNode then overwrites.
        if (type == 1)
            child = group->AppendGroup(fboAnd);
        else if (type == 0)
            child = group->AppendCondition(nullptr, foEqual, QString(), Variant());
        else
            FilterReadError();
        // A child read only in part stays when it already holds conditions.
        const auto dropVoid = qScopeGuard([group, child] {
            // The guard fires after success and after a throw alike: any child still void once
            // LoadNode has run, such as a group stored with zero children, is removed.
            if (child->IsVoid()) group->RemoveChild(child);
        });
        child->LoadNode(stream);
    }
}

}  // namespace

// ---- nodes ----------------------------------------------------------------------------------------

void TcxCustomFilterCriteriaItem::ReportChange()
{
    // A node whose chain of parents has no criteria at the top reports to nobody.
    if (TcxFilterCriteria* criteria = OwnerCriteria()) criteria->MarkChanged();
}

TcxFilterCriteria* TcxCustomFilterCriteriaItem::OwnerCriteria() const
{
    // Climbs the parents; only a group holding m_criteria, which the criteria sets on its root,
    // ends the climb with a non-null answer.
    return m_parent ? m_parent->OwnerCriteria() : nullptr;
}

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* parent, TcxFilterBoolOperatorKind kind)
    : TcxCustomFilterCriteriaItem(parent), m_kind(kind)
{
    // The base and the kind are already set when the check throws, so the half-built group is
    // destroyed along with the exception.
    CheckBoolOperatorKind(kind);
}

TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList()
{
    while (!m_children.empty()) m_children.pop_back();
}

TcxFilterCriteria* TcxFilterCriteriaItemList::OwnerCriteria() const
{
    // Only the root holds the criteria pointer; every other group defers to its parent.
    return m_criteria ? m_criteria : TcxCustomFilterCriteriaItem::OwnerCriteria();
}

void TcxFilterCriteriaItemList::LoadNode(platform::TStream& stream)
{
    const std::uint8_t kind = ReadStreamByte(stream);
    // Kinds above fboNotOr are rejected as a read error here, before ChangeBoolOperator could
    // raise its own, different exception.
    if (kind > fboNotOr) FilterReadError();
    ChangeBoolOperator(TcxFilterBoolOperatorKind(kind));
    // The child count is a signed 32-bit value, and ReadChildren checks it against the bytes left.
    ReadChildren(this, ReadStreamInt32(stream), stream);
}

void TcxFilterCriteriaItemList::SaveNode(platform::TStream& stream) const
{
    // A group is its kind byte followed by the same count-and-children block that a version-1
    // stream starts with.
    WriteStreamByte(stream, m_kind);
    SaveChildren(stream);
}

void TcxFilterCriteriaItemList::SaveChildren(platform::TStream& stream) const
{
    WriteStreamInt32(stream, std::int32_t(m_children.size()));
    for (const auto& child : m_children) {
        // The type byte uses the codes ReadChildren expects: 1 for a group, 0 for a condition.
        WriteStreamByte(stream, child->IsList() ? 1 : 0);
        child->SaveNode(stream);
    }
}

void TcxFilterCriteriaItemList::ChangeBoolOperator(TcxFilterBoolOperatorKind kind)
{
    CheckBoolOperatorKind(kind);
    // An unchanged kind sends no notice.
    if (m_kind == kind) return;
    m_kind = kind;
    ReportChange();
}

TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::ChildAt(int index) const
{
    // An index out of range yields nullptr rather than throwing.
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[std::size_t(index)].get();
}

int TcxFilterCriteriaItemList::IndexOfChild(const TcxCustomFilterCriteriaItem* node) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == node) return int(i);
    return -1;
}

TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AppendCondition(TObject* linkedItem, int operatorKind,
                                                                  const QString& displayValue, const Variant& operand)
{
    // Validated before anything is created, so a bad kind leaves the group as it was.
    CheckOperatorKind(operatorKind);
    TcxFilterCriteria* criteria = OwnerCriteria();
    TcxFilterCriteriaItem* item = nullptr;
    // Creation, initialization and the append all report under one lock, so listeners get a single
    // notice when it is released.
    InsideLock(criteria, [&] {
        std::unique_ptr<TcxFilterCriteriaItem> made =
            (criteria ? criteria->ConditionClass() : TcxFilterCriteriaItem::StaticClass())->Create(this);
        item = made.get();
        // The child is in the list before InitCondition runs, so OwnerCriteria resolves through
        // this group during initialization and the operand is prepared with the criteria's
        // options.
        m_children.push_back(std::move(made));
        item->InitCondition(linkedItem, operatorKind, operand, displayValue);
        ReportChange();
    });
    return item;
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AppendGroup(TcxFilterBoolOperatorKind kind)
{
    TcxFilterCriteria* criteria = OwnerCriteria();
    std::unique_ptr<TcxFilterCriteriaItemList> made =
        (criteria ? criteria->GroupClass() : TcxFilterCriteriaItemList::StaticClass())->Create(this, kind);
    TcxFilterCriteriaItemList* group = made.get();
    m_children.push_back(std::move(made));
    ReportChange();
    return group;
}

std::unique_ptr<TcxCustomFilterCriteriaItem> TcxFilterCriteriaItemList::ExtractChild(TcxCustomFilterCriteriaItem* node)
{
    const int index = IndexOfChild(node);
    // A node that is not a direct child yields nullptr and sends no notice.
    if (index < 0) return nullptr;
    std::unique_ptr<TcxCustomFilterCriteriaItem> taken = std::move(m_children[std::size_t(index)]);
    m_children.erase(m_children.begin() + index);
    // With its parent cleared, the extracted node and its subtree no longer report to this
    // criteria.
    taken->m_parent = nullptr;
    ReportChange();
    return taken;
}

void TcxFilterCriteriaItemList::RemoveChild(TcxCustomFilterCriteriaItem* node)
{
    // The node goes before the change is reported, so the notice sees the tree without it.
    if (std::unique_ptr<TcxCustomFilterCriteriaItem> taken = ExtractChild(node)) taken.reset();
}

void TcxFilterCriteriaItemList::AdoptChild(std::unique_ptr<TcxCustomFilterCriteriaItem> node)
{
    if (!node) return;
    // Reparented first, so changes the node makes later report through this tree.
    node->m_parent = this;
    m_children.push_back(std::move(node));
    ReportChange();
}

void TcxFilterCriteriaItemList::FreeChildren()
{
    // The children are removed from the back, and all their removals make one notice.
    InsideLock(OwnerCriteria(), [&] {
        while (!m_children.empty()) RemoveChild(m_children.back().get());
    });
}

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* parent) : TcxCustomFilterCriteriaItem(parent) {}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() = default;

void TcxFilterCriteriaItem::InitCondition(TObject* linkedItem, int operatorKind, const Variant& operand,
                                          const QString& displayValue)
{
    CheckOperatorKind(operatorKind);
    ChangeLinkedItem(linkedItem);
    m_displayValue = displayValue;
    // The kind is stored before AssignOperand because it rebuilds the operator from kind and
    // operand together; FillBlankDisplay comes last because it looks at the built operator.
    m_operatorKind = operatorKind;
    AssignOperand(operand);
    FillBlankDisplay();
}

// Reading a record's value is left to subclasses.
Variant TcxFilterCriteriaItem::RecordValue(int) const { Abstract("TcxFilterCriteriaItem.RecordValue"); }

QString TcxFilterCriteriaItem::DisplayValueText()
{
    QString text = m_displayValue;
    // The operator edits a copy, so the stored display value stays exactly as it was set.
    m_operator->AdjustDisplayValue(text);
    return text;
}

QString TcxFilterCriteriaItem::OperandText(bool captions)
{
    // With captions the user-facing display text is shown; otherwise the operator renders the raw
    // operand.
    return captions ? DisplayValueText() : m_operator->ValueText(m_operand);
}

QString TcxFilterCriteriaItem::LinkedItemCaption() const { Abstract("TcxFilterCriteriaItem.LinkedItemCaption"); }

QString TcxFilterCriteriaItem::LinkedItemName() const { Abstract("TcxFilterCriteriaItem.LinkedItemName"); }

const TcxFilterOperator::TClass* TcxFilterCriteriaItem::OperatorClass() const
{
    // A null operand turns equals and like into the null operator, and does-not-equal and not-like
    // into the not-null one; any other kind keeps its own class. With fcoSoftNull, empty text
    // counts as null here too.
    if (OperandCountsAsNull(m_operand)) {
        if (m_operatorKind == foEqual || m_operatorKind == foLike) return TcxFilterNullOperator::StaticClass();
        if (m_operatorKind == foNotEqual || m_operatorKind == foNotLike) return TcxFilterNotNullOperator::StaticClass();
    }
    return FilterOperatorClass(m_operatorKind);
}

void TcxFilterCriteriaItem::RebuildOperator()
{
    // Only a rebuild of an existing operator is reported; the first build, made during
    // initialization, is not.
    const bool existed = m_operator != nullptr;
    // The old operator is freed before its replacement is created.
    m_operator.reset();
    m_operator = OperatorClass()->Create(this);
    if (existed) ReportChange();
}

bool TcxFilterCriteriaItem::OperandCountsAsNull(const Variant& value) const
{
    const TcxFilterCriteria* criteria = OwnerCriteria();
    // A detached condition treats only a true null as null.
    return criteria ? criteria->CountsAsNull(value) : value.IsNull();
}

void TcxFilterCriteriaItem::ChangeOperatorKind(int kind)
{
    CheckOperatorKind(kind);
    // The same kind skips the rebuild only when an operator already exists.
    if (kind == m_operatorKind && m_operator) return;
    m_operatorKind = kind;
    RebuildOperator();
}

void TcxFilterCriteriaItem::AssignOperand(const Variant& value)
{
    m_operand = value;
    const TcxFilterCriteria* criteria = OwnerCriteria();
    // Evaluate compares against the prepared operand, so with fcoCaseInsensitive a text operand is
    // stored upper-cased here.
    m_preparedOperand = criteria ? criteria->PrepareValue(value) : value;
    // The rebuild always runs, since whether the operand is null decides the operator class.
    RebuildOperator();
}

void TcxFilterCriteriaItem::ChangeOperand(const Variant& value)
{
    // An operand that compares equal changes nothing and sends no notice.
    if (CompareVariants(m_operand, value) != 0) AssignOperand(value);
}

void TcxFilterCriteriaItem::ChangeDisplayValue(const QString& text)
{
    if (m_displayValue == text) return;
    m_displayValue = text;
    ReportChange();
}

void TcxFilterCriteriaItem::FillBlankDisplay()
{
    // Only an empty display value on a null operator, or a class derived from it, gets the blank
    // caption, taken through the text provider.
    if (m_displayValue.isEmpty() && m_operator && m_operator->InheritsFrom(TcxFilterNullOperator::StaticClass()))
        m_displayValue = FilterResourceText(cxSFilterBlankCaption);
}

bool TcxFilterCriteriaItem::Evaluate(const Variant& preparedValue)
{
    const TcxFilterCriteria* criteria = OwnerCriteria();
    // With fcoIgnoreNull, a null record value fails every operator that does not itself test for
    // null.
    if (criteria && criteria->HasOption(fcoIgnoreNull) && !m_operator->TestsNull() &&
        OperandCountsAsNull(preparedValue))
        return false;
    // Both sides are prepared: the record value by the caller, and the operand when it was
    // assigned.
    return m_operator->Matches(preparedValue, m_preparedOperand);
}

void TcxFilterCriteriaItem::SaveNode(platform::TStream& stream) const
{
    const TcxFilterCriteria* criteria = OwnerCriteria();
    // A condition's layout: format signature, kind byte, display text, link id, link name (from
    // version 3 only) and operand.
    WriteAnsiFormatSignature(stream);
    WriteStreamByte(stream, std::uint8_t(m_operatorKind));
    WriteStreamAnsiText(stream, m_displayValue);
    WriteStreamInt32(stream, criteria->ItemLinkId(m_linkedItem));
    // SavedVersion is the version WriteItems set for this call, so version-2 output leaves the
    // name out and matches what version-2 readers expect.
    if (criteria->SavedVersion() > 2) WriteStreamAnsiText(stream, criteria->ItemLinkName(m_linkedItem));
    WriteStreamVariant(stream, m_operand);
}

void TcxFilterCriteriaItem::LoadNode(platform::TStream& stream)
{
    const TcxFilterCriteria* criteria = OwnerCriteria();
    // The signature says whether the texts were written wide or ANSI; this writer saves ANSI but
    // the reader accepts both.
    const bool wide = ReadFormatSignature(stream);
    const auto readText = [&] { return wide ? ReadStreamWideText(stream) : ReadStreamAnsiText(stream); };
    const std::uint8_t kind = ReadStreamByte(stream);
    // A kind at or past the operator count is a read error, not an invalid-operation exception.
    if (kind >= cxFilterOperatorKindCount) FilterReadError();
    ChangeOperatorKind(kind);
    ChangeDisplayValue(readText());
    const std::int32_t id = ReadStreamInt32(stream);
    // Only streams with the -2 header carry a link name.
    const QString name = criteria->LoadedVersion() >= 3 ? readText() : QString();
    ChangeOperand(ReadStreamVariant(stream));
    TObject* link = nullptr;
    // The name decides first. If no item has that name, the id is used only when the item it finds
    // has no name, so a named item that just happens to share the saved id is not linked.
    if (!name.isEmpty()) {
        link = criteria->ItemLinkByName(name);
        if (!link) {
            link = criteria->ItemLinkById(id);
            if (link && !criteria->ItemLinkName(link).isEmpty()) link = nullptr;
        }
    } else {
        // Streams without names link by id alone.
        link = criteria->ItemLinkById(id);
    }
    ChangeLinkedItem(link);
    // The blank caption can only be filled now that the kind and operand have built the operator.
    FillBlankDisplay();
}

// ---- value list -----------------------------------------------------------------------------------

int TcxFilterValueList::CompareEntry(int index, const Variant& value, const QString& text) const
{
    // at() throws on an index outside the list.
    const TcxFilterValueItem& entry = m_items.at(std::size_t(index));
    if (m_orderByText) {
        // With fcoCaseInsensitive both texts are upper-cased before the locale-aware comparison.
        const bool upper = m_criteria && m_criteria->HasOption(fcoCaseInsensitive);
        const int r = upper ? QString::localeAwareCompare(entry.DisplayText.toUpper(), text.toUpper())
                            : QString::localeAwareCompare(entry.DisplayText, text);
        // The text result is folded to -1 or 1; a tie, or a list not ordered by text, falls
        // through to the values.
        if (r != 0) return r < 0 ? -1 : 1;
    }
    // With a criteria both values are prepared, so currency compares as double and, when
    // case-insensitive, text compares upper-cased.
    if (!m_criteria) return CompareVariants(entry.Value, value);
    return CompareVariants(m_criteria->PrepareValue(entry.Value), m_criteria->PrepareValue(value));
}

int TcxFilterValueList::FirstIndexOfKind(TcxFilterValueItemKind kind) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Kind == kind) return int(i);
    return -1;
}

int TcxFilterValueList::FirstValueIndex() const
{
    const int index = FirstIndexOfKind(fviValue);
    // With no value entries this returns Count(), the end of the list.
    return index < 0 ? Count() : index;
}

void TcxFilterValueList::AddEntry(TcxFilterValueItemKind kind, const Variant& value, bool appendUnsorted,
                                  const QString& text)
{
    TcxFilterValueItem entry{kind, value, text};
    // The list is laid out as pinned entries, a pinned separator, other special entries, then the
    // sorted values.
    if (kind == fviPinned) {
        int separator = -1;
        // Only the leading run of pinned entries is scanned; the first entry that is neither
        // pinned nor the separator ends the search.
        for (int i = 0; i < Count() && separator < 0; ++i) {
            if (m_items[std::size_t(i)].Kind == fviPinnedSeparator)
                separator = i;
            else if (m_items[std::size_t(i)].Kind != fviPinned)
                break;
        }
        if (separator < 0) {
            m_items.insert(m_items.begin(), TcxFilterValueItem{fviPinnedSeparator, Variant::Null(), QString()});
            separator = 0;
        }
        // A new pinned entry goes just above the separator, so pinned entries keep their arrival
        // order: [A, Sep, All] plus B gives [A, B, Sep, All].
        m_items.insert(m_items.begin() + separator, std::move(entry));
    } else if (kind != fviValue) {
        // Other special entries go just before the first value, after any specials already there.
        m_items.insert(m_items.begin() + FirstValueIndex(), std::move(entry));
    } else if (appendUnsorted) {
        m_items.push_back(std::move(entry));
        // The flag makes FindEntry fall back to a linear scan, since appended entries may break
        // the sort order.
        m_unsorted = true;
    } else {
        // The limit counts every entry, specials included, and 0 means no limit: with a maximum of
        // 3, a list holding All and two values drops any new value.
        const int max = m_criteria ? m_criteria->MaxValueListCount() : 0;
        if (max != 0 && Count() >= max) return;
        int index = 0;
        // A value already present is not added again; otherwise FindEntry's index is where the
        // value keeps the list sorted.
        if (!FindEntry(value, text, index)) m_items.insert(m_items.begin() + index, std::move(entry));
    }
}

void TcxFilterValueList::RemoveAllEntries()
{
    m_items.clear();
    // Clearing the list also clears the unsorted flag, so the next search is binary again.
    m_unsorted = false;
}

bool TcxFilterValueList::FindEntry(const Variant& value, const QString& text, int& index) const
{
    // Pinned entries are checked one by one first, so a value that is already pinned is found
    // there.
    for (int i = 0; i < Count() && m_items[std::size_t(i)].Kind == fviPinned; ++i) {
        if (CompareEntry(i, value, text) == 0) {
            index = i;
            return true;
        }
    }
    const int first = FirstValueIndex();
    // Binary search over the value entries only. With values 1, 3, 5 at indices 2 to 4, searching
    // 4 probes 3 (less, low becomes 4), then 5 (greater, high becomes 3), and ends with index 4,
    // just before 5.
    int low = first, high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int r = CompareEntry(middle, value, text);
        if (r < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (r == 0) {
                low = middle;
                found = true;
            }
        }
    }
    // When nothing matched, low is the insertion point that keeps the order.
    index = low;
    if (!found && m_unsorted) {
        // After unsorted appends the binary search can miss, so every value entry is compared in
        // turn.
        for (int i = first; i < Count(); ++i) {
            if (CompareEntry(i, value, text) == 0) {
                index = i;
                return true;
            }
        }
    }
    return found;
}

int TcxFilterValueList::EntryIndexForCondition(TcxFilterCriteriaItem* condition) const
{
    // No condition selects the "(All)" entry, or -1 when the list has none.
    if (!condition) return FirstIndexOfKind(fviAll);
    // A null operand maps equals to Blanks and does-not-equal to NonBlanks; equals with a value
    // maps to that value's entry; everything else, including other kinds with a null operand, maps
    // to Custom.
    if (condition->OperandCountsAsNull(condition->Operand())) {
        if (condition->OperatorKind() == foEqual) return FirstIndexOfKind(fviBlanks);
        if (condition->OperatorKind() == foNotEqual) return FirstIndexOfKind(fviNonBlanks);
    } else if (condition->OperatorKind() == foEqual) {
        int index = 0;
        if (FindEntry(condition->Operand(), condition->DisplayValue(), index)) return index;
    }
    return FirstIndexOfKind(fviCustom);
}

// ---- criteria -------------------------------------------------------------------------------------

TcxFilterCriteria::TcxFilterCriteria() : m_root(std::make_unique<TcxFilterCriteriaItemList>(nullptr, fboAnd))
{
    // Only the root points back at the criteria; other nodes reach it by climbing parents.
    m_root->m_criteria = this;
}

TcxFilterCriteria::~TcxFilterCriteria()
{
    // The handler is cleared and the lock raised, so tearing down the tree notifies nothing.
    OnChanged = nullptr;
    ++m_lockCount;  // freeing the tree notifies nobody
    m_root.reset();
}

void TcxFilterCriteria::Assign(const TPersistent* source)
{
    // Any other source goes to the base class's Assign.
    if (const auto* criteria = dynamic_cast<const TcxFilterCriteria*>(source))
        AssignCriteria(*criteria);
    else
        TPersistent::Assign(source);
}

void TcxFilterCriteria::CheckChanged()
{
    // Nothing pending, or still locked: the notice waits until the last UnlockChanges.
    if (!m_changed || m_lockCount > 0) return;
    // The flag is cleared before the handler runs, so a change made inside the handler counts as a
    // new one.
    m_changed = false;
    // Operators recompute their bounds before listeners see the change.
    PrepareOperators();
    FireChanged();
}

QString TcxFilterCriteria::BooleanValueText(const Variant& value) { return platform::VarToStr(value); }

QString TcxFilterCriteria::DateValueText(const Variant& value)
{
    // With no format set, the value is converted plainly.
    if (m_dateTimeFormat.isEmpty()) return platform::VarToStr(value);
    return platform::FormatDateTime(m_dateTimeFormat, value.ToDateTime(), platform::FormatSettings());
}

QString TcxFilterCriteria::GroupText(TcxFilterCriteriaItemList* group, bool captions)
{
    // NotAnd joins with the AND word and NotOr with the OR word; the negation is added around the
    // whole text at the end.
    const bool isAnd = group->BoolOperatorKind() == fboAnd || group->BoolOperatorKind() == fboNotAnd;
    const QString word = captions ? FilterResourceText(isAnd ? cxSFilterAndCaption : cxSFilterOrCaption)
                                  : (isAnd ? QStringLiteral("AND") : QStringLiteral("OR"));
    QString text;
    for (int i = 0; i < group->ChildCount(); ++i) {
        // Each child is parenthesized: an AND group of a and b gives "(a) AND (b)", and as NotAnd
        // it gives "NOT ((a) AND (b))".
        if (i > 0) text += u' ' + word + u' ';
        TcxCustomFilterCriteriaItem* child = group->ChildAt(i);
        text += u'(';
        text += child->IsList() ? GroupText(static_cast<TcxFilterCriteriaItemList*>(child), captions)
                                : ConditionText(static_cast<TcxFilterCriteriaItem*>(child), captions);
        text += u')';
    }
    if (group->BoolOperatorKind() == fboNotAnd || group->BoolOperatorKind() == fboNotOr)
        text = (captions ? FilterResourceText(cxSFilterNotCaption) : QStringLiteral("NOT")) + QStringLiteral(" (") + text +
               u')';
    return text;
}

QString TcxFilterCriteria::ComposeFilterText(bool captions) { return GroupText(m_root.get(), captions); }

// Link ids, names and lookups are left to subclasses, so saving or loading conditions needs one
// that overrides them.
std::int32_t TcxFilterCriteria::ItemLinkId(TObject*) const { Abstract("TcxFilterCriteria.ItemLinkId"); }
QString TcxFilterCriteria::ItemLinkName(TObject*) const { Abstract("TcxFilterCriteria.ItemLinkName"); }
TObject* TcxFilterCriteria::ItemLinkById(std::int32_t) const { Abstract("TcxFilterCriteria.ItemLinkById"); }
TObject* TcxFilterCriteria::ItemLinkByName(const QString&) const { Abstract("TcxFilterCriteria.ItemLinkByName"); }

QString TcxFilterCriteria::ConditionText(TcxFilterCriteriaItem* item, bool captions)
{
    // Without captions, an operator that needs an expression supplies the whole condition text,
    // with no name or operator word.
    if (!captions && item->Operator()->NeedsExpression()) return item->Operator()->ExpressionText(item->Operand());
    QString text = ConditionNameText(item, captions) + u' ' + ConditionOperatorText(item, captions);
    const QString value = ConditionValueText(item, captions);
    // An empty value text is left out, so the condition text gets no trailing space.
    if (!value.isEmpty()) text += u' ' + value;
    return text;
}

QString TcxFilterCriteria::ConditionNameText(TcxFilterCriteriaItem* item, bool captions)
{
    return captions ? item->LinkedItemCaption() : item->LinkedItemName();
}

QString TcxFilterCriteria::ConditionOperatorText(TcxFilterCriteriaItem* item, bool captions)
{
    TcxFilterOperator* op = item->Operator();
    // The caption is used when the operator always shows it or fcoShowOperatorDescription is set;
    // otherwise the symbol is.
    if (captions && (op->ShowsCaption() || HasOption(fcoShowOperatorDescription))) return op->Caption();
    return op->Symbol();
}

QString TcxFilterCriteria::ConditionValueText(TcxFilterCriteriaItem* item, bool captions)
{
    return item->OperandText(captions);
}

void TcxFilterCriteria::PrepareOperators()
{
    // Called just before each change notice, so listeners see operators with current bounds.
    ForEachCondition(m_root.get(), [](TcxFilterCriteriaItem* item) { item->Operator()->RecomputeBounds(); });
}

Variant TcxFilterCriteria::PrepareValue(const Variant& value) const
{
    // Currency becomes double; text is upper-cased only under fcoCaseInsensitive, keeping narrow
    // or wide; arrays are prepared element by element. With the option, "abc" becomes "ABC"; any
    // other type is returned as it is.
    if (value.VarType() == platform::varCurrency) return Variant(value.ToDouble());
    if (platform::VarIsStr(value)) {
        if (!HasOption(fcoCaseInsensitive)) return value;
        return value.VarType() == platform::varString ? Variant(value.ToString().toUpper())
                                                      : Variant::FromWide(value.ToString().toUpper());
    }
    if (value.IsArray()) {
        std::vector<Variant> prepared;
        prepared.reserve(value.Elements().size());
        for (const Variant& element : value.Elements()) prepared.push_back(PrepareValue(element));
        return platform::VarArrayOf(prepared);
    }
    return value;
}

void TcxFilterCriteria::FireChanged()
{
    if (OnChanged) OnChanged(this);
}

void TcxFilterCriteria::AssignCriteria(const TcxFilterCriteria& source, bool linksByIdOnly)
{
    // Assigning a criteria to itself does nothing.
    if (&source == this) return;
    // Everything happens under one lock, for one notice; the options are set before the items are
    // taken, so the loaded conditions are prepared under the new options.
    InsideLock(this, [&] {
        SetDateTimeFormat(source.m_dateTimeFormat);
        m_maxValueListCount = source.m_maxValueListCount;
        SetOptions(source.m_options);
        SetPercentWildcard(source.m_percentWildcard);
        m_expandBetween = source.m_expandBetween;
        m_expandLike = source.m_expandLike;
        m_expandIn = source.m_expandIn;
        m_supportsLike = source.m_supportsLike;
        SetUnderscoreWildcard(source.m_underscoreWildcard);
        TakeItems(source, linksByIdOnly);
        TakeEvents(source);
    });
}

void TcxFilterCriteria::TakeItems(const TcxFilterCriteria& source, bool linksByIdOnly)
{
    // Items that already match byte for byte are not reloaded.
    if (&source == this || SameContent(source, linksByIdOnly)) return;
    InsideLock(this, [&] {
        platform::TMemoryStream stream;
        int version = source.m_version;
        // Capping at version 2 leaves link names out, so links resolve by id only; the version is
        // never newer than this criteria's own.
        if (linksByIdOnly) version = std::min(version, 2);
        source.WriteItems(stream, std::min(version, m_version));
        stream.SetPosition(0);
        // LoadItems swaps in the new tree only after the whole block has been read.
        LoadItems(stream);
    });
}

TcxFilterCriteriaItem* TcxFilterCriteria::NewCondition(TcxFilterCriteriaItemList* group, TObject* linkedItem,
                                                       int operatorKind, const Variant& operand,
                                                       const QString& displayValue)
{
    // A null group means the root.
    return (group ? group : m_root.get())->AppendCondition(linkedItem, operatorKind, displayValue, operand);
}

void TcxFilterCriteria::MarkChanged()
{
    // Under a lock only the flag is set; the notice follows at the last unlock.
    m_changed = true;
    CheckChanged();
}

TcxFilterCriteriaItem* TcxFilterCriteria::ConditionForLink(const TObject* linkedItem) const
{
    TcxFilterCriteriaItem* found = nullptr;
    ForEachCondition(m_root.get(), [&](TcxFilterCriteriaItem* item) {
        // The first match in depth-first order wins.
        if (!found && item->LinkedItem() == linkedItem) found = item;
    });
    return found;
}

bool TcxFilterCriteria::CountsAsNull(const Variant& value) const
{
    // With fcoSoftNull, empty text counts as null as well.
    return HasOption(fcoSoftNull) ? IsNullOrEmptyText(value) : value.IsNull();
}

void TcxFilterCriteria::ResetToDefaults()
{
    // The date format and the value-list maximum are left as they are.
    InsideLock(this, [&] {
        SetOptions(0);
        SetPercentWildcard(u'%');
        m_supportsLike = true;
        m_expandBetween = m_expandLike = m_expandIn = false;
        SetUnderscoreWildcard(u'_');
    });
}

void TcxFilterCriteria::LoadItems(platform::TStream& stream)
{
    // The conditions are read into a tree of their own and replace the current ones only when the
    // whole block was read: a truncated or corrupt block leaves the criteria as it was.
    auto read = std::make_unique<TcxFilterCriteriaItemList>(nullptr, fboAnd);
    read->m_criteria = this;
    const int previousVersion = m_loadedVersion;
    const bool previousChanged = m_changed;
    LockChanges();
    // On failure the loaded version and the changed flag are restored and the partial tree freed,
    // so the aborted read reports no change.
    auto restoreOnFailure = qScopeGuard([&] {
        m_loadedVersion = previousVersion;
        m_changed = previousChanged;
        read.reset();
        UnlockChanges();
    });
    // A header of -1 means version 2 and -2 means version 3, each followed by the root group with
    // its kind. Any other negative value is invalid. A non-negative value is a version-1 child
    // count for an AND root.
    const std::int32_t header = ReadStreamInt32(stream);
    if (header == -1 || header == -2) {
        m_loadedVersion = header == -1 ? 2 : 3;
        read->LoadNode(stream);
    } else if (header < 0) {
        throw EcxFilterStreamError(LoadLocalizedString(cxSDataInvalidStreamFormat).toStdString());
    } else {
        m_loadedVersion = 1;
        ReadChildren(read.get(), header, stream);
    }
    restoreOnFailure.dismiss();
    // The appends into the new tree already marked a change; this also reports replacing a
    // non-empty or non-AND tree with an empty one.
    if (!m_root->IsVoid() || m_root->BoolOperatorKind() != fboAnd) m_changed = true;
    m_root.swap(read);
    read.reset();  // the former conditions, freed while the changes are locked
    UnlockChanges();
}

void TcxFilterCriteria::WriteItems(platform::TStream& stream, int version) const
{
    // m_savedVersion holds the requested version only for this write, so conditions can read it in
    // SaveNode.
    const QScopedValueRollback saving(m_savedVersion, version);
    if (version >= 2) {
        WriteStreamInt32(stream, version == 2 ? -1 : -2);
        m_root->SaveNode(stream);
    } else {
        // Version 1 stores no root kind, so a root other than AND loses its kind in that format.
        m_root->SaveChildren(stream);  // the count is the header
    }
}

void TcxFilterCriteria::SaveItems(platform::TStream& stream, int versionLimit)
{
    // A limit of 0 or less means the criteria's own version.
    const int version = versionLimit > 0 ? std::min(m_version, versionLimit) : m_version;
    WriteItems(stream, version);
    m_savedVersion = version;
}

void TcxFilterCriteria::UnlockChanges()
{
    // Releasing the last lock fires any pending notice.
    --m_lockCount;
    CheckChanged();
}

void TcxFilterCriteria::ClearConditions()
{
    InsideLock(this, [&] {
        // Freeing the children and resetting the root to AND make a single notice.
        m_root->FreeChildren();
        m_root->ChangeBoolOperator(fboAnd);
    });
}

bool TcxFilterCriteria::EvaluateCondition(TcxFilterCriteriaItem* item, int recordIndex)
{
    try {
        // The record value is prepared the same way as the operand, so the two compare alike.
        return item->Evaluate(PrepareValue(item->RecordValue(recordIndex)));
    } catch (const platform::EVariantError&) {
        // Only variant errors are softened; any other exception passes through.
        if (!HasOption(fcoSoftCompare)) throw;
        return false;  // soft compare: a value that cannot be compared does not match
    }
}

bool TcxFilterCriteria::EvaluateGroup(TcxFilterCriteriaItemList* group, int recordIndex)
{
    const TcxFilterBoolOperatorKind kind = group->BoolOperatorKind();
    // The result starts true, so an empty group matches; CombineResults is told which child comes
    // first.
    bool result = true;
    for (int i = 0; i < group->ChildCount(); ++i) {
        TcxCustomFilterCriteriaItem* child = group->ChildAt(i);
        const bool c = child->IsList() ? EvaluateGroup(static_cast<TcxFilterCriteriaItemList*>(child), recordIndex)
                                       : EvaluateCondition(static_cast<TcxFilterCriteriaItem*>(child), recordIndex);
        result = CombineResults(kind, i == 0, result, c);
    }
    return result;
}

bool TcxFilterCriteria::MatchesRecord(int recordIndex) { return EvaluateGroup(m_root.get(), recordIndex); }

// ---- a filtering pass ---------------------------------------------------------------------------------------

TcxFilterCriteriaPass::TcxFilterCriteriaPass(TcxFilterCriteria& criteria) : m_criteria(criteria)
{
    // The tree is flattened in pre-order, with one empty quick-evaluator slot per condition.
    TakeGroup(criteria.Root());
    m_quick.resize(m_conditions.size());
}

void TcxFilterCriteriaPass::TakeGroup(TcxFilterCriteriaItemList* group)
{
    // A group node records its kind and child count; a condition node records its index into
    // m_conditions instead.
    m_nodes.push_back({group->BoolOperatorKind(), group->ChildCount(), -1});
    for (int i = 0; i < group->ChildCount(); ++i) {
        TcxCustomFilterCriteriaItem* child = group->ChildAt(i);
        if (child->IsList()) {
            TakeGroup(static_cast<TcxFilterCriteriaItemList*>(child));
        } else {
            m_nodes.push_back({fboAnd, 0, int(m_conditions.size())});
            m_conditions.push_back(static_cast<TcxFilterCriteriaItem*>(child));
        }
    }
}

void TcxFilterCriteriaPass::Prepare(int recordCount)
{
    // A negative record count is treated as 0.
    m_prepared = std::max(recordCount, 0);
    m_answers.assign(m_conditions.size(), {});
    bool all = true;
    for (std::size_t c = 0; c < m_conditions.size(); ++c) {
        // A condition without a quick evaluator keeps an empty answer vector, and whole-tree
        // folding is then skipped.
        if (!m_quick[c]) {
            all = false;
            continue;
        }
        // Every record starts unknown (-1); the evaluator writes the answers it can give.
        m_answers[c].assign(std::size_t(m_prepared), -1);
        m_quick[c](m_prepared, m_answers[c]);
    }
    m_whole.clear();
    // The tree is folded in advance only when every condition has answers.
    if (all) {
        std::size_t node = 0;
        FoldNode(node, m_whole);
    }
}

namespace {

// Answers of a group so far with one child's, record by record, without branching on them; an
// unknown (-1) on either side stays unknown.
template <class Combine>
void CombineAnswers(std::vector<signed char>& result, const std::vector<signed char>& child, Combine combine)
{
    signed char* a = result.data();
    const signed char* c = child.data();
    for (std::size_t r = 0; r < result.size(); ++r) {
        // An unknown on either side stays unknown, computed with a bitwise OR so that no branch
        // depends on the data.
        const bool unknown = (a[r] < 0) | (c[r] < 0);
        a[r] = static_cast<signed char>(unknown ? -1 : int(combine(a[r] > 0, c[r] > 0)));
    }
}

}  // namespace

void TcxFilterCriteriaPass::FoldNode(std::size_t& node, std::vector<signed char>& result) const
{
    // The node index advances as nodes are consumed, following the pre-order layout TakeGroup
    // built.
    const Node& n = m_nodes[node++];
    if (n.Condition >= 0) {
        result = m_answers[std::size_t(n.Condition)];
        return;
    }
    result.assign(std::size_t(m_prepared), 1);  // an empty group matches
    std::vector<signed char> group;
    for (int i = 0; i < n.ChildCount; ++i) {
        const std::vector<signed char>* child;
        if (m_nodes[node].Condition >= 0) {
            child = &m_answers[std::size_t(m_nodes[node++].Condition)];
        } else {
            FoldNode(node, group);
            child = &group;
        }
        const bool first = i == 0;
        // The first child of an AND or OR group is taken as is; for NotAnd and NotOr it is
        // negated. Later children fold as a | !c and a & !c, so NotAnd over c1 and c2 gives !c1 |
        // !c2, which is not (c1 and c2).
        switch (first ? (n.Kind == fboAnd || n.Kind == fboOr ? 4 : 5) : int(n.Kind)) {
        case fboAnd: CombineAnswers(result, *child, [](bool a, bool c) { return a & c; }); break;
        case fboOr: CombineAnswers(result, *child, [](bool a, bool c) { return a | c; }); break;
        case fboNotAnd: CombineAnswers(result, *child, [](bool a, bool c) { return a | !c; }); break;
        case fboNotOr: CombineAnswers(result, *child, [](bool a, bool c) { return a & !c; }); break;
        case 4: result = *child; break;
        default: CombineAnswers(result, *child, [](bool, bool c) { return !c; }); break;  // still all 1 before the first
        }
    }
}

bool TcxFilterCriteriaPass::Matches(int recordIndex) const
{
    const bool prepared = recordIndex >= 0 && recordIndex < m_prepared;
    // The folded whole-tree answer is used only for a prepared record whose answer is known;
    // otherwise the tree is walked.
    if (prepared && !m_whole.empty() && m_whole[std::size_t(recordIndex)] >= 0) return m_whole[std::size_t(recordIndex)] != 0;
    std::size_t node = 0;
    return EvaluateNode(node, recordIndex);
}

bool TcxFilterCriteriaPass::EvaluateNode(std::size_t& node, int recordIndex) const
{
    const Node& n = m_nodes[node++];
    if (n.Condition >= 0) {
        // A known per-condition answer is used; an unknown one, or a record out of range, is
        // evaluated in full through the criteria.
        if (!m_answers.empty()) {
            const std::vector<signed char>& answers = m_answers[std::size_t(n.Condition)];
            if (recordIndex >= 0 && recordIndex < int(answers.size()) && answers[std::size_t(recordIndex)] >= 0)
                return answers[std::size_t(recordIndex)] != 0;
        }
        return m_criteria.EvaluateCondition(m_conditions[std::size_t(n.Condition)], recordIndex);
    }
    bool result = true;
    // Every child is evaluated, with no short-circuit, because each call also moves the node index
    // past that child's subtree.
    for (int i = 0; i < n.ChildCount; ++i) result = TcxFilterCriteria::CombineResults(n.Kind, i == 0, result, EvaluateNode(node, recordIndex));
    return result;
}

void TcxFilterCriteria::RemoveConditionsForLink(const TObject* linkedItem)
{
    LockChanges();
    bool removed = false;
    // Unlocking reports the change, which may throw: on success it runs outside the guard.
    auto unlockOnFailure = qScopeGuard([this] { UnlockChanges(); });
    // Rescans after each removal, since removals reshape the tree.
    while (TcxFilterCriteriaItem* condition = ConditionForLink(linkedItem)) {
        removed = true;
        TcxFilterCriteriaItemList* group = condition->Parent();
        group->RemoveChild(condition);
        // Groups emptied by the removal are pruned upward, stopping at the root.
        while (group != m_root.get() && group->IsVoid()) {
            TcxFilterCriteriaItemList* parent = group->Parent();
            parent->RemoveChild(group);
            group = parent;
        }
        // A non-root group left with one child is dissolved: the child moves to the end of the
        // grandparent's list and the group is removed.
        if (group != m_root.get() && group->ChildCount() == 1) {
            TcxFilterCriteriaItemList* grandparent = group->Parent();
            grandparent->AdoptChild(group->ExtractChild(group->ChildAt(0)));
            grandparent->RemoveChild(group);
        }
    }
    unlockOnFailure.dismiss();
    // The change is reported only when something was removed.
    if (removed)
        UnlockChanges();
    else
        UnlockSilently();
}

bool TcxFilterCriteria::ShouldStoreItems() const
{
    // Items are stored when saving through the wrapper, or whenever the tree differs from an empty
    // AND root.
    return m_savingThroughWrapper || m_root->BoolOperatorKind() != fboAnd || !m_root->IsVoid();
}

bool TcxFilterCriteria::SameContent(const TcxFilterCriteria& source, bool linksByIdOnly) const
{
    // Both sides are written at their common version, capped at 2 when links go by id only, so the
    // byte comparison ignores what that format cannot hold.
    const int cap = linksByIdOnly ? 2 : 3;
    platform::TMemoryStream mine, theirs;
    WriteItems(mine, std::min({m_version, source.m_version, cap}));
    source.WriteItems(theirs, std::min({source.m_version, m_version, cap}));
    return StreamsHaveSameBytes(mine, theirs);
}

namespace {

// An option's bit number is its index here, so reordering this array changes how stored option
// sets are read.
const char* const kOptionNames[] = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                    "fcoSoftCompare", "fcoIgnoreNull"};

QChar ReadWildcard(platform::TReader& reader)
{
    const QString text = reader.ReadString();
    // A stored wildcard has to be exactly one character.
    if (text.size() != 1) throw platform::EReadError("Invalid property value: a wildcard is one character");
    return text[0];
}

}  // namespace

void TcxFilterCriteria::DefineProperties(platform::TFiler& filer)
{
    // Each property is stored only when it differs from its default: 0, no options, '%' and '_'.
    filer.DefineProperty(
        QStringLiteral("MaxValueListCount"), [this](platform::TReader& r) { SetMaxValueListCount(r.ReadInt()); },
        [this](platform::TWriter& w) { w.WriteInteger(m_maxValueListCount); }, m_maxValueListCount != 0);
    filer.DefineProperty(
        QStringLiteral("Options"),
        [this](platform::TReader& r) {
            TcxFilterCriteriaOptions options = 0;
            for (const QString& member : r.ReadSet()) {
                const auto found = std::find(std::begin(kOptionNames), std::end(kOptionNames), member.toStdString());
                if (found == std::end(kOptionNames))
                    throw platform::EReadError("Invalid property value: no option " + member.toStdString());
                // For example, "fcoSoftNull" is at index 2, so it sets bit 4.
                options |= 1u << unsigned(found - std::begin(kOptionNames));
            }
            SetOptions(options);
        },
        [this](platform::TWriter& w) {
            QStringList members;
            for (unsigned i = 0; i < std::size(kOptionNames); ++i)
                if (m_options & (1u << i)) members << QString::fromLatin1(kOptionNames[i]);
            w.WriteSet(members);
        },
        m_options != 0);
    filer.DefineProperty(
        QStringLiteral("PercentWildcard"), [this](platform::TReader& r) { SetPercentWildcard(ReadWildcard(r)); },
        [this](platform::TWriter& w) { w.WriteString(m_percentWildcard); }, m_percentWildcard != u'%');
    filer.DefineProperty(
        QStringLiteral("UnderscoreWildcard"), [this](platform::TReader& r) { SetUnderscoreWildcard(ReadWildcard(r)); },
        [this](platform::TWriter& w) { w.WriteString(m_underscoreWildcard); }, m_underscoreWildcard != u'_');
}

void TcxFilterCriteria::SaveToWrapper(platform::TStream& stream)
{
    // The flag makes ShouldStoreItems say yes even for an empty tree; the guard clears it even if
    // writing throws.
    m_savingThroughWrapper = true;
    const auto saved = qScopeGuard([this] { m_savingThroughWrapper = false; });
    TFilterWrapper wrapper;
    wrapper.SetFilter(this);
    platform::TWriter(stream).WriteComponent(wrapper);
}

void TcxFilterCriteria::LoadFromWrapper(platform::TStream& stream)
{
    // Loading runs under one lock, so all properties read produce a single notice.
    InsideLock(this, [&] {
        TFilterWrapper wrapper;
        wrapper.SetFilter(this);
        platform::TReader(stream).ReadComponent(wrapper);
    });
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions value)
{
    // Unchanged options skip re-preparing every operand.
    if (m_options == value) return;
    InsideLock(this, [&] {
        m_options = value;
        // Prepared operands and the null forms of the operators follow the options.
        ForEachCondition(m_root.get(), [](TcxFilterCriteriaItem* item) { item->AssignOperand(item->Operand()); });
        MarkChanged();
    });
}

void TcxFilterCriteria::SetPercentWildcard(QChar value)
{
    if (m_percentWildcard == value) return;
    // Every setter below sends no notice when the value is unchanged.
    m_percentWildcard = value;
    MarkChanged();
}

void TcxFilterCriteria::SetUnderscoreWildcard(QChar value)
{
    if (m_underscoreWildcard == value) return;
    m_underscoreWildcard = value;
    MarkChanged();
}

void TcxFilterCriteria::SetDateTimeFormat(const QString& value)
{
    if (m_dateTimeFormat == value) return;
    m_dateTimeFormat = value;
    MarkChanged();
}

}  // namespace cx
