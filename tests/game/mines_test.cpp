// SPDX-License-Identifier: GPL-2.0-or-later
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "combat/computer_opponent.h"
#include "combat/mines.h"
#include "combat/player_shot.h"
#include "combat_fixture.h"
#include "core/image_bank.h"
#include "setup/placement_check.h"

namespace {

using Cell = std::pair<int, int>;

// Mine m is stored twice and the two must agree: as code 10 + m in grid 2, and as a pixel corner
// on the right board under plain index m. Mine 3 on (5, 5) gives code 13 in the grid and slot 3 in
// the arrays.
void PlaceComputerMine(int m, Cell cell) {
    gs.grids[2][cell.first][cell.second] = static_cast<i16>(10 + m);
    gs.computerMineX[m] = static_cast<i16>(RightCellX(cell.first));
    gs.computerMineY[m] = static_cast<i16>(CellY(cell.second));
}

// What the player's placement does when it anchors an item on the left
// board: the check, then the item in the grid.
void AnchorPlayerItem(int item, int orientation, Cell at) {
    gs.side = 1;
    gs.currentItem = static_cast<i16>(item);
    gs.orientation = static_cast<i16>(orientation);
    gs.originX = 12;
    gs.originY = 41;
    gs.itemX = static_cast<i16>(LeftCellX(at.first));
    gs.itemY = static_cast<i16>(CellY(at.second));
    CheckPlacement();
    ASSERT_EQ(gs.placementBlocked, 0);
    // The extents count the cells beyond the first, hence <=. A horizontal cruiser has extentCols
    // 2 and fills three columns; a mine has 0 and 0 and fills one cell.
    for (int c = gs.col; c <= gs.col + gs.extentCols; ++c)
        for (int r = gs.row; r <= gs.row + gs.extentRows; ++r) gs.grids[1][c][r] = static_cast<i16>(item);
    // Codes above 10 are mines, so item 11 goes to slot 1.
    if (item > 10) {
        gs.playerMineX[item - 10] = gs.itemX;
        gs.playerMineY[item - 10] = gs.itemY;
    }
}

using Mines = CombatTest;

// With rows 1 to 17 fully occupied, only the 30 cells of rows 18 and 19 are left for eight mines,
// so a draw that ignored the grid would soon show up.
TEST_F(Mines, ComputerMinesGoOnFreeCells) {
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        FreshGame();
        // Ships and islands fill most of rows 1 to 17.
        for (int c = 1; c <= 15; ++c)
            for (int r = 1; r <= 17; ++r) gs.grids[2][c][r] = (c + r) % 3 == 0 ? Spent : 4;
        SeedRandom(seed * 13.5);
        LayComputerMines();
        std::set<Cell> cells;
        for (int m = 1; m <= 8; ++m) {
            // Inverts the cell-to-pixel rule of the right board, whose first cell starts at (344,
            // 41) with 19 pixels to a cell: x 610 is 1 + 266 / 19 = column 15.
            const int col = 1 + (gs.computerMineX[m] - 344) / 19;
            const int row = 1 + (gs.computerMineY[m] - 41) / 19;
            EXPECT_EQ((gs.computerMineX[m] - 344) % 19, 0);
            EXPECT_EQ((gs.computerMineY[m] - 41) % 19, 0);
            EXPECT_GE(row, 18);
            EXPECT_LE(col, 15);
            EXPECT_LE(row, 19);
            EXPECT_EQ(gs.grids[2][col][row], 10 + m);
            cells.insert({col, row});
        }
        // A set drops duplicates, so eight entries mean that no two mines share a cell.
        EXPECT_EQ(cells.size(), 8u);
        EXPECT_EQ(gs.side, 2);
        EXPECT_EQ(gs.maxX, 610);
        EXPECT_EQ(gs.maxY, 383);
    }
}

// Predicts the first mine by making the same two draws from the same seed, then reseeds and lets
// LayComputerMines make them itself. Swapping the x and y draws, or adding a draw before them,
// breaks the match.
TEST_F(Mines, FirstMineFollowsTheXDrawThenTheYDraw) {
    int checked = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SeedRandom(seed + 0.25);
        const int x = static_cast<int>(Random() * 286 + 344);
        const int y = static_cast<int>(Random() * 362 + 41);
        // Integer division snaps a pixel back to its cell's corner: x 400 gives 56 / 19 = 2 and so
        // 382. The top value 629 snaps to 629, which is column 16 and past the limit of 610.
        const int snappedX = 344 + 19 * ((x - 344) / 19);
        const int snappedY = 41 + 19 * ((y - 41) / 19);
        if (snappedX > 610 || snappedY > 383) continue;  // the border: drawn again
        ClearGrids();
        SeedRandom(seed + 0.25);
        LayComputerMines();
        EXPECT_EQ(gs.computerMineX[1], snappedX);
        EXPECT_EQ(gs.computerMineY[1], snappedY);
        ++checked;
    }
    // Guards against a test that passes by skipping: at most four of the 30 seeds may land on the
    // border.
    EXPECT_GT(checked, 25);
}

// Both cells of a vertical ship 8 lie on mines, so one detonation call takes it from undamaged to
// sunk. Once sunk it is no longer hunted, unlike the damaged cruiser in the next test.
TEST_F(Mines, PatrolBoatOverTwoMinesSinksDuringPlacement) {
    // The pictures are planted in distinct colours so that a single pixel tells which one was
    // drawn. A ship of n cells is 19 * n - 2 pixels long, here 36 for two cells.
    PlantPicture(Pic::ShipVertical[8], 17, 36, 6);
    PlantPicture(Pic::Mine, 17, 17, 13);
    PlaceComputerMine(3, {5, 5});
    PlaceComputerMine(6, {5, 6});
    AnchorPlayerItem(8, 1, {5, 5});
    ASSERT_EQ(gs.pendingMineCount, 2);
    // Must come before the detonation, since the test reads the result from the logged tones.
    gs.soundOn = 1;
    DetonateMinesUnderShip();
    // Forced shots do not aim: two hit tones, then the sinking.
    const std::vector<SoundEvent> tones = TonesOnly();
    ASSERT_EQ(tones.size(), 20u + 20u + 38u);
    EXPECT_DOUBLE_EQ(tones[0].frequency, 180);
    EXPECT_DOUBLE_EQ(tones[20].frequency, 180);
    EXPECT_DOUBLE_EQ(tones[40].frequency, 82);
    EXPECT_EQ(gs.pendingMineCount, 0);
    EXPECT_EQ(gs.computerHits, 2);
    EXPECT_EQ(gs.playerShipDamage[8], 2);
    EXPECT_EQ(gs.computerSinks, 1);
    EXPECT_EQ(gs.computerShotsPerTurn, 2);
    EXPECT_EQ(gs.huntedClass, 0);
    for (int r : {5, 6}) {
        EXPECT_EQ(gs.grids[1][5][r], Spent);
        EXPECT_EQ(gs.grids[2][5][r], Spent);
        EXPECT_EQ(GetPixel(RightCellX(5) + 8, CellY(r) + 8), 13);  // the mine picture
    }
    EXPECT_EQ(GetPixel(19 * 8 - 36 + 8, 420), 6);  // the tally below the left board
}

TEST_F(Mines, ShipOverOneMineStartsDamagedAndIsHunted) {
    PlaceComputerMine(1, {7, 10});
    AnchorPlayerItem(4, 2, {6, 10});  // cruiser across (6..8, 10)
    DetonateMinesUnderShip();
    EXPECT_EQ(gs.playerShipDamage[4], 1);
    EXPECT_EQ(gs.huntedClass, 4);
    EXPECT_EQ(gs.lastHitCol[4], 7);
    EXPECT_EQ(gs.lastHitRow[4], 10);

    // The battle's first computer shot goes next to the hit.
    gs.originX = 12;
    gs.originY = 41;
    // Directions 1 to 4 are up, right, down and left, as the two tables below spell out; with d =
    // 2 the shot is due at (8, 10). The value is read before the shot, so the expectation rests on
    // what the detonation chose.
    const int d = gs.trackDirection[4];
    const int dc[5] = {0, 0, 1, 0, -1};
    const int dr[5] = {0, -1, 0, 1, 0};
    ComputerTakesShot();
    EXPECT_EQ(gs.previousCol, 7 + dc[d]);
    EXPECT_EQ(gs.previousRow, 10 + dr[d]);
}

// The hits add up over the loop, so the grids must not be reset between mines. Each mine lies on
// the player's board at the same column and row as one cell of the cruiser on the computer's
// board.
TEST_F(Mines, ThreePlayerMinesSinkAComputerCruiser) {
    PlantPicture(Pic::ShipHorizontal[4], 55, 17, 6);
    PutShip(2, 4, 3, 7, 3, false);
    gs.computerShipX[4] = static_cast<i16>(RightCellX(3));
    gs.computerShipY[4] = static_cast<i16>(CellY(7));
    gs.computerShipVertical[4] = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "mine " << i + 1);
        AnchorPlayerItem(11 + i, 1, {3 + i, 7});
        ASSERT_EQ(gs.pendingMineCount, 0);
        ArmPlayerMine();
        EXPECT_EQ(gs.currentItem, 11 + i);
        EXPECT_EQ(gs.pendingMineCount, 0);
        EXPECT_EQ(gs.playerHits, i + 1);
        EXPECT_EQ(gs.grids[1][3 + i][7], 11 + i);  // the player's mine stays armed
        EXPECT_EQ(gs.grids[2][3 + i][7], Spent);
    }
    EXPECT_EQ(gs.computerShipDamage[4], 3);
    EXPECT_EQ(gs.playerSinks, 1);
    EXPECT_EQ(gs.playerShotsPerTurn, 2);
    // 27 pixels in is 8 pixels into the ship's second cell, so the picture has to span the ship
    // and not just its first cell.
    EXPECT_EQ(GetPixel(RightCellX(3) + 27, CellY(7) + 8), 6);  // revealed
}

TEST_F(Mines, MineOverNothingDrawsTheMarkOnTheRightBoard) {
    AnchorPlayerItem(12, 1, {5, 5});
    ArmPlayerMine();
    // The boards lie 332 pixels apart and the mark is inset by 4, hence 336: column 5 starts at 88
    // on the left and 420 on the right, and the mark at 424.
    const int x = LeftCellX(5) + 336;
    const int y = CellY(5);
    EXPECT_EQ(GetPixel(x, y + 4), 7);       // corner dot centres
    EXPECT_EQ(GetPixel(x + 8, y + 12), 7);
    EXPECT_EQ(GetPixel(x + 4, y + 8), 8);   // middle dot centre
    EXPECT_EQ(gs.playerHits, 0);
    EXPECT_EQ(gs.grids[2][5][5], Water);
    // Nothing on the player's own cell.
    for (int dx = 0; dx < 17; ++dx)
        for (int dy = 0; dy < 17; ++dy) ASSERT_EQ(GetPixel(LeftCellX(5) + dx, y + dy), 0);

    // A later shot there is an ordinary miss.
    gs.aimX = static_cast<i16>(RightCellX(5));
    gs.aimY = static_cast<i16>(y);
    ResolvePlayerShot();
    EXPECT_EQ(gs.placementBlocked, 0);
    EXPECT_EQ(gs.playerMisses, 1);
}

TEST_F(Mines, MineMarkGoesToTheSweptCellInSweepMode) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "sweepMode " << mode);
        // The mode 0 pass draws on the right board, the very place that must be blank in the mode
        // 1 pass, so the screen has to start over each time.
        FreshGame();
        gs.sweepMode = static_cast<i16>(mode);
        gs.itemX = 50;
        gs.itemY = 100;
        DrawMineMark();
        const int bx = mode == 1 ? 54 : 386;
        const int corners[4][2] = {{0, 4}, {8, 4}, {0, 12}, {8, 12}};
        for (const auto& corner : corners) EXPECT_EQ(GetPixel(bx + corner[0], 100 + corner[1]), 7);
        EXPECT_EQ(GetPixel(bx + 4, 108), 8);
        const int otherBx = mode == 1 ? 386 : 54;
        EXPECT_EQ(GetPixel(otherBx + 4, 108), 0);
    }
}

// The pending entry is handled as for a ship, but the item on top is a mine: both cells end up
// spent, while hits, sinkings, ship damage and the hunt stay untouched.
TEST_F(Mines, PlayerMineOnAComputerMineSetsBothOff) {
    PlantPicture(Pic::Mine, 17, 17, 13);
    PlaceComputerMine(4, {6, 6});
    AnchorPlayerItem(11, 1, {6, 6});
    ASSERT_EQ(gs.pendingMineCount, 1);
    DetonateMinesUnderShip();
    EXPECT_EQ(GetPixel(RightCellX(6) + 8, CellY(6) + 8), 13);
    EXPECT_EQ(gs.grids[1][6][6], Spent);
    EXPECT_EQ(gs.grids[2][6][6], Spent);
    EXPECT_EQ(gs.computerHits, 0);
    EXPECT_EQ(gs.computerSinks, 0);
    EXPECT_EQ(gs.huntedClass, 0);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(gs.playerShipDamage[k], 0);
}

TEST_F(Mines, WithoutSweepingTheMineSweeperIsAnOrdinaryShip) {
    PlaceComputerMine(2, {4, 4});
    PlaceComputerMine(3, {3, 4});  // beside it: no effect
    AnchorPlayerItem(5, 1, {4, 3});
    ASSERT_EQ(gs.pendingMineCount, 1);
    DetonateMinesUnderShip();
    EXPECT_EQ(gs.playerShipDamage[5], 1);
    EXPECT_EQ(gs.grids[2][3][4], 13);
}

// The Mine Sweeper anchored with sweeping on, its first cell at `ship`.
void AnchorSweeper(int orientation, Cell ship) {
    gs.gameOptions.mineSweeping = SwitchOn;
    gs.side = 1;
    gs.currentItem = 5;
    gs.orientation = static_cast<i16>(orientation);
    gs.originX = 31;
    gs.originY = 60;
    gs.itemX = static_cast<i16>(LeftCellX(ship.first));
    gs.itemY = static_cast<i16>(CellY(ship.second));
    CheckPlacement();
    ASSERT_EQ(gs.placementBlocked, 0);
    ASSERT_EQ(gs.col, ship.first);
    ASSERT_EQ(gs.row, ship.second);
    PutShip(1, 5, ship.first, ship.second, 3, orientation == 1);
}

// The area's cells in the order the sweep should visit them: along the top
// row to the right, back along the next, and so on.
std::vector<Cell> SnakeOrder(Cell topLeft, int across, int down) {
    std::vector<Cell> cells;
    for (int r = 0; r < down; ++r)
        for (int i = 0; i < across; ++i) {
            // Odd rows run backwards: with three cells across, step 4 is the rightmost cell of the
            // second row and step 6 its leftmost.
            const int c = r % 2 == 0 ? i : across - 1 - i;
            cells.push_back({topLeft.first + c, topLeft.second + r});
        }
    return cells;
}

// Which ping (1..15) each mine went off in, read from the sound log: the
// ping starts at 600 Hz, the hit tone at 180 Hz.
std::vector<int> PingsAtWhichMinesWentOff(int& pings) {
    std::vector<int> found;
    pings = 0;
    for (const SoundEvent& tone : TonesOnly()) {
        if (tone.frequency == 600 && tone.ticks == 0.14) ++pings;
        if (tone.frequency == 180 && tone.ticks == 0.3) found.push_back(pings);
    }
    return found;
}

TEST_F(Mines, SweepVisitsTheAreaInSnakeOrderAndClearsItsMines) {
    struct Case {
        int orientation, across, down;
        std::vector<int> minedSteps;  // 1-based places in the visiting order
    };
    // The two cases of each orientation together mine all 15 steps once. Steps are in rising order
    // because the list is compared directly with the pings.
    const std::vector<Case> cases = {
        {1, 3, 5, {1, 3, 4, 6, 7, 9, 12, 15}},
        {1, 3, 5, {2, 5, 8, 10, 11, 13, 14}},
        {2, 5, 3, {1, 5, 6, 7, 10, 11, 13, 15}},
        {2, 5, 3, {2, 3, 4, 8, 9, 12, 14}},
    };
    const Cell ship = {6, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " first mined step " << c.minedSteps[0]);
        FreshGame();
        gs.soundOn = 1;
        PlantPicture(Pic::Mine, 17, 17, 13);
        PlantPicture(Pic::ShipVertical[5], 17, 55, 6);
        PlantPicture(Pic::ShipHorizontal[5], 55, 17, 6);
        // The area reaches one cell beyond the ship on every side, so a vertical ship of three
        // cells gets 3 by 5 and starts one cell in from the corner.
        const std::vector<Cell> order = SnakeOrder({ship.first - 1, ship.second - 1}, c.across, c.down);
        std::map<Cell, int> mineAt;
        for (std::size_t i = 0; i < c.minedSteps.size(); ++i) {
            const Cell cell = order[c.minedSteps[i] - 1];
            mineAt[cell] = static_cast<int>(i) + 1;
            // Only the grid code is set here, not the mine's pixel position, so the checks on
            // computerMineX and computerMineY below look at values the game code wrote.
            gs.grids[2][cell.first][cell.second] = static_cast<i16>(11 + i);
        }
        // The mines have to be in the grid by now, because the placement check inside builds the
        // list of pending mines.
        AnchorSweeper(c.orientation, ship);
        ASSERT_EQ(gs.pendingMineCount, static_cast<int>(c.minedSteps.size()));
        SweepForMines();

        int pings = 0;
        EXPECT_EQ(PingsAtWhichMinesWentOff(pings), c.minedSteps);
        EXPECT_EQ(pings, 15);
        // The swept mines go off without the computer's aim.
        for (const SoundEvent& tone : TonesOnly()) EXPECT_NE(tone.frequency, 1978);
        EXPECT_EQ(gs.pendingMineCount, 0);
        EXPECT_EQ(gs.sweepMode, 0);
        EXPECT_EQ(gs.computerHits, 0);
        EXPECT_EQ(gs.playerShipDamage[5], 0);
        EXPECT_EQ(gs.itemX, LeftCellX(ship.first));
        EXPECT_EQ(gs.itemY, CellY(ship.second));
        EXPECT_EQ(GetPixel(LeftCellX(ship.first) + 8, CellY(ship.second) + 8), 6);  // drawn again
        for (const Cell& cell : order) {
            SCOPED_TRACE(testing::Message() << cell.first << "," << cell.second);
            const bool shipCell = c.orientation == 1 ? cell.first == ship.first && cell.second >= ship.second && cell.second <= ship.second + 2
                                                     : cell.second == ship.second && cell.first >= ship.first && cell.first <= ship.first + 2;
            const auto mine = mineAt.find(cell);
            if (mine == mineAt.end()) {
                EXPECT_EQ(gs.grids[1][cell.first][cell.second], shipCell ? 5 : Water);
                continue;
            }
            EXPECT_EQ(gs.grids[2][cell.first][cell.second], Spent);
            // A mine under the sweeper leaves the ship's code in place; one in open water marks
            // the player's cell as spent too.
            EXPECT_EQ(gs.grids[1][cell.first][cell.second], shipCell ? 5 : Spent);
            EXPECT_EQ(gs.computerMineX[mine->second], RightCellX(cell.first));
            EXPECT_EQ(gs.computerMineY[mine->second], CellY(cell.second));
            EXPECT_EQ(GetPixel(RightCellX(cell.first) + 8, CellY(cell.second) + 8), 13);
        }
        // The message went with the sweep.
        EXPECT_EQ(GetPixel(100, 440), 9);
    }
}

TEST_F(Mines, SweepTakesItsTimeInSilence) {
    AnchorSweeper(1, {6, 8});
    const double before = SecondsSinceMidnight();
    SweepForMines();
    // Fifteen cells at 0.3 seconds each and one more wait of 0.3 make at least 4.8 seconds, even
    // with no mines to set off.
    EXPECT_GE(SecondsSinceMidnight() - before, 0.3 * 15 + 0.3);
    EXPECT_TRUE(HeadlessSoundEvents().empty());
}

}  // namespace
