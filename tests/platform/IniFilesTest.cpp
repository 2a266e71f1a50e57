/*
 * Tests TIniFile, which goes back to the file on every call, and TMemIniFile, which reads once and
 * writes its whole text at UpdateFile. Section and key lookups ignore case. Writes keep comments,
 * blank lines and unrelated keys and end lines with CRLF. Floats follow the locale, and values
 * that do not parse give the caller's default. Unreadable or unwritable places report an error
 * without replacing what is there. The last test forks a saver and kills it mid-save to show the
 * file is always either the old or the new text.
 */
#include "platform/IniFiles.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using testsupport::TempEnvironment;

namespace {

TEST(IniFileTest, BareNameLivesInTheConfigurationFolder)
{
    TempEnvironment env;
    TIniFile ini("Simula.ini");
    // A name with no folder resolves into the temporary environment's configuration folder.
    EXPECT_EQ(ini.FileName(), env.ConfigFolder() + "/Simula.ini");
    ini.WriteString("config", "port", "3100");
    EXPECT_TRUE(TempEnvironment::ReadAll(env.ConfigFolder() + "/Simula.ini").contains("[config]\r\nport=3100\r\n"));
}

TEST(IniFileTest, ReadsWhatAnotherWriterChangedAndKeepsOtherLines)
{
    TempEnvironment env;
    const std::string path = env.File("a.ini");
    // The file has spaces around "=", and it is read with different case: "bico1" for Bico1 and
    // "MODO" for Modo.
    TempEnvironment::WriteAll(path, "; note\r\n[Bico1]\r\nPrc = 5,499\r\nModo=A\r\n\r\n[config]\r\nbeep=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("bico1", "MODO", "?"), "A");
    EXPECT_TRUE(ini.ReadBool("config", "beep", false));
    EXPECT_FALSE(ini.ReadBool("config", "missing", false));

    TempEnvironment::WriteAll(path, "[config]\nbeep=0\n");  // another program, LF lines
    // TIniFile reads the file again, so it sees the other writer's beep=0.
    EXPECT_FALSE(ini.ReadBool("config", "beep", true));

    ini.WriteInteger("config", "port", 3100);
    ini.WriteString("Bico2", "Modo", "C");
    ini.WriteString("config", "beep", "1");
    // The result shows LF lines rewritten as CRLF, the changed key kept in place, a new key added
    // at the end of its section, and a new section added after a blank line.
    EXPECT_EQ(TempEnvironment::ReadAll(path), "[config]\r\nbeep=1\r\nport=3100\r\n\r\n[Bico2]\r\nModo=C\r\n");
}

TEST(IniFileTest, FloatsFollowTheLocaleAndBadValuesGiveTheDefault)
{
    TempEnvironment env;
    TIniFile ini(env.File("f.ini"));
    {
        ScopedFormatSettings fs(TFormatSettings::Comma());
        // Under the comma locale the float is written with a decimal comma and read back the same
        // way.
        ini.WriteFloat("s", "v", 5.499);
        EXPECT_EQ(ini.ReadString("s", "v", ""), "5,499");
        EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "v", 0), 5.499);
    }
    ini.WriteString("s", "bad", "x1");
    // Outside that scope, text that does not parse gives the caller's default for both floats and
    // integers.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "bad", 7.5), 7.5);
    EXPECT_EQ(ini.ReadInteger("s", "bad", 4), 4);
}

TEST(IniFileTest, SectionsKeysAndErase)
{
    TempEnvironment env;
    TIniFile ini(env.File("s.ini"));
    ini.WriteString("A", "k1", "1");
    ini.WriteString("A", "k2", "2");
    ini.WriteString("B", "k", "3");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
    // The section name matches regardless of case, and keys come back in file order.
    EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"k1", "k2"}));
    ini.DeleteKey("A", "k1");
    EXPECT_FALSE(ini.ValueExists("A", "k1"));
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ReadString("B", "k", ""), "3");
}

TEST(IniFileTest, AnyIntegerButZeroIsTrueAndTextIsTheDefault)
{
    TempEnvironment env;
    const std::string path = env.File("b.ini");
    TempEnvironment::WriteAll(path, "[s]\r\ntwo=2\r\nminus=-1\r\nzero=0\r\nword=yes\r\n");
    const TIniFile ini(path);
    EXPECT_TRUE(ini.ReadBool("s", "two", false));
    EXPECT_TRUE(ini.ReadBool("s", "minus", false));
    EXPECT_FALSE(ini.ReadBool("s", "zero", true));
    EXPECT_TRUE(ini.ReadBool("s", "word", true));
    // "yes" is not an integer, so the result is the default either way.
    EXPECT_FALSE(ini.ReadBool("s", "word", false));
}

TEST(IniFileTest, UnwritableFileRaises)
{
    TempEnvironment env;
    TempEnvironment::WriteAll(env.File("plain"), "not a folder");
    // The parent path is a regular file, so the ini file cannot be created under it.
    TIniFile ini(env.File("plain/x.ini"));
    EXPECT_THROW(ini.WriteString("s", "k", "v"), EIniFileException);
    EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
}

// Things at the file's place that cannot be read, whoever runs the test (root included).
struct UnreadablePlace {
    const char* name;
    void (*make)(const QString& path);
    const char* reason;  // the program's own words; null where the system's are for `error`
    int error;
};

const UnreadablePlace kUnreadablePlaces[] = {
    {"Folder", [](const QString& p) { QDir().mkpath(p); }, "is a folder", 0},
    {"LoopingLink", [](const QString& p) { QFile::link(p, p); }, nullptr, ELOOP},
    {"DanglingLink", [](const QString& p) { QFile::link(p + ".gone", p); }, nullptr, ENOENT},
    {"Fifo", [](const QString& p) { ::mkfifo(p.toLocal8Bit().constData(), 0600); }, "not a regular file", 0},
};

class UnreadableIniFile : public ::testing::TestWithParam<UnreadablePlace> {};

TEST_P(UnreadableIniFile, ReadsAsEmptyNamesTheReasonAndIsNeverWrittenOver)
{
    TempEnvironment env;
    const std::string path = env.File("x.ini");
    GetParam().make(QString::fromStdString(path));
    struct stat before {};
    // lstat records the links themselves, not their targets, so the check afterwards shows the
    // link was left as it was.
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
    // The system names its errors in the user's language.
    const std::string reason = GetParam().reason ? GetParam().reason : std::strerror(GetParam().error);
    // ReadError must contain the reason, while reading still gives the default.
    EXPECT_NE(ini.ReadError().find(reason), std::string::npos) << ini.ReadError();
    ini.WriteString("s", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), EIniFileException);
    EXPECT_THROW(TIniFile(path).WriteString("s", "k", "v"), EIniFileException);

    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // The same mode and inode show nothing was replaced or removed at the path.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(Places, UnreadableIniFile, ::testing::ValuesIn(kUnreadablePlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemIniFileTest, MissingFileHasNoReadError)
{
    TempEnvironment env;
    TMemIniFile ini(env.File("absent.ini"));
    // A missing file is not a read error: it reads as empty and can be saved later.
    EXPECT_EQ(ini.ReadError(), "");
    ini.WriteString("s", "k", "v");
    EXPECT_NO_THROW(ini.UpdateFile());
}

TEST(MemIniFileTest, LeadingByteOrderMarkIsSkippedAndNotWritten)
{
    TempEnvironment env;
    const std::string path = env.File("bom.ini");
    TempEnvironment::WriteAll(path, "\xEF\xBB\xBF[config]\r\nport=0\r\n");
    TMemIniFile ini(path);
    EXPECT_TRUE(ini.SectionExists("config"));
    EXPECT_EQ(ini.ReadInteger("config", "port", 3100), 0);
    ini.WriteString("config", "lan", "1");
    ini.UpdateFile();
    // The byte order mark is gone from the saved text, and the new key follows port.
    EXPECT_EQ(TempEnvironment::ReadAll(path), "[config]\r\nport=0\r\nlan=1\r\n");
}

TEST(MemIniFileTest, ReadsOnceWritesWholeOnceAndLeavesNoTemporaryFile)
{
    TempEnvironment env;
    const std::string path = env.File("m.ini");
    TempEnvironment::WriteAll(path, "; note\r\n[Bico1]\r\nPrc=5,499\r\n\r\n[config]\r\nbeep=1\r\n");
    TMemIniFile ini(path);
    // The file is changed after construction, but TMemIniFile keeps what it read then.
    TempEnvironment::WriteAll(path, "changed behind its back");
    EXPECT_EQ(ini.ReadString("bico1", "prc", ""), "5,499");  // what was read at the start
    ini.WriteString("Bico1", "Prc", "6");
    ini.WriteString("Bico2", "Prc", "7");
    ini.DeleteKey("config", "beep");
    // Writes stay in memory until UpdateFile.
    EXPECT_EQ(TempEnvironment::ReadAll(path), "changed behind its back");
    ini.UpdateFile();
    // The comment and blank line survive, the deleted key leaves its section header, and the new
    // section goes at the end.
    EXPECT_EQ(TempEnvironment::ReadAll(path),
              "; note\r\n[Bico1]\r\nPrc=6\r\n\r\n[config]\r\n\r\n[Bico2]\r\nPrc=7\r\n");
    // Only m.ini remains in the folder, so no temporary file was left behind.
    EXPECT_EQ(QDir(QString::fromStdString(env.Path())).entryList(QDir::Files),
              QStringList{QStringLiteral("m.ini")});
}

TEST(MemIniFileTest, FirstSectionAndFirstKeyOfAName)
{
    TempEnvironment env;
    const std::string path = env.File("d.ini");
    // The file has a key before any section, a duplicate key, and a second block under the same
    // name in other case.
    TempEnvironment::WriteAll(path, "k=0\r\n[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n");
    TMemIniFile ini(path);
    // The lookup uses the first [A] block and its first k.
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    // This replaces the first k, which is renamed to "K". The second k and the [a] block stay
    // unchanged.
    ini.WriteString("a", "K", "9");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "9");
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"K", "k"}));
}

// Keys found right after each change, in sections followed by blank lines, after keys above them
// went, and when erasing a section's first block makes a later block of its name the section.
TEST(MemIniFileTest, KeysAreFoundAfterEveryChange)
{
    TempEnvironment env;
    const std::string path = env.File("c.ini");
    TempEnvironment::WriteAll(path, "[A]\r\na=1\r\n\r\n\r\n[B]\r\nb=1\r\n[A]\r\nlate=1\r\n");
    TMemIniFile ini(path);
    // Only the first block of a name counts, so "late" in the second [A] is not seen.
    EXPECT_FALSE(ini.ValueExists("A", "late"));
    // k1 goes into the first block, ahead of its blank lines, as the saved text shows.
    ini.WriteString("A", "k1", "x");
    EXPECT_EQ(ini.ReadString("a", "K1", ""), "x");
    ini.DeleteKey("A", "a");
    ini.WriteString("A", "k2", "y");
    EXPECT_EQ(ini.ReadString("A", "k1", ""), "x");
    EXPECT_EQ(ini.ReadString("A", "k2", ""), "y");
    EXPECT_FALSE(ini.ValueExists("A", "a"));
    ini.WriteString("C", "c", "z");
    EXPECT_EQ(ini.ReadString("C", "c", ""), "z");
    ini.UpdateFile();
    EXPECT_EQ(TempEnvironment::ReadAll(path),
              "[A]\r\nk1=x\r\nk2=y\r\n\r\n\r\n[B]\r\nb=1\r\n[A]\r\nlate=1\r\n\r\n[C]\r\nc=z\r\n");

    ini.EraseSection("A");
    // Once the first block is erased, the second [A] becomes section A and is listed after B.
    EXPECT_EQ(ini.ReadString("A", "late", ""), "1");
    EXPECT_EQ(ini.ReadString("C", "c", ""), "z");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "A", "C"}));
}

// A save cut short by the end of the process leaves the old file or the new one, never a mix.
TEST(MemIniFileTest, KillDuringSaveLeavesTheOldOrTheNewFile)
{
    TempEnvironment env;
    const std::string path = env.File("Simula.ini");
    // Twelve sections of fifteen keys, every value the generation's number.
    const auto fileOf = [&](const char* generation) {
        const std::string other = env.File(std::string("g") + generation + ".ini");
        TMemIniFile text(other);
        for (int pump = 1; pump <= 12; ++pump)
            for (int key = 0; key < 15; ++key)
                text.WriteString("Bico" + std::to_string(pump), "Key" + std::to_string(key), generation);
        text.UpdateFile();
        return TempEnvironment::ReadAll(other);
    };
    const QByteArray old = fileOf("1"), renewed = fileOf("2");
    // Reads whatever is on disk and sets every key to the value, turning the old text into the new
    // one and back.
    const auto rewrite = [&](const char* value) {
        TMemIniFile ini(path);
        for (const std::string& section : ini.ReadSections())
            for (const std::string& key : ini.ReadSection(section)) ini.WriteString(section, key, value);
        ini.UpdateFile();
    };
    for (int attempt = 0; attempt < 20; ++attempt) {
        TempEnvironment::WriteAll(path, old);
        // The child never leaves its loop: only SIGKILL ends it, so it never returns into the test
        // framework.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the new text and the old one in turn until it is killed.
            for (;;) {
                rewrite("2");
                rewrite("1");
            }
        }
        // The wait grows by 1.5 ms per attempt, from 2 ms up to 30.5 ms, so the kill lands at
        // different points of a save.
        usleep(static_cast<useconds_t>(2000 + attempt * 1500));
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the child so that it has surely stopped before the file is read.
        waitpid(child, &status, 0);
        const QByteArray now = TempEnvironment::ReadAll(path);
        // Any other content would be a partial or mixed save.
        EXPECT_TRUE(now == old || now == renewed) << "attempt " << attempt << ": " << now.size() << " bytes";
    }
}

}  // namespace
