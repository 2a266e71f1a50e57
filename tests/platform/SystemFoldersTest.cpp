// The shell's special folders by number, from the XDG folders of a temporary home with its own
// user-dirs file.
#include "platform/SystemFolders.h"

#include "ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// HOME and the three XDG variables all point inside a fresh temporary directory, so every expected
// path comes from files and variables this test sets itself.
TEST(SystemFoldersTest, SpecialFoldersFollowTheUserDirsFile)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString();
    testsupport::ScopedEnvironment env;
    env.Set("HOME", home);
    env.Set("XDG_CONFIG_HOME", home + "/config");
    env.Set("XDG_DATA_HOME", home + "/data");
    env.Set("XDG_CACHE_HOME", home + "/cache");
    QDir().mkpath(dir.path() + "/config");
    QFile dirs(dir.path() + "/config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // Each entry is written relative to $HOME, so each expected path is the temporary home plus
    // the folder name given here.
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\nXDG_MUSIC_DIR=\"$HOME/Sons\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Images\"\nXDG_VIDEOS_DIR=\"$HOME/Films\"\n");
    dirs.close();

    // Folders named in user-dirs map to those entries, and the desktop and documents each have two
    // numbers mapping to the same place. The profile, roaming data, local data and cache follow
    // HOME and the XDG variables, and startup is autostart under the config folder. Fixed system
    // paths come back for the Windows and program folders, and virtual or shared folders with no
    // counterpart give empty text.
    const struct {
        int csidl;
        std::string path;
    } cases[] = {
        {CSIDL_DESKTOP, home + "/Bureau"},
        {CSIDL_DESKTOPDIRECTORY, home + "/Bureau"},
        {CSIDL_PERSONAL, home + "/Papiers"},
        {CSIDL_MYDOCUMENTS, home + "/Papiers"},
        {CSIDL_MYMUSIC, home + "/Sons"},
        {CSIDL_MYPICTURES, home + "/Images"},
        {CSIDL_MYVIDEO, home + "/Films"},
        {CSIDL_PROFILE, home},
        {CSIDL_APPDATA, home + "/config"},
        {CSIDL_LOCAL_APPDATA, home + "/data"},
        {CSIDL_INTERNET_CACHE, home + "/cache"},
        {CSIDL_STARTUP, home + "/config/autostart"},
        {CSIDL_WINDOWS, "/etc"},
        {CSIDL_PROGRAM_FILES, "/opt"},
        {CSIDL_BITBUCKET, ""},
        {CSIDL_DRIVES, ""},
        {CSIDL_PRINTERS, ""},
        {CSIDL_COMMON_DESKTOPDIRECTORY, ""},
    };
    for (const auto& c : cases) {
        // The folder number is traced so that a failure shows which row it came from.
        SCOPED_TRACE(c.csidl);
        EXPECT_EQ(SHGetSpecialFolderPath(c.csidl), c.path);
    }
}

}  // namespace
