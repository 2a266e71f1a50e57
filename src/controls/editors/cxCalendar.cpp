/*
 * A month calendar control drawn in the locale's calendar system, with an optional clock face and
 * time editor, and the drop-down month list it opens from its header. Free functions map the
 * 6-by-7 day grid to dates, step months and years without wrapping past the supported range, and
 * turn navigation keys into target dates. TcxCustomCalendar lays itself out from its font in
 * RecalculateLayout (metrics, size, child placement, then header and grid rects), paints header,
 * day names, week numbers and days, and turns mouse, wheel and key input into changes of the
 * selected date and displayed month. TcxMonthListBox is a popup listing months around the
 * displayed one; it reads the calendar's metrics and writes the chosen month back through
 * SetDisplayedMonth. TcxPopupCalendar adds popup keys and passes each close on to its owner's
 * handler.
 */
#include "controls/editors/cxCalendar.h"

#include "controls/editors/cxButtons.h"
#include "controls/editors/cxTimeEdit.h"

#include "controls/core/cxGeometry.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/data/cxFormats.h"
#include "platform/DateUtils.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace cx {

using namespace platform;

namespace {

// Months of a date-time value keep their time apart: the grid works on whole days.
TDateTime SignedTimeAdded(TDateTime date, TDateTime time)
{
    // For a date below zero the time fraction counts away from zero, so it is subtracted: date -2
    // with time 0.25 gives -2.25, while date 3 gives 3.25.
    return date + (date < 0 ? -time : time);
}

// Text flags: centred one-line captions for headers and list items, right-aligned and vertically
// centred ones for day and week numbers.
constexpr unsigned kCentredLine = cxAlignCenter | cxSingleLine;
constexpr unsigned kRightLine = cxAlignRight | cxAlignVCenter | cxSingleLine;
// Key tests compare the shift state masked to these three modifiers, so mouse-button bits in it
// never spoil a match such as modifiers == ssCtrl.
constexpr TShiftState kModifierKeys = ssShift | ssAlt | ssCtrl;

// The buttons in the order they are laid out and tabbed through.
constexpr std::array<TCalendarButton, 4> kButtonOrder = {btnToday, btnNow, btnClear, btnOk};

// Maps each button kind to its localised caption resource.
const TResStringRec& ButtonCaption(TCalendarButton button)
{
    switch (button) {
    case btnClear: return cxSDatePopupClear;
    case btnNow: return cxSDatePopupNow;
    case btnToday: return cxSDatePopupToday;
    case btnOk: return cxSDatePopupOK;
    }
    // Answers for any value outside the four kinds.
    return cxSDatePopupOK;
}

// A horizontal or vertical line from (x1, y1) up to (x2, y2), the end left out as LineTo does;
// filled as a rectangle one pixel wide, which costs far less than plotting it.
void DrawLine(TcxCanvas& canvas, int x1, int y1, int x2, int y2, TColor color)
{
    // The rect runs from the smaller to the larger coordinate, so the direction does not matter:
    // (50, 5) to (10, 5) fills x 10..50 by y 5..6, with column 50 left out.
    const TRect line = y1 == y2 ? TRect{std::min(x1, x2), y1, std::max(x1, x2), y1 + 1}
                                : TRect{x1, std::min(y1, y2), x1 + 1, std::max(y1, y2)};
    canvas.FillRectangleWithColor(line, color);
}

// Texts go over what is painted below them; the brush is left as it was, since fills of an
// unchanged colour reuse it.
void DrawCaption(TcxCanvas& canvas, const QString& text, const TRect& rect, unsigned flags)
{
    // The style is saved and restored around a clear brush, so the text leaves the cell fill
    // showing.
    const TBrushStyle style = canvas.Brush().Style();
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.DrawTextInRect(text, rect, flags);
    canvas.Brush().SetStyle(style);
}

}  // namespace

// ---- grid arithmetic ------------------------------------------------------------------------

TDateTime CalendarCellDate(TDateTime monthStart, int column, int row)
{
    // Row 0, column 0 is the month start moved back by its weekday index: with index 3 the grid
    // begins three days before the first. A month whose first day falls in column 0 is pushed down
    // a week so earlier days show above it, except at the minimum calendar date, where no earlier
    // week exists.
    const int index = WeekDayIndexOf(monthStart);
    TDateTime date = monthStart - index + 7 * row + column;
    if (index == 0 && monthStart > MinimumCalendarDate()) date -= 7;
    return date;
}

// Day-of-month number for each of the 42 cells, row by row; cells outside the locale table's
// supported dates keep 0, which PaintDays takes as no text.
std::array<int, 42> CalendarCellDayNumbers(TDateTime monthStart)
{
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    std::array<int, 42> days{};
    TDateTime date = CalendarFirstCellDate(monthStart);
    TcxCalendarDateTime record;
    int length = 0;
    bool known = false;
    const TDateTime first = table.FirstSupportedDate(), last = table.LastSupportedDate();
    // Only the first cell, a cell after a month's last day and a cell after an unsupported gap
    // convert through the table; the others count the day up. Day 31 of a 31-day month fails
    // record.Day < length, so the next cell converts afresh and gets day 1 of the next month.
    for (std::size_t i = 0; i < days.size(); ++i, date += 1) {
        if (date < first || date > last) {
            // Forgetting the record makes the next supported cell convert freshly instead of
            // counting on from a month it did not follow.
            known = false;
            continue;
        }
        if (known && record.Day < length) {
            ++record.Day;
        } else {
            record = table.ToCalendarDateTime(date);
            length = table.MonthLength(record.Era, record.Year, record.Month);
            known = true;
        }
        days[i] = record.Day;
    }
    return days;
}

// Goes through the locale calendar, so the start follows that calendar's months; the time of day
// is dropped before and after the conversion.
TDateTime CalendarMonthStart(TDateTime date)
{
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    TcxCalendarDateTime record;
    record = table.ToCalendarDateTime(DatePartOf(date));
    record.Day = 1;
    record.Hours = record.Minutes = record.Seconds = 0;
    record.Milliseconds = 0;
    return table.ToDateValue(record);
}

// Expects a month start: for a 30-day month the result is monthStart + 29. A time fraction in
// monthStart carries over.
TDateTime CalendarMonthEnd(TDateTime monthStart)
{
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    TcxCalendarDateTime record;
    record = table.ToCalendarDateTime(monthStart);
    return monthStart + table.MonthLength(record.Era, record.Year, record.Month) - 1;
}

namespace {

// A month or year step past the last supported month would wrap to the first: it stays put.
TDateTime ShiftedMonthsNoWrap(TDateTime from, int months)
{
    const TDateTime to = LocaleCalendarTable().ShiftMonths(from, months);
    // A forward step that lands earlier, or a backward one that lands later, has wrapped; then the
    // start date is returned, so arrows and PageUp/PageDown stop at the range ends.
    return (months > 0 && to < from) || (months < 0 && to > from) ? from : to;
}

TDateTime ShiftedYearsNoWrap(TDateTime from, int years)
{
    const TDateTime to = LocaleCalendarTable().ShiftYears(from, years);
    // Same rule for years, used by the year arrows and the wheel over the year caption.
    return (years > 0 && to < from) || (years < 0 && to > from) ? from : to;
}

}  // namespace

// Turns a navigation key into the date it should select. Returns false, leaving target untouched,
// for keys it does not handle and for Alt+Up/Down, which the popup uses to toggle.
bool CalendarKeyTarget(TDateTime selected, std::uint16_t key, TShiftState shift, TDateTime& target)
{
    // With nothing selected every move would start from the null date and be refused.
    const TDateTime from = selected == NullDate ? platform::Date() : selected;
    const TShiftState modifiers = shift & kModifierKeys;
    switch (key) {
    // PageUp/PageDown move a month from the selection, stopping at the supported range ends.
    case VK_PRIOR: target = ShiftedMonthsNoWrap(from, -1); return true;
    case VK_NEXT: target = ShiftedMonthsNoWrap(from, 1); return true;
    case VK_HOME:
        // Home goes to column 0 of the selection's row by subtracting its weekday index; Ctrl
        // alone goes to the first of the month. Ctrl+Shift+Home fails the equality and acts like
        // Home.
        target = modifiers == ssCtrl ? CalendarMonthStart(from) : from - WeekDayIndexOf(from);
        return true;
    case VK_END:
        // End mirrors Home: a day with index 2 moves 4 days on to the row's last column; Ctrl
        // alone goes to the month's last day.
        target = modifiers == ssCtrl ? CalendarMonthEnd(CalendarMonthStart(from)) : from + 6 - WeekDayIndexOf(from);
        return true;
    // Left and Right move a day, Up and Down a week; KeyDown clamps the target into the min/max
    // range.
    case VK_LEFT: target = from - 1; return true;
    case VK_RIGHT: target = from + 1; return true;
    case VK_UP:
    case VK_DOWN:
        if (modifiers == ssAlt) return false;
        target = from + (key == VK_UP ? -7 : 7);
        return true;
    default: return false;
    }
}

// ---- clock face -----------------------------------------------------------------------------

TcxClock::TcxClock(QWidget* parent) : TcxControl(parent)
{
    // Opaque and no tab stop: the face is only painted and never takes focus.
    SetControlStyle(ControlStyle() | csOpaque);
    SetColor(clWindow);
    SetTabStop(false);
}

void TcxClock::SetMinuteDotColor(TColor value)
{
    if (m_minuteDotColor == value) return;
    m_minuteDotColor = value;
    Invalidate();
}

void TcxClock::SetTime(TDateTime value)
{
    // Only the fraction of a day is kept, so a full date-time may be passed: 2.75 stores 0.75.
    // Setting the same time again does not repaint.
    const TDateTime time = value - std::floor(value);
    if (m_time == time) return;
    m_time = time;
    Invalidate();
}

TColor TcxClock::ClockBackgroundColor() const
{
    // The painter's container colour replaces only the default clWindow colour, and only if the
    // painter gives one; any other colour set on the clock wins.
    const TColor painterColor = const_cast<TcxClock*>(this)->LookAndFeelPainter()->EnabledContainerColor();
    return Color() == clWindow && painterColor != clDefault ? painterColor : Color();
}

void TcxClock::Paint()
{
    LookAndFeelPainter()->PaintClockFace(Canvas(), ClientRect(), m_time, ClockBackgroundColor());
}

// ---- month list -----------------------------------------------------------------------------

namespace {
// Scroll intervals by the distance of the cursor from the list, in item heights.
constexpr std::array<unsigned, 4> kMonthListScrollIntervals = {500, 250, 100, 50};
}  // namespace

TcxMonthListBox::TcxMonthListBox(TcxCustomCalendar* calendar)
    : TcxCustomPopupWindow(calendar), m_calendar(calendar), m_scrollTimer(std::make_unique<TcxTimer>())
{
    // Captures the mouse, so a drag that leaves the list still reaches it; MouseMove uses that to
    // scroll in years mode. The timer starts off and runs only while the cursor is above or below
    // the list.
    SetControlStyle(ControlStyle() | csCaptureMouse | csOpaque);
    SetBorderStyle(pbsFlat);
    SetFocusCapturing(false);
    SetTopMost(true);
    m_scrollTimer->SetInterval(200);
    m_scrollTimer->SetEnabled(false);
    m_scrollTimer->SetOnTimer([this](TObject* sender) { ScrollTick(sender); });
}

TcxMonthListBox::~TcxMonthListBox() = default;

bool TcxMonthListBox::ListShowsYears() const
{
    // Years mode lists months with their years and scrolls; it is used when the header has no year
    // arrows, or when YearsInMonthList asks for it. Otherwise the list holds the months of the
    // displayed year.
    return !m_calendar->ArrowsForYear() || m_calendar->YearsInMonthList();
}

void TcxMonthListBox::UpdateListSize()
{
    // Items are two pixels shorter than the calendar header, but at least one pixel so divisions
    // by the height hold; 17-pixel items times 7 plus 2 border pixels gives a 121-pixel list, six
    // columns plus 2 wide.
    m_listItemHeight = std::max(1, m_calendar->HeaderHeight() - 2);
    SetBounds(Left(), Top(), 6 * m_calendar->ColumnWidth() + 2, m_listItemCount * m_listItemHeight + 2);
}

void TcxMonthListBox::OpenPopupWithFocus(TControl* control)
{
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    // The list is built around the displayed month as a locale calendar record; every item is a
    // month offset from it.
    m_listStartDate = table.ToCalendarDateTime(m_calendar->DisplayedMonthStart());
    const bool years = ListShowsYears();
    // Years mode shows seven items, three before and three after the displayed month; months mode
    // shows each month of that year.
    m_listItemCount = years ? 7 : table.MonthsInYear(m_listStartDate.Era, m_listStartDate.Year);
    Font().Assign(&m_calendar->Font());
    UpdateListSize();
    // In months mode the top item is month 1: for month 5 the offset is -4.
    m_topMonthOffset = years ? -3 : 1 - m_listStartDate.Month;
    // Months are clamped at the first supported one: never list it twice.
    const TDateTime first = table.ShiftMonths(m_listStartDate, m_topMonthOffset);
    // With the displayed month being the first supported one and a top offset of -3, offsets -2,
    // -1 and 0 all give that same month, so the offset grows to 0 and the list starts with it.
    for (int offset = m_topMonthOffset + 1; offset <= 0; ++offset)
        if (table.ShiftMonths(m_listStartDate, offset) == first) ++m_topMonthOffset;

    const TRect caption = m_calendar->MonthCaptionRect();
    const TPoint topLeft = m_calendar->ClientToScreen({caption.Left, caption.Top});
    const TPoint bottomRight = m_calendar->ClientToScreen({caption.Right, caption.Bottom});
    // Centred horizontally over the month caption and vertically on the caption's middle, in
    // screen coordinates.
    m_popupOrigin = {topLeft.X + (bottomRight.X - topLeft.X - Width()) / 2,
                     (topLeft.Y + bottomRight.Y) / 2 - Height() / 2};
    m_hotItemIndex = -1;
    // Click events are off in years mode, where a release selects through MouseUp and ClosePopup;
    // months mode picks in Click.
    SetControlStyle(years ? ControlStyle() & ~csClickEvents : ControlStyle() | csClickEvents);
    TcxCustomPopupWindow::OpenPopupWithFocus(control);
    // In years mode the list takes the mouse at once, so the press that opened it can be dragged
    // over the items and released.
    if (IsOpen() && years) SetMouseCapture(true);
}

void TcxMonthListBox::ClosePopup()
{
    // The capture is dropped even when the popup is already closed.
    if (MouseCapture()) SetMouseCapture(false);
    if (!IsOpen()) return;
    TcxCustomPopupWindow::ClosePopup();
    // In years mode closing applies the item: the month ListItemDate gives is shown, unless it is
    // NullDate.
    StopScrolling();
    if (!ListShowsYears()) return;
    const TDateTime date = ListItemDate();
    if (date != NullDate) m_calendar->SetDisplayedMonth(date);
}

void TcxMonthListBox::Click()
{
    // Years mode picks in ClosePopup instead.
    if (ListShowsYears()) return;
    // The hot index is read before the popup closes.
    const int hot = m_hotItemIndex;
    ClosePopup();
    if (hot < 0) return;
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    // Shifts back to month 1 of the list's year and then on by the hot index: item 0 is the first
    // month, item 4 the fifth.
    const TDateTime firstMonth = table.ShiftMonths(m_listStartDate, 1 - m_listStartDate.Month);
    m_calendar->SetDisplayedMonth(table.ShiftMonths(CalendarMonthStart(firstMonth), hot));
}

TDateTime TcxMonthListBox::ItemDate(int index) const
{
    // An index outside the items gives NullDate.
    if (index < 0 || index >= m_listItemCount) return NullDate;
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    const int offset = m_topMonthOffset + index;
    const TDateTime date = CalendarMonthStart(table.ShiftMonths(m_listStartDate, offset));
    // Past the last supported month the table answers with its first one: there is no month there.
    if (offset > 0 && date <= CalendarMonthStart(table.ToDateValue(m_listStartDate))) return NullDate;
    return date;
}

void TcxMonthListBox::SetHotItem(int index)
{
    if (index == m_hotItemIndex) return;
    // Only the old and new hot rows are repainted, with the row geometry Paint uses.
    auto itemRect = [this](int i) { return TRect{1, 1 + i * m_listItemHeight, Width() - 1, 1 + (i + 1) * m_listItemHeight}; };
    if (m_hotItemIndex >= 0) InvalidateRect(itemRect(m_hotItemIndex));
    m_hotItemIndex = index;
    if (index >= 0) InvalidateRect(itemRect(index));
}

void TcxMonthListBox::SetTopMonthOffset(int value)
{
    if (m_topMonthOffset == value) return;
    m_topMonthOffset = value;
    // Every item moves, so the whole list is redrawn.
    Repaint();
}

bool TcxMonthListBox::IsScrolling() const { return m_scrollTimer->Enabled(); }
unsigned TcxMonthListBox::ScrollInterval() const { return m_scrollTimer->Interval(); }
void TcxMonthListBox::StopScrolling() { m_scrollTimer->SetEnabled(false); }

// Each tick moves the list one month in the direction MouseMove set: -1 above the list, 1 below.
void TcxMonthListBox::ScrollTick(TObject*) { SetTopMonthOffset(m_topMonthOffset + m_scrollDirection); }

void TcxMonthListBox::MouseMove(TShiftState shift, int x, int y)
{
    TcxCustomPopupWindow::MouseMove(shift, x, y);
    const TRect client = ClientRect();
    if (PtInRect(client, {x, y})) {
        StopScrolling();
        // Row under the cursor, counted below the one-pixel border: with 17-pixel items y = 40
        // gives (40 - 1) / 17 = 2; the clamp puts the bottom border pixel in the last item.
        SetHotItem(std::clamp((y - 1) / std::max(1, m_listItemHeight), 0, m_listItemCount - 1));
        return;
    }
    SetHotItem(-1);
    // Beside the list and level with it: no item is hot and scrolling stops.
    if (y >= client.Top && y < client.Bottom) {
        StopScrolling();
        return;
    }
    // Signed distance from the nearer edge: negative above the top, zero or more from the bottom
    // edge downward.
    const int d = y < client.Top ? y : y + 1 - client.Bottom;
    m_scrollDirection = d < 0 ? -1 : 1;
    // Distance in whole item heights, capped at 3, picks the interval: 2.5 heights above the list
    // gives index 2, one month up every 100 ms.
    const int distance = std::min(3, std::abs(d) / std::max(1, m_listItemHeight));
    const unsigned interval = kMonthListScrollIntervals[std::size_t(distance)];
    // An unchanged interval leaves the running timer alone, so small moves do not restart its
    // count.
    if (IsScrolling() && ScrollInterval() == interval) return;
    m_scrollTimer->SetEnabled(false);
    m_scrollTimer->SetInterval(interval);
    m_scrollTimer->SetEnabled(true);
}

void TcxMonthListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxCustomPopupWindow::MouseUp(button, shift, x, y);
    // In years mode a release anywhere closes the list, which shows the item's month.
    if (ListShowsYears()) ClosePopup();
}

void TcxMonthListBox::Paint()
{
    TcxCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    canvas.DrawFrameSides(client, clBlack);
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    const bool years = ListShowsYears();
    canvas.AssignFont(m_calendar->Font());
    for (int i = 0; i < m_listItemCount; ++i) {
        const TRect item{1, 1 + i * m_listItemHeight, client.Right - 1, 1 + (i + 1) * m_listItemHeight};
        const bool hot = i == m_hotItemIndex;
        // The hot item swaps text and background colours.
        canvas.FillRectangleWithColor(item, hot ? clWindowText : m_calendar->Color());
        const TDateTime date = table.ShiftMonths(m_listStartDate, m_topMonthOffset + i);
        TcxCalendarDateTime record;
        record = table.ToCalendarDateTime(date);
        // Items whose year the table rejects, or that ItemDate turns down, are filled but get no
        // caption.
        if (!table.IsValidYear(record.Era, record.Year) || ItemDate(i) == NullDate) continue;
        canvas.Font().SetColor(hot ? m_calendar->Color() : clWindowText);
        // Years mode shows month and year, months mode the month name alone.
        DrawCaption(canvas, years ? MonthYearCaption(table, date) : MonthNameOfDate(table, date), item, kCentredLine);
    }
}

// ---- calendar -------------------------------------------------------------------------------

TcxCustomCalendar::TcxCustomCalendar(QWidget* parent) : TcxControl(parent)
{
    // Opaque, captures the mouse and takes no double clicks until SetKind selects the date-time
    // kind. The 20x20 bounds hold only until RecalculateLayout sizes the control from its font.
    SetControlStyle((ControlStyle() | csCaptureMouse | csOpaque) & ~csDoubleClicks);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 20, 20);
    AssignKeys(15);
    m_displayedMonthStart = CalendarMonthStart(platform::Date());
    // No selection until one is made: today shows as selected and keys start from it.
    m_selectedDate = NullDate;
    m_arrowRepeatTimer = std::make_unique<TcxTimer>();
    m_arrowRepeatTimer->SetInterval(200);
    m_arrowRepeatTimer->SetEnabled(false);
    m_arrowRepeatTimer->SetOnTimer([this](TObject* sender) { ArrowRepeatTick(sender); });
    // Today and Clear are the buttons shown by default.
    m_dateButtons = DateButtonBit(btnClear) | DateButtonBit(btnToday);
}

TcxCustomCalendar::~TcxCustomCalendar()
{
    // The repeat timer and mouse tracking are stopped first; the month list, which holds a pointer
    // back to the calendar, is destroyed before the other members.
    m_arrowRepeatTimer->SetEnabled(false);
    StopMouseTracking(this);
    m_monthList.reset();
}

void TcxCustomCalendar::AfterConstruction()
{
    // The clock, time edit, buttons and month list are made after base construction, each
    // following the calendar's look and feel. The month list comes last, and LookAndFeelUpdated
    // takes its presence as the sign that the children exist.
    TcxControl::AfterConstruction();
    m_clock = CreateHeld<TcxClock>(this);
    m_clock->LookAndFeel().AttachToMaster(&LookAndFeel());
    m_clock->SetVisible(false);
    m_timeEdit = CreateHeld<TcxTimeEdit>(this);
    m_timeEdit->Style().LookAndFeel().AttachToMaster(&LookAndFeel());
    m_timeEdit->SetAutoSize(false);
    m_timeEdit->SetVisible(false);
    m_timeEdit->Properties().SetCircular(true);
    // Edits flow from the time edit into the clock through TimeEdited.
    m_timeEdit->Properties().OnChange = [this](TObject*) { TimeEdited(); };
    CreateButtons();
    m_monthList = std::make_unique<TcxMonthListBox>(this);
    RecalculateLayout();
}

void TcxCustomCalendar::CreateButtons()
{
    // Each button keeps its kind in Tag, which CalendarButtonClick reads back; OK is the default
    // button. All start hidden, and PlaceCalendarControls shows those ButtonShown allows.
    for (TCalendarButton kind : kButtonOrder) {
        TcxButton* button = CreateHeld<TcxButton>(this);
        button->SetTag(kind);
        button->SetDefault(kind == btnOk);
        button->LookAndFeel().AttachToMaster(&LookAndFeel());
        button->OnClick = [this](TObject* sender) { CalendarButtonClick(sender); };
        button->SetVisible(false);
        m_buttons[kind] = button;
    }
    LoadButtonCaptions();
}

void TcxCustomCalendar::LoadButtonCaptions()
{
    // Captions come from the localised resources; calling again after a language change replaces
    // them.
    for (TCalendarButton kind : kButtonOrder)
        if (m_buttons[kind]) m_buttons[kind]->SetCaption(LoadLocalizedString(ButtonCaption(kind)));
}

void TcxCustomCalendar::CalendarButtonClick(TObject* sender)
{
    // Only button senders are handled.
    const auto* button = dynamic_cast<TcxButton*>(sender);
    if (!button) return;
    // A date-only calendar's buttons are no tab stops: the click hands the keys back.
    if (m_kind == ckDate && button->Focused() && CanFocus()) SetFocus();
    ButtonClick(TCalendarButton(button->Tag()));
}

TRect TcxCustomCalendar::ButtonRect(TCalendarButton button) const
{
    const TcxButton* b = m_buttons[button];
    // Hidden or absent buttons report an empty rect.
    return b && b->Visible() ? b->BoundsRect() : TRect{};
}

void TcxCustomCalendar::AttachInternalControls()
{
    TcxControl::AttachInternalControls();
    // The children are parented to the calendar first, then the font pass recomputes the whole
    // layout with them in place.
    if (m_clock) m_clock->SetParent(this);
    for (TcxButton* button : m_buttons)
        if (button) button->SetParent(this);
    if (m_timeEdit) m_timeEdit->SetParent(this);
    HandleFontChange();
}

void TcxCustomCalendar::SetArrowsForYear(bool value)
{
    // Each setter below relayouts only on a real change, as the layout depends on all of these
    // values.
    if (m_arrowsForYear == value) return;
    m_arrowsForYear = value;
    RecalculateLayout();
}

void TcxCustomCalendar::SetDateButtons(TDateButtons value)
{
    if (m_dateButtons == value) return;
    m_dateButtons = value;
    RecalculateLayout();
}

void TcxCustomCalendar::SetFlatStyle(bool value)
{
    if (m_flatStyle == value) return;
    m_flatStyle = value;
    RecalculateLayout();
}

void TcxCustomCalendar::SetKind(TcxCalendarKind value)
{
    if (m_kind == value) return;
    m_kind = value;
    // The date-time kind takes clicks and double clicks, and DblClick accepts a date; the date
    // kind accepts on release in MouseUp instead.
    const unsigned clicks = csClickEvents | csDoubleClicks;
    SetControlStyle(value == ckDateTime ? ControlStyle() | clicks : ControlStyle() & ~clicks);
    RecalculateLayout();
}

void TcxCustomCalendar::SetWeekNumbers(bool value)
{
    if (m_weekNumbers == value) return;
    m_weekNumbers = value;
    RecalculateLayout();
}

TcxTimeEditTimeFormat TcxCustomCalendar::TimeFormat() const
{
    // Without a time edit the hour-minute-second format is reported and SetTimeFormat does
    // nothing.
    return m_timeEdit ? m_timeEdit->Properties().TimeFormat() : TcxTimeEditTimeFormat::tfHourMinSec;
}

void TcxCustomCalendar::SetTimeFormat(TcxTimeEditTimeFormat value)
{
    if (!m_timeEdit || TimeFormat() == value) return;
    m_timeEdit->Properties().SetTimeFormat(value);
    RecalculateLayout();
}

bool TcxCustomCalendar::Use24HourFormat() const
{
    // Reports 24-hour format when there is no time edit.
    return !m_timeEdit || m_timeEdit->Properties().Use24HourFormat();
}

void TcxCustomCalendar::SetUse24HourFormat(bool value)
{
    if (!m_timeEdit || Use24HourFormat() == value) return;
    m_timeEdit->Properties().SetUse24HourFormat(value);
    RecalculateLayout();
}

// Time of day from the clock as a day fraction, 0 without a clock.
TDateTime TcxCustomCalendar::Time() const { return m_clock ? m_clock->Time() : 0; }

void TcxCustomCalendar::SetTime(TDateTime value)
{
    if (!m_clock) return;
    // The clock keeps only the fraction and the edit is set from the clock, so both hold the same
    // time; the date-time caption repaints because it shows the time too.
    m_clock->SetTime(value);
    if (m_timeEdit) m_timeEdit->SetTime(m_clock->Time());
    if (m_kind == ckDateTime) InvalidateRect(m_timeCaptionRect);
}

void TcxCustomCalendar::TimeEdited()
{
    // The equality test ends the round trip if setting the edit from SetTime raises OnChange
    // again.
    if (!m_clock || m_clock->Time() == m_timeEdit->Time()) return;
    m_clock->SetTime(m_timeEdit->Time());
    if (m_kind == ckDateTime) InvalidateRect(m_timeCaptionRect);
}

bool TcxCustomCalendar::ButtonShown(TCalendarButton button) const
{
    // Today and Clear follow the bits of m_dateButtons in either kind; Now also needs the
    // date-time kind; OK shows in the date-time kind whatever the bits.
    switch (button) {
    case btnClear: return HasDateButton(m_dateButtons, btnClear);
    case btnNow: return m_kind == ckDateTime && HasDateButton(m_dateButtons, btnNow);
    case btnToday: return HasDateButton(m_dateButtons, btnToday);
    case btnOk: return m_kind == ckDateTime;
    }
    return false;
}

bool TcxCustomCalendar::HasButtonArea() const
{
    // The date-time kind has a button row in any case, since OK is shown there.
    return m_kind == ckDateTime || ButtonShown(btnToday) || ButtonShown(btnClear);
}

// Room for week numbers: text width plus 5, covering the 3-pixel gap and the two divider lines
// PaintWeekNumbers draws.
int TcxCustomCalendar::WeekNumberWidth() const { return m_weekNumbers ? m_weekNumberTextWidth + 5 : 0; }

bool TcxCustomCalendar::IsOffice11() const { return Painter()->PainterStyle() == lfsOffice11; }

TPoint TcxCustomCalendar::FrameOffsets() const
{
    // Frame margin of three quarters of the font size on both axes: size 8 gives 6 pixels.
    const int offset = MulDiv(Font().Size(), 3, 4);
    return {offset, offset};
}

bool TcxCustomCalendar::IsArrowRepeating() const { return m_arrowRepeatTimer->Enabled(); }

void TcxCustomCalendar::CalculateMetrics()
{
    // Every size derives from the font: week numbers use two thirds of its size and are measured
    // on "99", the grid on the width and height of "0". With a "0" 7 pixels wide a column is 21
    // pixels and a side margin 14.
    TcxScreenCanvas canvas;
    TFont small;
    small.Assign(&Font());
    small.SetSize(MulDiv(Font().Size(), 2, 3));
    canvas.AssignFont(small);
    m_weekNumberTextWidth = canvas.WidthOfText(QStringLiteral("99"));
    canvas.AssignFont(Font());
    const int zeroWidth = canvas.WidthOfText(QStringLiteral("0"));
    const int zeroHeight = canvas.HeightOfText(QStringLiteral("0"));
    m_columnWidth = 3 * zeroWidth;
    m_sideMargin = 2 * zeroWidth;
    m_dayRowHeight = zeroHeight + 2;
    // The Office 2003 look makes a date calendar's header one pixel lower.
    m_headerHeight = zeroHeight + 5 - (m_kind == ckDate && IsOffice11() ? 1 : 0);
    m_dayNamesHeight = m_dayRowHeight + 1;

    int widest = 0;
    for (TCalendarButton button : kButtonOrder)
        if (ButtonShown(button) && m_buttons[button])
            widest = std::max(widest, canvas.WidthOfText(m_buttons[button]->Caption()));
    // Buttons share one width: the widest shown caption plus a column.
    m_calendarButtonWidth = widest + m_columnWidth;
    const int size = Font().Size();
    const int lineHeight = canvas.HeightOfText(QStringLiteral("Wg"));
    m_buttonTopGap = size / 2;
    // Button height is 20/13 of a line plus one: a 13-pixel line gives 21.
    m_calendarButtonHeight = MulDiv(lineHeight, 20, 13) + 1;
    if (m_kind == ckDateTime) {
        const int b = MulDiv(size, 5, 4);
        // b + 1 + b % 2 is odd for every b, so the gap (area - button height - 1) / 2 used in
        // layout is exactly half of b, or of b + 1: size 8 gives b = 10, an 11-pixel margin and a
        // gap of 5.
        m_buttonAreaHeight = b + 1 + (b % 2) + m_calendarButtonHeight;
    } else {
        // The date kind's row is three quarters of the font size, a button face and the top gap.
        m_buttonAreaHeight = MulDiv(size, 3, 4) + MulDiv(lineHeight, 20, 13) + m_buttonTopGap;
    }
}

void TcxCustomCalendar::RecalculateLayout()
{
    // The steps run in this order: metrics feed the size; SetBounds sets the Width and Height that
    // controls and rects are placed in; CalculateSize also leaves the clock face size, date area
    // width and centring indent those later steps read.
    ++m_layoutCount;
    // Caption widths are measured again in CalculateCalendarRects, since the font or look may have
    // changed.
    m_captionWidths.Valid = false;
    UpdateTabSettings();
    // The time edit is measured in this pass: it takes the font first.
    if (m_timeEdit) m_timeEdit->Style().SetFont(&Font());
    CalculateMetrics();
    int width = 0, height = 0;
    CalculateSize(width, height);
    SetBounds(Left(), Top(), width, height);
    PlaceCalendarControls();
    CalculateCalendarRects();
    Invalidate();
}

void TcxCustomCalendar::UpdateTabSettings()
{
    // In the date-time kind the time edit and then the buttons in layout order are tab stops with
    // orders 0, 1, 2 and on; in the date kind none of them is.
    const bool tabbing = m_kind == ckDateTime;
    const TcxKeys tabKeys = 8;
    AssignKeys(tabbing ? Keys() & ~tabKeys : Keys() | tabKeys);
    if (m_timeEdit) {
        m_timeEdit->SetTabOrder(0);
        m_timeEdit->SetTabStop(tabbing);
    }
    int order = 1;
    for (TCalendarButton kind : kButtonOrder)
        if (TcxButton* button = m_buttons[kind]) {
            button->SetTabOrder(order++);
            button->SetTabStop(tabbing);
        }
}

int TcxCustomCalendar::TimeEditWidth()
{
    TcxScreenCanvas canvas;
    canvas.AssignFont(Font());
    const QString longest = QStringLiteral("00:00:00 MM");
    const int zero = canvas.WidthOfText(QStringLiteral("0"));
    // Without a time edit the width is estimated from the sample text.
    if (!m_timeEdit) return canvas.WidthOfText(longest) + zero + 6;
    // The longest time text the edit shows, with its frame and spin buttons.
    return m_timeEdit->Properties().EditSizeFor(canvas, &m_timeEdit->EditStyle(), false, {}, Variant(longest)).cx + zero;
}

int TcxCustomCalendar::TimeColumnWidth(int height)
{
    // g is the gap left above and below a button in the button area, used as spacing around the
    // clock as well.
    const int g = (m_buttonAreaHeight - m_calendarButtonHeight - 1) / 2;
    const int timeEditHeight = m_dayRowHeight + 4;
    // The face follows the height computed in this pass, so one pass settles the layout.
    m_clockFaceSize = height - m_headerHeight - FrameOffsets().Y - m_buttonAreaHeight - timeEditHeight - 3 * g;
    // The column fits the wider of the face and the edit, with a gap on each side.
    return 2 * g + std::max(m_clockFaceSize, TimeEditWidth());
}

void TcxCustomCalendar::CalculateSize(int& width, int& height)
{
    // Six day rows are laid out for every month, plus the day names, header and, when there is
    // one, the button row.
    height = m_dayNamesHeight + 6 * m_dayRowHeight + m_headerHeight + 1 + (HasButtonArea() ? m_buttonAreaHeight : 0);
    // The date-time kind adds the frame margin, a header-high row for the date-time caption and
    // TimeAreaGap; the date kind adds one pixel.
    height += m_kind == ckDateTime ? FrameOffsets().Y + m_headerHeight + TimeAreaGap() : 1;
    if (m_kind == ckDate && IsOffice11()) height += 2;
    width = WeekNumberWidth() + 2 * m_sideMargin + 7 * m_columnWidth;
    m_dateAreaWidth = width;
    // Date-time kind: frame margins on both sides, the date area, a column of space and the time
    // column.
    if (m_kind == ckDateTime) width = 2 * FrameOffsets().X + width + m_columnWidth + TimeColumnWidth(height);
    int shown = 0;
    for (TCalendarButton button : kButtonOrder) shown += ButtonShown(button) ? 1 : 0;
    // The button row needs a column before each shown button and one after the last.
    const int buttonRowWidth = m_columnWidth + (m_calendarButtonWidth + m_columnWidth) * shown;
    if (width < buttonRowWidth) {
        // A wider button row widens the control and moves the grid right: width 200 and a
        // 260-pixel row give an indent of 30, or 15 in the date-time kind.
        m_centeringIndent = (buttonRowWidth - width) / 2;
        if (m_kind == ckDateTime) m_centeringIndent /= 2;
        width = buttonRowWidth;
    } else {
        m_centeringIndent = 0;
    }
}

void TcxCustomCalendar::CalculateCalendarRects()
{
    // Header items are inset one pixel, except in a flat date calendar.
    const int o = m_kind == ckDateTime || !m_flatStyle ? 1 : 0;
    // An Office 2003 date calendar's header is framed by 2 pixels at left, top and right.
    const TRect frame = m_kind == ckDate && IsOffice11() ? TRect{2, 2, 2, 0} : TRect{};
    int headerWidth = Width();
    if (m_kind == ckDateTime) {
        // The date-time caption spans the full width on top, inside a 2-pixel frame in the Office
        // 2003 look; the date header then covers only the date area.
        m_timeCaptionRect = {0, 0, Width(), m_headerHeight};
        if (IsOffice11()) m_timeCaptionRect = {2, 2, Width() - 2, m_headerHeight};
        headerWidth = m_dateAreaWidth;
    } else {
        m_timeCaptionRect = {};
    }
    const int top = frame.Top + o;
    const int bottom = frame.Top + m_headerHeight - 1;
    const int arrowWidth = m_columnWidth - 2;
    // Arrow 0 sits at the left and the last arrow at the right end of the date area; each is a
    // column less two pixels wide.
    m_arrowRects[0] = {frame.Left + o, top, frame.Left + o + arrowWidth, bottom};
    const TRect last{m_dateAreaWidth - m_columnWidth - o - frame.Right + 2, top, m_dateAreaWidth - o - frame.Right, bottom};
    if (!m_arrowsForYear) {
        // Without year arrows two month arrows frame one month-and-year caption; arrows 2 and 3
        // and the year caption stay empty.
        m_arrowRects[1] = last;
        m_arrowRects[2] = m_arrowRects[3] = {};
        m_monthCaptionRect = {m_arrowRects[0].Right, frame.Top, m_arrowRects[1].Left, frame.Top + m_headerHeight};
        m_yearCaptionRect = {};
    } else {
        const TcxCustomCalendarTable& table = LocaleCalendarTable();
        TcxCalendarDateTime record;
        record = table.ToCalendarDateTime(m_displayedMonthStart);
        CaptionWidths& widths = m_captionWidths;
        // Widths are cached per era and year and measured again only when those change or the
        // cache is marked invalid.
        if (!widths.Valid || widths.Era != record.Era || widths.Year != record.Year) {
            TcxScreenCanvas canvas;
            canvas.AssignFont(Font());
            const int count = table.MonthsInYear(record.Era, record.Year);
            widths = {record.Era, record.Year, 0, 0, true};
            // Widest month name and widest year text over as many steps as the year has months,
            // starting after the displayed month.
            for (int i = 1; i <= count; ++i) {
                const QString month = MonthNameOfDate(table, table.ShiftMonths(m_displayedMonthStart, i));
                const QString year = YearNumberText(table, table.ShiftYears(m_displayedMonthStart, i));
                widths.Month = std::max(widths.Month, canvas.WidthOfText(month));
                widths.YearText = std::max(widths.YearText, canvas.WidthOfText(year));
            }
        }
        const int monthWidth = widths.Month, yearWidth = widths.YearText;
        // Space left after both captions and four arrows, never below zero.
        const int free = std::max(0, m_dateAreaWidth - 2 * o - frame.Left - frame.Right - monthWidth - yearWidth -
                                         4 * m_columnWidth + 8);
        // Free space is split in proportion to the caption widths: month 60, year 30 and 30 free
        // put the next-month arrow 60 + 20 past the first arrow.
        const int nextMonthLeft = m_arrowRects[0].Right + monthWidth + free * monthWidth / std::max(1, monthWidth + yearWidth);
        m_arrowRects[1] = {nextMonthLeft, top, nextMonthLeft + arrowWidth, bottom};
        // The previous-year arrow follows at once; the year caption lies between it and the
        // next-year arrow at the right.
        m_arrowRects[2] = {nextMonthLeft + arrowWidth, top, nextMonthLeft + 2 * arrowWidth, bottom};
        m_arrowRects[3] = last;
        m_monthCaptionRect = {m_arrowRects[0].Right, frame.Top, m_arrowRects[1].Left, frame.Top + m_headerHeight};
        m_yearCaptionRect = {m_arrowRects[2].Right, frame.Top, m_arrowRects[3].Left, frame.Top + m_headerHeight};
    }
    // The header spans the whole control in the date kind and the date area in the date-time kind.
    m_headerRect = {0, m_monthCaptionRect.Top, headerWidth, m_monthCaptionRect.Bottom};
    const int daysTop = m_monthCaptionRect.Bottom + 1;
    // The day area holds the day-name row and six day rows under the header.
    m_daysRect = {0, daysTop, m_dateAreaWidth, daysTop + m_dayNamesHeight + 6 * m_dayRowHeight + 1};

    // All rects were computed from the date area's origin; this moves them right by the centring
    // indent and, in the date-time kind, below the date-time caption and inside the frame margin.
    const TPoint shift = m_kind == ckDateTime
                             ? TPoint{FrameOffsets().X + m_centeringIndent, FrameOffsets().Y + m_timeCaptionRect.Bottom}
                             : TPoint{m_centeringIndent, 0};
    for (TRect* r : {&m_arrowRects[0], &m_arrowRects[1], &m_arrowRects[2], &m_arrowRects[3], &m_monthCaptionRect,
                     &m_yearCaptionRect, &m_headerRect, &m_daysRect})
        if (!r->IsEmpty()) *r = OffsetRect(*r, shift.X, shift.Y);
}

void TcxCustomCalendar::PlaceButton(TCalendarButton button, int left, int top)
{
    // One pixel wider than the measured button width.
    if (m_buttons[button]) m_buttons[button]->SetBounds(left, top, m_calendarButtonWidth + 1, m_calendarButtonHeight);
}

void TcxCustomCalendar::PlaceCalendarControls()
{
    // Visibility follows ButtonShown before any placing.
    for (TCalendarButton button : kButtonOrder)
        if (m_buttons[button]) m_buttons[button]->SetVisible(ButtonShown(button));
    const int w = Width(), h = Height();
    if (m_kind == ckDate) {
        const bool today = ButtonShown(btnToday), clear = ButtonShown(btnClear);
        const int top = h + m_buttonTopGap - m_buttonAreaHeight;
        // One button in the middle; two split the free width in three.
        const int bw = m_calendarButtonWidth;
        // With w 200 and 60-pixel buttons, Today goes at (200 - 120) / 3 = 26 and Clear at 200 -
        // 60 - 26 = 114, leaving gaps of 26, 28 and 26; a lone button is centred.
        if (today) PlaceButton(btnToday, (w - bw - (clear ? bw : 0)) / (clear ? 3 : 2), top);
        if (clear) PlaceButton(btnClear, w - bw - (w - (today ? bw : 0) - bw) / (today ? 3 : 2), top);
        // The date kind has no clock or time edit.
        if (m_clock) m_clock->SetVisible(false);
        m_timeEditRect = {};
        if (m_timeEdit) m_timeEdit->SetVisible(false);
        return;
    }
    const int b = MulDiv(Font().Size(), 5, 4);
    // Buttons are centred vertically in the button row at the bottom.
    const int top = h + (m_buttonAreaHeight - m_calendarButtonHeight - 1) / 2 - m_buttonAreaHeight + 1;
    std::vector<TCalendarButton> shown;
    for (TCalendarButton button : kButtonOrder)
        if (ButtonShown(button)) shown.push_back(button);
    const int step = b + m_calendarButtonWidth + 1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        int left;
        // The last shown button is right-aligned with a margin of b; with two, the first sits one
        // step left of it; with three or four, the others run from the left at b + i * step.
        if (i + 1 == shown.size())
            left = w - b - m_calendarButtonWidth - 1;
        else if (shown.size() == 2)
            left = w - b - m_calendarButtonWidth - 1 - step;
        else
            left = b + int(i) * step;
        PlaceButton(shown[i], left, top);
    }
    const int g = (m_buttonAreaHeight - m_calendarButtonHeight - 1) / 2;
    const int editHeight = m_dayRowHeight + 4;
    const int editWidth = TimeEditWidth();
    // Centred under the clock; an edit wider than the face stays inside the calendar.
    const int editLeft = std::min(w - (FrameOffsets().X + m_clockFaceSize + 2 * g) / 2 - editWidth / 2 - m_centeringIndent,
                                  w - FrameOffsets().X - g - editWidth);
    const int editTop = h - m_buttonAreaHeight - editHeight - g;
    m_timeEditRect = {editLeft, editTop, editLeft + editWidth, editTop + editHeight};
    if (m_clock) {
        m_clock->SetBounds(w - FrameOffsets().X - g - m_clockFaceSize - m_centeringIndent,
                           FrameOffsets().Y + m_headerHeight + g, m_clockFaceSize, m_clockFaceSize);
        // A face with no room stays hidden.
        m_clock->SetVisible(m_clockFaceSize > 0);
    }
    if (m_timeEdit) {
        m_timeEdit->SetBoundsRect(m_timeEditRect);
        m_timeEdit->SetVisible(true);
    }
}

TRect TcxCustomCalendar::DayCellRect(int column, int row) const
{
    // Cells start after the week-number column and the side margin.
    const int left = m_daysRect.Left + WeekNumberWidth() + m_sideMargin + column * m_columnWidth;
    const int top = m_daysRect.Top + m_dayNamesHeight + row * m_dayRowHeight;
    return {left, top, left + m_columnWidth, top + m_dayRowHeight};
}

TDateTime TcxCustomCalendar::DateAtPoint(TPoint p) const
{
    const TRect grid{DayCellRect(0, 0).Left, DayCellRect(0, 0).Top, DayCellRect(6, 5).Right, DayCellRect(6, 5).Bottom};
    if (!PtInRect(grid, p) || m_columnWidth <= 0 || m_dayRowHeight <= 0) return NullDate;
    // A point maps to whole columns and rows: 45 pixels right of the grid with 21-pixel columns is
    // column 2. Points outside the six rows give NullDate.
    return CalendarCellDate(m_displayedMonthStart, (p.X - grid.Left) / m_columnWidth, (p.Y - grid.Top) / m_dayRowHeight);
}

void TcxCustomCalendar::SetDisplayedMonth(TDateTime date)
{
    // Dates outside the supported range are ignored, and an unchanged month does nothing.
    if (!DateWithinSupportedRange(date)) return;
    const TDateTime start = CalendarMonthStart(date);
    if (start == m_displayedMonthStart) return;
    m_displayedMonthStart = start;
    if (m_arrowsForYear) CalculateCalendarRects();  // the caption widths follow the months shown
    Repaint();
}

void TcxCustomCalendar::SetDateRange(TDateTime minDate, TDateTime maxDate)
{
    if (minDate == m_minDate && maxDate == m_maxDate) return;
    // Bounds keep only the date; NullDate leaves a side open. A selection outside the new range
    // moves to the nearer bound.
    m_minDate = minDate == NullDate ? NullDate : DatePartOf(minDate);
    m_maxDate = maxDate == NullDate ? NullDate : DatePartOf(maxDate);
    if (m_selectedDate != NullDate && !IsDateInRange(m_selectedDate)) m_selectedDate = DateClampedToRange(m_selectedDate);
    Repaint();
}

bool TcxCustomCalendar::IsDateInRange(TDateTime date) const
{
    const TDateTime day = DatePartOf(date);
    // Only the day counts: with a maximum of day 10, 10.9 is in range and 11.0 is not.
    return (m_minDate == NullDate || day >= m_minDate) && (m_maxDate == NullDate || day <= m_maxDate);
}

TDateTime TcxCustomCalendar::DateClampedToRange(TDateTime date) const
{
    // A bound comes back without a time; a date inside the range keeps its time.
    if (m_minDate != NullDate && DatePartOf(date) < m_minDate) return m_minDate;
    if (m_maxDate != NullDate && DatePartOf(date) > m_maxDate) return m_maxDate;
    return date;
}

void TcxCustomCalendar::ChangeSelectedDate(bool followMonth, TDateTime date)
{
    // Unchanged dates and dates outside the supported or min/max range are ignored; NullDate
    // passes the range tests and clears the selection.
    if (date == m_selectedDate || (date != NullDate && (!DateWithinSupportedRange(date) || !IsDateInRange(date)))) return;
    m_selectedDate = date;
    // With followMonth the date's month comes into view and the whole control repaints; the
    // date-time kind repaints fully because its caption shows the date; otherwise only the day
    // rows change.
    if (followMonth && date != NullDate) SetDisplayedMonth(DatePartOf(date));
    if (followMonth || m_kind == ckDateTime)
        Repaint();
    else
        InvalidateDayRows();
}

void TcxCustomCalendar::InvalidateDayRows()
{
    // Day rows only, below the day-name row.
    InvalidateRect({m_daysRect.Left, m_daysRect.Top + m_dayNamesHeight, m_daysRect.Right, m_daysRect.Bottom});
}

void TcxCustomCalendar::ArrowAction(int arrow)
{
    // Indexes follow m_arrowRects: 0 and 1 step a month back and on, 2 and 3 a year.
    switch (arrow) {
    case 0: SetDisplayedMonth(ShiftedMonthsNoWrap(m_displayedMonthStart, -1)); break;
    case 1: SetDisplayedMonth(ShiftedMonthsNoWrap(m_displayedMonthStart, 1)); break;
    case 2: SetDisplayedMonth(ShiftedYearsNoWrap(m_displayedMonthStart, -1)); break;
    case 3: SetDisplayedMonth(ShiftedYearsNoWrap(m_displayedMonthStart, 1)); break;
    default: break;
    }
}

void TcxCustomCalendar::ArrowRepeatTick(TObject*)
{
    // Each tick repeats the action of whichever arrow is under the cursor at that moment; off the
    // arrows the timer keeps running but does nothing.
    const TPoint p = ScreenToClient(TMouse::CursorPos());
    for (int i = 0; i < ArrowCount(); ++i)
        if (PtInRect(m_arrowRects[std::size_t(i)], p)) ArrowAction(i);
}

void TcxCustomCalendar::ButtonClick(TCalendarButton button)
{
    // Clear gives NullDate, Now the current date-time, Today today's date with the clock's time,
    // OK the selected date with the clock's time or NullDate without a selection.
    TDateTime result = NullDate;
    switch (button) {
    case btnClear: break;
    case btnNow: result = platform::Now(); break;
    case btnToday: result = SignedTimeAdded(platform::Date(), Time()); break;
    case btnOk: result = m_selectedDate == NullDate ? NullDate : SignedTimeAdded(m_selectedDate, Time()); break;
    }
    // An out-of-range result leaves selection and time as they are and the popup open.
    if (result != NullDate && !IsDateInRange(result)) return;  // today may lie outside the range
    // The clock takes the result's time, 0 when cleared, before the date is selected and the
    // choice reported.
    SetTime(result == NullDate ? 0 : TimePartOf(result));
    SelectDate(result);
    FireDateChosen();
    HidePopup(this, ccrAccept);
}

void TcxCustomCalendar::FireDateChosen()
{
    if (DateChosenHandler) DateChosenHandler(this);
}

void TcxCustomCalendar::HidePopup(TObject*, int)
{
    // Only the repeat timer and month list are dealt with here; TcxPopupCalendar also reports the
    // close.
    m_arrowRepeatTimer->SetEnabled(false);
    m_monthList->StopScrolling();
    if (m_monthList->IsOpen()) m_monthList->ClosePopup();
}

void TcxCustomCalendar::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxControl::KeyDown(key, shift);
    // With a time the calendar takes turns with its time edit and buttons: Tab moves on. It
    // wants every other key, which would keep Tab here too.
    if (key == VK_TAB && m_kind == ckDateTime && !(shift & (ssCtrl | ssAlt))) {
        focusNextPrevChild(!(shift & ssShift));
        // Clearing the key keeps TcxPopupCalendar::KeyDown from passing this Tab to its handler.
        key = 0;
        return;
    }
    TDateTime target = 0;
    // Targets are clamped into the min/max range before selection; keys without a target leave the
    // selection alone.
    if (CalendarKeyTarget(m_selectedDate, key, shift, target)) SelectDate(DateClampedToRange(target));
}

TRect TcxCustomCalendar::CaptionHitRect(const TRect& caption) const
{
    // The caption's text area, without the pixels shared with the arrows.
    return caption.IsEmpty() ? caption : InflateRect(caption, -1, -1);
}

void TcxCustomCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxControl::MouseDown(button, shift, x, y);
    // The hot caption is updated on every mouse event.
    UpdateHotRegion();
    if (button != TMouseButton::mbLeft) return;
    const TPoint p{x, y};
    // A press on a day selects it without moving the month; on an arrow it steps once and starts
    // the repeat timer; on the month caption it opens the list.
    const TDateTime date = DateAtPoint(p);
    if (date != NullDate) {
        ChangeSelectedDate(false, date);
        return;
    }
    for (int i = 0; i < ArrowCount(); ++i)
        if (PtInRect(m_arrowRects[std::size_t(i)], p)) {
            ArrowAction(i);
            m_arrowRepeatTimer->SetEnabled(true);
            return;
        }
    if (PtInRect(CaptionHitRect(m_monthCaptionRect), p)) {
        // The calendar lets go of the mouse before the list opens, so that in years mode the list
        // can take it.
        if (MouseCapture()) SetMouseCapture(false);
        m_monthList->OpenPopupWithFocus(this);
    }
}

void TcxCustomCalendar::MouseMove(TShiftState shift, int x, int y)
{
    TcxControl::MouseMove(shift, x, y);
    UpdateHotRegion();
    // Tracking restarts on the first move after it stopped, so MouseLeave reaches the calendar.
    if (!m_tracking) {
        StartMouseTracking(this, ClientRect(), this);
        m_tracking = true;
    }
    // While an arrow repeats, dragging selects nothing.
    if (IsArrowRepeating()) return;
    if (shift & ssLeft) {
        const TDateTime date = DateAtPoint({x, y});
        // Dragging with the left button moves the selection across days.
        if (date != NullDate) ChangeSelectedDate(false, date);
    }
}

void TcxCustomCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TcxControl::MouseUp(button, shift, x, y);
    UpdateHotRegion();
    // A release after an arrow press only stops the repeat.
    if (IsArrowRepeating()) {
        m_arrowRepeatTimer->SetEnabled(false);
        return;
    }
    const TPoint p{x, y};
    if (button != TMouseButton::mbLeft) return;
    if (m_kind == ckDate) {
        // Date kind: a release outside or on a caption does nothing, on an out-of-range day
        // nothing, on a day in range reports the choice and closes, elsewhere inside closes
        // without reporting. The day was already selected on press.
        if (!PtInRect(ClientRect(), p) || PtInRect(m_monthCaptionRect, p) || PtInRect(m_yearCaptionRect, p)) return;
        const TDateTime clicked = DateAtPoint(p);
        if (clicked != NullDate && !IsDateInRange(clicked)) return;  // a disabled day
        if (clicked != NullDate) FireDateChosen();
        HidePopup(this, ccrAccept);
    } else if (m_selectedDate != NullDate) {
        // Date-time kind: the release brings the selected date's month into view, e.g. after a
        // press on a day of the next month.
        SetDisplayedMonth(DatePartOf(m_selectedDate));
    }
}

void TcxCustomCalendar::DblClick()
{
    TcxControl::DblClick();
    // Only the date-time kind receives double clicks, see SetKind.
    if (m_kind != ckDateTime) return;
    const TDateTime date = DateAtPoint(ScreenToClient(TMouse::CursorPos()));
    if (date == NullDate || !IsDateInRange(date)) return;
    SelectDate(date);
    FireDateChosen();
    HidePopup(this, ccrAccept);
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TcxControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // While the month list is open the wheel is left to others.
    if (m_monthList->IsOpen()) return false;
    const TPoint p = ScreenToClient(mousePos);
    const bool onYear = PtInRect(m_yearCaptionRect, p);
    if (!onYear && !PtInRect(m_monthCaptionRect, p)) return false;
    // On the month caption a positive delta gives 0, the previous month, and a negative one 1; on
    // the year caption 2 and 3.
    ArrowAction(2 * int(onYear) + int(wheelDelta < 0));
    return true;
}

void TcxCustomCalendar::UpdateHotRegion()
{
    // Region 0 is none, 1 the month caption, 2 the year caption; nothing is hot while the list is
    // open, a control has the mouse captured or the cursor is outside.
    int region = 0;
    const TPoint p = ScreenToClient(TMouse::CursorPos());
    if (!m_monthList->IsOpen() && !TControl::CaptureControl() && PtInRect(ClientRect(), p)) {
        if (PtInRect(m_monthCaptionRect, p))
            region = 1;
        else if (PtInRect(m_yearCaptionRect, p))
            region = 2;
    }
    if (region == m_hotRegion) return;
    m_hotRegion = region;
    // Both captions repaint on any change.
    InvalidateRect(m_monthCaptionRect);
    InvalidateRect(m_yearCaptionRect);
}

void TcxCustomCalendar::MouseLeave()
{
    // The flag is cleared so the next MouseMove starts tracking again.
    m_tracking = false;
    UpdateHotRegion();
    StopMouseTracking(this);
}

void TcxCustomCalendar::MouseEntered(TControl* control)
{
    TcxControl::MouseEntered(control);
    UpdateHotRegion();
    StartMouseTracking(this, ClientRect(), this);
    m_tracking = true;
}

void TcxCustomCalendar::MouseExited(TControl* control)
{
    TcxControl::MouseExited(control);
    UpdateHotRegion();
    StopMouseTracking(this);
    m_tracking = false;
}

void TcxCustomCalendar::ResourceStringsChanged()
{
    // Button widths come from the captions, so the layout is redone.
    LoadButtonCaptions();
    RecalculateLayout();
}

void TcxCustomCalendar::HandleFontChange()
{
    TcxControl::HandleFontChange();
    RecalculateLayout();
}

void TcxCustomCalendar::LookAndFeelUpdated(TcxLookAndFeel* sender, TcxLookAndFeelValues changed)
{
    TcxControl::LookAndFeelUpdated(sender, changed);
    // The Office 2003 look frames a date calendar's header: the layout follows the look.
    if (m_monthList) RecalculateLayout();
}

// ---- painting -------------------------------------------------------------------------------

TColor TcxCustomCalendar::CalendarBackgroundColor() const
{
    // Same rule as the clock: the painter's colour only replaces the default clWindow.
    const TColor painterColor = Painter()->EnabledContainerColor();
    return Color() == clWindow && painterColor != clDefault ? painterColor : Color();
}

void TcxCustomCalendar::Paint()
{
    TcxCanvas& canvas = Canvas();
    const TColor background = CalendarBackgroundColor();
    // The whole area is filled once; later steps paint only what differs from it.
    canvas.FillRectangleWithColor(ClientRect(), background);
    canvas.AssignFont(Font());
    // Order: time area, header, day names, week numbers, then days.
    if (m_kind == ckDateTime) PaintTimeArea(canvas, background);
    PaintHeader(canvas, background);
    PaintDayNames(canvas, background);
    if (m_weekNumbers) PaintWeekNumbers(canvas, background);
    PaintDays(canvas, background);
}

void TcxCustomCalendar::PaintTimeArea(TcxCanvas& canvas, TColor background)
{
    TcxCustomLookAndFeelPainterClass p = Painter();
    TRect caption = m_timeCaptionRect;
    p->PaintCalendarHeader(canvas, caption);
    // The caption shows the selected day with the clock's time, and stays blank without a
    // selection.
    const TDateTime shown = m_selectedDate == NullDate ? NullDate : SignedTimeAdded(DatePartOf(m_selectedDate), Time());
    canvas.Font().SetColor(p->CalendarHeaderTextColor(false));
    if (shown != NullDate) DrawCaption(canvas, LocaleDateTimeText(shown), m_timeCaptionRect, kCentredLine);
    // The time of the clock in a sunken box where it is edited.
    if (!m_timeEditRect.IsEmpty()) {
        canvas.FillRectangleWithColor(m_timeEditRect, background);
        canvas.DrawFrameSides(m_timeEditRect, p->ContainerBorderColor(false) == clDefault ? clBtnShadow
                                                                                         : p->ContainerBorderColor(false));
        canvas.Font().SetColor(p->CalendarTextColor());
        // As the time edit shows it unfocused, so that a host painting the calendar alone sees
        // the same time format and clock as the live control.
        const QString text = m_timeEdit ? m_timeEdit->Properties().TimeValueText(Time(), false)
                                        : FormatDateTime(FormatSettings().LongTimeFormat, Time(), FormatSettings());
        DrawCaption(canvas, text, m_timeEditRect, kCentredLine);
    }
    // Divider half a column right of the day area, down to the bottom of the edit box or of the
    // grid.
    const int x = m_daysRect.Right + m_columnWidth / 2 + m_centeringIndent;
    DrawLine(canvas, x, m_daysRect.Top, x, m_timeEditRect.IsEmpty() ? m_daysRect.Bottom : m_timeEditRect.Bottom,
             p->CalendarLineColor());
    // A line across the top of the button row, with a raised edge below it unless flat.
    const int stripTop = Height() - m_buttonAreaHeight;
    const TColor border = p->ContainerBorderColor(false) == clDefault ? clBtnText : p->ContainerBorderColor(false);
    DrawLine(canvas, 0, stripTop, Width(), stripTop, border);
    if (!m_flatStyle) canvas.DrawEdgeFrame({0, stripTop + 1, Width(), Height()}, false, true);
}

void TcxCustomCalendar::PaintHeader(TcxCanvas& canvas, TColor background)
{
    TcxCustomLookAndFeelPainterClass p = Painter();
    // The native look paints the header through the painter; other looks fill it with the header
    // colour.
    const bool themed = p->PainterStyle() == lfsNative;
    const TColor headerColor = p->CalendarHeaderColor();
    if (themed)
        p->PaintHeader(canvas, m_headerRect, m_headerRect, 0, cxBordersAllSides, cxbsNormal, taCenter, vaCenter, false,
                       false, QString(), &Font(), clDefault, headerColor);
    else
        canvas.FillRectangleWithColor(m_headerRect, headerColor);
    for (int i = 0; i < ArrowCount(); ++i) {
        TRect r = m_arrowRects[std::size_t(i)];
        // Even arrows point left and odd ones right, matching ArrowAction, which steps back on
        // even indexes.
        const auto direction = i % 2 == 0 ? adLeft : adRight;
        const auto points = TcxCustomLookAndFeelPainter::ArrowTrianglePoints(InflateRect(r, -2, -3), direction, true);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(p->CalendarHeaderTextColor(false));
        canvas.Pen().SetColor(p->CalendarHeaderTextColor(false));
        canvas.DrawPolygon({points[0], points[1], points[2]});
    }
    // The caption under the cursor takes the hot text colour.
    canvas.Font().SetColor(p->CalendarHeaderTextColor(m_hotRegion == 1));
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    if (m_arrowsForYear) {
        DrawCaption(canvas, MonthNameOfDate(table, m_displayedMonthStart), m_monthCaptionRect, kCentredLine);
        canvas.Font().SetColor(p->CalendarHeaderTextColor(m_hotRegion == 2));
        DrawCaption(canvas, YearNumberText(table, m_displayedMonthStart), m_yearCaptionRect, kCentredLine);
    } else {
        DrawCaption(canvas, MonthYearCaption(table, m_displayedMonthStart), m_monthCaptionRect, kCentredLine);
    }
    // Themed headers come with their own border.
    if (themed) return;
    const TRect h = m_headerRect;
    // Unflat headers get a raised edge; a flat date-time one a frame; a flat Office 2003 date one
    // a 2-pixel frame in the background colour reaching 2 pixels above; other flat ones only a
    // bottom line.
    if (!m_flatStyle)
        canvas.DrawEdgeFrame(h, false, true);
    else if (m_kind == ckDateTime)
        canvas.DrawFrameSides(h, IsOffice11() ? Color() : clBtnShadow);
    else if (IsOffice11())
        canvas.DrawFrameSides({h.Left, h.Top - 2, h.Right, h.Bottom + 1}, background, false, cxBordersAll, 2);
    else
        DrawLine(canvas, h.Left, h.Bottom - 1, h.Right, h.Bottom - 1, clBtnText);
}

void TcxCustomCalendar::PaintDayNames(TcxCanvas& canvas, TColor background)
{
    TcxCustomLookAndFeelPainterClass p = Painter();
    const int left = m_daysRect.Left + WeekNumberWidth() + m_sideMargin;
    const int right = m_daysRect.Right - m_sideMargin;
    const int bottom = m_daysRect.Top + m_dayNamesHeight - 2;
    // Painter line colours that are clNone or clDefault become the background, so the line does
    // not show.
    auto lineColor = [background](TColor c) { return c == clNone || c == clDefault ? background : c; };
    DrawLine(canvas, left, bottom, right, bottom, lineColor(p->CalendarLineColor()));
    DrawLine(canvas, left, bottom + 1, right, bottom + 1, lineColor(p->CalendarLightLineColor()));
    // A date calendar with buttons gets a separator above the button row.
    if (m_kind == ckDate && HasButtonArea()) {
        const int y = Height() - m_buttonAreaHeight - 1;
        DrawLine(canvas, m_daysRect.Left + m_sideMargin, y, m_daysRect.Right - m_sideMargin, y, clBtnShadow);
    }
    canvas.Font().SetColor(p->CalendarTextColor());
    // Weekday captions count Monday as 1; the first day of the week is 0 for Sunday.
    const int first = (StartOfWeekDay() + 6) % 7;
    for (int c = 0; c < 7; ++c) {
        const TRect cell{left + c * m_columnWidth, m_daysRect.Top, left + (c + 1) * m_columnWidth - 3, bottom};
        DrawCaption(canvas, WeekDayCaption((first + c) % 7 + 1, dnsShortest), cell, kRightLine);
    }
}

void TcxCustomCalendar::PaintWeekNumbers(TcxCanvas& canvas, TColor background)
{
    TcxCustomLookAndFeelPainterClass p = Painter();
    // The divider lies 3 pixels past the week-number text.
    const int x = m_daysRect.Left + m_sideMargin + m_weekNumberTextWidth + 3;
    const int top = m_daysRect.Top + m_dayNamesHeight;
    const int bottom = m_daysRect.Bottom - 1;
    auto lineColor = [background](TColor c) { return c == clNone || c == clDefault ? background : c; };
    DrawLine(canvas, x, top, x, bottom, lineColor(p->CalendarLineColor()));
    DrawLine(canvas, x + 1, top, x + 1, bottom, lineColor(p->CalendarLightLineColor()));
    TFont small;
    small.Assign(&Font());
    small.SetSize(MulDiv(Font().Size(), 2, 3));
    canvas.AssignFont(small);
    canvas.Font().SetColor(p->CalendarTextColor());
    const TcxCustomCalendarTable& table = LocaleCalendarTable();
    for (int r = 0; r < 6; ++r) {
        // Each row's week number is that of its column 0 date; rows starting outside the supported
        // range get none.
        const TDateTime first = CalendarCellDate(m_displayedMonthStart, 0, r);
        if (!DateWithinSupportedRange(first)) continue;
        const TRect cell{m_daysRect.Left + m_sideMargin, top + r * m_dayRowHeight,
                         m_daysRect.Left + m_sideMargin + m_weekNumberTextWidth, top + (r + 1) * m_dayRowHeight};
        const int week = table.WeekNumberOf(TcxFormatController::FirstDayOfWeek(),
                                    FormatControllerInstance().FirstWeekOfYear(), first);
        DrawCaption(canvas, QString::number(week), cell, kRightLine);
    }
    // The normal font is restored for the day numbers.
    canvas.AssignFont(Font());
}

void TcxCustomCalendar::PaintDays(TcxCanvas& canvas, TColor)
{
    TcxCustomLookAndFeelPainterClass p = Painter();
    const TDateTime today = platform::Date();
    // Without a selection today is drawn as selected.
    const TDateTime selected = m_selectedDate == NullDate ? today : DatePartOf(m_selectedDate);
    const TDateTime lastDisplayed = LastDisplayedDate();
    const TDateTime firstCell = CalendarFirstCellDate(m_displayedMonthStart);
    const std::array<int, 42> dayNumbers = CalendarCellDayNumbers(m_displayedMonthStart);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            TRect cell = DayCellRect(c, r);
            const TDateTime date = firstCell + 7 * r + c;
            const bool isSelected = date == selected;
            // Today is framed, and fill and text are kept inside the frame.
            if (date == today) {
                canvas.DrawFrameSides(cell, p->CalendarTodayFrameColor());
                cell = InflateRect(cell, -1, -1);
            }
            // The client area is filled with the background already.
            if (isSelected) canvas.FillRectangleWithColor(cell, p->CalendarSelectionColor());
            TColor text = p->CalendarTextColor();
            // Colour priority: selection, then out-of-range grey, then days of other months, then
            // today.
            if (isSelected)
                text = p->CalendarSelectionTextColor();
            else if (!IsDateInRange(date))
                text = clGrayText;
            else if (date < m_displayedMonthStart || date > lastDisplayed)
                text = p->CalendarOtherMonthTextColor();
            else if (date == today)
                text = p->CalendarTodayTextColor();
            canvas.Font().SetColor(text);
            // Cells with day 0 lie outside the supported range and stay empty.
            if (const int day = dayNumbers[std::size_t(7 * r + c)])
                DrawCaption(canvas, QString::number(day), {cell.Left, cell.Top, cell.Right - 3, cell.Bottom}, kRightLine);
        }
}

// ---- popup calendar -------------------------------------------------------------------------

void TcxPopupCalendar::HidePopup(TObject* sender, int closeReason)
{
    TcxCustomCalendar::HidePopup(sender, closeReason);
    // The owner then gets the reason through HidePopupHandler, when set.
    if (HidePopupHandler) HidePopupHandler(sender, closeReason);
}

void TcxPopupCalendar::MouseMove(TShiftState shift, int x, int y)
{
    TcxCustomCalendar::MouseMove(shift, x, y);
    // Dragged out of the popup: the tentative selection is dropped.
    if (IsArrowRepeating() || !(shift & ssLeft) || PtInRect(ClientRect(), {x, y}) || !EditorDate) return;
    ChangeSelectedDate(false, EditorDate());
}

void TcxPopupCalendar::KeyDown(std::uint16_t& key, TShiftState shift)
{
    // The base runs first, so navigation keys have already moved the selection and a date-time Tab
    // arrives here cleared.
    TcxCustomCalendar::KeyDown(key, shift);
    const TShiftState modifiers = shift & kModifierKeys;
    switch (key) {
    case VK_TAB:
        // Tab in the date kind is passed to TabKeyHandler.
        if (Kind() == ckDate && TabKeyHandler) TabKeyHandler(key, shift);
        return;
    case VK_RETURN:
        // Return accepts the current selection unless the month list is open.
        if (MonthList().IsOpen()) return;
        FireDateChosen();
        HidePopup(this, ccrAccept);
        return;
    case VK_ESCAPE:
        // Escape closes a months-mode list on its own; otherwise it cancels the popup, and
        // HidePopup closes a years-mode list as well.
        if (MonthList().IsOpen() && !MonthList().ListShowsYears())
            MonthList().ClosePopup();
        else
            HidePopup(this, ccrCancel);
        return;
    case VK_UP:
    case VK_DOWN:
        // Alt+Up or Alt+Down, which CalendarKeyTarget refused, toggle the popup.
        if (modifiers == ssAlt) HidePopup(this, ccrToggle);
        return;
    // F4 (VK_F1 + 3) toggles the popup unless Alt is held.
    case VK_F1 + 3:
        if (!(modifiers & ssAlt)) HidePopup(this, ccrToggle);
        return;
    default: return;
    }
}

}  // namespace cx
