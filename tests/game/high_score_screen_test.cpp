// SPDX-License-Identifier: GPL-2.0-or-later
// The high-score screen: the row text, where the table and its foot go, the
// highlighted row and what ends the screen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/image_bank.h"
#include "platform/pc/devices.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "scores/high_score_screen.h"
#include "support/child_process.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"
#include "text/text.h"
#include "core/mouse.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A font starts in gs.FontBank at its index times FontBytes and holds 16 bytes per character code.
// These constants are such indexes, and Prepare overwrites exactly these two fonts.
constexpr int TallCaps = 0;
constexpr int Thick = 4;

// The figures follow from i, so neighbouring entries differ and a row drawn in the wrong place
// shows up. Entry 1 has 23 shots, 17 hits, 6 misses and 1 shot left; entry 20 has 80 shots. Shots
// rise with i.
ScoreRecord Entry(int i) {
    ScoreRecord record;
    record.admiral = "Admiral " + std::to_string(i);
    record.admiral.resize(20, ' ');
    record.shotsFired = static_cast<std::int16_t>(20 + 3 * i);
    record.hits = static_cast<std::int16_t>(17);
    record.misses = static_cast<std::int16_t>(3 + 3 * i);
    // Integer division cuts the fraction: entry 1 gets 1700 / 23 = 73.
    record.hitRatio = static_cast<std::int16_t>(1700 / (20 + 3 * i));
    record.shotsLeft = static_cast<std::int16_t>(i % 4);
    record.date = "07/04/91";
    record.time = "10:25 PM";
    return record;
}

// Records follow each other with no header or separator. Counting starts at 1 so that row i on the
// screen can be compared with Entry(i).
Bytes FileOfEntries(int count) {
    Bytes bytes;
    for (int i = 1; i <= count; ++i) {
        const auto encoded = Entry(i).Encode();
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

TEST(HighScoreRowText, ColumnsOfARow) {
    struct Case {
        int rank;
        ScoreRecord record;
        std::string row;
    };
    ScoreRecord nelson;
    nelson.admiral = "Nelson              ";
    nelson.shotsFired = 45;
    nelson.hits = 20;
    nelson.misses = 25;
    nelson.hitRatio = 44;
    nelson.shotsLeft = 3;
    nelson.date = "07/04/91";
    nelson.time = "10:25 PM";
    // The widest values for their columns: a name of all twenty characters, five-digit numbers,
    // one with a sign, and 100 percent. They must not push the later columns to the right, which
    // the width of 79 checks along with the text.
    ScoreRecord extremes = nelson;
    extremes.admiral = "Twenty characters ab";
    extremes.shotsFired = 32767;
    extremes.hits = -5;
    extremes.misses = -32768;
    extremes.hitRatio = 100;
    extremes.shotsLeft = 0;
    extremes.time = " 9:05 AM";
    const Case cases[] = {
        {1, nelson, "  1.  Nelson                  45    20      25     44%      3 07/04/91 10:25 PM"},
        {9, nelson, "  9.  Nelson                  45    20      25     44%      3 07/04/91 10:25 PM"},
        {10, nelson, " 10.  Nelson                  45    20      25     44%      3 07/04/91 10:25 PM"},
        {20, extremes, " 20.  Twenty characters ab 32767    -5  -32768    100%      0 07/04/91  9:05 AM"},
        {5, ScoreRecord{}, "  5.                           0     0       0      0%      0                  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string row = HighScoreRow(c.rank, c.record);
        EXPECT_EQ(row.size(), 79u);
        EXPECT_EQ(row, c.row);
    }
}

class HighScoreScreen : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The tests that loop over cases call Prepare again for each case, so that nothing drawn
        // or set by one case reaches the next.
        Prepare();
    }

    // Fonts that show where text went: every THICK glyph a solid block,
    // every TALLCAPS glyph only its top row. A solid picture for the title badge.
    void Prepare() {
        FreshMachine();
        SetGraphicsMode();
        LocateRomFonts();
        // The glyphs are planted after the machine and the ROM fonts are set up, so that setup
        // cannot overwrite them. A glyph row is one byte, with 0xFF inking all eight pixels.
        for (int code = 0; code < 128; ++code) {
            for (int row = 0; row < 16; ++row) {
                gs.FontBank[static_cast<std::size_t>(FontBytes * Thick + 16 * code + row)] = 0xFF;
                gs.FontBank[static_cast<std::size_t>(FontBytes * TallCaps + 16 * code + row)] = row == 0 ? 0xFF : 0;
            }
        }
        PlantPicture(Pic::Title, 20, 10, 6);
        gs.titleText = "DRUMVALLOR";
    }

    // Writes a picture as two 16-bit sizes, low byte first, and then the pixel rows. The high
    // bytes are fixed at 0, so width and height must stay below 256. A row holds its four colour
    // planes one after the other, lowest bit of the colour first: colour 6 fills planes 1 and 2
    // and leaves 0 and 3 empty.
    void PlantPicture(int offset, int width, int height, int colour) {
        auto& bank = gs.ImageBank;
        bank[offset] = static_cast<std::uint8_t>(width);
        bank[offset + 1] = 0;
        bank[offset + 2] = static_cast<std::uint8_t>(height);
        bank[offset + 3] = 0;
        // Rows are rounded up to whole bytes: a width of 20 takes 3 bytes per plane, so 12 bytes
        // per row.
        const int rowBytes = (width + 7) / 8;
        for (int row = 0; row < height; ++row)
            for (int plane = 0; plane < 4; ++plane)
                for (int b = 0; b < rowBytes; ++b)
                    bank[offset + 4 + (row * 4 + plane) * rowBytes + b] = (colour >> plane) & 1 ? 0xFF : 0;
    }

    // Runs the screen in the test folder; a key waits so that it ends.
    void Show(bool pushKey = true) {
        // The key has to be in the buffer before the call, because ShowHighScores returns only
        // after some input. A caller that passes false must supply that input itself, by a script
        // or a key of its own.
        if (pushKey) TheKeyboard().PushChar('x');
        InDirectory here(folder.Path());
        ShowHighScores();
    }

    // Shared by all cases of one test, so a case has to remove or replace the score file left by
    // the case before it.
    TempFolder folder;
};

// The ink of a text drawn alone with the 8 x 14 font, as a screen copy.
std::vector<std::uint8_t> Rom14Alone(const std::string& text, int x, int y) {
    // Wipes what is on the screen, so a caller must take its ScreenCopy of the high-score screen
    // before asking for a reference.
    ClearScreen();
    DrawRom14Text(text, x, y, 8, 0, 15);
    return ScreenCopy();
}

// Whether the pixels of `colour` in lines y..y+13 are exactly the ink of `reference` there.
bool BandMatches(const std::vector<std::uint8_t>& screen, const std::vector<std::uint8_t>& reference, int y,
                 int colour) {
    for (int line = y; line < y + 14; ++line)
        for (int x = 0; x < ScreenWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(line * ScreenWidth + x);
            // Fails on a missing pixel as well as on an extra one. Other colours are accepted
            // wherever the reference has no ink, so lower layers that show beside the text do no
            // harm.
            if ((screen[at] == colour) != (reference[at] != 0)) return false;
        }
    return true;
}

int CountInBand(const std::vector<std::uint8_t>& screen, int y, int colour) {
    int count = 0;
    for (int line = y; line < y + 14; ++line)
        for (int x = 0; x < ScreenWidth; ++x)
            if (screen[static_cast<std::size_t>(line * ScreenWidth + x)] == colour) ++count;
    return count;
}

// The foot's y is 80 + 17 * rows, the same y as the last row: 97 for one record and 420 for
// twenty. Without rows it is fixed at 250, to leave room for the box. A file shorter than one
// 46-byte record counts as empty, and records after the twentieth are not shown.
TEST_F(HighScoreScreen, TableAndFootFollowTheNumberOfRecords) {
    struct Case {
        const char* what;
        bool file;
        Bytes bytes;
        int rows;
        int footY;
    };
    const Case cases[] = {
        {"no file", false, {}, 0, 250},
        {"the three bytes of a reset", true, {0x0D, 0x0D, 0x0A}, 0, 250},
        {"a fragment of a record", true, Bytes(45, 'x'), 0, 250},
        {"one record", true, FileOfEntries(1), 1, 97},
        {"twenty records", true, FileOfEntries(20), 20, 420},
        {"more than twenty records", true, FileOfEntries(22), 20, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        std::filesystem::remove(folder.File("DRMVL.SCO"));
        if (c.file) folder.Write("DRMVL.SCO", c.bytes);
        // Colour 5 is expected nowhere on the finished screen, so a single pixel left of it means
        // that the clearing missed a spot.
        FillBox(0, 0, 639, 479, 5);  // the screen is cleared first
        Show();

        const int y = c.footY;
        const bool empty = c.rows == 0;
        // Expected even where the case made no file: showing the screen then leaves an empty one,
        // which equals the case's empty bytes.
        EXPECT_TRUE(std::filesystem::exists(folder.File("DRMVL.SCO")));
        EXPECT_EQ(folder.Read("DRMVL.SCO"), c.bytes);  // read, never changed
        EXPECT_EQ(CountColour(5, 0, 0, 639, 479), 0);

        // The title, each layer twice one line apart.
        EXPECT_EQ(GetPixel(194, 16), 9);
        EXPECT_EQ(GetPixel(194, 17), 9);

        // Headings and their rule only over a table.
        EXPECT_EQ(CountColour(14, 0, 55, 639, 89) > 0, !empty);
        EXPECT_EQ(GetPixel(4, 90) == 9 && GetPixel(636, 90) == 9, !empty);
        EXPECT_EQ(GetPixel(3, 89) == 14 && GetPixel(635, 89) == 14, !empty);
        EXPECT_EQ(GetPixel(636, 89), 0);

        // The box for an empty table, with its two-layer line.
        EXPECT_EQ(GetPixel(188, 140) == 14 && GetPixel(451, 174) == 14, empty);
        // The inner line runs two pixels inside the outer one on all sides, from 188,140 to
        // 190,142 and from 451,174 to 449,172.
        EXPECT_EQ(GetPixel(190, 142) == 9 && GetPixel(449, 172) == 9, empty);
        EXPECT_EQ(GetPixel(296, 158) == 15 && GetPixel(296, 166) == 1, empty);

        // A rule under every row, none below the last.
        for (int i = 1; i <= c.rows; ++i) {
            const int ruleY = 80 + 17 * i + 14;
            EXPECT_EQ(GetPixel(0, ruleY), 2) << "row " << i;
            EXPECT_EQ(GetPixel(639, ruleY), 2) << "row " << i;
        }
        EXPECT_EQ(CountColour(2, 0, y + 15, 639, 479), 0);
        EXPECT_EQ(CountColour(11, 0, y + 14, 639, 479), 0);

        // The foot: badge picture, the title text in five layers, the boxed prompt.
        EXPECT_EQ(GetPixel(465, y + 18), 6);
        EXPECT_EQ(GetPixel(484, y + 27), 6);
        EXPECT_EQ(GetPixel(352, y + 19), 15);
        EXPECT_EQ(GetPixel(460, y + 30), 7);
        EXPECT_EQ(GetPixel(462, y + 30), 1);
        // The prompt's box has an outer line in 14 and an inner one in 9, two pixels further in.
        // The probes on black just outside and just inside show that neither line is thicker than
        // one pixel there.
        EXPECT_EQ(GetPixel(3, y + 20), 14);
        EXPECT_EQ(GetPixel(346, y + 46), 14);
        EXPECT_EQ(GetPixel(3, y + 47), 0);
        EXPECT_EQ(GetPixel(5, y + 22), 9);
        EXPECT_EQ(GetPixel(344, y + 44), 9);
        EXPECT_EQ(GetPixel(7, y + 24), 0);
        // The prompt in TALLCAPS: one inked line per layer.
        EXPECT_EQ(GetPixel(12, y + 26), 14);
        EXPECT_EQ(GetPixel(12, y + 27), 9);
        EXPECT_EQ(GetPixel(14, y + 28), 1);
        EXPECT_EQ(GetPixel(12, y + 29), 0);
        EXPECT_EQ(gs.currentFont, gs.FontBank.data() + FontBytes * TallCaps);
    }
}

// Most probes come in pairs, one on a layer's edge and one on the pixel beside it, so a layer
// shifted sideways by a single pixel fails.
TEST_F(HighScoreScreen, EveryLayerSitsAtItsCorner) {
    struct Probe {
        int x, y;  // y counted from the foot's y when `onFoot`
        bool onFoot;
        int colour;
    };
    // With solid THICK glyphs: the title's layers at 196 (white) and 195
    // (blue, lines 17 and 18 alike) show at the right edge of the first letter.
    const Probe title[] = {{211, 18, false, 15}, {210, 18, false, 9}, {210, 17, false, 9}};
    // The prompt's TALLCAPS glyphs ink their top line only: one line per layer.
    const Probe prompt[] = {{11, 26, true, 14}, {10, 26, true, 0}, {11, 27, true, 9}, {10, 27, true, 0},
                            {13, 28, true, 1},  {12, 28, true, 0}};
    // The empty table's box: white text at 202, its shadow from 204, two lines lower.
    const Probe sorry[] = {{211, 166, false, 1}, {203, 166, false, 0}, {204, 167, false, 1}, {202, 150, false, 15}};

    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty table" : "one record");
        Prepare();
        folder.Write("DRMVL.SCO", empty ? Bytes{} : FileOfEntries(1));
        Show();
        const int footY = empty ? 250 : 97;
        std::vector<Probe> probes(std::begin(title), std::end(title));
        probes.insert(probes.end(), std::begin(prompt), std::end(prompt));
        if (empty) probes.insert(probes.end(), std::begin(sorry), std::end(sorry));
        for (const Probe& p : probes) {
            const int y = p.onFoot ? footY + p.y : p.y;
            EXPECT_EQ(GetPixel(p.x, y), p.colour) << "at " << p.x << "," << y;
        }
        if (!empty) {
            // The top layer of each heading is the text alone at its corner.
            const std::vector<std::uint8_t> screen = ScreenCopy();
            // Two heading lines of 14 pixels each, at 60 and 74, so the bands touch without
            // overlapping. The copy above is taken first because drawing a reference clears the
            // screen.
            EXPECT_TRUE(BandMatches(screen, Rom14Alone("Shots                   Hit  Shots", 221, 60), 60, 14));
            EXPECT_TRUE(BandMatches(
                screen,
                Rom14Alone("Rank  Admiral              Fired  Hits  Misses   Ratio   Left   Date     Time", 5, 74),
                74, 14));
        }
    }
}

// Rank 0 means that no row is new, so all twenty rows must then have the plain colour 11.
TEST_F(HighScoreScreen, TheRowOfTheNewRankIsHighlightedInThreeLayers) {
    for (int rank : {0, 1, 7, 20}) {
        SCOPED_TRACE(testing::Message() << "rank " << rank);
        Prepare();
        folder.Write("DRMVL.SCO", FileOfEntries(20));
        // Set after Prepare, so that the fresh machine made there cannot replace it.
        gs.newHighScoreRank = static_cast<i16>(rank);
        Show();
        const std::vector<std::uint8_t> screen = ScreenCopy();

        for (int i = 1; i <= 20; ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i);
            const int y = 80 + 17 * i;
            const std::string text = HighScoreRow(i, Entry(i));
            if (i == rank) {
                // The top layer must be the bare text in 14. The next checks want the layers 9 and
                // 1 visible around it and no trace of the plain colour.
                EXPECT_TRUE(BandMatches(screen, Rom14Alone(text, 5, y), y, 14));
                EXPECT_EQ(CountInBand(screen, y, 11), 0);
                EXPECT_GT(CountInBand(screen, y, 9), 0);
                EXPECT_GT(CountInBand(screen, y, 1), 0);
            } else {
                EXPECT_TRUE(BandMatches(screen, Rom14Alone(text, 5, y), y, 11));
                EXPECT_EQ(CountInBand(screen, y, 14), 0);
            }
        }
    }
}

TEST_F(HighScoreScreen, AKeyOrAButtonEndsTheScreen) {
    struct Case {
        const char* what;
        std::string script;  // empty: a key waits in the buffer
        int scan;
        std::string lastKey;
        int buttons;
    };
    // An extended key arrives as two characters, a zero byte and the scan code. The length given
    // to std::string keeps that zero, which would otherwise end the text at once.
    const Case cases[] = {
        {"a key", "", 0, "x", 0},
        {"an extended key", "", Scan::Left, std::string("\0", 1) + static_cast<char>(Scan::Left), 0},
        {"the left button", "wait 0.2\nclick left\nwait 10\n", 0, "", 1},
        {"the right button", "wait 0.2\npress right\nwait 10\n", 0, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        if (!c.script.empty()) HeadlessSetScript(c.script);
        if (c.scan != 0) TheKeyboard().PushScan(c.scan);
        // A key is pushed for the first case alone. In the others it could end the screen before
        // the input under test does.
        Show(c.script.empty() && c.scan == 0);
        EXPECT_EQ(gs.lastKey, c.lastKey);
        EXPECT_EQ(gs.mouseButtons, c.buttons);
    }
}

TEST_F(HighScoreScreen, AKeyPressedWhileTheMenuButtonIsHeldWaitsForTheRelease) {
    HeadlessSetScript("press left\nwait 0.5\nrelease left\nwait 10\n");
    ReadMouse();  // the press that chose the menu entry
    ASSERT_EQ(gs.mouseButtons, 1);
    TheKeyboard().PushChar('k');
    const double before = SecondsSinceMidnight();
    Show(false);
    // The script lets go of the button after 0.5 seconds, and 0.4 leaves some margin. A screen
    // that took the waiting key at once would return far earlier.
    EXPECT_GE(SecondsSinceMidnight() - before, 0.4);
    EXPECT_EQ(gs.lastKey, "k");
    EXPECT_EQ(gs.mouseButtons, 0);
}

TEST_F(HighScoreScreen, AFileThatCannotBeOpenedShowsTheEmptyTable) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
#ifndef _WIN32  // no FIFOs, nor links to devices
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
        {"a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        std::filesystem::remove_all(folder.File("DRMVL.SCO"));
        c.make(folder.File("DRMVL.SCO"));
        testing::internal::CaptureStderr();
        {
            Watchdog watchdog(20);
            Show();
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
        EXPECT_EQ(GetPixel(188, 140), 14);
        EXPECT_EQ(GetPixel(3, 270), 14);  // the foot at 250
    }
}

// Where the file may be read but not written, its records are still shown.
TEST_F(HighScoreScreen, AReadOnlyFileShowsItsRecords) {
    folder.Write("DRMVL.SCO", FileOfEntries(3));
    std::filesystem::permissions(folder.File("DRMVL.SCO"), std::filesystem::perms::owner_read);
    testing::internal::CaptureStderr();
    Show();
    // Unlike a file that cannot be opened, a file that can merely be read is no reason for a
    // message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(GetPixel(188, 140), 14) << "no empty-table box";
    EXPECT_GT(CountInBand(ScreenCopy(), 80 + 3 * 17, 11), 100) << "the third row is drawn";
    EXPECT_EQ(folder.Read("DRMVL.SCO"), FileOfEntries(3));
}

}  // namespace
