// TDateTime: days since 30 December 1899 as a double, the fraction being the time of day.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QDateTime;

namespace platform {

struct TFormatSettings;

using TDateTime = double;

struct TDateParts {
    int Year = 0, Month = 0, Day = 0;
};
struct TTimeParts {
    int Hour = 0, Min = 0, Sec = 0, MSec = 0;
};

bool IsLeapYear(int year);
// The latest year not above `twoDigitYearMax` that ends in the two digits of `year`.
int CenturyYear(int year, int twoDigitYearMax);
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
// Raise EConvertError for an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateParts DecodeDate(TDateTime dt);
TTimeParts DecodeTime(TDateTime dt);
int DayOfWeek(TDateTime dt);  // 1 = Sunday ... 7 = Saturday
// The whole days (truncated) and the time of day (the absolute fraction), and their sum again: a value
// before 30 December 1899 carries its time of day as a negative fraction.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// The clock. Tests replace it with a fixed or stepping source; nullptr restores the system clock.
TDateTime Now();
TDateTime Date();
// A Qt date-time in local time.
TDateTime DateTimeFromQt(const QDateTime& value);
void SetNowSource(std::function<TDateTime()> source);
// Whether a source replaces the system clock.
bool HasNowSource();

class ScopedNowSource {
public:
    explicit ScopedNowSource(std::function<TDateTime()> source) { SetNowSource(std::move(source)); }
    ~ScopedNowSource() { SetNowSource(nullptr); }
    ScopedNowSource(const ScopedNowSource&) = delete;
    ScopedNowSource& operator=(const ScopedNowSource&) = delete;
};

// Tokens: c, d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour), yy yyyy,
// h hh (twelve-hour with an AM/PM item), n nn, s ss, z zzz, t tt, am/pm a/p ampm; "/" and ":"
// become the settings' separators; quoted text is copied; anything else as written.
QString FormatDateTime(const QString& format, TDateTime dt, const TFormatSettings& settings);

// One piece of a date-time format: quoted text, an AM/PM item ("am/pm", "a/p" or "ampm" in any
// case), or a run of one character (ASCII letters compared without case).
struct TDateTimeFormatToken {
    enum TKind { Quoted, AmPm, Run };
    TKind Kind = Run;
    QChar Letter;   // a run's character, in lower case for ASCII letters
    int Count = 0;  // a run's length
    QString Text;   // the quoted text, the AM/PM item or the run, as written
};
void ScanDateTimeFormat(const QString& format, const std::function<void(const TDateTimeFormatToken&)>& visit);
std::string FormatDateTime(const std::string& format, TDateTime dt);  // with FormatSettings()

// ShortDateFormat, then LongTimeFormat unless the time is exactly midnight.
std::string DateTimeToStr(TDateTime dt);
// Reads a date in the order of ShortDateFormat (day, month, year; a missing year is this year's,
// a two-digit one the latest up to TwoDigitYearMax) with the date separator, optionally followed by a time
// h:n[:s[.z]]; or a time alone (date 0).
bool TryStrToDateTime(const std::string& text, TDateTime& value);
TDateTime StrToDateTime(const std::string& text);  // raises EConvertError

// Milliseconds since an arbitrary start, monotonic.
int64_t GetTickCount64();

}  // namespace platform
