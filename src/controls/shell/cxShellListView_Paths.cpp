/*
 * Turns shell item identifiers into text and typed text back into identifiers. A process-wide
 * table of special folders is filled at start-up and supplies names that typed relative paths fall
 * back to. ClassifyTypedPath tidies and sorts the text, and ParseTypedPath hands each kind to a
 * resolver. ResolveComponents walks names level by level through ParseNameInFolder, which accepts
 * the folder's own parse only for one visible child and otherwise uses FindChildByName's exact,
 * then unique caseless, match. Resolvers that need the root first resolve it lazily through
 * EnsureResolved.
 */
#include "controls/shell/cxShellListView_Paths.h"

#include "controls/shell/cxShellCommon.h"

#include "platform/Services.h"

#include <QDir>

#include <algorithm>

namespace cx {

namespace {

// The rows live in the platform's service registry, so every call to Table() reaches the same
// array.
struct TSpecialFolderTable : platform::TService {
    std::array<TcxShellSpecialFolderInfoTableItem, cxShellSpecialFolderCount> Rows;
};

std::array<TcxShellSpecialFolderInfoTableItem, cxShellSpecialFolderCount>& Table()
{
    return platform::Services().Get<TSpecialFolderTable>().Rows;
}

// Only these two bits decide visibility; queries ask for just them and stored rows keep just them.
constexpr TSFGAOF kVisibilityAttributes = SFGAO_FOLDER | SFGAO_HIDDEN;

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// "C:x" and "c:" pass; "1:" and "c" do not.
bool StartsWithDriveLetter(const QString& path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':'; }

// "c:\" and "c:\x" pass; "c:" and "c:x" do not.
bool IsDriveRoot(const QString& path) { return StartsWithDriveLetter(path) && path.size() >= 3 && path[2] == u'\\'; }

// "a//./b/" gives "a", "b"; ".." stays as a name, so only callers that clean the path first lose
// it.
QStringList Components(const QString& path)
{
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

// Level by level from `folder` (whose identifier is `prefix`): every name must match a child,
// and every level but the last must be a folder.
TItemIDList ResolveComponents(IShellFolderPtr folder, TItemIDList prefix, const QStringList& names,
                              TcxShellViewFlags flags)
{
    // Names "a", "b" from root R: parse "a" in R, prefix R+a, bind a, parse "b" there, result
    // R+a+b. The last level is never bound, so a file may end the path; no names returns the
    // prefix unchanged.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A level that could not be bound as a folder ends the walk with nil.
        if (!folder) return {};
        const TItemIDList child = ParseNameInFolder(*folder, names[i], flags);
        if (child.IsNil()) return {};
        prefix = JoinPidls(prefix, child);
        if (i + 1 == names.size()) break;
        folder = folder->BindToObject(child);
    }
    return prefix;
}

// The root is resolved on first use; false when it still has no folder afterwards.
bool EnsureResolved(TcxCustomShellRoot& root)
{
    if (!root.ShellFolder()) root.ResolveRoot();
    return root.ShellFolder() != nullptr;
}

// The special folder of a typed name: its exact name first, else the one folder whose name
// matches without regard to case.
TItemIDList SpecialFolderByName(const QString& name, TcxShellViewFlags flags)
{
    TItemIDList caseless;
    bool ambiguous = false;
    // Rows with no folder or hidden under the flags are skipped; an exact name returns at once.
    for (const TcxShellSpecialFolderInfoTableItem& row : Table()) {
        if (row.FolderPidl.IsNil() || !IsItemVisible(flags, row.FolderAttributes)) continue;
        if (row.FolderName == name) return row.FolderPidl;
        if (row.FolderName.compare(name, Qt::CaseInsensitive) != 0) continue;
        // Two rows for the same identifier are not ambiguous; only different folders sharing a
        // caseless name make the result nil.
        if (!caseless.IsNil() && caseless != row.FolderPidl) ambiguous = true;
        caseless = row.FolderPidl;
    }
    return ambiguous ? TItemIDList() : caseless;
}

// An absolute path: below the root's folder on disk when it lies there (on a separator
// boundary), else from the file system's root.
TItemIDList ResolvePosixPath(const QString& path, TcxCustomShellRoot& root, TcxShellViewFlags flags)
{
    // cleanPath drops ".", ".." and doubled separators, so the components are plain names.
    const QString cleaned = QDir::cleanPath(path);
    const QString rootPath = PidlToFileSystemPath(root.Pidl());
    if (!rootPath.isEmpty()) {
        // The trailing "/" keeps "/data/ab" from counting as under the root "/data/a"; a root of
        // "/" already ends in one.
        const QString base = rootPath == QLatin1String("/") ? rootPath : rootPath + u'/';
        if (cleaned == rootPath) return root.Pidl();
        if (cleaned.startsWith(base))
            return ResolveComponents(root.ShellFolder(), root.Pidl(), Components(cleaned.mid(base.size())), flags);
    }
    // Outside the root, the walk starts at the file system's virtual folder, and "/" alone is that
    // folder.
    const TItemIDList top = VirtualFolderPidl(cxShellFileSystemKey);
    if (cleaned == QLatin1String("/")) return top;
    return ResolveComponents(BindToFolder(top), top, Components(cleaned), flags);
}

}  // namespace

// ---- the special-folder table ----------------------------------------------------------------

void BuildSpecialFolderTable(const TcxSpecialFolderSource& source)
{
    for (int csidl = 0; csidl < cxShellSpecialFolderCount; ++csidl) {
        // Each row is reset before it is filled, so a rebuild leaves nothing from an earlier
        // build.
        TcxShellSpecialFolderInfoTableItem& row = Table()[std::size_t(csidl)];
        row = {};
        const TItemIDList pidl = source(csidl);
        if (pidl.IsNil()) continue;
        // A folder that cannot be read keeps its row empty; the others are still there.
        const std::optional<TSFGAOF> attributes = AbsoluteAttributes(pidl, kVisibilityAttributes);
        if (!attributes) continue;
        row.FolderAttributes = *attributes & kVisibilityAttributes;
        row.FolderPidl = pidl;
        // Without `full` this is the display name, which SpecialFolderByName matches typed text
        // against.
        row.FolderName = PidlToPathText(pidl, false);
        row.FileSystemPath = PidlToFileSystemPath(pidl);
    }
}

// Every row goes back to a nil identifier, so lookups by name find nothing until the next build.
void FreeSpecialFolderTable() { Table().fill({}); }

const std::array<TcxShellSpecialFolderInfoTableItem, cxShellSpecialFolderCount>& ShellSpecialFolderTable()
{
    return Table();
}

// ---- view flags ------------------------------------------------------------------------------

TSHContF ViewFlagsToEnumFlags(TcxShellViewFlags flags)
{
    // vfFiles|vfHidden gives SHCONTF_NONFOLDERS|SHCONTF_INCLUDEHIDDEN; no flags give 0.
    return ((flags & vfFiles) ? SHCONTF_NONFOLDERS : 0) | ((flags & vfFolders) ? SHCONTF_FOLDERS : 0) |
           ((flags & vfHidden) ? SHCONTF_INCLUDEHIDDEN : 0);
}

bool IsItemVisible(TcxShellViewFlags flags, TSFGAOF attributes)
{
    // A hidden folder with only vfFolders fails the hidden test; a plain file with only vfFolders
    // fails the files test.
    const bool folder = attributes & SFGAO_FOLDER;
    return (!(attributes & SFGAO_HIDDEN) || (flags & vfHidden)) && (folder || (flags & vfFiles)) &&
           (!folder || (flags & vfFolders));
}

// ---- path texts ------------------------------------------------------------------------------

QString PidlToPathText(const TItemIDList& pidl, bool full)
{
    if (pidl.IsNil()) return {};
    if (!full) {
        // The empty identifier is the desktop; a nil one was already answered with an empty text.
        if (pidl.IsEmpty()) return LoadLocalizedString(cxSShellDesktop);
        const std::optional<TcxShellParent> parent = BindToParent(pidl);
        return parent ? parent->Folder->GetDisplayNameOf(parent->Child, SHGDN_NORMAL).value_or(QString()) : QString();
    }
    // A path on disk wins; only items without one are spelled out name by name.
    if (const QString path = PidlToFileSystemPath(pidl); !path.isEmpty()) return path;
    QStringList names;
    IShellFolderPtr folder = DesktopShellFolder();
    // Level i takes the i-th item of the identifier, asks its name within the current folder, then
    // binds into it; the first unnamed level stops the walk with the names gathered so far.
    for (int level = 0; folder && level < PidlDepth(pidl); ++level) {
        const TItemIDList item = PidlFirstItem(PidlWithoutFirst(pidl, level));
        const std::optional<QString> name = folder->GetDisplayNameOf(item, SHGDN_INFOLDER);
        if (!name) break;
        names << *name;
        folder = folder->BindToObject(item);
    }
    return names.join(u'/');
}

TcxTypedPathKind ClassifyTypedPath(QString& path, const QString& currentPath, bool allowRelative)
{
    if (path.isEmpty()) return tpkInvalid;
    // "~" and "~/x" expand; "~x" is left as a name.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
    // A trailing backslash goes except on a drive root such as "c:\"; a lone "\" stays.
    if (path.size() > 1 && path.endsWith(u'\\') && !path.endsWith(QLatin1String(":\\"))) path.chop(1);
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    // "\\server" is UNC; "\\" alone is not.
    if (path.size() > 2 && path.startsWith(QLatin1String("\\\\"))) return tpkUncPath;
    // Both markers are 40 characters long, so only texts at least that long can start with one.
    if (path.size() > 39) {
        const QString head = path.left(40);
        if (head.compare(cxShellDesktopPathMarker, Qt::CaseInsensitive) == 0) return tpkDesktopRelative;
        if (head.compare(cxShellRootPathMarker, Qt::CaseInsensitive) == 0) return tpkRootRelative;
        if (head.startsWith(QLatin1String("::{"))) return tpkGuidPath;
    }
    if (path.startsWith(u'/')) return tpkPosixPath;
    if (IsDriveRoot(path)) return tpkDrivePath;
    // Below a folder on disk a drive letter means nothing: "c:x" is a name like any other.
    const bool posixCurrent = currentPath.startsWith(u'/');
    // "docs" is relative; "c:x" is relative too when the current path is "/home".
    if (!path.startsWith(u'\\') && (!StartsWithDriveLetter(path) || posixCurrent)) return tpkRelative;
    // What is left starts with "\" or a drive letter, which only a drive-root current path can
    // complete.
    if (!IsDriveRoot(currentPath)) return tpkInvalid;
    // "d:x" against a current path "c:\…" names another drive and is rejected.
    if (StartsWithDriveLetter(path) && path[0].toUpper() != currentPath[0].toUpper()) return tpkInvalid;
    // "c:" alone stands for the current path itself.
    if (path.size() == 2 && StartsWithDriveLetter(path)) {
        if (!allowRelative) return tpkInvalid;
        path = currentPath;
        return tpkDrivePath;
    }
    if (path.startsWith(u'\\')) {
        // "\" becomes "c:\" and "\x" becomes "c:\x" for a current path on drive c.
        path = path.size() == 1 ? currentPath.left(3) : currentPath.left(2) + path;
        return tpkDrivePath;
    }
    if (!allowRelative) return tpkInvalid;
    // "c:x" becomes "x", relative to the current path.
    path = path.mid(2);
    return tpkRelative;
}

TItemIDList FindChildByName(const IShellFolder& folder, TcxShellViewFlags flags, const QString& name)
{
    const std::optional<std::vector<TItemIDList>> children = folder.EnumObjects(ViewFlagsToEnumFlags(flags));
    if (!children) return {};
    TItemIDList caseless;
    int caselessCount = 0;
    for (const TItemIDList& child : *children) {
        const QString childName = ItemDisplayName(folder, child);
        if (childName == name) return child;
        // The post-increment keeps only the first caseless match; counting goes on, so a second
        // one makes the result nil.
        if (childName.compare(name, Qt::CaseInsensitive) == 0 && caselessCount++ == 0) caseless = child;
    }
    return caselessCount == 1 ? caseless : TItemIDList();
}

TItemIDList ParseNameInFolder(const IShellFolder& folder, const QString& name, TcxShellViewFlags flags)
{
    const TItemIDList parsed = folder.ParseDisplayName(name);
    // The folder's parse may reach several levels down or a hidden item; only one visible child is
    // accepted.
    if (!parsed.IsNil() && PidlDepth(parsed) == 1) {
        const std::optional<TSFGAOF> attributes = folder.GetAttributesOf(parsed, kVisibilityAttributes);
        if (attributes && IsItemVisible(flags, *attributes)) return parsed;
    }
    return FindChildByName(folder, flags, name);
}

TItemIDList ParseTypedPath(const QString& text, TcxCustomShellRoot& root, TcxShellViewFlags flags, bool mustBeUnderRoot)
{
    if (!EnsureResolved(root)) return {};
    // Empty text means the root itself.
    if (text.isEmpty()) return root.Pidl();
    QString path = text;
    TItemIDList result;
    // The current path is the root's path on disk, empty for a root without one; with relative
    // forms disallowed, "c:" and "c:x" come back invalid.
    switch (ClassifyTypedPath(path, PidlToFileSystemPath(root.Pidl()), false)) {
    case tpkRelative:
        result = ResolveComponents(root.ShellFolder(), root.Pidl(), Components(path), flags);
        // A relative text matching nothing under the root is tried whole as a special folder's
        // name.
        if (result.IsNil()) result = SpecialFolderByName(path, flags);
        break;
    case tpkDesktopRelative:
    case tpkRootRelative: result = ResolveTypedPath(path, root, flags); break;
    case tpkPosixPath: result = ResolvePosixPath(path, root, flags); break;
    // A desktop folder's own name leads the levels below it, each one looked for as typed.
    case tpkGuidPath: result = ResolveComponents(DesktopShellFolder(), NewEmptyPidl(), Components(path), flags); break;
    case tpkDrivePath:
    // Drive and UNC paths go whole to the desktop's own parse.
    case tpkUncPath: result = ParseNameInFolder(*DesktopShellFolder(), path, flags); break;
    case tpkInvalid: return {};
    }
    // The result must start with the root's identifier; a nil result stays nil either way.
    if (mustBeUnderRoot && !result.IsNil() && !PidlStartsWith(root.Pidl(), result)) return {};
    return result;
}

TItemIDList ResolveTypedPath(const QString& text, TcxCustomShellRoot& root, TcxShellViewFlags flags)
{
    // Both markers have the same length, so one slice serves both comparisons.
    const QString marker = text.left(cxShellDesktopPathMarker.size());
    const bool fromDesktop = marker.compare(cxShellDesktopPathMarker, Qt::CaseInsensitive) == 0;
    if (!fromDesktop && marker.compare(cxShellRootPathMarker, Qt::CaseInsensitive) != 0) return {};
    // The marker must end the text or be followed by "/"; marker+"x" is rejected.
    if (text.size() > marker.size() && text[marker.size()] != u'/') return {};
    // Only a root-relative path needs the root resolved.
    if (!fromDesktop && !EnsureResolved(root)) return {};
    const IShellFolderPtr start = fromDesktop ? DesktopShellFolder() : root.ShellFolder();
    const TItemIDList prefix = fromDesktop ? NewEmptyPidl() : root.Pidl();
    // The +1 skips the "/" after the marker; a bare marker leaves no names and returns the prefix.
    const QStringList names = Components(text.mid(marker.size() + 1));
    return names.isEmpty() ? prefix : ResolveComponents(start, prefix, names, flags);
}

bool CheckPidlInRoot(TItemIDList& pidl, TcxCustomShellRoot& root, bool validate, bool mustBeUnderRoot)
{
    if (!EnsureResolved(root)) return false;
    // The caller's identifier is replaced by the root's here.
    if (pidl.IsNil()) {
        pidl = root.Pidl();
        return true;
    }
    const bool inside = !mustBeUnderRoot || PidlStartsWith(root.Pidl(), pidl);
    return inside && (!validate || IsValidPidl(pidl));
}

// An attribute query with an empty mask only tests that the item can be reached.
bool IsValidPidl(const TItemIDList& pidl) { return AbsoluteAttributes(pidl, 0).has_value(); }

// The unit is registered under "cxShellListView"; start-up builds the table from the real special
// folders.
platform::TUnitInitialization cxShellListViewPathsUnit()
{
    return {"cxShellListView", [] { BuildSpecialFolderTable(); }, [] { FreeSpecialFolderTable(); }};
}

}  // namespace cx
