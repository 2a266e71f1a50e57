// The calendar in each look-and-feel: today (no selection), a selected day, the month caption hot,
// week numbers, date and time with the clock face, and the month list dropped down; the date edit
// closed and with its calendar dropped down, also under locales with two-digit years.
#include "controls/core/cxLookAndFeels.h"
#include "controls/editors/cxCalendar.h"
#include "controls/data/cxFormats.h"
#include "controls/editors/cxDateEdit.h"
#include "platform/DateUtils.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include "Gallery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QScopeGuard>

#include <functional>
#include <memory>

using namespace cx;
using namespace platform;
using namespace gallery;

namespace {

// The look-and-feel settings under which the calendar paints with `painter`.
bool UseCalendarPainter(TcxCustomCalendar& calendar, TcxCustomLookAndFeelPainterClass painter)
{
    return ChooseLookAndFeel(calendar.LookAndFeel(), painter, [&calendar] { return calendar.LookAndFeelPainter(); });
}

// The item is sized to the image so it is drawn at one-to-one scale, and the source rectangle
// covers the whole image.
void AddImage(Sheet& s, const QString& label, const QImage& image)
{
    s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
        AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
    });
}

// A shown form holding a calendar at (4, top) that paints with the painter; nullptr when no
// look-and-feel brings that painter.
std::unique_ptr<TcxCalendar> ShownCalendar(TForm& form, TcxCustomLookAndFeelPainterClass p, int top)
{
    // The form colour and a 400 by 300 size are set first, giving the calendar room whatever size
    // it takes under the chosen painter.
    form.SetColor(clBtnFace);
    form.SetBounds(0, 0, 400, 300);
    auto calendar = Create<TcxCalendar>(&form);
    // Returning here drops the unique_ptr, so the calendar is destroyed before the form is ever
    // shown.
    if (!UseCalendarPainter(*calendar, p)) return nullptr;
    calendar->SetLeft(4);
    calendar->SetTop(top);
    // The form is shown before returning, so each caller's setup works on a visible calendar.
    form.Show();
    return calendar;
}

void DrawCalendars(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // A fixed day, so that the sheets do not change from run to run.
    const ScopedNowSource clock([] { return EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 0, 0); });
    // British names and Monday-first weeks, whatever the machine's locale.
    const ScopedFormatSettings british(TFormatSettings::Dot());
    using Setup = std::function<void(TcxCustomCalendar&)>;
    // Each state pairs a label with a setup that runs on a fresh, already shown calendar; the
    // first setup does nothing, so the calendar shows only the fixed today.
    const std::pair<const char*, Setup> states[] = {
        {"today, nothing selected", [](TcxCustomCalendar&) {}},
        {"selected", [](TcxCustomCalendar& c) { c.SelectDate(EncodeDate(2024, 2, 22)); }},
        {"month caption hot",
         [](TcxCustomCalendar& c) {
             // The caption's centre is the integer midpoint of its rectangle; for example, (40,
             // 2)-(120, 20) gives (80, 11).
             const TRect r = c.MonthCaptionRect();
             const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
             // The real cursor is moved onto the caption as well as being sent a MouseMove, so a
             // later hit test of the cursor position agrees with the hover state.
             TMouse::SetCursorPos(c.ClientToScreen({at.x(), at.y()}));
             QMouseEvent e(QEvent::MouseMove, at, c.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&c, &e);
         }},
        {"week numbers",
         [](TcxCustomCalendar& c) {
             // 5 February 2024 is a Monday, so under the Monday-first weeks set above the
             // selection begins a week row next to its number.
             c.SetWeekNumbers(true);
             c.SelectDate(EncodeDate(2024, 2, 5));
         }},
        {"no year arrows", [](TcxCustomCalendar& c) { c.SetArrowsForYear(false); }},
        {"date and time",
         [](TcxCustomCalendar& c) {
             // The time matches the fixed clock, so the clock face shows 9:30.
             c.SetKind(ckDateTime);
             c.SelectDate(EncodeDate(2024, 2, 14));
             c.SetTime(EncodeTime(9, 30, 0, 0));
         }},
    };
    s.Row("Calendar: today, selected, hot month caption, week numbers, month arrows only, date and time");
    // Each state gets its own form and calendar, so settings such as week numbers or ckDateTime do
    // not carry into the next image.
    for (const auto& [label, setup] : states) {
        TForm form;
        auto calendar = ShownCalendar(form, p, 4);
        // This return ends the whole function, so the month-list row below is also skipped for a
        // painter no look-and-feel brings.
        if (!calendar) return;
        // The cursor is parked off-screen before the setup runs, so no state except the hot
        // caption shows a hover; that setup then moves the cursor back onto the calendar.
        TMouse::SetCursorPos({-1000, -1000});
        setup(*calendar);
        // Queued events, such as the sent mouse move and pending layout, are handled before the
        // forced repaint, so the grab shows their result.
        QCoreApplication::processEvents();
        calendar->Repaint();
        // The calendar sits at (4, 4), so adding 8 to its size leaves a 4-pixel margin of form
        // colour on every side.
        const QImage image = form.grab(QRect(0, 0, calendar->Width() + 8, calendar->Height() + 8)).toImage();
        AddImage(s, label, image);
        form.Hide();
    }

    s.Row("Month list dropped down from the month caption");
    TForm form;
    auto calendar = ShownCalendar(form, p, 60);
    if (!calendar) return;
    // 14 February sits at the centre of the list that drops from the caption, which gives the
    // seven months around February in the label.
    calendar->SelectDate(EncodeDate(2024, 2, 14));
    TcxMonthListBox& list = calendar->MonthList();
    list.OpenPopupWithFocus(calendar.get());
    // The point lies two pixels into the fifth row if the rows start below a one-pixel edge; with
    // 16-pixel rows, y is 1 + 64 + 2 = 67.
    const QPoint hot(10, 1 + 4 * list.ListItemHeight() + 2);
    // Left is passed as the held-buttons state, so the move reads as a drag across the list, which
    // is how the list picks its hot item.
    QMouseEvent move(QEvent::MouseMove, hot, list.mapToGlobal(hot), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
    list.Repaint();
    // The list is grabbed on its own, because it is opened as a popup with its own window and not
    // as part of the form's image.
    const QImage image = list.grab().toImage();
    AddImage(s, "seven months around February, one hot", image);
    // Scrolling is stopped and mouse capture released before the popup closes, so no timer or
    // captured mouse outlives the calendar.
    list.StopScrolling();
    if (list.MouseCapture()) list.SetMouseCapture(false);
    // The qualified call runs the TcxCustomPopupWindow version of ClosePopup and not any override
    // in the month list.
    list.TcxCustomPopupWindow::ClosePopup();
    form.Hide();
}

void DrawDateEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Date edit: closed, dropped down, masked date and time typed; en_US and de_DE (two-digit years)");
    // The same fixed moment as the calendars, so a dropped-down calendar marks 14 February as
    // today.
    const ScopedNowSource clock([] { return EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 0, 0); });
    // The format controller follows the formats in force again once the British ones are gone.
    const auto refreshAtEnd = qScopeGuard([] { FormatControllerInstance().Refresh(); });
    const ScopedFormatSettings british(TFormatSettings::Dot());
    // Without this refresh the format controller would keep the formats it read before the British
    // ones took effect.
    FormatControllerInstance().Refresh();
    struct State {
        const char* label;
        bool open;
        bool masked;
        const char* locale;  // nullptr: British
        TDateTime date;
        TDateTime maxDate;  // 0: no range
    };
    const TDateTime feb20 = EncodeDate(2024, 2, 20);
    // Five states: three under British formats and two under a locale whose short date has a
    // two-digit year.
    for (const State& state :
         {State{"20 February", false, false, nullptr, feb20, 0},
          State{"20 February dropped down", true, false, nullptr, feb20, 0},
          State{"masked date and time, focused", false, true, nullptr, feb20 + EncodeTime(7, 45, 0, 0), 0},
          State{"en_US M/d/yy: 5 March 1945", false, false, "en_US", EncodeDate(1945, 3, 5), 0},
          State{"de_DE dd.MM.yy: at most 22 February, dropped down", true, false, "de_DE", feb20, EncodeDate(2024, 2, 22)}}) {
        // The locale settings are layered over the British ones only for this state; a null locale
        // leaves the British formats in force.
        std::unique_ptr<ScopedFormatSettings> locale;
        if (state.locale) {
            locale = std::make_unique<ScopedFormatSettings>(TFormatSettings::FromLocale(QLocale(QString::fromLatin1(state.locale))));
            FormatControllerInstance().Refresh();
        }
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 170, 30);
        auto edit = Create<TcxDateEdit>(&form);
        TcxDateEdit& chosen = *edit;
        // Returning here ends every remaining state; the locale's unique_ptr is dropped without a
        // refresh, and the guard's Refresh at function exit then applies.
        if (!ChooseLookAndFeel(chosen.Style().LookAndFeel(), p, [&chosen] { return chosen.LookAndFeelPainter(); }))
            return;
        edit->SetBounds(4, 4, 150, 21);
        if (state.masked) {
            // A masked date-and-time edit shows the time too, so the text includes the hour that
            // is selected below.
            edit->Properties().SetKind(ckDateTime);
            edit->Properties().SetInputKind(ikMask);
        }
        // Only the de_DE state caps the range, at 22 February, so its dropped-down calendar shows
        // the later days as out of range.
        if (state.maxDate != 0) edit->Properties().SetMaxDate(state.maxDate);
        edit->SetDate(state.date);
        TMouse::SetCursorPos({-1000, -1000});
        form.Show();
        // Pending popup and window events are settled after showing and again after dropping down,
        // so the capture sees the final state.
        SettlePopupEvents();
        if (state.open) {
            edit->ChangeDroppedDown(true);
            SettlePopupEvents();
        }
        if (state.masked) {
            // The window is activated and the inner control focused, so the masked edit is painted
            // as focused.
            form.activateWindow();
            edit->FocusInnerControl();
            SettlePopupEvents();
            // For a text like "20/02/2024 07:45", the space is at index 10 and the selection
            // starts at 11, on the '0' of "07"; with no space, indexOf gives -1 and the selection
            // starts at 0.
            edit->SelectRange(int(edit->Text().indexOf(QLatin1Char(' '))) + 1, 1);  // the hour's first digit
        }
        AddDropDownItem(s, state.label, form, *edit);
        // The popup is closed and its events settled before the edit is destroyed, so no open
        // popup outlives its editor.
        edit->ChangeDroppedDown(false);
        SettlePopupEvents();
        edit.reset();
        form.Hide();
        if (locale) {
            // The locale is dropped and the controller refreshed, so the next state starts from
            // the British formats again.
            locale.reset();
            FormatControllerInstance().Refresh();
        }
    }
}

// Both sections share the "calendar" key, with one entry for the calendar and one for the date
// edit.
const GalleryRegistration kCalendars("calendar", 80, "calendar", &DrawCalendars);
const GalleryRegistration kDateEdits("calendar", 81, "date edit", &DrawDateEdits);
const GalleryUnitRegistration kDateEditUnit(&cxDateEditUnit);

}  // namespace
