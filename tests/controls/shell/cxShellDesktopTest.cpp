// The desktop and its own folders under a temporary home: what it lists, the names it parses, the
// folders it binds, and the special folders by number.
#include "ShellTestSupport.h"

#include "platform/SystemFolders.h"

#include <QStorageInfo>

#include <gtest/gtest.h>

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
    std::stable_sort(children.begin(), children.end(),
                     [&](const TItemIDList& a, const TItemIDList& b) { return desktop->CompareIDs(0, a, b) < 0; });
    QStringList names;
    for (const TItemIDList& child : children) names << ItemDisplayName(*desktop, child);
    EXPECT_EQ(names, (QStringList{"Home", "File System", "Computer", "Trash", "note.txt", "project"}));

    QStringList folders;
    const std::vector<TItemIDList> folderChildren = desktop->EnumObjects(SHCONTF_FOLDERS).value();
    for (const TItemIDList& child : folderChildren) folders << ItemDisplayName(*desktop, child);
    EXPECT_FALSE(folders.contains("note.txt"));
    EXPECT_TRUE(folders.contains("project"));
    EXPECT_EQ(desktop->ChangeSourcePaths(), QStringList{home.File("Desktop")});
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
    const TItemIDList rootVolume = computer->ParseDisplayName("/");
    ASSERT_FALSE(rootVolume.IsNil());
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
    const IShellFolderPtr volumeFolder = computer->BindToObject(rootVolume);
    ASSERT_TRUE(volumeFolder);
    EXPECT_EQ(volumeFolder->ChangeSourcePaths(), QStringList{"/"});
    EXPECT_TRUE(computer->EnumObjects(SHCONTF_NONFOLDERS).value().empty());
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
