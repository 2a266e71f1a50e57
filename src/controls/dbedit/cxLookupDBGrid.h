// The lookup grid over a dataset: rows come from a TDataSource through the DB data controller,
// columns are bound to fields by name and take their caption, width and editor from the field.
#pragma once

#include "controls/dbedit/cxDBData.h"
#include "controls/dbedit/cxDBEdit.h"
#include "controls/dbedit/cxLookupGrid.h"

#include <QStringList>

namespace cx {

class TcxCustomLookupDBGrid;

// A DB column's defaults come from its field, except that its display format counts as defined
// when the data keeps the column's text.
class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
    PLATFORM_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
    explicit TcxLookupDBGridDefaultValuesProvider(const TcxLookupGridColumn* column = nullptr) : m_column(column) {}
    bool HasDisplayFormat(bool) const override { return m_column && m_column->IsTextStored(); }

private:
    const TcxLookupGridColumn* m_column;  // the owning column
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
    PLATFORM_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
public:
    using TcxLookupGridColumn::TcxLookupGridColumn;

    // Kept by the data controller for the column's item: set it once the column is in a grid.
    QString FieldName() const;
    void SetFieldName(const QString& value);
    // The dataset's field of that name; nullptr without one.
    platform::TField* Field() const;
    // The field's display name, else FieldName.
    QString DefaultColumnCaption() const override;
    // The editor registered for the field's kind and type.
    TcxEditRepositoryItem* DefaultColumnRepositoryItem() const override;
    // From the field's display width in the column font (and the caption's header width); 64
    // without a field.
    int DefaultColumnWidth() const override;
    void Assign(const platform::TPersistent* source) override;
    // The field first: the column's defaults follow it.
    void DefineProperties(platform::TFiler& filer) override;
    // The defaults provider follows the column's current field.
    void RelinkDefaultValuesProvider();

protected:
    std::unique_ptr<TcxCustomEditDefaultValuesProvider> NewDefaultValuesProvider() const override;

private:
    TcxDBDataController* DBController() const;
};

// The columns of a dataset-bound grid, typed.
class TcxLookupDBGridColumns : public TcxLookupGridColumns {
    PLATFORM_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
public:
    using TcxLookupGridColumns::TcxLookupGridColumns;
    TcxLookupDBGridColumn* Column(int index) const { return static_cast<TcxLookupDBGridColumn*>(Items(index)); }
    TcxLookupDBGridColumn* AddColumn() { return static_cast<TcxLookupDBGridColumn*>(Add()); }
    // The first column bound to the field name (compared without case); nullptr without one.
    TcxLookupDBGridColumn* ColumnByFieldName(const QString& name) const;
};

class TcxLookupDBGridOptions : public TcxLookupGridOptions {
    PLATFORM_CLASS(TcxLookupDBGridOptions, TcxLookupGridOptions)
public:
    using TcxLookupGridOptions::TcxLookupGridOptions;
    // The data-mode controller's SyncMode; false and ignored without a grid.
    bool SyncMode() const;
    void SetSyncMode(bool value);
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
};

// Neither follows nor creates the dataset's current record by itself (the grid sets it so).
class TcxLookupGridDBDataController : public TcxDBDataController {
    PLATFORM_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
public:
    explicit TcxLookupGridDBDataController(TcxCustomLookupDBGrid* grid);
    TObject* ItemAt(int itemIndex) const override;
    // The columns' fields alone: the field list's own count takes a bound key field for an item
    // outside grid mode, and a bound column's field for an internal one in grid mode.
    int ItemCount() const override;

protected:
    void SequencedScrolled() override;

private:
    TcxCustomLookupDBGrid* m_grid;
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
    PLATFORM_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
public:
    TcxDBDataController& DBDataController() const { return static_cast<TcxDBDataController&>(DataController()); }
    TcxLookupDBGridOptions& DBOptions() const { return static_cast<TcxLookupDBGridOptions&>(Options()); }
    TcxLookupDBGridColumns& DBColumns() const { return static_cast<TcxLookupDBGridColumns&>(Columns()); }
    TcxLookupDBGridColumn* DBColumn(int index) const { return DBColumns().Column(index); }
    TcxLookupDBGridColumn* ColumnByFieldName(const QString& name) const { return DBColumns().ColumnByFieldName(name); }

    platform::TDataSource* DataSource() const { return DBDataController().LinkedDataSource(); }
    void SetDataSource(platform::TDataSource* value) { DBDataController().SetLinkedDataSource(value); }
    QString KeyFieldNames() const { return DBDataController().RecordKeyFieldNames(); }
    void SetKeyFieldNames(const QString& value) { DBDataController().SetRecordKeyFieldNames(value); }

    // Inside one grid update, a new column per name.
    virtual void AddColumnsForFieldNames(const QStringList& names);
    // The columns are replaced by one per ";"-separated field name.
    void CreateColumnsForFieldNames(const QString& names);

    const platform::TCollectionItem::TClass* GridColumnClass() const override { return TcxLookupDBGridColumn::StaticClass(); }
    void HandleDataChanged() override;
    // Whether the vertical bar follows the dataset's position (grid mode over a sequenced dataset).
    bool ScrollsByDataSetPosition() const;

protected:
    using TcxCustomLookupGrid::TcxCustomLookupGrid;
    std::unique_ptr<TcxCustomDataController> NewGridDataController() override;
    std::unique_ptr<TcxLookupGridOptions> NewGridOptions() override;
    std::unique_ptr<TcxLookupGridColumns> NewGridColumns() override;
    void FillScrollBarsParameters() override;
    void ScrollContent(TScrollBarKind kind, TScrollCode code, int& position) override;
};

class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
    PLATFORM_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)
protected:
    using TcxCustomLookupDBGrid::TcxCustomLookupDBGrid;
};

}  // namespace cx
