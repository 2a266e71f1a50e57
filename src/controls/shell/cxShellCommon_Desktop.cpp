// The desktop, the root of the namespace, and the computer folder with the mounted volumes.
#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Folders_p.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/KnownFolders.h"
#include "platform/SystemFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <array>

namespace cx {

namespace {

// The desktop's own items, in the order it shows them.
struct TVirtualFolder {
    // Compared with the Name of a Virtual item in VirtualFolderOf, and passed to VirtualFolderPidl
    // to build that item.
    const char* Key;
    const char* Guid;  // its parsing name is "::{Guid}"
    const TResStringRec* Title;
    const char* IconName;
    // The desktop's GetAttributesOf returns this set unchanged, whatever was requested.
    TSFGAOF Attributes;
    // Also gives the parsing name outside the folder (SHGDN_FORPARSING without SHGDN_INFOLDER).
    QString (*Path)();  // its folder on disk, nullptr when it has none
};

// The attributes of the two entries backed by a real folder on disk (home and the file-system
// root); computer and trash list their own smaller sets.
constexpr TSFGAOF kDiskFolder = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER |
                                SFGAO_DROPTARGET | SFGAO_CANCOPY | SFGAO_CANLINK;

// The array order is the desktop's listing order and the rank that CompareIDs sorts by, so
// reordering it reorders both.
const std::array<TVirtualFolder, 4> kVirtualFolders{{
    {cxShellHomeKey, "BEA3B982-C99D-4B43-BEEB-67C5486EDC74", &cxSShellHome, "user-home", kDiskFolder,
     [] { return QDir::homePath(); }},
    {cxShellFileSystemKey, "D20C3E63-0795-4F56-AF8D-EA6CA57E4930", &cxSShellFileSystem, "drive-harddisk", kDiskFolder,
     [] { return QStringLiteral("/"); }},
    {cxShellComputerKey, "2B3E1965-21FB-479E-AC3E-716A1F040CDF", &cxSShellComputer, "computer",
     SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER, nullptr},
    {cxShellTrashKey, "94AD57FC-81BF-4975-AF74-C6A8D425247E", &cxSShellTrash, "user-trash",
     SFGAO_FOLDER | SFGAO_DROPTARGET, nullptr},
}};

// Only Virtual items whose Name equals a Key in the table match; any other kind or an unknown name
// gives nullptr.
const TVirtualFolder* VirtualFolderOf(const TcxShellItemData& item)
{
    if (item.Kind != TcxShellItemKind::Virtual) return nullptr;
    const auto found = std::find_if(kVirtualFolders.begin(), kVirtualFolders.end(),
                                    [&](const TVirtualFolder& v) { return item.Name == QLatin1String(v.Key); });
    return found != kVirtualFolders.end() ? &*found : nullptr;
}

// Wraps the GUID text in the "::{...}" form that VirtualFolderOfParsingName looks for.
QString ParsingName(const TVirtualFolder& folder) { return QStringLiteral("::{%1}").arg(QLatin1String(folder.Guid)); }

// A parsing name "::{GUID}" (any case), alone or followed by "/" and a path in that folder.
const TVirtualFolder* VirtualFolderOfParsingName(const QString& name, QString& rest)
{
    for (const TVirtualFolder& folder : kVirtualFolders) {
        const QString marker = ParsingName(folder);
        if (!name.startsWith(marker, Qt::CaseInsensitive)) continue;
        // A marker followed by anything but "/" is a different name, so a longer name that merely
        // shares the prefix is skipped.
        if (name.size() > marker.size() && name[marker.size()] != u'/') continue;
        // When the name is the marker alone, mid past the end gives an empty rest; otherwise it
        // drops the slash.
        rest = name.mid(marker.size() + 1);
        return &folder;
    }
    return nullptr;
}

IShellFolderPtr OpenVirtualFolder(const TVirtualFolder& folder)
{
    // Built for every entry but only used by the disk-backed case.
    const TItemIDList pidl = VirtualFolderPidl(folder.Key);
    // Computer and trash have their own folder classes; the remaining entries, home and file
    // system, both have a Path, which the last line calls.
    if (folder.Key == std::string_view(cxShellComputerKey)) return std::make_shared<detail::TcxComputerFolder>();
    if (folder.Key == std::string_view(cxShellTrashKey)) return std::make_shared<detail::TcxTrashFolder>();
    return std::make_shared<detail::TcxFileSystemFolder>(folder.Path(), pidl);
}

// Either the folder of the first item continues with the rest, or the first item is the answer.
IShellFolderPtr BindRest(IShellFolderPtr folder, const TItemIDList& child)
{
    // A one-item child names the folder just opened; a deeper child is bound from it with the
    // first item dropped. A null folder passes through as null.
    if (!folder || PidlDepth(child) == 1) return folder;
    return folder->BindToObject(PidlWithoutFirst(child, 1));
}

bool IsVirtual(const TItemIDList& child)
{
    const std::optional<TcxShellItemData> item = PidlFirstItemData(child);
    return item && item->Kind == TcxShellItemKind::Virtual;
}

// ---- mounted volumes

struct TVolume {
    QStorageInfo Info;
    QString Root;
};

bool IsRemovableRoot(const QString& root)
{
    // Roots under /media/ or /run/media/ count as removable; a volume mounted anywhere else does
    // not.
    return root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"));
}

std::vector<TVolume> MountedVolumes()
{
    std::vector<TVolume> volumes;
    const auto add = [&](const QStorageInfo& info) {
        const QString root = info.rootPath();
        // Empty roots and roots already taken are skipped, so a volume reported twice at the same
        // root is listed once.
        if (root.isEmpty() || std::any_of(volumes.begin(), volumes.end(), [&](const TVolume& v) { return v.Root == root; }))
            return;
        volumes.push_back({info, root});
    };
    // The root file system is added first, so it heads the computer folder's listing wherever the
    // mount list puts it.
    add(QStorageInfo::root());
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes())
        if (info.isValid() && info.isReady()) add(info);
    return volumes;
}

std::optional<TVolume> VolumeOf(const TItemIDList& child)
{
    const std::optional<TcxShellItemData> item = PidlFirstItemData(child);
    if (!item || item->Kind != TcxShellItemKind::Mount) return std::nullopt;
    // The item's Name is the volume root; QStorageInfo of that path reports the volume holding it,
    // so a root that is no longer a mount point reports another root and the item counts as gone.
    const QStorageInfo info(item->Name);
    if (!info.isValid() || info.rootPath() != item->Name) return std::nullopt;
    return TVolume{info, item->Name};
}

QString VolumeName(const TVolume& volume)
{
    // The volume's label comes first, then the localized File System title for "/", then the last
    // part of the root, e.g. "/mnt/data" gives "data".
    if (!volume.Info.name().isEmpty()) return volume.Info.name();
    if (volume.Root == QLatin1String("/")) return LoadLocalizedString(cxSShellFileSystem);
    return QFileInfo(volume.Root).fileName();
}

TItemIDList VolumeItem(const QString& root)
{
    return TItemIDList::FromItem({TcxShellItemKind::Mount, cxShellItemFolder, root});
}

}  // namespace

TItemIDList VirtualFolderPidl(const char* key)
{
    // Name holds the table's Key as Latin-1, which is what VirtualFolderOf compares against.
    return TItemIDList::FromItem({TcxShellItemKind::Virtual, cxShellItemFolder, QString::fromLatin1(key)});
}

TItemIDList SpecialFolderPidl(int csidl)
{
    switch (csidl) {
    // The desktop itself is the empty list.
    case platform::CSIDL_DESKTOP: return NewEmptyPidl();
    case platform::CSIDL_BITBUCKET: return VirtualFolderPidl(cxShellTrashKey);
    case platform::CSIDL_DRIVES: return VirtualFolderPidl(cxShellComputerKey);
    case platform::CSIDL_PROFILE: return VirtualFolderPidl(cxShellHomeKey);
    default: break;
    }
    // Other folders are looked up by the platform's path and parsed as a shell name; no path gives
    // a nil list.
    const std::string path = platform::SHGetSpecialFolderPath(csidl);
    return path.empty() ? TItemIDList() : ParseShellName(QString::fromStdString(path));
}

QString TrashFilesPath()
{
    // The "files" folder of the home trash under the data home, which TcxTrashFolder lists;
    // TrashedName reads the "info" folder beside it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
}

bool MoveToTrash(const QString& path)
{
    // The home trash lies under the data home, which a new account may not have yet, and the
    // library makes only the trash itself.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // Where it can make no trash at all, the library moves the entry into "files" of the working
    // folder and reports success: the entry goes back, and what that attempt made goes.
    const std::array<QString, 2> made{QStringLiteral("files"), QStringLiteral("info")};
    // Records whether "files" and "info" already existed in the working folder, dangling links
    // included, so that afterwards only folders this call made are removed.
    std::array<bool, 2> existed{};
    for (std::size_t i = 0; i < made.size(); ++i) existed[i] = QFileInfo(made[i]).exists() || QFileInfo(made[i]).isSymLink();
    QString inTrash;
    bool trashed = QFile::moveToTrash(path, &inTrash);
    // A relative result path is the case described above: the entry went to the working folder, so
    // it is moved back and the call reports failure.
    if (trashed && QDir::isRelativePath(inTrash)) {
        trashed = false;
        // Only when moving back works is its .trashinfo removed from "info"; otherwise both stay
        // where the library put them.
        if (QFile::rename(inTrash, path))
            QFile::remove(made[1] + '/' + QFileInfo(inTrash).fileName() + QStringLiteral(".trashinfo"));
    }
    // Runs after success too; a folder that still holds anything is left in place.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (!existed[i]) QDir().rmdir(made[i]);  // only an empty folder goes
    return trashed;
}

namespace detail {

// ---- TcxDesktopFolder ------------------------------------------------------------------------

std::shared_ptr<TcxFileSystemFolder> TcxDesktopFolder::DesktopEntries() const
{
    // The desktop's disk entries come from the platform's Desktop known folder.
    const QString path = QString::fromStdString(platform::KnownFolderPath(platform::TKnownFolder::Desktop));
    // No disk folder is used when the path is empty, is the home folder itself (already offered as
    // Home) or is not a folder; every method below then falls back to giving nothing, or to name
    // order in CompareIDs.
    if (path.isEmpty() || QDir::cleanPath(path) == QDir::cleanPath(QDir::homePath()) || !QFileInfo(path).isDir())
        return nullptr;
    // A new object on each call, with an empty absolute list, so its items sit directly under the
    // desktop.
    return std::make_shared<TcxFileSystemFolder>(path, NewEmptyPidl());
}

std::optional<std::vector<TItemIDList>> TcxDesktopFolder::EnumObjects(TSHContF flags) const
{
    std::vector<TItemIDList> children;
    // Virtual entries come first, and only when folders are asked for; the disk entries follow in
    // their own listing order.
    if (flags & SHCONTF_FOLDERS)
        for (const TVirtualFolder& folder : kVirtualFolders) children.push_back(VirtualFolderPidl(folder.Key));
    if (const auto entries = DesktopEntries())
        if (std::optional<std::vector<TItemIDList>> more = entries->EnumObjects(flags))
            children.insert(children.end(), std::make_move_iterator(more->begin()), std::make_move_iterator(more->end()));
    return children;
}

std::optional<TSFGAOF> TcxDesktopFolder::GetAttributesOf(const TItemIDList& child, TSFGAOF request) const
{
    // Only a one-item virtual child takes the table's attributes; the request is ignored for
    // these.
    if (const std::optional<TcxShellItemData> item = PidlFirstItemData(child); item && PidlDepth(child) == 1)
        if (const TVirtualFolder* folder = VirtualFolderOf(*item)) return folder->Attributes;
    // Deeper items inside a virtual folder get no attributes from the desktop.
    if (IsVirtual(child)) return std::nullopt;
    const auto entries = DesktopEntries();
    return entries ? entries->GetAttributesOf(child, request) : std::nullopt;
}

std::optional<QString> TcxDesktopFolder::GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const
{
    if (const std::optional<TcxShellItemData> item = PidlFirstItemData(child); item && PidlDepth(child) == 1) {
        if (const TVirtualFolder* folder = VirtualFolderOf(*item)) {
            // Without SHGDN_FORPARSING the localized title is shown, e.g. the Home text.
            if (!(flags & SHGDN_FORPARSING)) return LoadLocalizedString(*folder->Title);
            // The parsing name outside the folder is the disk path for home and file system;
            // in-folder names, and entries without a Path, use the "::{GUID}" form.
            if (folder->Path && !(flags & SHGDN_INFOLDER)) return folder->Path();
            return ParsingName(*folder);
        }
    }
    // As above, deeper virtual items are not named here.
    if (IsVirtual(child)) return std::nullopt;
    const auto entries = DesktopEntries();
    return entries ? entries->GetDisplayNameOf(child, flags) : std::nullopt;
}

TItemIDList TcxDesktopFolder::ParseDisplayName(const QString& name) const
{
    QString rest;
    // A "::{GUID}" prefix picks a virtual entry; any rest is parsed inside that folder and
    // appended, and a rest that does not parse fails the whole name.
    if (const TVirtualFolder* folder = VirtualFolderOfParsingName(name, rest)) {
        const TItemIDList pidl = VirtualFolderPidl(folder->Key);
        if (rest.isEmpty()) return pidl;
        const TItemIDList inside = OpenVirtualFolder(*folder)->ParseDisplayName(rest);
        return inside.IsNil() ? TItemIDList() : JoinPidls(pidl, inside);
    }
    // Absolute paths go under the File System entry: "/usr/bin" is cleaned, loses its first slash
    // and is parsed as "usr/bin" from "/", giving the virtual item followed by one item per part;
    // "/" alone gives just the virtual item.
    if (name.startsWith(u'/')) {
        const QString path = QDir::cleanPath(name);
        const TItemIDList root = VirtualFolderPidl(cxShellFileSystemKey);
        if (path == QLatin1String("/")) return root;
        const TItemIDList inside = detail::TcxFileSystemFolder(QStringLiteral("/"), root).ParseDisplayName(path.mid(1));
        return inside.IsNil() ? TItemIDList() : JoinPidls(root, inside);
    }
    // Any other name is taken as relative to the desktop's disk folder.
    const auto entries = DesktopEntries();
    return entries ? entries->ParseDisplayName(name) : TItemIDList();
}

IShellFolderPtr TcxDesktopFolder::BindToObject(const TItemIDList& child) const
{
    const std::optional<TcxShellItemData> item = PidlFirstItemData(child);
    // A child with no readable first item binds to nothing.
    if (!item) return nullptr;
    if (item->Kind == TcxShellItemKind::Virtual) {
        const TVirtualFolder* folder = VirtualFolderOf(*item);
        // An unknown virtual key gives nullptr rather than falling through to the disk entries.
        return folder ? BindRest(OpenVirtualFolder(*folder), child) : nullptr;
    }
    const auto entries = DesktopEntries();
    return entries ? entries->BindToObject(child) : nullptr;
}

int TcxDesktopFolder::CompareIDs(int column, const TItemIDList& a, const TItemIDList& b) const
{
    // Virtual entries rank by their table index, 0 to 3; every other item ranks 4, so virtual
    // entries sort first in table order.
    const auto rank = [](const TItemIDList& pidl) {
        const std::optional<TcxShellItemData> item = PidlFirstItemData(pidl);
        const TVirtualFolder* folder = item ? VirtualFolderOf(*item) : nullptr;
        return folder ? int(folder - kVirtualFolders.data()) : int(kVirtualFolders.size());
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    // Equal ranks below 4 mean the same entry, so the two compare equal.
    if (ra < int(kVirtualFolders.size())) return 0;
    // Column 0 compares first-item names directly without the disk folder, which is also the
    // fallback when there is no disk folder.
    const auto entries = column != 0 ? DesktopEntries() : nullptr;
    return entries ? entries->CompareIDs(column, a, b) : CompareNames(PidlFirstItemNameBytes(a), PidlFirstItemNameBytes(b));
}

TcxShellItemTypeInfo TcxDesktopFolder::GetTypeInfo(const TItemIDList& child) const
{
    if (const std::optional<TcxShellItemData> item = PidlFirstItemData(child))
        if (const TVirtualFolder* folder = VirtualFolderOf(*item))
            return ShellFolderTypeInfo(QString::fromLatin1(folder->IconName));
    const auto entries = DesktopEntries();
    return entries ? entries->GetTypeInfo(child) : TcxShellItemTypeInfo();
}

QString TcxDesktopFolder::GetInfoTip(const TItemIDList& child) const
{
    const auto entries = DesktopEntries();
    // Virtual entries have no tip.
    return entries && !IsVirtual(child) ? entries->GetInfoTip(child) : QString();
}

QStringList TcxDesktopFolder::ChangeSourcePaths() const
{
    const auto entries = DesktopEntries();
    // Only the desktop's disk folder is watched for changes, not the virtual entries.
    return entries ? entries->ChangeSourcePaths() : QStringList();
}

std::uint32_t TcxDesktopFolder::DropEffects(const QMimeData& data) const
{
    const auto entries = DesktopEntries();
    // Drops onto the desktop go to its disk folder; with none, no effect is offered and Drop below
    // returns false.
    return entries ? entries->DropEffects(data) : DROPEFFECT_NONE;
}

bool TcxDesktopFolder::Drop(const QMimeData& data, std::uint32_t effect) const
{
    const auto entries = DesktopEntries();
    return entries && entries->Drop(data, effect);
}

// ---- TcxComputerFolder -----------------------------------------------------------------------

TItemIDList TcxComputerFolder::AbsoluteIdList() const { return VirtualFolderPidl(cxShellComputerKey); }

std::optional<std::vector<TItemIDList>> TcxComputerFolder::EnumObjects(TSHContF flags) const
{
    std::vector<TItemIDList> children;
    // Volumes are listed only when folders are asked for, in MountedVolumes' order, each item
    // holding the volume root.
    if (flags & SHCONTF_FOLDERS)
        for (const TVolume& volume : MountedVolumes()) children.push_back(VolumeItem(volume.Root));
    return children;
}

std::optional<TSFGAOF> TcxComputerFolder::GetAttributesOf(const TItemIDList& child, TSFGAOF) const
{
    const std::optional<TVolume> volume = VolumeOf(child);
    // Only a one-item child is a volume; deeper items get no attributes here.
    if (!volume || PidlDepth(child) != 1) return std::nullopt;
    TSFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_CANCOPY |
                         SFGAO_CANLINK;
    // A read-only volume takes no drops and is marked read-only instead.
    if (!volume->Info.isReadOnly()) attributes |= SFGAO_DROPTARGET;
    else attributes |= SFGAO_READONLY;
    if (IsRemovableRoot(volume->Root)) attributes |= SFGAO_REMOVABLE;
    return attributes;
}

std::optional<QString> TcxComputerFolder::GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const
{
    const std::optional<TVolume> volume = VolumeOf(child);
    if (!volume) return std::nullopt;
    // A deeper item is named by binding its parent and asking that folder about the last item; for
    // a volume that folder is a TcxFileSystemFolder.
    if (PidlDepth(child) != 1) {
        const IShellFolderPtr folder = BindToObject(PidlParent(child));
        return folder ? folder->GetDisplayNameOf(PidlLastItem(child), flags) : std::nullopt;
    }
    // The parsing name is the mount root, e.g. "/media/usb"; any other name is VolumeName.
    return (flags & SHGDN_FORPARSING) ? volume->Root : VolumeName(*volume);
}

TItemIDList TcxComputerFolder::ParseDisplayName(const QString& name) const
{
    // Only absolute paths are cleaned; other names are compared with volume display names
    // unchanged.
    const QString path = name.startsWith(u'/') ? QDir::cleanPath(name) : name;
    const TVolume* best = nullptr;
    const std::vector<TVolume> volumes = MountedVolumes();
    for (const TVolume& volume : volumes) {
        // A display-name match wins at once, before any path match.
        if (VolumeName(volume) == name) return VolumeItem(volume.Root);
        // The root volume holds every absolute path; any other holds its own root and what lies
        // under root + "/", so "/mnt/data2" is not inside "/mnt/data".
        const bool contains = path == volume.Root || volume.Root == QLatin1String("/") ? path.startsWith(u'/')
                                                                                         : path.startsWith(volume.Root + u'/');
        // The longest root that holds the path wins: "/mnt/data/x" picks "/mnt/data" over "/".
        if (contains && (!best || volume.Root.size() > best->Root.size())) best = &volume;
    }
    if (!best) return {};
    const TItemIDList item = VolumeItem(best->Root);
    // What follows the volume's root, from its separator on ("/" itself ends in one).
    const QString rest = best->Root == QLatin1String("/") ? path : path.mid(best->Root.size());
    if (rest.isEmpty() || rest == QLatin1String("/")) return item;
    // Root "/mnt/data" and path "/mnt/data/a/b" give rest "/a/b", parsed as "a/b" inside the
    // volume and appended to the volume item.
    const TItemIDList inside = TcxFileSystemFolder(best->Root, item).ParseDisplayName(rest.mid(1));
    return inside.IsNil() ? TItemIDList() : JoinPidls(item, inside);
}

IShellFolderPtr TcxComputerFolder::BindToObject(const TItemIDList& child) const
{
    const std::optional<TVolume> volume = VolumeOf(child);
    if (!volume) return nullptr;
    // The new folder's absolute list is the computer's list plus the volume item, so folders bound
    // further down stay rooted at the computer.
    auto folder = std::make_shared<TcxFileSystemFolder>(volume->Root, JoinPidls(AbsoluteIdList(), PidlFirstItem(child)));
    return BindRest(std::move(folder), child);
}

int TcxComputerFolder::CompareIDs(int column, const TItemIDList& a, const TItemIDList& b) const
{
    const std::optional<TVolume> va = VolumeOf(a), vb = VolumeOf(b);
    // Columns 1 to 3 compare file-system type, total bytes and free bytes, each giving -1, 0 or 1;
    // a tie, column 0, or an item that is not a volume falls back to name order.
    if (va && vb && column > 0) {
        const auto order = [](auto x, auto y) { return (x > y) - (x < y); };
        int result = 0;
        if (column == 1) result = CompareNames(va->Info.fileSystemType(), vb->Info.fileSystemType());
        if (column == 2) result = order(va->Info.bytesTotal(), vb->Info.bytesTotal());
        if (column == 3) result = order(va->Info.bytesAvailable(), vb->Info.bytesAvailable());
        if (result != 0) return result;
    }
    return CompareNames(PidlFirstItemNameBytes(a), PidlFirstItemNameBytes(b));
}

TcxShellItemTypeInfo TcxComputerFolder::GetTypeInfo(const TItemIDList& child) const
{
    const std::optional<TVolume> volume = VolumeOf(child);
    if (!volume) return {};
    TcxShellItemTypeInfo info = ShellFolderTypeInfo(
        QString::fromLatin1(IsRemovableRoot(volume->Root) ? "drive-removable-media" : "drive-harddisk"));
    // The type name is the file-system type, e.g. ext4, which GetDetailsOf shows in column 1.
    info.TypeName = QString::fromUtf8(volume->Info.fileSystemType());
    return info;
}

std::optional<TcxShellColumnInfo> TcxComputerFolder::GetColumnInfo(int column) const
{
    switch (column) {
    // The same column indices as CompareIDs and GetDetailsOf: 0 name, 1 type, 2 total size, 3 free
    // space.
    case 0: return TcxShellColumnInfo{LoadLocalizedString(cxSShellNameColumn), 25, platform::taLeftJustify};
    case 1: return TcxShellColumnInfo{LoadLocalizedString(cxSShellTypeColumn), 10, platform::taLeftJustify};
    case 2: return TcxShellColumnInfo{LoadLocalizedString(cxSShellTotalSizeColumn), 14, platform::taRightJustify};
    case 3: return TcxShellColumnInfo{LoadLocalizedString(cxSShellFreeSpaceColumn), 14, platform::taRightJustify};
    default: return std::nullopt;
    }
}

std::optional<QString> TcxComputerFolder::GetDetailsOf(const TItemIDList& child, int column) const
{
    const std::optional<TVolume> volume = VolumeOf(child);
    if (!volume) return std::nullopt;
    switch (column) {
    case 0: return VolumeName(*volume);
    case 1: return GetTypeInfo(child).TypeName;
    case 2: return ShellSizeText(volume->Info.bytesTotal());
    case 3: return ShellSizeText(volume->Info.bytesAvailable());
    default: return std::nullopt;
    }
}

}  // namespace detail

}  // namespace cx
