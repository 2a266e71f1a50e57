// The calc edit: number formats, typing that keeps the text a number, and the drop-down calculator
// computing in the editor's text and closed by Enter, Escape and while it shows its error.
#include "controls/editors/cxCalcEdit.h"

#include "../edit/DropDownTestSupport.h"
#include "../edit/EditTestSupport.h"

#include "controls/edit/cxEditConsts.h"

#include "platform/ApplicationCore.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include "BeepCounter.h"
#include "TestSupport.h"
#include "TextEditorsTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace cx;
using namespace platform;

namespace {

TEST(CalcEditFormatTest, ValuesShowByPrecisionFormAndSeparators)
{
    ScopedFormatSettings settings{TFormatSettings::Dot()};
    const struct {
        long double value;
        int precision;
        bool scientific;
        bool thousands;
        const char* text;
    } cases[] = {
        {3.14159265L, 5, false, false, "3.1416"},
        {3.14159265L, 0, false, false, "3.14159265"},
        {3.14159265L, 1, false, false, "3"},
        {1234567, 15, false, true, "1,234,567"},
        {-1234567.5L, 15, false, true, "-1,234,567.5"},
        {1500, 15, true, false, "1.5E+003"},
        {1500, 15, true, true, "1.5E+003"},  // no separators in the exponent form
        {-0.00025L, 4, true, false, "-2.5E-004"},
        {2, 15, true, false, "2E+000"},
        {0, 1, true, false, "0E+000"},  // a one-digit mantissa has no decimals to drop
        {0, 15, false, false, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCalcEditValue(c.value, c.precision, c.scientific, c.thousands), QString::fromLatin1(c.text))
            << c.text;
    }
}

TEST(CalcEditFormatTest, TextsReadAsNumbersOrNothing)
{
    ScopedFormatSettings settings{TFormatSettings::Dot()};
    const struct {
        const char* text;
        bool thousands;
        bool parses;
        long double value;
    } cases[] = {
        {" 42 ", false, true, 42},    {"1,234,567", true, true, 1234567}, {"1,234", false, false, 0},
        {"1.5E+003", false, true, 1500}, {"", false, false, 0},            {"  ", true, false, 0},
        {"Error", false, false, 0},   {"-", false, false, 0},
    };
    for (const auto& c : cases) {
        long double value = -1;
        EXPECT_EQ(ParseCalcEditText(QString::fromLatin1(c.text), c.thousands, value), c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

class CalcEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 400, 360);
        edit = CreateHeld<TcxCalcEdit>(form.get());
        edit->SetBounds(10, 10, 150, 21);
        edit->Properties().OnPopupClosed = [this](TObject*, int r) { reason = r; };
        edit->Properties().OnEditValueChanged = [this](TObject*) { ++valueChanges; };
        next = new QLineEdit(form.get());
        next->setGeometry(10, 300, 150, 21);
        dropdowntest::ShowWithDropDownFocused(*form, *edit);
    }
    void TearDown() override { form.reset(); }

    QLineEdit* Line() const { return dropdowntest::DropDownLine(*edit); }
    void Open() { dropdowntest::OpenDropDownByF4(*edit); }
    void Leave()
    {
        next->setFocus();
        QApplication::processEvents();
    }
    void WaitClosed() { ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); })); }

    edittest::EditUnits units;
    ScopedFormatSettings settings{TFormatSettings::Dot()};
    std::unique_ptr<TForm> form;
    TcxCalcEdit* edit = nullptr;
    QLineEdit* next = nullptr;
    int reason = -1;
    int valueChanges = 0;
};

// The calculator's result is the user's edit: posted at once with ImmediatePost, otherwise when
// the editor is left.
TEST_F(CalcEditTest, EnterTakesTheComputedValueAndPostsIt)
{
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "ImmediatePost" : "posted on leaving");
        edit->Properties().SetImmediatePost(immediate);
        edit->SetValue(40);
        valueChanges = 0;
        Open();
        ASSERT_EQ(edit->Calculator()->parentWidget(), edit->PopupWindow());
        QTest::keyClicks(edit->Calculator(), "+2");
        EXPECT_EQ(Line()->text(), QStringLiteral("2"));
        QTest::keyClick(edit->Calculator(), Qt::Key_Return);
        WaitClosed();
        EXPECT_EQ(reason, int(pcrAccept));
        EXPECT_EQ(Line()->text(), QStringLiteral("42"));
        EXPECT_TRUE(Line()->hasFocus());
        EXPECT_EQ(edit->ModifiedAfterEnter(), !immediate);  // an ImmediatePost result is taken already
        Leave();
        EXPECT_DOUBLE_EQ(edit->Value(), 42.0);
        EXPECT_EQ(valueChanges, 1);
        Line()->setFocus();
        QApplication::processEvents();
    }
}

// A MaxLength holds back what the user types, but the calculator's result, a number pasted through
// the calculator and the program's value are shown and stored whole, never cut to the length.
TEST_F(CalcEditTest, MaxLengthNeverCutsTheCalculatorsResult)
{
    edit->Properties().SetMaxLength(6);
    edit->SetValue(1234);
    Open();
    QTest::keyClicks(edit->Calculator(), "+0.5678");
    QTest::keyClick(edit->Calculator(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(Line()->text(), QStringLiteral("1234.5678"));
    Leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5678);
    EXPECT_EQ(Line()->text(), QStringLiteral("1234.5678"));
    edit->SetValue(-98765.4321);
    EXPECT_EQ(Line()->text(), QStringLiteral("-98765.4321"));
    // Typed, the length holds; pasted, the number is whole.
    Line()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Line(), "12345678");
    EXPECT_EQ(Line()->text(), QStringLiteral("123456"));
    QGuiApplication::clipboard()->setText(QStringLiteral("987654321"));
    QTest::keyClick(Line(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line()->text(), QStringLiteral("987654321")) << "a pasted number is the calculator's";
    Leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 987654321);
}

// With PostPopupValueOnTab, Tab in the calculator is the editor's: the calculator closes, the
// focus goes on to the next control and the figures shown are the value.
TEST_F(CalcEditTest, TabInTheCalculatorMovesOnFromTheEditorWithPostPopupValueOnTab)
{
    edit->Properties().SetPostPopupValueOnTab(true);
    edit->SetValue(40);
    valueChanges = 0;
    Open();
    QTest::keyClicks(edit->Calculator(), "+2");
    QTest::keyClick(edit->Calculator(), Qt::Key_Tab);
    WaitClosed();
    QApplication::processEvents();
    EXPECT_EQ(reason, int(pcrTab));
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_DOUBLE_EQ(edit->Value(), 2.0);
    EXPECT_EQ(valueChanges, 1);
}

// Enter closes the calculator while its key is still down: the release goes to the editor, and
// the calculator opened next shows no button held.
TEST_F(CalcEditTest, TheCalculatorOpensWithNoButtonHeldByAKeyReleasedElsewhere)
{
    edit->SetValue(40);
    Open();
    QTest::keyClicks(edit->Calculator(), "+2");
    QTest::keyPress(edit->Calculator(), Qt::Key_Return);
    WaitClosed();
    ASSERT_EQ(Line()->text(), QStringLiteral("42"));
    QTest::keyRelease(Line(), Qt::Key_Return);
    Open();
    EXPECT_EQ(edit->Calculator()->PressedButton(), cbNone);
    QTest::keyClicks(edit->Calculator(), "+1");
    QTest::keyClick(edit->Calculator(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(Line()->text(), QStringLiteral("43"));
}

// The result the calculator leaves is selected whole with AutoSelect, so the next key replaces it;
// without AutoSelect the caret waits after it.
TEST_F(CalcEditTest, TheResultIsSelectedPerAutoSelectWhenTheCalculatorCloses)
{
    for (bool autoSelect : {true, false}) {
        SCOPED_TRACE(autoSelect ? "AutoSelect" : "no AutoSelect");
        edit->Properties().SetAutoSelect(autoSelect);
        edit->SetValue(40);
        Open();
        QTest::keyClicks(edit->Calculator(), "+2");
        QTest::keyClick(edit->Calculator(), Qt::Key_Return);
        WaitClosed();
        ASSERT_EQ(Line()->text(), QStringLiteral("42"));
        EXPECT_EQ(Line()->selectedText(), autoSelect ? QStringLiteral("42") : QString());
        EXPECT_EQ(Line()->cursorPosition(), 2);
    }
}

// Escape cancels: the value from before the drop-down comes back and nothing is posted, neither
// then nor when the editor is left.
TEST_F(CalcEditTest, EscapeCancelsAndRestoresTheValueFromBeforeTheDropDown)
{
    edit->Properties().SetImmediatePost(true);
    edit->SetValue(10);
    valueChanges = 0;
    Open();
    QTest::keyClicks(edit->Calculator(), "*3");
    ASSERT_EQ(Line()->text(), QStringLiteral("3"));
    QTest::keyClick(edit->Calculator(), Qt::Key_Escape);
    WaitClosed();
    EXPECT_EQ(reason, int(pcrCancel));
    EXPECT_EQ(Line()->text(), QStringLiteral("10"));
    EXPECT_TRUE(Line()->hasFocus());
    QTest::keyClick(Line(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !Line()->hasFocus(); }));
    EXPECT_DOUBLE_EQ(edit->Value(), 10.0);
    EXPECT_EQ(valueChanges, 0);
}

TEST_F(CalcEditTest, ClosingOnAnErrorRestoresTheValueAndPostsNothing)
{
    edit->Properties().SetImmediatePost(true);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_F4}) {
        edit->SetValue(5);
        valueChanges = 0;
        Open();
        QTest::keyClicks(edit->Calculator(), "8/0=");
        ASSERT_EQ(Line()->text(), LoadLocalizedString(scxSCalcError)) << key;
        QTest::keyClick(edit->Calculator(), key);
        WaitClosed();
        EXPECT_EQ(Line()->text(), QStringLiteral("5")) << key;
        EXPECT_DOUBLE_EQ(edit->Value(), 5.0) << key;
        EXPECT_EQ(valueChanges, 0) << key;
        EXPECT_FALSE(edit->ModifiedAfterEnter()) << key;
    }
}

TEST_F(CalcEditTest, AnErrorGivesBackATextTypedBeforeTheDropDown)
{
    edit->SetValue(5);
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClicks(Line(), "7");
    ASSERT_EQ(Line()->text(), QStringLiteral("57"));
    Open();
    QTest::keyClicks(edit->Calculator(), "/0=");
    ASSERT_EQ(Line()->text(), LoadLocalizedString(scxSCalcError));
    QTest::keyClick(edit->Calculator(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(Line()->text(), QStringLiteral("57"));
    // Still an edit of the user's: leaving the editor takes it, and it is the value in effect.
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_DOUBLE_EQ(edit->EffectiveEditValue().ToDouble(), 57.0);
}

TEST_F(CalcEditTest, TypingKeepsTheTextANumber)
{
    testsupport::BeepCounter beeps;
    edit->SetEditValue(Variant::Null());
    QTest::keyClicks(Line(), "-");
    EXPECT_EQ(Line()->text(), QStringLiteral("-"));
    EXPECT_EQ(beeps.Beeps(), 0);
    QTest::keyClicks(Line(), "12,5x");  // "," is the decimal separator, "x" is refused
    EXPECT_EQ(Line()->text(), QStringLiteral("-12.5"));
    EXPECT_EQ(beeps.Beeps(), 1);
    QTest::keyClicks(Line(), "-");  // a minus only in front
    EXPECT_EQ(Line()->text(), QStringLiteral("-12.5"));
    EXPECT_EQ(beeps.Beeps(), 2);
    edit->Properties().SetBeepOnError(false);
    QTest::keyClicks(Line(), "q");
    EXPECT_EQ(Line()->text(), QStringLiteral("-12.5"));
    EXPECT_EQ(beeps.Beeps(), 2);
    // Typed over a selection, the key is judged with the selection gone: a second separator
    // replacing the first is one separator.
    QTest::keyClick(Line(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(Line(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(Line(), ".");
    EXPECT_EQ(Line()->text(), QStringLiteral("-12."));
    // Zero is a number like any other.
    edit->SetEditValue(Variant::Null());
    QTest::keyClicks(Line(), "0.5");
    EXPECT_EQ(Line()->text(), QStringLiteral("0.5"));
}

// In a locale with the decimal comma a typed point is the decimal comma too.
TEST_F(CalcEditTest, APointTypedInACommaLocaleIsTheDecimalComma)
{
    ScopedFormatSettings comma{TFormatSettings::Comma()};
    edit->SetValue(0);
    Line()->selectAll();
    QTest::keyClicks(Line(), "1.5");
    EXPECT_EQ(Line()->text(), QStringLiteral("1,5"));
    Leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
}

// A digit that would take the number past what a double holds, too large or too small to be
// anything but 0, is refused; one that keeps it storable is typed. ("1e" is no number yet: the
// exponent is typed as digits first, its "e" and sign put in after the mantissa.)
TEST_F(CalcEditTest, TypingStopsWhereADoubleNoLongerHoldsTheNumber)
{
    struct Case {
        const char* mantissa;
        const char* exponent;
        const char* last;
        const char* shown;
    };
    for (const Case& c : {Case{"1", "-32", "4", "1e-32"}, Case{"5", "-32", "4", "5e-324"},
                          Case{"1", "30", "9", "1e30"}, Case{"1", "30", "8", "1e308"}}) {
        edit->SetEditValue(Variant::Null());
        const QString exponent = QString::fromLatin1(c.exponent);
        QTest::keyClicks(Line(), QString::fromLatin1(c.mantissa) + QString(exponent).remove(QLatin1Char('-')));
        QTest::keyClick(Line(), Qt::Key_Home);
        QTest::keyClick(Line(), Qt::Key_Right);
        QTest::keyClicks(Line(), exponent.startsWith(QLatin1Char('-')) ? QStringLiteral("e-") : QStringLiteral("e"));
        QTest::keyClick(Line(), Qt::Key_End);
        QTest::keyClicks(Line(), QString::fromLatin1(c.last));
        EXPECT_EQ(Line()->text(), QString::fromLatin1(c.shown)) << c.mantissa << "e" << c.exponent << c.last;
    }
}

// With ImmediateDropDown a typed key opens the calculator; without it the key is typed.
TEST_F(CalcEditTest, ImmediateDropDownOpensTheCalculatorOnAKey)
{
    edit->SetValue(40);
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClicks(Line(), "5");
    EXPECT_FALSE(edit->IsPopupOpen());
    EXPECT_EQ(Line()->text(), QStringLiteral("405"));
    edit->Properties().SetImmediateDropDown(true);
    QTest::keyClicks(Line(), "6");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return edit->IsPopupOpen(); }));
    QTest::keyClicks(edit->Calculator(), "+2");
    QTest::keyClick(edit->Calculator(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(reason, int(pcrAccept));
}

// The key that opens the calculator is its first key: the popup's activation by the window system
// comes later than the key, so the key must not go to whatever holds the focus meanwhile.
TEST_F(CalcEditTest, TheKeyThatOpensTheCalculatorReachesIt)
{
    edit->Properties().SetImmediateDropDown(true);
    edit->SetValue(40);
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClicks(Line(), "6");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return edit->IsPopupOpen(); }));
    ASSERT_TRUE(testsupport::WaitUntil([this] { return edit->Calculator()->DisplayText() == QStringLiteral("6"); }))
        << edit->Calculator()->DisplayText().toStdString();
    EXPECT_EQ(Line()->text(), QStringLiteral("6"));
    QTest::keyClicks(edit->Calculator(), "+2");
    QTest::keyClick(edit->Calculator(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(reason, int(pcrAccept));
    EXPECT_EQ(Line()->text(), QStringLiteral("8"));
}

TEST_F(CalcEditTest, TypingIntoSeparatedDigitsStillConverts)
{
    edit->Properties().SetUseThousandSeparator(true);
    edit->SetValue(1234567);
    EXPECT_EQ(Line()->text(), QStringLiteral("1,234,567"));
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClicks(Line(), "8");
    EXPECT_EQ(Line()->text(), QStringLiteral("1,234,5678"));
    Leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 12345678.0);
}

// A new editor holds the number 0, stored and shown, not an empty value.
TEST_F(CalcEditTest, ANewEditorHoldsZero)
{
    auto* fresh = CreateHeld<TcxCalcEdit>(form.get());
    EXPECT_FALSE(fresh->EditValue().IsNull());
    EXPECT_DOUBLE_EQ(fresh->EditValue().ToDouble(), 0.0);
    EXPECT_EQ(fresh->Text(), QStringLiteral("0"));
}

// A stored text is read as a plain number of the locale: one with thousand separators is no
// number, so the value is 0, as the empty text shown says. Spaces around it, a non-breaking one
// among them, are no part of it.
TEST_F(CalcEditTest, AStoredTextWithThousandSeparatorsIsNoNumber)
{
    struct Case {
        bool comma;
        const char* stored;
        double value;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {false, "1,234", 0, ""}, {false, "1234.5", 1234.5, "1234.5"},
        {true, "1.234", 0, ""},  {true, "1234,5", 1234.5, "1234,5"},
        {false, "1234.5\xA0", 1234.5, "1234.5"}, {true, "\xA0" "1234,5", 1234.5, "1234,5"},
    };
    for (const Case& c : cases) {
        ScopedFormatSettings locale{c.comma ? TFormatSettings::Comma() : TFormatSettings::Dot()};
        edit->SetEditValue(Variant(QString::fromLatin1(c.stored)));
        EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.stored;
        EXPECT_EQ(Line()->text(), QString::fromLatin1(c.shown)) << c.stored;
        // A host's cell shows such a text as it is, not as a number.
        QString drawn;
        edit->Properties().DisplayTextOfValue(Variant(QString::fromLatin1(c.stored)), drawn, false);
        if (c.value == 0) {
            EXPECT_EQ(drawn, QString::fromLatin1(c.stored)) << c.stored;
        }
    }
}

TEST_F(CalcEditTest, ANullValueIsZeroAndShowsNothing)
{
    edit->SetEditValue(Variant::Null());
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_DOUBLE_EQ(edit->Value(), 0.0);
    EXPECT_EQ(Line()->text(), QString());
    // An empty text (a string field left empty) is taken as well and reads the same.
    EXPECT_TRUE(edit->Properties().AcceptsEditValue(Variant(QString()), false));
    edit->SetEditValue(Variant(QString()));
    EXPECT_DOUBLE_EQ(edit->Value(), 0.0);
    EXPECT_EQ(Line()->text(), QString());
}

// A text that is no number (a lone sign) leaves no number behind.
TEST_F(CalcEditTest, ATextThatIsNoNumberIsNoValue)
{
    edit->SetValue(5);
    Line()->selectAll();
    QTest::keyClick(Line(), Qt::Key_Minus);
    Leave();
    EXPECT_TRUE(edit->EditValue().IsNull()) << edit->EditValue().ToString().toStdString();
}

// An empty value (no field value at all) shows nothing either.
TEST_F(CalcEditTest, AnEmptyValueShowsNothing)
{
    edit->SetEditValue(Variant());
    EXPECT_EQ(Line()->text(), QString());
    Leave();
    EXPECT_EQ(edit->Text(), QString());
}

// A new editor's calculator is its popup control before it ever drops down, and sizes its
// buttons by its font, not by the room it was given.
TEST_F(CalcEditTest, ThePopupCalculatorIsThePopupControlAndSizesByItsFont)
{
    auto* fresh = CreateHeld<TcxCalcEdit>(form.get());
    ASSERT_NE(fresh->Calculator(), nullptr);
    EXPECT_EQ(fresh->Properties().PopupControl(), fresh->Calculator());
    Open();
    TcxPopupCalculator* calculator = edit->Calculator();
    const int height = calculator->Height(), width = calculator->Width();
    calculator->Font().SetSize(calculator->Font().Size() * 2);
    EXPECT_GT(calculator->Height(), height);
    EXPECT_GT(calculator->Width(), width);
}

TEST_F(CalcEditTest, AReadOnlyEditorDoesNotOpenTheCalculator)
{
    edit->Properties().SetReadOnly(true);
    QTest::keyClick(Line(), Qt::Key_F4);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(edit->IsPopupOpen());
}

// An assigned display format shows the value only while the editor is left; focused, the number
// shows in the calculator's own form, ready to edit.
TEST_F(CalcEditTest, TheDisplayFormatShowsOnlyWhileUnfocused)
{
    edit->Properties().SetDisplayFormat(QStringLiteral("0.00 l"));
    edit->SetValue(3.5);
    Leave();
    EXPECT_EQ(Line()->text(), QStringLiteral("3.50 l"));
    Line()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Line()->text(), QStringLiteral("3.5"));
}

// A number copied from another program often ends in a non-breaking space; pasted, it is still
// the number, in a dot and in a comma locale alike.
TEST_F(CalcEditTest, APastedNumberEndingInANonBreakingSpaceIsTheNumber)
{
    struct Case {
        bool comma;
        QString pasted;
        double value;
    };
    const Case cases[] = {
        {false, QStringLiteral("42.5") + QChar(0x00A0), 42.5},
        {true, QStringLiteral("42,5") + QChar(0x00A0), 42.5},
        {false, QChar(0x00A0) + QStringLiteral("17"), 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        ScopedFormatSettings locale{c.comma ? TFormatSettings::Comma() : TFormatSettings::Dot()};
        edit->SetValue(7);
        Line()->setFocus();
        QApplication::processEvents();
        Line()->selectAll();
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
        Leave();
        EXPECT_DOUBLE_EQ(edit->Value(), c.value);
    }
}

// A read-only editor takes no paste, by either key.
TEST_F(CalcEditTest, AReadOnlyEditorTakesNoPaste)
{
    edit->SetValue(7);
    edit->Properties().SetReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("42"));
    Line()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Line(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Line()->text(), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(edit->Value(), 7);
}

// A refused paste leaves the calculator as it was, not only the text: once editing is allowed
// again the next figure typed in the calculator starts a new number, as it would have without the
// paste, rather than going on from the shown value.
TEST_F(CalcEditTest, ARefusedPasteLeavesTheCalculatorStartingANewNumber)
{
    struct Reason {
        const char* name;
        std::function<void(bool)> refuse;
    };
    const Reason reasons[] = {
        {"read-only", [this](bool on) { edit->Properties().SetReadOnly(on); }},
        {"OnEditing refuses",
         [this](bool on) {
             if (on)
                 edit->OnEditing = [](TObject*, bool& canEdit) { canEdit = false; };
             else
                 edit->OnEditing = nullptr;
         }},
    };
    struct Road {
        const char* name;
        std::function<void()> paste;
    };
    const Road roads[] = {
        // A host pastes through the editors' common interface.
        {"host call", [this] { static_cast<TcxCustomEdit*>(edit)->PasteFromClipboard(); }},
        {"Ctrl+V", [this] { QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [this] { QTest::keyClick(Line(), Qt::Key_Insert, Qt::ShiftModifier); }},
    };
    for (const Reason& reason : reasons) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(reason.name) + " / " + road.name);
            edit->SetValue(5);
            Open();
            QTest::keyClicks(edit->Calculator(), "=");  // a result shown: the next figure begins anew
            QTest::keyClick(edit->Calculator(), Qt::Key_Return);
            WaitClosed();
            Line()->setFocus();
            QApplication::processEvents();
            ASSERT_EQ(Line()->text(), QStringLiteral("5"));

            reason.refuse(true);
            QGuiApplication::clipboard()->setText(QStringLiteral("42"));
            road.paste();
            EXPECT_EQ(Line()->text(), QStringLiteral("5"));
            EXPECT_DOUBLE_EQ(edit->Value(), 5);
            reason.refuse(false);

            Open();
            QTest::keyClicks(edit->Calculator(), "7");
            EXPECT_EQ(Line()->text(), QStringLiteral("7"));
            QTest::keyClick(edit->Calculator(), Qt::Key_Escape);
            WaitClosed();
            EXPECT_EQ(Line()->text(), QStringLiteral("5"));
        }
    }
}

TEST_F(CalcEditTest, NewFormatSettingsShowAtOnceUnlessTheTextWasEdited)
{
    edit->SetValue(1500);
    ASSERT_TRUE(Line()->hasFocus());
    edit->Properties().SetScientificFormat(true);
    EXPECT_EQ(Line()->text(), QStringLiteral("1.5E+003"));
    Leave();
    edit->Properties().SetScientificFormat(false);
    edit->Properties().SetUseThousandSeparator(true);
    EXPECT_EQ(Line()->text(), QStringLiteral("1,500"));
    Line()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClicks(Line(), "1");
    edit->Properties().SetPrecision(2);
    EXPECT_EQ(Line()->text(), QStringLiteral("1,5001"));
}

TEST_F(CalcEditTest, TheCalculatorFollowsTheSettings)
{
    edit->Properties().SetPrecision(5);
    edit->Properties().SetBeepOnError(false);
    edit->Properties().SetQuickClose(true);
    EXPECT_EQ(edit->Calculator()->Precision(), 5);
    EXPECT_FALSE(edit->Calculator()->BeepOnError());
    EXPECT_TRUE(edit->Calculator()->QuickClose());
    edit->SetValue(3.14159265);
    EXPECT_EQ(Line()->text(), QStringLiteral("3.1416"));
    Open();
    QTest::keyClicks(edit->Calculator(), "*2=");  // "=" closes with QuickClose
    WaitClosed();
    EXPECT_EQ(reason, int(pcrAccept));
    EXPECT_EQ(Line()->text(), QStringLiteral("6.2832"));
    // The calculator takes the editor's font when it drops down.
    QFont large = edit->font();
    large.setPointSize(large.pointSize() * 2);
    edit->setFont(large);
    Open();
    EXPECT_EQ(edit->Calculator()->font(), large);
    QTest::keyClick(edit->Calculator(), Qt::Key_Escape);
    WaitClosed();
}

// Given a repository item, the editor works by the item's settings, not by its own (set the other
// way here): they decide whether the calculator drops down, how a shown text reads back and how
// the calculator computes, beeps and closes.
TEST_F(CalcEditTest, ARepositoryItemsSettingsRuleTheEditorAndItsCalculator)
{
    testsupport::BeepCounter beeps;
    texteditorstest::ItemOf<TcxCalcEditProperties> item;
    TcxCalcEditProperties& shared = item.Shared();
    edit->Properties().SetReadOnly(true);
    edit->Properties().SetPrecision(2);
    edit->SetRepositoryItem(&item);
    edit->SetValue(40);
    Open();
    QTest::keyClicks(edit->Calculator(), "+2");
    QTest::keyClick(edit->Calculator(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(Line()->text(), QStringLiteral("42"));

    // The item's separators are shown and read back.
    shared.SetUseThousandSeparator(true);
    edit->SetValue(1234);
    EXPECT_EQ(Line()->text(), QStringLiteral("1,234"));
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClicks(Line(), "5");
    Leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 12345.0);
    shared.SetUseThousandSeparator(false);

    // The item's precision, QuickClose and silence are the calculator's.
    shared.SetPrecision(5);
    shared.SetQuickClose(true);
    shared.SetBeepOnError(false);
    Line()->setFocus();
    QApplication::processEvents();
    edit->SetValue(3.14159265);
    EXPECT_EQ(Line()->text(), QStringLiteral("3.1416"));
    Open();
    QTest::keyClicks(edit->Calculator(), "*2=");
    WaitClosed();
    EXPECT_EQ(Line()->text(), QStringLiteral("6.2832"));
    Open();
    QTest::keyClicks(edit->Calculator(), "8/0=");
    WaitClosed();
    EXPECT_EQ(beeps.Beeps(), 0);

    // A read-only item keeps the calculator closed, by key and by the button alike.
    shared.SetReadOnly(true);
    edit->Properties().SetReadOnly(false);
    const TRect b = edit->EditViewInfo().Button(0).Bounds;
    const QPoint onButton((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    const struct {
        const char* name;
        std::function<void()> open;
    } openers[] = {
        {"F4", [this] { QTest::keyClick(Line(), Qt::Key_F4); }},
        {"Alt+Down", [this] { QTest::keyClick(Line(), Qt::Key_Down, Qt::AltModifier); }},
        {"button", [&] { QTest::mouseClick(edit, Qt::LeftButton, {}, onButton); }},
    };
    for (const auto& opener : openers) {
        opener.open();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_FALSE(edit->IsPopupOpen()) << opener.name;
        edit->ClosePopup(pcrCancel);
        WaitClosed();
    }
    edit->SetRepositoryItem(nullptr);
}

// Editors sharing a repository item hear of each change of its settings; the one dropped down
// still computes in its own calculator, and the others keep their values, whether the settings
// change as the calculator opens or while it is open.
TEST_F(CalcEditTest, EditorsSharingAnItemEachComputeInTheirOwnCalculator)
{
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "changed while open" : "changed as it opens");
        texteditorstest::ItemOf<TcxCalcEditProperties> item;
        auto other = Create<TcxCalcEdit>(form.get());
        other->SetBounds(10, 40, 150, 21);
        other->SetRepositoryItem(&item);
        other->SetValue(7);
        edit->SetRepositoryItem(&item);
        edit->SetValue(40);
        if (!whileOpen) item.Shared().OnInitPopup = [&item](TObject*) { item.Shared().SetPrecision(5); };
        Open();
        if (whileOpen) item.Shared().SetPrecision(5);
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !Line()->hasFocus(); }));
        QWidget* calculator = QApplication::focusWidget();
        QTest::keyClicks(calculator, "+2");
        QTest::keyClick(calculator, Qt::Key_Return);
        WaitClosed();
        EXPECT_EQ(Line()->text(), QStringLiteral("42"));
        EXPECT_EQ(other->Text(), QStringLiteral("7"));
        item.Shared().OnInitPopup = nullptr;
        edit->SetRepositoryItem(nullptr);
    }
}

// Data that holds numbers of six digits.
class SixDigitProvider : public TcxCustomEditDefaultValuesProvider {
public:
    int DefaultPrecision() const override { return 6; }
};

TEST(CalcEditPropertiesTest, PrecisionReadsTheAssignedOrTheDefaultAndAssignCopiesTheFlag)
{
    {
        // Unassigned, the precision is the data's; assigned, it is the editor's own.
        SixDigitProvider provider;
        TcxCalcEditProperties bound(nullptr);
        bound.AttachDefaultValuesProvider(&provider);
        EXPECT_EQ(bound.Precision(), 6);
        bound.SetPrecision(9);
        EXPECT_EQ(bound.Precision(), 9);
        bound.AttachDefaultValuesProvider(nullptr);
    }
    edittest::EditUnits units;
    TcxCalcEditProperties source(nullptr), target(nullptr);
    EXPECT_EQ(source.Precision(), 15);
    EXPECT_FALSE(source.CalcAssignedValues().Precision());
    // Set to the default it reads anyway, the precision is still the editor's own from then on.
    TcxCalcEditProperties same(nullptr);
    same.SetPrecision(15);
    EXPECT_TRUE(same.CalcAssignedValues().Precision());
    // A value that is neither a number nor a text is no value of the editor's.
    EXPECT_FALSE(same.AcceptsEditValue(Variant::FromError(1), false));
    for (const int tooMany : {16, 20}) {
        source.SetPrecision(tooMany);
        EXPECT_EQ(source.Precision(), 15) << tooMany;  // 16 and more read as 15
    }
    source.SetPrecision(7);
    source.SetQuickClose(true);
    source.SetScientificFormat(true);
    source.SetUseThousandSeparator(true);
    target.Assign(&source);
    EXPECT_EQ(target.Precision(), 7);
    EXPECT_TRUE(target.CalcAssignedValues().Precision());
    EXPECT_TRUE(target.QuickClose());
    EXPECT_FALSE(target.UsesThousandSeparator());  // not with the exponent form
    TcxCalcEditProperties plain(nullptr);
    target.Assign(&plain);
    EXPECT_FALSE(target.CalcAssignedValues().Precision());
    EXPECT_EQ(target.Precision(), 15);
    EXPECT_FALSE(plain.PopupSizeable());
    EXPECT_FALSE(plain.ImmediateDropDown());
}


// A click the user made while the program was busy is not lost because the program's setter of the
// value is running when a host's handler lets the waiting input through.
TEST_F(CalcEditTest, AClickWaitingWhileTheProgramSetsTheValueStillClicks)
{
    int clicks = 0;
    edit->OnClick = [&clicks](TObject*) { ++clicks; };
    edit->Properties().OnEditValueChanged = [this](TObject*) {
        ++valueChanges;
        QApplication::processEvents();
    };
    const struct {
        const char* name;
        bool focused, readOnly;
        double value;
    } cases[] = {
        {"focused", true, false, 7},
        {"not focused", false, false, 8},
        {"read-only", false, true, 9},
    };
    for (const auto& c : cases) {
        if (!c.focused) Leave();
        edit->Properties().SetReadOnly(c.readOnly);
        clicks = 0;
        valueChanges = 0;
        const QPoint at(5, 5);
        QCoreApplication::postEvent(edit, new QMouseEvent(QEvent::MouseButtonPress, at, edit->mapToGlobal(at),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(edit, new QMouseEvent(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at),
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        edit->SetValue(c.value);
        EXPECT_EQ(valueChanges, 1) << c.name;
        EXPECT_EQ(clicks, 1) << c.name;
        EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.name;
        EXPECT_FALSE(edit->Modified()) << c.name;
    }
}

}  // namespace
