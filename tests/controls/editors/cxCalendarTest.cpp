#include "controls/editors/cxCalendar.h"

#include "controls/core/cxControls.h"
#include "controls/data/cxDateUtils.h"
#include "controls/data/cxFormats.h"
#include "controls/edit/cxEdit.h"
#include "controls/editors/cxButtons.h"
#include "controls/editors/cxTimeEdit.h"
#include "platform/DateUtils.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include "../edit/EditTestSupport.h"
#include "PainterTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Wednesday 14 February 2024, 09:30.
const TDateTime kCalendarNow = EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 0, 0);

TFormatSettings CalendarWeekSettings(int firstDayOfWeek)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.FirstDayOfWeek = firstDayOfWeek;
    return fs;
}

// A fixed clock and locale, the timers on the manual clock, a shown form holding a calendar.
class CalendarTest : public ::testing::Test {
protected:
    CalendarTest() = default;
    explicit CalendarTest(std::unique_ptr<TdxThemeBackend> backend) : painters(std::move(backend)) {}
    void SetUp() override
    {
        TimerWindow()->SetManualClock(true);
        FreeFormatControllerInstance();
        controller = std::make_unique<TcxFormatController>();
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 420, 320);
        calendar = CreateHeld<TcxPopupCalendar>(form.get());
        calendar->SetLeft(10);
        calendar->SetTop(10);
    }
    void TearDown() override
    {
        form.reset();
        controller.reset();
    }
    void UseSettings(const TFormatSettings& settings)
    {
        SetFormatSettings(settings);
        controller->Refresh();
    }
    void ShowForm()
    {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    static void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        TMouse::SetCursorPos({w->mapToGlobal(at).x(), w->mapToGlobal(at).y()});
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static QPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
    QColor HotTrackColor() const
    {
        const TColor color = calendar->LookAndFeelPainter()->HotTrackColor();
        return {int(GetRValue(ColorToRGB(color))), int(GetGValue(ColorToRGB(color))), int(GetBValue(ColorToRGB(color)))};
    }
    // The pixels of a rectangle painted in (near enough) the hot-track colour.
    int HotPixels(const QImage& image, const TRect& r) const
    {
        const QColor hot = HotTrackColor();
        int count = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - hot.red()) + std::abs(c.green() - hot.green()) + std::abs(c.blue() - hot.blue()) < 60)
                    ++count;
            }
        return count;
    }
    // Shows the form, selects the date and presses the month caption: the list drops down.
    TcxMonthListBox& DropMonthList(TDateTime date)
    {
        ShowForm();
        calendar->SelectDate(date);
        SendMouse(calendar, QEvent::MouseButtonPress, Centre(calendar->MonthCaptionRect()), Qt::LeftButton);
        EXPECT_TRUE(calendar->MonthList().IsOpen());
        return calendar->MonthList();
    }

    ScopedNowSource clock{[] { return kCalendarNow; }};
    ScopedFormatSettings settings{CalendarWeekSettings(0)};
    paintertest::PainterUnits painters;
    std::unique_ptr<TcxFormatController> controller;
    std::unique_ptr<TForm> form;
    TcxPopupCalendar* calendar = nullptr;
};

// ---- cell dates -----------------------------------------------------------------------------

struct CalendarCellCase {
    const char* name;
    int firstDayOfWeek;  // 0 Sunday, 1 Monday
    TDateTime monthStart;
    TDateTime firstCell;
    TDateTime lastCell;
};

TEST_F(CalendarTest, CellDatesAtMonthAndYearEdges)
{
    const CalendarCellCase cases[] = {
        // 1 January 2023 is a Sunday: it opens a Sunday week, so the whole week before comes first.
        {"Sunday-first, month opens the week", 0, EncodeDate(2023, 1, 1), EncodeDate(2022, 12, 25), EncodeDate(2023, 2, 4)},
        {"Monday-first, month ends the week", 1, EncodeDate(2023, 1, 1), EncodeDate(2022, 12, 26), EncodeDate(2023, 2, 5)},
        {"Monday-first, 1 May 2023 a Monday", 1, EncodeDate(2023, 5, 1), EncodeDate(2023, 4, 24), EncodeDate(2023, 6, 4)},
        {"Sunday-first, December into January", 0, EncodeDate(2024, 12, 1), EncodeDate(2024, 11, 24), EncodeDate(2025, 1, 4)},
        {"Monday-first, four-week February", 1, EncodeDate(2021, 2, 1), EncodeDate(2021, 1, 25), EncodeDate(2021, 3, 7)},
        {"Sunday-first, leap February", 0, EncodeDate(2024, 2, 1), EncodeDate(2024, 1, 28), EncodeDate(2024, 3, 9)},
    };
    for (const CalendarCellCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseSettings(CalendarWeekSettings(c.firstDayOfWeek));
        EXPECT_EQ(CalendarFirstCellDate(c.monthStart), c.firstCell);
        EXPECT_EQ(CalendarLastCellDate(c.monthStart), c.lastCell);
        EXPECT_EQ(CalendarCellDate(c.monthStart, 3, 2), c.firstCell + 17);
        calendar->SetDisplayedMonth(c.monthStart + 10);
        EXPECT_EQ(calendar->DisplayedMonthStart(), c.monthStart);
        EXPECT_EQ(calendar->FirstCellDate(), c.firstCell);
        EXPECT_EQ(calendar->LastCellDate(), c.lastCell);
    }
}

TEST_F(CalendarTest, TheFirstSupportedMonthStartsInTheFirstRow)
{
    const TDateTime first = MinimumCalendarDate();
    // Weeks that begin on the weekday of 1 January 100: no earlier week exists to show.
    UseSettings(CalendarWeekSettings(TcxCustomCalendarTable::WeekDayOf(first)));
    EXPECT_EQ(CalendarFirstCellDate(first), first);
    calendar->SetDisplayedMonth(first);
    EXPECT_EQ(calendar->DisplayedMonthStart(), first);
    calendar->SetDisplayedMonth(first - 1);  // before the supported range: ignored
    EXPECT_EQ(calendar->DisplayedMonthStart(), first);
}

TEST_F(CalendarTest, MonthEndsComeFromTheLocaleCalendar)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.CalendarType = CAL_HIJRI;
    UseSettings(fs);
    // Ramadan 1445 runs from 11 March to 9 April 2024 in the tabular calendar (30 days).
    calendar->SetDisplayedMonth(EncodeDate(2024, 3, 20));
    const TDateTime start = calendar->DisplayedMonthStart();
    const TDateTime last = calendar->LastDisplayedDate();
    EXPECT_EQ(CalendarMonthStart(last), start);
    EXPECT_EQ(CalendarMonthStart(last + 1), last + 1);
    EXPECT_NE(start, EncodeDate(2024, 3, 1));
    EXPECT_EQ(calendar->LastCellDate(), calendar->FirstCellDate() + 41);
    EXPECT_LE(calendar->FirstCellDate(), start);
    EXPECT_GE(calendar->LastCellDate(), last);
}

TEST_F(CalendarTest, CellDayNumbersMatchTheLocaleCalendar)
{
    struct {
        const char* name;
        int calendarType;
        TDateTime month;
    } cases[] = {
        {"Gregorian leap February", CAL_GREGORIAN, EncodeDate(2024, 2, 10)},
        {"Gregorian December into January", CAL_GREGORIAN, EncodeDate(2024, 12, 10)},
        {"Hijri Ramadan", CAL_HIJRI, EncodeDate(2024, 3, 20)},
        {"Hebrew Adar II of a leap year", CAL_HEBREW, EncodeDate(2024, 3, 20)},
        {"the first supported month", CAL_GREGORIAN, MinimumCalendarDate() + 3},
        {"the last supported month", CAL_GREGORIAN, EncodeDate(9999, 12, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFormatSettings fs = TFormatSettings::Dot();
        fs.CalendarType = c.calendarType;
        UseSettings(fs);
        const TDateTime start = CalendarMonthStart(c.month);
        const std::array<int, 42> days = CalendarCellDayNumbers(start);
        for (int i = 0; i < 42; ++i) {
            const TDateTime date = CalendarFirstCellDate(start) + i;
            const QString expected = DateWithinSupportedRange(date) ? DayNumberText(date) : QString("0");
            EXPECT_EQ(QString::number(days[std::size_t(i)]), expected) << "cell " << i;
        }
    }
}

// ---- keyboard -------------------------------------------------------------------------------

struct CalendarKeyStep {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    TDateTime selected;
    TDateTime monthStart;
};

TEST_F(CalendarTest, KeyboardWalkFromNoSelectionStartsFromToday)
{
    ASSERT_EQ(calendar->SelectedDate(), NullDate);
    const CalendarKeyStep walk[] = {
        {Qt::Key_Right, Qt::NoModifier, EncodeDate(2024, 2, 15), EncodeDate(2024, 2, 1)},
        {Qt::Key_Down, Qt::NoModifier, EncodeDate(2024, 2, 22), EncodeDate(2024, 2, 1)},
        {Qt::Key_Down, Qt::NoModifier, EncodeDate(2024, 2, 29), EncodeDate(2024, 2, 1)},
        {Qt::Key_Right, Qt::NoModifier, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 1)},
    };
    for (const CalendarKeyStep& step : walk) {
        QTest::keyClick(calendar, step.key, step.modifiers);
        EXPECT_EQ(calendar->SelectedDate(), step.selected);
        EXPECT_EQ(calendar->DisplayedMonthStart(), step.monthStart);
    }
}

TEST_F(CalendarTest, KeyboardWalkAcrossMonthsAndYears)
{
    UseSettings(CalendarWeekSettings(1));  // weeks begin on Monday
    calendar->SelectDate(EncodeDate(2023, 12, 31));  // a Sunday: the week's last day
    const CalendarKeyStep walk[] = {
        {Qt::Key_Right, Qt::NoModifier, EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 1)},
        {Qt::Key_Left, Qt::NoModifier, EncodeDate(2023, 12, 31), EncodeDate(2023, 12, 1)},
        {Qt::Key_Home, Qt::NoModifier, EncodeDate(2023, 12, 25), EncodeDate(2023, 12, 1)},
        {Qt::Key_End, Qt::NoModifier, EncodeDate(2023, 12, 31), EncodeDate(2023, 12, 1)},
        {Qt::Key_Down, Qt::NoModifier, EncodeDate(2024, 1, 7), EncodeDate(2024, 1, 1)},
        {Qt::Key_End, Qt::ControlModifier, EncodeDate(2024, 1, 31), EncodeDate(2024, 1, 1)},
        {Qt::Key_PageDown, Qt::NoModifier, EncodeDate(2024, 2, 29), EncodeDate(2024, 2, 1)},
        {Qt::Key_Home, Qt::ControlModifier, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 1)},
        // Only Ctrl takes Home and End to the month's ends; with Shift they keep to the week.
        {Qt::Key_End, Qt::ShiftModifier, EncodeDate(2024, 2, 4), EncodeDate(2024, 2, 1)},
        {Qt::Key_Home, Qt::ShiftModifier, EncodeDate(2024, 1, 29), EncodeDate(2024, 1, 1)},
        {Qt::Key_Up, Qt::NoModifier, EncodeDate(2024, 1, 22), EncodeDate(2024, 1, 1)},
        {Qt::Key_PageUp, Qt::NoModifier, EncodeDate(2023, 12, 22), EncodeDate(2023, 12, 1)},
        // Alt+Down is the popup's close key, not a move.
        {Qt::Key_Down, Qt::AltModifier, EncodeDate(2023, 12, 22), EncodeDate(2023, 12, 1)},
    };
    for (const CalendarKeyStep& step : walk) {
        SCOPED_TRACE(int(&step - walk));
        QTest::keyClick(calendar, step.key, step.modifiers);
        EXPECT_EQ(calendar->SelectedDate(), step.selected);
        EXPECT_EQ(calendar->DisplayedMonthStart(), step.monthStart);
    }
}

TEST_F(CalendarTest, KeysBeyondTheSupportedRangeAreRefused)
{
    calendar->SelectDate(MaxCalendarDate - TimePartOf(MaxCalendarDate));  // 31 December 9999
    const TDateTime last = calendar->SelectedDate();
    QTest::keyClick(calendar, Qt::Key_Right);
    EXPECT_EQ(calendar->SelectedDate(), last);
    calendar->SelectDate(MinimumCalendarDate());
    QTest::keyClick(calendar, Qt::Key_Left);
    EXPECT_EQ(calendar->SelectedDate(), MinimumCalendarDate());
}

// A range set by the program moves a selected day outside it to the nearer end; a key that would
// leave the range stops at its end.
TEST_F(CalendarTest, TheSelectionStaysWithinTheDateRange)
{
    calendar->SelectDate(EncodeDate(2024, 3, 20));
    calendar->SetDateRange(EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 12));
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 3, 12));
    calendar->SetDateRange(EncodeDate(2024, 3, 14), NullDate);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 3, 14));

    calendar->SetDateRange(EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 12));
    struct Case {
        const char* name;
        TDateTime from;
        Qt::Key key;
        TDateTime selected;
    };
    const Case cases[] = {
        {"a day inside", EncodeDate(2024, 3, 6), Qt::Key_Right, EncodeDate(2024, 3, 7)},
        {"a week past the end", EncodeDate(2024, 3, 10), Qt::Key_Down, EncodeDate(2024, 3, 12)},
        {"a week before the start", EncodeDate(2024, 3, 6), Qt::Key_Up, EncodeDate(2024, 3, 4)},
        {"a month past the end", EncodeDate(2024, 3, 6), Qt::Key_PageDown, EncodeDate(2024, 3, 12)},
        {"a month before the start", EncodeDate(2024, 3, 10), Qt::Key_PageUp, EncodeDate(2024, 3, 4)},
        // A day of the range keeps the time of the selection, its first and last days too.
        {"onto the first day at a time", EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0), Qt::Key_Left,
         EncodeDate(2024, 3, 4) + EncodeTime(10, 30, 0, 0)},
        {"onto the last day at a time", EncodeDate(2024, 3, 11) + EncodeTime(10, 30, 0, 0), Qt::Key_Right,
         EncodeDate(2024, 3, 12) + EncodeTime(10, 30, 0, 0)},
    };
    for (const Case& c : cases) {
        calendar->SelectDate(c.from);
        QTest::keyClick(calendar, c.key);
        EXPECT_EQ(calendar->SelectedDate(), c.selected) << c.name;
    }
    // A new range shows at once (days outside it are drawn disabled), the selection untouched.
    ShowForm();
    QApplication::processEvents();
    paintertest::PaintCounter counter(calendar);
    calendar->SetDateRange(EncodeDate(2024, 3, 2), EncodeDate(2024, 3, 20));
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// ---- popup keys and buttons -----------------------------------------------------------------

TEST_F(CalendarTest, PopupKeysReportHowThePopupCloses)
{
    std::vector<int> reasons;
    int chosen = 0;
    calendar->HidePopupHandler = [&reasons](TObject*, int reason) { reasons.push_back(reason); };
    calendar->DateChosenHandler = [&chosen](TObject*) { ++chosen; };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    QTest::keyClick(calendar, Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(calendar, Qt::Key_F4);
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_EQ(chosen, 0);
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(reasons, (std::vector<int>{ccrToggle, ccrToggle, ccrCancel, ccrAccept}));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 10));  // the close keys moved nothing
}

// Only the plain close keys close: Alt with another modifier on the arrows, or Alt on F4, is no
// close key; Return with the month list down closes nothing. Tab goes to the host of a date
// calendar; a date-and-time calendar keeps it to go round its own controls.
TEST_F(CalendarTest, CloseKeysWithOtherModifiersOrAnOpenList)
{
    std::vector<int> reasons;
    int chosen = 0, tabs = 0;
    calendar->HidePopupHandler = [&reasons](TObject*, int reason) { reasons.push_back(reason); };
    calendar->DateChosenHandler = [&chosen](TObject*) { ++chosen; };
    calendar->TabKeyHandler = [&tabs](std::uint16_t&, TShiftState) { ++tabs; };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    QTest::keyClick(calendar, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(reasons, (std::vector<int>{ccrToggle})) << "Ctrl+F4 toggles as F4 does";
    QTest::keyClick(calendar, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(calendar, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(calendar, Qt::Key_Up, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(reasons, (std::vector<int>{ccrToggle}));
    QTest::keyClick(calendar, Qt::Key_Tab);
    EXPECT_EQ(tabs, 1);
    calendar->SetKind(ckDateTime);
    QTest::keyClick(calendar, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs, 1);
    calendar->SetKind(ckDate);

    DropMonthList(EncodeDate(2024, 2, 10));
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(reasons, (std::vector<int>{ccrToggle}));
    SendMouse(calendar, QEvent::MouseButtonRelease, {-50, -50}, Qt::NoButton);
}

// With no day selected, today is drawn as the selected day.
TEST_F(CalendarTest, WithoutASelectionTodayIsDrawnSelected)
{
    ShowForm();
    calendar->SelectDate(NullDate);
    ASSERT_EQ(calendar->SelectedDate(), NullDate);
    calendar->SetDisplayedMonth(EncodeDate(2024, 2, 1));
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const TcxCustomLookAndFeelPainterClass p = calendar->LookAndFeelPainter();
    const TRect today = calendar->DayCellRect(3, 2);  // Wednesday the 14th
    ASSERT_EQ(CalendarCellDate(calendar->DisplayedMonthStart(), 3, 2), EncodeDate(2024, 2, 14));
    EXPECT_EQ(image.pixel(today.Left + 1, (today.Top + today.Bottom) / 2), ColorToQRgb(p->CalendarSelectionColor()));
}

TEST_F(CalendarTest, ButtonsGiveTheirDates)
{
    struct ButtonCase {
        TCalendarButton button;
        TDateTime expected;
    };
    calendar->SetKind(ckDateTime);
    calendar->SetDateButtons(DateButtonBit(btnClear) | DateButtonBit(btnNow) | DateButtonBit(btnToday));
    const ButtonCase cases[] = {
        {btnNow, kCalendarNow},
        {btnToday, EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 0, 0)},  // today with the clock's time
        {btnClear, NullDate},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(int(c.button));
        int closedAccepting = 0;
        TDateTime chosen = 0;
        calendar->DateChosenHandler = [&](TObject*) { chosen = calendar->SelectedDate(); };
        calendar->HidePopupHandler = [&](TObject*, int reason) { closedAccepting += reason == ccrAccept; };
        calendar->ButtonClick(c.button);
        EXPECT_DOUBLE_EQ(chosen, c.expected);
        EXPECT_EQ(closedAccepting, 1);
    }
    // Clear leaves no date behind, and the clock at midnight.
    EXPECT_EQ(calendar->SelectedDate(), NullDate);
    EXPECT_EQ(calendar->Time(), 0);
}

// Today outside the date range: the button chooses nothing and the popup stays.
TEST_F(CalendarTest, TodayOutsideTheRangeChoosesNothing)
{
    calendar->SetDateRange(EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
    calendar->SelectDate(EncodeDate(2024, 3, 5));
    int chosen = 0, closed = 0;
    calendar->DateChosenHandler = [&](TObject*) { ++chosen; };
    calendar->HidePopupHandler = [&](TObject*, int) { ++closed; };
    calendar->ButtonClick(btnToday);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 3, 5));
}

TEST_F(CalendarTest, ClickingButtonsWithTheMouse)
{
    ShowForm();
    TDateTime chosen = 0;
    calendar->DateChosenHandler = [&](TObject*) { chosen = calendar->SelectedDate(); };
    calendar->SelectDate(EncodeDate(2024, 2, 3));
    QTest::mouseClick(calendar->Button(btnToday), Qt::LeftButton);
    EXPECT_EQ(chosen, EncodeDate(2024, 2, 14));
    // A press on Clear released elsewhere does nothing.
    TcxButton* clear = calendar->Button(btnClear);
    QTest::mousePress(clear, Qt::LeftButton, Qt::NoModifier, clear->rect().center());
    QTest::mouseRelease(clear, Qt::LeftButton, Qt::NoModifier, QPoint(-4, -4));
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 14));
}

// The buttons are push buttons of the calendar: shown by kind and DateButtons (Now and OK only
// with a time, OK always then), with their captions and tags, OK the default one, all in the
// strip below the days without overlapping; they and the time edit take Tab only with a time.
TEST_F(CalendarTest, PushButtonsShownPerKindAndDateButtons)
{
    struct Case {
        const char* name;
        TcxCalendarKind kind;
        TDateButtons buttons;
        std::array<bool, 4> shown;  // by TCalendarButton: Clear, Now, Today, OK
    };
    const TDateButtons clear = DateButtonBit(btnClear), now = DateButtonBit(btnNow), today = DateButtonBit(btnToday);
    const TDateButtons all = clear | now | today | DateButtonBit(btnOk);
    const Case cases[] = {
        {"date, as constructed", ckDate, clear | today, {true, false, true, false}},
        {"date, every button asked", ckDate, all, {true, false, true, false}},
        {"date, Today alone", ckDate, today, {false, false, true, false}},
        {"date, Clear alone", ckDate, clear, {true, false, false, false}},
        {"date, none", ckDate, 0, {false, false, false, false}},
        {"date and time, none", ckDateTime, 0, {false, false, false, true}},
        {"date and time, Now", ckDateTime, now, {false, true, false, true}},
        {"date and time, all", ckDateTime, all, {true, true, true, true}},
    };
    const QString captions[] = {QStringLiteral("Clear"), QStringLiteral("Now"), QStringLiteral("Today"),
                                QStringLiteral("OK")};
    ShowForm();
    ASSERT_EQ(calendar->DateButtons(), clear | today);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calendar->SetKind(c.kind);
        calendar->SetDateButtons(c.buttons);
        std::vector<TRect> placed;
        for (int b = btnClear; b <= btnOk; ++b) {
            const TcxButton* button = calendar->Button(TCalendarButton(b));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->parentWidget(), calendar);
            EXPECT_EQ(button->Tag(), b);
            EXPECT_EQ(button->Caption(), captions[b]);
            EXPECT_EQ(button->Default(), b == btnOk);
            EXPECT_EQ(button->TabStop(), c.kind == ckDateTime);
            EXPECT_EQ(button->isVisible(), c.shown[std::size_t(b)]) << b;
            if (!c.shown[std::size_t(b)]) {
                EXPECT_TRUE(calendar->ButtonRect(TCalendarButton(b)).IsEmpty());
                continue;
            }
            const TRect r = calendar->ButtonRect(TCalendarButton(b));
            EXPECT_GE(r.Top, calendar->DaysRect().Bottom) << b;
            EXPECT_LE(r.Bottom, calendar->Height()) << b;
            EXPECT_GE(r.Left, 0) << b;
            EXPECT_LE(r.Right, calendar->Width()) << b;
            for (const TRect& other : placed) EXPECT_FALSE(IntersectsRect(r, other)) << b;
            placed.push_back(r);
        }
        EXPECT_EQ(calendar->HasButtonArea(), !placed.empty());
        EXPECT_EQ(calendar->TimeEdit()->TabStop(), c.kind == ckDateTime);
    }
}

// The resource string `english` reads `shown` until the returned guard goes.
auto LocalizedResourceString(const QString& english, const QString& shown)
{
    auto keys = std::make_unique<TStringList>();
    auto texts = std::make_unique<TStringList>();
    keys->Add(english);
    texts->Add(shown);
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    return qScopeGuard([] { ClearResourceStringsLocalizer(); });
}

// The buttons paint with the calendar's look and feel, and take new captions (and widths) when
// the resource strings change.
TEST_F(CalendarTest, ButtonsFollowTheLookAndFeelAndTheResourceStrings)
{
    for (TcxLookAndFeelKind kind : {lfFlat, lfOffice11, lfStandard}) {
        calendar->LookAndFeel().SetKind(kind);
        for (int b = btnClear; b <= btnOk; ++b) EXPECT_EQ(calendar->Button(TCalendarButton(b))->LookAndFeel().Kind(), kind) << b;
    }

    const int width = calendar->ButtonRect(btnToday).Width();
    const auto restore = LocalizedResourceString(QStringLiteral("Today"), QStringLiteral("Go to the current day"));
    calendar->ResourceStringsChanged();
    EXPECT_EQ(calendar->Button(btnToday)->Caption(), QStringLiteral("Go to the current day"));
    EXPECT_GT(calendar->ButtonRect(btnToday).Width(), width);
    EXPECT_EQ(calendar->ButtonRect(btnClear).Width(), calendar->ButtonRect(btnToday).Width());
}

// A click on a date-only calendar's button leaves the keys with the calendar.
TEST_F(CalendarTest, KeysStillMoveTheSelectionAfterAButtonClick)
{
    ShowForm();
    calendar->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->hasFocus(); }));
    QTest::mouseClick(calendar->Button(btnToday), Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 14));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 15));
}

// With a time, Tab from the days moves on to the next control and Shift+Tab back to the one
// before: two different ways.
TEST_F(CalendarTest, ADateTimeCalendarsTabAndShiftTabGoOppositeWays)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    QWidget* reached[2] = {};
    for (const bool back : {false, true}) {
        calendar->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->hasFocus(); }));
        QTest::keyClick(calendar, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        reached[back] = QApplication::focusWidget();
        EXPECT_NE(reached[back], calendar);
    }
    EXPECT_NE(reached[0], reached[1]);
    // Tab goes first to the time edit, then on to the buttons.
    ASSERT_NE(reached[0], nullptr);
    EXPECT_TRUE(calendar->TimeEdit()->isAncestorOf(reached[0])) << reached[0]->metaObject()->className();
    EXPECT_FALSE(calendar->TimeEdit()->isAncestorOf(reached[1]));
}

// With a time the buttons take turns with the calendar: a clicked one keeps the focus, and Tab
// goes on from it.
TEST_F(CalendarTest, ADateTimeCalendarsClickedButtonKeepsTheFocus)
{
    calendar->SetKind(ckDateTime);
    calendar->SetDateButtons(DateButtonBit(btnToday) | DateButtonBit(btnClear));
    ShowForm();
    calendar->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->hasFocus(); }));
    TcxButton* today = calendar->Button(btnToday);
    QTest::mouseClick(today, Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 14));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), today);
}

// A host's dialog manager asks the calendar which keys it wants before it lets Tab move the focus
// on. A date calendar hands Tab to its host itself, so it must ask for Tab; a date-and-time
// calendar lets Tab go round its own controls, so it must leave Tab to the dialog manager. The
// answer follows a kind the program changes while the calendar is shown.
TEST_F(CalendarTest, TheKeysAskedOfTheHostFollowWhoHandlesTab)
{
    struct Case {
        const char* name;
        TcxCalendarKind beforeShown, whileShown;
    };
    const Case cases[] = {
        {"a date calendar", ckDate, ckDate},
        {"a date-and-time calendar", ckDateTime, ckDateTime},
        {"a date calendar given a time while shown", ckDate, ckDateTime},
        {"a date-and-time calendar losing its time while shown", ckDateTime, ckDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<TForm>();  // a fresh form, shown for the first time with the kind
        form->SetBounds(0, 0, 420, 320);
        calendar = CreateHeld<TcxPopupCalendar>(form.get());
        int tabs = 0;
        calendar->TabKeyHandler = [&tabs](std::uint16_t&, TShiftState) { ++tabs; };
        calendar->SetKind(c.beforeShown);
        ShowForm();
        calendar->SetKind(c.whileShown);
        const bool handsTabToItsHost = c.whileShown == ckDate;
        EXPECT_EQ(unsigned(calendar->Perform(WM_GETDLGCODE, VK_TAB)),
                  DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | (handsTabToItsHost ? DLGC_WANTTAB : 0u));
        // The calendar's own Tab handling agrees with what it asked for.
        calendar->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->hasFocus(); }));
        QTest::keyClick(calendar, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(tabs, handsTabToItsHost ? 1 : 0);
        EXPECT_EQ(QApplication::focusWidget() == calendar, handsTabToItsHost);
    }
}

// ---- mouse, arrows and wheel ----------------------------------------------------------------

TEST_F(CalendarTest, HeldArrowRepeatsUntilReleased)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const QPoint next = Centre(calendar->ArrowRect(1));
    SendMouse(calendar, QEvent::MouseButtonPress, next, Qt::LeftButton);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 3, 1));
    TimerWindow()->AdvanceClock(200);
    TimerWindow()->AdvanceClock(200);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 5, 1));
    // Slid over the days while the arrow repeats, the held button picks no day.
    SendMouse(calendar, QEvent::MouseMove, Centre(calendar->DayCellRect(3, 2)), Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 10));
    SendMouse(calendar, QEvent::MouseMove, next, Qt::LeftButton);
    SendMouse(calendar, QEvent::MouseButtonRelease, next, Qt::NoButton);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 5, 1));
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 10));  // the release selected no day

    // Each arrow repeats its own step while held: the year arrows by a year.
    calendar->SetArrowsForYear(true);
    const struct {
        int arrow;
        TDateTime afterPress, afterTwoRepeats;
    } arrows[] = {
        {0, EncodeDate(2024, 4, 1), EncodeDate(2024, 2, 1)},
        {1, EncodeDate(2024, 6, 1), EncodeDate(2024, 8, 1)},
        {2, EncodeDate(2023, 5, 1), EncodeDate(2021, 5, 1)},
        {3, EncodeDate(2025, 5, 1), EncodeDate(2027, 5, 1)},
    };
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.arrow);
        calendar->SetDisplayedMonth(EncodeDate(2024, 5, 1));
        const QPoint at = Centre(calendar->ArrowRect(a.arrow));
        SendMouse(calendar, QEvent::MouseButtonPress, at, Qt::LeftButton);
        EXPECT_EQ(calendar->DisplayedMonthStart(), a.afterPress);
        TimerWindow()->AdvanceClock(200);
        TimerWindow()->AdvanceClock(200);
        EXPECT_EQ(calendar->DisplayedMonthStart(), a.afterTwoRepeats);
        SendMouse(calendar, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
}

// A popup closed by a key while the mouse still holds an arrow: the arrow turns no more months
// behind the closed popup.
TEST_F(CalendarTest, ClosingThePopupEndsAHeldArrow)
{
    ShowForm();
    std::vector<int> reasons;
    calendar->HidePopupHandler = [&reasons](TObject*, int reason) { reasons.push_back(reason); };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const QPoint next = Centre(calendar->ArrowRect(1));
    SendMouse(calendar, QEvent::MouseButtonPress, next, Qt::LeftButton);
    TimerWindow()->AdvanceClock(200);
    ASSERT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 4, 1));
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_EQ(reasons, std::vector<int>{ccrCancel});
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 4, 1));
    SendMouse(calendar, QEvent::MouseButtonRelease, next, Qt::NoButton);
}

// The pointer over the calendar is watched for its leaving; a calendar freed while the pointer is
// over it leaves no watch behind, which would report the leaving to a calendar that is gone.
TEST_F(CalendarTest, ThePointerIsWatchedOnlyWhileOverALiveCalendar)
{
    ShowForm();
    SendMouse(calendar, QEvent::MouseMove, Centre(calendar->DayCellRect(3, 2)), Qt::NoButton);
    IcxMouseTrackingCaller* const watched = calendar;
    ASSERT_TRUE(MouseTrackingActive(watched));
    // Left and entered again, the window system telling of the leaving or not: watched only while over it.
    for (const bool told : {true, false, true, false}) {
        SCOPED_TRACE(told);
        TMouse::SetCursorPos({calendar->mapToGlobal(QPoint(-30, -30)).x(), calendar->mapToGlobal(QPoint(-30, -30)).y()});
        if (told) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(calendar, &leave);
        } else {
            TimerWindow()->AdvanceClock(50);
        }
        EXPECT_FALSE(MouseTrackingActive(watched));
        SendMouse(calendar, QEvent::MouseMove, Centre(calendar->DayCellRect(3, 2)), Qt::NoButton);
        EXPECT_TRUE(MouseTrackingActive(watched));
    }
    form.reset();
    EXPECT_FALSE(MouseTrackingActive(watched));
}

TEST_F(CalendarTest, ClickingADaySelectsItAndChoosesIt)
{
    ShowForm();
    int chosen = 0;
    calendar->DateChosenHandler = [&](TObject*) { ++chosen; };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    // Column 4, row 3 of February 2024 with Sunday-first weeks: Thursday 22 February.
    const QPoint cell = Centre(calendar->DayCellRect(4, 3));
    SendMouse(calendar, QEvent::MouseButtonPress, cell, Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 22));
    SendMouse(calendar, QEvent::MouseButtonRelease, cell, Qt::NoButton);
    EXPECT_EQ(chosen, 1);
}

// A press anywhere in a day's cell, to its first and last pixels, selects that day.
TEST_F(CalendarTest, APressOnTheEdgeOfADaysCellSelectsThatDay)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    // February 2024 with Sunday-first weeks starts its grid on Sunday 28 January.
    const struct {
        int column, row;
        TDateTime day;
    } cells[] = {{0, 0, EncodeDate(2024, 1, 28)}, {3, 2, EncodeDate(2024, 2, 14)}, {6, 5, EncodeDate(2024, 3, 9)}};
    for (const auto& c : cells) {
        const TRect r = calendar->DayCellRect(c.column, c.row);
        for (const QPoint at : {QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)}) {
            SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " at " << at.x() << "," << at.y());
            calendar->SetDisplayedMonth(EncodeDate(2024, 2, 1));
            calendar->SelectDate(EncodeDate(2024, 2, 10));
            SendMouse(calendar, QEvent::MouseButtonPress, at, Qt::LeftButton);
            EXPECT_EQ(calendar->SelectedDate(), c.day);
            SendMouse(calendar, QEvent::MouseButtonRelease, at, Qt::NoButton);
        }
    }
    // Side by side, the cells leave no column of pixels to nobody.
    EXPECT_EQ(calendar->DayCellRect(2, 1).Right, calendar->DayCellRect(3, 1).Left);
}

// The last row of days reaches down to the line over the buttons, in every look: the selected
// day's colour fills the pixel row just above the line, and a press on that row picks the day of
// the last row under it, while a press on the line itself picks none.
TEST_F(CalendarTest, TheLastRowOfDaysReachesTheLineOverTheButtons)
{
    ShowForm();
    for (const TcxLookAndFeelKind kind : {lfStandard, lfFlat, lfUltraFlat, lfOffice11}) {
        SCOPED_TRACE(testing::Message() << "look " << int(kind));
        calendar->LookAndFeel().SetKind(kind);
        // March 2024 with Sunday-first weeks: its last row runs from Sunday 31 March to 6 April.
        calendar->SetDisplayedMonth(EncodeDate(2024, 3, 1));
        calendar->SelectDate(EncodeDate(2024, 3, 31));
        ASSERT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 3, 1));
        ASSERT_EQ(CalendarCellDate(calendar->DisplayedMonthStart(), 0, 5), EncodeDate(2024, 3, 31));
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        const int left = calendar->DayCellRect(0, 5).Left, right = calendar->DayCellRect(6, 5).Right;
        const int buttonsTop = std::min(calendar->ButtonRect(btnToday).Top, calendar->ButtonRect(btnClear).Top);
        ASSERT_GT(buttonsTop, 0);
        // The line over the buttons, found in the painted image.
        int line = -1;
        for (int y = buttonsTop - 1; y >= 0 && line < 0; --y) {
            bool whole = true;
            for (int x = left; x < right && whole; ++x) whole = image.pixel(x, y) == ColorToQRgb(clBtnShadow);
            if (whole) line = y;
        }
        ASSERT_GT(line, 0);
        const TcxCustomLookAndFeelPainterClass p = calendar->LookAndFeelPainter();
        EXPECT_EQ(image.pixel(left + 1, line - 1), ColorToQRgb(p->CalendarSelectionColor()));
        const int wednesday = (calendar->DayCellRect(3, 5).Left + calendar->DayCellRect(3, 5).Right) / 2;
        SendMouse(calendar, QEvent::MouseButtonPress, {wednesday, line}, Qt::LeftButton);
        SendMouse(calendar, QEvent::MouseButtonRelease, {wednesday, line}, Qt::NoButton);
        EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 3, 31)) << "the line is no day";
        calendar->SetDisplayedMonth(EncodeDate(2024, 3, 1));
        SendMouse(calendar, QEvent::MouseButtonPress, {wednesday, line - 1}, Qt::LeftButton);
        EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 4, 3));
        SendMouse(calendar, QEvent::MouseButtonRelease, {wednesday, line - 1}, Qt::NoButton);
    }
}

// A calendar with a time chooses a day by a double click, only a day of its range.
TEST_F(CalendarTest, ADoubleClickChoosesOnlyADayOfTheRange)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    int chosen = 0;
    calendar->DateChosenHandler = [&](TObject*) { ++chosen; };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    calendar->SetDateRange(EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 20));
    calendar->RecalculateLayout();
    // Column 4, row 3 of February 2024 with Sunday-first weeks: Thursday 22 February, past the range;
    // row 2: Thursday 15 February.
    for (const int row : {3, 2}) {
        const QPoint cell = Centre(calendar->DayCellRect(4, row));
        TMouse::SetCursorPos({calendar->mapToGlobal(cell).x(), calendar->mapToGlobal(cell).y()});
        QTest::mouseDClick(calendar, Qt::LeftButton, Qt::NoModifier, cell);
    }
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 15));
}

// Without a time each release chooses the day; the double click itself adds no choice of its own.
TEST_F(CalendarTest, ADateCalendarsDoubleClickChoosesOnlyByItsReleases)
{
    ShowForm();
    int chosen = 0;
    calendar->DateChosenHandler = [&](TObject*) { ++chosen; };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const QPoint cell = Centre(calendar->DayCellRect(4, 2));  // Thursday 15 February
    TMouse::SetCursorPos({calendar->mapToGlobal(cell).x(), calendar->mapToGlobal(cell).y()});
    SendMouse(calendar, QEvent::MouseButtonPress, cell, Qt::LeftButton);
    SendMouse(calendar, QEvent::MouseButtonRelease, cell, Qt::NoButton);
    const int oneClick = chosen;
    EXPECT_EQ(oneClick, 1);
    // The second click of a double click is a plain one to a date calendar: no double click is reported.
    int doubles = 0;
    calendar->OnDblClick = [&](TObject*) { ++doubles; };
    SendMouse(calendar, QEvent::MouseButtonDblClick, cell, Qt::LeftButton);
    SendMouse(calendar, QEvent::MouseButtonRelease, cell, Qt::NoButton);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 15));
}

// With a time, a day of the next month clicked in the last row turns the calendar to that month
// when the button is released; the choice waits for OK.
TEST_F(CalendarTest, ADateTimeCalendarTurnsToTheMonthOfTheDayReleasedOn)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    int chosen = 0;
    calendar->DateChosenHandler = [&](TObject*) { ++chosen; };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const QPoint cell = Centre(calendar->DayCellRect(6, 5));  // Saturday 9 March
    SendMouse(calendar, QEvent::MouseButtonPress, cell, Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 3, 9));
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 2, 1));
    SendMouse(calendar, QEvent::MouseButtonRelease, cell, Qt::NoButton);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 3, 1));
    EXPECT_EQ(chosen, 0);
}

// The right button neither selects nor chooses a day.
TEST_F(CalendarTest, TheRightButtonChoosesNoDay)
{
    ShowForm();
    int chosen = 0;
    calendar->DateChosenHandler = [&](TObject*) { ++chosen; };
    const QPoint cell = Centre(calendar->DayCellRect(4, 3));
    QTest::mouseClick(calendar, Qt::RightButton, {}, cell);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(calendar->SelectedDate(), NullDate);
}

// Only the left button drags the selection over the days; the mouse moved with another button
// held, or none, selects nothing.
TEST_F(CalendarTest, OnlyTheLeftButtonDragsTheSelection)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 3));
    const QPoint thursday = Centre(calendar->DayCellRect(4, 3));  // 22 February
    const QPoint friday = Centre(calendar->DayCellRect(5, 3));    // 23 February
    for (const Qt::MouseButtons held : {Qt::MouseButtons(Qt::NoButton), Qt::MouseButtons(Qt::RightButton)}) {
        SendMouse(calendar, QEvent::MouseMove, thursday, held);
        SendMouse(calendar, QEvent::MouseMove, friday, held);
        EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 3)) << int(held);
    }
    // A right-button press on a day selects nothing either.
    QMouseEvent right(QEvent::MouseButtonPress, thursday, calendar->mapToGlobal(thursday), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(calendar, &right);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 3));
    SendMouse(calendar, QEvent::MouseMove, friday, Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 23));
}

TEST_F(CalendarTest, DraggingOutOfThePopupDropsTheTentativeSelection)
{
    ShowForm();
    calendar->EditorDate = [] { return EncodeDate(2024, 2, 3); };
    calendar->SelectDate(EncodeDate(2024, 2, 3));
    const QPoint cell = Centre(calendar->DayCellRect(4, 3));  // Thursday 22 February
    SendMouse(calendar, QEvent::MouseButtonPress, cell, Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 22));
    SendMouse(calendar, QEvent::MouseMove, {cell.x(), -5}, Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 3));
    // Back inside, the day under the cursor is taken again.
    SendMouse(calendar, QEvent::MouseMove, cell, Qt::LeftButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 22));
    SendMouse(calendar, QEvent::MouseButtonRelease, {cell.x(), -5}, Qt::NoButton);
}

// The pointer entering the calendar over a caption makes it hot at once.
TEST_F(CalendarTest, ThePointerEnteringOverACaptionMakesItHot)
{
    ShowForm();
    calendar->SetArrowsForYear(true);
    const QPoint at = calendar->mapToGlobal(Centre(calendar->YearCaptionRect()));
    TMouse::SetCursorPos({at.x(), at.y()});
    QEnterEvent enter(Centre(calendar->YearCaptionRect()), Centre(calendar->YearCaptionRect()), at);
    QApplication::sendEvent(calendar, &enter);
    EXPECT_EQ(calendar->HotRegion(), 2);
}

// A pointer leaving the popup with no button held keeps the day chosen.
TEST_F(CalendarTest, OnlyADragOutOfThePopupDropsTheSelection)
{
    ShowForm();
    calendar->EditorDate = [] { return EncodeDate(2024, 2, 3); };
    calendar->SelectDate(EncodeDate(2024, 2, 22));
    SendMouse(calendar, QEvent::MouseMove, {Centre(calendar->DayCellRect(4, 3)).x(), -5}, Qt::NoButton);
    EXPECT_EQ(calendar->SelectedDate(), EncodeDate(2024, 2, 22));
}

// The time set repaints the caption that shows it.
TEST_F(CalendarTest, SettingTheTimeRepaintsTheDateTimeCaption)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    QApplication::processEvents();
    const paintertest::PaintCounter counter(calendar);
    calendar->SetTime(EncodeTime(17, 45, 0, 0));
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// With arrows for the year, the captions share the header by the widths of their texts: three-digit
// years leave the month caption more room than four-digit ones.
TEST_F(CalendarTest, TheCaptionsFollowTheWidthsOfTheYearsShown)
{
    ASSERT_TRUE(calendar->ArrowsForYear());
    calendar->SelectDate(EncodeDate(2024, 5, 10));
    const int fourDigits = calendar->MonthCaptionRect().Width();
    calendar->SelectDate(EncodeDate(980, 5, 10));
    ASSERT_EQ(calendar->DisplayedMonthStart(), EncodeDate(980, 5, 1));
    EXPECT_GT(calendar->MonthCaptionRect().Width(), fourDigits);
}

// With year arrows the header's spare room goes to the month and the year captions in proportion to
// their widest texts: the wider month names take the larger share.
TEST_F(CalendarTest, TheSpareHeaderRoomIsSharedByTheCaptionsWidths)
{
    ASSERT_TRUE(calendar->ArrowsForYear());
    calendar->SelectDate(EncodeDate(2024, 5, 10));
    TcxScreenCanvas canvas;
    canvas.AssignFont(calendar->Font());
    int month = 0;
    for (const QString& name : FormatSettings().LongMonthNames) month = std::max(month, canvas.WidthOfText(name));
    const int year = canvas.WidthOfText(QStringLiteral("2024"));
    ASSERT_GT(month, year + 10);
    const int monthSpare = calendar->MonthCaptionRect().Width() - month;
    const int yearSpare = calendar->YearCaptionRect().Width() - year;
    ASSERT_GT(monthSpare + yearSpare, 4);
    EXPECT_NEAR(monthSpare * year, yearSpare * month, month + year);
}

// Turning the year arrows off gives the whole header to the month and year caption at once, and
// turning them on splits it again.
TEST_F(CalendarTest, TurningTheYearArrowsOnAndOffReshapesTheCaptionsAtOnce)
{
    ASSERT_TRUE(calendar->ArrowsForYear());
    calendar->SelectDate(EncodeDate(2024, 5, 10));
    const int split = calendar->MonthCaptionRect().Width();
    ASSERT_GT(calendar->YearCaptionRect().Width(), 0);
    calendar->SetArrowsForYear(false);
    EXPECT_EQ(calendar->YearCaptionRect().Width(), 0);
    EXPECT_GT(calendar->MonthCaptionRect().Width(), split);
    calendar->SetArrowsForYear(true);
    EXPECT_GT(calendar->YearCaptionRect().Width(), 0);
    EXPECT_EQ(calendar->MonthCaptionRect().Width(), split);
}

// A shown calendar reshaped within the same bounds paints itself again.
TEST_F(CalendarTest, AShownCalendarReshapedInPlacePaintsAgain)
{
    ShowForm();
    QApplication::processEvents();
    const paintertest::PaintCounter counter(calendar);
    calendar->SetArrowsForYear(!calendar->ArrowsForYear());
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// A shown calendar turned to another month paints itself again.
TEST_F(CalendarTest, AShownCalendarTurnedToAnotherMonthPaintsAgain)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    QApplication::processEvents();
    const paintertest::PaintCounter counter(calendar);
    calendar->SetDisplayedMonth(EncodeDate(2024, 7, 1));
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// The caption's edge pixels belong to the arrows beside it: a press there opens no month list.
TEST_F(CalendarTest, APressOnTheCaptionsEdgeOpensNoMonthList)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 5, 10));
    const TRect caption = calendar->MonthCaptionRect();
    SendMouse(calendar, QEvent::MouseButtonPress, {caption.Left, (caption.Top + caption.Bottom) / 2}, Qt::LeftButton);
    SendMouse(calendar, QEvent::MouseButtonRelease, {caption.Left, (caption.Top + caption.Bottom) / 2}, Qt::NoButton);
    EXPECT_FALSE(calendar->MonthList().IsOpen());
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 5, 1));
}

TEST_F(CalendarTest, WheelOnTheCaptionsTurnsMonthsAndYears)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    auto wheel = [this](const TRect& r, int delta) {
        const QPoint at = Centre(r);
        QWheelEvent e(at, calendar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(calendar, &e);
    };
    wheel(calendar->MonthCaptionRect(), -120);  // towards the user: forward
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 3, 1));
    wheel(calendar->YearCaptionRect(), 120);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2023, 3, 1));
    wheel(calendar->DayCellRect(2, 2), 120);  // not on a caption: nothing
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2023, 3, 1));
    wheel(calendar->YearCaptionRect(), -120);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 3, 1));
    wheel(calendar->MonthCaptionRect(), 120);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 2, 1));
}

// A wheel the program's handler takes turns no month.
TEST_F(CalendarTest, AWheelTakenByTheHandlerTurnsNoMonth)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    int handled = 0;
    calendar->OnMouseWheel = [&handled](TObject*, TShiftState, int, TPoint, bool& done) {
        ++handled;
        done = true;
    };
    const QPoint at = Centre(calendar->MonthCaptionRect());
    QWheelEvent e(at, calendar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(calendar, &e);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 2, 1));
}

// While the month list is down the wheel leaves the month alone; closing the list frees the mouse.
TEST_F(CalendarTest, TheWheelWaitsWhileTheMonthListIsDown)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 5, 10));
    ASSERT_TRUE(list.MouseCapture());
    const QPoint at = Centre(calendar->MonthCaptionRect());
    QWheelEvent e(at, calendar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(calendar, &e);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 5, 1));
    list.ClosePopup();
    EXPECT_FALSE(list.MouseCapture());
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 5, 1));
}

// The caption under the mouse is drawn in the hot-track colour, the other one is not.
TEST_F(CalendarTest, TheCaptionUnderTheMouseIsDrawnHot)
{
    ShowForm();
    calendar->SetArrowsForYear(true);
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    ASSERT_NE(HotTrackColor(), QColor(Qt::black));
    auto hotPixels = [this](const QImage& image, const TRect& r) { return HotPixels(image, r); };
    const struct {
        const char* name;
        QPoint at;
        bool monthHot, yearHot;
    } cases[] = {
        {"month caption", Centre(calendar->MonthCaptionRect()), true, false},
        {"year caption", Centre(calendar->YearCaptionRect()), false, true},
        {"a day", Centre(calendar->DayCellRect(3, 2)), false, false},
    };
    for (const auto& c : cases) {
        SendMouse(calendar, QEvent::MouseMove, c.at, Qt::NoButton);
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        EXPECT_EQ(hotPixels(image, calendar->MonthCaptionRect()) > 0, c.monthHot) << c.name;
        EXPECT_EQ(hotPixels(image, calendar->YearCaptionRect()) > 0, c.yearHot) << c.name;
    }
    // The mouse gone, the caption is plain again.
    SendMouse(calendar, QEvent::MouseMove, Centre(calendar->MonthCaptionRect()), Qt::NoButton);
    TMouse::SetCursorPos({calendar->mapToGlobal(QPoint(-30, -30)).x(), calendar->mapToGlobal(QPoint(-30, -30)).y()});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(calendar, &leave);
    calendar->Repaint();
    EXPECT_EQ(hotPixels(calendar->grab().toImage(), calendar->MonthCaptionRect()), 0);
    // Gone without a word from the window system, the mouse is still missed, each time it goes.
    for (int visit = 0; visit < 2; ++visit) {
        SendMouse(calendar, QEvent::MouseMove, Centre(calendar->MonthCaptionRect()), Qt::NoButton);
        calendar->Repaint();
        ASSERT_GT(hotPixels(calendar->grab().toImage(), calendar->MonthCaptionRect()), 0) << visit;
        TMouse::SetCursorPos({calendar->mapToGlobal(QPoint(-30, -30)).x(), calendar->mapToGlobal(QPoint(-30, -30)).y()});
        TimerWindow()->AdvanceClock(50);
        calendar->Repaint();
        EXPECT_EQ(hotPixels(calendar->grab().toImage(), calendar->MonthCaptionRect()), 0) << visit;
    }
    // A day pressed and dragged onto a caption keeps the caption plain.
    SendMouse(calendar, QEvent::MouseButtonPress, Centre(calendar->DayCellRect(3, 2)), Qt::LeftButton);
    SendMouse(calendar, QEvent::MouseMove, Centre(calendar->YearCaptionRect()), Qt::LeftButton);
    calendar->Repaint();
    EXPECT_EQ(hotPixels(calendar->grab().toImage(), calendar->YearCaptionRect()), 0);
}

// The calendar moved by its host while the mouse rests on a caption: the mouse then slips off the
// caption onto the calendar's new ground with no word from the window system. Watching the bounds the
// mouse was first seen in, the calendar misses it there and must look again, or the caption stays hot.
TEST_F(CalendarTest, ACaptionLeftForTheMovedCalendarsNewGroundTurnsPlain)
{
    ShowForm();
    calendar->SetArrowsForYear(true);
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const struct {
        const char* name;
        const TRect& (TcxCustomCalendar::*caption)() const;
        int hot;
    } cases[] = {
        {"month caption", &TcxCustomCalendar::MonthCaptionRect, 1},
        {"year caption", &TcxCustomCalendar::YearCaptionRect, 2},
    };
    for (const auto& c : cases) {
        calendar->SetLeft(10);
        const TRect caption = (calendar->*c.caption)();
        SendMouse(calendar, QEvent::MouseMove, Centre(caption), Qt::NoButton);
        ASSERT_EQ(calendar->HotRegion(), c.hot) << c.name;
        calendar->SetLeft(10 + calendar->Width() / 2);
        // Within the calendar as it stands now, below the captions, beyond where it stood before.
        const QPoint ground(calendar->Width() - 4, calendar->Height() / 2);
        const QPoint screen = calendar->mapToGlobal(ground);
        TMouse::SetCursorPos({screen.x(), screen.y()});
        TimerWindow()->AdvanceClock(50);
        EXPECT_EQ(calendar->HotRegion(), 0) << c.name;
        calendar->Repaint();
        EXPECT_EQ(HotPixels(calendar->grab().toImage(), caption), 0) << c.name;
    }
}

using edittest::PaintPendingOver;

// Without asking for a repaint of its own, a caption or month the pointer leaves would keep its
// hot look on the screen.
TEST_F(CalendarTest, ThePointerRepaintsTheHotCaptionsAndMonthsItEntersAndLeaves)
{
    ShowForm();
    calendar->SetArrowsForYear(true);
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const struct {
        const char* name;
        QPoint from, to;
    } moves[] = {
        {"year caption to a day", Centre(calendar->YearCaptionRect()), Centre(calendar->DayCellRect(3, 2))},
        {"month caption to the year caption", Centre(calendar->MonthCaptionRect()), Centre(calendar->YearCaptionRect())},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        SendMouse(calendar, QEvent::MouseMove, m.from, Qt::NoButton);
        QApplication::processEvents();
        ASSERT_TRUE(calendar->InvalidRegion().isEmpty());
        SendMouse(calendar, QEvent::MouseMove, m.to, Qt::NoButton);
        EXPECT_TRUE(PaintPendingOver(*calendar, calendar->MonthCaptionRect()));
        EXPECT_TRUE(PaintPendingOver(*calendar, calendar->YearCaptionRect()));
    }

    calendar->SetYearsInMonthList(false);
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 5, 10));
    SendMouse(calendar, QEvent::MouseButtonRelease, Centre(calendar->MonthCaptionRect()), Qt::NoButton);
    ASSERT_TRUE(list.IsOpen());
    const int h = list.ListItemHeight();
    const auto item = [&list, h](int i) { return QRect(1, 1 + i * h, list.width() - 2, h); };
    const struct {
        const char* name;
        int from, to;
    } items[] = {{"onto the first month", 3, 0}, {"off the first month", 0, 1}, {"down a month", 1, 2}};
    for (const auto& m : items) {
        SCOPED_TRACE(m.name);
        SendMouse(&list, QEvent::MouseMove, {10, 1 + m.from * h + h / 2}, Qt::NoButton);
        ASSERT_EQ(list.HotItemIndex(), m.from);
        QApplication::processEvents();
        ASSERT_TRUE(list.InvalidRegion().isEmpty());
        SendMouse(&list, QEvent::MouseMove, {10, 1 + m.to * h + h / 2}, Qt::NoButton);
        ASSERT_EQ(list.HotItemIndex(), m.to);
        EXPECT_TRUE(PaintPendingOver(list, item(m.from)));
        EXPECT_TRUE(PaintPendingOver(list, item(m.to)));
    }
    list.ClosePopup();
}

// A day picked with the mouse asks for the day it leaves and the day it takes to be painted
// again, down to the last row of the grid; otherwise the old highlight stays on the screen.
TEST_F(CalendarTest, ADayPickedWithTheMouseRepaintsTheDayLeftAndTheDayTaken)
{
    ShowForm();
    // February 2024 with Sunday-first weeks: the grid runs from Sunday 28 January to Saturday 9 March.
    calendar->EditorDate = [] { return EncodeDate(2024, 3, 5); };  // column 2, row 5
    struct Cell {
        int column, row;
    };
    const Cell none{-1, -1};
    const struct {
        const char* name;
        TDateTime selected;
        Cell pressed;  // pressed first, then the mouse dragged to `to`; none: `to` is pressed
        Cell to;       // row -1: dragged out above the popup
        Cell left, taken;
    } picks[] = {
        {"a press in the last row", EncodeDate(2024, 2, 10), none, {6, 5}, {6, 1}, {6, 5}},
        {"a press away from the last row", EncodeDate(2024, 3, 9), none, {4, 3}, {6, 5}, {4, 3}},
        {"a drag into the last row", EncodeDate(2024, 2, 10), {4, 3}, {2, 5}, {4, 3}, {2, 5}},
        {"a drag out back to the editor's day", EncodeDate(2024, 2, 10), {4, 3}, {4, -1}, {4, 3}, {2, 5}},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.name);
        calendar->SetDisplayedMonth(EncodeDate(2024, 2, 1));
        calendar->SelectDate(pick.selected);
        if (pick.pressed.row >= 0)
            SendMouse(calendar, QEvent::MouseButtonPress, Centre(calendar->DayCellRect(pick.pressed.column, pick.pressed.row)),
                      Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(calendar->InvalidRegion().isEmpty());
        const QPoint to = pick.to.row < 0 ? QPoint(Centre(calendar->DayCellRect(pick.to.column, 0)).x(), -5)
                                          : Centre(calendar->DayCellRect(pick.to.column, pick.to.row));
        SendMouse(calendar, pick.pressed.row >= 0 ? QEvent::MouseMove : QEvent::MouseButtonPress, to, Qt::LeftButton);
        ASSERT_NE(calendar->SelectedDate(), pick.selected);
        EXPECT_TRUE(PaintPendingOver(*calendar, calendar->DayCellRect(pick.left.column, pick.left.row)));
        EXPECT_TRUE(PaintPendingOver(*calendar, calendar->DayCellRect(pick.taken.column, pick.taken.row)));
        SendMouse(calendar, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
}

// ---- month list -----------------------------------------------------------------------------

// The list scrolls only while the mouse is held outside it, and closing it ends the scrolling.
TEST_F(CalendarTest, AClosedMonthListScrollsNoMore)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 2, 10));
    EXPECT_FALSE(list.IsScrolling());
    SendMouse(&list, QEvent::MouseMove, {10, list.ClientHeight() + 3 * list.ListItemHeight() + 2}, Qt::LeftButton);
    ASSERT_TRUE(list.IsScrolling());
    list.ClosePopup();
    EXPECT_FALSE(list.IsScrolling());
}

TEST_F(CalendarTest, MonthListScrollsByItsTimerAndPicksTheMonthReleasedOn)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 2, 10));
    ASSERT_TRUE(list.IsOpen());
    ASSERT_TRUE(list.ListShowsYears());
    EXPECT_EQ(list.ListItemCount(), 7);
    EXPECT_EQ(list.TopMonthOffset(), -3);
    EXPECT_EQ(list.ItemDate(3), EncodeDate(2024, 2, 1));  // the displayed month is the fourth item
    EXPECT_EQ(list.ItemDate(7), NullDate);  // past the last item
    const int h = list.ListItemHeight();
    const int bottom = list.ClientHeight();

    // Three item heights below the list: a month every 50 ms, each shown as it scrolls in.
    QApplication::processEvents();
    const QImage unscrolled = edittest::ShownOnScreen(list);
    SendMouse(&list, QEvent::MouseMove, {10, bottom + 3 * h + 2}, Qt::LeftButton);
    EXPECT_EQ(list.ScrollInterval(), 50u);
    EXPECT_EQ(list.HotItemIndex(), -1);
    TimerWindow()->AdvanceClock(200);
    EXPECT_EQ(list.TopMonthOffset(), 1);
    QApplication::processEvents();
    EXPECT_NE(edittest::ShownOnScreen(list), unscrolled);
    // Just below: every 500 ms.
    SendMouse(&list, QEvent::MouseMove, {10, bottom}, Qt::LeftButton);
    EXPECT_EQ(list.ScrollInterval(), 500u);
    TimerWindow()->AdvanceClock(499);
    EXPECT_EQ(list.TopMonthOffset(), 1);
    TimerWindow()->AdvanceClock(1);
    EXPECT_EQ(list.TopMonthOffset(), 2);
    // Above the list scrolls back.
    SendMouse(&list, QEvent::MouseMove, {10, -h - 1}, Qt::LeftButton);
    EXPECT_EQ(list.ScrollDirection(), -1);
    EXPECT_EQ(list.ScrollInterval(), 250u);
    TimerWindow()->AdvanceClock(500);
    EXPECT_EQ(list.TopMonthOffset(), 0);
    // Sideways out of the list stops the scrolling and the highlight.
    SendMouse(&list, QEvent::MouseMove, {10, 1 + h / 2}, Qt::LeftButton);
    EXPECT_EQ(list.HotItemIndex(), 0);
    SendMouse(&list, QEvent::MouseMove, {-5, 1 + h / 2}, Qt::LeftButton);
    EXPECT_FALSE(list.IsScrolling());
    EXPECT_EQ(list.HotItemIndex(), -1);
    TimerWindow()->AdvanceClock(1000);
    EXPECT_EQ(list.TopMonthOffset(), 0);

    // Released on the sixth item: offset 0 + 5 months from February 2024.
    const QPoint sixth{10, 1 + 5 * h + h / 2};
    SendMouse(&list, QEvent::MouseMove, sixth, Qt::LeftButton);
    SendMouse(&list, QEvent::MouseButtonRelease, sixth, Qt::NoButton);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 7, 1));
}

// The month list closes with the popup, whatever closes it: a button of the calendar or its owner.
// The year list opens centred on the caption and holds the mouse; an item starts below the list's
// top line; the farther below the list, the faster it scrolls, counted from its last row; moving on
// at the same distance keeps the time already run.
TEST_F(CalendarTest, MonthListItemsAndScrollDistances)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 2, 10));
    ASSERT_TRUE(list.ListShowsYears());
    EXPECT_TRUE(list.MouseCapture());
    const TRect caption = calendar->MonthCaptionRect();
    const TPoint centre = calendar->ClientToScreen({(caption.Left + caption.Right) / 2, (caption.Top + caption.Bottom) / 2});
    const TPoint listTopLeft = list.ClientToScreen({0, 0});
    EXPECT_NEAR(listTopLeft.X + list.Width() / 2, centre.X, 1);
    EXPECT_NEAR(listTopLeft.Y + list.Height() / 2, centre.Y, 1);

    const int h = list.ListItemHeight(), bottom = list.ClientHeight();
    SendMouse(&list, QEvent::MouseMove, {10, h}, Qt::LeftButton);
    EXPECT_EQ(list.HotItemIndex(), 0);
    SendMouse(&list, QEvent::MouseMove, {10, h + 1}, Qt::LeftButton);
    EXPECT_EQ(list.HotItemIndex(), 1);

    SendMouse(&list, QEvent::MouseMove, {10, bottom + h - 2}, Qt::LeftButton);
    EXPECT_EQ(list.ScrollInterval(), 500u);
    SendMouse(&list, QEvent::MouseMove, {10, bottom + h - 1}, Qt::LeftButton);
    EXPECT_EQ(list.ScrollInterval(), 250u);

    const int top = list.TopMonthOffset();
    SendMouse(&list, QEvent::MouseMove, {10, bottom}, Qt::LeftButton);
    const QImage before = list.grab().toImage();
    TimerWindow()->AdvanceClock(300);
    SendMouse(&list, QEvent::MouseMove, {12, bottom + 1}, Qt::LeftButton);
    TimerWindow()->AdvanceClock(200);
    EXPECT_EQ(list.TopMonthOffset(), top + 1);
    // The list shows what it scrolled to: each row now shows what the row below it showed.
    const QImage after = list.grab().toImage();
    for (int row = 1; row + 2 < list.ListItemCount(); ++row)
        EXPECT_EQ(after.copy(1, 1 + row * h, list.width() - 2, h), before.copy(1, 1 + (row + 1) * h, list.width() - 2, h))
            << "row " << row;
    SendMouse(&list, QEvent::MouseButtonRelease, {-50, -50}, Qt::NoButton);
}

// A press holds the mouse: the caption under it is no longer drawn hot.
TEST_F(CalendarTest, APressEndsTheHotCaption)
{
    ShowForm();
    ASSERT_TRUE(calendar->ArrowsForYear());
    SendMouse(calendar, QEvent::MouseMove, Centre(calendar->YearCaptionRect()), Qt::NoButton);
    ASSERT_EQ(calendar->HotRegion(), 2);
    SendMouse(calendar, QEvent::MouseButtonPress, Centre(calendar->YearCaptionRect()), Qt::LeftButton);
    EXPECT_EQ(calendar->HotRegion(), 0);
    SendMouse(calendar, QEvent::MouseButtonRelease, Centre(calendar->YearCaptionRect()), Qt::NoButton);
}

// A date calendar closes on a release over a day, never on one over an arrow, a caption or outside
// it; OK with no day selected chooses no day.
TEST_F(CalendarTest, ReleasesThatCloseNothingAndOkWithoutADay)
{
    ShowForm();
    std::vector<int> reasons;
    calendar->HidePopupHandler = [&reasons](TObject*, int reason) { reasons.push_back(reason); };
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const auto click = [this](QPoint press, QPoint release) {
        SendMouse(calendar, QEvent::MouseButtonPress, press, Qt::LeftButton);
        SendMouse(calendar, QEvent::MouseButtonRelease, release, Qt::NoButton);
    };
    click(Centre(calendar->ArrowRect(1)), Centre(calendar->ArrowRect(1)));
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 3, 1));
    click(Centre(calendar->YearCaptionRect()), Centre(calendar->YearCaptionRect()));
    const TRect day = calendar->DayCellRect(2, 2);
    click(Centre(day), {-20, -20});
    EXPECT_TRUE(reasons.empty());
    click(Centre(day), Centre(day));
    EXPECT_EQ(reasons, (std::vector<int>{ccrAccept}));

    calendar->SetKind(ckDateTime);
    calendar->SelectDate(NullDate);
    calendar->ButtonClick(btnOk);
    EXPECT_EQ(calendar->SelectedDate(), NullDate);
}

// The month list is framed in black; the item under the mouse is filled in the text colour.
TEST_F(CalendarTest, TheMonthListFramesItselfAndFillsTheHotItem)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 2, 10));
    const int h = list.ListItemHeight();
    SendMouse(&list, QEvent::MouseMove, {10, 1 + h + h / 2}, Qt::LeftButton);
    ASSERT_EQ(list.HotItemIndex(), 1);
    list.Repaint();
    const QImage image = list.grab().toImage();
    EXPECT_EQ(image.pixel(0, image.height() / 2), ColorToQRgb(clBlack));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() / 2), ColorToQRgb(clBlack));
    EXPECT_EQ(image.pixel(2, 1 + h + 1), ColorToQRgb(clWindowText));
    EXPECT_NE(image.pixel(2, 1 + 1), ColorToQRgb(clWindowText));
    SendMouse(&list, QEvent::MouseButtonRelease, {-50, -50}, Qt::NoButton);
}

TEST_F(CalendarTest, TheMonthListClosesWithThePopup)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 2, 10));
    ASSERT_TRUE(list.IsOpen());
    calendar->ButtonClick(btnClear);
    EXPECT_FALSE(list.IsOpen());
    TcxMonthListBox& again = DropMonthList(EncodeDate(2024, 2, 10));
    ASSERT_TRUE(again.IsOpen());
    calendar->HidePopup(calendar, ccrCancel);
    EXPECT_FALSE(again.IsOpen());
}

TEST_F(CalendarTest, MonthListReleasedOutsideChangesNothing)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 2, 10));
    ASSERT_TRUE(list.IsOpen());
    SendMouse(&list, QEvent::MouseMove, {-20, 5}, Qt::LeftButton);
    SendMouse(&list, QEvent::MouseButtonRelease, {-20, 5}, Qt::NoButton);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 2, 1));
}

// Without the year arrows the list is the only way to another year: it lists months across the
// years even when the list was set to a year's months.
TEST_F(CalendarTest, WithoutYearArrowsTheMonthListGoesAcrossTheYears)
{
    calendar->SetArrowsForYear(false);
    calendar->SetYearsInMonthList(false);
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 5, 10));
    EXPECT_TRUE(list.ListShowsYears());
    EXPECT_EQ(list.ListItemCount(), 7);
    EXPECT_EQ(list.ItemDate(0), EncodeDate(2024, 2, 1));
    SendMouse(&list, QEvent::MouseButtonRelease, {-50, -50}, Qt::NoButton);
}

TEST_F(CalendarTest, MonthListInMonthModeListsTheYearAndTakesAClick)
{
    calendar->SetYearsInMonthList(false);
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 5, 10));
    SendMouse(calendar, QEvent::MouseButtonRelease, Centre(calendar->MonthCaptionRect()), Qt::NoButton);
    ASSERT_TRUE(list.IsOpen());  // a month-mode list stays open after the press
    EXPECT_FALSE(list.ListShowsYears());
    EXPECT_EQ(list.ListItemCount(), 12);
    EXPECT_EQ(list.ItemDate(0), EncodeDate(2024, 1, 1));
    EXPECT_EQ(list.ItemDate(11), EncodeDate(2024, 12, 1));
    const int h = list.ListItemHeight();
    // Every month, the last one too, shows its name: dark letters on a light row or the reverse.
    const QImage all = list.grab().toImage();
    for (int i = 0; i < list.ListItemCount(); ++i) {
        int darkHere = 0, lightHere = 0;
        for (int y = 1 + i * h; y < 1 + (i + 1) * h; ++y)
            for (int x = 1; x < list.width() - 1; ++x) (qGray(all.pixel(x, y)) < 128 ? darkHere : lightHere)++;
        EXPECT_GT(std::min(darkHere, lightHere), 10) << "month " << i;
        // The name stands in the middle of its row.
        const QRgb fill = all.pixel(2, 1 + i * h + 1);
        int left = list.width(), right = -1;
        for (int y = 1 + i * h; y < 1 + (i + 1) * h; ++y)
            for (int x = 1; x < list.width() - 1; ++x)
                if (all.pixel(x, y) != fill) left = std::min(left, x), right = std::max(right, x);
        EXPECT_NEAR(left - 1, list.width() - 2 - right, 4) << "month " << i;
    }
    const QPoint october{10, 1 + 9 * h + h / 2};
    SendMouse(&list, QEvent::MouseMove, october, Qt::NoButton);
    // The month under the mouse shows inverted: its name in the calendar's colour on the text's.
    const QImage shot = list.grab().toImage();
    const QRect hot(1, 1 + 9 * h, list.width() - 2, h);
    int dark = 0, light = 0;
    for (int y = hot.top(); y <= hot.bottom(); ++y)
        for (int x = hot.left(); x <= hot.right(); ++x) (qGray(shot.pixel(x, y)) < 128 ? dark : light)++;
    EXPECT_GT(dark, light) << "the hot row is dark";
    EXPECT_GT(light, 10) << "its name stands out in light letters";
    SendMouse(&list, QEvent::MouseButtonPress, october, Qt::LeftButton);
    SendMouse(&list, QEvent::MouseButtonRelease, october, Qt::NoButton);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 10, 1));
}

// A month-mode list closed without a click on a month (Escape over a highlighted month, a click
// before any month was highlighted) leaves the month shown.
TEST_F(CalendarTest, MonthListInMonthModeChangesTheMonthOnlyByAClickOnOne)
{
    calendar->SetYearsInMonthList(false);
    std::vector<int> reasons;
    calendar->HidePopupHandler = [&reasons](TObject*, int reason) { reasons.push_back(reason); };
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 5, 10));
    SendMouse(calendar, QEvent::MouseButtonRelease, Centre(calendar->MonthCaptionRect()), Qt::NoButton);
    ASSERT_TRUE(list.IsOpen());
    const int h = list.ListItemHeight();
    SendMouse(&list, QEvent::MouseMove, {10, 1 + 9 * h + h / 2}, Qt::NoButton);
    ASSERT_EQ(list.HotItemIndex(), 9);
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_TRUE(reasons.empty()) << "Escape closed the list, not the calendar";
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 5, 1));

    SendMouse(calendar, QEvent::MouseButtonPress, Centre(calendar->MonthCaptionRect()), Qt::LeftButton);
    SendMouse(calendar, QEvent::MouseButtonRelease, Centre(calendar->MonthCaptionRect()), Qt::NoButton);
    ASSERT_TRUE(list.IsOpen());
    ASSERT_EQ(list.HotItemIndex(), -1);
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, 1 + 2 * h + h / 2));
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 5, 1));
    list.ClosePopup();
}


TEST_F(CalendarTest, MonthListOfAHebrewLeapYearHasThirteenMonths)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.CalendarType = CAL_HEBREW;
    UseSettings(fs);
    calendar->SetYearsInMonthList(false);
    TcxMonthListBox& list = DropMonthList(EncodeDate(2024, 3, 20));  // Adar II of 5784, a leap year
    ASSERT_TRUE(list.IsOpen());
    EXPECT_EQ(list.ListItemCount(), 13);
    EXPECT_EQ(list.ItemDate(0), EncodeDate(2023, 9, 16));  // 1 Tishrei 5784
    list.ClosePopup();
}

// A year back from Tishrei after a Hebrew leap year is Tishrei again, thirteen months back.
TEST_F(CalendarTest, TheYearWheelAfterAHebrewLeapYearTurnsAWholeYear)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.CalendarType = CAL_HEBREW;
    UseSettings(fs);
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 10, 10));  // Tishrei 5785
    ASSERT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 10, 3));
    const QPoint at = Centre(calendar->YearCaptionRect());
    QWheelEvent e(at, calendar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(calendar, &e);
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2023, 9, 16));  // 1 Tishrei 5784
}

// The time edit of a date-and-time calendar steps round the clock.
TEST_F(CalendarTest, TheCalendarsTimeEditStepsPastMidnight)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    TcxTimeEdit* time = calendar->TimeEdit();
    time->SetTime(EncodeTime(23, 59, 30, 0));
    time->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([time] { return time->Focused(); }));
    time->SelectRange(3, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(time->Text(), QStringLiteral("00:00:30"));
}

// The year list near the last supported month lists no month past it: the rows below stay empty
// and a release on one leaves the calendar where it was.
TEST_F(CalendarTest, TheYearListEndsAtTheLastSupportedMonth)
{
    TcxMonthListBox& list = DropMonthList(EncodeDate(9999, 11, 10));
    ASSERT_TRUE(list.ListShowsYears());
    ASSERT_EQ(list.ListItemCount(), 7);
    const int h = list.ListItemHeight();
    const QImage image = list.grab().toImage();
    for (int i = 0; i < list.ListItemCount(); ++i) {
        const TDateTime expected = i < 5 ? EncodeDate(9999, 8 + i, 1) : NullDate;
        EXPECT_EQ(list.ItemDate(i), expected) << "row " << i;
        const QImage row = image.copy(1, 1 + i * h, list.width() - 2, h);
        bool empty = true;
        for (int y = 0; y < row.height() && empty; ++y)
            for (int x = 0; x < row.width() && empty; ++x) empty = row.pixel(x, y) == row.pixel(0, 0);
        EXPECT_EQ(empty, expected == NullDate) << "row " << i;
    }
    const QPoint last{10, 1 + 6 * h + h / 2};
    SendMouse(&list, QEvent::MouseMove, last, Qt::LeftButton);
    SendMouse(&list, QEvent::MouseButtonRelease, last, Qt::NoButton);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(9999, 11, 1));
}

TEST_F(CalendarTest, MonthListNeverRepeatsTheFirstSupportedMonth)
{
    TcxMonthListBox& list = DropMonthList(MinimumCalendarDate() + 40);  // February of the year 100
    ASSERT_TRUE(list.IsOpen());
    EXPECT_EQ(list.ItemDate(0), MinimumCalendarDate());
    EXPECT_EQ(list.ItemDate(1), CalendarMonthStart(MinimumCalendarDate() + 40));
    list.ClosePopup();
}

TEST_F(CalendarTest, ClockKeepsOnlyTheTimeOfDay)
{
    TcxClock* clockFace = calendar->Clock();
    ASSERT_NE(clockFace, nullptr);
    clockFace->SetTime(1.75);
    EXPECT_DOUBLE_EQ(clockFace->Time(), 0.75);
    clockFace->SetTime(-2.25);
    EXPECT_DOUBLE_EQ(clockFace->Time(), 0.75);
    // A shown clock redraws itself for a new time or a new colour of its minute dots.
    calendar->SetKind(ckDateTime);
    ShowForm();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"time", [clockFace] { clockFace->SetTime(0.25); }},
        {"minute dot colour", [clockFace] { clockFace->SetMinuteDotColor(clRed); }},
    };
    for (const auto& [what, change] : changes) {
        QApplication::processEvents();
        paintertest::PaintCounter counter(clockFace);
        change();
        EXPECT_TRUE(testsupport::WaitUntil([&counter] { return counter.paints > 0; })) << what;
    }
}

// ---- painting -------------------------------------------------------------------------------

TEST_F(CalendarTest, DayNumbersArePaintedOverTheBackground)
{
    ShowForm();
    calendar->SetWeekNumbers(true);
    calendar->SelectDate(EncodeDate(2024, 2, 22));
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    // The side margin left of the grid is background; so is the bottom row of every day number's
    // text box, in the descent where no digit reaches, unless the cell is today's or the selected one.
    const TRect first = calendar->DayCellRect(0, 0);
    const QRgb background = image.pixel(calendar->DaysRect().Left + 1, first.Top + 1);
    const TDateTime today = EncodeDate(2024, 2, 14);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            const TDateTime date = CalendarCellDate(calendar->DisplayedMonthStart(), c, r);
            if (date == today || date == calendar->SelectedDate()) continue;
            const TRect cell = calendar->DayCellRect(c, r);
            EXPECT_EQ(image.pixel(cell.Right - 4, cell.Bottom - 2), background) << "cell " << c << ", " << r;
        }

}

// The selected day is filled, today keeps its frame around that fill, and the days of the month
// (its last one too) are darker than the days of the months around it.
TEST_F(CalendarTest, DayCellsShowTheirKindInTheirColours)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 14));  // today
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const TcxCustomLookAndFeelPainterClass p = calendar->LookAndFeelPainter();
    auto cellOf = [this](TDateTime date) {
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (CalendarCellDate(calendar->DisplayedMonthStart(), c, r) == date) return calendar->DayCellRect(c, r);
        ADD_FAILURE() << "no cell for the date";
        return TRect{};
    };
    auto darkest = [&image](const TRect& r) {
        int gray = 255;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) gray = std::min(gray, qGray(image.pixel(x, y)));
        return gray;
    };
    const TRect today = cellOf(EncodeDate(2024, 2, 14));
    const int midY = (today.Top + today.Bottom) / 2;
    EXPECT_EQ(image.pixel(today.Left, midY), ColorToQRgb(p->CalendarTodayFrameColor()));
    EXPECT_EQ(image.pixel(today.Right - 1, midY), ColorToQRgb(p->CalendarTodayFrameColor()));
    EXPECT_EQ(image.pixel(today.Left + 1, midY), ColorToQRgb(p->CalendarSelectionColor()));
    const struct {
        TDateTime date;
        bool ofTheMonth;
    } days[] = {
        {EncodeDate(2024, 1, 31), false},
        {EncodeDate(2024, 2, 1), true},
        {EncodeDate(2024, 2, 29), true},
        {EncodeDate(2024, 3, 1), false},
    };
    for (const auto& d : days)
        EXPECT_EQ(darkest(cellOf(d.date)) < 64, d.ofTheMonth) << double(d.date);
}

// Each column is headed by the name of its days' weekday: the column of the widest name shows the
// widest ink.
TEST_F(CalendarTest, DayNamesHeadTheColumnsOfTheirWeekdays)
{
    ShowForm();
    for (const int firstDay : {0, 1, 3}) {
        SCOPED_TRACE(firstDay);
        UseSettings(CalendarWeekSettings(firstDay));
        calendar->SelectDate(EncodeDate(2024, 2, 14));
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        const QFontMetrics metrics(calendar->Font().ToQFont());
        std::array<int, 7> textWidth{}, inkWidth{};
        for (int c = 0; c < 7; ++c) {
            const int mondayBased = (DayOfWeek(CalendarCellDate(calendar->DisplayedMonthStart(), c, 0)) + 5) % 7 + 1;
            textWidth[std::size_t(c)] = metrics.horizontalAdvance(WeekDayCaption(mondayBased, dnsShortest));
            const TRect cell = calendar->DayCellRect(c, 0);
            int left = cell.Right, right = cell.Left - 1;
            for (int y = calendar->DaysRect().Top; y < cell.Top - 2; ++y)
                for (int x = cell.Left; x < cell.Right; ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            inkWidth[std::size_t(c)] = right - left + 1;
        }
        const auto widest = std::max_element(textWidth.begin(), textWidth.end());
        ASSERT_EQ(std::count(textWidth.begin(), textWidth.end(), *widest), 1) << "one widest name";
        EXPECT_EQ(std::max_element(inkWidth.begin(), inkWidth.end()) - inkWidth.begin(), widest - textWidth.begin());
    }
}

// ---- layout ---------------------------------------------------------------------------------

TEST_F(CalendarTest, ButtonAreaOnlyWithButtons)
{
    const int withButtons = calendar->Height();
    calendar->SetDateButtons(0);
    EXPECT_FALSE(calendar->HasButtonArea());
    EXPECT_EQ(calendar->Height(), withButtons - calendar->ButtonAreaHeight());
    calendar->SetDateButtons(DateButtonBit(btnToday));
    EXPECT_EQ(calendar->Height(), withButtons);
    // Today alone sits in the middle.
    const TRect today = calendar->ButtonRect(btnToday);
    EXPECT_NEAR(today.Left + today.Width() / 2, calendar->Width() / 2, 1);
    // Today and Clear split the free width in three equal gaps.
    calendar->SetDateButtons(DateButtonBit(btnToday) | DateButtonBit(btnClear));
    const TRect left = calendar->ButtonRect(btnToday), right = calendar->ButtonRect(btnClear);
    EXPECT_NEAR(left.Left, right.Left - left.Right, 2);
    EXPECT_NEAR(calendar->Width() - right.Right, right.Left - left.Right, 2);
}

// A hidden button's caption widens none of the shown ones.
TEST_F(CalendarTest, AHiddenButtonsCaptionWidensNoButton)
{
    calendar->SetDateButtons(DateButtonBit(btnToday) | DateButtonBit(btnNow));
    const int width = calendar->ButtonRect(btnToday).Width();
    const auto restore = LocalizedResourceString(QStringLiteral("Now"), QStringLiteral("Set the clock to this very moment"));
    calendar->ResourceStringsChanged();
    EXPECT_EQ(calendar->ButtonRect(btnToday).Width(), width) << "Now is no button of a date calendar";
    calendar->SetKind(ckDateTime);
    EXPECT_GT(calendar->ButtonRect(btnToday).Width(), width) << "shown, Now widens the row";
}

TEST_F(CalendarTest, TwoDateTimeButtonsSitTogetherAtTheRight)
{
    calendar->SetKind(ckDateTime);
    calendar->SetDateButtons(DateButtonBit(btnToday));  // with OK: two buttons
    const TRect today = calendar->ButtonRect(btnToday);
    const TRect ok = calendar->ButtonRect(btnOk);
    EXPECT_LT(today.Right, ok.Left);
    EXPECT_GT(today.Left, calendar->Width() / 3);
    calendar->SetDateButtons(DateButtonBit(btnToday) | DateButtonBit(btnNow) | DateButtonBit(btnClear));
    EXPECT_LT(calendar->ButtonRect(btnToday).Left, calendar->Width() / 4);  // spread from the left
}

// A button row wider than the days and the clock widens the calendar; the days and the clock
// share the extra room and stay apart, the clock and its time edit inside the calendar.
TEST_F(CalendarTest, AWideButtonRowLeavesTheDaysAndTheClockApart)
{
    calendar->SetKind(ckDateTime);
    calendar->SetDateButtons(0);
    const auto restore = LocalizedResourceString(QStringLiteral("Today"), QStringLiteral("Go to the current day"));
    calendar->ResourceStringsChanged();
    const int narrowWidth = calendar->Width(), narrowDaysLeft = calendar->DayCellRect(0, 0).Left;
    const int narrowClockRight = calendar->Clock()->BoundsRect().Right;
    const int narrowMiddle = calendar->Clock()->BoundsRect().Left - calendar->DayCellRect(6, 0).Right;
    calendar->SetDateButtons(DateButtonBit(btnToday) | DateButtonBit(btnNow) | DateButtonBit(btnClear));
    {
        // Half the extra width lies between the days and the clock, a quarter on either side.
        const int extra = calendar->Width() - narrowWidth;
        ASSERT_GT(extra, 8);
        const int leftShift = calendar->DayCellRect(0, 0).Left - narrowDaysLeft;
        const int rightShift = (calendar->Width() - calendar->Clock()->BoundsRect().Right) - (narrowWidth - narrowClockRight);
        const int middle = calendar->Clock()->BoundsRect().Left - calendar->DayCellRect(6, 0).Right - narrowMiddle;
        EXPECT_NEAR(leftShift, extra / 4, 1);
        EXPECT_NEAR(rightShift, extra / 4, 1);
        EXPECT_NEAR(middle, extra / 2, 2);
    }
    const TRect clock = calendar->Clock()->BoundsRect();
    const TRect edit = calendar->TimeEdit()->BoundsRect();
    const int daysRight = calendar->DayCellRect(6, 0).Right;
    EXPECT_GT(clock.Left, daysRight);
    // A column between the days and the clock, besides the clock's own margins.
    EXPECT_GT(narrowMiddle, 2 * calendar->ColumnWidth());
    EXPECT_GT(edit.Left, daysRight);
    EXPECT_LE(clock.Right, calendar->Width());
    EXPECT_LE(edit.Right, calendar->Width());
}

// A button row that widened the calendar gives the days their place back when it narrows; while
// wide, the two date buttons keep a column's gap between them and from the edges.
TEST_F(CalendarTest, ANarrowedButtonRowGivesTheDaysTheirPlaceBack)
{
    for (TcxCalendarKind kind : {ckDate, ckDateTime}) {
        SCOPED_TRACE(int(kind));
        calendar->SetKind(kind);
        calendar->SetDateButtons(0);
        const int narrowWidth = calendar->Width(), narrowDaysLeft = calendar->DayCellRect(0, 0).Left;
        {
            const auto restore = LocalizedResourceString(QStringLiteral("Today"), QStringLiteral("Go to the current day"));
            calendar->ResourceStringsChanged();
            calendar->SetDateButtons(DateButtonBit(btnToday) | DateButtonBit(btnClear));
            ASSERT_GT(calendar->Width(), narrowWidth);
            if (kind == ckDate) {
                const TRect today = calendar->ButtonRect(btnToday), clear = calendar->ButtonRect(btnClear);
                const int column = calendar->ColumnWidth();
                EXPECT_NEAR(today.Left, column, 1);
                EXPECT_NEAR(clear.Left - today.Right, column, 2);
                EXPECT_NEAR(calendar->Width() - clear.Right, column, 2);
            }
            calendar->SetDateButtons(0);
        }
        calendar->ResourceStringsChanged();
        EXPECT_EQ(calendar->Width(), narrowWidth);
        EXPECT_EQ(calendar->DayCellRect(0, 0).Left, narrowDaysLeft);
    }
}

// The clock and the time edit take the calendar's look, and the time edit keeps the room laid
// out for it whatever its font.
TEST_F(CalendarTest, TheClockAndTheTimeEditFollowTheCalendar)
{
    calendar->SetKind(ckDateTime);
    for (TcxLookAndFeelKind kind : {lfFlat, lfOffice11, lfStandard}) {
        calendar->LookAndFeel().SetKind(kind);
        EXPECT_EQ(calendar->Clock()->LookAndFeel().Kind(), kind);
        EXPECT_EQ(calendar->TimeEdit()->Style().LookAndFeel().Kind(), kind);
    }
    for (const int grow : {0, 6, 12}) {
        TFont font;
        font.Assign(&calendar->Font());
        font.SetSize(font.Size() + grow);
        calendar->SetFont(font);
        EXPECT_EQ(calendar->TimeEdit()->BoundsRect(), calendar->TimeEditRect()) << grow;
    }
}

// Month names made longer by a new locale widen the month caption to the widest of them.
TEST_F(CalendarTest, LongerMonthNamesWidenTheMonthCaption)
{
    calendar->SelectDate(EncodeDate(2024, 5, 10));
    TFormatSettings longNames = CalendarWeekSettings(0);
    for (QString& name : longNames.LongMonthNames) name += QStringLiteral(" of the fuel year");
    UseSettings(longNames);
    calendar->RecalculateLayout();
    TcxScreenCanvas canvas;
    canvas.AssignFont(calendar->Font());
    int month = 0;
    for (const QString& name : FormatSettings().LongMonthNames) month = std::max(month, canvas.WidthOfText(name));
    EXPECT_GE(calendar->MonthCaptionRect().Width(), month);
}

TEST_F(CalendarTest, DateTimeLayoutSettlesInOnePass)
{
    calendar->SetKind(ckDateTime);
    TFont font;
    font.Assign(&calendar->Font());
    font.SetSize(font.Size() + 3);
    const int before = calendar->LayoutCount();
    calendar->SetFont(font);
    EXPECT_EQ(calendar->LayoutCount(), before + 1);
    EXPECT_EQ(calendar->TimeEdit()->Style().Font().Size(), font.Size()) << "the time edit is measured in the font";
    const int width = calendar->Width(), height = calendar->Height(), face = calendar->ClockFaceSize();
    EXPECT_GT(face, 0);
    calendar->RecalculateLayout();
    EXPECT_EQ(calendar->Width(), width);
    EXPECT_EQ(calendar->Height(), height);
    EXPECT_EQ(calendar->ClockFaceSize(), face);
}

// A change of look lays the calendar out at once: a date calendar in the Office 2003 look has a
// header a pixel lower inside a frame two pixels taller.
TEST_F(CalendarTest, AChangeOfLookLaysTheCalendarOut)
{
    calendar->LookAndFeel().SetKind(lfStandard);
    const int standard = calendar->Height();
    calendar->LookAndFeel().SetKind(lfOffice11);
    const int office11 = calendar->Height();
    calendar->RecalculateLayout();
    EXPECT_EQ(calendar->Height(), office11) << "laid out already";
    EXPECT_EQ(office11, standard + 1);
}

TEST_F(CalendarTest, WeekNumbersWidenTheGrid)
{
    const int width = calendar->DateAreaWidth();
    const TRect firstCell = calendar->DayCellRect(0, 0);
    calendar->SetWeekNumbers(true);
    EXPECT_EQ(calendar->DateAreaWidth(), width + calendar->WeekNumberWidth());
    EXPECT_EQ(calendar->DayCellRect(0, 0).Left, firstCell.Left + calendar->WeekNumberWidth());
    // The dates under the cells are those of the grid.
    calendar->SelectDate(EncodeDate(2024, 2, 10));
    const TRect cell = calendar->DayCellRect(1, 0);
    EXPECT_EQ(calendar->DateAtPoint({cell.Left + 1, cell.Top + 1}), EncodeDate(2024, 1, 29));
    EXPECT_EQ(calendar->DateAtPoint({0, 0}), NullDate);
}

// Every row of the grid shows its week number left of the days, the sixth too.
TEST_F(CalendarTest, EveryRowShowsItsWeekNumber)
{
    ShowForm();
    calendar->SetWeekNumbers(true);
    calendar->SelectDate(EncodeDate(2024, 3, 14));  // March 2024 fills six rows from Sunday
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    for (int r = 0; r < 6; ++r) {
        const TRect cell = calendar->DayCellRect(0, r);
        bool ink = false;
        for (int y = cell.Top; y < cell.Bottom && !ink; ++y)
            for (int x = calendar->DaysRect().Left; x < cell.Left - 3 && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
        EXPECT_TRUE(ink) << "row " << r;
    }
}

// A row whose week starts before the first supported day shows no week number.
TEST_F(CalendarTest, AWeekBeforeTheFirstSupportedDayHasNoNumber)
{
    ShowForm();
    calendar->SetWeekNumbers(true);
    const TDateTime first = MinimumCalendarDate();
    calendar->SetDisplayedMonth(first);
    ASSERT_LT(CalendarCellDate(calendar->DisplayedMonthStart(), 0, 0), first);
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const auto inked = [&](int r) {
        const TRect cell = calendar->DayCellRect(0, r);
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = calendar->DaysRect().Left; x < cell.Left - 3; ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_FALSE(inked(0));
    EXPECT_TRUE(inked(1));
}

// A date calendar with buttons draws a shadow line between the days and its buttons.
TEST_F(CalendarTest, ALinePartsTheDaysFromTheButtons)
{
    ShowForm();
    ASSERT_TRUE(calendar->HasButtonArea());
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const int y = calendar->Height() - calendar->ButtonAreaHeight() - 1;
    const int middle = (calendar->DaysRect().Left + calendar->DaysRect().Right) / 2;
    EXPECT_EQ(image.pixel(middle, y), ColorToQRgb(clBtnShadow));
    // The line keeps the side margins clear at both ends.
    const int left = calendar->DaysRect().Left + calendar->SideMargin();
    const int right = calendar->DaysRect().Right - calendar->SideMargin();
    EXPECT_EQ(image.pixel(left, y), ColorToQRgb(clBtnShadow));
    EXPECT_EQ(image.pixel(right - 1, y), ColorToQRgb(clBtnShadow));
    EXPECT_NE(image.pixel(left - 1, y), ColorToQRgb(clBtnShadow));
    EXPECT_NE(image.pixel(right, y), ColorToQRgb(clBtnShadow));
}

// The days lie above the line that parts them from the buttons, and inside a calendar without
// buttons, in every look.
TEST_F(CalendarTest, TheDaysLieAboveTheButtonAreaInEveryLook)
{
    for (TcxLookAndFeelKind kind : {lfFlat, lfOffice11, lfStandard}) {
        calendar->LookAndFeel().SetKind(kind);
        for (const TDateButtons buttons : {TDateButtons(DateButtonBit(btnToday)), TDateButtons(0)}) {
            calendar->SetDateButtons(buttons);
            const int buttonArea = calendar->HasButtonArea() ? calendar->ButtonAreaHeight() : 0;
            EXPECT_LE(calendar->DaysRect().Bottom, calendar->Height() - buttonArea) << int(kind) << " " << int(buttons);
        }
    }
}

// Without buttons no line is drawn where the button area would begin.
TEST_F(CalendarTest, NoButtonsNoPartingLine)
{
    ShowForm();
    calendar->SetColor(clYellow);
    calendar->SetDateButtons(0);
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const int left = calendar->DaysRect().Left + calendar->SideMargin() + 1;
    const int right = calendar->DaysRect().Right - calendar->SideMargin() - 2;
    const int middle = (left + right) / 2;
    const QRgb shadow = ColorToQRgb(clBtnShadow);
    for (int y = calendar->DayCellRect(0, 0).Top; y < calendar->Height(); ++y)
        EXPECT_FALSE(image.pixel(left, y) == shadow && image.pixel(middle, y) == shadow && image.pixel(right, y) == shadow)
            << y;
}

// The weekday names are written in the window text colour above a shadow line with a light line
// under it; week numbers move them along with their columns.
TEST_F(CalendarTest, DayNamesStandOverTheirColumnsAboveTheirLines)
{
    ShowForm();
    calendar->SetColor(clYellow);
    // Where each name's ink begins, from the left of its column.
    const auto nameOffsets = [this] {
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        std::array<int, 7> offsets{};
        for (int c = 0; c < 7; ++c) {
            const TRect cell = calendar->DayCellRect(c, 0);
            int first = -1000;
            for (int x = cell.Left - calendar->ColumnWidth(); x < cell.Right && first == -1000; ++x)
                for (int y = calendar->DaysRect().Top; y < cell.Top - 2; ++y)
                    if (x >= 0 && qGray(image.pixel(x, y)) < 128) {
                        first = x - cell.Left;
                        break;
                    }
            offsets[std::size_t(c)] = first;
        }
        return offsets;
    };
    const std::array<int, 7> plain = nameOffsets();
    calendar->SetWeekNumbers(true);
    EXPECT_EQ(nameOffsets(), plain);
    const QImage image = calendar->grab().toImage();
    const int top = calendar->DaysRect().Top;
    const int bottom = top + calendar->DayNamesHeight() - 2;
    const int middle = (calendar->DayCellRect(3, 0).Left + calendar->DayCellRect(3, 0).Right) / 2;
    EXPECT_EQ(image.pixel(middle, bottom), ColorToQRgb(clBtnShadow));
    EXPECT_EQ(image.pixel(middle, bottom + 1), ColorToQRgb(clWindow));
    int windowText = 0, buttonText = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = calendar->DaysRect().Left; x < calendar->DaysRect().Right; ++x) {
            windowText += image.pixel(x, y) == ColorToQRgb(clWindowText) ? 1 : 0;
            buttonText += image.pixel(x, y) == ColorToQRgb(clBtnText) ? 1 : 0;
        }
    EXPECT_GT(windowText, 0);
    EXPECT_EQ(buttonText, 0);
}

// A flat date calendar's arrows reach its very edge; a raised one keeps its one-pixel edge clear
// of them, so a press there turns no month.
TEST_F(CalendarTest, AFlatCalendarsArrowsReachItsEdge)
{
    // The arrows move with the style at once, the month shown unchanged.
    calendar->SetFlatStyle(true);
    const TRect flatArrow = calendar->ArrowRect(0);
    calendar->SetFlatStyle(false);
    EXPECT_NE(calendar->ArrowRect(0), flatArrow);
    calendar->LookAndFeel().SetKind(lfStandard);
    ShowForm();
    for (bool flat : {true, false}) {
        calendar->SetFlatStyle(flat);
        const int month = flat ? 5 : 8;  // a new selection each time shows its month
        calendar->SelectDate(EncodeDate(2024, month, 10));
        ASSERT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, month, 1));
        const QPoint edge{0, Centre(calendar->ArrowRect(0)).y()};
        SendMouse(calendar, QEvent::MouseButtonPress, edge, Qt::LeftButton);
        SendMouse(calendar, QEvent::MouseButtonRelease, edge, Qt::NoButton);
        EXPECT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, flat ? month - 1 : month, 1)) << flat;
    }
}

// The caption of a date-and-time calendar shows the selected day at the clock's time, whatever
// month the arrows turn to: the month header and the days lie below it, and the last row of days
// reaches down to the button strip.
TEST_F(CalendarTest, TheDateTimeCaptionShowsTheClocksTime)
{
    ShowForm();
    calendar->SetKind(ckDateTime);
    calendar->SelectDate(EncodeDate(2024, 2, 14));
    auto caption = [this] {
        calendar->Repaint();
        return calendar->grab().toImage().copy(RectToQRect(calendar->TimeCaptionRect()));
    };
    calendar->SetTime(EncodeTime(0, 0, 0, 0));
    const QImage midnight = caption();
    calendar->SetTime(EncodeTime(17, 45, 0, 0));
    const QImage evening = caption();
    EXPECT_NE(evening, midnight);

    const QPoint next = Centre(calendar->ArrowRect(1));
    SendMouse(calendar, QEvent::MouseButtonPress, next, Qt::LeftButton);
    SendMouse(calendar, QEvent::MouseButtonRelease, next, Qt::NoButton);
    ASSERT_EQ(calendar->DisplayedMonthStart(), EncodeDate(2024, 3, 1));
    EXPECT_EQ(caption(), evening) << "the month header is drawn over the caption";
    const int stripTop = calendar->Height() - calendar->ButtonAreaHeight();
    EXPECT_LT(stripTop - calendar->DayCellRect(0, 5).Bottom, calendar->DayCellRect(0, 5).Height())
        << "a row's height left empty under the days";
}

// A calendar given a colour of its own paints its background in it, whatever the look.
TEST_F(CalendarTest, AnOwnColourIsTheBackground)
{
    ShowForm();
    for (TcxLookAndFeelKind kind : {lfFlat, lfOffice11, lfStandard}) {
        calendar->LookAndFeel().SetKind(kind);
        calendar->SetColor(clYellow);
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        EXPECT_EQ(image.pixel(calendar->DaysRect().Left + 1, calendar->DayCellRect(0, 0).Top + 1), ColorToQRgb(clYellow))
            << int(kind);
    }
}

// The clock given a colour of its own paints its background in it.
TEST_F(CalendarTest, TheClocksOwnColourIsItsBackground)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    TcxClock* clock = calendar->Clock();
    ASSERT_NE(clock, nullptr);
    clock->SetColor(clYellow);
    clock->Repaint();
    EXPECT_EQ(clock->grab().toImage().pixel(0, 0), ColorToQRgb(clYellow));
}

// The clock's face is the window colour until given one of its own.
TEST_F(CalendarTest, TheClocksFaceIsTheWindowColour)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    calendar->Clock()->Repaint();
    EXPECT_EQ(calendar->Clock()->grab().toImage().pixel(0, 0), ColorToQRgb(clWindow));
}

// A date-and-time calendar frames its flat header in the shadow colour, in its own colour in the
// Office 2003 look; not flat, its button strip is raised.
TEST_F(CalendarTest, TheDateTimeHeaderFrameAndTheRaisedButtonStrip)
{
    calendar->SetKind(ckDateTime);
    calendar->SetColor(clYellow);
    ShowForm();
    calendar->SetFlatStyle(true);
    for (const auto& [kind, frame] : {std::pair{lfStandard, clBtnShadow}, std::pair{lfOffice11, clYellow}}) {
        calendar->LookAndFeel().SetKind(kind);
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        const TRect header = calendar->HeaderRect();
        EXPECT_EQ(image.pixel((header.Left + header.Right) / 2, header.Top), ColorToQRgb(frame)) << int(kind);
    }
    calendar->LookAndFeel().SetKind(lfStandard);
    const auto bottomRow = [this] {
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        return image.copy(0, calendar->Height() - 1, calendar->Width(), 1);
    };
    const QImage flat = bottomRow();
    EXPECT_EQ(flat.pixel(1, 0), ColorToQRgb(clYellow)) << "a flat strip has no raised edge";
    calendar->SetFlatStyle(false);
    EXPECT_NE(bottomRow(), flat);
    EXPECT_NE(bottomRow().pixel(1, 0), ColorToQRgb(clYellow));
}

// The dot settings with English day halves for a scope, the time edit masks built for them; the
// masks are built again once the settings are back.
class DotSettingsWithDayHalves {
public:
    DotSettingsWithDayHalves() { RebuildTimeEditMasks(); }

private:
    static TFormatSettings Settings()
    {
        TFormatSettings settings = TFormatSettings::Dot();
        settings.TimeAMString = QStringLiteral("AM");
        settings.TimePMString = QStringLiteral("PM");
        return settings;
    }
    struct MasksBack {
        ~MasksBack() { RebuildTimeEditMasks(); }
    } m_masksBack;  // destroyed after the settings are restored
    ScopedFormatSettings m_scoped{Settings()};
};

// The time edit of a date-and-time calendar shows the calendar's time with the format and hour
// clock it was given, and widens no further than the calendar lets it.
TEST_F(CalendarTest, TimeEditShowsTheTimeInTheFormatAndHourClockGiven)
{
    const DotSettingsWithDayHalves locale;
    struct Case {
        TcxTimeEditTimeFormat format;
        bool use24Hour;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {TcxTimeEditTimeFormat::tfHourMinSec, true, "13:05:09"},
        {TcxTimeEditTimeFormat::tfHourMin, true, "13:05"},
        {TcxTimeEditTimeFormat::tfHour, true, "13"},
        {TcxTimeEditTimeFormat::tfHourMinSec, false, "01:05:09 PM"},
        {TcxTimeEditTimeFormat::tfHourMin, false, "01:05 PM"},
        {TcxTimeEditTimeFormat::tfHour, false, "01 PM"},
    };
    calendar->SetKind(ckDateTime);
    ShowForm();
    const TDateTime time = EncodeTime(13, 5, 9, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        calendar->SetTimeFormat(c.format);
        calendar->SetUse24HourFormat(c.use24Hour);
        calendar->SetTime(time);
        EXPECT_EQ(calendar->TimeFormat(), c.format);
        EXPECT_EQ(calendar->Use24HourFormat(), c.use24Hour);
        EXPECT_EQ(calendar->TimeEdit()->Text(), QString::fromUtf8(c.shown));
        EXPECT_NEAR(calendar->TimeEdit()->Time(), time, 1e-9);
        const TRect edit = calendar->TimeEditRect();
        EXPECT_LE(edit.Right, calendar->ClientWidth());
    }
}

// A format and hour clock the program gives a date calendar, whose time edit is hidden, are held:
// turned to date and time, the calendar shows its time in the last ones given.
TEST_F(CalendarTest, AFormatGivenToADateCalendarShowsWhenItTurnsToDateAndTime)
{
    const DotSettingsWithDayHalves locale;
    struct Case {
        std::vector<TcxTimeEditTimeFormat> given;  // in this order, while a date calendar
        bool use24Hour;
        const char* shown;
    };
    using F = TcxTimeEditTimeFormat;
    const std::vector<Case> cases = {
        {{F::tfHourMin, F::tfHourMinSec}, true, "13:05:09"},
        {{F::tfHour}, true, "13"},
        {{F::tfHourMinSec, F::tfHourMin}, false, "01:05 PM"},
    };
    ShowForm();
    const TDateTime time = EncodeTime(13, 5, 9, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        calendar->SetKind(ckDate);
        ASSERT_FALSE(calendar->TimeEdit()->Visible());
        for (const TcxTimeEditTimeFormat format : c.given) {
            calendar->SetTimeFormat(format);
            EXPECT_EQ(calendar->TimeFormat(), format);
        }
        calendar->SetUse24HourFormat(c.use24Hour);
        calendar->SetKind(ckDateTime);
        calendar->SetTime(time);
        ASSERT_TRUE(calendar->TimeEdit()->isVisible());
        EXPECT_EQ(calendar->TimeFormat(), c.given.back());
        EXPECT_EQ(calendar->TimeEdit()->Text(), QString::fromUtf8(c.shown));
    }
}

// The time caption above the clock shows the time typed in the time edit: a change asks for it
// to be painted again.
TEST_F(CalendarTest, ATimeTypedInTheTimeEditRepaintsTheTimeCaption)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    calendar->SetTime(EncodeTime(13, 5, 9, 0));
    QApplication::processEvents();
    ASSERT_FALSE(calendar->TimeCaptionRect().IsEmpty());
    ASSERT_TRUE(calendar->InvalidRegion().isEmpty());
    calendar->TimeEdit()->SetFocus();
    QTest::keyClick(calendar->TimeEdit()->InnerLineEdit()->LineEdit(), Qt::Key_Up);
    EXPECT_NE(calendar->TimeEdit()->Time(), EncodeTime(13, 5, 9, 0));
    EXPECT_TRUE(PaintPendingOver(*calendar, calendar->TimeCaptionRect()));
}

// A changed format lays the calendar out again; an unchanged one leaves it be.
TEST_F(CalendarTest, TimeFormatChangesRunTheLayoutOnce)
{
    calendar->SetKind(ckDateTime);
    const int before = calendar->LayoutCount();
    calendar->SetTimeFormat(TcxTimeEditTimeFormat::tfHourMinSec);  // the default
    calendar->SetUse24HourFormat(true);
    EXPECT_EQ(calendar->LayoutCount(), before);
    calendar->SetTimeFormat(TcxTimeEditTimeFormat::tfHour);
    EXPECT_EQ(calendar->LayoutCount(), before + 1);
    calendar->SetUse24HourFormat(false);
    EXPECT_EQ(calendar->LayoutCount(), before + 2);
}

// The time box of a calendar set to the time, as a host painting the calendar without its children
// (a print or a drag image) sees it.
QImage HostPaintedTimeBox(TcxCustomCalendar& calendar, TDateTime time)
{
    calendar.SetTime(time);
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    QImage image(calendar.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    calendar.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());  // its own painting alone
    const TRect box = calendar.TimeEditRect();
    return image.copy(box.Left, box.Top, box.Width(), box.Height());
}

// A host painting a date-and-time calendar without its children (a print or a drag image) sees
// the time the calendar paints in the time edit's box itself: to the second in every locale,
// with the afternoon word where the locale's clock has one.
TEST_F(CalendarTest, AHostPaintingTheCalendarAloneSeesTheTimeToTheSecond)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    const auto paintedBox = [this](TDateTime time) { return HostPaintedTimeBox(*calendar, time); };
    for (const char* name : {"en_GB", "en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        struct MasksBack {
            ~MasksBack() { RebuildTimeEditMasks(); }
        } masksBack;  // destroyed after the settings are restored
        const ScopedFormatSettings settings{TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name)))};
        controller->Refresh();
        RebuildTimeEditMasks();
        ASSERT_FALSE(calendar->TimeEditRect().IsEmpty());
        const QImage afternoon = paintedBox(EncodeTime(13, 5, 9, 0));
        EXPECT_EQ(paintedBox(EncodeTime(13, 5, 9, 0)), afternoon) << "the same time paints the same box";
        EXPECT_NE(paintedBox(EncodeTime(13, 5, 41, 0)), afternoon) << "the seconds are painted";
        const bool dayHalves = FormatSettings().LongTimeFormat.contains(QLatin1String("AMPM"), Qt::CaseInsensitive);
        EXPECT_EQ(dayHalves, QString::fromLatin1(name) == QLatin1String("en_US"));
        if (dayHalves) {
            EXPECT_NE(paintedBox(EncodeTime(1, 5, 9, 0)), afternoon) << "the morning is told apart";
        }
    }
}

// The box a host paints shows the time as the calendar's own time edit shows it: two times the
// edit shows alike paint alike, and two it tells apart paint apart, in every time format and clock,
// and in the locale's long time when the edit keeps its own format for the focus.
TEST_F(CalendarTest, AHostPaintingTheCalendarSeesTheTimeAsItsTimeEditShowsIt)
{
    calendar->SetKind(ckDateTime);
    ShowForm();
    const auto painted = [this](TDateTime time) {
        QImage box = HostPaintedTimeBox(*calendar, time);
        return std::pair{std::move(box), calendar->TimeEdit()->Text()};
    };
    struct Case {
        const char* name;
        TcxTimeEditTimeFormat format;
        bool use24Hour;
        TDateTime first, second;
        bool ownFormatUnfocused = true;
    };
    const Case cases[] = {
        {"minutes alone: the seconds are not shown", TcxTimeEditTimeFormat::tfHourMin, true, EncodeTime(13, 5, 9, 0),
         EncodeTime(13, 5, 41, 0)},
        {"hours alone", TcxTimeEditTimeFormat::tfHour, true, EncodeTime(13, 5, 9, 0), EncodeTime(13, 50, 41, 0)},
        {"12-hour clock: the afternoon is told apart", TcxTimeEditTimeFormat::tfHourMinSec, false,
         EncodeTime(1, 5, 9, 0), EncodeTime(13, 5, 9, 0)},
        {"seconds shown", TcxTimeEditTimeFormat::tfHourMinSec, true, EncodeTime(13, 5, 9, 0),
         EncodeTime(13, 5, 41, 0)},
        {"minutes alone for the focus: unfocused the long time shows the seconds", TcxTimeEditTimeFormat::tfHourMin,
         true, EncodeTime(13, 5, 9, 0), EncodeTime(13, 5, 41, 0), false},
        {"hours alone for the focus: unfocused the long time shows the minutes", TcxTimeEditTimeFormat::tfHour, false,
         EncodeTime(13, 5, 9, 0), EncodeTime(13, 50, 9, 0), false},
    };
    for (const char* locale : {"en_US", "de_DE"}) {
        struct MasksBack {
            ~MasksBack() { RebuildTimeEditMasks(); }
        } masksBack;  // destroyed after the settings are restored
        const ScopedFormatSettings settings{TFormatSettings::FromLocale(QLocale(QString::fromLatin1(locale)))};
        controller->Refresh();
        RebuildTimeEditMasks();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + ", " + c.name);
            calendar->TimeEdit()->Properties().SetUseTimeFormatWhenUnfocused(c.ownFormatUnfocused);
            calendar->SetTimeFormat(c.format);
            calendar->SetUse24HourFormat(c.use24Hour);
            ASSERT_FALSE(calendar->TimeEditRect().IsEmpty());
            const auto [firstBox, firstText] = painted(c.first);
            const auto [secondBox, secondText] = painted(c.second);
            EXPECT_EQ(firstBox == secondBox, firstText == secondText)
                << firstText.toStdString() << " / " << secondText.toStdString();
        }
    }
}

// ---- themed painting -----------------------------------------------------------------------

// What the recording theme writes to: a base of its own, so that it outlives the painter units.
// A date-and-time calendar heads only its days (the clock side has no month header); its time
// caption spans the width, inside the two-pixel frame of the Office 2003 look.
TEST_F(CalendarTest, ADateTimeCalendarsHeaderAndTimeCaptionSpans)
{
    calendar->SetKind(ckDateTime);
    for (const TcxLookAndFeelKind kind : {lfStandard, lfOffice11}) {
        SCOPED_TRACE(int(kind));
        calendar->LookAndFeel().SetKind(kind);
        EXPECT_EQ(calendar->HeaderRect().Left, calendar->DaysRect().Left);
        EXPECT_EQ(calendar->HeaderRect().Right, calendar->DaysRect().Right);
        EXPECT_LT(calendar->HeaderRect().Right, calendar->Clock()->Left());
        const int inset = kind == lfOffice11 ? 2 : 0;
        const TRect caption = calendar->TimeCaptionRect();
        EXPECT_EQ(caption.Left, inset);
        EXPECT_EQ(caption.Top, inset);
        EXPECT_EQ(caption.Right, calendar->Width() - inset);
    }
}

// Back from date-and-time to date, the clock and the time edit are hidden with the time area.
TEST_F(CalendarTest, BackToADateCalendarHidesTheClockAndTheTimeEdit)
{
    ShowForm();
    calendar->SetKind(ckDateTime);
    ASSERT_TRUE(calendar->Clock()->Visible());
    calendar->SetKind(ckDate);
    EXPECT_FALSE(calendar->Clock()->Visible());
    EXPECT_FALSE(calendar->TimeEdit() && calendar->TimeEdit()->Visible());
    EXPECT_TRUE(calendar->TimeEditRect().IsEmpty());
}

// A row of three or four date-and-time buttons keeps the same margin at both ends, and each button
// sits in the middle of the strip's height below its dividing line, at any font size.
TEST_F(CalendarTest, DateTimeButtonsKeepEqualMarginsAcrossAndDown)
{
    calendar->SetKind(ckDateTime);
    for (const int size : {8, 9, 10, 11, 13}) {
        SCOPED_TRACE(size);
        TFont font;
        font.Assign(&calendar->Font());
        font.SetSize(size);
        calendar->SetFont(font);
        for (const int buttons : {DateButtonBit(btnToday) | DateButtonBit(btnClear),
                                  DateButtonBit(btnToday) | DateButtonBit(btnNow) | DateButtonBit(btnClear)}) {
            calendar->SetDateButtons(buttons);
            const TRect first = calendar->ButtonRect(btnToday), last = calendar->ButtonRect(btnOk);
            EXPECT_EQ(first.Left, calendar->Width() - last.Right);
            const int stripTop = calendar->Height() - calendar->ButtonAreaHeight();
            EXPECT_EQ(first.Top - stripTop - 1, calendar->Height() - first.Bottom);
        }
    }
}

// The year arrows point the way their month arrows do: back left, forward right.
TEST_F(CalendarTest, TheYearArrowsPointLikeTheMonthArrows)
{
    ShowForm();
    ASSERT_TRUE(calendar->ArrowsForYear());
    calendar->SelectDate(EncodeDate(2024, 5, 10));
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const auto arrow = [&image, this](int i) { return image.copy(RectToQRect(calendar->ArrowRect(i))); };
    ASSERT_EQ(calendar->ArrowRect(0).Width(), calendar->ArrowRect(2).Width());
    EXPECT_EQ(arrow(2), arrow(0));
    EXPECT_EQ(arrow(3), arrow(1));
    EXPECT_NE(arrow(0), arrow(1));
    // A triangle's tip is its shortest column, its base the tallest: the back arrow has its tip at
    // the left, the forward one at the right.
    const auto tipIsLeft = [](const QImage& a) {
        const QRgb ground = a.pixel(0, 0);
        std::vector<int> heights;
        for (int x = 0; x < a.width(); ++x) {
            int inked = 0;
            for (int y = 0; y < a.height(); ++y) inked += a.pixel(x, y) != ground ? 1 : 0;
            if (inked > 0) heights.push_back(inked);
        }
        return heights.size() > 1 && heights.front() < heights.back();
    };
    EXPECT_TRUE(tipIsLeft(arrow(0)));
    EXPECT_TRUE(tipIsLeft(arrow(1).mirrored(true, false)));
}

// A flat date calendar underlines its header in the text colour on the header's last row.
TEST_F(CalendarTest, AFlatDateCalendarUnderlinesItsHeader)
{
    calendar->LookAndFeel().SetKind(lfStandard);
    calendar->SetFlatStyle(true);
    ShowForm();
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const TRect header = calendar->HeaderRect();
    const int middle = (header.Left + header.Right) / 2;
    EXPECT_EQ(image.pixel(middle, header.Bottom - 1), ColorToQRgb(clBtnText));
    EXPECT_NE(image.pixel(middle, header.Bottom - 2), ColorToQRgb(clBtnText));
}

// The line beside the week numbers runs down the whole grid, to the last row's last pixel.
TEST_F(CalendarTest, TheWeekNumberLineRunsDownTheWholeGrid)
{
    ShowForm();
    calendar->SetWeekNumbers(true);
    calendar->SelectDate(EncodeDate(2024, 3, 14));
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const TRect top = calendar->DayCellRect(0, 0), bottom = calendar->DayCellRect(0, 5);
    const QRgb background = image.pixel(calendar->DaysRect().Left + 1, top.Top);
    int lines = 0;
    for (int x = calendar->DaysRect().Left; x < top.Left; ++x) {
        if (image.pixel(x, top.Top) == background) continue;
        ++lines;
        EXPECT_EQ(image.pixel(x, bottom.Bottom - 1), image.pixel(x, top.Top)) << x;
    }
    EXPECT_GT(lines, 0);
}

// On a calendar of its own colour and font colour, the week numbers keep the look's line pair (the
// shadow line and the light line right of it) and its text colour, in a font smaller than the days'.
TEST_F(CalendarTest, WeekNumbersAreSmallerTextInTheLooksColoursBesideALinePair)
{
    ShowForm();
    calendar->SetWeekNumbers(true);
    calendar->SetColor(clYellow);
    calendar->Font().SetColor(clRed);
    calendar->SelectDate(EncodeDate(2024, 3, 14));
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const QRgb background = ColorToQRgb(clYellow);
    const TRect day = calendar->DayCellRect(1, 1);  // 4 March, neither today nor selected
    std::vector<QRgb> lineColours;
    int textRight = day.Left;
    for (int x = calendar->DaysRect().Left; x < day.Left; ++x) {
        if (image.pixel(x, day.Top) == background) continue;
        if (lineColours.empty()) textRight = x;
        lineColours.push_back(image.pixel(x, day.Top));
    }
    EXPECT_EQ(lineColours, (std::vector<QRgb>{ColorToQRgb(clBtnShadow), ColorToQRgb(clWindow)}));
    // The height of the ink in a box, and whether any of it is red.
    auto ink = [&](int left, int right, bool& red) {
        int top = -1, bottom = -1;
        for (int y = day.Top; y < day.Bottom; ++y)
            for (int x = left; x < right; ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == background) continue;
                red = red || qRed(p) - qGreen(p) > 80;
                if (top < 0) top = y;
                bottom = y;
            }
        return top < 0 ? 0 : bottom - top + 1;
    };
    bool weekRed = false, dayRed = false;
    const int weekHeight = ink(calendar->DaysRect().Left, textRight, weekRed);
    const int dayHeight = ink(day.Left, day.Right, dayRed);
    EXPECT_GT(weekHeight, 0);
    EXPECT_LT(weekHeight, dayHeight);
    EXPECT_FALSE(weekRed);
}

// A date-and-time calendar parts its days from the clock by a line standing clear of both, down to
// the foot of the time edit and no further, and its button strip from the rest by a line on the strip's top row.
TEST_F(CalendarTest, ADateTimeCalendarsLinesPartItsAreas)
{
    calendar->SetKind(ckDateTime);
    calendar->SetFlatStyle(true);
    calendar->LookAndFeel().SetKind(lfStandard);
    ShowForm();
    QApplication::processEvents();
    calendar->Repaint();
    const QImage image = calendar->grab().toImage();
    const QRgb background = image.pixel(calendar->DaysRect().Left + 1, calendar->DayCellRect(0, 3).Top);
    const int y = (calendar->DayCellRect(0, 3).Top + calendar->DayCellRect(0, 3).Bottom) / 2;
    int line = -1;
    for (int x = calendar->DaysRect().Right; x < calendar->Clock()->Left() && line < 0; ++x)
        if (image.pixel(x, y) != background) line = x;
    ASSERT_GE(line, 0);
    EXPECT_GT(line, calendar->DaysRect().Right + 1) << "clear of the days";
    EXPECT_LT(line, calendar->Clock()->Left() - 1) << "clear of the clock";
    EXPECT_EQ(image.pixel(line, calendar->TimeEditRect().Bottom - 1), image.pixel(line, y));
    EXPECT_EQ(image.pixel(line, calendar->TimeEditRect().Bottom + 1), background) << "and ends at its foot";
    const int stripTop = calendar->Height() - calendar->ButtonAreaHeight();
    EXPECT_EQ(image.pixel(calendar->Width() / 2, stripTop), ColorToQRgb(clBtnText));
    EXPECT_NE(image.pixel(calendar->Width() / 2, stripTop - 1), ColorToQRgb(clBtnText));
}

struct CalendarThemeCalls {
    std::vector<paintertest::RecordingThemeBackend::Call> calls;
};

class CalendarThemeTest : protected CalendarThemeCalls, public CalendarTest {
protected:
    CalendarThemeTest() : CalendarTest(std::make_unique<paintertest::RecordingThemeBackend>(&calls)) {}
};

// With the native style under an active theme the header (and the time caption of a date-and-time
// calendar) is drawn by the header theme's parts in their normal state, over their rectangles.
TEST_F(CalendarThemeTest, NativeHeaderIsDrawnByTheHeaderTheme)
{
    struct Case {
        const char* name;
        TcxCalendarKind kind;
        bool native;
        std::vector<std::pair<int, int>> parts;  // (part, state) of the header theme, in order
    };
    const std::vector<Case> cases = {
        {"date, native", ckDate, true, {{1, 1}}},
        {"date and time, native", ckDateTime, true, {{2, 1}, {1, 1}}},
        {"date, classic", ckDate, false, {}},
        {"date and time, classic", ckDateTime, false, {}},
    };
    ShowForm();
    const QString header = ThemedObjectClassName(totHeader);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calendar->SetKind(c.kind);
        calendar->LookAndFeel().SetNativeStyle(c.native);
        ASSERT_TRUE(AreThemesUsable());
        ASSERT_EQ(calendar->LookAndFeel().NativeStyle(), c.native);
        ASSERT_EQ(calendar->LookAndFeel().Painter()->PainterStyle() == lfsNative, c.native);
        calls.clear();
        calendar->Repaint();
        EXPECT_EQ(paintertest::DrawnParts(calls, header), c.parts);
        for (const auto& call : calls) {
            if (call.themeClass != header) continue;
            EXPECT_EQ(call.rect, call.part == 1 ? calendar->HeaderRect() : calendar->TimeCaptionRect());
        }
    }
}

// Drawn by the header theme, the header has no classic frame or line: flat or not, its edges look
// the same.
TEST_F(CalendarThemeTest, AThemedHeaderHasNoClassicFrame)
{
    ShowForm();
    calendar->LookAndFeel().SetNativeStyle(true);
    ASSERT_TRUE(AreThemesUsable());
    const auto edges = [this](bool flat) {
        calendar->SetFlatStyle(flat);
        calendar->Repaint();
        const QImage image = calendar->grab().toImage();
        const TRect h = calendar->HeaderRect();
        return std::pair{image.copy(h.Left, h.Top, h.Width(), 1), image.copy(h.Left, h.Bottom - 1, h.Width(), 1)};
    };
    EXPECT_EQ(edges(true), edges(false));
}

// Without an active theme the native style falls back to the classic drawing, pixel for pixel.
TEST_F(CalendarTest, NativeStyleWithoutThemeDrawsAsTheClassicLook)
{
    ShowForm();
    calendar->SelectDate(EncodeDate(2024, 2, 22));
    for (const TcxCalendarKind kind : {ckDate, ckDateTime}) {
        SCOPED_TRACE(int(kind));
        calendar->SetKind(kind);
        QApplication::processEvents();  // the new size reaches the window
        // The time edit child draws itself (caret and all): only the calendar's own pixels count.
        const auto shot = [this] {
            QImage image = calendar->grab().toImage();
            const TRect edit = calendar->TimeEditRect();
            QPainter(&image).fillRect(QRect(edit.Left, edit.Top, edit.Width(), edit.Height()), Qt::black);
            return image;
        };
        calendar->LookAndFeel().SetNativeStyle(false);
        const QImage classic = shot();
        calendar->LookAndFeel().SetNativeStyle(true);
        ASSERT_FALSE(AreThemesUsable());
        EXPECT_EQ(shot(), classic);
    }
}

}  // namespace
