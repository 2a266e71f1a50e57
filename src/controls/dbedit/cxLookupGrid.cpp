// The lookup grid control, its columns, options and data controller.
#include "controls/dbedit/cxLookupGrid.h"

#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "platform/Keys.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace cx {

using namespace platform;

namespace {

// Grid change flags: bit 1 columns and options; bits 2 and 4 recalculate too.
constexpr std::uint8_t kLayoutChange = 1;
constexpr unsigned kAutoScrollInterval = 50;

// The last mouse position every lookup grid saw, in screen coordinates.
TPoint& LastMousePosition()
{
    // Shared by every grid and starting off-screen at (-1, -1); MouseMove drops any move whose
    // screen point equals it, and ResetMousePosition stores the current cursor so a following move
    // at the same spot is dropped too.
    static TPoint position{-1, -1};
    return position;
}

}  // namespace

// ---- column ----------------------------------------------------------------------------------

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* collection) : TcxInterfacedCollectionItem(collection) {}

// Unhooks the column from its repository item so the item cannot notify a destroyed column.
TcxLookupGridColumn::~TcxLookupGridColumn()
{
    if (m_repositoryItem) m_repositoryItem->RemoveListener(this);
    m_repositoryItem = nullptr;
}

TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const
{
    // A column outside a TcxLookupGridColumns collection has no grid, and every grid-backed getter
    // below then returns its empty default.
    auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
    return columns ? columns->Grid() : nullptr;
}

void TcxLookupGridColumn::SetCaption(const QString& value)
{
    m_caption = value;
    m_captionAssigned = true;
    ColumnChanged();
}

// An unassigned width is computed on each read and raised to the minimum, e.g. a default of 15
// with MinWidth 20 reads as 20.
int TcxLookupGridColumn::Width() const
{
    if (m_widthAssigned) return m_width;
    int width = DefaultColumnWidth();
    ClampColumnWidth(width);
    return width;
}

void TcxLookupGridColumn::SetWidth(int value)
{
    ClampColumnWidth(value);
    m_width = value;
    m_widthAssigned = true;
    ColumnChanged();
}

void TcxLookupGridColumn::ClampColumnWidth(int& width) const { width = std::max(width, m_minWidth); }

void TcxLookupGridColumn::SetMinWidth(int value)
{
    // Negative minimums become 0; an assigned width below the new minimum is raised to it, while
    // an unassigned width is clamped on read in Width().
    value = std::max(value, 0);
    if (value == m_minWidth) return;
    m_minWidth = value;
    if (m_widthAssigned && m_width < m_minWidth) m_width = m_minWidth;
    ColumnChanged();
}

void TcxLookupGridColumn::SetFixed(bool value)
{
    if (value == m_fixed) return;
    m_fixed = value;
    ColumnChanged();
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment value)
{
    if (value == m_headerAlignment) return;
    m_headerAlignment = value;
    ColumnChanged();
}

void TcxLookupGridColumn::SetSorting(bool value)
{
    if (value == m_sorting) return;
    m_sorting = value;
    ColumnChanged();
}

// Sort order is kept by the data controller under the column's index, not in the column, so it
// follows the index; with no grid it reads soNone.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() const
{
    TcxCustomLookupGrid* grid = Grid();
    return grid ? grid->DataController().ItemSortOrder(Index()) : soNone;
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder value)
{
    // With no grid the requested order is dropped.
    if (TcxCustomLookupGrid* grid = Grid()) grid->DataController().ChangeItemSortOrder(Index(), value);
}

void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* value)
{
    if (value == m_repositoryItem) return;
    if (m_repositoryItem) m_repositoryItem->RemoveListener(this);
    m_repositoryItem = value;
    if (m_repositoryItem) m_repositoryItem->AddListener(this);
    ColumnChanged();
}

TcxEditRepositoryItem* TcxLookupGridColumn::EffectiveRepositoryItem() const
{
    // An explicit item wins; otherwise the fallback chain below is used.
    return m_repositoryItem ? m_repositoryItem : FallbackRepositoryItem();
}

TcxEditRepositoryItem* TcxLookupGridColumn::DefaultColumnRepositoryItem() const
{
    return ValueTypeDefaultItems().FirstDefaultEntryItem();
}

TcxEditRepositoryItem* TcxLookupGridColumn::FallbackRepositoryItem() const
{
    // The value type's default entry is preferred; only when there is none does the column build
    // its own text item, once, and keep ownership of it.
    if (TcxEditRepositoryItem* item = DefaultColumnRepositoryItem()) return item;
    if (!m_ownTextItem) m_ownTextItem = std::make_unique<TcxEditRepositoryTextItem>();
    return m_ownTextItem.get();
}

TcxCustomEditDefaultValuesProvider& TcxLookupGridColumn::DefaultValuesProvider() const
{
    // Created on first request and reused afterwards; subclasses choose the provider through
    // NewDefaultValuesProvider.
    if (!m_provider) m_provider = NewDefaultValuesProvider();
    return *m_provider;
}

std::unique_ptr<TcxCustomEditDefaultValuesProvider> TcxLookupGridColumn::NewDefaultValuesProvider() const
{
    return std::make_unique<TcxLookupGridDefaultValuesProvider>(this);
}

bool TcxLookupGridColumn::IsTextStored() const
{
    TcxCustomLookupGrid* grid = Grid();
    if (!grid) return false;
    TcxCustomDataController& data = grid->DataController();
    // The index test keeps the controller from being asked about a column it has not registered
    // yet.
    return Index() < data.ItemCount() && data.IsItemTextStored(Index());
}

TcxValueTypeClass TcxLookupGridColumn::ColumnValueTypeClass() const
{
    TcxCustomLookupGrid* grid = Grid();
    return grid ? grid->DataController().ItemValueTypeClass(Index()) : nullptr;
}

void TcxLookupGridColumn::SetColumnValueTypeClass(TcxValueTypeClass value)
{
    if (TcxCustomLookupGrid* grid = Grid()) grid->DataController().ChangeItemValueTypeClass(Index(), value);
}

TFont* TcxLookupGridColumn::ColumnFont() const
{
    TcxCustomLookupGrid* grid = Grid();
    return grid ? grid->ViewInfo().ContentFont() : nullptr;
}

bool TcxLookupGridColumn::IsLastColumn() const { return Collection() && Index() == Collection()->Count() - 1; }

// Resets only the column's own display settings to the same defaults DefineProperties stores
// against; repository item, sort order and value type stay as they are.
void TcxLookupGridColumn::RestoreColumnDefaults()
{
    m_captionAssigned = false;
    m_caption.clear();
    m_widthAssigned = false;
    m_headerAlignment = taLeftJustify;
    m_minWidth = 20;
    m_fixed = false;
    m_sorting = true;
    ColumnChanged();
}

void TcxLookupGridColumn::DefineProperties(platform::TFiler& filer)
{
    using C = TcxLookupGridColumn;
    TcxInterfacedCollectionItem::DefineProperties(filer);
    // Caption is written only when assigned, and reading it back through SetCaption marks it
    // assigned again.
    DefineString(filer, "Caption", m_caption, m_captionAssigned, [this](const QString& v) { SetCaption(v); });
    // The least width before the width it bounds.
    TcxStoredSettings<C>(filer, *this)
        .Add("Fixed", &C::Fixed, &C::SetFixed, false)
        .AddEnum("HeaderAlignment", &C::HeaderAlignment, &C::SetHeaderAlignment, platform::taLeftJustify, platform::taCenter)
        .Add("MinWidth", &C::MinWidth, &C::SetMinWidth, 20)
        .Add("Sorting", &C::Sorting, &C::SetSorting, true)
        .AddEnum("SortOrder", &C::SortOrder, &C::SetSortOrder, soNone, soDescending);
    // Written only when assigned, so an unassigned width keeps following the default after a
    // reload.
    DefineInteger(filer, "Width", m_width, m_widthAssigned, [this](int v) { SetWidth(v); });
}

void TcxLookupGridColumn::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxLookupGridColumn*>(source);
    if (!other) {
        TcxInterfacedCollectionItem::Assign(source);
        return;
    }
    // Locking the collection also locks the grid through TcxLookupGridColumns::BeginUpdate, so the
    // setters below lead to one relayout; the guard unlocks even if a setter throws.
    TCollection* collection = Collection();
    if (collection) collection->BeginUpdate();
    const auto end = qScopeGuard([collection] {
        if (collection) collection->EndUpdate();
    });
    // Resetting first makes a caption or width the source never assigned become unassigned here
    // rather than keeping this column's old value.
    RestoreColumnDefaults();
    if (other->m_captionAssigned) SetCaption(other->m_caption);
    SetHeaderAlignment(other->HeaderAlignment());
    SetMinWidth(other->MinWidth());
    SetFixed(other->Fixed());
    SetSorting(other->Sorting());
    // Goes to the data controller by this column's index, so it has no effect while this column
    // has no grid.
    SetSortOrder(other->SortOrder());
    SetRepositoryItem(other->RepositoryItem());
    // Width comes after MinWidth so it is clamped against the copied minimum.
    if (other->m_widthAssigned) SetWidth(other->m_width);
}

void TcxLookupGridColumn::RepositoryItemDropped(TcxEditRepositoryItem* item)
{
    // Only the column's own item is cleared; a drop of any other item is ignored.
    if (item == m_repositoryItem) SetRepositoryItem(nullptr);
}

void TcxLookupGridColumn::RepositoryItemPropertiesChanged(TcxEditRepositoryItem*) { ColumnChanged(); }

// ---- columns ---------------------------------------------------------------------------------

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* grid, const TCollectionItem::TClass* columnClass)
    : TCollection(columnClass, nullptr), m_grid(grid)
{
}

void TcxLookupGridColumns::BeginUpdate()
{
    TCollection::BeginUpdate();
    // The grid is locked after the collection and, in EndUpdate, unlocked after it; both steps are
    // skipped while the grid is being destroyed and its controller may already be gone.
    if (!m_grid->IsDestroyingGrid()) m_grid->BeginGridUpdate();
}

void TcxLookupGridColumns::EndUpdate()
{
    const auto unlock = qScopeGuard([this] {
        // Runs after TCollection::EndUpdate returns or throws, so the grid lock count cannot stay
        // raised.
        if (!m_grid->IsDestroyingGrid()) m_grid->EndGridUpdate();
    });
    TCollection::EndUpdate();
}

void TcxLookupGridColumns::RestoreAllColumnDefaults()
{
    BeginUpdate();
    const auto end = qScopeGuard([this] { EndUpdate(); });
    // One lock around the loop gives one relayout instead of one per column.
    for (int i = 0; i < Count(); ++i) Column(i)->RestoreColumnDefaults();
}

void TcxLookupGridColumns::Update(TCollectionItem* item)
{
    // Changes during loading are covered by the GridChanged call in Loaded.
    if (m_grid->InLoadingState() || m_grid->IsDestroyingGrid()) return;
    // A column moved (or the whole collection changed): the controller's fields follow the columns,
    // or a column would read the field of the position it left.
    if (!item) m_grid->DataController().ReorderFieldsByItems();
    m_grid->GridChanged(kLayoutChange);
}

void TcxLookupGridColumns::Notify(TCollectionItem* item, TCollectionNotification action)
{
    if (m_grid->IsDestroyingGrid()) return;
    // Items of this collection are taken to be columns.
    auto* column = static_cast<TcxLookupGridColumn*>(item);
    // Removal is reported at cnExtracting, while the column is still in the collection, as
    // ColumnRemoved's comment requires.
    if (action == TCollectionNotification::cnAdded)
        m_grid->ColumnAdded(column);
    else if (action == TCollectionNotification::cnExtracting)
        m_grid->ColumnRemoved(column);
}

// ---- options ---------------------------------------------------------------------------------

bool TcxLookupGridOptions::ControllerFlag(std::uint16_t flag) const
{
    // The flags live only in the data controller; with no grid every flag reads false and setting
    // one does nothing.
    return m_grid && (m_grid->DataController().OptionFlags() & flag);
}

void TcxLookupGridOptions::SetControllerFlag(std::uint16_t flag, bool value)
{
    if (!m_grid) return;
    TcxCustomDataController& controller = m_grid->DataController();
    const std::uint16_t flags = controller.OptionFlags();
    // Sets or clears just the requested bit, e.g. flags 0b0101 with 0b0100 cleared give 0b0001.
    controller.ChangeOptionFlags(value ? std::uint16_t(flags | flag) : std::uint16_t(flags & ~flag));
}

bool TcxLookupGridOptions::AnsiSort() const { return ControllerFlag(TcxCustomDataController::dcoAnsiSort); }
void TcxLookupGridOptions::SetAnsiSort(bool value) { SetControllerFlag(TcxCustomDataController::dcoAnsiSort, value); }
bool TcxLookupGridOptions::CaseInsensitive() const { return ControllerFlag(TcxCustomDataController::dcoCaseInsensitive); }
void TcxLookupGridOptions::SetCaseInsensitive(bool value)
{
    SetControllerFlag(TcxCustomDataController::dcoCaseInsensitive, value);
}

void TcxLookupGridOptions::Changed()
{
    // The grid relayouts before the owner's OnChanged callback runs.
    if (m_grid) m_grid->GridChanged(kLayoutChange);
    if (OnChanged) OnChanged(this);
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines value)
{
    if (value == m_gridLines) return;
    m_gridLines = value;
    Changed();
}

void TcxLookupGridOptions::SetShowHeader(bool value)
{
    if (value == m_showHeader) return;
    m_showHeader = value;
    Changed();
}

void TcxLookupGridOptions::SetRowSelect(bool value)
{
    if (value == m_rowSelect) return;
    m_rowSelect = value;
    // Row select leaves no current column; SetCurrentColumn sees the new flag and relayouts only
    // if a column was current.
    if (value && m_grid) m_grid->SetCurrentColumn(nullptr);
}

void TcxLookupGridOptions::DefineProperties(platform::TFiler& filer)
{
    using O = TcxLookupGridOptions;
    TPersistent::DefineProperties(filer);
    TcxStoredSettings<O>(filer, *this)
        .Add("AnsiSort", &O::AnsiSort, &O::SetAnsiSort, false)
        .Add("CaseInsensitive", &O::CaseInsensitive, &O::SetCaseInsensitive, false)
        .Add("ColumnSorting", &O::ColumnSorting, &O::SetColumnSorting, true)
        .Add("FocusRowOnMouseMove", &O::FocusRowOnMouseMove, &O::SetFocusRowOnMouseMove, true)
        .AddEnum("GridLines", &O::GridLines, &O::SetGridLines, glBoth, glHorizontal)
        .Add("RowSelect", &O::RowSelect, &O::SetRowSelect, true)
        .Add("ShowHeader", &O::ShowHeader, &O::SetShowHeader, true);
}

void TcxLookupGridOptions::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxLookupGridOptions*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // The grid lock gathers each setter's change flags and applies them once when the guard
    // unlocks.
    if (m_grid) m_grid->BeginGridUpdate();
    const auto end = qScopeGuard([this] {
        if (m_grid) m_grid->EndGridUpdate();
    });
    SetAnsiSort(other->AnsiSort());
    SetCaseInsensitive(other->CaseInsensitive());
    SetColumnSorting(other->ColumnSorting());
    SetFocusRowOnMouseMove(other->FocusRowOnMouseMove());
    SetGridLines(other->GridLines());
    SetRowSelect(other->RowSelect());
    SetShowHeader(other->ShowHeader());
}

// ---- data controller -------------------------------------------------------------------------

TcxLookupGridDataController::TcxLookupGridDataController(TcxCustomLookupGrid* grid)
    : TcxCustomDataController(grid), m_grid(grid)
{
}

// Controller item indexes are column positions; an out-of-range index gives null through
// ItemColumn.
TObject* TcxLookupGridDataController::ItemAt(int itemIndex) const { return m_grid->ItemColumn(itemIndex); }

// ---- control ---------------------------------------------------------------------------------

TcxCustomLookupGrid::TcxCustomLookupGrid(QWidget* parent) : TcxControl(parent)
{
    SetColor(clWindow);
    // Keeps the position and sets a 250 by 200 default size.
    SetBounds(Left(), Top(), 250, 200);
}

TcxCustomLookupGrid::~TcxCustomLookupGrid()
{
    // The timer is stopped first so no tick reaches a half-destroyed grid.
    SetAutoScrollMode(0);
    // Set before teardown so column notices, collection updates and controller notices all return
    // early while the parts are reset.
    m_destroying = true;
    // The controller goes first and the columns last; column removals during that step see the
    // destroying flag and skip the controller.
    m_dataController.reset();
    m_painter.reset();
    m_viewInfo.reset();
    m_options.reset();
    m_columns.reset();
}

void TcxCustomLookupGrid::AfterConstruction()
{
    TcxControl::AfterConstruction();
    // View objects exist only from here on; earlier colour and bounds notices find no view info
    // and RecalculateGrid returns early.
    m_columns = NewGridColumns();
    m_options = NewGridOptions();
    m_painter = NewGridPainter();
    m_viewInfo = NewGridViewInfo();
    m_dataController = NewGridDataController();
    // Every data, layout, focus and selection notice of the controller comes through
    // HandleControllerChange.
    m_dataController->OnUpdateControl = [this](TcxUpdateControlInfo& info) { HandleControllerChange(info); };
    AssignKeys(2);  // the arrow keys
}

std::unique_ptr<TcxCustomDataController> TcxCustomLookupGrid::NewGridDataController()
{
    return TcxCustomDataController::Create<TcxLookupGridDataController>(this);
}

std::unique_ptr<TcxLookupGridColumns> TcxCustomLookupGrid::NewGridColumns()
{
    return std::make_unique<TcxLookupGridColumns>(this, GridColumnClass());
}

std::unique_ptr<TcxLookupGridOptions> TcxCustomLookupGrid::NewGridOptions()
{
    return std::make_unique<TcxLookupGridOptions>(this);
}

TcxLookupGridColumn* TcxCustomLookupGrid::ItemColumn(int itemIndex) const
{
    // Returns null for any index outside the collection.
    return itemIndex >= 0 && itemIndex < m_columns->Count() ? m_columns->Column(itemIndex) : nullptr;
}

TcxCustomLookAndFeelPainterClass TcxCustomLookupGrid::GridLookAndFeelPainter() { return LookAndFeelPainter(); }

// A popup draws no border of its own.
int TcxCustomLookupGrid::BorderThickness() const { return m_inPopupMode ? 0 : LookAndFeelPainter()->BorderWidth(); }

// ---- change batching

void TcxCustomLookupGrid::BeginGridUpdate()
{
    // The count nests, and the controller is locked alongside it.
    ++m_updateLockCount;
    m_dataController->BeginUpdate();
}

void TcxCustomLookupGrid::EndGridUpdate()
{
    const auto unlock = qScopeGuard([this] {
        // Runs after the controller's EndUpdate, even if that throws; pending changes are applied
        // only once the count is back to zero.
        --m_updateLockCount;
        ApplyPendingChanges();
    });
    m_dataController->EndUpdate();
}

void TcxCustomLookupGrid::GridChanged(std::uint8_t flags)
{
    // Flags accumulate while locked, e.g. 1 then 4 leave 5 pending, and are applied together
    // later.
    m_pendingChanges |= flags;
    ApplyPendingChanges();
}

void TcxCustomLookupGrid::ApplyPendingChanges()
{
    if (m_pendingChanges == 0 || m_updateLockCount > 0 || m_destroying) return;
    // Cleared before recalculating, so a change raised during the recalculation is queued afresh
    // instead of lost.
    const std::uint8_t changes = std::exchange(m_pendingChanges, 0);
    // Any of the three bits leads to the same single recalculation.
    if (changes & (1 | 2 | 4)) RecalculateGrid();
}

void TcxCustomLookupGrid::RecalculateGrid()
{
    // Colour and bounds notices arrive while the control is being made, before its view objects.
    if (!m_viewInfo || m_destroying) return;
    // Re-fits the current top row to the data without painting; LayoutAndPaint then lays out,
    // paints and updates the scroll bars once.
    ChangeTopRow(m_firstVisibleRow, false);
    LayoutAndPaint();
}

void TcxCustomLookupGrid::LayoutAndPaint()
{
    if (m_destroying) return;
    // Layout comes first because the scroll bars read the fully visible row count it produces.
    m_viewInfo->CalculateAll();
    Invalidate();
    RecalculateScrollBars();
}

// ---- columns

void TcxCustomLookupGrid::ColumnAdded(TcxLookupGridColumn* column)
{
    BeginGridUpdate();
    const auto end = qScopeGuard([this] { EndGridUpdate(); });
    m_dataController->RegisterItem(column);
    // Item lookups go by position, and a new field lands after whatever the controller counts as
    // item fields, bound key fields among them: even a last column's field is moved to its index.
    m_dataController->ReorderFieldsByItems();
}

void TcxCustomLookupGrid::ColumnRemoved(TcxLookupGridColumn* column)
{
    // Told while the column is still in the collection: laid out now, the grid would ask the
    // controller for an item it no longer has. The collection's change that follows the removal
    // lays it out again.
    BeginGridUpdate();
    const auto end = qScopeGuard([this] { EndGridUpdate(); });
    m_dataController->UnregisterItem(column);
    // Drops the pointer so the current column never refers to a removed column.
    if (m_currentColumn == column) m_currentColumn = nullptr;
}

void TcxCustomLookupGrid::SetCurrentColumn(TcxLookupGridColumn* column)
{
    // With row select on, no column can be current.
    if (m_options->RowSelect()) column = nullptr;
    if (column == m_currentColumn) return;
    m_currentColumn = column;
    GridChanged(kLayoutChange);
}

void TcxCustomLookupGrid::SetCurrentColumnIndex(int index)
{
    // With no columns nothing is chosen; otherwise the index is clamped, e.g. -1 gives column 0
    // and 7 with three columns gives column 2.
    if (m_columns->Count() == 0) return;
    SetCurrentColumn(m_columns->Column(std::clamp(index, 0, m_columns->Count() - 1)));
}

void TcxCustomLookupGrid::SetInPopupMode(bool value)
{
    if (value == m_inPopupMode) return;
    m_inPopupMode = value;
    GridChanged(kLayoutChange);
}

// ---- rows and the top row

void TcxCustomLookupGrid::FocusRow(int row) { m_dataController->ChangeFocusedRow(row); }

// In grid mode the controller holds only a window of records, and a request beyond it moves the
// window instead of the index; e.g. 10 rows, 4 fully visible, index 8 moves the window by 2 and
// pins the index at 6.
void TcxCustomLookupGrid::ClampTopRow(int& index)
{
    TcxCustomDataController& dc = *m_dataController;
    const int rowCount = GridRowCount();
    if (dc.InGridMode()) {
        const int fully = m_viewInfo->FullyVisibleRowCount();
        if (index < 0) {
            // Index -3 moves the window back 3 records unless the first record is already focused,
            // then the index becomes 0.
            if (!dc.IsFirstRowFocused()) dc.ScrollGridModeWindow(index);
            index = 0;
        } else if (index >= rowCount) {
            if (!dc.IsLastRowFocused()) dc.ScrollGridModeWindow(index - rowCount + 1);
            index = rowCount - 1;
        } else if (index > rowCount - fully) {
            if (!dc.IsLastRowFocused()) dc.ScrollGridModeWindow(index - (rowCount - fully));
            index = rowCount - fully;
        }
    }
    // Final bound to the loaded rows; with no rows the index is 0.
    index = std::clamp(index, 0, std::max(0, GridRowCount() - 1));
}

void TcxCustomLookupGrid::SetFirstVisibleRow(int index)
{
    ClampTopRow(index);
    // An unchanged top row costs nothing.
    if (index == m_firstVisibleRow) return;
    ChangeTopRow(index, true);
}

void TcxCustomLookupGrid::ChangeTopRow(int index, bool repaint)
{
    // The view info may shift the index further; an index that ends up unchanged only recalculates
    // the view info, without repainting.
    index = m_viewInfo->AdjustTopRowIndex(index);
    if (index == m_firstVisibleRow) {
        m_viewInfo->CalculateAll();
        return;
    }
    m_firstVisibleRow = index;
    if (repaint) LayoutAndPaint();
}

bool TcxCustomLookupGrid::IsRowVisible(int row) const
{
    const TcxLookupGridViewInfo& vi = *m_viewInfo;
    const int fully = vi.FullyVisibleRowCount();
    if (fully == 0 || vi.Rows().empty()) return false;
    // Only fully visible rows count: with laid-out rows 5 to 9 and four fully visible, rows 5 to 8
    // are visible and 9 is not.
    return row >= vi.Rows().front().RowIndex && row <= vi.Rows()[size_t(fully) - 1].RowIndex;
}

void TcxCustomLookupGrid::MakeRowVisible(int row)
{
    const TcxLookupGridViewInfo& vi = *m_viewInfo;
    const int fully = vi.FullyVisibleRowCount();
    if (fully == 0 || vi.Rows().empty()) return;
    // Scrolls the least needed: a row above becomes the top, a row below becomes the last fully
    // visible row, e.g. four fully visible and row 12 give top row 9.
    if (row < vi.Rows().front().RowIndex)
        SetFirstVisibleRow(row);
    else if (row > vi.Rows()[size_t(fully) - 1].RowIndex)
        SetFirstVisibleRow(row - fully + 1);
}

void TcxCustomLookupGrid::MakeFocusedRowVisible()
{
    if (FocusedRow() != -1) MakeRowVisible(FocusedRow());
}

int TcxCustomLookupGrid::GridHeightOfRows(int count) const
{
    // Header height plus the given number of row steps.
    return m_viewInfo->HeaderArea().Height() + count * m_viewInfo->RowStep();
}

int TcxCustomLookupGrid::FitHeightToRows(int height) const
{
    // A step of at least 1 keeps the division safe; e.g. header 20, step 18, height 100 gives 80 /
    // 18 = 4 rows and a height of 92.
    const int step = std::max(1, m_viewInfo->RowStep());
    // At least one row and no more than the row count, with one row allowed when the grid is
    // empty.
    const int rows = std::clamp((height - m_viewInfo->HeaderArea().Height()) / step, 1, std::max(1, GridRowCount()));
    return GridHeightOfRows(rows);
}

TcxLookupGridHitTest TcxCustomLookupGrid::LookupGridHitTest(const TPoint& p) const
{
    TcxLookupGridHitTest hit;
    if (!ClientBounds().Contains(p)) return hit;
    const TcxLookupGridViewInfo& vi = *m_viewInfo;
    // A point in the header but between column captions returns the empty hit.
    if (vi.HeaderArea().Contains(p)) {
        for (size_t i = 0; i < vi.Columns().size(); ++i)
            if (vi.Columns()[i].Bounds.Contains(p)) {
                // Kind 1 marks a header column, Kind 2 a data cell.
                hit.Kind = 1;
                hit.ColumnIndex = int(i);
                return hit;
            }
        return hit;
    }
    if (!vi.RowsArea().Contains(p)) return hit;
    for (const TcxLookupGridRowViewInfo& row : vi.Rows()) {
        if (!row.Bounds.Contains(p)) continue;
        // A row hit outside every cell keeps its RowIndex but not a cell Kind; MouseMove needs
        // only the row.
        hit.RowIndex = row.RowIndex;
        for (const TcxLookupGridCellViewInfo& cell : row.Cells)
            if (p.X >= cell.Bounds.Left && p.X < cell.Bounds.Right) {
                hit.ColumnIndex = cell.ColumnIndex;
                hit.Kind = 2;
                break;
            }
        break;
    }
    return hit;
}

void TcxCustomLookupGrid::ResetMousePosition() { LastMousePosition() = TMouse::CursorPos(); }

// ---- notices of the data controller

void TcxCustomLookupGrid::HandleControllerChange(TcxUpdateControlInfo& info)
{
    if (m_destroying) return;
    // The first matching notice type is handled; any other notice type is ignored.
    if (dynamic_cast<TcxDataChangedInfo*>(&info))
        HandleDataChanged();
    else if (dynamic_cast<TcxLayoutChangedInfo*>(&info))
        HandleLayoutChanged();
    else if (auto* focus = dynamic_cast<TcxFocusedRowChangedInfo*>(&info))
        HandleFocusedRowChanged(focus->PrevFocusedRowIndex, focus->FocusedRowIndex);
    else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(&info))
        HandleSelectionChanged(*selection);
}

void TcxCustomLookupGrid::HandleDataChanged()
{
    RecalculateGrid();
    if (OnDataChanged) OnDataChanged(this);
}

void TcxCustomLookupGrid::HandleFocusedRowChanged(int previousRow, int newRow)
{
    // A focus move within the visible rows repaints just the two rows involved; otherwise the grid
    // is laid out again and scrolled to the new focus.
    if (IsRowVisible(newRow)) {
        InvalidateRow(previousRow, true);
        InvalidateRow(newRow, true);
    } else {
        RecalculateGrid();
        MakeFocusedRowVisible();
    }
    // The owner is told in both cases.
    FireFocusedRowChanged();
}

void TcxCustomLookupGrid::HandleSelectionChanged(const TcxSelectionChangedInfo& info)
{
    // An empty row list stands for a change to the whole selection, which needs a full
    // recalculation.
    if (info.RowIndexes.empty()) {
        RecalculateGrid();
        return;
    }
    for (int row : info.RowIndexes) InvalidateRow(row, true);
}

void TcxCustomLookupGrid::InvalidateRow(int row, bool recalculate)
{
    // Rows not laid out on screen have no view info and need no repaint.
    TcxLookupGridRowViewInfo* info = m_viewInfo->RowInfoOf(row);
    if (!info) return;
    if (recalculate) m_viewInfo->RecalculateRow(*info);
    InvalidateRect(info->Bounds);
}

void TcxCustomLookupGrid::InvalidateFocusedRow() { InvalidateRow(FocusedRow(), false); }

void TcxCustomLookupGrid::SelectFocusedRow(bool selected) { m_dataController->ChangeFocusedRowSelected(selected); }

// ---- notices to the owner

void TcxCustomLookupGrid::FireCloseUp(bool accept)
{
    if (OnCloseUp) OnCloseUp(this, accept);
}

void TcxCustomLookupGrid::FireFocusedRowChanged()
{
    if (OnFocusedRowChanged) OnFocusedRowChanged(this);
}

// ---- keyboard

void TcxCustomLookupGrid::FocusNextRow(bool forward)
{
    TcxCustomDataController& dc = *m_dataController;
    const int row = FocusedRow();
    // At an edge of the grid-mode window the window moves one record under the focus, and the
    // step below, held at the edge, leaves the focus on the record moved in.
    if (dc.InGridMode()) {
        if (forward && row == GridRowCount() - 1 && !dc.IsLastRowFocused())
            dc.ScrollGridModeWindow(1);
        else if (!forward && row == 0 && !dc.IsFirstRowFocused())
            dc.ScrollGridModeWindow(-1);
    }
    // The clamp also covers the edge case: after the window moves forward at the last row, row + 1
    // equals the row count and is held at the last row, which now holds the new record.
    FocusRow(std::clamp(row + (forward ? 1 : -1), 0, std::max(0, GridRowCount() - 1)));
    SelectFocusedRow(true);
}

void TcxCustomLookupGrid::ScrollPageUp()
{
    const int fully = m_viewInfo->FullyVisibleRowCount();
    // Moves one row less than a page so one row stays in view, e.g. five fully visible rows scroll
    // by 4; with fewer than two it moves by one.
    SetFirstVisibleRow(m_firstVisibleRow - (fully < 2 ? 1 : fully - 1));
}

void TcxCustomLookupGrid::ScrollPageDown()
{
    const int fully = m_viewInfo->FullyVisibleRowCount();
    SetFirstVisibleRow(m_firstVisibleRow + (fully < 2 ? 1 : fully - 1));
}

void TcxCustomLookupGrid::FocusPageUp()
{
    MakeFocusedRowVisible();
    // The first press focuses the top row of the page; only when focus is already there does the
    // page scroll before focusing the new top.
    if (FocusedRow() == m_firstVisibleRow) ScrollPageUp();
    FocusRow(m_firstVisibleRow);
}

void TcxCustomLookupGrid::FocusPageDown()
{
    MakeFocusedRowVisible();
    // Computed before scrolling; the focus target is recomputed afterwards because scrolling moves
    // the top row.
    const int lastFully = m_firstVisibleRow + m_viewInfo->FullyVisibleRowCount() - 1;
    if (FocusedRow() == lastFully) ScrollPageDown();
    FocusRow(m_firstVisibleRow + m_viewInfo->FullyVisibleRowCount() - 1);
}

void TcxCustomLookupGrid::FocusColumnAndShow(int index)
{
    SetCurrentColumnIndex(index);
    MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxControl::KeyDown(key, shift);
    switch (key) {
    // Enter closes the grid, accepting only when a row is focused.
    case VK_RETURN: FireCloseUp(FocusedRow() != -1); break;
    case VK_PRIOR: FocusPageUp(); break;
    case VK_NEXT: FocusPageDown(); break;
    case VK_HOME:
    case VK_END:
        // Ctrl or row select makes Home and End move between records; otherwise they pick the
        // first or last column.
        if ((shift & ssCtrl) || m_options->RowSelect()) {
            if (key == VK_HOME)
                m_dataController->GoToFirstRow();
            else
                m_dataController->GoToLastRow();
        } else {
            FocusColumnAndShow(key == VK_HOME ? 0 : m_columns->Count() - 1);
        }
        break;
    case VK_LEFT:
    // Steps past either end are held at the edge by SetCurrentColumnIndex.
    case VK_RIGHT: FocusColumnAndShow(CurrentColumnIndex() + (key == VK_LEFT ? -1 : 1)); break;
    case VK_UP:
    case VK_DOWN: FocusNextRow(key == VK_DOWN); break;
    default: break;
    }
}

// ---- mouse

void TcxCustomLookupGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The base handler can destroy this grid, and the QPointer detects that so no member is
    // touched afterwards.
    const QPointer<TcxCustomLookupGrid> alive(this);
    TcxControl::MouseDown(button, shift, x, y);
    if (!alive) return;
    const TcxLookupGridHitTest hit = LookupGridHitTest({x, y});
    if (hit.Kind == 1) {
        HeaderClick(hit.ColumnIndex, shift);
    } else if (hit.Kind == 2) {
        RowMouseDown(hit.RowIndex, hit.ColumnIndex, shift);
        // Marks a press that began on a row; MouseMove uses it to start auto-scrolling and MouseUp
        // to close up.
        m_rowPressActive = true;
    }
}

void TcxCustomLookupGrid::RowMouseDown(int row, int column, TShiftState)
{
    FocusRow(row);
    if (column != -1) SetCurrentColumnIndex(column);
    SelectFocusedRow(true);
}

void TcxCustomLookupGrid::HeaderClick(int column, TShiftState shift)
{
    // Header clicks sort only when both the options and the column allow it.
    if (!m_options->ColumnSorting() || column < 0 || column >= m_columns->Count()) return;
    TcxLookupGridColumn* c = m_columns->Column(column);
    if (!c->Sorting()) return;
    {
        // One lock around clearing and setting the sort orders gives a single relayout.
        BeginGridUpdate();
        const auto end = qScopeGuard([this] { EndGridUpdate(); });
        // Ctrl removes this column's sort; otherwise the order toggles, none or descending giving
        // ascending, and without Shift every other column's sort is cleared first.
        if (shift & ssCtrl) {
            c->SetSortOrder(soNone);
        } else {
            // Read before the clearing below, which would reset it.
            const TcxDataSortOrder previous = c->SortOrder();
            if (!(shift & ssShift)) m_dataController->ClearItemSorting(true);
            c->SetSortOrder(previous == soAscending ? soDescending : soAscending);
        }
    }
    // Sorting moves the focused record, so it is brought back into view.
    MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::MouseMove(TShiftState shift, int x, int y)
{
    const QPointer<TcxCustomLookupGrid> alive(this);
    TcxControl::MouseMove(shift, x, y);
    if (!alive) return;
    const TPoint screen = ClientToScreen({x, y});
    // A move event at an unchanged screen point, such as one caused by content scrolling under a
    // still cursor, is ignored.
    if (screen == LastMousePosition()) return;
    LastMousePosition() = screen;
    const bool captured = MouseCapture();
    // Without capture, the mouse changes focus only when hover focusing is on.
    if (!captured && !FocusesRowOnHover()) return;
    const TRect& rows = m_viewInfo->VisibleRowsArea();
    // A drag that began on a row and leaves the rows area starts auto-scrolling up (mode 1) or
    // down (mode 2); back inside, the row under the cursor is focused.
    if (m_rowPressActive && captured && y < rows.Top) {
        SetAutoScrollMode(1);
    } else if (m_rowPressActive && captured && y >= rows.Bottom) {
        SetAutoScrollMode(2);
    } else {
        SetAutoScrollMode(0);
        const TcxLookupGridHitTest hit = LookupGridHitTest({x, y});
        if (hit.RowIndex != -1) {
            FocusRow(hit.RowIndex);
            SelectFocusedRow(true);
        }
    }
}

void TcxCustomLookupGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const QPointer<TcxCustomLookupGrid> alive(this);
    TcxControl::MouseUp(button, shift, x, y);
    if (!alive) return;
    SetAutoScrollMode(0);
    // Reads and clears the flag at once, so only a press that began on a row closes up, accepting
    // when released over a row.
    const bool pressed = std::exchange(m_rowPressActive, false);
    if (pressed) FireCloseUp(IsRowAtPoint({x, y}));
}

void TcxCustomLookupGrid::CancelMouseOperations()
{
    TcxControl::CancelMouseOperations();
    SetAutoScrollMode(0);
    m_rowPressActive = false;
}

void TcxCustomLookupGrid::SetAutoScrollMode(int mode)
{
    // Each mode change replaces the timer, and mode 0 leaves none.
    if (mode == m_autoScrollMode) return;
    m_autoScrollMode = mode;
    m_autoScrollTimer.reset();
    if (mode == 0) return;
    m_autoScrollTimer = std::make_unique<TcxTimer>();
    m_autoScrollTimer->SetInterval(kAutoScrollInterval);
    // The timer is owned by the grid and dropped before teardown, so the callback never outlives
    // this.
    m_autoScrollTimer->SetOnTimer([this](TObject*) { AutoScrollTick(); });
}

void TcxCustomLookupGrid::AutoScrollTick()
{
    // Reads the live cursor, since ticks arrive without mouse events.
    const TPoint p = ScreenToClient(TMouse::CursorPos());
    const TRect& rows = m_viewInfo->VisibleRowsArea();
    int row;
    // Each tick focuses one row beyond the top or bottom of the fully visible rows; a cursor back
    // inside the rows area does nothing.
    if (p.Y < rows.Top)
        row = m_firstVisibleRow - 1;
    else if (p.Y >= rows.Bottom)
        row = m_firstVisibleRow + m_viewInfo->FullyVisibleRowCount();
    else
        return;
    row = std::clamp(row, 0, std::max(0, GridRowCount() - 1));
    FocusRow(row);
    MakeRowVisible(row);
    SelectFocusedRow(false);
}

// ---- scroll bar

int TcxCustomLookupGrid::HiddenRowsAbove()
{
    // In grid mode one extra scroll position stands for the records outside the window on each
    // side, so the thumb can still move toward them.
    return m_dataController->InGridMode() && !m_dataController->IsFirstRowFocused() ? 1 : 0;
}

int TcxCustomLookupGrid::HiddenRowsBelow()
{
    return m_dataController->InGridMode() && !m_dataController->IsLastRowFocused() ? 1 : 0;
}

void TcxCustomLookupGrid::FillScrollBarsParameters()
{
    const int above = HiddenRowsAbove();
    // The horizontal bar is given a zero range.
    SetScrollBarData(sbHorizontal, 0, 0, 0, 1, 1, true, true);
    // E.g. 10 rows with both extra positions give a range of 0 to 11 and a thumb at 1 plus the top
    // row.
    SetScrollBarData(sbVertical, 0, above + GridRowCount() + HiddenRowsBelow() - 1, above + m_firstVisibleRow,
                     m_viewInfo->FullyVisibleRowCount(), 1, true, true);
}

void TcxCustomLookupGrid::ScrollContent(TScrollBarKind kind, TScrollCode code, int& position)
{
    if (kind != sbVertical) return;
    const bool gridMode = m_dataController->InGridMode();
    switch (code) {
    case scLineUp: SetFirstVisibleRow(m_firstVisibleRow - 1); break;
    case scLineDown: SetFirstVisibleRow(m_firstVisibleRow + 1); break;
    case scPageUp: ScrollPageUp(); break;
    case scPageDown: ScrollPageDown(); break;
    // Grid mode moves on scPosition, when the thumb is released, and otherwise on scTrack while
    // dragging; both subtract or ignore the extra top position.
    case scPosition:
        if (gridMode) SetFirstVisibleRow(position - HiddenRowsAbove());
        break;
    case scTrack:
        if (!gridMode) SetFirstVisibleRow(position);
        break;
    default: break;
    }
    // Reports the top row actually reached after clamping, so the thumb matches the content.
    position = HiddenRowsAbove() + m_firstVisibleRow;
}

// ---- other handlers

void TcxCustomLookupGrid::Paint()
{
    TcxControl::Paint();
    // The grid's own drawing comes after the base control's painting.
    m_painter->PaintAll(Canvas());
}

void TcxCustomLookupGrid::BoundsChanged()
{
    TcxControl::BoundsChanged();
    RecalculateGrid();
}

void TcxCustomLookupGrid::HandleFontChange()
{
    TcxControl::HandleFontChange();
    RecalculateGrid();
}

void TcxCustomLookupGrid::HandleFocusChange()
{
    TcxControl::HandleFocusChange();
    // Focus can change before the view objects exist, so the check is needed.
    if (m_viewInfo) InvalidateFocusedRow();
}

void TcxCustomLookupGrid::LookAndFeelUpdated(TcxLookAndFeel* sender, TcxLookAndFeelValues changed)
{
    TcxControl::LookAndFeelUpdated(sender, changed);
    // Without view info there is nothing to lay out yet.
    if (m_viewInfo) GridChanged(kLayoutChange);
}

void TcxCustomLookupGrid::Loaded()
{
    TcxControl::Loaded();
    // What the data did while the grid was read is told now.
    if (m_dataController) m_dataController->OwnerLoaded();
    // Column updates were skipped while loading, so the full layout happens here.
    GridChanged(kLayoutChange);
}

}  // namespace cx
