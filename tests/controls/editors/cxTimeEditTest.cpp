#include "TextEditorsTestSupport.h"
#include "WheelTurn.h"

#include "controls/data/cxFormats.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/editors/cxTimeEdit.h"

#include "platform/ComponentStreams.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLocale>
#include <QGuiApplication>

#include <functional>
#include <utility>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// British formats with upper-case designators, whatever the machine's locale says.
TFormatSettings TimeEditLocale()
{
    TFormatSettings settings = TFormatSettings::Dot();
    settings.TimeSeparator = ':';
    settings.TimeAMString = QStringLiteral("AM");
    settings.TimePMString = QStringLiteral("PM");
    return settings;
}

TDateTime At(int hours, int minutes, int seconds) { return EncodeTime(hours, minutes, seconds, 0); }

// A text with a caret, as a character check sees its editor.
class FakePartText final : public IcxTimePartText {
public:
    explicit FakePartText(QString text) : text(std::move(text)) {}
    QString Text() const override { return text; }
    void ReplaceTextAt(const QString& part, int position, int count) override
    {
        text.replace(position - 1, count, part);
    }
    void MoveCaretTo(int index) override { caret = index; }

    QString text;
    int caret = -1;
};

// What the user ends up with: the check's answer, the character the mask then writes (where the
// caret stands), and the text.
struct CheckResult {
    bool accepted;
    QString text;
};

CheckResult TypeChar(const QString& shown, QChar ch, int position, TcxTimeEditTimeFormat format, bool use24Hour,
                     TcxTimeDesignatorStyle designators = TcxTimeDesignatorStyle::Locale)
{
    FakePartText edit(shown);
    QChar typed = ch;
    TcxTimePartInfo part = TimePartAt(format, use24Hour, position);
    part.DesignatorStyle = designators;
    const bool accepted = AcceptsTimePartChar(edit, typed, position, part);
    if (accepted && !typed.isNull()) edit.text[(edit.caret >= 0 ? edit.caret : position - 1)] = typed;
    return {accepted, edit.text};
}

TEST(TimeEditParts, PartUnderEachPosition)
{
    struct Case {
        TcxTimeEditTimeFormat format;
        bool use24Hour;
        int position;
        int kind;
        int start;
    };
    const std::vector<Case> cases = {
        {TcxTimeEditTimeFormat::tfHourMinSec, true, 1, 0, 1},  {TcxTimeEditTimeFormat::tfHourMinSec, true, 3, 1, 4},
        {TcxTimeEditTimeFormat::tfHourMinSec, true, 5, 1, 4},  {TcxTimeEditTimeFormat::tfHourMinSec, true, 6, 2, 7},
        {TcxTimeEditTimeFormat::tfHourMinSec, true, 9, 2, 7},  {TcxTimeEditTimeFormat::tfHourMinSec, false, 9, 3, 10},
        {TcxTimeEditTimeFormat::tfHourMin, true, 6, 1, 4},     {TcxTimeEditTimeFormat::tfHourMin, false, 7, 3, 7},
        {TcxTimeEditTimeFormat::tfHour, true, 3, 0, 1},        {TcxTimeEditTimeFormat::tfHour, false, 4, 3, 4},
    };
    for (const Case& c : cases) {
        const TcxTimePartInfo part = TimePartAt(c.format, c.use24Hour, c.position);
        EXPECT_EQ(part.Kind, c.kind) << int(c.format) << c.use24Hour << " at " << c.position;
        EXPECT_EQ(part.Start, c.start) << int(c.format) << c.use24Hour << " at " << c.position;
    }
}

TEST(TimeEditParts, DigitsAreCorrectedPerPart)
{
    const ScopedFormatSettings locale(TimeEditLocale());
    const auto hms = TcxTimeEditTimeFormat::tfHourMinSec;
    struct Case {
        const char* name;
        const char* shown;
        char ch;
        int position;
        bool use24Hour;
        bool accepted;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"in range", "10:00:00", '2', 2, true, true, "12:00:00"},
        {"7 on the first hour digit", "00:00:00", '7', 1, true, true, "07:00:00"},
        {"2 over 59 on the first hour digit", "59:00:00", '2', 1, true, true, "20:00:00"},
        {"2 over 19", "19:00:00", '2', 1, true, true, "20:00:00"},
        {"0 in range", "30:00:00", '0', 1, true, true, "00:00:00"},
        {"5 after 3 in the hours", "03:00:00", '5', 2, true, true, "05:00:00"},
        {"0 after 3 in the hours is out of range", "30:00:00", '0', 2, true, false, "30:00:00"},
        {"5 after 3 in the hours writes 05", "30:00:00", '5', 2, true, true, "05:00:00"},
        {"3 after 2 in the hours is the last hour", "20:00:00", '3', 2, true, true, "23:00:00"},
        {"4 after 2 in the hours writes 04", "20:00:00", '4', 2, true, true, "04:00:00"},
        {"8 after 6 in the minutes writes 08", "00:60:00", '8', 5, true, true, "00:08:00"},
        {"a digit on a separator", "10:00:00", '5', 3, true, false, "10:00:00"},
        {"6 on the first minute digit", "00:00:00", '6', 4, true, true, "00:06:00"},
        {"second digits of seconds", "00:00:59", '3', 8, true, true, "00:00:53"},
        {"0 over 10 in the 12-hour form", "10:00:00 AM", '0', 1, false, true, "01:00:00 AM"},
        {"2 on hours 1-12", "00:00:00 AM", '2', 1, false, true, "02:00:00 AM"},
        {"12 is an hour of the 12-hour form", "10:00:00 AM", '2', 2, false, true, "12:00:00 AM"},
        {"1 on hours 1-12 is followed by 0", "50:00:00 AM", '1', 1, false, true, "10:00:00 AM"},
        {"a letter in the hours", "10:00:00", 'x', 1, true, false, "10:00:00"},
        {"p chooses PM", "11:00:00 AM", 'p', 10, false, true, "11:00:00 PM"},
        {"a chooses AM", "11:00:00 PM", 'A', 10, false, true, "11:00:00 AM"},
        {"x is no designator", "11:00:00 AM", 'x', 10, false, false, "11:00:00 AM"},
        {"second letter as shown", "11:00:00 PM", 'm', 11, false, true, "11:00:00 PM"},
        {"second letter differs", "11:00:00 PM", 'x', 11, false, false, "11:00:00 PM"},
    };
    for (const Case& c : cases) {
        const CheckResult r = TypeChar(QString::fromLatin1(c.shown), QChar(c.ch), c.position, hms, c.use24Hour);
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.name;
    }
}

// The designator is chosen by the first letter where AM and PM differ: the fixed A/P and AM/PM
// styles whatever the locale says, and the locale's own words, which may share their first letters.
TEST(TimeEditParts, DesignatorsPerStyleAndLocale)
{
    const auto hms = TcxTimeEditTimeFormat::tfHourMinSec;
    using Style = TcxTimeDesignatorStyle;
    struct Case {
        const char* name;
        Style style;
        QString am, pm, shown;
        QChar ch;
        int position;
        bool accepted;
        QString text;
    };
    const QString morning = QStringLiteral("\uC624\uC804"), afternoon = QStringLiteral("\uC624\uD6C4");
    const std::vector<Case> cases = {
        {"A/P style: p", Style::AP, "vorm.", "nachm.", "11:00:00 A", 'p', 10, true, "11:00:00 P"},
        {"A/P style: a", Style::AP, "vorm.", "nachm.", "11:00:00 P", 'a', 10, true, "11:00:00 A"},
        {"A/P style: the locale's letter", Style::AP, "vorm.", "nachm.", "11:00:00 A", 'n', 10, false, "11:00:00 A"},
        {"AM/PM style: p", Style::AMPM, "vorm.", "nachm.", "11:00:00 AM", 'p', 10, true, "11:00:00 PM"},
        {"AM/PM style: m as shown", Style::AMPM, "vorm.", "nachm.", "11:00:00 AM", 'm', 11, true, "11:00:00 AM"},
        {"shared first letter taken", Style::Locale, morning, afternoon, "11:00:00 " + morning, morning[0], 10, true,
         "11:00:00 " + morning},
        {"other first letter refused", Style::Locale, morning, afternoon, "11:00:00 " + morning, afternoon[1], 10,
         false, "11:00:00 " + morning},
        {"second letter chooses", Style::Locale, morning, afternoon, "11:00:00 " + morning, afternoon[1], 11, true,
         "11:00:00 " + afternoon},
        {"a shared letter is written as the morning's", Style::Locale, "am", "AP", "11:00:00 am", 'A', 10, true,
         "11:00:00 am"},
        // One word the other's start: the letter after it chooses the longer one.
        {"the longer afternoon by its extra letter", Style::Locale, "a", "ap", "11:00:00 a", 'p', 11, true,
         "11:00:00 ap"},
        {"the longer morning by its extra letter", Style::Locale, "ap", "a", "11:00:00 a", 'P', 11, true,
         "11:00:00 ap"},
        {"a letter past the shorter word chooses nothing", Style::Locale, "a", "ap", "11:00:00 a", 'x', 11, false,
         "11:00:00 a"},
        {"a letter past the text", Style::Locale, "a", "ap", "11:00:00 a", 'p', 12, false, "11:00:00 a"},
        {"the same word twice chooses nothing", Style::Locale, "x", "x", "11:00:00 x", 'x', 10, false, "11:00:00 x"},
    };
    for (const Case& c : cases) {
        TFormatSettings settings = TimeEditLocale();
        settings.TimeAMString = c.am;
        settings.TimePMString = c.pm;
        const ScopedFormatSettings locale(settings);
        const CheckResult r = TypeChar(c.shown, c.ch, c.position, hms, false, c.style);
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
}

class TimeEditTest : public texteditorstest::EditorOnFormTest<TcxTimeEdit> {
protected:
    ScopedFormatSettings locale{TimeEditLocale()};
    QString Shown() const { return Inner()->text(); }
    // Focuses the editor with the caret block on a 0-based index.
    void CaretAt(int index)
    {
        Focus(Inner());
        edit->SelectRange(index, 1);
    }
    void TwelveHours() { edit->Properties().SetUse24HourFormat(false); }
};

TEST_F(TimeEditTest, EmptyEditorShowsMidnightWithZeroBlanks)
{
    edit->SetEditValue(Variant::Null());
    Focus(Inner());
    EXPECT_EQ(Shown(), QStringLiteral("00:00:00"));
    EXPECT_EQ(edit->Properties().EditMask(), QStringLiteral("00:00:00;1;0"));
    // Delete blanks a digit to 0; the designator of the 12-hour form stays.
    edit->SetTime(At(15, 45, 10));
    TwelveHours();
    CaretAt(1);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_EQ(Shown(), QStringLiteral("00:45:10 PM"));
    CaretAt(9);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_EQ(Shown(), QStringLiteral("00:45:10 PM"));
}

// In the 12-hour form, select all and Delete (the key or the context menu's) blanks every digit to
// 0 and leaves the designator and the literals as they are, in each time format and with
// designators of more letters and spaces of their own.
TEST_F(TimeEditTest, DeletingEverythingBlanksTheDigitsAndKeepsTheDesignator)
{
    using F = TcxTimeEditTimeFormat;
    struct Case {
        F format;
        QString am, pm;
        QString before, after;
    };
    const std::vector<Case> cases = {
        {F::tfHourMinSec, "AM", "PM", "09:05:09 PM", "00:00:00 PM"},
        {F::tfHourMin, "AM", "PM", "09:05 PM", "00:00 PM"},
        {F::tfHour, "AM", "PM", "09 PM", "00 PM"},
        {F::tfHourMinSec, "a.m.", "p.m.", "09:05:09 p.m.", "00:00:00 p.m."},
        {F::tfHourMin, "a. m.", "p. m.", "09:05 p. m.", "00:00 p. m."},
        {F::tfHour, "a. m.", "p. m.", "09 p. m.", "00 p. m."},
    };
    TwelveHours();
    for (const bool byMenu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(byMenu ? "by the menu" : "by the key");
            TFormatSettings settings = TimeEditLocale();
            settings.TimeAMString = c.am;
            settings.TimePMString = c.pm;
            const ScopedFormatSettings designators(settings);
            RebuildTimeEditMasks();
            edit->Properties().SetTimeFormat(c.format);
            edit->SetTime(At(21, 5, 9));
            Focus(Inner());
            ASSERT_EQ(Shown(), c.before);
            QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
            if (byMenu)
                edittest::ChooseContextMenuItem(Inner(), QStringLiteral("Delete"));
            else
                QTest::keyClick(Inner(), Qt::Key_Delete);
            EXPECT_EQ(Shown().toStdString(), c.after.toStdString()) << c.before.toStdString();
            Focus(next);
        }
    }
    RebuildTimeEditMasks();
}

// Deleting the whole text, by a key or the context menu, or the clear key, stores Null and shows
// an empty text: never midnight of the zero date. Typing afterwards stores the time typed.
TEST_F(TimeEditTest, ClearingStoresNull)
{
    edit->Properties().SetClearKey(ShortCut(VK_F1 + 1, TShiftState{}));
    const auto selectAll = [this] { QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier); };
    const std::vector<std::pair<const char*, std::function<void()>>> clearings = {
        {"Delete", [&] { selectAll(); QTest::keyClick(Inner(), Qt::Key_Delete); }},
        {"Backspace", [&] { selectAll(); QTest::keyClick(Inner(), Qt::Key_Backspace); }},
        {"clear key", [&] { QTest::keyClick(Inner(), Qt::Key_F2); }},
        {"menu Delete", [&] { selectAll(); edittest::ChooseContextMenuItem(Inner(), QStringLiteral("Delete")); }},
    };
    // Midnight shows the mask's own zeros: deleting it changes no character, and still clears.
    for (const auto& [road, clear] : clearings)
        for (const bool twelveHours : {false, true})
            for (const TDateTime time : {At(10, 30, 0), 0.0}) {
                SCOPED_TRACE(testing::Message() << road << (twelveHours ? " 12h " : " 24h ") << time);
                edit->Properties().SetUse24HourFormat(!twelveHours);
                edit->SetTime(time);
                Focus(Inner());
                clear();
                Focus(next);
                EXPECT_TRUE(edit->EditValue().IsNull()) << edit->EditValue().ToString().toStdString();
                EXPECT_EQ(Shown(), QString());
            }
    edit->Properties().SetUse24HourFormat(true);
    // A cleared editor typed into again holds the time typed, midnight among them.
    for (const char* typed : {"083000", "000000"}) {
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Inner(), Qt::Key_Delete);
        QTest::keyClick(Inner(), Qt::Key_Home);
        QTest::keyClicks(Inner(), typed);
        Focus(next);
        ASSERT_FALSE(edit->EditValue().IsNull()) << typed;
        EXPECT_EQ(edit->EditValue().VarType(), varDate) << "a time is stored as a date-time: " << typed;
        EXPECT_DOUBLE_EQ(edit->Time(), std::string(typed) == "083000" ? At(8, 30, 0) : 0.0) << typed;
    }
    // A time pasted into a cleared editor is stored.
    QGuiApplication::clipboard()->setText(QStringLiteral("11:45:00"));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    Focus(next);
    ASSERT_FALSE(edit->EditValue().IsNull());
    EXPECT_DOUBLE_EQ(edit->Time(), At(11, 45, 0));
    // So is a time dragged from elsewhere and dropped onto a cleared editor.
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    edittest::DropText(Inner(), QStringLiteral("09:15:00"), QPoint(2, Inner()->height() / 2));
    const QString dropped = Shown();
    Focus(next);
    ASSERT_FALSE(edit->EditValue().IsNull()) << dropped.toStdString();
    EXPECT_DOUBLE_EQ(edit->Time(), At(9, 15, 0)) << dropped.toStdString();
    // So is one composed by an input method.
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    QTest::keyClick(Inner(), Qt::Key_Home);
    {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("07"));
        QApplication::sendEvent(Inner(), &commit);
    }
    const QString composed = Shown();
    Focus(next);
    ASSERT_FALSE(edit->EditValue().IsNull()) << composed.toStdString();
    EXPECT_DOUBLE_EQ(edit->Time(), At(7, 0, 0)) << composed.toStdString();
    // A step that cannot go (down from the mask's midnight, not circular) leaves it cleared.
    edit->Properties().SetCircular(false);
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_Down);
    const QString refused = Shown();
    Focus(next);
    EXPECT_TRUE(edit->EditValue().IsNull()) << refused.toStdString();
    // A step key after clearing gives a time again, and that time is stored.
    edit->SetTime(At(10, 30, 0));
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    QTest::keyClick(Inner(), Qt::Key_Home);
    QTest::keyClick(Inner(), Qt::Key_Up);
    const QString stepped = Shown();
    Focus(next);
    ASSERT_FALSE(edit->EditValue().IsNull()) << stepped.toStdString();
    // Cutting the whole text, by either key or the context menu, is no clearing: the time goes to
    // the clipboard and the mask's zeros stay, midnight of the held day.
    const std::vector<std::pair<const char*, std::function<void()>>> cuts = {
        {"Shift+Delete", [this] { QTest::keyClick(Inner(), Qt::Key_Delete, Qt::ShiftModifier); }},
        {"Ctrl+X", [this] { QTest::keyClick(Inner(), Qt::Key_X, Qt::ControlModifier); }},
        {"menu Cut", [this] { edittest::ChooseContextMenuItem(Inner(), QStringLiteral("Cut")); }},
    };
    const TDateTime day = EncodeDate(2024, 3, 9);
    for (const auto& [road, cut] : cuts) {
        SCOPED_TRACE(road);
        QGuiApplication::clipboard()->clear();
        edit->SetEditValue(Variant::FromDateTime(day + At(6, 0, 0)));
        Focus(Inner());
        selectAll();
        cut();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("06:00:00"));
        Focus(next);
        ASSERT_FALSE(edit->EditValue().IsNull());
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day);
    }
}

// A host may take the mask off a time editor; an input method's text then goes in as it is, not
// key by key, and a time composed into the cleared editor is stored all the same.
TEST_F(TimeEditTest, ATimeComposedIntoAClearedEditorWithoutAMaskIsStored)
{
    const std::vector<std::pair<const char*, std::function<void()>>> unmaskings = {
        {"mask removed", [this] { edit->Properties().SetEditMask(QString()); }},
        {"regular expression kind", [this] { edit->Properties().SetMaskKind(TcxEditMaskKind::emkRegExpr); }},
    };
    for (const auto& [road, unmask] : unmaskings) {
        SCOPED_TRACE(road);
        edit->SetTime(At(10, 30, 0));
        unmask();
        ASSERT_FALSE(edit->Properties().HasMask());
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Inner(), Qt::Key_Delete);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("07:15:00"));
        QApplication::sendEvent(Inner(), &commit);
        EXPECT_EQ(Shown(), QStringLiteral("07:15:00"));
        Focus(next);
        EXPECT_FALSE(edit->EditValue().IsNull());
        EXPECT_DOUBLE_EQ(edit->Time(), At(7, 15, 0));
        edit->Properties().SetMaskKind(TcxEditMaskKind::emkStandard);
        edit->Properties().UpdateEditMask();
    }
}

// A read-only editor is not cleared by deleting its whole text.
TEST_F(TimeEditTest, DeletingTheWholeTextOfAReadOnlyEditorKeepsTheTime)
{
    edit->SetTime(At(10, 30, 0));
    edit->Properties().SetReadOnly(true);
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_EQ(Shown(), QStringLiteral("10:30:00"));
    EXPECT_DOUBLE_EQ(edit->Time(), At(10, 30, 0));
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    // Nor is it stepped, by the keys or by the wheel.
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("10:30:00"));
    Focus(next);
    testsupport::TurnWheel(edit, 120, QPointF(20, 10));
    EXPECT_DOUBLE_EQ(edit->Time(), At(10, 30, 0));
    EXPECT_FALSE(edit->EditValue().IsNull());
}

// The wheel over an editor without the focus steps its hours, on the held day; a stored text that
// is no time is left as it is.
TEST_F(TimeEditTest, TheWheelOverAnUnfocusedEditorStepsItsHours)
{
    const TDateTime day = EncodeDate(2024, 3, 9);
    edit->SetEditValue(Variant::FromDateTime(day + At(10, 30, 0)));
    testsupport::TurnWheel(edit, 120, QPointF(20, 10));
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(11, 30, 0));
    EXPECT_EQ(Shown(), QStringLiteral("11:30:00"));
    testsupport::TurnWheel(edit, -120, QPointF(20, 10));
    testsupport::TurnWheel(edit, -120, QPointF(20, 10));
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(9, 30, 0));
    edit->SetEditValue(Variant(QStringLiteral("soon")));
    testsupport::TurnWheel(edit, 120, QPointF(20, 10));
    EXPECT_EQ(edit->EditValue(), Variant(QStringLiteral("soon")));
}

// In a host's cell too: deleting the whole text is a change to post, also where midnight's zeros
// stay on show.
TEST_F(TimeEditTest, ClearingInACellIsAChangeToPost)
{
    for (const TDateTime time : {At(10, 30, 0), 0.0}) {
        SCOPED_TRACE(time);
        auto cell = Create<TcxTimeEdit>(form.get(), true);
        cell->SetBounds(10, 50, 120, 21);
        cell->SetEditValue(Variant::FromDateTime(EncodeDate(2024, 3, 9) + time));
        cell->Show();
        QLineEdit* line = cell->InnerLineEdit()->LineEdit();
        Focus(line);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        EXPECT_TRUE(cell->ModifiedAfterEnter());
    }
}

TEST_F(TimeEditTest, TypedDigitsAreCorrectedAndStoredOnTheSavedDate)
{
    const TDateTime day = EncodeDate(2024, 3, 9);
    edit->SetEditValue(Variant::FromDateTime(day + At(1, 2, 3)));
    CaretAt(0);
    QTest::keyClicks(Inner(), QStringLiteral("7355"));
    EXPECT_EQ(Shown(), QStringLiteral("07:35:53"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(7, 35, 53));
    EXPECT_NEAR(edit->Time(), At(7, 35, 53), 1e-9);  // the fraction of a large date-time

    // A Null stored in between forgets the date: a time typed then has none.
    edit->SetEditValue(Variant::Null());
    CaretAt(0);
    QTest::keyClicks(Inner(), QStringLiteral("0735"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), At(7, 35, 0));
    edit->SetEditValue(Variant::FromDateTime(day + At(7, 35, 53)));

    // The 12-hour form: p on the designator chooses PM and moves past it.
    TwelveHours();
    CaretAt(9);
    QTest::keyClicks(Inner(), QStringLiteral("p"));
    EXPECT_EQ(Shown(), QStringLiteral("07:35:53 PM"));
    EXPECT_EQ(edit->SelStart(), 11);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(19, 35, 53));
}

// In the 24-hour form a 2 typed on the hour takes 0 to 3 after it; any other digit starts the hour
// again, so Enter stores the hour shown and never meets a 24 it cannot read.
TEST_F(TimeEditTest, TypedHoursPastTheLastHourOfTheDayStartTheHourAgain)
{
    const TDateTime day = EncodeDate(2024, 3, 9);
    for (const QChar digit : QStringLiteral("0123456789")) {
        const int second = digit.digitValue();
        const int hour = second <= 3 ? 20 + second : second;
        SCOPED_TRACE(testing::Message() << "2 then " << second);
        edit->SetEditValue(Variant::FromDateTime(day + At(10, 30, 0)));
        CaretAt(0);
        QTest::keyClicks(Inner(), QStringLiteral("2") + digit);
        EXPECT_EQ(Shown().toStdString(), QStringLiteral("%1:30:00").arg(hour, 2, 10, QLatin1Char('0')).toStdString());
        QTest::keyClick(Inner(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(hour, 30, 0));
        Focus(next);
    }
}

// Up and Down step the part under the caret; the caret ends on the part's last digit.
TEST_F(TimeEditTest, StepKeysStepThePartUnderTheCaret)
{
    struct Case {
        const char* name;
        int caret;
        Qt::Key key;
        bool circular;
        const char* text;
        double start = At(10, 59, 30);
    };
    const std::vector<Case> cases = {
        {"hours up", 0, Qt::Key_Up, false, "11:59:30"},
        {"hours down", 1, Qt::Key_Down, false, "09:59:30"},
        {"minutes up", 3, Qt::Key_Up, false, "11:00:30"},
        {"minutes page up", 4, Qt::Key_PageUp, false, "11:09:30"},
        {"seconds down", 7, Qt::Key_Down, false, "10:59:29"},
        {"seconds page down", 6, Qt::Key_PageDown, false, "10:59:20"},
        // Before a separator the caret stands on the part after it.
        {"up before the first separator", 2, Qt::Key_Up, false, "11:00:30"},
        {"down before the second separator", 5, Qt::Key_Down, false, "10:59:29"},
        // A time whose fraction of the day falls a hair short of its seconds steps from them whole.
        {"minutes up from 00:01:28", 3, Qt::Key_Up, false, "00:02:28", At(0, 1, 28)},
        {"seconds up from 00:00:11", 7, Qt::Key_Up, false, "00:00:12", At(0, 0, 11)},
    };
    for (const Case& c : cases) {
        edit->Properties().SetCircular(c.circular);
        edit->SetTime(c.start);
        CaretAt(c.caret);
        QTest::keyClick(Inner(), c.key);
        EXPECT_EQ(Shown(), QString::fromLatin1(c.text)) << c.name;
        const int part = c.caret < 2 ? 1 : c.caret < 5 ? 4 : 7;
        EXPECT_EQ(edit->SelStart(), part) << c.name;
        Focus(next);
    }
}

// Every road to a step (the keys, the step buttons, the wheel over the focused editor, the
// program's own call) steps the part under the caret by the same amount in the same direction, in
// either clock; the shown afternoon stays an afternoon.
TEST_F(TimeEditTest, EveryStepRoadStepsThePartUnderTheCaret)
{
    enum class Road { Key, Button, Wheel, Program };
    const std::pair<Road, const char*> roads[] = {
        {Road::Key, "key"}, {Road::Button, "button"}, {Road::Wheel, "wheel"}, {Road::Program, "program"}};
    struct Case {
        bool twentyFourHours;
        int caret;
        int button;  // 0 down, 1 up, 2 fast down, 3 fast up
        const char* text;
    };
    // From 10:59:30, or 10:59:30 PM; ten hours on from 10 PM is past the day and refused.
    const std::vector<Case> cases = {
        {true, 0, 1, "11:59:30"},       {true, 0, 0, "09:59:30"},       {true, 0, 3, "20:59:30"},
        {true, 0, 2, "00:59:30"},       {true, 3, 1, "11:00:30"},       {true, 3, 0, "10:58:30"},
        {true, 3, 3, "11:09:30"},       {true, 3, 2, "10:49:30"},       {true, 6, 1, "10:59:31"},
        {true, 6, 0, "10:59:29"},       {true, 6, 3, "10:59:40"},       {true, 6, 2, "10:59:20"},
        {false, 0, 1, "11:59:30 PM"},   {false, 0, 0, "09:59:30 PM"},   {false, 0, 3, "10:59:30 PM"},
        {false, 0, 2, "12:59:30 PM"},   {false, 3, 1, "11:00:30 PM"},   {false, 3, 0, "10:58:30 PM"},
        {false, 3, 3, "11:09:30 PM"},   {false, 3, 2, "10:49:30 PM"},   {false, 7, 1, "10:59:31 PM"},
        {false, 7, 0, "10:59:29 PM"},   {false, 7, 3, "10:59:40 PM"},   {false, 7, 2, "10:59:20 PM"},
    };
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp};
    edit->Properties().SetShowFastButtons(true);
    for (const Case& c : cases) {
        edit->Properties().SetUse24HourFormat(c.twentyFourHours);
        for (const auto& [road, roadName] : roads) {
            if (road == Road::Wheel && c.button > 1) continue;  // the wheel takes the small step only
            const std::string name = std::string(roadName) + " " + std::to_string(c.button) + " at " +
                                     std::to_string(c.caret) + (c.twentyFourHours ? "" : " (12-hour)");
            Focus(next);
            edit->SetTime(c.twentyFourHours ? At(10, 59, 30) : At(22, 59, 30));
            CaretAt(c.caret);
            switch (road) {
            case Road::Key: QTest::keyClick(Inner(), keys[c.button]); break;
            case Road::Button: {
                edit->EnsureViewInfoReady();
                const TPoint centre = edittest::ButtonCentre(edit->EditViewInfo(), c.button);
                QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(centre.X, centre.Y));
                break;
            }
            case Road::Wheel: testsupport::TurnWheel(edit, c.button == 1 ? 120 : -120, QPointF(20, 10)); break;
            case Road::Program: edit->Spin(c.button); break;
            }
            EXPECT_EQ(Shown(), QString::fromLatin1(c.text)) << name;
        }
    }
}

TEST_F(TimeEditTest, StepsPastMidnightWrapOnlyWhenCircular)
{
    const TDateTime day = EncodeDate(2024, 3, 9);
    edit->SetEditValue(Variant::FromDateTime(day + At(23, 59, 30)));
    CaretAt(3);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("23:59:30"));
    Focus(next);
    // The last second of the day is as far as a step goes.
    edit->SetEditValue(Variant::FromDateTime(day + At(23, 59, 59)));
    CaretAt(6);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("23:59:59"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(23, 59, 59));
    edit->SetEditValue(Variant::FromDateTime(day + At(23, 59, 30)));

    edit->Properties().SetCircular(true);
    CaretAt(3);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("00:00:30"));
    QTest::keyClick(Inner(), Qt::Key_Down);
    EXPECT_EQ(Shown(), QStringLiteral("23:59:30"));
    QTest::keyClick(Inner(), Qt::Key_Up);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(0, 0, 30));  // the same saved date
}

TEST_F(TimeEditTest, SteppingTheDesignatorTogglesAmAndPm)
{
    TwelveHours();
    edit->SetTime(At(11, 0, 0));
    CaretAt(10);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("11:00:00 PM"));
    EXPECT_EQ(edit->SelStart(), 9);
    EXPECT_EQ(edit->SelLength(), 2);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("11:00:00 AM"));
    QTest::keyClick(Inner(), Qt::Key_Down);
    EXPECT_EQ(Shown(), QStringLiteral("11:00:00 PM"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Time(), At(23, 0, 0));

    // Noon turns to midnight of the same day.
    const TDateTime day = EncodeDate(2024, 3, 9);
    edit->SetEditValue(Variant::FromDateTime(day + At(12, 0, 0)));
    CaretAt(10);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("12:00:00 AM"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day);
}

// Designators of a single letter each: the letter typed on the designator chooses it.
TEST_F(TimeEditTest, ASingleLetterDesignatorIsChosenByItsLetter)
{
    TFormatSettings settings = TimeEditLocale();
    settings.TimeAMString = QStringLiteral("a");
    settings.TimePMString = QStringLiteral("p");
    const ScopedFormatSettings letters(settings);
    RebuildTimeEditMasks();
    TwelveHours();
    edit->SetTime(At(11, 0, 0));
    CaretAt(9);
    QTest::keyClicks(Inner(), QStringLiteral("p"));
    EXPECT_EQ(Shown(), QStringLiteral("11:00:00 p"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Time(), At(23, 0, 0));
    CaretAt(9);
    QTest::keyClicks(Inner(), QStringLiteral("A"));
    EXPECT_EQ(Shown(), QStringLiteral("11:00:00 a"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Time(), At(11, 0, 0));
}

// Designators of different lengths: the letter typed on the designator writes the whole word
// chosen, with nothing left of the word it replaces, and leaving the editor stores that time; a
// digit typed beside the shorter word keeps it readable too.
TEST_F(TimeEditTest, TypingADesignatorOfAnotherLengthReplacesTheWholeWord)
{
    struct Case {
        QString am, pm;
        int hour;
        char typed;  // a digit goes on the hours, a letter on the designator
        QString after;
        int storedHour;
    };
    const std::vector<Case> cases = {
        {"vorm.", "nachm.", 11, '1', "11:00:00 vorm.", 11},
        {"vorm.", "nachm.", 23, 'v', "11:00:00 vorm.", 11},
        {"vorm.", "nachm.", 11, 'n', "11:00:00 nachm.", 23},
        {"vorm.", "nachm.", 23, 'V', "11:00:00 vorm.", 11},
        {"AM", "PM", 23, 'a', "11:00:00 AM", 11},
        {"AM", "PM", 11, 'p', "11:00:00 PM", 23},
        {"am", "pm", 11, 'P', "11:00:00 pm", 23},
        {"vorm.", "nm.", 11, '1', "11:00:00 vorm.", 11},
        {"vorm.", "nm.", 23, 'v', "11:00:00 vorm.", 11},
        {"vorm.", "nm.", 11, 'n', "11:00:00 nm.", 23},
        {"a.m.", "pm", 23, 'A', "11:00:00 a.m.", 11},
        {"a.m.", "pm", 11, 'p', "11:00:00 pm", 23},
    };
    TwelveHours();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.am.toStdString() << "/" << c.pm.toStdString() << " " << c.hour << " "
                                        << c.typed);
        TFormatSettings settings = TimeEditLocale();
        settings.TimeAMString = c.am;
        settings.TimePMString = c.pm;
        const ScopedFormatSettings designators(settings);
        RebuildTimeEditMasks();
        edit->SetTime(At(c.hour, 0, 0));
        CaretAt(QChar(c.typed).isDigit() ? 0 : 9);
        QTest::keyClicks(Inner(), QString(QChar(c.typed)));
        EXPECT_EQ(Shown().toStdString(), c.after.toStdString());
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->Time(), At(c.storedHour, 0, 0));
    }
    RebuildTimeEditMasks();
}

// A morning word longer than the afternoon's, from a host's settings or a locale's own, has room in
// the mask whole: a morning time the program sets, one typed over and one pasted show the whole
// word, and leaving stores the morning's time, in each time format. A space of the morning word is
// literal only where the afternoon word has no letter, so an afternoon time typed over stays one.
TEST_F(TimeEditTest, ALongerMorningDesignatorIsShownTypedAndStoredWhole)
{
    using F = TcxTimeEditTimeFormat;
    struct Case {
        const char* name;
        TFormatSettings settings;
        QString designatorMask;
    };
    const auto designators = [](const char* am, const char* pm) {
        TFormatSettings settings = TimeEditLocale();
        settings.TimeAMString = QString::fromUtf8(am);
        settings.TimePMString = QString::fromUtf8(pm);
        return settings;
    };
    const std::vector<Case> cases = {
        {"vorm./nm.", designators("vorm.", "nm."), "ccccc"},
        {"a.m./pm", designators("a.m.", "pm"), "cccc"},
        {"a space past the afternoon word", designators("a. m.", "pm"), "cc cc"},
        {"a space over an afternoon letter", designators("a. m.", "p.m."), "ccccc"},
        {"lt_LT", TFormatSettings::FromLocale(QLocale(QStringLiteral("lt_LT"))), "ccccccccc"},
    };
    struct Format {
        F format;
        QString numericMask;
        int minutes, seconds;  // of 09:05:09, as far as the format shows and reads them
    };
    const std::vector<Format> formats = {
        {F::tfHourMinSec, "00:00:00", 5, 9},
        {F::tfHourMin, "00:00", 5, 0},
        {F::tfHour, "00", 0, 0},
    };
    TwelveHours();
    for (const Case& c : cases) {
        const ScopedFormatSettings settings(c.settings);
        RebuildTimeEditMasks();
        const QString am = FormatSettings().TimeAMString, pm = FormatSettings().TimePMString;
        ASSERT_GT(am.size(), pm.size()) << c.name;
        for (const Format& f : formats) {
            // The text of a time in the 12-hour form: hour 13 and on are the afternoon's.
            const auto textAt = [&](int hour) {
                return FormatTimeOfDay(At(hour % 12, f.minutes, f.seconds), f.format, true).toStdString() + " " +
                       (hour < 12 ? am : pm).toStdString();
            };
            SCOPED_TRACE(c.name + std::string(" ") + textAt(9));
            edit->Properties().SetTimeFormat(f.format);
            EXPECT_EQ(edit->Properties().EditMask().toStdString(),
                      (f.numericMask + ' ' + c.designatorMask + ";1;0").toStdString());

            edit->SetTime(At(9, 5, 9));
            EXPECT_EQ(Shown().toStdString(), textAt(9)) << "set by the program";
            Focus(Inner());
            EXPECT_EQ(Shown().toStdString(), textAt(9)) << "focused";
            Focus(next);
            EXPECT_EQ(Shown().toStdString(), textAt(9)) << "left";
            EXPECT_NEAR(edit->Time(), At(9, 5, 9), 1e-9) << "left untouched";

            CaretAt(0);
            QTest::keyClicks(Inner(), QStringLiteral("10"));
            EXPECT_EQ(Shown().toStdString(), textAt(10)) << "typed";
            Focus(next);
            EXPECT_EQ(Shown().toStdString(), textAt(10)) << "typed and left";
            EXPECT_NEAR(edit->Time(), At(10, f.minutes, f.seconds), 1e-9) << "typed and left";

            edit->SetTime(At(21, 5, 9));
            CaretAt(0);
            QTest::keyClicks(Inner(), QStringLiteral("10"));
            EXPECT_EQ(Shown().toStdString(), textAt(22)) << "typed in the afternoon";
            Focus(next);
            EXPECT_EQ(Shown().toStdString(), textAt(22)) << "typed in the afternoon and left";
            EXPECT_NEAR(edit->Time(), At(22, f.minutes, f.seconds), 1e-9) << "typed in the afternoon and left";

            edit->SetTime(At(21, 5, 9));
            QGuiApplication::clipboard()->setText(QString::fromStdString(textAt(8)));
            Focus(Inner());
            QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Shown().toStdString(), textAt(8)) << "pasted";
            Focus(next);
            EXPECT_EQ(Shown().toStdString(), textAt(8)) << "pasted and left";
            EXPECT_NEAR(edit->Time(), At(8, f.minutes, f.seconds), 1e-9) << "pasted and left";
        }
    }
    RebuildTimeEditMasks();
}

// An editor given a repository item takes the item's format and hour clock over its own: the
// keys typed are checked against the item's parts, a step changes the item's part under the caret,
// and the time read while focused is the typed text read in the item's format.
TEST_F(TimeEditTest, ARepositoryItemsFormatGovernsTheKeysTheStepsAndTheTime)
{
    texteditorstest::ItemOf<TcxTimeEditProperties> item;
    item.Shared().SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
    item.Shared().SetUse24HourFormat(false);
    edit->SetRepositoryItem(&item);
    edit->SetTime(At(11, 0, 0));
    CaretAt(0);
    EXPECT_EQ(Shown(), QStringLiteral("11:00 AM"));
    // A digit past the minutes is no part of the item's time; p on its designator chooses PM.
    edit->SelectRange(6, 1);
    QTest::keyClicks(Inner(), QStringLiteral("5p"));
    EXPECT_EQ(Shown(), QStringLiteral("11:00 PM"));
    EXPECT_DOUBLE_EQ(edit->Time(), At(23, 0, 0)) << "read while focused";
    Focus(next);
    // Up on the minutes steps them; on the designator it turns PM back to AM.
    edit->SetTime(At(23, 0, 0));
    CaretAt(4);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("11:01 PM"));
    edit->SelectRange(6, 1);
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("11:01 AM"));
    EXPECT_DOUBLE_EQ(edit->Time(), At(11, 1, 0)) << "read while focused";
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Time(), At(11, 1, 0));
    edit->SetRepositoryItem(nullptr);
}

// A text that reads as no time fails validation with the time editor's own message, which the
// validate handlers see; an empty text and a time pass.
TEST(TimeEditValidationTest, ATextThatIsNoTimeFailsWithTheTimeMessage)
{
    const ScopedFormatSettings locale(TimeEditLocale());
    TcxTimeEditProperties properties(nullptr);
    QString seen;
    properties.OnValidate = [&seen](TObject*, Variant&, QString& errorText, bool&) { seen = errorText; };
    struct Case {
        const char* text;
        bool error;
    };
    for (const Case& c : {Case{"25:00:00", true}, Case{"half past", true}, Case{"10:15:00", false}, Case{"", false}}) {
        Variant shown(QString::fromLatin1(c.text));
        QString errorText;
        bool error = false;
        seen.clear();
        properties.ValidateDisplayValue(shown, errorText, nullptr, error);
        EXPECT_EQ(error, c.error) << c.text;
        if (c.error) {
            EXPECT_EQ(errorText, LoadLocalizedString(cxSEditTimeConvertError)) << c.text;
            EXPECT_EQ(seen, errorText) << c.text;
        }
    }
}

TEST_F(TimeEditTest, HoursOnlyTwelveHourTextReadsAsItsTime)
{
    edit->Properties().SetTimeFormat(TcxTimeEditTimeFormat::tfHour);
    TwelveHours();
    EXPECT_EQ(edit->Properties().EditMask(), QStringLiteral("00 cc;1;0"));
    edit->SetTime(At(7, 0, 0));
    CaretAt(3);
    QTest::keyClicks(Inner(), QStringLiteral("P"));
    EXPECT_EQ(Shown(), QStringLiteral("07 PM"));
    EXPECT_DOUBLE_EQ(edit->Time(), At(19, 0, 0));
}

// The time counts away from zero on a date before the epoch; the date stays whatever is written.
TEST_F(TimeEditTest, WritingTheTimeKeepsTheStoredDateAndItsSign)
{
    struct Case {
        TDateTime stored;
        TDateTime time;
        TDateTime expected;
    };
    const std::vector<Case> cases = {
        {45000.25, 0.75, 45000.75},
        {-3.25, 0.5, -3.5},
        {-1.25, 0.5, -1.5},  // the day before the epoch
        {0.25, 0.5, 0.5},
        {12.5, 1.25, 12.25},  // only the time of day of the written value
    };
    for (const Case& c : cases) {
        edit->SetEditValue(Variant::FromDateTime(c.stored));
        edit->SetTime(c.time);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), c.expected) << c.stored;
        EXPECT_DOUBLE_EQ(edit->Time(), c.expected < 0 ? -(c.expected - std::trunc(c.expected))
                                                      : c.expected - std::trunc(c.expected));
    }
    // Typed on a negative date: still away from zero.
    edit->SetEditValue(Variant::FromDateTime(-3.25));
    CaretAt(0);
    QTest::keyClicks(Inner(), QStringLiteral("12"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), -3.5);
}

// The time of a date before the epoch counts from that day's midnight, whichever way the fraction
// leans; a stored text holding a date and a time reads as its time.
TEST_F(TimeEditTest, TheTimeOfAnyStoredDateIsItsTimeOfDay)
{
    const struct {
        TDateTime stored;
        TDateTime time;
    } cases[] = {{-3.25, 0.25}, {-3.75, 0.75}, {-1.8, 0.8}, {45000.75, 0.75}};
    for (const auto& c : cases) {
        edit->SetEditValue(Variant::FromDateTime(c.stored));
        EXPECT_NEAR(edit->Time(), c.time, 1e-9) << c.stored;
    }
    const QString text = QString::fromStdString(DateTimeToStr(EncodeDate(2024, 2, 14) + At(13, 45, 0)));
    edit->SetEditValue(Variant(text));
    EXPECT_NEAR(edit->Time(), At(13, 45, 0), 1e-9) << text.toStdString();
}

// A stored text that reads as no time is shown as it is, never as the current time; it cannot be
// stepped, its time cannot be read, and once edited it does not validate.
TEST_F(TimeEditTest, CorruptStoredTextIsShownAsItIs)
{
    const ScopedNowSource clock([] { return EncodeDate(2024, 2, 14) + At(9, 30, 0); });
    edit->SetEditValue(Variant(QStringLiteral("half past")));
    EXPECT_EQ(Shown(), QStringLiteral("half past"));
    EXPECT_THROW(edit->Time(), EConvertError);
    EXPECT_FALSE(edit->Spin(1));
    Focus(Inner());
    EXPECT_EQ(Shown(), QStringLiteral("half past"));
    QTest::keyClick(Inner(), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("half past"));
    Focus(next);
    EXPECT_EQ(edit->EditValue().ToString(), QStringLiteral("half past"));

    // A readable stored text is shown in the editor's format.
    edit->SetEditValue(Variant(QStringLiteral("14:05:00")));
    EXPECT_EQ(Shown(), QStringLiteral("14:05:00"));
    EXPECT_DOUBLE_EQ(edit->Time(), At(14, 5, 0));
    // The program asking for a step button the editor has not steps nothing.
    for (const int button : {-1, 4}) {
        EXPECT_FALSE(edit->Spin(button)) << button;
        EXPECT_EQ(Shown(), QStringLiteral("14:05:00")) << button;
    }
}

// A stored text is shown as the time it holds, whether the locale's general date-time reading takes
// it or only the editor's own format does ("14" in an hour editor, a time with the locale's
// designator): focused, unfocused and in a host's cell, as the equal time value is.
TEST_F(TimeEditTest, AStoredTextShowsItsTimeWhicheverReadingTakesIt)
{
    using F = TcxTimeEditTimeFormat;
    struct Case {
        F format;
        bool twelveHours;
        QString text;  // "%1" stands for the locale's afternoon designator, here and in `shown`
        TDateTime time;
        QString shown;
    };
    const std::vector<Case> cases = {
        {F::tfHour, false, "14", At(14, 0, 0), "14"},
        {F::tfHour, false, "07", At(7, 0, 0), "07"},
        {F::tfHourMin, false, "14:30", At(14, 30, 0), "14:30"},
        {F::tfHourMin, true, "02:30 %1", At(14, 30, 0), "02:30 %1"},
        {F::tfHour, true, "07 %1", At(19, 0, 0), "07 %1"},
        {F::tfHourMinSec, false, "14:05:09", At(14, 5, 9), "14:05:09"},
    };
    for (const char* name : {"en_GB", "en_US", "de_DE"}) {
        const ScopedFormatSettings settings{TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name)))};
        RebuildTimeEditMasks();
        const QString pm = FormatSettings().TimePMString.trimmed();
        for (const Case& c : cases) {
            const QString text = QString(c.text).replace(QStringLiteral("%1"), pm);
            const std::string shown = QString(c.shown).replace(QStringLiteral("%1"), pm).toStdString();
            SCOPED_TRACE(std::string(name) + " \"" + text.toStdString() + "\"");
            edit->Properties().SetTimeFormat(c.format);
            edit->Properties().SetUse24HourFormat(!c.twelveHours);
            QString drawnTime;
            edit->Properties().DisplayTextOfValue(Variant::FromDateTime(c.time), drawnTime, false);

            edit->SetEditValue(Variant(text));
            EXPECT_EQ(Shown().toStdString(), shown) << "unfocused";
            EXPECT_NEAR(edit->Time(), c.time, 1e-9);
            QString drawn;
            edit->Properties().DisplayTextOfValue(Variant(text), drawn, false);
            EXPECT_EQ(drawn.toStdString(), drawnTime.toStdString()) << "in a host's cell";
            Focus(Inner());
            EXPECT_EQ(Shown().toStdString(), shown) << "focused";
            Focus(next);
        }
    }
    RebuildTimeEditMasks();
}

// A text of blanks is no time and no error either; stepping down from midnight stays there.
TEST_F(TimeEditTest, BlanksValidateAndMidnightIsTheFloor)
{
    Variant blanks(QStringLiteral("   "));
    QString errorText;
    bool error = false;
    edit->Properties().ValidateDisplayValue(blanks, errorText, edit, error);
    EXPECT_FALSE(error);
    // A text that is no time is an error; a message the caller gave already is kept.
    Variant noTime(QStringLiteral("half past"));
    QString givenText = QStringLiteral("Not a shift start");
    edit->Properties().ValidateDisplayValue(noTime, givenText, edit, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(givenText, QStringLiteral("Not a shift start"));
    error = false;
    edit->SetTime(0);
    CaretAt(0);
    QTest::keyClick(Inner(), Qt::Key_Down);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Time(), 0.0);
    // An unassigned value shows as no time, empty while left and midnight's zeros when entered.
    edit->SetEditValue(Variant());
    EXPECT_EQ(Shown(), QString());
    EXPECT_DOUBLE_EQ(edit->Time(), 0.0);
    Focus(Inner());
    EXPECT_EQ(Shown(), QStringLiteral("00:00:00"));
}

// A number held is a time of day, whether it came as a date or as a plain number: a fraction the
// program sets is that time, in an editor made anew as in one read from a stored form.
TEST_F(TimeEditTest, NumbersAndDatesAreTimeValues)
{
    for (const Variant& value : {Variant(0.75), Variant(1), Variant::FromDateTime(0.75)})
        EXPECT_TRUE(edit->Properties().AcceptsEditValue(value, false)) << value.ToString().toStdString();

    edit->SetValue(Variant(0.75));
    EXPECT_EQ(Shown(), QStringLiteral("18:00:00"));
    EXPECT_DOUBLE_EQ(edit->Time(), 0.75);
    // The number read back is the time held, a date-time as it is stored.
    CaretAt(0);
    QTest::keyClicks(Inner(), QStringLiteral("0745"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Value().ToDouble(), At(7, 45, 0));
    edit->SetValue(Variant(0.75));

    TMemoryStream stream;
    TWriter(stream).WriteComponent(*edit);
    stream.SetPosition(0);
    auto* read = CreateHeld<TcxTimeEdit>(form.get());
    TReader(stream).ReadComponent(*read);
    EXPECT_DOUBLE_EQ(read->Time(), 0.75);
    read->SetValue(Variant(At(7, 45, 30)));
    EXPECT_NEAR(read->Time(), At(7, 45, 30), 1e-9);
    EXPECT_EQ(read->InnerLineEdit()->LineEdit()->text(), QStringLiteral("07:45:30"));
}

// New designators from the locale reach the masks of the time editors already made.
TEST_F(TimeEditTest, LocaleDesignatorsRebuildTheTwelveHourMasks)
{
    TwelveHours();
    TcxTimeEditProperties other(nullptr);
    other.SetUse24HourFormat(false);
    other.SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
    TFormatSettings settings = TimeEditLocale();
    settings.TimeAMString = QStringLiteral("a.m.");
    settings.TimePMString = QStringLiteral("p.m.");
    const ScopedFormatSettings longer(settings);
    EXPECT_EQ(edit->Properties().EditMask(), QStringLiteral("00:00:00 cc;1;0"));  // until the change is told
    RebuildTimeEditMasks();
    EXPECT_EQ(edit->Properties().EditMask(), QStringLiteral("00:00:00 cccc;1;0"));
    EXPECT_EQ(other.EditMask(), QStringLiteral("00:00 cccc;1;0"));
    edit->SetTime(At(13, 0, 0));
    EXPECT_EQ(Shown(), QStringLiteral("01:00:00 p.m."));
}

// A designator the locale or the host ends in blanks, or one of blanks alone, leaves no blank after
// the time: not in the text shown, focused or not, nor as a literal at the end of the mask. A
// time typed over it is stored as the time of the designator shown.
TEST_F(TimeEditTest, TrailingBlanksOfADesignatorAreNeitherShownNorMasked)
{
    struct Case {
        QString am, pm;
        QString shown, mask;
        double typed;  // the time stored once "10" is typed over the hours; < 0: not typed
    };
    const std::vector<Case> cases = {
        {"AM  ", "PM  ", "09:05 PM", "00:00 cc;1;0", At(22, 5, 0)},
        {"AM   ", "PM   ", "09:05 PM", "00:00 cc;1;0", At(22, 5, 0)},
        {"a. m.  ", "p. m.  ", "09:05 p. m.", "00:00 cc cc;1;0", At(22, 5, 0)},
        {"  ", "  ", "09:05", "00:00;1;0", -1},
    };
    TwelveHours();
    edit->Properties().SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
    for (const Case& c : cases) {
        SCOPED_TRACE(("\"" + c.pm + "\"").toStdString());
        TFormatSettings settings = TimeEditLocale();
        settings.TimeAMString = c.am;
        settings.TimePMString = c.pm;
        const ScopedFormatSettings designators(settings);
        RebuildTimeEditMasks();
        EXPECT_EQ(edit->Properties().EditMask().toStdString(), c.mask.toStdString());
        edit->SetTime(At(21, 5, 0));
        EXPECT_EQ(Shown().toStdString(), c.shown.toStdString()) << "unfocused";
        Focus(Inner());
        EXPECT_EQ(Shown().toStdString(), c.shown.toStdString()) << "focused";
        if (c.typed >= 0) {
            edit->SelectRange(0, 1);
            QTest::keyClicks(Inner(), QStringLiteral("10"));
            EXPECT_EQ(Shown().toStdString(), c.shown.toStdString().replace(0, 2, "10"));
        }
        Focus(next);
        EXPECT_NEAR(edit->EditValue().ToDouble(), c.typed >= 0 ? c.typed : At(21, 5, 0), 1e-9);
        EXPECT_EQ(Shown().toStdString(), c.typed >= 0 ? c.shown.toStdString().replace(0, 2, "10") : c.shown.toStdString());
    }
    RebuildTimeEditMasks();
}

TEST_F(TimeEditTest, FormatChangesReshowTheValue)
{
    edit->SetTime(At(21, 5, 9));
    struct Case {
        TcxTimeEditTimeFormat format;
        bool use24Hour;
        const char* text;
    };
    const std::vector<Case> cases = {
        {TcxTimeEditTimeFormat::tfHourMinSec, true, "21:05:09"},
        {TcxTimeEditTimeFormat::tfHourMin, true, "21:05"},
        {TcxTimeEditTimeFormat::tfHourMinSec, false, "09:05:09 PM"},
        {TcxTimeEditTimeFormat::tfHour, false, "09 PM"},
    };
    for (const Case& c : cases) {
        edit->Properties().SetTimeFormat(c.format);
        edit->Properties().SetUse24HourFormat(c.use24Hour);
        EXPECT_EQ(Shown(), QString::fromLatin1(c.text));
        Focus(Inner());
        EXPECT_EQ(Shown(), QString::fromLatin1(c.text));
        Focus(next);
    }
    // Unfocused, a value with a date shows it with ShowDate; focused, the time alone is edited.
    const TDateTime stored = EncodeDate(2024, 3, 9) + At(21, 5, 9);
    edit->SetEditValue(Variant::FromDateTime(stored));
    edit->Properties().SetShowDate(true);
    EXPECT_EQ(Shown(), QString::fromStdString(DateTimeToStr(stored)));
    EXPECT_TRUE(Shown().contains(QStringLiteral("2024")));
    Focus(Inner());
    EXPECT_EQ(Shown(), QStringLiteral("09 PM"));
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), stored) << "focused";
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), stored) << "left";
    // Without the time format unfocused, the locale's long time format.
    edit->Properties().SetShowDate(false);
    edit->Properties().SetUseTimeFormatWhenUnfocused(false);
    EXPECT_EQ(Shown(), QStringLiteral("21:05:09"));
    // A time on no date shows no date, even with ShowDate, in either unfocused format.
    edit->SetEditValue(Variant::FromDateTime(At(21, 5, 9)));
    edit->Properties().SetShowDate(true);
    EXPECT_EQ(Shown(), QStringLiteral("21:05:09"));
    edit->Properties().SetUseTimeFormatWhenUnfocused(true);
    EXPECT_EQ(Shown(), QStringLiteral("09 PM"));
}

// Unfocused without the time format, a locale whose long time format ends in a designator it
// leaves empty (no word for the morning) shows no trailing blank after a morning time.
TEST_F(TimeEditTest, AnEmptyTrailingDesignatorLeavesNoBlankUnfocused)
{
    TFormatSettings settings = TimeEditLocale();
    settings.LongTimeFormat = QStringLiteral("h:nn:ss ampm");
    settings.TimeAMString = QString();
    const ScopedFormatSettings morningUnnamed(settings);
    edit->Properties().SetUseTimeFormatWhenUnfocused(false);
    edit->SetTime(At(9, 5, 9));
    EXPECT_EQ(Shown(), QStringLiteral("9:05:09"));
    edit->SetTime(At(21, 5, 9));
    EXPECT_EQ(Shown(), QStringLiteral("9:05:09 PM"));
}

// A setting the program changes while a time is being typed leaves the typed time, which leaving
// stores.
// While the user types, the effective value is the typed time on the stored day; the stored value
// changes only when the editor is left.
TEST_F(TimeEditTest, TheEffectiveValueWhileTypingIsTheTypedTime)
{
    const TDateTime day = EncodeDate(2024, 3, 9);
    edit->SetEditValue(Variant::FromDateTime(day + At(1, 2, 3)));
    CaretAt(0);
    QTest::keyClicks(Inner(), QStringLiteral("0745"));
    EXPECT_DOUBLE_EQ(edit->EffectiveEditValue().ToDouble(), day + At(7, 45, 3));
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(1, 2, 3));
}

// A setting that shows the value anew in a focused editor is no edit by the user: leaving stores
// and announces nothing.
TEST_F(TimeEditTest, ASettingReshowingTheFocusedValueIsNoEdit)
{
    int changes = 0;
    edit->Properties().OnEditValueChanged = [&changes](TObject*) { ++changes; };
    edit->SetEditValue(Variant::FromDateTime(EncodeDate(2024, 3, 9) + At(1, 2, 3)));
    changes = 0;
    CaretAt(0);
    edit->Properties().SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
    EXPECT_EQ(Shown(), QStringLiteral("01:02"));
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    Focus(next);
    EXPECT_EQ(changes, 0);
    // A stored text that is no time is shown as it is, again no edit.
    edit->SetEditValue(Variant(QStringLiteral("half past")));
    changes = 0;
    CaretAt(0);
    edit->Properties().SetTimeFormat(TcxTimeEditTimeFormat::tfHourMinSec);
    EXPECT_EQ(Shown(), QStringLiteral("half past"));
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    Focus(next);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->EditValue().ToString(), QStringLiteral("half past"));
}

// A date-time stored as text keeps its day when a time is typed over it.
TEST_F(TimeEditTest, ATimeTypedOverAStoredDateTimeTextKeepsTheDay)
{
    const TDateTime day = EncodeDate(2024, 3, 9);
    edit->SetEditValue(Variant(QString::fromStdString(DateTimeToStr(day + At(1, 2, 3)))));
    ASSERT_EQ(Shown(), QStringLiteral("01:02:03"));
    CaretAt(0);
    QTest::keyClicks(Inner(), QStringLiteral("0745"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(7, 45, 3));
}

TEST_F(TimeEditTest, ASettingChangedWhileTypingKeepsTheTypedTime)
{
    const TDateTime day = EncodeDate(2024, 3, 9);
    edit->SetEditValue(Variant::FromDateTime(day + At(1, 2, 3)));
    CaretAt(0);
    QTest::keyClicks(Inner(), QStringLiteral("0745"));
    ASSERT_EQ(Shown(), QStringLiteral("07:45:03"));
    edit->Properties().SetShowDate(true);
    edit->Properties().SetUseTimeFormatWhenUnfocused(false);
    EXPECT_EQ(Shown(), QStringLiteral("07:45:03"));
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), day + At(7, 45, 3));
}

// The program turning on the 12-hour clock while a time is typed: the typed time stays as typed,
// with no blank where the designator is still to come, and leaving stores it with its designator.
TEST_F(TimeEditTest, TheTwelveHourClockTurnedOnWhileTypingLeavesNoBlankAfterTheTime)
{
    using F = TcxTimeEditTimeFormat;
    struct Case {
        F format;
        QString typing, left;
        TDateTime stored;
    };
    const std::vector<Case> cases = {
        {F::tfHourMinSec, "07:02:03", "07:02:03 AM", At(7, 2, 3)},
        {F::tfHourMin, "07:02", "07:02 AM", At(7, 2, 0)},
        {F::tfHour, "07", "07 AM", At(7, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typing.toStdString());
        edit->Properties().SetUse24HourFormat(true);
        edit->Properties().SetTimeFormat(c.format);
        edit->SetTime(At(1, 2, 3));
        CaretAt(0);
        QTest::keyClicks(Inner(), QStringLiteral("07"));
        edit->Properties().SetUse24HourFormat(false);
        EXPECT_EQ(Shown().toStdString(), c.typing.toStdString());
        EXPECT_TRUE(edit->ModifiedAfterEnter());
        Focus(next);
        EXPECT_EQ(Shown().toStdString(), c.left.toStdString());
        EXPECT_NEAR(edit->EditValue().ToDouble(), c.stored, 1e-9);
    }
}

// A time pasted over the whole text, by the keys or the context menu, or dropped at the start goes
// in as far as the mask takes it, as a typed one would: digits land in the digits, and the day half
// shown stays where the text brings none. What is shown is what is stored, in the 12-hour form as in
// the 24-hour one, under each locale's designators.
TEST_F(TimeEditTest, APastedOrDroppedTimeKeepsTheDayHalfAndIsStoredAsShown)
{
    using F = TcxTimeEditTimeFormat;
    struct Case {
        F format;
        bool use24Hour;
        TDateTime held;
        QString digits;  // the text shown after it, before any designator
        bool afternoon;
        TDateTime stored;
    };
    const std::vector<Case> cases = {
        {F::tfHour, false, At(22, 5, 9), "09", true, At(21, 0, 0)},
        {F::tfHour, false, At(3, 0, 0), "09", false, At(9, 0, 0)},
        {F::tfHourMin, false, At(22, 5, 9), "09:05", true, At(21, 5, 0)},
        {F::tfHourMinSec, false, At(22, 5, 9), "09:05:09", true, At(21, 5, 9)},
        {F::tfHourMinSec, false, At(3, 0, 0), "09:05:09", false, At(9, 5, 9)},
        {F::tfHour, true, At(22, 5, 9), "09", false, At(9, 0, 0)},
        {F::tfHourMin, true, At(22, 5, 9), "09:05", false, At(9, 5, 0)},
        {F::tfHourMinSec, true, At(22, 5, 9), "09:05:09", false, At(9, 5, 9)},
    };
    const QString pasted = QStringLiteral("09:05:09");
    const std::vector<std::pair<const char*, std::function<void()>>> roads = {
        {"Ctrl+V",
         [this] {
             QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
         }},
        {"menu Paste",
         [this] {
             QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
             edittest::ChooseContextMenuItem(Inner(), QStringLiteral("Paste"));
         }},
        {"drop at the start",
         [this, pasted] {
             QTest::keyClick(Inner(), Qt::Key_Home);
             edittest::DropText(Inner(), pasted, QPoint(2, Inner()->height() / 2));
         }},
    };
    for (const char* name : {"en_GB", "en_US", "de_DE"}) {
        const bool british = std::string(name) == "en_GB";
        const ScopedFormatSettings settings{british ? TimeEditLocale()
                                                    : TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name)))};
        RebuildTimeEditMasks();
        for (const auto& [road, insert] : roads)
            for (const Case& c : cases) {
                const QString expected =
                    c.use24Hour ? c.digits
                                : c.digits + ' ' + (c.afternoon ? FormatSettings().TimePMString : FormatSettings().TimeAMString);
                SCOPED_TRACE(testing::Message() << name << ", " << road << ": " << expected.toStdString());
                edit->Properties().SetTimeFormat(c.format);
                edit->Properties().SetUse24HourFormat(c.use24Hour);
                edit->SetTime(c.held);
                QGuiApplication::clipboard()->setText(pasted);
                Focus(Inner());
                insert();
                EXPECT_EQ(Shown().toStdString(), expected.toStdString());
                Focus(next);
                EXPECT_EQ(Shown().toStdString(), expected.toStdString());
                EXPECT_NEAR(edit->Time(), c.stored, 1e-9);
            }
    }
    RebuildTimeEditMasks();
}

}  // namespace

namespace {

// A time editor's range is one day: midnight to its last second, 23:59:59, never the next midnight.
TEST(TimeEditPropertiesTest, TheRangeEndsAtTheDaysLastSecond)
{
    TcxTimeEditProperties properties(nullptr);
    EXPECT_DOUBLE_EQ(properties.MinValue(), 0);
    EXPECT_DOUBLE_EQ(properties.MaxValue(), 24 * 60 * 60 - 1);
    TcxTimeEditProperties copy(nullptr);
    copy.SetMaxValue(60);
    copy.Assign(&properties);
    EXPECT_DOUBLE_EQ(copy.MaxValue(), 24 * 60 * 60 - 1);
}

// The time edit's unit registers it with the filter helper of its own; the spin edit's helper is
// the number editors' (comparisons and null tests, editable, its buttons kept).
// Assigned settings bring the hour clock along.
TEST(TimeEditProperties, AssignedSettingsBringTheHourClock)
{
    TcxTimeEditProperties source(nullptr), target(nullptr);
    source.SetUse24HourFormat(false);
    target.Assign(&source);
    EXPECT_FALSE(target.Use24HourFormat());
    // Settings of another kind of editor keep the clock and format.
    target.SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    text->SetImmediatePost(true);
    target.Assign(text.get());
    EXPECT_TRUE(target.ImmediatePost());
    EXPECT_FALSE(target.Use24HourFormat());
    EXPECT_EQ(target.TimeFormat(), TcxTimeEditTimeFormat::tfHourMin);
}

TEST(TimeEditUnit, RegistersTheTimeEditAndTheFilterHelpers)
{
    edittest::EditUnits units;
    const int formatListeners = FormatControllerInstance().ListenerCount();
    {
        TUnitInitList unit({cxSpinEditUnit(), cxTimeEditUnit()});
        unit.InitializeAll();
        EXPECT_EQ(FormatControllerInstance().ListenerCount(), formatListeners + 1);
        const int index = EditPropertiesClassRegistry().IndexOfClass(TcxTimeEditProperties::StaticClass());
        ASSERT_GE(index, 0);
        EXPECT_EQ(EditPropertiesClassRegistry().GetDescription(index), QStringLiteral("TimeEdit"));
        EXPECT_EQ(FilterEditsControllerInstance().FindHelper(TcxTimeEditProperties::StaticClass()),
                  TcxFilterTimeEditHelper::StaticClass());
        EXPECT_EQ(FilterEditsControllerInstance().FindHelper(TcxSpinEditProperties::StaticClass()),
                  TcxFilterSpinEditHelper::StaticClass());
        // Once the unit is up, a new locale's time designators reach the masks of the live time editors.
        TcxTimeEditProperties properties(nullptr);
        properties.SetUse24HourFormat(false);
        IdxLocalizerListener& formats = FormatControllerInstance();
        TFormatSettings settings = TimeEditLocale();
        settings.TimeAMString = QStringLiteral("AM");
        settings.TimePMString = QStringLiteral("PM");
        const ScopedFormatSettings twoLetters(settings);
        formats.TranslationChanged();
        const QString before = properties.EditMask();
        settings.TimeAMString = QStringLiteral("a. m.");
        settings.TimePMString = QStringLiteral("p. m.");
        {
            const ScopedFormatSettings longer(settings);
            formats.TranslationChanged();
            EXPECT_NE(properties.EditMask(), before);
        }
        formats.TranslationChanged();
        EXPECT_EQ(properties.EditMask(), before);
    }
    EXPECT_LT(EditPropertiesClassRegistry().IndexOfClass(TcxTimeEditProperties::StaticClass()), 0);
    // The unit's listener is freed at finalization: the controller must not keep calling it.
    EXPECT_EQ(FormatControllerInstance().ListenerCount(), formatListeners);

    const auto* spin = TcxFilterSpinEditHelper::StaticClass();
    EXPECT_EQ(spin->EditClassForFilter(), TcxSpinEdit::StaticClass());
    EXPECT_TRUE(spin->KeepsButtons());
    TcxFilterOperators plain = 0, extended = 0;
    spin->FilterOperatorSet(nullptr, nullptr, plain, false);
    spin->FilterOperatorSet(nullptr, nullptr, extended, true);
    EXPECT_EQ(plain, kcxFilterComparisonOperators);
    EXPECT_EQ(extended, kcxFilterComparisonOperators | FilterOperatorBit(11) | FilterOperatorBit(12) |
                            FilterOperatorBit(13) | FilterOperatorBit(14));
    TcxSpinEditProperties source(nullptr), field(nullptr);
    source.SetCanEdit(false);
    spin->SetUpFilterProperties(field, source, true);
    EXPECT_TRUE(field.CanEdit());
    EXPECT_EQ(TcxFilterTimeEditHelper::StaticClass()->EditClassForFilter(), TcxTimeEdit::StaticClass());
}

// A filter field of a time starts at midnight, whatever it held.
TEST(TimeEditFilterHelper, PreparedFieldStartsAtMidnight)
{
    edittest::EditUnits units;
    const ScopedFormatSettings locale(TimeEditLocale());
    auto field = Create<TcxTimeEdit>(nullptr);
    field->SetEditValue(Variant::FromDateTime(At(8, 15, 0)));
    TcxTimeEditProperties source(nullptr);
    TcxFilterTimeEditHelper::StaticClass()->PrepareFilterEdit(*field, source);
    EXPECT_DOUBLE_EQ(field->Time(), 0);
    EXPECT_EQ(field->Text(), QStringLiteral("00:00:00"));
}

}  // namespace

