// The lookup grid's vertical scroll bar in grid mode over a sequenced dataset: the arrows, the track
// and the thumb move the dataset's cursor, and the bar shows where it landed.
#include "LookupTestSupport.h"

#include "controls/dbedit/cxLookupDBGrid.h"

#include "platform/Forms.h"

#include "DbBackends.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace lookuptest;

namespace {

class LookupDBGridScrollBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = dbtest::MakeBackend(dbtest::Kind::SQLite);
        items = backend->Items(kRecords);
        source.SetDataSet(items.get());
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 420, 360);
        grid = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 10, 300, 200), QStringLiteral("NAME"), source);
        grid->SetHeight(2 * grid->BorderThickness() + grid->GridHeightOfRows(kVisibleRows));
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid->FocusRow(0);
        grid->DBDataController().DataModeSettings().SetGridMode(true);
        ASSERT_TRUE(grid->ScrollsByDataSetPosition());
        bar = grid->VScrollBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
    }
    void TearDown() override { form.reset(); }

    int RecNo() const { return grid->DBDataController().DataSetRecNo(); }
    // The focused row shows the dataset's record, and the bar's position is that record's.
    void ExpectShowsTheCursor()
    {
        EXPECT_EQ(grid->ScrollBarData(sbVertical).Position, RecNo() - 1);
        EXPECT_EQ(bar->Position(), RecNo() - 1);
        EXPECT_EQ(items->FieldByName("NAME").AsString(), dbtest::ItemName(RecNo()));
        const int record = grid->DataController().FocusedRecordIndex();
        ASSERT_GE(record, 0);
        EXPECT_EQ(grid->DataController().ReadItemDisplayText(record, 0), dbtest::ItemName(RecNo()));
    }
    void Click(QPoint p) { QTest::mouseClick(bar, Qt::LeftButton, {}, p); }
    QPoint DownArrow() const { return {bar->width() / 2, bar->height() - 3}; }
    QPoint UpArrow() const { return {bar->width() / 2, 3}; }

    static constexpr int kRecords = 1000;
    static constexpr int kVisibleRows = 10;
    LookupUnits units;
    std::unique_ptr<dbtest::Backend> backend;
    std::unique_ptr<TDataSet> items;
    TDataSource source;
    std::unique_ptr<TForm> form;
    TcxLookupDBGrid* grid = nullptr;
    TcxControlScrollBar* bar = nullptr;
};

TEST_F(LookupDBGridScrollBar, TheArrowsStepOneRecord)
{
    const int start = RecNo();
    Click(DownArrow());
    Click(DownArrow());
    EXPECT_EQ(RecNo(), start + 2);
    ExpectShowsTheCursor();
    Click(UpArrow());
    EXPECT_EQ(RecNo(), start + 1);
    ExpectShowsTheCursor();
}

// A click on the track below the thumb moves a page down.
TEST_F(LookupDBGridScrollBar, TheTrackMovesAPage)
{
    const int start = RecNo();
    const QPoint lowTrack{bar->width() / 2, bar->height() - bar->width() - 4};
    Click(lowTrack);
    const int afterOnePage = RecNo();
    EXPECT_GE(afterOnePage, start + kVisibleRows - 1);
    EXPECT_LE(afterOnePage, start + 2 * kVisibleRows);
    ExpectShowsTheCursor();
    Click(lowTrack);
    EXPECT_GT(RecNo(), afterOnePage + kVisibleRows / 2);
    ExpectShowsTheCursor();
}

// Dragging the thumb to the middle of the track moves the cursor to the record there; a click on
// the track above the thumb then moves a page back.
TEST_F(LookupDBGridScrollBar, TheThumbGoesToTheRecordAtItsPlace)
{
    const TRect thumbRect = bar->ViewInfo().ThumbRect();
    ASSERT_FALSE(thumbRect.IsEmpty());
    const QPoint thumb{bar->width() / 2, (thumbRect.Top + thumbRect.Bottom) / 2};
    const QPoint middle{bar->width() / 2, bar->height() / 2};
    // The cursor is where the mouse event says it is.
    QCursor::setPos(bar->mapToGlobal(thumb));
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QCursor::setPos(bar->mapToGlobal(middle));
    QTest::mouseMove(bar, middle);
    // The thumb stands for a record while it is dragged; that record is taken at the release.
    const int tracked = bar->Position();
    QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
    EXPECT_EQ(RecNo(), tracked + 1);
    EXPECT_GT(RecNo(), kRecords / 4);
    EXPECT_LT(RecNo(), 3 * kRecords / 4);
    ExpectShowsTheCursor();
    const int dropped = RecNo();
    Click({bar->width() / 2, bar->width() + 2});
    EXPECT_LE(RecNo(), dropped - (kVisibleRows - 1));
    EXPECT_GE(RecNo(), dropped - 2 * kVisibleRows);
    ExpectShowsTheCursor();
}

}  // namespace
