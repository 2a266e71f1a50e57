// The lookup grid: the list of the lookup combo boxes. A header row of column captions over rows of
// records from a data controller; each column draws its values with the editor of a repository item
// (the registered default editor when it has none). A header click sorts, the keyboard, the wheel,
// the scroll bar and, in a drop-down, the hovering mouse move the focused row; holding the button
// outside the rows scrolls. The owner hears of a close-up (accepted or not), data changes and
// focused-row changes.
//
//   TcxCustomLookupGrid          the control
//   TcxLookupGridColumn(s)       columns, bound to the data controller's items by index
//   TcxLookupGridOptions         header, lines, sorting and mouse options
//   TcxLookupGridViewInfo        header, column, row and cell rectangles (cxLookupGrid_viewinfo.cpp)
//   TcxLookupGridPainter         draws what the view info laid out
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/core/cxControls.h"
#include "controls/data/cxCustomData.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxEdit_Styles.h"
#include "controls/edit/cxEdit_ViewInfo.h"

#include <QString>

#include <memory>
#include <vector>

namespace cx {

class TcxCustomLookupGrid;
class TcxLookupGridColumns;

enum TcxGridLines { glBoth, glNone, glVertical, glHorizontal };

// ---- columns ---------------------------------------------------------------------------------

class TcxLookupGridColumn : public TcxInterfacedCollectionItem, public IcxRepositoryItemSubscriber {
    PLATFORM_CLASS(TcxLookupGridColumn, TcxInterfacedCollectionItem)
public:
    explicit TcxLookupGridColumn(platform::TCollection* collection = nullptr);
    ~TcxLookupGridColumn() override;

    // Nullptr while the column is in no grid's collection.
    TcxCustomLookupGrid* Grid() const;

    QString Caption() const { return m_captionAssigned ? m_caption : DefaultColumnCaption(); }
    void SetCaption(const QString& value);
    bool IsCaptionAssigned() const { return m_captionAssigned; }
    int Width() const;
    void SetWidth(int value);
    bool IsWidthAssigned() const { return m_widthAssigned; }
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value);
    bool Fixed() const { return m_fixed; }
    void SetFixed(bool value);
    platform::TAlignment HeaderAlignment() const { return m_headerAlignment; }
    void SetHeaderAlignment(platform::TAlignment value);
    bool Sorting() const { return m_sorting; }
    void SetSorting(bool value);
    // Kept by the data controller for the column's item (soNone without a grid).
    TcxDataSortOrder SortOrder() const;
    void SetSortOrder(TcxDataSortOrder value);
    TcxEditRepositoryItem* RepositoryItem() const { return m_repositoryItem; }
    void SetRepositoryItem(TcxEditRepositoryItem* value);

    // RepositoryItem, else the fallback: the default item, else an own text item.
    TcxEditRepositoryItem* EffectiveRepositoryItem() const;
    TcxCustomEditProperties& Properties() const { return EffectiveRepositoryItem()->Properties(); }
    // Made on first use, of the class the column's kind wants.
    TcxCustomEditDefaultValuesProvider& DefaultValuesProvider() const;
    // Whether the grid's data controller keeps this column's display text (no grid: false).
    bool IsTextStored() const;

    void Assign(const platform::TPersistent* source) override;
    // Caption and Width only when assigned; the repository item is another component.
    void DefineProperties(platform::TFiler& filer) override;
    QString DisplayName() const override { return Caption(); }

    // IcxRepositoryItemSubscriber.
    void RepositoryItemDropped(TcxEditRepositoryItem* item) override;
    void RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item) override;

    // ---- virtual operations
    virtual void ClampColumnWidth(int& width) const;
    virtual TcxValueTypeClass ColumnValueTypeClass() const;
    virtual void SetColumnValueTypeClass(TcxValueTypeClass value);
    virtual QString DefaultColumnCaption() const { return {}; }
    virtual TcxEditRepositoryItem* DefaultColumnRepositoryItem() const;
    virtual int DefaultColumnWidth() const { return 64; }
    virtual platform::TFont* ColumnFont() const;
    virtual TcxEditRepositoryItem* FallbackRepositoryItem() const;
    virtual bool IsFirstColumn() const { return Index() == 0; }
    virtual bool IsLastColumn() const;
    virtual void RestoreColumnDefaults();

protected:
    virtual std::unique_ptr<TcxCustomEditDefaultValuesProvider> NewDefaultValuesProvider() const;
    // Tells the collection (and so the grid) that the column changed.
    void ColumnChanged() { Changed(false); }

private:
    QString m_caption;
    bool m_captionAssigned = false;
    int m_width = 0;
    bool m_widthAssigned = false;
    int m_minWidth = 20;
    bool m_fixed = false;
    platform::TAlignment m_headerAlignment = platform::taLeftJustify;
    bool m_sorting = true;
    TcxEditRepositoryItem* m_repositoryItem = nullptr;
    mutable std::unique_ptr<TcxEditRepositoryItem> m_ownTextItem;
    mutable std::unique_ptr<TcxCustomEditDefaultValuesProvider> m_provider;
};

// A column's defaults: its display format counts as defined when the data keeps the column's text.
class TcxLookupGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
    explicit TcxLookupGridDefaultValuesProvider(const TcxLookupGridColumn* column = nullptr) : m_column(column) {}
    bool HasDisplayFormat(bool) const override { return m_column && m_column->IsTextStored(); }

private:
    const TcxLookupGridColumn* m_column;  // the owning column
};

// The grid's columns: updates lock the grid, a change reaches the grid as a layout change, and a
// column joins and leaves the data controller with the collection.
class TcxLookupGridColumns : public platform::TCollection {
    PLATFORM_CLASS(TcxLookupGridColumns, platform::TCollection)
public:
    TcxLookupGridColumns(TcxCustomLookupGrid* grid, const platform::TCollectionItem::TClass* columnClass);
    TcxCustomLookupGrid* Grid() const { return m_grid; }
    TcxLookupGridColumn* Column(int index) const { return static_cast<TcxLookupGridColumn*>(Items(index)); }
    TcxLookupGridColumn* AddColumn() { return static_cast<TcxLookupGridColumn*>(Add()); }
    void BeginUpdate() override;
    void EndUpdate() override;
    void RestoreAllColumnDefaults();

protected:
    void Update(platform::TCollectionItem* item) override;
    void Notify(platform::TCollectionItem* item, platform::TCollectionNotification action) override;

private:
    TcxCustomLookupGrid* m_grid;
};

// ---- options ---------------------------------------------------------------------------------

class TcxLookupGridOptions : public platform::TPersistent {
    PLATFORM_CLASS(TcxLookupGridOptions, platform::TPersistent)
public:
    explicit TcxLookupGridOptions(TcxCustomLookupGrid* grid) : m_grid(grid) {}

    // Bits of the data controller's options; false and ignored without a grid.
    bool AnsiSort() const;
    void SetAnsiSort(bool value);
    bool CaseInsensitive() const;
    void SetCaseInsensitive(bool value);
    bool ColumnSorting() const { return m_columnSorting; }
    void SetColumnSorting(bool value) { m_columnSorting = value; }
    bool FocusRowOnMouseMove() const { return m_focusRowOnMouseMove; }
    void SetFocusRowOnMouseMove(bool value) { m_focusRowOnMouseMove = value; }
    TcxGridLines GridLines() const { return m_gridLines; }
    void SetGridLines(TcxGridLines value);
    // Switching it on clears the current column.
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value);
    bool ShowHeader() const { return m_showHeader; }
    void SetShowHeader(bool value);
    TcxCustomLookupGrid* Grid() const { return m_grid; }

    platform::TNotifyEvent OnChanged;  // GridLines or ShowHeader changed

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    void Changed();
    bool ControllerFlag(std::uint16_t flag) const;
    void SetControllerFlag(std::uint16_t flag, bool value);

    TcxCustomLookupGrid* m_grid;
    bool m_columnSorting = true;
    bool m_focusRowOnMouseMove = true;
    TcxGridLines m_gridLines = glBoth;
    bool m_rowSelect = true;
    bool m_showHeader = true;
};

// ---- data controller -------------------------------------------------------------------------

// Its items are the grid's columns, by index.
class TcxLookupGridDataController : public TcxCustomDataController {
    PLATFORM_CLASS(TcxLookupGridDataController, TcxCustomDataController)
public:
    explicit TcxLookupGridDataController(TcxCustomLookupGrid* grid);
    TObject* ItemAt(int itemIndex) const override;
    TcxCustomLookupGrid* Grid() const { return m_grid; }

private:
    TcxCustomLookupGrid* m_grid;
};

// ---- view info -------------------------------------------------------------------------------

// Drawn sides of a part: 1 left, 2 top, 4 right, 8 bottom.
struct TcxLookupGridColumnViewInfo {
    TRect Bounds;
    TRect ContentBounds;
    platform::TAlignment HeaderAlignment = platform::taLeftJustify;
    TcxBorders DrawnSides = 0;
    TcxNeighbors Neighbors = 0;
    TcxDataSortOrder SortOrder = soNone;
    QString Text;
    std::unique_ptr<TcxCustomEditStyle> Style;
};

struct TcxLookupGridCellViewInfo {
    TRect Bounds;
    TRect ContentBounds;
    TcxBorders DrawnSides = 0;
    int ColumnIndex = -1;
    bool IsCurrentColumn = false;
    QString DisplayText;  // what the cell shows
    std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
};

struct TcxLookupGridRowViewInfo {
    TRect Bounds;
    TRect ContentBounds;
    TcxBorders DrawnSides = 0;
    bool Focused = false;
    int RecordIndex = -1;
    int RowIndex = -1;
    std::vector<TcxLookupGridCellViewInfo> Cells;
};

class TcxLookupGridViewInfo : public platform::TObject {
public:
    explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* grid) : m_grid(grid) {}
    virtual ~TcxLookupGridViewInfo() = default;

    TcxCustomLookupGrid* Grid() const { return m_grid; }
    const std::vector<TcxLookupGridColumnViewInfo>& Columns() const { return m_columns; }
    const std::vector<TcxLookupGridRowViewInfo>& Rows() const { return m_rows; }
    // The row info of a row index; nullptr when the row is not shown.
    TcxLookupGridRowViewInfo* RowInfoOf(int rowIndex);
    int MinRowHeight() const { return m_minRowHeight; }
    // MinRowHeight and the horizontal line's width when lines cross the rows.
    int RowStep() const;
    int BorderWidthInUse() const { return m_borderWidthInUse; }
    const TRect& HeaderArea() const { return m_headerArea; }
    const TRect& EmptyAreaBottom() const { return m_emptyAreaBottom; }
    const TRect& EmptyAreaRight() const { return m_emptyAreaRight; }
    int PartlyVisibleRowCount() const { return m_partlyVisibleRowCount; }
    int FullyVisibleRowCount() const { return m_fullyVisibleRowCount; }
    const TRect& RowsArea() const { return m_rowsArea; }
    const TRect& VisibleRowsArea() const { return m_visibleRowsArea; }

    // ---- virtual operations
    virtual int HeaderRowHeight();
    virtual void CalculateHeaderArea();
    virtual void CalculateEmptyAreas();
    virtual void CalculateColumns();
    virtual void CalculateRows();
    virtual void CalculateAll();
    // The top row that shows `index` and as many rows below as fit: at the end of the data the
    // top row moves up so that the last row touches the bottom.
    virtual int AdjustTopRowIndex(int index);
    virtual void PrepareColumnStyle(TcxLookupGridColumnViewInfo& info, TcxLookupGridColumn& column);
    virtual platform::TColor ContentColor() const;
    virtual platform::TFont* ContentFont() const;
    virtual platform::TColor ContentTextColor() const;
    virtual platform::TColor GridLineColor() const { return platform::clBtnFace; }
    virtual int GridLineWidth() const { return 1; }
    virtual platform::TColor HeaderBackgroundColor() const;
    virtual platform::TFont* HeaderFont() const;
    virtual platform::TColor HeaderForegroundColor() const;
    virtual platform::TColor SelectedRowColor() const;
    virtual platform::TColor SelectedRowTextColor() const;

    // Refreshes the row's focused flag and its cells.
    void RecalculateRow(TcxLookupGridRowViewInfo& row);

protected:
    void AddRowInfo(int rowIndex, int& top);
    void CalculateRowCells(TcxLookupGridRowViewInfo& row);
    void CalculateCell(TcxLookupGridRowViewInfo& row, TcxLookupGridCellViewInfo& cell);
    int ColumnMinHeight(TcxLookupGridColumn& column);

private:
    TcxCustomLookupGrid* m_grid;
    std::vector<TcxLookupGridColumnViewInfo> m_columns;
    int m_calculationTopRow = 0;
    int m_topRowCalculation = 0;  // 0 none, 1 forward, 2 backward
    int m_minRowHeight = 0;
    std::vector<TcxLookupGridRowViewInfo> m_rows;
    int m_borderWidthInUse = 0;
    TRect m_headerArea;
    TRect m_emptyAreaBottom;
    TRect m_emptyAreaRight;
    int m_partlyVisibleRowCount = 0;
    int m_fullyVisibleRowCount = 0;
    TRect m_rowsArea;
    TRect m_visibleRowsArea;
};

class TcxLookupGridPainter : public platform::TObject {
public:
    explicit TcxLookupGridPainter(TcxCustomLookupGrid* grid) : m_grid(grid) {}
    virtual ~TcxLookupGridPainter() = default;

    virtual void PaintGridBorder(TcxCanvas& canvas);
    virtual void PaintCell(TcxCanvas& canvas, const TcxLookupGridCellViewInfo& cell);
    virtual void PaintGrid(TcxCanvas& canvas);
    virtual void PaintEmptyAreas(TcxCanvas& canvas);
    virtual void PaintHeaders(TcxCanvas& canvas);
    virtual void PaintRow(TcxCanvas& canvas, const TcxLookupGridRowViewInfo& row);
    virtual void PaintRows(TcxCanvas& canvas);
    void PaintAll(TcxCanvas& canvas);

protected:
    TcxLookupGridViewInfo& ViewInfo() const;
    TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;

private:
    TcxCustomLookupGrid* m_grid;
};

// ---- the control -----------------------------------------------------------------------------

struct TcxLookupGridHitTest {
    int Kind = 0;  // 0 none, 1 header, 2 row
    int RowIndex = -1;
    int ColumnIndex = -1;
};

class TcxCustomLookupGrid : public TcxControl {
    PLATFORM_CLASS(TcxCustomLookupGrid, TcxControl)
public:
    ~TcxCustomLookupGrid() override;
    void AfterConstruction() override;

    TcxLookupGridColumns& Columns() const { return *m_columns; }
    TcxLookupGridOptions& Options() const { return *m_options; }
    void SetOptions(const TcxLookupGridOptions& value) { m_options->Assign(&value); }
    TcxCustomDataController& DataController() const { return *m_dataController; }
    TcxLookupGridViewInfo& ViewInfo() const { return *m_viewInfo; }
    TcxLookupGridPainter& Painter() const { return *m_painter; }

    // ---- for the owning editor
    void BeginGridUpdate();
    void EndGridUpdate();
    bool IsGridUpdateLocked() const { return m_updateLockCount > 0; }
    TcxLookupGridHitTest LookupGridHitTest(const TPoint& p) const;
    // The height that shows exactly n whole rows for a wanted height (1 <= n <= RowCount).
    int FitHeightToRows(int height) const;
    int GridHeightOfRows(int count) const;
    bool IsRowAtPoint(const TPoint& p) const { return LookupGridHitTest(p).RowIndex != -1; }
    bool IsRowVisible(int row) const;
    // Remembers the cursor so that a grid opening under a resting cursor focuses nothing.
    static void ResetMousePosition();
    void MakeFocusedRowVisible();
    void MakeRowVisible(int row);
    int FirstVisibleRow() const { return m_firstVisibleRow; }
    void SetFirstVisibleRow(int index);
    void FocusRow(int row);
    int FocusedRow() const { return m_dataController->FocusedRowIndex(); }
    int GridRowCount() const { return m_dataController->RowCount(); }
    TcxLookupGridColumn* CurrentColumn() const { return m_currentColumn; }
    int CurrentColumnIndex() const { return m_currentColumn ? m_currentColumn->Index() : -1; }
    void SetCurrentColumn(TcxLookupGridColumn* column);
    void SetCurrentColumnIndex(int index);
    bool InPopupMode() const { return m_inPopupMode; }
    void SetInPopupMode(bool value);
    void AssignColumns(const TcxLookupGridColumns& columns) { m_columns->Assign(&columns); }
    int AutoScrollMode() const { return m_autoScrollMode; }
    // The column object of a data controller item.
    TcxLookupGridColumn* ItemColumn(int itemIndex) const;
    bool IsDestroyingGrid() const { return m_destroying; }

    // ---- virtual operations
    virtual void ColumnAdded(TcxLookupGridColumn* column);
    virtual void GridChanged(std::uint8_t flags);
    virtual void ColumnRemoved(TcxLookupGridColumn* column);
    virtual void RowMouseDown(int row, int column, TShiftState shift);
    virtual void HeaderClick(int column, TShiftState shift);
    virtual const platform::TCollectionItem::TClass* GridColumnClass() const { return TcxLookupGridColumn::StaticClass(); }
    virtual TcxCustomLookAndFeelPainterClass GridLookAndFeelPainter();
    virtual int HiddenRowsAbove();
    virtual int HiddenRowsBelow();
    virtual bool FocusesRowOnHover() const { return m_inPopupMode && m_options->FocusRowOnMouseMove(); }
    virtual void SetAutoScrollMode(int mode);
    virtual void InvalidateFocusedRow();
    virtual void InvalidateRow(int row, bool recalculate);
    virtual void LayoutAndPaint();
    virtual void HandleDataChanged();
    virtual void HandleLayoutChanged() { RecalculateGrid(); }
    virtual void FireCloseUp(bool accept);
    virtual void FireFocusedRowChanged();
    virtual void HandleFocusedRowChanged(int previousRow, int newRow);
    virtual void RecalculateGrid();
    virtual void HandleSelectionChanged(const TcxSelectionChangedInfo& info);
    virtual void HandleControllerChange(TcxUpdateControlInfo& info);
    virtual void SelectFocusedRow(bool selected);

    // Keyboard and scrolling steps.
    void FocusNextRow(bool forward);
    void FocusPageUp();
    void FocusPageDown();
    void ScrollPageUp();
    void ScrollPageDown();

    // ---- notifications to the owner
    std::function<void(TObject* sender, bool accept)> OnCloseUp;
    platform::TNotifyEvent OnDataChanged;
    platform::TNotifyEvent OnFocusedRowChanged;

    int BorderThickness() const override;

protected:
    explicit TcxCustomLookupGrid(QWidget* parent = nullptr);

    // The data controller of the grid's kind, made by AfterConstruction.
    virtual std::unique_ptr<TcxCustomDataController> NewGridDataController();
    virtual std::unique_ptr<TcxLookupGridOptions> NewGridOptions();
    virtual std::unique_ptr<TcxLookupGridColumns> NewGridColumns();
    virtual std::unique_ptr<TcxLookupGridViewInfo> NewGridViewInfo() { return std::make_unique<TcxLookupGridViewInfo>(this); }
    virtual std::unique_ptr<TcxLookupGridPainter> NewGridPainter() { return std::make_unique<TcxLookupGridPainter>(this); }

    void Paint() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void FillScrollBarsParameters() override;
    void ScrollContent(TScrollBarKind kind, TScrollCode code, int& position) override;
    void BoundsChanged() override;
    void HandleFontChange() override;
    void HandleColorChange() override { RecalculateGrid(); }
    void HandleFocusChange() override;
    void LookAndFeelUpdated(TcxLookAndFeel* sender, TcxLookAndFeelValues changed) override;
    void CancelMouseOperations() override;
    bool AllowUnfocusedMouseDown() const override { return true; }
    void Loaded() override;

    // The top row: limited to the rows (the grid-mode window scrolls at its ends).
    void ClampTopRow(int& index);
    void ChangeTopRow(int index, bool repaint);
    void ApplyPendingChanges();

private:
    void AutoScrollTick();
    void FocusColumnAndShow(int index);

    std::uint8_t m_pendingChanges = 0;
    std::unique_ptr<TcxLookupGridColumns> m_columns;
    TcxLookupGridColumn* m_currentColumn = nullptr;
    bool m_inPopupMode = false;
    int m_updateLockCount = 0;
    std::unique_ptr<TcxLookupGridPainter> m_painter;
    bool m_rowPressActive = false;
    int m_autoScrollMode = 0;
    std::unique_ptr<TcxTimer> m_autoScrollTimer;
    int m_firstVisibleRow = 0;
    std::unique_ptr<TcxLookupGridViewInfo> m_viewInfo;
    std::unique_ptr<TcxCustomDataController> m_dataController;
    std::unique_ptr<TcxLookupGridOptions> m_options;
    bool m_destroying = false;
};

class TcxLookupGrid : public TcxCustomLookupGrid {
    PLATFORM_CLASS(TcxLookupGrid, TcxCustomLookupGrid)
protected:
    using TcxCustomLookupGrid::TcxCustomLookupGrid;
};

}  // namespace cx
