// The calendar: one month as a grid of seven columns and six rows under a header with the month and
// year and their arrows, weekday names above the grid, optional week numbers, the Today, Now, Clear
// and OK buttons below it and, in date-and-time mode, a clock face beside it. The month list that
// drops down from the month caption and the clock face are small controls of their own here.
// Every date step goes through the locale's calendar table, so era and lunar calendars show their
// own years and month counts.
#pragma once

#include "controls/core/cxContainer.h"
#include "controls/core/cxControls.h"
#include "controls/data/cxCalendarTables.h"
#include "controls/data/cxDateUtils.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/editors/cxTimeEditFormat.h"
#include "platform/Keys.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace cx {

using platform::TDateTime;
using platform::TShiftState;

enum TcxCalendarKind : std::uint8_t { ckDate = 0, ckDateTime = 1 };

// The calendar's buttons; a set of them is a bit mask of `1 << button`.
enum TCalendarButton : std::uint8_t { btnClear = 0, btnNow = 1, btnToday = 2, btnOk = 3 };
using TDateButtons = std::uint8_t;
constexpr TDateButtons DateButtonBit(TCalendarButton button) { return TDateButtons(1u << button); }
constexpr bool HasDateButton(TDateButtons set, TCalendarButton button) { return set & DateButtonBit(button); }

// Close reasons a popup calendar reports (the drop-down's numbering).
enum TcxCalendarCloseReason : int { ccrUnknown = 0, ccrTab = 1, ccrToggle = 2, ccrCancel = 3, ccrAccept = 4 };

// ---- date arithmetic of the grid, free of any control

// The date in column 0..6 and row 0..5 of the month starting on `monthStart`. A month whose first
// day opens a week starts one row later, so the first row always shows some of the month before
// (except at the first supported month).
TDateTime CalendarCellDate(TDateTime monthStart, int column, int row);
inline TDateTime CalendarFirstCellDate(TDateTime monthStart) { return CalendarCellDate(monthStart, 0, 0); }
inline TDateTime CalendarLastCellDate(TDateTime monthStart) { return CalendarCellDate(monthStart, 6, 5); }
// The day numbers of the 42 cells in the locale calendar, row by row; 0 for a cell outside the
// calendar's range. One walk through the month lengths instead of a date decoded per cell.
std::array<int, 42> CalendarCellDayNumbers(TDateTime monthStart);
// The first day of the date's month in the locale calendar.
TDateTime CalendarMonthStart(TDateTime date);
// The last day of the month starting on `monthStart`, in the locale calendar.
TDateTime CalendarMonthEnd(TDateTime monthStart);

// Where a navigation key moves the selection from `selected`: Page Up/Down a month, Home/End the
// week's ends (with Ctrl alone the month's), Left/Right a day, Up/Down a week (not with Alt alone,
// the popup's close keys). With no selection the move starts from today. False for any other key.
bool CalendarKeyTarget(TDateTime selected, std::uint16_t key, TShiftState shift, TDateTime& target);

class TcxButton;
class TcxCustomCalendar;
class TcxTimeEdit;

// ---- the clock face

class TcxClock : public TcxControl {
    PLATFORM_CLASS(TcxClock, TcxControl)
public:
    TColor MinuteDotColor() const { return m_minuteDotColor; }
    void SetMinuteDotColor(TColor value);
    // Only the fraction of the day is kept.
    TDateTime Time() const { return m_time; }
    void SetTime(TDateTime value);
    // The face's background: the control colour, or the painter's container colour for clWindow.
    TColor ClockBackgroundColor() const;

protected:
    explicit TcxClock(QWidget* parent = nullptr);
    bool UsesScrollBars() const override { return false; }
    bool TakesFocus() const override { return false; }
    void Paint() override;

private:
    TColor m_minuteDotColor = platform::clWindow;
    TDateTime m_time = 0;
};

// ---- the month list

// Drops down from the calendar's month caption. In year mode it holds seven months around the
// displayed one and scrolls across years while the mouse is held above or below it; otherwise it
// lists the months of the displayed year.
class TcxMonthListBox : public TcxCustomPopupWindow {
    PLATFORM_CLASS(TcxMonthListBox, TcxCustomPopupWindow)
public:
    explicit TcxMonthListBox(TcxCustomCalendar* calendar);
    ~TcxMonthListBox() override;

    TcxCustomCalendar& Calendar() const { return *m_calendar; }
    bool ListShowsYears() const;
    int TopMonthOffset() const { return m_topMonthOffset; }
    void SetTopMonthOffset(int value);
    int HotItemIndex() const { return m_hotItemIndex; }
    void SetHotItem(int index);
    int ListItemCount() const { return m_listItemCount; }
    int ListItemHeight() const { return m_listItemHeight; }
    const TcxCalendarDateTime& ListStartDate() const { return m_listStartDate; }
    int ScrollDirection() const { return m_scrollDirection; }
    // The scroll timer: whether it runs, and its interval.
    bool IsScrolling() const;
    unsigned ScrollInterval() const;
    void StopScrolling();
    // The first day of item `index`'s month; NullDate for no item.
    TDateTime ItemDate(int index) const;
    // The hot item's month, or NullDate.
    TDateTime ListItemDate() const { return ItemDate(m_hotItemIndex); }

    TPoint ComputePopupPosition() override { return m_popupOrigin; }
    void FitToContents() override { UpdateListSize(); }
    void OpenPopupWithFocus(platform::TControl* control) override;
    void ClosePopup() override;

protected:
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;

private:
    void UpdateListSize();
    void ScrollTick(platform::TObject* sender);

    TcxCustomCalendar* m_calendar;
    TcxCalendarDateTime m_listStartDate;
    int m_topMonthOffset = 0;
    int m_hotItemIndex = -1;
    int m_listItemCount = 0;
    int m_listItemHeight = 0;
    int m_scrollDirection = 1;
    std::unique_ptr<TcxTimer> m_scrollTimer;
    TPoint m_popupOrigin;
};

// ---- the calendar

class TcxCustomCalendar : public TcxControl, public IcxMouseTrackingCaller {
    PLATFORM_CLASS(TcxCustomCalendar, TcxControl)
public:
    ~TcxCustomCalendar() override;
    void AfterConstruction() override;

    bool ArrowsForYear() const { return m_arrowsForYear; }
    void SetArrowsForYear(bool value);
    TDateButtons DateButtons() const { return m_dateButtons; }
    void SetDateButtons(TDateButtons value);
    bool FlatStyle() const { return m_flatStyle; }
    void SetFlatStyle(bool value);
    TcxCalendarKind Kind() const { return m_kind; }
    void SetKind(TcxCalendarKind value);
    bool WeekNumbers() const { return m_weekNumbers; }
    void SetWeekNumbers(bool value);
    bool YearsInMonthList() const { return m_yearsInMonthList; }
    // The time edit's format and hour clock; kept on the edit, which owns the mask they select.
    TcxTimeEditTimeFormat TimeFormat() const;
    void SetTimeFormat(TcxTimeEditTimeFormat value);
    bool Use24HourFormat() const;
    void SetUse24HourFormat(bool value);
    void SetYearsInMonthList(bool value) { m_yearsInMonthList = value; }

    TDateTime DisplayedMonthStart() const { return m_displayedMonthStart; }
    TDateTime SelectedDate() const { return m_selectedDate; }
    // The days that may be chosen; NullDate leaves that end open. The days outside are drawn
    // disabled, and neither the keys, the mouse nor the buttons select them.
    void SetDateRange(TDateTime minDate, TDateTime maxDate);
    bool IsDateInRange(TDateTime date) const;
    // The day of the range nearest to `date`.
    TDateTime DateClampedToRange(TDateTime date) const;
    // The time of the date-and-time kind (the clock's).
    TDateTime Time() const;
    void SetTime(TDateTime value);
    // 0 none, 1 month caption, 2 year caption.
    int HotRegion() const { return m_hotRegion; }
    // Which buttons show now, in the order Today, Now, Clear, OK.
    bool ButtonShown(TCalendarButton button) const;
    bool HasButtonArea() const;

    // Metrics and rectangles of the last layout.
    int ColumnWidth() const { return m_columnWidth; }
    int DayRowHeight() const { return m_dayRowHeight; }
    int DayNamesHeight() const { return m_dayNamesHeight; }
    int HeaderHeight() const { return m_headerHeight; }
    int SideMargin() const { return m_sideMargin; }
    int DateAreaWidth() const { return m_dateAreaWidth; }
    int ButtonAreaHeight() const { return m_buttonAreaHeight; }
    int ClockFaceSize() const { return m_clockFaceSize; }
    int CenteringIndent() const { return m_centeringIndent; }
    int WeekNumberWidth() const;
    int LayoutCount() const { return m_layoutCount; }
    const TRect& MonthCaptionRect() const { return m_monthCaptionRect; }
    const TRect& YearCaptionRect() const { return m_yearCaptionRect; }
    const TRect& HeaderRect() const { return m_headerRect; }
    const TRect& DaysRect() const { return m_daysRect; }
    const TRect& TimeCaptionRect() const { return m_timeCaptionRect; }
    int ArrowCount() const { return m_arrowsForYear ? 4 : 2; }
    const TRect& ArrowRect(int index) const { return m_arrowRects[std::size_t(index)]; }
    // The bounds of a shown button; empty for a hidden one.
    TRect ButtonRect(TCalendarButton button) const;
    // The push button of each kind; its Tag is the kind.
    TcxButton* Button(TCalendarButton button) const { return m_buttons[button]; }
    TRect DayCellRect(int column, int row) const;
    TRect TimeEditRect() const { return m_timeEditRect; }
    TcxClock* Clock() const { return m_clock; }
    // The time of the date-and-time kind, typed or spun; shown in that kind only.
    TcxTimeEdit* TimeEdit() const { return m_timeEdit; }
    TcxMonthListBox& MonthList() const { return *m_monthList; }
    bool IsArrowRepeating() const;

    // ---- the calendar's operations
    virtual void RecalculateLayout();
    virtual void UpdateHotRegion();
    virtual int TimeAreaGap() const { return Font().Size() / 2; }
    virtual TDateTime LastDisplayedDate() const { return CalendarMonthEnd(m_displayedMonthStart); }
    virtual TPoint FrameOffsets() const;
    virtual TDateTime FirstCellDate() const { return CalendarFirstCellDate(m_displayedMonthStart); }
    virtual TDateTime LastCellDate() const { return CalendarLastCellDate(m_displayedMonthStart); }
    virtual void CalculateSize(int& width, int& height);
    virtual void HidePopup(platform::TObject* sender, int closeReason);
    virtual TDateTime DateAtPoint(TPoint p) const;
    virtual void SetDisplayedMonth(TDateTime date);
    virtual void SelectDate(TDateTime date) { ChangeSelectedDate(true, date); }

    void ChangeSelectedDate(bool followMonth, TDateTime date);
    // 0 previous month, 1 next month, 2 previous year, 3 next year.
    void ArrowAction(int arrow);
    // What a button gives: Clear the null date, Now the clock, Today today's date, OK the selection,
    // the last two with the clock's time; then the date is chosen and the popup closes. The push
    // buttons run it when clicked.
    void ButtonClick(TCalendarButton button);
    void FireDateChosen();

    // The date the user picked; not assigned: nothing.
    std::function<void(platform::TObject* sender)> DateChosenHandler;

    // IcxMouseTrackingCaller
    void MouseLeave() override;
    void ResourceStringsChanged() override;

protected:
    explicit TcxCustomCalendar(QWidget* parent = nullptr);

    bool UsesScrollBars() const override { return false; }
    void Paint() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void HandleFontChange() override;
    void LookAndFeelUpdated(TcxLookAndFeel* sender, TcxLookAndFeelValues changed) override;
    void MouseEntered(platform::TControl* control) override;
    void MouseExited(platform::TControl* control) override;
    void AttachInternalControls() override;

    TColor CalendarBackgroundColor() const;
    TcxCustomLookAndFeelPainterClass Painter() const { return const_cast<TcxCustomCalendar*>(this)->LookAndFeelPainter(); }
    bool IsOffice11() const;

private:
    void CalculateMetrics();
    void CalculateCalendarRects();
    // The time edit changed: the clock and the caption follow.
    void TimeEdited();
    void PlaceCalendarControls();
    int TimeColumnWidth(int height);
    int TimeEditWidth();
    TRect CaptionHitRect(const TRect& caption) const;
    void CreateButtons();
    void LoadButtonCaptions();
    // Tab orders and tab stops of the buttons and the time edit for the kind.
    void UpdateTabSettings();
    void PlaceButton(TCalendarButton button, int left, int top);
    // A button clicked by its push button: a date-only calendar keeps the keyboard.
    void CalendarButtonClick(platform::TObject* sender);
    void ArrowRepeatTick(platform::TObject* sender);
    void InvalidateDayRows();
    TcxNeighbors HeaderBorders() const;
    void PaintHeader(TcxCanvas& canvas, TColor background);
    void PaintDayNames(TcxCanvas& canvas, TColor background);
    void PaintWeekNumbers(TcxCanvas& canvas, TColor background);
    void PaintDays(TcxCanvas& canvas, TColor background);
    void PaintTimeArea(TcxCanvas& canvas, TColor background);

    bool m_arrowsForYear = true;
    TDateTime m_minDate = NullDate;
    TDateTime m_maxDate = NullDate;
    int m_buttonAreaHeight = 0;
    int m_buttonTopGap = 0;
    int m_calendarButtonWidth = 0;
    int m_calendarButtonHeight = 0;
    TDateButtons m_dateButtons = 0;
    TcxClock* m_clock = nullptr;  // a child: its Qt parent frees it
    TcxTimeEdit* m_timeEdit = nullptr;  // a child as well
    std::array<TcxButton*, 4> m_buttons{};  // children too, by TCalendarButton
    int m_clockFaceSize = 0;
    int m_columnWidth = 0;
    int m_dateAreaWidth = 0;
    int m_dayNamesHeight = 0;
    TDateTime m_displayedMonthStart = 0;
    bool m_flatStyle = true;
    int m_headerHeight = 0;
    int m_hotRegion = 0;
    TcxCalendarKind m_kind = ckDate;
    std::unique_ptr<TcxMonthListBox> m_monthList;
    int m_dayRowHeight = 0;
    TDateTime m_selectedDate = 0;
    int m_sideMargin = 0;
    int m_centeringIndent = 0;
    std::unique_ptr<TcxTimer> m_arrowRepeatTimer;
    std::array<TRect, 4> m_arrowRects{};
    TRect m_daysRect, m_timeCaptionRect, m_headerRect, m_monthCaptionRect, m_yearCaptionRect, m_timeEditRect;
    bool m_weekNumbers = false;
    int m_weekNumberTextWidth = 0;
    bool m_yearsInMonthList = true;
    int m_layoutCount = 0;
    // The widest month and year captions of the year last measured; measured again when the
    // displayed year or the layout changes.
    struct CaptionWidths {
        int Era = 0, Year = 0, Month = 0, YearText = 0;
        bool Valid = false;
    } m_captionWidths;
    bool m_tracking = false;
};

class TcxCalendar : public TcxCustomCalendar {
    PLATFORM_CLASS(TcxCalendar, TcxCustomCalendar)
protected:
    using TcxCustomCalendar::TcxCustomCalendar;
};

// The calendar of a date editor's popup: reports how the popup is to close, and takes the popup's
// keys (Enter accepts, Escape cancels, Alt+Up/Down and F4 toggle).
class TcxPopupCalendar : public TcxCustomCalendar {
    PLATFORM_CLASS(TcxPopupCalendar, TcxCustomCalendar)
public:
    void HidePopup(platform::TObject* sender, int closeReason) override;
    std::function<void(platform::TObject* sender, int closeReason)> HidePopupHandler;
    // The date the editor holds now; a drag out of the popup goes back to it. Unassigned: the
    // selection stays.
    std::function<TDateTime()> EditorDate;
    // Tab in a date-only popup, passed on to the editor; unassigned: Tab stays in the calendar.
    std::function<void(std::uint16_t& key, TShiftState shift)> TabKeyHandler;
    // A key pressed elsewhere in the popup, handled as if pressed in the calendar.
    void TakePopupKey(std::uint16_t& key, TShiftState shift) { KeyDown(key, shift); }

protected:
    using TcxCustomCalendar::TcxCustomCalendar;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseMove(TShiftState shift, int x, int y) override;
};

}  // namespace cx
