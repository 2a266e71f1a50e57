// Items, their details and detail texts, the producer's list, the detail columns, the root, the
// options and the drag-and-drop settings.
#include "ShellProducerSupport.h"

#include "controls/shell/cxShellCommon_Folders_p.h"
#include "controls/shell/cxShellCommon_Types.h"
#include "controls/shell/cxShellControls.h"

#include "platform/ComponentStreams.h"
#include "platform/SysUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <latch>
#include <optional>
#include <thread>

namespace {

using namespace cx;
using shelltest::FakeFolder;
using shelltest::RecordingOwner;
using shelltest::TempHome;
using shelltest::TestProducer;

std::shared_ptr<FakeFolder> SampleFolder()
{
    auto folder = std::make_shared<FakeFolder>();
    folder->Add({"zeta.txt", SFGAO_FILESYSTEM | SFGAO_CANRENAME, "text", "text-plain"});
    folder->Add({"alpha", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_DROPTARGET, "folder", "folder"});
    folder->Add({"beta.lnk", SFGAO_LINK | SFGAO_SHARE, "link", "emblem-symbolic-link"});
    folder->Add({"omega", SFGAO_FOLDER, "folder", "folder"});
    folder->Add({".secret", SFGAO_HIDDEN | SFGAO_REMOVABLE, "hidden", "text-plain"});
    return folder;
}

QStringList Names(const TcxCustomItemProducer& producer)
{
    const auto lock = producer.LockForRead();
    QStringList names;
    for (int i = 0; i < producer.ItemCount(); ++i) names << producer.Item(i).DisplayName();
    return names;
}

class ShellItemsTest : public ::testing::Test {
protected:
    RecordingOwner owner;
    TestProducer producer{&owner, nullptr};
    std::shared_ptr<FakeFolder> folder = SampleFolder();
};

TEST_F(ShellItemsTest, FetchingListsSortedContainersFirstAndTellsTheCount)
{
    producer.Flags |= SHCONTF_INCLUDEHIDDEN;
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    EXPECT_EQ(Names(producer), (QStringList{"alpha", "omega", ".secret", "beta.lnk", "zeta.txt"}));
    ASSERT_EQ(owner.Count(SCM_SETCOUNT.Number()), 1);
    EXPECT_EQ(owner.Messages.back().WParam, 5u);
    EXPECT_EQ(producer.IndexOfIdList(FakeFolder::ChildId("beta.lnk")), 3);
    EXPECT_EQ(producer.IndexOfIdList(FakeFolder::ChildId("nothing")), -1);
}

TEST_F(ShellItemsTest, ItemsWithoutNameOrRefusedAreNotListed)
{
    folder->NamelessNames << "zeta.txt";
    producer.AddFolderFilter = [](const TcxShellFolder& f) { return PidlLastItemData(f.AbsoluteIdList())->Name != "omega"; };
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    EXPECT_EQ(Names(producer), (QStringList{"alpha", "beta.lnk"}));
}

TEST_F(ShellItemsTest, TheFirstItemsComeWithTheirDetails)
{
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 2);
    const auto lock = producer.LockForRead();
    int fetched = 0;
    for (int i = 0; i < producer.ItemCount(); ++i) fetched += producer.Item(i).DetailsFetched();
    EXPECT_EQ(fetched, 2);
}

// A folder listed again comes in the order chosen for it, the way round it was turned.
TEST_F(ShellItemsTest, AFolderListedAgainKeepsTheOrderChosen)
{
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    ASSERT_TRUE(producer.SortBy(0, true));
    const QStringList descending{"omega", "alpha", "zeta.txt", "beta.lnk"};
    EXPECT_EQ(Names(producer), descending);
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    EXPECT_EQ(Names(producer), descending);
}

// Before its details come an item shows the default icons of what it is: a folder closed and
// open, a file.
TEST_F(ShellItemsTest, ItemsBeforeTheirDetailsShowTheDefaultIcons)
{
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    const auto lock = producer.LockForRead();
    for (const char* name : {"alpha", "zeta.txt"}) {
        SCOPED_TRACE(name);
        const TcxShellItemInfo& item = producer.Item(producer.IndexOfIdList(FakeFolder::ChildId(name)));
        ASSERT_FALSE(item.DetailsFetched());
        const bool isFolder = item.IsContainer();
        EXPECT_EQ(isFolder, name == std::string_view("alpha"));
        EXPECT_EQ(item.Details().SysIconIndex, isFolder ? DefaultFolderIconIndex() : DefaultFileIconIndex());
        EXPECT_EQ(item.Details().SysOpenIconIndex, isFolder ? DefaultOpenFolderIconIndex() : DefaultFileIconIndex());
    }
}

TEST_F(ShellItemsTest, DetailsMapTheAttributesAndIcons)
{
    folder->Add({"common.txt", SFGAO_SHARE, "shared", "text-plain"});
    folder->Add({"plain", SFGAO_FOLDER, "folder", ""});  // a type without an icon of its own
    producer.Flags |= SHCONTF_INCLUDEHIDDEN;
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    const struct {
        const char* name;
        bool fileSystem, hidden, shared, shortcut, removable, drops, renamable;
        const char* icon;
        const char* openIcon;
        int overlay;  // a link's emblem wins over a share's
    } cases[] = {
        {"zeta.txt", true, false, false, false, false, false, true, "text-plain", "text-plain", -1},
        {"alpha", true, false, false, false, false, true, false, "folder", "folder", -1},
        {"beta.lnk", false, false, true, true, false, false, false, "emblem-symbolic-link", "emblem-symbolic-link", cxShellOverlayLink},
        {".secret", false, true, false, false, true, false, false, "text-plain", "text-plain", -1},
        {"common.txt", false, false, true, false, false, false, false, "text-plain", "text-plain", cxShellOverlayShare},
        {"plain", false, false, false, false, false, false, false, "folder", "folder-open", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = producer.IndexOfIdList(FakeFolder::ChildId(c.name));
        ASSERT_GE(index, 0);
        TcxShellItemInfo& item = producer.Item(index);
        EXPECT_FALSE(item.DetailsFetched());
        item.FetchDetails(*folder);
        ASSERT_TRUE(item.DetailsFetched());
        EXPECT_EQ(item.IsFileSystemItem(), c.fileSystem);
        EXPECT_EQ(item.IsHiddenItem(), c.hidden);
        EXPECT_EQ(item.IsSharedItem(), c.shared);
        EXPECT_EQ(item.IsShortcut(), c.shortcut);
        EXPECT_EQ(item.IsRemovableItem(), c.removable);
        EXPECT_EQ(item.AcceptsDrops(), c.drops);
        EXPECT_EQ(item.Renamable(), c.renamable);
        EXPECT_EQ(ShellIconName(item.SysIconIndex()), c.icon);
        EXPECT_EQ(ShellIconName(item.SysOpenIconIndex()), c.openIcon);
        EXPECT_EQ(ShellOverlayOfAttributes(item.OverlayAttributes()), c.overlay);
    }
}

TEST_F(ShellItemsTest, AnItemWhoseAttributesCannotBeReadKeepsWhatItKnew)
{
    folder->UnreadableNames << "zeta.txt";
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    TcxShellItemInfo& item = producer.Item(producer.IndexOfIdList(FakeFolder::ChildId("zeta.txt")));
    EXPECT_FALSE(item.IsContainer());
    EXPECT_TRUE(item.AcceptsDrops());
    EXPECT_TRUE(item.Renamable());
    EXPECT_EQ(item.SysIconIndex(), DefaultFileIconIndex());
    item.FetchDetails(*folder);
    EXPECT_TRUE(item.DetailsFetched());
    EXPECT_TRUE(item.Renamable());
    EXPECT_EQ(ShellIconName(item.SysIconIndex()), "text-plain");
}

TEST_F(ShellItemsTest, AFetchThatThrowsLeavesTheItemToBeFetchedAgain)
{
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    TcxShellItemInfo& item = producer.Item(producer.IndexOfIdList(FakeFolder::ChildId("alpha")));
    folder->OnAttributes = [](const QString&) { throw std::runtime_error("disk gone"); };
    EXPECT_THROW(item.FetchDetails(*folder), std::runtime_error);
    EXPECT_FALSE(item.DetailsFetched());
    EXPECT_FALSE(item.FetchingDetails());
    folder->OnAttributes = nullptr;
    item.FetchDetails(*folder);
    EXPECT_TRUE(item.DetailsFetched());
}

TEST_F(ShellItemsTest, ASecondFetcherReturnsAtOnceWhileTheFirstWorks)
{
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    TcxShellItemInfo& item = producer.Item(producer.IndexOfIdList(FakeFolder::ChildId("zeta.txt")));
    std::latch entered(1), release(1);
    folder->OnAttributes = [&](const QString&) {
        entered.count_down();
        release.wait();
    };
    std::thread first([&] { item.FetchDetails(*folder); });
    entered.wait();
    EXPECT_TRUE(item.FetchingDetails());
    const int callsBefore = folder->AttributeCalls();
    item.FetchDetails(*folder);  // returns at once: the other thread owns the fetch
    EXPECT_EQ(folder->AttributeCalls(), callsBefore);
    EXPECT_FALSE(item.DetailsFetched());
    EXPECT_EQ(item.SysIconIndex(), DefaultFileIconIndex());  // still the details known from creation
    release.count_down();
    first.join();
    EXPECT_TRUE(item.DetailsFetched());
    EXPECT_EQ(ShellIconName(item.SysIconIndex()), "text-plain");
}

TEST_F(ShellItemsTest, DetailTextsComeFromTheFoldersOwnColumns)
{
    folder->Columns = {{"Name", 20}, {"Kind", 10}, {"Hidden column", 5, platform::taLeftJustify, false}, {"Owner", 8}};
    folder->Add({"with-details", 0, "", "", {"kind 1", "secret", "me"}});
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    const TcxShellDetails& columns = producer.DetailColumns();
    ASSERT_EQ(columns.ColumnCount(), 3);
    EXPECT_EQ(columns.ColumnAt(1).Caption, "Kind");
    EXPECT_EQ(columns.ColumnAt(1).ColumnWidth, 80);
    EXPECT_EQ(columns.ColumnAt(2).ColumnId, 3);
    TcxShellItemInfo& item = producer.Item(producer.IndexOfIdList(FakeFolder::ChildId("with-details")));
    EXPECT_EQ(TcxShellItemInfo::DetailTextsOf(*folder, item.RelativeIdList(), columns, item.IsFileSystemItem()),
              (QStringList{"kind 1", "me"}));
}

// A folder that is not on disk and has no columns of its own knows only its items' names: no
// size, type or date column that would stay empty.
TEST_F(ShellItemsTest, AFolderNotOnDiskWithoutColumnsOfItsOwnShowsNamesOnly)
{
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    const TcxShellDetails& columns = producer.DetailColumns();
    ASSERT_EQ(columns.ColumnCount(), 1);
    EXPECT_EQ(columns.ColumnAt(0).Caption, LoadLocalizedString(cxSShellNameColumn));
    EXPECT_EQ(columns.ColumnAt(0).ColumnId, 0);
}

// An item on no disk is offered neither a copy nor the trash, whatever rights its folder gives it;
// no item at all is offered nothing.
TEST(ShellFolderActionsTest, AnItemOffDiskIsOfferedNoCopyNorTrashAndNoItemNothing)
{
    FakeFolder folder;
    folder.Add({"virtual", SFGAO_CANDELETE | SFGAO_CANRENAME});
    folder.Add({"ondisk", SFGAO_FILESYSTEM | SFGAO_CANDELETE | SFGAO_CANRENAME});
    const auto verbs = [&](const char* name) {
        QStringList offered;
        for (const TcxShellAction& action : folder.ContextActions({FakeFolder::ChildId(name)})) offered << action.Verb;
        return offered;
    };
    EXPECT_EQ(verbs("virtual"), (QStringList{"open", "rename"}));
    EXPECT_EQ(verbs("ondisk"), (QStringList{"open", "copy", "trash", "rename"}));
    EXPECT_TRUE(folder.ContextActions({}).empty());  // no item, nothing to do
    EXPECT_EQ(verbs("gone"), QStringList{"open"});  // nothing is known of it: only the attempt to open
}

// A host's own folder that parses its items as absolute paths under a directory of its choosing.
class PathParsingFolder final : public FakeFolder {
public:
    explicit PathParsingFolder(QString base) : m_base(std::move(base)) {}
    std::optional<QString> GetDisplayNameOf(const TItemIDList& id, TSHGDNF flags) const override
    {
        const std::optional<QString> name = FakeFolder::GetDisplayNameOf(id, flags);
        if (!name || !(flags & SHGDN_FORPARSING) || (flags & SHGDN_INFOLDER)) return name;
        return m_base + u'/' + *name;
    }

private:
    QString m_base;
};

// Such a folder may parse items like paths without their being on disk: only the item that says
// it is on disk is dragged or copied as a file and opened as one; the other goes by its identifier
// alone and has nothing to open, even where a file of that name exists.
TEST(ShellFolderActionsTest, AnAbsoluteNameOffDiskIsNeitherAFileUrlNorOpenedAsAFile)
{
    TempHome home;
    home.WriteFile("catalogue/entry.txt", "not the item");
    home.WriteFile("catalogue/ondisk.txt", "the item");
    PathParsingFolder folder(home.File("catalogue"));
    folder.Add({"entry.txt", SFGAO_CANDELETE | SFGAO_CANRENAME});
    folder.Add({"ondisk.txt", SFGAO_FILESYSTEM | SFGAO_CANRENAME});
    const TItemIDList virtualItem = FakeFolder::ChildId("entry.txt"), diskItem = FakeFolder::ChildId("ondisk.txt");
    const QUrl diskUrl = QUrl::fromLocalFile(home.File("catalogue/ondisk.txt"));

    const std::unique_ptr<QMimeData> data = folder.GetMimeData({virtualItem, diskItem});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{diskUrl});
    const std::optional<std::vector<TItemIDList>> lists = IdListsFromMimeData(*data);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->size(), 2u);
    const std::unique_ptr<QMimeData> alone = folder.GetMimeData({virtualItem});
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->hasUrls()) << alone->urls().size();

    std::vector<QUrl> opened;
    const TcxShellLauncher previous = SetShellLauncher([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const bool openedVirtual = folder.InvokeAction("open", {virtualItem});
    const std::vector<QUrl> afterVirtual = opened;
    const bool openedBoth = folder.InvokeAction("open", {diskItem, virtualItem});
    SetShellLauncher(previous);
    EXPECT_FALSE(openedVirtual);
    EXPECT_TRUE(afterVirtual.empty()) << afterVirtual.front().toString().toStdString();
    EXPECT_FALSE(openedBoth);  // one item without a path fails the opening
    EXPECT_EQ(opened, std::vector<QUrl>{diskUrl});
}

// Dragged items carry a file URL only for what has a path on disk: an item that says it is on disk
// but whose parsing name is no absolute path goes by its identifier alone.
TEST_F(ShellItemsTest, DraggedItemsCarryFileUrlsOnlyForPathsOnDisk)
{
    const std::vector<TItemIDList> children{FakeFolder::ChildId("zeta.txt"), FakeFolder::ChildId("alpha"),
                                            FakeFolder::ChildId("omega")};
    const std::unique_ptr<QMimeData> data = folder->GetMimeData(children);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasUrls()) << data->urls().size();
    const std::optional<std::vector<TItemIDList>> lists = IdListsFromMimeData(*data);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->size(), children.size());
}

// The folder object an application's filter or comparison is handed: its parent folder names its
// relative identifier as the item itself, at every depth (a desktop entry, a level under it, deeper).
TEST(ShellFolderObjectTest, TheParentFolderNamesTheRelativeIdentifierAsTheItem)
{
    TempHome home;
    home.MakeFolder("a/b/c");
    std::vector<TItemIDList> absolutes;
    for (TItemIDList pidl = ParseShellName(home.File("a/b/c")); PidlDepth(pidl) > 0; pidl = PidlParent(pidl))
        absolutes.push_back(pidl);
    const TItemIDList homeFolder = VirtualFolderPidl(cxShellHomeKey);
    absolutes.push_back(homeFolder);
    const IShellFolderPtr homeBound = BindToFolder(homeFolder);
    ASSERT_TRUE(homeBound);
    for (const TItemIDList& child : homeBound->EnumObjects(SHCONTF_FOLDERS).value_or(std::vector<TItemIDList>())) absolutes.push_back(JoinPidls(homeFolder, child));
    for (const TItemIDList& absolute : absolutes) {
        const QString parsing = ShellParsingName(absolute);
        SCOPED_TRACE(parsing.toStdString());
        const TcxShellFolder object(absolute);
        ASSERT_TRUE(object.ParentFolder());
        EXPECT_EQ(object.ParentFolder()->GetDisplayNameOf(object.RelativeIdList(), SHGDN_FORPARSING).value_or("?"), parsing);
    }
}

TEST(ShellDetailsTest, FileSystemItemsShowSizeTypeAndModified)
{
    TempHome home;
    home.WriteFile("f/notes.txt", QByteArray(1500, 'x'));
    home.MakeFolder("f/sub");
    const TItemIDList pidl = ParseShellName(home.File("f"));
    const IShellFolderPtr folder = BindToFolder(pidl);
    RecordingOwner owner;
    TestProducer producer(&owner, nullptr);
    producer.ProcessItems(folder, pidl, 0);
    const TcxShellDetails& columns = producer.DetailColumns();
    ASSERT_EQ(columns.ColumnCount(), 4);
    EXPECT_EQ(columns.ColumnAt(1).ColumnAlignment, platform::taRightJustify);
    EXPECT_EQ(columns.ColumnAt(3).Caption, "Modified");
    // The same folder bound in its parent by the producer (as a tree's level is) has the same columns.
    TestProducer child(&owner, nullptr);
    child.ProcessChildFolder(BindToFolder(PidlParent(pidl)), PidlLastItem(pidl), pidl, 0);
    ASSERT_TRUE(child.Listed());
    ASSERT_EQ(child.ItemCount(), 2);
    EXPECT_EQ(child.DetailColumns().ColumnCount(), 4);

    TcxShellItemInfo& file = producer.Item(producer.IndexOfIdList(folder->ParseDisplayName("notes.txt")));
    file.FetchDetails(*folder);
    const QStringList fileTexts = TcxShellItemInfo::DetailTextsOf(*folder, file.RelativeIdList(), columns, file.IsFileSystemItem());
    ASSERT_EQ(fileTexts.size(), 3);
    EXPECT_EQ(fileTexts[0], "          2 KB");
    EXPECT_EQ(fileTexts[1], folder->GetTypeInfo(folder->ParseDisplayName("notes.txt")).TypeName);
    EXPECT_FALSE(fileTexts[2].isEmpty());
    TcxShellItemInfo& sub = producer.Item(producer.IndexOfIdList(folder->ParseDisplayName("sub")));
    sub.FetchDetails(*folder);
    EXPECT_EQ(TcxShellItemInfo::DetailTextsOf(*folder, sub.RelativeIdList(), columns, sub.IsFileSystemItem()).size(), 3);
    EXPECT_FALSE(producer.ItemInfoTip(producer.IndexOfIdList(folder->ParseDisplayName("notes.txt"))).isEmpty());
}

TEST(ShellProducerTest, ARenamedItemTakesItsNewIdentifier)
{
    TempHome home;
    home.WriteFile("r/old.txt");
    const TItemIDList pidl = ParseShellName(home.File("r"));
    const IShellFolderPtr folder = BindToFolder(pidl);
    TestProducer producer(nullptr, nullptr);
    producer.ProcessItems(folder, pidl, 1);
    const auto lock = producer.LockForWrite();
    TcxShellItemInfo& item = producer.Item(0);
    ASSERT_TRUE(shelltest::InsideTestHome(*folder, {item.RelativeIdList()}));
    // A rename that failed gives no identifier: the item stays as it was.
    item.ReplaceIdList(*folder, pidl, folder->SetNameOf(item.RelativeIdList(), "bad/name"));
    EXPECT_EQ(item.DisplayName(), "old.txt");
    EXPECT_EQ(item.AbsoluteIdList(), ParseShellName(home.File("r/old.txt")));
    const TItemIDList renamed = folder->SetNameOf(item.RelativeIdList(), "new.txt");
    item.ReplaceIdList(*folder, pidl, renamed);
    EXPECT_EQ(item.DisplayName(), "new.txt");
    EXPECT_EQ(item.AbsoluteIdList(), ParseShellName(home.File("r/new.txt")));
    EXPECT_FALSE(item.DetailsFetched());  // the worker fetches them again
}

TEST(ShellProducerTest, AFolderThatCannotBeListedLeavesTheListEmpty)
{
    RecordingOwner owner;
    TestProducer producer(&owner, nullptr);
    auto folder = SampleFolder();
    folder->FailEnumeration = true;
    producer.ProcessItems(folder, folder->AbsoluteIdList(), 0);
    EXPECT_EQ(producer.ItemCount(), 0);
    ASSERT_EQ(owner.Count(SCM_SETCOUNT.Number()), 1);
    EXPECT_EQ(owner.Messages.back().WParam, 0u);
}

// A producer that shows one folder and is then given a child folder to bind (as a host reusing
// its producer for another level does) lists that child: nothing of the folder shown before
// stays, neither in its items nor in the folder it later compares again.
TEST(ShellProducerTest, AChildFolderGivenAfterAnotherFolderIsTheOneListed)
{
    TempHome home;
    home.WriteFile("p/first/old.txt");
    home.WriteFile("p/second/new.txt");
    const TItemIDList parentPidl = ParseShellName(home.File("p"));
    const IShellFolderPtr parent = BindToFolder(parentPidl);
    const TItemIDList firstPidl = ParseShellName(home.File("p/first"));
    const TItemIDList secondPidl = ParseShellName(home.File("p/second"));
    const struct {
        const char* name;
        bool firstBoundByProducer;
    } cases[] = {{"first shown as a folder", false}, {"first bound in its parent", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner owner;
        TestProducer producer(&owner, nullptr);
        if (c.firstBoundByProducer) producer.ProcessChildFolder(parent, PidlLastItem(firstPidl), firstPidl, 0);
        else producer.ProcessItems(BindToFolder(firstPidl), firstPidl, 0);
        ASSERT_TRUE(producer.Listed());
        ASSERT_EQ(Names(producer), QStringList{"old.txt"});

        producer.ProcessChildFolder(parent, PidlLastItem(secondPidl), secondPidl, 0);
        ASSERT_TRUE(producer.Listed());
        EXPECT_EQ(Names(producer), QStringList{"new.txt"});
        ASSERT_EQ(producer.ItemCount(), 1);
        EXPECT_EQ(producer.Item(0).AbsoluteIdList(), ParseShellName(home.File("p/second/new.txt")));
        ASSERT_TRUE(producer.ShellFolder());
        EXPECT_EQ(producer.ShellFolder()->AbsoluteIdList(), secondPidl);

        // What is made in the folder shown now comes with the next comparison.
        home.WriteFile("p/second/later.txt");
        producer.Rescan();
        ASSERT_TRUE(producer.Listed());
        EXPECT_EQ(Names(producer), (QStringList{"new.txt", "later.txt"}));
        QFile::remove(home.File("p/second/later.txt"));
    }
}

// A child folder without a parent to bind it in, and a cleared producer, have nothing: the owner
// hears of no items, and no folder is left for it to watch.
TEST(ShellProducerTest, WithoutAFolderThereIsNothingToShowOrWatch)
{
    TempHome home;
    home.WriteFile("w/a.txt");
    const TItemIDList pidl = ParseShellName(home.File("w"));
    RecordingOwner owner;
    TestProducer producer(&owner, nullptr);
    producer.ProcessItems(BindToFolder(pidl), pidl, 0);
    ASSERT_EQ(producer.ItemCount(), 1);
    ASSERT_EQ(producer.FolderPidl(), pidl);
    producer.ClearItems();
    EXPECT_EQ(producer.ItemCount(), 0);
    EXPECT_TRUE(producer.FolderPidl().IsNil());
    owner.Messages.clear();
    producer.ProcessChildFolder(nullptr, PidlLastItem(pidl), pidl, 0);
    ASSERT_EQ(owner.Count(SCM_SETCOUNT.Number()), 1);
    EXPECT_EQ(owner.Messages.back().WParam, 0u);
    // Shown without a folder at all: told of no items just the same.
    owner.Messages.clear();
    producer.ProcessItems(nullptr, TItemIDList(), 0);
    ASSERT_EQ(owner.Count(SCM_SETCOUNT.Number()), 1);
    EXPECT_EQ(owner.Messages.back().WParam, 0u);
    // Nor is there anything to compare again.
    QCoreApplication::processEvents();
    owner.Messages.clear();
    producer.Rescan();
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.Messages.empty());
    EXPECT_FALSE(producer.ListingPending());
}

// Items gone at once outside are told to the owner one index at a time, each valid when it
// arrives: a list that follows the notices in their order ends with the producer's items.
TEST(ShellProducerTest, ItemsGoneAtOnceAreToldByIndexesThatHoldOneAfterAnother)
{
    TempHome home;
    for (const char* name : {"g/a", "g/b", "g/c", "g/d", "g/e"}) home.WriteFile(name);
    const TItemIDList pidl = ParseShellName(home.File("g"));
    RecordingOwner owner;
    TestProducer producer(&owner, nullptr);
    producer.ProcessItems(BindToFolder(pidl), pidl, 0);
    QStringList followed = Names(producer);
    ASSERT_EQ(followed, (QStringList{"a", "b", "c", "d", "e"}));
    // Neighbours and a lone item go: a run of neighbours is told in one piece too.
    for (const char* gone : {"g/b", "g/c", "g/e"}) ASSERT_TRUE(QFile::remove(home.File(gone)));
    for (const char* made : {"g/f", "g/g"}) home.WriteFile(made);
    owner.Messages.clear();
    producer.Rescan();
    const QStringList now = Names(producer);
    for (const RecordingOwner::Received& message : owner.Messages) {
        if (message.Number == SCM_REMOVEITEM.Number()) followed.removeAt(qsizetype(message.WParam));
        if (message.Number == SCM_ADDITEM.Number()) followed.insert(qsizetype(message.WParam), now.value(qsizetype(message.WParam)));
    }
    EXPECT_EQ(now, (QStringList{"a", "d", "f", "g"}));
    EXPECT_EQ(followed, now);
}

// Entries that came since the list was made come with their details: the view shows their
// type at once, without a round through the worker.
TEST(ShellProducerTest, EntriesNewInAComparisonComeWithTheirDetails)
{
    TempHome home;
    home.WriteFile("n/a.txt");
    const TItemIDList pidl = ParseShellName(home.File("n"));
    TestProducer producer(nullptr, nullptr);
    producer.ProcessItems(BindToFolder(pidl), pidl, 0);
    home.WriteFile("n/b.log");
    producer.Rescan();
    ASSERT_EQ(Names(producer), (QStringList{"a.txt", "b.log"}));
    const auto lock = producer.LockForRead();
    const TcxShellItemInfo& added = producer.Item(1);
    EXPECT_TRUE(added.DetailsFetched());
    EXPECT_EQ(added.Details().TypeName, ShellFileTypeInfo("b.log", false).TypeName);
    // An entry whose details were never fetched is not taken for changed: nothing is read anew.
    EXPECT_FALSE(producer.Item(0).DetailsFetched());
}

// A producer that has listed a folder of the test home with the details of its entries.
struct DetailedListing {
    DetailedListing(const TempHome& home, const QString& name)
        : pidl(ParseShellName(home.File(name))), folder(BindToFolder(pidl))
    {
        producer.ProcessItems(folder, pidl, 1);
    }
    // The first entry's change stamp, read with its details.
    std::uint64_t FirstStamp()
    {
        const auto lock = producer.LockForRead();
        EXPECT_TRUE(producer.Item(0).DetailsFetched());
        return producer.Item(0).ChangeStamp();
    }
    const TItemIDList pidl;
    const IShellFolderPtr folder;
    TestProducer producer{nullptr, nullptr};
};

// An entry changed in place outside comes anew with its details: the view shows what it is now
// at once.
TEST(ShellProducerTest, AnEntryChangedInPlaceComesAgainWithItsDetails)
{
    TempHome home;
    home.WriteFile("c/a.txt", "x");
    DetailedListing listed(home, "c");
    const std::uint64_t before = listed.FirstStamp();
    home.WriteFile("c/a.txt", "a longer text");
    listed.producer.Rescan();
    const auto lock = listed.producer.LockForRead();
    ASSERT_EQ(listed.producer.ItemCount(), 1);
    const TcxShellItemInfo& changed = listed.producer.Item(0);
    EXPECT_TRUE(changed.DetailsFetched());
    EXPECT_NE(changed.ChangeStamp(), before);
    EXPECT_EQ(changed.ChangeStamp(), TcxShellItemInfo::ChangeStampOf(*listed.folder, changed.RelativeIdList()));
}

// A rewrite of the same size within the same second is still a change: the time's fraction tells it.
TEST(ShellProducerTest, AnEntryRewrittenWithinTheSameSecondComesAgain)
{
    TempHome home;
    home.WriteFile("c/a.txt", "x");
    const QByteArray path = QFile::encodeName(home.File("c/a.txt"));
    const auto modifiedAt = [&](long nanoseconds) {
        const timespec times[2] = {{1700000000, nanoseconds}, {1700000000, nanoseconds}};
        return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
    };
    ASSERT_TRUE(modifiedAt(100));
    DetailedListing listed(home, "c");
    const std::uint64_t before = listed.FirstStamp();
    ASSERT_TRUE(modifiedAt(200));
    listed.producer.Rescan();
    const auto lock = listed.producer.LockForRead();
    ASSERT_EQ(listed.producer.ItemCount(), 1);
    EXPECT_NE(listed.producer.Item(0).ChangeStamp(), before);
}

// A folder on disk whose first listing, once it has read the entries, waits at the first item
// it makes until it is let go.
class HeldListingFolder : public detail::TcxFileSystemFolder {
public:
    using TcxFileSystemFolder::TcxFileSystemFolder;
    std::optional<TSFGAOF> GetAttributesOf(const TItemIDList& child, TSFGAOF request) const override
    {
        if (request == SFGAO_FOLDER && m_hold.exchange(false)) {
            Reached.count_down();
            Release.wait();
        }
        return TcxFileSystemFolder::GetAttributesOf(child, request);
    }
    void HoldNextItem(bool hold) { m_hold = hold; }
    mutable std::latch Reached{1}, Release{1};

private:
    mutable std::atomic<bool> m_hold{true};
};

// A producer whose worker is held inside the listing of a folder of the test home, until the
// folder's Release.
struct HeldListing {
    HeldListing(const TempHome& home, const QString& name)
        : pidl(ParseShellName(home.File(name))), folder(std::make_shared<HeldListingFolder>(home.File(name), pidl))
    {
        producer.ProcessItems(folder, pidl, 0);
        folder->Reached.wait();
    }
    const TItemIDList pidl;
    const std::shared_ptr<HeldListingFolder> folder;
    TcxShellItemsInfoGatherer gatherer{nullptr};
    RecordingOwner owner;
    TestProducer producer{&owner, &gatherer};
};

// A change outside heard while the worker lists the folder, after the listing read the entries:
// once that listing is shown the folder is compared again, and the entry made meanwhile comes.
TEST(ShellProducerTest, AChangeHeardWhileTheFolderIsListedIsComparedAfterwards)
{
    TempHome home;
    for (const char* name : {"l/a", "l/b"}) home.WriteFile(name);
    HeldListing held(home, "l");
    home.WriteFile("l/c");
    held.producer.Rescan();  // as a view does on the folder's notice
    held.folder->Release.count_down();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Names(held.producer) == QStringList({"a", "b", "c"}); })) << Names(held.producer).join(u' ').toStdString();
}

// Files whose sizes order them otherwise than their names: b, a, c by size.
void WriteSizedFiles(const TempHome& home, const QString& folder)
{
    for (const auto& [name, size] : {std::pair{"a", 300}, {"b", 10}, {"c", 2000}})
        home.WriteFile(folder + u'/' + QLatin1String(name), QByteArray(size, 'x'));
}

// A sort by a detail chosen while the worker lists the folder: the list that comes is in the
// order chosen, not in the one the listing started with.
TEST(ShellProducerTest, ASortChosenWhileTheFolderIsListedOrdersTheListThatComes)
{
    TempHome home;
    WriteSizedFiles(home, "s");
    HeldListing held(home, "s");
    EXPECT_FALSE(held.producer.SortBy(1, false));
    held.folder->Release.count_down();
    ASSERT_TRUE(held.producer.Listed());
    EXPECT_EQ(Names(held.producer), (QStringList{"b", "a", "c"}));
}

// A sort by a detail chosen while the worker compares the folder again: the entry that comparison
// was bringing still comes, in the order chosen.
TEST(ShellProducerTest, ASortChosenWhileTheFolderIsComparedStillBringsTheNewEntry)
{
    TempHome home;
    WriteSizedFiles(home, "r");
    QFile::remove(home.File("r/c"));
    const TItemIDList pidl = ParseShellName(home.File("r"));
    const auto folder = std::make_shared<HeldListingFolder>(home.File("r"), pidl);
    folder->HoldNextItem(false);
    TcxShellItemsInfoGatherer gatherer(nullptr);
    RecordingOwner owner;
    TestProducer producer(&owner, &gatherer);
    producer.ProcessItems(folder, pidl, 0);
    ASSERT_TRUE(producer.Listed());
    ASSERT_EQ(Names(producer), (QStringList{"a", "b"}));
    home.WriteFile("r/c", QByteArray(2000, 'x'));
    folder->HoldNextItem(true);
    producer.Rescan();  // as a view does on the folder's notice
    folder->Reached.wait();
    EXPECT_FALSE(producer.SortBy(1, false));
    folder->Release.count_down();
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        QCoreApplication::processEvents();
        return Names(producer) == QStringList({"b", "a", "c"});
    })) << Names(producer).join(u' ').toStdString();
}

// A tip asked before the item's details are there is empty and asks the worker for them first;
// once they came, the tip describes the item.
TEST(ShellProducerTest, ATipAskedBeforeTheDetailsComesOnceTheWorkerFetchedThem)
{
    TempHome home;
    home.WriteFile("t/a.txt", "hello");
    const TItemIDList pidl = ParseShellName(home.File("t"));
    TcxShellItemsInfoGatherer gatherer(nullptr);
    RecordingOwner owner;
    TestProducer producer(&owner, &gatherer);
    producer.ProcessItems(BindToFolder(pidl), pidl, 0);
    ASSERT_TRUE(producer.Listed());
    ASSERT_EQ(producer.ItemCount(), 1);
    {
        const TcxGathererPause held(gatherer);
        EXPECT_EQ(producer.ItemInfoTip(0), QString());
        EXPECT_EQ(gatherer.FindRequest(&producer, 0), 0);
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return producer.Updates > 0; }));
    EXPECT_TRUE(producer.ItemInfoTip(0).startsWith(LoadLocalizedString(cxSShellTypeTip).arg(QString())));
}

// Sorted at once by one detail and then by another, each order comes from its own column.
TEST(ShellProducerTest, SortingByAnotherColumnReadsThatColumnsKeys)
{
    TempHome home;
    // Sizes order the files one way, their ages the other way.
    const struct {
        const char* name;
        int size, ageSeconds;
    } files[] = {{"r/a.log", 300, 100}, {"r/b.txt", 10, 300}, {"r/c.md", 2000, 200}};
    for (const auto& f : files) {
        home.WriteFile(f.name, QByteArray(f.size, 'x'));
        QFile file(home.File(f.name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-f.ageSeconds), QFileDevice::FileModificationTime));
    }
    const TItemIDList pidl = ParseShellName(home.File("r"));
    // Sorted at once, or by the worker, which reads the keys itself.
    for (const bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "by the worker" : "at once");
        std::optional<TcxShellItemsInfoGatherer> gatherer;
        if (worker) gatherer.emplace(nullptr);
        RecordingOwner owner;
        TestProducer producer(&owner, worker ? &*gatherer : nullptr);
        producer.ProcessItems(BindToFolder(pidl), pidl, 0);
        ASSERT_TRUE(producer.Listed());
        const auto sortedBy = [&](int column, bool descending) {
            EXPECT_EQ(producer.SortBy(column, descending), !worker);
            EXPECT_TRUE(producer.Listed());
            return Names(producer);
        };
        EXPECT_EQ(sortedBy(1, false), (QStringList{"b.txt", "a.log", "c.md"}));
        EXPECT_EQ(sortedBy(3, false), (QStringList{"b.txt", "c.md", "a.log"}));
        EXPECT_EQ(sortedBy(1, true), (QStringList{"c.md", "a.log", "b.txt"}));
    }
}

// A renamed item sorts by its new name's key: the key read for the old name is not kept.
TEST(ShellProducerTest, ARenamedItemSortsByItsNewType)
{
    TempHome home;
    for (const char* name : {"r/a.log", "r/b.txt", "r/c.md"}) home.WriteFile(name);
    const TItemIDList pidl = ParseShellName(home.File("r"));
    const IShellFolderPtr folder = BindToFolder(pidl);
    TestProducer producer(nullptr, nullptr);
    producer.ProcessItems(folder, pidl, 0);
    const auto byType = [](QStringList names) {
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return ShellFileTypeInfo(a, false).TypeName.compare(ShellFileTypeInfo(b, false).TypeName, Qt::CaseInsensitive) < 0;
        });
        return names;
    };
    ASSERT_NE(byType({"a.log", "b.c", "c.md"}).indexOf("b.c"), byType({"a.log", "b.txt", "c.md"}).indexOf("b.txt"));
    ASSERT_TRUE(producer.SortBy(2, false));
    EXPECT_EQ(Names(producer), byType({"a.log", "b.txt", "c.md"}));
    const int index = producer.IndexOfIdList(folder->ParseDisplayName("b.txt"));
    ASSERT_GE(index, 0);
    {
        const auto lock = producer.LockForWrite();
        TcxShellItemInfo& item = producer.Item(index);
        ASSERT_TRUE(shelltest::InsideTestHome(*folder, {item.RelativeIdList()}));
        const TItemIDList renamed = folder->SetNameOf(item.RelativeIdList(), "b.c");
        ASSERT_FALSE(renamed.IsNil());
        item.ReplaceIdList(*folder, pidl, renamed);
    }
    ASSERT_TRUE(producer.SortBy(2, false));
    EXPECT_EQ(Names(producer), byType({"a.log", "b.c", "c.md"}));
    // No column is the name column.
    ASSERT_TRUE(producer.SortBy(-1, true));
    EXPECT_EQ(producer.SortColumn(), 0);
    EXPECT_EQ(Names(producer), (QStringList{"c.md", "b.c", "a.log"}));
}

// ---- the root --------------------------------------------------------------------------------

class ShellRootTest : public ::testing::Test {
protected:
    TempHome home;
    TcxCustomShellRoot root;
    int changes = 0;
    void SetUp() override
    {
        home.MakeFolder("first");
        home.MakeFolder("second");
        root.OnRootChange = [this](platform::TObject*) { ++changes; };
    }
};

TEST_F(ShellRootTest, ResolvesSpecialFoldersAndPaths)
{
    root.ResolveRoot();
    EXPECT_TRUE(root.IsValid());
    EXPECT_TRUE(root.Pidl().IsEmpty());
    EXPECT_EQ(root.Attributes(), SFGAO_FILESYSTEM);
    EXPECT_EQ(root.RootParsingName(), home.File("Desktop"));

    root.SetBrowseFolder(bfCustomPath);  // with no path: the desktop
    EXPECT_TRUE(root.Pidl().IsEmpty());
    root.SetCustomPath(home.File("first"));
    EXPECT_EQ(root.Pidl(), ParseShellName(home.File("first")));
    EXPECT_EQ(root.RootParsingName(), home.File("first"));
    EXPECT_TRUE(root.Attributes() & SFGAO_FOLDER);
    ASSERT_TRUE(root.FolderObject());
    EXPECT_EQ(root.FolderObject()->AbsoluteIdList(), root.Pidl());

    root.SetBrowseFolder(bfProfile);
    EXPECT_EQ(root.Pidl(), VirtualFolderPidl(cxShellHomeKey));
    EXPECT_EQ(changes, 3);
    // A path set while another folder is chosen waits for its turn.
    root.SetCustomPath(home.File("second"));
    EXPECT_EQ(root.Pidl(), VirtualFolderPidl(cxShellHomeKey));
    EXPECT_EQ(changes, 3);
    root.SetBrowseFolder(bfCustomPath);
    EXPECT_EQ(root.Pidl(), ParseShellName(home.File("second")));
    EXPECT_EQ(changes, 4);
    // A path cleared to an empty text is no path either: the desktop.
    root.SetCustomPath(QStringLiteral(""));
    EXPECT_TRUE(root.Pidl().IsEmpty());
    // The root's attributes are all those of its folder, a hidden one's too.
    home.MakeFolder(".hidden");
    root.SetCustomPath(home.File(".hidden"));
    EXPECT_EQ(root.Attributes() & (SFGAO_FOLDER | SFGAO_HIDDEN), SFGAO_FOLDER | SFGAO_HIDDEN);
}

// Each folder of the user's chosen by its name is the one the user-dirs file names for it.
TEST_F(ShellRootTest, TheUsersFoldersResolveToTheirOwnFolders)
{
    const struct {
        TcxBrowseFolder folder;
        const char* path;
    } cases[] = {{bfMyMusic, "Music"}, {bfMyPictures, "Pictures"}, {bfDesktopDirectory, "Desktop"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        root.SetBrowseFolder(c.folder);
        ASSERT_TRUE(root.IsValid());
        EXPECT_EQ(root.RootParsingName(), home.File(c.path));
    }
    root.SetBrowseFolder(bfDrives);
    EXPECT_EQ(root.Pidl(), VirtualFolderPidl(cxShellComputerKey));
}

TEST_F(ShellRootTest, APathThatCannotBeOpenedKeepsThePreviousOne)
{
    root.SetBrowseFolder(bfCustomPath);
    root.SetCustomPath(home.File("first"));
    const int before = changes;
    const std::string message = testsupport::ThrownMessage([&] { root.SetCustomPath(home.File("missing")); });
    EXPECT_NE(message.find("missing"), std::string::npos);
    EXPECT_THROW(root.SetCustomPath(home.File("missing")), EcxShellError);
    EXPECT_EQ(root.CustomPath(), home.File("first"));
    EXPECT_EQ(root.Pidl(), ParseShellName(home.File("first")));
    EXPECT_EQ(changes, before);

    // Outside a property change a folder that went leaves the root unresolved, without raising.
    root.SetCustomPath(home.File("second"));
    QDir(home.File("second")).removeRecursively();
    EXPECT_NO_THROW(root.ResolveRoot());
    EXPECT_FALSE(root.IsValid());
    EXPECT_TRUE(root.Pidl().IsNil());
    EXPECT_EQ(root.Attributes(), TSFGAOF(0)) << "the folder that went is no folder of the root";
    EXPECT_EQ(root.RootParsingName(), QString());
}

// A change to a folder that cannot be opened raises and puts back every value that held: the
// folder chosen, its path and the root shown, and nobody is told of a change.
TEST_F(ShellRootTest, AChangeToAFolderThatCannotBeOpenedPutsBackWhatHeld)
{
    // A source that named a folder which then went, or was replaced by a file.
    const auto assignGone = [this](bool replacedByFile) {
        home.MakeFolder("going");
        TcxCustomShellRoot source;
        source.SetBrowseFolder(bfCustomPath);
        source.SetCustomPath(home.File("going"));
        QDir(home.File("going")).removeRecursively();
        if (replacedByFile) home.WriteFile("going");
        root.Assign(&source);
    };
    const struct {
        const char* label;
        std::function<void()> change;
    } cases[] = {
        {"a missing path set", [this] { root.SetCustomPath(home.File("missing")); }},
        {"a root assigned whose folder went", [&] { assignGone(false); }},
        {"a root assigned whose folder is now a file", [&] { assignGone(true); }},
    };
    root.SetBrowseFolder(bfCustomPath);
    root.SetCustomPath(home.File("first"));
    const TItemIDList first = ParseShellName(home.File("first"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const int before = changes;
        EXPECT_THROW(c.change(), EcxShellError);
        EXPECT_EQ(root.BrowseFolder(), bfCustomPath);
        EXPECT_EQ(root.CustomPath(), home.File("first"));
        EXPECT_TRUE(root.IsValid());
        EXPECT_EQ(root.Pidl(), first);
        EXPECT_EQ(changes, before);
        QFile::remove(home.File("going"));
    }
}

// Changing to a browse folder that cannot be opened puts back the one before, unheard.
TEST_F(ShellRootTest, ABrowseFolderThatCannotBeOpenedPutsBackTheOneBefore)
{
    root.SetBrowseFolder(bfDesktop);
    root.SetCustomPath(home.File("missing"));
    const TItemIDList desktop = root.Pidl();
    const int before = changes;
    EXPECT_THROW(root.SetBrowseFolder(bfCustomPath), EcxShellError);
    EXPECT_EQ(root.BrowseFolder(), bfDesktop);
    EXPECT_EQ(root.Pidl(), desktop);
    EXPECT_EQ(changes, before);
    // The failure names what could not be opened: the path, or the browse folder chosen.
    const auto failure = [this](TcxBrowseFolder folder) {
        try {
            root.SetBrowseFolder(folder);
        } catch (const EcxShellError& error) {
            return error.Message();
        }
        return std::string("no failure");
    };
    EXPECT_NE(failure(bfCustomPath).find(home.File("missing").toStdString()), std::string::npos);
    EXPECT_NE(failure(bfControls).find("bfControls"), std::string::npos);
    EXPECT_EQ(root.BrowseFolder(), bfDesktop);
}

TEST_F(ShellRootTest, AssignResolvesAndCanStaySilent)
{
    TcxCustomShellRoot source;
    source.SetBrowseFolder(bfCustomPath);
    source.SetCustomPath(home.File("second"));
    root.Assign(&source);
    EXPECT_EQ(root.Pidl(), source.Pidl());
    EXPECT_EQ(changes, 1);
    source.SetCustomPath(home.File("first"));
    root.AssignWithoutNotify(&source);
    EXPECT_EQ(root.Pidl(), ParseShellName(home.File("first")));
    EXPECT_EQ(changes, 1);
    // Settings of another kind are no root: the copy is refused aloud and the root stays.
    const TcxDragDropSettings other;
    EXPECT_THROW(root.Assign(&other), platform::EConvertError);
    EXPECT_EQ(root.Pidl(), ParseShellName(home.File("first")));
    EXPECT_EQ(changes, 1);
}

// ---- context menu ----------------------------------------------------------------------------

// A folder of the application's own that records the entries it is asked to carry out.
class ActingFolder final : public FakeFolder {
public:
    mutable QStringList Invoked;
    bool InvokeAction(const QString& verb, const std::vector<TItemIDList>&) const override
    {
        Invoked << verb;
        return true;
    }
};

// An entry chosen from an item's menu goes to the folder, except Rename: that one only opens the
// view's in-place editor, as the folder itself knows no way to ask for the new name.
TEST(ShellContextMenuTest, RenameOpensTheEditorAndOtherEntriesGoToTheFolder)
{
    const struct {
        const TResStringRec& entry;
        QStringList invoked;
        int renames;
    } cases[] = {
        {cxSShellOpen, {"open"}, 0},
        {cxSShellRename, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LoadLocalizedString(c.entry).toStdString());
        auto folder = std::make_shared<ActingFolder>();
        folder->Add({"a.txt", SFGAO_CANRENAME});
        int renames = 0;
        QPointer<QMenu> menu = PopupShellContextMenu(nullptr, folder, {FakeFolder::ChildId("a.txt")}, QPoint(10, 10),
                                                     [&renames] { ++renames; }, nullptr);
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == LoadLocalizedString(c.entry)) chosen = action;
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(folder->Invoked, c.invoked);
        EXPECT_EQ(renames, c.renames);
    }
}

// ---- options and settings --------------------------------------------------------------------

TEST(ShellOptionsTest, ListingOptionsTellTheOwnerAndMakeTheFlags)
{
    RecordingOwner owner;
    TcxShellListViewOptions options(&owner);
    int tipChanges = 0;
    options.OnToolTipOptionChange = [&](platform::TObject*) { ++tipChanges; };
    EXPECT_EQ(options.ShellEnumFlags(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
    options.SetShowHidden(true);
    options.SetShowFolders(false);
    EXPECT_EQ(options.ShellEnumFlags(), SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
    EXPECT_EQ(owner.Count(SCM_OPTIONSCHANGED.Number()), 2);
    options.SetContextMenus(false);
    options.SetShowToolTip(true);
    options.SetShowToolTip(false);
    EXPECT_EQ(tipChanges, 1);
    EXPECT_EQ(owner.Count(SCM_OPTIONSCHANGED.Number()), 2);

    RecordingOwner copyOwner;
    TcxShellListViewOptions copy(&copyOwner);
    int copyTipChanges = 0;
    copy.OnToolTipOptionChange = [&](platform::TObject*) { ++copyTipChanges; };
    options.SetAutoNavigate(false);
    options.SetAutoExecute(false);
    options.SetTrackShellChanges(false);
    copy.Assign(&options);
    EXPECT_FALSE(copy.AutoNavigate());
    EXPECT_FALSE(copy.AutoExecute());
    EXPECT_FALSE(copy.ShowToolTip());
    EXPECT_EQ(copyTipChanges, 1) << "the copy's view hears that tips went off";
    EXPECT_FALSE(copy.ContextMenus());
    EXPECT_FALSE(copy.TrackShellChanges());
    EXPECT_EQ(copy.ShellEnumFlags(), options.ShellEnumFlags());
    EXPECT_EQ(copyOwner.Count(SCM_OPTIONSCHANGED.Number()), 1) << "the copy's view lists its folder anew";
}

// A tree's options give a list's their common settings; the list's own stay. Settings of another
// kind are refused, not taken silently as nothing.
TEST(ShellOptionsTest, ATreesOptionsGiveAListTheCommonOnesAndOtherKindsAreRefused)
{
    TcxShellTreeViewOptions tree;
    tree.SetShowHidden(true);
    tree.SetShowNonFolders(false);
    TcxShellListViewOptions list;
    list.SetAutoNavigate(false);
    list.SetAutoExecute(false);
    list.Assign(&tree);
    EXPECT_EQ(list.ShellEnumFlags(), SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN);
    EXPECT_FALSE(list.AutoNavigate());
    EXPECT_FALSE(list.AutoExecute());

    TcxDragDropSettings dragDrop;
    TcxCustomShellRoot root;
    const std::pair<platform::TPersistent*, const platform::TPersistent*> refused[] = {
        {&list, &dragDrop}, {&dragDrop, &tree}, {&root, &tree}};
    for (const auto& [target, source] : refused) {
        SCOPED_TRACE(target->ClassName().toStdString());
        EXPECT_THROW(target->Assign(source), platform::EConvertError);
    }
}

// ---- stored forms ----------------------------------------------------------------------------

class ShellSettingsHolder : public platform::TComponent {
    PLATFORM_CLASS(ShellSettingsHolder, platform::TComponent)
public:
    TcxCustomShellRoot Root;
    TcxShellListViewOptions Options;
    void DefineProperties(platform::TFiler& filer) override
    {
        filer.DefinePersistent("Root", &Root);
        filer.DefinePersistent("Options", &Options);
    }
};

TEST(ShellStreamingTest, OnlyValuesOffTheirDefaultsAreStoredAndTheyComeBack)
{
    ShellSettingsHolder defaults;
    EXPECT_EQ(shelltest::StoredForm(defaults).size(), 4 + 1 + QByteArray("ShellSettingsHolder").size() + 1 + 1 + 1);

    TempHome home;
    home.MakeFolder(QString::fromUtf8("données"));
    ShellSettingsHolder holder;
    holder.Root.SetBrowseFolder(bfCustomPath);
    holder.Root.SetCustomPath(home.File(QString::fromUtf8("données")));
    holder.Options.SetShowHidden(true);
    holder.Options.SetAutoExecute(false);

    ShellSettingsHolder copy;
    platform::TMemoryStream stream(shelltest::StoredForm(holder));
    platform::TReader(stream).ReadComponent(copy);
    EXPECT_EQ(copy.Root.BrowseFolder(), bfCustomPath);
    EXPECT_EQ(copy.Root.CustomPath(), home.File(QString::fromUtf8("données")));
    EXPECT_FALSE(copy.Root.IsValid());  // read, not yet resolved
    // Setting the folder it names already resolves it.
    copy.Root.SetBrowseFolder(bfCustomPath);
    EXPECT_TRUE(copy.Root.IsValid());
    EXPECT_EQ(copy.Root.Pidl(), holder.Root.Pidl());
    EXPECT_TRUE(copy.Options.ShowHidden());
    EXPECT_FALSE(copy.Options.AutoExecute());
    EXPECT_TRUE(copy.Options.AutoNavigate());
}

// A stored path alone (the browse folder at its default is not stored) read into a root that
// resolved another path: the folder resolved before is forgotten too.
TEST(ShellStreamingTest, APathReadAloneReplacesTheFolderOfTheOldPath)
{
    TempHome home;
    for (const char* folder : {"first", "other"}) home.MakeFolder(folder);
    ShellSettingsHolder stored;
    stored.Root.SetCustomPath(home.File("other"));
    ShellSettingsHolder copy;
    copy.Root.SetCustomPath(home.File("first"));
    copy.Root.SetBrowseFolder(bfCustomPath);
    ASSERT_EQ(copy.Root.Pidl(), ParseShellName(home.File("first")));
    platform::TMemoryStream stream(shelltest::StoredForm(stored));
    platform::TReader(stream).ReadComponent(copy);
    EXPECT_FALSE(copy.Root.IsValid());
    copy.Root.ResolveRoot();
    EXPECT_EQ(copy.Root.Pidl(), ParseShellName(home.File("other")));
}

// A root read from a stored form names another folder: what was resolved before is forgotten, and
// the folder read is the one resolved next.
TEST(ShellStreamingTest, AFolderReadReplacesTheOneResolvedBefore)
{
    TempHome home;
    home.MakeFolder("other");
    const struct {
        const char* label;
        TcxBrowseFolder folder;
        QString path;
    } cases[] = {
        {"special folder", bfProfile, {}},
        {"custom path", bfCustomPath, home.File("other")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ShellSettingsHolder stored;
        stored.Root.SetBrowseFolder(c.folder);
        stored.Root.SetCustomPath(c.path);
        ASSERT_TRUE(stored.Root.IsValid());
        ShellSettingsHolder copy;
        copy.Root.ResolveRoot();
        ASSERT_TRUE(copy.Root.IsValid());
        ASSERT_NE(copy.Root.Pidl(), stored.Root.Pidl());
        platform::TMemoryStream stream(shelltest::StoredForm(stored));
        platform::TReader(stream).ReadComponent(copy);
        EXPECT_FALSE(copy.Root.IsValid());
        EXPECT_TRUE(copy.Root.Pidl().IsNil());
        copy.Root.ResolveRoot();
        EXPECT_EQ(copy.Root.Pidl(), stored.Root.Pidl());
    }
}

TEST(ShellStreamingTest, AnUnknownFolderNameIsAReadError)
{
    const auto shortString = [](const char* text) { return char(std::strlen(text)) + QByteArray(text); };
    const QByteArray bytes = "TPF0" + shortString("ShellSettingsHolder") + shortString("") +
                             shortString("Root.BrowseFolder") + char(platform::TValueType::vaIdent) +
                             shortString("bfNowhere") + shortString("") + shortString("");
    ShellSettingsHolder holder;
    platform::TMemoryStream input(bytes);
    EXPECT_THROW(platform::TReader(input).ReadComponent(holder), platform::EReadError);
    EXPECT_EQ(holder.Root.BrowseFolder(), bfDesktop);
}

}  // namespace
