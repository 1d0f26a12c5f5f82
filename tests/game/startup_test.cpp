// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up: the machine checks, the data files, the palette, the boards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "core/game_state.h"
#include "core/fatal_message.h"
#include "flow/startup.h"
#include "platform/pc/files.h"
#include "support/game_process.h"
#include "support/machine_fixture.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "platform/pc/options.h"
#include "platform/pc/palette.h"
#include "platform/pc/devices.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/text_screen.h"

namespace fs = std::filesystem;

namespace {

// Tests start-up from two sides. One group launches the real program in a prepared folder and
// compares its exit status and standard error, which covers missing, damaged and unreadable files
// and absent hardware. The other calls the set-up and drawing functions in process and inspects
// the text screen, palette, pixels, pointer and game state they leave. The in-process tests share
// the global state gs, the data folder setting and the options, so they set these before
// SetUpNewGame and put the folder and options back afterwards.
struct RunResult {
    int status = -1;
    std::string errors;
};

// Runs the game headless in `folder` with no script and returns its status
// and standard error; `prefix` is a command that starts it.
RunResult RunGame(const fs::path& folder, const std::string& extra = "", const std::string& prefix = "") {
    // The words of the prefix go in first and the game's own command line is appended, so a prefix
    // such as setpriv receives the game as its arguments. The extra words come last, after the
    // fixed switches.
    ProgramStart start{Words(prefix), folder.string(), {}, true};
    const std::vector<std::string> game = {DRMVL_BINARY, "--headless", "--seed", "1", "--script", "-", "--data", "."};
    start.arguments.insert(start.arguments.end(), game.begin(), game.end());
    for (const std::string& word : Words(extra)) start.arguments.push_back(word);
    const ProgramRun run = RunProgram(start);
    return {run.status, run.errors};
}

// Gives each test a folder of its own, named after the test, so that files can be removed, damaged
// or locked without touching the real data folder.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("drmvl-startup-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name; removing a
        // folder that does not exist is not an error.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Copy(const std::string& name) { fs::copy_file(fs::path(DRMVL_DATA_DIR) / name, folder_ / name); }
    void CopyAll() {
        for (const char* name : {"DRMVL.SH1", "DRMVL.SH2", "DRMVL.IMG", "DRMVL.FNT"}) Copy(name);
    }
    fs::path folder_;
};

// The files put in the folder, and the one file the message must then name.
struct MissingCase {
    std::vector<std::string> present;
    std::string named;
};

TEST_F(DataFolder, TheFirstMissingFileInCheckOrderIsNamed) {
    // The rows pin the order SH1, SH2, IMG, FNT. With only SH1 present three files are missing,
    // and the message must name SH2, the earliest of them.
    const std::vector<MissingCase> cases = {
        {{}, "DRMVL.SH1"},
        {{"DRMVL.SH2", "DRMVL.IMG", "DRMVL.FNT"}, "DRMVL.SH1"},
        {{"DRMVL.SH1"}, "DRMVL.SH2"},
        {{"DRMVL.SH1", "DRMVL.SH2", "DRMVL.FNT"}, "DRMVL.IMG"},
        {{"DRMVL.SH1", "DRMVL.SH2", "DRMVL.IMG"}, "DRMVL.FNT"},
    };
    for (const MissingCase& c : cases) {
        // The folder is emptied between rows, because copy_file without options fails when the
        // target already exists.
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
        for (const std::string& name : c.present) Copy(name);
        const RunResult r = RunGame(folder_);
        EXPECT_EQ(r.status, 1) << c.named;
        EXPECT_EQ(r.errors, "Required file " + c.named + " Not found.\n");
    }
}

TEST_F(DataFolder, ADamagedFileStopsTheStartWithItsName) {
    CopyAll();
    // A length field far beyond the image bank.
    std::fstream img(folder_ / "DRMVL.IMG", std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the rest of the file, so only the bytes at
    // offsets 5 and 6 change.
    img.seekp(5);
    img.put(static_cast<char>(0xFF));
    img.put(static_cast<char>(0xFF));
    // Closed before the run so that the buffered bytes are in the file when the game reads it.
    img.close();
    const RunResult r = RunGame(folder_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "Required file DRMVL.IMG is damaged.\n");

    // A font file that ends before the length it announces.
    fs::copy_file(fs::path(DRMVL_DATA_DIR) / "DRMVL.IMG", folder_ / "DRMVL.IMG", fs::copy_options::overwrite_existing);
    // The image file was restored just above; otherwise its damage would be reported first and the
    // font never reached.
    fs::resize_file(folder_ / "DRMVL.FNT", 100);
    const RunResult f = RunGame(folder_);
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.errors, "Required file DRMVL.FNT is damaged.\n");
}

// Not a regular file: refused like a damaged one, and never waited on.
TEST_F(DataFolder, AFolderOrAFifoInADataFilesPlaceIsDamaged) {
    CopyAll();
#ifndef _WIN32  // Windows has no FIFOs in its folders
    fs::remove(folder_ / "DRMVL.FNT");
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here,
    // so a start that simply opened it would hang. The regular file had to go first, as mkfifo
    // fails on an existing name.
    ASSERT_EQ(mkfifo((folder_ / "DRMVL.FNT").c_str(), 0666), 0);
    const RunResult fifo = RunGame(folder_);
    EXPECT_EQ(fifo.status, 1);
    EXPECT_EQ(fifo.errors, "Required file DRMVL.FNT is damaged.\n");
#endif

    // Where FIFOs exist the font is still one at this point. The expected message names the image
    // file all the same, because that is checked before the font.
    fs::remove(folder_ / "DRMVL.IMG");
    fs::create_directory(folder_ / "DRMVL.IMG");
    const RunResult folder = RunGame(folder_);
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.errors, "Required file DRMVL.IMG is damaged.\n");
}

#ifndef _WIN32  // permission bits and a user to switch to are POSIX's
// Unreadable is not damaged. Root reads whatever the permission bits say, so
// the game runs as an unprivileged user here.
TEST_F(DataFolder, AFileThatCannotBeReadGivesItsNameAndTheReason) {
    const bool root = geteuid() == 0;
    const std::string unprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    // Tries the switch of user on a harmless command first. A non-zero result means setpriv is
    // absent or refused, or that the other user cannot execute the binary, and then the test is
    // skipped rather than failed.
    if (root && std::system((unprivileged + " test -x '" DRMVL_BINARY "'").c_str()) != 0)
        GTEST_SKIP() << "cannot run the game as an unprivileged user";
    CopyAll();
    // The unprivileged user does not own this folder, so it needs the read and search bits for
    // others. Without them the run would fail at the folder and not at the one file under test.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    // No bits at all, so the owner is refused too when the tests themselves run as an ordinary
    // user.
    fs::permissions(folder_ / "DRMVL.IMG", fs::perms::none);
    const RunResult r = RunGame(folder_, "", root ? unprivileged : "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "Required file DRMVL.IMG cannot be read:\nPermission denied.\n");
}
#endif

TEST_F(DataFolder, NoAdapterAndNoMouseGiveTheirMessages) {
    CopyAll();
    // All the data files are in place, so the missing adapter or mouse is the only reason left for
    // the start to fail.
    const RunResult vga = RunGame(folder_, "--no-vga");
    EXPECT_EQ(vga.status, 1);
    EXPECT_EQ(vga.errors,
              "VGA video adaptor and monitor not detected.\n"
              "Sorry, DRUMVALLOR requires a VGA video adapter\n"
              "and moniter supporting 640 x 480 x 16.\n");
    const RunResult mouse = RunGame(folder_, "--no-mouse");
    EXPECT_EQ(mouse.status, 1);
    EXPECT_EQ(mouse.errors, "No mouse driver detected.\nSorry, DRUMVALLOR requires a mouse.\n");
}

// Headless, a failed start ends after its message with status 1: a script
// that goes on to quit (status 0) does not change that, and the program
// ends without the script's input being closed.
TEST_F(DataFolder, HeadlessAFailedStartEndsWithStatusOneWhateverTheScriptSays) {
    // The third failure points at this test's folder, which is left empty here, so the required
    // files are missing.
    const std::vector<std::vector<std::string>> failures = {{"--no-vga"}, {"--no-mouse"}, {"--data", folder_.string()}};
    for (const bool quitLine : {true, false}) {
        for (const auto& failure : failures) {
            GameProcess game(1, failure, false);
            game.Send("state -");
            if (quitLine) game.Send("quit");
            EXPECT_EQ(game.EndedWithin(10), 1) << failure[0] << (quitLine ? " with quit" : " input left open");
        }
    }
}

TEST(Centring, HalvesGoToTheEvenNeighbour) {
    // The result is the left column plus half the blanks, with halves rounded to even. Lengths 35
    // and 37 therefore share column 22: rounding down would give 21 for 37, and rounding up would
    // give 23 for 35.
    EXPECT_EQ(CentredColumn(20, 40, 34), 23);  // 3 blanks
    EXPECT_EQ(CentredColumn(20, 40, 35), 22);  // 2.5 -> 2
    EXPECT_EQ(CentredColumn(20, 40, 37), 22);  // 1.5 -> 2
    EXPECT_EQ(CentredColumn(10, 60, 43), 18);  // 8.5 -> 8
    EXPECT_EQ(CentredColumn(10, 60, 46), 17);  // 7
}

std::string TextRow(int row, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += static_cast<char>(TextScreen::At(row, c).character);
    return s;
}

TEST(FatalMessage, MissingFileBoxShadowAndHighlightedName) {
    NewMachine();
    DrawFatalMessage(FatalMessage::MissingFile, "DRMVL.SH1");
    const auto block = static_cast<std::uint8_t>(219);
    // Shadow rows 2..6 from column 18, 44 wide, in dark grey; the box over it.
    EXPECT_EQ(TextScreen::At(2, 18).character, block);
    // The low four bits of an attribute are the foreground colour, and a full block shows nothing
    // else, so only those bits are compared.
    EXPECT_EQ(TextScreen::At(2, 18).attribute & 0x0F, 8);
    // The last shadow column is 18 + 44 - 1 = 61, so column 62 must still be blank.
    EXPECT_EQ(TextScreen::At(6, 61).character, block);
    EXPECT_EQ(TextScreen::At(6, 62).character, ' ');
    EXPECT_EQ(TextScreen::At(3, 20).attribute & 0x0F, 4);
    EXPECT_EQ(TextScreen::At(5, 59).attribute & 0x0F, 4);
    // "Required file DRMVL.SH1 Not found." is 34 long: three blanks in.
    EXPECT_EQ(TextRow(4, 23, 34), "Required file DRMVL.SH1 Not found.");
    EXPECT_EQ(TextScreen::At(4, 23).attribute, 0x47);  // grey on red
    // "Required file " takes 14 columns from 23, so the nine letters of the name fill columns 37
    // to 45 and column 46 is back to the normal attribute.
    EXPECT_EQ(TextScreen::At(4, 37).attribute, 0x4F);  // the name in white
    EXPECT_EQ(TextScreen::At(4, 45).attribute, 0x4F);
    EXPECT_EQ(TextScreen::At(4, 46).attribute, 0x47);
    EXPECT_EQ(TextScreen::CursorRow(), 10);
    EXPECT_EQ(TextScreen::CursorColumn(), 1);
}

TEST(FatalMessage, UnreadableFileNamesTheFileAndGivesTheReasonBelow) {
    NewMachine();
    DrawFatalMessage(FatalMessage::UnreadableFile, "DRMVL.IMG", "Permission denied");
    const auto block = static_cast<std::uint8_t>(219);
    // Two lines: shadow rows 2..7 and box rows 3..6, as for the mouse message.
    EXPECT_EQ(TextScreen::At(7, 18).character, block);
    EXPECT_EQ(TextScreen::At(8, 18).character, ' ');
    EXPECT_EQ(TextScreen::At(6, 20).attribute & 0x0F, 4);
    // "Required file DRMVL.IMG cannot be read:" is 39 long: 0.5 -> 0 blanks in.
    EXPECT_EQ(TextRow(4, 20, 39), "Required file DRMVL.IMG cannot be read:");
    // The text starts at column 20 here, which puts the name at 34 to 42.
    EXPECT_EQ(TextScreen::At(4, 34).attribute, 0x4F);  // the name in white
    EXPECT_EQ(TextScreen::At(4, 43).attribute, 0x47);
    // "Permission denied." is 18 long: 11 blanks in, and not highlighted.
    EXPECT_EQ(TextRow(5, 31, 18), "Permission denied.");
    // Column 45 is 14 letters into this line, the same offset as the name in the line above, so a
    // highlight applied by offset to both lines would show up here.
    EXPECT_EQ(TextScreen::At(5, 45).attribute, 0x47);
    EXPECT_EQ(TextScreen::CursorRow(), 11);
}

TEST(FatalMessage, NoVgaLinesAreCentredInTheWideBox) {
    NewMachine();
    DrawFatalMessage(FatalMessage::NoVga);
    // The box text area is 60 wide from column 10. The 43 letters leave 8.5 blanks on each side,
    // rounded to 8, hence column 18; 46 letters leave 7, hence 17; 38 leave 11, hence 21.
    EXPECT_EQ(TextRow(4, 18, 43), "VGA video adaptor and monitor not detected.");
    EXPECT_EQ(TextRow(5, 17, 46), "Sorry, DRUMVALLOR requires a VGA video adapter");
    EXPECT_EQ(TextRow(6, 21, 38), "and moniter supporting 640 x 480 x 16.");
    EXPECT_EQ(TextScreen::At(8, 71).character, 219);  // shadow 64 wide from 8
    EXPECT_EQ(TextScreen::At(8, 72).character, ' ');
    EXPECT_EQ(TextScreen::CursorRow(), 11);
}

// The whole set-up of a first game, in process.
class FirstGame : public ::testing::Test {
protected:
    // The machine and the state are made new first, and the name and data folder are set before
    // SetUpNewGame, which depends on both.
    void SetUp() override {
        NewMachine();
        gs = GameState{};
        gs.playerName = "Tester";  // past the title screen
        SetDataFolder(DRMVL_DATA_DIR);
        SetUpNewGame();
    }
    // The data folder is a global setting and would otherwise carry over into later tests.
    void TearDown() override { ResetDataFolder(); }
};

// Red sits in the low byte and blue in the highest of the three: Packed(1, 2, 3) is 3 * 65536 + 2
// * 256 + 1 = 197121.
std::int32_t Packed(int r, int g, int b) { return 65536 * b + 256 * g + r; }

TEST_F(FirstGame, DefaultPaletteAndTables) {
    struct Entry {
        int red, green, blue;
    };
    const Entry table[16] = {
        {0, 0, 42},   {0, 0, 0},    {18, 18, 44}, {6, 42, 42},  {35, 25, 0},  {44, 34, 7},
        {63, 63, 63}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {9, 38, 5},   {21, 63, 63},
        {63, 21, 21}, {21, 63, 63}, {63, 63, 21}, {63, 63, 63},
    };
    // The same 16 colours must be found in three places: the machine's palette and the default and
    // current tables of the game state.
    for (int k = 0; k < 16; ++k) {
        const Entry& e = table[k];
        EXPECT_EQ(GetPaletteEntry(k), Packed(e.red, e.green, e.blue)) << "palette entry " << k;
        EXPECT_EQ(gs.defaultColours[k].red, e.red) << "default " << k;
        EXPECT_EQ(gs.defaultColours[k].green, e.green) << "default " << k;
        EXPECT_EQ(gs.defaultColours[k].blue, e.blue) << "default " << k;
        EXPECT_EQ(gs.currentColours[k].red, e.red) << "current " << k;
        EXPECT_EQ(gs.currentColours[k].green, e.green) << "current " << k;
        EXPECT_EQ(gs.currentColours[k].blue, e.blue) << "current " << k;
    }
    EXPECT_EQ(BorderColour(), 2);
}

TEST_F(FirstGame, BothEmptyBoards) {
    struct Probe {
        int x, y, colour;
    };
    // Cells repeat every 19 pixels, 17 of water and 2 of grid line: x 12 to 28 is water, 29 and 30
    // are line, and 31 starts the next cell. The right board is the left one moved by 332, so 12
    // becomes 344.
    const Probe probes[] = {
        {10, 39, 14},  {296, 401, 14}, {11, 40, 14},  {295, 400, 14}, {12, 41, 9},   {28, 57, 9},
        {29, 45, 14},  {30, 45, 14},   {31, 45, 9},   {20, 58, 14},   {20, 59, 14},  {20, 60, 9},
        {294, 399, 9}, {275, 380, 9},  {9, 39, 0},    {300, 200, -1}, {342, 39, 14}, {628, 401, 14},
        {344, 41, 9},  {361, 45, 14},  {362, 45, 14}, {628, 58, 14},  {626, 399, 9}, {629, 200, 0},
    };
    for (const Probe& p : probes) {
        if (p.colour < 0) continue;  // the strip between the boards is art
        EXPECT_EQ(GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    // Every cell interior is water: 285 cells of 17 x 17 on each board.
    for (int shift : {0, 332}) {
        int water = 0;
        // The scan covers the inside of one board: 15 * 17 + 14 * 2 = 283 pixels across and 19 *
        // 17 + 18 * 2 = 359 down. Grid lines are not counted, which leaves 285 * 289 = 82365 water
        // pixels.
        for (int y = 41; y <= 399; ++y)
            for (int x = 12 + shift; x <= 294 + shift; ++x) water += GetPixel(x, y) == 9;
        EXPECT_EQ(water, 285 * 17 * 17);
    }
}

TEST_F(FirstGame, ResetOfTheGameState) {
    EXPECT_EQ(gs.grids[1][15][19], Water);
    // A board has 15 columns and 19 rows, so column 16 here and row 20 below lie just outside it.
    // Those border cells are marked Spent, not Water.
    EXPECT_EQ(gs.grids[2][16][5], Spent);
    EXPECT_EQ(gs.grids[2][3][20], Spent);
    EXPECT_EQ(gs.panelCache[2][6], 300);
    // The pattern is drawn at random, so only its range can be checked.
    EXPECT_GE(gs.searchPattern, 1);
    EXPECT_LE(gs.searchPattern, 6);
    EXPECT_EQ(gs.soundOn, 1);  // no quiet switch
    EXPECT_EQ(gs.soundLabel, "On ");
    EXPECT_EQ(gs.helpPanelMode, 1);
    EXPECT_EQ(gs.mouseSensitivity, 8);
    EXPECT_EQ(gs.aimX, 477);
    EXPECT_EQ(gs.splashColours[2], 11);
}

// Set-up leaves the arrow pointer hidden at (485, 220), confined to the right board.
TEST_F(FirstGame, PointerWaitsHiddenOverTheRightBoard) {
    EXPECT_EQ(TheMouse().ShowCounter(), -1);
    EXPECT_EQ(TheMouse().X(), 485);
    EXPECT_EQ(TheMouse().Y(), 220);
    EXPECT_EQ(TheMouse().Shape().hotX, 1);
    EXPECT_EQ(TheMouse().Shape().hotY, 1);
    // Moves far outside are pulled back to the nearest corner of the right board's inside, (344,
    // 41) and (626, 399).
    TheMouse().SetPosition(0, 0);
    EXPECT_EQ(TheMouse().X(), 344);
    EXPECT_EQ(TheMouse().Y(), 41);
    TheMouse().SetPosition(639, 479);
    EXPECT_EQ(TheMouse().X(), 626);
    EXPECT_EQ(TheMouse().Y(), 399);
}

TEST_F(FirstGame, ALaterGameSkipsTheFilesAndKeepsAnEditedPalette) {
    // With this flag set, SetUpNewGame must not look for the files; the folder named below does
    // not exist, so a lookup would fail.
    gs.startupDone = 1;
    SetPaletteEntry(5, Packed(1, 2, 3));
    SetPaletteEntry(1, Packed(9, 9, 9));
    SetDataFolder("/nonexistent-folder");  // no file is looked at any more
    SetUpNewGame();
    EXPECT_EQ(GetPaletteEntry(5), Packed(1, 2, 3));
    EXPECT_EQ(GetPaletteEntry(1), 0);  // black again in every game
}

// The switch counts only when it is the sole word: "Q" followed by "x" leaves the sound on, as
// does "qq".
TEST(QuietSwitch, OnlyTheSingleLetterQSilencesTheGame) {
    struct Case {
        std::vector<std::string> words;
        int soundOn;
    };
    const Case cases[] = {{{"q"}, 0}, {{"Q"}, 0}, {{}, 1}, {{"qq"}, 1}, {{"Q", "x"}, 1}, {{"x"}, 1}};
    for (const Case& c : cases) {
        NewMachine();
        gs = GameState{};
        gs.playerName = "Tester";
        Options options;
        options.gameWords = c.words;
        SetOptions(options);
        SetDataFolder(DRMVL_DATA_DIR);
        SetUpNewGame();
        EXPECT_EQ(gs.soundOn, c.soundOn) << (c.words.empty() ? "" : c.words[0]);
        EXPECT_EQ(gs.soundLabel, c.soundOn ? "On " : "Off");
    }
    // Options are global too, so the last case must not leak into later tests.
    SetOptions(Options{});
    ResetDataFolder();
}

TEST(SearchStart, EachPatternStartsAtItsCell) {
    // Draw patterns until all six have been seen.
    std::set<int> seen;
    NewMachine();
    // Stops as soon as all six patterns have turned up. The limit on seeds ends the loop if one
    // never does, and the size check after it then fails.
    for (int seed = 1; seen.size() < 6 && seed < 200; ++seed) {
        gs = GameState{};
        gs.playerName = "Tester";
        // Seeded before the set-up, which draws the pattern.
        SeedRandom(seed);
        SetDataFolder(DRMVL_DATA_DIR);
        SetUpNewGame();
        seen.insert(gs.searchPattern);
        // Pattern 5 starts in the last cell, column 15 and row 19, pattern 6 in the middle one,
        // column 8 and row 10, and the other four in the first.
        const int expectCol = gs.searchPattern == 5 ? 15 : gs.searchPattern == 6 ? 8 : 1;
        const int expectRow = gs.searchPattern == 5 ? 19 : gs.searchPattern == 6 ? 10 : 1;
        EXPECT_EQ(gs.searchStartCol, expectCol);
        EXPECT_EQ(gs.previousRow, expectRow);
        if (gs.searchPattern == 6) {
            EXPECT_EQ(gs.spiralLength[2], -1);
            EXPECT_EQ(gs.spiralLength[5], 0);
        }
    }
    EXPECT_EQ(seen.size(), 6u);
    ResetDataFolder();
}

TEST(Geometry, PixelsAndCells) {
    struct Case {
        int pixel, origin, cell;
    };
    // With 19 pixels to a cell, the grid line to the right of a cell counts as part of it: 30 is
    // 18 pixels from origin 12 and still gives cell 1, while 31 gives cell 2.
    const Case cases[] = {{12, 12, 1}, {30, 12, 1}, {31, 12, 2}, {294, 12, 15}, {344, 344, 1},
                          {362, 344, 1}, {363, 344, 2}, {626, 344, 15}, {399, 41, 19}, {41, 41, 1}};
    for (const Case& c : cases) EXPECT_EQ(CellOfPixel(c.pixel, c.origin), c.cell) << c.pixel;
    EXPECT_EQ(PixelOfCell(1, 12), 12);
    // The first water pixel of the cell: 344 + 14 * 19 = 610.
    EXPECT_EQ(PixelOfCell(15, 344), 610);
    EXPECT_EQ(PixelOfCell(19, 41), 383);
}

}  // namespace
