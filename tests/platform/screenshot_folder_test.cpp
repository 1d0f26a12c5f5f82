// SPDX-License-Identifier: GPL-2.0-or-later
// Where F12 screenshots go: the folder given, the pictures folder of an
// installed game, else the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/files.h"
#include "platform/pc/screenshot_folder.h"
#include "support/environment_variable.h"
#include "support/temp_folder.h"

namespace {

// HOME and XDG_CONFIG_HOME for a scope.
struct UserEnvironment {
    // A null configHome stands for XDG_CONFIG_HOME not being set; HOME is given a value each time.
    UserEnvironment(const std::string& home, const char* configHome)
        : home_("HOME", home.c_str()), configHome_("XDG_CONFIG_HOME", configHome) {}
    EnvironmentVariable home_, configHome_;
};

TEST(PicturesFolder, FromUserDirsElsePicturesInTheHome) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no XDG folders";
#endif
    TempFolder home;
    // Not named .config, so the cases below pass only if XDG_CONFIG_HOME is followed and not the
    // default place in the home.
    const std::string config = home.File("conf");
    std::filesystem::create_directories(config);
    struct Case {
        const char* what;
        const char* userDirs;  // nullptr: no file
        std::string folder;
    };
    // Lines that are refused fall back to Pictures in the home, just as a missing file does. In
    // the escaped case the file holds My \"Shots\" with its backslashes, and the folder comes out
    // as My "Shots" without them.
    const std::vector<Case> cases = {
        {"no user-dirs.dirs", nullptr, home.Path() + "/Pictures"},
        {"under $HOME", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home.Path() + "/Bilder"},
        {"an absolute folder", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {"escaped characters", "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", home.Path() + "/My \"Shots\""},
        {"a relative folder is ignored", "XDG_PICTURES_DIR=\"pics\"\n", home.Path() + "/Pictures"},
        {"unquoted is ignored", "XDG_PICTURES_DIR=$HOME/pics\n", home.Path() + "/Pictures"},
        {"$HOMEWORK is not $HOME", "XDG_PICTURES_DIR=\"$HOMEWORK\"\n", home.Path() + "/Pictures"},
        {"commented out", "# XDG_PICTURES_DIR=\"/srv/pics\"\n", home.Path() + "/Pictures"},
    };
    UserEnvironment user(home.Path(), config.c_str());
    for (const Case& c : cases) {
        // Clears the previous case's file, so that a case with none really has none. Removing a
        // file that isn't there is no error, which the first case needs.
        std::filesystem::remove(config + "/user-dirs.dirs");
        if (c.userDirs) home.WriteText("conf/user-dirs.dirs", c.userDirs);
        EXPECT_EQ(PicturesFolder(), c.folder) << c.what;
    }

    // Without XDG_CONFIG_HOME the file is looked for in ~/.config.
    std::filesystem::create_directories(home.File(".config"));
    // The last case's file is still in conf and would give Pictures, so Fotos can only have come
    // from .config.
    home.WriteText(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    UserEnvironment noConfigHome(home.Path(), nullptr);
    EXPECT_EQ(PicturesFolder(), home.Path() + "/Fotos");
}

TEST(ScreenshotFolder, GivenElseInstalledGamesPicturesElseCurrentDirectory) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no XDG folders";
#endif
    TempFolder home;
    // The home is new and has no user-dirs.dirs, so the pictures folder is Pictures inside it.
    UserEnvironment user(home.Path(), nullptr);
    const std::string pictures = home.Path() + "/Pictures/DRUMVALLOR";
    struct Case {
        const char* what;
        DataSource source;
        std::string given, folder;
    };
    // An empty expected folder means the current directory. A given folder wins whatever the data
    // source, and a relative one such as shots comes back as it was given.
    const std::vector<Case> cases = {
        {"from the build tree", DataSource::BesideProgram, "", ""},
        {"data in the current directory", DataSource::CurrentDirectory, "", ""},
        {"--data", DataSource::Option, "", ""},
        {"given, from the build tree", DataSource::BesideProgram, "/tmp/shots", "/tmp/shots"},
        {"given, installed", DataSource::Installed, "shots", "shots"},
        {"installed", DataSource::Installed, "", pictures},
    };
    for (const Case& c : cases) {
        SetDataFolder(DataChoice{"/somewhere", c.source});
        EXPECT_EQ(ScreenshotFolder(c.given), c.folder) << c.what;
        // The pictures folder is made only when it is used.
        EXPECT_EQ(std::filesystem::is_directory(pictures), c.folder == pictures) << c.what;
        // The check above asks whether the folder exists, so each case has to start without one
        // made earlier.
        std::filesystem::remove_all(home.Path() + "/Pictures");
    }
    // The data folder set in the loop outlasts this test, so it is reset before other tests in the
    // same process run.
    ResetDataFolder();
}

}  // namespace
