// SPDX-License-Identifier: GPL-2.0-or-later
#include <set>
#include <vector>

#include "combat/player_shot.h"
#include "combat_fixture.h"
#include "core/image_bank.h"
#include "platform/pc/devices.h"

namespace {

// The tests fire the player's shot at the computer's board and check what it changes. Each one
// writes cells, damage and counters into the shared state gs, aims with AimAt in screen pixels,
// and calls ResolvePlayerShot, which works the cell out again from those pixels. The outcome is
// then read back from gs, from the screen and from the recorded sounds. Because gs outlives a
// single shot, the table tests call FreshGame before each case. The last tests call the drawing
// helpers directly.
void AimAt(int col, int row) {
    gs.aimX = static_cast<i16>(RightCellX(col));
    gs.aimY = static_cast<i16>(CellY(row));
}

// Computer ship k recorded at (col, row) of the right board.
void PlaceComputerShip(int k, int col, int row, bool vertical) {
    // Item 1 is two cells wide, so its size covers two strips and each strip is half of it long.
    // The other ships are a single strip of their full size.
    const int width = k == 1 ? 2 : 1;
    const int length = gs.shipSize[k] / width;
    // The strips lie side by side across the ship's direction: a vertical ship steps to the next
    // column, a horizontal one to the next row.
    for (int w = 0; w < width; ++w) PutShip(2, static_cast<i16>(k), vertical ? col + w : col, vertical ? row : row + w, length, vertical);
    // The recorded corner is in pixels, like the aim, and is where the revealed picture is
    // expected when the ship sinks.
    gs.computerShipX[k] = static_cast<i16>(RightCellX(col));
    gs.computerShipY[k] = static_cast<i16>(CellY(row));
    gs.computerShipVertical[k] = vertical ? 1 : 0;
}

using PlayerShot = CombatTest;

// A refused shot must cost nothing: shotsTaken keeps its 1, so the player can aim again within the
// same turn. With sound off even the bell is left out and the log stays empty.
TEST_F(PlayerShot, RepeatIsRefusedWithTheBellOnly) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "sound " << sound);
        FreshGame();
        gs.soundOn = static_cast<i16>(sound);
        gs.grids[2][4][5] = Spent;
        gs.shotsTaken = 1;
        gs.playerShotsPerTurn = 2;
        AimAt(4, 5);
        ResolvePlayerShot();
        EXPECT_EQ(gs.placementBlocked, 1);
        EXPECT_EQ(gs.shotsTaken, 1);
        EXPECT_EQ(gs.playerHits, 0);
        EXPECT_EQ(gs.playerMisses, 0);
        const std::vector<SoundEvent>& sounds = HeadlessSoundEvents();
        ASSERT_EQ(sounds.size(), sound == 1 ? 1u : 0u);
        if (sound == 1) {
            EXPECT_EQ(sounds[0].kind, SoundEvent::Bell);
        }
    }
}

// The test plants nothing in column 16, yet the shot there raises placementBlocked just as a spent
// cell does, and no miss is counted.
TEST_F(PlayerShot, BorderCellIsRefusedToo) {
    gs.aimX = static_cast<i16>(RightCellX(16));
    gs.aimY = static_cast<i16>(CellY(3));
    ResolvePlayerShot();
    EXPECT_EQ(gs.placementBlocked, 1);
    EXPECT_EQ(gs.playerMisses, 0);
}

// A miss and a hit leave shotsTaken alone because the turn loop adds the shot afterwards. A mine
// ends the turn: with three shots allowed it sets shotsTaken to 2, and the loop's own step makes
// 3.
TEST_F(PlayerShot, EachBranchKeepsItsStatistics) {
    struct Case {
        const char* name;
        i16 code;
        int misses, hits, shotsTaken, damage4;
        std::size_t tones;
        double firstHz;
    };
    // Three shots a turn, none taken yet.
    const Case cases[] = {
        {"miss", Water, 1, 0, 0, 0, 6, 80},
        {"mine", 13, 0, 1, 2, 0, 29 + 16, 38},
        {"hit", 4, 0, 1, 0, 1, 20, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        gs.soundOn = 1;
        gs.playerShotsPerTurn = 3;
        // Raised beforehand so that the 0 expected below shows the shot itself clears the flag.
        gs.placementBlocked = 1;
        gs.grids[2][7][8] = c.code;
        AimAt(7, 8);
        ResolvePlayerShot();
        EXPECT_EQ(gs.placementBlocked, 0);
        EXPECT_EQ(gs.col, 7);
        EXPECT_EQ(gs.row, 8);
        EXPECT_EQ(gs.grids[2][7][8], Spent);
        EXPECT_EQ(gs.playerMisses, c.misses);
        EXPECT_EQ(gs.playerHits, c.hits);
        EXPECT_EQ(gs.shotsTaken, c.shotsTaken);
        EXPECT_EQ(gs.computerShipDamage[4], c.damage4);
        EXPECT_EQ(gs.playerSinks, 0);
        EXPECT_EQ(gs.playerShotsPerTurn, 3);
        const std::vector<SoundEvent> tones = TonesOnly();
        // The count is asserted first because the next line reads tones[0].
        ASSERT_EQ(tones.size(), c.tones);
        EXPECT_DOUBLE_EQ(tones[0].frequency, c.firstHz);
    }
}

TEST_F(PlayerShot, MineShowsItsPictureInItsCell) {
    PlantPicture(Pic::Mine, 17, 17, 13);
    // A mine's cell code is 10 plus its slot, so code 15 finds its position in slot 5 of
    // computerMineX and computerMineY.
    gs.grids[2][7][8] = 15;
    gs.computerMineX[5] = static_cast<i16>(RightCellX(7));
    gs.computerMineY[5] = static_cast<i16>(CellY(8));
    AimAt(7, 8);
    ResolvePlayerShot();
    // The scribble is drawn first; the picture covers the whole 17 x 17 inside.
    for (int dx : {0, 8, 16})
        for (int dy : {0, 8, 16}) EXPECT_EQ(GetPixel(RightCellX(7) + dx, CellY(8) + dy), 13);
}

TEST_F(PlayerShot, SinkingRevealsTheShipAndAddsItToTheTally) {
    struct Case {
        int k;
        bool vertical;
        int tallyX, tallyColour;
    };
    // The tally ignores how the ship lay on the board: class 4 is horizontal here but is still
    // tallied with the vertical picture's colour 6. Class 1 is tallied with the horizontal
    // picture, colour 5.
    const Case cases[] = {{1, false, 545, 5}, {2, true, 411, 6}, {4, false, 449, 6}, {8, true, 525, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.k);
        FreshGame();
        gs.soundOn = 1;
        // The two orientations are planted in different solid colours, so one pixel tells which
        // picture was drawn.
        PlantPicture(Pic::ShipVertical[c.k], 17, 17, 6);
        PlantPicture(Pic::ShipHorizontal[c.k], 17, 17, 5);
        PlaceComputerShip(c.k, 3, 4, c.vertical);
        // One hit short of its size, so that this single shot sinks the ship.
        gs.computerShipDamage[c.k] = static_cast<i16>(gs.shipSize[c.k] - 1);
        gs.playerSinks = 2;
        gs.playerShotsPerTurn = 3;
        gs.shotsTaken = 2;  // the last shot of the turn
        // Fire at the ship's last cell, away from its picture's corner.
        const int length = gs.shipSize[c.k] / (c.k == 1 ? 2 : 1);
        const int col = c.vertical ? 3 : 3 + length - 1;
        const int row = c.vertical ? 4 + length - 1 : 4;
        AimAt(col, row);
        ResolvePlayerShot();

        EXPECT_EQ(gs.playerSinks, 3);
        // Sinking raises the allowance and the shots taken together: 3 and 2 become 4 and 3. The
        // turn loop then makes it 4 of 4.
        EXPECT_EQ(gs.playerShotsPerTurn, 4);
        EXPECT_EQ(gs.shotsTaken, 3);  // the turn still ends after this shot
        EXPECT_EQ(gs.computerShipDamage[c.k], gs.shipSize[c.k]);
        EXPECT_EQ(gs.currentItem, c.k);
        // Revealed in place, in its own orientation.
        EXPECT_EQ(GetPixel(RightCellX(3) + 8, CellY(4) + 8), c.vertical ? 6 : 5);
        // The tally: vertical from y 402, the carrier across.
        EXPECT_EQ(GetPixel(c.tallyX + 8, 410), c.tallyColour);
        // The item position is left at the tally, which shows that the tally is drawn after the
        // ship is revealed.
        EXPECT_EQ(gs.itemX, c.tallyX);
        EXPECT_EQ(gs.itemY, 402);
        const std::vector<SoundEvent> tones = TonesOnly();
        // The first 20 tones are those of an ordinary hit, and the 38 of the sinking follow, so
        // index 20 is the sinking's first tone.
        ASSERT_EQ(tones.size(), 20u + 38u);
        EXPECT_DOUBLE_EQ(tones[20].frequency, 82);
    }
}

// Ship 7 already has one hit, and the shot at row 11 strikes its second cell.
TEST_F(PlayerShot, SinkingWithTheFirstOfTwoShotsLeavesOneShot) {
    PlaceComputerShip(7, 10, 10, true);
    gs.computerShipDamage[7] = 1;
    gs.playerShotsPerTurn = 2;
    gs.shotsTaken = 0;
    AimAt(10, 11);
    ResolvePlayerShot();
    // The turn loop adds this shot: 3 - (1 + 1) = one left.
    EXPECT_EQ(gs.playerShotsPerTurn - (gs.shotsTaken + 1), 1);
}

TEST_F(PlayerShot, ForcedHitSkipsTheChecks) {
    // A mine laid over a computer ship cell scores it as a hit directly.
    PlaceComputerShip(6, 2, 2, true);
    // A pendingMineCount of 1 is what marks the shot as forced.
    gs.pendingMineCount = 1;
    gs.placementBlocked = 0;
    AimAt(2, 3);
    ResolvePlayerShot();
    EXPECT_EQ(gs.playerHits, 1);
    EXPECT_EQ(gs.computerShipDamage[6], 1);
    EXPECT_EQ(gs.grids[2][2][3], Spent);
    EXPECT_EQ(gs.currentItem, 6);
}

TEST_F(PlayerShot, EighthSinkingEndsTheGameBeforeReturning) {
    PlaceComputerShip(8, 12, 15, false);
    gs.computerShipDamage[8] = 1;
    gs.playerSinks = 7;
    gs.turn = 1;
    // The answer is arranged before the shot because the end of the game runs inside
    // ResolvePlayerShot.
    ChooseNewGameAfterTheGame();
    AimAt(13, 15);
    ResolvePlayerShot();
    EXPECT_EQ(gs.playerSinks, 8);
    EXPECT_EQ(gs.screenPhase, 20);
    EXPECT_EQ(gs.restartRequested, 1);
    EXPECT_EQ(gs.turn, 1);
}

TEST_F(PlayerShot, PointerIsBackAfterEveryOutcome) {
    struct Case {
        const char* name;
        i16 code;
        int damage7;
        bool forced;
    };
    const Case cases[] = {
        {"repeat", Spent, 0, false}, {"miss", Water, 0, false}, {"mine", 14, 0, false},
        {"hit", 7, 0, false},        {"sink", 7, 1, false},     {"forced hit", 7, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        PlaceComputerShip(7, 9, 9, true);
        gs.computerShipDamage[7] = static_cast<i16>(c.damage7);
        // Overwrites the ship's second cell after it was placed, so one position serves all the
        // outcomes. Code 14 needs the mine position in slot 4, set just below.
        gs.grids[2][9][10] = c.code;
        gs.computerMineX[4] = static_cast<i16>(RightCellX(9));
        gs.computerMineY[4] = static_cast<i16>(CellY(10));
        AimAt(9, 10);
        // With the pointer on the target cell, the drawing happens right under it.
        PointerOnCell(gs.aimX, gs.aimY);
        gs.pendingMineCount = c.forced ? 1 : 0;
        ResolvePlayerShot();
        // Every hide and exclusion area around the drawing is lifted again.
        EXPECT_EQ(TheMouse().ShowCounter(), 0);
        EXPECT_TRUE(TheMouse().Visible());
    }
}

TEST_F(PlayerShot, ScribbleDrawsColourThenEndsFromTheDraws) {
    struct Case {
        ScribbleRule rule;
        std::set<int> colours;
    };
    const Case cases[] = {
        {ScribbleRule::splash, {15, 11, 7}},
        {ScribbleRule::blast, {12, 15}},
        {ScribbleRule::playerFire, {12, 14, 15}},
        {ScribbleRule::computerFire, {12, 14, 15}},
    };
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.rule) << " seed " << seed);
            FreshGame();
            SeedRandom(seed * 1.75);
            // These draws must be made in the same order as ScribbleCell makes them: colour, both
            // x, then both y. Each coordinate covers 19 pixels; a draw of 0.5 gives x 109.
            const double colourDraw = Random();
            const int x1 = static_cast<int>(Random() * 19 + 100);
            const int x2 = static_cast<int>(Random() * 19 + 100);
            const int y1 = static_cast<int>(Random() * 19 + 200);
            const int y2 = static_cast<int>(Random() * 19 + 200);
            const double nextDraw = Random();

            // The same seed replays the draws just taken, so the line's end points and colour are
            // known in advance.
            SeedRandom(seed * 1.75);
            ScribbleCell(100, 200, 1, c.rule);
            const int colour = GetPixel(x1, y1);
            EXPECT_EQ(GetPixel(x2, y2), colour);
            EXPECT_TRUE(c.colours.count(colour)) << colour;
            EXPECT_DOUBLE_EQ(Random(), nextDraw);  // five draws a line

            // n24 runs from 1 to 24. A colourDraw of 0.2 gives 5.8, cut to 5, which is colour 12
            // for playerFire but still 15 for computerFire, whose limit is one higher.
            const int n24 = static_cast<int>(colourDraw * 24 + 1);
            int expected = 0;
            switch (c.rule) {
                case ScribbleRule::splash: expected = gs.splashColours[static_cast<int>(colourDraw * 4 + 1)]; break;
                case ScribbleRule::blast: expected = static_cast<int>(colourDraw * 14 + 1) > 4 ? 12 : 15; break;
                case ScribbleRule::playerFire: expected = n24 == 14 ? 14 : n24 > 4 ? 12 : 15; break;
                case ScribbleRule::computerFire: expected = n24 == 14 ? 14 : n24 > 5 ? 12 : 15; break;
            }
            EXPECT_EQ(colour, expected);
        }
    }
}

TEST_F(PlayerShot, ScribbleStaysInsideItsSquare) {
    ScribbleCell(300, 100, 60, ScribbleRule::playerFire);
    int inside = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (GetPixel(x, y) == 0) continue;
            EXPECT_TRUE(x >= 300 && x <= 318 && y >= 100 && y <= 118) << x << "," << y;
            ++inside;
        }
    }
    // One line inside a 19 x 19 square sets at most 19 pixels, so a larger count shows that
    // several lines were drawn.
    EXPECT_GT(inside, 19);
}

TEST_F(PlayerShot, ShipPicturesByItemAndOrientation) {
    struct Case {
        int item, orientation, offset;
    };
    // Orientation 1 selects the vertical picture and 0 or 2 the horizontal one. Mines have a
    // picture for orientation 1 only, and -1 means there is none.
    const Case cases[] = {
        {1, 1, Pic::CarrierVertical}, {1, 2, Pic::CarrierHorizontal}, {3, 1, Pic::ShipVertical[3]}, {3, 0, Pic::ShipHorizontal[3]},
        {6, 1, Pic::ShipVertical[6]}, {8, 2, Pic::ShipHorizontal[8]}, {11, 1, Pic::Mine}, {18, 1, Pic::Mine},
        {11, 2, -1}, {9, 1, -1}, {0, 1, -1}, {10, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " orientation " << c.orientation);
        EXPECT_EQ(ShipPictureOffset(c.item, c.orientation), c.offset);
        if (c.offset < 0) continue;
        FreshGame();
        PlantPicture(c.offset, 17, 17, 10);
        gs.currentItem = static_cast<i16>(c.item);
        gs.orientation = static_cast<i16>(c.orientation);
        gs.itemX = 50;
        gs.itemY = 60;
        DrawShipPicture();
        EXPECT_EQ(GetPixel(50, 60), 10);
        EXPECT_EQ(GetPixel(66, 76), 10);
        // A 17 x 17 picture at (50, 60) ends at (66, 76), so the next pixel on the diagonal stays
        // black.
        EXPECT_EQ(GetPixel(67, 77), 0);
    }
}

}  // namespace
