// SPDX-License-Identifier: GPL-2.0-or-later
#include <set>
#include <utility>
#include <vector>

#include "combat/computer_opponent.h"
#include "combat_fixture.h"
#include "core/image_bank.h"
#include "platform/pc/devices.h"

namespace {

using Cell = std::pair<int, int>;

// Takes one whole shot, aiming included, and returns the cell that ComputerTakesShot leaves in
// gs.previousCol and gs.previousRow. Calls in a row continue the same hunt.
Cell Shot() {
    ComputerTakesShot();
    return {gs.previousCol, gs.previousRow};
}

// Cell of direction d (1 up, 2 right, 3 down, 4 left) next to (col, row).
Cell Neighbour(Cell from, int d) {
    // Index 0 is filler, as directions start at 1. Rows grow downwards, so up is row - 1. The
    // result is not limited to the board: left of column 1 gives column 0.
    const int dc[5] = {0, 0, 1, 0, -1};
    const int dr[5] = {0, -1, 0, 1, 0};
    return {from.first + dc[d], from.second + dr[d]};
}

// Ship h hunted after `damage` hits, the latest at `last`.
void PrepareHunt(int h, int damage, Cell last, int direction, int lastShotHit) {
    gs.huntedClass = static_cast<i16>(h);
    gs.playerShipDamage[h] = static_cast<i16>(damage);
    gs.lastHitCol[h] = static_cast<i16>(last.first);
    gs.lastHitRow[h] = static_cast<i16>(last.second);
    gs.trackDirection[h] = static_cast<i16>(direction);
    // 1 lets the next shot go on in the same direction; 0 makes it turn first.
    gs.lastShotHit[h] = static_cast<i16>(lastShotHit);
    // Marks the last hit as fired on. A ship put over this cell afterwards would write its code
    // back and undo the mark.
    gs.grids[1][last.first][last.second] = Spent;
}

// A search that fires first at `start` (the diagonal, not yet started).
void SearchFrom(Cell start) {
    gs.searchPattern = 2;
    // With the search not yet started, the first shot lands on the start cell itself, so a test
    // can choose the target exactly.
    gs.searchStarted = 0;
    gs.searchStartCol = gs.previousCol = static_cast<i16>(start.first);
    gs.searchStartRow = gs.previousRow = static_cast<i16>(start.second);
}

using ComputerOpponent = CombatTest;

TEST_F(ComputerOpponent, AfterAMissTheNextShotTurns) {
    // One hit: the next direction clockwise. Two or more: the opposite one.
    for (int damage : {1, 2}) {
        for (int d = 1; d <= 4; ++d) {
            SCOPED_TRACE(testing::Message() << "damage " << damage << " direction " << d);
            FreshGame();
            PrepareHunt(4, damage, {8, 10}, d, 0);
            // After one hit 1 becomes 2 and 4 wraps round to 1. After two hits 1 becomes 3, 2
            // becomes 4, 3 becomes 1 and 4 becomes 2.
            const int turned = damage == 1 ? d % 4 + 1 : (d + 1) % 4 + 1;
            EXPECT_EQ(Shot(), Neighbour({8, 10}, turned));
            EXPECT_EQ(gs.trackDirection[4], turned);
        }
    }
}

TEST_F(ComputerOpponent, AfterAHitTheWalkGoesOn) {
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(testing::Message() << "direction " << d);
        FreshGame();
        PrepareHunt(4, 1, {8, 10}, d, 1);
        EXPECT_EQ(Shot(), Neighbour({8, 10}, d));
    }
}

TEST_F(ComputerOpponent, HuntsACruiserDownToItsFarEnd) {
    // Cruiser down column 5 from row 8; the search finds its middle.
    PutShip(1, 4, 5, 8, 3, true);
    SearchFrom({5, 9});
    EXPECT_EQ(Shot(), Cell(5, 9));
    EXPECT_EQ(gs.huntedClass, 4);
    EXPECT_EQ(gs.playerShipDamage[4], 1);
    EXPECT_GE(gs.trackDirection[4], 1);
    EXPECT_LE(gs.trackDirection[4], 4);

    // The first step follows the direction drawn at the hit.
    const int drawn = gs.trackDirection[4];
    const Cell firstStep = Neighbour({5, 9}, drawn);
    EXPECT_EQ(Shot(), firstStep);

    // Whatever was drawn, pin the walk to the right for the rest.
    FreshGame();
    PutShip(1, 4, 5, 8, 3, true);
    SearchFrom({5, 9});
    Shot();
    gs.trackDirection[4] = 2;
    EXPECT_EQ(Shot(), Cell(6, 9));   // miss to the right
    EXPECT_EQ(gs.lastShotHit[4], 0);
    EXPECT_EQ(Shot(), Cell(5, 10));  // one turn clockwise: down, a hit
    EXPECT_EQ(gs.lastShotHit[4], 1);
    EXPECT_EQ(Shot(), Cell(5, 11));  // on down, a miss
    EXPECT_EQ(Shot(), Cell(5, 8));   // reversed, through the hit at (5, 9)
    EXPECT_EQ(gs.computerSinks, 1);
    EXPECT_EQ(gs.huntedClass, 0);
    // The hits are (5, 9), (5, 10) and (5, 8), the misses (6, 9) and (5, 11).
    EXPECT_EQ(gs.computerHits, 3);
    EXPECT_EQ(gs.computerMisses, 2);
}

TEST_F(ComputerOpponent, WalkOffTheBoardReturnsAndTurns) {
    struct Case {
        Cell last;
        int direction, turned;
    };
    // One case for each edge of the 15 by 19 board. Going left from (1, 5) would reach column 0,
    // so the walk returns to the hit, turns clockwise to up and fires on (1, 4).
    const Case cases[] = {{{1, 5}, 4, 1}, {{15, 5}, 2, 3}, {{5, 1}, 1, 2}, {{5, 19}, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last.first << "," << c.last.second);
        FreshGame();
        PrepareHunt(4, 1, c.last, c.direction, 1);
        EXPECT_EQ(Shot(), Neighbour(c.last, c.turned));
    }
}

TEST_F(ComputerOpponent, WalkLongerThanTheShipReturnsAndTurns) {
    // A patrol boat hit once: two spent cells below it take the walk to
    // distance 3, past its size of 2.
    PrepareHunt(8, 1, {8, 10}, 3, 1);
    gs.grids[1][8][11] = Spent;
    gs.grids[1][8][12] = Spent;
    EXPECT_EQ(Shot(), Cell(7, 10));  // back and turned: left

    // A cruiser's walk may go one further.
    FreshGame();
    PrepareHunt(4, 1, {8, 10}, 3, 1);
    gs.grids[1][8][11] = Spent;
    gs.grids[1][8][12] = Spent;
    // Distance 3 equals the cruiser's size of 3 and is still allowed.
    EXPECT_EQ(Shot(), Cell(8, 13));
}

// A cruiser down column 8, rows 9 to 11, hit at (8, 10) and (8, 11); the
// walk right last went through three misses, and the cell left of the hit
// was missed too. Reversed to the left, the walk's sixth step turns it
// clockwise to up instead, onto the cruiser's last cell; had it gone on to
// the left, it would have fired at (6, 10).
TEST_F(ComputerOpponent, SixStepsThroughSpentCellsTurnTheWalkClockwise) {
    PutShip(1, 4, 8, 9, 3, true);
    gs.grids[1][8][11] = Spent;
    for (int c : {7, 9, 10, 11}) gs.grids[1][c][10] = Spent;
    PrepareHunt(4, 2, {8, 10}, 2, 1);
    EXPECT_EQ(Shot(), Cell(8, 9));
    EXPECT_EQ(gs.computerSinks, 1);
    EXPECT_EQ(gs.trackDirection[4], 1);
}

// The direction drawn at a first hit takes any of the four values: over
// enough games the next shot goes to each neighbour, the left one too.
TEST_F(ComputerOpponent, FirstHitsDirectionIsDrawnFromAllFour) {
    std::set<Cell> next;
    for (int seed = 1; seed <= 40; ++seed) {
        FreshGame();
        SeedRandom(seed);
        PutShip(1, 5, 8, 9, 3, true);
        SearchFrom({8, 10});
        ASSERT_EQ(Shot(), Cell(8, 10));
        ASSERT_EQ(gs.playerShipDamage[5], 1);
        next.insert(Shot());
    }
    const std::set<Cell> all = {{8, 9}, {9, 10}, {8, 11}, {7, 10}};
    EXPECT_EQ(next, all);
}

TEST_F(ComputerOpponent, CarrierIsFinishedInColumnOrder) {
    // Vertical carrier in columns 3 and 4, rows 5 to 9, hit once at (4, 7).
    PutShip(1, 1, 3, 5, 5, true);
    PutShip(1, 1, 4, 5, 5, true);
    PrepareHunt(1, 1, {4, 7}, 2, 1);
    // The ten cells less the one already hit: (3, 5) to (3, 9), then (4, 5), (4, 6), (4, 8) and
    // (4, 9). The direction prepared above, to the right, has no effect on this order.
    std::vector<Cell> expected;
    for (int c = 3; c <= 4; ++c)
        for (int r = 5; r <= 9; ++r)
            if (!(c == 4 && r == 7)) expected.push_back({c, r});
    std::vector<Cell> shots;
    for (int i = 0; i < 9; ++i) shots.push_back(Shot());
    EXPECT_EQ(shots, expected);
    EXPECT_EQ(gs.computerSinks, 1);
    EXPECT_EQ(gs.playerShipDamage[1], 10);
    EXPECT_EQ(gs.huntedClass, 0);
}

TEST_F(ComputerOpponent, FortiethTryReadsTheShipsCellFromTheGrid) {
    // Everything within reach of the last hit has been fired on; the
    // cruiser's last cell lies far away.
    for (int c = 4; c <= 12; ++c)
        for (int r = 6; r <= 14; ++r) gs.grids[1][c][r] = Spent;
    gs.grids[1][2][17] = 4;
    PrepareHunt(4, 1, {8, 10}, 1, 0);
    EXPECT_EQ(Shot(), Cell(2, 17));
    EXPECT_EQ(gs.playerShipDamage[4], 2);
    // The cell found becomes the last hit, so the hunt goes on from there.
    EXPECT_EQ(gs.lastHitCol[4], 2);
    EXPECT_EQ(gs.lastHitRow[4], 17);
}

TEST_F(ComputerOpponent, LowestDamagedShipAfloatIsHunted) {
    PutShip(1, 7, 2, 2, 2, true);
    PrepareHunt(7, 1, {2, 3}, 1, 1);
    gs.playerShipDamage[3] = 4;  // sunk already
    PrepareHunt(5, 1, {10, 10}, 3, 1);
    // PrepareHunt has just set the hunted class to 5; clearing it makes the shot choose for
    // itself. Class 3 is passed over because its damage equals its size of 4, and 5 comes before
    // 7.
    gs.huntedClass = 0;
    EXPECT_EQ(Shot(), Cell(10, 11));
    EXPECT_EQ(gs.huntedClass, 5);
}

TEST_F(ComputerOpponent, HitOnAnotherShipKeepsTheHuntButTurnsIt) {
    PrepareHunt(4, 1, {8, 10}, 2, 1);
    PutShip(1, 4, 8, 11, 2, true);
    PutShip(1, 7, 9, 10, 2, true);
    // The walk to the right meets class 7. The shot counts as a hit for that ship but as a failed
    // step for the cruiser, whose last hit stays at (8, 10).
    EXPECT_EQ(Shot(), Cell(9, 10));
    EXPECT_EQ(gs.huntedClass, 4);
    EXPECT_EQ(gs.lastShotHit[4], 0);
    EXPECT_EQ(gs.lastShotHit[7], 1);
    EXPECT_EQ(gs.playerShipDamage[7], 1);
    EXPECT_EQ(gs.computerHits, 1);
    // The cruiser's walk turns clockwise from right to down.
    EXPECT_EQ(Shot(), Cell(8, 11));
    EXPECT_EQ(gs.playerShipDamage[4], 2);
}

TEST_F(ComputerOpponent, SubmergedSubmarineIsMissed) {
    PutShip(1, 6, 8, 10, 3, true);
    gs.submarineSubmerged = 1;
    SearchFrom({8, 11});
    EXPECT_EQ(Shot(), Cell(8, 11));
    // The cell keeps its code, where a miss on water leaves Spent, so the submarine can still be
    // hit here once it surfaces.
    EXPECT_EQ(gs.grids[1][8][11], 6);
    EXPECT_EQ(gs.computerMisses, 1);
    EXPECT_EQ(gs.computerHits, 0);
    EXPECT_EQ(gs.playerShipDamage[6], 0);
    EXPECT_EQ(gs.huntedClass, 0);

    // Surfaced, the same cell is hit.
    gs.submarineSubmerged = 0;
    // ResolveComputerShot is called without the aiming before it, so the cell and its corner on
    // the screen are filled in by hand: x is 12 + 19 * 7 = 145, y is 41 + 19 * 10 = 231.
    gs.col = 8;
    gs.row = 11;
    gs.itemX = static_cast<i16>(LeftCellX(8));
    gs.itemY = static_cast<i16>(CellY(11));
    ResolveComputerShot();
    EXPECT_EQ(gs.grids[1][8][11], Spent);
    EXPECT_EQ(gs.playerShipDamage[6], 1);
    EXPECT_EQ(gs.computerHits, 1);
}

TEST_F(ComputerOpponent, PlayerMineEndsTheTurnAndCountsAsAHit) {
    gs.grids[1][4][4] = 13;
    gs.computerShotsPerTurn = 3;
    gs.shotsTaken = 0;
    SearchFrom({4, 4});
    EXPECT_EQ(Shot(), Cell(4, 4));
    // With three shots per turn the count jumps to 3 - 1 = 2; the turn loop's own count of this
    // shot then brings it to 3.
    EXPECT_EQ(gs.shotsTaken, 2);
    EXPECT_EQ(gs.computerHits, 1);
    EXPECT_EQ(gs.computerMisses, 0);
    EXPECT_EQ(gs.grids[1][4][4], Spent);
    EXPECT_EQ(gs.huntedClass, 0);
}

TEST_F(ComputerOpponent, MissAndHitKeepTheirStatistics) {
    SearchFrom({3, 3});
    gs.shotsTaken = 0;
    Shot();
    EXPECT_EQ(gs.computerMisses, 1);
    EXPECT_EQ(gs.computerHits, 0);
    EXPECT_EQ(gs.grids[1][3][3], Spent);
    EXPECT_EQ(gs.shotsTaken, 0);  // the turn loop counts the shot
}

TEST_F(ComputerOpponent, EachSinkingAddsAShotAndATallyPicture) {
    struct Case {
        int k, tallyX, colour;
        bool horizontal;
    };
    // Class 1 is expected as the horizontal picture, colour 5, and the others as the vertical one,
    // colour 6.
    const Case cases[] = {{1, 135, 5, true}, {2, 2, 6, false}, {5, 59, 6, false}, {8, 116, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.k);
        FreshGame();
        // Vertical pictures one colour, horizontal ones another.
        PlantPicture(Pic::ShipVertical[c.k], 17, 17, 6);
        PlantPicture(Pic::ShipHorizontal[c.k], 17, 17, 5);
        gs.computerSinks = 2;
        gs.computerShotsPerTurn = 3;
        gs.shotsTaken = 1;
        // One hit short of the ship's size, so the single hit at (6, 6) sinks it: class 1 goes
        // from 9 to 10.
        gs.playerShipDamage[c.k] = static_cast<i16>(gs.shipSize[c.k] - 1);
        gs.grids[1][6][6] = static_cast<i16>(c.k);
        gs.col = 6;
        gs.row = 6;
        gs.itemX = static_cast<i16>(LeftCellX(6));
        gs.itemY = static_cast<i16>(CellY(6));
        ResolveComputerShot();
        EXPECT_EQ(gs.computerSinks, 3);
        EXPECT_EQ(gs.computerShotsPerTurn, 4);
        EXPECT_EQ(gs.computerShotsPerTurn, 1 + gs.computerSinks);
        // The count rises together with the allowance, so the difference stays 2 (3 - 1 before, 4
        // - 2 after) and the added shot is not gained in the running turn.
        EXPECT_EQ(gs.shotsTaken, 2);
        EXPECT_EQ(gs.lastShotHit[c.k], 0);
        EXPECT_EQ(gs.huntedClass, 0);
        // Offset 8 is the middle column of a picture 17 pixels wide; the colour tells which of the
        // two planted pictures was drawn.
        EXPECT_EQ(GetPixel(c.tallyX + 8, 410), c.colour);
        EXPECT_EQ(gs.orientation, c.horizontal ? 2 : 1);
    }
}

TEST_F(ComputerOpponent, PointerIsBackAfterEveryOutcome) {
    struct Case {
        const char* name;
        i16 code;
        // A damage8 above 0 prepares a hunt for class 8, whose size is 2, so the next hit sinks
        // it; 0 leaves the shot to the search.
        int damage8, submerged;
    };
    const Case cases[] = {
        {"miss", Water, 0, 0}, {"player mine", 12, 0, 0}, {"hit", 8, 0, 0},
        {"sink", 8, 1, 0},     {"submerged", 6, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        gs.grids[1][9][10] = c.code;
        gs.submarineSubmerged = static_cast<i16>(c.submerged);
        SearchFrom({9, 10});
        if (c.damage8 > 0) PrepareHunt(8, c.damage8, {9, 9}, 3, 1);  // the walk steps down onto (9, 10)
        // The pointer rests on the target, right where the shot draws. Hiding and showing must
        // balance in each outcome, which leaves the counter at 0 with the pointer visible.
        PointerOnCell(LeftCellX(9), CellY(10));
        EXPECT_EQ(Shot(), Cell(9, 10));
        EXPECT_EQ(TheMouse().ShowCounter(), 0);
        EXPECT_TRUE(TheMouse().Visible());
    }
}

TEST_F(ComputerOpponent, AimingBlinksEvenInSilence) {
    SearchFrom({3, 3});
    const double before = SecondsSinceMidnight();
    Shot();
    // The sound is off after FreshGame, so the blinking has to take this time without any tones to
    // wait for.
    EXPECT_GE(SecondsSinceMidnight() - before, 0.4);
    EXPECT_TRUE(HeadlessSoundEvents().empty());
}

TEST_F(ComputerOpponent, ShotSoundsFollowTheResult) {
    struct Case {
        i16 code;
        std::size_t tones;
        double afterAimHz;
    };
    // Aim (2 tones) and two blinks (2 each) come first.
    const Case cases[] = {{Water, 6 + 6, 80}, {13, 6 + 29 + 16, 38}, {5, 6 + 20, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        FreshGame();
        // Has to follow FreshGame, which switches the sound off.
        gs.soundOn = 1;
        gs.grids[1][3][3] = c.code;
        SearchFrom({3, 3});
        Shot();
        const std::vector<SoundEvent> tones = TonesOnly();
        ASSERT_EQ(tones.size(), c.tones);
        EXPECT_DOUBLE_EQ(tones[1].frequency, 1978);
        EXPECT_DOUBLE_EQ(tones[3].frequency, 2000);
        EXPECT_DOUBLE_EQ(tones[6].frequency, c.afterAimHz);
    }
}

TEST_F(ComputerOpponent, EighthSinkingEndsTheGame) {
    gs.computerSinks = 7;
    gs.computerShotsPerTurn = 8;
    gs.turn = 2;
    PutShip(1, 8, 3, 3, 2, true);
    // Class 8 has one of its two cells hit, so the step down to (3, 4) sinks it as the eighth
    // ship.
    PrepareHunt(8, 1, {3, 3}, 3, 1);
    // The script must be in place before the shot, because the wait at the end of the game and the
    // menu are answered from within it.
    ChooseNewGameAfterTheGame();
    EXPECT_EQ(Shot(), Cell(3, 4));
    EXPECT_EQ(gs.computerSinks, 8);
    EXPECT_EQ(gs.restartRequested, 1);
    EXPECT_EQ(gs.startupDone, 1);
    EXPECT_EQ(gs.screenPhase, 20);
    EXPECT_EQ(gs.turn, 2);
}

}  // namespace
