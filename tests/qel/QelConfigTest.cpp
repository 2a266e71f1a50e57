/*
 * Checks TQelConfig, a tree of six slots with four canais each, two lados per canal and four bicos
 * per lado, indexed from 1 and linked back to their parents. ApplyCanalLine sets one canal from a
 * text line, and CanalLine renders it back, prefixed by the slot and canal digits. SaveToFile
 * writes a TQelConfig header line followed by the 24 canal lines, and LoadFromFile applies such a
 * file line by line. The tests pin which malformed text is ignored, partly applied or reported,
 * and when EQelConfigError or its read-failure form EQelConfigReadError is raised.
 */
#include "qel/uQELConf.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qel;
using testsupport::TempEnvironment;

namespace {

// Canal text of a new configuration: 0 sides, mode x, two decimal digits 3 and 3, then two unused
// side texts, each a mode letter A with four zero pump numbers.
const std::string kNewCanal = "0x33A00000000A00000000";

// Every canal line of the configuration, slot 1 canal 1 first.
std::vector<std::string> AllLines(const TQelConfig& config)
{
    std::vector<std::string> lines;
    for (int slot = 1; slot <= 6; ++slot)
        for (int canal = 1; canal <= 4; ++canal) lines.push_back(config.CanalLine(slot, canal));
    return lines;
}

// Baseline of a default-built configuration, compared against to prove that nothing else changed.
std::vector<std::string> NewLines() { return AllLines(TQelConfig()); }

// Indexes start at 1, and each canal, lado and bico points back to the node that holds it.
TEST(QelConfigTest, NewConfigurationHasNumberedNodesAndDefaults)
{
    TQelConfig config;
    EXPECT_EQ(config.Slots[6].Number, 6);
    const TCanal& canal = config.Slots[2].Canais[3];
    EXPECT_EQ(canal.Number, 3);
    EXPECT_EQ(canal.Slot, &config.Slots[2]);
    EXPECT_EQ(canal.Mode, 'x');
    EXPECT_EQ(canal.PriceDecimals, 3);
    EXPECT_EQ(canal.LitreDecimals, 3);
    EXPECT_EQ(canal.ErrorCode, 0);
    EXPECT_EQ(canal.Lados[2].Number, 2);
    EXPECT_EQ(canal.Lados[2].Canal, &canal);
    EXPECT_EQ(canal.Lados[2].Mode, 'A');
    const TBico& bico = canal.Lados[2].Bicos[4];
    EXPECT_EQ(bico.Position, 4);
    EXPECT_EQ(bico.PumpNumber, 0);
    EXPECT_EQ(bico.Status, 'P');
    EXPECT_EQ(bico.Lado, &canal.Lados[2]);
    EXPECT_EQ(config.CanalLine(1, 1), "11" + kNewCanal);
    EXPECT_EQ(config.CanalLine(6, 4), "64" + kNewCanal);
}

struct ApplyCase {
    const char* name;
    const char* before;  // applied first, "" for none
    std::string line;
    std::string canalText;  // canal 1 of slot 1 afterwards
    int errorCode;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// In "o112A32A01020304B05060708", the o, slot 1 and canal 1 select the canal. The canal text then
// reads sides 2, mode A and decimal digits 3 and 2, followed by two side texts. Each side text is
// a mode and four two-digit pumps: A with 01 to 04, and B with 05 to 08. Text that stops early
// keeps whatever was read before the bad field.
const ApplyCase kApplyCases[] = {
    {"TwoSides", "", "o112A32A01020304B05060708", "2A32A01020304B05060708", 0},
    {"OneSideLeavesTheSecondUnused", "", "o111A32A01020304B05060708", "1A32A01020304A00000000", 0},
    {"ModeC", "", "o111C32C01020000A00000000", "1C32C01020000A00000000", 0},
    {"MoreThanTwoSidesWritesBoth", "", "o119A32A01020304B05060708", "9A32A01020304B05060708", 0},
    {"PumpNotANumberReadsZero", "", "o112A32A01xx0304B05060708", "2A32A01000304B05060708", 0},
    {"ExtraCharactersIgnored", "", "o112A32A01020304B05060708zz", "2A32A01020304B05060708", 0},
    {"CanalTextTooShort", "", "o112A32A01020304B0506070", kNewCanal, 21},
    {"SidesNotANumberStopsAtOnce", "", "o11xA32A01020304B05060708", kNewCanal, 0},
    {"DecimalsNotANumberStopAfterTheMode", "", "o112Ax2A01020304B05060708", "2A33A00000000A00000000", 0},
    {"FewerSidesClearThePumps", "o112A32A01020304B05060708", "o110A32A01020304B05060708",
     "0A32A00000000A00000000", 0},
    {"NoLeadingO", "", "x112A32A01020304B05060708", kNewCanal, 0},
    {"SlotNotADigit", "", "oa12A32A01020304B05060708", kNewCanal, 0},
    {"CanalNotADigit", "", "o1a2A32A01020304B05060708", kNewCanal, 0},
    {"SlotZero", "", "o012A32A01020304B05060708", kNewCanal, 0},
    {"CanalMissing", "", "o1", kNewCanal, 0},
    {"Empty", "", "", kNewCanal, 0},
};

class ApplyCanalLineTest : public ::testing::TestWithParam<ApplyCase> {};

// Only slot 1 canal 1 may differ; the other 23 lines must equal a new configuration's.
TEST_P(ApplyCanalLineTest, ChangesOnlyItsCanal)
{
    const ApplyCase& c = GetParam();
    TQelConfig config;
    config.ApplyCanalLine(c.before);
    config.ApplyCanalLine(c.line);
    EXPECT_EQ(config.CanalLine(1, 1), "11" + c.canalText);
    EXPECT_EQ(config.Slots[1].Canais[1].ErrorCode, c.errorCode);
    std::vector<std::string> others = AllLines(config), expected = NewLines();
    others.erase(others.begin());
    expected.erase(expected.begin());
    EXPECT_EQ(others, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyCanalLineTest, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QelConfigTest, ApplyReachesTheNamedCanal)
{
    TQelConfig config;
    config.ApplyCanalLine("o642A32A01020304B05060708");
    EXPECT_EQ(config.CanalLine(6, 4), "642A32A01020304B05060708");
    EXPECT_EQ(config.Slots[6].Canais[4].Lados[2].Bicos[3].PumpNumber, 7);
    EXPECT_EQ(config.Slots[6].Canais[4].Lados[2].Mode, 'B');
}

// In mode C the side text "C01020000" puts pump 01 in the first bico and sets that bico's Position
// to 02, while the other bicos keep their own positions.
TEST(QelConfigTest, ModeCCarriesThePositionInTheFirstNozzle)
{
    TQelConfig config;
    config.ApplyCanalLine("o111C32C01020000A00000000");
    const TLado& side = config.Slots[1].Canais[1].Lados[1];
    EXPECT_EQ(side.Bicos[1].PumpNumber, 1);
    EXPECT_EQ(side.Bicos[1].Position, 2);
    for (int p = 2; p <= 4; ++p) {
        EXPECT_EQ(side.Bicos[p].PumpNumber, 0) << p;
        EXPECT_EQ(side.Bicos[p].Position, p) << p;
    }
    EXPECT_EQ(side.ToText(), "C01020000");
    // The unused side was cleared to mode I, though its text still reads A00000000.
    EXPECT_EQ(config.Slots[1].Canais[1].Lados[2].Mode, 'I');
}

// Slot 7 or 9 and canal 5 or 0 raise, even though a slot of 0 in ApplyCanalLine is silently
// ignored. Indexing Slots[0] raises as well.
TEST(QelConfigTest, SlotOrCanalOutsideTheTreeRaisesAndChangesNothing)
{
    TQelConfig config;
    for (const char* line : {"o712A32A01020304B05060708", "o152A32A01020304B05060708", "o102A32A01020304B05060708",
                             "o902A32A01020304B05060708"})
        EXPECT_THROW(config.ApplyCanalLine(line), EQelConfigError) << line;
    EXPECT_EQ(AllLines(config), NewLines());
    EXPECT_THROW(config.CanalLine(7, 1), EQelConfigError);
    EXPECT_THROW(config.CanalLine(1, 0), EQelConfigError);
    EXPECT_THROW(config.Slots[0], EQelConfigError);
}

// ---- the file

std::string FileText(const std::vector<std::string>& lines, const char* header = "TQelConfig",
                     const char* eol = "\r\n")
{
    std::string text = std::string(header) + eol;
    for (const std::string& line : lines) text += line + eol;
    return text;
}

TEST(QelConfigFileTest, NewConfigurationSavesTwentyFourDefaultLines)
{
    TempEnvironment env;
    const std::string path = env.File(QelConfigFileName);
    TQelConfig().SaveToFile(path);
    std::string expected = "TQelConfig\r\n";
    for (int slot = 1; slot <= 6; ++slot)
        for (int canal = 1; canal <= 4; ++canal)
            expected += std::to_string(slot) + std::to_string(canal) + kNewCanal + "\r\n";
    EXPECT_EQ(TempEnvironment::ReadAll(path).toStdString(), expected);
}

// The line "o431C23C07030000A00000000" is in mode C, so its pump 07 and position 03 survive the
// round trip as Bicos[1].Position 3 of slot 4 canal 3.
TEST(QelConfigFileTest, SavedConfigurationLoadsBack)
{
    TempEnvironment env;
    const std::string path = env.File(QelConfigFileName);
    TQelConfig saved;
    saved.ApplyCanalLine("o112A32A01020304B05060708");
    saved.ApplyCanalLine("o431C23C07030000A00000000");
    saved.ApplyCanalLine("o641B22B12111009A00000000");
    saved.SaveToFile(path);
    TQelConfig loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(AllLines(loaded), AllLines(saved));
    EXPECT_EQ(loaded.Slots[4].Canais[3].Lados[1].Bicos[1].Position, 3);
}

struct LoadCase {
    const char* name;
    std::string content;
    std::vector<std::string> expected;  // the configuration's lines afterwards
    std::vector<std::string> reported = {};  // each is in the report; none when empty
    bool unread = false;  // reported as a file that could not be read, which its owner keeps
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// The index is (slot − 1) × 4 + (canal − 1), so index 1 is slot 1 canal 2.
std::vector<std::string> NewWith(std::initializer_list<std::pair<int, std::string>> changes)
{
    std::vector<std::string> lines = NewLines();
    for (const auto& [index, line] : changes) lines[index] = line;
    return lines;
}

const std::string kLine11 = "112A32A01020304B05060708";
const std::string kLine12 = "121B21B09000000A00000000";

// File lines have no leading o. Reports count the header as Linha 1, so the first canal line is
// Linha 2. A header that differs, even only in case, is a read error, and nothing is applied. A
// byte order mark is skipped, and lines past the 24th canal line are not applied. Unlike
// ApplyCanalLine, a slot 0 line in a file is reported.
const LoadCase kLoadCases[] = {
    {"CrLfLines", FileText({kLine11, kLine12}), NewWith({{0, kLine11}, {1, kLine12}})},
    {"LfLines", FileText({kLine11, kLine12}, "TQelConfig", "\n"), NewWith({{0, kLine11}, {1, kLine12}})},
    {"LinesInFileOrderLastWins", FileText({kLine11, "112B22B01020304B05060708"}),
     NewWith({{0, "112B22B01020304B05060708"}})},
    {"OtherFirstLine", FileText({kLine11}, "TQelConfig2"), NewLines(), {"não começa com a linha \"TQelConfig\""}, true},
    {"LowerCaseFirstLine", FileText({kLine11}, "tqelconfig"), NewLines(), {"\"TQelConfig\""}, true},
    {"ByteOrderMarkAlone", "\xEF\xBB\xBF", NewLines()},
    {"EmptyFile", "", NewLines()},
    {"LinesPastTheTwentyFourthIgnored",
     FileText(std::vector<std::string>(24, "31" + kNewCanal)) + "112A32A01020304B05060708\r\n", NewLines()},
    {"ShortCanalTextChangesNothing", FileText({"112A3"}), NewWith({})},
    {"LinesWithoutSlotAndCanalDigitsAreReported", FileText({"", "x1" + kLine11.substr(2), kLine12, "1"}),
     NewWith({{1, kLine12}}), {"Linha 2 ", "Linha 3 ", "Linha 5 "}},
    {"SlotZeroIsReported", FileText({"01" + kLine11.substr(2)}), NewLines(), {"Linha 2 ", "Slot 0"}},
    {"ByteOrderMarkBeforeTheFirstLine", "\xEF\xBB\xBF" + FileText({kLine11}), NewWith({{0, kLine11}})},
};

class QelConfigLoadTest : public ::testing::TestWithParam<LoadCase> {};

// Lines are compared even after a throw, because good lines are applied before the error is
// raised; a read error is told apart by its dynamic type.
TEST_P(QelConfigLoadTest, AppliesTheLinesAfterTheHeader)
{
    TempEnvironment env;
    const std::string path = env.File(QelConfigFileName);
    TempEnvironment::WriteAll(path, QByteArray::fromStdString(GetParam().content));
    TQelConfig config;
    std::string report;
    bool unread = false;
    try {
        config.LoadFromFile(path);
    } catch (const EQelConfigError& e) {
        report = e.Message();
        unread = dynamic_cast<const EQelConfigReadError*>(&e) != nullptr;
    }
    EXPECT_EQ(AllLines(config), GetParam().expected);
    EXPECT_EQ(unread, GetParam().unread) << report;
    if (GetParam().reported.empty()) {
        EXPECT_EQ(report, "");
    }
    for (const std::string& text : GetParam().reported) EXPECT_NE(report.find(text), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Cases, QelConfigLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file is not an error and leaves earlier changes in place.
TEST(QelConfigFileTest, MissingFileChangesNothing)
{
    TempEnvironment env;
    TQelConfig config;
    config.ApplyCanalLine("o112A32A01020304B05060708");
    const std::vector<std::string> before = AllLines(config);
    EXPECT_NO_THROW(config.LoadFromFile(env.File("absent.ini")));
    EXPECT_EQ(AllLines(config), before);
}

// Lines for slot 7 and canal 5 are each reported by number, and loading carries on to the slot 2
// line after them.
TEST(QelConfigFileTest, LineOutsideTheTreeIsReportedAndSkippedAndTheLinesAfterItLoad)
{
    TempEnvironment env;
    const std::string path = env.File(QelConfigFileName);
    TempEnvironment::WriteAll(
        path, QByteArray::fromStdString(FileText({kLine11, "712A32A01020304B05060708", "152A32A01020304B05060708",
                                                  "212A32A01020304B05060708"})));
    TQelConfig config;
    try {
        config.LoadFromFile(path);
        FAIL() << "no error";
    } catch (const EQelConfigError& e) {
        EXPECT_NE(e.Message().find("Linha 3"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("Linha 4"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(config.CanalLine(1, 1), kLine11);
    EXPECT_EQ(config.CanalLine(2, 1), "212A32A01020304B05060708");
}

// Each path exists but cannot be read as a file: the process's own memory file, a folder and a
// named pipe.
TEST(QelConfigFileTest, UnreadableFileRaises)
{
    // Reading these fails whoever runs the test, root included.
    TempEnvironment env;
    const std::string folder = env.File("folder");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string fifo = env.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/proc/self/mem"), folder, fifo}) {
        TQelConfig config;
        EXPECT_THROW(config.LoadFromFile(path), EQelConfigReadError) << path;
    }
}

// Saving fails when a parent of the path is a plain file, and when the path itself is a folder,
// which is left as it was.
TEST(QelConfigFileTest, UnwritableFileRaisesAndKeepsTheOldFile)
{
    TempEnvironment env;
    TempEnvironment::WriteAll(env.File("plain"), "not a folder");
    EXPECT_THROW(TQelConfig().SaveToFile(env.File("plain/Zarizuzuz.Ini")), EQelConfigError);

    // A folder where the file should be cannot be replaced; it is left as it was.
    const std::string folder = env.File(QelConfigFileName);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    EXPECT_THROW(TQelConfig().SaveToFile(folder), EQelConfigError);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
}

}  // namespace
