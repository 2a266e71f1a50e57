#include "controls/editors/cxTimeEditFormat.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

using F = TcxTimeEditTimeFormat;

// The test locales: dot (":" and AM/PM) and comma (here "." between the parts and a.m./p.m.).
TFormatSettings TimeDot()
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.TimeSeparator = ':';
    fs.TimeAMString = "AM";
    fs.TimePMString = "PM";
    return fs;
}

TFormatSettings TimeComma()
{
    TFormatSettings fs = TFormatSettings::Comma();
    fs.TimeSeparator = '.';
    fs.TimeAMString = "a.m.";
    fs.TimePMString = "p.m.";
    return fs;
}

double Seconds(int h, int m, int s) { return (h * 3600 + m * 60 + s) / 86400.0; }

TEST(TimeEditFormatTest, TimesShowPerFormatAndLocale)
{
    struct Case {
        bool comma;
        F format;
        bool use24;
        double value;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {false, F::tfHourMinSec, true, Seconds(13, 5, 9), "13:05:09"},
        {false, F::tfHourMin, true, Seconds(13, 5, 9), "13:05"},
        {false, F::tfHour, true, Seconds(13, 5, 9), "13"},
        {false, F::tfHourMinSec, false, Seconds(13, 5, 9), "01:05:09 PM"},
        {false, F::tfHour, false, Seconds(13, 5, 9), "01 PM"},
        {false, F::tfHourMinSec, false, 0, "12:00:00 AM"},
        {false, F::tfHourMinSec, true, 45000.0 + Seconds(23, 59, 30), "23:59:30"},  // the date is not shown
        {false, F::tfHourMinSec, true, -2.25, "06:00:00"},                         // a negative date's time
        {true, F::tfHourMinSec, true, Seconds(7, 30, 0), "07.30.00"},
        {true, F::tfHourMin, false, Seconds(19, 0, 0), "07.00 p.m."},
    };
    for (const Case& c : cases) {
        ScopedFormatSettings locale(c.comma ? TimeComma() : TimeDot());
        EXPECT_EQ(FormatTimeOfDay(c.value, c.format, c.use24), c.shown) << c.shown;
        double back = -1;
        ASSERT_TRUE(ReadTimeOfDay(c.shown, c.format, c.use24, back)) << c.shown;
        EXPECT_EQ(FormatTimeOfDay(back, c.format, c.use24), c.shown) << c.shown << " read back";
    }
    // A locale without designators shows a 12-hour time without the blank before them.
    TFormatSettings none = TimeDot();
    none.TimeAMString.clear();
    none.TimePMString.clear();
    ScopedFormatSettings locale(none);
    EXPECT_EQ(FormatTimeOfDay(Seconds(13, 5, 9), F::tfHourMinSec, false), "01:05:09");
    EXPECT_EQ(FormatTimeOfDay(Seconds(1, 0, 0), F::tfHour, false), "01");
}

TEST(TimeEditFormatTest, TextsReadAsTimesOrNot)
{
    struct Case {
        bool comma;
        const char* text;
        F format;
        bool use24;
        bool readable;
        double time;
    };
    const std::vector<Case> cases = {
        {false, "07 PM", F::tfHour, false, true, Seconds(19, 0, 0)},
        {false, "07 pm", F::tfHour, false, true, Seconds(19, 0, 0)},
        {false, "12:00 AM", F::tfHourMin, false, true, 0},
        {false, "12:00 PM", F::tfHourMin, false, true, 0.5},
        {false, "11:00:00", F::tfHourMinSec, false, true, Seconds(11, 0, 0)},  // no designator: AM
        {false, "23:59:30", F::tfHourMinSec, true, true, Seconds(23, 59, 30)},
        {false, "1:5", F::tfHourMin, true, true, Seconds(1, 5, 0)},
        {false, "001:05", F::tfHourMin, true, false, 0},  // a part has two digits at most
        {false, "24:00:00", F::tfHourMinSec, true, false, 0},
        {false, "13:00 PM", F::tfHourMin, false, false, 0},
        {false, "10:60", F::tfHourMin, true, false, 0},
        {false, "12:30:60", F::tfHourMinSec, true, false, 0},
        {false, "12:30:59", F::tfHourMinSec, true, true, Seconds(12, 30, 59)},
        {false, "10:00 XM", F::tfHourMin, false, false, 0},
        {false, "10:00", F::tfHourMinSec, true, false, 0},  // a part missing
        {false, "10::00", F::tfHourMinSec, true, false, 0},  // a part empty
        {false, "10:00: PM", F::tfHourMinSec, false, false, 0},
        {false, "ten past", F::tfHourMin, true, false, 0},
        {false, "1a:05", F::tfHourMin, true, false, 0},  // a part that is no number
        {false, "10:+5", F::tfHourMin, true, false, 0},
        {true, "07.15 p.m.", F::tfHourMin, false, true, Seconds(19, 15, 0)},
        {true, "07:15", F::tfHourMin, true, false, 0},  // not this locale's separator
    };
    for (const Case& c : cases) {
        ScopedFormatSettings locale(c.comma ? TimeComma() : TimeDot());
        double time = -1;
        EXPECT_EQ(ReadTimeOfDay(c.text, c.format, c.use24, time), c.readable) << c.text;
        if (c.readable) {
            EXPECT_NEAR(time, c.time, 1e-9) << c.text;
        }
    }
}

TEST(TimeEditFormatTest, MasksFollowTheLocalesDesignator)
{
    ScopedFormatSettings locale(TimeDot());
    EXPECT_EQ(TimeEditMask(F::tfHourMinSec, true), "00:00:00;1;0");
    EXPECT_EQ(TimeEditMask(F::tfHour, true), "00;1;0");
    EXPECT_EQ(TimeEditMask(F::tfHourMinSec, false), "00:00:00 cc;1;0");
    EXPECT_EQ(TimeEditMask(F::tfHourMin, false), "00:00 cc;1;0");
    TFormatSettings spaced = TimeDot();
    spaced.TimePMString = "p m ";
    {
        ScopedFormatSettings designator(spaced);
        EXPECT_EQ(TimeEditMask(F::tfHour, false), "00 c c;1;0");
    }
    // The longer word sets the room, so a morning word is never cut; a space of a longer morning
    // word is literal only where the afternoon word has no letter.
    struct Designators {
        const char *am, *pm, *mask;
    };
    const std::vector<Designators> designatorCases = {
        {"AM", "", "00:00:00 cc;1;0"},
        {"vorm.", "nm.", "00:00:00 ccccc;1;0"},
        {"a. m.", "pm", "00:00:00 cc cc;1;0"},
        {"a. m.", "p.m.", "00:00:00 ccccc;1;0"},
        {"a. m.  ", "p m", "00:00:00 ccccc;1;0"},
        {"", "PM", "00:00:00 cc;1;0"},
        {"", "", "00:00:00;1;0"},
    };
    for (const Designators& d : designatorCases) {
        TFormatSettings settings = TimeDot();
        settings.TimeAMString = d.am;
        settings.TimePMString = d.pm;
        ScopedFormatSettings designators(settings);
        EXPECT_EQ(TimeEditMask(F::tfHourMinSec, false), d.mask) << d.am << "/" << d.pm;
    }
}

// A stored text that is no time is shown as it is and reported, never replaced by the clock's
// current time; Null shows midnight only while focused.
TEST(TimeEditFormatTest, UnreadableStoredTimeIsNeverTheCurrentTime)
{
    ScopedFormatSettings locale(TimeDot());
    const ScopedNowSource clock([] { return 46000.0 + Seconds(10, 11, 12); });
    const TcxTimeEditText shown = TimeEditDisplayText(Variant("pump closed"), F::tfHourMinSec, true, false);
    EXPECT_FALSE(shown.Readable);
    EXPECT_EQ(shown.Text, "pump closed");
    EXPECT_NE(TimeEditDisplayText(Variant("25:99"), F::tfHourMin, true, true).Text, "10:11");

    EXPECT_EQ(TimeEditDisplayText(Variant("13:05:09"), F::tfHourMin, true, true).Text, "13:05");
    EXPECT_EQ(TimeEditDisplayText(Variant(Seconds(13, 5, 9)), F::tfHour, false, false).Text, "01 PM");
    EXPECT_EQ(TimeEditDisplayText(Variant::Null(), F::tfHourMinSec, true, true).Text, "00:00:00");
    EXPECT_EQ(TimeEditDisplayText(Variant::Null(), F::tfHourMinSec, true, false).Text, "");
    // A stored text in the editor's own form (no date reading takes it) is a time too.
    const TcxTimeEditText own = TimeEditDisplayText(Variant("9"), F::tfHour, false, false);
    EXPECT_TRUE(own.Readable);
    EXPECT_EQ(own.Text, "09 AM");
}

}  // namespace
