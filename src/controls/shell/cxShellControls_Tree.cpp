// The shell tree view: a Qt tree over nodes that list their folders when first expanded.
#include "controls/shell/cxShellControls.h"
#include "controls/shell/cxShellControls_p.h"
#include "controls/core/cxGraphics.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/ApplicationCore.h"
#include "platform/Keys.h"

#include <QAbstractItemModel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

namespace cx {

// Message that RequestSelectPath posts and WndProc answers through HandleSelectPath.
// RequestSelectPath checks IsMessagePending before posting, so at most one is queued at a time,
// and it always carries the newest path.
inline constexpr platform::TMessageKind SCM_SELECTPATH{0xB145, "shell tree selects a kept path"};

namespace {

// The current row moves only when the tree allows it, and the selected row is always the current
// one: a refused move leaves both where they were, whatever input asked for it.
class ShellTreeSelection : public QItemSelectionModel {
public:
    // The owner is asked about each move of the current row. The view is this model's parent, and
    // the tree deletes the view in its destructor, so the owner outlives the model.
    ShellTreeSelection(QAbstractItemModel* model, QObject* parent, TcxCustomInnerShellTreeView* owner)
        : QItemSelectionModel(model, parent), m_owner(owner)
    {
    }
    using QItemSelectionModel::select;
    // Making the already current row current again is never asked about, so the flags can change
    // freely. Any other index goes to AllowsChange, which lets an invalid index through without
    // asking.
    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override
    {
        // A refusal returns before Qt moves the current index, so neither currentChanged nor
        // SelectionChanged follows.
        if (index != currentIndex() && !m_owner->AllowsChange(index)) return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }
    // Qt selects in a separate step from moving the current row. This override keeps that step
    // from selecting a row the current-row check has just refused.
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        // Only commands that add rows are checked. Clear and Deselect always pass, so the
        // selection can still be emptied.
        if (command & (Select | Toggle)) {
            const QModelIndexList rows = selection.indexes();
            // Example: A is current and a click asks for B. The owner refuses setCurrentIndex(B),
            // so A stays current. The following select(B, ClearAndSelect) names B, which is not
            // current, and is dropped whole. A stays selected.
            if (std::any_of(rows.begin(), rows.end(), [this](const QModelIndex& row) { return row != currentIndex(); })) return;
        }
        // Reached for removals and for selections made up only of the current row.
        QItemSelectionModel::select(selection, command);
    }

private:
    // Not owned: the tree that decides AllowsChange.
    TcxCustomInnerShellTreeView* m_owner;
};

// The tree's own lines and buttons (dotted lines to each node and from a node down to its next
// sibling, a boxed plus or minus), as its settings ask; the style's drawing when it shows buttons
// without lines. Rows open and close only through the tree, which asks first: Qt's own opening
// (button presses, double clicks, Left/Right, +, -, *) would show them before anyone could refuse.
class ShellTreeWidget : public detail::ShellItemView<QTreeView> {
public:
    // Qt's own double-click opening would show the children before OnExpanding could refuse.
    // mouseDoubleClickEvent toggles through the tree instead.
    explicit ShellTreeWidget(TcxCustomInnerShellTreeView* owner) : ShellItemView(owner), m_owner(owner)
    {
        setExpandsOnDoubleClick(false);
    }
    // A row made current now is Qt's doing on taking the focus (see focusInEvent).
    bool TakingFocus() const { return m_takingFocus; }

protected:
    // A right press selects only when the tree says so; otherwise it leaves the selection alone.
    void mousePressEvent(QMouseEvent* e) override
    {
        // Right presses are decided here before Qt sees them.
        if (e->button() == Qt::RightButton) {
            // With right-click selection off, the press is accepted and never reaches Qt. The
            // current row and the selection stay as they were.
            if (!m_owner->RightClickSelect()) {
                e->accept();
                return;
            }
            // The row under the pointer becomes current through the selection model, so OnChanging
            // may still refuse it. The press then goes on to Qt below.
            if (const QModelIndex at = indexAt(e->position().toPoint()); at.isValid())
                selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        }
        // ToggledByButton has already opened or closed the row. Passing the press on would let Qt
        // select the row and toggle it a second time.
        if (e->button() == Qt::LeftButton && ToggledByButton(e->position().toPoint())) return e->accept();
        // Everything else, including allowed right presses, gets Qt's usual handling.
        ShellItemView::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The release that ends a button press is swallowed, so Qt does not finish a click on the
        // row. std::exchange clears the flag for the next press.
        if (std::exchange(m_buttonPressed, false)) return e->accept();
        ShellItemView::mouseReleaseEvent(e);
    }
    // Each click of a double click on a button toggles; elsewhere the double click toggles the row.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // A double click on a button counts as a second toggle, like the first click of the pair.
        const QPoint pos = e->position().toPoint();
        if (e->button() == Qt::LeftButton && ToggledByButton(pos)) return e->accept();
        // Kept as a persistent index, so it still names the same row if rows shift while Qt's
        // handler runs.
        const QPersistentModelIndex at = indexAt(pos);
        // Qt's handler runs first. With expand-on-double-click off, it does not toggle the row
        // itself.
        ShellItemView::mouseDoubleClickEvent(e);
        // The toggle happens only when Qt left the view idle, not editing or dragging. hasChildren
        // also covers unlisted nodes marked HasChildren, so a double click can open a folder that
        // has not been listed yet.
        if (e->button() == Qt::LeftButton && at.isValid() && state() == NoState && model()->hasChildren(at))
            m_owner->SetIndexExpanded(at, !isExpanded(at));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Keys that HandledKey deals with (or deliberately does nothing with) are kept from
        // QTreeView, which would open and close rows without asking.
        if (HandledKey(*e)) return e->accept();
        // Up, Down, Page keys and the rest still go through the selection model, so they are asked
        // too.
        ShellItemView::keyPressEvent(e);
    }
    // Qt makes the first row current when the view takes the focus without one: no pick of the user's.
    void focusInEvent(QFocusEvent* e) override
    {
        // The rollback resets the flag when Qt's handler returns. Only a current-row change made
        // inside focus handling reads as TakingFocus.
        const QScopedValueRollback taking(m_takingFocus, true);
        ShellItemView::focusInEvent(e);
    }
    // Qt opens the rows above a row it scrolls to; the tree asks for each, from the top, and a
    // refusal leaves the row hidden.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        // Ancestors are gathered from the nearest upward.
        std::vector<QModelIndex> above;
        for (QModelIndex at = index.parent(); at.isValid(); at = at.parent()) above.push_back(at);
        // They are then asked from the top down, so a level is asked before anything inside it.
        // Example: root > A > B > index. The list is [B, A, root], and the walk asks root, then A,
        // then B. If A is refused, the method returns without scrolling and B is never asked.
        for (auto at = above.rbegin(); at != above.rend(); ++at)
            if (!isExpanded(*at) && !m_owner->SetIndexExpanded(*at, true)) return;
        // Reached only when every closed ancestor agreed to open.
        ShellItemView::scrollTo(index, hint);
    }
    // Only a trigger that opens an editor asks the tree.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // AllEditTriggers is what QAbstractItemView::edit(index) passes, as the context menu's
        // rename does. Any other trigger counts only if it is in editTriggers(), which the
        // constructor limits to EditKeyPressed.
        const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger);
        // The editor opens only for renamable items the OnEditing handler lets through. Triggers
        // that open nothing reach Qt's handler without asking.
        if (opens && index.isValid() && !m_owner->AllowsEditing(index)) return false;
        // Also reached for triggers that open no editor. Qt then opens none, and nobody has been
        // asked.
        return ShellItemView::edit(index, trigger, event);
    }
    // A row changed as a whole may have gained or lost its children, and so its button, which Qt
    // leaves as it was painted (it repaints only the text). Where the row is may not be asked here:
    // that lays the view out at once, in the midst of the tree's change.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override
    {
        ShellItemView::dataChanged(topLeft, bottomRight, roles);
        // Only role-less changes, such as Model::Changed emits, repaint the whole viewport.
        // RepaintNodes names its roles and so avoids this cost.
        if (roles.isEmpty()) viewport()->update();
    }
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        // Buttons without lines are the one case left to the style. All other combinations,
        // including neither lines nor buttons, are painted below.
        if (m_owner->ShowButtons() && !m_owner->ShowLines()) return QTreeView::drawBranches(painter, rect, index);
        const int indent = indentation();
        // A rect narrower than one step has no room for this row's lines or button. An example is
        // a top-level row when root decoration is off.
        if (rect.width() < indent) return;
        // The cell is the last indentation step, right next to the item. Example: indentation 20
        // and rect.right() 59 give a cell from x 40 to 59, with its centre at x 50.
        const QRect cell(rect.right() - indent + 1, rect.top(), indent, rect.height());
        const QPoint c = cell.center();
        // The painter's pen and brush are restored at the end, so painting the row's text is not
        // affected.
        painter->save();
        if (m_owner->ShowLines()) {
            painter->setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
            // Only the very first row of the tree has nothing above it. Its vertical line starts
            // at the middle of the cell.
            const bool first = !index.parent().isValid() && index.row() == 0;
            // A following sibling carries the vertical line to the bottom of the cell. The last
            // child stops at the middle, which draws a corner.
            const bool more = index.sibling(index.row() + 1, 0).isValid();
            // The vertical line through the centre of the cell, shortened at the top for the first
            // row and at the bottom for the last child.
            painter->drawLine(c.x(), first ? c.y() : cell.top(), c.x(), more ? cell.bottom() : c.y());
            // The horizontal arm from the centre of the cell to the item.
            painter->drawLine(c.x(), c.y(), cell.right(), c.y());
            // The levels above go on where their nodes have siblings below.
            int x = c.x() - indent;
            // Each step left is one level up. Example: a depth-2 row with indentation 20 has its
            // cell at x 40. It draws its parent's line at x 30 if the parent has a later sibling,
            // then its grandparent's at x 10. The walk stops at rect.left().
            for (QModelIndex above = index.parent(); above.isValid() && x >= rect.left(); above = above.parent(), x -= indent)
                if (above.sibling(above.row() + 1, 0).isValid()) painter->drawLine(x, cell.top(), x, cell.bottom());
        }
        // hasChildren is true for unlisted folders marked HasChildren, so a plus shows before any
        // listing.
        if (m_owner->ShowButtons() && model()->hasChildren(index)) {
            // An 8×8 box centred in the cell.
            const QRect box(c.x() - 4, c.y() - 4, 8, 8);
            painter->setPen(palette().color(QPalette::Mid));
            painter->setBrush(palette().color(QPalette::Base));
            painter->drawRect(box);
            painter->setPen(palette().color(QPalette::Text));
            painter->drawLine(box.left() + 2, c.y(), box.right() - 2, c.y());
            // The minus is always drawn. The vertical bar, which makes it a plus, is added only
            // while the row is closed.
            if (!isExpanded(index)) painter->drawLine(c.x(), box.top() + 2, c.x(), box.bottom() - 2);
        }
        painter->restore();
    }

private:
    // Where a row's button is: the last step of its indentation, as Qt places it (without root
    // decoration a top-level row's step lies left of the view, where no press lands).
    QRect ButtonRect(const QModelIndex& index) const
    {
        // This is the same step drawBranches paints the button in, so presses land where the box
        // is drawn.
        const QRect item = visualRect(index);
        // The step left of the item's visual rect, as wide as one indentation and as tall as the
        // row.
        return QRect(item.left() - indentation(), item.top(), indentation(), item.height());
    }
    // A press on a row's button: the row opens or closes when it has children; the press selects
    // nothing either way.
    bool ToggledByButton(QPoint pos)
    {
        // A press outside the button step, or below the last row, is left to Qt.
        const QModelIndex at = indexAt(pos);
        // The whole step counts, not just the drawn 8×8 box.
        if (!at.isValid() || !ButtonRect(at).contains(pos)) return false;
        // Set even for rows without children, so their release is swallowed too. Such a press
        // selects nothing.
        m_buttonPressed = true;
        // Opening and closing go through the tree, which asks OnExpanding or OnCollapsing first.
        if (model()->hasChildren(at)) m_owner->SetIndexExpanded(at, !isExpanded(at));
        return true;
    }
    bool HandledKey(const QKeyEvent& e)
    {
        // With no current row, or while an editor is open, every key goes to Qt (the editor gets
        // its keys).
        const QModelIndex current = currentIndex();
        if (!current.isValid() || state() == EditingState) return false;
        // Includes unlisted folders marked HasChildren.
        const bool parent = model()->hasChildren(current);
        switch (e.key()) {
        case Qt::Key_Plus:
        case Qt::Key_Minus:
        // Returning true only stops QTreeView from acting on these keys. The character itself
        // still arrives at NativeChar, which asks before opening or closing.
        case Qt::Key_Asterisk: return true;  // the typed character opens or closes (NativeChar)
        case Qt::Key_Left:
            // An open row closes; a closed one hands the selection to its parent.
            if (parent && isExpanded(current))
                m_owner->SetIndexExpanded(current, false);
            else if (current.parent().isValid())
                selectionModel()->setCurrentIndex(current.parent(), QItemSelectionModel::ClearAndSelect);
            // Consumed even when nothing moves, for example Left on the closed root, so QTreeView
            // never acts on Left.
            return true;
        case Qt::Key_Right:
            // A closed row opens; an open one hands the selection to its first child.
            if (parent && !isExpanded(current))
                m_owner->SetIndexExpanded(current, true);
            else if (const QModelIndex child = model()->index(0, 0, current); child.isValid())
                selectionModel()->setCurrentIndex(child, QItemSelectionModel::ClearAndSelect);
            // An open row without children, or one whose children are not made yet, stays where it
            // is. The key is still consumed.
            return true;
        // Other keys fall through to QTreeView.
        default: return false;
        }
    }

    // Not owned. It answers every question about opening, editing and right-click selection.
    TcxCustomInnerShellTreeView* m_owner;
    // Set by ToggledByButton and cleared by the next release.
    bool m_buttonPressed = false;  // the release of a button press is the button's too
    // True only while focusInEvent runs. It lets SelectionChanged tell Qt's automatic pick from
    // the user's.
    bool m_takingFocus = false;
};

// The caption and icons of the root node, as its parent folder shows it.
void DescribeRoot(const TItemIDList& pidl, TcxShellTreeNode& node)
{
    // A default type has empty icon names, which fall back to the default folder icons below.
    TcxShellItemTypeInfo type;
    // An empty ID list is the desktop itself, shown with the localized desktop caption.
    if (pidl.IsEmpty()) {
        node.Text = LoadLocalizedString(cxSShellDesktop);
        type = ShellFolderTypeInfo(QStringLiteral("user-desktop"));
    } else if (const std::optional<TcxShellParent> parent = BindToParent(pidl); parent && parent->Folder) {
        node.Text = ItemDisplayName(*parent->Folder, parent->Child);
        type = parent->Folder->GetTypeInfo(parent->Child);
    }
    // The open icon goes to SelectedIndex. Model::data shows it while the node is expanded.
    node.ImageIndex = type.IconName.isEmpty() ? DefaultFolderIconIndex() : ShellIconIndex(type.IconName);
    node.SelectedIndex = type.OpenIconName.isEmpty() ? DefaultOpenFolderIconIndex() : ShellIconIndex(type.OpenIconName);
}

}  // namespace

// ---- the model -------------------------------------------------------------------------------

class TcxCustomInnerShellTreeView::Model : public QAbstractItemModel {
public:
    // Parented to the tree, so the tree's QObject destruction also ends the model.
    explicit Model(TcxCustomInnerShellTreeView* owner) : QAbstractItemModel(owner), m_owner(owner) {}

    // Each index carries its node as the internal pointer. The row is the node's own position
    // under its parent, and the column is always 0.
    QModelIndex IndexOf(const TcxShellTreeNode* node) const
    {
        // A null node gives the invalid index, Qt's invisible root. This is how the root node's
        // parent() comes out invalid.
        if (!node) return {};
        // The const_cast only stores the pointer. Methods that need it mutable get it back through
        // NodeOf.
        return createIndex(node->Index(), 0, const_cast<TcxShellTreeNode*>(node));
    }
    // Valid only for indexes this model made. An invalid index gives a null pointer.
    static TcxShellTreeNode* NodeOf(const QModelIndex& index) { return static_cast<TcxShellTreeNode*>(index.internalPointer()); }

    // The change runs between the reset calls, so views drop every old index before the nodes are
    // freed.
    void Reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    // The change must append exactly the rows from first to last under parent, or the view's row
    // count goes wrong.
    void Insert(TcxShellTreeNode* parent, int first, int last, const std::function<void()>& change)
    {
        beginInsertRows(IndexOf(parent), first, last);
        change();
        endInsertRows();
    }
    void Remove(TcxShellTreeNode* parent, int first, int last, const std::function<void()>& change)
    {
        // While rows go, moves of the current row that Qt makes pass Allows without asking.
        // SelectionChanged does not treat them as the user's pick, so a navigation under way goes
        // on.
        const QScopedValueRollback going(m_owner->m_rowsGoing, true);
        // Qt moves the current row off the rows before they go. That move happens inside this
        // scope.
        beginRemoveRows(IndexOf(parent), first, last);
        change();
        endRemoveRows();
    }
    void Changed(const TcxShellTreeNode* node)
    {
        const QModelIndex index = IndexOf(node);
        // Emitted without roles, so the view's dataChanged override repaints the whole viewport.
        emit dataChanged(index, index);
    }
    // Both ends must share a parent. UpdateChild only passes children of one node.
    void Changed(const TcxShellTreeNode* first, const TcxShellTreeNode* last) { emit dataChanged(IndexOf(first), IndexOf(last)); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        // Only column 0 exists. Negative rows are refused here too.
        if (column != 0 || row < 0) return {};
        // The invisible root holds one row, the root node, and only while a root node exists.
        if (!parent.isValid()) return row == 0 && m_owner->m_rootNode ? IndexOf(m_owner->m_rootNode.get()) : QModelIndex();
        const TcxShellTreeNode* node = NodeOf(parent);
        // Rows are the children made so far. They can be fewer than the producer's items while a
        // fill is still running.
        return row < node->ChildCount() ? IndexOf(node->Child(row)) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        // The root node has no parent, so its parent index is invalid.
        return child.isValid() ? IndexOf(NodeOf(child)->Parent()) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // One row at the top when a root node exists, none otherwise.
        if (!parent.isValid()) return m_owner->m_rootNode ? 1 : 0;
        // Only column 0 has children. Any other column reports none.
        return parent.column() == 0 ? NodeOf(parent)->ChildCount() : 0;
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    // Decides both Qt's expand button and whether canFetchMore is asked.
    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        if (!parent.isValid()) return m_owner->m_rootNode != nullptr;
        const TcxShellTreeNode* node = NodeOf(parent);
        // Made children count first. Before a node is listed, the HasChildren hint stands in for
        // them. Example: an unlisted folder hinted true with 0 children answers true and shows a
        // plus. Once listed and found empty, it answers false.
        return node->ChildCount() > 0 || (!node->Enumerated() && node->HasChildren);
    }
    // The same test as hasChildren without the made children: only an unlisted node hinted to have
    // children can fetch.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        // ExpandNode sets Enumerated at once, so Qt stops asking after the first fetch.
        return parent.isValid() && !NodeOf(parent)->Enumerated() && NodeOf(parent)->HasChildren;
    }
    void fetchMore(const QModelIndex& parent) override
    {
        // Qt calls this while expanding. The listing runs on the worker, and its rows arrive later
        // through the producer's callbacks.
        if (parent.isValid()) platform::Guarded([&] { m_owner->ExpandNode(NodeOf(parent)); });
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Invalid indexes have no data.
        if (!index.isValid()) return {};
        const TcxShellTreeNode* node = NodeOf(index);
        switch (role) {
        case Qt::DisplayRole:
        // The node's text serves both display and editing.
        case Qt::EditRole: return node->Text;
        case Qt::DecorationRole: {
            // The open-folder icon shows while the node is expanded.
            const QIcon icon =
                ShellOverlaidIcon(m_owner->IsExpanded(node) ? node->SelectedIndex : node->ImageIndex, node->OverlayIndex);
            // With state images set, the state image and the icon are drawn side by side into one
            // pixmap.
            return m_owner->m_stateImages ? QVariant(m_owner->DecorationWithState(icon, node->StateIndex)) : QVariant(icon);
        }
        case Qt::BackgroundRole:
            // The node under a possible drop is painted as highlighted.
            if (node->Id() == m_owner->m_dropTargetNode) return m_owner->palette().color(QPalette::Highlight);
            return {};
        case Qt::ForegroundRole:
            // The drop-target colour comes before the dimmed colour of Cut (hidden) items, which
            // comes before the hot colour.
            if (node->Id() == m_owner->m_dropTargetNode) return m_owner->palette().color(QPalette::HighlightedText);
            if (node->Cut) return m_owner->palette().color(QPalette::Disabled, QPalette::Text);
            // HotNode returns null while hot tracking is off, so no node shows hot then.
            if (node == m_owner->HotNode()) return m_owner->palette().color(QPalette::Highlight);
            return {};
        case Qt::FontRole:
            // Only the hot node gets a font, the view's own font underlined. Every other node uses
            // the view's default.
            if (node != m_owner->HotNode()) return {};
            {
                QFont font = m_owner->View()->font();
                font.setUnderline(true);
                return font;
            }
        case Qt::ToolTipRole:
            // The root has no parent producer to ask, so it never shows a tip. With info tips off,
            // no node does.
            if (!m_owner->ShowInfoTips() || !node->Parent()) return {};
            // The parent's producer holds the items by the same index as the made children.
            return node->Parent()->Producer().ItemInfoTip(node->Index());
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The base flags are selectable and enabled.
        Qt::ItemFlags flags = QAbstractItemModel::flags(index);
        // Only items the shell reports renamable become editable, and never the root.
        if (index.isValid() && m_owner->CanRename(NodeOf(index))) flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only EditRole is written. Any other role is refused.
        if (role != Qt::EditRole || !index.isValid()) return false;
        QString text = value.toString();
        // OnEdited takes the text by reference and may change it before the rename.
        if (m_owner->OnEdited) m_owner->OnEdited(m_owner, NodeOf(index), text);
        // Returning false leaves the node's text as it was. An empty name and a refused shell
        // rename both end here.
        return m_owner->RenameNode(NodeOf(index), text);
    }

private:
    // Not owned: the tree that owns this model.
    TcxCustomInnerShellTreeView* m_owner;
};

// ---- producer, node and root -----------------------------------------------------------------

TcxShellTreeItemProducer::TcxShellTreeItemProducer(TcxCustomInnerShellTreeView* tree, TcxShellTreeNode* node)
    : TcxCustomItemProducer(tree), m_tree(tree), m_node(node)
{
}

// Outstanding item requests are cancelled before the producer is freed.
TcxShellTreeItemProducer::~TcxShellTreeItemProducer() { CancelItemRequests(); }

// This producer has the worker fetch item details rather than fetching them on the GUI thread.
bool TcxShellTreeItemProducer::RequestsDetailsInBackground() const { return true; }

// A folder is added unless an OnAddFolder handler clears canAdd.
bool TcxShellTreeItemProducer::CanAddFolder(const TcxShellFolder& folder)
{
    // Without a handler, every folder is added.
    bool canAdd = true;
    if (m_tree->OnAddFolder) m_tree->OnAddFolder(m_tree, folder, canAdd);
    return canAdd;
}

// The tree's options decide which items are enumerated, for every node alike.
TSHContF TcxShellTreeItemProducer::EnumerationFlags() const { return m_tree->TreeOptions().ShellEnumFlags(); }

// One gatherer, owned by the tree, serves every node's producer.
TcxShellItemsInfoGatherer* TcxShellTreeItemProducer::InfoGatherer() const { return &m_tree->ItemsGatherer(); }

// Follows the tree's ShowInfoTips setting.
bool TcxShellTreeItemProducer::ShowsToolTips() const { return m_tree->ShowInfoTips(); }

// Called with details freshly fetched for one item.
void TcxShellTreeItemProducer::ItemDetailsFetched(const TcxShellItemInfo& item, TSHContF listFlags, TcxShellItemDetails& details)
{
    // Removable media are never probed for children.
    const IShellFolderPtr& folder = item.FolderObject().ParentFolder();
    // Without a parent folder there is nothing to probe with, and the fetched HasChildren hint
    // stays as it came.
    if (!details.IsRemovableItem && folder) item.UpdateHasChildFolders(*folder, listFlags, details);
}

// A new count drops every made child of the node and fills it again from the producer's items.
void TcxShellTreeItemProducer::ItemsCountChanged(int count) { m_tree->SetChildCount(m_node, count); }

// Posts the update to the GUI thread instead of touching nodes here.
void TcxShellTreeItemProducer::ItemUpdated(const TcxShellItemRequest& request) { PostItemUpdated(request); }

// Node ids are never reused (each is m_nextNodeId++). A notice that arrives after its node is gone
// finds nothing in NodeOfId and is dropped.
std::intptr_t TcxShellTreeItemProducer::NoticeTag() const { return std::intptr_t(m_node->Id()); }

// The range is unused. AddChildren fills on from the node's current child count up to the
// producer's item count.
void TcxShellTreeItemProducer::ItemsAdded(int, int)
{
    // Queues the new children to be made in slices.
    m_tree->AddChildren(m_node);
    // Brings the watched folders up to date.
    m_tree->ChildrenChanged(m_node);
}

// The folder could not be listed; NodeFolderGone handles it as a folder that went away.
void TcxShellTreeItemProducer::ListingFailed() { m_tree->NodeFolderGone(m_node); }

// Each index is refreshed at once, without gathering.
void TcxShellTreeItemProducer::ItemsUpdated(const std::vector<int>& indexes)
{
    // UpdateChild checks every index against both the made children and the producer's items.
    for (const int index : indexes) m_tree->UpdateChild(m_node, index);
}

// Indexes of children not made yet are ignored there.
void TcxShellTreeItemProducer::ItemsRemoved(const std::vector<int>& indexes) { m_tree->RemoveChildren(m_node, indexes); }

// The id is given by the tree and is how messages and timers find the node later.
TcxShellTreeNode::TcxShellTreeNode(TcxCustomInnerShellTreeView* tree, TcxShellTreeNode* parent, std::uint64_t id)
    : m_tree(tree), m_parent(parent), m_id(id)
{
}

// Made on first use, even through a const node. HasProducer lets ListingsPending check a node
// without making one.
TcxShellTreeItemProducer& TcxShellTreeNode::Producer() const
{
    // The producer keeps a non-owning pointer back to this node.
    if (!m_producer) m_producer = std::make_unique<TcxShellTreeItemProducer>(m_tree, const_cast<TcxShellTreeNode*>(this));
    // The producer lives as long as the node unless the destructor resets it first.
    return *m_producer;
}

// Every node must already be gone from the tree's id map before it is freed. Those who free nodes
// call ForgetNode first.
TcxShellTreeNode::~TcxShellTreeNode()
{
    // The producer goes first: the worker is done with it before the children go.
    m_producer.reset();
    // Freeing the children frees their whole subtrees in turn.
    m_children.clear();
}

// Links the root object to this tree.
TcxShellTreeRoot::TcxShellTreeRoot(TcxCustomInnerShellTreeView* tree) : TcxCustomShellRoot(tree), m_tree(tree) {}

// Called once the root's ID list has been resolved.
void TcxShellTreeRoot::RootResolved()
{
    // The base class finishes resolving before the tree rebuilds its nodes on it.
    TcxCustomShellRoot::RootResolved();
    // The tree rebuilds its nodes once the root is known.
    m_tree->RootResolved();
}

// ---- the tree --------------------------------------------------------------------------------

TcxCustomInnerShellTreeView::TcxCustomInnerShellTreeView(QWidget* parent)
    : TNativeWinControl(parent),
      m_dragDropSettings(std::make_unique<TcxDragDropSettings>()),
      m_gatherer(std::make_unique<TcxShellItemsInfoGatherer>(this)),
      m_options(std::make_unique<TcxShellTreeViewOptions>(this)),
      m_refreshTimer(std::make_unique<TcxTimer>())
{
    // Sets mouse capture, double-click and opaque styles on the control.
    SetControlStyle(platform::csCaptureMouse | platform::csDoubleClicks | platform::csOpaque);
    // The tree takes part in tab navigation.
    SetTabStop(true);
    // The background uses the window colour.
    SetColor(platform::clWindow);
    // Only the size is set; the control keeps its current position.
    SetBounds(Left(), Top(), 121, 97);
    // Parented to this control.
    m_model = new Model(this);
    // Installed on the viewport below, where drag and drop events arrive.
    m_dropFilter = new detail::ShellDropFilter<TcxCustomInnerShellTreeView>(this);
    m_root = std::make_unique<TcxShellTreeRoot>(this);
    // A root change during loading is only noted. Loaded passes it on once loading is over.
    m_root->OnRootChange = [this](platform::TObject*) {
        // Linked controls hear of the change only after loading.
        if (IsLoadingState()) {
            m_rootChangedWhileLoading = true;
            return;
        }
        // Outside loading, the linked controls take the new root at once.
        PassRootToLinks();
    };
    // A one-shot wait of 100 ms. ScheduleDelayedRefresh restarts it on each drop, so several drops
    // lead to one rescan.
    m_refreshTimer->SetEnabled(false);
    m_refreshTimer->SetInterval(100);
    // The wait ends in DelayedRefresh.
    m_refreshTimer->SetOnTimer([this](platform::TObject*) { DelayedRefresh(); });
    m_changeNoticeTimer = std::make_unique<TcxTimer>();
    m_changeNoticeTimer->SetEnabled(false);
    // The notice window. ProcessShellChange starts it on the first notice of a burst.
    m_changeNoticeTimer->SetInterval(kShellChangeWindowMs);
    // When the window ends, the gathered notices are applied.
    m_changeNoticeTimer->SetOnTimer([this](platform::TObject*) { ApplyShellChanges(); });
    m_changeTimer = std::make_unique<TcxTimer>();
    m_changeTimer->SetEnabled(false);
    // OnChange waits here when a change delay is set. The timer turns itself off first, so it
    // fires once per wait.
    m_changeTimer->SetOnTimer([this](platform::TObject*) {
        m_changeTimer->SetEnabled(false);
        if (OnChange) OnChange(this);
    });

    // The view is owned by this control and deleted in its destructor.
    auto* view = new ShellTreeWidget(this);
    view->setModel(m_model);
    {
        // setSelectionModel does not delete the model it replaces. The unique_ptr frees Qt's
        // standard one once the swap is done, so the view never holds a freed pointer.
        const std::unique_ptr<QItemSelectionModel> standard(view->selectionModel());
        // Parented to the view, and asking this tree about every move.
        view->setSelectionModel(new ShellTreeSelection(m_model, view, this));
    }
    // No header; the view has one column.
    view->setHeaderHidden(true);
    // Every row has the same height, so Qt does not measure each row.
    view->setUniformRowHeights(true);
    // Editors open only from the edit key or an explicit edit() call, such as the context menu's
    // rename.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // One row at a time, which matches ShellTreeSelection's rule that the selected row is the
    // current one.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAcceptDrops(true);
    // Drops must be accepted on the viewport too, where the drop filter sees them.
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(m_dropFilter);
    m_view = view;
    // Every current-row change, whoever made it, ends in SelectionChanged.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this] { platform::Guarded([this] { SelectionChanged(); }); });
    // Opening and closing are told of, except while the tree is rebuilt.
    const auto tell = [this](const std::function<void(platform::TObject*, TcxShellTreeNode*)>& event, const QModelIndex& at) {
        // While the tree is rebuilt or restored, opening and closing are not told.
        if (event && !m_treeUpdating) platform::Guarded([&] { event(this, Model::NodeOf(at)); });
    };
    // Opening is told through OnExpanded.
    QObject::connect(view, &QTreeView::expanded, this, [this, tell](const QModelIndex& at) { tell(OnExpanded, at); });
    // Closing is told through OnCollapsed.
    QObject::connect(view, &QTreeView::collapsed, this, [this, tell](const QModelIndex& at) { tell(OnCollapsed, at); });
    // Fits the inactive selection colours to HideSelection.
    ApplySelectionPalette();
    // Moves without a button go up from the viewport to the control only through widgets that track them.
    view->setMouseTracking(true);
    // Both the view and the control track the mouse, so plain moves reach MouseMove for hot
    // tracking.
    setMouseTracking(true);
    // The view and its viewport are attached to this control. Their events go through the view's
    // Route.
    AttachNative(view, view->viewport(), [view](QEvent* e) { view->Route(e); });
}

// Ends the control in a fixed order.
TcxCustomInnerShellTreeView::~TcxCustomInnerShellTreeView()
{
    // Runs before anything is torn down.
    BeforeDestruction();
    // Unlinks the list view on both sides before the tree goes.
    SetListViewLink(nullptr);
    // Watching ends before the nodes whose folders are watched go.
    m_changeRegistration.Deregister();
    // Timers go before the state their handlers touch.
    m_refreshTimer.reset();
    // The change timer goes before OnChange could fire.
    m_changeTimer.reset();
    // The shell change window ends with its timer.
    m_changeNoticeTimer.reset();
    // The menu pointer is guarded. A menu still open is deleted; a closed one, already deleted, is
    // skipped.
    if (m_contextMenu) delete m_contextMenu.data();
    // The view goes before the nodes, so nothing asks the model about freed nodes.
    delete m_view;
    m_view = nullptr;
    // Last: freeing the root node frees the whole tree.
    m_rootNode.reset();
}

// Once the control is built, a root set in code builds its nodes.
void TcxCustomInnerShellTreeView::AfterConstruction()
{
    // The base class finishes construction first.
    TNativeWinControl::AfterConstruction();
    // A nil root ID list is resolved first, and RootResolved builds the nodes. Otherwise they are
    // built now.
    if (m_root->Pidl().IsNil()) m_root->ResolveRoot();
    else InitializeRoot();
}

// Called once the stored form has been read.
void TcxCustomInnerShellTreeView::Loaded()
{
    // The base class finishes loading first.
    TNativeWinControl::Loaded();
    // Still loading: nothing is built yet.
    if (IsLoadingState()) return;
    // A root read from a stored form is not resolved yet; once it is, the links take it as they
    // take one set by the program.
    const bool read = m_root->Pidl().IsNil();
    // An unresolved root resolves before the nodes are built.
    if (read) m_root->ResolveRoot();
    else InitializeRoot();
    // The flag is cleared whether or not it was set.
    const bool changed = std::exchange(m_rootChangedWhileLoading, false);
    // Links hear of the root if it changed while loading, or if it was read from the stored form
    // and resolved.
    if (changed || (read && m_root->IsValid())) PassRootToLinks();
}

// Hands the root to both links, as set.
void TcxCustomInnerShellTreeView::PassRootToLinks()
{
    // The list takes the root without notifying, so it does not pass the change back.
    if (m_listLink) m_listLink->ListRoot().AssignWithoutNotify(m_root.get());
    // The combo link is told the linked view's root changed.
    if (m_comboLink) m_comboLink->LinkedViewRootChanged(*m_root);
}

// The view, which is the QTreeView.
QTreeView* TcxCustomInnerShellTreeView::View() const { return m_view; }

// The same view, seen as a scroll area.
QAbstractScrollArea* TcxCustomInnerShellTreeView::ScrollArea() const { return m_view; }

// Sets the view's frame to match the border style.
void TcxCustomInnerShellTreeView::ApplyBorderStyle()
{
    // Only bsSingle draws a frame; every other style draws none. Before the view exists, this does
    // nothing.
    if (m_view) m_view->setFrameShape(BorderStyle() == platform::TBorderStyle::bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

// Tells dialog key handling what keys the tree keeps.
void TcxCustomInnerShellTreeView::WMGetDlgCode(platform::TMessage& message)
{
    // Arrow keys and characters stay with the tree instead of moving focus between controls.
    message.Result = platform::DLGC_WANTARROWS | platform::DLGC_WANTCHARS;
}

// Receives characters the keyboard types.
void TcxCustomInnerShellTreeView::NativeChar(QChar ch)
{
    // An open editor gets every character, including '+', '-' and '*'.
    if (ItemViewEditing(*m_view)) return;
    // '+', '-' and '*' (from either keyboard) open and close the selected node.
    if (TcxShellTreeNode* current = Selected(); current && (ch == u'+' || ch == u'-' || ch == u'*')) {
        // '*' opens the node and, in turn, each child that is already listed (see ExpandBranch).
        if (ch == u'*')
            ExpandBranch(current);
        else
            SetExpanded(current, ch == u'+');
        // These three characters are never used for type-ahead.
        return;
    }
    // Any other printable character goes to Qt's incremental search over the row texts.
    if (ch.isPrint()) m_view->keyboardSearch(QString(ch));
}

// The resolved root rebuilds the nodes.
void TcxCustomInnerShellTreeView::RootResolved() { InitializeRoot(); }

// Every node is made here and registered under a new id in m_nodes.
std::unique_ptr<TcxShellTreeNode> TcxCustomInnerShellTreeView::MakeNode(TcxShellTreeNode* parent)
{
    // The id counter only grows, so an id names at most one node for the tree's life.
    auto node = std::make_unique<TcxShellTreeNode>(this, parent, m_nextNodeId++);
    // The map holds non-owning pointers. The parent node, or m_rootNode for the root, owns the
    // node.
    m_nodes.emplace(node->Id(), node.get());
    // The caller must place the node in the tree.
    return node;
}

// Must run for each node before it is freed, or NodeOfId would hand out a freed pointer.
void TcxCustomInnerShellTreeView::ForgetNode(const TcxShellTreeNode* node) { m_nodes.erase(node->Id()); }

// Finds a node by id.
TcxShellTreeNode* TcxCustomInnerShellTreeView::NodeOfId(std::uint64_t id) const
{
    const auto found = m_nodes.find(id);
    // An unknown or forgotten id gives null.
    return found != m_nodes.end() ? found->second : nullptr;
}

// Removes every node and its pending fills.
void TcxCustomInnerShellTreeView::ClearNodes()
{
    // Inside a model reset, so the view drops every index before the nodes go.
    m_model->Reset([this] {
        // Every node leaves the index as it goes, its producer first.
        std::vector<TcxShellTreeNode*> stack;
        // With no root node there is nothing to remove.
        if (m_rootNode) stack.push_back(m_rootNode.get());
        while (!stack.empty()) {
            TcxShellTreeNode* node = stack.back();
            stack.pop_back();
            // Depth-first over the whole subtree, unregistering each node before any is freed.
            ForgetNode(node);
            // Every child is queued before the root is freed.
            for (int i = 0; i < node->ChildCount(); ++i) stack.push_back(node->Child(i));
        }
        // Frees the whole tree.
        m_rootNode.reset();
    });
    // Queued fills name ids that no longer exist.
    m_fillNodes.clear();
}

// Builds the root node anew from the current root.
void TcxCustomInnerShellTreeView::InitializeRoot()
{
    // While loading, Loaded calls this again later.
    if (IsLoadingState()) return;
    // Every old node goes first.
    ClearNodes();
    // With no valid root, no root node is made.
    if (m_root->IsValid()) {
        // The root node is described before it enters the model, so the view's first look already
        // finds its caption and icons.
        std::unique_ptr<TcxShellTreeNode> root = MakeNode(nullptr);
        // Caption and icons come from the root's ID list.
        DescribeRoot(m_root->Pidl(), *root);
        // A second reset adds the single top row.
        m_model->Reset([&] { m_rootNode = std::move(root); });
        // The root opens at once. Without a handler refusal, this starts its listing.
        SetExpanded(m_rootNode.get(), true);
    }
    // Registers or drops folder watching to match the new tree, even when no root node was made.
    UpdateChangeNotify();
}

// Starts listing a node's folder on the worker. The children come later through the producer's
// callbacks.
bool TcxCustomInnerShellTreeView::ExpandNode(TcxShellTreeNode* node)
{
    // A null node cannot be listed.
    if (!node) return false;
    // Listed or being listed already: fetchMore, SetExpanded and navigation may all call here, but
    // only the first call lists.
    if (node->Enumerated()) return true;
    // Marked first, so any call while the listing runs returns at once.
    node->SetEnumerated(true);
    IShellFolderPtr folder;
    TItemIDList pidl;
    // The root's folder and ID list come from the root object.
    if (!node->Parent()) {
        folder = m_root->ShellFolder();
        pidl = m_root->Pidl();
    } else {
        // A child's item lives in its parent's producer, at the node's index.
        TcxShellTreeItemProducer& parent = node->Parent()->Producer();
        TItemIDList relative;
        {
            // The item is read under the read lock the worker also respects. The index may be past
            // the items if the parent's listing changed.
            const auto lock = parent.LockForRead();
            const int index = node->Index();
            // Only a container item gets a relative ID list here. Any other item leaves it nil and
            // falls through to the failure below.
            if (index < parent.ItemCount() && parent.Item(index).IsContainer()) relative = parent.Item(index).RelativeIdList();
        }
        // The worker binds the folder as it lists it.
        if (!relative.IsNil() && parent.ShellFolder()) {
            // The child's absolute ID list is the parent folder's list joined with the item's
            // relative one.
            node->Producer().ProcessChildFolder(parent.ShellFolder(), relative, JoinPidls(parent.FolderPidl(), relative), 0);
            // Listing has started.
            return true;
        }
    }
    // Child nodes that were not listed reach here with no folder, as does a root with no folder.
    if (!folder) {
        // A folder that cannot be bound (or a file) shows no children, and is no listed folder.
        node->SetEnumerated(false);
        // The node loses its button, since hasChildren now answers false.
        node->HasChildren = false;
        // Repaints the node without its button.
        m_model->Changed(node);
        // Nothing was listed.
        return false;
    }
    // Lists the root's folder on the worker.
    node->Producer().ProcessItems(folder, pidl, 0);
    // Listing has started.
    return true;
}

// Copies an item's display fields into the node.
void TcxCustomInnerShellTreeView::FillChild(TcxShellTreeNode* child, const TcxShellItemInfo& item) const
{
    // The item's display name becomes the caption.
    child->Text = item.DisplayName();
    // Both system icon indexes are copied; data() shows the open one while the node is expanded.
    child->ImageIndex = item.SysIconIndex();
    child->SelectedIndex = item.SysOpenIconIndex();
    // The overlay comes from the item's attributes.
    child->OverlayIndex = ShellOverlayOfAttributes(item.OverlayAttributes());
    // Shows a plus before the child is listed.
    child->HasChildren = item.HasChildFolders();
    // Hidden items are drawn dimmed through the ForegroundRole's disabled text colour.
    child->Cut = item.IsHiddenItem();
}

// Called when a node's item count changes: the node's children are rebuilt from the producer.
void TcxCustomInnerShellTreeView::SetChildCount(TcxShellTreeNode* node, int count)
{
    // A null node has no children to change.
    if (!node) return;
    // All made children go in one row removal, each unregistered before freeing.
    if (node->ChildCount() > 0) m_model->Remove(node, 0, node->ChildCount() - 1, [&] {
        std::vector<TcxShellTreeNode*> stack;
        // Every made child is queued.
        for (int i = 0; i < node->ChildCount(); ++i) stack.push_back(node->Child(i));
        while (!stack.empty()) {
            TcxShellTreeNode* gone = stack.back();
            stack.pop_back();
            // Each child leaves the id map before it is freed.
            ForgetNode(gone);
            // Grandchildren are queued too.
            for (int i = 0; i < gone->ChildCount(); ++i) stack.push_back(gone->Child(i));
        }
        // Frees the children.
        node->ClearChildren();
    });
    // A count of zero or less leaves the node with no children.
    if (count <= 0) {
        // Only a listed node is counted: it shows the children it has, whatever its HasChildren.
        std::erase(m_fillNodes, node->Id());
        // Repaints the node, which may lose its button.
        m_model->Changed(node);
    } else {
        // Example: a listing of 5000 items. ScheduleFill makes the first slice at once, up to 2048
        // nodes or 8 ms, and queues the rest for later turns.
        ScheduleFill(node);
    }
    // Listed, empty or not, the folder is watched: what is made in it later shows.
    ChildrenChanged(node);
}

// New items are made into children in slices.
void TcxCustomInnerShellTreeView::AddChildren(TcxShellTreeNode* node)
{
    // A null node has nothing to fill.
    if (node) ScheduleFill(node);
}

namespace {
// What the GUI thread spends on making nodes before the event loop has its turn: a few
// milliseconds, and never more nodes than the view lays out again quickly.
constexpr qint64 kFillSliceNs = 8'000'000;
// The node cap holds even when time is left, so one Insert never carries more than 2048 rows.
constexpr int kFillSliceNodes = 2048;
}  // namespace

// Makes a node's new children, the first slice at once and the rest later.
void TcxCustomInnerShellTreeView::ScheduleFill(TcxShellTreeNode* node)
{
    // The first slice at once: the names show with the listing. A node already waiting waits on.
    if (std::find(m_fillNodes.begin(), m_fillNodes.end(), node->Id()) == m_fillNodes.end()) {
        // The clock starts with the first slice.
        QElapsedTimer clock;
        // Times the first slice.
        clock.start();
        // A node filled completely in this first slice is never queued.
        if (!FillNode(node, kFillSliceNs, clock)) m_fillNodes.push_back(node->Id());
    }
    // Only one zero-delay turn is ever posted. m_fillScheduled stays set until FillChildren runs.
    if (m_fillNodes.empty() || std::exchange(m_fillScheduled, true)) return;
    // The rest of the queue is filled on the next turn.
    QTimer::singleShot(0, this, [this] { platform::Guarded([this] { FillChildren(); }); });
}

// Fills queued nodes on one event-loop turn.
void TcxCustomInnerShellTreeView::FillChildren()
{
    // Cleared first, so scheduling during this turn may post the next one.
    m_fillScheduled = false;
    // Times this turn's slice.
    QElapsedTimer clock;
    // One clock for the whole turn.
    clock.start();
    // One slice a turn: a node that is not done yet waits for the next.
    while (!m_fillNodes.empty() && clock.nsecsElapsed() < kFillSliceNs) {
        // Nodes are filled in the order they were queued.
        TcxShellTreeNode* node = NodeOfId(m_fillNodes.front());
        // A node that has gone (NodeOfId null) is simply dropped from the queue.
        if (node && !FillNode(node, kFillSliceNs, clock)) break;
        // A node filled completely leaves the queue.
        m_fillNodes.erase(m_fillNodes.begin());
    }
    // Navigation and a rebuild may wait for a node that was made now.
    ContinueRestore();
    // A navigation waiting on a node may go on now.
    ContinueNavigation();
    // Posts the next turn only while nodes still wait.
    if (m_fillNodes.empty() || std::exchange(m_fillScheduled, true)) return;
    // The rest is filled on the next turn.
    QTimer::singleShot(0, this, [this] { platform::Guarded([this] { FillChildren(); }); });
}

// Makes nodes for items from the node's current child count onward, so repeated calls go on where
// the last one stopped. It returns true only once every item has a node.
bool TcxCustomInnerShellTreeView::FillNode(TcxShellTreeNode* node, qint64 untilNs, const QElapsedTimer& clock)
{
    // The node's producer holds the items.
    TcxShellTreeItemProducer& producer = node->Producer();
    // Items below this index already have nodes.
    const int first = node->ChildCount();
    std::vector<std::unique_ptr<TcxShellTreeNode>> children;
    // Stays true only if every item gets a node this call.
    bool done = true;
    {
        // Nodes are made under the read lock; they enter the model only after it is released.
        const auto lock = producer.LockForRead();
        for (int i = first; i < producer.ItemCount(); ++i) {
            // The clock is read only before every 64th node, so even a call with no time left
            // makes 63 nodes. Example: first 0 and 5000 items on a fast clock: the call stops at i
            // 2048 with done false, and children 0 to 2047 go in.
            if (i - first == kFillSliceNodes || ((i - first) % 64 == 63 && clock.nsecsElapsed() >= untilNs)) {
                // Not done yet.
                done = false;
                break;
            }
            // Each new node gets its id and enters the id map.
            auto child = MakeNode(node);
            // Takes the item's text, icons and hints.
            FillChild(child.get(), producer.Item(i));
            children.push_back(std::move(child));
        }
    }
    // Skipped when the producer had no new items.
    if (!children.empty())
        m_model->Insert(node, first, first + int(children.size()) - 1, [&] { node->AppendChildren(std::move(children)); });
    // Whether every item now has a node.
    return done;
}

// Called when a node's children have changed.
void TcxCustomInnerShellTreeView::ChildrenChanged(TcxShellTreeNode* node)
{
    // A listed folder is watched from now on.
    if (node) UpdateChangeNotify();
}

// Handles a node whose folder could not be listed.
void TcxCustomInnerShellTreeView::NodeFolderGone(TcxShellTreeNode* node)
{
    // A null node is ignored.
    if (!node) return;
    // The root has no parent to rescan.
    if (!node->Parent()) {
        // The root's folder went: nothing it listed stays shown, and a refresh lists it anew.
        ResetNode(node);
        // Clears the hint ResetNode set, so no plus shows until a refresh lists the root again.
        node->HasChildren = false;
        // Repaints the root without its button.
        m_model->Changed(node);
        // The root is done.
        return;
    }
    // The node loses its button.
    node->HasChildren = false;
    // Repaints the node without its button.
    m_model->Changed(node);
    // The folder above lists it no more.
    node->Parent()->Producer().Rescan();
}

// Refreshes one child's text and icons from its item, at once or gathered.
void TcxCustomInnerShellTreeView::UpdateChild(TcxShellTreeNode* node, int index, bool gathered)
{
    // Only made children can be refreshed.
    if (!node || index < 0 || index >= node->ChildCount()) return;
    // The items live in the node's own producer.
    TcxShellTreeItemProducer& producer = node->Producer();
    {
        // Read under the producer's lock.
        const auto lock = producer.LockForRead();
        // The item may have gone since the notice was sent.
        if (index >= producer.ItemCount()) return;
        // The node's fields change here; the view hears of it below.
        FillChild(node->Child(index), producer.Item(index));
    }
    // Used by rename and ItemsUpdated: the view hears at once.
    if (!gathered) return m_model->Changed(node->Child(index));
    // The worker's notices come by the hundred: the view hears of each node's changed children as
    // one range a turn (a single row costs the view a search for it among all rows shown).
    auto [range, added] = m_changedChildren.try_emplace(node->Id(), index, index);
    // Widens the node's range to cover this row.
    range->second = {std::min(range->second.first, index), std::max(range->second.second, index)};
    // One zero-delay turn reports every range gathered until then.
    if (std::exchange(m_changedScheduled, true)) return;
    // Reports the gathered ranges on the next turn.
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so notices during the report start a new turn.
        m_changedScheduled = false;
        // The map is emptied before the report.
        for (const auto& [id, rows] : std::exchange(m_changedChildren, {}))
            if (TcxShellTreeNode* parent = NodeOfId(id); parent && rows.first < parent->ChildCount())
                m_model->Changed(parent->Child(rows.first), parent->Child(std::min(rows.second, parent->ChildCount() - 1)));
    });
}

// Takes made children out of the tree, keeping the selection on a node that stays.
void TcxCustomInnerShellTreeView::RemoveChildren(TcxShellTreeNode* node, const std::vector<int>& indexes)
{
    // A null node has no children.
    if (!node) return;
    // Children not made yet have nothing to remove: the nodes made later follow the items left.
    std::vector<int> rows;
    // Rows are taken as given, in ascending order: the binary search and the run merging below
    // rely on it.
    for (const int index : indexes)
        if (index >= 0 && index < node->ChildCount()) rows.push_back(index);
    // None of the indexes named a made child.
    if (rows.empty()) return;
    // A selected folder that went leaves its parent selected.
    bool selectedGoes = false;
    // The selected node or any of its ancestors may be a removed child of this node.
    for (const TcxShellTreeNode* at = Selected(); at && !selectedGoes; at = at->Parent())
        selectedGoes = at->Parent() == node && std::binary_search(rows.begin(), rows.end(), at->Index());
    // Runs of adjacent rows are removed from the back, so the indexes of earlier runs stay valid.
    // Example: rows {2,3,4,7} remove 7 alone, then 2 to 4 in one call.
    for (std::size_t last = rows.size(); last > 0;) {
        // A run starts with its last row.
        std::size_t first = last - 1;
        while (first > 0 && rows[first - 1] == rows[first] - 1) --first;
        // One Remove per run.
        m_model->Remove(node, rows[first], rows[last - 1], [&] {
            std::vector<TcxShellTreeNode*> stack;
            // The run's children and their subtrees are unregistered before freeing.
            for (std::size_t i = first; i < last; ++i) stack.push_back(node->Child(rows[i]));
            while (!stack.empty()) {
                TcxShellTreeNode* gone = stack.back();
                stack.pop_back();
                // Each leaves the id map before it is freed.
                ForgetNode(gone);
                // Its subtree is queued too.
                for (int i = 0; i < gone->ChildCount(); ++i) stack.push_back(gone->Child(i));
            }
            // Frees the run's children.
            node->RemoveChildren(rows[first], int(last - first));
        });
        // The next run ends before this one.
        last = first;
    }
    // Only when the selection lay under a removed child.
    if (selectedGoes) {
        // Moving the selection here asks no handler and does not end a navigation.
        const QScopedValueRollback going(m_rowsGoing, true);
        // The parent takes the selection.
        Select(node);
    }
}

// Takes a node back to never listed.
void TcxCustomInnerShellTreeView::ResetNode(TcxShellTreeNode* node)
{
    // A null node is ignored.
    if (!node) return;
    // Removes every child and any queued fill.
    SetChildCount(node, 0);
    // Forgets the listed items.
    node->Producer().ClearItems();
    // The next expand lists the folder again.
    node->SetEnumerated(false);
    // Assumes children, so a plus shows until a listing says otherwise.
    node->HasChildren = true;
    // Repaints the node.
    m_model->Changed(node);
}

// A node's absolute ID list, read from its parent's item.
TItemIDList TcxCustomInnerShellTreeView::NodeFolderPidl(const TcxShellTreeNode* node) const
{
    // A null node has none.
    if (!node) return {};
    // The root's list comes from the root object.
    if (!node->Parent()) return m_root->Pidl();
    const TcxShellTreeItemProducer& parent = node->Parent()->Producer();
    // Read under the parent producer's lock.
    const auto lock = parent.LockForRead();
    const int index = node->Index();
    // A node whose item has gone gives a nil list.
    return index < parent.ItemCount() ? parent.Item(index).AbsoluteIdList() : TItemIDList();
}

// Finds a made node for an absolute ID list.
TcxShellTreeNode* TcxCustomInnerShellTreeView::FindNodeByPidl(const TItemIDList& absolute) const
{
    // Nothing to find before a root node exists.
    if (absolute.IsNil() || !m_rootNode) return nullptr;
    // The root's own list names the root node.
    if (SamePidl(absolute, m_root->Pidl())) return m_rootNode.get();
    // A list outside the root's folder has no node here.
    if (!PidlStartsWith(m_root->Pidl(), absolute)) return nullptr;
    // The part below the root, one item per level.
    TItemIDList rest = PidlWithoutFirst(absolute, PidlDepth(m_root->Pidl()));
    // The walk starts at the root.
    TcxShellTreeNode* node = m_rootNode.get();
    while (!rest.IsEmpty()) {
        // Each step looks up one item in the level's producer. Example: a root at depth 2 and a
        // target at depth 4 take two steps.
        const int index = node->Producer().IndexOfIdList(PidlFirstItem(rest));
        // Null as soon as a level is not made yet, or the item is not there.
        if (index < 0 || index >= node->ChildCount()) return nullptr;
        // One level down.
        node = node->Child(index);
        // The walked item is dropped from the rest.
        rest = PidlWithoutFirst(rest, 1);
    }
    // The node for the whole list.
    return node;
}

// Opens or closes a node through the handlers.
bool TcxCustomInnerShellTreeView::SetExpanded(TcxShellTreeNode* node, bool expanded)
{
    // A null node changes nothing.
    if (!node) return false;
    // Handlers are asked only when the state would change. A refusal returns false and changes
    // nothing.
    if (IsExpanded(node) != expanded && !Allows(expanded ? OnExpanding : OnCollapsing, node)) return false;
    // Listing starts before the view expands, so canFetchMore is already false when Qt expands.
    if (expanded) ExpandNode(node);
    // The view opens or closes the row.
    m_view->setExpanded(m_model->IndexOf(node), expanded);
    // True also when the node was already in the state asked for.
    return true;
}

// Opens a node and its already-listed children.
void TcxCustomInnerShellTreeView::ExpandBranch(TcxShellTreeNode* node)
{
    // A refusal ends this branch.
    if (!SetExpanded(node, true)) return;
    // Only children already listed are opened in turn. The rest stay closed.
    for (int i = 0; i < node->ChildCount(); ++i)
        if (node->Child(i)->Enumerated()) ExpandBranch(node->Child(i));
}

// The index form used by the view.
bool TcxCustomInnerShellTreeView::SetIndexExpanded(const QModelIndex& index, bool expanded)
{
    // An invalid index changes nothing.
    return index.isValid() && SetExpanded(Model::NodeOf(index), expanded);
}

// Asks a handler whether a change may happen.
bool TcxCustomInnerShellTreeView::Allows(const TcxShellTreeNodeQuery& query, TcxShellTreeNode* node)
{
    // No handler, a rebuild, rows going away and a restoring navigation all pass without asking.
    if (!query || m_treeUpdating || m_rowsGoing || (m_navigating && m_navigationRestores)) return true;
    // Allowed unless the handler clears it.
    bool allow = true;
    // A handler that fails refuses the change.
    return platform::Guarded([&] { query(this, node, allow); }) && allow;
}

// Whether the current row may move to this index.
bool TcxCustomInnerShellTreeView::AllowsChange(const QModelIndex& to)
{
    // An invalid target, such as a cleared selection, is never asked about.
    return !to.isValid() || Allows(OnChanging, Model::NodeOf(to));
}

// Whether the view shows a node open.
bool TcxCustomInnerShellTreeView::IsExpanded(const TcxShellTreeNode* node) const
{
    // False for a null node and before the view exists.
    return node && m_view && m_view->isExpanded(m_model->IndexOf(node));
}

// The node in the current row.
TcxShellTreeNode* TcxCustomInnerShellTreeView::Selected() const
{
    // The current row is the selected one.
    const QModelIndex current = m_view->currentIndex();
    // Null when no row is current.
    return current.isValid() ? Model::NodeOf(current) : nullptr;
}

// Makes a node current, or clears the selection for null.
bool TcxCustomInnerShellTreeView::Select(TcxShellTreeNode* node)
{
    // Null clears the selection.
    if (!node) {
        // clear() drops the current index too, so SelectionChanged runs.
        m_view->selectionModel()->clear();
        return true;
    }
    // The node's index.
    const QModelIndex index = m_model->IndexOf(node);
    // May be refused through AllowsChange.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // True only if the move was not refused.
    return m_view->currentIndex() == index;
}

// The node in the topmost visible row.
TcxShellTreeNode* TcxCustomInnerShellTreeView::TopNode() const
{
    // The row at pixel (1,1) of the viewport is the first row shown.
    const QModelIndex top = m_view->indexAt(QPoint(1, 1));
    // Null when no row is there.
    return top.isValid() ? Model::NodeOf(top) : nullptr;
}

// Every node under open ancestors in preorder, whether or not it is scrolled into view.
std::vector<TcxShellTreeNode*> TcxCustomInnerShellTreeView::VisibleNodes() const
{
    std::vector<TcxShellTreeNode*> nodes;
    // Adds a node, then its children if it is open.
    const std::function<void(TcxShellTreeNode*)> add = [&](TcxShellTreeNode* node) {
        nodes.push_back(node);
        // A closed node's children are left out.
        if (IsExpanded(node))
            for (int i = 0; i < node->ChildCount(); ++i) add(node->Child(i));
    };
    // Empty without a root node.
    if (m_rootNode) add(m_rootNode.get());
    // In display order.
    return nodes;
}

// Visible nodes in display order: a node's children count only while it is expanded.
int TcxCustomInnerShellTreeView::AbsoluteIndex(const TcxShellTreeNode* node) const
{
    // Example: root (index 0) open, with children A (open, holding a and b) and B. The order is
    // root 0, A 1, a 2, b 3, B 4.
    int index = 0;
    // Walks the view's rows from the root down.
    for (QModelIndex at = m_model->IndexOf(m_rootNode.get()); at.isValid(); at = m_view->indexBelow(at), ++index)
        if (Model::NodeOf(at) == node) return index;
    // A node not shown under open ancestors, or null, gives -1.
    return -1;
}

// The node at a row position, the inverse of AbsoluteIndex.
TcxShellTreeNode* TcxCustomInnerShellTreeView::NodeAtAbsoluteIndex(int index) const
{
    // The walk starts at the root.
    QModelIndex at = m_model->IndexOf(m_rootNode.get());
    // A negative index never enters the loop and gives null below.
    for (; at.isValid() && index > 0; --index) at = m_view->indexBelow(at);
    // Null when the index is past the last row.
    return at.isValid() && index == 0 ? Model::NodeOf(at) : nullptr;
}

// Follows the node under the mouse.
void TcxCustomInnerShellTreeView::MouseMove(platform::TShiftState shift, int x, int y)
{
    // The base class sees the move first.
    TNativeWinControl::MouseMove(shift, x, y);
    // The node under the pointer, if any.
    const TcxShellTreeNode* node = NodeAt({x, y});
    // 0 stands for no node here.
    SetHotNode(node ? node->Id() : 0);
}

// The mouse left the control.
void TcxCustomInnerShellTreeView::CMMouseLeave(platform::TMessage& message)
{
    // The base class handles the leave first.
    TNativeWinControl::CMMouseLeave(message);
    // No node stays hot once the mouse has left the control.
    SetHotNode(0);
}

// The node at a point in the control's coordinates.
TcxShellTreeNode* TcxCustomInnerShellTreeView::NodeAt(platform::TPoint clientPoint) const
{
    // The point is taken as is in the viewport's coordinates.
    const QModelIndex at = m_view->indexAt(QPoint(clientPoint.X, clientPoint.Y));
    // Null between and below rows.
    return at.isValid() ? Model::NodeOf(at) : nullptr;
}

// Runs on every current-row change.
void TcxCustomInnerShellTreeView::SelectionChanged()
{
    // A rebuild picks nothing and tells nothing.
    if (m_treeUpdating) return;
    // A folder picked while the tree still goes to another ends that way: the next level to arrive
    // would take the selection from it. Rows going away and the focus coming pick nothing.
    if (!m_navigating && !m_rowsGoing && !static_cast<const ShellTreeWidget*>(m_view)->TakingFocus()) AbandonNavigation();
    // Fires, or starts the delay, for every change outside a rebuild, navigation included.
    FireChange();
    // During navigation, auto-expansion, watching and link syncing wait. ContinueNavigation does
    // them once it finishes.
    if (m_navigating) return;
    // Opens the new selection and may close the previous one.
    ApplyAutoExpand();
    // Updates the watched folders.
    UpdateChangeNotify();
    // Passes the shown folder to the linked controls.
    SyncLinkedControls();
}

// Fires OnChange, or starts its delay.
void TcxCustomInnerShellTreeView::FireChange()
{
    // With a delay of 0 or less, OnChange fires at once.
    if (m_changeDelay <= 0) {
        // Only when a handler is set.
        if (OnChange) OnChange(this);
        // Nothing waits on the timer.
        return;
    }
    // Every change starts the wait anew: quick steps through the tree give one notice.
    m_changeTimer->SetEnabled(false);
    // The delay in milliseconds.
    m_changeTimer->SetInterval(unsigned(m_changeDelay));
    // The timer fires OnChange once when the wait ends.
    m_changeTimer->SetEnabled(true);
}

// Opens the new selection and closes the one left.
void TcxCustomInnerShellTreeView::ApplyAutoExpand()
{
    // The node now selected.
    TcxShellTreeNode* selected = Selected();
    // The previous selection is remembered by id even while auto-expand is off.
    TcxShellTreeNode* previous = NodeOfId(std::exchange(m_previousSelected, selected ? selected->Id() : 0));
    // Only auto-expand with a selection goes on.
    if (!m_autoExpand || !selected) return;
    // True when the previous node is the selected one or an ancestor of it.
    bool holdsSelected = false;
    // Walks up from the selection.
    for (const TcxShellTreeNode* n = selected; n && !holdsSelected; n = n->Parent()) holdsSelected = n == previous;
    // Example: select A, then A/B. A holds B, so it stays open. Then select C, a sibling of A: B
    // is closed and A stays open.
    if (previous && previous != selected && !holdsSelected) SetExpanded(previous, false);
    // The selection opens, if its handler allows.
    SetExpanded(selected, true);
}

// Negative delays count as none.
void TcxCustomInnerShellTreeView::SetChangeDelay(int value) { m_changeDelay = std::max(0, value); }

// Sets the colours of an unfocused selection.
void TcxCustomInnerShellTreeView::ApplySelectionPalette()
{
    // Starts from the view's current palette.
    QPalette palette = m_view->palette();
    // The style's standard palette.
    const QPalette standard = m_view->style()->standardPalette();
    // Active colours are the source.
    const QPalette::ColorGroup active = QPalette::Active;
    // With HideSelection, an unfocused selection takes the plain base and text colours and so
    // looks unselected.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     m_hideSelection ? palette.color(active, QPalette::Base) : standard.color(active, QPalette::Highlight));
    // Otherwise it keeps the style's active highlight, so it looks the same with or without focus.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     m_hideSelection ? palette.color(active, QPalette::Text)
                                     : standard.color(active, QPalette::HighlightedText));
    // Applies both inactive colours to the view.
    m_view->setPalette(palette);
}

// Shows or hides the selection while the view lacks focus.
void TcxCustomInnerShellTreeView::SetHideSelection(bool value)
{
    // Stored first; ApplySelectionPalette reads it.
    m_hideSelection = value;
    // Takes effect at once.
    ApplySelectionPalette();
}

// The node under the mouse is followed always; it shows hot only while hot tracking is on.
void TcxCustomInnerShellTreeView::SetHotTrack(bool value)
{
    // No change, no repaint.
    if (value == m_hotTrack) return;
    // Stored first; HotNode reads it.
    m_hotTrack = value;
    // Only the node under the mouse changes look.
    RepaintNodes({m_hotNode});
}

// The hot node, if hot tracking is on.
const TcxShellTreeNode* TcxCustomInnerShellTreeView::HotNode() const
{
    // Null while hot tracking is off, even though the node under the mouse is still followed.
    return m_hotTrack && m_hotNode ? NodeOfId(m_hotNode) : nullptr;
}

// Remembers a new node under the mouse.
void TcxCustomInnerShellTreeView::SetHotNode(std::uint64_t id)
{
    // The same node: nothing changes.
    if (id == m_hotNode) return;
    // The previous hot node, for repainting.
    const std::uint64_t before = std::exchange(m_hotNode, id);
    // Both the old and the new node repaint, but only while hot tracking shows them.
    if (m_hotTrack) RepaintNodes({before, id});
}

// Repaints the nodes named by id.
void TcxCustomInnerShellTreeView::RepaintNodes(std::initializer_list<std::uint64_t> ids)
{
    // Ids of gone nodes, and 0, are skipped.
    for (const std::uint64_t changed : ids)
        if (const TcxShellTreeNode* node = NodeOfId(changed)) {
            // The node's index.
            const QModelIndex index = m_model->IndexOf(node);
            // Roles are named, so the view repaints just these rows rather than the whole
            // viewport.
            emit m_model->dataChanged(index, index, {Qt::FontRole, Qt::ForegroundRole});
        }
}

// Sets the state images drawn beside each icon.
void TcxCustomInnerShellTreeView::SetStateImages(platform::TCustomImageList* images)
{
    // A change to the image list resizes the icons and repaints.
    m_stateImagesLink.OnChange = [this] {
        // Nothing to update before the view exists.
        if (!m_view) return;
        // Resizes the icons to the state images.
        ApplyIconSize();
        // Repaints the rows.
        m_view->viewport()->update();
    };
    // Points the tree at the new list and hooks up the link.
    ReplaceImageListReference(images, m_stateImages, &m_stateImagesLink, this);
}

// Reacts to other components being removed.
void TcxCustomInnerShellTreeView::Notification(platform::TComponent* component, platform::TOperation operation)
{
    // The base class is told first.
    TNativeWinControl::Notification(component, operation);
    // A state image list being removed is dropped here, so it is not drawn after it goes.
    if (operation == platform::TOperation::opRemove && component == m_stateImages) SetStateImages(nullptr);
}

// Sizes the icons to make room for the state images.
void TcxCustomInnerShellTreeView::ApplyIconSize()
{
    // Without state images the view goes back to the style's icon size.
    if (!m_stateImages) return m_view->setIconSize(QSize());  // the style's
    // The style's small icon size.
    const int icon = m_view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_view);
    // Example: 16×16 state images and a 16-pixel small icon give a 32×16 cell.
    m_view->setIconSize(QSize(m_stateImages->Width() + icon, std::max(icon, m_stateImages->Height())));
}

// The state image and the icon drawn into one pixmap.
QPixmap TcxCustomInnerShellTreeView::DecorationWithState(const QIcon& icon, int stateIndex) const
{
    // The icon cell.
    const QSize cell = m_view->iconSize();
    // The state image takes the left part of the cell.
    const int stateWidth = m_stateImages->Width();
    // The icon takes the rest.
    const int iconSize = cell.width() - stateWidth;
    // A transparent image the size of the cell.
    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent.
    image.fill(Qt::transparent);
    // An index outside the list leaves the state slot transparent.
    if (stateIndex >= 0 && stateIndex < m_stateImages->Count()) {
        // The image list draws through a device context.
        platform::TDeviceContext dc(&image);
        // The state image is drawn at the left, centred vertically.
        m_stateImages->Handle().Draw(dc, stateIndex, 0, (cell.height() - m_stateImages->Height()) / 2);
    }
    {
        // Paints the icon into the same image.
        QPainter painter(&image);
        // Example: a 32×16 cell with 16-wide state images places a 16-pixel icon at x 16, y 0.
        painter.drawPixmap(stateWidth, (cell.height() - iconSize) / 2, icon.pixmap(iconSize, iconSize));
    }
    // One pixmap for the decoration.
    return QPixmap::fromImage(image);
}

// The view's indentation.
int TcxCustomInnerShellTreeView::Indent() const { return m_view->indentation(); }

// Negative values count as zero.
void TcxCustomInnerShellTreeView::SetIndent(int value) { m_view->setIndentation(std::max(0, value)); }

// Shows or hides the expand buttons.
void TcxCustomInnerShellTreeView::SetShowButtons(bool value)
{
    // drawBranches reads it on the next paint.
    m_showButtons = value;
    // Repaints the rows.
    m_view->viewport()->update();
}

// Shows or hides the dotted lines.
void TcxCustomInnerShellTreeView::SetShowLines(bool value)
{
    // drawBranches reads it on the next paint.
    m_showLines = value;
    // Repaints the rows.
    m_view->viewport()->update();
}

// Whether top-level rows get a branch step.
bool TcxCustomInnerShellTreeView::ShowRoot() const { return m_view->rootIsDecorated(); }

// Sets the view's root decoration.
void TcxCustomInnerShellTreeView::SetShowRoot(bool value) { m_view->setRootIsDecorated(value); }

// A navigation from code, asked of the handlers as it goes.
void TcxCustomInnerShellTreeView::NavigateToPidl(const TItemIDList& absolute) { Navigate(absolute, false); }

// Starts a walk to a folder. It goes on as levels are listed.
void TcxCustomInnerShellTreeView::Navigate(const TItemIDList& absolute, bool restoring)
{
    // A nil list goes nowhere.
    if (absolute.IsNil()) return;
    // Stays set until the walk selects its end.
    m_navigationRestores = restoring;
    {
        // Selection changes the root change may bring do not end the navigation.
        const QScopedValueRollback navigating(m_navigating, true);
        // A target above the root, or no root node yet, moves the root to the target itself.
        if (PidlDepth(absolute) < PidlDepth(m_root->Pidl()) || !m_rootNode) m_root->AssignRootPidl(absolute);
    }
    // The walk to this target.
    m_navigateTarget = absolute;
    // Walks as far as the made nodes reach now.
    ContinueNavigation();
}

// Walks toward the target as far as the made nodes reach. Without a target it does nothing.
void TcxCustomInnerShellTreeView::ContinueNavigation()
{
    // No target, no walk.
    if (m_navigateTarget.IsNil()) return;
    {
        // Selection changes made by the walk do not end it.
        const QScopedValueRollback navigating(m_navigating, true);
        // The walk starts at the root node.
        TcxShellTreeNode* node = m_rootNode.get();
        // A target outside the root stops the walk at once, and the root gets the selection.
        if (node && PidlStartsWith(m_root->Pidl(), m_navigateTarget)) {
            // The part below the root, one item per level.
            TItemIDList rest = PidlWithoutFirst(m_navigateTarget, PidlDepth(m_root->Pidl()));
            while (!rest.IsEmpty()) {
                // A level whose opening is refused is where the way ends.
                if (!IsExpanded(node) && !Allows(OnExpanding, node)) break;
                // Starts the level's listing if it has none.
                ExpandNode(node);
                // The level opens in the view.
                m_view->expand(m_model->IndexOf(node));
                // The level is being listed by the worker: the way goes on when it is there.
                if (node->Producer().ListingPending()) return;
                // The item's index among the listed items.
                const int index = node->Producer().IndexOfIdList(PidlFirstItem(rest));
                // Its node is not made yet: the way goes on when it is.
                if (index >= node->ChildCount() && std::find(m_fillNodes.begin(), m_fillNodes.end(), node->Id()) != m_fillNodes.end())
                    return;
                // The item is not in the folder: the walk ends at this level.
                if (index < 0 || index >= node->ChildCount()) break;
                // One level down.
                node = node->Child(index);
                // The walked item is dropped from the rest.
                rest = PidlWithoutFirst(rest, 1);
            }
        }
        // The walk has ended here.
        m_navigateTarget = TItemIDList();
        // A rebuild's way back is over once its node is selected and shown.
        const auto restored = qScopeGuard([this] { m_navigationRestores = false; });
        // The deepest node reached gets the selection, or the selection is cleared if there is no
        // root node.
        Select(node);
        // The scroll opens any closed ancestors, through the tree.
        if (node) m_view->scrollTo(m_model->IndexOf(node));
    }
    // Done here, since SelectionChanged skipped it while navigating.
    UpdateChangeNotify();
    // Only HandleSelectPath sets this flag, so the linked controls sync once the path is reached.
    if (std::exchange(m_syncAfterNavigation, false)) SyncLinkedControls();
}

// Not applied at once: the path is posted and taken up from the message loop.
void TcxCustomInnerShellTreeView::SelectPath(const TItemIDList& absolute) { RequestSelectPath(absolute, false); }

// Drops the walk under way and its flags.
void TcxCustomInnerShellTreeView::AbandonNavigation()
{
    // No target, no walk.
    m_navigateTarget = TItemIDList();
    // Later changes are asked again.
    m_navigationRestores = false;
    // The links do not sync when no walk ends.
    m_syncAfterNavigation = false;
}

// Asks for a path to be selected later, from the message loop.
void TcxCustomInnerShellTreeView::RequestSelectPath(const TItemIDList& absolute, bool restoring)
{
    // A newer request replaces an earlier one that has not been handled yet.
    m_pendingSelectPath = absolute;
    // Whether the path puts a saved state back.
    m_selectPathRestores = restoring;
    // While a context menu holds the lock the request waits for its release, unposted.
    if (!m_changeRegistrationLocked && !platform::IsMessagePending(this, SCM_SELECTPATH))
        platform::PostMessage(this, SCM_SELECTPATH);
}

// Takes up the pending path.
void TcxCustomInnerShellTreeView::HandleSelectPath()
{
    // While a menu holds the lock, or with nothing pending, the message does nothing.
    if (m_changeRegistrationLocked || m_pendingSelectPath.IsNil()) return;
    // The path is taken, leaving nothing pending.
    const TItemIDList pidl = std::exchange(m_pendingSelectPath, TItemIDList());
    // The links sync once the walk ends.
    m_syncAfterNavigation = true;
    // Starts the walk, restoring or not.
    Navigate(pidl, std::exchange(m_selectPathRestores, false));
}

// Called when the context menu closes.
void TcxCustomInnerShellTreeView::UnlockChangeRegistration()
{
    // Lifts the lock the menu held.
    m_changeRegistrationLocked = false;
    // Catches up on the watching skipped while the menu was open.
    UpdateChangeNotify();
    // A request held back while the menu was open is posted now.
    if (!m_pendingSelectPath.IsNil()) RequestSelectPath(m_pendingSelectPath, m_selectPathRestores);
}

// Saves what a rebuild must put back.
TcxCustomInnerShellTreeView::TSavedState TcxCustomInnerShellTreeView::SaveTreeState() const
{
    // Holds the saved state.
    TSavedState state;
    // An empty state when there is no root node.
    if (!m_rootNode) return state;
    // TopNode null gives -1, which the restore skips.
    state.TopIndex = AbsoluteIndex(TopNode());
    // Rows come in display order, so each open parent is saved before its open children.
    for (QModelIndex at = m_model->IndexOf(m_rootNode.get()); at.isValid(); at = m_view->indexBelow(at))
        if (m_view->isExpanded(at)) {
            // The open node.
            const TcxShellTreeNode* node = Model::NodeOf(at);
            // The root is saved as a nil list, which ContinueRestore takes for the root node.
            state.Expanded.push_back(node->Parent() ? NodeFolderPidl(node) : TItemIDList());
        }
    // The selected folder, nil when nothing is selected.
    state.Selected = NodeFolderPidl(Selected());
    // The saved state.
    return state;
}

// Puts a saved state back, level by level as listings arrive.
void TcxCustomInnerShellTreeView::RestoreTreeState(const TSavedState& state)
{
    // An unresolved root is resolved first.
    if (!m_root->IsValid()) m_root->ResolveRoot();
    // Levels come from the worker: each node opens once its parent is listed.
    m_pendingExpanded = state.Expanded;
    // The row to bring back to the top, or -1.
    m_pendingTopIndex = state.TopIndex;
    // Opens what can be opened now.
    ContinueRestore();
    // Nothing was selected.
    if (state.Selected.IsNil()) return;
    // A folder that went leaves its nearest ancestor selected (navigation stops there). Putting
    // the selection back is no change of the user's: the way there is neither asked nor refused.
    RequestSelectPath(state.Selected, true);
}

// Opens saved nodes that have been made since the last call.
void TcxCustomInnerShellTreeView::ContinueRestore()
{
    // Levels the worker lists after the rebuild returned are still its own: they open as untold
    // and unasked as those opened at once.
    const QScopedValueRollback updating(m_treeUpdating, m_treeUpdating || !m_pendingExpanded.empty());
    // Passes repeat while one of them finds a node.
    for (bool progress = true; progress && !m_pendingExpanded.empty();) {
        // Set again when this pass finds a node.
        progress = false;
        // Each saved list is tried in turn.
        for (auto at = m_pendingExpanded.begin(); at != m_pendingExpanded.end();) {
            // Example: pending [root, A]. The root opens now. A is found only once the root's
            // children are made; until then it waits for a later call from SCM_LISTED or
            // FillChildren.
            if (TcxShellTreeNode* node = at->IsNil() ? m_rootNode.get() : FindNodeByPidl(*at)) {
                // Opening starts the node's listing.
                SetExpanded(node, true);
                // An opened entry leaves the list.
                at = m_pendingExpanded.erase(at);
                // Another pass may find more.
                progress = true;
            } else {
                // Not made yet; the entry waits.
                ++at;
            }
        }
    }
    // Entries keep waiting while any listing or fill is still under way.
    if (ListingsPending()) return;
    // What no listing under way can bring any more went meanwhile; the levels that are back put
    // the row that was at the top there again.
    m_pendingExpanded.clear();
    // The top row is brought back only once the levels are back.
    if (const int top = std::exchange(m_pendingTopIndex, -1); top >= 0)
        if (TcxShellTreeNode* node = NodeAtAbsoluteIndex(top))
            m_view->scrollTo(m_model->IndexOf(node), QAbstractItemView::PositionAtTop);
}

// Builds the tree anew, keeping what was open and selected.
void TcxCustomInnerShellTreeView::RebuildTree()
{
    // Not during a drag: the dragged node must stay.
    if (m_dragging) return;
    // Nothing asked or told during the rebuild.
    const QScopedValueRollback updating(m_treeUpdating, true);
    // No painting until the rebuild is done.
    m_view->setUpdatesEnabled(false);
    // Painting is switched back on whenever the function returns.
    const auto redraw = qScopeGuard([this] { m_view->setUpdatesEnabled(true); });
    // What was open and selected.
    const TSavedState state = SaveTreeState();
    // Builds the root node anew.
    InitializeRoot();
    // Some levels come back only after this returns, as their listings arrive.
    RestoreTreeState(state);
}

// Lists every listed folder again.
void TcxCustomInnerShellTreeView::RefreshTree()
{
    // An unresolved root: resolving it builds the tree, and no rescan follows.
    if (!m_root->IsValid()) {
        // Resolving the root builds the tree.
        m_root->ResolveRoot();
        // Nothing else to refresh.
        return;
    }
    // Every listed folder is listed again; only what changed in it changes in the tree.
    for (const auto& [id, node] : m_nodes)
        if (node->Enumerated()) node->Producer().Rescan();
    // An open root whose folder went is listed again: the folder may be back.
    if (m_rootNode && !m_rootNode->Enumerated() && IsExpanded(m_rootNode.get())) ExpandNode(m_rootNode.get());
    // Told as a change with event id 0 on the root, with an empty second list.
    if (OnShellChange) OnShellChange(this, 0, m_root->Pidl(), {});
}

// Gathers a shell notice for later.
void TcxCustomInnerShellTreeView::ProcessShellChange(unsigned eventId, const TItemIDList& pidl1, const TItemIDList& pidl2)
{
    // Notices come in bursts: those of a short window make one comparison per folder.
    m_pendingChanges.push_back({eventId, pidl1, pidl2});
    // Only the first notice starts the timer, so a batch is applied at most one window after its
    // first notice.
    if (!m_changeNoticeTimer->Enabled()) m_changeNoticeTimer->SetEnabled(true);
}

// Applies the gathered notices.
void TcxCustomInnerShellTreeView::ApplyShellChanges()
{
    // The window has ended.
    m_changeNoticeTimer->SetEnabled(false);
    // During a drag the notices are kept and the window starts again.
    if (m_dragging) return m_changeNoticeTimer->SetEnabled(true);  // the dragged node stays until the drag ends
    // The batch is taken; later notices start a new one.
    const std::vector<TPendingChange> changes = std::exchange(m_pendingChanges, {});
    // Ids of nodes already rescanned in this batch.
    std::vector<std::uint64_t> rescanned;
    // Rescans a node at most once per batch.
    const auto rescan = [&](TcxShellTreeNode* node) {
        // Nodes that are not made or not listed are skipped.
        if (!node || !node->Enumerated() || std::find(rescanned.begin(), rescanned.end(), node->Id()) != rescanned.end()) return;
        // Marks the node as rescanned.
        rescanned.push_back(node->Id());
        // Lists the folder again.
        node->Producer().Rescan();
    };
    // Each notice leads to a rescan.
    for (const TPendingChange& change : changes) {
        // The folder the notice names, if it is in the tree.
        TcxShellTreeNode* node = FindNodeByPidl(change.Pidl1);
        // A folder that went is taken out by the folder above it.
        if (change.EventId == SHCNE_RMDIR) rescan(node ? node->Parent() : FindNodeByPidl(PidlParent(change.Pidl1)));
        else rescan(node);
    }
    // Handlers hear every notice of the batch in arrival order, after the rescans have started.
    if (OnShellChange)
        for (const TPendingChange& change : changes) OnShellChange(this, change.EventId, change.Pidl1, change.Pidl2);
}

// Watches the listed folders.
void TcxCustomInnerShellTreeView::UpdateChangeNotify()
{
    // A context menu holds the watching as it is.
    if (m_changeRegistrationLocked) return;
    // Watching off, or no root node: everything is deregistered.
    if (!m_options->TrackShellChanges() || !m_rootNode) return m_changeRegistration.Deregister();
    // Every listed folder, the nearest to the root first (those are kept when the limit is reached).
    std::vector<TItemIDList> folders;
    // The walk goes level by level from the root.
    std::vector<const TcxShellTreeNode*> level{m_rootNode.get()};
    // No new level starts once twice kMaxWatchedFolders folders are collected, but a level already
    // started finishes, so the list may go past that.
    while (!level.empty() && int(folders.size()) < kMaxWatchedFolders * 2) {
        // The next level's nodes.
        std::vector<const TcxShellTreeNode*> next;
        for (const TcxShellTreeNode* node : level) {
            // An unlisted node is skipped with its children, except the root, which always counts.
            if (!node->Enumerated() && node != m_rootNode.get()) continue;
            // Nodes whose item has gone give a nil list and are skipped.
            if (const TItemIDList pidl = NodeFolderPidl(node); !pidl.IsNil()) folders.push_back(pidl);
            // The children form the next level.
            for (int i = 0; i < node->ChildCount(); ++i) next.push_back(node->Child(i));
        }
        // Moves down one level.
        level = std::move(next);
    }
    // Notices for these folders arrive in ProcessShellChange.
    m_changeRegistration.RegisterFolders(folders, [this](unsigned id, const TItemIDList& p1, const TItemIDList& p2) {
        // Each notice is gathered for the next batch.
        ProcessShellChange(id, p1, p2);
    });
}

// Rescans a node after the refresh wait.
void TcxCustomInnerShellTreeView::ScheduleDelayedRefresh(TcxShellTreeNode* node)
{
    // A null node is ignored.
    if (!node) return;
    // A node is queued once however many drops land on it.
    if (std::find(m_refreshNodes.begin(), m_refreshNodes.end(), node->Id()) == m_refreshNodes.end())
        m_refreshNodes.push_back(node->Id());
    // Stopping and starting the timer restarts the 100 ms wait.
    m_refreshTimer->SetEnabled(false);
    // The wait runs from the latest drop.
    m_refreshTimer->SetEnabled(true);
}

// Whether any work for the tree is still under way.
bool TcxCustomInnerShellTreeView::Busy() const
{
    // True while a navigation, a batch of notices, a restore, a gathered report or a listing is
    // still under way.
    return !m_navigateTarget.IsNil() || !m_pendingChanges.empty() || !m_pendingExpanded.empty() || m_changedScheduled
           || ListingsPending();
}

// Whether any fill or listing is unfinished.
bool TcxCustomInnerShellTreeView::ListingsPending() const
{
    // Checks nodes that already have a producer, without making new ones.
    return !m_fillNodes.empty() || std::any_of(m_nodes.begin(), m_nodes.end(), [](const auto& entry) {
               // A producer still listing counts.
               return entry.second->HasProducer() && entry.second->Producer().ListingPending();
           });
}

// Whether any drop rescan is waiting.
bool TcxCustomInnerShellTreeView::DelayedRefreshPending() const { return !m_refreshNodes.empty(); }

// Rescans the queued nodes.
void TcxCustomInnerShellTreeView::DelayedRefresh()
{
    // The timer fires only once per wait.
    m_refreshTimer->SetEnabled(false);  // once per schedule
    // Nodes gone since, or no longer listed, are skipped.
    for (const std::uint64_t id : std::exchange(m_refreshNodes, {}))
        if (TcxShellTreeNode* node = NodeOfId(id); node && node->Enumerated()) node->Producer().Rescan();
}

// Whether the shell lets a node be renamed.
bool TcxCustomInnerShellTreeView::CanRename(const TcxShellTreeNode* node) const
{
    // The root is never renamed.
    if (!node || !node->Parent()) return false;
    // The node's item lives in its parent's producer.
    const TcxShellTreeItemProducer& parent = node->Parent()->Producer();
    // Read under the producer's lock.
    const auto lock = parent.LockForRead();
    // The node's position among the items.
    const int index = node->Index();
    // An item that has gone cannot be renamed.
    return index < parent.ItemCount() && parent.Item(index).Renamable();
}

// Whether an editor may open on a row.
bool TcxCustomInnerShellTreeView::AllowsEditing(const QModelIndex& index)
{
    // The row's node.
    TcxShellTreeNode* node = Model::NodeOf(index);
    // A node must be renamable before OnEditing is asked.
    return CanRename(node) && Allows(OnEditing, node);
}

// Renames a node's item through the shell.
bool TcxCustomInnerShellTreeView::RenameNode(TcxShellTreeNode* node, const QString& name)
{
    // An empty name is refused before the shell is asked.
    if (!CanRename(node) || name.isEmpty()) return false;
    // The item lives in the parent's producer.
    TcxShellTreeItemProducer& parent = node->Parent()->Producer();
    // The item's index.
    const int index = node->Index();
    // The item's current ID list.
    TItemIDList relative;
    {
        // Only the ID list is read under the lock; the shell call runs after the lock is released.
        const auto lock = parent.LockForRead();
        // The ID list to rename.
        relative = parent.Item(index).RelativeIdList();
    }
    // The parent's folder does the renaming.
    const IShellFolderPtr folder = parent.ShellFolder();
    // Without a folder there is no rename.
    const TItemIDList renamed = folder ? folder->SetNameOf(relative, name) : TItemIDList();
    // A nil result is a refused rename.
    if (renamed.IsNil()) return false;  // the node keeps its text
    {
        // The item takes its new ID list under the write lock.
        const auto lock = parent.LockForWrite();
        // The item may have gone meanwhile.
        if (index < parent.ItemCount()) parent.Item(index).ReplaceIdList(*folder, parent.FolderPidl(), renamed);
    }
    // The node takes the new text and icons.
    UpdateChild(node->Parent(), index);
    // Renamed folders must be listed again.
    ResetNode(node);  // its folder is listed again under the new name
    // The rename went through.
    return true;
}

// Shows the shell menu for a node.
bool TcxCustomInnerShellTreeView::ShowContextMenuAt(TcxShellTreeNode* node, QPoint screenPoint)
{
    // Menus off, no node or the root: no menu.
    if (!m_options->ContextMenus() || !node || !node->Parent()) return false;  // the root node has no menu
    // The node's absolute ID list.
    const TItemIDList pidl = NodeFolderPidl(node);
    // A node whose item has gone gets no menu.
    if (pidl.IsNil()) return false;
    // Only one menu is open at a time.
    if (m_contextMenu) m_contextMenu->close();
    // Brings watching up to date before it is held.
    UpdateChangeNotify();
    // While the menu is open, watching stays as it is and select-path requests wait unposted.
    m_changeRegistrationLocked = true;
    // The node is held by id, so a rename chosen after the node has gone does nothing.
    const std::uint64_t id = node->Id();
    // The parent's folder makes the menu for the item's last ID.
    m_contextMenu = PopupShellContextMenu(
        this, node->Parent()->Producer().ShellFolder(), {PidlLastItem(pidl)}, screenPoint,
        [this, id] {
            // Rename opens the row's editor, which goes through the edit checks.
            if (TcxShellTreeNode* target = NodeOfId(id)) m_view->edit(m_model->IndexOf(target));
        },
        [this] { UnlockChangeRegistration(); });
    // With no menu, the lock is lifted at once.
    if (!m_contextMenu) UnlockChangeRegistration();
    // Whether a menu opened.
    return m_contextMenu != nullptr;
}

// Shows a context menu where the control's own popup did not.
void TcxCustomInnerShellTreeView::DoContextPopup(platform::TPoint mousePos, bool& handled)
{
    // The control's own popup gets the first chance.
    TNativeWinControl::DoContextPopup(mousePos, handled);
    // Already handled: no shell menu.
    if (handled) return;
    // Where no shell menu comes (the root node, menus off) the control's own popup menu may.
    const platform::TPoint screen = ClientToScreen(mousePos);
    // The node under the point, or no menu if there is none.
    handled = ShowContextMenuAt(NodeAt(mousePos), QPoint(screen.X, screen.Y));
}

// The folder a drop on a node goes into.
IShellFolderPtr TcxCustomInnerShellTreeView::NodeDropFolder(TcxShellTreeNode* node) const
{
    // No node, no target.
    if (!node) return nullptr;
    // A drop on the root goes to the root folder, with none of the checks children get.
    if (!node->Parent()) return m_root->ShellFolder();
    // The item lives in the parent's producer.
    TcxShellTreeItemProducer& parent = node->Parent()->Producer();
    // The item's ID list, relative to the parent folder.
    TItemIDList relative;
    // Whether the item is a folder.
    bool container = false;
    {
        // Read under the producer's lock.
        const auto lock = parent.LockForRead();
        // The node's position among the items.
        const int index = node->Index();
        // An item that has gone takes no drop.
        if (index >= parent.ItemCount()) return nullptr;
        // The item's ID list.
        relative = parent.Item(index).RelativeIdList();
        // Whether the item can hold others.
        container = parent.Item(index).IsContainer();
    }
    // The parent folder decides whether the item takes drops.
    return ItemDropFolder(parent.ShellFolder(), relative, container);
}

// The effect a drop at a point would have.
std::uint32_t TcxCustomInnerShellTreeView::DropEffectAt(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint)
{
    // The node under the point.
    TcxShellTreeNode* node = NodeAt(clientPoint);
    // The folder the drop would go into.
    const IShellFolderPtr folder = NodeDropFolder(node);
    // Keys and settings pick the effect, limited to what the folder offers for this data.
    const std::uint32_t effect = folder ? ShellDropEffect(*m_dragDropSettings, keyState, folder->DropEffects(data)) : DROPEFFECT_NONE;
    // Only a node that would take the drop is highlighted.
    SetDropTargetNode(effect != DROPEFFECT_NONE ? node : nullptr);
    // The effect, or none.
    return effect;
}

// Moves the drop highlight.
void TcxCustomInnerShellTreeView::SetDropTargetNode(TcxShellTreeNode* node)
{
    // 0 clears it.
    const std::uint64_t id = node ? node->Id() : 0;
    // The previous target.
    const std::uint64_t old = std::exchange(m_dropTargetNode, id);
    // The same node: nothing repaints.
    if (old == id) return;
    // The old target repaints without the highlight, if it still exists.
    if (TcxShellTreeNode* previous = NodeOfId(old)) m_model->Changed(previous);
    // The new target repaints highlighted.
    if (node) m_model->Changed(node);
}

// Drops data on the node at a point.
std::uint32_t TcxCustomInnerShellTreeView::Drop(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint)
{
    // The node under the point.
    TcxShellTreeNode* node = NodeAt(clientPoint);
    // The folder the drop goes into.
    const IShellFolderPtr folder = NodeDropFolder(node);
    // Worked out again at drop time, with the keys held then.
    const std::uint32_t effect = folder ? ShellDropEffect(*m_dragDropSettings, keyState, folder->DropEffects(data)) : DROPEFFECT_NONE;
    // A refused or failed drop has no effect.
    if (effect == DROPEFFECT_NONE || !folder->Drop(data, effect)) return DROPEFFECT_NONE;
    // The target folder is rescanned once the drops stop.
    ScheduleDelayedRefresh(node);
    // The effect the drop had.
    return effect;
}

void TcxCustomInnerShellTreeView::SetListViewLink(TcxCustomInnerShellListView* list)
{
    // Returning when nothing changes also ends a round trip if the list's setter calls back here.
    if (list == m_listLink) return;
    // The list linked so far.
    TcxCustomInnerShellListView* old = m_listLink;
    // Stored before the lists are told.
    m_listLink = list;
    // The old list is unlinked only if it still points here.
    if (old && old->TreeViewLink() == this) old->SetTreeViewLink(nullptr);
    // The new list is linked back only if it does not point here yet.
    if (list && list->TreeViewLink() != this) list->SetTreeViewLink(this);
    // The new list shows the tree's folder.
    SyncLinkedControls();
}

// Shows the tree's folder in the linked controls.
void TcxCustomInnerShellTreeView::SyncLinkedControls()
{
    // Nothing to sync without a root node or a link.
    if (!m_rootNode || (!m_listLink && !m_comboLink)) return;
    // The selected node's folder, or the root's when nothing is selected.
    const TItemIDList shown = NodeFolderPidl(Selected() ? Selected() : m_rootNode.get());
    // The list shows that folder.
    if (m_listLink) m_listLink->SyncFromLinked(shown);
    // The combo shows that folder.
    if (m_comboLink) m_comboLink->LinkedViewFolderChanged(shown);
}

// Handles the tree's own messages before the base.
void TcxCustomInnerShellTreeView::WndProc(platform::TMessage& message)
{
    // Item notices arrive here, gathered into one report a turn.
    if (message.Kind == &SCM_UPDATEITEM) {
        // The node id comes in LParam and the item index in WParam.
        UpdateChild(NodeOfId(std::uint64_t(message.LParam)), int(message.WParam), true);
        // Not passed to the base.
        return;
    }
    // A level's listing is ready on the GUI thread.
    if (message.Kind == &SCM_LISTED) {
        // A node gone since then is skipped.
        if (TcxShellTreeNode* node = NodeOfId(std::uint64_t(message.LParam))) node->Producer().ApplyListing();
        // A restore waiting on this level goes on.
        ContinueRestore();
        // So does a navigation waiting on it.
        ContinueNavigation();
        // Not passed to the base.
        return;
    }
    // A posted path is selected.
    if (message.Kind == &SCM_SELECTPATH) return HandleSelectPath();
    // Changed options build the tree anew, once the model exists.
    if (message.Kind == &SCM_OPTIONSCHANGED) {
        // Not before the model exists.
        if (m_model) InitializeRoot();
        // Not passed to the base.
        return;
    }
    // Everything else goes to the base.
    TNativeWinControl::WndProc(message);
}

// A left press may start dragging a node.
void TcxCustomInnerShellTreeView::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y)
{
    // The base class handles the press first.
    TNativeWinControl::MouseDown(button, shift, x, y);
    // The node under the press.
    TcxShellTreeNode* node = NodeAt({x, y});
    // Only a single left press on a non-root node, with dragging allowed, can start a drag.
    if (button != platform::TMouseButton::mbLeft || (shift & platform::ssDouble) || !node || !node->Parent() ||
        !m_dragDropSettings->AllowDragObjects())
        return;
    // The node is held by id until the drag ends.
    m_dragNode = node->Id();
    // Starts the drag.
    BeginDrag(false);
}

// Supplies the drag data for the pressed node.
void TcxCustomInnerShellTreeView::DoStartDrag(std::unique_ptr<platform::TDragObject>& dragObject)
{
    // The base may make a drag object.
    TNativeWinControl::DoStartDrag(dragObject);
    // The pressed node, if it still exists.
    TcxShellTreeNode* node = NodeOfId(m_dragNode);
    // A drag object from the base wins; gone nodes and the root drag nothing.
    if (dragObject || !node || !node->Parent()) return;
    // The parent's folder makes the data.
    const IShellFolderPtr folder = node->Parent()->Producer().ShellFolder();
    // The node's absolute ID list.
    const TItemIDList pidl = NodeFolderPidl(node);
    // The data for the item's last ID.
    std::unique_ptr<QMimeData> data = folder && !pidl.IsNil() ? folder->GetMimeData({PidlLastItem(pidl)}) : nullptr;
    // No data: no drag.
    if (!data) return;
    // The dragged node gets the selection.
    Select(node);
    // While set, rebuilds and shell notices wait.
    m_dragging = true;
    // The drag carries the shell data.
    dragObject = std::make_unique<TcxShellDragObject>(this, std::move(data));
}

// Ends a drag.
void TcxCustomInnerShellTreeView::DoEndDrag(platform::TObject* target, int x, int y)
{
    // Cleared before the base runs.
    const bool wasDragging = std::exchange(m_dragging, false);
    // The base class ends the drag.
    TNativeWinControl::DoEndDrag(target, x, y);
    // What was dragged may have moved away: its folder is listed again.
    if (TcxShellTreeNode* node = NodeOfId(m_dragNode); wasDragging && node && node->Parent())
        node->Parent()->Producer().Rescan();
    // No node is being dragged.
    m_dragNode = 0;
}

// Decides whether a drag may drop here.
void TcxCustomInnerShellTreeView::DragOver(platform::TObject* source, int x, int y, platform::TDragState state, bool& accept)
{
    // The base class decides first.
    TNativeWinControl::DragOver(source, x, y, state, accept);
    // Leaving clears the drop highlight.
    if (state == platform::TDragState::dsDragLeave) return ReleaseDropTarget();
    // The shell is asked only when the base did not accept.
    if (!accept) accept = detail::AnswerShellDrag(*this, source, x, y, false);
}

// Drops here.
void TcxCustomInnerShellTreeView::DragDrop(platform::TObject* source, int x, int y)
{
    // The base class takes the drop first.
    TNativeWinControl::DragDrop(source, x, y);
    // The shell takes the drop too.
    detail::AnswerShellDrag(*this, source, x, y, true);
    // The highlight goes once the drop is done.
    ReleaseDropTarget();
}

// Handles key presses the view did not keep.
void TcxCustomInnerShellTreeView::KeyDown(std::uint16_t& key, platform::TShiftState shift)
{
    // The base class sees the key first.
    TNativeWinControl::KeyDown(key, shift);
    // The fifth function key refreshes the tree, unless an editor is open.
    if (key == platform::VK_F1 + 4 && !ItemViewEditing(*m_view)) {
        // Lists every listed folder again.
        RefreshTree();
        // Key 0 marks the key as used.
        key = 0;
    }
}

}  // namespace cx
