#include "controls/editors/cxCalc.h"

#include "../edit/EditTestSupport.h"
#include "PainterTestSupport.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace cx;
using namespace platform;

namespace {

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 500, 400);
        calculator = CreateHeld<TcxCustomCalculator>(form.get());
        calculator->SetBounds(10, 10, 198, 131);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        calculator->SetFocus();
    }
    void TearDown() override { form.reset(); }

    QPoint CenterOf(TcxCalcButtonKind kind) const
    {
        const TRect r = calculator->ButtonRect(kind);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // What the calculator shows after painting what is pending.
    QImage Shot()
    {
        calculator->Repaint();
        return calculator->grab().toImage();
    }
    void Click(TcxCalcButtonKind kind) { QTest::mouseClick(calculator, Qt::LeftButton, {}, CenterOf(kind)); }

    edittest::EditUnits units;
    ScopedFormatSettings settings{TFormatSettings::Dot()};
    std::unique_ptr<TForm> form;
    TcxCustomCalculator* calculator = nullptr;
};

TEST_F(CalculatorTest, SizesItselfAfterItsButtons)
{
    EXPECT_EQ(calculator->Width(), 202);
    EXPECT_EQ(calculator->Height(), 133);
    EXPECT_EQ(calculator->Metrics().ButtonWidth, 29);
    calculator->SetBounds(10, 10, 100, 60);
    EXPECT_EQ(calculator->Width(), 196);
    EXPECT_EQ(calculator->Height(), 128);
    EXPECT_EQ(calculator->Metrics().ButtonHeight, 22);
    calculator->SetBorderStyle(TcxControlBorderStyle::Single);
    calculator->SetBounds(10, 10, 400, 300);
    const TRect client = calculator->ClientBounds();
    EXPECT_EQ(client.Width(), calculator->Metrics().Width);  // the client area, not the bounds, fits
    EXPECT_EQ(client.Height(), calculator->Metrics().Height);
    // Given no bounds at all, a new calculator has its size and its buttons in place.
    auto* fresh = CreateHeld<TcxCustomCalculator>(form.get());
    EXPECT_EQ(fresh->Width(), 202);
    EXPECT_EQ(fresh->Height(), 133);
    const TRect equal = fresh->ButtonRect(cbEqual);
    EXPECT_FALSE(equal.IsEmpty());
    EXPECT_LE(equal.Right, fresh->Width());
}

// Fitted to the area a host or the user gives it, the calculator keeps its proportions: whichever
// side of the client runs out first sets the buttons, so the calculator fills that side and stays
// within the other (give or take one step of the button size, about ten pixels across).
TEST_F(CalculatorTest, FitsItsButtonsToTheSideOfTheAreaThatLimitsThem)
{
    constexpr int kSlack = 10;
    const struct {
        int width, height;
        TcxControlBorderStyle border;
        const char* shape;
    } cases[] = {
        {600, 150, TcxControlBorderStyle::None, "wide"},
        {200, 400, TcxControlBorderStyle::None, "tall"},
        {250, 500, TcxControlBorderStyle::Single, "tall, framed"},
        {300, 300, TcxControlBorderStyle::None, "square"},
        {800, 600, TcxControlBorderStyle::None, "large, a little wider than the calculator"},
        {396, 262, TcxControlBorderStyle::None, "the calculator's own proportions"},
        {120, 80, TcxControlBorderStyle::None, "smaller than the smallest buttons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        calculator->SetBorderStyle(c.border);
        calculator->SetBounds(10, 10, c.width, c.height);
        const TRect client = calculator->ClientBounds();
        // The client area the host asked for, inside the same frame.
        const int areaWidth = c.width - (calculator->Width() - client.Width());
        const int areaHeight = c.height - (calculator->Height() - client.Height());
        const TRect equal = calculator->ButtonRect(cbEqual), back = calculator->ButtonRect(cbBack);
        const TRect memory = calculator->ButtonRect(cbMC);
        EXPECT_LE(equal.Right, client.Width());
        EXPECT_LE(equal.Bottom, client.Height());
        EXPECT_GE(memory.Left, 0);
        EXPECT_GE(back.Top, 0);
        if (areaWidth < 196 + kSlack && areaHeight < 128 + kSlack) {
            EXPECT_EQ(client.Width(), 196);  // the smallest calculator
            EXPECT_EQ(client.Height(), 128);
            continue;
        }
        EXPECT_LE(client.Width(), areaWidth + kSlack) << client.Width() << "x" << client.Height();
        EXPECT_LE(client.Height(), areaHeight + kSlack) << client.Width() << "x" << client.Height();
        const bool widthLimits = areaWidth * 131 < areaHeight * 198;
        if (widthLimits) {
            EXPECT_GE(client.Width(), areaWidth - kSlack) << client.Width() << "x" << client.Height();
        } else {
            EXPECT_GE(client.Height(), areaHeight - kSlack) << client.Width() << "x" << client.Height();
        }
        // Right and bottom gaps match: the buttons fill the calculator.
        EXPECT_EQ(client.Width() - equal.Right, memory.Left);
        EXPECT_EQ(client.Height() - equal.Bottom, back.Top);
    }
}

// Turning the fitting off or on resizes a calculator at once: to its font, or to the area it was given.
TEST_F(CalculatorTest, FittingTheButtonsResizesAtOnce)
{
    calculator->SetBounds(10, 10, 400, 300);
    const int fittedWidth = calculator->Width();
    const int fittedButton = calculator->Metrics().ButtonWidth;
    ASSERT_GT(fittedButton, 29);
    calculator->SetButtonsFitControl(false);
    // Sized to its font, a button is two lines of its text tall.
    EXPECT_EQ(calculator->Metrics().ButtonHeight, 2 * QFontMetrics(calculator->Font().ToQFont()).height());
    EXPECT_LT(calculator->Metrics().ButtonWidth, fittedButton);
    EXPECT_LT(calculator->Width(), fittedWidth);
    EXPECT_LE(calculator->ButtonRect(cbEqual).Right, calculator->ClientBounds().Width());
}

// Sized to its font, a calculator lays its buttons out again when the font changes.
TEST_F(CalculatorTest, AFontChangeResizesAFontSizedCalculator)
{
    calculator->SetButtonsFitControl(false);
    const int height = calculator->Metrics().ButtonHeight, width = calculator->Width();
    calculator->Font().SetSize(calculator->Font().Size() * 2);
    EXPECT_GT(calculator->Metrics().ButtonHeight, height);
    EXPECT_GT(calculator->Width(), width);
}

TEST_F(CalculatorTest, MemoryAndPendingOperationSurviveAResizeAndAFontChange)
{
    QTest::keyClicks(calculator, "9");
    QTest::keyClick(calculator, Qt::Key_M, Qt::ControlModifier);  // MS
    QTest::keyClicks(calculator, "5+");
    calculator->SetBounds(10, 10, 400, 300);
    calculator->Font().SetSize(14);
    calculator->SetButtonsFitControl(false);
    EXPECT_EQ(calculator->Engine().Memory(), 9);
    EXPECT_EQ(calculator->Engine().PendingOperator(), cbAdd);
    EXPECT_FALSE(calculator->ButtonGrayed(cbMR));
    QTest::keyClicks(calculator, "2");
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("7"));
    QTest::keyClick(calculator, Qt::Key_R, Qt::ControlModifier);  // MR
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("9"));
}

TEST_F(CalculatorTest, KeysRunTheirButtons)
{
    const struct {
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* display;
    } cases[] = {
        {"12*3", Qt::Key_Return, {}, "36"},
        {"9", Qt::Key_F9, {}, "-9"},
        {"4", Qt::Key_R, {}, "0.25"},
        {"123", Qt::Key_Backspace, {}, "12"},
        {"8/0=", Qt::Key_Escape, {}, "0"},
        {"8/0=", Qt::Key_Delete, {}, "0"},
        {"8/0=", Qt::Key_C, {}, "0"},
        {"16@", Qt::Key_unknown, {}, "4"},
        {"50+10%", Qt::Key_unknown, {}, "55"},
        {"2+9@5=", Qt::Key_unknown, {}, "7"},
        {"8/0=5", Qt::Key_unknown, {}, "Error"},
    };
    for (const auto& c : cases) {
        calculator->PressButton(cbClear);
        QTest::keyClicks(calculator, c.typed);
        if (c.key != Qt::Key_unknown) QTest::keyClick(calculator, c.key, c.modifiers);
        EXPECT_EQ(calculator->DisplayText().toStdString(), c.display) << c.typed;
        EXPECT_EQ(calculator->PressedButton(), cbNone) << c.typed;  // every key was released
    }
}

// The program's handlers hear each button (and may make it another), each value the calculator
// works out and shows, and each result.
TEST_F(CalculatorTest, ItsHandlersHearTheButtonsTheDisplayAndTheResult)
{
    int displays = 0, results = 0;
    std::vector<TcxCalcButtonKind> buttons;
    calculator->OnDisplayChanged = [&displays](TObject*) { ++displays; };
    calculator->OnCalcResult = [&results](TObject*) { ++results; };
    calculator->OnCalcButtonClick = [&buttons](TObject*, TcxCalcButtonKind& kind) {
        buttons.push_back(kind);
        if (kind == cbAdd) kind = cbSub;
    };
    QTest::keyClicks(calculator, "7+2=");
    EXPECT_EQ(calculator->DisplayText().toStdString(), "5");
    EXPECT_EQ(buttons, (std::vector<TcxCalcButtonKind>{cbNum7, cbAdd, cbNum2, cbEqual}));
    EXPECT_EQ(displays, 1) << "the result shown";
    EXPECT_EQ(results, 1);
}

TEST_F(CalculatorTest, BackRepeatsWithTheKeyButOtherButtonsRunOncePerPress)
{
    QTest::keyClicks(calculator, "12345");
    QTest::keyPress(calculator, Qt::Key_Backspace);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), true);
    QApplication::sendEvent(calculator, &repeat);  // auto-repeat: no release between
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("123"));
    EXPECT_EQ(calculator->PressedButton(), cbBack);
    QApplication::processEvents();
    QTest::keyRelease(calculator, Qt::Key_Backspace);
    EXPECT_EQ(calculator->PressedButton(), cbNone);
    const TRect back = calculator->ButtonRect(cbBack);  // drawn up again
    EXPECT_TRUE(edittest::PaintPendingOver(*calculator, back));
    // A held digit stays one digit however long its key repeats, also where each repeated press
    // comes after a release marked as repeated.
    QTest::keyPress(calculator, Qt::Key_5, Qt::NoModifier);
    QKeyEvent repeatDigit(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QApplication::sendEvent(calculator, &repeatDigit);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QApplication::sendEvent(calculator, &repeatRelease);
    EXPECT_EQ(calculator->PressedButton(), cbNum5);
    QApplication::sendEvent(calculator, &repeatDigit);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("1235"));
    EXPECT_EQ(calculator->PressedButton(), cbNum5);
    QTest::keyRelease(calculator, Qt::Key_5);
    QTest::keyClick(calculator, Qt::Key_5);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("12355"));
}

TEST_F(CalculatorTest, MouseRunsAButtonOnReleaseOverIt)
{
    Click(cbNum7);
    Click(cbMul);
    Click(cbNum6);
    Click(cbEqual);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("42"));
    Click(cbNum5);
    Click(cbBack);  // the first button of all, Back, takes clicks like the others
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("0"));
    Click(cbNum4);
    Click(cbNum2);
    // Pressed on "9" and released elsewhere: nothing runs.
    QTest::mousePress(calculator, Qt::LeftButton, {}, CenterOf(cbNum9));
    EXPECT_EQ(calculator->PressedButton(), cbNum9);
    QTest::mouseMove(calculator, CenterOf(cbNum1));
    EXPECT_EQ(calculator->PressedButton(), cbNone);
    QTest::mouseRelease(calculator, Qt::LeftButton, {}, CenterOf(cbNum1));
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("42"));
    // Another mouse button released ends the press without running it, and frees the mouse.
    QTest::mousePress(calculator, Qt::LeftButton, {}, CenterOf(cbNum9));
    EXPECT_TRUE(calculator->MouseCapture());
    QTest::mouseRelease(calculator, Qt::RightButton, {}, CenterOf(cbNum9));
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("42"));
    EXPECT_FALSE(calculator->MouseCapture());
    QTest::mouseRelease(calculator, Qt::LeftButton, {}, CenterOf(cbNum9));
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("42"));
    // The grayed memory buttons do not press.
    ASSERT_TRUE(calculator->ButtonGrayed(cbMR));
    QTest::mousePress(calculator, Qt::LeftButton, {}, CenterOf(cbMR));
    EXPECT_EQ(calculator->PressedButton(), cbNone);
    QTest::mouseRelease(calculator, Qt::LeftButton, {}, CenterOf(cbMR));
    // M+ and MS store into an empty memory: they press.
    for (const TcxCalcButtonKind kind : {cbMP, cbMS}) {
        ASSERT_FALSE(calculator->ButtonGrayed(kind)) << kind;
        QTest::mousePress(calculator, Qt::LeftButton, {}, CenterOf(kind));
        EXPECT_EQ(calculator->PressedButton(), kind);
        QTest::mouseMove(calculator, CenterOf(cbNum1));
        QTest::mouseRelease(calculator, Qt::LeftButton, {}, CenterOf(cbNum1));
    }
    // Under "2" lies the sign, under "3" the decimal point, where a user clicks them.
    const QPoint rowDown = CenterOf(cbNum1) - CenterOf(cbNum4);
    Click(cbClear);
    Click(cbNum3);
    QTest::mouseClick(calculator, Qt::LeftButton, {}, CenterOf(cbNum3) + rowDown);
    Click(cbNum5);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("3.5"));
    QTest::mouseClick(calculator, Qt::LeftButton, {}, CenterOf(cbNum2) + rowDown);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("-3.5"));
}

// Only the left button presses a calculator button.
TEST_F(CalculatorTest, OnlyTheLeftButtonPressesAButton)
{
    QTest::mousePress(calculator, Qt::RightButton, {}, CenterOf(cbNum7));
    EXPECT_EQ(calculator->PressedButton(), cbNone);
    QTest::mouseRelease(calculator, Qt::RightButton, {}, CenterOf(cbNum7));
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("0"));
}

// The calculator's own key handler hears a key before its button runs.
TEST_F(CalculatorTest, ItsKeyHandlerHearsTheKeys)
{
    int heard = 0;
    int released = 0;
    calculator->OnKeyDown = [&heard](TObject*, std::uint16_t&, TShiftState) { ++heard; };
    calculator->OnKeyUp = [&released](TObject*, std::uint16_t&, TShiftState) { ++released; };
    QTest::keyClick(calculator, Qt::Key_7);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("7"));
}

TEST_F(CalculatorTest, CopiesAndPastesThroughTheClipboard)
{
    ScopedFormatSettings dollar([] {
        TFormatSettings s = TFormatSettings::Dot();
        s.CurrencyString = QStringLiteral("$");
        return s;
    }());
    QTest::keyClicks(calculator, "3.5*2=");
    QTest::keyClick(calculator, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("7"));
    QGuiApplication::clipboard()->setText(QStringLiteral(" $1,250.5 "));
    QTest::keyClick(calculator, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("1250.5"));
    QTest::keyClicks(calculator, "+1=");
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("1251.5"));
    // An empty clipboard pastes nothing.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(calculator, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("1251.5"));
}

TEST_F(CalculatorTest, PaintsThePressedAndTheGrayedButtonsDifferently)
{
    const TRect eq = calculator->ButtonRect(cbEqual);
    const QRect eqArea(eq.Left, eq.Top, eq.Width(), eq.Height());
    const QImage normal = Shot();
    EXPECT_EQ(normal.size(), QSize(202, 133));
    QTest::mousePress(calculator, Qt::LeftButton, {}, CenterOf(cbEqual));
    const QImage pressed = Shot();
    QTest::mouseRelease(calculator, Qt::LeftButton, {}, CenterOf(cbEqual));
    EXPECT_NE(pressed.copy(eqArea), normal.copy(eqArea));

    const TRect mr = calculator->ButtonRect(cbMR);
    const QRect mrArea(mr.Left, mr.Top, mr.Width(), mr.Height());
    calculator->PressButton(cbNum1);
    Shot();
    QApplication::processEvents();
    calculator->PressButton(cbMS);  // the memory holds 1: "MR" is no longer grayed
    EXPECT_TRUE(calculator->InvalidRegion().contains(mrArea));  // redrawn without another cause to paint
    const QImage withMemory = Shot();
    EXPECT_NE(withMemory.copy(mrArea), normal.copy(mrArea));
}

// The focus rectangle over "=" shows only when asked for.
TEST_F(CalculatorTest, TheFocusRectangleShowsOnlyWhenAskedFor)
{
    const TRect eq = calculator->ButtonRect(cbEqual);
    const QRect eqArea(eq.Left, eq.Top, eq.Width(), eq.Height());
    ASSERT_TRUE(calculator->Focused());
    calculator->SetShowFocusRect(true);
    const QImage with = Shot().copy(eqArea);
    QApplication::processEvents();
    calculator->SetShowFocusRect(false);
    EXPECT_TRUE(calculator->InvalidRegion().contains(eqArea));  // gone without another cause to paint
    const QImage without = Shot().copy(eqArea);
    EXPECT_NE(with, without);
    // The rectangle stands three pixels inside the button's edge.
    QRect drawn;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) drawn |= QRect(x, y, 1, 1);
    EXPECT_EQ(drawn, QRect(3, 3, eq.Width() - 6, eq.Height() - 6));
}

// "=" looks the default button, with the focus rectangle when asked for, only while the calculator
// has the focus: as the focus comes and goes the screen shows what the calculator paints, on a form
// as in a calc edit's drop-down.
TEST_F(CalculatorTest, TheScreenFollowsTheFocusOnEquals)
{
    auto* other = CreateHeld<TcxTextEdit>(form.get());  // where the focus goes
    other->SetBounds(10, 300, 150, 21);
    auto* popup = CreateHeld<TcxPopupCalculator>(form.get());
    popup->SetBounds(250, 10, 198, 131);
    popup->SetEdit(other);
    popup->Show();
    const auto settle = [] {
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    };
    const auto onScreen = [&settle](TcxCustomCalculator* shown) {
        settle();
        const QImage now = edittest::ShownOnScreen(*shown);
        EXPECT_EQ(now, shown->grab().toImage().convertToFormat(now.format()));
        return now;
    };
    for (TcxCustomCalculator* shown : {calculator, static_cast<TcxCustomCalculator*>(popup)}) {
        const TRect eq = shown->ButtonRect(cbEqual);
        const QRect eqArea(eq.Left, eq.Top, eq.Width(), eq.Height());
        QImage unfocusedBefore;
        for (const bool rect : {false, true}) {
            SCOPED_TRACE(std::string(shown == calculator ? "on a form" : "in a drop-down") +
                         (rect ? ", focus rectangle" : ""));
            shown->SetShowFocusRect(rect);
            shown->SetFocus();
            ASSERT_TRUE(QTest::qWaitFor([shown] { return shown->Focused(); }));
            shown->Repaint();
            const QImage focused = onScreen(shown).copy(eqArea);
            other->SetFocus();
            ASSERT_TRUE(QTest::qWaitFor([shown] { return !shown->Focused(); }));
            const QImage unfocused = onScreen(shown).copy(eqArea);
            EXPECT_NE(unfocused, focused) << "no longer the default button";
            if (rect) {
                EXPECT_EQ(unfocused, unfocusedBefore) << "without the focus the rectangle does not show";
            }
            unfocusedBefore = unfocused;
            shown->SetFocus();
            ASSERT_TRUE(QTest::qWaitFor([shown] { return shown->Focused(); }));
            EXPECT_EQ(onScreen(shown).copy(eqArea), focused);
            // Another window taking the activation takes the focus as well.
            TForm elsewhere;
            elsewhere.SetBounds(600, 0, 100, 100);
            elsewhere.Show();
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
            EXPECT_EQ(onScreen(shown).copy(eqArea), unfocused);
            elsewhere.Hide();
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            EXPECT_EQ(onScreen(shown).copy(eqArea), focused);
        }
    }
}

// A text edit standing for the calc edit, with the drop-down's calculator over its text.
class PopupCalculatorTest : public ::testing::Test {
protected:
    PopupCalculatorTest() = default;
    explicit PopupCalculatorTest(std::unique_ptr<TdxThemeBackend> backend) : units(std::move(backend)) {}
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        edit = CreateHeld<TcxTextEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        edit->Properties().OnChange = [this](TObject*) { ++changes; };
        calculator = CreateHeld<TcxPopupCalculator>(form.get());
        calculator->SetBounds(10, 40, 198, 131);
        calculator->SetEdit(edit);
        calculator->OnHidePopupRequest = [this](TObject*, int reason) { reasons.push_back(reason); };
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        calculator->SetFocus();
    }
    void TearDown() override { form.reset(); }

    edittest::EditUnits units;
    ScopedFormatSettings settings{TFormatSettings::Dot()};
    std::unique_ptr<TForm> form;
    TcxTextEdit* edit = nullptr;
    TcxPopupCalculator* calculator = nullptr;
    int changes = 0;
    std::vector<int> reasons;
};

TEST_F(PopupCalculatorTest, ComputesInTheEditorsTextWithOneChangePerButton)
{
    edit->SetText(QStringLiteral("40"));
    changes = 0;
    calculator->PressButton(cbAdd);
    QTest::keyClicks(calculator, "2");
    EXPECT_EQ(changes, 1);
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), QStringLiteral("42"));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_EQ(reasons, std::vector<int>{TcxPopupCalculator::kCloseByAccept});
}

TEST_F(PopupCalculatorTest, KeysThatCloseTheDropDownAskWithTheirReasons)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int reason;
    } cases[] = {
        {Qt::Key_Escape, {}, TcxPopupCalculator::kCloseByCancel},
        {Qt::Key_F4, {}, TcxPopupCalculator::kCloseByToggle},
        {Qt::Key_Down, Qt::AltModifier, TcxPopupCalculator::kCloseByToggle},
        {Qt::Key_Up, Qt::AltModifier, TcxPopupCalculator::kCloseByToggle},
        {Qt::Key_F4, Qt::ControlModifier, TcxPopupCalculator::kCloseByToggle},
        {Qt::Key_F4, Qt::AltModifier, -1},
        {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, -1},
        {Qt::Key_Equal, {}, -1},  // without QuickClose "=" only computes
    };
    for (const auto& c : cases) {
        reasons.clear();
        QTest::keyClick(calculator, c.key, c.modifiers);
        EXPECT_EQ(reasons, c.reason < 0 ? std::vector<int>{} : std::vector<int>{c.reason}) << c.key;
    }
    calculator->SetQuickClose(true);
    reasons.clear();
    QTest::keyClicks(calculator, "6*7=");
    EXPECT_EQ(edit->Text(), QStringLiteral("42"));
    EXPECT_EQ(reasons, std::vector<int>{TcxPopupCalculator::kCloseByAccept});
}

// Ctrl+Insert copies the editor's figures and Shift+Insert pastes into them, as Ctrl+C and Ctrl+V do.
TEST_F(PopupCalculatorTest, TheInsertKeysCopyAndPaste)
{
    edit->SetText(QStringLiteral("42"));
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::keyClick(calculator, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
    EXPECT_EQ(edit->Text(), QStringLiteral("42"));
    QGuiApplication::clipboard()->setText(QStringLiteral("7.5"));
    QTest::keyClick(calculator, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("7.5"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("7.5"));
}

TEST_F(PopupCalculatorTest, AReadOnlyEditorKeepsItsText)
{
    edit->SetText(QStringLiteral("7"));
    edit->Properties().SetReadOnly(true);
    QTest::keyClicks(calculator, "5+1=");
    EXPECT_EQ(edit->Text(), QStringLiteral("7"));
    EXPECT_FALSE(edit->ModifiedAfterEnter());
}

// ---- themed buttons ------------------------------------------------------------------------

// What the recording theme writes to: a base of its own, so that it outlives the units.
struct CalculatorThemeCalls {
    std::vector<paintertest::RecordingThemeBackend::Call> calls;
};

// The button under the pointer is hot only with a look that tracks it, and no longer once the
// pointer has left the calculator.
TEST_F(PopupCalculatorTest, TheHotButtonFollowsThePointerWhereTheLookTracksIt)
{
    const TRect r = calculator->ButtonRect(cbNum7);
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    edit->Style().LookAndFeel().SetNativeStyle(false);
    for (const TcxLookAndFeelKind kind : {lfStandard, lfFlat, lfUltraFlat}) {
        edit->Style().LookAndFeel().SetKind(kind);
        QTest::mouseMove(calculator, centre);
        EXPECT_EQ(calculator->HotButton(), kind == lfUltraFlat ? cbNum7 : cbNone) << int(kind);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(calculator, &leave);
        EXPECT_EQ(calculator->HotButton(), cbNone) << int(kind);
        QTest::mouseMove(calculator, QPoint(1, 1));
    }
    // The button the pointer leaves and the one it enters are both asked to paint again.
    edit->Style().LookAndFeel().SetKind(lfUltraFlat);
    const auto area = [this](TcxCalcButtonKind kind) {
        const TRect b = calculator->ButtonRect(kind);
        return QRect(b.Left, b.Top, b.Width(), b.Height());
    };
    QTest::mouseMove(calculator, centre);
    ASSERT_EQ(calculator->HotButton(), cbNum7);
    QApplication::processEvents();
    ASSERT_TRUE(calculator->InvalidRegion().isEmpty());
    QTest::mouseMove(calculator, area(cbNum8).center());
    ASSERT_EQ(calculator->HotButton(), cbNum8);
    EXPECT_TRUE(calculator->InvalidRegion().contains(area(cbNum7)));
    EXPECT_TRUE(calculator->InvalidRegion().contains(area(cbNum8)));
}

class PopupCalculatorThemeTest : protected CalculatorThemeCalls, public PopupCalculatorTest {
protected:
    PopupCalculatorThemeTest() : PopupCalculatorTest(std::make_unique<paintertest::RecordingThemeBackend>(&calls)) {}

    // The push-button state the last painting drew over the button, or 0 when it drew none there.
    int DrawnState(TcxCalcButtonKind kind) const
    {
        const QString button = ThemedObjectClassName(totButton);
        for (const auto& call : calls)
            if (call.themeClass == button && call.part == 1 && call.rect == calculator->ButtonRect(kind))
                return call.state;
        return 0;
    }
    void Paint()
    {
        calls.clear();
        calculator->Repaint();
    }
};

// Under an active theme the editor's native look draws every calculator button as a themed push
// button in the state the calculator gives it.
TEST_F(PopupCalculatorThemeTest, ButtonsAreThemedPushButtonsInTheirStates)
{
    edit->Style().LookAndFeel().SetNativeStyle(true);
    struct Case {
        const char* name;
        TcxCalcButtonKind kind;
        int state;  // 1 normal, 2 hot, 3 pressed, 4 disabled, 5 default
    };
    const std::vector<Case> idle = {
        {"a digit", cbNum7, 1},
        {"an operator", cbAdd, 1},
        {"memory recall with nothing stored", cbMR, 4},
        {"memory clear with nothing stored", cbMC, 4},
        {"equals of the focused calculator", cbEqual, 5},
    };
    Paint();
    for (const Case& c : idle) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawnState(c.kind), c.state);
    }
    const TRect r = calculator->ButtonRect(cbNum7);
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseMove(calculator, centre);
    Paint();
    EXPECT_EQ(DrawnState(cbNum7), 2) << "under the pointer: hot";
    QTest::mousePress(calculator, Qt::LeftButton, {}, centre);
    Paint();
    EXPECT_EQ(DrawnState(cbNum7), 3) << "pressed under the pointer: pressed";
    QTest::mouseRelease(calculator, Qt::LeftButton, {}, centre);
    calculator->PressButton(cbMS);  // the memory holds 7: recall and clear are live
    Paint();
    EXPECT_EQ(DrawnState(cbMR), 1);
    EXPECT_EQ(DrawnState(cbMC), 1);
    // Without the focus equals is a plain button.
    edit->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !calculator->Focused(); }));
    Paint();
    EXPECT_EQ(DrawnState(cbEqual), 1);
    // A disabled calculator draws every button disabled.
    calculator->SetEnabled(false);
    Paint();
    EXPECT_EQ(DrawnState(cbNum7), 4);
    EXPECT_EQ(DrawnState(cbEqual), 4);
}

// Without an active theme the native look falls back to the classic buttons, pixel for pixel.
TEST_F(PopupCalculatorTest, NativeLookWithoutThemeDrawsTheClassicButtons)
{
    const QImage classic = calculator->grab().toImage();
    edit->Style().LookAndFeel().SetNativeStyle(true);
    EXPECT_EQ(calculator->grab().toImage(), classic);
}

}  // namespace
