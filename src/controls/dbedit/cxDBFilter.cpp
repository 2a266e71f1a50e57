// Dataset adapters and field utilities of the data-aware layer.
#include "controls/dbedit/cxDBFilter.h"

#include "controls/data/cxVariants.h"

#include <QScopeGuard>

namespace cx {

using namespace platform;

// ---- adapter registries ---------------------------------------------------------------------------------------

bool TcxDBAdapterList::FindAdapter(TDataSetClass dataSetClass, int& position) const
{
    // Runs from the last adapter down, so the first class-or-ancestor match is the latest adapter
    // at the highest index. While it scans, each adapter of a descendant class overwrites
    // position, so when nothing matches, position holds the lowest descendant index.
    for (int i = Count() - 1; i >= 0; --i) {
        TDataSetClass own = m_items[std::size_t(i)]->DataSetClass();
        if (dataSetClass->InheritsFrom(own)) {
            position = i;
            return true;
        }
        if (own->InheritsFrom(dataSetClass)) position = i;
    }
    return false;
}

void TcxDBAdapterList::RegisterAdapter(TDataSetClass dataSetClass, const TcxDBAdapterItem::TClass* adapterClass)
{
    int position = -1;
    // The adapter is created before the search, and it is always inserted.
    std::unique_ptr<TcxDBAdapterItem> adapter = adapterClass->Create(dataSetClass);
    // Example: with [TDataSet's adapter, D's adapter], where D descends from C, registering C
    // gives i=1, a descendant, so position is 1. Then i=0 is an ancestor and returns 0. C goes in
    // at 1, ahead of D's adapter, which stays later and so is still found first for D datasets.
    if (FindAdapter(dataSetClass, position))
        ++position;  // after the one of the class or an ancestor
    else if (position == -1)
        position = Count();  // before the first descendant's adapter otherwise
    m_items.insert(m_items.begin() + position, std::move(adapter));
}

void TcxDBAdapterList::UnregisterAdapter(TDataSetClass dataSetClass, const TcxDBAdapterItem::TClass* adapterClass)
{
    // Erasing while scanning backwards leaves the indices still to be visited unchanged, so every
    // matching duplicate is removed.
    for (int i = Count() - 1; i >= 0; --i) {
        const TcxDBAdapterItem& item = *m_items[std::size_t(i)];
        if (item.DataSetClass() == dataSetClass && item.ClassType() == adapterClass) m_items.erase(m_items.begin() + i);
    }
}

namespace {

// A process-wide registry made on first use, with TDataSet's base adapter registered.
template <class Adapter>
TcxDBAdapterList& RegistryWithBaseAdapter()
{
    // Each Adapter type has its own static, so the two registries are separate lists. The
    // initializer runs once, under C++ static initialization, and puts TDataSet's adapter at index
    // 0 before any caller sees the list.
    static TcxDBAdapterList* list = [] {
        static TcxDBAdapterList l;
        l.RegisterAdapter(TDataSet::StaticClass(), Adapter::StaticClass());
        return &l;
    }();
    return *list;
}

}  // namespace

TcxDBAdapterList& FilterOperatorAdapters() { return RegistryWithBaseAdapter<TcxDBFilterOperatorAdapter>(); }

TcxDBAdapterList& DetailFilterAdapters() { return RegistryWithBaseAdapter<TcxDBProviderDetailFilterAdapter>(); }

TcxDBFilterOperatorAdapter* FilterOperatorAdapterFor(const TDataSet* dataSet)
{
    return FilterOperatorAdapters().AdapterFor<TcxDBFilterOperatorAdapter>(dataSet);
}

void TcxDBFilterOperatorAdapter::AdjustOperatorClass(TcxFilterCriteriaItem*, const TDataSet* dataSet,
                                                     const TcxFilterOperator::TClass*& operatorClass)
{
    // Only operators of the null family are replaced; any other operator, or a missing class or
    // dataset, leaves operatorClass as given.
    if (!operatorClass || !dataSet || !operatorClass->InheritsFrom(TcxFilterNullOperator::StaticClass())) return;
    // The class name is compared in upper case, so "Query" anywhere in it matches in any letter
    // case.
    if (!dataSet->ClassName().toUpper().contains(QStringLiteral("QUERY"))) return;
    if (operatorClass->InheritsFrom(TcxFilterNotNullOperator::StaticClass()))
        operatorClass = TcxFilterSQLNotNullOperator::StaticClass();
    else
        operatorClass = TcxFilterSQLNullOperator::StaticClass();
}

bool TcxDBProviderDetailFilterAdapter::IsCurrentDetailQuery(TDataSet* dataSet, const QString& keyFieldNames, const Variant& keyValues)
{
    // With no dataset, or a dataset without params, the answer is false, and ApplyDetailParams
    // does nothing.
    TParams* params = dataSet ? dataSet->Params() : nullptr;
    if (!params) return false;
    return VariantsEqual(params->ParamValues(keyFieldNames), keyValues);
}

void TcxDBProviderDetailFilterAdapter::ApplyDetailParams(TDataSet* dataSet, const QString& keyFieldNames, bool& reopened,
                                                         const Variant& keyValues)
{
    TParams* params = dataSet ? dataSet->Params() : nullptr;
    if (!params) return;
    // When the params already hold this key, the dataset only moves to its first record; it is not
    // reopened and reopened is left untouched.
    if (IsCurrentDetailQuery(dataSet, keyFieldNames, keyValues)) {
        dataSet->First();
        return;
    }
    dataSet->DisableControls();
    // The guard re-enables controls even when opening throws. In that case reopened keeps its
    // value, because it is set only after SetActive(true) returns.
    const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
    dataSet->SetActive(false);
    // The params are set while the dataset is closed, so the reopen runs with the new key.
    params->SetParamValues(keyFieldNames, keyValues);
    dataSet->SetActive(true);
    reopened = true;
}

void TcxDBProviderDetailFilterAdapter::PositionDetail(TDataSet* dataSet, const QString& keyFieldNames, bool& reopened, bool sqlMode,
                                                      const Variant& keyValues)
{
    // Locate mode never touches reopened, and with a null dataset it does nothing.
    if (sqlMode)
        ApplyDetailParams(dataSet, keyFieldNames, reopened, keyValues);
    else if (dataSet)
        dataSet->Locate(keyFieldNames, keyValues);
}

// ---- field utilities ------------------------------------------------------------------------------------------

namespace {

bool IsIdentifier(const QString& name)
{
    if (name.isEmpty()) return false;
    // Only ASCII letters count, so a name with an accented letter gets brackets.
    auto start = [](QChar c) { return c == u'_' || (c.unicode() < 128 && c.isLetter()); };
    if (!start(name[0])) return false;
    // The loop checks the first character again; digits are allowed only after it. Example: "_id2"
    // stays as it is, while "2nd" and "Order Date" get brackets.
    for (QChar c : name)
        if (!start(c) && !(c.unicode() < 128 && c.isDigit())) return false;
    return true;
}

// Bytes, blobs through cursors, and the object types: edited only through a text handler.
bool IsObjectOrBinaryType(TFieldType type)
{
    return type == ftBytes || type == ftVarBytes || (type >= ftBlob && type <= ftCursor) || (type >= ftADT && type <= ftDataSet);
}

}  // namespace

bool IsLookupKeyEditable(const TField* field)
{
    if (!field || !field->DataSet()) return false;
    std::vector<TField*> keys;
    // Names that find no field are skipped. With KeyFields "A;X" and no field X, the answer rests
    // on A alone; it is false when none of the names is found.
    for (const QString& name : SplitFieldNames(field->KeyFields()))
        if (TField* key = field->DataSet()->FindField(name)) keys.push_back(key);
    if (keys.empty()) return false;
    for (TField* key : keys)
        if (!key->CanModify()) return false;
    return true;
}

void BracketFieldName(QString& name)
{
    // Example: "Order Date" becomes "[Order Date]"; an empty name becomes "[]", since it is not an
    // identifier.
    if (!IsIdentifier(name)) name = u'[' + name + u']';
}

Variant ReadKeyFieldValues(const std::vector<TField*>& fields)
{
    if (fields.empty()) return Variant::Null();
    // A single field's value is returned without an array around it.
    if (fields.size() == 1) return fields[0]->AsVariant();
    std::vector<Variant> values;
    for (TField* field : fields) values.push_back(field->AsVariant());
    return VarArrayOf(values);
}

void WriteKeyFieldValues(const std::vector<TField*>& fields, const Variant& values)
{
    if (fields.empty()) return;
    if (fields.size() == 1) {
        fields[0]->SetValue(values);
        return;
    }
    // With several fields, values must be an array with at least as many elements. Element i is
    // read at LowBound()+i, so an array indexed 1..3 fills fields 0..2.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(values.GetElement(int(i) + values.LowBound()));
}

QString FieldFilterName(const TField* field, bool ignoreOrigin)
{
    if (!field) return QString();
    // An Origin is returned as it is, without brackets; only the field name is bracketed.
    QString name = ignoreOrigin ? QString() : field->Origin();
    if (name.isEmpty()) {
        name = field->FieldName();
        BracketFieldName(name);
    }
    return name;
}

// Both names are upper-cased in the current default locale, so "id" and "ID" match.
bool SameFieldName(const QString& a, const QString& b) { return QLocale().toUpper(a) == QLocale().toUpper(b); }

bool CanEditFieldValue(const TField* field, bool skipKindCheck)
{
    // skipKindCheck skips only the type test; a null or unmodifiable field still gives false.
    if (!field || !field->CanModify()) return false;
    if (skipKindCheck) return true;
    // Binary and object fields are editable only when they have an OnSetText handler.
    if (IsObjectOrBinaryType(field->DataType())) return bool(field->OnSetText);
    return true;
}

bool FieldNeedsDisplayText(const TField* field, bool byDefault)
{
    // The field must not be null. A text handler or an edit mask decides before the kind checks,
    // so a boolean field with a mask gives true whatever byDefault is.
    if (field->OnGetText || !field->EditMask().isEmpty()) return true;
    if (IsObjectOrBinaryType(field->DataType()) || dynamic_cast<const TBooleanField*>(field)) return byDefault;
    if (auto* number = dynamic_cast<const TNumericField*>(field)) {
        if (!number->DisplayFormat().isEmpty() || !number->EditFormat().isEmpty()) return true;
        // A numeric field without formats: a float field answers with its currency flag, and any
        // other numeric field gives false.
        if (auto* f = dynamic_cast<const TFloatField*>(field)) return f->Currency();
        return false;
    }
    if (auto* date = dynamic_cast<const TDateTimeField*>(field)) return !date->DisplayFormat().isEmpty();
    if (auto* aggregate = dynamic_cast<const TAggregateField*>(field))
        return !aggregate->DisplayFormat().isEmpty() || aggregate->Currency();
    return false;
}

bool IsCurrencyField(const TField* field)
{
    auto* f = dynamic_cast<const TFloatField*>(field);
    return f && f->Currency() && f->DisplayFormat().isEmpty() && !f->OnGetText;
}

bool IsFieldNameList(const QString& names) { return FieldNameCount(names) > 1; }

int FieldNameCount(const QString& names) { return int(SplitFieldNames(names).size()); }

QStringList SplitFieldNameList(const QString& names) { return SplitFieldNames(names); }

Variant ReadFieldValue(const TField* field)
{
    // The field must not be null. A null wide-string field gives Null, not an empty wide value,
    // because the null test comes first.
    if (field->IsNull()) return Variant::Null();
    // Wide text stays wide, as the rows loaded outside grid mode hold it.
    if (field->DataType() == ftWideString) return Variant::FromWide(field->AsWideString());
    return field->Value();
}

void WriteFieldValue(TField* field, const Variant& value) { field->SetValue(value); }

}  // namespace cx
