#include "BeepCounter.h"
#include "TextEditorsTestSupport.h"

#include "controls/data/cxFormats.h"
#include "controls/editors/cxCurrencyEdit.h"

#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// The test locales with a currency format fixed for the display checks.
TFormatSettings CurrencyDot()
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.CurrencyString = "$";
    fs.CurrencyFormat = 0;
    fs.CurrencyDecimals = 2;
    return fs;
}

TFormatSettings CurrencyComma()
{
    TFormatSettings fs = TFormatSettings::Comma();
    fs.CurrencyString = "R$";
    fs.CurrencyFormat = 2;
    fs.CurrencyDecimals = 2;
    return fs;
}

TEST(CurrencyParsingTest, TextsReadPerLocale)
{
    struct Case {
        const char* locale;
        const char* text;
        bool parses;
        double value;
    };
    const std::vector<Case> cases = {
        {"dot", "1,234.50", true, 1234.5},
        {"dot", "-0.25", true, -0.25},
        {"dot", "", true, 0},
        {"dot", ",,", true, 0},  // only separators: an empty amount
        {"dot", "0", true, 0},
        {"dot", "1.7e308", true, 1.7e308},
        {"dot", "2e308", false, 0},
        {"dot", "1e-400", false, 0},
        {"dot", "4.940656458412465441765687928682213723651e-324", true, std::numeric_limits<double>::denorm_min()},
        {"dot", "1.2.3", false, 0},
        {"dot", "12a", false, 0},
        {"dot", "1,5", true, 15},  // a thousand separator anywhere is dropped
        {"comma", "1.234,50", true, 1234.5},
        {"comma", "1,5", true, 1.5},
        {"comma", "1.5", true, 15},
        {"comma", "3,25e2", true, 325},
    };
    for (const Case& c : cases) {
        texteditorstest::LocaleFormats locale(std::string(c.locale) == "dot" ? CurrencyDot() : CurrencyComma());
        double value = -1;
        EXPECT_EQ(ParseCurrencyText(c.text, value), c.parses) << c.locale << ' ' << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.locale << ' ' << c.text;
    }
}

TEST(CurrencyParsingTest, DecimalLimitCountsDigitsUpToTheExponent)
{
    texteditorstest::LocaleFormats locale(CurrencyDot());
    struct Case {
        const char* text;
        int places;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"1.23", 2, true},   {"1.234", 2, false}, {"1.", 2, true},       {"1.2e5", 2, true},
        {"1.234e5", 2, false}, {"12", 0, true},   {"1.5", 0, false},     {"1.2.3", 4, false},
        {"-", 2, false},     {"", 2, true},         {".55", 1, false},    {".5", 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidCurrencyText(c.text, c.places), c.valid) << c.text << " with " << c.places;
}

class CurrencyEditTest : public texteditorstest::EditorOnFormTest<TcxCurrencyEdit> {
protected:
    // Before the editor is made, so that it shows amounts in this locale.
    texteditorstest::LocaleFormats locale{CurrencyDot()};
};

// Typing keeps the text a number within the decimal limit; '.' and ',' both enter the decimal
// separator unless thousand separators are typed.
// Decimal places set by the program stay when the locale changes, even when they were the locale's;
// unset, they follow the locale.
TEST(CurrencyPropertiesTest, AssignedDecimalPlacesStayWhenTheLocaleChanges)
{
    texteditorstest::LocaleFormats two(CurrencyDot());
    TcxCurrencyEditProperties assigned(nullptr), following(nullptr);
    assigned.SetDecimalPlaces(2);
    TFormatSettings fs = CurrencyDot();
    fs.CurrencyDecimals = 4;
    texteditorstest::LocaleFormats four(fs);
    EXPECT_EQ(assigned.DecimalPlaces(), 2);
    EXPECT_EQ(following.DecimalPlaces(), 4);
    // An assigned count takes a new one.
    assigned.SetDecimalPlaces(1);
    EXPECT_EQ(assigned.DecimalPlaces(), 1);
    // Assigned from properties that follow the locale, they follow it too.
    assigned.Assign(&following);
    EXPECT_EQ(assigned.DecimalPlaces(), 4);
    texteditorstest::LocaleFormats three([] {
        TFormatSettings other = CurrencyDot();
        other.CurrencyDecimals = 3;
        return other;
    }());
    EXPECT_EQ(assigned.DecimalPlaces(), 3);
    // The assigned-value flags alone carry the decimal places' flag, held apart from any
    // properties or copied into properties' own.
    TcxCurrencyEditProperties own(nullptr);
    own.SetDecimalPlaces(2);
    TcxCurrencyEditPropertiesValues kept(nullptr);
    kept.Assign(&own.CurrencyAssignedValues());
    EXPECT_TRUE(kept.DecimalPlaces());
    following.CurrencyAssignedValues().Assign(&own.CurrencyAssignedValues());
    EXPECT_TRUE(following.CurrencyAssignedValues().DecimalPlaces());
}

// Focused, an amount shows as plain digits to edit, with thousand separators only when asked for.
TEST(CurrencyPropertiesTest, TheFocusedFormShowsThousandsOnlyWhenAskedFor)
{
    texteditorstest::LocaleFormats dot(CurrencyDot());
    TcxCurrencyEditProperties properties(nullptr);
    Variant shown;
    properties.EditValueToDisplayValue(Variant(1234567.5), shown, true);
    EXPECT_EQ(shown.ToString().toStdString(), "1234567.5");
    properties.SetUseThousandSeparator(true);
    properties.EditValueToDisplayValue(Variant(1234567.5), shown, true);
    EXPECT_EQ(shown.ToString().toStdString(), "1,234,567.5");
    // With no decimals allowed the amount is rounded to whole units and ends in no separator.
    properties.SetDecimalPlaces(0);
    properties.EditValueToDisplayValue(Variant(1234567.5), shown, true);
    EXPECT_EQ(shown.ToString().toStdString(), "1,234,568");
}

// A host's cell shows a stored text that reads as an amount in the display format, and any other
// text as it is: it is a value, not the null text.
TEST(CurrencyPropertiesTest, AHostShowsAStoredTextAsAnAmountOrAsItIs)
{
    texteditorstest::LocaleFormats dot(CurrencyDot());
    TcxCurrencyEditProperties properties(nullptr);
    properties.SetNullString("none");
    const std::pair<const char*, const char*> cases[] = {{"7.25", "$7.25"}, {"seven", "seven"}};
    for (const auto& [stored, shown] : cases) {
        QString text;
        properties.DisplayTextOfValue(Variant(QString::fromLatin1(stored)), text, false);
        EXPECT_EQ(text.toStdString(), shown) << stored;
    }
    // Focused, a text that is no amount leaves nothing to edit.
    Variant focused;
    properties.EditValueToDisplayValue(Variant(QStringLiteral("seven")), focused, true);
    EXPECT_EQ(focused.ToString(), QString());
}

TEST_F(CurrencyEditTest, TypingKeepsAValidAmountWithinTheDecimalLimit)
{
    struct Case {
        const char* name;
        const char* typed;
        bool thousands;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"third decimal refused", "12.345", false, "12.34"},
        {"comma is the decimal separator", "1,5", false, "1.5"},
        {"second separator refused", "1.2.3", false, "1.23"},
        {"letters refused", "1x2", false, "12"},
        {"minus on an empty text", "-7", false, "-7"},
        {"thousands typed as such", "1,234.5", true, "1,234.5"},
    };
    edit->Properties().SetDecimalPlaces(2);
    for (const Case& c : cases) {
        edit->Properties().SetUseThousandSeparator(c.thousands);
        edit->SetEditValue(Variant::Null());
        Focus(Inner());
        QTest::keyClicks(Inner(), c.typed);
        EXPECT_EQ(Inner()->text(), c.shown) << c.name;
    }
}

// An edit format of its own is the focused form of the value.
TEST_F(CurrencyEditTest, TheEditFormatIsTheFocusedForm)
{
    edit->Properties().SetEditFormat(QStringLiteral("0.0000"));
    edit->SetEditValue(Variant(5.0));
    Focus(Inner());
    EXPECT_EQ(Inner()->text(), QStringLiteral("5.0000"));
}

// An amount is handed on to the validation handlers too, with what was found of it.
TEST_F(CurrencyEditTest, ValidationHandlersSeeTheAmount)
{
    int calls = 0;
    edit->Properties().OnValidate = [&calls](TObject*, Variant&, QString&, bool& error) {
        ++calls;
        error = true;
    };
    Variant shown(QStringLiteral("12.50"));
    QString errorText;
    bool error = false;
    edit->Properties().ValidateDisplayValue(shown, errorText, edit, error);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(error);
}

// Typing over a selection judges the text with the selection gone; a locale's own thousand separator
// is typed only when thousands are asked for.
TEST_F(CurrencyEditTest, TypingReplacesTheSelectionAndThousandsOnlyWhenAsked)
{
    edit->Properties().SetDecimalPlaces(2);
    edit->SetEditValue(Variant::Null());
    Focus(Inner());
    QTest::keyClicks(Inner(), "1.25");
    QTest::keyClick(Inner(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(Inner(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(Inner(), "3");
    EXPECT_EQ(Inner()->text(), QStringLiteral("1.3"));
    Focus(next);

    TFormatSettings fs = CurrencyDot();
    fs.ThousandSeparator = '\'';
    texteditorstest::LocaleFormats apostrophe(fs);
    for (const bool thousands : {false, true}) {
        edit->Properties().SetUseThousandSeparator(thousands);
        edit->SetEditValue(Variant::Null());
        Focus(Inner());
        QTest::keyClicks(Inner(), "1'234");
        EXPECT_EQ(Inner()->text(), thousands ? QStringLiteral("1'234") : QStringLiteral("1234")) << thousands;
        Focus(next);
    }
}

// Value reads the amount being typed before it is stored, and a stored text as the amount it holds.
TEST_F(CurrencyEditTest, ValueReadsTheTypedAmountAndAStoredText)
{
    edit->SetEditValue(Variant(5.0));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), "12.5");
    EXPECT_DOUBLE_EQ(edit->Value(), 12.5);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 5.0) << "not stored yet";
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_DOUBLE_EQ(edit->Value(), 0.0);
    Focus(next);

    edit->SetEditValue(Variant(QStringLiteral("7.25")));
    EXPECT_DOUBLE_EQ(edit->Value(), 7.25);
    edit->SetEditValue(Variant(QStringLiteral("seven")));
    EXPECT_DOUBLE_EQ(edit->Value(), 0.0);
}

// Enter stores a typed amount without leaving the editor.
TEST_F(CurrencyEditTest, EnterStoresTheTypedAmount)
{
    edit->SetEditValue(Variant(5.0));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), "12.5");
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_TRUE(Inner()->hasFocus());
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 12.5);
}

// A setting the program changes while an amount is typed leaves the typed text, which leaving
// stores; unfocused, a change shows at once.
TEST_F(CurrencyEditTest, ASettingChangedWhileTypingKeepsTheTypedAmount)
{
    edit->SetEditValue(Variant(5.0));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Inner(), "12.5");
    edit->Properties().SetNullString(QStringLiteral("none"));
    edit->Properties().SetDisplayFormat(QStringLiteral("0.000"));
    EXPECT_EQ(Inner()->text(), QStringLiteral("12.5"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 12.5);
    EXPECT_EQ(edit->Text(), QStringLiteral("12.500"));
    edit->Properties().SetDisplayFormat(QStringLiteral("0.0"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12.5"));
}

// After a lone minus the text stays a number: a second sign or an exponent mark is refused, and
// Tab leaves the editor with the amount typed.
TEST_F(CurrencyEditTest, AfterALoneMinusTheTextStaysANumber)
{
    struct Case {
        const char* typed;
        const char* shown;
        double stored;
    };
    const std::vector<Case> cases = {
        {"--5", "-5", -5}, {"-+5", "-5", -5}, {"-e5", "-5", -5}, {"-E5", "-5", -5}, {"-.5", "-.5", -0.5}, {"-5", "-5", -5},
    };
    for (const Case& c : cases) {
        edit->SetEditValue(Variant::Null());
        Focus(Inner());
        QTest::keyClicks(Inner(), c.typed);
        EXPECT_EQ(Inner()->text(), c.shown) << c.typed;
        QTest::keyClick(Inner(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return next->hasFocus(); })) << c.typed;
        EXPECT_DOUBLE_EQ(edit->Value(), c.stored) << c.typed;
    }
}

// With thousand separators, each keystroke shows the number grouped again and the caret stays
// after the digit it was after; a separator deleted by itself comes straight back.
TEST_F(CurrencyEditTest, SeparatorsFollowTheTypingAndTheCaretStaysAfterItsDigit)
{
    struct Step {
        const char* what;
        Qt::Key key;
        const char* shown;
        int caret;
    };
    const std::vector<Step> steps = {
        {"4", Qt::Key_4, "1,234", 5},
        {"Home", Qt::Key_Home, "1,234", 0},
        {"Right", Qt::Key_Right, "1,234", 1},
        {"Delete over the separator", Qt::Key_Delete, "1,234", 1},
        {"Right past the separator", Qt::Key_Right, "1,234", 2},
        {"Backspace over the separator", Qt::Key_Backspace, "1,234", 1},
        {"9 before the separator", Qt::Key_9, "19,234", 2},
        {"Backspace of the 9", Qt::Key_Backspace, "1,234", 1},
        {"Right past the separator again", Qt::Key_Right, "1,234", 2},
        {"Delete of the 2 after the separator", Qt::Key_Delete, "134", 1},
        {"End", Qt::Key_End, "134", 3},
        {"5 makes four digits", Qt::Key_5, "1,345", 5},
    };
    edit->Properties().SetUseThousandSeparator(true);
    edit->SetEditValue(Variant::Null());
    Focus(Inner());
    QTest::keyClicks(Inner(), "123");
    for (const Step& step : steps) {
        QTest::keyClick(Inner(), step.key);
        EXPECT_EQ(Inner()->text(), step.shown) << step.what;
        EXPECT_EQ(Inner()->cursorPosition(), step.caret) << step.what;
    }
}

// A paste is held to the decimal limit as typing is: refused whole, the text left as it was;
// through the clipboard keys and through the program's paste alike.
TEST_F(CurrencyEditTest, PasteOverTheDecimalLimitIsRefused)
{
    edit->Properties().SetDecimalPlaces(2);
    struct Case {
        const char* clip;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{"1.239", "5"}, {"abc", "5"}, {"1.23", "1.23"}, {" 1.23\t", "1.23"}}) {
        for (const bool keys : {true, false}) {
            Focus(Inner());
            edit->SetEditValue(Variant(5.0));
            edit->SelectRange(0, 1);
            const testsupport::BeepCounter beeps;
            // A paste refused for its decimals beeps; one taken does not.
            const auto refusalBeeps = qScopeGuard([&] {
                if (std::string(c.clip) == "1.239") {
                    EXPECT_GT(beeps.Beeps(), 0);
                }
                if (std::string(c.shown) != "5") {
                    EXPECT_EQ(beeps.Beeps(), 0) << c.clip;
                }
            });
            if (keys) {
                QGuiApplication::clipboard()->setText(c.clip);
                QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
            } else {
                edit->PasteText(c.clip);
            }
            EXPECT_EQ(Inner()->text(), c.shown) << (keys ? "Ctrl+V of " : "PasteText of ") << c.clip;
        }
    }
    // An edit format of its own sets what may be edited: the limit no longer refuses the paste.
    edit->Properties().SetEditFormat(QStringLiteral("0.0000"));
    Focus(Inner());
    edit->SetEditValue(Variant(5.0));
    edit->SelectRange(0, int(Inner()->text().size()));
    edit->PasteText(QStringLiteral("1.239"));
    EXPECT_EQ(Inner()->text(), QStringLiteral("1.239"));
    edit->Properties().SetEditFormat(QString());
    // A read-only editor takes no paste.
    edit->Properties().SetReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    Focus(Inner());
    const QString before = Inner()->text();
    edit->SelectRange(0, int(before.size()));
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Inner()->text(), before);
}

// Text that comes in by any road a user has (dropped onto the editor, committed by an input
// method, pasted, typed) keeps the amount within the decimal limit and a number, in either
// locale: dropped, composed or pasted it goes in whole or not at all, a text over the limit with a
// beep; typed, the keys that would break the amount are held back. What Enter stores is what shows.
TEST_F(CurrencyEditTest, TextByEveryRoadIsHeldToTheDecimalLimit)
{
    enum class Road { Dropped, Composed, Pasted, Typed };
    const std::pair<Road, const char*> roads[] = {
        {Road::Dropped, "dropped"}, {Road::Composed, "composed"}, {Road::Pasted, "pasted"}, {Road::Typed, "typed"}};
    // Refused for its decimals, a whole text beeps; taken, it does not; one that is no number is
    // refused whichever way.
    enum class Beep { Yes, No, Either };
    struct Case {
        bool comma;
        const char* text;
        const char* whole;  // shown by a road that takes the text whole or not at all
        const char* keyed;  // shown after typing it key by key
        Beep beep;          // from a whole road
    };
    // The editor holds 5 with the caret after it; the text goes in there.
    const std::vector<Case> cases = {
        {false, "12.3456", "5", "512.34", Beep::Yes},    {false, "abc", "5", "5", Beep::Either},
        {false, "12.34", "512.34", "512.34", Beep::No},  {true, "12,3456", "5", "512,34", Beep::Yes},
        {true, "abc", "5", "5", Beep::Either},           {true, "12,34", "512,34", "512,34", Beep::No},
    };
    edit->Properties().SetDecimalPlaces(2);
    for (const Case& c : cases) {
        texteditorstest::LocaleFormats inForce(c.comma ? CurrencyComma() : CurrencyDot());
        const QString text = QString::fromLatin1(c.text);
        for (const auto& [road, roadName] : roads) {
            SCOPED_TRACE(std::string(roadName) + " " + c.text + (c.comma ? " (decimal comma)" : ""));
            edit->SetEditValue(Variant(5.0));
            Focus(Inner());
            QTest::keyClick(Inner(), Qt::Key_End);
            ASSERT_EQ(Inner()->text(), QStringLiteral("5"));
            const testsupport::BeepCounter beeps;
            switch (road) {
            case Road::Dropped:
                edittest::DropText(Inner(), text, QPoint(Inner()->width() - 2, Inner()->height() / 2));
                break;
            case Road::Composed: {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(Inner(), &commit);
                break;
            }
            case Road::Pasted:
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
                break;
            case Road::Typed:
                QTest::keyClicks(Inner(), text);
                break;
            }
            const bool whole = road != Road::Typed;
            const QString shown = QString::fromLatin1(whole ? c.whole : c.keyed);
            EXPECT_EQ(Inner()->text().toStdString(), shown.toStdString());
            if (whole && c.beep != Beep::Either) {
                EXPECT_EQ(beeps.Beeps() > 0, c.beep == Beep::Yes);
            }
            QTest::keyClick(Inner(), Qt::Key_Return);
            EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), QString(shown).replace(',', '.').toDouble());
        }
    }
}

// Null shows the null text unfocused and nothing focused; an empty text stores Null, or 0 when
// the editor is not nullable.
TEST_F(CurrencyEditTest, NullValueShowsTheNullTextAndEmptyTextStoresNullOrZero)
{
    edit->Properties().SetNullString("none");
    edit->SetEditValue(Variant::Null());
    EXPECT_EQ(edit->Text(), "none");
    Focus(Inner());
    EXPECT_EQ(edit->Text(), "");
    Focus(next);
    EXPECT_TRUE(edit->EditValue().IsNull());

    edit->Properties().SetNullable(false);
    Focus(Inner());
    EXPECT_EQ(Inner()->text(), "");  // nothing to edit, not an amount of 0
    Focus(next);
    edit->SetEditValue(Variant(3.0));
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClick(Inner(), Qt::Key_Delete);
    Focus(next);
    ASSERT_FALSE(edit->EditValue().IsNull());
    EXPECT_EQ(edit->EditValue().ToDouble(), 0.0);
    EXPECT_EQ(edit->Value(), 0.0);
    // Typed, the null text itself is the null value, not an amount.
    edit->Properties().SetNullable(true);
    edit->Properties().SetNullString("0");
    edit->SetEditValue(Variant(3.0));
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClicks(Inner(), "0");
    Focus(next);
    EXPECT_TRUE(edit->EditValue().IsNull());
}

// Unfocused, a setting changed by the program shows at once: the null text, the display format,
// the edit values' form; a read-only editor takes no paste by any road.
TEST_F(CurrencyEditTest, SettingsChangedUnfocusedShowAtOnce)
{
    edit->SetEditValue(Variant::Null());
    edit->Properties().SetNullString("none");
    EXPECT_EQ(edit->Text(), "none");
    edit->Properties().SetNullString("n/a");
    EXPECT_EQ(edit->Text(), "n/a");
    edit->SetEditValue(Variant(1234.5));
    edit->Properties().SetDisplayFormat("0.000");
    EXPECT_EQ(edit->Text(), "1234.500");
    edit->Properties().SetDisplayFormat("#,##0.0");
    EXPECT_EQ(edit->Text(), "1,234.5");
}

TEST_F(CurrencyEditTest, AReadOnlyEditorTakesNoPaste)
{
    edit->SetEditValue(Variant(7.0));
    edit->Properties().SetReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("42"));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Inner()->text(), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(edit->Value(), 7);
}

// Data that stops taking changes while it is shown (a record turned read-only), the editor's own
// read-only setting left unset.
class LockableAmountData : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(LockableAmountData, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool CanModifyData() const override { return takesChanges; }
    bool takesChanges = true;
};

class LockableAmountBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(LockableAmountBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return LockableAmountData::StaticClass();
    }
};

// A host's own currency editor: it offers the paste to its own commands (a toolbar's, say).
class HostsCurrencyEdit : public TcxCurrencyEdit {
    PLATFORM_CLASS(HostsCurrencyEdit, TcxCurrencyEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return LockableAmountBinding::StaticClass(); }
    LockableAmountData& Data() const
    {
        return dynamic_cast<LockableAmountData&>(*DataBinding().DefaultValuesProvider()->ProviderInstance());
    }
    using TcxCurrencyEdit::PasteFromClipboard;

protected:
    using TcxCurrencyEdit::TcxCurrencyEdit;
};

// Read-only by its own setting, by the repository item in force or by data that takes no changes,
// the editor takes no paste by any road: the user's keys, the host's paste command, or the host's
// own paste while another control has the focus.
TEST_F(CurrencyEditTest, AReadOnlyEditorTakesNoPasteByAnyRoad)
{
    auto* own = CreateHeld<HostsCurrencyEdit>(form.get());
    own->SetBounds(10, 40, 200, 21);
    QLineEdit* line = own->InnerLineEdit()->LineEdit();
    struct Road {
        const char* name;
        bool focused;
        std::function<void(HostsCurrencyEdit*)> paste;
    };
    const std::vector<Road> roads = {
        {"Ctrl+V", true,
         [line](HostsCurrencyEdit*) { QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier); }},
        {"the host's paste command", false, [](HostsCurrencyEdit* e) { e->Perform(platform::WM_PASTE); }},
        {"the host's own paste, unfocused", false, [](HostsCurrencyEdit* e) { e->PasteFromClipboard(); }},
        {"the host's own paste, focused", true, [](HostsCurrencyEdit* e) { e->PasteFromClipboard(); }},
    };
    enum Lock { lSetting, lItem, lData };
    texteditorstest::ItemOf<TcxCurrencyEditProperties> item;
    item.Shared().SetReadOnly(true);
    const auto clearItem = qScopeGuard([own] { own->SetRepositoryItem(nullptr); });
    for (const auto& [lock, lockName] : std::vector<std::pair<Lock, const char*>>{
             {lSetting, "read-only setting"}, {lItem, "read-only repository item"}, {lData, "locked data"}}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + ", " + lockName);
            Focus(next);
            own->SetRepositoryItem(lock == lItem ? &item : nullptr);
            own->Data().takesChanges = true;
            own->Properties().SetReadOnly(false);
            own->SetEditValue(Variant(7.0));
            const QString unfocusedText = own->Text();
            if (lock == lSetting) own->Properties().SetReadOnly(true);
            if (lock == lData) {
                own->Properties().AssignedValues().ClearAssignedValues();
                own->Data().takesChanges = false;
            }
            QGuiApplication::clipboard()->setText(QStringLiteral("42"));
            if (road.focused) Focus(line);
            const QString shown = line->text();
            own->SelectRange(0, int(shown.size()));
            road.paste(own);
            EXPECT_EQ(line->text().toStdString(), shown.toStdString());
            Focus(next);
            EXPECT_DOUBLE_EQ(own->Value(), 7);
            EXPECT_EQ(own->Text().toStdString(), unfocusedText.toStdString());
        }
    }
}

// Assigned-value flags copied from other properties reach the editor at once: without the
// read-only flag it takes typing again, with the flag back its own read-only setting holds.
TEST_F(CurrencyEditTest, CopiedAssignedValuesSwitchTheEditorsReadOnlyState)
{
    edit->SetEditValue(Variant(7.0));
    edit->Properties().SetReadOnly(true);
    TcxCurrencyEditProperties writable(nullptr), readOnly(nullptr);
    readOnly.SetReadOnly(true);
    edit->Properties().CurrencyAssignedValues().Assign(&writable.CurrencyAssignedValues());
    Focus(Inner());
    Inner()->selectAll();
    QTest::keyClicks(Inner(), "42");
    QTest::keyClick(Inner(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(edit->Value(), 42);
    edit->Properties().CurrencyAssignedValues().Assign(&readOnly.CurrencyAssignedValues());
    QTest::keyClicks(Inner(), "5");
    EXPECT_EQ(Inner()->text(), QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(edit->Value(), 42);
}

// A null text, typed as it is, stores Null, also one that reads as an amount; an amount that
// differs from it in writing stays the amount, in either locale.
TEST_F(CurrencyEditTest, TypingTheNullTextStoresNullEvenWhenItReadsAsAnAmount)
{
    const struct {
        bool comma;
        const char* nullText;
        const char* typed;
        bool null;
    } cases[] = {
        {false, "0", "0", true},       {false, "0", "0.0", false},      {false, "1.5", "1.5", true},
        {true, "0,00", "0,00", true},  {true, "0,00", "0", false},
        {false, "-", "-", true},  // a null text that is no amount
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nullText) + " / " + c.typed);
        texteditorstest::LocaleFormats inForce(c.comma ? CurrencyComma() : CurrencyDot());
        edit->Properties().SetNullString(QString::fromLatin1(c.nullText));
        edit->SetEditValue(Variant(7.0));
        Focus(Inner());
        Inner()->selectAll();
        QTest::keyClicks(Inner(), QString::fromLatin1(c.typed));
        Focus(next);
        EXPECT_EQ(edit->EditValue().IsNull(), c.null);
        if (!c.null) {
            EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), QString::fromLatin1(c.typed).replace(',', '.').toDouble());
        }
    }
}

// Unfocused the amount shows in the locale's currency format; focused in edit form.
TEST_F(CurrencyEditTest, DisplayFollowsTheLocalesCurrencyFormat)
{
    edit->SetEditValue(Variant(1234.5));
    EXPECT_EQ(edit->Text(), "$1,234.50");
    Focus(Inner());
    EXPECT_EQ(edit->Text(), "1234.5");
    edit->Properties().SetUseThousandSeparator(true);
    Focus(next);
    Focus(Inner());
    EXPECT_EQ(edit->Text(), "1,234.5");
    Focus(next);
    {
        texteditorstest::LocaleFormats comma(CurrencyComma());
        edit->Properties().SetUseThousandSeparator(false);
        EXPECT_EQ(edit->Text(), "R$ 1.234,50");
    }
}

// An amount the program gives the editor is shown whole, in either form, and kept on leaving,
// however long the text may be typed: cut to the length it would be another amount. Typing still
// keeps to the length.
TEST_F(CurrencyEditTest, AProgramsAmountLongerThanTheLengthIsShownWholeAndKept)
{
    edit->Properties().SetMaxLength(4);
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "set while focused" : "set");
        Focus(focused ? static_cast<QWidget*>(Inner()) : next);
        edit->SetValue(1234.5);
        EXPECT_EQ(Inner()->text(), focused ? "1234.5" : "$1,234.50");
        Focus(Inner());
        EXPECT_EQ(Inner()->text(), "1234.5");
        QTest::keyClick(Inner(), Qt::Key_End);
        QTest::keyClicks(Inner(), "5");
        EXPECT_EQ(Inner()->text(), "1234.5") << "no room at the end";
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
        EXPECT_EQ(Inner()->text(), "$1,234.50");
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Inner(), "98765");
        EXPECT_EQ(Inner()->text(), "9876");
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->Value(), 9876);
    }
}

TEST_F(CurrencyEditTest, ValueWrittenOutsideTheBoundsIsClamped)
{
    edit->Properties().SetMinValue(10);
    edit->Properties().SetMaxValue(100);
    edit->SetValue(3);
    EXPECT_EQ(edit->Value(), 10.0);
    edit->SetValue(500);
    EXPECT_EQ(edit->Value(), 100.0);
    edit->SetValue(42.25);
    EXPECT_EQ(edit->Value(), 42.25);
}

// A maximum set alone holds the amount down and leaves it free below.
TEST_F(CurrencyEditTest, AMaximumAloneClampsOnlyFromAbove)
{
    edit->Properties().SetMaxValue(100);
    edit->SetValue(500);
    EXPECT_EQ(edit->Value(), 100.0);
    edit->SetValue(-5);
    EXPECT_EQ(edit->Value(), -5.0);
}

}  // namespace

// Passing through the editor shows the amount to at most the decimals that may be typed, but keeps
// and reads the stored amount unless the user changes it.
TEST_F(CurrencyEditTest, PassingThroughKeepsTheStoredAmountsDecimals)
{
    edit->SetEditValue(Variant(1.23456));
    Focus(Inner());
    EXPECT_EQ(Inner()->text(), QStringLiteral("1.23"));
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_DOUBLE_EQ(edit->Value(), 1.23456);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Value(), 1.23456);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 1.23456);

    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_End);
    QTest::keyClick(Inner(), Qt::Key_Backspace);
    QTest::keyClicks(Inner(), "4");
    EXPECT_DOUBLE_EQ(edit->Value(), 1.24) << "a typed change reads as typed";
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), 1.24);
}

// What the focused editor would store is the amount it holds, not a reading of its shown text: the
// program's amount shows with fewer decimals, and an amount Enter stored stays typed in the old
// locale's form when the locale changes.
TEST_F(CurrencyEditTest, TheFocusedEditorWouldStoreTheAmountItHolds)
{
    struct Road {
        const char* name;
        std::function<void()> drive;
        double amount;
    };
    std::unique_ptr<texteditorstest::LocaleFormats> changed;
    const std::vector<Road> roads = {
        {"Value set while focused", [&] { edit->SetValue(1.23456); }, 1.23456},
        {"EditValue set while focused", [&] { edit->SetEditValue(Variant(1.23456)); }, 1.23456},
        {"Enter, then the locale changes",
         [&] {
             QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(Inner(), "1.5");
             QTest::keyClick(Inner(), Qt::Key_Return);
             changed = std::make_unique<texteditorstest::LocaleFormats>(CurrencyComma());
         },
         1.5},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        edit->SetEditValue(Variant(5.0));
        Focus(Inner());
        road.drive();
        ASSERT_TRUE(Inner()->hasFocus());
        EXPECT_DOUBLE_EQ(edit->EffectiveEditValue().ToDouble(), road.amount) << "the value it would store now";
        EXPECT_DOUBLE_EQ(edit->Value(), road.amount);
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), road.amount);
        changed.reset();
    }
}

// An amount typed in one locale survives its form being stored and read back, in that locale or
// another: what is read is the amount, shown in the reading locale's currency format.
TEST_F(CurrencyEditTest, AnAmountSurvivesItsFormStoredAndReadInAnyLocale)
{
    const std::vector<const char*> locales = {"de_DE", "en_US", "en_GB"};
    for (const char* writing : locales) {
        texteditorstest::LocaleFormats written(TFormatSettings::FromLocale(QLocale(QString::fromLatin1(writing))));
        edit->SetEditValue(Variant::Null());
        Focus(Inner());
        QTest::keyClicks(Inner(), "1234,5");  // ',' types the decimal separator wherever
        Focus(next);
        ASSERT_DOUBLE_EQ(edit->Value(), 1234.5) << writing;
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(*edit);
        for (const char* reading : locales) {
            SCOPED_TRACE(std::string(writing) + " read in " + reading);
            texteditorstest::LocaleFormats readIn(TFormatSettings::FromLocale(QLocale(QString::fromLatin1(reading))));
            const std::unique_ptr<TcxCurrencyEdit> read(platform::CreateHeld<TcxCurrencyEdit>(form.get()));
            stream.SetPosition(0);
            platform::TReader(stream).ReadComponent(*read);
            EXPECT_DOUBLE_EQ(read->Value(), 1234.5);
            EXPECT_EQ(read->Text(), QString::fromStdString(platform::FormatFloat(
                                        FormatControllerInstance().CurrencyDisplayFormat().toStdString(), 1234.5)));
        }
    }
    // No amount reads back as none.
    edit->SetEditValue(Variant::Null());
    platform::TMemoryStream stream;
    platform::TWriter(stream).WriteComponent(*edit);
    const std::unique_ptr<TcxCurrencyEdit> read(platform::CreateHeld<TcxCurrencyEdit>(form.get()));
    stream.SetPosition(0);
    platform::TReader(stream).ReadComponent(*read);
    EXPECT_TRUE(read->EditValue().IsNull());
}
