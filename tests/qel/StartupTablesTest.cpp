/*
 * Checks three start-up units that fill shared tables on their first initialization and free them
 * once initializations and finalizations balance, then checks what the filled tables hold. The
 * SysUtilsQel tables also record the date of start-up and size February from its year, so those
 * tests pin the clock before initializing.
 */
#include "qel/SysUtilsQel_Tables.h"
#include "qel/ZimCurrencyEdit.h"
#include "qel/uKweUtils_Tables.h"

#include "platform/DateUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace qel;
using platform::EncodeDate;

namespace {

struct UnitCase {
    const char* name;
    std::function<void()> initialize, finalize;
    std::function<bool()> filled;
};
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class StartupTables : public ::testing::TestWithParam<UnitCase> {};

TEST_P(StartupTables, FilledOnFirstInitializationAndFreedWhenTheCounterReturnsToZero)
{
    const UnitCase& unit = GetParam();
    // The unit must start unfilled, so no earlier test may leave it initialized; each test pairs
    // every Initialize with a Finalize.
    ASSERT_FALSE(unit.filled());
    unit.initialize();
    EXPECT_TRUE(unit.filled());
    unit.initialize();
    unit.finalize();
    EXPECT_TRUE(unit.filled()) << "freed while a user was left";
    unit.finalize();
    EXPECT_FALSE(unit.filled());
    unit.finalize();  // one finalization too many is harmless
    // Initializing again after the count has reached zero fills the tables anew.
    unit.initialize();
    EXPECT_TRUE(unit.filled());
    unit.finalize();
}

INSTANTIATE_TEST_SUITE_P(Units, StartupTables,
    ::testing::Values(UnitCase{"ZimCurrencyEdit", InitializeZimCurrencyEdit, FinalizeZimCurrencyEdit,
                               [] { return NumberWordSets() != nullptr; }},
                      UnitCase{"KweUtils", InitializeKweUtils, FinalizeKweUtils, [] { return TrueWords() != nullptr; }},
                      UnitCase{"SysUtilsQel", InitializeSysUtilsQel, FinalizeSysUtilsQel,
                               [] { return SysUtilsTables() != nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FebruaryCase {
    const char* name;
    int year;
    int days;
};
void PrintTo(const FebruaryCase& c, std::ostream* os) { *os << c.name; }

class FebruaryLength : public ::testing::TestWithParam<FebruaryCase> {};

TEST_P(FebruaryLength, FollowsTheYearOfStartUp)
{
    // Noon on 9 July of the case's year; the half day shows that the time of day does not change
    // the recorded date. The tables are filled under this clock because nothing else holds the
    // unit initialized.
    platform::ScopedNowSource clock([] { return EncodeDate(GetParam().year, 7, 9) + 0.5; });
    InitializeSysUtilsQel();
    const TSysUtilsTables& t = *SysUtilsTables();
    // Index 1 is February: a year divisible by four gives 29, 2100 included, as the century case
    // expects.
    EXPECT_EQ(t.DaysPerMonth[1], GetParam().days);
    EXPECT_EQ(t.Year, GetParam().year);
    EXPECT_EQ(t.Month, 7);
    EXPECT_EQ(t.Day, 9);
    FinalizeSysUtilsQel();
}

INSTANTIATE_TEST_SUITE_P(Years, FebruaryLength,
    ::testing::Values(FebruaryCase{"Leap2024", 2024, 29}, FebruaryCase{"Common2025", 2025, 28},
                      FebruaryCase{"Century2100CountsAsLeap", 2100, 29}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupTablesContent, HoldTheSystemsTexts)
{
    InitializeZimCurrencyEdit();
    InitializeKweUtils();
    InitializeSysUtilsQel();
    // All three units are initialized before reading and finalized in reverse order, leaving none
    // filled for the next test.
    const auto& words = *NumberWordSets();
    EXPECT_EQ(words[0].Units[2], "Três");
    EXPECT_EQ(words[0].Teens[3], "Quatorze");
    EXPECT_EQ(words[0].Tens[4], "Cinquenta");
    EXPECT_EQ(words[0].Hundreds[0], "Cento");
    EXPECT_EQ(words[1].Hundreds, words[0].Hundreds);
    EXPECT_EQ(words[1].Units, words[0].Units);
    EXPECT_EQ((*TrueWords())[0], "Verdadeiro");
    EXPECT_EQ((*TrueWords())[4], "1");
    const TSysUtilsTables& t = *SysUtilsTables();
    EXPECT_EQ(t.UserNameKey, "UserName");
    EXPECT_EQ(t.MonthNames[2], "Março");
    EXPECT_EQ(t.MonthNames[11], "Dezembro");
    EXPECT_EQ(t.DaysPerMonth[10], 30);
    EXPECT_EQ(t.StateCodes.front(), "RS");
    EXPECT_EQ(t.StateCodes[7], "DF");
    EXPECT_EQ(t.StateCodes.back(), "TO");
    EXPECT_EQ(t.ServiceControlPath, "/usr/bin/sc.exe");  // the system folder stands in for Windows'
    FinalizeSysUtilsQel();
    FinalizeKweUtils();
    FinalizeZimCurrencyEdit();
}

}  // namespace
