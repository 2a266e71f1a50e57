#include "TextEditorsTestSupport.h"
#include "WheelTurn.h"

#include "controls/edit/cxTextEdit.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxSpinEdit.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/SysUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// What the program reports while it lives (a refused exit among them), in place of the reporter.
class ReportedMessages {
public:
    ReportedMessages()
        : m_previous(SetExceptionReporter([this](const std::string&, const std::string& m) { messages.push_back(m); }))
    {
    }
    ReportedMessages(const ReportedMessages&) = delete;
    ReportedMessages& operator=(const ReportedMessages&) = delete;
    ~ReportedMessages() { SetExceptionReporter(m_previous); }
    std::vector<std::string> messages;

private:
    ExceptionReporter m_previous;
};

class SpinEditTest : public texteditorstest::EditorOnFormTest<TcxSpinEdit> {
protected:
    ScopedFormatSettings locale{TFormatSettings::Dot()};
    // The centre of a step button, in the editor's coordinates.
    QPoint ButtonCentre(int index)
    {
        edit->EnsureViewInfoReady();
        const TPoint centre = edittest::ButtonCentre(edit->EditViewInfo(), index);
        return {centre.X, centre.Y};
    }
    // Presses step button `index` with the pointer over it, where it stays while the button is held.
    QPoint PressButtonUnderThePointer(int index)
    {
        const QPoint at = ButtonCentre(index);
        const QPoint onScreen = edit->mapToGlobal(at);
        TMouse::SetCursorPos({onScreen.x(), onScreen.y()});
        QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, at);
        return at;
    }
    // How step button `index` is drawn.
    TcxEditButtonState ButtonState(int index)
    {
        edit->EnsureViewInfoReady();
        TcxCustomEditViewInfo& info = edit->EditViewInfo();
        for (int i = 0; i < info.ButtonCount(); ++i)
            if (info.Button(i).Index == index) return info.Button(i).State;
        ADD_FAILURE() << "no button " << index;
        return ebsDisabled;
    }
    // Types `text` over the whole text and leaves the editor.
    void RetypeAndLeave(const QString& text)
    {
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Inner(), text);
        Focus(next);
    }
    void Bounds(double min, double max)
    {
        edit->Properties().SetMinValue(min);
        edit->Properties().SetMaxValue(max);
    }
    // Types `text` over the whole text and validates it as leaving would; whether it was reported.
    bool RetypeIsReported(const char* text)
    {
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Inner(), QString::fromLatin1(text));
        try {
            edit->ValidateEditContent(true);
        } catch (const EcxEditValidationError&) {
            return true;
        }
        return false;
    }
};

// The step keys, unfocused values set by the program and stepped through the focused editor.
TEST_F(SpinEditTest, KeysStepWithinTheRangeClampingOrWrapping)
{
    struct Case {
        const char* name;
        bool circular;
        long long start;
        Qt::Key key;
        long long expected;
    };
    const std::vector<Case> cases = {
        {"up", false, 4, Qt::Key_Up, 5},
        {"down", false, 4, Qt::Key_Down, 3},
        {"page up clamps", false, 4, Qt::Key_PageUp, 9},
        {"page down clamps", false, 4, Qt::Key_PageDown, 0},
        {"up at max stays", false, 9, Qt::Key_Up, 9},
        {"up at max wraps", true, 9, Qt::Key_Up, 0},
        {"down at min wraps", true, 0, Qt::Key_Down, 9},
        {"page up wraps by the range size", true, 4, Qt::Key_PageUp, 4},
        {"page down wraps by the range size", true, 3, Qt::Key_PageDown, 3},
    };
    Bounds(0, 9);
    for (const Case& c : cases) {
        edit->Properties().SetCircular(c.circular);
        edit->SetValue(Variant(c.start));
        Focus(Inner());
        QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(edit->Value().ToInt64(), c.expected) << c.name;
        Focus(next);
        EXPECT_EQ(edit->EditValue().ToInt64(), c.expected) << c.name << " (stored)";
    }
    // Auto-repeated key presses step once each.
    edit->Properties().SetCircular(false);
    edit->SetValue(Variant(0));
    Focus(Inner());
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(Inner(), &press);
    }
    EXPECT_EQ(edit->Value().ToInt64(), 3);
    // The page keys step fractions by the large increment as well.
    edit->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    edit->Properties().SetLargeIncrement(2.5);
    edit->SetValue(Variant(4.0));
    QTest::keyClick(Inner(), Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), 6.5);
    QTest::keyClick(Inner(), Qt::Key_PageDown);
    QTest::keyClick(Inner(), Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), 1.5);
}

// A number outside the range, typed or left there by a range narrowed after it was set, steps from
// where it lies: a step towards the range lands on the bound it passed, a step away from it does
// nothing (or wraps to the far bound when circular). Page keys are the fast buttons.
TEST_F(SpinEditTest, AStepFromOutsideTheRangeGoesToTheNearBound)
{
    struct Case {
        const char* name;
        bool floats;
        bool typed;  // else set by the program before the range narrowed
        bool circular;
        const char* start;
        Qt::Key key;
        const char* shown;
    };
    const Case cases[] = {
        {"typed above, down", false, true, false, "50", Qt::Key_Down, "10"},
        {"typed above, fast down", false, true, false, "50", Qt::Key_PageDown, "10"},
        {"typed above, up", false, true, false, "50", Qt::Key_Up, "50"},
        {"typed above, fast up", false, true, false, "50", Qt::Key_PageUp, "50"},
        {"typed below, up", false, true, false, "-5", Qt::Key_Up, "0"},
        {"typed below, fast up", false, true, false, "-5", Qt::Key_PageUp, "0"},
        {"typed below, fast down", false, true, false, "-5", Qt::Key_PageDown, "-5"},
        {"typed above, up wraps", false, true, true, "50", Qt::Key_Up, "0"},
        {"typed below, fast down wraps", false, true, true, "-5", Qt::Key_PageDown, "10"},
        {"fraction above, fast down", true, true, false, "12.5", Qt::Key_PageDown, "10"},
        {"fraction below, fast up", true, true, false, "-0.5", Qt::Key_PageUp, "0"},
        {"set above, fast down", false, false, false, "50", Qt::Key_PageDown, "10"},
        {"set above, up", false, false, false, "50", Qt::Key_Up, "50"},
        {"set above, fast up wraps", false, false, true, "50", Qt::Key_PageUp, "0"},
        {"fraction set above, down", true, false, false, "12.5", Qt::Key_Down, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(next);
        edit->Properties().SetValueType(c.floats ? TcxSpinEditValueType::vtFloat : TcxSpinEditValueType::vtInt);
        edit->Properties().SetCircular(c.circular);
        if (c.typed) {
            Bounds(0, 10);
            edit->SetValue(Variant(5));
            Focus(Inner());
            Inner()->selectAll();
            QTest::keyClicks(Inner(), c.start);
        } else {
            Bounds(0, 100);
            edit->SetValue(Variant(QString(c.start).toDouble()));
            edit->Properties().SetMaxValue(10);
            Focus(Inner());
        }
        ASSERT_EQ(Inner()->text().toStdString(), c.start);
        QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(Inner()->text().toStdString(), c.shown);
    }
}

// A single bound limits its own side only: the other side stays open, for integers and floats.
TEST(SpinEditBoundsTest, OneBoundLeavesTheOtherSideOpen)
{
    struct Case {
        bool floats, minOnly;
        double bound, set, expected;
    };
    const std::vector<Case> cases = {
        {false, false, 100, -50, -50}, {false, false, 100, 500, 100}, {false, true, 10, 5, 10},
        {false, true, 10, 1e6, 1e6},   {true, false, 1.5, -2.25, -2.25}, {true, true, 1.5, 1e6, 1e6},
        {true, true, 1.5, 1.25, 1.5},
    };
    for (const Case& c : cases) {
        TcxSpinEditProperties properties(nullptr);
        properties.SetValueType(c.floats ? TcxSpinEditValueType::vtFloat : TcxSpinEditValueType::vtInt);
        if (c.minOnly) properties.SetMinValue(c.bound);
        else properties.SetMaxValue(c.bound);
        EXPECT_EQ(properties.NormalizedValue(Variant(c.set)).ToDouble(), c.expected)
            << (c.minOnly ? "min " : "max ") << c.bound << ", set " << c.set;
    }
}

// Whole-number bounds of an integer editor are the fractional ones rounded to the nearest: a value set
// or stepped stops there.
TEST_F(SpinEditTest, FractionalBoundsOfAnIntegerEditorRoundToTheNearest)
{
    struct Case {
        const char* name;
        double min, max;
        long long set;
        Qt::Key key;
        const char* shown;
    };
    const Case cases[] = {
        {"set below a minimum rounded up", 2.5, 9.4, 0, Qt::Key_unknown, "3"},
        {"set above a maximum rounded down", 2.5, 9.4, 100, Qt::Key_unknown, "9"},
        {"set below a minimum rounded down", 2.4, 9.5, 0, Qt::Key_unknown, "2"},
        {"set above a maximum rounded up", 2.4, 9.5, 100, Qt::Key_unknown, "10"},
        {"negative minimum", -2.6, 9, -100, Qt::Key_unknown, "-3"},
        {"stepped down to the minimum", 2.5, 9.4, 4, Qt::Key_PageDown, "3"},
        {"stepped up to the maximum", 2.5, 9.4, 4, Qt::Key_PageUp, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(next);
        Bounds(c.min, c.max);
        edit->SetValue(Variant(c.set));
        Focus(Inner());
        if (c.key != Qt::Key_unknown) QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(Inner()->text().toStdString(), c.shown);
        Focus(next);
        EXPECT_EQ(edit->EditValue().ToInt64(), QString(c.shown).toLongLong());
    }
}

// A step from a key leaves the caret at the end of the new text with nothing selected, wherever
// the caret stood and whatever was selected; under a mask that pads the number with blanks too
// (the caret after the blanks, none of them selected).
TEST_F(SpinEditTest, AStepLeavesTheCaretAfterTheNumber)
{
    struct Case {
        const char* name;
        const char* mask;
        long long start;
        bool selectAll;  // else the caret at the start
        Qt::Key key;
        const char* shown;
    };
    const Case cases[] = {
        {"up to another digit", "", 9, false, Qt::Key_Up, "10"},
        {"down to one digit fewer", "", 10, false, Qt::Key_Down, "9"},
        {"up", "", 41, false, Qt::Key_Up, "42"},
        {"up from the whole text selected", "", 41, true, Qt::Key_Up, "42"},
        {"up under a mask", "9999;0; ", 99, false, Qt::Key_Up, "100 "},
        {"down under a mask", "9999;0; ", 99, false, Qt::Key_Down, "98  "},
        {"page down under a mask, the whole text selected", "9999;0; ", 99, true, Qt::Key_PageDown, "89  "},
    };
    Bounds(0, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->Properties().SetEditMask(QString::fromLatin1(c.mask));
        edit->SetValue(Variant(c.start));
        Focus(Inner());
        if (c.selectAll)
            QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(Inner()->text().toStdString(), c.shown);
        EXPECT_EQ(Inner()->cursorPosition(), int(std::strlen(c.shown)));
        EXPECT_FALSE(Inner()->hasSelectedText()) << Inner()->selectedText().toStdString();
        Focus(next);
    }
}

// Under a standard mask the number is what the mask's value holds, its blanks no digits: what a
// step, typing, a paste or the wheel leaves in the template is left as that number. Required
// digits left blank keep the editor: leaving is refused with the mask's error and the value stays.
TEST_F(SpinEditTest, AMaskedNumberIsLeftAsTheNumberTheTemplateHolds)
{
    enum Road { rStep, rType, rPaste, rWheel };
    struct Case {
        const char* mask;
        Road road;
        const char* input;  // typed or pasted at the start
        const char* shown;  // focused, after the road
        long long stored;   // -1: leaving is refused
    };
    const Case cases[] = {
        {"9999;0; ", rStep, "", "100 ", 100},
        {"9999;0;_", rStep, "", "100_", 100},
        {"9999;1;_", rStep, "", "100_", 100},
        {"!9999;0;_", rStep, "", "_100", 100},
        {"9999 kg;0;_", rStep, "", "100_ kg", 100},
        {"9999 kg;0;_", rType, "12", "12__ kg", 12},
        {"9999;0; ", rType, "12", "12  ", 12},
        {"9999;1;_", rType, "12", "12__", 12},
        {"9999;0;_", rPaste, "345", "345_", 345},
        {"9999;1; ", rPaste, "345", "345 ", 345},
        {"9999;0;_", rWheel, "", "100_", 100},
        {"9999;0;_", rType, "5000", "5000", 1000},
        {"0000;0;_", rType, "0042", "0042", 42},
        {"0000;0;_", rStep, "", "100_", -1},
        {"0000;1; ", rType, "12", "12  ", -1},
        {"0000;0;_", rPaste, "7", "79__", -1},
    };
    ReportedMessages reported;
    Bounds(0, 1000);
    for (const Case& c : cases) {
        const char* const roadNames[] = {"step", "typing", "paste", "wheel"};
        SCOPED_TRACE(std::string(c.mask) + ", " + roadNames[c.road] + " " + c.input);
        edit->Properties().SetEditMask(QString::fromLatin1(c.mask));
        edit->SetValue(Variant(99));
        reported.messages.clear();
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_Home);
        switch (c.road) {
        case rStep: QTest::keyClick(Inner(), Qt::Key_Up); break;
        case rType: QTest::keyClicks(Inner(), QString::fromLatin1(c.input)); break;
        case rPaste:
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.input));
            QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
            break;
        case rWheel: testsupport::TurnWheel(edit, 120, QPointF(20, 10)); break;
        }
        EXPECT_EQ(Inner()->text().toStdString(), c.shown);
        Focus(next);
        if (c.stored < 0) {
            EXPECT_EQ(reported.messages, std::vector<std::string>{"The edit value is invalid"});
            EXPECT_TRUE(QTest::qWaitFor([this] { return Inner()->hasFocus(); }));
            EXPECT_EQ(Inner()->text().toStdString(), c.shown);
            EXPECT_EQ(edit->EditValue().ToInt64(), 99);
            QTest::keyClick(Inner(), Qt::Key_Escape);
            Focus(next);
            continue;
        }
        EXPECT_TRUE(reported.messages.empty()) << reported.messages.front();
        EXPECT_FALSE(edit->EditFocused());
        EXPECT_TRUE(VarIsNumeric(edit->EditValue()));
        EXPECT_EQ(edit->EditValue().ToInt64(), c.stored);
        EXPECT_EQ(edit->Text().toStdString(), std::to_string(c.stored));
    }
}

// A fraction under a template reads with the separator the user sees, whether the mask saves it or
// not: typed, stepped from and left as the number.
TEST_F(SpinEditTest, AMaskedFractionReadsTheSeparatorItShows)
{
    ReportedMessages reported;
    edit->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    Bounds(0, 1000);
    for (const bool comma : {false, true})
    for (const char* saves : {"1", "0"}) {
        SCOPED_TRACE(comma ? "comma" : "point");
        SCOPED_TRACE(std::string("saves literals ") + saves);
        const ScopedFormatSettings settings(comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
        const QString separator = comma ? QStringLiteral(",") : QStringLiteral(".");
        edit->Properties().SetEditMask(QStringLiteral("9999") + separator + QStringLiteral("99;") +
                                       QLatin1String(saves) + QStringLiteral(";_"));
        edit->SetValue(Variant(1.0));
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), QStringLiteral("0012") + separator + QStringLiteral("25"));
        EXPECT_EQ(Inner()->text().toStdString(), ("0012" + separator + "25").toStdString());
        EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), 12.25);
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 12.25);
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_Up);
        EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), 13.25);
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 13.25);
        EXPECT_TRUE(reported.messages.empty()) << reported.messages.front();
    }
}

// A held step key draws its button pressed until another key comes.
TEST_F(SpinEditTest, AnotherKeyReleasesTheHeldStepButton)
{
    edit->SetValue(Variant(5));
    Focus(Inner());
    QTest::keyPress(Inner(), Qt::Key_Up);
    EXPECT_EQ(edit->KeyHeldButton(), 1);
    QTest::keyPress(Inner(), Qt::Key_Left);
    EXPECT_EQ(edit->KeyHeldButton(), -1);
    QTest::keyRelease(Inner(), Qt::Key_Left);
    QTest::keyRelease(Inner(), Qt::Key_Up);
    EXPECT_EQ(Inner()->text(), QStringLiteral("6"));
}

TEST_F(SpinEditTest, CtrlIncrementLeavesPlainArrowsToTheText)
{
    edit->Properties().SetUseCtrlIncrement(true);
    edit->SetValue(Variant(5));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(edit->Value().ToInt64(), 5);
    QTest::keyClick(Inner(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(edit->Value().ToInt64(), 6);
}

// Every road of a step takes the stepped value: a key in the focused editor (Shift or not), a click on a step
// button, the wheel over the editor with or without the focus; whole numbers and fractions, inside
// the range and stopped at its ends. A step to a number longer than the text may be is not taken:
// cut to the length, it would be another number.
TEST_F(SpinEditTest, EveryRoadOfAStepTakesTheSteppedValue)
{
    enum RoadKind { rkKey, rkShiftKey, rkButton, rkWheelFocused, rkWheelUnfocused };
    struct Road {
        const char* name;
        RoadKind kind;
    };
    const Road roads[] = {
        {"key", rkKey},           {"key with Shift", rkShiftKey}, {"button", rkButton},
        {"wheel, focused", rkWheelFocused}, {"wheel", rkWheelUnfocused}};
    struct Case {
        const char* name;
        bool floats;
        double increment;
        double start;
        bool up;
        double expected;
        const char* shown;
        int maxLength;  // 0: any length
    };
    const Case cases[] = {
        {"whole up", false, 1, 4, true, 5, "5", 0},
        {"whole down", false, 3, 4, false, 1, "1", 0},
        {"whole up stops at the maximum", false, 5, 8, true, 9, "9", 0},
        {"whole down stops at the minimum", false, 5, 2, false, 0, "0", 0},
        {"fraction up", true, 0.25, 1.5, true, 1.75, "1.75", 0},
        {"fraction down", true, 0.25, 1.5, false, 1.25, "1.25", 0},
        {"fraction up stops at the maximum", true, 0.75, 8.5, true, 9, "9", 0},
        {"fraction down stops at the minimum", true, 0.75, 0.5, false, 0, "0", 0},
        {"fraction up within the length", true, 0.5, 1.5, true, 2, "2", 3},
        {"fraction up past the length", true, 0.25, 8.5, true, 8.5, "8.5", 3},
        {"fraction down past the length", true, 0.25, 1.5, false, 1.5, "1.5", 3},
    };
    Bounds(0, 9);
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.name);
            Focus(next);
            edit->Properties().SetValueType(c.floats ? TcxSpinEditValueType::vtFloat : TcxSpinEditValueType::vtInt);
            edit->Properties().SetIncrement(c.increment);
            edit->Properties().SetMaxLength(c.maxLength);
            edit->SetValue(Variant(c.start));
            if (road.kind != rkWheelUnfocused) Focus(Inner());
            switch (road.kind) {
            case rkKey: QTest::keyClick(Inner(), c.up ? Qt::Key_Up : Qt::Key_Down); break;
            case rkShiftKey: QTest::keyClick(Inner(), c.up ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier); break;
            case rkButton: {
                const QPoint at = PressButtonUnderThePointer(c.up ? 1 : 0);
                QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, at);
                break;
            }
            case rkWheelFocused:
            case rkWheelUnfocused: testsupport::TurnWheel(edit, c.up ? 120 : -120, QPointF(20, 10)); break;
            }
            EXPECT_EQ(Inner()->text().toStdString(), c.shown);
            EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), c.expected);
            Focus(next);
            EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), c.expected) << "stored";
            EXPECT_EQ(edit->Text().toStdString(), c.shown);
        }
    }
}

// A number the program gives the editor is shown whole and held, however long the text may be
// typed: set from code, focused or not, under the length of a repository item, or read from a
// stored form. Cut to the length it would be another number, and leaving would store that one.
// Typing still keeps to the length.
TEST_F(SpinEditTest, AProgramsNumberLongerThanTheLengthIsShownWholeAndKept)
{
    enum RoadKind { rkSet, rkSetFocused, rkItemsLength, rkStoredForm };
    struct Road {
        const char* name;
        RoadKind kind;
    };
    const Road roads[] = {{"set", rkSet},
                          {"set while focused", rkSetFocused},
                          {"set under a repository item's length", rkItemsLength},
                          {"read from a stored form", rkStoredForm}};
    struct Case {
        const char* name;
        bool floats;
        int maxLength;
        double value;
        const char* shown;  // with a decimal point; the comma settings show a ','
        const char* typed;  // over the whole text, as shown
        const char* kept;   // what typing keeps of it
        double typedValue;
    };
    const Case cases[] = {
        {"whole number", false, 2, 100, "100", "345", "34", 34},
        {"negative whole number", false, 3, -4500, "-4500", "-4500", "-45", -45},
        {"fraction", true, 3, 12.5, "12.5", "9.75", "9.7", 9.7},
    };
    texteditorstest::ItemOf<TcxSpinEditProperties> item;
    const auto clearItem = qScopeGuard([this] { edit->SetRepositoryItem(nullptr); });
    for (const bool comma : {false, true}) {
        const ScopedFormatSettings settings(comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
        const auto inLocale = [comma](std::string text) {
            if (comma) std::replace(text.begin(), text.end(), '.', ',');
            return text;
        };
        for (const Road& road : roads) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(road.name) + ": " + c.name + (comma ? ", decimal comma" : ", decimal point"));
                Focus(next);
                edit->SetRepositoryItem(road.kind == rkItemsLength ? &item : nullptr);
                TcxSpinEditProperties& properties = road.kind == rkItemsLength ? item.Shared() : edit->Properties();
                properties.SetValueType(c.floats ? TcxSpinEditValueType::vtFloat : TcxSpinEditValueType::vtInt);
                properties.SetMinValue(-10000);
                properties.SetMaxValue(10000);
                properties.SetMaxLength(c.maxLength);
                if (road.kind == rkSetFocused) Focus(Inner());
                edit->SetValue(Variant(c.value));
                std::unique_ptr<TcxSpinEdit> read;
                if (road.kind == rkStoredForm) {
                    TMemoryStream stream;
                    TWriter(stream).WriteComponent(*edit);
                    edit->SetValue(Variant(0));
                    read.reset(CreateHeld<TcxSpinEdit>(form.get()));
                    read->SetBounds(10, 40, 200, 21);
                    read->Show();
                    stream.SetPosition(0);
                    TReader(stream).ReadComponent(*read);
                }
                TcxSpinEdit& e = read ? *read : *edit;
                QLineEdit* line = e.InnerLineEdit()->LineEdit();
                EXPECT_EQ(line->text().toStdString(), inLocale(c.shown));
                EXPECT_DOUBLE_EQ(e.Value().ToDouble(), c.value);
                // A key at the end finds no room and types nothing; leaving keeps the number.
                Focus(line);
                EXPECT_EQ(line->text().toStdString(), inLocale(c.shown)) << "focused";
                QTest::keyClick(line, Qt::Key_End);
                QTest::keyClicks(line, QStringLiteral("5"));
                EXPECT_EQ(line->text().toStdString(), inLocale(c.shown)) << "typed at the end";
                Focus(next);
                EXPECT_DOUBLE_EQ(e.EditValue().ToDouble(), c.value) << "left";
                EXPECT_EQ(e.Text().toStdString(), inLocale(c.shown)) << "left";
                // Typed over, the text keeps to the length.
                Focus(line);
                QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(line, QString::fromStdString(inLocale(c.typed)));
                EXPECT_EQ(line->text().toStdString(), inLocale(c.kept)) << "typed over";
                Focus(next);
                EXPECT_DOUBLE_EQ(e.EditValue().ToDouble(), c.typedValue) << "typed over and left";
            }
        }
    }
}

// A number pasted or dropped goes in whole where it keeps to the length and is refused whole where
// it would not: cut to the length it would be another number. A text editor keeps what fits.
TEST_F(SpinEditTest, APastedNumberThatDoesNotFitTheLengthIsRefusedWhole)
{
    enum RoadKind { rkCtrlV, rkMenu, rkDrop };
    struct Road {
        const char* name;
        RoadKind kind;
    };
    const Road roads[] = {{"Ctrl+V", rkCtrlV}, {"the menu's Paste", rkMenu}, {"a drop", rkDrop}};
    auto* currency = CreateHeld<TcxCurrencyEdit>(form.get());
    auto* text = CreateHeld<TcxTextEdit>(form.get());
    struct Editor {
        const char* name;
        TcxCustomTextEdit* edit;
        bool number;
    };
    const Editor editors[] = {{"spin edit", edit, true}, {"currency edit", currency, true}, {"text edit", text, false}};
    struct Case {
        const char* name;
        const char* pasted;  // at the end of "12", the length 3
        const char* shown;
    };
    const Case numberCases[] = {{"fits", "3", "123"}, {"does not fit", "45", "12"}};
    const Case textCases[] = {{"fits", "3", "123"}, {"cut to what fits", "45", "124"}};
    edit->Properties().SetMaxLength(3);
    currency->Properties().SetMaxLength(3);
    text->Properties().SetMaxLength(3);
    currency->SetBounds(10, 40, 200, 21);
    text->SetBounds(10, 70, 200, 21);
    for (const Editor& editor : editors) {
        QLineEdit* line = editor.edit->InnerLineEdit()->LineEdit();
        for (const Road& road : roads) {
            for (const Case& c : editor.number ? numberCases : textCases) {
                SCOPED_TRACE(std::string(editor.name) + ", " + road.name + ": " + c.name);
                Focus(next);
                if (editor.number)
                    editor.edit->SetEditValue(Variant(12));
                else
                    editor.edit->SetEditValue(Variant(QStringLiteral("12")));
                Focus(line);
                QTest::keyClick(line, Qt::Key_End);
                const QString pasted = QString::fromLatin1(c.pasted);
                switch (road.kind) {
                case rkCtrlV:
                    QGuiApplication::clipboard()->setText(pasted);
                    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
                    break;
                case rkMenu:
                    QGuiApplication::clipboard()->setText(pasted);
                    edittest::ChooseContextMenuItem(line, QStringLiteral("Paste"));
                    break;
                case rkDrop: edittest::DropText(line, pasted, QPoint(line->width() - 4, line->height() / 2)); break;
                }
                EXPECT_EQ(line->text().toStdString(), c.shown);
                Focus(next);
                if (editor.number)
                    EXPECT_EQ(editor.edit->EditValue().ToInt64(), std::stoll(c.shown)) << "left";
                else
                    EXPECT_EQ(editor.edit->EditValue().ToString().toStdString(), c.shown) << "left";
            }
        }
    }
}

// A held button steps at once, after 400 ms, then every 100 ms, until it is released.
TEST_F(SpinEditTest, HeldButtonRepeatsOnTheLibraryClock)
{
    TimerWindow()->SetManualClock(true);
    const auto real = qScopeGuard([] { TimerWindow()->SetManualClock(false); });
    edit->SetValue(Variant(0));
    const QPoint up = PressButtonUnderThePointer(1);
    EXPECT_EQ(edit->Value().ToInt64(), 1);
    TimerWindow()->AdvanceClock(399);
    EXPECT_EQ(edit->Value().ToInt64(), 1);
    TimerWindow()->AdvanceClock(1);
    EXPECT_EQ(edit->Value().ToInt64(), 2);
    TimerWindow()->AdvanceClock(100);
    EXPECT_EQ(edit->Value().ToInt64(), 3);
    TimerWindow()->AdvanceClock(250);
    EXPECT_EQ(edit->Value().ToInt64(), 5);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, up);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(edit->Value().ToInt64(), 5);
    EXPECT_EQ(edit->PressedButton(), -1);

    const QPoint down = PressButtonUnderThePointer(0);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, down);
    EXPECT_EQ(edit->Value().ToInt64(), 4);
    // The down button held repeats as well.
    PressButtonUnderThePointer(0);
    EXPECT_EQ(edit->Value().ToInt64(), 3);
    TimerWindow()->AdvanceClock(500);
    EXPECT_EQ(edit->Value().ToInt64(), 1);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, down);
    EXPECT_EQ(edit->Value().ToInt64(), 1);
}

// Leaving the editor while the mouse still holds a step button ends the repeat: the clock steps
// nothing more, and the release that follows steps nothing either.
TEST_F(SpinEditTest, LeavingWhileAButtonIsHeldEndsTheRepeat)
{
    TimerWindow()->SetManualClock(true);
    const auto real = qScopeGuard([] { TimerWindow()->SetManualClock(false); });
    edit->SetValue(Variant(0));
    const QPoint up = PressButtonUnderThePointer(1);
    EXPECT_EQ(edit->Value().ToInt64(), 1);
    Focus(next);
    const long long left = edit->Value().ToInt64();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(edit->PressedButton(), -1);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(edit->Value().ToInt64(), left);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, up);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(edit->Value().ToInt64(), left);
    // A new press steps again.
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, up);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(edit->Value().ToInt64(), left + 1);

    // The release may never reach the editor (another window took the mouse meanwhile): once the
    // focus is back, a press on the button still steps, and holding it repeats.
    PressButtonUnderThePointer(1);
    Focus(next);
    QTest::mouseRelease(next, Qt::LeftButton);
    const long long abandoned = edit->Value().ToInt64();
    EXPECT_EQ(abandoned, left + 2);
    Focus(Inner());
    PressButtonUnderThePointer(1);
    EXPECT_EQ(edit->Value().ToInt64(), abandoned + 1);
    TimerWindow()->AdvanceClock(400);
    EXPECT_EQ(edit->Value().ToInt64(), abandoned + 2);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, up);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(edit->Value().ToInt64(), abandoned + 2);
}

// The program moves the focus away while the mouse or a spin key holds the up button, and the
// release reaches another control: the editor steps no more, then draws no button pressed, and
// once the focus is back a click on the button steps once again.
TEST_F(SpinEditTest, LeavingEndsTheHoldOfTheMouseAndOfASpinKey)
{
    TimerWindow()->SetManualClock(true);
    const auto real = qScopeGuard([] { TimerWindow()->SetManualClock(false); });
    const bool byKey[] = {false, true};
    for (const bool key : byKey) {
        SCOPED_TRACE(key ? "Up key held" : "mouse held");
        edit->SetValue(Variant(5));
        Focus(Inner());
        if (key)
            QTest::keyPress(Inner(), Qt::Key_Up);
        else
            PressButtonUnderThePointer(1);
        EXPECT_EQ(edit->Value().ToInt64(), 6);
        EXPECT_EQ(ButtonState(1), ebsPressed);
        Focus(next);
        TimerWindow()->AdvanceClock(1000);
        EXPECT_EQ(edit->Value().ToInt64(), 6);
        EXPECT_EQ(edit->PressedButton(), -1);
        // The key's presses now go to the control with the focus; the mouse keeps its grab.
        if (key) {
            EXPECT_NE(ButtonState(1), ebsPressed);
            QTest::keyRelease(next, Qt::Key_Up);
        } else {
            QTest::mouseRelease(next, Qt::LeftButton);
        }
        Focus(Inner());
        EXPECT_NE(ButtonState(1), ebsPressed);
        const QPoint up = ButtonCentre(1);
        QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, up);
        QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, up);
        EXPECT_EQ(edit->Value().ToInt64(), 7);
        Focus(next);
    }
}

// A read-only editor neither steps nor holds the button the mouse presses: no repeat starts.
TEST_F(SpinEditTest, AReadOnlyEditorHoldsNoButton)
{
    TimerWindow()->SetManualClock(true);
    const auto real = qScopeGuard([] { TimerWindow()->SetManualClock(false); });
    edit->SetValue(Variant(5));
    edit->Properties().SetReadOnly(true);
    const QPoint up = PressButtonUnderThePointer(1);
    EXPECT_EQ(edit->PressedButton(), -1);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(edit->Value().ToInt64(), 5);
    EXPECT_EQ(edit->PressedButton(), -1);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(edit->Value().ToInt64(), 5);
}

// A spin key (a fast one too) draws its button pressed while it is held, and the mouse presses no
// button meanwhile.
TEST_F(SpinEditTest, AHeldSpinKeyShowsItsButtonPressed)
{
    auto state = [this](int index) { return ButtonState(index); };
    struct Case {
        Qt::Key key;
        int held, other;
        long long stepped;
    };
    edit->Properties().SetShowFastButtons(true);
    for (const Case& c : {Case{Qt::Key_Up, 1, 0, 6}, Case{Qt::Key_Down, 0, 1, 4}, Case{Qt::Key_PageUp, 3, 2, 15},
                          Case{Qt::Key_PageDown, 2, 3, -5}}) {
        SCOPED_TRACE(c.held);
        edit->SetValue(Variant(5));
        Focus(Inner());
        QTest::keyPress(Inner(), c.key);
        EXPECT_EQ(edit->Value().ToInt64(), c.stepped);
        EXPECT_EQ(state(c.held), ebsPressed);
        EXPECT_NE(state(c.other), ebsPressed);
        const QPoint other = ButtonCentre(c.other);
        QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, other);
        EXPECT_NE(state(c.other), ebsPressed);
        EXPECT_EQ(edit->Value().ToInt64(), c.stepped) << "the held key keeps the mouse's button from stepping";
        QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, other);
        QTest::keyRelease(Inner(), c.key);
        EXPECT_NE(state(c.held), ebsPressed);
        EXPECT_EQ(edit->KeyHeldButton(), -1);
        Focus(next);
    }
}

TEST_F(SpinEditTest, WheelStepsByTheIncrement)
{
    edit->Properties().SetIncrement(5);
    edit->SetValue(Variant(10));
    testsupport::TurnWheel(edit, 120, QPointF(20, 10));
    EXPECT_EQ(edit->Value().ToInt64(), 15);
    testsupport::TurnWheel(edit, -120, QPointF(20, 10));
    testsupport::TurnWheel(edit, -120, QPointF(20, 10));
    EXPECT_EQ(edit->Value().ToInt64(), 5);
    // A wheel event without a turn (a touchpad's scroll ending) steps nothing.
    testsupport::TurnWheel(edit, 0, QPointF(20, 10));
    EXPECT_EQ(edit->Value().ToInt64(), 5);
}

// In a host's cell the wheel steps only when the cell allows it, or with Ctrl held.
TEST_F(SpinEditTest, TheWheelStepsACellOnlyWhereItIsAllowed)
{
    struct Case {
        const char* name;
        bool wheelEnabled;
        Qt::KeyboardModifiers modifiers;
        long long after;
    };
    const Case cases[] = {
        {"wheel off", false, Qt::NoModifier, 5},
        {"wheel off, Ctrl", false, Qt::ControlModifier, 6},
        {"wheel on", true, Qt::NoModifier, 6},
    };
    for (const Case& c : cases) {
        auto* host = new TCustomControl(form.get());
        host->SetBounds(0, 40, 200, 40);
        auto* cell = CreateHeld<TcxSpinEdit>(host, true);
        cell->SetBounds(10, 5, 150, 21);
        cell->Properties().SetMouseWheelEnabled(c.wheelEnabled);
        TcxCustomEditData* data = nullptr;
        cell->ActivateInplace(data);
        const std::unique_ptr<TcxCustomEditData> held(data);
        cell->SetValue(Variant(5));
        cell->InnerLineEdit()->LineEdit()->setFocus();
        QApplication::processEvents();
        testsupport::TurnWheel(cell->InnerLineEdit(), 120, QPointF(5, 5), Qt::Vertical, c.modifiers);
        EXPECT_EQ(cell->Value().ToInt64(), c.after) << c.name;
        delete host;
    }
}

// Near the ends of Int64 an unbounded editor stops at the extremes; wrapping goes round.
TEST_F(SpinEditTest, Int64ExtremesNeitherOverflowNorLeaveTheRange)
{
    constexpr long long top = std::numeric_limits<long long>::max();
    constexpr long long bottom = std::numeric_limits<long long>::min();
    edit->Properties().SetIncrement(10);
    edit->SetValue(Variant(top - 1));
    EXPECT_TRUE(edit->Spin(1));
    EXPECT_EQ(edit->Value().ToInt64(), top);
    EXPECT_EQ(edit->Text(), "9223372036854775807");
    EXPECT_FALSE(edit->Spin(1));
    edit->SetValue(Variant(bottom + 1));
    edit->Spin(0);
    EXPECT_EQ(edit->Value().ToInt64(), bottom);
    edit->Properties().SetCircular(true);
    edit->Spin(0);
    EXPECT_EQ(edit->Value().ToInt64(), top - 9);
    // An increment past Int64 goes to the end it steps towards, of the range when one is set.
    edit->Properties().SetCircular(false);
    edit->Properties().SetIncrement(1e19);
    edit->SetValue(Variant(0));
    EXPECT_TRUE(edit->Spin(1));
    EXPECT_EQ(edit->Value().ToInt64(), top);
    // Such a step from one end lands where the arithmetic puts it, not where a step cut to Int64 would.
    EXPECT_TRUE(edit->Spin(0));
    EXPECT_EQ(edit->Value().ToInt64(), -776'627'963'145'224'193LL);
    edit->SetValue(Variant(bottom));
    EXPECT_TRUE(edit->Spin(1));
    EXPECT_EQ(edit->Value().ToInt64(), 776'627'963'145'224'192LL);
    EXPECT_TRUE(edit->Spin(1));
    EXPECT_EQ(edit->Value().ToInt64(), top);
    edit->Properties().SetMinValue(0);
    edit->Properties().SetMaxValue(100);
    edit->SetValue(Variant(50));
    EXPECT_TRUE(edit->Spin(0));
    EXPECT_EQ(edit->Value().ToInt64(), 0);
    EXPECT_TRUE(edit->Spin(1));
    EXPECT_EQ(edit->Value().ToInt64(), 100);
    // Focused, a step stopped at the end changes nothing and says so.
    Focus(Inner());
    EXPECT_FALSE(edit->Spin(1));
    EXPECT_EQ(Inner()->text(), "100");
    EXPECT_TRUE(edit->Spin(0));
    EXPECT_EQ(Inner()->text(), "0");
    // A step button the editor has not steps nothing.
    for (const int button : {-1, 4}) {
        EXPECT_FALSE(edit->Spin(button)) << button;
        EXPECT_EQ(Inner()->text(), "0") << button;
    }
}

// A float set by the program into an integer editor is the nearest whole number; one beyond the
// Int64 range stops at the near end (of the range when one is set), never at the far one.
TEST_F(SpinEditTest, FloatsRoundToTheNearestWholeNumberAndSaturateAtTheNearEnd)
{
    constexpr long long top = std::numeric_limits<long long>::max();
    constexpr long long bottom = std::numeric_limits<long long>::min();
    struct Case {
        bool ranged;
        double set;
        long long expected;
    };
    const std::vector<Case> cases = {
        {false, 1e30, top}, {false, -1e30, bottom}, {false, 9.3e18, top},
        {true, 1e19, 100},  {true, -1e19, 0},       {true, 1e30, 100},
        {false, 2.5, 3},    {false, -2.6, -3},      {false, 2.4, 2},    {true, 41.7, 42},
    };
    for (const Case& c : cases) {
        Bounds(c.ranged ? 0 : 0, c.ranged ? 100 : 0);
        edit->SetValue(Variant(c.set));
        EXPECT_EQ(edit->Value().ToInt64(), c.expected) << c.set << (c.ranged ? " in 0..100" : "");
        EXPECT_EQ(edit->Text(), QString::number(c.expected)) << c.set;
    }
}

// A float value that reaches an integer editor without its setter (the program's SetEditValue, a
// float field, a host painting a cell, an OnGetValue reading) shows as the value it holds: the
// nearest whole number, one beyond the Int64 range at the near end.
TEST_F(SpinEditTest, AFloatGivenRawShowsAsTheWholeNumberItHolds)
{
    constexpr long long top = std::numeric_limits<long long>::max();
    constexpr long long bottom = std::numeric_limits<long long>::min();
    struct Case {
        double given;
        long long shown;
    };
    const std::vector<Case> cases = {{1e30, top}, {-1e30, bottom}, {9.3e18, top}, {2.5, 3}, {-2.5, -3}, {41.4, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        edit->SetEditValue(Variant(c.given));
        EXPECT_EQ(edit->Text(), QString::number(c.shown));
        EXPECT_EQ(edit->Value().ToInt64(), c.shown);
        QString drawn;
        edit->Properties().DisplayTextOfValue(Variant(c.given), drawn, false);
        EXPECT_EQ(drawn, QString::number(c.shown));
        Focus(Inner());
        EXPECT_EQ(Inner()->text(), QString::number(c.shown));
        Focus(next);
    }
    // A number stored as text shows as the number it reads as.
    edit->SetEditValue(Variant(QStringLiteral(" 007 ")));
    EXPECT_EQ(edit->Text(), "7");
    edit->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    edit->SetEditValue(Variant(QStringLiteral(" 7.50 ")));
    EXPECT_EQ(edit->Text(), "7.5");
    edit->Properties().SetValueType(TcxSpinEditValueType::vtInt);
    // A reading beyond the range given for a typed text is stored at the near end; with
    // ExceptionOnInvalidInput it is reported as out of range.
    edit->Properties().OnGetValue = [](TObject*, const QString& text, Variant& value, QString&, bool&) {
        // 2^63 is the first float past Int64.
        value = Variant(text == QStringLiteral("huge") ? 1e30 : text == QStringLiteral("edge") ? 9223372036854775808.0 : -1e30);
    };
    RetypeAndLeave(QStringLiteral("huge"));
    EXPECT_EQ(edit->EditValue().ToInt64(), top);
    EXPECT_EQ(edit->Text(), QString::number(top));
    edit->Properties().SetExceptionOnInvalidInput(true);
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), QStringLiteral("tiny"));
    EXPECT_THROW(edit->ValidateEditContent(true), EcxEditValidationError);
    EXPECT_EQ(edit->EditValue().ToInt64(), top);
    edit->SetValue(Variant(1));
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), QStringLiteral("edge"));
    EXPECT_THROW(edit->ValidateEditContent(true), EcxEditValidationError);
    EXPECT_EQ(edit->EditValue().ToInt64(), 1);
}

// A sign is taken in front of the number (once) or of a float's exponent, nowhere else.
// While what is typed reads as no number yet (a lone minus), the value is the one held.
TEST_F(SpinEditTest, ATypedTextThatIsNoNumberYetLeavesTheHeldValue)
{
    edit->SetValue(Variant(5));
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClicks(Inner(), "-");
    ASSERT_EQ(Inner()->text(), "-");
    ASSERT_TRUE(edit->ModifiedAfterEnter());
    EXPECT_EQ(edit->Value().ToInt64(), 5);
    QTest::keyClicks(Inner(), "3");
    EXPECT_EQ(edit->Value().ToInt64(), -3);
}

TEST_F(SpinEditTest, AMinusIsTakenOnlyInFront)
{
    struct Case {
        bool floats;
        const char* typed;
        const char* shown;
        double stored;
    };
    const std::vector<Case> cases = {
        {false, "1-2", "12", 12}, {false, "-12", "-12", -12}, {false, "--5", "-5", -5}, {false, "-+5", "-5", -5},
        {false, "12+", "12", 12}, {true, "1e-2", "1e-2", 0.01}, {true, "1E-2", "1E-2", 0.01},
        {true, "1.5-", "1.5", 1.5},
    };
    for (const Case& c : cases) {
        edit->Properties().SetValueType(c.floats ? TcxSpinEditValueType::vtFloat : TcxSpinEditValueType::vtInt);
        Focus(Inner());
        Inner()->selectAll();
        QTest::keyClick(Inner(), Qt::Key_Delete);
        QTest::keyClicks(Inner(), c.typed);
        EXPECT_EQ(Inner()->text(), c.shown) << c.typed;
        QTest::keyClick(Inner(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Inner()->hasFocus(); })) << c.typed;
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), c.stored) << c.typed;
    }
    // An integer has no exponent to sign; and a spin edit that cannot be edited takes no sign at all.
    edit->Properties().SetValueType(TcxSpinEditValueType::vtInt);
    for (const bool canEdit : {true, false}) {
        edit->SetValue(Variant(7));
        edit->Properties().SetCanEdit(canEdit);
        Focus(Inner());
        Inner()->selectAll();
        QTest::keyClicks(Inner(), "1e-2");
        EXPECT_EQ(Inner()->text(), canEdit ? QStringLiteral("1e2") : QStringLiteral("7")) << canEdit;
        Focus(next);
    }
    edit->Properties().SetCanEdit(true);
    // Nor in front of a sign already there.
    for (const char* signed_ : {"+5", "-5"}) {
        Focus(Inner());
        Inner()->selectAll();
        QTest::keyClick(Inner(), Qt::Key_Delete);
        QTest::keyClicks(Inner(), signed_);
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), "-+");
        EXPECT_EQ(Inner()->text(), signed_);
        Focus(next);
    }
}

// Until ValueType is set the data decides it (a float field edits floats); once set it holds
// whatever the data says, until the assigned values are cleared; Assign copies it only when set.
TEST_F(SpinEditTest, ValueTypeFollowsTheDataUntilItIsSet)
{
    class FloatData : public TcxCustomEditDefaultValuesProvider {
    public:
        bool IsFloatValue() const override { return true; }
    } data;
    // Types over the whole text and answers what the editor shows.
    const auto typeOver = [this](const char* text) {
        Focus(Inner());
        Inner()->selectAll();
        QTest::keyClicks(Inner(), text);
        return Inner()->text();
    };
    edit->Properties().AttachDefaultValuesProvider(&data);
    EXPECT_EQ(edit->Properties().ValueType(), TcxSpinEditValueType::vtFloat);
    EXPECT_EQ(typeOver("2.5"), "2.5");
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 2.5);

    TcxSpinEditProperties unset(nullptr);
    unset.Assign(&edit->Properties());
    EXPECT_FALSE(unset.SpinAssignedValues().ValueType());

    edit->Properties().SetValueType(TcxSpinEditValueType::vtInt);  // explicit, though the data floats
    EXPECT_EQ(edit->Properties().ValueType(), TcxSpinEditValueType::vtInt);
    EXPECT_EQ(typeOver("3.5"), "35");
    Focus(next);
    TcxSpinEditProperties copy(nullptr);
    copy.Assign(&edit->Properties());
    EXPECT_TRUE(copy.SpinAssignedValues().ValueType());
    EXPECT_EQ(copy.ValueType(), TcxSpinEditValueType::vtInt);

    edit->Properties().AssignedValues().ClearAssignedValues();
    EXPECT_EQ(edit->Properties().ValueType(), TcxSpinEditValueType::vtFloat);
    edit->Properties().AttachDefaultValuesProvider(nullptr);
    EXPECT_EQ(edit->Properties().ValueType(), TcxSpinEditValueType::vtInt);  // no data: integers
}

// Settings whose ValueType was never set, assigned over a set one, give the choice back to the data.
TEST_F(SpinEditTest, AssigningAnUnsetValueTypeGivesTheChoiceBackToTheData)
{
    class FloatData : public TcxCustomEditDefaultValuesProvider {
    public:
        bool IsFloatValue() const override { return true; }
    } data;
    edit->Properties().AttachDefaultValuesProvider(&data);
    edit->Properties().SetValueType(TcxSpinEditValueType::vtInt);
    TcxSpinEditProperties unset(nullptr);
    unset.AttachDefaultValuesProvider(&data);  // the data comes along with the settings
    edit->Properties().Assign(&unset);
    EXPECT_EQ(edit->Properties().ValueType(), TcxSpinEditValueType::vtFloat);
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClicks(Inner(), "2.5");
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 2.5);
    edit->Properties().AttachDefaultValuesProvider(nullptr);
}

// Typing: digits and signs only; a float editor takes ',' and '.' as the decimal separator; a
// typed value beyond the bounds is clamped when the editor is left.
// A new place for the buttons shows at once.
TEST_F(SpinEditTest, ANewButtonPositionShowsAtOnce)
{
    edit->EnsureViewInfoReady();
    const TRect up = edit->EditViewInfo().Button(1).Bounds;
    edit->Properties().SetSpinButtonsPosition(sbpHorzRight);
    edit->EnsureViewInfoReady();
    EXPECT_NE(edit->EditViewInfo().Button(1).Bounds, up);
}

// The repository item in force places and draws the buttons, whatever the editor's own settings
// say; once the item goes, the editor's own position is back.
TEST_F(SpinEditTest, TheRepositoryItemsButtonPositionPlacesTheButtons)
{
    // Where the step buttons stand, read from their rectangles in the editor.
    const auto placement = [this] {
        edit->EnsureViewInfoReady();
        const auto& info = dynamic_cast<const TcxSpinEditViewInfo&>(edit->EditViewInfo());
        const TRect down = info.Button(0).Bounds, up = info.Button(1).Bounds;
        const int middle = edit->Width() / 2;
        std::string shape = "unknown";
        if (down.Left == up.Left && up.Bottom <= down.Top)
            shape = "column";
        else if (down.Right <= up.Left && down.Left >= middle)
            shape = "both right";
        else if (down.Right <= middle && up.Left >= middle)
            shape = "down left, up right";
        return std::make_pair(shape, info.SpinButtonsPosition);
    };
    const std::map<TcxSpinEditButtonsPosition, std::string> shapes = {
        {sbpVert, "column"}, {sbpHorzRight, "both right"}, {sbpHorzLeftRight, "down left, up right"}};
    const struct {
        TcxSpinEditButtonsPosition own, item;
    } cases[] = {{sbpVert, sbpHorzLeftRight}, {sbpHorzLeftRight, sbpVert}, {sbpHorzRight, sbpHorzLeftRight}};
    texteditorstest::ItemOf<TcxSpinEditProperties> item;
    const auto clearItem = qScopeGuard([this] { edit->SetRepositoryItem(nullptr); });
    for (const auto& c : cases) {
        SCOPED_TRACE("own " + shapes.at(c.own) + ", item " + shapes.at(c.item));
        edit->Properties().SetSpinButtonsPosition(c.own);
        item.Shared().SetSpinButtonsPosition(c.item);
        edit->SetRepositoryItem(&item);
        EXPECT_EQ(placement(), std::make_pair(shapes.at(c.item), c.item));
        edit->SetRepositoryItem(nullptr);
        EXPECT_EQ(placement(), std::make_pair(shapes.at(c.own), c.own));
    }
}

TEST_F(SpinEditTest, ANewEditorHoldsZero)
{
    auto* fresh = CreateHeld<TcxSpinEdit>(form.get());
    EXPECT_FALSE(fresh->EditValue().IsNull());
    EXPECT_EQ(fresh->EditValue().ToInt64(), 0);
    EXPECT_EQ(fresh->Text(), QStringLiteral("0"));
}

// A host's own spin editor whose settings are in force from the moment it is made.
template <void (*Preset)(TcxSpinEditProperties&)>
class PresetSpinProperties : public TcxSpinEditProperties {
    PLATFORM_CLASS(PresetSpinProperties, TcxSpinEditProperties)
public:
    explicit PresetSpinProperties(TPersistent* owner) : TcxSpinEditProperties(owner) { Preset(*this); }
};

template <void (*Preset)(TcxSpinEditProperties&)>
class PresetSpinEdit : public TcxSpinEdit {
public:
    explicit PresetSpinEdit(QWidget* parent) : TcxSpinEdit(parent) {}
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return PresetSpinProperties<Preset>::StaticClass();
    }
};

void FloatPreset(TcxSpinEditProperties& p) { p.SetValueType(TcxSpinEditValueType::vtFloat); }
void AboveZeroPreset(TcxSpinEditProperties& p)
{
    p.SetMinValue(5);
    p.SetMaxValue(10);
}
void BelowZeroPreset(TcxSpinEditProperties& p)
{
    p.SetMinValue(-10);
    p.SetMaxValue(-5);
}
void FloatAboveZeroPreset(TcxSpinEditProperties& p)
{
    FloatPreset(p);
    p.SetMinValue(0.5);
    p.SetMaxValue(2);
}

// A new editor starts from zero as a value of its own type, within the range its settings give
// it from the start: the host reading EditValue gets what Value and the text say.
TEST_F(SpinEditTest, ANewEditorStartsFromZeroTypedAndWithinItsRange)
{
    const struct {
        const char* name;
        std::function<TcxSpinEdit*()> make;
        TVarType type;
        double value;
        const char* text;
    } cases[] = {
        {"integers", [this] { return CreateHeld<TcxSpinEdit>(form.get()); }, varInt64, 0, "0"},
        {"floats", [this] { return CreateHeld<PresetSpinEdit<FloatPreset>>(form.get()); }, varDouble, 0, "0"},
        {"integers above zero", [this] { return CreateHeld<PresetSpinEdit<AboveZeroPreset>>(form.get()); },
         varInt64, 5, "5"},
        {"integers below zero", [this] { return CreateHeld<PresetSpinEdit<BelowZeroPreset>>(form.get()); },
         varInt64, -5, "-5"},
        {"floats above zero", [this] { return CreateHeld<PresetSpinEdit<FloatAboveZeroPreset>>(form.get()); },
         varDouble, 0.5, "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TcxSpinEdit* fresh = c.make();
        const Variant held = fresh->EditValue();
        EXPECT_EQ(held.VarType(), c.type);
        EXPECT_DOUBLE_EQ(held.ToDouble(), c.value);
        EXPECT_DOUBLE_EQ(fresh->Value().ToDouble(), c.value);
        EXPECT_EQ(fresh->Text(), QString::fromLatin1(c.text));
        delete fresh;
    }
}

TEST_F(SpinEditTest, TypingIsFilteredAndClampedOnExit)
{
    Bounds(0, 100);
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClicks(Inner(), "4x2");
    EXPECT_EQ(Inner()->text(), "42");
    EXPECT_EQ(edit->Value().ToInt64(), 42);
    QTest::keyClicks(Inner(), "0");
    Focus(next);
    EXPECT_EQ(edit->EditValue().ToInt64(), 100);
    EXPECT_EQ(edit->Text(), "100");
    // A leading zero is no octal mark: the digits are decimal.
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClicks(Inner(), "010");
    Focus(next);
    EXPECT_EQ(edit->EditValue().ToInt64(), 10);

    edit->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClicks(Inner(), "2,5x");
    EXPECT_EQ(Inner()->text(), "2.5") << "a letter is no part of a float either";
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 2.5);
    {
        // Where the comma separates decimals, the point key types it too.
        ScopedFormatSettings comma(TFormatSettings::Comma());
        Focus(Inner());
        Inner()->selectAll();
        QTest::keyClicks(Inner(), "3.5");
        EXPECT_EQ(Inner()->text(), "3,5");
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 3.5);
    }
}

// With ExceptionOnInvalidInput a typed whole number past a bound is reported, even one past a bound
// of 2^53, where it and the bound read as the same double.
TEST_F(SpinEditTest, AWholeNumberPastABoundIsReportedExactly)
{
    struct Case {
        double max;
        const char* typed;
        bool reported;
    };
    const std::vector<Case> cases = {
        {9, "10", true},
        {9, "9", false},
        {9007199254740992.0, "9007199254740993", true},
        {9007199254740992.0, "9007199254740992", false},
    };
    edit->Properties().SetExceptionOnInvalidInput(true);
    for (const Case& c : cases) {
        Bounds(0, c.max);
        edit->SetValue(Variant(1));
        EXPECT_EQ(RetypeIsReported(c.typed), c.reported) << c.typed;
        EXPECT_EQ(edit->EditValue().ToInt64(), c.reported ? 1 : QString::fromLatin1(c.typed).toLongLong()) << c.typed;
        edit->SetValue(Variant(1));
        Focus(next);
    }
}

// Without bounds a whole number past Int64 either way is reported, not taken as the extreme.
TEST_F(SpinEditTest, AWholeNumberPastInt64IsReported)
{
    edit->Properties().SetExceptionOnInvalidInput(true);
    for (const char* typed : {"-10000000000000000000", "10000000000000000000"}) {
        edit->SetValue(Variant(1));
        EXPECT_TRUE(RetypeIsReported(typed)) << typed;
        EXPECT_EQ(edit->EditValue().ToInt64(), 1) << typed;
        edit->SetValue(Variant(1));
        Focus(next);
    }
}

// Settings of another kind of editor give a spin editor what they have in common and keep its
// stepping.
TEST(SpinEditPropertiesTest, AssignedFromAnotherKindOfEditorKeepsItsStepping)
{
    edittest::EditUnits units;
    auto made = TcxSpinEditProperties::StaticClass()->CreateProperties(nullptr);
    auto& spin = static_cast<TcxSpinEditProperties&>(*made);
    spin.SetIncrement(5);
    spin.SetCircular(true);
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    text->SetImmediatePost(true);
    spin.Assign(text.get());
    EXPECT_TRUE(spin.ImmediatePost());
    EXPECT_DOUBLE_EQ(spin.Increment(), 5);
    EXPECT_TRUE(spin.Circular());
}

// A float editor reports a typed number past a bound too, and takes no number past what a double
// holds: that one falls back to the value held. A text is no value for the program's setter.
TEST_F(SpinEditTest, AFloatPastABoundOrPastADoubleIsNoValue)
{
    edit->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    struct Case {
        bool exception;
        const char* typed;
        bool reported;
        double stored;
    };
    const std::vector<Case> cases = {
        {true, "12.5", true, 1.5}, {true, "9.5", false, 9.5}, {false, "12.5", false, 10}, {false, "1e309", false, 1.5},
    };
    for (const Case& c : cases) {
        edit->Properties().SetExceptionOnInvalidInput(c.exception);
        Bounds(0, 10);
        edit->SetValue(Variant(1.5));
        EXPECT_EQ(RetypeIsReported(c.typed), c.reported) << c.typed;
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), c.stored) << c.typed;
        edit->SetValue(Variant(1.5));
        Focus(next);
    }
    edit->SetValue(Variant(QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), 1.5);
}

// A value shown rounded by the edit format is still the value while nothing is typed: focusing the
// editor and leaving it again changes nothing.
TEST_F(SpinEditTest, FocusingAValueShownRoundedKeepsItExact)
{
    edit->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    edit->Properties().SetEditFormat(QStringLiteral("0.00"));
    edit->SetValue(Variant(3.14159));
    Focus(Inner());
    ASSERT_EQ(Inner()->text(), QStringLiteral("3.14"));
    EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), 3.14159);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 3.14159);
}

// The display format shows the value while the editor is left; the focused text is the plain
// number, or the edit format's when one is set, so what is typed into it reads as a number.
TEST_F(SpinEditTest, TheDisplayFormatShowsOnlyWhileUnfocused)
{
    edit->Properties().SetValueType(TcxSpinEditValueType::vtFloat);
    edit->Properties().SetDisplayFormat(QStringLiteral("0.00 l"));
    edit->SetValue(Variant(3.5));
    EXPECT_EQ(edit->Text(), QStringLiteral("3.50 l"));
    Focus(Inner());
    EXPECT_EQ(Inner()->text(), QStringLiteral("3.5"));
    QTest::keyClick(Inner(), Qt::Key_End);
    QTest::keyClicks(Inner(), QStringLiteral("5"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 3.55);
    EXPECT_EQ(edit->Text(), QStringLiteral("3.55 l"));
    edit->SetValue(Variant(3.5));
    edit->Properties().SetEditFormat(QStringLiteral("0.000"));
    EXPECT_EQ(edit->Text(), QStringLiteral("3.50 l"));
    Focus(Inner());
    EXPECT_EQ(Inner()->text(), QStringLiteral("3.500"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 3.5);
}

// What an OnValidate handler leaves is read as typed text is: no number keeps the held value, a
// number is brought within the range and to the value type before it is stored.
TEST_F(SpinEditTest, ATextLeftByTheValidateHandlerIsStoredAsATypedNumber)
{
    QString rewrite;
    edit->Properties().OnValidate = [&rewrite](TObject*, Variant& value, QString&, bool&) {
        if (value.ToString() == QStringLiteral("13")) value = Variant(rewrite);
    };
    const struct {
        const char* rewrite;
        const char* stored;
    } cases[] = {
        {"unlucky", "7"},
        {"500", "100"},
        {"-4", "0"},
        {"12", "12"},
    };
    Bounds(0, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rewrite);
        rewrite = QString::fromLatin1(c.rewrite);
        edit->SetValue(Variant(7));
        RetypeAndLeave(QStringLiteral("13"));
        EXPECT_EQ(edit->EditValue().ToString(), QString::fromLatin1(c.stored));
    }
    RetypeAndLeave(QStringLiteral("12"));
    EXPECT_EQ(edit->EditValue().ToInt64(), 12);
}

// A typed text that is no number goes back to the held value, brought within a range narrowed
// since: that is the text the OnValidate handler is shown, as it is what is stored. A held text
// that is no number either (the program's or the data's) counts as zero, for floats as well.
TEST_F(SpinEditTest, ATypedTextThatIsNoNumberFallsBackToTheHeldValueWithinTheRange)
{
    QString validated;
    edit->Properties().OnValidate = [&validated](TObject*, Variant& value, QString&, bool&) {
        validated = value.ToString();
    };
    const struct {
        TcxSpinEditValueType type;
        Variant held;
        double min, max;
        const char* stored;
    } cases[] = {
        {TcxSpinEditValueType::vtInt, Variant(50), 0, 10, "10"},
        {TcxSpinEditValueType::vtFloat, Variant(7.5), 0, 2.5, "2.5"},
        {TcxSpinEditValueType::vtFloat, Variant(QStringLiteral("7.5")), 0, 2.5, "2.5"},
        {TcxSpinEditValueType::vtFloat, Variant(QStringLiteral("lots")), 1.5, 9, "1.5"},
        {TcxSpinEditValueType::vtFloat, Variant(QStringLiteral("lots")), -9, 9, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.ToString().toStdString() + " held, " + c.stored);
        edit->Properties().SetMinValue(0);
        edit->Properties().SetMaxValue(0);
        edit->Properties().SetValueType(c.type);
        edit->SetEditValue(c.held);
        Bounds(c.min, c.max);
        validated.clear();
        RetypeAndLeave(QStringLiteral("e"));
        EXPECT_EQ(validated, QString::fromLatin1(c.stored));
        EXPECT_EQ(edit->EditValue().ToString(), QString::fromLatin1(c.stored));
    }
}

// An empty text given by the program is no number: it shows empty, with a display format or
// without, focused or not, and is the same value as no value.
TEST_F(SpinEditTest, AnEmptyTextValueShowsEmpty)
{
    for (const char* format : {"", "0.00"}) {
        SCOPED_TRACE(format);
        edit->Properties().SetDisplayFormat(QString::fromLatin1(format));
        edit->SetEditValue(Variant(QStringLiteral("")));
        EXPECT_EQ(edit->Text(), QString());
        EXPECT_TRUE(edit->Properties().ValuesAreEqual(Variant(QStringLiteral("")), Variant::Null()));
        Focus(Inner());
        EXPECT_EQ(Inner()->text(), QString());
        Focus(next);
        EXPECT_EQ(edit->Text(), QString());
    }
}

// A text that is no number goes to OnGetValue: what it reads is stored (clamped); what it refuses
// is reported with its text when ExceptionOnInvalidInput, else the held value stays.
// A handler's fractional reading in an integer editor is rounded before a step; blanks clear.
TEST_F(SpinEditTest, AHandlersReadingIsTypedBeforeAStepAndBlanksClear)
{
    Bounds(0, 9);
    edit->Properties().OnGetValue = [](TObject*, const QString& text, Variant& value, QString&, bool& error) {
        if (text == QStringLiteral("pi"))
            value = Variant(2.6);
        else
            error = true;
    };
    edit->SetValue(Variant(7));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), QStringLiteral("pi"));
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Inner()->text(), QStringLiteral("4"));
    RetypeAndLeave(QStringLiteral("   "));
    EXPECT_TRUE(edit->EditValue().IsNull());
}

TEST_F(SpinEditTest, OnGetValueReadsTextsThatAreNoNumbers)
{
    Bounds(0, 9);
    edit->Properties().OnGetValue = [](TObject*, const QString& text, Variant& value, QString& errorText, bool& error) {
        if (text == QStringLiteral("max")) {
            value = Variant(99);
        } else if (text == QStringLiteral("few")) {
            value = Variant(QStringLiteral("few"));  // read, but into no number
        } else if (text == QStringLiteral("boom")) {
            throw EcxEditError("no such pump");
        } else if (text == QStringLiteral("hm")) {
            error = true;  // refused without a word
        } else {
            error = true;
            errorText = QStringLiteral("not a pump");
        }
    };
    edit->SetValue(Variant(3));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), QStringLiteral("max"));
    EXPECT_EQ(Inner()->text(), QStringLiteral("max"));  // letters reach the handler
    Focus(next);
    EXPECT_EQ(edit->EditValue().ToInt64(), 9);
    // A handler's reading that is no number is no reading: the held value stays.
    edit->SetValue(Variant(4));
    RetypeAndLeave(QStringLiteral("few"));
    EXPECT_EQ(edit->Text(), QStringLiteral("4"));
    EXPECT_EQ(edit->EditValue().ToInt64(), 4);
    // The handler reads the text without the spaces around it.
    RetypeAndLeave(QStringLiteral(" max "));
    EXPECT_EQ(edit->EditValue().ToInt64(), 9);
    edit->SetValue(Variant(9));

    edit->Properties().SetExceptionOnInvalidInput(true);
    struct Case {
        const char* typed;
        const char* error;
    };
    for (const Case& c :
         {Case{"what", "not a pump"}, Case{"boom", "no such pump"}, Case{"hm", "Invalid numeric value"}}) {
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Inner(), QString::fromLatin1(c.typed));
        try {
            edit->ValidateEditContent(true);
            ADD_FAILURE() << c.typed << " validated";
        } catch (const EcxEditValidationError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromLatin1(c.error)) << c.typed;
        }
        EXPECT_EQ(edit->EditValue().ToInt64(), 9) << c.typed;
    }
}

// A repository item's reader reads what the editor's own leaves unread, and a reader comes along
// when the settings are assigned.
TEST_F(SpinEditTest, TheRepositoryItemsAndAnAssignedReaderReadTexts)
{
    const auto reader = [](TObject*, const QString& text, Variant& value, QString&, bool& error) {
        if (text == QStringLiteral("seven"))
            value = Variant(7);
        else
            error = true;
    };
    texteditorstest::ItemOf<TcxSpinEditProperties> item;
    edit->SetRepositoryItem(&item);
    item.Shared().OnGetValue = reader;
    edit->SetValue(Variant(3));
    RetypeAndLeave(QStringLiteral("seven"));
    EXPECT_EQ(edit->EditValue().ToInt64(), 7);
    edit->SetRepositoryItem(nullptr);

    TcxSpinEditProperties source(nullptr);
    source.OnGetValue = reader;
    edit->Properties().Assign(&source);
    edit->SetValue(Variant(3));
    RetypeAndLeave(QStringLiteral("seven"));
    EXPECT_EQ(edit->EditValue().ToInt64(), 7);
}

// A host sets a reader on the repository item for every editor and one on a single editor: the
// editor's own reads first and the item's last, so the item's reading, refusal or error stands;
// an error the editor's own raises ends the reading before the item's is asked.
TEST_F(SpinEditTest, TheEditorsOwnReaderRunsBeforeTheRepositoryItemsWhoseAnswerStands)
{
    enum Answer { aRead, aRefuse, aRaise };
    struct Case {
        const char* name;
        Answer own;
        Answer item;
        long long stored;  // -1: refused, the held value stays
        const char* message;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"both read", aRead, aRead, 8, "", {"own", "item"}},
        {"the item refuses the editor's reading", aRead, aRefuse, -1, "item refuses", {"own", "item"}},
        {"the item reads what the editor refuses", aRefuse, aRead, 8, "", {"own", "item"}},
        {"the item raises after the editor's reading", aRead, aRaise, -1, "item raised", {"own", "item"}},
        {"the editor raises", aRaise, aRead, -1, "own raised", {"own"}},
    };
    std::vector<std::string> asked;
    const auto reader = [&asked](const char* who, Answer answer, long long reading) {
        return [&asked, who, answer, reading](TObject*, const QString&, Variant& value, QString& errorText,
                                              bool& error) {
            asked.push_back(who);
            if (answer == aRaise) throw EcxEditError(std::string(who) + " raised");
            if (answer == aRead) {
                value = Variant(reading);
            } else {
                error = true;
                errorText = QString::fromLatin1(who) + QStringLiteral(" refuses");
            }
        };
    };
    texteditorstest::ItemOf<TcxSpinEditProperties> item;
    edit->SetRepositoryItem(&item);
    const auto clearItem = qScopeGuard([this] { edit->SetRepositoryItem(nullptr); });
    item.Shared().SetExceptionOnInvalidInput(true);
    item.Shared().SetValidateOnEnter(true);
    ReportedMessages reported;
    for (const bool enter : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (enter ? ", Enter" : ", leaving"));
        edit->Properties().OnGetValue = reader("own", c.own, 5);
        item.Shared().OnGetValue = reader("item", c.item, 8);
        edit->SetValue(Variant(3));
        asked.clear();
        reported.messages.clear();
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Inner(), QStringLiteral("many"));
        if (enter)
            QTest::keyClick(Inner(), Qt::Key_Return);
        else
            Focus(next);
        EXPECT_EQ(asked, c.asked);
        if (c.stored < 0) {
            // Refused: the message is shown and the typed text stays in the editor for mending.
            EXPECT_EQ(reported.messages, std::vector<std::string>{c.message});
            EXPECT_TRUE(edit->EditFocused());
            EXPECT_EQ(Inner()->text(), QStringLiteral("many"));
            EXPECT_EQ(edit->EditValue().ToInt64(), 3);
        } else {
            EXPECT_TRUE(reported.messages.empty()) << reported.messages.front();
            EXPECT_EQ(edit->EditValue().ToInt64(), c.stored);
            EXPECT_EQ(Inner()->text().toStdString(), std::to_string(c.stored));
        }
        QTest::keyClick(Inner(), Qt::Key_Escape);
        Focus(next);
    }
}

}  // namespace

// Every stepping and typing setting of a shared repository item reaches the hosts that read it,
// once per change and not when it is set to what it was.
TEST_F(SpinEditTest, EachSteppingSettingOfASharedItemReachesItsHosts)
{
    texteditorstest::CountingItemHost host;
    texteditorstest::ItemOf<TcxSpinEditProperties> item;
    item.AddListener(&host);
    TcxSpinEditProperties& shared = item.Shared();
    struct Case {
        const char* name;
        std::function<void(TcxSpinEditProperties&)> change;
    };
    const std::vector<Case> cases = {
        {"CanEdit", [](TcxSpinEditProperties& p) { p.SetCanEdit(!p.CanEdit()); }},
        {"Circular", [](TcxSpinEditProperties& p) { p.SetCircular(!p.Circular()); }},
        {"ExceptionOnInvalidInput",
         [](TcxSpinEditProperties& p) { p.SetExceptionOnInvalidInput(!p.ExceptionOnInvalidInput()); }},
        {"Increment", [](TcxSpinEditProperties& p) { p.SetIncrement(p.Increment() + 2); }},
        {"UseCtrlIncrement", [](TcxSpinEditProperties& p) { p.SetUseCtrlIncrement(!p.UseCtrlIncrement()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.changes = 0;
        c.change(shared);
        EXPECT_EQ(host.changes, 1);
    }
    host.changes = 0;
    shared.SetCircular(shared.Circular());
    shared.SetIncrement(shared.Increment());
    EXPECT_EQ(host.changes, 0);
    item.RemoveListener(&host);
}

// Showing and hiding the fast buttons tells the hosts of a shared item once, keeps what was set
// on the step buttons, and leaves no button the default.
TEST_F(SpinEditTest, FastButtonsComeAndGoBehindTheStepButtons)
{
    texteditorstest::CountingItemHost host;
    texteditorstest::ItemOf<TcxSpinEditProperties> item;
    item.AddListener(&host);
    TcxSpinEditProperties& shared = item.Shared();
    for (const bool shown : {true, false}) {
        host.changes = 0;
        shared.SetShowFastButtons(shown);
        EXPECT_EQ(host.changes, 1) << shown;
    }
    item.RemoveListener(&host);

    TcxEditButtons& buttons = edit->Properties().Buttons();
    buttons.ButtonAt(0)->SetHint(QStringLiteral("one less"));
    buttons.ButtonAt(1)->SetDefault(true);
    edit->Properties().SetShowFastButtons(true);
    EXPECT_EQ(buttons.DefaultButton(), nullptr);
    buttons.ButtonAt(1)->SetDefault(true);
    edit->Properties().SetShowFastButtons(false);
    ASSERT_EQ(buttons.Count(), 2);
    EXPECT_EQ(buttons.ButtonAt(0)->Hint(), QStringLiteral("one less"));
    EXPECT_EQ(buttons.DefaultButton(), nullptr);
}

// A number left outside the range by a range narrowed after it was set, or typed past it, reads
// through Value() as the bound it passed, while the stored number stays until it is edited.
TEST_F(SpinEditTest, ValueReadsANumberOutsideTheRangeAsTheBoundItPassed)
{
    edit->SetValue(Variant(80));
    Bounds(0, 50);
    EXPECT_EQ(edit->EditValue().ToInt64(), 80);
    EXPECT_EQ(edit->Value().ToInt64(), 50);
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), "-7");
    EXPECT_EQ(edit->Value().ToInt64(), 0);
}

