// The lookup grid over a dataset.
#include "controls/dbedit/cxLookupDBGrid.h"

#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/edit/cxEdit_Streaming.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

using namespace platform;

// ---- column ----------------------------------------------------------------------------------

TcxDBDataController* TcxLookupDBGridColumn::DBController() const
{
    // Answers nullptr when the column has no grid. The cast assumes that any grid owning this
    // column is a TcxCustomLookupDBGrid.
    TcxCustomLookupGrid* grid = Grid();
    return grid ? &static_cast<TcxCustomLookupDBGrid*>(grid)->DBDataController() : nullptr;
}

QString TcxLookupDBGridColumn::FieldName() const
{
    TcxDBDataController* controller = DBController();
    // The field name is kept by the data controller per item index, not by the column, so a column
    // without a grid reads as an empty name.
    return controller ? controller->ItemFieldName(Index()) : QString();
}

void TcxLookupDBGridColumn::SetFieldName(const QString& value)
{
    // Without a grid the value is dropped: nothing stores it for later.
    if (TcxDBDataController* controller = DBController()) {
        controller->ChangeItemFieldName(Index(), value);
        // The provider is relinked after the controller has taken the new name, so it points at
        // the field that name now resolves to.
        RelinkDefaultValuesProvider();
        ColumnChanged();
    }
}

TField* TcxLookupDBGridColumn::Field() const
{
    TcxDBDataController* controller = DBController();
    return controller ? controller->ItemField(Index()) : nullptr;
}

QString TcxLookupDBGridColumn::DefaultColumnCaption() const
{
    TField* field = Field();
    // Uses the dataset field's display name once the field resolves, else the raw field name.
    return field ? field->DisplayName() : FieldName();
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::DefaultColumnRepositoryItem() const
{
    // An unresolved field passes nullptr, which ItemForField answers with the first default item.
    return FieldTypeDefaultItems().ItemForField(Field());
}

int TcxLookupDBGridColumn::DefaultColumnWidth() const
{
    TField* field = Field();
    TcxCustomLookupGrid* grid = Grid();
    int width = TcxLookupGridColumn::DefaultColumnWidth();
    if (field && grid) {
        TcxCanvas& canvas = grid->Canvas();
        // The column font is assigned first so that the digit width is measured in the font the
        // column draws with.
        canvas.AssignFont(*ColumnFont());
        // This is the width of one "0" times the field's DisplayWidth, plus 4. For example, 7 px
        // per digit and a DisplayWidth of 10 give 74.
        width = canvas.WidthOfText(QStringLiteral("0")) * field->DisplayWidth() + 4;
        if (grid->Options().ShowHeader())
            width = std::max(width, grid->GridLookAndFeelPainter()->HeaderWidthForText(canvas, cxBordersAllSides, Caption(),
                                                                                       grid->ViewInfo().HeaderFont()));
    }
    // Clamping runs in every case, including the inherited default used when there is no field or
    // no grid.
    ClampColumnWidth(width);
    return width;
}

void TcxLookupDBGridColumn::DefineProperties(platform::TFiler& filer)
{
    const QString fieldName = FieldName();
    // The name is written only when it is not empty. Reading it back goes through SetFieldName, so
    // it takes effect only once the column has a grid.
    DefineString(filer, "FieldName", fieldName, !fieldName.isEmpty(), [this](const QString& v) { SetFieldName(v); });
    TcxLookupGridColumn::DefineProperties(filer);
}

void TcxLookupDBGridColumn::Assign(const TPersistent* source)
{
    // The field name is copied only from another DB column. It is set before the base Assign runs.
    if (const auto* other = dynamic_cast<const TcxLookupDBGridColumn*>(source)) SetFieldName(other->FieldName());
    TcxLookupGridColumn::Assign(source);
}

std::unique_ptr<TcxCustomEditDefaultValuesProvider> TcxLookupDBGridColumn::NewDefaultValuesProvider() const
{
    auto provider = std::make_unique<TcxLookupDBGridDefaultValuesProvider>(this);
    // The new provider is linked to the field as it resolves now, and RelinkDefaultValuesProvider
    // keeps it current later.
    provider->SetLinkedField(Field());
    return provider;
}

void TcxLookupDBGridColumn::RelinkDefaultValuesProvider()
{
    // The cast relies on the provider being the TcxLookupDBGridDefaultValuesProvider made by
    // NewDefaultValuesProvider.
    static_cast<TcxCustomDBEditDefaultValuesProvider&>(DefaultValuesProvider()).SetLinkedField(Field());
}

// ---- options ---------------------------------------------------------------------------------

bool TcxLookupDBGridOptions::SyncMode() const
{
    // Without a grid this reads as false.
    return Grid() && static_cast<TcxCustomLookupDBGrid*>(Grid())->DBDataController().DataModeSettings().SyncMode();
}

void TcxLookupDBGridOptions::SetSyncMode(bool value)
{
    // Without a grid the value is ignored.
    if (Grid()) static_cast<TcxCustomLookupDBGrid*>(Grid())->DBDataController().DataModeSettings().SetSyncMode(value);
}

void TcxLookupDBGridOptions::DefineProperties(platform::TFiler& filer)
{
    TcxLookupGridOptions::DefineProperties(filer);
    // Written only when true, because false is what NewGridDataController sets.
    DefineBoolean(filer, "SyncMode", SyncMode(), SyncMode(), [this](bool v) { SetSyncMode(v); });
}

void TcxLookupDBGridOptions::Assign(const TPersistent* source)
{
    TcxCustomLookupGrid* grid = Grid();
    if (grid) grid->BeginGridUpdate();
    // The scope guard closes the update even if an Assign below throws, keeping BeginGridUpdate
    // and EndGridUpdate paired.
    const auto end = qScopeGuard([grid] {
        if (grid) grid->EndGridUpdate();
    });
    TcxLookupGridOptions::Assign(source);
    if (const auto* other = dynamic_cast<const TcxLookupDBGridOptions*>(source)) SetSyncMode(other->SyncMode());
}

// ---- data controller -------------------------------------------------------------------------

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TcxCustomLookupDBGrid* grid)
    : TcxDBDataController(grid), m_grid(grid)
{
}

TObject* TcxLookupGridDBDataController::ItemAt(int itemIndex) const { return m_grid->ItemColumn(itemIndex); }

// Counts only the fields that are linked to an item (a column), not every field the controller
// holds.
int TcxLookupGridDBDataController::ItemCount() const
{
    int count = 0;
    for (int i = 0; i < m_fields->FieldCount(); ++i)
        if (m_fields->FieldAt(i)->Item()) ++count;
    return count;
}

// The dataset moved on its own, so the scroll bars are recomputed to show the new record number.
void TcxLookupGridDBDataController::SequencedScrolled() { m_grid->RecalculateScrollBars(); }

// ---- grid ------------------------------------------------------------------------------------

std::unique_ptr<TcxCustomDataController> TcxCustomLookupDBGrid::NewGridDataController()
{
    // Set once the controller is whole: the data-mode settings reach its provider.
    auto controller = TcxCustomDataController::Create<TcxLookupGridDBDataController>(this);
    controller->DataModeSettings().SetSyncMode(false);
    controller->DataModeSettings().SetSyncInsertedRecord(false);
    return controller;
}

std::unique_ptr<TcxLookupGridOptions> TcxCustomLookupDBGrid::NewGridOptions()
{
    return std::make_unique<TcxLookupDBGridOptions>(this);
}

TcxLookupDBGridColumn* TcxLookupDBGridColumns::ColumnByFieldName(const QString& name) const
{
    // The comparison ignores case and answers the first match, or nullptr when no column has that
    // name.
    for (int i = 0; i < Count(); ++i)
        if (Column(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0) return Column(i);
    return nullptr;
}

std::unique_ptr<TcxLookupGridColumns> TcxCustomLookupDBGrid::NewGridColumns()
{
    return std::make_unique<TcxLookupDBGridColumns>(this, GridColumnClass());
}

void TcxCustomLookupDBGrid::AddColumnsForFieldNames(const QStringList& names)
{
    BeginGridUpdate();
    const auto end = qScopeGuard([this] { EndGridUpdate(); });
    // All the columns are added inside one grid update. Each new column is given its name through
    // SetFieldName, which needs the grid it was just added to.
    for (const QString& name : names) static_cast<TcxLookupDBGridColumn*>(Columns().AddColumn())->SetFieldName(name);
}

void TcxCustomLookupDBGrid::CreateColumnsForFieldNames(const QString& names)
{
    BeginGridUpdate();
    const auto end = qScopeGuard([this] { EndGridUpdate(); });
    // Clearing and adding share this outer update, so the grid never goes through an update with
    // no columns in between.
    Columns().Clear();
    AddColumnsForFieldNames(SplitFieldNames(names));
}

void TcxCustomLookupDBGrid::HandleDataChanged()
{
    // Fields may have been rebuilt, so every column's provider is relinked before the base class
    // reacts to the change.
    for (int i = 0; i < Columns().Count(); ++i) DBColumn(i)->RelinkDefaultValuesProvider();
    TcxCustomLookupGrid::HandleDataChanged();
}

bool TcxCustomLookupDBGrid::ScrollsByDataSetPosition() const
{
    TDataSet* dataSet = DBDataController().DataSet();
    // This holds only in grid mode on a sequenced dataset; otherwise the inherited row-based
    // scrolling applies.
    return DataController().InGridMode() && dataSet && dataSet->IsSequenced();
}

void TcxCustomLookupDBGrid::FillScrollBarsParameters()
{
    if (!ScrollsByDataSetPosition()) {
        TcxCustomLookupGrid::FillScrollBarsParameters();
        return;
    }
    const int fully = ViewInfo().FullyVisibleRowCount();
    TcxDBDataController& dc = DBDataController();
    SetScrollBarData(sbHorizontal, 0, 0, 0, 1, 1, true, true);
    // The range runs 0 to records + fully − 2, with the page set to the fully visible rows. With
    // 100 records and 10 visible rows the max is 108, so the thumb reaches 99, which is record
    // 100. Record numbers start at 1 and thumb positions at 0.
    SetScrollBarData(sbVertical, 0, dc.DataSetRecordCount() + fully - 2, dc.DataSetRecNo() - 1, fully, 1, true, true);
}

void TcxCustomLookupDBGrid::ScrollContent(TScrollBarKind kind, TScrollCode code, int& position)
{
    if (kind != sbVertical || !ScrollsByDataSetPosition()) {
        TcxCustomLookupGrid::ScrollContent(kind, code, position);
        return;
    }
    TcxDBDataController& dc = DBDataController();
    switch (code) {
    case scLineUp: FocusNextRow(false); break;
    case scLineDown: FocusNextRow(true); break;
    case scPageUp: FocusPageUp(); break;
    case scPageDown: FocusPageDown(); break;
    // The thumb position is 0-based and RecNo is 1-based, hence the + 1.
    case scPosition: dc.SetDataSetRecNo(position + 1); break;
    // The thumb follows the mouse; the record is taken when the thumb is let go.
    case scTrack: return;
    default: break;
    }
    // The position is written back from the record the dataset actually reached, which can differ
    // from what was asked for.
    position = dc.DataSetRecNo() - 1;
}

}  // namespace cx
