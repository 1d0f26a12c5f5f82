// SPDX-License-Identifier: GPL-2.0-or-later
// The spy ship's move: made instead of a shot, once a game. The ship is
// lifted off the board and placed again as in the fleet placement.
#include "setup/spy_ship_move.h"

#include <cstring>
#include <span>

#include "combat/help_panel.h"
#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "setup/player_placement.h"

namespace {

// Puts back the board that lay under the anchored spy ship and empties its
// cells, so that it can be anchored anywhere free again, its old place too.
void LiftSpyShip() {
    std::memcpy(gs.objectBackground.data(), gs.spyShipBackground.data(), SpyShipBackgroundBytes);
    PutImage(gs.spyShipX, gs.spyShipY, std::span<const std::uint8_t>(gs.objectBackground), PutPset);
    Grid& grid = gs.grids[1];
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r)
            if (grid[c][r] == SpyShip) grid[c][r] = Water;
}

// The placement re-centres the mouse and lets it roam the whole screen.
void FreeTheMouse() {
    WaitMouseRelease();
    ConfineMouseTo(WholeScreen);
    MouseSetPosition(320, 240);
}

void ShowHelp(int mode) {
    gs.helpPanelMode = static_cast<i16>(mode);
    DrawHelpPanel();
}

}  // namespace

void MoveSpyShip() {
    MouseHide();
    gs.currentItem = SpyShip;
    gs.side = PlayerSide;
    gs.movingSpyShip = 1;
    LiftSpyShip();
    FreeTheMouse();
    ShowHelp(HelpPlacingShips);
    PlacePlayerFleet();
    ShowHelp(HelpFiring);
    gs.gameOptions.moveSpyShip = SwitchOff;
    MouseShow();
}
