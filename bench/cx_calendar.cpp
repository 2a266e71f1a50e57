// The calendar beside Qt's QCalendarWidget: 1,000 months shown one after another, each step
// followed by the repaint of the whole control (the calendar repaints at once when its month
// changes; the widget is told to). The last line gives Qt's time over ours (above 1:
// the calendar is faster).
#include "controls/editors/cxCalendar.h"
#include "platform/Forms.h"

#include "BenchEditUnits.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QCalendarWidget>

#include <memory>

using namespace cx;
using namespace platform;

namespace {

constexpr int kMonths = 1000;

void CalendarMonthRepaint(benchmark::State& state)
{
    const auto units = StartEditUnits();
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 400, 300);
    auto* calendar = CreateHeld<TcxCalendar>(form.get());
    calendar->SetWeekNumbers(true);
    form->Show();
    WaitExposed(*form);
    const TDateTime start = EncodeDate(2000, 1, 15);
    for (auto _ : state) {
        TDateTime month = start;
        for (int i = 0; i < kMonths; ++i) {
            month = LocaleCalendarTable().ShiftMonths(month, 1);
            calendar->SetDisplayedMonth(month);  // repaints at once
        }
    }
    if (calendar->DisplayedMonthStart() != CalendarMonthStart(LocaleCalendarTable().ShiftMonths(start, kMonths)))
        state.SkipWithError("the calendar did not follow the months");
    state.SetItemsProcessed(state.iterations() * kMonths);
}
BENCHMARK(CalendarMonthRepaint)->Name("Calendar/MonthRepaint")->Unit(benchmark::kMillisecond);

void QtCalendarMonthRepaint(benchmark::State& state)
{
    QCalendarWidget calendar;
    calendar.setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar.show();
    WaitExposed(calendar);
    const QDate start(2000, 1, 15);
    for (auto _ : state) {
        for (int i = 1; i <= kMonths; ++i) {
            const QDate month = start.addMonths(i);
            calendar.setCurrentPage(month.year(), month.month());
            calendar.repaint();
        }
    }
    const QDate last = start.addMonths(kMonths);
    if (calendar.yearShown() != last.year() || calendar.monthShown() != last.month())
        state.SkipWithError("the widget did not follow the months");
    state.SetItemsProcessed(state.iterations() * kMonths);
}
BENCHMARK(QtCalendarMonthRepaint)->Name("QCalendarWidget/MonthRepaint")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "calendar vs QCalendarWidget: month repaint " +
               r.Ratio({"Calendar/MonthRepaint"}, {"QCalendarWidget/MonthRepaint"});
    });
}
