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
    const int column = m_sortColumn;
    // Each item's key is read once (and kept by the item); a comparison then asks the folder nothing.
    static const std::optional<TcxShellSortKey> none;
    std::vector<const std::optional<TcxShellSortKey>*> keys(m_items.size(), &none);
    if (folder && column != 0)
        for (std::size_t i = 0; i < m_items.size(); ++i) keys[i] = &m_items[i]->SortKey(*folder, column);
    std::vector<std::size_t> order(m_items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto byColumn = [&](std::size_t a, std::size_t b) {
        const TcxShellItemInfo& ia = *m_items[a];
        const TcxShellItemInfo& ib = *m_items[b];
        if (*keys[a] && *keys[b]) {
            const TcxShellSortKey& ka = **keys[a];
            const TcxShellSortKey& kb = **keys[b];
            if (ka.Number != kb.Number) return ka.Number < kb.Number ? -1 : 1;
            if (const int text = ka.Text.compare(kb.Text, Qt::CaseInsensitive); text != 0) return text;
            return folder->CompareIDs(0, ia.RelativeIdList(), ib.RelativeIdList());
        }
        return folder ? folder->CompareIDs(column, ia.RelativeIdList(), ib.RelativeIdList()) : 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int result = 0;
        if (CompareItemsHook(m_items[a]->FolderObject(), m_items[b]->FolderObject(), result)) return result < 0;
        if (m_items[a]->IsContainer() != m_items[b]->IsContainer()) return m_items[a]->IsContainer();
        const int order = byColumn(a, b);
        return m_sortDescending ? order > 0 : order < 0;
    });
    std::vector<std::unique_ptr<TcxShellItemInfo>> sorted;
    sorted.reserve(m_items.size());
    for (const std::size_t i : order) sorted.push_back(std::move(m_items[i]));
    m_items = std::move(sorted);
}

void TcxCustomItemProducer::SortBy(int column, bool descending)
{
    CancelItemRequests();
    {
        const auto lock = LockForWrite();
        m_sortColumn = std::max(0, column);
        m_sortDescending = descending;
        SortItems();
        ++m_generation;
    }
    if (RequestsDetailsInBackground()) RequestAllDetails();
}

bool TcxCustomItemProducer::Rescan()
{
    if (!m_folder) return false;
    const std::optional<std::vector<TItemIDList>> children = m_folder->EnumObjects(EnumerationFlags());
    if (!children) return false;
    ShowHourglass();
    const auto restoreCursor = qScopeGuard([] { RestoreCursorAfterHourglass(); });
    CancelItemRequests();
    std::vector<std::unique_ptr<TcxShellItemInfo>> fresh;
    for (const TItemIDList& child : *children) {
        auto item = std::make_unique<TcxShellItemInfo>(this, false, child, m_folderPidl, m_folder);
        if (!item->DisplayName().isEmpty()) fresh.push_back(std::move(item));
    }
    // Removals and additions are told one at a time, each after the list holds it, and outside
    // the lock: the owner reads the list when told.
    for (int index = 0;;) {
        std::unique_ptr<TcxShellItemInfo> gone;
        {
            const auto lock = LockForWrite();
            while (index < ItemCount()) {
                const TItemIDList& relative = m_items[std::size_t(index)]->RelativeIdList();
                const auto same = std::find_if(fresh.begin(), fresh.end(), [&](const auto& item) {
                    return m_folder->CompareIDs(0, item->RelativeIdList(), relative) == 0;
                });
                if (same == fresh.end()) break;
                fresh.erase(same);  // the item in the list keeps its details
                ++index;
            }
            if (index >= ItemCount()) break;
            gone = std::move(m_items[std::size_t(index)]);
            m_items.erase(m_items.begin() + index);
            ++m_generation;
        }
        ItemRemoved(index);
    }
    for (auto& item : fresh) {
        if (!CanAddFolder(item->FolderObject())) continue;
        FetchItemDetails(*item);
        int index = 0;
        {
            const auto lock = LockForWrite();
            m_items.push_back(std::move(item));
            index = ItemCount() - 1;
            ++m_generation;
        }
        ItemAdded(index);
    }
    return true;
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
