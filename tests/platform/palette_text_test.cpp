// SPDX-License-Identifier: GPL-2.0-or-later
// Video modes, the palette, the emulated text screen and the indexed
// screenshot of either.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/palette.h"
#include "platform/png_writer.h"
#include "platform/screen_capture.h"
#include "platform/pc/text_screen.h"
#include "support/machine_fixture.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

// Level 18 gives 72.86 and level 62 gives 250.95, so cutting off the fraction would yield 72 and
// 250 and fail.
TEST(Palette, SixBitLevelsWidenRounded) {
    struct LevelCase {
        int level, eight;
    };
    // v * 255 / 63, rounded to the nearest whole number.
    const std::vector<LevelCase> cases = {{0, 0}, {1, 4}, {18, 73}, {21, 85}, {42, 170}, {44, 178}, {62, 251}, {63, 255}};
    for (const LevelCase& c : cases) EXPECT_EQ(Level6To8(c.level), c.eight) << c.level;
}

TEST(Palette, EntriesTakeAndGiveThePackedValue) {
    // Screen, palette and mode belong to the whole process, so each test that uses them begins by
    // resetting the machine.
    FreshMachine();
    struct EntryCase {
        int index, red, green, blue;
    };
    const std::vector<EntryCase> cases = {{0, 0, 0, 42}, {2, 18, 18, 44}, {4, 35, 25, 0}, {13, 21, 63, 63}, {15, 1, 2, 3}};
    for (const EntryCase& c : cases) {
        // Blue takes the highest of the three bytes and red the lowest, each holding a level from
        // 0 to 63.
        const std::int32_t packed = 65536 * c.blue + 256 * c.green + c.red;
        SetPaletteEntry(c.index, packed);
        EXPECT_EQ(GetPaletteEntry(c.index), packed) << c.index;
        const PaletteColour colour = UnpackColour(CurrentPalette()[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(colour.red, c.red);
        EXPECT_EQ(colour.green, c.green);
        EXPECT_EQ(colour.blue, c.blue);
    }
    SetPaletteEntry(16, 0x3F);  // no such entry
    SetPaletteEntry(-1, 0x3F);
    // Still the colour 1, 2, 3 from the last case, so an index of 16 was ignored and not brought
    // down to 15.
    EXPECT_EQ(GetPaletteEntry(15), 65536 * 3 + 256 * 2 + 1);
}

TEST(GraphicsMode, ClearsAndLoadsTheStandardColoursOnlyWhenSwitchingIntoIt) {
    FreshMachine();
    EXPECT_FALSE(InGraphicsMode());
    // The pixel and the blackened entry 7 are set before the switch, so that both the clearing and
    // the loading of colours can be seen.
    SetPixel(10, 10, 9);
    SetPaletteEntry(7, 0);
    SetGraphicsMode();
    EXPECT_TRUE(InGraphicsMode());
    EXPECT_EQ(GetPixel(10, 10), 0);
    struct StandardCase {
        int index, red, green, blue;
    };
    // Entry 6 has half the green that the pattern of its neighbours would suggest, which makes it
    // brown and not dark yellow.
    const std::vector<StandardCase> standard = {{0, 0, 0, 0},   {1, 0, 0, 42},   {6, 42, 21, 0},
                                                {7, 42, 42, 42}, {8, 21, 21, 21}, {14, 63, 63, 21}, {15, 63, 63, 63}};
    for (const StandardCase& c : standard)
        EXPECT_EQ(GetPaletteEntry(c.index), 65536 * c.blue + 256 * c.green + c.red) << c.index;

    // Already in the mode: nothing happens.
    SetPixel(10, 10, 9);
    SetPaletteEntry(7, 5);
    SetGraphicsMode();
    EXPECT_EQ(GetPixel(10, 10), 9);
    EXPECT_EQ(GetPaletteEntry(7), 5);

    ClearScreen();
    // The corners are inclusive, so a cleared screen counts all 307200 pixels, among them the one
    // set to 9 above.
    EXPECT_EQ(CountColour(0, 0, 0, 639, 479), 640 * 480);
}

TEST(TextMode, ClearFillsBlanksInTheBackgroundAndPrintAdvancesAndWraps) {
    FreshMachine();
    SetGraphicsMode();
    SetTextMode();
    EXPECT_FALSE(InGraphicsMode());
    // Must come before the clearing, which fills the cells with the background then in force.
    SetTextColours(3, 4, 0);
    ClearScreen();
    for (int row = 1; row <= 25; row += 8)
        for (int column = 1; column <= 80; column += 13) {
            EXPECT_EQ(TextScreen::At(row, column).character, ' ');
            // The high four bits hold the background and the low four the foreground, so 15 on 4
            // is stored as 0x4F further down.
            EXPECT_EQ(TextScreen::At(row, column).attribute >> 4, 4);
        }
    SetTextCursor(4, 78);
    SetTextColours(15, 4, 0);
    // Three letters fill columns 78 to 80 of row 4, and the D wraps to row 5, column 1, leaving
    // the cursor at column 2.
    PrintText("ABCD");
    EXPECT_EQ(TextScreen::At(4, 78).character, 'A');
    EXPECT_EQ(TextScreen::At(4, 80).character, 'C');
    EXPECT_EQ(TextScreen::At(5, 1).character, 'D');
    EXPECT_EQ(TextScreen::At(5, 1).attribute, 0x4F);
    EXPECT_EQ(TextScreen::CursorRow(), 5);
    EXPECT_EQ(TextScreen::CursorColumn(), 2);
    PrintText("");
    EXPECT_EQ(TextScreen::CursorColumn(), 2);
}

TEST(TextMode, TheRevisionMovesOnExactlyWhenACellChanges) {
    FreshMachine();
    SetTextMode();
    struct Step {
        const char* what;
        std::function<void()> run;
        bool bumps;
    };
    // The steps share one screen and their order counts: the cursor is put in the last cell so
    // that the later "YZ" runs past the end. The last step shows that setting text mode again
    // still counts as a change, unlike graphics mode, where a repeat does nothing.
    const std::vector<Step> steps = {
        {"print", [] { PrintText("X"); }, true},
        {"print nothing", [] { PrintText(""); }, false},
        {"cursor", [] { SetTextCursor(25, 80); }, false},
        {"colours", [] { SetTextColours(14, 1, 0); }, false},
        {"print scrolling", [] { PrintText("YZ"); }, true},
        {"clear", [] { ClearScreen(); }, true},
        {"mode", [] { SetTextMode(); }, true},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = TextScreen::Revision();
        step.run();
        // Only whether the number differs is checked, not by how much.
        EXPECT_EQ(TextScreen::Revision() != before, step.bumps) << step.what;
    }
}

TEST(TextMode, RendersCellsWithTheBuiltInFont) {
    FreshMachine();
    SetTextMode();
    SetTextColours(4, 0, 0);
    ClearScreen();
    SetTextCursor(3, 20);
    PrintText(std::string(1, static_cast<char>(219)));  // the full block
    const std::vector<std::uint8_t> image = TextScreen::Render();
    // 80 columns of 8 pixels by 25 rows of 16.
    ASSERT_EQ(image.size(), 640u * 400u);
    // Counts one cell's pixels of a colour. Rows and columns start at 1, so cell (3, 20) covers y
    // 32 to 47 and x 152 to 159.
    auto cellCount = [&](int row, int column, int colour) {
        int count = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (image[static_cast<std::size_t>(((row - 1) * 16 + y) * 640 + (column - 1) * 8 + x)] == colour) ++count;
        return count;
    };
    // A full block inks all 8 x 16 = 128 pixels of its cell.
    EXPECT_EQ(cellCount(3, 20, 4), 128);
    EXPECT_EQ(cellCount(3, 21, 0), 128);  // a blank
    PrintText("A");
    const std::vector<std::uint8_t> withLetter = TextScreen::Render();
    int ink = 0;
    // The A went to column 21, just after the block, hence x from 160 to 167.
    for (int y = 32; y < 48; ++y)
        for (int x = 160; x < 168; ++x) ink += withLetter[static_cast<std::size_t>(y * 640 + x)] == 4;
    // Loose bounds, so the letter must be neither blank nor solid but the font's exact shape is
    // left open.
    EXPECT_GT(ink, 10);
    EXPECT_LT(ink, 100);
}

TEST(Screenshot, HoldsTheIndicesAndTheColoursInForce) {
    FreshMachine();
    TempFolder folder;
    SetGraphicsMode();
    // Has to follow the mode switch, which would load the standard colours over it. The levels 63,
    // 42 and 10 widen to the 255, 170 and 40 expected below.
    SetPaletteEntry(5, 65536 * 10 + 256 * 42 + 63);
    FillBox(100, 200, 110, 210, 5);
    SetPixel(639, 479, 14);
    ASSERT_TRUE(WriteScreenshot(folder.File("shot.png")));
    const DecodedPng png = ReadIndexedPng(folder.File("shot.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
    ASSERT_EQ(png.palette.size(), 16u);
    EXPECT_EQ(png.IndexAt(105, 205), 5);
    EXPECT_EQ(png.ColourAt(105, 205), (std::array<int, 3>{255, 170, 40}));
    EXPECT_EQ(png.IndexAt(639, 479), 14);
    EXPECT_EQ(png.ColourAt(639, 479), (std::array<int, 3>{255, 255, 85}));
    EXPECT_EQ(png.IndexAt(0, 0), 0);
    // The file keeps palette indices, not blended colours, so it can be compared with the screen
    // pixel by pixel.
    EXPECT_EQ(png.indices, ScreenCopy());
}

TEST(Screenshot, InTextModeShowsTheTextScreen) {
    FreshMachine();
    TempFolder folder;
    SetTextMode();
    SetTextColours(7, 4, 0);
    ClearScreen();
    ASSERT_TRUE(WriteScreenshot(folder.File("text.png")));
    const DecodedPng png = ReadIndexedPng(folder.File("text.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640);
    // The text screen is 400 pixels high, against 480 in graphics mode.
    EXPECT_EQ(png.height, 400);
    EXPECT_EQ(png.IndexAt(300, 300), 4);
    // The blanks show background 4, whose red level of 42 widens to 170.
    EXPECT_EQ(png.ColourAt(300, 300), (std::array<int, 3>{170, 0, 0}));
}

TEST(PngWriter, RefusesWhatItCannotWrite) {
    const std::int32_t palette[16] = {};
    const std::uint8_t pixel = 0;
    // The image itself is valid here, so only the missing folder can make the write fail; the two
    // calls below have a good folder and one bad argument each.
    EXPECT_FALSE(WriteIndexedPng("/nonexistent-folder/x.png", &pixel, 1, 1, palette));
    TempFolder folder;
    EXPECT_FALSE(WriteIndexedPng(folder.File("empty.png"), &pixel, 0, 1, palette));
    EXPECT_FALSE(WriteIndexedPng(folder.File("none.png"), nullptr, 1, 1, palette));
}

}  // namespace
