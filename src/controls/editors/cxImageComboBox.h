// The image combo box: a fixed-list combo box whose items are a description, an image index and a
// value. The link between the list and the editor runs through values: the current item is the
// first whose value matches the edit value, and choosing an item makes its value the edit value;
// the text shown is the item's description (the default description for a value without one).
#pragma once

#include "controls/edit/cxComboBox.h"
#include "controls/editors/cxImageComboBoxItems.h"

#include <vector>

namespace cx {

enum TcxImageAlign { iaLeft, iaRight };

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
public:
    class TClass : public TcxCustomComboBoxProperties::TClass {
    public:
        using TcxCustomComboBoxProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)

public:
    explicit TcxCustomImageComboBoxProperties(platform::TPersistent* owner);

    const TcxImageComboBoxItemLookup& Lookup() const { return m_lookup; }
    const std::vector<TcxImageComboBoxItem>& Items() const { return m_lookup.Items; }
    void SetItems(const std::vector<TcxImageComboBoxItem>& items);
    // Appends an item; its image is its own index when `imageCount` images cover it.
    void AddItem(const QString& description, const platform::Variant& value, int imageCount = 0);
    QString DefaultDescription() const { return m_lookup.DefaultDescription; }
    void SetDefaultDescription(const QString& value);
    int DefaultImageIndex() const { return m_lookup.DefaultImageIndex; }
    void SetDefaultImageIndex(int value);
    bool ShowDescriptions() const { return m_lookup.ShowDescriptions; }
    void SetShowDescriptions(bool value);
    TcxImageAlign ImageAlign() const { return m_imageAlign; }
    void SetImageAlign(TcxImageAlign value);
    bool MultiLineText() const { return m_multiLineText; }
    void SetMultiLineText(bool value);

    bool IsLookupItemText(const QString& text) const override;
    bool ValuesAreEqual(const Variant& a, const Variant& b) const override;
    bool FormatsDisplayValue(bool) const override { return false; }
    bool AcceptsEditValue(const Variant&, bool) const override { return true; }
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void Assign(const platform::TPersistent* source) override;

private:
    // The list rows are the descriptions.
    void ItemsChanged();

    TcxImageComboBoxItemLookup m_lookup;
    TcxImageAlign m_imageAlign = iaLeft;
    bool m_multiLineText = false;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
    PLATFORM_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
    using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
    PLATFORM_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomImageComboBoxProperties::StaticClass();
    }
    TcxCustomImageComboBoxProperties& ImageComboProperties() const
    {
        return static_cast<TcxCustomImageComboBoxProperties&>(EffectiveProperties());
    }
    // The value of the lookup's current item, Null for none.
    platform::Variant CurrentItemValue() const;

protected:
    using TcxCustomComboBox::TcxCustomComboBox;

    std::unique_ptr<TcxCustomTextEditLookupData> CreateLookupData() override;
    platform::Variant PendingEditValue() const override { return CurrentItemValue(); }
    // The shown text is not consulted: the current item decides.
    void DisplayValueToEditValue(const Variant&, Variant& editValue, bool) override { editValue = CurrentItemValue(); }
    void SyncDisplayFromEditValue() override;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
    PLATFORM_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxImageComboBoxProperties::StaticClass(); }
    TcxImageComboBoxProperties& Properties() const
    {
        return static_cast<TcxImageComboBoxProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomImageComboBox::TcxCustomImageComboBox;
};

platform::TUnitInitialization cxImageComboBoxUnit();

}  // namespace cx
