// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh machine and game for the combat tests: empty grids with their
// border, the ship sizes, the splash colours, left-board origin, sound off.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"

inline void ClearGrids() {
    for (int side = 1; side <= 2; ++side) {
        for (int c = 0; c <= 16; ++c) {
            for (int r = 0; r <= 20; ++r) {
                const bool border = c == 16 || r == 20;
                gs.grids[side][c][r] = border ? Spent : Water;
            }
        }
    }
}

inline void FreshGame() {
    FreshMachine();
    ClearGrids();
    const i16 sizes[9] = {0, 10, 4, 4, 3, 3, 3, 2, 2};
    for (int k = 1; k <= 8; ++k) gs.shipSize[k] = sizes[k];
    const i16 splash[6] = {0, 15, 11, 15, 7, 15};
    for (int j = 1; j <= 5; ++j) gs.splashColours[j] = splash[j];
    gs.soundOn = 0;
    gs.originX = 12;
    gs.originY = 41;
    SetGraphicsMode();
}

// A solid picture of one colour at an image bank offset, so tests can see
// where and how a routine put it.
inline void PlantPicture(int offset, int width, int height, int colour) {
    auto& bank = gs.ImageBank;
    bank[offset] = static_cast<std::uint8_t>(width & 0xFF);
    bank[offset + 1] = static_cast<std::uint8_t>(width >> 8);
    bank[offset + 2] = static_cast<std::uint8_t>(height & 0xFF);
    bank[offset + 3] = static_cast<std::uint8_t>(height >> 8);
    const int rowBytes = (width + 7) / 8;
    for (int row = 0; row < height; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            const std::uint8_t fill = (colour >> plane) & 1 ? 0xFF : 0x00;
            for (int b = 0; b < rowBytes; ++b) bank[offset + 4 + (row * 4 + plane) * rowBytes + b] = fill;
        }
    }
}

// Writes code into the cells of a ship of `length` cells from (col, row).
inline void PutShip(int side, i16 code, int col, int row, int length, bool vertical) {
    for (int i = 0; i < length; ++i) {
        gs.grids[side][vertical ? col : col + i][vertical ? row + i : row] = code;
    }
}

inline int LeftCellX(int col) { return 12 + 19 * (col - 1); }
inline int RightCellX(int col) { return 344 + 19 * (col - 1); }
inline int CellY(int row) { return 41 + 19 * (row - 1); }

// The pointer shown and resting on the middle of the cell at (x, y), where a
// shot routine draws.
inline void PointerOnCell(int x, int y) {
    MouseRegisters show;
    show.ax = 1;
    MouseInterrupt(show);
    MouseRegisters move;
    move.ax = 4;
    move.cx = x + 9;
    move.dx = y + 9;
    MouseInterrupt(move);
}

inline std::vector<SoundEvent> TonesOnly() {
    std::vector<SoundEvent> tones;
    for (const SoundEvent& e : HeadlessSoundEvents())
        if (e.kind == SoundEvent::Tone) tones.push_back(e);
    return tones;
}

// After the eighth sinking the game waits for a button or Escape, then the
// menu opens; its item 6 (the band from y 151 at (235, 29)) is New Game.
inline void ChooseNewGameAfterTheGame(const std::string& opening = "key Esc\n") {
    HeadlessSetScript(opening + "mouse 300 160\nclick left\n");
}

class CombatTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        FreshGame();
    }
};
