// The item producer: enumerates a folder, owns its items and hands their details to the worker.
#include "controls/shell/cxShellCommon_Items.h"
#include "controls/shell/cxShellCommon_Worker.h"

#include "controls/core/cxControls.h"

#include "platform/Controls.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace cx {

TcxCustomItemProducer::TcxCustomItemProducer(platform::TControl* owner) : m_owner(owner) {}

// Cancelling first bumps the listing token, so a listing under way gives up, and drops this
// producer's queued requests. Only then is the gatherer told to forget this producer, so no later
// request reaches it.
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

// The notice is posted, not sent: it is queued for the owner with the item's index as its
// parameter. With no owner it is dropped.
void TcxCustomItemProducer::PostItemUpdated(const TcxShellItemRequest& request) const
{
    if (m_owner)
        platform::PostMessage(m_owner, SCM_UPDATEITEM, std::uintptr_t(request.ItemIndex), NoticeTag());
}

void TcxCustomItemProducer::ItemsRemoved(const std::vector<int>& indexes)
{
    // Notices go from the last index to the first, so each index is still right when it is heard.
    // For example, {3, 4, 5} is told as 5, 4, 3.
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) ItemRemoved(*index);
}

void TcxCustomItemProducer::ItemsAdded(int first, int count)
{
    // Tells each index from first to first + count - 1 in rising order; a count of zero tells
    // nothing.
    for (int i = 0; i < count; ++i) ItemAdded(first + i);
}

void TcxCustomItemProducer::InitializeDetails(const IShellFolder& folder, int charWidth)
{
    // An empty folder identifier counts as on disk. Otherwise the file-system attribute decides,
    // and a failed attribute query counts as not on disk.
    const std::optional<TSFGAOF> attributes = AbsoluteAttributes(m_folderPidl, SFGAO_FILESYSTEM);
    const bool onDisk = m_folderPidl.IsEmpty() || (attributes && (*attributes & SFGAO_FILESYSTEM));
    m_details.FillColumns(charWidth, folder, onDisk);
}

void TcxCustomItemProducer::ProcessItems(const IShellFolderPtr& folder, const TItemIDList& folderPidl, int preloadCount)
{
    {
        // These fields are written under the write lock because ProduceListing reads them under
        // the read lock, possibly on the worker.
        const auto lock = LockForWrite();
        m_folder = folder;
        m_folderPidl = folderPidl;
        m_preloadCount = preloadCount;
    }
    // Columns are filled before the listing is asked for. Without a folder nothing is listed and
    // the owner just hears the current count.
    if (m_folder) InitializeDetails(*m_folder, ColumnCharWidth());
    if (m_folder) AskListing(TcxShellRequestKind::List);
    else ItemsCountChanged(ItemCount());
}

void TcxCustomItemProducer::ProcessChildFolder(const IShellFolderPtr& parent, const TItemIDList& relative,
                                               const TItemIDList& folderPidl, int preloadCount)
{
    {
        // The folder is dropped and only the parent and relative identifier are kept.
        // ProduceListing binds the child later, and ApplyListing adopts the bound folder and fills
        // its columns.
        const auto lock = LockForWrite();
        m_folder.reset();
        m_bindParent = parent;
        m_bindChild = relative;
        m_folderPidl = folderPidl;
        m_preloadCount = preloadCount;
    }
    if (parent) AskListing(TcxShellRequestKind::List);
    else ItemsCountChanged(ItemCount());
}

void TcxCustomItemProducer::FetchItemDetails(TcxShellItemInfo& item, TSHContF listFlags)
{
    // Items without a parent folder are skipped silently. The callback passes each fetched item,
    // with the flags of the listing that made it, on to ItemDetailsFetched.
    const IShellFolderPtr& folder = item.FolderObject().ParentFolder();
    if (!folder) return;
    item.FetchDetails(*folder, [this, listFlags](const TcxShellItemInfo& fetched, TcxShellItemDetails& details) {
        ItemDetailsFetched(fetched, listFlags, details);
    });
}

void TcxCustomItemProducer::AskListing(TcxShellRequestKind kind)
{
    // When a listing is already asked for, a Rescan never starts a second one, and neither does a
    // repeat of the asked kind. A different kind goes on and replaces the pending one, because the
    // new token makes the old one stale.
    if (m_listingAsked) {
        // A full listing under way already sees the folder as it is now only if it started after
        // the change: whichever is under way, one more comparison follows it.
        if (kind == TcxShellRequestKind::Rescan) m_rescanAgain = true;
        if (kind == TcxShellRequestKind::Rescan || m_askedKind == kind) return;
    }
    // fetch_add returns the old value, so adding one gives the new token. For example, 7 becomes 8
    // and the request carries 8, which any older listing no longer matches.
    const std::uint32_t token = m_listToken.fetch_add(1, std::memory_order_acq_rel) + 1;
    {
        const std::lock_guard lock(m_listingGuard);
        // A finished listing not yet applied belongs to the old token and is thrown away.
        m_listing.reset();
    }
    {
        const auto lock = LockForWrite();
        m_listFlags = EnumerationFlags();
    }
    m_listingAsked = true;
    m_askedKind = kind;
    // A full List already sees every change, so a pending follow-up rescan is no longer needed.
    if (kind == TcxShellRequestKind::List) m_rescanAgain = false;
    // The index tells the kinds apart: -1 for a List, -2 for a Sort or Rescan. The request is
    // queued with priority and carries the new token as its generation.
    const TcxShellItemRequest request{this, kind == TcxShellRequestKind::List ? -1 : -2, true, token, kind};
    TcxShellItemsInfoGatherer* gatherer = RequestTarget();
    if (gatherer && gatherer->WorkerRunning()) {
        gatherer->AddRequest(request);
        return;
    }
    // Without a worker the view lists the folder itself.
    ProduceListing(request);
    ApplyListing();
}

void TcxCustomItemProducer::ProduceListing(const TcxShellItemRequest& request)
{
    // Builds a TListing off the list lock and hands it to ApplyListing through m_listing. Items
    // are read only under the read lock and are never changed here.
    auto listing = std::make_unique<TListing>();
    listing->Kind = request.Kind;
    listing->Token = request.Generation;
    IShellFolderPtr folder;
    TItemIDList folderPidl;
    TSHContF flags = 0;
    int preload = 0, sortColumn = 0;
    bool descending = false;
    std::vector<QByteArray> current;
    std::vector<std::uint64_t> stamps;  // of the items compared; 0 where nothing is known yet
    IShellFolderPtr bindParent;
    TItemIDList bindChild;
    {
        const auto lock = LockForRead();
        // A superseded request stops before doing any work.
        if (!ListingWanted(request.Generation)) return;
        folder = m_folder;
        bindParent = m_bindParent;
        bindChild = m_bindChild;
        folderPidl = m_folderPidl;
        flags = m_listFlags;
        preload = m_preloadCount;
        sortColumn = m_sortColumn;
        descending = m_sortDescending;
        listing->BaseGeneration = m_generation;
        // For a Rescan, the identifier bytes and change stamps are copied under the lock. The slow
        // comparison with the folder then runs without holding it.
        if (request.Kind == TcxShellRequestKind::Rescan) {
            current.reserve(m_items.size());
            stamps.reserve(m_items.size());
            for (const auto& item : m_items) {
                current.push_back(item->RelativeIdList().Bytes());
                stamps.push_back(item->DetailsFetched() ? item->ChangeStamp() : 0);
            }
        }
    }
    // If binding fails, Folder stays null and FolderOnDisk false. EnumObjects is then skipped and
    // the listing is marked Failed.
    if (!folder && bindParent) {
        // The folder is bound here: a gone folder or a file fails the listing.
        folder = bindParent->BindToObject(bindChild);
        listing->Folder = folder;
        const std::optional<TSFGAOF> attributes = folder ? AbsoluteAttributes(folderPidl, SFGAO_FILESYSTEM) : std::nullopt;
        listing->FolderOnDisk = attributes && (*attributes & SFGAO_FILESYSTEM);
    }
    if (request.Kind == TcxShellRequestKind::Sort) {
        // The keys are read here, on the worker; the list is read under the lock meanwhile (the
        // GUI thread only reads it too until the order comes back).
        // A list changed meanwhile gets no order: the GUI thread asks again.
        const auto lock = LockForRead();
        if (m_generation == listing->BaseGeneration && folder) {
            std::vector<std::optional<TcxShellSortKey>> keys(m_items.size());
            std::vector<TSortEntry> entries(m_items.size());
            for (std::size_t i = 0; i < m_items.size(); ++i) {
                // The token is checked every 512 items, so a stale sort stops early without a
                // check on each item.
                if (i % 512 == 0 && !ListingWanted(request.Generation)) return;
                keys[i] = folder->GetSortKey(m_items[i]->RelativeIdList(), sortColumn);
                entries[i] = {m_items[i].get(), &keys[i]};
            }
            // The hook is never used here. Order holds the old indexes in their new places.
            listing->Order = SortOrder(entries, folder.get(), sortColumn, descending, false);
        }
    }
    const std::optional<std::vector<TItemIDList>> children =
        request.Kind == TcxShellRequestKind::Sort ? std::vector<TItemIDList>() : folder ? folder->EnumObjects(flags) : std::nullopt;
    listing->Failed = !children;
    if (children) {
        std::vector<const TItemIDList*> fresh;
        if (request.Kind == TcxShellRequestKind::Rescan) {
            // By identifier: items still there keep their place, the others go, new ones come.
            QSet<QByteArray> listed;
            listed.reserve(qsizetype(children->size()));
            for (const TItemIDList& child : *children) listed.insert(child.Bytes());
            std::vector<std::size_t> changed;
            for (std::size_t i = 0; i < current.size(); ++i) {
                // Removed indexes are collected in rising order; ApplyListing relies on this to
                // find runs of neighbours.
                if (!listed.contains(current[i])) listing->Removed.push_back(int(i));
                // An item changed in place comes anew with its details; one whose details were
                // never fetched shows what it is when they are.
                else if (stamps[i] != 0 && TcxShellItemInfo::ChangeStampOf(*folder, TItemIDList::FromBytes(current[i])) != stamps[i])
                    changed.push_back(i);
            }
            // Each changed item is rebuilt with its details fetched, and it replaces the old one
            // at the same index.
            for (const std::size_t i : changed) {
                if (!ListingWanted(request.Generation)) return;
                auto item = std::make_unique<TcxShellItemInfo>(this, false, TItemIDList::FromBytes(current[i]), folderPidl, folder);
                FetchItemDetails(*item, flags);
                listing->Updated.emplace_back(int(i), std::move(item));
            }
            // Fresh items are the listed children whose identifier bytes are not among the items
            // compared.
            const QSet<QByteArray> kept(current.begin(), current.end());
            for (const TItemIDList& child : *children)
                if (!kept.contains(child.Bytes())) fresh.push_back(&child);
        } else {
            for (const TItemIDList& child : *children) fresh.push_back(&child);
        }
        listing->Items.reserve(fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            // A newer listing was asked for: this one is of no use.
            if (i % 512 == 0 && !ListingWanted(request.Generation)) return;
            auto item = std::make_unique<TcxShellItemInfo>(this, false, *fresh[i], folderPidl, folder);
            // Items with an empty display name are left out of the listing.
            if (!item->DisplayName().isEmpty()) listing->Items.push_back(std::move(item));
        }
        if (request.Kind == TcxShellRequestKind::List) {
            // A List is sorted here without the hook; if a hook exists, ApplyListing sorts again
            // on the GUI thread.
            SortItemList(listing->Items, folder.get(), sortColumn, descending, false);
        } else if (request.Kind == TcxShellRequestKind::Rescan) {
            preload = int(listing->Items.size());  // a few new items come with their details
        }
        // For a Sort, Items is empty, so no details are fetched.
        for (int i = 0; i < preload && i < int(listing->Items.size()); ++i) FetchItemDetails(*listing->Items[std::size_t(i)], flags);
    }
    {
        const std::lock_guard lock(m_listingGuard);
        // The token is checked again under the same guard that CancelItemRequests takes after
        // bumping it. Either this check sees the new token, or the cancel clears what is stored
        // here, so a cancelled listing is never kept.
        if (!ListingWanted(request.Generation)) return;
        m_listing = std::move(listing);
    }
    // Tells the owner that a listing is waiting in m_listing.
    if (m_owner) platform::PostMessage(m_owner, SCM_LISTED, 0, NoticeTag());
}

void TcxCustomItemProducer::ApplyListing()
{
    std::unique_ptr<TListing> listing;
    {
        const std::lock_guard lock(m_listingGuard);
        listing = std::move(m_listing);
    }
    // A listing whose token was superseded is dropped, and the newer request stays marked as
    // asked.
    if (!listing || !ListingWanted(listing->Token)) return;
    m_listingAsked = false;
    if (listing->Folder) {
        {
            const auto lock = LockForWrite();
            m_folder = listing->Folder;
            m_bindParent.reset();
        }
        m_details.FillColumns(ColumnCharWidth(), *m_folder, listing->FolderOnDisk);
    }
    // The guard runs on every return below, including failure and the early returns. A rescan
    // asked for meanwhile therefore always follows.
    const auto followUp = qScopeGuard([this] {
        if (std::exchange(m_rescanAgain, false) && m_folder) AskListing(TcxShellRequestKind::Rescan);
    });
    if (listing->Failed) {
        // A folder that cannot be listed shows nothing.
        if (listing->Kind == TcxShellRequestKind::List) ItemsCountChanged(ItemCount());
        return ListingFailed();
    }
    // An application's filter and order run here, on the GUI thread.
    std::erase_if(listing->Items, [this](const auto& item) { return !CanAddFolder(item->FolderObject()); });
    if (listing->Kind == TcxShellRequestKind::Sort) {
        // The Order indexes are only valid for the list that was ordered. m_listingAsked is
        // already false here, so AskListing is not turned away.
        if (listing->BaseGeneration != m_generation || listing->Order.size() != m_items.size()) {
            // The list changed while it was ordered: ordered again.
            AskListing(TcxShellRequestKind::Sort);
            return;
        }
        ItemsReordering();
        {
            const auto lock = LockForWrite();
            std::vector<std::unique_ptr<TcxShellItemInfo>> sorted;
            sorted.reserve(m_items.size());
            // Each old index is moved to its new place; bumping the generation below makes queued
            // detail requests with old indexes stale.
            for (const std::size_t i : listing->Order) sorted.push_back(std::move(m_items[i]));
            m_items = std::move(sorted);
            ++m_generation;
        }
        ItemsReordered();
    } else if (listing->Kind == TcxShellRequestKind::List) {
        {
            const auto lock = LockForWrite();
            m_items = std::move(listing->Items);
            // A compare hook runs only here, under the write lock on the GUI thread.
            if (HasCompareHook()) SortItems();
            ++m_generation;
        }
        ItemsCountChanged(ItemCount());
    } else {
        // Setting m_rescanAgain lets the scope guard ask for a new comparison on return.
        if (listing->BaseGeneration != m_generation) {
            // The list changed since it was compared: compare again.
            m_rescanAgain = true;
            return;
        }
        // Changed in place first: the indexes are those of the list compared.
        if (!listing->Updated.empty()) {
            std::vector<int> updated;
            {
                const auto lock = LockForWrite();
                for (auto& [index, item] : listing->Updated) {
                    // The generation still matches the one compared, so each index points at the
                    // same item that was compared.
                    m_items[std::size_t(index)] = std::move(item);
                    updated.push_back(index);
                }
            }
            ItemsUpdated(updated);
        }
        if (!listing->Removed.empty()) {
            // Each run of neighbours goes on its own, the last first, and is told at once: whoever
            // hears of it finds the rows before it where they were, as the view still shows them.
            const std::vector<int>& removed = listing->Removed;
            // Runs are taken from the end. For removed {2, 3, 7, 8, 9}, items 7–9 are erased and
            // told as 9, 8, 7, then 2–3 as 3, 2. Each run gets its own generation.
            for (std::size_t last = removed.size(); last > 0;) {
                std::size_t first = last - 1;
                while (first > 0 && removed[first - 1] == removed[first] - 1) --first;
                {
                    const auto lock = LockForWrite();
                    m_items.erase(m_items.begin() + removed[first], m_items.begin() + removed[last - 1] + 1);
                    ++m_generation;
                }
                ItemsRemoved(std::vector<int>(removed.begin() + std::ptrdiff_t(first), removed.begin() + std::ptrdiff_t(last)));
                last = first;
            }
        }
        if (!listing->Items.empty()) {
            int first = 0;
            {
                const auto lock = LockForWrite();
                // New items go at the end of the list, unsorted, and are told from the old count
                // upward.
                first = ItemCount();
                for (auto& item : listing->Items) m_items.push_back(std::move(item));
                ++m_generation;
            }
            ItemsAdded(first, ItemCount() - first);
        }
    }
    if (RequestsDetailsInBackground()) RequestAllDetails();
}

void TcxCustomItemProducer::SortItems()
{
    // Callers hold the write lock; unlike a listing, this sort consults the compare hook.
    SortItemList(m_items, m_folder.get(), m_sortColumn, m_sortDescending, true);
}

void TcxCustomItemProducer::SortItemList(std::vector<std::unique_ptr<TcxShellItemInfo>>& items, const IShellFolder* folder,
                                         int column, bool descending, bool useHook) const
{
    // Each item's key is read once (and kept by the item); a comparison then asks the folder nothing.
    static const std::optional<TcxShellSortKey> none;
    std::vector<TSortEntry> entries(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        entries[i] = {items[i].get(), folder && column != 0 ? &items[i]->SortKey(*folder, column) : &none};
    const std::vector<std::size_t> order = SortOrder(entries, folder, column, descending, useHook);
    std::vector<std::unique_ptr<TcxShellItemInfo>> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

std::vector<std::size_t> TcxCustomItemProducer::SortOrder(const std::vector<TSortEntry>& entries, const IShellFolder* folder,
                                                          int column, bool descending, bool useHook) const
{
    // Indexes are sorted instead of items, so the order can be worked out while the list itself
    // stays put. Stable sorting keeps equal items in their current order.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto byColumn = [&](std::size_t a, std::size_t b) {
        const TcxShellItemInfo& ia = *entries[a].Item;
        const TcxShellItemInfo& ib = *entries[b].Item;
        // When both keys are known, the number is compared first, then the text without regard to
        // case, and then CompareIDs column 0 breaks ties. Otherwise CompareIDs on the column
        // decides, and with no folder everything is equal.
        if (*entries[a].Key && *entries[b].Key) {
            const TcxShellSortKey& ka = **entries[a].Key;
            const TcxShellSortKey& kb = **entries[b].Key;
            if (ka.Number != kb.Number) return ka.Number < kb.Number ? -1 : 1;
            if (const int text = ka.Text.compare(kb.Text, Qt::CaseInsensitive); text != 0) return text;
            return folder->CompareIDs(0, ia.RelativeIdList(), ib.RelativeIdList());
        }
        return folder ? folder->CompareIDs(column, ia.RelativeIdList(), ib.RelativeIdList()) : 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const TcxShellItemInfo& ia = *entries[a].Item;
        const TcxShellItemInfo& ib = *entries[b].Item;
        int result = 0;
        // A hook that returns true has decided the order itself, with a negative result meaning a
        // comes first.
        if (useHook && CompareItemsHook(ia.FolderObject(), ib.FolderObject(), result)) return result < 0;
        // Containers come before other items in both directions; descending reverses only the
        // column comparison.
        if (ia.IsContainer() != ib.IsContainer()) return ia.IsContainer();
        const int order = byColumn(a, b);
        return descending ? order > 0 : order < 0;
    });
    return order;
}

bool TcxCustomItemProducer::SortBy(int column, bool descending)
{
    TcxShellItemsInfoGatherer* gatherer = RequestTarget();
    // With no hook and a running worker, a positive column is sorted on the worker, and false
    // means the new order arrives later. Any other case sorts now and returns true.
    if (column > 0 && !HasCompareHook() && m_folder && gatherer && gatherer->WorkerRunning()) {
        {
            const auto lock = LockForWrite();
            m_sortColumn = column;
            m_sortDescending = descending;
        }
        // A full listing under way comes in the new order; a comparison under way follows the sort.
        if (m_listingAsked && m_askedKind == TcxShellRequestKind::List) {
            m_listingAsked = false;
            AskListing(TcxShellRequestKind::List);
            return false;
        }
        // The Sort's new token makes a pending Rescan stale, so the rescan is asked for again
        // after the Sort is applied.
        if (m_listingAsked && m_askedKind == TcxShellRequestKind::Rescan) m_rescanAgain = true;
        m_listingAsked = false;
        AskListing(TcxShellRequestKind::Sort);
        return false;
    }
    // The synchronous path cancels whatever is pending. It remembers whether a listing was asked
    // for, and the guard asks for the same kind again when this method returns.
    const bool relist = std::exchange(m_listingAsked, false);
    CancelItemRequests();
    // A listing under way was dropped: it is asked for again and sorted the new way.
    const auto listAgain = qScopeGuard([&] {
        if (relist) AskListing(m_askedKind);
    });
    {
        const auto lock = LockForWrite();
        // A negative column is clamped to 0, which sorts by CompareIDs alone.
        m_sortColumn = std::max(0, column);
        m_sortDescending = descending;
        SortItems();
        ++m_generation;
    }
    if (RequestsDetailsInBackground()) RequestAllDetails();
    return true;
}

void TcxCustomItemProducer::Rescan()
{
    // Only a bound folder can be rescanned; a child folder still waiting to be bound cannot.
    if (m_folder) AskListing(TcxShellRequestKind::Rescan);
}

void TcxCustomItemProducer::ClearItems()
{
    CancelItemRequests();
    // The follow-up flags are cleared before the list, so a listing applied later starts nothing
    // on its own.
    m_listingAsked = m_rescanAgain = false;
    const auto lock = LockForWrite();
    m_items.clear();
    ++m_generation;
    m_folder.reset();
    m_bindParent.reset();
    m_folderPidl = TItemIDList();
}

TcxShellItemsInfoGatherer* TcxCustomItemProducer::RequestTarget()
{
    TcxShellItemsInfoGatherer* gatherer = InfoGatherer();
    // When the gatherer changes, the old one forgets this producer. A null InfoGatherer leaves
    // m_gatherer as it is but returns null.
    if (gatherer && m_gatherer != gatherer) {
        if (m_gatherer) m_gatherer->ForgetProducer(this);
        m_gatherer = gatherer;
    }
    return gatherer;
}

void TcxCustomItemProducer::RequestAllDetails()
{
    // One request walks the list in the worker: a folder of many items costs the GUI thread nothing.
    if (TcxShellItemsInfoGatherer* gatherer = RequestTarget(); gatherer && ItemCount() > 0)
        gatherer->AddRequest({this, 0, false, m_generation, TcxShellRequestKind::Sweep});
}

void TcxCustomItemProducer::QueueItemRequest(int index, bool priority)
{
    // The request carries the current generation, so it is dropped if the list changes before it
    // runs.
    if (TcxShellItemsInfoGatherer* gatherer = RequestTarget()) gatherer->AddRequest({this, index, priority, m_generation});
}

void TcxCustomItemProducer::CancelItemRequests()
{
    // A listing under way gives up at its next look, so that clearing does not wait for it.
    m_listToken.fetch_add(1, std::memory_order_acq_rel);
    // Any finished listing not yet applied is discarded as well.
    if (m_gatherer) m_gatherer->ClearRequests(this);
    const std::lock_guard lock(m_listingGuard);
    m_listing.reset();
}

void TcxCustomItemProducer::GathererDestroyed(const TcxShellItemsInfoGatherer* gatherer)
{
    // Clearing the pointer keeps the destructor and later requests from reaching a gatherer that
    // is gone.
    if (m_gatherer == gatherer) m_gatherer = nullptr;
}

int TcxCustomItemProducer::IndexOfIdList(const TItemIDList& relative) const
{
    const auto lock = LockForRead();
    if (!m_folder) return -1;
    // A linear search in which CompareIDs column 0 returning zero counts as a match. The result is
    // -1 when there is no folder or no match.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return m_folder->CompareIDs(0, item->RelativeIdList(), relative) == 0;
    });
    return found != m_items.end() ? int(found - m_items.begin()) : -1;
}

QString TcxCustomItemProducer::ItemInfoTip(int index)
{
    {
        const auto lock = LockForRead();
        if (!ShowsToolTips() || !m_folder || index < 0 || index >= ItemCount()) return {};
        // A tip is returned only once details are fetched. Otherwise a priority request is queued
        // after the lock is released, and an empty string is returned for now.
        if (Item(index).DetailsFetched()) return Item(index).InfoTip();
    }
    QueueItemRequest(index, true);
    return {};
}

std::optional<TcxShellItemRequest> TcxCustomItemProducer::ProcessItemRequest(const TcxShellItemRequest& request)
{
    if (request.Kind == TcxShellRequestKind::Sweep) {
        // Each call handles one slice. The returned request carries the rest of the sweep from the
        // next index, without priority, and no request is returned once the sweep ends or goes
        // stale.
        const int next = SweepDetails(request);
        if (next < 0) return std::nullopt;
        TcxShellItemRequest rest = request;
        rest.ItemIndex = next;
        rest.Priority = false;
        return rest;
    }
    // All kinds other than Sweep and Details are listings.
    if (request.Kind != TcxShellRequestKind::Details) {
        ProduceListing(request);
        return std::nullopt;
    }
    {
        const auto lock = LockForRead();
        // The list was made anew or reordered since the request was queued.
        if (request.Generation != m_generation || request.ItemIndex < 0 || request.ItemIndex >= ItemCount() ||
            !m_folder)
            return std::nullopt;
        FetchItemDetails(Item(request.ItemIndex), m_listFlags);
    }
    // The update is announced only after the read lock is released.
    ItemUpdated(request);
    return std::nullopt;
}

int TcxCustomItemProducer::SweepDetails(const TcxShellItemRequest& request)
{
    // A slice is a few items or a few milliseconds, whichever ends first: the list lock is never
    // held long against the GUI thread, and requests of items on screen wait little.
    constexpr int kSliceItems = 64;
    // 2,000,000 ns is 2 ms. The clock is checked only after an item is fetched, so a slice fetches
    // at least one item.
    constexpr qint64 kSliceNs = 2'000'000;
    std::vector<int> fetched;
    int next = -1;
    {
        const auto lock = LockForRead();
        if (request.Generation != m_generation || !m_folder) return -1;
        QElapsedTimer clock;
        clock.start();
        // The -2 index never reaches a sweep, but a negative start is still clamped to 0.
        int index = std::max(0, request.ItemIndex);
        for (; index < ItemCount() && int(fetched.size()) < kSliceItems; ++index) {
            TcxShellItemInfo& item = Item(index);
            // Items that already have details are skipped and do not count toward the slice.
            if (item.DetailsFetched()) continue;
            FetchItemDetails(item, m_listFlags);
            fetched.push_back(index);
            if (clock.nsecsElapsed() > kSliceNs) {
                // Breaking skips the loop's own increment, so it is done here to resume after the
                // item just fetched.
                ++index;
                break;
            }
        }
        // next stays -1 once the end is reached, which ends the sweep.
        if (index < ItemCount()) next = index;
    }
    // Notices are sent after the lock is released, each with the generation the sweep ran under.
    for (const int index : fetched) ItemUpdated({this, index, false, request.Generation});
    return next;
}

}  // namespace cx
