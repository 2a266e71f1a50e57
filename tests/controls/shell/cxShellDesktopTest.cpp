// The desktop and its own folders under a temporary home: what it lists, the names it parses, the
// folders it binds, and the special folders by number.
#include "ShellTestSupport.h"

#include "controls/shell/cxShellCommon_Types.h"

#include "platform/SystemFolders.h"

#include <QFileInfo>
#include <QMimeData>
#include <QStorageInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using namespace cx;
using shelltest::TempHome;

class ShellDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_THROW(cxShellCommonUnit().Initialize());
        home.WriteFile("Desktop/note.txt");
        home.MakeFolder("Desktop/project");
    }
    void TearDown() override { cxShellCommonUnit().Finalize(); }

    TempHome home;
    IShellFolderPtr desktop = DesktopShellFolder();
};

TEST_F(ShellDesktopTest, ListsItsOwnFoldersFirstThenTheDesktopFolder)
{
    std::vector<TItemIDList> children = desktop->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).value();
    // Listed so before any sort: the own folders, then the entries.
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(PidlFirstItemData(children.front())->Kind, TcxShellItemKind::Virtual);
    EXPECT_EQ(PidlFirstItemData(children.back())->Kind, TcxShellItemKind::FileSystem);
    std::stable_sort(children.begin(), children.end(),
                     [&](const TItemIDList& a, const TItemIDList& b) { return desktop->CompareIDs(0, a, b) < 0; });
    QStringList names;
    for (const TItemIDList& child : children) names << ItemDisplayName(*desktop, child);
    EXPECT_EQ(names, (QStringList{"Home", "File System", "Computer", "Trash", "note.txt", "project"}));
    // Each shows an icon of its own kind.
    QStringList icons;
    for (const TItemIDList& child : children) icons << desktop->GetTypeInfo(child).IconName;
    EXPECT_EQ(icons.mid(0, 4), (QStringList{"user-home", "drive-harddisk", "computer", "user-trash"}));
    for (const QString& icon : icons) EXPECT_FALSE(icon.isEmpty());

    QStringList folders;
    const std::vector<TItemIDList> folderChildren = desktop->EnumObjects(SHCONTF_FOLDERS).value();
    for (const TItemIDList& child : folderChildren) folders << ItemDisplayName(*desktop, child);
    EXPECT_FALSE(folders.contains("note.txt"));
    EXPECT_TRUE(folders.contains("project"));
    QStringList files;
    const std::vector<TItemIDList> fileChildren = desktop->EnumObjects(SHCONTF_NONFOLDERS).value();
    for (const TItemIDList& child : fileChildren) files << ItemDisplayName(*desktop, child);
    EXPECT_EQ(files, QStringList{"note.txt"});
    EXPECT_EQ(desktop->ChangeSourcePaths(), QStringList{home.File("Desktop")});
    // The desktop itself is a folder with folders in it, and its own folders lead to disk.
    const std::optional<TSFGAOF> own = AbsoluteAttributes(NewEmptyPidl(), SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own & (SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR), SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR);
}

// The entries of the desktop folder on disk are the desktop's items too: they answer for their
// attributes, types and folders, and drops land in that folder. A desktop folder that is the home
// folder itself, or that does not exist, gives no entries and takes no drops.
TEST_F(ShellDesktopTest, EntriesOfTheDesktopFolderAreItsItemsAndTakeItsDrops)
{
    const TItemIDList note = desktop->ParseDisplayName("note.txt"), project = desktop->ParseDisplayName("project");
    ASSERT_FALSE(note.IsNil());
    ASSERT_FALSE(project.IsNil());
    EXPECT_EQ(desktop->GetAttributesOf(note, SFGAO_FOLDER | SFGAO_STREAM).value_or(0) & (SFGAO_FOLDER | SFGAO_STREAM), SFGAO_STREAM);
    EXPECT_EQ(desktop->GetAttributesOf(project, SFGAO_FOLDER | SFGAO_STREAM).value_or(0) & (SFGAO_FOLDER | SFGAO_STREAM), SFGAO_FOLDER);
    EXPECT_EQ(desktop->GetTypeInfo(note).TypeName, ShellFileTypeInfo("note.txt", false).TypeName);
    const IShellFolderPtr bound = desktop->BindToObject(project);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->ChangeSourcePaths(), QStringList{home.File("Desktop/project")});
    // A folder deeper in an entry binds through it.
    home.MakeFolder("Desktop/project/inner");
    const IShellFolderPtr inner = desktop->BindToObject(JoinPidls(project, bound->ParseDisplayName("inner")));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->ChangeSourcePaths(), QStringList{home.File("Desktop/project/inner")});
    home.WriteFile("Docs/report.txt", "r");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(home.File("Docs/report.txt"))});
    EXPECT_EQ(desktop->DropEffects(data), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    ASSERT_TRUE(shelltest::InsideTestHome(*desktop, data));
    EXPECT_TRUE(desktop->Drop(data, DROPEFFECT_COPY));
    EXPECT_TRUE(QFileInfo::exists(home.File("Desktop/report.txt")));
    // The copy there is not replaced: a second drop fails and says so.
    EXPECT_FALSE(desktop->Drop(data, DROPEFFECT_COPY));

    // Named with separators at its end (the system's lookup drops only the last), the desktop
    // folder is the same folder, watched by its path.
    for (const char* place : {"$HOME/Desktop/", "$HOME/Desktop//"}) {
        SCOPED_TRACE(place);
        home.WriteFile(".config/user-dirs.dirs", QByteArray("XDG_DESKTOP_DIR=\"") + place + "\"\n");
        EXPECT_EQ(desktop->ChangeSourcePaths(), QStringList{home.File("Desktop")});
        EXPECT_EQ(desktop->GetDisplayNameOf(note, SHGDN_FORPARSING), home.File("Desktop/note.txt"));
    }

    for (const char* place : {"$HOME", "$HOME/Nowhere"}) {
        SCOPED_TRACE(place);
        home.WriteFile(".config/user-dirs.dirs", QByteArray("XDG_DESKTOP_DIR=\"") + place + "\"\n");
        EXPECT_EQ(desktop->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).value().size(), 4u);
        EXPECT_FALSE(desktop->GetAttributesOf(note, SFGAO_FOLDER));
        EXPECT_FALSE(desktop->GetDisplayNameOf(note, SHGDN_NORMAL));
        EXPECT_TRUE(desktop->ParseDisplayName("note.txt").IsNil());
        EXPECT_TRUE(desktop->GetInfoTip(note).isEmpty());
        EXPECT_FALSE(desktop->BindToObject(project));
        EXPECT_TRUE(desktop->GetTypeInfo(note).TypeName.isEmpty());
        EXPECT_EQ(desktop->DropEffects(data), DROPEFFECT_NONE);
        ASSERT_TRUE(shelltest::InsideTestHome(data.urls()[0].toLocalFile()));
        EXPECT_FALSE(desktop->Drop(data, DROPEFFECT_COPY));
        EXPECT_TRUE(desktop->ChangeSourcePaths().isEmpty());
    }
}

// Entries of the desktop folder named as the desktop's own folders are known by are entries all
// the same: they show their own names, types and attributes, and sort among the entries.
TEST_F(ShellDesktopTest, EntriesNamedLikeItsOwnFoldersAreTheEntries)
{
    const struct {
        const char* name;
        bool folder;
    } entries[] = {{"home", true}, {"filesystem", true}, {"computer", false}, {"trash", false}};
    for (const auto& entry : entries) {
        if (entry.folder) home.MakeFolder(QString("Desktop/") + entry.name);
        else home.WriteFile(QString("Desktop/") + entry.name, "x");
    }
    std::vector<TItemIDList> children = desktop->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).value();
    std::stable_sort(children.begin(), children.end(),
                     [&](const TItemIDList& a, const TItemIDList& b) { return desktop->CompareIDs(0, a, b) < 0; });
    QStringList names;
    for (const TItemIDList& child : children) names << ItemDisplayName(*desktop, child);
    EXPECT_EQ(names, (QStringList{"Home", "File System", "Computer", "Trash", "computer", "filesystem", "home",
                                  "note.txt", "project", "trash"}));
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const TItemIDList pidl = desktop->ParseDisplayName(entry.name);
        ASSERT_FALSE(pidl.IsNil());
        EXPECT_EQ(desktop->GetDisplayNameOf(pidl, SHGDN_FORPARSING), home.File(QString("Desktop/") + entry.name));
        const TSFGAOF kinds = SFGAO_FOLDER | SFGAO_STREAM | SFGAO_FILESYSTEM;
        EXPECT_EQ(desktop->GetAttributesOf(pidl, kinds).value_or(0) & kinds,
                  (entry.folder ? SFGAO_FOLDER : SFGAO_STREAM) | SFGAO_FILESYSTEM);
        EXPECT_EQ(desktop->GetTypeInfo(pidl).IconName, ShellFileTypeInfo(entry.name, entry.folder).IconName);
    }
}

TEST_F(ShellDesktopTest, OwnFoldersAnswerToTheirParsingNames)
{
    for (const char* key : {cxShellHomeKey, cxShellFileSystemKey, cxShellComputerKey, cxShellTrashKey}) {
        SCOPED_TRACE(key);
        const TItemIDList pidl = VirtualFolderPidl(key);
        const QString parsingName = desktop->GetDisplayNameOf(pidl, SHGDN_INFOLDER | SHGDN_FORPARSING).value();
        EXPECT_TRUE(parsingName.startsWith("::{"));
        EXPECT_EQ(desktop->ParseDisplayName(parsingName), pidl);
        EXPECT_EQ(desktop->ParseDisplayName(parsingName.toLower()), pidl);
        const std::optional<TSFGAOF> attributes = desktop->GetAttributesOf(pidl, SFGAO_FOLDER);
        ASSERT_TRUE(attributes);
        EXPECT_TRUE(*attributes & SFGAO_FOLDER);
        EXPECT_TRUE(BindToFolder(pidl));
    }
    EXPECT_EQ(PidlToFileSystemPath(VirtualFolderPidl(cxShellHomeKey)), home.Path());
    EXPECT_EQ(PidlToFileSystemPath(VirtualFolderPidl(cxShellFileSystemKey)), "/");
    EXPECT_EQ(PidlToFileSystemPath(VirtualFolderPidl(cxShellComputerKey)), "");
    const QString homeName = desktop->GetDisplayNameOf(VirtualFolderPidl(cxShellHomeKey), SHGDN_INFOLDER | SHGDN_FORPARSING).value();
    EXPECT_EQ(desktop->ParseDisplayName(homeName + "/Docs"),
              JoinPidls(VirtualFolderPidl(cxShellHomeKey), BindToFolder(VirtualFolderPidl(cxShellHomeKey))->ParseDisplayName("Docs")));
    // Text glued to a parsing name makes another name, not a path in that folder.
    EXPECT_TRUE(desktop->ParseDisplayName(homeName + "xDocs").IsNil());
    // A path in that folder that is not there names nothing, not the folder.
    EXPECT_TRUE(desktop->ParseDisplayName(homeName + "/missing").IsNil());
    // An item inside an own folder is named by that folder: the desktop gives it no name.
    const TItemIDList docs = desktop->ParseDisplayName(homeName + "/Docs");
    ASSERT_FALSE(docs.IsNil());
    for (const TSHGDNF flags : {SHGDN_NORMAL, SHGDN_INFOLDER, SHGDN_FORPARSING, SHGDN_INFOLDER | SHGDN_FORPARSING})
        EXPECT_FALSE(desktop->GetDisplayNameOf(docs, flags)) << flags;
}

TEST_F(ShellDesktopTest, AbsolutePathsParseThroughTheFileSystemFolder)
{
    const TItemIDList root = VirtualFolderPidl(cxShellFileSystemKey);
    EXPECT_EQ(ParseShellName("/"), root);
    const TItemIDList docs = ParseShellName(home.File("Docs"));
    ASSERT_FALSE(docs.IsNil());
    EXPECT_TRUE(PidlStartsWith(root, docs));
    EXPECT_EQ(ParseShellName(home.File("Docs/../Docs/")), docs);
    EXPECT_EQ(PidlToFileSystemPath(docs), home.File("Docs"));
    EXPECT_TRUE(ParseShellName(home.File("nothing-here")).IsNil());
    EXPECT_EQ(BindToFolder(docs)->ChangeSourcePaths(), QStringList{home.File("Docs")});
}

TEST_F(ShellDesktopTest, TheComputerListsTheRootVolume)
{
    const IShellFolderPtr computer = BindToFolder(VirtualFolderPidl(cxShellComputerKey));
    ASSERT_TRUE(computer);
    QStringList roots;
    const std::vector<TItemIDList> volumes = computer->EnumObjects(SHCONTF_FOLDERS).value();
    for (const TItemIDList& volume : volumes) roots << computer->GetDisplayNameOf(volume, SHGDN_FORPARSING).value();
    ASSERT_TRUE(roots.contains("/"));
    // A volume mounted more than once, the root among them, is listed once.
    QStringList distinct = roots;
    EXPECT_EQ(distinct.removeDuplicates(), 0) << roots.join(", ").toStdString();
    // Each volume's own root names that volume, not one it is mounted below ("/" holds them all).
    for (std::size_t i = 0; i < volumes.size(); ++i) EXPECT_EQ(computer->ParseDisplayName(roots[int(i)]), volumes[i]);
    const TItemIDList rootVolume = computer->ParseDisplayName("/");
    ASSERT_FALSE(rootVolume.IsNil());
    // The name the volume shows parses back to it.
    EXPECT_EQ(computer->ParseDisplayName(ItemDisplayName(*computer, rootVolume)), rootVolume);
    EXPECT_TRUE(computer->GetColumnInfo(2));
    // Type, total size and free space, each from its own figure of the volume (the free space moves
    // while others write, so it is compared within a margin).
    const QStorageInfo volume = QStorageInfo::root();
    EXPECT_EQ(computer->GetDetailsOf(rootVolume, 1).value_or(""), QString::fromUtf8(volume.fileSystemType()));
    EXPECT_EQ(computer->GetDetailsOf(rootVolume, 2).value_or(""), ShellSizeText(volume.bytesTotal()));
    const auto kilobytes = [](const QString& text) { return text.chopped(3).remove(u' ').toLongLong(); };
    const qint64 total = kilobytes(computer->GetDetailsOf(rootVolume, 2).value_or(""));
    const qint64 free = kilobytes(computer->GetDetailsOf(rootVolume, 3).value_or(""));
    ASSERT_GT(total, 0);
    EXPECT_LT(free, total);
    EXPECT_NEAR(double(free), double(QStorageInfo::root().bytesAvailable()) / 1024, double(total) / 50);
    EXPECT_EQ(computer->GetDetailsOf(rootVolume, 0), computer->GetDisplayNameOf(rootVolume, SHGDN_NORMAL));
    // A volume that can be written takes drops; "/" is no removable medium. A host asking for folders
    // below a volume is told there are some ("/" always has them).
    const TSFGAOF attributes =
        computer->GetAttributesOf(rootVolume, SFGAO_CAPABILITYMASK | SFGAO_HASSUBFOLDER).value_or(0);
    EXPECT_EQ(attributes & (SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER),
              SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER);
    EXPECT_EQ(bool(attributes & SFGAO_DROPTARGET), !volume.isReadOnly());
    EXPECT_EQ(bool(attributes & SFGAO_READONLY), volume.isReadOnly());
    EXPECT_FALSE(attributes & SFGAO_REMOVABLE);
    EXPECT_EQ(computer->GetTypeInfo(rootVolume).IconName, QStringLiteral("drive-harddisk"));
    // A path below a volume is reached through it and keeps its name for parsing.
    // Every level down to it, the first below the volume too; such an item has no attributes of the volume.
    home.WriteFile("Docs/deep.txt");
    const QString volumeRoot = QStorageInfo(home.File("Docs")).rootPath();
    for (QString path = home.File("Docs/deep.txt"); path != volumeRoot && path.size() > volumeRoot.size(); path = QFileInfo(path).path()) {
        SCOPED_TRACE(path.toStdString());
        const TItemIDList inside = computer->ParseDisplayName(path);
        ASSERT_GT(PidlDepth(inside), 1);
        EXPECT_EQ(computer->GetDisplayNameOf(inside, SHGDN_FORPARSING), path);
        EXPECT_FALSE(computer->GetAttributesOf(inside, SFGAO_CAPABILITYMASK | SFGAO_FOLDER));
    }
    const TItemIDList docs = computer->ParseDisplayName(home.File("Docs"));
    const IShellFolderPtr docsFolder = computer->BindToObject(docs);
    ASSERT_TRUE(docsFolder);
    EXPECT_EQ(docsFolder->ChangeSourcePaths(), QStringList{home.File("Docs")});
    EXPECT_EQ(docsFolder->AbsoluteIdList(), JoinPidls(VirtualFolderPidl(cxShellComputerKey), docs));
    const IShellFolderPtr volumeFolder = computer->BindToObject(rootVolume);
    ASSERT_TRUE(volumeFolder);
    EXPECT_EQ(volumeFolder->ChangeSourcePaths(), QStringList{"/"});
    EXPECT_TRUE(computer->EnumObjects(SHCONTF_NONFOLDERS).value().empty());
    EXPECT_FALSE(computer->GetDetailsOf(rootVolume, 4));  // past the last column
    EXPECT_TRUE(computer->HasChildren(SHCONTF_FOLDERS));
    EXPECT_FALSE(computer->HasChildren(SHCONTF_NONFOLDERS));
    // Entries of the root volume are named from "/" with one separator.
    EXPECT_EQ(volumeFolder->GetDisplayNameOf(volumeFolder->ParseDisplayName("tmp"), SHGDN_FORPARSING), "/tmp");
    // A volume is not renamed, and nothing dropped on the computer is taken.
    EXPECT_TRUE(computer->SetNameOf(rootVolume, "renamed").IsNil());
    home.WriteFile("Docs/dropped.txt");
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(home.File("Docs/dropped.txt"))});
    EXPECT_EQ(computer->DropEffects(dropped), DROPEFFECT_NONE);
    EXPECT_FALSE(computer->Drop(dropped, DROPEFFECT_COPY));
    EXPECT_TRUE(QFileInfo::exists(home.File("Docs/dropped.txt")));
    // A name of no volume, and a path below a volume to nothing, name nothing.
    EXPECT_TRUE(computer->ParseDisplayName("no such volume").IsNil());
    EXPECT_TRUE(computer->ParseDisplayName(home.File("nothing-here/deeper")).IsNil());
    // An item whose folder went has no name.
    home.WriteFile("Gone/x.txt");
    const TItemIDList goneItem = computer->ParseDisplayName(home.File("Gone/x.txt"));
    ASSERT_FALSE(goneItem.IsNil());
    ASSERT_TRUE(QDir(home.File("Gone")).removeRecursively());
    EXPECT_FALSE(computer->GetDisplayNameOf(goneItem, SHGDN_FORPARSING));
}

// The computer orders two volumes by the figure of the column asked for, from the volumes' own
// bytes rather than shown texts: the total size and the free space are two figures, and a big disk
// nearly full sorts above a small empty one by the first and below it by the second. Equal figures
// fall back to the volumes' names, so no two volumes are ever equal. The free space moves while
// others write, so pairs whose free space lies within a hundredth of each other are not judged by it.
TEST_F(ShellDesktopTest, TheComputerOrdersVolumesByEachColumnsOwnFigure)
{
    const IShellFolderPtr computer = BindToFolder(VirtualFolderPidl(cxShellComputerKey));
    ASSERT_TRUE(computer);
    const std::vector<TItemIDList> volumes = computer->EnumObjects(SHCONTF_FOLDERS).value();
    if (volumes.size() < 2) GTEST_SKIP() << "no volume mounted beside the root";
    const auto sign = [](auto x, auto y) { return int(x > y) - int(x < y); };
    const struct {
        int column;
        std::function<qint64(const QStorageInfo&)> figure;
        bool moving;
    } cases[] = {
        {2, [](const QStorageInfo& v) { return v.bytesTotal(); }, false},
        {3, [](const QStorageInfo& v) { return v.bytesAvailable(); }, true},
    };
    for (const auto& c : cases) {
        for (const TItemIDList& a : volumes) {
            for (const TItemIDList& b : volumes) {
                if (a == b) continue;
                const QString rootA = computer->GetDisplayNameOf(a, SHGDN_FORPARSING).value();
                const QString rootB = computer->GetDisplayNameOf(b, SHGDN_FORPARSING).value();
                SCOPED_TRACE(testing::Message() << "column " << c.column << ": " << rootA.toStdString() << " against "
                                                << rootB.toStdString());
                const qint64 x = c.figure(QStorageInfo(rootA)), y = c.figure(QStorageInfo(rootB));
                if (c.moving && x != y && std::abs(x - y) * 100 < std::max(x, y)) continue;
                const int byName = computer->CompareIDs(0, a, b);
                ASSERT_NE(byName, 0);
                EXPECT_EQ(sign(computer->CompareIDs(c.column, a, b), 0), x == y ? sign(byName, 0) : sign(x, y));
            }
        }
    }
}

// A volume item that names a folder which is no volume's root (from a stored or dropped list)
// is refused: it has no name and binds to nothing.
TEST_F(ShellDesktopTest, AVolumeItemOfAFolderThatIsNoMountIsRefused)
{
    const IShellFolderPtr computer = BindToFolder(VirtualFolderPidl(cxShellComputerKey));
    ASSERT_TRUE(computer);
    ASSERT_NE(QStorageInfo(home.File("Desktop")).rootPath(), home.File("Desktop"));
    const TItemIDList fake = TItemIDList::FromItem({TcxShellItemKind::Mount, cxShellItemFolder, home.File("Desktop")});
    ASSERT_FALSE(fake.IsNil());
    EXPECT_FALSE(computer->GetDisplayNameOf(fake, SHGDN_FORPARSING));
    EXPECT_FALSE(computer->BindToObject(fake));
    EXPECT_FALSE(computer->GetDetailsOf(fake, 1));
    EXPECT_FALSE(BindToFolder(JoinPidls(VirtualFolderPidl(cxShellComputerKey), fake)));
    // Likewise a folder of the desktop's own under a key it does not know.
    const TItemIDList unknown = VirtualFolderPidl("no-such-folder");
    EXPECT_FALSE(desktop->BindToObject(unknown));
    EXPECT_FALSE(desktop->GetDisplayNameOf(unknown, SHGDN_NORMAL));
    EXPECT_FALSE(desktop->GetAttributesOf(unknown, SFGAO_FOLDER));
    // An item below one of its own folders is that folder's to answer for, not the desktop's.
    const std::vector<TItemIDList> volumes = computer->EnumObjects(SHCONTF_FOLDERS).value();
    ASSERT_FALSE(volumes.empty());
    const TItemIDList below = JoinPidls(VirtualFolderPidl(cxShellComputerKey), volumes.front());
    EXPECT_FALSE(desktop->GetDisplayNameOf(below, SHGDN_NORMAL));
    EXPECT_FALSE(desktop->GetAttributesOf(below, SFGAO_FOLDER));
    // Volumes whose details cannot be read order by their names, first to last.
    const TItemIDList a = TItemIDList::FromItem({TcxShellItemKind::Mount, cxShellItemFolder, home.File("Desktop/a")});
    const TItemIDList b = TItemIDList::FromItem({TcxShellItemKind::Mount, cxShellItemFolder, home.File("Desktop/b")});
    EXPECT_LT(computer->CompareIDs(0, a, b), 0);
    EXPECT_GT(computer->CompareIDs(0, b, a), 0);
}

TEST_F(ShellDesktopTest, SpecialFoldersByNumber)
{
    const struct {
        int csidl;
        TItemIDList expected;
    } cases[] = {
        {platform::CSIDL_DESKTOP, NewEmptyPidl()},
        {platform::CSIDL_BITBUCKET, VirtualFolderPidl(cxShellTrashKey)},
        {platform::CSIDL_DRIVES, VirtualFolderPidl(cxShellComputerKey)},
        {platform::CSIDL_PROFILE, VirtualFolderPidl(cxShellHomeKey)},
        {platform::CSIDL_PERSONAL, ParseShellName(home.File("Docs"))},
        {platform::CSIDL_MYMUSIC, ParseShellName(home.File("Music"))},
        {platform::CSIDL_MYPICTURES, ParseShellName(home.File("Pictures"))},
        {platform::CSIDL_DESKTOPDIRECTORY, ParseShellName(home.File("Desktop"))},
        {platform::CSIDL_MYVIDEO, TItemIDList()},  // named, but not made
        {platform::CSIDL_CONTROLS, TItemIDList()},  // nothing stands for it here
        {999, TItemIDList()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csidl);
        EXPECT_EQ(SpecialFolderPidl(c.csidl), c.expected);
    }
}

}  // namespace
