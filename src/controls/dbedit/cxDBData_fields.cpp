// Data fields bound to dataset fields, master-detail relations, the filter pushed into the dataset
// and summary items that name their field.
#include "controls/dbedit/cxDBData.h"

#include "controls/data/cxDataConsts.h"

#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <utility>

namespace cx {

using namespace platform;

// ---- data field -----------------------------------------------------------------------------------------------

namespace {

// Maps a dataset field's DataType() to a value-type singleton. A null field gives the string type,
// and any type not listed falls back to the variant type. ftCurrency maps to the float type and
// ftBCD to the currency type; SyncWithField tracks the currency flag separately through
// IsCurrencyField.
TcxValueTypeClass ValueTypeOf(const TField* field)
{
    if (!field) return TcxStringValueType::Instance();
    switch (field->DataType()) {
    case ftString: return TcxStringValueType::Instance();
    case ftSmallint: return TcxSmallintValueType::Instance();
    case ftInteger:
    case ftAutoInc: return TcxIntegerValueType::Instance();
    case ftWord: return TcxWordValueType::Instance();
    case ftBoolean: return TcxBooleanValueType::Instance();
    case ftFloat:
    case ftCurrency: return TcxFloatValueType::Instance();
    case ftBCD: return TcxCurrencyValueType::Instance();
    case ftDate:
    case ftTime:
    case ftDateTime: return TcxDateTimeValueType::Instance();
    case ftWideString: return TcxWideStringValueType::Instance();
    case ftLargeint: return TcxLargeIntValueType::Instance();
    case ftTimeStamp: return TcxSQLTimeStampValueType::Instance();
    case ftFMTBcd: return TcxFMTBcdValueType::Instance();
    default: return TcxVariantValueType::Instance();
    }
}

}  // namespace

// Unlinks both ways: this field leaves its parent's sub-field list, and each sub-field loses its
// parent pointer, so no survivor points at the destroyed field.
TcxDBDataField::~TcxDBDataField()
{
    if (m_parent) std::erase(m_parent->m_subFields, this);
    for (TcxDBDataField* sub : m_subFields) sub->m_parent = nullptr;
}

TcxDBDataController* TcxDBDataField::DBController() const { return dynamic_cast<TcxDBDataController*>(DataController()); }

// Follows ReferenceField() links for as long as they lead to another TcxDBDataField and returns
// the last one. The binding and the sub-fields are always read from that end, so a field sharing
// another's value sees that field's binding.
const TcxDBDataField* TcxDBDataField::ChainEnd() const
{
    const TcxDBDataField* field = this;
    while (auto* next = dynamic_cast<const TcxDBDataField*>(field->ReferenceField())) field = next;
    return field;
}

TField* TcxDBDataField::BoundTField() const { return ChainEnd()->m_boundField; }

int TcxDBDataField::SubFieldCount() const { return int(ChainEnd()->m_subFields.size()); }

TcxDBDataField* TcxDBDataField::SubFieldAt(int index) const { return ChainEnd()->m_subFields.at(std::size_t(index)); }

bool TcxDBDataField::IsLookupDataField() const
{
    TField* field = BoundTField();
    return field && field->Lookup();
}

// Moves the binding and the sub-fields over instead of sharing them. Sub-fields are re-parented to
// this field and the source is emptied, so each sub-field keeps exactly one parent.
void TcxDBDataField::TakeOverValueDef(TcxCustomDataField* source)
{
    TcxCustomDataField::TakeOverValueDef(source);
    if (auto* db = dynamic_cast<TcxDBDataField*>(source)) {
        m_boundField = db->m_boundField;
        m_subFields = std::move(db->m_subFields);
        for (TcxDBDataField* sub : m_subFields) sub->m_parent = this;
        db->m_boundField = nullptr;
        db->m_subFields.clear();
    }
}

// A referencing field keeps no binding of its own (see ChainEnd), so the call is ignored for it. A
// field that is being destroyed counts as null. Setting the same field again keeps the sub-fields;
// any other change drops them, since they belonged to the old binding.
void TcxDBDataField::SetBoundField(TField* field)
{
    if (ReferenceField()) return;
    if (field && (field->ComponentState() & platform::csDestroying)) field = nullptr;
    if (field == m_boundField) return;
    m_boundField = field;
    // Default fields go when their dataset closes, also behind a link that let go of the dataset:
    // the field is forgotten then (ComponentRemoved), never read after its end.
    if (TComponent* notifier = Notifier(); field && notifier) field->FreeNotification(notifier);
    ClearSubFields();
}

// A referencing field holds no binding, so there is nothing to forget. Beyond the base handling,
// only the removal of the bound field itself matters.
void TcxDBDataField::ComponentRemoved(TComponent* component)
{
    if (ReferenceField()) return;
    TcxCustomDataField::ComponentRemoved(component);
    if (component != m_boundField) return;
    m_boundField = nullptr;
    if (TcxDBDataController* c = DBController()) {
        TcxDBDataProvider& p = c->DBProvider();
        // The field went while the provider was in MoveFirst with an active link but a closed
        // dataset, so the provider is told its fields were recreated.
        if (p.InMoveFirst() && p.DataLink().Active() && p.DataSet() && !p.DataSet()->Active()) p.SetFieldsRecreated(true);
        // Layout change notices wait while the provider is frozen (FreezeCount above zero).
        if (p.FreezeCount() == 0) p.NotifyLayoutChanged(1);
    }
}

// Unbound means not internal, no field name, no field and a value definition present, i.e. the
// value is kept in the store only.
bool TcxDBDataField::IsUnbound() const
{
    return !IsInternal() && m_boundFieldName.isEmpty() && !m_boundField && EffectiveValueDef() != nullptr;
}

bool TcxDBDataField::IsInternal() const
{
    // In grid mode every field is read from the buffer; unbound values live only in the store.
    TcxDBDataController* c = DBController();
    // Without a DB controller the base rule applies unchanged.
    if (!c) return TcxCustomDataField::IsInternal();
    // A field counts as bound by name alone, before any TField is attached.
    const bool bound = !m_boundFieldName.isEmpty() || m_boundField;
    // Outside grid mode, bound values are read from the dataset, not the buffer.
    if (bound && !c->InGridMode()) return false;
    // While unbound values are being copied, unbound fields are treated as non-internal.
    if (!bound && c->InUnboundValueCopy()) return false;
    return bound || TcxCustomDataField::IsInternal();
}

bool TcxDBDataField::CanModifyValue(bool itemAllowsEditing)
{
    // Unbound fields follow the base rule alone. Bound fields also need the base rule and a
    // TField. Lookup fields depend on whether their key can be edited, and other fields on whether
    // the field value can be edited.
    const bool base = TcxCustomDataField::CanModifyValue(itemAllowsEditing);
    if (IsUnbound()) return base;
    TField* field = BoundTField();
    if (!base || !field) return false;
    if (IsLookupDataField()) return IsLookupKeyEditable(field);
    return CanEditFieldValue(field, true);
}

// Recomputes text storage, value type and currency flag from the field. It repeats until the
// computed state matches what is stored, because ChangeTextStored and ChangeValueTypeClass alter
// the state the next pass compares against. Example: ftInteger becomes ftFloat, so the type
// differs and items are notified. On the next pass everything matches and the loop breaks;
// notifyAnyway was cleared, so there is no second notice.
void TcxDBDataField::SyncWithField(TField* field, bool notifyAnyway)
{
    if (ReferenceField()) return;
    TcxDBDataController* c = DBController();
    for (;;) {
        const int item = PositionInList();
        // Display text is stored by default only for a non-internal field whose list position is
        // an item that allows editing.
        const bool byDefault = !TcxCustomDataField::IsInternal() && c && item < c->ItemCount() && c->ItemAllowsEditing(item);
        const bool textStored = FieldNeedsDisplayText(field, byDefault);
        const TcxValueTypeClass type = ValueTypeOf(field);
        const bool currency = IsCurrencyField(field);
        const bool typeChanged = type != EffectiveValueTypeClass() || currency != m_isCurrency;
        // Stops once type, currency flag and text storage all agree with the field.
        if (!typeChanged && textStored == IsTextStored()) break;
        ChangeTextStored(textStored);
        ChangeValueTypeClass(type);
        m_isCurrency = currency;
        if (typeChanged) {
            NotifyValueTypeChanged();
            // Items were already told of the new type, so the final notice would be a repeat.
            notifyAnyway = false;
        }
    }
    if (notifyAnyway) NotifyValueTypeChanged();
}

void TcxDBDataField::NotifyValueTypeChanged()
{
    TcxDBDataController* c = DBController();
    if (!c) return;
    // Items come first in the field list; a field sharing this one's value refers to it directly.
    for (int item = 0; item < c->ItemCount() && item < c->Fields().FieldCount(); ++item) {
        TcxCustomDataField* field = c->Fields().FieldAt(item);
        if ((field == this || field->ReferenceField() == this) && !field->TcxCustomDataField::IsInternal()) c->ItemValueTypeChanged(item);
    }
}

void TcxDBDataField::AddSubField(TcxDBDataField* field)
{
    // Adding a sub-field twice is a no-op. A field that already has a different parent is rejected
    // with an exception.
    if (std::find(m_subFields.begin(), m_subFields.end(), field) != m_subFields.end()) return;
    if (field->m_parent) throw EcxInvalidDataControllerOperation("ADataField.FParentField <> nil");
    m_subFields.push_back(field);
    field->m_parent = this;
}

void TcxDBDataField::RemoveSubField(TcxDBDataField* field)
{
    std::erase(m_subFields, field);
    field->m_parent = nullptr;
}

// Empties the list from the back. Each sub-field is unlinked from this parent and also removed
// from the owning field list.
void TcxDBDataField::ClearSubFields()
{
    while (!m_subFields.empty()) {
        TcxDBDataField* sub = m_subFields.back();
        RemoveSubField(sub);
        FieldList()->RemoveField(sub);
    }
}

// Appends the field itself when it has no sub-fields, otherwise only its direct sub-fields, one
// level deep; a null field appends nothing. Example: a key field with two sub-fields adds those
// two, not the key field.
void TcxDBDataField::CollectBoundFields(TcxDBDataField* field, std::vector<TcxCustomDataField*>& list)
{
    if (!field) return;
    if (field->SubFieldCount() == 0) {
        list.push_back(field);
        return;
    }
    for (int i = 0; i < field->SubFieldCount(); ++i) list.push_back(field->SubFieldAt(i));
}

// ---- relation -------------------------------------------------------------------------------------------------

TcxDBDataRelation::TcxDBDataRelation(TcxCustomDataRelationList* list, TObject* item) : TcxCustomDataRelation(list, item) {}

// The master key field belongs to the master controller's field list. It is removed there unless
// that controller is being destroyed anyway.
TcxDBDataRelation::~TcxDBDataRelation()
{
    if (m_masterKeyField && RelationList() && RelationList()->DataController() && !RelationList()->DataController()->Destroying())
        RelationList()->DataController()->Fields().RemoveField(m_masterKeyField);
}

TcxDBDataController* TcxDBDataRelation::DetailDBController() const
{
    return dynamic_cast<TcxDBDataController*>(DetailDataController());
}

bool TcxDBDataRelation::IsLinked() const
{
    // Linked only when there is a master key field and a DB detail controller with non-empty
    // detail link field names.
    TcxDBDataController* detail = DetailDBController();
    return m_masterKeyField && detail && !detail->DetailLinkFieldNames().isEmpty();
}

Variant TcxDBDataRelation::ReadMasterKeyValues(int recordIndex) const
{
    TcxCustomDataController* master = RelationList()->DataController();
    // The record index is validated before the link is checked, so a bad index fails even on an
    // unlinked relation.
    master->ValidateRecordIndex(recordIndex);
    // An unlinked relation yields an empty Variant.
    if (!IsLinked()) return Variant();
    std::vector<TcxCustomDataField*> fields;
    TcxDBDataField::CollectBoundFields(m_masterKeyField, fields);
    return master->ReadRecordKeyValue(recordIndex, fields);
}

QString TcxDBDataRelation::DetailSideLinkFieldNames() const
{
    TcxDBDataController* detail = DetailDBController();
    return detail ? detail->DetailLinkFieldNames() : QString();
}

QString TcxDBDataRelation::MasterSideLinkFieldNames() const
{
    TcxDBDataController* detail = DetailDBController();
    return detail ? detail->MasterLinkFieldNames() : QString();
}

void TcxDBDataRelation::DataFieldRemoved(TcxCustomDataField* field)
{
    TcxCustomDataRelation::DataFieldRemoved(field);
    // Drops the pointer so the destructor does not remove a field that is already gone.
    if (field == m_masterKeyField) m_masterKeyField = nullptr;
}

void TcxDBDataRelation::UpdateMasterDetailKeyFieldNames()
{
    TcxCustomDataController* master = RelationList()->DataController();
    // Nothing happens when the master's DetailMode() is 2.
    if (master->DetailMode() == 2) return;
    // Hands the master-side link field names, taken from the detail controller, to a DB master's
    // SetFieldNameField together with the master key field member.
    if (auto* db = dynamic_cast<TcxDBDataController*>(master)) db->SetFieldNameField(MasterSideLinkFieldNames(), m_masterKeyField);
}

// ---- filter ---------------------------------------------------------------------------------------------------

const TcxFilterOperator::TClass* TcxDBDataFilterCriteriaItem::OperatorClass() const
{
    // Starts from the base operator class. An adapter registered for the controller's dataset may
    // then replace it; with no DB controller the lookup is made for a null dataset.
    const TcxFilterOperator::TClass* cls = TcxDataFilterCriteriaItem::OperatorClass();
    auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(OwnerCriteria());
    auto* controller = criteria ? dynamic_cast<TcxDBDataController*>(criteria->DataController()) : nullptr;
    TDataSet* ds = controller ? controller->DataSet() : nullptr;
    if (TcxDBFilterOperatorAdapter* adapter = FilterOperatorAdapterFor(ds))
        adapter->AdjustOperatorClass(const_cast<TcxDBDataFilterCriteriaItem*>(this), ds, cls);
    return cls;
}

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* controller) : TcxDataFilterCriteria(controller) {}

TcxDBDataController& TcxDBDataFilterCriteria::Controller() const { return static_cast<TcxDBDataController&>(*DataController()); }

void TcxDBDataFilterCriteria::ResetToDefaults()
{
    // Changes stay locked during the reset, and the guard unlocks them even if the base reset
    // throws.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxDataFilterCriteria::ResetToDefaults();
    // Defaults: nothing is pushed to the dataset, and IgnoreOrigin is on.
    m_autoDataSetFilter = false;
    m_ignoreOrigin = true;
}

void TcxDBDataFilterCriteria::Assign(const TPersistent* source)
{
    // The dataset flags go through their setters, so a real difference marks the criteria changed;
    // they are copied only from another DB criteria.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxDataFilterCriteria::Assign(source);
    if (auto* db = dynamic_cast<const TcxDBDataFilterCriteria*>(source)) {
        SetAutoDataSetFilter(db->m_autoDataSetFilter);
        SetIgnoreOrigin(db->m_ignoreOrigin);
    }
}

void TcxDBDataFilterCriteria::DefineProperties(platform::TFiler& filer)
{
    TcxDataFilterCriteria::DefineProperties(filer);
    // Each flag is written only when it differs from its default. The writer uses the value
    // captured when the properties were defined.
    const auto defineFlag = [&filer](const char* name, bool value, bool defaultValue, std::function<void(bool)> set) {
        filer.DefineProperty(
            QString::fromLatin1(name), [set](platform::TReader& r) { set(r.ReadBoolean()); },
            [value](platform::TWriter& w) { w.WriteBoolean(value); }, value != defaultValue);
    };
    defineFlag("AutoDataSetFilter", m_autoDataSetFilter, false, [this](bool v) { SetAutoDataSetFilter(v); });
    // DateTimeFormat is stored only when non-empty.
    filer.DefineProperty(
        QStringLiteral("DateTimeFormat"), [this](platform::TReader& r) { SetDateTimeFormat(r.ReadString()); },
        [this](platform::TWriter& w) { w.WriteString(DateTimeFormat()); }, !DateTimeFormat().isEmpty());
    defineFlag("IgnoreOrigin", m_ignoreOrigin, true, [this](bool v) { SetIgnoreOrigin(v); });
    defineFlag("SupportedLike", SupportsLike(), true, [this](bool v) { SetSupportsLike(v); });
    defineFlag("TranslateBetween", ExpandBetween(), false, [this](bool v) { SetExpandBetween(v); });
    defineFlag("TranslateIn", ExpandIn(), false, [this](bool v) { SetExpandIn(v); });
    defineFlag("TranslateLike", ExpandLike(), false, [this](bool v) { SetExpandLike(v); });
}

void TcxDBDataFilterCriteria::TakeEvents(const TcxFilterCriteria& source)
{
    TcxDataFilterCriteria::TakeEvents(source);
    if (auto* db = dynamic_cast<const TcxDBDataFilterCriteria*>(&source)) {
        // Beyond the base events, the DB criteria also takes over both dataset handlers.
        OnBeforeChange = db->OnBeforeChange;
        OnFormatFilterTextValue = db->OnFormatFilterTextValue;
    }
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool value)
{
    // Marks a change only when the value really changes.
    if (value == m_autoDataSetFilter) return;
    m_autoDataSetFilter = value;
    MarkChanged();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool value)
{
    if (value == m_ignoreOrigin) return;
    m_ignoreOrigin = value;
    MarkChanged();
}

bool TcxDBDataFilterCriteria::PushesFilterToDataSet() const
{
    // Filtering is pushed into the dataset only while smart refresh is inactive.
    return m_autoDataSetFilter && !Controller().DBProvider().IsSmartRefreshActive();
}

bool TcxDBDataFilterCriteria::IsFiltering() const
{
    // With an OnBeforeChange handler or a pushed filter, rows are not filtered here, since the
    // filtering is left to the handler or to the dataset.
    return TcxDataFilterCriteria::IsFiltering() && !OnBeforeChange && !PushesFilterToDataSet();
}

void TcxDBDataFilterCriteria::AdjustValueText(TcxFilterCriteriaItem* item, const Variant& value, QString& text)
{
    // Without a handler the text is left as the base formatted it.
    if (OnFormatFilterTextValue) OnFormatFilterTextValue(this, value, text);
}

void TcxDBDataFilterCriteria::PushToDataSet(TDataSet* ds)
{
    const QString text = FilterExpression();
    // Filtered is set only when the criteria are active and the expression is non-empty. Example:
    // inactive criteria with a non-empty expression still get the text set, but with Filtered
    // false.
    const TFilterOptions options = HasOption(fcoCaseInsensitive) ? TFilterOptions(foCaseInsensitive) : TFilterOptions(0);
    const bool filtered = Active() && !text.isEmpty();
    if (ds != m_pushedTo) {
        // Switching datasets first withdraws the filter from the old one and then registers for
        // free notification, so ComponentRemoved can forget the new one.
        TakeBackFromDataSet();
        ds->FreeNotification(&Controller().Notifier());
    }
    // What was pushed is recorded even when the dataset already matches, so TakeBackFromDataSet
    // can later recognise it.
    m_pushedTo = ds;
    m_pushedFilter = text;
    // An unchanged filter returns before any dataset call, so no refresh is triggered.
    if (ds->Filter() == text && ds->FilterOptions() == options && ds->Filtered() == filtered) return;
    // Controls stay disabled across the three setters and are re-enabled by the guard, even on an
    // exception.
    ds->DisableControls();
    const auto enable = qScopeGuard([ds] { ds->EnableControls(); });
    ds->SetFilter(text);
    ds->SetFilterOptions(options);
    ds->SetFiltered(filtered);
}

void TcxDBDataFilterCriteria::TakeBackFromDataSet()
{
    // Both members are cleared before any early return, so a later push starts fresh.
    TDataSet* ds = std::exchange(m_pushedTo, nullptr);
    const QString pushed = std::exchange(m_pushedFilter, QString());
    if (!ds) return;
    // Left filtered, the dataset would keep hiding rows the view no longer filters out (or another
    // view of it shows). A filter the program set on the dataset since is not ours to drop.
    if (!ds->Filtered() || ds->Filter() != pushed) return;
    ds->DisableControls();
    const auto enable = qScopeGuard([ds] { ds->EnableControls(); });
    // Only Filtered is turned off; the filter text stays on the dataset.
    ds->SetFiltered(false);
}

void TcxDBDataFilterCriteria::LeaveDataSet()
{
    // Withdraws only from a dataset the controller no longer uses; the current dataset is handled
    // by FireChanged.
    if (m_pushedTo && m_pushedTo != Controller().DataSet()) TakeBackFromDataSet();
}

void TcxDBDataFilterCriteria::ComponentRemoved(TComponent* component)
{
    // The dataset is going away, so it is forgotten without being touched.
    if (component == m_pushedTo) {
        m_pushedTo = nullptr;
        m_pushedFilter.clear();
    }
}

void TcxDBDataFilterCriteria::FireChanged()
{
    TcxDBDataController& c = Controller();
    // Does nothing while the controller's FilterList contains this criteria.
    if (c.FilterList().Contains(this)) return;
    const bool destroying = c.Destroying() || c.IsOwnerDestroying();
    TDataSet* ds = c.DataSet();
    if (!destroying && ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey)) {
        // A failed post leaves the criteria inactive, quietly (a change notice now would post
        // again), and the rows unfiltered.
        auto deactivate = qScopeGuard([this, &c] {
            LockChanges();
            SetActive(false);
            UnlockSilently();
            c.RebuildRows();
        });
        // Pending edits are posted before the filter changes. If that throws, the guard above
        // deactivates the criteria.
        c.EnsureBrowseMode();
        deactivate.dismiss();
    }
    // The handler is not called while the owner is loading.
    if (OnBeforeChange && !c.IsOwnerLoading()) OnBeforeChange(this, ds, FilterExpression());
    if (PushesFilterToDataSet() && ds)
        PushToDataSet(ds);
    else
        TakeBackFromDataSet();
    TcxDataFilterCriteria::FireChanged();
    // After the change, if the cursor is synchronized, no row is focused, rows exist and no
    // new-item row is being edited, the first row gets focus.
    if (!destroying && c.DBProvider().IsCursorSynchronized() && c.FocusedRowIndex() < 0 && !c.IsNewItemRowEditing() && c.RowCount() > 0)
        c.ChangeFocusedRow(0);
}

// ---- summary item ---------------------------------------------------------------------------------------------

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() { LeavingCollection(); }

// Removes the field from the controller, which owns it, unless the controller is being destroyed.
// The pointer is cleared in every case.
void TcxDBDataSummaryItem::LeavingCollection()
{
    // The field is the controller's: it goes while the item can still find the controller.
    TcxCustomDataController* c = OwningController();
    if (m_dataField && c && !c->Destroying()) c->Fields().RemoveField(m_dataField);
    m_dataField = nullptr;
}

void TcxDBDataSummaryItem::JoinedCollection()
{
    // An item moved in from elsewhere names its field in its new controller.
    if (m_fieldName.isEmpty() || m_dataField) return;
    // Binds only an item that has a name but no field yet.
    if (auto* c = dynamic_cast<TcxDBDataController*>(OwningController())) c->SetFieldNameField(m_fieldName, m_dataField);
}

void TcxDBDataSummaryItem::SetFieldName(const QString& name)
{
    // Setting the same name again does nothing; a new name rebinds the item in the current DB
    // controller, if any.
    if (name == m_fieldName) return;
    m_fieldName = name;
    if (auto* c = dynamic_cast<TcxDBDataController*>(OwningController())) c->SetFieldNameField(name, m_dataField);
    ReportChange(true);  // the summary is calculated again from the field
}

TcxCustomDataField* TcxDBDataSummaryItem::LinkedDataField() const
{
    // Without its own field the item falls back to the base link.
    return m_dataField ? m_dataField : TcxDataSummaryItem::LinkedDataField();
}

void TcxDBDataSummaryItem::Assign(const TPersistent* source)
{
    TcxDataSummaryItem::Assign(source);
    // The name goes through SetFieldName, so the item is bound in its own controller rather than
    // the source's.
    if (auto* item = dynamic_cast<const TcxDBDataSummaryItem*>(source)) SetFieldName(item->m_fieldName);
}

// Uses the field's currency flag only for a DB field with a bound TField; otherwise the base
// decides from the variant kind.
bool TcxDBDataSummaryItem::IsCurrencyKind(TVarType kind) const
{
    if (m_dataField) {
        if (auto* field = dynamic_cast<TcxDBDataField*>(m_dataField); field && field->BoundTField()) return field->IsCurrencyValue();
    }
    return TcxDataSummaryItem::IsCurrencyKind(kind);
}

}  // namespace cx
