// The names the editors use for services of the data layer. Each is the data layer's own
// operation under a second name, not a second implementation.
#pragma once

#include "controls/data/cxCalendarTables.h"
#include "controls/data/cxCustomData.h"
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxDataUtils.h"
#include "controls/data/cxFilter.h"
#include "controls/data/cxFormats.h"

namespace cx {

// Whether the value type holds text (the string types and their descendants).
inline bool IsStringType(TcxValueTypeClass valueType) { return valueType && valueType->IsTextType(); }

// Null passes; any other value is converted to the type's variant kind in place; false on a
// conversion error.
inline bool NormalizeValue(TcxValueTypeClass valueType, platform::Variant& value)
{
    return valueType->CoerceVariant(value);
}

// The standard in-memory data controller is the data layer's one controller class.
using TcxDataController = TcxCustomDataController;

// The binding a container makes for its data is the data layer's binding base.
using TcxDataBinding = TcxCustomDataBinding;

// ---- calendar tables

// A date taken apart in a calendar: era, year, month, day and the time of day.
using CalendarDateRecord = TcxCalendarDateTime;

inline void DateToRecord(const TcxCustomCalendarTable& table, CalendarDateRecord& record, TDateTime date)
{
    record = table.ToCalendarDateTime(date);
}
inline TDateTime RecordToDate(const TcxCustomCalendarTable& table, const CalendarDateRecord& record)
{
    return table.ToDateValue(record);
}
// The day is cut to the length of the target month; an invalid date gives the first supported one.
inline TDateTime AddMonths(const TcxCustomCalendarTable& table, int count, TDateTime date)
{
    return table.ShiftMonths(date, count);
}
inline TDateTime AddMonthsToRecord(const TcxCustomCalendarTable& table, const CalendarDateRecord& record, int count)
{
    return table.ShiftMonths(record, count);
}
inline TDateTime AddYears(const TcxCustomCalendarTable& table, int count, TDateTime date)
{
    return table.ShiftYears(date, count);
}
inline int DaysInMonth(const TcxCustomCalendarTable& table, int era, int year, int month)
{
    return table.MonthLength(era, year, month);
}
// In the era the year falls in.
inline int DaysInMonthOfYear(const TcxCustomCalendarTable& table, int year, int month)
{
    return table.MonthLength(year, month);
}
inline bool IsValidDate(const TcxCustomCalendarTable& table, TDateTime date) { return table.IsValidValue(date); }
inline int WeekNumber(const TcxCustomCalendarTable& table, int firstDayOfWeek, int firstWeekOfYear, TDateTime date)
{
    return table.WeekNumberOf(firstDayOfWeek, firstWeekOfYear, date);
}

// ---- the format controller's settings

inline const QString& StandardDateEditMask(const TcxFormatController& formats) { return formats.DateStandardMask(); }
inline const QString& StandardDateTimeEditMask(const TcxFormatController& formats)
{
    return formats.DateTimeStandardMask();
}
inline bool StandardDateTimeMaskAssigned(const TcxFormatController& formats)
{
    return formats.DateTimeStandardMaskAssigned();
}
inline const QString& RegExprDateEditMask(const TcxFormatController& formats) { return formats.DateRegExprMask(); }
inline const QString& RegExprDateTimeEditMask(const TcxFormatController& formats)
{
    return formats.DateTimeRegExprMask();
}
inline bool UsesPlatformDateFormats(const TcxFormatController& formats) { return formats.UsePlatformFormats(); }
inline int FirstWeekOfYearRule(const TcxFormatController& formats) { return formats.FirstWeekOfYear(); }

// ---- filter operators

// The operator's text in a filter expression.
inline QString OperatorFilterText(TcxFilterOperator& op) { return op.Symbol(); }

}  // namespace cx
