// The list and tree containers: their inner views, events passed on with the container as sender,
// folders set by identifier (and refused when they name no folder or lie outside the root), and
// linking two containers.
#include "ShellViewTestSupport.h"

#include "controls/shell/cxShellComboBox.h"
#include "controls/shell/cxShellViewControls.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace cx;
using shelltest::TempHome;

class ShellViewControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.MakeFolder("root/docs/old");
        home.MakeFolder("elsewhere");
        home.WriteFile("root/docs/letter.txt");
        form = shelltest::ShownForm(500, 300);
        list = platform::CreateHeld<TcxCustomShellListView>(form.get());
        tree = platform::CreateHeld<TcxShellTreeView>(form.get());
    }
    void TearDown() override { form.reset(); }
    TItemIDList Pidl(const QString& relative) const { return ParseShellName(home.File(relative)); }

    TempHome home;
    std::unique_ptr<platform::TForm> form;
    TcxCustomShellListView* list = nullptr;
    TcxShellTreeView* tree = nullptr;
};

TEST_F(ShellViewControlsTest, ContainersHoldTheirInnerViewsAtTheirDefaultSizes)
{
    EXPECT_EQ(list->InnerControl(), &list->InnerListView());
    EXPECT_EQ(list->InnerListView().OwnerContainer(), list);
    EXPECT_EQ(tree->InnerControl(), &tree->InnerTreeView());
    EXPECT_EQ(tree->InnerTreeView().OwnerContainer(), tree);
    EXPECT_EQ(std::make_pair(list->Width(), list->Height()), std::make_pair(250, 150));
    EXPECT_EQ(std::make_pair(tree->Width(), tree->Height()), std::make_pair(121, 97));
}

// Each control and inner view names its own class, which descends from the classes it is built on
// (what a form reader and the designer go by).
TEST_F(ShellViewControlsTest, EachControlNamesItsClassAndDescendsFromItsBase)
{
    const struct {
        const platform::TObject* control;
        const char* name;
        const platform::TObject::TClass* base;
    } cases[] = {
        {list, "TcxCustomShellListView", TcxContainer::StaticClass()},
        {&list->InnerListView(), "TcxInnerShellListView", TcxCustomInnerShellListView::StaticClass()},
        {tree, "TcxShellTreeView", TcxCustomShellTreeView::StaticClass()},
        {&tree->InnerTreeView(), "TcxInnerShellTreeView", TcxCustomInnerShellTreeView::StaticClass()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->ClassName(), c.name);
        EXPECT_TRUE(c.control->InheritsFrom(c.base));
    }
    EXPECT_EQ(TcxShellTreeView::StaticClass()->ClassParent(), TcxCustomShellTreeView::StaticClass());
    EXPECT_EQ(TcxCustomShellTreeView::StaticClass()->ClassParent(), TcxContainer::StaticClass());
}

// A view standing alone draws the frame its border style asks for, and none without one.
TEST_F(ShellViewControlsTest, AViewsFrameFollowsItsBorderStyle)
{
    auto* alone = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    auto* aloneTree = platform::CreateHeld<TcxCustomInnerShellTreeView>(form.get());
    const std::pair<platform::TNativeWinControl*, QFrame*> views[] = {{alone, alone->View()}, {aloneTree, aloneTree->View()}};
    for (const auto& [control, frame] : views) {
        SCOPED_TRACE(control == alone ? "list" : "tree");
        for (const auto& [style, shape] : {std::pair{platform::TBorderStyle::bsNone, QFrame::NoFrame},
                                           std::pair{platform::TBorderStyle::bsSingle, QFrame::StyledPanel}}) {
            control->SetBorderStyle(style);
            EXPECT_EQ(frame->frameShape(), shape);
        }
    }
}

TEST_F(ShellViewControlsTest, ListEventsReachTheContainerWithItAsSender)
{
    std::vector<platform::TObject*> senders;
    TItemIDList browsing, executing;
    list->OnFolderBrowsing = [&](platform::TObject* sender, const TItemIDList& pidl) {
        senders.push_back(sender);
        browsing = pidl;
    };
    int rootsTold = 0;
    list->OnRootFolderChanged = [&](platform::TObject* sender) {
        senders.push_back(sender);
        ++rootsTold;
    };
    list->OnItemExecuting = [&](platform::TObject* sender, const TItemIDList& pidl, bool& handled) {
        senders.push_back(sender);
        executing = pidl;
        handled = true;
    };
    QStringList asked;
    list->OnAddFolder = [&](platform::TObject* sender, const TcxShellFolder& folder, bool&) {
        senders.push_back(sender);
        asked << QFileInfo(PidlToFileSystemPath(folder.AbsoluteIdList())).fileName();
    };
    list->SetAbsolutePidl(Pidl("root/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root/docs"));
    EXPECT_EQ(browsing, Pidl("root/docs"));
    EXPECT_EQ(asked, QStringList({"old", "letter.txt"}));
    ASSERT_EQ(list->InnerListView().ItemCount(), 2);
    const int letter = 1;
    ASSERT_EQ(list->InnerListView().ItemCaption(letter), "letter.txt");
    EXPECT_TRUE(list->InnerListView().ExecuteItem(letter));
    EXPECT_EQ(executing, Pidl("root/docs/letter.txt"));
    // No item there, nothing executed: the handler is not asked.
    EXPECT_FALSE(list->InnerListView().ExecuteItem(list->InnerListView().ItemCount()));
    EXPECT_FALSE(list->InnerListView().ExecuteItem(-1));
    EXPECT_EQ(executing, Pidl("root/docs/letter.txt"));
    // Browsing to the folder shown is no browsing: nothing is told again.
    browsing = TItemIDList();
    list->InnerListView().BrowseTo(Pidl("root/docs"));
    EXPECT_TRUE(browsing.IsNil());
    // A file made outside is told of, as a change in the folder shown, once the list has taken it.
    std::vector<TItemIDList> changed;
    list->OnShellChange = [&](platform::TObject* sender, unsigned, const TItemIDList& pidl, const TItemIDList&) {
        senders.push_back(sender);
        changed.push_back(pidl);
    };
    home.WriteFile("root/docs/new.txt");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !changed.empty(); }));
    for (const TItemIDList& pidl : changed) EXPECT_TRUE(PidlStartsWith(Pidl("root/docs"), pidl));
    // A root set on the inner list's stored property is told of by the container too.
    rootsTold = 0;
    list->InnerListView().ListRoot().SetBrowseFolder(bfCustomPath);
    list->InnerListView().ListRoot().SetCustomPath(home.File("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_GE(rootsTold, 1);
    EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root"));
    ASSERT_GT(senders.size(), 3u);
    for (platform::TObject* sender : senders) EXPECT_EQ(sender, list);
}

// Clicking an item and moving with the keys tells the container's handlers which items were
// selected and unselected and whose state changed, with the container as sender.
TEST_F(ShellViewControlsTest, SelectingItemsTellsTheContainersItemEvents)
{
    list->SetBounds(0, 0, 400, 300);
    list->SetAbsolutePidl(Pidl("root/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    QStringList heard;
    std::vector<platform::TObject*> senders;
    list->OnListItemSelect = [&](platform::TObject* sender, int item, bool selected) {
        senders.push_back(sender);
        heard << QString("%1 %2").arg(selected ? "select" : "unselect", list->InnerListView().ItemCaption(item));
    };
    list->OnListItemChange = [&](platform::TObject* sender, int item, TcxListItemChange change) {
        senders.push_back(sender);
        if (change == TcxListItemChange::ctState) heard << "state " + list->InnerListView().ItemCaption(item);
    };
    QAbstractItemView* view = list->InnerListView().View();
    const QPoint old = view->visualRect(view->model()->index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, old);
    EXPECT_TRUE(heard.contains("select old"));
    EXPECT_TRUE(heard.contains("state old"));
    heard.clear();
    QTest::keyClick(view, Qt::Key_Down);
    // The selection moves first, then the current item: the row left and the row reached each
    // change their state for both.
    EXPECT_EQ(heard, QStringList({"state old", "unselect old", "state letter.txt", "select letter.txt", "state old",
                                  "state letter.txt"}));
    ASSERT_FALSE(senders.empty());
    for (platform::TObject* sender : senders) EXPECT_EQ(sender, list);
}

TEST_F(ShellViewControlsTest, SettingAFolderThatIsNoFolderOrOutsideTheRootIsIgnored)
{
    list->SetAbsolutePidl(Pidl("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    for (const TItemIDList& refused : {Pidl("root/docs/letter.txt"), Pidl("root/missing"), TItemIDList()}) {
        list->SetAbsolutePidl(refused);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root"));
    }
    tree->InnerTreeView().TreeRoot().AssignRootPidl(Pidl("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    tree->SetAbsolutePidl(Pidl("root/docs/old"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
    tree->SetAbsolutePidl(Pidl("elsewhere"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
    // A folder that went since its id list was taken is no way to go either.
    home.MakeFolder("root/gone");
    const TItemIDList gone = Pidl("root/gone");
    ASSERT_TRUE(QDir(home.File("root/gone")).removeRecursively());
    tree->SetAbsolutePidl(gone);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
}

// The tree settings a form stores: its root and its listing options.
class StoredTreeSettings : public platform::TComponent {
    PLATFORM_CLASS(StoredTreeSettings, platform::TComponent)
public:
    StoredTreeSettings(TcxCustomShellRoot& root, TcxShellOptions& options) : m_root(root), m_options(options) {}
    void DefineProperties(platform::TFiler& filer) override
    {
        filer.DefinePersistent("Root", &m_root);
        filer.DefinePersistent("Options", &m_options);
    }

private:
    TcxCustomShellRoot& m_root;
    TcxShellOptions& m_options;
};

// A form being loaded gives the tree its root before its other settings, by its stored form or by
// the program's setters: once loading ends the tree shows that root as listed with every setting,
// as a tree given the same after loading does, and the application's filter is not asked before.
TEST_F(ShellViewControlsTest, ARootGivenWhileLoadingIsListedWithTheSettingsGivenAfterIt)
{
    home.MakeFolder("root/.hidden");
    const auto childTexts = [](const TcxShellTreeView& view) {
        QStringList texts;
        if (const TcxShellTreeNode* root = view.InnerTreeView().RootNode())
            for (int i = 0; i < root->ChildCount(); ++i) texts << root->Child(i)->Text;
        return texts;
    };
    const auto setRoot = [this](TcxCustomShellRoot& root) {
        root.SetCustomPath(home.File("root"));
        root.SetBrowseFolder(bfCustomPath);
    };
    auto* after = platform::CreateHeld<TcxShellTreeView>(form.get());
    setRoot(after->Root());
    after->Options().SetShowHidden(true);
    ASSERT_TRUE(shelltest::SettleAll());
    const QStringList expected = childTexts(*after);
    ASSERT_TRUE(expected.contains(".hidden"));

    TcxCustomShellRoot storedRoot;
    setRoot(storedRoot);
    TcxShellTreeViewOptions storedOptions;
    storedOptions.SetShowHidden(true);
    StoredTreeSettings stored(storedRoot, storedOptions);
    const QByteArray storedForm = shelltest::StoredForm(stored);

    const std::pair<const char*, std::function<void(TcxShellTreeView&)>> roads[] = {
        {"stored form",
         [&](TcxShellTreeView& view) {
             StoredTreeSettings settings(view.Root(), view.Options());
             platform::TMemoryStream stream(storedForm);
             platform::TReader(stream).ReadComponent(settings);
         }},
        {"setters",
         [&](TcxShellTreeView& view) {
             setRoot(view.Root());
             ASSERT_TRUE(shelltest::SettleAll());
             view.Options().SetShowHidden(true);
         }},
    };
    for (const auto& [road, load] : roads) {
        SCOPED_TRACE(road);
        auto* view = platform::CreateHeld<TcxShellTreeView>(form.get());
        ASSERT_TRUE(shelltest::SettleAll());
        bool loading = true;
        QStringList askedWhileLoading;
        view->OnAddFolder = [&](platform::TObject*, const TcxShellFolder& folder, bool&) {
            if (loading) askedWhileLoading << PidlToFileSystemPath(folder.AbsoluteIdList());
        };
        const auto forget = qScopeGuard([view] { view->OnAddFolder = nullptr; });
        view->BeginLoad();
        load(*view);
        loading = false;
        view->EndLoad();
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(askedWhileLoading, QStringList());
        EXPECT_EQ(view->Root().Pidl(), Pidl("root"));
        ASSERT_NE(view->InnerTreeView().RootNode(), nullptr);
        EXPECT_EQ(view->InnerTreeView().RootNode()->Text, "root");
        EXPECT_EQ(childTexts(*view), expected);
    }
}

// A host's tree that keeps its root in its own stored form.
class HostStoredTree : public TcxShellTreeView {
    PLATFORM_CLASS(HostStoredTree, TcxShellTreeView)
public:
    void DefineProperties(platform::TFiler& filer) override
    {
        TcxShellTreeView::DefineProperties(filer);
        filer.DefinePersistent("Root", &Root());
    }

protected:
    using TcxShellTreeView::TcxShellTreeView;
};

// The tree itself read from a stored form: once loading ends it shows the stored root, and the
// list and box linked to it are given that root, as they are when the root is set by the program.
TEST_F(ShellViewControlsTest, ATreeReadFromItsStoredFormShowsItsRootAndTellsItsLinks)
{
    auto* source = platform::CreateHeld<HostStoredTree>(form.get());
    source->Root().SetCustomPath(home.File("root"));
    source->Root().SetBrowseFolder(bfCustomPath);
    ASSERT_TRUE(shelltest::SettleAll());
    const QByteArray stored = shelltest::StoredForm(*source);

    enum Link { alone, toList, toCombo };
    for (const Link link : {alone, toList, toCombo}) {
        SCOPED_TRACE(int(link));
        auto* read = platform::CreateHeld<HostStoredTree>(form.get());
        auto* linkedList = link == toList ? platform::CreateHeld<TcxCustomShellListView>(form.get()) : nullptr;
        auto* combo = link == toCombo ? platform::CreateHeld<TcxShellComboBox>(form.get()) : nullptr;
        if (linkedList) read->SetShellListView(linkedList);
        if (combo) combo->SetShellTreeView(read);
        ASSERT_TRUE(shelltest::SettleAll());
        ASSERT_NE(read->Root().Pidl(), Pidl("root"));

        platform::TMemoryStream stream(stored);
        platform::TReader(stream).ReadComponent(*read);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(read->Root().Pidl(), Pidl("root"));
        ASSERT_NE(read->InnerTreeView().RootNode(), nullptr);
        EXPECT_EQ(read->InnerTreeView().RootNode()->Text, "root");
        if (linkedList) {
            EXPECT_EQ(linkedList->InnerListView().ListRoot().Pidl(), Pidl("root"));
            EXPECT_EQ(linkedList->CurrentFolderPidl(), Pidl("root"));
        }
        if (combo) {
            EXPECT_EQ(combo->Properties().Root().Pidl(), Pidl("root"));
        }
    }
}

// A form being loaded whose code gives the tree its root by the setters: the root is resolved at
// once, and the list and box linked to the tree are given it when loading ends, as they are when
// the root is set after loading.
TEST_F(ShellViewControlsTest, ARootSetByTheProgramWhileLoadingReachesTheLinksWhenLoadingEnds)
{
    enum Link { toList, toCombo };
    for (const Link link : {toList, toCombo}) {
        SCOPED_TRACE(link == toList ? "list" : "combo box");
        auto* loaded = platform::CreateHeld<TcxShellTreeView>(form.get());
        auto* linkedList = link == toList ? platform::CreateHeld<TcxCustomShellListView>(form.get()) : nullptr;
        auto* combo = link == toCombo ? platform::CreateHeld<TcxShellComboBox>(form.get()) : nullptr;
        if (linkedList) loaded->SetShellListView(linkedList);
        if (combo) combo->SetShellTreeView(loaded);
        ASSERT_TRUE(shelltest::SettleAll());

        loaded->BeginLoad();
        loaded->Root().SetCustomPath(home.File("root"));
        loaded->Root().SetBrowseFolder(bfCustomPath);
        ASSERT_TRUE(shelltest::SettleAll());
        ASSERT_EQ(loaded->Root().Pidl(), Pidl("root"));
        if (linkedList) {
            ASSERT_NE(linkedList->InnerListView().ListRoot().Pidl(), Pidl("root"));
        }
        if (combo) {
            ASSERT_NE(combo->Properties().Root().Pidl(), Pidl("root"));
        }
        loaded->EndLoad();
        ASSERT_TRUE(shelltest::SettleAll());

        ASSERT_NE(loaded->InnerTreeView().RootNode(), nullptr);
        EXPECT_EQ(loaded->InnerTreeView().RootNode()->Text, "root");
        if (linkedList) {
            EXPECT_EQ(linkedList->InnerListView().ListRoot().Pidl(), Pidl("root"));
            EXPECT_EQ(linkedList->CurrentFolderPidl(), Pidl("root"));
        }
        if (combo) {
            EXPECT_EQ(combo->Properties().Root().Pidl(), Pidl("root"));
        }
    }
}

TEST_F(ShellViewControlsTest, LinkedContainersShowTheSameFolder)
{
    tree->InnerTreeView().TreeRoot().AssignRootPidl(Pidl("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    tree->SetShellListView(list);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->ShellListView(), list);
    EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root"));
    tree->SetAbsolutePidl(Pidl("root/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root/docs"));
    list->SetAbsolutePidl(Pidl("root/docs/old"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
    tree->SetShellListView(nullptr);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->ShellListView(), nullptr);
    EXPECT_EQ(list->InnerListView().TreeViewLink(), nullptr);
    // Linked from the list's side, the tree links back and follows the list.
    list->InnerListView().SetTreeViewLink(&tree->InnerTreeView());
    EXPECT_EQ(tree->InnerTreeView().ListViewLink(), &list->InnerListView());
    list->SetAbsolutePidl(Pidl("root/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs"));
}

}  // namespace

namespace {

TEST_F(ShellViewControlsTest, TheContainersCompareHandlerDecidesTheOrderOnlyWhenSet)
{
    list->SetAbsolutePidl(Pidl("root/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    TcxCustomInnerShellListView& inner = list->InnerListView();
    EXPECT_EQ(QStringList({inner.ItemCaption(0), inner.ItemCaption(1)}), QStringList({"old", "letter.txt"}));
    platform::TObject* sender = nullptr;
    // By name alone: the folder no longer comes first.
    list->OnItemsCompare = [&](platform::TObject* from, const TcxShellFolder& a, const TcxShellFolder& b, int& result) {
        sender = from;
        result = QString::compare(PidlLastItemData(a.AbsoluteIdList())->Name, PidlLastItemData(b.AbsoluteIdList())->Name);
    };
    inner.Refill();
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(QStringList({inner.ItemCaption(0), inner.ItemCaption(1)}), QStringList({"letter.txt", "old"}));
    EXPECT_EQ(sender, list);
    // Without the container's handler, one set on the inner list decides.
    list->OnItemsCompare = nullptr;
    inner.OnItemsCompare = [&](platform::TObject* from, const TcxShellFolder& a, const TcxShellFolder& b, int& result) {
        sender = from;
        result = QString::compare(PidlLastItemData(a.AbsoluteIdList())->Name, PidlLastItemData(b.AbsoluteIdList())->Name);
    };
    sender = nullptr;
    inner.Refill();
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(QStringList({inner.ItemCaption(0), inner.ItemCaption(1)}), QStringList({"letter.txt", "old"}));
    EXPECT_EQ(sender, &inner);
}

}  // namespace

namespace {

// The containers' own bars stand where the inner views' bars are and scroll them: a dragged
// thumb in the details moves the list by whole rows; a disabled container does not scroll.
TEST_F(ShellViewControlsTest, TheContainersOwnBarsScrollTheInnerViews)
{
    for (int i = 0; i < 60; ++i) home.WriteFile(QStringLiteral("root/many/file%1.txt").arg(i, 2, 10, QChar(u'0')));
    for (int i = 0; i < 40; ++i) home.MakeFolder(QStringLiteral("root/many/folder%1").arg(i, 2, 10, QChar(u'0')));
    list->SetAbsolutePidl(Pidl("root/many"));
    ASSERT_TRUE(shelltest::SettleAll());
    tree->InnerTreeView().TreeRoot().AssignRootPidl(Pidl("root/many"));
    ASSERT_TRUE(shelltest::SettleAll());
    tree->InnerTreeView().SetExpanded(tree->InnerTreeView().RootNode(), true);
    ASSERT_TRUE(shelltest::SettleAll());
    QApplication::processEvents();

    QAbstractItemView* details = list->InnerListView().View();
    QAbstractItemView* nodes = tree->InnerTreeView().View();
    const struct {
        platform::TControl* container;
        TcxControlScrollBar* bar;
        QAbstractItemView* view;
        int topRowAfterSeven;  // the tree's first line is its root, the parent of the rows
    } cases[] = {{list, list->VScrollBar(), details, 7}, {tree, tree->VScrollBar(), nodes, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container->metaObject()->className());
        ASSERT_NE(c.bar, nullptr);
        // The view lays its bars out on the event loop; the container's bar follows.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return c.bar->Visible(); }));
        QScrollBar* native = c.view->verticalScrollBar();
        int position = 7;
        c.bar->OnScroll(c.bar, scTrack, position);
        EXPECT_EQ(native->value(), 7);
        EXPECT_EQ(position, 7);
        EXPECT_EQ(c.bar->Position(), 7);
        // Whole rows: seven lines went, and the line at the top is whole.
        const QModelIndex top = c.view->indexAt(QPoint(4, 1));
        EXPECT_EQ(top.row(), c.topRowAfterSeven);
        EXPECT_EQ(c.view->visualRect(top).top(), 0);
        c.bar->OnScroll(c.bar, scLineDown, position);
        EXPECT_EQ(native->value(), 8);

        c.container->SetEnabled(false);
        position = 2;
        c.bar->OnScroll(c.bar, scTrack, position);
        EXPECT_EQ(native->value(), 8);
        EXPECT_EQ(c.bar->Position(), 8);  // the bar goes back to where the view stayed
        c.container->SetEnabled(true);
    }
}

}  // namespace

namespace {

// Every setting of the tree container is the inner tree's: a change made on one shows on the other.
TEST_F(ShellViewControlsTest, TheTreeContainersSettingsAreItsInnerTrees)
{
    TcxInnerShellTreeView& inner = tree->InnerTreeView();
    const struct {
        const char* name;
        std::function<bool()> container;
        std::function<void(bool)> set;
        std::function<bool()> innerValue;
    } flags[] = {
        {"AutoExpand", [&] { return tree->AutoExpand(); }, [&](bool v) { tree->SetAutoExpand(v); }, [&] { return inner.AutoExpand(); }},
        {"HideSelection", [&] { return tree->HideSelection(); }, [&](bool v) { tree->SetHideSelection(v); }, [&] { return inner.HideSelection(); }},
        {"RightClickSelect", [&] { return tree->RightClickSelect(); }, [&](bool v) { tree->SetRightClickSelect(v); }, [&] { return inner.RightClickSelect(); }},
        {"ShowButtons", [&] { return tree->ShowButtons(); }, [&](bool v) { tree->SetShowButtons(v); }, [&] { return inner.ShowButtons(); }},
        {"ShowInfoTips", [&] { return tree->ShowInfoTips(); }, [&](bool v) { tree->SetShowInfoTips(v); }, [&] { return inner.ShowInfoTips(); }},
        {"ShowLines", [&] { return tree->ShowLines(); }, [&](bool v) { tree->SetShowLines(v); }, [&] { return inner.ShowLines(); }},
        {"ShowRoot", [&] { return tree->ShowRoot(); }, [&](bool v) { tree->SetShowRoot(v); }, [&] { return inner.View()->rootIsDecorated(); }},
        {"TreeHotTrack", [&] { return tree->TreeHotTrack(); }, [&](bool v) { tree->SetTreeHotTrack(v); }, [&] { return inner.HotTrack(); }},
    };
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.name);
        const bool before = flag.container();
        EXPECT_EQ(flag.innerValue(), before);
        flag.set(!before);
        EXPECT_EQ(flag.innerValue(), !before);
        EXPECT_EQ(flag.container(), !before);
    }
    tree->SetChangeDelay(250);
    EXPECT_EQ(inner.ChangeDelay(), 250);
    tree->SetChangeDelay(-5);  // no wait is shorter than none
    EXPECT_EQ(inner.ChangeDelay(), 0);
    EXPECT_EQ(tree->ChangeDelay(), 0);
    tree->SetIndent(27);
    EXPECT_EQ(inner.View()->indentation(), 27);
    EXPECT_EQ(tree->Indent(), 27);
    tree->SetIndent(-4);  // no indentation is narrower than none
    EXPECT_EQ(tree->Indent(), 0);
    EXPECT_EQ(&tree->Options(), &inner.TreeOptions());
    EXPECT_EQ(&tree->Root(), &inner.TreeRoot());
    EXPECT_EQ(&tree->DragDropSettings(), &inner.DragDropSettings());
    platform::TCustomImageList images;
    tree->SetStateImages(&images);
    EXPECT_EQ(inner.StateImages(), &images);
    tree->SetStateImages(nullptr);
}

// A tree left at its default root shows the desktop once it is made and shown, without any setter
// or refresh: the desktop node open on its own folders and those of the desktop folder on disk.
TEST_F(ShellViewControlsTest, ATreeAtItsDefaultRootShowsTheDesktopAndItsFolders)
{
    home.MakeFolder("Desktop/project");
    auto* container = platform::CreateHeld<TcxShellTreeView>(form.get());
    auto* alone = platform::CreateHeld<TcxCustomInnerShellTreeView>(form.get());
    const std::pair<const char*, TcxCustomInnerShellTreeView*> views[] = {{"container", &container->InnerTreeView()},
                                                                          {"alone", alone}};
    ASSERT_TRUE(shelltest::SettleAll());
    for (const auto& [name, view] : views) {
        SCOPED_TRACE(name);
        EXPECT_EQ(view->TreeRoot().BrowseFolder(), bfDesktop);
        const QAbstractItemModel* model = view->View()->model();
        EXPECT_EQ(model->rowCount(), 1);
        if (model->rowCount() == 0) continue;
        const QModelIndex desktop = model->index(0, 0);
        EXPECT_EQ(desktop.data().toString(), LoadLocalizedString(cxSShellDesktop));
        EXPECT_TRUE(view->View()->isExpanded(desktop));
        QStringList shown;
        for (int row = 0; row < model->rowCount(desktop); ++row) shown << model->index(row, 0, desktop).data().toString();
        EXPECT_EQ(shown, (QStringList{"Home", "File System", "Computer", "Trash", "project"}));
    }
}

// The inner tree's selection change, opening and closing reach the container's handlers with the
// container as sender.
TEST_F(ShellViewControlsTest, TreeEventsReachTheContainerWithItAsSender)
{
    TcxInnerShellTreeView& inner = tree->InnerTreeView();
    inner.TreeRoot().AssignRootPidl(Pidl("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    inner.SetExpanded(inner.RootNode(), false);
    ASSERT_TRUE(shelltest::SettleAll());
    std::vector<std::pair<QString, platform::TObject*>> heard;
    tree->OnChange = [&](platform::TObject* sender) { heard.emplace_back("change", sender); };
    tree->OnExpanded = [&](platform::TObject* sender, TcxShellTreeNode* node) { heard.emplace_back("open " + node->Text, sender); };
    tree->OnCollapsed = [&](platform::TObject* sender, TcxShellTreeNode* node) { heard.emplace_back("close " + node->Text, sender); };
    const auto ask = [&](const char* what) {
        return [&heard, what](platform::TObject* sender, TcxShellTreeNode* node, bool&) { heard.emplace_back(what + node->Text, sender); };
    };
    tree->OnExpanding = ask("opening ");
    tree->OnCollapsing = ask("closing ");
    tree->OnChanging = ask("changing to ");
    inner.SetExpanded(inner.RootNode(), true);
    ASSERT_TRUE(shelltest::SettleAll());
    inner.Select(inner.FindNodeByPidl(Pidl("root/docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    inner.SetExpanded(inner.RootNode(), false);
    ASSERT_TRUE(shelltest::SettleAll());
    const std::vector<std::pair<QString, platform::TObject*>> expected{
        {"opening root", tree},      {"open root", tree},    {"changing to docs", tree},
        {"change", tree},            {"closing root", tree}, {"close root", tree}};
    EXPECT_EQ(heard, expected);
    // A folder made outside is told of, the folder listed first, with the container as sender.
    std::vector<TItemIDList> changed;
    tree->OnShellChange = [&](platform::TObject* sender, unsigned, const TItemIDList& pidl, const TItemIDList&) {
        EXPECT_EQ(sender, tree);
        changed.push_back(pidl);
    };
    home.MakeFolder("root/made");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !changed.empty(); }));
    for (const TItemIDList& pidl : changed) EXPECT_TRUE(PidlStartsWith(Pidl("root"), pidl));
    // The container's refusal is the inner tree's.
    tree->OnExpanding = [](platform::TObject*, TcxShellTreeNode*, bool& allow) { allow = false; };
    EXPECT_FALSE(inner.SetExpanded(inner.RootNode(), true));
    EXPECT_FALSE(inner.IsExpanded(inner.RootNode()));
}

// A right press selects the node under it only while RightClickSelect is on.
TEST_F(ShellViewControlsTest, ARightPressSelectsANodeOnlyWithRightClickSelect)
{
    tree->SetBounds(0, 0, 250, 200);
    TcxInnerShellTreeView& inner = tree->InnerTreeView();
    inner.TreeRoot().AssignRootPidl(Pidl("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    inner.SetExpanded(inner.RootNode(), true);
    ASSERT_TRUE(shelltest::SettleAll());
    QTreeView* view = inner.View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TcxShellTreeNode* docs = inner.FindNodeByPidl(Pidl("root/docs"));
    ASSERT_NE(docs, nullptr);
    const QPoint at = view->visualRect(view->model()->index(0, 0, view->model()->index(0, 0))).center();
    for (const bool select : {false, true}) {
        SCOPED_TRACE(select);
        inner.Select(inner.RootNode());
        ASSERT_TRUE(shelltest::SettleAll());
        tree->SetRightClickSelect(select);
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        ASSERT_TRUE(shelltest::SettleAll());
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        EXPECT_EQ(inner.Selected(), select ? docs : inner.RootNode());
    }
}

// State images stand before a node's icon, by the node's state index; a freed list is forgotten.
TEST_F(ShellViewControlsTest, StateImagesAreDrawnBeforeTheIconAndAFreedListIsForgotten)
{
    TcxInnerShellTreeView& inner = tree->InnerTreeView();
    inner.TreeRoot().AssignRootPidl(Pidl("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    auto images = std::make_unique<platform::TCustomImageList>();
    images->SetSize(10, 10);
    for (const platform::TColor color : {platform::clRed, platform::clLime}) {
        platform::TBitmap image(10, 10, platform::TPixelFormat::pf24bit);
        image.Canvas().Handle()->FillRect(platform::Bounds(0, 0, 10, 10), color);
        images->AddMasked(image, platform::clFuchsia);
    }
    QTreeView* view = inner.View();
    const QModelIndex root = view->model()->index(0, 0);
    const QSize plainIcon = view->iconSize();
    const auto leftPixel = [&](int y) {
        const QPixmap picture = root.data(Qt::DecorationRole).value<QPixmap>();
        return picture.isNull() ? QColor() : picture.toImage().pixelColor(2, y < 0 ? picture.height() / 2 : y);
    };
    tree->SetStateImages(images.get());
    // The state image beside the icon; the row as tall as the icon, the taller of the two.
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    ASSERT_GT(icon, 10);
    EXPECT_EQ(view->iconSize(), QSize(10 + icon, icon));
    const struct {
        int state;
        QColor left;
    } cases[] = {{1, QColor(Qt::green)}, {0, QColor(Qt::red)}, {-1, QColor(Qt::transparent)}, {7, QColor(Qt::transparent)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        inner.RootNode()->StateIndex = c.state;
        EXPECT_EQ(leftPixel(-1).rgba(), c.left.rgba());
        EXPECT_EQ(leftPixel(1).rgba(), QColor(Qt::transparent).rgba()) << "centred in the taller row";
    }
    // The icon keeps its own size right of the state image.
    tree->SetStateImages(nullptr);
    const auto argb = [](const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); };
    const QImage plain = argb(root.data(Qt::DecorationRole).value<QIcon>().pixmap(icon, icon).toImage());
    tree->SetStateImages(images.get());
    const QImage withState = root.data(Qt::DecorationRole).value<QPixmap>().toImage();
    EXPECT_EQ(argb(withState.copy(10, (withState.height() - icon) / 2, icon, icon)), plain);
    // State images taller than the icon make the row as tall as they are, drawn whole.
    auto tall = std::make_unique<platform::TCustomImageList>();
    tall->SetSize(6, icon + 6);
    platform::TBitmap tallImage(6, icon + 6, platform::TPixelFormat::pf24bit);
    tallImage.Canvas().Handle()->FillRect(platform::Bounds(0, 0, 6, icon + 6), platform::clRed);
    tall->AddMasked(tallImage, platform::clFuchsia);
    tree->SetStateImages(tall.get());
    EXPECT_EQ(view->iconSize(), QSize(6 + icon, icon + 6));
    inner.RootNode()->StateIndex = 0;
    EXPECT_EQ(leftPixel(0).rgba(), QColor(Qt::red).rgba()) << "the state image's top row";
    EXPECT_EQ(leftPixel(icon + 5).rgba(), QColor(Qt::red).rgba()) << "the state image's bottom row";
    tree->SetStateImages(images.get());
    tall.reset();
    images.reset();
    EXPECT_EQ(tree->StateImages(), nullptr);
    EXPECT_EQ(view->iconSize(), plainIcon);
    EXPECT_FALSE(root.data(Qt::DecorationRole).value<QIcon>().isNull());
}

}  // namespace

namespace {

// Before a node is edited in place the container's handler may refuse; after, it may change the
// name the folder is given.
TEST_F(ShellViewControlsTest, EditingANodeAsksTheContainerFirstAndItMayChangeTheName)
{
    tree->SetBounds(0, 0, 250, 200);
    TcxInnerShellTreeView& inner = tree->InnerTreeView();
    inner.TreeRoot().AssignRootPidl(Pidl("root"));
    ASSERT_TRUE(shelltest::SettleAll());
    inner.SetExpanded(inner.RootNode(), true);
    ASSERT_TRUE(shelltest::SettleAll());
    bool allow = false;
    std::vector<platform::TObject*> senders;
    tree->OnEditing = [&](platform::TObject* sender, TcxShellTreeNode* node, bool& allowEdit) {
        senders.push_back(sender);
        EXPECT_EQ(node->Text, "docs");
        allowEdit = allow;
    };
    tree->OnEdited = [&](platform::TObject* sender, TcxShellTreeNode*, QString& text) {
        senders.push_back(sender);
        text += "-kept";
    };
    QTreeView* view = inner.View();
    const QModelIndex docs = view->model()->index(0, 0, view->model()->index(0, 0));
    ASSERT_EQ(docs.data().toString(), "docs");
    inner.Select(inner.FindNodeByPidl(Pidl("root/docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    view->setFocus();
    view->edit(docs);
    EXPECT_FALSE(ItemViewEditing(*view));
    allow = true;
    view->edit(docs);
    ASSERT_TRUE(ItemViewEditing(*view));
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "papers");
    ASSERT_TRUE(shelltest::SettleAll());
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(shelltest::SettleAll());
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(home.File("root/papers-kept")));
    EXPECT_FALSE(QFileInfo::exists(home.File("root/docs")));
    EXPECT_EQ(senders, (std::vector<platform::TObject*>{tree, tree, tree}));
}

// The program sends the tree three levels down, and while the second level is still being listed
// the user picks a folder of the first: the pick ends the way down, so the levels that arrive
// afterwards leave it selected and told as the tree's folder, and the program's next folder is gone
// to as before. Taking the focus picks nothing (Qt makes the first row current): the way goes on.
TEST_F(ShellViewControlsTest, AFolderPickedWhileTheTreeGoesDownToAnotherStaysPicked)
{
    home.MakeFolder("root/docs/old/kept");
    home.MakeFolder("root/music");
    const auto row = [this](const char* name) {  // of the first level
        QAbstractItemModel* model = tree->InnerTreeView().View()->model();
        return model->match(model->index(0, 0, model->index(0, 0)), Qt::DisplayRole, QString::fromUtf8(name), 1,
                            Qt::MatchExactly | Qt::MatchCaseSensitive)
            .value(0);
    };
    const struct {
        const char* name;
        std::function<void(QTreeView*)> pick;
        const char* picked;  // nullptr: none, the way goes on
    } ways[] = {
        {"a click",
         [&](QTreeView* view) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row("music")).center()); },
         "root/music"},
        {"End", [](QTreeView* view) { QTest::keyClick(view, Qt::Key_End); }, "root/music"},
        {"its initial typed", [](QTreeView* view) { QTest::keyClicks(view, "m"); }, "root/music"},
        {"the focus alone", [](QTreeView*) {}, nullptr},
    };
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TItemIDList told;  // the tree's folder as its last OnChange found it
    const auto unhooked = qScopeGuard([this] { tree->OnChange = nullptr; });
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        delete tree;
        tree = platform::CreateHeld<TcxShellTreeView>(form.get());
        tree->SetBounds(250, 0, 250, 300);
        TcxInnerShellTreeView& inner = tree->InnerTreeView();
        inner.TreeRoot().AssignRootPidl(Pidl("root"));
        ASSERT_TRUE(shelltest::SettleAll());
        ASSERT_TRUE(row("music").isValid());
        told = TItemIDList();
        tree->OnChange = [&](platform::TObject*) { told = tree->CurrentFolderPidl(); };
        {
            const TcxGathererPause held(inner.ItemsGatherer());
            tree->SetAbsolutePidl(Pidl("root/docs/old/kept"));
            QApplication::processEvents();
            // The way waits for the listing of "docs".
            ASSERT_TRUE(inner.Busy());
            ASSERT_EQ(inner.FindNodeByPidl(Pidl("root/docs/old")), nullptr);
            inner.View()->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(inner.View()->hasFocus());
            way.pick(inner.View());
            if (way.picked) {
                ASSERT_EQ(tree->CurrentFolderPidl(), Pidl(way.picked));
            }
        }
        ASSERT_TRUE(shelltest::SettleAll());
        const TItemIDList expected = Pidl(way.picked ? way.picked : "root/docs/old/kept");
        EXPECT_EQ(tree->CurrentFolderPidl(), expected);
        EXPECT_EQ(told, expected);
        tree->SetAbsolutePidl(Pidl("root/docs/old"));
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
        EXPECT_EQ(told, Pidl("root/docs/old"));
    }
}

}  // namespace
