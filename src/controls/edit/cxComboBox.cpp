/*
 * Implements the combo box's drop-down list. Pure sizing functions over TcxComboListMetrics pick
 * the list's opening size, snap a user resize to whole rows and fit the popup window. The
 * properties hold the list style, rows and item height, and their change setters signal once per
 * real change. The editor creates a hidden list box inside its popup; the lookup data holds the
 * current key and the highlighted list index. SyncListWithLookup copies that index into the list
 * after keys, characters, the wheel and text changes. In a fixed list with a draw handler, a
 * transparent overlay control paints the current item over the text area; the file also holds
 * filter helpers, unit registration and streaming.
 */
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/core/cxScrollBar.h"
#include "controls/edit/cxPopupEdit.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "platform/Keys.h"

#include <QFontMetrics>
#include <QListView>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <climits>
#include <utility>

namespace cx {

using namespace platform;

// ---- list sizing ------------------------------------------------------------------------------

namespace {

// Sums the heights of rows 0 to rows-1; zero or negative rows give 0, so callers keep rows within
// Count.
int HeightOfRows(const TcxComboListMetrics& list, int rows)
{
    int height = 0;
    for (int i = 0; i < rows; ++i) height += list.RowHeight(i);
    return height;
}

}  // namespace

// Width starts at the sideways scroll extent and height at the first min(rows, Count) rows; a
// positive maxHeight the height exceeds keeps only whole rows that fit. Example: Count 20, rows 8,
// 16-pixel rows, maxHeight 100, bar 17: 128 clips to 6 rows = 96, and width 0 + 17 = 17.
// Non-positive limits mean no limit.
TSize PreferredComboListSize(const TcxComboListMetrics& list, int rows, int maxHeight, int maxWidth)
{
    rows = std::min(rows, list.Count);
    TSize size{list.ScrollExtent, HeightOfRows(list, rows)};
    const bool clipped = maxHeight > 0 && size.cy > maxHeight;
    if (clipped) {
        // Whole rows that fit, at least one.
        int height = 0, fitting = 0;
        while (fitting < rows && height + list.RowHeight(fitting) <= maxHeight) height += list.RowHeight(fitting++);
        // When even row 0 is taller than maxHeight, that one row is still shown and overflows the
        // limit.
        size.cy = fitting > 0 ? height : list.RowHeight(0);
    }
    // Rows left out or clipped both need a vertical scroll bar beside the rows.
    if (rows < list.Count || clipped) size.cx += list.VScrollWidth;
    // A positive width limit below the width caps it, and the rows then scroll sideways under a
    // horizontal bar.
    if (maxWidth > 0 && maxWidth < size.cx) {
        size.cx = maxWidth;
        size.cy += list.HScrollHeight;
    }
    return size;
}

// Snaps a dragged height to whole rows: rows are added until the next total would pass the
// requested height or the limit. An exact match is taken; otherwise a growing drag or one at the
// limit rounds down and a shrinking one rounds up. Example with 16-pixel rows, no bars: dragging
// from 96 to 100 keeps 6 rows (96); shrinking from 96 to 90 rounds up to 6 rows (96). Always
// returns true.
bool ResizeComboList(const TcxComboListMetrics& list, TSize current, TSize& size, int maxHeight, int maxWidth)
{
    // An unchanged size or an empty list is left exactly as given.
    if (size == current || list.Count == 0) return true;
    const bool growing = size.cy >= current.cy;
    const int limit = maxHeight > 0 ? maxHeight : INT_MAX;
    // The height of the first `rows` rows with the horizontal bar when the width left needs it.
    auto heightOf = [&](int rows, bool& hBar) {
        // The width left after a vertical bar, needed while rows stay hidden, decides whether a
        // horizontal bar and its height are counted.
        const int usable = size.cx - (rows < list.Count ? list.VScrollWidth : 0);
        hBar = usable < list.ScrollExtent || (maxWidth > 0 && usable > maxWidth);
        return HeightOfRows(list, rows) + (hBar ? list.HScrollHeight : 0);
    };
    int rows = 0;
    bool hBar = false;
    int height = 0;
    while (rows < list.Count) {
        bool nextBar = false;
        const int next = heightOf(rows + 1, nextBar);
        if (next == size.cy && next <= limit) {
            rows += 1;
            height = next;
            hBar = nextBar;
            break;
        }
        if (next > size.cy || next > limit) {
            const bool roundDown = next > limit || growing;
            // rows == 0 keeps at least one row even when it overshoots.
            if (!roundDown || rows == 0) {
                rows += 1;
                height = next;
                hBar = nextBar;
            }
            break;
        }
        rows += 1;
        height = next;
        hBar = nextBar;
    }
    size.cy = height;
    // The width never drops below one vertical bar while rows are hidden, nor below two bar widths
    // with a horizontal bar.
    if (rows < list.Count) size.cx = std::max(size.cx, list.VScrollWidth);
    if (hBar) size.cx = std::max(size.cx, 2 * list.VScrollWidth);
    return true;
}

// Width: a user resize of a sizeable popup or, without AutoSize, a positive PopupWidth wins;
// AutoSize takes content plus side extents but no less than the editor; otherwise the editor
// width. Example: AutoSize, content 150, extents 2 each side, editor 120 gives 154. Sizeable
// popups then keep MinWidth and MinHeight, and minimum bounds both sides.
TSize FitComboBoxPopupSize(const TcxEditPopupSizing& sizing, TSize content, int editorWidth, const TRect& extents,
                           TSize minimum)
{
    const bool userSized = sizing.UserResized && sizing.Sizeable;
    int width = 0;
    if (userSized || (!sizing.AutoSize && sizing.PopupWidth > 0))
        width = sizing.PopupWidth;
    else if (sizing.AutoSize)
        width = std::max(content.cx + extents.Left + extents.Right, editorWidth);
    else
        width = editorWidth;
    int height = 0;
    // A stored height is used when user-sized or non-zero, except for a popup that auto-sizes
    // without being sizeable; otherwise content plus top and bottom extents.
    if ((userSized || sizing.PopupHeight != 0) && (sizing.Sizeable || !sizing.AutoSize))
        height = sizing.PopupHeight;
    else
        height = content.cy + extents.Top + extents.Bottom;
    if (sizing.Sizeable) {
        width = std::max(width, sizing.MinWidth);
        height = std::max(height, sizing.MinHeight);
    }
    return {std::max(width, minimum.cx), std::max(height, minimum.cy)};
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomComboBoxProperties::TClass::EditClass() const { return TcxComboBox::StaticClass(); }
TcxCustomEditClass TcxComboBoxProperties::TClass::EditClass() const { return TcxComboBox::StaticClass(); }
TcxCustomEditViewDataClass TcxCustomComboBoxProperties::TClass::ViewDataClass() const
{
    return TcxCustomComboBoxViewData::StaticClass();
}
TcxCustomEditViewInfoClass TcxCustomComboBoxProperties::TClass::ViewInfoClass() const
{
    return TcxCustomComboBoxViewInfo::StaticClass();
}

// ---- text area of the fixed list ------------------------------------------------------------

bool TcxCustomComboBoxViewData::DrawsItems() const
{
    // Only a fixed-list style draws an item in place of text. A combo editor decides from its own
    // and its repository item's handlers; otherwise the properties' OnDrawItem decides.
    const auto* p = dynamic_cast<const TcxCustomComboBoxProperties*>(Properties);
    if (!p || p->DropDownListStyle() != lsFixedList) return false;
    if (const auto* combo = dynamic_cast<const TcxCustomComboBox*>(Edit)) return combo->DrawsItemInTextArea();
    return bool(p->OnDrawItem);
}

// After the base layout, records the properties and, for a combo editor, the item index to draw,
// -1 when the text area shows plain text.
void TcxCustomComboBoxViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                          TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    TcxCustomDropDownEditViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    auto* combo = dynamic_cast<TcxCustomComboBoxViewInfo*>(&viewInfo);
    if (!combo) return;
    combo->ComboProperties = dynamic_cast<const TcxCustomComboBoxProperties*>(Properties);
    if (const auto* edit = dynamic_cast<const TcxCustomComboBox*>(Edit))
        combo->DrawnItemIndex = DrawsItems() ? edit->ItemIndex() : -1;
}

// Only view data without a combo editor gets here past the early return; Calculate sets the index
// for a live combo. The index is the displayed text's position in Items, -1 when the text is not
// an item.
void TcxCustomComboBoxViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    TcxCustomDropDownEditViewData::PrepareViewInfoValue(value, viewInfo);
    auto* combo = dynamic_cast<TcxCustomComboBoxViewInfo*>(&viewInfo);
    const auto* p = dynamic_cast<const TcxCustomComboBoxProperties*>(Properties);
    if (!combo || !p || dynamic_cast<const TcxCustomComboBox*>(Edit)) return;
    combo->DrawnItemIndex = DrawsItems() ? int(p->Items().indexOf(combo->Text)) : -1;
}

// The combo fields are copied only when the source is itself combo view info.
void TcxCustomComboBoxViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomTextEditViewInfo::CopyFrom(viewInfo);
    const auto* combo = dynamic_cast<const TcxCustomComboBoxViewInfo*>(&viewInfo);
    if (!combo) return;
    DrawnItemIndex = combo->DrawnItemIndex;
    ComboProperties = combo->ComboProperties;
}

void TcxCustomComboBoxViewInfo::PaintText(TcxCanvas& canvas)
{
    // A negative index or an empty text rectangle falls back to plain text painting.
    if (DrawnItemIndex < 0 || TextRect.IsEmpty()) return TcxCustomTextEditViewInfo::PaintText(canvas);
    PaintDrawnItem(canvas);
}

// Sets the canvas up as the text area would look, using highlight colours under SelectionBar, then
// hands drawing to handlers. A combo fires its own and its repository item's handlers; otherwise
// the properties' OnDrawItem runs with no sender and an empty state.
void TcxCustomComboBoxViewInfo::PaintDrawnItem(TcxCanvas& canvas)
{
    canvas.Brush().SetColor(SelectionBar ? clHighlight : BackgroundColor);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    if (Font) canvas.AssignFont(*Font);
    canvas.Font().SetColor(SelectionBar ? clHighlightText : TextColor);
    if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit))
        combo->FireDrawItem(canvas, DrawnItemIndex, TextRect, {});
    else if (ComboProperties && ComboProperties->OnDrawItem)
        ComboProperties->OnDrawItem(nullptr, canvas, DrawnItemIndex, TextRect, {});
}

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* owner) : TcxCustomDropDownEditProperties(owner)
{
}

// lsEditFixedList and lsFixedList map to their list editing styles; every other value, lsEditList
// included, edits as plain text.
TcxEditEditingStyle TcxCustomComboBoxProperties::EditingStyle() const
{
    switch (m_dropDownListStyle) {
    case lsEditFixedList: return TcxEditEditingStyle::esEditList;
    case lsFixedList: return TcxEditEditingStyle::esFixedList;
    default: return TcxEditEditingStyle::esEdit;
    }
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle value)
{
    if (value == m_dropDownListStyle) return;
    m_dropDownListStyle = value;
    SignalChanged();
}

void TcxCustomComboBoxProperties::SetDropDownRows(int value)
{
    // Zero or negative counts are ignored, so the list always asks for at least one row.
    if (value <= 0 || value == m_dropDownRows) return;
    m_dropDownRows = value;
    SignalChanged();
}

void TcxCustomComboBoxProperties::SetItemHeight(int value)
{
    if (value == m_itemHeight) return;
    m_itemHeight = value;
    SignalChanged();
}

// A source of another class goes to the base alone. Otherwise changes stay locked so the setters
// signal together when the guard unlocks, even if one throws.
void TcxCustomComboBoxProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomComboBoxProperties*>(source);
    if (!other) return TcxCustomDropDownEditProperties::Assign(source);
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    TcxCustomDropDownEditProperties::Assign(source);
    SetDropDownListStyle(other->m_dropDownListStyle);
    SetDropDownRows(other->m_dropDownRows);
    SetItemHeight(other->m_itemHeight);
    m_revertable = other->m_revertable;
    OnDrawItem = other->OnDrawItem;
    OnMeasureItem = other->OnMeasureItem;
}

// ---- list box -------------------------------------------------------------------------------

TcxComboBoxListBox::TcxComboBoxListBox(QWidget* parent, TcxCustomComboBox* combo)
    : TcxCustomEditListBox(parent, combo), m_combo(combo)
{
}

// A positive ItemHeight fixes the base height, else the font's line height; measure handlers may
// change it only for a real index. Index -1 gives the unmeasured height used for uniform rows in
// ListMetrics.
int TcxComboBoxListBox::RowHeight(int index)
{
    const int fixed = m_combo->ComboProperties().ItemHeight();
    int height = fixed > 0 ? fixed : QFontMetrics(font()).height();
    if (index >= 0 && m_combo->HasMeasureItemHandler()) {
        TcxCanvas canvas(&ItemCanvas());
        m_combo->FireMeasureItem(canvas, index, height);
    }
    return height;
}

// Any measure handler makes rows differ, so the list then asks each row's height.
bool TcxComboBoxListBox::MeasuresEachRow() const
{
    return m_combo->HasMeasureItemHandler() || TcxCustomEditListBox::MeasuresEachRow();
}

void TcxComboBoxListBox::UpdateItemStyle()
{
    TcxCustomEditListBox::UpdateItemStyle();
    // The font or item height may have changed, so row heights are recomputed.
    RowHeightsChanged();
}

bool TcxComboBoxListBox::OwnerDrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // Returning false lets the list draw the row itself.
    if (!m_combo->HasDrawItemHandler()) return false;
    TcxCanvas canvas(&ItemCanvas());
    m_combo->FireDrawItem(canvas, index, rect, state);
    return true;
}

void TcxComboBoxListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TListBox::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    // Pressing the left button moves the highlight to the row under the pointer at once; a
    // negative index, no row, leaves it.
    const int index = ItemAtPos({x, y}, true);
    if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

void TcxComboBoxListBox::MouseMove(TShiftState shift, int x, int y)
{
    // Drops exactly one move after SwallowNextMouseMove, so the move after opening or a keyboard
    // change of the highlight is not handled as pointer movement.
    if (std::exchange(m_swallowMouseMove, false)) return;
    TcxCustomEditListBox::MouseMove(shift, x, y);
}

void TcxComboBoxListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxCustomEditListBox::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const int index = ItemAtPos({x, y}, true);
    // Releasing the left button over a row chooses it as Enter would; outside the rows nothing is
    // chosen.
    if (index < 0) return;
    m_combo->ChooseListRow(index);
}

// ---- drawn item over the line ----------------------------------------------------------------

TcxComboBoxDrawnItem::TcxComboBoxDrawnItem(QWidget* parent, TcxCustomComboBox* combo)
    : TCustomControl(parent), m_combo(combo)
{
    // The overlay takes no mouse events, so clicks reach the editor beneath it, and Tab never
    // stops on it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    SetTabStop(false);
}

// Painted in the editor's coordinates, so that the event gets the text rectangle it would get there.
void TcxComboBoxDrawnItem::Paint()
{
    auto* viewInfo = dynamic_cast<TcxCustomComboBoxViewInfo*>(&m_combo->EditViewInfo());
    // Nothing is painted while the editor shows plain text.
    if (!viewInfo || viewInfo->DrawnItemIndex < 0) return;
    TcxCanvas canvas(&Canvas());
    // The guard restores the window origin after painting, even on an early exit from the drawing.
    const TPoint before = Canvas().Handle()->SetWindowOrg({Left(), Top()});
    const auto restore = qScopeGuard([&] { Canvas().Handle()->SetWindowOrg(before); });
    viewInfo->PaintDrawnItem(canvas);
}

// ---- popup window ---------------------------------------------------------------------------

TSize TcxComboBoxPopupWindow::FittedSize(TSize content, TSize minimum)
{
    // The editor's on-screen width is the width the popup falls back to.
    return FitComboBoxPopupSize(Sizing(), content, OwnerScreenBounds().Width(), Extents(), minimum);
}

// ---- the editor -----------------------------------------------------------------------------

TcxCustomComboBox::~TcxCustomComboBox() { BeforeDestruction(); }

void TcxCustomComboBox::InitializeEdit()
{
    TcxCustomDropDownEdit::InitializeEdit();
    // The list is made once, only when a popup window exists, and stays hidden until the popup
    // places it.
    if (!PopupWindow() || m_list) return;
    m_list = CreateListBox();
    m_list->Hide();
    // The list is the editor's, not made by the lookup data: the row the user highlights in it
    // (the pointer tracking it, a click) is still the row that Enter takes and the keys move on from.
    m_list->OnItemChosen = [this](TObject*) {
        if (LookupData()) LookupData()->SetListItemIndex(m_list->ItemIndex());
    };
}

TcxComboBoxListBox* TcxCustomComboBox::CreateListBox() { return CreateHeld<TcxComboBoxListBox>(PopupWindow(), this); }

std::unique_ptr<TcxCustomEditPopupWindow> TcxCustomComboBox::CreatePopupWindow()
{
    return std::make_unique<TcxComboBoxPopupWindow>(this);
}

TControl* TcxCustomComboBox::LookupListControl() const { return m_list; }

// Handlers come from the editor's own properties and, when set, its repository item's; either one
// counts.
bool TcxCustomComboBox::HasDrawItemHandler() const
{
    const auto& own = static_cast<const TcxCustomComboBoxProperties&>(Properties());
    const auto* item = RepositoryItem() ? &static_cast<const TcxCustomComboBoxProperties&>(RepositoryItem()->Properties())
                                        : nullptr;
    return own.OnDrawItem || (item && item->OnDrawItem);
}

bool TcxCustomComboBox::DrawsItemInTextArea() const
{
    return ComboProperties().DropDownListStyle() == lsFixedList && HasDrawItemHandler();
}

bool TcxCustomComboBox::HasMeasureItemHandler() const
{
    const auto& own = static_cast<const TcxCustomComboBoxProperties&>(Properties());
    const auto* item = RepositoryItem() ? &static_cast<const TcxCustomComboBoxProperties&>(RepositoryItem()->Properties())
                                        : nullptr;
    return own.OnMeasureItem || (item && item->OnMeasureItem);
}

// The own handler draws first, then the repository item's; both run on the same canvas when both
// are set.
void TcxCustomComboBox::FireDrawItem(TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)
{
    auto& own = static_cast<TcxCustomComboBoxProperties&>(Properties());
    if (own.OnDrawItem) own.OnDrawItem(this, canvas, index, rect, state);
    if (RepositoryItem()) {
        auto& item = static_cast<TcxCustomComboBoxProperties&>(RepositoryItem()->Properties());
        if (item.OnDrawItem) item.OnDrawItem(this, canvas, index, rect, state);
    }
}

// Both handlers share the height by reference, so the repository item's handler sees the own
// handler's result. Example: base 16, own sets 20, repository adds 4, giving 24.
void TcxCustomComboBox::FireMeasureItem(TcxCanvas& canvas, int index, int& height)
{
    auto& own = static_cast<TcxCustomComboBoxProperties&>(Properties());
    if (own.OnMeasureItem) own.OnMeasureItem(this, canvas, index, height);
    if (RepositoryItem()) {
        auto& item = static_cast<TcxCustomComboBoxProperties&>(RepositoryItem()->Properties());
        if (item.OnMeasureItem) item.OnMeasureItem(this, canvas, index, height);
    }
}

// Without lookup data nothing forbids dropping down; with it, an empty item list does.
bool TcxCustomComboBox::CanDropDown() const { return !LookupData() || !LookupData()->HasNoItems(); }

// Measured once for a list of items and a font: opening again measures nothing.
int TcxCustomComboBox::ListTextWidth()
{
    const QStringList& items = TextProperties().LookupItems();
    // The font the rows are drawn in.
    const QFont font = m_list->Font().ToQFont();
    // The cache holds while the items still share data with the stored copy, since any change to
    // Items detaches it, and the font is unchanged.
    if (m_measuredWidth >= 0 && items.isSharedWith(m_measuredItems) && font == m_measuredFont) return m_measuredWidth;
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& item : items) widest = std::max(widest, metrics.horizontalAdvance(item));
    m_measuredItems = items;
    m_measuredFont = font;
    // The widest advance plus 4; e.g. 96 becomes 100.
    m_measuredWidth = widest + 4;
    return m_measuredWidth;
}

// Without a list only Count is set. Uniform rows read one height at index -1 and reuse it;
// measured rows ask the list per index. ScrollExtent is 0 unless the list scrolls sideways.
TcxComboListMetrics TcxCustomComboBox::ListMetrics()
{
    TcxComboListMetrics metrics;
    metrics.Count = LookupItemCount();
    if (!m_list) return metrics;
    const int fixed = m_list->RowHeight(-1);
    if (HasMeasureItemHandler() || m_list->MeasuresEachRow())
        metrics.RowHeight = [this](int index) { return m_list->RowHeight(index); };
    else
        metrics.RowHeight = [fixed](int) { return fixed; };
    metrics.ScrollExtent = m_list->ScrollsSideways() ? ListTextWidth() : 0;
    metrics.VScrollWidth = StandardScrollBarSize(sbVertical);
    metrics.HScrollHeight = StandardScrollBarSize(sbHorizontal);
    return metrics;
}

// Height room is the larger space below or above the editor in the monitor's work area, less the
// frame. Example: work 0 to 1000, editor 680 to 700, frame 2 + 2: max(300, 680) − 4 = 676. A popup
// neither sizeable nor auto-sized is held to PopupWidth, or the editor's width when below 1, less
// its frame.
void TcxCustomComboBox::ComputePopupSize(TSize& size)
{
    TcxCustomEditPopupWindow& w = *PopupWindow();
    const TRect e = w.Extents();
    const TRect owner = w.OwnerScreenBounds();
    const TRect work = MonitorWorkAreaAt(owner.TopLeft());
    const int availableHeight = std::max(work.Bottom - owner.Bottom, owner.Top - work.Top) - e.Top - e.Bottom;
    const int availableWidth = work.Width() - e.Left - e.Right;
    const TcxCustomComboBoxProperties& p = ComboProperties();
    int widthLimit = availableWidth;
    if (!p.PopupSizeable() && !p.PopupAutoSize()) {
        const int width = p.PopupWidth() >= 1 ? p.PopupWidth() : Width();
        widthLimit = std::min(width - e.Left - e.Right, availableWidth);
    }
    const TcxComboListMetrics metrics = ListMetrics();
    size = PreferredComboListSize(metrics, p.DropDownRows(), availableHeight, widthLimit);
    // A list narrower than its widest item scrolls sideways to it.
    if (m_list) m_list->SetScrollWidth(metrics.ScrollExtent);
}

// A user resize snaps the client height to whole rows against the available height, with no width
// limit.
bool TcxCustomComboBox::CanResizePopupContent(TSize& clientSize, TSize available)
{
    if (!m_list) return true;
    return ResizeComboList(ListMetrics(), {m_list->Width(), m_list->Height()}, clientSize, available.cy, 0);
}

void TcxCustomComboBox::ConfigurePopupWindow()
{
    TcxCustomDropDownEdit::ConfigurePopupWindow();
    // The sys panel is shown exactly when the popup is sizeable.
    PopupWindow()->SetSysPanel(DropDownProperties().PopupSizeable());
}

// Updates the list before showing it: font and item style, row count from the lookup data, and the
// lookup's list index set from the current key, so the highlight starts on the current item.
void TcxCustomComboBox::PlaceLookupListInPopup()
{
    if (!m_list || !LookupData()) return;
    m_list->SetFont(Style().DisplayFont());
    m_list->UpdateItemStyle();
    if (m_list->Count() != LookupItemCount()) m_list->SetCount(LookupItemCount());
    LookupData()->SetListShown(true);
    LookupData()->SetListItemIndex(LookupData()->CurrentKey());
    m_list->Show();
    SyncListWithLookup();
}

void TcxCustomComboBox::ArrangePopupContent(const TRect& clientRect)
{
    if (!m_list) return;
    m_list->SetBoundsRect(clientRect);
    // Re-applies the scroll width ComputePopupSize stored, now that the list has its final bounds.
    m_list->ApplyScrollWidth(m_list->ScrollWidth());
}

void TcxCustomComboBox::ShowPopupWindow()
{
    TcxCustomDropDownEdit::ShowPopupWindow();
    if (m_list) m_list->Invalidate();
}

void TcxCustomComboBox::PopupWindowShown()
{
    TcxCustomDropDownEdit::PopupWindowShown();
    if (!m_list) return;
    const TPoint cursor = m_list->ScreenToClient(TMouse::CursorPos());
    // If the pointer already rests inside the list when it appears, its next move is dropped.
    if (TRect{0, 0, m_list->Width(), m_list->Height()}.Contains(cursor)) m_list->SwallowNextMouseMove();
    SyncListWithLookup();
}

// With the popup closed, only copies the lookup's list index into a non-empty list. While open, a
// changed index also drops the next mouse move.
void TcxCustomComboBox::SyncListWithLookup()
{
    if (!m_list || !LookupData() || !IsPopupOpen()) {
        if (m_list && LookupData() && m_list->Count() > 0) m_list->SetItemIndex(LookupData()->ListItemIndex());
        return;
    }
    const int index = LookupData()->ListItemIndex();
    if (m_list->ItemIndex() != index) {
        m_list->SetItemIndex(index);
        m_list->SwallowNextMouseMove();
    }
}

bool TcxCustomComboBox::ListContainsScreenPoint(const TPoint& screenPoint) const
{
    if (!IsPopupOpen() || !m_list || !m_list->isVisible()) return false;
    const TPoint p = m_list->ScreenToClient(screenPoint);
    return TRect{0, 0, m_list->Width(), m_list->Height()}.Contains(p);
}

void TcxCustomComboBox::MouseMove(TShiftState shift, int x, int y)
{
    TcxCustomDropDownEdit::MouseMove(shift, x, y);
    // While the editor holds the mouse capture, moving over the open list is sent to it as a
    // left-button press there, so the highlight follows the pointer.
    if (!MouseCapture()) return;
    const TPoint screen = ClientToScreen({x, y});
    if (!ListContainsScreenPoint(screen)) return;
    const TPoint p = m_list->ScreenToClient(screen);
    m_list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p.X, p.Y));
}

bool TcxCustomComboBox::RecalculateAndRepaint(const TPoint& p, int button, TShiftState shift, bool fromMouse)
{
    const bool result = TcxCustomDropDownEdit::RecalculateAndRepaint(p, button, shift, fromMouse);
    auto* viewInfo = dynamic_cast<TcxCustomComboBoxViewInfo*>(&EditViewInfo());
    const bool drawn = viewInfo && viewInfo->DrawnItemIndex >= 0 && !viewInfo->TextRect.IsEmpty();
    // The overlay is made the first time an item is drawn, then only hidden; while drawn it is
    // moved onto TextRect, raised above its siblings and repainted.
    if (drawn && !m_drawnItem) m_drawnItem = CreateHeld<TcxComboBoxDrawnItem>(this, this);
    if (!m_drawnItem) return result;
    if (drawn) {
        m_drawnItem->SetBoundsRect(viewInfo->TextRect);
        m_drawnItem->raise();
        m_drawnItem->Invalidate();
    }
    m_drawnItem->SetVisible(drawn);
    return result;
}

void TcxCustomComboBox::ChooseListRow(int index)
{
    if (!LookupData()) return;
    // As Enter: an editor that cannot be edited closes its list as a cancel, its item kept.
    if (!TryBeginEditing()) {
        ClosePopup(pcrCancel);
        return;
    }
    // The chosen row becomes the lookup's list index before the popup closes as accepted.
    LookupData()->SetListItemIndex(index);
    ClosePopup(pcrAccept);
}

void TcxCustomComboBox::ResetPopupHeight()
{
    // An in-place sizeable editor clears only the user-resize flag in its edit data; otherwise the
    // stored PopupHeight goes to 0, so the height comes from content again.
    if (DropDownProperties().PopupSizeable() && IsInplace()) {
        if (TcxCustomDropDownEditData* data = DropDownEditData()) data->UserResized = false;
    } else {
        DropDownProperties().SetPopupHeight(0);
    }
}

void TcxCustomComboBox::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxCustomDropDownEdit::HandleKeyDown(key, shift);
    // Keys, characters and the wheel may move the lookup's item, so the list follows after the
    // base handles them.
    SyncListWithLookup();
}

void TcxCustomComboBox::HandleKeyPress(QChar& key)
{
    TcxCustomDropDownEdit::HandleKeyPress(key);
    SyncListWithLookup();
}

bool TcxCustomComboBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    const bool used = TcxCustomDropDownEdit::DoMouseWheel(shift, wheelDelta, mousePos);
    SyncListWithLookup();
    return used;
}

// The list follows the text while it is open, and a list style's text always names an item.
void TcxCustomComboBox::HandleContentChange()
{
    TcxCustomDropDownEdit::HandleContentChange();
    // m_syncingText stops re-entry while the sync below runs.
    if (m_syncingText || !LookupData()) return;
    const QScopedValueRollback<bool> syncing(m_syncingText, true);
    // Change events and click handling stay locked for the sync; the guard unlocks them in reverse
    // order.
    LockChangeEvents(true);
    ChangeClickLock(true);
    const auto unlock = qScopeGuard([this] {
        ChangeClickLock(false);
        LockChangeEvents(false);
    });
    const TcxEditEditingStyle style = TextProperties().EditingStyle();
    // List styles and an open or opening popup always sync. A plain edit style syncs only while
    // focused and its text differs, ignoring case, from the current key's display text.
    bool sync = IsPopupOpen() || PopupCycleState() == TcxPopupCycleState::pcsOpening ||
                style != TcxEditEditingStyle::esEdit;
    if (!sync && EditFocused())
        sync = CurrentDisplayText().compare(LookupData()->DisplayTextOfKey(LookupData()->CurrentKey()),
                                            Qt::CaseInsensitive) != 0;
    if (sync && !HasFindSelection()) LookupData()->SyncWithEditText();
    SyncListWithLookup();
    // A drawn text area shows the item: another one is drawn anew.
    const auto* viewInfo = dynamic_cast<const TcxCustomComboBoxViewInfo*>(&EditViewInfo());
    if (viewInfo && viewInfo->DrawnItemIndex != (DrawsItemInTextArea() ? ItemIndex() : -1)) RefreshViewInfoAtCursor();
}

// With Revertable a double click moves to the next item, from the last back to the first.
void TcxCustomComboBox::DblClick()
{
    TcxCustomDropDownEdit::DblClick();
    if (IsPopupOpen() || !ComboProperties().Revertable() || !LookupData() || LookupData()->HasNoItems()) return;
    LockChangeEvents(true);
    const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
    const int count = LookupItemCount();
    const int before = ItemIndex();
    // Example: 3 items, index 2 wraps to 0; index -1, no item, goes to 0.
    const int next = before + 1 >= count ? 0 : before + 1;
    // An editor that cannot begin editing keeps its item.
    if (!TryBeginEditing()) return;
    LookupData()->WriteCurrentKey(next);
    // Only a real change in an editor that needs posting, with ImmediatePost, is validated and
    // posted at once.
    if (ItemIndex() != before && NeedsPosting() && EffectiveProperties().ImmediatePost()) {
        ValidateEditContent(true);
        PostEditValue(false);
    }
}

// ---- filter fields --------------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterComboBoxHelper::TClass::EditClassForFilter() const
{
    return TcxComboBox::StaticClass();
}

void TcxFilterComboBoxHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                            const TcxCustomEditProperties& source,
                                                            bool keepButtons) const
{
    // Filter combos drop the glyph, show 8 rows, use lsEditList, which edits as plain text, align
    // the popup left and turn Revertable off.
    TcxFilterDropDownEditHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(&properties);
    if (!combo) return;
    combo->SetButtonGlyph(nullptr);
    combo->SetDropDownRows(8);
    combo->SetDropDownListStyle(lsEditList);
    combo->SetImmediateDropDown(false);
    combo->SetPopupAlignment(taLeftJustify);
    combo->SetRevertable(false);
}

// The combo's own settings first: they copy the source's settings over what the list is built from.
void TcxFilterFixedListHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                             const TcxCustomEditProperties& source,
                                                             bool keepButtons) const
{
    TcxFilterComboBoxHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(&properties);
    if (!combo) return;
    combo->LockChanges();
    // The lock makes the items and the style signal together when the guard unlocks.
    const auto unlock = qScopeGuard([combo] { combo->UnlockChanges(true); });
    combo->SetItems(FilterItems(source));
    combo->SetDropDownListStyle(lsFixedList);
    // The source's buttons were copied over the combo's: an editor without buttons left none.
    if (combo->Buttons().Count() <= combo->DropDownButtonIndex()) combo->Buttons().AddButton()->SetKind(bkDown);
}

void TcxFilterFixedListHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*, TcxFilterOperators& operators,
                                                         bool extended) const
{
    // Fixed lists offer equality operators only; the extended set needs both a request and
    // OffersExtendedOperators.
    operators = EqualityFilterOperators(extended && OffersExtendedOperators());
}

platform::TUnitInitialization cxDropDownEditUnit()
{
    return {"cxDropDownEdit",
            [] {
                RegisterEditorUnit(TcxComboBoxProperties::StaticClass(), scxSEditRepositoryComboBoxItem,
                                   TcxFilterComboBoxHelper::StaticClass());
                RegisterEditorUnit(TcxPopupEditProperties::StaticClass(), scxSEditRepositoryPopupItem, nullptr);
            },
            [] {
                // Unregisters in reverse order of registration.
                UnregisterEditorUnit(TcxPopupEditProperties::StaticClass(), nullptr);
                UnregisterEditorUnit(TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::StaticClass());
            }};
}

void TcxCustomComboBoxProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomComboBoxProperties;
    TcxCustomDropDownEditProperties::DefineProperties(filer);
    // Each setting is given with its default value: lsEditList, 8 rows, item height 0, and false
    // for Revertable and ImmediateUpdateText; the list style is an enum ranging from lsEditList to
    // lsFixedList.
    TcxStoredSettings<P>(filer, *this)
        .AddEnum("DropDownListStyle", &P::DropDownListStyle, &P::SetDropDownListStyle, lsEditList, lsFixedList)
        .Add("DropDownRows", &P::DropDownRows, &P::SetDropDownRows, 8)
        .Add("ItemHeight", &P::ItemHeight, &P::SetItemHeight, 0)
        .Add("Revertable", &P::Revertable, &P::SetRevertable, false)
        .Add("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText, false);
}

}  // namespace cx
