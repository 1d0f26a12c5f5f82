// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/player_shot.h"

#include "combat/end_game.h"
#include "combat/sound_effects.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "core/mouse.h"
#include "platform/machine.h"

namespace {

// Resolves the player's shot at the computer's grid, from the aimed pixel to sound, drawing and
// score. ResolvePlayerShot turns the aim into gs.col and gs.row, and the value in that cell picks
// a miss, a mine or a hit; each of these marks the cell Spent. A hit that uses up a ship's size
// goes on to SinkComputerShip. The drawing routines take their input from gs.currentItem,
// gs.orientation, gs.itemX and gs.itemY, so those must be set before each call.
int ScribbleColour(ScribbleRule rule) {
    switch (rule) {
        case ScribbleRule::splash:
            return gs.splashColours[RandomWhole(4)];
        case ScribbleRule::blast:
            return RandomWhole(14) > 4 ? 12 : 15;
        case ScribbleRule::playerFire: {
            const int n = RandomWhole(24);
            if (n == 14) return 14;
            // Of the 24 numbers, 1 to 4 give colour 15, 14 gives colour 14 and the other 19 give
            // colour 12.
            return n > 4 ? 12 : 15;
        }
        case ScribbleRule::computerFire: {
            const int n = RandomWhole(24);
            if (n == 14) return 14;
            return n > 5 ? 12 : 15;
        }
    }
    return 15;
}

// The shot's 19 x 19 square is kept free of the pointer while it is drawn.
void ExcludePointerFromAim() { MouseHideInRegion(gs.aimX, gs.aimY, gs.aimX + 18, gs.aimY + 18); }

void SinkComputerShip(int k) {
    SinkTone();
    // Overwrites itemX, itemY and orientation with the ship's own place on the board, so the
    // tally's values can only be set after it.
    RevealComputerShip();
    // The extra shot counts from the next turn: this turn's shots left stay.
    ++gs.playerShotsPerTurn;
    // Raising both counts keeps their difference: 4 shots per turn with 1 taken leaves 3, and so
    // does 5 with 2.
    ++gs.shotsTaken;

    // The tally below the right board.
    if (k == 1) {
        gs.orientation = 2;
        gs.itemX = 545;
    } else {
        gs.orientation = 1;
        // Ships 2 to 8 stand upright 19 pixels apart, from x = 411 to x = 525; ship 1 lies flat to
        // their right.
        gs.itemX = static_cast<i16>(373 + 19 * k);
    }
    gs.itemY = 402;
    DrawShipPicture();

    ++gs.playerSinks;
    if (gs.playerSinks == 8) EndGame();
}

void ScoreHit() {
    HitTone();
    MarkFiredCell(gs.aimX, gs.aimY, true, 30, ScribbleRule::playerFire);

    // The class has to be read before the cell is overwritten with Spent.
    const int k = gs.grids[2][gs.col][gs.row];
    gs.currentItem = static_cast<i16>(k);
    gs.grids[2][gs.col][gs.row] = Spent;
    ++gs.playerHits;
    // With a mine pending the cell was not checked beforehand, so it may hold no ship class; the
    // hit still counts but damages nothing.
    if (k < 1 || k > 8) return;
    ++gs.computerShipDamage[k];
    if (gs.computerShipDamage[k] < gs.shipSize[k]) return;
    SinkComputerShip(k);
}

void ScoreMiss() {
    MissTone();
    MarkFiredCell(gs.aimX, gs.aimY, false, 20, ScribbleRule::splash);
    gs.grids[2][gs.col][gs.row] = Spent;
    ++gs.playerMisses;
}

void ScoreComputerMine(int mine) {
    MineBlastTone();
    MarkFiredCell(gs.aimX, gs.aimY, false, 25, ScribbleRule::blast);
    // The turn loop's count of this shot then ends the turn.
    gs.shotsTaken = static_cast<i16>(gs.playerShotsPerTurn - 1);
    ++gs.playerHits;
    MineFallTone();
    DrawComputerMine(mine);
    // The mine counts as a hit in the statistics, yet no ship takes damage.
    gs.grids[2][gs.col][gs.row] = Spent;
}

}  // namespace

// Adding 1 before truncating gives the range: for k = 4, 0.0 gives 1 and 0.99 gives 4.
int RandomWhole(int k) { return static_cast<int>(Random() * k + 1); }

int ShipPictureOffset(int item, int orientation) {
    if (orientation == 1) {
        if (item >= FirstShip && item <= LastShip) return Pic::ShipVertical[item];
        if (item >= FirstMine && item <= LastMine) return Pic::Mine;
        return -1;
    }
    if (item >= FirstShip && item <= LastShip) return Pic::ShipHorizontal[item];
    return -1;
}

void PutShotMarker(int x, int y) { PutImage(x, y, ImageAt(Pic::ShotMarker), PutXor); }

void ResolvePlayerShot() {
    // With the aim at 477, 212 and the origin at 344, 41, this gives column 8 and row 10.
    gs.col = CellOfPixel(gs.aimX, gs.targetOriginX);
    gs.row = CellOfPixel(gs.aimY, gs.targetOriginY);
    // A mine laid over a computer ship: a hit without the usual checks.
    if (gs.pendingMineCount > 0) {
        ScoreHit();
        return;
    }

    gs.placementBlocked = 0;
    const i16 v = gs.grids[2][gs.col][gs.row];
    if (v == Spent) {
        if (gs.soundOn == 1) RingBell();
        gs.placementBlocked = 1;
        return;
    }

    ExcludePointerFromAim();
    // The marker is exclusive-or, so on a hit the second put in MarkFiredCell cancels this one,
    // while a miss or a mine leaves it toggled once.
    PutShotMarker(gs.aimX, gs.aimY);
    MouseShow();

    if (v == Water) {
        ScoreMiss();
    } else if (v > MineItemBase) {
        // Spent was dealt with above, so codes over 10 are mines (13 is mine 3) and the rest are
        // ship classes.
        ScoreComputerMine(v - MineItemBase);
    } else {
        ScoreHit();
    }
}

void MarkFiredCell(int x, int y, bool marker, int count, ScribbleRule rule) {
    MouseHideInRegion(x, y, x + 18, y + 18);
    if (marker) PutShotMarker(x, y);
    ScribbleCell(x, y, count, rule);
    MouseShow();
}

void ScribbleCell(int x, int y, int count, ScribbleRule rule) {
    for (int i = 1; i <= count; ++i) {
        const int colour = ScribbleColour(rule);
        // Separate statements fix the order in which the random numbers are drawn; as call
        // arguments their order would be unspecified.
        const int x1 = static_cast<int>(Random() * 19 + x);
        const int x2 = static_cast<int>(Random() * 19 + x);
        const int y1 = static_cast<int>(Random() * 19 + y);
        const int y2 = static_cast<int>(Random() * 19 + y);
        DrawLine(x1, y1, x2, y2, colour);
    }
}

void DrawShipPicture() {
    MouseHide();
    const int offset = ShipPictureOffset(gs.currentItem, gs.orientation);
    if (offset >= 0) PutImage(gs.itemX, gs.itemY, ImageAt(offset), PutPset);
    MouseShow();
}

void DrawComputerMine(int mine) {
    gs.itemX = gs.computerMineX[mine];
    gs.itemY = gs.computerMineY[mine];
    MouseHide();
    PutImage(gs.itemX, gs.itemY, ImageAt(Pic::Mine), PutPset);
    MouseShow();
}

void RevealComputerShip() {
    const int k = gs.currentItem;
    gs.itemX = gs.computerShipX[k];
    gs.itemY = gs.computerShipY[k];
    gs.orientation = gs.computerShipVertical[k];
    DrawShipPicture();
}
