#include "controls/editors/cxImageComboBox.h"

#include "controls/editors/cxEditorsSettings.h"

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxTextEdit_Lookup.h"

#include <QScopeGuard>

namespace cx {

using platform::TPersistent;
using platform::Variant;

namespace {

// The current item follows the edit value, never the text: two items may share a description.
class TcxImageComboBoxLookupData : public TcxCustomTextEditLookupData {
public:
    TcxImageComboBoxLookupData(IcxLookupDataOwner& owner, TcxCustomImageComboBox& edit)
        : TcxCustomTextEditLookupData(owner), m_edit(edit)
    {
    }
    // The text shows the current item (chosen, not yet the value): it stays; else the value decides.
    void SyncWithEditText() override
    {
        const int key = CurrentKey();
        if (key >= 0 && key < ItemCount() && ItemText(key) == m_edit.Text()) return;
        SyncWithValue();
    }
    void SyncWithValue()
    {
        ChangeCurrentKey(m_edit.ImageComboProperties().Lookup().IndexOfValue(m_edit.EditValue()));
    }

private:
    TcxCustomImageComboBox& m_edit;
};

}  // namespace

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomImageComboBoxProperties::TClass::EditClass() const
{
    return TcxImageComboBox::StaticClass();
}

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* owner)
    : TcxCustomComboBoxProperties(owner)
{
    SetDropDownListStyle(lsFixedList);
    SetImmediateDropDown(true);
    SetValidateOnEnter(true);
}

void TcxCustomImageComboBoxProperties::ItemsChanged()
{
    QStringList descriptions;
    descriptions.reserve(qsizetype(m_lookup.Items.size()));
    for (const TcxImageComboBoxItem& item : m_lookup.Items) descriptions.append(item.Description);
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    SetLookupItems(descriptions);
    SignalChanged();
}

void TcxCustomImageComboBoxProperties::SetItems(const std::vector<TcxImageComboBoxItem>& items)
{
    m_lookup.Items = items;
    ItemsChanged();
}

void TcxCustomImageComboBoxProperties::AddItem(const QString& description, const Variant& value, int imageCount)
{
    TcxImageComboBoxItem item;
    item.Description = description;
    item.Value = value;
    const int index = int(m_lookup.Items.size());
    item.ImageIndex = TcxImageComboBoxItemLookup::NewItemImageIndex(index, index + 1, imageCount);
    m_lookup.Items.push_back(item);
    ItemsChanged();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const QString& value)
{
    StoreEditorSetting(*this, m_lookup.DefaultDescription, value);
}

void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(int value)
{
    StoreEditorSetting(*this, m_lookup.DefaultImageIndex, value);
}

void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool value)
{
    StoreEditorSetting(*this, m_lookup.ShowDescriptions, value);
}

void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign value) { StoreEditorSetting(*this, m_imageAlign, value); }

void TcxCustomImageComboBoxProperties::SetMultiLineText(bool value) { StoreEditorSetting(*this, m_multiLineText, value); }

bool TcxCustomImageComboBoxProperties::IsLookupItemText(const QString& text) const
{
    return m_lookup.IndexOfDescription(text) >= 0;
}

bool TcxCustomImageComboBoxProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    return m_lookup.ValuesAreEqual(a, b);
}

void TcxCustomImageComboBoxProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                               bool) const
{
    displayValue = Variant(m_lookup.DisplayTextOfValue(editValue));
}

void TcxCustomImageComboBoxProperties::Assign(const TPersistent* source)
{
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomComboBoxProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomImageComboBoxProperties*>(source);
    if (!other) return;
    m_lookup = other->m_lookup;
    m_imageAlign = other->m_imageAlign;
    m_multiLineText = other->m_multiLineText;
    ItemsChanged();
}

// ---- the editor -----------------------------------------------------------------------------

std::unique_ptr<TcxCustomTextEditLookupData> TcxCustomImageComboBox::CreateLookupData()
{
    return std::make_unique<TcxImageComboBoxLookupData>(*this, *this);
}

Variant TcxCustomImageComboBox::CurrentItemValue() const
{
    const int key = LookupData() ? LookupData()->CurrentKey() : -1;
    const std::vector<TcxImageComboBoxItem>& items = ImageComboProperties().Items();
    return key >= 0 && key < int(items.size()) ? items[std::size_t(key)].Value : Variant::Null();
}

void TcxCustomImageComboBox::SyncDisplayFromEditValue()
{
    if (auto* lookup = dynamic_cast<TcxImageComboBoxLookupData*>(LookupData())) lookup->SyncWithValue();
    TcxCustomComboBox::SyncDisplayFromEditValue();
}

platform::TUnitInitialization cxImageComboBoxUnit()
{
    return {"cxImageComboBox",
            [] {
                RegisterEditorUnit(TcxImageComboBoxProperties::StaticClass(), scxSEditRepositoryImageComboBoxItem,
                                   nullptr);
            },
            [] { UnregisterEditorUnit(TcxImageComboBoxProperties::StaticClass(), nullptr); }};
}

}  // namespace cx
