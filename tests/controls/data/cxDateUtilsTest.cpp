/*
 * Checks the date helpers against a fixed clock and a fixed locale. It covers reading smart words
 * such as today or eom with offsets, parsing typed text in the platform and the variant
 * conversion, writing edit texts and calendar captions, non-Gregorian calendars, and the unit's
 * registration of its words. Each fixture test runs with the clock pinned to kNow, the dot
 * settings with Sunday weeks, and a controller made after the global instance is freed.
 * UseSettings swaps the settings and refreshes that controller. TearDown clears the smart-date
 * hook and the localizer because both are process-wide.
 */
#include "controls/data/cxDateUtils.h"

#include "controls/core/cxClasses.h"
#include "controls/data/cxFormats.h"
#include "platform/SysUtils.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace cx;
using platform::EncodeDate;
using platform::EncodeTime;
using platform::ScopedFormatSettings;
using platform::ScopedNowSource;
using platform::TFormatSettings;

namespace {

// Wednesday 14 February 2024, 09:30.
const TDateTime kNow = EncodeDate(2024, 2, 14) + EncodeTime(9, 30, 0, 0);

// The dot locale with weeks that begin on Sunday.
TFormatSettings SundaySettings()
{
    // The dot settings read typed dates day first, as the British cases show; only the week start
    // changes, and 0 is Sunday, so "first" on Wednesday the 14th lands on Sunday the 11th.
    TFormatSettings fs = TFormatSettings::Dot();
    fs.FirstDayOfWeek = 0;
    return fs;
}

// Fixed clock, locale, first day of the week and a fresh controller.
class DateUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Freeing the global instance first means the controller built next starts from the
        // fixture's clock and settings rather than from state an earlier test left.
        FreeFormatControllerInstance();
        m_controller = std::make_unique<TcxFormatController>();
    }
    void TearDown() override
    {
        m_controller.reset();
        // The hook and the localizer outlive a test; clearing them here stops one test's words
        // from changing what later tests read.
        SmartDateHook = nullptr;
        ClearResourceStringsLocalizer();
    }
    void UseSettings(const TFormatSettings& settings)
    {
        platform::SetFormatSettings(settings);
        // Refresh makes the controller reread the settings just set; without it, masks and formats
        // built from the previous locale would remain.
        m_controller->Refresh();
    }

    // Members are built before SetUp runs, so the clock and the Sunday settings are already in
    // force when the controller is created, and they hold for the fixture's whole life.
    ScopedNowSource m_clock{[] { return kNow; }};
    ScopedFormatSettings m_settings{SundaySettings()};
    std::unique_ptr<TcxFormatController> m_controller;
};

// --- smart input ------------------------------------------------------------------------------------

struct SmartCase {
    const char* name;
    const char* text;
    bool accepted;
    TDateTime date;
};

// Every date traces from Wednesday 14 February 2024. Weekday words never go back, so "monday" is
// the 19th, and first to seventh count from the Sunday that opens the week. An offset adds whole
// days, so "eom-1" is 29 − 1 = 28 February; anything after the word other than a signed number is
// refused.
const SmartCase kSmartCases[] = {
    {"Today", "today", true, EncodeDate(2024, 2, 14)},
    {"AnyCase", "  ToDaY ", true, EncodeDate(2024, 2, 14)},
    {"PlusDays", "today+3", true, EncodeDate(2024, 2, 17)},
    {"BlanksAroundSign", "today + 3", true, EncodeDate(2024, 2, 17)},
    {"MinusDays", "today -20", true, EncodeDate(2024, 1, 25)},
    {"NotANumber", "today+x", false, 0},
    {"SignWithoutNumber", "today+", false, 0},
    {"OtherRemainder", "today 3", false, 0},
    {"Yesterday", "yesterday", true, EncodeDate(2024, 2, 13)},
    {"Tomorrow", "tomorrow", true, EncodeDate(2024, 2, 15)},
    {"SameWeekday", "Wednesday", true, EncodeDate(2024, 2, 14)},
    {"LaterWeekday", "friday", true, EncodeDate(2024, 2, 16)},
    {"EarlierWeekday", "monday", true, EncodeDate(2024, 2, 19)},
    {"FirstOfWeek", "first", true, EncodeDate(2024, 2, 11)},
    {"SeventhOfWeek", "seventh", true, EncodeDate(2024, 2, 17)},
    {"BeginningOfMonth", "bom", true, EncodeDate(2024, 2, 1)},
    {"EndOfLeapFebruary", "eom", true, EncodeDate(2024, 2, 29)},
    {"EndOfMonthMinus", "eom-1", true, EncodeDate(2024, 2, 28)},
    {"Now", "now", true, kNow},
    {"NotAWord", "someday", false, 0},
    {"Empty", "", false, 0},
};

class SmartInputTest : public DateUtilsTest, public ::testing::WithParamInterface<SmartCase> {};

TEST_P(SmartInputTest, ReadsWordsAndOffsets)
{
    const SmartCase& c = GetParam();
    TDateTime date = -1;
    EXPECT_EQ(SmartTextToDate(QString::fromUtf8(c.text), date), c.accepted);
    // A refused text's date is not checked; only the return value counts.
    if (c.accepted) {
        EXPECT_DOUBLE_EQ(date, c.date);
    }
}

// Naming each instance after its case makes a failure show which word broke.
INSTANTIATE_TEST_SUITE_P(Words, SmartInputTest, ::testing::ValuesIn(kSmartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateUtilsTest, TomorrowOnTheLastDayOfAMonth)
{
    // Starting 0.9 of a day into 31 December, "tomorrow" crosses both month and year and drops the
    // time, giving midnight on 1 January.
    ScopedNowSource clock([] { return EncodeDate(2023, 12, 31) + 0.9; });
    TDateTime date = 0;
    ASSERT_TRUE(SmartTextToDate("tomorrow", date));
    EXPECT_EQ(date, EncodeDate(2024, 1, 1));
}

TEST_F(DateUtilsTest, FirstFollowsTheConfiguredFirstDayOfWeek)
{
    UseSettings(TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));  // weeks begin on Monday
    TDateTime date = 0;
    ASSERT_TRUE(SmartTextToDate("first", date));
    // With Monday first, "first" is Monday the 12th, and Sunday the 11th becomes the last index,
    // 6.
    EXPECT_EQ(date, EncodeDate(2024, 2, 12));
    EXPECT_EQ(WeekDayIndexOf(EncodeDate(2024, 2, 11)), 6);
}

TEST_F(DateUtilsTest, TheHookDecidesWhatTheWordsDoNotKnow)
{
    SmartDateHook = [](const QString& text, TDateTime& date) {
        if (text != "payday") return false;
        date = EncodeDate(2024, 2, 20);
        return true;
    };
    TDateTime date = 0;
    EXPECT_TRUE(SmartTextToDate("payday", date));
    EXPECT_EQ(date, EncodeDate(2024, 2, 20));
    // The hook returns false for anything but "payday", so a malformed offset stays refused.
    EXPECT_FALSE(SmartTextToDate("today+x", date));
}

// Translated words are read each time; a word that begins another loses to the longer one.
TEST_F(DateUtilsTest, LongerWordsWinOverTheirPrefixes)
{
    auto keys = std::make_unique<platform::TStringList>();
    auto texts = std::make_unique<platform::TStringList>();
    keys->Add("today");
    texts->Add("tue");
    keys->Add("Tuesday");
    texts->Add("tuesday");
    // ByText lookup replaces the word "today" with "tue", a prefix of the untranslated "Tuesday";
    // the words are looked up again on each call.
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    // Index 0 is today's slot, now carrying the translation.
    EXPECT_EQ(DateWord(0), "tue");
    // "TUESDAY+1" matches Tuesday case-insensitively at index 5 (after today, yesterday, tomorrow,
    // Sunday and Monday) rather than the shorter "tue".
    EXPECT_EQ(MatchDateWord("TUESDAY+1"), 5);
    // Only the translated today matches "tue+1", so the result is index 0.
    EXPECT_EQ(MatchDateWord("tue+1"), 0);
    TDateTime date = 0;
    ASSERT_TRUE(SmartTextToDate("tuesday", date));
    // Tuesday, seen from Wednesday the 14th, is next week's 20th.
    EXPECT_EQ(date, EncodeDate(2024, 2, 20));
    ASSERT_TRUE(SmartTextToDate("tue", date));
    // "tue" now means today, the 14th.
    EXPECT_EQ(date, EncodeDate(2024, 2, 14));
}

TEST_F(DateUtilsTest, EqualLengthsTryTheAlphabeticallyLaterWordFirst)
{
    auto keys = std::make_unique<platform::TStringList>();
    auto texts = std::make_unique<platform::TStringList>();
    keys->Add("bom");
    texts->Add("ab");
    keys->Add("eom");
    texts->Add("AB");
    // Both bom and eom now read "ab" ignoring case. 17 is bom's place in the word order the
    // regular-expression test shows, and eom's would be 18.
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    // Equal ignoring case: the order among them is kept, the lower index first.
    EXPECT_EQ(MatchDateWord("ab"), 17);
}

TEST_F(DateUtilsTest, RegularExpressionOfTheWords)
{
    // Each word is quoted and joined by |, the first argument becomes its own alternative, and an
    // optional sign with one to four digits follows.
    EXPECT_EQ(SmartDateRegExpr("X", false),
              "(X)|('today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|'Friday'|"
              "'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom')"
              "((\\+|-)\\d(\\d(\\d\\d?)?)?)?");
    // The second argument adds "now" after eom.
    EXPECT_TRUE(SmartDateRegExpr("X", true).contains("|'eom'|'now')"));
    auto keys = std::make_unique<platform::TStringList>();
    auto texts = std::make_unique<platform::TStringList>();
    keys->Add("today");
    texts->Add("aujourd'hui");
    SetResourceStringsLocalizer(std::move(keys), std::move(texts), TcxLocalizerLookupMode::ByText);
    // A quote inside a translated word is written as '\'' to close the quoted word, escape the
    // quote and reopen it.
    EXPECT_TRUE(SmartDateRegExpr("X", false).contains("('aujourd'\\''hui'|"));
}

// --- text to date -----------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    const char* text;
    TDateTime date;  // NullDate when not a date
};

// "24" widens to 2024, and 30/12/1899 is day 0. Before day zero the time adds to the magnitude:
// day −1 at 06:00 is −1.25. A year of 10000, an impossible day or month, or a leading minus gives
// NullDate.
const TextCase kBritishTexts[] = {
    {"DayMonthYear", "05/03/2024", EncodeDate(2024, 3, 5)},
    {"WithTime", "05/03/2024 13:45", EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 0, 0)},
    {"TwoDigitYear", "5/3/24", EncodeDate(2024, 3, 5)},
    {"DayZeroIsADate", "30/12/1899", 0},
    {"BeforeDayZero", "29/12/1899 06:00", -1.25},
    {"SmartWord", "tomorrow", EncodeDate(2024, 2, 15)},
    {"TimeAlone", "12:30", NullDate},
    {"Blanks", "   ", NullDate},
    {"YearAbove9999", "01/01/10000", NullDate},
    {"NoSuchDay", "31/02/2024", NullDate},
    {"Month13", "01/13/2024", NullDate},
    {"Letters", "hello", NullDate},
    {"Separators", "//", NullDate},
    {"Negative", "-5/03/2024", NullDate},
};

class BritishTextTest : public DateUtilsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(BritishTextTest, ReadsTheText)
{
    const TextCase& c = GetParam();
    // Both conversions must agree on every one of these texts.
    for (bool platformFormats : {false, true}) {
        SCOPED_TRACE(platformFormats);
        EXPECT_DOUBLE_EQ(TextToDate(QString::fromUtf8(c.text), platformFormats), c.date);
    }
    TDateTime date = 0;
    // On failure the output is set to NullDate, which the next check relies on.
    EXPECT_EQ(TryParseDateText(QString::fromUtf8(c.text), date), c.date != NullDate);
    EXPECT_DOUBLE_EQ(date, c.date);
}

INSTANTIATE_TEST_SUITE_P(Texts, BritishTextTest, ::testing::ValuesIn(kBritishTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The variant conversion reads date parts apart by blanks and a month by its name; the platform's
// conversion wants the date separator and month numbers.
struct ConversionCase {
    const char* name;
    const char* text;
    TDateTime platformDate;  // NullDate when not a date
    TDateTime variantDate;
};

// Each case lists the result of the platform conversion, then the variant one. A day that does not
// exist, or a word that is not a month name, fails in both.
const ConversionCase kConversionCases[] = {
    {"Separators", "05/03/2024", EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 5)},
    {"Blanks", "05 03 2024", NullDate, EncodeDate(2024, 3, 5)},
    {"MonthName", "5 March 2024", NullDate, EncodeDate(2024, 3, 5)},
    {"ShortMonthNameAndTime", "5 mar 2024 13:45", NullDate, EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 0, 0)},
    {"NoSuchDay", "31 02 2024", NullDate, NullDate},
    {"UnknownWord", "5 Marz 2024", NullDate, NullDate},
};

class DateConversionTest : public DateUtilsTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(DateConversionTest, EachConversionReadsItsOwnTexts)
{
    const ConversionCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_DOUBLE_EQ(TextToDate(text, true), c.platformDate);
    EXPECT_DOUBLE_EQ(TextToDate(text, false), c.variantDate);
    for (bool variantConversion : {false, true}) {
        SCOPED_TRACE(variantConversion);
        const TDateTime expected = variantConversion ? c.variantDate : c.platformDate;
        TDateTime date = 0;
        // The flag picks the variant conversion, and failure leaves NullDate in the output for
        // either choice.
        EXPECT_EQ(TryTextToDateTime(text, variantConversion, date), expected != NullDate);
        EXPECT_DOUBLE_EQ(date, expected);
    }
    // The controller's choice decides which conversion the editors' parse uses.
    m_controller->SetUsePlatformFormats(true);
    TDateTime date = 0;
    // With platform formats chosen, the editors' parse follows the platform column, so "5 March
    // 2024" fails here.
    EXPECT_EQ(TryParseDateText(text, date), c.platformDate != NullDate);
    EXPECT_DOUBLE_EQ(date, c.platformDate);
}

INSTANTIATE_TEST_SUITE_P(Texts, DateConversionTest, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateUtilsTest, HugeTextsAreNoDates)
{
    // A string of 1 << 20 = 1,048,576 characters, and an offset of 100,000 nines, must come back
    // as NullDate rather than as a date.
    EXPECT_EQ(TextToDate(QString(1 << 20, u'7'), false), NullDate);
    EXPECT_EQ(TextToDate(QString(1 << 20, u'/'), false), NullDate);
    EXPECT_EQ(TextToDate(QStringLiteral("today+") + QString(100000, u'9'), false), NullDate);
}

TEST_F(DateUtilsTest, TheFormatsLiteralWordsAreSkipped)
{
    TFormatSettings settings = TFormatSettings::Dot();
    // The quoted 'Uhr' is literal text in the time format.
    settings.LongTimeFormat = QStringLiteral("hh:nn:ss 'Uhr'");
    UseSettings(settings);
    EXPECT_EQ(TextToDate("05/03/2024 13:45:00 Uhr", false), EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 0, 0));
    TDateTime date = 0;
    // The literal is matched ignoring case, and a time with no date gives only the time part.
    EXPECT_TRUE(TryTextToDateTime("13:45 uhr", true, date));
    EXPECT_EQ(date, EncodeTime(13, 45, 0, 0));
    EXPECT_FALSE(TryTextToDateTime("13:4x", false, date));
    // A failed read still writes NullDate into the output.
    EXPECT_EQ(date, NullDate);
}

struct LocaleCase {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
};

const LocaleCase kLocales[] = {
    {"Brazil", QLocale::Portuguese, QLocale::Brazil},        {"UnitedStates", QLocale::English, QLocale::UnitedStates},
    {"Germany", QLocale::German, QLocale::Germany},          {"Japan", QLocale::Japanese, QLocale::Japan},
    {"Britain", QLocale::English, QLocale::UnitedKingdom},   {"Netherlands", QLocale::Dutch, QLocale::Netherlands},
};

class LocaleRoundTripTest : public DateUtilsTest, public ::testing::WithParamInterface<LocaleCase> {};

// What the editors show reads back as the same date, in the locale's own order.
TEST_P(LocaleRoundTripTest, EditTextReadsBack)
{
    const LocaleCase& c = GetParam();
    UseSettings(TFormatSettings::FromLocale(QLocale(c.language, c.territory)));
    // Each date is written in two edit forms, with and without platform formats, and must read
    // back unchanged under the same choice.
    for (TDateTime date : {EncodeDate(2024, 3, 5), EncodeDate(1999, 12, 31), EncodeDate(2031, 1, 9), EncodeDate(1987, 7, 4)}) {
        for (bool platformFormats : {false, true}) {
            m_controller->SetUsePlatformFormats(platformFormats);
            QString text;
            DateTimeToEditText(false, false, true, text, date);
            EXPECT_EQ(TextToDate(text, platformFormats), date) << text.toStdString();
            DateTimeToEditText(true, false, false, text, date);
            EXPECT_EQ(TextToDate(text, platformFormats), date) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleRoundTripTest, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

// --- date to text -----------------------------------------------------------------------------------

TEST_F(DateUtilsTest, EditTextsOfTheDotAndCommaLocales)
{
    const TDateTime date = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    QString text;
    // The second flag adds the time as hours, minutes and seconds.
    DateTimeToEditText(false, true, false, text, date);
    EXPECT_EQ(text, "05/03/2024 14:07:09");
    DateTimeToEditText(true, false, false, text, date);
    EXPECT_EQ(text, "05/03/2024");
    // NullDate writes an empty text.
    DateTimeToEditText(false, true, false, text, NullDate);
    EXPECT_EQ(text, "");
    UseSettings(TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    // The US short form puts the month first and uses a two-digit year.
    DateTimeToEditText(false, false, false, text, platform::DateOf(date));
    EXPECT_EQ(text, "3/5/24");
    // The third flag widens the year to four digits.
    DateTimeToEditText(false, false, true, text, platform::DateOf(date));
    EXPECT_EQ(text, "3/5/2024");
    m_controller->SetUsePlatformFormats(true);
    // With platform formats the time follows the locale's 12-hour clock, 14:07 becoming 2:07 PM.
    DateTimeToEditText(false, true, false, text, date);
    EXPECT_EQ(text, "3/5/24 2:07:09 PM");
}

// Days and months are padded to two digits, years written whole.
TEST_F(DateUtilsTest, EditTextWritesEveryNumberWhole)
{
    struct Case {
        TDateTime date;
        const char* text;
    };
    // The years 1000 and 9999 stay four digits, and single-digit day, month, hour, minute and
    // second values gain a leading zero.
    static const Case cases[] = {
        {EncodeDate(1000, 1, 5), "05/01/1000"}, {EncodeDate(1987, 10, 15), "15/10/1987"},
        {EncodeDate(9999, 12, 31), "31/12/9999"}, {EncodeDate(2024, 3, 5) + EncodeTime(4, 5, 6, 0), "05/03/2024 04:05:06"},
    };
    for (const Case& c : cases) {
        QString text;
        DateTimeToEditText(false, true, true, text, c.date);
        EXPECT_EQ(text.toStdString(), c.text);
    }
}

TEST_F(DateUtilsTest, OwnFormatterJoinsPartsWithTheirSeparators)
{
    const TDateTime date = EncodeDate(2024, 3, 5);
    // The quoted 'of' is copied literally, dddd gives the full day name and mmmm the full month
    // name.
    EXPECT_EQ(OwnDateText("dddd, d 'of' mmmm yyyy", date), "Tuesday, 5 of March 2024");
    // Leading blanks of the format are dropped.
    EXPECT_EQ(OwnDateText("  dd.mm.yy", date), "05.03.24");
    // The third argument replaces the blank between the parts.
    EXPECT_EQ(OwnDateText("mmmm yyyy", date, u'-'), "March-2024");
    // In the Gregorian calendar ee yields nothing and its blank goes with it; year 812 is padded
    // to "0812".
    EXPECT_EQ(OwnDateText("ee yyyy", EncodeDate(812, 1, 1)), "0812");
}

TEST_F(DateUtilsTest, CaptionsOfTheGregorianCalendar)
{
    TcxCustomCalendarTable& table = LocaleCalendarTable();
    EXPECT_TRUE(CalendarIsGregorian(&table));
    const TDateTime date = EncodeDate(2024, 9, 17);
    EXPECT_EQ(MonthNameOfDate(table, date), "September");
    EXPECT_EQ(MonthYearCaption(table, date), "September 2024");
    EXPECT_EQ(YearNumberText(table, date), "2024");
    EXPECT_EQ(DayNumberText(date), "17");
    QString text;
    EXPECT_TRUE(LocaleDateText(text, DATE_LONGDATE, QString(), date));
    EXPECT_EQ(text, "Tuesday, 17 September 2024");
    m_controller->SetUsePlatformFormats(true);
    // Switching to platform formats leaves the caption the same.
    EXPECT_EQ(MonthYearCaption(table, date), "September 2024");
}

struct CaptionCase {
    const char* name;
    int day;
    TcxDayNameStyle style;
    bool singleLetter;
    const char* caption;
};

// Day 1 is Monday and day 7 is Sunday; 0 and 8 fall outside and give an empty caption.
const CaptionCase kCaptions[] = {
    {"MondaySingle", 1, dnsAbbreviated, true, "M"},  {"SundayFull", 7, dnsFull, false, "Sunday"},
    {"SaturdayShort", 6, dnsAbbreviated, false, "Sat"}, {"Outside", 8, dnsFull, false, ""},
    {"Zero", 0, dnsFull, false, ""},
};

class WeekDayCaptionTest : public DateUtilsTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(WeekDayCaptionTest, NamesTheDay)
{
    const CaptionCase& c = GetParam();
    // UseSingleLetterDayNames is global; it only shortens the abbreviated style, as the Saturday
    // case shows.
    UseSingleLetterDayNames = c.singleLetter;
    EXPECT_EQ(WeekDayCaption(c.day, c.style), QString::fromUtf8(c.caption));
    // Setting it back to true keeps later tests from seeing this case's value.
    UseSingleLetterDayNames = true;
}

INSTANTIATE_TEST_SUITE_P(Days, WeekDayCaptionTest, ::testing::ValuesIn(kCaptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateUtilsTest, ChineseDayNamesKeepTheirLastCharacter)
{
    UseSettings(TFormatSettings::FromLocale(QLocale(QLocale::Chinese, QLocale::China)));
    // Only the last character of the full Chinese name is kept.
    EXPECT_EQ(WeekDayCaption(1, dnsFull), QString::fromUtf8("一"));
}

// --- other calendars --------------------------------------------------------------------------------

TFormatSettings JapaneseEraSettings()
{
    TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    fs.CalendarType = CAL_JAPAN;
    fs.ShortDateFormat = QStringLiteral("gg y/M/d");
    // Each era pairs its name with the year added to the era year: 2018 + 6 = 2024, 1988 + 31 =
    // 2019, 1925 + 64 = 1989.
    fs.Eras = {{QStringLiteral("明治"), 1867}, {QStringLiteral("大正"), 1911}, {QStringLiteral("昭和"), 1925},
               {QStringLiteral("平成"), 1988}, {QStringLiteral("令和"), 2018}};
    return fs;
}

TEST_F(DateUtilsTest, JapaneseEraTextsBothWays)
{
    UseSettings(JapaneseEraSettings());
    EXPECT_FALSE(CalendarIsGregorian(&LocaleCalendarTable()));
    // The blank after the era is optional; the next line has none.
    EXPECT_EQ(TextToDate(QStringLiteral("令和 6/5/1"), false), EncodeDate(2024, 5, 1));
    EXPECT_EQ(TextToDate(QStringLiteral("平成31/4/30"), false), EncodeDate(2019, 4, 30));
    EXPECT_EQ(TextToDate(QStringLiteral("昭和64/1/7 10:30"), false), EncodeDate(1989, 1, 7) + EncodeTime(10, 30, 0, 0));
    EXPECT_EQ(TextToDate(QStringLiteral("令和 6/13/1"), false), NullDate);
    QString text;
    EXPECT_TRUE(LocaleDateText(text, DATE_SHORTDATE, QString(), EncodeDate(1989, 1, 8)));
    // 1989 − 1988 = 1, so 8 January 1989 is year 1 of the era.
    EXPECT_EQ(text, QStringLiteral("平成 1/1/8"));
    DateTimeToEditText(false, false, false, text, EncodeDate(2019, 5, 1));
    EXPECT_EQ(text, QStringLiteral("令和 1/5/1"));
    // The era letter gives a mask and a display format instead of nothing.
    EXPECT_EQ(m_controller->DateStandardMask(), "!cc\\ 99/99/99;1; ");
    // The era's two letters become gg, followed by a quoted blank.
    EXPECT_EQ(m_controller->MaskedDateFormat(), "gg' 'yy/mm/dd");
    EXPECT_TRUE(m_controller->DateRegExprMask().contains("('明治'|'大正'|'昭和'|'平成'|'令和')"));
}

TEST_F(DateUtilsTest, HebrewTextsBothWays)
{
    TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QLocale::Hebrew, QLocale::Israel));
    fs.CalendarType = CAL_HEBREW;
    fs.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    fs.DateSeparator = '/';
    UseSettings(fs);
    TcxCustomCalendarTable& table = LocaleCalendarTable();
    EXPECT_EQ(table.CalendarTypeId(), CAL_HEBREW);
    // Asking for the Hebrew table by type returns the very object the locale uses.
    EXPECT_EQ(&CalendarTableForType(CAL_HEBREW), &table);
    EXPECT_EQ(TextToDate("15/07/5785", false), EncodeDate(2025, 4, 13));
    // The same day written with Hebrew numerals and a month name reads to the same date as the
    // digit form.
    EXPECT_EQ(TextToDate(QStringLiteral("ט״ו/ניסן/תשפ״ה"), false), EncodeDate(2025, 4, 13));
    QString text;
    EXPECT_TRUE(LocaleDateText(text, 0, QStringLiteral("d MMMM yyyy"), EncodeDate(2024, 3, 11)));
    EXPECT_EQ(text, QStringLiteral("1 אדר ב 5784"));
    EXPECT_EQ(MonthYearCaption(table, EncodeDate(2024, 10, 3)), QStringLiteral("תשרי 5785"));
    EXPECT_EQ(YearNumberText(table, EncodeDate(2024, 10, 3)), "5785");
    // A date the table cannot convert makes LocaleDateText return false and empties the text.
    EXPECT_FALSE(LocaleDateText(text, 0, QString(), EncodeDate(2300, 1, 1)));
    EXPECT_EQ(text, "");
}

TEST_F(DateUtilsTest, HijriMonthNamesFromTheLocale)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.CalendarType = CAL_HIJRI;
    fs.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    UseSettings(fs);
    TcxCustomCalendarTable& table = LocaleCalendarTable();
    // The Hijri month name comes from the locale, not from a Gregorian name.
    EXPECT_EQ(MonthNameOfDate(table, EncodeDate(2024, 3, 12)), "Ramadan");
    EXPECT_EQ(TextToDate("01/09/1445", false), EncodeDate(2024, 3, 10));
    EXPECT_EQ(TextToDate("01/Ramadan/1445", false), EncodeDate(2024, 3, 10));
    EXPECT_EQ(TextToDate("30/12/1445", false), EncodeDate(2024, 7, 6));  // 1445 is a leap year
    // Month 12 of 1446 has no 30th day.
    EXPECT_EQ(TextToDate("30/12/1446", false), NullDate);
}

// --- ranges and the unit ----------------------------------------------------------------------------

TEST_F(DateUtilsTest, SupportedRange)
{
    // The range runs from 1 January 100 through the whole of 31 December 9999, so a time of noon
    // on the last day still counts.
    EXPECT_EQ(MinimumCalendarDate(), EncodeDate(100, 1, 1));
    EXPECT_TRUE(DateWithinSupportedRange(EncodeDate(9999, 12, 31) + 0.5));
    EXPECT_FALSE(DateWithinSupportedRange(EncodeDate(99, 12, 31)));
    // 2100 is divisible by 100 but not by 400, so it is not a leap year.
    EXPECT_EQ(MonthDayCount(2100, 2), 28);
    // −1.25 is day −1 plus a quarter day; the time part comes back positive.
    EXPECT_EQ(TimePartOf(-1.25), 0.25);
    EXPECT_EQ(DatePartOf(-1.25), -1);
}

TEST(DateUtilsUnitTest, RegistersTheWordsAndUnregistersThem)
{
    // This test runs the unit's initialization and finalization directly, outside the fixture and
    // its controller.
    platform::TUnitInitList units({cxDateUtilsUnit()});
    units.InitializeAll();
    TdxResourceStringsRepository& repository = ResourceStringsRepositoryInstance();
    const int index = repository.ProductIndex(cxLibraryProductKey);
    ASSERT_GE(index, 0);
    const platform::TStringList& entries = repository.ProductAt(index)->StringEntries();
    EXPECT_EQ(entries.Count(), 24);
    EXPECT_GE(entries.IndexOf("cxSDateNow"), 0);
    EXPECT_GE(entries.IndexOf("scxConverterCantCreateStyleRepository"), 0);
    // Creating a Thai table ensures finalization has a table it can free.
    CalendarTableForType(CAL_THAI);
    const size_t tables = TcxCustomCalendarTable::Instances().size();
    units.FinalizeAll();
    EXPECT_EQ(repository.ProductIndex(cxLibraryProductKey), -1);
    // Finalizing frees calendar tables, so the count drops.
    EXPECT_LT(TcxCustomCalendarTable::Instances().size(), tables);
}

}  // namespace
