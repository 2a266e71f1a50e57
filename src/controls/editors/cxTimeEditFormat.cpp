/*
 * Builds the display format and input mask for each time format, and turns a time of day into text
 * and back. The display format and the mask take their numeric part from tables indexed by the
 * enum's value, and the 12-hour form adds a designator part. FormatTimeOfDay drops the date part
 * and formats the rest with the display format. ReadTimeOfDay parses the template's text with the
 * locale's separator and designators. TimeEditDisplayText chooses between these for a stored
 * Variant.
 */
#include "controls/editors/cxTimeEditFormat.h"

#include "platform/SysUtils.h"

#include <cmath>

namespace cx {

using platform::Variant;

namespace {

// Removes trailing whitespace only, so leading blanks stay: " ab  " becomes " ab".
QString RightTrimmed(QString text)
{
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// Relies on the enum's order tfHourMinSec, tfHourMin, tfHour (0, 1, 2), which gives 3, 2 and 1
// parts.
int PartCount(TcxTimeEditTimeFormat format) { return 3 - int(format); }

}  // namespace

QString TimeEditDisplayFormat(TcxTimeEditTimeFormat format, bool use24Hour)
{
    // Indexed by the enum's value, so the entries must follow the enum's order.
    static const char* const numeric[] = {"hh:nn:ss", "hh:nn", "hh"};
    const QString text = QString::fromLatin1(numeric[int(format)]);
    // For example, tfHourMin in the 12-hour form gives "hh:nn ampm".
    return use24Hour ? text : text + QStringLiteral(" ampm");
}

QString TimeEditMask(TcxTimeEditTimeFormat format, bool use24Hour)
{
    static const char* const numeric[] = {"00:00:00", "00:00", "00"};
    QString mask = QString::fromLatin1(numeric[int(format)]);
    if (!use24Hour) {
        // One optional character per letter of the longer designator, so neither is cut. The PM
        // word's spaces stay literal when it is as long; a longer AM word's only where PM has no letter.
        const platform::TFormatSettings& settings = platform::FormatSettings();
        // When both designators have the same length, the PM word counts as the longer one.
        const bool amLonger = settings.TimeAMString.size() > settings.TimePMString.size();
        const QString& longer = amLonger ? settings.TimeAMString : settings.TimePMString;
        const QString& shorter = amLonger ? settings.TimePMString : settings.TimeAMString;
        QString designator;
        for (qsizetype i = 0; i < longer.size(); ++i) {
            // With AM "a m" and PM "pm", AM is longer (3 > 2); its space at index 1 faces PM's
            // 'm', so it becomes a letter slot and the designator is "ccc".
            const bool space = longer[i].isSpace() && (!amLonger || i >= shorter.size() || shorter[i].isSpace());
            designator += space ? QChar(' ') : QChar('c');
        }
        // Spaces at the end would only add blank slots; a designator made only of spaces trims to
        // empty, and then no designator part is added.
        designator = RightTrimmed(designator);
        if (!designator.isEmpty()) mask += QLatin1Char(' ') + designator;
    }
    return mask + QStringLiteral(";1;0");
}

QString FormatTimeOfDay(platform::TDateTime value, TcxTimeEditTimeFormat format, bool use24Hour)
{
    // The absolute value gives a positive fraction for negative date-times: -1.25 truncates to -1,
    // leaving -0.25, which becomes 0.25.
    const double time = std::fabs(value - std::trunc(value));
    // Trailing blanks that the format leaves, for example after an empty designator, are trimmed
    // off.
    return RightTrimmed(platform::FormatDateTime(TimeEditDisplayFormat(format, use24Hour), time,
                                                 platform::FormatSettings()));
}

bool ReadTimeOfDay(const QString& text, TcxTimeEditTimeFormat format, bool use24Hour, double& time)
{
    const platform::TFormatSettings& settings = platform::FormatSettings();
    QString numeric = text.trimmed();
    bool pm = false;
    if (!use24Hour) {
        // The designator follows the numbers after a space.
        const int space = int(numeric.indexOf(QLatin1Char(' ')));
        const QString designator = space < 0 ? QString() : numeric.mid(space + 1).trimmed();
        if (space >= 0) numeric = numeric.left(space);
        // The designator is read trimmed, as it is shown: blanks around the locale's words do not count.
        if (!designator.isEmpty() && designator.compare(settings.TimeAMString.trimmed(), Qt::CaseInsensitive) != 0) {
            if (designator.compare(settings.TimePMString.trimmed(), Qt::CaseInsensitive) != 0) return false;
            pm = true;
        }
    }
    // The number of parts must match the format: "10:30" fails for tfHourMinSec, and so does
    // "10:30:00" for tfHourMin.
    const QStringList parts = numeric.split(QChar(settings.TimeSeparator));
    if (parts.size() != PartCount(format)) return false;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < int(parts.size()); ++i) {
        const QString part = parts[i].trimmed();
        // Each part must have one or two digits, so "007" and "" are both rejected.
        bool ok = !part.isEmpty() && part.size() <= 2;
        for (QChar c : part) ok = ok && c.isDigit();
        if (!ok) return false;
        values[i] = part.toInt();
    }
    int hours = values[0];
    // The 12-hour range check allows 0 to 12. The modulo then maps "12 AM" to 0 and "12 PM" to 12,
    // and "0 PM" is also read as 12.
    if (use24Hour ? hours > 23 : hours > 12) return false;
    if (!use24Hour) hours = hours % 12 + (pm ? 12 : 0);
    if (values[1] > 59 || values[2] > 59) return false;
    // For example, 13:30:00 is 48600 seconds, and 48600 / 86400 gives 0.5625.
    time = (hours * 3600 + values[1] * 60 + values[2]) / 86400.0;
    return true;
}

TcxTimeEditText TimeEditDisplayText(const Variant& value, TcxTimeEditTimeFormat format, bool use24Hour, bool focused)
{
    // Null and Empty show midnight when focused and nothing when unfocused; both count as
    // readable.
    if (value.IsNull() || value.IsEmpty()) return {focused ? FormatTimeOfDay(0, format, use24Hour) : QString(), true};
    if (platform::VarIsStr(value)) {
        const QString text = value.ToString();
        platform::TDateTime dateTime = 0;
        double time = 0;
        // A full date-time parse is tried before the template parse. Text that neither parse
        // accepts is returned unchanged and flagged as unreadable.
        if (platform::TryStrToDateTime(text.toStdString(), dateTime)) return {FormatTimeOfDay(dateTime, format, use24Hour), true};
        if (ReadTimeOfDay(text, format, use24Hour, time)) return {FormatTimeOfDay(time, format, use24Hour), true};
        return {text, false};
    }
    // A value that is not a string is read as a number of days, and only its fraction is shown.
    return {FormatTimeOfDay(value.ToDouble(), format, use24Hour), true};
}

}  // namespace cx
