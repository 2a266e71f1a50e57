// Editor defaults taken from a dataset field: alignment, formats, mask, length, range, precision,
// read-only and required state, large-object kind and currency, answered for the field an editor
// is bound to. Without active data every answer falls back to the neutral provider's.
#pragma once

#include "controls/core/cxClasses.h"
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

}  // namespace cx
