// The popup edit: the application's control taken into the popup and handed back with its
// parent, alignment, bounds and visibility; a parent destroyed meanwhile; the circular check;
// the deferred close with a reason.
#include "DropDownTestSupport.h"
#include "EditTestSupport.h"

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxPopupEdit.h"

#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace edittest;

namespace {

class PopupEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 360, 300);
        edit = CreateHeld<TcxPopupEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        holder = new TListBox(form.get());
        holder->SetBounds(10, 100, 200, 150);
        control = new TListBox(holder);
        control->SetBounds(5, 6, 120, 90);
        control->SetVisible(false);
        for (int i = 0; i < 5; ++i) control->Items().Add(QStringLiteral("row %1").arg(i));
        edit->Properties().SetPopupControl(control);
        edit->Properties().OnPopupClosed = [this](TObject*, int r) { reason = r; };
        dropdowntest::ShowWithDropDownFocused(*form, *edit);
    }
    void TearDown() override { form.reset(); }

    QLineEdit* Line() const { return dropdowntest::DropDownLine(*edit); }
    void Open() { dropdowntest::OpenDropDownByF4(*edit); }
    // Opens the popup, lets the program act on it, drags its grip far up and left, and gives the
    // size the drag stopped at; the popup is closed again and its user size forgotten.
    TSize SizeAfterDraggingTheGripInwards(const std::function<void(TcxCustomEditPopupWindow&)>& whileOpen = {})
    {
        Line()->setFocus();
        QApplication::processEvents();
        Open();
        TcxCustomEditPopupWindow* popup = edit->PopupWindow();
        if (whileOpen) whileOpen(*popup);
        dropdowntest::DragPopupGrip(*edit, {-400, -400});
        const TSize size{popup->Width(), popup->Height()};
        edit->ClosePopup(pcrCancel);
        EXPECT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
        edit->SetUserResizedPopup(false);
        return size;
    }

    EditUnits units;
    std::unique_ptr<TForm> form;
    TcxPopupEdit* edit = nullptr;
    TListBox* holder = nullptr;
    TListBox* control = nullptr;
    int reason = -1;
};

// Characters typed while the popup opens go on into its control, but a Return (Ctrl+M gives one
// without the Return key) stays the editor's: the popup's control never sees it.
TEST_F(PopupEditTest, AReturnTypedWhileThePopupOpensStaysTheEditors)
{
    auto* line = new TEdit(holder);
    line->SetBounds(5, 6, 120, 21);
    line->SetVisible(false);
    QString reached;
    line->OnKeyPress = [&reached](TObject*, QChar& key) { reached += key; };
    edit->Properties().SetPopupControl(line);
    // Typed ahead: the keys reach the editor before the popup has the focus.
    QTest::keyClicks(Line(), QStringLiteral("x"));
    QTest::keyClick(Line(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClicks(Line(), QStringLiteral("y"));
    ASSERT_TRUE(testsupport::WaitUntil([&reached] { return reached.endsWith(QLatin1Char('y')); }));
    EXPECT_EQ(reached, QStringLiteral("xy"));
    EXPECT_TRUE(edit->IsPopupOpen());
}

// A popup dragged past the screen's bottom stops at the edge of the work area.
TEST_F(PopupEditTest, ADragPastTheScreensBottomStopsAtIt)
{
    edit->Properties().SetPopupSizeable(true);
    edit->Properties().SetPopupSysPanelStyle(true);
    Open();
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    const TRect work = MonitorWorkAreaAt(edit->ClientToScreen({0, 0}));
    ASSERT_NO_FATAL_FAILURE(dropdowntest::DragPopupGrip(*edit, {0, work.Height()}));
    EXPECT_EQ(popup->mapToGlobal(QPoint(0, popup->Height())).y(), work.Bottom);
}

// A popup edit stores none of the sizes and switches its own constructor sets, and a size changed
// from them is stored.
TEST(PopupEditProperties, StoresOnlyWhatDiffersFromItsOwnDefaults)
{
    EditUnits units;
    TForm form;
    TcxPopupEdit* edit = CreateHeld<TcxPopupEdit>(&form);
    const auto stored = [edit] {
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*edit);
        return stream.Data();
    };
    const QByteArray plain = stored();
    for (const char* name : {"PopupHeight", "PopupMinHeight", "PopupMinWidth", "PopupSizeable", "PopupWidth",
                             "ImmediatePopup", "ImmediateDropDown"})
        EXPECT_FALSE(plain.contains(name)) << name;
    edit->Properties().SetPopupWidth(300);
    edit->Properties().SetPopupHeight(120);
    const QByteArray changed = stored();
    EXPECT_TRUE(changed.contains("PopupWidth"));
    EXPECT_TRUE(changed.contains("PopupHeight"));
}

// A typed character opens the popup and goes on into its control, though the window system
// activates the popup only after the key: the editor's text stays as it was.
TEST_F(PopupEditTest, TheCharacterThatOpensThePopupReachesItsControl)
{
    auto* line = new TEdit(holder);
    line->SetBounds(5, 6, 120, 21);
    line->SetVisible(false);
    const struct {
        const char* name;
        TControl* control;
        char key;
        std::function<bool()> took;
    } cases[] = {
        {"line", line, 'x', [line] { return line->Text() == QStringLiteral("x"); }},
        {"list", control, 'r', [this] { return control->ItemIndex() == 0; }},
    };
    edit->SetText(QStringLiteral("kept"));
    for (const auto& c : cases) {
        edit->Properties().SetPopupControl(c.control);
        QTest::keyClicks(Line(), QString(QLatin1Char(c.key)));
        ASSERT_TRUE(testsupport::WaitUntil([this] { return edit->IsPopupOpen(); })) << c.name;
        EXPECT_TRUE(testsupport::WaitUntil(c.took)) << c.name;
        EXPECT_EQ(Line()->text(), QStringLiteral("kept")) << c.name;
        edit->ClosePopup(pcrCancel);
        QApplication::processEvents();
        Line()->setFocus();
        QApplication::processEvents();
    }
}

TEST_F(PopupEditTest, TheControlFillsThePopupAndGoesBackAsItWas)
{
    Open();
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    EXPECT_EQ(control->parentWidget(), popup);
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(control->BoundsRect(), popup->PopupClientRect());
    const TRect e = popup->Extents();
    EXPECT_EQ(popup->Width(), std::max(120 + e.Left + e.Right, edit->Properties().PopupMinWidth()));
    EXPECT_TRUE(control->Focused());
    edit->ClosePopup(pcrAccept);
    EXPECT_FALSE(edit->IsPopupOpen());
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_FALSE(control->Visible());
    EXPECT_EQ(control->Align(), TAlign::alNone);
    EXPECT_EQ(control->BoundsRect(), (TRect{5, 6, 125, 96}));
    EXPECT_EQ(reason, int(pcrAccept));
}

// A close asked for while the popup is closed does nothing: the focus stays where it is and no
// close is reported.
TEST_F(PopupEditTest, AskingAClosedPopupToCloseChangesNothing)
{
    holder->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(holder->hasFocus());
    edit->ClosePopupWithReason(nullptr, pcrCancel);
    QApplication::processEvents();
    EXPECT_TRUE(holder->hasFocus());
    EXPECT_EQ(reason, -1);
}

// A control the program takes out of the open popup stays where the program put it when the user
// then sizes the popup: only a control shown in the popup follows the popup's size.
TEST_F(PopupEditTest, AControlTakenOutOfTheOpenPopupIsNotMovedBySizingIt)
{
    edit->Properties().SetPopupSizeable(true);
    edit->Properties().SetPopupSysPanelStyle(true);
    Open();
    control->SetParent(holder);
    control->SetBounds(5, 6, 120, 90);
    ASSERT_TRUE(edit->IsPopupOpen());
    ASSERT_NO_FATAL_FAILURE(dropdowntest::DragPopupGrip(*edit, {30, 30}));
    EXPECT_EQ(control->BoundsRect(), (TRect{5, 6, 125, 96}));
    edit->ClosePopup(pcrCancel);
}

// A control set in place of the shown one while the popup is open takes its place there; on closing
// each goes back where it came from.
TEST_F(PopupEditTest, AControlReplacedWhileOpenGoesBackToItsPlace)
{
    Open();
    auto* other = new TListBox(form.get());
    other->SetBounds(220, 100, 100, 80);
    edit->Properties().SetPopupControl(other);
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_EQ(other->parentWidget(), edit->PopupWindow());
    edit->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_EQ(control->BoundsRect(), (TRect{5, 6, 125, 96}));
    EXPECT_FALSE(control->Visible());
    EXPECT_EQ(other->parentWidget(), form.get());
    EXPECT_EQ(other->BoundsRect(), (TRect{220, 100, 320, 180}));
}

// A setting changed while the popup is open lays it out again; its control still goes back to
// its own place on closing.
TEST_F(PopupEditTest, AControlKeptWhileASettingChangesGoesBackToItsPlace)
{
    Open();
    edit->Properties().SetPopupClientEdge(true);
    ASSERT_TRUE(edit->IsPopupOpen());
    EXPECT_EQ(control->parentWidget(), edit->PopupWindow());
    edit->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_EQ(control->BoundsRect(), (TRect{5, 6, 125, 96}));
    EXPECT_FALSE(control->Visible());
}

// A popup growing to a tiny control is still wide enough for its panel's grip and close button.
TEST_F(PopupEditTest, ATinyControlsPopupKeepsRoomForItsPanelsButtons)
{
    control->SetBounds(5, 6, 5, 5);
    auto& p = edit->Properties();
    p.SetPopupAutoSize(true);
    p.SetPopupSizeable(true);
    p.SetPopupSysPanelStyle(true);
    edit->EditStyle().SetPopupCloseButton(true);
    Open();
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    const TcxEditPopupLayout& l = popup->EditViewInfo().Layout;
    ASSERT_FALSE(l.CloseButton.IsEmpty());
    EXPECT_GE(popup->Width(), l.CloseButton.Width() + l.GripZone.Width() + 10);
    edit->ClosePopup(pcrCancel);
}

// The open popup sized once, by the window system or by the program's own bounds, lays its panel
// out for the new size at once: the content area grows with it, the grip is drawn in the new
// corner and the close button answers where the panel now shows it.
TEST_F(PopupEditTest, ThePanelFollowsASizeGivenToTheOpenPopup)
{
    auto& p = edit->Properties();
    p.SetPopupSizeable(true);
    p.SetPopupSysPanelStyle(true);
    edit->EditStyle().SetPopupCloseButton(true);
    const struct {
        const char* road;
        std::function<void(TcxCustomEditPopupWindow&, int, int)> size;
    } roads[] = {
        {"the window system", [](TcxCustomEditPopupWindow& w, int width, int height) { w.resize(width, height); }},
        {"the program's bounds",
         [](TcxCustomEditPopupWindow& w, int width, int height) { w.SetBounds(w.Left(), w.Top(), width, height); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        reason = -1;
        Open();
        TcxCustomEditPopupWindow* popup = edit->PopupWindow();
        const TcxEditPopupLayout before = popup->EditViewInfo().Layout;
        ASSERT_FALSE(before.CloseButton.IsEmpty());
        ASSERT_FALSE(before.GripZone.IsEmpty());
        const int dw = 40, dh = 30, width = popup->Width() + dw, height = popup->Height() + dh;
        const TRect& g = before.GripZone;
        const QImage grip = popup->grab(QRect(g.Left, g.Top, g.Width(), g.Height())).toImage();
        r.size(*popup, width, height);
        QApplication::processEvents();
        ASSERT_EQ(popup->Width(), width);
        ASSERT_EQ(popup->Height(), height);
        EXPECT_EQ(popup->PopupClientRect(),
                  (TRect{before.Client.Left, before.Client.Top, before.Client.Right + dw, before.Client.Bottom + dh}));
        EXPECT_EQ(popup->grab(QRect(g.Left + dw, g.Top + dh, g.Width(), g.Height())).toImage(), grip)
            << "the grip drawn in the new corner";
        const auto send = [popup](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, popup->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(popup, &e);
        };
        // The close button stays at the panel's left end, as far down as the popup grew.
        const TRect& c = before.CloseButton;
        const QPoint close((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2 + dh);
        send(QEvent::MouseMove, close, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, close, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 3) << "pressed";
        EXPECT_FALSE(TcxCustomEditPopupWindow::SizingActive()) << "taken for the border";
        send(QEvent::MouseButtonRelease, close, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        EXPECT_FALSE(edit->IsPopupOpen());
        EXPECT_EQ(reason, pcrUnknown);
        if (edit->IsPopupOpen()) edit->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
    }
}

// A client edge the program gives or takes from the open popup counts at once: the user dragging
// its grip inwards stops at the smallest size the frame now has, as if the popup had opened so.
TEST_F(PopupEditTest, AFrameSettingGivenToTheOpenPopupSetsWhereADragStops)
{
    auto& p = edit->Properties();
    p.SetPopupSizeable(true);
    p.SetPopupSysPanelStyle(true);
    p.SetPopupMinWidth(0);
    p.SetPopupMinHeight(0);
    for (const bool edge : {true, false}) {
        SCOPED_TRACE(edge ? "client edge given" : "client edge taken");
        p.SetPopupClientEdge(edge);
        const TSize opened = SizeAfterDraggingTheGripInwards();
        p.SetPopupClientEdge(!edge);
        const TSize given =
            SizeAfterDraggingTheGripInwards([edge](TcxCustomEditPopupWindow& w) { w.SetClientEdge(edge); });
        EXPECT_EQ(given.cx, opened.cx);
        EXPECT_EQ(given.cy, opened.cy);
    }
}

// A popup of a set size without a grip opens as wide as its editor whatever its minimum width:
// the minimum only bounds what the user may drag a sizeable popup to.
TEST_F(PopupEditTest, TheMinimumWidthWidensOnlyASizeablePopup)
{
    auto& p = edit->Properties();
    p.SetPopupAutoSize(false);
    p.SetPopupWidth(0);
    const int minWidth = edit->Width() + 100;
    p.SetPopupMinWidth(minWidth);
    const struct {
        bool sizeable;
        int width;
    } cases[] = {{false, edit->Width()}, {true, minWidth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizeable);
        p.SetPopupSizeable(c.sizeable);
        Open();
        EXPECT_EQ(edit->PopupWindow()->Width(), c.width);
        edit->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
    }
}

// The user dragging the grip of a sizeable popup far inwards stops at its minimum width across and
// its minimum height down, each bound on its own side, and never below what the frame needs.
TEST_F(PopupEditTest, DraggingTheGripInwardsStopsAtTheMinimumWidthAndHeight)
{
    auto& p = edit->Properties();
    p.SetPopupSizeable(true);
    p.SetPopupSysPanelStyle(true);
    const auto dragged = [this, &p](int minWidth, int minHeight) {
        p.SetPopupMinWidth(minWidth);
        p.SetPopupMinHeight(minHeight);
        return SizeAfterDraggingTheGripInwards();
    };
    const TSize frame = dragged(0, 0);
    const struct {
        int minWidth, minHeight;
    } cases[] = {{200, 60}, {60, 200}, {220, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minWidth) + "x" + std::to_string(c.minHeight));
        const TSize size = dragged(c.minWidth, c.minHeight);
        EXPECT_EQ(size.cx, std::max(c.minWidth, frame.cx));
        EXPECT_EQ(size.cy, std::max(c.minHeight, frame.cy));
    }
}

TEST_F(PopupEditTest, ASizeablePopupOpensAtLeastAtItsMinimumSize)
{
    edit->Properties().SetPopupSizeable(true);
    edit->Properties().SetPopupMinWidth(300);
    edit->Properties().SetPopupMinHeight(220);
    Open();
    const TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    EXPECT_TRUE(popup->Sizing().Sizeable);
    EXPECT_GE(popup->Width(), 300);
    EXPECT_GE(popup->Height(), 220);
    edit->ClosePopup(pcrCancel);
}

TEST_F(PopupEditTest, AVisibleAlignedControlComesBackVisibleAndAligned)
{
    control->SetAlign(TAlign::alTop);
    control->SetVisible(true);
    const TRect before = control->BoundsRect();
    Open();
    // In the popup the control fills the client area, not the top of the window.
    EXPECT_EQ(control->Align(), TAlign::alNone);
    EXPECT_EQ(control->BoundsRect(), edit->PopupWindow()->PopupClientRect());
    edit->ClosePopup(pcrCancel);
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_TRUE(control->Visible());
    EXPECT_EQ(control->Align(), TAlign::alTop);
    EXPECT_EQ(control->BoundsRect(), before);
}

TEST_F(PopupEditTest, AFormShownInThePopupGetsItsBorderStyleBack)
{
    auto panelForm = std::make_unique<TForm>();
    panelForm->SetBorderStyle(TFormBorderStyle::bsSizeable);
    panelForm->SetBounds(0, 0, 150, 100);
    edit->Properties().SetPopupControl(panelForm.get());
    Open();
    EXPECT_EQ(panelForm->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_EQ(panelForm->parentWidget(), edit->PopupWindow());
    edit->ClosePopup(pcrCancel);
    EXPECT_EQ(panelForm->BorderStyle(), TFormBorderStyle::bsSizeable);
    EXPECT_EQ(panelForm->parentWidget(), nullptr);
    EXPECT_FALSE(panelForm->Visible());
}

// The parent the control came from is destroyed while the popup is open: the control is not handed
// to it, stays hidden (though it was shown there) and goes with the popup.
TEST_F(PopupEditTest, ADestroyedParentDoesNotGetTheControlBack)
{
    control->SetVisible(true);
    Open();
    QPointer<TListBox> watched = control;
    delete holder;
    holder = nullptr;
    ASSERT_TRUE(watched);
    edit->ClosePopup(pcrCancel);
    ASSERT_TRUE(watched);
    EXPECT_FALSE(watched->Visible());
    EXPECT_EQ(watched->parentWidget(), edit->PopupWindow());
    form.reset();
    EXPECT_FALSE(watched);
}

// A control kept in a plain widget window of the application (no control of this library holds
// it) goes back to its parent shown, as one kept on a form does.
TEST_F(PopupEditTest, AControlFromAPlainWidgetWindowComesBack)
{
    QWidget window;
    window.setGeometry(500, 100, 200, 150);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 200, 150);
    control->SetParent(panel);
    control->SetVisible(true);
    window.show();
    dropdowntest::ShowWithDropDownFocused(*form, *edit);
    Open();
    EXPECT_EQ(control->parentWidget(), edit->PopupWindow());
    edit->ClosePopup(pcrCancel);
    EXPECT_EQ(control->parentWidget(), panel);
    EXPECT_TRUE(control->Visible());
    // Given back before the window goes.
    control->SetParent(holder);
}

TEST_F(PopupEditTest, ACircularPopupControlIsRefusedOnOpening)
{
    for (TControl* circular : std::initializer_list<TControl*>{form.get(), edit, edit->PopupWindow()}) {
        edit->Properties().SetPopupControl(circular);
        EXPECT_THROW(edit->DropDown(), EcxEditError);
        EXPECT_FALSE(edit->PopupPrepared());
        QApplication::processEvents();
        EXPECT_FALSE(edit->IsPopupOpen());
    }
}

TEST_F(PopupEditTest, WithoutAControlTheButtonDoesNothing)
{
    edit->Properties().SetPopupControl(nullptr);
    QTest::keyClick(Line(), Qt::Key_F4);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(edit->IsPopupOpen());
    delete control;
    control = nullptr;
    EXPECT_EQ(edit->Properties().PopupControl(), nullptr);
}

TEST_F(PopupEditTest, ClosingWithAReasonWaitsForTheEventLoop)
{
    Open();
    edit->ClosePopupWithReason(control, pcrAccept);
    EXPECT_TRUE(edit->IsPopupOpen());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(reason, int(pcrAccept));
    EXPECT_EQ(control->parentWidget(), holder);
}

// The program asking counts the editor focused while its open popup's control holds the focus,
// and no longer once the popup closed and another control took the focus.
TEST_F(PopupEditTest, TheEditorCountsAsFocusedWhileItsPopupHoldsTheFocus)
{
    Open();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return control->hasFocus(); }));
    EXPECT_FALSE(edit->EditFocused());
    EXPECT_TRUE(edit->Focused());
    edit->ClosePopup(pcrCancel);
    holder->SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return holder->hasFocus(); }));
    EXPECT_FALSE(edit->Focused());
}

// A popup kept open against deactivation, its owner's form active again with the editor's line
// focused (as when the window system refuses the popup the activation): the focus going to no
// control of that form has gone nowhere else, and the popup stays open; another window taking the
// activation, with no control to focus, closes it.
TEST_F(PopupEditTest, AFocusGoneToNoControlOfTheActiveFormLeavesThePopupOpen)
{
    Open();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return control->hasFocus(); }));
    edit->PopupWindow()->LockDeactivate(true);
    const auto unlock = qScopeGuard([this] { edit->PopupWindow()->LockDeactivate(false); });
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(Line()->hasFocus());
    ASSERT_TRUE(edit->IsPopupOpen());
    Line()->clearFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(edit->IsPopupOpen());
    Line()->setFocus();
    QWidget bare;
    bare.setGeometry(500, 100, 100, 100);
    bare.show();
    bare.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bare));
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !edit->IsPopupOpen(); }));
}

// A popup asked to be taller than the work area opens inside it, shortened to what fits; so does
// one made wider than the screen too and shown again by a setting changed while it is open, its
// control within it.
TEST_F(PopupEditTest, APopupTallerThanTheWorkAreaIsShortenedIntoIt)
{
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    edit->Properties().SetPopupAutoSize(false);
    edit->Properties().SetPopupHeight(work.Height() + 200);
    Open();
    ASSERT_TRUE(edit->IsPopupOpen());
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    EXPECT_GE(popup->Top(), work.Top);
    EXPECT_LE(popup->Top() + popup->Height(), work.Bottom);
    EXPECT_LT(popup->Height(), work.Height());

    // The sizes alone change nothing on the open popup; the edge setting shows it again with them.
    edit->Properties().SetPopupWidth(work.Width() + 200);
    edit->Properties().SetPopupClientEdge(true);
    QApplication::processEvents();
    ASSERT_TRUE(edit->IsPopupOpen());
    const QPoint topLeft = popup->mapToGlobal(QPoint(0, 0));
    EXPECT_GE(topLeft.x(), work.Left);
    EXPECT_GE(topLeft.y(), work.Top);
    EXPECT_LE(topLeft.x() + popup->Width(), work.Right);
    EXPECT_LE(topLeft.y() + popup->Height(), work.Bottom);
    EXPECT_EQ(control->BoundsRect(), popup->PopupClientRect());
}

// The popup is its control's size with the frame around it, raised to the minimum sizes side by
// side: a width minimum leaves the height to the control and a height minimum the width.
TEST_F(PopupEditTest, ThePopupFitsItsControlWithinItsMinimumSizes)
{
    const struct {
        int minWidth, minHeight;
        bool widthFromControl, heightFromControl;
    } cases[] = {{100, 60, true, true}, {300, 60, false, true}, {100, 220, true, false}, {300, 220, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minWidth) + "x" + std::to_string(c.minHeight));
        edit->Properties().SetPopupMinWidth(c.minWidth);
        edit->Properties().SetPopupMinHeight(c.minHeight);
        Open();
        TcxCustomEditPopupWindow* popup = edit->PopupWindow();
        const TRect e = popup->Extents();
        EXPECT_EQ(popup->Width(), c.widthFromControl ? 120 + e.Left + e.Right : c.minWidth);
        EXPECT_EQ(popup->Height(), c.heightFromControl ? 90 + e.Top + e.Bottom : c.minHeight);
        EXPECT_EQ(control->BoundsRect(), popup->PopupClientRect());
        edit->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
        Line()->setFocus();
        QApplication::processEvents();
    }
}

// With PostPopupValueOnTab, Tab in the popup's focused control closes the popup for Tab.
TEST_F(PopupEditTest, TabInThePopupClosesItWhenAskedTo)
{
    edit->Properties().SetPostPopupValueOnTab(true);
    Open();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return control->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(reason, int(pcrTab));
}

// Without PostPopupValueOnTab, Tab and Shift+Tab stay among the popup's own controls: the popup
// stays open with the focus in it.
TEST_F(PopupEditTest, TabInThePopupStaysThereUnlessAskedToLeave)
{
    edit->Properties().SetPostPopupValueOnTab(false);
    Open();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return control->hasFocus(); }));
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        QApplication::processEvents();
        EXPECT_TRUE(edit->IsPopupOpen()) << modifiers;
        EXPECT_FALSE(Line()->hasFocus()) << modifiers;
    }
    edit->ClosePopup(pcrCancel);
}

// A descendant's own Tab handling hears which way Tab left the popup: Shift+Tab goes back.
TEST_F(PopupEditTest, TabLeavingThePopupTellsTheEditorItsDirection)
{
    class TabWatchingPopupEdit : public TcxPopupEdit {
    public:
        std::vector<TShiftState> tabs;

    protected:
        using TcxPopupEdit::TcxPopupEdit;
        void HandleTabNavigation(TShiftState shift) override
        {
            tabs.push_back(shift);
            TcxPopupEdit::HandleTabNavigation(shift);
        }
    };
    auto* watcher = CreateHeld<TabWatchingPopupEdit>(form.get());
    watcher->SetBounds(10, 40, 150, 21);
    watcher->Properties().SetPopupControl(control);
    watcher->Properties().SetPostPopupValueOnTab(true);
    watcher->Show();
    const struct {
        Qt::KeyboardModifiers modifiers;
        TShiftState shift;
    } cases[] = {{Qt::NoModifier, 0}, {Qt::ShiftModifier, unsigned(ssShift)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        dropdowntest::DropDownLine(*watcher)->setFocus();
        QApplication::processEvents();
        watcher->tabs.clear();
        dropdowntest::OpenDropDownByF4(*watcher);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return control->hasFocus(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, c.modifiers);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !watcher->IsPopupOpen(); }));
        ASSERT_EQ(watcher->tabs.size(), 1u);
        EXPECT_EQ(watcher->tabs.front() & ssShift, c.shift);
        // The focus goes on from the editor in that direction: back to the list before it, or on
        // round to the first editor.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QWidget* focused = form->focusWidget();
        if (c.shift)
            EXPECT_TRUE(focused && (focused == holder || holder->isAncestorOf(focused)));
        else
            EXPECT_EQ(focused, Line());
    }
    // Ctrl+Tab belongs to the popup's own controls: the popup stays open.
    dropdowntest::DropDownLine(*watcher)->setFocus();
    QApplication::processEvents();
    watcher->tabs.clear();
    dropdowntest::OpenDropDownByF4(*watcher);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return control->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(watcher->IsPopupOpen());
    EXPECT_TRUE(watcher->tabs.empty());
    watcher->ClosePopup(pcrCancel);
}

// A host activating the editor in place by a key hands the key on to the editor, except a
// character that opens the popup at once: that one goes to the popup's control. Enter opens no
// popup and always reaches the editor.
TEST_F(PopupEditTest, AKeyActivatingTheEditorInPlaceReachesItUnlessItOpensThePopup)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    auto cell = Create<TcxPopupEdit>(form.get(), true);
    cell->SetBounds(10, 60, 150, 21);
    cell->Properties().SetPopupControl(control);
    std::vector<QChar> heard;
    cell->OnKeyPress = [&heard](TObject*, QChar& key) { heard.push_back(key); };
    const struct {
        const char* name;
        QChar key;
        bool immediate;
        bool reachesEditor;
    } cases[] = {{"Enter, immediate drop-down", QChar(VK_RETURN), true, true},
                 {"letter", QChar('x'), false, true},
                 {"letter, immediate drop-down", QChar('x'), true, false}};
    TcxCustomEditData* data = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->Properties().SetImmediateDropDown(c.immediate);
        heard.clear();
        cell->ActivateByKeyPress(c.key, data);
        if (heldData.get() != data) heldData.reset(data);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), c.key), c.reachesEditor ? 1 : 0);
        cell->ClosePopup(pcrCancel);
        ASSERT_TRUE(testsupport::WaitUntil([&cell] { return !cell->IsPopupOpen(); }));
    }
}

// A letter that activates the editor in place and opens its popup (immediate drop-down, no popup
// on activation alone) is typed into the popup's control.
TEST_F(PopupEditTest, ALetterOpeningThePopupOnActivationReachesThePopupsControl)
{
    std::unique_ptr<TcxCustomEditData> heldData;
    auto* line = new TEdit(holder);
    line->SetBounds(5, 6, 120, 21);
    line->SetVisible(false);
    QString reached;
    line->OnKeyPress = [&reached](TObject*, QChar& key) { reached += key; };
    auto cell = Create<TcxPopupEdit>(form.get(), true);
    cell->SetBounds(10, 60, 150, 21);
    cell->Properties().SetPopupControl(line);
    cell->Properties().SetImmediatePopup(false);
    cell->Properties().SetImmediateDropDown(true);
    TcxCustomEditData* data = nullptr;
    cell->ActivateByKeyPress(QChar('x'), data);
    heldData.reset(data);
    ASSERT_TRUE(testsupport::WaitUntil([&cell] { return cell->IsPopupOpen(); }));
    EXPECT_TRUE(testsupport::WaitUntil([&reached] { return !reached.isEmpty(); }));
    EXPECT_EQ(reached, QStringLiteral("x"));
    cell->ClosePopup(pcrCancel);
}

// A popup run in modal mode closes by its result: OK accepts, Cancel cancels, another result
// neither.
TEST_F(PopupEditTest, AModalResultClosesThePopupForItsReason)
{
    const struct {
        int result;
        TcxPopupCloseReason reason;
    } cases[] = {{1, pcrAccept}, {2, pcrCancel}, {3, pcrUnknown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        reason = -1;
        Open();
        edit->PopupWindow()->SetModalMode(true);
        edit->PopupWindow()->SetModalResult(c.result);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !edit->IsPopupOpen(); }));
        EXPECT_EQ(reason, int(c.reason));
    }
}

// The program closing the popup through DroppedDown neither accepts nor cancels: no reason is told.
TEST_F(PopupEditTest, ThePopupClosedByTheProgramGivesNoReason)
{
    Open();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return edit->IsPopupOpen(); }));
    edit->SetDroppedDown(false);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(reason, int(pcrUnknown));
}

// The first reason given in a cycle is the one told: a cancel asked for while an accepted close is
// on its way does not change it.
TEST_F(PopupEditTest, TheFirstCloseReasonOfACycleIsTheOneTold)
{
    reason = -1;
    Open();
    edit->ClosePopupWithReason(nullptr, pcrAccept);
    edit->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(reason, int(pcrAccept));
    EXPECT_EQ(edit->CloseReason(), pcrAccept);
}

// The popup control is a setting: setting the same one again is no change, and assigning copies it,
// also when the source has none.
TEST_F(PopupEditTest, ThePopupControlIsASettingLikeAnyOther)
{
    TcxPopupEditProperties source(nullptr), target(nullptr);
    int changes = 0;
    target.SetOwnerChangedHandler([&changes](TObject*) { ++changes; });
    target.SetPopupControl(control);
    EXPECT_EQ(changes, 1);
    target.SetPopupControl(control);
    EXPECT_EQ(changes, 1) << "the same control again";
    target.Assign(&source);
    EXPECT_EQ(target.PopupControl(), nullptr) << "a source without a control";
    source.SetPopupControl(control);
    source.SetPopupWidth(300);
    target.Assign(&source);
    EXPECT_EQ(target.PopupControl(), control);
    EXPECT_EQ(target.PopupWidth(), 300) << "with the drop-down settings";
    // Settings of another drop-down editor have no control: the target keeps its own.
    TcxComboBoxProperties combo(nullptr);
    combo.SetPopupWidth(180);
    target.Assign(&combo);
    EXPECT_EQ(target.PopupControl(), control) << "a combo box's settings";
    EXPECT_EQ(target.PopupWidth(), 180) << "with the drop-down settings";
}

// The control taken away while the popup is open goes back to its place at once.
TEST_F(PopupEditTest, AControlTakenAwayWhileOpenGoesBackToItsPlace)
{
    Open();
    ASSERT_EQ(control->parentWidget(), edit->PopupWindow());
    edit->Properties().SetPopupControl(nullptr);
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_EQ(control->BoundsRect(), (TRect{5, 6, 125, 96}));
    EXPECT_FALSE(control->Visible());
    edit->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_EQ(control->BoundsRect(), (TRect{5, 6, 125, 96}));
}

// A repository item's close handler hears each close too, after the editor's own, with the same
// reason.
TEST_F(PopupEditTest, ARepositoryItemHearsThePopupClose)
{
    class PopupItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxPopupEditProperties::StaticClass(); }
    };
    PopupItem item;
    item.Properties().Assign(&edit->Properties());
    std::vector<std::string> heard;
    item.Properties().OnPopupClosed = [&](TObject*, int r) { heard.push_back("item " + std::to_string(r)); };
    edit->Properties().OnPopupClosed = [&](TObject*, int r) { heard.push_back("own " + std::to_string(r)); };
    edit->SetRepositoryItem(&item);
    Open();
    ASSERT_TRUE(edit->IsPopupOpen());
    edit->ClosePopup(pcrAccept);
    EXPECT_EQ(heard, (std::vector<std::string>{"own " + std::to_string(int(pcrAccept)),
                                               "item " + std::to_string(int(pcrAccept))}));
    edit->SetRepositoryItem(nullptr);
}

// The close button of the popup's panel asks the close query: the editor's own first, the
// repository item's only when the editor's let it close.
TEST_F(PopupEditTest, TheCloseButtonClosesOnlyWhenTheCloseQueriesAgree)
{
    class PopupItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxPopupEditProperties::StaticClass(); }
    };
    PopupItem item;
    item.Properties().Assign(&edit->Properties());
    static_cast<TcxPopupEditProperties&>(item.Properties()).SetPopupSysPanelStyle(true);
    edit->SetRepositoryItem(&item);
    edit->EditStyle().SetPopupCloseButton(true);
    bool ownLets = false, itemLets = false;
    int itemAsked = 0;
    edit->Properties().OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ownLets; };
    item.Properties().OnPopupClosed = edit->Properties().OnPopupClosed;
    static_cast<TcxPopupEditProperties&>(item.Properties()).OnCloseQuery = [&](TObject*, bool& canClose) {
        ++itemAsked;
        canClose = itemLets;
    };
    const struct {
        bool own, item;
        int asked;
        bool closes;
    } cases[] = {{false, true, 0, false}, {true, false, 1, false}, {true, true, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + std::to_string(c.item));
        ownLets = c.own;
        itemLets = c.item;
        itemAsked = 0;
        if (!edit->IsPopupOpen()) Open();
        TcxCustomEditPopupWindow* popup = edit->PopupWindow();
        ASSERT_NO_FATAL_FAILURE(dropdowntest::ClickPopupCloseButton(*popup));
        EXPECT_EQ(itemAsked, c.asked);
        EXPECT_EQ(!edit->IsPopupOpen(), c.closes);
        // Refused, the button is still under the pointer: hot, no longer pressed.
        if (!c.closes) {
            EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 2);
        } else {
            EXPECT_EQ(reason, pcrUnknown) << "the close button neither accepts nor cancels";
        }
    }
}

// A press on the close button released away from it closes nothing and shows the button normal
// again, though no move came between.
TEST_F(PopupEditTest, ACloseButtonPressReleasedElsewhereLeavesThePopupOpen)
{
    edit->Properties().SetPopupSysPanelStyle(true);
    edit->EditStyle().SetPopupCloseButton(true);
    Open();
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    const TRect b = popup->EditViewInfo().Layout.CloseButton;
    ASSERT_FALSE(b.IsEmpty());
    const QPoint middle((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    const QPoint away = middle + QPoint(b.Width() + 10, 0);
    QMouseEvent press(QEvent::MouseButtonPress, middle, popup->mapToGlobal(QPointF(middle)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::processEvents();
    const auto shownButton = [popup, &b] {
        return edittest::ShownOnScreen(*popup).copy(QRect(b.Left, b.Top, b.Width(), b.Height()));
    };
    const QImage up = shownButton();
    QApplication::sendEvent(popup, &press);
    ASSERT_EQ(popup->EditViewInfo().CloseButtonState, 3);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return shownButton() != up; })) << "the screen shows the button pressed";
    QMouseEvent release(QEvent::MouseButtonRelease, away, popup->mapToGlobal(QPointF(away)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &release);
    QApplication::processEvents();
    EXPECT_TRUE(edit->IsPopupOpen());
    EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 1);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return shownButton() == up; })) << "and up again";
    // Pressed again and dragged off with the button held: it shows normal before the release.
    QApplication::sendEvent(popup, &press);
    ASSERT_EQ(popup->EditViewInfo().CloseButtonState, 3);
    QMouseEvent off(QEvent::MouseMove, away, popup->mapToGlobal(QPointF(away)), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(popup, &off);
    EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 1);
    QApplication::sendEvent(popup, &release);
    EXPECT_TRUE(edit->IsPopupOpen());
}

// The panel's close button turns hot under a pointer moved onto it with no mouse button held;
// one that arrives dragging (a press begun elsewhere) leaves it as it is.
TEST_F(PopupEditTest, TheCloseButtonTurnsHotOnlyUnderAFreePointer)
{
    edit->Properties().SetPopupSysPanelStyle(true);
    edit->EditStyle().SetPopupCloseButton(true);
    const struct {
        Qt::MouseButtons held;
        int state;
    } cases[] = {{Qt::NoButton, 2}, {Qt::LeftButton, 1}, {Qt::RightButton, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.held));
        if (!edit->IsPopupOpen()) Open();
        TcxCustomEditPopupWindow* popup = edit->PopupWindow();
        const TRect b = popup->EditViewInfo().Layout.CloseButton;
        ASSERT_FALSE(b.IsEmpty());
        const auto moveTo = [popup, &c](QPoint at) {
            QMouseEvent e(QEvent::MouseMove, at, popup->mapToGlobal(at), Qt::NoButton, c.held, Qt::NoModifier);
            QApplication::sendEvent(popup, &e);
        };
        int moves = 0;
        popup->OnMouseMove = [&moves](TObject*, TShiftState, int, int) { ++moves; };
        moveTo({b.Left - 3, b.Top - 3});
        ASSERT_EQ(popup->EditViewInfo().CloseButtonState, 1);
        // The move is heard by the popup's own mouse event as well.
        EXPECT_EQ(moves, 1);
        popup->OnMouseMove = nullptr;
        moveTo({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
        EXPECT_EQ(popup->EditViewInfo().CloseButtonState, c.state);
        if (c.held == Qt::LeftButton) {
            // The press began elsewhere: its release over the button closes nothing.
            const QPoint middle((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
            QMouseEvent release(QEvent::MouseButtonRelease, middle, popup->mapToGlobal(middle), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(popup, &release);
            QApplication::processEvents();
            ASSERT_TRUE(edit->IsPopupOpen());
        }
        // The pointer leaving the popup takes the hot look with it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(popup, &leave);
        EXPECT_EQ(popup->EditViewInfo().CloseButtonState, 1);
    }
    edit->ClosePopup(pcrCancel);
}

// A popup edit's 3D frame has the inactive border's ring third from the outside, without a client
// edge: its own popup window paints its own frame.
TEST_F(PopupEditTest, ItsPopupPaintsThePopupEditsThreeDFrame)
{
    edit->EditStyle().SetPopupBorderStyle(epbsFrame3D);
    edit->Properties().SetPopupClientEdge(false);
    Open();
    TcxCustomEditPopupWindow* popup = edit->PopupWindow();
    const QImage image = popup->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    EXPECT_EQ(image.pixel(QPoint(popup->Width() / 2, 2) * ratio), ColorToQRgb(clInactiveBorder));
    edit->ClosePopup(pcrCancel);
}

// With KeepDropDownButtonPressed the drop-down button stays pressed while the popup is open, and
// comes up when it closes.
TEST_F(PopupEditTest, TheDropDownButtonStaysPressedWhileTheControlIsShownWhenAskedTo)
{
    edit->Properties().SetKeepDropDownButtonPressed(true);
    Open();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(edit->EditViewInfo().Button(0).State, ebsPressed);
    edit->ClosePopup(pcrCancel);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
    EXPECT_NE(edit->EditViewInfo().Button(0).State, ebsPressed);
}

// The closing handlers are not told of a popup that goes with its editor: the editor they would
// be handed is half gone.
TEST_F(PopupEditTest, DestroyingTheEditorWithItsPopupOpenHandsTheControlBack)
{
    bool closedUp = false;
    edit->Properties().OnCloseUp = [&closedUp](TObject*) { closedUp = true; };
    Open();
    delete edit;
    edit = nullptr;
    EXPECT_EQ(control->parentWidget(), holder);
    EXPECT_FALSE(control->Visible());
    EXPECT_FALSE(closedUp);
    EXPECT_EQ(reason, -1);
}

// The form destroyed while the popup is open (the program deleting it without hiding it first)
// takes the editor, the popup and its control with it; the control does not go back into the
// form being destroyed.
TEST_F(PopupEditTest, DestroyingTheFormWithThePopupOpenTakesTheControlWithIt)
{
    Open();
    const QPointer<TListBox> shown(control);
    const QPointer<TcxCustomEditPopupWindow> popup(edit->PopupWindow());
    form.reset();
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(popup.isNull());
}

// A popup that takes the keys, opened over a completed text, is told what was typed before the
// completion, so that its own list can look for it; without immediate drop-down it is not. (A
// popup edit shows no lookup list: it is never told that a list was readied.)
TEST_F(PopupEditTest, APopupOpenedOverACompletionIsToldTheTypedText)
{
    auto* spy = CreateHeld<dropdowntest::NoticeLoggingEdit<TcxPopupEdit>>(form.get());
    spy->SetBounds(10, 40, 150, 21);
    auto& p = spy->Properties();
    auto* own = new TListBox(holder);
    own->SetVisible(false);
    p.SetLookupItems({"Apple", "apricot", "Banana"});
    p.SetIncrementalSearch(true);
    spy->Show();
    QLineEdit* line = dropdowntest::DropDownLine(*spy);
    line->setFocus();
    QApplication::processEvents();
    const auto notices = spy->notices;
    const std::vector<std::tuple<bool, std::string>> cases = {
        {false, ""},
        {true, "locate apr"},
    };
    for (const auto& [immediate, log] : cases) {
        // Without a control to show, typing stays in the editor and completes.
        p.SetPopupControl(nullptr);
        line->clear();
        QTest::keyClicks(line, "apr");
        ASSERT_EQ(spy->Text(), "apricot");
        ASSERT_TRUE(spy->HasFindSelection());
        notices->clear();
        p.SetPopupControl(own);
        p.SetImmediateDropDown(immediate);
        // The new control showed the text again: the completion is selected anew, as typed.
        line->setSelection(7, -4);
        ASSERT_TRUE(spy->HasFindSelection());
        dropdowntest::OpenDropDownByF4(*spy);
        EXPECT_EQ(testsupport::JoinedLog(*notices), log) << immediate;
        spy->ClosePopup(pcrCancel);
        QApplication::processEvents();
        line->setFocus();
        QApplication::processEvents();
    }
}

// A derived editor may ask for a taller panel below the popup's content, for buttons of its own:
// the panel takes the height asked and the control keeps its own above it.
TEST_F(PopupEditTest, ADerivedEditorsPanelHeightIsKeptBelowTheControl)
{
    class TallPanelPopupEdit : public TcxPopupEdit {
    protected:
        using TcxPopupEdit::TcxPopupEdit;
        void ConfigurePopupWindow() override
        {
            TcxPopupEdit::ConfigurePopupWindow();
            PopupWindow()->SetRequestedSysPanelHeight(48);
        }
    };
    auto* tall = CreateHeld<TallPanelPopupEdit>(form.get());
    tall->SetBounds(10, 40, 150, 21);
    tall->Properties().SetPopupControl(control);
    tall->Properties().SetPopupSysPanelStyle(true);
    tall->Properties().SetPopupAutoSize(true);
    tall->Show();
    dropdowntest::DropDownLine(*tall)->setFocus();
    QApplication::processEvents();
    dropdowntest::OpenDropDownByF4(*tall);
    ASSERT_TRUE(tall->IsPopupOpen());
    TcxCustomEditPopupWindow* popup = tall->PopupWindow();
    const TRect client = popup->PopupClientRect();
    EXPECT_EQ(control->BoundsRect(), client);
    EXPECT_EQ(client.Height(), 90);
    EXPECT_GE(popup->Height() - client.Bottom, 48);
    tall->ClosePopup(pcrCancel);
}

// The properties of an editor whose popup must show whole.
class WholePopupProperties : public TcxPopupEditProperties {
    PLATFORM_CLASS(WholePopupProperties, TcxPopupEditProperties)
public:
    using TcxPopupEditProperties::TcxPopupEditProperties;
    bool PopupShrinksToWorkArea() const override { return false; }
};

// A derived editor whose popup must show whole (a keypad, say) keeps a popup taller than the work
// area at its full height instead of shortening it.
TEST_F(PopupEditTest, ADerivedEditorsPopupThatMustShowWholeIsNotShortened)
{
    class WholePopupEdit : public TcxPopupEdit {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return WholePopupProperties::StaticClass(); }

    protected:
        using TcxPopupEdit::TcxPopupEdit;
    };
    const TRect work = MonitorWorkAreaAt({form->Left(), form->Top()});
    auto* whole = CreateHeld<WholePopupEdit>(form.get());
    whole->SetBounds(10, 40, 150, 21);
    whole->Properties().SetPopupControl(control);
    whole->Properties().SetPopupAutoSize(false);
    whole->Properties().SetPopupHeight(work.Height() + 200);
    whole->Show();
    dropdowntest::DropDownLine(*whole)->setFocus();
    QApplication::processEvents();
    dropdowntest::OpenDropDownByF4(*whole);
    ASSERT_TRUE(whole->IsPopupOpen());
    EXPECT_EQ(whole->PopupWindow()->Height(), work.Height() + 200);
    whole->ClosePopup(pcrCancel);
}

}  // namespace
