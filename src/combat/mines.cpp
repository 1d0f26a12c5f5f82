// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/mines.h"

#include "combat/computer_opponent.h"
#include "combat/player_shot.h"
#include "combat/sound_effects.h"
#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "text/text.h"

namespace {

// Snapped to the cell corner below a random pixel of the right board.
i16 RandomMineCorner(int span, int origin) {
    const int pixel = static_cast<int>(Random() * span + origin);
    // Integer division drops the remainder: with origin 344, pixel 400 is 56 in, which is 2 whole
    // cells, so the corner is 382.
    return static_cast<i16>(origin + 19 * ((pixel - origin) / 19));
}

void DrawDot(int x, int y, int innerRing, int centre) {
    DrawCircle(x, y, 1, innerRing);
    SetPixel(x, y, centre);
    DrawCircle(x, y, 2, 7);
}

// Written in the area below the left board, which SweepForMines fills again when it ends.
void ShowSweepMessage() {
    SelectFont("TALLCAPS");
    const std::string text = "Sweeping for enemy mines.";
    MouseHide();
    DrawTextAt(gs.currentFont, text, 6, 432, 9, 1);
    DrawTextAt(gs.currentFont, text, 5, 431, 9, 1);
    DrawTextAt(gs.currentFont, text, 4, 430, 9, 15);
    MouseShow();
}

void PingRing(int x, int y, double radius, int part) {
    MouseHide();
    DrawCircle(x, y, radius, 12);
    // Shown before the tone, so the pointer is hidden just for the drawing.
    MouseShow();
    SweepPingTone(part);
}

// Overdraws the ring instead of restoring what was under it, so the radius must match the one
// drawn.
void EraseRing(int x, int y, double radius) {
    MouseHide();
    DrawCircle(x, y, radius, 9);  // the board's own colour
    MouseShow();
}

// Three growing rings; the step lasts at least 0.3 s even in silence.
void Ping(int x, int y, double start) {
    PingRing(x, y, 2.5, 1);
    EraseRing(x, y, 2.5);
    PingRing(x, y, 5, 2);
    EraseRing(x, y, 5);
    PingRing(x, y, 7.5, 3);
    for (;;) {
        const double now = SecondsSinceMidnight();
        // The second test covers midnight: a step begun at 86399.9 would wait for 86400.2, which a
        // clock that restarts at zero does not reach.
        if (now >= start + 0.3 || now < start) break;
    }
    EraseRing(x, y, 7.5);
}

// The swept cell's computer mine goes off harmlessly for the player.
void SetOffSweptMine(int px, int py) {
    // Turns the grid code back into the mine's number, the index of its stored position.
    const int m = gs.grids[ComputerSide][gs.col][gs.row] - MineItemBase;
    const i16 p = gs.grids[1][gs.col][gs.row];
    // px and py lie 8 pixels inside the cell's corner, and the right board is 332 pixels further
    // on, hence 332 - 8 = 324.
    gs.computerMineX[m] = static_cast<i16>(px + 324);
    gs.computerMineY[m] = static_cast<i16>(py - 8);
    DrawComputerMine(m);

    // The pending count makes ResolveComputerShot take its forced path without aiming, and the
    // sweep mode makes ScoreHit return before it counts damage. Both must be reset afterwards, or
    // later shots would be treated the same way.
    gs.pendingMineCount = 1;
    gs.sweepMode = 1;
    gs.itemX = static_cast<i16>(19 * gs.col + gs.originX - 38);
    gs.itemY = static_cast<i16>(19 * gs.row + gs.originY - 38);
    DrawMineMark();
    ResolveComputerShot();

    gs.grids[2][gs.col][gs.row] = Spent;
    // The player's cell opposite is used up too, unless it holds code 5, which is put back.
    gs.grids[1][gs.col][gs.row] = p == 5 ? 5 : Spent;
    gs.pendingMineCount = 0;
    gs.sweepMode = 0;
}

enum class Move { Right, Down, Left };

// Snake order over the 3 x 5 (vertical) or 5 x 3 (horizontal) area.
Move SweepMoveAfter(int step, bool vertical) {
    // Rows of three: right after steps 1 and 2, down after 3, left after 4 and 5, down after 6,
    // and so on to step 14.
    if (vertical) {
        switch (step) {
            case 3: case 6: case 9: case 12: return Move::Down;
            case 4: case 5: case 10: case 11: return Move::Left;
            default: return Move::Right;
        }
    }
    switch (step) {
        case 5: case 10: return Move::Down;
        case 6: case 7: case 8: case 9: return Move::Left;
        default: return Move::Right;
    }
}

}  // namespace

void LayComputerMines() {
    gs.side = ComputerSide;
    gs.originX = 344;
    gs.originY = 41;
    gs.maxX = 610;
    gs.maxY = 383;
    // Spans are maxX - originX + 20 and maxY - originY + 20.
    for (int i = 1; i <= 8; ++i) {
        for (;;) {
            gs.itemX = RandomMineCorner(286, 344);
            gs.itemY = RandomMineCorner(362, 41);
            gs.col = CellOfPixel(gs.itemX, gs.originX);
            gs.row = CellOfPixel(gs.itemY, gs.originY);
            // Tries again until the cell is water, so a mine does not land on a ship or on a mine
            // laid earlier in this loop.
            if (gs.grids[2][gs.col][gs.row] == Water) break;
        }
        gs.computerMineX[i] = gs.itemX;
        gs.computerMineY[i] = gs.itemY;
        gs.grids[2][gs.col][gs.row] = static_cast<i16>(10 + i);
    }
}

// pendingMines is filled from index 1. The count must stay above zero during the loop, since that
// is what makes ResolveComputerShot treat each as a blast.
void DetonateMinesUnderShip() {
    for (int j = 1; j <= gs.pendingMineCount; ++j) {
        const PendingMine mine = gs.pendingMines[j];
        DrawComputerMine(mine.mine);
        gs.col = mine.col;
        gs.row = mine.row;
        // Worked out afresh for each mine, because sinking a ship moves gs.itemX and gs.itemY to
        // the tally.
        gs.itemX = static_cast<i16>(19 * mine.col + gs.originX - 19);
        gs.itemY = static_cast<i16>(19 * mine.row + gs.originY - 19);
        ResolveComputerShot();
        gs.grids[2][mine.col][mine.row] = Spent;
    }
    gs.pendingMineCount = 0;
}

void ArmPlayerMine() {
    const i16 v = gs.grids[2][gs.col][gs.row];
    if (v >= FirstShip && v <= LastShip) {
        // The mine hits the computer ship at its counterpart at once.
        gs.pendingMineCount = 1;
        // The same cell on the right board lies 332 pixels further right, so x 12 corresponds to
        // 344.
        gs.aimX = static_cast<i16>(gs.itemX + 332);
        gs.aimY = gs.itemY;
        const i16 mineItem = gs.currentItem;
        // The struck ship stands in as the current item for the shot, and the mine being laid is
        // put back afterwards.
        gs.currentItem = v;
        MouseHide();
        PutShotMarker(gs.aimX, gs.aimY);
        ResolvePlayerShot();
        gs.currentItem = mineItem;
        gs.pendingMineCount = 0;
        return;
    }
    // Outside a sweep DrawMineMark adds the distance between the boards, so the mark appears on
    // the right board.
    gs.sweepMode = 0;
    DrawMineMark();
}

void SweepForMines() {
    ShowSweepMessage();

    // The sweep starts one cell up and left of the ship. That cell's corner is 19 pixels back, and
    // 8 pixels into it gives -11.
    int px = gs.itemX - 11;
    int py = gs.itemY - 11;
    --gs.col;
    --gs.row;
    // Kept because SetOffSweptMine overwrites gs.itemX and gs.itemY, and the ship is redrawn at
    // its own place at the end.
    const i16 shipX = gs.itemX;
    const i16 shipY = gs.itemY;
    const bool vertical = gs.orientation == 1;

    Pause(0.3);
    MouseHide();
    PutImage(gs.itemX, gs.itemY, gs.objectBackground, PutPset);  // the ship leaves for the sweep
    MouseShow();

    for (int step = 1; step <= 15; ++step) {
        Ping(px, py, SecondsSinceMidnight());
        if (gs.grids[ComputerSide][gs.col][gs.row] > MineItemBase) SetOffSweptMine(px, py);
        // No move follows the last cell, so gs.col and gs.row end on it; they are not put back to
        // the ship's cell.
        if (step == 15) break;
        switch (SweepMoveAfter(step, vertical)) {
            case Move::Right: ++gs.col; px += 19; break;
            case Move::Down: ++gs.row; py += 19; break;
            case Move::Left: --gs.col; px -= 19; break;
        }
    }

    gs.itemX = shipX;
    gs.itemY = shipY;
    DrawShipPicture();
    MouseHide();
    FillBox(0, 402, 230, 475, 9);  // removes the message
    MouseShow();
}

void DrawMineMark() {
    // During a sweep gs.itemX is used as it stands; otherwise the 336 is the 332 between the
    // boards plus the same inset of 4.
    const int bx = gs.sweepMode == 1 ? gs.itemX + 4 : gs.itemX + 336;
    const int y = gs.itemY;
    MouseHide();
    DrawDot(bx, y + 4, 8, 7);
    DrawDot(bx + 8, y + 4, 8, 7);
    DrawDot(bx, y + 12, 8, 7);
    DrawDot(bx + 8, y + 12, 8, 7);
    DrawDot(bx + 4, y + 8, 15, 8);
    MouseShow();
}
