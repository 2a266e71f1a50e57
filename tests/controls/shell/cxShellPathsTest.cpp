// Typed paths and stored paths of the shell combo box, and the special-folder table under a
// temporary home with its own user-dirs file.
#include "ShellTestSupport.h"

#include "controls/shell/cxShellListView_Paths.h"

#include "platform/SystemFolders.h"

#include <gtest/gtest.h>

namespace {

using namespace cx;
using shelltest::TempHome;

// Each case passes ClassifyTypedPath a typed text, the current folder and whether a drive-relative
// form is allowed, then checks both the kind and the text as rewritten in place; e.g. "\\t" with
// current "D:\\DATA" takes the current drive's root and becomes "D:\\t", while with current
// "/home" there is no drive to take and the kind is tpkInvalid.
TEST(ShellTypedPathTest, Classification)
{
    // Read once so the "~" and "~/Docs/" rows compare against the same home the classifier expands
    // the tilde to.
    const QString home = QDir::homePath();
    const struct {
        const char* label;
        QString path, current;
        bool allowRelative;
        TcxTypedPathKind kind;
        QString tidied;
    } cases[] = {
        {"drive path loses its trailing backslash", "c:\\windows\\", "C:\\", false, tpkDrivePath, "c:\\windows"},
        {"drive root keeps it", "C:\\", "D:\\", false, tpkDrivePath, "C:\\"},
        {"drive roots at the ends of the alphabet", "Z:\\", "D:\\", false, tpkDrivePath, "Z:\\"},
        {"drive roots at the ends of the alphabet, small", "a:\\", "D:\\", false, tpkDrivePath, "a:\\"},
        {"UNC path", "\\\\server\\share", "C:\\", false, tpkUncPath, "\\\\server\\share"},
        {"single backslash is the current drive's root", "\\", "D:\\DATA", false, tpkDrivePath, "D:\\"},
        {"backslash path on the current drive", "\\temp", "D:\\DATA", false, tpkDrivePath, "D:\\temp"},
        {"one name letter from the current drive's root", "\\t", "D:\\DATA", false, tpkDrivePath, "D:\\t"},
        {"backslash path without a drive", "\\temp", "/home", false, tpkInvalid, "\\temp"},
        {"other drive, relative", "E:foo", "D:\\DATA", true, tpkInvalid, "E:foo"},
        {"same drive, relative allowed", "d:foo", "D:\\DATA", true, tpkRelative, "foo"},
        {"same drive, relative refused", "d:foo", "D:\\DATA", false, tpkInvalid, "d:foo"},
        {"drive alone, relative allowed", "d:", "D:\\DATA", true, tpkDrivePath, "D:\\DATA"},
        {"drive alone, relative refused", "d:", "D:\\DATA", false, tpkInvalid, "d:"},
        {"name", "docs", "C:\\", false, tpkRelative, "docs"},
        {"empty", "", "C:\\", false, tpkInvalid, ""},
        {"desktop marker", "::{9c211b58-e6f1-456a-9f22-7b3b418a7bb1}/x", "", false, tpkDesktopRelative,
         "::{9c211b58-e6f1-456a-9f22-7b3b418a7bb1}/x"},
        {"root marker", "::{63BE9ADB-E4B5-4623-96AA-57440B4EF5A8}", "", false, tpkRootRelative,
         "::{63BE9ADB-E4B5-4623-96AA-57440B4EF5A8}"},
        {"other GUID", "::{11111111-2222-3333-4444-555555555555}", "", false, tpkGuidPath,
         "::{11111111-2222-3333-4444-555555555555}"},
        {"POSIX root", "/", "/home", false, tpkPosixPath, "/"},
        {"POSIX path loses trailing slashes", "/usr/share//", "/home", false, tpkPosixPath, "/usr/share"},
        {"home", "~", "/", false, tpkPosixPath, home},
        {"below home", "~/Docs/", "/", false, tpkPosixPath, home + "/Docs"},
        {"tilde in a name", "~x", "/", false, tpkRelative, "~x"},
        {"relative POSIX path", "a/b/", "/home", false, tpkRelative, "a/b"},
        {"drive-like name below a POSIX folder", "c:x", "/home", false, tpkRelative, "c:x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A copy, because the classifier rewrites its first argument in place and the case table
        // is const; the tidied text is checked on this copy afterwards.
        QString path = c.path;
        EXPECT_EQ(ClassifyTypedPath(path, c.current, c.allowRelative), c.kind);
        EXPECT_EQ(path, c.tidied);
    }
}

// Builds a small tree under the temporary home, roots a custom shell root at "data" and builds the
// special-folder table, which TearDown frees so each test starts from a freshly built table.
class ShellPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.MakeFolder("data/Reports/2024");
        home.MakeFolder("data/Mixed");
        // "Mixed" and "mixed" differ only in case: typed "Mixed" picks its exact match, while
        // "MIXED" matches both case-insensitively and so resolves to nothing.
        home.MakeFolder("data/mixed");
        home.MakeFolder("data/Only");
        // Found only when the flags include vfHidden, as the check after the case loop shows.
        home.MakeFolder("data/.hidden");
        home.WriteFile("data/Reports/2024/q1.txt");
        // "database" starts with the text "data", so the case "absolute outside the root" shows
        // the root test compares whole path levels rather than string prefixes.
        home.MakeFolder("database/x");
        root.SetBrowseFolder(bfCustomPath);
        root.SetCustomPath(home.File("data"));
        // Built after the folders exist so the table's paths under the temporary home can be
        // resolved; tests that free or rebuild it rely on TearDown freeing it again.
        BuildSpecialFolderTable();
    }
    void TearDown() override { FreeSpecialFolderTable(); }

    // Expected values come from the same parser the shell uses, so ID lists compare equal item for
    // item.
    TItemIDList Path(const QString& relative) const { return ParseShellName(home.File(relative)); }

    TempHome home;
    TcxCustomShellRoot root;
    // Files and folders but not hidden items.
    const TcxShellViewFlags all = vfFiles | vfFolders;
};

// A nil TItemIDList() means nothing was found. Relative text resolves from the root's folder: an
// exact-case name wins, another-case name is taken only when it is the only match. Special folder
// names follow the same rule: "desktop" meets two rows named "Desktop" and resolves to nothing,
// while "Desktop" takes the first exact one, the desktop's empty ID list.
TEST_F(ShellPathsTest, TypedPathsResolveExactlyFirst)
{
    const struct {
        const char* label;
        QString typed;
        bool underRoot;
        TItemIDList expected;
    } cases[] = {
        {"empty is the root", "", false, Path("data")},
        {"relative name", "Reports", false, Path("data/Reports")},
        {"relative path", "Reports/2024/q1.txt", false, Path("data/Reports/2024/q1.txt")},
        {"relative path through this folder", "./Reports/./2024", false, Path("data/Reports/2024")},
        {"this folder", ".", false, Path("data")},
        {"other case, one match", "reports/2024", false, Path("data/Reports/2024")},
        {"other case, unique fallback", "ONLY", false, Path("data/Only")},
        {"exact case among several", "Mixed", false, Path("data/Mixed")},
        {"other case among several", "MIXED", false, TItemIDList()},
        {"middle level missing", "Reports/none/q1.txt", false, TItemIDList()},
        {"hidden not shown", ".hidden", false, TItemIDList()},
        {"absolute, the root itself", home.File("data"), true, Path("data")},
        {"absolute, the root itself with a separator", home.File("data/"), true, Path("data")},
        {"absolute below the root", home.File("data/Reports"), true, Path("data/Reports")},
        {"absolute outside the root", home.File("database/x"), true, TItemIDList()},
        {"absolute outside allowed", home.File("database/x"), false, Path("database/x")},
        {"absolute, other case", home.File("DATA/reports"), false, Path("data/Reports")},
        {"special folder by name", "docs", false, Path("Docs")},
        {"two special folders of one name in other case", "desktop", false, TItemIDList()},
        {"the first special folder of the exact name", "Desktop", false, NewEmptyPidl()},
        {"drive paths name nothing here", "C:\\Windows", false, TItemIDList()},
        {"a path from the drive's root names nothing here", "\\Reports", false, TItemIDList()},
        {"the file system", "/", false, VirtualFolderPidl(cxShellFileSystemKey)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The last argument asks that an absolute path lie under the root; "database/x" fails with
        // it and resolves without it.
        EXPECT_EQ(ParseTypedPath(c.typed, root, all, c.underRoot), c.expected);
    }
    // The same hidden name, found once vfHidden joins the flags.
    EXPECT_EQ(ParseTypedPath(".hidden", root, all | vfHidden, false), Path("data/.hidden"));

    // Under the file system's root every absolute path is below the root.
    TcxCustomShellRoot top;
    top.SetBrowseFolder(bfCustomPath);
    // A root at "/" resolves to the file system's virtual folder, so any absolute path parsed
    // against it has that folder as its prefix.
    top.SetCustomPath("/");
    const TItemIDList reports = ParseTypedPath(home.File("data/Reports"), top, all, true);
    EXPECT_EQ(PidlToFileSystemPath(reports), home.File("data/Reports"));
    EXPECT_TRUE(PidlStartsWith(top.Pidl(), reports));
    EXPECT_EQ(top.Pidl(), VirtualFolderPidl(cxShellFileSystemKey));

    // The home folder's own path names the home root, not the same folder reached from "/".
    TcxCustomShellRoot profile;
    // Under the profile root the home path itself maps to the home virtual folder, and a folder
    // below it is that folder joined with the last item of its disk ID list.
    profile.SetBrowseFolder(bfProfile);
    EXPECT_EQ(ParseTypedPath(home.Path(), profile, all, true), VirtualFolderPidl(cxShellHomeKey));
    EXPECT_EQ(ParseTypedPath(home.File("data"), profile, all, true), JoinPidls(VirtualFolderPidl(cxShellHomeKey), PidlLastItem(Path("data"))));

    // A root never resolved yet is resolved by the first path typed against it.
    TcxCustomShellRoot fresh;
    // A root never resolved has no shell folder yet; parsing the empty text against it resolves it
    // to the desktop, the empty ID list.
    ASSERT_EQ(fresh.ShellFolder(), nullptr);
    EXPECT_EQ(ParseTypedPath("", fresh, all, true), NewEmptyPidl());
    TcxCustomShellRoot unchecked;
    TItemIDList none;
    // A nil ID list is filled with the root's own ID list and accepted; for this unresolved root
    // that is the desktop.
    EXPECT_TRUE(CheckPidlInRoot(none, unchecked, true, true));
    EXPECT_EQ(none, NewEmptyPidl());
}

// A path typed from a desktop folder's own name ("::{...}") goes down as many levels as it names.
TEST_F(ShellPathsTest, APathTypedFromAVirtualFolderGoesDownEveryLevel)
{
    const TItemIDList homeFolder = VirtualFolderPidl(cxShellHomeKey);
    // The home folder's parsing name relative to the desktop; the cases build on it, so it must
    // start with "::{".
    const QString marker = DesktopShellFolder()->GetDisplayNameOf(homeFolder, SHGDN_FORPARSING | SHGDN_INFOLDER).value();
    ASSERT_TRUE(marker.startsWith("::{")) << marker.toStdString();
    // Expected results are the home folder joined with what the home folder itself parses, level
    // by level.
    const auto below = [&](const QString& relative) {
        return JoinPidls(homeFolder, BindToFolder(homeFolder)->ParseDisplayName(relative));
    };
    const struct {
        const char* label;
        QString typed;
        TcxShellViewFlags flags;
        TItemIDList expected;
    } cases[] = {
        {"the folder alone", marker, all, homeFolder},
        {"one level", marker + "/data", all, below("data")},
        {"three levels", marker + "/data/Reports/2024", all, below("data/Reports/2024")},
        {"a file at the end", marker + "/data/Reports/2024/q1.txt", all, below("data/Reports/2024/q1.txt")},
        {"marker in lower case", marker.toLower() + "/data/Reports", all, below("data/Reports")},
        {"a separator at the end", marker + "/data/Reports/", all, below("data/Reports")},
        {"a level in other case", marker + "/data/reports/2024", all, below("data/Reports/2024")},
        {"a middle level missing", marker + "/data/Nothing/2024", all, TItemIDList()},
        {"a file as a middle level", marker + "/data/Reports/2024/q1.txt/more", all, TItemIDList()},
        {"a hidden level not shown", marker + "/data/.hidden", all, TItemIDList()},
        {"a hidden level shown", marker + "/data/.hidden", TcxShellViewFlags(all | vfHidden), below("data/.hidden")},
        {"files not shown", marker + "/data/Reports/2024/q1.txt", vfFolders, TItemIDList()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Relative levels after the marker are matched case-insensitively and must each be shown
        // under the flags: a hidden level needs vfHidden, a file needs vfFiles.
        EXPECT_EQ(ParseTypedPath(c.typed, root, c.flags, false), c.expected);
    }
    // Below a root that is that folder, the path is under the root.
    TcxCustomShellRoot profile;
    profile.SetBrowseFolder(bfProfile);
    // With underRoot set, the path is accepted under the profile root, which is the home folder
    // itself, but not under "data", which the home folder does not lie below.
    EXPECT_EQ(ParseTypedPath(marker + "/data/Reports", profile, all, true), below("data/Reports"));
    EXPECT_TRUE(ParseTypedPath(marker + "/data/Reports", root, all, true).IsNil());
}

// Stored text must begin with the desktop or root marker, in any case, followed by "/" and one
// name per level, each matched case-insensitively ("Q1.TXT" finds "q1.txt"); text without a
// separator after the marker, or without a marker, resolves to nothing.
TEST_F(ShellPathsTest, StoredPathsResolveLevelByLevel)
{
    const QString desktop = cxShellDesktopPathMarker, rootMarker = cxShellRootPathMarker;
    // The home folder's name as the desktop lists it, the first level after the desktop marker.
    const QString homeFolderName = DesktopShellFolder()->GetDisplayNameOf(VirtualFolderPidl(cxShellHomeKey), SHGDN_INFOLDER).value();
    const struct {
        const char* label;
        QString stored;
        TItemIDList expected;
    } cases[] = {
        {"bare desktop marker", desktop, NewEmptyPidl()},
        {"bare root marker is the root", rootMarker, Path("data")},
        {"below the root", rootMarker + "/Reports/2024", Path("data/Reports/2024")},
        {"marker in lower case", rootMarker.toLower() + "/Reports", Path("data/Reports")},
        {"desktop marker in lower case", desktop.toLower() + "/" + homeFolderName + "/data/Only",
         JoinPidls(VirtualFolderPidl(cxShellHomeKey), BindToFolder(VirtualFolderPidl(cxShellHomeKey))->ParseDisplayName("data/Only"))},
        {"a file named in other case", rootMarker + "/reports/2024/Q1.TXT", Path("data/Reports/2024/q1.txt")},
        {"from the desktop", desktop + "/" + homeFolderName + "/data/Only",
         JoinPidls(VirtualFolderPidl(cxShellHomeKey), BindToFolder(VirtualFolderPidl(cxShellHomeKey))->ParseDisplayName("data/Only"))},
        {"a middle level that matches nothing", rootMarker + "/Nothing/2024", TItemIDList()},
        {"last level missing", rootMarker + "/Reports/1999", TItemIDList()},
        {"a file as a middle level", rootMarker + "/Reports/2024/q1.txt/more", TItemIDList()},
        {"no separator after the marker", rootMarker + "Reports", TItemIDList()},
        {"a name glued to the marker", rootMarker + "xReports", TItemIDList()},
        {"no marker", "Reports", TItemIDList()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ResolveTypedPath(c.stored, root, all), c.expected);
    }
}

TEST_F(ShellPathsTest, PathTextsAndTheRootCheck)
{
    const TItemIDList reports = Path("data/Reports");
    // The second argument picks the full file system path or the name alone; virtual folders such
    // as the computer give the same name either way.
    EXPECT_EQ(PidlToPathText(reports, true), home.File("data/Reports"));
    EXPECT_EQ(PidlToPathText(reports, false), "Reports");
    EXPECT_EQ(PidlToPathText(NewEmptyPidl(), false), "Desktop");
    EXPECT_EQ(PidlToPathText(VirtualFolderPidl(cxShellComputerKey), true), "Computer");
    EXPECT_EQ(PidlToPathText(VirtualFolderPidl(cxShellComputerKey), false), "Computer");

    // An item whose folder went has no name of its own any more.
    home.MakeFolder("data/going/item");
    const TItemIDList item = Path("data/going/item");
    ASSERT_TRUE(QDir(home.File("data/going")).removeRecursively());
    // The ID list was made while the folder existed; once its parent folder is removed the
    // name-only text comes back empty.
    EXPECT_EQ(PidlToPathText(item, false), "");

    TItemIDList none;
    // A nil ID list is filled with the root's ID list and accepted.
    EXPECT_TRUE(CheckPidlInRoot(none, root, true, true));
    EXPECT_EQ(none, root.Pidl());
    TItemIDList outside = Path("database/x");
    // The results here fit the third flag requiring the item to exist and the fourth requiring it
    // to lie under the root: the outside folder fails only the root test, and the removed folder
    // fails only the existence test.
    EXPECT_FALSE(CheckPidlInRoot(outside, root, false, true));
    EXPECT_TRUE(CheckPidlInRoot(outside, root, true, false));
    TItemIDList gone = Path("data/Only");
    QDir(home.File("data/Only")).removeRecursively();
    EXPECT_FALSE(CheckPidlInRoot(gone, root, true, true));
    EXPECT_TRUE(CheckPidlInRoot(gone, root, false, true));
}

// A root whose folder went resolves nothing typed, not even a special folder's name, and holds no
// identifier; once the folder is back it is found again.
TEST_F(ShellPathsTest, ARootWhoseFolderWentResolvesNothingUntilItIsBack)
{
    ASSERT_TRUE(QDir(home.File("data")).removeRecursively());
    // Resolving again with the folder gone leaves no shell folder, so neither relative names nor
    // special folder names resolve.
    root.ResolveRoot();
    ASSERT_EQ(root.ShellFolder(), nullptr);
    EXPECT_TRUE(ParseTypedPath("docs", root, all, false).IsNil());
    TItemIDList none;
    // With no resolved root there is no ID list to fill in, so even a nil list is refused.
    EXPECT_FALSE(CheckPidlInRoot(none, root, false, false));
    home.MakeFolder("data/Reports");
    // No ResolveRoot call is made here: once "data" exists again, parsing re-resolves the root by
    // itself.
    EXPECT_EQ(ParseTypedPath("docs", root, all, false), Path("Docs"));
    EXPECT_EQ(ParseTypedPath("Reports", root, all, false), Path("data/Reports"));
}

// Below a root that is no folder on disk (the desktop) an absolute path is looked for from the
// file system's root.
TEST_F(ShellPathsTest, AnAbsolutePathBelowTheDesktopIsFoundFromTheFileSystemsRoot)
{
    TcxCustomShellRoot desktop;
    // A default root resolves to the desktop, which has no disk folder, so absolute paths are
    // looked up from "/" whether or not they must lie under the root.
    desktop.ResolveRoot();
    ASSERT_TRUE(desktop.Pidl().IsEmpty());
    EXPECT_EQ(ParseTypedPath(home.File("data/Reports"), desktop, all, false), Path("data/Reports"));
    EXPECT_EQ(ParseTypedPath(home.File("data/Reports"), desktop, all, true), Path("data/Reports"));
}

// Folders need vfFolders, other items need vfFiles, hidden ones also need vfHidden; the
// enumeration flags map vfFiles to SHCONTF_NONFOLDERS and vfHidden to SHCONTF_INCLUDEHIDDEN.
TEST_F(ShellPathsTest, VisibilityOfItems)
{
    const struct {
        TcxShellViewFlags flags;
        TSFGAOF attributes;
        bool visible;
    } cases[] = {
        {vfFiles, 0, true},
        {vfFiles, SFGAO_FOLDER, false},
        {vfFolders, SFGAO_FOLDER, true},
        {vfFolders | vfFiles, SFGAO_HIDDEN, false},
        {vfFolders | vfFiles | vfHidden, SFGAO_HIDDEN | SFGAO_FOLDER, true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsItemVisible(c.flags, c.attributes), c.visible);
    EXPECT_EQ(ViewFlagsToEnumFlags(vfFiles | vfHidden), SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
}

TEST_F(ShellPathsTest, TheSpecialFolderTableFollowsTheUserDirsFile)
{
    // The table is indexed by CSIDL number. The checks require that a row has an ID list exactly
    // when it has a name, and carries SFGAO_FOLDER exactly when it has an ID list; virtual folders
    // such as the desktop, trash and computer have no file system path.
    const auto& table = ShellSpecialFolderTable();
    const struct {
        int csidl;
        const char* name;
        QString path;
    } rows[] = {
        {platform::CSIDL_DESKTOP, "Desktop", ""},
        {platform::CSIDL_PERSONAL, "Docs", home.File("Docs")},
        {platform::CSIDL_MYMUSIC, "Music", home.File("Music")},
        {platform::CSIDL_DESKTOPDIRECTORY, "Desktop", home.File("Desktop")},
        {platform::CSIDL_BITBUCKET, "Trash", ""},
        {platform::CSIDL_DRIVES, "Computer", ""},
        {platform::CSIDL_MYVIDEO, "", ""},   // named in the file, never made
        {platform::CSIDL_CONTROLS, "", ""},  // no counterpart
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.csidl);
        // Indexed directly by the CSIDL value, converted to an unsigned index.
        const TcxShellSpecialFolderInfoTableItem& item = table[std::size_t(row.csidl)];
        EXPECT_EQ(item.FolderName, row.name);
        EXPECT_EQ(item.FileSystemPath, row.path);
        EXPECT_EQ(item.FolderPidl.IsNil(), QString(row.name).isEmpty());
        EXPECT_EQ(bool(item.FolderAttributes & SFGAO_FOLDER), !item.FolderPidl.IsNil());
    }
    // Freed, the table names no folder: a special folder's name is no longer a path.
    FreeSpecialFolderTable();
    for (const TcxShellSpecialFolderInfoTableItem& item : table) {
        EXPECT_TRUE(item.FolderPidl.IsNil());
        EXPECT_TRUE(item.FolderName.isEmpty());
    }
    EXPECT_TRUE(ParseTypedPath("docs", root, all, false).IsNil());
}

TEST_F(ShellPathsTest, AFolderThatCannotBeReadClearsOnlyItsRow)
{
    home.MakeFolder("vanishing");
    const TItemIDList vanishing = Path("vanishing");
    QDir(home.File("vanishing")).removeRecursively();
    // The lookup hands the music row an ID list whose folder was already removed; only that row is
    // blanked, and the other rows keep their names.
    BuildSpecialFolderTable([&](int csidl) { return csidl == platform::CSIDL_MYMUSIC ? vanishing : SpecialFolderPidl(csidl); });
    const auto& table = ShellSpecialFolderTable();
    EXPECT_TRUE(table[platform::CSIDL_MYMUSIC].FolderPidl.IsNil());
    EXPECT_TRUE(table[platform::CSIDL_MYMUSIC].FolderName.isEmpty());
    EXPECT_EQ(table[platform::CSIDL_PERSONAL].FolderName, "Docs");
}

}  // namespace
