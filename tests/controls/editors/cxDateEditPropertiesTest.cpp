#include "TextEditorsTestSupport.h"

#include "controls/editors/cxDateEditProperties.h"

#include "controls/data/cxFormats.h"
#include "platform/SysUtils.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Wednesday 14 February 2024, 09:30.
const TDateTime kDateEditNow = EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 0, 0);

// A fixed clock, British dates (dd/mm/yyyy), a fresh format controller and a properties object.
class DateEditPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeFormatControllerInstance();
        controller = std::make_unique<TcxFormatController>();
        properties = TcxDateEditProperties::StaticClass()->CreateProperties(nullptr);
    }
    void TearDown() override
    {
        properties.reset();
        controller.reset();
    }
    TcxCustomDateEditProperties& Props() { return static_cast<TcxCustomDateEditProperties&>(*properties); }
    void UseSettings(const TFormatSettings& fs)
    {
        SetFormatSettings(fs);
        controller->Refresh();
    }

    ScopedNowSource clock{[] { return kDateEditNow; }};
    ScopedFormatSettings settings{TFormatSettings::Dot()};
    std::unique_ptr<TcxFormatController> controller;
    std::unique_ptr<TcxCustomEditProperties> properties;
};

// ---- bounds ---------------------------------------------------------------------------------

struct DateBoundsCase {
    const char* name;
    TDateTime minDate, maxDate;
    bool minApplies, maxApplies;
};

TEST_F(DateEditPropertiesTest, ValueBoundsThatApply)
{
    const TDateTime early = EncodeDate(2024, 1, 1), late = EncodeDate(2024, 12, 31);
    const DateBoundsCase cases[] = {
        {"no bounds", 0, 0, false, false},
        {"maximum only", 0, late, false, true},
        {"minimum only", early, 0, true, false},
        {"both", early, late, true, true},
        {"one day", early, early, true, true},
    };
    for (const DateBoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Props().SetDateRange(c.minDate, c.maxDate);
        EXPECT_EQ(Props().IsValueBoundSet(0), c.minApplies);
        EXPECT_EQ(Props().IsValueBoundSet(1), c.maxApplies);
        EXPECT_EQ(Props().IsValueRangeSet(), c.minApplies || c.maxApplies);
        EXPECT_EQ(Props().IsDateOutOfRange(early - 1), c.minApplies);
        EXPECT_EQ(Props().IsDateOutOfRange(late + 1), c.maxApplies);
        EXPECT_FALSE(Props().IsDateOutOfRange(early));
    }
}

TEST_F(DateEditPropertiesTest, AMaximumBeforeTheMinimumIsReportedWhenSet)
{
    const TDateTime early = EncodeDate(2024, 1, 1), late = EncodeDate(2024, 12, 31);
    Props().SetDateRange(early, late);
    EXPECT_THROW(Props().SetMaxDate(early - 1), EcxEditError);
    EXPECT_THROW(Props().SetMinDate(late + 1), EcxEditError);
    EXPECT_THROW(Props().SetDateRange(late, early), EcxEditError);
    // Nothing changed: the range still applies.
    EXPECT_EQ(Props().MinDate(), early);
    EXPECT_EQ(Props().MaxDate(), late);
    EXPECT_TRUE(Props().IsValueBoundSet(0));
    EXPECT_TRUE(Props().IsValueBoundSet(1));
    // Moving the whole range later in one step is fine.
    Props().SetDateRange(late + 10, late + 20);
    EXPECT_EQ(Props().MinDate(), late + 10);
    // Without a minimum any maximum is taken, one before the zero date too.
    EXPECT_NO_THROW(Props().SetDateRange(0, EncodeDate(1850, 6, 1)));
    // The rule itself, for a pair that never passed a setter.
    EXPECT_FALSE(DateBoundsInForce(late, early).Any());
}

// ---- what an unreadable entry becomes -------------------------------------------------------

struct DateOnErrorCase {
    const char* name;
    TDateOnError rule;
    TcxCalendarKind kind;
    bool error;
    bool cleared;
    TDateTime date;
};

TEST_F(DateEditPropertiesTest, DateOnErrorPerKind)
{
    const DateOnErrorCase cases[] = {
        {"no change, date", deNoChange, ckDate, true, false, NullDate},
        {"no change, date and time", deNoChange, ckDateTime, true, false, NullDate},
        {"today, date", deToday, ckDate, false, false, EncodeDate(2024, 2, 14)},
        {"today, date and time: now", deToday, ckDateTime, false, false, kDateEditNow},
        {"null, date", deNull, ckDate, false, true, NullDate},
        {"null, date and time", deNull, ckDateTime, false, true, NullDate},
    };
    for (const DateOnErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Props().SetKind(c.kind);
        Props().SetInputKind(ikStandard);
        Props().SetDateOnError(c.rule);
        const auto typed = Props().ReadTypedDate(QStringLiteral("31/02/20x4"));
        EXPECT_EQ(typed.Error, c.error);
        EXPECT_EQ(typed.Cleared, c.cleared);
        EXPECT_EQ(typed.Date, c.date);
        // A readable entry is never touched by the rule.
        const auto good = Props().ReadTypedDate(QStringLiteral("03/05/2023"));
        EXPECT_FALSE(good.Error);
        EXPECT_EQ(good.Date, EncodeDate(2023, 5, 3));
    }
}

TEST_F(DateEditPropertiesTest, ACorruptStoredTextIsReportedNotReplacedByToday)
{
    Props().SetDateOnError(deToday);
    const Variant corrupt(QStringLiteral("14/13/2024"));
    EXPECT_FALSE(Props().AcceptsEditValue(corrupt, false));
    // The day the date numbering starts at (0) is a date like any other, never the null date.
    EXPECT_TRUE(Props().AcceptsEditValue(Variant(QStringLiteral("30/12/1899")), false));
    Variant shown;
    EXPECT_THROW(Props().EditValueToDisplayValue(corrupt, shown, false), EConvertError);
    // A host's value that is neither text nor a date nor a number is reported the same way.
    EXPECT_THROW(Props().EditValueToDisplayValue(Variant::FromError(5), shown, false), EConvertError);
    QString text;
    Props().DisplayTextOfValue(corrupt, text, false);
    EXPECT_EQ(text, QStringLiteral("14/13/2024"));  // shown as it is
    // A stored value that is a date shows it; Null and the null date show the empty text.
    Props().EditValueToDisplayValue(Variant::FromDateTime(EncodeDate(2024, 3, 5)), shown, false);
    EXPECT_EQ(shown.ToString(), QStringLiteral("05/03/2024"));
    Props().EditValueToDisplayValue(Variant::FromDateTime(NullDate), shown, false);
    EXPECT_EQ(shown.ToString(), Props().EmptyDateText(false));
    Props().EditValueToDisplayValue(Variant::Null(), shown, false);
    EXPECT_EQ(shown.ToString(), Props().EmptyDateText(false));
}

TEST_F(DateEditPropertiesTest, TextToDateValueReadsDatesAndNothingElse)
{
    Props().SetInputKind(ikStandard);
    Props().SetDateOnError(deToday);  // does not apply to conversions
    struct {
        const char* text;
        TDateTime expected;  // NullDate: Null
    } cases[] = {
        {"05/03/2024", EncodeDate(2024, 3, 5)},
        {"05/03/2024 13:30", EncodeDate(2024, 3, 5) + EncodeTime(13, 30, 0, 0)},
        {"", NullDate},
        {"not a date", NullDate},
        {"31/02/2024", NullDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Variant value;
        Props().TextToDateValue(QString::fromUtf8(c.text), value);
        if (c.expected == NullDate) {
            EXPECT_TRUE(value.IsNull());
        } else {
            ASSERT_FALSE(value.IsNull());
            EXPECT_DOUBLE_EQ(value.ToDouble(), c.expected);
        }
    }
}

TEST_F(DateEditPropertiesTest, ValidationNormalisesClearsAndChecksTheRange)
{
    Props().SetInputKind(ikStandard);
    Props().SetDateRange(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
    struct {
        const char* typed;
        bool error;
        const char* shown;  // the display value after validation
    } cases[] = {
        {"5/3/24", false, "05/03/2024"},
        {"today", false, "14/02/2024"},
        {"", false, ""},
        {"05/03/2025", true, "05/03/2025"},
        {"garbage", true, "garbage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Variant display(QString::fromUtf8(c.typed));
        QString errorText;
        bool error = false;
        Props().ValidateDisplayValue(display, errorText, nullptr, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(display.ToString(), QString::fromUtf8(c.shown));
        if (c.error) {
            EXPECT_FALSE(errorText.isEmpty());
        }
    }
}

// ---- time shown, remembered time ------------------------------------------------------------

struct ShowsTimeCase {
    TcxCalendarKind kind;
    TcxInputKind inputKind;
    bool showTime;
    bool forEditing;
    bool withTime;
    bool expected;
};

TEST_F(DateEditPropertiesTest, ShowsTimePartTable)
{
    const ShowsTimeCase cases[] = {
        // Display text: only a date-only editor without ShowTime hides the time.
        {ckDate, ikRegExpr, true, false, true, true},
        {ckDate, ikRegExpr, false, false, true, false},
        {ckDateTime, ikRegExpr, false, false, false, true},
        // Editing, date and time: a time of its own, or the standard mask's time positions.
        {ckDateTime, ikRegExpr, true, true, true, true},
        {ckDateTime, ikRegExpr, true, true, false, false},
        {ckDateTime, ikMask, true, true, false, true},
        {ckDateTime, ikStandard, true, true, false, false},
        // Editing, date only: only free text shows a time, and only one it has.
        {ckDate, ikStandard, true, true, true, true},
        {ckDate, ikStandard, true, true, false, false},
        {ckDate, ikStandard, false, true, true, false},
        {ckDate, ikMask, true, true, true, false},
        {ckDate, ikRegExpr, true, true, true, false},
    };
    const TDateTime day = EncodeDate(2024, 2, 14);
    for (const ShowsTimeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " input " << int(c.inputKind) << " showTime "
                                        << c.showTime << " editing " << c.forEditing << " time " << c.withTime);
        EXPECT_EQ(ShowsTimePartFor(c.kind, c.inputKind, c.showTime, c.forEditing, c.withTime ? day + 0.25 : day),
                  c.expected);
    }
    Props().SetKind(ckDate);
    Props().SetShowTime(false);
    EXPECT_FALSE(Props().ShowsTimePart(false, day + 0.25));
}

TEST_F(DateEditPropertiesTest, RememberedTimeJoinsDatesWithoutTime)
{
    const TDateTime quarterPast = EncodeTime(6, 15, 0, 0);
    struct {
        const char* name;
        TDateTime date;
        bool saveTime;
        TDateTime expected;
    } cases[] = {
        {"kept", EncodeDate(2024, 2, 14), true, EncodeDate(2024, 2, 14) + quarterPast},
        {"not kept without SaveTime", EncodeDate(2024, 2, 14), false, EncodeDate(2024, 2, 14)},
        {"a time of its own wins", EncodeDate(2024, 2, 14) + 0.5, true, EncodeDate(2024, 2, 14) + 0.5},
        {"before 1899 the time counts backwards", -10, true, -10 - quarterPast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(DateWithRememberedTime(c.date, quarterPast, c.saveTime), c.expected);
    }
}

// ---- kinds, defaults and masks --------------------------------------------------------------

// A validated date is written back without trailing blanks, for each kind and input kind; the
// calendar's popup has one size for its font.
TEST_F(DateEditPropertiesTest, AValidatedDateIsWrittenBackWithoutTrailingBlanks)
{
    EXPECT_FALSE(Props().PopupSizeable());
    const TDateTime date = EncodeDate(2024, 3, 9) + EncodeTime(7, 5, 0, 0);
    for (const TcxCalendarKind kind : {ckDate, ckDateTime})
        for (const TcxInputKind input : {ikStandard, ikMask, ikRegExpr}) {
            Props().SetKind(kind);
            Props().SetInputKind(input);
            Variant shown(Props().DateEditText(date));
            QString errorText;
            bool error = false;
            Props().ValidateDisplayValue(shown, errorText, nullptr, error);
            ASSERT_FALSE(error) << int(kind) << "/" << int(input);
            EXPECT_FALSE(shown.ToString().endsWith(QLatin1Char(' '))) << int(kind) << "/" << int(input) << ": '"
                                                                      << shown.ToString().toStdString() << "'";
        }
}

TEST_F(DateEditPropertiesTest, DefaultsFollowTheKindUntilAssigned)
{
    EXPECT_EQ(Props().DateButtons(), DateButtonBit(btnClear) | DateButtonBit(btnToday));
    EXPECT_EQ(Props().InputKind(), ikRegExpr);
    EXPECT_EQ(Props().DateMask().Kind, TcxDateEditMaskKind::RegExprEx);
    EXPECT_EQ(Props().DateMask().Text, controller->DateRegExprMask());
    EXPECT_EQ(Props().MaskKind(), TcxEditMaskKind::emkRegExprEx);
    EXPECT_EQ(Props().EditMask(), controller->DateRegExprMask());
    Props().SetKind(ckDateTime);
    EXPECT_EQ(Props().DateButtons(), DateButtonBit(btnClear) | DateButtonBit(btnNow));
    EXPECT_EQ(Props().InputKind(), ikMask);
    EXPECT_EQ(Props().DateMask(), (TcxDateEditMask{TcxDateEditMaskKind::Standard, controller->DateTimeStandardMask()}));
    // The editor types through that mask.
    EXPECT_EQ(Props().MaskKind(), TcxEditMaskKind::emkStandard);
    EXPECT_EQ(Props().EditMask(), controller->DateTimeStandardMask());
    // Assigned values stay when the kind changes, even an empty set of buttons.
    Props().SetDateButtons(0);
    Props().SetInputKind(ikStandard);
    Props().SetKind(ckDate);
    EXPECT_EQ(Props().DateButtons(), 0);
    EXPECT_EQ(Props().InputKind(), ikStandard);
    EXPECT_EQ(Props().DateMask(), TcxDateEditMask{});
    EXPECT_FALSE(Props().HasMask());
    EXPECT_TRUE(Props().DateAssignedValues().DateButtons());
    // Assign copies the flags with the values.
    auto copy = TcxDateEditProperties::StaticClass()->CreateProperties(nullptr);
    auto& target = static_cast<TcxCustomDateEditProperties&>(*copy);
    target.Assign(&Props());
    EXPECT_EQ(target.DateButtons(), 0);
    EXPECT_EQ(target.InputKind(), ikStandard);
    EXPECT_TRUE(target.DateAssignedValues().InputKind());
    // Flags kept apart from any properties take them as well.
    TcxDateEditPropertiesValues kept(nullptr);
    kept.Assign(&target.DateAssignedValues());
    EXPECT_TRUE(kept.DateButtons());
    EXPECT_TRUE(kept.InputKind());
    Props().DateAssignedValues().ClearAssignedValues();
    target.Assign(&Props());
    EXPECT_FALSE(target.DateAssignedValues().DateButtons());
    EXPECT_EQ(target.DateButtons(), DateButtonBit(btnClear) | DateButtonBit(btnToday));
}

TEST_F(DateEditPropertiesTest, JapaneseErasForceFreeTextInput)
{
    Props().SetKind(ckDateTime);
    Props().SetInputKind(ikMask);
    EXPECT_EQ(Props().InputKind(), ikMask);
    TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    fs.CalendarType = CAL_JAPAN;
    fs.ShortDateFormat = QStringLiteral("gg y/M/d");
    fs.Eras = {{QStringLiteral("平成"), 1988}, {QStringLiteral("令和"), 2018}};
    UseSettings(fs);
    EXPECT_EQ(Props().InputKind(), ikStandard);
    EXPECT_EQ(Props().DateMask(), TcxDateEditMask{});
    EXPECT_EQ(Props().EmptyDateMaskText(), QString());
    Variant value;
    Props().TextToDateValue(QStringLiteral("令和 6/5/1"), value);
    ASSERT_FALSE(value.IsNull());
    EXPECT_EQ(value.ToDouble(), EncodeDate(2024, 5, 1));
    UseSettings(TFormatSettings::Dot());
    EXPECT_EQ(Props().InputKind(), ikMask);  // the assigned kind comes back with the Gregorian calendar
}

TEST_F(DateEditPropertiesTest, EmptyMaskedDateTimeShowsAZeroTimeWhileEditing)
{
    Props().SetKind(ckDateTime);
    Props().SetInputKind(ikMask);
    const QString empty = Props().EmptyDateMaskText();
    const QString editing = Props().EmptyDateText(true);
    ASSERT_FALSE(empty.isEmpty());
    EXPECT_EQ(Props().EmptyDateText(false), empty);
    EXPECT_EQ(editing.size(), empty.size());
    EXPECT_NE(editing, empty);
    EXPECT_TRUE(editing.endsWith(QStringLiteral("00:00:00"))) << editing.toStdString();
    // Neither empty text is a date.
    Variant value;
    Props().TextToDateValue(editing, value);
    EXPECT_TRUE(value.IsNull());
    Props().TextToDateValue(empty, value);
    EXPECT_TRUE(value.IsNull());
    // An empty value shows the editing text while focused, and the editing text left as it is
    // clears the date.
    Variant shown;
    Props().EditValueToDisplayValue(Variant::Null(), shown, true);
    EXPECT_EQ(shown.ToString(), editing);
    Props().EditValueToDisplayValue(Variant::Null(), shown, false);
    EXPECT_EQ(shown.ToString(), empty);
    const auto typed = Props().ReadTypedDate(editing);
    EXPECT_TRUE(typed.Cleared);
    EXPECT_FALSE(typed.Error);
    // A date-and-time mask set by the program is the program's: its empty text gets no zero time.
    controller->SetDateTimeStandardMask(QStringLiteral("!99/99/0000 99:99;1;_"));
    EXPECT_EQ(Props().EmptyDateText(true), Props().EmptyDateMaskText());
}

// A locale whose designators are empty leaves a space after the time: it is not shown.
TEST_F(DateEditPropertiesTest, AnEmptyDesignatorLeavesNoTrailingSpace)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss ampm");
    fs.TimeAMString = fs.TimePMString = QString();
    UseSettings(fs);
    Props().SetKind(ckDateTime);
    Props().SetInputKind(ikStandard);
    for (const bool focused : {false, true}) {
        Variant shown;
        Props().EditValueToDisplayValue(Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0, 0)), shown,
                                        focused);
        EXPECT_FALSE(shown.ToString().endsWith(QLatin1Char(' '))) << shown.ToString().toStdString();
        EXPECT_TRUE(shown.ToString().endsWith(QStringLiteral("09:30:00"))) << shown.ToString().toStdString();
    }
}

TEST_F(DateEditPropertiesTest, TimePartsOfTheMaskedDateTimeText)
{
    Props().SetKind(ckDateTime);
    Props().SetInputKind(ikMask);
    // The masked text of a date and time, and where its time parts are in it.
    QString text;
    DateTimeToEditText(true, true, false, text, EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 45, 0));
    const int hour = text.indexOf(QStringLiteral("09")) + 1;
    const int minute = text.indexOf(QStringLiteral("30")) + 1;
    const int second = text.indexOf(QStringLiteral("45")) + 1;
    ASSERT_GT(hour, 1) << text.toStdString();
    struct {
        int position;
        bool found;
        int kind;
        int start;
        QChar blank;
    } cases[] = {
        {1, false, 0, 0, QLatin1Char(' ')},  // the day
        {hour, true, 0, hour, QLatin1Char('0')},
        {hour + 1, true, 0, hour, QLatin1Char('0')},
        {hour + 2, false, 0, 0, QLatin1Char(' ')},  // the separator
        {minute + 1, true, 1, minute, QLatin1Char('0')},
        {second, true, 2, second, QLatin1Char('0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        TcxDateEditTimePart part;
        EXPECT_EQ(Props().TimePartAt(c.position, part), c.found);
        if (c.found) {
            EXPECT_EQ(part.Kind, c.kind);
            EXPECT_EQ(part.Start, c.start);
            EXPECT_EQ(part.Length, 2);
            EXPECT_TRUE(part.NoTimeSuffix);  // British times have no AM/PM
        }
        EXPECT_EQ(Props().TimePartBlankChar(c.position), c.blank);
    }
    // The date editor's mask mode blanks by the same rule, counting from 0.
    TcxDateEditMaskStandardMode mode(nullptr, &Props());
    mode.SetMask(Props().EditMask());
    EXPECT_EQ(mode.BlankCharacter(hour - 1), QLatin1Char('0'));
    EXPECT_EQ(mode.BlankCharacter(second), QLatin1Char('0'));
    EXPECT_EQ(mode.BlankCharacter(0), mode.Mask().BlankChar());  // the day keeps the mask's blank
    // Only date and time typed through the standard mask has time parts.
    TcxDateEditTimePart part;
    Props().SetInputKind(ikRegExpr);
    EXPECT_FALSE(Props().TimePartAt(hour, part));
    Props().SetInputKind(ikMask);
    Props().SetKind(ckDate);
    EXPECT_FALSE(Props().TimePartAt(hour, part));
    EXPECT_EQ(Props().TimePartBlankChar(hour), QLatin1Char(' '));
}

// A twelve-hour time has its designator as a time part of its own, blanked with nothing.
TEST_F(DateEditPropertiesTest, TheDesignatorOfATwelveHourMaskedTextIsATimePart)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss ampm");
    UseSettings(fs);
    Props().SetKind(ckDateTime);
    Props().SetInputKind(ikMask);
    QString text;
    DateTimeToEditText(true, true, false, text, EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 45, 0));
    const int designator = text.indexOf(fs.TimeAMString) + 1;
    ASSERT_GT(designator, 1) << text.toStdString();
    TcxDateEditTimePart part;
    ASSERT_TRUE(Props().TimePartAt(designator, part)) << text.toStdString();
    EXPECT_EQ(part.Kind, 3);
    EXPECT_EQ(part.Start, designator);
    EXPECT_FALSE(part.NoTimeSuffix);
    EXPECT_EQ(Props().TimePartBlankChar(designator), QChar(0));
    const int hour = text.indexOf(QStringLiteral("09")) + 1;
    EXPECT_EQ(Props().TimePartBlankChar(hour), QLatin1Char('0'));
}

// The calendar's time edit shows as much of the time as the date-and-time format does, on its clock.
TEST(TimeFormatOfDateFormat, FollowsTheSmallestPartAndTheHourClockOfTheFormat)
{
    struct Case {
        const char* format;
        TcxTimeEditTimeFormat expected;
        bool use24Hour;
    };
    const std::vector<Case> cases = {
        {"dd/mm/yyyy hh:nn:ss", TcxTimeEditTimeFormat::tfHourMinSec, true},
        {"dd/mm/yyyy h:nn", TcxTimeEditTimeFormat::tfHourMin, true},
        {"dd/mm/yyyy hh", TcxTimeEditTimeFormat::tfHour, true},
        {"dd/mm/yyyy hh:nn:ss ampm", TcxTimeEditTimeFormat::tfHourMinSec, false},
        {"dd/mm/yyyy h:nn am/pm", TcxTimeEditTimeFormat::tfHourMin, false},
        {"dd/mm/yyyy hh a/p", TcxTimeEditTimeFormat::tfHour, false},
        {"dd/mm/yyyy", TcxTimeEditTimeFormat::tfHourMinSec, true},  // no time: the full 24-hour edit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TcxDateTimeFormatInfo info;
        ASSERT_TRUE(TcxFormatController::ParseFormat(QString::fromUtf8(c.format), info));
        const TcxTimeFormatOfDate found = TimeFormatOfDateFormat(info);
        EXPECT_EQ(found.Format, c.expected);
        EXPECT_EQ(found.Use24Hour, c.use24Hour);
    }
}

}  // namespace

// Week numbers of a shared repository item reach the hosts that read it, once per change.
TEST(DateEditSharedItem, WeekNumbersReachTheItemsHosts)
{
    texteditorstest::CountingItemHost host;
    texteditorstest::ItemOf<TcxDateEditProperties> item;
    item.AddListener(&host);
    TcxDateEditProperties& shared = item.Shared();
    shared.SetWeekNumbers(!shared.WeekNumbers());
    EXPECT_EQ(host.changes, 1);
    shared.SetWeekNumbers(shared.WeekNumbers());
    EXPECT_EQ(host.changes, 1);
    item.RemoveListener(&host);
}

// The kind and the input kind, which remake the mask, reach the hosts once per change.
TEST(DateEditSharedItem, KindAndInputKindReachTheItemsHostsOnce)
{
    texteditorstest::CountingItemHost host;
    texteditorstest::ItemOf<TcxDateEditProperties> item;
    item.AddListener(&host);
    TcxDateEditProperties& shared = item.Shared();
    shared.SetKind(ckDateTime);
    EXPECT_EQ(host.changes, 1);
    shared.SetInputKind(ikMask);
    EXPECT_EQ(host.changes, 2);
    shared.SetInputKind(ikStandard);
    EXPECT_EQ(host.changes, 3);
    item.RemoveListener(&host);
}

// An assigned flag set to what it already is tells the hosts nothing.
TEST(DateEditSharedItem, AnUnchangedAssignedFlagTellsNothing)
{
    texteditorstest::CountingItemHost host;
    texteditorstest::ItemOf<TcxDateEditProperties> item;
    item.AddListener(&host);
    TcxDateEditPropertiesValues& flags = item.Shared().DateAssignedValues();
    flags.SetDateButtons(flags.DateButtons());
    flags.SetInputKind(flags.InputKind());
    EXPECT_EQ(host.changes, 0);
    flags.SetInputKind(!flags.InputKind());
    EXPECT_EQ(host.changes, 1);
    item.RemoveListener(&host);
}
