// The time editor's texts, apart from any control: the display format and edit mask of each
// time format (hours, minutes and seconds; hours and minutes; hours), in 24-hour or 12-hour form
// with the locale's designators, formatting a time of day and reading one back. Every separator
// and designator is the platform's format settings'.
//
// A stored value that is no time (a text that reads as none) is shown as it is and reported as
// unreadable; it is never replaced by the current time.
#pragma once

#include "platform/DateUtils.h"
#include "platform/Variants.h"

#include <QString>

namespace cx {

enum class TcxTimeEditTimeFormat { tfHourMinSec, tfHourMin, tfHour };

// "hh:nn:ss", "hh:nn", "hh", with " ampm" in the 12-hour form.
QString TimeEditDisplayFormat(TcxTimeEditTimeFormat format, bool use24Hour);
// The standard mask of the template: "00:00:00;1;0" and shorter; in the 12-hour form a space and
// one optional character per letter of the locale's longer designator (none when both are empty).
QString TimeEditMask(TcxTimeEditTimeFormat format, bool use24Hour);
// The time of day of a date-time (its fraction, the date's sign ignored) in the display format,
// trailing blanks removed.
QString FormatTimeOfDay(platform::TDateTime value, TcxTimeEditTimeFormat format, bool use24Hour);
// The time of day a text of the template stands for, as a fraction of a day; false when the
// text is none (a part out of range, an unknown designator, anything else).
bool ReadTimeOfDay(const QString& text, TcxTimeEditTimeFormat format, bool use24Hour, double& time);

struct TcxTimeEditText {
    QString Text;
    bool Readable = true;  // false: a stored text that is no time, shown as it is
};
// What a time editor shows for a stored value: Null shows midnight focused and nothing
// unfocused; a date-time or a number its time of day; a text its time when it reads as one,
// else itself (unreadable).
TcxTimeEditText TimeEditDisplayText(const platform::Variant& value, TcxTimeEditTimeFormat format, bool use24Hour,
                                    bool focused);

}  // namespace cx
