// The data controller: items and fields, records and values, change processing and loading.
//
// A bracket whose end processes changes and notifies (EndUpdate and the like) closes in its guard
// only on failure: on success the guard is dismissed and the end runs after it, so that what the
// notices throw reaches the caller (a guard's destructor cannot throw). A guard closing an update
// does so through EndUpdateAfterFailure, which reports what the pending changes raise then.
#include "controls/data/cxCustomData.h"
#include "controls/data/cxDataConsts.h"
#include "platform/ApplicationCore.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {


// ---- listener links --------------------------------------------------------------------------------------

TcxDataListenerLink::TcxDataListenerLink(TcxCustomDataController* controller)
    : m_controller(controller), m_alive(controller ? controller->LifeToken() : std::weak_ptr<const void>())
{
}

// The weak pointer expires once the controller's life token is gone (the destructor resets it
// last). A link that outlives its controller then answers null instead of a dangling pointer.
TcxCustomDataController* TcxDataListenerLink::DataController() const { return m_alive.expired() ? nullptr : m_controller; }

// ---- groups view ------------------------------------------------------------------------------------------

const TcxDataGroups& TcxDataControllerGroups::Groups() const { return m_controller->Info().DataGroups(); }

// Walks the group's record positions from first to last inclusive and maps each position to a
// record index through the info's record list. A group spanning positions 4 to 6 gives three
// indexes, and a group whose last position lies before its first gives none.
std::vector<int> TcxDataControllerGroups::LoadRecordIndexes(int group) const
{
    const TcxDataGroups& groups = Groups();
    std::vector<int> list;
    const TcxCustomDataControllerInfo& info = m_controller->Info();
    for (int p = groups.FirstRecordPosition(group); p <= groups.LastRecordPosition(group); ++p) list.push_back(info.RecordAt(p));
    return list;
}

// A group row yields every record of its group, and a data row yields just its own record.
std::vector<int> TcxDataControllerGroups::LoadRecordIndexesByRowIndex(int row) const
{
    const TcxRowInfo info = m_controller->ReadRowInfo(row);
    if (info.GroupIndex >= 0) return LoadRecordIndexes(info.GroupIndex);
    return {info.RecordIndex};
}

int TcxDataControllerGroups::ChildCount(int group) const { return Groups().ChildCount(group); }
int TcxDataControllerGroups::ChildGroup(int group, int index) const { return Groups().ChildGroup(group, index); }

// A negative child position, meaning no such child, becomes -1 without a lookup in the record
// list.
int TcxDataControllerGroups::ChildRecordIndex(int group, int index) const
{
    const int position = Groups().ChildRecordPosition(group, index);
    return position < 0 ? -1 : m_controller->Info().RecordAt(position);
}

int TcxDataControllerGroups::GroupOfRow(int row) const { return Groups().GroupOfRow(row); }
int TcxDataControllerGroups::LevelCount() const { return m_controller->Info().GroupingFieldList().Count(); }

// The item index of a level is its grouping field's position in the field list, the same position
// FieldOfItem reads through FieldAt.
int TcxDataControllerGroups::GroupingItemIndex(int level) const
{
    return m_controller->Info().GroupingFieldList().Items(level).Field->PositionInList();
}

int TcxDataControllerGroups::LevelOf(int group) const { return Groups().LevelOf(group); }

// ---- construction --------------------------------------------------------------------------------------

TcxCustomDataController::TcxCustomDataController(platform::TComponent* owner) : m_owner(owner) {}

// m_info is created last and also serves as the built flag, so a second call returns at once. The
// filter, search, summary and provider are made through their class hooks, so a derived controller
// can replace them. Clearing the store's internal records forgets the new-item record through
// ValueStoreCleared.
void TcxCustomDataController::BuildEngines()
{
    if (m_info) return;
    m_store = std::make_unique<TcxDataStorage>();
    m_groupsView = std::make_unique<TcxDataControllerGroups>(this);
    m_fields = std::make_unique<TcxCustomDataFieldList>(this);
    m_filter = FilterCriteriaClass()->Create(this);
    m_search = SearchClass()->Create(this);
    m_summary = SummaryClass()->Create(this);
    m_provider = DataProviderClass()->Create(this);
    m_info = std::make_unique<TcxCustomDataControllerInfo>(this);
    m_store->OnInternalRecordsCleared = [this](TObject*) { ValueStoreCleared(); };
    m_store->ChangeKeepsRecordIds(UsesValueStore() && NeedsRecordIDs());
}

TcxCustomDataController::~TcxCustomDataController()
{
    // Set before anything is freed, so FieldRemoved and IsOwnerDestroying do nothing while the
    // parts are torn down below.
    m_destroying = true;
    m_notifier.reset();
    // A pattern leaves its relation, which would otherwise keep naming it.
    if (m_masterRelation && m_masterRecord < 0 && m_masterRelation->DetailDataController() == this)
        m_masterRelation->SetDetailDataController(nullptr);
    m_relations.reset();
    m_info.reset();
    m_summary.reset();
    m_filter.reset();
    m_filterList.Clear();
    // The store is emptied while the field list still exists, and the provider drops its saved
    // copy before the store itself is freed.
    if (m_store) m_store->RemoveAllRecords();
    m_groupsView.reset();
    m_fields.reset();
    if (m_provider) m_provider->DropSavedCopy();
    m_store.reset();
    m_provider.reset();
    m_search.reset();
    m_lifeToken.reset();
}

TcxCustomDataRelationList& TcxCustomDataController::Relations()
{
    // The relation list is created on first use, so a controller that never asks for it carries
    // none.
    if (!m_relations) m_relations = std::make_unique<TcxCustomDataRelationList>(this);
    return *m_relations;
}

bool TcxCustomDataController::IsOwnerDestroying() const { return m_destroying || (m_owner && m_owner->Destroying()); }

bool TcxCustomDataController::IsOwnerLoading() const { return m_owner && (m_owner->ComponentState() & platform::csLoading); }

void TcxCustomDataController::ComponentRemoved(platform::TComponent* component) { m_fields->ComponentRemoved(component); }

// ---- items and fields ----------------------------------------------------------------------------------------

TcxCustomDataField* TcxCustomDataController::AddInternalDataField()
{
    // Internal fields take part as source fields only through a non-internal reference field (see
    // IsSourceField). Without one, their values live in the store alone.
    std::unique_ptr<TcxCustomDataField> field = DataFieldClass()->Create(m_fields.get());
    field->ChangeIsInternal(true);
    return m_fields->AddField(std::move(field));
}

TcxCustomDataField* TcxCustomDataController::AddDataField() { return m_fields->AddField(DataFieldClass()->Create(m_fields.get())); }

TcxCustomDataField* TcxCustomDataController::FieldOfValueDef(TcxValueDef* def)
{
    // Gives null both for a null definition and for one whose owning object is not a data field.
    if (!def) return nullptr;
    return dynamic_cast<TcxCustomDataField*>(def->OwningObject());
}

void TcxCustomDataController::RegisterItem(TObject* item)
{
    // An item may be registered once; a second registration raises instead of adding a second
    // field for it.
    if (m_fields->FieldByItem(item)) RaiseDataControllerError(cxSDataItemExistError);
    AddDataField()->SetItem(item);
}

void TcxCustomDataController::UnregisterItem(TObject* item)
{
    // An unregistered item is ignored. Otherwise the info forgets the field before it leaves the
    // list, all inside one update so that both changes are processed in a single pass.
    TcxCustomDataField* field = m_fields->FieldByItem(item);
    if (!field) return;
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    m_info->FieldRemoved(field);
    m_fields->RemoveField(field);
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxCustomDataController::ReorderFieldsByItems()
{
    // Moves each item's field to that item's index so field positions follow item order, then
    // reports a layout change. Items without a field are skipped.
    for (int i = 0; i < ItemCount(); ++i)
        if (TcxCustomDataField* field = m_fields->FieldByItem(ItemAt(i))) field->MoveToPosition(i);
    MarkChanged(dccLayout);
}

bool TcxCustomDataController::ResortIfItemSorted(int itemIndex)
{
    // -1 stands for every item and always rebuilds. Another index rebuilds only when its field
    // sorts or groups, and the result tells whether a rebuild happened.
    bool sorted = itemIndex == -1;
    if (!sorted) {
        TcxCustomDataField* field = FieldOfItem(itemIndex);
        sorted = m_info->SortingFieldList().IndexOfField(field) >= 0 || m_info->GroupingFieldList().IndexOfField(field) >= 0;
    }
    if (sorted) RebuildRows();
    return sorted;
}

int TcxCustomDataController::ItemCount() const { return m_fields->ItemFieldCount(); }

void TcxCustomDataController::ValidateItemIndex(int itemIndex) const
{
    // The valid range is 0 to ItemCount()-1; with three items, index 3 raises.
    if (itemIndex < 0 || itemIndex >= ItemCount()) RaiseDataControllerError(cxSDataItemIndexError);
}

TcxCustomDataField* TcxCustomDataController::FieldOfItem(int itemIndex)
{
    ValidateItemIndex(itemIndex);
    return m_fields->FieldAt(itemIndex);
}

void TcxCustomDataController::ChangeItemOption(int itemIndex, std::uint8_t option)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    // Setting the same option again does nothing. A real change is passed to the info so that
    // whatever depends on the field is refreshed.
    if (field->ItemOption() == option) return;
    field->SetItemOption(option);
    m_info->FieldChanged(field);
}

void TcxCustomDataController::ChangeItemTextStored(int itemIndex, bool value)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    if (field->IsTextStored() == value) return;
    field->ChangeTextStored(value);
    m_info->FieldChanged(field);
}

void TcxCustomDataController::ChangeItemValueTypeClass(int itemIndex, TcxValueTypeClass valueType)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    // With a custom source the data is restructured before the type change is reported, so the
    // item hook and the info already see the new structure.
    if (field->EffectiveValueTypeClass() == valueType) return;
    field->ChangeValueTypeClass(valueType);
    if (UsesCustomDataSource()) RestructureData();
    ItemValueTypeChanged(itemIndex);
    m_info->FieldChanged(field);
}

TcxValueTypeClass TcxCustomDataController::ItemValueTypeClass(int itemIndex) const
{
    ValidateItemIndex(itemIndex);
    return m_fields->FieldAt(itemIndex)->EffectiveValueTypeClass();
}

bool TcxCustomDataController::IsItemTextStored(int itemIndex) { return FieldOfItem(itemIndex)->IsTextStored(); }

int TcxCustomDataController::FindItemByID(int id)
{
    // A linear search that returns the first item with the ID, or -1 when none has it.
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemID(ItemAt(i)) == id) return i;
    return -1;
}

int TcxCustomDataController::FindItemByName(const QString& name)
{
    // Compares names ignoring case. With duplicate names the first item wins, and -1 means no
    // match.
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemName(ItemAt(i)).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A null item gives -1; otherwise the item is found again through its ID.
int TcxCustomDataController::ResolveItem(TObject* item) { return item ? FindItemByID(ItemID(item)) : -1; }

QString TcxCustomDataController::ItemName(TObject* item)
{
    // An item that is not a component has an empty name.
    auto* component = dynamic_cast<platform::TComponent*>(item);
    return component ? component->Name() : QString();
}

void TcxCustomDataController::FieldRemoved(TcxCustomDataField* field)
{
    // Nothing is cleaned up while the controller is being destroyed. Otherwise each reference the
    // controller keeps to the field is dropped below.
    if (m_destroying) return;
    if (field == m_recordHandlesField) m_recordHandlesField = nullptr;
    if (m_relations) m_relations->FieldRemoved(field);
    m_filterList.FieldRemoved(field);
    m_filter->FieldRemoved(field);
    // The rows it hid come back in the same pass that drops the field.
    m_info->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { m_info->EndUpdate(); });
    if (field == m_incFilterField) {
        if (IsIncrementalFilterActive()) RebuildRows();
        m_incFilterField = nullptr;
        m_incFilterText.clear();
    }
    m_summary->UnlinkField(field);
    if (field == m_sortingBySummaryField) m_sortingBySummaryField = nullptr;
    // CancelSearch runs while m_searchField still names the removed field, and the field is
    // cleared only afterwards.
    if (field == m_searchField) {
        CancelSearch();
        m_searchField = nullptr;
    }
    m_info->FieldRemoved(field);
}

// ---- records and values ----------------------------------------------------------------------------------------

int TcxCustomDataController::StoredRecordCount() const { return m_store->RecordCount(); }

void TcxCustomDataController::ValidateRecordIndex(int recordIndex) const
{
    // Valid are stored indexes 0 to count-1 and two negative internal records: the new-item record
    // and the provider's saved record. cxNoEditRecord is refused even if one of them held that
    // value.
    if (recordIndex >= 0 && recordIndex < StoredRecordCount()) return;
    if (recordIndex < 0 && recordIndex != cxNoEditRecord
        && (recordIndex == m_newItemRecord || recordIndex == m_provider->SavedRecordIndex()))
        return;
    RaiseDataControllerError(cxSDataRecordIndexError);
}

bool TcxCustomDataController::IsSourceField(TcxCustomDataField* field) const
{
    // Any non-internal field counts as a source field, and so does an internal field that
    // references a non-internal one. An internal field without such a reference reads from the
    // store.
    if (!field->IsInternal()) return true;
    const TcxCustomDataField* reference = field->ReferenceField();
    return reference && !reference->IsInternal();
}

Variant TcxCustomDataController::ReadFieldValue(int recordIndex, TcxCustomDataField* field)
{
    // The value is routed in this order: the custom source for stored records, the grid-mode
    // buffer for any record of a source field, then the store through the effective definition. A
    // field without a definition reads null.
    const bool sourceField = IsSourceField(field);
    if (recordIndex >= 0 && UsesCustomDataSource() && sourceField) return m_provider->SourceValue(recordIndex, field);
    if (sourceField && InGridMode()) return m_provider->BufferValue(recordIndex, field);
    if (TcxValueDef* def = field->EffectiveValueDef()) return m_store->StoredValue(recordIndex, def);
    return Variant::Null();
}

// Routed like ReadFieldValue. A text-stored definition returns its stored text; otherwise the
// value is converted, and a null or empty value becomes an empty string.
QString TcxCustomDataController::ReadFieldDisplayText(int recordIndex, TcxCustomDataField* field)
{
    const bool sourceField = IsSourceField(field);
    if (recordIndex >= 0 && UsesCustomDataSource() && sourceField) return m_provider->SourceDisplayText(recordIndex, field);
    if (sourceField && InGridMode()) return m_provider->BufferDisplayText(recordIndex, field);
    TcxValueDef* def = field->EffectiveValueDef();
    if (!def) return QString();
    if (def->IsTextStored()) return m_store->StoredDisplayText(recordIndex, def);
    const Variant value = m_store->StoredValue(recordIndex, def);
    return value.IsNull() || value.IsEmpty() ? QString() : platform::VarToStr(value);
}

Variant TcxCustomDataController::ReadItemValue(int recordIndex, int itemIndex)
{
    // Both indexes are checked before the read, and each check raises on failure.
    ValidateRecordIndex(recordIndex);
    return ReadFieldValue(recordIndex, FieldOfItem(itemIndex));
}

QString TcxCustomDataController::ReadItemDisplayText(int recordIndex, int itemIndex)
{
    ValidateRecordIndex(recordIndex);
    return ReadFieldDisplayText(recordIndex, FieldOfItem(itemIndex));
}

void TcxCustomDataController::WriteItemValue(int recordIndex, int itemIndex, const Variant& value)
{
    // In grid mode the write is ignored without a notice. Otherwise stored records of a custom
    // source go to the provider, and every other record, negative internal ones included, goes to
    // the store. The dckItem notice is sent even when the field has no definition.
    if (InGridMode()) return;
    ValidateRecordIndex(recordIndex);
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    if (recordIndex >= 0 && UsesCustomDataSource())
        m_provider->WriteSourceValue(recordIndex, field, value);
    else if (TcxValueDef* def = field->EffectiveValueDef())
        m_store->StoreValueAt(recordIndex, def, value);
    DataChanged(dckItem, itemIndex, recordIndex);
}

void TcxCustomDataController::WriteItemDisplayText(int recordIndex, int itemIndex, const QString& text)
{
    if (InGridMode()) return;
    ValidateRecordIndex(recordIndex);
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    if (recordIndex >= 0 && UsesCustomDataSource())
        m_provider->WriteDisplayText(recordIndex, field, text);
    else if (TcxValueDef* def = field->EffectiveValueDef())
        m_store->StoreDisplayText(recordIndex, def, text);
    DataChanged(dckItem, itemIndex, recordIndex);
}

void TcxCustomDataController::ChangeRecordCount(int count)
{
    if (InGridMode()) return;
    // A negative count is clamped to 0. A custom source resizes through the provider and returns
    // without a notice here. For the own store, resizing from 10 to 7 records clears a bookmark at
    // 8 and reports dckDeleted.
    count = std::max(count, 0);
    const int old = StoredRecordCount();
    if (count == old) return;
    if (UsesCustomDataSource()) {
        m_provider->ChangeRecordCount(count);
        return;
    }
    m_store->ResizeRecordCount(count);
    m_provider->InvalidateHandleIndex();
    m_info->ValidateSelection();
    if (m_bookmark >= count) ClearBookmark();
    CheckEditingRecordIndex(count);
    DataChanged(count > old ? dckInserted : dckDeleted, -1, -1);
}

Variant TcxCustomDataController::ReadRecordID(int recordIndex)
{
    // Only stored records have IDs. The store's own ID is used when it keeps them, then the custom
    // source's ID when the provider has IDs, and null otherwise.
    if (recordIndex < 0 || recordIndex >= StoredRecordCount()) RaiseDataControllerError(cxSDataRecordIndexError);
    if (m_store->KeepsRecordIds()) return Variant(int(m_store->RecordIdOf(recordIndex)));
    if (UsesCustomDataSource() && m_provider->ProvidesRecordIds()) return m_provider->SourceRecordId(recordIndex);
    return Variant::Null();
}

std::vector<Variant> TcxCustomDataController::ReadGroupingValues(int recordIndex)
{
    const TcxGroupingFieldList& grouping = m_info->GroupingFieldList();
    // The result has one slot per grouping level. For a record outside the stored range the slots
    // stay default-constructed.
    std::vector<Variant> values(std::size_t(grouping.Count()));
    if (recordIndex >= 0 && recordIndex < StoredRecordCount())
        for (int i = 0; i < grouping.Count(); ++i) values[std::size_t(i)] = ReadGroupingValue(recordIndex, grouping.Items(i).Field);
    return values;
}

void TcxCustomDataController::CopyValueToProvider(int recordIndex, TcxCustomDataField* field, const Variant& value,
                                                  const QString& text, bool hasText)
{
    m_provider->WriteSourceValue(recordIndex, field, value);
    if (hasText) m_provider->WriteDisplayText(recordIndex, field, text);
}

void TcxCustomDataController::CopyRecord(int from, int to)
{
    // A stored target under a custom source gets every non-internal field through the provider,
    // with display text only for text-stored fields. Every other case loads the whole record into
    // the store from the reader. Only a stored target is reported.
    TcxValueDefRecordReader reader(this, from);
    if (UsesCustomDataSource() && to >= 0) {
        for (int i = 0; i < m_fields->FieldCount(); ++i) {
            TcxCustomDataField* field = m_fields->FieldAt(i);
            if (field->IsInternal()) continue;
            const bool hasText = field->IsTextStored();
            CopyValueToProvider(to, field, ReadFieldValue(from, field), hasText ? ReadFieldDisplayText(from, field) : QString(), hasText);
        }
    } else {
        m_store->LoadRecord(to, reader);
    }
    if (to >= 0) DataChanged(dckRecord, -1, -1);
}

int TcxCustomDataController::AppendNewRecord()
{
    // On-demand loading takes precedence over the custom source. Only the own store's append is
    // reported here.
    if (m_onDemandLoad) return LoadRecordOnDemand();
    if (UsesCustomDataSource()) return m_provider->AppendSourceRecord();
    const int record = m_store->AppendEmptyRecord();
    DataChanged(dckInserted, -1, -1);
    return record;
}

int TcxCustomDataController::InsertNewRecord(int recordIndex)
{
    // The index may equal the count, which appends. States are saved before the store shifts, then
    // every index at or after the insertion moves up. Inserting at 3 turns a bookmark of 5 into 6
    // and leaves a bookmark of 2 alone.
    if (recordIndex < 0 || recordIndex > StoredRecordCount()) RaiseDataControllerError(cxSDataRecordIndexError);
    if (UsesCustomDataSource()) return m_provider->InsertSourceRecord(recordIndex);
    m_info->SaveStatesBeforeStoreChange();
    m_store->InsertEmptyRecord(recordIndex);
    m_provider->InvalidateHandleIndex();
    m_info->RecordsShifted(recordIndex, 1);
    if (m_bookmark >= recordIndex) ++m_bookmark;
    if (m_nearestRecord >= recordIndex) ++m_nearestRecord;
    AfterRecordInserted(recordIndex);
    DataChanged(dckInserted, -1, -1);
    return recordIndex;
}

void TcxCustomDataController::RemoveRecord(int recordIndex)
{
    ValidateRecordIndex(recordIndex);
    if (m_onDemandLoad) {
        DeleteRecordOnDemand(recordIndex);
        return;
    }
    const bool newItem = recordIndex < 0 && recordIndex == m_newItemRecord;
    // Editing of this very record ends first, which may release the new-item record, as the next
    // check notices.
    if (m_provider->IsEditing() && m_provider->EditingRecordIndex() == recordIndex) m_provider->FinishEditing();
    if (newItem && m_newItemRecord == 0) {  // ending the edit released it
        DataChanged(dckDeleted, -1, -1);
        return;
    }
    if (UsesCustomDataSource() && recordIndex >= 0) {
        m_provider->DeleteSourceRecord(recordIndex);
        return;
    }
    // For the own store, the states are saved before a stored record leaves. Bookmarks past it
    // then move down: removing 3 turns a bookmark of 7 into 6.
    CheckBookmark(recordIndex);
    if (recordIndex >= 0) m_info->SaveStatesBeforeStoreChange();
    m_store->RemoveRecordAt(recordIndex);
    if (recordIndex >= 0) {
        m_provider->InvalidateHandleIndex();
        m_info->RecordsShifted(recordIndex, -1);
        if (m_bookmark > recordIndex) --m_bookmark;
        AfterRecordDeleted(recordIndex);
    }
    m_info->ValidateSelection();
    CheckBookmark(-1);
    // The new-item record once removed is forgotten, so NewItemRecordIndex acquires a fresh one on
    // the next call.
    if (newItem) m_newItemRecord = 0;
    DataChanged(dckDeleted, -1, -1);
}

int TcxCustomDataController::NewItemRecordIndex()
{
    // 0 means no new-item record yet, so one internal record is acquired on first request and
    // reused afterwards.
    if (m_newItemRecord == 0) m_newItemRecord = m_store->AcquireInternalRecord();
    return m_newItemRecord;
}

void TcxCustomDataController::ValueStoreCleared()
{
    // The store dropped its internal records, so the provider's saved copy and the new-item record
    // no longer exist.
    if (m_provider) m_provider->ForgetSavedCopy();
    m_newItemRecord = 0;
}

// ---- options and change processing -------------------------------------------------------------------------------

void TcxCustomDataController::Assign(const platform::TPersistent* source)
{
    // Other sources fall back to the base Assign, and assigning a controller to itself does
    // nothing. Options, filter, summary and events are copied inside one update.
    const auto* c = dynamic_cast<const TcxCustomDataController*>(source);
    if (!c) {
        TPersistent::Assign(source);
        return;
    }
    if (c == this) return;
    BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    ChangeOptionFlags(c->m_options);
    m_filter->Assign(c->m_filter.get());
    m_summary->Assign(c->m_summary.get());
    OnAfterCancel = c->OnAfterCancel;
    OnAfterDelete = c->OnAfterDelete;
    OnAfterInsert = c->OnAfterInsert;
    OnAfterPost = c->OnAfterPost;
    OnBeforeCancel = c->OnBeforeCancel;
    OnBeforeDelete = c->OnBeforeDelete;
    OnBeforeInsert = c->OnBeforeInsert;
    OnBeforePost = c->OnBeforePost;
    OnNewRecord = c->OnNewRecord;
    OnCompare = c->OnCompare;
    OnDataChanged = c->OnDataChanged;
    OnDetailCollapsing = c->OnDetailCollapsing;
    OnDetailCollapsed = c->OnDetailCollapsed;
    OnDetailExpanding = c->OnDetailExpanding;
    OnDetailExpanded = c->OnDetailExpanded;
    OnGroupingChanged = c->OnGroupingChanged;
    OnRecordChanged = c->OnRecordChanged;
    OnSortingChanged = c->OnSortingChanged;
    // Set through the setter rather than copied, so the filter is applied again whenever an event
    // is present or was removed.
    SetOnFilterRecord(c->m_onFilterRecord);
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxCustomDataController::ChangeOptionFlags(std::uint16_t flags)
{
    // Rows are rebuilt only when the flags really change.
    if (flags == m_options) return;
    m_options = flags;
    RebuildRows();
}

void TcxCustomDataController::RebuildRows() { m_info->RecordsChanged(); }

void TcxCustomDataController::BeginBatchUpdate() { m_info->BeginUpdate(); }

void TcxCustomDataController::EndBatchUpdate()
{
    // No new bits are marked, yet MarkChanged(0) runs ProcessChanges once the info is free, so the
    // changes gathered during the batch are processed then.
    m_info->EndUpdate();
    MarkChanged(0);
}

void TcxCustomDataController::EndUpdateAfterFailure()
{
    try {
        EndBatchUpdate();
    } catch (...) {  // a second error must not end the program while the first unwinds
        platform::HandleCurrentException();
    }
}

void TcxCustomDataController::BeginLocate()
{
    // The count lets RefreshFocusedRow leave the focus alone during a locate that changes it.
    ++m_locateCount;
    m_provider->EnterLocate();
}

void TcxCustomDataController::EndLocate()
{
    m_provider->LeaveLocate();
    --m_locateCount;
}

void TcxCustomDataController::MarkChanged(std::uint16_t bits)
{
    // Bits accumulate. While the info is locked or calculating they wait, and the next unlocked
    // call processes them together with its own.
    m_changes |= bits;
    if (m_info->IsLocked() || m_info->InCalculation()) return;
    ProcessChanges();
}

void TcxCustomDataController::PublishPassChanges(std::uint16_t bits)
{
    // The pass flags become notice bits and are all reset before marking. m_storageReloaded is
    // cleared only after the notices, so their handlers still see it.
    if (m_sortingChanged) bits |= dccSorting;
    if (m_groupingChanged) bits |= dccGrouping;
    m_groupingChanged = m_sortingChanged = m_filterChanged = m_sortingBySummaryChanged = false;
    MarkChanged(bits);
    m_storageReloaded = false;
}

void TcxCustomDataController::NotifyControl(TcxUpdateControlInfo& info)
{
    if (!OnUpdateControl) return;
    // The flag stays set for the length of the callback and is restored even when it throws.
    const QScopedValueRollback notifying(m_inNotifyControl, true);
    OnUpdateControl(info);
}

void TcxCustomDataController::ProcessChanges()
{
    // The hook runs even when nothing is pending.
    BeforeChangesProcessed();
    if (m_changes == 0) return;
    // A pending structure change is handled first. If the reload left the info locked or
    // calculating, the bits stay in m_changes for a later pass.
    if (m_structureChanged) {
        m_structureChanged = false;
        StructureChanged(1);
        if (m_info->IsLocked() || m_info->InCalculation()) return;
    }
    // m_changes is cleared before any notice, so changes raised by the handlers gather for another
    // pass instead of being lost.
    const std::uint16_t mask = m_changes;
    m_changes = 0;
    if (mask & dccData) {
        DataChangeInfo change = m_dataChange;
        // With item 2 on record -7, where -7 is not the new-item record, the notice becomes
        // dckAll. Data, layout and update-record notices exclude each other, data first.
        if (change.Kind == dckItem && change.ItemIndex == -1) change.Kind = dckRecord;
        if ((change.Kind == dckItem || change.Kind == dckRecord) && !IsRecordNoted()) change.Kind = dckAll;
        m_dataChange = change;
        TcxDataChangedInfo info(change.Kind, change.ItemIndex, change.RecordIndex);
        NotifyControl(info);
        NotifyDataChanged();
        m_dataChange = DataChangeInfo();
        m_dataChangePending = false;
    } else if (mask & (dccLayout | dccDetailLayout | dccSummary)) {
        TcxLayoutChangedInfo info;
        NotifyControl(info);
    } else if (mask & dccUpdateRecord) {
        TcxUpdateRecordInfo info(FocusedRecordIndex());
        NotifyControl(info);
        CancelSearch();
    }
    if (mask & dccFocus) {
        // The previous focus is replaced by the current one before the notices are sent, so a
        // handler that moves the focus again is compared against the new state.
        TcxDataFocusingInfo& prev = m_info->PrevFocusingInfo();
        const TcxDataFocusingInfo cur = m_info->FocusingInfo();
        const TcxDataFocusingInfo before = prev;
        prev = cur;
        prev.PrevNewItemRowFocused = m_newItemRowFocused;
        prev.Changed = false;
        if (cur.RowIndex != before.RowIndex) {
            TcxFocusedRowChangedInfo info(cur.RowIndex, before.RowIndex);
            NotifyControl(info);
        }
        const bool newItemChanged = before.PrevNewItemRowFocused != m_newItemRowFocused;
        if (before.RecordIndex >= 0 || cur.RecordIndex >= 0 || newItemChanged) {
            TcxFocusedRecordChangedInfo info(cur.RecordIndex, before.RecordIndex, cur.RowIndex, before.RowIndex, newItemChanged);
            NotifyControl(info);
            CancelSearch();
        }
    }
    if (mask & dccSelection) {
        TcxSelectionChangedInfo info;
        const int count = SelectedRowCount();
        // With old and new counts at most one, the list names the rows that changed. Otherwise it
        // stays empty, meaning every row, and the stored selection is updated in both cases.
        const int row = count == 1 ? SelectedRowIndex(0) : -1;
        if (count <= 1 && m_selectionInfo.Count <= 1) {
            if (m_selectionInfo.Count == 1) info.RowIndexes.push_back(m_selectionInfo.Row);
            if (count == 1 && row != m_selectionInfo.Row) info.RowIndexes.push_back(row);
        }
        m_selectionInfo = {count, row};
        NotifyControl(info);
    }
    if (mask & dccSearch) {
        TcxSearchChangedInfo info;
        NotifyControl(info);
    }
    if (mask & dccBookmark) {
        TcxBookmarkChangedInfo info;
        NotifyControl(info);
    }
    // Grouping and sorting events are held back while the owner loads, and the sorting event
    // cannot re-enter itself.
    if ((mask & dccGrouping) && !IsOwnerLoading() && OnGroupingChanged) OnGroupingChanged(this);
    if ((mask & dccSorting) && !IsOwnerLoading() && !m_inSortingChangedEvent && OnSortingChanged) {
        const QScopedValueRollback inEvent(m_inSortingChangedEvent, true);
        OnSortingChanged(this);
    }
    // Only a detail bound to a master record refreshes its pattern's focused row, and never when
    // it is its own pattern.
    if ((mask & dccDetailDataLoaded) && m_masterRelation && m_masterRecord >= 0)
        if (TcxCustomDataController* pattern = PatternDataController(); pattern && pattern != this) pattern->RefreshFocusedRow();
}

void TcxCustomDataController::RefreshPreviousSelectionInfo()
{
    // Only a previous single selection is refreshed, so the next selection notice compares against
    // rows that still exist.
    if (m_selectionInfo.Count != 1) return;
    const int count = SelectedRowCount();
    m_selectionInfo = {count, count == 1 ? SelectedRowIndex(0) : -1};
}

bool TcxCustomDataController::IsRecordNoted() const
{
    // A notice names a record only when that record is stored or is the current new-item record.
    const int r = m_dataChange.RecordIndex;
    return r >= 0 || (m_newItemRecord != 0 && r == m_newItemRecord);
}

int TcxCustomDataController::MergedChangeKind(int kind, int& itemIndex, int recordIndex) const
{
    // The notice not reported yet widens to cover both changes.
    const int pending = m_dataChange.Kind;
    // With item 2 of record 5 pending, item 2 of record 5 again stays dckItem, item 3 of record 5
    // gives dckRecord with item -1, and record 6 gives dckAll. Pending dckInserted with incoming
    // dckDeleted gives dckAll.
    const bool pendingRows = pending == dckInserted || pending == dckDeleted;
    const bool incomingRows = kind == dckInserted || kind == dckDeleted;
    if (pending == dckAll || kind == dckAll || (pendingRows && incomingRows && pending != kind)) return dckAll;
    if (pendingRows) return pending;  // writes into the records just inserted, or beside a delete
    if (incomingRows) return kind;
    if (recordIndex != m_dataChange.RecordIndex) return dckAll;  // changes of several records
    if (kind == dckItem && pending == dckItem && m_dataChange.ItemIndex == itemIndex) return dckItem;
    itemIndex = -1;  // several items of one record
    return dckRecord;
}

void TcxCustomDataController::DataChanged(int kind, int itemIndex, int recordIndex)
{
    const int incoming = kind;
    // Only an unreported notice is merged; otherwise the incoming change replaces the notice
    // outright.
    if (m_dataChangePending) kind = MergedChangeKind(kind, itemIndex, recordIndex);
    m_dataChange = {kind, itemIndex, recordIndex};
    m_dataChangePending = true;
    // A whole reload only when the source said everything changed; merged changes of the own
    // store keep their values.
    if (incoming == dckAll && ShouldReloadData()) ReloadFieldsAndData();
    // Inserts and deletes may move the focused record, so the info is told before the rows are
    // rebuilt.
    if (incoming == dckInserted || incoming == dckDeleted) m_info->FocusedRecordChanged(false);
    m_info->RecordsChanged();
    NotifyMasterOfDetailChange();
}

void TcxCustomDataController::NotifyDataChanged()
{
    // During destruction, or with no handler and no listener, nothing is sent. While the owner
    // loads, the notice waits for OwnerLoaded.
    if (IsOwnerDestroying()) return;
    if (!OnDataChanged && !OnRecordChanged && m_listeners.empty()) return;
    if (IsOwnerLoading()) {
        m_dataChangedPending = true;
        return;
    }
    m_dataChangedPending = false;
    const DataChangeInfo change = m_dataChange;
    // Pattern controllers (mode 1) send no data-change events. Listeners are walked over a copy,
    // so they may add or remove listeners from their handlers; they are skipped while a grid-mode
    // provider locates.
    if (DetailMode() != 1) {
        if ((change.Kind == dckItem || change.Kind == dckRecord) && IsRecordNoted() && OnRecordChanged)
            OnRecordChanged(this, change.RecordIndex, change.ItemIndex);
        if (OnDataChanged) OnDataChanged(this);
        if (!(InGridMode() && m_provider->LocateCount() > 0)) {
            const auto listeners = m_listeners;
            for (const Listener& l : listeners) l.Event(this);
        }
    }
}

void TcxCustomDataController::OwnerLoaded()
{
    // Sends the data-change and after-summary notices that were held back while the owner loaded.
    if (m_dataChangedPending) NotifyDataChanged();
    if (m_afterSummaryPending) m_summary->FireAfterSummary();
}

bool TcxCustomDataController::SummaryCountsSelectedRecords() const
{
    // soSelectedRecords always applies. soMultipleSelectedRecords applies only when more than one
    // record is selected. Without a summary no option is set.
    const TcxSummaryOptions options = m_summary ? m_summary->Options() : 0;
    return (options & soSelectedRecords) || ((options & soMultipleSelectedRecords) && m_info->SelectedCount() > 1);
}

void TcxCustomDataController::ChangeSortingBySummaryItem(int itemIndex)
{
    // -1 clears the field, setting the same field again does nothing, and no re-sort happens while
    // the controller or its owner is destroyed.
    TcxCustomDataField* field = itemIndex == -1 ? nullptr : FieldOfItem(itemIndex);
    if (field == m_sortingBySummaryField) return;
    m_sortingBySummaryField = field;
    if (!IsOwnerDestroying()) SortingBySummaryChanged();
}

void TcxCustomDataController::SortingBySummaryChanged()
{
    // m_sortingChanged is also set, so the next PublishPassChanges reports dccSorting.
    m_sortingBySummaryChanged = true;
    m_sortingChanged = true;
    m_info->SortingListChanged();
}

void TcxCustomDataController::AddDataChangedListener(TObject* object, std::function<void(TObject*)> event)
{
    // The same object may be added more than once; removal drops only its first entry.
    m_listeners.push_back({object, std::move(event)});
}

void TcxCustomDataController::RemoveDataChangedListener(TObject* object)
{
    const auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [object](const Listener& l) { return l.Object == object; });
    if (it != m_listeners.end()) m_listeners.erase(it);
}

// ---- loading ------------------------------------------------------------------------------------------------

bool TcxCustomDataController::ShouldReloadData() { return UsesCustomDataSource() || m_structureRecreated; }

void TcxCustomDataController::ReloadFieldsAndData()
{
    // Fields are refreshed before the store reloads, so the records are read through the current
    // definitions.
    BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    RefreshFields();
    ReloadStore();
    endOnFailure.dismiss();
    EndBatchUpdate();
}

void TcxCustomDataController::ReloadStore()
{
    if (!m_onDemandLoad) {
        // Group states are read while the records still exist; a source or a grid buffer has
        // changed already, so the groups' old records cannot be read any more.
        if (!m_info->InCalculation() && !m_info->StatesKept()) {
            if (UsesCustomDataSource() || InGridMode())
                m_info->MarkRecordsReplaced();
            else
                m_info->SaveStatesBeforeStoreChange();
        }
        m_store->RemoveAllRecords(m_provider->DataChangedLocked());
        // The next pass, whatever asks for it, rebuilds the rows from the new records.
        m_info->RecordsChanged();
        m_provider->InvalidateHandleIndex();
    }
    // A pattern (mode 1) loads no records, yet selection, bookmark and focus are still checked
    // against the store. m_inStorageLoad stays set during those checks and is cleared on any exit.
    if (m_provider->IsDataAvailable() && !m_onDemandLoad) {
        if (DetailMode() != 1) FullLoad();
        m_inStorageLoad = true;
        const auto loaded = qScopeGuard([this] { m_inStorageLoad = false; });
        m_info->ValidateSelection();
        CheckBookmark(-1);
        RefreshFocusedRow();
    }
    // dccData is marked even when no data was available, so the owner learns that the store was
    // emptied.
    MarkChanged(dccData);
    FinishDataLoad();
}

void TcxCustomDataController::FinishDataLoad()
{
    // Only a detail bound to a master record reports its load to the master side.
    if (DetailMode() == 2) MarkChanged(dccDetailDataLoaded);
    DataLoadFinished();
}

void TcxCustomDataController::BeginFullLoad() { m_store->StartLoading(); }

int TcxCustomDataController::AppendRecordFromReader(TcxValueDefReader& reader)
{
    // The record is appended empty, filled from the reader's current values, and then passed to
    // the RecordLoaded hook.
    const int record = m_store->AppendEmptyRecord();
    m_store->LoadRecord(record, reader);
    RecordLoaded(record);
    return record;
}

void TcxCustomDataController::SaveSourcePosition() { m_provider->SavePosition(); }

void TcxCustomDataController::RestoreSourcePosition() { m_provider->RestorePosition(); }

void TcxCustomDataController::EndFullLoad() { m_store->FinishLoading(); }

void TcxCustomDataController::FullLoad()
{
    // Grid mode loads only the provider's buffer and never moves the source position.
    if (InGridMode()) {
        BeginFullLoad();
        auto endOnFailure = qScopeGuard([&] { EndFullLoad(); });
        m_provider->LoadGridModeRecords();
        endOnFailure.dismiss();
        EndFullLoad();
        return;
    }
    // Updates stay frozen and the source position is restored both after a failure and after
    // success.
    m_provider->FreezeUpdates();
    SaveSourcePosition();
    auto restore = [this] {
        RestoreSourcePosition();
        m_provider->UnfreezeUpdates();
    };
    auto restoreOnFailure = qScopeGuard([&] { restore(); });
    m_provider->MoveFirst();
    if (m_provider->FieldsRecreated()) RefreshFields();
    BeginFullLoad();
    auto endOnFailure = qScopeGuard([&] { EndFullLoad(); });
    if (UsesCustomDataSource()) {
        m_provider->LoadSourceHandles();
    } else {
        std::unique_ptr<TcxValueDefReader> reader = m_provider->CreateValueDefReader();
        // Each pass reads the current source record, then moves on, so the record reached when
        // IsAtLast turns true is not appended.
        while (!m_provider->IsAtLast()) {
            AppendRecordFromReader(*reader);
            m_provider->MoveNext();
        }
    }
    endOnFailure.dismiss();
    EndFullLoad();
    // Read before the position is restored.
    m_storageReloaded = m_provider->FreshLoad();
    restoreOnFailure.dismiss();
    restore();
}

void TcxCustomDataController::DoStructureReload()
{
    // Re-entry is refused. Under a lock the reload is only recorded, and the layout bit makes
    // ProcessChanges run StructureChanged once the lock is released.
    if (m_inStructureReload) return;
    if (m_info->IsLocked() || m_info->InCalculation()) {
        m_structureChanged = true;
        m_changes |= dccLayout;  // processed when the lock is released
        return;
    }
    if (!ShouldReloadData()) return;
    m_inStructureReload = true;
    BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] {
        m_inStructureReload = false;
        EndUpdateAfterFailure();
    });
    // Fields are refreshed unless a grid-mode update runs or a field was destroyed, and the
    // destroyed mark is cleared either way.
    if (!m_provider->IsInGridModeUpdate() && !m_fields->FieldDestroyed()) RefreshFields();
    m_fields->SetFieldDestroyed(false);
    // The store reloads only when no structure change is still pending, which a later pass
    // handles.
    if (!m_structureChanged) ReloadStore();
    m_structureRecreated = false;
    m_info->RecordsChanged();
    endOnFailure.dismiss();
    m_inStructureReload = false;
    EndBatchUpdate();
}

void TcxCustomDataController::StructureChanged(int flag) { DoStructureReload(); }

void TcxCustomDataController::ActiveChanged(bool active)
{
    // The new state is stored before the reload, which reads it through the provider.
    m_active = active;
    DoStructureReload();
    NotifyMasterOfDetailChange();
}

void TcxCustomDataController::DataScrolled(int distance) { RefreshFocusedRow(); }

void TcxCustomDataController::RestructureData()
{
    BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] { EndUpdateAfterFailure(); });
    m_provider->FinishEditing();
    // The store is emptied when no value store is used, or when a new non-custom source is being
    // set.
    if (!UsesValueStore() || (m_settingDataSource && !UsesCustomDataSource())) m_store->RemoveAllRecords();
    ClearBookmark();
    m_info->ValidateSelection();
    const bool custom = UsesCustomDataSource();
    m_store->ChangeStoredOnlyMode(custom || InGridMode());
    m_store->ChangeKeepsRecordIds(UsesValueStore() && NeedsRecordIDs());
    // Leaving a custom source removes the handle field, and entering one adds it as an internal
    // large-int field. m_structureRecreated makes ShouldReloadData true for the reload that
    // follows.
    if (!custom && m_recordHandlesField) {
        TcxCustomDataField* field = m_recordHandlesField;
        m_recordHandlesField = nullptr;
        m_fields->RemoveField(field);
    } else if (custom && !m_recordHandlesField) {
        TcxCustomDataField* field = AddInternalDataField();
        // Handles are pointer-sized.
        field->ChangeValueTypeClass(TcxLargeIntValueType::Instance());
        m_recordHandlesField = field;
    }
    m_provider->InvalidateHandleIndex();
    m_structureRecreated = true;
    StructureChanged(2);
    endOnFailure.dismiss();
    EndBatchUpdate();
}

void TcxCustomDataController::RestructureForNewSource()
{
    // m_settingDataSource stays set only for this restructure and is restored even when it throws.
    const QScopedValueRollback setting(m_settingDataSource, true);
    RestructureData();
}

void TcxCustomDataController::RefreshFields()
{
    // Every field is marked as not refreshed, then the list is walked. If a refresh destroys a
    // field, the walk restarts from the start and skips the fields already marked. With fields A,
    // B and C, where refreshing B destroys a field, A is skipped and B is refreshed again.
    for (int i = 0; i < m_fields->FieldCount(); ++i) m_fields->FieldAt(i)->SetRefreshedMark(false);
    for (;;) {
        m_fields->SetFieldDestroyed(false);
        bool restart = false;
        for (int i = 0; i < m_fields->FieldCount() && !restart; ++i) {
            TcxCustomDataField* field = m_fields->FieldAt(i);
            if (field->RefreshedMark()) continue;
            RefreshField(field);
            if (m_fields->FieldDestroyed()) {
                restart = true;  // the list changed under the walk
            } else {
                field->SetRefreshedMark(true);
            }
        }
        if (!restart) break;
    }
}

void TcxCustomDataController::RefreshFocusedRow()
{
    // During a locate that is changing the focus, the focus is left to the locate.
    if (m_locateCount > 0 && m_info->IsChangingFocus()) return;
    m_info->ResolveFocus();
}

void TcxCustomDataController::ChangeCustomDataSource(TcxExternalDataSource* source)
{
    // Binding the current source again does nothing.
    if (source == CustomDataSource()) return;
    m_provider->BindExternalSource(source);
    CustomDataSourceChanged();
}

void TcxCustomDataController::FilterChanged()
{
    // Editing is cancelled before the rows are rebuilt. The bookmark and a previous single
    // selection are then checked against the rows the filter keeps.
    m_checkFocusingAfterFilter = true;
    CancelEditing();
    RebuildRows();
    CheckBookmark(-1);
    RefreshPreviousSelectionInfo();
}

void TcxCustomDataController::SummaryChanged(bool flag) { m_info->SummaryChanged(flag); }

void TcxCustomDataController::SetOnFilterRecord(TcxDataControllerFilterRecordEvent event)
{
    const bool had = bool(m_onFilterRecord);
    m_onFilterRecord = std::move(event);
    // The filter is reapplied when an event is set, or when one is replaced or removed. Setting an
    // empty event over an empty one does nothing.
    if (had || m_onFilterRecord) FilterChanged();
}

bool TcxCustomDataController::FilterRecordByEvent(int recordIndex)
{
    // Without an event every record is accepted; a handler rejects a record by clearing accept.
    bool accept = true;
    if (m_onFilterRecord) m_onFilterRecord(this, recordIndex, accept);
    return accept;
}

// ---- event notifications ------------------------------------------------------------------------------------

void TcxCustomDataController::NotifyAfterCancel()
{
    if (OnAfterCancel) OnAfterCancel(this);
}
void TcxCustomDataController::NotifyAfterDelete()
{
    if (OnAfterDelete) OnAfterDelete(this);
}
void TcxCustomDataController::NotifyAfterInsert()
{
    if (OnAfterInsert) OnAfterInsert(this);
}
void TcxCustomDataController::NotifyAfterPost()
{
    if (OnAfterPost) OnAfterPost(this);
}
void TcxCustomDataController::NotifyBeforeCancel()
{
    if (OnBeforeCancel) OnBeforeCancel(this);
}
void TcxCustomDataController::NotifyBeforeDelete(int recordIndex)
{
    if (OnBeforeDelete) OnBeforeDelete(this, recordIndex);
}
void TcxCustomDataController::NotifyBeforeInsert()
{
    if (OnBeforeInsert) OnBeforeInsert(this);
}
void TcxCustomDataController::NotifyBeforePost()
{
    if (OnBeforePost) OnBeforePost(this);
}
void TcxCustomDataController::NotifyNewRecord(int recordIndex)
{
    if (OnNewRecord) OnNewRecord(this, recordIndex);
}
void TcxCustomDataController::NotifyDetailExpanding(int recordIndex, bool& allow)
{
    if (OnDetailExpanding) OnDetailExpanding(this, recordIndex, allow);
}
void TcxCustomDataController::NotifyDetailExpanded(int recordIndex)
{
    if (OnDetailExpanded) OnDetailExpanded(this, recordIndex);
}
void TcxCustomDataController::NotifyDetailCollapsing(int recordIndex, bool& allow)
{
    if (OnDetailCollapsing) OnDetailCollapsing(this, recordIndex, allow);
}
void TcxCustomDataController::NotifyDetailCollapsed(int recordIndex)
{
    if (OnDetailCollapsed) OnDetailCollapsed(this, recordIndex);
}

// ---- master-detail basics ---------------------------------------------------------------------------------------

TcxCustomDataController* TcxCustomDataController::MasterDataController() const
{
    // Null without a relation, or when the relation belongs to no list.
    return m_masterRelation && m_masterRelation->RelationList() ? m_masterRelation->RelationList()->DataController() : nullptr;
}

int TcxCustomDataController::DetailMode() const
{
    // 0 means no relation and not a pattern. 1 means a pattern, either flagged without a relation
    // or related without a master record. 2 means a detail bound to a master record.
    if (!m_masterRelation) return m_isPattern ? 1 : 0;
    return m_masterRecord < 0 ? 1 : 2;
}

TcxCustomDataController* TcxCustomDataController::PatternDataController()
{
    if (!m_masterRelation) return this;
    TcxCustomDataController* root = this;
    // Climbs to the top master. A chain leading back to this controller, or deeper than 1000
    // steps, gives this controller.
    for (int depth = 0; TcxCustomDataController* master = root->MasterDataController(); ++depth) {
        if (master == this || depth > 1000) return this;  // a master chain that loops
        root = master;
    }
    const TObject* item = m_masterRelation->Item();
    // Depth-first through the relations and their pattern controllers, each visited once.
    std::vector<TcxCustomDataController*> stack{root};
    std::vector<TcxCustomDataController*> visited;
    while (!stack.empty()) {
        TcxCustomDataController* c = stack.back();
        stack.pop_back();
        if (!c->HasRelations() || std::find(visited.begin(), visited.end(), c) != visited.end()) continue;
        visited.push_back(c);
        TcxCustomDataRelationList& relations = c->Relations();
        // Relations are checked from the highest index down, and the first relation whose item
        // equals this relation's item gives its detail controller. With no match this controller
        // is its own pattern.
        for (int i = relations.RelationCount() - 1; i >= 0; --i) {
            TcxCustomDataRelation* r = relations.RelationAt(i);
            if (!r->DetailDataController()) continue;
            if (r->Item() == item) return r->DetailDataController();
            stack.push_back(r->DetailDataController());
        }
    }
    return this;
}

void TcxCustomDataController::DetachDetailsOfRelation(int relationIndex)
{
    // A negative index is ignored; each detail linked through the relation drops its master
    // relation.
    if (relationIndex < 0) return;
    ForEachLinkedDetail(0, relationIndex, [](TcxCustomDataController* d) { d->DropMasterRelation(); });
}

void TcxCustomDataController::RelationListChanged(TcxCustomDataRelation*) { MarkChanged(dccDetailLayout); }

bool TcxCustomDataController::CanChangeDetailExpansion(int recordIndex, bool expand)
{
    // allow starts true, so without a handler the change is allowed; a handler refuses it by
    // clearing allow.
    bool allow = true;
    if (expand)
        NotifyDetailExpanding(recordIndex, allow);
    else
        NotifyDetailCollapsing(recordIndex, allow);
    return allow;
}

// Record keys exist only when a custom source provides record IDs.
bool TcxCustomDataController::SupportsRecordKeys() { return UsesCustomDataSource() && m_provider->ProvidesRecordIds(); }

Variant TcxCustomDataController::ReadRecordKeyValue(int recordIndex, const std::vector<TcxCustomDataField*>& keyFields)
{
    // No key fields give the source record ID, or null without a custom source. One field gives
    // its plain value. Several give a variant list in key field order, so Id and Code give [Id,
    // Code].
    if (keyFields.empty()) return UsesCustomDataSource() ? m_provider->SourceRecordId(recordIndex) : Variant::Null();
    if (keyFields.size() == 1) return ReadFieldValue(recordIndex, keyFields[0]);
    Variant key = MakeVariantList(ReadFieldValue(recordIndex, keyFields[0]));
    for (std::size_t i = 1; i < keyFields.size(); ++i) AppendVariantToList(key, ReadFieldValue(recordIndex, keyFields[i]));
    return key;
}

}  // namespace cx
