#include "controls/dbedit/cxDBLookupEdit.h"

#include "controls/dbedit/cxDBEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "platform/db/DB.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace cx {

using namespace platform;

namespace {

QStringList KeyNames(const QString& names) { return names.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// A lookup moves the list dataset's cursor, which would post or cancel a record being edited.
bool CanLocateIn(const TDataSet* dataSet) { return dataSet && dataSet->State() == dsBrowse; }

// A value the dataset cannot search for (wrong shape or type) finds nothing.
bool TryLocate(TDataSet& dataSet, const QString& names, const Variant& values, TLocateOptions options)
{
    try {
        return dataSet.Locate(names, values, options);
    } catch (const EDatabaseError&) {
        return false;
    } catch (const EVariantError&) {
        return false;
    }
}

}  // namespace

TcxCustomEditClass TcxCustomDBLookupEditProperties::TClass::EditClass() const
{
    return TcxCustomDBLookupEdit::StaticClass();
}

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties()
{
    m_lookupNotificator.reset();
    m_boundLookupField = nullptr;
}

// ---- the lookup field -----------------------------------------------------------------------

TField* TcxCustomDBLookupEditProperties::BoundField() const
{
    const auto* provider = dynamic_cast<const TcxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider());
    TField* field = provider ? provider->LinkedField() : nullptr;
    // A field being freed is no field any more (the provider may hear of it after us).
    return field && !field->Destroying() ? field : nullptr;
}

TField* TcxCustomDBLookupEditProperties::LookupField() const
{
    TField* field = BoundField();
    return field && field->Lookup() ? field : nullptr;
}

void TcxCustomDBLookupEditProperties::CheckNotDefinedByLookupField() const
{
    if (!m_syncLookup && IsDefinedByLookupField())
        throw EDatabaseError(QStringLiteral("Property already defined by lookup field"));
}

void TcxCustomDBLookupEditProperties::PropagateChange()
{
    ApplyGridMode();
    // A list refused once is not refused again with every later change of other settings.
    TcxDBDataController* dc = ListDBDataController();
    if (LookupField() != m_boundLookupField || BoundField() != m_checkedField || (dc ? dc->DataSet() : nullptr) != m_checkedList)
        SyncWithLookupField();
    EnsureLookupResultColumn();
    TcxCustomLookupEditProperties::PropagateChange();
}

void TcxCustomDBLookupEditProperties::SyncWithLookupField()
{
    TField* field = LookupField();
    if (field != m_boundLookupField) BindLookupField(field);
    TcxDBDataController* dc = ListDBDataController();
    m_checkedField = BoundField();
    m_checkedList = dc ? dc->DataSet() : nullptr;
    CheckNoCircularLink(m_checkedList);
}

void TcxCustomDBLookupEditProperties::BindLookupField(TField* field)
{
    TcxDBDataController* dc = ListDBDataController();
    m_lookupNotificator.reset();
    m_boundLookupField = field;
    if (!field) {
        if (dc && m_lookupSource && dc->LinkedDataSource() == m_lookupSource.get()) dc->SetLinkedDataSource(nullptr);
        return;
    }
    if (!m_lookupSource) m_lookupSource = std::make_unique<TDataSource>();
    m_lookupNotificator = std::make_unique<TcxFreeNotificator>();
    m_lookupNotificator->OnComponentFreed = [this](TObject*, TComponent*) {
        // The field goes: the list it defined goes with it.
        m_boundLookupField = nullptr;
        m_checkedField = nullptr;
        if (TcxDBDataController* list = ListDBDataController())
            if (list->LinkedDataSource() == m_lookupSource.get()) list->SetLinkedDataSource(nullptr);
    };
    m_lookupNotificator->WatchComponent(field);
    m_lookupSource->SetDataSet(field->LookupDataSet());
    if (!dc) return;
    // One change for the whole binding.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    QScopedValueRollback<bool> sync(m_syncLookup, true);
    dc->SetLinkedDataSource(m_lookupSource.get());
    if (ListColumnIndexOfField(field->LookupResultField()) < 0) SetListFieldNames(field->LookupResultField());
    SetKeyFieldNames(field->LookupKeyFields());
    // The stored column, not the one the field shows: it is what the list shows once the field goes.
    TcxCustomLookupEditProperties::SetDisplayColumnIndex(0);
    SignalChanged();
}

void TcxCustomDBLookupEditProperties::CheckNoCircularLink(const TDataSet* list) const
{
    TField* field = BoundField();
    if (!field || !list) return;
    // The edited dataset and its masters may not be the list: moving in the list would move them.
    for (TDataSet* dataSet = field->DataSet(); dataSet;) {
        if (dataSet == list) throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
        TDataSource* master = dataSet->DataSource();
        dataSet = master ? master->DataSet() : nullptr;
    }
}

void TcxCustomDBLookupEditProperties::EnsureLookupResultColumn()
{
    TField* field = LookupField();
    if (field && !field->LookupResultField().isEmpty()) AddListColumnForField(field->LookupResultField());
}

int TcxCustomDBLookupEditProperties::DisplayColumnIndex() const
{
    TField* field = LookupField();
    return field ? ListColumnIndexOfField(field->LookupResultField()) : TcxCustomLookupEditProperties::DisplayColumnIndex();
}

void TcxCustomDBLookupEditProperties::SetDisplayColumnIndex(int index)
{
    // The column a lookup field shows already is no change.
    if (IsDefinedByLookupField() && index == DisplayColumnIndex()) return;
    CheckNotDefinedByLookupField();
    TcxCustomLookupEditProperties::SetDisplayColumnIndex(index);
}

void TcxCustomDBLookupEditProperties::SetGridMode(bool value)
{
    if (GridMode() == value) return;
    if (value)
        m_lookupList = std::make_unique<TcxLookupList>();
    else
        m_lookupList.reset();
    ApplyGridMode();
    SignalChanged();
}

void TcxCustomDBLookupEditProperties::ApplyGridMode()
{
    if (m_lookupList) m_lookupList->RemoveAllItems();
    TcxDBDataController* dc = ListDBDataController();
    if (!dc) return;
    // Grid mode searches the dataset and never filters the list: a filter left from typing
    // before would hide the records it searches for, with nothing to clear it.
    if (GridMode() && dc->IsIncrementalFilterActive()) dc->ClearIncrementalFilter();
    dc->DataModeSettings().SetGridMode(GridMode());
}

void TcxCustomDBLookupEditProperties::ListDataChanged()
{
    if (m_lookupList) m_lookupList->RemoveAllItems();
    TcxCustomLookupEditProperties::ListDataChanged();
}

void TcxCustomDBLookupEditProperties::LockListData()
{
    TcxCustomLookupEditProperties::LockListData();
    TcxDBDataController* dc = ListDBDataController();
    if (!dc) return;
    // Nested locks pair up even when grid mode goes off in between.
    if (!dc->DataModeSettings().GridMode() && m_gridModeLock == 0) return;
    ++m_gridModeLock;
    dc->LockGridModeNotify();
    dc->DBProvider().EnterLocate();
}

void TcxCustomDBLookupEditProperties::UnlockListData()
{
    const auto unlock = qScopeGuard([this] { TcxCustomLookupEditProperties::UnlockListData(); });
    if (m_gridModeLock == 0) return;
    --m_gridModeLock;
    if (TcxDBDataController* dc = ListDBDataController()) {
        dc->DBProvider().LeaveLocate();
        dc->UnlockGridModeNotify();
    }
}

bool TcxCustomDBLookupEditProperties::UsesIncrementalFiltering() const
{
    return !GridMode() && TcxCustomLookupEditProperties::UsesIncrementalFiltering();
}

void TcxCustomDBLookupEditProperties::SetCaseSensitiveSearch(bool value)
{
    if (m_caseSensitiveSearch == value) return;
    m_caseSensitiveSearch = value;
    SignalChanged();
}

bool TcxCustomDBLookupEditProperties::ListDataIsBeingEdited() const
{
    TcxDBDataController* dc = ListDBDataController();
    TDataSet* dataSet = dc ? dc->DataSet() : nullptr;
    return SearchMovesSharedData() && dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

QString TcxCustomDBLookupEditProperties::KeyFieldNames() const
{
    TcxDBDataController* dc = ListDBDataController();
    return dc ? dc->RecordKeyFieldNames() : QString();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const QString& value)
{
    TcxDBDataController* dc = ListDBDataController();
    // The key fields it has already are no change, even on a list a lookup field defines: stored
    // settings and designers set them again.
    if (dc && dc->RecordKeyFieldNames() == value) return;
    CheckNotDefinedByLookupField();
    if (!dc) return;
    dc->SetRecordKeyFieldNames(value);
    SignalChanged();
}

QString TcxCustomDBLookupEditProperties::ListFieldNames() const
{
    QStringList names;
    for (int i = 0; i < ListColumnCount(); ++i) names << ListColumnFieldName(i);
    return names.join(QLatin1Char(';'));
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const QString& value)
{
    const bool differs = value != ListFieldNames();
    {
        BeginListColumnsUpdate();
        const auto end = qScopeGuard([this] { EndListColumnsUpdate(); });
        CreateListColumnsForFieldNames(value);
        EnsureLookupResultColumn();
        // The stored display column is clamped to the new columns.
        if (TcxCustomLookupEditProperties::DisplayColumnIndex() >= ListColumnCount())
            TcxCustomLookupEditProperties::SetDisplayColumnIndex(ListColumnCount() - 1);
    }
    if (differs) SignalChanged();
}

bool TcxCustomDBLookupEditProperties::UsesKeyAsText() const
{
    TcxDBDataController* dc = ListDBDataController();
    const QStringList keys = KeyNames(KeyFieldNames());
    if (!dc || keys.size() != 1 || !dc->DataSet()) return false;
    TField* shown = ListColumnField(EffectiveDisplayColumn());
    if (!shown || dc->DataSet()->FindField(keys.front()) != shown) return false;
    return DropDownListStyle() == lsEditList || dynamic_cast<TStringField*>(shown) != nullptr;
}

bool TcxCustomDBLookupEditProperties::UsesTextAsEditValue() const
{
    return DropDownListStyle() == lsEditList && UsesKeyAsText();
}

TAlignment TcxCustomDBLookupEditProperties::DefaultHorzAlignment() const
{
    TField* shown = ListColumnField(EffectiveDisplayColumn());
    return shown ? shown->Alignment() : TcxCustomLookupEditProperties::DefaultHorzAlignment();
}

int TcxCustomDBLookupEditProperties::DefaultMaxLength() const
{
    TField* shown = ListColumnField(EffectiveDisplayColumn());
    return shown ? shown->Size() : TcxCustomLookupEditProperties::DefaultMaxLength();
}

Variant TcxCustomDBLookupEditProperties::KeyOfRecord(int recordIndex) const
{
    TcxDBDataController* dc = ListDBDataController();
    return dc && recordIndex >= 0 ? dc->ReadRecordID(recordIndex) : Variant::Null();
}

int TcxCustomDBLookupEditProperties::RecordOfKey(const Variant& key) const
{
    TcxDBDataController* dc = ListDBDataController();
    if (!dc || key.IsNull() || key.IsEmpty()) return -1;
    try {
        return dc->FindRecordByKey(key);
    } catch (const EVariantError&) {
        // A key of the wrong shape finds nothing.
        return -1;
    }
}

QString TcxCustomDBLookupEditProperties::DisplayTextOfListKey(const Variant& key) const
{
    const int column = EffectiveDisplayColumn();
    TcxDBDataController* dc = ListDBDataController();
    if (column < 0 || !dc) return {};
    if (!m_lookupList) {
        const int record = RecordOfKey(key);
        return record >= 0 ? dc->ReadItemDisplayText(record, column) : QString();
    }
    int index = 0;
    if (m_lookupList->LocateKey(key, index)) return m_lookupList->ItemAt(index).DisplayText;
    bool found = false;
    const QString text = LocateDisplayText(key, found);
    // A missing key is asked again next time: the dataset may gain it.
    if (found) m_lookupList->InsertItem(index, key, text);
    return text;
}

QString TcxCustomDBLookupEditProperties::LocateDisplayText(const Variant& key, bool& found) const
{
    found = false;
    TcxDBDataController* dc = ListDBDataController();
    TDataSet* dataSet = dc->DataSet();
    TField* shown = ListColumnField(EffectiveDisplayColumn());
    if (!dataSet || !dataSet->Active() || !shown || !dc->IsValidLocateKey(dataSet, KeyFieldNames(), key)) return {};
    // Looked up beside the cursor: moving it would move every form that shows the list's table,
    // and could not happen at all while one of them edits a record.
    try {
        const Variant value = dataSet->Lookup(KeyFieldNames(), key, shown->FieldName());
        found = !value.IsNull();
        return shown->AsStringOf(value);
    } catch (const EDatabaseError&) {
        // A shown field the store does not hold (calculated or looked up itself) has no text here.
        return {};
    } catch (const EVariantError&) {
        return {};
    }
}

int TcxCustomDBLookupEditProperties::FindRecordByText(int column, const QString& text, bool partial) const
{
    TcxDBDataController* dc = ListDBDataController();
    if (!m_lookupList || !dc) return TcxCustomLookupEditProperties::FindRecordByText(column, text, partial);
    TDataSet* dataSet = dc->DataSet();
    TField* field = ListColumnField(column);
    if (!CanLocateIn(dataSet) || !field) return -1;
    auto& self = const_cast<TcxCustomDBLookupEditProperties&>(*this);
    self.LockListData();
    const auto unlock = qScopeGuard([&self] { self.UnlockListData(); });
    TLocateOptions options = partial ? TLocateOptions(loPartialKey) : TLocateOptions(0);
    if (!m_caseSensitiveSearch) options |= loCaseInsensitive;
    // An empty text in a column that is not a string searches for no value.
    const Variant value = text.isEmpty() && !dynamic_cast<TStringField*>(field) ? Variant::Null() : Variant(text);
    if (!TryLocate(*dataSet, field->FieldName(), value, options)) return -1;
    // The controller follows the dataset's current record.
    return dc->FocusedRecordIndex();
}

// Asked beside the cursor: a search would move every form that shows the list's table, and a
// check made while another form moves it (to delete a record, say) would move it away again.
bool TcxCustomDBLookupEditProperties::IsLookupItemText(const QString& text) const
{
    TcxDBDataController* dc = ListDBDataController();
    if (!m_lookupList || !dc) return TcxCustomLookupEditProperties::IsLookupItemText(text);
    TDataSet* dataSet = dc->DataSet();
    TField* field = ListColumnField(EffectiveDisplayColumn());
    if (!dataSet || !dataSet->Active() || !field) return false;
    const TLocateOptions options = m_caseSensitiveSearch ? TLocateOptions(0) : TLocateOptions(loCaseInsensitive);
    try {
        return !dataSet->Lookup(field->FieldName(), Variant(text), field->FieldName(), options).IsNull();
    } catch (const EDatabaseError&) {
        return false;
    } catch (const EVariantError&) {
        return false;
    }
}

Variant TcxCustomDBLookupEditProperties::NotFoundKeyValue() const
{
    const QStringList keys = KeyNames(KeyFieldNames());
    if (keys.size() < 2) return Variant::Null();
    return VarArrayOf(std::vector<Variant>(std::size_t(keys.size()), Variant::Null()));
}

void TcxCustomDBLookupEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                             bool focused) const
{
    if (UsesKeyAsText() && DropDownListStyle() != lsEditList && !focused) {
        displayValue = Variant(editValue.IsNull() ? QString() : editValue.ToString());
        return;
    }
    TcxCustomLookupEditProperties::EditValueToDisplayValue(editValue, displayValue, focused);
}

void TcxCustomDBLookupEditProperties::Assign(const TPersistent* source)
{
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomLookupEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomDBLookupEditProperties*>(source);
    if (!other) return;
    SetCaseSensitiveSearch(other->CaseSensitiveSearch());
    SetGridMode(other->GridMode());
    if (!IsDefinedByLookupField()) SetKeyFieldNames(other->KeyFieldNames());
}

// ---- the editor -----------------------------------------------------------------------------

bool TcxCustomDBLookupEdit::IsValidInputChar(QChar c) const
{
    const TcxCustomDBLookupEditProperties& p = DBLookupProperties();
    TField* shown = p.ListColumnField(p.EffectiveDisplayColumn());
    return shown ? shown->IsValidChar(c) : true;
}

Variant TcxCustomDBLookupEdit::ClearedEditValue() const
{
    const TcxCustomDBLookupEditProperties& p = DBLookupProperties();
    if (p.UsesTextAsEditValue() || !p.KeyFieldNames().contains(QLatin1Char(';'))) return TcxCustomLookupEdit::ClearedEditValue();
    return p.NotFoundKeyValue();
}

void TcxCustomDBLookupEdit::PopupWindowClosed()
{
    TcxCustomLookupEdit::PopupWindowClosed();
    // After the list let go of its filter (which moved it with its dataset under SyncMode). The key
    // of the text shown: the edit value follows a chosen row only once the text is taken.
    if (LookupEditData() && !IsBeingDestroyed()) LookupEditData()->WriteCurrentKeyValue(PendingEditValue());
}

void TcxCustomDBLookupEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomDBLookupEditProperties;
    TcxCustomLookupEditProperties::DefineProperties(filer);
    TcxStoredSettings<P>(filer, *this)
        .Add("CaseSensitiveSearch", &P::CaseSensitiveSearch, &P::SetCaseSensitiveSearch, false)
        .Add("GridMode", &P::GridMode, &P::SetGridMode, false);
}

}  // namespace cx
