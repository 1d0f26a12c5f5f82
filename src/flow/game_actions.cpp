// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/game_actions.h"

#include "combat/help_panel.h"
#include "combat/score_panel.h"
#include "combat/ship_moves.h"
#include "core/game_state.h"
#include "dialogs/setcolrs.h"
#include "dialogs/setmouse.h"
#include "flow/play_screen.h"
#include "setup/spy_ship_move.h"
#include "ui/menu_actions.h"

namespace {

// A special move takes the player's whole turn.
void EndTurnAfterMove() {
    DrawHelpPanel();
    gs.turn = ComputerSide;
    // The count starts at zero for the computer, so shots the player fired earlier in this turn do
    // not shorten its reply. When the battle menu returns without a restart, RunTurnLoop sees the
    // changed side and lets the computer fire in the same pass.
    gs.shotsTaken = 0;
    DrawScorePanel();
}

void SubmergeAndEndTurn() {
    SubmergeSubmarine();
    EndTurnAfterMove();
}

void MoveSpyShipAndEndTurn() {
    MoveSpyShip();
    EndTurnAfterMove();
}

}  // namespace

void InstallGameActions() {
    MenuActions actions;
    actions.editColours = EditColors;
    actions.editMouseSensitivity = EditMouseSensitivity;
    actions.showHighScorePage = ShowHighScorePage;
    // The two special moves go in through the wrappers above, which also hand over the turn.
    actions.submergeSubmarine = SubmergeAndEndTurn;
    actions.moveSpyShip = MoveSpyShipAndEndTurn;
    InstallMenuActions(actions);
}
