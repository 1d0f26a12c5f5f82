// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/play_screen.h"

#include <span>

#include "combat/end_game.h"
#include "combat/help_panel.h"
#include "combat/player_shot.h"
#include "combat/score_panel.h"
#include "core/game_state.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "scores/high_score_screen.h"
#include "setup/player_placement.h"
#include "ui/title_screen.h"

namespace {

// Views into buffers held by the game state. The left one serves twice: for the left board, or for
// the small title patch when a page opens over the title screen.
std::span<std::uint8_t> LeftSave() { return {gs.leftScreenSave.data(), gs.leftScreenSave.size()}; }
std::span<std::uint8_t> RightSave() { return {gs.rightScreenSave.data(), gs.rightScreenSave.size()}; }

// Hands its position to DrawShipPicture through gs.currentItem, itemX, itemY and orientation,
// overwriting whatever they held; RestoreBattleScreen saves them around the tallies.
void DrawTallyIcon(int side, int ship) {
    gs.currentItem = static_cast<i16>(ship);
    gs.itemY = 402;
    if (ship == AircraftCarrier) {
        gs.orientation = 2;
        gs.itemX = side == PlayerSide ? 135 : 545;
    } else {
        gs.orientation = 1;
        // Icons stand 19 pixels apart, so ship 3 lands at x = 21 under the left board and at 430
        // under the right one.
        gs.itemX = static_cast<i16>(side == PlayerSide ? 19 * ship - 36 : 19 * ship + 373);
    }
    DrawShipPicture();
}

// Icons below the left board are the player's sunk ships, below the right
// board the computer's.
void DrawTallies(bool playerShips, bool computerShips) {
    for (int k = FirstShip; k <= LastShip; ++k) {
        // A ship is sunk once its damage reaches its size. The size test keeps out an entry of
        // size 0, which would otherwise pass undamaged, since 0 >= 0.
        if (playerShips && gs.playerShipDamage[k] >= gs.shipSize[k] && gs.shipSize[k] > 0)
            DrawTallyIcon(PlayerSide, k);
        if (computerShips && gs.computerShipDamage[k] >= gs.shipSize[k] && gs.shipSize[k] > 0)
            DrawTallyIcon(ComputerSide, k);
    }
}

void RestoreBattleScreen() {
    DrawScoreHeadings();
    for (auto& side : gs.panelCache) side.fill(300);
    // The sides are numbered 1 and 2, so 3 - turn swaps them. The panel is drawn once for each
    // side, and the second swap must come before gs.turn is used below to tell who won.
    gs.turn = static_cast<i16>(3 - gs.turn);
    DrawScorePanel();
    gs.turn = static_cast<i16>(3 - gs.turn);
    DrawScorePanel();

    const i16 item = gs.currentItem, x = gs.itemX, y = gs.itemY, orientation = gs.orientation;
    if (gs.screenPhase == BattlePhase) {
        DrawTallies(true, true);
    } else {
        // At game over only the winner's losses stay in view.
        const bool playerWon = gs.turn == PlayerSide;
        DrawTallies(playerWon, !playerWon);
        RedrawWinnerMarks();
    }
    gs.currentItem = item;
    gs.itemX = x;
    gs.itemY = y;
    gs.orientation = orientation;
}

}  // namespace

// The phase decides what is saved, and RestoreScreenAfterPage reads it again to know what the
// buffers hold, so it must not change in between. The pointer is hidden first, or its image would
// be saved with the pixels.
void SaveScreenForPage() {
    MouseHide();
    if (gs.screenPhase > TitlePhase) {
        SaveRect(LeftBoardFrame.left, LeftBoardFrame.top, LeftBoardFrame.right, LeftBoardFrame.bottom, LeftSave());
        SaveRect(RightBoardFrame.left, RightBoardFrame.top, RightBoardFrame.right, RightBoardFrame.bottom, RightSave());
    } else {
        SaveRect(221, 109, 418, 170, LeftSave());
    }
    MouseShow();
}

void RestoreScreenAfterPage() {
    MouseHide();
    ClearScreen();
    MouseShow();
    if (gs.screenPhase > TitlePhase) {
        MouseHide();
        PutImage(LeftBoardFrame.left, LeftBoardFrame.top, LeftSave(), PutPset);
        PutImage(RightBoardFrame.left, RightBoardFrame.top, RightSave(), PutPset);
        MouseShow();
        DrawStatusArea();
        if (gs.screenPhase < BattlePhase) DrawPromptText("Place your", 21);
    }
    if (gs.screenPhase == TitlePhase) {
        ShowTitleScreen();
        MouseHide();
        // The saved patch goes over the freshly drawn title; put down earlier, it would be lost
        // under it.
        PutImage(221, 109, LeftSave(), PutPset);
        MouseShow();
    } else if (gs.screenPhase < BattlePhase) {
        // While the fleet is being placed, the phase number doubles as the number of the item to
        // place, so it also picks the name in the prompt.
        DrawPromptText(ItemName(gs.screenPhase) + "...", 120);
    } else if (gs.screenPhase == BattlePhase || gs.screenPhase == GameOverPhase) {
        RestoreBattleScreen();
    }
}

void ShowHighScorePage() {
    const i16 rememberedX = gs.mouseX;
    const i16 rememberedY = gs.mouseY;
    MouseHide();
    SaveScreenForPage();
    ShowHighScores();
    RestoreScreenAfterPage();
    // The button press that closed the page must end here, or the caller could take it for a new
    // click.
    WaitMouseRelease();
    MouseShow();
    gs.mouseX = rememberedX;
    gs.mouseY = rememberedY;
}
