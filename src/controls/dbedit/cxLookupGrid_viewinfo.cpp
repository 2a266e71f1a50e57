// The lookup grid's layout and painting.
#include "controls/dbedit/cxLookupGrid.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

// A column's edit view data for one calculation: the column's defaults provider attached to its
// properties meanwhile, with the properties' change notices held back.
class ColumnViewData {
public:
    // Turns suppression on before attaching the provider and building the view data, so neither of
    // those steps is announced as a properties change.
    ColumnViewData(TcxLookupGridColumn& column, TcxCustomEditStyle* style) : m_properties(column.Properties())
    {
        m_properties.SetChangedSuppressed(true);
        m_properties.AttachDefaultValuesProvider(&column.DefaultValuesProvider());
        m_viewData = m_properties.CreateViewData(style, true);
    }
    // Undoes the constructor in reverse: the view data goes before the provider is detached, and
    // notices resume only after both, so the detach is not announced either.
    ~ColumnViewData()
    {
        m_viewData.reset();
        m_properties.AttachDefaultValuesProvider(nullptr);
        m_properties.SetChangedSuppressed(false);
    }
    ColumnViewData(const ColumnViewData&) = delete;
    ColumnViewData& operator=(const ColumnViewData&) = delete;
    // Valid only while this object lives, because the view data is released in the destructor.
    TcxCustomEditViewData& operator*() const { return *m_viewData; }
    TcxCustomEditViewData* operator->() const { return m_viewData.get(); }

private:
    TcxCustomEditProperties& m_properties;
    std::unique_ptr<TcxCustomEditViewData> m_viewData;
};

// glBoth draws lines both between rows and between columns, while glNone draws neither.
bool LinesCrossRows(TcxGridLines lines) { return lines == glBoth || lines == glHorizontal; }
bool LinesSeparateColumns(TcxGridLines lines) { return lines == glBoth || lines == glVertical; }

}  // namespace

// ---- view info -------------------------------------------------------------------------------

TcxLookupGridRowViewInfo* TcxLookupGridViewInfo::RowInfoOf(int rowIndex)
{
    // A linear search over the rows laid out by the last CalculateRows, so a row scrolled out of
    // view yields nullptr.
    for (TcxLookupGridRowViewInfo& row : m_rows)
        if (row.RowIndex == rowIndex) return &row;
    return nullptr;
}

int TcxLookupGridViewInfo::RowStep() const
{
    // The vertical distance from one row's top to the next. Example: a minimum height of 18 with
    // glBoth and a 1-pixel line gives 19, while glVertical gives 18.
    return m_minRowHeight + (LinesCrossRows(m_grid->Options().GridLines()) ? GridLineWidth() : 0);
}

int TcxLookupGridViewInfo::HeaderRowHeight()
{
    // The look-and-feel painter turns the header font's line height into a header height.
    return m_grid->GridLookAndFeelPainter()->HeaderHeightForText(m_grid->Canvas().FontLineHeight(*HeaderFont()));
}

// Content colours come from the grid itself; header and selection colours come from the
// look-and-feel painter.
TColor TcxLookupGridViewInfo::ContentColor() const { return m_grid->Color(); }
TFont* TcxLookupGridViewInfo::ContentFont() const { return &m_grid->Font(); }
TColor TcxLookupGridViewInfo::ContentTextColor() const { return ContentFont()->Color(); }
TColor TcxLookupGridViewInfo::HeaderBackgroundColor() const { return m_grid->GridLookAndFeelPainter()->HeaderColor(); }
TFont* TcxLookupGridViewInfo::HeaderFont() const { return &m_grid->Font(); }
TColor TcxLookupGridViewInfo::HeaderForegroundColor() const { return m_grid->GridLookAndFeelPainter()->HeaderTextColor(); }
TColor TcxLookupGridViewInfo::SelectedRowColor() const { return m_grid->GridLookAndFeelPainter()->SelectionColor(); }
TColor TcxLookupGridViewInfo::SelectedRowTextColor() const
{
    return m_grid->GridLookAndFeelPainter()->SelectionTextColor();
}

void TcxLookupGridViewInfo::CalculateAll()
{
    // The order matters: rows take their left and right edges from the header area and columns,
    // and the empty areas need the header's right edge and the rows' bottom.
    m_borderWidthInUse = m_grid->BorderThickness();
    CalculateHeaderArea();
    CalculateRows();
    CalculateEmptyAreas();
}

void TcxLookupGridViewInfo::CalculateHeaderArea()
{
    // With no columns the header area stays empty, so CalculateRows finds a zero width and lays
    // out no rows.
    m_columns.clear();
    if (m_grid->Columns().Count() == 0) {
        m_headerArea = TRect();
        return;
    }
    m_headerArea = m_grid->ClientBounds();
    // A hidden header gets zero height, but its columns are still laid out, because every cell
    // takes its left and right edges from its column.
    m_headerArea.Bottom = m_headerArea.Top + (m_grid->Options().ShowHeader() ? HeaderRowHeight() : 0);
    CalculateColumns();
}

void TcxLookupGridViewInfo::PrepareColumnStyle(TcxLookupGridColumnViewInfo& info, TcxLookupGridColumn& column)
{
    // The style is of the class named by the column's editor properties; the cast hands ownership
    // to the column info.
    std::unique_ptr<TcxContainerStyle> style = column.Properties().ClassType()->StyleClass()->Create(nullptr, false, nullptr, 0);
    info.Style.reset(static_cast<TcxCustomEditStyle*>(style.release()));
    info.Style->SetButtonTransparency(ebtHideInactive);
    info.Style->SetFont(column.ColumnFont());
}

void TcxLookupGridViewInfo::CalculateColumns()
{
    const TcxCustomLookAndFeelPainterClass painter = m_grid->GridLookAndFeelPainter();
    TcxLookupGridColumns& columns = m_grid->Columns();
    TcxAutoWidthObject widths(columns.Count());
    m_columns.resize(size_t(columns.Count()));
    for (int i = 0; i < columns.Count(); ++i) {
        TcxLookupGridColumn& column = *columns.Column(i);
        TcxLookupGridColumnViewInfo& info = m_columns[size_t(i)];
        info.HeaderAlignment = column.HeaderAlignment();
        // The first column has no left neighbour and the last has no right one; a middle column
        // has both, and the painter picks the drawn header sides from that.
        info.Neighbors = (column.IsFirstColumn() ? 0u : unsigned(nLeft)) | (column.IsLastColumn() ? 0u : unsigned(nRight));
        info.DrawnSides = painter->HeaderDrawnSides(info.Neighbors);
        info.SortOrder = column.SortOrder();
        info.Text = column.Caption();
        PrepareColumnStyle(info, column);
        TcxAutoWidthItem* item = widths.AddWidthItem();
        item->MinimumWidth = column.MinWidth();
        item->NaturalWidth = column.Width();
        item->IsFixed = column.Fixed();
    }
    // DistributeWidth sets each item's ResultWidth from its natural, minimum and fixed settings
    // against the header width.
    widths.SpaceToFill = m_headerArea.Width();
    widths.DistributeWidth();
    int left = m_headerArea.Left;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        TcxLookupGridColumnViewInfo& info = m_columns[i];
        // Columns are placed edge to edge from the header's left side.
        info.Bounds = TRect{left, m_headerArea.Top, left + widths.ItemAt(int(i))->ResultWidth, m_headerArea.Bottom};
        info.ContentBounds = painter->HeaderContentBounds(info.Bounds, info.DrawnSides);
        left = info.Bounds.Right;
    }
    // When the columns end short of the client's right edge, the header shrinks to end at the last
    // column, and the gap becomes EmptyAreaRight.
    if (left < m_headerArea.Right) m_headerArea.Right = left;
}

int TcxLookupGridViewInfo::ColumnMinHeight(TcxLookupGridColumn& column)
{
    // Needs CalculateColumns to have run first: the column's index picks its style from m_columns.
    ColumnViewData viewData(column, m_columns[size_t(column.Index())].Style.get());
    // The edit height for a null value plus 2, which leaves room for the 1-pixel inset on each
    // side that CalculateCell applies.
    return viewData->EditSize(m_grid->Canvas(), Variant::Null(), TcxEditSizeProperties{}).cy + 2;
}

void TcxLookupGridViewInfo::CalculateRows()
{
    m_rows.clear();
    m_rowsArea = m_visibleRowsArea = TRect();
    m_partlyVisibleRowCount = m_fullyVisibleRowCount = 0;
    // No columns means no header width and so no rows.
    if (m_headerArea.Width() < 1) return;
    m_minRowHeight = 0;
    TcxLookupGridColumns& columns = m_grid->Columns();
    // The row height is the tallest minimum height of all the columns.
    for (int i = 0; i < columns.Count(); ++i) m_minRowHeight = std::max(m_minRowHeight, ColumnMinHeight(*columns.Column(i)));
    // The rows area starts with no height at the header's bottom, and each added row extends it.
    m_rowsArea = m_visibleRowsArea =
        TRect{m_headerArea.Left, m_headerArea.Bottom, m_headerArea.Right, m_headerArea.Bottom};
    const int clientBottom = m_grid->ClientBounds().Bottom;
    const int rowCount = m_grid->GridRowCount();
    // While AdjustTopRowIndex is working, its own start row is used instead of the grid's first
    // visible row.
    const int topRow = m_topRowCalculation != 0 ? m_calculationTopRow : m_grid->FirstVisibleRow();
    const bool backward = m_topRowCalculation == 2;
    int top = m_rowsArea.Top;
    // In backward mode the indices fall from the start row, but each row is still stacked below
    // the previous one. The layout is then in reverse order, and only its count of fully visible
    // rows is used.
    for (int row = topRow; backward ? row >= 0 : row < rowCount; row += backward ? -1 : 1) {
        if (row < 0 || row >= rowCount) break;
        AddRowInfo(row, top);
        ++m_partlyVisibleRowCount;
        // A row that crosses the client bottom counts as partly visible and ends the loop.
        // Example: with a client bottom of 100 and a row step of 19 from 20, the row at 96–115
        // makes 5 partly and 4 fully visible rows.
        if (clientBottom < m_rows.back().Bounds.Bottom) break;
        ++m_fullyVisibleRowCount;
        m_visibleRowsArea.Bottom = m_rowsArea.Bottom;
    }
    // A grid shorter than one row still reports its single cut-off row as fully visible.
    if (!m_rows.empty() && m_fullyVisibleRowCount == 0) m_fullyVisibleRowCount = 1;
}

void TcxLookupGridViewInfo::AddRowInfo(int rowIndex, int& top)
{
    const TcxGridLines lines = m_grid->Options().GridLines();
    TcxLookupGridRowViewInfo& row = m_rows.emplace_back();
    row.Bounds = TRect{m_rowsArea.Left, top, m_rowsArea.Right, top + m_minRowHeight};
    row.ContentBounds = row.Bounds;
    row.RowIndex = rowIndex;
    // Cells read their data by this record index, not by the row index.
    row.RecordIndex = m_grid->DataController().ReadRowInfo(rowIndex).RecordIndex;
    row.Focused = rowIndex == m_grid->FocusedRow();
    row.Cells.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        TcxLookupGridCellViewInfo& cell = row.Cells[i];
        cell.Bounds = TRect{m_columns[i].Bounds.Left, top, m_columns[i].Bounds.Right, row.Bounds.Bottom};
        cell.ContentBounds = cell.Bounds;
        cell.ColumnIndex = int(i);
        cell.IsCurrentColumn = m_grid->CurrentColumnIndex() == int(i);
        const bool last = i + 1 == m_columns.size();
        // Each cell gets a right line when lines separate columns; with glHorizontal only the last
        // cell gets one. For the last cell the line moves from the cell to the row, so the row's
        // frame draws it.
        if (LinesSeparateColumns(lines) || (lines == glHorizontal && last)) {
            cell.ContentBounds.Right -= GridLineWidth();
            cell.DrawnSides |= bRight;
            if (last) {
                row.ContentBounds.Right -= GridLineWidth();
                row.DrawnSides |= bRight;
                cell.DrawnSides &= ~unsigned(bRight);
            }
        }
    }
    const bool lastDataRow = rowIndex == m_grid->GridRowCount() - 1;
    const bool endsAtClientBottom = row.Bounds.Bottom == m_grid->ClientBounds().Bottom;
    // With glBoth or glHorizontal every row gets a bottom line. With glVertical only the last data
    // row does, in a normal layout where it does not end exactly at the client bottom, and that
    // line closes off the grid.
    if (LinesCrossRows(lines) || (lines == glVertical && lastDataRow && m_topRowCalculation == 0 && !endsAtClientBottom)) {
        row.Bounds.Bottom += GridLineWidth();
        row.DrawnSides |= bBottom;
    }
    // The next row starts below this row's line, so rows advance by RowStep.
    m_rowsArea.Bottom = top = row.Bounds.Bottom;
    CalculateRowCells(row);
}

void TcxLookupGridViewInfo::CalculateRowCells(TcxLookupGridRowViewInfo& row)
{
    for (TcxLookupGridCellViewInfo& cell : row.Cells) CalculateCell(row, cell);
}

void TcxLookupGridViewInfo::RecalculateRow(TcxLookupGridRowViewInfo& row)
{
    // Bounds stay as they are; only the focus flag, the current-column flags and the cell contents
    // are refreshed.
    row.Focused = row.RowIndex == m_grid->FocusedRow();
    for (TcxLookupGridCellViewInfo& cell : row.Cells) cell.IsCurrentColumn = m_grid->CurrentColumnIndex() == cell.ColumnIndex;
    CalculateRowCells(row);
}

void TcxLookupGridViewInfo::CalculateCell(TcxLookupGridRowViewInfo& row, TcxLookupGridCellViewInfo& cell)
{
    TcxCustomDataController& dc = m_grid->DataController();
    TcxLookupGridColumn& column = *m_grid->Columns().Column(cell.ColumnIndex);
    TcxLookupGridColumnViewInfo& columnInfo = m_columns[size_t(cell.ColumnIndex)];
    // A row is drawn as selected only while it is both focused and selected. Within it, the
    // current column's cell keeps the content colours, and the other cells take the selection
    // colours.
    const bool rowSelected = row.Focused && dc.IsRowSelected(row.RowIndex);
    const bool cellSelected = rowSelected && cell.IsCurrentColumn;
    TcxCustomEditStyle& style = *columnInfo.Style;
    style.SetColor(rowSelected && !cellSelected ? SelectedRowColor() : ContentColor());
    style.SetTextColor(rowSelected && !cellSelected ? SelectedRowTextColor() : ContentTextColor());

    TcxCustomEditProperties& properties = column.Properties();
    // Each calculation replaces the cell's view info with a new one of the class named by the
    // properties.
    cell.EditViewInfo.reset(static_cast<TcxCustomEditViewInfo*>(properties.ClassType()->ViewInfoClass()->Create().release()));
    ColumnViewData viewData(column, &style);
    cell.DisplayText = dc.ReadItemDisplayText(row.RecordIndex, cell.ColumnIndex);
    // Editors that format the display value get the controller's display text; the others get the
    // raw item value.
    const Variant value = properties.FormatsDisplayValue(false) ? Variant(cell.DisplayText)
                                                                : dc.ReadItemValue(row.RecordIndex, cell.ColumnIndex);
    viewData->PrepareViewInfoValue(value, *cell.EditViewInfo);
    TRect bounds = cell.ContentBounds;
    // A 1-pixel inset on each side, which matches the 2 pixels added in ColumnMinHeight; PaintCell
    // frames this ring in the background colour.
    bounds.Inflate(-1, -1);
    viewData->Calculate(m_grid->Canvas(), bounds, {-1, -1}, -1, 0, *cell.EditViewInfo, false);
}

int TcxLookupGridViewInfo::AdjustTopRowIndex(int index)
{
    // Clears the calculation mode on every return, so the next CalculateAll goes back to the
    // grid's FirstVisibleRow.
    const auto reset = qScopeGuard([this] { m_topRowCalculation = 0; });
    // Records may have gone since the top row was set: a top row past the last shows nothing.
    index = std::clamp(index, 0, std::max(0, m_grid->GridRowCount() - 1));
    m_topRowCalculation = 1;
    m_calculationTopRow = index;
    CalculateAll();
    // The index stands when the rows reach the bottom or not even one row is fully shown.
    if (m_emptyAreaBottom.IsEmpty() || m_fullyVisibleRowCount == 0) return index;
    // Room below the rows: every row from the index on is fully shown, the last one too.
    const int bottomRow = m_grid->GridRowCount() - 1;
    m_topRowCalculation = 2;
    m_calculationTopRow = bottomRow;
    CalculateAll();
    // Example: with 50 rows and 8 that fit fully when counting up from row 49, the top row becomes
    // 42.
    return std::max(0, bottomRow - m_fullyVisibleRowCount + 1);
}

void TcxLookupGridViewInfo::CalculateEmptyAreas()
{
    const TRect client = m_grid->ClientBounds();
    // Without columns both empty areas start at the client's left and top edges, so each covers
    // the whole client area.
    const int columnsEnd = m_columns.empty() ? client.Left : m_headerArea.Right;
    m_emptyAreaRight = columnsEnd < client.Right ? TRect{columnsEnd, client.Top, client.Right, client.Bottom} : TRect();
    const int rowsEnd = m_columns.empty() ? client.Top : m_rowsArea.Bottom;
    m_emptyAreaBottom = rowsEnd < client.Bottom ? TRect{client.Left, rowsEnd, client.Right, client.Bottom} : TRect();
}

// ---- painter ---------------------------------------------------------------------------------

TcxLookupGridViewInfo& TcxLookupGridPainter::ViewInfo() const { return m_grid->ViewInfo(); }

TcxCustomLookAndFeelPainterClass TcxLookupGridPainter::LookAndFeelPainter() const { return m_grid->GridLookAndFeelPainter(); }

void TcxLookupGridPainter::PaintAll(TcxCanvas& canvas)
{
    PaintGridBorder(canvas);
    PaintGrid(canvas);
}

void TcxLookupGridPainter::PaintGridBorder(TcxCanvas& canvas)
{
    // Once the border is painted, clipping to the client keeps all later painting inside it.
    if (ViewInfo().BorderWidthInUse() == 0) return;
    LookAndFeelPainter()->PaintBorder(canvas, m_grid->OuterBounds());
    canvas.IntersectClip(m_grid->ClientBounds());
}

void TcxLookupGridPainter::PaintGrid(TcxCanvas& canvas)
{
    // Rows are painted last, so their lines and focus rectangle lie over anything below them.
    PaintHeaders(canvas);
    PaintEmptyAreas(canvas);
    PaintRows(canvas);
}

void TcxLookupGridPainter::PaintHeaders(TcxCanvas& canvas)
{
    TcxLookupGridViewInfo& vi = ViewInfo();
    if (vi.HeaderArea().IsEmpty()) return;
    const TcxCustomLookAndFeelPainterClass painter = LookAndFeelPainter();
    for (const TcxLookupGridColumnViewInfo& column : vi.Columns()) {
        TRect text = painter->HeaderContentBounds(column.Bounds, column.DrawnSides);
        text.Inflate(-2, -2);
        TRect mark;
        if (column.SortOrder != soNone) {
            mark = text;
            // The sort mark takes its width from the right of the text area. Example: a text area
            // of 10–60 with a 16-pixel mark gives a mark at 44–60 and text at 10–44. A header
            // narrower than the mark gives the text zero width.
            mark.Left = std::max(text.Left, text.Right - painter->SortMarkAreaDimensions().cx);
            text.Right = std::max(text.Left, mark.Left);
        }
        painter->PaintHeader(canvas, column.Bounds, text, column.Neighbors, column.DrawnSides, cxbsNormal,
                             column.HeaderAlignment, vaCenter, false, false, column.Text, vi.HeaderFont(),
                             vi.HeaderForegroundColor(), vi.HeaderBackgroundColor());
        if (column.SortOrder != soNone) painter->PaintSortMark(canvas, mark, column.SortOrder == soAscending);
    }
}

void TcxLookupGridPainter::PaintEmptyAreas(TcxCanvas& canvas)
{
    // Both gaps are filled with the grid's own colour.
    for (const TRect& area : {ViewInfo().EmptyAreaRight(), ViewInfo().EmptyAreaBottom()})
        if (!area.IsEmpty()) canvas.FillRectangleWithColor(area, m_grid->Color());
}

void TcxLookupGridPainter::PaintRows(TcxCanvas& canvas)
{
    TcxLookupGridViewInfo& vi = ViewInfo();
    if (vi.RowsArea().IsEmpty()) return;
    for (int i = 0; i < vi.PartlyVisibleRowCount(); ++i) PaintRow(canvas, vi.Rows()[size_t(i)]);
}

void TcxLookupGridPainter::PaintRow(TcxCanvas& canvas, const TcxLookupGridRowViewInfo& row)
{
    TcxLookupGridViewInfo& vi = ViewInfo();
    for (const TcxLookupGridCellViewInfo& cell : row.Cells) PaintCell(canvas, cell);
    // The row frame is drawn after the cells, so its lines, including the last column's right
    // line, lie on top.
    if (row.DrawnSides) canvas.DrawFrameSides(row.Bounds, vi.GridLineColor(), false, row.DrawnSides, vi.GridLineWidth());
    // The focus rectangle shows only while the grid has focus or is a drop-down, and it stays
    // inside the lines.
    if (row.Focused && (m_grid->HasFocus() || m_grid->InPopupMode())) canvas.DrawFocusRectangle(row.ContentBounds);
}

void TcxLookupGridPainter::PaintCell(TcxCanvas& canvas, const TcxLookupGridCellViewInfo& cell)
{
    TcxLookupGridViewInfo& vi = ViewInfo();
    TcxCustomEditViewInfo& info = *cell.EditViewInfo;
    info.PaintTo(canvas);
    // An editor family whose view info draws no content of its own shows the display text.
    if (info.ClassType() == TcxCustomEditViewInfo::StaticClass()) {
        TcxLookupGridColumn& column = *m_grid->Columns().Column(cell.ColumnIndex);
        canvas.AssignFont(*column.ColumnFont());
        canvas.Font().SetColor(info.TextColor);
        const TBrushStyle brush = canvas.Brush().Style();
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        // Restores the canvas brush style however this block ends.
        const auto restore = qScopeGuard([&canvas, brush] { canvas.Brush().SetStyle(brush); });
        TRect text = info.ClientRect;
        text.Inflate(-1, 0);
        canvas.DrawTextInRect(cell.DisplayText, text, cxAlignLeft | cxAlignVCenter | cxSingleLine);
    }
    // Fills the 1-pixel ring left by the inset in CalculateCell with the cell's background colour.
    canvas.DrawFrameSides(cell.ContentBounds, info.BackgroundColor, false, cxBordersAll, 1);
    if (cell.DrawnSides) canvas.DrawFrameSides(cell.Bounds, vi.GridLineColor(), false, cell.DrawnSides, vi.GridLineWidth());
}

}  // namespace cx
