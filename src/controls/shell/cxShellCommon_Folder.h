// The folder interface of the shell namespace and the namespace's own folders: the desktop (the
// virtual root: home, the file system, the computer with its mounted volumes, the trash, and the
// entries of the desktop folder), folders on disk and the trash. Attribute, enumeration and
// display-name flags keep the values the shell views were written against.
//
// Every folder is immutable once made and may be used from any thread at once: the views ask on
// the GUI thread and the item-information worker asks on its own.
#pragma once

#include "controls/shell/cxShellCommon_IdList.h"

#include "platform/Classes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QUrl;

namespace cx {

// ---- flags -----------------------------------------------------------------------------------

using TSFGAOF = std::uint32_t;  // item attributes
constexpr TSFGAOF SFGAO_CANCOPY = 0x1;
constexpr TSFGAOF SFGAO_CANMOVE = 0x2;
constexpr TSFGAOF SFGAO_CANLINK = 0x4;
constexpr TSFGAOF SFGAO_CANRENAME = 0x10;
constexpr TSFGAOF SFGAO_CANDELETE = 0x20;
constexpr TSFGAOF SFGAO_DROPTARGET = 0x100;
constexpr TSFGAOF SFGAO_CAPABILITYMASK = 0x177;
constexpr TSFGAOF SFGAO_LINK = 0x10000;
constexpr TSFGAOF SFGAO_SHARE = 0x20000;
constexpr TSFGAOF SFGAO_READONLY = 0x40000;
constexpr TSFGAOF SFGAO_HIDDEN = 0x80000;
constexpr TSFGAOF SFGAO_STREAM = 0x400000;
constexpr TSFGAOF SFGAO_REMOVABLE = 0x2000000;
constexpr TSFGAOF SFGAO_FILESYSANCESTOR = 0x10000000;
constexpr TSFGAOF SFGAO_FOLDER = 0x20000000;
constexpr TSFGAOF SFGAO_FILESYSTEM = 0x40000000;
constexpr TSFGAOF SFGAO_HASSUBFOLDER = 0x80000000;

using TSHContF = std::uint32_t;  // what an enumeration lists
constexpr TSHContF SHCONTF_FOLDERS = 0x20;
constexpr TSHContF SHCONTF_NONFOLDERS = 0x40;
constexpr TSHContF SHCONTF_INCLUDEHIDDEN = 0x80;

using TSHGDNF = std::uint32_t;  // which display name
constexpr TSHGDNF SHGDN_NORMAL = 0;         // the name shown alone, outside its folder
constexpr TSHGDNF SHGDN_INFOLDER = 0x1;     // the name shown inside its folder
constexpr TSHGDNF SHGDN_FOREDITING = 0x1000;
constexpr TSHGDNF SHGDN_FORPARSING = 0x8000;  // the path (with SHGDN_INFOLDER: the name) the folder parses

// Drop effects, as bits.
constexpr std::uint32_t DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4;

// Change notices.
constexpr unsigned SHCNE_RMDIR = 0x10;
constexpr unsigned SHCNE_UPDATEDIR = 0x1000;

// ---- what a folder tells about its children ------------------------------------------------

struct TcxShellItemTypeInfo {
    QString TypeName;      // the type as the user reads it ("plain text document")
    QString IconName;      // an icon-theme name
    QString OpenIconName;  // the icon of an open folder; the same as IconName for other items
};

struct TcxShellColumnInfo {
    QString Title;
    int WidthInChars = 10;
    platform::TAlignment Alignment = platform::taLeftJustify;
    bool OnByDefault = true;
};

// What orders children by a column, read once per child: the number first, then the text
// (without regard to case).
struct TcxShellSortKey {
    qint64 Number = 0;
    QString Text = {};
};

// An entry of an item's context menu.
struct TcxShellAction {
    QString Verb;     // "open", "trash", "rename", "copy"
    QString Caption;  // the menu text
    friend bool operator==(const TcxShellAction&, const TcxShellAction&) = default;
};

// ---- the folder interface --------------------------------------------------------------------

// A child is a one-item identifier relative to the folder; BindToObject and ParseDisplayName also
// take and give identifiers of several levels.
class IShellFolder {
public:
    virtual ~IShellFolder() = default;

    // The folder's own absolute identifier.
    virtual TItemIDList AbsoluteIdList() const = 0;
    // The children that the flags ask for, in no particular order; nullopt when the folder
    // cannot be listed.
    virtual std::optional<std::vector<TItemIDList>> EnumObjects(TSHContF flags) const = 0;
    // Whether an enumeration with the flags would list anything, without listing everything.
    virtual bool HasChildren(TSHContF flags) const;
    // The child's attributes: at least the bits of `request` that hold (bits that cost nothing
    // to find come along); nullopt when the child cannot be read. SFGAO_FOLDER asked alone may
    // be answered from the identifier, as the child was when it was listed or parsed.
    virtual std::optional<TSFGAOF> GetAttributesOf(const TItemIDList& child, TSFGAOF request) const = 0;
    virtual std::optional<QString> GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const = 0;
    // The identifier of a name typed in this folder ("a/b" goes through a sub-folder); nil when
    // nothing of that name is there.
    virtual TItemIDList ParseDisplayName(const QString& name) const = 0;
    // The folder of a child of one or more levels; nullptr when it is no folder or cannot be opened.
    virtual std::shared_ptr<IShellFolder> BindToObject(const TItemIDList& child) const = 0;
    // Negative, zero (the same item) or positive: by name for column 0, else by the column's detail.
    virtual int CompareIDs(int column, const TItemIDList& a, const TItemIDList& b) const = 0;
    virtual TcxShellItemTypeInfo GetTypeInfo(const TItemIDList& child) const = 0;
    // The child's key in a column other than the name, so that a long list sorts without asking
    // the folder for every comparison; nullopt leaves the order to CompareIDs.
    virtual std::optional<TcxShellSortKey> GetSortKey(const TItemIDList& child, int column) const;

    // Renames a child; its new identifier, or nil when the name is refused or the rename fails.
    virtual TItemIDList SetNameOf(const TItemIDList& child, const QString& name) const;
    // Columns of the folder's own (nullopt past the last) and the child's text in one of them;
    // folders without columns of their own leave both to the views' defaults.
    virtual std::optional<TcxShellColumnInfo> GetColumnInfo(int column) const;
    virtual std::optional<QString> GetDetailsOf(const TItemIDList& child, int column) const;
    // The text of the child's tool tip.
    virtual QString GetInfoTip(const TItemIDList& child) const;
    // The folders on disk whose changes change this folder's listing.
    virtual QStringList ChangeSourcePaths() const;

    // Drop target: the DROPEFFECT bits the folder takes for the data, and the drop itself (true
    // when every item of the data arrived).
    virtual std::uint32_t DropEffects(const QMimeData& data) const;
    virtual bool Drop(const QMimeData& data, std::uint32_t effect) const;
    // The items as MIME data: their URLs (items on disk) and their absolute identifiers.
    virtual std::unique_ptr<QMimeData> GetMimeData(const std::vector<TItemIDList>& children) const;
    // Context actions for children, and running one (false when it is unknown or failed).
    // "rename" is only offered: the view edits the name and calls SetNameOf.
    virtual std::vector<TcxShellAction> ContextActions(const std::vector<TItemIDList>& children) const;
    virtual bool InvokeAction(const QString& verb, const std::vector<TItemIDList>& children) const;
};

using IShellFolderPtr = std::shared_ptr<IShellFolder>;

// ---- reaching folders ------------------------------------------------------------------------

// The desktop, the root of the namespace.
IShellFolderPtr DesktopShellFolder();
// The folder of an absolute identifier (the desktop for the empty one); nullptr when none.
IShellFolderPtr BindToFolder(const TItemIDList& absolute);
// The parent folder of an absolute identifier and the identifier's last item in it.
struct TcxShellParent {
    IShellFolderPtr Folder;
    TItemIDList Child;
};
std::optional<TcxShellParent> BindToParent(const TItemIDList& absolute);
// The absolute identifier of a path or parsing name, as the desktop parses it; nil when none.
TItemIDList ParseShellName(const QString& name);
// The folder on disk as an absolute identifier's folder; nullptr when there is none.
IShellFolderPtr ShellFolderOfPath(const QString& path);

// ---- services on top of the interface --------------------------------------------------------

// The child's name inside its folder; empty when the folder cannot tell.
QString ItemDisplayName(const IShellFolder& folder, const TItemIDList& child);
// The path on disk of an absolute identifier; empty for nil and for items not on disk.
QString PidlToFileSystemPath(const TItemIDList& absolute);
// The parsing name of an absolute identifier (a path for items on disk); the desktop's is its
// folder on disk. Empty when nothing answers.
QString ShellParsingName(const TItemIDList& absolute);
// Attributes of an absolute identifier, asked of its parent folder.
std::optional<TSFGAOF> AbsoluteAttributes(const TItemIDList& absolute, TSFGAOF request);
// Whether a tree shows an expand button for the item `pidl` (relative to `parent`, one level):
// it is a folder and lists something with the flags.
bool FolderHasSubItems(const IShellFolder& parent, const TItemIDList& pidl, TSHContF flags);

// The special folder of a number (CSIDL, platform/SystemFolders.h): the desktop's own items and
// the XDG folders; nil when the number has no folder here or its folder does not exist.
TItemIDList SpecialFolderPidl(int csidl);

// ---- opening items ---------------------------------------------------------------------------

// Opens a URL as the desktop would; tests install a recorder. The default asks QDesktopServices.
using TcxShellLauncher = std::function<bool(const QUrl& url)>;
// Installs a launcher (nullptr: the default) and gives back the one it replaces.
TcxShellLauncher SetShellLauncher(TcxShellLauncher launcher);
bool LaunchShellUrl(const QUrl& url);

// ---- the desktop's own folders ---------------------------------------------------------------

// Keys of the desktop's virtual items, and the parsing names ("::{...}") they answer to.
inline constexpr char cxShellHomeKey[] = "home";
inline constexpr char cxShellFileSystemKey[] = "filesystem";
inline constexpr char cxShellComputerKey[] = "computer";
inline constexpr char cxShellTrashKey[] = "trash";
TItemIDList VirtualFolderPidl(const char* key);
// The trash's folder on disk (its "files" folder under the data home).
QString TrashFilesPath();
// Moves a file or folder to the trash; false when it stays where it was.
bool MoveToTrash(const QString& path);

}  // namespace cx
