// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/placement_check.h"

#include "core/game_state.h"
#include "platform/machine.h"

namespace {

struct Extent {
    i16 across = 0;
    i16 down = 0;
};

// Cells covered beyond the first one, for the item's own footprint.
Extent Footprint(int item, bool vertical) {
    Extent along{};  // written as (across, down) for the vertical ship
    switch (item) {
        case 1: along = {1, 4}; break;
        case 2:
        case 3: along = {0, 3}; break;
        case 4:
        case 5:
        case 6: along = {0, 2}; break;
        case 7:
        case 8: along = {0, 1}; break;
        default: along = {0, 0}; break;  // mines take one cell
    }
    if (vertical) return along;
    return {along.down, along.across};
}

// The player's Mine Sweeper with sweeping on claims one cell all round.
bool UsesSweepArea() {
    return gs.side == PlayerSide && gs.currentItem == MineSweeper && gs.gameOptions.mineSweeping == SwitchOn;
}

// Cells past the border are never read; they count as Spent.
i16 CellCode(int side, int col, int row) {
    if (col < 0 || col > 16 || row < 0 || row > 20) return Spent;
    return gs.grids[side][col][row];
}

void NotePendingMine(int col, int row, i16 code) {
    if (gs.pendingMineCount >= 8) return;
    ++gs.pendingMineCount;
    PendingMine& entry = gs.pendingMines[gs.pendingMineCount];
    entry.col = static_cast<i16>(col);
    entry.row = static_cast<i16>(row);
    entry.mine = static_cast<i16>(code - MineItemBase);
}

struct ShipRange {
    i16 verticalMaxX, verticalMaxY, horizontalMaxX, horizontalMaxY, size;
};

// Largest top-left pixels on the right board for each class.
constexpr ShipRange ComputerRanges[9] = {
    {0, 0, 0, 0, 0},
    {591, 307, 534, 364, 10},
    {610, 326, 553, 383, 4},
    {610, 326, 553, 383, 4},
    {610, 345, 572, 383, 3},
    {610, 345, 572, 383, 3},
    {610, 345, 572, 383, 3},
    {610, 364, 591, 383, 2},
    {610, 364, 591, 383, 2},
};

// A random pixel from origin to max + 20, snapped down to a cell corner.
i16 RandomCellCorner(int max, int origin) {
    const int pixel = static_cast<int>((max - origin + 20) * Random() + origin);
    return static_cast<i16>(origin + 19 * ((pixel - origin) / 19));
}

}  // namespace

void CheckPlacement() {
    gs.placementBlocked = 0;
    gs.pendingMineCount = 0;
    gs.col = CellOfPixel(gs.itemX, gs.originX);
    gs.row = CellOfPixel(gs.itemY, gs.originY);

    const bool vertical = gs.orientation == 1;
    const bool sweepArea = UsesSweepArea();
    Extent extent = Footprint(gs.currentItem, vertical);
    if (sweepArea) extent = vertical ? Extent{2, 4} : Extent{4, 2};
    gs.extentCols = extent.across;
    gs.extentRows = extent.down;

    const int own = gs.side;
    const int enemy = 3 - gs.side;
    for (int c = gs.col; c <= gs.col + gs.extentCols; ++c) {
        for (int r = gs.row; r <= gs.row + gs.extentRows; ++r) {
            const i16 enemyCode = CellCode(enemy, c, r);
            if (enemyCode > MineItemBase) NotePendingMine(c, r, enemyCode);
            // Checking goes on after a block so the pending list covers everything.
            if (CellCode(own, c, r) != Water) gs.placementBlocked = 1;
        }
    }

    if (sweepArea && gs.placementBlocked == 0) {
        // The caller fills only the ship's own cells, in the middle of the area.
        ++gs.col;
        ++gs.row;
        const Extent ship = Footprint(5, vertical);
        gs.extentCols = ship.across;
        gs.extentRows = ship.down;
    }
}

void PlaceComputerFleet() {
    gs.originX = 344;
    gs.originY = 41;
    gs.side = ComputerSide;
    for (int k = FirstShip; k <= LastShip; ++k) {
        gs.currentItem = static_cast<i16>(k);
        const i16 vertical = static_cast<i16>(Random() * 2);
        gs.orientation = vertical;
        const ShipRange& range = ComputerRanges[k];
        gs.maxX = vertical == 1 ? range.verticalMaxX : range.horizontalMaxX;
        gs.maxY = vertical == 1 ? range.verticalMaxY : range.horizontalMaxY;
        gs.shipSize[k] = range.size;
        do {
            gs.itemX = RandomCellCorner(gs.maxX, gs.originX);
            gs.itemY = RandomCellCorner(gs.maxY, gs.originY);
            CheckPlacement();
        } while (gs.placementBlocked != 0);

        gs.computerShipX[k] = gs.itemX;
        gs.computerShipY[k] = gs.itemY;
        gs.computerShipVertical[k] = vertical;
        for (int c = gs.col; c <= gs.col + gs.extentCols; ++c) {
            for (int r = gs.row; r <= gs.row + gs.extentRows; ++r) {
                gs.grids[2][c][r] = static_cast<i16>(k);
            }
        }
    }
}
