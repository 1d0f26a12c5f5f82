// SPDX-License-Identifier: GPL-2.0-or-later
// The script interface over the whole game, run as the program: what the
// state shows of the clock and the pointer in each phase, a screenshot taken
// at a moment inside the computer's aim, the script files it refuses, the
// held button and key at the title, the text screen of a missing VGA, and a
// headless game recorded and played again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_reader.h"
#include "support/fleet_script.h"
#include "support/game_process.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

struct GameRun {
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;
};

// Runs the program headless in the folder with this script and these words.
GameRun RunGame(const TempFolder& folder, const std::string& script, const std::string& words = "--seed 5") {
    folder.WriteText("script.txt", script);
    std::vector<std::string> arguments = {"--headless", "--data", DRMVL_DATA_DIR};
    for (const std::string& word : Words(words)) arguments.push_back(word);
    if (words.find("--script") == std::string::npos) arguments.insert(arguments.end(), {"--script", "script.txt"});
    const ProgramRun program = RunDrmvl(folder.Path(), arguments);
    GameRun run;
    run.status = program.status;
    std::istringstream out(program.output);
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    run.errors = program.errors;
    return run;
}

Json Parsed(const std::string& line) {
    Json json;
    std::string error;
    EXPECT_TRUE(ParseJson(line, json, error)) << error << ": " << line.substr(0, 200);
    return json;
}

using scripted::PlaceTheFleetByMouse;

TEST(ScriptGame, ThePointerAtTheTitleInPlacementInTheBattleAndInAMenu) {
    TempFolder folder;
    const GameRun run = RunGame(folder, "wait 0.5\nstate -\n" + PlaceTheFleetByMouse() + "state -\nclick right\nwait 0.5\n"
                                    "state -\nmove -500 1000\nclick left\nwait 0.5\nstate -\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 4u);
    struct Seen {
        const char* phase;
        bool visible;
        const char* shape;
        int range[4];
    };
    const Seen seen[] = {
        {"title", false, "hidden", {344, 626, 41, 399}},
        {"battle", true, "sight", {344, 626, 41, 399}},
        {"menu", true, "arrow", {236, 400, 36, 217}},
        {"menu closed", true, "sight", {344, 626, 41, 399}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const Json pointer = Parsed(run.lines[i])["pointer"];
        EXPECT_EQ(pointer["visible"].boolean, seen[i].visible) << seen[i].phase;
        EXPECT_EQ(pointer["counter"].Int(), seen[i].visible ? 0 : -1) << seen[i].phase;
        EXPECT_EQ(pointer["shape"].text, seen[i].shape) << seen[i].phase;
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(pointer["range"][k].Int(), seen[i].range[k]) << seen[i].phase;
    }
    const Json battle = Parsed(run.lines[1])["pointer"];
    EXPECT_EQ(battle["x"].Int(), 485);
    EXPECT_EQ(battle["y"].Int(), 220);
    EXPECT_EQ(battle["hotX"].Int(), 8);
    EXPECT_EQ(Parsed(run.lines[2])["pointer"]["hotX"].Int(), 1);
}

TEST(ScriptGame, PlacementHidesThePointerOnTheWholeScreen) {
    TempFolder folder;
    const GameRun run = RunGame(folder, "type Tester\nkey Enter\nwait 1\nstate -\n");
    ASSERT_EQ(run.lines.size(), 1u) << run.errors;
    const Json pointer = Parsed(run.lines[0])["pointer"];
    EXPECT_EQ(pointer["shape"].text, "hidden");
    EXPECT_EQ(pointer["x"].Int(), 320);
    EXPECT_EQ(pointer["y"].Int(), 240);
    EXPECT_EQ(pointer["range"][1].Int(), 639);
    EXPECT_EQ(pointer["range"][3].Int(), 479);
}

// The shot and the computer's turn after it pause the game for well over a
// second of its clock, with no input read meanwhile.
TEST(ScriptGame, TheClockAdvancesAcrossTheComputersPauses) {
    TempFolder folder;
    const GameRun run = RunGame(folder, PlaceTheFleetByMouse() + "state -\nmove 40 20\nwait 0.01\nstate -\nclick left\n"
                                                             "wait 0.005\nstate -\n");
    ASSERT_EQ(run.lines.size(), 3u) << run.errors;
    const double before = Parsed(run.lines[1])["clock"].number;
    const double after = Parsed(run.lines[2])["clock"].number;
    EXPECT_NEAR(before * 18.2, std::round(before * 18.2), 1e-6) << "the clock in whole ticks";
    EXPECT_GT(after - before, 0.8);
    const auto shots = [](const Json& s) { return s["computerHits"].Int() + s["computerMisses"].Int(); };
    EXPECT_GT(shots(Parsed(run.lines[2])), shots(Parsed(run.lines[1]))) << "the computer has fired";
}

// The computer's aim blinks on the player's board while the game reads no
// input: screenshots given times catch it on and off.
TEST(ScriptGame, AScreenshotAtAMomentCatchesTheAimBlink) {
    TempFolder folder;
    const std::string lead = PlaceTheFleetByMouse() + "move 40 20\nwait 0.01\nstate -\n";
    const GameRun first = RunGame(folder, lead);
    ASSERT_EQ(first.lines.size(), 1u) << first.errors;
    const double start = Parsed(first.lines[0])["clock"].number;
    std::string timed = lead + "screenshot before.png\nclick left\n";
    constexpr int Shots = 80;
    for (int i = 0; i < Shots; ++i) {
        std::ostringstream line;
        line.precision(10);
        line << "at " << start + 0.05 * (i + 1) << " screenshot at" << i << ".png\n";
        timed += line.str();
    }
    timed += "wait 10\nscreenshot after.png\n";
    const GameRun second = RunGame(folder, timed);
    ASSERT_EQ(second.status, 0) << second.errors;
    const DecodedPng before = ReadIndexedPng(folder.File("before.png"));
    const DecodedPng after = ReadIndexedPng(folder.File("after.png"));
    ASSERT_TRUE(before.ok && after.ok);
    // The player's board: what differs there from both the first and the last look.
    const auto leftBoard = [](const DecodedPng& png) {
        std::vector<int> pixels;
        for (int y = 41; y < 400; ++y)
            for (int x = 12; x < 297; ++x) pixels.push_back(png.IndexAt(x, y));
        return pixels;
    };
    const std::vector<int> first_ = leftBoard(before), last = leftBoard(after);
    std::vector<std::vector<int>> between;
    for (int i = 0; i < Shots; ++i) {
        const DecodedPng shot = ReadIndexedPng(folder.File("at" + std::to_string(i) + ".png"));
        ASSERT_TRUE(shot.ok) << i;
        const std::vector<int> board = leftBoard(shot);
        if (board != first_ && board != last &&
            (between.empty() || board != between.back()))
            between.push_back(board);
    }
    EXPECT_GE(between.size(), 2u) << "the aim marker seen in the middle of its blinking";
}

// frames: a picture each time the presented screen changes, with its moment.
TEST(ScriptGame, FramesFollowTheScreenThroughTheComputersTurn) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("aim"));
    const GameRun run = RunGame(folder, PlaceTheFleetByMouse() + "move 40 20\nwait 0.01\nframes aim\nclick left\n"
                                                                 "wait 0.005\nframes off\nwait 0.5\nstate -\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream list(folder.File("aim/frames.txt"));
    std::vector<std::pair<std::string, double>> frames;
    std::string name;
    double at = 0;
    while (list >> name >> at) frames.push_back({name, at});
    ASSERT_GE(frames.size(), 4u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].first, (i < 9 ? "00000" : "0000") + std::to_string(i + 1) + ".png");
        if (i > 0) {
            EXPECT_GE(frames[i].second, frames[i - 1].second);
        }
        const DecodedPng shot = ReadIndexedPng(folder.File("aim/" + frames[i].first));
        ASSERT_TRUE(shot.ok) << frames[i].first;
        if (i > 0) {
            const DecodedPng previous = ReadIndexedPng(folder.File("aim/" + frames[i - 1].first));
            EXPECT_NE(shot.indices, previous.indices) << frames[i].first << " shows a change";
        }
    }
    // Nothing after frames off, though the state line came later.
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_LT(frames.back().second, Parsed(run.lines[0])["clock"].number + 0.1);
}

TEST(ScriptGame, AHeldButtonAndAKeyAtTheTitleDoNotHoldUpTheScript) {
    TempFolder folder;
    const GameRun run = RunGame(folder, "press left\nkey A\nstate -\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(Parsed(run.lines[0])["mouseButtons"].Int(), 1);
}

TEST(ScriptGame, ScriptsThatCannotBeReadStopWithStatusTwo) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("scripts"));
    struct Case {
        const char* what;
        std::string words;
        std::string message;
    };
    std::vector<Case> cases = {
        {"a folder", "--script scripts", "it is a folder"},
        {"no file", "--script missing.txt", "missing.txt"},
    };
    folder.WriteText("locked.txt", "quit\n");
    chmod(folder.File("locked.txt").c_str(), 0);
    if (access(folder.File("locked.txt").c_str(), R_OK) != 0)  // not when the tests run as root
        cases.push_back({"an unreadable file", "--script locked.txt", "locked.txt"});
    for (const Case& c : cases) {
        const GameRun run = RunGame(folder, "", "--seed 1 " + c.words);
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.what << ": " << run.errors;
    }
}

TEST(ScriptGame, ExtremeValuesAreRefusedNamingTheirLine) {
    for (const std::string line : {"move 1e10 0", "move 2147483647 0", "move nan 0", "wait 1e300", "wait 86401"}) {
        TempFolder folder;
        const GameRun run = RunGame(folder, "type Tester\nkey Enter\n" + line + "\nstate -\n");
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.errors.find("script line 3 not understood: " + line), std::string::npos) << run.errors;
    }
}

// Seed and clock lines set the machine up as it was at the start of a run;
// they belong before every other command.
TEST(ScriptGame, SeedAndClockLinesSetTheMachineUp) {
    TempFolder folder;
    GameRun run = RunGame(folder, "seed 12345\nclock 43200.5 12-24-2026\nwait 1\nstate -\n", "");
    ASSERT_EQ(run.lines.size(), 1u) << run.errors;
    TempFolder other;
    const GameRun seeded = RunGame(other, "wait 1\nstate -\n", "--seed 12345");
    ASSERT_EQ(seeded.lines.size(), 1u);
    // The same time since the start, from another start.
    const double clock = Parsed(run.lines[0])["clock"].number;
    EXPECT_NEAR(clock - 43200.5, Parsed(seeded.lines[0])["clock"].number - 36000, 1 / 18.2);
    EXPECT_GT(clock, 43201.4);
    EXPECT_EQ(Parsed(seeded.lines[0])["grids"][1][3][3].Int(), Parsed(run.lines[0])["grids"][1][3][3].Int());
    EXPECT_EQ(Parsed(seeded.lines[0])["searchPattern"].Int(), Parsed(run.lines[0])["searchPattern"].Int());

    run = RunGame(folder, "wait 1\nseed 3\n", "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("script line 2"), std::string::npos) << run.errors;
}

// Without a VGA the game ends on its text screen; the script's screenshot
// still shows it.
TEST(ScriptGame, AScreenshotOfTheTextScreenTheGameEndsOn) {
    TempFolder folder;
    const GameRun run = RunGame(folder, "screenshot text.png\n", "--no-vga");
    EXPECT_EQ(run.status, 1) << run.errors;
    const DecodedPng shot = ReadIndexedPng(folder.File("text.png"));
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 400);
    int lit = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) lit += shot.IndexAt(x, y) != shot.IndexAt(0, 0);
    EXPECT_GT(lit, 200) << "the message's letters";
}

// A headless game recorded, then played from its recording alone (no seed
// on the command line): the same screen and state at the same moment.
TEST(ScriptGame, ARecordedGamePlaysAgainToTheSameScreenAndState) {
    TempFolder folder;
    const std::string game = PlaceTheFleetByMouse() +
                             "move 40 20\nclick left\nwait 3\npress left+right\nkey S\nrelease left+right\n"
                             "wait 0.5\nmove 30 30\nclick left\nwait 3\nclick right\nwait 0.5\n"
                             // Mouse Set Up: the right arrow held for a second steps the value each 0.2 s.
                             "move -500 1000\nmove 0 -216\nclick left\nwait 1\nmove 161 202\nwait 0.2\n"
                             "press left\nwait 1.03\nrelease left\nwait 0.5\nkey S\nwait 0.5\n"
                             "move -500 1000\nclick left\nwait 1\nscreenshot end.png\nstate end.json\n";
    const GameRun recorded = RunGame(folder, game, "--seed 9 --record game.rec");
    ASSERT_EQ(recorded.status, 0) << recorded.errors;
    const std::vector<std::uint8_t> screen = folder.Read("end.png"), state = folder.Read("end.json");
    ASSERT_FALSE(screen.empty());
    std::filesystem::remove(folder.File("end.png"));
    std::filesystem::remove(folder.File("end.json"));
    std::filesystem::rename(folder.File("game.rec"), folder.File("replay.txt"));
    folder.WriteText("script.txt", "");
    ASSERT_EQ(RunDrmvl(folder.Path(), {"--headless", "--data", DRMVL_DATA_DIR, "--script", "replay.txt"}).status, 0);
    EXPECT_EQ(folder.Read("end.png"), screen);
    EXPECT_EQ(folder.Read("end.json"), state);
    EXPECT_EQ(std::string(state.begin(), state.end()).find("\"mouseSensitivity\":8,"), std::string::npos)
        << "the held arrow changed the sensitivity";
    const std::vector<std::uint8_t> rec = folder.Read("replay.txt");
    const std::string text(rec.begin(), rec.end());
    EXPECT_NE(text.find("\nseed 9\n"), std::string::npos);
    EXPECT_NE(text.find(" held left+right "), std::string::npos) << "both buttons at one read";
    EXPECT_NE(text.find(" key S "), std::string::npos);
}

}  // namespace

namespace {

// A recording that cannot be made stops the program at start; one whose
// writes fail is reported once, and the game plays on unrecorded.
TEST(ScriptGame, ARecordingThatCannotBeWritten) {
    struct Case {
        const char* name;
        const char* path;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
#ifndef _WIN32  // Windows has no device that is always full
        {"a full disk", "/dev/full", 0, "drmvl: the recording /dev/full stopped: No space left on device\n"},
#endif
        {"a folder that is not there", "/nonexistent-folder/game.rec", 2,
         "drmvl: cannot write the recording /nonexistent-folder/game.rec: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const GameRun run = RunGame(folder, "type Ann\nkey Enter\nwait 0.5\nstate s.json\n",
                                    std::string("--seed 1 --record ") + c.path);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.errors, c.message);
        EXPECT_EQ(std::filesystem::exists(folder.File("s.json")), c.status == 0) << "the game plays on";
    }
}

// Exit Game's Yes clears the screen to text and ends the program: the
// output commands after it are still carried out, on that last screen.
TEST(ScriptGame, TheOutputsDueAsTheGameEndsAreWritten) {
    TempFolder folder;
    const GameRun run = RunGame(folder,
                                "wait 2\nclick right\nwait 0.5\nmouse 520 220\nclick left\nwait 0.3\nkey y\n"
                                "screenshot end.png\nstate end.json\n",
                                "--seed 1");
    EXPECT_EQ(run.status, 0) << run.errors;
    const DecodedPng shot = ReadIndexedPng(folder.File("end.png"));
    ASSERT_TRUE(shot.ok) << "no screenshot of the last screen";
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 400) << "the text screen";
    EXPECT_TRUE(std::filesystem::exists(folder.File("end.json")));
}

}  // namespace
