// The lookup combo box: the dataset-bound lookup edit whose drop-down is a lookup DB grid that its
// properties own. The grid's columns, options and data source are the properties' ListColumns,
// ListOptions and ListSource; the grid lives exactly as long as the properties and is lent to an
// editor's popup window while it is open.
#pragma once

#include "controls/dbedit/cxDBEdit.h"
#include "controls/dbedit/cxDBLookupEdit.h"
#include "controls/dbedit/cxLookupDBGrid.h"

#include <memory>

namespace cx {

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
public:
    class TClass : public TcxCustomDBLookupEditProperties::TClass {
    public:
        using TcxCustomDBLookupEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)

public:
    explicit TcxLookupComboBoxProperties(platform::TPersistent* owner);
    ~TcxLookupComboBoxProperties() override;

    TcxLookupDBGridColumns& ListColumns() const { return m_grid->DBColumns(); }
    // The columns are copied; the display column is clamped to them.
    void SetListColumns(const TcxLookupGridColumns& columns);
    TcxLookupDBGridOptions& ListOptions() const { return m_grid->DBOptions(); }
    void SetListOptions(const TcxLookupGridOptions& options) { m_grid->SetOptions(options); }
    platform::TDataSource* ListSource() const { return m_grid->DataSource(); }
    void SetListSource(platform::TDataSource* source);

    TcxCustomLookupGrid* ListGrid() const override { return m_grid.get(); }
    TcxCustomLookupDBGrid& ListDBGrid() const { return *m_grid; }
    int ListColumnCount() const override { return m_grid->Columns().Count(); }
    int ListColumnsWidth() const override;
    int FitListHeight(int height) const override { return m_grid->FitHeightToRows(height); }
    int ListHeightForRows(int rows) const override { return m_grid->GridHeightOfRows(rows); }
    bool ListHitTest(const TPoint& clientPoint) const override { return m_grid->IsRowAtPoint(clientPoint); }
    void SetListEvents(TcxLookupListEvents events) override;
    void ApplyListAppearance(TcxLookAndFeel& lookAndFeel, platform::TColor color, const platform::TFont& font) override;
    void ListShown() override { TcxCustomLookupGrid::ResetMousePosition(); }
    void ShowFocusedListRow() override { m_grid->MakeFocusedRowVisible(); }
    void ReleaseListMouse() override { m_grid->SetMouseCapture(false); }

    void BeginListColumnsUpdate() override { m_grid->BeginGridUpdate(); }
    void EndListColumnsUpdate() override { m_grid->EndGridUpdate(); }
    // A first column for the field unless a column shows it already (letter case ignored).
    void AddListColumnForField(const QString& fieldName) override;
    void CreateListColumnsForFieldNames(const QString& names) override { m_grid->CreateColumnsForFieldNames(names); }
    platform::TField* ListColumnField(int index) const override;
    QString ListColumnFieldName(int index) const override;
    int ListColumnIndexOfField(const QString& name) const override;
    TcxDBDataController* ListDBDataController() const override { return &m_grid->DBDataController(); }

    void Assign(const platform::TPersistent* source) override;
    // The columns before the key fields and the display column.
    void DefineProperties(platform::TFiler& filer) override;

private:
    void ListOptionsChanged() { SignalChanged(); }

    std::unique_ptr<TcxCustomLookupDBGrid> m_grid;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
    PLATFORM_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxLookupComboBoxProperties::StaticClass(); }
    TcxLookupComboBoxProperties& ComboBoxProperties() const
    {
        return static_cast<TcxLookupComboBoxProperties&>(EffectiveProperties());
    }

protected:
    using TcxCustomDBLookupEdit::TcxCustomDBLookupEdit;
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
    PLATFORM_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
public:
    TcxLookupComboBoxProperties& Properties() const
    {
        return static_cast<TcxLookupComboBoxProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomLookupComboBox::TcxCustomLookupComboBox;
};

// The lookup combo box bound to a dataset field: it shows the field of the current record and
// writes the chosen key to it. Bound to a lookup field, the field defines the list.
class TcxDBLookupComboBox : public TcxCustomLookupComboBox {
    PLATFORM_CLASS(TcxDBLookupComboBox, TcxCustomLookupComboBox)
public:
    TcxLookupComboBoxProperties& Properties() const
    {
        return static_cast<TcxLookupComboBoxProperties&>(TcxCustomEdit::Properties());
    }
    TcxDBEditDataBinding& DBDataBinding() const { return static_cast<TcxDBEditDataBinding&>(DataBinding()); }
    TcxEditDataBindingClass DataBindingClass() const override { return TcxDBEditDataBinding::StaticClass(); }

protected:
    using TcxCustomLookupComboBox::TcxCustomLookupComboBox;
};

// A lookup combo box as a filter field: it filters by the key and shows the record's text; equal,
// not equal, in the list and not in the list are its operators.
class TcxFilterLookupComboBoxHelper : public TcxFilterComboBoxHelper {
public:
    class TClass : public TcxFilterComboBoxHelper::TClass {
    public:
        using TcxFilterComboBoxHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
        // A list that a lookup field defines needs the field's binding.
        bool KeepsDefaultValuesProvider(const TcxCustomEditProperties& source) const override;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        // Any key is a filter value as it is.
        bool AcceptsFilterValue(TcxValueTypeClass, Variant&) const override { return true; }
    };
    PLATFORM_CLASS(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)
};

// Start-up registers the lookup combo box's properties with its filter helper; finalization takes
// them out again.
platform::TUnitInitialization cxDBLookupComboBoxUnit();

}  // namespace cx
