// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/turn_loop.h"

#include "combat/computer_opponent.h"
#include "combat/help_panel.h"
#include "combat/player_shot.h"
#include "combat/score_panel.h"
#include "combat/ship_moves.h"
#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "ui/menus.h"

namespace {

constexpr char Escape = 27;

bool MenuRequested() { return gs.lastKey == std::string(1, Escape) || gs.mouseButtons == 2; }

// Left, middle, or left and middle together fire; any other mix is ignored.
bool FireButtons() { return gs.mouseButtons == 1 || gs.mouseButtons == 4 || gs.mouseButtons == 5; }

bool ComputerTurnUsedUp() { return gs.shotsTaken >= gs.computerShotsPerTurn; }
bool PlayerTurnUsedUp() { return gs.shotsTaken >= gs.playerShotsPerTurn; }

// The help panel advertises the special moves only while those ships are
// unharmed; a hit on one of them takes its hint away.
void RefreshMoveHints() {
    if (gs.helpShowsSubmerge == 1 && gs.playerShipDamage[Submarine] != 0) DrawHelpPanel();
    if (gs.helpShowsMoveSpy == 1 && gs.playerShipDamage[SpyShip] != 0) DrawHelpPanel();
}

// The cell of the right board under the pointer; the pointer is confined to
// that board, so the distance from its origin is never negative.
void AimAtPointer() {
    gs.aimX = static_cast<i16>(gs.targetOriginX + 19 * ((gs.mouseX - gs.targetOriginX) / 19));
    gs.aimY = static_cast<i16>(gs.targetOriginY + 19 * ((gs.mouseY - gs.targetOriginY) / 19));
}

// The main menu during the battle, on either side's turn; the pointer goes
// back where it was.
void BattleMenu() {
    const i16 x = gs.mouseX;
    const i16 y = gs.mouseY;
    RunMainMenu(MenuMoment::Battle);
    if (gs.restartRequested == 1) return;
    ConfineMouseTo(RightBoardInterior);
    WaitMouseRelease();
    MouseSetPosition(x, y);
}

}  // namespace

void ComputerFiresOneShot() {
    DrawScorePanel();
    ComputerTakesShot();
    if (gs.restartRequested == 1) return;
    ++gs.shotsTaken;
    DrawScorePanel();
    RefreshMoveHints();
    if (ComputerTurnUsedUp()) {
        gs.shotsTaken = 0;
        gs.turn = PlayerSide;
        DrawScorePanel();
        if (gs.submarineSubmerged == 1) SurfaceSubmarine();
    }
    WaitMouseRelease();
}

void PlayerFiresOneShot() {
    AimAtPointer();
    DrawScorePanel();
    ResolvePlayerShot();
    if (gs.restartRequested == 1) return;
    // A refused shot (a cell fired on before, an island, the border) costs nothing.
    if (gs.placementBlocked == 1) return;
    ++gs.shotsTaken;
    DrawScorePanel();
    if (PlayerTurnUsedUp()) {
        gs.turn = ComputerSide;
        gs.shotsTaken = 0;
        DrawScorePanel();
    }
}

void RunTurnLoop() {
    for (;;) {
        WaitMouseRelease();
        gs.lastKey = ReadKey();
        ReadMouse();
        if (IsSoundKey(gs.lastKey)) ToggleSound();
        if (MenuRequested()) {
            BattleMenu();
            if (gs.restartRequested == 1) return;
        }
        if (gs.turn == ComputerSide) {
            ComputerFiresOneShot();
            if (gs.restartRequested == 1) return;
        }
        if (gs.turn == PlayerSide && FireButtons()) {
            PlayerFiresOneShot();
            if (gs.restartRequested == 1) return;
        }
        WaitMouseRelease();
    }
}
