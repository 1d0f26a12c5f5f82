// SPDX-License-Identifier: GPL-2.0-or-later
// The headless machine's script: parsing each command, the delivery rule
// (each input is seen before the next arrives), the output commands, the
// ways a script ends, and byte-for-byte repeatable runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "support/test_backend.h"
#include "platform/automation/automation.h"
#include "platform/automation/script_language.h"
#include "platform/automation/script_runner.h"
#include "support/machine_fixture.h"
#include "core/mouse.h"
#include "support/json_reader.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

// ---- Parsing ------------------------------------------------------------------------

std::deque<ScriptCommand> ParseOne(const std::string& line, bool& ok) {
    // The fixed 7 stands in for the line's place in a script. The parser hands it on to the
    // commands it makes, and the first test reads it back from the `line` field.
    std::deque<ScriptCommand> commands;
    ok = ParseScriptLine(line, 7, commands);
    return commands;
}

// One script line can give several commands: `click` becomes a press and a release of the same
// button, and `type` becomes one key for each character. The size is asserted before a second
// element is read, because indexing past the end of a deque is undefined.
TEST(ScriptParse, EachCommandAndItsArguments) {
    bool ok = false;
    auto c = ParseOne("mouse 344 41", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Mouse);
    EXPECT_EQ(c[0].x, 344);
    EXPECT_EQ(c[0].y, 41);
    EXPECT_EQ(c[0].line, 7);

    c = ParseOne("move -3.5 12", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Move);
    EXPECT_EQ(c[0].dx, -3.5);
    EXPECT_EQ(c[0].dy, 12);

    c = ParseOne("click right", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Press);
    EXPECT_EQ(c[1].kind, ScriptCommand::Release);
    EXPECT_EQ(c[0].button, 2);
    EXPECT_EQ(c[1].button, 2);

    struct ButtonCase {
        std::string line;
        ScriptCommand::Kind kind;
        int button;
    };
    // Buttons are bits: left is 1, right is 2 and middle is 4. The capital in `press Right` shows
    // that button names are matched without regard to case.
    for (const ButtonCase& b : std::vector<ButtonCase>{{"press left", ScriptCommand::Press, 1},
                                                       {"release middle", ScriptCommand::Release, 4},
                                                       {"press Right", ScriptCommand::Press, 2}}) {
        c = ParseOne(b.line, ok);
        ASSERT_TRUE(ok) << b.line;
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].kind, b.kind) << b.line;
        EXPECT_EQ(c[0].button, b.button) << b.line;
    }

    c = ParseOne("wait 1.25", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Wait);
    EXPECT_EQ(c[0].seconds, 1.25);

    c = ParseOne("type Hi you", ok);
    ASSERT_TRUE(ok);
    // The text is put together again from the key codes, so a lost blank, a changed case or a
    // wrong order would show in the comparison.
    std::string typed;
    for (const ScriptCommand& k : c) {
        EXPECT_EQ(k.kind, ScriptCommand::Key);
        EXPECT_FALSE(k.extended);
        typed += static_cast<char>(k.code);
    }
    EXPECT_EQ(typed, "Hi you");

    // A path runs to the end of the line, so blanks inside a file name need no quoting. These
    // commands are output, not input: `IsInput` is false because they give the game nothing to
    // read.
    for (const std::string word : {"screenshot", "state", "sound"}) {
        c = ParseOne(word + " out/file name.txt", ok);
        ASSERT_TRUE(ok) << word;
        EXPECT_EQ(c[0].path, "out/file name.txt");
        EXPECT_FALSE(c[0].IsInput());
    }
    c = ParseOne("quit", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Quit);

    // A line with nothing to do is a success with an empty list, which differs from a line that
    // fails to parse. The lone carriage return is what remains of an empty line when a file with
    // CRLF endings is split at the newline.
    for (const std::string quiet : {"", "   ", "# key a", "  # comment", "\r"}) {
        c = ParseOne(quiet, ok);
        EXPECT_TRUE(ok) << quiet;
        EXPECT_TRUE(c.empty()) << quiet;
    }
}

TEST(ScriptParse, KeyNamesAndSingleCharacters) {
    struct KeyCase {
        std::string name;
        bool extended;
        int code;
    };
    // A plain key carries its character code, an extended key its scan code. `Up` is extended 72,
    // while the plain code 72 would be the letter H, so the flag and the code only mean something
    // together. Names ignore case (`esc`), but a single character keeps its own (`S`), and `#`
    // after `key` is a character, not a comment.
    const std::vector<KeyCase> cases = {
        {"Enter", false, 13}, {"Esc", false, 27},      {"Backspace", false, 8}, {"Tab", false, 9},
        {"Space", false, 32}, {"Up", true, 72},        {"Down", true, 80},      {"Left", true, 75},
        {"Right", true, 77},  {"Home", true, 71},      {"End", true, 79},       {"PgUp", true, 73},
        {"PgDn", true, 81},   {"Del", true, 83},       {"CtrlEnd", true, 117},  {"a", false, 'a'},
        {"S", false, 'S'},    {"#", false, '#'},       {"esc", false, 27},      {"7", false, '7'},
    };
    for (const KeyCase& k : cases) {
        bool ok = false;
        const auto c = ParseOne("key " + k.name, ok);
        ASSERT_TRUE(ok) << k.name;
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].extended, k.extended) << k.name;
        EXPECT_EQ(c[0].code, k.code) << k.name;
    }
}

TEST(ScriptParse, TheNewerCommandsAndTheirArguments) {
    bool ok = false;
    // A tab between the command and its argument is a blank like any other.
    for (const std::string line : {"key\tEnter", "mouse\t10\t20", "wait\t1", " \tclick\tleft"}) {
        ParseOne(line, ok);
        EXPECT_TRUE(ok) << line;
    }
    auto c = ParseOne("press left+right", ok);
    ASSERT_TRUE(ok);
    // Joined names add their bits: left 1 and right 2 make 3, and further down middle 4 and left 1
    // make 5. Both halves of a click carry the same sum.
    EXPECT_EQ(c[0].button, 3);
    c = ParseOne("click middle+left", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1].kind, ScriptCommand::Release);
    EXPECT_EQ(c[1].button, 5);

    c = ParseOne("mouse 5 6 left+right", ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(c[0].setsButtons);
    EXPECT_EQ(c[0].button, 3);
    c = ParseOne("mouse 5 6 none", ok);
    ASSERT_TRUE(ok);
    // `none` and a missing button word are different things: `none` sets the buttons to 0, while
    // without the word `setsButtons` stays false and the move leaves the buttons as they are.
    EXPECT_TRUE(c[0].setsButtons);
    EXPECT_EQ(c[0].button, 0);
    EXPECT_FALSE(ParseOne("mouse 5 6", ok)[0].setsButtons);

    c = ParseOne("at 36000.25 type ab", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(c.size(), 2u);
    // The `at` prefix is copied to each command its line produces, so both letters of `type ab`
    // carry the time, not just the first.
    for (const ScriptCommand& k : c) {
        EXPECT_TRUE(k.hasAt);
        EXPECT_EQ(k.at, 36000.25);
    }
    c = ParseOne("at 5 screenshot shots/a b.png pointer", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Screenshot);
    // The last word is taken off as an option and the rest stays the path, blanks included. With
    // `sound timed` below there is no path in front of the word, so the word itself is the file.
    EXPECT_EQ(c[0].path, "shots/a b.png");
    EXPECT_TRUE(c[0].withPointer);
    c = ParseOne("sound log.txt timed", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].path, "log.txt");
    EXPECT_TRUE(c[0].timed);
    c = ParseOne("sound timed", ok);  // a file of that name
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].path, "timed");
    EXPECT_FALSE(c[0].timed);

    c = ParseOne("frames shots/aim", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Frames);
    EXPECT_EQ(c[0].path, "shots/aim");
    EXPECT_FALSE(c[0].IsInput());
    c = ParseOne("frames OFF", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].path, "") << "no more frames";

    c = ParseOne("sync 36001.5", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Sync);
    // The `seconds` field serves several commands: the length of a `wait`, the moment of a `sync`,
    // the number of a `seed` and the time of day of a `clock`. The date of a `clock` travels in
    // `path`.
    EXPECT_EQ(c[0].seconds, 36001.5);
    EXPECT_FALSE(c[0].IsInput());

    c = ParseOne("seed 10845.384615384615", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Seed);
    EXPECT_EQ(c[0].seconds, 10845.384615384615);
    c = ParseOne("clock 43200.5 12-24-2026", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Clock);
    EXPECT_EQ(c[0].seconds, 43200.5);
    EXPECT_EQ(c[0].path, "12-24-2026");

    // The longest motion and wait still taken.
    c = ParseOne("move 32767 -32767", ok);
    // These sit right on the limits, and the list of bad lines holds their neighbours: 32768 for
    // motion and 86401 for a wait are refused.
    EXPECT_TRUE(ok);
    c = ParseOne("wait 86400", ok);
    EXPECT_TRUE(ok);
}

// Every key the keyboard buffer can hold has a word that reads back as it.
TEST(ScriptParse, EveryKeyHasAWordThatReadsBack) {
    for (int extended = 0; extended <= 1; ++extended) {
        // Plain codes start at 1 because a zero byte is what opens the two-byte form of an
        // extended key. That makes 255 plain and 256 extended keys to go through.
        for (int code = extended ? 0 : 1; code < 256; ++code) {
            // Codes above 127 turn negative where `char` is signed. The word must still read back
            // as 128 to 255, so the conversion inside `KeyWord` has to go through an unsigned
            // value.
            const std::string key = extended ? std::string({'\0', static_cast<char>(code)})
                                             : std::string(1, static_cast<char>(code));
            bool ext = false;
            int back = -1;
            const std::string word = KeyWord(key);
            ASSERT_TRUE(KeyByName(word, ext, back)) << word;
            EXPECT_EQ(ext, extended == 1) << word;
            EXPECT_EQ(back, code) << word;
        }
    }
    EXPECT_EQ(ButtonsWord(0), "none");
    EXPECT_EQ(ButtonsWord(7), "left+right+middle");
}

// Many of these differ from a good line in one point. `key ab` fails because a key is one
// character or a known name, `at 5 at 6 key a` because a time cannot be nested, `at 5 seed 3`
// because `seed` takes no time, and `clock 100 13-01-2000` because the month comes first and 13 is
// none. `clock 90000` lies past the 86400 seconds of a day.
TEST(ScriptParse, LinesThatCannotBeUnderstood) {
    const std::vector<std::string> bad = {
        "jump",       "key",         "key Enterr", "key ab",      "mouse 10",    "mouse 10 20 30", "mouse x y",
        "move 1",     "press",       "press up",   "click both",  "wait",        "wait -1",        "wait soon",
        "screenshot", "state",       "sound  ",    "quit now",    "type",        "keys a",
        // Motion beyond what the driver's counters hold, or no number at all.
        "move 1e10 0", "move 0 2147483647", "move 32768 0", "move nan 0", "move 0 inf", "move -1e300 1",
        // Waits beyond a day, and times that are none.
        "wait 86401", "wait 1e300", "wait inf", "wait nan",
        "press left+left", "press left+", "press +right", "mouse 1 2 up", "mouse 1 2 left extra",
        "at", "at 5", "at -1 key a", "at soon key a", "at 1e10 key a", "at 5 at 6 key a", "at 5 seed 3",
        "at 5 jump", "seed", "seed x", "clock 100", "clock 100 13-01-2000", "clock 90000 01-01-2000",
        "clock 5 1-1", "key char 256", "key scan", "key char -1", "frames", "sync", "sync -1", "sync soon",
    };
    for (const std::string& line : bad) {
        bool ok = true;
        ParseOne(line, ok);
        EXPECT_FALSE(ok) << line;
    }
}

// ---- Delivery ----------------------------------------------------------------------

struct MouseReading {
    int buttons, x, y;
};

// Asks the mouse driver through its interrupt, as a game would: function 3 returns the buttons in
// bx and the position in cx and dx. The call is not a passive look, since a mouse read can also
// bring in the script's next input, so one call more or less changes what a test sees.
MouseReading ReadMouse() {
    MouseRegisters r;
    r.ax = 3;
    MouseInterrupt(r);
    return {r.bx, r.cx, r.dx};
}

// A script that runs out ends the whole process with status 0 at the next read. That is why many
// scripts here finish with a `key z` that may stay unread, and why the others stop reading once
// their last input has come. Without this care a test run could break off early and look like a
// success.
class ScriptTest : public MachineTest {
protected:
    // The machine is set up afresh after the base class has finished, so the unread rest of this
    // test's script does not stay behind for the next test.
    void TearDown() override {
        MachineTest::TearDown();
        FreshMachine();
    }
};

TEST_F(ScriptTest, EachKeyArrivesOnlyAfterThePreviousOneWasTaken) {
    HeadlessSetScript("key a\nkey Right\n\n# a comment\ntype bc\nkey Esc\nkey z\n");
    ReadMouse();  // any input read delivers the first key
    EXPECT_FALSE(TheKeyboard().Empty());
    // Mouse reads do not count as taking the key, so "a" is still the only key in the buffer after
    // these five.
    for (int i = 0; i < 5; ++i) ReadMouse();
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_TRUE(TheKeyboard().Empty());  // the next key was held back until "a" was taken
    EXPECT_EQ(ReadKey(), std::string({'\0', static_cast<char>(77)}));
    EXPECT_EQ(ReadKey(), "b");
    EXPECT_EQ(ReadKey(), "c");
    EXPECT_EQ(ReadKey(), "\x1b");
}

TEST_F(ScriptTest, EachMouseInputArrivesOnlyAfterTheGameReadTheMouse) {
    HeadlessSetScript("mouse 100 200\nmouse 300 400\nclick left\npress right\nmouse 1000 -5\nkey z\n");
    ReadKey();  // delivers the first position
    // Keyboard reads do not use up the waiting mouse position. The number is kept small on purpose
    // to stay short of the point where a loop that reads only the keyboard is let through, which a
    // later test covers.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadKey(), "");
    MouseReading m = ReadMouse();
    EXPECT_EQ(m.x, 100);
    EXPECT_EQ(m.y, 200);
    m = ReadMouse();
    EXPECT_EQ(m.x, 300);
    EXPECT_EQ(m.y, 400);
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(ReadMouse().buttons, 1);  // the press of the click
    EXPECT_EQ(ReadMouse().buttons, 0);  // its release
    EXPECT_EQ(ReadMouse().buttons, 2);
    m = ReadMouse();  // kept inside the range
    // The script asked for 1000 and -5, and the driver's range of 0 to 639 across and 0 upwards
    // pulls them to the nearest edge. The right button pressed before stays down, since this line
    // named no buttons.
    EXPECT_EQ(m.x, 639);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.buttons, 2);
}

TEST_F(ScriptTest, MoveIsRelativeMotionInMickeys) {
    HeadlessSetScript("mouse 320 240\nmove 16 -32\nmove 5 0\nkey z\n");
    ReadMouse();
    // A copy of the driver, taken once the first position has arrived, works out the expected
    // result. The copy goes through both moves, so anything the driver carries over from one to
    // the next is counted, and the test need not know the ratio of mickeys to pixels.
    MouseDriver expected = TheMouse();
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{16, -32}, {5, 0}}) {
        expected.MoveByMickeys(dx, dy);
        const MouseReading m = ReadMouse();
        EXPECT_EQ(m.x, expected.X());
        EXPECT_EQ(m.y, expected.Y());
    }
    // Without this the test would also pass if neither driver had moved at all.
    EXPECT_NE(expected.X(), 320);
}

TEST_F(ScriptTest, WaitHoldsTheNextInputForItsVirtualSeconds) {
    HeadlessSetScript("key a\nwait 2\nkey b\nwait 30\nkey c\nkey z\n");
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), "");  // the wait begins
    // The time is taken after the empty read, since the wait is counted from the read that meets
    // it, not from the moment "a" was taken.
    const double begun = MachineNow();
    std::string key;
    while ((key = ReadKey()).empty()) ASSERT_LT(MachineNow() - begun, 3.0);
    EXPECT_EQ(key, "b");
    EXPECT_GE(MachineNow(), begun + 2.0);
    EXPECT_LT(MachineNow() - begun, 2.01);

    // This read starts the 30 second wait. If the clock were moved on before it, the wait would
    // begin only at the later time and "c" would not be there yet.
    EXPECT_EQ(ReadKey(), "");
    MachineWaitUntil(MachineNow() + 30);  // a waiting game jumps the clock
    EXPECT_EQ(ReadKey(), "c");
}

TEST_F(ScriptTest, OutputCommandsShowWhatThePreviousInputLedTo) {
    TempFolder folder;
    // The writer reads the screen at the moment it is called, so its number tells when that was:
    // it is 6 only if the box below had already been drawn.
    SetStateWriter([] { return std::string("{\"turn\":") + std::to_string(GetPixel(5, 5)) + "}"; });
    HeadlessSetScript("key a\nscreenshot " + folder.File("one.png") + "\nstate " + folder.File("state.json") +
                      "\nsound " + folder.File("sound.txt") + "\nkey b\nsound " + folder.File("sound2.txt") +
                      "\nkey z\n");
    SetGraphicsMode();
    EXPECT_EQ(ReadKey(), "a");
    // Taking the key is not enough to trigger the output. It waits for the next keyboard read,
    // when the game has had the chance to act on the key.
    EXPECT_FALSE(std::filesystem::exists(folder.File("one.png")));
    // What the game does with the key: draws, recolours and sounds.
    FillBox(0, 0, 9, 9, 6);
    SetPaletteEntry(6, 63);
    PlayTone(80, 0.3);
    Beep();
    RingBell();
    PlayTone(1193.5, 0.05);
    EXPECT_EQ(ReadKey(), "b");

    const DecodedPng png = ReadIndexedPng(folder.File("one.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.IndexAt(5, 5), 6);
    // The colour 63 is full red on the palette's scale of 0 to 63, and the picture file stretches
    // it to 255. The index stays 6, so index and colour are checked apart.
    EXPECT_EQ(png.ColourAt(5, 5), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(png.IndexAt(10, 10), 0);
    // The game's fields as its writer made them, the machine's after them.
    const std::vector<std::uint8_t> stateBytes = folder.Read("state.json");
    const std::string state(stateBytes.begin(), stateBytes.end());
    EXPECT_TRUE(state.starts_with("{\"turn\":6,\"clock\":")) << state;
    EXPECT_TRUE(state.ends_with("}}\n")) << state;
    const std::vector<std::uint8_t> sound = folder.Read("sound.txt");
    EXPECT_EQ(std::string(sound.begin(), sound.end()), "tone 80 0.3\nbeep\nbell\ntone 1193.5 0.05\n");
    EXPECT_TRUE(HeadlessSoundEvents().empty()) << "reported sounds are let go";
    // The bound is the length of the first tone alone: 0.3 of a clock tick at 18.2 ticks a second
    // is about 16 ms, or some 727 samples at 44100 a second. Letting go of the reported events
    // does not reset this count.
    EXPECT_GT(HeadlessSampleCount(), 44100 * 0.3 / 18.2);

    PlayTone(440, 1);
    EXPECT_EQ(ReadKey(), "z");
    const std::vector<std::uint8_t> second = folder.Read("sound2.txt");
    EXPECT_EQ(std::string(second.begin(), second.end()), "tone 440 1\n");  // only what came since
    // The writer is held outside the test's machine settings made here, so it is taken out by hand
    // before another test writes a state.
    SetStateWriter(nullptr);
}

// A game pass reads the keyboard, then the mouse, then acts on the key: the
// state after a key must wait for the next keyboard read, not the mouse read
// of the same pass.
TEST_F(ScriptTest, OutputAfterAKeyWaitsForTheNextKeyboardReadOfTheLoop) {
    TempFolder folder;
    // A static can be used in the lambda without capturing it. Its initial value is set only once
    // in the life of the process, so the line below sets it again in case the test is repeated.
    static int acted = 0;
    acted = 0;
    SetStateWriter([] { return std::to_string(acted); });
    HeadlessSetScript("key a\nstate " + folder.File("after.json") + "\nkey z\n");
    EXPECT_EQ(ReadKey(), "a");
    ReadMouse();  // same pass
    EXPECT_FALSE(std::filesystem::exists(folder.File("after.json")));
    acted = 1;     // the pass acts on the key
    EXPECT_EQ(ReadKey(), "z");  // next pass: the state is written, then "z" is delivered
    const std::vector<std::uint8_t> state = folder.Read("after.json");
    EXPECT_EQ(std::string(state.begin(), state.end()), "1\n");
    SetStateWriter(nullptr);
}

TEST_F(ScriptTest, AKeyTakenByALoopThatThenReadsOnlyTheMouseStillSettles) {
    HeadlessSetScript("key a\nmouse 100 100\nkey z\n");
    EXPECT_EQ(ReadKey(), "a");
    MouseReading m{};
    // No keyboard read follows the one that took "a", so the mouse input can only arrive if a few
    // mouse reads are accepted in its place. Six is the most this test allows.
    for (int i = 0; i < 6 && m.x != 100; ++i) m = ReadMouse();
    EXPECT_EQ(m.x, 100);
}

// The game waits for the buttons to come up reading only the mouse: a key
// delivered while a button is held must not stop the release behind it. The
// key stays in the type-ahead buffer for the game's next keyboard read.
TEST_F(ScriptTest, AKeyWhileAButtonIsHeldDoesNotHoldUpTheRelease) {
    HeadlessSetScript("press left\nkey a\nrelease left\nkey b\n");
    // The limits of 100 turn an endless loop into a failure. If the release waited for "a" to be
    // taken, the second loop would never see the buttons come up, because nothing in it reads the
    // keyboard.
    int reads = 0;
    while (ReadMouse().buttons == 0) ASSERT_LT(++reads, 100);
    reads = 0;
    while (ReadMouse().buttons != 0) ASSERT_LT(++reads, 100) << "the release never came";
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), "b");
}

// The other way round: a loop that reads only the keyboard lets a mouse
// input through after a few reads, and the key behind it comes.
TEST_F(ScriptTest, AMouseInputInALoopThatReadsOnlyTheKeyboardLetsTheNextKeyThrough) {
    HeadlessSetScript("mouse 50 60\nkey q\n");
    std::string key;
    for (int reads = 0; key.empty(); ++reads) {
        ASSERT_LT(reads, 100) << "the key never came";
        key = ReadKey();
    }
    EXPECT_EQ(key, "q");
    // Letting the key through does not drop the mouse input before it: the position is still there
    // for the first mouse read.
    EXPECT_EQ(ReadMouse().x, 50);
}

TEST_F(ScriptTest, TwoButtonsAtOnceAndEachLetGoAlone) {
    // As bits: left and right give 3, letting go of left leaves 2, middle and right give 4 + 2 =
    // 6, and `none` clears them to 0.
    HeadlessSetScript("press left+right\nrelease left\nmouse 10 20 middle+right\nmouse 10 20 none\nkey z\n");
    EXPECT_EQ(ReadMouse().buttons, 3);  // each input at the read it is delivered to
    EXPECT_EQ(ReadMouse().buttons, 2);
    EXPECT_EQ(ReadMouse().buttons, 6);
    EXPECT_EQ(ReadMouse().buttons, 0);
}

// A release lets go of a button however it came to be down.
TEST_F(ScriptTest, AReleaseLetsGoOfAButtonTheScriptDidNotPress) {
    // The buttons are set on the driver directly, so the script has no press of its own to match.
    // Each release clears just its own bit: 3 becomes 1, then 0.
    TheMouse().SetButtons(3);
    HeadlessSetScript("release right\nrelease left\nkey z\n");
    EXPECT_EQ(ReadMouse().buttons, 1);
    EXPECT_EQ(ReadMouse().buttons, 0);
}

// A long wait over a loop that does nothing but poll passes at once, on the
// same steps of the clock, where it once took a poll for every millisecond.
TEST_F(ScriptTest, ADayLongWaitOverAnIdleLoopTakesAFewPolls) {
    HeadlessSetScript("key a\nwait 86400\nkey b\n");
    EXPECT_EQ(ReadKey(), "a");
    const double begun = MachineNow();
    int polls = 0;
    std::string key;
    while ((key = ReadKey()).empty()) {
        ReadMouse();
        // At one millisecond a poll this wait would need 86.4 million polls. The bound of 100
        // therefore fails as soon as the idle loop is no longer recognised.
        ASSERT_LT(++polls, 100);
    }
    EXPECT_EQ(key, "b");
    EXPECT_GE(MachineNow(), begun + 86400);
    EXPECT_LT(MachineNow(), begun + 86400.01);
}

// A wait over a loop that reads the clock or draws keeps its millisecond a poll.
TEST_F(ScriptTest, AWaitOverALoopThatReadsTheClockPassesPollByPoll) {
    HeadlessSetScript("key a\nwait 0.5\nkey b\n");
    EXPECT_EQ(ReadKey(), "a");
    int polls = 0;
    while (ReadKey().empty()) {
        // Reading the clock is what keeps the loop from counting as idle. Half a second then takes
        // about 500 polls, and the bound of 200 leaves room below that.
        SecondsSinceMidnight();
        ++polls;
    }
    EXPECT_GT(polls, 200);
}

// sync: the game's first clock read after the input comes no earlier than
// the moment given, and the inputs behind it wait for that read.
TEST_F(ScriptTest, SyncBringsTheNextClockReadForward) {
    HeadlessSetScript("key a\nsync 36005.01\nkey b\n");
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), "");
    EXPECT_EQ(ReadKey(), "") << "b waits behind the sync for a clock read";
    // The clock moves in ticks of 1/18.2 s, about 0.055 s, so the reading may miss the requested
    // moment by up to one tick.
    EXPECT_NEAR(SecondsSinceMidnight(), 36005.01, 1 / 18.2);
    EXPECT_EQ(ReadKey(), "b");
}

TEST_F(ScriptTest, AtATimeAScreenshotIsTakenInTheMiddleOfALongTone) {
    TempFolder folder;
    HeadlessSetScript("key a\nat 36003 screenshot " + folder.File("during.png") + "\nkey b\n");
    SetGraphicsMode();
    EXPECT_EQ(ReadKey(), "a");
    // Colour 4 is drawn before the tone and colour 5 after it. A screenshot put off until the next
    // keyboard read would show 5, so finding 4 proves it was taken while `PlayTone` was still
    // letting time pass.
    FillBox(0, 0, 9, 9, 4);
    PlayTone(440, 5 * TicksPerSecond);  // five seconds, from about 36000
    FillBox(0, 0, 9, 9, 5);
    EXPECT_EQ(ReadKey(), "b");
    const DecodedPng during = ReadIndexedPng(folder.File("during.png"));
    ASSERT_TRUE(during.ok);
    EXPECT_EQ(during.IndexAt(5, 5), 4) << "the screen as it was three seconds in";
}

TEST_F(ScriptTest, AScreenshotWithThePointerDrawsItIn) {
    TempFolder folder;
    HeadlessSetScript("mouse 100 100\nscreenshot " + folder.File("plain.png") + "\nscreenshot " +
                      folder.File("pointer.png") + " pointer\nkey z\n");
    SetGraphicsMode();
    TheMouse().Show();
    EXPECT_EQ(ReadMouse().x, 100);
    EXPECT_EQ(ReadKey(), "z");
    const DecodedPng plain = ReadIndexedPng(folder.File("plain.png"));
    const DecodedPng pointer = ReadIndexedPng(folder.File("pointer.png"));
    ASSERT_TRUE(plain.ok && pointer.ok);
    // The expected picture is the bare screen with the driver's own pointer drawn into a copy. The
    // screen itself stays without a pointer, which is why the plain screenshot is compared with
    // `GetPixel`.
    std::vector<std::uint8_t> expected = ScreenCopy();
    TheMouse().Composite(expected.data());
    int differing = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            EXPECT_EQ(plain.IndexAt(x, y), GetPixel(x, y));
            ASSERT_EQ(pointer.IndexAt(x, y), expected[static_cast<std::size_t>(y * ScreenWidth + x)]) << x << "," << y;
            differing += plain.IndexAt(x, y) != pointer.IndexAt(x, y);
        }
    }
    // If the pointer were missing from both the copy and the file, the comparison above would
    // still hold. This count shows that it did change pixels.
    EXPECT_GT(differing, 10);
}

TEST_F(ScriptTest, AStateOrSoundFileThatCannotBeWrittenIsReportedLikeAScreenshot) {
    testing::internal::CaptureStderr();
    HeadlessSetScript("key a\nstate /nonexistent-folder/state.json\nsound /nonexistent-folder/sound.txt\n"
                      "screenshot /nonexistent-folder/shot.png\nkey b\n");
    EXPECT_EQ(ReadKey(), "a");
    // A failed write is reported and the script goes on: "b" still arrives after three of them.
    EXPECT_EQ(ReadKey(), "b");
    const std::string errors = testing::internal::GetCapturedStderr();
    for (const std::string line : {"script line 2: cannot write /nonexistent-folder/state.json",
                                   "script line 3: cannot write /nonexistent-folder/sound.txt",
                                   "script line 4: cannot write /nonexistent-folder/shot.png"})
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
}

// The fanfare, timed: the tones start one ninth note apart at tempo 210
// (60 / 210 x 4 / 9 s), sound three quarters of it (staccato), and rest the
// last quarter; before the last C the ninth rest adds a whole ninth note.
TEST_F(ScriptTest, ATimedSoundLogShowsTheFanfaresRhythmAndRests) {
    TempFolder folder;
    HeadlessSetScript("key a\nsound " + folder.File("fanfare.txt") + " timed\nkey b\n");
    EXPECT_EQ(ReadKey(), "a");
    // The log gives times of day, while `MachineNow` counts from the machine's start at 36000
    // seconds, ten in the morning.
    const double start = 36000 + MachineNow();
    PlayMusic("MB MS O3 L9 T210  C E E E D P9 C L4 E.");
    Beep();
    EXPECT_EQ(ReadKey(), "b");
    const std::vector<std::uint8_t> bytes = folder.Read("fanfare.txt");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    struct Line {
        double at;
        std::string kind;
        double ticks;
    };
    std::vector<Line> got;
    std::string text;
    while (std::getline(lines, text)) {
        std::istringstream words(text);
        Line l{};
        double hertz = 0;
        words >> l.at >> l.kind;
        // A tone has its frequency between the kind and the length, and the other kinds do not.
        // Unless it is read and dropped here, the frequency would end up in `ticks`.
        if (l.kind == "tone") words >> hertz;
        words >> l.ticks;
        got.push_back(l);
    }
    const double ninth = 60.0 / 210 * 4 / 9, quarter = 60.0 / 210;
    std::vector<Line> expected;
    double t = start;
    // Adds the two log lines of one note and moves `t` to the next. A ninth note lasts about 0.127
    // s: 0.095 s of tone and 0.032 s of rest. A written rest after it lengthens that same rest
    // line, so D is followed by one rest of about 0.159 s, not by two.
    const auto note = [&](double length, double restAfter) {
        expected.push_back({t, "tone", length * 0.75 * TicksPerSecond});
        expected.push_back({t + length * 0.75, "rest", (length * 0.25 + restAfter) * TicksPerSecond});
        t += length + restAfter;
    };
    for (int i = 0; i < 4; ++i) note(ninth, 0);  // C E E E
    note(ninth, ninth);                          // D, then the ninth rest
    note(ninth, 0);                              // C
    note(quarter * 1.5, 0);                      // the dotted quarter E
    expected.push_back({t, "beep", 0.25 * TicksPerSecond});
    // Seven notes give a tone and a rest each, and the beep one line more, 15 in all. The sizes
    // are asserted first because the loop indexes both lists.
    ASSERT_EQ(got.size(), expected.size()) << std::string(bytes.begin(), bytes.end());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << i;
        EXPECT_NEAR(got[i].at, expected[i].at, 1e-4) << i;
        EXPECT_NEAR(got[i].ticks, expected[i].ticks, 1e-6) << i;
    }
}

TEST_F(ScriptTest, TheStateEndsWithTheClockAndThePointer) {
    TempFolder folder;
    SetStateWriter([] { return std::string("{\"turn\":1}"); });
    HeadlessSetScript("mouse 400 100\nwait 1\nstate " + folder.File("s.json") + "\nkey z\n");
    TheMouse().SetHorizontalRange(344, 626);
    TheMouse().Show();
    SetTargetPointer();
    while (ReadKey().empty()) ReadMouse();
    const std::vector<std::uint8_t> bytes = folder.Read("s.json");
    Json state;
    std::string error;
    ASSERT_TRUE(ParseJson(std::string(bytes.begin(), bytes.end()), state, error)) << error;
    EXPECT_EQ(state["turn"].Int(), 1);
    const double clock = state["clock"].number;
    // The clock shows whole ticks, so a wait that ended just after 36001 can read up to one tick
    // less.
    EXPECT_GT(clock, 36001.0 - 1 / 18.2);  // a second after the start, in whole ticks
    EXPECT_LE(clock, 36001.01);
    EXPECT_NEAR(clock * 18.2, std::round(clock * 18.2), 1e-6) << "whole clock ticks";
    const Json& pointer = state["pointer"];
    EXPECT_TRUE(pointer["visible"].boolean);
    EXPECT_EQ(pointer["counter"].Int(), 0);
    EXPECT_EQ(pointer["x"].Int(), 400);
    EXPECT_EQ(pointer["y"].Int(), 100);
    EXPECT_EQ(pointer["shape"].text, "sight");
    EXPECT_EQ(pointer["hotX"].Int(), 8);
    // The range was set on the driver after the script was given but before its first input
    // arrived. The position 400 lies between 344 and 626, so it comes through unchanged.
    EXPECT_EQ(pointer["range"][0].Int(), 344);
    EXPECT_EQ(pointer["range"][1].Int(), 626);
    SetStateWriter(nullptr);
}

// Each block runs in a child process, so ending the program does not take the test run with it.
// The `std::exit(3)` is a marker: if the script failed to end the program, the status would be 3
// and not 0.
TEST(ScriptEndsDeathTest, EndOfScriptAndQuitEndWithStatusZero) {
    EXPECT_EXIT(
        {
            FreshMachine();
            HeadlessSetScript("key a\n");
            ReadKey();
            ReadKey();
            std::exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            FreshMachine();
            HeadlessSetScript("quit\nkey a\n");
            ReadKey();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            FreshMachine();
            EndProgram(4);
        },
        ::testing::ExitedWithCode(4), "");
}

// The line number counts comment lines too: `key Banana` is the second command but the third line.
TEST(ScriptEndsDeathTest, ALineThatCannotBeUnderstoodExitsWithStatusTwoNamingIt) {
    EXPECT_EXIT(
        {
            FreshMachine();
            HeadlessSetScript("key a\n# fine\nkey Banana\nkey b\n");
            for (int i = 0; i < 5; ++i) ReadKey();
            std::exit(3);
        },
        ::testing::ExitedWithCode(2), "line 3");
}

TEST(ScriptEndsDeathTest, ScriptFileFromTheOptions) {
    const TempFolder folder{TempFolder::ForDeathTests{}};
    folder.WriteText("script.txt", "key q\nquit\n");
    Options options;
    options.headless = true;
    options.script = folder.File("script.txt");
    EXPECT_EXIT(
        {
            FreshMachine();
            TheMachine().Install(WithAutomation(TheMachine(), CreateHeadlessBackend(options), options));
            if (ReadKey() != "q") std::exit(3);
            ReadKey();
            std::exit(4);
        },
        ::testing::ExitedWithCode(0), "");
    options.script = folder.File("missing.txt");
    EXPECT_EXIT(WithAutomation(TheMachine(), CreateHeadlessBackend(options), options), ::testing::ExitedWithCode(2), "missing.txt");
}

TEST(HeadlessMachine, NoVgaAndNoMouseSwitches) {
    struct SwitchCase {
        bool noVga, noMouse;
    };
    for (const SwitchCase& c : std::vector<SwitchCase>{{false, false}, {true, false}, {false, true}}) {
        Options options;
        options.noVga = c.noVga;
        options.noMouse = c.noMouse;
        FreshMachine(options);
        EXPECT_EQ(DetectVideoAdapter() == 3, !c.noVga);
        EXPECT_EQ(TheBackend().MouseDriverInstalled(), !c.noMouse);
        MouseRegisters r;
        MouseInterrupt(r);  // function 0
        EXPECT_EQ(r.ax != 0, !c.noMouse);
    }
    FreshMachine();
}

// ---- Repeatable runs ------------------------------------------------------------------

// A small stand-in for a game: seeds from the clock, then answers each key
// and click with random drawing.
[[noreturn]] void PlayToyGame(const std::string& script, double seedOffset) {
    FreshMachine();
    HeadlessSetScript(script);
    SetGraphicsMode();
    SeedRandom(SecondsSinceMidnight() + seedOffset);
    for (;;) {
        const std::string key = ReadKey();
        const MouseReading m = ReadMouse();
        if (!key.empty() || m.buttons) {
            for (int i = 0; i < 20; ++i)
                DrawLine(static_cast<int>(Random() * 640), static_cast<int>(Random() * 480), m.x, m.y,
                         static_cast<int>(Random() * 16));
            SetPaletteEntry(static_cast<int>(Random() * 16), static_cast<std::int32_t>(Random() * 0x3F3F3F));
        }
        MachineWaitUntil(MachineNow() + Random() * 0.05);
    }
}

std::string Script(const TempFolder& folder, const std::string& run) {
    return "key a\nmouse 100 100\nclick left\nscreenshot " + folder.File(run + "-1.png") +
           "\nwait 1.5\ntype xyz\nmove 40 40\npress left\nrelease left\nscreenshot " + folder.File(run + "-2.png") +
           "\n";
}

TEST(HeadlessDeathTest, TheSameScriptAndSeedGiveTheSameScreenshotsByteForByte) {
    const TempFolder folder{TempFolder::ForDeathTests{}};
    for (const std::string run : {"a", "b"})
        EXPECT_EXIT(PlayToyGame(Script(folder, run), 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(PlayToyGame(Script(folder, "c"), 1000), ::testing::ExitedWithCode(0), "");
    for (const std::string shot : {"-1.png", "-2.png"}) {
        const auto a = folder.Read("a" + shot), b = folder.Read("b" + shot), c = folder.Read("c" + shot);
        ASSERT_FALSE(a.empty()) << shot;
        EXPECT_EQ(a, b) << shot;
        EXPECT_NE(a, c) << shot << ": another seed should draw something else";
    }
}

}  // namespace

namespace {

// ---- The delivery rule at its boundaries ------------------------------------------------

// The game's loops as the rule sees them: one read of each kind it makes per pass.
enum class Loop { MouseOnly, KeyboardOnly, ClockOnly };

std::string lastKey;

void OnePass(Loop loop) {
    switch (loop) {
        case Loop::MouseOnly: ReadMouse(); break;
        case Loop::KeyboardOnly: lastKey = ReadKey(); break;
        case Loop::ClockOnly: SecondsSinceMidnight(); break;
    }
}

struct Boundary {
    const char* name;
    std::string script;
    std::function<void()> before;   // what the game did before the loop
    Loop loop;
    int count;                      // the number the README names
    int arrivesAt;                  // the loop's pass that first finds the input behind
    std::function<bool()> through;  // whether it has come
};

// Each number of the rule pins the pass at which the input behind comes:
// one pass earlier it has not, so a count moved by one either way fails.
// Where the first pass is the one that delivers the untaken input, the
// count's reads follow it.
TEST_F(ScriptTest, TheDeliveryRuleAtItsBoundaries) {
    const auto pointerAt77 = [] { return TheMouse().X() == 77; };
    const auto keyQRead = [] { return lastKey == "q"; };
    const std::vector<Boundary> cases = {
        {"a key the loop does not take, then a mouse input", "key a\nmouse 77 0\n", [] {}, Loop::MouseOnly,
         8, 9, pointerAt77},
        {"a mouse input the loop does not take, then a key", "mouse 20 0\nkey q\n", [] {}, Loop::KeyboardOnly,
         8, 9, keyQRead},
        {"a key taken, then a loop that reads only the mouse", "key a\nmouse 77 0\n",
         [] { EXPECT_EQ(ReadKey(), "a"); }, Loop::MouseOnly, 3, 3, pointerAt77},
        {"an input given a time, in a loop that reads the other device", "at 36000.5 mouse 77 0\n",
         [] { MachineWaitUntil(1); }, Loop::KeyboardOnly, 8, 8, pointerAt77},
        // The read that took the key is the first of the quiet ones.
        {"a wait over a loop that only polls", "key a\nwait 100\nkey q\n", [] { EXPECT_EQ(ReadKey(), "a"); },
         Loop::MouseOnly, 50, 49, [] { return TheMachine().Now() > 90; }},
        {"a clock held for an input the loop never reads", "at 36000.5 key q\n", [] { MachineWaitUntil(0.4995); },
         Loop::ClockOnly, 256, 257, [] { return TheMachine().Now() > 0.5; }},
    };
    for (const Boundary& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMachine();
        HeadlessSetScript(c.script);
        lastKey.clear();
        c.before();
        for (int pass = 1; pass <= c.arrivesAt; ++pass) {
            ASSERT_FALSE(c.through()) << "through before pass " << pass << " (the count is " << c.count << ")";
            OnePass(c.loop);
        }
        EXPECT_TRUE(c.through()) << "not through after " << c.arrivesAt << " passes (the count is " << c.count << ")";
    }
}

}  // namespace

namespace {

// A program's sound log holds only what a `sound` command may still report:
// a long run without one stays small. (Tests keep every sound to look at.)
TEST_F(ScriptTest, AProgramKeepsOnlySoundsASoundCommandMayStillReport) {
    struct Case {
        const char* name;
        std::string script;
        std::size_t kept;
    };
    const std::vector<Case> cases = {
        {"no sound command", "key a\nwait 1000\n", 0},
        {"one still to come", "key a\nwait 1000\nsound -\n", 300},
        {"the last one already run", "sound -\nkey a\nwait 1000\n", 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.WriteText("script.txt", c.script);
        Options options;
        options.headless = true;
        options.script = folder.File("script.txt");
        FreshMachine();
        std::unique_ptr<Backend> backend = WithAutomation(TheMachine(), CreateHeadlessBackend(options), options);
        const Automation& automation = static_cast<const Automation&>(*backend);
        TheMachine().Install(std::move(backend));
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReadKey(), "a");
        for (int i = 0; i < 300; ++i) PlayTone(440 + i, 0.1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(automation.Sounds().Unreported().size(), c.kept);
    }
}

}  // namespace
