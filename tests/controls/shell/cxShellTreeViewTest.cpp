// The shell tree view over a temporary folder: lazy levels, a rebuild that keeps what was open and
// selected, the select request held while a context menu is open (without spinning), the refresh
// after a drop on a single-shot timer, renaming, and a linked list view.
#include "ShellViewTestSupport.h"

#include "EditTestSupport.h"

#include "controls/shell/cxShellCommon_Types.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QHeaderView>
#include <QUrl>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

using namespace cx;
using shelltest::TempHome;

// Presses at `press` on the source's input widget, moves on until the source drags, and releases at
// `over` (in the same widget's coordinates); false when no drag began.
bool DragWithMouse(const platform::TControl& source, QWidget* from, QPoint press, QPoint over)
{
    const auto moveTo = [from](QPoint p) {
        QCursor::setPos(from->mapToGlobal(p));
        QTest::mouseMove(from, p);
    };
    QCursor::setPos(from->mapToGlobal(press));
    QTest::mousePress(from, Qt::LeftButton, {}, press);
    moveTo(press + QPoint(15, 15));
    if (!source.Dragging()) {
        QTest::mouseRelease(from, Qt::LeftButton, {}, press);
        return false;
    }
    moveTo(over);
    QTest::mouseRelease(from, Qt::LeftButton, {}, over);
    return true;
}

class ShellTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"top/a/b/c", "top/a/b2", "top/x", "outside"}) home.MakeFolder(folder);
        home.WriteFile("top/a/file.txt");
        form = shelltest::ShownForm(500, 400);
        tree = MakeTree();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // A tree of the folders under "top" on the form's left half.
    TcxCustomInnerShellTreeView* MakeTree() const
    {
        auto* made = platform::CreateHeld<TcxCustomInnerShellTreeView>(form.get());
        made->SetBounds(0, 0, 250, 400);
        made->TreeOptions().SetShowNonFolders(false);
        made->TreeRoot().AssignRootPidl(Pidl("top"));
        Settle(made);
        return made;
    }
    // Levels are listed by the worker: waits until what was asked for is shown.
    static void Settle(TcxCustomInnerShellTreeView* view)
    {
        ASSERT_TRUE(shelltest::Settled(*view));
    }
    void Open(TcxShellTreeNode* node) const
    {
        ASSERT_TRUE(tree->SetExpanded(node, true));
        Settle(tree);
    }
    void TearDown() override
    {
        if (TcxTimerWindow* timers = TimerWindow()) timers->SetManualClock(false);
        form.reset();
    }

    // "top/big" of `count` empty files "f0000"..., shown with the files, its node made.
    void MakeBigFolder(int count)
    {
        home.MakeFolder("top/big");
        for (int i = 0; i < count; ++i) {
            QFile file(home.File(QString("top/big/f%1").arg(i, 4, 10, QChar('0'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        tree->TreeOptions().SetShowNonFolders(true);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !tree->Busy() && Node("top/big") != nullptr; }));
    }
    TItemIDList Pidl(const QString& relative) const { return ParseShellName(home.File(relative)); }
    TcxShellTreeNode* Node(const QString& relative) const { return tree->FindNodeByPidl(Pidl(relative)); }
    static QStringList ChildTexts(const TcxShellTreeNode* node)
    {
        QStringList texts;
        for (int i = 0; i < node->ChildCount(); ++i) texts << node->Child(i)->Text;
        return texts;
    }
    QString SelectedPath() const { return PidlToFileSystemPath(tree->NodeFolderPidl(tree->Selected())); }
    // A right click on "top" or on one of its children, as the system sends it for a menu.
    void RightClickNode(const std::string& node) const
    {
        const QModelIndex row = tree->View()->model()->index(0, 0);
        const QModelIndex at = node == "top" ? row : tree->View()->model()->index(Node(QString::fromStdString(node))->Index(), 0, row);
        const QPoint point = tree->View()->visualRect(at).center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, point, tree->View()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(tree->View()->viewport(), &menuEvent);
    }

    TempHome home;
    std::unique_ptr<platform::TForm> form;
    TcxCustomInnerShellTreeView* tree = nullptr;
};

TEST_F(ShellTreeViewTest, LevelsAreListedOnlyWhenExpanded)
{
    ASSERT_NE(tree->RootNode(), nullptr);
    EXPECT_EQ(ChildTexts(tree->RootNode()), QStringList({"a", "x"}));
    TcxShellTreeNode* a = Node("top/a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->Enumerated());
    EXPECT_TRUE(a->HasChildren);
    EXPECT_FALSE(Node("top/x")->HasChildren);  // an empty folder shows no button
    EXPECT_EQ(Node("top/a/b"), nullptr);        // not made before its level is listed

    Open(a);
    EXPECT_TRUE(a->Enumerated());
    EXPECT_EQ(ChildTexts(a), QStringList({"b", "b2"}));
    ASSERT_NE(Node("top/a/b"), nullptr);
    EXPECT_FALSE(Node("top/a/b")->Enumerated());
    // A refresh lists again only the levels that were listed: the others stay unlisted.
    tree->RefreshTree();
    Settle(tree);
    EXPECT_TRUE(a->Enumerated());
    EXPECT_FALSE(Node("top/a/b")->Enumerated());
    EXPECT_FALSE(Node("top/x")->Enumerated());
}

// The root node shows its folder's own icon, selected or not: the desktop's, not a plain folder's.
TEST_F(ShellTreeViewTest, TheDesktopAsRootShowsItsOwnIconSelectedOrNot)
{
    tree->TreeRoot().AssignRootPidl(NewEmptyPidl());
    Settle(tree);
    const TcxShellTreeNode* root = tree->RootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Text, LoadLocalizedString(cxSShellDesktop));
    EXPECT_EQ(ShellIconName(root->ImageIndex), "user-desktop");
    EXPECT_EQ(ShellIconName(root->SelectedIndex), "user-desktop");
    // The desktop's own folders cannot be renamed.
    const TcxShellTreeNode* homeNode = tree->FindNodeByPidl(VirtualFolderPidl(cxShellHomeKey));
    ASSERT_NE(homeNode, nullptr);
    QAbstractItemModel* model = tree->View()->model();
    EXPECT_FALSE(model->flags(model->index(homeNode->Index(), 0, model->index(0, 0))) & Qt::ItemIsEditable);
}

// A level opened by its button alone (the selection stays) is watched as soon as it is listed,
// an empty one too: a folder made in it outside shows up.
TEST_F(ShellTreeViewTest, ALevelOpenedWithoutSelectingItIsWatched)
{
    tree->Select(tree->RootNode());
    Open(Node("top/a"));
    for (const char* level : {"top/a/b", "top/a/b2"}) {
        SCOPED_TRACE(level);
        Open(Node(level));
        ASSERT_EQ(tree->Selected(), tree->RootNode());
        const auto watched = tree->WatchedFolders();
        EXPECT_NE(std::find(watched.begin(), watched.end(), Pidl(level)), watched.end());
        const QString made = QString::fromUtf8(level) + "/new";
        home.MakeFolder(made);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return Node(made) != nullptr; }));
    }
}

TEST_F(ShellTreeViewTest, ARebuildKeepsExpandedNodesAndTheSelection)
{
    Open(Node("top/a"));
    Open(Node("top/a/b"));
    tree->Select(Node("top/a/b/c"));
    home.MakeFolder("top/a/b/new");
    // The levels opened again by the rebuild are no opening of the user's.
    QStringList told;
    tree->OnExpanded = [&](platform::TObject*, TcxShellTreeNode* node) { told << "opened " + node->Text; };
    tree->OnCollapsed = [&](platform::TObject*, TcxShellTreeNode* node) { told << "closed " + node->Text; };
    QTest::keyClick(tree->View(), Qt::Key_F5);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->Selected() && SelectedPath() == home.File("top/a/b/c"); }));
    Settle(tree);
    EXPECT_TRUE(told.isEmpty()) << told.join(", ").toStdString();
    EXPECT_TRUE(tree->IsExpanded(Node("top/a")));
    EXPECT_TRUE(tree->IsExpanded(Node("top/a/b")));
    EXPECT_FALSE(tree->IsExpanded(Node("top/x")));
    EXPECT_EQ(ChildTexts(Node("top/a/b")), QStringList({"c", "new"}));
    // The program's own rebuild opens every level anew, the root and those its worker lists
    // later, unasked and untold.
    QStringList asked;
    tree->OnExpanding = [&](platform::TObject*, TcxShellTreeNode* node, bool& allow) {
        asked << node->Text;
        allow = false;
    };
    tree->RebuildTree();
    Settle(tree);
    EXPECT_TRUE(tree->IsExpanded(Node("top/a/b")));
    EXPECT_TRUE(told.isEmpty()) << told.join(", ").toStdString();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
    tree->OnExpanding = nullptr;
    // Nothing selected stays so: the rebuild selects no node in its stead.
    ASSERT_TRUE(tree->Select(nullptr));
    tree->RebuildTree();
    Settle(tree);
    EXPECT_EQ(tree->Selected(), nullptr);
}

// A rebuild puts the selection back where it was: that is no change of the user's, so OnChanging
// is not asked and cannot leave the tree, or its linked list, without the selected folder. A move
// of the user's afterwards is still asked.
TEST_F(ShellTreeViewTest, ARebuildPutsTheSelectionBackUnasked)
{
    auto* list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    list->SetBounds(250, 0, 250, 400);
    tree->SetListViewLink(list);
    Open(Node("top/a"));
    Open(Node("top/a/b"));
    ASSERT_TRUE(tree->Select(Node("top/a/b/c")));
    ASSERT_TRUE(shelltest::SettleAll());
    ASSERT_EQ(list->FolderPidl(), Pidl("top/a/b/c"));
    QStringList asked;
    tree->OnChanging = [&](platform::TObject*, TcxShellTreeNode* node, bool& allow) {
        asked << node->Text;
        allow = false;
    };
    const auto forget = qScopeGuard([this] { tree->OnChanging = nullptr; });
    tree->RebuildTree();
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(SelectedPath(), home.File("top/a/b/c"));
    EXPECT_EQ(list->FolderPidl(), Pidl("top/a/b/c"));
    tree->SetFocus();
    QTest::keyClick(tree->View(), Qt::Key_Up);
    EXPECT_EQ(asked, QStringList{"b"});
    EXPECT_EQ(SelectedPath(), home.File("top/a/b/c"));
}

// A folder removed outside takes the selection to the folder above it when the selected node was
// that folder or lay deeper inside it.
TEST_F(ShellTreeViewTest, RemovingTheSelectedFolderOutsideSelectsItsParent)
{
    Open(Node("top/a"));
    Open(Node("top/a/b"));
    const struct {
        const char* selected;
        const char* removed;
    } cases[] = {{"top/a/b2", "top/a/b2"}, {"top/a/b/c", "top/a/b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        tree->Select(Node(c.selected));
        ASSERT_EQ(SelectedPath(), home.File(c.selected));
        ASSERT_TRUE(QDir(home.File(c.removed)).removeRecursively());
        ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->Selected() && SelectedPath() == home.File("top/a"); }));
    }
    EXPECT_TRUE(ChildTexts(Node("top/a")).isEmpty());
}

// A tree that takes notices as the system delivers them.
class NoticedTreeView : public TcxCustomInnerShellTreeView {
public:
    using TcxCustomInnerShellTreeView::TcxCustomInnerShellTreeView;
    using TcxCustomInnerShellTreeView::ProcessShellChange;
};

// A notice that a folder went takes it out of the tree through the folder above it, whether its
// own level was ever listed or not.
TEST_F(ShellTreeViewTest, ANoticeOfAFolderRemovedTakesItOutListedOrNot)
{
    const struct {
        const char* removed;
        bool openFirst;
    } cases[] = {{"top/a/b2", false}, {"top/a/b", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        auto* view = platform::CreateHeld<NoticedTreeView>(form.get());
        view->SetBounds(250, 0, 250, 400);
        view->TreeOptions().SetShowNonFolders(false);
        view->TreeOptions().SetTrackShellChanges(false);  // only the notice given here tells of it
        view->TreeRoot().AssignRootPidl(Pidl("top"));
        Settle(view);
        ASSERT_TRUE(view->SetExpanded(view->FindNodeByPidl(Pidl("top/a")), true));
        Settle(view);
        const TItemIDList removed = Pidl(c.removed);
        TcxShellTreeNode* node = view->FindNodeByPidl(removed);
        ASSERT_NE(node, nullptr);
        if (c.openFirst) {
            ASSERT_TRUE(view->SetExpanded(node, true));
            Settle(view);
            ASSERT_TRUE(node->Enumerated());
        } else {
            ASSERT_FALSE(node->Enumerated());
        }
        ASSERT_TRUE(QDir(home.File(c.removed)).removeRecursively());
        view->ProcessShellChange(SHCNE_RMDIR, removed, {});
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !view->Busy() && view->FindNodeByPidl(removed) == nullptr; }));
        EXPECT_FALSE(ChildTexts(view->FindNodeByPidl(Pidl("top/a"))).contains(QFileInfo(home.File(c.removed)).fileName()));
        delete view;
        home.MakeFolder(c.removed);
    }
}

// A hidden folder, listed when hidden items are shown, is drawn in the dimmed text of a cut item;
// with only a hidden folder inside, it still shows its expand button.
// A notice that comes while a node is dragged waits for the drag to end: the nodes under the drag
// stay as they were (a rebuild asked for meanwhile is not made), and the change shows once the drag
// is over.
TEST_F(ShellTreeViewTest, ANoticeDuringADragWaitsForTheDragToEnd)
{
    delete tree;
    tree = nullptr;
    auto* view = platform::CreateHeld<NoticedTreeView>(form.get());
    view->SetBounds(0, 0, 250, 400);
    view->TreeOptions().SetShowNonFolders(false);
    view->TreeOptions().SetTrackShellChanges(false);  // only the notice given here tells of it
    view->TreeRoot().AssignRootPidl(Pidl("top"));
    Settle(view);
    ASSERT_TRUE(view->SetExpanded(view->FindNodeByPidl(Pidl("top/a")), true));
    Settle(view);
    TimerWindow()->SetManualClock(true);
    // Taken where b2's button goes, where a press selects nothing.
    QWidget* from = view->View()->viewport();
    const TcxShellTreeNode* b2 = view->FindNodeByPidl(Pidl("top/a/b2"));
    ASSERT_NE(b2, nullptr);
    const QModelIndex root = view->View()->model()->index(0, 0);
    const QRect row = view->View()->visualRect(view->View()->model()->index(b2->Index(), 0, view->View()->model()->index(0, 0, root)));
    const QPoint press(row.left() - view->View()->indentation() / 2, row.center().y());
    QCursor::setPos(from->mapToGlobal(press));
    QTest::mousePress(from, Qt::LeftButton, {}, press);
    QCursor::setPos(from->mapToGlobal(press + QPoint(15, 15)));
    QTest::mouseMove(from, press + QPoint(15, 15));
    ASSERT_TRUE(view->Dragging());
    // A rebuild asked for now leaves the nodes as they are.
    const std::uint64_t dragged = b2->Id();
    view->RebuildTree();
    ASSERT_NE(view->FindNodeByPidl(Pidl("top/a/b2")), nullptr);
    EXPECT_EQ(view->FindNodeByPidl(Pidl("top/a/b2"))->Id(), dragged);

    const TItemIDList b = Pidl("top/a/b");
    ASSERT_NE(view->FindNodeByPidl(b), nullptr);
    ASSERT_TRUE(QDir(home.File("top/a/b")).removeRecursively());
    view->ProcessShellChange(SHCNE_RMDIR, b, {});
    TimerWindow()->AdvanceClock(1000);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return view->ItemsGatherer().Idle(); }));
    QCoreApplication::processEvents();
    EXPECT_NE(view->FindNodeByPidl(b), nullptr);

    // Let go over the form where nothing takes it: the drag ends and the change shows.
    const QPoint nowhere = from->mapFromGlobal(form->mapToGlobal(QPoint(400, 200)));
    QCursor::setPos(from->mapToGlobal(nowhere));
    QTest::mouseMove(from, nowhere);
    QTest::mouseRelease(from, Qt::LeftButton, {}, nowhere);
    ASSERT_FALSE(view->Dragging());
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/b2")));
    TimerWindow()->AdvanceClock(1000);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !view->Busy() && view->FindNodeByPidl(b) == nullptr; }));
}

TEST_F(ShellTreeViewTest, AHiddenFolderShowsDimmed)
{
    home.MakeFolder("top/.secret/.inner");
    tree->TreeOptions().SetShowHidden(true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Node("top/.secret") != nullptr; }));
    Settle(tree);
    QAbstractItemModel* model = tree->View()->model();
    const QModelIndex root = model->index(0, 0);
    const QStringList texts = ChildTexts(tree->RootNode());
    const QModelIndex secret = model->index(int(texts.indexOf(".secret")), 0, root);
    const QModelIndex a = model->index(int(texts.indexOf("a")), 0, root);
    ASSERT_EQ(secret.data().toString(), ".secret");
    ASSERT_EQ(a.data().toString(), "a");
    EXPECT_EQ(secret.data(Qt::ForegroundRole).value<QColor>(), tree->palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_FALSE(a.data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(model->hasChildren(secret));
}

// A folder of thousands opens a slice at a time: the first names come with the listing and the
// others from the event loop, each slice one insertion (never a reset) with the event loop served
// between them, while the selected node and the scroll position stay.
TEST_F(ShellTreeViewTest, AFolderOfThousandsOpensASliceAtATimeKeepingTheSelection)
{
    constexpr int count = 5000;
    MakeBigFolder(count);
    TcxShellTreeNode* big = Node("top/big");
    ASSERT_TRUE(tree->Select(Node("top/x")));
    QScrollBar* bar = tree->View()->verticalScrollBar();
    const int scroll = bar->value();
    // A timer that fires whenever the event loop has its turn.
    int turns = 0;
    QTimer loop;
    QObject::connect(&loop, &QTimer::timeout, [&] { ++turns; });
    loop.start(0);
    int resets = 0;
    std::vector<int> slices, turnsAtSlice;
    QAbstractItemModel* model = tree->View()->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The item right after the first slice has no node yet: it is found nowhere.
    std::optional<TcxShellTreeNode*> afterFirstSlice;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex& parent, int first, int last) {
        if (parent.internalPointer() != big) return;
        if (slices.empty()) afterFirstSlice = tree->FindNodeByPidl(Pidl(QString("top/big/f%1").arg(last + 1, 4, 10, QChar('0'))));
        slices.push_back(last - first + 1);
        turnsAtSlice.push_back(turns);
    });
    ASSERT_TRUE(tree->SetExpanded(big, true));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !tree->Busy() && big->ChildCount() == count; }, 60000));
    EXPECT_GE(slices.size(), 3u);
    EXPECT_EQ(afterFirstSlice, std::optional<TcxShellTreeNode*>(nullptr));
    EXPECT_EQ(std::accumulate(slices.begin(), slices.end(), 0), count);
    for (std::size_t i = 1; i < turnsAtSlice.size(); ++i)
        EXPECT_GT(turnsAtSlice[i], turnsAtSlice[i - 1]) << "slice " << i << " came without the event loop having its turn";
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(big->Child(0)->Text, "f0000");
    EXPECT_EQ(big->Child(count - 1)->Text, "f4999");
    EXPECT_EQ(SelectedPath(), home.File("top/x"));
    EXPECT_EQ(bar->value(), scroll);
}

// An item that goes while its folder of thousands is still being made into nodes: the one right
// after the last node made has no row to take away, so the rows made stay as they are and the
// later slices simply leave it out. The tree's worker has ended, so the listing, the first slice
// and the refresh's comparison all run there and then on the GUI thread.
TEST_F(ShellTreeViewTest, AnItemPastTheMadeNodesThatGoesWhileAFolderOfThousandsFillsIsLeftOut)
{
    constexpr int count = 5000;
    MakeBigFolder(count);
    TcxShellTreeNode* big = Node("top/big");
    ASSERT_TRUE(tree->Select(Node("top/x")));
    tree->ItemsGatherer().StopWorker();
    ASSERT_TRUE(tree->SetExpanded(big, true));
    const int made = big->ChildCount();
    ASSERT_GT(made, 0);
    ASSERT_LT(made, count);
    const auto name = [](int i) { return QString("f%1").arg(i, 4, 10, QChar('0')); };
    QAbstractItemModel* model = tree->View()->model();
    const QModelIndex root = model->index(0, 0);
    const QModelIndex bigRow = model->index(big->Index(), 0, root);
    ASSERT_EQ(bigRow.data().toString(), "big");
    std::vector<std::pair<int, int>> removed;
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex& parent, int first, int last) {
        if (parent.internalPointer() == big) removed.emplace_back(first, last);
    });
    ASSERT_TRUE(QFile::remove(home.File("top/big/" + name(made))));
    tree->RefreshTree();
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(big->ChildCount(), made);
    EXPECT_EQ(model->rowCount(bigRow), made);
    EXPECT_EQ(model->index(made - 1, 0, bigRow).data().toString(), name(made - 1));
    EXPECT_EQ(SelectedPath(), home.File("top/x"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !tree->Busy(); }, 60000));
    EXPECT_TRUE(removed.empty());
    ASSERT_EQ(big->ChildCount(), count - 1);
    EXPECT_EQ(model->rowCount(bigRow), count - 1);
    EXPECT_EQ(model->index(made - 1, 0, bigRow).data().toString(), name(made - 1));
    EXPECT_EQ(model->index(made, 0, bigRow).data().toString(), name(made + 1));
    EXPECT_EQ(model->index(count - 2, 0, bigRow).data().toString(), name(count - 1));
    EXPECT_EQ(Node("top/big/" + name(made)), nullptr);
    EXPECT_EQ(SelectedPath(), home.File("top/x"));
}

// A root changed while a folder of thousands is still being made into nodes leaves nothing of that
// folder waiting: right after the change, a root that lists nothing (one its handler keeps closed,
// or none at all once the old root's folder went) shows an idle tree, and later turns insert no
// rows of the old folder.
TEST_F(ShellTreeViewTest, ARootChangedWhileAFolderOfThousandsFillsLeavesNothingWaiting)
{
    constexpr int count = 5000;
    MakeBigFolder(count);
    const struct {
        const char* name;
        std::function<void()> change;
        bool rootShown;
    } ways[] = {
        {"a root its handler keeps closed",
         [this] {
             tree->OnExpanding = [](platform::TObject*, TcxShellTreeNode*, bool& allow) { allow = false; };
             tree->TreeRoot().AssignRootPidl(Pidl("top/a"));
         },
         true},
        {"the root's folder gone and a path that cannot be found",
         [this] {
             EXPECT_TRUE(QDir(home.File("top")).removeRecursively());
             EXPECT_THROW(tree->TreeRoot().SetCustomPath(home.File("top/none")), EcxShellError);
         },
         false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        tree->OnExpanding = nullptr;
        tree->TreeRoot().SetCustomPath(home.File("top"));
        tree->TreeRoot().SetBrowseFolder(bfCustomPath);
        Settle(tree);
        TcxShellTreeNode* big = Node("top/big");
        ASSERT_NE(big, nullptr);
        // The host acts on the turn after the first slice came, with the others still to be made.
        QObject context;
        std::optional<bool> busyAfterChange;
        int madeAtChange = -1, insertedAfterChange = 0;
        QAbstractItemModel* model = tree->View()->model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context, [&](const QModelIndex& parent, int, int) {
            if (busyAfterChange) ++insertedAfterChange;
            if (parent.internalPointer() != big || madeAtChange >= 0) return;
            madeAtChange = big->ChildCount();
            QTimer::singleShot(0, &context, [&] {
                way.change();
                busyAfterChange = tree->Busy();
            });
        });
        ASSERT_TRUE(tree->SetExpanded(big, true));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return busyAfterChange.has_value(); }, 60000));
        ASSERT_GT(madeAtChange, 0);
        ASSERT_LT(madeAtChange, count);
        EXPECT_FALSE(*busyAfterChange);
        Settle(tree);
        EXPECT_EQ(insertedAfterChange, 0);
        ASSERT_EQ(tree->RootNode() != nullptr, way.rootShown);
        if (way.rootShown) {
            EXPECT_FALSE(tree->IsExpanded(tree->RootNode()));
            EXPECT_EQ(tree->RootNode()->ChildCount(), 0);
        }
    }
}

// Opening a node binds its folder in the worker: with the worker held and the folder gone from
// the disk meanwhile, the node still waits (the GUI thread did not look), and once the worker goes
// on the node goes with its folder.
TEST_F(ShellTreeViewTest, OpeningANodeLeavesBindingItsFolderToTheWorker)
{
    TcxShellTreeNode* a = Node("top/a");
    {
        const TcxGathererPause held(tree->ItemsGatherer());
        ASSERT_TRUE(QDir(home.File("top/a")).removeRecursively());
        ASSERT_TRUE(tree->SetExpanded(a, true));
        EXPECT_TRUE(a->HasChildren);
        EXPECT_EQ(a->ChildCount(), 0);
        EXPECT_TRUE(tree->Busy());
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Node("top/a") == nullptr && !tree->Busy(); }));
    EXPECT_EQ(ChildTexts(tree->RootNode()), QStringList({"x"}));
}

// A folder found gone goes from its parent's list there and then, whether the tree watches folders
// or not: found when its node is opened, or when its open node lists it again after a drop on it.
TEST_F(ShellTreeViewTest, AFolderFoundGoneLeavesItsParentWatchedOrNot)
{
    TimerWindow()->SetManualClock(true);
    struct Case {
        const char* folder;
        bool watched;
        bool openFirst;
    };
    for (const Case& c : {Case{"p1", false, false}, Case{"p2", true, false}, Case{"p3", false, true}, Case{"p4", true, true}}) {
        const QString folder = QStringLiteral("top/") + QLatin1String(c.folder);
        SCOPED_TRACE(folder.toStdString() + (c.watched ? " watched" : " unwatched") + (c.openFirst ? ", open" : ", opened"));
        home.MakeFolder(folder + "/gone");
        home.MakeFolder(folder + "/kept");
        home.MakeFolder("outside/" + QLatin1String(c.folder));
        auto* view = platform::CreateHeld<TcxCustomInnerShellTreeView>(form.get());
        view->SetBounds(250, 0, 250, 400);
        view->TreeOptions().SetShowNonFolders(false);
        view->TreeOptions().SetTrackShellChanges(c.watched);
        view->TreeRoot().AssignRootPidl(Pidl("top"));
        // The manual clock holds the timers: each look moves it on.
        const auto settled = [&](const std::function<bool()>& also) {
            return testsupport::WaitUntil([&] {
                TimerWindow()->AdvanceClock(100);
                return !view->Busy() && view->ItemsGatherer().Idle() && !view->DelayedRefreshPending() && also();
            });
        };
        ASSERT_TRUE(settled([] { return true; }));
        TcxShellTreeNode* parent = view->FindNodeByPidl(Pidl(folder));
        ASSERT_NE(parent, nullptr);
        ASSERT_TRUE(view->SetExpanded(parent, true));
        ASSERT_TRUE(settled([&] { return parent->ChildCount() == 2; }));
        const TItemIDList gone = Pidl(folder + "/gone");
        TcxShellTreeNode* node = view->FindNodeByPidl(gone);
        ASSERT_NE(node, nullptr);
        if (c.openFirst) {
            ASSERT_TRUE(view->SetExpanded(node, true));
            ASSERT_TRUE(settled([&] { return node->Enumerated(); }));
            QTreeView* shown = view->View();
            QAbstractItemModel* model = shown->model();
            const QModelIndex at = model->index(node->Index(), 0, model->index(parent->Index(), 0, model->index(0, 0)));
            ASSERT_EQ(at.data().toString(), "gone");
            EXPECT_EQ(shelltest::DropFiles(shown->viewport(), shown->visualRect(at).center(),
                                           {home.File("outside/" + QLatin1String(c.folder))}, Qt::ShiftModifier),
                      Qt::MoveAction);
            ASSERT_TRUE(view->DelayedRefreshPending());
            ASSERT_TRUE(QDir(home.File(folder + "/gone")).removeRecursively());
        } else {
            ASSERT_TRUE(QDir(home.File(folder + "/gone")).removeRecursively());
            ASSERT_TRUE(view->SetExpanded(node, true));
        }
        ASSERT_TRUE(settled([&] { return view->FindNodeByPidl(gone) == nullptr; }));
        EXPECT_EQ(ChildTexts(view->FindNodeByPidl(Pidl(folder))), QStringList{"kept"});
        delete view;
    }
}

// Opening a node while the worker is held lists nothing on the GUI thread: the node waits and the
// names come once the worker goes on. A folder made outside below an open node then appears
// under that node alone: one row inserted there, nothing rebuilt, every other node kept.
TEST_F(ShellTreeViewTest, LevelsComeFromTheWorkerAndAChangeTouchesOnlyItsNode)
{
    TcxShellTreeNode* a = Node("top/a");
    {
        const TcxGathererPause held(tree->ItemsGatherer());
        ASSERT_TRUE(tree->SetExpanded(a, true));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !tree->ItemsGatherer().QueuedRequests().empty(); }));
        EXPECT_EQ(a->ChildCount(), 0);
        EXPECT_TRUE(tree->Busy());
    }
    Settle(tree);
    EXPECT_EQ(ChildTexts(a), QStringList({"b", "b2"}));
    Open(Node("top/a/b"));
    const auto watched = tree->WatchedFolders();
    EXPECT_NE(std::find(watched.begin(), watched.end(), Pidl("top/a/b")), watched.end());
    const std::uint64_t x = Node("top/x")->Id(), c = Node("top/a/b/c")->Id();
    int resets = 0;
    QStringList insertedUnder;
    QAbstractItemModel* model = tree->View()->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& parent, int, int) { insertedUnder << parent.data().toString(); });
    home.MakeFolder("top/a/b/new");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Node("top/a/b/new") != nullptr; }));
    Settle(tree);
    EXPECT_EQ(ChildTexts(Node("top/a/b")), QStringList({"c", "new"}));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(insertedUnder, QStringList{"b"});
    EXPECT_EQ(Node("top/x")->Id(), x);
    EXPECT_EQ(Node("top/a/b/c")->Id(), c);
}

// A node that goes while the worker still holds work for the folders under it (its own listing
// and its open child's) takes that work with it: once the worker goes on, nothing of it reaches the
// gone nodes, and the tree shows the folders as they are now. A tree being closed lets its own
// worker go first, with the requests still queued.
TEST_F(ShellTreeViewTest, ANodeThatGoesWhileTheWorkerHoldsItsWorkLeavesTheTreeRight)
{
    std::optional<TcxGathererPause> held;
    const struct {
        const char* name;
        std::function<void()> removeA;
        QStringList rootChildren;  // as the tree left shows them
        bool sameTree;             // a new tree numbers its nodes afresh
    } ways[] = {
        {"its folder removed outside",
         [this] {
             EXPECT_TRUE(QDir(home.File("top/a")).removeRecursively());
             tree->RefreshTree();
         },
         {"x"},
         true},
        {"the root changed", [this] { tree->TreeRoot().AssignRootPidl(Pidl("top/a")); }, {"b", "b2"}, true},
        {"the tree closed",
         [&] {
             held.reset();
             delete std::exchange(tree, nullptr);
             QCoreApplication::processEvents();
             tree = MakeTree();
         },
         {"a", "x"},
         false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (const char* folder : {"top/a/b/c", "top/a/b2"}) home.MakeFolder(folder);
        delete tree;
        tree = MakeTree();
        Open(Node("top/a"));
        Open(Node("top/a/b"));
        ASSERT_EQ(ChildTexts(Node("top/a/b")), QStringList{"c"});
        const std::uint64_t aId = Node("top/a")->Id(), bId = Node("top/a/b")->Id();
        held.emplace(tree->ItemsGatherer());
        tree->RefreshTree();
        ASSERT_GE(tree->ItemsGatherer().QueuedRequests().size(), 2u);
        way.removeA();
        held.reset();
        Settle(tree);
        if (way.sameTree) {
            EXPECT_EQ(tree->NodeOfId(aId), nullptr);
            EXPECT_EQ(tree->NodeOfId(bId), nullptr);
        }
        ASSERT_NE(tree->RootNode(), nullptr);
        EXPECT_EQ(ChildTexts(tree->RootNode()), way.rootChildren);
    }
}

// Folders are listed with the button a folder has until their details say otherwise. When the
// details of sibling folders come together after the view laid their rows out, every row shows
// what they say, as a view laid out anew would: an empty folder loses its button. Without lines
// the buttons are the ones Qt draws from what it last heard of each row. The details need not come
// in row order: those of a row whose tip the user asked for come before those of the rows above.
TEST_F(ShellTreeViewTest, SiblingsMadeOutsideAtOnceEachShowTheirOwnButton)
{
    struct Case {
        const char* folder;
        bool showLines;
        bool lastRowTipFirst;
    };
    for (const Case& c : {Case{"p", true, false}, Case{"q", false, false}, Case{"r", true, true}, Case{"s", false, true}}) {
        SCOPED_TRACE(c.folder);
        tree->SetShowInfoTips(c.lastRowTipFirst);
        const QString folder = QStringLiteral("top/") + QLatin1String(c.folder);
        tree->SetShowLines(c.showLines);
        for (const char* sub : {"e1", "e2", "e3", "f/sub", "e4"}) home.MakeFolder(folder + "/" + sub);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Node(folder) != nullptr; }));
        Settle(tree);
        QTreeView* view = tree->View();
        QAbstractItemModel* model = view->model();
        const QModelIndex p = model->index(int(ChildTexts(tree->RootNode()).indexOf(c.folder)), 0,
                                           model->index(0, 0, view->rootIndex()));
        ASSERT_EQ(p.data().toString(), c.folder);
        const auto shown = [model, p] {
            QStringList rows;
            for (int i = 0; i < model->rowCount(p); ++i) rows << model->index(i, 0, p).data().toString();
            return rows;
        };
        // The worker waits with the details until the view showed the rows.
        std::optional<TcxGathererPause> held;
        const QMetaObject::Connection holding =
            QObject::connect(model, &QAbstractItemModel::rowsInserted, view, [&](const QModelIndex& parent) {
                if (parent == p && !held) held.emplace(tree->ItemsGatherer());
            });
        view->setCurrentIndex(p);
        QTest::keyClick(view, Qt::Key_Right);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return shown().size() == 5; }));
        QApplication::processEvents();
        QObject::disconnect(holding);
        ASSERT_TRUE(held.has_value());
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(model->hasChildren(model->index(i, 0, p))) << shown().value(i).toStdString();
        const QImage withButtons = view->viewport()->grab().toImage();
        if (c.lastRowTipFirst) {
            // The user rests the mouse on the last row: its details are asked for ahead of the others.
            const QPoint over = view->visualRect(model->index(4, 0, p)).center();
            QHelpEvent help(QEvent::ToolTip, over, view->viewport()->mapToGlobal(over));
            QApplication::sendEvent(view->viewport(), &help);
            const std::vector<TcxShellItemRequest> queued = tree->ItemsGatherer().QueuedRequests();
            ASSERT_FALSE(queued.empty());
            ASSERT_EQ(queued.front().ItemIndex, 4);
        }
        held.reset();
        // The GUI thread is busy meanwhile: all the details wait for it together.
        for (int i = 0; i < 10000 && !tree->ItemsGatherer().Idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(tree->ItemsGatherer().Idle());
        Settle(tree);
        // The folders show in the order the listing holds them.
        QStringList listed;
        {
            TcxShellTreeItemProducer& producer = Node(folder)->Producer();
            const auto lock = producer.LockForRead();
            for (int i = 0; i < producer.ItemCount(); ++i) listed << producer.Item(i).DisplayName();
        }
        EXPECT_EQ(shown(), listed);
        for (const QString name : {"e1", "e2", "e3", "e4", "f"})
            EXPECT_EQ(model->hasChildren(model->index(int(shown().indexOf(name)), 0, p)), name == "f") << name.toStdString();
        const QImage seen = view->viewport()->grab().toImage();
        EXPECT_NE(seen, withButtons);
        view->doItemsLayout();
        EXPECT_TRUE(seen == view->viewport()->grab().toImage());
        tree->SetExpanded(Node(folder), false);
    }
}

// A rebuild while a context menu is open keeps its selection request until the menu closes; the
// wait costs no CPU time.
TEST_F(ShellTreeViewTest, ASelectRequestWaitsForTheMenuWithoutSpinning)
{
    Open(Node("top/a"));
    tree->Select(Node("top/a/b"));
    TcxShellTreeNode* x = Node("top/x");
    const QPoint at = tree->View()->visualRect(tree->View()->model()->index(x->Index(), 0, tree->View()->model()->index(0, 0))).center();
    ASSERT_TRUE(tree->ShowContextMenuAt(x, tree->View()->viewport()->mapToGlobal(at)));
    ASSERT_TRUE(tree->ChangeRegistrationLocked());
    tree->RebuildTree();
    const double cpuBefore = shelltest::ProcessCpuMs();
    QTest::qWait(500);
    const double cpuSpent = shelltest::ProcessCpuMs() - cpuBefore;
    EXPECT_LT(cpuSpent, 250.0) << "the held request spun while the menu was open";
    EXPECT_NE(tree->Selected() ? SelectedPath() : QString(), home.File("top/a/b"));

    tree->ContextMenu()->close();
    EXPECT_FALSE(tree->ChangeRegistrationLocked());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->Selected() && SelectedPath() == home.File("top/a/b"); }));
}

TEST_F(ShellTreeViewTest, ADropRefreshesTheTargetOnASingleShotTimer)
{
    // Without change notices what the target shows comes from the drop's refresh alone.
    tree->TreeOptions().SetTrackShellChanges(false);
    TimerWindow()->SetManualClock(true);
    Open(Node("top/a"));
    home.MakeFolder("outside/moved");
    TcxShellTreeNode* b2 = Node("top/a/b2");
    Open(b2);
    ASSERT_TRUE(ChildTexts(b2).isEmpty());
    QTreeView* view = tree->View();
    const QModelIndex root = view->model()->index(0, 0);
    const QModelIndex b2Index = view->model()->index(b2->Index(), 0, view->model()->index(0, 0, root));
    ASSERT_EQ(b2Index.data().toString(), "b2");
    const QPoint target = view->visualRect(b2Index).center();
    EXPECT_EQ(shelltest::DropFiles(view->viewport(), target, {home.File("outside/moved")}, Qt::ShiftModifier), Qt::MoveAction);
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/b2/moved")));
    // The drop returned before the refresh: nothing waited on the GUI thread.
    EXPECT_TRUE(tree->DelayedRefreshPending());
    EXPECT_TRUE(ChildTexts(Node("top/a/b2")).isEmpty());
    // A second drop within the delay puts the refresh off: one refresh, after the last drop.
    TimerWindow()->AdvanceClock(60);
    home.MakeFolder("outside/second");
    EXPECT_EQ(shelltest::DropFiles(view->viewport(), target, {home.File("outside/second")}, Qt::ShiftModifier), Qt::MoveAction);
    TimerWindow()->AdvanceClock(99);
    EXPECT_TRUE(tree->DelayedRefreshPending());
    TimerWindow()->AdvanceClock(1);
    EXPECT_FALSE(tree->DelayedRefreshPending());
    Settle(tree);
    const QStringList both{"moved", "second"};
    EXPECT_EQ(ChildTexts(Node("top/a/b2")), both);
    TimerWindow()->AdvanceClock(1000);  // single shot: nothing more runs
    EXPECT_EQ(ChildTexts(Node("top/a/b2")), both);
    // A name already there refuses the drop: the source keeps its folder and nothing is refreshed.
    home.MakeFolder("outside/moved");
    EXPECT_EQ(shelltest::DropFiles(view->viewport(), target, {home.File("outside/moved")}, Qt::ShiftModifier), Qt::IgnoreAction);
    EXPECT_TRUE(QFileInfo::exists(home.File("outside/moved")));
    EXPECT_FALSE(tree->DelayedRefreshPending());
}

// A drag over a node marks it as the drop target until the drag leaves.
TEST_F(ShellTreeViewTest, ADragOverANodeMarksItAsTheDropTarget)
{
    Open(Node("top/a"));
    home.WriteFile("outside/dragged.txt");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(home.File("outside/dragged.txt"))});
    QTreeView* view = tree->View();
    const QModelIndex a = view->model()->index(0, 0, view->model()->index(0, 0));
    ASSERT_EQ(a.data().toString(), "a");
    QDragEnterEvent enter(view->visualRect(a).center(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_EQ(tree->DropTargetNode(), Node("top/a"));
    EXPECT_EQ(a.data(Qt::BackgroundRole).value<QColor>(), tree->palette().color(QPalette::Highlight));
    // The view is told to draw the node plain again once the drag leaves.
    bool aRedrawn = false;
    const QMetaObject::Connection told = QObject::connect(view->model(), &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex& to) {
            aRedrawn = aRedrawn || (from.parent() == a.parent() && from.row() <= a.row() && a.row() <= to.row());
        });
    QDragLeaveEvent leave;
    QApplication::sendEvent(view->viewport(), &leave);
    QObject::disconnect(told);
    EXPECT_EQ(tree->DropTargetNode(), nullptr);
    EXPECT_FALSE(a.data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(aRedrawn);
}

TEST_F(ShellTreeViewTest, RenamingANodeRenamesTheFolderOrKeepsTheText)
{
    Open(Node("top/a"));
    TcxShellTreeNode* b2 = Node("top/a/b2");
    ASSERT_TRUE(shelltest::InsideTestHome(tree->NodeFolderPidl(b2)));
    EXPECT_FALSE(tree->RenameNode(b2, "b"));  // taken
    EXPECT_EQ(b2->Text, "b2");
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/b2")));
    // Only the edited name renames: a text set for showing does not.
    QAbstractItemModel* rows = tree->View()->model();
    const QModelIndex b2Row = rows->index(b2->Index(), 0, rows->index(0, 0, rows->index(0, 0)));
    ASSERT_EQ(b2Row.data().toString(), "b2");
    EXPECT_FALSE(rows->setData(b2Row, "shown", Qt::DisplayRole));
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/b2")));
    EXPECT_EQ(b2->Text, "b2");
    EXPECT_TRUE(tree->RenameNode(b2, "renamed"));
    EXPECT_EQ(b2->Text, "renamed");
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/renamed")));
    EXPECT_EQ(Node("top/a/renamed"), b2);
    EXPECT_FALSE(tree->RenameNode(tree->RootNode(), "root"));
    // An open folder renamed is listed again under its new name: it keeps its expand button.
    TcxShellTreeNode* a = Node("top/a");
    ASSERT_TRUE(shelltest::InsideTestHome(tree->NodeFolderPidl(a)));
    ASSERT_TRUE(tree->RenameNode(a, "moved"));
    Settle(tree);
    QAbstractItemModel* model = tree->View()->model();
    const QModelIndex moved = model->index(a->Index(), 0, model->index(0, 0));
    ASSERT_EQ(moved.data().toString(), "moved");
    EXPECT_TRUE(model->hasChildren(moved));
    // It stays open, and the view lists it again by itself.
    EXPECT_TRUE(tree->IsExpanded(a));
    EXPECT_EQ(ChildTexts(a), QStringList({"b", "renamed"}));
    Open(Node("top/moved"));
    EXPECT_EQ(ChildTexts(Node("top/moved")), QStringList({"b", "renamed"}));
    // Its children are the folders under the new name: selected, one names that path; opened, it lists.
    TcxShellTreeNode* b = Node("top/moved/b");
    ASSERT_NE(b, nullptr);
    tree->Select(b);
    EXPECT_EQ(SelectedPath(), home.File("top/moved/b"));
    Open(b);
    EXPECT_EQ(ChildTexts(b), QStringList({"c"}));
}

// A folder is found only under the tree's root: one beside it, above it, under a folder beside it
// that has a child of the same name, or in a level not listed yet, has no node.
// A root folder that went, put back after a change to a folder that cannot be found either, leaves
// the tree empty: no node of the folder that went stays shown.
TEST_F(ShellTreeViewTest, ARootThatCannotBeFoundAnyMoreLeavesTheTreeEmpty)
{
    tree->TreeRoot().SetCustomPath(home.File("top/a/b2"));
    tree->TreeRoot().SetBrowseFolder(bfCustomPath);
    Settle(tree);
    ASSERT_NE(tree->RootNode(), nullptr);
    ASSERT_EQ(tree->View()->model()->rowCount(), 1);
    ASSERT_TRUE(QDir(home.File("top/a/b2")).removeRecursively());
    EXPECT_THROW(tree->TreeRoot().SetCustomPath(home.File("top/none")), EcxShellError);
    EXPECT_FALSE(tree->TreeRoot().IsValid());
    EXPECT_EQ(tree->RootNode(), nullptr);
    EXPECT_EQ(tree->View()->model()->rowCount(), 0);
    // Navigating to a folder that is there makes it the root again.
    tree->NavigateToPidl(Pidl("top/x"));
    Settle(tree);
    ASSERT_NE(tree->RootNode(), nullptr);
    EXPECT_EQ(SelectedPath(), home.File("top/x"));
}

TEST_F(ShellTreeViewTest, FindsANodeOnlyForAFolderUnderTheRoot)
{
    home.MakeFolder("outside/a/b");
    Open(Node("top/a"));
    const struct {
        const char* folder;
        const char* node;  // relative to "top", nullptr for none
    } cases[] = {
        {"top", ""}, {"top/a", "a"}, {"top/a/b", "a/b"}, {"outside", nullptr}, {"outside/a", nullptr},
        {"outside/a/b", nullptr}, {"", nullptr}, {"top/a/b/c", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The expected node is walked to by the texts shown.
        TcxShellTreeNode* expected = c.node ? tree->RootNode() : nullptr;
        for (const QString& text : QString(c.node).split('/', Qt::SkipEmptyParts)) {
            const int row = ChildTexts(expected).indexOf(text);
            ASSERT_GE(row, 0) << text.toStdString();
            expected = expected->Child(row);
        }
        const TItemIDList pidl = *c.folder ? Pidl(c.folder) : ParseShellName(home.Path());
        ASSERT_FALSE(pidl.IsNil());
        EXPECT_EQ(tree->FindNodeByPidl(pidl), expected);
    }
}

// Selecting no node leaves none selected, in the view as well.
TEST_F(ShellTreeViewTest, SelectingNoNodeClearsTheSelection)
{
    Open(tree->RootNode());
    ASSERT_TRUE(tree->Select(Node("top/a")));
    ASSERT_EQ(tree->Selected(), Node("top/a"));
    EXPECT_TRUE(tree->Select(nullptr));
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_TRUE(tree->View()->selectionModel()->selectedIndexes().isEmpty());
}

// While files are not shown, a folder holding files alone has no button; one holding a folder has.
TEST_F(ShellTreeViewTest, AFolderOfFilesAloneHasNoButtonWhileFilesAreNotShown)
{
    home.WriteFile("top/files/only.txt");
    tree->RefreshTree();
    Settle(tree);
    Open(tree->RootNode());
    const QAbstractItemModel* model = tree->View()->model();
    const QModelIndex top = model->index(0, 0);
    ASSERT_TRUE(Node("top/files"));
    EXPECT_FALSE(model->hasChildren(model->index(Node("top/files")->Index(), 0, top)));
    EXPECT_TRUE(model->hasChildren(model->index(Node("top/a")->Index(), 0, top)));
}

// A navigation by the program to the root itself keeps the tree as it stands, opened levels too.
TEST_F(ShellTreeViewTest, NavigatingToTheRootKeepsTheOpenedLevels)
{
    Open(tree->RootNode());
    Open(Node("top/a"));
    tree->NavigateToPidl(Pidl("top"));
    Settle(tree);
    ASSERT_TRUE(Node("top/a"));
    EXPECT_TRUE(tree->IsExpanded(Node("top/a")));
    EXPECT_EQ(tree->Selected(), tree->RootNode());
}

// F2 edits the name of a node that can be renamed; the root's folder cannot be, and no editor opens.
// A host watching the tree's model (to keep what it showed, say) is told of a reset while the
// model still shows the old tree, and after it sees the new one, whatever made the tree anew.
TEST_F(ShellTreeViewTest, AHostToldOfAResetStillSeesTheTreeItIsAboutToLeave)
{
    const struct {
        const char* label;
        std::function<void()> reset;
        const char* after;  // the top row once the tree is settled
    } cases[] = {
        {"a new root from the program",
         [this] {
             tree->TreeRoot().SetCustomPath(home.File("top/a"));
             tree->TreeRoot().SetBrowseFolder(bfCustomPath);
         },
         "a"},
        {"files shown as well", [this] { tree->TreeOptions().SetShowNonFolders(true); }, "top"},
        {"a rebuild asked by the host", [this] { tree->RebuildTree(); }, "top"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        QAbstractItemModel* model = tree->View()->model();
        // The top row and its children's names, as a host reads them through the model.
        const auto shown = [model] {
            if (model->rowCount() == 0) return QStringLiteral("<empty>");
            const QModelIndex top = model->index(0, 0);
            QStringList names;
            for (int row = 0; row < model->rowCount(top); ++row) names << model->index(row, 0, top).data().toString();
            return top.data().toString() + ": " + names.join(',');
        };
        const QString before = shown();
        ASSERT_EQ(before, "top: a,x");
        QStringList seenBeforeResets;
        const QMetaObject::Connection watch =
            QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&] { seenBeforeResets << shown(); });
        c.reset();
        Settle(tree);
        QObject::disconnect(watch);
        ASSERT_FALSE(seenBeforeResets.isEmpty());
        EXPECT_EQ(seenBeforeResets.first(), before);
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->index(0, 0).data().toString(), c.after);
    }
}

TEST_F(ShellTreeViewTest, F2EditsOnlyANodeThatCanBeRenamed)
{
    QTreeView* view = tree->View();
    const QModelIndex root = view->model()->index(0, 0);
    const QModelIndex x = view->model()->index(1, 0, root);
    ASSERT_EQ(x.data().toString(), "x");
    view->setFocus();
    for (const bool renamable : {false, true}) {
        SCOPED_TRACE(renamable ? "x" : "root");
        const QModelIndex at = renamable ? x : root;
        // The model says so too, for whatever else asks it (a delegate, assistive tools).
        EXPECT_EQ(bool(view->model()->flags(at) & Qt::ItemIsEditable), renamable);
        view->setCurrentIndex(at);
        QTest::keyClick(view, Qt::Key_F2);
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_EQ(!editor.isNull(), renamable);
        if (editor) QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// F5 refreshes the tree, but not while a node's name is being edited: the key stays with the editor.
TEST_F(ShellTreeViewTest, F5RefreshesUnlessANameIsBeingEdited)
{
    int refreshes = 0;
    // A refresh is told as a change of the whole tree: its root's folder.
    tree->OnShellChange = [&](platform::TObject*, unsigned eventId, const TItemIDList& pidl, const TItemIDList&) {
        if (eventId == 0 && pidl == Pidl("top")) ++refreshes;
    };
    QTreeView* view = tree->View();
    const QModelIndex x = view->model()->index(1, 0, view->model()->index(0, 0));
    ASSERT_EQ(x.data().toString(), "x");
    view->setFocus();
    view->setCurrentIndex(x);
    QTest::keyClick(view, Qt::Key_F2);
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_FALSE(editor.isNull());
    QTest::keyClick(editor, Qt::Key_F5);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(QApplication::focusWidget(), editor.data());
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);
    Settle(tree);
    EXPECT_EQ(ChildTexts(tree->RootNode()), QStringList({"a", "x"}));
}

TEST_F(ShellTreeViewTest, InfoTipsDescribeChildNodesOnlyWhenOn)
{
    // Indexes are asked anew: an option change may rebuild the nodes.
    const auto tipOf = [this](bool rootNode) {
        const QModelIndex root = tree->View()->model()->index(0, 0);
        return (rootNode ? root : tree->View()->model()->index(0, 0, root)).data(Qt::ToolTipRole).toString();
    };
    EXPECT_TRUE(tipOf(false).isEmpty());
    tree->SetShowInfoTips(true);
    const QString tip = tipOf(false);
    EXPECT_TRUE(tip.startsWith(LoadLocalizedString(cxSShellTypeTip).arg(QString()))) << tip.toStdString();
    EXPECT_TRUE(tipOf(true).isEmpty());  // the root node has no folder above it
    // The options' ShowToolTip is about names cut short, not about the folder's descriptions.
    tree->TreeOptions().SetShowToolTip(false);
    EXPECT_EQ(tipOf(false), tip);
    tree->TreeOptions().SetShowToolTip(true);
    tree->SetShowInfoTips(false);
    EXPECT_TRUE(tipOf(false).isEmpty());
}

// The platform's drag, on mouse messages: a folder pressed in a list and released over a tree node
// moves into that node's folder (no modifier: the default effect), and the node lists it.
TEST_F(ShellTreeViewTest, AFolderDraggedFromAListOntoANodeMovesIntoItsFolder)
{
    TimerWindow()->SetManualClock(true);
    auto* list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    list->SetBounds(250, 0, 250, 400);
    list->BrowseTo(Pidl("top/a"));
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_EQ(list->ItemCaption(0), "b");
    list->SetItemIndex(0);
    QWidget* from = list->View()->viewport();
    const QPoint press = list->View()->visualRect(list->View()->model()->index(0, 0)).center();
    const QModelIndex x = tree->View()->model()->index(1, 0, tree->View()->model()->index(0, 0));
    ASSERT_EQ(x.data().toString(), "x");
    const QPoint over = from->mapFromGlobal(tree->View()->viewport()->mapToGlobal(tree->View()->visualRect(x).center()));
    ASSERT_TRUE(DragWithMouse(*list, from, press, over));
    EXPECT_FALSE(list->Dragging());
    EXPECT_TRUE(QFileInfo::exists(home.File("top/x/b/c")));
    EXPECT_FALSE(QFileInfo::exists(home.File("top/a/b")));
    TimerWindow()->AdvanceClock(100);
    Open(Node("top/x"));
    EXPECT_EQ(ChildTexts(Node("top/x")), QStringList{"b"});
    // A file dropped on the root node moves into the root's own folder.
    TimerWindow()->SetManualClock(false);
    home.WriteFile("top/x/b/moved.txt");
    list->BrowseTo(Pidl("top/x/b"));
    ASSERT_TRUE(shelltest::Settled(*list));
    int row = 0;
    while (row < 4 && list->ItemCaption(row) != "moved.txt") ++row;
    ASSERT_EQ(list->ItemCaption(row), "moved.txt");
    list->SetItemIndex(row);
    const QPoint file = list->View()->visualRect(list->View()->model()->index(row, 0)).center();
    const QModelIndex root = tree->View()->model()->index(0, 0);
    const QPoint onRoot = from->mapFromGlobal(tree->View()->viewport()->mapToGlobal(tree->View()->visualRect(root).center()));
    ASSERT_TRUE(DragWithMouse(*list, from, file, onRoot));
    EXPECT_TRUE(QFileInfo::exists(home.File("top/moved.txt")));
    EXPECT_FALSE(QFileInfo::exists(home.File("top/x/b/moved.txt")));
}

// A node dragged onto a list's empty space moves into the list's folder; the node's parent lists
// its folder again at once, so the node goes.
TEST_F(ShellTreeViewTest, ANodeDraggedOntoAListMovesAndLeavesItsParent)
{
    auto* list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    list->SetBounds(250, 0, 250, 400);
    list->BrowseTo(Pidl("top/x"));
    ASSERT_TRUE(shelltest::Settled(*list));
    Open(Node("top/a"));
    QWidget* from = tree->View()->viewport();
    const QModelIndex b2 = tree->View()->model()->index(1, 0, tree->View()->model()->index(0, 0, tree->View()->model()->index(0, 0)));
    ASSERT_EQ(b2.data().toString(), "b2");
    // Taken where its button goes, where a press selects nothing.
    const QRect row = tree->View()->visualRect(b2);
    const QPoint press(row.left() - tree->View()->indentation() / 2, row.center().y());
    const QPoint over = from->mapFromGlobal(list->View()->viewport()->mapToGlobal(QPoint(20, 200)));
    // The root node is no item of a folder shown: it does not drag.
    const QPoint root = tree->View()->visualRect(tree->View()->model()->index(0, 0)).center();
    EXPECT_FALSE(DragWithMouse(*tree, from, root, over));
    // Nor does any node while drags are not allowed.
    tree->DragDropSettings().SetAllowDragObjects(false);
    EXPECT_FALSE(DragWithMouse(*tree, from, press, over));
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/b2")));
    tree->DragDropSettings().SetAllowDragObjects(true);
    ASSERT_TRUE(tree->Select(Node("top/x")));
    ASSERT_TRUE(DragWithMouse(*tree, from, press, over));
    EXPECT_TRUE(QFileInfo::exists(home.File("top/x/b2")));
    EXPECT_FALSE(QFileInfo::exists(home.File("top/a/b2")));
    Settle(tree);
    EXPECT_EQ(ChildTexts(Node("top/a")), QStringList{"b"});
    // The node dragged was selected as the drag began; gone, it left its parent selected.
    EXPECT_EQ(SelectedPath(), home.File("top/a"));
    // A drag object the program makes is the one that drags: the folder stays where it is.
    struct OwnDrag : platform::TDragObject {
        int* finished;
        explicit OwnDrag(int* f) : finished(f) {}
        void Finished(platform::TObject*, int, int, bool) override { ++*finished; }
    };
    int finished = 0;
    tree->OnStartDrag = [&](platform::TObject*, std::unique_ptr<platform::TDragObject>& drag) {
        drag = std::make_unique<OwnDrag>(&finished);
    };
    const QModelIndex b = tree->View()->model()->index(0, 0, tree->View()->model()->index(0, 0, tree->View()->model()->index(0, 0)));
    ASSERT_EQ(b.data().toString(), "b");
    const QRect bRow = tree->View()->visualRect(b);
    ASSERT_TRUE(DragWithMouse(*tree, from, QPoint(bRow.left() - tree->View()->indentation() / 2, bRow.center().y()), over));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/b")));
    EXPECT_FALSE(QFileInfo::exists(home.File("top/x/b")));
}

TEST_F(ShellTreeViewTest, ALinkedListFollowsTheTreeAndTheTreeFollowsTheList)
{
    auto* list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    list->SetBounds(250, 0, 250, 400);
    // Linked to another tree first, the list goes over to this one: one link each way.
    TcxCustomInnerShellTreeView* firstTree = MakeTree();
    firstTree->SetListViewLink(list);
    ASSERT_EQ(list->TreeViewLink(), firstTree);
    tree->SetListViewLink(list);
    EXPECT_EQ(list->TreeViewLink(), tree);
    EXPECT_EQ(tree->ListViewLink(), list);
    EXPECT_EQ(firstTree->ListViewLink(), nullptr);
    EXPECT_EQ(list->FolderPidl(), Pidl("top"));

    Open(Node("top/a"));
    tree->Select(Node("top/a"));
    EXPECT_EQ(list->FolderPidl(), Pidl("top/a"));

    list->BrowseTo(Pidl("top/a/b/c"));
    Settle(tree);
    EXPECT_EQ(SelectedPath(), home.File("top/a/b/c"));
    EXPECT_TRUE(tree->IsExpanded(Node("top/a/b")));

    // A root the program gives the tree is the list's too.
    tree->TreeRoot().SetCustomPath(home.File("top/x"));
    tree->TreeRoot().SetBrowseFolder(bfCustomPath);
    Settle(tree);
    EXPECT_EQ(list->ListRoot().BrowseFolder(), bfCustomPath);
    EXPECT_EQ(list->ListRoot().CustomPath(), home.File("top/x"));
    EXPECT_EQ(list->FolderPidl(), Pidl("top/x"));
    // And one given the list is the tree's.
    list->ListRoot().SetCustomPath(home.File("top/a"));
    Settle(tree);
    EXPECT_EQ(tree->TreeRoot().CustomPath(), home.File("top/a"));
    EXPECT_EQ(tree->RootNode()->Text, "a");

    delete list;
    EXPECT_EQ(tree->ListViewLink(), nullptr);
    // A tree freed first leaves its list unlinked, and the list browses on alone.
    auto* other = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    tree->SetListViewLink(other);
    ASSERT_EQ(other->TreeViewLink(), tree);
    delete tree;
    tree = nullptr;
    EXPECT_EQ(other->TreeViewLink(), nullptr);
    other->BrowseTo(Pidl("top/x"));
    ASSERT_TRUE(shelltest::Settled(*other));
    EXPECT_EQ(other->FolderPidl(), Pidl("top/x"));
}

}  // namespace

namespace {

// AutoExpand: the selected node opens and the one selected before closes, unless it holds the new one.
TEST_F(ShellTreeViewTest, AutoExpandOpensTheSelectedNodeAndClosesThePreviousOne)
{
    tree->SetAutoExpand(true);
    Open(tree->RootNode());
    tree->Select(Node("top/a"));
    Settle(tree);
    EXPECT_TRUE(tree->IsExpanded(Node("top/a")));
    tree->Select(Node("top/a/b"));
    Settle(tree);
    EXPECT_TRUE(tree->IsExpanded(Node("top/a")));  // it holds the new selection
    EXPECT_TRUE(tree->IsExpanded(Node("top/a/b")));
    tree->Select(Node("top/x"));
    EXPECT_FALSE(tree->IsExpanded(Node("top/a/b")));
    // Selecting nothing closes nothing.
    tree->Select(Node("top/a"));
    Settle(tree);
    ASSERT_TRUE(tree->IsExpanded(Node("top/a")));
    tree->Select(nullptr);
    EXPECT_TRUE(tree->IsExpanded(Node("top/a")));
    tree->SetAutoExpand(false);
    tree->Select(Node("top/a"));
    Settle(tree);
    EXPECT_FALSE(tree->IsExpanded(Node("top/a/b")));
}

// With a change delay, quick steps through the tree give one notice once the delay has passed.
TEST_F(ShellTreeViewTest, TheChangeDelayGivesOneNoticeAfterTheLastChange)
{
    TimerWindow()->SetManualClock(true);
    int notices = 0;
    tree->OnChange = [&](platform::TObject*) { ++notices; };
    Open(tree->RootNode());
    tree->Select(Node("top/a"));
    EXPECT_EQ(notices, 1);  // no delay: at once
    tree->SetChangeDelay(200);
    tree->Select(Node("top/x"));
    TimerWindow()->AdvanceClock(150);
    tree->Select(Node("top/a"));
    TimerWindow()->AdvanceClock(150);
    EXPECT_EQ(notices, 1);
    TimerWindow()->AdvanceClock(50);
    EXPECT_EQ(notices, 2);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(notices, 2);
}

TEST_F(ShellTreeViewTest, SettingsOfTheLookReachTheView)
{
    QTreeView* view = tree->View();
    // No column header above the folders: the first row is the root node.
    EXPECT_FALSE(view->header()->isVisible());
    EXPECT_EQ(view->indexAt(QPoint(view->viewport()->width() / 2, 1)), view->model()->index(0, 0));
    tree->SetIndent(31);
    EXPECT_EQ(view->indentation(), 31);
    tree->SetShowRoot(false);
    EXPECT_FALSE(view->rootIsDecorated());
    // A hidden selection is drawn in the colours of the text while the tree has no focus.
    tree->SetHideSelection(true);
    EXPECT_EQ(view->palette().color(QPalette::Inactive, QPalette::Highlight),
              view->palette().color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(view->palette().color(QPalette::Inactive, QPalette::HighlightedText),
              view->palette().color(QPalette::Active, QPalette::Text));
    tree->SetHideSelection(false);
    EXPECT_NE(view->palette().color(QPalette::Inactive, QPalette::Highlight),
              view->palette().color(QPalette::Active, QPalette::Base));
    EXPECT_NE(view->palette().color(QPalette::Inactive, QPalette::HighlightedText),
              view->palette().color(QPalette::Active, QPalette::Text));

    // Lines and buttons are drawn as asked: each setting changes the picture.
    Open(tree->RootNode());
    tree->SetShowRoot(true);
    std::vector<QImage> pictures;
    for (const auto& [lines, buttons] :
         {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
        tree->SetShowLines(lines);
        tree->SetShowButtons(buttons);
        pictures.push_back(view->viewport()->grab().toImage());
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[2], pictures[3]);  // lines off without buttons too
    EXPECT_NE(pictures[1], pictures[3]);
    // A shown tree redraws at once when the buttons are switched: nothing else asks it to.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QApplication::processEvents();
    view->viewport()->installEventFilter(&counter);
    tree->SetShowButtons(true);
    QApplication::processEvents();
    view->viewport()->removeEventFilter(&counter);
    EXPECT_GT(counter.paints, 0);
    // With lines, the button of a closed folder shows a plus, that of an open one a minus: the
    // stroke across the box's middle is there for both, the upright one only on the closed.
    tree->SetShowLines(true);
    Open(Node("top/a"));
    const QModelIndex top = view->model()->index(0, 0);
    const QModelIndex a = view->model()->index(Node("top/a")->Index(), 0, top);
    const QModelIndex b = view->model()->index(Node("top/a/b")->Index(), 0, a);
    ASSERT_EQ(b.data().toString(), "b");
    const QImage shown = view->viewport()->grab().toImage();
    const QRgb stroke = view->palette().color(QPalette::Text).rgb();
    for (const auto& [index, open] : {std::pair{top, true}, std::pair{a, true}, std::pair{b, false}}) {
        SCOPED_TRACE(index.data().toString().toStdString());
        ASSERT_EQ(view->isExpanded(index), open);
        // The button stands in the last step of the row's indentation.
        const QRect row = view->visualRect(index);
        const QPoint c = QRect(row.left() - view->indentation(), row.top(), view->indentation(), row.height()).center();
        EXPECT_EQ(shown.pixel(c + QPoint(-2, 0)), stroke);
        EXPECT_EQ(shown.pixel(c + QPoint(1, 0)), stroke);
        EXPECT_EQ(shown.pixel(c + QPoint(0, -2)) == stroke, !open);
        EXPECT_EQ(shown.pixel(c + QPoint(0, 1)) == stroke, !open);
    }
}

// What a host watching the tree's model hears of one row: whether it was told, and whether its
// colour and its font were among the roles named (none named: everything changed). A host caching
// by role (a proxy, a view of its own) refreshes only what it is told of.
struct RowNews {
    bool told = false;
    bool colour = false;
    bool font = false;
};

QMetaObject::Connection ListenForRow(const QModelIndex& row, RowNews& news)
{
    return QObject::connect(row.model(), &QAbstractItemModel::dataChanged,
        [row, &news](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            if (from.parent() != row.parent() || row.row() < from.row() || to.row() < row.row()) return;
            news.told = true;
            news.colour = news.colour || roles.isEmpty() || roles.contains(Qt::ForegroundRole);
            news.font = news.font || roles.isEmpty() || roles.contains(Qt::FontRole);
        });
}

TEST_F(ShellTreeViewTest, HotTrackingUnderlinesTheNodeUnderTheMouse)
{
    QTreeView* view = tree->View();
    Open(tree->RootNode());
    const QModelIndex a = view->model()->index(0, 0, view->model()->index(0, 0));
    ASSERT_EQ(a.data().toString(), "a");
    const QPoint at = view->visualRect(a).center();
    QCursor::setPos(view->viewport()->mapToGlobal(at));
    QTest::mouseMove(view->viewport(), at);
    QApplication::processEvents();
    EXPECT_EQ(tree->HotNode(), nullptr);  // off by default
    // Switching hot tracking on, the host hears the node's new colour and font.
    RowNews hot;
    const QMetaObject::Connection turnedOn = ListenForRow(a, hot);
    tree->SetHotTrack(true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->HotNode() == Node("top/a"); }));
    QObject::disconnect(turnedOn);
    EXPECT_TRUE(hot.colour);
    EXPECT_TRUE(hot.font);
    EXPECT_TRUE(a.data(Qt::FontRole).value<QFont>().underline());
    EXPECT_EQ(a.data(Qt::ForegroundRole).value<QColor>(), tree->palette().color(QPalette::Highlight));
    // Switching hot tracking off draws the node plain again at once.
    RowNews plain;
    const QMetaObject::Connection turnedOff = ListenForRow(a, plain);
    tree->SetHotTrack(false);
    QObject::disconnect(turnedOff);
    EXPECT_TRUE(plain.told);
    EXPECT_TRUE(plain.colour);
    EXPECT_TRUE(plain.font);
    EXPECT_EQ(tree->HotNode(), nullptr);
    EXPECT_FALSE(a.data(Qt::FontRole).isValid());
    EXPECT_FALSE(a.data(Qt::ForegroundRole).isValid());
    // The mouse leaving the tree leaves no node hot, and the view is told to draw it plain again.
    tree->SetHotTrack(true);
    QTest::mouseMove(view->viewport(), at);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->HotNode() == Node("top/a"); }));
    RowNews left;
    const QMetaObject::Connection told = ListenForRow(a, left);
    QEvent leave(QEvent::Leave);  // as Qt sends it to the control the mouse left
    QApplication::sendEvent(tree, &leave);
    QObject::disconnect(told);
    EXPECT_EQ(tree->HotNode(), nullptr);
    EXPECT_FALSE(a.data(Qt::FontRole).isValid());
    EXPECT_TRUE(left.told);
    EXPECT_TRUE(left.colour);
    EXPECT_TRUE(left.font);
    // Moving on to the empty area below the nodes leaves none hot either.
    QTest::mouseMove(view->viewport(), at + QPoint(1, 0));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->HotNode() == Node("top/a"); }));
    const QPoint below(at.x(), view->viewport()->height() - 2);
    ASSERT_FALSE(view->indexAt(below).isValid());
    RowNews cooled;
    const QMetaObject::Connection movedOff = ListenForRow(a, cooled);
    QTest::mouseMove(view->viewport(), below);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->HotNode() == nullptr; }));
    QObject::disconnect(movedOff);
    EXPECT_TRUE(cooled.colour);
    EXPECT_TRUE(cooled.font);
}

}  // namespace

namespace {

// What a linked combo box is told: the folders the tree moved to.
class FolderRecorder final : public IcxShellComboBoxLink {
public:
    void LinkedViewFolderChanged(const TItemIDList& absolute) override { Folders.push_back(absolute); }
    std::vector<TItemIDList> Folders;
};

// A tree whose handlers are asked first: they hear what is about to happen (before any of it shows)
// and, allowed, what happened, in order.
class ShellTreeViewQueryTest : public ShellTreeViewTest {
protected:
    QModelIndex Row(const TcxShellTreeNode* node) const
    {
        return node ? tree->View()->model()->index(node->Index(), 0, Row(node->Parent())) : QModelIndex();
    }
    QWidget* Viewport() const { return tree->View()->viewport(); }
    QPoint Centre(const QString& relative) const { return tree->View()->visualRect(Row(Node(relative))).center(); }
    // The plus or minus box left of a node's text.
    QPoint Button(const QString& relative) const
    {
        const QRect text = tree->View()->visualRect(Row(Node(relative)));
        return {text.left() - tree->View()->indentation() / 2, text.center().y()};
    }
    void Key(int key) const { QTest::keyClick(tree->View(), Qt::Key(key)); }
    // A new tree with recording handlers that refuse while `refuse` is set; `early` notes a query
    // that came after the change had shown.
    void Listen()
    {
        heard.clear();
        const auto query = [this](const char* what, bool changed) {
            return [this, what, changed](platform::TObject* sender, TcxShellTreeNode* node, bool& allow) {
                EXPECT_EQ(sender, tree);
                heard << QString(what) + ' ' + node->Text;
                early = early || changed;
                allow = !refuse;
            };
        };
        tree->OnExpanding = [this, query](platform::TObject* s, TcxShellTreeNode* node, bool& allow) {
            query("opening", tree->IsExpanded(node) || node->Enumerated())(s, node, allow);
        };
        tree->OnCollapsing = [this, query](platform::TObject* s, TcxShellTreeNode* node, bool& allow) {
            query("closing", !tree->IsExpanded(node))(s, node, allow);
        };
        tree->OnChanging = [this, query](platform::TObject* s, TcxShellTreeNode* node, bool& allow) {
            query("changing to", tree->Selected() != changingFrom)(s, node, allow);
        };
        tree->OnExpanded = [this](platform::TObject*, TcxShellTreeNode* node) { heard << "opened " + node->Text; };
        tree->OnCollapsed = [this](platform::TObject*, TcxShellTreeNode* node) { heard << "closed " + node->Text; };
        tree->OnChange = [this](platform::TObject*) { heard << "changed"; };
    }

    QStringList heard;
    bool refuse = true;
    bool early = false;
    const TcxShellTreeNode* changingFrom = nullptr;
};

// Every way a node opens or closes asks first; refused, the node is as it was and an unopened
// folder is not even listed; allowed, it opens or closes with one notice.
TEST_F(ShellTreeViewQueryTest, OpeningAndClosingAskFirstAndARefusalChangesNothing)
{
    struct Way {
        const char* Name;
        bool Opens;
        std::function<void()> Act;
    };
    const std::vector<Way> ways{
        {"button opens", true, [this] { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Button("top/a")); }},
        {"button closes", false, [this] { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Button("top/a")); }},
        {"double click opens", true, [this] {
             QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Centre("top/a"));
             QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Centre("top/a"));
             QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Centre("top/a"));
         }},
        {"double click closes", false, [this] {
             QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Centre("top/a"));
             QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Centre("top/a"));
             QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Centre("top/a"));
         }},
        {"plus", true, [this] { Key(Qt::Key_Plus); }},
        {"minus", false, [this] { Key(Qt::Key_Minus); }},
        {"right", true, [this] { Key(Qt::Key_Right); }},
        {"left", false, [this] { Key(Qt::Key_Left); }},
        {"asterisk", true, [this] { Key(Qt::Key_Asterisk); }},
        {"program opens", true, [this] { tree->SetExpanded(Node("top/a"), true); }},
        {"program closes", false, [this] { tree->SetExpanded(Node("top/a"), false); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        delete tree;
        tree = MakeTree();
        TcxShellTreeNode* a = Node("top/a");
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(tree->Select(a));
        if (!way.Opens) {
            Open(a);
        }
        const int rows = tree->View()->model()->rowCount(Row(a));
        Listen();
        refuse = true;
        way.Act();
        EXPECT_EQ(heard, QStringList{QString(way.Opens ? "opening a" : "closing a")});
        EXPECT_EQ(tree->IsExpanded(a), !way.Opens);
        EXPECT_EQ(tree->View()->model()->rowCount(Row(a)), rows);
        if (way.Opens) {
            EXPECT_FALSE(a->Enumerated()) << "a refused folder was listed";
        }
        EXPECT_EQ(tree->Selected(), a);

        heard.clear();
        refuse = false;
        way.Act();
        Settle(tree);
        EXPECT_EQ(heard, QStringList({QString(way.Opens ? "opening a" : "closing a"), QString(way.Opens ? "opened a" : "closed a")}));
        EXPECT_EQ(tree->IsExpanded(a), way.Opens);
        if (way.Opens) {
            EXPECT_EQ(ChildTexts(a), QStringList({"b", "b2"}));
        }
        EXPECT_FALSE(early) << "asked after the change had shown";
        // Asked to stay as it is, the node asks nothing.
        heard.clear();
        EXPECT_TRUE(tree->SetExpanded(a, way.Opens));
        EXPECT_TRUE(heard.isEmpty()) << heard.join(", ").toStdString();
    }
}

// Every way the selection moves asks first; refused, the selection, the current node and the linked
// list and combo box stay; allowed, the change is told once and the linked views follow.
TEST_F(ShellTreeViewQueryTest, AChangeAsksFirstAndARefusalKeepsTheSelectionAndTheLinkedViews)
{
    struct Move {
        const char* Name;
        QString From, To;
        std::function<void()> Act;
    };
    std::optional<bool> programAnswer;  // what the program's own Select answered
    const std::vector<Move> moves{
        {"click", "top/a/b2", "top/x", [this] { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Centre("top/x")); }},
        {"down", "top/a/b2", "top/x", [this] { Key(Qt::Key_Down); }},
        {"up", "top/a/b2", "top/a/b", [this] { Key(Qt::Key_Up); }},
        {"left to the parent", "top/a/b2", "top/a", [this] { Key(Qt::Key_Left); }},
        {"left from a closed folder with sub-folders to its parent", "top/a/b", "top/a", [this] { Key(Qt::Key_Left); }},
        {"right to the first child", "top/a", "top/a/b", [this] { Key(Qt::Key_Right); }},
        {"typed name", "top/a/b2", "top/x", [this] { QTest::keyClicks(tree->View(), "x"); }},
        {"program", "top/a/b2", "top/x", [this, &programAnswer] { programAnswer = tree->Select(Node("top/x")); }},
    };
    auto* list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    list->SetBounds(250, 0, 250, 400);
    FolderRecorder combo;
    for (const Move& move : moves) {
        SCOPED_TRACE(move.Name);
        delete tree;
        tree = MakeTree();
        tree->SetListViewLink(list);
        tree->SetComboBoxLink(&combo);
        Open(Node("top/a"));
        TcxShellTreeNode* from = Node(move.From);
        ASSERT_TRUE(tree->Select(from));
        ASSERT_EQ(list->FolderPidl(), Pidl(move.From));
        combo.Folders.clear();
        changingFrom = from;
        Listen();
        refuse = true;
        move.Act();
        if (programAnswer) {
            EXPECT_FALSE(*std::exchange(programAnswer, std::nullopt)) << "a refused selection told as made";
        }
        const QString changing = "changing to " + Node(move.To)->Text;
        EXPECT_EQ(heard, QStringList{changing});
        EXPECT_EQ(tree->Selected(), from);
        EXPECT_EQ(tree->View()->selectionModel()->selectedIndexes(), QModelIndexList{Row(from)});
        EXPECT_EQ(list->FolderPidl(), Pidl(move.From));
        EXPECT_TRUE(combo.Folders.empty());
        EXPECT_TRUE(tree->IsExpanded(Node("top/a")));

        heard.clear();
        refuse = false;
        move.Act();
        if (programAnswer) {
            EXPECT_TRUE(*std::exchange(programAnswer, std::nullopt));
        }
        EXPECT_EQ(heard, QStringList({changing, "changed"}));
        EXPECT_EQ(tree->Selected(), Node(move.To));
        EXPECT_EQ(tree->View()->selectionModel()->selectedIndexes(), QModelIndexList{Row(Node(move.To))});
        EXPECT_EQ(list->FolderPidl(), Pidl(move.To));
        EXPECT_EQ(combo.Folders, std::vector<TItemIDList>{Pidl(move.To)});
        EXPECT_FALSE(early) << "asked after the selection had moved";
    }
    tree->SetComboBoxLink(nullptr);
}

// The selected folder removed outside cannot stay selected: the selection goes to the folder above
// it even while every change is refused.
TEST_F(ShellTreeViewQueryTest, ASelectedFolderRemovedOutsideLeavesItsNodeThoughChangesAreRefused)
{
    Open(Node("top/a"));
    ASSERT_TRUE(tree->Select(Node("top/a/b2")));
    changingFrom = tree->Selected();
    Listen();
    refuse = true;
    ASSERT_TRUE(QDir(home.File("top/a/b2")).removeRecursively());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !ChildTexts(Node("top/a")).contains("b2"); }));
    Settle(tree);
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(SelectedPath(), home.File("top/a"));
}

// Rows that go take the current row with them: the selection moving off them is no change of the
// user's, so the host is not asked about it (however it would answer) and is told of it when it
// has been made. The folder selected, or one holding it, removed outside, and a folder renamed by the
// program (its level is listed again) all leave the folder above selected.
TEST_F(ShellTreeViewQueryTest, RowsGoingAwayMoveTheSelectionUnasked)
{
    const struct {
        const char* Name;
        QString Selected, Ends;
        std::function<void()> Act;
    } cases[] = {
        {"the selected folder removed outside", "top/a/b2", "top/a",
         [this] { ASSERT_TRUE(QDir(home.File("top/a/b2")).removeRecursively()); }},
        {"the first of two removed outside", "top/a/b", "top/a",
         [this] { ASSERT_TRUE(QDir(home.File("top/a/b")).removeRecursively()); }},
        {"a folder holding it removed outside", "top/a/b/c", "top/a",
         [this] { ASSERT_TRUE(QDir(home.File("top/a/b")).removeRecursively()); }},
        {"the folder above renamed", "top/a/b", "top/moved", [this] { ASSERT_TRUE(tree->RenameNode(Node("top/a"), "moved")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(answer);
            home.MakeFolder("top/a/b/c");
            home.MakeFolder("top/a/b2");
            delete tree;
            tree = MakeTree();
            Open(Node("top/a"));
            Open(Node("top/a/b"));
            ASSERT_TRUE(tree->Select(Node(c.Selected)));
            changingFrom = tree->Selected();
            Listen();
            refuse = !answer;
            c.Act();
            ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->Selected() && SelectedPath() == home.File(c.Ends); }));
            Settle(tree);
            EXPECT_EQ(SelectedPath(), home.File(c.Ends));
            EXPECT_TRUE(heard.filter("changing").isEmpty()) << heard.join(", ").toStdString();
            EXPECT_EQ(heard.value(heard.size() - 1), "changed");
            if (QFileInfo::exists(home.File("top/moved"))) {
                ASSERT_TRUE(QDir(home.File("top")).rename("moved", "a"));
            }
        }
    }
}

// The program's way to a folder goes on though the selected row goes meanwhile: the selection moving
// off it is no pick of the user's. Here the selected folder's level is listed again, its folder
// renamed, while the level on the way is still being listed.
TEST_F(ShellTreeViewTest, ANavigationGoesOnThoughTheSelectedRowGoesMeanwhile)
{
    home.MakeFolder("top/x/y/z");
    delete tree;
    tree = MakeTree();
    Open(Node("top/a"));
    ASSERT_TRUE(tree->Select(Node("top/a/b")));
    {
        const TcxGathererPause held(tree->ItemsGatherer());
        tree->NavigateToPidl(Pidl("top/x/y"));
        QApplication::processEvents();
        // The way waits for the listing of "x".
        ASSERT_TRUE(tree->Busy());
        ASSERT_EQ(Node("top/x/y"), nullptr);
        ASSERT_TRUE(tree->RenameNode(Node("top/a"), "moved"));
        ASSERT_EQ(SelectedPath(), home.File("top/moved"));
    }
    Settle(tree);
    EXPECT_EQ(SelectedPath(), home.File("top/x/y"));
}

// The tree selects one folder: a click with Ctrl or Shift held moves the selection, adding none.
TEST_F(ShellTreeViewQueryTest, AClickWithCtrlOrShiftStillSelectsOneNode)
{
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
        SCOPED_TRACE(int(modifier));
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Centre("top/a"));
        QTest::mouseClick(Viewport(), Qt::LeftButton, modifier, Centre("top/x"));
        EXPECT_EQ(SelectedPath(), home.File("top/x"));
        EXPECT_EQ(tree->View()->selectionModel()->selectedRows().size(), 1);
    }
}

// Navigating to a folder stops at a level whose opening is refused, listing nothing below it.
TEST_F(ShellTreeViewQueryTest, NavigationStopsAtALevelThatMayNotOpen)
{
    changingFrom = tree->Selected();
    Listen();
    refuse = false;
    tree->OnExpanding = [this](platform::TObject*, TcxShellTreeNode* node, bool& allow) {
        heard << "opening " + node->Text;
        allow = node->Text != "b";
    };
    tree->NavigateToPidl(Pidl("top/a/b/c"));
    Settle(tree);
    EXPECT_EQ(heard, QStringList({"opening a", "opened a", "opening b", "changing to b", "changed"}));
    EXPECT_EQ(SelectedPath(), home.File("top/a/b"));
    EXPECT_FALSE(tree->IsExpanded(Node("top/a/b")));
    EXPECT_FALSE(Node("top/a/b")->Enumerated());
}

// Selecting a node inside a closed one asks to open it; refused, the node is selected unseen.
TEST_F(ShellTreeViewQueryTest, SelectingAHiddenNodeAsksToOpenTheLevelAbove)
{
    TcxShellTreeNode* a = Node("top/a");
    Open(a);
    ASSERT_TRUE(tree->SetExpanded(a, false));
    for (const bool allowOpening : {false, true}) {
        SCOPED_TRACE(allowOpening);
        ASSERT_TRUE(tree->Select(tree->RootNode()));
        changingFrom = tree->RootNode();
        Listen();
        refuse = false;
        tree->OnExpanding = [&](platform::TObject*, TcxShellTreeNode* node, bool& allow) {
            heard << "opening " + node->Text;
            allow = allowOpening;
        };
        EXPECT_TRUE(tree->Select(Node("top/a/b")));
        EXPECT_EQ(SelectedPath(), home.File("top/a/b"));
        EXPECT_EQ(tree->IsExpanded(a), allowOpening);
        const QStringList expected = allowOpening ? QStringList{"changing to b", "opening a", "opened a", "changed"}
                                                  : QStringList{"changing to b", "opening a", "changed"};
        EXPECT_EQ(heard, expected);
        ASSERT_TRUE(tree->SetExpanded(a, false));
    }
}

// A folder shows the closed folder's icon and, opened, the open folder's, as the disk folder names
// them; the root node as its parent folder describes it, the others as the worker found them.
TEST_F(ShellTreeViewTest, AnOpenedFolderShowsTheOpenFolderIcon)
{
    Open(tree->RootNode());
    const TcxShellItemTypeInfo folder = ShellFileTypeInfo("a", true);
    ASSERT_NE(folder.IconName, folder.OpenIconName);
    for (const TcxShellTreeNode* node : {tree->RootNode(), Node("top/a")}) {
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->Text.toStdString());
        EXPECT_EQ(ShellIconName(node->ImageIndex), folder.IconName);
        EXPECT_EQ(ShellIconName(node->SelectedIndex), folder.OpenIconName);
    }
    // The open root shows the open folder, the closed level below it the closed one.
    const auto shown = [](const QModelIndex& row) { return row.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(); };
    const auto icon = [](int index) { return ShellIcon(index).pixmap(16).toImage(); };
    const TcxShellTreeNode* a = Node("top/a");
    ASSERT_FALSE(tree->IsExpanded(a));
    ASSERT_NE(icon(a->ImageIndex), icon(a->SelectedIndex));
    const QModelIndex rootRow = tree->View()->model()->index(0, 0);
    EXPECT_EQ(shown(rootRow), icon(tree->RootNode()->SelectedIndex));
    EXPECT_EQ(shown(tree->View()->model()->index(a->Index(), 0, rootRow)), icon(a->ImageIndex));
}

// Files changed in place outside the program (each swapped for a link under the same name) show
// the link's overlay on their nodes once the watched level is looked at again, however many of
// them changed at once, while the nodes stay where they were.
TEST_F(ShellTreeViewTest, FilesTurnedIntoLinksOutsideShowTheLinkOverlay)
{
    home.WriteFile("outside/target.txt");
    for (const char* file : {"top/n1.txt", "top/n2.txt", "top/n3.txt"}) home.WriteFile(file);
    tree->TreeOptions().SetShowNonFolders(true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Node("top/n3.txt") != nullptr; }));
    Settle(tree);
    const auto watched = tree->WatchedFolders();
    ASSERT_NE(std::find(watched.begin(), watched.end(), Pidl("top")), watched.end());
    const auto shown = [&](const TcxShellTreeNode* node) {
        const QModelIndex row = tree->View()->model()->index(node->Index(), 0, tree->View()->model()->index(0, 0));
        return row.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    // A link made aside and moved over the file: the name never goes missing from the folder.
    const auto makeLink = [&](const QString& relative) {
        const QString aside = home.File("outside/link.tmp");
        ASSERT_TRUE(QFile::link(home.File("outside/target.txt"), aside));
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(home.File(relative)).constData()), 0);
    };
    const struct {
        const char* label;
        QStringList changed;
    } cases[] = {
        {"one file", {"top/n1.txt"}},
        {"two files at once", {"top/n2.txt", "top/n3.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::uint64_t> ids;
        for (const QString& file : c.changed) {
            ASSERT_NE(Node(file), nullptr);
            ASSERT_EQ(Node(file)->OverlayIndex, -1);
            ids.push_back(Node(file)->Id());
        }
        for (const QString& file : c.changed) makeLink(file);
        for (std::size_t i = 0; i < std::size_t(c.changed.size()); ++i) {
            const QString& file = c.changed[qsizetype(i)];
            SCOPED_TRACE(file.toStdString());
            EXPECT_TRUE(testsupport::WaitUntil([&] { return Node(file) && Node(file)->OverlayIndex == cxShellOverlayLink; }));
            Settle(tree);
            const TcxShellTreeNode* node = Node(file);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Id(), ids[i]) << "the node is updated, not made anew";
            EXPECT_EQ(shown(node), ShellOverlaidIcon(node->ImageIndex, cxShellOverlayLink).pixmap(16).toImage());
        }
    }
    EXPECT_EQ(Node("top/a")->OverlayIndex, -1);
}

// '*' opens the selected node and, again, those of its children that were listed before; children
// never listed stay closed and unlisted.
TEST_F(ShellTreeViewTest, AsteriskReopensTheListedChildrenOfTheSelectedNode)
{
    TcxShellTreeNode* a = Node("top/a");
    Open(a);
    Open(Node("top/a/b"));
    ASSERT_TRUE(tree->SetExpanded(Node("top/a/b"), false));
    ASSERT_TRUE(tree->SetExpanded(a, false));
    ASSERT_TRUE(tree->Select(a));
    tree->SetFocus();
    QTest::keyClick(tree->View(), Qt::Key_Asterisk);
    Settle(tree);
    EXPECT_TRUE(tree->IsExpanded(a));
    EXPECT_TRUE(tree->IsExpanded(Node("top/a/b")));
    EXPECT_FALSE(tree->IsExpanded(Node("top/a/b2")));
    EXPECT_FALSE(Node("top/a/b2")->Enumerated());
}

// '*' (from the main keys or the keypad) opens every level below the selected node that was listed
// before, however deep, also those closed again; a level listed but never opened, and one never
// listed, stay closed, and nothing below them is listed.
TEST_F(ShellTreeViewTest, AsteriskReopensEveryListedLevelBelowTheSelectedNode)
{
    for (const char* folder : {"top/a/b/c/e/f", "top/a/b/g/h", "top/a/b2/k"}) home.MakeFolder(folder);
    const QStringList listed{"top/a", "top/a/b", "top/a/b/c", "top/a/b/c/e"};
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        SCOPED_TRACE(modifiers == Qt::KeypadModifier ? "keypad" : "main keys");
        delete tree;
        tree = MakeTree();
        for (const QString& folder : listed) Open(Node(folder));
        for (auto folder = listed.rbegin(); folder != listed.rend(); ++folder) ASSERT_TRUE(tree->SetExpanded(Node(*folder), false));
        TcxShellTreeNode* a = Node("top/a");
        ASSERT_TRUE(tree->Select(a));
        tree->SetFocus();
        QTest::keyClick(tree->View(), Qt::Key_Asterisk, modifiers);
        Settle(tree);
        for (const QString& folder : listed) EXPECT_TRUE(tree->IsExpanded(Node(folder))) << folder.toStdString();
        for (const char* folder : {"top/a/b/c/e/f", "top/a/b/g", "top/a/b2"}) {
            SCOPED_TRACE(folder);
            ASSERT_NE(Node(folder), nullptr);
            EXPECT_FALSE(tree->IsExpanded(Node(folder)));
            EXPECT_FALSE(Node(folder)->Enumerated());
        }
        QStringList shown;
        for (const TcxShellTreeNode* node : tree->VisibleNodes()) shown << node->Text;
        EXPECT_EQ(shown, QStringList({"top", "a", "b", "c", "e", "f", "g", "b2", "x"}));
        EXPECT_EQ(tree->Selected(), a);
    }
}

// A window control that, as a dialog's default and cancel buttons do, takes Enter and Escape that
// come up unused; it notes every key the window is offered.
class WindowKeyTaker final : public platform::TCustomControl {
public:
    using platform::TCustomControl::TCustomControl;
    bool TakeWindowDialogKey(const platform::TMessage& message) override
    {
        Offered.push_back(int(message.WParam));
        return message.WParam == platform::VK_RETURN || message.WParam == platform::VK_ESCAPE;
    }
    std::vector<int> Offered;
};

// On a dialog-like form the tree keeps the keys it acts on (arrows, typed names, '+', '-', '*')
// while Enter and Escape reach the window's default and cancel buttons and Tab moves on to the
// next control.
TEST_F(ShellTreeViewTest, OnAFormTheTreeKeepsItsKeysAndLeavesEnterEscapeAndTabToTheWindow)
{
    auto* taker = platform::CreateHeld<WindowKeyTaker>(form.get());
    taker->SetBounds(250, 380, 10, 10);
    auto* list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    list->SetBounds(260, 0, 240, 370);
    const struct {
        const char* name;
        std::function<void(QWidget*)> press;
        QString selected;  // afterwards, from "top/a"
        bool opened;       // "top/a" afterwards
        std::vector<int> offered;
        bool focusStays;
    } cases[] = {
        {"Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }, "top/x", false, {}, true},
        {"Left", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Left); }, "top", false, {}, true},
        {"typed name", [](QWidget* w) { QTest::keyClicks(w, "x"); }, "top/x", false, {}, true},
        {"plus", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Plus); }, "top/a", true, {}, true},
        {"asterisk on the keypad", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Asterisk, Qt::KeypadModifier); }, "top/a", true, {}, true},
        {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, "top/a", false, {platform::VK_RETURN}, true},
        {"keypad Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }, "top/a", false, {platform::VK_RETURN}, true},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, "top/a", false, {platform::VK_ESCAPE}, true},
        {"Tab", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Tab); }, "top/a", false, {}, false},
    };
    const auto treeFocused = [this] {
        QWidget* focused = QApplication::focusWidget();
        return focused == tree || tree->isAncestorOf(focused);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tree->SetExpanded(Node("top/a"), false));
        ASSERT_TRUE(tree->Select(Node("top/a")));
        tree->SetFocus();
        ASSERT_TRUE(treeFocused());
        taker->Offered.clear();
        c.press(QApplication::focusWidget());
        Settle(tree);
        EXPECT_EQ(SelectedPath(), home.File(c.selected));
        EXPECT_EQ(tree->IsExpanded(Node("top/a")), c.opened);
        EXPECT_EQ(taker->Offered, c.offered);
        EXPECT_EQ(treeFocused(), c.focusStays);
    }
}

// A folder the tree is sent to deep down a long level is selected and scrolled into view, also
// when it was selected already and the tree was scrolled away from it.
TEST_F(ShellTreeViewTest, AFolderNavigatedToIsScrolledIntoView)
{
    for (int i = 0; i < 60; ++i) home.MakeFolder(QString("top/m/f%1").arg(i, 2, 10, QChar('0')));
    tree->TreeRoot().AssignRootPidl(Pidl("top"));
    Settle(tree);
    for (const char* folder : {"top/m/f55", "top/a", "top/m/f30", "top/m/f30"}) {
        SCOPED_TRACE(folder);
        tree->View()->verticalScrollBar()->setValue(0);
        tree->NavigateToPidl(Pidl(folder));
        Settle(tree);
        ASSERT_NE(tree->Selected(), nullptr);
        ASSERT_EQ(SelectedPath(), home.File(folder));
        const QRect row = tree->View()->visualRect(tree->View()->currentIndex());
        EXPECT_TRUE(tree->View()->viewport()->rect().contains(row)) << row.y();
    }
}

// The right click the tree has no shell menu for (the root node, or ContextMenus off) goes to the
// program's own popup menu of the tree.
TEST_F(ShellTreeViewTest, ARightClickWithoutAShellMenuOpensTheTreesOwnMenu)
{
    shelltest::OwnPopupMenu own(*tree);
    tree->SetFocus();
    Open(tree->RootNode());
    const struct {
        const char* node;
        bool menus;
        bool shellMenu;  // else the own menu
    } cases[] = {
        {"top/x", true, true},
        {"top", true, false},
        {"top/x", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.menus ? "" : " without menus"));
        tree->TreeOptions().SetContextMenus(c.menus);
        RightClickNode(c.node);
        EXPECT_EQ(tree->ContextMenu() != nullptr, c.shellMenu);
        EXPECT_EQ(own.TakePopped(), !c.shellMenu);
        if (tree->ContextMenu()) tree->ContextMenu()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Below the last row there is no node and no shell menu: the own menu comes.
    tree->TreeOptions().SetContextMenus(true);
    const QPoint below(20, tree->View()->viewport()->height() - 5);
    ASSERT_FALSE(tree->View()->indexAt(below).isValid());
    QContextMenuEvent belowEvent(QContextMenuEvent::Mouse, below, tree->View()->viewport()->mapToGlobal(below));
    QApplication::sendEvent(tree->View()->viewport(), &belowEvent);
    EXPECT_EQ(tree->ContextMenu(), nullptr);
    EXPECT_TRUE(own.TakePopped());
    // A right click on another node while a node's menu is open closes that menu first.
    RightClickNode("top/x");
    const QPointer<QMenu> first = tree->ContextMenu();
    ASSERT_FALSE(first.isNull());
    RightClickNode("top/a");
    ASSERT_NE(tree->ContextMenu(), nullptr);
    EXPECT_NE(tree->ContextMenu(), first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    tree->ContextMenu()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A request the program's own handler took opens no shell menu.
    tree->OnContextPopup = [](platform::TObject*, platform::TPoint, bool& handled) { handled = true; };
    RightClickNode("top/x");
    EXPECT_EQ(tree->ContextMenu(), nullptr);
    if (tree->ContextMenu()) tree->ContextMenu()->close();
}

// A right click on a node opens the menu of its folder (the root node has none, nor has a tree
// with ContextMenus off), wherever the window is; the entry chosen acts on that folder: Open runs
// it, Rename edits the node's name in place.
TEST_F(ShellTreeViewTest, AnEntryChosenFromANodesMenuActsOnItsFolder)
{
    const struct {
        const char* node;
        bool menus;
        const TResStringRec* entry;  // none: no menu comes
        bool runs;
        bool edits;
    } cases[] = {
        {"top/x", true, &cxSShellOpen, true, false},
        {"top/x", true, &cxSShellRename, false, true},
        {"top", true, nullptr, false, false},
        {"top/x", false, nullptr, false, false},
    };
    // The window away from the screen's corner: the node is the one under the click in the tree.
    form->SetBounds(300, 200, 500, 400);
    ASSERT_NE(tree->View()->viewport()->mapToGlobal(QPoint(0, 0)), QPoint(0, 0));
    tree->SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.menus ? "" : " without menus"));
        shelltest::RecordingLauncher launcher;
        tree->TreeOptions().SetContextMenus(c.menus);
        RightClickNode(c.node);
        if (!c.entry) {
            EXPECT_EQ(tree->ContextMenu(), nullptr);
            continue;
        }
        ASSERT_NE(tree->ContextMenu(), nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : tree->ContextMenu()->actions())
            if (action->text() == LoadLocalizedString(*c.entry)) chosen = action;
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        tree->ContextMenu()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(launcher.Opened, c.runs ? std::vector<QUrl>{QUrl::fromLocalFile(home.File(c.node))} : std::vector<QUrl>{});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_EQ(editor && ItemViewEditing(*tree->View()), c.edits);
        if (editor && c.edits) {
            EXPECT_EQ(editor->text(), "x");
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }
}

// Navigation to an item deep in a folder of thousands waits for the slice that makes its node and
// selects it then.
TEST_F(ShellTreeViewTest, NavigationToAnItemOfAFolderOfThousandsWaitsForItsNode)
{
    constexpr int count = 3000;
    MakeBigFolder(count);
    tree->NavigateToPidl(Pidl("top/big/f2999"));
    ASSERT_TRUE(shelltest::Settled(*tree, 60000));
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(SelectedPath(), home.File("top/big/f2999"));
    EXPECT_EQ(Node("top/big")->ChildCount(), count);
}

// A host navigating into a folder of thousands while it is still being made into nodes lands on
// the item asked for, whether its node is made already, is the very next one to be made or comes
// in a later slice.
TEST_F(ShellTreeViewTest, NavigationIntoAFolderOfThousandsWhileItFillsLandsOnTheItem)
{
    constexpr int count = 5000;
    const struct {
        const char* name;
        int offset;  // from the number of nodes made when the host navigates
    } cases[] = {
        {"the last node made", -1},
        {"the next node to be made", 0},
        {"a node of a later slice", 1},
    };
    const auto name = [](int i) { return QString("f%1").arg(i, 4, 10, QChar('0')); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete tree;
        tree = MakeTree();
        MakeBigFolder(count);
        TcxShellTreeNode* big = Node("top/big");
        ASSERT_NE(big, nullptr);
        // The host navigates on the turn after the first slice came, with the others still to be made.
        QObject context;
        int madeAtNavigation = -1;
        QString asked;
        QObject::connect(tree->View()->model(), &QAbstractItemModel::rowsInserted, &context, [&](const QModelIndex& parent, int, int) {
            if (parent.internalPointer() != big || madeAtNavigation >= 0) return;
            madeAtNavigation = big->ChildCount();
            asked = "top/big/" + name(madeAtNavigation + c.offset);
            QTimer::singleShot(0, &context, [&] { tree->NavigateToPidl(Pidl(asked)); });
        });
        ASSERT_TRUE(tree->SetExpanded(big, true));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !asked.isEmpty(); }, 60000));
        ASSERT_TRUE(shelltest::Settled(*tree, 60000));
        ASSERT_GT(madeAtNavigation, 0);
        ASSERT_LT(madeAtNavigation + 1, count);
        ASSERT_EQ(big->ChildCount(), count);
        ASSERT_NE(tree->Selected(), nullptr);
        EXPECT_EQ(SelectedPath(), home.File(asked));
    }
}

// A rebuild keeps the node at the top of the view where it was, with the levels opened again.
TEST_F(ShellTreeViewTest, ARebuildKeepsTheTopNode)
{
    for (int i = 0; i < 120; ++i) home.MakeFolder(QString("top/m/f%1").arg(i, 3, 10, QChar('0')));
    tree->RebuildTree();
    Settle(tree);
    Open(Node("top/m"));
    tree->Select(Node("top/m/f060"));
    tree->View()->scrollTo(tree->View()->model()->index(Node("top/m/f050")->Index(), 0, tree->View()->currentIndex().parent()),
                           QAbstractItemView::PositionAtTop);
    ASSERT_NE(tree->TopNode(), nullptr);
    ASSERT_EQ(tree->TopNode()->Text, "f050");
    tree->RebuildTree();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->Selected() && SelectedPath() == home.File("top/m/f060"); }));
    Settle(tree);
    ASSERT_NE(tree->TopNode(), nullptr);
    EXPECT_EQ(tree->TopNode()->Text, "f050");
}

// A level that was open but went before a rebuild is not opened when a folder of its name is made
// later: the rebuild gives it up once every listing is in.
TEST_F(ShellTreeViewTest, ARebuildGivesUpAnOpenLevelThatWentMeanwhile)
{
    Open(Node("top/a"));
    Open(Node("top/a/b"));
    ASSERT_TRUE(QDir(home.File("top/a/b")).removeRecursively());
    tree->RebuildTree();
    Settle(tree);
    ASSERT_TRUE(tree->IsExpanded(Node("top/a")));
    ASSERT_EQ(Node("top/a/b"), nullptr);
    home.MakeFolder("top/a/b/again");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Node("top/a/b") != nullptr; }));
    Settle(tree);
    EXPECT_FALSE(tree->IsExpanded(Node("top/a/b")));
}

// A rebuild opens again a level whose node comes in a later slice of a folder of thousands.
TEST_F(ShellTreeViewTest, ARebuildOpensAgainALevelMadeInALaterSlice)
{
    constexpr int count = 2200;  // more folders than one slice makes
    for (int i = 0; i < count; ++i) home.MakeFolder(QString("top/many/d%1").arg(i, 4, 10, QChar('0')));
    home.MakeFolder("top/many/d2199/inner");
    tree->RebuildTree();
    Settle(tree);
    Open(Node("top/many"));
    ASSERT_EQ(Node("top/many")->ChildCount(), count);
    Open(Node("top/many/d2199"));
    tree->RebuildTree();
    Settle(tree);
    ASSERT_NE(Node("top/many/d2199"), nullptr);
    EXPECT_TRUE(tree->IsExpanded(Node("top/many/d2199")));
    EXPECT_EQ(ChildTexts(Node("top/many/d2199")), QStringList{"inner"});
}

// A select request of the program (a rebuild and a restored state send one too) is met once the
// levels are listed; the linked list and combo box follow the node it ends on, also when the folder
// asked for went and its parent is chosen.
TEST_F(ShellTreeViewQueryTest, ALinkedListAndComboBoxFollowWhereASelectRequestEnds)
{
    struct Case {
        const char* Name;
        QString Asked, Ends;
    };
    const std::vector<Case> cases{
        {"the folder is there", "top/a/b/c", "top/a/b/c"},
        {"the folder went", "top/a/b/gone", "top/a/b"},
    };
    auto* list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    list->SetBounds(250, 0, 250, 400);
    FolderRecorder combo;
    // The recorder goes before the tree: it is unlinked however the test ends.
    const auto unlink = qScopeGuard([this] { tree->SetComboBoxLink(nullptr); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        delete tree;
        tree = MakeTree();
        tree->SetListViewLink(list);
        tree->SetComboBoxLink(&combo);
        ASSERT_EQ(list->FolderPidl(), Pidl("top"));
        combo.Folders.clear();
        // A folder that went is named by what was stored while it was there.
        home.MakeFolder(c.Asked);
        const TItemIDList asked = Pidl(c.Asked);
        if (c.Asked != c.Ends) {
            ASSERT_TRUE(QDir(home.File(c.Asked)).removeRecursively());
        }
        tree->SelectPath(asked);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return tree->Selected() && SelectedPath() == home.File(c.Ends); }));
        Settle(tree);
        EXPECT_EQ(list->FolderPidl(), Pidl(c.Ends));
        EXPECT_EQ(combo.Folders.empty() ? TItemIDList() : combo.Folders.back(), Pidl(c.Ends));
    }
}

// Input that finds nothing to open, close or move to changes nothing and asks nothing: a double
// click on a folder without sub-folders or with the right button, a right press below the last row,
// Left on the closed root, Right on a folder without sub-folders.
TEST_F(ShellTreeViewQueryTest, InputWithNothingToOpenOrMoveToChangesNothing)
{
    struct Case {
        const char* Name;
        QString Start;  // the node selected first
        bool RootOpen;
        std::function<void()> Act;
    };
    const auto doubleClick = [this](Qt::MouseButton button, const QString& node) {
        QTest::mouseClick(Viewport(), button, {}, Centre(node));
        QTest::mouseDClick(Viewport(), button, {}, Centre(node));
        QTest::mouseRelease(Viewport(), button, {}, Centre(node));
    };
    const std::vector<Case> cases{
        {"double click on a folder without sub-folders", "top/x", true, [&] { doubleClick(Qt::LeftButton, "top/x"); }},
        {"right double click on a folder with sub-folders", "top/a", true, [&] { doubleClick(Qt::RightButton, "top/a"); }},
        {"right press below the rows", "top/a", true,
         [this] {
             const QPoint below(20, Viewport()->height() - 5);
             ASSERT_FALSE(tree->View()->indexAt(below).isValid());
             QTest::mousePress(Viewport(), Qt::RightButton, {}, below);
             QTest::mouseRelease(Viewport(), Qt::RightButton, {}, below);
         }},
        {"left on the closed root", "top", false, [this] { Key(Qt::Key_Left); }},
        {"right on a folder without sub-folders", "top/x", true, [this] { Key(Qt::Key_Right); }},
    };
    tree->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TcxShellTreeNode* start = tree->FindNodeByPidl(Pidl(c.Start));
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(tree->SetExpanded(tree->RootNode(), c.RootOpen));
        ASSERT_TRUE(tree->Select(start));
        Settle(tree);
        Listen();
        refuse = false;
        c.Act();
        Settle(tree);
        EXPECT_TRUE(heard.isEmpty()) << heard.join(", ").toStdString();
        EXPECT_EQ(tree->Selected(), start);
        EXPECT_EQ(tree->IsExpanded(start), start == tree->RootNode() && c.RootOpen);
        EXPECT_EQ(tree->IsExpanded(tree->RootNode()), c.RootOpen);
    }
}

// A folder whose last sub-folder went before it was opened loses its button on screen once the
// listing comes back empty, whichever way it was opened (the user's or the program's); the first
// folder made in it outside brings the button back. The screen shows what a view laid out anew
// would (without lines, Qt draws the button from what it last heard of the row).
TEST_F(ShellTreeViewQueryTest, AFolderFoundEmptyWhenOpenedLosesItsButtonUntilAFolderIsMadeInIt)
{
    struct Way {
        const char* Name;
        bool ShowLines;
        std::function<void(const QString&)> Open;
    };
    const std::vector<Way> ways{
        {"button", false, [this](const QString& f) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Button(f)); }},
        {"plus", false, [this](const QString&) { Key(Qt::Key_Plus); }},
        {"right", false, [this](const QString&) { Key(Qt::Key_Right); }},
        {"program", false, [this](const QString& f) { tree->SetExpanded(Node(f), true); }},
        {"button with lines", true,
         [this](const QString& f) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Button(f)); }},
    };
    for (std::size_t i = 0; i < ways.size(); ++i) home.MakeFolder(QString("top/a/k%1/sub").arg(i));
    Open(Node("top/a"));
    QTreeView* view = tree->View();
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const Way& way = ways[i];
        SCOPED_TRACE(way.Name);
        const QString folder = QString("top/a/k%1").arg(i);
        tree->SetShowLines(way.ShowLines);
        TcxShellTreeNode* node = Node(folder);
        ASSERT_NE(node, nullptr);
        const QModelIndex row = Row(node);
        ASSERT_TRUE(view->model()->hasChildren(row));
        ASSERT_TRUE(tree->Select(node));
        tree->SetFocus();
        ASSERT_TRUE(QDir(home.File(folder + "/sub")).removeRecursively());
        way.Open(folder);
        Settle(tree);
        QApplication::processEvents();
        ASSERT_TRUE(tree->IsExpanded(node));
        EXPECT_EQ(node->ChildCount(), 0);
        EXPECT_FALSE(view->model()->hasChildren(row));
        // The last step of the row's indentation, where its button stands.
        const QRect visual = view->visualRect(row);
        const QRect button(visual.left() - view->indentation(), visual.top(), view->indentation(), visual.height());
        const auto shown = [&] {
            return edittest::ShownOnScreen(*Viewport()).convertToFormat(QImage::Format_RGB32).copy(button);
        };
        const auto laidOutAnew = [&] {
            view->doItemsLayout();
            return Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(button);
        };
        const QImage empty = shown();
        EXPECT_TRUE(empty == laidOutAnew());
        home.MakeFolder(folder + "/new");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Node(folder + "/new") != nullptr; }));
        Settle(tree);
        QApplication::processEvents();
        EXPECT_TRUE(view->model()->hasChildren(row));
        const QImage gained = shown();
        EXPECT_FALSE(gained == empty);
        EXPECT_TRUE(gained == laidOutAnew());
    }
}

// Left on an opened folder that turned out empty hands the selection to its parent.
TEST_F(ShellTreeViewQueryTest, LeftOnAnOpenedEmptyFolderSelectsItsParent)
{
    Open(Node("top/a"));
    TcxShellTreeNode* b2 = Node("top/a/b2");
    ASSERT_TRUE(tree->Select(b2));
    Open(b2);
    ASSERT_TRUE(tree->IsExpanded(b2));
    ASSERT_EQ(b2->ChildCount(), 0);
    tree->SetFocus();
    Key(Qt::Key_Left);
    EXPECT_EQ(tree->Selected(), Node("top/a"));
}

// A drag the program's own handler takes is its own: the shell marks no node under it.
TEST_F(ShellTreeViewTest, ADragTheProgramTakesIsNotMarkedByTheShell)
{
    Open(Node("top/a"));
    bool asked = false;
    tree->OnDragOver = [&](platform::TObject*, platform::TObject*, int, int, platform::TDragState, bool& accept) {
        asked = true;
        accept = true;
    };
    QTreeView* view = tree->View();
    QWidget* from = view->viewport();
    const QModelIndex root = view->model()->index(0, 0);
    const QRect b2 = view->visualRect(view->model()->index(Node("top/a/b2")->Index(), 0, view->model()->index(0, 0, root)));
    const QPoint press(b2.left() - view->indentation() / 2, b2.center().y());
    const QPoint over = view->visualRect(view->model()->index(Node("top/x")->Index(), 0, root)).center();
    QCursor::setPos(from->mapToGlobal(press));
    QTest::mousePress(from, Qt::LeftButton, {}, press);
    QCursor::setPos(from->mapToGlobal(press + QPoint(15, 15)));
    QTest::mouseMove(from, press + QPoint(15, 15));
    ASSERT_TRUE(tree->Dragging());
    QCursor::setPos(from->mapToGlobal(over));
    QTest::mouseMove(from, over);
    EXPECT_TRUE(asked);
    EXPECT_EQ(tree->DropTargetNode(), nullptr);
    QTest::keyClick(from, Qt::Key_Escape);
    EXPECT_FALSE(tree->Dragging());
    EXPECT_TRUE(QFileInfo::exists(home.File("top/a/b2")));
}

// A root folder removed outside shows none of the folders it held once the tree is refreshed;
// made again, it shows what it holds then.
TEST_F(ShellTreeViewTest, ARootFolderRemovedOutsideShowsNoneOfItsFolders)
{
    tree->TreeRoot().AssignRootPidl(Pidl("top/a"));
    Settle(tree);
    ASSERT_EQ(ChildTexts(tree->RootNode()), QStringList({"b", "b2"}));
    const TItemIDList b = Pidl("top/a/b");
    ASSERT_NE(tree->FindNodeByPidl(b), nullptr);
    ASSERT_TRUE(QDir(home.File("top/a")).removeRecursively());
    tree->SetFocus();
    QTest::keyClick(tree->View(), Qt::Key_F5);
    Settle(tree);
    ASSERT_NE(tree->RootNode(), nullptr);
    EXPECT_TRUE(ChildTexts(tree->RootNode()).isEmpty());
    EXPECT_EQ(tree->FindNodeByPidl(b), nullptr);
    QAbstractItemModel* model = tree->View()->model();
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
    EXPECT_FALSE(model->hasChildren(model->index(0, 0)));

    home.MakeFolder("top/a/b");
    QTest::keyClick(tree->View(), Qt::Key_F5);
    Settle(tree);
    EXPECT_EQ(ChildTexts(tree->RootNode()), QStringList({"b"}));
}

// The wheel over the tree scrolls it.
TEST_F(ShellTreeViewTest, TheWheelScrollsTheTree)
{
    for (int i = 0; i < 60; ++i) home.MakeFolder(QString("top/m/f%1").arg(i, 2, 10, QChar('0')));
    tree->RefreshTree();
    Settle(tree);
    Open(Node("top/m"));
    QScrollBar* bar = tree->View()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    // The turn the rows leave to their control, as Qt hands it on to the parents.
    const QPointF at(100, 100);
    QWheelEvent wheel(at, tree->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree, &wheel);
    QApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(wheel.isAccepted());
}

// The root's folder is watched even while the root node may not open: what is made in it later
// shows once it opens.
TEST_F(ShellTreeViewTest, TheRootsFolderIsWatchedThoughItMayNotOpen)
{
    tree->OnExpanding = [](platform::TObject*, TcxShellTreeNode*, bool& allow) { allow = false; };
    tree->TreeRoot().AssignRootPidl(Pidl("top/a"));
    Settle(tree);
    ASSERT_NE(tree->RootNode(), nullptr);
    ASSERT_FALSE(tree->RootNode()->Enumerated());
    const auto watched = tree->WatchedFolders();
    EXPECT_NE(std::find(watched.begin(), watched.end(), Pidl("top/a")), watched.end());
}

// The trash of a new account has no folder on disk yet: as the root it logs no limit of watched
// folders, and once something was trashed and the tree refreshed, what is trashed later shows by itself.
TEST_F(ShellTreeViewTest, AnUnusedTrashAsTheRootIsFollowedOnceItIsMade)
{
    ASSERT_FALSE(QFileInfo::exists(TrashFilesPath()));
    const TItemIDList trash = VirtualFolderPidl(cxShellTrashKey);
    tree->TreeOptions().SetShowNonFolders(true);
    {
        const shelltest::CaughtWarnings caught;
        tree->TreeRoot().AssignRootPidl(trash);
        Settle(tree);
        for (const QString& line : caught.Texts()) EXPECT_FALSE(line.contains("limit")) << line.toStdString();
    }
    ASSERT_NE(tree->RootNode(), nullptr);
    EXPECT_EQ(tree->RootNode()->ChildCount(), 0);

    home.WriteFile("outside/first.txt");
    home.WriteFile("outside/second.txt");
    ASSERT_TRUE(shelltest::InsideTestHome(home.File("outside/first.txt")));
    ASSERT_TRUE(MoveToTrash(home.File("outside/first.txt")));
    ASSERT_TRUE(QFileInfo::exists(TrashFilesPath()));
    tree->SetFocus();
    QTest::keyClick(tree->View(), Qt::Key_F5);
    Settle(tree);
    ASSERT_EQ(ChildTexts(tree->RootNode()), QStringList({"first.txt"}));
    ASSERT_TRUE(MoveToTrash(home.File("outside/second.txt")));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !tree->Busy() && tree->RootNode()->ChildCount() == 2; }))
        << ChildTexts(tree->RootNode()).join(", ").toStdString();
}

// A file's node opened by the program lists nothing and is no folder the tree watches.
TEST_F(ShellTreeViewTest, AFileNodeOpenedByTheProgramIsNeitherListedNorWatched)
{
    tree->TreeOptions().SetShowNonFolders(true);
    Settle(tree);
    Open(Node("top/a"));
    TcxShellTreeNode* file = Node("top/a/file.txt");
    ASSERT_NE(file, nullptr);
    tree->SetExpanded(file, true);
    Settle(tree);
    EXPECT_FALSE(file->Enumerated());
    EXPECT_EQ(file->ChildCount(), 0);
    const auto watched = tree->WatchedFolders();
    EXPECT_EQ(std::find(watched.begin(), watched.end(), Pidl("top/a/file.txt")), watched.end());
    EXPECT_NE(std::find(watched.begin(), watched.end(), Pidl("top/a")), watched.end());
}

// The nodes shown, in the order shown, are those of the open levels: a level closed again keeps its
// nodes, unshown.
TEST_F(ShellTreeViewTest, TheShownNodesAreThoseOfTheOpenLevels)
{
    Open(Node("top/a"));
    Open(Node("top/a/b"));
    ASSERT_TRUE(tree->SetExpanded(Node("top/a/b"), false));
    TcxShellTreeNode* c = Node("top/a/b/c");
    ASSERT_NE(c, nullptr);
    QStringList shown;
    for (const TcxShellTreeNode* node : tree->VisibleNodes()) shown << node->Text;
    EXPECT_EQ(shown, QStringList({"top", "a", "b", "b2", "x"}));
    // No node opens or closes: nothing is asked, nothing changes.
    bool asked = false;
    tree->OnExpanding = [&](platform::TObject*, TcxShellTreeNode*, bool&) { asked = true; };
    EXPECT_FALSE(tree->SetExpanded(nullptr, true));
    EXPECT_FALSE(asked);
}

// A root folder that went and came back shows again on F5 and on the program's rebuild.
TEST_F(ShellTreeViewTest, ARootFolderThatCameBackShowsOnARefreshOrARebuild)
{
    const struct {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"F5", [this] { QTest::keyClick(tree->View(), Qt::Key_F5); }},
        {"rebuild", [this] { tree->RebuildTree(); }},
    };
    tree->TreeRoot().SetCustomPath(home.File("top/a/b2"));
    tree->TreeRoot().SetBrowseFolder(bfCustomPath);
    Settle(tree);
    tree->SetFocus();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(QDir(home.File("top/a/b2")).removeRecursively());
        EXPECT_THROW(tree->TreeRoot().SetCustomPath(home.File("top/none")), EcxShellError);
        ASSERT_EQ(tree->RootNode(), nullptr);
        EXPECT_TRUE(tree->VisibleNodes().empty());
        home.MakeFolder("top/a/b2/back");
        way.act();
        Settle(tree);
        ASSERT_NE(tree->RootNode(), nullptr);
        EXPECT_EQ(tree->RootNode()->Text, "b2");
        EXPECT_EQ(ChildTexts(tree->RootNode()), QStringList({"back"}));
    }
}

// A drag the node under it refuses marks no node, whatever was marked before goes out, and the
// drag is refused there.
TEST_F(ShellTreeViewQueryTest, ANodeThatRefusesTheDragIsNotMarked)
{
    struct Case {
        const char* Name;
        QString Over;
        bool Files;                       // the drag carries a file, else only text
        TcxDropEffects Allowed;           // the tree's drag settings
        Qt::KeyboardModifiers Modifiers;  // Shift moves
    };
    const std::vector<Case> cases{
        {"text without files", "top/a/b", false, cxAllDropEffects, {}},
        {"an effect the settings do not allow", "top/a/b", true, 1u << deCopy, Qt::ShiftModifier},
        {"a file's node", "top/a/file.txt", true, cxAllDropEffects, {}},
        // Listed while what it names was missing: the folder made since changes nothing in "top/a".
        {"a link's node that was listed as a file", "top/a/later", true, cxAllDropEffects, {}},
    };
    home.WriteFile("outside/dragged.txt");
    ASSERT_TRUE(QFile::link(home.File("outside/later"), home.File("top/a/later")));
    tree->TreeOptions().SetShowNonFolders(true);
    Settle(tree);
    Open(Node("top/a"));
    ASSERT_NE(Node("top/a/file.txt"), nullptr);
    ASSERT_NE(Node("top/a/later"), nullptr);
    home.MakeFolder("outside/later");
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const auto lit = [&](const QString& relative) {
        return Row(Node(relative)).data(Qt::BackgroundRole).value<QColor>() == tree->palette().color(QPalette::Highlight);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        tree->DragDropSettings().SetDropEffect(c.Allowed);
        QMimeData data;
        if (c.Files) data.setUrls({QUrl::fromLocalFile(home.File("outside/dragged.txt"))});
        else data.setText("dragged");
        // Entering over a folder that takes it marks that folder first.
        QMimeData taken;
        taken.setUrls({QUrl::fromLocalFile(home.File("outside/dragged.txt"))});
        QDragEnterEvent enter(Centre("top/x"), offered, &taken, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(Viewport(), &enter);
        ASSERT_EQ(tree->DropTargetNode(), Node("top/x"));
        QDragMoveEvent move(Centre(c.Over), offered, &data, Qt::LeftButton, c.Modifiers);
        move.setAccepted(false);
        QApplication::sendEvent(Viewport(), &move);
        EXPECT_FALSE(move.isAccepted());
        EXPECT_EQ(tree->DropTargetNode(), nullptr);
        EXPECT_FALSE(lit(c.Over));
        EXPECT_FALSE(lit("top/x"));
        QDragLeaveEvent leave;
        QApplication::sendEvent(Viewport(), &leave);
    }
}

// A folder lying in the trash takes no drop, as in the list: what is moved there would be hidden
// with nothing to restore it by. An ordinary folder takes the drop even before the worker has
// fetched its node's details (the tree has just filled).
TEST_F(ShellTreeViewQueryTest, AFolderInTheTrashRefusesADropAnOrdinaryFolderTakesItAtOnce)
{
    struct Case {
        const char* Name;
        bool InTrash;         // the tree is rooted at the trash and the drop goes on "old" there
        bool DetailsPending;  // the tree filled with its worker ended: no details fetched yet
    };
    const std::vector<Case> cases{
        {"a folder in the trash", true, false},
        {"a folder in the trash, its details pending", true, true},
        {"an ordinary folder, its details pending", false, true},
        {"an ordinary folder", false, false},
    };
    ASSERT_TRUE(shelltest::InsideTestHome(TrashFilesPath()));
    ASSERT_TRUE(QDir().mkpath(TrashFilesPath() + "/old"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        home.WriteFile("outside/dragged.txt");
        const QString target = c.InTrash ? TrashFilesPath() + "/old" : home.File("top/x");
        if (c.DetailsPending) tree->ItemsGatherer().StopWorker();
        const auto restart = qScopeGuard([this] { tree->ItemsGatherer().StartWorker(); });
        tree->TreeRoot().AssignRootPidl(c.InTrash ? VirtualFolderPidl(cxShellTrashKey) : Pidl("top"));
        if (!c.DetailsPending) Settle(tree);
        ASSERT_NE(tree->RootNode(), nullptr);
        ASSERT_EQ(ChildTexts(tree->RootNode()), c.InTrash ? QStringList{"old"} : QStringList({"a", "x"}));
        TcxShellTreeNode* node = tree->RootNode()->Child(c.InTrash ? 0 : 1);
        ASSERT_EQ(node->Parent()->Producer().Item(node->Index()).DetailsFetched(), !c.DetailsPending);
        const QPoint at = tree->View()->visualRect(Row(node)).center();
        const Qt::DropAction done = shelltest::DropFiles(Viewport(), at, {home.File("outside/dragged.txt")}, Qt::ShiftModifier);
        EXPECT_EQ(done, c.InTrash ? Qt::IgnoreAction : Qt::MoveAction);
        EXPECT_EQ(QFileInfo::exists(home.File("outside/dragged.txt")), c.InTrash);
        EXPECT_EQ(QFileInfo::exists(target + "/dragged.txt"), !c.InTrash);
        QFile::remove(target + "/dragged.txt");
    }
}

// A host's own tree that gives itself its root as it is made: by the folder's id list, by a path,
// or by a path and a folder under it to select.
class RootedTreeView : public TcxCustomInnerShellTreeView {
public:
    enum Road { byIdList, byPath, byPathSelecting };
    RootedTreeView(QWidget* parent, Road road, const QString& root, const QString& selected) : TcxCustomInnerShellTreeView(parent)
    {
        SetBounds(250, 0, 250, 400);
        TreeOptions().SetShowNonFolders(false);
        if (road == byIdList) {
            TreeRoot().AssignRootPidl(ParseShellName(root));
        } else {
            TreeRoot().SetCustomPath(root);
            TreeRoot().SetBrowseFolder(bfCustomPath);
        }
        if (road == byPathSelecting) NavigateToPidl(ParseShellName(selected));
    }
};

// The root a host's tree gives itself while it is made is the one shown once it is made, with its
// first level and the folder it selected.
TEST_F(ShellTreeViewTest, ARootGivenWhileTheTreeIsMadeIsShownOnceItIsMade)
{
    const struct {
        RootedTreeView::Road road;
        const char* name;
        QString selected;
    } cases[] = {{RootedTreeView::byIdList, "id list", ""},
                 {RootedTreeView::byPath, "path", ""},
                 {RootedTreeView::byPathSelecting, "path and selection", "top/a/b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* view = platform::CreateHeld<RootedTreeView>(form.get(), c.road, home.File("top"), home.File(c.selected));
        Settle(view);
        EXPECT_EQ(view->TreeRoot().Pidl(), Pidl("top"));
        ASSERT_NE(view->RootNode(), nullptr);
        EXPECT_EQ(view->RootNode()->Text, "top");
        EXPECT_EQ(ChildTexts(view->RootNode()), QStringList({"a", "x"}));
        EXPECT_EQ(view->View()->model()->rowCount(), 1);
        const QString selected = c.selected.isEmpty() ? QString() : home.File(c.selected);
        EXPECT_EQ(PidlToFileSystemPath(view->NodeFolderPidl(view->Selected())), selected);
        delete view;
    }
}

// Under the computer a volume's node is a folder like any other: it offers to expand before it
// was ever listed, and expanding it shows the folders on the volume.
TEST_F(ShellTreeViewTest, AVolumeUnderTheComputerExpandsToItsFolders)
{
    const TItemIDList computer = VirtualFolderPidl(cxShellComputerKey);
    ASSERT_TRUE(tree->TreeRoot().AssignRootPidl(computer));
    Settle(tree);
    TcxShellTreeNode* volume = nullptr;
    for (int i = 0; i < tree->RootNode()->ChildCount(); ++i)
        if (ShellParsingName(tree->NodeFolderPidl(tree->RootNode()->Child(i))) == QLatin1String("/")) volume = tree->RootNode()->Child(i);
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->HasChildren);
    Open(volume);
    EXPECT_TRUE(tree->IsExpanded(volume));
    EXPECT_GT(volume->ChildCount(), 0);
    for (int i = 0; i < volume->ChildCount(); ++i)
        EXPECT_TRUE(PidlStartsWith(tree->NodeFolderPidl(volume), tree->NodeFolderPidl(volume->Child(i))));
}

}  // namespace
