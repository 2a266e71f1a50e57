// Paths as text for the shell combo box: the table of special folders built at start-up, the
// classifier and parser of typed paths, and the resolver of the library's stored path form (a
// marker, then for each level "/" and the item's name in its folder).
//
// Names are matched exactly first; a match without regard to case counts only when it is the one
// such match, so that "/data/A" and "/data/a" stay two folders.
#pragma once

#include "controls/shell/cxShellCommon_Folder.h"
#include "controls/shell/cxShellCommon_Items.h"

#include "platform/UnitInit.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace cx {

// ---- the special-folder table ----------------------------------------------------------------

constexpr int cxShellSpecialFolderCount = 35;  // numbers 0 to 34

struct TcxShellSpecialFolderInfoTableItem {
    TSFGAOF FolderAttributes = 0;  // only SFGAO_FOLDER and SFGAO_HIDDEN
    TItemIDList FolderPidl;        // nil when the number has no folder here
    QString FolderName;            // its display name
    QString FileSystemPath;        // empty for the desktop's own folders
};

// Fills the rows from the special folders (or from `source`, which tests replace); a folder that
// is missing or cannot be read leaves its row empty.
using TcxSpecialFolderSource = std::function<TItemIDList(int csidl)>;
void BuildSpecialFolderTable(const TcxSpecialFolderSource& source = SpecialFolderPidl);
void FreeSpecialFolderTable();
const std::array<TcxShellSpecialFolderInfoTableItem, cxShellSpecialFolderCount>& ShellSpecialFolderTable();

// ---- view flags ------------------------------------------------------------------------------

using TcxShellViewFlags = std::uint8_t;
constexpr TcxShellViewFlags vfFiles = 1;    // files visible
constexpr TcxShellViewFlags vfFolders = 2;  // folders visible
constexpr TcxShellViewFlags vfHidden = 4;   // hidden items visible
TSHContF ViewFlagsToEnumFlags(TcxShellViewFlags flags);
bool IsItemVisible(TcxShellViewFlags flags, TSFGAOF attributes);

// ---- path texts ------------------------------------------------------------------------------

inline const QString cxShellDesktopPathMarker = QStringLiteral("::{9C211B58-E6F1-456A-9F22-7B3B418A7BB1}");
inline const QString cxShellRootPathMarker = QStringLiteral("::{63BE9ADB-E4B5-4623-96AA-57440B4EF5A8}");

// With `full`: the path on disk, else the names in their folders from the desktop down, joined by
// "/". Without: the item's display name (the desktop's for the empty identifier).
QString PidlToPathText(const TItemIDList& pidl, bool full);

enum TcxTypedPathKind {
    tpkDrivePath,
    tpkRelative,
    tpkUncPath,
    tpkGuidPath,
    tpkDesktopRelative,
    tpkRootRelative,
    tpkInvalid,
    tpkPosixPath  // an absolute path from "/" (also "~" and "~/...", made absolute)
};
// The kind of a typed path; tidies it on the way (a trailing separator goes, a drive-relative
// path is completed from `currentPath`, "~" becomes the home folder).
TcxTypedPathKind ClassifyTypedPath(QString& path, const QString& currentPath, bool allowRelative);

// The child shown under that name in the folder: the exact name, else the one name that matches
// without regard to case; nil when none (or several) match or the folder cannot be listed.
TItemIDList FindChildByName(const IShellFolder& folder, TcxShellViewFlags flags, const QString& name);
// The folder's parse of the name when it finds a visible item, else FindChildByName.
TItemIDList ParseNameInFolder(const IShellFolder& folder, const QString& name, TcxShellViewFlags flags);
// The absolute identifier of a typed path; nil when it names nothing (or, with `mustBeUnderRoot`,
// something outside the root).
TItemIDList ParseTypedPath(const QString& text, TcxCustomShellRoot& root, TcxShellViewFlags flags, bool mustBeUnderRoot);
// A stored path: a marker, then names level by level. Every level must match; the bare desktop
// marker is the desktop and the bare root marker the root.
TItemIDList ResolveTypedPath(const QString& text, TcxCustomShellRoot& root, TcxShellViewFlags flags);
// A nil identifier becomes the root's (true); otherwise whether it lies under the root when it
// must, and with `validate` whether it names an existing item.
bool CheckPidlInRoot(TItemIDList& pidl, TcxCustomShellRoot& root, bool validate, bool mustBeUnderRoot);
bool IsValidPidl(const TItemIDList& pidl);

// Start-up builds the table, shut-down frees it.
platform::TUnitInitialization cxShellListViewPathsUnit();

}  // namespace cx
