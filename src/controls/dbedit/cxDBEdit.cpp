// Editor defaults taken from a dataset field.
#include "controls/dbedit/cxDBEdit.h"

#include "controls/dbedit/cxDBFilter.h"

namespace cx {

using namespace platform;

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* owner)
    : TcxCustomEditDefaultValuesProvider(owner), m_notificator(std::make_unique<TcxFreeNotificator>())
{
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
    if (old) m_notificator->UnwatchComponent(old);
    if (now) m_notificator->WatchComponent(now);
}

void TcxCustomDBEditDefaultValuesProvider::SetLinkedDataSource(TDataSource* source)
{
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
    return m_field && m_field->DataSet() && m_field->DataSet()->State() != dsInactive;
}

bool TcxCustomDBEditDefaultValuesProvider::CanBeginEditing() const
{
    if (!m_dataSource) return false;
    const TDataSetState state = m_dataSource->State();
    return m_dataSource->AutoEdit() || state == dsEdit || state == dsInsert;
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() const
{
    return HasActiveData() ? m_field->Alignment() : TcxCustomEditDefaultValuesProvider::DefaultAlignment();
}

TcxBlobKind TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() const
{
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
    return m_field->CanModify() || (m_field->Lookup() && IsLookupKeyEditable(m_field));
}

QString TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() const
{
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
    if (HasActiveData() && (m_field->DataType() == ftString || m_field->DataType() == ftWideString)) return m_field->Size();
    return TcxCustomEditDefaultValuesProvider::DefaultMaxLength();
}

double TcxCustomDBEditDefaultValuesProvider::LimitOf(bool maximum) const
{
    if (auto* bcd = dynamic_cast<TBCDField*>(m_field)) return maximum ? bcd->MaxValue() : bcd->MinValue();
    if (auto* integer = dynamic_cast<TIntegerField*>(m_field)) return double(maximum ? integer->MaxValue() : integer->MinValue());
    if (auto* f = dynamic_cast<TFloatField*>(m_field)) {
        // As text in the general format with the field's precision, and read back.
        const double v = maximum ? f->MaxValue() : f->MinValue();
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
    return HasDisplayFormat(false) && DefaultDisplayFormat().isEmpty();
}

bool TcxCustomDBEditDefaultValuesProvider::HasSetTextHandler() const { return HasActiveData() && bool(m_field->OnSetText); }

bool TcxCustomDBEditDefaultValuesProvider::AcceptsChar(QChar c) const
{
    return HasActiveData() ? m_field->IsValidChar(c) : TcxCustomEditDefaultValuesProvider::AcceptsChar(c);
}

}  // namespace cx
