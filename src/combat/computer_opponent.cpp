// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/computer_opponent.h"

#include "combat/end_game.h"
#include "combat/player_shot.h"
#include "combat/search_patterns.h"
#include "combat/sound_effects.h"
#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"

namespace {

// Indexed column first, then row. It returns a reference, so callers also write through it; there
// is no bounds check here, so the cell must be on the board.
i16& PlayerCell(int col, int row) { return gs.grids[1][col][row]; }

bool OnBoard(int col, int row) { return col >= 1 && col <= 15 && row >= 1 && row <= 19; }

// A ship hit once tries the next direction clockwise; one hit more than
// once has a line, so it reverses.
void TurnDirection(int h) {
    // Directions run 1 to 4 clockwise from up, so the next one after 4 wraps to 1, and a reversal
    // turns 3 into 5 and then 1.
    i16& direction = gs.trackDirection[h];
    if (gs.playerShipDamage[h] == 1) {
        ++direction;
        if (direction == 5) direction = 1;
    } else {
        direction = static_cast<i16>(direction + 2);
        if (direction > 4) direction = static_cast<i16>(direction - 4);
    }
}

// May leave gs.col or gs.row outside the board; HuntShip tests the position before it reads the
// grid there.
void StepInDirection(int direction) {
    switch (direction) {
        case 1: --gs.row; break;
        case 2: ++gs.col; break;
        case 3: ++gs.row; break;
        case 4: --gs.col; break;
        default: break;
    }
}

// Column by column, row by row: the first cell of the player's grid holding code.
bool FindFirstCell(i16 code) {
    // A hit ship cell is overwritten with Spent, so a ship's code finds a cell of it not yet hit.
    // Without a match gs.col and gs.row stay as they were.
    for (int c = 1; c <= 15; ++c) {
        for (int r = 1; r <= 19; ++r) {
            if (PlayerCell(c, r) == code) {
                gs.col = static_cast<i16>(c);
                gs.row = static_cast<i16>(r);
                return true;
            }
        }
    }
    return false;
}

// Keeps a hunt already under way. Otherwise it takes the lowest-numbered ship that is damaged but
// still afloat, such as one hit by chance while another was hunted.
void ChooseHuntedShip() {
    if (gs.huntedClass != 0) return;
    for (int i = 1; i <= 8; ++i) {
        if (gs.playerShipDamage[i] > 0 && gs.playerShipDamage[i] < gs.shipSize[i]) {
            gs.huntedClass = static_cast<i16>(i);
            return;
        }
    }
}

void ReturnToLastHit(int h) {
    gs.col = gs.lastHitCol[h];
    gs.row = gs.lastHitRow[h];
}

// Walks from the last hit on h; cells fired on before are walked through.
void HuntShip(int h) {
    ReturnToLastHit(h);
    // The last shot of this hunt missed, so that direction is given up before walking again; after
    // a hit the walk goes on the same way.
    if (gs.lastShotHit[h] == 0) TurnDirection(h);
    int distance = 0;
    int steps = 0;
    int tries = 0;
    while (gs.targetFound != 1) {
        ++tries;
        // After 40 steps without a target the walk is abandoned and the ship's next unhit cell is
        // read straight from the grid, which keeps the loop from circling among spent cells.
        if (tries == 40) {
            tries = 0;
            if (FindFirstCell(static_cast<i16>(h))) {
                gs.targetFound = 1;
                break;
            }
        }
        StepInDirection(gs.trackDirection[h]);
        // Provisional: the checks below clear it again if the cell is off the board, too far from
        // the last hit or already spent.
        gs.targetFound = 1;
        ++distance;
        ++steps;
        // steps counts across turns, while distance counts along the current direction. A ship hit
        // more than once just flips between two opposite directions in TurnDirection, so moving on
        // clockwise at the sixth step is what brings in the other two.
        if (steps > 5) {
            steps = 0;
            ++gs.trackDirection[h];
            if (gs.trackDirection[h] == 5) gs.trackDirection[h] = 1;
            ReturnToLastHit(h);
            distance = 1;
        } else if (!OnBoard(gs.col, gs.row) || distance > gs.shipSize[h]) {
            // The position goes back to the last hit before the grid is read below, so an
            // off-board step is not used as an index.
            gs.targetFound = 0;
            ReturnToLastHit(h);
            distance = 0;
            TurnDirection(h);
        }
        if (PlayerCell(gs.col, gs.row) == Spent) gs.targetFound = 0;
    }
}

void Search() {
    // A search already begun resumes from the cell it chose last, even if hunts moved gs.col and
    // gs.row in between.
    if (gs.searchStarted == 1) {
        gs.col = gs.lastSearchCol;
        gs.row = gs.lastSearchRow;
    } else {
        gs.col = gs.searchStartCol;
        gs.row = gs.searchStartRow;
    }
    int tries = 0;
    bool accepted = false;
    while (!accepted) {
        ++tries;
        if (tries > 2 && gs.searchStarted == 0) gs.searchStarted = 1;
        AdvanceSearch();
        if (!OnBoard(gs.col, gs.row) || tries > 500) {
            // A pattern that runs out falls back to random shots for good.
            gs.searchPattern = 1;
            tries = 0;
            continue;
        }
        // Whatever has not been fired on is accepted, be it water, ship or mine; the shot itself
        // finds out which.
        accepted = PlayerCell(gs.col, gs.row) != Spent;
        if (gs.searchPattern == 3 && gs.col == 15 && gs.row == 19 && !accepted) gs.row = static_cast<i16>(gs.row - 2);
    }
    gs.lastSearchCol = gs.col;
    gs.lastSearchRow = gs.row;
    gs.searchStarted = 1;
}

// Covers the 19-pixel cell at gs.itemX and gs.itemY. The caller must follow with MouseShow.
void ExcludePointerFromCell() { MouseHideInRegion(gs.itemX, gs.itemY, gs.itemX + 18, gs.itemY + 18); }

// The marker appears, then blinks twice.
void Aim() {
    ExcludePointerFromCell();
    PutShotMarker(gs.itemX, gs.itemY);
    AimTone();
    for (int blink = 0; blink < 2; ++blink) {
        Pause(0.2);
        PutShotMarker(gs.itemX, gs.itemY);
        AimBlinkTone();
        PutShotMarker(gs.itemX, gs.itemY);
    }
    MouseShow();
}

// Clearing lastShotHit for the hunted ship is what makes HuntShip turn on its next call.
void ScoreMiss(bool onSubmergedSubmarine) {
    MissTone();
    MarkFiredCell(gs.itemX, gs.itemY, false, 20, ScribbleRule::splash);
    if (gs.huntedClass != 0) gs.lastShotHit[gs.huntedClass] = 0;
    ++gs.computerMisses;
    // The submerged submarine keeps its cell and can be fired on again.
    if (!onSubmergedSubmarine) PlayerCell(gs.col, gs.row) = Spent;
}

void ScorePlayerMine() {
    MineBlastTone();
    MarkFiredCell(gs.itemX, gs.itemY, true, 25, ScribbleRule::blast);
    // Leaves one shot to count, the one just fired: with 5 shots a turn this sets 4, so hitting a
    // mine costs the computer the rest of its turn.
    gs.shotsTaken = static_cast<i16>(gs.computerShotsPerTurn - 1);
    ++gs.computerHits;
    MineFallTone();
    PlayerCell(gs.col, gs.row) = Spent;
}

// Expects ScoreHit to have put the ship in gs.currentItem. Clearing huntedClass lets the next shot
// pick another damaged ship.
void SinkPlayerShip(int k) {
    SinkTone();
    gs.huntedClass = 0;
    gs.lastShotHit[k] = 0;
    // The extra shot counts from the next turn: this turn's shots left stay.
    ++gs.computerShotsPerTurn;
    // Raised together with the allowance: 1 of 3 shots taken becomes 2 of 4, and 2 are left either
    // way.
    ++gs.shotsTaken;
    gs.targetFound = 0;

    // The tally below the left board.
    if (k == 1) {
        gs.orientation = 2;
        gs.itemX = 135;
    } else {
        gs.orientation = 1;
        // Ships 2 to 8 stand 19 pixels apart, from x 2 to x 116; ship 1 has its own place at 135.
        gs.itemX = static_cast<i16>(19 * k - 36);
    }
    gs.itemY = 402;
    DrawShipPicture();

    ++gs.computerSinks;
    // EndGame returns after a new game is chosen in the menu, so the callers still run their
    // remaining steps afterwards.
    if (gs.computerSinks == 8) EndGame();
}

void ScoreHit(bool forced) {
    HitTone();
    // A forced hit skipped Aim, so there is no marker on the cell to deal with.
    if (!forced) {
        ExcludePointerFromCell();
        PutShotMarker(gs.itemX, gs.itemY);
        MouseShow();
    }
    ScribbleCell(gs.itemX, gs.itemY, 30, ScribbleRule::computerFire);
    // The sweep does its own bookkeeping.
    if (gs.sweepMode == 1) return;

    // The code must be read before the cell is marked Spent, as it is the index for the per-ship
    // records below.
    const int k = PlayerCell(gs.col, gs.row);
    gs.currentItem = static_cast<i16>(k);
    PlayerCell(gs.col, gs.row) = Spent;
    if (k < 1 || k > 8) return;

    if (gs.huntedClass == 0) {
        gs.huntedClass = static_cast<i16>(k);
    } else if (k != gs.huntedClass) {
        // Hitting another ship counts as a miss for the one being hunted, which stays the target
        // but changes direction.
        gs.lastShotHit[gs.huntedClass] = 0;
    }
    ++gs.computerHits;
    ++gs.playerShipDamage[k];
    gs.lastShotHit[k] = 1;
    gs.lastHitCol[k] = gs.col;
    gs.lastHitRow[k] = gs.row;
    if (gs.playerShipDamage[k] == 1) gs.trackDirection[k] = static_cast<i16>(RandomWhole(4));
    // Comes last because sinking resets huntedClass and lastShotHit, which the lines above would
    // otherwise set again.
    if (gs.playerShipDamage[k] == gs.shipSize[k]) SinkPlayerShip(k);
}

}  // namespace

void ComputerTakesShot() {
    // gs.col and gs.row are shared with other code, so the computer's own last position is put
    // back first and saved again at the end.
    gs.col = gs.previousCol;
    gs.row = gs.previousRow;
    gs.targetFound = 0;
    ChooseHuntedShip();
    if (gs.huntedClass == 1) {
        // The carrier is finished off by reading its cells directly.
        gs.targetFound = 1;
        FindFirstCell(1);
    } else if (gs.huntedClass != 0) {
        HuntShip(gs.huntedClass);
    } else {
        Search();
    }
    // Column 1 lands on originX itself and column 3 on originX + 38, so the origin must be that of
    // the board being fired at.
    gs.itemX = static_cast<i16>(19 * gs.col + gs.originX - 19);
    gs.itemY = static_cast<i16>(19 * gs.row + gs.originY - 19);
    ResolveComputerShot();
    gs.previousCol = gs.col;
    gs.previousRow = gs.row;
}

// Also called from the mine code, where a pending mine count above zero means a blast: it hits
// without aiming and cannot miss.
void ResolveComputerShot() {
    const bool forced = gs.pendingMineCount > 0;
    if (forced) {
        ScoreHit(true);
        return;
    }
    Aim();
    // Read once up front, since the scoring functions overwrite the cell.
    const i16 v = PlayerCell(gs.col, gs.row);
    const bool onSubmergedSubmarine = v == Submarine && gs.submarineSubmerged == 1;
    if (v == Water || onSubmergedSubmarine) {
        ScoreMiss(onSubmergedSubmarine);
    } else if (v > MineItemBase) {
        ScorePlayerMine();
    } else {
        ScoreHit(false);
    }
}
