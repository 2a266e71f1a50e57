// The data controller bound to a dataset.
//
//   TcxDBDataController       the tabular controller over a TDataSource: binds its items to dataset
//                             fields by name, identifies records by key fields, loads every record
//                             or (grid mode) keeps the data link's buffer window, keeps focus and
//                             the dataset's cursor in step, and links master and detail by fields
//   TcxDBDataProvider         answers the controller's questions in terms of the dataset, through
//                             TcxDBDataLink, whose notices it turns into the controller's
//   TcxDBDataModeController   the settings of the two modes and of detail datasets
//   TcxDBDataSelection        grid mode remembers selected records by their dataset bookmarks
//   TcxDBDataField            one item bound to a field (or a ";" list of fields, as sub-fields)
//   TcxDBDataRelation         a master-detail relation whose key the master reads from its fields
//   TcxDBDataFilterCriteria   the controller's filter, optionally pushed into the dataset's Filter
//   TcxDBDataSummaryItem      a summary item that names its field
//
// Dataset notices arrive synchronously while the provider itself moves the cursor: every flag and
// every controls-disabled section is undone by a scope guard, also when the dataset throws.
#pragma once

#include "controls/data/cxCustomData.h"
#include "controls/dbedit/cxDBFilter.h"

#include "platform/db/DB.h"

#include <QScopedValueRollback>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace cx {

using platform::TBookmark;
using platform::TDataSource;

class TcxDBDataController;
class TcxDBDataProvider;

// ---- data modes -------------------------------------------------------------------------------------------------

class TcxDBDataModeController : public platform::TPersistent {
    PLATFORM_CLASS(TcxDBDataModeController, platform::TPersistent)
public:
    explicit TcxDBDataModeController(TcxDBDataController* controller) : m_controller(controller) {}

    void Assign(const platform::TPersistent* source) override;

    bool DetailInSQLMode() const { return m_detailInSQLMode; }
    void SetDetailInSQLMode(bool value) { m_detailInSQLMode = value; }
    bool GridMode() const { return m_gridMode; }
    void SetGridMode(bool value);
    int GridModeBufferCount() const { return m_gridModeBufferCount; }
    void SetGridModeBufferCount(int value);
    bool SmartRefresh() const { return m_smartRefresh; }
    void SetSmartRefresh(bool value);
    bool SyncMode() const { return m_syncMode; }
    void SetSyncMode(bool value);
    bool SyncDetailWithMaster() const { return m_syncDetailWithMaster; }
    void SetSyncDetailWithMaster(bool value) { m_syncDetailWithMaster = value; }
    bool SyncInsertedRecord() const { return m_syncInsertedRecord; }
    void SetSyncInsertedRecord(bool value) { m_syncInsertedRecord = value; }

    virtual bool IsCurrentDetailQuery(const QString& keyFieldNames, const Variant& keyValues);
    virtual void PositionDetail(const QString& keyFieldNames, const Variant& keyValues, bool& reopened);

    std::function<void(TcxDBDataModeController*, TDataSet*, const QString& names, const Variant& values, bool& reopened)> OnDetailFirst;
    std::function<bool(TcxDBDataModeController*, TDataSet*, const QString& names, const Variant& values)> OnDetailIsCurrentQuery;

private:
    TcxDBDataController* m_controller;
    bool m_detailInSQLMode = false;
    bool m_gridMode = false;
    int m_gridModeBufferCount = 0;
    bool m_smartRefresh = false;
    bool m_syncMode = true;
    bool m_syncDetailWithMaster = true;
    bool m_syncInsertedRecord = true;
};

// ---- grid-mode selection ------------------------------------------------------------------------------------------

// Outside grid mode the selection of the base controller. In grid mode entry i and bookmark i
// stand for the same record, and the bookmarks are in dataset order.
class TcxDBDataSelection : public TcxDataSelection {
    PLATFORM_CLASS(TcxDBDataSelection, TcxDataSelection)
public:
    explicit TcxDBDataSelection(TcxCustomDataController* controller) : TcxDataSelection(controller) {}

    void ClearAnchor() override;
    void InsertEntry(int index, int rowIndex, int level, int recordIndex) override;
    void RemoveAllEntries() override;
    void DeleteEntry(int index) override;
    bool FindRowIndex(int rowIndex, int& position) const override;
    // In grid mode an entry stands for its bookmark, not for a stored record (its record index is
    // -1): the store's checks of record indexes leave it alone.
    void ResizeEntries(int count) override;

    // The bookmark of a buffer row; empty outside grid mode.
    TBookmark RowBookmark(int rowIndex) const;
    bool FindBookmark(const TBookmark& bookmark, int& position) const;
    void SelectAllByBookmarks();
    // Selects the records from the anchor to the target in dataset order.
    void SelectBookmarkRange(const TBookmark& target, bool keepSelection);
    // Drops the entries of records deleted meanwhile; answers whether any went.
    bool DropInvalidBookmarks();
    void SyncEntriesWithBookmarks();

    const std::vector<TBookmark>& Bookmarks() const { return m_bookmarks; }
    const TBookmark& AnchorBookmark() const { return m_anchorBookmark; }
    void SetAnchorBookmark(const TBookmark& bookmark) { m_anchorBookmark = bookmark; }

private:
    bool InGridModeWithDataSet() const;
    TcxDBDataController& Controller() const;
    // The bookmark of the dataset's current record, when the controller allows selecting it.
    void MergeCurrentBookmark();
    // The one-bookmark changes of a range whose moving end went one record on or back; false
    // when the range must be walked.
    bool UpdateRangeInOneStep(const TBookmark& from, const TBookmark& to, bool forward);

    std::vector<TBookmark> m_bookmarks;
    TBookmark m_anchorBookmark;
    bool m_resizing = false;
};

// ---- data link, reader, provider ----------------------------------------------------------------------------------

class TcxDBDataLink : public platform::TDataLink {
public:
    explicit TcxDBDataLink(TcxDBDataProvider* provider) : m_provider(provider) { SetVisualControl(true); }

    void DataEvent(platform::TDataEvent event, intptr_t info) override;
    bool LayoutChangePending() const { return m_layoutChangePending; }
    bool PreventLayoutChange() const { return m_preventLayoutChange; }
    void SetPreventLayoutChange(bool value) { m_preventLayoutChange = value; }
    // The dataset changed: what DataSetChanged does, reachable from the provider.
    void Replay() { DataSetChanged(); }
    // The editing state is to be taken over again (a new buffer count while editing).
    void ReapplyEditingState() { EditingChanged(); }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    TcxDBDataProvider* m_provider;
    bool m_layoutChangePending = false;
    bool m_preventLayoutChange = false;
    platform::TBookmark m_editedWhenDisabled;  // the record edited when the controls were disabled
};

// Values of the dataset's current record, for loading and refreshing records. A record is read
// by a table made once per definition list: each definition's bound field, and the dataset's
// column where a data field's value is read straight from the record.
class TcxValueDefDBReader : public TcxValueDefReader {
public:
    QString ReadDisplayText(TcxValueDef* def) override;
    Variant ReadValue(TcxValueDef* def) override;
    bool IsInternalValueDef(TcxValueDef* def) override;
    void ReadRecord(TcxValueDefs& defs, std::byte* buffer) override;

    // How a data field's cell becomes its slot: through a variant, or, where the cell already has
    // the slot's type, straight.
    enum class TCellKind { Variant, Int32, Int64, Double, String };

private:
    struct TColumn {
        TcxValueDef* Def;
        TField* Field;  // nullptr: no bound field, the value is Null
        int Cell;       // the dataset's column of a data field, -1 to ask the field
        TCellKind Kind;
        bool Text;      // the record keeps a display text
    };
    void Resolve(TcxValueDefs& defs);
    static void WriteCell(const TColumn& column, const QVariant& cell, std::byte* buffer);

    std::vector<TColumn> m_columns;
    const TcxValueDefs* m_resolvedDefs = nullptr;
    unsigned m_resolvedGeneration = 0;
};

// The fields the provider filled itself in a new record.
class TcxDBDataAssignedFields {
public:
    void AddField(TField* field);
    void AddFields(const std::vector<TField*>& fields);
    void AddFieldsByNames(TDataSet* dataSet, const QString& names);
    void ClearFields() { m_fields.clear(); }
    bool ContainsField(const TField* field) const;
    bool IsEmpty() const { return m_fields.empty(); }

private:
    std::vector<TField*> m_fields;
};

class TcxDBDataProvider : public TcxCustomDataProvider {
    PLATFORM_CLASS(TcxDBDataProvider, TcxCustomDataProvider)
public:
    static constexpr int NoPostedRecord = -2147483647;

    explicit TcxDBDataProvider(TcxCustomDataController* controller);
    ~TcxDBDataProvider() override;

    bool AcceptsCustomDataSource() override { return false; }
    bool IsGridMode() override;
    bool IsActive() override;
    bool IsOtherProviderInserting() override;
    bool IsCursorSynchronized() override;
    bool IsDataAvailable() override;
    bool AreFieldsAvailable() override;
    bool IsAtFirst() override;
    bool IsEditing() override;
    bool IsAtLast() override;
    bool IsInGridModeUpdate() override { return IsGridMode() && m_inGridModeRefresh; }
    bool IsInserting() override;
    bool IsRecordModified() override { return TcxCustomDataProvider::IsRecordModified() || HasUserChanges(); }
    void CorrectRecordIndex(int recordIndex) override;
    void MoveFirst() override;
    void MovePrior() override;
    void MoveNext() override;
    void MoveLast() override;
    void MoveByDistance(int distance) override;
    void ScrollByDistance(int distance) override;
    void SavePosition() override;
    void RestorePosition() override;
    bool CanDelete() override { return TcxCustomDataProvider::CanDelete() && CanModify(); }
    bool CanModify() override;
    bool StartEditing(int recordIndex) override;
    void Append() override;
    void Insert() override;
    void Edit() override;
    void Cancel() override;
    void Post(bool force) override;
    void ApplyEditorChanges() override;
    void DeleteFocusedRecord() override;
    void DeleteRecordList(const std::vector<int>& records) override;
    void DeleteSelectedRecords() override;
    Variant ReadEditValue(int recordIndex, TcxCustomDataField* field, int valueKind) override;
    bool WriteEditValue(int recordIndex, TcxCustomDataField* field, int valueKind, const Variant& value) override;
    void ResetNearestRecord() override;
    void AssignItemValue(int recordIndex, TcxCustomDataField* field, const Variant& value) override;
    void InitializeInsertedRecord(int recordIndex, const std::vector<Variant>& groupingValues) override;
    void EnterLocate() override;
    void FreezeUpdates() override;
    void UnfreezeUpdates() override;
    QString BufferDisplayText(int recordIndex, TcxCustomDataField* field) override;
    Variant BufferValue(int recordIndex, TcxCustomDataField* field) override;
    int CursorRecordIndex() override;
    std::unique_ptr<TcxValueDefReader> CreateValueDefReader() override;
    void LoadGridModeRecords() override;
    void NotifyActiveChanged(bool active) override;
    void NotifyDataScrolled(int distance) override;
    void NotifyLayoutChanged(int flag) override;

    virtual bool HasUserChanges();
    virtual bool IsBookmarkValid(const TBookmark& bookmark);
    // Dataset order of two bookmarks; comparing on an inactive link is a programming error.
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b);
    virtual void CancelDataSetEdit();
    virtual void HandleRecordChanged(TField* field);

    // Operations the controller and the link call.
    // Grid mode's incremental search over the dataset's records (not only the buffered window).
    bool SearchInDataSet(const QString& text, bool forward, bool next);
    bool InIncrementalSearch() const { return m_inIncrementalSearch; }
    void RefreshGridModeBuffer();
    void ChangeDataSource(TDataSource* source);
    // After a change of the link's source or of its source's dataset: a link inactive before and
    // after heard no activation, which binds the fields, so they are bound to the new dataset's here.
    void RebindFieldsIfStillInactive(bool wasActive);
    void SetDataSetCurrent(bool value);
    bool IsDataSetCurrent() const { return m_isDataSetCurrent; }
    bool IsDataSetOnMasterRecord();
    bool IsSmartRefreshActive();
    bool DetailNeedsRequery();
    void ClearPostedRecord();
    // The record an edit of the dataset was last written to, kept until the post's change notice.
    void NotePostedRecord(int recordIndex, bool inserted);
    // After a post under smart refresh: the posted record is reloaded in place and keeps the focus.
    void RefocusAfterPost();
    void ClearPositionChangedByLocate() { m_positionChangedByLocate = false; }
    bool PositionChangedByLocate() const { return m_positionChangedByLocate; }
    // Another provider of the dataset moves its cursor: this one replays the change afterwards.
    bool DeferToBusyProvider();
    bool IsDataSetBusy(bool notifying);
    // What the busy provider owes the providers that skipped a change while it worked.
    void ReplayWaitingProviders();
    void AddInsertedRecord();
    void RunInsertOperation(const std::function<void()>& operation);
    int CursorRecord() const { return m_cursorRecord; }
    void SetCursorRecord(int recordIndex) { m_cursorRecord = recordIndex; }
    int EffectiveBufferCount();
    bool InInsertCall() const { return m_inInsertCall; }
    bool InStartEditing() const { return m_inStartEditing; }
    bool InMoveFirst() const { return m_inMoveFirst; }
    bool InListenerNotify() const { return m_inListenerNotify; }
    bool InAddingInserted() const { return m_addingInserted; }
    // The link's activation: the controller hears it while the provider knows it is changing.
    void ChangeActive(bool active)
    {
        const QScopedValueRollback changing(m_activeChanging, true);
        NotifyActiveChanged(active);
    }
    bool ActiveChanging() const { return m_activeChanging; }
    bool InsertPendingAtActivation() const { return m_insertPendingAtActivation; }
    void SetInsertPendingAtActivation(bool pending) { m_insertPendingAtActivation = pending; }
    // Held while the link refreshes the grid-mode buffer; the editing record is found by the new row.
    [[nodiscard]] QScopedValueRollback<bool> GridModeRefreshing() { return QScopedValueRollback<bool>(m_inGridModeRefresh, true); }

    TcxDBDataLink& DataLink() const { return *m_link; }
    TDataSet* DataSet() const { return m_link->DataSet(); }
    TDataSource* DataSource() const { return m_link->DataSource(); }
    TcxDBDataController& DBController() const;
    TcxDBDataAssignedFields& AutoFilledFields() { return m_autoFilled; }
    // Every provider whose dataset is this one's (itself included).
    std::vector<TcxDBDataProvider*> ProvidersOfDataSet() const;

private:
    // Runs the operation with the dataset's controls disabled; enables them whatever happens.
    template <class F>
    void WithControlsDisabled(F&& operation);
    template <class T, class Read>
    T ReadBufferRow(int recordIndex, TField* field, const Read& read);
    void MarkPositionChangedByLocate();
    bool InEditingState() const;

    std::unique_ptr<TcxDBDataLink> m_link;
    TcxDBDataAssignedFields m_autoFilled;
    std::vector<TcxDBDataProvider*> m_waiting;
    struct SavedPositionInfo {
        TBookmark Bookmark;
        int RecNo = -1;  // of the bookmarked record when it was saved
        int ActiveRecord = 0;
        bool Bof = false, Eof = false;
    } m_saved;
    int m_cursorRecord = -1;
    int m_postedRecord = NoPostedRecord;
    int m_postedNewRecord = -1;
    bool m_postedWasInserted = false;
    bool m_isDataSetCurrent = false;
    bool m_inInsertCall = false, m_isInsertOperation = false, m_inStartEditing = false, m_inListenerNotify = false;
    bool m_inGridModeRefresh = false, m_inMoveFirst = false, m_addingInserted = false, m_activeChanging = false;
    bool m_positionChangedByLocate = false, m_insertPendingAtActivation = false, m_inIncrementalSearch = false;
};

// ---- fields, relations, filter, summary ---------------------------------------------------------------------------

class TcxDBDataField : public TcxCustomDataField {
    PLATFORM_CLASS(TcxDBDataField, TcxCustomDataField)
public:
    explicit TcxDBDataField(TcxCustomDataFieldList* list) : TcxCustomDataField(list) {}
    ~TcxDBDataField() override;

    void TakeOverValueDef(TcxCustomDataField* source) override;
    void ComponentRemoved(platform::TComponent* component) override;
    bool CanModifyValue(bool itemAllowsEditing) override;
    bool IsUnbound() const override;
    bool IsInternal() const override;

    const QString& BoundFieldName() const { return m_boundFieldName; }
    void SetBoundFieldName(const QString& names) { m_boundFieldName = names; }
    // The field at the end of the reference chain answers for a referring one.
    TField* BoundTField() const;
    void SetBoundField(TField* field);
    // Value type, text storage and currency follow the bound field.
    void SyncWithField(TField* field, bool notifyAnyway);
    // The controller hears that the value type of this field's item, and of every item sharing
    // its value, changed or no longer follows a bound field.
    void NotifyValueTypeChanged();
    void AddSubField(TcxDBDataField* field);
    void RemoveSubField(TcxDBDataField* field);
    void ClearSubFields();
    int SubFieldCount() const;
    TcxDBDataField* SubFieldAt(int index) const;
    TcxDBDataField* ParentDataField() const { return m_parent; }
    bool IsLookupDataField() const;
    bool IsCurrencyValue() const { return ChainEnd()->m_isCurrency; }
    // Its sub-fields in order, or itself; nothing for nullptr.
    static void CollectBoundFields(TcxDBDataField* field, std::vector<TcxCustomDataField*>& list);

private:
    const TcxDBDataField* ChainEnd() const;
    TcxDBDataController* DBController() const;

    QString m_boundFieldName;
    TField* m_boundField = nullptr;
    std::vector<TcxDBDataField*> m_subFields;  // internal fields of the controller's list
    TcxDBDataField* m_parent = nullptr;
    bool m_isCurrency = false;
};

class TcxDBDataRelation : public TcxCustomDataRelation {
    PLATFORM_CLASS(TcxDBDataRelation, TcxCustomDataRelation)
public:
    TcxDBDataRelation(TcxCustomDataRelationList* list, TObject* item);
    ~TcxDBDataRelation() override;

    void DataFieldRemoved(TcxCustomDataField* field) override;
    virtual bool IsLinked() const;

    // The master's key values of the record, by the master-side link fields.
    Variant ReadMasterKeyValues(int recordIndex) const;
    QString DetailSideLinkFieldNames() const;
    QString MasterSideLinkFieldNames() const;
    void UpdateMasterDetailKeyFieldNames();
    TcxDBDataField*& MasterKeyField() { return m_masterKeyField; }

private:
    TcxDBDataController* DetailDBController() const;
    TcxDBDataField* m_masterKeyField = nullptr;  // internal field of the master controller
};

class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
    PLATFORM_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
public:
    using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
    const TcxFilterOperator::TClass* OperatorClass() const override;
};

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
    PLATFORM_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
public:
    explicit TcxDBDataFilterCriteria(TcxCustomDataController* controller);

    void Assign(const platform::TPersistent* source) override;
    void ResetToDefaults() override;
    // The base's properties and the filter-text options: "AutoDataSetFilter", "DateTimeFormat",
    // "IgnoreOrigin", "SupportedLike" and "TranslateBetween"/"TranslateIn"/"TranslateLike" (the
    // base's BETWEEN/IN/LIKE expansion switches), each when it differs from its default.
    void DefineProperties(platform::TFiler& filer) override;
    bool IsFiltering() const override;
    void TakeEvents(const TcxFilterCriteria& source) override;
    void AdjustValueText(TcxFilterCriteriaItem* item, const Variant& value, QString& text) override;
    const TcxFilterCriteriaItem::TClass* ConditionClass() const override { return TcxDBDataFilterCriteriaItem::StaticClass(); }
    void FireChanged() override;

    bool AutoDataSetFilter() const { return m_autoDataSetFilter; }
    void SetAutoDataSetFilter(bool value);
    bool IgnoreOrigin() const { return m_ignoreOrigin; }
    void SetIgnoreOrigin(bool value);
    bool PushesFilterToDataSet() const;
    // The controller is no longer on the dataset it pushed the filter to (linked elsewhere,
    // cleared, or going): the filter is taken back from that dataset.
    void LeaveDataSet();
    // A freed component: the dataset the filter was pushed to is forgotten with it.
    void ComponentRemoved(platform::TComponent* component);

    std::function<void(TcxDBDataFilterCriteria*, TDataSet*, const QString& filterText)> OnBeforeChange;
    std::function<void(TcxDBDataFilterCriteria*, const Variant& value, QString& displayValue)> OnFormatFilterTextValue;

private:
    TcxDBDataController& Controller() const;
    void PushToDataSet(TDataSet* dataSet);
    void TakeBackFromDataSet();
    // The dataset and the text last pushed to it, until the filter is taken back or the dataset
    // is freed (the controller's notifier hears that).
    TDataSet* m_pushedTo = nullptr;
    QString m_pushedFilter;
    bool m_autoDataSetFilter = false;
    bool m_ignoreOrigin = true;
};

class TcxDBDataSummaryItem : public TcxDataSummaryItem {
    PLATFORM_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
public:
    using TcxDataSummaryItem::TcxDataSummaryItem;
    ~TcxDBDataSummaryItem() override;

    void Assign(const platform::TPersistent* source) override;
    bool IsCurrencyKind(platform::TVarType kind) const override;
    TcxCustomDataField* LinkedDataField() const override;
    void LeavingCollection() override;
    void JoinedCollection() override;

    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);

private:
    QString m_fieldName;
    TcxDBDataField* m_dataField = nullptr;  // internal field of the controller
};

// ---- controller ---------------------------------------------------------------------------------------------------

class TcxDBDataController : public TcxCustomDataController {
    PLATFORM_CLASS(TcxDBDataController, TcxCustomDataController)
public:
    explicit TcxDBDataController(platform::TComponent* owner = nullptr);
    ~TcxDBDataController() override;

    void Assign(const platform::TPersistent* source) override;

    // Class answers.
    const TcxCustomDataProvider::TClass* DataProviderClass() const override { return TcxDBDataProvider::StaticClass(); }
    const TcxDataSelection::TClass* DataSelectionClass() const override { return TcxDBDataSelection::StaticClass(); }
    const TcxCustomDataField::TClass* DataFieldClass() const override { return TcxDBDataField::StaticClass(); }
    const TcxDataFilterCriteria::TClass* FilterCriteriaClass() const override { return TcxDBDataFilterCriteria::StaticClass(); }
    const TcxCustomDataRelation::TClass* DataRelationClass() const override { return TcxDBDataRelation::StaticClass(); }
    const platform::TCollectionItem::TClass* SummaryItemClass() const override { return TcxDBDataSummaryItem::StaticClass(); }

    // Overrides of the base controller.
    void CollectKeyFields(std::vector<TcxCustomDataField*>& list) override;
    bool SupportsRecordKeys() override;
    Variant ReadRecordID(int recordIndex) override;
    bool MakeRecordCurrent(int recordIndex) override;
    void AfterFocusedRowChange(int row) override;
    void RefreshFocusedRow() override;
    int CurrentSourceRecordIndex() override;
    void RefreshField(TcxCustomDataField* field) override;
    void RefreshFields() override;
    void ChangeItemValueTypeClass(int itemIndex, TcxValueTypeClass valueType) override;
    bool UsesStoredDisplayText(int itemIndex) override;
    bool IsSourceField(TcxCustomDataField* field) const override;
    void EnsureBrowseMode() override;
    void ReloadStore() override;
    void RestructureData() override;
    bool ShouldReloadData() override { return true; }
    bool UsesSmartRefresh() override;
    void BeginLocateRead() override { m_inUnboundValueCopy = true; }
    void EndLocateRead() override { m_inUnboundValueCopy = false; }
    void RecordLoaded(int recordIndex) override;
    QString FilterItemName(TObject* item) override;
    void AttachToMaster(TcxCustomDataRelation* relation, int masterRecordIndex) override;
    void DataLoadFinished() override;
    void ComponentRemoved(platform::TComponent* component) override;
    // After the owner was read from a stored form: the structure is set up once unless the link
    // did that when it became active while the owner was loading.
    void OwnerLoaded() override;
    bool SearchInGridMode(const QString& text, bool forward, bool next) override;
    QString IncrementalSearchText(int recordIndex, int itemIndex) override;
    void SelectAllRows() override;
    // In grid mode the anchor is a bookmark, not a row: the window's rows come and go.
    void SetSelectionAnchor(int row) override;
    bool HasSelectionAnchor() override;
    int SelectionAnchorRowIndex() override;
    void SelectRangeFromAnchor(int row, bool keep) override;
    // In grid mode the row in the window showing the n-th selected record, -1 outside it.
    int SelectedRowIndex(int index) override;

    // Settings and binding.
    TcxDBDataModeController& DataModeSettings() { return *m_dataModeSettings; }
    TDataSource* LinkedDataSource() const;
    void SetLinkedDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    const QString& RecordKeyFieldNames() const { return m_keyFieldNames; }
    void SetRecordKeyFieldNames(const QString& names);
    const QString& DetailLinkFieldNames() const { return m_detailLinkFieldNames; }
    void SetDetailLinkFieldNames(const QString& names);
    const QString& MasterLinkFieldNames() const { return m_masterLinkFieldNames; }
    void SetMasterLinkFieldNames(const QString& names);
    // DetailLinkFieldNames when a master side is named, else empty.
    QString MasterDetailKeyFieldNames() const;
    const Variant& MasterKeyValues() const { return m_masterKeyValues; }
    int DataSetRecNo() const;
    void SetDataSetRecNo(int recNo);
    int DataSetRecordCount() const;

    void ChangeItemFieldName(int itemIndex, const QString& names);
    TField* ItemField(int itemIndex);
    QString ItemFieldName(int itemIndex);
    // Binds a data field to ";"-separated names (a list becomes sub-fields).
    void BindFieldName(TcxDBDataField* field, const QString& names, bool throughLookup = false);
    // Makes the internal field for a non-empty name, frees it for an empty one.
    void SetFieldNameField(const QString& names, TcxDBDataField*& field);
    void BindDataFieldToDataSet(TcxDBDataField* field, bool lookupSubFieldsOnly);
    void ReleaseDataSetFields();

    // Keys and locating.
    std::vector<TField*> KeyTFields();
    Variant CurrentKeyValues();
    int FindRecordByKey(const Variant& keyValues);
    bool LocateByKey(const Variant& keyValues);
    bool IsValidLocateKey(TDataSet* dataSet, const QString& names, const Variant& values) const;
    virtual int LocateByKeyReader(const std::function<void(std::vector<TcxCustomDataField*>&)>& fillKeyFields);
    virtual bool MoveDataSetToRecord(int recordIndex);
    bool UsesRecordKeys() { return SupportsRecordKeys(); }

    // Grid mode.
    virtual int DefaultGridModeBufferCount() { return 100; }
    virtual void GridModeScrolled() { MarkChanged(dccLayout); }
    virtual void SequencedScrolled() {}
    TBookmark SelectedBookmark(int index);
    TBookmark SelectionAnchorBookmark();
    bool ApplyingBufferCount() const { return m_inBufferCountChange; }
    void ApplyGridModeBufferCount();
    TcxDBDataSelection& DBSelection();

    // Editing record.
    void ReloadRecordFromDataSet(int recordIndex);
    void ReloadEditingRecord();

    // Master-detail.
    virtual TcxDBProviderDetailFilterAdapter* DetailFilterAdapter();
    void CheckCurrentDetailQuery();
    bool DetailNeedsRequery();
    const std::vector<TField*>& MasterDetailKeyTFields();
    // The detail's dataset moved by itself: every master up the chain goes to the record it
    // belongs to. Answers the detail controller that shows the dataset's record now, or none.
    TcxCustomDataController* SyncMasterWithDetail();
    // As above, unless a sync of the chain or a pending edit's post is already moving datasets.
    TcxCustomDataController* SyncMasterChain();
    // The detail controller of the focused record (details expanded) that shows the records
    // whose detail-side link values are the key values; none without a focused record.
    TcxCustomDataController* ShowDetailForMasterKey(int relationIndex, const Variant& keyValues);
    bool InMasterSync() const { return m_inMasterSync; }
    // The details along this controller's master relation share a dataset whose fields were made
    // anew: each binds its fields again (this one too unless left out) and reloads.
    void RefreshPatternDetails(bool includeSelf);

    // Held while a lookup moves this grid-mode controller's dataset on its behalf: its own window
    // follows the cursor, and other views of the dataset neither reload nor wait for it.
    void LockGridModeNotify() { ++m_gridModeNotifyLock; }
    void UnlockGridModeNotify() { m_gridModeNotifyLock -= m_gridModeNotifyLock > 0 ? 1 : 0; }
    bool IsGridModeNotifyLocked() const { return m_gridModeNotifyLock > 0; }

    // Hooks for owners.
    virtual void DataSetCurrentChanged(bool value) {}
    virtual void DataSourceChanged() {}
    virtual void InsertedRecordInitialized(int recordIndex) {}

    TcxDBDataProvider& DBProvider() { return static_cast<TcxDBDataProvider&>(Provider()); }
    TcxDBDataFilterCriteria& DBFilter() { return static_cast<TcxDBDataFilterCriteria&>(Filter()); }
    bool InUnboundValueCopy() const { return m_inUnboundValueCopy; }
    bool InFieldRelease() const { return m_inFieldRelease; }
    bool InEnsureBrowseMode() const { return m_inEnsureBrowseMode; }
    bool InDetailQueryCheck() const { return m_inDetailQueryCheck; }
    TcxDBDataField* RecordKeyField() const { return m_keyField; }
    // Set once the owner finished loading, or when the link became active while it loaded.
    bool WasLoaded() const { return m_wasLoaded; }
    void NoteLoaded() { m_wasLoaded = true; }

    std::function<void(TcxDBDataController*, int recordIndex, const QString& names, const Variant& values, bool& has)> OnHasDetailRecords;

private:
    void SyncFocusWithDataSet();
    bool IsMasterChainSynchronized();
    void ReleaseMasterDetailKeyFields() { m_masterDetailKeyFields.clear(); m_masterDetailKeyFieldsBuilt = false; }

    std::unique_ptr<TcxDBDataModeController> m_dataModeSettings;
    QString m_keyFieldNames, m_detailLinkFieldNames, m_masterLinkFieldNames;
    TcxDBDataField* m_keyField = nullptr;  // internal field
    std::vector<TField*> m_masterDetailKeyFields;
    bool m_masterDetailKeyFieldsBuilt = false;
    Variant m_masterKeyValues;
    bool m_inDetailReset = false, m_inEnsureBrowseMode = false, m_inDetailQueryCheck = false, m_inMasterSync = false;
    bool m_inBufferCountChange = false, m_inUnboundValueCopy = false, m_inFieldRelease = false, m_wasLoaded = false;
    int m_gridModeNotifyLock = 0;
};

}  // namespace cx
