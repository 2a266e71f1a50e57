// Item records, detail columns and the views' options.
#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Items.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/ComponentStreams.h"
#include "platform/Controls.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>

namespace cx {

// ---- TcxShellItemInfo ------------------------------------------------------------------------

TcxShellItemInfo::TcxShellItemInfo(TcxCustomItemProducer* producer, bool placeholder, const TItemIDList& relative,
                                   const TItemIDList& folderPidl, const IShellFolderPtr& folder)
    : m_producer(producer),
      m_relative(relative),
      m_absolute(JoinPidls(folderPidl, relative)),
      m_folderObject(std::make_unique<TcxShellFolder>(m_absolute, folder))
{
    // Both icons start as the file icon, so a placeholder or an item without a folder still has
    // one; Prepare replaces them for a real item.
    m_prepared.SysIconIndex = m_prepared.SysOpenIconIndex = DefaultFileIconIndex();
    if (placeholder)
        m_displayName = QStringLiteral(" ");
    else if (folder)
        Prepare(*folder);
}

void TcxShellItemInfo::Prepare(const IShellFolder& folder)
{
    // Only SFGAO_FOLDER is asked for here. When the folder gives no attributes, the item counts as
    // a non-container that accepts drops and can be renamed, until its details are fetched.
    if (const std::optional<TSFGAOF> attributes = folder.GetAttributesOf(m_relative, SFGAO_FOLDER)) {
        m_isContainer = *attributes & SFGAO_FOLDER;
    } else {
        m_isContainer = false;
        m_prepared.IsFileSystemItem = false;
        m_prepared.AcceptsDrops = m_prepared.Renamable = true;
    }
    // Until the details are fetched, every container is assumed to have child folders, so a tree
    // shows an expand button for it.
    m_prepared.HasChildFolders = m_isContainer;
    m_displayName = ItemDisplayName(folder, m_relative);
    m_prepared.SysIconIndex = m_isContainer ? DefaultFolderIconIndex() : DefaultFileIconIndex();
    m_prepared.SysOpenIconIndex = m_isContainer ? DefaultOpenFolderIconIndex() : DefaultFileIconIndex();
}

// Acquire pairs with the release store in FetchDetails, so a reader that sees sFetched also sees
// every write to m_fetched.
bool TcxShellItemInfo::DetailsFetched() const { return m_state.load(std::memory_order_acquire) == sFetched; }

bool TcxShellItemInfo::FetchingDetails() const { return m_state.load(std::memory_order_acquire) == sFetching; }

// Before the fetch is published, readers get m_prepared and never m_fetched, which the fetching
// thread may still be writing.
const TcxShellItemDetails& TcxShellItemInfo::Published() const { return DetailsFetched() ? m_fetched : m_prepared; }

TcxShellItemDetails TcxShellItemInfo::Details() const { return Published(); }

void TcxShellItemInfo::FetchDetails(const IShellFolder& folder, const TCompleteDetails& complete)
{
    std::uint8_t expected = sNone;
    // Only the thread that moves the state from sNone to sFetching goes on; a concurrent or later
    // caller returns at once without waiting.
    if (!m_state.compare_exchange_strong(expected, sFetching, std::memory_order_acquire)) return;
    // A fetch that fails leaves the item to be fetched again.
    auto unfinished = qScopeGuard([this] { m_state.store(sNone, std::memory_order_release); });

    // Starts from the prepared values, so fields the folder does not answer keep what Prepare
    // found.
    TcxShellItemDetails details = m_prepared;
    constexpr TSFGAOF kAsked = SFGAO_FILESYSTEM | SFGAO_HIDDEN | SFGAO_SHARE | SFGAO_LINK | SFGAO_REMOVABLE |
                               SFGAO_CAPABILITYMASK;
    if (const std::optional<TSFGAOF> attributes = folder.GetAttributesOf(m_relative, kAsked)) {
        details.IsFileSystemItem = *attributes & SFGAO_FILESYSTEM;
        details.IsHiddenItem = *attributes & SFGAO_HIDDEN;
        details.IsSharedItem = *attributes & SFGAO_SHARE;
        details.IsShortcut = *attributes & SFGAO_LINK;
        details.IsRemovableItem = *attributes & SFGAO_REMOVABLE;
        details.AcceptsDrops = *attributes & SFGAO_DROPTARGET;
        details.Renamable = *attributes & SFGAO_CANRENAME;
    }
    const TcxShellItemTypeInfo type = folder.GetTypeInfo(m_relative);
    details.TypeName = type.TypeName;
    if (!type.IconName.isEmpty()) {
        details.SysIconIndex = ShellIconIndex(type.IconName);
        // A non-container's open icon is its closed one; only a container asks for the icon named
        // by OpenIconName.
        details.SysOpenIconIndex = m_isContainer ? ShellIconIndex(type.OpenIconName) : details.SysIconIndex;
    }
    details.ChangeStamp = ChangeStampOf(folder, m_relative);
    details.InfoTip = folder.GetInfoTip(m_relative);
    // complete runs before publishing, while the state is still sFetching, so its additions become
    // visible together with the rest.
    if (complete) complete(*this, details);

    m_fetched = std::move(details);
    // The guard is dismissed only after m_fetched is written; an exception from the folder or from
    // complete resets the state to sNone, and the release store below publishes m_fetched.
    unfinished.dismiss();
    m_state.store(sFetched, std::memory_order_release);
}

std::uint64_t TcxShellItemInfo::ChangeStampOf(const IShellFolder& folder, const TItemIDList& relative)
{
    const std::optional<QString> path = folder.GetDisplayNameOf(relative, SHGDN_FORPARSING);
    // Only parsing names that start with '/' are looked up on disk; any other name answers 0,
    // meaning nothing to compare.
    if (!path || !path->startsWith(u'/')) return 0;
    struct stat entry {};
    // lstat does not follow symbolic links, so the stamp describes a link itself rather than its
    // target.
    if (::lstat(QFile::encodeName(*path).constData(), &entry) != 0) return 0;
    std::uint64_t stamp = std::uint64_t(entry.st_size);
    for (const std::uint64_t part : {std::uint64_t(entry.st_mtim.tv_sec), std::uint64_t(entry.st_mtim.tv_nsec), std::uint64_t(entry.st_mode)})
        stamp = (stamp ^ part) * 0x100000001B3ull;
    // A computed stamp of 0 becomes 1, so 0 keeps meaning that no item on disk was looked at.
    return stamp ? stamp : 1;
}

void TcxShellItemInfo::UpdateHasChildFolders(const IShellFolder& folder, TSHContF flags,
                                             TcxShellItemDetails& details) const
{
    details.HasChildFolders = FolderHasSubItems(folder, m_relative, flags);
}

QStringList TcxShellItemInfo::DetailTextsOf(const IShellFolder& folder, const TItemIDList& relative,
                                            const TcxShellDetails& columns, bool isFileSystemItem)
{
    QStringList texts;
    // A folder that describes column 0 supplies every text itself; id 0, the name, is skipped
    // because the name is not a detail text.
    if (folder.GetColumnInfo(0)) {
        for (int i = 0; i < columns.ColumnCount(); ++i)
            if (const int id = columns.ColumnAt(i).ColumnId; id != 0)
                texts << folder.GetDetailsOf(relative, id).value_or(QString());
        return texts;
    }
    // Without folder columns, only items on disk get texts: size, type and modified time, in the
    // order FillColumns adds those columns.
    if (!isFileSystemItem) return texts;
    const QFileInfo entry(folder.GetDisplayNameOf(relative, SHGDN_FORPARSING).value_or(QString()));
    // A file that no longer exists gives no texts at all rather than blanks.
    if (!entry.exists()) return texts;
    const std::optional<platform::TDateTime> modified = FileTimeToLocalDateTime(entry.lastModified());
    texts << ShellSizeText(entry.size()) << folder.GetTypeInfo(relative).TypeName
          << (modified ? QString::fromStdString(platform::DateTimeToStr(*modified)) : QString());
    return texts;
}

const std::optional<TcxShellSortKey>& TcxShellItemInfo::SortKey(const IShellFolder& folder, int column)
{
    // The key is cached for one column. Sorting again by the same column reuses it, while another
    // column asks the folder anew. The initial -1 makes the first call always ask.
    if (column != m_sortKeyColumn) {
        m_sortKey = folder.GetSortKey(m_relative, column);
        m_sortKeyColumn = column;
    }
    return m_sortKey;
}

void TcxShellItemInfo::ReplaceIdList(const IShellFolder& folder, const TItemIDList& folderPidl,
                                     const TItemIDList& relative)
{
    // A nil identifier is ignored, and the item keeps its old one.
    if (relative.IsNil()) return;
    m_relative = relative;
    m_absolute = JoinPidls(folderPidl, relative);
    // The new folder object reuses the old one's parent folder, so nothing is bound again.
    m_folderObject = std::make_unique<TcxShellFolder>(m_absolute, m_folderObject->ParentFolder());
    // Resetting to sNone lets the next FetchDetails fetch for the new identifier, and the column
    // -1 drops the cached sort key.
    m_state.store(sNone, std::memory_order_release);
    m_sortKeyColumn = -1;
    Prepare(folder);
}

// ---- TcxShellDetails -------------------------------------------------------------------------

void TcxShellDetails::FillColumns(int charWidth, const IShellFolder& folder, bool isFileSystemFolder)
{
    ClearColumns();
    if (folder.GetColumnInfo(0)) {
        // Ids are asked for from 0 upward until the folder answers none. Only columns that are on
        // by default are added, each keeping its folder id so that DetailTextsOf can ask for it.
        for (int id = 0; const std::optional<TcxShellColumnInfo> column = folder.GetColumnInfo(id); ++id)
            if (column->OnByDefault)
                AddColumn({column->Title, column->WidthInChars * charWidth, column->Alignment, id});
        return;
    }
    // The fallback widths are 25, 10, 10 and 14 characters, so with charWidth 8 the name column is
    // 200 pixels wide; ids 0 to 3 follow the column order.
    AddColumn({LoadLocalizedString(cxSShellNameColumn), 25 * charWidth, platform::taLeftJustify, 0});
    if (!isFileSystemFolder) return;
    AddColumn({LoadLocalizedString(cxSShellSizeColumn), 10 * charWidth, platform::taRightJustify, 1});
    AddColumn({LoadLocalizedString(cxSShellTypeColumn), 10 * charWidth, platform::taLeftJustify, 2});
    AddColumn({LoadLocalizedString(cxSShellModifiedColumn), 14 * charWidth, platform::taLeftJustify, 3});
}

// ---- options ---------------------------------------------------------------------------------

TcxShellOptions::TcxShellOptions(platform::TControl* owner) : m_owner(owner) {}

void TcxShellOptions::NotifyOptionsChanged()
{
    // Without an owner the change is stored, but no view is told.
    if (m_owner) platform::SendMessage(*m_owner, SCM_OPTIONSCHANGED);
}

void TcxShellOptions::SetShowFolders(bool value)
{
    // These setters notify even when the value is unchanged.
    m_showFolders = value;
    NotifyOptionsChanged();
}

void TcxShellOptions::SetShowNonFolders(bool value)
{
    m_showNonFolders = value;
    NotifyOptionsChanged();
}

void TcxShellOptions::SetShowHidden(bool value)
{
    m_showHidden = value;
    NotifyOptionsChanged();
}

void TcxShellOptions::SetShowToolTip(bool value)
{
    // Unlike the other setters, an unchanged value fires nothing, and no SCM_OPTIONSCHANGED is
    // sent.
    if (value == m_showToolTip) return;
    m_showToolTip = value;
    if (OnToolTipOptionChange) OnToolTipOptionChange(this);
}

TSHContF TcxShellOptions::ShellEnumFlags() const
{
    // Example: folders shown, non-folders hidden and hidden items shown give SHCONTF_FOLDERS |
    // SHCONTF_INCLUDEHIDDEN.
    return (m_showFolders ? SHCONTF_FOLDERS : 0) | (m_showNonFolders ? SHCONTF_NONFOLDERS : 0) |
           (m_showHidden ? SHCONTF_INCLUDEHIDDEN : 0);
}

void TcxShellOptions::Assign(const platform::TPersistent* source)
{
    const auto* options = dynamic_cast<const TcxShellOptions*>(source);
    // A source of any other type is handed to the base class's Assign.
    if (!options) return TPersistent::Assign(source);
    m_showFolders = options->m_showFolders;
    m_showNonFolders = options->m_showNonFolders;
    m_showHidden = options->m_showHidden;
    m_contextMenus = options->m_contextMenus;
    m_trackShellChanges = options->m_trackShellChanges;
    // The tool tip option goes through its setter so that OnToolTipOptionChange fires on a change;
    // the other fields are copied directly, and one SCM_OPTIONSCHANGED then covers them all.
    SetShowToolTip(options->m_showToolTip);
    NotifyOptionsChanged();
}

namespace {

// A Boolean option stored when it differs from its default.
void DefineBoolean(platform::TFiler& filer, const char* name, bool& field, bool defaultValue)
{
    // The last argument tells the filer whether to store the value: only a value that differs from
    // its default is written.
    filer.DefineProperty(
        QString::fromLatin1(name), [&field](platform::TReader& r) { field = r.ReadBoolean(); },
        [&field](platform::TWriter& w) { w.WriteBoolean(field); }, field != defaultValue);
}

}  // namespace

void TcxShellOptions::DefineProperties(platform::TFiler& filer)
{
    // The defaults passed here agree with the member initializers, so a freshly made option stores
    // nothing.
    DefineBoolean(filer, "ContextMenus", m_contextMenus, true);
    DefineBoolean(filer, "ShowFolders", m_showFolders, true);
    DefineBoolean(filer, "ShowHidden", m_showHidden, false);
    DefineBoolean(filer, "ShowNonFolders", m_showNonFolders, true);
    DefineBoolean(filer, "ShowToolTip", m_showToolTip, true);
    DefineBoolean(filer, "TrackShellChanges", m_trackShellChanges, true);
}

void TcxShellListViewOptions::Assign(const platform::TPersistent* source)
{
    // The list-view fields are copied only from list-view options; the shared fields and the
    // notice come from the base Assign in either case.
    if (const auto* options = dynamic_cast<const TcxShellListViewOptions*>(source)) {
        m_autoExecute = options->m_autoExecute;
        m_autoNavigate = options->m_autoNavigate;
    }
    TcxShellOptions::Assign(source);
}

void TcxShellListViewOptions::DefineProperties(platform::TFiler& filer)
{
    DefineBoolean(filer, "AutoExecute", m_autoExecute, true);
    DefineBoolean(filer, "AutoNavigate", m_autoNavigate, true);
    TcxShellOptions::DefineProperties(filer);
}

}  // namespace cx
