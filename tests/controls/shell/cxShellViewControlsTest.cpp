// The list and tree containers: their inner views, events passed on with the container as sender,
// folders set by identifier (and refused when they name no folder or lie outside the root), and
// linking two containers.
#include "ShellViewTestSupport.h"

#include "controls/shell/cxShellViewControls.h"

#include "TestSupport.h"

#include <QScrollBar>
#include <QTreeView>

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

TEST_F(ShellViewControlsTest, ListEventsReachTheContainerWithItAsSender)
{
    std::vector<platform::TObject*> senders;
    TItemIDList browsing, executing;
    list->OnFolderBrowsing = [&](platform::TObject* sender, const TItemIDList& pidl) {
        senders.push_back(sender);
        browsing = pidl;
    };
    list->OnRootFolderChanged = [&](platform::TObject* sender) { senders.push_back(sender); };
    list->OnItemExecuting = [&](platform::TObject* sender, const TItemIDList& pidl, bool& handled) {
        senders.push_back(sender);
        executing = pidl;
        handled = true;
    };
    list->SetAbsolutePidl(Pidl("root/docs"));
    EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root/docs"));
    EXPECT_EQ(browsing, Pidl("root/docs"));
    ASSERT_EQ(list->InnerListView().ItemCount(), 2);
    const int letter = 1;
    ASSERT_EQ(list->InnerListView().ItemCaption(letter), "letter.txt");
    EXPECT_TRUE(list->InnerListView().ExecuteItem(letter));
    EXPECT_EQ(executing, Pidl("root/docs/letter.txt"));
    ASSERT_EQ(senders.size(), 3u);
    for (platform::TObject* sender : senders) EXPECT_EQ(sender, list);
}

TEST_F(ShellViewControlsTest, SettingAFolderThatIsNoFolderOrOutsideTheRootIsIgnored)
{
    list->SetAbsolutePidl(Pidl("root"));
    for (const TItemIDList& refused : {Pidl("root/docs/letter.txt"), Pidl("root/missing"), TItemIDList()}) {
        list->SetAbsolutePidl(refused);
        EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root"));
    }
    tree->InnerTreeView().TreeRoot().AssignRootPidl(Pidl("root"));
    tree->SetAbsolutePidl(Pidl("root/docs/old"));
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
    tree->SetAbsolutePidl(Pidl("elsewhere"));
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
}

TEST_F(ShellViewControlsTest, LinkedContainersShowTheSameFolder)
{
    tree->InnerTreeView().TreeRoot().AssignRootPidl(Pidl("root"));
    tree->SetShellListView(list);
    EXPECT_EQ(tree->ShellListView(), list);
    EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root"));
    tree->SetAbsolutePidl(Pidl("root/docs"));
    EXPECT_EQ(list->CurrentFolderPidl(), Pidl("root/docs"));
    list->SetAbsolutePidl(Pidl("root/docs/old"));
    EXPECT_EQ(tree->CurrentFolderPidl(), Pidl("root/docs/old"));
    tree->SetShellListView(nullptr);
    EXPECT_EQ(tree->ShellListView(), nullptr);
    EXPECT_EQ(list->InnerListView().TreeViewLink(), nullptr);
}

}  // namespace

namespace {

TEST_F(ShellViewControlsTest, TheContainersCompareHandlerDecidesTheOrderOnlyWhenSet)
{
    list->SetAbsolutePidl(Pidl("root/docs"));
    TcxCustomInnerShellListView& inner = list->InnerListView();
    EXPECT_EQ(QStringList({inner.ItemCaption(0), inner.ItemCaption(1)}), QStringList({"old", "letter.txt"}));
    platform::TObject* sender = nullptr;
    // By name alone: the folder no longer comes first.
    list->OnItemsCompare = [&](platform::TObject* from, const TcxShellFolder& a, const TcxShellFolder& b, int& result) {
        sender = from;
        result = QString::compare(PidlLastItemData(a.AbsoluteIdList())->Name, PidlLastItemData(b.AbsoluteIdList())->Name);
    };
    inner.Refill();
    EXPECT_EQ(QStringList({inner.ItemCaption(0), inner.ItemCaption(1)}), QStringList({"letter.txt", "old"}));
    EXPECT_EQ(sender, list);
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
    tree->InnerTreeView().TreeRoot().AssignRootPidl(Pidl("root/many"));
    tree->InnerTreeView().SetExpanded(tree->InnerTreeView().RootNode(), true);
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
        c.container->SetEnabled(true);
    }
}

}  // namespace
