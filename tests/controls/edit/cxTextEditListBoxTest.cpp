#include "EditTestSupport.h"

#include "controls/edit/cxTextEdit_Lookup.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace edittest;

namespace {

// The wheel message's word for one notch turned down or up.
std::uintptr_t WheelNotch(int delta) { return std::uintptr_t(std::uint64_t(std::uint32_t(delta)) << 32); }

class ListOwner : public IcxLookupDataOwner {
public:
    QStringList items;
    TcxEditEditingStyle style = TcxEditEditingStyle::esEditList;
    QString text;
    TFont font;
    int LookupItemCount() const override { return int(items.size()); }
    QString LookupItemText(int index) const override { return items.at(index); }
    TcxEditEditingStyle LookupEditingStyle() const override { return style; }
    bool HasFindSelection() const override { return false; }
    QString LookupOwnerText() const override { return text; }
    TColor LookupListColor() override { return clYellow; }
    const TFont* LookupListFont() override { return &font; }
};

// The lookup data of a drop-down editor: its list is an edit list box.
class ListLookupData : public TcxCustomTextEditLookupData {
public:
    using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;

protected:
    TcxCustomEditListBox* CreateListBox(QWidget* parent) override
    {
        return CreateHeld<TcxCustomEditListBox>(parent, &Owner());
    }
};

class EditListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 30; ++i) owner.items << QStringLiteral("pump %1").arg(i);
        owner.font.SetSize(12);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 300);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override { form.reset(); }
    TcxCustomEditListBox* Prepare()
    {
        data.PrepareList(form.get());
        TcxCustomEditListBox* list = data.ListControl();
        if (!list) return nullptr;
        data.PositionList(TRect{0, 0, 150, list->HeightOfRows(8)});
        list->Show();
        data.SetListShown(true);
        QApplication::processEvents();
        return list;
    }
    void MoveMouse(TcxCustomEditListBox* list, int row)
    {
        const TRect r = list->ItemRect(row);
        list->Perform(WM_MOUSEMOVE, 0, PointToLParam((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    EditUnits units;
    ListOwner owner;
    ListLookupData data{owner};
    std::unique_ptr<TForm> form;
};

// The list shows the editor's items in its colour and font, one row per item, with the current item
// highlighted; a plain text editor's lookup data make no list.
TEST_F(EditListBoxTest, PreparedListShowsTheItemsWithTheCurrentOneHighlighted)
{
    TcxCustomTextEditLookupData plain(owner);
    plain.PrepareList(form.get());
    EXPECT_EQ(plain.ListControl(), nullptr);

    owner.text = "pump 4";
    data.WriteCurrentKey(4);
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), form.get());
    EXPECT_EQ(list->Count(), 30);
    EXPECT_EQ(list->ItemText(7), "pump 7");
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_EQ(list->Color(), clYellow);
    EXPECT_EQ(list->Font().Size(), 12);
    EXPECT_EQ(list->ItemHeight(), list->RowHeight(-1));
    // A row is one line of the list's font: the rows stand without gaps between them.
    EXPECT_EQ(list->RowHeight(-1), QFontMetrics(list->Font().ToQFont()).height());
    EXPECT_EQ(list->HeightOfRows(8), 8 * list->RowHeight(-1));
    // Prepared again, the same list serves.
    data.PrepareList(form.get());
    EXPECT_EQ(data.ListControl(), list);

    // New items give new rows.
    owner.items.removeLast();
    data.ItemsChanged();
    EXPECT_EQ(list->Count(), 29);

    const TSize size = data.PreferredListSize(8);
    EXPECT_EQ(size.cy, list->HeightOfRows(8));
    EXPECT_GE(size.cx, list->ItemTextWidth(10));
    owner.items = QStringList{"a", "b"};
    data.ItemsChanged();
    EXPECT_EQ(data.PreferredListSize(8).cy, list->HeightOfRows(2));
}

// A list made for a text typed as an item's, in any letter case, opens on that item.
TEST_F(EditListBoxTest, APreparedListOpensOnTheItemOfTheText)
{
    owner.text = "PUMP 6";
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemIndex(), 6);
    EXPECT_EQ(data.CurrentKey(), 6);
}

// The widest item is how far the list scrolls sideways: placed narrower than that, the list can be
// scrolled to the item's end; placed as wide, or with short items only, it scrolls only up and down.
TEST_F(EditListBoxTest, AListNarrowerThanItsWidestItemScrollsSideways)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    const QString longItem = QStringLiteral("pump 7 of the north island, diesel and unleaded, lane two");
    auto sidewaysRange = [&] {
        TScrollInfo info;
        return GetScrollInfo(list, SB_HORZ, info) ? info.Max - info.Page + 1 : -1;
    };
    struct Case {
        const char* name;
        bool withLongItem;
        int listWidth;  // 0: as wide as the preferred size
        bool scrolls;
    };
    const Case cases[] = {
        {"short items", false, 150, false},
        {"a long item in a narrow list", true, 150, true},
        {"a long item with room for it", true, 0, false},
        {"narrow again", true, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.items.removeAll(longItem);
        if (c.withLongItem) owner.items.insert(3, longItem);
        data.ItemsChanged();
        const TSize preferred = data.PreferredListSize(8);
        data.PositionList(TRect{0, 0, c.listWidth > 0 ? c.listWidth : preferred.cx + 40, preferred.cy});
        QApplication::processEvents();
        int widest = 0;
        for (int i = 0; i < list->Count(); ++i) widest = std::max(widest, list->ItemTextWidth(i));
        EXPECT_EQ(list->ScrollWidth(), widest + 4);
        // The preferred width is the width the rows scroll over: the text with its indents.
        EXPECT_EQ(preferred.cx, list->ScrollWidth());
        EXPECT_EQ(sidewaysRange() > 0, c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(sidewaysRange(), list->ScrollWidth() - list->View()->viewport()->width());
        }
    }
}

// While the list shows, the keys move only its highlight; the item becomes current when chosen,
// and the list follows the current item again once it closed.
TEST_F(EditListBoxTest, KeysMoveTheHighlightUntilTheItemIsChosen)
{
    int selected = 0;
    data.OnItemSelected = [&] { ++selected; };
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    data.MoveCurrentItem(TcxLookupMove::Next, false);
    data.MoveCurrentItem(TcxLookupMove::Next, false);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(data.ListItemIndex(), 1);
    EXPECT_EQ(data.CurrentKey(), -1);
    EXPECT_EQ(selected, 0);
    data.ChooseCurrentListItem();
    EXPECT_EQ(data.CurrentKey(), 1);
    EXPECT_EQ(selected, 1);
    // The current item chosen again, its text shown, is a selection too.
    owner.text = data.DisplayTextOfKey(1);
    data.ChooseCurrentListItem();
    EXPECT_EQ(data.CurrentKey(), 1);
    EXPECT_EQ(selected, 2);

    data.MoveCurrentItem(TcxLookupMove::Last, false);
    EXPECT_EQ(list->ItemIndex(), 29);
    data.SyncListWithCurrentKey();
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(data.ListItemIndex(), 1);
}

// With no current item the list shows no row once synced, also when the program moved the list's
// row itself meanwhile: on closing, and when the text is cleared.
TEST_F(EditListBoxTest, NoCurrentItemTakesTheHighlightOffTheList)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(data.ListItemIndex(), -1);
    list->SetItemIndex(5);
    data.SyncListWithCurrentKey();
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(7);
    owner.text.clear();
    data.SyncWithEditText();
    EXPECT_EQ(data.CurrentKey(), -1);
    EXPECT_EQ(list->ItemIndex(), -1);
}

// The row under the pointer is highlighted and reported to the lookup data, unless hot tracking is
// off or a button holds the mouse.
TEST_F(EditListBoxTest, HotTrackingHighlightsTheRowUnderThePointer)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    MoveMouse(list, 3);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(data.ListItemIndex(), 3);
    EXPECT_EQ(data.CurrentKey(), -1);

    list->SetHotTrack(false);
    MoveMouse(list, 5);
    EXPECT_EQ(list->ItemIndex(), 3);
    list->SetHotTrack(true);
    list->SetMouseCapture(true);
    MoveMouse(list, 6);
    EXPECT_EQ(list->ItemIndex(), 3);
    list->SetMouseCapture(false);
    MoveMouse(list, 6);
    EXPECT_EQ(data.ListItemIndex(), 6);
    // The first row too.
    MoveMouse(list, 0);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(data.ListItemIndex(), 0);
    // Off the rows (beside the list) the highlight stays where it was.
    list->Perform(WM_MOUSEMOVE, 0, PointToLParam(list->Width() + 20, 5));
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(data.ListItemIndex(), 0);
}

// A row clicked is reported to the lookup data as the list's row, without choosing it yet.
TEST_F(EditListBoxTest, AClickedRowIsTheListsRow)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    list->SetHotTrack(false);
    const TRect r = list->ItemRect(5);
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(data.ListItemIndex(), 5);
    EXPECT_EQ(data.CurrentKey(), -1);
    // Rows are picked with the left button alone.
    const TRect other = list->ItemRect(8);
    const QPoint middle((other.Left + other.Right) / 2, (other.Top + other.Bottom) / 2);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(list->View()->viewport(), button, {}, middle);
        QApplication::processEvents();
        EXPECT_EQ(list->ItemIndex(), 5) << button;
        EXPECT_EQ(data.ListItemIndex(), 5) << button;
        QTest::mouseDClick(list->View()->viewport(), button, {}, middle);
        QApplication::processEvents();
        EXPECT_EQ(list->ItemIndex(), 5) << button << " (double click)";
        EXPECT_EQ(data.ListItemIndex(), 5) << button << " (double click)";
    }
}

// A host's click handler on the list hears every row the user clicks, after the wheel scrolled the
// rows too, with the row already the list's and the lookup data's.
TEST_F(EditListBoxTest, AHostsClickHandlerHearsEachClickedRow)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    list->SetHotTrack(false);
    std::vector<int> heard;
    list->OnClick = [&](TObject*) { heard.push_back(list->ItemIndex()); };
    const std::uintptr_t down = WheelNotch(-120);
    struct Case {
        const char* name;
        bool wheelFirst;
        int rowBelowTop;
    };
    const Case cases[] = {
        {"a new row", false, 5},
        {"the same row again", false, 5},
        {"a row after the wheel scrolled", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        if (c.wheelFirst) {
            list->Perform(WM_MOUSEWHEEL, down, PointToLParam(10, 10));
            ASSERT_GT(list->TopIndex(), 0);
        }
        const int row = list->TopIndex() + c.rowBelowTop;
        const TRect r = list->ItemRect(row);
        QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
        EXPECT_EQ(heard, std::vector<int>{row});
        EXPECT_EQ(data.ListItemIndex(), row);
    }
}

// Lookup data that go leave their list with the window it was put on, reporting to them no more: a
// row the user clicks afterwards is only the list's row.
TEST_F(EditListBoxTest, AListThatOutlivesItsLookupDataReportsToThemNoMore)
{
    auto going = std::make_unique<ListLookupData>(owner);
    going->PrepareList(form.get());
    TcxCustomEditListBox* list = going->ListControl();
    ASSERT_NE(list, nullptr);
    going->PositionList(TRect{0, 0, 150, list->HeightOfRows(8)});
    list->SetHotTrack(false);
    list->Show();
    QApplication::processEvents();
    going.reset();
    ASSERT_EQ(list->parentWidget(), form.get());
    EXPECT_FALSE(list->OnItemChosen);
    const TRect r = list->ItemRect(5);
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(list->ItemIndex(), 5);
}

// The other buttons still reach the list's own handlers, though they pick no row.
TEST_F(EditListBoxTest, OtherButtonsReachTheListsMouseHandlers)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    std::vector<TMouseButton> pressed;
    list->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) { pressed.push_back(button); };
    const TRect r = list->ItemRect(3);
    const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(list->View()->viewport(), button, {}, middle);
    QApplication::processEvents();
    EXPECT_EQ(pressed, (std::vector<TMouseButton>{TMouseButton::mbRight, TMouseButton::mbMiddle}));
}

// A right-to-left list starts its rows' text two pixels in from the right, as a left-to-right one
// from the left (the ink starts where the font's first letter puts it).
TEST_F(EditListBoxTest, ARowsTextStartsOnTheSideTheLayoutReadsFrom)
{
    // The ink of a row's text drawn alone against an edge at 10 (left) or 189 (right): what the
    // letters themselves keep from the edge.
    auto bearing = [&](TcxCustomEditListBox* list, bool right) {
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        canvas.Font().Assign(&list->Font());
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        TRect edges{10, 0, 190, 60};
        canvas.Handle()->DrawText(list->ItemText(1), edges,
                                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (right ? DT_RIGHT : 0u));
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return right ? 189 - last : first - 10;
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        form->setLayoutDirection(direction);
        TcxCustomEditListBox* list = Prepare();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->layoutDirection(), direction);
        const TRect row = list->ItemRect(1);
        const QImage image = list->grab().toImage();
        const QPoint origin = list->View()->viewport()->mapTo(list, QPoint(0, 0));
        int left = image.width(), right = -1;
        for (int y = row.Top; y < row.Bottom; ++y)
            for (int x = row.Left; x < row.Right; ++x)
                if (qGray(image.pixel(origin.x() + x, origin.y() + y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << direction;
        if (direction == Qt::LeftToRight) {
            EXPECT_EQ(left - row.Left, 2 + bearing(list, false));
        } else {
            EXPECT_EQ(row.Right - 1 - right, 2 + bearing(list, true));
        }
    }
}

// Only the list styles frame the current row: the editor shows no caret there.
TEST_F(EditListBoxTest, TheListStylesFrameTheCurrentRow)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    using S = TcxEditEditingStyle;
    const std::vector<std::pair<S, bool>> cases = {
        {S::esEdit, false}, {S::esEditList, false}, {S::esFixedList, true}, {S::esNoEdit, true}};
    for (const auto& [style, frames] : cases) {
        owner.style = style;
        EXPECT_EQ(list->DrawsFocusRect(), frames) << int(style);
    }
}

// The wheel scrolls the rows by the system's lines per notch and leaves the highlight alone.
TEST_F(EditListBoxTest, TheWheelScrollsTheRows)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    data.MoveCurrentItem(TcxLookupMove::First, false);
    const int lines = std::max(1, QApplication::wheelScrollLines());
    const std::uintptr_t down = WheelNotch(-120);
    list->Perform(WM_MOUSEWHEEL, down, PointToLParam(10, 10));
    EXPECT_EQ(list->TopIndex(), lines);
    EXPECT_EQ(list->ItemIndex(), 0);
    // Turned up, the rows come back.
    const std::uintptr_t up = WheelNotch(120);
    list->Perform(WM_MOUSEWHEEL, up, PointToLParam(10, 10));
    EXPECT_EQ(list->TopIndex(), 0);
    EXPECT_EQ(list->ItemIndex(), 0);
}

// A real wheel turn over the rows scrolls them once, by the wheel's lines alone: the list's view
// does not scroll them again, and the wheel is not handed on to the window under the list.
TEST_F(EditListBoxTest, AWheelTurnOverTheRowsScrollsThemOnce)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    data.MoveCurrentItem(TcxLookupMove::First, false);
    const int lines = std::max(1, QApplication::wheelScrollLines());
    const QPointF at(10, 10);
    QWheelEvent turn(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &turn);
    QApplication::processEvents();
    EXPECT_EQ(list->TopIndex(), lines);
    EXPECT_TRUE(turn.isAccepted());
}

// The list sits in the drop-down window without a frame of its own: its rows take all its width.
TEST_F(EditListBoxTest, TheListHasNoFrameOfItsOwn)
{
    TcxCustomEditListBox* list = Prepare();
    ASSERT_NE(list, nullptr);
    const QAbstractScrollArea* view = list->View();
    EXPECT_EQ(view->frameWidth(), 0);
    EXPECT_EQ(view->viewport()->geometry().topLeft(), QPoint(0, 0));
}

}  // namespace
