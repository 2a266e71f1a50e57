/*
 * Tests for the date, time and currency format controller and its listeners. Each test installs
 * format settings with ScopedFormatSettings, so the static ParseFormat and any controller built
 * afterwards read those settings and not the machine's. Controller tests call
 * FreeFormatControllerInstance before they construct a controller, because the first controller
 * built after a free becomes the shared instance. Listener tests register RecordingListener
 * objects and then drive the controller with a LocaleChange event, WM_SETTINGCHANGE, WM_TIMECHANGE
 * or TranslationChanged. Each such test checks the log the listeners fill, in its order.
 */
#include "controls/data/cxFormats.h"

#include "platform/Application.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace cx;
using platform::ScopedFormatSettings;
using platform::TFormatSettings;

namespace {

// The items as "kind:text" words, literal text in brackets.
std::string Describe(const TcxDateTimeFormatInfo& info)
{
    // Builds a flat string so that a whole item list can be compared in one EXPECT, for example
    // "d/M/yyyy" becomes "3:D 9: 2:M 9: 1:YYYY". Items of some kinds carry no data, so they print
    // as a bare "9:".
    std::string out;
    for (const auto& item : info.Items) {
        if (!out.empty()) out += ' ';
        // Literal text is bracketed so that a blank literal is visible as "0:[ ]" and cannot be
        // confused with an item that has no data.
        out += std::to_string(item.Kind) + ":" + (item.Kind == dtikString ? "[" + item.Data.toStdString() + "]" : item.Data.toStdString());
    }
    return out;
}

// Starts from the Dot settings and overrides only the short date and long time formats. The short
// time and long date formats are fixed, so every case differs only in the two formats it passes.
TFormatSettings Settings(const char* shortDate, const char* longTime)
{
    TFormatSettings fs = TFormatSettings::Dot();
    fs.ShortDateFormat = QString::fromUtf8(shortDate);
    fs.LongTimeFormat = QString::fromUtf8(longTime);
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    fs.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    return fs;
}

struct ParseCase {
    const char* name;
    const char* format;
    bool parses;
    // The expected Describe output, compared even when parsing fails.
    const char* items;
};

// The table shows several rules: "mm" after hours becomes minutes (NN), and hour items carry their
// clock ("12HH" or "24HH"). A second day item is dropped ("d/d"), and so is am/pm with no hour
// ("yyyy ampm"). An empty format expands to the short date, a blank and the long time. "ddddd"
// expands to the short date alone. Letters that are not format letters ("年") stay literal text.
const ParseCase kParseCases[] = {
    {"DayMonthYear", "d/M/yyyy", true, "3:D 9: 2:M 9: 1:YYYY"},
    {"MinutesAfterHours", "hh:mm AMPM", true, "4:12HH 10: 5:NN 0:[ ] 8:AMPM"},
    {"AmPmAsWritten", "h:mm:ss am/pm", true, "4:12H 10: 5:NN 10: 6:SS 0:[ ] 8:am/pm"},
    {"TwentyFourHours", "HH:nn:ss.zzz", true, "4:24HH 10: 5:NN 10: 6:SS 0:[.] 7:ZZZ"},
    {"QuotedLiteralJoinsLiteral", "yyyy' de 'MMMM", true, "1:YYYY 0:[ de ] 2:MMMM"},
    {"WeekdayFromA", "aaaa, d", true, "3:DDDD 0:[, ]"},
    {"SecondDayIgnored", "d/d", true, "3:D 9:"},
    {"AmPmWithoutHourDropped", "yyyy ampm", true, "1:YYYY 0:[ ]"},
    {"EmptyIsC", "", true, "3:DD 9: 2:MM 9: 1:YYYY 0:[ ] 4:24HH 10: 5:NN 10: 6:SS"},
    {"ShortDateExpansion", "ddddd", true, "3:DD 9: 2:MM 9: 1:YYYY"},
    {"EraLetter", "gg y/M/d", true, "11:GG 0:[ ] 1:YY 9: 2:M 9: 3:D"},
    {"NonLettersAreLiteral", "yyyy年M月d日", true, "1:YYYY 0:[年] 2:M 0:[月] 3:D 0:[日]"},
};

class ParseFormatTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFormatTest, SplitsTheFormatIntoItems)
{
    const ParseCase& c = GetParam();
    // These are the formats that the "" and "ddddd" cases expand to, giving "DD/MM/YYYY HH:NN:SS".
    ScopedFormatSettings fs(Settings("dd/mm/yyyy", "hh:nn:ss"));
    TcxDateTimeFormatInfo info;
    EXPECT_EQ(TcxFormatController::ParseFormat(QString::fromUtf8(c.format), info), c.parses);
    EXPECT_EQ(Describe(info), c.items);
}

INSTANTIATE_TEST_SUITE_P(Formats, ParseFormatTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatControllerTest, NestingTooDeepFailsWithEmptyItems)
{
    // The short date format is itself "c", so expanding "c" leads back to "c" without end. Parsing
    // must give up and return false.
    ScopedFormatSettings fs(Settings("c", "hh:nn:ss"));
    TcxDateTimeFormatInfo info;
    EXPECT_FALSE(TcxFormatController::ParseFormat(QStringLiteral("c"), info));
    // A failed parse leaves no partial items behind, and the literal kind is not marked as defined
    // either.
    EXPECT_TRUE(info.Items.empty());
    EXPECT_FALSE(info.DefinedItems[dtikString]);
}

struct RefreshCase {
    const char* name;
    const char* shortDate;
    const char* longTime;
    const char* dateInputFormat;
    const char* dateStandardMask;
    const char* maskedDateFormat;
    const char* dateTimeStandardMask;
    const char* maskedDateTimeFormat;
};

// The rows show how the controller derives its values. Single-letter day and month become two
// digits in the input format. Each digit becomes a "9" in the mask, separators are escaped with a
// backslash, a month name becomes "lll", and AMPM or an era becomes "cc". The masked formats quote
// each separator, and the date-time values append the long time after a quoted blank.
const RefreshCase kRefreshCases[] = {
    {"SingleLetters", "d/M/yyyy", "hh:nn:ss", "dd/MM/yyyy", "!99/99/9999;1; ", "dd/mm/yyyy", "!99/99/9999\\ 99:99:99;1; ",
     "dd/mm/yyyy' 'hh:nn:ss"},
    {"YearFirst", "yyyy-MM-dd", "H:nn", "yyyy-MM-dd", "!9999\\-99\\-99;1; ", "yyyy'-'mm'-'dd", "!9999\\-99\\-99\\ 99:99;1; ",
     "yyyy'-'mm'-'dd' 'hh:nn"},
    // A two-digit year is edited with four digits, so that no date moves by a century.
    {"MonthNamesTwoDigitYear", "dd mmm yy", "h:nn AMPM", "dd mmm yyyy", "!99\\ lll\\ 9999;1; ", "dd' 'mmm' 'yyyy",
     "!99\\ lll\\ 9999\\ 99:99\\ cc;1; ", "dd' 'mmm' 'yyyy' 'hh:nn' 'ampm"},
    {"Era", "gg y/M/d", "H:nn:ss", "gg y/MM/dd", "!cc\\ 99/99/99;1; ", "gg' 'yy/mm/dd", "!cc\\ 99/99/99\\ 99:99:99;1; ",
     "gg' 'yy/mm/dd' 'hh:nn:ss"},
};

class RefreshTest : public ::testing::TestWithParam<RefreshCase> {
protected:
    // Frees the shared instance so that the controller each test constructs starts from no earlier
    // state.
    void SetUp() override { FreeFormatControllerInstance(); }
};

TEST_P(RefreshTest, DerivesMasksAndFormatsFromTheLocale)
{
    const RefreshCase& c = GetParam();
    TFormatSettings settings = Settings(c.shortDate, c.longTime);
    // Only the Era row uses these eras, but every row gets them so that all rows share one setup.
    settings.Eras = {{QStringLiteral("平成"), 1988}, {QStringLiteral("令和"), 2018}};
    ScopedFormatSettings fs(settings);
    TcxFormatController controller;
    EXPECT_EQ(controller.DateInputFormat(), QString::fromUtf8(c.dateInputFormat));
    EXPECT_EQ(controller.DateStandardMask(), QString::fromUtf8(c.dateStandardMask));
    // With nothing assigned, the default mask equals the standard mask.
    // AssignedValuesSurviveRefresh shows how the two can differ.
    EXPECT_EQ(controller.DefaultDateMask(), QString::fromUtf8(c.dateStandardMask));
    EXPECT_EQ(controller.MaskedDateFormat(), QString::fromUtf8(c.maskedDateFormat));
    EXPECT_EQ(controller.DateTimeStandardMask(), QString::fromUtf8(c.dateTimeStandardMask));
    EXPECT_EQ(controller.MaskedDateTimeFormat(), QString::fromUtf8(c.maskedDateTimeFormat));
    // The regular expression mask is only checked for presence here; its content is covered by
    // DateMasksOfferTheSmartWordsAndNowOnlyWithTime.
    EXPECT_FALSE(controller.DateRegExprMask().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Locales, RefreshTest, ::testing::ValuesIn(kRefreshCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CurrencyCase {
    const char* name;
    const char* symbol;
    int positive, negative, decimals;
    const char* format;
};

// Each row maps a symbol and the two layout numbers to the format's positive and negative
// sections. The symbol is always quoted, so that format letters inside it ("E0#") stay text. A
// quote inside the symbol is closed, given as '"'"' and reopened. Zero decimals leave the bare
// "0.".
const CurrencyCase kCurrencyCases[] = {
    {"Dollar", "$", 0, 0, 2, "'$',0.00;('$',0.00)"},
    {"Real", "R$", 2, 12, 2, "'R$' ,0.00;'R$' -,0.00"},
    {"Euro", "€", 3, 8, 2, ",0.00 '€';-,0.00 '€'"},
    {"SymbolWithDots", "ر.س.", 3, 5, 2, ",0.00 'ر.س.';-,0.00'ر.س.'"},
    {"NoDecimals", "¥", 0, 1, 0, "'¥',0.;-'¥',0."},
    {"TrailingMinusAfterBlank", "kr", 3, 10, 2, ",0.00 'kr';,0.00 'kr'-"},
    {"ParenthesesWithBlank", "CHF", 2, 14, 2, "'CHF' ,0.00;('CHF' ,0.00)"},
    // Letters and digits of the number format in a symbol are its own text.
    {"SymbolWithFormatCharacters", "E0#", 1, 5, 2, ",0.00'E0#';-,0.00'E0#'"},
    {"SymbolWithQuote", "a'b", 0, 1, 2, "'a'\"'\"'b',0.00;-'a'\"'\"'b',0.00"},
};

class CurrencyFormatTest : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyFormatTest, BuildsPositiveAndNegativeSections)
{
    const CurrencyCase& c = GetParam();
    TFormatSettings fs = TFormatSettings::Dot();
    fs.CurrencyString = QString::fromUtf8(c.symbol);
    fs.CurrencyFormat = c.positive;
    fs.NegCurrFormat = c.negative;
    fs.CurrencyDecimals = c.decimals;
    // CurrencyDisplayFormatOf reads only the settings it is given, so this test needs no
    // ScopedFormatSettings.
    EXPECT_EQ(CurrencyDisplayFormatOf(fs), QString::fromUtf8(c.format));
}

INSTANTIATE_TEST_SUITE_P(Patterns, CurrencyFormatTest, ::testing::ValuesIn(kCurrencyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatControllerTest, CurrencyFormatOfTheCommaLocale)
{
    FreeFormatControllerInstance();
    ScopedFormatSettings fs(TFormatSettings::Comma());
    TcxFormatController controller;
    // The Comma settings give the same text as the "Real" row of the table above.
    EXPECT_EQ(controller.CurrencyDisplayFormat(), QStringLiteral("'R$' ,0.00;'R$' -,0.00"));
}

TEST(FormatControllerTest, PositionsFindTheirItems)
{
    // The AM and PM strings are four characters long, so the time suffix takes four positions in
    // the text.
    TFormatSettings settings = Settings("dd/mm/yyyy", "hh:mm AMPM");
    settings.TimeAMString = QStringLiteral("a.m.");
    settings.TimePMString = QStringLiteral("p.m.");
    ScopedFormatSettings fs(settings);
    TcxDateTimeFormatInfo info;
    ASSERT_TRUE(TcxFormatController::ParseFormat(settings.LongTimeFormat, info));
    // The text lengths are 2 for hh, 1 for the colon, 2 for mm, 1 for the blank and 4 for "a.m.",
    // giving 10.
    EXPECT_EQ(TcxFormatController::FormatTextLength(info), 2 + 1 + 2 + 1 + 4);
    TcxDateTimeFormatItemAt at;
    // Positions are counted from 1: hh is 1–2, the colon 3, mm 4–5, the blank 6 and the suffix
    // 7–10. Position 8 therefore falls inside the suffix, which starts at 7.
    ASSERT_TRUE(TcxFormatController::FindFormatItemAt(info, 8, at));
    EXPECT_EQ(at.Kind, dtikTimeSuffix);
    EXPECT_EQ(at.ItemStart, 7);
    EXPECT_EQ(at.ItemLength, 4);
    EXPECT_EQ(at.TimeSuffixKind, 2);
    ASSERT_TRUE(TcxFormatController::FindFormatItemAt(info, 4, at));
    EXPECT_EQ(at.Kind, dtikMin);
    EXPECT_EQ(at.ItemStart, 4);
    // Position 11 lies past the 10-character text, so no item is found.
    EXPECT_FALSE(TcxFormatController::FindFormatItemAt(info, 11, at));
    // In "h:nn a/p", position 6 is the suffix. This suffix form reports kind 0, where AMPM
    // reported 2.
    ASSERT_TRUE(TcxFormatController::ParseFormat(QStringLiteral("h:nn a/p"), info));
    ASSERT_TRUE(TcxFormatController::FindFormatItemAt(info, 6, at));
    EXPECT_EQ(at.TimeSuffixKind, 0);
}

TEST(FormatControllerTest, RegularExpressionsOfDateAndTime)
{
    ScopedFormatSettings fs(Settings("d mmmm yyyy", "h:nn AMPM"));
    TcxDateTimeFormatInfo date, time;
    ASSERT_TRUE(TcxFormatController::ParseFormat(QStringLiteral("d mmmm yyyy"), date));
    // The day accepts 1–31 with an optional leading digit. The month accepts a number or any full
    // month name. The year needs exactly four digits, and the literal blank appears quoted.
    EXPECT_EQ(TcxFormatController::DateRegExpr(date),
              "([012]?[1-9]|[123]0|31)' '((0?[1-9]|1[012])|('January'|'February'|'March'|'April'|'May'|'June'|"
              "'July'|'August'|'September'|'October'|'November'|'December'))' '\\d\\d\\d\\d");
    ASSERT_TRUE(TcxFormatController::ParseFormat(QStringLiteral("h:nn AMPM"), time));
    // The 12-hour form limits the hour to 1–12 and makes the lower-case am/pm suffix optional. The
    // 24-hour form below allows 0–23.
    EXPECT_EQ(TcxFormatController::TimeRegExpr(time), "(0?[1-9]|1[012])\\:[0-5]?\\d' '('am'|'pm')?");
    ASSERT_TRUE(TcxFormatController::ParseFormat(QStringLiteral("HH:nn:ss"), time));
    EXPECT_EQ(TcxFormatController::TimeRegExpr(time), "([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d");
}

TEST(FormatControllerTest, DateMasksOfferTheSmartWordsAndNowOnlyWithTime)
{
    FreeFormatControllerInstance();
    ScopedFormatSettings fs(Settings("dd/mm/yyyy", "hh:nn:ss"));
    TcxFormatController controller;
    // The date mask begins with the day pattern and the escaped "/" separator. It also accepts
    // words such as 'tomorrow', but not 'now', which only the date-time mask offers.
    EXPECT_TRUE(controller.DateRegExprMask().startsWith("(([012]?[1-9]|[123]0|31)\\/"));
    EXPECT_TRUE(controller.DateRegExprMask().contains("|'tomorrow'|"));
    EXPECT_FALSE(controller.DateRegExprMask().contains("'now'"));
    EXPECT_TRUE(controller.DateTimeRegExprMask().contains("' '(([01]?\\d|2[0-3])\\:"));
    EXPECT_TRUE(controller.DateTimeRegExprMask().contains("|'now')"));
}

TEST(FormatControllerTest, AssignedValuesSurviveRefresh)
{
    FreeFormatControllerInstance();
    ScopedFormatSettings fs(Settings("dd/mm/yyyy", "hh:nn:ss"));
    TcxFormatController controller;
    // Each setter pins its value so that a later Refresh leaves it as assigned.
    controller.SetCurrencyDisplayFormat("0.00");
    controller.SetDateStandardMask("!99/99;1; ");
    controller.SetDateRegExprMask("x");
    controller.SetDateTimeRegExprMask("y");
    controller.SetDateTimeStandardMask("z");
    // Installs different settings for the rest of the test. The nested scope object is destroyed
    // first, before the outer one.
    ScopedFormatSettings other(Settings("yyyy-mm-dd", "hh:nn"));
    controller.Refresh();
    EXPECT_EQ(controller.CurrencyDisplayFormat(), "0.00");
    EXPECT_EQ(controller.DateStandardMask(), "!99/99;1; ");
    // Values that were never assigned follow the new yyyy-mm-dd settings. DefaultDateMask keeps
    // tracking the settings even though DateStandardMask was pinned.
    EXPECT_EQ(controller.DefaultDateMask(), "!9999\\-99\\-99;1; ");
    EXPECT_EQ(controller.DateRegExprMask(), "x");
    EXPECT_EQ(controller.DateTimeRegExprMask(), "y");
    EXPECT_EQ(controller.DateTimeStandardMask(), "z");
    EXPECT_EQ(controller.MaskedDateFormat(), "yyyy'-'mm'-'dd");
}

// --- listeners --------------------------------------------------------------------------------------

class RecordingListener : public IcxFormatSettingsListener {
public:
    // Keeps a reference to the log, so the log must outlive the listener. The fixture declares
    // m_log before the listeners to ensure this.
    RecordingListener(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void FormatSettingsChanged() override { m_log.push_back(m_name + " formats"); }

protected:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Implements both listener interfaces, so it can log both a formats entry and a clock entry.
class ClockListener : public RecordingListener, public IcxClockChangeListener {
public:
    using RecordingListener::RecordingListener;
    void ClockChanged() override { m_log.push_back(m_name + " clock"); }
};

class FormatListenersTest : public ::testing::Test {
protected:
    void SetUp() override { FreeFormatControllerInstance(); }
    // Switches automatic updates back on after OtherSettingsAndDisabledUpdatesChangeNothing turns
    // them off, so that later tests still react to a locale change.
    void TearDown() override { platform::TApplication::SetUpdateFormatSettings(true); }

    // Members are built in declaration order. The settings are therefore installed before the
    // controller reads them, and the controller, which is given the listeners' addresses, is
    // destroyed before the listeners and the log.
    ScopedFormatSettings m_settings{Settings("yyyy-mm-dd", "hh:nn")};
    std::vector<std::string> m_log;
    RecordingListener m_first{m_log, "first"};
    ClockListener m_second{m_log, "second"};
    TcxFormatController m_controller;
};

TEST_F(FormatListenersTest, LocaleChangeReloadsTheSettingsAndTellsListenersInOrder)
{
    m_controller.AddListener(&m_first);
    m_controller.AddListener(&m_second);
    m_controller.AddListener(&m_first);
    // Adding m_first a second time does not add a second entry, so it will be told only once.
    EXPECT_EQ(m_controller.ListenerCount(), 2);
    // The controller has a window only while it has listeners, as WindowLivesWhileListened shows.
    ASSERT_NE(m_controller.Window(), nullptr);
    QEvent change(QEvent::LocaleChange);
    // A locale change reloads the settings from the system locale, replacing those installed by
    // the fixture. It then tells the listeners in the order they were added.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(m_log, (std::vector<std::string>{"first formats", "second formats"}));
    // The settings are the system locale's again, and the formats follow them.
    EXPECT_EQ(platform::FormatSettings().ShortDateFormat, TFormatSettings::FromSystemLocale().ShortDateFormat);
    TcxDateTimeFormatInfo expected;
    TcxFormatController::ParseFormat(TFormatSettings::FromSystemLocale().ShortDateFormat, expected);
    // The date items are parsed again from the reloaded short date format.
    EXPECT_EQ(m_controller.DateFormatItems().Items, expected.Items);
}

TEST_F(FormatListenersTest, OtherSettingsAndDisabledUpdatesChangeNothing)
{
    m_controller.AddListener(&m_first);
    const QString section = QStringLiteral("Environment");
    // A setting change whose section is "Environment" is passed as the address of a QString. It is
    // not a locale change, so nothing is reloaded and no listener is told.
    platform::Perform(*m_controller.Window(), platform::WM_SETTINGCHANGE, 0, reinterpret_cast<std::intptr_t>(&section));
    // With updates turned off, even a real locale change must leave the formats and the log as
    // they were.
    platform::TApplication::SetUpdateFormatSettings(false);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_controller.MaskedDateFormat(), "yyyy'-'mm'-'dd");
}

TEST_F(FormatListenersTest, ClockChangeReachesClockListenersOnly)
{
    m_controller.AddListener(&m_first);
    m_controller.AddListener(&m_second);
    // WM_TIMECHANGE is handled with result 0. It reaches only the listener that implements
    // IcxClockChangeListener, and it does not send a formats notification.
    EXPECT_EQ(platform::Perform(*m_controller.Window(), platform::WM_TIMECHANGE), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"second clock"}));
}

TEST_F(FormatListenersTest, WindowLivesWhileListened)
{
    // No window exists before the first listener is added. It stays while at least one listener
    // remains and is gone once the last one is removed.
    EXPECT_EQ(m_controller.Window(), nullptr);
    m_controller.AddListener(&m_first);
    m_controller.AddListener(&m_second);
    m_controller.RemoveListener(&m_first);
    EXPECT_NE(m_controller.Window(), nullptr);
    m_controller.RemoveListener(&m_second);
    EXPECT_EQ(m_controller.Window(), nullptr);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    // After the window is gone, a locale change no longer reaches the former listeners.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(FormatListenersTest, TranslationChangesRebuildUnlessLocked)
{
    m_controller.AddListener(&m_first);
    auto& repository = ResourceStringsRepositoryInstance();
    // Building the controller registered it with the resource strings repository.
    ASSERT_GE(repository.ListenerCount(), 1);
    IdxLocalizerListener& asListener = m_controller;
    // While the controller is locked by BeginUpdate, a translation change does not notify anyone.
    // EndUpdate adds no notification of its own either, since the log holds a single entry only
    // after the second call.
    m_controller.BeginUpdate();
    asListener.TranslationChanged();
    EXPECT_TRUE(m_log.empty());
    m_controller.EndUpdate();
    asListener.TranslationChanged();
    EXPECT_EQ(m_log, (std::vector<std::string>{"first formats"}));
}

TEST(FormatControllerTest, TheFirstControllerIsTheInstance)
{
    FreeFormatControllerInstance();
    {
        // After a free, the first controller built becomes the instance. The second one does not
        // replace it.
        TcxFormatController first;
        TcxFormatController second;
        EXPECT_EQ(&FormatControllerInstance(), &first);
    }
    // With both controllers destroyed, FormatControllerInstance creates a new one and returns that
    // same object on every later call.
    TcxFormatController& created = FormatControllerInstance();
    EXPECT_EQ(&FormatControllerInstance(), &created);
    // Frees it again so that later tests start with no instance.
    FreeFormatControllerInstance();
}

}  // namespace
