// The list box and the edit driven with real Qt input: their handlers run in the class library's
// order around the Qt widget's own handling, and what the user does lands in their properties.
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include "TestSupport.h"
#include "WheelTurn.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Each test gets a shown, active form with a list box and an edit beside it, so that mouse and key
// events sent with QTest reach the controls and focus can move between them.
class StdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(40, 40, 320, 240);
        list = new TListBox(&form);
        list->SetBounds(10, 10, 150, 10 * 16 + 4);
        edit = new TEdit(&form);
        edit->SetBounds(170, 10, 120, 22);
        form.Show();
        form.activateWindow();
        // A fatal failure here skips the test body, which would otherwise run against a window
        // that takes no input.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void Fill(int count)
    {
        // Numbers are padded to three digits, from item 000 to item 099, so text order matches
        // number order.
        for (int i = 0; i < count; ++i) list->Items().Add(QStringLiteral("item %1").arg(i, 3, 10, QChar(u'0')));
    }
    // The centre of an item, in the coordinates of the widget that takes the mouse there.
    QPoint ItemCentre(int index) const
    {
        const TRect r = list->ItemRect(index);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Mouse events on a QListView land on its viewport, not on the view itself.
    QWidget* ListInput() const { return list->View()->viewport(); }
    std::string Log() const { return testsupport::JoinedLog(log); }

    TForm form;
    TListBox* list = nullptr;
    TEdit* edit = nullptr;
    std::vector<std::string> log;
};

TEST_F(StdCtrlsTest, AClickSelectsTheItemBeforeMouseDownAndClickRun)
{
    Fill(5);
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        log.push_back("down " + std::to_string(list->ItemIndex()));
    };
    list->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(list->ItemIndex())); };
    list->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    QTest::mouseClick(ListInput(), Qt::LeftButton, {}, ItemCentre(2));
    // The selection is already made when OnClick runs, and OnClick runs before OnMouseDown; the
    // click also gives the list focus.
    EXPECT_EQ(Log(), "click 2 | down 2 | up");
    EXPECT_TRUE(list->Focused());
}

TEST_F(StdCtrlsTest, TheSelectedItemShowsInTheSystemHighlightColours)
{
    Fill(5);
    QTest::mouseClick(ListInput(), Qt::LeftButton, {}, ItemCentre(1));
    ASSERT_EQ(list->ItemIndex(), 1);
    // Grabbing paints the viewport into an image, so the colours checked are the ones actually
    // drawn.
    const QImage shown = ListInput()->grab().toImage();
    const TRect selected = list->ItemRect(1), other = list->ItemRect(3);
    const int x = selected.Right - 3;  // right of the text
    // The style may shade the selection by a step or two.
    const auto near = [](QRgb a, TColor b) {
        const QRgb c = ColorToQRgb(b);
        return std::abs(qRed(a) - qRed(c)) <= 2 && std::abs(qGreen(a) - qGreen(c)) <= 2 &&
               std::abs(qBlue(a) - qBlue(c)) <= 2;
    };
    // The selected row shows the highlight colour and an unselected row the window colour, each
    // within two steps per channel.
    EXPECT_TRUE(near(shown.pixel(x, (selected.Top + selected.Bottom) / 2), clHighlight));
    EXPECT_TRUE(near(shown.pixel(x, (other.Top + other.Bottom) / 2), clWindow));
}

TEST_F(StdCtrlsTest, MousePointsAreInTheListsClientCoordinates)
{
    Fill(5);
    list->SetBorderStyle(TBorderStyle::bsNone);
    TPoint at{-1, -1};
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { at = {x, y}; };
    // With no border, the viewport point (7, 20) reaches OnMouseDown unchanged, and ItemAtPos
    // finds the row by dividing y by the item height.
    QTest::mouseClick(ListInput(), Qt::LeftButton, {}, QPoint(7, 20));
    EXPECT_EQ(at.X, 7);
    EXPECT_EQ(at.Y, 20);
    EXPECT_EQ(list->ItemAtPos(at, true), 20 / list->ItemHeight());
}

TEST_F(StdCtrlsTest, ClientCoordinatesOfAFramedListStartInsideItsFrame)
{
    Fill(5);
    ASSERT_EQ(list->BorderStyle(), TBorderStyle::bsSingle);
    const QPoint window = list->mapToGlobal(QPoint(0, 0));
    const QPoint client = ListInput()->mapToGlobal(QPoint(0, 0));
    ASSERT_GT(client.x(), window.x());  // the frame lies between them
    ASSERT_GT(client.y(), window.y());
    TPoint at{-1, -1};
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { at = {x, y}; };
    QTest::mouseClick(ListInput(), Qt::LeftButton, {}, QPoint(7, 20));
    const QPoint clicked = ListInput()->mapToGlobal(QPoint(7, 20));
    // The point MouseDown gets is the point clicked on the screen, and back.
    const TPoint onScreen = list->ClientToScreen(at);
    EXPECT_EQ(onScreen.X, clicked.x());
    EXPECT_EQ(onScreen.Y, clicked.y());
    const TPoint back = list->ScreenToClient({clicked.x(), clicked.y()});
    EXPECT_EQ(back.X, at.X);
    EXPECT_EQ(back.Y, at.Y);
    // Without a frame the client area is the whole window.
    list->SetBorderStyle(TBorderStyle::bsNone);
    const TPoint corner = list->ClientToScreen({0, 0});
    EXPECT_EQ(corner.X, window.x());
    EXPECT_EQ(corner.Y, window.y());
}

TEST_F(StdCtrlsTest, ArrowKeysMoveTheSelectionUnlessKeyDownTakesTheKey)
{
    Fill(5);
    list->SetItemIndex(1);
    list->SetFocus();
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    bool swallow = false;
    list->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) {
        if (swallow) key = 0;
    };
    // A plain Down moves the selection from item 1 to 2 and counts as a click; once OnKeyDown sets
    // the key to 0, the list neither moves nor clicks.
    QTest::keyClick(list->View(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    swallow = true;
    QTest::keyClick(list->View(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(StdCtrlsTest, SetItemIndexIsNoClickAndOutOfRangeClearsTheSelection)
{
    Fill(3);
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->SetItemIndex(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    // Index 7 lies past the three items, so the selection becomes -1; neither call fires OnClick.
    list->SetItemIndex(7);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(StdCtrlsTest, SortedItemsTakeTheirPlaceAndKeepTheirObjects)
{
    list->SetSorted(true);
    int a = 1, b = 2, c = 3;
    list->Items().AddObject("pear", &a);
    list->Items().AddObject("Apple", &b);
    list->Items().AddObject("fig", &c);
    // Objects follow their strings when sorted, so pear ends up at index 2 and still carries &a;
    // the Qt model shows the same rows in the same order.
    EXPECT_EQ(list->Items().Text(), "Apple\nfig\npear\n");
    EXPECT_EQ(list->Items().Objects(2), &a);
    EXPECT_EQ(list->View()->model()->rowCount(), 3);
    EXPECT_EQ(list->View()->model()->index(1, 0).data().toString(), "fig");
    list->Items().SetStrings(0, "zebra");  // a sorted list moves a renamed item
    EXPECT_EQ(list->Items().Text(), "fig\npear\nzebra\n");
}

TEST_F(StdCtrlsTest, TopIndexAndScrollInfoCountRowsAsWindowsDoes)
{
    Fill(100);
    // qWait(0) lets pending events run, so the view is laid out before scrolling is measured.
    QTest::qWait(0);
    list->SetTopIndex(10);
    EXPECT_EQ(list->TopIndex(), 10);
    TScrollInfo info;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, info));
    EXPECT_EQ(info.Min, 0);
    // For 100 rows the range runs from 0 to 99, the page is the visible row count, and the
    // position is the top index.
    EXPECT_EQ(info.Max, 99);
    EXPECT_EQ(info.Page, list->VisibleRowCount());
    EXPECT_EQ(info.Pos, 10);
    TScrollBarInfo bar;
    ASSERT_TRUE(GetScrollBarInfo(list, SB_VERT, bar));
    EXPECT_TRUE(bar.Visible);
    EXPECT_TRUE(bar.Enabled);
    const TRect listOnScreen = Bounds(list->ClientToScreen({0, 0}).X, list->ClientToScreen({0, 0}).Y, list->Width(),
                                      list->Height());
    EXPECT_TRUE(listOnScreen.Contains({bar.ScreenBounds.Left, bar.ScreenBounds.Top}));
    // One line down moves the top index by one row.
    list->NativeScroll(SB_VERT, SB_LINEDOWN);
    EXPECT_EQ(list->TopIndex(), 11);
    // The edit has no vertical scroll information, so GetScrollInfo returns false.
    EXPECT_FALSE(GetScrollInfo(edit, SB_VERT, info));
}

// Rows wider than the client area scroll sideways as far as the scroll width reaches; narrower
// ones still fill the client width, and the list then scrolls only up and down.
TEST_F(StdCtrlsTest, TheScrollWidthDecidesWhetherTheRowsScrollSideways)
{
    Fill(3);
    list->SetBorderStyle(TBorderStyle::bsNone);
    QTest::qWait(0);
    const int client = list->ClientWidth();
    struct Case {
        int width;
        int kept;   // what ScrollWidth answers
        int range;  // the horizontal scroll range (0: no sideways scrolling)
    };
    // A width of 400 leaves 400 minus the client width to scroll, and one pixel over the client
    // width leaves 1. The client width or less leaves nothing, and a negative width is kept as 0.
    const Case cases[] = {
        {400, 400, 400 - client},
        {client + 1, client + 1, 1},
        {client, client, 0},
        {60, 60, 0},
        {0, 0, 0},
        {-5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        list->SetScrollWidth(c.width);
        EXPECT_EQ(list->ScrollWidth(), c.kept);
        TScrollInfo info;
        ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, info));
        // The scroll range is Max - Page + 1, which is 0 when the page covers everything.
        EXPECT_EQ(info.Max - info.Page + 1, c.range);
        TScrollBarInfo bar;
        ASSERT_TRUE(GetScrollBarInfo(list, SB_HORZ, bar));
        EXPECT_EQ(bar.Visible, c.range > 0);
        // Each row is at least as wide as the scroll width, and no more than one pixel narrower
        // than the client.
        EXPECT_GE(list->ItemRect(0).Width(), std::max(c.kept, client - 1)) << "a row spans the client width";
    }
    list->SetScrollWidth(400);
    list->NativeScroll(SB_HORZ, SB_THUMBPOSITION, 100);
    // With a scroll width of 400, a thumb position of 100 shifts item 0's left edge to -100.
    EXPECT_EQ(list->ItemRect(0).Left, -100) << "scrolled sideways, the rows move left";
    list->SetScrollWidth(0);
    EXPECT_EQ(list->ItemRect(0).Left, 0) << "without a scroll width the rows come back";
}

TEST_F(StdCtrlsTest, TheWheelScrollsOnlyWhenTheHandlerLeavesIt)
{
    Fill(100);
    QTest::qWait(0);
    bool handle = true;
    // Setting handled to true keeps the list from scrolling.
    list->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) { handled = handle; };
    // Qt passes a wheel event from the list's viewport up to the control only when it comes from
    // the window system; a sent one goes to the control itself.
    auto wheel = [&] { testsupport::TurnWheel(list, -120, ItemCentre(1)); };
    wheel();
    EXPECT_EQ(list->TopIndex(), 0);
    handle = false;
    wheel();
    EXPECT_GT(list->TopIndex(), 0);
}

TEST_F(StdCtrlsTest, OwnerDrawFixedDrawsEachItemWithItsStateInClientCoordinates)
{
    Fill(4);
    list->SetBorderStyle(TBorderStyle::bsNone);
    list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    // With 20-pixel items, item 1 spans 20 to 40 and item 2 spans 40 to 60 in client coordinates;
    // both the drawn log and the pixel checks rely on this.
    list->SetItemHeight(20);
    list->SetItemIndex(1);
    std::vector<std::string> drawn;
    list->OnDrawItem = [&](TControl*, int index, const TRect& r, TOwnerDrawState state) {
        drawn.push_back(std::to_string(index) + "@" + std::to_string(r.Top) + "-" + std::to_string(r.Bottom) +
                        ((state & odSelected) ? "s" : ""));
        // Only item 2 is filled red; the others keep the brush colour the list set, so item 1
        // fills with the highlight colour and item 0 with the window colour.
        list->ItemCanvas().Brush().SetColor(index == 2 ? clRed : list->ItemCanvas().Brush().Color());
        list->ItemCanvas().FillRect(r);
    };
    // Grabbing paints the viewport, which is what calls OnDrawItem and fills drawn.
    const QImage shot = list->View()->viewport()->grab().toImage();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "1@20-40s"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "2@40-60"), drawn.end());
    // (5, 45) lies in item 2, (5, 25) in the selected item 1 and (5, 5) in item 0.
    EXPECT_EQ(QColor(shot.pixel(5, 45)), QColor(Qt::red));
    EXPECT_EQ(shot.pixel(5, 25), ColorToQRgb(clHighlight));
    EXPECT_EQ(shot.pixel(5, 5), ColorToQRgb(clWindow));
}

TEST_F(StdCtrlsTest, OwnerDrawVariableAsksEachItemsHeight)
{
    Fill(3);
    list->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
    // Items 0 to 2 get heights of 10, 15 and 20, and each item starts where the one before it
    // ends.
    list->OnMeasureItem = [](TControl*, int index, int& height) { height = 10 + 5 * index; };
    EXPECT_EQ(list->ItemRect(0).Height(), 10);
    EXPECT_EQ(list->ItemRect(2).Height(), 20);
    EXPECT_EQ(list->ItemRect(2).Top, list->ItemRect(1).Bottom);
}

TEST_F(StdCtrlsTest, AVirtualListTakesItsTextsFromOnData)
{
    // SetCount is refused until the style is virtual.
    EXPECT_THROW(list->SetCount(3), EInvalidOperation);
    list->SetStyle(TListBoxStyle::lbVirtual);
    list->OnData = [](TControl*, int index, QString& data) { data = QStringLiteral("row %1").arg(index); };
    list->SetCount(1000);
    EXPECT_EQ(list->Count(), 1000);
    // Row 999 is asked for through the Qt model, and its text comes from OnData.
    EXPECT_EQ(list->View()->model()->index(999, 0).data().toString(), "row 999");
}

TEST_F(StdCtrlsTest, AMultiSelectListKeepsSelectionAndCaretApart)
{
    Fill(5);
    list->SetMultiSelect(true);
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    list->SetItemIndex(4);
    // Items 1 and 3 are selected while the caret sits on item 4, which stays unselected.
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_FALSE(list->Selected(4));
    list->ClearSelection();
    EXPECT_EQ(list->SelCount(), 0);
    // Index 5 lies past the five items and raises EListError.
    EXPECT_THROW(list->Selected(5), EListError);
}

TEST_F(StdCtrlsTest, TypingReachesKeyPressBeforeTheEditAndChangeFollowsEachCharacter)
{
    edit->SetFocus();
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->OnKeyPress = [&](TObject*, QChar& key) {
        // A null QChar drops the key, and a replaced character changes what the edit inserts, so
        // abxc becomes aBc.
        if (key == u'x') key = QChar();  // dropped
        if (key == u'b') key = u'B';
    };
    QTest::keyClicks(edit->LineEdit(), "abxc");
    EXPECT_EQ(edit->Text(), "aBc");
    // Three characters went in, so OnChange ran three times, and typed text sets Modified.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(edit->Modified());
    QTest::keyClick(edit->LineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "aB");
}

TEST_F(StdCtrlsTest, EditPropertiesReachTheLine)
{
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText("hello world");
    EXPECT_EQ(edit->LineEdit()->text(), "hello world");
    // SetText fires OnChange once but leaves Modified false, unlike typing.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit->Modified());
    edit->SetSelStart(6);
    // A length of 99 runs past the text and is cut at its end, which selects "world".
    edit->SetSelLength(99);
    EXPECT_EQ(edit->SelText(), "world");
    EXPECT_EQ(edit->SelStart(), 6);
    edit->SetSelText("there");
    EXPECT_EQ(edit->Text(), "hello there");
    edit->SetMaxLength(5);
    // With MaxLength 5, the text set is cut to its first five characters.
    edit->SetText("truncated");
    EXPECT_EQ(edit->Text(), "trunc");
    edit->SetReadOnly(true);
    edit->SetFocus();
    // A read-only edit ignores typing.
    QTest::keyClicks(edit->LineEdit(), "zz");
    EXPECT_EQ(edit->Text(), "trunc");
}

TEST_F(StdCtrlsTest, FocusMovesBetweenTheControlsWithTabAndReachesEnterAndExit)
{
    list->OnEnter = [&](TObject*) { log.push_back("list enter"); };
    list->OnExit = [&](TObject*) { log.push_back("list exit"); };
    edit->OnEnter = [&](TObject*) { log.push_back("edit enter"); };
    edit->SetFocus();
    log.clear();
    // Shift+Backtab moves focus from the edit back to the list, and Tab then moves it forward to
    // the edit again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(list->Focused());
    EXPECT_TRUE(list->Focused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(edit->Focused());
    // The log was cleared after the edit took focus, so only the moves remain: the list is
    // entered, then left, before the edit is entered.
    EXPECT_EQ(Log(), "list enter | list exit | edit enter");
}

}  // namespace
