// The shell list view and shell tree view controls: the library's container (borders, styles,
// look and feel, its own scroll bars) around an inner shell view whose window fills it. The inner
// view keeps the container's scroll bars in step, and its events reach the container's handlers
// with the container as sender. Two containers link their inner views.
#pragma once

#include "controls/core/cxContainer.h"
#include "controls/shell/cxShellControls.h"

namespace cx {

class TcxCustomShellListView;
class TcxCustomShellTreeView;

// The list inside a list container.
class TcxInnerShellListView : public TcxCustomInnerShellListView, public IcxContainerInnerControl {
    PLATFORM_CLASS(TcxInnerShellListView, TcxCustomInnerShellListView)
public:
    TcxContainer* OwnerContainer() const override;
    TcxCustomShellListView* ContainerLink() const { return m_container; }

protected:
    explicit TcxInnerShellListView(TcxCustomShellListView* container);
    void NativeScrollBarsChanged() override;
    // The container's look and feel draws the header, disabled with the container.
    TcxCustomLookAndFeelPainterClass HeaderPainter() const override;
    bool HeaderEnabled() const override;
    // The container's handler decides, when it has one.
    bool RaiseCompare(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const override;
    bool HasCompareHandler() const override;
    // The container's OnListItemChange and OnListItemSelect, with the container as sender; its
    // scroll bars follow after an item change.
    void HandleListItemChange(int item, TcxListItemChange change) override;
    void HandleListItemSelect(int item, bool selected) override;

private:
    TcxCustomShellListView* m_container;
};

class TcxCustomShellListView : public TcxContainer {
    PLATFORM_CLASS(TcxCustomShellListView, TcxContainer)
public:
    void AfterConstruction() override;

    TcxInnerShellListView& InnerListView() const { return *m_inner; }
    // The folder shown; nil while the container is being destroyed.
    TItemIDList CurrentFolderPidl() const;
    // Shows a folder given by an absolute identifier; one that names no folder is ignored.
    void SetAbsolutePidl(const TItemIDList& absolute);
    void SyncFromLinked(const TItemIDList& absolute) { m_inner->SyncFromLinked(absolute); }
    // The container's scroll bars follow the inner list's.
    void MirrorScrollBars() { MirrorInnerScrollBars(false); }

    TcxShellAddFolderEvent OnAddFolder;
    std::function<void(platform::TObject* sender, const TItemIDList& absolute)> OnFolderBrowsing;
    TcxShellCompareEvent OnItemsCompare;
    TcxShellExecutingEvent OnItemExecuting;
    TcxShellListItemChangeEvent OnListItemChange;
    TcxShellListItemSelectEvent OnListItemSelect;
    platform::TNotifyEvent OnRootFolderChanged;
    TcxShellChangeEvent OnShellChange;

protected:
    explicit TcxCustomShellListView(QWidget* parent);
    // OnRootFolderChanged, then the scroll bars.
    virtual void RaiseRootFolderChanged();
    // The library's bars stand over the inner list's and scroll it (only while enabled).
    bool UsesScrollBars() const override { return true; }
    void ScrollContent(TScrollBarKind kind, TScrollCode code, int& position) override;

private:
    TcxInnerShellListView* m_inner = nullptr;  // Qt child of the container
};

// The tree inside a tree container.
class TcxInnerShellTreeView : public TcxCustomInnerShellTreeView, public IcxContainerInnerControl {
    PLATFORM_CLASS(TcxInnerShellTreeView, TcxCustomInnerShellTreeView)
public:
    TcxContainer* OwnerContainer() const override;
    TcxCustomShellTreeView* ContainerLink() const { return m_container; }

protected:
    explicit TcxInnerShellTreeView(TcxCustomShellTreeView* container);
    void NativeScrollBarsChanged() override;
    // The container's loading is the tree's.
    bool IsLoadingState() const override;

private:
    TcxCustomShellTreeView* m_container;
};

class TcxCustomShellTreeView : public TcxContainer {
    PLATFORM_CLASS(TcxCustomShellTreeView, TcxContainer)
public:
    void AfterConstruction() override;
    void Loaded() override;

    TcxInnerShellTreeView& InnerTreeView() const { return *m_inner; }
    // The selected folder; nil without a selection or while the container is being destroyed.
    TItemIDList CurrentFolderPidl() const;
    // Selects a folder under the root; one outside it is ignored.
    void SetAbsolutePidl(const TItemIDList& absolute);
    void MirrorScrollBars() { MirrorInnerScrollBars(false); }

    // The linked list container: reading gives the container of the linked inner list, writing
    // links its inner list (nullptr unlinks).
    TcxCustomShellListView* ShellListView() const;
    void SetShellListView(TcxCustomShellListView* list);

    // The inner tree's settings, as the container's own.
    bool AutoExpand() const { return m_inner->AutoExpand(); }
    void SetAutoExpand(bool value) { m_inner->SetAutoExpand(value); }
    int ChangeDelay() const { return m_inner->ChangeDelay(); }
    void SetChangeDelay(int value) { m_inner->SetChangeDelay(value); }
    TcxDragDropSettings& DragDropSettings() const { return m_inner->DragDropSettings(); }
    bool HideSelection() const { return m_inner->HideSelection(); }
    void SetHideSelection(bool value) { m_inner->SetHideSelection(value); }
    int Indent() const { return m_inner->Indent(); }
    void SetIndent(int value) { m_inner->SetIndent(value); }
    TcxShellTreeViewOptions& Options() const { return m_inner->TreeOptions(); }
    bool RightClickSelect() const { return m_inner->RightClickSelect(); }
    void SetRightClickSelect(bool value) { m_inner->SetRightClickSelect(value); }
    TcxShellTreeRoot& Root() const { return m_inner->TreeRoot(); }
    bool ShowButtons() const { return m_inner->ShowButtons(); }
    void SetShowButtons(bool value) { m_inner->SetShowButtons(value); }
    bool ShowInfoTips() const { return m_inner->ShowInfoTips(); }
    void SetShowInfoTips(bool value) { m_inner->SetShowInfoTips(value); }
    bool ShowLines() const { return m_inner->ShowLines(); }
    void SetShowLines(bool value) { m_inner->SetShowLines(value); }
    bool ShowRoot() const { return m_inner->ShowRoot(); }
    void SetShowRoot(bool value) { m_inner->SetShowRoot(value); }
    platform::TCustomImageList* StateImages() const { return m_inner->StateImages(); }
    void SetStateImages(platform::TCustomImageList* images) { m_inner->SetStateImages(images); }
    bool TreeHotTrack() const { return m_inner->HotTrack(); }
    void SetTreeHotTrack(bool value) { m_inner->SetHotTrack(value); }

    TcxShellAddFolderEvent OnAddFolder;
    TcxShellChangeEvent OnShellChange;
    // The inner tree's events with the container as sender; the scroll bars follow afterwards.
    platform::TNotifyEvent OnChange;
    std::function<void(platform::TObject* sender, TcxShellTreeNode* node)> OnExpanded;
    std::function<void(platform::TObject* sender, TcxShellTreeNode* node)> OnCollapsed;
    TcxShellTreeNodeQuery OnChanging, OnExpanding, OnCollapsing, OnEditing;
    std::function<void(platform::TObject* sender, TcxShellTreeNode* node, QString& text)> OnEdited;

protected:
    explicit TcxCustomShellTreeView(QWidget* parent);
    bool UsesScrollBars() const override { return true; }
    void ScrollContent(TScrollBarKind kind, TScrollCode code, int& position) override;

private:
    TcxInnerShellTreeView* m_inner = nullptr;  // Qt child of the container
};

class TcxShellTreeView : public TcxCustomShellTreeView {
    PLATFORM_CLASS(TcxShellTreeView, TcxCustomShellTreeView)
protected:
    using TcxCustomShellTreeView::TcxCustomShellTreeView;
};

}  // namespace cx
