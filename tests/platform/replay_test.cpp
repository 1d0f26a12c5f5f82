// SPDX-License-Identifier: GPL-2.0-or-later
// Recordings replayed as the program: a headless run recorded and played
// again in an empty folder writes every screenshot, state and sound log
// again byte for byte, whatever the game did to the pointer in between; a
// recording changed by hand stops at the read it changed, with status 3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fleet_script.h"
#include "support/game_process.h"
#include "support/temp_folder.h"

namespace {

std::string Text(const TempFolder& folder, const std::string& name) {
    const std::vector<std::uint8_t> bytes = folder.Read(name);
    return {bytes.begin(), bytes.end()};
}

// Relative file names among the words resolve inside the folder, which is how a run finds the
// script.txt written there and leaves its outputs beside it. The data folder is passed first on
// each run, since the scratch folder holds no game data.
ProgramRun Drmvl(const TempFolder& folder, const std::string& words) {
    std::vector<std::string> arguments = {"--data", DRMVL_DATA_DIR};
    for (const std::string& word : Words(words)) arguments.push_back(word);
    return RunDrmvl(folder.Path(), arguments);
}

// What a run wrote, by name, leaving out its script, recording and streams.
std::map<std::string, std::vector<std::uint8_t>> Outputs(const TempFolder& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Only the folder's top level is looked at, so a script has to write its outputs there to have
    // them compared.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        // The recording folder holds script.txt and the replay folder does not, so counting it
        // would make the two sets differ in size even when the outputs agree.
        if (name == "script.txt" || name == "game.rec" || name == "out.txt" || name == "err.txt") continue;
        files[name] = folder.Read(name);
    }
    return files;
}

// Records the script headless, then replays the recording in an empty
// folder; the recording is returned for a look at its lines.
std::string RecordAndReplay(const std::string& script) {
    // Two folders, so that an output left by the recording run can't pass for one the replay
    // wrote.
    TempFolder recorded, replayed;
    recorded.WriteText("script.txt", script);
    // The seed is given to this run alone. The replay below gets no --seed, so what the game drew
    // at random must come out the same from the recording itself.
    const ProgramRun run = Drmvl(recorded, "--headless --seed 1 --script script.txt --record game.rec");
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::map<std::string, std::vector<std::uint8_t>> expected = Outputs(recorded);
    // Guards against an empty comparison: with no outputs the loop below would check nothing and
    // pass. The smallest script writes exactly two files, x.json and x_p.png.
    EXPECT_GE(expected.size(), 2u) << "the script wrote its outputs";
    const std::string recording = Text(recorded, "game.rec");
    replayed.WriteText("game.rec", recording);
    const ProgramRun replay = Drmvl(replayed, "--headless --script game.rec");
    EXPECT_EQ(replay.status, 0) << replay.errors;
    const std::map<std::string, std::vector<std::uint8_t>> got = Outputs(replayed);
    // Equal counts, together with the loop finding each expected name with the same bytes, make
    // the two sets equal. A file that only the replay wrote fails here.
    EXPECT_EQ(got.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        const auto found = got.find(name);
        EXPECT_TRUE(found != got.end() && found->second == bytes) << name << " differs in the replay";
    }
    // Runs after the replay's outputs were collected, so nothing it might write in the folder can
    // disturb that comparison.
    const ProgramRun verify = Drmvl(replayed, "--verify game.rec");
    EXPECT_EQ(verify.status, 0) << verify.errors;
    EXPECT_NE(verify.output.find("replays identical"), std::string::npos) << verify.output;
    return recording;
}

// The two sets use different file names, so the second does not overwrite the first within a run.
// Each ends in a newline so that more script lines can be joined on directly.
constexpr const char* Outputs1 = "state a.json\nscreenshot a.png pointer\nsound a.txt timed\n";
constexpr const char* Outputs2 = "state b.json\nscreenshot b.png pointer\nsound b.txt timed\n";

// The title's main menu, opened after the title has stood a while, and one
// of its items clicked.
std::string TitleMenuItem(int y) {
    // Only y chooses the item: the rows used below lie 23 pixels apart, from 105 to 220, and x
    // stays at 520 for all of them.
    return "wait 4\nclick right\nwait 0.5\nmouse 520 " + std::to_string(y) + "\nclick left\nwait 0.3\n";
}

// None of the scripts ends in quit. A run out of script lines ends with status 0, which
// RecordAndReplay expects.
TEST(Replay, ARecordedRunWritesItsOutputsAgain) {
    struct Case {
        const char* name;
        std::string script;
    };
    // Where a case uses both sets, Outputs1 is taken with the box, menu or battle in place and
    // Outputs2 after the next input, so the replay has to match before and after that step.
    const std::vector<Case> cases = {
        {"the box at the name, its pointer placed by the game",
         "type Ann\nkey Enter\nwait 0.2\nkey Esc\nmouse 300 200\nclick left\nstate x.json\n"
         "screenshot x_p.png pointer\n"},
        {"Reset High Scores' box after an idle spell",
         TitleMenuItem(151) + Outputs1 + "mouse 300 205\nclick left\nwait 0.3\n" + Outputs2},
        {"Exit Game's box, declined", TitleMenuItem(220) + Outputs1 + "key n\nwait 0.3\n" + Outputs2},
        {"the Game Options menu", TitleMenuItem(105) + Outputs1 + "key Esc\nwait 0.3\n" + Outputs2},
        {"the high scores", TitleMenuItem(128) + Outputs1 + "click left\nwait 0.5\n" + Outputs2},
        {"Mouse Set Up, its arrow held",
         TitleMenuItem(174) + "mouse 622 272\npress left\nwait 1.1\nrelease left\nwait 0.2\n" + Outputs1 +
             "key s\nwait 0.3\n" + Outputs2},
        {"shots in the battle, then its menu after an idle spell, and New Game from it",
         scripted::PlaceTheFleetByMouse() + "move 40 20\nclick left\nwait 3\nmove 30 30\nclick left\nwait 3\n" +
             Outputs1 + "wait 3\nclick right\nwait 0.5\nstate m.json\nscreenshot m.png pointer\n" +
             "mouse 290 158\nclick left\nwait 0.5\n" + Outputs2},
        {"the battle's Exit Game box, accepted",
         scripted::PlaceTheFleetByMouse() + "wait 3\nclick right\nwait 0.5\nmouse 290 181\nclick left\nwait 0.3\n" +
             Outputs1 + "key y\n" + Outputs2},
        {"Edit Colors, both buttons on an arrow",
         TitleMenuItem(197) + "mouse 403 121\npress left+right\nwait 0.7\nrelease left+right\nwait 0.2\n" +
             Outputs1 + "mouse 403 121 left+right\nwait 0.3\nmouse 403 121 none\nwait 0.2\n" + Outputs2},
    };
    for (const Case& c : cases) {
        // The expectations that fail lie inside RecordAndReplay, which does not know the case, so
        // the trace adds its name to their messages.
        SCOPED_TRACE(c.name);
        RecordAndReplay(c.script);
    }
}

// The first mouse input of the run after its header, moved by one pixel.
std::string WithOneMouseReadChanged(const std::string& recording, std::string& readNumber) {
    std::istringstream in(recording);
    std::string out, line;
    bool changed = false;
    while (std::getline(in, line)) {
        const std::size_t place = line.find(" place ");
        if (!changed && place != std::string::npos) {
            std::istringstream words(line.substr(place + 7));
            int x = 0, y = 0;
            words >> x >> y;
            // Rebuilds the line around the new x. For " place 520 200" it writes 521 and skips 7 +
            // 3 + 1 + 3 = 14 characters: the word with its blanks, x, one blank and y. This relies
            // on the numbers standing in plain decimal with a single blank between them, because
            // their lengths come from to_string.
            line = line.substr(0, place) + " place " + std::to_string(x + 1) + " " + std::to_string(y) +
                   line.substr(place + 7 + std::to_string(x).size() + 1 + std::to_string(y).size());
            // The line's first word is the read's number, which the caller looks for in the error
            // message.
            readNumber = line.substr(0, line.find(' '));
            changed = true;
        }
        out += line + "\n";
    }
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. With no match the recording comes back unaltered and readNumber is left as
    // it was.
    EXPECT_TRUE(changed) << "no mouse input in the recording";
    return out;
}

TEST(Replay, ARecordingChangedByHandPartsAtThatRead) {
    TempFolder folder;
    folder.WriteText("script.txt", "wait 1\nclick right\nwait 0.5\nmouse 520 200\nwait 0.5\nstate a.json\n");
    // Fatal, since without game.rec there is nothing to edit.
    ASSERT_EQ(Drmvl(folder, "--headless --seed 1 --script script.txt --record game.rec").status, 0);
    std::string read;
    folder.WriteText("edited.rec", WithOneMouseReadChanged(Text(folder, "game.rec"), read));
    // Playing the edited file and verifying it must both stop at the same read with the same
    // status.
    for (const std::string words : {"--headless --script edited.rec", "--verify edited.rec"}) {
        SCOPED_TRACE(words);
        const ProgramRun run = Drmvl(folder, words);
        EXPECT_EQ(run.status, 3);
        // The blank after the number keeps read 12 from matching a message about read 120.
        EXPECT_NE(run.errors.find("parted from the recording at read " + read + " "), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("checkpoint"), std::string::npos) << run.errors;
    }
}

// A recording is refused with its line when it cannot be read, a format of
// another version is named, and a replay is not recorded again.
TEST(Replay, ARecordingThatCannotBeReadIsRefused) {
    struct Case {
        const char* name;
        std::string recording;
        std::string message;
        const char* more = "";
    };
    const std::string head = "DRUMVALLOR recording 2\nclock 36000 07-04-1991\nstep 0.001\nmachine vga mouse\n";
    const std::vector<Case> cases = {
        {"another version", "DRUMVALLOR recording 7\n", "DRUMVALLOR recording 7"},
        {"no clock", "DRUMVALLOR recording 2\nstep 0.001\n", "no clock line"},
        {"a read of no kind", head + "5 joystick key a\n", "line 5"},
        {"reads going back", head + "9 keyboard key a\n5 keyboard key b\n", "line 6"},
        {"an item not understood", head + "5 keyboard key a wobble\n", "line 5"},
        {"a bad checkpoint", head + "5 keyboard check 12\n", "line 5"},
        {"recorded again", head, "game.rec is already a recording", " --record again.rec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.WriteText("game.rec", c.recording);
        // The extra arguments begin with a blank, so they split off as words of their own after
        // game.rec.
        const ProgramRun run = Drmvl(folder, std::string("--headless --script game.rec") + c.more);
        // Status 2 means the recording was refused, as distinct from 3, which a replay that parts
        // from its recording gives.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

}  // namespace
