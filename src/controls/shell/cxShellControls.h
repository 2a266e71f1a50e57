// The shell views: a list of one folder's items and a tree of the namespace below a root. Each is a
// native control over a Qt item view whose model reads a producer (cxShellCommon_Items.h); rows
// are never copied out of the producer, and an item's details are fetched when it is drawn or by
// the worker. A list and a tree can be linked so that they show the same folder.
//
// Neither view waits on the GUI thread: context menus are non-modal popups, a refresh after a drop
// runs on a single-shot library timer, and no list lock is held beyond one call.
#pragma once

#include "controls/core/cxControls.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Items.h"
#include "controls/shell/cxShellCommon_Watch.h"
#include "controls/shell/cxShellCommon_Worker.h"

#include "platform/StdCtrls.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QAbstractItemView;
class QMimeData;
class QModelIndex;
class QTreeView;

namespace cx {

class TcxCustomInnerShellListView;
class TcxCustomInnerShellTreeView;

// ---- what both views share -------------------------------------------------------------------

// The effect a drop takes, as DROPEFFECT bits (one bit or none): without Shift, Ctrl and Alt the
// settings' default; Ctrl copies, Shift moves, Ctrl+Shift or Alt links. Only what the settings
// allow and the target offers is ever chosen.
std::uint32_t ShellDropEffect(const TcxDragDropSettings& settings, unsigned keyState, std::uint32_t offered);
// The folder a drop on an item of `parent` lands in: the item's own folder when it is a container
// (as listed) that its parent lets take drops, else nullptr.
IShellFolderPtr ItemDropFolder(const IShellFolderPtr& parent, const TItemIDList& relative, bool container);
// Whether an item view has a name open for editing.
bool ItemViewEditing(const QAbstractItemView& view);
// MK_ bits of the keyboard modifiers of a drag.
unsigned DropKeyState(Qt::KeyboardModifiers modifiers);

// The context menu of items of a folder: the folder's actions, run on choice. Non-modal: the
// menu is shown and this returns; `rename` runs for the "rename" action, `closed` once the menu
// goes (chosen or not). The menu deletes itself when it closes.
QMenu* PopupShellContextMenu(QWidget* parent, const IShellFolderPtr& folder, const std::vector<TItemIDList>& children,
                             QPoint screenPoint, std::function<void()> rename, std::function<void()> closed);

// What a drag out of a shell view carries: the dragged items as MIME data (their URLs and
// identifiers). Shell views take it as a drop; the source view hears of the end.
class TcxShellDragObject : public platform::TBaseDragControlObject {
    PLATFORM_CLASS(TcxShellDragObject, platform::TBaseDragControlObject)
public:
    TcxShellDragObject(platform::TControl* source, std::unique_ptr<QMimeData> data);
    ~TcxShellDragObject() override;
    const QMimeData& Data() const { return *m_data; }

private:
    std::unique_ptr<QMimeData> m_data;
};

using TcxShellViewFolderEvent = std::function<void(platform::TObject* sender, const TItemIDList& absolute, const QString& parsingName)>;
using TcxShellAddFolderEvent = std::function<void(platform::TObject* sender, const TcxShellFolder& folder, bool& canAdd)>;
using TcxShellCompareEvent = std::function<void(platform::TObject* sender, const TcxShellFolder& a, const TcxShellFolder& b, int& result)>;
using TcxShellExecutingEvent = std::function<void(platform::TObject* sender, const TItemIDList& absolute, bool& handled)>;
using TcxShellChangeEvent = std::function<void(platform::TObject* sender, unsigned eventId, const TItemIDList& pidl1, const TItemIDList& pidl2)>;
// What changed about a list item: its text, its image, or its state (selected, focused).
enum class TcxListItemChange { ctText, ctImage, ctState };
using TcxShellListItemChangeEvent = std::function<void(platform::TObject* sender, int item, TcxListItemChange change)>;
using TcxShellListItemSelectEvent = std::function<void(platform::TObject* sender, int item, bool selected)>;
class TcxShellTreeNode;
// Asked before something happens to a node; clearing `allow` refuses it.
using TcxShellTreeNodeQuery = std::function<void(platform::TObject* sender, TcxShellTreeNode* node, bool& allow)>;

// Milliseconds of change notices a view gathers before it looks at the folder again.
inline constexpr unsigned kShellChangeWindowMs = 50;

// What a view tells a combo box linked to it: the folder it moved to (by the user, not by
// following the combo box).
class IcxShellComboBoxLink {
public:
    virtual void LinkedViewFolderChanged(const TItemIDList& absolute) = 0;
    // The view's root was set anew (its properties, not a folder it moved to).
    virtual void LinkedViewRootChanged(const TcxCustomShellRoot& root) {}

protected:
    ~IcxShellComboBoxLink() = default;
};

// ---- the list view ---------------------------------------------------------------------------

enum class TcxShellListViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TcxShellListViewProducer : public TcxCustomItemProducer {
public:
    explicit TcxShellListViewProducer(TcxCustomInnerShellListView* view);
    ~TcxShellListViewProducer() override;

protected:
    bool RequestsDetailsInBackground() const override { return true; }
    bool CanAddFolder(const TcxShellFolder& folder) override;
    bool CompareItemsHook(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const override;
    TSHContF EnumerationFlags() const override;
    TcxShellItemsInfoGatherer* InfoGatherer() const override;
    bool ShowsToolTips() const override;
    int ColumnCharWidth() const override;
    // Posts SCM_UPDATEITEM for items on screen only.
    void ItemUpdated(const TcxShellItemRequest& request) override;
    // The detail columns' texts come with the details, from the worker.
    void ItemDetailsFetched(const TcxShellItemInfo& item, TSHContF listFlags, TcxShellItemDetails& details) override;
    void ItemsRemoved(const std::vector<int>& indexes) override;
    void ItemsAdded(int first, int count) override;
    void ItemsUpdated(const std::vector<int>& indexes) override;
    void ItemsReordering() override;
    void ItemsReordered() override;
    void ListingFailed() override;
    bool HasCompareHook() const override;

private:
    TcxCustomInnerShellListView* m_view;
};

class TcxShellListRoot : public TcxCustomShellRoot {
    PLATFORM_CLASS(TcxShellListRoot, TcxCustomShellRoot)
public:
    explicit TcxShellListRoot(TcxCustomInnerShellListView* view);

protected:
    // The view refills and tells OnRootFolderChanged.
    void RootResolved() override;

private:
    TcxCustomInnerShellListView* m_view;
};

// A virtual list of one folder: the producer holds the items, the Qt view asks for the rows it
// draws. Opening, renaming and dropping go through the folder of the namespace.
class TcxCustomInnerShellListView : public platform::TNativeWinControl {
    PLATFORM_CLASS(TcxCustomInnerShellListView, platform::TNativeWinControl)
public:
    ~TcxCustomInnerShellListView() override;
    void AfterConstruction() override;

    TcxShellListRoot& ListRoot() { return *m_root; }
    TcxShellListViewOptions& ListOptions() { return *m_options; }
    TcxDragDropSettings& DragDropSettings() { return *m_dragDropSettings; }
    TcxShellListViewProducer& ItemProducer() { return *m_producer; }
    TcxShellItemsInfoGatherer& ItemsGatherer() { return *m_gatherer; }

    TcxShellListViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TcxShellListViewStyle style);
    QAbstractItemView* View() const;

    // The folder shown (the root's identifier).
    const TItemIDList& FolderPidl() const { return m_root->Pidl(); }
    // Lists the folder anew (selection and focus go); the rows come from the worker.
    void Refill();
    // Lists the folder again in the worker and applies the difference as removed and inserted
    // rows: the selected items, the current one and the scroll position stay.
    void RefreshKeepingSelection();
    // Shows another folder (nothing for the one shown); linked views follow. A folder that cannot
    // be opened (gone, or not a folder) leaves the list where it was and raises EcxShellError.
    virtual void BrowseTo(const TItemIDList& absolute);
    void BrowseUp();
    // Opens an item: OnItemExecuting, then the launcher. False when nothing opened it.
    virtual bool ExecuteItem(int index);
    // Orders the rows by a detail column (its position among the columns); the selection stays.
    void SortByColumn(int column, bool descending);

    int ItemCount() const { return m_count; }
    // What the rows went through: refills of the whole list, runs of removed and of inserted
    // rows applied after changes, and rows updated after their items changed in place.
    int RefillCount() const { return m_refillCount; }
    int RowsRemovedCount() const { return m_rowsRemovedCount; }
    int RowsAddedCount() const { return m_rowsAddedCount; }
    int RowsUpdatedCount() const { return m_rowsUpdatedCount; }
    // The folder is being listed, or a change is waiting to be compared.
    bool Busy() const { return m_producer->ListingPending() || !m_pendingChanges.empty(); }
    int ItemIndex() const;  // the current row, -1 for none
    void SetItemIndex(int index);
    std::vector<int> SelectedIndexes() const;
    // The row's caption and its detail texts as shown; the row's absolute identifier.
    QString ItemCaption(int index) const;
    QStringList ItemDetailTexts(int index);
    TItemIDList ItemPidl(int index) const;
    // Starts editing the current item's name in place (when it can be renamed).
    bool EditCurrentItem();
    // Renames an item; false (and the old name) when the folder refuses.
    bool RenameItem(int index, const QString& name);

    // Opens the context menu of the selected items at a screen point; false with nothing selected
    // or context menus off. The menu is open until ContextMenu() is nullptr.
    bool ShowContextMenuAt(QPoint screenPoint);
    QMenu* ContextMenu() const { return m_contextMenu; }

    // A drop of data at a client point: the folder under it (an item that takes drops, else the
    // folder shown) receives it with the effect the keys choose. Answers the effect taken.
    std::uint32_t DropEffectAt(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint);
    std::uint32_t Drop(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint);
    // The item shown with the drop highlight (-1: none): while a drag is over an item that takes
    // it. DropEffectAt moves it, a drop or the drag leaving releases it.
    int DropTargetItemIndex() const { return m_dropTargetItem; }
    void SetDropTargetItem(int index);
    void ReleaseDropTarget() { SetDropTargetItem(-1); }
    // What dragging the selected items out carries: their URLs and identifiers.
    std::unique_ptr<QMimeData> SelectedItemsMimeData() const;

    // Links: the tree shows the same folder.
    void SetTreeViewLink(TcxCustomInnerShellTreeView* tree);
    TcxCustomInnerShellTreeView* TreeViewLink() const { return m_treeLink; }
    // The combo box that follows this list (it unlinks itself before it goes).
    void SetComboBoxLink(IcxShellComboBoxLink* combo) { m_comboLink = combo; }
    IcxShellComboBoxLink* ComboBoxLink() const { return m_comboLink; }
    // A linked view moved to a folder.
    void SyncFromLinked(const TItemIDList& absolute);

    TcxShellViewFolderEvent OnFolderBrowsing, OnFolderBrowsed;
    platform::TNotifyEvent OnRootFolderChanged;
    TcxShellAddFolderEvent OnAddFolder;
    TcxShellCompareEvent OnItemsCompare;
    TcxShellExecutingEvent OnItemExecuting;
    TcxShellChangeEvent OnShellChange;
    // An item's state changed (it became or stopped being selected or current), and an item was
    // selected or unselected; by the user or the program.
    TcxShellListItemChangeEvent OnListItemChange;
    TcxShellListItemSelectEvent OnListItemSelect;

protected:
    explicit TcxCustomInnerShellListView(QWidget* parent);
    // The view's selection or current item changed for an item: OnListItemChange, and for a
    // selection OnListItemSelect.
    virtual void HandleListItemChange(int item, TcxListItemChange change);
    virtual void HandleListItemSelect(int item, bool selected);

    // The painter of the details header (nullptr: Qt's own drawing) and whether it is enabled.
    virtual TcxCustomLookAndFeelPainterClass HeaderPainter() const;
    virtual bool HeaderEnabled() const { return Enabled(); }
    // Orders two items when a handler decides (true), else leaves them to the default order.
    virtual bool RaiseCompare(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const;
    void ProcessShellChange(unsigned eventId, const TItemIDList& pidl1, const TItemIDList& pidl2);

    void WndProc(platform::TMessage& message) override;
    void WMMouse(platform::TMessage& message) override;
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void DoContextPopup(platform::TPoint mousePos, bool& handled) override;
    // Dragging the selected items out, and shell drags from the library's own views in.
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void DoStartDrag(std::unique_ptr<platform::TDragObject>& dragObject) override;
    void DragOver(platform::TObject* source, int x, int y, platform::TDragState state, bool& accept) override;
    void DragDrop(platform::TObject* source, int x, int y) override;
    QAbstractScrollArea* ScrollArea() const override;
    void NativeChar(QChar ch) override;
    void ApplyBorderStyle() override;
    void WMGetDlgCode(platform::TMessage& message) override;

public:
    // What its root and producer report: the root is resolved; the order of two folders (false
    // when no handler decided).
    void RootResolved();
    bool CompareFolders(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const
    {
        return RaiseCompare(a, b, result);
    }
    // Whether an application decides the order (RaiseCompare would decide).
    virtual bool HasCompareHandler() const { return bool(OnItemsCompare); }
    void RowsRemoved(const std::vector<int>& rows);
    void RowsAdded(int first, int count);
    void RowsUpdated(const std::vector<int>& rows);
    // The worker's order is applied: the selection, the current row and the top row stay.
    void RowsReordering();
    void RowsReordered();
    // The folder shown cannot be listed any more.
    void FolderGone();

private:
    class Model;
    // What a refill keeps: the selected and current items, the item at the top and the scroll.
    struct TViewState {
        std::vector<TItemIDList> Selected;
        TItemIDList Current, Top;
        int HorizontalScroll = 0, VerticalScroll = 0;
    };
    TViewState SaveViewState() const;
    std::optional<TViewState> m_reorderedState;  // kept while the worker's order is applied
    void RestoreViewState(const TViewState& state);
    TItemIDList RelativePidl(int index) const;
    bool CanEdit(int index) const;
    void ApplyColumnWidths();
    void MakeView();
    void SetCount(int count);
    void UpdateChangeNotify();
    void OpenCurrent();  // double click and Enter
    bool IsEditing() const;
    // The index (into the producer) of the item under a client point, -1 for none.
    int ItemAt(platform::TPoint clientPoint) const;
    IShellFolderPtr DropFolderAt(int item) const;
    void NotifyLinkedViews();

    std::unique_ptr<TcxDragDropSettings> m_dragDropSettings;
    std::unique_ptr<TcxShellItemsInfoGatherer> m_gatherer;
    std::unique_ptr<TcxShellListViewOptions> m_options;
    std::unique_ptr<TcxShellListViewProducer> m_producer;
    std::unique_ptr<TcxShellListRoot> m_root;
    TcxShellChangeRegistration m_changeRegistration;
    Model* m_model = nullptr;            // Qt child of the control
    QAbstractItemView* m_view = nullptr;  // Qt child of the control
    QObject* m_dropFilter = nullptr;      // Qt child of the control
    QPointer<QMenu> m_contextMenu;
    TcxShellListViewStyle m_viewStyle = TcxShellListViewStyle::vsReport;
    int m_count = 0;
    int m_sortSection = 0;
    std::vector<std::pair<int, QString>> m_sizedColumns;  // the columns (number, caption) the sections were last sized for
    struct TPendingChange {
        unsigned EventId;
        TItemIDList Pidl1, Pidl2;
    };
    std::vector<TPendingChange> m_pendingChanges;  // notices of the window under way
    std::unique_ptr<TcxTimer> m_changeTimer;
    void ApplyShellChanges();
    int m_refillCount = 0, m_rowsRemovedCount = 0, m_rowsAddedCount = 0, m_rowsUpdatedCount = 0;
    int m_dropTargetItem = -1;
    TcxCustomInnerShellTreeView* m_treeLink = nullptr;
    IcxShellComboBoxLink* m_comboLink = nullptr;
};

// ---- the tree view ---------------------------------------------------------------------------

class TcxShellTreeViewOptions : public TcxShellOptions {
    PLATFORM_CLASS(TcxShellTreeViewOptions, TcxShellOptions)
public:
    using TcxShellOptions::TcxShellOptions;
};

class TcxShellTreeItemProducer : public TcxCustomItemProducer {
public:
    TcxShellTreeItemProducer(TcxCustomInnerShellTreeView* tree, TcxShellTreeNode* node);
    ~TcxShellTreeItemProducer() override;
    TcxShellTreeNode* ProducerNode() const { return m_node; }

protected:
    bool RequestsDetailsInBackground() const override;
    bool CanAddFolder(const TcxShellFolder& folder) override;
    TSHContF EnumerationFlags() const override;
    TcxShellItemsInfoGatherer* InfoGatherer() const override;
    bool ShowsToolTips() const override;
    void ItemDetailsFetched(const TcxShellItemInfo& item, TSHContF listFlags, TcxShellItemDetails& details) override;
    void ItemsCountChanged(int count) override;
    void ItemUpdated(const TcxShellItemRequest& request) override;
    void ItemsRemoved(const std::vector<int>& indexes) override;
    void ItemsAdded(int first, int count) override;
    void ItemsUpdated(const std::vector<int>& indexes) override;
    void ListingFailed() override;
    std::intptr_t NoticeTag() const override;

private:
    TcxCustomInnerShellTreeView* m_tree;
    TcxShellTreeNode* m_node;
};

// One node: the root node shows the root folder, every other node one item of its parent's
// producer, at the same position. A node lists its own folder only when it is expanded.
class TcxShellTreeNode {
public:
    TcxShellTreeNode(TcxCustomInnerShellTreeView* tree, TcxShellTreeNode* parent, std::uint64_t id);
    ~TcxShellTreeNode();
    TcxShellTreeNode(const TcxShellTreeNode&) = delete;
    TcxShellTreeNode& operator=(const TcxShellTreeNode&) = delete;

    TcxShellTreeNode* Parent() const { return m_parent; }
    std::uint64_t Id() const { return m_id; }
    int Index() const { return m_index; }  // among its parent's children
    int ChildCount() const { return int(m_children.size()); }
    TcxShellTreeNode* Child(int index) const { return m_children[std::size_t(index)].get(); }
    // Made when first asked for: a folder of many items has nodes that never list anything.
    TcxShellTreeItemProducer& Producer() const;
    bool HasProducer() const { return m_producer != nullptr; }
    bool Enumerated() const { return m_enumerated; }
    void SetEnumerated(bool enumerated) { m_enumerated = enumerated; }

    // The children, which follow the producer's items one to one; the tree view changes them only
    // inside its model's insert and remove brackets.
    void AppendChildren(std::vector<std::unique_ptr<TcxShellTreeNode>> children)
    {
        const int first = ChildCount();
        m_children.reserve(m_children.size() + children.size());
        for (auto& child : children) m_children.push_back(std::move(child));
        Renumber(first);
    }
    void RemoveChildren(int index, int count)
    {
        m_children.erase(m_children.begin() + index, m_children.begin() + index + count);
        Renumber(index);
    }
    void ClearChildren() { m_children.clear(); }

    QString Text;
    int ImageIndex = 0;
    int SelectedIndex = 0;
    int OverlayIndex = -1;  // cxShellOverlayLink, cxShellOverlayShare or none
    int StateIndex = -1;    // the image of the tree's state images drawn before the icon; -1 none
    bool HasChildren = true;  // a promise until the node is listed
    bool Cut = false;

private:
    TcxCustomInnerShellTreeView* m_tree;
    TcxShellTreeNode* m_parent;
    std::uint64_t m_id;
    std::vector<std::unique_ptr<TcxShellTreeNode>> m_children;
    mutable std::unique_ptr<TcxShellTreeItemProducer> m_producer;  // GUI thread
    bool m_enumerated = false;
    int m_index = 0;  // among the parent's children: a folder of many has no search for it
    void Renumber(int from)
    {
        for (std::size_t i = std::size_t(from); i < m_children.size(); ++i) m_children[i]->m_index = int(i);
    }
};

class TcxShellTreeRoot : public TcxCustomShellRoot {
    PLATFORM_CLASS(TcxShellTreeRoot, TcxCustomShellRoot)
public:
    explicit TcxShellTreeRoot(TcxCustomInnerShellTreeView* tree);

protected:
    // The tree starts anew from the root node.
    void RootResolved() override;

private:
    TcxCustomInnerShellTreeView* m_tree;
};

class TcxCustomInnerShellTreeView : public platform::TNativeWinControl {
    PLATFORM_CLASS(TcxCustomInnerShellTreeView, platform::TNativeWinControl)
public:
    ~TcxCustomInnerShellTreeView() override;
    void AfterConstruction() override;
    // A root and settings given while loading are listed once loading ends.
    void Loaded() override;

    TcxShellTreeRoot& TreeRoot() { return *m_root; }
    TcxShellTreeViewOptions& TreeOptions() { return *m_options; }
    TcxDragDropSettings& DragDropSettings() { return *m_dragDropSettings; }
    TcxShellItemsInfoGatherer& ItemsGatherer() { return *m_gatherer; }
    QTreeView* View() const;

    // The root node (nullptr before the root is resolved) and every node's folder.
    TcxShellTreeNode* RootNode() const { return m_rootNode.get(); }
    TItemIDList NodeFolderPidl(const TcxShellTreeNode* node) const;
    // The node of an absolute identifier among the nodes made so far; nullptr when none.
    TcxShellTreeNode* FindNodeByPidl(const TItemIDList& absolute) const;
    // Lists a node's folder when it was not listed (false when it cannot be).
    bool ExpandNode(TcxShellTreeNode* node);
    // Opens or closes a node once OnExpanding or OnCollapsing allows it (its folder is listed only
    // then); false when refused.
    bool SetExpanded(TcxShellTreeNode* node, bool expanded);
    // Opens a node and, below it, the nodes listed before ('*'): a whole disk is never listed.
    void ExpandBranch(TcxShellTreeNode* node);
    bool IsExpanded(const TcxShellTreeNode* node) const;
    TcxShellTreeNode* Selected() const;
    // Selects a node once OnChanging allows it; false when refused.
    bool Select(TcxShellTreeNode* node);
    TcxShellTreeNode* TopNode() const;
    // The nodes as shown, top to bottom: a node's children count only while it is expanded.
    std::vector<TcxShellTreeNode*> VisibleNodes() const;
    // A node by its id; nullptr once it is gone.
    TcxShellTreeNode* NodeOfId(std::uint64_t id) const;

    // Selects the folder of an absolute identifier, listing the levels on the way; one above the
    // root roots the tree there. A node selected before the way is listed (a click, a key) ends it.
    void NavigateToPidl(const TItemIDList& absolute);
    // Selects a path once change registration is unlocked (at once when it is not locked).
    void SelectPath(const TItemIDList& absolute);
    // Forgets where a navigation was still to go once the levels on the way are listed: the
    // selection made meanwhile stays.
    void AbandonNavigation();
    // Builds the nodes anew, keeping the expanded nodes, the top node and the selection.
    void RebuildTree();
    // F5: every listed folder listed again by the worker, the differences applied node by node.
    void RefreshTree();
    // Folders are being listed, a navigation waits for one, change notices wait, or rows whose
    // details came are still to be shown anew.
    bool Busy() const;
    // The folders whose changes are followed (every listed one, up to the limit).
    std::vector<TItemIDList> WatchedFolders() const { return m_changeRegistration.Folders(); }
    // Lists a node's folder anew a moment from now (after a drop into it).
    void ScheduleDelayedRefresh(TcxShellTreeNode* node);
    bool DelayedRefreshPending() const;

    // While a context menu is open, change registration is locked and selecting a path waits.
    bool ChangeRegistrationLocked() const { return m_changeRegistrationLocked; }
    bool ShowContextMenuAt(TcxShellTreeNode* node, QPoint screenPoint);
    QMenu* ContextMenu() const { return m_contextMenu; }
    bool RenameNode(TcxShellTreeNode* node, const QString& name);

    std::uint32_t DropEffectAt(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint);
    std::uint32_t Drop(const QMimeData& data, unsigned keyState, platform::TPoint clientPoint);
    // The node shown as the drop target (nullptr: none), as DropTargetItemIndex of the list.
    TcxShellTreeNode* DropTargetNode() const { return NodeOfId(m_dropTargetNode); }
    void SetDropTargetNode(TcxShellTreeNode* node);
    void ReleaseDropTarget() { SetDropTargetNode(nullptr); }

    // A node's tool tip is its folder's description of the item (off by default).
    bool ShowInfoTips() const { return m_showInfoTips; }
    void SetShowInfoTips(bool value) { m_showInfoTips = value; }

    void SetListViewLink(TcxCustomInnerShellListView* list);
    TcxCustomInnerShellListView* ListViewLink() const { return m_listLink; }
    void SetComboBoxLink(IcxShellComboBoxLink* combo) { m_comboLink = combo; }
    IcxShellComboBoxLink* ComboBoxLink() const { return m_comboLink; }
    void SyncLinkedControls();

    // How the tree looks and behaves.
    // Selecting a node expands it and collapses the node selected before (unless it holds the new one).
    bool AutoExpand() const { return m_autoExpand; }
    void SetAutoExpand(bool value) { m_autoExpand = value; }
    // Milliseconds between a change of the selection and OnChange (0: at once).
    int ChangeDelay() const { return m_changeDelay; }
    void SetChangeDelay(int value);
    // The selection is not shown while the tree has no focus.
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value);
    // The node under the mouse is underlined in the highlight colour.
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value);
    int Indent() const;
    void SetIndent(int value);
    bool ShowButtons() const { return m_showButtons; }
    void SetShowButtons(bool value);
    bool ShowLines() const { return m_showLines; }
    void SetShowLines(bool value);
    // The top-level nodes get lines and buttons too.
    bool ShowRoot() const;
    void SetShowRoot(bool value);
    const TcxShellTreeNode* HotNode() const;
    // A right press selects the node under it (on by default); off, it only opens the menu.
    bool RightClickSelect() const { return m_rightClickSelect; }
    void SetRightClickSelect(bool value) { m_rightClickSelect = value; }
    // Images drawn before a node's icon, by the node's StateIndex (nullptr: none). The list is not
    // owned; the tree forgets it when it is freed.
    platform::TCustomImageList* StateImages() const { return m_stateImages; }
    void SetStateImages(platform::TCustomImageList* images);

    TcxShellAddFolderEvent OnAddFolder;
    TcxShellChangeEvent OnShellChange;
    // The selected node changed (also while navigating to a folder; not while the tree is rebuilt).
    platform::TNotifyEvent OnChange;
    // A node is about to become the selected one (by the user or the program); a refusal leaves
    // the selection, the linked views and the change notices as they were. Not asked while the tree
    // is rebuilt or when rows go away.
    TcxShellTreeNodeQuery OnChanging;
    // A node is about to open or close; a refused node is neither listed nor shown open or closed.
    TcxShellTreeNodeQuery OnExpanding, OnCollapsing;
    // A node's text is about to be edited in place; clearing allowEdit refuses.
    TcxShellTreeNodeQuery OnEditing;
    // A node's text was edited in place, before its folder is renamed; the handler may change the name.
    std::function<void(platform::TObject* sender, TcxShellTreeNode* node, QString& text)> OnEdited;
    // A node was opened or closed (by the user or the program).
    std::function<void(platform::TObject* sender, TcxShellTreeNode* node)> OnExpanded;
    std::function<void(platform::TObject* sender, TcxShellTreeNode* node)> OnCollapsed;

protected:
    explicit TcxCustomInnerShellTreeView(QWidget* parent);
    // Nothing is listed while loading (a tree inside a container loads with it).
    virtual bool IsLoadingState() const { return ComponentState() & platform::csLoading; }
    void ProcessShellChange(unsigned eventId, const TItemIDList& pidl1, const TItemIDList& pidl2);
    void WndProc(platform::TMessage& message) override;
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void DoContextPopup(platform::TPoint mousePos, bool& handled) override;
    // Dragging a node's folder out (the tree is not rebuilt meanwhile), and shell drags in.
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    // The node under the mouse, for hot tracking.
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void CMMouseLeave(platform::TMessage& message) override;
    void DoStartDrag(std::unique_ptr<platform::TDragObject>& dragObject) override;
    void DoEndDrag(platform::TObject* target, int x, int y) override;
    void DragOver(platform::TObject* source, int x, int y, platform::TDragState state, bool& accept) override;
    void DragDrop(platform::TObject* source, int x, int y) override;
    QAbstractScrollArea* ScrollArea() const override;
    void NativeChar(QChar ch) override;
    void ApplyBorderStyle() override;
    void WMGetDlgCode(platform::TMessage& message) override;
    void Notification(platform::TComponent* component, platform::TOperation operation) override;

public:
    // What its root and the nodes' producers report; while navigating, details are read at once.
    void RootResolved();
    // A node's folder was listed anew: its children are made from its items, the first at once
    // and the others a slice at a time from the event loop.
    void SetChildCount(TcxShellTreeNode* node, int count);
    // A child shows its item anew; the worker's notices (gathered) reach the view once a turn.
    void UpdateChild(TcxShellTreeNode* node, int index, bool gathered = false);
    // Children whose items went (their indexes, ascending), each run of neighbours at once.
    void RemoveChildren(TcxShellTreeNode* node, const std::vector<int>& indexes);
    // Items were appended: their children come as SetChildCount's do.
    void AddChildren(TcxShellTreeNode* node);
    // A node's children came or grew (its folder is watched from now on); its folder went.
    void ChildrenChanged(TcxShellTreeNode* node);
    void NodeFolderGone(TcxShellTreeNode* node);
    bool Navigating() const { return m_navigating; }
    // The view asks before an in-place edit of a row starts and before the current row moves, and
    // opens and closes rows through the tree.
    bool AllowsEditing(const QModelIndex& index);
    bool AllowsChange(const QModelIndex& to);
    bool SetIndexExpanded(const QModelIndex& index, bool expanded);

private:
    class Model;
    struct TSavedState {
        int TopIndex = -1;
        std::vector<TItemIDList> Expanded;  // nil for the root node
        TItemIDList Selected;
    };
    // Whether a handler allows what is about to happen to a node (a handler that raises refuses);
    // nothing is asked while the tree is rebuilt or rows go.
    bool Allows(const TcxShellTreeNodeQuery& query, TcxShellTreeNode* node);
    void InitializeRoot();
    // The linked views take the tree's root.
    void PassRootToLinks();
    void ClearNodes();
    std::unique_ptr<TcxShellTreeNode> MakeNode(TcxShellTreeNode* parent);
    void FillChild(TcxShellTreeNode* child, const TcxShellItemInfo& item) const;
    bool CanRename(const TcxShellTreeNode* node) const;
    void ForgetNode(const TcxShellTreeNode* node);
    // A listed node forgets its children and lists again when next expanded.
    void ResetNode(TcxShellTreeNode* node);
    void HandleSelectPath();
    // A rebuild's own way back to the selection (restoring) asks no handler.
    void RequestSelectPath(const TItemIDList& absolute, bool restoring);
    void Navigate(const TItemIDList& absolute, bool restoring);
    void SelectionChanged();
    void ApplyAutoExpand();
    void FireChange();
    void SetHotNode(std::uint64_t id);
    void RepaintNodes(std::initializer_list<std::uint64_t> ids);
    // The view's icon cells, wide enough for a state image before the icon when there are some.
    void ApplyIconSize();
    QPixmap DecorationWithState(const QIcon& icon, int stateIndex) const;
    void ApplySelectionPalette();
    void UpdateChangeNotify();
    void UnlockChangeRegistration();
    void DelayedRefresh();
    TSavedState SaveTreeState() const;
    void RestoreTreeState(const TSavedState& state);
    int AbsoluteIndex(const TcxShellTreeNode* node) const;
    TcxShellTreeNode* NodeAtAbsoluteIndex(int index) const;
    TcxShellTreeNode* NodeAt(platform::TPoint clientPoint) const;
    IShellFolderPtr NodeDropFolder(TcxShellTreeNode* node) const;

    std::unique_ptr<TcxDragDropSettings> m_dragDropSettings;
    std::unique_ptr<TcxShellItemsInfoGatherer> m_gatherer;
    std::unique_ptr<TcxShellTreeViewOptions> m_options;
    std::unique_ptr<TcxShellTreeRoot> m_root;
    std::unique_ptr<TcxShellTreeNode> m_rootNode;
    std::unordered_map<std::uint64_t, TcxShellTreeNode*> m_nodes;
    std::uint64_t m_nextNodeId = 1;
    TcxShellChangeRegistration m_changeRegistration;
    Model* m_model = nullptr;      // Qt child of the control
    QTreeView* m_view = nullptr;   // Qt child of the control
    QObject* m_dropFilter = nullptr;  // Qt child of the control
    QPointer<QMenu> m_contextMenu;
    std::unique_ptr<TcxTimer> m_refreshTimer;
    std::vector<std::uint64_t> m_refreshNodes;  // nodes waiting for the delayed refresh
    TItemIDList m_pendingSelectPath;            // a select-path request held while locked
    TItemIDList m_navigateTarget;               // where a navigation goes once levels are listed
    bool m_syncAfterNavigation = false;         // linked controls follow when it arrives
    bool m_selectPathRestores = false;          // the held request puts a rebuild's selection back
    bool m_navigationRestores = false;          // the navigation under way does
    void ContinueNavigation();
    std::vector<TItemIDList> m_pendingExpanded;  // nodes a rebuild opens once they are listed
    int m_pendingTopIndex = -1;                  // the row a rebuild puts at the top once they are
    void ContinueRestore();
    bool ListingsPending() const;
    // Nodes whose children are still being made, in the order they were listed.
    std::vector<std::uint64_t> m_fillNodes;
    std::unordered_map<std::uint64_t, std::pair<int, int>> m_changedChildren;  // by node: first and last changed
    bool m_changedScheduled = false;
    bool m_fillScheduled = false;
    // Makes children of the waiting nodes for a few milliseconds; the rest waits for the next turn
    // of the event loop.
    void FillChildren();
    bool FillNode(TcxShellTreeNode* node, qint64 untilNs, const QElapsedTimer& clock);
    void ScheduleFill(TcxShellTreeNode* node);
    struct TPendingChange {
        unsigned EventId;
        TItemIDList Pidl1, Pidl2;
    };
    std::vector<TPendingChange> m_pendingChanges;
    std::unique_ptr<TcxTimer> m_changeNoticeTimer;
    void ApplyShellChanges();
    bool m_changeRegistrationLocked = false;
    bool m_navigating = false;
    bool m_treeUpdating = false;
    bool m_rowsGoing = false;  // the current row moves off rows being removed: nothing to refuse
    bool m_dragging = false;
    std::uint64_t m_dragNode = 0;  // the node being dragged out
    std::uint64_t m_dropTargetNode = 0;
    bool m_showInfoTips = false;
    bool m_rootChangedWhileLoading = false;  // the linked views take it once loading ends
    TcxCustomInnerShellListView* m_listLink = nullptr;
    IcxShellComboBoxLink* m_comboLink = nullptr;
    std::unique_ptr<TcxTimer> m_changeTimer;
    std::uint64_t m_previousSelected = 0;  // the node selected before, for AutoExpand
    std::uint64_t m_hotNode = 0;
    int m_changeDelay = 0;
    bool m_autoExpand = false;
    bool m_hideSelection = true;
    bool m_hotTrack = false;
    bool m_showButtons = true;
    bool m_showLines = true;
    bool m_rightClickSelect = true;
    platform::TCustomImageList* m_stateImages = nullptr;  // not owned; forgotten when freed
    platform::TChangeLink m_stateImagesLink;
};

}  // namespace cx
