// The shell combo box over a temporary tree rooted at "data": stored values (relative, full,
// marker paths) and their reading back, the popup tree chosen from by keys and by mouse, typed
// paths (one that names nothing is refused and the folder stays), links with a list and a tree
// view, and icons with a link overlay.
#include "ShellViewTestSupport.h"

#include "controls/edit/cxPopupEdit.h"
#include "controls/shell/cxShellComboBox.h"
#include "controls/shell/cxShellCommon_Types.h"
#include "controls/shell/cxShellListView_Paths.h"

#include "DropDownTestSupport.h"
#include "EditTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QTreeView>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using namespace cx;
using shelltest::TempHome;

class ShellComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"data/docs/old", "data/music", "data/Music", "database/x"}) home.MakeFolder(folder);
        home.WriteFile("data/readme.txt");
        form = shelltest::ShownForm(500, 400);
        MakeBox();
        next = new QLineEdit(form.get());
        next->setGeometry(10, 360, 150, 21);
        next->show();  // the form shows already: a later child shows when told
    }
    void TearDown() override
    {
        form.reset();
        combo = nullptr;  // went with the form
    }

    // The box rooted at "data" with no value, its popup never opened; it replaces the one before.
    void MakeBox()
    {
        delete combo;
        combo = platform::CreateHeld<TcxShellComboBox>(form.get());
        combo->SetBounds(10, 10, 240, 24);
        combo->Properties().Root().SetCustomPath(home.File("data"));
        ASSERT_TRUE(shelltest::SettleAll());
        combo->Properties().Root().SetBrowseFolder(bfCustomPath);
        ASSERT_TRUE(shelltest::SettleAll());
    }

    TItemIDList Pidl(const QString& relative) const { return ParseShellName(home.File(relative)); }
    QLineEdit* Line() const { return dropdowntest::DropDownLine(*combo); }
    void Focus() { dropdowntest::ShowWithDropDownFocused(*form, *combo); }
    void Open()
    {
        dropdowntest::OpenDropDownByF4(*combo);
        ASSERT_TRUE(shelltest::SettleAll());  // the popup tree finds the folder through the worker
    }
    // "old" under "docs" and the given name under "music", each level shown in the popup tree.
    void ShowTwoFoldersOfOneName(const char* musicName = "old")
    {
        home.MakeFolder(QStringLiteral("data/music/") + QString::fromUtf8(musicName));
        TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
        tree.SetExpanded(tree.RootNode(), true);
        ASSERT_TRUE(shelltest::SettleAll());
        for (const char* folder : {"data/docs", "data/music"}) {
            tree.SetExpanded(tree.FindNodeByPidl(Pidl(folder)), true);
            ASSERT_TRUE(shelltest::SettleAll());
        }
    }
    // A list and a tree view on the form, linked to the box.
    std::pair<TcxCustomShellListView*, TcxShellTreeView*> LinkViews()
    {
        auto* list = platform::CreateHeld<TcxCustomShellListView>(form.get());
        list->SetBounds(10, 50, 250, 150);
        auto* tree = platform::CreateHeld<TcxShellTreeView>(form.get());
        tree->SetBounds(270, 50, 200, 150);
        combo->SetShellListView(list);
        combo->SetShellTreeView(tree);
        return {list, tree};
    }
    void WaitClosed() { ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); })); }
    // The middle of the editor's drop-down button.
    QPoint ButtonCenter() const
    {
        const TRect b = combo->EditViewInfo().ButtonsInfo.at(0)->Bounds;
        return QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
    QTreeView* PopupView() const { return combo->PopupTree()->InnerTreeView().View(); }
    QString StoredText() const
    {
        const platform::Variant& value = combo->EditValue();
        return value.IsNull() || value.IsEmpty() ? QStringLiteral("<null>") : value.ToString();
    }
    // The popup tree's row of a folder (listed on the way).
    QModelIndex PopupRow(const QString& relative) const { return PopupRowOf(*combo, relative); }
    QModelIndex PopupRowOf(const TcxShellComboBox& box, const QString& relative) const
    {
        TcxInnerShellTreeView& tree = box.PopupTree()->InnerTreeView();
        tree.NavigateToPidl(Pidl(relative));
        EXPECT_TRUE(shelltest::SettleAll());  // the levels on the way come from the worker
        return tree.View()->currentIndex();
    }

    edittest::EditUnits units;
    TempHome home;
    std::unique_ptr<platform::TForm> form;
    TcxShellComboBox* combo = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(ShellComboBoxTest, ChosenFoldersAreStoredByTheRulesAndReadBack)
{
    const struct {
        const char* folder;
        bool relative;
        const char* stored;  // "~" stands for the temporary home
    } cases[] = {
        {"data", true, ""},
        {"data/docs/old", true, "docs/old"},
        {"data/music", true, "music"},
        {"data/docs", false, "~/data/docs"},
        {"data", false, "~/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        combo->Properties().SetStoreRelativePath(c.relative);
        combo->SetEditValueFromPidl(Pidl(c.folder), QString());
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), QString::fromUtf8(c.stored).replace(u'~', home.Path()));
        // The stored text read back stands for the same folder.
        combo->SetEditValue(platform::Variant(QStringLiteral("x")));
        ASSERT_TRUE(shelltest::SettleAll());
        combo->SetEditValue(platform::Variant(QString::fromUtf8(c.stored).replace(u'~', home.Path())));
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl(c.folder)));
    }
}

// With the root "data", "database/x" only shares the letters: it is stored with its full path
// (as "base/x" it would be a folder under the root that does not exist).
TEST_F(ShellComboBoxTest, AFolderBesideTheRootWithTheSamePrefixIsStoredInFull)
{
    combo->SetEditValueFromPidl(Pidl("database/x"), QString());
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), home.File("database/x"));
}

// Under a root with no path on disk (the computer) a folder on disk is stored with its full path;
// under the home folder the home folder reached by its path is the root itself.
TEST_F(ShellComboBoxTest, AFolderIsStoredRelativeOnlyToARootWithAPath)
{
    const struct {
        TcxBrowseFolder root;
        QString folder;
        QString stored;
    } cases[] = {
        {bfDrives, home.File("data/music"), home.File("data/music")},
        {bfProfile, home.Path(), QString()},
        {bfProfile, home.File("data/music"), QStringLiteral("data/music")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        combo->Properties().Root().SetBrowseFolder(c.root);
        ASSERT_TRUE(shelltest::SettleAll());
        combo->SetEditValue(platform::Variant(QStringLiteral("x")));
        combo->SetEditValueFromPidl(ParseShellName(c.folder), QString());
        ASSERT_TRUE(shelltest::SettleAll());
        ASSERT_TRUE(platform::VarIsStr(combo->EditValue()));
        EXPECT_EQ(combo->EditValue().ToString(), c.stored);
    }
}

// A folder with no path of its own is stored by names from a marker and read back to itself.
TEST_F(ShellComboBoxTest, AVirtualFolderIsStoredAsAMarkerPath)
{
    combo->Properties().Root().SetBrowseFolder(bfDesktop);
    ASSERT_TRUE(shelltest::SettleAll());
    const TItemIDList computer = VirtualFolderPidl(cxShellComputerKey);
    ASSERT_FALSE(computer.IsNil());
    // A volume of the computer: its path on disk would give back another folder, so it is stored
    // by the names of both levels.
    const IShellFolderPtr computerFolder = BindToFolder(computer);
    ASSERT_TRUE(computerFolder);
    const std::optional<std::vector<TItemIDList>> volumes = computerFolder->EnumObjects(SHCONTF_FOLDERS);
    ASSERT_TRUE(volumes && !volumes->empty());
    const TItemIDList volume = JoinPidls(computer, volumes->front());
    // Only a box storing relative paths counts the names from its root.
    for (const TItemIDList& folder : {computer, volume}) {
        for (const bool relative : {true, false}) {
            SCOPED_TRACE(relative ? "relative" : "from the desktop");
            SCOPED_TRACE(PidlToPathText(folder, true).toStdString());
            combo->Properties().SetStoreRelativePath(relative);
            combo->SetEditValue(platform::Variant(QString()));
            ASSERT_TRUE(shelltest::SettleAll());
            combo->SetEditValueFromPidl(folder, QString());
            ASSERT_TRUE(shelltest::SettleAll());
            const QString marker = relative ? cxShellRootPathMarker : cxShellDesktopPathMarker;
            EXPECT_TRUE(StoredText().startsWith(marker + u'/')) << StoredText().toStdString();
            EXPECT_EQ(Line()->text(), PidlToPathText(folder, false));
            const QString stored = StoredText();
            combo->SetEditValue(platform::Variant(QString()));
            ASSERT_TRUE(shelltest::SettleAll());
            combo->SetEditValue(platform::Variant(stored));
            ASSERT_TRUE(shelltest::SettleAll());
            EXPECT_TRUE(SamePidl(combo->CurrentPidl(), folder)) << stored.toStdString();
        }
    }
    // Under a root of its own the names are counted from that root's folder.
    combo->Properties().Root().SetBrowseFolder(bfDrives);
    combo->Properties().SetStoreRelativePath(true);
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetEditValueFromPidl(volume, QString());
    ASSERT_TRUE(shelltest::SettleAll());
    const QString stored = StoredText();
    EXPECT_EQ(stored, cxShellRootPathMarker + u'/' + ItemDisplayName(*computerFolder, volumes->front()));
    combo->SetEditValue(platform::Variant(QString()));
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetEditValue(platform::Variant(stored));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), volume)) << stored.toStdString();
}

// On this system "music" and "Music" are two folders: their values are not equal.
TEST_F(ShellComboBoxTest, ValuesDifferingInLetterCaseAreTwoFolders)
{
    TcxShellComboBoxProperties& p = combo->Properties();
    EXPECT_FALSE(p.ValuesAreEqual(platform::Variant(QStringLiteral("music")), platform::Variant(QStringLiteral("Music"))));
    EXPECT_TRUE(p.ValuesAreEqual(platform::Variant(QStringLiteral("music")),
                                 platform::Variant(home.File("data/music"))));
}

TEST_F(ShellComboBoxTest, DisplayShowsNameOrFullPathAndFastSearchOnlyTheLastLevel)
{
    TcxShellComboBoxProperties& p = combo->Properties();
    const platform::Variant value(QStringLiteral("docs/old"));
    const TcxShellFolderDisplay named = p.DisplayInfoOfValue(value, true);
    EXPECT_EQ(named.Text, "old");
    EXPECT_GE(named.IconIndex, 0);
    p.SetShowFullPath(TcxShellComboBoxShowFullPath::sfpNotFocused);
    // The display value a caller asks the properties for is the same form, focused or not.
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        const QString expected = focused ? QStringLiteral("old") : home.File("data/docs/old");
        EXPECT_EQ(p.DisplayInfoOfValue(value, focused).Text, expected);
        platform::Variant shown;
        p.EditValueToDisplayValue(value, shown, focused);
        EXPECT_EQ(shown.ToString(), expected);
        // A host's cell shows the unfocused form, whatever it is told.
        QString cell;
        p.DisplayTextOfValue(value, cell, focused);
        EXPECT_EQ(cell, home.File("data/docs/old"));
    }
    p.SetFastSearch(true);
    const TcxShellFolderDisplay fast = p.DisplayInfoOfValue(value, false);
    EXPECT_EQ(fast.Text, "old");
    EXPECT_EQ(fast.IconIndex, -1);
    // A text that ends in a separator has no last level after it: it shows whole.
    for (const char* ending : {"/", "docs/"}) EXPECT_EQ(p.DisplayInfoOfValue(platform::Variant(QString::fromUtf8(ending)), false).Text, ending);
}

// A live box showing the full path only while not focused: a value set while it has the focus
// shows the folder's name in the line being edited.
TEST_F(ShellComboBoxTest, AFocusedBoxShowsTheNameWhereTheFullPathIsForTheUnfocused)
{
    combo->Properties().SetShowFullPath(TcxShellComboBoxShowFullPath::sfpNotFocused);
    Focus();
    combo->SetEditValue(platform::Variant(QStringLiteral("docs/old")));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), "old");
    // The name shown, confirmed as it stands, is the folder it names.
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "docs/old");
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/docs/old")));
    combo->Properties().SetShowFullPath(TcxShellComboBoxShowFullPath::sfpAlways);
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), home.File("data/music"));
}

// The same box without the focus: a value the program sets, by stored text, by folder or by a
// linked view moving, shows the full path; the focus coming shows the name and leaving, after a
// typed folder or none, the full path again.
TEST_F(ShellComboBoxTest, AnUnfocusedBoxShowsTheFullPathOfItsValue)
{
    combo->Properties().SetShowFullPath(TcxShellComboBoxShowFullPath::sfpNotFocused);
    const auto [list, tree] = LinkViews();
    Focus();
    next->setFocus();
    ASSERT_TRUE(shelltest::SettleAll());
    ASSERT_FALSE(combo->EditFocused());
    combo->SetEditValue(platform::Variant(QStringLiteral("docs/old")));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), home.File("data/docs/old"));
    combo->SetEditValueFromPidl(Pidl("data/music"), QString());
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), home.File("data/music"));
    list->InnerListView().BrowseTo(Pidl("data/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), home.File("data/docs"));
    Focus();
    EXPECT_EQ(Line()->text(), "docs");
    next->setFocus();
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), home.File("data/docs"));
    Focus();
    Line()->selectAll();
    QTest::keyClicks(Line(), "music");
    next->setFocus();
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "music");
    EXPECT_EQ(Line()->text(), home.File("data/music"));
}

TEST_F(ShellComboBoxTest, DroppingDownShowsTheCurrentFolderAndKeysChooseAnother)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Open();
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    ASSERT_TRUE(tree.Selected());
    EXPECT_TRUE(SamePidl(tree.NodeFolderPidl(tree.Selected()), Pidl("data/docs")));
    EXPECT_EQ(StoredText(), "docs");  // showing the folder is no choice

    // Down moves to the next folder; the edit shows it while the popup is open, Enter takes it.
    QTest::keyClick(PopupView(), Qt::Key_Down);
    ASSERT_TRUE(shelltest::SettleAll());
    const TItemIDList chosen = tree.NodeFolderPidl(tree.Selected());
    EXPECT_FALSE(SamePidl(chosen, Pidl("data/docs")));
    EXPECT_EQ(Line()->text(), PidlToPathText(chosen, false));
    EXPECT_EQ(StoredText(), "docs");
    QTest::keyClick(PopupView(), Qt::Key_Return);
    ASSERT_TRUE(shelltest::SettleAll());
    WaitClosed();
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), chosen));
    EXPECT_EQ(StoredText(), PidlToPathText(chosen, false));
    EXPECT_EQ(Line()->selectedText(), Line()->text());  // typing replaces the folder taken
    EXPECT_EQ(combo->EditSession().UnroutedChanges(), 0);
}

// Enter with Shift or Ctrl held is not the popup's Enter, nor is Alt+F4 its F4: the popup stays
// open and takes nothing.
TEST_F(ShellComboBoxTest, EnterWithAModifierOrAltF4LeavesThePopupOpen)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Open();
    ASSERT_TRUE(PopupRow("data/docs").isValid());
    const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {
        {Qt::Key_Return, Qt::ShiftModifier}, {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_F4, Qt::AltModifier}};
    for (const auto& [key, modifier] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifier).toString().toStdString());
        QTest::keyClick(PopupView(), key, modifier);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_TRUE(combo->IsPopupOpen());
        EXPECT_EQ(StoredText(), "music");
    }
    QTest::keyClick(PopupView(), Qt::Key_Escape);
    WaitClosed();
}

TEST_F(ShellComboBoxTest, EscapeClosesWithoutChangingTheValue)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Open();
    QTest::keyClick(PopupView(), Qt::Key_Up);
    ASSERT_TRUE(shelltest::SettleAll());
    QTest::keyClick(PopupView(), Qt::Key_Escape);
    ASSERT_TRUE(shelltest::SettleAll());
    WaitClosed();
    EXPECT_EQ(StoredText(), "music");
    EXPECT_EQ(Line()->text(), "music");
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/music")));
}

// A folder chosen in the popup is taken however the popup closes, but by Escape: Enter, Tab, F4,
// Alt with an arrow and the editor's own drop-down button apply it.
TEST_F(ShellComboBoxTest, ClosingThePopupAppliesTheChosenFolderUnlessEscaped)
{
    const struct {
        const char* name;
        std::function<void()> close;
        const char* stored;
    } ways[] = {
        {"Enter", [this] { QTest::keyClick(PopupView(), Qt::Key_Return); }, "docs"},
        {"keypad Enter", [this] { QTest::keyClick(PopupView(), Qt::Key_Enter, Qt::KeypadModifier); }, "docs"},
        {"Tab", [this] { QTest::keyClick(PopupView(), Qt::Key_Tab); }, "docs"},
        {"F4", [this] { QTest::keyClick(PopupView(), Qt::Key_F4); }, "docs"},
        {"Alt+Up", [this] { QTest::keyClick(PopupView(), Qt::Key_Up, Qt::AltModifier); }, "docs"},
        {"Alt+Down", [this] { QTest::keyClick(PopupView(), Qt::Key_Down, Qt::AltModifier); }, "docs"},
        {"the drop-down button", [this] { QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter()); }, "docs"},
        {"Escape", [this] { QTest::keyClick(PopupView(), Qt::Key_Escape); }, "music"},
    };
    combo->Properties().SetPostPopupValueOnTab(true);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        combo->SetEditValue(platform::Variant(QStringLiteral("music")));
        Focus();
        Open();
        ASSERT_TRUE(PopupRow("data/docs").isValid());
        way.close();
        WaitClosed();
        EXPECT_EQ(StoredText(), way.stored);
        EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl(QStringLiteral("data/") + way.stored)));
        // The press that closed the popup does not open it again.
        QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen());
    }
}

// A click in the popup on a folder's item, up to its last pixel, chooses that folder and closes
// the popup; beside the item, in the branch area, it chooses nothing.
TEST_F(ShellComboBoxTest, ClickingAFolderInThePopupChoosesIt)
{
    const struct {
        const char* where;
        QPoint (*at)(const QRect& item);
        bool chooses;
    } clicks[] = {
        {"the middle", [](const QRect& item) { return item.center(); }, true},
        {"the top left corner", [](const QRect& item) { return item.topLeft(); }, true},
        {"the bottom right corner", [](const QRect& item) { return item.bottomRight(); }, true},
        {"just left of the item", [](const QRect& item) { return QPoint(item.left() - 1, item.center().y()); }, false},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        combo->SetEditValue(platform::Variant());
        Focus();
        Open();
        const QModelIndex row = PopupRow("data/docs/old");
        ASSERT_TRUE(row.isValid());
        // Navigating is no choice: the value is still the root's.
        EXPECT_EQ(StoredText(), "<null>");
        PopupView()->setCurrentIndex(PopupView()->model()->index(0, 0));  // somewhere else first
        const QPoint at = click.at(PopupView()->visualRect(row));
        ASSERT_TRUE(PopupView()->viewport()->rect().contains(at));
        QTest::mouseClick(PopupView()->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(shelltest::SettleAll());
        if (!click.chooses) {
            EXPECT_TRUE(combo->IsPopupOpen());
            EXPECT_EQ(StoredText(), "<null>");
            QTest::keyClick(PopupView(), Qt::Key_Escape);
            WaitClosed();
            continue;
        }
        WaitClosed();
        EXPECT_EQ(StoredText(), "docs/old");
        EXPECT_EQ(Line()->text(), "old");
    }
}

// A read-only box shows its popup, but a folder chosen there changes nothing.
TEST_F(ShellComboBoxTest, AReadOnlyBoxTakesNoFolderFromThePopup)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    combo->Properties().SetReadOnly(true);
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Open();
    ASSERT_TRUE(combo->IsPopupOpen());
    ASSERT_TRUE(PopupRow("data/docs").isValid());
    QTest::keyClick(PopupView(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(StoredText(), "music");
    EXPECT_EQ(Line()->text(), "music");
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/music")));
}

// The popup tree moved by the program while the popup is closed changes nothing in the edit.
TEST_F(ShellComboBoxTest, ThePopupTreeMovedWhileClosedLeavesTheEditAsItIs)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    tree.SetExpanded(tree.RootNode(), true);
    ASSERT_TRUE(shelltest::SettleAll());
    tree.SetExpanded(tree.FindNodeByPidl(Pidl("data/docs")), true);
    ASSERT_TRUE(shelltest::SettleAll());
    tree.NavigateToPidl(Pidl("data/docs/old"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), "music");
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/music")));
    EXPECT_EQ(StoredText(), "music");
}

// A click on a folder's expand button in the popup opens that folder and chooses nothing: the
// popup stays open and the value is the root's.
TEST_F(ShellComboBoxTest, ClickingAnExpandButtonInThePopupOnlyExpands)
{
    Focus();
    Open();
    const QModelIndex docs = PopupRow("data/docs");
    ASSERT_TRUE(docs.isValid());
    ASSERT_FALSE(PopupView()->isExpanded(docs));
    const QRect item = PopupView()->visualRect(docs);
    const QPoint button(item.left() - PopupView()->indentation() / 2, item.center().y());
    ASSERT_EQ(PopupView()->indexAt(button), docs);
    QTest::mouseClick(PopupView()->viewport(), Qt::LeftButton, {}, button);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_TRUE(PopupView()->isExpanded(docs));
    EXPECT_EQ(StoredText(), "<null>");
}

// A folder taken from the popup is the user's change (a form that posts only changed editors
// must see it); Escape leaves the value as it was, and nothing changed.
TEST_F(ShellComboBoxTest, AFolderTakenFromThePopupIsTheUsersChangeButNotAfterEscape)
{
    const struct {
        const char* name;
        std::function<void(const QModelIndex& row)> close;
        const char* stored;
        bool modified;
    } ways[] = {
        {"Enter", [this](const QModelIndex&) { QTest::keyClick(PopupView(), Qt::Key_Return); }, "docs", true},
        {"Tab", [this](const QModelIndex&) { QTest::keyClick(PopupView(), Qt::Key_Tab); }, "docs", true},
        {"a click",
         [this](const QModelIndex& row) {
             QTest::mouseClick(PopupView()->viewport(), Qt::LeftButton, {}, PopupView()->visualRect(row).center());
         },
         "docs", true},
        {"Escape", [this](const QModelIndex&) { QTest::keyClick(PopupView(), Qt::Key_Escape); }, "music", false},
    };
    combo->Properties().SetPostPopupValueOnTab(true);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        next->setFocus();  // each way starts from a fresh entry
        QApplication::processEvents();
        combo->SetEditValue(platform::Variant(QStringLiteral("music")));
        Focus();
        ASSERT_FALSE(combo->ModifiedAfterEnter());
        Open();
        const QModelIndex row = PopupRow("data/docs");
        ASSERT_TRUE(row.isValid());
        way.close(row);
        ASSERT_TRUE(shelltest::SettleAll());
        WaitClosed();
        EXPECT_EQ(StoredText(), way.stored);
        EXPECT_EQ(combo->ModifiedAfterEnter(), way.modified);
        EXPECT_EQ(combo->Modified(), way.modified);
    }
}

TEST_F(ShellComboBoxTest, TypedPathsAreResolvedUnderTheRoot)
{
    const struct {
        QString typed;
        QString stored;
        bool pasted;
    } cases[] = {
        {QStringLiteral("docs/old"), QStringLiteral("docs/old"), false},
        {home.File("data/music"), QStringLiteral("music"), false},
        {QStringLiteral("Music"), QStringLiteral("Music"), false},  // the exact name, not its case twin
        {QStringLiteral("docs/old"), QStringLiteral("docs/old"), true},
    };
    Focus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Line()->selectAll();
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(c.typed);
            QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(Line(), c.typed);
        }
        ASSERT_TRUE(shelltest::SettleAll());
        QTest::keyClick(Line(), Qt::Key_Return);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), c.stored);
        EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/" + c.stored)));
    }
    EXPECT_EQ(combo->EditSession().UnroutedChanges(), 0);
}

// A special folder's name in another letter case, found nowhere among the levels below the root,
// opens that folder, typed with Enter or set by the program.
TEST_F(ShellComboBoxTest, ASpecialFolderNamedInAnotherCaseOpensItFromTheDesktop)
{
    BuildSpecialFolderTable();  // the special folders of the test's own home
    const auto freed = qScopeGuard([] { FreeSpecialFolderTable(); });
    combo->Properties().Root().SetBrowseFolder(bfDesktop);
    ASSERT_TRUE(shelltest::SettleAll());
    const TItemIDList docs = ParseShellName(home.File("Docs"));
    ASSERT_FALSE(docs.IsNil());

    Focus();
    Line()->selectAll();
    QTest::keyClicks(Line(), "docs");
    ASSERT_TRUE(shelltest::SettleAll());
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), docs)) << StoredText().toStdString();

    next->setFocus();
    combo->SetEditValue(platform::Variant(QString()));
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetEditValue(platform::Variant(QStringLiteral("DOCS")));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), docs)) << StoredText().toStdString();
}

// The root resolved again by the program while a path is being typed leaves the typed text alone.
TEST_F(ShellComboBoxTest, TheRootResolvedAgainKeepsTheTextBeingTyped)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Line()->selectAll();
    QTest::keyClicks(Line(), "mus");
    ASSERT_TRUE(combo->ModifiedAfterEnter());
    combo->Properties().Root().ResolveRoot();
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), "mus");
    EXPECT_TRUE(combo->ModifiedAfterEnter());
    EXPECT_EQ(StoredText(), "docs");
}

// A path typed and the drop-down opened, at the root and at a folder below it, for the first time
// or with the popup last left at another folder: the popup tree goes to the box's folder, listing
// the levels on the way after the popup showed, which is no folder the user chose, so the typed text
// stays until one is chosen there. Escape then shows the box's folder again.
TEST_F(ShellComboBoxTest, ThePopupOpeningKeepsTheTextBeingTyped)
{
    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"Alt+Down", [this] { QTest::keyClick(Line(), Qt::Key_Down, Qt::AltModifier); }},
        {"the drop-down button", [this] { QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter()); }},
    };
    const struct {
        const char* value;  // nullptr: none, the root
        const char* folder;
        const char* name;
    } folders[] = {{nullptr, "data", "data"}, {"docs/old", "data/docs/old", "old"}};
    for (const auto& f : folders) {
        for (const bool reopening : {false, true}) {
            for (const auto& way : ways) {
                SCOPED_TRACE(std::string(f.folder) + (reopening ? ", reopened by " : ", opened by ") + way.name);
                MakeBox();
                if (f.value) combo->SetEditValue(platform::Variant(QString::fromUtf8(f.value)));
                ASSERT_TRUE(shelltest::SettleAll());
                const QString stored = StoredText();
                TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
                const auto selected = [&] { return tree.Selected() ? tree.NodeFolderPidl(tree.Selected()) : TItemIDList(); };
                Focus();
                if (reopening) {
                    Open();
                    QTest::keyClick(PopupView(), Qt::Key_Down);
                    ASSERT_TRUE(shelltest::SettleAll());
                    ASSERT_FALSE(SamePidl(selected(), Pidl(f.folder)));
                    QTest::keyClick(PopupView(), Qt::Key_Escape);
                    WaitClosed();
                }
                ASSERT_EQ(Line()->text(), f.name);
                Line()->selectAll();
                QTest::keyClicks(Line(), "mus");
                {
                    // The levels come once the popup is up, as from a slow disk.
                    const TcxGathererPause held(tree.ItemsGatherer());
                    way.open();
                    ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
                    QApplication::processEvents();  // the tree takes the focus
                }
                ASSERT_TRUE(shelltest::SettleAll());
                EXPECT_TRUE(SamePidl(selected(), Pidl(f.folder)));
                EXPECT_EQ(Line()->text(), "mus");
                EXPECT_TRUE(combo->ModifiedAfterEnter());
                EXPECT_EQ(StoredText(), stored);
                // A folder the user steps to is shown.
                QTest::keyClick(PopupView(), Qt::Key_Down);
                ASSERT_TRUE(shelltest::SettleAll());
                ASSERT_FALSE(SamePidl(selected(), Pidl(f.folder)));
                EXPECT_EQ(Line()->text(), PidlToPathText(selected(), false));
                QTest::keyClick(PopupView(), Qt::Key_Escape);
                WaitClosed();
                EXPECT_EQ(Line()->text(), f.name);
                EXPECT_EQ(StoredText(), stored);
            }
        }
    }
}

// A folder picked in the popup, by a key or a click, while the tree is still listing its way to the
// box's folder: the pick stays the tree's selection and the text shown when the levels arrive, and
// it is the folder taken.
TEST_F(ShellComboBoxTest, AFolderPickedBeforeThePopupReachesTheBoxsFolderStaysPicked)
{
    const auto musicRow = [this] {
        QAbstractItemModel* model = PopupView()->model();
        const QModelIndexList found = model->match(model->index(0, 0, model->index(0, 0)), Qt::DisplayRole,
                                                   QStringLiteral("music"), 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return found.value(0);
    };
    const struct {
        const char* name;
        std::function<void()> pick;
        bool closes;  // else Enter takes the pick once the levels arrived
        const char* stored;
    } ways[] = {
        {"Down", [this] { QTest::keyClick(PopupView(), Qt::Key_Down); }, false, "docs"},
        {"a click",
         [&] { QTest::mouseClick(PopupView()->viewport(), Qt::LeftButton, {}, PopupView()->visualRect(musicRow()).center()); },
         true, "music"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        MakeBox();
        combo->SetEditValue(platform::Variant(QStringLiteral("docs/old")));
        ASSERT_TRUE(shelltest::SettleAll());
        TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
        Focus();
        Line()->selectAll();
        QTest::keyClicks(Line(), "mus");
        // The worker lists the root's level and is held before the next one on the way.
        std::optional<TcxGathererPause> held;
        held.emplace(tree.ItemsGatherer());
        QTest::keyClick(Line(), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
        QApplication::processEvents();  // the tree takes the focus
        QAbstractItemModel* model = PopupView()->model();
        const QMetaObject::Connection holding =
            QObject::connect(model, &QAbstractItemModel::rowsInserted, PopupView(), [&](const QModelIndex& parent) {
                if (parent == model->index(0, 0) && !held) held.emplace(tree.ItemsGatherer());
            });
        const auto unhooked = qScopeGuard([&] { QObject::disconnect(holding); });
        held.reset();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return held.has_value(); }));
        QObject::disconnect(holding);
        QApplication::processEvents();
        ASSERT_TRUE(tree.Busy());
        ASSERT_TRUE(musicRow().isValid());
        EXPECT_EQ(Line()->text(), "mus");
        way.pick();
        EXPECT_EQ(Line()->text(), way.stored);
        held.reset();
        ASSERT_TRUE(shelltest::SettleAll());
        if (!way.closes) {
            ASSERT_TRUE(combo->IsPopupOpen());
            ASSERT_TRUE(tree.Selected());
            EXPECT_TRUE(SamePidl(tree.NodeFolderPidl(tree.Selected()), Pidl(QStringLiteral("data/") + way.stored)));
            EXPECT_EQ(Line()->text(), way.stored);
            QTest::keyClick(PopupView(), Qt::Key_Return);
        }
        WaitClosed();
        EXPECT_EQ(StoredText(), way.stored);
        EXPECT_EQ(Line()->text(), way.stored);
    }
}

TEST_F(ShellComboBoxTest, APathThatNamesNothingIsRefusedAndTheFolderStays)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    for (const QString& typed : {QStringLiteral("nowhere/at/all"), home.File("database/x")}) {
        SCOPED_TRACE(typed.toStdString());
        Line()->selectAll();
        QTest::keyClicks(Line(), typed);
        ASSERT_TRUE(shelltest::SettleAll());
        try {
            combo->ValidateEditContent(true);
            ADD_FAILURE() << "a path naming no folder under the root passed";
        } catch (const EcxEditValidationError& error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(typed));
        }
        QTest::keyClick(Line(), Qt::Key_Return);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), "docs");
        EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/docs")));
    }
}

// An application's own validation that refuses the text is the reason given, not the folder's.
TEST_F(ShellComboBoxTest, AnApplicationsRefusalIsTheReasonGiven)
{
    combo->Properties().OnValidate = [](platform::TObject*, platform::Variant&, QString& errorText, bool& error) {
        error = true;
        errorText = QStringLiteral("not allowed here");
    };
    Focus();
    Line()->selectAll();
    QTest::keyClicks(Line(), QStringLiteral("nowhere"));
    ASSERT_TRUE(shelltest::SettleAll());
    try {
        combo->ValidateEditContent(true);
        ADD_FAILURE() << "a refused text passed";
    } catch (const EcxEditValidationError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()), "not allowed here");
    }
}

// An emptied text stands for the root: it passes validation and Enter makes the root the value.
TEST_F(ShellComboBoxTest, AnEmptiedTextChoosesTheRoot)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Line()->selectAll();
    QTest::keyClick(Line(), Qt::Key_Delete);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_NO_THROW(combo->ValidateEditContent(true));
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data")));
}

TEST_F(ShellComboBoxTest, LinkedListAndTreeViewsFollowTheBoxAndTheBoxFollowsThem)
{
    auto* list = platform::CreateHeld<TcxCustomShellListView>(form.get());
    list->SetBounds(10, 50, 250, 150);
    auto* tree = platform::CreateHeld<TcxShellTreeView>(form.get());
    tree->SetBounds(270, 50, 200, 150);
    tree->InnerTreeView().TreeRoot().AssignRootPidl(Pidl("data"));
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetShellListView(list);
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetShellTreeView(tree);
    ASSERT_TRUE(shelltest::SettleAll());

    combo->SetEditValue(platform::Variant(QStringLiteral("docs/old")));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(list->CurrentFolderPidl(), Pidl("data/docs/old")));
    EXPECT_TRUE(SamePidl(tree->CurrentFolderPidl(), Pidl("data/docs/old")));

    list->InnerListView().BrowseTo(Pidl("data/music"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "music");
    tree->SetAbsolutePidl(Pidl("data/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "docs");
    EXPECT_TRUE(SamePidl(list->CurrentFolderPidl(), Pidl("data/docs")));

    // A view outside the root leaves the box as it is.
    list->InnerListView().BrowseTo(Pidl("database"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "docs");

    // A freed view is unlinked.
    delete list;
    EXPECT_EQ(combo->ShellListView(), nullptr);
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(tree->CurrentFolderPidl(), Pidl("data/music")));
    // And so is the view of a freed box.
    delete combo;
    combo = nullptr;
    EXPECT_EQ(tree->InnerTreeView().ComboBoxLink(), nullptr);
}

// A host freeing the box while its linked views live on: what the user or the program then does
// in either view reaches no freed box, and the view goes where it was told.
TEST_F(ShellComboBoxTest, LinkedViewsOutlivingTheBoxMoveOnTheirOwn)
{
    using Views = std::pair<TcxCustomShellListView*, TcxShellTreeView*>;
    const struct {
        const char* label;
        std::function<void(const Views&)> move;
        std::function<bool(const Views&)> moved;
    } cases[] = {
        {"a folder opened in the list",
         [this](const Views& v) { v.first->InnerListView().BrowseTo(Pidl("data/music")); },
         [this](const Views& v) { return SamePidl(v.first->CurrentFolderPidl(), Pidl("data/music")); }},
        {"a new root given to the list",
         [this](const Views& v) {
             v.first->InnerListView().ListRoot().SetCustomPath(home.File("database"));
             v.first->InnerListView().ListRoot().SetBrowseFolder(bfCustomPath);
         },
         [this](const Views& v) { return v.first->InnerListView().ListRoot().Pidl() == Pidl("database"); }},
        {"a folder chosen in the tree",
         [this](const Views& v) { v.second->SetAbsolutePidl(Pidl("data/docs")); },
         [this](const Views& v) { return SamePidl(v.second->CurrentFolderPidl(), Pidl("data/docs")); }},
        {"a new root given to the tree",
         [this](const Views& v) {
             v.second->InnerTreeView().TreeRoot().SetCustomPath(home.File("database"));
             v.second->InnerTreeView().TreeRoot().SetBrowseFolder(bfCustomPath);
         },
         [this](const Views& v) { return v.second->InnerTreeView().TreeRoot().Pidl() == Pidl("database"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        const Views views = LinkViews();
        combo->SetEditValue(platform::Variant(QStringLiteral("docs/old")));
        ASSERT_TRUE(shelltest::SettleAll());

        delete combo;
        combo = nullptr;
        EXPECT_EQ(views.first->InnerListView().ComboBoxLink(), nullptr);
        EXPECT_EQ(views.second->InnerTreeView().ComboBoxLink(), nullptr);
        c.move(views);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_TRUE(c.moved(views));
    }
}

// A linked list moving while the popup is open moves the popup tree's selection with the box.
TEST_F(ShellComboBoxTest, AnOpenPopupFollowsALinkedViewThatMoves)
{
    const auto [list, tree] = LinkViews();
    combo->SetEditValue(platform::Variant(QStringLiteral("docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Open();
    list->InnerListView().BrowseTo(Pidl("data/music"));
    ASSERT_TRUE(shelltest::SettleAll());
    ASSERT_TRUE(combo->IsPopupOpen());
    TcxInnerShellTreeView& popup = combo->PopupTree()->InnerTreeView();
    ASSERT_TRUE(popup.Selected());
    EXPECT_TRUE(SamePidl(popup.NodeFolderPidl(popup.Selected()), Pidl("data/music")));
}

// A host asking for the popup while it is open (from a handler, say) lists the tree anew, which
// passes by its root on the way back to the folder: the edit, the value, the linked list and the
// change events stay as they were, with or without a change delay and after a new root.
TEST_F(ShellComboBoxTest, AHostOpeningThePopupAgainWhileItIsOpenChoosesNothing)
{
    const struct {
        const char* label;
        int changeDelay;
        const char* newRoot;  // set while the popup is open, or none
    } cases[] = {
        {"as it was", 0, nullptr},
        {"with a change delay", 50, nullptr},
        {"under a new root", 0, "data/docs"},
        {"under a new root with a change delay", 50, "data/docs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        const auto [list, tree] = LinkViews();
        combo->PopupTree()->InnerTreeView().SetChangeDelay(c.changeDelay);
        combo->SetEditValue(platform::Variant(QStringLiteral("music")));
        ASSERT_TRUE(shelltest::SettleAll());
        Focus();
        Open();
        if (c.newRoot) {
            combo->Properties().Root().SetCustomPath(home.File(c.newRoot));
            ASSERT_TRUE(shelltest::SettleAll());
        }
        int changes = 0;
        int valueChanges = 0;
        combo->Properties().OnChange = [&changes](platform::TObject*) { ++changes; };
        combo->Properties().OnEditValueChanged = [&valueChanges](platform::TObject*) { ++valueChanges; };
        const TItemIDList listed = list->CurrentFolderPidl();

        combo->DropDown();
        EXPECT_EQ(Line()->text(), "music");
        ASSERT_TRUE(shelltest::SettleAll());
        ASSERT_TRUE(combo->IsPopupOpen());
        EXPECT_EQ(Line()->text(), "music");
        EXPECT_EQ(StoredText(), "music");
        EXPECT_TRUE(SamePidl(list->CurrentFolderPidl(), listed));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(valueChanges, 0);

        QTest::keyClick(PopupView(), Qt::Key_Escape);
        WaitClosed();
        EXPECT_EQ(StoredText(), "music");
        EXPECT_EQ(changes, 0);
    }
}

// A root set on the box reaches its linked list and tree, and a root set on a linked view reaches
// the box and the other view: the tree offers only what the box does.
TEST_F(ShellComboBoxTest, RootsAreExchangedBetweenTheBoxAndItsLinkedViews)
{
    const auto [list, tree] = LinkViews();
    ASSERT_TRUE(shelltest::SettleAll());

    combo->Properties().Root().SetCustomPath(home.File("data/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(tree->InnerTreeView().TreeRoot().Pidl(), Pidl("data/docs"));
    EXPECT_EQ(list->InnerListView().ListRoot().CustomPath(), home.File("data/docs"));
    EXPECT_EQ(tree->InnerTreeView().RootNode()->Text, "docs");

    TcxShellTreeRoot& treeRoot = tree->InnerTreeView().TreeRoot();
    treeRoot.SetCustomPath(home.File("database"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(combo->Properties().Root().CustomPath(), home.File("database"));
    EXPECT_EQ(combo->Properties().Root().Pidl(), Pidl("database"));
    EXPECT_EQ(list->InnerListView().ListRoot().Pidl(), Pidl("database"));

    list->InnerListView().ListRoot().SetCustomPath(home.File("data"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(combo->Properties().Root().Pidl(), Pidl("data"));
    EXPECT_EQ(treeRoot.Pidl(), Pidl("data"));
}

// A symbolic link gets the link overlay, in the box and in the views' icons.
TEST_F(ShellComboBoxTest, ASymbolicLinkShowsTheLinkOverlay)
{
    ASSERT_TRUE(QFile::link(home.File("data/docs"), home.File("data/shortcut")));
    EXPECT_EQ(ShellSmallIconAndOverlay(Pidl("data/shortcut")).second, cxShellOverlayLink);
    EXPECT_EQ(ShellSmallIconAndOverlay(Pidl("data/docs")).second, -1);
    // The desktop has no folder above to ask: a plain folder's icon; no folder at all has none.
    EXPECT_EQ(ShellSmallIconAndOverlay(NewEmptyPidl()), std::make_pair(DefaultFolderIconIndex(), -1));
    EXPECT_EQ(ShellSmallIconAndOverlay(TItemIDList()), std::make_pair(-1, -1));
    // A stored volume item of a folder that is no mount has no type: the plain folder's icon.
    const TItemIDList noMount = TItemIDList::FromItem({TcxShellItemKind::Mount, cxShellItemFolder, home.File("data")});
    EXPECT_EQ(ShellSmallIconAndOverlay(JoinPidls(VirtualFolderPidl(cxShellComputerKey), noMount)), std::make_pair(DefaultFolderIconIndex(), -1));
    combo->SetEditValueFromPidl(Pidl("data/shortcut"), QString());
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(combo->FolderIconOverlay(), cxShellOverlayLink);
    // A link bearing a folder's name shows the same text and icon: only its overlay tells them apart.
    ASSERT_TRUE(QDir().mkpath(home.File("data/elsewhere")));
    ASSERT_TRUE(QFile::link(home.File("data/docs"), home.File("data/elsewhere/docs")));
    ASSERT_EQ(ShellSmallIconAndOverlay(Pidl("data/elsewhere/docs")).first, ShellSmallIconAndOverlay(Pidl("data/docs")).first);
    // The live box paints what a host paints: the same name, told apart only by the link's overlay.
    const auto painted = [&](const char* folder) {
        combo->SetEditValueFromPidl(Pidl(folder), QString());
        EXPECT_TRUE(shelltest::SettleAll());
        combo->Repaint();
        return combo->grab().toImage();
    };
    const QImage plainBox = painted("data/docs");
    const QImage linkBox = painted("data/elsewhere/docs");
    EXPECT_EQ(combo->FolderIconOverlay(), cxShellOverlayLink);
    EXPECT_EQ(combo->Text(), "docs");
    EXPECT_NE(plainBox, linkBox);
    EXPECT_EQ(painted("data/docs"), plainBox);
    // Unasked, the box paints its icon again: the text stays, so nothing else would repaint it.
    struct PaintedArea : QObject {
        QRegion area;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) area += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painting;
    QApplication::processEvents();
    combo->installEventFilter(&painting);
    combo->SetEditValueFromPidl(Pidl("data/elsewhere/docs"), QString());
    ASSERT_TRUE(shelltest::SettleAll());
    QApplication::processEvents();
    combo->removeEventFilter(&painting);
    const auto& shown = dynamic_cast<const TcxShellComboBoxViewInfo&>(combo->EditViewInfo());
    constexpr int iconSize = TcxShellComboBoxViewData::kIconSize;
    EXPECT_TRUE(QRegion(shown.FolderIconOrigin.X, shown.FolderIconOrigin.Y, iconSize, iconSize).subtracted(painting.area).isEmpty());
    TcxShellComboBoxProperties& p = combo->Properties();
    EXPECT_FALSE(p.ValuesAreEqual(platform::Variant(QStringLiteral("docs")), platform::Variant(QStringLiteral("elsewhere/docs"))));
    EXPECT_TRUE(p.ValuesAreEqual(platform::Variant(QStringLiteral("elsewhere/docs")), platform::Variant(home.File("data/elsewhere/docs"))));
    // A file and a folder of one name differ by their icons alone.
    home.WriteFile("data/one/same.txt");
    home.MakeFolder("data/two/same.txt");
    p.SetViewOptions(p.ViewOptions() | scvoShowFiles);
    EXPECT_EQ(p.DisplayInfoOfValue(platform::Variant(QStringLiteral("one/same.txt")), false).Text, "same.txt");
    EXPECT_FALSE(p.ValuesAreEqual(platform::Variant(QStringLiteral("one/same.txt")), platform::Variant(QStringLiteral("two/same.txt"))));
    // With FastSearch no icon shows: the same text is the same value.
    p.SetFastSearch(true);
    EXPECT_TRUE(p.ValuesAreEqual(platform::Variant(QStringLiteral("one/same.txt")), platform::Variant(QStringLiteral("two/same.txt"))));
    p.SetFastSearch(false);

    auto* tree = platform::CreateHeld<TcxShellTreeView>(form.get());
    TcxInnerShellTreeView& inner = tree->InnerTreeView();
    inner.TreeRoot().AssignRootPidl(Pidl("data"));
    ASSERT_TRUE(shelltest::SettleAll());
    inner.NavigateToPidl(Pidl("data/shortcut"));
    ASSERT_TRUE(inner.Selected());
    EXPECT_EQ(inner.Selected()->OverlayIndex, cxShellOverlayLink);
    TcxShellTreeNode* docs = inner.FindNodeByPidl(Pidl("data/docs"));
    ASSERT_TRUE(docs);
    EXPECT_EQ(docs->OverlayIndex, -1);
    // The overlaid icon is another picture than the plain one.
    const QImage plain = ShellIcon(inner.Selected()->ImageIndex).pixmap(16, 16).toImage();
    const QImage overlaid = ShellOverlaidIcon(inner.Selected()->ImageIndex, cxShellOverlayLink).pixmap(16, 16).toImage();
    EXPECT_NE(plain, overlaid);
}

}  // namespace

namespace {

// With IncrementalSearch, typing completes from the popup tree's nodes as they are shown (the
// first level before the popup was ever opened, deeper ones once opened) and Enter makes the
// folder completed the value; without it, the typed text stays as typed (and names nothing).
TEST_F(ShellComboBoxTest, IncrementalSearchCompletesFromThePopupTreesNodes)
{
    const struct {
        bool search;
        const char* opened;  // a folder opened in the popup tree first, or none
        const char* typed;
        const char* shown;
        const char* stored;
        bool rootClosed = false;  // the first level closed in the popup tree before
        const char* closed = nullptr;  // a folder closed in the popup tree first, or none
    } cases[] = {
        {false, nullptr, "do", "do", "<null>"},
        {true, nullptr, "do", "docs", "docs"},
        {true, nullptr, "ol", "ol", "<null>"},  // "old" is not shown: its level is closed
        {true, "data/docs", "ol", "old", "docs/old"},
        {true, nullptr, "ol", "ol", "<null>", false, "data/docs"},  // closed again: offered no more
        {true, nullptr, "do", "docs", "docs", true},  // the first level is offered all the same
        {true, nullptr, "da", "data", ""},  // the root itself is offered too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.opened ? " opened" : ""));
        combo->SetEditValue(platform::Variant());
        ASSERT_TRUE(shelltest::SettleAll());
        combo->Properties().SetIncrementalSearch(c.search);
        TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
        if (c.opened) tree.SetExpanded(tree.FindNodeByPidl(Pidl(c.opened)), true);
        if (c.closed) tree.SetExpanded(tree.FindNodeByPidl(Pidl(c.closed)), false);
        if (c.rootClosed) tree.SetExpanded(tree.RootNode(), false);
        ASSERT_TRUE(shelltest::SettleAll());
        Focus();
        Line()->selectAll();
        QTest::keyClicks(Line(), QString::fromUtf8(c.typed));
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(Line()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(Line()->selectedText(), QString::fromUtf8(c.shown).mid(int(std::strlen(c.typed))));
        QTest::keyClick(Line(), Qt::Key_Return);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(combo->EditSession().UnroutedChanges(), 0);
}

// With IncrementalSearch, Down with the popup closed steps from the completed name to another of
// the popup tree's folders, wholly selected so the next letter typed replaces it; Up steps back,
// to the first of them (the root) too.
TEST_F(ShellComboBoxTest, DownStepsToAnotherSearchNodeSelectingItsName)
{
    combo->Properties().SetIncrementalSearch(true);
    combo->SetEditValue(platform::Variant());
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Line()->selectAll();
    QTest::keyClicks(Line(), QStringLiteral("d"));
    ASSERT_TRUE(shelltest::SettleAll());
    const QString completed = Line()->text();
    ASSERT_TRUE(completed.startsWith(u'd')) << completed.toStdString();
    Line()->deselect();
    QTest::keyClick(Line(), Qt::Key_Down);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_NE(Line()->text(), completed);
    EXPECT_FALSE(Line()->text().isEmpty());
    EXPECT_EQ(Line()->selectedText(), Line()->text());
    QTest::keyClick(Line(), Qt::Key_Up);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), completed);
    EXPECT_EQ(Line()->selectedText(), completed);
}

// A folder opened in the popup stays open when the popup opens again and when a setting of the
// look changes; only the folders shown (files, hidden ones) changing lists the tree anew.
TEST_F(ShellComboBoxTest, FoldersOpenedInThePopupStayOpenAcrossOpeningsAndSettings)
{
    const struct {
        const char* label;
        std::function<void()> act;
    } ways[] = {
        {"opened again", [this] { Open(); }},
        {"ShowFullPath", [this] { combo->Properties().SetShowFullPath(TcxShellComboBoxShowFullPath::sfpAlways); }},
        {"IncrementalSearch", [this] { combo->Properties().SetIncrementalSearch(true); }},
        {"ReadOnly", [this] { combo->Properties().SetReadOnly(true); }},
    };
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    const auto docsOpen = [&] {
        const TcxShellTreeNode* docs = tree.FindNodeByPidl(Pidl("data/docs"));
        return docs && tree.IsExpanded(docs);
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        Focus();
        Open();
        ASSERT_TRUE(PopupRow("data/docs").isValid());
        QTest::keyClick(PopupView(), Qt::Key_Right);
        ASSERT_TRUE(shelltest::SettleAll());
        ASSERT_TRUE(docsOpen());
        QTest::keyClick(PopupView(), Qt::Key_Escape);
        WaitClosed();
        way.act();
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_TRUE(docsOpen());
        if (combo->IsPopupOpen()) {
            QTest::keyClick(PopupView(), Qt::Key_Escape);
            WaitClosed();
        }
        EXPECT_EQ(StoredText(), "music");
    }
}

// A name completed from the popup tree's nodes before the box became read-only is no folder
// taken: Enter leaves the value as it was, validated or not.
TEST_F(ShellComboBoxTest, ANameCompletedBeforeTheBoxBecameReadOnlyIsNotTaken)
{
    combo->Properties().SetIncrementalSearch(true);
    for (const bool validate : {true, false}) {
        SCOPED_TRACE(validate ? "validated on Enter" : "not validated on Enter");
        combo->Properties().SetReadOnly(false);
        combo->Properties().SetValidateOnEnter(validate);
        combo->SetEditValue(platform::Variant(QStringLiteral("music")));
        ASSERT_TRUE(shelltest::SettleAll());
        Focus();
        Line()->selectAll();
        QTest::keyClicks(Line(), QStringLiteral("do"));
        ASSERT_TRUE(shelltest::SettleAll());
        ASSERT_EQ(Line()->text(), "docs");
        combo->Properties().SetReadOnly(true);
        QTest::keyClick(Line(), Qt::Key_Return);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), "music");
        EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/music")));
    }
}

// A value the program set as a number names the folder of that name; the same folder taken from
// the popup is stored as text, as every chosen folder is.
TEST_F(ShellComboBoxTest, AFolderTakenOverANumberValueIsStoredAsText)
{
    home.MakeFolder("data/5");
    combo->SetEditValue(platform::Variant(5));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/5")));
    Focus();
    Open();
    ASSERT_TRUE(PopupRow("data/5").isValid());
    QTest::keyClick(PopupView(), Qt::Key_Return);
    WaitClosed();
    EXPECT_TRUE(platform::VarIsStr(combo->EditValue()));
    EXPECT_EQ(StoredText(), "5");
}

// A read-only box steps to no other folder by the keys, searching or not.
TEST_F(ShellComboBoxTest, DownInAReadOnlyBoxTakesNoOtherFolder)
{
    combo->Properties().SetIncrementalSearch(true);
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    combo->Properties().SetReadOnly(true);
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(Line(), key);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), "music");
        EXPECT_EQ(Line()->text(), "music");
    }
}

// A name the popup tree shows resolves to its node when it is no path under the root.
TEST_F(ShellComboBoxTest, ANameShownInThePopupTreeResolvesToItsNode)
{
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    tree.SetExpanded(tree.RootNode(), true);
    ASSERT_TRUE(shelltest::SettleAll());
    tree.SetExpanded(tree.FindNodeByPidl(Pidl("data/docs")), true);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(combo->ResolveDisplayText(QStringLiteral("old")), Pidl("data/docs/old")));
    EXPECT_TRUE(SamePidl(combo->ResolveDisplayText(QStringLiteral("OLD")), Pidl("data/docs/old")));
    EXPECT_TRUE(combo->ResolveDisplayText(QStringLiteral("older")).IsNil());
    // Closed again, the folder's children are not shown: their names name nothing.
    tree.SetExpanded(tree.FindNodeByPidl(Pidl("data/docs")), false);
    EXPECT_TRUE(combo->ResolveDisplayText(QStringLiteral("old")).IsNil());
    tree.SetExpanded(tree.FindNodeByPidl(Pidl("data/docs")), true);
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Line()->selectAll();
    QTest::keyClicks(Line(), QStringLiteral("old"));
    ASSERT_TRUE(shelltest::SettleAll());
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "docs/old");
}

// Two folders of one name: the one selected in the popup tree is the one the name resolves to.
TEST_F(ShellComboBoxTest, ANameOfTwoFoldersResolvesToTheSelectedOne)
{
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    ASSERT_NO_FATAL_FAILURE(ShowTwoFoldersOfOneName());
    for (const char* folder : {"data/docs/old", "data/music/old"}) {
        SCOPED_TRACE(folder);
        tree.NavigateToPidl(Pidl(folder));
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_TRUE(SamePidl(combo->ResolveDisplayText(QStringLiteral("old")), Pidl(folder)));
    }
}

// A typed name shown by two nodes in the popup tree that differ in letter case only resolves to the
// node of the exact name, wherever the other one stands.
TEST_F(ShellComboBoxTest, ATypedNodeNameTakesTheExactLetterCaseFirst)
{
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    ASSERT_NO_FATAL_FAILURE(ShowTwoFoldersOfOneName("Old"));
    tree.Select(tree.RootNode());
    Focus();
    for (const char* typed : {"Old", "old"}) {
        SCOPED_TRACE(typed);
        Line()->selectAll();
        QTest::keyClicks(Line(), QString::fromUtf8(typed));
        QTest::keyClick(Line(), Qt::Key_Return);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), QString::fromUtf8(typed) == "Old" ? "music/Old" : "docs/old");
    }
}

// Without validation on Enter, Enter takes the folder the typing completed from (the item it
// completed from chosen again): of two folders of one name the completed one, not the selected.
TEST_F(ShellComboBoxTest, EnterWithoutValidationTakesTheFolderTheTypingCompletedFrom)
{
    combo->Properties().SetIncrementalSearch(true);
    combo->Properties().SetValidateOnEnter(false);
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    ASSERT_NO_FATAL_FAILURE(ShowTwoFoldersOfOneName());
    tree.NavigateToPidl(Pidl("data/music/old"));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    Line()->selectAll();
    QTest::keyClicks(Line(), QStringLiteral("ol"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), "old");
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "docs/old");
    EXPECT_EQ(Line()->selectedText(), "old");
}

// Assigning copies every setting of the shell combo box, its root and its folder filter.
TEST_F(ShellComboBoxTest, AssigningPropertiesCopiesEveryShellSetting)
{
    TcxShellComboBoxProperties source(nullptr);
    EXPECT_FALSE(source.IncrementalSearch());  // off until asked for
    source.SetFastSearch(true);
    source.SetIncrementalSearch(true);
    source.SetShowFullPath(TcxShellComboBoxShowFullPath::sfpAlways);
    source.SetStoreRelativePath(false);
    source.SetTreeViewOptions(tvoShowLines | tvoRightClickSelect);
    source.SetViewOptions(scvoShowFiles | scvoShowHidden);
    source.Root().SetCustomPath(home.File("data/docs"));
    ASSERT_TRUE(shelltest::SettleAll());
    source.Root().SetBrowseFolder(bfCustomPath);
    ASSERT_TRUE(shelltest::SettleAll());
    source.OnAddFolder = [](platform::TObject*, const TcxShellFolder&, bool&) {};
    TcxShellComboBoxProperties copy(nullptr);
    copy.Assign(&source);
    EXPECT_TRUE(copy.FastSearch());
    EXPECT_TRUE(copy.IncrementalSearch());
    EXPECT_EQ(copy.ShowFullPath(), TcxShellComboBoxShowFullPath::sfpAlways);
    EXPECT_FALSE(copy.StoreRelativePath());
    EXPECT_EQ(copy.TreeViewOptions(), tvoShowLines | tvoRightClickSelect);
    EXPECT_EQ(copy.ViewOptions(), scvoShowFiles | scvoShowHidden);
    EXPECT_EQ(copy.Root().BrowseFolder(), bfCustomPath);
    EXPECT_EQ(copy.Root().CustomPath(), home.File("data/docs"));
    EXPECT_TRUE(copy.OnAddFolder);
    // Properties of a plain popup edit give only what they share; the shell settings stay.
    TcxPopupEditProperties plain(nullptr);
    plain.SetReadOnly(true);
    copy.Assign(&plain);
    EXPECT_TRUE(copy.ReadOnly());
    EXPECT_TRUE(copy.FastSearch());
    EXPECT_EQ(copy.Root().CustomPath(), home.File("data/docs"));
}

// A repository item of shell combo box properties, shared by the boxes that use it.
class ShellItem : public TcxEditRepositoryItem {
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxShellComboBoxProperties::StaticClass(); }
};

// The popup tree lists the folders both filters let through: the edit's own first, then its
// repository item's, which hears only of what the edit's own let through.
TEST_F(ShellComboBoxTest, ThePopupTreeListsWhatTheEditsAndTheRepositoryItemsFiltersLetThrough)
{
    const auto name = [](const TcxShellFolder& folder) {
        return QFileInfo(PidlToFileSystemPath(folder.AbsoluteIdList())).fileName();
    };
    QStringList itemAsked;
    ShellItem item;
    item.Properties().Assign(&combo->Properties());
    static_cast<TcxShellComboBoxProperties&>(item.Properties()).OnAddFolder =
        [&](platform::TObject*, const TcxShellFolder& folder, bool& canAdd) {
            itemAsked << name(folder);
            canAdd = name(folder) != "music";
        };
    combo->Properties().OnAddFolder = [&](platform::TObject*, const TcxShellFolder& folder, bool& canAdd) {
        canAdd = name(folder) != "docs";
    };
    combo->SetRepositoryItem(&item);
    Focus();
    Open();
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    const TcxShellTreeNode* root = tree.RootNode();
    ASSERT_NE(root, nullptr);
    QStringList shown;
    for (int i = 0; i < root->ChildCount(); ++i) shown << root->Child(i)->Text;
    EXPECT_EQ(shown, QStringList({"Music"}));
    EXPECT_TRUE(itemAsked.contains("music"));
    EXPECT_FALSE(itemAsked.contains("docs"));
    QTest::keyClick(PopupView(), Qt::Key_Escape);
    WaitClosed();
    combo->SetRepositoryItem(nullptr);
}

// Boxes sharing a repository item hear of each change of its settings, in either order; the box
// dropped down still shows its own tree, takes the folder clicked there and leaves the other box's
// value alone, whether the settings change as the popup opens or while it is open.
TEST_F(ShellComboBoxTest, BoxesSharingAnItemEachChooseInTheirOwnTree)
{
    ShellItem item;
    auto& shared = static_cast<TcxShellComboBoxProperties&>(item.Properties());
    shared.Assign(&combo->Properties());
    auto* other = platform::CreateHeld<TcxShellComboBox>(form.get());
    other->SetBounds(10, 300, 240, 24);
    const auto released = qScopeGuard([&] {
        shared.OnInitPopup = nullptr;
        combo->SetRepositoryItem(nullptr);
        other->SetRepositoryItem(nullptr);
    });
    const auto change = [&shared] { shared.SetTreeViewOptions(shared.TreeViewOptions() ^ tvoHotTrack); };
    for (const bool otherFirst : {false, true}) {
        SCOPED_TRACE(otherFirst ? "the other box took the item first" : "the box took the item first");
        combo->SetRepositoryItem(nullptr);
        other->SetRepositoryItem(nullptr);
        for (TcxShellComboBox* box : otherFirst ? std::array{other, combo} : std::array{combo, other})
            box->SetRepositoryItem(&item);
        for (const bool whileOpen : {false, true}) {
            SCOPED_TRACE(whileOpen ? "changed while open" : "changed as it opens");
            other->SetEditValue(platform::Variant(QStringLiteral("docs/old")));
            combo->SetEditValue(platform::Variant(QStringLiteral("music")));
            ASSERT_TRUE(shelltest::SettleAll());
            shared.OnInitPopup = nullptr;
            if (!whileOpen) shared.OnInitPopup = [&change](platform::TObject*) { change(); };
            Focus();
            Open();
            if (whileOpen) change();
            ASSERT_TRUE(shelltest::SettleAll());
            // The user clicks "docs" in the tree the popup shows.
            const TcxShellComboBox* shown = nullptr;
            for (const TcxShellComboBox* box : {combo, other})
                if (box->PopupTree()->isVisible()) shown = box;
            ASSERT_EQ(shown, combo) << "the popup shows the other box's tree";
            const QModelIndex row = PopupRowOf(*shown, "data/docs");
            ASSERT_TRUE(row.isValid());
            QTreeView* view = shown->PopupTree()->InnerTreeView().View();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
            ASSERT_TRUE(shelltest::SettleAll());
            WaitClosed();
            EXPECT_EQ(StoredText(), "docs");
            EXPECT_EQ(other->EditValue().ToString(), "docs/old");
            EXPECT_TRUE(SamePidl(other->CurrentPidl(), Pidl("data/docs/old")));
        }
    }
}

// A repository item's root taken anew shows the box's relative value under the new root at once.
TEST_F(ShellComboBoxTest, ARepositoryItemsNewRootShowsTheValueUnderIt)
{
    home.MakeFolder("database/music");
    ShellItem item;
    auto& shared = static_cast<TcxShellComboBoxProperties&>(item.Properties());
    shared.Assign(&combo->Properties());
    shared.SetShowFullPath(TcxShellComboBoxShowFullPath::sfpAlways);
    combo->SetRepositoryItem(&item);
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    ASSERT_EQ(Line()->text(), home.File("data/music"));
    shared.Root().SetCustomPath(home.File("database"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "music");
    EXPECT_EQ(Line()->text(), home.File("database/music"));
    combo->SetRepositoryItem(nullptr);
}

// ---- stored forms ----------------------------------------------------------------------------

class ShellComboPropertiesHolder : public platform::TComponent {
    PLATFORM_CLASS(ShellComboPropertiesHolder, platform::TComponent)
public:
    TcxShellComboBoxProperties Properties{nullptr};
    void DefineProperties(platform::TFiler& filer) override { filer.DefinePersistent("Properties", &Properties); }
};

// Settings off their defaults are stored under the names of their flags, which other stored forms
// use too, and come back; those at their defaults are not stored.
TEST(ShellComboBoxStreamingTest, SettingsAreStoredByTheirNamesOnlyOffTheirDefaults)
{
    ShellComboPropertiesHolder defaults;
    const QByteArray plain = shelltest::StoredForm(defaults);
    // The box's own defaults too, which differ from those of other popup edits.
    for (const char* name : {"StoreRelativePath", "TreeViewOptions", "ViewOptions", "FastSearch", "ShowFullPath",
                             "ImmediateDropDown", "IncrementalSearch", "PopupAutoSize"})
        EXPECT_FALSE(plain.contains(name)) << name;

    ShellComboPropertiesHolder holder;
    holder.Properties.SetStoreRelativePath(false);
    holder.Properties.SetTreeViewOptions(tvoShowRoot | tvoShowButtons);
    holder.Properties.SetViewOptions(scvoShowHidden);
    holder.Properties.SetIncrementalSearch(true);
    holder.Properties.Root().SetBrowseFolder(bfDrives);
    const QByteArray stored = shelltest::StoredForm(holder);
    for (const char* name : {"tvoShowRoot", "tvoShowButtons", "scvoShowHidden"}) EXPECT_TRUE(stored.contains(name)) << name;
    for (const char* name : {"tvoShowLines", "tvoShowInfoTips", "scvoShowFiles"}) EXPECT_FALSE(stored.contains(name)) << name;

    ShellComboPropertiesHolder copy;
    platform::TMemoryStream stream(stored);
    platform::TReader(stream).ReadComponent(copy);
    EXPECT_FALSE(copy.Properties.StoreRelativePath());
    EXPECT_EQ(copy.Properties.TreeViewOptions(), tvoShowRoot | tvoShowButtons);
    EXPECT_EQ(copy.Properties.ViewOptions(), scvoShowHidden);
    EXPECT_TRUE(copy.Properties.IncrementalSearch());
    EXPECT_EQ(copy.Properties.Root().BrowseFolder(), bfDrives);
    EXPECT_FALSE(copy.Properties.ImmediateDropDown());
    EXPECT_FALSE(copy.Properties.PopupAutoSize());
}

// Each shell setting, changed by the program, tells the owner of the properties (the box or a
// repository item's users) once, so that they show the change.
TEST(ShellComboBoxUnit, EachChangedShellSettingTellsTheOwnerOnce)
{
    TcxShellComboBoxProperties p(nullptr);
    using P = TcxShellComboBoxProperties;
    const bool fast = !p.FastSearch(), relative = !p.StoreRelativePath();
    const TcxPopupShellTreeViewOptions treeOptions = p.TreeViewOptions() ^ tvoShowRoot;
    const TcxShellComboBoxViewOptions viewOptions = p.ViewOptions() ^ scvoShowHidden;
    edittest::ExpectEachChangedSettingTellsOnce<P>(p, {
        {"FastSearch", [fast](P& q) { q.SetFastSearch(fast); }},
        {"ShowFullPath", [](P& q) { q.SetShowFullPath(TcxShellComboBoxShowFullPath::sfpAlways); }},
        {"StoreRelativePath", [relative](P& q) { q.SetStoreRelativePath(relative); }},
        {"TreeViewOptions", [treeOptions](P& q) { q.SetTreeViewOptions(treeOptions); }},
        {"ViewOptions", [viewOptions](P& q) { q.SetViewOptions(viewOptions); }},
    });
}

// The unit registers the editor with its filter helper, whose filter field is a shell combo box,
// and takes both out again.
TEST(ShellComboBoxUnit, RegistersTheEditorWithItsFilterHelperUntilFinalization)
{
    edittest::EditUnits units;
    const TcxCustomEditPropertiesClass properties = TcxShellComboBoxProperties::StaticClass();
    {
        platform::TUnitInitList unit({cxShellComboBoxUnit()});
        unit.InitializeAll();
        const TcxCustomFilterEditHelperClass helper = FilterEditsControllerInstance().FindHelper(properties);
        EXPECT_EQ(helper, TcxFilterShellComboBoxHelper::StaticClass());
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->EditClassForFilter(), TcxShellComboBox::StaticClass());
        EXPECT_TRUE(helper->KeepsButtons());
        // A host makes its editor from the registered properties: a shell combo box.
        EXPECT_EQ(properties->EditClass(), TcxShellComboBox::StaticClass());
        ASSERT_GE(EditPropertiesClassRegistry().IndexOfClass(properties), 0);
        EXPECT_EQ(EditPropertiesClassRegistry().GetDescription(EditPropertiesClassRegistry().IndexOfClass(properties)), "ShellComboBox");
    }
    EXPECT_TRUE(!FilterEditsControllerIfAny() || !FilterEditsControllerIfAny()->FindHelper(properties));
    EXPECT_LT(EditPropertiesClassRegistry().IndexOfClass(properties), 0);
}

}  // namespace

namespace {

// The folder's icon shows left of its name; with FastSearch the box asks the namespace for nothing
// and has no icon, also for a folder chosen in the popup. A box that paints its name itself (no
// cursor) keeps the icon's room then: only a host's cell paints from the left border.
TEST_F(ShellComboBoxTest, AChosenFolderShowsItsIconUnlessFastSearch)
{
    int lineLeft[2] = {};  // of the inner edit, with icons and with FastSearch
    QImage paintedName[2];  // right of the icon's room, without a cursor
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "FastSearch" : "icons");
        combo->Properties().SetFastSearch(fast);
        combo->SetEditValue(platform::Variant(QStringLiteral("music")));
        ASSERT_TRUE(shelltest::SettleAll());
        Focus();
        Open();
        const QModelIndex row = PopupRow("data/docs");
        ASSERT_TRUE(row.isValid());
        QTest::keyClick(PopupView(), Qt::Key_Return);
        WaitClosed();
        ASSERT_EQ(StoredText(), "docs");
        EXPECT_EQ(combo->FolderIconIndex() >= 0, !fast) << combo->FolderIconIndex();
        lineLeft[fast] = combo->InnerLineEdit()->Left();
        combo->Properties().SetHideCursor(true);
        combo->Repaint();
        const QImage box = combo->grab().toImage();
        const int nameLeft = combo->EditViewInfo().ClientRect.Left + TcxShellComboBoxViewData::kIconExtent;
        paintedName[fast] = box.copy(nameLeft, 0, box.width() - nameLeft, box.height());
        combo->Properties().SetHideCursor(false);
    }
    // The typed text starts right of the icon, where there is one.
    EXPECT_EQ(lineLeft[false], lineLeft[true] + TcxShellComboBoxViewData::kIconExtent);
    // The painted name stays where it was.
    EXPECT_TRUE(paintedName[true] == paintedName[false]) << "the painted name moved";
}

// A new root of the box takes its linked list and tree along: they show the box's folder when it
// lies under the new root (a folder stored by its full path), else the new root itself.
TEST_F(ShellComboBoxTest, ANewRootShowsTheBoxsFolderInTheLinkedViewsWhenItLiesUnderIt)
{
    const struct {
        const char* folder;  // the box's folder, stored by its full path, or none
        const char* root;    // the new root
        const char* shown;   // in the list and the tree afterwards
    } cases[] = {
        {"data/docs/old", "data/docs", "data/docs/old"},
        {"data/docs/old", "database", "database"},
        {nullptr, "data/docs", "data/docs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder ? c.folder : "root") + " under " + c.root);
        TearDown();
        SetUp();
        const auto [list, tree] = LinkViews();
        combo->Properties().SetStoreRelativePath(false);
        if (c.folder) combo->SetEditValue(platform::Variant(home.File(c.folder)));
        ASSERT_TRUE(shelltest::SettleAll());
        combo->Properties().Root().SetCustomPath(home.File(c.root));
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_TRUE(SamePidl(list->CurrentFolderPidl(), Pidl(c.shown)))
            << PidlToPathText(list->CurrentFolderPidl(), true).toStdString();
        TcxInnerShellTreeView& inner = tree->InnerTreeView();
        EXPECT_TRUE(SamePidl(inner.NodeFolderPidl(inner.Selected() ? inner.Selected() : inner.RootNode()), Pidl(c.shown)));
    }
}

// A host (a grid cell) paints the box's properties with a value: the folder's name after its icon,
// a text that names no folder as it is; with FastSearch the last level of the text alone, from the
// left border, and the root's name for no text.
TEST_F(ShellComboBoxTest, AHostPaintsAValueWithTheFoldersIconAndName)
{
    const struct {
        bool fast;
        const char* value;  // nullptr: no value
        const char* text;
        bool icon;
        int overlay = -1;
    } cases[] = {
        {false, "docs/old", "old", true},
        {false, "shortcut", "shortcut", true, cxShellOverlayLink},
        {false, "nothing/here", "nothing/here", false},
        {true, "docs/old", "old", false},
        {true, "", "data", false},
        {false, nullptr, "", false},
        {true, nullptr, "", false},
    };
    ASSERT_TRUE(QFile::link(home.File("data/docs"), home.File("data/shortcut")));  // shown with the link overlay
    TcxShellComboBoxProperties& p = combo->Properties();
    const TRect bounds{0, 0, 200, 22};
    int plainTextLeft = -1, iconLeft = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value ? c.value : "<no value>") + (c.fast ? " fast" : ""));
        p.SetFastSearch(c.fast);
        const platform::Variant value = c.value ? platform::Variant(QString::fromUtf8(c.value)) : platform::Variant();
        QString text;
        p.DisplayTextOfValue(value, text, false);
        EXPECT_EQ(text, QString::fromUtf8(c.text));

        QImage cell(bounds.Width(), bounds.Height(), QImage::Format_RGB32);
        cell.fill(Qt::white);
        platform::TCanvas canvas(&cell);
        TcxCanvas cx(&canvas);
        std::unique_ptr<TcxCustomEditViewData> data = p.CreateViewData(&combo->EditStyle(), false);
        std::unique_ptr<platform::TObject> made = p.ClassType()->ViewInfoClass()->Create();
        std::unique_ptr<TcxShellComboBoxViewInfo> info(static_cast<TcxShellComboBoxViewInfo*>(made.release()));
        data->PrepareViewInfoValue(value, *info);
        data->Calculate(cx, bounds, {-1, -1}, 0, 0, *info, false);
        info->PaintTo(cx);
        EXPECT_EQ(info->Text, QString::fromUtf8(c.text));
        EXPECT_EQ(info->FolderIconIndex >= 0, c.icon);
        EXPECT_EQ(info->FolderIconOverlay, c.overlay);
        const auto uniform = [](const QImage& area) {
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    if (area.pixel(x, y) != area.pixel(0, 0)) return false;
            return true;
        };
        // The name is painted with or without an icon beside it.
        const TRect& textRect = info->TextRect;
        EXPECT_EQ(uniform(cell.copy(textRect.Left, textRect.Top, textRect.Width(), textRect.Height())), *c.text == 0);
        if (c.icon) iconLeft = info->FolderIconOrigin.X;
        if (!c.fast) {
            // The icon's square holds the icon's pixels, or one colour where no icon is.
            const QImage square = cell.copy(info->FolderIconOrigin.X, info->FolderIconOrigin.Y,
                                            TcxShellComboBoxViewData::kIconSize, TcxShellComboBoxViewData::kIconSize);
            EXPECT_EQ(uniform(square), !c.icon);
            if (c.icon) {
                // The whole icon, at its own size.
                QImage icon(square.size(), QImage::Format_RGB32);
                icon.fill(Qt::white);
                QPainter(&icon).drawPixmap(0, 0, ShellOverlaidIcon(info->FolderIconIndex, info->FolderIconOverlay)
                                                     .pixmap(TcxShellComboBoxViewData::kIconSize));
                int unlike = 0;
                for (int y = 0; y < square.height(); ++y)
                    for (int x = 0; x < square.width(); ++x) {
                        const QColor a = square.pixelColor(x, y), b = icon.pixelColor(x, y);
                        if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24) ++unlike;
                    }
                EXPECT_EQ(unlike, 0);
            }
        }
        if (c.icon) {
            // The icon stands level with the text, in a tall cell too.
            std::unique_ptr<platform::TObject> tallMade = p.ClassType()->ViewInfoClass()->Create();
            auto* tall = static_cast<TcxShellComboBoxViewInfo*>(tallMade.get());
            data->PrepareViewInfoValue(value, *tall);
            data->Calculate(cx, TRect{0, 0, 200, 60}, {-1, -1}, 0, 0, *tall, false);
            for (const TcxShellComboBoxViewInfo* shown : {info.get(), tall}) {
                const int iconMiddle = shown->FolderIconOrigin.Y + TcxShellComboBoxViewData::kIconSize / 2;
                EXPECT_LE(std::abs(iconMiddle - (shown->TextRect.Top + shown->TextRect.Bottom) / 2), 1);
            }
            // A host that places the cell elsewhere paints the same icon there.
            std::unique_ptr<platform::TObject> other = p.ClassType()->ViewInfoClass()->Create();
            auto* moved = static_cast<TcxShellComboBoxViewInfo*>(other.get());
            moved->CopyFrom(*info);
            moved->MoveBy(7, 5);
            QImage larger(bounds.Width() + 7, bounds.Height() + 5, QImage::Format_RGB32);
            larger.fill(Qt::white);
            platform::TCanvas largerCanvas(&larger);
            TcxCanvas largerCx(&largerCanvas);
            moved->PaintTo(largerCx);
            const QPoint at(info->FolderIconOrigin.X, info->FolderIconOrigin.Y);
            constexpr int size = TcxShellComboBoxViewData::kIconSize;
            // The same picture (the background behind the icon's soft edge may differ a shade).
            int unlike = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QColor a = larger.pixelColor(at.x() + 7 + x, at.y() + 5 + y), b = cell.pixelColor(at.x() + x, at.y() + y);
                    if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24) ++unlike;
                }
            EXPECT_EQ(unlike, 0);
        }
        if (!c.fast && !c.icon) plainTextLeft = info->TextRect.Left;
        if (c.fast) {
            ASSERT_GE(plainTextLeft, 0);
            // No room is kept for an icon that is not shown.
            EXPECT_EQ(info->TextRect.Left, plainTextLeft - TcxShellComboBoxViewData::kIconExtent);
            // The icon of another cell stands a pixel in from where this text begins.
            EXPECT_EQ(iconLeft, info->TextRect.Left + 1);
        }
    }
}

// Each of the popup tree's options and the popup's sizeable frame reach the popup: set alone, only
// its own setting is on; cleared alone, only its own is off.
TEST_F(ShellComboBoxTest, EachPopupSettingReachesThePopup)
{
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    const struct {
        TcxPopupShellTreeViewOptions option;
        const char* name;
    } options[] = {{tvoContextMenus, "ContextMenus"},   {tvoHotTrack, "HotTrack"}, {tvoShowButtons, "ShowButtons"},
                   {tvoShowInfoTips, "ShowInfoTips"},   {tvoShowLines, "ShowLines"}, {tvoShowRoot, "ShowRoot"},
                   {tvoShowToolTip, "ShowToolTip"},     {tvoRightClickSelect, "RightClickSelect"}};
    const auto shown = [&] {
        return std::vector<bool>{tree.TreeOptions().ContextMenus(), tree.HotTrack(), tree.ShowButtons(),
                                 tree.ShowInfoTips(), tree.ShowLines(), tree.ShowRoot(),
                                 tree.TreeOptions().ShowToolTip(), combo->PopupTree()->RightClickSelect()};
    };
    TcxPopupShellTreeViewOptions all = 0;
    for (const auto& o : options) all |= o.option;
    for (std::size_t i = 0; i < std::size(options); ++i) {
        SCOPED_TRACE(options[i].name);
        std::vector<bool> alone(std::size(options), false);
        alone[i] = true;
        combo->Properties().SetTreeViewOptions(options[i].option);
        EXPECT_EQ(shown(), alone);
        std::vector<bool> allBut(std::size(options), true);
        allBut[i] = false;
        combo->Properties().SetTreeViewOptions(all & ~options[i].option);
        EXPECT_EQ(shown(), allBut);
    }
    for (const bool sizeable : {false, true}) {
        SCOPED_TRACE(sizeable ? "sizeable" : "fixed");
        combo->Properties().SetDropDownSizeable(sizeable);  // the box's own name for it
        EXPECT_EQ(combo->Properties().PopupSizeable(), sizeable);
        Focus();
        Open();
        EXPECT_EQ(combo->PopupWindow()->Sizeable(), sizeable);
        QTest::keyClick(PopupView(), Qt::Key_Escape);
        WaitClosed();
    }
}

// A view another box took over stays that box's when the first box lets its views go.
TEST_F(ShellComboBoxTest, LettingGoOfAViewAnotherBoxTookKeepsThatBoxsLink)
{
    const auto [list, tree] = LinkViews();
    auto* other = platform::CreateHeld<TcxShellComboBox>(form.get());
    other->SetBounds(10, 250, 200, 21);
    other->SetShellListView(list);
    other->SetShellTreeView(tree);
    ASSERT_EQ(list->InnerListView().ComboBoxLink(), other);
    ASSERT_EQ(tree->InnerTreeView().ComboBoxLink(), other);
    combo->SetShellListView(nullptr);
    combo->SetShellTreeView(nullptr);
    EXPECT_EQ(list->InnerListView().ComboBoxLink(), other);
    EXPECT_EQ(tree->InnerTreeView().ComboBoxLink(), other);
}

// A view the box is no longer linked to goes its own way: its folder changes the box no more.
TEST_F(ShellComboBoxTest, AViewUnlinkedNoLongerMovesTheBox)
{
    const auto [list, tree] = LinkViews();
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetShellListView(nullptr);
    combo->SetShellTreeView(nullptr);
    EXPECT_EQ(list->InnerListView().ComboBoxLink(), nullptr);
    EXPECT_EQ(tree->InnerTreeView().ComboBoxLink(), nullptr);
    combo->SetEditValue(platform::Variant(QStringLiteral("music")));
    ASSERT_TRUE(shelltest::SettleAll());
    list->SetAbsolutePidl(Pidl("data/docs"));
    tree->SetAbsolutePidl(Pidl("data/docs/old"));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), "music");
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/music")));
}

// A host sizing a cell for a value keeps room for the folder's icon, however small the font.
TEST_F(ShellComboBoxTest, AHostSizesACellTallEnoughForTheIcon)
{
    combo->EditStyle().Font().SetSize(3);
    QImage image(10, 10, QImage::Format_RGB32);
    platform::TCanvas canvas(&image);
    TcxCanvas cx(&canvas);
    std::unique_ptr<TcxCustomEditViewData> data = combo->Properties().CreateViewData(&combo->EditStyle(), false);
    const TSize size = data->ContentSizeForValue(cx, platform::Variant(QStringLiteral("docs")), {});
    EXPECT_GE(size.cy, int(TcxShellComboBoxViewData::kIconSize));
}

// A hidden folder's name stands for it only while the box shows hidden folders, and the popup
// tree lists it only then; files likewise.
TEST_F(ShellComboBoxTest, AHiddenFolderOrAFileIsFoundOnlyWhileTheyAreShown)
{
    home.MakeFolder("data/.secret");
    TcxInnerShellTreeView& tree = combo->PopupTree()->InnerTreeView();
    const struct {
        const char* typed;
        TcxShellComboBoxViewOptions option;
    } cases[] = {{".secret", scvoShowHidden}, {"readme.txt", scvoShowFiles}};
    for (const auto& c : cases)
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (shown ? " shown" : " not shown"));
            combo->Properties().SetViewOptions(shown ? c.option : 0);
            combo->SetEditValue(platform::Variant(QString::fromUtf8(c.typed)));
            ASSERT_TRUE(shelltest::SettleAll());
            EXPECT_EQ(SamePidl(combo->CurrentPidl(), Pidl(QStringLiteral("data/") + c.typed)), shown);
            tree.SetExpanded(tree.RootNode(), true);
            ASSERT_TRUE(shelltest::SettleAll());
            EXPECT_EQ(tree.FindNodeByPidl(Pidl(QStringLiteral("data/") + c.typed)) != nullptr, shown) << "in the popup tree";
        }
}

// A box made without a value shows its root, the desktop, at once.
TEST_F(ShellComboBoxTest, ANewBoxWithoutAValueShowsItsRoot)
{
    auto* fresh = platform::CreateHeld<TcxShellComboBox>(form.get());
    fresh->SetBounds(10, 200, 240, 24);
    EXPECT_TRUE(fresh->Properties().Root().IsValid());
    EXPECT_TRUE(fresh->CurrentPidl().IsEmpty() && !fresh->CurrentPidl().IsNil());
    EXPECT_EQ(dropdowntest::DropDownLine(*fresh)->text(), LoadLocalizedString(cxSShellDesktop));
}

// Under the file system's root "/" a folder is stored relative to it, without the leading
// separator, and read back to itself.
TEST_F(ShellComboBoxTest, AFolderUnderTheFileSystemRootIsStoredRelativeToIt)
{
    combo->Properties().Root().SetCustomPath(QStringLiteral("/"));
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetEditValueFromPidl(Pidl("data/docs"), QString());
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(StoredText(), home.File("data/docs").mid(1));
    combo->SetEditValue(platform::Variant(QString()));
    ASSERT_TRUE(shelltest::SettleAll());
    combo->SetEditValue(platform::Variant(home.File("data/docs").mid(1)));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/docs")));
}

// The name shown for the box's folder stands for that folder when typed again, also where it is
// no path under the root ("old" of "docs/old").
// The folder's full path typed is the same folder, shown again by its name.
TEST_F(ShellComboBoxTest, RetypingTheShownNameKeepsTheFolder)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("docs/old")));
    ASSERT_TRUE(shelltest::SettleAll());
    Focus();
    ASSERT_EQ(Line()->text(), "old");
    for (const QString& typed : {QStringLiteral("old"), home.File("data/docs/old")}) {
        SCOPED_TRACE(typed.toStdString());
        Line()->selectAll();
        QTest::keyClicks(Line(), typed);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_NO_THROW(combo->ValidateEditContent(true));
        QTest::keyClick(Line(), Qt::Key_Return);
        ASSERT_TRUE(shelltest::SettleAll());
        EXPECT_EQ(StoredText(), "docs/old");
        EXPECT_TRUE(SamePidl(combo->CurrentPidl(), Pidl("data/docs/old")));
        EXPECT_EQ(Line()->text(), "old");
    }
}

// A value that names no folder shows as it is, without the icon of the folder shown before.
TEST_F(ShellComboBoxTest, AValueThatNamesNoFolderShowsItsTextWithoutAnIcon)
{
    combo->SetEditValue(platform::Variant(QStringLiteral("docs")));
    ASSERT_TRUE(shelltest::SettleAll());
    ASSERT_GE(combo->FolderIconIndex(), 0);
    combo->SetEditValue(platform::Variant(QStringLiteral("gone/away")));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(Line()->text(), "gone/away");
    EXPECT_EQ(combo->FolderIconIndex(), -1);

    // Such a text read from a stored form: the box read stands at no folder, not at its root.
    const QByteArray stored = shelltest::StoredForm(*combo);
    ASSERT_TRUE(stored.contains("gone/away"));
    auto* read = platform::CreateHeld<TcxShellComboBox>(form.get());
    ASSERT_FALSE(read->CurrentPidl().IsNil());
    platform::TMemoryStream stream(stored);
    platform::TReader(stream).ReadComponent(*read);
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(dropdowntest::DropDownLine(*read)->text(), "gone/away");
    EXPECT_TRUE(read->CurrentPidl().IsNil());
    EXPECT_EQ(read->FolderIconIndex(), -1);
}

// With right-click select on, the right button chooses a folder in the popup and the left one only
// moves to it.
TEST_F(ShellComboBoxTest, WithRightClickSelectTheRightButtonChoosesInThePopup)
{
    combo->Properties().SetTreeViewOptions(tvoShowButtons | tvoShowRoot | tvoRightClickSelect);
    Focus();
    Open();
    const QModelIndex row = PopupRow("data/docs/old");
    ASSERT_TRUE(row.isValid());
    PopupView()->setCurrentIndex(PopupView()->model()->index(0, 0));
    QTest::mouseClick(PopupView()->viewport(), Qt::LeftButton, {}, PopupView()->visualRect(row).center());
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(StoredText(), "<null>");
    QTest::mouseClick(PopupView()->viewport(), Qt::RightButton, {}, PopupView()->visualRect(row).center());
    ASSERT_TRUE(shelltest::SettleAll());
    WaitClosed();
    EXPECT_EQ(StoredText(), "docs/old");
}

}  // namespace
