// The shell list view over a temporary folder: filling, sorting by each column, keys, renaming in
// place, opening through the launcher, changes made outside, and drops by the modifiers held.
#include "ShellViewTestSupport.h"

#include "controls/shell/cxShellCommon_Types.h"

#include "TestSupport.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHelpEvent>
#include <QToolTip>
#include <QUrl>
#include <QMimeData>
#include <QPainter>
#include <QCursor>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

using namespace cx;
using shelltest::RecordingLauncher;
using shelltest::TempHome;

// A list that takes notices as the system delivers them.
class NoticedListView : public TcxCustomInnerShellListView {
public:
    using TcxCustomInnerShellListView::TcxCustomInnerShellListView;
    using TcxCustomInnerShellListView::ProcessShellChange;
};

class ShellListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.MakeFolder("shown/sub");
        home.WriteFile("shown/sub/inner.txt");
        // Sizes and times order the files differently from their names.
        WriteAged("shown/a.log", 2000, 300);
        WriteAged("shown/b.txt", 10, 100);
        WriteAged("shown/c.md", 300, 200);
        form = shelltest::ShownForm(400, 300);
        list = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
        list->SetBounds(0, 0, 400, 300);
        list->BrowseTo(ParseShellName(home.File("shown")));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(shelltest::Settled(*list));
    }
    void TearDown() override { form.reset(); }

    // A file of `size` bytes last changed `ageSeconds` ago.
    void WriteAged(const QString& relative, int size, int ageSeconds)
    {
        home.WriteFile(relative, QByteArray(size, 'x'));
        QFile file(home.File(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < list->ItemCount(); ++i) captions << list->ItemCaption(i);
        return captions;
    }
    int RowOf(const QString& caption) const { return int(Captions().indexOf(caption)); }
    QWidget* Viewport() const { return list->View()->viewport(); }
    // The icon a row shows, as a 16-pixel picture.
    QImage RowPicture(const QString& caption) const
    {
        const QIcon icon = list->View()->model()->index(RowOf(caption), 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(16, 16).toImage();
    }
    QPoint RowCenter(int row) const { return list->View()->visualRect(list->View()->model()->index(row, 0)).center(); }
    // The context menu a right click on a row opens.
    QMenu* OpenMenu(int row) const
    {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, RowCenter(row), Viewport()->mapToGlobal(RowCenter(row)));
        QApplication::sendEvent(Viewport(), &menuEvent);
        return list->ContextMenu();
    }
    static void CloseMenu(QMenu* menu)
    {
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The texts of the context menu a right click on a row opens (the menu is closed again).
    QStringList MenuTexts(int row) const
    {
        QStringList texts;
        if (QMenu* menu = OpenMenu(row)) {
            for (const QAction* action : menu->actions()) texts << action->text();
            CloseMenu(menu);
        }
        return texts;
    }
    // Picks the entry shown as `text` in the context menu a right click on a row opens; false when
    // the menu has no such entry.
    bool PickFromMenu(int row, const QString& text) const
    {
        QMenu* menu = OpenMenu(row);
        if (!menu) return false;
        const QList<QAction*> actions = menu->actions();
        const auto entry = std::find_if(actions.begin(), actions.end(), [&](const QAction* a) { return a->text() == text; });
        if (entry != actions.end()) (*entry)->trigger();
        CloseMenu(menu);
        return entry != actions.end();
    }
    QStringList HeaderTitles() const
    {
        const QHeaderView* header = static_cast<QTreeView*>(list->View())->header();
        QStringList titles;
        for (int i = 0; i < header->count(); ++i) titles << header->model()->headerData(i, Qt::Horizontal).toString();
        return titles;
    }

    TempHome home;
    std::unique_ptr<platform::TForm> form;
    TcxCustomInnerShellListView* list = nullptr;
};

TEST_F(ShellListViewTest, ShowsFoldersFirstWithIconsAndDetails)
{
    EXPECT_EQ(Captions(), QStringList({"sub", "a.log", "b.txt", "c.md"}));
    const int text = RowOf("b.txt");
    const QStringList details = list->ItemDetailTexts(text);
    ASSERT_EQ(details.size(), 3);
    EXPECT_EQ(details[0], ShellSizeText(10));
    EXPECT_EQ(details[1], ShellFileTypeInfo("b.txt", false).TypeName);
    EXPECT_FALSE(details[2].isEmpty());
    const QAbstractItemModel* model = list->View()->model();
    for (int row = 0; row < list->ItemCount(); ++row) {
        const QVariant icon = model->index(row, 0).data(Qt::DecorationRole);
        EXPECT_FALSE(icon.value<QIcon>().isNull()) << "row " << row;
        // The icon stands by the name alone.
        for (int column = 1; column < model->columnCount(); ++column)
            EXPECT_FALSE(model->index(row, column).data(Qt::DecorationRole).isValid()) << "row " << row << " column " << column;
    }
    auto* header = static_cast<QTreeView*>(list->View())->header();
    EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), LoadLocalizedString(cxSShellSizeColumn));
}

TEST_F(ShellListViewTest, SortsByEachColumnKeepingFoldersFirst)
{
    QStringList byType = {"a.log", "b.txt", "c.md"};
    std::stable_sort(byType.begin(), byType.end(), [](const QString& a, const QString& b) {
        return ShellFileTypeInfo(a, false).TypeName.compare(ShellFileTypeInfo(b, false).TypeName, Qt::CaseInsensitive) < 0;
    });
    const QStringList byTypeDown(byType.rbegin(), byType.rend());
    struct Case {
        int column;
        bool descending;
        QStringList files;
    };
    const Case cases[] = {
        {0, false, {"a.log", "b.txt", "c.md"}}, {0, true, {"c.md", "b.txt", "a.log"}},
        {1, false, {"b.txt", "c.md", "a.log"}}, {1, true, {"a.log", "c.md", "b.txt"}},
        {2, false, byType},                     {2, true, byTypeDown},
        {3, false, {"a.log", "c.md", "b.txt"}}, {3, true, {"b.txt", "c.md", "a.log"}},
        // A column the list does not have leaves the order as it was.
        {4, false, {"b.txt", "c.md", "a.log"}}, {-1, false, {"b.txt", "c.md", "a.log"}},
    };
    for (const Case& c : cases) {
        list->SortByColumn(c.column, c.descending);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(Captions(), QStringList{"sub"} + c.files) << "column " << c.column << (c.descending ? " down" : " up");
    }
}

TEST_F(ShellListViewTest, AHeaderClickSortsAndASecondTurnsTheOrderKeepingTheSelection)
{
    list->SetItemIndex(RowOf("c.md"));
    auto* header = static_cast<QTreeView*>(list->View())->header();
    const QPoint sizeSection(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeSection);
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"sub", "b.txt", "c.md", "a.log"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeSection);
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"sub", "a.log", "c.md", "b.txt"}));
    ASSERT_GE(list->ItemIndex(), 0);
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "c.md");
    EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{list->ItemIndex()});
    // A third turns it back; the first row, current, stays current.
    list->SetItemIndex(0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeSection);
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"sub", "b.txt", "c.md", "a.log"}));
    EXPECT_EQ(list->ItemIndex(), 0);
}

// Every item the user selected stays selected through a sort, by a header click or the program,
// by name at once or by a detail from the worker, wherever it lands: the first row, the last row or
// between; the handler told of each selection hears the same.
TEST_F(ShellListViewTest, ASortKeepsEverySelectedItemSelectedWhicheverRowItLandsIn)
{
    // No folder here, so a file can land in the first row.
    WriteAged("flat/a.log", 2000, 300);
    WriteAged("flat/b.txt", 10, 100);
    WriteAged("flat/c.md", 300, 200);
    list->BrowseTo(ParseShellName(home.File("flat")));
    ASSERT_TRUE(shelltest::Settled(*list));
    list->SetFocus();
    auto* header = static_cast<QTreeView*>(list->View())->header();
    const auto selectedCaptions = [&] {
        QStringList captions;
        for (const int row : list->SelectedIndexes()) captions << list->ItemCaption(row);
        captions.sort();
        return captions;
    };
    std::map<QString, bool> told;
    list->OnListItemSelect = [&](platform::TObject*, int item, bool selected) { told[list->ItemCaption(item)] = selected; };
    const auto toldSelected = [&] {
        QStringList captions;
        for (const auto& [caption, selected] : told)
            if (selected) captions << caption;
        return captions;
    };
    const struct {
        const char* label;
        bool byHeader;  // a click on the column's header (the first sorts up, by name down)
        int column;
        bool descending;
        QStringList selected;  // sorted
        QStringList rows;      // after the sort
    } cases[] = {
        {"header, by name down: first and last row", true, 0, true, {"a.log", "c.md"}, {"c.md", "b.txt", "a.log"}},
        {"header, by size up: to the first row", true, 1, false, {"b.txt"}, {"b.txt", "c.md", "a.log"}},
        {"by date down: to the first row", false, 3, true, {"b.txt", "c.md"}, {"b.txt", "c.md", "a.log"}},
        {"by date up: the first row stays first", false, 3, false, {"a.log", "b.txt"}, {"a.log", "c.md", "b.txt"}},
        {"by name down: to the first row", false, 0, true, {"c.md"}, {"c.md", "b.txt", "a.log"}},
        {"by size down: to the middle and the last row", false, 1, true, {"b.txt", "c.md"}, {"a.log", "c.md", "b.txt"}},
        {"by size up: all of them", false, 1, false, {"a.log", "b.txt", "c.md"}, {"b.txt", "c.md", "a.log"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->SortByColumn(0, false);
        ASSERT_TRUE(shelltest::Settled(*list));
        ASSERT_EQ(Captions(), QStringList({"a.log", "b.txt", "c.md"}));
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(RowOf(c.selected.front())));
        for (qsizetype i = 1; i < c.selected.size(); ++i)
            QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(RowOf(c.selected[i])));
        ASSERT_EQ(selectedCaptions(), c.selected);
        ASSERT_EQ(toldSelected(), c.selected);
        const QString current = list->ItemCaption(list->ItemIndex());
        if (c.byHeader)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(c.column) + 5, header->height() / 2));
        else
            list->SortByColumn(c.column, c.descending);
        ASSERT_TRUE(shelltest::Settled(*list));
        ASSERT_EQ(Captions(), c.rows);
        EXPECT_EQ(selectedCaptions(), c.selected);
        EXPECT_EQ(toldSelected(), c.selected);
        EXPECT_EQ(list->ItemCaption(list->ItemIndex()), current);
    }
}

// A sort leaves the selection as the user made it, even where the application's handler selects
// another row whenever the current row's state is told (as the current row is put back).
TEST_F(ShellListViewTest, ASortKeepsTheSelectionWhateverAHandlerSelectsAsTheCurrentRowIsPutBack)
{
    list->SetFocus();
    const int md = RowOf("c.md");
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(md));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(md));
    ASSERT_EQ(list->ItemIndex(), md);
    ASSERT_TRUE(list->SelectedIndexes().empty());
    list->OnListItemChange = [&](platform::TObject*, int item, TcxListItemChange change) {
        if (change != TcxListItemChange::ctState || item != list->ItemIndex() || list->ItemCaption(item) != "c.md") return;
        const QModelIndex log = list->View()->model()->index(RowOf("a.log"), 0);
        list->View()->selectionModel()->select(log, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    list->SortByColumn(0, true);
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_EQ(Captions(), QStringList({"sub", "c.md", "b.txt", "a.log"}));
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "c.md");
    EXPECT_TRUE(list->SelectedIndexes().empty());
}

// Rows of an equal key in the sorted column go by their names, in the column's direction,
// whatever order they had before.
TEST_F(ShellListViewTest, RowsOfAnEqualKeyGoByTheirNames)
{
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-100);
    for (const char* name : {"equal/a", "equal/b", "equal/c"}) {
        home.WriteFile(name, QByteArray(10, 'x'));
        QFile file(home.File(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    list->BrowseTo(ParseShellName(home.File("equal")));
    ASSERT_TRUE(shelltest::Settled(*list));
    for (const int column : {1, 2, 3}) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(testing::Message() << "column " << column << (descending ? " down" : " up"));
            list->SortByColumn(0, !descending);
            ASSERT_TRUE(shelltest::Settled(*list));
            list->SortByColumn(column, descending);
            ASSERT_TRUE(shelltest::Settled(*list));
            EXPECT_EQ(Captions(), descending ? QStringList({"c", "b", "a"}) : QStringList({"a", "b", "c"}));
        }
    }
}

// The entries of the desktop folder sort by a detail column as those of any folder do, after the
// desktop's own folders.
TEST_F(ShellListViewTest, TheDesktopsEntriesSortByTheirDetails)
{
    WriteAged("Desktop/a.txt", 2000, 100);
    WriteAged("Desktop/b.txt", 10, 300);
    list->BrowseTo(NewEmptyPidl());
    ASSERT_TRUE(shelltest::Settled(*list));
    const struct {
        int column;
        bool descending;
        QStringList files;  // the last rows
    } cases[] = {
        {1, false, {"b.txt", "a.txt"}}, {1, true, {"a.txt", "b.txt"}},
        {3, false, {"b.txt", "a.txt"}}, {3, true, {"a.txt", "b.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << (c.descending ? " down" : " up"));
        list->SortByColumn(c.column, c.descending);
        ASSERT_TRUE(shelltest::Settled(*list));
        ASSERT_EQ(list->ItemCount(), 6);
        EXPECT_EQ(Captions().mid(4), c.files);
    }
}

// The computer's volumes sort by their type, by their total size and by their free space, either
// way, the name deciding between equals.
TEST_F(ShellListViewTest, TheComputersVolumesSortByTheirFigures)
{
    list->BrowseTo(VirtualFolderPidl(cxShellComputerKey));
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_GT(list->ItemCount(), 0);
    const auto kilobytes = [](const QString& text) { return text.chopped(3).remove(u' ').toLongLong(); };
    const auto bySize = [&](const QString& a, const QString& b) { return int(kilobytes(a) > kilobytes(b)) - int(kilobytes(a) < kilobytes(b)); };
    const struct {
        int column;
        std::function<int(const QString&, const QString&)> order;  // of the column's texts
    } cases[] = {
        {1, [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }},
        {2, bySize},
        {3, bySize},
    };
    for (const auto& c : cases) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(testing::Message() << "column " << c.column << (descending ? " descending" : " ascending"));
            list->SortByColumn(c.column, descending);
            ASSERT_TRUE(shelltest::Settled(*list));
            for (int row = 1; row < list->ItemCount(); ++row) {
                const int order = c.order(list->ItemDetailTexts(row - 1).value(c.column - 1), list->ItemDetailTexts(row).value(c.column - 1));
                EXPECT_LE(descending ? -order : order, 0) << list->ItemCaption(row - 1).toStdString() << " before "
                                                          << list->ItemCaption(row).toStdString();
            }
        }
    }
}

// Browsing into the computer shows a row for every volume mounted and ready, each once, the root
// among them: a second disk, a stick or a memory volume is as much the computer's as "/" is.
TEST_F(ShellListViewTest, BrowsingTheComputerShowsEveryReadyVolume)
{
    QStringList mounted{"/"};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !mounted.contains(volume.rootPath())) mounted << volume.rootPath();
    if (mounted.size() < 2) GTEST_SKIP() << "no volume mounted beside the root";
    list->BrowseTo(VirtualFolderPidl(cxShellComputerKey));
    ASSERT_TRUE(shelltest::Settled(*list));
    QStringList shown;
    for (int row = 0; row < list->ItemCount(); ++row) shown << ShellParsingName(list->ItemPidl(row));
    mounted.sort();
    shown.sort();
    EXPECT_EQ(shown, mounted);
}

// A volume of the computer is a folder to open like any other: Enter and a double click on its row
// show what lies on it, and going up comes back to the computer.
TEST_F(ShellListViewTest, OpeningAVolumeOfTheComputerBrowsesIntoIt)
{
    const TItemIDList computer = VirtualFolderPidl(cxShellComputerKey);
    const std::pair<const char*, std::function<void(int)>> opens[] = {
        {"Enter", [&](int) { QTest::keyClick(list->View(), Qt::Key_Return); }},
        {"double click", [&](int row) { QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, RowCenter(row)); }},
    };
    for (const auto& [how, open] : opens) {
        SCOPED_TRACE(how);
        list->BrowseTo(computer);
        ASSERT_TRUE(shelltest::Settled(*list));
        int row = 0;
        while (row < list->ItemCount() && ShellParsingName(list->ItemPidl(row)) != QLatin1String("/")) ++row;
        ASSERT_LT(row, list->ItemCount());
        const TItemIDList volume = list->ItemPidl(row);
        list->SetFocus();
        list->SetItemIndex(row);
        open(row);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(list->FolderPidl(), volume);
        // "/" always holds folders of its own
        EXPECT_GT(list->ItemCount(), 0);
        list->BrowseUp();
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(list->FolderPidl(), computer);
    }
}

// Sorting by a column while the folder is still being listed: the rows come in the new order.
TEST_F(ShellListViewTest, SortingWhileTheFolderIsListedOrdersTheRowsThatCome)
{
    WriteAged("sized/a", 300, 100);
    WriteAged("sized/b", 10, 100);
    WriteAged("sized/c", 2000, 100);
    {
        const TcxGathererPause held(list->ItemsGatherer());
        list->BrowseTo(ParseShellName(home.File("sized")));
        ASSERT_TRUE(list->Busy());
        list->SortByColumn(1, false);
    }
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"b", "a", "c"}));
}

// Sorting by a detail column reads the keys in the worker: while it is held the rows keep their
// order (the GUI thread read no size from the disk), and once it goes on they come in the new
// order with the current row kept.
TEST_F(ShellListViewTest, SortingByADetailColumnLeavesTheDiskToTheWorker)
{
    list->SetItemIndex(RowOf("c.md"));
    const QStringList before = Captions();
    {
        const TcxGathererPause held(list->ItemsGatherer());
        list->SortByColumn(1, false);
        EXPECT_EQ(Captions(), before);
        EXPECT_TRUE(list->Busy());
    }
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"sub", "b.txt", "c.md", "a.log"}));
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "c.md");
    EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{list->ItemIndex()});
}

// A sort asked for while the comparison with the disk that a change outside started waits in the
// worker loses nothing: the list is in the new order and the file moved in still comes (after it,
// as new items do).
TEST_F(ShellListViewTest, SortingWhileAChangeOutsideWaitsStillShowsTheChange)
{
    home.WriteFile("elsewhere/d.dat", QByteArray(1000, 'x'));
    {
        const TcxGathererPause held(list->ItemsGatherer());
        ASSERT_TRUE(QFile::rename(home.File("elsewhere/d.dat"), home.File("shown/d.dat")));  // one notice
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !list->ItemsGatherer().QueuedRequests().empty(); }));
        list->SortByColumn(1, false);
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return RowOf("d.dat") >= 0; }));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"sub", "b.txt", "c.md", "a.log", "d.dat"}));
}

// A sort keeps the columns scrolled as they were in a list too narrow for them.
TEST_F(ShellListViewTest, SortingKeepsTheHorizontalScrollPosition)
{
    list->SetBounds(0, 0, 120, 300);
    QApplication::processEvents();
    QScrollBar* bar = list->View()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    for (const auto& [column, descending] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(column);
        list->SortByColumn(column, descending);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(bar->value(), scrolled);
    }
    EXPECT_EQ(Captions().front(), "sub");
}

// A sort keeps the item that was at the top of the rows shown at the top, wherever it sorts to.
TEST_F(ShellListViewTest, SortingKeepsTheTopItemAtTheTop)
{
    // f30 is the one empty file: the first row by size.
    for (int i = 0; i < 60; ++i) home.WriteFile(QString("many/f%1").arg(i, 2, 10, QChar('0')), i == 30 ? "" : "x");
    const auto top = [&] { return list->ItemCaption(list->View()->indexAt(QPoint(1, 1)).row()); };
    const struct {
        const char* label;
        int column;
        const char* first;  // the first row after the sort
    } cases[] = {{"by name, descending", 0, "f59"}, {"by size, to the first row", 1, "f30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->BrowseTo(ParseShellName(home.File("many")));
        list->SortByColumn(0, false);
        ASSERT_TRUE(shelltest::Settled(*list));
        const QString before = c.column == 0 ? "f20" : "f30";
        list->View()->scrollTo(list->View()->model()->index(RowOf(before), 0), QAbstractItemView::PositionAtTop);
        ASSERT_EQ(top(), before);
        list->SortByColumn(c.column, c.column == 0);
        ASSERT_TRUE(shelltest::Settled(*list));
        ASSERT_EQ(Captions().front(), c.first);
        EXPECT_EQ(top(), before);
    }
}

TEST_F(ShellListViewTest, ColumnWidthsTheUserSetSurviveRefillsAndSorts)
{
    auto* header = static_cast<QTreeView*>(list->View())->header();
    const int initial = header->sectionSize(2);
    header->resizeSection(2, initial + 40);
    QTest::keyClick(list->View(), Qt::Key_F5);
    list->SortByColumn(1, true);
    home.WriteFile("shown/late.txt");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Captions().contains("late.txt"); }));
    EXPECT_EQ(header->sectionSize(2), initial + 40);
    // Another folder on disk has the same columns.
    list->BrowseTo(ParseShellName(home.File("shown/sub")));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(header->sectionSize(2), initial + 40);
}

// The computer's columns are others than a disk folder's, though as many: each takes its own width,
// whatever the user made of the column that stood in its place.
TEST_F(ShellListViewTest, ColumnWidthsTheUserSetStayWithTheirFolderKind)
{
    auto* header = static_cast<QTreeView*>(list->View())->header();
    const int charWidth = list->fontMetrics().horizontalAdvance(u'X');
    for (int i = 1; i < header->count(); ++i) header->resizeSection(i, header->sectionSize(i) + 40);
    list->BrowseTo(VirtualFolderPidl(cxShellComputerKey));
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_EQ(HeaderTitles().at(2), LoadLocalizedString(cxSShellTotalSizeColumn));
    std::vector<int> widths;
    for (int i = 0; i < header->count(); ++i) widths.push_back(header->sectionSize(i));
    EXPECT_EQ(widths, std::vector<int>({25 * charWidth, 10 * charWidth, 14 * charWidth, 14 * charWidth}));
}

TEST_F(ShellListViewTest, KeysEnterGoUpRefreshAndFindByTyping)
{
    RecordingLauncher launcher;
    const TItemIDList shown = list->FolderPidl();
    QWidget* keys = list->View();
    list->SetFocus();
    list->SetItemIndex(RowOf("sub"));
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_EQ(list->FolderPidl(), ParseShellName(home.File("shown/sub")));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList{"inner.txt"});
    QTest::keyClick(keys, Qt::Key_Backspace);
    EXPECT_EQ(list->FolderPidl(), shown);
    ASSERT_TRUE(shelltest::Settled(*list));
    QTest::keyClick(keys, Qt::Key_C);
    ASSERT_GE(list->ItemIndex(), 0);
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "c.md");
    QTest::keyClick(keys, Qt::Key_Up);
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "b.txt");
    home.WriteFile("shown/0.new");
    QTest::keyClick(keys, Qt::Key_F5);
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_TRUE(Captions().contains("0.new"));
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "b.txt");
    QTest::keyClick(keys, Qt::Key_Return);
    ASSERT_EQ(launcher.Opened.size(), 1u);
    EXPECT_EQ(launcher.Opened[0], QUrl::fromLocalFile(home.File("shown/b.txt")));
}

TEST_F(ShellListViewTest, RenamingInPlaceRenamesOnDiskOrKeepsTheOldName)
{
    struct Case {
        QString from, typed;
        bool renamed;
    };
    // The folder is the first row.
    const Case cases[] = {{"b.txt", "d.txt", true}, {"c.md", "a.log", false}, {"c.md", "x/y", false}, {"c.md", "", false},
                          {"sub", "inside", true}};
    // A view or host showing the model hears of the renamed row and reads its new name then.
    QStringList announced;
    QObject hearing;  // goes before what it records into
    QObject::connect(list->View()->model(), &QAbstractItemModel::dataChanged, &hearing,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int row = from.row(); row <= to.row(); ++row) announced << list->ItemCaption(row);
                     });
    for (const Case& c : cases) {
        const std::string label = (c.from + " -> " + c.typed).toStdString();
        announced.clear();
        list->SetFocus();
        list->SetItemIndex(RowOf(c.from));
        ASSERT_TRUE(shelltest::InsideTestHome(list->ItemPidl(RowOf(c.from)))) << label;
        QTest::keyClick(list->View(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << label;
        EXPECT_EQ(editor->text(), c.from) << label;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor commits on the next turn of the loop
        EXPECT_FALSE(ItemViewEditing(*list->View())) << label;
        EXPECT_EQ(QFileInfo::exists(home.File("shown/" + c.from)), !c.renamed) << label;
        EXPECT_EQ(Captions().contains(c.from), !c.renamed) << label;
        if (c.renamed) {
            EXPECT_TRUE(QFileInfo::exists(home.File("shown/" + c.typed))) << label;
            EXPECT_TRUE(Captions().contains(c.typed)) << label;
            EXPECT_TRUE(announced.contains(c.typed)) << label << ": " << announced.join(", ").toStdString();
        }
    }
    EXPECT_EQ(QFile(home.File("shown/a.log")).size(), 2000);  // the refused name's file is untouched
    // Only the name cell is edited, and only its edited text renames: a detail cell or a text set
    // for showing does not.
    QAbstractItemModel* model = list->View()->model();
    const int row = RowOf("c.md");
    ASSERT_GE(row, 0);
    ASSERT_GT(model->columnCount(), 1);
    EXPECT_TRUE(model->flags(model->index(row, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(row, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(row, 1), "e.md", Qt::EditRole));
    EXPECT_FALSE(model->setData(model->index(row, 0), "e.md", Qt::DisplayRole));
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/c.md")));
    EXPECT_FALSE(QFileInfo::exists(home.File("shown/e.md")));
}

// A row clicked on a detail column and F2 edit the row's name: the name is what a row renames.
TEST_F(ShellListViewTest, F2EditsTheNameOfARowClickedOnADetail)
{
    list->SetFocus();
    QAbstractItemView* view = list->View();
    const QModelIndex size = view->model()->index(RowOf("b.txt"), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(size).center());
    ASSERT_EQ(list->ItemIndex(), RowOf("b.txt"));
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "b.txt");
    QTest::keyClick(editor, Qt::Key_Escape);
}

// Only an entry that may be renamed gets a name editor, whether F2 or a host asking the view to
// edit opens it: in a folder the user may not write into, no editor takes a name that could only
// be thrown away, and the model's flags tell a host so as well.
TEST_F(ShellListViewTest, OnlyAnEntryThatMayBeRenamedGetsANameEditor)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
    const QByteArray sub = QFile::encodeName(home.File("shown/sub"));
    struct Writable {  // the folder is left writable for the temporary tree to go
        const QByteArray& path;
        ~Writable() { ::chmod(path.constData(), 0755); }
    } writable{sub};
    // Each case shows another folder than the one before, so its entries are read anew.
    const struct {
        const char* folder;
        const char* file;
        mode_t mode;
        bool edits;
    } cases[] = {
        {"shown/sub", "inner.txt", 0755, true},
        {"shown", "b.txt", 0555, true},
        {"shown/sub", "inner.txt", 0555, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.folder << "/" << c.file << " in shown/sub of mode " << std::oct << c.mode);
        ASSERT_EQ(::chmod(sub.constData(), c.mode), 0);
        list->BrowseTo(ParseShellName(home.File(c.folder)));
        ASSERT_TRUE(shelltest::Settled(*list));
        const int row = RowOf(c.file);
        ASSERT_GE(row, 0);
        QAbstractItemView* view = list->View();
        const QModelIndex name = view->model()->index(row, 0);
        EXPECT_EQ(bool(view->model()->flags(name) & Qt::ItemIsEditable), c.edits);
        list->SetFocus();
        list->SetItemIndex(row);
        const std::function<void()> roads[] = {[&] { QTest::keyClick(view, Qt::Key_F2); }, [&] { view->edit(name); }};
        for (const auto& open : roads) {
            open();
            EXPECT_EQ(ItemViewEditing(*view), c.edits);
            if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                EXPECT_TRUE(c.edits);
                EXPECT_EQ(editor->text(), c.file);
                QTest::keyClick(editor, Qt::Key_Escape);
            }
            ASSERT_FALSE(ItemViewEditing(*view));
        }
        EXPECT_TRUE(QFileInfo::exists(home.File(QString("%1/%2").arg(c.folder, c.file))));
    }
}

TEST_F(ShellListViewTest, DoubleClickOpensThroughTheLauncherUnlessTheEventHandlesIt)
{
    RecordingLauncher launcher;
    const int row = RowOf("a.log");
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(row));
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, RowCenter(row));
    ASSERT_EQ(launcher.Opened.size(), 1u);
    EXPECT_EQ(launcher.Opened[0], QUrl::fromLocalFile(home.File("shown/a.log")));

    TItemIDList asked;
    list->OnItemExecuting = [&](platform::TObject*, const TItemIDList& pidl, bool& handled) {
        asked = pidl;
        handled = true;
    };
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, RowCenter(row));
    EXPECT_EQ(asked, ParseShellName(home.File("shown/a.log")));
    EXPECT_EQ(launcher.Opened.size(), 1u);
    // An item on no disk (the computer, among the desktop's own folders) opens by its parsing name.
    list->OnItemExecuting = nullptr;
    list->BrowseTo(NewEmptyPidl());
    ASSERT_TRUE(shelltest::Settled(*list));
    const TItemIDList computer = VirtualFolderPidl(cxShellComputerKey);
    const int computerRow = RowOf(DesktopShellFolder()->GetDisplayNameOf(computer, SHGDN_INFOLDER).value());
    ASSERT_GE(computerRow, 0);
    EXPECT_TRUE(list->ExecuteItem(computerRow));
    ASSERT_EQ(launcher.Opened.size(), 2u);
    EXPECT_EQ(launcher.Opened[1], QUrl(ShellParsingName(computer)));
}

TEST_F(ShellListViewTest, FilesMadeAndRemovedOutsideComeAndGoKeepingSelectionAndScroll)
{
    for (int i = 0; i < 60; ++i) home.WriteFile(QString("many/f%1").arg(i, 2, 10, QChar('0')));
    list->BrowseTo(ParseShellName(home.File("many")));
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_EQ(list->ItemCount(), 60);
    QScrollBar* bar = list->View()->verticalScrollBar();
    list->View()->scrollTo(list->View()->model()->index(30, 0), QAbstractItemView::PositionAtTop);
    list->SetItemIndex(40);
    const int top = bar->value();
    ASSERT_GT(top, 0);

    home.WriteFile("many/f35x");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list->ItemCount() == 61; }));
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "f40");
    EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{list->ItemIndex()});
    EXPECT_EQ(bar->value(), top);

    QFile::remove(home.File("many/f35x"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list->ItemCount() == 60; }));
    EXPECT_FALSE(Captions().contains("f35x"));
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "f40");
    EXPECT_EQ(bar->value(), top);
}

// A burst of changes made outside while the worker is held: the GUI thread lists nothing itself
// (the rows stay as they were), and once the worker goes on the whole burst arrives as one run of
// inserted rows and removals, with no refill, keeping the current row and the selection.
TEST_F(ShellListViewTest, ABurstOfChangesOutsideArrivesAsInsertedAndRemovedRowsFromTheWorker)
{
    for (int i = 0; i < 30; ++i) home.WriteFile(QString("burst/f%1").arg(i, 2, 10, QChar('0')));
    list->BrowseTo(ParseShellName(home.File("burst")));
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_EQ(list->ItemCount(), 30);
    list->SetItemIndex(RowOf("f20"));
    int resets = 0, insertions = 0, removals = 0, insertedRows = 0;
    QAbstractItemModel* model = list->View()->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        ++insertions;
        insertedRows += last - first + 1;
    });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
    const int refills = list->RefillCount(), added = list->RowsAddedCount(), removed = list->RowsRemovedCount();
    {
        const TcxGathererPause held(list->ItemsGatherer());
        for (int i = 0; i < 10; ++i) home.WriteFile(QString("burst/n%1").arg(i));
        for (const char* gone : {"f01", "f02", "f03", "f10"}) ASSERT_TRUE(QFile::remove(home.File("burst/") + gone));
        // The notices were gathered and the comparison handed to the worker; the rows wait for it.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !list->ItemsGatherer().QueuedRequests().empty(); }));
        EXPECT_EQ(list->ItemCount(), 30);
        EXPECT_TRUE(list->Busy());
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list->ItemCount() == 36; }));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(list->ItemCount(), 36);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(list->RefillCount(), refills);
    EXPECT_EQ(insertions, 1) << "the new files came one by one";
    EXPECT_EQ(list->RowsAddedCount(), added + 1) << "the list tells of the one run it added";
    EXPECT_EQ(insertedRows, 10);
    EXPECT_EQ(removals, 2) << "f01-f03 go as one run, f10 as another";
    EXPECT_GT(list->RowsRemovedCount(), removed) << "the list tells of the rows it removed";
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "f20");
    EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{list->ItemIndex()});
    for (const char* gone : {"f01", "f02", "f03", "f10"}) EXPECT_FALSE(Captions().contains(gone)) << gone;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Captions().contains(QString("n%1").arg(i))) << i;
    // Another folder is listed anew, and the list tells of that refill.
    list->BrowseTo(PidlParent(list->FolderPidl()));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_GT(list->RefillCount(), refills);
}

// Files removed outside at once, the selection among them: an application that reads the selected
// items whenever it is told of a change of the selection or the current item (say, to offer them
// to a drag) never gets an item that is not selected, nor the folder shown.
TEST_F(ShellListViewTest, WhileRowsGoTheSelectedItemsReadAreOnlySelectedOnes)
{
    struct Case {
        const char* Name;
        QStringList Files, Selected, Removed;
    };
    const std::vector<Case> cases{
        {"the last and the first go", {"a", "b", "c"}, {"b", "c"}, {"a", "c"}},
        {"a row after the selection shifts", {"a", "b", "c", "d", "e"}, {"c", "e"}, {"a", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = QString("gone/") + c.Name;
        for (const QString& file : c.Files) home.WriteFile(folder + '/' + file);
        list->BrowseTo(ParseShellName(home.File(folder)));
        ASSERT_TRUE(shelltest::Settled(*list));
        ASSERT_EQ(Captions(), c.Files);
        list->SetItemIndex(RowOf(c.Selected.front()));
        for (const QString& more : c.Selected.mid(1))
            list->View()->selectionModel()->setCurrentIndex(list->View()->model()->index(RowOf(more), 0),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_EQ(list->SelectedIndexes().size(), std::size_t(c.Selected.size()));
        // What a drag of the selection carries: its files and the items' id lists.
        QStringList allowed;
        std::vector<TItemIDList> allowedItems;
        for (const QString& file : c.Selected)
            if (!c.Removed.contains(file)) {
                allowed << home.File(folder + '/' + file);
                allowedItems.push_back(ParseShellName(allowed.back()));
            }
        std::vector<QStringList> read;
        std::vector<TItemIDList> readItems;
        const auto readSelection = [&] {
            QStringList paths;
            if (const std::unique_ptr<QMimeData> data = list->SelectedItemsMimeData()) {
                for (const QUrl& url : data->urls()) paths << url.toLocalFile();
                const auto items = DecodeIdLists(data->data(QString::fromLatin1(cxShellIdListMimeType)));
                ASSERT_TRUE(items.has_value());
                readItems.insert(readItems.end(), items->begin(), items->end());
            }
            read.push_back(paths);
        };
        list->OnListItemChange = [&](platform::TObject*, int, TcxListItemChange) { readSelection(); };
        list->OnListItemSelect = [&](platform::TObject*, int, bool) { readSelection(); };
        {
            const TcxGathererPause held(list->ItemsGatherer());
            for (const QString& file : c.Removed) ASSERT_TRUE(QFile::remove(home.File(folder + '/' + file)));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return !list->ItemsGatherer().QueuedRequests().empty(); }));
        }
        ASSERT_TRUE(testsupport::WaitUntil([&] { return list->ItemCount() == c.Files.size() - c.Removed.size(); }));
        list->OnListItemChange = nullptr;
        list->OnListItemSelect = nullptr;
        EXPECT_FALSE(read.empty());
        for (const QStringList& paths : read)
            for (const QString& path : paths) EXPECT_TRUE(allowed.contains(path)) << path.toStdString();
        for (const TItemIDList& item : readItems)
            EXPECT_NE(std::find(allowedItems.begin(), allowedItems.end(), item), allowedItems.end()) << ::testing::PrintToString(item);
    }
}

// Notices that come within one short window make one look at the folder, and OnShellChange hears
// of each of them, in the order they came.
TEST_F(ShellListViewTest, EveryNoticeOfAWindowIsToldInItsOrder)
{
    auto* noticed = platform::CreateHeld<NoticedListView>(form.get());
    noticed->BrowseTo(ParseShellName(home.File("shown")));
    ASSERT_TRUE(shelltest::SettleAll());
    std::vector<std::pair<unsigned, TItemIDList>> told;
    noticed->OnShellChange = [&](platform::TObject*, unsigned id, const TItemIDList& pidl, const TItemIDList&) {
        told.emplace_back(id, pidl);
    };
    const TItemIDList text = ParseShellName(home.File("shown/b.txt")), sub = ParseShellName(home.File("shown/sub"));
    noticed->ProcessShellChange(SHCNE_UPDATEDIR, text, {});
    noticed->ProcessShellChange(SHCNE_RMDIR, sub, {});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !told.empty(); }));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(told, (std::vector<std::pair<unsigned, TItemIDList>>{{SHCNE_UPDATEDIR, text}, {SHCNE_RMDIR, sub}}));
}

// A file changed in place outside, rewritten with a new size and date, re-dated to another whole
// second, resized under its old date, or given other rights: its row alone is updated with the new
// details (no refill, no row inserted or removed), the item-change handler is told of its texts,
// and the current row stays, wherever the row lies: the first, one between, the last, or the only
// one of its folder.
TEST_F(ShellListViewTest, AFileChangedInPlaceOutsideUpdatesItsRowAlone)
{
    const struct {
        const char* label;
        const char* folder;
        bool showFolders;
        const char* file;
        int row;
        int rows;  // in the folder
        const char* current;
    } places[] = {
        // Folders come first: with them hidden a file is the first row.
        {"the first row", "shown", false, "a.log", 0, 3, "c.md"},
        {"a row between", "shown", true, "b.txt", 2, 4, "c.md"},
        {"the last row", "shown", true, "c.md", 3, 4, "a.log"},
        {"the only row", "shown/sub", true, "inner.txt", 0, 1, "inner.txt"},
    };
    QString path;
    const struct {
        const char* label;
        std::function<void()> change;
        qint64 size;  // after the change
    } cases[] = {
        {"rewritten",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(5000));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-50), QFileDevice::FileModificationTime));
         },
         5000},
        {"touched",
         [&] {
             // Only the date changes, as a touch from another program does it.
             const timespec times[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - 20, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         },
         5000},
        {"re-dated to another whole second",
         [&] {
             // Size and rights stay, and the time had no fraction before and has none after, as an
             // unpacker or a copy that keeps dates sets it: only the seconds tell the change.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(QFileInfo(path).lastModified().time().msec(), 0);
             ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600),
                                          QFileDevice::FileModificationTime));
         },
         5000},
        {"resized, its date kept",
         [&] {
             // Another size under the date it had, as a copy that keeps dates leaves it.
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
             ASSERT_TRUE(QFile::resize(path, 7000));
             const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         },
         7000},
        {"made read-only", [&] { ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup)); },
         7000},
    };
    int resets = 0, insertions = 0, removals = 0;
    std::vector<int> changedRows;
    QAbstractItemModel* model = list->View()->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int at = from.row(); at <= to.row(); ++at) changedRows.push_back(at);
    });
    std::vector<int> toldText;
    list->OnListItemChange = [&](platform::TObject*, int item, TcxListItemChange change) {
        if (change == TcxListItemChange::ctText) toldText.push_back(item);
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.label);
        list->ListOptions().SetShowFolders(place.showFolders);
        list->BrowseTo(ParseShellName(home.File(place.folder)));
        ASSERT_TRUE(shelltest::Settled(*list));
        const int row = place.row;
        ASSERT_EQ(RowOf(place.file), row);
        ASSERT_EQ(list->ItemCount(), place.rows);
        list->SetItemIndex(RowOf(place.current));
        path = home.File(QString("%1/%2").arg(place.folder, place.file));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            changedRows.clear();
            toldText.clear();
            resets = insertions = removals = 0;
            const int refills = list->RefillCount(), updated = list->RowsUpdatedCount();
            c.change();
            ASSERT_TRUE(testsupport::WaitUntil([&] { return list->RowsUpdatedCount() > updated; })) << "the row is updated";
            ASSERT_TRUE(shelltest::Settled(*list));
            EXPECT_EQ(list->RowsUpdatedCount(), updated + 1);
            EXPECT_EQ(list->ItemDetailTexts(row).value(0), ShellSizeText(c.size));
            EXPECT_EQ(list->ItemDetailTexts(row).value(2),
                      QString::fromStdString(platform::DateTimeToStr(*FileTimeToLocalDateTime(QFileInfo(path).lastModified()))));
            EXPECT_EQ(list->RefillCount(), refills);
            EXPECT_EQ(resets + insertions + removals, 0);
            ASSERT_FALSE(changedRows.empty());
            for (const int at : changedRows) EXPECT_EQ(at, row);
            EXPECT_EQ(toldText, std::vector<int>{row}) << "the item-change handler hears of the row's new texts";
            EXPECT_EQ(list->ItemCaption(list->ItemIndex()), place.current);
        }
    }
}

// A folder of more files than are listed with their details: while the worker is held, the files
// it has not reached yet show the generic file icon, in the row and on screen, with their detail
// columns still empty.
TEST_F(ShellListViewTest, FilesWaitingForTheirDetailsShowTheGenericFileIcon)
{
    for (int i = 0; i < 12; ++i) home.WriteFile(QString("many/f%1").arg(i, 2, 10, QChar('0')));
    TcxShellItemsInfoGatherer& worker = list->ItemsGatherer();
    list->BrowseTo(ParseShellName(home.File("many")));
    // The worker lists the folder and posts the listing; it is held before the list takes it (no
    // event runs meanwhile), so it fetches none of the details the list asks for afterwards.
    for (int i = 0; i < 10000 && !worker.Idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(worker.Idle());
    const TcxGathererPause held(worker);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !list->Busy(); }));
    ASSERT_EQ(list->ItemCount(), 12);
    const int waiting = RowOf("f11");
    ASSERT_TRUE(list->ItemDetailTexts(waiting).value(0).isEmpty()) << "its size is known already";
    const QIcon generic = ShellIcon(DefaultFileIconIndex());
    ASSERT_FALSE(generic.isNull());
    EXPECT_EQ(RowPicture("f11"), generic.pixmap(16, 16).toImage());
    // Painted: the icon stands in the row's name cell, drawn over the row's background.
    QAbstractItemView* view = list->View();
    view->scrollTo(view->model()->index(waiting, 0));
    const QImage shown = Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = view->visualRect(view->model()->index(waiting, 0));
    QImage expected(16, 16, QImage::Format_RGB32);
    expected.fill(shown.pixel(cell.right() - 1, cell.center().y()));
    {
        QPainter painter(&expected);
        generic.paint(&painter, expected.rect());
    }
    bool painted = false;
    for (int y = cell.top(); !painted && y + 16 <= cell.bottom() + 1; ++y)
        for (int x = cell.left(); !painted && x + 16 <= cell.left() + 40; ++x) painted = shown.copy(x, y, 16, 16) == expected;
    EXPECT_TRUE(painted);
}

// A hover's tool tip is the description the worker gathered with the details: with the worker
// held and the file gone from the disk meanwhile, the tip still shows what was gathered (the GUI
// thread did not look at the disk).
TEST_F(ShellListViewTest, AHoverToolTipIsTheDescriptionGatheredByTheWorker)
{
    const int row = RowOf("b.txt");
    const TcxGathererPause held(list->ItemsGatherer());
    ASSERT_TRUE(QFile::remove(home.File("shown/b.txt")));
    const QPoint at = RowCenter(row);
    QHelpEvent hover(QEvent::ToolTip, at, Viewport()->mapToGlobal(at));
    QApplication::sendEvent(Viewport(), &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(LoadLocalizedString(cxSShellSizeTip).arg(ShellSizeText(10).trimmed())))
        << QToolTip::text().toStdString();
    QToolTip::hideText();
}

// With the list's tool tips off a hover shows none, though the description was gathered; on, it
// shows again.
TEST_F(ShellListViewTest, AHoverShowsAToolTipOnlyWhileTheyAreOn)
{
    const QPoint at = RowCenter(RowOf("b.txt"));
    const auto hoverTip = [&] {
        QToolTip::hideText();
        QHelpEvent hover(QEvent::ToolTip, at, Viewport()->mapToGlobal(at));
        QApplication::sendEvent(Viewport(), &hover);
        const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return text;
    };
    list->ListOptions().SetShowToolTip(false);
    EXPECT_EQ(hoverTip(), QString());
    list->ListOptions().SetShowToolTip(true);
    EXPECT_TRUE(hoverTip().contains(LoadLocalizedString(cxSShellSizeTip).arg(ShellSizeText(10).trimmed())));
}

// A hidden item's row shows dimmed, as cut; the others in the text colour of the view.
TEST_F(ShellListViewTest, AHiddenItemShowsDimmed)
{
    home.WriteFile("shown/.hidden");
    list->ListOptions().SetShowHidden(true);
    ASSERT_TRUE(shelltest::Settled(*list));
    const QAbstractItemModel* model = list->View()->model();
    const QModelIndex hidden = model->index(RowOf(".hidden"), 0), plain = model->index(RowOf("b.txt"), 0);
    ASSERT_EQ(hidden.data().toString(), ".hidden");
    EXPECT_EQ(hidden.data(Qt::ForegroundRole).value<QColor>(), list->palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_FALSE(plain.data(Qt::ForegroundRole).isValid());
}

// A root the program sets is listed and told of, once.
TEST_F(ShellListViewTest, ANewRootIsListedAndToldOf)
{
    int told = 0;
    list->OnRootFolderChanged = [&](platform::TObject*) { ++told; };
    list->ListRoot().SetBrowseFolder(bfCustomPath);
    ASSERT_TRUE(shelltest::Settled(*list));
    told = 0;
    list->ListRoot().SetCustomPath(home.File("shown/sub"));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList{"inner.txt"});
    EXPECT_EQ(told, 1);
    // Browsing tells where the list went, once it is there.
    std::vector<std::pair<TItemIDList, QString>> browsed;
    list->OnFolderBrowsed = [&](platform::TObject*, const TItemIDList& pidl, const QString& name) {
        EXPECT_EQ(list->FolderPidl(), pidl);
        browsed.emplace_back(pidl, name);
    };
    list->BrowseUp();
    ASSERT_TRUE(shelltest::Settled(*list));
    const std::vector<std::pair<TItemIDList, QString>> expected{{ParseShellName(home.File("shown")), home.File("shown")}};
    EXPECT_EQ(browsed, expected);
    // Browsing to no folder goes nowhere and tells nothing.
    bool browsing = false;
    list->OnFolderBrowsing = [&](platform::TObject*, const TItemIDList&, const QString&) { browsing = true; };
    EXPECT_NO_THROW(list->BrowseTo(TItemIDList()));
    EXPECT_FALSE(browsing);
    EXPECT_EQ(browsed, expected);
    EXPECT_EQ(list->FolderPidl(), ParseShellName(home.File("shown")));
}

// With nothing selected there is nothing to carry: no data, not an empty one.
TEST_F(ShellListViewTest, NothingSelectedGivesNoDragData)
{
    list->SetItemIndex(RowOf("b.txt"));
    ASSERT_TRUE(list->SelectedItemsMimeData());
    list->View()->selectionModel()->clearSelection();
    ASSERT_TRUE(list->SelectedIndexes().empty());
    EXPECT_EQ(list->SelectedItemsMimeData(), nullptr);
}

// The list's own compare handler decides the order, folders and files alike.
TEST_F(ShellListViewTest, TheCompareHandlerDecidesTheOrder)
{
    list->OnItemsCompare = [](platform::TObject*, const TcxShellFolder& a, const TcxShellFolder& b, int& result) {
        result = -QString::compare(PidlLastItemData(a.AbsoluteIdList())->Name, PidlLastItemData(b.AbsoluteIdList())->Name);
    };
    list->Refill();
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"sub", "c.md", "b.txt", "a.log"}));
    // A sort by a detail column, either way round, is the handler's order too.
    for (const bool descending : {false, true}) {
        list->SortByColumn(1, descending);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(Captions(), QStringList({"sub", "c.md", "b.txt", "a.log"}));
    }
}

// The application's filter decides which items are listed.
TEST_F(ShellListViewTest, TheAddFolderHandlerLeavesOutTheFoldersItRefuses)
{
    QStringList asked;
    list->OnAddFolder = [&](platform::TObject*, const TcxShellFolder& folder, bool& canAdd) {
        asked << QFileInfo(PidlToFileSystemPath(folder.AbsoluteIdList())).fileName();
        canAdd = asked.last() != "sub";
    };
    list->BrowseTo(ParseShellName(home.File("shown/sub")));
    ASSERT_TRUE(shelltest::Settled(*list));
    list->BrowseTo(ParseShellName(home.File("shown")));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"a.log", "b.txt", "c.md"}));
    EXPECT_TRUE(asked.contains("sub"));
}

// Each cell takes its column's alignment: sizes right, names, types and dates left.
TEST_F(ShellListViewTest, CellsAlignAsTheirColumns)
{
    const QAbstractItemModel* model = list->View()->model();
    const Qt::Alignment expected[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft};
    ASSERT_EQ(model->columnCount(), int(std::size(expected)));
    for (int column = 0; column < model->columnCount(); ++column) {
        const auto alignment = Qt::Alignment(model->index(RowOf("b.txt"), column).data(Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(alignment, expected[column] | Qt::AlignVCenter) << "column " << column;
    }
}

// The listing options take effect at once: the rows follow each one set by the program.
TEST_F(ShellListViewTest, TheListingOptionsTakeEffectAtOnce)
{
    home.WriteFile("shown/.hidden");
    TcxShellListViewOptions& options = list->ListOptions();
    const struct {
        const char* label;
        std::function<void(bool)> set;  // to the value off its default, or back
        QStringList shown;
    } cases[] = {
        {"no files", [&](bool off) { options.SetShowNonFolders(!off); }, {"sub"}},
        {"no folders", [&](bool off) { options.SetShowFolders(!off); }, {"a.log", "b.txt", "c.md"}},
        {"hidden items", [&](bool off) { options.SetShowHidden(off); }, {"sub", ".hidden", "a.log", "b.txt", "c.md"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.set(true);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(Captions(), c.shown);
        c.set(false);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(Captions(), QStringList({"sub", "a.log", "b.txt", "c.md"}));
    }
}

// Each folder shows its own detail columns: the desktop and folders on disk size, type and date;
// the computer the volumes' type, total size and free space.
TEST_F(ShellListViewTest, EachFolderShowsItsOwnDetailColumns)
{
    const QStringList onDisk{LoadLocalizedString(cxSShellNameColumn), LoadLocalizedString(cxSShellSizeColumn),
                             LoadLocalizedString(cxSShellTypeColumn), LoadLocalizedString(cxSShellModifiedColumn)};
    const std::vector<int> onDiskWidths{25, 10, 10, 14};
    const struct {
        const char* label;
        TItemIDList folder;
        QStringList titles;
        std::vector<int> widths;  // in characters
        std::vector<int> alignments;  // horizontal
    } cases[] = {
        {"the desktop", NewEmptyPidl(), onDisk, onDiskWidths, {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft}},
        {"a folder on disk", ParseShellName(home.File("shown")), onDisk, onDiskWidths,
         {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft}},
        {"the computer", VirtualFolderPidl(cxShellComputerKey),
         {LoadLocalizedString(cxSShellNameColumn), LoadLocalizedString(cxSShellTypeColumn),
          LoadLocalizedString(cxSShellTotalSizeColumn), LoadLocalizedString(cxSShellFreeSpaceColumn)},
         {25, 10, 14, 14},
         {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight}},
        {"a folder on disk again", ParseShellName(home.File("shown/sub")), onDisk, onDiskWidths,
         {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft}},
    };
    const int charWidth = list->fontMetrics().horizontalAdvance(u'X');
    const QHeaderView* header = static_cast<QTreeView*>(list->View())->header();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->BrowseTo(c.folder);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(HeaderTitles(), c.titles);
        std::vector<int> alignments;
        for (int i = 0; i < header->count(); ++i)
            alignments.push_back(header->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask);
        EXPECT_EQ(alignments, c.alignments);
        std::vector<int> widths;
        for (int i = 0; i < header->count(); ++i) widths.push_back(header->sectionSize(i) / charWidth);
        EXPECT_EQ(widths, c.widths);
    }
}

// A folder shown that is deleted outside moves the list up to the nearest folder that exists; a
// folder opened after it went leaves the list where it was, and says so.
TEST_F(ShellListViewTest, AFolderThatWentMovesTheListUpOrIsNotOpened)
{
    home.MakeFolder("shown/deep/er");
    list->BrowseTo(ParseShellName(home.File("shown/deep/er")));
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_TRUE(QDir(home.File("shown/deep")).removeRecursively());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list->FolderPidl() == ParseShellName(home.File("shown")); }));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(Captions(), QStringList({"sub", "a.log", "b.txt", "c.md"}));

    list->SetItemIndex(RowOf("sub"));
    const TItemIDList sub = ParseShellName(home.File("shown/sub"));
    ASSERT_TRUE(QDir(home.File("shown/sub")).removeRecursively());
    EXPECT_THROW(list->BrowseTo(sub), EcxShellError);
    list->SetFocus();
    QTest::keyClick(list->View(), Qt::Key_Return);  // the error goes to the application's handler
    EXPECT_EQ(list->FolderPidl(), ParseShellName(home.File("shown")));
    EXPECT_GT(list->ItemCount(), 0);
    QTest::keyClick(list->View(), Qt::Key_Backspace);  // and the way back still works
    EXPECT_EQ(list->FolderPidl(), PidlParent(ParseShellName(home.File("shown"))));
    // One of the desktop's own entries that went leaves the desktop itself shown.
    home.MakeFolder("Desktop/project2");
    const TItemIDList entry = DesktopShellFolder()->ParseDisplayName("project2");
    ASSERT_EQ(PidlDepth(entry), 1);
    list->BrowseTo(entry);
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_TRUE(QDir(home.File("Desktop/project2")).removeRecursively());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return list->FolderPidl() == NewEmptyPidl(); }));
}

// A root that names a file raises the same error as a missing one and keeps the folder shown.
TEST_F(ShellListViewTest, ARootNamingAFileIsRefusedLikeAMissingOne)
{
    list->ListRoot().SetBrowseFolder(bfCustomPath);
    list->ListRoot().SetCustomPath(home.File("shown"));
    for (const QString& bad : {home.File("shown/b.txt"), home.File("shown/none")}) {
        EXPECT_THROW(list->ListRoot().SetCustomPath(bad), EcxShellError) << bad.toStdString();
        EXPECT_EQ(list->ListRoot().CustomPath(), home.File("shown"));
        EXPECT_EQ(list->FolderPidl(), ParseShellName(home.File("shown")));
    }
}

// Sends a drag of local files to a viewport at a point: entering (`enter`) or moving there.
bool DragFilesOver(QWidget* viewport, QPoint at, const QString& path, bool enter, Qt::KeyboardModifiers modifiers = {})
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    if (enter) {
        QDragEnterEvent e(at, offered, &data, Qt::LeftButton, modifiers);
        e.setAccepted(false);
        QApplication::sendEvent(viewport, &e);
        return e.isAccepted();
    }
    QDragMoveEvent e(at, offered, &data, Qt::LeftButton, modifiers);
    e.setAccepted(false);
    QApplication::sendEvent(viewport, &e);
    return e.isAccepted();
}

// A drag over a folder lights that row up; over a file nothing is lit; leaving or dropping puts
// the light out.
TEST_F(ShellListViewTest, ADragOverAFolderHighlightsItUntilItLeavesOrDrops)
{
    home.WriteFile("outside/dragged.txt");
    const QString dragged = home.File("outside/dragged.txt");
    const int sub = RowOf("sub"), file = RowOf("b.txt");
    const auto lit = [&](int row) {
        return list->View()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>() == list->palette().color(QPalette::Highlight);
    };
    // The view hears of each row whose light goes on or off, so that it paints it again.
    std::vector<int> repainted;
    QObject::connect(list->View()->model(), &QAbstractItemModel::dataChanged, list,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int row = from.row(); row <= to.row(); ++row) repainted.push_back(row);
                     });
    ASSERT_TRUE(DragFilesOver(Viewport(), RowCenter(sub), dragged, true));
    EXPECT_EQ(list->DropTargetItemIndex(), sub);
    EXPECT_TRUE(lit(sub));
    const auto told = [&](int row) { return std::find(repainted.begin(), repainted.end(), row) != repainted.end(); };
    EXPECT_TRUE(told(sub));
    repainted.clear();
    DragFilesOver(Viewport(), RowCenter(file), dragged, false);  // the folder shown takes it there
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
    EXPECT_FALSE(lit(sub));
    EXPECT_FALSE(lit(file));
    EXPECT_TRUE(told(sub)) << "the light that went out is painted out";
    DragFilesOver(Viewport(), RowCenter(sub), dragged, false);
    EXPECT_EQ(list->DropTargetItemIndex(), sub);
    QDragLeaveEvent leave;
    QApplication::sendEvent(Viewport(), &leave);
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
    EXPECT_FALSE(lit(sub));
    EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(sub), {dragged}, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/sub/dragged.txt")));
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
}

// A drag inside the program, by another control carrying shell items, lights the folder it passes
// over and puts the light out when it leaves the view, also for a control that lies over the
// folder's row.
TEST_F(ShellListViewTest, AProgramDragPutsTheLightOutWhenItLeavesTheView)
{
    home.WriteFile("outside/dragged.txt");
    const int sub = RowOf("sub");
    auto* source = new platform::TCustomControl(form.get());
    const QPoint overSub = Viewport()->mapTo(form.get(), QPoint(360, RowCenter(sub).y()));
    source->SetBounds(overSub.x() - 20, overSub.y() - 5, 40, 10);
    source->show();
    source->raise();
    QApplication::processEvents();
    source->OnStartDrag = [&](platform::TObject*, std::unique_ptr<platform::TDragObject>& object) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(home.File("outside/dragged.txt"))});
        object = std::make_unique<TcxShellDragObject>(source, std::move(data));
    };
    const auto moveTo = [&](QWidget* over, QPoint p) {
        const QPoint screen = over->mapToGlobal(p);
        QCursor::setPos(screen);
        QTest::mouseMove(source, source->mapFromGlobal(screen));
    };
    QCursor::setPos(source->mapToGlobal(QPoint(5, 5)));
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(5, 5));
    source->BeginDrag(true);
    ASSERT_NE(platform::TControl::CurrentDrag(), nullptr);
    moveTo(Viewport(), RowCenter(sub));
    EXPECT_EQ(list->DropTargetItemIndex(), sub);
    moveTo(source, QPoint(5, 5));
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(platform::TControl::CurrentDrag(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(home.File("shown/sub/dragged.txt")));
}

TEST_F(ShellListViewTest, DropsCopyMoveOrLinkByTheModifiers)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        TcxDropEffect defaultEffect;
        Qt::DropAction action;
    };
    const Case cases[] = {
        {Qt::NoModifier, deMove, Qt::MoveAction},
        {Qt::NoModifier, deCopy, Qt::CopyAction},
        {Qt::ControlModifier, deMove, Qt::CopyAction},
        {Qt::ShiftModifier, deCopy, Qt::MoveAction},
        {Qt::ControlModifier | Qt::ShiftModifier, deMove, Qt::LinkAction},
        {Qt::AltModifier, deCopy, Qt::LinkAction},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QString("dropped%1.txt").arg(n++);
        home.WriteFile("outside/" + name, "data");
        const QString source = home.File("outside/" + name), target = home.File("shown/" + name);
        list->DragDropSettings().SetDefaultDropEffect(c.defaultEffect);
        const QPoint empty(10, Viewport()->height() - 5);  // below the last row: the folder shown
        EXPECT_EQ(shelltest::DropFiles(Viewport(), empty, {source}, c.modifiers), c.action) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(target)) << name.toStdString();
        EXPECT_EQ(QFileInfo::exists(source), c.action != Qt::MoveAction) << name.toStdString();
        EXPECT_EQ(QFileInfo(target).isSymLink(), c.action == Qt::LinkAction) << name.toStdString();
    }
}

TEST_F(ShellListViewTest, ADropOnAFolderLandsInItAndOnAFileIsRefused)
{
    home.WriteFile("outside/one.txt", "1");
    const QString source = home.File("outside/one.txt");
    EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(RowOf("b.txt")), {source}, Qt::ControlModifier), Qt::IgnoreAction);
    EXPECT_FALSE(QFileInfo::exists(home.File("shown/one.txt")));
    EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(RowOf("sub")), {source}, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/sub/one.txt")));
    // A name already there is never overwritten, and the drop says so: a source told of a move
    // would delete its file.
    home.WriteFile("outside/one.txt", "2");
    EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(RowOf("sub")), {source}, Qt::ShiftModifier), Qt::IgnoreAction);
    QFile kept(home.File("shown/sub/one.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "1");
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(ShellListViewTest, RightClickOpensANonModalMenuOfTheSelection)
{
    list->SetItemIndex(RowOf("a.log"));
    list->SetFocus();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, RowCenter(RowOf("a.log")),
                                Viewport()->mapToGlobal(RowCenter(RowOf("a.log"))));
    QApplication::sendEvent(Viewport(), &menuEvent);
    ASSERT_NE(list->ContextMenu(), nullptr);
    EXPECT_TRUE(list->ContextMenu()->isVisible());
    // A second right click closes the first menu: one menu at a time.
    const QPointer<QWidget> first = list->ContextMenu();
    QApplication::sendEvent(Viewport(), &menuEvent);
    ASSERT_NE(list->ContextMenu(), nullptr);
    EXPECT_TRUE(list->ContextMenu()->isVisible());
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    list->ContextMenu()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->ContextMenu(), nullptr);
    // Without ContextMenus neither the right click nor the program opens one.
    list->ListOptions().SetContextMenus(false);
    QApplication::sendEvent(Viewport(), &menuEvent);
    EXPECT_EQ(list->ContextMenu(), nullptr);
    EXPECT_FALSE(list->ShowContextMenuAt(Viewport()->mapToGlobal(RowCenter(RowOf("a.log")))));
    EXPECT_EQ(list->ContextMenu(), nullptr);
}

// The right click the list has no shell menu for (nothing selected, or ContextMenus off) goes to
// the program's own popup menu of the list.
TEST_F(ShellListViewTest, ARightClickWithoutAShellMenuOpensTheListsOwnMenu)
{
    shelltest::OwnPopupMenu own(*list);
    list->SetFocus();
    const struct {
        const char* label;
        bool menus;
        bool selected;
        bool shellMenu;  // else the own menu
    } cases[] = {
        {"a row selected", true, true, true},
        {"nothing selected", true, false, false},
        {"ContextMenus off", false, true, false},
    };
    const QPoint below(5, Viewport()->height() - 5);  // under the last row
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->ListOptions().SetContextMenus(c.menus);
        list->SetItemIndex(RowOf("a.log"));
        if (!c.selected) list->View()->selectionModel()->clearSelection();
        ASSERT_EQ(list->SelectedIndexes().empty(), !c.selected);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, below, Viewport()->mapToGlobal(below));
        QApplication::sendEvent(Viewport(), &menuEvent);
        EXPECT_EQ(list->ContextMenu() != nullptr, c.shellMenu);
        EXPECT_EQ(own.TakePopped(), !c.shellMenu);
        if (list->ContextMenu()) list->ContextMenu()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A request the program's own handler took opens no shell menu.
    list->ListOptions().SetContextMenus(true);
    list->SetItemIndex(RowOf("a.log"));
    list->OnContextPopup = [](platform::TObject*, platform::TPoint, bool& handled) { handled = true; };
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, below, Viewport()->mapToGlobal(below));
    QApplication::sendEvent(Viewport(), &menuEvent);
    EXPECT_EQ(list->ContextMenu(), nullptr);
    if (list->ContextMenu()) list->ContextMenu()->close();
}

// A press on a selected row and a move drag it only while DragDropSettings allow dragging objects.
TEST_F(ShellListViewTest, APressOnASelectedRowDragsOnlyWhenAllowed)
{
    list->SetFocus();
    const QPoint at = RowCenter(RowOf("a.log")), on = at + QPoint(15, 15);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(list->SelectedIndexes(), std::vector<int>{RowOf("a.log")});
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        list->DragDropSettings().SetAllowDragObjects(allowed);
        QCursor::setPos(Viewport()->mapToGlobal(at));
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
        QCursor::setPos(Viewport()->mapToGlobal(on));
        QTest::mouseMove(Viewport(), on);
        EXPECT_EQ(list->Dragging(), allowed);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, on);
        EXPECT_FALSE(list->Dragging());
    }
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/a.log")));
}

// A drag object the program supplies as the drag starts is the one dragged: the list does not
// put its own in its place.
TEST_F(ShellListViewTest, ADragObjectTheProgramSuppliesIsTheOneDragged)
{
    struct OwnDrag : platform::TDragObject {
        bool* gone;
        int* finished;
        OwnDrag(bool* g, int* f) : gone(g), finished(f) {}
        ~OwnDrag() override { *gone = true; }
        void Finished(platform::TObject*, int, int, bool) override { ++*finished; }
    };
    bool gone = false;
    int finished = 0;
    list->OnStartDrag = [&](platform::TObject*, std::unique_ptr<platform::TDragObject>& drag) {
        drag = std::make_unique<OwnDrag>(&gone, &finished);
    };
    list->SetFocus();
    list->DragDropSettings().SetAllowDragObjects(true);
    const QPoint at = RowCenter(RowOf("a.log")), on = at + QPoint(15, 15);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
    QCursor::setPos(Viewport()->mapToGlobal(at));
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    QCursor::setPos(Viewport()->mapToGlobal(on));
    QTest::mouseMove(Viewport(), on);
    EXPECT_TRUE(list->Dragging());
    EXPECT_FALSE(gone) << "the program's drag object was dropped as the drag started";
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, on);
    EXPECT_FALSE(list->Dragging());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/a.log")));
}

// A trash that was never used has no folder on disk yet: it opens empty, the list stays on it.
TEST_F(ShellListViewTest, AnUnusedTrashOpensEmpty)
{
    ASSERT_FALSE(QFileInfo::exists(TrashFilesPath()));
    const TItemIDList trash = VirtualFolderPidl(cxShellTrashKey);
    list->BrowseTo(trash);
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(list->FolderPidl(), trash);
    EXPECT_EQ(list->ItemCount(), 0);
}

// The menu of one item offers renaming it; the menu of several offers what all of them can do,
// and renaming is for one item only.
TEST_F(ShellListViewTest, TheMenuOfSeveralItemsOffersNoRename)
{
    list->SetFocus();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(RowOf("a.log")));
    const QStringList one = MenuTexts(RowOf("a.log"));
    EXPECT_TRUE(one.contains(LoadLocalizedString(cxSShellRename))) << one.join(", ").toStdString();
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(RowOf("c.md")));
    ASSERT_EQ(list->SelectedIndexes().size(), 2u);
    const QStringList two = MenuTexts(RowOf("c.md"));
    EXPECT_TRUE(two.contains(LoadLocalizedString(cxSShellCopy))) << two.join(", ").toStdString();
    EXPECT_FALSE(two.contains(LoadLocalizedString(cxSShellRename))) << two.join(", ").toStdString();
}

// "Copy" in the menu puts the selected files on the clipboard, as links to them.
TEST_F(ShellListViewTest, CopyInTheMenuPutsTheSelectedFilesOnTheClipboard)
{
    QGuiApplication::clipboard()->clear();
    list->SetFocus();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(RowOf("a.log")));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(RowOf("c.md")));
    ASSERT_TRUE(PickFromMenu(RowOf("c.md"), LoadLocalizedString(cxSShellCopy)));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    QList<QUrl> urls = data->urls();
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (QList<QUrl>{QUrl::fromLocalFile(home.File("shown/a.log")), QUrl::fromLocalFile(home.File("shown/c.md"))}));
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/a.log")));
}

// "Move to Trash" in the menu takes the selected files off the disk, and the list drops their rows;
// one that cannot go there (here the folder that holds the trash) stays on the disk and in the list.
TEST_F(ShellListViewTest, MoveToTrashInTheMenuTakesOffOnlyWhatWent)
{
    testsupport::ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", home.File("shown/data").toStdString());
    home.MakeFolder("shown/data");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return RowOf("data") >= 0; }));
    ASSERT_TRUE(shelltest::Settled(*list));
    list->SetFocus();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(RowOf("data")));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(RowOf("b.txt")));
    ASSERT_EQ(list->SelectedIndexes().size(), 2u);
    ASSERT_TRUE(shelltest::InsideTestHome(list->ItemPidl(RowOf("data"))));
    ASSERT_TRUE(shelltest::InsideTestHome(list->ItemPidl(RowOf("b.txt"))));
    ASSERT_TRUE(PickFromMenu(RowOf("b.txt"), LoadLocalizedString(cxSShellMoveToTrash)));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !Captions().contains("b.txt"); })) << Captions().join(", ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(TrashFilesPath() + "/b.txt"));
    EXPECT_TRUE(QFileInfo(home.File("shown/data")).isDir());
    QStringList left = Captions();
    left.sort();
    EXPECT_EQ(left, (QStringList{"a.log", "c.md", "data", "sub"}));
}

// Items picked bottom up go out in the order the list shows them: a drag of them names them by row.
TEST_F(ShellListViewTest, ItemsPickedBottomUpGoOutInTheOrderOfTheRows)
{
    list->SetFocus();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(RowOf("c.md")));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(RowOf("b.txt")));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(RowOf("a.log")));
    EXPECT_EQ(list->SelectedIndexes(), (std::vector<int>{RowOf("a.log"), RowOf("b.txt"), RowOf("c.md")}));
    const std::unique_ptr<QMimeData> data = list->SelectedItemsMimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(home.File("shown/a.log")), QUrl::fromLocalFile(home.File("shown/b.txt")),
                                         QUrl::fromLocalFile(home.File("shown/c.md"))}));
}

// Whether a folder's row takes a drop does not wait for its details: with the worker ended the
// list fills without them, and an ordinary folder takes the drop while one inside the trash does not.
TEST_F(ShellListViewTest, AFolderRowAnswersADropBeforeItsDetailsAreFetched)
{
    const struct {
        const char* Name;
        bool InTrash;
    } cases[] = {{"an ordinary folder", false}, {"a folder in the trash", true}};
    ASSERT_TRUE(shelltest::InsideTestHome(TrashFilesPath()));
    // The listing brings the details of the first rows with it: "old" comes after those.
    for (int i = 0; i < 12; ++i) {
        const QString name = QString("f%1").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(QDir().mkpath(TrashFilesPath() + '/' + name));
        home.MakeFolder("shown/" + name);
    }
    ASSERT_TRUE(QDir().mkpath(TrashFilesPath() + "/old"));
    home.MakeFolder("shown/old");
    list->ItemsGatherer().StopWorker();
    const auto restart = qScopeGuard([this] { list->ItemsGatherer().StartWorker(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        home.WriteFile("outside/dragged.txt");
        const QString target = c.InTrash ? TrashFilesPath() + "/old" : home.File("shown/old");
        list->BrowseTo(ParseShellName(home.File("outside")));  // the folder is listed afresh
        list->BrowseTo(c.InTrash ? VirtualFolderPidl(cxShellTrashKey) : ParseShellName(home.File("shown")));
        const int row = RowOf("old");
        ASSERT_GE(row, 0) << Captions().join(", ").toStdString();
        ASSERT_FALSE(list->ItemProducer().Item(row).DetailsFetched());
        list->View()->scrollTo(list->View()->model()->index(row, 0));
        EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(row), {home.File("outside/dragged.txt")}, Qt::ShiftModifier),
                  c.InTrash ? Qt::IgnoreAction : Qt::MoveAction);
        EXPECT_EQ(QFileInfo::exists(home.File("outside/dragged.txt")), c.InTrash);
        EXPECT_EQ(QFileInfo::exists(target + "/dragged.txt"), !c.InTrash);
    }
}

// Files dropped on the trash of the desktop go to the trash: without a modifier (a move) they
// leave their folder; a copy is refused and leaves them where they are, as is a drop on a folder
// inside the trash.
TEST_F(ShellListViewTest, FilesDroppedOnTheTrashAreMovedThereOnly)
{
    // A folder in the trash takes nothing.
    ASSERT_TRUE(QFile::moveToTrash(home.File("shown/sub")));
    list->BrowseTo(VirtualFolderPidl(cxShellTrashKey));
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_GE(RowOf("sub"), 0);
    EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(RowOf("sub")), {home.File("shown/a.log")}, {}), Qt::IgnoreAction);
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/a.log")));

    list->BrowseTo(NewEmptyPidl());
    ASSERT_TRUE(shelltest::Settled(*list));
    const int trashRow = RowOf(LoadLocalizedString(cxSShellTrash));
    ASSERT_GE(trashRow, 0) << Captions().join(", ").toStdString();
    // A copy is refused over the trash already while dragged, the row left unlit.
    EXPECT_FALSE(DragFilesOver(Viewport(), RowCenter(trashRow), home.File("shown/b.txt"), true, Qt::ControlModifier));
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
    QDragLeaveEvent leave;
    QApplication::sendEvent(Viewport(), &leave);
    EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(trashRow), {home.File("shown/b.txt")}, Qt::ControlModifier),
              Qt::IgnoreAction);
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/b.txt")));
    EXPECT_EQ(shelltest::DropFiles(Viewport(), RowCenter(trashRow), {home.File("shown/b.txt")}, {}), Qt::MoveAction);
    EXPECT_FALSE(QFileInfo::exists(home.File("shown/b.txt")));
    EXPECT_TRUE(QFileInfo::exists(TrashFilesPath() + "/b.txt"));
}

// A drag of what lies in the trash, or in a folder inside it, carries the items as they lie in
// the trash: their files there and id lists under the trash, never a like-named place at home.
TEST_F(ShellListViewTest, ADragFromTheTrashNamesItsItemsInTheTrash)
{
    ASSERT_TRUE(QFile::moveToTrash(home.File("shown/b.txt")));
    ASSERT_TRUE(QFile::moveToTrash(home.File("shown/sub")));
    home.WriteFile("b.txt");  // a file of the same name at home
    const TItemIDList trash = VirtualFolderPidl(cxShellTrashKey);
    const struct {
        const char* label;
        QStringList opened;  // the rows opened from the trash down
        QString file;
    } cases[] = {
        {"a file in the trash", {}, "b.txt"},
        {"a file in a folder in the trash", {"sub"}, "sub/inner.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->BrowseTo(trash);
        ASSERT_TRUE(shelltest::Settled(*list));
        TItemIDList shown = trash;
        for (const QString& folder : c.opened) {
            ASSERT_GE(RowOf(folder), 0);
            shown = list->ItemPidl(RowOf(folder));
            list->BrowseTo(shown);
            ASSERT_TRUE(shelltest::Settled(*list));
        }
        const int row = RowOf(QFileInfo(c.file).fileName());
        ASSERT_GE(row, 0) << Captions().join(", ").toStdString();
        list->SetItemIndex(row);
        const std::unique_ptr<QMimeData> data = list->SelectedItemsMimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(TrashFilesPath() + '/' + c.file)});
        const auto items = DecodeIdLists(data->data(QString::fromLatin1(cxShellIdListMimeType)));
        ASSERT_TRUE(items.has_value());
        ASSERT_EQ(items->size(), 1u);
        EXPECT_TRUE(SamePidl(items->front(), list->ItemPidl(row)));
        EXPECT_TRUE(SamePidl(PidlParent(items->front()), shown));
        EXPECT_TRUE(PidlStartsWith(trash, items->front()));
    }
}

// The menu of an item offers what the item allows: a file in a folder on disk is opened, copied,
// moved to the trash or renamed; a file in the trash or the desktop's home folder is only opened
// or copied; the computer, which is on no disk, is only opened.
TEST_F(ShellListViewTest, TheMenuOffersWhatTheItemAllows)
{
    ASSERT_TRUE(QFile::moveToTrash(home.File("shown/c.md")));
    const QString open = LoadLocalizedString(cxSShellOpen), copy = LoadLocalizedString(cxSShellCopy);
    const QString trash = LoadLocalizedString(cxSShellMoveToTrash), rename = LoadLocalizedString(cxSShellRename);
    const struct {
        const char* label;
        TItemIDList folder;
        QString name;
        QStringList offered;
    } cases[] = {
        {"a file on disk", ParseShellName(home.File("shown")), "b.txt", {open, copy, trash, rename}},
        {"a file in the trash", VirtualFolderPidl(cxShellTrashKey), "c.md", {open, copy}},
        {"the desktop's home folder", NewEmptyPidl(), LoadLocalizedString(cxSShellHome), {open, copy}},
        {"the computer, on no disk", NewEmptyPidl(), LoadLocalizedString(cxSShellComputer), {open}},
    };
    list->SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->BrowseTo(c.folder);
        ASSERT_TRUE(shelltest::Settled(*list));
        const int row = RowOf(c.name);
        ASSERT_GE(row, 0) << Captions().join(", ").toStdString();
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(row));
        EXPECT_EQ(MenuTexts(row), c.offered);
    }
}

// Enter opens the current row only while it is selected: a row whose selection was taken off
// with Ctrl+click stays closed.
TEST_F(ShellListViewTest, EnterLeavesACurrentRowThatIsNotSelected)
{
    RecordingLauncher launcher;
    const TItemIDList shown = list->FolderPidl();
    list->SetFocus();
    for (const QString& name : {QString("sub"), QString("b.txt")}) {
        SCOPED_TRACE(name.toStdString());
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(RowOf(name)));
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(RowOf(name)));
        ASSERT_EQ(list->ItemIndex(), RowOf(name));
        ASSERT_TRUE(list->SelectedIndexes().empty());
        QTest::keyClick(list->View(), Qt::Key_Return);
        EXPECT_EQ(list->FolderPidl(), shown);
        EXPECT_TRUE(launcher.Opened.empty());
    }
}

// A file renamed in place to another type shows the new type and icon, fetched anew.
TEST_F(ShellListViewTest, ARenamedFileShowsTheTypeOfItsNewName)
{
    list->SetFocus();
    list->SetItemIndex(RowOf("b.txt"));
    ASSERT_TRUE(shelltest::InsideTestHome(list->ItemPidl(RowOf("b.txt"))));
    QTest::keyClick(list->View(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "b.c");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits on the next turn of the loop
    ASSERT_GE(RowOf("b.c"), 0);
    const TcxShellItemTypeInfo type = ShellFileTypeInfo("b.c", false);
    ASSERT_NE(type.TypeName, ShellFileTypeInfo("b.txt", false).TypeName);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return list->ItemDetailTexts(RowOf("b.c")).value(1) == type.TypeName; }))
        << list->ItemDetailTexts(RowOf("b.c")).join(", ").toStdString();
}

// Without AutoNavigate Backspace leaves the folder shown; with it, it goes up a level.
TEST_F(ShellListViewTest, BackspaceGoesUpOnlyWithAutoNavigate)
{
    list->BrowseTo(ParseShellName(home.File("shown/sub")));
    ASSERT_TRUE(shelltest::Settled(*list));
    const TItemIDList sub = list->FolderPidl();
    list->ListOptions().SetAutoNavigate(false);
    ASSERT_TRUE(shelltest::Settled(*list));
    list->SetFocus();
    QTest::keyClick(list->View(), Qt::Key_Backspace);
    EXPECT_EQ(list->FolderPidl(), sub);
    list->ListOptions().SetAutoNavigate(true);
    ASSERT_TRUE(shelltest::Settled(*list));
    QTest::keyClick(list->View(), Qt::Key_Backspace);
    EXPECT_EQ(list->FolderPidl(), ParseShellName(home.File("shown")));
}

// A name found by typing is scrolled into view.
TEST_F(ShellListViewTest, ANameFoundByTypingIsScrolledIntoView)
{
    for (int i = 0; i < 80; ++i) home.WriteFile(QString("shown/m%1.txt").arg(i, 2, 10, QChar('0')));
    list->RefreshKeepingSelection();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return RowOf("m79.txt") >= 0; }));
    ASSERT_TRUE(shelltest::Settled(*list));
    list->SetFocus();
    list->View()->scrollToBottom();
    const QModelIndex row = list->View()->model()->index(RowOf("b.txt"), 0);
    ASSERT_FALSE(Viewport()->rect().intersects(list->View()->visualRect(row)));
    QTest::keyClick(list->View(), 'b');
    ASSERT_EQ(list->ItemIndex(), RowOf("b.txt"));
    EXPECT_TRUE(Viewport()->rect().contains(list->View()->visualRect(row)));
}

// Typing the same letter again steps to the next name starting with it, round to the first.
TEST_F(ShellListViewTest, TypingALetterAgainFindsTheNextNameWithIt)
{
    home.WriteFile("shown/cc.txt");
    list->RefreshKeepingSelection();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return RowOf("cc.txt") >= 0; }));
    ASSERT_TRUE(shelltest::Settled(*list));
    list->SetFocus();
    list->SetItemIndex(RowOf("sub"));
    for (const char* expected : {"c.md", "cc.txt", "c.md"}) {
        QTest::keyClick(list->View(), Qt::Key_C);
        ASSERT_GE(list->ItemIndex(), 0);
        EXPECT_EQ(list->ItemCaption(list->ItemIndex()), expected);
    }
    // A capital letter finds the names without regard to case.
    QTest::keyClick(list->View(), 'C', Qt::ShiftModifier);
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "cc.txt");
    // A letter no name starts with leaves the row where it is.
    QTest::keyClick(list->View(), Qt::Key_Q);
    ASSERT_GE(list->ItemIndex(), 0);
    EXPECT_EQ(list->ItemCaption(list->ItemIndex()), "cc.txt");
}

// A drag the program's own handler takes is its own: the shell marks no item under it.
TEST_F(ShellListViewTest, ADragTheProgramTakesIsNotMarkedByTheShell)
{
    list->SetFocus();
    list->DragDropSettings().SetAllowDragObjects(true);
    bool asked = false;
    list->OnDragOver = [&](platform::TObject*, platform::TObject*, int, int, platform::TDragState, bool& accept) {
        asked = true;
        accept = true;
    };
    const QPoint at = RowCenter(RowOf("a.log")), on = at + QPoint(15, 15), over = RowCenter(RowOf("sub"));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
    QCursor::setPos(Viewport()->mapToGlobal(at));
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    QCursor::setPos(Viewport()->mapToGlobal(on));
    QTest::mouseMove(Viewport(), on);
    ASSERT_TRUE(list->Dragging());
    QCursor::setPos(Viewport()->mapToGlobal(over));
    QTest::mouseMove(Viewport(), over);
    EXPECT_TRUE(asked);
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
    QTest::keyClick(Viewport(), Qt::Key_Escape);
    EXPECT_FALSE(list->Dragging());
    EXPECT_TRUE(QFileInfo::exists(home.File("shown/a.log")));
}

// Setting the item index selects that row alone.
TEST_F(ShellListViewTest, SettingTheItemIndexSelectsThatRowAlone)
{
    list->SetItemIndex(RowOf("a.log"));
    list->SetItemIndex(RowOf("c.md"));
    EXPECT_EQ(list->ItemIndex(), RowOf("c.md"));
    EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{RowOf("c.md")});
    list->SetItemIndex(-1);
    EXPECT_TRUE(list->SelectedIndexes().empty());
    // With no current row there is no name to edit.
    ASSERT_EQ(list->ItemIndex(), -1);
    EXPECT_FALSE(list->EditCurrentItem());
    EXPECT_FALSE(ItemViewEditing(*list->View()));
}

// Enter and a double click open a folder in the list only with AutoNavigate; a file is run only
// with AutoExecute.
TEST_F(ShellListViewTest, OpeningAFileRunsItOnlyWithAutoExecute)
{
    const struct {
        const char* name;
        bool autoExecute;
        bool byEnter;
        bool runs;
        bool browses;
        bool autoNavigate = true;
    } cases[] = {
        {"b.txt", true, true, true, false},   {"b.txt", true, false, true, false},
        {"b.txt", false, true, false, false}, {"b.txt", false, false, false, false},
        {"sub", false, true, false, true},    {"sub", false, false, false, true},
        {"sub", false, true, false, false, false}, {"sub", false, false, false, false, false},
    };
    const TItemIDList shown = list->FolderPidl();
    list->SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.autoExecute ? " auto" : " manual") << (c.byEnter ? " Enter" : " double click")
                                        << (c.autoNavigate ? "" : " without AutoNavigate"));
        RecordingLauncher launcher;
        list->ListOptions().SetAutoExecute(c.autoExecute);
        list->ListOptions().SetAutoNavigate(c.autoNavigate);
        ASSERT_TRUE(shelltest::Settled(*list));
        const int row = RowOf(c.name);
        ASSERT_GE(row, 0);
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(row));
        if (c.byEnter) QTest::keyClick(list->View(), Qt::Key_Return);
        else QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, RowCenter(row));
        EXPECT_EQ(launcher.Opened.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(SamePidl(list->FolderPidl(), ParseShellName(home.File("shown/sub"))), c.browses);
        if (!SamePidl(list->FolderPidl(), shown)) {
            list->BrowseTo(shown);
            ASSERT_TRUE(shelltest::Settled(*list));
        }
    }
}

// Each view style shows the same items in its own layout, and the keys and the mouse reach the
// view the style made: a click selects, typing finds, Enter opens a folder.
TEST_F(ShellListViewTest, EachViewStyleShowsTheItemsAndTakesTheKeysAndTheMouse)
{
    const struct {
        TcxShellListViewStyle style;
        QListView::ViewMode mode;
        QListView::Flow flow;
        int icon;
    } cases[] = {
        {TcxShellListViewStyle::vsIcon, QListView::IconMode, QListView::LeftToRight, 32},
        {TcxShellListViewStyle::vsSmallIcon, QListView::ListMode, QListView::LeftToRight, 16},
        {TcxShellListViewStyle::vsList, QListView::ListMode, QListView::TopToBottom, 16},
    };
    const TItemIDList shown = list->FolderPidl();
    std::vector<int> widths;
    {
        auto* report = qobject_cast<QTreeView*>(list->View());
        ASSERT_NE(report, nullptr);
        for (int i = 0; i < report->header()->count(); ++i) widths.push_back(report->header()->sectionSize(i));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        list->SetViewStyle(c.style);
        ASSERT_EQ(list->ViewStyle(), c.style);
        auto* view = qobject_cast<QListView*>(list->View());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->viewMode(), c.mode);
        EXPECT_EQ(view->flow(), c.flow);
        EXPECT_TRUE(view->isWrapping()) << "items more than a line holds go on in the next";
        EXPECT_EQ(view->iconSize(), QSize(c.icon, c.icon));
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(Captions(), QStringList({"sub", "a.log", "b.txt", "c.md"}));
        list->SetFocus();
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(RowOf("c.md")));
        EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{RowOf("c.md")});
        QTest::keyClick(list->View(), 's');
        ASSERT_EQ(list->ItemIndex(), RowOf("sub"));
        QTest::keyClick(list->View(), Qt::Key_Return);
        EXPECT_TRUE(SamePidl(list->FolderPidl(), ParseShellName(home.File("shown/sub"))));
        list->BrowseTo(shown);
        ASSERT_TRUE(shelltest::Settled(*list));
    }
    list->SetViewStyle(TcxShellListViewStyle::vsReport);
    auto* report = qobject_cast<QTreeView*>(list->View());
    ASSERT_NE(report, nullptr);
    // The new header gives the columns their widths again.
    std::vector<int> again;
    for (int i = 0; i < report->header()->count(); ++i) again.push_back(report->header()->sectionSize(i));
    EXPECT_EQ(again, widths);
}

// An entry chosen from the menu of a right click acts on the item under the mouse: Open runs it,
// Rename opens the in-place editor on its name.
TEST_F(ShellListViewTest, AnEntryChosenFromTheMenuActsOnTheItem)
{
    const struct {
        const TResStringRec& entry;
        bool runs;
        bool edits;
    } cases[] = {
        {cxSShellOpen, true, false},
        {cxSShellRename, false, true},
    };
    const QUrl file = QUrl::fromLocalFile(home.File("shown/b.txt"));
    list->SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(LoadLocalizedString(c.entry).toStdString());
        RecordingLauncher launcher;
        const int row = RowOf("b.txt");
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowCenter(row));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, RowCenter(row), Viewport()->mapToGlobal(RowCenter(row)));
        QApplication::sendEvent(Viewport(), &menuEvent);
        ASSERT_NE(list->ContextMenu(), nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : list->ContextMenu()->actions())
            if (action->text() == LoadLocalizedString(c.entry)) chosen = action;
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        list->ContextMenu()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(launcher.Opened, c.runs ? std::vector<QUrl>{file} : std::vector<QUrl>{});
        EXPECT_EQ(ItemViewEditing(*list->View()), c.edits);
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); editor && c.edits) {
            EXPECT_EQ(editor->text(), "b.txt");
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        ASSERT_FALSE(ItemViewEditing(*list->View()));
    }
}

// The program lights a row as the drop target: a row of the list is lit (and the one lit before
// put out); an index that names no row puts the light out.
TEST_F(ShellListViewTest, TheDropTargetSetByTheProgramIsARowOrNone)
{
    const auto lit = [&](int row) {
        return list->View()->model()->index(row, 0).data(Qt::BackgroundRole).isValid();
    };
    const int count = list->ItemCount();
    const struct {
        int set;
        int target;
    } cases[] = {{0, 0}, {count - 1, count - 1}, {count, -1}, {2, 2}, {-2, -1}, {count + 5, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        list->SetDropTargetItem(c.set);
        EXPECT_EQ(list->DropTargetItemIndex(), c.target);
        for (int row = 0; row < count; ++row) EXPECT_EQ(lit(row), row == c.target) << row;
    }
    // A row taken out shifts the rows after it: the light goes out rather than pass to another.
    list->SetDropTargetItem(RowOf("c.md"));
    ASSERT_TRUE(QFile::remove(home.File("shown/a.log")));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Captions().contains("a.log"); }));
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
    for (int row = 0; row < list->ItemCount(); ++row) EXPECT_FALSE(lit(row)) << row;
    // Rows sorted anew, at once by name or by a detail from the worker, put the light out too.
    for (const auto& [column, descending] : {std::pair{0, true}, std::pair{1, true}}) {
        SCOPED_TRACE(column);
        list->SetDropTargetItem(RowOf("b.txt"));
        ASSERT_EQ(list->DropTargetItemIndex(), RowOf("b.txt"));
        list->SortByColumn(column, descending);
        ASSERT_TRUE(shelltest::Settled(*list));
        EXPECT_EQ(list->DropTargetItemIndex(), -1);
        for (int row = 0; row < list->ItemCount(); ++row) EXPECT_FALSE(lit(row)) << row;
    }
    // Another folder's rows are none of them lit.
    list->SetDropTargetItem(0);
    list->BrowseTo(ParseShellName(home.File("shown/sub")));
    ASSERT_TRUE(shelltest::Settled(*list));
    EXPECT_EQ(list->DropTargetItemIndex(), -1);
    ASSERT_EQ(list->ItemCount(), 1);
    EXPECT_FALSE(lit(0));
}

// Setting the view style the list has changes nothing: the selection and the widths the user gave
// the columns stay.
TEST_F(ShellListViewTest, SettingTheViewStyleItHasKeepsTheView)
{
    list->SetItemIndex(RowOf("c.md"));
    auto* header = static_cast<QTreeView*>(list->View())->header();
    header->resizeSection(1, header->sectionSize(1) + 30);
    const int widened = header->sectionSize(1);
    list->SetViewStyle(TcxShellListViewStyle::vsReport);
    ASSERT_NE(dynamic_cast<QTreeView*>(list->View()), nullptr);
    EXPECT_EQ(static_cast<QTreeView*>(list->View())->header()->sectionSize(1), widened);
    EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{RowOf("c.md")});
}

// Without TrackShellChanges a list stays as listed while its folder changes outside; the list that
// tracks them, over the same folder, shows the change meanwhile.
TEST_F(ShellListViewTest, ChangesOutsideAreFollowedOnlyWhenTracked)
{
    auto* quiet = platform::CreateHeld<TcxCustomInnerShellListView>(form.get());
    quiet->SetBounds(0, 0, 200, 100);
    quiet->ListOptions().SetTrackShellChanges(false);  // for the listings from now on
    quiet->BrowseTo(ParseShellName(home.File("shown")));
    ASSERT_TRUE(shelltest::SettleAll());
    ASSERT_EQ(quiet->ItemCount(), 4);
    home.WriteFile("shown/late.txt");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Captions().contains("late.txt"); }));
    ASSERT_TRUE(shelltest::SettleAll());
    EXPECT_EQ(quiet->ItemCount(), 4);
}

// A symbolic link's row shows the icon of its type with the link overlay: another picture than the
// row of the file of the same type it names.
TEST_F(ShellListViewTest, ALinksRowShowsTheLinkOverlay)
{
    ASSERT_TRUE(QFile::link(home.File("shown/b.txt"), home.File("shown/link.txt")));
    list->RefreshKeepingSelection();
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_GE(RowOf("link.txt"), 0);
    const QImage plain = RowPicture("b.txt");
    const QImage linked = RowPicture("link.txt");
    ASSERT_FALSE(plain.isNull());
    EXPECT_NE(linked, plain);
    // The emblem sits in the bottom left corner, half the icon's size; the right half is the icon's.
    EXPECT_NE(linked.copy(0, 8, 8, 8), plain.copy(0, 8, 8, 8));
    EXPECT_EQ(linked.copy(8, 0, 8, 16), plain.copy(8, 0, 8, 16));
}

// Under an icon theme without emblems, a link's row shows the drawn link emblem, a blue arrow, and
// not the drawn share emblem's green heads.
TEST_F(ShellListViewTest, ALinksRowShowsTheDrawnArrowWhereTheThemeHasNoEmblems)
{
    const shelltest::EmblemTheme theme(false);
    ASSERT_FALSE(QIcon::hasThemeIcon("emblem-symbolic-link"));
    ASSERT_TRUE(QFile::link(home.File("shown/b.txt"), home.File("shown/link.txt")));
    list->RefreshKeepingSelection();
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_GE(RowOf("link.txt"), 0);
    const QImage picture = RowPicture("link.txt");
    EXPECT_TRUE(shelltest::EmblemHasHue(picture, shelltest::Hue::Blue));
    EXPECT_FALSE(shelltest::EmblemHasHue(picture, shelltest::Hue::Green));
}

// Under an icon theme that has emblems, a link's row shows the theme's link emblem, not its share
// emblem.
TEST_F(ShellListViewTest, ALinksRowShowsTheThemesLinkEmblem)
{
    const shelltest::EmblemTheme theme;
    ASSERT_TRUE(QFile::link(home.File("shown/b.txt"), home.File("shown/link.txt")));
    list->RefreshKeepingSelection();
    ASSERT_TRUE(shelltest::Settled(*list));
    ASSERT_GE(RowOf("link.txt"), 0);
    EXPECT_TRUE(shelltest::EmblemIs(RowPicture("link.txt"), shelltest::EmblemTheme::kLinkColour));
}

}  // namespace
