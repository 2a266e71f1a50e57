// Dataset adapters and field utilities of the data-aware layer.
//
// An adapter registry maps a dataset class to an adapter object, so that behaviour that depends on
// the kind of dataset (a query, a table, a memory dataset) is plugged in per class: the most
// specific class wins, and for one class the latest registration.
#pragma once

#include "controls/data/cxFilter.h"

#include "platform/Classes.h"
#include "platform/Variants.h"
#include "platform/db/DB.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace cx {

using platform::TDataSet;
using platform::TField;

using TDataSetClass = const platform::TObject::TClass*;

class TcxDBAdapterItem : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxDBAdapterItem>(TDataSetClass)>;
    PLATFORM_CLASS(TcxDBAdapterItem, TObject)

public:
    explicit TcxDBAdapterItem(TDataSetClass dataSetClass) : m_dataSetClass(dataSetClass) {}  // CreateForDataSetClass
    TDataSetClass DataSetClass() const { return m_dataSetClass; }

private:
    TDataSetClass m_dataSetClass;
};

class TcxDBAdapterList {
public:
    TcxDBAdapterList() = default;
    TcxDBAdapterList(const TcxDBAdapterList&) = delete;
    TcxDBAdapterList& operator=(const TcxDBAdapterList&) = delete;
    virtual ~TcxDBAdapterList() = default;

    // Scans from the end: True with the position of the adapter for the class or an ancestor;
    // False with the position of the lowest adapter of a descendant (or what the caller put in).
    virtual bool FindAdapter(TDataSetClass dataSetClass, int& position) const;
    virtual void RegisterAdapter(TDataSetClass dataSetClass, const TcxDBAdapterItem::TClass* adapterClass);
    // Frees every adapter of exactly that dataset class and exactly that adapter class.
    virtual void UnregisterAdapter(TDataSetClass dataSetClass, const TcxDBAdapterItem::TClass* adapterClass);

    int Count() const { return int(m_items.size()); }
    TcxDBAdapterItem* AdapterAt(int index) const { return m_items.at(std::size_t(index)).get(); }
    void ClearAdapters() { m_items.clear(); }
    // The adapter for the dataset's class narrowed to T; nullptr for no dataset or no match.
    template <class T>
    T* AdapterFor(const TDataSet* dataSet) const
    {
        int position = -1;
        if (!dataSet || !FindAdapter(dataSet->ClassType(), position)) return nullptr;
        return dynamic_cast<T*>(AdapterAt(position));
    }

private:
    std::vector<std::unique_ptr<TcxDBAdapterItem>> m_items;
};

// IS NULL / IS NOT NULL in the filter text of SQL datasets.
class TcxFilterSQLNullOperator : public TcxFilterNullOperator {
    PLATFORM_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
public:
    using TcxFilterNullOperator::TcxFilterNullOperator;
    QString Symbol() override { return QStringLiteral("IS"); }
};
class TcxFilterSQLNotNullOperator : public TcxFilterNotNullOperator {
    PLATFORM_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
public:
    using TcxFilterNotNullOperator::TcxFilterNotNullOperator;
    QString Symbol() override { return QStringLiteral("IS NOT"); }
};

class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
    PLATFORM_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
public:
    using TcxDBAdapterItem::TcxDBAdapterItem;
    // Null and not-null operators take their SQL form for datasets whose class name says QUERY.
    virtual void AdjustOperatorClass(TcxFilterCriteriaItem* item, const TDataSet* dataSet,
                                     const TcxFilterOperator::TClass*& operatorClass);
};

// Brings a detail dataset to the records of a master key: by re-opening it with the key as its
// parameters (SQL mode) or by locating.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
    PLATFORM_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
public:
    using TcxDBAdapterItem::TcxDBAdapterItem;
    virtual bool IsCurrentDetailQuery(TDataSet* dataSet, const QString& keyFieldNames, const Variant& keyValues);
    virtual void ApplyDetailParams(TDataSet* dataSet, const QString& keyFieldNames, bool& reopened, const Variant& keyValues);
    virtual void PositionDetail(TDataSet* dataSet, const QString& keyFieldNames, bool& reopened, bool sqlMode,
                                const Variant& keyValues);
};

// The process-wide registries, made on first use with TDataSet's base adapter registered.
TcxDBAdapterList& FilterOperatorAdapters();
TcxDBAdapterList& DetailFilterAdapters();
TcxDBFilterOperatorAdapter* FilterOperatorAdapterFor(const TDataSet* dataSet);

// ---- field utilities ------------------------------------------------------------------------------------------

// A lookup field's key fields exist and can all be modified.
bool IsLookupKeyEditable(const TField* field);
// A name that is not an identifier is written in square brackets.
void BracketFieldName(QString& name);
// No fields: Null; one: its value; several: a variant array [0..n-1].
Variant ReadKeyFieldValues(const std::vector<TField*>& fields);
void WriteKeyFieldValues(const std::vector<TField*>& fields, const Variant& values);
// The field's Origin unless origins are ignored; else (or when empty) its bracketed name.
QString FieldFilterName(const TField* field, bool ignoreOrigin);
bool SameFieldName(const QString& a, const QString& b);
bool CanEditFieldValue(const TField* field, bool skipKindCheck);
bool FieldNeedsDisplayText(const TField* field, bool byDefault);
// A currency number field without its own display format or text handler.
bool IsCurrencyField(const TField* field);
bool IsFieldNameList(const QString& names);
int FieldNameCount(const QString& names);
QStringList SplitFieldNameList(const QString& names);
Variant ReadFieldValue(const TField* field);
void WriteFieldValue(TField* field, const Variant& value);

}  // namespace cx
