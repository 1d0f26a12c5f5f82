// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: the machine's options and the game's own words.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/data_folder.h"
#include "platform/pc/options.h"
#include "support/game_process.h"
#include "support/machine_fixture.h"

namespace {

// Builds the arguments as main receives them: program name first, a null pointer last and not
// counted. The name has to be inserted before the pointers are collected, because inserting moves
// the strings and would leave earlier pointers dangling.
Options Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "drmvl");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(args.size()), argv.data());
}

TEST(Options, DefaultsWithoutArguments) {
    const Options o = Parse({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.seedGiven);
    EXPECT_EQ(o.script, "");
    EXPECT_EQ(o.dataDir, "");
    EXPECT_EQ(o.scoresFile, "");
    EXPECT_EQ(o.screenshots, "");
    EXPECT_EQ(o.scale, 0);  // not given: the window picks
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.volume, 40);
    EXPECT_FALSE(o.noVga);
    EXPECT_FALSE(o.noMouse);
    EXPECT_TRUE(o.gameWords.empty());
}

TEST(Options, EachOptionSetsItsField) {
    const Options o = Parse({"--headless", "--seed", "4242", "--script", "-", "--data", "/tmp/d", "--scale", "3",
                             "--scores", "/tmp/s.sco", "--fullscreen", "--volume", "0", "--no-vga", "--no-mouse",
                             "--screenshots", "/tmp/shots", "--record", "run.rec"});
    EXPECT_TRUE(o.headless);
    // Kept apart from the number, since 0 is a seed that can be asked for.
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 4242);
    // A lone dash is taken as the option's value and not as a missing one.
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scoresFile, "/tmp/s.sco");
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.volume, 0);
    EXPECT_TRUE(o.noVga);
    EXPECT_TRUE(o.noMouse);
    EXPECT_EQ(o.screenshots, "/tmp/shots");
    EXPECT_EQ(o.record, "run.rec");
    // A recording to verify is a script played headless.
    const Options verify = Parse({"--verify", "game.rec"});
    EXPECT_TRUE(verify.verify);
    EXPECT_TRUE(verify.headless);
    EXPECT_EQ(verify.script, "game.rec");
    // The long command line above named a script and headless play too, yet only --verify may turn
    // this on.
    EXPECT_FALSE(o.verify);

    // Parsing alone publishes nothing; SeedGiven and GivenSeed answer from the options last set
    // here.
    SetOptions(o);
    EXPECT_TRUE(SeedGiven());
    EXPECT_EQ(GivenSeed(), 4242);
    // Puts the defaults back, so that the seed does not stay in force for tests run later in the
    // same process.
    SetOptions(Options{});
    EXPECT_FALSE(SeedGiven());
}

// Whatever does not start with two dashes goes to the game, in order and with its leading blanks,
// even a word with a single dash. The 7 is missing from the second list because --seed consumed it
// as its value.
TEST(Options, WordsWithoutDashesAreTheGamesCommandLine) {
    EXPECT_EQ(Parse({"q"}).gameWords, (std::vector<std::string>{"q"}));
    EXPECT_EQ(Parse({"--headless", "  q", "--seed", "7", "more"}).gameWords, (std::vector<std::string>{"  q", "more"}));
    EXPECT_EQ(Parse({"-x"}).gameWords, (std::vector<std::string>{"-x"}));
    // The ends of the ranges are accepted: seed 0 here and volume 100 below, while 101 is refused
    // in the death test.
    EXPECT_EQ(Parse({"--seed", "0"}).seed, 0);
    EXPECT_EQ(Parse({"--volume", "100"}).volume, 100);
}

// The cases fit one rule: scale s needs a desktop of at least 640 x s + 16 by 480 x s + 64. For 2
// that is 1296 by 1024, for 3 it is 1936 by 1504, and one pixel less in either direction brings
// the scale down by one.
TEST(Options, WindowScaleIsTheLargestThatFitsUpToTheGivenOrTwo) {
    struct ScaleCase {
        // A given scale of 0 means none was asked for, which caps the result at 2 even on a 3840
        // by 2160 desktop. A desktop of 0 by 0 sets no limit, so the given 4 stays 4.
        int given, desktopWidth, desktopHeight, scale;
    };
    const std::vector<ScaleCase> cases = {
        {0, 1600, 1200, 2}, {0, 1296, 1024, 2}, {0, 1295, 1024, 1}, {0, 1296, 1023, 1},
        {0, 1280, 1024, 1}, {0, 1024, 768, 1},  {0, 0, 0, 2},       {0, 3840, 2160, 2},
        // Given: kept when it fits, else brought down to the largest that does.
        {1, 1600, 1200, 1}, {3, 1936, 1504, 3}, {3, 1935, 1504, 2}, {3, 1936, 1503, 2},
        {5, 1600, 1200, 2}, {8, 800, 600, 1},   {2, 1024, 768, 1},  {8, 5136, 3904, 8},
        {4, 0, 0, 4},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(WindowScale(c.given, c.desktopWidth, c.desktopHeight), c.scale)
            << c.given << " on " << c.desktopWidth << "x" << c.desktopHeight;
    EXPECT_EQ(Parse({"--scale", "2"}).scale, 2);  // given, so told apart from the default
}

// One number serves both axes, and two are split by a single comma. Each must lie from 1 to 1000
// and consist of digits alone: a sign, a blank, a trailing letter or a third number makes the
// whole text bad.
TEST(Options, MouseSpeedPerAxisInPercent) {
    struct SpeedCase {
        const char* text;
        bool good;
        int x, y;
    };
    const std::vector<SpeedCase> cases = {
        {"100", true, 100, 100}, {"50", true, 50, 50},   {"80,160", true, 80, 160}, {"1,1000", true, 1, 1000},
        {"0", false, 0, 0},      {"1001", false, 0, 0},  {"50,", false, 0, 0},      {",50", false, 0, 0},
        {"50,60,70", false, 0, 0}, {"-5", false, 0, 0},  {"+5", false, 0, 0},       {" 5", false, 0, 0},
        {"5x", false, 0, 0},     {"", false, 0, 0},
    };
    for (const SpeedCase& c : cases) {
        // No accepted text can produce -1, so finding it afterwards proves that nothing was
        // written.
        int x = -1, y = -1;
        EXPECT_EQ(ParseMouseSpeed(c.text, x, y), c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(x, c.x) << c.text;
            EXPECT_EQ(y, c.y) << c.text;
        } else {
            // Matters most for "50,", whose first number is good: the result may be stored only
            // once the whole text has been accepted.
            EXPECT_EQ(x, -1) << c.text;  // left as it was
        }
    }
    const Options given = Parse({"--mouse-speed", "70,140"});
    EXPECT_TRUE(given.mouseSpeedGiven);
    EXPECT_EQ(given.mouseSpeedX, 70);
    EXPECT_EQ(given.mouseSpeedY, 140);
    EXPECT_FALSE(Parse({}).mouseSpeedGiven);
    EXPECT_TRUE(Parse({"--volume", "40"}).volumeGiven);  // even at the default: it was asked for
    EXPECT_FALSE(Parse({}).volumeGiven);
}

TEST(Options, TheWindowsScaling) {
    EXPECT_EQ(Parse({}).scaling, "");  // not given: the window's kept or default choice
    EXPECT_EQ(Parse({"--scaling", "integer"}).scaling, "integer");
    // When an option is repeated, the last value wins.
    EXPECT_EQ(Parse({"--scaling", "integer", "--scaling", "fit"}).scaling, "fit");
}

TEST(Options, TheSpeakersFilterAndTheSoundFile) {
    EXPECT_TRUE(Parse({}).speakerFilter);
    EXPECT_EQ(Parse({}).audioOut, "");
    EXPECT_FALSE(Parse({"--speaker-filter", "off"}).speakerFilter);
    // The filter is on by default, so it is first switched off to show that "on" does something.
    EXPECT_TRUE(Parse({"--speaker-filter", "off", "--speaker-filter", "on"}).speakerFilter);
    EXPECT_EQ(Parse({"--audio-out", "game.wav"}).audioOut, "game.wav");
    // The type is spelled out because nested braces alone give the loop nothing to deduce from.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--speaker-filter"}, {"--speaker-filter", "no"}, {"--audio-out"}})
        EXPECT_EXIT(Parse(args), ::testing::ExitedWithCode(2), "usage: drmvl") << args.size();
}

// Each parse runs in a child process, since the parser ends the program on a bad word. The child
// has to exit with status 2 and print the usage line to standard error. The DeathTest ending makes
// GoogleTest run this suite ahead of the ordinary ones.
TEST(OptionsDeathTest, UnknownOptionsAndBadValuesExitWithStatusTwo) {
    // Among these, "12abc" shows that a number must fill the whole value, "Fit" that the scaling
    // names are case-sensitive, and a bare "--" that it is no separator but an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--seed"}, {"--seed", "x"}, {"--volume", "101"}, {"--volume", "-1"},
        {"--scale", "0"}, {"--script"}, {"--data"}, {"--seed", "12abc"}, {"--"},
        {"--mouse-speed"}, {"--mouse-speed", "0"}, {"--mouse-speed", "50,"},
        {"--scaling"}, {"--scaling", "Fit"}, {"--scaling", "2"},
    };
    for (const auto& args : bad)
        EXPECT_EXIT(Parse(args), ::testing::ExitedWithCode(2), "usage: drmvl") << args[0];
}

// The program's own start parses its words first: what it prints, and its
// exit status.
ProgramRun ParsedByTheProgram(const std::vector<std::string>& words) {
    return RunDrmvl(std::filesystem::current_path().string(), words, "", 20);
}

TEST(Options, VersionAndHelpPrintAndExitWithStatusZero) {
    const ProgramRun version = ParsedByTheProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "DRUMVALLOR Version 2.3\n");
    const ProgramRun help = ParsedByTheProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("--no-mouse"), std::string::npos);
    // These are searched for in the wrapped text as printed, so a phrase with a blank, such as
    // "Alt+Enter, F11", must not be split over two lines.
    for (const char* key : {"Alt+Enter, F11", "F12", "Ctrl+F10", "--mouse-speed"})
        EXPECT_NE(help.output.find(key), std::string::npos) << key;
    // Words the parser takes it returns with, ending nothing.
    RaiseExitGuard();
    EXPECT_TRUE(Parse({"--headless", "q"}).headless);
    AllowExit();
}

// The table is the parser, so each entry taking a value must refuse to go
// without one, and no two entries may share a name.
TEST(OptionsDeathTest, EveryOptionWithAValueNeedsIt) {
    std::set<std::string> names;
    for (const OptionEntry& entry : OptionTable()) {
        // The insertion reports false when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
        // Checked both ways: an entry named with two dashes must have a function to apply, and any
        // other entry must have none.
        EXPECT_EQ(entry.apply != nullptr, std::string(entry.name).starts_with("--")) << entry.name;
        // An option that takes no value has an empty text here, not a null pointer, so looking at
        // the first character is enough.
        if (*entry.value) {
            EXPECT_EXIT(Parse({entry.name}), ::testing::ExitedWithCode(2), std::string(entry.name) + " needs a value");
        }
    }
}

// The limit is 79 characters, which leaves the last of the eighty columns free. Both systems'
// texts are checked in every build, as the system is an argument.
TEST(Options, HelpFitsEightyColumns) {
    for (const HelpSystem system : {HelpSystem::Linux, HelpSystem::Windows}) {
        std::istringstream lines(UsageText(system));
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
        // The marker must have been replaced by the actual folder before the text is returned.
        EXPECT_EQ(UsageText(system).find("@INSTALLED_DATA@"), std::string::npos);
    }
}

// Each build's --help names the places where that system's game keeps its
// files, and none of the other system's.
TEST(Options, EachSystemsHelpNamesItsOwnPlaces) {
    struct Case {
        HelpSystem system;
        // Phrases in the first list may contain blanks and are sought in the rejoined text. Those
        // in the second contain none, so wrapping at blanks cannot hide them and the help is
        // searched as it stands.
        std::vector<std::string> named, notNamed;
    } cases[] = {
        {HelpSystem::Linux,
         {"$XDG_DATA_HOME/drmvl", "~/.local/share/drmvl", "XDG_PICTURES_DIR", "$XDG_CONFIG_HOME",
          std::string(InstalledDataFromProgram()) + " from the program's folder"},
         {"%APPDATA%", "drmvl.exe", "\\"}},
        {HelpSystem::Windows,
         {"DRMVL.SCO in the current folder", "else data\\ beside drmvl.exe, else the folder of drmvl.exe",
          "keeps it in %APPDATA%\\drmvl)", "%APPDATA%\\drmvl\\window.conf",
          "screenshots, over the settings file's (default: the current folder)"},
         {"XDG", "~/", ".local", ".config", "Pictures", "/share/"}},
    };
    for (const Case& c : cases) {
        const std::string help = UsageText(c.system);
        // Joined again as they were before wrapping.
        std::string joined;
        std::istringstream words(help);
        // Reading by words drops line breaks and indentation alike, leaving one blank between
        // words. Expected phrases must therefore use single blanks too.
        for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
        for (const std::string& text : c.named) EXPECT_NE(joined.find(text), std::string::npos) << text;
        for (const std::string& text : c.notNamed) EXPECT_EQ(help.find(text), std::string::npos) << text;
    }
#ifdef _WIN32
    EXPECT_EQ(UsageText(), UsageText(HelpSystem::Windows)) << "this build's own help";
#else
    EXPECT_EQ(UsageText(), UsageText(HelpSystem::Linux)) << "this build's own help";
#endif
}

// man takes a bare "-" for a hyphen that may break a line, and a leading
// "." or "'" for a request.
TEST(Options, ManualEntriesAreEscapedRoff) {
    const std::string manual = ManualOptions();
    std::istringstream lines(manual);
    for (std::string line; std::getline(lines, line);) {
        // Visits every hyphen in the line; the test for position 0 comes first so that the
        // character before it is read only when there is one.
        for (std::size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1))
            EXPECT_TRUE(at > 0 && line[at - 1] == '\\') << line;
        // The tag request is the only one allowed. On an empty line the first character reads as a
        // null, which passes.
        if (line != ".TP") {
            EXPECT_TRUE(line[0] != '.' && line[0] != '\'') << line;
        }
    }
    for (const OptionEntry& entry : OptionTable()) {
        std::string tag;
        // Repeats the escaping on the name, so --no-vga becomes \-\-no\-vga, to be found in bold
        // on the line after its .TP.
        for (const char* c = entry.name; *c; ++c) tag += *c == '-' ? std::string("\\-") : std::string(1, *c);
        EXPECT_NE(manual.find(".TP\n\\fB" + tag + "\\fR"), std::string::npos) << entry.name;
    }
}

#ifndef _WIN32  // the Linux words name the installed data folder, which a Windows build has not
// The README shows the first part of --help; `--target readme-options`
// writes it after a change to the table.
TEST(Options, TheReadmeShowsTheUsage) {
    std::ifstream in(std::string(DRMVL_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in);
    std::string line, block;
    // Only the start of the marker line is compared, so the rest of it may be reworded. If the
    // marker is absent, the loop ends with the stream failed, which the next assertion reports.
    while (std::getline(in, line) && !line.starts_with("<!-- The block below is the first part of drmvl --help")) {
    }
    ASSERT_TRUE(in) << "README.md has no options block marker";
    ASSERT_TRUE(std::getline(in, line));
    ASSERT_EQ(line, "```");
    while (std::getline(in, line) && line != "```") block += line + "\n";
    // Every line got back the line break that getline removes, so the block must match the usage
    // text to the last character.
    EXPECT_EQ(block, OptionsUsage(HelpSystem::Linux)) << "run: cmake --build build --target readme-options";
}
#endif

}  // namespace
