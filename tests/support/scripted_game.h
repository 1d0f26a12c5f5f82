// SPDX-License-Identifier: GPL-2.0-or-later
// Plays the game through GameProcess as a player would: moves items with the
// cursor keys, anchors them, fires at cells of the right board.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/game_process.h"

namespace scripted {

constexpr int Columns = 15;
constexpr int Rows = 19;

inline int Cell(const Json& state, int side, int col, int row) {
    return state["grids"][static_cast<std::size_t>(side - 1)][static_cast<std::size_t>(col)][static_cast<std::size_t>(row)]
        .Int();
}

inline bool IsShip(int code) { return code >= 1 && code <= 8; }
inline bool IsMine(int code) { return code >= 11 && code <= 18; }

// Cells an item covers beyond its first one, across and down, when vertical.
inline std::pair<int, int> VerticalExtent(int item) {
    switch (item) {
        case 1: return {1, 4};
        case 2:
        case 3: return {0, 3};
        case 4:
        case 5:
        case 6: return {0, 2};
        case 7:
        case 8: return {0, 1};
        default: return {0, 0};
    }
}

// The cell under the current item (keyboard moves keep it on a cell corner).
inline std::pair<int, int> ItemCell(const Json& state) {
    return {1 + (state["itemX"].Int() - state["originX"].Int()) / 19,
            1 + (state["itemY"].Int() - state["originY"].Int()) / 19};
}

// Moves the current item by cursor keys onto (col, row); returns the state after.
inline Json MoveItemTo(GameProcess& game, const Json& state, int col, int row) {
    const auto [c, r] = ItemCell(state);
    for (int i = c; i < col; ++i) game.Send("key Right");
    for (int i = c; i > col; --i) game.Send("key Left");
    for (int i = r; i < row; ++i) game.Send("key Down");
    for (int i = r; i > row; --i) game.Send("key Up");
    return game.StateAfterInput();
}

// A vertical place for the item where the player's Grid is free and the
// computer has nothing under it that would go off: no mine under a ship, and
// nothing at all under a mine (which would score or blow up at once).
inline bool QuietPlace(const Json& state, int item, int col, int row) {
    const auto [across, down] = VerticalExtent(item);
    for (int c = col; c <= col + across; ++c)
        for (int r = row; r <= row + down; ++r) {
            if (c > Columns || r > Rows) return false;
            if (Cell(state, 1, c, r) != 0) return false;
            const int enemy = Cell(state, 2, c, r);
            if (IsMine(enemy)) return false;
            if (item > 10 && enemy != 0) return false;
        }
    return true;
}

// Places the eight ships and eight mines vertically, each on the first quiet
// place in column order. Returns the state once the battle has begun, or an
// empty object if an anchor was refused.
inline Json PlaceQuietFleet(GameProcess& game) {
    Json state = game.StateAfterInput();
    while (state["screenPhase"].Int() != 19) {
        const int item = state["currentItem"].Int();
        int col = 0, row = 0;
        for (int c = 1; c <= Columns && col == 0; ++c)
            for (int r = 1; r <= Rows; ++r)
                if (QuietPlace(state, item, c, r)) {
                    col = c;
                    row = r;
                    break;
                }
        if (col == 0) return Json{};
        MoveItemTo(game, state, col, row);
        game.Send("key Enter");
        state = game.StateAfterInput();
        if (state["currentItem"].Int() == item && state["screenPhase"].Int() != 19) return Json{};
    }
    return state;
}

// The pixel in the middle of a cell of the right board.
inline std::pair<int, int> TargetPixel(int col, int row) { return {344 + 19 * (col - 1) + 9, 41 + 19 * (row - 1) + 9}; }

inline void FireAt(GameProcess& game, int col, int row) {
    const auto [x, y] = TargetPixel(col, row);
    game.Send("mouse " + std::to_string(x) + " " + std::to_string(y));
    game.Send("click left");
}

inline bool GameOver(const Json& state) { return state["playerSinks"].Int() == 8 || state["computerSinks"].Int() == 8; }

// Lets the computer play until it is the player's turn again or the game is over.
inline Json WaitForPlayerTurn(GameProcess& game, Json state, int limit = 400) {
    for (int i = 0; i < limit && state["turn"].Int() == 2 && !GameOver(state); ++i) {
        game.Send("wait 0.5");
        state = game.State();
    }
    return state;
}

// Cells of the computer's Grid holding codes that pass the filter, column by column.
template <typename Filter>
std::vector<std::pair<int, int>> ComputerCells(const Json& state, Filter keep) {
    std::vector<std::pair<int, int>> cells;
    for (int c = 1; c <= Columns; ++c)
        for (int r = 1; r <= Rows; ++r)
            if (keep(Cell(state, 2, c, r))) cells.push_back({c, r});
    return cells;
}

}  // namespace scripted
