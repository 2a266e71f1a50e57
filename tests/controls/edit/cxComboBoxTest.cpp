// The combo box driven with real Qt input offscreen: the open/close cycle of the drop-down edit
// (keys, the button, outside clicks, the owner form), its close reasons and the order of its
// notices; the list following typing; placement at the screen's bottom edge; grip resizing that
// snaps to rows. Beside them the list-sizing rules as pure tables.
#include "DropDownTestSupport.h"
#include "EditTestSupport.h"

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxPopupEdit.h"

#include "platform/ComponentStreams.h"
#include "platform/Forms.h"

#include "StoredForm.h"
#include "TestSupport.h"
#include "WheelTurn.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolTip>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

using namespace edittest;
using paintertest::PaintCounter;
using paintertest::RecordingThemeBackend;

namespace {

// A combo box whose drop-down list is a descendant's own list class.
template <class OwnListBox>
class ComboBoxWithListBox : public TcxComboBox {
public:
    using TcxComboBox::TcxComboBox;

protected:
    TcxComboBoxListBox* CreateListBox() override { return CreateHeld<OwnListBox>(PopupWindow(), this); }
};

// ---- list sizing tables ---------------------------------------------------------------------

// 20 rows of 16 pixels, the widest item 100 pixels, scroll bars 17 wide.
TcxComboListMetrics ComboRowsOf16(int count = 20, int extent = 100)
{
    TcxComboListMetrics m;
    m.Count = count;
    m.RowHeight = [](int) { return 16; };
    m.ScrollExtent = extent;
    m.VScrollWidth = 17;
    m.HScrollHeight = 17;
    return m;
}

TEST(ComboListSizing, PreferredSizeShowsTheRowsAskedForWithTheBarsTheyNeed)
{
    struct Case {
        const char* name;
        int count, rows, maxHeight, maxWidth;
        TSize size;
    };
    const Case cases[] = {
        {"8 of 20 rows: a vertical bar", 20, 8, 0, 0, {117, 128}},
        {"all 5 rows: no bar", 5, 8, 0, 0, {100, 80}},
        {"whole rows within the max height", 20, 8, 100, 0, {117, 96}},
        {"all 5 rows clipped by the max height: a vertical bar", 5, 8, 50, 0, {117, 48}},
        {"rows filling the max height exactly", 20, 8, 96, 0, {117, 96}},
        {"no room for a row: one row all the same", 20, 8, 10, 0, {117, 16}},
        {"narrower than the items: a horizontal bar", 20, 8, 0, 90, {90, 145}},
        {"exactly as wide as the items and the bar: no horizontal bar", 20, 8, 0, 117, {117, 128}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferredComboListSize(ComboRowsOf16(c.count), c.rows, c.maxHeight, c.maxWidth), c.size) << c.name;
}

TEST(ComboListSizing, ResizingEndsOnWholeRows)
{
    struct Case {
        const char* name;
        int count;
        TSize current, asked;
        int maxHeight;
        TSize result;
    };
    const Case cases[] = {
        {"unchanged", 20, {150, 128}, {150, 128}, 0, {150, 128}},
        {"smaller rounds up", 20, {150, 128}, {150, 100}, 0, {150, 112}},
        {"taller rounds down", 20, {150, 128}, {150, 150}, 0, {150, 144}},
        {"a whole row exactly", 20, {150, 128}, {150, 160}, 0, {150, 160}},
        {"the max height rounds down", 20, {150, 128}, {150, 150}, 130, {150, 128}},
        {"too narrow: the horizontal bar counts", 20, {150, 128}, {110, 150}, 0, {110, 145}},
        {"as wide as the items beside the bar: no horizontal bar", 20, {150, 128}, {117, 150}, 0, {117, 144}},
        {"taller than every row", 3, {150, 48}, {150, 200}, 0, {150, 48}},
        {"never below one row", 20, {150, 128}, {150, 3}, 0, {150, 16}},
        {"a max height below one row: one row all the same", 20, {150, 128}, {150, 150}, 10, {150, 16}},
        {"a whole row beyond the max height rounds down", 20, {150, 128}, {150, 160}, 150, {150, 144}},
        {"every row as wide as the items: no bar at all", 3, {150, 48}, {100, 60}, 0, {100, 48}},
        {"narrower than two bars: room for both", 20, {150, 128}, {20, 150}, 0, {34, 145}},
    };
    for (const Case& c : cases) {
        TSize size = c.asked;
        EXPECT_TRUE(ResizeComboList(ComboRowsOf16(c.count), c.current, size, c.maxHeight, 0)) << c.name;
        EXPECT_EQ(size, c.result) << c.name;
    }
}

// A list whose height is off a row boundary (a maximum height cut it) keeps rounding down when
// the user drags only its width; dragging it shorter still rounds up.
TEST(ComboListSizing, AWidthOnlyDragOfAListOffARowBoundaryRoundsDown)
{
    struct Case {
        const char* name;
        TSize current, asked, result;
    };
    const Case cases[] = {
        {"narrower, same height", {150, 100}, {120, 100}, {120, 96}},
        {"wider, same height", {150, 100}, {180, 100}, {180, 96}},
        {"narrower and a pixel shorter", {150, 100}, {120, 99}, {120, 112}},
    };
    for (const Case& c : cases) {
        TSize size = c.asked;
        EXPECT_TRUE(ResizeComboList(ComboRowsOf16(20), c.current, size, 0, 0)) << c.name;
        EXPECT_EQ(size, c.result) << c.name;
    }
}

TEST(ComboListSizing, PopupSizeIsAtLeastTheEditorsWidthWithAutoWidth)
{
    const TRect extents{1, 1, 1, 1};
    const TSize minimum{2, 2};
    struct Case {
        const char* name;
        TcxEditPopupSizing sizing;
        TSize content;
        TSize size;
    };
    const Case cases[] = {
        {"auto width: the editor's", {true, false, false, 0, 0, 0, 0}, {117, 128}, {200, 130}},
        {"auto width: wider items", {true, false, false, 0, 0, 0, 0}, {300, 128}, {302, 130}},
        {"fixed width 0: the editor's", {false, false, false, 0, 0, 0, 0}, {300, 128}, {200, 130}},
        {"fixed sizes", {false, false, false, 180, 100, 0, 0}, {300, 128}, {180, 100}},
        {"resized by the user", {true, true, true, 250, 90, 0, 0}, {117, 128}, {250, 90}},
        {"resized by the user, no longer sizeable: auto width", {true, false, true, 250, 90, 0, 0}, {117, 128}, {200, 130}},
        {"sizeable, never resized", {true, true, false, 0, 0, 0, 0}, {117, 128}, {200, 130}},
        {"sizeable: at least its minimums", {true, true, false, 0, 0, 250, 160}, {117, 128}, {250, 160}},
        {"not sizeable: no minimums", {true, false, false, 0, 0, 250, 160}, {117, 128}, {200, 130}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitComboBoxPopupSize(c.sizing, c.content, 200, extents, minimum), c.size) << c.name;
}

// ---- the cycle ------------------------------------------------------------------------------

// Writes down the popup window's notices as they reach the editor.
class LoggingComboBox : public TcxComboBox {
public:
    std::vector<std::string>* log = nullptr;
    void PopupWindowShowing() override
    {
        log->push_back("showing");
        TcxComboBox::PopupWindowShowing();
    }
    void PopupWindowShown() override
    {
        log->push_back("shown");
        TcxComboBox::PopupWindowShown();
    }
    void PopupWindowClosing() override
    {
        // The closing notice comes while the cycle is closing.
        log->push_back(PopupCycleState() == TcxPopupCycleState::pcsClosing ? "closing" : "closing in a cycle not closing");
        TcxComboBox::PopupWindowClosing();
    }
    void PopupWindowClosed() override
    {
        log->push_back("closed");
        TcxComboBox::PopupWindowClosed();
    }
    // The view info's calculations and the editor's paintings.
    int calculations = 0;
    int paints = 0;
    // When above 0, the content refuses a drag to a client taller than this, as a data list may.
    int refuseTallerThan = 0;
    bool CanResizePopupContent(TSize& clientSize, TSize available) override
    {
        if (refuseTallerThan > 0 && clientSize.cy > refuseTallerThan) return false;
        return TcxComboBox::CanResizePopupContent(clientSize, available);
    }

protected:
    using TcxComboBox::TcxComboBox;
    bool RecalculateAndRepaint(const TPoint& p, int button, TShiftState shift, bool fromMouse) override
    {
        ++calculations;
        return TcxComboBox::RecalculateAndRepaint(p, button, shift, fromMouse);
    }
    void Paint() override
    {
        ++paints;
        TcxComboBox::Paint();
    }
};

const QStringList kComboItems{"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                              "iota",  "kappa", "lambda", "mu",   "nu",      "xi",   "omicron", "pi",
                              "rho",   "sigma", "tau",    "upsilon"};

// A repository item of combo box properties with the items.
class ComboRepositoryItem : public TcxEditRepositoryItem {
public:
    ComboRepositoryItem() { ComboProperties().SetItems(kComboItems); }
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxComboBoxProperties::StaticClass(); }
    TcxComboBoxProperties& ComboProperties() { return static_cast<TcxComboBoxProperties&>(Properties()); }
};

// How many pixels of `rect`, in the widget's coordinates, a grab of it shows in another colour.
int PixelsNotOf(const QImage& grabbed, const TRect& rect, QColor colour)
{
    const int scale = int(grabbed.devicePixelRatio());
    int others = 0;
    for (int y = rect.Top * scale; y < rect.Bottom * scale; ++y)
        for (int x = rect.Left * scale; x < rect.Right * scale; ++x) others += grabbed.pixelColor(x, y) != colour;
    return others;
}

class ComboBoxCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 320, 240);
        combo = CreateHeld<LoggingComboBox>(form.get());
        combo->SetBounds(10, 10, 150, 21);
        combo->log = &log;
        auto& p = combo->Properties();
        p.SetItems(kComboItems);
        p.OnInitPopup = [this](TObject*) { log.push_back("init"); };
        p.OnPopup = [this](TObject*) { log.push_back("popup"); };
        p.OnPopupFinalized = [this](TObject*) { log.push_back("finalized"); };
        p.OnPopupClosed = [this](TObject*, int reason) { log.push_back("reason " + std::to_string(reason)); };
        p.OnCloseUp = [this](TObject*) { log.push_back("closeup"); };
        other = CreateHeld<TcxTextEdit>(form.get());
        other->SetBounds(10, 150, 100, 21);
        dropdowntest::ShowWithDropDownFocused(*form, *combo);
    }
    void TearDown() override { form.reset(); }

    QLineEdit* Line() const { return dropdowntest::DropDownLine(*combo); }
    QPoint ButtonCenter() const
    {
        const TRect b = combo->EditViewInfo().ButtonsInfo.at(0)->Bounds;
        return {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    }
    // A fixed list that letters search without opening, focused on item `index`.
    void FocusClosedFixedListOn(int index)
    {
        combo->Properties().SetDropDownListStyle(lsFixedList);
        combo->Properties().SetImmediateDropDown(false);
        combo->SetItemIndex(index);
        Line()->setFocus();
        QApplication::processEvents();
    }
    void OpenByF4()
    {
        dropdowntest::OpenDropDownByF4(*combo);
        log.clear();
    }
    // A click in the middle of the open popup's close button.
    void ClickPopupCloseButton()
    {
        ASSERT_NO_FATAL_FAILURE(dropdowntest::ClickPopupCloseButton(*combo->PopupWindow()));
    }
    // The focused combo box on its first item, opened by F4, its list moved down to the second row.
    void OpenOnTheFirstItemAndStepDown()
    {
        combo->SetItemIndex(0);
        Line()->setFocus();
        ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); }));
        OpenByF4();
        QTest::keyClick(Line(), Qt::Key_Down);
        ASSERT_EQ(combo->ListBox()->ItemIndex(), 1);
    }
    std::string Log() const { return testsupport::JoinedLog(log); }
    // The focused combo box on item `index`, its list opened by F4 with the pointer resting away
    // from it, so that the first move over the list counts.
    void OpenOnItemAwayFromThePointer(int index)
    {
        combo->SetItemIndex(index);
        Line()->setFocus();
        ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); }));
        TMouse::SetCursorPos(combo->ClientToScreen({-400, -400}));
        OpenByF4();
    }
    // The pointer moves, no button held, to the middle of the open list's row: where it is now,
    // in the list.
    QPoint MovePointerOverRow(int row)
    {
        TcxComboBoxListBox* list = combo->ListBox();
        const TRect r = list->ItemRect(row);
        const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QMouseEvent move(QEvent::MouseMove, middle, list->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list, &move);
        return middle;
    }
    // The ways the user closes an open list taking a row (Tab: with PostPopupValueOnTab set).
    enum class TakeRow { Enter, ClickOnTheRow, AltDown, F4, Tab };
    // Closes the open list by `how`; `pointer` is where the pointer rests in the list.
    void CloseListTakingRow(TakeRow how, QPoint pointer)
    {
        switch (how) {
        case TakeRow::Enter: QTest::keyClick(Line(), Qt::Key_Return); break;
        case TakeRow::ClickOnTheRow:
            QTest::mouseClick(combo->ListBox()->View()->viewport(), Qt::LeftButton, {}, pointer);
            break;
        case TakeRow::AltDown: QTest::keyClick(Line(), Qt::Key_Down, Qt::AltModifier); break;
        case TakeRow::F4: QTest::keyClick(Line(), Qt::Key_F4); break;
        case TakeRow::Tab: QTest::keyClick(Line(), Qt::Key_Tab); break;
        }
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
    // The open popup's grip pressed and moved by `delta` with the left button still down: where
    // the pointer is now, in the popup.
    QPoint HoldGripMovedBy(QPoint delta)
    {
        TcxCustomEditPopupWindow* popup = combo->PopupWindow();
        const TRect grip = popup->EditViewInfo().Layout.GripZone;
        const QPoint start((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2);
        QMouseEvent press(QEvent::MouseButtonPress, start, popup->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(popup, &press);
        const QPoint to = start + delta;
        QMouseEvent move(QEvent::MouseMove, to, popup->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &move);
        return to;
    }
    // The open popup's grip (of the fixture's combo box or of `edit`) dragged by `delta` with the left button.
    void DragGrip(QPoint delta, TcxCustomDropDownEdit* edit = nullptr)
    {
        dropdowntest::DragPopupGrip(edit ? *edit : *combo, delta);
    }
    // A sizeable list of many rows, opened beside the editor in the middle of the screen level
    // with the editor's top or bottom (`align`), its grip dragged far past the screen's edge.
    void DragSidewaysListPastTheScreensEdge(TcxPopupAlignVert align)
    {
        QStringList many;
        for (int i = 0; i < 200; ++i) many << QStringLiteral("item %1").arg(i);
        combo->Properties().SetItems(many);
        const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
        form->SetBounds(work.Left + 100, work.Top + work.Height() / 2, 320, 240);
        QApplication::processEvents();
        combo->Properties().SetDropDownSizeable(true);
        combo->Properties().SetPopupDirection(pdHorizontal);
        combo->Properties().SetPopupVertAlignment(align);
        OpenByF4();
        TcxCustomEditPopupWindow* popup = combo->PopupWindow();
        ASSERT_EQ(popup->GripCorner(), align == pavTop ? epgcBottomRight : epgcTopRight);
        TcxComboBoxListBox* list = combo->ListBox();
        const int rowHeight = list->RowHeight(0);
        const int top = popup->Top(), bottom = popup->Top() + popup->Height();
        const int reach = work.Height() + 500;
        ASSERT_NO_FATAL_FAILURE(DragGrip({0, align == pavTop ? reach : -reach}));
        EXPECT_EQ(list->Height() % rowHeight, 0) << list->Height();
        if (align == pavTop) {
            EXPECT_EQ(popup->Top(), top);
            EXPECT_LE(popup->Top() + popup->Height(), work.Bottom);
            EXPECT_LT(work.Bottom - (popup->Top() + popup->Height()), rowHeight) << "as many rows as fit";
        } else {
            EXPECT_EQ(popup->Top() + popup->Height(), bottom);
            EXPECT_GE(popup->Top(), work.Top);
            EXPECT_LT(popup->Top() - work.Top, rowHeight) << "as many rows as fit";
        }
        combo->ClosePopup(pcrCancel);
    }
    // An in-place combo box of the items, as a host's cell: the host must keep the edit data it is
    // handed declared before it, so that they outlive the editor.
    std::unique_ptr<TcxComboBox> InPlaceCell() const
    {
        auto cell = Create<TcxComboBox>(form.get(), true);
        cell->SetBounds(10, 60, 150, 21);
        cell->Properties().SetItems(kComboItems);
        return cell;
    }
    // The host activates `cell` with the edit data it keeps in `held`, and its line takes the focus.
    static void ActivateFocused(TcxComboBox& cell, TcxCustomEditData*& data, std::unique_ptr<TcxCustomEditData>& held)
    {
        cell.ActivateInplace(data);
        if (held.get() != data) held.reset(data);
        dropdowntest::DropDownLine(cell)->setFocus();
        QApplication::processEvents();
    }
    // As ActivateFocused, and F4 opens the popup: its size.
    static TSize ActivateAndOpen(TcxComboBox& cell, TcxCustomEditData*& data, std::unique_ptr<TcxCustomEditData>& held)
    {
        ActivateFocused(cell, data, held);
        dropdowntest::OpenDropDownByF4(cell);
        return {cell.PopupWindow()->Width(), cell.PopupWindow()->Height()};
    }
    std::string ClosingLog(int reason) const
    {
        return testsupport::JoinedLog({"closing", "closed", "finalized", "reason " + std::to_string(reason), "closeup"});
    }

    EditUnits units;
    std::unique_ptr<TForm> form;
    LoggingComboBox* combo = nullptr;
    TcxTextEdit* other = nullptr;
    std::vector<std::string> log;
};

TEST_F(ComboBoxCycleTest, OpensByF4AltDownAndItsButtonWithTheNoticesInOrder)
{
    const std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"F4", [this] { QTest::keyClick(Line(), Qt::Key_F4); }},
        {"Alt+Down", [this] { QTest::keyClick(Line(), Qt::Key_Down, Qt::AltModifier); }},
        {"button", [this] { QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter()); }},
    };
    for (const auto& [name, open] : ways) {
        log.clear();
        open();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); })) << name;
        EXPECT_EQ(Log(), testsupport::JoinedLog({"init", "showing", "shown", "popup"})) << name;
        EXPECT_TRUE(combo->PopupPrepared()) << name;
        EXPECT_TRUE(combo->ListBox()->isVisible()) << name;
        combo->ClosePopup(pcrCancel);
        EXPECT_FALSE(combo->IsPopupOpen()) << name;
        EXPECT_FALSE(combo->PopupPrepared()) << name;
    }
}

// Alt+F4 belongs to the window: it neither opens a closed list nor closes an open one.
TEST_F(ComboBoxCycleTest, AltF4IsLeftToTheWindow)
{
    QTest::keyClick(Line(), Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(std::count(log.begin(), log.end(), "init"), 0);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(Log(), "");
}

TEST_F(ComboBoxCycleTest, EachWayOfClosingGivesItsReasonAfterTheNotices)
{
    // The click goes to the widget under the pointer: the other editor's line.
    QWidget* otherLine = other->InnerLineEdit()->LineEdit();
    const std::vector<std::tuple<std::string, int, std::function<void()>>> ways = {
        {"Enter", pcrAccept, [this] { QTest::keyClick(Line(), Qt::Key_Return); }},
        {"Escape", pcrCancel, [this] { QTest::keyClick(Line(), Qt::Key_Escape); }},
        {"F4 again", pcrToggle, [this] { QTest::keyClick(Line(), Qt::Key_F4); }},
        {"Alt+Up", pcrToggle, [this] { QTest::keyClick(Line(), Qt::Key_Up, Qt::AltModifier); }},
        {"a click outside", pcrUnknown, [otherLine] { QTest::mouseClick(otherLine, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"the button again", pcrUnknown, [this] { QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter()); }},
    };
    for (const auto& [name, reason, close] : ways) {
        Line()->setFocus();
        OpenByF4();
        close();
        QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen()) << name;
        EXPECT_EQ(Log(), ClosingLog(reason)) << name;
        EXPECT_EQ(combo->CloseReason(), reason) << name;
    }
}

// A click beside the editor closes the list and goes on to where it was aimed, also for a fixed
// list, whose clicks on the editor itself are used up: here a button that takes no focus.
TEST_F(ComboBoxCycleTest, AClickBesideTheEditorClosesTheListAndReachesItsTarget)
{
    auto* button = new QPushButton(QStringLiteral("Pump"), form.get());
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(250, 10, 60, 24);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    for (const TcxEditDropDownListStyle style : {lsEditList, lsFixedList}) {
        SCOPED_TRACE(int(style));
        combo->Properties().SetDropDownListStyle(style);
        clicks = 0;
        Line()->setFocus();
        OpenByF4();
        QTest::mouseClick(button, Qt::LeftButton);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_EQ(clicks, 1);
    }
}

// The press on the button that closes the popup is used up: the popup stays closed.
TEST_F(ComboBoxCycleTest, TheButtonClosesAnOpenPopupWithoutOpeningItAgain)
{
    OpenByF4();
    QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(std::count(log.begin(), log.end(), "init"), 0);
    // The next press opens it again.
    QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
}

// A double click on the drop-down button of an open list closes it, as a click does, and the
// second press of the double click does not open it again.
TEST_F(ComboBoxCycleTest, ADoubleClickOnTheButtonOfAnOpenListClosesIt)
{
    OpenByF4();
    QMouseEvent press(QEvent::MouseButtonDblClick, ButtonCenter(), combo->mapToGlobal(QPointF(ButtonCenter())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(combo, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, ButtonCenter(), combo->mapToGlobal(QPointF(ButtonCenter())),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(combo, &release);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(std::count(log.begin(), log.end(), "init"), 0);
}

// A hidden combo box asked to open its list by the program opens nothing and tells nothing.
TEST_F(ComboBoxCycleTest, AHiddenComboBoxOpensNoList)
{
    combo->Hide();
    log.clear();
    combo->SetDroppedDown(true);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(Log(), "");
}

TEST_F(ComboBoxCycleTest, HidingTheOwnerFormClosesThePopup)
{
    OpenByF4();
    form->Hide();
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(Log(), ClosingLog(pcrUnknown));
}

TEST_F(ComboBoxCycleTest, AnotherFormTakingTheActivationClosesThePopup)
{
    OpenByF4();
    TForm another;
    ASSERT_TRUE(ActivateAnotherForm(another));
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(Log(), ClosingLog(pcrUnknown));
}

// The focus moving to another control of the form closes the list first: the editor's exit is
// told after the popup's closing notices, with the list closed.
TEST_F(ComboBoxCycleTest, TheFocusMovingOnClosesTheListBeforeTheExitIsTold)
{
    bool openOnExit = true;
    combo->OnExit = [&](TObject*) {
        log.push_back("exit");
        openOnExit = combo->IsPopupOpen();
    };
    OpenByF4();
    other->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return !combo->IsPopupOpen() && std::count(log.begin(), log.end(), "exit") == 1; }));
    EXPECT_FALSE(openOnExit);
    EXPECT_EQ(Log(), testsupport::JoinedLog({ClosingLog(pcrUnknown), "exit"}));
}

TEST_F(ComboBoxCycleTest, EnterTakesTheListsRowAndEscapeLeavesTheText)
{
    combo->Properties().SetItems(kComboItems);
    combo->SetItemIndex(0);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "alpha");  // only the list moved
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->Text(), "alpha");
    OpenByF4();
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 0);
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->Text(), "beta");
}

// With ImmediateUpdateText the text follows each row the keys move to in the open list, and
// Escape then leaves the text where the keys took it.
TEST_F(ComboBoxCycleTest, ImmediateUpdateTextMakesTheTextFollowTheOpenList)
{
    combo->Properties().SetImmediateUpdateText(true);
    combo->SetItemIndex(0);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "beta");
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "gamma");
    EXPECT_EQ(combo->ItemIndex(), 2);
    QTest::keyClick(Line(), Qt::Key_PageDown);
    EXPECT_EQ(combo->Text(), kComboItems.at(2 + 8 - 1));
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->Text(), kComboItems.at(2 + 8 - 1));
}

// Items that differ only in their letter case are rows of their own: the open list stays on the
// one stepped to as the text follows it.
TEST_F(ComboBoxCycleTest, TheOpenListKeepsItsRowAmongItemsThatDifferInCaseOnly)
{
    combo->Properties().SetItems({"alpha", "beta", "BETA", "gamma"});
    combo->Properties().SetImmediateUpdateText(true);
    combo->SetItemIndex(0);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "BETA");
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 2);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(combo->ItemIndex(), 2);
}

// The cycle is closed, opening while the request waits on the event loop, open once shown,
// closing while its close notices run, and closed again.
TEST_F(ComboBoxCycleTest, TheCycleGoesThroughItsNamedStates)
{
    using S = TcxPopupCycleState;
    std::vector<S> seen;
    auto& p = combo->Properties();
    p.OnPopup = [&](TObject*) { seen.push_back(combo->PopupCycleState()); };
    p.OnPopupFinalized = [&](TObject*) { seen.push_back(combo->PopupCycleState()); };
    EXPECT_EQ(combo->PopupCycleState(), S::pcsClosed);
    QTest::keyClick(Line(), Qt::Key_F4);
    EXPECT_EQ(combo->PopupCycleState(), S::pcsOpening);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
    EXPECT_EQ(combo->PopupCycleState(), S::pcsOpen);
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(combo->PopupCycleState(), S::pcsClosed);
    EXPECT_EQ(seen, (std::vector<S>{S::pcsOpen, S::pcsClosed}));
    // An opening asked for while one waits is not repeated.
    seen.clear();
    QTest::keyClick(Line(), Qt::Key_F4);
    combo->ChangeDroppedDown(true);
    EXPECT_EQ(combo->PopupCycleState(), S::pcsOpening);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(seen, std::vector<S>{S::pcsOpen});
    combo->ClosePopup(pcrCancel);
    EXPECT_EQ(combo->PopupCycleState(), S::pcsClosed);
}

// Every way of closing leaves on the screen the editor as it now is (the chosen text or the old
// one, the focus, the button no longer pressed); where the focus stays, after one calculation,
// a painting of the editor only where closing changed its looks (the button kept pressed while
// the list was open) and of its line only for a new text.
TEST_F(ComboBoxCycleTest, ClosingLeavesTheEditorShownAsItIsWithOneCalculationAndOnlyChangesPainted)
{
    QApplication::setCursorFlashTime(0);  // a steady caret: two pictures of the same state match
    const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
    QWidget* otherLine = other->InnerLineEdit()->LineEdit();
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    const auto clickRow = [this](int index) {
        const TRect row = combo->ListBox()->ItemRect(index);
        QTest::mouseClick(combo->ListBox()->View()->viewport(), Qt::LeftButton, {},
                          QPoint((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2));
    };
    struct Road {
        std::string name;
        std::function<void()> close;
        QString text;
        bool keepsFocus;
        bool counted;  // a click on the editor's button recalculates its pressed and hot looks
        int linePaints = 0;  // the line edit repaints for a new text, never for the key's release
    };
    const std::vector<Road> roads = {
        {"Enter", [this] { QTest::keyClick(Line(), Qt::Key_Return); }, "gamma", true, true, 1},
        {"a click on an item", [&] { clickRow(2); }, "gamma", true, true, 1},
        {"Escape", [this] { QTest::keyClick(Line(), Qt::Key_Escape); }, "alpha", true, true, 0},
        {"Alt+Up", [this] { QTest::keyClick(Line(), Qt::Key_Up, Qt::AltModifier); }, "gamma", true, true, 1},
        {"F4", [this] { QTest::keyClick(Line(), Qt::Key_F4); }, "gamma", true, true, 1},
        {"the button",
         [this] {
             QTest::mouseMove(combo, ButtonCenter());
             QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter());
         },
         "alpha", true, false},
        {"focus loss", [otherLine] { QTest::mouseClick(otherLine, Qt::LeftButton, {}, QPoint(5, 5)); }, "alpha", false,
         false},
    };
    PaintCounter line(Line());
    // Each road twice: the second time with the button kept pressed while the list is open.
    for (std::size_t pass = 0; pass < 2 * roads.size(); ++pass) {
        const Road& road = roads[pass % roads.size()];
        const bool keepPressed = pass >= roads.size();
        combo->Properties().SetKeepDropDownButtonPressed(keepPressed);
        const std::string name = road.name + (keepPressed ? ", the button kept pressed" : "");
        // The pointer starts away from the editor, wherever the road before (or the test before)
        // left it, and the editor has seen it go: over the editor, or leaving it while a road is
        // counted, the hot look is calculated once more.
        TMouse::SetCursorPos(form->ClientToScreen({300, 220}));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !combo->TracksMouse(); })) << name;
        combo->SetItemIndex(0);
        otherLine->setFocus();
        Line()->setFocus();
        OpenByF4();
        QTest::keyClick(Line(), Qt::Key_Down);
        QTest::keyClick(Line(), Qt::Key_Down);
        settle();
        ASSERT_EQ(combo->EditViewInfo().Button(0).State == ebsPressed, keepPressed) << name;
        combo->calculations = combo->paints = line.paints = 0;
        road.close();
        settle();
        ASSERT_FALSE(combo->IsPopupOpen()) << name;
        EXPECT_EQ(combo->Text(), road.text) << name;
        EXPECT_EQ(Line()->hasFocus(), road.keepsFocus) << name;
        EXPECT_EQ(otherLine->hasFocus(), !road.keepsFocus) << name;
        EXPECT_EQ(bool(combo->EditViewInfo().ContainerState & csfFocused), road.keepsFocus) << name;
        EXPECT_NE(combo->EditViewInfo().Button(0).State, ebsPressed) << name;
        if (road.counted) {
            EXPECT_EQ(combo->calculations, 1) << name;
            EXPECT_EQ(combo->paints, keepPressed ? 1 : 0) << name;
            EXPECT_EQ(line.paints, road.linePaints) << name;
        }
        // Painted afresh from a new calculation, the editor looks as it did.
        const QImage shown = ShownOnScreen(*combo);
        combo->RefreshViewInfoAtCursor();
        combo->Repaint();
        Line()->repaint();
        settle();
        EXPECT_EQ(ShownOnScreen(*combo), shown) << name;
    }
}

// A closing that changes the looks (the button kept pressed while the list was open goes back to
// normal, the text the view paints becomes the chosen row's) shows the editor as a host painting
// the same value shows it, in the button and in the text; only the editor's area is painted.
TEST_F(ComboBoxCycleTest, AClosingThatChangesTheLooksShowsTheEditorAsAHostPaintsIt)
{
    QApplication::setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    auto& p = combo->Properties();
    p.SetKeepDropDownButtonPressed(true);
    p.SetDropDownListStyle(lsFixedList);  // the view paints the text, as in a host's cell
    TMouse::SetCursorPos(form->ClientToScreen({300, 220}));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !combo->TracksMouse(); }));
    combo->SetItemIndex(0);
    OpenByF4();
    settle();
    ASSERT_EQ(combo->EditViewInfo().Button(0).State, ebsPressed);
    const QImage open = ShownOnScreen(*combo);
    QTest::keyClick(Line(), Qt::Key_Down);
    PaintCounter formPaints(form.get());
    QTest::keyClick(Line(), Qt::Key_Return);
    settle();
    ASSERT_FALSE(combo->IsPopupOpen());
    ASSERT_EQ(combo->Text(), "beta");
    const QImage shown = ShownOnScreen(*combo);

    // A host paints the editor's properties with the new value into a cell of the editor's size,
    // focused and with the text selected as the editor shows it.
    QImage hosted(combo->Width(), combo->Height(), QImage::Format_RGB32);
    hosted.fill(shown.pixel(0, 0));
    TCanvas canvas(&hosted);
    TcxCanvas cx(&canvas);
    std::unique_ptr<TcxCustomEditViewData> data = p.CreateViewData(&combo->EditStyle(), false);
    auto& textData = static_cast<TcxCustomTextEditViewData&>(*data);
    textData.Focused = true;
    textData.SelStart = combo->SelStart();
    textData.SelLength = combo->SelLength();
    std::unique_ptr<TObject> made = p.ClassType()->ViewInfoClass()->Create();
    std::unique_ptr<TcxCustomEditViewInfo> info(static_cast<TcxCustomEditViewInfo*>(made.release()));
    data->PrepareViewInfoValue(Variant(QStringLiteral("beta")), *info);
    data->Calculate(cx, {0, 0, combo->Width(), combo->Height()}, {-1, -1}, 0, 0, *info, false);
    info->PaintTo(cx);

    const auto part = [](const QImage& image, const TRect& r) {
        return image.copy(r.Left, r.Top, r.Width(), r.Height());
    };
    const TRect button = combo->EditViewInfo().Button(0).Bounds;
    EXPECT_EQ(part(shown, button), part(hosted, button));
    EXPECT_NE(part(shown, button), part(open, button));
    const TRect text = static_cast<const TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).TextRect;
    ASSERT_FALSE(text.IsEmpty());
    // The caret the line edit draws over the text is the live editor's own.
    const QRect caret =
        Line()->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(Line()->mapTo(combo, QPoint()));
    const auto withoutCaret = [&](QImage image) {
        for (int y = caret.top(); y <= caret.bottom(); ++y)
            for (int x = caret.left(); x <= caret.right(); ++x)
                if (image.rect().contains(x, y)) image.setPixel(x, y, hosted.pixel(x, y));
        return image;
    };
    EXPECT_EQ(part(withoutCaret(shown), text), part(hosted, text));
    EXPECT_NE(part(shown, text), part(open, text));
    EXPECT_GE(formPaints.paints, 1);
}

// The release of a key that opened or closed the list is the editor's: its handlers hear it, the
// line edit does not (it would only repaint); the next key's release goes on as before.
TEST_F(ComboBoxCycleTest, TheReleaseOfAListKeyReachesTheEditorsHandlersOnly)
{
    std::vector<std::uint16_t> released;
    combo->OnKeyUp = [&](TObject*, std::uint16_t& key, TShiftState) { released.push_back(key); };
    PaintCounter line(Line());
    for (const int key : {Qt::Key_F4, Qt::Key_Escape}) {
        OpenByF4();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ASSERT_TRUE(combo->IsPopupOpen());
        line.paints = 0;
        QTest::keyClick(Line(), Qt::Key(key));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(line.paints, 0) << key;
    }
    EXPECT_FALSE(combo->IsPopupOpen());
    const std::uint16_t f4 = platform::VK_F1 + 3;
    EXPECT_EQ(released, (std::vector<std::uint16_t>{f4, f4, f4, platform::VK_ESCAPE}));
    line.paints = 0;
    QTest::keyClick(Line(), Qt::Key_End);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_GE(line.paints, 1);
}

// Enter or Escape that closes the list is used up there: the host's key handlers, its character
// handler and the spell checker's key slot do not hear it, so a grid does not also commit or
// cancel its row. With the list closed Escape reaches them.
TEST_F(ComboBoxCycleTest, EnterOrEscapeThatClosesTheListGoesNoFurther)
{
    RecordingKeyHook hook;
    SetSpellCheckerKeyHook(&hook);
    const auto unhooked = qScopeGuard([] { SetSpellCheckerKeyHook(nullptr); });
    std::vector<std::uint16_t> handedBack;
    std::vector<char16_t> typed;
    combo->OnAfterKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { handedBack.push_back(key); };
    combo->OnKeyPress = [&](TObject*, QChar& key) { typed.push_back(key.unicode()); };
    const auto unhandled = qScopeGuard([this] {
        combo->OnAfterKeyDown = nullptr;
        combo->OnKeyPress = nullptr;
    });
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(handedBack, std::vector<std::uint16_t>{platform::VK_ESCAPE});
    EXPECT_EQ(typed, std::vector<char16_t>{0x1B});
    EXPECT_EQ(hook.notices, (std::vector<std::string>{"down " + std::to_string(platform::VK_ESCAPE),
                                                      "up " + std::to_string(platform::VK_ESCAPE)}));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        OpenOnTheFirstItemAndStepDown();
        handedBack.clear();
        typed.clear();
        hook.notices.clear();
        QTest::keyClick(Line(), key);
        QApplication::processEvents();
        ASSERT_FALSE(combo->IsPopupOpen()) << key;
        EXPECT_EQ(combo->Text(), key == Qt::Key_Return ? "beta" : "alpha") << key;
        EXPECT_EQ(handedBack, std::vector<std::uint16_t>{}) << key;
        EXPECT_EQ(typed, std::vector<char16_t>{}) << key;
        EXPECT_EQ(hook.notices, std::vector<std::string>{}) << key;
    }
}

// Only the list key's own release is withheld: a key pressed before it and released while the
// list is open is released as usual, and the spell checker's key slot hears it.
TEST_F(ComboBoxCycleTest, AnEarlierKeysReleaseIsNotWithheldWithTheListKeys)
{
    RecordingKeyHook hook;
    SetSpellCheckerKeyHook(&hook);
    const auto unhooked = qScopeGuard([] { SetSpellCheckerKeyHook(nullptr); });
    combo->Properties().SetImmediateDropDown(false);
    QTest::keyPress(Line(), Qt::Key_Shift);
    QTest::keyPress(Line(), Qt::Key_F4);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
    hook.notices.clear();
    QTest::keyRelease(Line(), Qt::Key_Shift);
    QTest::keyRelease(Line(), Qt::Key_F4);
    EXPECT_EQ(hook.notices, std::vector<std::string>{"up " + std::to_string(platform::VK_SHIFT)})
        << "the Shift release told, the F4 release withheld";
}

// The list drops without taking the activation: the form stays active with the line focused, as
// on a desktop, also where the window system activates every window it shows (offscreen).
TEST_F(ComboBoxCycleTest, TheOpenListLeavesTheFormActiveAndTheLineFocused)
{
    OpenByF4();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(QApplication::activeWindow(), form.get());
    EXPECT_TRUE(Line()->hasFocus());
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(QApplication::activeWindow(), form.get());
}

// Where the window system gives the shown list the activation for a moment (offscreen), the line
// is told of no focus move and does not repaint for one; when another window takes the activation
// it hears that it lost the focus, once.
TEST_F(ComboBoxCycleTest, TheLineHearsOfNoFocusMoveWhileTheListOpensButOfItsLossLater)
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    dropdowntest::FocusEventCounter focus(Line());
    PaintCounter line(Line());
    OpenByF4();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(combo->IsPopupOpen());
    EXPECT_TRUE(Line()->hasFocus());
    EXPECT_EQ(focus.outs, 0);
    EXPECT_EQ(focus.ins, 0);
    EXPECT_EQ(line.paints, 0);
    TForm another;
    ASSERT_TRUE(ActivateAnotherForm(another));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_FALSE(Line()->hasFocus());
    EXPECT_EQ(focus.outs, 1);
    EXPECT_EQ(focus.ins, 0);
}

// A list dropped from a host's own window, no form of the library, has no form to hand the
// activation back to when the window system gives it the activation (offscreen does): the editor
// keeps its focused look meanwhile. A click into another control of that window closes the list
// and sends the focus straight there once the window is active again, past the editor's own
// widgets: the editor hears of it all the same and looks focused no more.
TEST(ComboBoxInAHostWindow, AClickIntoAnotherControlWhileTheListHasTheActivationLeavesTheEditor)
{
    QWidget host;
    host.setGeometry(100, 100, 320, 240);
    auto* combo = CreateHeld<TcxComboBox>(&host);
    combo->SetBounds(10, 10, 150, 21);
    combo->Properties().SetItems(kComboItems);
    auto* other = CreateHeld<TcxTextEdit>(&host);
    other->SetBounds(10, 150, 100, 21);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QLineEdit* line = dropdowntest::DropDownLine(*combo);
    line->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([line] { return line->hasFocus(); }));
    dropdowntest::OpenDropDownByF4(*combo);
    ASSERT_TRUE(testsupport::WaitUntil([combo] { return QApplication::activeWindow() == combo->PopupWindow(); }));
    EXPECT_TRUE(combo->EditFocused());
    QLineEdit* otherLine = other->InnerLineEdit()->LineEdit();
    QTest::mouseClick(otherLine, Qt::LeftButton, {}, QPoint(5, 5));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_TRUE(testsupport::WaitUntil([otherLine] { return otherLine->hasFocus(); }));
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_FALSE(combo->EditFocused());
    EXPECT_FALSE(combo->EditViewInfo().ContainerState & csfFocused);
}

// With PostPopupValueOnTab, Tab in an open list takes its row and closes the popup for Tab; with
// ImmediatePost the row is the value at once, else when the Tab has taken the focus on (to the
// next control, or with Shift to the one before).
TEST_F(ComboBoxCycleTest, TabInAnOpenListTakesItsRowWhenAskedTo)
{
    auto* last = CreateHeld<TcxTextEdit>(form.get());
    last->SetBounds(120, 150, 100, 21);
    combo->Properties().SetPostPopupValueOnTab(true);
    QString valueAtClose;
    combo->Properties().OnCloseUp = [&](TObject*) {
        log.push_back("closeup");
        valueAtClose = combo->EditValue().ToString();
    };
    const struct {
        bool immediate;
        bool back;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "immediate " << c.immediate << " back " << c.back);
        combo->Properties().SetImmediatePost(c.immediate);
        ASSERT_NO_FATAL_FAILURE(OpenOnTheFirstItemAndStepDown());
        QTest::keyClick(Line(), Qt::Key_Tab, c.back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_EQ(Log(), ClosingLog(pcrTab));
        EXPECT_EQ(combo->Text(), "beta");
        EXPECT_EQ(valueAtClose, c.immediate ? "beta" : "alpha");
        EXPECT_TRUE((c.back ? last : other)->InnerLineEdit()->LineEdit()->hasFocus());
        EXPECT_EQ(combo->EditValue().ToString(), "beta");
    }
}

// Without PostPopupValueOnTab, Tab leaves an open list without taking its row.
TEST_F(ComboBoxCycleTest, TabInAnOpenListLeavesItsRowUnlessAskedTo)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnTheFirstItemAndStepDown());
    QTest::keyClick(Line(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    EXPECT_NE(combo->CloseReason(), pcrTab);
    EXPECT_EQ(combo->Text(), "alpha");
    EXPECT_EQ(combo->EditValue().ToString(), "alpha");
    EXPECT_TRUE(other->InnerLineEdit()->LineEdit()->hasFocus());
}

// A cancelled popup leaves the keys to move on from the editor's item, not from the row the list
// was left on.
TEST_F(ComboBoxCycleTest, AfterACancelledPopupTheKeysMoveOnFromTheEditorsItem)
{
    combo->SetItemIndex(1);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Down);
    ASSERT_EQ(combo->ListBox()->ItemIndex(), 3);
    QTest::keyClick(Line(), Qt::Key_Escape);
    ASSERT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->LookupData()->ListItemIndex(), 1);
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "gamma");
}

// The lookup data hear of each cycle once it is readied (after OnInitPopup, also when nothing is
// shown), of its end, and of the editor going before any of it is gone.
TEST_F(ComboBoxCycleTest, TheLookupDataHearOfTheCycleAndOfTheEditorGoing)
{
    auto* spy = CreateHeld<dropdowntest::NoticeLoggingEdit<TcxComboBox>>(form.get());
    spy->SetBounds(10, 60, 150, 21);
    spy->Properties().SetItems(kComboItems);
    spy->Properties().OnInitPopup = [&](TObject*) { spy->notices->push_back("init"); };
    const auto notices = spy->notices;
    spy->Show();
    dropdowntest::DropDownLine(*spy)->setFocus();
    QApplication::processEvents();
    dropdowntest::OpenDropDownByF4(*spy);
    EXPECT_EQ(testsupport::JoinedLog(*notices), testsupport::JoinedLog({"init", "initialized"}));
    QTest::keyClick(dropdowntest::DropDownLine(*spy), Qt::Key_Escape);
    EXPECT_EQ(testsupport::JoinedLog(*notices), testsupport::JoinedLog({"init", "initialized", "list synced"}));

    notices->clear();
    spy->Properties().SetItems({});
    spy->DropDown();
    EXPECT_EQ(testsupport::JoinedLog(*notices), testsupport::JoinedLog({"init", "initialized", "list synced"}))
        << "a popup with nothing to show is readied and finalized";

    notices->clear();
    QPointer<TcxComboBoxListBox> list = spy->ListBox();
    delete spy;
    EXPECT_EQ(testsupport::JoinedLog(*notices), "detached");
    EXPECT_FALSE(list);
}

// The toggle keys close with the toggle reason and apply the list's row, as Enter does.
TEST_F(ComboBoxCycleTest, AltDownOnAnOpenListAppliesItsRow)
{
    combo->SetItemIndex(4);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_Up);
    QTest::keyClick(Line(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->CloseReason(), pcrToggle);
    EXPECT_EQ(combo->Text(), kComboItems[3]);
}

// An item chosen from code is the value, focused or not.
TEST_F(ComboBoxCycleTest, AnItemIndexSetFromCodeIsTheValue)
{
    for (bool focused : {true, false}) {
        if (!focused) other->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
        const int index = focused ? 2 : 5;
        combo->SetItemIndex(index);
        EXPECT_EQ(combo->EditValue().ToString(), kComboItems[index]) << focused;
        QApplication::processEvents();
        EXPECT_EQ(combo->Text(), kComboItems[index]) << focused;
    }
}

// New items decide what a list-style combo shows: its item, wherever it went, stays; a text that
// is no item any more goes, and so does the value, whether the editor has the focus or not.
TEST_F(ComboBoxCycleTest, NewItemsKeepTheShownItemOrDropTheText)
{
    combo->Properties().SetDropDownListStyle(lsFixedList);
    for (bool focused : {true, false}) {
        if (!focused) other->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
        combo->Properties().SetItems(kComboItems);
        combo->SetItemIndex(4);
        const QString item = kComboItems[4];
        combo->Properties().SetItems({"first", item, "last"});
        EXPECT_EQ(combo->Text(), item) << focused;
        EXPECT_EQ(combo->EditValue().ToString(), item) << focused;
        combo->Properties().SetItems({"first", "last"});
        EXPECT_EQ(combo->Text(), QString()) << focused;
        EXPECT_TRUE(combo->EditValue().IsNull() || combo->EditValue().ToString().isEmpty()) << focused;
    }
}

// An item the user typed and took with Enter is checked again when the items change: while the
// editor still has the focus, a text that is no item any more goes, and leaving keeps no value.
TEST_F(ComboBoxCycleTest, NewItemsDropATypedItemThatIsNoItemAnyMore)
{
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Line(), QStringLiteral("bet"));
    QApplication::processEvents();
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_EQ(combo->Text().toStdString(), "beta");
    combo->Properties().SetItems({"first", "beta", "last"});
    EXPECT_EQ(combo->Text().toStdString(), "beta");
    combo->Properties().SetItems({"first", "last"});
    EXPECT_EQ(combo->Text().toStdString(), "");
    QTest::keyClick(Line(), Qt::Key_Tab);
    EXPECT_TRUE(combo->EditValue().IsNull() || combo->EditValue().ToString().isEmpty());
}

// A letter that makes the text no item's in an edit list is dropped: the item found stays, its
// completion still selected, and so does the current item that Enter takes.
TEST_F(ComboBoxCycleTest, ALetterOfNoItemInAnEditListLeavesTheItemFound)
{
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Line(), QStringLiteral("bet"));
    ASSERT_EQ(combo->Text().toStdString(), "beta");
    const int found = combo->ItemIndex();
    QTest::keyClick(Line(), Qt::Key_Q);
    EXPECT_EQ(combo->Text().toStdString(), "beta");
    EXPECT_EQ(Line()->selectedText().toStdString(), "a");
    EXPECT_EQ(combo->ItemIndex(), found);
    EXPECT_EQ(combo->LookupData()->CurrentKey(), found);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(combo->EditValue().ToString().toStdString(), "beta");
}

// A letter typed with the caret inside the text, nothing selected, searches the text as it would
// read with the letter in: the item after the caret counts, not only what stands before it.
TEST_F(ComboBoxCycleTest, ALetterTypedInsideTheTextSearchesTheWholeTextItMakes)
{
    const struct {
        const char* name;
        TcxEditDropDownListStyle style;
        QStringList items;
        const char* typedFirst;
        int rightsAfterHome;
        Qt::Key key;
        const char* shown;
        int item;
    } cases[] = {
        {"edit list, caret inside", lsEditFixedList, {"Pump 1", "Pump 12", "Pump 2"}, "Pump 2", 5, Qt::Key_1,
         "Pump 12", 1},
        {"edit list, caret at the start", lsEditFixedList, {"1", "12", "2"}, "2", 0, Qt::Key_1, "12", 1},
        {"search standing after Home", lsEditList, {"1", "12", "2"}, "2", 0, Qt::Key_1, "12", 1},
    };
    combo->Properties().SetImmediateDropDown(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combo->Properties().SetDropDownListStyle(c.style);
        combo->Properties().SetItems(c.items);
        combo->SetItemIndex(-1);
        Line()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Line(), QString::fromLatin1(c.typedFirst));
        ASSERT_EQ(combo->Text().toStdString(), c.typedFirst);
        QTest::keyClick(Line(), Qt::Key_Home);
        for (int i = 0; i < c.rightsAfterHome; ++i) QTest::keyClick(Line(), Qt::Key_Right);
        ASSERT_FALSE(Line()->hasSelectedText());
        QTest::keyClick(Line(), c.key);
        QApplication::processEvents();
        EXPECT_EQ(Line()->text().toStdString(), c.shown);
        EXPECT_EQ(combo->Text().toStdString(), c.shown);
        EXPECT_EQ(combo->ItemIndex(), c.item);
        QTest::keyClick(Line(), Qt::Key_Return);
        EXPECT_EQ(combo->EditValue().ToString().toStdString(), c.shown);
    }
}

// Backspace in an edit list whose editing is refused takes nothing back: the item stays shown as
// it was.
TEST_F(ComboBoxCycleTest, ABackspaceRefusedInAnEditListChangesNothing)
{
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    combo->SetItemIndex(1);
    const std::string shown = combo->Text().toStdString();
    int asks = 0;
    combo->OnEditing = [&asks](TObject*, bool& canEdit) {
        ++asks;
        canEdit = false;
    };
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_GE(asks, 1);
    EXPECT_EQ(Line()->text().toStdString(), shown);
    EXPECT_FALSE(Line()->hasSelectedText());
    EXPECT_EQ(Line()->cursorPosition(), int(shown.size()));
    EXPECT_FALSE(combo->ModifiedAfterEnter());
    combo->OnEditing = nullptr;
}

// Typing in an edit list that completes to an item shows the completion, its found part marked, on
// the screen at once, with the cursor hidden (the view paints the text) or shown.
TEST_F(ComboBoxCycleTest, ACompletedItemIsShownOnTheScreenAtOnce)
{
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    combo->Properties().SetItems(kComboItems);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        combo->Properties().SetHideCursor(hidden);
        combo->SetItemIndex(-1);
        Line()->setFocus();
        QApplication::processEvents();
        const struct {
            const char* typed;
            const char* shown;
        } steps[] = {{"g", "gamma"}, {"a", "gamma"}, {"x", "gamma"}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.typed);
            QTest::keyClicks(Line(), QString::fromLatin1(step.typed));
            for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
            EXPECT_EQ(combo->Text().toStdString(), step.shown);
            EXPECT_EQ(ShownOnScreen(*combo), combo->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }
}

// An edit list takes an item in any letter case: a whole item pasted and taken with Enter, and kept
// when the items come back in another case. A text of no item is refused.
TEST_F(ComboBoxCycleTest, AnEditListMatchesItsItemsInAnyLetterCase)
{
    const struct {
        const char* pasted;
        const char* afterPaste;
        const char* items;  // the "beta" item as the new items spell it
        const char* afterItems;
    } cases[] = {
        {"BETA", "BETA", "BeTa", "BETA"},
        {"beta", "beta", "BETA", "beta"},
        {"bet", "gamma", "BETA", "gamma"},
    };
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    for (const auto& c : cases) {
        combo->Properties().SetItems(kComboItems);
        combo->SetItemIndex(2);
        Line()->setFocus();
        QApplication::processEvents();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(combo->Text().toStdString(), c.afterPaste) << c.pasted;
        QTest::keyClick(Line(), Qt::Key_Return);
        EXPECT_EQ(combo->EditValue().ToString().toStdString(), c.afterPaste) << c.pasted;
        QStringList items = kComboItems;
        items[1] = QString::fromLatin1(c.items);
        combo->Properties().SetItems(items);
        EXPECT_EQ(combo->Text().toStdString(), c.afterItems) << c.pasted;
    }
}

// The combo box is a mask edit: what is typed follows its mask, and the list still opens.
TEST_F(ComboBoxCycleTest, TypingFollowsTheEditMask)
{
    combo->Properties().SetImmediateDropDown(false);
    combo->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
    combo->Properties().SetEditMask(QStringLiteral("00-00;0;_"));
    QTest::keyClick(Line(), Qt::Key_Home);
    QTest::keyClicks(Line(), "1a234");
    EXPECT_EQ(combo->CurrentValueText(), "1234");
    EXPECT_EQ(Line()->text(), "12-34");
    // The program's value shows through the mask though the list is fixed and it is none of the items.
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->SetEditValue(platform::Variant(QStringLiteral("5678")));
    EXPECT_EQ(Line()->text(), "56-78");
    OpenByF4();
    EXPECT_TRUE(combo->IsPopupOpen());
}

// A regular expression lets a typed letter through to the line edit; in a list style the text it
// would make must still be an item, while a free text takes it.
TEST_F(ComboBoxCycleTest, ARegularExpressionMaskTypesNoTextOfNoItemIntoAList)
{
    const struct {
        TcxEditDropDownListStyle style;
        Qt::Key first;  // Ctrl+A: over the whole item; End: after it
        const char* typed;
        const char* text;
    } cases[] = {
        {lsEditFixedList, Qt::Key_A, "qz", "beta"}, {lsEditFixedList, Qt::Key_End, "s", "beta"},
        {lsFixedList, Qt::Key_A, "qz", "beta"},     {lsFixedList, Qt::Key_End, "s", "beta"},
        {lsEditList, Qt::Key_A, "qz", "qz"},        {lsEditList, Qt::Key_End, "s", "betas"},
    };
    combo->Properties().SetImmediateDropDown(false);
    combo->Properties().SetMaskKind(TcxEditMaskKind::emkRegExpr);
    combo->Properties().SetEditMask(QStringLiteral("[a-z]*"));
    for (const auto& c : cases) {
        const std::string label = std::to_string(int(c.style)) + " " + c.typed;
        combo->Properties().SetDropDownListStyle(c.style);
        combo->SetItemIndex(1);
        Line()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(Line(), c.first, c.first == Qt::Key_A ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClicks(Line(), QString::fromLatin1(c.typed));
        EXPECT_EQ(Line()->text(), QString::fromLatin1(c.text)) << label;
        other->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(combo->EditValue().ToString(), QString::fromLatin1(c.text)) << label;
    }
}

// A standard mask writes each typed character itself; in a list style the text it would make
// must still be an item, as with a regular expression and as in a list without a mask, while a
// free text takes it.
TEST_F(ComboBoxCycleTest, AStandardMaskTypesNoTextOfNoItemIntoAList)
{
    const struct {
        TcxEditDropDownListStyle style;
        bool onTheLastDigit;  // else on the first
        const char* typed;
        const char* text;
    } cases[] = {
        {lsFixedList, false, "9", "12-34"},     {lsFixedList, false, "56", "12-34"},
        {lsEditFixedList, false, "9", "12-34"}, {lsEditFixedList, false, "56", "12-34"},
        {lsEditFixedList, true, "5", "12-35"},  {lsEditFixedList, true, "9", "12-34"},
        {lsEditList, false, "9", "92-34"},      {lsEditList, true, "9", "12-39"},
    };
    combo->Properties().SetImmediateDropDown(false);
    combo->Properties().SetItems({QStringLiteral("12-34"), QStringLiteral("12-35"), QStringLiteral("56-78")});
    combo->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
    combo->Properties().SetEditMask(QStringLiteral("00-00;1;_"));
    for (const auto& c : cases) {
        const std::string label = std::to_string(int(c.style)) + " " + c.typed + (c.onTheLastDigit ? " last" : "");
        combo->Properties().SetDropDownListStyle(c.style);
        combo->SetItemIndex(0);
        Line()->setFocus();
        QApplication::processEvents();
        if (c.onTheLastDigit) {
            QTest::keyClick(Line(), Qt::Key_End);
            QTest::keyClick(Line(), Qt::Key_Left);
        } else {
            QTest::keyClick(Line(), Qt::Key_Home);
        }
        QTest::keyClicks(Line(), QString::fromLatin1(c.typed));
        EXPECT_EQ(combo->Text(), QString::fromLatin1(c.text)) << label;
        other->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(combo->EditValue().ToString(), QString::fromLatin1(c.text)) << label;
    }
}

// Backspace and Delete can leave a list's text none of its items: without a mask, with a template
// whose places may stay blank or with a regular expression; a fixed list or an edit list then
// keeps the item it had, on Enter and on leaving, while a free text takes what is shown.
TEST_F(ComboBoxCycleTest, AListKeepsItsItemWhenBackspaceOrDeleteLeftNoneOfItsItems)
{
    const struct {
        TcxEditMaskKind kind;
        const char* mask;
        const char* blanked;  // by Backspace or Delete on the last digit; a free text keeps it
    } masks[] = {
        {TcxEditMaskKind::emkStandard, "99-99;1;_", "12-3 "},
        {TcxEditMaskKind::emkRegExpr, "\\d\\d-\\d?\\d?", "12-3"},
        {TcxEditMaskKind::emkStandard, "", "12-3"},
    };
    combo->Properties().SetImmediateDropDown(false);
    combo->Properties().SetItems({QStringLiteral("12-34"), QStringLiteral("12-35"), QStringLiteral("56-78")});
    for (const auto& m : masks) {
        combo->Properties().SetEditMask({});
        combo->Properties().SetMaskKind(m.kind);
        combo->Properties().SetEditMask(QString::fromLatin1(m.mask));
        for (const TcxEditDropDownListStyle style : {lsFixedList, lsEditFixedList, lsEditList}) {
            for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
                for (const bool enter : {true, false}) {
                    const std::string label = std::string(m.mask) + " style " + std::to_string(int(style)) +
                                              (key == Qt::Key_Delete ? " Delete" : " Backspace") +
                                              (enter ? " Enter" : " leave");
                    combo->Properties().SetDropDownListStyle(style);
                    combo->SetItemIndex(0);
                    Line()->setFocus();
                    QApplication::processEvents();
                    QTest::keyClick(Line(), Qt::Key_End);
                    if (key == Qt::Key_Delete) QTest::keyClick(Line(), Qt::Key_Left);
                    QTest::keyClick(Line(), key);
                    // An edit list's Backspace searches back, unless a template writes the key (a
                    // standard mask kind with no mask text is no template).
                    const bool writesTemplate = m.kind == TcxEditMaskKind::emkStandard && *m.mask;
                    const bool searchesBack = style == lsEditFixedList && key == Qt::Key_Backspace && !writesTemplate;
                    if (!searchesBack) {
                        ASSERT_NE(Line()->text().toStdString(), "12-34") << label;
                    }
                    if (enter) {
                        QTest::keyClick(Line(), Qt::Key_Return);
                    } else {
                        other->SetFocus();
                        QApplication::processEvents();
                    }
                    const std::string kept = style == lsEditList ? m.blanked : "12-34";
                    EXPECT_EQ(combo->EditValue().ToString().toStdString(), kept) << label;
                    other->SetFocus();
                    QApplication::processEvents();
                    EXPECT_EQ(combo->Text().toStdString(), kept) << label;
                }
            }
        }
    }
}

// A masked fixed list whose text is no longer an item once the program replaces the items drops
// that text. Left alone, it shows and holds nothing; while focused it shows the empty template and
// holds the blanks as the mask reads them, literals only where the mask keeps them.
TEST_F(ComboBoxCycleTest, AMaskedListDropsATextItsNewItemsLackInTheFormItIsShownIn)
{
    const struct {
        const char* mask;
        bool focused;
        const char* line;
        const char* value;
    } cases[] = {
        {"00-00;0;_", true, "__-__", "    "}, {"00-00;0;_", false, "", ""},
        {"00-00;1;_", true, "__-__", "  -  "}, {"00-00;1;_", false, "", ""},
        {"99-99;1; ", true, "  -  ", "  -  "}, {"99-99;1; ", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + (c.focused ? " focused" : " left"));
        combo->Properties().SetEditMask({});
        combo->Properties().SetDropDownListStyle(lsEditList);
        combo->Properties().SetItems({QStringLiteral("12-34"), QStringLiteral("56-78")});
        combo->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
        combo->Properties().SetEditMask(QString::fromLatin1(c.mask));
        combo->Properties().SetDropDownListStyle(lsEditFixedList);
        if (c.focused)
            Line()->setFocus();
        else
            other->SetFocus();
        QApplication::processEvents();
        combo->SetItemIndex(1);
        ASSERT_EQ(combo->EditValue().ToString(), "56-78");
        combo->Properties().SetItems({QStringLiteral("12-34")});
        EXPECT_EQ(Line()->text(), QString::fromLatin1(c.line));
        EXPECT_EQ(combo->EditValue().ToString(), QString::fromLatin1(c.value));
    }
}

// The wheel over an open list moves its highlight only; Enter then takes the row.
TEST_F(ComboBoxCycleTest, TheWheelMovesAnOpenListsHighlight)
{
    combo->SetItemIndex(3);
    OpenByF4();
    testsupport::TurnWheel(combo->InnerLineEdit(), -120, QPointF(5, 5));
    testsupport::TurnWheel(combo->InnerLineEdit(), -120, QPointF(5, 5));
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 5);
    EXPECT_EQ(combo->Text(), kComboItems[3]);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(combo->Text(), kComboItems[5]);
}

// A fixed list opens on a click in its text, with the left button only; a click there while it
// is open only closes it.
TEST_F(ComboBoxCycleTest, AFixedListOpensOnAClickInItsText)
{
    combo->Properties().SetDropDownListStyle(lsFixedList);
    combo->SetItemIndex(1);
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(Line(), other, {}, QPoint(10, 5));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_FALSE(combo->IsPopupOpen()) << int(other);
    }
    QTest::mouseClick(Line(), Qt::LeftButton, {}, QPoint(10, 5));
    ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
    QTest::mouseClick(Line(), Qt::LeftButton, {}, QPoint(10, 5));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    // Its drop-down button opens it once, like any click: the list stays open.
    QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter());
    ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(combo->IsPopupOpen());
    combo->ClosePopup(pcrCancel);
}

// With Revertable a double click moves to the next item, and from the last back to the first.
TEST_F(ComboBoxCycleTest, RevertableDoubleClicksCycleThroughTheItems)
{
    combo->Properties().SetRevertable(true);
    combo->Properties().SetImmediateDropDown(false);
    combo->SetItemIndex(int(kComboItems.size()) - 2);
    // On the editor's frame, beside its line.
    const QPoint frame(1, combo->Height() / 2);
    TMouse::SetCursorPos(combo->ClientToScreen({frame.x(), frame.y()}));
    QTest::mouseDClick(combo, Qt::LeftButton, {}, frame);
    EXPECT_EQ(combo->ItemIndex(), int(kComboItems.size()) - 1);
    QTest::mouseDClick(combo, Qt::LeftButton, {}, frame);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), kComboItems[0]);
    // An editor that cannot be edited keeps its item.
    combo->Properties().SetReadOnly(true);
    const int before = combo->ItemIndex();
    QTest::mouseDClick(combo, Qt::LeftButton, {}, frame);
    EXPECT_EQ(combo->ItemIndex(), before);
    // With ImmediatePost the item moved to is the value at once; without, it waits to be posted.
    combo->Properties().SetReadOnly(false);
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        combo->Properties().SetImmediatePost(immediate);
        combo->SetItemIndex(0);
        QTest::mouseDClick(combo, Qt::LeftButton, {}, frame);
        EXPECT_EQ(combo->Text(), kComboItems[1]);
        EXPECT_EQ(combo->EditValue().ToString(), kComboItems[immediate ? 1 : 0]);
    }
}

// An editor linked to a repository item takes the item's ReadOnly, its own not set: no road of
// the user's changes its text or its item, where each changes them while the item allows editing.
TEST_F(ComboBoxCycleTest, ARepositoryItemsReadOnlyRefusesEveryRoadOfEditing)
{
    ComboRepositoryItem item;
    item.ComboProperties().SetRevertable(true);
    item.ComboProperties().SetImmediateDropDown(false);
    using Line = QLineEdit*;
    struct Road {
        const char* name;
        std::function<void(TcxComboBox&, Line)> prepare;  // while the item still allows editing
        std::function<void(TcxComboBox&, Line, bool editable)> run;
        const char* edited;  // the text the road leaves while the item allows editing
    };
    const auto none = [](TcxComboBox&, Line) {};
    const auto all = [](Line line) { QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier); };
    const auto menu = [all](const char* command) {
        return [all, command](TcxComboBox&, Line line, bool editable) {
            all(line);
            ChooseContextMenuItem(line, QString::fromLatin1(command), editable);
        };
    };
    const auto openList = [](TcxComboBox& c) {
        dropdowntest::OpenDropDownByF4(c);
        ASSERT_TRUE(c.IsPopupOpen());
    };
    const std::vector<Road> roads = {
        {"typing", none, [](TcxComboBox&, Line line, bool) { QTest::keyClicks(line, "zq"); }, "zq"},
        {"paste", none, [all](TcxComboBox&, Line line, bool) {
             all(line);
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         }, "pasted"},
        {"cut", none, [all](TcxComboBox&, Line line, bool) {
             all(line);
             QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
         }, ""},
        {"Delete", none, [all](TcxComboBox&, Line line, bool) {
             all(line);
             QTest::keyClick(line, Qt::Key_Delete);
         }, ""},
        {"menu Paste", none, menu("Paste"), "pasted"},
        {"menu Cut", none, menu("Cut"), ""},
        {"menu Delete", none, menu("Delete"), ""},
        {"Down on the closed list", none, [](TcxComboBox&, Line line, bool) { QTest::keyClick(line, Qt::Key_Down); },
         "beta"},
        {"wheel", none,
         [](TcxComboBox& c, Line, bool) { testsupport::TurnWheel(c.InnerLineEdit(), -120, QPointF(5, 5)); }, "beta"},
        {"double click", none, [](TcxComboBox& c, Line, bool) {
             const QPoint frame(1, c.Height() / 2);
             TMouse::SetCursorPos(c.ClientToScreen({frame.x(), frame.y()}));
             QTest::mouseDClick(&c, Qt::LeftButton, {}, frame);
         }, "beta"},
        {"Enter in the open list", none, [openList](TcxComboBox& c, Line line, bool) {
             openList(c);
             QTest::keyClick(line, Qt::Key_Down);
             QTest::keyClick(line, Qt::Key_Return);
         }, "beta"},
        {"a click on a row of the open list", none, [openList](TcxComboBox& c, Line, bool) {
             openList(c);
             const TRect row = c.ListBox()->ItemRect(2);
             QTest::mouseClick(c.ListBox()->View()->viewport(), Qt::LeftButton, {},
                               QPoint((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2));
         }, "gamma"},
        {"undo", [](TcxComboBox&, Line line) { QTest::keyClicks(line, "q"); },
         [](TcxComboBox&, Line line, bool) { QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier); }, "alpha"},
    };
    for (const bool readOnly : {false, true}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(testing::Message() << road.name << (readOnly ? ", read-only item" : ", editable item"));
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
            item.Properties().SetReadOnly(false);
            auto* linked = CreateHeld<TcxComboBox>(form.get());
            linked->SetBounds(10, 50, 150, 21);
            linked->SetRepositoryItem(&item);
            linked->SetItemIndex(0);
            Line line = dropdowntest::DropDownLine(*linked);
            line->setFocus();
            ASSERT_TRUE(testsupport::WaitUntil([line] { return line->hasFocus(); }));
            road.prepare(*linked, line);
            item.Properties().SetReadOnly(readOnly);
            ASSERT_FALSE(linked->Properties().AssignedValues().ReadOnly());
            const QString before = linked->Text();
            road.run(*linked, line, !readOnly);
            if (linked->IsPopupOpen()) linked->ClosePopup(pcrCancel);
            ASSERT_TRUE(testsupport::WaitUntil([linked] { return !linked->IsPopupOpen(); }));
            if (readOnly) {
                EXPECT_EQ(linked->Text(), before);
                EXPECT_EQ(linked->ItemIndex(), kComboItems.indexOf(before));
                EXPECT_FALSE(linked->ModifiedAfterEnter());
            } else {
                EXPECT_EQ(linked->Text(), QString::fromUtf8(road.edited));
            }
            delete linked;
        }
    }
}

// Items set anew are measured anew: the list scrolls sideways to the end of the new widest one.
TEST_F(ComboBoxCycleTest, NewItemsAreMeasuredAgainOnOpening)
{
    OpenByF4();
    combo->ClosePopup(pcrCancel);
    QStringList items = kComboItems;
    items[3] = QStringLiteral("delta, the fourth letter, written out far wider than the editor");
    combo->Properties().SetItems(items);
    Line()->setFocus();
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    EXPECT_EQ(list->ScrollWidth(), list->ItemTextWidth(3) + 4);
    combo->ClosePopup(pcrCancel);
}

// A change of the properties while the list is open lays the popup out again in place.
TEST_F(ComboBoxCycleTest, APropertyChangeReconfiguresAnOpenPopup)
{
    OpenByF4();
    const int before = combo->ListBox()->Height();
    combo->Properties().SetDropDownRows(4);
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ListBox()->Height(), 4 * combo->ListBox()->RowHeight(0));
    EXPECT_LT(combo->ListBox()->Height(), before);
}

TEST_F(ComboBoxCycleTest, TypingInAnOpenComboMovesTheList)
{
    combo->Properties().SetImmediateDropDown(false);
    OpenByF4();
    QTest::keyClicks(Line(), "ka");
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ListBox()->ItemIndex(), kComboItems.indexOf("kappa"));
    Line()->selectAll();
    QTest::keyClicks(Line(), "om");
    EXPECT_EQ(combo->ListBox()->ItemIndex(), kComboItems.indexOf("omicron"));
}

TEST_F(ComboBoxCycleTest, TypingOpensTheListWithImmediateDropDown)
{
    QTest::keyClicks(Line(), "t");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
    EXPECT_EQ(combo->ListBox()->ItemIndex(), kComboItems.indexOf("theta"));
}

// With ImmediateDropDown a closed list opens on what arrives in it: a typed letter or space, a
// pasted item (on that item's row); a paste that changes nothing opens nothing; Alt with a page key
// is the host's, not a step through the items.
TEST_F(ComboBoxCycleTest, WhatArrivesInAClosedListOpensItOnItsRow)
{
    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> act;
        bool opens;
        QString text;  // the text shown afterwards
        int row;       // the list's row when open
    };
    const Case cases[] = {
        {"a letter", [](QLineEdit* line) { QTest::keyClicks(line, "t"); }, true, "theta", int(kComboItems.indexOf("theta"))},
        {"a space", [](QLineEdit* line) { QTest::keyClicks(line, " "); }, true, " ", -1},
        {"a pasted item",
         [](QLineEdit* line) {
             QGuiApplication::clipboard()->setText(QStringLiteral("kappa"));
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         },
         true, "kappa", int(kComboItems.indexOf("kappa"))},
        {"a paste of the text shown",
         [](QLineEdit* line) {
             QGuiApplication::clipboard()->setText(QStringLiteral("beta"));
             QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
         },
         false, "beta", -1},
        // The program's paste into an editor without the focus opens nothing.
        {"a program's paste while the focus is elsewhere",
         [this](QLineEdit*) {
             other->SetFocus();
             QApplication::processEvents();
             QGuiApplication::clipboard()->setText(QStringLiteral("kappa"));
             combo->Perform(WM_PASTE);
         },
         false, QString(), -1},
        {"Alt+Page Down", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_PageDown, Qt::AltModifier); }, false,
         "beta", -1},
        {"Alt+Page Up", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_PageUp, Qt::AltModifier); }, false, "beta",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetItemIndex(1);
        Line()->setFocus();
        QApplication::processEvents();
        Line()->selectAll();
        c.act(Line());
        if (c.opens) {
            ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
            QApplication::processEvents();
            EXPECT_EQ(combo->ListBox()->ItemIndex(), c.row);
        } else {
            QApplication::processEvents();
            EXPECT_FALSE(combo->IsPopupOpen());
        }
        EXPECT_EQ(Line()->text().left(c.text.size()), c.text);
        combo->ClosePopup(pcrCancel);
        QApplication::processEvents();
    }
}

// A list asked for by a typed letter or a paste does not open once the program has moved the
// focus on before the list came up (in the change handler, as an auto-advance does, or right after
// the key): the focus stays where the program put it, a cycle already begun ends unopened (a paste
// that moved the focus on begins none), and back in the editor the keys step through the items again.
TEST_F(ComboBoxCycleTest, AListAskedForAsTheFocusMovesOnStaysClosed)
{
    const auto typeALetter = [](QLineEdit* line) { QTest::keyClicks(line, "d"); };
    const auto paste = [](QLineEdit* line) {
        QGuiApplication::clipboard()->setText(QStringLiteral("kappa"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    };
    const struct {
        const char* name;
        std::function<void(QLineEdit*)> act;
        bool movedByChangeHandler;
        std::vector<std::string> notices;
    } cases[] = {
        {"a letter, the change handler moves on", typeALetter, true, {"init", "finalized"}},
        {"a letter, the program moves on after the key", typeALetter, false, {"init", "finalized"}},
        {"a paste, the change handler moves on", paste, true, {}},
        {"a paste, the program moves on after it", paste, false, {"init", "finalized"}},
    };
    QLineEdit* otherLine = other->InnerLineEdit()->LineEdit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetItemIndex(1);
        Line()->setFocus();
        QApplication::processEvents();
        Line()->selectAll();
        {
            if (c.movedByChangeHandler) combo->Properties().OnChange = [this](TObject*) { other->SetFocus(); };
            const auto noHandler = qScopeGuard([this] { combo->Properties().OnChange = nullptr; });
            log.clear();
            c.act(Line());
            if (!c.movedByChangeHandler) other->SetFocus();
            ASSERT_TRUE(otherLine->hasFocus());
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
        }
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_TRUE(otherLine->hasFocus());
        EXPECT_EQ(Log(), testsupport::JoinedLog(c.notices));

        Line()->setFocus();
        QApplication::processEvents();
        combo->SetItemIndex(1);
        QTest::keyClick(Line(), Qt::Key_Down);
        EXPECT_EQ(combo->Text().toStdString(), "gamma");
    }
}

// Properties assigned from others bring their popup handlers: the assigned editor's cycle runs them.
TEST_F(ComboBoxCycleTest, AssignedPropertiesBringTheirPopupHandlers)
{
    auto sourceOwner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& source = static_cast<TcxComboBoxProperties&>(*sourceOwner);
    source.SetItems(kComboItems);
    std::vector<std::string> heard;
    source.OnInitPopup = [&](TObject*) { heard.push_back("init"); };
    source.OnPopup = [&](TObject*) { heard.push_back("popup"); };
    source.OnCloseQuery = [&](TObject*, bool&) { heard.push_back("query"); };
    source.OnPopupFinalized = [&](TObject*) { heard.push_back("finalized"); };
    source.OnPopupClosed = [&](TObject*, int) { heard.push_back("reason"); };
    source.OnCloseUp = [&](TObject*) { heard.push_back("closeup"); };
    source.OnMeasureItem = [&](TObject*, TcxCanvas&, int, int&) { heard.push_back("measure"); };
    source.OnDrawItem = [&](TObject*, TcxCanvas&, int, const TRect&, TOwnerDrawState) { heard.push_back("draw"); };
    // The handlers write to this test's own log: a popup left open by a failed step closes before
    // the log goes.
    const auto closed = qScopeGuard([this] {
        if (combo->IsPopupOpen()) combo->ClosePopup(pcrCancel);
    });
    combo->Properties().Assign(&source);
    OpenByF4();
    QApplication::processEvents();
    combo->ListBox()->View()->viewport()->grab();
    EXPECT_NE(std::count(heard.begin(), heard.end(), "draw"), 0) << "the rows are drawn by the source's event";
    QTest::keyClick(Line(), Qt::Key_Escape);
    ASSERT_FALSE(combo->IsPopupOpen());
    for (const char* name : {"init", "popup", "finalized", "reason", "closeup"})
        EXPECT_EQ(std::count(heard.begin(), heard.end(), name), 1) << name;
    EXPECT_NE(std::count(heard.begin(), heard.end(), "measure"), 0) << "the rows are measured by the source's event";
    // The close button asks the source's close query.
    combo->Properties().SetPopupSizeable(true);
    combo->EditStyle().SetPopupCloseButton(true);
    Line()->setFocus();
    OpenByF4();
    heard.clear();
    ASSERT_NO_FATAL_FAILURE(ClickPopupCloseButton());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "query"), 1);
    combo->ClosePopup(pcrCancel);
}

// A row taken from the list is a change the user made: the editor is clicked once; taking the
// row it already showed clicks nothing.
TEST_F(ComboBoxCycleTest, ARowTakenFromTheListClicksTheEditorOnce)
{
    int clicks = 0, changes = 0;
    combo->OnClick = [&clicks](TObject*) { ++clicks; };
    combo->SetItemIndex(0);
    OpenByF4();
    combo->Properties().OnChange = [&changes](TObject*) { ++changes; };
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 0);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
    // The program's value is no click, also when it moves the item.
    combo->SetEditValue(Variant(QStringLiteral("gamma")));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    // While the program locks the clicks a row taken clicks nothing; a release with nothing
    // locked releases nothing.
    combo->ChangeClickLock(false);
    combo->ChangeClickLock(true);
    OpenByF4();
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(clicks, 1);
    combo->ChangeClickLock(false);
}

// Two items of one text are two items: the other one taken from the list changes the editor's
// item but not its text, and is still an edit that leaving the editor validates. The pointer
// only moves the list's row, so that the closing that takes it is the whole edit.
TEST_F(ComboBoxCycleTest, TheOtherItemOfTheSameTextTakenFromTheListIsValidatedOnLeaving)
{
    combo->Properties().SetItems({"alpha", "beta", "beta", "gamma"});
    combo->Properties().SetPostPopupValueOnTab(true);
    std::vector<QString> validated;
    combo->Properties().OnValidate = [&validated](TObject*, Variant& value, QString&, bool&) {
        validated.push_back(value.ToString());
    };
    const auto clearHandler = qScopeGuard([this] { combo->Properties().OnValidate = nullptr; });
    const struct {
        const char* name;
        TakeRow how;
    } cases[] = {{"Enter", TakeRow::Enter},
                 {"a click on the row", TakeRow::ClickOnTheRow},
                 {"Alt+Down", TakeRow::AltDown},
                 {"F4", TakeRow::F4},
                 {"Tab", TakeRow::Tab}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        validated.clear();
        ASSERT_NO_FATAL_FAILURE(OpenOnItemAwayFromThePointer(1));
        const QPoint pointer = MovePointerOverRow(2);
        ASSERT_EQ(combo->ListBox()->ItemIndex(), 2);
        ASSERT_NO_FATAL_FAILURE(CloseListTakingRow(c.how, pointer));
        EXPECT_EQ(combo->ItemIndex(), 2);
        EXPECT_EQ(combo->Text(), "beta");
        if (c.how != TakeRow::Tab) {
            EXPECT_TRUE(validated.empty());
            QTest::keyClick(Line(), Qt::Key_Tab);
        }
        EXPECT_TRUE(other->InnerLineEdit()->LineEdit()->hasFocus());
        EXPECT_EQ(validated, std::vector<QString>{"beta"});
        EXPECT_EQ(combo->ItemIndex(), 2);
    }
}

// A list style's text always names an item: the program writing the text of another item while
// the focus is elsewhere moves the item index with it.
TEST_F(ComboBoxCycleTest, AnEditableFixedListFollowsATextWrittenWhileUnfocused)
{
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->SetItemIndex(0);
    other->SetFocus();
    QApplication::processEvents();
    ASSERT_FALSE(combo->EditFocused());
    combo->SetEditValue(Variant(QStringLiteral("gamma")));
    EXPECT_EQ(combo->ItemIndex(), 2);
    combo->SetEditValue(Variant(QStringLiteral("delta")));
    EXPECT_EQ(combo->ItemIndex(), 3);
}

// A click on another button of the editor while its list is open closes the list and is that
// button's click: only a press on the drop-down button is used up by the closing.
TEST_F(ComboBoxCycleTest, AnotherButtonClosesTheListAndTakesItsClick)
{
    combo->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
    std::vector<int> clicked;
    combo->Properties().OnButtonClick = [&clicked](TObject*, int index) { clicked.push_back(index); };
    combo->RefreshViewInfoAtCursor();
    ASSERT_EQ(combo->EditViewInfo().ButtonCount(), 2);
    OpenByF4();
    const TRect b = combo->EditViewInfo().Button(1).Bounds;
    const QPoint middle((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    QTest::mouseClick(combo, Qt::LeftButton, {}, middle);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(clicked, std::vector<int>{1});
    // Nothing of that click is left over: the drop-down button's next press opens the list.
    QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter());
    EXPECT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
}

// The pointer resting where the list opens: the move the window system reports for it once the
// list is shown leaves the list on the editor's item, and Enter keeps that item.
TEST_F(ComboBoxCycleTest, APointerRestingWhereTheListOpensLeavesItsRow)
{
    combo->SetItemIndex(5);
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    const TRect first = list->ItemRect(0);
    const QPoint over((first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2);
    const TPoint screen = list->ClientToScreen({over.x(), over.y()});
    QTest::keyClick(Line(), Qt::Key_Escape);
    ASSERT_FALSE(combo->IsPopupOpen());
    TMouse::SetCursorPos(screen);
    OpenByF4();
    ASSERT_EQ(list->ItemIndex(), 5);
    QMouseEvent still(QEvent::MouseMove, QPointF(over), list->mapToGlobal(QPointF(over)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list, &still);
    EXPECT_EQ(list->ItemIndex(), 5);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(combo->ItemIndex(), 5);
}

// An editor hidden before its popup could open: the popup stays closed and the cycle ends with
// its last notice.
TEST_F(ComboBoxCycleTest, AnEditorHiddenBeforeItsPopupOpensEndsTheCycle)
{
    combo->SetDroppedDown(true);
    ASSERT_EQ(combo->PopupCycleState(), TcxPopupCycleState::pcsOpening);
    combo->Hide();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->PopupCycleState(), TcxPopupCycleState::pcsClosed);
    EXPECT_EQ(std::count(log.begin(), log.end(), "finalized"), 1);
}

// A program that writes the value while the popup is readied, with the focus elsewhere: the list
// opens on the item written.
TEST_F(ComboBoxCycleTest, TheListOpensOnTheItemWrittenWhileThePopupIsReadied)
{
    combo->SetItemIndex(1);
    other->SetFocus();
    QApplication::processEvents();
    ASSERT_FALSE(combo->EditFocused());
    combo->Properties().OnInitPopup = [this](TObject*) { combo->SetEditValue(Variant(QStringLiteral("kappa"))); };
    combo->SetDroppedDown(true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
    QApplication::processEvents();
    EXPECT_EQ(combo->ListBox()->ItemIndex(), kComboItems.indexOf("kappa"));
    EXPECT_EQ(combo->ItemIndex(), kComboItems.indexOf("kappa"));
}

// A host's popup event that moves the editor to another item of the same text (no text change
// tells the list): the open list highlights the item moved to, and Enter keeps it.
TEST_F(ComboBoxCycleTest, TheOpenListFollowsAnItemOfTheSameTextChosenOnPopup)
{
    combo->Properties().SetItems({"north", "south", "north", "east"});
    combo->SetItemIndex(0);
    Line()->setFocus();
    QApplication::processEvents();
    combo->Properties().OnPopup = [this](TObject*) { combo->SetItemIndex(2); };
    OpenByF4();
    ASSERT_EQ(combo->ItemIndex(), 2);
    ASSERT_EQ(combo->Text(), QStringLiteral("north"));
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 2);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(combo->ItemIndex(), 2);
}

// The pointer rests on the open list while a key moves its row: the move the window system
// reports for the pointer that did not move leaves the row where the key put it.
TEST_F(ComboBoxCycleTest, AKeyMovedRowStaysUnderAPointerThatDidNotMove)
{
    combo->SetItemIndex(1);
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    const TRect first = list->ItemRect(0);
    const QPoint over((first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2);
    TMouse::SetCursorPos(list->ClientToScreen({over.x(), over.y()}));
    QTest::mouseMove(list, over);
    QApplication::processEvents();
    const int hovered = list->ItemIndex();
    QTest::keyClick(Line(), Qt::Key_Down);
    const int stepped = list->ItemIndex();
    ASSERT_NE(stepped, hovered);
    QMouseEvent still(QEvent::MouseMove, QPointF(over), list->mapToGlobal(QPointF(over)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list, &still);
    EXPECT_EQ(list->ItemIndex(), stepped);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(combo->ItemIndex(), stepped);
}

// The pointer resting on one row of the open list while the keys step to another: only the row
// the keys chose looks current (highlighted, and framed in a fixed list), the one under the
// pointer shows no shade of its own even where the style tracks the hovered row, and Enter takes
// the row that looks current.
TEST_F(ComboBoxCycleTest, UnderARestingPointerOnlyTheKeyedRowLooksCurrent)
{
    for (TcxEditDropDownListStyle style : {lsEditList, lsFixedList}) {
        SCOPED_TRACE(int(style));
        combo->Properties().SetDropDownListStyle(style);
        combo->SetItemIndex(1);
        Line()->setFocus();
        OpenByF4();
        TcxComboBoxListBox* list = combo->ListBox();
        QWidget* viewport = list->View()->viewport();
        // As the desktop styles that shade the hovered row of an item view set it.
        viewport->setAttribute(Qt::WA_Hover);
        const TRect first = list->ItemRect(0);
        const QPoint over((first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2);
        TMouse::SetCursorPos(list->ClientToScreen({over.x(), over.y()}));
        QTest::mouseMove(viewport, over);
        QApplication::processEvents();
        QTest::keyClick(Line(), Qt::Key_Down);
        QTest::keyClick(Line(), Qt::Key_Down);
        QTest::mouseMove(viewport, over);
        QApplication::processEvents();
        ASSERT_EQ(list->ItemIndex(), 3);
        const QImage image = viewport->grab().toImage();
        // The rows' right ends hold no text: anything there but the plain background marks the row.
        const QRgb plain = image.pixel(image.width() - 3, list->ItemRect(6).Top + 3);
        std::vector<int> marked;
        for (int row = 0; row < 6; ++row) {
            const TRect r = list->ItemRect(row);
            bool differs = false;
            for (int y = r.Top; y < r.Bottom && !differs; ++y)
                for (int x = r.Right - 12; x < r.Right && !differs; ++x) differs = image.pixel(x, y) != plain;
            if (differs) marked.push_back(row);
        }
        EXPECT_EQ(marked, std::vector<int>{3});
        QTest::keyClick(Line(), Qt::Key_Return);
        EXPECT_EQ(combo->ItemIndex(), 3);
    }
}

// A row set by the program while the list is closed leaves no move to ignore: the list opened
// away from the pointer takes the row of the first move over it.
TEST_F(ComboBoxCycleTest, TheFirstMoveOverAListOpenedAwayFromThePointerTakesItsRow)
{
    TMouse::SetCursorPos(combo->ClientToScreen({-400, -400}));
    combo->SetItemIndex(1);
    combo->SetItemIndex(2);
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    ASSERT_EQ(list->ItemIndex(), 2);
    const TRect r = list->ItemRect(4);
    const QPointF at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, at, list->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list, &move);
    EXPECT_EQ(list->ItemIndex(), 4);
    combo->ClosePopup(pcrCancel);
}

// Only the one move reported for a pointer that stayed is ignored: the pointer moving on to
// another row afterwards takes that row again.
TEST_F(ComboBoxCycleTest, APointerMovingAfterAKeyStepTracksTheRowAgain)
{
    combo->SetItemIndex(1);
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    const auto middleOf = [list](int row) {
        const TRect r = list->ItemRect(row);
        return QPointF((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    const auto moveTo = [list](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, list->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list, &move);
    };
    TMouse::SetCursorPos(list->ClientToScreen({int(middleOf(0).x()), int(middleOf(0).y())}));
    moveTo(middleOf(0));
    QTest::keyClick(Line(), Qt::Key_Down);
    const int stepped = list->ItemIndex();
    ASSERT_NE(stepped, 3);
    moveTo(middleOf(0));
    ASSERT_EQ(list->ItemIndex(), stepped);
    moveTo(middleOf(3));
    EXPECT_EQ(list->ItemIndex(), 3);
}

// The row the pointer tracked in the open list is the one every way of taking a row takes, and
// the one the arrow keys move on from.
TEST_F(ComboBoxCycleTest, TheRowThePointerTrackedIsTheOneTakenAndMovedOnFrom)
{
    combo->Properties().SetPostPopupValueOnTab(true);
    const struct {
        const char* name;
        TakeRow how;
        bool stepDownFirst;
        int taken;
    } cases[] = {{"Enter", TakeRow::Enter, false, 4},
                 {"Alt+Down", TakeRow::AltDown, false, 4},
                 {"F4", TakeRow::F4, false, 4},
                 {"Tab", TakeRow::Tab, false, 4},
                 {"Down, then Enter", TakeRow::Enter, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenOnItemAwayFromThePointer(1));
        const QPoint pointer = MovePointerOverRow(4);
        ASSERT_EQ(combo->ListBox()->ItemIndex(), 4);
        if (c.stepDownFirst) {
            QTest::keyClick(Line(), Qt::Key_Down);
            EXPECT_EQ(combo->ListBox()->ItemIndex(), 5);
        }
        ASSERT_NO_FATAL_FAILURE(CloseListTakingRow(c.how, pointer));
        EXPECT_EQ(combo->ItemIndex(), c.taken);
        EXPECT_EQ(combo->Text(), kComboItems[c.taken]);
    }
}

// A paste over a completion leaves a text of its own: the list it opens stands on no row, and
// Enter keeps the pasted text instead of taking the completed item back.
TEST_F(ComboBoxCycleTest, APasteOverACompletionOpensTheListOnNoRow)
{
    combo->SetItemIndex(1);
    combo->Properties().SetImmediateDropDown(false);
    Line()->setFocus();
    QApplication::processEvents();
    Line()->selectAll();
    QTest::keyClicks(Line(), "ka");
    ASSERT_EQ(Line()->text().toStdString(), "kappa");
    ASSERT_EQ(Line()->selectedText().toStdString(), "ppa");
    ASSERT_FALSE(combo->IsPopupOpen());
    combo->Properties().SetImmediateDropDown(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("om"));
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "kaom");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->ListBox()->ItemIndex(), -1);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(Line()->text().toStdString(), "kaom");
    EXPECT_EQ(combo->ItemIndex(), -1);
}

// In the edit-fixed-list style typing completes from the items and a character that finds none
// is refused: what Tab or Enter takes is always an item (or the item that was there), with
// ImmediateDropDown on and off. "\002" is Ctrl+A, "\b" Backspace, ">" Right, "]" Shift+Right.
TEST_F(ComboBoxCycleTest, TheEditFixedListStoresOnlyItems)
{
    const struct {
        const char* name;
        const char* keys;
        Qt::Key leave;
        const char* text;
        const char* selected;  // before leaving
        const char* value;
    } cases[] = {
        {"a letter of no item after Ctrl+A, Tab", "\002q", Qt::Key_Tab, "beta", "beta", "beta"},
        {"a letter of no item after Ctrl+A, Enter", "\002q", Qt::Key_Return, "beta", "beta", "beta"},
        {"the completion stays when a letter ends the match, Tab", "\002thx", Qt::Key_Tab, "theta", "eta", "theta"},
        {"the completion stays when a letter ends the match, Enter", "\002thx", Qt::Key_Return, "theta", "eta",
         "theta"},
        {"Backspace searches the shorter text", "\002del\b", Qt::Key_Tab, "delta", "lta", "delta"},
        {"a letter at the end of an item", "\002betaz", Qt::Key_Tab, "beta", "", "beta"},
        {"Backspace over the only searched letter empties the text", "\002d\b", Qt::Key_Tab, "", "", "(null)"},
        {"Backspace after Right ended the completion takes back one letter", "\002del>\b", Qt::Key_Tab, "delta", "ta",
         "delta"},
        {"Backspace takes back the letter before the caret, not the user's selection", "\002del>]\b", Qt::Key_Tab,
         "delta", "a", "delta"},
    };
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    for (const bool immediate : {false, true}) {
        combo->Properties().SetImmediateDropDown(immediate);
        for (const auto& c : cases) {
            const QString label = QStringLiteral("%1, ImmediateDropDown %2").arg(c.name).arg(immediate);
            combo->SetItemIndex(1);
            Line()->setFocus();
            QApplication::processEvents();
            for (const char* k = c.keys; *k; ++k) {
                if (*k == '\002')
                    QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
                else if (*k == '\b')
                    QTest::keyClick(Line(), Qt::Key_Backspace);
                else if (*k == '>')
                    QTest::keyClick(Line(), Qt::Key_Right);
                else if (*k == ']')
                    QTest::keyClick(Line(), Qt::Key_Right, Qt::ShiftModifier);
                else
                    QTest::keyClicks(Line(), QString(QChar::fromLatin1(*k)));
                // A user's keys come one event-loop turn apart, the posted drop-down between them.
                QApplication::processEvents();
            }
            EXPECT_EQ(Line()->text(), QString::fromLatin1(c.text)) << qPrintable(label);
            EXPECT_EQ(Line()->selectedText(), QString::fromLatin1(c.selected)) << qPrintable(label);
            // Enter on an open list closes it and the next one takes the text; Escape closes it and
            // leaves the text for Tab.
            if (combo->IsPopupOpen())
                QTest::keyClick(Line(), c.leave == Qt::Key_Return ? Qt::Key_Return : Qt::Key_Escape);
            ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); })) << qPrintable(label);
            ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); })) << qPrintable(label);
            QTest::keyClick(Line(), c.leave);
            const Variant value = combo->EditValue();
            EXPECT_EQ(value.IsNull() ? QStringLiteral("(null)") : value.ToString(), QString::fromLatin1(c.value))
                << qPrintable(label);
            EXPECT_EQ(combo->Text(), QString::fromLatin1(c.text)) << qPrintable(label);
        }
    }
}

// In an edit list a search that ends empty leaves no completion standing: a letter of no item typed
// into the empty text, or Backspace over the only searched letter. Ctrl+Backspace is the line
// edit's word deletion (the search word goes whole), no letter of the search taken back.
TEST_F(ComboBoxCycleTest, AnEditListSearchEndingEmptyLeavesNoCompletion)
{
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    combo->SetItemIndex(-1);
    Line()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Line(), QStringLiteral("q"));
    EXPECT_EQ(Line()->text().toStdString(), "");
    EXPECT_FALSE(combo->HasFindSelection());
    QTest::keyClicks(Line(), QStringLiteral("d"));
    ASSERT_EQ(Line()->text().toStdString(), "delta");
    ASSERT_TRUE(combo->HasFindSelection());
    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_EQ(Line()->text().toStdString(), "");
    EXPECT_FALSE(combo->HasFindSelection());
    QTest::keyClicks(Line(), QStringLiteral("del"));
    ASSERT_EQ(Line()->selectedText().toStdString(), "ta");
    QTest::keyClick(Line(), Qt::Key_Backspace, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "");
}

// Backspace in an edit list takes back the last searched character whole, a character outside
// the basic plane as well.
TEST_F(ComboBoxCycleTest, BackspaceInAnEditListTakesBackAWholeCharacter)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    combo->Properties().SetItems(QStringList{"x" + smile + "a", "xb"});
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    combo->SetItemIndex(-1);
    Line()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Line(), QStringLiteral("x"));
    QTest::sendKeyEvent(QTest::Press, Line(), Qt::Key_unknown, smile, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, Line(), Qt::Key_unknown, smile, Qt::NoModifier);
    QApplication::processEvents();
    ASSERT_EQ(Line()->text(), "x" + smile + "a");
    ASSERT_EQ(Line()->selectedText().toStdString(), "a");
    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_EQ(Line()->text(), "x" + smile + "a");
    EXPECT_EQ(Line()->selectedText(), smile + "a");
}

// While a completion stands, the search is the text before the selection, whichever end the caret
// is at: a selection the user or the program makes left to right over the completion is taken back
// from its start, and one over the whole text empties it.
TEST_F(ComboBoxCycleTest, BackspaceInAnEditListSearchesBackFromTheSelectionStart)
{
    const struct {
        const char* name;
        std::function<void(TcxComboBox&, QLineEdit&)> select;
        const char* text;
        const char* selected;
    } cases[] = {
        {"the program's SelStart and SelLength",
         [](TcxComboBox& c, QLineEdit&) {
             c.SetSelStart(2);
             c.SetSelLength(3);
         },
         "delta", "elta"},
        {"a mouse drag from the caret to the end",
         [](TcxComboBox&, QLineEdit& line) {
             const QPoint from = line.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
             const QPoint to(line.width() - 2, from.y());
             QTest::mousePress(&line, Qt::LeftButton, {}, from);
             QMouseEvent move(QEvent::MouseMove, QPointF(to), line.mapToGlobal(QPointF(to)), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&line, &move);
             QTest::mouseRelease(&line, Qt::LeftButton, {}, to);
         },
         "delta", "elta"},
        {"Ctrl+A", [](TcxComboBox&, QLineEdit& line) { QTest::keyClick(&line, Qt::Key_A, Qt::ControlModifier); }, "",
         ""},
    };
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    combo->Properties().SetImmediateDropDown(false);
    for (const auto& c : cases) {
        // Each road starts on an empty combo box entered afresh.
        other->SetFocus();
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !Line()->hasFocus(); })) << c.name;
        combo->SetItemIndex(-1);
        ASSERT_EQ(Line()->text().toStdString(), "") << c.name;
        Line()->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(Line(), QStringLiteral("de"));
        ASSERT_EQ(Line()->selectedText().toStdString(), "lta") << c.name;
        c.select(*combo, *Line());
        ASSERT_TRUE(combo->HasFindSelection()) << c.name;
        ASSERT_EQ(combo->SelStart() + combo->SelLength(), 5) << c.name;
        ASSERT_EQ(Line()->cursorPosition(), 5) << c.name;
        QTest::keyClick(Line(), Qt::Key_Backspace);
        EXPECT_EQ(Line()->text().toStdString(), c.text) << c.name;
        EXPECT_EQ(Line()->selectedText().toStdString(), c.selected) << c.name;
    }
}

// In the fixed-list style a letter searches on from a completion, else from itself. Delete takes
// the completed part away and ends the completion: the next letter finds its own item.
TEST_F(ComboBoxCycleTest, AfterDeleteAFixedListSearchesFromTheLetterAlone)
{
    FocusClosedFixedListOn(1);
    QTest::keyClicks(Line(), QStringLiteral("d"));
    QApplication::processEvents();
    ASSERT_EQ(Line()->text().toStdString(), "delta");
    ASSERT_EQ(Line()->selectedText().toStdString(), "elta");
    QTest::keyClick(Line(), Qt::Key_Delete);
    QApplication::processEvents();
    QTest::keyClicks(Line(), QStringLiteral("e"));
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "epsilon");
    EXPECT_EQ(Line()->selectedText().toStdString(), "psilon");
    QTest::keyClick(Line(), Qt::Key_Tab);
    EXPECT_EQ(combo->EditValue().ToString().toStdString(), "epsilon");
}

// In the fixed-list style a letter that ends the match of a completion starts a search of its own.
TEST_F(ComboBoxCycleTest, AFixedListLetterThatEndsACompletionFindsItsOwnItem)
{
    FocusClosedFixedListOn(1);
    QTest::keyClicks(Line(), QStringLiteral("d"));
    QApplication::processEvents();
    ASSERT_EQ(Line()->text().toStdString(), "delta");
    QTest::keyClicks(Line(), QStringLiteral("b"));
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "beta");
    EXPECT_EQ(Line()->selectedText().toStdString(), "eta");
    QTest::keyClick(Line(), Qt::Key_Tab);
    EXPECT_EQ(combo->EditValue().ToString().toStdString(), "beta");
}

// In the fixed-list style a letter that finds no item is refused and leaves the search as it was:
// an item shown without a completion is no prefix for the next letter, which finds its own item.
TEST_F(ComboBoxCycleTest, AfterARefusedLetterAFixedListSearchesFromTheNextLetterAlone)
{
    combo->Properties().SetItems(QStringList{"Gas", "Gasoline", "Oil"});
    FocusClosedFixedListOn(0);
    QTest::keyClick(Line(), Qt::Key_End);  // no completion: the caret after the item
    QTest::keyClicks(Line(), QStringLiteral("x"));
    QApplication::processEvents();
    ASSERT_EQ(Line()->text().toStdString(), "Gas");
    QTest::keyClicks(Line(), QStringLiteral("o"));
    QApplication::processEvents();
    EXPECT_EQ(Line()->text().toStdString(), "Oil");
    EXPECT_EQ(Line()->selectedText().toStdString(), "il");
    QTest::keyClick(Line(), Qt::Key_Tab);
    EXPECT_EQ(combo->EditValue().ToString().toStdString(), "Oil");
}

// A release over a row chooses it. A press dragged off the bottom of the list scrolls on through
// the rows, and its release there chooses a row the drag scrolled to; one dragged off beside the
// list chooses nothing and leaves the list open.
TEST_F(ComboBoxCycleTest, AReleaseOverARowChoosesIt)
{
    enum class Off { None, Below, Beside };
    for (const Off off : {Off::None, Off::Below, Off::Beside}) {
        SCOPED_TRACE(int(off));
        combo->SetItemIndex(0);
        Line()->setFocus();
        OpenByF4();
        TcxComboBoxListBox* list = combo->ListBox();
        QWidget* viewport = list->View()->viewport();
        const TRect row = list->ItemRect(3);
        const QPoint at((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
        const QPoint release = off == Off::Below    ? QPoint(at.x(), viewport->height() + 20)
                               : off == Off::Beside ? QPoint(-20, at.y())
                                                    : at;
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, release, viewport->mapToGlobal(release), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        const int reached = list->ItemIndex();
        EXPECT_EQ(reached > 3, off == Off::Below);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, release);
        QApplication::processEvents();
        EXPECT_EQ(combo->IsPopupOpen(), off == Off::Beside);
        if (off == Off::Below)
            EXPECT_GE(kComboItems.indexOf(combo->Text()), reached);
        else
            EXPECT_EQ(combo->Text(), kComboItems[off == Off::Beside ? 0 : 3]);
        EXPECT_EQ(combo->CloseReason() == pcrAccept, off != Off::Beside);
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// Only the left button picks rows: a right click on a row leaves the list open on its row.
TEST_F(ComboBoxCycleTest, ARightClickInTheListNeitherMovesNorChooses)
{
    combo->SetItemIndex(1);
    Line()->setFocus();
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    const TRect row = list->ItemRect(3);
    const QPoint at((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
    QTest::mouseClick(list->View()->viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), kComboItems[1]);
}

// A press dragged from the button into the list shows the row under the pointer as the list's
// row, the first row as well as any other, and the release there chooses it.
TEST_F(ComboBoxCycleTest, APressDraggedIntoTheListTakesAnyRowUnderIt)
{
    auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    for (const int target : {0, 3}) {
        SCOPED_TRACE(target);
        combo->SetItemIndex(5);
        send(combo, QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
        TcxComboBoxListBox* list = combo->ListBox();
        const TRect row = list->ItemRect(target);
        const TPoint rowCenter{(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2};
        const TPoint overRow = combo->ScreenToClient(list->ClientToScreen(rowCenter));
        send(combo, QEvent::MouseMove, QPoint(overRow.X, overRow.Y), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(list->ItemIndex(), target);
        send(list->View()->viewport(), QEvent::MouseButtonRelease, QPoint(rowCenter.X, rowCenter.Y), Qt::LeftButton,
             Qt::NoButton);
        QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_EQ(combo->Text(), kComboItems[target]);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// A row chosen by a click leaves the list free: opened again, it follows the pointer.
TEST_F(ComboBoxCycleTest, AfterARowIsClickedTheListOpenedAgainFollowsThePointer)
{
    combo->SetItemIndex(0);
    Line()->setFocus();
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    const auto middleOf = [list](int index) {
        const TRect row = list->ItemRect(index);
        return QPoint((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
    };
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, middleOf(2));
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    EXPECT_EQ(combo->Text(), kComboItems[2]);
    EXPECT_FALSE(list->MouseCapture());
    OpenByF4();
    for (const int row : {3, 4}) list->Perform(WM_MOUSEMOVE, 0, PointToLParam(middleOf(row).x(), middleOf(row).y()));
    EXPECT_EQ(list->ItemIndex(), 4);
}

// A client edge sets the list two pixels further in from the popup's border.
TEST_F(ComboBoxCycleTest, AClientEdgeSetsTheListFurtherIn)
{
    int left[2] = {};
    for (const bool edge : {false, true}) {
        combo->Properties().SetPopupClientEdge(edge);
        OpenByF4();
        left[edge] = combo->ListBox()->Left();
        EXPECT_EQ(combo->ListBox()->Top(), left[edge]) << edge;
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
    EXPECT_EQ(left[1], left[0] + 2);
}

// Closed by a key while the pointer rests on the editor, the popup opens again at the next click on
// its button.
TEST_F(ComboBoxCycleTest, ClosedByAKeyUnderThePointerTheButtonOpensItAgain)
{
    QTest::mouseMove(combo, ButtonCenter());
    OpenByF4();
    QTest::mouseMove(combo, ButtonCenter() + QPoint(0, 1));
    QTest::keyClick(Line(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    QTest::mouseClick(combo, Qt::LeftButton, {}, ButtonCenter());
    ASSERT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
}

TEST_F(ComboBoxCycleTest, TwoQuickOpenRequestsOpenOnce)
{
    combo->ChangeDroppedDown(true);
    combo->ChangeDroppedDown(true);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
    QApplication::processEvents();
    EXPECT_EQ(Log(), testsupport::JoinedLog({"init", "showing", "shown", "popup"}));
}

TEST_F(ComboBoxCycleTest, AnEmptyListNeverOpens)
{
    combo->Properties().SetItems({});
    QTest::keyClick(Line(), Qt::Key_F4);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_FALSE(combo->PopupPrepared());
    EXPECT_EQ(Log(), testsupport::JoinedLog({"init", "finalized"}));
}

TEST_F(ComboBoxCycleTest, EightRowsOfTwentyWithAScrollBarAtLeastAsWideAsTheEditor)
{
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    EXPECT_EQ(list->Height(), 8 * list->RowHeight(0));
    EXPECT_GE(combo->PopupWindow()->Width(), combo->Width());
    EXPECT_LT(list->VisibleRowCount(), list->Count());
}

// A list of short items is as wide as the editor, with the shadow the editor paints when it has one.
TEST_F(ComboBoxCycleTest, AListOfShortItemsIsAsWideAsTheEditorAndItsShadow)
{
    for (const bool shadow : {false, true}) {
        combo->Style().SetShadow(shadow);
        QApplication::processEvents();
        ASSERT_EQ(combo->PaintsShadow(), shadow);
        OpenByF4();
        ASSERT_TRUE(combo->IsPopupOpen());
        EXPECT_EQ(combo->PopupWindow()->Width(), combo->Width() + (shadow ? kEditPopupShadowSize : 0)) << shadow;
        EXPECT_EQ(combo->PopupWindow()->Left(), combo->ClientToScreen({0, 0}).X) << shadow;
        QTest::keyClick(Line(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !combo->IsPopupOpen(); }));
    }
}

// A list the user widens by the grip still scrolls sideways to the end of its widest item, and no
// further.
TEST_F(ComboBoxCycleTest, AWidenedListScrollsSidewaysToTheEndOfItsItemOnly)
{
    QStringList items = kComboItems;
    items[2] = QStringLiteral("gamma, the third letter, written out far wider than the editor");
    combo->Properties().SetItems(items);
    combo->Properties().SetPopupAutoSize(false);
    combo->Properties().SetPopupSizeable(true);
    Line()->setFocus();
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    ASSERT_NO_FATAL_FAILURE(DragGrip({40, 0}));
    QApplication::processEvents();
    TScrollInfo info;
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, info));
    EXPECT_EQ(info.Max - info.Page + 1, list->ScrollWidth() - list->View()->viewport()->width());
    combo->ClosePopup(pcrCancel);
}

// A list that wraps its rows instead of scrolling sideways (as a descendant's may) is not widened
// by an item wider than the editor: it opens at the editor's width.
TEST_F(ComboBoxCycleTest, AListThatWrapsItsRowsOpensAtTheEditorsWidth)
{
    class WrappingListBox : public TcxComboBoxListBox {
    public:
        using TcxComboBoxListBox::TcxComboBoxListBox;
        bool ScrollsSideways() const override { return false; }
    };
    auto* wrapping = CreateHeld<ComboBoxWithListBox<WrappingListBox>>(form.get());
    wrapping->SetBounds(10, 40, 150, 21);
    QStringList items = kComboItems;
    items[2] = QStringLiteral("gamma, the third letter, written out far wider than the editor");
    wrapping->Properties().SetItems(items);
    dropdowntest::DropDownLine(*wrapping)->setFocus();
    QApplication::processEvents();
    dropdowntest::OpenDropDownByF4(*wrapping);
    EXPECT_EQ(wrapping->PopupWindow()->Width(), wrapping->Width());
    wrapping->ClosePopup(pcrCancel);
}

// A descendant's list that gives each row a height of its own, with no measure event, opens
// as high as its first rows are, whichever way it is dropped down: no row cut off, no gap.
TEST_F(ComboBoxCycleTest, AListThatMeasuresItsOwnRowsOpensAsHighAsThoseRows)
{
    class GrowingRowsListBox : public TcxComboBoxListBox {
    public:
        using TcxComboBoxListBox::TcxComboBoxListBox;
        bool MeasuresEachRow() const override { return true; }
        int RowHeight(int index) override { return 14 + (index >= 0 ? 3 * index : 0); }
    };
    auto* growing = CreateHeld<ComboBoxWithListBox<GrowingRowsListBox>>(form.get());
    growing->SetBounds(10, 40, 150, 21);
    growing->Properties().SetItems(kComboItems);
    growing->Properties().SetDropDownRows(4);
    QLineEdit* line = dropdowntest::DropDownLine(*growing);
    const TRect b = growing->EditViewInfo().ButtonsInfo.at(0)->Bounds;
    const std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"Alt+Down", [line] { QTest::keyClick(line, Qt::Key_Down, Qt::AltModifier); }},
        {"button", [growing, b] {
             QTest::mouseClick(growing, Qt::LeftButton, {}, {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
         }},
    };
    for (const auto& [name, open] : ways) {
        SCOPED_TRACE(name);
        line->setFocus();
        QApplication::processEvents();
        open();
        ASSERT_TRUE(testsupport::WaitUntil([growing] { return growing->IsPopupOpen(); }));
        TcxComboBoxListBox& list = *growing->ListBox();
        EXPECT_EQ(list.ItemRect(3).Height(), 14 + 9);
        EXPECT_EQ(list.View()->viewport()->height(), 14 + 17 + 20 + 23) << "the four rows asked for, each whole";
        EXPECT_EQ(list.ItemRect(3).Bottom, list.View()->viewport()->height());
        growing->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([growing] { return !growing->IsPopupOpen(); }));
    }
}

// A list held to the editor's width scrolls sideways to the end of an item wider than itself; a
// list that grows with its items, or is held to a set width wide enough, has nothing to scroll to.
// Held a pixel short of the widest item, frame included, the list keeps room for the sideways bar.
TEST_F(ComboBoxCycleTest, AListNarrowerThanAnItemScrollsSidewaysToItsEnd)
{
    QStringList items = kComboItems;
    items[2] = QStringLiteral("gamma, the third letter, written out far wider than the editor");
    combo->Properties().SetItems(items);
    int needed = 0;  // the set width that just shows the widest row whole, known after the first opening
    struct Case {
        const char* name;
        bool autoSize, setWidth, sideways;
    };
    const Case cases[] = {{"editor's width", false, false, true},
                          {"growing", true, false, false},
                          {"set width", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->Properties().SetPopupAutoSize(c.autoSize);
        combo->Properties().SetPopupWidth(c.setWidth ? needed + 20 : 0);
        Line()->setFocus();
        OpenByF4();
        TcxComboBoxListBox* list = combo->ListBox();
        TScrollInfo info;
        ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, info));
        const int range = info.Max - info.Page + 1;
        EXPECT_EQ(range > 0, c.sideways);
        EXPECT_EQ(list->ScrollWidth(), list->ItemTextWidth(2) + 4);
        const TRect extents = combo->PopupWindow()->Extents();
        needed = list->ScrollWidth() + StandardScrollBarSize(sbVertical) + extents.Left + extents.Right;
        if (c.sideways) {
            EXPECT_EQ(range, list->ScrollWidth() - list->View()->viewport()->width());
            EXPECT_EQ(list->Height(), 8 * list->RowHeight(0) + StandardScrollBarSize(sbHorizontal))
                << "the rows keep their room beside the sideways bar";
        } else {
            EXPECT_EQ(list->Height(), 8 * list->RowHeight(0)) << "no room kept for a bar that does not show";
        }
        combo->ClosePopup(pcrCancel);
    }
    // The bar is judged by the system's scroll bar sizes, as the list's height is.
    combo->Properties().SetPopupAutoSize(false);
    combo->Properties().SetPopupWidth(needed - 1);
    OpenByF4();
    EXPECT_EQ(combo->ListBox()->Height(), 8 * combo->ListBox()->RowHeight(0) + StandardScrollBarSize(sbHorizontal))
        << "a pixel short of the widest row";
    combo->ClosePopup(pcrCancel);
    combo->Properties().SetPopupWidth(0);
    // A larger font widens the rows: the list is measured again.
    const int before = combo->ListBox()->ScrollWidth();
    combo->Style().Font().SetSize(combo->Style().Font().Size() * 2);
    OpenByF4();
    TcxComboBoxListBox* list = combo->ListBox();
    EXPECT_GT(list->ScrollWidth(), before);
    EXPECT_EQ(list->ScrollWidth(), list->ItemTextWidth(2) + 4);
    combo->ClosePopup(pcrCancel);
}

// A list aligned to the top opens above the editor where there is room for it.
TEST_F(ComboBoxCycleTest, AListAlignedToTheTopOpensAboveTheEditor)
{
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    form->SetBounds(work.Left + 50, work.Top + 250, 320, 100);
    QApplication::processEvents();
    combo->Properties().SetDropDownRows(3);
    combo->Properties().SetPopupVertAlignment(pavTop);
    OpenByF4();
    const TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    EXPECT_EQ(popup->Top() + popup->Height(), combo->ClientToScreen({0, 0}).Y);
}

// A combo box near the bottom of the work area opens its list above itself, inside the area.
TEST_F(ComboBoxCycleTest, FlipsAboveAtTheBottomEdgeAndKeepsInsideTheWorkArea)
{
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    form->SetBounds(work.Left + 50, work.Bottom - 60, 320, 50);
    QApplication::processEvents();
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    const TPoint editorTop = combo->ClientToScreen({0, 0});
    EXPECT_LE(popup->Top() + popup->Height(), editorTop.Y);
    EXPECT_GE(popup->Top(), work.Top);
    EXPECT_LE(popup->Left() + popup->Width(), work.Right);
    EXPECT_TRUE(IsTopGripCorner(popup->GripCorner()));
}

// The list lies against the editor: below it, its top at the editor's bottom; above it, its body
// (the window without its shadow) ends at the editor's top.
TEST_F(ComboBoxCycleTest, TheListLiesAgainstTheEditorBelowOrAboveWithItsShadowAside)
{
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    const struct {
        const char* name;
        bool above, shadow;
    } cases[] = {{"below", false, false}, {"below, shadowed", false, true},
                 {"above", true, false}, {"above, shadowed", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->SetBounds(work.Left + 50, c.above ? work.Bottom - 60 : work.Top + 50, 320, 50);
        combo->Style().SetShadow(c.shadow);
        QApplication::processEvents();
        ASSERT_EQ(combo->PaintsShadow(), c.shadow);
        Line()->setFocus();
        OpenByF4();
        const TcxCustomEditPopupWindow* popup = combo->PopupWindow();
        const TPoint editorTop = combo->ClientToScreen({0, 0});
        const int shadow = c.shadow ? kEditPopupShadowSize : 0;
        if (c.above)
            EXPECT_EQ(popup->Top() + popup->Height() - shadow, editorTop.Y);
        else
            EXPECT_EQ(popup->Top(), editorTop.Y + combo->Height());
        // The shadow below a list above the editor leaves the editor uncovered, from its left end on.
        if (c.shadow) {
            for (const int at : {kEditPopupShadowSize + 2, combo->Width() / 2}) {
                const int x = combo->ClientToScreen({at, 0}).X - popup->Left();
                EXPECT_EQ(popup->WindowRegion().contains(QPoint(x, popup->Height() - 1)), !c.above) << at;
            }
        }
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// The popup's frame follows the editor's border; an editor without one gives it its first button's look.
TEST_F(ComboBoxCycleTest, ThePopupsFrameFollowsTheBorderOrWithoutOneTheButtonsLook)
{
    const struct {
        const char* name;
        TcxContainerBorderStyle border;
        TcxEditButtonStyle button;
        TcxEditPopupBorderStyle frame;
    } cases[] = {
        {"single border", cbsSingle, bts3D, epbsSingle},       {"flat border", cbsFlat, bts3D, epbsFlat},
        {"no border, 3D button", cbsNone, bts3D, epbsFrame3D}, {"no border, flat button", cbsNone, btsFlat, epbsFlat},
        {"no border, ultra flat button", cbsNone, btsUltraFlat, epbsSingle},
    };
    // The focused editor keeps its border: hot tracking would draw a heavier one.
    combo->Style().SetHotTrack(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combo->Style().SetBorderStyle(c.border);
        combo->EditStyle().SetButtonStyle(c.button);
        QApplication::processEvents();
        Line()->setFocus();
        OpenByF4();
        EXPECT_EQ(combo->PopupWindow()->EditViewInfo().Frame.BorderStyle, c.frame);
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
    // Without a border and without buttons the popup is flat.
    combo->Style().SetBorderStyle(cbsNone);
    combo->Properties().Buttons().Clear();
    QApplication::processEvents();
    Line()->setFocus();
    OpenByF4();
    EXPECT_EQ(combo->PopupWindow()->EditViewInfo().Frame.BorderStyle, epbsFlat);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
}

// A popup wider than the editor lies against its left side, its middle or its right side.
TEST_F(ComboBoxCycleTest, AWideListAlignsWithTheEditorsLeftMiddleOrRight)
{
    auto& p = combo->Properties();
    p.SetPopupAutoSize(false);
    p.SetPopupWidth(250);
    const struct {
        TAlignment alignment;
        TcxPopupAlignHorz stored;
    } cases[] = {{taLeftJustify, pahLeft}, {taCenter, pahCenter}, {taRightJustify, pahRight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        p.SetPopupAlignment(c.alignment);
        EXPECT_EQ(p.PopupHorzAlignment(), c.stored);
        EXPECT_EQ(p.PopupAlignment(), c.alignment);
        Line()->setFocus();
        OpenByF4();
        const TcxCustomEditPopupWindow* popup = combo->PopupWindow();
        ASSERT_EQ(popup->Width(), 250);
        const int left = combo->ClientToScreen({0, 0}).X, right = left + combo->Width();
        const int expected = c.alignment == taLeftJustify ? left
                             : c.alignment == taCenter    ? (left + right - 250) / 2
                                                          : right - 250;
        EXPECT_EQ(popup->Left(), expected);
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// A list without a grip opens as wide as its editor whatever its minimum width: the minimum only
// bounds what the user may drag a sizeable list to.
TEST_F(ComboBoxCycleTest, TheMinimumWidthWidensOnlyASizeableList)
{
    auto& p = combo->Properties();
    p.SetPopupAutoSize(false);
    const int minWidth = combo->Width() + 100;
    p.SetPopupMinWidth(minWidth);
    const struct {
        bool sizeable;
        int width;
    } cases[] = {{false, combo->Width()}, {true, minWidth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizeable);
        p.SetDropDownSizeable(c.sizeable);
        Line()->setFocus();
        OpenByF4();
        EXPECT_EQ(combo->PopupWindow()->Width(), c.width);
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// Dragging the grip of a sizeable list ends on a whole number of rows.
// A popup closed by a key while its grip is still held ends the drag with it: no sizing frame is
// left on the screen, and letting go later does not size the popup.
TEST_F(ComboBoxCycleTest, ClosingWhileTheGripIsHeldEndsTheDrag)
{
    combo->Properties().SetDropDownSizeable(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    const QPoint to = HoldGripMovedBy({20, 20});
    ASSERT_NE(popup->SizeFrame(), nullptr);
    QTest::keyClick(Line(), Qt::Key_Escape);
    ASSERT_FALSE(combo->IsPopupOpen());
    EXPECT_EQ(popup->SizeFrame(), nullptr);
    EXPECT_FALSE(TcxCustomEditPopupWindow::SizingActive());
    // Letting go afterwards sizes nothing.
    QMouseEvent release(QEvent::MouseButtonRelease, to, popup->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(popup, &release);
    EXPECT_FALSE(combo->UserResizedPopup());
}

// Only the left button sizes the popup: a right press on the grip starts nothing, and a right button
// let go in the middle of a drag leaves the drag going.
TEST_F(ComboBoxCycleTest, OnlyTheLeftButtonSizesThePopup)
{
    combo->Properties().SetDropDownSizeable(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    const TRect grip = popup->EditViewInfo().Layout.GripZone;
    ASSERT_FALSE(grip.IsEmpty());
    const QPoint start((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2);
    const QPoint to = start + QPoint(0, 3 * combo->ListBox()->RowHeight(0));
    auto send = [popup](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, popup->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(popup, &e);
    };
    const int height = popup->Height();
    send(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(TcxCustomEditPopupWindow::SizingActive());
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(popup->Height(), height);
    EXPECT_FALSE(combo->UserResizedPopup());
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, to, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(TcxCustomEditPopupWindow::SizingActive());
    EXPECT_EQ(popup->Height(), height);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(TcxCustomEditPopupWindow::SizingActive());
    EXPECT_GT(popup->Height(), height);
    combo->ClosePopup(pcrCancel);
}

// The close button lights up under the pointer only while no button is held.
TEST_F(ComboBoxCycleTest, TheCloseButtonLightsUpOnlyUnderAFreePointer)
{
    combo->Properties().SetPopupSizeable(true);
    combo->EditStyle().SetPopupCloseButton(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    const TRect b = popup->EditViewInfo().Layout.CloseButton;
    ASSERT_FALSE(b.IsEmpty());
    const QPoint middle((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    const QPoint beside(b.Right + 8, middle.y());
    auto move = [popup](QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, at, popup->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(popup, &e);
    };
    move(beside, Qt::NoButton);
    EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 1);
    move(middle, Qt::LeftButton);
    EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 1);
    move(middle, Qt::NoButton);
    EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 2);
    move(beside, Qt::NoButton);
    EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 1);
    combo->ClosePopup(pcrCancel);
}

// A combo box's 3D popup frame without a client edge has the face's ring third from the outside,
// as a plain popup's does (a popup edit's frame differs there).
TEST_F(ComboBoxCycleTest, TheListsThreeDFrameHasTheFacesThirdRing)
{
    combo->EditStyle().SetPopupBorderStyle(epbsFrame3D);
    Line()->setFocus();
    QApplication::processEvents();
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    const QImage image = popup->grab().toImage();
    EXPECT_EQ(image.pixel(QPoint(popup->Width() / 2, 2) * image.devicePixelRatio()), ColorToQRgb(clBtnFace));
    combo->ClosePopup(pcrCancel);
}

// A host giving the open popup another border style sees it on the popup's next paint: the
// outer ring of a single border is the text colour, of a 3D frame the face's ring comes third.
TEST_F(ComboBoxCycleTest, ABorderStyleAHostGivesTheOpenPopupShowsOnItsNextPaint)
{
    combo->EditStyle().SetPopupBorderStyle(epbsFrame3D);
    Line()->setFocus();
    QApplication::processEvents();
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    const auto ring = [popup](int y) {
        const QImage image = popup->grab().toImage();
        return image.pixel(QPoint(popup->Width() / 2, y) * image.devicePixelRatio());
    };
    ASSERT_NE(ring(0), ColorToQRgb(clBtnText));
    popup->SetPopupBorderStyle(epbsSingle);
    EXPECT_EQ(popup->PopupBorderStyle(), epbsSingle);
    EXPECT_EQ(ring(0), ColorToQRgb(clBtnText));
    popup->SetPopupBorderStyle(epbsFrame3D);
    EXPECT_EQ(ring(2), ColorToQRgb(clBtnFace));
    EXPECT_NE(ring(0), ColorToQRgb(clBtnText));
    combo->ClosePopup(pcrCancel);
}

// A host reusing its editors pairs a combo box's or a popup edit's properties with a free editor
// of that kind only.
TEST_F(ComboBoxCycleTest, AHostsEditorListPairsDropDownPropertiesWithTheirOwnKind)
{
    const TcxCustomEditPropertiesClass kinds[][2] = {
        {TcxCustomComboBoxProperties::StaticClass(), TcxCustomPopupEditProperties::StaticClass()},
        {TcxComboBoxProperties::StaticClass(), TcxPopupEditProperties::StaticClass()}};
    for (const auto& [comboKind, popupKind] : kinds) {
        SCOPED_TRACE(comboKind->ClassName().toStdString());
        TcxInplaceEditorList list;
        list.Add(CreateHeld<TcxPopupEdit>(form.get()));
        list.Add(CreateHeld<TcxComboBox>(form.get()));
        const auto comboProperties = comboKind->CreateProperties(nullptr);
        const auto popupProperties = popupKind->CreateProperties(nullptr);
        EXPECT_EQ(list.FindEditorPair(comboProperties.get(), true), 1);
        EXPECT_EQ(list.FindEditorPair(popupProperties.get(), true), 0);
    }
}

// The frame shown while the grip is dragged is as wide as the popup's border, and never thinner
// than two pixels so that it stays visible.
TEST_F(ComboBoxCycleTest, TheSizingFrameIsAsWideAsTheBorderAndAtLeastTwoPixels)
{
    combo->Properties().SetDropDownSizeable(true);
    const std::pair<TcxEditPopupBorderStyle, int> cases[] = {{epbsSingle, 2}, {epbsFrame3D, 4}};
    for (const auto& [style, width] : cases) {
        SCOPED_TRACE(int(style));
        combo->EditStyle().SetPopupBorderStyle(style);
        Line()->setFocus();
        QApplication::processEvents();
        OpenByF4();
        TcxCustomEditPopupWindow* popup = combo->PopupWindow();
        const QPoint to = HoldGripMovedBy({10, 10});
        ASSERT_NE(popup->SizeFrame(), nullptr);
        EXPECT_TRUE(popup->SizeFrame()->isVisible()) << "the frame shows where the popup will be";
        EXPECT_EQ(popup->SizeFrame()->FrameWidth(), width);
        QMouseEvent release(QEvent::MouseButtonRelease, to, popup->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(popup, &release);
        combo->ClosePopup(pcrCancel);
    }
}

// A popup with the editor's shadow that the user sizes takes a shape of its new size: the
// shadow follows the new corner.
TEST_F(ComboBoxCycleTest, ASizedShadowedPopupTakesTheShapeOfItsNewSize)
{
    combo->Style().SetShadow(true);
    combo->Properties().SetDropDownSizeable(true);
    QApplication::processEvents();
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    ASSERT_TRUE(popup->Shadow());
    const TRect gripBefore = popup->EditViewInfo().Layout.GripZone;
    const QSize sizeBefore(popup->Width(), popup->Height());
    ASSERT_NO_FATAL_FAILURE(DragGrip({30, 2 * combo->ListBox()->RowHeight(0)}));
    const QRect shape = popup->WindowRegion().boundingRect();
    EXPECT_EQ(shape.width(), popup->Width());
    EXPECT_EQ(shape.height(), popup->Height());
    // The grip went with the corner it sits in.
    const TRect gripAfter = popup->EditViewInfo().Layout.GripZone;
    EXPECT_EQ(gripAfter.Right - gripBefore.Right, popup->Width() - sizeBefore.width());
    EXPECT_EQ(gripAfter.Bottom - gripBefore.Bottom, popup->Height() - sizeBefore.height());
    combo->ClosePopup(pcrCancel);
}

// The sizing cursor shown over the grip goes when the pointer leaves the popup.
TEST_F(ComboBoxCycleTest, TheSizingCursorGoesWhenThePointerLeavesThePopup)
{
    combo->Properties().SetDropDownSizeable(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    const TRect grip = popup->EditViewInfo().Layout.GripZone;
    const QPoint over((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, over, popup->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &move);
    ASSERT_EQ(popup->Cursor(), crSizeNWSE);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(popup, &leave);
    EXPECT_EQ(popup->Cursor(), crDefault);
    // Held, the grip keeps the sizing cursor and the mouse, and lets the mouse go on release.
    QPoint held = HoldGripMovedBy({5, 5});
    EXPECT_EQ(popup->Cursor(), crSizeNWSE);
    EXPECT_EQ(TControl::CaptureControl(), popup);
    // Leaving the popup while held keeps the sizing cursor too.
    QEvent leaveHeld(QEvent::Leave);
    QApplication::sendEvent(popup, &leaveHeld);
    EXPECT_EQ(popup->Cursor(), crSizeNWSE);
    // Still held, the pointer drawn back over the list keeps the sizing cursor.
    const QPoint inside = held - QPoint(25, 15);
    QMouseEvent back(QEvent::MouseMove, inside, popup->mapToGlobal(inside), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(popup, &back);
    EXPECT_EQ(popup->Cursor(), crSizeNWSE);
    held = inside;
    QMouseEvent release(QEvent::MouseButtonRelease, held, popup->mapToGlobal(held), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(popup, &release);
    EXPECT_NE(TControl::CaptureControl(), popup);
    // A drag that ends with the pointer far from the new grip leaves the plain cursor too.
    ASSERT_NO_FATAL_FAILURE(DragGrip({-400, -400}));
    EXPECT_EQ(popup->Cursor(), crDefault);
    combo->ClosePopup(pcrCancel);
}

// Return or a click on a row in the open list of an editor that cannot be edited closes it as a
// cancel, not as an accepted row.
TEST_F(ComboBoxCycleTest, ReturnOrAClickInTheListOfAReadOnlyEditorCancels)
{
    combo->Properties().SetReadOnly(true);
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"Return", [this] { QTest::keyClick(Line(), Qt::Key_Return); }},
        {"a click on a row", [this] {
             const TRect row = combo->ListBox()->ItemRect(2);
             QTest::mouseClick(combo->ListBox()->View()->viewport(), Qt::LeftButton, {},
                               QPoint((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2));
         }},
    };
    for (const auto& [name, choose] : roads) {
        SCOPED_TRACE(name);
        combo->SetItemIndex(0);
        OpenByF4();
        choose();
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
        EXPECT_EQ(combo->ItemIndex(), 0);
        EXPECT_EQ(combo->Text(), kComboItems.at(0));
        EXPECT_FALSE(combo->ModifiedAfterEnter());
        EXPECT_NE(Log().find("reason " + std::to_string(pcrCancel)), std::string::npos) << Log();
    }
}

// A press on the popup's border beside no sizing band (the left side of a bottom-right grip)
// starts no drag: nothing is sized and no size is kept.
TEST_F(ComboBoxCycleTest, APressOnABorderAwayFromTheGripSizesNothing)
{
    combo->Properties().SetDropDownSizeable(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    ASSERT_EQ(popup->EditViewInfo().Frame.GripCorner, epgcBottomRight);
    const TSize before{popup->Width(), popup->Height()};
    const QPoint onLeftBorder(0, popup->Height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, onLeftBorder, popup->mapToGlobal(onLeftBorder), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    EXPECT_FALSE(TcxCustomEditPopupWindow::SizingActive());
    QMouseEvent release(QEvent::MouseButtonRelease, onLeftBorder, popup->mapToGlobal(onLeftBorder), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &release);
    EXPECT_EQ((TSize{popup->Width(), popup->Height()}), before);
    EXPECT_FALSE(combo->UserResizedPopup());
    EXPECT_EQ(combo->Properties().PopupWidth(), 0);
    EXPECT_EQ(combo->Properties().PopupHeight(), 0);
    combo->ClosePopup(pcrCancel);
}

TEST_F(ComboBoxCycleTest, ResizingByTheGripSnapsToWholeRows)
{
    combo->Properties().SetDropDownSizeable(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    TcxComboBoxListBox* list = combo->ListBox();
    const int rowHeight = list->RowHeight(0);
    const int before = list->Height();
    const int widthBefore = popup->Width();
    ASSERT_NO_FATAL_FAILURE(DragGrip({30, rowHeight * 2 + rowHeight / 3}));
    EXPECT_EQ(list->Height() % rowHeight, 0) << list->Height();
    EXPECT_EQ(list->Height(), before + 2 * rowHeight);
    EXPECT_EQ(popup->Width(), widthBefore + 30) << "the width follows the pointer";
    EXPECT_TRUE(combo->UserResizedPopup());
    // The size is kept for the next opening.
    const TSize sized{popup->Width(), popup->Height()};
    EXPECT_EQ(combo->Properties().PopupWidth(), sized.cx);
    EXPECT_EQ(combo->Properties().PopupHeight(), sized.cy);
    combo->ClosePopup(pcrCancel);
    Line()->setFocus();
    QApplication::processEvents();
    OpenByF4();
    EXPECT_EQ((TSize{popup->Width(), popup->Height()}), sized);
    // Another change of the properties keeps it; a list no longer sizeable forgets that the user
    // sized it, also once sizeable again.
    combo->ClosePopup(pcrCancel);
    combo->Properties().SetImmediatePost(true);
    EXPECT_TRUE(combo->UserResizedPopup());
    combo->Properties().SetDropDownSizeable(false);
    EXPECT_FALSE(combo->UserResizedPopup());
    combo->Properties().SetDropDownSizeable(true);
    EXPECT_FALSE(combo->UserResizedPopup());
}

// A list dragged taller than the room beside the editor stops at the whole rows that fit on the
// screen: it neither runs past the screen's edge nor shows a part of a row there.
TEST_F(ComboBoxCycleTest, ADragPastTheScreensEdgeStopsAtTheWholeRowsThatFit)
{
    QStringList many;
    for (int i = 0; i < 200; ++i) many << QStringLiteral("item %1").arg(i);
    combo->Properties().SetItems(many);
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    form->SetBounds(work.Left + 100, work.Top + 27, 320, 240);
    QApplication::processEvents();
    combo->Properties().SetDropDownSizeable(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    ASSERT_EQ(popup->GripCorner(), epgcBottomRight);
    TcxComboBoxListBox* list = combo->ListBox();
    const int rowHeight = list->RowHeight(0);
    ASSERT_NO_FATAL_FAILURE(DragGrip({0, work.Height() + 500}));
    EXPECT_LE(popup->Top() + popup->Height(), work.Bottom);
    EXPECT_EQ(list->Height() % rowHeight, 0) << list->Height();
    EXPECT_LT(work.Bottom - (popup->Top() + popup->Height()), rowHeight) << "as many rows as fit";
    combo->ClosePopup(pcrCancel);
}

// A list opened beside its editor keeps the side away from its grip while dragged taller than the
// room beyond it: it stops at the whole rows that fit inside the screen's edge, as a list below
// its editor does. Level with the editor's top the list grows down; level with its bottom, up.
TEST_F(ComboBoxCycleTest, ASidewaysListDraggedPastTheScreensBottomStopsAtTheWholeRowsThatFit)
{
    DragSidewaysListPastTheScreensEdge(pavTop);
}

TEST_F(ComboBoxCycleTest, ASidewaysListDraggedPastTheScreensTopStopsAtTheWholeRowsThatFit)
{
    DragSidewaysListPastTheScreensEdge(pavBottom);
}

// A size the list's content refuses in the middle of a drag leaves the frame at the last size it
// took, and letting go there sizes the popup to that.
TEST_F(ComboBoxCycleTest, ASizeTheContentRefusesKeepsTheLastSizeItTook)
{
    combo->Properties().SetDropDownSizeable(true);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    TcxComboBoxListBox* list = combo->ListBox();
    const int rowHeight = list->RowHeight(0);
    const int listBefore = list->Height();
    combo->refuseTallerThan = listBefore + 3 * rowHeight;
    const TRect grip = popup->EditViewInfo().Layout.GripZone;
    const QPoint start((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2);
    auto send = [popup](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, popup->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(popup, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(0, 2 * rowHeight), Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(popup->SizeFrame(), nullptr);
    // The frame follows the pointer: the popup's place, two rows taller.
    auto frameOnScreen = [popup] {
        const TcxSizeFrame* f = popup->SizeFrame();
        return Bounds(f->Left(), f->Top(), f->Width(), f->Height());
    };
    const TRect taken = Bounds(popup->Left(), popup->Top(), popup->Width(), popup->Height() + 2 * rowHeight);
    EXPECT_EQ(frameOnScreen(), taken);
    send(QEvent::MouseMove, start + QPoint(0, 8 * rowHeight), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(frameOnScreen(), taken);
    send(QEvent::MouseButtonRelease, start + QPoint(0, 8 * rowHeight), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list->Height(), listBefore + 2 * rowHeight);
    EXPECT_EQ(Bounds(popup->Left(), popup->Top(), popup->Width(), popup->Height()), taken);
    EXPECT_TRUE(combo->UserResizedPopup());
    combo->ClosePopup(pcrCancel);
}

// A wide list moved left by the screen's right edge has its grip on the left; dragged past the
// editor's right side, the list still keeps a pixel beside the editor.
TEST_F(ComboBoxCycleTest, ALeftGripDraggedPastTheEditorKeepsAPixelBesideIt)
{
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    form->SetBounds(work.Right - 250, work.Top + 100, 240, 240);
    QApplication::processEvents();
    combo->Properties().SetDropDownSizeable(true);
    combo->Properties().SetPopupAutoSize(false);
    combo->Properties().SetPopupWidth(300);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    ASSERT_EQ(popup->GripCorner(), epgcBottomLeft);
    const int ownerRight = combo->mapToGlobal(QPoint(combo->width(), 0)).x();
    const int right = popup->Left() + popup->Width();
    ASSERT_GT(right - ownerRight, 60) << "the list reaches past the editor's right side";
    ASSERT_NO_FATAL_FAILURE(DragGrip({400, 0}));
    EXPECT_EQ(popup->Left() + popup->Width(), right) << "the right side stays";
    EXPECT_EQ(popup->Left(), ownerRight - 1);
    combo->ClosePopup(pcrCancel);
}

// A list opened above a right-aligned editor has its grip at the top left: dragging it moves the
// top and left sides, while the bottom and right sides stay beside the editor.
TEST_F(ComboBoxCycleTest, ResizingByATopLeftGripKeepsTheOppositeSides)
{
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    form->SetBounds(work.Left + 200, work.Bottom - 60, 320, 50);
    QApplication::processEvents();
    combo->Properties().SetDropDownSizeable(true);
    combo->Properties().SetPopupAlignment(taRightJustify);
    OpenByF4();
    TcxCustomEditPopupWindow* popup = combo->PopupWindow();
    ASSERT_EQ(popup->GripCorner(), epgcTopLeft);
    const int rowHeight = combo->ListBox()->RowHeight(0);
    const TRect before = Bounds(popup->Left(), popup->Top(), popup->Width(), popup->Height());
    ASSERT_NO_FATAL_FAILURE(DragGrip({-40, -2 * rowHeight}));
    const TRect after = Bounds(popup->Left(), popup->Top(), popup->Width(), popup->Height());
    EXPECT_EQ(after.Right, before.Right);
    EXPECT_EQ(after.Bottom, before.Bottom);
    EXPECT_EQ(after.Left, before.Left - 40);
    EXPECT_EQ(after.Top, before.Top - 2 * rowHeight);
}

// The editor's line keeps the focus while the editor is destroyed: the focus leaving it as its
// window goes must not reach the editor's parts that are gone already.
TEST_F(ComboBoxCycleTest, AFocusedComboBoxIsDestroyedCleanly)
{
    combo->SetItemIndex(1);
    Line()->selectAll();  // losing the focus deselects: the line reports a selection change
    ASSERT_TRUE(Line()->hasFocus());
    QPointer<QLineEdit> line = Line();
    delete combo;
    combo = nullptr;
    QApplication::processEvents();
    EXPECT_FALSE(line);
    EXPECT_TRUE(OpenPopupWindows().empty());
}

// ---- dragging from the button into the list ------------------------------------------------

// A press on the drop-down button, held and dragged into the list that opened, is taken over by
// the list: the row under the pointer is highlighted and the release there chooses it. The whole
// list takes it over, up to its right side when it is wide and short, and down to its bottom when
// it is narrow and tall.
TEST_F(ComboBoxCycleTest, APressDraggedFromTheButtonIntoTheListIsTakenOverByTheList)
{
    enum class Shape { AsOpened, WideAndShort, NarrowAndTall };
    struct Case {
        const char* name;
        Shape shape;
        int popupWidth;  // 0: the list sizes itself
        int rows;
        int item;
        bool nearRightSide;  // else at the row's middle
    };
    const Case cases[] = {
        {"row in the middle", Shape::AsOpened, 0, 8, 4, false},
        {"near the right side of a wide list", Shape::WideAndShort, 320, 3, 1, true},
        {"near the bottom of a tall list", Shape::NarrowAndTall, 90, 16, 14, false},
        {"near the bottom right of a tall list", Shape::NarrowAndTall, 90, 16, 15, true},
    };
    auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetItemIndex(-1);
        auto& p = combo->Properties();
        p.SetPopupAutoSize(c.popupWidth == 0);
        if (c.popupWidth > 0) p.SetPopupWidth(c.popupWidth);
        p.SetDropDownRows(c.rows);
        send(combo, QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
        TcxComboBoxListBox* list = combo->ListBox();
        if (c.shape == Shape::WideAndShort) {
            ASSERT_GT(list->Width(), list->Height() + 100);
        } else if (c.shape == Shape::NarrowAndTall) {
            ASSERT_GT(list->Height(), list->Width() + 100);
        }
        const int before = list->ItemIndex();
        // Still over the editor: nothing is handed over.
        send(combo, QEvent::MouseMove, ButtonCenter() - QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(list->ItemIndex(), before);
        EXPECT_TRUE(combo->MouseCapture());
        const TRect row = list->ItemRect(c.item);
        ASSERT_FALSE(row.IsEmpty());
        const TPoint at{c.nearRightSide ? row.Right - 3 : (row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2};
        ASSERT_LT(at.X, list->Width());
        ASSERT_LT(at.Y, list->Height()) << "the row is shown without scrolling";
        const TPoint overRow = combo->ScreenToClient(list->ClientToScreen(at));
        EXPECT_TRUE(combo->ListContainsScreenPoint(list->ClientToScreen(at)));
        send(combo, QEvent::MouseMove, QPoint(overRow.X, overRow.Y), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(list->ItemIndex(), c.item);
        EXPECT_EQ(TControl::CaptureControl(), list);
        EXPECT_TRUE(combo->IsPopupOpen());
        send(list->View()->viewport(), QEvent::MouseButtonRelease, QPoint(at.X, at.Y), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_EQ(combo->Text(), kComboItems[c.item]);
        EXPECT_EQ(combo->CloseReason(), pcrAccept);
        if (combo->IsPopupOpen()) combo->ClosePopup(pcrCancel);
        if (TControl* held = TControl::CaptureControl()) held->SetMouseCapture(false);
    }
}

// Escape, pressed while the press that opened the list is still held, closes the list and lets
// the mouse go: the release and later moves are the form's again.
TEST_F(ComboBoxCycleTest, EscapeWithTheOpeningPressHeldLetsTheMouseGo)
{
    QMouseEvent press(QEvent::MouseButtonPress, ButtonCenter(), combo->mapToGlobal(QPointF(ButtonCenter())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(combo, &press);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return combo->IsPopupOpen(); }));
    ASSERT_TRUE(combo->MouseCapture());
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_FALSE(combo->MouseCapture());
    EXPECT_EQ(TControl::CaptureControl(), nullptr);
}

// ---- the fixed list's text area -------------------------------------------------------------

// With a draw event the fixed list's text area shows the current item as the event draws it, in
// the text rectangle; without the event, or in another style, the text is painted as text.
TEST_F(ComboBoxCycleTest, AFixedListsTextAreaIsDrawnByTheDrawEvent)
{
    struct Call {
        TObject* sender;
        int index;
        TRect rect;
    };
    std::vector<Call> calls;
    auto& p = combo->Properties();
    p.OnDrawItem = [&calls](TObject* sender, TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState) {
        calls.push_back({sender, index, rect});
        canvas.FillRectangleWithColor(rect, clRed);
    };
    other->SetFocus();
    QApplication::processEvents();
    combo->SetItemIndex(2);
    struct Case {
        const char* name;
        TcxEditDropDownListStyle style;
        bool drawn;
    };
    const Case cases[] = {{"fixed list", lsFixedList, true}, {"free text", lsEditList, false},
                          {"edit list", lsEditFixedList, false}};
    for (const Case& c : cases) {
        calls.clear();
        p.SetDropDownListStyle(c.style);
        QApplication::processEvents();
        const QImage image = combo->grab().toImage();
        const TRect text = static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).TextRect;
        if (!c.drawn) {
            // Rows of an open list would call it too; the list is closed.
            EXPECT_TRUE(calls.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.back().sender, combo) << c.name;
        EXPECT_EQ(calls.back().index, 2) << c.name;
        EXPECT_EQ(calls.back().rect, text) << c.name;
        const QPoint middle((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2);
        EXPECT_EQ(image.pixelColor(middle * image.devicePixelRatio()), QColor(Qt::red)) << c.name;
    }
    // The first item is drawn by the event as well.
    p.SetDropDownListStyle(lsFixedList);
    calls.clear();
    combo->SetItemIndex(0);
    QApplication::processEvents();
    const QImage first = combo->grab().toImage();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().index, 0);
    const TRect firstText = static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).TextRect;
    const QPoint firstMiddle((firstText.Left + firstText.Right) / 2, (firstText.Top + firstText.Bottom) / 2);
    EXPECT_EQ(first.pixelColor(firstMiddle * first.devicePixelRatio()), QColor(Qt::red));
    // Without the event the fixed list paints its text.
    p.OnDrawItem = nullptr;
    calls.clear();
    p.SetDropDownListStyle(lsFixedList);
    QApplication::processEvents();
    combo->grab();
    EXPECT_TRUE(calls.empty());
    // A repository item that only measures rows draws no text area either: the editor shows its
    // text as without the item.
    ComboRepositoryItem item;
    item.ComboProperties().OnMeasureItem = [](TObject*, TcxCanvas&, int, int& height) { height = 20; };
    item.ComboProperties().SetDropDownListStyle(lsFixedList);
    combo->SetRepositoryItem(&item);
    combo->SetItemIndex(0);
    QApplication::processEvents();
    const QImage withItem = combo->grab().toImage();
    combo->SetRepositoryItem(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(combo->grab().toImage(), withItem);
}

// The item drawn over a fixed list's text area leaves the clicks to the editor: a click there opens
// the list as it does on a painted text.
TEST_F(ComboBoxCycleTest, AClickOnADrawnFixedListItemOpensTheList)
{
    combo->Properties().OnDrawItem = [](TObject*, TcxCanvas& canvas, int, const TRect& rect, TOwnerDrawState) {
        canvas.FillRectangleWithColor(rect, clRed);
    };
    combo->Properties().SetDropDownListStyle(lsFixedList);
    combo->SetItemIndex(2);
    Line()->setFocus();
    QApplication::processEvents();
    const TRect text = static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).TextRect;
    ASSERT_FALSE(text.IsEmpty());
    const QPoint middle((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2);
    // Through the window, which hands the click to the widget under it.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, combo->mapTo(form.get(), middle));
    EXPECT_TRUE(testsupport::WaitUntil([this] { return combo->IsPopupOpen(); }));
    combo->ClosePopup(pcrCancel);
}

// A font or text colour the program gives the style of a shown fixed list leaves its line
// see-through: the editor looks as one given that style before it became a fixed list, its item
// drawn once.
TEST_F(ComboBoxCycleTest, AFixedListGivenAFontOrTextColourLaterShowsItsItemOnce)
{
    struct Case {
        const char* name;
        std::function<void(TcxComboBox&)> restyle;
    };
    const Case cases[] = {
        {"a bold font of 11 points",
         [](TcxComboBox& edit) {
             TFont font;
             font.Assign(&edit.Style().Font());
             font.SetSize(11);
             font.SetStyle(fsBold);
             edit.Style().SetFont(&font);
         }},
        {"a text colour", [](TcxComboBox& edit) { edit.Style().SetTextColor(clRed); }},
    };
    auto made = [this] {
        std::unique_ptr<TcxComboBox> edit = Create<TcxComboBox>(form.get());
        edit->SetBounds(10, 60, 150, 30);
        edit->Properties().SetItems(kComboItems);
        edit->SetItemIndex(1);
        return edit;
    };
    other->SetFocus();
    for (const Case& c : cases) {
        std::unique_ptr<TcxComboBox> later = made();
        later->Properties().SetDropDownListStyle(lsFixedList);
        QApplication::processEvents();
        c.restyle(*later);
        QApplication::processEvents();
        const QImage restyled = later->grab().toImage();
        later.reset();
        const std::unique_ptr<TcxComboBox> before = made();
        c.restyle(*before);
        before->Properties().SetDropDownListStyle(lsFixedList);
        QApplication::processEvents();
        EXPECT_TRUE(restyled == before->grab().toImage()) << c.name;
    }
}

// The open list is as tall as the heights the measure event gives its rows, and its rows are drawn
// by the draw event, the editor's own or its repository item's.
TEST_F(ComboBoxCycleTest, TheListsRowsAreMeasuredAndDrawnByTheEvents)
{
    ComboRepositoryItem item;
    TcxComboBoxProperties& shared = item.ComboProperties();
    for (const bool repository : {false, true}) {
        SCOPED_TRACE(repository);
        auto& p = repository ? static_cast<TcxCustomComboBoxProperties&>(shared) : combo->Properties();
        std::vector<int> drawn;
        std::vector<TObject*> senders;
        p.OnMeasureItem = [](TObject*, TcxCanvas&, int index, int& height) { height = index == 1 ? 30 : 12; };
        p.OnDrawItem = [&](TObject* sender, TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState) {
            drawn.push_back(index);
            senders.push_back(sender);
            canvas.FillRectangleWithColor(rect, clRed);
        };
        combo->SetRepositoryItem(repository ? &item : nullptr);
        Line()->setFocus();
        OpenByF4();
        TcxComboBoxListBox* list = combo->ListBox();
        EXPECT_EQ(list->RowHeight(0), 12);
        EXPECT_EQ(list->RowHeight(1), 30);
        EXPECT_EQ(list->ItemRect(1).Height(), 30);
        EXPECT_EQ(list->ItemRect(2).Top - list->ItemRect(0).Top, 12 + 30);
        EXPECT_EQ(list->Height(), 30 + 7 * 12) << "eight rows, one of them taller";
        QApplication::processEvents();
        const QImage shown = list->View()->viewport()->grab().toImage();
        // The eight rows shown, from the first, as the event drew them.
        const std::set<int> rows(drawn.begin(), drawn.end());
        EXPECT_EQ(rows, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(PixelsNotOf(shown, list->ItemRect(1), Qt::red), 0) << "nothing drawn over the event's row";
        EXPECT_TRUE(std::all_of(senders.begin(), senders.end(), [this](TObject* s) { return s == combo; }));
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
        p.OnMeasureItem = nullptr;
        p.OnDrawItem = nullptr;
    }
    combo->SetRepositoryItem(nullptr);
}

// Whichever of the editor and its repository item has the measure event, the list measures its
// rows by it; a draw event alone leaves every row as tall as the first.
TEST_F(ComboBoxCycleTest, TheListMeasuresRowsOnlyWhereAMeasureEventIsSet)
{
    ComboRepositoryItem item;
    const TcxEditMeasureItemEvent measure = [](TObject*, TcxCanvas&, int index, int& height) {
        height = index == 1 ? 30 : 12;
    };
    const TcxEditDrawItemEvent draw = [](TObject*, TcxCanvas&, int, const TRect&, TOwnerDrawState) {};
    struct Case {
        const char* name;
        bool ownMeasures;
        bool itemMeasures;
        bool itemDraws;
        bool measured;
    };
    const Case cases[] = {
        {"the editor measures", true, false, false, true},
        {"the repository item measures", false, true, false, true},
        {"the repository item only draws", false, false, true, false},
    };
    combo->SetRepositoryItem(&item);
    const auto detached = qScopeGuard([this] { combo->SetRepositoryItem(nullptr); });
    Line()->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->Properties().OnMeasureItem = c.ownMeasures ? measure : nullptr;
        item.ComboProperties().OnMeasureItem = c.itemMeasures ? measure : nullptr;
        item.ComboProperties().OnDrawItem = c.itemDraws ? draw : nullptr;
        OpenByF4();
        TcxComboBoxListBox* list = combo->ListBox();
        const int plain = list->ItemRect(0).Height();
        EXPECT_EQ(plain, c.measured ? 12 : list->RowHeight(-1));
        EXPECT_EQ(list->ItemRect(1).Height(), c.measured ? 30 : plain);
        EXPECT_EQ(list->Height(), c.measured ? 30 + 7 * 12 : 8 * plain) << "eight rows";
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// A row is drawn by the editor's own draw event first, then by its repository item's.
TEST_F(ComboBoxCycleTest, TheEditorsOwnDrawEventComesBeforeItsRepositoryItems)
{
    ComboRepositoryItem item;
    std::vector<std::string> heard;
    combo->Properties().OnDrawItem = [&heard](TObject*, TcxCanvas&, int index, const TRect&, TOwnerDrawState) {
        if (index == 0) heard.push_back("own");
    };
    item.ComboProperties().OnDrawItem = [&heard](TObject*, TcxCanvas&, int index, const TRect&, TOwnerDrawState) {
        if (index == 0) heard.push_back("item");
    };
    combo->SetRepositoryItem(&item);
    Line()->setFocus();
    OpenByF4();
    QApplication::processEvents();
    combo->ListBox()->View()->viewport()->grab();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "own");
    EXPECT_EQ(heard[1], "item");
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    combo->Properties().OnDrawItem = nullptr;
    item.ComboProperties().OnDrawItem = nullptr;
    combo->SetRepositoryItem(nullptr);
}

// The close button asks the editor's own close query, then its repository item's: either keeps the
// popup open, and the item is not asked once the editor's own has refused.
TEST_F(ComboBoxCycleTest, TheCloseButtonAsksTheEditorsCloseQueryThenItsRepositoryItems)
{
    ComboRepositoryItem item;
    std::vector<std::string> heard;
    bool ownCloses = true, itemCloses = true;
    combo->Properties().OnCloseQuery = [&](TObject*, bool& canClose) {
        heard.push_back("own");
        canClose = ownCloses;
    };
    item.ComboProperties().OnCloseQuery = [&](TObject*, bool& canClose) {
        heard.push_back("item");
        canClose = itemCloses;
    };
    item.ComboProperties().SetPopupSizeable(true);
    combo->SetRepositoryItem(&item);
    combo->EditStyle().SetPopupCloseButton(true);
    struct Case {
        bool own, item;
        const char* heard;
    };
    for (const Case& c : {Case{false, true, "own"}, Case{true, false, "own | item"}, Case{true, true, "own | item"}}) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << " item " << c.item);
        ownCloses = c.own;
        itemCloses = c.item;
        Line()->setFocus();
        OpenByF4();
        heard.clear();
        ASSERT_NO_FATAL_FAILURE(ClickPopupCloseButton());
        EXPECT_EQ(testsupport::JoinedLog(heard), c.heard);
        EXPECT_EQ(combo->IsPopupOpen(), !(c.own && c.item));
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
    combo->Properties().OnCloseQuery = nullptr;
    combo->SetRepositoryItem(nullptr);
}

// A list of fewer items than its rows is as tall as its items, each as high as the measure event
// says for that item.
TEST_F(ComboBoxCycleTest, AShortListIsAsTallAsItsMeasuredItems)
{
    TcxComboBoxProperties& p = combo->Properties();
    p.SetItems({"one", "two", "three"});
    std::set<int> asked;
    p.OnMeasureItem = [&asked](TObject*, TcxCanvas&, int index, int& height) {
        asked.insert(index);
        height = 10 + 5 * index;
    };
    Line()->setFocus();
    OpenByF4();
    EXPECT_EQ(combo->ListBox()->Height(), 10 + 15 + 20);
    EXPECT_EQ(asked, (std::set<int>{0, 1, 2})) << "only the items are measured";
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    // With a set item height the event starts from it and may still change each row.
    p.SetItemHeight(25);
    p.OnMeasureItem = [](TObject*, TcxCanvas&, int index, int& height) { height += index; };
    OpenByF4();
    EXPECT_EQ(combo->ListBox()->Height(), 25 + 26 + 27);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    // With a repository item, its event measures after the editor's own.
    ComboRepositoryItem item;
    item.ComboProperties().SetItems({"one", "two", "three"});
    p.OnMeasureItem = [](TObject*, TcxCanvas&, int, int& height) { height = 10; };
    item.ComboProperties().OnMeasureItem = [](TObject*, TcxCanvas&, int index, int& height) { height += 5 * index; };
    combo->SetRepositoryItem(&item);
    OpenByF4();
    EXPECT_EQ(combo->ListBox()->Height(), 10 + 15 + 20);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    combo->SetRepositoryItem(nullptr);
    p.OnMeasureItem = nullptr;
}

// The cycle's events of a repository item are heard as well, each right after the editor's own,
// with the editor as the sender.
TEST_F(ComboBoxCycleTest, ARepositoryItemHearsEachStepOfTheCycle)
{
    ComboRepositoryItem item;
    TcxComboBoxProperties& shared = item.ComboProperties();
    std::vector<TObject*> senders;
    const auto heard = [&](const char* name) {
        return [&, name](TObject* sender) {
            log.push_back(std::string("item ") + name);
            senders.push_back(sender);
        };
    };
    shared.OnInitPopup = heard("init");
    shared.OnPopup = heard("popup");
    shared.OnCloseUp = heard("closeup");
    shared.OnPopupFinalized = heard("finalized");
    combo->SetRepositoryItem(&item);
    const auto detached = qScopeGuard([this] { combo->SetRepositoryItem(nullptr); });
    Line()->setFocus();
    log.clear();
    dropdowntest::OpenDropDownByF4(*combo);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    const std::string cycle = Log();
    for (const char* step : {"init", "popup", "closeup", "finalized"}) {
        SCOPED_TRACE(step);
        const std::string own = std::string(step) + " | item " + step;
        EXPECT_NE(cycle.find(own), std::string::npos) << cycle;
    }
    EXPECT_EQ(senders.size(), 4u);
    EXPECT_TRUE(std::all_of(senders.begin(), senders.end(), [this](TObject* s) { return s == combo; }));
}

// The draw event hears which row of the open list is the selected one, so that it can draw the
// selection bar itself; the other rows are drawn as not selected.
TEST_F(ComboBoxCycleTest, TheDrawEventIsToldWhichListRowIsSelected)
{
    auto& p = combo->Properties();
    std::map<int, TOwnerDrawState> states;
    p.OnDrawItem = [&states](TObject*, TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state) {
        states[index] = state;
        canvas.FillRectangleWithColor(rect, clRed);
    };
    const auto cleared = qScopeGuard([&p] { p.OnDrawItem = nullptr; });
    combo->SetItemIndex(3);
    Line()->setFocus();
    OpenByF4();
    ASSERT_EQ(combo->ListBox()->ItemIndex(), 3);
    QApplication::processEvents();
    states.clear();
    combo->ListBox()->View()->viewport()->grab();
    ASSERT_TRUE(states.count(3));
    ASSERT_TRUE(states.count(0));
    EXPECT_TRUE(states[3] & odSelected);
    EXPECT_FALSE(states[0] & odSelected);
    combo->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
}

// A measure event set after the list was open once is used on the next opening: the rows are no
// longer laid out as equally tall, and taking the event away makes them so again.
TEST_F(ComboBoxCycleTest, AMeasureEventSetBetweenOpeningsShapesTheNextList)
{
    auto& p = combo->Properties();
    Line()->setFocus();
    for (const bool measured : {false, true, false}) {
        SCOPED_TRACE(measured);
        const auto measure = [](TObject*, TcxCanvas&, int index, int& height) { height = index == 1 ? 30 : 12; };
        p.OnMeasureItem = measured ? TcxEditMeasureItemEvent(measure) : nullptr;
        OpenByF4();
        TcxComboBoxListBox* list = combo->ListBox();
        const int plain = list->ItemRect(0).Height();
        EXPECT_EQ(list->ItemRect(1).Height(), measured ? 30 : plain);
        EXPECT_EQ(list->ItemRect(2).Top - list->ItemRect(1).Top, measured ? 30 : plain);
        combo->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
    }
}

// The fixed list's text area follows an item set by the program: the draw event draws the new
// item at once, from the editor's own properties or from its repository item's, and the editor's
// own event serves when the repository item has none.
TEST_F(ComboBoxCycleTest, TheDrawnTextAreaFollowsTheItemSetByTheProgram)
{
    ComboRepositoryItem item;
    TcxComboBoxProperties& shared = item.ComboProperties();
    shared.SetDropDownListStyle(lsFixedList);
    std::vector<int> drawn;
    combo->Properties().OnDrawItem = [&drawn](TObject*, TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState) {
        drawn.push_back(index);
        canvas.FillRectangleWithColor(rect, clRed);
    };
    combo->Properties().SetDropDownListStyle(lsFixedList);
    other->SetFocus();
    QApplication::processEvents();
    for (const bool repository : {false, true}) {
        SCOPED_TRACE(repository);
        combo->SetRepositoryItem(repository ? &item : nullptr);
        for (const int index : {3, 1, 0}) {
            drawn.clear();
            combo->SetItemIndex(index);
            QApplication::processEvents();
            const QImage image = combo->grab().toImage();
            ASSERT_FALSE(drawn.empty()) << index;
            EXPECT_EQ(drawn.back(), index);
            const TRect text = static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).TextRect;
            const QPoint middle((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2);
            EXPECT_EQ(image.pixelColor(middle * image.devicePixelRatio()), QColor(Qt::red)) << index;
        }
    }
    combo->SetRepositoryItem(nullptr);
    // No item: nothing is drawn over the text area.
    combo->SetItemIndex(-1);
    QApplication::processEvents();
    const QImage image = combo->grab().toImage();
    const TRect text = static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).TextRect;
    const QPoint middle((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2);
    EXPECT_NE(image.pixelColor(middle * image.devicePixelRatio()), QColor(Qt::red));
}

// In a focused fixed list the draw event shows the chosen item over the line, the first item as
// any other, whichever way it was chosen: by the program, by a key or by a click on its row.
TEST_F(ComboBoxCycleTest, AFocusedFixedListDrawsTheFirstItemChosenAnyWay)
{
    std::vector<int> drawn;
    combo->Properties().OnDrawItem = [&drawn](TObject*, TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState) {
        drawn.push_back(index);
        canvas.FillRectangleWithColor(rect, clRed);
    };
    const auto cleared = qScopeGuard([this] { combo->Properties().OnDrawItem = nullptr; });
    // A steady caret: the line's, were it shown over the item, is in every picture.
    QApplication::setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([] { QApplication::setCursorFlashTime(1000); });
    other->SetFocus();
    enum class Way { Program, Key, Click };
    for (const Way way : {Way::Program, Way::Key, Way::Click}) {
        SCOPED_TRACE(int(way));
        FocusClosedFixedListOn(2);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return Line()->hasFocus(); }));
        switch (way) {
        case Way::Program: combo->SetItemIndex(0); break;
        case Way::Key:
            QTest::keyClick(Line(), Qt::Key_Up);
            QTest::keyClick(Line(), Qt::Key_Up);
            break;
        case Way::Click: {
            OpenByF4();
            QWidget* viewport = combo->ListBox()->View()->viewport();
            const TRect row = combo->ListBox()->ItemRect(0);
            const QPoint at((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            ASSERT_TRUE(testsupport::WaitUntil([this] { return !combo->IsPopupOpen(); }));
            break;
        }
        }
        ASSERT_EQ(combo->ItemIndex(), 0);
        QApplication::processEvents();
        drawn.clear();
        const QImage image = combo->grab().toImage();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back(), 0);
        // Nothing of the line, its caret included, over the drawn item.
        const TRect text = static_cast<TcxCustomTextEditViewInfo&>(combo->EditViewInfo()).TextRect;
        EXPECT_EQ(PixelsNotOf(image, text, Qt::red), 0);
    }
}

// A host painting a fixed list's cell (no editor of its own) has the properties' draw event draw
// the value's item in the text area; a value that names no item is painted as text.
TEST_F(ComboBoxCycleTest, AHostsFixedListCellIsDrawnByThePropertiesDrawEvent)
{
    TcxComboBoxProperties p(nullptr);
    p.SetItems(kComboItems);
    p.SetDropDownListStyle(lsFixedList);
    struct Call {
        TObject* sender;
        int index;
        TRect rect;
        int fontSize;
    };
    std::vector<Call> calls;
    p.OnDrawItem = [&calls](TObject* sender, TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState) {
        calls.push_back({sender, index, rect, canvas.Font().Size()});
        canvas.FillRectangleWithColor(rect, clRed);
    };
    // The item is drawn in the cell's font, not in whatever the host's canvas held.
    combo->EditStyle().Font().SetSize(17);
    const struct {
        const char* value;
        int index;
    } cases[] = {{"gamma", 2}, {"alpha", 0}, {"no such item", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        calls.clear();
        QImage cell(150, 21, QImage::Format_RGB32);
        cell.fill(Qt::white);
        TCanvas canvas(&cell);
        TcxCanvas cx(&canvas);
        std::unique_ptr<TcxCustomEditViewData> data = p.CreateViewData(&combo->EditStyle(), false);
        std::unique_ptr<TObject> made = p.ClassType()->ViewInfoClass()->Create();
        std::unique_ptr<TcxCustomEditViewInfo> info(static_cast<TcxCustomEditViewInfo*>(made.release()));
        data->PrepareViewInfoValue(Variant(QString::fromLatin1(c.value)), *info);
        data->Calculate(cx, {0, 0, 150, 21}, {-1, -1}, 0, 0, *info, false);
        // A host keeps a copy of the cell's calculation and paints that.
        std::unique_ptr<TObject> madeCopy = p.ClassType()->ViewInfoClass()->Create();
        std::unique_ptr<TcxCustomEditViewInfo> copy(static_cast<TcxCustomEditViewInfo*>(madeCopy.release()));
        copy->CopyFrom(*info);
        copy->PaintTo(cx);
        const TRect text = static_cast<TcxCustomTextEditViewInfo&>(*copy).TextRect;
        ASSERT_FALSE(text.IsEmpty());
        const QPoint middle((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2);
        if (c.index < 0) {
            EXPECT_TRUE(calls.empty());
            EXPECT_NE(cell.pixelColor(middle), QColor(Qt::red));
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front().sender, nullptr);
        EXPECT_EQ(calls.front().index, c.index);
        EXPECT_EQ(calls.front().rect, text);
        EXPECT_EQ(calls.front().fontSize, 17);
        EXPECT_EQ(cell.pixelColor(middle), QColor(Qt::red));
    }
}

// A host's selected cell draws its item on the highlight, in the highlight text colour; another cell
// on its background in its text colour.
TEST_F(ComboBoxCycleTest, AHostsSelectedFixedListCellDrawsItsItemInTheHighlightColours)
{
    TcxComboBoxProperties p(nullptr);
    p.SetItems(kComboItems);
    p.SetDropDownListStyle(lsFixedList);
    TColor brush = clNone, text = clNone;
    p.OnDrawItem = [&](TObject*, TcxCanvas& canvas, int, const TRect&, TOwnerDrawState) {
        brush = canvas.Brush().Color();
        text = canvas.Font().Color();
    };
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        QImage cell(150, 21, QImage::Format_RGB32);
        TCanvas canvas(&cell);
        TcxCanvas cx(&canvas);
        std::unique_ptr<TcxCustomEditViewData> data = p.CreateViewData(&combo->EditStyle(), false);
        std::unique_ptr<TObject> made = p.ClassType()->ViewInfoClass()->Create();
        std::unique_ptr<TcxCustomEditViewInfo> info(static_cast<TcxCustomEditViewInfo*>(made.release()));
        data->PrepareViewInfoValue(Variant(QStringLiteral("beta")), *info);
        data->Calculate(cx, {0, 0, 150, 21}, {-1, -1}, 0, 0, *info, false);
        auto& textInfo = static_cast<TcxCustomTextEditViewInfo&>(*info);
        textInfo.SelectionBar = selected;
        textInfo.TextColor = clNavy;
        info->PaintTo(cx);
        EXPECT_EQ(brush, selected ? clHighlight : info->BackgroundColor);
        EXPECT_EQ(text, selected ? clHighlightText : clNavy);
    }
}

// ---- hints ----------------------------------------------------------------------------------

// No hint over an editor whose popup is open: the editor and its inner edit both refuse it.
TEST_F(ComboBoxCycleTest, NoHintShowsWhileThePopupIsOpen)
{
    combo->SetHint(QStringLiteral("choose a grade"));
    combo->SetShowHint(true);
    auto* inner = dynamic_cast<TControl*>(combo->InnerEdit()->InnerControl());
    ASSERT_NE(inner, nullptr);
    auto askForHint = [this] {
        // A hidden tip fades out: it is gone only after a while.
        QToolTip::hideText();
        EXPECT_TRUE(testsupport::WaitUntil([] { return !QToolTip::isVisible(); }));
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), combo->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(combo, &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(combo->Perform(CM_HINTSHOW), 0);
    EXPECT_EQ(inner->Perform(CM_HINTSHOW), 0);
    EXPECT_EQ(askForHint(), QStringLiteral("choose a grade"));
    OpenByF4();
    EXPECT_EQ(combo->Perform(CM_HINTSHOW), 1);
    EXPECT_EQ(inner->Perform(CM_HINTSHOW), 1);
    EXPECT_EQ(askForHint(), QString());
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(combo->Perform(CM_HINTSHOW), 0);
    QToolTip::hideText();
}

// ---- lookup keys in a host of several rows --------------------------------------------------

// In place in a host of several rows, Down with the popup closed is the host's (it moves between
// rows) and leaves the item alone; the wheel may still move it, and Down moves an open list.
TEST_F(ComboBoxCycleTest, AHostOfSeveralRowsKeepsUpAndDownWhileThePopupIsClosed)
{
    // The host keeps the edit data it is handed, as a grid does; declared first, it outlives the editor.
    std::unique_ptr<TcxCustomEditData> heldData;
    auto cell = InPlaceCell();
    cell->Properties().SetMouseWheelEnabled(true);
    TcxCustomEditData* data = nullptr;
    cell->ActivateInplace(data);
    heldData.reset(data);
    QLineEdit* line = dropdowntest::DropDownLine(*cell);
    line->setFocus();
    QApplication::processEvents();
    struct Case {
        const char* name;
        bool multiRow;
        int afterDown;
    };
    const Case cases[] = {{"one row", false, 4}, {"several rows", true, 3}};
    for (const Case& c : cases) {
        cell->SetItemIndex(3);
        cell->SetInMultiRowHost(c.multiRow);
        EXPECT_EQ(cell->AllowsLookupKeys(false), !c.multiRow) << c.name;
        EXPECT_TRUE(cell->AllowsLookupKeys(true)) << c.name;
        QTest::keyClick(line, Qt::Key_Down);
        EXPECT_EQ(cell->ItemIndex(), c.afterDown) << c.name;
        // The wheel steps the closed list in either host.
        cell->SetItemIndex(3);
        testsupport::TurnWheel(cell->InnerLineEdit(), -120, QPointF(5, 5));
        EXPECT_EQ(cell->ItemIndex(), 4) << c.name << " wheel";
        // The other keys that move between a host's rows.
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_PageDown}) {
            cell->SetItemIndex(3);
            QTest::keyClick(line, key);
            EXPECT_EQ(cell->ItemIndex() == 3, c.multiRow) << c.name << " key " << key;
        }
    }
    // An open list takes Down.
    dropdowntest::OpenDropDownByF4(*cell);
    EXPECT_TRUE(cell->AllowsLookupKeys(false));
    QTest::keyClick(line, Qt::Key_Down);
    EXPECT_EQ(cell->ListBox()->ItemIndex(), 4);
}

// A host that ends the editing before the popup its activation asked for could open: the popup
// never shows, and the cycle still ends with its closing notices.
TEST_F(ComboBoxCycleTest, InPlaceAnOpeningCutShortByTheHostEndsWithItsNotices)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    auto cell = InPlaceCell();
    cell->Properties().SetImmediatePopup(true);
    std::vector<std::string> heard;
    cell->Properties().OnPopupFinalized = [&heard](TObject*) { heard.push_back("finalized"); };
    cell->Properties().OnCloseUp = [&heard](TObject*) { heard.push_back("closeup"); };
    TcxCustomEditData* data = nullptr;
    cell->ActivateInplace(data);
    heldData.reset(data);
    ASSERT_EQ(cell->PopupCycleState(), TcxPopupCycleState::pcsOpening);
    EXPECT_TRUE(cell->ValidateForDeactivation());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(cell->IsPopupOpen());
    EXPECT_EQ(cell->PopupCycleState(), TcxPopupCycleState::pcsClosed);
    EXPECT_EQ(heard, (std::vector<std::string>{"finalized", "closeup"}));
}

// Each activation finds the item of the value the host gave the cell: its list opens on it.
TEST_F(ComboBoxCycleTest, InPlaceTheListOpensOnTheItemOfTheValueActivated)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    auto cell = InPlaceCell();
    TcxCustomEditData* data = nullptr;
    for (const char* value : {"gamma", "delta"}) {
        SCOPED_TRACE(value);
        cell->SetEditValue(Variant(QString::fromUtf8(value)));
        ActivateAndOpen(*cell, data, heldData);
        EXPECT_EQ(cell->ListBox()->ItemIndex(), kComboItems.indexOf(QString::fromUtf8(value)));
        cell->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([&cell] { return !cell->IsPopupOpen(); }));
        EXPECT_TRUE(cell->ValidateForDeactivation());
    }
}

// With ImmediatePopup the host's activation opens the list; without it the list waits for a key.
TEST_F(ComboBoxCycleTest, InPlaceImmediatePopupOpensTheListOnActivation)
{
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        std::unique_ptr<TcxCustomEditData> heldData;
        auto cell = InPlaceCell();
        cell->Properties().SetImmediatePopup(immediate);
        TcxCustomEditData* data = nullptr;
        ActivateFocused(*cell, data, heldData);
        EXPECT_EQ(testsupport::WaitUntil([&] { return cell->IsPopupOpen(); }, immediate ? 5000 : 100), immediate);
        cell->ClosePopup(pcrCancel);
    }
}

// In place, the size the host kept for a user-sized popup serves only while the popup is sizeable:
// otherwise the list opens at the editor's width and its rows' height.
TEST_F(ComboBoxCycleTest, InPlaceTheKeptPopupSizeServesOnlyASizeablePopup)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    auto cell = InPlaceCell();
    cell->Properties().SetPopupAutoSize(false);
    TcxCustomEditData* data = nullptr;
    for (const bool sizeable : {true, false}) {
        SCOPED_TRACE(sizeable);
        cell->Properties().SetPopupSizeable(sizeable);
        cell->ActivateInplace(data);
        if (heldData.get() != data) heldData.reset(data);
        auto* kept = dynamic_cast<TcxCustomDropDownEditData*>(data);
        ASSERT_NE(kept, nullptr);
        // As the host keeps it after the user sized the popup of an earlier activation.
        kept->UserResized = true;
        kept->Width = 260;
        kept->Height = 190;
        cell->ActivateInplace(data);
        dropdowntest::DropDownLine(*cell)->setFocus();
        QApplication::processEvents();
        dropdowntest::OpenDropDownByF4(*cell);
        const TcxCustomEditPopupWindow* popup = cell->PopupWindow();
        EXPECT_EQ(popup->Width() == 260, sizeable);
        EXPECT_EQ(popup->Height() == 190, sizeable);
        EXPECT_EQ(cell->UserResizedPopup(), sizeable);
        cell->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([&cell] { return !cell->IsPopupOpen(); }));
    }
}

// Resetting the popup's height forgets the height the user gave it: in place a sizeable popup's
// kept size (the properties' height stays for the other cells), otherwise the properties' height.
TEST_F(ComboBoxCycleTest, ResettingThePopupHeightForgetsTheUsersHeight)
{
    struct Case {
        const char* name;
        bool inPlace, sizeable;
        int height;  // the properties' height afterwards
        bool keptSize;  // the in-place data still hold the user's size
    };
    const Case cases[] = {{"live", false, false, 0, false},
                          {"live sizeable", false, true, 0, false},
                          {"in place", true, false, 0, true},
                          {"in place sizeable", true, true, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TcxCustomEditData> heldData;
        auto cell = InPlaceCell();
        std::unique_ptr<TcxComboBox> live;
        TcxComboBox* edit = cell.get();
        if (!c.inPlace) {
            live = Create<TcxComboBox>(form.get());
            edit = live.get();
        }
        edit->Properties().SetPopupSizeable(c.sizeable);
        edit->Properties().SetPopupHeight(150);
        TcxCustomDropDownEditData* kept = nullptr;
        if (c.inPlace) {
            TcxCustomEditData* data = nullptr;
            cell->ActivateInplace(data);
            heldData.reset(data);
            kept = dynamic_cast<TcxCustomDropDownEditData*>(data);
            ASSERT_NE(kept, nullptr);
            kept->UserResized = true;
        }
        edit->ResetPopupHeight();
        EXPECT_EQ(edit->Properties().PopupHeight(), c.height);
        if (kept) {
            EXPECT_EQ(kept->UserResized, c.keptSize);
        }
        live.reset();
        cell.reset();
    }
}

// In place, a sizeable popup opens at the properties' size on the first activation and after the
// host cleared the edit data it kept for a popup the user sized.
TEST_F(ComboBoxCycleTest, InPlaceASizeablePopupOpensAtThePropertiesSizeUntilTheUserSizesIt)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    auto cell = InPlaceCell();
    cell->Properties().SetPopupAutoSize(false);
    cell->Properties().SetPopupSizeable(true);
    cell->Properties().SetPopupWidth(240);
    cell->Properties().SetPopupHeight(170);
    TcxCustomEditData* data = nullptr;
    const auto openedSize = [&] {
        const TSize size = ActivateAndOpen(*cell, data, heldData);
        cell->ClosePopup(pcrCancel);
        EXPECT_TRUE(testsupport::WaitUntil([&cell] { return !cell->IsPopupOpen(); }));
        return size;
    };
    EXPECT_EQ(openedSize(), (TSize{240, 170})) << "first activation";
    auto* kept = dynamic_cast<TcxCustomDropDownEditData*>(data);
    ASSERT_NE(kept, nullptr);
    kept->UserResized = true;
    kept->Width = 260;
    kept->Height = 190;
    EXPECT_EQ(openedSize(), (TSize{260, 190})) << "sized by the user";
    data->Clear();
    EXPECT_FALSE(kept->UserResized);
    EXPECT_EQ(openedSize(), (TSize{240, 170})) << "cleared by the host";
}

// In place, the size the user dragged the popup to is kept in the host's edit data, and the next
// activation opens the popup at it: after the host deactivated the editor, or activated it anew
// straight away. A popup that stopped being sizeable meanwhile forgets that the user sized it, also
// once sizeable again.
TEST_F(ComboBoxCycleTest, InPlaceTheSizeTheUserDraggedIsKeptForTheNextActivation)
{
    enum class Then { Deactivated, ActivatedAgain, SizeableOffAndOn };
    for (const Then then : {Then::Deactivated, Then::ActivatedAgain, Then::SizeableOffAndOn}) {
        SCOPED_TRACE(int(then));
        std::unique_ptr<TcxCustomEditData> heldData;
        auto cell = InPlaceCell();
        cell->Properties().SetPopupSizeable(true);
        TcxCustomEditData* data = nullptr;
        const auto activateAndOpen = [&] { return ActivateAndOpen(*cell, data, heldData); };
        const TSize first = activateAndOpen();
        const int rowHeight = cell->ListBox()->RowHeight(0);
        ASSERT_NO_FATAL_FAILURE(DragGrip({40, 2 * rowHeight}, cell.get()));
        const TSize dragged{cell->PopupWindow()->Width(), cell->PopupWindow()->Height()};
        ASSERT_NE(dragged, first);
        if (then == Then::SizeableOffAndOn) {
            cell->Properties().SetPopupSizeable(false);
            cell->Properties().SetPopupSizeable(true);
        }
        if (then != Then::ActivatedAgain) {
            // The host ends the editing with the popup still open.
            EXPECT_TRUE(cell->ValidateForDeactivation());
            EXPECT_FALSE(cell->IsPopupOpen());
        } else {
            cell->ClosePopup(pcrCancel);
            ASSERT_TRUE(testsupport::WaitUntil([&cell] { return !cell->IsPopupOpen(); }));
        }
        auto* kept = dynamic_cast<TcxCustomDropDownEditData*>(data);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->UserResized, then != Then::SizeableOffAndOn);
        // The properties keep their own size: the dragged one belongs to this host's cell.
        EXPECT_EQ(cell->Properties().PopupHeight(), 0);
        // Forgotten, the dragged width gives way to the rows' own; the dragged height stays the
        // popup's set height, as a height set in the properties does.
        const TSize expected = then == Then::SizeableOffAndOn ? TSize{first.cx, dragged.cy} : dragged;
        EXPECT_EQ(activateAndOpen(), expected);
        cell->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([&cell] { return !cell->IsPopupOpen(); }));
        if (then != Then::Deactivated) continue;
        // Activated once its popup is no longer sizeable, the cell leaves the dragged size behind.
        EXPECT_TRUE(cell->ValidateForDeactivation());
        ASSERT_TRUE(kept->UserResized);
        cell->Properties().SetPopupSizeable(false);
        activateAndOpen();
        EXPECT_TRUE(cell->ValidateForDeactivation());
        EXPECT_FALSE(kept->UserResized);
    }
}

// A host ending the editing while an opening still waits on the event loop cancels that opening:
// the cycle is closed at once and the popup never shows for the editor that was left.
TEST_F(ComboBoxCycleTest, DeactivatingInPlaceCancelsAnOpeningThatStillWaits)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    TcxCustomEditData* data = nullptr;
    auto cell = InPlaceCell();
    int popups = 0;
    cell->Properties().OnPopup = [&popups](TObject*) { ++popups; };
    ActivateFocused(*cell, data, heldData);
    QTest::keyClick(dropdowntest::DropDownLine(*cell), Qt::Key_F4);
    ASSERT_EQ(cell->PopupCycleState(), TcxPopupCycleState::pcsOpening);
    EXPECT_TRUE(cell->ValidateForDeactivation());
    EXPECT_EQ(cell->PopupCycleState(), TcxPopupCycleState::pcsClosed);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(cell->IsPopupOpen());
    EXPECT_EQ(popups, 0);
}

// The click by which a host activates its fixed-list cell only activates it; a click on the
// active cell's text opens the list.
TEST_F(ComboBoxCycleTest, TheClickActivatingAFixedListCellDoesNotOpenIt)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    TcxCustomEditData* data = nullptr;
    auto* host = new TCustomControl(form.get());
    host->SetBounds(10, 60, 200, 40);
    host->SetTabStop(true);
    auto cell = Create<TcxComboBox>(host, true);
    cell->SetBounds(5, 5, 150, 21);
    cell->SetVisible(false);
    cell->Properties().SetItems(kComboItems);
    cell->Properties().SetDropDownListStyle(lsFixedList);
    host->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int x, int y) {
        cell->ActivateByMouse(shift, x, y, data);
        if (heldData.get() != data) heldData.reset(data);
    };
    host->show();
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(30, 15));
    ASSERT_TRUE(cell->isVisible());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(cell->IsPopupOpen());
    QTest::mouseClick(cell.get(), Qt::LeftButton, {}, QPoint(25, 10));
    EXPECT_TRUE(testsupport::WaitUntil([&cell] { return cell->IsPopupOpen(); }));
    cell->ClosePopup(pcrCancel);
}

// A letter typed into a host that activates its combo box cell by that key is typed into the
// cell's text: it completes the item it starts, and with ImmediateDropDown the list opens on that
// item's row as it does for a letter typed into the editor.
TEST_F(ComboBoxCycleTest, ALetterActivatingTheEditorInPlaceIsTypedIntoItsText)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    TcxCustomEditData* data = nullptr;
    auto* host = new TCustomControl(form.get());
    host->SetBounds(10, 60, 200, 40);
    host->SetTabStop(true);
    auto cell = Create<TcxComboBox>(host, true);
    cell->SetBounds(5, 5, 150, 21);
    cell->SetVisible(false);
    cell->Properties().SetItems(kComboItems);
    // The host activates its editor by a typed character, as a grid does, and keeps its edit data.
    host->OnKeyPress = [&](TObject*, QChar& key) {
        cell->ActivateByKeyPress(key, data);
        if (heldData.get() != data) heldData.reset(data);
        key = QChar();
    };
    host->show();
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate drop-down" : "no immediate drop-down");
        cell->Properties().SetImmediateDropDown(immediate);
        cell->SetItemIndex(1);
        host->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([host] { return host->hasFocus(); }));
        QTest::keyClick(host, Qt::Key_T);
        QLineEdit* line = dropdowntest::DropDownLine(*cell);
        EXPECT_TRUE(line->hasFocus());
        EXPECT_EQ(line->text(), QStringLiteral("theta"));
        if (immediate) {
            ASSERT_TRUE(testsupport::WaitUntil([&cell] { return cell->IsPopupOpen(); }));
            QApplication::processEvents();
            EXPECT_EQ(cell->ListBox()->ItemIndex(), kComboItems.indexOf("theta"));
        } else {
            QApplication::processEvents();
            EXPECT_FALSE(cell->IsPopupOpen());
        }
        // The host ends the editing and hides its editor.
        EXPECT_TRUE(cell->ValidateForDeactivation());
        EXPECT_FALSE(cell->IsPopupOpen());
        cell->SetVisible(false);
    }
}

// ---- the popup's look-and-feel --------------------------------------------------------------

TEST(PopupControlsLookAndFeel, KindFollowsTheStyleInPlaceAndTheFirstButtonOtherwise)
{
    struct Case {
        bool inPlace;
        TcxLookAndFeelKind styleKind;
        std::optional<TcxEditButtonStyle> button;
        TcxLookAndFeelKind kind;
    };
    const Case cases[] = {
        {true, lfOffice11, btsFlat, lfOffice11}, {true, lfFlat, std::nullopt, lfFlat},
        {false, lfOffice11, std::nullopt, lfStandard}, {false, lfFlat, btsDefault, lfStandard},
        {false, lfFlat, bts3D, lfStandard},     {false, lfStandard, btsFlat, lfFlat},
        {false, lfStandard, btsSimple, lfFlat}, {false, lfStandard, btsHotFlat, lfFlat},
        {false, lfStandard, btsUltraFlat, lfUltraFlat}, {false, lfStandard, btsOffice11, lfOffice11},
    };
    for (const Case& c : cases) {
        const TcxEditButtonStyle* button = c.button ? &*c.button : nullptr;
        EXPECT_EQ(PopupControlsLookAndFeelKind(c.inPlace, c.styleKind, button), c.kind)
            << c.inPlace << " " << int(c.styleKind) << " " << (c.button ? int(*c.button) : -1);
    }
}

// The controls inside the popup follow the editor: a change of its button style reaches the popup
// look-and-feel's watchers and the open popup's frame.
TEST_F(ComboBoxCycleTest, ThePopupLookAndFeelFollowsTheEditorsButtonStyle)
{
    TcxEditPopupControlLookAndFeel& laf = combo->PopupLookAndFeel();
    std::vector<TcxLookAndFeelValues> changes;
    laf.OnChanged = [&changes](TcxLookAndFeel*, TcxLookAndFeelValues changed) { changes.push_back(changed); };
    OpenByF4();
    combo->EditStyle().SetButtonStyle(btsOffice11);
    QApplication::processEvents();
    EXPECT_EQ(laf.Kind(), lfOffice11);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back() & lfvKind);
    EXPECT_FALSE(changes.back() & lfvSkinName);
    EXPECT_EQ(combo->PopupWindow()->EditViewInfo().PopupLookAndFeelKind, lfOffice11);
    // Refreshing with nothing changed tells no one.
    const size_t told = changes.size();
    laf.Refresh();
    EXPECT_EQ(changes.size(), told);
    laf.OnChanged = nullptr;
    // In a host the popup takes the editor's look and feel instead of its button style.
    auto cell = Create<TcxComboBox>(form.get(), true);
    cell->Style().LookAndFeel().SetKind(lfFlat);
    cell->EditStyle().SetButtonStyle(btsOffice11);
    cell->RefreshViewInfoAtCursor();
    cell->PopupLookAndFeel().Refresh();
    EXPECT_EQ(cell->PopupLookAndFeel().Kind(), lfFlat);
}

// The popup is seen as part of its form: as translucent as the form when it opens, with the
// form's see-through colour; a plain form gives an opaque popup again.
TEST_F(ComboBoxCycleTest, ThePopupTakesTheTranslucencyOfItsForm)
{
    struct Case {
        const char* name;
        bool alphaBlend;
        int alpha;
        bool seeThrough;
        double opacity;
    };
    const Case cases[] = {
        {"plain form", false, 255, false, 1.0},
        {"half translucent, with a see-through colour", true, 128, true, 128 / 255.0},
        {"a blend value without blending", false, 60, false, 1.0},
        {"nearly clear", true, 20, false, 20 / 255.0},
    };
    for (const Case& c : cases) {
        form->SetAlphaBlendValue(c.alpha);
        form->SetAlphaBlend(c.alphaBlend);
        form->SetTransparentColorValue(clFuchsia);
        form->SetTransparentColor(c.seeThrough);
        Line()->setFocus();
        OpenByF4();
        const TcxCustomEditPopupWindow& popup = *combo->PopupWindow();
        EXPECT_NEAR(popup.windowOpacity(), c.opacity, 0.003) << c.name;
        EXPECT_EQ(popup.AlphaBlend(), c.alphaBlend) << c.name;
        EXPECT_EQ(popup.TransparentColor(), c.seeThrough) << c.name;
        if (c.seeThrough) {
            EXPECT_EQ(popup.TransparentColorValue(), clFuchsia) << c.name;
        }
        QTest::keyClick(Line(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(combo->IsPopupOpen()) << c.name;
    }
}

// Only a natively themed popup takes the window system's shadow; every other look draws its own
// shadow or none, and asks the window system for none, so that two shadows never show.
TEST(ComboBoxPopupShadow, OnlyANativelyThemedPopupTakesTheSystemShadow)
{
    struct Case {
        const char* name;
        bool visualStyles, native, styleShadow;
        bool painted, systemShadow;
    };
    const Case cases[] = {
        {"native with visual styles", true, true, false, false, true},
        {"native with visual styles and a style shadow", true, true, true, false, true},
        {"native without visual styles", false, true, false, false, false},
        {"ultra flat", true, false, false, false, false},
        {"ultra flat with its shadow", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        std::vector<RecordingThemeBackend::Call> calls;
        EditUnits units{c.visualStyles ? std::make_unique<RecordingThemeBackend>(&calls) : nullptr};
        auto form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 320, 240);
        auto* combo = CreateHeld<TcxComboBox>(form.get());
        combo->SetBounds(10, 10, 150, 21);
        combo->Properties().SetItems(kComboItems);
        combo->Style().LookAndFeel().SetNativeStyle(c.native);
        combo->Style().SetShadow(c.styleShadow);
        dropdowntest::ShowWithDropDownFocused(*form, *combo);
        dropdowntest::OpenDropDownByF4(*combo);
        const TcxCustomEditPopupWindow& popup = *combo->PopupWindow();
        EXPECT_EQ(popup.Shadow(), c.painted) << c.name;
        EXPECT_EQ(!popup.windowFlags().testFlag(Qt::NoDropShadowWindowHint), c.systemShadow) << c.name;
    }
}

// Without visual styles an editor asking for the native look is drawn plain, and so are its popup's
// controls: they follow the look the editor shows, not the setting alone, whether the editor's style
// asks for it or a controller asks for the whole application before the editor is made; opened by
// the program before any pointer moves, the popup is already plain.
TEST(ComboBoxPopupLookAndFeel, IsNativeOnlyWhereTheEditorIsDrawnNatively)
{
    for (const bool visualStyles : {false, true}) {
        for (const bool byController : {false, true}) {
            SCOPED_TRACE(std::string(visualStyles ? "visual styles" : "no visual styles") +
                         (byController ? ", asked by a controller" : ", asked by the style"));
            std::vector<RecordingThemeBackend::Call> calls;
            EditUnits units{visualStyles ? std::make_unique<RecordingThemeBackend>(&calls) : nullptr};
            TcxLookAndFeelController controller;
            const auto restored = qScopeGuard([&controller] { controller.RestoreDefaults(); });
            if (byController) controller.SetNativeStyle(true);
            auto form = std::make_unique<TForm>();
            form->SetBounds(100, 100, 320, 240);
            auto* combo = CreateHeld<TcxComboBox>(form.get());
            combo->SetBounds(10, 10, 150, 21);
            combo->Properties().SetItems(kComboItems);
            if (!byController) combo->Style().LookAndFeel().SetNativeStyle(true);
            dropdowntest::ShowWithDropDownFocused(*form, *combo);
            QApplication::processEvents();
            EXPECT_EQ(combo->EditViewInfo().NativeStyle, visualStyles);
            EXPECT_EQ(combo->PopupLookAndFeel().NativeStyle(), visualStyles);
            combo->SetDroppedDown(true);
            ASSERT_TRUE(testsupport::WaitUntil([combo] { return combo->IsPopupOpen(); }));
            EXPECT_EQ(combo->PopupLookAndFeel().NativeStyle(), visualStyles) << "with the popup open";
        }
    }
}

// A skin painter for the popup controls' look, registered under its name while it lives.
class NamedSkin : public TcxUltraFlatLookAndFeelPainter {
public:
    explicit NamedSkin(QString name) : m_name(std::move(name)) { ExtendedStylePainters()->Register(m_name, this); }
    ~NamedSkin() override { ExtendedStylePainters()->Unregister(m_name); }

private:
    QString m_name;
};

// The popup's controls take the editor's native look (where visual styles are on) and its skin
// as the editor's style changes them, each change told under its own flag.
TEST(ComboBoxPopupLookAndFeel, FollowsTheEditorsNativeLookAndSkin)
{
    std::vector<RecordingThemeBackend::Call> calls;
    EditUnits units{std::make_unique<RecordingThemeBackend>(&calls)};
    const NamedSkin skin(QStringLiteral("PopupSkin"));
    auto form = std::make_unique<TForm>();
    form->SetBounds(100, 100, 320, 240);
    auto* combo = CreateHeld<TcxComboBox>(form.get());
    combo->SetBounds(10, 10, 150, 21);
    combo->Properties().SetItems(kComboItems);
    dropdowntest::ShowWithDropDownFocused(*form, *combo);
    TcxEditPopupControlLookAndFeel& laf = combo->PopupLookAndFeel();
    std::vector<TcxLookAndFeelValues> changes;
    laf.OnChanged = [&changes](TcxLookAndFeel*, TcxLookAndFeelValues changed) { changes.push_back(changed); };
    const auto cleared = qScopeGuard([&laf] { laf.OnChanged = nullptr; });
    ASSERT_FALSE(laf.NativeStyle());
    combo->Style().LookAndFeel().SetNativeStyle(true);
    QApplication::processEvents();
    EXPECT_TRUE(laf.NativeStyle());
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back() & lfvNativeStyle);
    changes.clear();
    combo->Style().LookAndFeel().SetSkinName(QStringLiteral("PopupSkin"));
    QApplication::processEvents();
    EXPECT_EQ(laf.SkinName(), QStringLiteral("PopupSkin"));
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back() & lfvSkinName);
}

// A descendant that keeps its own popup content in the popup's look: it restyles it from the values
// it is handed each time the popup look-and-feel changes, and writes them down here.
class PopupRestylingComboBox : public TcxComboBox {
public:
    using TcxComboBox::TcxComboBox;
    struct Look {
        TcxLookAndFeelKind kind;
        bool native;
        QString skin;
    };
    std::vector<Look> restyled;

protected:
    void PopupLookAndFeelChanged() override
    {
        const TcxEditPopupControlLookAndFeel& laf = PopupLookAndFeel();
        restyled.push_back({laf.Kind(), laf.NativeStyle(), laf.SkinName()});
    }
};

// Whatever changes the look of an open popup's controls, the editor's own style or a controller
// for the whole application, the descendant is told and sees the new look at once, with the popup
// still open; a native look or a skin alone is a change as much as a new kind is.
TEST(ComboBoxPopupLookAndFeel, AnOpenPopupsDescendantIsToldOfEveryChangeOfItsLook)
{
    struct Case {
        const char* name;
        std::function<void(TcxComboBox&, TcxLookAndFeelController&)> change;
        std::optional<TcxLookAndFeelKind> kind;  // none: the kind it had
        bool native;
        const char* skin;
    };
    const Case cases[] = {
        {"the style's native look",
         [](TcxComboBox& c, TcxLookAndFeelController&) { c.Style().LookAndFeel().SetNativeStyle(true); },
         std::nullopt, true, ""},
        {"the style's skin",
         [](TcxComboBox& c, TcxLookAndFeelController&) { c.Style().LookAndFeel().SetSkinName("PopupSkin"); },
         std::nullopt, false, "PopupSkin"},
        {"a controller's native look",
         [](TcxComboBox&, TcxLookAndFeelController& controller) { controller.SetNativeStyle(true); }, std::nullopt,
         true, ""},
        {"a controller's skin",
         [](TcxComboBox&, TcxLookAndFeelController& controller) { controller.SetSkinName("PopupSkin"); },
         std::nullopt, false, "PopupSkin"},
        {"the button style",
         [](TcxComboBox& c, TcxLookAndFeelController&) { c.EditStyle().SetButtonStyle(btsOffice11); }, lfOffice11,
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordingThemeBackend::Call> calls;
        EditUnits units{std::make_unique<RecordingThemeBackend>(&calls)};
        const NamedSkin skin(QStringLiteral("PopupSkin"));
        TcxLookAndFeelController controller;
        const auto restored = qScopeGuard([&controller] { controller.RestoreDefaults(); });
        auto form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 320, 240);
        auto* combo = CreateHeld<PopupRestylingComboBox>(form.get());
        combo->SetBounds(10, 10, 150, 21);
        combo->Properties().SetItems(kComboItems);
        dropdowntest::ShowWithDropDownFocused(*form, *combo);
        dropdowntest::OpenDropDownByF4(*combo);
        const TcxLookAndFeelKind kindBefore = combo->PopupLookAndFeel().Kind();
        combo->restyled.clear();
        c.change(*combo, controller);
        QApplication::processEvents();
        ASSERT_TRUE(combo->IsPopupOpen());
        if (combo->restyled.empty()) {
            ADD_FAILURE() << "the descendant was not told";
            continue;
        }
        const PopupRestylingComboBox::Look& look = combo->restyled.back();
        EXPECT_EQ(look.kind, c.kind.value_or(kindBefore));
        EXPECT_EQ(look.native, c.native);
        EXPECT_EQ(look.skin, QString::fromLatin1(c.skin));
    }
}

// ---- the drop-down button's glyph -----------------------------------------------------------

// Properties whose buttons were all taken away get a button for a glyph set on them, and it shows
// the glyph.
TEST(DropDownButtonGlyph, AGlyphForPropertiesWithoutButtonsBringsItsButton)
{
    EditUnits units;
    auto owner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& p = static_cast<TcxComboBoxProperties&>(*owner);
    p.Buttons().Clear();
    const TBitmap glyph(12, 10);
    p.SetButtonGlyph(&glyph);
    ASSERT_EQ(p.Buttons().Count(), 1);
    EXPECT_EQ(p.Buttons().ButtonAt(0)->Kind(), bkGlyph);
    ASSERT_NE(p.ButtonGlyphIfAny(), nullptr);
    EXPECT_EQ(p.ButtonGlyphIfAny()->Width(), 12);
}

// A combo box stores none of its drop-down settings while they keep their defaults, and each one
// once changed.
TEST(ComboBoxProperties, DropDownSettingsAreStoredOnlyWhenChanged)
{
    EditUnits units;
    TForm form;
    auto* combo = CreateHeld<TcxComboBox>(&form);
    const auto stored = [combo] {
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*combo);
        return stream.Data();
    };
    auto& p = combo->Properties();
    const std::pair<const char*, std::function<void()>> settings[] = {
        {"PopupClientEdge", [&p] { p.SetPopupClientEdge(true); }},
        {"PopupSysPanelStyle", [&p] { p.SetPopupSysPanelStyle(true); }},
        {"KeepDropDownButtonPressed", [&p] { p.SetKeepDropDownButtonPressed(true); }},
        {"PostPopupValueOnTab", [&p] { p.SetPostPopupValueOnTab(true); }},
        {"ImmediatePopup", [&p] { p.SetImmediatePopup(true); }},
        {"ImmediateDropDown", [&p] { p.SetImmediateDropDown(false); }},
    };
    const QByteArray plain = stored();
    for (const auto& [name, change] : settings) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plain.contains(name));
        change();
        EXPECT_TRUE(stored().contains(name));
    }
}

// The items are stored while there are some, and read back in their order; a list emptied again
// writes nothing, not an empty list.
TEST(ComboBoxProperties, ItemsAreStoredOnlyWhileThereAreSome)
{
    EditUnits units;
    TForm form;
    auto* combo = CreateHeld<TcxComboBox>(&form);
    // "LookupItemsSorted" starts with the same name: only the list itself is counted.
    const auto storesItems = [combo] {
        const QByteArray data = testsupport::StoredForm(*combo);
        return data.count("LookupItems") > data.count("LookupItemsSorted");
    };
    EXPECT_FALSE(storesItems());

    const QStringList items{QStringLiteral("Zeta"), QStringLiteral("\u00c4pfel"), QStringLiteral("alpha")};
    combo->Properties().SetItems(items);
    ASSERT_TRUE(storesItems());
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*combo);
    stream.SetPosition(0);
    auto* read = CreateHeld<TcxComboBox>(&form);
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_EQ(read->Properties().Items(), items);

    combo->Properties().SetItems({});
    EXPECT_FALSE(storesItems());
}

// A combo box without a glyph stores no glyph at all (neither its own nor its button's); one with
// a glyph stores it.
TEST(DropDownButtonGlyph, OnlyAGlyphThatIsThereIsStored)
{
    EditUnits units;
    TForm form;
    auto* combo = CreateHeld<TcxComboBox>(&form);
    const auto stored = [combo] {
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*combo);
        return stream.Data();
    };
    EXPECT_FALSE(stored().contains("Glyph"));
    TBitmap glyph(12, 10);
    combo->Properties().SetButtonGlyph(&glyph);
    EXPECT_TRUE(stored().contains("Glyph"));
}

// A stored glyph comes back with its size and its pixels, whether it has an alpha channel or not.
TEST(DropDownButtonGlyph, AStoredGlyphIsReadBackAsItWas)
{
    EditUnits units;
    TForm form;
    for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        auto* combo = CreateHeld<TcxComboBox>(&form);
        TBitmap glyph(7, 5, format);
        glyph.Canvas().Brush().SetColor(clRed);
        glyph.Canvas().FillRect({0, 0, 7, 5});
        glyph.Canvas().SetPixel(2, 3, clBlue);
        combo->Properties().SetButtonGlyph(&glyph);
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*combo);
        stream.SetPosition(0);
        auto* read = CreateHeld<TcxComboBox>(&form);
        platform::TReader(stream).ReadComponent(*read);
        const TBitmap* back = read->Properties().ButtonGlyphIfAny();
        ASSERT_NE(back, nullptr) << int(format);
        EXPECT_EQ(back->Width(), 7) << int(format);
        EXPECT_EQ(back->Height(), 5) << int(format);
        EXPECT_EQ(back->PixelFormat(), format);
        EXPECT_TRUE(back->Image() == glyph.Image()) << int(format);
    }
}

// A glyph with pixels makes the drop-down button a glyph button; an empty glyph, or none, makes it
// a down-arrow button again; a glyph drawn into later counts as soon as it has pixels.
TEST(DropDownButtonGlyph, AUsableGlyphMakesTheButtonAGlyphButton)
{
    EditUnits units;
    auto owner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& p = static_cast<TcxComboBoxProperties&>(*owner);
    TBitmap glyph(12, 10);
    TBitmap empty;
    struct Case {
        const char* name;
        const TBitmap* glyph;
        TcxEditButtonKind kind;
    };
    const Case cases[] = {{"a glyph", &glyph, bkGlyph}, {"an empty glyph", &empty, bkDown},
                          {"the glyph again", &glyph, bkGlyph}, {"none", nullptr, bkDown}};
    // Without a glyph, a kind the program gives the button stays through later changes.
    p.Buttons().ButtonAt(0)->SetKind(bkEllipsis);
    p.SetDropDownRows(5);
    EXPECT_EQ(p.Buttons().ButtonAt(0)->Kind(), bkEllipsis);
    for (const Case& c : cases) {
        p.SetButtonGlyph(c.glyph);
        EXPECT_EQ(p.Buttons().ButtonAt(0)->Kind(), c.kind) << c.name;
    }
    EXPECT_EQ(p.ButtonGlyphIfAny(), nullptr);
    // Drawn into in place: the next change notice fixes the kind.
    p.ButtonGlyph().SetSize(8, 8);
    EXPECT_EQ(p.Buttons().ButtonAt(0)->Kind(), bkGlyph);
    // Copied with the other settings.
    auto copyOwner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& copy = static_cast<TcxComboBoxProperties&>(*copyOwner);
    copy.Assign(&p);
    ASSERT_NE(copy.ButtonGlyphIfAny(), nullptr);
    EXPECT_EQ(copy.ButtonGlyphIfAny()->Width(), 8);
    EXPECT_EQ(copy.Buttons().ButtonAt(0)->Kind(), bkGlyph);
    // Moved to another button, the glyph takes its kind along: the first is a drop-down button again.
    p.Buttons().AddButton()->SetKind(bkEllipsis);
    p.ChangeGlyphButton(1);
    EXPECT_EQ(p.Buttons().ButtonAt(0)->Kind(), bkDown);
    EXPECT_EQ(p.Buttons().ButtonAt(0)->GlyphIfAny(), nullptr);
    EXPECT_EQ(p.Buttons().ButtonAt(1)->Kind(), bkGlyph);
    ASSERT_NE(p.ButtonGlyphIfAny(), nullptr);
    EXPECT_EQ(p.ButtonGlyphIfAny()->Width(), 8);
    // Moved to a button that is not there, the glyph is dropped; moved back from there, the first
    // button gets none.
    p.ChangeGlyphButton(3);
    EXPECT_EQ(p.ButtonGlyphIfAny(), nullptr);
    EXPECT_EQ(p.Buttons().ButtonAt(1)->GlyphIfAny(), nullptr);
    EXPECT_EQ(p.Buttons().ButtonAt(1)->Kind(), bkDown);
    p.ChangeGlyphButton(0);
    EXPECT_EQ(p.ButtonGlyphIfAny(), nullptr);
    EXPECT_EQ(p.Buttons().ButtonAt(0)->Kind(), bkDown);
}

// Properties of another editor's kind give a combo box the settings they share, and its own stay;
// a source that is no editor's properties is refused.
TEST(ComboBoxProperties, PropertiesOfAnotherKindGiveTheSettingsTheyShare)
{
    EditUnits units;
    auto owner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& p = static_cast<TcxComboBoxProperties&>(*owner);
    p.SetDropDownRows(12);
    TcxTextEditProperties text(nullptr);
    text.SetImmediatePost(true);
    text.SetMaxLength(5);
    p.Assign(&text);
    EXPECT_TRUE(p.ImmediatePost());
    EXPECT_EQ(p.MaxLength(), 5);
    EXPECT_EQ(p.DropDownRows(), 12);
    TcxPopupEditProperties popup(nullptr);
    popup.SetPopupSizeable(true);
    p.Assign(&popup);
    EXPECT_TRUE(p.PopupSizeable());
    EXPECT_EQ(p.DropDownRows(), 12);
    TcxEditRepositoryItem item;
    EXPECT_THROW(p.Assign(&item), platform::EConvertError);
    EXPECT_EQ(p.DropDownRows(), 12);
}

TEST(ComboBoxProperties, DropDownRowsOfZeroKeepsThePreviousValue)
{
    EditUnits units;
    auto properties = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& p = static_cast<TcxComboBoxProperties&>(*properties);
    p.SetDropDownRows(12);
    p.SetDropDownRows(0);
    p.SetDropDownRows(-3);
    EXPECT_EQ(p.DropDownRows(), 12);
    p.SetPopupMinHeight(50);
    p.SetPopupHeight(20);
    EXPECT_EQ(p.PopupHeight(), 50);
    // A height is at least the minimum height, also when the minimum is raised later.
    p.SetPopupHeight(80);
    p.SetPopupMinHeight(110);
    EXPECT_EQ(p.PopupHeight(), 110);
    p.SetPopupWidth(0);
    EXPECT_EQ(p.PopupWidth(), 0);
    // A set width is at least the minimum width, also when the minimum comes later.
    p.SetPopupMinWidth(60);
    p.SetPopupWidth(30);
    EXPECT_EQ(p.PopupWidth(), 60);
    p.SetPopupWidth(90);
    p.SetPopupMinWidth(120);
    EXPECT_EQ(p.PopupWidth(), 120);
    EXPECT_FALSE(p.DropsDownOnClick());
    p.SetDropDownListStyle(lsFixedList);
    EXPECT_TRUE(p.DropsDownOnClick());
}

// Each setting of the combo box and its drop-down tells the properties' owner once when it
// changes, so that editors and hosts using them show it, and not when set to what it already is.
TEST(ComboBoxProperties, EachChangedSettingTellsTheOwnerOnce)
{
    EditUnits units;
    TcxComboBoxProperties p(nullptr);
    using P = TcxComboBoxProperties;
    const bool clientEdge = !p.PopupClientEdge(), sizeable = !p.PopupSizeable(), panel = !p.PopupSysPanelStyle(),
               keepPressed = !p.KeepDropDownButtonPressed();
    ExpectEachChangedSettingTellsOnce<P>(p, {
        {"DropDownListStyle", [](P& q) { q.SetDropDownListStyle(lsFixedList); }},
        {"DropDownRows", [](P& q) { q.SetDropDownRows(12); }},
        {"ItemHeight", [](P& q) { q.SetItemHeight(19); }},
        {"PopupClientEdge", [clientEdge](P& q) { q.SetPopupClientEdge(clientEdge); }},
        {"PopupSizeable", [sizeable](P& q) { q.SetPopupSizeable(sizeable); }},
        {"PopupSysPanelStyle", [panel](P& q) { q.SetPopupSysPanelStyle(panel); }},
        {"KeepDropDownButtonPressed", [keepPressed](P& q) { q.SetKeepDropDownButtonPressed(keepPressed); }},
        {"PopupAlignment", [](P& q) { q.SetPopupAlignment(taCenter); }},
    });
}

// Assigned properties store exactly what their source stores: no setting of the combo box, the
// drop-down or the text edit is left behind.
TEST(ComboBoxProperties, AssignedPropertiesStoreWhatTheSourceStores)
{
    EditUnits units;
    TForm form;
    TcxComboBox* source = CreateHeld<TcxComboBox>(&form);
    TcxComboBox* target = CreateHeld<TcxComboBox>(&form);
    const QByteArray plain = testsupport::StoredForm(*target);
    auto& p = source->Properties();
    p.SetDropDownListStyle(lsEditFixedList);
    p.SetDropDownRows(12);
    p.SetItemHeight(19);
    p.SetRevertable(true);
    p.SetImmediateUpdateText(true);
    p.SetImmediateDropDown(false);
    p.SetImmediatePopup(true);
    p.SetPopupAutoSize(false);
    p.SetPopupClientEdge(true);
    p.SetPopupMinHeight(40);
    p.SetPopupHeight(150);
    p.SetPopupMinWidth(60);
    p.SetPopupWidth(200);
    p.SetPopupSizeable(true);
    p.SetPopupSysPanelStyle(true);
    p.SetPostPopupValueOnTab(true);
    p.SetPopupHorzAlignment(pahRight);
    p.SetKeepDropDownButtonPressed(true);
    p.SetImmediatePost(true);
    const QByteArray written = testsupport::StoredForm(*source);
    // The glyph moved to a second button stays on that button.
    p.Buttons().AddButton();
    p.ChangeGlyphButton(1);
    target->Properties().Assign(&p);
    EXPECT_EQ(testsupport::StoredForm(*target), written);
    EXPECT_NE(written, plain);
    EXPECT_EQ(target->Properties().GlyphButtonIndex(), 1);
}

// A combo box read back from a stored form has the settings it was written with; the input-method
// and OEM settings are only kept, and a defaulted one writes nothing.
TEST(ComboBoxProperties, ItsSettingsAreReadBackFromAStoredForm)
{
    EditUnits units;
    TForm form;
    TcxComboBox* written = CreateHeld<TcxComboBox>(&form);
    TcxComboBox* read = CreateHeld<TcxComboBox>(&form);
    platform::TMemoryStream plain;
    platform::TWriter(plain).WriteComponent(*written);
    for (const char* name : {"ImmediateUpdateText", "ImeMode", "ImeName", "OEMConvert", "PopupAutoSize", "DropDownRows",
                             "Revertable"})
        EXPECT_FALSE(plain.Data().contains(name)) << name;

    auto& w = written->Properties();
    w.SetImmediateUpdateText(true);
    w.SetImeMode(TImeMode::imHira);
    w.SetImeName(QStringLiteral("Kana \u00e9"));
    w.SetOEMConvert(true);
    w.SetRevertable(true);
    // A list that typing does not open stays so.
    w.SetImmediateDropDown(false);
    // The popup's two least sizes are read back each into its own setting.
    w.SetPopupMinHeight(70);
    w.SetPopupMinWidth(90);
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*written);
    stream.SetPosition(0);
    platform::TReader(stream).ReadComponent(*read);
    const auto& r = read->Properties();
    EXPECT_TRUE(r.ImmediateUpdateText());
    EXPECT_EQ(r.ImeMode(), TImeMode::imHira);
    EXPECT_EQ(r.ImeName(), QStringLiteral("Kana \u00e9"));
    EXPECT_TRUE(r.OEMConvert());
    EXPECT_TRUE(r.Revertable());
    EXPECT_FALSE(r.ImmediateDropDown());
    EXPECT_EQ(r.PopupMinHeight(), 70);
    EXPECT_EQ(r.PopupMinWidth(), 90);

    // An unknown mode is refused and the settings stay as they were.
    QByteArray bad = stream.Data();
    bad.replace("imHira", "imXxxx");
    platform::TMemoryStream badStream;
    badStream.WriteBuffer(bad.constData(), bad.size());
    badStream.SetPosition(0);
    TcxComboBox* other = CreateHeld<TcxComboBox>(&form);
    EXPECT_THROW(platform::TReader(badStream).ReadComponent(*other), platform::EReadError);
    EXPECT_EQ(other->Properties().ImeMode(), TImeMode::imDontCare);
    EXPECT_FALSE(other->Properties().ImmediateUpdateText());
}

// The drop-down unit registers both editors and the combo box's filter helper; finalization takes all out.
TEST(ComboBoxUnit, RegistersTheComboBoxWithItsFilterHelperAndThePopupEdit)
{
    EditUnits units;
    TcxRegisteredClasses& registry = EditPropertiesClassRegistry();
    {
        TUnitInitList unit({cxDropDownEditUnit()});
        unit.InitializeAll();
        EXPECT_GE(registry.IndexOfClass(TcxComboBoxProperties::StaticClass()), 0);
        EXPECT_GE(registry.IndexOfClass(TcxPopupEditProperties::StaticClass()), 0);
        EXPECT_EQ(FilterEditsControllerInstance().FindHelper(TcxComboBoxProperties::StaticClass()),
                  TcxFilterComboBoxHelper::StaticClass());
        // Each is offered under its own name.
        const QString popupName = registry.GetDescription(registry.IndexOfClass(TcxPopupEditProperties::StaticClass()));
        const QString comboName = registry.GetDescription(registry.IndexOfClass(TcxComboBoxProperties::StaticClass()));
        EXPECT_FALSE(popupName.isEmpty());
        EXPECT_TRUE(LoadLocalizedString(scxSEditRepositoryPopupItem).contains(popupName)) << popupName.toStdString();
        EXPECT_TRUE(LoadLocalizedString(scxSEditRepositoryComboBoxItem).contains(comboName)) << comboName.toStdString();
    }
    EXPECT_LT(registry.IndexOfClass(TcxComboBoxProperties::StaticClass()), 0);
    EXPECT_LT(registry.IndexOfClass(TcxPopupEditProperties::StaticClass()), 0);
    // A filter row built after the unit is gone finds no helper for the combo box any more.
    EXPECT_TRUE(!FilterEditsControllerIfAny() ||
                !FilterEditsControllerIfAny()->FindHelper(TcxComboBoxProperties::StaticClass()));
}

// A combo box made a filter field: eight free-text rows opening on request, its button kept.
TEST(ComboBoxFilterField, TakesTheFilterSettingsAndKeepsItsButton)
{
    EditUnits units;
    auto sourceOwner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto targetOwner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& source = static_cast<TcxComboBoxProperties&>(*sourceOwner);
    auto& target = static_cast<TcxComboBoxProperties&>(*targetOwner);
    source.SetDropDownRows(20);
    source.SetDropDownListStyle(lsFixedList);
    source.SetRevertable(true);
    source.SetPopupAlignment(taRightJustify);
    const TBitmap glyph(10, 10);
    source.SetButtonGlyph(&glyph);
    const TcxCustomFilterEditHelperClass helper = TcxFilterComboBoxHelper::StaticClass();
    helper->SetUpFilterProperties(target, source, helper->KeepsButtons());
    EXPECT_EQ(target.DropDownRows(), 8);
    EXPECT_EQ(target.DropDownListStyle(), lsEditList);
    EXPECT_FALSE(target.ImmediateDropDown());
    EXPECT_FALSE(target.Revertable());
    EXPECT_EQ(target.PopupAlignment(), taLeftJustify);
    EXPECT_EQ(target.Buttons().Count(), 1);
    EXPECT_EQ(target.ButtonGlyphIfAny(), nullptr);
    EXPECT_EQ(target.Buttons().ButtonAt(0)->Kind(), bkDown);
    EXPECT_EQ(helper->EditClassForFilter(), TcxComboBox::StaticClass());
}

// A combo box made ready as a filter field for a combo box keeps its drop-down button and the
// source's items.
TEST(ComboBoxFilterField, APreparedFieldKeepsItsDropDownButton)
{
    EditUnits units;
    TForm form;
    auto* field = CreateHeld<TcxComboBox>(&form);
    auto sourceOwner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& source = static_cast<TcxComboBoxProperties&>(*sourceOwner);
    source.SetItems(kComboItems);
    TcxFilterComboBoxHelper::StaticClass()->PrepareFilterEdit(*field, source);
    const TcxComboBoxProperties& p = field->Properties();
    ASSERT_EQ(p.Buttons().Count(), 1);
    EXPECT_EQ(p.Buttons().ButtonAt(0)->Kind(), bkDown);
    EXPECT_EQ(p.Items(), kComboItems);
}

// A fixed-list filter field is a fixed list with its drop-down button, also for a source editor
// that shows no buttons at all.
TEST(ComboBoxFilterField, AFixedListFieldKeepsADropDownButtonForASourceWithoutButtons)
{
    EditUnits units;
    auto sourceOwner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto targetOwner = TcxComboBoxProperties::StaticClass()->CreateProperties(nullptr);
    auto& source = static_cast<TcxComboBoxProperties&>(*sourceOwner);
    auto& target = static_cast<TcxComboBoxProperties&>(*targetOwner);
    source.Buttons().Clear();
    source.SetItems(kComboItems);
    const auto* helper = static_cast<const TcxFilterFixedListHelper::TClass*>(TcxFilterFixedListHelper::StaticClass());
    for (const bool keepButtons : {false, true}) {
        SCOPED_TRACE(keepButtons);
        helper->SetUpFilterProperties(target, source, keepButtons);
        EXPECT_EQ(target.DropDownListStyle(), lsFixedList);
        // The list holds the helper's filter items (none for this helper), not the source's.
        EXPECT_TRUE(target.Items().isEmpty());
        ASSERT_EQ(target.Buttons().Count(), 1);
        EXPECT_EQ(target.Buttons().ButtonAt(0)->Kind(), bkDown);
    }
    // A fixed list offers equality only, the extended operators asked for or not.
    for (const bool extended : {false, true}) {
        TcxFilterOperators operators = 0;
        helper->FilterOperatorSet(nullptr, &source, operators, extended);
        EXPECT_EQ(operators, EqualityFilterOperators(false)) << extended;
    }
    // Properties of no combo box take the drop-down part alone: no list is set up in them.
    TcxPopupEditProperties popup(nullptr);
    popup.SetImmediateDropDown(true);
    EXPECT_NO_THROW(helper->SetUpFilterProperties(popup, source, false));
    EXPECT_NO_THROW(TcxFilterComboBoxHelper::StaticClass()->SetUpFilterProperties(popup, source, false));
}


// The press on the button opens the list; dragged off the button and back with the mouse button
// still held, the pointer over the editor with its list open does not press the button again.
TEST_F(ComboBoxCycleTest, ADragBackOntoTheButtonWithTheListOpenDoesNotPressItAgain)
{
    QTest::mouseMove(combo, ButtonCenter());
    QTest::mousePress(combo, Qt::LeftButton, {}, ButtonCenter());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(combo->EditViewInfo().Button(0).State, ebsPressed);
    QTest::mouseMove(combo, QPoint(20, 10));
    EXPECT_EQ(combo->EditViewInfo().Button(0).State, ebsNormal);
    QTest::mouseMove(combo, ButtonCenter());
    EXPECT_EQ(combo->EditViewInfo().Button(0).State, ebsNormal);
    QTest::mouseRelease(combo, Qt::LeftButton, {}, ButtonCenter());
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_EQ(combo->EditViewInfo().Button(0).State, ebsSelected);
    combo->ClosePopup(pcrCancel);
}

// The properties of a list editor that takes its value only once its popup has gone (as a
// descendant may whose popup edits the value itself).
class PostAfterCloseProperties : public TcxComboBoxProperties {
    PLATFORM_CLASS(PostAfterCloseProperties, TcxComboBoxProperties)
public:
    using TcxComboBoxProperties::TcxComboBoxProperties;
    bool PostsValueAfterClose() const override { return true; }
};

// With ImmediatePost, a row accepted by Enter is the value at once: before the close-up event for
// a list editor, only after the popup has closed for one that posts after closing.
TEST_F(ComboBoxCycleTest, AnEditorThatPostsAfterClosingTakesTheRowOnceThePopupHasGone)
{
    class PostAfterCloseComboBox : public TcxComboBox {
    public:
        using TcxComboBox::TcxComboBox;
        TcxCustomEditPropertiesClass PropertiesClass() const override
        {
            return PostAfterCloseProperties::StaticClass();
        }
    };
    auto* later = CreateHeld<PostAfterCloseComboBox>(form.get());
    later->SetBounds(10, 40, 150, 21);
    // From the first row, the user opens the list by F4 and takes the second row by the keys.
    const auto takeSecondRow = [](TcxComboBox* box) {
        box->SetItemIndex(0);
        QLineEdit* line = dropdowntest::DropDownLine(*box);
        line->setFocus();
        if (!testsupport::WaitUntil([line] { return line->hasFocus(); })) return false;
        dropdowntest::OpenDropDownByF4(*box);
        QTest::keyClick(line, Qt::Key_Down);
        QTest::keyClick(line, Qt::Key_Return);
        return testsupport::WaitUntil([box] { return !box->IsPopupOpen(); });
    };
    for (TcxComboBox* box : {static_cast<TcxComboBox*>(combo), static_cast<TcxComboBox*>(later)}) {
        const bool postsLater = box == later;
        SCOPED_TRACE(postsLater);
        auto& p = box->Properties();
        p.SetItems(kComboItems);
        p.SetImmediatePost(true);
        QString valueAtClose;
        p.OnCloseUp = [&](TObject*) { valueAtClose = box->EditValue().ToString(); };
        ASSERT_TRUE(takeSecondRow(box));
        QLineEdit* line = dropdowntest::DropDownLine(*box);
        EXPECT_EQ(valueAtClose, postsLater ? "alpha" : "beta");
        EXPECT_EQ(box->EditValue().ToString(), "beta");
        EXPECT_TRUE(line->hasFocus());
        p.OnCloseUp = nullptr;
    }
    // Without ImmediatePost the row taken waits to be posted, whichever way the editor posts.
    for (TcxComboBox* box : {static_cast<TcxComboBox*>(combo), static_cast<TcxComboBox*>(later)}) {
        SCOPED_TRACE(box == later);
        box->Properties().SetImmediatePost(false);
        ASSERT_TRUE(takeSecondRow(box));
        QLineEdit* line = dropdowntest::DropDownLine(*box);
        EXPECT_EQ(line->text(), "beta");
        EXPECT_EQ(box->EditValue().ToString(), "alpha");
    }
}

// A derived editor's inner control asks whether its editor acts as one embedded in a host, and
// so keeps Tab: a list open with PostPopupValueOnTab takes Tab for its row; closed, or without the
// setting, Tab moves on.
TEST_F(ComboBoxCycleTest, AnOpenListThatTakesItsRowOnTabActsAsEmbedded)
{
    class AskedComboBox : public TcxComboBox {
    public:
        using TcxComboBox::TcxComboBox;
        bool Embedded() const { return ActsAsEmbedded(); }
    };
    auto* asked = CreateHeld<AskedComboBox>(form.get());
    asked->SetBounds(10, 40, 150, 21);
    asked->Properties().SetItems(kComboItems);
    for (const bool onTab : {false, true}) {
        SCOPED_TRACE(onTab);
        asked->Properties().SetPostPopupValueOnTab(onTab);
        QLineEdit* line = dropdowntest::DropDownLine(*asked);
        line->setFocus();
        ASSERT_TRUE(testsupport::WaitUntil([line] { return line->hasFocus(); }));
        EXPECT_FALSE(asked->Embedded());
        dropdowntest::OpenDropDownByF4(*asked);
        EXPECT_EQ(asked->Embedded(), onTab);
        asked->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([asked] { return !asked->IsPopupOpen(); }));
        EXPECT_FALSE(asked->Embedded());
    }
}


// An edit list with a regular-expression mask types only what makes an item; a key refused there,
// and a Backspace that searches back and rewrites the text, leave the mask where the text shown
// has it, so that the keys after them are judged on that text.
TEST_F(ComboBoxCycleTest, AMaskedEditListJudgesEachKeyOnTheTextShown)
{
    const struct {
        const char* name;
        QStringList items;
        std::vector<Qt::Key> keys;
        const char* shown;
        int beeps;
    } cases[] = {
        {"a digit of no item, then one of an item", {"ab-1", "ab-12"}, {Qt::Key_9, Qt::Key_2}, "ab-12", 1},
        {"after searching back", {"ab-12", "ab-5"}, {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_5}, "ab-5", 0},
    };
    const EditBeepCounter beeps;
    combo->Properties().SetImmediateDropDown(false);
    combo->Properties().SetBeepOnError(true);
    combo->Properties().SetDropDownListStyle(lsEditFixedList);
    for (const TcxEditMaskKind kind : {TcxEditMaskKind::emkRegExpr, TcxEditMaskKind::emkRegExprEx}) {
        combo->Properties().SetEditMask({});
        combo->Properties().SetMaskKind(kind);
        combo->Properties().SetEditMask(QStringLiteral("[a-z]+-\\d\\d?"));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(int(kind)));
            combo->Properties().SetItems(c.items);
            combo->SetItemIndex(0);
            Line()->setFocus();
            QApplication::processEvents();
            QTest::keyClick(Line(), Qt::Key_End);
            g_editBeeps = 0;
            for (const Qt::Key key : c.keys) QTest::keyClick(Line(), key);
            EXPECT_EQ(Line()->text().toStdString(), c.shown);
            EXPECT_EQ(g_editBeeps, c.beeps);
            QTest::keyClick(Line(), Qt::Key_Return);
            EXPECT_EQ(combo->EditValue().ToString().toStdString(), c.shown);
            other->SetFocus();
            QApplication::processEvents();
        }
    }
}

}  // namespace
