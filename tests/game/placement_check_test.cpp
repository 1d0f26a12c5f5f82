// SPDX-License-Identifier: GPL-2.0-or-later
#include <set>
#include <utility>

#include "combat_fixture.h"
#include "setup/placement_check.h"

namespace {

using PlacementCheck = CombatTest;

// The player's item with its top-left on cell (col, row) of the left board.
void AimItemAt(int item, int orientation, int col, int row) {
    gs.side = 1;
    gs.currentItem = static_cast<i16>(item);
    gs.orientation = static_cast<i16>(orientation);
    gs.originX = 12;
    gs.originY = 41;
    gs.itemX = static_cast<i16>(LeftCellX(col));
    gs.itemY = static_cast<i16>(CellY(row));
}

TEST_F(PlacementCheck, FootprintOfEveryItem) {
    struct Case {
        int item, orientation, across, down;
    };
    const Case cases[] = {
        {1, 1, 1, 4}, {1, 2, 4, 1}, {2, 1, 0, 3}, {2, 2, 3, 0}, {3, 1, 0, 3}, {3, 0, 3, 0},
        {4, 1, 0, 2}, {4, 2, 2, 0}, {5, 1, 0, 2}, {5, 2, 2, 0}, {6, 1, 0, 2}, {6, 2, 2, 0},
        {7, 1, 0, 1}, {7, 2, 1, 0}, {8, 1, 0, 1}, {8, 0, 1, 0}, {11, 1, 0, 0}, {11, 2, 0, 0},
        {18, 1, 0, 0}, {18, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " orientation " << c.orientation);
        ClearGrids();
        AimItemAt(c.item, c.orientation, 3, 4);
        CheckPlacement();
        EXPECT_EQ(gs.col, 3);
        EXPECT_EQ(gs.row, 4);
        EXPECT_EQ(gs.extentCols, c.across);
        EXPECT_EQ(gs.extentRows, c.down);
        EXPECT_EQ(gs.placementBlocked, 0);

        // Exactly the footprint's cells block: one just past it does not,
        // its last cell does.
        gs.grids[1][3 + c.across + 1][4] = 2;
        gs.grids[1][3][4 + c.down + 1] = 2;
        CheckPlacement();
        EXPECT_EQ(gs.placementBlocked, 0);
        gs.grids[1][3 + c.across][4 + c.down] = 2;
        CheckPlacement();
        EXPECT_EQ(gs.placementBlocked, 1);
    }
}

TEST_F(PlacementCheck, CellComesFromTheCountingRule) {
    // 18 pixels right of a cell's origin is still that cell, 19 is the next.
    AimItemAt(11, 1, 1, 1);
    gs.itemX = 12 + 18;
    gs.itemY = 41 + 19 * 2 + 18;
    CheckPlacement();
    EXPECT_EQ(gs.col, 1);
    EXPECT_EQ(gs.row, 3);
    gs.itemX = 12 + 19;
    CheckPlacement();
    EXPECT_EQ(gs.col, 2);
}

TEST_F(PlacementCheck, MineSweeperWithSweepingClaimsTheAreaAroundIt) {
    struct Case {
        int orientation, across, down, shipAcross, shipDown;
    };
    const Case cases[] = {{1, 2, 4, 0, 2}, {2, 4, 2, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        ClearGrids();
        gs.gameOptions.mineSweeping = SwitchOn;
        gs.side = 1;
        gs.currentItem = 5;
        gs.orientation = static_cast<i16>(c.orientation);
        // With the sweep origin one cell in, the area's top-left cell is (4, 6)
        // and the ship starts at (5, 7).
        gs.originX = 31;
        gs.originY = 60;
        gs.itemX = static_cast<i16>(31 + 19 * 3);
        gs.itemY = static_cast<i16>(60 + 19 * 5);
        CheckPlacement();
        EXPECT_EQ(gs.placementBlocked, 0);
        EXPECT_EQ(gs.col, 5);
        EXPECT_EQ(gs.row, 7);
        EXPECT_EQ(gs.extentCols, c.shipAcross);
        EXPECT_EQ(gs.extentRows, c.shipDown);

        // An own object in the far corner of the area, diagonal to the ship, blocks it.
        gs.grids[1][4 + c.across][6 + c.down] = 13;
        CheckPlacement();
        EXPECT_EQ(gs.placementBlocked, 1);
        EXPECT_EQ(gs.col, 4);
        EXPECT_EQ(gs.row, 6);
        EXPECT_EQ(gs.extentCols, c.across);
        EXPECT_EQ(gs.extentRows, c.down);
    }
}

TEST_F(PlacementCheck, SweepAreaOnlyForThePlayersSweeperWithTheOptionOn) {
    struct Case {
        int side, item, sweeping;
    };
    const Case cases[] = {{1, 5, SwitchOff}, {2, 5, SwitchOn}, {1, 4, SwitchOn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " item " << c.item);
        ClearGrids();
        gs.gameOptions.mineSweeping = static_cast<i16>(c.sweeping);
        AimItemAt(c.item, 1, 5, 7);
        gs.side = static_cast<i16>(c.side);
        // A neighbour diagonal to the ship's first cell.
        gs.grids[c.side][4][6] = 7;
        CheckPlacement();
        EXPECT_EQ(gs.placementBlocked, 0);
        EXPECT_EQ(gs.col, 5);
        EXPECT_EQ(gs.extentRows, 2);
    }
}

TEST_F(PlacementCheck, WhatBlocksAndWhatDoesNot) {
    struct Case {
        int side;  // whose grid gets the code
        i16 code;
        int blocked;
    };
    const Case cases[] = {
        {1, 3, 1},      // own ship
        {1, 14, 1},     // own mine
        {1, Spent, 1},  // island or fired-on cell
        {2, 3, 0},      // enemy ship
        {2, Spent, 0},  // enemy spent cell
        {2, 14, 0},     // enemy mine: listed, not blocking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " code " << c.code);
        ClearGrids();
        gs.grids[c.side][6][9] = c.code;
        AimItemAt(4, 1, 6, 8);  // covers (6, 8) to (6, 10)
        CheckPlacement();
        EXPECT_EQ(gs.placementBlocked, c.blocked);
    }
}

TEST_F(PlacementCheck, FootprintPastTheEdgeMeetsTheBorder) {
    const std::pair<int, int> corners[] = {{15, 5}, {14, 19}};
    AimItemAt(1, 1, 14, 15);  // vertical carrier fits: columns 14-15, rows 15-19
    CheckPlacement();
    EXPECT_EQ(gs.placementBlocked, 0);
    for (auto [col, row] : corners) {
        SCOPED_TRACE(testing::Message() << col << "," << row);
        AimItemAt(1, col == 15 ? 1 : 2, col, row);
        CheckPlacement();
        EXPECT_EQ(gs.placementBlocked, 1);
    }
}

TEST_F(PlacementCheck, PendingMinesCoverTheWholeFootprintEvenWhenBlocked) {
    // Vertical carrier from (3, 5): columns 3 and 4, rows 5 to 9.
    gs.grids[2][3][9] = 12;
    gs.grids[2][4][5] = 17;
    gs.grids[2][4][9] = 11;
    gs.grids[2][5][5] = 15;  // beside the footprint
    gs.grids[1][3][5] = 8;   // an own ship on the very first cell
    AimItemAt(1, 1, 3, 5);
    CheckPlacement();
    EXPECT_EQ(gs.placementBlocked, 1);
    ASSERT_EQ(gs.pendingMineCount, 3);
    const PendingMine expected[] = {{3, 9, 2}, {4, 5, 7}, {4, 9, 1}};  // column by column
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(gs.pendingMines[j + 1].col, expected[j].col);
        EXPECT_EQ(gs.pendingMines[j + 1].row, expected[j].row);
        EXPECT_EQ(gs.pendingMines[j + 1].mine, expected[j].mine);
    }

    // The next check starts a fresh list.
    AimItemAt(11, 1, 10, 10);
    CheckPlacement();
    EXPECT_EQ(gs.pendingMineCount, 0);
}

TEST_F(PlacementCheck, SweepAreaListsMinesAroundTheShip) {
    gs.gameOptions.mineSweeping = SwitchOn;
    gs.side = 1;
    gs.currentItem = 5;
    gs.orientation = 1;
    gs.originX = 31;
    gs.originY = 60;
    gs.itemX = static_cast<i16>(31 + 19 * 3);  // area from (4, 6), ship at (5, 7)-(5, 9)
    gs.itemY = static_cast<i16>(60 + 19 * 5);
    gs.grids[2][4][6] = 11;  // area corner
    gs.grids[2][5][8] = 12;  // under the ship
    gs.grids[2][6][10] = 13; // opposite corner
    gs.grids[2][7][8] = 14;  // outside the area
    CheckPlacement();
    EXPECT_EQ(gs.placementBlocked, 0);
    ASSERT_EQ(gs.pendingMineCount, 3);
    EXPECT_EQ(gs.pendingMines[1].mine, 1);
    EXPECT_EQ(gs.pendingMines[2].mine, 2);
    EXPECT_EQ(gs.pendingMines[3].mine, 3);
}

// Where the right board's pixel x lies: 344 + 19 (c - 1).
bool OnCellCorner(int x, int origin) { return x >= origin && (x - origin) % 19 == 0; }

TEST_F(PlacementCheck, ComputerFleetOverSeveralSeeds) {
    const i16 sizes[9] = {0, 10, 4, 4, 3, 3, 3, 2, 2};
    for (int seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        FreshGame();
        for (int k = 1; k <= 8; ++k) gs.shipSize[k] = 0;
        SeedRandom(seed * 7919.25);
        PlaceComputerFleet();

        EXPECT_EQ(gs.side, 2);
        EXPECT_EQ(gs.originX, 344);
        EXPECT_EQ(gs.originY, 41);
        int shipCells = 0;
        for (int k = 1; k <= 8; ++k) {
            SCOPED_TRACE(testing::Message() << "class " << k);
            EXPECT_EQ(gs.shipSize[k], sizes[k]);
            ASSERT_TRUE(OnCellCorner(gs.computerShipX[k], 344));
            ASSERT_TRUE(OnCellCorner(gs.computerShipY[k], 41));
            const int col = 1 + (gs.computerShipX[k] - 344) / 19;
            const int row = 1 + (gs.computerShipY[k] - 41) / 19;
            const bool vertical = gs.computerShipVertical[k] == 1;
            EXPECT_TRUE(gs.computerShipVertical[k] == 0 || vertical);
            const int width = k == 1 ? 2 : 1;
            const int length = sizes[k] / width;
            const int across = vertical ? width : length;
            const int down = vertical ? length : width;
            ASSERT_LE(col + across - 1, 15);
            ASSERT_LE(row + down - 1, 19);
            for (int c = col; c < col + across; ++c)
                for (int r = row; r < row + down; ++r) EXPECT_EQ(gs.grids[2][c][r], k);
        }
        // Nothing but the eight ships went in, and no ship overlapped another
        // (an overlap would leave fewer cells of ships than their sizes add to).
        for (int c = 1; c <= 16; ++c) {
            for (int r = 1; r <= 20; ++r) {
                const i16 v = gs.grids[2][c][r];
                if (c == 16 || r == 20) {
                    EXPECT_EQ(v, Spent);
                } else if (v != Water) {
                    ++shipCells;
                }
                EXPECT_EQ(gs.grids[1][c][r], c == 16 || r == 20 ? Spent : Water);
            }
        }
        EXPECT_EQ(shipCells, 31);
        EXPECT_EQ(gs.pendingMineCount, 0);
    }
}

TEST_F(PlacementCheck, ComputerFleetAvoidsIslands) {
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        FreshGame();
        // A band of island cells across the middle and a block in a corner.
        std::set<std::pair<int, int>> islands;
        for (int c = 1; c <= 15; ++c) islands.insert({c, 10});
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 4; ++r) islands.insert({c, r});
        for (auto [c, r] : islands) gs.grids[2][c][r] = Spent;
        SeedRandom(seed * 31.5);
        PlaceComputerFleet();
        int shipCells = 0;
        for (int c = 1; c <= 15; ++c) {
            for (int r = 1; r <= 19; ++r) {
                const bool island = islands.count({c, r}) > 0;
                if (island) {
                    EXPECT_EQ(gs.grids[2][c][r], Spent);
                }
                if (gs.grids[2][c][r] >= 1 && gs.grids[2][c][r] <= 8) ++shipCells;
            }
        }
        EXPECT_EQ(shipCells, 31);
    }
}

TEST_F(PlacementCheck, ComputerFleetDrawsOrientationThenPositions) {
    // The first ship's orientation and position follow the first three draws.
    // Seeds whose first position lands on the extra pixel past the range are
    // drawn again by the fleet, so they are left out here.
    int checked = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SeedRandom(seed + 0.5);
        const int vertical = static_cast<int>(Random() * 2);
        const double xDraw = Random();
        const double yDraw = Random();
        const int maxX = vertical == 1 ? 591 : 534;
        const int maxY = vertical == 1 ? 307 : 364;
        const int x = static_cast<int>((maxX - 344 + 20) * xDraw + 344);
        const int y = static_cast<int>((maxY - 41 + 20) * yDraw + 41);
        const int snappedX = 344 + 19 * ((x - 344) / 19);
        const int snappedY = 41 + 19 * ((y - 41) / 19);
        if (snappedX > maxX || snappedY > maxY) continue;

        ClearGrids();
        SeedRandom(seed + 0.5);
        PlaceComputerFleet();
        EXPECT_EQ(gs.computerShipVertical[1], vertical);
        EXPECT_EQ(gs.computerShipX[1], snappedX);
        EXPECT_EQ(gs.computerShipY[1], snappedY);
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
