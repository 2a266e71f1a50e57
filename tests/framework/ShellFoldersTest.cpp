/*
 * Checks how numeric special-folder kinds map to Linux folders under a temporary home whose XDG
 * variables all point inside it, and where the shared settings file is looked up. The fixture sets
 * the variables in its constructor through m_vars, so every test starts from the same layout. A
 * parameterized table pairs each kind with an expected path in which "{root}" stands for the
 * temporary folder and is expanded before comparing. Separate tests cover user folders without a
 * user-dirs file, reading RootDir from the shared settings file in either spelling, and the
 * trailing delimiter and fallback rules of the temporary folder.
 */
#include "framework/ShellFolders.h"

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/IniFiles.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using framework::GetSharedSettingsIniPath;
using framework::GetSpecialFolder;
using testsupport::TempEnvironment;

// A temporary home with every XDG variable pointing inside it.
class SpecialFoldersTest : public ::testing::Test {
protected:
    SpecialFoldersTest()
    {
        m_vars.Set("HOME", Home());
        m_vars.Set("XDG_DATA_HOME", m_env.File("data"));
        m_vars.Set("XDG_CACHE_HOME", m_env.File("cache"));
        // Each *_DIRS list puts a folder under the temporary root first and a system folder
        // second, and the table expects the common folders from the first entry, e.g.
        // CommonAppData is "{root}/etc-xdg/".
        m_vars.Set("XDG_CONFIG_DIRS", m_env.File("etc-xdg") + ":/etc/xdg");
        m_vars.Set("XDG_DATA_DIRS", m_env.File("share") + ":/usr/share");
        // The trailing slash, and the folder existing, are what the TempFolderOneDelimiter case
        // needs: the result must be "{root}/tmp/" with one slash, and a missing folder would fall
        // back to /tmp/.
        m_vars.Set("TMPDIR", m_env.File("tmp") + "/");
        platform::ForceDirectories(m_env.File("tmp"));
    }

    std::string Home() const { return m_env.File("home"); }

    // Replaces "{root}" by the temporary folder.
    std::string Expand(std::string text) const
    {
        const std::string marker = "{root}";
        // Only the first marker is replaced, and each expected path holds at most one; an empty
        // expectation comes back empty.
        if (auto pos = text.find(marker); pos != std::string::npos) text.replace(pos, marker.size(), m_env.Path());
        return text;
    }

    // Folder names differ from the defaults so the table proves the file was read: kind 6 gives
    // "{root}/home/Mesa/" here but Home() + "/Desktop/" without the file.
    void WriteUserDirs()
    {
        TempEnvironment::WriteAll(m_env.ConfigFolder() + "/user-dirs.dirs",
                                  "XDG_DESKTOP_DIR=\"$HOME/Mesa\"\n"
                                  "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n"
                                  "XDG_TEMPLATES_DIR=\"$HOME/Modelos\"\n"
                                  "XDG_PUBLICSHARE_DIR=\"$HOME/Publico\"\n");
    }

    // Declared before m_vars, so the temporary folder is destroyed after the variable changes that
    // point into it.
    TempEnvironment m_env;
    testsupport::ScopedEnvironment m_vars;
};

// kind is a plain int so values past the named kinds, 36 and 255, can be cast and tested too.
struct FolderCase {
    const char* name;
    int kind;
    const char* expected;  // "{root}" is the temporary folder
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class SpecialFolderMapping : public SpecialFoldersTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(SpecialFolderMapping, MapsKindToLinuxFolder)
{
    // Written for every case, so kinds 2, 6, 10 and 21 always read their folders from it.
    WriteUserDirs();
    const FolderCase& c = GetParam();
    EXPECT_EQ(GetSpecialFolder(static_cast<framework::TSpecialFolderKind>(c.kind)), Expand(c.expected));
}

// An empty expected string means the kind has no Linux folder; kinds 36 and 255 check that values
// beyond the table also give an empty string.
const FolderCase kFolderCases[] = {
    {"CommonDesktop", 0, ""},
    {"CommonAppData", 1, "{root}/etc-xdg/"},
    {"CommonDocuments", 2, "{root}/home/Publico/"},
    {"CommonPrograms", 3, "{root}/share/applications/"},
    {"CommonStartup", 4, "{root}/etc-xdg/autostart/"},
    {"CommonStartMenu", 5, "{root}/share/applications/"},
    {"Desktop", 6, "{root}/home/Mesa/"},
    {"StartMenu", 7, "{root}/data/applications/"},
    {"Programs", 8, "{root}/data/applications/"},
    {"Startup", 9, "{root}/config/autostart/"},
    {"Personal", 10, "{root}/home/Documentos/"},
    {"AppData", 11, "{root}/config/"},
    {"Fonts", 12, "{root}/data/fonts/"},
    {"SendTo", 13, ""},
    {"Recent", 14, ""},
    {"Favorites", 15, ""},
    {"Cache", 16, "{root}/cache/"},
    {"Cookies", 17, ""},
    {"History", 18, ""},
    {"NetHood", 19, ""},
    {"PrintHood", 20, ""},
    {"Templates", 21, "{root}/home/Modelos/"},
    {"LocalAppData", 22, "{root}/data/"},
    {"WindowsFolder", 23, "/etc/"},
    {"SystemFolder", 24, "/usr/bin/"},
    {"TempFolderOneDelimiter", 25, "{root}/tmp/"},
    {"SystemDrive", 26, "/"},
    {"ProgramFilesDir", 27, "/opt/"},
    {"CommonFilesDir", 28, "/usr/share/"},
    {"ConfigPath", 29, "/etc/"},
    {"DevicePath", 30, ""},
    {"MediaPath", 31, "/usr/share/sounds/"},
    {"WallPaperDir", 32, "/usr/share/backgrounds/"},
    {"QuickLaunch", 33, ""},
    {"ProgramFolder", 34, "{root}/program/"},
    {"RootDirDefault", 35, "/opt/Brenvolt/"},
    {"KindAboveRange", 36, ""},
    {"LargestKind", 255, ""},
};
// Names each instantiated test after its case, so the names must stay valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(AllKinds, SpecialFolderMapping, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No WriteUserDirs call here, so Desktop, Documents and Templates come from Home() plus the
// default names.
TEST_F(SpecialFoldersTest, UserFoldersFallBackToHomeWithoutUserDirsFile)
{
    EXPECT_EQ(GetSpecialFolder(6), Home() + "/Desktop/");
    EXPECT_EQ(GetSpecialFolder(10), Home() + "/Documents/");
    EXPECT_EQ(GetSpecialFolder(21), Home() + "/Templates/");
}

TEST_F(SpecialFoldersTest, SharedSettingsFileLivesInBrenvoltUnderCommonAppData)
{
    EXPECT_EQ(GetSharedSettingsIniPath(), m_env.File("etc-xdg") + "/Brenvolt/Tavrinel.ini");
}

TEST_F(SpecialFoldersTest, SharedSettingsFileUsesDefaultCommonAppDataWhenUnset)
{
    // With the variable gone, the default /etc/xdg is used as the common application-data folder.
    m_vars.Unset("XDG_CONFIG_DIRS");
    EXPECT_EQ(GetSharedSettingsIniPath(), "/etc/xdg/Brenvolt/Tavrinel.ini");
}

TEST_F(SpecialFoldersTest, RootDirIsReadFromSharedSettingsWithTrailingDelimiter)
{
    // The stored value has no trailing slash; kind 35 returns it with one, replacing the table's
    // default under /opt/.
    platform::TIniFile(GetSharedSettingsIniPath()).WriteString("Service", "RootDir", "/srv/brenvolt");
    EXPECT_EQ(GetSpecialFolder(35), "/srv/brenvolt/");
}

TEST_F(SpecialFoldersTest, RootDirIsReadFromSharedSettingsSpelledInLowerCase)
{
    // Only the lower-case file exists, so the path lookup must find that spelling and kind 35 must
    // read RootDir from it.
    const std::string lowerCase = m_env.File("etc-xdg") + "/Brenvolt/tavrinel.ini";
    platform::TIniFile(lowerCase).WriteString("Service", "RootDir", "/srv/brenvolt");
    EXPECT_EQ(GetSharedSettingsIniPath(), lowerCase);
    EXPECT_EQ(GetSpecialFolder(35), "/srv/brenvolt/");
}

TEST_F(SpecialFoldersTest, TempFolderWithoutTrailingDelimiterGetsOne)
{
    // Without the trailing slash, "{root}/tmp" comes back as "{root}/tmp/".
    m_vars.Set("TMPDIR", m_env.File("tmp"));
    EXPECT_EQ(GetSpecialFolder(25), m_env.File("tmp") + "/");
}

TEST_F(SpecialFoldersTest, RootAsTempFolderStaysOneDelimiter)
{
    // "/" already ends with the delimiter, so none is added.
    m_vars.Set("TMPDIR", "/");
    EXPECT_EQ(GetSpecialFolder(25), "/");
}

TEST_F(SpecialFoldersTest, MissingTempFolderFallsBackToTmp)
{
    // The folder is never created, so the result is "/tmp/" and not the variable's value.
    m_vars.Set("TMPDIR", m_env.File("no-such-folder"));
    EXPECT_EQ(GetSpecialFolder(25), "/tmp/");
}

}  // namespace
