// The model behind the shell views: the root a view starts at, the record of one enumerated item,
// the folder object handed to applications, the detail columns, the producer that enumerates a
// folder and owns its items, and the views' published options.
//
// Threads: a producer's items are read by the GUI thread and by the item-information worker
// (cxShellCommon_Worker.h) under the producer's list lock; the worker completes an item's details
// while the GUI thread may read the item. An item's details change hands through an atomic state
// (none, fetching, fetched): only the thread that moved it from none to fetching writes them, and
// the others read them only once the state says fetched.
#pragma once

#include "controls/shell/cxShellCommon_Folder.h"
#include "controls/shell/cxShellCommon_IdList.h"

#include "platform/Classes.h"
#include "platform/Messages.h"

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

namespace platform {
class TControl;
}

namespace cx {

class TcxCustomItemProducer;
class TcxShellItemsInfoGatherer;

// ---- messages to a view ----------------------------------------------------------------------

inline constexpr platform::TMessageKind SCM_SETCOUNT{0xB13B, "shell items counted"};
// WParam: the item's index. The notice may come after the GUI thread refilled or sorted the list:
// a view then refreshes whatever row stands at that index now, from the list as it is.
inline constexpr platform::TMessageKind SCM_UPDATEITEM{0xB13C, "shell item details fetched"};
inline constexpr platform::TMessageKind SCM_REMOVEITEM{0xB13E, "shell item removed"};
inline constexpr platform::TMessageKind SCM_ADDITEM{0xB13F, "shell item added"};
inline constexpr platform::TMessageKind SCM_OPTIONSCHANGED{0xB140, "shell options changed"};
// The worker listed a folder: the producer applies it (LParam: the producer's notice tag).
inline constexpr platform::TMessageKind SCM_LISTED{0xB141, "shell folder listed"};

// ---- the root --------------------------------------------------------------------------------

enum TcxBrowseFolder {
    bfAltStartup, bfBitBucket, bfCommonDesktopDirectory, bfCommonDocuments, bfCommonFavorites, bfCommonPrograms,
    bfCommonStartMenu, bfCommonStartup, bfCommonTemplates, bfControls, bfDesktop, bfDesktopDirectory, bfDrives,
    bfPrinters, bfFavorites, bfFonts, bfHistory, bfMyMusic, bfMyPictures, bfNetHood, bfProfile, bfProgramFiles,
    bfPrograms, bfRecent, bfStartMenu, bfStartUp, bfTemplates, bfCustomPath
};
// The special-folder number a value selects; -1 for bfCustomPath.
int BrowseFolderCsidl(TcxBrowseFolder folder);

// The folder object of an item: its absolute identifier, its last item and its parent folder.
class TcxShellFolder {
public:
    // Binds the parent folder through the desktop.
    explicit TcxShellFolder(const TItemIDList& absolute);
    // With the parent folder at hand (an item's producer has it).
    TcxShellFolder(const TItemIDList& absolute, IShellFolderPtr parentFolder);

    const TItemIDList& AbsoluteIdList() const { return m_absolute; }
    const TItemIDList& RelativeIdList() const { return m_relative; }
    const IShellFolderPtr& ParentFolder() const { return m_parentFolder; }  // nullptr when it cannot be bound

private:
    TItemIDList m_absolute;
    TItemIDList m_relative;
    IShellFolderPtr m_parentFolder;
};

class TcxCustomShellRoot : public platform::TPersistent {
    PLATFORM_CLASS(TcxCustomShellRoot, platform::TPersistent)
public:
    explicit TcxCustomShellRoot(platform::TPersistent* owner = nullptr);
    ~TcxCustomShellRoot() override;

    TcxBrowseFolder BrowseFolder() const { return m_browseFolder; }
    // Resolves the root anew (also when the value is unchanged but nothing is resolved yet). A
    // folder that cannot be opened raises EcxShellError and keeps the previous value and folder.
    void SetBrowseFolder(TcxBrowseFolder value);
    const QString& CustomPath() const { return m_customPath; }
    // Resolves only while BrowseFolder is bfCustomPath; failures as SetBrowseFolder.
    void SetCustomPath(const QString& value);

    // Finds the folder the properties name (nothing while already resolving). Outside a property
    // change a folder that cannot be opened leaves the root unresolved.
    virtual void ResolveRoot();
    // Roots the view at an absolute identifier; one that names no folder (nil, gone, a file)
    // leaves the root as it was and answers false.
    bool AssignRootPidl(const TItemIDList& pidl);
    // Assign without OnRootChange.
    void AssignWithoutNotify(const platform::TPersistent* source);
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    platform::TPersistent* GetOwner() const override { return m_owner; }

    bool IsValid() const { return m_isResolved; }
    const IShellFolderPtr& ShellFolder() const { return m_rootFolder; }  // nullptr while unresolved
    const TItemIDList& Pidl() const { return m_rootIdList; }             // nil while unresolved
    TSFGAOF Attributes() const { return m_rootAttributes; }
    const TcxShellFolder* FolderObject() const { return m_rootFolderObject.get(); }
    // The root's parsing name (its path for a folder on disk); empty without a root.
    QString RootParsingName() const;

    platform::TNotifyEvent OnRootChange;  // bound by the owning view

protected:
    // The root changed: the base part makes the folder object anew.
    virtual void RootResolved();
    void NotifyRootChange();

private:
    void ClearRoot();
    // Resolves after a property change; on failure puts `restore` back, resolves that, and raises.
    void ResolveChanged(const std::function<void()>& restore);

    platform::TPersistent* m_owner;
    TcxBrowseFolder m_browseFolder = bfDesktop;
    QString m_customPath;
    IShellFolderPtr m_rootFolder;
    TItemIDList m_rootIdList;
    bool m_isResolved = false;
    TSFGAOF m_rootAttributes = 0;
    std::unique_ptr<TcxShellFolder> m_rootFolderObject;
    bool m_resolving = false;
    int m_changeDepth = 0;
    bool m_silentAssign = false;
};

// ---- items -----------------------------------------------------------------------------------

// What an item's details are; before they are fetched, what the item knows from its creation.
struct TcxShellItemDetails {
    bool IsFileSystemItem = false;
    bool IsHiddenItem = false;
    bool IsSharedItem = false;
    bool IsShortcut = false;
    bool IsRemovableItem = false;
    bool AcceptsDrops = false;
    bool Renamable = false;
    bool HasChildFolders = false;  // whether a tree shows an expand button
    int SysIconIndex = 0;
    int SysOpenIconIndex = 0;
    QString TypeName;
    QStringList DetailTexts;  // the list's detail columns after the name
    // What changes when the item is changed in place (its size, time or mode on disk); 0 for an
    // item with nothing on disk to look at.
    std::uint64_t ChangeStamp = 0;
    QString InfoTip;  // the folder's description of the item (its tool tip)
};

class TcxShellDetails;

class TcxShellItemInfo {
public:
    // A placeholder item shows " " with the file icon and asks its folder nothing.
    TcxShellItemInfo(TcxCustomItemProducer* producer, bool placeholder, const TItemIDList& relative,
                     const TItemIDList& folderPidl, const IShellFolderPtr& folder);
    TcxShellItemInfo(const TcxShellItemInfo&) = delete;
    TcxShellItemInfo& operator=(const TcxShellItemInfo&) = delete;

    // Fixed at creation (and by ReplaceIdList, under the producer's write lock).
    TcxCustomItemProducer* OwningProducer() const { return m_producer; }
    const TItemIDList& RelativeIdList() const { return m_relative; }
    const TItemIDList& AbsoluteIdList() const { return m_absolute; }
    const TcxShellFolder& FolderObject() const { return *m_folderObject; }
    const QString& DisplayName() const { return m_displayName; }
    bool IsContainer() const { return m_isContainer; }

    // The details: fetched ones once DetailsFetched, else those known from creation.
    bool DetailsFetched() const;
    bool FetchingDetails() const;
    TcxShellItemDetails Details() const;
    bool IsFileSystemItem() const { return Published().IsFileSystemItem; }
    bool IsHiddenItem() const { return Published().IsHiddenItem; }
    bool IsSharedItem() const { return Published().IsSharedItem; }
    bool IsShortcut() const { return Published().IsShortcut; }
    // SFGAO_LINK and SFGAO_SHARE as the item has them: what its icon's overlay shows.
    TSFGAOF OverlayAttributes() const { return (IsShortcut() ? SFGAO_LINK : 0) | (IsSharedItem() ? SFGAO_SHARE : 0); }
    bool IsRemovableItem() const { return Published().IsRemovableItem; }
    bool AcceptsDrops() const { return Published().AcceptsDrops; }
    bool Renamable() const { return Published().Renamable; }
    bool HasChildFolders() const { return Published().HasChildFolders; }
    int SysIconIndex() const { return Published().SysIconIndex; }
    int SysOpenIconIndex() const { return Published().SysOpenIconIndex; }
    std::uint64_t ChangeStamp() const { return Published().ChangeStamp; }
    // The item's stamp as it is on disk now (any thread: it reads the disk).
    static std::uint64_t ChangeStampOf(const IShellFolder& folder, const TItemIDList& relative);

    // Asks the folder for the details unless they are fetched or being fetched by another thread
    // (then it returns at once). `complete` may add to the details before they are published.
    using TCompleteDetails = std::function<void(const TcxShellItemInfo& item, TcxShellItemDetails& details)>;
    void FetchDetails(const IShellFolder& folder, const TCompleteDetails& complete = {});
    // The tree's expand button: whether the item lists anything with the flags.
    void UpdateHasChildFolders(const IShellFolder& folder, TSHContF flags, TcxShellItemDetails& details) const;

    const QStringList& DetailTexts() const { return Published().DetailTexts; }
    const QString& InfoTip() const { return Published().InfoTip; }
    // The texts of the detail columns after the name (any thread: it reads the disk).
    static QStringList DetailTextsOf(const IShellFolder& folder, const TItemIDList& relative,
                                     const TcxShellDetails& columns, bool isFileSystemItem);
    QString ToolTipText;

    // The item's key in a column (the folder's, read once and kept for later sorts by the same
    // column; nullopt when the folder has none). Only under the producer's write lock.
    const std::optional<TcxShellSortKey>& SortKey(const IShellFolder& folder, int column);

    // After a rename: the item takes the new identifier; its details are to be fetched again. Only
    // under the producer's write lock.
    void ReplaceIdList(const IShellFolder& folder, const TItemIDList& folderPidl, const TItemIDList& relative);

private:
    enum TState : std::uint8_t { sNone, sFetching, sFetched };
    void Prepare(const IShellFolder& folder);
    const TcxShellItemDetails& Published() const;

    TcxCustomItemProducer* m_producer;
    TItemIDList m_relative;
    TItemIDList m_absolute;
    std::unique_ptr<TcxShellFolder> m_folderObject;
    QString m_displayName;
    bool m_isContainer = false;
    TcxShellItemDetails m_prepared;  // known from creation
    TcxShellItemDetails m_fetched;   // written only by the thread that set sFetching
    std::atomic<std::uint8_t> m_state{sNone};
    std::optional<TcxShellSortKey> m_sortKey;
    int m_sortKeyColumn = -1;
};

// ---- detail columns --------------------------------------------------------------------------

struct TcxDetailItem {
    QString Caption;
    int ColumnWidth = 0;  // pixels
    platform::TAlignment ColumnAlignment = platform::taLeftJustify;
    int ColumnId = 0;  // the folder's column number; 0 is the name
};

class TcxShellDetails {
public:
    void AddColumn(const TcxDetailItem& column) { m_columns.push_back(column); }
    void ClearColumns() { m_columns.clear(); }
    int ColumnCount() const { return int(m_columns.size()); }
    const TcxDetailItem& ColumnAt(int index) const { return m_columns[std::size_t(index)]; }
    // The folder's own columns shown by default; without those, "Name", and for a folder on disk
    // also "Size", "Type" and "Modified". Widths are in characters of `charWidth` pixels.
    void FillColumns(int charWidth, const IShellFolder& folder, bool isFileSystemFolder);

private:
    std::vector<TcxDetailItem> m_columns;
};

// ---- the producer ----------------------------------------------------------------------------

// What the worker is asked: an item's details, the whole folder listed (names first), the
// folder listed again and compared with the list, or the details of every item still without
// them, from an index on (a sweep takes a slice at a time and queues the rest behind what is
// queued, so that items coming on screen go first), or the order of the list by a detail column.
enum class TcxShellRequestKind : std::uint8_t { Details, List, Rescan, Sweep, Sort };

// A request for the worker: an item of a producer's list of one generation (for a sweep, the
// first index it looks at); for a listing, the index is -1 (List) or -2 (Rescan) and the
// generation is the listing's token.
struct TcxShellItemRequest {
    TcxCustomItemProducer* Producer = nullptr;
    int ItemIndex = -1;
    bool Priority = false;  // the item is on screen
    std::uint32_t Generation = 0;
    TcxShellRequestKind Kind = TcxShellRequestKind::Details;
};

// Enumerates a folder and owns its items. A derived producer's destructor calls
// CancelItemRequests() first, so that the worker is done with it before its parts go.
class TcxCustomItemProducer {
public:
    explicit TcxCustomItemProducer(platform::TControl* owner);
    virtual ~TcxCustomItemProducer();
    TcxCustomItemProducer(const TcxCustomItemProducer&) = delete;
    TcxCustomItemProducer& operator=(const TcxCustomItemProducer&) = delete;

    platform::TControl* OwnerControl() const { return m_owner; }
    const TcxShellDetails& DetailColumns() const { return m_details; }
    const IShellFolderPtr& ShellFolder() const { return m_folder; }  // SourceFolder
    const TItemIDList& FolderPidl() const { return m_folderPidl; }   // SourceIdList

    // The list, read and changed under the list lock.
    std::shared_lock<std::shared_mutex> LockForRead() const { return std::shared_lock(m_listGuard); }
    std::unique_lock<std::shared_mutex> LockForWrite() { return std::unique_lock(m_listGuard); }
    int ItemCount() const { return int(m_items.size()); }
    TcxShellItemInfo& Item(int index) const { return *m_items[std::size_t(index)]; }

    // Shows a folder: its columns at once; its items are listed by the worker (the first
    // `preloadCount` with their details) and arrive through ApplyListing, with ItemsCountChanged;
    // then, when the producer wants them, the others' details are fetched by the worker.
    void ProcessItems(const IShellFolderPtr& folder, const TItemIDList& folderPidl, int preloadCount);
    // As ProcessItems for a child of a folder, which the worker binds (ShellFolder() is nullptr
    // until the listing is applied); one that cannot be bound fails as a listing does.
    void ProcessChildFolder(const IShellFolderPtr& parent, const TItemIDList& relative, const TItemIDList& folderPidl,
                            int preloadCount);
    void ClearItems();
    void RequestAllDetails();
    void QueueItemRequest(int index, bool priority);
    void CancelItemRequests();
    // The index of the item the relative identifier names; -1 when none.
    int IndexOfIdList(const TItemIDList& relative) const;
    // The item's tool tip as the worker gathered it with the details; empty (and the details
    // asked for first) while they are not fetched: the disk is not read here.
    QString ItemInfoTip(int index);

    // The column the items are ordered by (0: the name) and its direction; containers stay first.
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_sortDescending; }
    // Orders the list anew: a new generation, the details still missing asked for again. By the
    // name (or an application's order) at once: true, and the caller shows the new order. By a
    // detail column, whose keys are on disk, the worker finds the order and ApplyListing applies
    // it between ItemsReordering and ItemsReordered: false.
    bool SortBy(int column, bool descending);
    // Lists the folder anew in the worker, which compares it with the list; ApplyListing then
    // merges: items still there keep their place and details, those changed in place take their
    // new details (ItemsUpdated), the others go (ItemsRemoved), new ones are appended (ItemsAdded).
    // A rescan asked while one is under way runs once more after it.
    void Rescan();
    // Takes what the worker listed (the owner's answer to SCM_LISTED; GUI thread). A listing of
    // an older request, or a comparison with a list changed since, is dropped (the latter asked anew).
    void ApplyListing();
    // A listing was asked for and is not applied yet.
    bool ListingPending() const { return m_listingAsked; }

    // The worker's call for one request (on the worker thread): fetches the item's details
    // unless the list changed since, then tells the view; or lists the folder. Answers what is
    // left of a sweep, to be queued behind the others.
    std::optional<TcxShellItemRequest> ProcessItemRequest(const TcxShellItemRequest& request);
    // The gatherer the requests went to is going.
    void GathererDestroyed(const TcxShellItemsInfoGatherer* gatherer);

protected:
    virtual bool RequestsDetailsInBackground() const = 0;
    virtual bool CanAddFolder(const TcxShellFolder& folder) { return true; }
    // Decides the order of two items (true) or leaves it to the default (false).
    virtual bool CompareItemsHook(const TcxShellFolder& a, const TcxShellFolder& b, int& result) const { return false; }
    // Containers first, then by the sort column (the folder's keys when it has them), then the
    // folder's order of names. GUI thread, under the write lock.
    void SortItems();
    virtual TSHContF EnumerationFlags() const = 0;
    virtual TcxShellItemsInfoGatherer* InfoGatherer() const = 0;
    virtual bool ShowsToolTips() const = 0;
    // Adds to an item's details before they are published (any thread). The flags are those the
    // folder was listed with: the options themselves belong to the GUI thread.
    virtual void ItemDetailsFetched(const TcxShellItemInfo& item, TSHContF listFlags, TcxShellItemDetails& details) {}
    virtual void InitializeDetails(const IShellFolder& folder, int charWidth);
    // Pixels of one character of the detail columns.
    virtual int ColumnCharWidth() const { return 8; }
    virtual void ItemsCountChanged(int count);  // sends SCM_SETCOUNT
    // The worker fetched a request's details (worker thread, outside the list lock).
    virtual void ItemUpdated(const TcxShellItemRequest& request) = 0;
    virtual void ItemRemoved(int index);  // sends SCM_REMOVEITEM
    virtual void ItemAdded(int index);    // sends SCM_ADDITEM
    // Items the list no longer holds (their former indexes, ascending); by default ItemRemoved
    // for each from the last.
    virtual void ItemsRemoved(const std::vector<int>& indexes);
    // Items appended at the end; by default ItemAdded for each.
    virtual void ItemsAdded(int first, int count);
    // Items changed in place, with their details fetched anew (their indexes, ascending).
    virtual void ItemsUpdated(const std::vector<int>& indexes) {}
    // The order the worker found is about to be applied, and was applied (a new generation).
    virtual void ItemsReordering() {}
    virtual void ItemsReordered() {}
    // The folder could not be listed (it went, or cannot be read); the items stay.
    virtual void ListingFailed() {}
    // Tells the owner's SCM_LISTED and SCM_UPDATEITEM which producer they are for.
    virtual std::intptr_t NoticeTag() const { return 0; }
    // Whether SortItems asks CompareItemsHook (an application's order: applied on the GUI thread).
    virtual bool HasCompareHook() const { return false; }

    // Posts SCM_UPDATEITEM for a request to the owner (any thread).
    void PostItemUpdated(const TcxShellItemRequest& request) const;
    // The details of an item, with ItemDetailsFetched completing them.
    void FetchItemDetails(TcxShellItemInfo& item, TSHContF listFlags);
    TcxShellDetails& MutableDetailColumns() { return m_details; }

private:
    // What the worker listed for the GUI thread to apply.
    struct TListing {
        TcxShellRequestKind Kind = TcxShellRequestKind::List;
        std::uint32_t Token = 0;
        std::uint32_t BaseGeneration = 0;  // the list a comparison was made against
        bool Failed = false;
        IShellFolderPtr Folder;  // bound by the worker, and whether it is on disk
        bool FolderOnDisk = false;
        std::vector<std::unique_ptr<TcxShellItemInfo>> Items;  // the whole list, or the new items
        std::vector<int> Removed;                               // ascending
        // Items changed in place (ascending indexes of the list compared) and their new records.
        std::vector<std::pair<int, std::unique_ptr<TcxShellItemInfo>>> Updated;
        std::vector<std::size_t> Order;  // a sort: the indexes of the list compared, in their new order
    };
    void SendToOwner(const platform::TMessageKind& kind, std::uintptr_t wParam) const;
    void AskListing(TcxShellRequestKind kind);
    // Worker thread: lists the folder for a request unless a newer one was asked for since.
    void ProduceListing(const TcxShellItemRequest& request);
    // Worker thread: fetches a slice of a sweep; answers the index the rest starts at (-1: none).
    int SweepDetails(const TcxShellItemRequest& request);
    bool ListingWanted(std::uint32_t token) const { return m_listToken.load(std::memory_order_acquire) == token; }
    // Orders items: containers first, then by the column (with the application's order when asked).
    void SortItemList(std::vector<std::unique_ptr<TcxShellItemInfo>>& items, const IShellFolder* folder, int column,
                      bool descending, bool useHook) const;
    // The order of items by their kinds, identifiers and keys in a column (nullptr: none): the
    // indexes, in order.
    struct TSortEntry {
        const TcxShellItemInfo* Item;
        const std::optional<TcxShellSortKey>* Key;
    };
    std::vector<std::size_t> SortOrder(const std::vector<TSortEntry>& entries, const IShellFolder* folder, int column,
                                       bool descending, bool useHook) const;
    // The gatherer requests go to, remembered so that they can be cancelled without asking again.
    TcxShellItemsInfoGatherer* RequestTarget();

    platform::TControl* m_owner;
    TcxShellDetails m_details;
    std::vector<std::unique_ptr<TcxShellItemInfo>> m_items;
    mutable std::shared_mutex m_listGuard;
    IShellFolderPtr m_folder;
    TItemIDList m_folderPidl;
    IShellFolderPtr m_bindParent;  // the worker binds m_bindChild of it (under the list lock)
    TItemIDList m_bindChild;
    std::uint32_t m_generation = 0;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
    TcxShellItemsInfoGatherer* m_gatherer = nullptr;  // where requests went, GUI thread
    // Listing: the token of the listing wanted (a worker on an older one gives up), what the
    // worker finished, and on the GUI thread whether one is asked for and another is to follow.
    std::atomic<std::uint32_t> m_listToken{0};
    mutable std::mutex m_listingGuard;
    std::unique_ptr<TListing> m_listing;
    TSHContF m_listFlags = 0;  // under the list lock
    int m_preloadCount = 0;    // under the list lock
    bool m_listingAsked = false;
    TcxShellRequestKind m_askedKind = TcxShellRequestKind::List;
    bool m_rescanAgain = false;
};

// ---- options ---------------------------------------------------------------------------------

class TcxShellOptions : public platform::TPersistent {
    PLATFORM_CLASS(TcxShellOptions, platform::TPersistent)
public:
    explicit TcxShellOptions(platform::TControl* owner = nullptr);

    bool ShowFolders() const { return m_showFolders; }
    void SetShowFolders(bool value);
    bool ShowNonFolders() const { return m_showNonFolders; }
    void SetShowNonFolders(bool value);
    bool ShowHidden() const { return m_showHidden; }
    void SetShowHidden(bool value);
    bool ContextMenus() const { return m_contextMenus; }
    void SetContextMenus(bool value) { m_contextMenus = value; }
    bool TrackShellChanges() const { return m_trackShellChanges; }
    void SetTrackShellChanges(bool value) { m_trackShellChanges = value; }
    bool ShowToolTip() const { return m_showToolTip; }
    void SetShowToolTip(bool value);  // fires OnToolTipOptionChange on a change

    TSHContF ShellEnumFlags() const;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    platform::TNotifyEvent OnToolTipOptionChange;

protected:
    // Sends SCM_OPTIONSCHANGED to the owner.
    void NotifyOptionsChanged();

private:
    platform::TControl* m_owner;
    bool m_showFolders = true;
    bool m_showNonFolders = true;
    bool m_showHidden = false;
    bool m_contextMenus = true;
    bool m_trackShellChanges = true;
    bool m_showToolTip = true;
};

class TcxShellListViewOptions : public TcxShellOptions {
    PLATFORM_CLASS(TcxShellListViewOptions, TcxShellOptions)
public:
    using TcxShellOptions::TcxShellOptions;

    bool AutoExecute() const { return m_autoExecute; }
    void SetAutoExecute(bool value) { m_autoExecute = value; }
    bool AutoNavigate() const { return m_autoNavigate; }
    void SetAutoNavigate(bool value) { m_autoNavigate = value; }

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    bool m_autoExecute = true;
    bool m_autoNavigate = true;
};

}  // namespace cx
