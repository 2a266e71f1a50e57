// The item producer: enumerates a folder, owns its items and hands their details to the worker.
#include "controls/shell/cxShellCommon_Items.h"
#include "controls/shell/cxShellCommon_Worker.h"

#include "controls/core/cxControls.h"

#include "platform/Controls.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

TcxCustomItemProducer::TcxCustomItemProducer(platform::TControl* owner) : m_owner(owner) {}

TcxCustomItemProducer::~TcxCustomItemProducer()
{
    CancelItemRequests();
    if (m_gatherer) m_gatherer->ForgetProducer(this);
}

void TcxCustomItemProducer::SendToOwner(const platform::TMessageKind& kind, std::uintptr_t wParam) const
{
    if (m_owner) platform::SendMessage(*m_owner, kind, wParam);
}

void TcxCustomItemProducer::ItemsCountChanged(int count) { SendToOwner(SCM_SETCOUNT, std::uintptr_t(count)); }

void TcxCustomItemProducer::ItemRemoved(int index) { SendToOwner(SCM_REMOVEITEM, std::uintptr_t(index)); }

void TcxCustomItemProducer::ItemAdded(int index) { SendToOwner(SCM_ADDITEM, std::uintptr_t(index)); }

void TcxCustomItemProducer::PostItemUpdated(const TcxShellItemRequest& request, std::intptr_t lParam) const
{
    if (m_owner)
        platform::PostMessage(m_owner, SCM_UPDATEITEM, PackItemNotice({request.ItemIndex, request.Generation}), lParam);
}

void TcxCustomItemProducer::InitializeDetails(const IShellFolder& folder, int charWidth)
{
    const std::optional<TSFGAOF> attributes = AbsoluteAttributes(m_folderPidl, SFGAO_FILESYSTEM);
    const bool onDisk = m_folderPidl.IsEmpty() || (attributes && (*attributes & SFGAO_FILESYSTEM));
    m_details.FillColumns(charWidth, folder, onDisk);
}

void TcxCustomItemProducer::ProcessItems(const IShellFolderPtr& folder, const TItemIDList& folderPidl, int preloadCount)
{
    {
        const auto lock = LockForWrite();
        m_folder = folder;
        m_folderPidl = folderPidl;
    }
    if (m_folder) InitializeDetails(*m_folder, ColumnCharWidth());
    FetchItems(preloadCount);
    if (RequestsDetailsInBackground()) RequestAllDetails();
}

void TcxCustomItemProducer::FetchItemDetails(TcxShellItemInfo& item)
{
    item.FetchDetails(*m_folder, [this](const TcxShellItemInfo& fetched, TcxShellItemDetails& details) {
        ItemDetailsFetched(fetched, details);
    });
}

void TcxCustomItemProducer::FetchItems(int preloadCount)
{
    ShowHourglass();
    const auto restoreCursor = qScopeGuard([] { RestoreCursorAfterHourglass(); });
    const std::optional<std::vector<TItemIDList>> children =
        m_folder ? m_folder->EnumObjects(EnumerationFlags()) : std::nullopt;
    if (children) {
        const auto lock = LockForWrite();
        m_items.reserve(m_items.size() + children->size());
        for (const TItemIDList& child : *children) {
            auto item = std::make_unique<TcxShellItemInfo>(this, false, child, m_folderPidl, m_folder);
            if (item->DisplayName().isEmpty() || !CanAddFolder(item->FolderObject())) continue;
            if (preloadCount > 0) {
                FetchItemDetails(*item);
                --preloadCount;
            } else {
                ItemAddedWithoutDetails(*item);
            }
            m_items.push_back(std::move(item));
        }
        SortItems();
        ++m_generation;
    }
    ItemsCountChanged(ItemCount());
}

void TcxCustomItemProducer::SortItems()
{
    const IShellFolder* folder = m_folder.get();
    std::stable_sort(m_items.begin(), m_items.end(), [&](const auto& a, const auto& b) {
        int result = 0;
        if (CompareItemsHook(a->FolderObject(), b->FolderObject(), result)) return result < 0;
        if (a->IsContainer() != b->IsContainer()) return a->IsContainer();
        return folder && folder->CompareIDs(0, a->RelativeIdList(), b->RelativeIdList()) < 0;
    });
}

void TcxCustomItemProducer::ClearItems()
{
    CancelItemRequests();
    const auto lock = LockForWrite();
    m_items.clear();
    ++m_generation;
    m_folder.reset();
    m_folderPidl = TItemIDList();
}

TcxShellItemsInfoGatherer* TcxCustomItemProducer::RequestTarget()
{
    TcxShellItemsInfoGatherer* gatherer = InfoGatherer();
    if (gatherer && m_gatherer != gatherer) {
        if (m_gatherer) m_gatherer->ForgetProducer(this);
        m_gatherer = gatherer;
    }
    return gatherer;
}

void TcxCustomItemProducer::RequestAllDetails()
{
    TcxShellItemsInfoGatherer* gatherer = RequestTarget();
    if (!gatherer) return;
    std::vector<TcxShellItemRequest> requests;
    {
        const auto lock = LockForRead();
        for (int i = 0; i < ItemCount(); ++i)
            if (!Item(i).DetailsFetched()) requests.push_back({this, i, false, m_generation});
    }
    gatherer->AddRequests(requests);
}

void TcxCustomItemProducer::QueueItemRequest(int index, bool priority)
{
    if (TcxShellItemsInfoGatherer* gatherer = RequestTarget()) gatherer->AddRequest({this, index, priority, m_generation});
}

void TcxCustomItemProducer::CancelItemRequests()
{
    if (m_gatherer) m_gatherer->ClearRequests(this);
}

void TcxCustomItemProducer::GathererDestroyed(const TcxShellItemsInfoGatherer* gatherer)
{
    if (m_gatherer == gatherer) m_gatherer = nullptr;
}

int TcxCustomItemProducer::IndexOfIdList(const TItemIDList& relative) const
{
    const auto lock = LockForRead();
    if (!m_folder) return -1;
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return m_folder->CompareIDs(0, item->RelativeIdList(), relative) == 0;
    });
    return found != m_items.end() ? int(found - m_items.begin()) : -1;
}

QString TcxCustomItemProducer::ItemInfoTip(int index) const
{
    const auto lock = LockForRead();
    if (!ShowsToolTips() || !m_folder || index < 0 || index >= ItemCount()) return {};
    return m_folder->GetInfoTip(Item(index).RelativeIdList());
}

void TcxCustomItemProducer::ProcessItemRequest(const TcxShellItemRequest& request)
{
    {
        const auto lock = LockForRead();
        // The list was made anew or reordered since the request was queued.
        if (request.Generation != m_generation || request.ItemIndex < 0 || request.ItemIndex >= ItemCount() ||
            !m_folder)
            return;
        FetchItemDetails(Item(request.ItemIndex));
    }
    ItemUpdated(request);
}

}  // namespace cx
