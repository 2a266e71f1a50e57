// The inner list box driven with real Qt input: incremental search with its delay, input passed on
// to the container, owner draw and the library scroll bars laid over the native ones.
#include "controls/core/cxContainer.h"

#include "TestSupport.h"
#include "WheelTurn.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Stands in as the container and records each key down, character and mouse down it receives, in
// order. Key downs and mouse downs go on to the base class, while characters are only recorded.
// DoMouseWheel answers with takeWheel, so a test chooses whether the container takes the wheel.
class RecordingContainer : public TcxContainer {
public:
    using TcxContainer::TcxContainer;
    std::vector<std::string> log;
    bool takeWheel = false;

protected:
    void KeyDown(std::uint16_t& key, TShiftState shift) override
    {
        log.push_back("key " + std::to_string(key));
        TcxContainer::KeyDown(key, shift);
    }
    void KeyPress(QChar& key) override { log.push_back("char " + std::to_string(key.unicode())); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
        TcxContainer::MouseDown(button, shift, x, y);
    }
    bool DoMouseWheel(TShiftState, int, TPoint) override { return takeWheel; }
};

class InnerListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list reads its clock from now, so tests move time by adding to now instead of
        // waiting. TearDown clears the source so it does not outlive the fixture.
        TcxCustomInnerListBox::SetTickSource([this] { return now; });
        form.SetBounds(50, 50, 300, 260);
        container = CreateHeld<RecordingContainer>(&form);
        container->SetBounds(10, 10, 200, 164);
        list = new TcxCustomInnerListBox(container);
        list->SetBounds(2, 2, 196, 160);
        // The list and the container are linked both ways, through SetContainer and
        // AttachInnerControl.
        list->SetContainer(container);
        container->AttachInnerControl(list);
        // The items begin A, A, B, B, C, c at indexes 0 to 5; the lower-case cranberry lets a
        // search check letter case.
        for (const char* fruit : {"Apple", "Apricot", "Banana", "Blueberry", "Cherry", "cranberry"})
            list->Items().Add(fruit);
        form.Show();
        form.activateWindow();
        // Keys are sent to the focus widget, so the form must be active and the list focused
        // before any test types.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        list->SetFocus();
    }
    void TearDown() override { TcxCustomInnerListBox::SetTickSource(nullptr); }
    // Sends to whatever has focus, as real typing would.
    void Type(char c) { QTest::keyClick(QApplication::focusWidget(), c); }

    std::int64_t now = 100000;
    TForm form;
    RecordingContainer* container = nullptr;
    TcxCustomInnerListBox* list = nullptr;
};

// One key in the search table: waitMs is added to the clock before the key, filter and itemIndex
// are what must follow it, and click tells whether OnClick must fire.
struct SearchStep {
    const char* name;
    int waitMs;
    Qt::Key key;
    const char* filter;
    int itemIndex;
    bool click;
};

TEST_F(InnerListBoxTest, TypingSearchesTheItemsAndRestartsAfterTheDelay)
{
    // B finds Banana (2) and L narrows to Blueberry (3). A 500 ms gap restarts the search at
    // Cherry (4), while a 499 ms gap still adds to it, reaching cranberry (5). X matches nothing
    // and leaves 5 without a click; each backspace searches again and clicks, and an empty filter
    // selects item 0.
    const SearchStep steps[] = {
        {"a letter finds the first item starting with it", 0, Qt::Key_B, "b", 2, true},
        {"the next letter narrows the search", 100, Qt::Key_L, "bl", 3, true},
        {"a letter after the delay starts again", 500, Qt::Key_C, "c", 4, true},
        {"the search ignores letter case", 499, Qt::Key_R, "cr", 5, true},
        {"no match keeps the selection", 10, Qt::Key_X, "crx", 5, false},
        {"backspace takes back one letter", 10, Qt::Key_Backspace, "cr", 5, true},
        {"and another", 10, Qt::Key_Backspace, "c", 4, true},
        {"an emptied search selects the first item", 10, Qt::Key_Backspace, "", 0, true},
    };
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    for (const SearchStep& step : steps) {
        SCOPED_TRACE(step.name);
        // Time moves before the key, so each gap is measured from the previous key.
        now += step.waitMs;
        const int before = clicks;
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(list->AutoCompleteFilter().toStdString(), step.filter);
        EXPECT_EQ(list->ItemIndex(), step.itemIndex);
        EXPECT_EQ(clicks - before, step.click ? 1 : 0);
    }
}

struct ControlKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class InnerListBoxControlKeyTest : public InnerListBoxTest, public ::testing::WithParamInterface<ControlKeyCase> {};

// A control character is no part of a search: it neither searches again, nor (after the delay)
// empties the search and so selects the first item over an arrow move.
TEST_P(InnerListBoxControlKeyTest, ControlCharactersLeaveTheSearchAndTheSelectionAlone)
{
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    // b selects Banana, and Down moves to Blueberry (3) while the filter stays b.
    Type('b');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(list->ItemIndex(), 3);
    // Clicks from the setup keys are dropped, so only the control key's clicks are counted.
    clicks = 0;
    QTest::keyClick(QApplication::focusWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(list->AutoCompleteFilter().toStdString(), "b");
    now += 1000;  // after the delay
    QTest::keyClick(QApplication::focusWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, InnerListBoxControlKeyTest,
                         ::testing::Values(ControlKeyCase{"escape", Qt::Key_Escape, Qt::NoModifier},
                                           ControlKeyCase{"ctrl_letter", Qt::Key_A, Qt::ControlModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InnerListBoxTest, SearchedLettersGoNoFurtherThanTheSearch)
{
    std::string typed;
    // Collects the characters that reach the list's own OnKeyPress; c must arrive once and select
    // Cherry (4).
    list->OnKeyPress = [&](TObject*, QChar& key) { typed += char(key.unicode()); };
    Type('c');
    EXPECT_EQ(typed, "c");
    EXPECT_EQ(list->ItemIndex(), 4);  // Qt's own search would have gone on to the next "c" item
}

TEST_F(InnerListBoxTest, KeysGoToTheContainerFirstAndTabAndEnterNeverArriveAsCharacters)
{
    std::string typed;
    list->OnKeyPress = [&](TObject*, QChar& key) { typed += std::to_string(key.unicode()) + " "; };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    // The container sees each key down first (40 for Down, 13 for Return, 65 for A) and also the
    // Return and a characters, while the list's OnKeyPress gets only the a (97).
    EXPECT_EQ(container->log, (std::vector<std::string>{"key 40", "key 13", "char 13", "key 65", "char 97"}));
    EXPECT_EQ(typed, "97 ");
    // After Down and then the a search, the selection is Apple (0).
    EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(InnerListBoxTest, MouseDownReachesTheContainerInItsCoordinatesAfterTheSelection)
{
    const TRect item = list->ItemRect(2);
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, QPoint(5, item.Top + 2));
    EXPECT_EQ(list->ItemIndex(), 2);
    ASSERT_FALSE(container->log.empty());
    // The mouse down is logged last, after the selection has moved, and its point is shifted by
    // the list's Left and Top into container coordinates.
    EXPECT_EQ(container->log.back(), "down " + std::to_string(5 + list->Left()) + "," + std::to_string(item.Top + 2 + list->Top()));
}

TEST_F(InnerListBoxTest, WithAnAutomaticDragTheListSelectsAndTheContainerDrags)
{
    container->SetDragMode(TDragMode::dmAutomatic);
    // Setting the drag mode on the container carries it over to the list.
    ASSERT_EQ(list->DragMode(), TDragMode::dmAutomatic);
    QWidget* viewport = list->View()->viewport();
    const TRect item = list->ItemRect(3);
    const QPoint at(10, item.Top + 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(list->ItemIndex(), 3);
    QTest::mouseMove(viewport, at + QPoint(0, 20));
    // The 20-pixel move starts the drag on the container, not on the list.
    EXPECT_TRUE(container->Dragging());
    EXPECT_FALSE(list->Dragging());
    // The drag is cancelled before the release, and the list's drag mode must still be automatic
    // afterwards.
    TControl::CancelDrag();
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(0, 20));
    EXPECT_EQ(list->DragMode(), TDragMode::dmAutomatic);
}

TEST_F(InnerListBoxTest, TheContainerMayTakeTheWheelBeforeTheListScrolls)
{
    for (int i = 0; i < 50; ++i) list->Items().Add(QStringLiteral("more %1").arg(i));
    // -120 is one wheel notch down, at a point inside the list.
    auto wheel = [&] { testsupport::TurnWheel(list, -120, QPointF(5, 5)); };
    container->takeWheel = true;
    // While the container takes the wheel, the list stays at the top.
    wheel();
    EXPECT_EQ(list->TopIndex(), 0);
    container->takeWheel = false;
    wheel();
    EXPECT_GT(list->TopIndex(), 0);
}

TEST_F(InnerListBoxTest, LibraryBarsLieOverTheNativeOnesAndScrollTheList)
{
    // 94 more items make 100, so the bar's Max is 99.
    for (int i = 0; i < 94; ++i) list->Items().Add(QStringLiteral("more %1").arg(i));
    // Waits, since the bar need not be visible at once.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list->VScrollBar()->Visible(); }));
    TcxScrollBar* bar = list->VScrollBar();
    EXPECT_FALSE(list->HScrollBar()->Visible());
    EXPECT_EQ(bar->Parent(), container);
    QScrollBar* native = list->View()->verticalScrollBar();
    // The native bar's origin is mapped through global coordinates into the container's
    // coordinates, where the library bar lives.
    const QPoint nativeAt = container->mapFromGlobal(native->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(bar->Left(), nativeAt.x());
    EXPECT_EQ(bar->Top(), nativeAt.y());
    EXPECT_EQ(bar->Height(), native->height());
    EXPECT_EQ(bar->Max(), 99);
    EXPECT_EQ(bar->PageSize(), list->VisibleRowCount());
    list->SetTopIndex(20);
    EXPECT_EQ(bar->Position(), 20);
    // The bar's lower arrow scrolls the list a line.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->Width() / 2, bar->Height() - 3));
    EXPECT_EQ(list->TopIndex(), 21);
    EXPECT_EQ(bar->Position(), 21);
}

TEST_F(InnerListBoxTest, AnOwnerDrawnItemGetsAFocusFrameOnlyWithoutADrawHandler)
{
    list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->SetItemIndex(1);
    // With 20-pixel items, item 1's top edge is row 20, where a focus frame would be drawn.
    auto edgePixel = [&] { return list->View()->viewport()->grab().toImage().pixel(0, 20); };
    // Without a handler the edge pixel differs from the highlight colour, because a frame is drawn
    // over it.
    const QRgb withFrame = edgePixel();
    EXPECT_NE(withFrame, ColorToQRgb(clHighlight));
    // Once the handler fills the rectangle itself, the edge pixel is the plain highlight colour,
    // so no frame is added.
    list->OnDrawItem = [&](TControl*, int, const TRect& r, TOwnerDrawState) { list->ItemCanvas().FillRect(r); };
    EXPECT_EQ(edgePixel(), ColorToQRgb(clHighlight));
}

}  // namespace
