// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/islands.h"

#include <array>
#include <cstdio>
#include <cstdint>
#include <span>
#include <string>

#include "core/fatal_message.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "platform/machine.h"
#include "setup/shape_set_check.h"

namespace {

// Counts successful and failed tries alike. At the 101st, shapes from FirstReusableShape up may be
// drawn again; those below it appear at most once on a side.
constexpr int TriesBeforeReset = 100;
// A set that passed the check still has to fit on the board; past this many
// tries on one side it cannot, and is refused rather than tried for ever.
constexpr long MostTriesPerSide = 1000000;

// The progress of one side, started afresh for each. The attempts go back to 0 at every reset,
// while tries only grows and so bounds the whole search.
struct IslandWork {
    std::array<bool, ShapeCount> used{};
    int total = 0;
    int attempts = 0;
    long tries = 0;
};

ShapeRecord BankRecord(int shape) { return ReadShapeRecord(gs.ImageBank, shape); }

// A shape set that is loaded must also hold together: one that could never
// fill the budget would leave the placement trying for ever.
void LoadShapeSet(const std::string& name) {
    const std::size_t length = LoadRequiredFile(name, gs.ImageBank);
    // Only the bytes just loaded are checked; the bank may still hold the remains of an earlier
    // file behind them.
    const std::string broken = CheckShapeSet(std::span<const std::uint8_t>(gs.ImageBank).first(length));
    if (!broken.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), broken.c_str());
        ShowFatalMessage(FatalMessage::DamagedFile, name);
    }
}

// Gives 0 to count - 1 as long as Random() stays below 1; a value of 1 would yield an index one
// past the end.
int RandomBelow(int count) { return static_cast<int>(Random() * count); }

bool InSea(int col, int row) { return col >= 1 && col <= 15 && row >= 1 && row <= 19; }

// The whole box must be water, not just the cells the shape fills. InSea is tested first, so the
// grid is not read outside the board.
bool BoxIsWater(int side, int col, int row, int width, int height) {
    for (int c = col; c < col + width; ++c)
        for (int r = row; r < row + height; ++r)
            if (!InSea(c, r) || gs.grids[side][c][r] != Water) return false;
    return true;
}

void MarkMaskRow(int side, int firstCol, int row, int mask) {
    for (int column : MaskColumns(mask)) {
        // Mask columns count from 1, so column 1 falls on firstCol itself. Cells beyond the board
        // are skipped.
        const int col = firstCol + column - 1;
        if (InSea(col, row)) gs.grids[side][col][row] = Spent;
    }
}

int BoardLeft(int side) { return side == PlayerSide ? LeftBoardInterior.left : RightBoardInterior.left; }

void DrawIsland(const ShapeRecord& shape) {
    const std::span<const std::uint8_t> picture = ImageAt(2 * shape.picture);
    PutImage(gs.itemX, gs.itemY, picture, PutPset);
}

// One try of placing an island; false when it failed and another is needed.
bool TryOneIsland(int side, IslandWork& work) {
    if (++work.attempts > TriesBeforeReset) {
        work.attempts = 0;
        for (int h = FirstReusableShape; h < ShapeCount; ++h) work.used[static_cast<std::size_t>(h)] = false;
    }
    const int h = RandomBelow(ShapeCount);
    const ShapeRecord shape = BankRecord(h);
    // This upper limit and the loop's LeastCells keep a finished side between LeastCells and
    // MostCells.
    if (work.used[static_cast<std::size_t>(h)] || shape.cells + work.total > MostCells) return false;

    // For a width of 3 this gives columns 1 to 13, and 13 + 3 - 1 = 15 is the last one on the
    // board. Rows work the same way with 19.
    const int col = static_cast<int>((16 - shape.width) * Random() + 1);
    const int row = static_cast<int>((20 - shape.height) * Random() + 1);
    if (!BoxIsWater(side, col, row, shape.width, shape.height)) return false;

    work.used[static_cast<std::size_t>(h)] = true;
    // Cells are 19 pixels apart, so row 3 starts at 41 + 38 = 79. Both values must be set before
    // DrawIsland, which takes its position from them.
    gs.itemX = static_cast<i16>(BoardLeft(side) + 19 * (col - 1));
    gs.itemY = static_cast<i16>(41 + 19 * (row - 1));
    DrawIsland(shape);
    work.total += shape.cells;
    for (int k = 0; k < MaskRows; ++k) MarkMaskRow(side, col, row + k, shape.masks[static_cast<std::size_t>(k)]);
    return true;
}

void PlaceSideIslands(int side, const std::string& shapeFile) {
    LoadShapeSet(shapeFile);
    if (!PlaceIslandsFromBank(side)) {
        std::fprintf(stderr, "%s: the islands do not fit on the board\n", shapeFile.c_str());
        ShowFatalMessage(FatalMessage::DamagedFile, shapeFile);
    }
}

}  // namespace

// Expects the shape set in gs.ImageBank and the side's grid already holding water. TryOneIsland's
// result can be ignored, because a failed try leaves the total unchanged.
bool PlaceIslandsFromBank(int side) {
    IslandWork work;
    while (work.total < LeastCells) {
        if (++work.tries > MostTriesPerSide) return false;
        TryOneIsland(side, work);
    }
    return true;
}

void PlaceIslands() {
    const int set = static_cast<int>(Random() * 2 + 1);
    // The two sides get different sets, whichever way the draw falls.
    const std::string playerFile = set == 1 ? "DRMVL.SH1" : "DRMVL.SH2";
    const std::string computerFile = set == 1 ? "DRMVL.SH2" : "DRMVL.SH1";
    for (int side = 1; side <= 2; ++side) {
        gs.side = static_cast<i16>(side);
        PlaceSideIslands(side, side == PlayerSide ? playerFile : computerFile);
    }
    // The shape sets were loaded over the bank, so the pictures come back only after both sides
    // are done.
    LoadRequiredFile("DRMVL.IMG", gs.ImageBank);
}
