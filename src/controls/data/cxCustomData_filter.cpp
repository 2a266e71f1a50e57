// Filter criteria bound to a data controller: conditions on its fields, re-filtering on change and
// the drop-down values of a column.
#include "controls/data/cxCustomData.h"

#include "controls/core/cxClasses.h"
#include "controls/data/cxFilterConsts.h"

#include "platform/ComponentStreams.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>

#include <algorithm>
#include <typeinfo>

namespace cx {

// ---- criteria item ---------------------------------------------------------------------------------------

TcxDataFilterCriteria* TcxDataFilterCriteriaItem::DataCriteria() const
{
    // The owner must be a TcxDataFilterCriteria, otherwise EInvalidCast is thrown.
    auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(OwnerCriteria());
    if (!criteria) throw platform::EInvalidCast("Invalid class typecast");
    return criteria;
}

// A condition with no field reads Null. Otherwise the controller reads the record's filter value
// for that field.
Variant TcxDataFilterCriteriaItem::RecordValue(int recordIndex) const
{
    TcxCustomDataField* field = Field();
    if (!field) return Variant::Null();
    return DataCriteria()->DataController()->ReadFilterValue(recordIndex, field);
}

// The linked object is a data field, and its item may be null.
TObject* TcxDataFilterCriteriaItem::LinkedItemObject() const
{
    TcxCustomDataField* field = Field();
    return field ? field->Item() : nullptr;
}

QString TcxDataFilterCriteriaItem::LinkedItemCaption() const
{
    TObject* item = LinkedItemObject();
    // With no item, the caption is an empty string.
    return item ? DataCriteria()->DataController()->FilterItemCaption(item) : QString();
}

QString TcxDataFilterCriteriaItem::LinkedItemName() const
{
    TObject* item = LinkedItemObject();
    return item ? DataCriteria()->DataController()->FilterItemName(item) : QString();
}

void TcxDataFilterCriteriaItem::ChangeLinkedItem(TObject* item)
{
    // An item is turned into its field before the base stores the link. A field passes through
    // unchanged, an item with no field becomes null, and null stays null.
    TcxFilterCriteriaItem::ChangeLinkedItem(item ? DataCriteria()->FieldOfLink(item) : nullptr);
}

// ---- value list ------------------------------------------------------------------------------------------------

void TcxDataFilterValueList::Load(int itemIndex, bool useDisplayText, bool useFilteredRecords)
{
    // The list is built in a fixed order: All and Custom first, then one entry per non-blank
    // record value, then Blanks and NonBlanks. In grid mode no records are read and Blanks is
    // always offered.
    auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(Criteria());
    if (!criteria) throw platform::EInvalidCast("Invalid class typecast");
    TcxCustomDataController& c = *criteria->DataController();
    TcxCustomDataField* field = c.FieldOfItem(itemIndex);
    RemoveAllEntries();
    if (useDisplayText) SetOrderByText(c.UseDisplayTextForFilter(itemIndex));
    AddEntry(fviAll, Variant::Null(), false, LoadLocalizedString(cxSFilterBoxAllCaption));
    AddEntry(fviCustom, Variant::Null(), false, LoadLocalizedString(cxSFilterBoxCustomCaption));
    bool blanks = false;
    if (c.InGridMode()) {
        blanks = true;
    } else {
        // Filtered records are used only when there are some. Example: with RecordCount() 0, every
        // stored record is read.
        useFilteredRecords = useFilteredRecords && c.RecordCount() > 0;
        const int count = useFilteredRecords ? c.RecordCount() : c.StoredRecordCount();
        for (int i = 0; i < count; ++i) {
            const int record = useFilteredRecords ? c.FilteredRecordIndex(i) : i;
            const Variant value = c.ReadFilterValue(record, field);
            // Values the criteria counts as null add no entry, but they make the Blanks entry
            // appear.
            if (criteria->CountsAsNull(value))
                blanks = true;
            else
                AddEntry(fviValue, value, false, c.FilterDisplayText(record, itemIndex));
        }
    }
    if (blanks) AddEntry(fviBlanks, Variant::Null(), false, LoadLocalizedString(cxSFilterBoxBlanksCaption));
    const TcxFilterCriteriaItem* condition = criteria->ConditionForItem(field);
    const bool notNull = condition && dynamic_cast<TcxFilterNotNullOperator*>(condition->Operator());
    // NonBlanks also appears for filtered records under a not-null condition on this field, even
    // when no blank was seen.
    if (blanks || (useFilteredRecords && notNull))
        AddEntry(fviNonBlanks, Variant::Null(), false, LoadLocalizedString(cxSFilterBoxNonBlanksCaption));
    // The handler runs last, after the whole list is built.
    if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, itemIndex, this);
}

// ---- criteria ---------------------------------------------------------------------------------------------------

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* controller) : m_controller(controller)
{
    SetStreamVersion(3);
}

// m_destroying is set before SetActive, and FireChanged returns at once while it is set.
TcxDataFilterCriteria::~TcxDataFilterCriteria()
{
    // The controller's list owns its members, so a criteria being freed is out of it already.
    m_destroying = true;
    SetActive(false);
}

// If the created list is not a TcxDataFilterValueList, the throw leaves it freed by its
// unique_ptr. Otherwise ownership moves to the returned pointer.
std::unique_ptr<TcxDataFilterValueList> TcxDataFilterCriteria::NewValueList()
{
    std::unique_ptr<TcxFilterValueList> list = CreateValueList();
    auto* data = dynamic_cast<TcxDataFilterValueList*>(list.get());
    if (!data) throw platform::EInvalidCast("Invalid class typecast");
    list.release();
    return std::unique_ptr<TcxDataFilterValueList>(data);
}

// The criteria filters only when it is active, has conditions, and the controller is not in grid
// mode.
bool TcxDataFilterCriteria::IsFiltering() const { return m_active && !HasNoConditions() && !m_controller->InGridMode(); }

void TcxDataFilterCriteria::SetActive(bool value)
{
    // Changes are marked only when the value really changes.
    if (value == m_active) return;
    m_active = value;
    MarkChanged();
}

// For a data criteria, changes are locked so that the base copy and the Active copy are reported
// together at UnlockChanges. The guard unlocks if either step throws. Any other source gets only
// the base Assign.
void TcxDataFilterCriteria::Assign(const platform::TPersistent* source)
{
    const auto* data = dynamic_cast<const TcxDataFilterCriteria*>(source);
    if (!data) {
        TcxFilterCriteria::Assign(source);
        return;
    }
    LockChanges();
    auto unlockOnFailure = qScopeGuard([&] { UnlockChanges(); });
    TcxFilterCriteria::Assign(source);
    SetActive(data->Active());
    unlockOnFailure.dismiss();
    UnlockChanges();
}

void TcxDataFilterCriteria::DefineProperties(platform::TFiler& filer)
{
    TcxFilterCriteria::DefineProperties(filer);
    // Active is read and written as a boolean, and the conditions are streamed as the binary
    // Criteria property when ShouldStoreItems() allows it.
    filer.DefineProperty(
        QStringLiteral("Active"), [this](platform::TReader& r) { SetActive(r.ReadBoolean()); },
        [this](platform::TWriter& w) { w.WriteBoolean(m_active); }, m_active);
    filer.DefineBinaryProperty(
        QStringLiteral("Criteria"), [this](platform::TStream& s) { LoadItems(s); }, [this](platform::TStream& s) { SaveItems(s); },
        ShouldStoreItems());
}

void TcxDataFilterCriteria::TakeEvents(const TcxFilterCriteria& source)
{
    TcxFilterCriteria::TakeEvents(source);
    // The value-list event is copied only from another data criteria.
    if (const auto* data = dynamic_cast<const TcxDataFilterCriteria*>(&source)) OnGetValueList = data->OnGetValueList;
}

TcxCustomDataField* TcxDataFilterCriteria::FieldOfLink(TObject* itemOrField) const
{
    // A field is taken as it is, and an item is mapped to its field. The result is nullptr if no
    // field stands for the item.
    if (auto* field = dynamic_cast<TcxCustomDataField*>(itemOrField)) return field;
    return m_controller->Fields().FieldByItem(itemOrField);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::ConditionForItem(TObject* itemOrField) const
{
    return ConditionForLink(FieldOfLink(itemOrField));
}

std::int32_t TcxDataFilterCriteria::ItemLinkId(TObject* linkedItem) const
{
    // A field is mapped to its item, so a field and its item give the same id.
    auto* field = dynamic_cast<TcxCustomDataField*>(linkedItem);
    return m_controller->ItemID(field ? field->Item() : linkedItem);
}

QString TcxDataFilterCriteria::ItemLinkName(TObject* linkedItem) const
{
    // The name is mapped in the same way, by way of the field's item.
    auto* field = dynamic_cast<TcxCustomDataField*>(linkedItem);
    return m_controller->ItemName(field ? field->Item() : linkedItem);
}

TObject* TcxDataFilterCriteria::ItemLinkById(std::int32_t id) const
{
    // A negative index from the lookup means no item, so the result is nullptr.
    const int index = m_controller->FindItemByID(id);
    return index < 0 ? nullptr : m_controller->ItemAt(index);
}

TObject* TcxDataFilterCriteria::ItemLinkByName(const QString& name) const
{
    const int index = m_controller->FindItemByName(name);
    return index < 0 ? nullptr : m_controller->ItemAt(index);
}

void TcxDataFilterCriteria::FireChanged()
{
    TcxCustomDataController& c = *m_controller;
    // Nothing is reported while destroying, for a criteria held in the controller's filter list,
    // or while the owner is destroying or loading.
    if (m_destroying || c.FilterList().Contains(this) || c.IsOwnerDestroying() || c.IsOwnerLoading()) return;
    // The edit is posted only when the provider is not active. The controller refilters before the
    // base raises its change.
    if (!c.Provider().IsActive()) c.PostEditing(false);
    c.FilterChanged();
    TcxFilterCriteria::FireChanged();
}

// ---- additional criteria ---------------------------------------------------------------------------------------

bool TcxDataFilterList::Contains(const TcxDataFilterCriteria* criteria) const
{
    // Membership is by pointer identity.
    return std::any_of(m_items.begin(), m_items.end(), [criteria](const auto& c) { return c.get() == criteria; });
}

TcxDataFilterCriteria* TcxDataFilterList::Add(std::unique_ptr<TcxDataFilterCriteria> criteria)
{
    m_items.push_back(std::move(criteria));
    return m_items.back().get();
}

// Ownership moves back to the caller. The result is nullptr if the criteria is not in the list.
std::unique_ptr<TcxDataFilterCriteria> TcxDataFilterList::Extract(const TcxDataFilterCriteria* criteria)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [criteria](const auto& c) { return c.get() == criteria; });
    if (it == m_items.end()) return nullptr;
    std::unique_ptr<TcxDataFilterCriteria> taken = std::move(*it);
    m_items.erase(it);
    return taken;
}

void TcxDataFilterList::Clear()
{
    while (!m_items.empty()) {
        // Each criteria leaves m_items before it is destroyed, so Contains no longer finds it
        // while its destructor runs.
        std::unique_ptr<TcxDataFilterCriteria> last = std::move(m_items.back());
        m_items.pop_back();
    }
}

void TcxDataFilterList::FieldRemoved(TcxCustomDataField* field)
{
    // Every criteria in the list is told of the removed field.
    for (const auto& c : m_items) c->FieldRemoved(field);
}

// The criteria comes from the controller's criteria class. The filter list owns it, and a raw
// pointer is returned.
TcxDataFilterCriteria* TcxCustomDataController::NewFilterCriteria() { return m_filterList.Add(FilterCriteriaClass()->Create(this)); }

// A controller with no filter never filters by criteria.
bool TcxCustomDataController::IsFilteringByCriteria() { return m_filter && m_filter->IsFiltering(); }

namespace {

// The six orderings of a number against the operand, by the compare's sign.
enum class TQuickOrder { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// Exact type match is used, so subclasses of these operators get no quick test. For any other
// operator the result is false and order is left unset.
bool QuickOrderOf(const TcxFilterOperator* op, TQuickOrder& order)
{
    const std::type_info& type = typeid(*op);
    if (type == typeid(TcxFilterEqualOperator)) order = TQuickOrder::Equal;
    else if (type == typeid(TcxFilterNotEqualOperator)) order = TQuickOrder::NotEqual;
    else if (type == typeid(TcxFilterLessOperator)) order = TQuickOrder::Less;
    else if (type == typeid(TcxFilterLessEqualOperator)) order = TQuickOrder::LessEqual;
    else if (type == typeid(TcxFilterGreaterOperator)) order = TQuickOrder::Greater;
    else if (type == typeid(TcxFilterGreaterEqualOperator)) order = TQuickOrder::GreaterEqual;
    else return false;
    return true;
}

// Fills the answers of the records that hold a value; the ordering is fixed for the loop.
// Relate gives (less, greater) of a slot against the operand; neither: equal, as the variant
// compare says.
template <TQuickOrder Order, class Relate>
void AnswerColumn(const TcxStoredColumn& column, int count, const Relate& relate, std::vector<signed char>& answers)
{
    // Example: a slot of 5 against an operand of 7 gives less true and greater false. Less,
    // LessEqual and NotEqual then store 1, while Equal, Greater and GreaterEqual store 0.
    for (int r = 0; r < count; ++r) {
        const auto [less, greater] = relate(column.Slot(r));
        bool holds;
        if constexpr (Order == TQuickOrder::Equal) holds = !less & !greater;
        else if constexpr (Order == TQuickOrder::NotEqual) holds = less | greater;
        else if constexpr (Order == TQuickOrder::Less) holds = less;
        else if constexpr (Order == TQuickOrder::LessEqual) holds = !greater;
        else if constexpr (Order == TQuickOrder::Greater) holds = greater;
        else holds = !less;
        // A Null record keeps -1: its full test runs.
        answers[std::size_t(r)] = static_cast<signed char>(column.HasValue[std::size_t(r)] ? int(holds) : -1);
    }
}

template <class Relate>
TcxFilterCriteriaPass::TQuickTest QuickTestWith(const TcxDataStorage* store, const TcxValueDef* def, TQuickOrder order, Relate relate)
{
    // The column is looked up each time the test runs. With no column the answers are left
    // untouched. Records beyond the column's size are not answered.
    return [store, def, order, relate](int count, std::vector<signed char>& answers) {
        const TcxStoredColumn* column = store->StoredColumn(def);
        if (!column) return;
        count = std::min(count, int(column->HasValue.size()));
        // The switch picks an instantiation per ordering, so each ordering gets its own loop.
        switch (order) {
        case TQuickOrder::Equal: AnswerColumn<TQuickOrder::Equal>(*column, count, relate, answers); break;
        case TQuickOrder::NotEqual: AnswerColumn<TQuickOrder::NotEqual>(*column, count, relate, answers); break;
        case TQuickOrder::Less: AnswerColumn<TQuickOrder::Less>(*column, count, relate, answers); break;
        case TQuickOrder::LessEqual: AnswerColumn<TQuickOrder::LessEqual>(*column, count, relate, answers); break;
        case TQuickOrder::Greater: AnswerColumn<TQuickOrder::Greater>(*column, count, relate, answers); break;
        case TQuickOrder::GreaterEqual: AnswerColumn<TQuickOrder::GreaterEqual>(*column, count, relate, answers); break;
        }
    };
}

// The stored number against the operand as the variant compare orders them (Key: the common
// type).
template <class ValueType, class Key>
TcxFilterCriteriaPass::TQuickTest QuickTest(const TcxDataStorage* store, const TcxValueDef* def, TQuickOrder order, Key operand)
{
    // Every stored value is converted to Key before it is compared. Example: a Word slot of 3
    // against a double operand of 2.5 becomes 3.0, so greater is true.
    return QuickTestWith(store, def, order, [operand](const std::byte* slot) {
        const Key value = Key(ValueType::Get(slot));
        return std::pair<bool, bool>{value < operand, operand < value};
    });
}

// The stored text against a text operand: two texts compare by their UTF-16 units.
TcxFilterCriteriaPass::TQuickTest QuickTextTest(const TcxDataStorage* store, const TcxValueDef* def, TQuickOrder order, QString operand)
{
    // The slot's text is compared case-sensitively. The sign of the compare gives less or greater.
    return QuickTestWith(store, def, order, [operand](const std::byte* slot) {
        const TcxSlotText text(slot);
        const int c = QString::compare(text.Text(), operand, Qt::CaseSensitive);
        return std::pair<bool, bool>{c < 0, c > 0};
    });
}

template <class ValueType>
TcxFilterCriteriaPass::TQuickTest QuickTestOf(const TcxDataStorage* store, const TcxValueDef* def, TQuickOrder order, bool exact,
                                              std::int64_t wholeOperand, double realOperand)
{
    // An exact test compares as 64-bit integers, and any other test compares as doubles.
    if (exact) return QuickTest<ValueType, std::int64_t>(store, def, order, wholeOperand);
    return QuickTest<ValueType, double>(store, def, order, realOperand);
}

}  // namespace

TcxFilterCriteriaPass::TQuickTest TcxCustomDataController::QuickFilterTest(TcxFilterCriteriaItem* condition)
{
    // Only exact TcxDataFilterCriteriaItem conditions qualify. An empty test means the condition's
    // full test runs.
    if (typeid(*condition) != typeid(TcxDataFilterCriteriaItem)) return {};
    TcxCustomDataField* field = static_cast<TcxDataFilterCriteriaItem*>(condition)->Field();
    TQuickOrder order;
    if (!field || !condition->Operator() || !QuickOrderOf(condition->Operator(), order)) return {};
    TcxValueDef* def = field->EffectiveValueDef();
    // The def must belong to this controller's store and have a buffer. A column filtered by
    // display text gets no quick test.
    if (!def || def->Owner() != &m_store->ValueDefs() || def->BufferSize() == 0) return {};
    if (UseDisplayTextForFilter(field->PositionInList())) return {};
    // The variant compare of a stored number: with a date on either side both are read as dates
    // (doubles), two whole numbers exactly, anything else as doubles.
    const TcxValueTypeClass type = def->ValueType();
    const Variant& operand = condition->PreparedOperand();
    // Texts: unless the criteria upper-cases them, a stored text and a text operand compare as
    // they are.
    if (type == TcxStringValueType::Instance() || type == TcxWideStringValueType::Instance()) {
        // The operand must be a string, and the case-insensitive option rules out a quick test.
        if (!platform::VarIsStr(operand) || m_filter->HasOption(fcoCaseInsensitive)) return {};
        return QuickTextTest(m_store.get(), def, order, operand.ToString());
    }
    // Example: an Integer field with a varInteger operand of 10 compares exactly against 10. With
    // a varDouble operand of 2.5 it compares as doubles. A DateTime field always compares as a
    // double.
    const bool wholeValue = type == TcxIntegerValueType::Instance() || type == TcxSmallintValueType::Instance()
                            || type == TcxWordValueType::Instance() || type == TcxLargeIntValueType::Instance();
    const bool dateValue = type == TcxDateTimeValueType::Instance();
    if (!wholeValue && !dateValue && type != TcxFloatValueType::Instance()) return {};
    const platform::TVarType kind = operand.VarType();
    const bool wholeOperand = kind == platform::varSmallint || kind == platform::varInteger || kind == platform::varShortInt
                              || kind == platform::varByte || kind == platform::varWord || kind == platform::varLongWord
                              || kind == platform::varInt64;
    const bool dateOperand = kind == platform::varDate;
    // An operand of any other variant type gets no quick test.
    if (!wholeOperand && !dateOperand && kind != platform::varDouble && kind != platform::varSingle) return {};
    const bool exact = wholeValue && wholeOperand;
    const std::int64_t whole = exact ? operand.ToInt64() : 0;
    const double real = exact ? 0.0 : operand.ToDouble();
    const TcxDataStorage* store = m_store.get();
    if (type == TcxIntegerValueType::Instance()) return QuickTestOf<TcxIntegerValueType>(store, def, order, exact, whole, real);
    if (type == TcxSmallintValueType::Instance()) return QuickTestOf<TcxSmallintValueType>(store, def, order, exact, whole, real);
    if (type == TcxWordValueType::Instance()) return QuickTestOf<TcxWordValueType>(store, def, order, exact, whole, real);
    if (type == TcxLargeIntValueType::Instance()) return QuickTestOf<TcxLargeIntValueType>(store, def, order, exact, whole, real);
    // A date field is never whole, so exact is false and real holds the operand.
    if (dateValue) return QuickTest<TcxDateTimeValueType, double>(store, def, order, real);
    return QuickTest<TcxFloatValueType, double>(store, def, order, real);
}

// Quick tests are tried only when the controller filters stored values only, has no custom data
// source, is not in grid mode, and the criteria is exactly TcxDataFilterCriteria. Otherwise the
// pass has no quick tests.
std::unique_ptr<TcxFilterCriteriaPass> TcxCustomDataController::NewCriteriaPass()
{
    auto& criteria = *m_filter;
    auto pass = std::make_unique<TcxFilterCriteriaPass>(criteria);
    // Prepared values and the null tests are the criteria's: only its own class is known to leave
    // a stored number as it is.
    if (!FiltersStoredValuesOnly() || UsesCustomDataSource() || InGridMode() || typeid(criteria) != typeid(TcxDataFilterCriteria))
        return pass;
    std::vector<const TcxValueDef*> columns;
    for (std::size_t i = 0; i < pass->Conditions().size(); ++i) {
        pass->SetQuickTest(i, QuickFilterTest(pass->Conditions()[i]));
        // The def of each condition that got a quick test is gathered for the sweep below.
        if (pass->HasQuickTest(i)) columns.push_back(static_cast<TcxDataFilterCriteriaItem*>(pass->Conditions()[i])->Field()->EffectiveValueDef());
    }
    m_store->TakeOutColumns(columns);  // one sweep over the records for all of them
    return pass;
}

}  // namespace cx
