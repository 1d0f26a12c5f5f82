// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/search_patterns.h"

#include "combat/player_shot.h"
#include "core/game_state.h"

namespace {

void AdvanceRandom() {
    gs.col = static_cast<i16>(RandomWhole(15));
    gs.row = static_cast<i16>(RandomWhole(19));
}

// 15 and 19 share no factor, so the wrapped diagonal meets every cell.
void AdvanceDiagonal() {
    ++gs.col;
    if (gs.col == 16) gs.col = 1;
    ++gs.row;
    if (gs.row == 20) gs.row = 1;
}

// One coordinate of the rebound: a step past either edge turns back to the
// cell next to that edge.
void Rebound(i16& value, i16& step, int last) {
    value = static_cast<i16>(value + step);
    if (value > last) {
        step = -1;
        value = static_cast<i16>(last - 1);
    }
    if (value < 1) {
        step = 1;
        value = 2;
    }
}

void AdvanceRebound() {
    Rebound(gs.col, gs.searchStepCol, 15);
    Rebound(gs.row, gs.searchStepRow, 19);
}

// Odd columns of odd rows from the top left, then even of even.
void AdvanceFromTopLeft() {
    gs.col = static_cast<i16>(gs.col + 2);
    if (gs.col > 15) {
        gs.col = gs.searchStepCol;
        gs.row = static_cast<i16>(gs.row + 2);
    }
    if (gs.row > 19) {
        gs.row = 2;
        gs.col = 2;
        gs.searchStepCol = 2;
    }
}

// Odd rows of odd columns from the bottom right, then even of even.
void AdvanceFromBottomRight() {
    gs.row = static_cast<i16>(gs.row - 2);
    if (gs.row < 1) {
        gs.row = static_cast<i16>(gs.searchStepRow + 18);
        gs.col = static_cast<i16>(gs.col - 2);
    }
    if (gs.col < 1) {
        gs.col = 14;
        gs.row = 18;
        gs.searchStepRow = 0;
    }
}

// Leg changes are tested in order on the values before the move, so one
// advance may pass through several legs.
void ChangeSpiralLeg() {
    if (gs.spiralLeg == 1 && gs.spiralSteps[1] == 1) gs.spiralLeg = 2;
    if (gs.spiralLeg == 2 && gs.spiralSteps[2] == gs.spiralLength[2]) gs.spiralLeg = 3;
    if (gs.spiralLeg == 3 && gs.spiralSteps[3] == gs.spiralLength[3]) gs.spiralLeg = 4;
    if (gs.spiralLeg == 4 && gs.spiralSteps[4] == gs.spiralLength[4]) gs.spiralLeg = 5;
    if (gs.spiralLeg == 5 && gs.spiralSteps[5] == gs.spiralLength[5]) gs.spiralLeg = 1;
}

void StartSpiralLap() {
    for (int leg = 2; leg <= 5; ++leg) ++gs.spiralLength[leg];
    for (int leg = 1; leg <= 5; ++leg) gs.spiralSteps[leg] = 0;
}

void MoveSpiralLeg() {
    switch (gs.spiralLeg) {
        case 1:
            gs.row = static_cast<i16>(gs.row - 1);
            if (gs.row == 0) gs.row = 1;
            gs.col = static_cast<i16>(gs.col - 1);
            if (gs.col == 0) gs.col = 1;
            ++gs.spiralSteps[1];
            break;
        case 2:  // leftwards; at the left edge it bounces into leg 4
            gs.col = static_cast<i16>(gs.col - 2);
            if (gs.col < 1) {
                gs.col = static_cast<i16>(gs.col + 2);
                gs.row = static_cast<i16>(20 - gs.row);
                gs.spiralLeg = 4;
                gs.spiralSteps[4] = 0;
                ++gs.spiralLength[4];
            }
            ++gs.spiralSteps[2];
            break;
        case 3:  // downwards
            gs.row = static_cast<i16>(gs.row + 2);
            if (gs.row > 19) gs.row = 19;
            ++gs.spiralSteps[3];
            break;
        case 4:  // rightwards; at the right edge it bounces into leg 2
            gs.col = static_cast<i16>(gs.col + 2);
            if (gs.col > 15) {
                gs.col = 15;
                gs.row = static_cast<i16>(19 - gs.row);
                gs.spiralLeg = 2;
                gs.spiralSteps[2] = 0;
                ++gs.spiralLength[2];
            }
            ++gs.spiralSteps[4];
            break;
        case 5:  // upwards
            gs.row = static_cast<i16>(gs.row - 2);
            if (gs.row < 1) gs.row = 1;
            ++gs.spiralSteps[5];
            break;
        default:
            break;
    }
}

void AdvanceSpiral() {
    ChangeSpiralLeg();
    if (gs.spiralLeg == 1) StartSpiralLap();
    MoveSpiralLeg();
}

}  // namespace

void AdvanceSearch() {
    if (gs.searchPattern == 1) {
        AdvanceRandom();
        return;
    }
    if (gs.searchStarted == 0) return;
    switch (gs.searchPattern) {
        case 2: AdvanceDiagonal(); break;
        case 3: AdvanceRebound(); break;
        case 4: AdvanceFromTopLeft(); break;
        case 5: AdvanceFromBottomRight(); break;
        case 6: AdvanceSpiral(); break;
        default: AdvanceRandom(); break;
    }
}
