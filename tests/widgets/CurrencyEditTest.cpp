/*
 * Tests the currency edit under fixed number formats set for each test: how values show through a
 * display format, how focus swaps the formatted text for the bare number and back, and which typed
 * or pasted input reaches the box. Events are sent straight to the widget, so no window is shown
 * or focused. The parameterised suites each print their case name and use it as the test name.
 */
#include "widgets/ZimCurrencyEdit.h"

#include "platform/SysUtils.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <ostream>

using platform::ScopedFormatSettings;
using platform::TFormatSettings;
using widgets::TZimCurrencyEdit;

namespace {

// Sends the event directly, so the edit handles entering or leaving the way it would with real
// focus, without any window being shown.
void Focus(TZimCurrencyEdit& edit, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &event);
}

void Type(TZimCurrencyEdit& edit, const QString& text)
{
    for (QChar c : text) {
        // A key code of 0 with only the text set, so the edit sees a typed character and not a
        // named key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
    }
}

// Selects everything, then deletes it with one Delete key.
void Erase(TZimCurrencyEdit& edit)
{
    edit.selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
}

struct FormatCase {
    const char* name;
    bool comma;
    const char* format;
    double value;
    const char* shown;
};
// Lets GoogleTest print the case by its name instead of as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class CurrencyEditFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CurrencyEditFormat, ShowsTheValueThroughTheDisplayFormat)
{
    const FormatCase& c = GetParam();
    // The format settings hold only for this case and are put back when it ends.
    ScopedFormatSettings locale(c.comma ? TFormatSettings::Comma() : TFormatSettings::Dot());
    TZimCurrencyEdit edit;
    edit.SetDisplayFormat(c.format);
    edit.SetValue(c.value);
    EXPECT_EQ(edit.text().toStdString(), c.shown);
}

// 2.345 with the comma locale is expected to show as "2,35". A format of "0" shows 8080 with no
// thousands separator, and an empty format shows the bare number with the locale's comma.
INSTANTIATE_TEST_SUITE_P(Cases, CurrencyEditFormat,
    ::testing::Values(FormatCase{"CommaThousands", true, ",0.00", 1234567.891, "1.234.567,89"},
                      FormatCase{"DotThousands", false, ",0.00", 1234567.891, "1,234,567.89"},
                      FormatCase{"CommaHalfUp", true, ",0.00", 2.345, "2,35"},
                      FormatCase{"DotNegative", false, ",0.00", -1234.5, "-1,234.50"},
                      FormatCase{"CommaZero", true, ",0.00", 0, "0,00"},
                      FormatCase{"PortNumber", true, "0", 8080, "8080"},
                      FormatCase{"EmptyFormatIsBareNumber", true, "", 1234.5, "1234,5"}),
    [](const auto& info) { return std::string(info.param.name); });

class CurrencyEdit : public ::testing::Test {
protected:
    // Every fixture test runs with the comma locale, so "1.234,50" has a dot for thousands and a
    // comma for decimals.
    ScopedFormatSettings locale{TFormatSettings::Comma()};
    TZimCurrencyEdit edit;
};

TEST_F(CurrencyEdit, StartsAtZeroWithTwoDecimals)
{
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(edit.DisplayFormat(), ",0.00");
    EXPECT_EQ(edit.DecimalPlaces(), 2);
    EXPECT_EQ(edit.text(), "0,00");
}

TEST_F(CurrencyEdit, FocusShowsTheBareNumberAndLeavingFormatsIt)
{
    edit.SetValue(1234.5);
    Focus(edit, true);
    // Focus shows the value without thousands separators or padding, and leaving pads it back to
    // two decimals.
    EXPECT_EQ(edit.text(), "1234,5");
    Focus(edit, false);
    EXPECT_EQ(edit.text(), "1.234,50");
}

TEST_F(CurrencyEdit, TypedNumberBecomesTheValue)
{
    Focus(edit, true);
    Erase(edit);
    Type(edit, "-12.5");  // the dot key types the locale's comma
    EXPECT_EQ(edit.text(), "-12,5");
    EXPECT_DOUBLE_EQ(edit.Value(), -12.5);
    Focus(edit, false);
    EXPECT_EQ(edit.text(), "-12,50");
}

struct BadInputCase {
    const char* name;
    const char* typed;
    const char* kept;  // what stays in the box
};
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

// Each case types its characters one at a time; kept is what the edit let through. In "1,2,3" the
// second comma is refused, giving "1,23". In "1,234" the third decimal is refused.
class CurrencyEditBadInput : public ::testing::TestWithParam<BadInputCase> {
protected:
    ScopedFormatSettings locale{TFormatSettings::Comma()};
    TZimCurrencyEdit edit;
};

TEST_P(CurrencyEditBadInput, RejectsWhatIsNoNumber)
{
    Focus(edit, true);
    Erase(edit);
    Type(edit, GetParam().typed);
    EXPECT_EQ(edit.text().toStdString(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrencyEditBadInput,
    ::testing::Values(BadInputCase{"Letters", "1a2b", "12"},
                      BadInputCase{"SecondSeparator", "1,2,3", "1,23"},
                      BadInputCase{"TooManyDecimals", "1,234", "1,23"},
                      BadInputCase{"MinusInside", "12-3", "123"},
                      BadInputCase{"Blank", "1 2", "12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyEdit, PastedTextThatIsNoNumberIsRefused)
{
    edit.SetValue(7);
    Focus(edit, true);
    edit.selectAll();
    // The pasted text is refused as a whole, not filtered, so the box keeps the focused "7" and
    // the value is unchanged.
    edit.insert("1.234,00");  // a formatted text, not a bare number
    EXPECT_EQ(edit.text(), "7");
    EXPECT_EQ(edit.Value(), 7);
}

TEST_F(CurrencyEdit, UnfinishedNumberKeepsTheLastValidValue)
{
    edit.SetValue(42);
    Focus(edit, true);
    Erase(edit);
    // The value follows the box while typing: 5 after typing "5", then 0 again once erased, and a
    // lone "-" keeps that 0.
    EXPECT_EQ(edit.Value(), 0);  // an empty box is zero
    Type(edit, "5");
    Erase(edit);
    Type(edit, "-");
    EXPECT_EQ(edit.Value(), 0);
    Focus(edit, false);
    EXPECT_EQ(edit.text(), "0,00");
}

TEST_F(CurrencyEdit, NoDecimalPlacesRefusesTheSeparator)
{
    // With no decimal places the comma is refused like the letter, so "80,8a0" leaves "8080".
    edit.SetDecimalPlaces(0);
    edit.SetDisplayFormat("0");
    Focus(edit, true);
    Erase(edit);
    Type(edit, "80,8a0");
    EXPECT_EQ(edit.text(), "8080");
    Focus(edit, false);
    EXPECT_EQ(edit.Value(), 8080);
    EXPECT_EQ(edit.text(), "8080");
}

TEST_F(CurrencyEdit, DisabledBoxStillShowsItsValue)
{
    edit.SetValue(3.5);
    // Disabling neither clears nor reformats what the box shows.
    edit.SetEnabled(false);
    EXPECT_FALSE(edit.Enabled());
    EXPECT_EQ(edit.text(), "3,50");
}

}  // namespace
