// Editor defaults taken from a dataset field.
#include "controls/dbedit/cxDBEdit.h"

#include "controls/dbedit/cxDBFilter.h"

#include <QScopedValueRollback>

namespace cx {

using namespace platform;

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* owner)
    : TcxCustomEditDefaultValuesProvider(owner), m_notificator(std::make_unique<TcxFreeNotificator>())
{
    // Any freed component other than the watched data source is taken to be the field, so its
    // pointer is cleared and is never used after the free.
    m_notificator->OnComponentFreed = [this](TObject*, TComponent* component) {
        if (component == m_dataSource)
            m_dataSource = nullptr;
        else
            m_field = nullptr;
    };
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() = default;

void TcxCustomDBEditDefaultValuesProvider::Watch(TComponent* old, TComponent* now)
{
    // The watch moves from the old component to the new one. A null on either side is skipped.
    if (old) m_notificator->UnwatchComponent(old);
    if (now) m_notificator->WatchComponent(now);
}

void TcxCustomDBEditDefaultValuesProvider::SetLinkedDataSource(TDataSource* source)
{
    // Assigning the same source again changes nothing, so it is not watched twice.
    if (source == m_dataSource) return;
    Watch(m_dataSource, source);
    m_dataSource = source;
}

void TcxCustomDBEditDefaultValuesProvider::SetLinkedField(TField* field)
{
    if (field == m_field) return;
    Watch(m_field, field);
    m_field = field;
}

bool TcxCustomDBEditDefaultValuesProvider::HasActiveData() const
{
    // Field-based defaults apply only to a field of an open dataset. Most getters fall back to the
    // base provider otherwise.
    return m_field && m_field->DataSet() && m_field->DataSet()->State() != dsInactive;
}

bool TcxCustomDBEditDefaultValuesProvider::CanBeginEditing() const
{
    if (!m_dataSource) return false;
    const TDataSetState state = m_dataSource->State();
    // Editing can begin when the source starts edits itself (AutoEdit) or its dataset is already
    // in edit or insert.
    return m_dataSource->AutoEdit() || state == dsEdit || state == dsInsert;
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() const
{
    return HasActiveData() ? m_field->Alignment() : TcxCustomEditDefaultValuesProvider::DefaultAlignment();
}

TcxBlobKind TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() const
{
    // Maps the memo, graphic and OLE field types to blob kinds. Any other type, or no active data,
    // gives bkNone.
    if (!HasActiveData()) return bkNone;
    switch (m_field->DataType()) {
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo: return bkMemo;
    case ftGraphic: return bkGraphic;
    case ftParadoxOle:
    case ftDBaseOle: return bkOle;
    default: return bkNone;
    }
}

bool TcxCustomDBEditDefaultValuesProvider::CanModifyData() const
{
    if (DefaultReadOnly() || !HasActiveData()) return false;
    // A lookup field that cannot be modified still counts as modifiable when its key can be
    // edited.
    return m_field->CanModify() || (m_field->Lookup() && IsLookupKeyEditable(m_field));
}

QString TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() const
{
    // Only numeric fields supply a display format; other fields fall back to the base.
    auto* number = HasActiveData() ? dynamic_cast<TNumericField*>(m_field) : nullptr;
    return number ? number->DisplayFormat() : TcxCustomEditDefaultValuesProvider::DefaultDisplayFormat();
}

QString TcxCustomDBEditDefaultValuesProvider::DefaultEditFormat() const
{
    auto* number = HasActiveData() ? dynamic_cast<TNumericField*>(m_field) : nullptr;
    return number ? number->EditFormat() : TcxCustomEditDefaultValuesProvider::DefaultEditFormat();
}

QString TcxCustomDBEditDefaultValuesProvider::DefaultEditMask() const
{
    return HasActiveData() ? m_field->EditMask() : TcxCustomEditDefaultValuesProvider::DefaultEditMask();
}

bool TcxCustomDBEditDefaultValuesProvider::IsFloatValue() const
{
    if (!HasActiveData()) return TcxCustomEditDefaultValuesProvider::IsFloatValue();
    const TFieldType type = m_field->DataType();
    return type == ftFloat || type == ftCurrency || type == ftBCD;
}

int TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() const
{
    // A field-based length applies only to string fields, and is the field's Size.
    if (HasActiveData() && (m_field->DataType() == ftString || m_field->DataType() == ftWideString)) return m_field->Size();
    return TcxCustomEditDefaultValuesProvider::DefaultMaxLength();
}

// Callers check HasActiveData first. The first field class that matches decides the limit, and any
// other field falls back to the base limits.
double TcxCustomDBEditDefaultValuesProvider::LimitOf(bool maximum) const
{
    if (auto* bcd = dynamic_cast<TBCDField*>(m_field)) return maximum ? bcd->MaxValue() : bcd->MinValue();
    if (auto* integer = dynamic_cast<TIntegerField*>(m_field)) return double(maximum ? integer->MaxValue() : integer->MinValue());
    if (auto* f = dynamic_cast<TFloatField*>(m_field)) {
        // As text in the general format with the field's precision, and read back.
        const double v = maximum ? f->MaxValue() : f->MinValue();
        // Example: with precision 3, a maximum of 12345.678 becomes "1.23e+04" and reads back as
        // 12300.
        return QString::number(v, 'g', f->Precision()).toDouble();
    }
    return maximum ? TcxCustomEditDefaultValuesProvider::DefaultMaxValue() : TcxCustomEditDefaultValuesProvider::DefaultMinValue();
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() const
{
    return HasActiveData() ? LimitOf(true) : TcxCustomEditDefaultValuesProvider::DefaultMaxValue();
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() const
{
    return HasActiveData() ? LimitOf(false) : TcxCustomEditDefaultValuesProvider::DefaultMinValue();
}

int TcxCustomDBEditDefaultValuesProvider::DefaultPrecision() const
{
    // There is no HasActiveData check here: the casts fail on a null field, which then gets the
    // base precision.
    if (auto* f = dynamic_cast<TFloatField*>(m_field)) return f->Precision();
    if (auto* aggregate = dynamic_cast<TAggregateField*>(m_field)) return aggregate->Precision();
    return TcxCustomEditDefaultValuesProvider::DefaultPrecision();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() const
{
    return HasActiveData() ? m_field->ReadOnly() : TcxCustomEditDefaultValuesProvider::DefaultReadOnly();
}

bool TcxCustomDBEditDefaultValuesProvider::IsValueRequired() const
{
    return HasActiveData() ? m_field->Required() : TcxCustomEditDefaultValuesProvider::IsValueRequired();
}

bool TcxCustomDBEditDefaultValuesProvider::IsBlobValue() const { return HasActiveData() && m_field->IsBlob(); }

bool TcxCustomDBEditDefaultValuesProvider::IsCurrencyValue() const
{
    if (!HasActiveData()) return TcxCustomEditDefaultValuesProvider::IsCurrencyValue();
    if (auto* f = dynamic_cast<TFloatField*>(m_field)) return f->Currency();
    if (auto* aggregate = dynamic_cast<TAggregateField*>(m_field)) return aggregate->Currency();
    return TcxCustomEditDefaultValuesProvider::IsCurrencyValue();
}

bool TcxCustomDBEditDefaultValuesProvider::HasDisplayFormat(bool currencyCounts) const
{
    if (!HasActiveData()) return false;
    // A field with a text handler always counts as formatted, whatever its type.
    if (m_field->OnGetText) return true;
    // Each rule only turns the answer on; the float rule covers the decimal fields too.
    bool result = false;
    if (auto* f = dynamic_cast<TFloatField*>(m_field)) result = result || (f->Currency() && currencyCounts);
    if (auto* date = dynamic_cast<TDateTimeField*>(m_field)) result = result || !date->DisplayFormat().isEmpty();
    if (auto* aggregate = dynamic_cast<TAggregateField*>(m_field))
        result = result || !aggregate->DisplayFormat().isEmpty() || (aggregate->Currency() && currencyCounts);
    if (auto* number = dynamic_cast<TNumericField*>(m_field)) result = result || !number->DisplayFormat().isEmpty();
    return result;
}

bool TcxCustomDBEditDefaultValuesProvider::HasImplicitDisplayFormat() const
{
    // Implicit means formatted display without an explicit numeric format string. Currency alone
    // does not count here.
    return HasDisplayFormat(false) && DefaultDisplayFormat().isEmpty();
}

bool TcxCustomDBEditDefaultValuesProvider::HasSetTextHandler() const { return HasActiveData() && bool(m_field->OnSetText); }

bool TcxCustomDBEditDefaultValuesProvider::AcceptsChar(QChar c) const
{
    return HasActiveData() ? m_field->IsValidChar(c) : TcxCustomEditDefaultValuesProvider::AcceptsChar(c);
}

// ---- the field binding of a data-aware editor ----------------------------------------------------

class TcxDBEditDataBinding::Link : public TDataLink {
public:
    // The link is marked as serving a visual control.
    explicit Link(TcxDBEditDataBinding& binding) : m_binding(binding) { SetVisualControl(true); }

protected:
    // Activation and layout changes look up the field again and refresh the defaults.
    void ActiveChanged() override { m_binding.FieldChanged(); }
    void LayoutChanged() override { m_binding.FieldChanged(); }
    void DataSetChanged() override { m_binding.ShowFieldValue(); }
    // Any field: a lookup field's value changes with its key fields.
    void RecordChanged(TField*) override { m_binding.ShowFieldValue(); }
    // A change between browse and edit states changes whether the editor is read-only.
    void EditingChanged() override { m_binding.Edit()->ReadOnlyChanged(); }
    // Post, a record move and CheckBrowseMode ask for it before they leave the record.
    void UpdateData() override { m_binding.CommitPendingEdit(); }

private:
    TcxDBEditDataBinding& m_binding;
};

TcxDBEditDataBinding::TcxDBEditDataBinding(TcxCustomEdit* edit)
    : TcxEditDataBinding(edit), m_link(std::make_unique<Link>(*this))
{
}

TcxDBEditDataBinding::~TcxDBEditDataBinding()
{
    m_field = nullptr;
    m_link.reset();
}

TcxCustomDBEditDefaultValuesProvider& TcxDBEditDataBinding::DBProvider() const
{
    // The reference dynamic_cast throws std::bad_cast if the provider is of another class.
    return dynamic_cast<TcxCustomDBEditDefaultValuesProvider&>(*DefaultValuesProvider()->ProviderInstance());
}

TDataSource* TcxDBEditDataBinding::DataSource() const { return m_link->DataSource(); }

void TcxDBEditDataBinding::SetDataSource(TDataSource* source)
{
    if (source == m_link->DataSource()) return;
    m_link->SetDataSource(source);
    FieldChanged();
}

void TcxDBEditDataBinding::SetDataField(const QString& name)
{
    if (name == m_dataField) return;
    m_dataField = name;
    FieldChanged();
}

void TcxDBEditDataBinding::FieldChanged()
{
    // The field is looked up by name only while the link is active. An empty name leaves it null.
    TDataSet* dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    m_field = dataSet && !m_dataField.isEmpty() ? dataSet->FindField(m_dataField) : nullptr;
    TcxCustomDBEditDefaultValuesProvider& provider = DBProvider();
    provider.SetLinkedDataSource(m_link->DataSource());
    provider.SetLinkedField(m_field);
    // The provider is updated even while the editor is being destroyed, but the editor itself is
    // not refreshed then.
    if (Edit()->IsBeingDestroyed()) return;
    DefaultValuesChanged();
    ShowFieldValue();
}

Variant TcxDBEditDataBinding::StoredValue() const
{
    // With no field or an inactive link the editor shows Null.
    if (!m_field || !m_link->Active()) return Variant::Null();
    if (!m_field->Lookup()) return m_field->Value();
    // A lookup field shows the values of its key fields, which are what StoreValue writes back.
    return m_field->DataSet()->FieldValues(m_field->KeyFields());
}

void TcxDBEditDataBinding::ShowFieldValue()
{
    // The editor's own write comes back as a record change: it already shows that value.
    if (m_writing || Edit()->IsBeingDestroyed()) return;
    Edit()->SetEditValue(StoredValue());
}

void TcxDBEditDataBinding::ResetToStoredValue() { ShowFieldValue(); }

void TcxDBEditDataBinding::CommitPendingEdit()
{
    TcxCustomEdit* edit = Edit();
    // No commit happens while the binding is writing, while the editor is being destroyed or
    // posting, or for an in-place editor.
    if (m_writing || edit->IsBeingDestroyed() || edit->IsPosting() || edit->IsInplace()) return;
    // What the user typed with the focus still in the editor leaves through the editor's commit:
    // an invalid value raises its error, which stops the post and keeps the record in edit.
    const bool pending = edit->NeedsPosting();
    // It returns here when the commit failed or there was nothing to write.
    if (!edit->CommitEdit(TcxEditCommitReason::ecrDataUpdate) || !pending) return;
    // Written: leaving the editor later has nothing left to write (and must not edit again).
    edit->AssignModifiedAfterEnter(false);
}

bool TcxDBEditDataBinding::IsDataReadOnly() const
{
    return !IsDataAvailable() || !DefaultValuesProvider()->CanModifyData();
}

bool TcxDBEditDataBinding::EnterEditMode()
{
    if (!m_field) return false;
    {
        // Going into edit shows the record again: it is the value the editor has.
        const QScopedValueRollback writing(m_writing, true);
        // Putting the dataset into edit reports a record change. m_writing keeps that from
        // overwriting the editor's value.
        if (!m_link->Edit()) return false;
    }
    return TcxEditDataBinding::EnterEditMode();
}

void TcxDBEditDataBinding::StoreValue(const Variant& value)
{
    // A missing field, or a dataset that cannot enter edit, raises a database error instead of
    // writing.
    if (!m_field || !m_link->Edit()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    {
        const QScopedValueRollback writing(m_writing, true);
        if (m_field->Lookup())
            m_field->DataSet()->SetFieldValues(m_field->KeyFields(), value);
        else
            m_field->SetValue(value);
    }
    // The field's own handlers may keep something else than it was given: show what it kept.
    // A lookup field's keys come back as a list, which has no order to compare.
    if (m_field->Lookup()) return;
    const Variant kept = StoredValue();
    // Array values are not compared, and the editor is refreshed only when the kept value differs
    // from the given one.
    if (!kept.IsArray() && !value.IsArray() && kept != value) ShowFieldValue();
}

}  // namespace cx
