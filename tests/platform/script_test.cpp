// The headless machine's script: parsing each command, the delivery rule
// (each input is seen before the next arrives), the output commands, the
// ways a script ends, and byte-for-byte repeatable runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/headless/headless.h"
#include "platform/script.h"
#include "support/machine_fixture.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

// ---- Parsing ------------------------------------------------------------------------

std::deque<ScriptCommand> ParseOne(const std::string& line, bool& ok) {
    std::deque<ScriptCommand> commands;
    ok = ParseScriptLine(line, 7, commands);
    return commands;
}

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
    std::string typed;
    for (const ScriptCommand& k : c) {
        EXPECT_EQ(k.kind, ScriptCommand::Key);
        EXPECT_FALSE(k.extended);
        typed += static_cast<char>(k.code);
    }
    EXPECT_EQ(typed, "Hi you");

    for (const std::string word : {"screenshot", "state", "sound"}) {
        c = ParseOne(word + " out/file name.txt", ok);
        ASSERT_TRUE(ok) << word;
        EXPECT_EQ(c[0].path, "out/file name.txt");
        EXPECT_FALSE(c[0].IsInput());
    }
    c = ParseOne("quit", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(c[0].kind, ScriptCommand::Quit);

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

TEST(ScriptParse, LinesThatCannotBeUnderstood) {
    const std::vector<std::string> bad = {
        "jump",       "key",         "key Enterr", "key ab",      "mouse 10",    "mouse 10 20 30", "mouse x y",
        "move 1",     "press",       "press up",   "click both",  "wait",        "wait -1",        "wait soon",
        "screenshot", "state",       "sound  ",    "quit now",    "type",        "keys a",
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

MouseReading ReadMouse() {
    MouseRegisters r;
    r.ax = 3;
    MouseInterrupt(r);
    return {r.bx, r.cx, r.dx};
}

class ScriptTest : public MachineTest {
protected:
    void TearDown() override {
        MachineTest::TearDown();
        FreshMachine();
    }
};

TEST_F(ScriptTest, EachKeyArrivesOnlyAfterThePreviousOneWasTaken) {
    HeadlessSetScript("key a\nkey Right\n\n# a comment\ntype bc\nkey Esc\nkey z\n");
    ReadMouse();  // any input read delivers the first key
    EXPECT_FALSE(TheKeyboard().Empty());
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
    EXPECT_EQ(m.x, 639);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.buttons, 2);
}

TEST_F(ScriptTest, MoveIsRelativeMotionInMickeys) {
    HeadlessSetScript("mouse 320 240\nmove 16 -32\nmove 5 0\nkey z\n");
    ReadMouse();
    MouseDriver expected = TheMouse();
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{16, -32}, {5, 0}}) {
        expected.MoveByMickeys(dx, dy);
        const MouseReading m = ReadMouse();
        EXPECT_EQ(m.x, expected.X());
        EXPECT_EQ(m.y, expected.Y());
    }
    EXPECT_NE(expected.X(), 320);
}

TEST_F(ScriptTest, WaitHoldsTheNextInputForItsVirtualSeconds) {
    HeadlessSetScript("key a\nwait 2\nkey b\nwait 30\nkey c\nkey z\n");
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), "");  // the wait begins
    const double begun = MachineNow();
    std::string key;
    while ((key = ReadKey()).empty()) ASSERT_LT(MachineNow() - begun, 3.0);
    EXPECT_EQ(key, "b");
    EXPECT_GE(MachineNow() - begun, 2.0);
    EXPECT_LT(MachineNow() - begun, 2.01);

    EXPECT_EQ(ReadKey(), "");
    MachineWaitUntil(MachineNow() + 30);  // a waiting game jumps the clock
    EXPECT_EQ(ReadKey(), "c");
}

TEST_F(ScriptTest, OutputCommandsShowWhatThePreviousInputLedTo) {
    TempFolder folder;
    SetStateWriter([] { return std::string("{\"turn\":") + std::to_string(GetPixel(5, 5)) + "}"; });
    HeadlessSetScript("key a\nscreenshot " + folder.File("one.png") + "\nstate " + folder.File("state.json") +
                      "\nsound " + folder.File("sound.txt") + "\nkey b\nsound " + folder.File("sound2.txt") +
                      "\nkey z\n");
    SetGraphicsMode();
    EXPECT_EQ(ReadKey(), "a");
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
    EXPECT_EQ(png.ColourAt(5, 5), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(png.IndexAt(10, 10), 0);
    EXPECT_EQ(folder.Read("state.json"), std::vector<std::uint8_t>({'{', '"', 't', 'u', 'r', 'n', '"', ':', '6', '}', '\n'}));
    const std::vector<std::uint8_t> sound = folder.Read("sound.txt");
    EXPECT_EQ(std::string(sound.begin(), sound.end()), "tone 80 0.3\nbeep\nbell\ntone 1193.5 0.05\n");
    EXPECT_EQ(HeadlessSoundEvents().size(), 4u);
    EXPECT_GT(HeadlessSampleCount(), 44100 * 0.3 / 18.2);

    PlayTone(440, 1);
    EXPECT_EQ(ReadKey(), "z");
    const std::vector<std::uint8_t> second = folder.Read("sound2.txt");
    EXPECT_EQ(std::string(second.begin(), second.end()), "tone 440 1\n");  // only what came since
    SetStateWriter(nullptr);
}

// A game pass reads the keyboard, then the mouse, then acts on the key: the
// state after a key must wait for the next keyboard read, not the mouse read
// of the same pass.
TEST_F(ScriptTest, OutputAfterAKeyWaitsForTheNextKeyboardReadOfTheLoop) {
    TempFolder folder;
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
    for (int i = 0; i < 6 && m.x != 100; ++i) m = ReadMouse();
    EXPECT_EQ(m.x, 100);
}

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
    TempFolder folder;
    folder.WriteText("script.txt", "key q\nquit\n");
    Options options;
    options.script = folder.File("script.txt");
    EXPECT_EXIT(
        {
            FreshMachine();
            TheMachine().Install(CreateHeadlessBackend(options));
            if (ReadKey() != "q") std::exit(3);
            ReadKey();
            std::exit(4);
        },
        ::testing::ExitedWithCode(0), "");
    options.script = folder.File("missing.txt");
    EXPECT_EXIT(TheMachine().Install(CreateHeadlessBackend(options)), ::testing::ExitedWithCode(2), "missing.txt");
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
    TempFolder folder;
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
