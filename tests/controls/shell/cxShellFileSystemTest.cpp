// Folders on disk through the folder interface, on temporary trees: listing, attributes, names in
// several scripts, parsing, renaming, the trash, drops, MIME data and context actions.
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "controls/shell/cxShellCommon_Items.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/DateUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QStyle>
#include <QTemporaryDir>
#include <QMimeData>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace cx;
using shelltest::TempHome;

class ShellFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.MakeFolder("tree/sub");
        home.MakeFolder("tree/.hidden-folder");
        home.WriteFile("tree/a.txt", "hello");
        home.WriteFile("tree/.hidden.txt");
        home.WriteFile("tree/sub/inner.png");
        QFile::link(home.File("tree/a.txt"), home.File("tree/link.txt"));
        folder = ShellFolderOfPath(home.File("tree"));
        ASSERT_TRUE(folder);
    }

    QStringList ListedNames(TSHContF flags) const
    {
        QStringList names;
        const std::vector<TItemIDList> children = folder->EnumObjects(flags).value();
        for (const TItemIDList& child : children) names << ItemDisplayName(*folder, child);
        names.sort();
        return names;
    }

    TItemIDList Child(const QString& name) const { return folder->ParseDisplayName(name); }

    TempHome home;
    IShellFolderPtr folder;
};

TEST_F(ShellFileSystemTest, EnumerationListsWhatTheFlagsAskFor)
{
    const struct {
        const char* label;
        TSHContF flags;
        QStringList names;
    } cases[] = {
        {"folders", SHCONTF_FOLDERS, {"sub"}},
        {"files", SHCONTF_NONFOLDERS, {"a.txt", "link.txt"}},
        {"both", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, {"a.txt", "link.txt", "sub"}},
        {"with hidden", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
         {".hidden-folder", ".hidden.txt", "a.txt", "link.txt", "sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ListedNames(c.flags), c.names);
    }
    EXPECT_FALSE(ShellFolderOfPath(home.File("tree/missing")));
    EXPECT_FALSE(ShellFolderOfPath(home.File("tree/a.txt")));  // a file is no folder
}

// What is neither file nor folder is listed with the files: a pipe and a link whose target is gone.
TEST_F(ShellFileSystemTest, PipesAndDanglingLinksAreListedWithTheFiles)
{
    ASSERT_EQ(::mkfifo(home.File("tree/pipe").toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(home.File("tree/gone.txt"), home.File("tree/dangling")));
    EXPECT_EQ(ListedNames(SHCONTF_NONFOLDERS), (QStringList{"a.txt", "dangling", "link.txt", "pipe"}));
    EXPECT_EQ(ListedNames(SHCONTF_FOLDERS), QStringList{"sub"});
    // The dangling link is there by its name too.
    EXPECT_FALSE(Child("dangling").IsNil());
}

TEST_F(ShellFileSystemTest, AttributesOfEntries)
{
    constexpr TSFGAOF all = 0xFFFFFFFF;
    const struct {
        const char* label;
        const char* name;
        TSFGAOF set, clear;
    } cases[] = {
        {"file", "a.txt", SFGAO_FILESYSTEM | SFGAO_STREAM | SFGAO_CANRENAME | SFGAO_CANDELETE,
         SFGAO_FOLDER | SFGAO_HIDDEN | SFGAO_LINK | SFGAO_DROPTARGET},
        {"folder", "sub", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_DROPTARGET | SFGAO_CANRENAME,
         SFGAO_STREAM | SFGAO_HIDDEN | SFGAO_HASSUBFOLDER},
        {"hidden file", ".hidden.txt", SFGAO_HIDDEN, SFGAO_FOLDER},
        {"hidden folder", ".hidden-folder", SFGAO_HIDDEN | SFGAO_FOLDER, 0},
        {"link", "link.txt", SFGAO_LINK | SFGAO_STREAM, SFGAO_FOLDER | SFGAO_DROPTARGET},
        {"link to a folder", "folder-link", SFGAO_LINK | SFGAO_FOLDER | SFGAO_DROPTARGET, SFGAO_STREAM},
        {"dangling link", "dangling", SFGAO_LINK | SFGAO_STREAM, SFGAO_FOLDER | SFGAO_DROPTARGET},
    };
    ASSERT_TRUE(QFile::link(home.File("tree/sub"), home.File("tree/folder-link")));
    ASSERT_TRUE(QFile::link(home.File("tree/gone.txt"), home.File("tree/dangling")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<TSFGAOF> attributes = folder->GetAttributesOf(Child(c.name), all);
        ASSERT_TRUE(attributes);
        EXPECT_EQ(*attributes & c.set, c.set);
        EXPECT_EQ(*attributes & c.clear, 0u);
    }
    EXPECT_FALSE(folder->GetAttributesOf(TItemIDList::FromItem({TcxShellItemKind::FileSystem, 0, "gone"}), all));
}

// Runs a check as the user "nobody" in a child process when the suite runs as the superuser,
// whose writes no folder's mode refuses; answers the check's result (99 when the rights could not
// be dropped, 98 when the child did not end normally).
int AsUnprivilegedUser(const std::function<int()>& check)
{
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testsupport::BecomeUnprivilegedUser()) ::_exit(99);
        ::_exit(check());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return 98;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(ShellFileSystemTest, EntriesOfAReadOnlyFolderCannotBeRenamed)
{
    const IShellFolderPtr sub = folder->BindToObject(Child("sub"));
    ASSERT_TRUE(sub);
    const TItemIDList png = sub->ParseDisplayName("inner.png");
    // Every user may reach the folder; nobody may write into it.
    const QByteArray top = QFileInfo(home.File("tree")).path().toUtf8();
    ASSERT_EQ(::chmod(top.constData(), 0755), 0);
    ASSERT_EQ(::chmod(home.File("tree/sub").toUtf8().constData(), 0555), 0);
    const int refused = AsUnprivilegedUser([&] {
        const std::optional<TSFGAOF> attributes = sub->GetAttributesOf(png, SFGAO_CAPABILITYMASK);
        if (!attributes) return 1;
        if (*attributes & (SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE)) return 2;
        if (!(*attributes & SFGAO_CANCOPY)) return 3;
        // Nor is the folder a place to drop into: it reads as read-only.
        const std::optional<TSFGAOF> own = folder->GetAttributesOf(Child("sub"), SFGAO_READONLY | SFGAO_DROPTARGET);
        if (!own || (*own & (SFGAO_READONLY | SFGAO_DROPTARGET)) != SFGAO_READONLY) return 4;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(home.File("tree/a.txt"))});
        return sub->DropEffects(data) == DROPEFFECT_NONE ? 0 : 5;
    });
    ::chmod(home.File("tree/sub").toUtf8().constData(), 0755);
    ::chmod(top.constData(), 0700);
    EXPECT_EQ(refused, 0) << "1: no attributes, 2: renamable, 3: not copyable, 4: not read-only, 5: takes drops";
}

// A folder whose entries may not be read cannot be listed: the listing fails, it is not empty.
TEST_F(ShellFileSystemTest, AFolderThatMayNotBeReadCannotBeListed)
{
    const IShellFolderPtr sub = folder->BindToObject(Child("sub"));
    ASSERT_TRUE(sub);
    const QByteArray top = QFileInfo(home.File("tree")).path().toUtf8();
    ASSERT_EQ(::chmod(top.constData(), 0755), 0);
    ASSERT_EQ(::chmod(home.File("tree/sub").toUtf8().constData(), 0311), 0);
    const int listed = AsUnprivilegedUser([&] { return sub->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS) ? 1 : 0; });
    ::chmod(home.File("tree/sub").toUtf8().constData(), 0755);
    ::chmod(top.constData(), 0700);
    EXPECT_EQ(listed, 0) << "1: listed, 98/99: could not run as another user";
    // A desktop folder that may not be read leaves the desktop its own folders.
    ASSERT_EQ(::chmod(top.constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home.File("Desktop")).constData(), 0311), 0);
    const int desktopListed = AsUnprivilegedUser([&] {
        const std::optional<std::vector<TItemIDList>> children = DesktopShellFolder()->EnumObjects(SHCONTF_FOLDERS);
        return children && children->size() == 4 ? 0 : 1;
    });
    ::chmod(QFile::encodeName(home.File("Desktop")).constData(), 0755);
    ::chmod(top.constData(), 0700);
    EXPECT_EQ(desktopListed, 0) << "1: not only the desktop's own folders, 98/99: could not run as another user";
}

// A file that may not be read is not copied by a drop, alone or inside a folder, nor is one moved
// out of a folder that may not be written: the drop says so, and no copy is left behind.
TEST_F(ShellFileSystemTest, ADropOfWhatMayNotBeReadTellsOfTheFailure)
{
    home.MakeFolder("target");
    home.WriteFile("source/closed.txt", "c");
    home.WriteFile("source/folder/open.txt", "o");
    home.WriteFile("source/folder/closed.txt", "c");
    home.WriteFile("locked/stuck.txt", "s");
    const std::pair<const char*, mode_t> modes[] = {
        {"", 0755}, {"/source", 0755}, {"/source/folder", 0755}, {"/target", 0777}, {"/locked", 0555}};
    for (const auto& [name, mode] : modes) ASSERT_EQ(::chmod(QFile::encodeName(home.Path() + name).constData(), mode), 0);
    for (const char* name : {"source/closed.txt", "source/folder/closed.txt"})
        ASSERT_EQ(::chmod(QFile::encodeName(home.File(name)).constData(), 0), 0);
    const IShellFolderPtr target = ShellFolderOfPath(home.File("target"));
    ASSERT_TRUE(target);
    const int result = AsUnprivilegedUser([&] {
        for (const char* name : {"source/closed.txt", "source/folder"}) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(home.File(name))});
            if (target->Drop(data, DROPEFFECT_COPY)) return 1;
        }
        QMimeData stuck;
        stuck.setUrls({QUrl::fromLocalFile(home.File("locked/stuck.txt"))});
        if (target->Drop(stuck, DROPEFFECT_MOVE)) return 3;
        if (QFileInfo::exists(home.File("target/stuck.txt")) || !QFileInfo::exists(home.File("locked/stuck.txt"))) return 4;
        // What could be read arrived all the same.
        return QFileInfo::exists(home.File("target/folder/open.txt")) ? 0 : 2;
    });
    ::chmod(QFile::encodeName(home.File("locked")).constData(), 0755);
    ::chmod(QFile::encodeName(home.Path()).constData(), 0700);
    EXPECT_EQ(result, 0) << "1: a copy reported as whole, 2: the readable file missing, 3: a move reported as done, "
                            "4: the moved file copied or gone";
}

// A folder replaced by a file meanwhile is no folder to list: the listing fails, it is not empty.
TEST_F(ShellFileSystemTest, AFolderReplacedByAFileCannotBeListed)
{
    const IShellFolderPtr sub = folder->BindToObject(Child("sub"));
    ASSERT_TRUE(sub);
    ASSERT_TRUE(sub->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS));
    ASSERT_TRUE(QFile::remove(home.File("tree/sub/inner.png")));
    ASSERT_TRUE(QFileInfo(home.File("tree/sub")).dir().rmdir("sub"));
    home.WriteFile("tree/sub", "now a file");
    EXPECT_FALSE(sub->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS));
}

TEST_F(ShellFileSystemTest, SubFoldersAreSeenOnlyWhenAsked)
{
    home.MakeFolder("tree/sub/deeper");
    const std::optional<TSFGAOF> attributes = folder->GetAttributesOf(Child("sub"), SFGAO_HASSUBFOLDER);
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(*attributes & SFGAO_HASSUBFOLDER);
    // A hidden subfolder is a subfolder too.
    home.MakeFolder("tree/veiled/.inner");
    EXPECT_TRUE(folder->GetAttributesOf(Child("veiled"), SFGAO_HASSUBFOLDER).value_or(0) & SFGAO_HASSUBFOLDER);
    home.MakeFolder("tree/empty");
    EXPECT_FALSE(folder->GetAttributesOf(Child("empty"), SFGAO_HASSUBFOLDER).value_or(SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER);
    EXPECT_FALSE(FolderHasSubItems(*folder, Child("empty"), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS));
    EXPECT_TRUE(FolderHasSubItems(*folder, Child("sub"), SHCONTF_NONFOLDERS));
    EXPECT_FALSE(FolderHasSubItems(*folder, Child("a.txt"), SHCONTF_NONFOLDERS));
}

TEST_F(ShellFileSystemTest, NamesInSeveralScriptsSurviveEveryStep)
{
    const QStringList names{QString::fromUtf8("Ελληνικά.txt"), QString::fromUtf8("日本語のファイル"),
                            QString::fromUtf8("עברית.md"), QString::fromUtf8("Кириллица"),
                            QString::fromUtf8("emoji 🦊.png"), QString::fromUtf8("e\u0301cole")};
    for (const QString& name : names) home.WriteFile("tree/" + name);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const TItemIDList child = Child(name);
        ASSERT_FALSE(child.IsNil());
        EXPECT_EQ(ItemDisplayName(*folder, child), name);
        EXPECT_EQ(folder->GetDisplayNameOf(child, SHGDN_FORPARSING), home.File("tree/" + name));
        // The name the folder parses back to the entry.
        EXPECT_EQ(folder->GetDisplayNameOf(child, SHGDN_FORPARSING | SHGDN_INFOLDER), name);
        EXPECT_EQ(folder->ParseDisplayName(folder->GetDisplayNameOf(child, SHGDN_FORPARSING | SHGDN_INFOLDER).value_or(QString())), child);
        const TItemIDList absolute = JoinPidls(folder->AbsoluteIdList(), child);
        EXPECT_EQ(PidlToFileSystemPath(absolute), home.File("tree/" + name));
        EXPECT_EQ(ParseShellName(home.File("tree/" + name)), absolute);
    }
    EXPECT_TRUE(ListedNames(SHCONTF_NONFOLDERS).contains(names[1]));
}

TEST_F(ShellFileSystemTest, ParsingWalksDownAndRefusesWhatIsNotThere)
{
    EXPECT_EQ(PidlDepth(folder->ParseDisplayName("sub/inner.png")), 2);
    EXPECT_EQ(folder->ParseDisplayName("./sub"), Child("sub"));
    for (const char* name : {"missing", "sub/missing", "../tree", "/etc", "/sub", "/a.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(folder->ParseDisplayName(name).IsNil());
    }
    const IShellFolderPtr sub = folder->BindToObject(folder->ParseDisplayName("sub"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->AbsoluteIdList(), JoinPidls(folder->AbsoluteIdList(), Child("sub")));
    EXPECT_FALSE(folder->BindToObject(Child("a.txt")));
    // An item of another kind is nothing on disk here, even where a name of it would be.
    const TItemIDList virtualItem = TItemIDList::FromItem({TcxShellItemKind::Virtual, cxShellItemFolder, "sub"});
    EXPECT_FALSE(folder->GetDisplayNameOf(virtualItem, SHGDN_FORPARSING));
    EXPECT_FALSE(folder->BindToObject(virtualItem));
    // No item at all names nothing either: not the folder itself.
    EXPECT_FALSE(folder->GetDisplayNameOf(NewEmptyPidl(), SHGDN_FORPARSING));
    EXPECT_FALSE(folder->BindToObject(NewEmptyPidl()));
}

TEST_F(ShellFileSystemTest, ComparingOrdersNamesWithoutCaseFirst)
{
    for (const char* name : {"B.txt", "b.txt", "c.txt", "Ä.txt", "ä.txt", "Zeta", "zz", "Alpha", "_x"}) home.WriteFile(QString("tree/") + name);
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"a.txt", "B.txt", -1}, {"B.txt", "a.txt", 1}, {"B.txt", "c.txt", -1},
        {"a.txt", "a.txt", 0},  {"Ä.txt", "ä.txt", -1}, {"ä.txt", "c.txt", 1}, {"c.txt", "ä.txt", -1},
        // Names that differ only in case are still two: the capital first.
        {"B.txt", "b.txt", -1}, {"b.txt", "B.txt", 1},
        // The first and last capitals fold as well: beside lower-case names and the underscore.
        {"Zeta", "c.txt", 1},   {"zz", "Zeta", 1},      {"Alpha", "a.txt", 1}, {"_x", "Zeta", -1}, {"_x", "Alpha", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const int order = folder->CompareIDs(0, Child(QString::fromUtf8(c.a)), Child(QString::fromUtf8(c.b)));
        EXPECT_EQ((order > 0) - (order < 0), c.order);
    }
    home.WriteFile("tree/big.txt", QByteArray(100, 'x'));
    EXPECT_GT(folder->CompareIDs(1, Child("big.txt"), Child("a.txt")), 0);  // by size
    EXPECT_LT(folder->CompareIDs(1, Child("a.txt"), Child("link.txt")), 0);  // the same size: by name
    QFile older(home.File("tree/big.txt"));
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    EXPECT_LT(folder->CompareIDs(3, Child("big.txt"), Child("a.txt")), 0);  // by date, the older first
    EXPECT_GT(folder->CompareIDs(3, Child("a.txt"), Child("big.txt")), 0);
    // Types compare without their letter case: two files whose type names a case-sensitive
    // comparison would order the other way.
    QStringList typed;
    for (const char* name : {"t.png", "t.txt", "t.md", "t.jpg", "t.pdf", "t.html", "t.log", "t.csv"}) {
        home.WriteFile(QString("tree/") + name);
        typed << QString::fromLatin1(name);
    }
    const auto typeOf = [&](const QString& name) { return folder->GetTypeInfo(Child(name)).TypeName; };
    bool checked = false;
    for (const QString& a : typed)
        for (const QString& b : typed) {
            const int folded = typeOf(a).compare(typeOf(b), Qt::CaseInsensitive);
            if (folded == 0 || (folded < 0) == (typeOf(a).compare(typeOf(b), Qt::CaseSensitive) < 0)) continue;
            SCOPED_TRACE((typeOf(a) + " / " + typeOf(b)).toStdString());
            EXPECT_EQ(folder->CompareIDs(2, Child(a), Child(b)) < 0, folded < 0);
            checked = true;
        }
    EXPECT_TRUE(checked) << "no two type names here differ in the order of their letter case";
}

TEST_F(ShellFileSystemTest, RenameKeepsWhatIsThereAndRefusesBadNames)
{
    ASSERT_TRUE(shelltest::InsideTestHome(*folder, {Child("a.txt"), Child("sub/inner.png")}));
    const TItemIDList renamed = folder->SetNameOf(Child("a.txt"), QString::fromUtf8("ñame.txt"));
    ASSERT_FALSE(renamed.IsNil());
    EXPECT_EQ(ItemDisplayName(*folder, renamed), QString::fromUtf8("ñame.txt"));
    EXPECT_TRUE(QFileInfo::exists(home.File(QString::fromUtf8("tree/ñame.txt"))));

    home.WriteFile("tree/b.txt", "keep me");
    home.MakeFolder("tree/x");  // a name with a slash would move the entry into it
    for (const QString& name : {QString("b.txt"), QString(""), QString("x/y"), QString(".."), QString(".")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(folder->SetNameOf(renamed, name).IsNil());
    }
    QFile kept(home.File("tree/b.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo::exists(home.File("tree/x/y")));
    // An entry of a folder below is renamed by its own folder: here it stays where it is.
    EXPECT_TRUE(folder->SetNameOf(Child("sub/inner.png"), "moved.png").IsNil());
    EXPECT_TRUE(QFileInfo::exists(home.File("tree/sub/inner.png")));
    EXPECT_FALSE(QFileInfo::exists(home.File("tree/moved.png")));
}

TEST_F(ShellFileSystemTest, MovingToTheTrashLeavesTheEntryInTheTrashFolder)
{
    ASSERT_TRUE(shelltest::InsideTestHome(*folder, {Child("a.txt")}));
    ASSERT_TRUE(folder->InvokeAction("trash", {Child("a.txt")}));
    EXPECT_FALSE(QFileInfo::exists(home.File("tree/a.txt")));

    const IShellFolderPtr trash = BindToFolder(VirtualFolderPidl(cxShellTrashKey));
    ASSERT_TRUE(trash);
    const std::vector<TItemIDList> trashed = trash->EnumObjects(SHCONTF_NONFOLDERS).value();
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(ItemDisplayName(*trash, trashed[0]), "a.txt");
    const std::optional<TSFGAOF> attributes = trash->GetAttributesOf(trashed[0], SFGAO_CAPABILITYMASK);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(*attributes & (SFGAO_CANRENAME | SFGAO_CANDELETE), 0u);
    ASSERT_TRUE(shelltest::InsideTestHome(*trash, {trashed[0]}));
    EXPECT_TRUE(trash->SetNameOf(trashed[0], "b.txt").IsNil());
    // Its parsing name is where it lies in the trash, so it can be copied from there.
    const std::unique_ptr<QMimeData> data = trash->GetMimeData({trashed[0]});
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_TRUE(data->urls()[0].toLocalFile().startsWith(TrashFilesPath() + '/'));
    EXPECT_TRUE(QFileInfo::exists(data->urls()[0].toLocalFile()));
    // What is dropped on the trash is moved there: no copy or link is offered.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(home.File("tree/sub/inner.png"))});
    EXPECT_EQ(trash->DropEffects(dropped), DROPEFFECT_MOVE);
    EXPECT_EQ(trash->DropEffects(QMimeData()), DROPEFFECT_NONE);
    // An entry gone from the trash has no attributes.
    EXPECT_FALSE(trash->GetAttributesOf(TItemIDList::FromItem({TcxShellItemKind::FileSystem, 0, "gone.txt"}), SFGAO_CAPABILITYMASK));
    // A copy asked of it anyway is refused, and the file stays.
    ASSERT_TRUE(shelltest::InsideTestHome(*trash, dropped));
    EXPECT_FALSE(trash->Drop(dropped, DROPEFFECT_COPY));
    EXPECT_TRUE(QFileInfo::exists(home.File("tree/sub/inner.png")));
    // An item that cannot go does not keep the others back; the drop tells of the failure.
    QMimeData several;
    several.setUrls({QUrl::fromLocalFile(home.File("tree/none.txt")), QUrl::fromLocalFile(home.File("tree/sub/inner.png"))});
    ASSERT_TRUE(shelltest::InsideTestHome(*trash, several));
    EXPECT_FALSE(trash->Drop(several, DROPEFFECT_MOVE));
    EXPECT_FALSE(QFileInfo::exists(home.File("tree/sub/inner.png")));
    // Likewise the context action, wherever the item that cannot go stands among the items: the
    // folder that holds the trash cannot be moved into it.
    testsupport::ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", home.File("tree/data").toStdString());
    home.MakeFolder("tree/data");
    for (const bool holderFirst : {true, false}) {
        SCOPED_TRACE(holderFirst ? "the trash's folder first" : "the trash's folder last");
        home.WriteFile("tree/loose.txt");
        const TItemIDList holder = Child("data"), loose = Child("loose.txt");
        ASSERT_TRUE(shelltest::InsideTestHome(*folder, {holder, loose}));
        EXPECT_FALSE(folder->InvokeAction("trash", holderFirst ? std::vector{holder, loose} : std::vector{loose, holder}));
        EXPECT_FALSE(QFileInfo::exists(home.File("tree/loose.txt")));
        EXPECT_TRUE(QFileInfo(home.File("tree/data/Trash/files")).isDir());
    }
}

// A new account may have no data home yet: what goes to the trash goes to a trash made there, never
// into "files" of the folder the program was started from. Where no trash can be made, the entry
// stays where it was, the move tells of the failure, and that folder is left as it was.
TEST_F(ShellFileSystemTest, TrashingWithoutADataHomeNeverFillsTheStartingFolder)
{
    home.MakeFolder("started-from");
    home.WriteFile("plain-file");
    const QString startedFrom = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.File("started-from")));
    const auto back = qScopeGuard([&] { QDir::setCurrent(startedFrom); });
    const IShellFolderPtr trash = BindToFolder(VirtualFolderPidl(cxShellTrashKey));
    ASSERT_TRUE(trash);
    const struct {
        const char* label;
        const char* dataHome;  // relative to the test's HOME
        bool trashed;
        bool ownFiles = false;  // the starting folder holds an empty "files" of the user's own
    } homes[] = {
        {"no data home yet", ".local/share", true},
        {"a data home that cannot be made", "plain-file/share", false},
        {"the same, beside a folder \"files\" of the user's", "plain-file/share", false, true},
    };
    for (const auto& h : homes) {
        testsupport::ScopedEnvironment env;
        env.Set("XDG_DATA_HOME", home.File(h.dataHome).toStdString());
        for (const char* road : {"context menu", "drop on the trash"}) {
            SCOPED_TRACE(std::string(h.label) + ", " + road);
            ASSERT_TRUE(QDir(home.File(".local/share")).removeRecursively());
            if (h.ownFiles) home.MakeFolder("started-from/files");
            home.WriteFile("tree/doomed.txt", "d");
            ASSERT_TRUE(shelltest::InsideTestHome(*folder, {Child("doomed.txt")}));
            QMimeData dropped;
            dropped.setUrls({QUrl::fromLocalFile(home.File("tree/doomed.txt"))});
            const bool done = road == std::string("context menu") ? folder->InvokeAction("trash", {Child("doomed.txt")})
                                                                  : trash->Drop(dropped, DROPEFFECT_MOVE);
            EXPECT_EQ(done, h.trashed);
            EXPECT_EQ(QFileInfo::exists(home.File("tree/doomed.txt")), !h.trashed);
            EXPECT_EQ(QFileInfo::exists(TrashFilesPath() + "/doomed.txt"), h.trashed);
            // Only what the user had there is left, as it was.
            QDir started(home.File("started-from"));
            EXPECT_EQ(started.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      h.ownFiles ? QStringList{"files"} : QStringList());
            if (h.ownFiles) {
                EXPECT_TRUE(QDir(home.File("started-from/files")).isEmpty());
            }
            QDir(home.File("started-from/files")).removeRecursively();
            QDir(home.File(".local/share/Trash")).removeRecursively();
        }
    }
}

// A trashed entry shows the name its description gives: the last part of its path, whether the
// path is absolute (the home trash) or relative to the volume (a volume's own trash); without a
// usable description, the entry's own name.
TEST_F(ShellFileSystemTest, TrashedEntriesShowTheNameTheirDescriptionGives)
{
    const struct {
        const char* label;
        const char* entry;
        const char* description;  // nullptr: none
        const char* shown;
    } cases[] = {
        {"absolute path", "report.2", "Path=/home/someone/report%20final.txt", "report final.txt"},
        {"relative path", "notes.txt.2", "Path=notes.txt", "notes.txt"},
        {"relative path in a folder", "plan.1", "Path=docs/plan.txt", "plan.txt"},
        {"no path line", "bare", "", "bare"},
        {"path without a name", "blank.3", "Path=", "blank.3"},
        {"no description", "lonely", nullptr, "lonely"},
    };
    const QString files = TrashFilesPath();
    for (const auto& c : cases) {
        QDir().mkpath(files);
        QFile entry(files + '/' + c.entry);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        if (c.description) {
            QDir().mkpath(files + "/../info");
            QFile info(files + "/../info/" + c.entry + ".trashinfo");
            ASSERT_TRUE(info.open(QIODevice::WriteOnly));
            info.write(QByteArray("[Trash Info]\n") + c.description + "\nDeletionDate=2026-01-02T03:04:05\n");
        }
    }
    const IShellFolderPtr trash = BindToFolder(VirtualFolderPidl(cxShellTrashKey));
    ASSERT_TRUE(trash);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const TItemIDList child = trash->ParseDisplayName(c.entry);
        ASSERT_FALSE(child.IsNil());
        EXPECT_EQ(ItemDisplayName(*trash, child), c.shown);
    }
    // What a trashed folder holds shows its own name.
    QDir().mkpath(files + "/report.2.d");
    QFile inner(files + "/report.2.d/inner.txt");
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    QFile info(files + "/../info/report.2.d.trashinfo");
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("[Trash Info]\nPath=/home/someone/reports\n");
    info.close();
    const TItemIDList folderChild = trash->ParseDisplayName("report.2.d");
    EXPECT_EQ(ItemDisplayName(*trash, folderChild), "reports");
    EXPECT_EQ(ItemDisplayName(*trash, trash->ParseDisplayName("report.2.d/inner.txt")), "inner.txt");
}

TEST_F(ShellFileSystemTest, DropsCopyMoveAndLinkWithoutReplacing)
{
    home.MakeFolder("target");
    home.MakeFolder("source/folder");
    home.WriteFile("source/folder/f.txt", "f");
    home.WriteFile("source/folder/.dotted", "d");
    home.WriteFile("source/copy.txt", "c");
    home.WriteFile("source/move.txt", "m");
    home.WriteFile("source/link.txt", "l");
    // Links in the folder copied: to its own entry, and to a sibling whose name starts the folder's.
    home.WriteFile("source/folderX/x.txt", "x");
    ASSERT_EQ(::symlink("f.txt", QFile::encodeName(home.File("source/folder/own")).constData()), 0);
    ASSERT_EQ(::symlink("../folderX/x.txt", QFile::encodeName(home.File("source/folder/sibling")).constData()), 0);
    // A link whose text is longer than a first read takes (it keeps its whole text).
    const QByteArray longText = QByteArray("./").repeated(200) + "f.txt";
    ASSERT_EQ(::symlink(longText.constData(), QFile::encodeName(home.File("source/folder/long")).constData()), 0);
    const IShellFolderPtr target = ShellFolderOfPath(home.File("target"));
    ASSERT_TRUE(target);
    const auto dropAll = [&](const QStringList& names, std::uint32_t effect) {
        QList<QUrl> urls;
        for (const QString& name : names) urls << QUrl::fromLocalFile(home.File("source/" + name));
        QMimeData data;
        data.setUrls(urls);
        const ::testing::AssertionResult inside = shelltest::InsideTestHome(*target, data);
        if (!inside) {
            ADD_FAILURE() << inside.message();
            return false;
        }
        return target->Drop(data, effect);
    };
    const auto drop = [&](const QString& name, std::uint32_t effect) { return dropAll({name}, effect); };
    EXPECT_TRUE(drop("copy.txt", DROPEFFECT_COPY));
    EXPECT_TRUE(drop("folder", DROPEFFECT_COPY));
    EXPECT_TRUE(drop("move.txt", DROPEFFECT_MOVE));
    EXPECT_TRUE(drop("link.txt", DROPEFFECT_LINK));
    EXPECT_TRUE(QFileInfo::exists(home.File("source/copy.txt")));
    EXPECT_TRUE(QFileInfo::exists(home.File("target/copy.txt")));
    EXPECT_TRUE(QFileInfo::exists(home.File("target/folder/f.txt")));
    EXPECT_TRUE(QFileInfo::exists(home.File("target/folder/.dotted"))) << "a hidden entry is copied too";
    EXPECT_FALSE(QFileInfo::exists(home.File("source/move.txt")));
    EXPECT_TRUE(QFileInfo::exists(home.File("target/move.txt")));
    EXPECT_TRUE(QFileInfo(home.File("target/link.txt")).isSymLink());
    EXPECT_EQ(QFileInfo(home.File("target/folder/own")).symLinkTarget(), home.File("target/folder/f.txt"));
    EXPECT_EQ(QFileInfo(home.File("target/folder/long")).symLinkTarget(), home.File("target/folder/f.txt"));
    EXPECT_EQ(QFileInfo(home.File("target/folder/sibling")).symLinkTarget(), home.File("source/folderX/x.txt"));

    EXPECT_FALSE(drop("copy.txt", DROPEFFECT_COPY));  // the copy is there already
    // One entry refused does not hold back the rest of the same drop; the drop still tells of it.
    const std::pair<std::uint32_t, const char*> afterRefused[] = {
        {DROPEFFECT_COPY, "copied.txt"}, {DROPEFFECT_MOVE, "moved.txt"}, {DROPEFFECT_LINK, "linked.txt"}};
    for (const auto& [effect, name] : afterRefused) {
        SCOPED_TRACE(name);
        home.WriteFile(QStringLiteral("source/") + name, "n");
        EXPECT_FALSE(dropAll({"copy.txt", name}, effect));
        EXPECT_TRUE(QFileInfo(home.File(QStringLiteral("target/") + name)).isFile());
    }
    home.MakeFolder("source/folder/inside");
    const IShellFolderPtr inside = ShellFolderOfPath(home.File("source/folder/inside"));
    QMimeData self;
    self.setUrls({QUrl::fromLocalFile(home.File("source/folder"))});
    ASSERT_TRUE(shelltest::InsideTestHome(*inside, self));
    EXPECT_FALSE(inside->Drop(self, DROPEFFECT_COPY));
    EXPECT_EQ(target->DropEffects(QMimeData()), DROPEFFECT_NONE);
    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/copy.txt")});
    EXPECT_EQ(target->DropEffects(remote), DROPEFFECT_NONE);
    EXPECT_FALSE(target->Drop(remote, DROPEFFECT_COPY));
    // A folder whose name only starts the target's name is not the target's parent.
    home.MakeFolder("source/fold");
    QMimeData beside;
    beside.setUrls({QUrl::fromLocalFile(home.File("source/fold"))});
    ASSERT_TRUE(shelltest::InsideTestHome(*ShellFolderOfPath(home.File("source/folder")), beside));
    EXPECT_TRUE(ShellFolderOfPath(home.File("source/folder"))->Drop(beside, DROPEFFECT_MOVE));
    EXPECT_TRUE(QFileInfo(home.File("source/folder/fold")).isDir());
}

// A move from another volume copies, then removes the original once the whole copy is there: a
// file and a folder with what it holds (hidden entries and links included).
TEST_F(ShellFileSystemTest, MovingFromAnotherVolumeCopiesThenRemovesTheOriginal)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/cx_shell_tests-XXXXXX"));
    struct stat there {}, here {};
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 ||
        ::stat(QFile::encodeName(home.Path()).constData(), &here) != 0 || there.st_dev == here.st_dev)
        GTEST_SKIP() << "no second volume to move from";
    const QString from = elsewhere.path();
    QDir().mkpath(from + "/folder/inner");
    for (const char* name : {"/file.txt", "/folder/.dotted", "/folder/inner/deep.txt"}) {
        QFile file(from + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // Links inside the folder: one to its own entry keeps pointing into it, one to what stays
    // behind points there.
    ASSERT_EQ(::symlink("inner/deep.txt", QFile::encodeName(from + "/folder/link").constData()), 0);
    ASSERT_EQ(::symlink("../kept.txt", QFile::encodeName(from + "/folder/outside").constData()), 0);
    ASSERT_TRUE(QFile(from + "/kept.txt").open(QIODevice::WriteOnly));
    // A link to a folder that stays behind: the link moves, what the folder holds stays.
    QDir().mkpath(from + "/kept-folder");
    ASSERT_TRUE(QFile(from + "/kept-folder/k.txt").open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(from + "/kept-folder", from + "/folder-link"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(from + "/file.txt"), QUrl::fromLocalFile(from + "/folder"),
                  QUrl::fromLocalFile(from + "/folder-link")});
    ASSERT_TRUE(shelltest::InsideTestHome(*folder));
    ASSERT_TRUE(folder->Drop(data, DROPEFFECT_MOVE));
    EXPECT_FALSE(QFileInfo::exists(from + "/file.txt"));
    EXPECT_FALSE(QFileInfo::exists(from + "/folder"));
    for (const char* name : {"/file.txt", "/folder/.dotted", "/folder/inner/deep.txt"}) {
        QFile file(home.File("tree") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), QByteArray(name));
    }
    EXPECT_EQ(QFileInfo(home.File("tree/folder/link")).symLinkTarget(), home.File("tree/folder/inner/deep.txt"));
    EXPECT_EQ(QFileInfo(home.File("tree/folder/outside")).symLinkTarget(), from + "/kept.txt");
    EXPECT_FALSE(QFileInfo(from + "/folder-link").isSymLink());
    EXPECT_EQ(QFileInfo(home.File("tree/folder-link")).symLinkTarget(), from + "/kept-folder");
    EXPECT_TRUE(QFileInfo::exists(from + "/kept-folder/k.txt"));
}

// A file on another volume that may not be read is not moved: the original stays where it is, for
// nothing is removed that was not copied.
TEST_F(ShellFileSystemTest, AMoveFromAnotherVolumeThatCannotCopyKeepsTheOriginal)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/cx_shell_tests-XXXXXX"));
    struct stat there {}, here {};
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 ||
        ::stat(QFile::encodeName(home.Path()).constData(), &here) != 0 || there.st_dev == here.st_dev)
        GTEST_SKIP() << "no second volume to move from";
    const QString closed = elsewhere.path() + "/closed.txt";
    {
        QFile file(closed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0222), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home.Path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home.File("tree")).constData(), 0777), 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(closed)});
    ASSERT_TRUE(shelltest::InsideTestHome(*folder));
    const int moved = AsUnprivilegedUser([&] { return folder->Drop(data, DROPEFFECT_MOVE) ? 1 : 0; });
    ::chmod(QFile::encodeName(home.Path()).constData(), 0700);
    EXPECT_EQ(moved, 0) << "1: reported as moved, 98/99: could not run as another user";
    ASSERT_TRUE(QFileInfo::exists(closed)) << "the original was removed";
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0644), 0);
    QFile file(closed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

TEST_F(ShellFileSystemTest, MimeDataCarriesUrlsAndIdentifiers)
{
    const std::vector<TItemIDList> children{Child("a.txt"), Child("sub")};
    const std::unique_ptr<QMimeData> data = folder->GetMimeData(children);
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(home.File("tree/a.txt")),
                                        QUrl::fromLocalFile(home.File("tree/sub"))}));
    const std::optional<std::vector<TItemIDList>> lists = IdListsFromMimeData(*data);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->at(0), JoinPidls(folder->AbsoluteIdList(), children[0]));
}

// A file's tip tells its type, size and date; a folder's its type and date.
TEST_F(ShellFileSystemTest, TipsTellTypeSizeAndDate)
{
    const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6, 7));
    for (const char* name : {"a.txt", "sub"}) {
        const timespec times[2] = {{stamp.toSecsSinceEpoch(), 0}, {stamp.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(home.File(QString("tree/") + name)).constData(), times, 0), 0);
    }
    const QString date = LoadLocalizedString(cxSShellModifiedTip).arg(QString::fromStdString(platform::DateTimeToStr(*FileTimeToLocalDateTime(stamp))));
    EXPECT_EQ(folder->GetInfoTip(Child("a.txt")), LoadLocalizedString(cxSShellTypeTip).arg(ShellFileTypeInfo("a.txt", false).TypeName) + '\n' +
                                                      LoadLocalizedString(cxSShellSizeTip).arg("1 KB") + '\n' + date);
    EXPECT_EQ(folder->GetInfoTip(Child("sub")), LoadLocalizedString(cxSShellTypeTip).arg(ShellFileTypeInfo("sub", true).TypeName) + '\n' + date);
}

// The details of an entry that went before they were read are none, not a size and type of nothing;
// nor has an entry whose attributes said it is not on disk any read from the disk.
TEST_F(ShellFileSystemTest, AnEntryThatWentHasNoDetails)
{
    const TItemIDList child = Child("a.txt");
    const TcxShellDetails columns;
    EXPECT_EQ(TcxShellItemInfo::DetailTextsOf(*folder, child, columns, true).size(), 3);
    EXPECT_EQ(TcxShellItemInfo::DetailTextsOf(*folder, child, columns, false), QStringList());
    ASSERT_TRUE(QFile::remove(home.File("tree/a.txt")));
    EXPECT_EQ(TcxShellItemInfo::DetailTextsOf(*folder, child, columns, true), QStringList());
    EXPECT_EQ(folder->GetInfoTip(child), QString());
    // Nor has an item whose folder went (a stored or dropped identifier) a name or attributes.
    const TItemIDList inner = ParseShellName(home.File("tree/sub/inner.png"));
    ASSERT_FALSE(inner.IsNil());
    ASSERT_TRUE(QDir(home.File("tree/sub")).removeRecursively());
    EXPECT_TRUE(ShellParsingName(inner).isEmpty());
    EXPECT_FALSE(AbsoluteAttributes(inner, SFGAO_FILESYSTEM));
}

TEST_F(ShellFileSystemTest, OpeningGoesThroughTheLauncher)
{
    std::vector<QUrl> opened;
    QUrl refused;
    const TcxShellLauncher previous = SetShellLauncher([&](const QUrl& url) {
        opened.push_back(url);
        return url != refused;
    });
    const std::vector<TcxShellAction> actions = folder->ContextActions({Child("a.txt")});
    std::vector<QString> verbs;
    for (const TcxShellAction& action : actions) verbs.push_back(action.Verb);
    EXPECT_EQ(verbs, (std::vector<QString>{"open", "copy", "trash", "rename"}));
    EXPECT_TRUE(folder->InvokeAction("open", {Child("a.txt")}));
    // One item the launcher refuses fails the whole opening, wherever it stands among the items.
    refused = QUrl::fromLocalFile(home.File("tree/a.txt"));
    EXPECT_FALSE(folder->InvokeAction("open", {Child("a.txt"), Child("sub")}));
    EXPECT_FALSE(folder->InvokeAction("open", {Child("sub"), Child("a.txt")}));
    refused.clear();
    EXPECT_TRUE(folder->InvokeAction("open", {Child("sub"), Child("a.txt")}));
    EXPECT_FALSE(folder->InvokeAction("rename", {Child("a.txt")}));
    EXPECT_FALSE(folder->InvokeAction("unknown", {Child("a.txt")}));
    // An item on no disk has nothing to open.
    const IShellFolderPtr desktop = DesktopShellFolder();
    EXPECT_FALSE(desktop->InvokeAction("open", {VirtualFolderPidl(cxShellComputerKey)}));
    // An action the items are not offered is refused: nothing reaches the clipboard.
    QGuiApplication::clipboard()->setText("before");
    EXPECT_FALSE(desktop->InvokeAction("copy", {VirtualFolderPidl(cxShellComputerKey)}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    // Putting the earlier launcher back hands over the one that was set.
    const TcxShellLauncher replaced = SetShellLauncher(previous);
    ASSERT_TRUE(replaced);
    opened.clear();
    EXPECT_TRUE(replaced(QUrl::fromLocalFile(home.File("tree/a.txt"))));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl::fromLocalFile(home.File("tree/a.txt"))}));
}

TEST_F(ShellFileSystemTest, TypesAndIconsComeFromTheNameAlone)
{
    home.WriteFile("tree/fake.png", "not a picture at all");
    const TcxShellItemTypeInfo png = folder->GetTypeInfo(Child("fake.png"));
    EXPECT_EQ(png.IconName, "image-png");
    const TcxShellItemTypeInfo sub = folder->GetTypeInfo(Child("sub"));
    // The type column names a folder too, as the user reads it.
    EXPECT_EQ(sub.TypeName, QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment());
    EXPECT_NE(sub.TypeName, QStringLiteral("inode/directory"));
    EXPECT_EQ(sub.IconName, "folder");
    EXPECT_EQ(sub.OpenIconName, "folder-open");
    EXPECT_EQ(ShellIconIndex("folder"), DefaultFolderIconIndex());
    EXPECT_EQ(ShellIconIndex("folder-open"), DefaultOpenFolderIconIndex());
    // A type without an icon name shows as a plain file, whatever it is.
    EXPECT_EQ(ShellIconIndex(QString()), DefaultFileIconIndex());
    EXPECT_EQ(ShellIconName(DefaultFileIconIndex()), "text-x-generic");
    const int index = ShellIconIndex(png.IconName);
    EXPECT_GT(index, DefaultOpenFolderIconIndex());
    EXPECT_EQ(ShellIconIndex(png.IconName), index);
    EXPECT_EQ(ShellIconName(index), "image-png");
    EXPECT_FALSE(ShellIcon(index).isNull());
    EXPECT_TRUE(ShellIcon(ShellIconCount()).isNull());
    EXPECT_TRUE(ShellIcon(-1).isNull());  // no icon, as a value that names no folder has
    // Icons are made on the GUI thread only: the worker that fetches details gets none.
    EXPECT_FALSE(ShellOverlaidIcon(index, cxShellOverlayLink).isNull());
    EXPECT_TRUE(std::async(std::launch::async, [index] { return ShellIcon(index).isNull(); }).get());
    EXPECT_TRUE(std::async(std::launch::async, [index] { return ShellOverlaidIcon(index, cxShellOverlayLink).isNull(); }).get());
}

// A link and a share each show their own emblem over the same icon.
TEST_F(ShellFileSystemTest, LinksAndSharesShowTheirOwnEmblems)
{
    const auto image = [](int overlay) { return ShellOverlaidIcon(DefaultFileIconIndex(), overlay).pixmap(16, 16).toImage(); };
    const QImage plain = image(-1), link = image(cxShellOverlayLink), share = image(cxShellOverlayShare);
    EXPECT_NE(link, plain);
    EXPECT_NE(share, plain);
    EXPECT_NE(link, share);
    EXPECT_EQ(image(cxShellOverlayLink), link);
    // The emblem takes the lower left quarter alone: the rest is the plain icon's.
    for (const QImage& overlaid : {link, share}) {
        bool restPlain = true, quarterDrawn = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool same = overlaid.pixel(x, y) == plain.pixel(x, y);
                if (x >= 8 || y < 8) restPlain = restPlain && same;
                else if (y == 8) quarterDrawn = quarterDrawn || !same;
            }
        EXPECT_TRUE(restPlain);
        // The emblem drawn where the theme has none is framed from the quarter's top edge.
        if (!QIcon::hasThemeIcon("emblem-symbolic-link")) {
            EXPECT_TRUE(quarterDrawn);
        }
    }
}

// Where the icon theme has emblems, a link shows the theme's link emblem and a share its share emblem.
TEST_F(ShellFileSystemTest, LinksAndSharesShowTheThemesEmblems)
{
    const shelltest::EmblemTheme theme;
    const auto image = [](int overlay) { return ShellOverlaidIcon(DefaultFileIconIndex(), overlay).pixmap(16, 16).toImage(); };
    EXPECT_TRUE(shelltest::EmblemIs(image(cxShellOverlayLink), shelltest::EmblemTheme::kLinkColour));
    EXPECT_TRUE(shelltest::EmblemIs(image(cxShellOverlayShare), shelltest::EmblemTheme::kShareColour));
}

// Where the icon theme has no emblems, the drawn ones tell a link (a blue arrow) from a share (green
// heads), at every size a view asks for.
TEST_F(ShellFileSystemTest, LinksAndSharesShowDrawnEmblemsWhereTheThemeHasNone)
{
    const shelltest::EmblemTheme theme(false);
    const struct {
        int overlay;
        shelltest::Hue shown, absent;
    } cases[] = {
        {cxShellOverlayLink, shelltest::Hue::Blue, shelltest::Hue::Green},
        {cxShellOverlayShare, shelltest::Hue::Green, shelltest::Hue::Blue},
    };
    for (const auto& c : cases)
        for (const int size : {16, 22, 32, 48}) {
            SCOPED_TRACE(testing::Message() << "overlay " << c.overlay << " at " << size);
            const QImage picture = ShellOverlaidIcon(DefaultFileIconIndex(), c.overlay).pixmap(size, size).toImage();
            EXPECT_TRUE(shelltest::EmblemHasHue(picture, c.shown));
            EXPECT_FALSE(shelltest::EmblemHasHue(picture, c.absent));
        }
}

// Where the theme has no icon of a name, the style's stands in: a folder's, an open folder's or a
// file's, by what the name stands for.
TEST_F(ShellFileSystemTest, IconsMissingFromTheThemeComeFromTheStyle)
{
    const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const struct {
        const char* name;
        QStyle::StandardPixmap stands;
    } cases[] = {
        {"folder", QStyle::SP_DirIcon},         {"folder-open", QStyle::SP_DirOpenIcon},
        {"user-home", QStyle::SP_DirIcon},      {"drive-harddisk", QStyle::SP_DirIcon},
        {"drive-removable-media", QStyle::SP_DirIcon}, {"computer", QStyle::SP_DirIcon},
        {"text-x-generic", QStyle::SP_FileIcon}, {"image-png", QStyle::SP_FileIcon},
    };
    ASSERT_NE(image(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
              image(QApplication::style()->standardIcon(QStyle::SP_FileIcon)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QIcon::hasThemeIcon(c.name)) continue;
        EXPECT_EQ(image(ShellIcon(ShellIconIndex(c.name))), image(QApplication::style()->standardIcon(c.stands)));
    }
}

}  // namespace
