// The DB data controller: binding items to dataset fields, keys and locating, focus and cursor,
// grid mode, editing through the dataset and master-detail by fields.
#include "controls/dbedit/cxDBData.h"

#include "controls/data/cxCustomData_Search.h"
#include "controls/data/cxDataConsts.h"
#include "platform/ApplicationCore.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

[[noreturn]] void RaiseOperationError(const char* message) { throw EcxInvalidDataControllerOperation(message); }

}  // namespace

// Creates the data-mode settings object, owned by the controller and given this controller so that
// its setters can call back here: SetGridMode restructures, SetGridModeBufferCount applies the
// buffer and the refresh and sync setters send a scroll notice to the provider.
TcxDBDataController::TcxDBDataController(TComponent* owner)
    : TcxCustomDataController(owner), m_dataModeSettings(std::make_unique<TcxDBDataModeController>(this))
{
}

TcxDBDataController::~TcxDBDataController()
{
    // Set first, before the link is cut below, so the flag is already up for anything that runs
    // during the rest of the teardown.
    m_destroying = true;
    // The link goes first: a dataset notice must not reach a controller being taken apart. The
    // filter pushed to the dataset goes back with it, for the other views the dataset outlives.
    try {
        DBProvider().DataLink().SetDataSource(nullptr);
        DBFilter().LeaveDataSet();
    } catch (...) {  // nothing may leave a destructor: reported as the update guards report
        platform::HandleCurrentException();
    }
    // Runs after the link and the filter are gone and outside the try, letting go of the
    // master-detail key field list that MasterDetailKeyTFields builds on demand.
    ReleaseMasterDetailKeyFields();
}

// Only another DB controller passes on its DB settings; any other source gets the base copy alone.
void TcxDBDataController::Assign(const TPersistent* source)
{
    TcxCustomDataController::Assign(source);
    if (auto* db = dynamic_cast<const TcxDBDataController*>(source)) {
        m_dataModeSettings->Assign(db->m_dataModeSettings.get());
        // The data source is taken over before the field names below: binding a name looks the
        // field up in DataSet(), so names bound first would be looked for in the old dataset.
        SetLinkedDataSource(db->LinkedDataSource());
        SetRecordKeyFieldNames(db->m_keyFieldNames);
        SetDetailLinkFieldNames(db->m_detailLinkFieldNames);
        SetMasterLinkFieldNames(db->m_masterLinkFieldNames);
        // The event is copied as it stands, so both controllers call the same handler afterwards.
        OnHasDetailRecords = db->OnHasDetailRecords;
    }
}

// ---- settings and binding -----------------------------------------------------------------------------------------

TDataSource* TcxDBDataController::LinkedDataSource() const
{
    // DBProvider() has no const form, hence the cast; the call only reads the provider's data
    // source.
    return const_cast<TcxDBDataController*>(this)->DBProvider().DataSource();
}

void TcxDBDataController::SetLinkedDataSource(TDataSource* source)
{
    // Setting the same source again returns at once, so DataSourceChanged never runs without a
    // real change.
    if (source == LinkedDataSource()) return;
    DBProvider().ChangeDataSource(source);
    // An inactive link heard nothing of the change: the old dataset is let go of here.
    DBFilter().LeaveDataSet();
    DataSourceChanged();
}

void TcxDBDataController::ComponentRemoved(TComponent* component)
{
    TcxCustomDataController::ComponentRemoved(component);
    // The dataset filter gets the same removal notice after the base has handled it.
    DBFilter().ComponentRemoved(component);
}

TDataSet* TcxDBDataController::DataSet() const { return const_cast<TcxDBDataController*>(this)->DBProvider().DataSet(); }

void TcxDBDataController::SetRecordKeyFieldNames(const QString& names)
{
    // An unchanged list of names keeps the current key field and its binding as they are.
    if (names == m_keyFieldNames) return;
    m_keyFieldNames = names;
    // An empty list removes the internal key field, so SupportsRecordKeys turns false; any other
    // list creates the field on first use and binds it.
    SetFieldNameField(names, m_keyField);
}

void TcxDBDataController::SetDetailLinkFieldNames(const QString& names)
{
    if (names == m_detailLinkFieldNames) return;
    m_detailLinkFieldNames = names;
    ReleaseMasterDetailKeyFields();
    // The cached key fields are let go of first; only a master relation of the DB kind then
    // rebuilds its key field names from the new names.
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(MasterRelation())) relation->UpdateMasterDetailKeyFieldNames();
}

void TcxDBDataController::SetMasterLinkFieldNames(const QString& names)
{
    if (names == m_masterLinkFieldNames) return;
    m_masterLinkFieldNames = names;
    ReleaseMasterDetailKeyFields();
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(MasterRelation())) relation->UpdateMasterDetailKeyFieldNames();
}

QString TcxDBDataController::MasterDetailKeyFieldNames() const
{
    // Detail-side names count only when the master side is named as well: detail "OrderID" with
    // master "" gives "", and with master "ID" gives "OrderID".
    return m_masterLinkFieldNames.isEmpty() ? QString() : m_detailLinkFieldNames;
}

const std::vector<TField*>& TcxDBDataController::MasterDetailKeyTFields()
{
    TDataSet* ds = DataSet();
    // Built once, and only from an active dataset: while the dataset is closed the flag stays
    // down, so the next call with an open dataset fills the list. The flag stays set until
    // something outside this method lowers it.
    if (!m_masterDetailKeyFieldsBuilt && ds && ds->Active()) {
        m_masterDetailKeyFields.clear();
        ds->GetFieldList(m_masterDetailKeyFields, MasterDetailKeyFieldNames());
        m_masterDetailKeyFieldsBuilt = true;
    }
    return m_masterDetailKeyFields;
}

int TcxDBDataController::DataSetRecNo() const
{
    TDataSet* ds = DataSet();
    // -1 stands for no dataset or a closed one, so callers need no check of their own.
    return ds && ds->Active() ? ds->RecNo() : -1;
}

void TcxDBDataController::SetDataSetRecNo(int recNo)
{
    // On a missing or closed dataset the call does nothing and reports no error.
    if (TDataSet* ds = DataSet(); ds && ds->Active()) ds->SetRecNo(recNo);
}

int TcxDBDataController::DataSetRecordCount() const
{
    TDataSet* ds = DataSet();
    // A missing or closed dataset counts as holding no records.
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

void TcxDBDataController::ChangeItemFieldName(int itemIndex, const QString& names)
{
    ValidateItemIndex(itemIndex);
    // The item's field is taken to be a DB data field; the index is checked first so a bad index
    // never reaches FieldOfItem.
    BindFieldName(static_cast<TcxDBDataField*>(FieldOfItem(itemIndex)), names);
}

TField* TcxDBDataController::ItemField(int itemIndex)
{
    ValidateItemIndex(itemIndex);
    return static_cast<TcxDBDataField*>(FieldOfItem(itemIndex))->BoundTField();
}

QString TcxDBDataController::ItemFieldName(int itemIndex)
{
    ValidateItemIndex(itemIndex);
    return static_cast<TcxDBDataField*>(FieldOfItem(itemIndex))->BoundFieldName();
}

// The field pointer is passed by reference so that the member it names, such as m_keyField,
// changes along with it.
void TcxDBDataController::SetFieldNameField(const QString& names, TcxDBDataField*& field)
{
    if (names.isEmpty()) {
        if (field) {
            TcxDBDataField* old = field;
            // The member is cleared before the field is removed, so it never points at a removed
            // field.
            field = nullptr;
            Fields().RemoveField(old);
            MarkChanged(dccData);
        }
        return;
    }
    // The internal field is made only when a non-empty name first arrives.
    if (!field) field = static_cast<TcxDBDataField*>(AddInternalDataField());
    BindFieldName(field, names);
}

// With throughLookup set, names lists a lookup TField's key fields: the field keeps its own name
// and bound TField and gets one sub-field per key name.
void TcxDBDataController::BindFieldName(TcxDBDataField* field, const QString& names, bool throughLookup)
{
    // Items sharing this field's value still name the old field: none may follow this one to its
    // new field.
    if (!throughLookup && !SameFieldName(names, field->BoundFieldName())) Fields().HandOverReferences(field);
    // Sub-fields from the previous binding are always dropped, so rebinding never stacks new
    // sub-fields on old ones.
    field->ClearSubFields();
    // Only a direct bind renames the field; a lookup bind keeps the lookup field's own name.
    if (!throughLookup && names != field->BoundFieldName()) field->SetBoundFieldName(names);
    BeginUpdate();
    // Should anything below throw, the guard ends the update through EndUpdateAfterFailure, so the
    // update count is not left raised.
    auto endOnFailure = qScopeGuard([this] { EndUpdateAfterFailure(); });
    const bool list = throughLookup || IsFieldNameList(names);
    // Two items bound to one field share its stored value.
    TcxDBDataField* same = nullptr;
    // Skipped for lists and empty names, and stops at the first match. A candidate must be a plain
    // field (no reference, no parent, no sub-fields), so references never chain: if items A and B
    // both name "Price", binding B finds A and reads through it.
    for (int i = 0; i < Fields().FieldCount() && !list && !same && !names.isEmpty(); ++i) {
        auto* other = dynamic_cast<TcxDBDataField*>(Fields().FieldAt(i));
        if (other && other != field && !other->ReferenceField() && !other->ParentDataField() && other->SubFieldCount() == 0
            && SameFieldName(other->BoundFieldName(), names))
            same = other;
    }
    // Each name in the list gets its own internal sub-field, bound by this same method, so a list
    // of two names makes two sub-fields under this field.
    if (list) {
        field->LinkToReferenceField(nullptr);
        // A lookup field keeps its TField, which is the lookup field that was found; only a plain
        // list of names drops it.
        if (!throughLookup) field->SetBoundField(nullptr);  // the sub-fields are bound instead
        for (const QString& name : SplitFieldNameList(names)) {
            auto* sub = static_cast<TcxDBDataField*>(AddInternalDataField());
            field->AddSubField(sub);
            BindFieldName(sub, name);
        }
        StructureChanged(1);
    } else if (same) {
        // Read through the other field from now on: a binding of its own, left behind, would come
        // back unwatched once the field is bound by itself again (without a dataset to bind it).
        field->SetBoundField(nullptr);
        field->LinkToReferenceField(same);
        MarkChanged(dccData);
    } else {
        field->LinkToReferenceField(nullptr);
        // Bound now: a reload that follows a change of the field list skips the field refresh.
        BindDataFieldToDataSet(field, false);
        StructureChanged(1);
    }
    // Ended here rather than by the guard: the reload it runs can fail, and the error belongs to
    // the caller.
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxDBDataController::BindDataFieldToDataSet(TcxDBDataField* field, bool lookupSubFieldsOnly)
{
    // A field that reads through another has no binding of its own to refresh.
    if (field->ReferenceField()) return;
    // With lookupSubFieldsOnly, only sub-fields whose parent is a lookup field are bound; every
    // other field returns here.
    if (lookupSubFieldsOnly && !(field->ParentDataField() && field->ParentDataField()->IsLookupDataField())) return;
    TDataSet* ds = DataSet();
    if (!ds) return;
    // While ReleaseDataSetFields runs, the fields that get this far are unbound instead of being
    // looked up again.
    if (m_inFieldRelease) {
        field->SetBoundField(nullptr);
        return;
    }
    // FindField searches the dataset's aggregates as well. A list of names is bound by its
    // sub-fields; a lookup field's key sub-fields leave the field itself to be found again (it
    // may have been made anew while the dataset was closed).
    const QString& name = field->BoundFieldName();
    TField* found = name.isEmpty() || IsFieldNameList(name) ? nullptr : ds->FindField(name);
    if (!found) {
        // The name is not in the dataset, or the field is a list: no binding, and the value type
        // is announced again so that users of the field see the change.
        field->SetBoundField(nullptr);
        field->NotifyValueTypeChanged();
        return;
    }
    // SyncWithField is told whether the TField is a new one or the same one found again.
    const bool changed = found != field->BoundTField();
    field->SetBoundField(found);
    field->SyncWithField(found, changed);
    // A lookup TField gets its key sub-fields only while the field has none, so later refreshes do
    // not rebuild them.
    if (found->Lookup() && field->SubFieldCount() == 0) BindFieldName(field, found->KeyFields(), true);
}

void TcxDBDataController::RefreshField(TcxCustomDataField* field)
{
    if (auto* db = dynamic_cast<TcxDBDataField*>(field)) BindDataFieldToDataSet(db, false);
}

void TcxDBDataController::RefreshFields()
{
    // After the base refresh, only the key sub-fields of lookup fields are rebound here, and the
    // key field list is let go of because the dataset's fields may have changed.
    TcxCustomDataController::RefreshFields();
    for (int i = 0; i < Fields().FieldCount(); ++i)
        if (auto* db = dynamic_cast<TcxDBDataField*>(Fields().FieldAt(i))) BindDataFieldToDataSet(db, true);
    ReleaseMasterDetailKeyFields();
}

void TcxDBDataController::ReleaseDataSetFields()
{
    // The flag is put back on return, even when the refresh throws. Because of the order of checks
    // in BindDataFieldToDataSet, only lookup sub-fields are unbound in this pass.
    const QScopedValueRollback releasing(m_inFieldRelease, true);
    RefreshFields();
}

void TcxDBDataController::ChangeItemValueTypeClass(int itemIndex, TcxValueTypeClass valueType)
{
    ValidateItemIndex(itemIndex);
    // A bound field takes its value type from its TField, so a request to change it is ignored;
    // only unbound fields pass it on.
    if (!static_cast<TcxDBDataField*>(FieldOfItem(itemIndex))->BoundTField()) TcxCustomDataController::ChangeItemValueTypeClass(itemIndex, valueType);
}

bool TcxDBDataController::UsesStoredDisplayText(int itemIndex)
{
    TField* field = static_cast<TcxDBDataField*>(FieldOfItem(itemIndex))->BoundTField();
    // A currency field never uses the stored display text, even where the base would.
    return TcxCustomDataController::UsesStoredDisplayText(itemIndex) && !(field && IsCurrencyField(field));
}

bool TcxDBDataController::IsSourceField(TcxCustomDataField* field) const
{
    auto* db = dynamic_cast<TcxDBDataField*>(field);
    // A field also counts as a source when it is bound to a dataset field.
    return TcxCustomDataController::IsSourceField(field) || (db && db->BoundTField());
}

QString TcxDBDataController::FilterItemName(TObject* item)
{
    // The item may be the field itself or an item mapped to a field; when neither is found, the
    // base names it.
    auto* field = dynamic_cast<TcxDBDataField*>(item);
    if (!field) field = dynamic_cast<TcxDBDataField*>(Fields().FieldByItem(item));
    if (!field) return TcxCustomDataController::FilterItemName(item);
    const bool ignoreOrigin = static_cast<TcxDBDataFilterCriteria&>(Filter()).IgnoreOrigin();
    // A lookup field is filtered by its key fields, so its name is the key sub-fields' filter
    // names joined with ';'.
    if (field->IsLookupDataField()) {
        QStringList names;
        for (int i = 0; i < field->SubFieldCount(); ++i) names << FieldFilterName(field->SubFieldAt(i)->BoundTField(), ignoreOrigin);
        return names.join(u';');
    }
    // An unbound field is named as typed.
    if (!field->BoundTField()) return field->BoundFieldName();
    return FieldFilterName(field->BoundTField(), ignoreOrigin);
}

// ---- keys and locating --------------------------------------------------------------------------------------------

void TcxDBDataController::CollectKeyFields(std::vector<TcxCustomDataField*>& list) { TcxDBDataField::CollectBoundFields(m_keyField, list); }

// Record keys need a key field and are turned off in grid mode, where the selection keeps to
// bookmarks.
bool TcxDBDataController::SupportsRecordKeys() { return m_keyField && !InGridMode(); }

std::vector<TField*> TcxDBDataController::KeyTFields()
{
    std::vector<TcxCustomDataField*> fields;
    CollectKeyFields(fields);
    std::vector<TField*> out;
    for (TcxCustomDataField* field : fields) {
        TField* f = static_cast<TcxDBDataField*>(field)->BoundTField();
        // Every key field must be bound: one unbound field makes the whole call throw, not return
        // a shorter list.
        if (!f) RaiseOperationError("Key Field not found");
        out.push_back(f);
    }
    return out;
}

Variant TcxDBDataController::CurrentKeyValues() { return ReadKeyFieldValues(KeyTFields()); }

Variant TcxDBDataController::ReadRecordID(int recordIndex)
{
    ValidateRecordIndex(recordIndex);
    std::vector<TcxCustomDataField*> fields;
    CollectKeyFields(fields);
    return ReadRecordKeyValue(recordIndex, fields);
}

int TcxDBDataController::FindRecordByKey(const Variant& keyValues)
{
    std::vector<TcxCustomDataField*> fields;
    CollectKeyFields(fields);
    if (fields.empty()) return -1;
    // In grid mode only the loaded records are searched, one by one, and the first with equal key
    // values is returned.
    if (InGridMode()) {
        for (int r = 0; r < StoredRecordCount(); ++r)
            if (VariantsEqual(ReadRecordKeyValue(r, fields), keyValues)) return r;
        return -1;
    }
    const bool single = fields.size() == 1 && !keyValues.IsArray();
    // Several keys need an array with at least as many elements as there are keys; the extra ones
    // are ignored. Two keys with bounds 0..2 give 3 >= 2, so elements 0 and 1 are used.
    const bool several = fields.size() > 1 && keyValues.IsArray() && keyValues.HighBound() - keyValues.LowBound() + 1 >= int(fields.size());
    // A scalar for several keys, or an array for a single key, finds nothing.
    if (!single && !several) return -1;
    TcxDataControllerKeyLocateObject locate(this);
    locate.KeyFields = fields;
    TcxValueDefUnboundReader reader;
    for (std::size_t i = 0; i < fields.size(); ++i)
        reader.SetValue(fields[i]->EffectiveValueDef(), single ? keyValues : keyValues.GetElement(keyValues.LowBound() + int(i)));
    locate.ReadLocateValues(reader);
    return locate.LocateRecordIndex();
}

// Checks a key before a dataset Locate: every named field must exist, and a null value for an
// auto-increment field is refused.
bool TcxDBDataController::IsValidLocateKey(TDataSet* ds, const QString& names, const Variant& values) const
{
    auto acceptable = [](TField* field, const Variant& value) {
        return field && !(value.IsNull() && dynamic_cast<TAutoIncField*>(field));
    };
    if (values.IsArray()) {
        const QStringList list = SplitFieldNameList(names);
        // Unlike FindRecordByKey, an array here must match the number of names exactly: three
        // names with two values fail.
        if (list.size() != values.HighBound() - values.LowBound() + 1) return false;
        for (int i = 0; i < list.size(); ++i)
            if (!acceptable(ds->FindField(list[i]), values.GetElement(values.LowBound() + i))) return false;
        return true;
    }
    // A scalar value may name only one field.
    return !names.contains(u';') && acceptable(ds->FindField(names), values);
}

bool TcxDBDataController::LocateByKey(const Variant& keyValues)
{
    const int record = FindRecordByKey(keyValues);
    // A miss among the loaded records in grid mode moves the dataset itself, inside the provider's
    // locate bracket, which the guard closes even on an exception.
    if (record < 0 && InGridMode()) {
        TcxDBDataProvider& p = DBProvider();
        p.EnterLocate();
        const auto leave = qScopeGuard([&] { p.LeaveLocate(); });
        TDataSet* ds = DataSet();
        if (ds && IsValidLocateKey(ds, m_keyFieldNames, keyValues) && ds->Locate(m_keyFieldNames, keyValues)) {
            ChangeFocusedRowSelected(true);
            return true;
        }
        return false;
    }
    const int row = record < 0 ? -1 : Info().RowOfRecord(record, true);
    // Outside grid mode a miss focuses row -1 and returns false.
    ChangeFocusedRow(row);
    return row >= 0;
}

int TcxDBDataController::LocateByKeyReader(const std::function<void(std::vector<TcxCustomDataField*>&)>& fillKeyFields)
{
    TcxDataControllerKeyLocateObject locate(this);
    // The caller chooses the key fields; their values are read from the provider's current dataset
    // record.
    fillKeyFields(locate.KeyFields);
    locate.ReadLocateValues(*DBProvider().CreateValueDefReader());
    return locate.LocateRecordIndex();
}

bool TcxDBDataController::MoveDataSetToRecord(int recordIndex)
{
    if (recordIndex < 0) return false;
    TcxDBDataProvider& p = DBProvider();
    // With record keys the dataset is moved by Locate; without them it moves by the distance from
    // the cursor: cursor 5 and target 8 move it by 3.
    if (UsesRecordKeys()) {
        const Variant id = ReadRecordID(recordIndex);
        // Already on the record: only pending edits are settled, and the dataset does not move.
        if (VariantsEqual(id, CurrentKeyValues()) && recordIndex == p.CursorRecord()) {
            EnsureBrowseMode();
            return true;
        }
        // Edits are posted or dropped before the move, so Locate never leaves an edited record
        // behind.
        EnsureBrowseMode();
        return DataSet()->Locate(m_keyFieldNames, id);
    }
    EnsureBrowseMode();
    p.MoveByDistance(recordIndex - p.CursorRecord());
    return true;
}

// ---- focus and cursor -------------------------------------------------------------------------------------------

bool TcxDBDataController::MakeRecordCurrent(int recordIndex)
{
    // The record being inserted, or the new-item row (a negative index) when it is used for
    // editing, is already current and nothing moves. Leaving the new-item row while no insert runs
    // posts what it holds.
    TcxDBDataProvider& p = DBProvider();
    if ((p.IsInserting() && recordIndex == p.EditingRecordIndex()) || (UseNewItemRowForEditing() && recordIndex < 0)) {
        if (!p.IsInserting() && recordIndex < 0) PostEditing(false);
        return true;
    }
    bool result;
    {
        p.EnterLocate();
        const auto leave = qScopeGuard([&] { p.LeaveLocate(); });
        // A detail kept in step with its master checks its query first, except while
        // AfterFocusedRowChange is pushing the focus into the dataset.
        if (IsDetail() && m_dataModeSettings->SyncDetailWithMaster() && !m_inDetailReset) CheckCurrentDetailQuery();
        // While the focus is being pushed, and whenever the cursor does not follow the dataset,
        // the base moves the focus alone; otherwise the dataset is moved to the record.
        if (m_inDetailReset)
            result = TcxCustomDataController::MakeRecordCurrent(recordIndex);
        else if (p.IsCursorSynchronized())
            result = MoveDataSetToRecord(recordIndex);
        else
            result = TcxCustomDataController::MakeRecordCurrent(recordIndex);
    }
    // Runs after the locate bracket has closed.
    FinishDataLoad();
    return result;
}

void TcxDBDataController::AfterFocusedRowChange(int row)
{
    // With no focused record there is nothing to make current in the dataset.
    if (FocusedRecordIndex() < 0) return;
    // Up while the provider makes the dataset current, so MakeRecordCurrent calls reached from
    // here take the base path and skip the detail query check.
    const QScopedValueRollback resetting(m_inDetailReset, true);
    DBProvider().SetDataSetCurrent(true);
}

void TcxDBDataController::RefreshFocusedRow()
{
    BeginUpdate();
    auto endOnFailure = qScopeGuard([this] { EndUpdateAfterFailure(); });
    TcxCustomDataController::RefreshFocusedRow();
    // The focus is brought back to the dataset's record only when the cursor follows the dataset.
    if (DBProvider().IsCursorSynchronized()) SyncFocusWithDataSet();
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxDBDataController::SyncFocusWithDataSet()
{
    TcxDBDataProvider& p = DBProvider();
    // A pattern shows no record itself: its dataset's record is shown by a master record's detail.
    if (DetailMode() == 1) {
        // The master chain is synced only when the owner is not loading, the provider is not
        // switching its active state and the dataset is not busy.
        if (!IsOwnerLoading() && !p.ActiveChanging() && !p.IsDataSetBusy(false)) SyncMasterChain();
        return;
    }
    // Needs record keys and an open dataset with records.
    if (!UsesRecordKeys() || !DataSet() || !DataSet()->Active() || DataSet()->IsEmpty()) return;
    // Finds the loaded record whose key values equal those of the dataset's current record.
    const int record = LocateByKeyReader([this](std::vector<TcxCustomDataField*>& list) { CollectKeyFields(list); });
    if (record != p.CursorRecord()) {
        p.SetCursorRecord(record);
        // The base version is called here: the override above would come back into this method.
        TcxCustomDataController::RefreshFocusedRow();
    }
}

int TcxDBDataController::CurrentSourceRecordIndex()
{
    // In grid mode the current record is the link's active record within its buffer.
    if (InGridMode()) return DBProvider().DataLink().ActiveRecord();
    return TcxCustomDataController::CurrentSourceRecordIndex();
}

void TcxDBDataController::RecordLoaded(int recordIndex) { DBProvider().CorrectRecordIndex(recordIndex); }

// ---- editing ----------------------------------------------------------------------------------------------------

void TcxDBDataController::EnsureBrowseMode()
{
    // While this flag is up, SyncMasterChain returns at once, so posting here does not pull the
    // master chain along.
    const QScopedValueRollback ensuring(m_inEnsureBrowseMode, true);
    TDataSet* ds = DataSet();
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        // Values still held by editors are written into the record before it is posted or dropped.
        ds->UpdateRecord();
        // A new record holding only what the provider filled itself is dropped, not posted.
        if (DBProvider().HasUserChanges())
            ds->Post();
        else
            CancelEditing();
    }
    // Details are brought to browse mode as well, after this dataset.
    EnsureDetailsBrowseMode();
}

void TcxDBDataController::ReloadRecordFromDataSet(int recordIndex)
{
    // The no-edit marker stands for no record, so there is nothing to reload.
    if (recordIndex == cxNoEditRecord) return;
    DataStorage().LoadRecord(recordIndex, *DBProvider().CreateValueDefReader());
    RecordLoaded(recordIndex);
    // The record-update notice is held back while the provider is starting an edit.
    if (!DBProvider().InStartEditing()) MarkChanged(dccUpdateRecord);
}

void TcxDBDataController::ReloadEditingRecord()
{
    TcxDBDataProvider& p = DBProvider();
    // The base provider's editing index is asked for explicitly, bypassing the provider's own
    // override of it.
    const int record = p.TcxCustomDataProvider::EditingRecordIndex();
    if (record == cxNoEditRecord || InGridMode()) return;
    // The record is noted as posted, with whether it was being inserted, before it is read again
    // and announced as changed.
    p.NotePostedRecord(record, p.IsInserting());
    ReloadRecordFromDataSet(record);
    DataChanged(dckRecord, -1, record);
}

void TcxDBDataController::ReloadStore()
{
    // Grid mode keeps its selection by bookmarks: the records' keys say nothing there.
    const bool keys = !InGridMode();
    // Key state brackets the reload outside grid mode; the guard ends it even when the reload
    // throws.
    if (keys) BeginKeyState();
    const auto end = qScopeGuard([&] {
        if (keys) EndKeyState();
    });
    // Reading every record again leaves the record being edited: what was typed is posted before
    // the records go, so that a refused post leaves them as they were.
    if (TDataSet* ds = DataSet(); ds && (ds->State() == dsEdit || ds->State() == dsInsert) && !m_onDemandLoad && !InGridMode())
        EnsureBrowseMode();
    // The cursor is cleared before the store reloads.
    DBProvider().SetCursorRecord(-1);
    TcxCustomDataController::ReloadStore();
    // Position changes made by a Locate are forgotten once the store has been read again.
    DBProvider().ClearPositionChangedByLocate();
}

// Outside grid mode the provider follows the cursor by the distances its link scrolls, which are
// record distances only while the link shows one record: a grid-mode window left in place would
// make every later move land records away from the focused one.
void TcxDBDataController::RestructureData()
{
    if (!InGridMode()) DBProvider().DataLink().SetBufferCount(1);
    TcxCustomDataController::RestructureData();
}

bool TcxDBDataController::UsesSmartRefresh() { return DBProvider().IsSmartRefreshActive(); }

void TcxDBDataController::OwnerLoaded()
{
    // Only the first load with fields available forces a structure change, and it runs before the
    // base handles the load.
    if (!m_wasLoaded && DBProvider().AreFieldsAvailable()) StructureChanged(1);
    TcxCustomDataController::OwnerLoaded();
    // Set after the base call, so reloading the owner later skips the structure change.
    m_wasLoaded = true;
}

void TcxDBDataController::DataLoadFinished()
{
    // One replay at a time for the whole process: a provider reloading for a replay would else
    // replay the change its own walk announced back to the first, and so on.
    static bool replaying = false;
    // The flag is a function-local static, shared by every controller, and the rollback lowers it
    // again even when the replay throws.
    if (replaying) return;
    const QScopedValueRollback finishing(replaying, true);
    DBProvider().ReplayWaitingProviders();
}

// ---- master sync ----------------------------------------------------------------------------------------------

TcxCustomDataController* TcxDBDataController::SyncMasterChain()
{
    // Inside a master sync or EnsureBrowseMode this controller is returned as it stands, which
    // stops the sync from coming back into itself.
    if (m_inMasterSync || m_inEnsureBrowseMode) return this;
    return SyncMasterWithDetail();
}

bool TcxDBDataController::IsMasterChainSynchronized()
{
    // Walks every master up the chain; any master whose cursor does not follow its dataset, that
    // has no record keys or that is editing breaks it. With no master at all the chain counts as
    // synchronized.
    for (auto* m = dynamic_cast<TcxDBDataController*>(MasterDataController()); m;
         m = dynamic_cast<TcxDBDataController*>(m->MasterDataController())) {
        TcxDBDataProvider& p = m->DBProvider();
        if (!p.IsCursorSynchronized() || !m->UsesRecordKeys() || p.IsEditing()) return false;
    }
    return true;
}

TcxCustomDataController* TcxDBDataController::SyncMasterWithDetail()
{
    // Returns this when there is nothing to sync, nullptr when the sync fails or is refused, and
    // otherwise the detail controller that now shows the record.
    if (!MasterRelation() || MasterDetailKeyFieldNames().isEmpty()) return this;
    auto* relation = dynamic_cast<TcxDBDataRelation*>(MasterRelation());
    auto* master = dynamic_cast<TcxDBDataController*>(MasterDataController());
    if (!relation || !master || !DBProvider().IsCursorSynchronized() || !IsMasterChainSynchronized() || master->CreatingLinkObject())
        return nullptr;
    TDataSet* masterSet = master->DataSet();
    const QString masterNames = relation->MasterSideLinkFieldNames();
    std::vector<TField*> detailFields, masterFields;
    DataSet()->GetFieldList(detailFields, relation->DetailSideLinkFieldNames());
    masterSet->GetFieldList(masterFields, masterNames);
    // The master is flagged for the whole sync, so its own SyncMasterChain returns at once.
    const QScopedValueRollback syncing(master->m_inMasterSync, true);
    const Variant detailValues = ReadKeyFieldValues(detailFields);
    // Equal keys mean the master is already on the right record; when the keys differ, the master
    // dataset is located by the detail's link values.
    if (VariantsEqual(detailValues, ReadKeyFieldValues(masterFields))) {
        if (master->FocusingDetails()) return nullptr;
    } else {
        TcxDBDataProvider& mp = master->DBProvider();
        mp.EnterLocate();
        const auto leave = qScopeGuard([&] { mp.LeaveLocate(); });
        if (!masterSet->Locate(masterNames, detailValues)) return nullptr;
    }
    // The master first syncs with its own master, so the chain settles from the top down; that
    // call returns the controller that shows the master record.
    auto* shown = dynamic_cast<TcxDBDataController*>(master->SyncMasterWithDetail());
    if (!shown) return nullptr;
    // That controller then expands the detail for the master's key values, under this relation's
    // index.
    TcxCustomDataController* detail = shown->ShowDetailForMasterKey(relation->Index(), ReadKeyFieldValues(masterFields));
    FinishDataLoad();
    return detail;
}

TcxCustomDataController* TcxDBDataController::ShowDetailForMasterKey(int relationIndex, const Variant& keyValues)
{
    const int record = FocusedRecordIndex();
    // Without a focused record no detail can be shown; an expansion that is refused gives nullptr
    // too.
    if (record < 0) return nullptr;
    if (!IsDetailExpanded(record) && !ChangeDetailExpanded(record, true)) return nullptr;
    const int active = ActiveRelationIndex(record);
    if (active != relationIndex) {
        // Another relation's detail may already show the record: the focus stays there.
        auto* shown = dynamic_cast<TcxDBDataController*>(DetailController(record, active));
        if (shown && shown->DataSet() && VariantsEqual(ReadKeyFieldValues(shown->MasterDetailKeyTFields()), keyValues)) return shown;
        ChangeActiveRelation(record, relationIndex);
    }
    // When the relation is already active, its detail is returned as it is.
    return DetailController(record, relationIndex);
}

void TcxDBDataController::RefreshPatternDetails(bool includeSelf)
{
    if (!MasterRelation()) return;
    // Every detail of this controller's master relation rebinds its fields and is marked changed;
    // this controller only when includeSelf is set.
    ForEachDetailOfRelation(MasterRelation(), [this, includeSelf](TcxCustomDataController* detail) {
        if (detail == this && !includeSelf) return;
        detail->RefreshFields();
        detail->MarkChanged(dccData);
    });
}

// ---- grid mode ---------------------------------------------------------------------------------------------------

TcxDBDataSelection& TcxDBDataController::DBSelection() { return static_cast<TcxDBDataSelection&>(Info().Selection()); }

void TcxDBDataController::ApplyGridModeBufferCount()
{
    // Outside grid mode the buffer count has no effect until grid mode is turned on.
    if (!InGridMode()) return;
    const QScopedValueRollback applying(m_inBufferCountChange, true);
    DBProvider().RefreshGridModeBuffer();
}

TBookmark TcxDBDataController::SelectedBookmark(int index)
{
    if (!InGridMode()) RaiseOperationError("DataController not in GridMode");
    // In single-select mode the index is ignored and the dataset's current bookmark is returned.
    if (IsSingleSelectMode()) return DataSet() ? DataSet()->Bookmark() : TBookmark();
    // at() throws std::out_of_range when the index lies outside the selected bookmarks.
    return DBSelection().Bookmarks().at(std::size_t(index));
}

TBookmark TcxDBDataController::SelectionAnchorBookmark()
{
    if (!InGridMode()) RaiseOperationError("DataController not in GridMode");
    return DBSelection().AnchorBookmark();
}

void TcxDBDataController::SelectAllRows()
{
    if (!InGridMode()) {
        TcxCustomDataController::SelectAllRows();
        return;
    }
    DBSelection().SelectAllByBookmarks();
}

void TcxDBDataController::SetSelectionAnchor(int row)
{
    if (!InGridMode()) {
        TcxCustomDataController::SetSelectionAnchor(row);
        return;
    }
    Info().ValidateRowIndex(row);
    // The anchor is kept as the row's bookmark, not as its index.
    DBSelection().SetAnchorBookmark(DBSelection().RowBookmark(row));
}

bool TcxDBDataController::HasSelectionAnchor()
{
    if (!InGridMode()) return TcxCustomDataController::HasSelectionAnchor();
    // In grid mode an anchor exists whenever a bookmark is held.
    return !DBSelection().AnchorBookmark().isEmpty();
}

int TcxDBDataController::SelectionAnchorRowIndex()
{
    // A grid-mode anchor is a bookmark and has no row index, hence -1.
    return InGridMode() ? -1 : TcxCustomDataController::SelectionAnchorRowIndex();
}

void TcxDBDataController::SelectRangeFromAnchor(int row, bool keep)
{
    if (!InGridMode()) {
        TcxCustomDataController::SelectRangeFromAnchor(row, keep);
        return;
    }
    Info().ValidateRowIndex(row);
    // The row is checked first; without multi-select or an anchor, nothing is selected.
    if (!MultiSelect() || !HasSelectionAnchor()) return;
    DBSelection().SelectBookmarkRange(DBSelection().RowBookmark(row), keep);
}

int TcxDBDataController::SelectedRowIndex(int index)
{
    if (!InGridMode() || IsSingleSelectMode()) return TcxCustomDataController::SelectedRowIndex(index);
    // The bookmark is looked for in the rows now loaded, and -1 is returned when it lies outside
    // them: in a ten-row window a bookmark before row 0 is ruled out after one comparison.
    const TBookmark& bookmark = DBSelection().Bookmarks().at(std::size_t(index));
    const int rows = RowCount();
    if (rows == 0) return -1;
    // The window's ends first: most selected records of a long range lie outside it.
    TcxDBDataProvider& p = DBProvider();
    if (p.CompareBookmarks(bookmark, DBSelection().RowBookmark(0)) < 0) return -1;
    if (p.CompareBookmarks(bookmark, DBSelection().RowBookmark(rows - 1)) > 0) return -1;
    for (int row = 0; row < rows; ++row)
        if (p.CompareBookmarks(bookmark, DBSelection().RowBookmark(row)) == 0) return row;
    return -1;
}

bool TcxDBDataController::SearchInGridMode(const QString& text, bool forward, bool next)
{
    Search().Lock();
    // Search stays locked while the dataset is searched, and the guard unlocks it on every exit.
    const auto unlock = qScopeGuard([this] { Search().Unlock(); });
    const bool found = DBProvider().SearchInDataSet(text, forward, next);
    // Only a hit moves the selection to the focus.
    if (found) SyncSelectionWithFocus();
    return found;
}

// Record -1 is the dataset's current record while the provider searches it in grid mode.
QString TcxDBDataController::IncrementalSearchText(int recordIndex, int itemIndex)
{
    // Reading record -1 reads the dataset's current record.
    if (recordIndex == -1 && DBProvider().InIncrementalSearch()) return ReadFieldDisplayText(-1, FieldOfItem(itemIndex));
    return TcxCustomDataController::IncrementalSearchText(recordIndex, itemIndex);
}

// ---- master-detail -----------------------------------------------------------------------------------------------

void TcxDBDataController::AttachToMaster(TcxCustomDataRelation* relation, int masterRecordIndex)
{
    BeginUpdate();
    auto endOnFailure = qScopeGuard([this] { EndUpdateAfterFailure(); });
    TcxCustomDataController::AttachToMaster(relation, masterRecordIndex);
    // Only a DB relation with a real master record (index 0 or more) reads key values; a negative
    // index gets the base attach alone.
    if (auto* db = dynamic_cast<TcxDBDataRelation*>(relation); db && masterRecordIndex >= 0) {
        // Key field names are built only when the relation has no master key field yet.
        if (!db->MasterKeyField()) db->UpdateMasterDetailKeyFieldNames();
        // The stored values are what DetailNeedsRequery and CheckCurrentDetailQuery compare
        // against.
        m_masterKeyValues = db->ReadMasterKeyValues(masterRecordIndex);
        StructureChanged(2);
    }
    // The detail loads when the update ends; a dataset refusing to position it (a detail without
    // link fields of its own, say) must reach the caller, not end the program from the guard.
    endOnFailure.dismiss();
    EndUpdate();
}

TcxDBProviderDetailFilterAdapter* TcxDBDataController::DetailFilterAdapter()
{
    TcxDBProviderDetailFilterAdapter* adapter = DetailFilterAdapters().AdapterFor<TcxDBProviderDetailFilterAdapter>(DataSet());
    // A dataset without an adapter throws instead of returning null.
    if (!adapter) RaiseOperationError("DetailFilterController not found");
    return adapter;
}

void TcxDBDataController::CheckCurrentDetailQuery()
{
    // Only an SQL-mode detail whose query is not already open for the stored master keys goes on.
    if (!m_dataModeSettings->DetailInSQLMode()) return;
    if (m_dataModeSettings->IsCurrentDetailQuery(MasterDetailKeyFieldNames(), m_masterKeyValues)) return;
    TcxDBDataProvider& p = DBProvider();
    const QScopedValueRollback checking(m_inDetailQueryCheck, true);
    // Updates are frozen while the provider moves to the first record and saves and restores its
    // position; the guard unfreezes them on every exit.
    p.FreezeUpdates();
    const auto unfreeze = qScopeGuard([&] { p.UnfreezeUpdates(); });
    p.MoveFirst();
    p.SavePosition();
    p.RestorePosition();
    // The cursor is set to record 0, the first record the provider moved to.
    p.SetCursorRecord(0);
}

bool TcxDBDataController::DetailNeedsRequery()
{
    if (!IsDetail() || !m_dataModeSettings->DetailInSQLMode()) return false;
    // Out of step the dataset's record tells nothing; its query does: one open for this detail's
    // master holds this detail's records, and a change to them is read again like any other.
    if (!m_dataModeSettings->SyncDetailWithMaster())
        return m_masterKeyValues.IsEmpty() || !m_dataModeSettings->IsCurrentDetailQuery(MasterDetailKeyFieldNames(), m_masterKeyValues);
    // In step, the dataset being on the master record, or no stored keys, needs no requery;
    // otherwise the dataset's key values are compared with those stored.
    if (DBProvider().IsDataSetOnMasterRecord() || m_masterKeyValues.IsEmpty()) return false;
    return !VariantsEqual(ReadKeyFieldValues(MasterDetailKeyTFields()), m_masterKeyValues);
}

// ---- data-mode settings -----------------------------------------------------------------------------------------

void TcxDBDataModeController::Assign(const TPersistent* source)
{
    // A source of any other kind goes to TPersistent::Assign.
    auto* other = dynamic_cast<const TcxDBDataModeController*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Plain flags are copied directly, while grid mode, buffer count, smart refresh and sync mode
    // go through their setters so the controller reacts to them. Grid mode comes before the buffer
    // count, because ApplyGridModeBufferCount reads it.
    m_detailInSQLMode = other->m_detailInSQLMode;
    m_syncDetailWithMaster = other->m_syncDetailWithMaster;
    SetGridMode(other->m_gridMode);
    SetGridModeBufferCount(other->m_gridModeBufferCount);
    SetSmartRefresh(other->m_smartRefresh);
    m_syncInsertedRecord = other->m_syncInsertedRecord;
    SetSyncMode(other->m_syncMode);
    OnDetailFirst = other->OnDetailFirst;
    OnDetailIsCurrentQuery = other->OnDetailIsCurrentQuery;
}

void TcxDBDataModeController::SetGridMode(bool value)
{
    // The effective mode is read before the flag changes; the data is restructured only when the
    // controller's InGridMode answer itself changes.
    const bool before = m_controller->InGridMode();
    if (value == m_gridMode) return;
    m_gridMode = value;
    if (m_controller->InGridMode() != before) m_controller->RestructureData();
}

void TcxDBDataModeController::SetGridModeBufferCount(int value)
{
    // Negative counts are clamped: -5 is stored as 0.
    value = std::max(value, 0);
    if (value == m_gridModeBufferCount) return;
    m_gridModeBufferCount = value;
    m_controller->ApplyGridModeBufferCount();
}

void TcxDBDataModeController::SetSmartRefresh(bool value)
{
    if (value == m_smartRefresh) return;
    m_smartRefresh = value;
    // Outside grid mode the provider gets a scroll notice with a distance of 0.
    if (!m_controller->InGridMode()) m_controller->DBProvider().NotifyDataScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(bool value)
{
    if (value == m_syncMode) return;
    m_syncMode = value;
    // A scroll notice goes out only when data is available.
    if (m_controller->DBProvider().IsDataAvailable()) m_controller->DBProvider().NotifyDataScrolled(0);
}

bool TcxDBDataModeController::IsCurrentDetailQuery(const QString& keyFieldNames, const Variant& keyValues)
{
    // A handler, when set, decides instead of the detail filter adapter.
    if (OnDetailIsCurrentQuery) return OnDetailIsCurrentQuery(this, m_controller->DataSet(), keyFieldNames, keyValues);
    return m_controller->DetailFilterAdapter()->IsCurrentDetailQuery(m_controller->DataSet(), keyFieldNames, keyValues);
}

void TcxDBDataModeController::PositionDetail(const QString& keyFieldNames, const Variant& keyValues, bool& reopened)
{
    // Cleared before either path runs, so a handler that leaves it alone reports no reopen.
    reopened = false;
    if (OnDetailFirst) {
        OnDetailFirst(this, m_controller->DataSet(), keyFieldNames, keyValues, reopened);
        return;
    }
    m_controller->DetailFilterAdapter()->PositionDetail(m_controller->DataSet(), keyFieldNames, reopened, m_detailInSQLMode, keyValues);
}

}  // namespace cx
