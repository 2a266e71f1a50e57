// The lookup grid over an SQLite table, driven by real mouse and key input.
#include "LookupTestSupport.h"

#include "controls/core/cxGraphics.h"
#include "controls/dbedit/cxLookupDBGrid.h"
#include "controls/edit/cxTextEdit.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"
#include "platform/db/MemDS.h"

#include "DbBackends.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace lookuptest;

namespace {

// ITEMS rows i = 1..n: NAME "Item %04d", QTY i % 10, CAT i % 3; columns NAME, QTY, CAT.
class LookupGridTest : public ::testing::Test {
protected:
    void SetUp() override { TimerWindow()->SetManualClock(true); }
    void TearDown() override
    {
        form.reset();
        TimerWindow()->SetManualClock(false);
    }

    void Make(int rows, int visibleRows = 5, const QString& fields = QStringLiteral("NAME;QTY;CAT"))
    {
        backend = dbtest::MakeBackend(dbtest::Kind::SQLite);
        items = backend->Items(rows);
        source.SetDataSet(items.get());
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 420, 360);
        grid = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 10, 300, 200), fields, source);
        grid->OnCloseUp = [this](TObject*, bool accept) { closeUps.push_back(accept); };
        FitRows(visibleRows);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid->FocusRow(0);
    }
    void FitRows(int count) { grid->SetHeight(2 * grid->BorderThickness() + grid->GridHeightOfRows(count)); }

    // The display texts of a column in the first rows, one blank apart.
    std::string Column(int item, int rows = 4) const
    {
        std::string out;
        for (int row = 0; row < rows && row < grid->GridRowCount(); ++row) {
            const int record = grid->DataController().ReadRowInfo(row).RecordIndex;
            out += (out.empty() ? "" : " ") + grid->DataController().ReadItemDisplayText(record, item).toStdString();
        }
        return out;
    }
    QPoint HeaderCenter(int column) const
    {
        const TRect r = grid->ViewInfo().Columns()[size_t(column)].Bounds;
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    QPoint RowCenter(int row)
    {
        TcxLookupGridRowViewInfo* info = grid->ViewInfo().RowInfoOf(row);
        EXPECT_NE(info, nullptr) << "row " << row << " is not shown";
        if (!info) return {};
        return {(info->Bounds.Left + info->Bounds.Right) / 2, (info->Bounds.Top + info->Bounds.Bottom) / 2};
    }
    // The cursor is where the mouse event says it is.
    void Press(QPoint p)
    {
        QCursor::setPos(grid->mapToGlobal(p));
        QTest::mousePress(grid, Qt::LeftButton, {}, p);
    }
    void MoveTo(QPoint p)
    {
        QCursor::setPos(grid->mapToGlobal(p));
        QTest::mouseMove(grid, p);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(grid, key, modifiers); }
    std::string Sorting() const
    {
        std::string out;
        for (int i = 0; i < grid->Columns().Count(); ++i) out += "-AD"[grid->Columns().Column(i)->SortOrder()];
        return out;
    }

    LookupUnits units;
    std::unique_ptr<dbtest::Backend> backend;
    std::unique_ptr<TDataSet> items;
    TDataSource source;
    std::unique_ptr<TForm> form;
    TcxLookupDBGrid* grid = nullptr;
    std::vector<bool> closeUps;
};

// A grid stored with the names of its data source and of its columns' fields, as a form stores its
// references: the source is found by its name while the grid is read.
class StoredLookupGrid : public TcxLookupDBGrid {
    PLATFORM_CLASS(StoredLookupGrid, TcxLookupDBGrid)
public:
    // Counts the loads of its rows.
    class Controller : public TcxLookupGridDBDataController {
    public:
        using TcxLookupGridDBDataController::TcxLookupGridDBDataController;
        void ReloadStore() override
        {
            ++loads;
            TcxLookupGridDBDataController::ReloadStore();
        }
        int loads = 0;
    };
    int Loads() const { return static_cast<Controller&>(DataController()).loads; }
    static std::map<QString, TDataSource*>& Sources()
    {
        static std::map<QString, TDataSource*> sources;
        return sources;
    }
    void DefineProperties(platform::TFiler& filer) override
    {
        TcxLookupDBGrid::DefineProperties(filer);
        filer.DefineProperty(
            QStringLiteral("FieldNames"), [this](platform::TReader& r) { CreateColumnsForFieldNames(r.ReadString()); },
            [this](platform::TWriter& w) { w.WriteString(fieldNames); }, !fieldNames.isEmpty());
        filer.DefineProperty(
            QStringLiteral("DataSourceName"), [this](platform::TReader& r) { SetDataSource(Sources().at(r.ReadString())); },
            [this](platform::TWriter& w) { w.WriteString(sourceName); }, !sourceName.isEmpty());
    }
    QString fieldNames, sourceName;

protected:
    using TcxLookupDBGrid::TcxLookupDBGrid;
    std::unique_ptr<TcxCustomDataController> NewGridDataController() override
    {
        auto controller = TcxCustomDataController::Create<Controller>(this);
        controller->DataModeSettings().SetSyncMode(false);
        controller->DataModeSettings().SetSyncInsertedRecord(false);
        return controller;
    }
};

// Read from a stored form, the grid loads its rows as often as when the program sets it up, and what its data did while it was read
// reaches the grid's data listeners once it is read, not before. A stream that names the data
// source makes the rows load as the source is set; one that leaves the source as it was set
// before has the rows loaded again once the grid is read.
TEST_F(LookupGridTest, AGridReadFromAStoredFormLoadsItsRowsAsTheProgramWouldAndTellsItsListenersAfterwards)
{
    Make(12);
    StoredLookupGrid::Sources()[QStringLiteral("ItemsSource")] = &source;
    const auto forget = qScopeGuard([] { StoredLookupGrid::Sources().clear(); });
    // The loads of a grid given its columns and then its data source by the program.
    auto* bound = CreateHeld<StoredLookupGrid>(form.get());
    const int loadsBefore = bound->Loads();
    bound->CreateColumnsForFieldNames(QStringLiteral("NAME;QTY"));
    bound->SetDataSource(&source);
    const int programLoads = bound->Loads() - loadsBefore;
    ASSERT_GT(programLoads, 0);
    struct Case {
        const char* name;
        bool storesSource;
    };
    const Case cases[] = {{"the stream names the data source", true}, {"the source was set before", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* written = CreateHeld<StoredLookupGrid>(form.get());
        written->fieldNames = QStringLiteral("NAME;QTY");
        if (c.storesSource) written->sourceName = QStringLiteral("ItemsSource");
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*written);
        stream.SetPosition(0);

        auto* read = CreateHeld<StoredLookupGrid>(form.get());
        read->SetBounds(10, 220, 300, 120);
        if (!c.storesSource) read->SetDataSource(&source);
        int told = 0, toldWhileReading = 0;
        read->DataController().AddDataChangedListener(read, [&](TObject*) {
            ++told;
            if (read->ComponentState() & platform::csLoading) ++toldWhileReading;
        });
        const int before = read->Loads();
        platform::TReader(stream).ReadComponent(*read);
        if (c.storesSource) {
            EXPECT_EQ(read->Loads() - before, programLoads) << "the rows are loaded as the source is set, and not again";
        }
        EXPECT_EQ(toldWhileReading, 0);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(read->GridRowCount(), 12);
        EXPECT_EQ(read->DataController().ReadItemDisplayText(read->DataController().ReadRowInfo(1).RecordIndex, 0).toStdString(),
                  "Item 0002");
        read->DataController().RemoveDataChangedListener(read);
    }
}

// A plain click sorts by one column and turns its direction; Shift adds a column to the sort;
// Ctrl takes one out and does nothing on a column that is not sorted.
// A column's display format counts as defined exactly when the data keeps the column's text.
TEST_F(LookupGridTest, AColumnsDisplayFormatFollowsTheStoredTextOfItsItem)
{
    Make(3);
    TcxCustomDataController& data = grid->DataController();
    for (int index = 0; index < 3; ++index) {
        TcxCustomEditDefaultValuesProvider& provider = grid->DBColumn(index)->DefaultValuesProvider();
        auto* dbProvider = dynamic_cast<TcxLookupDBGridDefaultValuesProvider*>(&provider);
        ASSERT_NE(dbProvider, nullptr);
        EXPECT_EQ(dbProvider->LinkedField(), items->FindField(grid->DBColumn(index)->FieldName())) << index;
        for (bool stored : {true, false}) {
            data.ChangeItemTextStored(index, stored);
            EXPECT_EQ(provider.HasDisplayFormat(false), stored) << index;
            EXPECT_EQ(provider.HasDisplayFormat(true), stored) << index;
        }
    }
    // The typed collection finds and adds dataset-bound columns.
    TcxLookupDBGridColumns& columns = grid->DBColumns();
    EXPECT_EQ(columns.ColumnByFieldName(QStringLiteral("qty")), columns.Column(1));
    TcxLookupDBGridColumn* added = columns.AddColumn();
    added->SetFieldName(QStringLiteral("ID"));
    EXPECT_EQ(columns.ColumnByFieldName(QStringLiteral("id")), added);
    EXPECT_EQ(added->Field(), items->FindField("ID"));
}

TEST_F(LookupGridTest, HeaderClicksSortTheRows)
{
    Make(30);
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    EXPECT_EQ(Sorting(), "-A-");
    EXPECT_EQ(Column(1), "0 0 0 1");
    // Each cell shows its row's record, not the record stored at the row's place; the last row is cut.
    ASSERT_EQ(grid->FirstVisibleRow(), 0);
    EXPECT_EQ(ShownTexts(*grid, 0), "Item 0010 Item 0020 Item 0030 Item 0001 Item 0011 Item 0021");
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    EXPECT_EQ(Sorting(), "-D-");
    EXPECT_EQ(Column(1), "9 9 9 8");

    // Within QTY 9 (items 9, 19, 29) CAT ascends: 0, 1, 2.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, HeaderCenter(2));
    EXPECT_EQ(Sorting(), "-DA");
    EXPECT_EQ(Column(2, 3), "0 1 2");
    EXPECT_EQ(Column(0, 3), "Item 0009 Item 0019 Item 0029");

    QTest::mouseClick(grid, Qt::LeftButton, Qt::ControlModifier, HeaderCenter(0));
    EXPECT_EQ(Sorting(), "-DA");
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ControlModifier, HeaderCenter(2));
    EXPECT_EQ(Sorting(), "-D-");

    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(0));
    EXPECT_EQ(Sorting(), "A--");
    EXPECT_EQ(Column(0, 2), "Item 0001 Item 0002");
}

// In a sorted grid a click focuses the row under the mouse, not the record stored at that place.
TEST_F(LookupGridTest, AClickInASortedGridFocusesTheRowUnderTheMouse)
{
    Make(30);
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(Column(1, 4), "9 9 9 8");
    QTest::mouseClick(grid, Qt::LeftButton, {}, RowCenter(3));
    TcxCustomDataController& dc = grid->DataController();
    EXPECT_EQ(dc.FocusedRowIndex(), 3);
    EXPECT_EQ(dc.ReadItemDisplayText(dc.FocusedRecordIndex(), 1).toStdString(), "8");
}

// A click on a row of a grid on a form takes the keyboard focus to the grid, and the keys then
// step from that row.
TEST_F(LookupGridTest, AClickOnARowTakesTheFocusToTheGrid)
{
    Make(10);
    auto* elsewhere = CreateHeld<TcxTextEdit>(form.get());
    elsewhere->SetBounds(10, 320, 100, 21);
    elsewhere->SetFocus();
    QApplication::processEvents();
    ASSERT_FALSE(grid->HasFocus());
    QTest::mouseClick(grid, Qt::LeftButton, {}, RowCenter(2));
    QApplication::processEvents();
    EXPECT_TRUE(grid->HasFocus());
    EXPECT_EQ(grid->FocusedRow(), 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->FocusedRow(), 3);
    // The grid asks for the arrows only: Tab takes the focus on to the form's next control.
    Key(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(grid->HasFocus());
    EXPECT_EQ(grid->FocusedRow(), 3);
}

// A sorted column's header shows its sort mark at the right end of its caption area, another mark
// for each order; the other headers stay as they were.
TEST_F(LookupGridTest, ASortedColumnsHeaderShowsItsMarkAtTheRightEnd)
{
    Make(10);
    const int markWidth = grid->GridLookAndFeelPainter()->SortMarkAreaDimensions().cx;
    ASSERT_GT(markWidth, 0);
    // A header's area (its caption's right end, or the rest) as painted now.
    const auto area = [this, markWidth](int column, bool markArea) {
        const TRect r = grid->ViewInfo().Columns()[size_t(column)].ContentBounds;
        const QRect end(r.Right - 2 - markWidth, r.Top + 2, markWidth, r.Height() - 4);
        const QRect rest(r.Left, r.Top, end.left() - r.Left, r.Height());
        const QImage image = grid->grab().toImage();
        return image.copy(markArea ? end : rest);
    };
    const QImage plainEnd = area(1, true), plainRest = area(1, false), otherEnd = area(2, true);
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    ASSERT_EQ(Sorting(), "-A-");
    const QImage ascending = area(1, true);
    EXPECT_NE(ascending, plainEnd) << "the mark is drawn at the right end";
    EXPECT_EQ(area(1, false), plainRest) << "nothing else of the header changes";
    EXPECT_EQ(area(2, true), otherEnd);
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    ASSERT_EQ(Sorting(), "-D-");
    const QImage descending = area(1, true);
    EXPECT_NE(descending, plainEnd);
    EXPECT_NE(descending, ascending);
    // Each order shows its own mark: the painter's mark of that order over the plain header.
    const auto markOf = [&](bool ascendingOrder) {
        QImage image = plainEnd.copy();
        TCanvas canvas(&image);
        TcxCanvas cx(&canvas);
        grid->GridLookAndFeelPainter()->PaintSortMark(cx, TRect{0, 0, image.width(), image.height()}, ascendingOrder);
        return image;
    };
    EXPECT_EQ(descending, markOf(false));
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    ASSERT_EQ(Sorting(), "-A-");
    EXPECT_EQ(area(1, true), markOf(true));
}

// A caption aligned to the right ends at the header's right end, and before the sort mark once
// the column is sorted: the mark's place shows the mark alone.
TEST_F(LookupGridTest, ARightAlignedCaptionEndsBeforeTheSortMark)
{
    Make(10);
    const int markWidth = grid->GridLookAndFeelPainter()->SortMarkAreaDimensions().cx;
    ASSERT_GT(markWidth, 0);
    const auto area = [this, markWidth](bool markArea) {
        const TRect r = grid->ViewInfo().Columns()[1].ContentBounds;
        const QRect end(r.Right - 2 - markWidth, r.Top + 2, markWidth, r.Height() - 4);
        const QRect rest(r.Left, r.Top, end.left() - r.Left, r.Height());
        return grid->grab().toImage().copy(markArea ? end : rest);
    };
    const QImage plainEnd = area(true), plainRest = area(false);
    grid->Columns().Column(1)->SetHeaderAlignment(taRightJustify);
    const QImage rightEnd = area(true);
    EXPECT_NE(rightEnd, plainEnd) << "the caption moved to the right end";
    EXPECT_NE(area(false), plainRest) << "and left its place at the left";
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    ASSERT_EQ(Sorting(), "-A-");
    QImage mark = plainEnd.copy();
    {
        TCanvas canvas(&mark);
        TcxCanvas cx(&canvas);
        grid->GridLookAndFeelPainter()->PaintSortMark(cx, TRect{0, 0, mark.width(), mark.height()}, true);
    }
    EXPECT_EQ(area(true), mark) << "no caption under the mark";
    EXPECT_NE(area(false), plainRest) << "the caption ends before the mark";
}

// Restoring the columns' defaults drops what was given to them: the caption and width come from
// the field again, and the header sorts the column again.
TEST_F(LookupGridTest, RestoredColumnsTakeTheirDefaultsAgain)
{
    Make(10);
    TcxLookupGridColumn& qty = *grid->Columns().Column(1);
    const int naturalWidth = qty.Width();
    qty.SetCaption(QStringLiteral("Quantity"));
    qty.SetWidth(naturalWidth + 40);
    qty.SetMinWidth(naturalWidth + 30);
    qty.SetFixed(true);
    qty.SetHeaderAlignment(taCenter);
    qty.SetSorting(false);
    // The first and the last column too.
    TcxLookupGridColumn& name = *grid->Columns().Column(0);
    name.SetCaption(QStringLiteral("Item"));
    TcxLookupGridColumn& cat = *grid->Columns().Column(2);
    cat.SetCaption(QStringLiteral("Category"));
    grid->Columns().RestoreAllColumnDefaults();
    EXPECT_EQ(name.Caption(), QStringLiteral("NAME"));
    EXPECT_EQ(cat.Caption(), QStringLiteral("CAT"));
    EXPECT_EQ(qty.Caption(), QStringLiteral("QTY"));
    EXPECT_FALSE(qty.IsCaptionAssigned());
    EXPECT_FALSE(qty.IsWidthAssigned());
    EXPECT_EQ(qty.Width(), naturalWidth);
    EXPECT_EQ(qty.MinWidth(), 20);
    EXPECT_FALSE(qty.Fixed());
    EXPECT_EQ(qty.HeaderAlignment(), taLeftJustify);
    EXPECT_EQ(grid->ViewInfo().Columns()[1].Text, QStringLiteral("QTY")) << "laid out again";
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    EXPECT_EQ(Sorting(), "-A-");
}

// A column whose Sorting is off, or a grid without column sorting, ignores header clicks.
TEST_F(LookupGridTest, HeaderClicksRespectTheSortingSwitches)
{
    Make(10);
    grid->Columns().Column(1)->SetSorting(false);
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
    EXPECT_EQ(Sorting(), "---");
    grid->Options().SetColumnSorting(false);
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(0));
    EXPECT_EQ(Sorting(), "---");
}

// The keys move the focused row and the top row follows: a page moves by the fully visible rows
// less one, Ctrl+End and Home (rows selected as a whole) reach the ends.
TEST_F(LookupGridTest, KeysMoveTheFocusedRowAndScroll)
{
    Make(30);
    ASSERT_EQ(grid->ViewInfo().FullyVisibleRowCount(), 5);
    int moves = 0;
    grid->OnFocusedRowChanged = [&moves](TObject*) { ++moves; };
    grid->SetFocus();
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(moves, 1) << "the owner hears of the step";
    EXPECT_TRUE(grid->DataController().IsRowSelected(1)) << "the row stepped to is selected";
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->FocusedRow(), 4);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->FirstVisibleRow(), 4);
    EXPECT_EQ(grid->FocusedRow(), 8);
    Key(Qt::Key_Up);
    EXPECT_TRUE(grid->DataController().IsRowSelected(7));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->FocusedRow(), 4);
    const int movesBeforeEnd = moves;
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->FocusedRow(), 29);
    EXPECT_EQ(moves, movesBeforeEnd + 1) << "a step to a row out of sight is heard of too";
    EXPECT_EQ(grid->FirstVisibleRow(), 25);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->FocusedRow(), 29);
    // On the top row a page up scrolls a page less one row first.
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->FocusedRow(), 25);
    EXPECT_EQ(grid->FirstVisibleRow(), 25);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->FirstVisibleRow(), 21);
    EXPECT_EQ(grid->FocusedRow(), 21);
    Key(Qt::Key_Home);
    EXPECT_EQ(grid->FocusedRow(), 0);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(closeUps, std::vector<bool>{true});
}

// A host that places a grid without sizing it gets the grid's own size, 250 wide and 200 high: it
// shows the rows that fit that height, and a page down from the top row lands on the last of them.
TEST_F(LookupGridTest, AGridPlacedWithoutASizeShowsTheRowsOfItsOwnSize)
{
    backend = dbtest::MakeBackend(dbtest::Kind::SQLite);
    items = backend->Items(40);
    source.SetDataSet(items.get());
    form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 420, 360);
    grid = CreateHeld<TcxLookupDBGrid>(form.get());
    grid->CreateColumnsForFieldNames(QStringLiteral("NAME;QTY"));
    grid->SetKeyFieldNames(QStringLiteral("ID"));
    grid->SetDataSource(&source);
    form->Show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(grid->Width(), 250);
    EXPECT_EQ(grid->Height(), 200);
    EXPECT_EQ(grid->width(), 250);
    EXPECT_EQ(grid->height(), 200);
    // The rows that fit in 200 pixels, border included.
    int fit = 0;
    while (2 * grid->BorderThickness() + grid->GridHeightOfRows(fit + 1) <= 200) ++fit;
    ASSERT_GT(fit, 2);
    EXPECT_EQ(grid->ViewInfo().FullyVisibleRowCount(), fit);
    grid->FocusRow(0);
    grid->SetFocus();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->FocusedRow(), fit - 1);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->FocusedRow(), 2 * (fit - 1));
    EXPECT_EQ(Column(0, 1), "Item 0001");
}

// Enter without a focused row closes up without accepting.
// Page keys start from the focused row even when the rows were scrolled away from it: the focused
// row comes back into view first, then the page is stepped from it.
TEST_F(LookupGridTest, PageKeysStartFromAFocusedRowScrolledOutOfView)
{
    Make(30);
    grid->SetFocus();
    const struct {
        Qt::Key key;
        int focusedBefore, topBefore, focused, top;
    } cases[] = {{Qt::Key_PageUp, 0, 20, 0, 0}, {Qt::Key_PageUp, 12, 20, 8, 8}, {Qt::Key_PageDown, 12, 0, 16, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.key == Qt::Key_PageUp ? "PageUp" : "PageDown") << " from row " << c.focusedBefore);
        grid->FocusRow(c.focusedBefore);
        grid->SetFirstVisibleRow(c.topBefore);
        ASSERT_FALSE(grid->IsRowVisible(c.focusedBefore));
        EXPECT_EQ(grid->ViewInfo().RowInfoOf(c.focusedBefore), nullptr) << "a row scrolled away has no layout";
        Key(c.key);
        EXPECT_EQ(grid->FocusedRow(), c.focused);
        EXPECT_EQ(grid->FirstVisibleRow(), c.top);
    }
}

TEST_F(LookupGridTest, EnterWithoutAFocusedRowDeclines)
{
    Make(0);
    grid->SetFocus();
    ASSERT_EQ(grid->FocusedRow(), -1);
    Key(Qt::Key_Return);
    EXPECT_EQ(closeUps, std::vector<bool>{false});
    // A grid nobody listens to for its close-up takes Enter quietly.
    std::vector<std::string> reports;
    const ExceptionReporter previous =
        SetExceptionReporter([&reports](const std::string& c, const std::string& m) { reports.push_back(c + ": " + m); });
    const auto restore = qScopeGuard([&previous] { SetExceptionReporter(previous); });
    grid->OnCloseUp = nullptr;
    Key(Qt::Key_Return);
    EXPECT_EQ(reports, std::vector<std::string>{});
}

// Holding the button below the rows focuses the row just past the last fully visible one every
// 50 ms, scrolling by one row each time; above the rows it goes back up the same way. Releasing
// over the header declines the close-up, over a row accepts it.
TEST_F(LookupGridTest, AHeldMouseOutsideTheRowsScrollsByOneRowPerTick)
{
    Make(30);
    Press(RowCenter(2));
    EXPECT_EQ(grid->FocusedRow(), 2);
    const TRect rows = grid->ViewInfo().VisibleRowsArea();
    MoveTo({100, rows.Bottom + 30});
    EXPECT_EQ(grid->AutoScrollMode(), 2);
    EXPECT_EQ(grid->FocusedRow(), 2);
    TimerWindow()->AdvanceClock(50);
    EXPECT_EQ(grid->FocusedRow(), 5);
    EXPECT_EQ(grid->FirstVisibleRow(), 1);
    // A row scrolled onto is focused, not chosen: it shows no selection.
    EXPECT_FALSE(grid->DataController().IsRowSelected(5));
    EXPECT_EQ(grid->DataController().SelectedRowCount(), 0);
    TimerWindow()->AdvanceClock(50);
    EXPECT_EQ(grid->FocusedRow(), 6);
    EXPECT_EQ(grid->FirstVisibleRow(), 2);
    TimerWindow()->AdvanceClock(100);
    EXPECT_EQ(grid->FocusedRow(), 8);
    EXPECT_EQ(grid->FirstVisibleRow(), 4);
    // Dragged back onto the rows, the row under the mouse is chosen again, the focused one too.
    MoveTo(RowCenter(8));
    EXPECT_EQ(grid->AutoScrollMode(), 0);
    EXPECT_EQ(grid->FocusedRow(), 8);
    EXPECT_TRUE(grid->DataController().IsRowSelected(8));

    MoveTo(HeaderCenter(0));
    EXPECT_EQ(grid->AutoScrollMode(), 1);
    TimerWindow()->AdvanceClock(50);
    EXPECT_EQ(grid->FocusedRow(), 3);
    EXPECT_EQ(grid->FirstVisibleRow(), 3);

    QTest::mouseRelease(grid, Qt::LeftButton, {}, HeaderCenter(0));
    EXPECT_EQ(grid->AutoScrollMode(), 0);
    TimerWindow()->AdvanceClock(200);
    EXPECT_EQ(grid->FirstVisibleRow(), 3);
    Press(RowCenter(4));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, RowCenter(5));
    EXPECT_EQ(closeUps, (std::vector<bool>{false, true}));
    EXPECT_EQ(grid->FocusedRow(), 4);
}

// The rows' bottom edge is already below them: a mouse held there scrolls down.
TEST_F(LookupGridTest, AMouseHeldOnTheRowsBottomEdgeScrollsDown)
{
    Make(30);
    Press(RowCenter(2));
    // Held over the rows, the mouse focuses the row under it and scrolls nothing.
    MoveTo(RowCenter(4));
    EXPECT_EQ(grid->AutoScrollMode(), 0);
    EXPECT_EQ(grid->FocusedRow(), 4);
    MoveTo({100, grid->ViewInfo().VisibleRowsArea().Bottom});
    EXPECT_EQ(grid->AutoScrollMode(), 2);
    TimerWindow()->AdvanceClock(50);
    EXPECT_EQ(grid->FocusedRow(), 5);
    EXPECT_EQ(grid->FirstVisibleRow(), 1);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, {100, grid->Height() + 30});
}

// A grid one row high pages one row at a time, both ways.
TEST_F(LookupGridTest, AGridOneRowHighPagesOneRowAtATime)
{
    Make(10, 1);
    ASSERT_EQ(grid->ViewInfo().FullyVisibleRowCount(), 1);
    grid->SetFocus();
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_PageUp, 0}};
    for (const auto& step : steps) {
        Key(step.key);
        EXPECT_EQ(grid->FocusedRow(), step.row);
        EXPECT_EQ(grid->FirstVisibleRow(), step.row);
    }
}

// A sort that moves the focused record out of view scrolls to it.
TEST_F(LookupGridTest, ASortKeepsTheFocusedRecordInView)
{
    Make(30);
    grid->FocusRow(0);  // Item 0001, QTY 1
    for (const char* order : {"-A-", "-D-"}) {
        SCOPED_TRACE(order);
        QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(1));
        ASSERT_EQ(Sorting(), order);
        const int record = grid->DataController().ReadRowInfo(grid->FocusedRow()).RecordIndex;
        EXPECT_EQ(grid->DataController().ReadItemDisplayText(record, 0).toStdString(), "Item 0001");
        EXPECT_TRUE(grid->IsRowVisible(grid->FocusedRow()));
    }
}

// At the last row the held mouse below the rows stays there.
TEST_F(LookupGridTest, AutoScrollStopsAtTheLastRow)
{
    Make(7);
    Press(RowCenter(3));
    MoveTo({100, grid->ViewInfo().VisibleRowsArea().Bottom + 30});
    TimerWindow()->AdvanceClock(500);
    EXPECT_EQ(grid->FocusedRow(), 6);
    EXPECT_EQ(grid->FirstVisibleRow(), 2);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, {100, grid->Height() + 30});
    EXPECT_EQ(closeUps, std::vector<bool>{false});
}

// In a drop-down the row under a moving mouse is focused without a click; a grid that opens under
// a resting cursor focuses nothing until the mouse moves.
TEST_F(LookupGridTest, InPopupModeHoveringFocusesRows)
{
    Make(10);
    MoveTo(RowCenter(3));
    EXPECT_EQ(grid->FocusedRow(), 0);  // not in a drop-down
    grid->SetInPopupMode(true);
    MoveTo(RowCenter(2));
    EXPECT_EQ(grid->FocusedRow(), 2);

    grid->FocusRow(0);
    QCursor::setPos(grid->mapToGlobal(RowCenter(4)));
    TcxCustomLookupGrid::ResetMousePosition();
    QTest::mouseMove(grid, RowCenter(4));
    EXPECT_EQ(grid->FocusedRow(), 0);
    MoveTo(RowCenter(4) + QPoint(0, 1));
    EXPECT_EQ(grid->FocusedRow(), 4);
    // Over the header no row is under the mouse: the focus stays.
    MoveTo(HeaderCenter(0));
    EXPECT_EQ(grid->FocusedRow(), 4);
    // Told not to, a drop-down's grid leaves the focus where it is.
    grid->Options().SetFocusRowOnMouseMove(false);
    MoveTo(RowCenter(2));
    EXPECT_EQ(grid->FocusedRow(), 4);
}

// A press on the header held and dragged away from the rows scrolls nothing: only a press on a
// row scrolls by holding.
TEST_F(LookupGridTest, AHeaderPressDraggedAwayScrollsNothing)
{
    Make(30);
    grid->Options().SetColumnSorting(false);
    for (const int y : {-20, 0}) {
        SCOPED_TRACE(y);
        Press(HeaderCenter(0));
        const int at = y < 0 ? y : grid->ViewInfo().VisibleRowsArea().Bottom + 30;
        // Two steps: a move to where the cursor last was is no move.
        MoveTo({121, at});
        MoveTo({120, at});
        EXPECT_EQ(grid->AutoScrollMode(), 0);
        TimerWindow()->AdvanceClock(200);
        EXPECT_EQ(grid->FirstVisibleRow(), 0);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, {120, at});
    }
}

// A located text focuses its row, and the grid scrolls to show it.
TEST_F(LookupGridTest, IncrementalSearchShowsTheFoundRow)
{
    Make(40);
    ASSERT_TRUE(grid->DataController().Search().Locate(0, QStringLiteral("Item 003")));
    const int record = grid->DataController().FocusedRecordIndex();
    EXPECT_EQ(grid->DataController().ReadItemDisplayText(record, 0), QStringLiteral("Item 0030"));
    EXPECT_TRUE(grid->IsRowVisible(grid->FocusedRow()));
    EXPECT_EQ(grid->FirstVisibleRow(), 29 - 4);
    ASSERT_TRUE(grid->DataController().Search().Locate(0, QStringLiteral("Item 0002")));
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(grid->FirstVisibleRow(), 1);
}

// ---- layout ----------------------------------------------------------------------------------

TEST_F(LookupGridTest, WithoutHeaderRowsStartAtTheClientTop)
{
    Make(10);
    grid->Options().SetShowHeader(false);
    const TRect client = grid->ClientBounds();
    EXPECT_EQ(grid->ViewInfo().HeaderArea().Height(), 0);
    EXPECT_EQ(grid->ViewInfo().Rows().front().Bounds.Top, client.Top);
    int widths = 0;
    for (const TcxLookupGridColumnViewInfo& c : grid->ViewInfo().Columns()) widths += c.Bounds.Width();
    EXPECT_EQ(widths, client.Width());
}

// A look-and-feel with another border width lays the grid out anew: header and rows move inside
// the new border at once, not on the next unrelated change.
TEST_F(LookupGridTest, ALookAndFeelChangeLaysTheGridOutInsideTheNewBorder)
{
    Make(10);
    const int before = grid->ViewInfo().BorderWidthInUse();
    grid->LookAndFeel().SetKind(lfStandard);
    ASSERT_NE(grid->BorderThickness(), before);
    EXPECT_EQ(grid->ViewInfo().BorderWidthInUse(), grid->BorderThickness());
    const TRect client = grid->ClientBounds();
    EXPECT_EQ(grid->ViewInfo().HeaderArea().Top, client.Top);
    EXPECT_EQ(grid->ViewInfo().HeaderArea().Left, client.Left);
    EXPECT_EQ(grid->ViewInfo().Rows().front().Bounds.Top, grid->ViewInfo().HeaderArea().Bottom);
}

// Without whole-row selection the side keys, Home and End move the current column and bring the
// focused row back into view; Ctrl+Home still goes to the first row. With whole-row selection
// there is no current column.
TEST_F(LookupGridTest, WithoutWholeRowSelectionTheSideKeysMoveTheCurrentColumn)
{
    Make(30);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int column, row;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, 1, 12}, {Qt::Key_Right, {}, 2, 12}, {Qt::Key_Right, {}, 2, 12},
        {Qt::Key_Left, {}, 1, 12},  {Qt::Key_Home, {}, 0, 12},  {Qt::Key_Left, {}, 0, 12},
        {Qt::Key_End, {}, 2, 12},   {Qt::Key_Home, Qt::ControlModifier, 2, 0},
    };
    grid->SetFocus();
    for (const bool rowSelect : {false, true}) {
        SCOPED_TRACE(rowSelect ? "whole rows" : "cells");
        grid->Options().SetRowSelect(rowSelect);
        grid->FocusRow(12);
        grid->SetCurrentColumnIndex(0);
        for (const Step& step : steps) {
            SCOPED_TRACE(QKeySequence(step.key | step.modifiers.toInt()).toString().toStdString());
            grid->SetFirstVisibleRow(20);  // the focused row scrolled out of view
            Key(step.key, step.modifiers);
            EXPECT_EQ(grid->CurrentColumnIndex(), rowSelect ? -1 : step.column);
            if (rowSelect) continue;  // Home and End go to the rows' ends here
            EXPECT_EQ(grid->FocusedRow(), step.row);
            EXPECT_TRUE(grid->IsRowVisible(step.row));
        }
    }
}

// Fixed columns narrower than the grid end early; the rest is the grid's colour.
TEST_F(LookupGridTest, FixedColumnsLeaveAnEmptyAreaToTheRight)
{
    Make(10);
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        grid->Columns().Column(i)->SetWidth(40);
        grid->Columns().Column(i)->SetFixed(true);
    }
    const TcxLookupGridViewInfo& vi = grid->ViewInfo();
    EXPECT_EQ(vi.HeaderArea().Right, grid->ClientBounds().Left + 120);
    EXPECT_EQ(vi.EmptyAreaRight().Left, vi.HeaderArea().Right);
    EXPECT_EQ(vi.EmptyAreaRight().Right, grid->ClientBounds().Right);
    EXPECT_EQ(vi.Rows().front().Bounds.Right, vi.HeaderArea().Right);
    // Painted in the grid's own colour, beside the header and beside the rows.
    const TColor plain = TColor(0x00C0F0C0);
    grid->SetColor(plain);
    const QImage image = grid->grab().toImage();
    const TRect empty = grid->ViewInfo().EmptyAreaRight();
    for (const int y : {vi.HeaderArea().Top + 1, vi.Rows().front().Bounds.Top + 1})
        EXPECT_EQ(image.pixel(QPoint((empty.Left + empty.Right) / 2, y) * image.devicePixelRatio()), ColorToQRgb(ColorToRGB(plain)))
            << "at " << y;
}

// A host drawing the grid with its painter onto a picture of its own (a preview, a print) gets
// the grid as it shows live: the room right of narrow columns and below the last of a few rows is
// in the grid's colour, whatever the picture held there before.
TEST_F(LookupGridTest, AHostPaintingTheGridGetsItsEmptyAreasInTheGridsColour)
{
    Make(3, 6);
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        grid->Columns().Column(i)->SetWidth(40);
        grid->Columns().Column(i)->SetFixed(true);
    }
    const TColor plain = TColor(0x00C0F0C0);
    grid->SetColor(plain);
    const TcxLookupGridViewInfo& vi = grid->ViewInfo();
    ASSERT_FALSE(vi.EmptyAreaRight().IsEmpty());
    ASSERT_FALSE(vi.EmptyAreaBottom().IsEmpty());

    const QImage live = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage hosted(live.size(), QImage::Format_RGB32);
    hosted.setDevicePixelRatio(live.devicePixelRatio());
    const QRgb stale = qRgb(0xFF, 0x00, 0xFF);
    hosted.fill(stale);
    {
        TCanvas canvas(&hosted);
        TcxCanvas cx(&canvas);
        grid->Painter().PaintAll(cx);
    }
    const TRect right = vi.EmptyAreaRight(), bottom = vi.EmptyAreaBottom();
    for (const QPoint p : {QPoint((right.Left + right.Right) / 2, vi.HeaderArea().Top + 1),
                           QPoint((right.Left + right.Right) / 2, vi.Rows().front().Bounds.Top + 1),
                           QPoint(right.Right - 1, right.Bottom - 1), QPoint(bottom.Left, bottom.Top),
                           QPoint((bottom.Left + bottom.Right) / 2, (bottom.Top + bottom.Bottom) / 2)}) {
        SCOPED_TRACE(std::to_string(p.x()) + "," + std::to_string(p.y()));
        EXPECT_EQ(live.pixel(p * live.devicePixelRatio()), ColorToQRgb(ColorToRGB(plain)));
        EXPECT_EQ(hosted.pixel(p * hosted.devicePixelRatio()), ColorToQRgb(ColorToRGB(plain)));
    }
    EXPECT_EQ(hosted, live) << "the host's picture is the grid as shown";
}

// Which lines a row and its cells get for each setting.
// A grid made as high as five rows shows five whole rows whatever lines it draws: the lines across
// the rows take their room.
TEST_F(LookupGridTest, AGridAsHighAsItsRowsShowsThemWholeWhateverItsLines)
{
    Make(20, 5);
    for (const TcxGridLines lines : {glBoth, glNone, glHorizontal, glVertical}) {
        SCOPED_TRACE(int(lines));
        grid->Options().SetGridLines(lines);
        FitRows(5);
        const TcxLookupGridViewInfo& vi = grid->ViewInfo();
        EXPECT_EQ(vi.FullyVisibleRowCount(), 5);
        ASSERT_GE(vi.Rows().size(), 2u);
        EXPECT_EQ(vi.Rows()[1].Bounds.Top - vi.Rows()[0].Bounds.Top, grid->GridHeightOfRows(1) - grid->GridHeightOfRows(0));
    }
}

TEST_F(LookupGridTest, GridLinesDecideTheDrawnSides)
{
    Make(3, 5);
    struct Case {
        TcxGridLines lines;
        unsigned firstCell, lastCell, row, lastRow;
    };
    const Case cases[] = {
        {glBoth, bRight, 0, bRight | bBottom, bRight | bBottom},
        {glNone, 0, 0, 0, 0},
        {glHorizontal, 0, 0, bRight | bBottom, bRight | bBottom},
        {glVertical, bRight, 0, bRight, bRight | bBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.lines));
        grid->Options().SetGridLines(c.lines);
        const std::vector<TcxLookupGridRowViewInfo>& rows = grid->ViewInfo().Rows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].Cells.front().DrawnSides, c.firstCell);
        EXPECT_EQ(rows[0].Cells.back().DrawnSides, c.lastCell);
        EXPECT_EQ(rows[0].DrawnSides, c.row);
        EXPECT_EQ(rows[2].DrawnSides, c.lastRow);
    }
}

// Under vertical lines the last record gets a line below it only where empty space follows: a
// grid as high as its rows ends with the client, and shows every row whole.
TEST_F(LookupGridTest, UnderVerticalLinesTheLastRowAtTheBottomEdgeHasNoLineBelow)
{
    Make(5, 5);
    grid->Options().SetGridLines(glVertical);
    const struct {
        int fitRows;
        unsigned lastRow;
    } cases[] = {{5, bRight}, {7, bRight | bBottom}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fitRows);
        FitRows(c.fitRows);
        const TcxLookupGridViewInfo& vi = grid->ViewInfo();
        EXPECT_EQ(vi.FullyVisibleRowCount(), 5);
        ASSERT_EQ(vi.Rows().size(), 5u);
        EXPECT_EQ(vi.Rows().back().DrawnSides, c.lastRow);
        EXPECT_LE(vi.Rows().back().Bounds.Bottom, grid->ClientBounds().Bottom);
    }
}

// The height that shows whole rows for a wanted height: at least one row, at most every row.
TEST_F(LookupGridTest, AFittedHeightHoldsWholeRowsBetweenOneAndAll)
{
    Make(3, 3);
    const int step = grid->GridHeightOfRows(1) - grid->GridHeightOfRows(0);
    const struct {
        int wanted, rows;
    } cases[] = {{0, 1}, {grid->GridHeightOfRows(2) + step / 2, 2}, {grid->GridHeightOfRows(3), 3}, {grid->GridHeightOfRows(40), 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(grid->FitHeightToRows(c.wanted), grid->GridHeightOfRows(c.rows));
    }
}

// A grid put into a drop-down loses its border at once: the header starts at the grid's corner.
TEST_F(LookupGridTest, AGridPutIntoADropDownIsLaidOutWithoutItsBorder)
{
    Make(10);
    ASSERT_GT(grid->BorderThickness(), 0);
    for (const bool popup : {true, false}) {
        SCOPED_TRACE(popup);
        grid->SetInPopupMode(popup);
        const int border = popup ? 0 : grid->BorderThickness();
        EXPECT_EQ(grid->ViewInfo().BorderWidthInUse(), border);
        EXPECT_EQ(grid->ViewInfo().HeaderArea().Left, border);
        EXPECT_EQ(grid->ViewInfo().HeaderArea().Top, border);
        EXPECT_EQ(grid->ViewInfo().HeaderArea().Right, grid->ClientBounds().Right);
    }
}

// The cells are laid out in the grid's font: a larger font makes higher rows.
TEST_F(LookupGridTest, ALargerFontMakesHigherRows)
{
    Make(10);
    const int before = grid->ViewInfo().MinRowHeight();
    grid->Font().SetSize(grid->Font().Size() * 2);
    EXPECT_GT(grid->ViewInfo().MinRowHeight(), before);
}

// A row is one line of text high: whatever the font's size, the row keeps the same margin around the
// text's height, so large text is neither cut nor spread over rows of wasted space.
TEST_F(LookupGridTest, ARowIsALineOfTextHighInEveryFontSize)
{
    Make(10);
    const auto margin = [this] {
        grid->Canvas().AssignFont(grid->Font());
        return grid->ViewInfo().MinRowHeight() - grid->Canvas().HeightOfText(QStringLiteral("Zg"));
    };
    const int usual = margin();
    ASSERT_GT(usual, 0);
    for (const int size : {10, 16, 24, 40}) {
        SCOPED_TRACE(size);
        grid->Font().SetSize(size);
        EXPECT_EQ(margin(), usual);
        // The rows that fit into a given height follow the row's height.
        FitRows(3);
        EXPECT_EQ(grid->ViewInfo().FullyVisibleRowCount(), 3);
        EXPECT_EQ(grid->FitHeightToRows(grid->Height()), grid->GridHeightOfRows(3));
    }
}

// Columns showing pictures with no picture in them still give rows an empty picture's height (15),
// not the empty picture's width, which would leave rows too thin to see or click.
TEST_F(LookupGridTest, RowsOfPictureColumnsKeepAnEmptyPicturesHeight)
{
    Make(10);
    auto repository = std::make_unique<TcxEditRepository>();
    for (int i = 0; i < grid->Columns().Count(); ++i)
        grid->Columns().Column(i)->SetRepositoryItem(repository->CreateItem(TcxEditRepositoryImageItem::StaticClass()));
    EXPECT_GE(grid->ViewInfo().MinRowHeight(), 15);
    const TcxLookupGridRowViewInfo* row = grid->ViewInfo().RowInfoOf(1);
    ASSERT_NE(row, nullptr);
    EXPECT_GE(row->Bounds.Height(), 15);
    // A click in the middle of the second row's picture focuses that row.
    Press(RowCenter(1));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, RowCenter(1));
    EXPECT_EQ(grid->FocusedRow(), 1);
    for (int i = 0; i < grid->Columns().Count(); ++i) grid->Columns().Column(i)->SetRepositoryItem(nullptr);
}

// The sorting options the data controller keeps: set off, an option stays off however often.
TEST_F(LookupGridTest, SortingOptionsStayAsSetHoweverOftenSet)
{
    Make(5);
    TcxLookupGridOptions& o = grid->Options();
    // Each switch on its own, and both, set again and again.
    const std::pair<bool, bool> settings[] = {{false, false}, {false, false}, {true, true}, {true, true},
                                              {true, false}, {false, true}, {false, true}, {false, false}};
    for (const auto& [ansi, caseInsensitive] : settings) {
        SCOPED_TRACE(::testing::Message() << "AnsiSort " << ansi << ", CaseInsensitive " << caseInsensitive);
        o.SetAnsiSort(ansi);
        o.SetCaseInsensitive(caseInsensitive);
        EXPECT_EQ(o.AnsiSort(), ansi);
        EXPECT_EQ(o.CaseInsensitive(), caseInsensitive);
    }
    // Options copied from a grid's defaults leave them off.
    auto* other = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 220, 300, 100), QStringLiteral("NAME"), source);
    other->SetOptions(o);
    EXPECT_FALSE(other->Options().AnsiSort());
    EXPECT_FALSE(other->Options().CaseInsensitive());
}

// A client lower than one row still shows that row, cut, as the one fully visible row.
TEST_F(LookupGridTest, AClientLowerThanARowCountsOneVisibleRow)
{
    Make(10);
    grid->SetHeight(2 * grid->BorderThickness() + grid->ViewInfo().HeaderArea().Height() + grid->ViewInfo().MinRowHeight() / 2);
    EXPECT_EQ(grid->ViewInfo().PartlyVisibleRowCount(), 1);
    EXPECT_EQ(grid->ViewInfo().FullyVisibleRowCount(), 1);
    EXPECT_EQ(grid->FitHeightToRows(grid->Height()), grid->GridHeightOfRows(1));
}

// Scrolling to the end moves the top row up so that the last row touches the bottom; fewer records
// than the top row bring it back to them.
TEST_F(LookupGridTest, TheTopRowNeverLeavesEmptySpaceBelowTheLastRow)
{
    Make(30);
    grid->SetFirstVisibleRow(28);
    EXPECT_EQ(grid->FirstVisibleRow(), 25);
    EXPECT_TRUE(grid->ViewInfo().EmptyAreaBottom().IsEmpty());
    EXPECT_EQ(grid->ScrollBarData(sbVertical).Max, 29);
    EXPECT_EQ(grid->ScrollBarData(sbVertical).Position, 25);
    EXPECT_EQ(grid->ScrollBarData(sbVertical).PageSize, 5);

    // Fewer records than the top row, by a filter on the list's dataset: the rows left are shown.
    items->SetFilter(QStringLiteral("ID <= 3"));
    items->SetFiltered(true);
    ASSERT_EQ(grid->GridRowCount(), 3);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    EXPECT_EQ(grid->ViewInfo().Rows().size(), 3u);
}

// A grid half a row higher than five rows paints a sixth row, cut at the bottom, while its scroll
// bar pages by the five whole rows.
TEST_F(LookupGridTest, ARowCutAtTheBottomIsPaintedButThePageHoldsOnlyWholeRows)
{
    Make(30);
    const TColor plain = TColor(0x00C0F0C0);
    grid->SetColor(plain);
    grid->SetHeight(grid->Height() + grid->ViewInfo().RowStep() / 2);
    const TcxLookupGridViewInfo& vi = grid->ViewInfo();
    ASSERT_EQ(vi.FullyVisibleRowCount(), 5);
    ASSERT_EQ(vi.PartlyVisibleRowCount(), 6);
    EXPECT_EQ(grid->ScrollBarData(sbVertical).PageSize, 5);
    const QImage image = grid->grab().toImage();
    const TcxLookupGridCellViewInfo& cell = vi.Rows()[5].Cells.front();
    const int y = cell.Bounds.Top + 2;
    ASSERT_LT(y, grid->ClientBounds().Bottom);
    EXPECT_EQ(image.pixel(QPoint(cell.ContentBounds.Left, y) * image.devicePixelRatio()), ColorToQRgb(ColorToRGB(plain)))
        << "the cut row's background";
    EXPECT_EQ(image.pixel(QPoint(cell.Bounds.Right - 1, y) * image.devicePixelRatio()),
              ColorToQRgb(ColorToRGB(vi.GridLineColor())))
        << "the line after the cut row's first cell";
    const TcxLookupGridRowViewInfo& top = vi.Rows()[0];
    EXPECT_EQ(image.pixel(QPoint(top.Cells.front().ContentBounds.Left + 2, top.Bounds.Bottom - 1) * image.devicePixelRatio()),
              ColorToQRgb(ColorToRGB(vi.GridLineColor())))
        << "the line below the top row";
    // A step onto the cut row scrolls it into view whole.
    grid->SetFocus();
    grid->FocusRow(4);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->FocusedRow(), 5);
    EXPECT_EQ(grid->FirstVisibleRow(), 1);
}

// Whatever lays the grid out again paints it again: its lines, its header, its top row.
TEST_F(LookupGridTest, EveryNewLayoutIsPainted)
{
    Make(30);
    const struct {
        const char* name;
        std::function<void(TcxLookupDBGrid&)> change;
    } cases[] = {
        {"grid lines", [](TcxLookupDBGrid& g) { g.Options().SetGridLines(glNone); }},
        {"header", [](TcxLookupDBGrid& g) { g.Options().SetShowHeader(false); }},
        {"top row", [](TcxLookupDBGrid& g) { g.SetFirstVisibleRow(3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::processEvents();
        paintertest::PaintCounter counter(grid);
        c.change(*grid);
        QApplication::processEvents();
        EXPECT_GT(counter.paints, 0);
    }
}

// A step of the focus between two shown rows repaints the grid: the rows show the focus moved.
TEST_F(LookupGridTest, AStepOfTheFocusBetweenShownRowsIsPainted)
{
    Make(10);
    grid->SetFocus();
    QApplication::processEvents();
    paintertest::PaintCounter counter(grid);
    Key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    EXPECT_GT(counter.paints, 0);
}

// ---- columns over the dataset -------------------------------------------------------------------

// A column takes the field's display name and width; one naming no field shows its name and 64.
// Without its own item it edits with the registered default editor for the field (the mask edit).
TEST_F(LookupGridTest, ColumnsTakeTheirDefaultsFromTheField)
{
    Make(5, 5, QStringLiteral("NAME;NOSUCH"));
    items->FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("Name"));
    items->FieldByName(QStringLiteral("NAME")).SetDisplayWidth(12);
    auto* name = grid->DBColumn(0);
    auto* missing = grid->DBColumn(1);
    EXPECT_EQ(name->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(missing->Caption(), QStringLiteral("NOSUCH"));
    EXPECT_EQ(missing->Width(), 64);
    grid->Canvas().AssignFont(*name->ColumnFont());
    EXPECT_GE(name->Width(), grid->Canvas().WidthOfText(QStringLiteral("0")) * 12 + 4);
    EXPECT_EQ(name->EffectiveRepositoryItem()->ClassType(), TcxEditRepositoryMaskItem::StaticClass());
    name->SetCaption(QStringLiteral("Customer"));
    EXPECT_EQ(grid->ViewInfo().Columns()[0].Text, QStringLiteral("Customer"));
    EXPECT_EQ(grid->ColumnByFieldName(QStringLiteral("name")), name);
}

// A column moved from a number field to a text field gives its editor the text field's defaults at
// once. Its values follow the new field at once even while the program batches changes to the grid
// or its data, so the defaults may not wait for the batch to end.
TEST_F(LookupGridTest, AColumnsEditorDefaultsFollowItsNewFieldAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(TcxLookupDBGrid&)> begin, end;
    };
    const Case cases[] = {
        {"alone", [](TcxLookupDBGrid&) {}, [](TcxLookupDBGrid&) {}},
        {"in a batch of the grid", [](TcxLookupDBGrid& g) { g.BeginGridUpdate(); }, [](TcxLookupDBGrid& g) { g.EndGridUpdate(); }},
        {"in a batch of its data", [](TcxLookupDBGrid& g) { g.DataController().BeginUpdate(); },
         [](TcxLookupDBGrid& g) { g.DataController().EndUpdate(); }},
    };
    Make(3);
    TcxLookupDBGridColumn* column = grid->DBColumn(1);
    const auto expectDefaultsOf = [&](const char* field) {
        SCOPED_TRACE(field);
        const bool text = QString::fromLatin1(field) == QStringLiteral("NAME");
        const TcxCustomEditDefaultValuesProvider& defaults = column->DefaultValuesProvider();
        EXPECT_EQ(defaults.DefaultMaxLength(), text ? 40 : 0);
        EXPECT_EQ(defaults.AcceptsChar(QChar('x')), text);
        EXPECT_EQ(defaults.DefaultAlignment(), text ? taLeftJustify : taRightJustify);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        column->SetFieldName(QStringLiteral("QTY"));
        expectDefaultsOf("QTY");
        c.begin(*grid);
        column->SetFieldName(QStringLiteral("NAME"));
        EXPECT_EQ(Column(1, 2), "Item 0001 Item 0002");
        expectDefaultsOf("NAME");
        c.end(*grid);
        expectDefaultsOf("NAME");
    }
}

// A grid without columns fills all of its client area, inside its border, as empty area.
TEST_F(LookupGridTest, AGridWithoutColumnsIsAllEmptyArea)
{
    Make(5);
    ASSERT_GT(grid->BorderThickness(), 0);
    grid->Columns().Clear();
    const TRect client = grid->ClientBounds();
    const TRect empty = grid->ViewInfo().EmptyAreaBottom();
    EXPECT_EQ(empty.Top, client.Top);
    EXPECT_EQ(empty.Bottom, client.Bottom);
    EXPECT_TRUE(grid->ViewInfo().Rows().empty());
    // The side keys find no column to move to, and raise nothing; the arrows still step through
    // the records.
    std::vector<std::string> reports;
    const ExceptionReporter previous =
        SetExceptionReporter([&reports](const std::string& c, const std::string& m) { reports.push_back(c + ": " + m); });
    const auto restore = qScopeGuard([&previous] { SetExceptionReporter(previous); });
    grid->Options().SetRowSelect(false);
    grid->SetFocus();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_End, Qt::Key_Left, Qt::Key_Home}) Key(key);
    EXPECT_EQ(grid->CurrentColumn(), nullptr);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(reports, std::vector<std::string>{});
}

// The grid's items are its columns: the key field read beside them is none, before and after a
// column goes.
TEST_F(LookupGridTest, TheKeyFieldBesideTheColumnsIsNoItem)
{
    Make(5);
    TcxCustomDataController& dc = grid->DataController();
    EXPECT_EQ(dc.ItemCount(), 3);
    delete grid->Columns().Column(1);
    EXPECT_EQ(dc.ItemCount(), 2);
    EXPECT_EQ(Column(1, 2), "1 2") << "the last column reads its own field";
}

// A column the program adds and binds at once reads its own field, whether it comes last or in
// front, alone or inside one batch of column changes (where the grid is not laid out again until
// the batch ends): its cells, what the grid paints and a search by it, the other columns unchanged.
TEST_F(LookupGridTest, AColumnAddedAndBoundShowsAndFindsItsOwnField)
{
    struct Case {
        const char* name;
        bool batched;
        int at;  // -1: after the last column
    };
    for (const Case c : {Case{"last", false, -1}, Case{"in front", false, 0}, Case{"last in a batch", true, -1},
                         Case{"in front in a batch", true, 0}}) {
        SCOPED_TRACE(c.name);
        Make(5, 5, QStringLiteral("NAME;QTY"));
        if (c.batched) grid->Columns().BeginUpdate();
        auto* added = static_cast<TcxLookupDBGridColumn*>(c.at < 0 ? grid->Columns().AddColumn() : grid->Columns().Insert(c.at));
        added->SetFieldName(QStringLiteral("CAT"));
        if (c.batched) grid->Columns().EndUpdate();
        TcxCustomDataController& dc = grid->DataController();
        ASSERT_EQ(dc.ItemCount(), 3);
        const int name = c.at < 0 ? 0 : 1, qty = name + 1, cat = added->Index();
        EXPECT_EQ(Column(name, 5), "Item 0001 Item 0002 Item 0003 Item 0004 Item 0005");
        EXPECT_EQ(Column(qty, 5), "1 2 3 4 5");
        EXPECT_EQ(Column(cat, 5), "1 2 0 1 2");
        EXPECT_EQ(ShownTexts(*grid, cat), "1 2 0 1 2");
        EXPECT_EQ(ShownTexts(*grid, name), "Item 0001 Item 0002 Item 0003 Item 0004 Item 0005");
        ASSERT_TRUE(dc.Search().Locate(cat, QStringLiteral("0")));
        EXPECT_EQ(dc.ReadItemDisplayText(dc.FocusedRecordIndex(), name), QStringLiteral("Item 0003"));
        form.reset();
    }
}

// A column copied to another grid takes its caption from its field as the original did, until the
// original is given one of its own.
TEST_F(LookupGridTest, AColumnCopiedTakesItsCaptionFromTheFieldUnlessGivenOne)
{
    Make(5, 5, QStringLiteral("NAME;QTY"));
    items->FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("Name"));
    auto* copy = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 220, 300, 100), QString(), source);
    copy->AssignColumns(grid->Columns());
    ASSERT_EQ(copy->Columns().Count(), 2);
    EXPECT_EQ(copy->DBColumn(0)->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(copy->DBColumn(1)->Caption(), QStringLiteral("QTY"));
    grid->DBColumn(1)->SetCaption(QStringLiteral("Quantity"));
    copy->AssignColumns(grid->Columns());
    EXPECT_EQ(copy->DBColumn(0)->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(copy->DBColumn(1)->Caption(), QStringLiteral("Quantity"));
    EXPECT_EQ(copy->DBColumn(1)->DisplayName(), QStringLiteral("Quantity"));
    // Anything but a column is refused, and the column stays as it was.
    EXPECT_THROW(copy->DBColumn(1)->Assign(&grid->Options()), EConvertError);
    EXPECT_EQ(copy->DBColumn(1)->Caption(), QStringLiteral("Quantity"));
    EXPECT_EQ(copy->DBColumns().ColumnByFieldName(QStringLiteral("CAT")), nullptr);
}

// A column is as wide as its field's text, and as its caption where the header shows it.
TEST_F(LookupGridTest, AColumnIsAsWideAsItsCaptionOnlyWhereTheHeaderShows)
{
    Make(5, 5, QStringLiteral("QTY"));
    TField& qty = items->FieldByName(QStringLiteral("QTY"));
    qty.SetDisplayWidth(1);
    qty.SetDisplayLabel(QStringLiteral("Quantity ordered at the counter"));
    auto* column = grid->DBColumn(0);
    grid->Canvas().AssignFont(*column->ColumnFont());
    const int digits = std::max(column->MinWidth(), grid->Canvas().WidthOfText(QStringLiteral("0")) + 4);
    const int caption = grid->Canvas().WidthOfText(qty.DisplayLabel());
    ASSERT_GT(caption, digits);
    EXPECT_GE(column->Width(), caption);
    grid->Options().SetShowHeader(false);
    EXPECT_EQ(column->Width(), digits);
}

// A column's width follows the grid's font as soon as the font changes.
TEST_F(LookupGridTest, AColumnIsMeasuredInTheGridsNewFont)
{
    Make(5, 5, QStringLiteral("QTY"));
    items->FieldByName(QStringLiteral("QTY")).SetDisplayWidth(20);
    grid->Options().SetShowHeader(false);
    auto* column = grid->DBColumn(0);
    const int before = column->Width();
    TFont large;
    large.Assign(&grid->Font());
    large.SetSize(grid->Font().Size() * 2);
    grid->SetFont(large);
    const int after = column->Width();
    grid->Canvas().AssignFont(*column->ColumnFont());
    EXPECT_EQ(after, grid->Canvas().WidthOfText(QStringLiteral("0")) * 20 + 4);
    EXPECT_GT(after, before);
}

// A column's least width bounds the width it is given, before and after: a wider width stays.
TEST_F(LookupGridTest, AColumnsLeastWidthBoundsItsWidth)
{
    Make(5, 5, QStringLiteral("NAME"));
    auto* column = grid->DBColumn(0);
    column->SetWidth(100);
    column->SetMinWidth(40);
    EXPECT_EQ(column->Width(), 100);
    column->SetMinWidth(150);
    EXPECT_EQ(column->Width(), 150);
    column->SetWidth(90);
    EXPECT_EQ(column->Width(), 150);
    column->SetMinWidth(60);
    EXPECT_EQ(column->Width(), 150) << "a lower least width leaves the width";
    // The grid lays a fixed column out in the width it is given at once.
    column->SetFixed(true);
    column->SetWidth(170);
    EXPECT_EQ(grid->ViewInfo().Columns()[0].Bounds.Width(), 170);
    // A least width below nothing is none, and no width goes below zero.
    column->SetMinWidth(-20);
    EXPECT_EQ(column->MinWidth(), 0);
    column->SetWidth(-5);
    EXPECT_EQ(column->Width(), 0);
}

// Columns wider together than the grid are squeezed to fit it, but none below its least width: the
// others give up the room.
TEST_F(LookupGridTest, ColumnsSqueezedIntoTheGridKeepTheirLeastWidth)
{
    Make(5);
    for (int i = 0; i < grid->Columns().Count(); ++i) grid->Columns().Column(i)->SetWidth(200);
    grid->Columns().Column(0)->SetMinWidth(200);
    const TcxLookupGridViewInfo& vi = grid->ViewInfo();
    ASSERT_EQ(vi.Columns().size(), 3u);
    EXPECT_EQ(vi.Columns()[0].Bounds.Width(), 200);
    EXPECT_EQ(vi.Columns()[1].Bounds.Width() + vi.Columns()[2].Bounds.Width(), grid->ClientBounds().Width() - 200);
    EXPECT_EQ(vi.Columns()[2].Bounds.Right, grid->ClientBounds().Right);
}

// An item of the column's own wins over the default, and the column lets it go when it is freed.
TEST_F(LookupGridTest, AColumnDropsItsRepositoryItemWhenTheItemGoes)
{
    Make(5);
    auto repository = std::make_unique<TcxEditRepository>();
    TcxEditRepositoryItem* own = repository->CreateItem(TcxEditRepositoryButtonItem::StaticClass());
    grid->Columns().Column(0)->SetRepositoryItem(own);
    EXPECT_EQ(grid->Columns().Column(0)->EffectiveRepositoryItem(), own);
    repository.reset();
    EXPECT_EQ(grid->Columns().Column(0)->RepositoryItem(), nullptr);
    EXPECT_EQ(grid->Columns().Column(0)->EffectiveRepositoryItem()->ClassType(), TcxEditRepositoryMaskItem::StaticClass());
    grid->repaint();  // paints with the fallback, not the freed item
    // An item the column was given before and let go of takes nothing along when it goes.
    auto first = std::make_unique<TcxEditRepository>();
    auto second = std::make_unique<TcxEditRepository>();
    TcxEditRepositoryItem* given = second->CreateItem(TcxEditRepositoryButtonItem::StaticClass());
    grid->Columns().Column(0)->SetRepositoryItem(first->CreateItem(TcxEditRepositoryButtonItem::StaticClass()));
    grid->Columns().Column(0)->SetRepositoryItem(given);
    first.reset();
    EXPECT_EQ(grid->Columns().Column(0)->RepositoryItem(), given);
    grid->Columns().Column(0)->SetRepositoryItem(nullptr);
}

// The grid keeps its own row while the dataset's cursor moves elsewhere.
TEST_F(LookupGridTest, WithoutSyncModeTheDataSetCursorDoesNotMoveTheGrid)
{
    Make(20);
    EXPECT_FALSE(grid->DBOptions().SyncMode());
    grid->FocusRow(3);
    items->Last();
    EXPECT_EQ(grid->FocusedRow(), 3);
    // Nor does an edit of the dataset's record start editing the grid's focused row.
    items->Edit();
    EXPECT_LT(grid->DataController().EditingRecordIndex(), 0);
    items->Cancel();
}

// In grid mode over a sequenced dataset the bar shows the dataset's position.
TEST_F(LookupGridTest, InGridModeTheScrollBarFollowsTheDataSet)
{
    Make(1000, 10, QStringLiteral("NAME"));
    grid->DBDataController().DataModeSettings().SetGridMode(true);
    ASSERT_TRUE(grid->ScrollsByDataSetPosition());
    ASSERT_EQ(grid->ViewInfo().FullyVisibleRowCount(), 10);
    const TcxScrollBarData& bar = grid->ScrollBarData(sbVertical);
    EXPECT_EQ(bar.Min, 0);
    EXPECT_EQ(bar.Max, 1008);
    EXPECT_EQ(bar.PageSize, 10);
    const int recNo = grid->DBDataController().DataSetRecNo();
    EXPECT_EQ(bar.Position, recNo - 1);
    grid->SetFocus();
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->DBDataController().DataSetRecNo(), recNo + 1);
    EXPECT_EQ(grid->ScrollBarData(sbVertical).Position, recNo);
}

// What the vertical bar reports scrolls the rows; the position it is given back is the top row's.
// The focused row stays where it is.
TEST_F(LookupGridTest, TheScrollBarScrollsTheRows)
{
    Make(30);
    TcxControlScrollBar* bar = grid->VScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(grid->ViewInfo().FullyVisibleRowCount(), 5);
    struct Step {
        TScrollCode code;
        int position;  // what the bar reports
        int top;
    };
    const Step steps[] = {{scLineDown, 0, 1}, {scPageDown, 0, 5},  {scTrack, 20, 20}, {scLineUp, 0, 19},
                          {scPageUp, 0, 15},  {scTrack, 29, 25},   {scPosition, 3, 25}, {scLineDown, 0, 25},
                          {scEndScroll, 7, 25}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << int(step.code) << " at " << step.position);
        int position = step.position;
        bar->OnScroll(bar, step.code, position);
        EXPECT_EQ(grid->FirstVisibleRow(), step.top);
        EXPECT_EQ(grid->ViewInfo().Rows().front().RowIndex, step.top) << "the top row is shown at the top";
        EXPECT_EQ(position, step.top);
        EXPECT_EQ(grid->FocusedRow(), 0);
    }
}

// A grid one row high scrolled to its last record keeps that record shown, whatever the bar or the
// program asks past it.
TEST_F(LookupGridTest, AOneRowGridKeepsItsLastRowShownPastTheEnd)
{
    Make(30, 1);
    TcxControlScrollBar* bar = grid->VScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(grid->ViewInfo().FullyVisibleRowCount(), 1);
    const struct {
        const char* name;
        std::function<void()> scroll;
    } cases[] = {
        {"track to the last", [&] { int p = 29; bar->OnScroll(bar, scTrack, p); }},
        {"track past the end", [&] { int p = 30; bar->OnScroll(bar, scTrack, p); }},
        {"line down at the end", [&] { int p = 0; bar->OnScroll(bar, scLineDown, p); }},
        {"program's top row past the end", [&] { grid->SetFirstVisibleRow(30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.scroll();
        EXPECT_EQ(grid->FirstVisibleRow(), 29);
        ASSERT_FALSE(grid->ViewInfo().Rows().empty());
        EXPECT_EQ(grid->ViewInfo().Rows().front().RowIndex, 29);
        EXPECT_EQ(grid->ScrollBarData(sbVertical).Position, 29);
    }
}

// In grid mode over numbered records the bar steps the record, and a position dropped on it goes
// to that record; dragging the thumb does nothing until it is dropped.
TEST_F(LookupGridTest, InGridModeTheScrollBarMovesTheDataSet)
{
    Make(1000, 10, QStringLiteral("NAME"));
    grid->DBDataController().DataModeSettings().SetGridMode(true);
    ASSERT_TRUE(grid->ScrollsByDataSetPosition());
    TcxControlScrollBar* bar = grid->VScrollBar();
    ASSERT_NE(bar, nullptr);
    const int start = grid->DBDataController().DataSetRecNo();
    struct Step {
        TScrollCode code;
        int position;
        int recNo;
        int thumb; // where the thumb is left: -1 for on the current record
    };
    // While tracking the thumb stays where the mouse holds it; the record follows at the release.
    const Step steps[] = {{scLineDown, 0, start + 1, -1}, {scLineUp, 0, start, -1}, {scTrack, 500, start, 500},
                          {scPosition, 499, 500, -1},     {scLineDown, 0, 501, -1}, {scPageDown, 0, 510, -1},
                          {scPageUp, 0, 501, -1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << int(step.code) << " at " << step.position);
        int position = step.position;
        bar->OnScroll(bar, step.code, position);
        EXPECT_EQ(grid->DBDataController().DataSetRecNo(), step.recNo);
        EXPECT_EQ(position, step.thumb < 0 ? step.recNo - 1 : step.thumb);
    }
}

// In grid mode the arrows step one record at a time through the edges of the window the grid holds.
TEST_F(LookupGridTest, InGridModeTheArrowsStepOneRecordThroughTheWindowsEdges)
{
    Make(1000, 10, QStringLiteral("NAME"));
    grid->DBDataController().DataModeSettings().SetGridMode(true);
    grid->SetFocus();
    const int start = grid->DBDataController().DataSetRecNo();
    for (int i = 1; i <= 15; ++i) {
        Key(Qt::Key_Down);
        ASSERT_EQ(grid->DBDataController().DataSetRecNo(), start + i) << "down " << i;
    }
    for (int i = 1; i <= 15; ++i) {
        Key(Qt::Key_Up);
        ASSERT_EQ(grid->DBDataController().DataSetRecNo(), start + 15 - i) << "up " << i;
    }
    // From the last record up through the top of the window that holds the table's end.
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(grid->DBDataController().DataSetRecNo(), 1000);
    const int held = grid->GridRowCount();
    ASSERT_LT(held, 990);
    for (int i = 1; i <= held + 5; ++i) {
        Key(Qt::Key_Up);
        ASSERT_EQ(grid->DBDataController().DataSetRecNo(), 1000 - i) << "up " << i;
    }
}

}  // namespace

namespace {

// A dataset that knows no record numbers.
class UnnumberedItems : public TMemDataSet {
public:
    bool IsSequenced() const override { return false; }
};

// In grid mode over a dataset without record numbers the bar shows the rows the grid holds, with
// one step more at each end beyond which the dataset has records.
TEST_F(LookupGridTest, InGridModeWithoutRecordNumbersTheScrollBarShowsTheWindowAndWhatLiesBeyond)
{
    Make(1, 10, QStringLiteral("NAME"));
    UnnumberedItems unnumbered;
    unnumbered.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    unnumbered.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40, true);
    unnumbered.CreateDataSet();
    for (int i = 1; i <= 200; ++i) unnumbered.AppendRecord({i, QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0'))});
    unnumbered.First();
    source.SetDataSet(&unnumbered);
    const auto back = qScopeGuard([this] { source.SetDataSet(items.get()); });
    grid->DBDataController().DataModeSettings().SetGridMode(true);
    ASSERT_FALSE(grid->ScrollsByDataSetPosition());
    grid->SetFocus();
    const int held = grid->GridRowCount();
    ASSERT_GT(held, 10);
    ASSERT_LT(held, 200);
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        int max, position;
    };
    const Case cases[] = {
        {"the first record", {{Qt::Key_Home, Qt::ControlModifier}}, held, 0},
        {"records on both sides", {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_PageDown, {}}, {Qt::Key_PageDown, {}}}, held + 1, -1},
        {"the last record", {{Qt::Key_End, Qt::ControlModifier}}, held, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, modifiers] : c.keys) Key(key, modifiers);
        const TcxScrollBarData& bar = grid->ScrollBarData(sbVertical);
        EXPECT_EQ(bar.Max, c.max);
        EXPECT_EQ(bar.Position, c.position < 0 ? 1 + grid->FirstVisibleRow() : c.position);
        // A step on the bar gives the bar back the place it then shows.
        TcxControlScrollBar* vbar = grid->VScrollBar();
        ASSERT_NE(vbar, nullptr);
        int position = 0;
        vbar->OnScroll(vbar, scLineUp, position);
        EXPECT_EQ(position, grid->ScrollBarData(sbVertical).Position);
    }
    // The thumb dragged over the window's rows scrolls nothing until it is let go.
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(grid->FirstVisibleRow(), 0);
    int tracked = 5;
    grid->VScrollBar()->OnScroll(grid->VScrollBar(), scTrack, tracked);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    // Let go with records above the window, the bar's first step is that beyond the window: the
    // row shown at the top is one before the place the thumb is dropped on.
    Key(Qt::Key_PageDown, {});
    Key(Qt::Key_PageDown, {});
    ASSERT_EQ(grid->ScrollBarData(sbVertical).Position, 1 + grid->FirstVisibleRow());
    int dropped = 3;
    grid->VScrollBar()->OnScroll(grid->VScrollBar(), scPosition, dropped);
    EXPECT_EQ(grid->FirstVisibleRow(), 2);
    EXPECT_EQ(grid->ViewInfo().Rows().front().RowIndex, 2) << "the top row is shown at the top";
    EXPECT_EQ(dropped, 3);
    EXPECT_EQ(grid->ScrollBarData(sbVertical).Position, 3);
    // Dropped past the window's last row, the window moves on over the records beyond it.
    const auto topName = [this] {
        const int record = grid->DataController().ReadRowInfo(grid->FirstVisibleRow()).RecordIndex;
        return grid->DataController().ReadItemDisplayText(record, 0).toStdString();
    };
    int past = 1 + grid->GridRowCount() + 4;
    grid->VScrollBar()->OnScroll(grid->VScrollBar(), scPosition, past);
    EXPECT_EQ(topName(), "Item 0096");
    // A disabled source leaves the grid empty in the middle of the records: nothing lies above or
    // below, so there is nothing to scroll.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_PageDown, {});
    Key(Qt::Key_PageDown, {});
    source.SetEnabled(false);
    const auto enable = qScopeGuard([this] { source.SetEnabled(true); });
    ASSERT_FALSE(unnumbered.BOF());
    EXPECT_EQ(grid->GridRowCount(), 0);
    EXPECT_FALSE(grid->ScrollBarData(sbVertical).Visible);
}

// The focused, selected row shows the selection's colour; without whole-row selection the cell of
// the current column keeps the grid's colour, as a focused cell does.
TEST_F(LookupGridTest, TheSelectedRowShowsTheSelectionColourSaveItsCurrentCell)
{
    Make(10);
    const TColor plain = TColor(0x00C0F0C0);
    grid->SetColor(plain);
    const TColor selection = grid->GridLookAndFeelPainter()->SelectionColor();
    ASSERT_NE(ColorToQRgb(ColorToRGB(selection)), ColorToQRgb(ColorToRGB(plain)));
    // The texts' colours as the look and feel and the font give them, not as the grid reads them.
    const TColor selectedText = grid->GridLookAndFeelPainter()->SelectionTextColor();
    const TColor plainText = grid->Font().Color();
    ASSERT_NE(ColorToQRgb(ColorToRGB(selectedText)), ColorToQRgb(ColorToRGB(selection)));
    for (const bool rowSelect : {true, false}) {
        SCOPED_TRACE(rowSelect ? "whole rows" : "cells");
        grid->Options().SetRowSelect(rowSelect);
        const TRect second = grid->ViewInfo().Columns()[1].Bounds;
        const QPoint cell((second.Left + second.Right) / 2, RowCenter(2).y());
        Press(cell);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, cell);
        ASSERT_EQ(grid->FocusedRow(), 2);
        const QImage image = grid->grab().toImage();
        const TcxLookupGridRowViewInfo* row = grid->ViewInfo().RowInfoOf(2);
        ASSERT_NE(row, nullptr);
        // Whether some pixel of the rectangle has the colour: the text's strokes do.
        const auto shows = [&image](const TRect& r, TColor color) {
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (image.pixel(QPoint(x, y) * image.devicePixelRatio()) == ColorToQRgb(ColorToRGB(color))) return true;
            return false;
        };
        for (const TcxLookupGridCellViewInfo& c : row->Cells) {
            const bool current = !rowSelect && c.ColumnIndex == 1;
            // The cell's edge inside its lines is drawn in the cell's background.
            const QPoint edge(c.ContentBounds.Left, (c.ContentBounds.Top + c.ContentBounds.Bottom) / 2);
            EXPECT_EQ(image.pixel(edge * image.devicePixelRatio()), ColorToQRgb(ColorToRGB(current ? plain : selection)))
                << "column " << c.ColumnIndex;
            EXPECT_TRUE(shows(c.ContentBounds, current ? plainText : selectedText))
                << "the text of column " << c.ColumnIndex;
        }
    }
}

// A step of the focus repaints the row it leaves in the grid's colour, and the row it comes to in
// the selection's.
TEST_F(LookupGridTest, TheRowTheFocusLeavesLosesTheSelectionColour)
{
    Make(10);
    const TColor plain = TColor(0x00C0F0C0);
    grid->SetColor(plain);
    grid->SetFocus();
    Press(RowCenter(2));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, RowCenter(2));
    ASSERT_EQ(grid->FocusedRow(), 2);
    Key(Qt::Key_Down);
    ASSERT_EQ(grid->FocusedRow(), 3);
    const QImage image = grid->grab().toImage();
    const auto background = [this, &image](int row) {
        const TcxLookupGridRowViewInfo* info = grid->ViewInfo().RowInfoOf(row);
        EXPECT_NE(info, nullptr);
        if (!info) return QRgb(0);
        const TRect b = info->Cells.front().ContentBounds;
        return image.pixel(QPoint(b.Left, (b.Top + b.Bottom) / 2) * image.devicePixelRatio());
    };
    EXPECT_EQ(background(2), ColorToQRgb(ColorToRGB(plain)));
    EXPECT_EQ(background(3), ColorToQRgb(ColorToRGB(grid->GridLookAndFeelPainter()->SelectionColor())));
}

// The focused row shows the focus rectangle while the grid has the focus, and always in a drop-down,
// whose editor keeps the focus.
TEST_F(LookupGridTest, TheFocusedRowShowsTheFocusRectangleWhenFocusedOrDroppedDown)
{
    Make(10);
    grid->SetFocusOnClick(false);  // as in a drop-down, the click leaves the focus where it is
    grid->Options().SetGridLines(glNone);
    const struct {
        bool focused, popup, rectangle;
    } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.focused ? "focused" : "not focused") + (c.popup ? ", drop-down" : ""));
        grid->SetInPopupMode(c.popup);
        if (c.focused) {
            grid->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([this] { return grid->HasFocus(); }));
        } else {
            grid->clearFocus();
            ASSERT_TRUE(QTest::qWaitFor([this] { return !grid->HasFocus(); }));
        }
        Press(RowCenter(2));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, RowCenter(2));
        ASSERT_EQ(grid->FocusedRow(), 2);
        ASSERT_EQ(grid->HasFocus(), c.focused);
        const QImage image = grid->grab().toImage();
        const TcxLookupGridRowViewInfo* row = grid->ViewInfo().RowInfoOf(2);
        ASSERT_NE(row, nullptr);
        // A row's top edge is all its background's colour unless the rectangle's dots cross it.
        auto dots = [&image](const TcxLookupGridRowViewInfo& r, TColor background) {
            int count = 0;
            for (int x = r.ContentBounds.Left; x < r.ContentBounds.Right; ++x)
                if (image.pixel(QPoint(x, r.ContentBounds.Top) * image.devicePixelRatio()) != ColorToQRgb(ColorToRGB(background)))
                    ++count;
            return count;
        };
        EXPECT_EQ(dots(*row, grid->GridLookAndFeelPainter()->SelectionColor()) > 0, c.rectangle);
        const TcxLookupGridRowViewInfo* below = grid->ViewInfo().RowInfoOf(3);
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(dots(*below, grid->ViewInfo().ContentColor()), 0) << "a row not focused";
    }
}

// A click on a cell's first or last pixel makes that cell's column the current one.
TEST_F(LookupGridTest, AClickAtACellsEdgeChoosesThatCellsColumn)
{
    Make(10);
    grid->Options().SetRowSelect(false);
    const auto& columns = grid->ViewInfo().Columns();
    const int y = RowCenter(1).y();
    const struct {
        int column;
        bool lastPixel;
    } cases[] = {{1, false}, {0, true}, {2, false}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + (c.lastPixel ? " last pixel" : " first pixel"));
        const TRect bounds = columns[size_t(c.column)].Bounds;
        const QPoint p(c.lastPixel ? bounds.Right - 1 : bounds.Left, y);
        Press(p);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, p);
        EXPECT_EQ(grid->CurrentColumnIndex(), c.column);
        EXPECT_EQ(grid->FocusedRow(), 1);
    }
}

// Turning whole-row selection on drops the current column a click chose: the whole focused row then
// shows the selection's colour.
TEST_F(LookupGridTest, TurningWholeRowSelectionOnDropsTheCurrentColumn)
{
    Make(10);
    grid->Options().SetRowSelect(false);
    const TRect second = grid->ViewInfo().Columns()[1].Bounds;
    const QPoint cell((second.Left + second.Right) / 2, RowCenter(2).y());
    Press(cell);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, cell);
    ASSERT_EQ(grid->CurrentColumnIndex(), 1);
    grid->Options().SetRowSelect(true);
    EXPECT_EQ(grid->CurrentColumnIndex(), -1);
    const TColor selection = grid->GridLookAndFeelPainter()->SelectionColor();
    const QImage image = grid->grab().toImage();
    const TcxLookupGridRowViewInfo* row = grid->ViewInfo().RowInfoOf(2);
    ASSERT_NE(row, nullptr);
    for (const TcxLookupGridCellViewInfo& c : row->Cells) {
        const QPoint edge(c.ContentBounds.Left, (c.ContentBounds.Top + c.ContentBounds.Bottom) / 2);
        EXPECT_EQ(image.pixel(edge * image.devicePixelRatio()), ColorToQRgb(ColorToRGB(selection)))
            << "column " << c.ColumnIndex;
    }
}

// A column removed on its own is laid out no more; the current column removed leaves the grid
// without a current column: the cells of the column that takes its place are not the current ones.
TEST_F(LookupGridTest, RemovingTheCurrentColumnLeavesNoCurrentColumn)
{
    Make(10);
    grid->Options().SetRowSelect(false);
    grid->SetCurrentColumnIndex(1);
    ASSERT_EQ(grid->CurrentColumnIndex(), 1);
    delete grid->Columns().Column(1);
    ASSERT_EQ(grid->Columns().Count(), 2);
    EXPECT_EQ(grid->CurrentColumnIndex(), -1);
    ASSERT_EQ(grid->ViewInfo().Columns().size(), 2u) << "laid out again without the column";
    EXPECT_EQ(grid->ViewInfo().Columns()[1].Text.toStdString(), "CAT");
    for (const TcxLookupGridCellViewInfo& cell : grid->ViewInfo().Rows().front().Cells)
        EXPECT_FALSE(cell.IsCurrentColumn) << "column " << cell.ColumnIndex;
}

// A header section has a neighbour on each side another section lies: the first has none on its
// left, the last none on its right, and a single section neither.
TEST_F(LookupGridTest, HeaderSectionsKnowTheirNeighboursAtBothEnds)
{
    for (const QString& fields : {QStringLiteral("NAME"), QStringLiteral("NAME;QTY"), QStringLiteral("NAME;QTY;CAT")}) {
        SCOPED_TRACE(fields.toStdString());
        Make(5, 5, fields);
        const auto& columns = grid->ViewInfo().Columns();
        const int last = int(columns.size()) - 1;
        for (int i = 0; i <= last; ++i) {
            const TcxNeighbors expected = (i > 0 ? unsigned(nLeft) : 0u) | (i < last ? unsigned(nRight) : 0u);
            EXPECT_EQ(columns[size_t(i)].Neighbors, expected) << "column " << i;
        }
    }
}

// A press on a row that the system cancels (a window taking the mouse away) closes nothing up
// when the button comes up afterwards.
TEST_F(LookupGridTest, ACancelledRowPressClosesNothingUp)
{
    Make(10);
    const QPoint row = RowCenter(1);
    Press(row);
    grid->Perform(WM_CANCELMODE);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, row);
    EXPECT_TRUE(closeUps.empty());
    // A press that is not cancelled still closes up, accepting.
    Press(row);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, row);
    EXPECT_EQ(closeUps, std::vector<bool>{true});
    // The press is over with its release: a click on a header afterwards closes nothing up.
    QTest::mouseClick(grid, Qt::LeftButton, {}, HeaderCenter(0));
    EXPECT_EQ(closeUps, std::vector<bool>{true});
}

// A record another form renames reaches the grid's data listener, and the grid shows the new text.
TEST_F(LookupGridTest, ARenamedRecordIsToldToTheGridsDataListener)
{
    Make(10);
    int told = 0;
    grid->OnDataChanged = [&told](TObject*) { ++told; };
    items->First();
    items->Edit();
    items->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Renamed"));
    items->Post();
    QApplication::processEvents();
    EXPECT_GT(told, 0);
    EXPECT_EQ(Column(0, 1), "Renamed");
}

// A grid on a form (not in a drop-down) draws its border around the client area, on every side.
TEST_F(LookupGridTest, AGridOnAFormPaintsItsBorderOnEverySide)
{
    Make(10);
    const int border = grid->BorderThickness();
    ASSERT_GT(border, 0);
    const TColor plain = TColor(0x00C0F0C0);
    grid->SetColor(plain);
    const QImage image = grid->grab().toImage();
    const int w = grid->Width(), h = grid->Height();
    for (const QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
        EXPECT_NE(image.pixel(p * image.devicePixelRatio()), ColorToQRgb(ColorToRGB(plain))) << "at " << p.x() << "," << p.y();
}

// A descendant of the grid hears of a turn of its parent-background style at its next paint, once,
// as a descendant of any control does.
class BackgroundHearingGrid : public TcxLookupDBGrid {
    PLATFORM_CLASS(BackgroundHearingGrid, TcxLookupDBGrid)
public:
    int backgroundChanges = 0;

protected:
    using TcxLookupDBGrid::TcxLookupDBGrid;
    void HandleParentBackgroundChange() override { ++backgroundChanges; }
};

TEST_F(LookupGridTest, ADescendantHearsOfATurnOfParentBackgroundAtTheNextPaint)
{
    Make(3);
    auto* hearing =
        lookuptest::PlaceLookupDBGrid<BackgroundHearingGrid>(*form, QRect(10, 220, 300, 100), QStringLiteral("NAME"), source);
    ASSERT_TRUE(hearing->isVisible());
    hearing->Repaint();
    EXPECT_EQ(hearing->backgroundChanges, 0);
    hearing->SetControlStyle(hearing->ControlStyle() & ~unsigned(csParentBackground));
    hearing->Repaint();
    hearing->Repaint();
    EXPECT_EQ(hearing->backgroundChanges, 1);
}

// The headers take their colours from the look and feel, not from the grid's colour and font: a
// grid coloured and lettered otherwise still shows them so.
TEST_F(LookupGridTest, HeadersShowTheLookAndFeelsColoursWhateverTheGridsColours)
{
    Make(5);
    grid->SetColor(TColor(0x00C0F0C0));
    grid->Font().SetColor(TColor(0x000000C0));
    const TcxCustomLookAndFeelPainterClass painter = grid->GridLookAndFeelPainter();
    const QRgb background = ColorToQRgb(ColorToRGB(painter->HeaderColor()));
    const QRgb text = ColorToQRgb(ColorToRGB(painter->HeaderTextColor()));
    ASSERT_NE(text, ColorToQRgb(ColorToRGB(grid->Font().Color())));
    const QImage image = grid->grab().toImage();
    for (const TcxLookupGridColumnViewInfo& column : grid->ViewInfo().Columns()) {
        SCOPED_TRACE(column.Text.toStdString());
        const TRect content = column.ContentBounds;
        EXPECT_EQ(image.pixel(QPoint(content.Left, (content.Top + content.Bottom) / 2) * image.devicePixelRatio()), background);
        bool textShown = false;
        for (int y = content.Top; y < content.Bottom && !textShown; ++y)
            for (int x = content.Left; x < content.Right && !textShown; ++x)
                textShown = image.pixel(QPoint(x, y) * image.devicePixelRatio()) == text;
        EXPECT_TRUE(textShown) << "the caption in the header's text colour";
    }
}

// A column's repository item decides how its cells show their values, at once when it is given and
// whenever its settings change; the column shows its field's default again once the item goes.
TEST_F(LookupGridTest, AColumnsCellsFollowItsRepositoryItemAndItsSettings)
{
    Make(5);
    const auto firstCellText = [this](TcxLookupDBGrid* of = nullptr) {
        const auto& rows = (of ? of : grid)->ViewInfo().Rows();
        const auto* info = rows.empty() ? nullptr : dynamic_cast<const TcxCustomTextEditViewInfo*>(rows.front().Cells[0].EditViewInfo.get());
        return info ? info->Text.toStdString() : std::string("(no text)");
    };
    ASSERT_EQ(firstCellText(), "Item 0001");
    auto repository = std::make_unique<TcxEditRepository>();
    auto* upper = static_cast<TcxEditRepositoryTextItem*>(repository->CreateItem(TcxEditRepositoryTextItem::StaticClass()));
    upper->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    grid->Columns().Column(0)->SetRepositoryItem(upper);
    EXPECT_EQ(firstCellText(), "ITEM 0001");
    // A copy of the columns shows its cells through the same item.
    auto* copy = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 220, 300, 100), QString(), source);
    copy->AssignColumns(grid->Columns());
    EXPECT_EQ(copy->Columns().Column(0)->RepositoryItem(), upper);
    EXPECT_EQ(firstCellText(copy), "ITEM 0001");
    upper->Properties().SetCharCase(TEditCharCase::ecLowerCase);
    EXPECT_EQ(firstCellText(), "item 0001");
    // An item with buttons shows them in no cell: a cell of the list is never an editor.
    auto* buttons = repository->CreateItem(TcxEditRepositoryButtonItem::StaticClass());
    ASSERT_GT(static_cast<TcxCustomButtonEditProperties&>(buttons->Properties()).Buttons().Count(), 0);
    grid->Columns().Column(1)->SetRepositoryItem(buttons);
    for (const TcxLookupGridRowViewInfo& row : grid->ViewInfo().Rows()) EXPECT_EQ(row.Cells[1].EditViewInfo->ButtonCount(), 0);
    repository.reset();
    EXPECT_EQ(firstCellText(), "Item 0001");
}

// A new grid shows the window colour where it has no rows.
TEST_F(LookupGridTest, ANewGridShowsTheWindowColourBelowItsRows)
{
    Make(2);
    const TRect empty = grid->ViewInfo().EmptyAreaBottom();
    ASSERT_FALSE(empty.IsEmpty());
    const QImage image = grid->grab().toImage();
    const QPoint middle((empty.Left + empty.Right) / 2, (empty.Top + empty.Bottom) / 2);
    EXPECT_EQ(image.pixel(middle * image.devicePixelRatio()), ColorToQRgb(ColorToRGB(clWindow)));
}

// A column that goes stops listening to its repository item: the item's later changes and its
// own end reach only the columns that are left.
TEST_F(LookupGridTest, AColumnThatGoesNoLongerHearsItsRepositoryItem)
{
    Make(5);
    auto repository = std::make_unique<TcxEditRepository>();
    auto* upper = static_cast<TcxEditRepositoryTextItem*>(repository->CreateItem(TcxEditRepositoryTextItem::StaticClass()));
    grid->Columns().Column(0)->SetRepositoryItem(upper);
    grid->Columns().Column(1)->SetRepositoryItem(upper);
    delete grid->Columns().Column(0);
    upper->Properties().SetCharCase(TEditCharCase::ecUpperCase);
    EXPECT_EQ(grid->Columns().Column(0)->RepositoryItem(), upper);
    repository.reset();
    EXPECT_EQ(grid->Columns().Column(0)->RepositoryItem(), nullptr);
}

// A column given another repository item lets go of the one it had: that item's later changes no
// longer reach the column, nor its end once the column itself has gone, however the column goes.
TEST_F(LookupGridTest, AColumnGivenAnotherRepositoryItemNoLongerHearsTheFormerOne)
{
    struct Case {
        const char* name;
        std::function<void()> dropColumn;
    };
    const std::vector<Case> cases = {
        {"deleted", [this] { delete grid->Columns().Column(0); }},
        {"columns cleared", [this] { grid->Columns().Clear(); }},
        {"columns rebuilt from the fields", [this] { grid->CreateColumnsForFieldNames(QStringLiteral("NAME;QTY")); }},
        {"columns copied from another grid",
         [this] {
             auto* other = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 220, 300, 100), QStringLiteral("QTY"), source);
             grid->AssignColumns(other->Columns());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(5);
        const auto firstCellText = [this] {
            const auto& rows = grid->ViewInfo().Rows();
            const auto* info = rows.empty() ? nullptr : dynamic_cast<const TcxCustomTextEditViewInfo*>(rows.front().Cells[0].EditViewInfo.get());
            return info ? info->Text.toStdString() : std::string("(no text)");
        };
        auto former = std::make_unique<TcxEditRepository>();
        auto later = std::make_unique<TcxEditRepository>();
        auto* upper = static_cast<TcxEditRepositoryTextItem*>(former->CreateItem(TcxEditRepositoryTextItem::StaticClass()));
        auto* lower = static_cast<TcxEditRepositoryTextItem*>(later->CreateItem(TcxEditRepositoryTextItem::StaticClass()));
        upper->Properties().SetCharCase(TEditCharCase::ecUpperCase);
        lower->Properties().SetCharCase(TEditCharCase::ecLowerCase);
        grid->Columns().Column(0)->SetRepositoryItem(upper);
        grid->Columns().Column(0)->SetRepositoryItem(lower);
        ASSERT_EQ(firstCellText(), "item 0001");
        upper->Properties().SetCharCase(TEditCharCase::ecNormal);
        EXPECT_EQ(firstCellText(), "item 0001");
        c.dropColumn();
        // Neither a change of the former item nor its end may reach the column that went.
        upper->Properties().SetCharCase(TEditCharCase::ecUpperCase);
        former.reset();
        grid->repaint();
        for (int i = 0; i < grid->Columns().Count(); ++i) EXPECT_EQ(grid->Columns().Column(i)->RepositoryItem(), nullptr);
        later.reset();
        form.reset();
    }
}

// Options copied from another grid take effect at once: without a header the rows start at the
// client's top.
TEST_F(LookupGridTest, OptionsCopiedFromAnotherGridAreLaidOutAtOnce)
{
    Make(10);
    auto* other = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 220, 300, 100), QStringLiteral("NAME"), source);
    other->Options().SetShowHeader(false);
    ASSERT_GT(grid->ViewInfo().HeaderArea().Height(), 0);
    grid->SetOptions(other->Options());
    EXPECT_EQ(grid->ViewInfo().HeaderArea().Height(), 0);
    EXPECT_EQ(grid->ViewInfo().Rows().front().Bounds.Top, grid->ClientBounds().Top);
    // Several sort settings copied at once reload the rows once.
    other->Options().SetAnsiSort(!grid->Options().AnsiSort());
    other->Options().SetCaseInsensitive(!grid->Options().CaseInsensitive());
    int told = 0;
    grid->OnDataChanged = [&told](TObject*) { ++told; };
    grid->SetOptions(other->Options());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(grid->Options().AnsiSort(), other->Options().AnsiSort());
    // Anything else is refused, and the options stay.
    EXPECT_THROW(grid->Options().Assign(nullptr), EConvertError);
    EXPECT_THROW(grid->Options().Assign(grid->Columns().Column(0)), EConvertError);
    EXPECT_FALSE(grid->Options().ShowHeader());
}

// A column of a grid that holds its own values takes the value type the program gives it, and an
// integer column sorts its values as numbers.
TEST_F(LookupGridTest, AnUnboundGridsColumnTakesTheValueTypeItIsGiven)
{
    TForm owner;
    auto* unbound = CreateHeld<TcxLookupGrid>(&owner);
    TcxLookupGridColumn* column = unbound->Columns().AddColumn();
    column->SetColumnValueTypeClass(TcxIntegerValueType::Instance());
    EXPECT_EQ(column->ColumnValueTypeClass(), TcxIntegerValueType::Instance());
    TcxCustomDataController& data = unbound->DataController();
    data.ChangeRecordCount(3);
    const int values[] = {10, 9, 100};
    for (int record = 0; record < 3; ++record) data.WriteItemValue(record, 0, Variant(values[record]));
    column->SetSortOrder(soAscending);
    std::string sorted;
    for (int row = 0; row < data.RowCount(); ++row)
        sorted += (sorted.empty() ? "" : " ") + data.ReadItemDisplayText(data.ReadRowInfo(row).RecordIndex, 0).toStdString();
    EXPECT_EQ(sorted, "9 10 100");
}

// A grid without data heads each column with its field's name: a column given another field is
// headed by the new name at once.
TEST_F(LookupGridTest, AColumnGivenAnotherFieldWithoutDataIsHeadedByItsName)
{
    TForm owner;
    owner.SetBounds(0, 0, 320, 200);
    auto* unbound = CreateHeld<TcxLookupDBGrid>(&owner);
    unbound->SetBounds(10, 10, 300, 150);
    unbound->CreateColumnsForFieldNames(QStringLiteral("NAME;QTY"));
    owner.Show();
    const auto heading = [unbound] {
        std::string out;
        for (const TcxLookupGridColumnViewInfo& c : unbound->ViewInfo().Columns())
            out += (out.empty() ? "" : " ") + c.Text.toStdString();
        return out;
    };
    ASSERT_EQ(heading(), "NAME QTY");
    unbound->DBColumn(1)->SetFieldName(QStringLiteral("CAT"));
    EXPECT_EQ(heading(), "NAME CAT");
}

// An unbound grid's column is as wide as its default, but never narrower than its least width.
TEST_F(LookupGridTest, AnUnboundGridsColumnIsNoNarrowerThanItsLeastWidth)
{
    TForm owner;
    auto* unbound = CreateHeld<TcxLookupGrid>(&owner);
    TcxLookupGridColumn* column = unbound->Columns().AddColumn();
    const int natural = column->Width();
    column->SetMinWidth(natural + 30);
    EXPECT_EQ(column->Width(), natural + 30);
    EXPECT_FALSE(column->IsWidthAssigned());
}

// A column moved to another place keeps its own values: the grid's data follows its columns.
TEST_F(LookupGridTest, AnUnboundGridsColumnMovedToTheFrontKeepsItsValues)
{
    TForm owner;
    auto* unbound = CreateHeld<TcxLookupGrid>(&owner);
    TcxLookupGridColumn* first = unbound->Columns().AddColumn();
    TcxLookupGridColumn* second = unbound->Columns().AddColumn();
    first->SetColumnValueTypeClass(TcxStringValueType::Instance());
    second->SetColumnValueTypeClass(TcxStringValueType::Instance());
    TcxCustomDataController& data = unbound->DataController();
    data.ChangeRecordCount(1);
    data.WriteItemValue(0, 0, Variant(QStringLiteral("first")));
    data.WriteItemValue(0, 1, Variant(QStringLiteral("second")));
    second->SetIndex(0);
    EXPECT_EQ(data.ReadItemDisplayText(0, 0), QStringLiteral("second"));
    EXPECT_EQ(data.ReadItemDisplayText(0, 1), QStringLiteral("first"));
}

// Without a default editor registered for values, an unbound grid's column shows its values as
// text through an editor of its own; its stored text decides its display format.
TEST_F(LookupGridTest, WithoutARegisteredDefaultEditorAColumnShowsItsValuesAsText)
{
    TcxEditDataRegisteredRepositoryItems& registry = ValueTypeDefaultItems();
    TcxEditRepositoryItem* fallback = registry.FirstDefaultEntryItem();
    ASSERT_NE(fallback, nullptr);
    registry.RemoveDefaultEntry(cxDefaultEditorVersion);
    const auto restore = qScopeGuard([&registry, fallback] { registry.AddDefaultEntry(cxDefaultEditorVersion, fallback); });
    ASSERT_EQ(registry.FirstDefaultEntryItem(), nullptr);
    TForm owner;
    owner.SetBounds(0, 0, 320, 200);
    auto* unbound = CreateHeld<TcxLookupGrid>(&owner);
    unbound->SetBounds(10, 10, 300, 150);
    TcxLookupGridColumn* column = unbound->Columns().AddColumn();
    column->SetColumnValueTypeClass(TcxStringValueType::Instance());
    TcxCustomDataController& data = unbound->DataController();
    data.ChangeRecordCount(2);
    data.WriteItemValue(0, 0, Variant(QStringLiteral("first")));
    data.WriteItemValue(1, 0, Variant(QStringLiteral("second")));
    owner.Show();
    ASSERT_NE(column->EffectiveRepositoryItem(), nullptr);
    EXPECT_NE(dynamic_cast<TcxTextEditProperties*>(&column->Properties()), nullptr);
    ASSERT_EQ(unbound->ViewInfo().Rows().size(), 2u);
    const auto* text = dynamic_cast<const TcxCustomTextEditViewInfo*>(unbound->ViewInfo().Rows()[1].Cells[0].EditViewInfo.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, QStringLiteral("second"));
    for (bool stored : {true, false}) {
        data.ChangeItemTextStored(0, stored);
        EXPECT_EQ(column->DefaultValuesProvider().HasDisplayFormat(false), stored);
    }
}

// Rows the program selects together show the selection where the focus is, and cleared together
// they show the grid's colour again: several rows changing at once repaint the whole grid.
TEST_F(LookupGridTest, RowsTheProgramSelectsTogetherShowTheSelectionOnTheFocusedRow)
{
    Make(6);
    const TColor plain = TColor(0x00C0F0C0);
    grid->SetColor(plain);
    const TColor selection = grid->GridLookAndFeelPainter()->SelectionColor();
    const auto colours = [this, selection] {
        std::string out;
        for (const TcxLookupGridRowViewInfo& row : grid->ViewInfo().Rows())
            out += row.Cells.front().EditViewInfo->BackgroundColor == selection ? 'S' : '-';
        return out;
    };
    TcxCustomDataController& data = grid->DataController();
    data.ChangeMultiSelect(true);
    grid->FocusRow(1);
    ASSERT_EQ(colours(), "------");
    data.SelectRange(0, 2);
    EXPECT_EQ(colours(), "-S----");
    data.ClearSelection();
    EXPECT_EQ(colours(), "------");
}

// A held mouse's timer that falls due while the cursor is back over the rows scrolls nothing.
TEST_F(LookupGridTest, AnAutoScrollTickWithTheCursorOverTheRowsScrollsNothing)
{
    Make(30);
    Press(RowCenter(2));
    // Two steps: a move to where the cursor last was is no move.
    MoveTo({141, grid->ViewInfo().VisibleRowsArea().Bottom + 30});
    MoveTo({140, grid->ViewInfo().VisibleRowsArea().Bottom + 30});
    ASSERT_EQ(grid->AutoScrollMode(), 2);
    // The cursor is back before its move reaches the grid.
    QCursor::setPos(grid->mapToGlobal(RowCenter(3)));
    TimerWindow()->AdvanceClock(50);
    EXPECT_EQ(grid->FocusedRow(), 2);
    EXPECT_EQ(grid->FirstVisibleRow(), 0);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, RowCenter(3));
}

// An editor family whose view draws no text of its own.
class TextlessProperties : public TcxCustomEditProperties {
    PLATFORM_CLASS(TextlessProperties, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
};

class TextlessItem : public TcxEditRepositoryItem {
    PLATFORM_CLASS(TextlessItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TextlessProperties::StaticClass(); }
};

// A column shown through such a family still shows its cells' texts: the grid writes them, in the
// row's text colour: the font's on a plain row, the selection's on the selected one, live and on a
// host's picture alike.
TEST_F(LookupGridTest, ACellOfAFamilyThatDrawsNoTextShowsItsText)
{
    Make(3);
    grid->Options().SetRowSelect(true);
    TextlessItem item;
    grid->Columns().Column(0)->SetRepositoryItem(&item);
    const auto restore = qScopeGuard([this] { grid->Columns().Column(0)->SetRepositoryItem(nullptr); });
    Press(RowCenter(2));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, RowCenter(2));
    ASSERT_EQ(grid->FocusedRow(), 2);
    ASSERT_TRUE(grid->DataController().IsRowSelected(2));
    const TColor plainText = grid->Font().Color();
    const TColor selectedText = grid->GridLookAndFeelPainter()->SelectionTextColor();
    ASSERT_NE(ColorToQRgb(ColorToRGB(plainText)), ColorToQRgb(ColorToRGB(selectedText)));

    const QImage live = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage hosted(live.size(), QImage::Format_RGB32);
    hosted.setDevicePixelRatio(live.devicePixelRatio());
    hosted.fill(Qt::magenta);
    {
        TCanvas canvas(&hosted);
        TcxCanvas cx(&canvas);
        grid->Painter().PaintAll(cx);
    }
    struct Case {
        int row;
        QString text;
        TColor ink, otherInk;
    };
    const Case cases[] = {{1, QStringLiteral("Item 0002"), plainText, selectedText},
                          {2, QStringLiteral("Item 0003"), selectedText, plainText}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        const TcxLookupGridRowViewInfo* row = grid->ViewInfo().RowInfoOf(c.row);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->Cells[0].EditViewInfo->ClassType(), TcxCustomEditViewInfo::StaticClass());
        EXPECT_EQ(row->Cells[0].DisplayText, c.text);
        // Inside the cell, clear of its edges, where a focus frame would be drawn.
        TRect inside = row->Cells[0].ContentBounds;
        inside.Inflate(-2, -2);
        for (const QImage* image : std::initializer_list<const QImage*>{&live, &hosted}) {
            SCOPED_TRACE(image == &live ? "live" : "painted by a host");
            const auto inks = [image, &inside](TColor color) {
                const QRgb rgb = ColorToQRgb(ColorToRGB(color));
                int count = 0;
                for (int y = inside.Top; y < inside.Bottom; ++y)
                    for (int x = inside.Left; x < inside.Right; ++x)
                        if (image->pixel(QPoint(x, y) * image->devicePixelRatio()) == rgb) ++count;
                return count;
            };
            EXPECT_GT(inks(c.ink), 20) << "the text is written in the row's text colour";
            EXPECT_EQ(inks(c.otherInk), 0) << "and in no other";
        }
    }
}

// A grid over a dataset takes an unbound grid's columns and options for what the two share: the
// captions and the header; the copied columns name no field, and the grid keeps its sync mode.
TEST_F(LookupGridTest, AnUnboundGridsColumnsAndOptionsCopiedTakeWhatTheGridsShare)
{
    Make(3, 3, QStringLiteral("NAME"));
    auto* unbound = CreateHeld<TcxLookupGrid>(form.get());
    unbound->Columns().AddColumn()->SetCaption(QStringLiteral("Label"));
    unbound->Options().SetShowHeader(false);
    grid->DBOptions().SetSyncMode(!grid->DBOptions().SyncMode());
    const bool sync = grid->DBOptions().SyncMode();
    grid->AssignColumns(unbound->Columns());
    ASSERT_EQ(grid->Columns().Count(), 1);
    EXPECT_EQ(grid->DBColumn(0)->Caption(), QStringLiteral("Label"));
    EXPECT_EQ(grid->DBColumn(0)->FieldName(), QString());
    grid->SetOptions(unbound->Options());
    EXPECT_FALSE(grid->Options().ShowHeader());
    EXPECT_EQ(grid->DBOptions().SyncMode(), sync);
}

}  // namespace


namespace {

// A grid holding its own values, shown: three rows of two text columns.
TcxLookupGrid* PlaceUnboundGrid(TForm& owner)
{
    auto* unbound = CreateHeld<TcxLookupGrid>(&owner);
    unbound->SetBounds(10, 10, 300, 150);
    for (int column = 0; column < 2; ++column)
        unbound->Columns().AddColumn()->SetColumnValueTypeClass(TcxStringValueType::Instance());
    TcxCustomDataController& data = unbound->DataController();
    data.ChangeRecordCount(3);
    for (int record = 0; record < 3; ++record)
        for (int column = 0; column < 2; ++column)
            data.WriteItemValue(record, column, Variant(QStringLiteral("r%1c%2").arg(record).arg(column)));
    return unbound;
}

// Where the header and the rows lie.
std::vector<int> Layout(TcxCustomLookupGrid& g)
{
    std::vector<int> out{g.ViewInfo().HeaderArea().Height()};
    for (const TcxLookupGridRowViewInfo& row : g.ViewInfo().Rows()) {
        out.push_back(row.Bounds.Top);
        out.push_back(row.Bounds.Bottom);
    }
    return out;
}

}  // namespace

// The program's settings of a shown grid that holds its own values take effect at once: the
// layout is the one the grid gets laid out afresh, the sorting switches read back as set, and
// whole-row selection leaves no current column.
TEST_F(LookupGridTest, AnUnboundGridsOptionsSetWhileShownTakeEffectAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(TcxLookupGridOptions&)> set;
    };
    const Case cases[] = {
        {"no header", [](TcxLookupGridOptions& o) { o.SetShowHeader(false); }},
        {"no lines", [](TcxLookupGridOptions& o) { o.SetGridLines(glNone); }},
        {"vertical lines", [](TcxLookupGridOptions& o) { o.SetGridLines(glVertical); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm owner;
        owner.SetBounds(0, 0, 320, 200);
        TcxLookupGrid* unbound = PlaceUnboundGrid(owner);
        owner.Show();
        const std::vector<int> before = Layout(*unbound);
        c.set(unbound->Options());
        const std::vector<int> shown = Layout(*unbound);
        EXPECT_NE(shown, before);
        // Laid out afresh by a change of size and back.
        unbound->SetWidth(unbound->Width() + 1);
        unbound->SetWidth(unbound->Width() - 1);
        EXPECT_EQ(shown, Layout(*unbound));
    }
    TForm owner;
    TcxLookupGrid* unbound = PlaceUnboundGrid(owner);
    unbound->Options().SetAnsiSort(true);
    unbound->Options().SetCaseInsensitive(true);
    EXPECT_TRUE(unbound->Options().AnsiSort());
    EXPECT_TRUE(unbound->Options().CaseInsensitive());
    // Whole-row selection turned on drops the current column.
    unbound->Options().SetRowSelect(false);
    unbound->SetCurrentColumnIndex(1);
    ASSERT_EQ(unbound->CurrentColumnIndex(), 1);
    unbound->Options().SetRowSelect(true);
    EXPECT_EQ(unbound->CurrentColumnIndex(), -1);
}
