#include "platform/StdCtrls.h"
#include "platform/StdCtrls_Routing.h"

#include "platform/Memo.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Reports the native scroll bars' changes of place and visibility.
class ScrollBarWatcher : public QObject {
public:
    // Keeps the callback to run on every change it sees; the same callback is also connected to
    // the bars' signals in WatchScrollBars.
    ScrollBarWatcher(std::function<void()> changed) : m_changed(std::move(changed)) {}

protected:
    // Runs the callback for each show, hide, move or resize of a watched widget and returns false,
    // so the widget itself still handles the event.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize: m_changed(); break;
        default: break;
        }
        return false;
    }

private:
    std::function<void()> m_changed;
};

// Maps SB_HORZ and SB_VERT to the area's bars; any other bar code, or a null area, gives nullptr,
// and each caller then reports failure or does nothing.
QScrollBar* NativeBar(QAbstractScrollArea* area, int bar)
{
    if (!area) return nullptr;
    return bar == SB_HORZ ? area->horizontalScrollBar() : bar == SB_VERT ? area->verticalScrollBar() : nullptr;
}

}  // namespace

// ---- native windowed control ----------------------------------------------------------------

TNativeWinControl::TNativeWinControl(QWidget* parent) : TCustomControl(parent) {}

TNativeWinControl::~TNativeWinControl() { BeforeDestruction(); }

// Both widgets are dereferenced, so neither may be null. The fields are set first because
// ApplyFontAndColor and the other Apply steps return early while m_native is empty. Mouse tracking
// lets the input widget receive moves with no button down, and the focus proxy sends focus given
// to the control on to the native widget. The widget is shown only at the end, once fully set up.
void TNativeWinControl::AttachNative(QWidget* widget, QWidget* inputWidget, std::function<void(QEvent*)> native)
{
    m_native = widget;
    m_inputWidget = inputWidget;
    m_nativeHandler = std::move(native);
    widget->setGeometry(rect());
    inputWidget->setMouseTracking(true);
    setFocusProxy(widget);
    UpdateNativeFocusPolicy();
    ApplyFontAndColor();
    ApplyBorderStyle();
    WatchScrollBars();
    widget->show();
}

// Creates one watcher per scroll area and parents it to the area, so it lives exactly as long as
// the area. Using the watcher as the context of each connection drops the connections when it
// goes. A range or value change, or a bar being moved, shown or hidden, all end in
// NativeScrollBarsChanged.
void TNativeWinControl::WatchScrollBars()
{
    QAbstractScrollArea* area = ScrollArea();
    if (!area) return;
    auto changed = [this] { NativeScrollBarsChanged(); };
    auto* watcher = new ScrollBarWatcher(changed);
    watcher->setParent(area);
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::rangeChanged, watcher, changed);
        QObject::connect(bar, &QScrollBar::valueChanged, watcher, changed);
        bar->installEventFilter(watcher);
        // A bar held inside some other container moves with that container, so the container's
        // moves and shows are watched as well.
        if (bar->parentWidget() && bar->parentWidget() != area) bar->parentWidget()->installEventFilter(watcher);
    }
}

// The input area is the viewport for the list and the memo and the line edit itself for the edit;
// before AttachNative the base class answers.
const QWidget* TNativeWinControl::ClientAreaWidget() const
{
    return m_inputWidget ? m_inputWidget.data() : TCustomControl::ClientAreaWidget();
}

// Before a native widget is attached, the style is only stored; AttachNative applies it later.
void TNativeWinControl::SetBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle) return;
    m_borderStyle = style;
    if (m_native) ApplyBorderStyle();
}

void TNativeWinControl::UpdateNativeFocusPolicy()
{
    // Clicks focus the window, as they do a native edit or list; Tab only reaches a tab stop.
    if (m_native) m_native->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

// Both the active and the inactive groups get the same colours, so the control looks the same with
// or without focus. Only Base and Window are set for the disabled group, so Qt's greyed disabled
// text stays as it is.
void TNativeWinControl::ApplyFontAndColor()
{
    if (!m_native) return;
    m_native->setFont(Font().ToQFont());
    QPalette palette = m_native->palette();
    const QColor back = QColor::fromRgb(ColorToQRgb(Color()));
    const QColor text = QColor::fromRgb(ColorToQRgb(Font().Color()));
    // The selection shows in the system's highlight colours, as in every other control.
    const QColor highlight = QColor::fromRgb(ColorToQRgb(clHighlight));
    const QColor highlightText = QColor::fromRgb(ColorToQRgb(clHighlightText));
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, back);
        palette.setColor(group, QPalette::Window, back);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, highlightText);
    }
    // A disabled control keeps its colour behind the greyed text, as the owner asked for it.
    palette.setColor(QPalette::Disabled, QPalette::Base, back);
    palette.setColor(QPalette::Disabled, QPalette::Window, back);
    m_native->setPalette(palette);
}

// Visible asks whether the bar would show within the area, not whether the whole control is on
// screen. Enabled also needs a non-empty range: a bar whose range is 0..0 reports disabled. The
// bounds are in global (screen) coordinates.
bool TNativeWinControl::GetScrollBarInfo(int bar, TScrollBarInfo& info) const
{
    QAbstractScrollArea* area = ScrollArea();
    QScrollBar* sb = NativeBar(area, bar);
    if (!sb) return false;
    info.Visible = sb->isVisibleTo(area);
    info.Enabled = sb->isEnabled() && sb->maximum() > sb->minimum();
    const QPoint origin = sb->mapToGlobal(QPoint(0, 0));
    info.ScreenBounds = Bounds(origin.x(), origin.y(), sb->width(), sb->height());
    return true;
}

// Qt's maximum is the last value the bar can take, whereas Max here is the last unit of content.
// For example, 100 rows with a page of 10 gives a Qt range of 0..90 and a Max of 90 + 9 = 99. A
// page of 0 adds nothing.
bool TNativeWinControl::GetScrollInfo(int bar, TScrollInfo& info) const
{
    QScrollBar* sb = NativeBar(ScrollArea(), bar);
    if (!sb) return false;
    info.Min = sb->minimum();
    info.Page = sb->pageStep();
    info.Max = sb->maximum() + std::max(0, sb->pageStep() - 1);
    info.Pos = sb->value();
    info.TrackPos = sb->sliderPosition();
    return true;
}

// Line and page codes use the bar's own steps. The thumb codes take the position as given, and
// QScrollBar::setValue keeps it within range. Unknown codes are ignored.
void TNativeWinControl::NativeScroll(int bar, int code, int position)
{
    QScrollBar* sb = NativeBar(ScrollArea(), bar);
    if (!sb) return;
    switch (code) {
    case SB_LINEUP: sb->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: sb->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: sb->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: sb->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: sb->setValue(position); break;
    case SB_TOP: sb->setValue(sb->minimum()); break;
    case SB_BOTTOM: sb->setValue(sb->maximum()); break;
    default: break;
    }
}

// Events that are not translated input, and all events before a native widget is attached, go
// straight to the base class. For input, the event is recorded in m_translating so that
// NativeStep, called from the message handlers the base dispatches, can hand it to the native
// widget. Both rollbacks restore their old values on return, so a nested event cannot leave the
// outer one pointing at a dead event or already marked as done.
bool TNativeWinControl::ControlEvent(QEvent* e)
{
    if (!m_native || !m_inputWidget || !IsTranslatedInput(e->type())) return TCustomControl::ControlEvent(e);
    // A nested event gives the outer one back its translation when it ends.
    const QScopedValueRollback translating(m_translating);
    const QScopedValueRollback nativeDone(m_nativeDone, false);
    // The mouse event is rebuilt with its position in the input widget's coordinates and with the
    // original's timestamp. Whether the copy was accepted is passed back to the caller's event.
    if (IsMouseInput(e->type())) {
        // Client coordinates are those of the window's input area (inside its frame).
        auto* me = static_cast<QMouseEvent*>(e);
        QMouseEvent local(me->type(), m_inputWidget->mapFrom(this, me->position()), me->scenePosition(),
                          me->globalPosition(), me->button(), me->buttons(), me->modifiers(), me->pointingDevice());
        local.setTimestamp(me->timestamp());
        m_translating = &local;
        const bool result = TCustomControl::ControlEvent(&local);
        e->setAccepted(local.isAccepted());
        return result;
    }
    m_translating = e;
    return TCustomControl::ControlEvent(e);
}

// Does nothing outside ControlEvent, where m_translating is null, and does nothing a second time
// for the same event. Because of this, handlers that call it early are not repeated by a base
// handler that calls it again.
void TNativeWinControl::NativeStep()
{
    if (!m_translating || m_nativeDone || !m_native || !m_inputWidget) return;
    m_nativeDone = true;
    QEvent* e = m_translating;
    // Keys and characters are split: the key press goes to the native widget with empty text, and
    // WMChar later sends the character through NativeChar. This stops a character from being typed
    // twice.
    if (e->type() == QEvent::KeyPress) {
        // The character goes separately (WM_CHAR), so the key alone moves or edits.
        auto* ke = static_cast<QKeyEvent*>(e);
        QKeyEvent key(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                      ke->nativeModifiers(), QString(), ke->isAutoRepeat(), ke->count());
        m_nativeHandler(&key);
    } else if (e->type() == QEvent::Wheel) {
        // The wheel event is rebuilt so that its position is local to the input widget, worked out
        // from the global position.
        auto* we = static_cast<QWheelEvent*>(e);
        QWheelEvent wheel(m_inputWidget->mapFromGlobal(we->globalPosition()), we->globalPosition(), we->pixelDelta(),
                          we->angleDelta(), we->buttons(), we->modifiers(), we->phase(), we->inverted(),
                          we->source(), we->pointingDevice());
        m_nativeHandler(&wheel);
    } else {
        m_nativeHandler(e);
    }
}

// Passes a focus event from the native widget to the control's own event handling.
void TNativeWinControl::NativeFocusChanged(QEvent* e) { event(e); }

// The base class handles the message first; a change of TabStop then resets the native focus
// policy to match.
void TNativeWinControl::WndProc(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (message.Msg == CM_TABSTOPCHANGED) UpdateNativeFocusPolicy();
}

// The native widget acts on the press before the base handler runs, so handlers run by the base
// already see the widget's new state.
void TNativeWinControl::WMMouse(TMessage& message)
{
    NativeStep();
    TCustomControl::WMMouse(message);
}

// WParam holds the mouse key flags in its low 32 bits and a signed delta in its high 32 bits; for
// example, a high half of 0xFFFFFFFF reads as -1. If DoMouseWheel handles the wheel, the native
// widget never scrolls. The result is 1 in both cases.
void TNativeWinControl::WMMouseWheel(TMessage& message)
{
    const TShiftState shift = MouseKeysToShiftState(unsigned(message.WParam & 0xFFFFFFFFu));
    const int delta = int(std::int32_t(std::uint32_t(std::uint64_t(message.WParam) >> 32)));
    if (DoMouseWheel(shift, delta, {LParamX(message.LParam), LParamY(message.LParam)})) {
        message.Result = 1;
        return;
    }
    NativeStep();  // the window scrolls itself
    message.Result = 1;
}

// The base handler runs first, and the key reaches the native widget only while WParam is
// non-zero, so a KeyDown handler that clears the key keeps it from the widget.
void TNativeWinControl::WMKeyDown(TMessage& message)
{
    TCustomControl::WMKeyDown(message);
    if (message.WParam != 0) NativeStep();
}

// The same rule as for keys applies: a character cleared by the base handler is not typed.
void TNativeWinControl::WMChar(TMessage& message)
{
    TCustomControl::WMChar(message);
    if (message.WParam != 0) NativeChar(QChar(char16_t(message.WParam)));
}

void TNativeWinControl::WMKeyUp(TMessage& message)
{
    TCustomControl::WMKeyUp(message);
    if (message.WParam != 0) NativeStep();
}

// The native widget is resized to fill the control before the base handler runs.
void TNativeWinControl::WMSize(TMessage& message)
{
    if (m_native) m_native->setGeometry(rect());
    TCustomControl::WMSize(message);
}

// Once the base class has taken the new font, it is pushed to the native widget.
void TNativeWinControl::CMFontChanged(TMessage& message)
{
    TCustomControl::CMFontChanged(message);
    ApplyFontAndColor();
}

void TNativeWinControl::CMColorChanged(TMessage& message)
{
    TCustomControl::CMColorChanged(message);
    ApplyFontAndColor();
}

// Only native windowed controls have bars to report; any other control, or a null one, gives
// false.
bool GetScrollBarInfo(const TControl* control, int bar, TScrollBarInfo& info)
{
    const auto* native = dynamic_cast<const TNativeWinControl*>(control);
    return native && native->GetScrollBarInfo(bar, info);
}

bool GetScrollInfo(const TControl* control, int bar, TScrollInfo& info)
{
    const auto* native = dynamic_cast<const TNativeWinControl*>(control);
    return native && native->GetScrollInfo(bar, info);
}

// ---- list box: items, model, view -----------------------------------------------------------

class TCustomListBox::Model : public QAbstractListModel {
public:
    // The model is parented to the owner, so Qt deletes it together with the list box.
    explicit Model(TCustomListBox* owner) : QAbstractListModel(owner), m_owner(owner) {}
    // The list is flat: any valid parent has no rows. The count follows Count, which switches
    // between the items and the virtual count.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_owner->Count(); }
    // Only display text is supplied; every other role is empty, so the delegate's defaults apply
    // to it.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return m_owner->ItemText(index.row());
    }
    using QAbstractListModel::beginInsertRows;
    using QAbstractListModel::beginRemoveRows;
    using QAbstractListModel::beginResetModel;
    using QAbstractListModel::endInsertRows;
    using QAbstractListModel::endRemoveRows;
    using QAbstractListModel::endResetModel;
    // Tells the view that one row's text changed, so only that row is repainted.
    void RowChanged(int row) { emit dataChanged(index(row), index(row)); }
    void LayoutChanged() { emit layoutChanged(); }

private:
    TCustomListBox* m_owner;
};

// The item texts, kept in a string list; every change reaches the view through the model.
class TCustomListBox::ItemList : public TStrings {
public:
    // Duplicates are accepted, so the same text can appear as two items.
    explicit ItemList(TCustomListBox* owner) : m_owner(owner) { m_list.SetDuplicates(TDuplicates::dupAccept); }
    int Count() const override { return m_list.Count(); }
    QString Strings(int index) const override { return m_list.Strings(index); }
    // In a sorted list the item is deleted and added again with its object. The model therefore
    // sees a removal and an insertion, and the text moves to its sorted row.
    void SetStrings(int index, const QString& s) override
    {
        if (m_list.Sorted()) {  // the text takes its sorted place
            void* object = m_list.Objects(index);
            Delete(index);
            AddObject(s, object);
            return;
        }
        m_list.SetStrings(index, s);
        m_owner->m_model->RowChanged(index);
    }
    void* Objects(int index) const override { return m_list.Objects(index); }
    void SetObjects(int index, void* object) override { m_list.SetObjects(index, object); }
    // The row is worked out before beginInsertRows so the view is told the exact row. For a sorted
    // list Find gives the insertion point; for example, adding "b" to "a","c" gives row 1. An
    // unsorted list appends at Count.
    int AddObject(const QString& s, void* object) override
    {
        int index = m_list.Count();
        if (m_list.Sorted()) m_list.Find(s, index);
        m_owner->m_model->beginInsertRows(QModelIndex(), index, index);
        m_list.AddObject(s, object);  // at the index found
        m_owner->m_model->endInsertRows();
        return index;
    }
    // A sorted list ignores the index and places the text by sort order.
    void Insert(int index, const QString& s, void* object = nullptr) override
    {
        if (m_list.Sorted()) {
            AddObject(s, object);
            return;
        }
        // An index equal to Count is allowed and appends.
        if (index < 0 || index > Count()) ThrowListIndexError(index);
        m_owner->m_model->beginInsertRows(QModelIndex(), index, index);
        m_list.Insert(index, s, object);
        m_owner->m_model->endInsertRows();
    }
    void Delete(int index) override
    {
        if (index < 0 || index >= Count()) ThrowListIndexError(index);
        m_owner->m_model->beginRemoveRows(QModelIndex(), index, index);
        m_list.Delete(index);
        m_owner->m_model->endRemoveRows();
    }
    // Clearing resets the model, so the view drops all rows at once rather than one at a time.
    void Clear() override
    {
        m_owner->m_model->beginResetModel();
        m_list.Clear();
        m_owner->m_model->endResetModel();
    }
    int IndexOf(const QString& s) const override { return m_list.IndexOf(s); }
    bool Sorted() const { return m_list.Sorted(); }
    // The model is reset around the change, since turning sorting on may reorder every row.
    void SetSorted(bool value)
    {
        if (value == m_list.Sorted()) return;
        m_owner->m_model->beginResetModel();
        // The list sorts in place; unsorting keeps the order.
        if (value) {
            m_list.SetSorted(true);
        } else {
            m_list.SetSorted(false);
        }
        m_owner->m_model->endResetModel();
    }

protected:
    // While an update is open the view does not paint. Painting resumes only if WM_SETREDRAW has
    // not turned redrawing off.
    void SetUpdateState(bool updating) override
    {
        if (QListView* view = m_owner->View()) view->setUpdatesEnabled(!updating && m_owner->m_redraw);
    }
    // Sorting and finding ignore case: "B" and "b" compare equal.
    int CompareStrings(const QString& a, const QString& b) const override { return a.compare(b, Qt::CaseInsensitive); }

private:
    TCustomListBox* m_owner;
    TStringList m_list;
};

// Makes QListView's protected layout calls available to the list box.
class TCustomListBox::ListView : public RoutedArea<QListView> {
public:
    explicit ListView(TCustomListBox* owner) : RoutedArea<QListView>(owner) {}
    // Runs any pending item layout now, so scroll values, hit tests and row rectangles reflect the
    // current rows.
    void EnsureLayout() { executeDelayedItemsLayout(); }
    void Relayout() { scheduleDelayedItemsLayout(); }
};

class TCustomListBox::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TCustomListBox* owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    // Without owner drawing, Qt paints the row. Otherwise the row state is mapped to owner-draw
    // flags, and a disabled row gets both odDisabled and odGrayed.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_owner->IsOwnerDraw()) return QStyledItemDelegate::paint(painter, option, index);
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) state |= odDisabled | odGrayed;
        m_owner->PaintItem(painter, option.rect, index.row(), state);
    }
    // The height comes from RowHeight per row, and the width is never below 1, even when the
    // scroll width is 0.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // As wide as the scroll width: the view spreads narrower rows across its width.
        return QSize(std::max(1, m_owner->m_scrollWidth), m_owner->RowHeight(index.row()));
    }

private:
    TCustomListBox* m_owner;
};

// ---- list box -------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(QWidget* parent)
    : TNativeWinControl(parent), m_itemCanvas(std::make_unique<TCanvas>(&m_itemImage))
{
    // The model is created before the items because every ItemList change calls m_model. The view
    // follows, and AttachNative comes last, once the view is fully set up.
    SetControlStyle(csCaptureMouse | csDoubleClicks | csOpaque);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 121, 97);
    m_model = new Model(this);
    m_items = std::make_unique<ItemList>(this);
    m_view = new ListView(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new Delegate(this));
    // Scrolling per item makes the vertical bar's value a row index, which TopIndex and
    // SetTopIndex rely on. Scrolling per pixel horizontally matches the scroll width, which is
    // given in pixels.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The horizontal bar stays off until SetScrollWidth gives a positive width.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setTextElideMode(Qt::ElideNone);
    m_view->setUniformItemSizes(true);
    ApplySelectionMode();
    ListView* view = m_view;
    // The native handler captures the view rather than the list box and hands routed events to it.
    AttachNative(m_view, m_view->viewport(), [view](QEvent* e) { view->HandleRouted(e); });
}

TCustomListBox::~TCustomListBox()
{
    BeforeDestruction();
    // The view goes first: nothing it reports may reach a half-destroyed list.
    delete m_view;
    m_view = nullptr;
}

QListView* TCustomListBox::View() const { return m_view; }

QAbstractScrollArea* TCustomListBox::ScrollArea() const { return m_view; }

TStrings& TCustomListBox::Items() { return *m_items; }

bool TCustomListBox::IsVirtual() const
{
    return m_style == TListBoxStyle::lbVirtual || m_style == TListBoxStyle::lbVirtualOwnerDraw;
}

bool TCustomListBox::IsOwnerDraw() const
{
    return m_style == TListBoxStyle::lbOwnerDrawFixed || m_style == TListBoxStyle::lbOwnerDrawVariable ||
           m_style == TListBoxStyle::lbVirtualOwnerDraw;
}

// A virtual list box counts what SetCount gave it; any other list box counts its items.
int TCustomListBox::Count() const { return IsVirtual() ? m_virtualCount : m_items->Count(); }

// Only a virtual list box takes a count. A negative count becomes 0, and the model is reset so the
// view rebuilds all rows.
void TCustomListBox::SetCount(int count)
{
    if (!IsVirtual()) throw EInvalidOperation("Count can only be set for a virtual list box");
    count = std::max(0, count);
    if (count == m_virtualCount) return;
    m_model->beginResetModel();
    m_virtualCount = count;
    m_model->endResetModel();
}

// An index out of range gives an empty string. A virtual list box asks OnData for the text, and
// with no handler the text is empty.
QString TCustomListBox::ItemText(int index) const
{
    if (index < 0 || index >= Count()) return {};
    if (!IsVirtual()) return m_items->Strings(index);
    QString data;
    if (OnData) OnData(const_cast<TCustomListBox*>(this), index, data);
    return data;
}

// With multiple selection this is the focused row; otherwise it is the first selected row. It is
// -1 when there is no such row, or before the view and its selection model exist.
int TCustomListBox::ItemIndex() const
{
    if (!m_view || !m_view->selectionModel()) return -1;
    if (m_multiSelect) return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
    const auto rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// An index out of range clears the selection only for single selection, and always removes the
// focus row. In range, single selection selects just this row, while multiple selection only moves
// the focus. The layout is run before scrollTo so the row's position is known.
void TCustomListBox::SetItemIndex(int index)
{
    QItemSelectionModel* selection = m_view->selectionModel();
    if (index < 0 || index >= Count()) {
        if (!m_multiSelect) selection->clear();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex item = m_model->index(index);
    selection->setCurrentIndex(item, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                   : QItemSelectionModel::ClearAndSelect);
    m_view->EnsureLayout();
    m_view->scrollTo(item);
}

// Because the view scrolls per item, the bar's value is the first visible row; an empty list gives
// 0.
int TCustomListBox::TopIndex() const
{
    m_view->EnsureLayout();
    return Count() == 0 ? 0 : m_view->verticalScrollBar()->value();
}

// A negative index becomes 0, and QScrollBar::setValue caps values beyond the range.
void TCustomListBox::SetTopIndex(int index)
{
    m_view->EnsureLayout();
    m_view->verticalScrollBar()->setValue(std::max(0, index));
}

// Owner-drawn styles use the stored height; the others use the height of the control's font.
int TCustomListBox::ItemHeight() const
{
    if (IsOwnerDraw()) return m_itemHeight;
    return QFontMetrics(Font().ToQFont()).height();
}

// Heights of 0 or less are ignored.
void TCustomListBox::SetItemHeight(int height)
{
    if (height <= 0 || height == m_itemHeight) return;
    m_itemHeight = height;
    ApplyStyle();
}

// When MeasuresEachRow is true, OnMeasureItem may change the height of each row. The result is at
// least 1, so a handler that returns 0 gets 1.
int TCustomListBox::RowHeight(int index)
{
    int height = ItemHeight();
    if (MeasuresEachRow()) MeasureItem(index, height);
    return std::max(1, height);
}

void TCustomListBox::MeasureItem(int index, int& height)
{
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// The model is reset because switching to or from a virtual style changes what Count and ItemText
// read.
void TCustomListBox::SetStyle(TListBoxStyle style)
{
    if (style == m_style) return;
    m_model->beginResetModel();
    m_style = style;
    m_model->endResetModel();
    ApplyStyle();
}

// Item sizes are treated as uniform only when rows are not measured one by one. The layout is then
// redone and the viewport repainted.
void TCustomListBox::ApplyStyle()
{
    m_view->setUniformItemSizes(!MeasuresEachRow());
    m_view->Relayout();
    m_view->viewport()->update();
}

bool TCustomListBox::Sorted() const { return m_items->Sorted(); }

void TCustomListBox::SetSorted(bool value) { m_items->SetSorted(value); }

void TCustomListBox::SetMultiSelect(bool value)
{
    if (value == m_multiSelect) return;
    m_multiSelect = value;
    ApplySelectionMode();
}

void TCustomListBox::SetExtendedSelect(bool value)
{
    if (value == m_extendedSelect) return;
    m_extendedSelect = value;
    ApplySelectionMode();
}

// Without MultiSelect the view uses single selection; with it, ExtendedSelect chooses extended
// selection and its absence chooses plain multi selection.
void TCustomListBox::ApplySelectionMode()
{
    m_view->setSelectionMode(!m_multiSelect     ? QAbstractItemView::SingleSelection
                             : m_extendedSelect ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::MultiSelection);
}

// Throws for an index out of range instead of returning false.
bool TCustomListBox::Selected(int index) const
{
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    return m_view->selectionModel()->isSelected(m_model->index(index));
}

// With single selection, selecting a row makes it the item index. Deselecting clears the index
// only when that row is the current one; for example, with ItemIndex 3, SetSelected(5, false)
// keeps 3. Multiple selection changes just this row.
void TCustomListBox::SetSelected(int index, bool value)
{
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    const QModelIndex item = m_model->index(index);
    if (!m_multiSelect) {
        SetItemIndex(value ? index : (ItemIndex() == index ? -1 : ItemIndex()));
        return;
    }
    m_view->selectionModel()->select(item, value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// Single selection reports -1, not 0 or 1.
int TCustomListBox::SelCount() const
{
    if (!m_multiSelect) return -1;
    return int(m_view->selectionModel()->selectedRows().size());
}

void TCustomListBox::ClearSelection()
{
    if (m_multiSelect)
        m_view->selectionModel()->clearSelection();
    else
        SetItemIndex(-1);
}

// Has no effect with single selection.
void TCustomListBox::SelectAll()
{
    if (m_multiSelect) m_view->selectAll();
}

// The point is in viewport coordinates. A miss gives -1 when existing is true, and otherwise gives
// Count; for example, a click below 5 items gives 5.
int TCustomListBox::ItemAtPos(TPoint p, bool existing) const
{
    m_view->EnsureLayout();
    const QModelIndex item = m_view->indexAt(QPoint(p.X, p.Y));
    if (item.isValid()) return item.row();
    return existing ? -1 : Count();
}

// Returns the row's rectangle in viewport coordinates, or an empty rectangle for an index out of
// range.
TRect TCustomListBox::ItemRect(int index) const
{
    if (index < 0 || index >= Count()) return {};
    m_view->EnsureLayout();
    return QRectToRect(m_view->visualRect(m_model->index(index)));
}

// Whole rows that fit the viewport, never fewer than 1; for example, a viewport 100 high with rows
// of 13 gives 7.
int TCustomListBox::VisibleRowCount() const
{
    return std::max(1, m_view->viewport()->height() / std::max(1, ItemHeight()));
}

// The width feeds the delegate's row width. The horizontal bar appears only for a positive width,
// and the layout is rerun at once so the bar's range is current.
void TCustomListBox::SetScrollWidth(int width)
{
    width = std::max(0, width);
    if (width == m_scrollWidth) return;
    m_scrollWidth = width;
    m_view->setHorizontalScrollBarPolicy(width > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_view->Relayout();
    m_view->EnsureLayout();
}

void TCustomListBox::ApplyBorderStyle()
{
    m_view->setFrameShape(BorderStyle() == TBorderStyle::bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

// A printable character drives Qt's type-ahead search, and Click fires if that moved the
// selection.
void TCustomListBox::NativeChar(QChar ch)
{
    if (ch.isPrint()) RunWatchingSelection([&] { m_view->keyboardSearch(QString(ch)); });
}

// Takes a snapshot of ItemIndex and the selection, runs the step, and fires Click if either one
// changed.
void TCustomListBox::RunWatchingSelection(const std::function<void()>& step)
{
    const int before = ItemIndex();
    const QItemSelection selection = m_view->selectionModel()->selection();
    step();
    if (ItemIndex() != before || m_view->selectionModel()->selection() != selection) Click();
}

// A press on an item always clicks, even when the selection did not change; a press elsewhere
// clicks only if ItemIndex moved. NativeStep runs here first, so the call made again inside
// TNativeWinControl::WMMouse does nothing. DblClick fires after the base handler.
void TCustomListBox::WMMouse(TMessage& message)
{
    if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) {
        const bool onItem = ItemAtPos({LParamX(message.LParam), LParamY(message.LParam)}, true) >= 0;
        const int before = ItemIndex();
        NativeStep();
        if (onItem || ItemIndex() != before) Click();  // LBN_SELCHANGE
    }
    TNativeWinControl::WMMouse(message);
    if (message.Msg == WM_LBUTTONDBLCLK) DblClick();  // LBN_DBLCLK
}

// Goes to TCustomControl directly, so the key reaches the native widget only through this watched
// step and not a second time.
void TCustomListBox::WMKeyDown(TMessage& message)
{
    TCustomControl::WMKeyDown(message);
    if (message.WParam != 0) RunWatchingSelection([this] { NativeStep(); });
}

// WM_SETREDRAW is stored so SetUpdateState respects it. When redrawing resumes, the bars are
// reported again, since they may have moved while painting was off.
void TCustomListBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_SETREDRAW:
        m_redraw = message.WParam != 0;
        m_view->setUpdatesEnabled(m_redraw);
        if (m_redraw) NativeScrollBarsChanged();
        return;
    case CN_DRAWITEM: CNDrawItem(message); return;
    default: TNativeWinControl::WndProc(message); return;
    }
}

// The item image is reused while the row size stays the same. The window origin lets handlers draw
// in client coordinates: with a row at top 40, drawing at y 40 lands on the image's first line.
// Perform runs synchronously, so the item on the stack outlives the call, and the origin is reset
// before the image is painted.
void TCustomListBox::PaintItem(QPainter* painter, const QRect& rect, int index, TOwnerDrawState state)
{
    if (rect.isEmpty()) return;
    if (m_itemImage.size() != rect.size()) {
        m_itemImage = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        m_itemCanvas->SetImage(&m_itemImage);
    }
    TDeviceContext* dc = m_itemCanvas->Handle();
    dc->SetWindowOrg({rect.left(), rect.top()});  // the handlers draw in client coordinates
    TDrawItemStruct item{index, QRectToRect(rect), state, dc};
    Perform(CN_DRAWITEM, 0, reinterpret_cast<std::intptr_t>(&item));
    dc->SetWindowOrg({0, 0});
    painter->drawImage(rect.topLeft(), m_itemImage);
}

// The canvas is prepared with the control's font and colour, swapped for the highlight colours on
// a selected row. A negative item id only fills the rectangle. The handle is cleared at the end so
// the canvas holds no device context between rows.
void TCustomListBox::CNDrawItem(TMessage& message)
{
    const auto& item = *reinterpret_cast<const TDrawItemStruct*>(message.LParam);
    TCanvas& canvas = *m_itemCanvas;
    canvas.SetHandle(item.DC);
    canvas.Font().Assign(&Font());
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    if (item.ItemState & odSelected) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    }
    if (item.ItemID >= 0)
        DrawItem(item.ItemID, item.ItemRect, item.ItemState);
    else
        canvas.FillRect(item.ItemRect);
    if ((item.ItemState & odFocused) && DrawsFocusRect()) canvas.DrawFocusRect(item.ItemRect);
    canvas.SetHandle(nullptr);
    message.Result = 1;
}

// An OnDrawItem handler replaces all default drawing. Otherwise the row is filled, the brush is
// made clear so the text gets no background box, and the text is drawn 2 pixels in from the left.
void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas& canvas = *m_itemCanvas;
    canvas.FillRect(rect);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(rect.Left + 2, rect.Top, ItemText(index));
}

// ---- edit -----------------------------------------------------------------------------------

class TCustomEdit::Line : public Routed<QLineEdit> {
public:
    explicit Line(TCustomEdit* owner) : Routed<QLineEdit>(owner) {}
};

// The largest int as the maximum length means no limit. textEdited fires only for user edits and
// so sets the modified flag, while textChanged fires for every change, copying the text into the
// caption before OnChange runs.
TCustomEdit::TCustomEdit(QWidget* parent) : TNativeWinControl(parent)
{
    SetControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 121, 21);
    m_line = new Line(this);
    m_line->setMaxLength(std::numeric_limits<int>::max());
    QObject::connect(m_line, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    QObject::connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) {
        SetText(text);
        Change();
    });
    Line* line = m_line;
    // Here the input widget is the line edit itself, since it has no viewport.
    AttachNative(m_line, m_line, [line](QEvent* e) { line->Handle(e); });
}

TCustomEdit::~TCustomEdit()
{
    BeforeDestruction();
    delete m_line;
    m_line = nullptr;
}

QLineEdit* TCustomEdit::LineEdit() const { return m_line; }

// A length of 0 or less means no limit.
void TCustomEdit::SetMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    const int limit = m_maxLength > 0 ? m_maxLength : std::numeric_limits<int>::max();
    // The line edit sets its text anew for any limit it is given, which sends the caret to the end
    // and forgets the undo steps: only a new limit goes to it.
    if (m_line->maxLength() != limit) m_line->setMaxLength(limit);
}

bool TCustomEdit::ReadOnly() const { return m_line->isReadOnly(); }

void TCustomEdit::SetReadOnly(bool value) { m_line->setReadOnly(value); }

// With a selection this is where the selection starts; without one it is the caret position.
int TCustomEdit::SelStart() const
{
    return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
}

void TCustomEdit::SetSelStart(int start) { m_line->setCursorPosition(std::clamp(start, 0, int(m_line->text().size()))); }

int TCustomEdit::SelLength() const { return m_line->selectionLength(); }

// Selects from SelStart, with the length capped to the rest of the text; for example, a
// 10-character text with start 7 and length 5 selects 3.
void TCustomEdit::SetSelLength(int length)
{
    const int start = SelStart();
    m_line->setSelection(start, std::clamp(length, 0, int(m_line->text().size()) - start));
}

QString TCustomEdit::SelText() const { return m_line->selectedText(); }

// QLineEdit::insert replaces the selected text, if any.
void TCustomEdit::SetSelText(const QString& text) { m_line->insert(text); }

void TCustomEdit::SelectAll() { m_line->selectAll(); }

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

// Only printable characters are typed, each sent as a key press that carries just the text.
void TCustomEdit::NativeChar(QChar ch)
{
    if (!ch.isPrint()) return;  // control characters were the key's business
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    m_line->Handle(&typed);
}

void TCustomEdit::ApplyBorderStyle() { m_line->setFrame(BorderStyle() == TBorderStyle::bsSingle); }

// The text is set only when it differs, so the loop from textChanged through SetText back to here
// stops after one round.
void TCustomEdit::CMTextChanged(TMessage& message)
{
    TNativeWinControl::CMTextChanged(message);
    if (m_line && m_line->text() != Text()) m_line->setText(Text());
}

// ---- memo -----------------------------------------------------------------------------------

class TCustomMemo::Sheet : public RoutedArea<QPlainTextEdit> {
public:
    explicit Sheet(TCustomMemo* owner) : RoutedArea<QPlainTextEdit>(owner), m_memo(owner) {}

protected:
    // The line break is inserted through InsertText so it passes AdmitInsertion. A read-only memo
    // still accepts the key without changing anything.
    void keyPressEvent(QKeyEvent* e) override
    {
        // A return that got this far is wanted (the control's KeyDown decides).
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (!isReadOnly()) m_memo->InsertText(QStringLiteral("\n"));
            e->accept();
            return;
        }
        RoutedArea<QPlainTextEdit>::keyPressEvent(e);
    }
    // A paste goes through RunInsertion as Pasted; inside a drop, the insertion is already wrapped
    // by dropEvent and goes straight in.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || !source->hasText()) return;
        // A drop's insertion runs inside the drop, which was let through already.
        if (m_dropping) return void(m_memo->InsertText(source->text()));
        m_memo->RunInsertion(TInsertionRoad::Pasted, [this, source] { m_memo->InsertText(source->text()); });
    }
    // ran records whether RunInsertion let the drop through. When it did not, a drag-leave removes
    // the drop caret and the drop is ignored.
    void dropEvent(QDropEvent* e) override
    {
        // The whole drop: the widget reports its change only as the drop ends.
        bool ran = false;
        m_memo->RunInsertion(TInsertionRoad::Dropped, [&] {
            ran = true;
            const QScopedValueRollback dropping(m_dropping, true);
            RoutedArea<QPlainTextEdit>::dropEvent(e);
        });
        if (ran) return;
        QDragLeaveEvent leave;  // a refused drop takes its drop caret away
        RoutedArea<QPlainTextEdit>::dragLeaveEvent(&leave);
        e->ignore();
    }
    // Preedit-only updates run as Composing. A commit runs as Composed, with its text passed
    // through AdmitInsertion, in an event that keeps the preedit and its attributes.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const auto native = [this](QInputMethodEvent* event) { RoutedArea<QPlainTextEdit>::inputMethodEvent(event); };
        if (e->commitString().isEmpty()) return m_memo->RunInsertion(TInsertionRoad::Composing, [&] { native(e); });
        QInputMethodEvent admitted(e->preeditString(), e->attributes());
        bool ran = false;
        m_memo->RunInsertion(TInsertionRoad::Composed, [&] {
            ran = true;
            admitted.setCommitString(m_memo->AdmitInsertion(e->commitString()), e->replacementStart(),
                                     e->replacementLength());
            native(&admitted);
        });
        // A refused commit still ends the composition.
        if (!ran) m_memo->RunInsertion(TInsertionRoad::Composing, [&] { native(&admitted); });
    }

private:
    TCustomMemo* m_memo;
    bool m_dropping = false;
};

TCustomMemo::TCustomMemo(QWidget* parent) : TNativeWinControl(parent)
{
    SetControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 185, 89);
    m_sheet = new Sheet(this);
    // Tab stays inside the memo and is typed, rather than moving focus.
    m_sheet->setTabChangesFocus(false);
    m_sheet->setUndoRedoEnabled(true);
    // The lines live in the document alone (PlainText): a copy in the control's caption would
    // cost a pass over the whole text per change.
    QObject::connect(m_sheet, &QPlainTextEdit::textChanged, this, [this] { Change(); });
    ApplyWrapAndBars();
    Sheet* sheet = m_sheet;
    AttachNative(m_sheet, m_sheet->viewport(), [sheet](QEvent* e) { sheet->HandleRouted(e); });
}

TCustomMemo::~TCustomMemo()
{
    BeforeDestruction();
    delete m_sheet;
    m_sheet = nullptr;
}

QPlainTextEdit* TCustomMemo::PlainTextEdit() const { return m_sheet; }

QAbstractScrollArea* TCustomMemo::ScrollArea() const { return m_sheet; }

QString TCustomMemo::PlainText() const { return m_sheet->toPlainText(); }

// The document counts one more character than its text; for example, "ab" gives characterCount 3,
// so shown is 2. Setting the text also clears the undo history, so equal text is left alone.
void TCustomMemo::SetPlainText(const QString& text)
{
    // The length first: a long text is compared only when it may be the same.
    const int shown = m_sheet->document()->characterCount() - 1;
    if (shown == text.size() && m_sheet->toPlainText() == text) return;
    m_sheet->setPlainText(text);
}

bool TCustomMemo::ReadOnly() const { return m_sheet->isReadOnly(); }

void TCustomMemo::SetReadOnly(bool value) { m_sheet->setReadOnly(value); }

void TCustomMemo::SetWordWrap(bool value)
{
    if (m_wordWrap == value) return;
    m_wordWrap = value;
    ApplyWrapAndBars();
}

void TCustomMemo::SetScrollBars(TScrollStyle value)
{
    if (m_scrollBars == value) return;
    m_scrollBars = value;
    ApplyWrapAndBars();
}

// Lines wrap only when word wrap is on and there is no horizontal bar. Each bar is either always
// on or always off.
void TCustomMemo::ApplyWrapAndBars()
{
    const bool horizontal = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    const bool vertical = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    // A horizontal bar means long lines stay whole, as a native memo keeps them.
    m_sheet->setLineWrapMode(m_wordWrap && !horizontal ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_sheet->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_sheet->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// The start of the selection, or the caret position when nothing is selected.
int TCustomMemo::SelStart() const { return m_sheet->textCursor().selectionStart(); }

int TCustomMemo::SelLength() const
{
    const QTextCursor cursor = m_sheet->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString TCustomMemo::SelText() const { return m_sheet->textCursor().selection().toPlainText(); }

// Both values are clamped to the text. For a 10-character text, start 12 becomes 10 with length 0,
// and start 4 with length 20 ends at 10.
void TCustomMemo::SetSelection(int start, int length)
{
    const int size = m_sheet->document()->characterCount() - 1;
    start = std::clamp(start, 0, size);
    QTextCursor cursor = m_sheet->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + std::clamp(length, 0, size - start), QTextCursor::KeepAnchor);
    m_sheet->setTextCursor(cursor);
}

int TCustomMemo::CaretPosition() const { return m_sheet->textCursor().position(); }

void TCustomMemo::SetCaretPosition(int position) { SetSelection(position, 0); }

void TCustomMemo::SelectAll() { m_sheet->selectAll(); }

// X is the column within the line, and Y is the line (block) number.
TPoint TCustomMemo::CaretPos() const
{
    const QTextCursor cursor = m_sheet->textCursor();
    return {cursor.positionInBlock(), cursor.blockNumber()};
}

// A line past the last one puts the caret at the end of the text. X is capped at block length
// minus 1, because the length counts the line's separator; for example, line "abc" allows X up to
// 3.
void TCustomMemo::SetCaretPos(TPoint pos)
{
    const QTextBlock block = m_sheet->document()->findBlockByNumber(std::max(0, pos.Y));
    if (!block.isValid()) return SetCaretPosition(m_sheet->document()->characterCount() - 1);
    SetCaretPosition(block.position() + std::clamp(pos.X, 0, block.length() - 1));
}

// Inserts at the caret without going through AdmitInsertion.
void TCustomMemo::SetSelText(const QString& text) { m_sheet->textCursor().insertText(text); }

// AdmitInsertion may shorten the text or refuse it. A non-empty text admitted as empty counts as
// refused and returns false. An empty text inserts nothing and returns true.
bool TCustomMemo::InsertText(const QString& text)
{
    const QString admitted = AdmitInsertion(text);
    if (admitted.isEmpty() && !text.isEmpty()) return false;
    QTextCursor cursor = m_sheet->textCursor();
    cursor.insertText(admitted);
    m_sheet->setTextCursor(cursor);
    m_sheet->ensureCursorVisible();
    return true;
}

// Counts blocks, so an empty document has 1 line.
int TCustomMemo::LineCount() const { return m_sheet->document()->blockCount(); }

void TCustomMemo::Change()
{
    if (OnChange) OnChange(this);
}

// Characters are dropped while the memo is read-only. Those that remain go through InsertText and
// so through admission.
void TCustomMemo::NativeChar(QChar ch)
{
    // Control characters were the key's business; a tab that got here is wanted.
    if ((!ch.isPrint() && ch != QChar('\t')) || m_sheet->isReadOnly()) return;
    InsertText(QString(ch));
}

void TCustomMemo::ApplyBorderStyle()
{
    m_sheet->setFrameShape(BorderStyle() == TBorderStyle::bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

// Setting the caption replaces the lines, but SetPlainText leaves a memo that already shows the
// same text untouched.
void TCustomMemo::CMTextChanged(TMessage& message)
{
    TNativeWinControl::CMTextChanged(message);
    // The program's caption becomes the lines.
    if (m_sheet) SetPlainText(Text());
}

}  // namespace platform
