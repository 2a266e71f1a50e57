#include "platform/IniFiles.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::TempEnvironment;

namespace {

TEST(IniFileTest, BareNameLivesInTheConfigurationFolder)
{
    TempEnvironment env;
    TIniFile ini("Simula.ini");
    EXPECT_EQ(ini.FileName(), env.ConfigFolder() + "/Simula.ini");
    ini.WriteString("config", "port", "3100");
    EXPECT_TRUE(TempEnvironment::ReadAll(env.ConfigFolder() + "/Simula.ini").contains("[config]\r\nport=3100\r\n"));
}

TEST(IniFileTest, ReadsWhatAnotherWriterChangedAndKeepsOtherLines)
{
    TempEnvironment env;
    const std::string path = env.File("a.ini");
    TempEnvironment::WriteAll(path, "; note\r\n[Bico1]\r\nPrc = 5,499\r\nModo=A\r\n\r\n[config]\r\nbeep=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("bico1", "MODO", "?"), "A");
    EXPECT_TRUE(ini.ReadBool("config", "beep", false));
    EXPECT_FALSE(ini.ReadBool("config", "missing", false));

    TempEnvironment::WriteAll(path, "[config]\nbeep=0\n");  // another program, LF lines
    EXPECT_FALSE(ini.ReadBool("config", "beep", true));

    ini.WriteInteger("config", "port", 3100);
    ini.WriteString("Bico2", "Modo", "C");
    ini.WriteString("config", "beep", "1");
    EXPECT_EQ(TempEnvironment::ReadAll(path), "[config]\r\nbeep=1\r\nport=3100\r\n\r\n[Bico2]\r\nModo=C\r\n");
}

TEST(IniFileTest, FloatsFollowTheLocaleAndBadValuesGiveTheDefault)
{
    TempEnvironment env;
    TIniFile ini(env.File("f.ini"));
    {
        ScopedFormatSettings fs(TFormatSettings::Comma());
        ini.WriteFloat("s", "v", 5.499);
        EXPECT_EQ(ini.ReadString("s", "v", ""), "5,499");
        EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "v", 0), 5.499);
    }
    ini.WriteString("s", "bad", "x1");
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
    EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"k1", "k2"}));
    ini.DeleteKey("A", "k1");
    EXPECT_FALSE(ini.ValueExists("A", "k1"));
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ReadString("B", "k", ""), "3");
}

TEST(IniFileTest, UnwritableFileRaises)
{
    TempEnvironment env;
    TempEnvironment::WriteAll(env.File("plain"), "not a folder");
    TIniFile ini(env.File("plain/x.ini"));
    EXPECT_THROW(ini.WriteString("s", "k", "v"), EIniFileException);
    EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
}

}  // namespace
