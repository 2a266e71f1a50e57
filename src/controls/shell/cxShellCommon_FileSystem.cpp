// Folders on disk and the trash.
#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Folders_p.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/DateUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace cx::detail {

namespace {

QString Joined(const QString& folder, const QString& name)
{
    // Avoids a double slash when the folder is "/": "/" and "etc" give "/etc".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// An item as the folder's entry `name` is now.
TItemIDList EntryItem(const QString& name, bool isFolder)
{
    // Flags hold only the folder bit seen when the item was made, so a later SFGAO_FOLDER-only
    // query needs no disk access.
    return TItemIDList::FromItem({TcxShellItemKind::FileSystem, std::uint8_t(isFolder ? cxShellItemFolder : 0), name});
}

// Whether the entry exists, dangling links included.
bool EntryExists(const QFileInfo& info) { return info.exists() || info.isSymLink(); }

bool IsValidEntryName(const QString& name)
{
    // Rejects anything that cannot be a single entry name here: empty, ".", "..", or holding a
    // slash or a NUL.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

QDir::Filters EnumerationFilters(TSHContF flags)
{
    QDir::Filters filters = QDir::NoDotAndDotDot;
    if (flags & SHCONTF_FOLDERS) filters |= QDir::Dirs;
    // System takes in what is neither file nor folder: sockets, pipes, devices and dangling links.
    if (flags & SHCONTF_NONFOLDERS) filters |= QDir::Files | QDir::System;
    if (flags & SHCONTF_INCLUDEHIDDEN) filters |= QDir::Hidden;
    return filters;
}

struct TEntryStatus {
    bool IsFolder = false;  // a folder, or a link to one
    bool IsLink = false;
};

// One call for most entries; a link costs a second one for what it points at.
std::optional<TEntryStatus> StatEntry(const QByteArray& path)
{
    struct stat entry {};
    // lstat looks at a link itself; an entry that cannot be read gives no status.
    if (::lstat(path.constData(), &entry) != 0) return std::nullopt;
    TEntryStatus status{S_ISDIR(entry.st_mode), S_ISLNK(entry.st_mode)};
    struct stat target {};
    // A link counts as a folder only when its target resolves to one; a dangling link is not a
    // folder.
    if (status.IsLink) status.IsFolder = ::stat(path.constData(), &target) == 0 && S_ISDIR(target.st_mode);
    return status;
}

QString ParentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b" gives "/a"; "/a" and a path without a slash both give "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Write access on a folder decides whether its entries may be moved, renamed or deleted and
// whether drops go into it.
bool IsWritableFolder(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

// Moves an entry to another name without replacing what is there.
bool RenameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the check and the move one step, so the target is never overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    // Other errors are real failures; errno is kept for MoveEntry to test for EXDEV.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse replacing by itself.
    return !EntryExists(QFileInfo(to)) && std::rename(source.constData(), target.constData()) == 0;
}

// The text a link holds, as it was written.
std::optional<QByteArray> LinkText(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // readlink adds no terminator and fills the whole buffer when the text is longer, so a length
    // equal to the size means retry with twice the buffer: 256, then 512, and so on.
    for (qsizetype size = 256;; size *= 2) {
        QByteArray text(size, '\0');
        const ssize_t length = ::readlink(encoded.constData(), text.data(), std::size_t(text.size()));
        if (length < 0) return std::nullopt;
        if (length < size) return text.left(length);
    }
}

// Copies an entry and what it holds; `tree` is the entry the copy started from. A relative link to
// something inside that tree keeps its text, so that it points into the copy; any other link
// points where the original pointed.
bool CopyEntry(const QString& from, const QString& to, const QString& tree)
{
    const QFileInfo source(from);
    if (source.isSymLink()) {
        const std::optional<QByteArray> text = LinkText(from);
        // Copying tree "/a" with link "/a/x/l" holding "../y": that resolves to "/a/y", inside the
        // tree, so the copy keeps the text; "../../etc" resolves outside, so the copy points at
        // the original's target.
        if (text && !text->startsWith('/') &&
            QDir::cleanPath(source.path() + u'/' + QFile::decodeName(*text)).startsWith(tree + u'/'))
            return ::symlink(text->constData(), QFile::encodeName(to).constData()) == 0;
        return QFile::link(source.symLinkTarget(), to);
    }
    if (!source.isDir()) return QFile::copy(from, to);
    // mkdir fails when the target exists, so a folder copy never merges into another folder.
    if (!QDir().mkdir(to)) return false;
    bool copied = true;
    const QDir folder(from);
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        copied = CopyEntry(Joined(from, name), Joined(to, name), tree) && copied;
    return copied;
}

bool CopyEntry(const QString& from, const QString& to) { return CopyEntry(from, to, from); }

bool RemoveEntry(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link, never by emptying its target.
    if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool MoveEntry(const QString& from, const QString& to)
{
    if (RenameWithoutReplacing(from, to)) return true;
    // Another volume: copy, then remove the original once the whole copy is there.
    if (errno != EXDEV) return false;
    // The original is removed only when every entry of the copy succeeded.
    return CopyEntry(from, to) && RemoveEntry(from);
}

QList<QUrl> LocalUrls(const QMimeData& data)
{
    QList<QUrl> urls;
    // Non-local URLs are dropped, so a drag of only remote URLs gets no effect offered.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) urls.push_back(url);
    return urls;
}

// The name a trashed entry had, from its description beside the trash's "files" folder.
QString TrashedName(const QString& filesFolder, const QString& entry)
{
    // The description is ../info/<entry>.trashinfo beside the files folder; its Path= line is
    // percent-decoded and its last part is the name shown.
    const QString info = QDir(filesFolder).absoluteFilePath(QStringLiteral("../info/") + entry + QStringLiteral(".trashinfo"));
    QFile file(info);
    // An unreadable description, no Path= line or an empty name all fall back to the stored entry
    // name.
    if (!file.open(QIODevice::ReadOnly)) return entry;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("Path=")) continue;
        const QString path = QUrl::fromPercentEncoding(line.mid(5).trimmed());
        const QString name = QFileInfo(path).fileName();
        return name.isEmpty() ? entry : name;
    }
    return entry;
}

}  // namespace

// ---- TcxFileSystemFolder ---------------------------------------------------------------------

TcxFileSystemFolder::TcxFileSystemFolder(QString path, TItemIDList absolute)
    : m_path(path.size() > 1 && path.endsWith(u'/') ? path.chopped(1) : std::move(path)), m_absolute(std::move(absolute))
{
}

QString TcxFileSystemFolder::ChildPath(const TItemIDList& child) const
{
    // Each item's Name becomes one path part; an empty list or any item that is not a file-system
    // item gives an empty path, which callers treat as no such child.
    QString path = m_path;
    const std::vector<TcxShellItemData> items = PidlItems(child);
    if (items.empty()) return {};
    for (const TcxShellItemData& item : items) {
        if (item.Kind != TcxShellItemKind::FileSystem) return {};
        path = Joined(path, item.Name);
    }
    return path;
}

std::optional<std::vector<TItemIDList>> TcxFileSystemFolder::EnumObjects(TSHContF flags) const
{
    const QFileInfo folder(m_path);
    // A folder that is missing or cannot be read gives none, unlike an empty one, which gives an
    // empty list.
    if (!folder.isDir() || !folder.isReadable()) return std::nullopt;
    std::vector<TItemIDList> children;
    QDirIterator entries(m_path, EnumerationFilters(flags));
    while (entries.hasNext()) {
        entries.next();
        // The iterator's QFileInfo follows links, so a link to a folder is listed as a folder.
        TItemIDList child = EntryItem(entries.fileName(), entries.fileInfo().isDir());
        if (!child.IsNil()) children.push_back(std::move(child));
    }
    return children;
}

bool TcxFileSystemFolder::HasChildren(TSHContF flags) const
{
    // Stops at the first entry that passes the filters.
    return QDirIterator(m_path, EnumerationFilters(flags)).hasNext();
}

std::optional<TSFGAOF> TcxFileSystemFolder::GetAttributesOf(const TItemIDList& child, TSFGAOF request) const
{
    const QString path = ChildPath(child);
    if (path.isEmpty()) return std::nullopt;
    // Making an item of every entry of a large folder asks only this: the listing knew it.
    if (request == SFGAO_FOLDER)
        return (PidlLastItemData(child)->Flags & cxShellItemFolder) ? SFGAO_FOLDER | SFGAO_FILESYSTEM : SFGAO_FILESYSTEM;
    const QByteArray encoded = QFile::encodeName(path);
    const std::optional<TEntryStatus> entry = StatEntry(encoded);
    if (!entry) return std::nullopt;
    TSFGAOF attributes = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK;
    attributes |= entry->IsFolder ? SFGAO_FOLDER | SFGAO_FILESYSANCESTOR : SFGAO_STREAM;
    // Names starting with a dot count as hidden.
    if (PidlLastItemData(child)->Name.startsWith(u'.')) attributes |= SFGAO_HIDDEN;
    if (entry->IsLink) attributes |= SFGAO_LINK;
    // Asking the system about rights costs a call each: only for what was asked.
    if (request & (SFGAO_READONLY | SFGAO_DROPTARGET)) {
        // Write access on the entry decides read-only, and for a folder also makes it a drop
        // target.
        const bool writable = ::access(encoded.constData(), W_OK) == 0;
        if (!writable) attributes |= SFGAO_READONLY;
        if (writable && entry->IsFolder) attributes |= SFGAO_DROPTARGET;
    }
    // Moving, renaming and deleting depend on write access to the parent folder, not to the entry.
    if ((request & (SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE)) && IsWritableFolder(ParentPath(path)))
        attributes |= SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
    // Hidden subfolders count too; the iterator stops at the first one.
    if ((request & SFGAO_HASSUBFOLDER) && entry->IsFolder &&
        QDirIterator(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).hasNext())
        attributes |= SFGAO_HASSUBFOLDER;
    return attributes;
}

std::optional<QString> TcxFileSystemFolder::GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const
{
    const QString path = ChildPath(child);
    if (path.isEmpty()) return std::nullopt;
    // The full path only for a parsing name outside the folder; otherwise the last item's stored
    // name.
    if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER)) return path;
    return PidlLastItemData(child)->Name;
}

TItemIDList TcxFileSystemFolder::ParseDisplayName(const QString& name) const
{
    TItemIDList result;
    QString path = m_path;
    // Empty parts and "." are skipped, so "a//./b" reads as "a/b"; "..", or a part naming no
    // existing entry, fails the whole name.
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (!IsValidEntryName(part)) return {};
        path = Joined(path, part);
        const QFileInfo info(path);
        if (!EntryExists(info)) return {};
        result = JoinPidls(result, EntryItem(part, info.isDir()));
    }
    // An absolute name gives nil here even after a successful walk; the desktop and computer
    // folders strip the leading slash before calling.
    return name.startsWith(u'/') ? TItemIDList() : result;
}

IShellFolderPtr TcxFileSystemFolder::BindToObject(const TItemIDList& child) const
{
    const QString path = ChildPath(child);
    // Only an existing folder, or a link to one, can be bound; its absolute list extends this
    // folder's.
    if (path.isEmpty() || !QFileInfo(path).isDir()) return nullptr;
    return std::make_shared<TcxFileSystemFolder>(path, JoinPidls(m_absolute, child));
}

int TcxFileSystemFolder::CompareIDs(int column, const TItemIDList& a, const TItemIDList& b) const
{
    if (column != 0) {
        const QFileInfo ia(ChildPath(a)), ib(ChildPath(b));
        int order = 0;
        // Size column: -1, 0 or 1 by byte size.
        if (column == 1) order = (ia.size() > ib.size()) - (ia.size() < ib.size());
        if (column == 2) order = GetTypeInfo(a).TypeName.compare(GetTypeInfo(b).TypeName, Qt::CaseInsensitive);
        if (column == 3) {
            const QDateTime ma = ia.lastModified(), mb = ib.lastModified();
            order = (ma > mb) - (ma < mb);
        }
        // A tie in any column falls back to the first item's name.
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return CompareNames(PidlFirstItemNameBytes(a), PidlFirstItemNameBytes(b));
}

std::optional<TcxShellSortKey> TcxFileSystemFolder::GetSortKey(const TItemIDList& child, int column) const
{
    // Column 1 gives the size and column 3 the modification time in milliseconds as numbers,
    // column 2 the type text; column 0 has no key.
    if (column < 1 || column > 3) return std::nullopt;
    if (column == 2) return TcxShellSortKey{0, GetTypeInfo(child).TypeName};
    const QFileInfo entry(ChildPath(child));
    return TcxShellSortKey{column == 1 ? entry.size() : entry.lastModified().toMSecsSinceEpoch(), {}};
}

TcxShellItemTypeInfo TcxFileSystemFolder::GetTypeInfo(const TItemIDList& child) const
{
    const std::optional<TcxShellItemData> item = PidlLastItemData(child);
    if (!item) return {};
    // The type comes from the stored name and folder flag without touching the disk.
    return ShellFileTypeInfo(item->Name, item->Flags & cxShellItemFolder);
}

TItemIDList TcxFileSystemFolder::SetNameOf(const TItemIDList& child, const QString& name) const
{
    const std::optional<TcxShellItemData> item = PidlFirstItemData(child);
    // Only a direct child can be renamed, and only to a valid entry name; a name already in use
    // makes the rename fail instead of replacing it.
    if (!item || PidlDepth(child) != 1 || !IsValidEntryName(name)) return {};
    const QString from = ChildPath(child);
    if (from.isEmpty() || !RenameWithoutReplacing(from, Joined(m_path, name))) return {};
    // The new item keeps the folder flag of the old one.
    return EntryItem(name, item->Flags & cxShellItemFolder);
}

QString TcxFileSystemFolder::GetInfoTip(const TItemIDList& child) const
{
    const QFileInfo info(ChildPath(child));
    if (!EntryExists(info)) return {};
    QStringList lines{LoadLocalizedString(cxSShellTypeTip).arg(GetTypeInfo(child).TypeName)};
    // 1500 bytes shows as "Size: 2 KB" once the padding is trimmed.
    if (!info.isDir()) lines << LoadLocalizedString(cxSShellSizeTip).arg(ShellSizeText(info.size()).trimmed());
    // A modification time outside the years a TDateTime holds leaves this line out.
    if (const std::optional<platform::TDateTime> modified = FileTimeToLocalDateTime(info.lastModified()))
        lines << LoadLocalizedString(cxSShellModifiedTip).arg(QString::fromStdString(platform::DateTimeToStr(*modified)));
    return lines.join(u'\n');
}

QStringList TcxFileSystemFolder::ChangeSourcePaths() const { return {m_path}; }

std::uint32_t TcxFileSystemFolder::DropEffects(const QMimeData& data) const
{
    // Only local files are accepted, and only into a folder this process may write; all three
    // effects are then offered.
    if (LocalUrls(data).isEmpty() || !IsWritableFolder(m_path)) return DROPEFFECT_NONE;
    return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
}

bool TcxFileSystemFolder::Drop(const QMimeData& data, std::uint32_t effect) const
{
    // The effect must share a bit with what DropEffects offers for the same data.
    if (!(DropEffects(data) & effect)) return false;
    bool arrived = true;
    for (const QUrl& url : LocalUrls(data)) {
        // Each source keeps its own file name in this folder.
        const QString source = QFileInfo(url.toLocalFile()).absoluteFilePath();
        const QString target = Joined(m_path, QFileInfo(source).fileName());
        // Never over what is there, nor a folder into itself.
        if (EntryExists(QFileInfo(target)) || target.startsWith(source + u'/')) {
            // The skipped entry makes the drop report failure, but the other entries are still
            // tried.
            arrived = false;
            continue;
        }
        if (effect == DROPEFFECT_COPY) arrived = CopyEntry(source, target) && arrived;
        else if (effect == DROPEFFECT_MOVE) arrived = MoveEntry(source, target) && arrived;
        else arrived = QFile::link(source, target) && arrived;
    }
    return arrived;
}

// ---- TcxTrashFolder --------------------------------------------------------------------------

TcxTrashFolder::TcxTrashFolder() : TcxFileSystemFolder(TrashFilesPath(), VirtualFolderPidl(cxShellTrashKey)) {}

std::optional<std::vector<TItemIDList>> TcxTrashFolder::EnumObjects(TSHContF flags) const
{
    // An empty trash may have no folder yet.
    if (!QFileInfo::exists(Path())) return std::vector<TItemIDList>();
    return TcxFileSystemFolder::EnumObjects(flags);
}

std::optional<TSFGAOF> TcxTrashFolder::GetAttributesOf(const TItemIDList& child, TSFGAOF request) const
{
    const std::optional<TSFGAOF> attributes = TcxFileSystemFolder::GetAttributesOf(child, request);
    if (!attributes) return std::nullopt;
    // Trashed entries can still be copied but not moved, renamed, deleted or dropped onto.
    return *attributes & ~(SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_DROPTARGET);
}

std::optional<QString> TcxTrashFolder::GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const
{
    // Only the shown name of a direct child comes from its description; parsing names and deeper
    // items use the stored names.
    if ((flags & SHGDN_FORPARSING) || PidlDepth(child) != 1) return TcxFileSystemFolder::GetDisplayNameOf(child, flags);
    const std::optional<TcxShellItemData> item = PidlFirstItemData(child);
    if (!item) return std::nullopt;
    return TrashedName(Path(), item->Name);
}

// Renaming inside the trash is refused.
TItemIDList TcxTrashFolder::SetNameOf(const TItemIDList&, const QString&) const { return {}; }

std::uint32_t TcxTrashFolder::DropEffects(const QMimeData& data) const
{
    // Any local file can be dropped here, only as a move, which sends it to the trash.
    return LocalUrls(data).isEmpty() ? DROPEFFECT_NONE : DROPEFFECT_MOVE;
}

bool TcxTrashFolder::Drop(const QMimeData& data, std::uint32_t effect) const
{
    if (effect != DROPEFFECT_MOVE) return false;
    bool trashed = true;
    // Each file is tried even after an earlier one failed; the result is false if any failed.
    for (const QUrl& url : LocalUrls(data)) trashed = MoveToTrash(url.toLocalFile()) && trashed;
    return trashed;
}

}  // namespace cx::detail
