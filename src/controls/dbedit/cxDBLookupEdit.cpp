#include "controls/dbedit/cxDBLookupEdit.h"

#include "platform/db/DB.h"

#include <QScopeGuard>

namespace cx {

using namespace platform;

namespace {

QStringList KeyNames(const QString& names) { return names.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

}  // namespace

TcxCustomEditClass TcxCustomDBLookupEditProperties::TClass::EditClass() const
{
    return TcxCustomDBLookupEdit::StaticClass();
}

void TcxCustomDBLookupEditProperties::SetCaseSensitiveSearch(bool value)
{
    if (m_caseSensitiveSearch == value) return;
    m_caseSensitiveSearch = value;
    SignalChanged();
}

QString TcxCustomDBLookupEditProperties::KeyFieldNames() const
{
    TcxDBDataController* dc = ListDBDataController();
    return dc ? dc->RecordKeyFieldNames() : QString();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const QString& value)
{
    TcxDBDataController* dc = ListDBDataController();
    if (!dc || dc->RecordKeyFieldNames() == value) return;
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
        // The stored display column is clamped to the new columns.
        if (DisplayColumnIndex() >= ListColumnCount()) SetDisplayColumnIndex(ListColumnCount() - 1);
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
    const int record = RecordOfKey(key);
    return record >= 0 ? dc->ReadItemDisplayText(record, column) : QString();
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

}  // namespace cx
