// The shell list view: a Qt table or icon view over a model that reads the producer's items.
#include "controls/shell/cxShellControls.h"
#include "controls/shell/cxShellControls_p.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/ApplicationCore.h"
#include "platform/Keys.h"

#include <QAbstractTableModel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace cx {

namespace {

// Set while a list view follows a linked view, so that it does not tell the linked views back.
bool g_syncInProgress = false;

// Icons by registry index, made once each on the GUI thread.
const QIcon& CachedShellIcon(int index)
{
    // The cache grows to one past the highest index ever asked for, and each slot stays a null
    // icon until that index is first requested. For example, asking for index 7 on an empty cache
    // resizes it to 8 and builds slot 7 only; a later request for 3 builds slot 3 then.
    static std::vector<QIcon> cache;
    static const QIcon none;
    // A negative index never touches the cache and gets the shared null icon.
    if (index < 0) return none;
    if (std::size_t(index) >= cache.size()) cache.resize(std::size_t(index) + 1);
    QIcon& icon = cache[std::size_t(index)];
    // Only a null slot is built, so an index whose ShellIcon came back null is built again on the
    // next request.
    if (icon.isNull()) icon = ShellIcon(index);
    return icon;
}

using detail::ShellItemView;

}  // namespace

// ---- the model -------------------------------------------------------------------------------

class TcxCustomInnerShellListView::Model : public QAbstractTableModel {
public:
    // The owner is also the Qt parent, so the model is deleted with the list, and it reads the row
    // count and the producer through the owner.
    explicit Model(TcxCustomInnerShellListView* owner) : QAbstractTableModel(owner), m_owner(owner) {}

    // The change runs between beginResetModel and endResetModel, so the views drop every index and
    // selection before the owner's count or order changes.
    void Reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    // The signal spans every column of the row, so the name, the icon and all detail texts are
    // drawn again.
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1))); }
    // Rows the producer no longer holds (ascending), each run of neighbours in one removal.
    void RemoveRows(const std::vector<int>& rows)
    {
        // The runs are removed from the end, so the row numbers of the runs still to come stay
        // valid. For rows {2,3,4,8,9}, the first pass stops at 8 because 4 is not its neighbour
        // and removes 8–9; the second pass removes 2–4. The count drops by 2 and then by 3.
        for (std::size_t last = rows.size(); last > 0;) {
            std::size_t first = last - 1;
            while (first > 0 && rows[first - 1] == rows[first] - 1) --first;
            beginRemoveRows({}, rows[first], rows[last - 1]);
            // The count changes between begin and end, because Qt reads rowCount in endRemoveRows.
            m_owner->m_count -= int(last - first);
            endRemoveRows();
            last = first;
        }
    }
    // The count must be at least 1; the new rows are first through first + count - 1.
    void AppendRows(int first, int count)
    {
        beginInsertRows({}, first, first + count - 1);
        m_owner->m_count += count;
        endInsertRows();
    }

    // The model is flat: only the invisible root has rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_owner->m_count; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // There is always at least one column, so names still show in column 0 when the producer
        // has no detail columns.
        return parent.isValid() ? 0 : std::max(1, m_owner->m_producer->DetailColumns().ColumnCount());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const TcxShellDetails& columns = m_owner->m_producer->DetailColumns();
        // The fallback column that exists when there are no detail columns gets no header text.
        if (orientation != Qt::Horizontal || section < 0 || section >= columns.ColumnCount()) return {};
        if (role == Qt::DisplayRole) return columns.ColumnAt(section).Caption;
        if (role == Qt::TextAlignmentRole) return int(Alignment(columns.ColumnAt(section).ColumnAlignment));
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        TcxShellListViewProducer& producer = *m_owner->m_producer;
        const int row = index.row(), column = index.column();
        QVariant answer;
        bool missingDetails = false;
        {
            // The read lock covers only this block; the tooltip and the detail request below run
            // after it is released.
            const auto lock = producer.LockForRead();
            // Rows the list still counts after the producer let them go ask nothing.
            if (!index.isValid() || row >= producer.ItemCount() || !producer.ShellFolder()) return {};
            // The disk is never read here: what the worker has not fetched yet is asked for.
            const TcxShellItemInfo& item = producer.Item(row);
            // Whether details are missing is read under the lock but acted on after it.
            missingDetails = !item.DetailsFetched();
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                // Column 0 is the name, and column n shows DetailTexts[n - 1]. A column past the
                // texts fetched so far stays empty: column 3 with two texts fails 2 < 2.
                if (column == 0) {
                    answer = item.DisplayName();
                } else if (column - 1 < item.DetailTexts().size()) {
                    answer = item.DetailTexts()[column - 1];
                }
                break;
            case Qt::DecorationRole:
                if (column != 0) break;
                // Icons with an overlay are built on each call; only plain icons come from the
                // cache.
                if (const int overlay = ShellOverlayOfAttributes(item.OverlayAttributes()); overlay >= 0)
                    answer = ShellOverlaidIcon(item.SysIconIndex(), overlay);
                else
                    answer = CachedShellIcon(item.SysIconIndex());
                break;
            case Qt::TextAlignmentRole:
                // Only columns the producer defines get an alignment, always centred vertically.
                if (column < producer.DetailColumns().ColumnCount())
                    answer = int(Alignment(producer.DetailColumns().ColumnAt(column).ColumnAlignment) | Qt::AlignVCenter);
                break;
            case Qt::ForegroundRole:
                // The drop highlight; hidden items are shown cut.
                if (row == m_owner->m_dropTargetItem) answer = m_owner->palette().color(QPalette::HighlightedText);
                else if (item.IsHiddenItem()) answer = m_owner->palette().color(QPalette::Disabled, QPalette::Text);
                break;
            case Qt::BackgroundRole:
                if (row == m_owner->m_dropTargetItem) answer = m_owner->palette().color(QPalette::Highlight);
                break;
            default: break;
            }
        }
        // The tooltip is answered for any column and is asked of the producer outside the lock.
        if (role == Qt::ToolTipRole) answer = producer.ItemInfoTip(row);
        // The worker completes the item and the row is drawn again.
        if (missingDetails) producer.QueueItemRequest(row, true);
        return answer;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // Only the name column can be edited, and only for items CanEdit allows.
        if (index.isValid() && index.column() == 0 && m_owner->CanEdit(index.row())) flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only edits of the name column are accepted; RenameItem decides whether the shell takes
        // the new name.
        if (role != Qt::EditRole || !index.isValid() || index.column() != 0) return false;
        return m_owner->RenameItem(index.row(), value.toString());
    }

private:
    // Any alignment other than right or centre maps to left.
    static Qt::Alignment Alignment(platform::TAlignment alignment)
    {
        return alignment == platform::taRightJustify ? Qt::AlignRight
               : alignment == platform::taCenter     ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
    }
    TcxCustomInnerShellListView* m_owner;
};

// ---- producer and root -----------------------------------------------------------------------

TcxShellListViewProducer::TcxShellListViewProducer(TcxCustomInnerShellListView* view)
    : TcxCustomItemProducer(view), m_view(view)
{
}

// Pending item requests are cancelled before the producer's members are torn down.
TcxShellListViewProducer::~TcxShellListViewProducer() { CancelItemRequests(); }

bool TcxShellListViewProducer::CanAddFolder(const TcxShellFolder& folder)
{
    bool canAdd = true;
    // The handler may veto a folder by clearing canAdd; with no handler, every folder is added.
    if (m_view->OnAddFolder) m_view->OnAddFolder(m_view, folder, canAdd);
    return canAdd;
}

bool TcxShellListViewProducer::CompareItemsHook(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const
{
    return m_view->CompareFolders(a, b, result);
}

TSHContF TcxShellListViewProducer::EnumerationFlags() const { return m_view->ListOptions().ShellEnumFlags(); }

TcxShellItemsInfoGatherer* TcxShellListViewProducer::InfoGatherer() const { return &m_view->ItemsGatherer(); }

bool TcxShellListViewProducer::ShowsToolTips() const { return m_view->ListOptions().ShowToolTip(); }

// The width of an 'X' in the list's font, never less than 1 even when the metrics report 0.
int TcxShellListViewProducer::ColumnCharWidth() const { return std::max(1, m_view->fontMetrics().horizontalAdvance(u'X')); }

void TcxShellListViewProducer::ItemUpdated(const TcxShellItemRequest& request)
{
    // Only prioritised requests that name a real row are posted back to the list.
    if (request.Priority && request.ItemIndex >= 0) PostItemUpdated(request);
}

void TcxShellListViewProducer::ItemDetailsFetched(const TcxShellItemInfo& item, TSHContF, TcxShellItemDetails& details)
{
    // The detail texts are filled only when the item has a parent folder; otherwise the details
    // keep what they had.
    if (const IShellFolderPtr& folder = item.FolderObject().ParentFolder())
        details.DetailTexts = TcxShellItemInfo::DetailTextsOf(*folder, item.RelativeIdList(), DetailColumns(), details.IsFileSystemItem);
}

// These notifications pass the producer's list changes to the view, which turns them into model
// changes.
void TcxShellListViewProducer::ItemsRemoved(const std::vector<int>& indexes) { m_view->RowsRemoved(indexes); }

void TcxShellListViewProducer::ItemsAdded(int first, int count) { m_view->RowsAdded(first, count); }

void TcxShellListViewProducer::ItemsUpdated(const std::vector<int>& indexes) { m_view->RowsUpdated(indexes); }

void TcxShellListViewProducer::ItemsReordering() { m_view->RowsReordering(); }

void TcxShellListViewProducer::ItemsReordered() { m_view->RowsReordered(); }

// A listing that fails moves the list up to an existing folder.
void TcxShellListViewProducer::ListingFailed() { m_view->FolderGone(); }

bool TcxShellListViewProducer::HasCompareHook() const { return m_view->HasCompareHandler(); }

TcxShellListRoot::TcxShellListRoot(TcxCustomInnerShellListView* view) : TcxCustomShellRoot(view), m_view(view) {}

void TcxShellListRoot::RootResolved()
{
    // The base class runs first, so the root is fully resolved before the view refills from it.
    TcxCustomShellRoot::RootResolved();
    m_view->RootResolved();
}

// ---- the view --------------------------------------------------------------------------------

TcxCustomInnerShellListView::TcxCustomInnerShellListView(QWidget* parent)
    : TNativeWinControl(parent),
      m_dragDropSettings(std::make_unique<TcxDragDropSettings>()),
      m_gatherer(std::make_unique<TcxShellItemsInfoGatherer>(this)),
      m_options(std::make_unique<TcxShellListViewOptions>(this)),
      m_producer(std::make_unique<TcxShellListViewProducer>(this))
{
    SetControlStyle(platform::csCaptureMouse | platform::csDoubleClicks | platform::csOpaque);
    SetTabStop(true);
    SetColor(platform::clWindow);
    // The position is kept and the default size of 250 by 150 is set.
    SetBounds(Left(), Top(), 250, 150);
    // The model and the drop filter must exist before MakeView, which sets the one on the view and
    // installs the other.
    m_model = new Model(this);
    m_dropFilter = new detail::ShellDropFilter<TcxCustomInnerShellListView>(this);
    m_root = std::make_unique<TcxShellListRoot>(this);
    m_root->OnRootChange = [this](platform::TObject*) {
        // A linked tree and combo box take the same root.
        if (ComponentState() & platform::csLoading) return;
        // AssignWithoutNotify hands the root to the tree without the tree raising its own root
        // change.
        if (m_treeLink) m_treeLink->TreeRoot().AssignWithoutNotify(m_root.get());
        if (m_comboLink) m_comboLink->LinkedViewRootChanged(*m_root);
    };
    // The timer stays off until the first shell notice arrives, then fires once after
    // kShellChangeWindowMs.
    m_changeTimer = std::make_unique<TcxTimer>();
    m_changeTimer->SetEnabled(false);
    m_changeTimer->SetInterval(kShellChangeWindowMs);
    m_changeTimer->SetOnTimer([this](platform::TObject*) { ApplyShellChanges(); });
    // The view is built last, because it needs the model, the filter and the producer.
    MakeView();
}

TcxCustomInnerShellListView::~TcxCustomInnerShellListView()
{
    BeforeDestruction();
    // Change notices are stopped and the timer is dropped first, so no batch can start during
    // teardown.
    m_changeRegistration.Deregister();
    m_changeTimer.reset();
    // The tree is unlinked so it no longer points back at this list.
    SetTreeViewLink(nullptr);
    // The menu is deleted only if it still exists.
    if (m_contextMenu) delete m_contextMenu.data();
    // The view goes first: nothing it asks may reach a half-destroyed list.
    delete m_view;
    m_view = nullptr;
    // The producer is destroyed after the view, so nothing left can query it through the model.
    m_producer.reset();
}

void TcxCustomInnerShellListView::AfterConstruction()
{
    TNativeWinControl::AfterConstruction();
    // A root without an id list is resolved first, and RootResolved then refills; otherwise the
    // list refills at once.
    if (m_root->Pidl().IsNil()) m_root->ResolveRoot();
    else Refill();
}

void TcxCustomInnerShellListView::MakeView()
{
    // Deleting the old view also drops its selection model and the connections made to it.
    delete m_view;
    QAbstractItemView* view = nullptr;
    std::function<void(QEvent*)> route;
    if (m_viewStyle == TcxShellListViewStyle::vsReport) {
        auto* tree = new ShellItemView<QTreeView>(this);
        tree->setHeader(new detail::ShellHeaderView(tree, [this] {
            return detail::ShellHeaderView::Look{HeaderPainter(), &Font(), HeaderEnabled()};
        }));
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->setItemsExpandable(false);
        tree->setAllColumnsShowFocus(true);
        tree->header()->setSectionsClickable(true);
        tree->header()->setSortIndicatorShown(true);
        tree->header()->setStretchLastSection(false);
        // A click on the sorted section flips its direction; any other section sorts ascending.
        // Sorted ascending by 2, a click on 2 sorts descending, and a click on 3 sorts ascending.
        QObject::connect(tree->header(), &QHeaderView::sectionClicked, this, [this](int section) {
            platform::Guarded([&] {
                const bool descending =
                    section == m_sortSection && !m_producer->SortDescending();
                SortByColumn(section, descending);
            });
        });
        view = tree;
        route = [tree](QEvent* e) { tree->Route(e); };
    } else {
        auto* list = new ShellItemView<QListView>(this);
        // Icon style uses 32-pixel icons on an 80-by-64 grid with word wrap; list style flows top
        // to bottom; the other non-report style flows left to right with 16-pixel icons.
        const bool large = m_viewStyle == TcxShellListViewStyle::vsIcon;
        list->setViewMode(large ? QListView::IconMode : QListView::ListMode);
        list->setFlow(m_viewStyle == TcxShellListViewStyle::vsList ? QListView::TopToBottom : QListView::LeftToRight);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        list->setUniformItemSizes(true);
        list->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        if (large) list->setGridSize(QSize(80, 64));
        list->setWordWrap(large);
        view = list;
        route = [list](QEvent* e) { list->Route(e); };
    }
    view->setModel(m_model);
    // Clearing the remembered columns makes ApplyColumnWidths size the new header.
    m_sizedColumns.clear();
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the edit key opens the editor; double clicks are left to OpenCurrent.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(m_dropFilter);
    // Applications hear of selected and current items as the view changes them.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this](const QItemSelection& selected, const QItemSelection& deselected) {
                         platform::Guarded([&] {
                             const auto tell = [this](const QItemSelection& rows, bool on) {
                                 for (const QItemSelectionRange& range : rows)
                                     if (range.left() == 0)
                                         for (int row = range.top(); row <= range.bottom(); ++row) {
                                             HandleListItemChange(row, TcxListItemChange::ctState);
                                             HandleListItemSelect(row, on);
                                         }
                             };
                             tell(deselected, false);
                             tell(selected, true);
                         });
                     });
    // Both the row losing the current mark and the row gaining it are reported.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current, const QModelIndex& previous) {
                         platform::Guarded([&] {
                             if (previous.isValid()) HandleListItemChange(previous.row(), TcxListItemChange::ctState);
                             if (current.isValid()) HandleListItemChange(current.row(), TcxListItemChange::ctState);
                         });
                     });
    m_view = view;
    // The view is stored before AttachNative so that calls made during attachment see it.
    AttachNative(view, view->viewport(), std::move(route));
    ApplyColumnWidths();
}

void TcxCustomInnerShellListView::SetViewStyle(TcxShellListViewStyle style)
{
    // Choosing the current style again does not rebuild the view.
    if (style == m_viewStyle) return;
    m_viewStyle = style;
    MakeView();
}

QAbstractItemView* TcxCustomInnerShellListView::View() const { return m_view; }

QAbstractScrollArea* TcxCustomInnerShellListView::ScrollArea() const { return m_view; }

void TcxCustomInnerShellListView::ApplyBorderStyle()
{
    if (m_view) m_view->setFrameShape(BorderStyle() == platform::TBorderStyle::bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TcxCustomInnerShellListView::WMGetDlgCode(platform::TMessage& message)
{
    // The control asks to receive arrow keys and characters.
    message.Result = platform::DLGC_WANTARROWS | platform::DLGC_WANTCHARS;
}

void TcxCustomInnerShellListView::ApplyColumnWidths()
{
    // Only the report view has columns to size.
    auto* tree = dynamic_cast<QTreeView*>(m_view);
    if (!tree) return;
    const TcxShellDetails& columns = m_producer->DetailColumns();
    // Widths the user gave the same columns survive refills, sorts and folders of the same kind. A
    // column number means another column in another kind of folder, so the caption tells them apart.
    std::vector<std::pair<int, QString>> shown;
    for (int i = 0; i < columns.ColumnCount(); ++i) shown.emplace_back(columns.ColumnAt(i).ColumnId, columns.ColumnAt(i).Caption);
    // Widths are reset only when the (id, caption) list differs. From {(0,Name),(1,Size)} to the
    // same list, the user's widths stay; to {(0,Name),(1,Type)}, every column gets the producer's
    // width.
    if (shown != m_sizedColumns) {
        for (int i = 0; i < columns.ColumnCount(); ++i) tree->header()->resizeSection(i, columns.ColumnAt(i).ColumnWidth);
        m_sizedColumns = std::move(shown);
    }
    // The sort indicator is set on every call, whether or not widths were reset.
    tree->header()->setSortIndicator(m_sortSection, m_producer->SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TcxCustomInnerShellListView::RootResolved()
{
    // The list refills first, so the handler sees the new folder's items starting to load.
    Refill();
    if (OnRootFolderChanged) OnRootFolderChanged(this);
}

void TcxCustomInnerShellListView::SetCount(int count)
{
    // Each reset bumps the refill counter and clears the drop highlight, because row numbers lose
    // their meaning.
    ++m_refillCount;
    m_dropTargetItem = -1;
    // A negative count is stored as 0.
    m_model->Reset([&] { m_count = std::max(0, count); });
    ApplyColumnWidths();
}

void TcxCustomInnerShellListView::Refill()
{
    // The model is emptied before the producer clears, so the view never asks for rows the
    // producer no longer holds.
    SetCount(0);
    m_producer->ClearItems();
    if (m_root->IsValid()) m_producer->ProcessItems(m_root->ShellFolder(), m_root->Pidl(), 10);
    else SetCount(0);
    // Change tracking follows the newly listed folder.
    UpdateChangeNotify();
}

void TcxCustomInnerShellListView::UpdateChangeNotify()
{
    // Tracking is dropped when it is switched off or when no folder is listed.
    if (!m_options->TrackShellChanges() || m_producer->FolderPidl().IsNil()) return m_changeRegistration.Deregister();
    m_changeRegistration.Register(m_producer->FolderPidl(),
                                  [this](unsigned id, const TItemIDList& p1, const TItemIDList& p2) { ProcessShellChange(id, p1, p2); });
}

void TcxCustomInnerShellListView::ProcessShellChange(unsigned eventId, const TItemIDList& pidl1, const TItemIDList& pidl2)
{
    // Notices come in bursts: those of a short window make one comparison in the worker.
    m_pendingChanges.push_back({eventId, pidl1, pidl2});
    // The first notice of a burst starts the timer; later ones only queue.
    if (!m_changeTimer->Enabled()) m_changeTimer->SetEnabled(true);
}

void TcxCustomInnerShellListView::ApplyShellChanges()
{
    // The timer is switched off, so each batch fires once.
    m_changeTimer->SetEnabled(false);
    // The queue is emptied before the handlers run, so notices arriving meanwhile go into the next
    // batch.
    const std::vector<TPendingChange> changes = std::exchange(m_pendingChanges, {});
    if (changes.empty()) return;
    // One rescan serves the whole batch, while the handler still hears each notice in order.
    m_producer->Rescan();
    if (OnShellChange)
        for (const TPendingChange& change : changes) OnShellChange(this, change.EventId, change.Pidl1, change.Pidl2);
}

void TcxCustomInnerShellListView::RowsRemoved(const std::vector<int>& rows)
{
    ++m_rowsRemovedCount;
    // Removed rows shift the numbers below them, so the drop highlight is cleared.
    m_dropTargetItem = -1;
    m_model->RemoveRows(rows);
}

void TcxCustomInnerShellListView::RowsAdded(int first, int count)
{
    ++m_rowsAddedCount;
    m_model->AppendRows(first, count);
}

void TcxCustomInnerShellListView::RowsUpdated(const std::vector<int>& rows)
{
    for (const int row : rows) {
        // Rows outside the current count are skipped; each remaining row is counted, redrawn and
        // reported as a text change.
        if (row < 0 || row >= m_count) continue;
        ++m_rowsUpdatedCount;
        m_model->RowChanged(row);
        HandleListItemChange(row, TcxListItemChange::ctText);
    }
}

void TcxCustomInnerShellListView::FolderGone()
{
    // The nearest folder above that still exists is shown instead.
    TItemIDList up = m_root->Pidl();
    // Parents are tried one level at a time until one binds, or until the empty list is reached.
    while (!up.IsEmpty()) {
        up = PidlParent(up);
        if (BindToFolder(up)) break;
    }
    // Nothing happens when the walk yields a nil list or the root itself.
    if (!up.IsNil() && !SamePidl(up, m_root->Pidl())) BrowseTo(up);
}


TItemIDList TcxCustomInnerShellListView::RelativePidl(int index) const
{
    const auto lock = m_producer->LockForRead();
    // An index outside the producer's items gives a default-constructed list.
    if (index < 0 || index >= m_producer->ItemCount()) return {};
    return m_producer->Item(index).RelativeIdList();
}

TItemIDList TcxCustomInnerShellListView::ItemPidl(int index) const
{
    const auto lock = m_producer->LockForRead();
    if (index < 0 || index >= m_producer->ItemCount()) return {};
    return m_producer->Item(index).AbsoluteIdList();
}

TcxCustomInnerShellListView::TViewState TcxCustomInnerShellListView::SaveViewState() const
{
    TViewState state;
    // The state is kept as relative id lists, not row numbers, so it survives rows moving.
    for (const int index : SelectedIndexes()) state.Selected.push_back(RelativePidl(index));
    state.Current = RelativePidl(ItemIndex());
    // The top item is the one under the viewport's point (1,1).
    state.Top = RelativePidl(m_view->indexAt(QPoint(1, 1)).row());
    state.HorizontalScroll = m_view->horizontalScrollBar()->value();
    state.VerticalScroll = m_view->verticalScrollBar()->value();
    return state;
}

void TcxCustomInnerShellListView::RestoreViewState(const TViewState& state)
{
    QItemSelection selection;
    for (const TItemIDList& pidl : state.Selected)
        if (const int index = m_producer->IndexOfIdList(pidl); index >= 0 && index < m_count)
            selection.select(m_model->index(index, 0), m_model->index(index, m_model->columnCount() - 1));
    if (const int current = m_producer->IndexOfIdList(state.Current); current >= 0 && current < m_count)
        m_view->selectionModel()->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The item at the top stays at the top; when it went, the scroll position stays.
    if (const int top = m_producer->IndexOfIdList(state.Top); top >= 0 && top < m_count)
        m_view->scrollTo(m_model->index(top, 0), QAbstractItemView::PositionAtTop);
    else
        m_view->verticalScrollBar()->setValue(state.VerticalScroll);
    // After the scroll to the top item, which brings its first column into view.
    m_view->horizontalScrollBar()->setValue(state.HorizontalScroll);
}

void TcxCustomInnerShellListView::RefreshKeepingSelection()
{
    // A bound folder is rescanned in place; without one, a full refill is done.
    if (m_producer->ShellFolder()) m_producer->Rescan();
    else Refill();
}

void TcxCustomInnerShellListView::SortByColumn(int column, bool descending)
{
    const TcxShellDetails& columns = m_producer->DetailColumns();
    // Column 0 is still accepted when there are no detail columns, because the model shows one
    // column then.
    if (column < 0 || column >= std::max(1, columns.ColumnCount())) return;
    const TViewState state = SaveViewState();
    m_sortSection = column;
    // By a detail column the order comes from the worker (RowsReordered).
    const bool sorted = m_producer->SortBy(column < columns.ColumnCount() ? columns.ColumnAt(column).ColumnId : 0, descending);
    // The indicator moves even when the order arrives later from the worker.
    ApplyColumnWidths();
    if (!sorted) return;
    // The rows move under the drop target: its light goes out, as when the worker sorts.
    m_dropTargetItem = -1;
    // An empty reset makes the views read the new order; the state saved before the sort then
    // reselects the same items.
    m_model->Reset([] {});
    RestoreViewState(state);
}

// The view state saved here is restored when RowsReordered follows.
void TcxCustomInnerShellListView::RowsReordering() { m_reorderedState = SaveViewState(); }

void TcxCustomInnerShellListView::RowsReordered()
{
    m_dropTargetItem = -1;
    m_model->Reset([] {});
    ApplyColumnWidths();
    // The saved state is used once; a reorder with no RowsReordering before it restores nothing.
    if (m_reorderedState) RestoreViewState(*std::exchange(m_reorderedState, std::nullopt));
}

void TcxCustomInnerShellListView::BrowseTo(const TItemIDList& absolute)
{
    // A nil target or the current root is ignored.
    if (absolute.IsNil() || SamePidl(absolute, m_root->Pidl())) return;
    // The handler hears of the target before the root changes.
    if (OnFolderBrowsing) OnFolderBrowsing(this, absolute, ShellParsingName(absolute));
    // A folder that went meanwhile leaves the list where it was.
    if (!m_root->AssignRootPidl(absolute))
        throw EcxShellError(LoadLocalizedString(cxSShellFolderNotFound).arg(ShellParsingName(absolute)).toStdString());
    // Linked views are told only after the root change succeeds; a failed change throws before
    // this.
    NotifyLinkedViews();
    m_view->scrollToTop();
    // The handler receives the root's id list as it now stands.
    if (OnFolderBrowsed) OnFolderBrowsed(this, m_root->Pidl(), m_root->RootParsingName());
}

void TcxCustomInnerShellListView::BrowseUp()
{
    // Does nothing when no root is set.
    if (!m_root->Pidl().IsNil()) BrowseTo(PidlParent(m_root->Pidl()));
}

bool TcxCustomInnerShellListView::ExecuteItem(int index)
{
    const TItemIDList full = ItemPidl(index);
    if (full.IsNil()) return false;
    bool handled = false;
    // A handler that sets handled takes over, and the item counts as executed.
    if (OnItemExecuting) OnItemExecuting(this, full, handled);
    if (handled) return true;
    const QString path = PidlToFileSystemPath(full);
    // A file system item opens as a local file; any other opens by its parsing name as a URL.
    return LaunchShellUrl(path.isEmpty() ? QUrl(ShellParsingName(full)) : QUrl::fromLocalFile(path));
}

void TcxCustomInnerShellListView::OpenCurrent()
{
    const int index = ItemIndex();
    // Only a current row that is also selected opens, and only with AutoNavigate on.
    if (!m_options->AutoNavigate() || index < 0 || !m_view->selectionModel()->isRowSelected(index, {})) return;
    bool container = false;
    {
        const auto lock = m_producer->LockForRead();
        // The row is checked again under the lock, since the producer may hold fewer items than
        // the view counts.
        if (index >= m_producer->ItemCount()) return;
        container = m_producer->Item(index).IsContainer();
    }
    if (container) BrowseTo(ItemPidl(index));
    else if (m_options->AutoExecute()) ExecuteItem(index);
}

int TcxCustomInnerShellListView::ItemIndex() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TcxCustomInnerShellListView::SetItemIndex(int index)
{
    // Out of range clears the selection and the current index.
    if (index < 0 || index >= m_count) {
        m_view->selectionModel()->clear();
        return;
    }
    m_view->selectionModel()->setCurrentIndex(m_model->index(index, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> TcxCustomInnerShellListView::SelectedIndexes() const
{
    std::vector<int> rows;
    // Rows with column 0 selected, sorted ascending.
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString TcxCustomInnerShellListView::ItemCaption(int index) const
{
    // Read through the model, so a row without details also queues their fetch.
    return m_model->data(m_model->index(index, 0), Qt::DisplayRole).toString();
}

QStringList TcxCustomInnerShellListView::ItemDetailTexts(int index)
{
    QStringList texts;
    // Columns from 1 on; a row the producer no longer holds gives empty strings.
    for (int column = 1; column < m_model->columnCount(); ++column)
        texts << m_model->data(m_model->index(index, column), Qt::DisplayRole).toString();
    return texts;
}

bool TcxCustomInnerShellListView::CanEdit(int index) const
{
    const auto lock = m_producer->LockForRead();
    // The range check and the renamable test are both made under the read lock.
    return index >= 0 && index < m_producer->ItemCount() && m_producer->Item(index).Renamable();
}

bool TcxCustomInnerShellListView::IsEditing() const { return ItemViewEditing(*m_view); }

bool TcxCustomInnerShellListView::EditCurrentItem()
{
    const int index = ItemIndex();
    if (!CanEdit(index)) return false;
    m_view->edit(m_model->index(index, 0));
    // Returns whether an editor actually opened.
    return IsEditing();
}

bool TcxCustomInnerShellListView::RenameItem(int index, const QString& name)
{
    // An empty name is refused before the shell is asked.
    if (!CanEdit(index) || name.isEmpty()) return false;
    const TItemIDList relative = RelativePidl(index);
    const IShellFolderPtr folder = m_producer->ShellFolder();
    const TItemIDList renamed = folder ? folder->SetNameOf(relative, name) : TItemIDList();
    // SetNameOf returns the item's new relative id list; a nil result means the rename failed.
    if (renamed.IsNil()) return false;  // the old name stays
    {
        const auto lock = m_producer->LockForWrite();
        // The index is checked again under the write lock, because rows may have gone while the
        // shell renamed.
        if (index < m_producer->ItemCount()) m_producer->Item(index).ReplaceIdList(*folder, m_producer->FolderPidl(), renamed);
    }
    // The row drawn again asks the worker for the new name's details itself.
    m_model->RowChanged(index);
    return true;
}

int TcxCustomInnerShellListView::ItemAt(platform::TPoint clientPoint) const
{
    // Empty space gives -1.
    const QModelIndex index = m_view->indexAt(QPoint(clientPoint.X, clientPoint.Y));
    return index.isValid() ? index.row() : -1;
}

bool TcxCustomInnerShellListView::ShowContextMenuAt(QPoint screenPoint)
{
    if (!m_options->ContextMenus()) return false;
    std::vector<TItemIDList> children;
    for (const int index : SelectedIndexes()) children.push_back(RelativePidl(index));
    // Rows that no longer name an item are left out of the menu.
    std::erase_if(children, [](const TItemIDList& pidl) { return pidl.IsNil(); });
    if (children.empty()) return false;
    // An open menu is closed before a new one is shown.
    if (m_contextMenu) m_contextMenu->close();
    m_contextMenu = PopupShellContextMenu(this, m_producer->ShellFolder(), children, screenPoint,
                                          [this] { EditCurrentItem(); }, {});
    return m_contextMenu != nullptr;
}

void TcxCustomInnerShellListView::DoContextPopup(platform::TPoint mousePos, bool& handled)
{
    // The base class may handle the popup first; this one acts only if it did not, and only when
    // items are selected.
    TNativeWinControl::DoContextPopup(mousePos, handled);
    if (handled || !m_options->ContextMenus() || SelectedIndexes().empty()) return;
    handled = true;
    const platform::TPoint screen = ClientToScreen(mousePos);
    ShowContextMenuAt(QPoint(screen.X, screen.Y));
}

IShellFolderPtr TcxCustomInnerShellListView::DropFolderAt(int item) const
{
    // A negative item means the folder shown takes the drop.
    if (item < 0) return m_producer->ShellFolder();  // the folder shown
    TItemIDList relative;
    bool container = false;
    {
        const auto lock = m_producer->LockForRead();
        // An item the producer no longer holds takes no drop.
        if (item >= m_producer->ItemCount()) return nullptr;
        relative = m_producer->Item(item).RelativeIdList();
        container = m_producer->Item(item).IsContainer();
    }
    return ItemDropFolder(m_producer->ShellFolder(), relative, container);
}

std::uint32_t TcxCustomInnerShellListView::DropEffectAt(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint)
{
    const int item = ItemAt(clientPoint);
    const IShellFolderPtr folder = DropFolderAt(item);
    // The effect combines the drag settings, the key state and the effects the target folder
    // accepts for this data.
    const std::uint32_t effect = folder ? ShellDropEffect(*m_dragDropSettings, keyState, folder->DropEffects(data)) : DROPEFFECT_NONE;
    // Only an item that takes the drop is highlighted; the folder shown has no row to light.
    SetDropTargetItem(effect != DROPEFFECT_NONE ? item : -1);
    return effect;
}

void TcxCustomInnerShellListView::SetDropTargetItem(int index)
{
    // Anything out of range becomes -1, meaning no highlight.
    if (index < -1 || index >= m_count) index = -1;
    const int old = std::exchange(m_dropTargetItem, index);
    if (old == index) return;
    // Only the old and new rows are redrawn: moving from row 4 to 6 redraws 4 and 6, and moving
    // from 4 to -1 redraws only 4.
    if (old >= 0 && old < m_count) m_model->RowChanged(old);
    if (index >= 0) m_model->RowChanged(index);
}

std::uint32_t TcxCustomInnerShellListView::Drop(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint)
{
    // The target and the effect are worked out again at the drop point rather than taken from the
    // last drag-over.
    const IShellFolderPtr folder = DropFolderAt(ItemAt(clientPoint));
    const std::uint32_t effect = folder ? ShellDropEffect(*m_dragDropSettings, keyState, folder->DropEffects(data)) : DROPEFFECT_NONE;
    // A folder that refuses the data gives no effect.
    if (effect == DROPEFFECT_NONE || !folder->Drop(data, effect)) return DROPEFFECT_NONE;
    return effect;
}

std::unique_ptr<QMimeData> TcxCustomInnerShellListView::SelectedItemsMimeData() const
{
    std::vector<TItemIDList> children;
    for (const int index : SelectedIndexes()) children.push_back(RelativePidl(index));
    // A row going at this moment names no item: never the folder shown in its stead.
    std::erase_if(children, [](const TItemIDList& pidl) { return pidl.IsNil(); });
    const IShellFolderPtr folder = m_producer->ShellFolder();
    // Returns null with no bound folder or nothing selected.
    return folder && !children.empty() ? folder->GetMimeData(children) : nullptr;
}

void TcxCustomInnerShellListView::SetTreeViewLink(TcxCustomInnerShellTreeView* tree)
{
    if (tree == m_treeLink) return;
    // m_treeLink is set before the tree is told, so the tree's call back into this method finds it
    // equal and returns; this is what ends the mutual linking.
    TcxCustomInnerShellTreeView* old = m_treeLink;
    m_treeLink = tree;
    if (old && old->ListViewLink() == this) old->SetListViewLink(nullptr);
    if (tree && tree->ListViewLink() != this) tree->SetListViewLink(this);
}

void TcxCustomInnerShellListView::NotifyLinkedViews()
{
    // While this list follows a linked view, it does not send the change back.
    if (g_syncInProgress) return;
    if (m_treeLink) m_treeLink->NavigateToPidl(m_root->Pidl());
    if (m_comboLink) m_comboLink->LinkedViewFolderChanged(m_root->Pidl());
}

void TcxCustomInnerShellListView::SyncFromLinked(const TItemIDList& absolute)
{
    // The flag is restored when the method returns, or when it throws.
    const QScopedValueRollback sync(g_syncInProgress, true);
    const std::optional<TSFGAOF> attributes = AbsoluteAttributes(absolute, SFGAO_FOLDER);
    // An empty list counts as a folder; any other target must report SFGAO_FOLDER, and items that
    // are not folders are ignored.
    const bool folder = absolute.IsEmpty() || (attributes && (*attributes & SFGAO_FOLDER));
    if (folder && !SamePidl(absolute, m_root->Pidl())) m_root->AssignRootPidl(absolute);
}

TcxCustomLookAndFeelPainterClass TcxCustomInnerShellListView::HeaderPainter() const
{
    const TcxLookAndFeel* root = SharedRootLookAndFeel();
    // Without a shared root look and feel, the header has no painter.
    return root ? root->Painter() : nullptr;
}

void TcxCustomInnerShellListView::HandleListItemChange(int item, TcxListItemChange change)
{
    if (OnListItemChange) OnListItemChange(this, item, change);
}

void TcxCustomInnerShellListView::HandleListItemSelect(int item, bool selected)
{
    if (OnListItemSelect) OnListItemSelect(this, item, selected);
}

bool TcxCustomInnerShellListView::RaiseCompare(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const
{
    // Returns whether a handler compared the items; without one, the producer keeps its own order.
    if (!OnItemsCompare) return false;
    OnItemsCompare(const_cast<TcxCustomInnerShellListView*>(this), a, b, result);
    return true;
}

void TcxCustomInnerShellListView::WndProc(platform::TMessage& message)
{
    // The list's own messages are handled here; everything else goes to the base class.
    if (message.Kind == &SCM_SETCOUNT) return SetCount(int(message.WParam));
    if (message.Kind == &SCM_LISTED) return m_producer->ApplyListing();
    if (message.Kind == &SCM_UPDATEITEM) {
        // Only rows the model still counts are redrawn.
        if (const int index = int(message.WParam); index >= 0 && index < m_count) m_model->RowChanged(index);
        return;
    }
    if (message.Kind == &SCM_OPTIONSCHANGED) {
        // Option changes made while loading wait for the later refill.
        if (!(ComponentState() & platform::csLoading)) Refill();
        return;
    }
    TNativeWinControl::WndProc(message);
}

void TcxCustomInnerShellListView::WMMouse(platform::TMessage& message)
{
    TNativeWinControl::WMMouse(message);
    // A double click opens the current item unless an editor is open.
    if (message.Msg == platform::WM_LBUTTONDBLCLK && !IsEditing()) OpenCurrent();
}

void TcxCustomInnerShellListView::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y)
{
    TNativeWinControl::MouseDown(button, shift, x, y);
    // A press on a selected item may become a drag once the mouse moves on.
    const int item = ItemAt({x, y});
    // A drag can start only from a plain left press on an already selected item, and only when
    // dragging objects is allowed.
    if (button == platform::TMouseButton::mbLeft && !(shift & platform::ssDouble) && item >= 0 &&
        m_dragDropSettings->AllowDragObjects() && m_view->selectionModel()->isRowSelected(item, {}))
        BeginDrag(false);
}

void TcxCustomInnerShellListView::DoStartDrag(std::unique_ptr<platform::TDragObject>& dragObject)
{
    TNativeWinControl::DoStartDrag(dragObject);
    // A drag object set by the base class or a handler is kept; otherwise one is built from the
    // selection, and none when there is no data.
    if (dragObject) return;
    if (std::unique_ptr<QMimeData> data = SelectedItemsMimeData())
        dragObject = std::make_unique<TcxShellDragObject>(this, std::move(data));
}

void TcxCustomInnerShellListView::DragOver(platform::TObject* source, int x, int y, platform::TDragState state, bool& accept)
{
    TNativeWinControl::DragOver(source, x, y, state, accept);
    // Leaving the list clears the drop highlight.
    if (state == platform::TDragState::dsDragLeave) return ReleaseDropTarget();
    // The shell is asked only when the base class did not accept the drag.
    if (!accept) accept = detail::AnswerShellDrag(*this, source, x, y, false);
}

void TcxCustomInnerShellListView::DragDrop(platform::TObject* source, int x, int y)
{
    TNativeWinControl::DragDrop(source, x, y);
    detail::AnswerShellDrag(*this, source, x, y, true);
    // The highlight is cleared whether or not the drop succeeded.
    ReleaseDropTarget();
}

void TcxCustomInnerShellListView::KeyDown(std::uint16_t& key, platform::TShiftState shift)
{
    TNativeWinControl::KeyDown(key, shift);
    // Keys go to the editor while it is open.
    if (IsEditing()) return;
    switch (key) {
    case platform::VK_BACK:
        if (m_options->AutoNavigate()) BrowseUp();
        // Backspace is consumed even when AutoNavigate is off.
        key = 0;
        break;
    case platform::VK_RETURN:
        OpenCurrent();
        key = 0;
        break;
    // F2 (VK_F1 + 1) edits the current item's name.
    case platform::VK_F1 + 1:
        // The name is edited wherever in its row the current item was clicked (Qt's own edit key
        // would edit the detail cell clicked, which cannot be edited).
        EditCurrentItem();
        key = 0;
        break;
    // F5 (VK_F1 + 4) rescans and keeps the selection.
    case platform::VK_F1 + 4:
        RefreshKeepingSelection();
        key = 0;
        break;
    default: break;
    }
}

void TcxCustomInnerShellListView::NativeChar(QChar ch)
{
    if (!ch.isPrint() || IsEditing()) return;
    // Incremental search by the start of the name, without regard to case, from the next row on.
    const QString typed(ch);
    int found = -1;
    {
        const auto lock = m_producer->LockForRead();
        // The search covers only rows both the view and the producer hold.
        const int count = std::min(m_count, m_producer->ItemCount());
        // The search starts at the row after the current one. With 5 rows and row 3 current, it
        // visits 4, 0, 1, 2 and 3, so the current row comes last. With no current row it starts at
        // 0, and an empty list does not loop.
        const int start = std::clamp(ItemIndex() + 1, 0, std::max(0, count));
        for (int step = 0; step < count && found < 0; ++step) {
            const int index = (start + step) % count;
            if (m_producer->Item(index).DisplayName().startsWith(typed, Qt::CaseInsensitive)) found = index;
        }
    }
    if (found >= 0) {
        // The match becomes the only selected row and is scrolled into view.
        SetItemIndex(found);
        m_view->scrollTo(m_model->index(found, 0));
    }
}

}  // namespace cx
