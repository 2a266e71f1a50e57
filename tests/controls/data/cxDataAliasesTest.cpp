/*
 * Tests that the data layer's alias functions and types reach the value types, calendar table and
 * format controller they name. Most checks compare an alias's result with the direct member call
 * on the same object, or with a known value. The format test gets the controller instance, changes
 * its masks and frees the instance at the end.
 */
#include "controls/data/cxDataAliases.h"

#include "DataTestSupport.h"

#include "platform/DateUtils.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace cx;
using platform::Variant;

namespace {

TEST(cxDataAliases, StringTypesAreTheTextTypes)
{
    EXPECT_TRUE(IsStringType(TcxStringValueType::Instance()));
    EXPECT_TRUE(IsStringType(TcxWideStringValueType::Instance()));
    EXPECT_FALSE(IsStringType(TcxIntegerValueType::Instance()));
    EXPECT_FALSE(IsStringType(TcxValueType::Instance()));
    // A null type pointer counts as not a string type rather than failing.
    EXPECT_FALSE(IsStringType(nullptr));
}

TEST(cxDataAliases, NormalizeValueConvertsToTheTypesKind)
{
    Variant value("12");
    // The text "12" converts, so the call returns true and the variant itself changes to an
    // integer.
    EXPECT_TRUE(NormalizeValue(TcxIntegerValueType::Instance(), value));
    EXPECT_EQ(value.VarType(), platform::varInteger);
    EXPECT_EQ(value.ToInt(), 12);

    Variant text("twelve");
    EXPECT_FALSE(NormalizeValue(TcxIntegerValueType::Instance(), text));
    EXPECT_EQ(text.ToString(), "twelve");  // left as it was

    Variant null = Variant::Null();
    // A null value passes normalization for an integer type and stays null.
    EXPECT_TRUE(NormalizeValue(TcxIntegerValueType::Instance(), null));
    EXPECT_TRUE(null.IsNull());
}

// The calendar's second names give what the table's own operations give.
TEST(cxDataAliases, CalendarNamesReachTheTablesOperations)
{
    TcxGregorianCalendarTable table;
    // January 31 of a leap year makes the month clamp visible: one month later gives February 29,
    // not 28.
    const TDateTime lastOfJanuary = platform::EncodeDate(2024, 1, 31);
    CalendarDateRecord record;
    DateToRecord(table, record, lastOfJanuary);
    EXPECT_EQ(record, table.ToCalendarDateTime(lastOfJanuary));
    EXPECT_EQ(RecordToDate(table, record), lastOfJanuary);
    EXPECT_EQ(AddMonths(table, 1, lastOfJanuary), platform::EncodeDate(2024, 2, 29));  // cut to February
    EXPECT_EQ(AddMonthsToRecord(table, record, 1), table.ShiftMonths(record, 1));
    EXPECT_EQ(AddYears(table, 1, lastOfJanuary), table.ShiftYears(lastOfJanuary, 1));
    EXPECT_EQ(DaysInMonthOfYear(table, 2023, 2), 28);
    // Compared with MonthLength on the same arguments, so the first argument goes through
    // unchanged.
    EXPECT_EQ(DaysInMonth(table, -1, 2024, 2), table.MonthLength(-1, 2024, 2));
    EXPECT_TRUE(IsValidDate(table, lastOfJanuary));
    EXPECT_EQ(WeekNumber(table, 1, 2, lastOfJanuary), table.WeekNumberOf(1, 2, lastOfJanuary));
}

// The lookup grid's controller derives from the standard one, which is the data layer's own.
static_assert(std::is_same_v<TcxDataController, TcxCustomDataController>);
static_assert(std::is_same_v<TcxDataBinding, TcxCustomDataBinding>);

TEST(cxDataAliases, FormatNamesReachTheControllersSettings)
{
    TcxFormatController& formats = FormatControllerInstance();
    // The mask is set first so the alias can be checked against this exact string.
    formats.SetDateStandardMask(QStringLiteral("!99/99/0000;1;_"));
    EXPECT_EQ(StandardDateEditMask(formats), formats.DateStandardMask());
    EXPECT_EQ(StandardDateEditMask(formats), QStringLiteral("!99/99/0000;1;_"));
    EXPECT_EQ(RegExprDateTimeEditMask(formats), formats.DateTimeRegExprMask());
    // Assigning a date-time mask is what makes the assigned check below true.
    formats.SetDateTimeStandardMask(QStringLiteral("!99/99/0000 90:00;1;_"));
    EXPECT_TRUE(StandardDateTimeMaskAssigned(formats));
    EXPECT_EQ(UsesPlatformDateFormats(formats), formats.UsePlatformFormats());
    // Releases the controller instance obtained at the start of the test.
    FreeFormatControllerInstance();
}

}  // namespace
