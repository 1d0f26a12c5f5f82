// The window's settings file and the host pointer's speed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_motion.h"
#include "platform/pc/options.h"
#include "platform/sdl/window_settings.h"
#include "support/temp_folder.h"

namespace {

// Points XDG_CONFIG_HOME at a scratch folder for the test, and back after.
class ScratchConfigHome {
public:
    ScratchConfigHome() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old, hadOne_ = true;
        setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
    }
    ~ScratchConfigHome() {
        if (hadOne_)
            setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    const TempFolder& Folder() const { return folder_; }

private:
    TempFolder folder_;
    std::string previous_;
    bool hadOne_ = false;
};

WindowSettings Sample() {
    WindowSettings s;
    s.scale = 3;
    s.windowWidth = 1000;
    s.windowHeight = 800;
    s.fullscreen = true;
    s.volume = 65;
    s.mouseSpeedX = 80;
    s.mouseSpeedY = 160;
    return s;
}

TEST(WindowSettings, TheFileLivesInTheConfigurationFolder) {
    const ScratchConfigHome home;
    EXPECT_EQ(WindowSettingsPath(), home.Folder().Path() + "/drumvallor/window.conf");
    // Without it, the folder in the home directory; a relative one does not count.
    setenv("XDG_CONFIG_HOME", "relative/folder", 1);
    const char* realHome = std::getenv("HOME");
    if (realHome != nullptr && realHome[0] != '\0') {
        EXPECT_EQ(WindowSettingsPath(), std::string(realHome) + "/.config/drumvallor/window.conf");
    }
}

TEST(WindowSettings, WrittenAndReadBackWithItsFolderMadeOnTheWay) {
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    EXPECT_EQ(LoadWindowSettings(path), WindowSettings{});  // no file yet: the defaults
    ASSERT_TRUE(SaveWindowSettings(path, Sample()));
    EXPECT_EQ(LoadWindowSettings(path), Sample());
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    // A second save replaces the first whole.
    WindowSettings other;
    other.volume = 10;
    ASSERT_TRUE(SaveWindowSettings(path, other));
    EXPECT_EQ(LoadWindowSettings(path), other);
}

TEST(WindowSettings, ReadsWhatAPersonMightWriteByHand) {
    WindowSettings s;
    std::string problem;
    ASSERT_TRUE(ParseWindowSettings("# mine\r\n\n   \nvolume 0\r\nscale 8\n  fullscreen yes\nmouse-speed 50\n", s, problem))
        << problem;
    EXPECT_EQ(s.volume, 0);
    EXPECT_EQ(s.scale, 8);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.mouseSpeedX, 50);
    EXPECT_EQ(s.mouseSpeedY, 50);
    EXPECT_EQ(s.windowWidth, 0);  // not in the file: none kept
}

TEST(WindowSettings, ADamagedFileIsIgnoredWholeWithOneWarning) {
    const std::vector<std::string> damaged = {
        "volume 101\n", "volume\n", "volume 40 50\n", "scale 0\n", "scale two\n", "fullscreen 1\n",
        "window 1000\n", "window 100x800\n", "mouse-speed 0,5\n", "colours 1\n", "scale 2\nvolume -4\n",
        std::string("scale 2\n\0\x01\x02", 11), "scale 99999999999\n",
    };
    const ScratchConfigHome home;
    const std::string path = WindowSettingsPath();
    for (const std::string& text : damaged) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        home.Folder().WriteText("drumvallor/window.conf", "volume 70\n" + text);
        ::testing::internal::CaptureStderr();
        const WindowSettings loaded = LoadWindowSettings(path);
        const std::string warning = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, WindowSettings{}) << text;  // not even the good first line
        EXPECT_NE(warning.find("ignoring the damaged settings file " + path), std::string::npos) << text;
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    }
    // A good file warns of nothing.
    home.Folder().WriteText("drumvallor/window.conf", FormatWindowSettings(Sample()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadWindowSettings(path), Sample());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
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
    const WindowSettings run = WithOptions(kept, options);
    EXPECT_EQ(run.scale, 1);
    EXPECT_EQ(run.windowWidth, 0);  // the scale asked for names the size
    EXPECT_EQ(run.volume, 20);
    EXPECT_EQ(run.mouseSpeedX, 100);
    EXPECT_EQ(run.mouseSpeedY, 100);
    EXPECT_TRUE(run.fullscreen);  // kept: not on the command line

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
        double x, y;  // whole mickeys handed on
    };
    struct Case {
        const char* name;
        int speedX, speedY;
        double pointsPerPixel;
        std::vector<Step> steps;
    };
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
    EXPECT_EQ(motion.Take(1, 1, 1).x, 0);
    motion.Forget();  // the pointer was released and taken back
    EXPECT_EQ(motion.Take(1, 1, 1).x, 0);
    EXPECT_EQ(motion.Take(1, 1, 1).x, 1);
}

}  // namespace
