// Editor defaults taken from a dataset field: alignment, formats, mask, length, range, precision,
// read-only and required state, large-object kind and currency, answered for the field an editor
// is bound to. Without active data every answer falls back to the neutral provider's.
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/edit/cxEdit.h"
#include "controls/edit/cxEdit_Properties.h"

#include "platform/db/DB.h"

#include <memory>

namespace cx {

class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
    explicit TcxCustomDBEditDefaultValuesProvider(platform::TPersistent* owner = nullptr);
    ~TcxCustomDBEditDefaultValuesProvider() override;

    // Neither is owned; each is forgotten when it is freed.
    platform::TDataSource* LinkedDataSource() const { return m_dataSource; }
    void SetLinkedDataSource(platform::TDataSource* source);
    platform::TField* LinkedField() const { return m_field; }
    void SetLinkedField(platform::TField* field);

    bool CanBeginEditing() const override;
    TAlignment DefaultAlignment() const override;
    TcxBlobKind DefaultBlobKind() const override;
    bool CanModifyData() const override;
    QString DefaultDisplayFormat() const override;
    QString DefaultEditFormat() const override;
    QString DefaultEditMask() const override;
    bool IsFloatValue() const override;
    int DefaultMaxLength() const override;
    double DefaultMaxValue() const override;
    double DefaultMinValue() const override;
    int DefaultPrecision() const override;
    bool DefaultReadOnly() const override;
    bool IsValueRequired() const override;
    bool IsDataLinked() const override { return true; }
    bool IsBlobValue() const override;
    bool IsCurrencyValue() const override;
    bool HasActiveData() const override;
    bool HasDisplayFormat(bool currencyCounts) const override;
    bool HasImplicitDisplayFormat() const override;
    bool HasSetTextHandler() const override;
    bool AcceptsChar(QChar c) const override;

private:
    double LimitOf(bool maximum) const;
    void Watch(platform::TComponent* old, platform::TComponent* now);

    platform::TDataSource* m_dataSource = nullptr;
    platform::TField* m_field = nullptr;
    std::unique_ptr<TcxFreeNotificator> m_notificator;
};

// A data-aware editor's link to one field of a dataset: the editor shows the field's value of the
// current record and follows every change of it; what the user enters is written to the field
// (the dataset goes into edit). For a lookup field the value is the record's key: the values of
// the field's KeyFields, which the editor's list turns into the looked-up text. The binding's
// provider answers the editor's defaults from the field, and every change of the field or the
// source reaches the editor's properties as a change of its defaults.
class TcxDBEditDataBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(TcxDBEditDataBinding, TcxEditDataBinding)
public:
    explicit TcxDBEditDataBinding(TcxCustomEdit* edit);
    ~TcxDBEditDataBinding() override;

    platform::TDataSource* DataSource() const;
    void SetDataSource(platform::TDataSource* source);
    const QString& DataField() const { return m_dataField; }
    void SetDataField(const QString& name);
    // The bound field of the open dataset (nullptr while there is none).
    platform::TField* Field() const { return m_field; }

    bool IsDataReadOnly() const override;
    platform::Variant StoredValue() const override;
    void ResetToStoredValue() override;
    bool EnterEditMode() override;
    void StoreValue(const platform::Variant& value) override;
    // Collects the editor's pending value into the field: the dataset asks for it (UpdateData)
    // before it posts or leaves the record. Raises the editor's validation error.
    void CommitPendingEdit();
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return TcxCustomDBEditDefaultValuesProvider::StaticClass();
    }

private:
    class Link;
    // Finds the field again (the dataset opened, closed or changed its fields) and tells the
    // editor's properties; then shows the field's value.
    void FieldChanged();
    void ShowFieldValue();
    TcxCustomDBEditDefaultValuesProvider& DBProvider() const;

    std::unique_ptr<Link> m_link;
    QString m_dataField;
    platform::TField* m_field = nullptr;
    bool m_writing = false;
};

}  // namespace cx
