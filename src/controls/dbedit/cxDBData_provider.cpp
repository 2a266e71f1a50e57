// The dataset side of the DB data controller: the provider, its data link and the record reader.
#include "controls/dbedit/cxDBData.h"

#include "controls/data/cxCustomData_Search.h"
#include "controls/data/cxDataConsts.h"
#include "controls/data/cxDataUtils.h"
#include "platform/ApplicationCore.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace cx {

using namespace platform;

namespace {

// Every provider; several controllers may show one dataset.
std::vector<TcxDBDataProvider*>& AllDBProviders()
{
    static std::vector<TcxDBDataProvider*> providers;
    return providers;
}

bool IsEditingState(TDataSetState state) { return state == dsEdit || state == dsInsert || state == dsSetKey; }

}  // namespace

// ---- data link ------------------------------------------------------------------------------------------------

void TcxDBDataLink::ActiveChanged()
{
    m_provider->ChangeActive(Active());
    // The controller set itself up now: its owner's end of loading need not do it again.
    if (m_provider->DBController().IsOwnerLoading()) m_provider->DBController().NoteLoaded();
    TDataSet* ds = DataSet();
    m_provider->SetInsertPendingAtActivation(ds && ds->State() == dsInsert);
    if (!Active()) m_layoutChangePending = false;
    // Off the dataset the filter was pushed to (the source or its dataset changed): taken back.
    m_provider->DBController().DBFilter().LeaveDataSet();
}

void TcxDBDataLink::DataEvent(TDataEvent event, intptr_t info)
{
    const bool wasActive = Active();
    TDataLink::DataEvent(event, info);
    // The source's dataset changed or went: a link inactive before and after (the datasets closed)
    // heard no ActiveChanged, yet its fields and the filter are no longer the old dataset's to keep.
    if (event == deUpdateState) {
        m_provider->RebindFieldsIfStillInactive(wasActive);
        m_provider->DBController().DBFilter().LeaveDataSet();
    }
    // Controls enabled again by someone else: the dataset may have changed in any way meanwhile.
    // The providers' own frozen walks only moved the cursor.
    if (event == deDisabledStateChange && info == 1) {
        TDataSet* ds = DataSet();
        m_editedWhenDisabled = ds && ds->State() == dsEdit ? ds->Bookmark() : TBookmark();
    }
    if (event == deDisabledStateChange && info == 0) {
        const auto providers = m_provider->ProvidersOfDataSet();
        const bool ownWalk = std::any_of(providers.begin(), providers.end(), [](TcxDBDataProvider* p) { return p->FreezeCount() > 0; });
        if (!ownWalk) m_layoutChangePending = true;
    }
}

void TcxDBDataLink::DataSetChanged()
{
    if (m_layoutChangePending) {
        LayoutChanged();
        return;
    }
    TcxDBDataProvider& p = *m_provider;
    if (p.DeferToBusyProvider() || p.DetailNeedsRequery()) return;
    TcxDBDataController& c = p.DBController();
    TDataSet* ds = DataSet();
    if (p.IsDataSetBusy(false)) {
        DataSetScrolled(0);
        return;
    }
    if (p.IsGridMode()) {
        {
            const auto refreshing = p.GridModeRefreshing();
            c.BeginBatchUpdate();
            auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
            p.RefreshGridModeBuffer();
            if (c.MultiSelect()) c.DBSelection().DropInvalidBookmarks();
            c.CheckBookmark(-1);
            if (ds && ds->State() == dsInsert) p.AddInsertedRecord();
            endOnFailure.dismiss();
            c.EndBatchUpdate();
        }
        return;
    }
    if (!ds || !IsEditingState(ds->State())) {
        if (p.IsSmartRefreshActive())
            p.RefocusAfterPost();
        else
            p.NotifyDataChanged(dckAll, -1, -1);
        DataSetScrolled(0);
        p.ClearPostedRecord();
        return;
    }
    // A record inserted already shows: a change notice while it is still new (controls enabled
    // again, say) must not add it a second time.
    if (ds->State() == dsInsert && !p.InInserting() && p.TcxCustomDataProvider::EditingRecordIndex() == cxNoEditRecord
        && (!c.IsDetail() || p.IsDataSetOnMasterRecord())
        && c.DetailMode() != 1 && c.DataModeSettings().SyncInsertedRecord() && p.IsCursorSynchronized() && !p.InAddingInserted())
        p.AddInsertedRecord();
}

void TcxDBDataLink::DataSetScrolled(int distance) { m_provider->NotifyDataScrolled(distance); }

void TcxDBDataLink::EditingChanged()
{
    TcxDBDataProvider& p = *m_provider;
    if (!p.IsCursorSynchronized()) return;
    const auto cleared = qScopeGuard([&] { p.SetInsertPendingAtActivation(false); });
    TcxDBDataController& c = p.DBController();
    TDataSet* ds = DataSet();
    if (Active() && ds && IsEditingState(ds->State())) {
        if (ds->State() == dsEdit) {
            c.BeginLocateRead();
            const auto copied = qScopeGuard([&] { c.EndLocateRead(); });
            p.BeginEditing();
        } else if (ds->State() == dsInsert && !ds->ControlsDisabled()
                   && (p.InsertPendingAtActivation() || c.ApplyingBufferCount()) && p.IsGridMode() && !p.InInsertCall()) {
            p.AddInsertedRecord();
        }
        return;
    }
    p.FinishEditing();
}

void TcxDBDataLink::LayoutChanged()
{
    TcxDBDataProvider& p = *m_provider;
    TDataSet* ds = DataSet();
    // Controls enabled again while the same record is still edited: rebuilding the records would
    // walk off it and post what the user is typing. Only that record is read again.
    const TBookmark editedWhenDisabled = std::exchange(m_editedWhenDisabled, TBookmark());
    if (m_layoutChangePending && ds && ds->State() == dsEdit && !p.IsGridMode() && !editedWhenDisabled.isEmpty()
        && ds->Bookmark() == editedWhenDisabled) {
        m_layoutChangePending = false;
        p.DBController().ReloadEditingRecord();
        return;
    }
    if ((ds && ds->State() == dsInsert) || (p.IsSmartRefreshActive() && m_preventLayoutChange)) {
        m_layoutChangePending = false;
        DataSetChanged();
        return;
    }
    m_layoutChangePending = false;
    p.NotifyLayoutChanged(3);
}

void TcxDBDataLink::RecordChanged(TField* field) { m_provider->HandleRecordChanged(field); }

void TcxDBDataLink::UpdateData()
{
    m_provider->UpdateEditedValues();
    RecordChanged(nullptr);
    m_provider->ClearChanging();
}

// ---- reader and assigned fields ---------------------------------------------------------------------------------

namespace {

TField* BoundTFieldOf(TcxValueDef* def)
{
    auto* field = dynamic_cast<TcxDBDataField*>(TcxCustomDataController::FieldOfValueDef(def));
    return field ? field->BoundTField() : nullptr;
}

}  // namespace

QString TcxValueDefDBReader::ReadDisplayText(TcxValueDef* def)
{
    TField* field = BoundTFieldOf(def);
    return field ? field->DisplayText() : TcxValueDefReader::ReadDisplayText(def);
}

Variant TcxValueDefDBReader::ReadValue(TcxValueDef* def)
{
    TField* field = BoundTFieldOf(def);
    return field ? ReadFieldValue(field) : TcxValueDefReader::ReadValue(def);
}

bool TcxValueDefDBReader::IsInternalValueDef(TcxValueDef* def)
{
    TcxCustomDataField* field = TcxCustomDataController::FieldOfValueDef(def);
    if (!field) return false;
    // The dataset holds nothing for an unbound field: reading a record back keeps its stored value,
    // except while the controller copies unbound values on purpose.
    auto* dbField = dynamic_cast<TcxDBDataField*>(field);
    if (dbField && dbField->IsUnbound()) {
        auto* c = dynamic_cast<TcxDBDataController*>(dbField->DataController());
        return !(c && c->InUnboundValueCopy());
    }
    return field->IsInternal();
}

namespace {

// Cells whose variant (VariantFromStored) the slot would take unchanged, by value type and field
// type: integers of integer fields, doubles of float fields (not currency: that rounds), texts of
// text fields.
TcxValueDefDBReader::TCellKind CellKindOf(TcxValueTypeClass type, TFieldType dataType)
{
    using K = TcxValueDefDBReader::TCellKind;
    if (type == TcxIntegerValueType::Instance() && (dataType == ftInteger || dataType == ftAutoInc)) return K::Int32;
    if (type == TcxLargeIntValueType::Instance() && dataType == ftLargeint) return K::Int64;
    if (type == TcxFloatValueType::Instance() && dataType == ftFloat) return K::Double;
    if (type == TcxStringValueType::Instance() && dataType == ftString) return K::String;
    return K::Variant;
}

}  // namespace

void TcxValueDefDBReader::Resolve(TcxValueDefs& defs)
{
    m_columns.clear();
    for (int i = 0; i < defs.Count(); ++i) {
        TcxValueDef* def = defs.Items(i);
        if (!def->BufferSize() || IsInternalValueDef(def)) continue;
        TField* field = BoundTFieldOf(def);
        // A wide text is read as the field's text; lookup and calculated fields ask the field.
        const bool cell = field && field->FieldKind() == fkData && field->FieldNo() > 0 && field->DataType() != ftWideString;
        m_columns.push_back({def, field, cell ? field->FieldNo() - 1 : -1,
                             cell ? CellKindOf(def->ValueType(), field->DataType()) : TCellKind::Variant, def->HasTextHolder()});
    }
    m_resolvedDefs = &defs;
    m_resolvedGeneration = defs.Generation();
}

void TcxValueDefDBReader::WriteCell(const TColumn& column, const QVariant& cell, std::byte* buffer)
{
    const TcxValueDef& def = *column.Def;
    // The variant's own flags and type, read inline: a cell of a type taken below is null only by
    // its flag (a null or pointer cell goes the general way).
    const QVariant::Private& d = cell.data_ptr();
    if (!d.is_null) switch (d.typeId()) {
    case QMetaType::Int:
        if (column.Kind == TCellKind::Int32) return def.WriteScalarToRecord(buffer, std::int32_t(d.get<int>()));
        if (column.Kind == TCellKind::Int64) return def.WriteScalarToRecord(buffer, std::int64_t(d.get<int>()));
        break;
    case QMetaType::LongLong:
        if (column.Kind == TCellKind::Int64) return def.WriteScalarToRecord(buffer, std::int64_t(d.get<qlonglong>()));
        break;
    case QMetaType::Double:
        if (column.Kind == TCellKind::Double) return def.WriteScalarToRecord(buffer, d.get<double>());
        break;
    case QMetaType::QString:
        if (column.Kind == TCellKind::String) return def.WriteStringToRecord(buffer, d.get<QString>());
        break;
    default: break;
    }
    def.WriteValueToRecord(buffer, VariantFromStored(cell, column.Field->DataType()));
}

void TcxValueDefDBReader::ReadRecord(TcxValueDefs& defs, std::byte* buffer)
{
    if (m_resolvedDefs != &defs || m_resolvedGeneration != defs.Generation()) Resolve(defs);
    std::span<const QVariant> cells;
    TDataSet* cellsOf = nullptr;
    for (const TColumn& c : m_columns) {
        if (c.Cell >= 0) {
            // The fields of one record share one row of cells.
            if (c.Field->DataSet() != cellsOf) {
                cellsOf = c.Field->DataSet();
                cells = cellsOf->ActiveCells();
            }
            if (std::size_t(c.Cell) < cells.size())
                WriteCell(c, cells[std::size_t(c.Cell)], buffer);
            else
                c.Def->WriteValueToRecord(buffer, Variant::Null());
        } else {
            c.Def->WriteValueToRecord(buffer, c.Field ? ReadFieldValue(c.Field) : TcxValueDefReader::ReadValue(c.Def));
        }
        if (c.Text) c.Def->WriteTextToRecord(buffer, c.Field ? c.Field->DisplayText() : TcxValueDefReader::ReadDisplayText(c.Def));
    }
}

void TcxDBDataAssignedFields::AddField(TField* field)
{
    if (field && !ContainsField(field)) m_fields.push_back(field);
}

void TcxDBDataAssignedFields::AddFields(const std::vector<TField*>& fields)
{
    for (TField* field : fields) AddField(field);
}

void TcxDBDataAssignedFields::AddFieldsByNames(TDataSet* dataSet, const QString& names)
{
    std::vector<TField*> fields;
    dataSet->GetFieldList(fields, names);
    AddFields(fields);
}

bool TcxDBDataAssignedFields::ContainsField(const TField* field) const
{
    return std::find(m_fields.begin(), m_fields.end(), field) != m_fields.end();
}

// ---- provider -------------------------------------------------------------------------------------------------

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* controller)
    : TcxCustomDataProvider(controller), m_link(std::make_unique<TcxDBDataLink>(this))
{
    AllDBProviders().push_back(this);
}

TcxDBDataProvider::~TcxDBDataProvider()
{
    for (TcxDBDataProvider* other : AllDBProviders()) std::erase(other->m_waiting, this);
    std::erase(AllDBProviders(), this);
    m_link.reset();
}

TcxDBDataController& TcxDBDataProvider::DBController() const { return static_cast<TcxDBDataController&>(*DataController()); }

template <class F>
void TcxDBDataProvider::WithControlsDisabled(F&& operation)
{
    TDataSet* ds = DataSet();
    ds->DisableControls();
    auto enableOnFailure = qScopeGuard([ds] {
        try {
            ds->EnableControls();
        } catch (...) {  // a second error must not end the program while the first unwinds
            platform::HandleCurrentException();
        }
    });
    operation();
    enableOnFailure.dismiss();
    ds->EnableControls();
}

std::vector<TcxDBDataProvider*> TcxDBDataProvider::ProvidersOfDataSet() const
{
    std::vector<TcxDBDataProvider*> out;
    TDataSet* ds = DataSet();
    if (!ds) return {const_cast<TcxDBDataProvider*>(this)};
    for (TcxDBDataProvider* p : AllDBProviders())
        if (p->DataSet() == ds) out.push_back(p);
    return out;
}

bool TcxDBDataProvider::InEditingState() const
{
    TDataSet* ds = DataSet();
    return ds && IsEditingState(ds->State());
}

bool TcxDBDataProvider::IsGridMode()
{
    TDataSet* ds = DataSet();
    return DBController().DataModeSettings().GridMode() && ds && !ds->IsUniDirectional() && !LoadAllNeeded()
           && DBController().DetailMode() != 1;
}

bool TcxDBDataProvider::IsActive()
{
    TDataSet* ds = DataSet();
    return ds && ds->State() != dsInactive;
}

bool TcxDBDataProvider::IsOtherProviderInserting()
{
    for (TcxDBDataProvider* p : ProvidersOfDataSet())
        if (p != this && p->m_inInsertCall) return true;
    return false;
}

bool TcxDBDataProvider::IsCursorSynchronized()
{
    TDataSet* ds = DataSet();
    TcxDBDataModeController& settings = DBController().DataModeSettings();
    if (!ds || !ds->Active() || ds->IsUniDirectional() || !(IsGridMode() || settings.SyncMode())) return false;
    TcxDBDataController& c = DBController();
    if (!c.IsDetail()) return true;
    if (!settings.SyncDetailWithMaster()) return false;
    if (settings.DetailInSQLMode() && !IsDataSetOnMasterRecord()) return false;
    if (!c.UsesRecordKeys() && !IsGridMode()) return false;
    return true;
}

bool TcxDBDataProvider::IsDataAvailable() { return IsActive() && !DataSet()->ControlsDisabled(); }

bool TcxDBDataProvider::AreFieldsAvailable()
{
    TDataSet* ds = DataSet();
    return ds && ds->FieldCount() > 0 && (ds->Active() || !ds->DefaultFields());
}

bool TcxDBDataProvider::IsAtFirst()
{
    TDataSet* ds = DataSet();
    if (!ds) return TcxCustomDataProvider::IsAtFirst();
    return ds->BOF() || !m_link->Active();
}

bool TcxDBDataProvider::IsEditing() { return InEditingState(); }

bool TcxDBDataProvider::IsAtLast()
{
    TDataSet* ds = DataSet();
    if (!ds) return TcxCustomDataProvider::IsAtLast();
    TcxDBDataController& c = DBController();
    if (!c.IsDetail() || IsGridMode()) return ds->Eof() || !m_link->Active();
    if (c.MasterKeyValues().IsEmpty() || ds->Eof()) return true;
    if (InEditingState()) return false;
    // A detail reads its records until the dataset leaves the master's range.
    return !VariantsEqual(ReadKeyFieldValues(c.MasterDetailKeyTFields()), c.MasterKeyValues());
}

bool TcxDBDataProvider::IsInserting()
{
    TDataSet* ds = DataSet();
    return ds && ds->State() == dsInsert;
}

void TcxDBDataProvider::CorrectRecordIndex(int recordIndex)
{
    TDataSet* ds = DataSet();
    if (DBController().UsesRecordKeys() || !ds || m_saved.Bookmark.isEmpty()) return;
    // While a walk of the provider's own holds the dataset (updates frozen), records keep their
    // numbers: only the one at the saved number can be the saved record.
    if (FreezeCount() > 0 && m_saved.RecNo > 0 && ds->RecNo() != m_saved.RecNo) return;
    if (ds->Bookmark() == m_saved.Bookmark) m_cursorRecord = recordIndex;
}

void TcxDBDataProvider::MoveFirst()
{
    const QScopedValueRollback moving(m_inMoveFirst, true);
    TcxCustomDataProvider::MoveFirst();
    TDataSet* ds = DataSet();
    if (!ds) return;
    TcxDBDataController& c = DBController();
    if (!c.IsDetail() || IsGridMode()) {
        if (ds->Active()) ds->First();
    } else if (!c.MasterKeyValues().IsEmpty()) {
        bool reopened = false;
        c.DataModeSettings().PositionDetail(c.MasterDetailKeyFieldNames(), c.MasterKeyValues(), reopened);
        if (reopened) SavePosition();
    }
    SetDataSetCurrent(true);
    // A reopen for this detail's master made the fields of the dataset its siblings share anew.
    if (FieldsRecreated()) c.RefreshPatternDetails(true);
}

void TcxDBDataProvider::MovePrior() { DataSet()->Prior(); }

void TcxDBDataProvider::MoveNext() { DataSet()->Next(); }

void TcxDBDataProvider::MoveLast()
{
    if (IsActive()) DataSet()->Last();
}

void TcxDBDataProvider::MoveByDistance(int distance) { DataSet()->MoveBy(distance); }

void TcxDBDataProvider::ScrollByDistance(int distance)
{
    if (!IsGridMode() || distance == 0 || !IsDataAvailable()) return;
    // The cursor lands just outside the buffer, which scrolls by the distance.
    const int active = m_link->ActiveRecord();
    if (distance < 0)
        distance -= active;
    else
        distance += m_link->RecordCount() - active - 1;
    DataSet()->MoveBy(distance);
    TcxCustomDataController& c = *DataController();
    c.RefreshPreviousSelectionInfo();
    c.ChangeFocusedRowSelected(true);
}

void TcxDBDataProvider::SavePosition()
{
    TDataSet* ds = DataSet();
    if (!ds) return;
    m_saved.Bookmark = ds->Active() ? ds->Bookmark() : TBookmark();
    m_saved.RecNo = ds->Active() ? ds->RecNo() : -1;
    m_saved.ActiveRecord = m_link->Active() ? m_link->ActiveRecord() : 0;
    m_saved.Bof = ds->BOF();
    m_saved.Eof = ds->Eof();
}

namespace {
// A forward-only dataset goes back only by reading its rows again from the first.
void GoToFirstRecord(TDataSet& ds)
{
    if (ds.IsUniDirectional())
        ds.First();
    else
        ds.SetRecNo(1);
}
}  // namespace

void TcxDBDataProvider::RestorePosition()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || m_saved.Bookmark.isEmpty()) return;
    // Back to the first record after a walk of its own: moving there places the window as the
    // jump would, and needs no search of the rows by bookmark.
    const bool atFirst = FreezeCount() > 0 && m_saved.RecNo == 1 && ds->RecNo() > 1 && (GoToFirstRecord(*ds), ds->Bookmark() == m_saved.Bookmark);
    if (!atFirst && !ds->BookmarkValid(m_saved.Bookmark)) return;
    try {
        if (!atFirst) ds->GotoBookmark(m_saved.Bookmark);
        // Back to the same buffer row, not only to the same record.
        const int saved = m_saved.ActiveRecord;
        const int count = m_link->BufferCount();
        if (m_link->ActiveRecord() > saved) {
            ds->MoveBy(count - saved - 1);
            ds->MoveBy(saved - count + 1);
        } else if (m_link->ActiveRecord() < saved) {
            ds->MoveBy(-saved);
            ds->MoveBy(saved);
        }
        if (m_saved.Bof && !ds->BOF()) ds->Prior();
        if (m_saved.Eof && !ds->Eof()) ds->Next();
    } catch (const EDatabaseError&) {
        // The record went meanwhile: the cursor stays where the failed step left it.
    }
}

bool TcxDBDataProvider::CanModify()
{
    TDataSet* ds = DataSet();
    return ds && ds->Active() && ds->CanModify() && IsCursorSynchronized();
}

bool TcxDBDataProvider::StartEditing(int recordIndex)
{
    const QScopedValueRollback starting(m_inStartEditing, true);
    TcxCustomDataController& c = *DataController();
    bool done = false;
    const bool newItemRow = c.UseNewItemRowForEditing() && c.IsNewItemRowEditing();
    if (newItemRow && !IsInserting()) {
        Insert();
        done = true;
    } else {
        done = m_link->Edit();
    }
    if (done) {
        MarkChanging();
        if (newItemRow) c.MarkChanged(TcxCustomDataController::dccUpdateRecord);
    }
    return done;
}

void TcxDBDataProvider::RunInsertOperation(const std::function<void()>& operation)
{
    TDataSet* ds = DataSet();
    if (!ds) return;
    const QScopedValueRollback inserting(m_inInsertCall, true);
    if (!InEditingState()) {
        operation();
        return;
    }
    if (!IsSmartRefreshActive()) {
        if (ds->State() == dsInsert) DBController().EnsureBrowseMode();
        if (InEditingState()) m_link->UpdateRecord();
        operation();
        return;
    }
    WithControlsDisabled([&] {
        // The dataset's check reaches no view while its controls are disabled: the open editor's
        // value is written to the record first, as without smart refresh.
        UpdateEditedValues();
        ds->CheckBrowseMode();
        ClearPostedRecord();
        FinishEditing();
        operation();
    });
}

void TcxDBDataProvider::Append()
{
    RunInsertOperation([this] { DataSet()->Append(); });
}

void TcxDBDataProvider::Insert()
{
    const QScopedValueRollback insertOperation(m_isInsertOperation, true);
    RunInsertOperation([this] { DataSet()->Insert(); });
}

void TcxDBDataProvider::Edit()
{
    if (TDataSet* ds = DataSet()) ds->Edit();
}

void TcxDBDataProvider::Cancel()
{
    CancelDataSetEdit();
    // The dataset's state change finished the edit; a dataset already browsing leaves it here.
    if (TcxCustomDataProvider::EditingRecordIndex() != cxNoEditRecord) FinishEditing();
}

void TcxDBDataProvider::CancelDataSetEdit()
{
    TDataSet* ds = DataSet();
    if (!ds) return;
    TcxDBDataController& c = DBController();
    if (c.IsDetail() && !c.RecordKeyFieldNames().isEmpty() && IsAtLast() && !ds->Eof() && c.StoredRecordCount() >= 2) {
        // Past the master's range: back to the master's last record by its key.
        WithControlsDisabled([&] {
            const Variant id = c.ReadRecordID(c.StoredRecordCount() - 2);
            ds->Cancel();
            ds->Locate(c.RecordKeyFieldNames(), id);
        });
        return;
    }
    ds->Cancel();
}

void TcxDBDataProvider::Post(bool force)
{
    TDataSet* ds = DataSet();
    if (!ds) return;
    TcxCustomDataController& c = *DataController();
    c.BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
    if (force)
        ds->Post();
    else
        ds->CheckBrowseMode();
    endOnFailure.dismiss();
    c.EndBatchUpdate();
}

void TcxDBDataProvider::ApplyEditorChanges()
{
    if (m_link->Active()) m_link->UpdateRecord();
}

bool TcxDBDataProvider::HasUserChanges()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Modified()) return false;
    if (m_autoFilled.IsEmpty()) return true;
    // Lookup and calculated fields follow the fields they are worked out from.
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField* field = ds->Fields(i);
        if (field->FieldKind() == fkData && !m_autoFilled.ContainsField(field) && !field->IsNull()) return true;
    }
    return false;
}

bool TcxDBDataProvider::IsBookmarkValid(const TBookmark& bookmark)
{
    TDataSet* ds = DataSet();
    return ds && ds->BookmarkValid(bookmark);
}

int TcxDBDataProvider::CompareBookmarks(const TBookmark& a, const TBookmark& b)
{
    if (!m_link->Active())
        throw EcxInvalidDataControllerOperation("CompareBookmarks needs an active dataset");
    return DataSet()->CompareBookmarks(a, b);
}

void TcxDBDataProvider::HandleRecordChanged(TField* field)
{
    TcxDBDataController& c = DBController();
    if (IsEditing() && !(c.IsDetail() && c.DataModeSettings().SyncDetailWithMaster() && !IsDataSetOnMasterRecord()))
        c.ReloadEditingRecord();
    ClearChanging();
}

void TcxDBDataProvider::DeleteFocusedRecord()
{
    TDataSet* ds = DataSet();
    TcxDBDataController& c = DBController();
    if (!ds || c.FocusedRecordIndex() < 0) return;
    WithControlsDisabled([&] {
        ds->Delete();
        m_link->SetPreventLayoutChange(true);
        const auto allowed = qScopeGuard([this] { m_link->SetPreventLayoutChange(false); });
        if (c.NearestRecordIndex() >= 0 && c.NearestRecordIndex() < c.StoredRecordCount()) c.MoveDataSetToRecord(c.NearestRecordIndex());
    });
}

void TcxDBDataProvider::DeleteRecordList(const std::vector<int>& records)
{
    TDataSet* ds = DataSet();
    if (!ds || records.empty()) return;
    TcxDBDataController& c = DBController();
    WithControlsDisabled([&] {
        if (c.UsesRecordKeys()) {
            // Keys first: deleting moves the cursor and changes nothing in the store meanwhile.
            std::vector<Variant> keys;
            for (int record : records) keys.push_back(c.ReadRecordID(record));
            for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                if (ds->Locate(c.RecordKeyFieldNames(), *it)) ds->Delete();
            return;
        }
        if (!c.MakeRecordCurrent(records.back())) return;
        for (std::size_t i = records.size(); i-- > 0;) {
            const bool wasLast = ds->RecNo() == ds->RecordCount();
            ds->Delete();
            if (i == 0) break;
            ds->MoveBy(records[i - 1] - records[i] + (wasLast ? 1 : 0));
        }
    });
    c.ClearSelection();
}

void TcxDBDataProvider::DeleteSelectedRecords()
{
    TcxDBDataController& c = DBController();
    if (!IsGridMode()) {
        TcxCustomDataProvider::DeleteSelectedRecords();
        return;
    }
    TDataSet* ds = DataSet();
    TcxDBDataSelection& selection = c.DBSelection();
    WithControlsDisabled([&] {
        for (int i = int(selection.Bookmarks().size()) - 1; i >= 0; --i) {
            ds->GotoBookmark(selection.Bookmarks()[std::size_t(i)]);
            ds->Delete();
            selection.DeleteEntry(i);
        }
    });
}

Variant TcxDBDataProvider::ReadEditValue(int recordIndex, TcxCustomDataField* field, int valueKind)
{
    auto* dbField = static_cast<TcxDBDataField*>(field);
    TField* f = dbField->BoundTField();
    if (!f) return dbField->IsUnbound() ? TcxCustomDataProvider::ReadEditValue(recordIndex, field, valueKind) : Variant::Null();
    if (valueKind == 1) return (!f->IsNull() || f->OnGetText) ? Variant(f->Text()) : Variant::Null();
    if (valueKind == 2 && f->Lookup()) return f->DataSet()->FieldValues(f->KeyFields());
    return f->IsNull() ? Variant::Null() : f->Value();
}

bool TcxDBDataProvider::WriteEditValue(int recordIndex, TcxCustomDataField* field, int valueKind, const Variant& value)
{
    auto* dbField = static_cast<TcxDBDataField*>(field);
    TField* f = dbField->BoundTField();
    if (!f) return dbField->IsUnbound() && TcxCustomDataProvider::WriteEditValue(recordIndex, field, valueKind, value);
    if (valueKind == 1 || f->OnSetText)
        f->SetText(value.IsNull() || value.IsEmpty() ? QString() : value.ToString());
    else if (valueKind == 2 && f->Lookup())
        f->DataSet()->SetFieldValues(f->KeyFields(), value);
    else
        WriteFieldValue(f, value);
    return true;
}

void TcxDBDataProvider::ResetNearestRecord()
{
    TcxCustomDataController& c = *DataController();
    if (c.NearestRecordIndex() >= 0 && c.NearestRecordIndex() < c.StoredRecordCount()) c.FocusRecord(c.NearestRecordIndex());
    TcxCustomDataProvider::ResetNearestRecord();
}

namespace {

// A lookup's value is its result: the key it is the result of, Null when its list has none.
Variant LookupKeyOfResult(const TField& lookup, const Variant& result)
{
    TDataSet* list = lookup.LookupDataSet();
    if (VarIsNull(result) || !list || !list->Active()) return Variant::Null();
    return list->Lookup(lookup.LookupResultField(), result, lookup.LookupKeyFields());
}

}  // namespace

void TcxDBDataProvider::AssignItemValue(int recordIndex, TcxCustomDataField* field, const Variant& value)
{
    TField* f = static_cast<TcxDBDataField*>(field)->BoundTField();
    if (!f) return;
    if (f->Lookup()) {
        // The key fields take the key of the group's result; a result the list lacks leaves them.
        const Variant key = LookupKeyOfResult(*f, value);
        if (VarIsNull(key)) return;
        f->DataSet()->SetFieldValues(f->KeyFields(), key);
        m_autoFilled.AddFieldsByNames(f->DataSet(), f->KeyFields());
    } else {
        f->SetValue(value);
        m_autoFilled.AddField(f);
    }
}

void TcxDBDataProvider::InitializeInsertedRecord(int recordIndex, const std::vector<Variant>& groupingValues)
{
    TcxDBDataController& c = DBController();
    if (m_inInsertCall || m_inStartEditing || IsOtherProviderInserting()) {
        m_autoFilled.ClearFields();
        TcxCustomDataProvider::InitializeInsertedRecord(recordIndex, groupingValues);
        if ((c.OptionFlags() & TcxCustomDataController::dcoDefault3) && c.IsDetail() && !c.MasterKeyValues().IsEmpty()) {
            WriteKeyFieldValues(c.MasterDetailKeyTFields(), c.MasterKeyValues());
            m_autoFilled.AddFields(c.MasterDetailKeyTFields());
        }
        c.InsertedRecordInitialized(recordIndex);
    }
    c.ReloadEditingRecord();
    // A record only started is not posted: a cancel must not read the current record into its row.
    ClearPostedRecord();
}

void TcxDBDataProvider::EnterLocate()
{
    TcxCustomDataProvider::EnterLocate();
    if (InEditingState()) MarkPositionChangedByLocate();
}

void TcxDBDataProvider::FreezeUpdates()
{
    TDataSet* ds = DataSet();
    // A walk of the dataset leaves the record being edited: what was typed is posted first, as on
    // leaving the record; a refused post passes its error on with the edit kept and nothing frozen.
    if (ds && ds->Active() && InEditingState()) DBController().EnsureBrowseMode();
    TcxCustomDataProvider::FreezeUpdates();
    if (!ds) return;
    ds->DisableControls();
    if (ds->Active() && InEditingState()) {
        MarkPositionChangedByLocate();
        ds->Cancel();
    }
}

void TcxDBDataProvider::UnfreezeUpdates()
{
    const auto unfrozen = qScopeGuard([this] { TcxCustomDataProvider::UnfreezeUpdates(); });
    if (TDataSet* ds = DataSet()) ds->EnableControls();
}

void TcxDBDataProvider::MarkPositionChangedByLocate()
{
    for (TcxDBDataProvider* p : ProvidersOfDataSet())
        if (p->DataController()->DetailMode() != 1) p->m_positionChangedByLocate = true;
}

// A buffer row's field read with the link's active record moved there for the read; other rows
// show the record being inserted, or nothing.
template <class T, class Read>
T TcxDBDataProvider::ReadBufferRow(int recordIndex, TField* f, const Read& read)
{
    if (recordIndex >= 0 && recordIndex < m_link->RecordCount()) {
        const int active = m_link->ActiveRecord();
        m_link->SetActiveRecord(recordIndex);
        const auto restore = qScopeGuard([&] { m_link->SetActiveRecord(active); });
        return read(f);
    }
    return IsInserting() || m_inIncrementalSearch ? read(f) : T();
}

// Walks the dataset itself (grid mode holds only a window of it) from the current record, wrapping
// once round the end for a fresh search; nothing found puts the cursor back.
bool TcxDBDataProvider::SearchInDataSet(const QString& text, bool forward, bool next)
{
    TDataSet* ds = DataSet();
    if (!ds || IsEditing() || !ds->Active() || (ds->BOF() && ds->Eof())) return false;
    TcxDBDataController& c = DBController();
    const QScopedValueRollback searching(m_inIncrementalSearch, true);
    const int item = c.Search().SearchItemIndex();
    const auto matches = [&] { return SameTextOrPrefix(c.IncrementalSearchText(-1, item), text, true); };
    if (!next && matches()) {
        c.RefreshFocusedRow();
        return true;
    }
    bool found = false;
    FreezeUpdates();
    const auto finish = qScopeGuard([&] {
        UnfreezeUpdates();
        c.FinishDataLoad();
    });
    SavePosition();
    const auto step = [&] {
        forward ? ds->Next() : ds->Prior();
        return forward ? !ds->Eof() : !ds->BOF();
    };
    bool wrapped = false;
    bool more = !next || step();
    while (more) {
        if (wrapped && CompareBookmarks(ds->Bookmark(), m_saved.Bookmark) == 0) break;
        if (matches()) {
            found = true;
            break;
        }
        if (step()) continue;
        if (next || wrapped) break;
        forward ? ds->First() : ds->Last();
        wrapped = true;
    }
    if (!found) {
        RestorePosition();
        return false;
    }
    c.RefreshPreviousSelectionInfo();
    c.MarkChanged(TcxCustomDataController::dccLayout);
    return true;
}

QString TcxDBDataProvider::BufferDisplayText(int recordIndex, TcxCustomDataField* field)
{
    TField* f = static_cast<TcxDBDataField*>(field)->BoundTField();
    if (!f) return TcxCustomDataProvider::BufferDisplayText(recordIndex, field);
    return ReadBufferRow<QString>(recordIndex, f, [](TField* t) { return t->DisplayText(); });
}

Variant TcxDBDataProvider::BufferValue(int recordIndex, TcxCustomDataField* field)
{
    TField* f = static_cast<TcxDBDataField*>(field)->BoundTField();
    if (!f) return TcxCustomDataProvider::BufferValue(recordIndex, field);
    return ReadBufferRow<Variant>(recordIndex, f, [](TField* t) { return ReadFieldValue(t); });
}

int TcxDBDataProvider::CursorRecordIndex()
{
    if (!m_inGridModeRefresh && IsInserting() && EditingRecordIndex() != cxNoEditRecord) return EditingRecordIndex();
    if (m_inGridModeRefresh && IsInserting() && DataController()->IsNewItemRowEditing()) return DataController()->NewItemRecordIndex();
    return m_cursorRecord;
}

std::unique_ptr<TcxValueDefReader> TcxDBDataProvider::CreateValueDefReader() { return std::make_unique<TcxValueDefDBReader>(); }

int TcxDBDataProvider::EffectiveBufferCount()
{
    const int count = DBController().DataModeSettings().GridModeBufferCount();
    return count > 0 ? count : DBController().DefaultGridModeBufferCount();
}

void TcxDBDataProvider::LoadGridModeRecords()
{
    if (!m_link->Active() || !IsGridMode()) return;
    m_link->SetBufferCount(EffectiveBufferCount());
    TcxCustomDataController& c = *DataController();
    c.DataStorage().RemoveAllRecords();
    c.DataStorage().ResizeRecordCount(m_link->RecordCount());
    m_cursorRecord = m_link->ActiveRecord();
}

void TcxDBDataProvider::RefreshGridModeBuffer()
{
    if (!m_link->Active() || !IsGridMode()) return;
    TcxCustomDataController& c = *DataController();
    const int stored = c.StoredRecordCount();
    m_link->SetBufferCount(EffectiveBufferCount());
    m_cursorRecord = m_link->ActiveRecord();
    if (m_link->RecordCount() != stored || IsInserting()) {
        NotifyDataChanged(dckAll, -1, -1);
        if (DBController().ApplyingBufferCount() && InEditingState() && !m_link->ReadOnly()) m_link->ReapplyEditingState();
    } else {
        if (!InEditingState()) NotifyDataChanged(dckRecord, -1, -1);
        c.RefreshFocusedRow();
    }
}

void TcxDBDataProvider::NotifyActiveChanged(bool active)
{
    // A field taken away while the link was inactive (a column, the key, a sum) must not make the
    // activation's reload skip binding the other fields to the dataset's.
    if (active) DataController()->Fields().SetFieldDestroyed(false);
    TcxCustomDataProvider::NotifyActiveChanged(active);
    TDataSet* ds = DataSet();
    if (ds && !ds->Active() && ds->DefaultFields()) DBController().ReleaseDataSetFields();
}

void TcxDBDataProvider::NotifyDataScrolled(int distance)
{
    TcxDBDataController& c = DBController();
    if (IsGridMode()) {
        m_cursorRecord = m_link->ActiveRecord();
        c.BeginUpdate();
        auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
        if (distance != 0) {
            c.GridModeScrolled();
            c.CollapseAllDetails();
        }
        endOnFailure.dismiss();
        c.EndUpdate();
    } else if (m_cursorRecord >= 0) {
        m_cursorRecord += distance;
    }
    TcxCustomDataProvider::NotifyDataScrolled(distance);
    if (IsGridMode() && DataSet()->IsSequenced()) c.SequencedScrolled();
}

void TcxDBDataProvider::NotifyLayoutChanged(int flag)
{
    for (TcxDBDataProvider* p : ProvidersOfDataSet())
        if (p->FreezeCount() > 0 && p->DataController()->IsDetail()) {
            if (IsDataAvailable()) DataController()->RefreshFields();
            return;
        }
    TcxCustomDataProvider::NotifyLayoutChanged(flag);
}

// ---- sharing a dataset ------------------------------------------------------------------------------------------

bool TcxDBDataProvider::IsDataSetBusy(bool notifying)
{
    const bool keyOrGrid = DBController().UsesRecordKeys() || IsGridMode();
    const auto providers = ProvidersOfDataSet();
    const bool busy = std::any_of(providers.begin(), providers.end(), [&](TcxDBDataProvider* p) {
        return p->FreezeCount() > 0 || p->m_inListenerNotify || (p->LocateCount() > 0 && keyOrGrid);
    });
    if (!busy) return false;
    if (notifying || m_positionChangedByLocate) return !m_positionChangedByLocate;
    // A grid-mode controller whose lookup moves the dataset follows the cursor at once.
    return IsGridMode() ? !DBController().IsGridModeNotifyLocked() : true;
}

bool TcxDBDataProvider::DeferToBusyProvider()
{
    const bool keyMode = DBController().UsesRecordKeys();
    for (TcxDBDataProvider* p : ProvidersOfDataSet()) {
        if (p == this || !(p->FreezeCount() > 0 || (p->LocateCount() > 0 && keyMode))) continue;
        // A lookup's cursor move is no change of this view's data, and no load of the lookup's
        // would replay it: the change is skipped, not kept waiting.
        const bool lookupMove = p->DBController().IsGridModeNotifyLocked();
        if (!lookupMove && std::find(p->m_waiting.begin(), p->m_waiting.end(), this) == p->m_waiting.end())
            p->m_waiting.push_back(this);
        return true;
    }
    return false;
}

void TcxDBDataProvider::ReplayWaitingProviders()
{
    // A provider replaying may walk the dataset itself and keep others waiting in turn (the one
    // whose walk started it too): those are replayed as well, each provider once, so that two
    // views reloading cannot go on for ever.
    std::vector<TcxDBDataProvider*> replayed;
    std::vector<TcxDBDataProvider*> walkers{this};
    while (!walkers.empty()) {
        TcxDBDataProvider* walker = walkers.back();
        walkers.pop_back();
        while (!walker->m_waiting.empty()) {
            TcxDBDataProvider* p = walker->m_waiting.back();
            walker->m_waiting.pop_back();
            if (std::find(replayed.begin(), replayed.end(), p) != replayed.end()) continue;
            // A provider that let go of the dataset meanwhile has nothing of it to replay.
            if (p->m_link->Active() && p->DataSet() == walker->DataSet()) {
                replayed.push_back(p);
                p->m_link->Replay();
                walkers.push_back(p);
            }
        }
    }
}

void TcxDBDataProvider::AddInsertedRecord()
{
    const QScopedValueRollback adding(m_addingInserted, true);
    const QScopedValueRollback inserting(m_inInserting, true);
    AddNewRecord(IsAtLast() && !m_isInsertOperation);
}

bool TcxDBDataProvider::IsSmartRefreshActive()
{
    TcxDBDataController& c = DBController();
    return c.UsesRecordKeys() && !IsGridMode() && c.DataModeSettings().SmartRefresh();
}

bool TcxDBDataProvider::DetailNeedsRequery() { return DBController().DetailNeedsRequery(); }

void TcxDBDataProvider::ClearPostedRecord()
{
    m_postedRecord = NoPostedRecord;
    m_postedNewRecord = -1;
    m_postedWasInserted = false;
}

void TcxDBDataProvider::NotePostedRecord(int recordIndex, bool inserted)
{
    m_postedRecord = recordIndex;
    m_postedWasInserted = inserted;
}

void TcxDBDataProvider::RefocusAfterPost()
{
    TcxDBDataController& c = DBController();
    const int record = m_postedRecord;
    bool inPlace = false;
    if (record >= 0 && record < c.StoredRecordCount()) {
        const Variant stored = c.ReadRecordID(record);
        // An inserted record read before the post had no key yet: the database gave it one.
        inPlace = VariantsEqual(stored, c.CurrentKeyValues()) || (m_postedWasInserted && VarIsNull(stored));
    }
    // No record of ours was posted (a refresh, another writer) or the dataset left it: reload all.
    if (!inPlace) {
        NotifyDataChanged(dckAll, -1, -1);
        return;
    }
    c.BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { c.EndUpdateAfterFailure(); });
    c.ReloadRecordFromDataSet(record);
    c.FilterChanged();
    c.SummaryChanged(false);
    m_cursorRecord = record;
    c.FocusRecord(record);
    ClearPositionChangedByLocate();
    endOnFailure.dismiss();
    c.EndUpdate();
}

void TcxDBDataProvider::ChangeDataSource(TDataSource* source)
{
    if (m_link->DataSource() == source) return;
    const bool wasActive = m_link->Active();
    m_link->SetDataSource(source);
    // A link that was active went inactive and active again, which reloaded the fields.
    RebindFieldsIfStillInactive(wasActive);
}

void TcxDBDataProvider::RebindFieldsIfStillInactive(bool wasActive)
{
    if (!wasActive && !m_link->Active()) DataController()->RefreshFields();
}

void TcxDBDataProvider::SetDataSetCurrent(bool value)
{
    if (m_isDataSetCurrent == value) return;
    TcxCustomDataController& c = *DataController();
    if (value && c.MasterRelation()) {
        c.ForEachDetailOfRelation(c.MasterRelation(), [this](TcxCustomDataController* detail) {
            if (detail == DataController()) return;
            if (auto* p = dynamic_cast<TcxDBDataProvider*>(&detail->Provider())) p->m_isDataSetCurrent = false;
        });
    }
    m_isDataSetCurrent = value;
    DBController().DataSetCurrentChanged(value);
}

bool TcxDBDataProvider::IsDataSetOnMasterRecord()
{
    TcxDBDataController& c = DBController();
    if (!c.IsDetail() || c.DataModeSettings().DetailInSQLMode() || !IsCursorSynchronized()) return m_isDataSetCurrent;
    if (m_inStartEditing) return true;
    for (TcxDBDataProvider* p : ProvidersOfDataSet())
        if (p->m_inStartEditing) return false;
    if (!m_inInsertCall && ((c.FocusedRowIndex() < 0 && !m_isDataSetCurrent) || IsOtherProviderInserting()))
        return c.IsNewItemRowEditing() && IsInserting();
    return true;
}

}  // namespace cx
