// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/score_panel.h"
#include "core/game_state.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "support/screen_fixture.h"
#include "text/text.h"

namespace {

// Red sits in the low byte, green in the next and blue above them, so Packed(6, 42, 42) gives
// 2763270, ready to compare with GetPaletteEntry.
constexpr std::int32_t Packed(int red, int green, int blue) { return 65536 * blue + 256 * green + red; }

class ScorePanelTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadScreenData(Pictures::Left));
        // None of the figures these tests set up comes to 300, so the first DrawScorePanel finds
        // each cached figure different and draws it. The value also marks a side whose cache was
        // left alone.
        for (auto& side : gs.panelCache) side.fill(300);
    }
};

// Both corners are included and pixels come row by row, so two captures of the same rectangle
// compare element by element.
std::vector<int> Region(int x1, int y1, int x2, int y2) {
    std::vector<int> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels.push_back(GetPixel(x, y));
    return pixels;
}

// Counts pixels that are not colour 0. Tests apply it to the expected picture, because two blank
// regions would compare equal and prove nothing.
int Ink(const std::vector<int>& pixels) {
    int n = 0;
    for (int p : pixels) n += p != 0;
    return n;
}

// What a figure text looks like when drawn alone at x on a clear screen.
std::vector<int> ExpectedText(const std::string& text, int x, int colour, int x1, int x2) {
    // This wipes the screen, so a caller must capture what the panel drew before it calls here.
    ClearScreen();
    SelectFont("THIN8X8");
    DrawTextAt(gs.currentFont, text, x, 27, 6, colour);
    return Region(x1, 27, x2, 38);
}

TEST(HitRatio, RoundsToTheNearestWholePercentAndHalvesToEven) {
    struct Case {
        int hits, fired, ratio;
    };
    // Exact halves are the telling rows: 1 of 8 is 12.5 and goes down to 12, 3 of 8 is 37.5 and
    // goes up to 38, 1 of 200 is 0.5 and gives 0. With nothing fired the ratio is 0 rather than a
    // division by zero.
    const Case cases[] = {
        {0, 0, 0},   {1, 8, 12},  {3, 8, 38},   {7, 7, 100},  {7, 8, 88},
        {1, 3, 33},  {2, 3, 67},  {1, 200, 0},  {3, 200, 2},  {1, 40, 2},
        {5, 40, 12}, {0, 9, 0},   {9, 9, 100},  {1, 6, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitRatio(c.hits, c.fired), c.ratio) << c.hits << " of " << c.fired;
}

struct FigureCase {
    const char* what;
    int turn;
    int sinks, hits, misses, perTurn, shotsTaken;
    int figure;  // 1..6
    const char* text;
    int x;       // where the text must start
};

// GoogleTest finds this overload by argument lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.what; }

// Text x = base + field start + (field width - 6 x length) / 2, truncated;
// base 347 for the player, 15 for the computer.
const FigureCase FigureCases[] = {
    {"no shots: fired 0", 1, 0, 0, 0, 1, 0, 2, "0", 413},
    {"no shots: ratio 0%", 1, 0, 0, 0, 1, 0, 5, "0%", 536},
    {"1 of 8 is 12%", 1, 0, 1, 7, 1, 0, 5, "12%", 533},
    {"3 of 8 is 38%", 1, 0, 3, 5, 1, 0, 5, "38%", 533},
    {"7 of 7 is 100%", 1, 0, 7, 0, 1, 0, 5, "100%", 530},
    {"one-digit hits centred in 12", 1, 0, 7, 0, 1, 0, 3, "7", 464},
    {"three-digit fired at the field's edge", 1, 0, 40, 60, 1, 0, 2, "100", 407},
    {"two-digit misses", 1, 0, 40, 60, 1, 0, 4, "60", 497},
    {"four-digit fired 3 px left of the edge", 1, 0, 400, 600, 1, 0, 2, "1000", 404},
    {"three-digit hits wider than their field", 1, 0, 400, 600, 1, 0, 3, "400", 458},
    {"sinks at the field start", 1, 2, 2, 0, 3, 1, 1, "2", 359},
    {"shots left = per turn - taken", 1, 2, 2, 0, 3, 1, 6, "2", 591},
    {"computer's ratio on its panel", 2, 0, 3, 5, 1, 0, 5, "38%", 201},
    {"computer's fired on its panel", 2, 0, 3, 5, 1, 0, 2, "8", 81},
    {"computer's shots left", 2, 1, 4, 0, 2, 0, 6, "2", 259},
};

class ScoreFigureTest : public ScorePanelTest, public ::testing::WithParamInterface<FigureCase> {};

// For the Hits field, which starts at 114 and is 12 wide, "7" lands at 347 + 114 + (12 - 6) / 2 =
// 464. "400" is wider than the field, so the offset is (12 - 18) / 2 = -3 and the text begins left
// of it at 458.
TEST_P(ScoreFigureTest, FigureTextStartsWhereItsFieldCentresIt) {
    const FigureCase& c = GetParam();
    gs.turn = static_cast<i16>(c.turn);
    gs.shotsTaken = static_cast<i16>(c.shotsTaken);
    if (c.turn == 1) {
        gs.playerSinks = static_cast<i16>(c.sinks);
        gs.playerHits = static_cast<i16>(c.hits);
        gs.playerMisses = static_cast<i16>(c.misses);
        gs.playerShotsPerTurn = static_cast<i16>(c.perTurn);
    } else {
        gs.computerSinks = static_cast<i16>(c.sinks);
        gs.computerHits = static_cast<i16>(c.hits);
        gs.computerMisses = static_cast<i16>(c.misses);
        gs.computerShotsPerTurn = static_cast<i16>(c.perTurn);
    }
    DrawScorePanel();

    const std::string text = c.text;
    // The window reaches 3 pixels left of the text and some way past its end, so a shifted figure
    // or leftovers beside it also break the match. For "7" at 464 it spans 461 to 478.
    const int x1 = c.x - 3, x2 = c.x + 6 * static_cast<int>(text.size()) + 8;
    const std::vector<int> drawn = Region(x1, 27, x2, 38);
    const int colour = c.turn == 1 ? 13 : 3;
    const std::vector<int> expected = ExpectedText(text, c.x, colour, x1, x2);
    ASSERT_GT(Ink(expected), 0) << "the font draws nothing for " << text;
    EXPECT_EQ(drawn, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Figures, ScoreFigureTest, ::testing::ValuesIn(FigureCases));

TEST_F(ScorePanelTest, CacheHoldsTheFiguresOfTheSideOnTurn) {
    gs.turn = 1;
    gs.playerSinks = 1;
    gs.playerHits = 3;
    gs.playerMisses = 5;
    gs.playerShotsPerTurn = 2;
    gs.shotsTaken = 1;
    DrawScorePanel();
    // Index 0 is a filler, as figures count from 1. Then come sinks 1, fired 3 + 5 = 8, hits 3,
    // misses 5, ratio 37.5 rounded to 38, and shots left 2 - 1 = 1.
    const std::array<i16, 7> expected = {0, 1, 8, 3, 5, 38, 1};
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(gs.panelCache[1][f], expected[f]) << "figure " << f;
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(gs.panelCache[2][f], 300) << "the computer's figure " << f;
}

TEST_F(ScorePanelTest, OnlyFiguresThatChangedAreRedrawn) {
    gs.turn = 1;
    gs.playerHits = 1;
    DrawScorePanel();
    // Paint over the Sinks and the Hits fields; an unchanged panel keeps the paint.
    FillBox(347 + 12, 29, 347 + 18, 37, 7);
    FillBox(347 + 114, 29, 347 + 126, 37, 7);
    DrawScorePanel();
    // FillBox includes both corners, so the painted fields are 7 by 9 and 13 by 9 pixels; the full
    // counts show that nothing was drawn over them.
    EXPECT_EQ(CountColour(7, 347 + 12, 29, 347 + 18, 37), 7 * 9);
    EXPECT_EQ(CountColour(7, 347 + 114, 29, 347 + 126, 37), 13 * 9);

    gs.playerHits = 2;  // changes Hits, Shots Fired and Ratio, not Sinks
    DrawScorePanel();
    EXPECT_EQ(CountColour(7, 347 + 12, 29, 347 + 18, 37), 7 * 9);
    EXPECT_EQ(CountColour(7, 347 + 114, 29, 347 + 126, 37), 0);
}

TEST_F(ScorePanelTest, SideNotOnTurnIsDimmedThroughThePalette) {
    struct Case {
        int turn;
        std::int32_t entry3, entry13;
        int leftFrame, rightFrame;
    };
    // The side on turn gets the bright entry (21, 63, 63) and frame colour 15, the other side (6,
    // 42, 42) and 14. Entry 3 colours the computer's figures and entry 13 the player's, so
    // changing one entry dims a whole side.
    const Case cases[] = {
        {1, Packed(6, 42, 42), Packed(21, 63, 63), 14, 15},
        {2, Packed(21, 63, 63), Packed(6, 42, 42), 15, 14},
    };
    for (const Case& c : cases) {
        gs.turn = static_cast<i16>(c.turn);
        DrawScorePanel();
        EXPECT_EQ(GetPaletteEntry(3), c.entry3) << "turn " << c.turn;
        EXPECT_EQ(GetPaletteEntry(13), c.entry13) << "turn " << c.turn;
        for (auto [x, y] : {std::pair{10, 39}, {296, 401}, {10, 401}, {150, 39}})
            EXPECT_EQ(GetPixel(x, y), c.leftFrame) << "left frame at " << x << "," << y << " turn " << c.turn;
        for (auto [x, y] : {std::pair{342, 39}, {628, 401}, {628, 39}, {500, 401}})
            EXPECT_EQ(GetPixel(x, y), c.rightFrame) << "right frame at " << x << "," << y << " turn " << c.turn;
    }
}

// The panel keeps the pointer off its frames and figures instead of hiding it,
// and its closing show leaves the pointer shown, hidden before or not.
TEST_F(ScorePanelTest, PanelEndsWithThePointerShown) {
    for (int turn : {1, 2}) {
        TheMouse().Reset();
        TheMouse().SetPosition(turn == 1 ? 360 : 40, 30);  // over the figure row of the side on turn
        // After Reset the counter is -1, which means hidden; one show brings it to 0, the state
        // checked below.
        ASSERT_EQ(TheMouse().ShowCounter(), -1);
        gs.turn = static_cast<i16>(turn);
        DrawScorePanel();
        EXPECT_EQ(TheMouse().ShowCounter(), 0) << "turn " << turn;
        EXPECT_TRUE(TheMouse().Visible()) << "turn " << turn;
    }
}

TEST_F(ScorePanelTest, PlayerHeadingIsCentredOverTheRightBoard) {
    struct Case {
        const char* name;
        int x0;  // 331 + (280 - 8 x length of "Admiral " + name) / 2
    };
    // The empty name still leaves the 8 characters of "Admiral ", 64 pixels: 331 + (280 - 64) / 2
    // = 439. With 16 more characters the text is 192 wide and starts at 331 + 44 = 375.
    const Case cases[] = {{"", 439}, {"Kim", 427}, {"Horatio Hornblow", 375}};
    for (const Case& c : cases) {
        ClearScreen();
        gs.playerName = c.name;
        DrawScoreHeadings();
        const std::vector<int> drawn = Region(331, 0, 639, 17);
        // The layers below the yellow one show as a shadow down and to the right.
        EXPECT_GT(CountColour(9, 331, 0, 639, 17), 0);
        ClearScreen();
        SelectFont("TALLCAPS");
        DrawTextAt(gs.currentFont, std::string("Admiral ") + c.name, c.x0, 2, 9, 14);
        std::vector<int> top = Region(331, 0, 639, 17);
        ASSERT_GT(Ink(top), 0);
        // Only the last, yellow layer is colour 14; it must be exactly the text at x0.
        std::vector<int> drawnTop = drawn;
        // Turning everything but 14 into 0 removes the shadow layers, which the single-layer text
        // drawn for comparison does not have.
        for (int& p : drawnTop) p = p == 14 ? 14 : 0;
        EXPECT_EQ(drawnTop, top) << "name " << c.name;
    }
}

TEST_F(ScorePanelTest, ComputerHeadingAndCaptionsSitAtTheirPlaces) {
    DrawScoreHeadings();
    const std::vector<int> drawn = Region(0, 0, 330, 17);
    std::vector<int> drawnTop = drawn;
    for (int& p : drawnTop) p = p == 14 ? 14 : 0;

    ClearScreen();
    SelectFont("TALLCAPS");
    DrawTextAt(gs.currentFont, "The Personal Computer", 59, 2, 9, 14);
    const std::vector<int> top = Region(0, 0, 330, 17);
    ASSERT_GT(Ink(top), 0);
    EXPECT_EQ(drawnTop, top);

    // The rules and posts under the headings.
    ClearScreen();
    DrawScoreHeadings();
    // The player's seven posts are the computer's seven moved right by 332, the distance between
    // the bases 15 and 347: 14 becomes 346 and 291 becomes 623.
    for (int x : {14, 48, 120, 150, 192, 228, 291, 346, 380, 452, 482, 524, 560, 623}) {
        EXPECT_EQ(GetPixel(x, 38), 5) << "post at " << x;
        EXPECT_EQ(GetPixel(x, 21), 5) << "post at " << x;
    }
    EXPECT_EQ(GetPixel(14, 20), 4);
    EXPECT_EQ(GetPixel(291, 20), 4);
    EXPECT_EQ(GetPixel(346, 20), 4);
    EXPECT_EQ(GetPixel(623, 20), 4);
    // Captions: the computer's in colour 3, the player's in colour 13.
    EXPECT_GT(CountColour(3, 15, 18, 300, 36), 0);
    // Neither side may use the other's colour: a side is dimmed by changing palette entry 3 or 13,
    // which would otherwise reach into the wrong captions.
    EXPECT_EQ(CountColour(13, 15, 18, 300, 36), 0);
    EXPECT_GT(CountColour(13, 347, 18, 632, 36), 0);
    EXPECT_EQ(CountColour(3, 347, 18, 632, 36), 0);
}

}  // namespace
