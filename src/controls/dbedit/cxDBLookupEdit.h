// The lookup edit over a dataset: the list shows the records of a list dataset through a DB data
// controller, the key is the value of the key fields (KeyFieldNames) and the text shown is the
// value of a list column. Descendants supply the list control and its columns.
#pragma once

#include "controls/dbedit/cxDBData.h"
#include "controls/dbedit/cxLookupEdit.h"

namespace cx {

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
public:
    class TClass : public TcxCustomLookupEditProperties::TClass {
    public:
        using TcxCustomLookupEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)

public:
    using TcxCustomLookupEditProperties::TcxCustomLookupEditProperties;

    bool CaseSensitiveSearch() const { return m_caseSensitiveSearch; }
    void SetCaseSensitiveSearch(bool value);
    // The list controller's record key fields ("" without one).
    QString KeyFieldNames() const;
    void SetKeyFieldNames(const QString& value);
    // The list columns' field names joined with ";"; writing makes one column per name.
    QString ListFieldNames() const;
    void SetListFieldNames(const QString& value);
    int ListFieldIndex() const { return DisplayColumnIndex(); }
    void SetListFieldIndex(int value) { SetDisplayColumnIndex(value); }

    // ---- the list's columns (descendants answer)
    virtual void BeginListColumnsUpdate() {}
    virtual void EndListColumnsUpdate() {}
    virtual void AddListColumnForField(const QString& fieldName) {}
    virtual void CreateListColumnsForFieldNames(const QString& names) {}
    virtual platform::TField* ListColumnField(int index) const { return nullptr; }
    virtual QString ListColumnFieldName(int index) const { return {}; }
    virtual int ListColumnIndexOfField(const QString& name) const { return -1; }
    virtual TcxDBDataController* ListDBDataController() const { return nullptr; }

    TcxCustomDataController* ListDataController() const override { return ListDBDataController(); }
    // One key field, shown by the display column, in a free-text list or a string field: the
    // text is the key.
    bool UsesKeyAsText() const;
    bool UsesTextAsEditValue() const override;
    platform::TAlignment DefaultHorzAlignment() const override;
    int DefaultMaxLength() const override;
    Variant KeyOfRecord(int recordIndex) const override;
    int RecordOfKey(const Variant& key) const override;
    QString DisplayTextOfListKey(const Variant& key) const override;
    // For several key fields an array of Nulls, one per field.
    Variant NotFoundKeyValue() const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void Assign(const platform::TPersistent* source) override;

private:
    bool m_caseSensitiveSearch = false;
};

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
    PLATFORM_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomDBLookupEditProperties::StaticClass(); }
    TcxCustomDBLookupEditProperties& DBLookupProperties() const
    {
        return static_cast<TcxCustomDBLookupEditProperties&>(EffectiveProperties());
    }

protected:
    using TcxCustomLookupEdit::TcxCustomLookupEdit;

    // The display column's field decides which characters it takes.
    bool IsValidInputChar(QChar c) const override;
    // The key of several fields clears to an array of Nulls.
    Variant ClearedEditValue() const override;
};

}  // namespace cx
