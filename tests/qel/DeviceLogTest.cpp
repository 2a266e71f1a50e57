/*
 * Checks WriteDeviceLog, which appends a timestamped line to a per-day file in a Logs folder under
 * the program folder and hands back the line it wrote. The file is named by a prefix and the day
 * of the month. The fixture fixes the clock and the format settings, so every line and file name
 * is known in advance, and each test gets its own program folder. The tests also cover removing
 * the next day's files, moving an oversized file to a numbered name, and raising EDeviceLog when
 * the folder or the file cannot be written.
 */
#include "qel/uQelClass_Log.h"

#include "platform/DateUtils.h"
#include "platform/Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace qel;
using platform::EncodeDate;
using platform::EncodeTime;
using platform::FileExists;
using testsupport::TempEnvironment;

namespace {

class DeviceLog : public ::testing::Test {
protected:
    std::string LogFile(const std::string& name) const { return env.ProgramFolder() + "Logs/" + name; }
    // Seeds a log file before the call under test; the default content lets a test tell a file
    // that was left alone from one that was rewritten.
    void MakeLog(const std::string& name, const QByteArray& data = "old\r\n")
    {
        platform::ForceDirectories(env.ProgramFolder() + "Logs");
        TempEnvironment::WriteAll(LogFile(name), data);
    }

    TempEnvironment env;
    platform::ScopedFormatSettings comma{platform::TFormatSettings::Comma()};
    // With day 14, month 03 and 09:05:07.042 fixed, every line starts "14/03 09:05:07 042" and
    // today's file is qelwin14.log.
    platform::ScopedNowSource clock{[] { return EncodeDate(2026, 3, 14) + EncodeTime(9, 5, 7, 42); }};
};

// Both calls see the same instant, so they return the same text, and the file then holds two
// lines, each closed by CR LF.
TEST_F(DeviceLog, FirstCallCreatesTheFolderAndEachCallAddsOneLine)
{
    ASSERT_FALSE(platform::DirectoryExists(env.ProgramFolder() + "Logs"));
    EXPECT_EQ(WriteDeviceLog("qelwin", "Porta COM Aberta"), "14/03 09:05:07 042 Porta COM Aberta");
    EXPECT_EQ(WriteDeviceLog("qelwin", "Porta COM Aberta"), "14/03 09:05:07 042 Porta COM Aberta");
    EXPECT_EQ(TempEnvironment::ReadAll(LogFile("qelwin14.log")),
              "14/03 09:05:07 042 Porta COM Aberta\r\n14/03 09:05:07 042 Porta COM Aberta\r\n");
}

// The returned line has each CR LF pair removed, while the file keeps the message unchanged and
// adds only its own closing CR LF.
TEST_F(DeviceLog, LineHandedBackHasNoLineBreakPairs)
{
    EXPECT_EQ(WriteDeviceLog("qelwin", "< {1\r\n02}"), "14/03 09:05:07 042 < {102}");
    EXPECT_EQ(TempEnvironment::ReadAll(LogFile("qelwin14.log")), "14/03 09:05:07 042 < {1\r\n02}\r\n");
}

// On day 14 the day-15 files are deleted in order: first the base file, then _1, then _2, stopping
// at the first missing number. Other days and today's numbered files are not touched.
TEST_F(DeviceLog, TomorrowsFilesGoUpToTheFirstMissingNumber)
{
    for (const char* name : {"qelwin15.log", "qelwin15_1.log", "qelwin15_2.log", "qelwin15_4.log",
                             "qelwin16.log", "qelwin14_1.log"})
        MakeLog(name);
    WriteDeviceLog("qelwin", "x");
    EXPECT_FALSE(FileExists(LogFile("qelwin15.log")));
    EXPECT_FALSE(FileExists(LogFile("qelwin15_1.log")));
    EXPECT_FALSE(FileExists(LogFile("qelwin15_2.log")));
    EXPECT_TRUE(FileExists(LogFile("qelwin15_4.log")));  // past the gap at _3
    EXPECT_TRUE(FileExists(LogFile("qelwin16.log")));
    EXPECT_TRUE(FileExists(LogFile("qelwin14_1.log")));
}

// Deletion starts from the unnumbered file, so without it a numbered day-15 file stays.
TEST_F(DeviceLog, TomorrowWithoutItsFirstFileKeepsTheNumberedOnes)
{
    MakeLog("qelwin15_1.log");
    WriteDeviceLog("qelwin", "x");
    EXPECT_TRUE(FileExists(LogFile("qelwin15_1.log")));
}

// On day 31 the next day wraps to 01, and its files are removed. The inner clock replaces the
// fixture's for this test, as the returned line shows.
TEST_F(DeviceLog, OnTheLastDayOfTheMonthTheFirstDayGoes)
{
    platform::ScopedNowSource endOfYear([] { return EncodeDate(2025, 12, 31) + EncodeTime(23, 59, 59, 999); });
    MakeLog("qelwin01.log");
    MakeLog("qelwin01_1.log");
    EXPECT_EQ(WriteDeviceLog("qelwin", "x"), "31/12 23:59:59 999 x");
    EXPECT_FALSE(FileExists(LogFile("qelwin01.log")));
    EXPECT_FALSE(FileExists(LogFile("qelwin01_1.log")));
    EXPECT_TRUE(FileExists(LogFile("qelwin31.log")));
}

struct SplitCase {
    const char* name;
    int64_t size;
    bool split;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class DeviceLogSplit : public DeviceLog, public ::testing::WithParamInterface<SplitCase> {};

// When today's file is too big, it is renamed to the first free number (_2 here, since _1 exists
// and keeps its old line), and the new line starts a fresh qelwin14.log.
TEST_P(DeviceLogSplit, LargeFileMovesToTheFirstFreeNumber)
{
    const QByteArray big(static_cast<qsizetype>(GetParam().size), 'a');
    MakeLog("qelwin14.log", big);
    MakeLog("qelwin14_1.log");
    WriteDeviceLog("qelwin", "novo");
    const QByteArray line = "14/03 09:05:07 042 novo\r\n";
    if (GetParam().split) {
        EXPECT_EQ(TempEnvironment::ReadAll(LogFile("qelwin14.log")), line);
        EXPECT_EQ(TempEnvironment::ReadAll(LogFile("qelwin14_1.log")), "old\r\n");
        EXPECT_EQ(TempEnvironment::ReadAll(LogFile("qelwin14_2.log")), big);
    } else {
        EXPECT_EQ(TempEnvironment::ReadAll(LogFile("qelwin14.log")), big + line);
        EXPECT_FALSE(FileExists(LogFile("qelwin14_2.log")));
    }
}

// The limit is inclusive: at exactly 2097152 bytes the line is appended, and one byte more moves
// the file.
INSTANTIATE_TEST_SUITE_P(Sizes, DeviceLogSplit,
    ::testing::Values(SplitCase{"Exactly2MiB", 2097152, false}, SplitCase{"OneByteOver2MiB", 2097153, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceLog, FolderThatCannotBeCreatedRaises)
{
    TempEnvironment::WriteAll(env.ProgramFolder() + "Logs", "a file where the folder should be");
    EXPECT_THROW(WriteDeviceLog("qelwin", "x"), EDeviceLog);
}

TEST_F(DeviceLog, FileThatCannotBeWrittenRaises)
{
    platform::ForceDirectories(LogFile("qelwin14.log"));  // a folder where today's file should be
    EXPECT_THROW(WriteDeviceLog("qelwin", "x"), EDeviceLog);
}

// FileSizeByName gives the byte count, and -1 both for a missing path and for a folder.
TEST_F(DeviceLog, FileSizeByNameIsMinusOneWhenMissing)
{
    EXPECT_EQ(FileSizeByName(LogFile("none.log")), -1);
    MakeLog("five.log", "12345");
    EXPECT_EQ(FileSizeByName(LogFile("five.log")), 5);
    EXPECT_EQ(FileSizeByName(env.ProgramFolder()), -1);
}

}  // namespace
