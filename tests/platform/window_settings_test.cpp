// SPDX-License-Identifier: GPL-2.0-or-later
// The window's settings file and the host pointer's speed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_motion.h"
#include "platform/pc/options.h"
#include "platform/sdl/window_settings.h"
#include "support/child_process.h"
#include "support/environment_variable.h"
#include "support/temp_folder.h"

namespace {

// Points the configuration folder (XDG_CONFIG_HOME, on Windows %APPDATA%)
// at a scratch folder for the test, and back after.
#ifdef _WIN32
constexpr const char* ConfigHome = "APPDATA";
#else
constexpr const char* ConfigHome = "XDG_CONFIG_HOME";
#endif
class ScratchConfigHome {
public:
    ScratchConfigHome() {
        if (const char* old = std::getenv(ConfigHome)) previous_ = old, hadOne_ = true;
        setenv(ConfigHome, folder_.Path().c_str(), 1);
    }
    ~ScratchConfigHome() {
        if (hadOne_)
            setenv(ConfigHome, previous_.c_str(), 1);
        else
            unsetenv(ConfigHome);
    }
    const TempFolder& Folder() const { return folder_; }

private:
    TempFolder folder_;
    std::string previous_;
    // Tells a variable that was unset from one that was set but empty, since previous_ is empty in
    // both cases.
    bool hadOne_ = false;
};

WindowSettings Sample() {
    WindowSettings s;
    s.scale = 3;
    s.windowWidth = 1000;
    s.windowHeight = 800;
    s.fullscreen = true;
    s.scaling = "integer";
    s.volume = 65;
    s.mouseSpeedX = 80;
    s.mouseSpeedY = 160;
    s.screenshots = "/srv/shots";
    return s;
}

#ifndef _WIN32  // XDG folders, HOME and the user database; Windows' %APPDATA% is in tests/windows
TEST(WindowSettings, TheFileLivesInTheConfigurationFolder) {
    const ScratchConfigHome home;
    EXPECT_EQ(WindowSettingsPath(), home.Folder().Path() + "/drmvl/window.conf");
    // Without it, the folder in the home directory; a relative one does not count.
    const TempFolder user;
    const EnvironmentVariable userHome("HOME", user.Path().c_str());
    for (const char* config : {"relative/folder", "", static_cast<const char*>(nullptr)}) {
        const EnvironmentVariable configHome("XDG_CONFIG_HOME", config);
        EXPECT_EQ(WindowSettingsPath(), user.Path() + "/.config/drmvl/window.conf") << (config ? config : "unset");
    }
    // Without HOME either, the home folder the user database names.
    const EnvironmentVariable noConfig("XDG_CONFIG_HOME", nullptr), noHome("HOME", nullptr);
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(WindowSettingsPath(), std::string(entry->pw_dir) + "/.config/drmvl/window.conf");
}
#endif

TEST(WindowSettings, WrittenAndReadBackWithItsFolderMadeOnTheWay) {
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    EXPECT_EQ(LoadWindowSettings(path), WindowSettings{});  // no file yet: the defaults
    std::string why;
    ASSERT_TRUE(SaveWindowSettings(path, Sample(), why)) << why;
    EXPECT_EQ(LoadWindowSettings(path), Sample());
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    // A second save replaces the first whole.
    WindowSettings other;
    other.volume = 10;
    ASSERT_TRUE(SaveWindowSettings(path, other, why)) << why;
    EXPECT_EQ(LoadWindowSettings(path), other);
}

TEST(WindowSettings, ReadsWhatAPersonMightWriteByHand) {
    WindowSettings s;
    std::string problem;
    ASSERT_TRUE(ParseWindowSettings(
        "# mine\r\n\n   \nvolume 0\r\nscale 8\n  fullscreen yes\nmouse-speed 50\nscaling fit\nscreenshots shots\n", s, problem))
        << problem;
    EXPECT_EQ(s.scaling, "fit");
    EXPECT_EQ(s.volume, 0);
    EXPECT_EQ(s.scale, 8);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.mouseSpeedX, 50);
    EXPECT_EQ(s.mouseSpeedY, 50);
    EXPECT_EQ(s.screenshots, "shots");
    EXPECT_EQ(s.windowWidth, 0);  // not in the file: none kept
}

TEST(WindowSettings, ADamagedFileIsIgnoredWholeWithOneWarning) {
    const std::vector<std::string> damaged = {
        "volume 101\n", "volume\n", "volume 40 50\n", "scale 0\n", "scale two\n", "fullscreen 1\n",
        "window 1000\n", "window 100x800\n", "mouse-speed 0,5\n", "scaling sharp\n", "colours 1\n", "scale 2\nvolume -4\n",
        std::string("scale 2\n\0\x01\x02", 11), "scale 99999999999\n",
    };
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    for (const std::string& text : damaged) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        home.Folder().WriteText("drmvl/window.conf", "volume 70\n" + text);
        ::testing::internal::CaptureStderr();
        const WindowSettings loaded = LoadWindowSettings(path);
        const std::string warning = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, WindowSettings{}) << text;  // not even the good first line
        EXPECT_NE(warning.find("ignoring the damaged settings file " + path), std::string::npos) << text;
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    }
    // A good file warns of nothing.
    home.Folder().WriteText("drmvl/window.conf", FormatWindowSettings(Sample()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadWindowSettings(path), Sample());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// What a line of the file looks like on a terminal: no byte of it is passed
// on raw, an escape sequence least of all.
TEST(WindowSettings, ADamagedLineIsShownWithItsUnprintableBytesEscaped) {
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    home.Folder().WriteText("drmvl/window.conf", "scale \x1b]0;owned\x07\x1b[2J\\\xff\n");
    ::testing::internal::CaptureStderr();
    LoadWindowSettings(path);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find(R"(line 1: 'scale \x1B]0;owned\x07\x1B[2J\x5C\xFF')"), std::string::npos) << warning;
    for (const char c : warning.substr(0, warning.size() - 1))
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << static_cast<int>(static_cast<unsigned char>(c));
}

// Nothing but a regular file is read or replaced, and nothing waits on a
// FIFO; the new settings go to a fresh file, whatever lies at its name.
TEST(WindowSettings, OnlyARegularFileIsReadOrReplacedAndTheTemporaryNameIsMadeAfresh) {
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const TempFolder outside;
    outside.WriteText("precious", "kept");
    const struct {
        const char* what;
        std::string name;  // made in the settings folder
        void (*make)(const std::string& at, const std::string& outside);
        bool saved;
    } cases[] = {
#ifndef _WIN32  // no FIFOs, nor links to devices
        {"a FIFO as the file", "window.conf", [](const std::string& at, const std::string&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, false},
#endif
        {"a folder as the file", "window.conf", [](const std::string& at, const std::string&) { std::filesystem::create_directory(at); }, false},
#ifndef _WIN32  // nor symbolic links
        {"a device as the file", "window.conf", [](const std::string& at, const std::string&) { std::filesystem::create_symlink("/dev/zero", at); }, false},
        {"a FIFO at the temporary name", "window.conf.new", [](const std::string& at, const std::string&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, true},
        {"a link at the temporary name", "window.conf.new", [](const std::string& at, const std::string& out) { std::filesystem::create_symlink(out + "/precious", at); }, true},
        {"a dangling link there", "window.conf.new", [](const std::string& at, const std::string& out) { std::filesystem::create_symlink(out + "/made", at); }, true},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        c.make(folder + "/" + c.name, outside.Path());
        const auto before = std::filesystem::symlink_status(path).type();
        Watchdog watchdog(20);
        ::testing::internal::CaptureStderr();
        const WindowSettings loaded = LoadWindowSettings(path);
        const std::string warning = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, WindowSettings{});
        if (c.name == "window.conf") {
            EXPECT_NE(warning.find("ignoring the settings file " + path + " (not a regular file)"), std::string::npos) << warning;
        }
        std::string why;
        EXPECT_EQ(SaveWindowSettings(path, Sample(), why), c.saved) << why;
        if (c.saved) {
            EXPECT_EQ(LoadWindowSettings(path), Sample());
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".new")));
        } else {
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << "left as it was";
            EXPECT_NE(why.find("could not be saved to " + path + " (not a regular file)"), std::string::npos) << why;
        }
        const std::vector<std::uint8_t> precious = outside.Read("precious");
        EXPECT_EQ(std::string(precious.begin(), precious.end()), "kept");
        EXPECT_FALSE(std::filesystem::exists(outside.File("made")));
    }
}

#ifndef _WIN32  // no user to switch to, whom permission bits would bind
// A file we may not read holds settings we do not know: a warning, and it
// stays as it is. Root reads anything, so an unprivileged child tries it.
TEST(WindowSettings, AnUnreadableFileIsReportedAndKept) {
    if (!CanRunUnprivileged()) GTEST_SKIP() << "this process cannot become an unprivileged user";
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    home.Folder().WriteText("drmvl/window.conf", "volume 70\n");
    for (const std::string& owned : {home.Folder().Path(), home.Folder().File("drmvl"), path})
        ASSERT_EQ(chown(owned.c_str(), UnprivilegedUser(), static_cast<gid_t>(-1)), 0);
    chmod(path.c_str(), 0200);
    const std::string errors = home.Folder().File("errors");
    const ChildEnd end = RunInChild([&] {
        if (!DropPrivileges() || !std::freopen(errors.c_str(), "w", stderr)) return 99;
        if (LoadWindowSettings(path) != WindowSettings{}) return 1;
        std::string why;
        if (SaveWindowSettings(path, Sample(), why)) return 2;
        std::fprintf(stderr, "%s\n", why.c_str());
        return 0;
    });
    EXPECT_EQ(end.status, 0);
    const std::vector<std::uint8_t> said = home.Folder().Read("errors");
    const std::string text(said.begin(), said.end());
    EXPECT_NE(text.find("cannot read the settings file " + path + " (Permission denied); it is kept as it is\n"), std::string::npos) << text;
    EXPECT_NE(text.find("could not be saved to " + path + " (Permission denied)"), std::string::npos) << text;
    chmod(path.c_str(), 0600);
    const std::vector<std::uint8_t> kept = home.Folder().Read("drmvl/window.conf");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "volume 70\n");
}
#endif

TEST(WindowSettings, AFailedSaveNamesTheFolderOrSaysNoHomeIsKnown) {
    std::string why;
    EXPECT_FALSE(SaveWindowSettings("", Sample(), why));
    EXPECT_EQ(why, "the window's settings are not kept: no home folder is known");
    const TempFolder home;
    home.WriteText("config", "a file where a folder should be");
    EXPECT_FALSE(SaveWindowSettings(home.File("config/drmvl/window.conf"), Sample(), why));
    EXPECT_EQ(why.rfind("the window's settings are not kept: cannot use the folder " + home.File("config/drmvl") + " (", 0), 0u)
        << why;
}

#ifndef _WIN32  // symbolic links, sticky folders and the users who own them
// A link another user put in a shared folder is neither read nor written through.
TEST(WindowSettings, APlantedLinkIsNeitherReadNorWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "planting a link as another user needs root";
    const TempFolder shared, theirs;
    chmod(shared.Path().c_str(), 01777);
    theirs.WriteText("window.conf", FormatWindowSettings(Sample()));
    const std::string link = shared.File("drmvl");
    std::filesystem::create_symlink(theirs.Path(), link);
    ASSERT_EQ(lchown(link.c_str(), NobodyId, NobodyId), 0);
    const std::string path = link + "/window.conf";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadWindowSettings(path), WindowSettings{});
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("a link another user put in a shared folder"), std::string::npos) << warning;
    std::string why;
    EXPECT_FALSE(SaveWindowSettings(path, WindowSettings{}, why));
    const std::vector<std::uint8_t> left = theirs.Read("window.conf");
    EXPECT_EQ(std::string(left.begin(), left.end()), FormatWindowSettings(Sample()));
    EXPECT_FALSE(std::filesystem::exists(theirs.File("window.conf.new")));
}
#endif

// The folder of the old name moves to the new one once, file and all; where
// both are there the new one is used and the old one left alone.
TEST(WindowSettings, TheOldSettingsFolderMovesOnce) {
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    std::filesystem::create_directories(home.Folder().File("drumvallor"));
    home.Folder().WriteText("drumvallor/window.conf", FormatWindowSettings(Sample()));
    home.Folder().WriteText("drumvallor/notes", "mine");
    EXPECT_EQ(LoadWindowSettings(path), Sample());
    EXPECT_FALSE(std::filesystem::exists(home.Folder().File("drumvallor")));
    EXPECT_EQ(home.Folder().Read("drmvl/notes").size(), 4u);

    std::filesystem::create_directories(home.Folder().File("drumvallor"));
    home.Folder().WriteText("drumvallor/window.conf", "volume 3\n");
    EXPECT_EQ(LoadWindowSettings(path), Sample());
    EXPECT_TRUE(std::filesystem::exists(home.Folder().File("drumvallor/window.conf")));

#ifndef _WIN32  // no user to switch to, whom permission bits would bind
    // A folder that cannot be moved is read where it is, with a warning.
    if (!CanRunUnprivileged()) GTEST_SKIP() << "this process cannot become an unprivileged user";
    std::filesystem::remove_all(home.Folder().File("drmvl"));
    chmod(home.Folder().Path().c_str(), 0755);
    const std::string errors = home.Folder().File("drumvallor/errors");
    ASSERT_EQ(chown(home.Folder().File("drumvallor").c_str(), UnprivilegedUser(), static_cast<gid_t>(-1)), 0);
    const ChildEnd end = RunInChild([&] {
        if (!DropPrivileges() || !std::freopen(errors.c_str(), "w", stderr)) return 99;
        return LoadWindowSettings(path).volume;
    });
    EXPECT_EQ(end.status, 3);
    const std::vector<std::uint8_t> said = home.Folder().Read("drumvallor/errors");
    EXPECT_NE(std::string(said.begin(), said.end()).find("cannot move the old settings folder"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home.Folder().File("drmvl")));
#endif
}

TEST(WindowSettings, OptionsOnTheCommandLineWinForTheRun) {
    const WindowSettings kept = Sample();
    EXPECT_EQ(WithOptions(kept, Options{}), kept);

    Options options;
    options.scale = 1;
    options.volume = 20;
    options.volumeGiven = true;
    options.mouseSpeedX = options.mouseSpeedY = 100;
    options.mouseSpeedGiven = true;
    options.screenshots = "/tmp/now";
    const WindowSettings run = WithOptions(kept, options);
    EXPECT_EQ(run.scale, 1);
    EXPECT_EQ(run.windowWidth, 0);  // the scale asked for names the size
    EXPECT_EQ(run.volume, 20);
    EXPECT_EQ(run.mouseSpeedX, 100);
    EXPECT_EQ(run.mouseSpeedY, 100);
    EXPECT_EQ(run.screenshots, "/tmp/now");
    EXPECT_TRUE(run.fullscreen);  // kept: not on the command line
    EXPECT_EQ(run.scaling, "integer");
    Options fit;
    fit.scaling = "fit";
    EXPECT_EQ(WithOptions(kept, fit).scaling, "fit");

    // A volume left at its default is not a volume given.
    Options untouched;
    untouched.volume = 40;
    EXPECT_EQ(WithOptions(kept, untouched).volume, 65);
    Options full;
    full.fullscreen = true;
    EXPECT_TRUE(WithOptions(WindowSettings{}, full).fullscreen);
}

// ---- The host pointer's speed ----------------------------------------------------------------

TEST(HostMotion, SpeedScalesEachAxisAndCarriesTheFractions) {
    struct Step {
        int dx, dy;
        // Doubles that hold whole numbers, so the exact comparisons below are sound.
        double x, y;  // whole mickeys handed on
    };
    struct Case {
        const char* name;
        int speedX, speedY;
        double pointsPerPixel;
        std::vector<Step> steps;
    };
    // Each axis adds movement * speed / 100 / pointsPerPixel to its carry, hands on the whole part
    // cut toward zero and keeps the rest. At speed 150, steps of 1, 1, -1, -1 give 1.5, 2.0, -1.5,
    // -2.0, so 1, 2, -1, -2 are handed on. In the last case x gains 0.125 a point: four steps
    // leave 0.5, and a move of 4 adds the other 0.5 to make 1.
    const std::vector<Case> cases = {
        {"as it comes", 100, 100, 1, {{3, -2, 3, -2}}},
        {"half across", 50, 100, 1, {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 0}, {1, 0, 1, 0}}},
        {"one and a half down", 100, 150, 1, {{0, 1, 0, 1}, {0, 1, 0, 2}, {0, -1, 0, -1}, {0, -1, 0, -2}}},
        {"a window at twice the size", 100, 100, 2, {{1, 1, 0, 0}, {1, 1, 1, 1}, {3, 0, 1, 0}, {1, 0, 1, 0}}},
        // Back and forth cancels: the carry keeps its sign.
        {"back and forth", 30, 30, 1, {{1, 0, 0, 0}, {-1, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {1, 0, 1, 0}}},
        {"slow and large", 25, 400, 2, {{1, 1, 0, 2}, {1, 1, 0, 2}, {1, 1, 0, 2}, {1, 1, 0, 2}, {0, 0, 0, 0}, {4, 0, 1, 0}}},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps one case's fractions out of the next, while the steps
        // within a case share theirs on purpose.
        HostMotion motion;
        motion.SetSpeed(c.speedX, c.speedY);
        int n = 0;
        for (const Step& step : c.steps) {
            const Mickeys got = motion.Take(step.dx, step.dy, c.pointsPerPixel);
            EXPECT_EQ(got.x, step.x) << c.name << ", step " << n;
            EXPECT_EQ(got.y, step.y) << c.name << ", step " << n;
            ++n;
        }
    }
}

TEST(HostMotion, ForgettingDropsTheFractions) {
    HostMotion motion;
    motion.SetSpeed(50, 50);
    // Hands on nothing but leaves a carry of 0.5 in each axis.
    EXPECT_EQ(motion.Take(1, 1, 1).x, 0);
    motion.Forget();  // the pointer was released and taken back
    // With the old 0.5 still there this would give 1. The result 0 shows the carry was dropped,
    // and the next call reaches 1 from the two halves since then.
    EXPECT_EQ(motion.Take(1, 1, 1).x, 0);
    EXPECT_EQ(motion.Take(1, 1, 1).x, 1);
}

}  // namespace
