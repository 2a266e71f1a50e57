#include "TextEditorsTestSupport.h"

#include "controls/data/cxFormats.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/editors/cxButtons.h"
#include "controls/editors/cxDateEdit.h"
#include "controls/editors/cxTimeEdit.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <QClipboard>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Wednesday 14 February 2024, 09:30.
const TDateTime kDateEditToday = EncodeDate(2024, 2, 14);
const TDateTime kDateEditClock = kDateEditToday + EncodeTime(9, 30, 0, 0);
const TDateTime kHalfPastTen = EncodeTime(10, 30, 0, 0);

// A date edit on a form, on a fixed clock with British dates (dd/mm/yyyy).
class DateEditTest : public texteditorstest::EditorOnFormTest<TcxDateEdit> {
protected:
    void SetUp() override
    {
        FreeFormatControllerInstance();
        controller = std::make_unique<TcxFormatController>();
        EditorOnFormTest::SetUp();
    }
    void TearDown() override
    {
        EditorOnFormTest::TearDown();
        controller.reset();
    }
    // Replaces the whole text as the user would and leaves the editor.
    void Type(const QString& text)
    {
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Inner(), Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(Inner(), text);
    }
    void TypeAndLeave(const QString& text)
    {
        Type(text);
        Focus(next);
    }
    void OpenPopup() { OpenPopupOf(*edit); }
    void OpenPopupOf(TcxCustomDateEdit& editor)
    {
        Focus(editor.InnerLineEdit()->LineEdit());
        editor.ChangeDroppedDown(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.IsPopupOpen(); }));
        ASSERT_NE(editor.Calendar(), nullptr);
    }
    QString Shown() const { return edit->InnerLineEdit()->LineEdit()->text(); }

    ScopedNowSource clock{[] { return kDateEditClock; }};
    ScopedFormatSettings settings{TFormatSettings::Dot()};
    std::unique_ptr<TcxFormatController> controller;
};

// A day chosen in the calendar of an editor whose OnEditing refuses the edit changes nothing.
TEST_F(DateEditTest, ADayChosenWhileEditingIsRefusedChangesNothing)
{
    edit->SetDate(EncodeDate(2020, 5, 5));
    edit->OnEditing = [](TObject*, bool& canEdit) { canEdit = false; };
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
    QTest::keyClick(&calendar, Qt::Key_Right);
    QTest::keyClick(&calendar, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 5));
    EXPECT_EQ(Shown(), QStringLiteral("05/05/2020"));
    EXPECT_FALSE(edit->ModifiedAfterEnter());
}

// Free text pasted whole is taken only when it reads as a date.
TEST_F(DateEditTest, AFreeTextPasteIsTakenOnlyWhenItIsADate)
{
    edit->Properties().SetInputKind(ikStandard);
    edit->SetDate(EncodeDate(2024, 2, 14));
    Focus(Inner());
    QApplication::clipboard()->setText(QStringLiteral("pump 4"));
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(), QStringLiteral("14/02/2024"));
    QApplication::clipboard()->setText(QStringLiteral("05/03/2024"));
    QTest::keyClick(Inner(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Inner(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(), QStringLiteral("05/03/2024"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5));
}

// Plain, smart and month-name entries are read when the user leaves the editor.
TEST_F(DateEditTest, TypedAndSmartTypedDatesAreStored)
{
    struct Case {
        const char* typed;
        TDateTime expected;
    };
    const std::vector<Case> cases = {
        {"05/03/2024", EncodeDate(2024, 3, 5)},
        {"today", kDateEditToday},
        {"tomorrow", kDateEditToday + 1},
        {"today+3", kDateEditToday + 3},
        {"today-20", kDateEditToday - 20},
        {"5 March 2024", EncodeDate(2024, 3, 5)},
        {"29 feb 2024", EncodeDate(2024, 2, 29)},
    };
    edit->Properties().SetSaveTime(false);
    for (const Case& c : cases) {
        edit->SetEditValue(Variant::Null());
        TypeAndLeave(QString::fromLatin1(c.typed));
        ASSERT_FALSE(edit->EditValue().IsNull()) << c.typed;
        EXPECT_DOUBLE_EQ(edit->Date(), c.expected) << c.typed;
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), c.expected) << c.typed << " (stored)";
    }
}

// A date-only editor keeps the time of day of its value when the user types a day alone; without
// SaveTime the day is stored at midnight.
// Turning ShowTime off hides the time of an unfocused date at once.
TEST_F(DateEditTest, ShowTimeChangesTheShownTextAtOnce)
{
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    edit->Properties().SetShowTime(true);
    const QString withTime = edit->Text();
    edit->Properties().SetShowTime(false);
    EXPECT_NE(edit->Text(), withTime);
    EXPECT_FALSE(edit->Text().contains(QStringLiteral("10:30"))) << edit->Text().toStdString();
}

TEST_F(DateEditTest, TypingADayKeepsTheTimeOnlyWithSaveTime)
{
    for (bool saveTime : {true, false}) {
        edit->Properties().SetSaveTime(saveTime);
        edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
        EXPECT_DOUBLE_EQ(edit->RememberedTime(), saveTime ? kHalfPastTen : 0.0);
        TypeAndLeave(QStringLiteral("08/05/2020"));
        EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 8) + (saveTime ? kHalfPastTen : 0.0))
            << "save time " << saveTime;
    }
    // SaveTime turned off after a time was remembered: a typed day takes no time.
    edit->Properties().SetSaveTime(true);
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    edit->Properties().SetSaveTime(false);
    TypeAndLeave(QStringLiteral("09/05/2020"));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 9));
    // A date given with a time of its own replaces the remembered one.
    edit->Properties().SetSaveTime(true);
    edit->SetDate(EncodeDate(2020, 5, 5) + EncodeTime(18, 0, 0, 0));
    EXPECT_DOUBLE_EQ(edit->RememberedTime(), EncodeTime(18, 0, 0, 0));
    edit->SetDate(EncodeDate(2021, 1, 2));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2021, 1, 2) + EncodeTime(18, 0, 0, 0));
    // Before the epoch the time counts away from zero: the day typed keeps it on its own side.
    edit->SetDate(EncodeDate(1899, 12, 28) - kHalfPastTen);
    EXPECT_DOUBLE_EQ(edit->RememberedTime(), kHalfPastTen);
    TypeAndLeave(QStringLiteral("27/12/1899"));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(1899, 12, 27) - kHalfPastTen);
}

// A stored text holding a date and a time gives its time to remember.
TEST_F(DateEditTest, AStoredTextsTimeIsRemembered)
{
    for (const char* text : {"14/02/2024 13:45", "14/02/2024 13:45:00"}) {
        edit->SetEditValue(Variant(QString::fromLatin1(text)));
        EXPECT_NEAR(edit->RememberedTime(), EncodeTime(13, 45, 0, 0), 1e-9) << text;
    }
}

// A day written by the program takes the remembered time only while SaveTime holds; an empty
// value is no date.
TEST_F(DateEditTest, AWrittenDayTakesTheRememberedTimeOnlyWithSaveTime)
{
    edit->Properties().SetSaveTime(true);
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    edit->Properties().SetSaveTime(false);
    edit->SetDate(EncodeDate(2021, 1, 2));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2021, 1, 2));
    edit->SetEditValue(Variant());
    EXPECT_DOUBLE_EQ(edit->Date(), NullDate);
}

// The first day there is, 1 January 100, is held like the last.
TEST_F(DateEditTest, TheFirstDayThereIsIsHeld)
{
    edit->SetDate(EncodeDate(100, 1, 1));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(100, 1, 1));
}

// Clearing the text stores Null, never the remembered time on the zero date, and forgets the time.
TEST_F(DateEditTest, ClearingStoresNullAndForgetsTheTime)
{
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    TypeAndLeave(QString());
    EXPECT_TRUE(edit->EditValue().IsNull()) << edit->EditValue().ToString().toStdString();
    EXPECT_DOUBLE_EQ(edit->Date(), NullDate);
    EXPECT_DOUBLE_EQ(edit->RememberedTime(), 0.0);
    TypeAndLeave(QStringLiteral("07/05/2020"));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 7));

    // Through the program and through the calendar's Clear button alike.
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    edit->SetDate(NullDate);
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_DOUBLE_EQ(edit->RememberedTime(), 0.0);
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    OpenPopup();
    QTest::mouseClick(edit->Calendar()->Button(btnClear), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_TRUE(edit->EditValue().IsNull());
    EXPECT_DOUBLE_EQ(edit->RememberedTime(), 0.0);
    EXPECT_EQ(Shown(), edit->Properties().EmptyDateText(true));
}

// The calendar opens on the editor's date; the keyboard moves and Enter chooses; a date-only
// editor with SaveTime keeps the time the value had.
TEST_F(DateEditTest, DroppedDownAndChosenWithTheKeyboard)
{
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    EXPECT_DOUBLE_EQ(edit->DropDownDate(), EncodeDate(2020, 5, 5) + kHalfPastTen);
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), EncodeDate(2020, 5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
    QTest::keyClick(&calendar, Qt::Key_Right);
    QTest::keyClick(&calendar, Qt::Key_Right);
    QTest::keyClick(&calendar, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 7) + kHalfPastTen);
    EXPECT_EQ(Shown(), QStringLiteral("07/05/2020"));
    EXPECT_EQ(edit->CloseReason(), pcrAccept);

    // Escape closes without a change.
    OpenPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Calendar()->hasFocus(); }));
    QTest::keyClick(edit->Calendar(), Qt::Key_Down);
    QTest::keyClick(edit->Calendar(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 7) + kHalfPastTen);
}

// A click on a day cell chooses it; the date typed but not yet stored is where the calendar opens.
// A cleared or unreadable entry holds no date: the calendar opens on today, not on the stored date.
TEST_F(DateEditTest, DroppedDownOnTheTypedDateAndChosenWithTheMouse)
{
    edit->Properties().SetSaveTime(false);
    const struct {
        const char* typed;
        TDateTime opensOn, dropDownDate;
    } entries[] = {
        {"", kDateEditToday, NullDate},
        {"not a date", kDateEditToday, NullDate},
        {"20/01/2023", EncodeDate(2023, 1, 20), EncodeDate(2023, 1, 20)},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.typed);
        edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
        Type(QString::fromLatin1(entry.typed));
        OpenPopup();
        EXPECT_DOUBLE_EQ(edit->Calendar()->SelectedDate(), entry.opensOn);
        EXPECT_DOUBLE_EQ(edit->DropDownDate(), entry.dropDownDate);
        if (entry.dropDownDate != NullDate) break;  // the popup stays open for the click
        QTest::keyClick(edit->Calendar(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    }
    TcxPopupCalendar& calendar = *edit->Calendar();
    EXPECT_DOUBLE_EQ(calendar.DisplayedMonthStart(), EncodeDate(2023, 1, 1));
    // The first cell of the third row.
    const TRect cell = calendar.DayCellRect(0, 2);
    const QPoint centre((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    const TDateTime expected = calendar.DateAtPoint({centre.x(), centre.y()});
    ASSERT_NE(expected, NullDate);
    QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), expected);
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    // The chosen date is selected whole, for the next key to replace.
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), Shown().size());
}

// An empty editor opens the calendar on today and keeps DropDownDate null; choosing the date the
// editor already shows changes neither the value nor the modified state.
// A day pressed in the popup and dragged out of it goes back to the editor's date.
TEST_F(DateEditTest, DraggingOutOfThePopupGoesBackToTheEditorsDate)
{
    edit->SetDate(EncodeDate(2020, 5, 5));
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    const TRect cell = calendar.DayCellRect(0, 2);
    const QPoint centre((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    QTest::mousePress(&calendar, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), calendar.DateAtPoint({centre.x(), centre.y()}));
    const QPoint outside(-20, centre.y());
    QMouseEvent drag(QEvent::MouseMove, outside, calendar.mapToGlobal(outside), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&calendar, &drag);
    EXPECT_DOUBLE_EQ(calendar.SelectedDate(), EncodeDate(2020, 5, 5));
    QTest::keyClick(&calendar, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 5));
}

TEST_F(DateEditTest, EmptyEditorOpensOnTodayAndTheSameDateChangesNothing)
{
    OpenPopup();
    EXPECT_DOUBLE_EQ(edit->DropDownDate(), NullDate);
    EXPECT_DOUBLE_EQ(edit->Calendar()->SelectedDate(), kDateEditToday);
    QTest::mouseClick(edit->Calendar()->Button(btnToday), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), kDateEditToday);
    Focus(next);

    edit->SetDate(EncodeDate(2020, 5, 5));
    ASSERT_FALSE(edit->Modified());
    OpenPopup();
    QTest::keyClick(edit->Calendar(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 5));
    EXPECT_FALSE(edit->ModifiedAfterEnter());
    EXPECT_FALSE(edit->Modified());
}

// A date outside MinDate..MaxDate is refused (reported, the value kept) when typed; DateOnError
// does not touch a date that was read, and does apply to an unreadable entry.
TEST_F(DateEditTest, OutOfRangeAndUnreadableTypedDates)
{
    edit->Properties().SetSaveTime(false);
    edit->Properties().SetDateRange(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
    edit->Properties().SetDateOnError(deToday);
    edit->SetDate(EncodeDate(2024, 6, 1));
    Type(QStringLiteral("05/03/2025"));
    // The report says what is wrong: out of range here, unreadable below.
    auto reported = [this] {
        try {
            edit->ValidateEditContent(false);
        } catch (const EcxEditValidationError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(reported(), LoadLocalizedString(cxSEditValueOutOfBounds));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 6, 1));
    EXPECT_EQ(Shown(), QStringLiteral("05/03/2025"));  // the user's entry stays for correcting

    Type(QStringLiteral("not a date"));
    EXPECT_TRUE(edit->ValidateEditContent(false));
    EXPECT_DOUBLE_EQ(edit->Date(), kDateEditToday);

    edit->Properties().SetDateOnError(deNull);
    Type(QStringLiteral("31/02/2024"));
    EXPECT_TRUE(edit->ValidateEditContent(false));
    EXPECT_TRUE(edit->EditValue().IsNull());

    edit->Properties().SetDateOnError(deNoChange);
    edit->SetDate(EncodeDate(2024, 6, 1));
    Type(QStringLiteral("31/02/2024"));
    EXPECT_EQ(reported(), LoadLocalizedString(cxSDateError));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 6, 1));
}

// A stored text that holds no date is shown as it is: never as today, never as a date.
TEST_F(DateEditTest, ACorruptStoredTextIsShownAsItIs)
{
    edit->Properties().SetDateOnError(deToday);
    edit->SetEditValue(Variant(QStringLiteral("14/13/2024")));
    EXPECT_EQ(Shown(), QStringLiteral("14/13/2024"));
    EXPECT_DOUBLE_EQ(edit->Date(), NullDate);
    EXPECT_EQ(edit->EditValue().ToString(), QStringLiteral("14/13/2024"));
    // Focusing and leaving without typing keeps the stored text.
    Focus(Inner());
    EXPECT_EQ(Shown(), QStringLiteral("14/13/2024"));
    Focus(next);
    EXPECT_EQ(edit->EditValue().ToString(), QStringLiteral("14/13/2024"));
    // A stored text that is a date is read as one.
    edit->SetEditValue(Variant(QStringLiteral("05/03/2024")));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5));
}

// A field that stores dates as numbers hands the editor a plain number: it is the date it counts,
// and a date-only editor with SaveTime keeps its time of day when the user types another day.
TEST_F(DateEditTest, AStoredNumberIsTheDateItCounts)
{
    edit->Properties().SetSaveTime(true);
    edit->SetEditValue(Variant(double(EncodeDate(2020, 5, 5) + kHalfPastTen)));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 5) + kHalfPastTen);
    EXPECT_EQ(Shown(), QStringLiteral("05/05/2020 10:30:00"));
    EXPECT_DOUBLE_EQ(edit->RememberedTime(), kHalfPastTen);
    TypeAndLeave(QStringLiteral("08/05/2020"));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 8) + kHalfPastTen);
}

// The calendar's time edit takes the time format and hour clock of the locale's date-and-time format.
TEST_F(DateEditTest, DateAndTimeCalendarTakesTheTimeFormatOfTheLocale)
{
    TFormatSettings twelveHour = TFormatSettings::Dot();
    twelveHour.LongTimeFormat = QStringLiteral("h:nn ampm");
    twelveHour.ShortTimeFormat = QStringLiteral("h:nn ampm");
    twelveHour.TimeAMString = QStringLiteral("AM");
    twelveHour.TimePMString = QStringLiteral("PM");
    const auto masksBack = qScopeGuard([] { RebuildTimeEditMasks(); });  // after the locale is back
    const ScopedFormatSettings locale(twelveHour);
    controller->Refresh();
    RebuildTimeEditMasks();
    edit->Properties().SetKind(ckDateTime);
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    OpenPopup();
    const TcxPopupCalendar& calendar = *edit->Calendar();
    EXPECT_EQ(calendar.TimeFormat(), TcxTimeEditTimeFormat::tfHourMin);
    EXPECT_FALSE(calendar.Use24HourFormat());
    EXPECT_EQ(calendar.TimeEdit()->Text(), QStringLiteral("10:30 AM"));
}

// A date-and-time editor opens the clock on the value's time and takes the chosen day with the
// clock's time; SaveTime plays no part.
TEST_F(DateEditTest, DateAndTimeTakesTheClocksTime)
{
    edit->Properties().SetKind(ckDateTime);
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    EXPECT_EQ(calendar.Kind(), ckDateTime);
    EXPECT_NEAR(calendar.Time(), kHalfPastTen, 1e-9);
    calendar.SelectDate(EncodeDate(2020, 5, 9));
    calendar.SetTime(EncodeTime(18, 15, 0, 0));
    calendar.ButtonClick(btnOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_NEAR(edit->Date(), EncodeDate(2020, 5, 9) + EncodeTime(18, 15, 0, 0), 1e-9);
    // A date before the epoch puts the time on the other side of the day.
    edit->SetDate(EncodeDate(1899, 12, 28) + kHalfPastTen);
    OpenPopup();
    edit->Calendar()->SelectDate(EncodeDate(1899, 12, 27));
    edit->Calendar()->SetTime(EncodeTime(6, 0, 0, 0));
    edit->Calendar()->ButtonClick(btnOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_NEAR(edit->Date(), EncodeDate(1899, 12, 27) - EncodeTime(6, 0, 0, 0), 1e-9);
}

// The clock's time may carry the last day of the range past MaxDate: the day is taken at the
// bound, and the text shown is the value stored.
TEST_F(DateEditTest, TheLastDayChosenWithATimeStopsAtMaxDate)
{
    edit->Properties().SetKind(ckDateTime);
    const TDateTime last = EncodeDate(2020, 5, 6);
    edit->Properties().SetMaxDate(last);
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    calendar.SelectDate(last);
    calendar.SetTime(EncodeTime(18, 15, 0, 0));
    calendar.ButtonClick(btnOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_DOUBLE_EQ(edit->Date(), last);
    EXPECT_EQ(Shown(), QStringLiteral("06/05/2020 00:00:00"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), last);
}

// An empty text stored in the field is no date, the same as Null: the masked editor shows its
// empty mask for it, focused and not.
TEST_F(DateEditTest, AnEmptyStoredTextShowsAsNoDate)
{
    edit->Properties().SetKind(ckDateTime);
    ASSERT_EQ(edit->Properties().InputKind(), ikMask);
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "unfocused");
        if (focused) Focus(Inner());
        edit->SetEditValue(Variant::Null());
        const QString none = Shown();
        edit->SetEditValue(Variant(QString()));
        EXPECT_EQ(Shown(), none);
        EXPECT_DOUBLE_EQ(edit->Date(), NullDate);
    }
}

// The editor may go while its calendar is open, focused and holding a selection.
TEST_F(DateEditTest, DestroyedWithItsCalendarOpen)
{
    edit->SetDate(EncodeDate(2020, 5, 5));
    OpenPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Calendar()->hasFocus(); }));
    QTest::keyClick(edit->Calendar(), Qt::Key_Right);
    delete edit;
    edit = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
}

// A date set by the program, or a range set later, goes to the nearer bound; a user's entry that is
// being edited is left alone until validation refuses it.
TEST_F(DateEditTest, ProgramSetDatesAreBroughtIntoTheRange)
{
    edit->Properties().SetSaveTime(false);
    edit->Properties().SetDateRange(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
    struct Case {
        TDateTime set;
        TDateTime expected;
    };
    const std::vector<Case> cases = {
        {EncodeDate(2023, 6, 1), EncodeDate(2024, 1, 1)},
        {EncodeDate(2025, 6, 1), EncodeDate(2024, 12, 31)},
        {EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 1)},
    };
    for (const Case& c : cases) {
        edit->SetDate(c.set);
        EXPECT_DOUBLE_EQ(edit->Date(), c.expected);
    }
    edit->SetDate(NullDate);
    EXPECT_TRUE(edit->EditValue().IsNull());  // an empty editor stays empty

    edit->SetDate(EncodeDate(2024, 6, 1));
    edit->Properties().SetDateRange(EncodeDate(2024, 7, 1), EncodeDate(2024, 8, 1));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 7, 1));
    // A maximum earlier than the minimum is no range: nothing is moved.
    edit->Properties().SetDateRange(0, 0);
    edit->Properties().SetMinDate(EncodeDate(2020, 1, 1));
    edit->SetDate(EncodeDate(2019, 5, 5));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 1, 1));
    edit->SetDate(EncodeDate(2031, 5, 5));  // no maximum: any later date stays
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2031, 5, 5));
}

// A day chosen in the calendar of a date-only editor keeps the time of the editor's value with
// SaveTime, and is stored at midnight without it.
TEST_F(DateEditTest, ADayChosenInTheCalendarKeepsTheTimeOnlyWithSaveTime)
{
    for (bool saveTime : {true, false}) {
        SCOPED_TRACE(saveTime ? "SaveTime" : "no SaveTime");
        Focus(next);
        edit->Properties().SetSaveTime(saveTime);
        edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
        OpenPopup();
        TcxPopupCalendar& calendar = *edit->Calendar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
        QTest::keyClick(&calendar, Qt::Key_Right);
        QTest::keyClick(&calendar, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
        const TDateTime expected = EncodeDate(2020, 5, 6) + (saveTime ? kHalfPastTen : 0.0);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), expected) << "taken from the calendar";
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->EditValue().ToDouble(), expected) << "stored";
    }
}

// Once the calendar has been open, however it closed, what the user types goes into the editor
// again, not to the closed calendar.
TEST_F(DateEditTest, TypingAfterTheCalendarClosedIsTheEditors)
{
    edit->Properties().SetSaveTime(false);
    for (Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(closing == Qt::Key_Escape ? "closed by Escape" : "closed by Enter");
        edit->SetDate(EncodeDate(2020, 5, 5));
        OpenPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Calendar()->hasFocus(); }));
        QTest::keyClick(edit->Calendar(), closing);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
        TypeAndLeave(QStringLiteral("19/05/2020"));
        EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 19));
        EXPECT_EQ(Shown(), QStringLiteral("19/05/2020"));
    }
}

// While a date is typed, the editor's effective value is the typed one, plain or smart, with the
// remembered time; the stored date waits for the user to leave.
TEST_F(DateEditTest, TheEffectiveValueWhileTypingIsTheTypedDate)
{
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    Type(QStringLiteral("19/05/2020"));
    EXPECT_DOUBLE_EQ(edit->EffectiveEditValue().ToDouble(), EncodeDate(2020, 5, 19) + kHalfPastTen);
    Type(QStringLiteral("tomorrow"));
    EXPECT_DOUBLE_EQ(edit->EffectiveEditValue().ToDouble(), kDateEditToday + 1 + kHalfPastTen);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 5) + kHalfPastTen);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->EffectiveEditValue().ToDouble(), kDateEditToday + 1 + kHalfPastTen);
    // Only typing reads a smart text: a stored one is no date, so it cannot move with the clock.
    edit->SetEditValue(Variant(QStringLiteral("tomorrow")));
    EXPECT_DOUBLE_EQ(edit->Date(), NullDate);
}

// The day the editor holds, chosen in the calendar while another day is typed over it, replaces
// the typed text: the typed day is not what is stored when the user leaves.
TEST_F(DateEditTest, TheHeldDayChosenOverATypedOneReplacesTheText)
{
    for (bool saveTime : {true, false}) {
        SCOPED_TRACE(saveTime ? "SaveTime" : "no SaveTime");
        Focus(next);
        edit->Properties().SetSaveTime(saveTime);
        const TDateTime held = EncodeDate(2020, 5, 5) + (saveTime ? kHalfPastTen : 0.0);
        edit->SetDate(held);
        Type(QStringLiteral("19/05/2020"));
        OpenPopup();
        TcxPopupCalendar& calendar = *edit->Calendar();
        ASSERT_DOUBLE_EQ(calendar.SelectedDate(), EncodeDate(2020, 5, 19));
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
        QTest::keyClick(&calendar, Qt::Key_Up);
        QTest::keyClick(&calendar, Qt::Key_Up);
        QTest::keyClick(&calendar, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
        EXPECT_EQ(Shown(), QStringLiteral("05/05/2020"));
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->Date(), held) << "stored";
    }
}

// A range set while the editor has the focus moves a date the user has not changed, and shows it;
// a date being typed is left to validation.
TEST_F(DateEditTest, ARangeSetWhileFocusedMovesOnlyAnUntouchedDate)
{
    edit->Properties().SetSaveTime(false);
    edit->SetDate(EncodeDate(2024, 6, 1));
    Focus(Inner());
    edit->Properties().SetDateRange(EncodeDate(2024, 7, 1), EncodeDate(2024, 8, 1));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 7, 1));
    EXPECT_EQ(Shown(), QStringLiteral("01/07/2024"));

    edit->Properties().SetDateRange(0, 0);
    Type(QStringLiteral("05/06/2024"));
    edit->Properties().SetDateRange(EncodeDate(2024, 7, 1), EncodeDate(2024, 8, 1));
    EXPECT_EQ(Shown(), QStringLiteral("05/06/2024"));
    EXPECT_TRUE(edit->ModifiedAfterEnter());
}

// Through the standard date-and-time mask the time digits are checked per part (by the locale's
// clock), and Delete blanks a time digit to 0.
TEST_F(DateEditTest, MaskedTimeDigitsAreCheckedPerPart)
{
    edit->Properties().SetKind(ckDateTime);
    edit->Properties().SetInputKind(ikMask);
    edit->SetDate(EncodeDate(2024, 3, 5) + kHalfPastTen);
    Focus(Inner());
    const QString shown = Shown();
    const int hour = int(shown.indexOf(QLatin1Char(' '))) + 1;
    ASSERT_GT(hour, 0) << shown.toStdString();
    EXPECT_EQ(shown.mid(hour, 5), QStringLiteral("10:30"));
    edit->SelectRange(hour, 1);
    QTest::keyClick(Inner(), Qt::Key_7);
    EXPECT_EQ(Shown().mid(hour, 5), QStringLiteral("07:30"));
    edit->SelectRange(hour + 3, 1);
    QTest::keyClick(Inner(), Qt::Key_9);  // minutes 90 cannot be: 09
    EXPECT_EQ(Shown().mid(hour, 5), QStringLiteral("07:09"));
    edit->SelectRange(hour + 1, 1);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_EQ(Shown().mid(hour, 5), QStringLiteral("00:09"));
    EXPECT_EQ(Shown().left(hour), shown.left(hour));  // the date is untouched
    // The locale's clock has 24 hours: an afternoon hour is taken as typed.
    edit->SelectRange(hour, 1);
    QTest::keyClick(Inner(), Qt::Key_1);
    QTest::keyClick(Inner(), Qt::Key_9);
    EXPECT_EQ(Shown().mid(hour, 5), QStringLiteral("19:09"));
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + EncodeTime(19, 9, 0, 0));
}

// British dates with a time that starts with its designator ("05/03/2024 AM 10:30:00").
TFormatSettings DesignatorFirstSettings()
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.LongTimeFormat = QStringLiteral("ampm hh:nn:ss");
    fs.TimeAMString = QStringLiteral("AM");
    fs.TimePMString = QStringLiteral("PM");
    return fs;
}

// A locale whose time starts with its designator: the letter typed on it chooses AM or PM and the
// caret moves past the designator, not onto the hour after it; leaving the editor stores the choice.
TEST_F(DateEditTest, AMaskedDesignatorBeforeTheTimeIsChosenByItsLetter)
{
    const ScopedFormatSettings locale(DesignatorFirstSettings());
    controller->Refresh();
    edit->Properties().SetKind(ckDateTime);
    edit->Properties().SetInputKind(ikMask);
    edit->SetDate(EncodeDate(2024, 3, 5) + kHalfPastTen);
    Focus(Inner());
    const int designator = int(Shown().indexOf(QStringLiteral("AM")));
    ASSERT_GT(designator, 0) << Shown().toStdString();
    edit->SelectRange(designator, 1);
    QTest::keyClick(Inner(), Qt::Key_P);
    EXPECT_EQ(Shown().mid(designator), QStringLiteral("PM 10:30:00"));
    EXPECT_EQ(edit->SelStart(), designator + 2);
    QTest::keyClick(Inner(), Qt::Key_A);
    EXPECT_EQ(Shown().mid(designator), QStringLiteral("PM 10:30:00")) << "a past the designator chooses nothing";
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + EncodeTime(22, 30, 0, 0));
    Focus(Inner());
    ASSERT_EQ(Shown().mid(designator), QStringLiteral("PM 10:30:00"));
    edit->SelectRange(designator, 1);
    QTest::keyClick(Inner(), Qt::Key_A);
    EXPECT_EQ(Shown().mid(designator), QStringLiteral("AM 10:30:00"));
    EXPECT_EQ(edit->SelStart(), designator + 2);
    Focus(next);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + kHalfPastTen);
}

// Under that locale a date and time typed as free text, its designator first, is read by the
// platform's conversion and by the tolerant one alike.
TEST_F(DateEditTest, AFreeTextWithTheDesignatorBeforeTheTimeIsRead)
{
    const ScopedFormatSettings locale(DesignatorFirstSettings());
    controller->Refresh();
    edit->Properties().SetKind(ckDateTime);
    edit->Properties().SetInputKind(ikStandard);
    for (const bool platformFormats : {true, false}) {
        SCOPED_TRACE(platformFormats ? "platform formats" : "tolerant conversion");
        controller->SetUsePlatformFormats(platformFormats);
        edit->SetDate(EncodeDate(2020, 5, 5));
        TypeAndLeave(QStringLiteral("05/03/2024 PM 10:30:00"));
        EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + EncodeTime(22, 30, 0, 0));
        TypeAndLeave(QStringLiteral("05/03/2024 am 10:30:00"));
        EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + kHalfPastTen);
    }
}

// Dropping the assigned input kind, by clearing its flag or by taking another editor's assigned
// values, gives a live editor the kind's own mask again: a letter typed into it is refused.
TEST_F(DateEditTest, DroppingTheAssignedInputKindBringsBackTheKindsMask)
{
    enum Road { ClearFlag, AssignValues };
    for (const Road road : {ClearFlag, AssignValues}) {
        edit->Properties().SetKind(ckDateTime);
        edit->Properties().SetInputKind(ikStandard);
        edit->SetDate(EncodeDate(2024, 3, 5) + kHalfPastTen);
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_End);
        QTest::keyClick(Inner(), Qt::Key_X);
        ASSERT_TRUE(Shown().contains(QLatin1Char('x'))) << "free text takes the letter, road " << int(road);
        Focus(next);
        if (road == ClearFlag) {
            edit->Properties().DateAssignedValues().SetInputKind(false);
        } else {
            auto plain = TcxDateEditProperties::StaticClass()->CreateProperties(nullptr);
            edit->Properties().DateAssignedValues().Assign(
                &static_cast<TcxCustomDateEditProperties&>(*plain).DateAssignedValues());
        }
        ASSERT_EQ(edit->Properties().InputKind(), ikMask) << int(road);
        edit->SetDate(EncodeDate(2024, 3, 5) + kHalfPastTen);
        Focus(Inner());
        const QString before = Shown();
        QTest::keyClick(Inner(), Qt::Key_End);
        QTest::keyClick(Inner(), Qt::Key_X);
        EXPECT_EQ(Shown().toStdString(), before.toStdString()) << "road " << int(road);
        Focus(next);
    }
}

TEST(DateEditUnit, RegistersTheDateEditsProperties)
{
    edittest::EditUnits units;
    TcxRegisteredClasses& registry = EditPropertiesClassRegistry();
    {
        TUnitInitList unit({cxDateEditUnit()});
        unit.InitializeAll();
        const int index = registry.IndexOfClass(TcxDateEditProperties::StaticClass());
        ASSERT_GE(index, 0);
        EXPECT_EQ(registry.GetDescription(index), QStringLiteral("DateEdit"));
        EXPECT_EQ(TcxDateEditProperties::StaticClass()->EditClass(), TcxDateEdit::StaticClass());
        EXPECT_EQ(FilterEditsControllerInstance().FindHelper(TcxDateEditProperties::StaticClass()),
                  TcxFilterDateEditHelper::StaticClass());
    }
    EXPECT_LT(registry.IndexOfClass(TcxDateEditProperties::StaticClass()), 0);
    EXPECT_TRUE(!FilterEditsControllerIfAny() ||
                !FilterEditsControllerIfAny()->FindHelper(TcxDateEditProperties::StaticClass()));
}

// As a filter field the date edit is typed through the regular-expression mask, has Clear and
// Today, empties an unreadable entry, and offers the comparisons, the null tests and, extended, the
// date ranges, never pattern matching.
TEST(DateEditFilterHelper, MakesAFilterField)
{
    edittest::EditUnits units;
    const auto* helper = TcxFilterDateEditHelper::StaticClass();
    EXPECT_EQ(helper->EditClassForFilter(), TcxDateEdit::StaticClass());
    EXPECT_TRUE(helper->KeepsButtons());
    TcxFilterOperators plain = 0, extended = 0;
    helper->FilterOperatorSet(nullptr, nullptr, plain, false);
    helper->FilterOperatorSet(nullptr, nullptr, extended, true);
    for (int op : {1, 2, 3, 4, 5, 6, 9, 10}) EXPECT_TRUE(plain & FilterOperatorBit(op)) << op;
    for (int op : {cxFilterOperatorLike, cxFilterOperatorNotLike, 11}) EXPECT_FALSE(plain & FilterOperatorBit(op)) << op;
    for (int op : {11, 20, 36}) EXPECT_TRUE(extended & FilterOperatorBit(op)) << op;
    EXPECT_FALSE(extended & FilterOperatorBit(cxFilterOperatorLike));

    TcxDateEditProperties source(nullptr), field(nullptr);
    source.SetDateOnError(deToday);
    source.SetSaveTime(false);
    helper->SetUpFilterProperties(field, source, true);
    EXPECT_EQ(field.DateButtons(), DateButtonBit(btnClear) | DateButtonBit(btnToday));
    EXPECT_EQ(field.DateOnError(), deNull);
    EXPECT_EQ(field.InputKind(), ikRegExpr);
    EXPECT_TRUE(field.SaveTime());
}

// Escape in the calendar cancels; with the month list open in month mode it closes the list only.
TEST_F(DateEditTest, EscapeInTheCalendarCancelsThePopupOrClosesItsMonthListFirst)
{
    edit->SetDate(EncodeDate(2020, 5, 5));
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
    calendar.SetYearsInMonthList(false);
    calendar.MonthList().OpenPopupWithFocus(&calendar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.MonthList().IsOpen(); }));
    QTest::keyClick(&calendar, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar.MonthList().IsOpen(); }));
    EXPECT_TRUE(edit->IsPopupOpen());
    QTest::keyClick(&calendar, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(edit->CloseReason(), pcrCancel);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2020, 5, 5));
    // A list of years is closed with the calendar.
    OpenPopup();
    TcxPopupCalendar& reopened = *edit->Calendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.hasFocus(); }));
    reopened.SetYearsInMonthList(true);
    reopened.MonthList().OpenPopupWithFocus(&reopened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.MonthList().IsOpen(); }));
    QTest::keyClick(&reopened, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_FALSE(reopened.MonthList().IsOpen());
}

namespace {

// A date editor class of a host's own, made straight from the family's base.
class ShiftDateEdit : public TcxCustomDateEdit {
    PLATFORM_CLASS(ShiftDateEdit, TcxCustomDateEdit)
protected:
    using TcxCustomDateEdit::TcxCustomDateEdit;
};

}  // namespace

// Keys pressed in another control of the popup: the closing ones reach the calendar and close the
// popup as it would; Escape in a time edit the user changed stays there. So in a host's own class
// of date editor too.
TEST_F(DateEditTest, ClosingKeysFromTheOtherControlsOfThePopupGoOnToTheCalendar)
{
    struct Case {
        const char* name;
        bool timeEdit;  // else a push button
        bool changeTime;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        TcxPopupCloseReason reason;
    };
    const std::vector<Case> cases = {
        {"Escape on a button", false, false, Qt::Key_Escape, Qt::NoModifier, true, pcrCancel},
        {"Alt+Down on a button", false, false, Qt::Key_Down, Qt::AltModifier, true, pcrToggle},
        {"F4 on a button", false, false, Qt::Key_F4, Qt::NoModifier, true, pcrToggle},
        {"Alt+Up in a time edit", true, false, Qt::Key_Up, Qt::AltModifier, true, pcrToggle},
        {"Escape in an unchanged time edit", true, false, Qt::Key_Escape, Qt::NoModifier, true, pcrCancel},
        {"Escape in a changed time edit", true, true, Qt::Key_Escape, Qt::NoModifier, false, pcrUnknown},
        {"Down alone in a time edit", true, false, Qt::Key_Down, Qt::NoModifier, false, pcrUnknown},
        {"Enter on a button is the button's", false, false, Qt::Key_Return, Qt::NoModifier, false, pcrUnknown},
    };
    auto* own = CreateHeld<ShiftDateEdit>(form.get());
    own->SetBounds(10, 40, 200, 21);
    for (TcxCustomDateEdit* editor : {static_cast<TcxCustomDateEdit*>(edit), static_cast<TcxCustomDateEdit*>(own)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(editor == own ? "a host's own date edit" : "a date edit");
            editor->SetDate(EncodeDate(2020, 5, 5));
            OpenPopupOf(*editor);
            QWidget* control = nullptr;
            QWidget* target = nullptr;
            if (c.timeEdit) {
                auto* time = CreateHeld<TcxTimeEdit>(editor->PopupWindow());
                time->SetBounds(2, 2, 80, 21);
                control = time;
                target = time->InnerLineEdit()->LineEdit();
            } else {
                auto* button = CreateHeld<TcxButton>(editor->PopupWindow());
                button->SetBounds(2, 2, 60, 21);
                control = button;
                target = button;
            }
            target->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }));
            if (c.changeTime) {
                QTest::keyClick(target, Qt::Key_Home);
                QTest::keyClick(target, Qt::Key_1);
            }
            QTest::keyClick(target, c.key, c.modifiers);
            if (c.closes) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->IsPopupOpen(); })) << c.name;
                EXPECT_EQ(editor->CloseReason(), c.reason) << c.name;
            } else {
                QApplication::processEvents();
                EXPECT_TRUE(editor->IsPopupOpen()) << c.name;
                editor->ClosePopup(pcrCancel);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->IsPopupOpen(); }));
            }
            EXPECT_DOUBLE_EQ(editor->Date(), EncodeDate(2020, 5, 5)) << c.name;
            delete control;
        }
    }
}

// The date-and-time popup: the time is typed in the calendar's time edit, and Enter there chooses
// the selected day at that time.
TEST_F(DateEditTest, TheTimeTypedInTheCalendarsTimeEditIsChosenWithTheDay)
{
    edit->Properties().SetKind(ckDateTime);
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    TcxTimeEdit* time = calendar.TimeEdit();
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->isVisible());
    EXPECT_NEAR(time->Time(), kHalfPastTen, 1e-9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
    QTest::keyClick(&calendar, Qt::Key_Right);
    QLineEdit* line = time->InnerLineEdit()->LineEdit();
    line->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }));
    QTest::keyClick(line, Qt::Key_Home);
    QTest::keyClicks(line, QStringLiteral("1445"));
    EXPECT_NEAR(calendar.Time(), EncodeTime(14, 45, 0, 0), 1e-9);  // the clock follows
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(edit->CloseReason(), pcrAccept);
    EXPECT_NEAR(edit->Date(), EncodeDate(2020, 5, 6) + EncodeTime(14, 45, 0, 0), 1e-9);
}

// A date-only calendar shows no time edit.
// The popup's calendar takes the editor's settings each time it opens.
TEST_F(DateEditTest, ThePopupsCalendarTakesTheEditorsSettings)
{
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        edit->Properties().SetArrowsForYear(on);
        edit->Properties().SetWeekNumbers(on);
        edit->Properties().SetYearsInMonthList(!on);
        edit->Properties().SetDateButtons(on ? DateButtonBit(btnToday) : DateButtonBit(btnClear));
        edit->Style().LookAndFeel().SetKind(on ? lfUltraFlat : lfStandard);
        edit->Style().SetColor(on ? clYellow : clAqua);
        OpenPopup();
        const TcxPopupCalendar& calendar = *edit->Calendar();
        EXPECT_EQ(calendar.Color(), on ? clYellow : clAqua);
        EXPECT_EQ(calendar.FlatStyle(), on);
        EXPECT_EQ(edit->Calendar()->LookAndFeel().Kind(), on ? lfUltraFlat : lfStandard);
        EXPECT_EQ(calendar.ArrowsForYear(), on);
        EXPECT_EQ(calendar.WeekNumbers(), on);
        EXPECT_EQ(calendar.YearsInMonthList(), !on);
        EXPECT_EQ(calendar.DateButtons(), on ? DateButtonBit(btnToday) : DateButtonBit(btnClear));
        edit->ChangeDroppedDown(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    }
}

TEST_F(DateEditTest, ADateOnlyCalendarShowsNoTimeEdit)
{
    OpenPopup();
    ASSERT_NE(edit->Calendar()->TimeEdit(), nullptr);
    EXPECT_FALSE(edit->Calendar()->TimeEdit()->isVisible());
}

// The calendar's push buttons clicked in the popup: each closes it accepting its date; Clear
// stores Null, never a date. Today and OK keep the clock's time with a time, Now is the clock.
TEST_F(DateEditTest, ThePopupsButtonsChooseWhenClicked)
{
    struct Case {
        const char* name;
        TcxCalendarKind kind;
        TCalendarButton button;
        TDateTime expected;  // NullDate: the value is Null
    };
    const TDateTime stored = EncodeDate(2020, 5, 5) + kHalfPastTen;
    const TDateTime nextDay = EncodeDate(2020, 5, 6);
    const Case cases[] = {
        {"Today, date only", ckDate, btnToday, kDateEditToday + kHalfPastTen},  // SaveTime keeps the time
        {"Clear, date only", ckDate, btnClear, NullDate},
        {"Today with a time", ckDateTime, btnToday, kDateEditToday + kHalfPastTen},
        {"Now", ckDateTime, btnNow, kDateEditClock},
        {"OK", ckDateTime, btnOk, nextDay + kHalfPastTen},
        {"Clear with a time", ckDateTime, btnClear, NullDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->Properties().SetKind(c.kind);
        edit->Properties().SetDateButtons(DateButtonBit(btnClear) | DateButtonBit(btnNow) | DateButtonBit(btnToday));
        edit->SetDate(stored);
        OpenPopup();
        TcxPopupCalendar& calendar = *edit->Calendar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
        QTest::keyClick(&calendar, Qt::Key_Right);  // a selection the buttons other than OK ignore
        TcxButton* button = calendar.Button(c.button);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
        EXPECT_EQ(edit->CloseReason(), pcrAccept);
        if (c.expected == NullDate) {
            EXPECT_TRUE(edit->EditValue().IsNull()) << edit->EditValue().ToString().toStdString();
        } else {
            EXPECT_NEAR(edit->Date(), c.expected, 1e-9);
        }
        Focus(next);
    }
}

// With a time the popup's Tab goes round the time edit, the buttons and the calendar and never
// leaves the popup; Enter on the focused OK accepts and Escape on a button cancels.
TEST_F(DateEditTest, TabGoesRoundThePopupsControlsWithATime)
{
    edit->Properties().SetKind(ckDateTime);
    edit->Properties().SetDateButtons(DateButtonBit(btnNow) | DateButtonBit(btnToday));
    edit->SetDate(EncodeDate(2020, 5, 5) + kHalfPastTen);
    OpenPopup();
    TcxPopupCalendar& calendar = *edit->Calendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
    std::vector<QWidget*> visited;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << i;
        ASSERT_TRUE(edit->IsPopupOpen()) << i;
        EXPECT_TRUE(calendar.isAncestorOf(focus) || focus == &calendar) << i;
        visited.push_back(focus);
    }
    const auto seen = [&](QWidget* w) { return std::find(visited.begin(), visited.end(), w) != visited.end(); };
    EXPECT_TRUE(seen(calendar.Button(btnToday)));
    EXPECT_TRUE(seen(calendar.Button(btnNow)));
    EXPECT_TRUE(seen(calendar.Button(btnOk)));
    EXPECT_TRUE(seen(&calendar));
    EXPECT_TRUE(std::any_of(visited.begin(), visited.end(), [&](QWidget* w) { return calendar.TimeEdit()->isAncestorOf(w); }));
    EXPECT_FALSE(seen(calendar.Button(btnClear)));  // hidden

    // Escape on a button cancels; Enter on the focused OK takes the selection.
    calendar.Button(btnToday)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.Button(btnToday)->hasFocus(); }));
    QTest::keyClick(calendar.Button(btnToday), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(edit->CloseReason(), pcrCancel);
    OpenPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Calendar()->hasFocus(); }));
    QTest::keyClick(edit->Calendar(), Qt::Key_Down);
    edit->Calendar()->Button(btnOk)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Calendar()->Button(btnOk)->hasFocus(); }));
    QTest::keyClick(edit->Calendar()->Button(btnOk), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
    EXPECT_EQ(edit->CloseReason(), pcrAccept);
    EXPECT_NEAR(edit->Date(), EncodeDate(2020, 5, 12) + kHalfPastTen, 1e-9);
}

// Tab in a date-only popup leaves the editor for the next control and Shift+Tab for the one
// before it; with PostPopupValueOnTab the selected day is taken, without it the popup closes with
// nothing changed.
TEST_F(DateEditTest, TabInADateOnlyPopupMovesOnFromTheEditor)
{
    // Last in the tab order: Shift+Tab from the editor comes round to it.
    auto* last = new QLineEdit(form.get());
    last->setGeometry(10, 150, 150, 21);
    last->show();
    for (bool posts : {true, false}) {
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(posts ? "posted on Tab" : "not posted") + (backwards ? ", Shift+Tab" : ", Tab"));
            edit->Properties().SetPostPopupValueOnTab(posts);
            edit->SetDate(EncodeDate(2020, 5, 5));
            OpenPopup();
            TcxPopupCalendar& calendar = *edit->Calendar();
            ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
            QTest::keyClick(&calendar, Qt::Key_Right);
            if (backwards)
                QTest::keyClick(&calendar, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(&calendar, Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
            QWidget* const expected = backwards ? static_cast<QWidget*>(last) : next;
            EXPECT_TRUE(QTest::qWaitFor([&] { return expected->hasFocus(); }));
            EXPECT_DOUBLE_EQ(edit->Date(), posts ? EncodeDate(2020, 5, 6) : EncodeDate(2020, 5, 5));
        }
    }
}

}  // namespace

// Enter on a focused button of the calendar presses that button, as a click does.
TEST_F(DateEditTest, EnterPressesTheFocusedButtonOfTheCalendar)
{
    struct Case {
        TCalendarButton button;
        TDateTime expected;
    };
    const std::vector<Case> cases = {
        {btnToday, kDateEditToday},
        {btnClear, NullDate},
    };
    edit->Properties().SetSaveTime(false);
    edit->Properties().SetDateButtons(DateButtonBit(btnToday) | DateButtonBit(btnClear));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        edit->SetDate(EncodeDate(2020, 5, 5));
        OpenPopup();
        TcxPopupCalendar& calendar = *edit->Calendar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.hasFocus(); }));
        calendar.Button(c.button)->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.Button(c.button)->hasFocus(); }));
        QTest::keyClick(calendar.Button(c.button), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->IsPopupOpen(); }));
        EXPECT_EQ(edit->CloseReason(), pcrAccept);
        EXPECT_DOUBLE_EQ(edit->Date(), c.expected);
    }
}

// A date and time typed whole into a date-and-time editor is stored, whatever the input kind; the
// time is checked against the kind's own expression, not a date-only one.
TEST_F(DateEditTest, ADateAndTimeTypedWholeIsStoredForEachInputKind)
{
    struct Case {
        TcxInputKind kind;
        const char* typed;
    };
    const std::vector<Case> cases = {
        {ikMask, "050320241030"},
        {ikMask, "05/03/2024 10:30:00"},
        {ikRegExpr, "05/03/2024 10:30:00"},
        {ikStandard, "05/03/2024 10:30"},
        {ikStandard, "05/03/2024 10:30:00"},
    };
    edit->Properties().SetKind(ckDateTime);
    for (const Case& c : cases) {
        edit->Properties().SetInputKind(c.kind);
        edit->SetEditValue(Variant::Null());
        TypeAndLeave(QString::fromLatin1(c.typed));
        EXPECT_EQ(Shown(), QStringLiteral("05/03/2024 10:30:00")) << c.typed;
        EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + kHalfPastTen) << c.typed;
    }
    // The time typed wins over one held before, SaveTime or not: that keeps the time of a date only.
    edit->Properties().SetInputKind(ikStandard);
    for (const bool saveTime : {false, true}) {
        edit->Properties().SetSaveTime(saveTime);
        edit->SetDate(EncodeDate(2020, 1, 1) + EncodeTime(8, 0, 0, 0));
        Type(QStringLiteral("05/03/2024 10:30:00"));
        EXPECT_DOUBLE_EQ(edit->EffectiveEditValue().ToDouble(), EncodeDate(2024, 3, 5) + kHalfPastTen) << saveTime;
        Focus(next);
        EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 3, 5) + kHalfPastTen) << saveTime;
    }
}
