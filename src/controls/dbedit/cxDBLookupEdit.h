// The lookup edit over a dataset: the list shows the records of a list dataset through a DB data
// controller, the key is the value of the key fields (KeyFieldNames) and the text shown is the
// value of a list column. Descendants supply the list control and its columns.
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/dbedit/cxDBData.h"
#include "controls/dbedit/cxLookupEdit.h"

#include <memory>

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
    ~TcxCustomDBLookupEditProperties() override;

    bool CaseSensitiveSearch() const { return m_caseSensitiveSearch; }
    void SetCaseSensitiveSearch(bool value);
    // The list controller's record key fields ("" without one).
    QString KeyFieldNames() const;
    void SetKeyFieldNames(const QString& value);
    // The list columns' field names joined with ";"; writing makes one column per name.
    QString ListFieldNames() const;
    void SetListFieldNames(const QString& value);
    // Grid mode: the list controller reads a window of the dataset only, texts are searched in the
    // dataset and key -> text answers are cached (the cache exists exactly while grid mode is on).
    bool GridMode() const { return m_lookupList != nullptr; }
    void SetGridMode(bool value);
    const TcxLookupList* LookupList() const { return m_lookupList.get(); }
    int ListFieldIndex() const { return DisplayColumnIndex(); }
    void SetListFieldIndex(int value) { SetDisplayColumnIndex(value); }
    void DefineProperties(platform::TFiler& filer) override;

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
    int FindRecordByText(int column, const QString& text, bool partial) const override;
    bool IsLookupItemText(const QString& text) const override;
    // In grid mode a search moves the list dataset's cursor.
    bool SearchMovesSharedData() const override { return GridMode(); }
    bool ListDataIsBeingEdited() const override;
    bool UsesIncrementalFiltering() const override;
    // Any change of the list data may change a cached text or bring a missing key.
    void ListDataChanged() override;
    // ---- the lookup field the editor is bound to, which then defines the list
    // The editor's bound field when it is a lookup field (not being freed); nullptr otherwise.
    platform::TField* LookupField() const;
    bool IsBoundToLookupField() const override { return LookupField() != nullptr; }
    // Takes the list dataset, key fields and shown field from the lookup field (or lets go of the
    // list it took), then refuses a list that is the edited dataset or one of its masters.
    void SyncWithLookupField();
    // Shows the lookup field's result field in the list.
    void EnsureLookupResultColumn();
    int DisplayColumnIndex() const override;
    void SetDisplayColumnIndex(int index) override;

    // In grid mode a lookup's moves of the list dataset also hold the list controller's grid-mode
    // notify lock and its provider's locate: other views of the dataset do not follow them.
    void LockListData() override;
    void UnlockListData() override;

    // For several key fields an array of Nulls, one per field.
    Variant NotFoundKeyValue() const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void Assign(const platform::TPersistent* source) override;

protected:
    // Every change brings the grid mode, the lookup-field binding and its result column in line
    // before the editors hear of it: a new data binding of the editor binds the list itself.
    void PropagateChange() override;
    // Raises when a lookup field defines the list and the change does not come from it.
    void CheckNotDefinedByLookupField() const;
    // The field of the editor's data binding (nullptr for an editor without one).
    platform::TField* BoundField() const;
    // Raises when `list` is the bound field's dataset or one of its masters.
    void CheckNoCircularLink(const platform::TDataSet* list) const;

private:
    void BindLookupField(platform::TField* field);
    // Empties the cache and keeps the list controller's grid mode equal to ours.
    void ApplyGridMode();
    QString LocateDisplayText(const Variant& key, bool& found) const;

    bool m_caseSensitiveSearch = false;
    std::unique_ptr<TcxLookupList> m_lookupList;
    platform::TField* m_boundLookupField = nullptr;
    std::unique_ptr<platform::TDataSource> m_lookupSource;
    std::unique_ptr<TcxFreeNotificator> m_lookupNotificator;
    bool m_syncLookup = false;
    int m_gridModeLock = 0;
    // The bound field and list dataset last checked: a change re-checks them once.
    const platform::TField* m_checkedField = nullptr;
    const platform::TDataSet* m_checkedList = nullptr;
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

public:
    // A list that moves its dataset with its focused row leaves the dataset on the record the
    // editor shows, not where browsing the open list left it.
    void PopupWindowClosed() override;
};

}  // namespace cx
