// Filter criteria bound to a data controller: conditions on its fields, re-filtering on change and
// the drop-down values of a column.
#include "controls/data/cxCustomData.h"

#include "controls/core/cxClasses.h"
#include "controls/data/cxFilterConsts.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace cx {

// ---- criteria item ---------------------------------------------------------------------------------------

TcxDataFilterCriteria* TcxDataFilterCriteriaItem::DataCriteria() const
{
    auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(OwnerCriteria());
    if (!criteria) throw platform::EInvalidCast("Invalid class typecast");
    return criteria;
}

Variant TcxDataFilterCriteriaItem::RecordValue(int recordIndex) const
{
    TcxCustomDataField* field = Field();
    if (!field) return Variant::Null();
    return DataCriteria()->DataController()->ReadFilterValue(recordIndex, field);
}

TObject* TcxDataFilterCriteriaItem::LinkedItemObject() const
{
    TcxCustomDataField* field = Field();
    return field ? field->Item() : nullptr;
}

QString TcxDataFilterCriteriaItem::LinkedItemCaption() const
{
    TObject* item = LinkedItemObject();
    return item ? DataCriteria()->DataController()->FilterItemCaption(item) : QString();
}

QString TcxDataFilterCriteriaItem::LinkedItemName() const
{
    TObject* item = LinkedItemObject();
    return item ? DataCriteria()->DataController()->FilterItemName(item) : QString();
}

void TcxDataFilterCriteriaItem::ChangeLinkedItem(TObject* item)
{
    TcxFilterCriteriaItem::ChangeLinkedItem(item ? DataCriteria()->FieldOfLink(item) : nullptr);
}

// ---- value list ------------------------------------------------------------------------------------------------

void TcxDataFilterValueList::Load(int itemIndex, bool useDisplayText, bool useFilteredRecords)
{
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
        useFilteredRecords = useFilteredRecords && c.RecordCount() > 0;
        const int count = useFilteredRecords ? c.RecordCount() : c.StoredRecordCount();
        for (int i = 0; i < count; ++i) {
            const int record = useFilteredRecords ? c.FilteredRecordIndex(i) : i;
            const Variant value = c.ReadFilterValue(record, field);
            if (criteria->CountsAsNull(value))
                blanks = true;
            else
                AddEntry(fviValue, value, false, c.FilterDisplayText(record, itemIndex));
        }
    }
    if (blanks) AddEntry(fviBlanks, Variant::Null(), false, LoadLocalizedString(cxSFilterBoxBlanksCaption));
    const TcxFilterCriteriaItem* condition = criteria->ConditionForItem(field);
    const bool notNull = condition && dynamic_cast<TcxFilterNotNullOperator*>(condition->Operator());
    if (blanks || (useFilteredRecords && notNull))
        AddEntry(fviNonBlanks, Variant::Null(), false, LoadLocalizedString(cxSFilterBoxNonBlanksCaption));
    if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, itemIndex, this);
}

// ---- criteria ---------------------------------------------------------------------------------------------------

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* controller) : m_controller(controller)
{
    SetStreamVersion(3);
}

TcxDataFilterCriteria::~TcxDataFilterCriteria()
{
    // The controller's list owns its members, so a criteria being freed is out of it already.
    m_destroying = true;
    SetActive(false);
}

std::unique_ptr<TcxDataFilterValueList> TcxDataFilterCriteria::NewValueList()
{
    std::unique_ptr<TcxFilterValueList> list = CreateValueList();
    auto* data = dynamic_cast<TcxDataFilterValueList*>(list.get());
    if (!data) throw platform::EInvalidCast("Invalid class typecast");
    list.release();
    return std::unique_ptr<TcxDataFilterValueList>(data);
}

bool TcxDataFilterCriteria::IsFiltering() const { return m_active && !HasNoConditions() && !m_controller->InGridMode(); }

void TcxDataFilterCriteria::SetActive(bool value)
{
    if (value == m_active) return;
    m_active = value;
    MarkChanged();
}

void TcxDataFilterCriteria::Assign(const platform::TPersistent* source)
{
    const auto* data = dynamic_cast<const TcxDataFilterCriteria*>(source);
    if (!data) {
        TcxFilterCriteria::Assign(source);
        return;
    }
    LockChanges();
    try {
        TcxFilterCriteria::Assign(source);
        SetActive(data->Active());
    } catch (...) {
        UnlockChanges();
        throw;
    }
    UnlockChanges();
}

void TcxDataFilterCriteria::TakeEvents(const TcxFilterCriteria& source)
{
    TcxFilterCriteria::TakeEvents(source);
    if (const auto* data = dynamic_cast<const TcxDataFilterCriteria*>(&source)) OnGetValueList = data->OnGetValueList;
}

TcxCustomDataField* TcxDataFilterCriteria::FieldOfLink(TObject* itemOrField) const
{
    if (auto* field = dynamic_cast<TcxCustomDataField*>(itemOrField)) return field;
    return m_controller->Fields().FieldByItem(itemOrField);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::ConditionForItem(TObject* itemOrField) const
{
    return ConditionForLink(FieldOfLink(itemOrField));
}

std::int32_t TcxDataFilterCriteria::ItemLinkId(TObject* linkedItem) const
{
    auto* field = dynamic_cast<TcxCustomDataField*>(linkedItem);
    return m_controller->ItemID(field ? field->Item() : linkedItem);
}

QString TcxDataFilterCriteria::ItemLinkName(TObject* linkedItem) const
{
    auto* field = dynamic_cast<TcxCustomDataField*>(linkedItem);
    return m_controller->ItemName(field ? field->Item() : linkedItem);
}

TObject* TcxDataFilterCriteria::ItemLinkById(std::int32_t id) const
{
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
    if (m_destroying || c.FilterList().Contains(this) || c.IsOwnerDestroying() || c.IsOwnerLoading()) return;
    if (!c.Provider().IsActive()) c.PostEditing(false);
    c.FilterChanged();
    TcxFilterCriteria::FireChanged();
}

// ---- additional criteria ---------------------------------------------------------------------------------------

bool TcxDataFilterList::Contains(const TcxDataFilterCriteria* criteria) const
{
    return std::any_of(m_items.begin(), m_items.end(), [criteria](const auto& c) { return c.get() == criteria; });
}

TcxDataFilterCriteria* TcxDataFilterList::Add(std::unique_ptr<TcxDataFilterCriteria> criteria)
{
    m_items.push_back(std::move(criteria));
    return m_items.back().get();
}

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
        std::unique_ptr<TcxDataFilterCriteria> last = std::move(m_items.back());
        m_items.pop_back();
    }
}

void TcxDataFilterList::FieldRemoved(TcxCustomDataField* field)
{
    for (const auto& c : m_items) c->FieldRemoved(field);
}

TcxDataFilterCriteria* TcxCustomDataController::NewFilterCriteria() { return m_filterList.Add(FilterCriteriaClass()->Create(this)); }

bool TcxCustomDataController::IsFilteringByCriteria() { return m_filter && m_filter->IsFiltering(); }

bool TcxCustomDataController::CriteriaAcceptsRecord(int recordIndex) { return m_filter->MatchesRecord(recordIndex); }

}  // namespace cx
