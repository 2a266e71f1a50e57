// The list and tree containers: each owns its inner view and passes its events on with itself as
// sender.
#include "controls/shell/cxShellViewControls.h"
#include "controls/shell/cxShellListView_Paths.h"

#include <QScopeGuard>

namespace cx {

namespace {

// A container's handler with the container as sender; its scroll bars follow the inner view
// afterwards, also when the handler raises.
template <class Container, class Event, class... Args>
void RaiseAndMirror(Container& container, const Event& event, Args&&... args)
{
    // The guard runs when the function leaves, by return or exception, and mirrors also when no
    // handler is set.
    const auto mirror = qScopeGuard([&container] { container.MirrorScrollBars(); });
    // The handler gets the container, not the inner view, as sender.
    if (event) event(&container, std::forward<Args>(args)...);
}

}  // namespace

// ---- list ------------------------------------------------------------------------------------

TcxInnerShellListView::TcxInnerShellListView(TcxCustomShellListView* container)
    : TcxCustomInnerShellListView(container), m_container(container)
{
}

TcxContainer* TcxInnerShellListView::OwnerContainer() const { return m_container; }

void TcxInnerShellListView::NativeScrollBarsChanged()
{
    // Not while the view is being destroyed.
    if (m_container && !Destroying()) m_container->MirrorScrollBars();
}

TcxCustomLookAndFeelPainterClass TcxInnerShellListView::HeaderPainter() const
{
    // The header takes its painter from the container's look and feel.
    return m_container->LookAndFeel().Painter();
}

// Disabling either the view or its container disables the header.
bool TcxInnerShellListView::HeaderEnabled() const { return Enabled() && m_container->Enabled(); }

bool TcxInnerShellListView::RaiseCompare(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const
{
    // With no container handler the base decides; with one, its result stands and true reports
    // that a handler answered.
    if (!m_container || !m_container->OnItemsCompare) return TcxCustomInnerShellListView::RaiseCompare(a, b, result);
    m_container->OnItemsCompare(m_container, a, b, result);
    return true;
}

bool TcxInnerShellListView::HasCompareHandler() const
{
    return (m_container && m_container->OnItemsCompare) || TcxCustomInnerShellListView::HasCompareHandler();
}

void TcxInnerShellListView::HandleListItemChange(int item, TcxListItemChange change)
{
    // The base handling runs first, then the container's handler, then the scroll bars follow.
    TcxCustomInnerShellListView::HandleListItemChange(item, change);
    if (m_container && !Destroying()) RaiseAndMirror(*m_container, m_container->OnListItemChange, item, change);
}

void TcxInnerShellListView::HandleListItemSelect(int item, bool selected)
{
    TcxCustomInnerShellListView::HandleListItemSelect(item, selected);
    // Selection changes leave the scroll bars alone.
    if (m_container && !Destroying() && m_container->OnListItemSelect) m_container->OnListItemSelect(m_container, item, selected);
}

TcxCustomShellListView::TcxCustomShellListView(QWidget* parent) : TcxContainer(parent) {}

void TcxCustomShellListView::ScrollContent(TScrollBarKind kind, TScrollCode code, int& position)
{
    // Scrolls only while enabled and once the inner view exists, but the bars are mirrored either
    // way.
    if (Enabled() && m_inner) ScrollNativeInnerControl(*m_inner, kind, code, position);
    MirrorScrollBars();
}

void TcxCustomShellListView::AfterConstruction()
{
    TcxContainer::AfterConstruction();
    // Default size 250 by 150, keeping the position.
    SetBounds(Left(), Top(), 250, 150);
    // The inner view is created only after the base construction, then attached as the inner
    // control.
    m_inner = platform::CreateHeld<TcxInnerShellListView>(this);
    AttachInnerControl(m_inner);
    m_inner->OnAddFolder = [this](platform::TObject*, const TcxShellFolder& folder, bool& canAdd) {
        if (OnAddFolder) OnAddFolder(this, folder, canAdd);
    };
    // The text argument of the inner event is not passed on.
    m_inner->OnFolderBrowsing = [this](platform::TObject*, const TItemIDList& absolute, const QString&) {
        if (OnFolderBrowsing) OnFolderBrowsing(this, absolute);
    };
    m_inner->OnItemExecuting = [this](platform::TObject*, const TItemIDList& absolute, bool& handled) {
        if (OnItemExecuting) OnItemExecuting(this, absolute, handled);
    };
    m_inner->OnShellChange = [this](platform::TObject*, unsigned id, const TItemIDList& p1, const TItemIDList& p2) {
        if (OnShellChange) OnShellChange(this, id, p1, p2);
    };
    m_inner->OnRootFolderChanged = [this](platform::TObject*) { RaiseRootFolderChanged(); };
}

void TcxCustomShellListView::RaiseRootFolderChanged() { RaiseAndMirror(*this, OnRootFolderChanged); }

TItemIDList TcxCustomShellListView::CurrentFolderPidl() const
{
    // Nil while destroying or before AfterConstruction created the inner view.
    return IsBeingDestroyed() || !m_inner ? TItemIDList() : m_inner->FolderPidl();
}

void TcxCustomShellListView::SetAbsolutePidl(const TItemIDList& absolute)
{
    const std::optional<TSFGAOF> attributes = AbsoluteAttributes(absolute, SFGAO_FOLDER);
    // Only the desktop (the empty identifier) or an item with the folder attribute is browsed to;
    // anything else is ignored. Expects the inner view to exist.
    if (absolute.IsEmpty() || (attributes && (*attributes & SFGAO_FOLDER))) m_inner->BrowseTo(absolute);
}

// ---- tree ------------------------------------------------------------------------------------

TcxInnerShellTreeView::TcxInnerShellTreeView(TcxCustomShellTreeView* container)
    : TcxCustomInnerShellTreeView(container), m_container(container)
{
}

TcxContainer* TcxInnerShellTreeView::OwnerContainer() const { return m_container; }

void TcxInnerShellTreeView::NativeScrollBarsChanged()
{
    if (m_container && !Destroying()) m_container->MirrorScrollBars();
}

bool TcxInnerShellTreeView::IsLoadingState() const
{
    // Loading when either the inner view or its container is.
    return TcxCustomInnerShellTreeView::IsLoadingState() || (m_container && (m_container->ComponentState() & platform::csLoading));
}

TcxCustomShellTreeView::TcxCustomShellTreeView(QWidget* parent) : TcxContainer(parent) {}

void TcxCustomShellTreeView::Loaded()
{
    TcxContainer::Loaded();
    // The inner view finishes loading after the container, then the bars follow it.
    m_inner->Loaded();
    MirrorScrollBars();
}

void TcxCustomShellTreeView::ScrollContent(TScrollBarKind kind, TScrollCode code, int& position)
{
    if (Enabled() && m_inner) ScrollNativeInnerControl(*m_inner, kind, code, position);
    MirrorScrollBars();
}

void TcxCustomShellTreeView::AfterConstruction()
{
    TcxContainer::AfterConstruction();
    // Default size 121 by 97, keeping the position.
    SetBounds(Left(), Top(), 121, 97);
    m_inner = platform::CreateHeld<TcxInnerShellTreeView>(this);
    AttachInnerControl(m_inner);
    m_inner->OnAddFolder = [this](platform::TObject*, const TcxShellFolder& folder, bool& canAdd) {
        if (OnAddFolder) OnAddFolder(this, folder, canAdd);
    };
    m_inner->OnShellChange = [this](platform::TObject*, unsigned id, const TItemIDList& p1, const TItemIDList& p2) {
        if (OnShellChange) OnShellChange(this, id, p1, p2);
    };
    m_inner->OnChange = [this](platform::TObject*) { RaiseAndMirror(*this, OnChange); };
    m_inner->OnExpanded = [this](platform::TObject*, TcxShellTreeNode* node) { RaiseAndMirror(*this, OnExpanded, node); };
    m_inner->OnCollapsed = [this](platform::TObject*, TcxShellTreeNode* node) { RaiseAndMirror(*this, OnCollapsed, node); };
    // The questions go to the container's handlers; nothing changed yet, so the bars stay.
    const auto ask = [this](TcxShellTreeNodeQuery TcxCustomShellTreeView::*query) {
        // Each question is bound to one member of the container through a pointer to member, so a
        // handler can refuse by clearing `allow`.
        return [this, query](platform::TObject*, TcxShellTreeNode* node, bool& allow) {
            if (this->*query) (this->*query)(this, node, allow);
        };
    };
    m_inner->OnChanging = ask(&TcxCustomShellTreeView::OnChanging);
    m_inner->OnExpanding = ask(&TcxCustomShellTreeView::OnExpanding);
    m_inner->OnCollapsing = ask(&TcxCustomShellTreeView::OnCollapsing);
    m_inner->OnEditing = ask(&TcxCustomShellTreeView::OnEditing);
    // The text goes by reference, so the container's handler can change what the node ends up
    // with.
    m_inner->OnEdited = [this](platform::TObject*, TcxShellTreeNode* node, QString& text) {
        RaiseAndMirror(*this, OnEdited, node, text);
    };
}

TItemIDList TcxCustomShellTreeView::CurrentFolderPidl() const
{
    // Nil while destroying, before the inner view exists, or with no node selected.
    if (IsBeingDestroyed() || !m_inner || !m_inner->Selected()) return {};
    return m_inner->NodeFolderPidl(m_inner->Selected());
}

void TcxCustomShellTreeView::SetAbsolutePidl(const TItemIDList& absolute)
{
    // A nil identifier or one outside the tree's root is ignored.
    if (absolute.IsNil() || !PidlStartsWith(m_inner->TreeRoot().Pidl(), absolute)) return;
    // The empty identifier (the desktop) is taken without a check; others must name an existing
    // item.
    if (!absolute.IsEmpty() && !IsValidPidl(absolute)) return;
    m_inner->NavigateToPidl(absolute);
    // After navigating, the linked controls are brought in line with the new position.
    m_inner->SyncLinkedControls();
}

TcxCustomShellListView* TcxCustomShellTreeView::ShellListView() const
{
    // Only a linked inner list view leads back to a container; any other link gives null.
    const auto* inner = dynamic_cast<const TcxInnerShellListView*>(m_inner->ListViewLink());
    return inner ? inner->ContainerLink() : nullptr;
}

void TcxCustomShellTreeView::SetShellListView(TcxCustomShellListView* list)
{
    // The link goes to the list's inner view; null clears it.
    m_inner->SetListViewLink(list ? &list->InnerListView() : nullptr);
}

}  // namespace cx
