// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/end_game.h"

#include <string>

#include "combat/help_panel.h"
#include "combat/player_shot.h"
#include "combat/score_panel.h"
#include "combat/sound_effects.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "core/mouse.h"
#include "platform/machine.h"
#include "scores/high_scores.h"
#include "ui/menus.h"

namespace {

// Both score panels bright, so neither side looks as if it were on turn.
void BrightenBothPanels() {
    SetPaletteEntry(3, PackedColour(21, 63, 63));
    SetPaletteEntry(13, PackedColour(21, 63, 63));
}

// The winner's end-of-game picture and the red frame round the board it fired at.
void PutWinnerMarks() {
    const bool playerWon = gs.turn == PlayerSide;
    const int frameX = playerWon ? RightBoardFrame.left : LeftBoardFrame.left;
    PutImage(playerWon ? 414 : 6, 403, ImageAt(Pic::EndOfGame), PutPset);
    DrawBox(frameX, 39, frameX + 286, 401, HighlightColour);
    DrawBox(frameX + 1, 40, frameX + 285, 400, HighlightColour);
}

// The marks take the place of the winner's tally below the board.
void MarkWinner() {
    MouseHide();
    if (gs.turn == PlayerSide) {
        FillBox(409, 402, 639, 475, 9);  // covers the player's tally
        DrawCreditBadge();
    } else {
        FillBox(0, 402, 230, 475, 9);
    }
    PutWinnerMarks();
    MouseShow();
}

// Until a button is pressed or Escape is read; "S" only switches the sound.
void WaitForMenuRequest() {
    WaitMouseRelease();
    for (;;) {
        gs.lastKey = ReadKey();
        ReadMouse();
        if (IsSoundKey(gs.lastKey)) {
            ToggleSound();
            continue;
        }
        if (gs.mouseButtons != 0 || gs.lastKey == "\x1b") return;
    }
}

}  // namespace

void RedrawWinnerMarks() {
    MouseHide();
    PutWinnerMarks();
    MouseShow();
    if (gs.turn == PlayerSide) ShowHighScoreBadge();
}

void RevealComputerFleet() {
    MouseHide();
    for (int k = FirstShip; k <= LastMine; ++k) {
        if (k <= LastShip) {
            gs.itemX = gs.computerShipX[k];
            gs.itemY = gs.computerShipY[k];
            gs.orientation = gs.computerShipVertical[k];
        } else if (k >= FirstMine) {
            gs.orientation = 1;
            gs.itemX = gs.computerMineX[k - MineItemBase];
            gs.itemY = gs.computerMineY[k - MineItemBase];
        }
        gs.currentItem = static_cast<i16>(k);
        const int offset = ShipPictureOffset(k, gs.orientation);
        if ((k <= LastShip || k >= FirstMine) && offset >= 0) PutImage(gs.itemX, gs.itemY, ImageAt(offset), PutAnd);
    }
    MouseShow();
}

void EndGame() {
    // The winning shot, which the turn loop will not count any more.
    ++gs.shotsTaken;
    DrawScorePanel();
    RevealComputerFleet();
    BrightenBothPanels();
    gs.screenPhase = GameOverPhase;
    gs.restartRequested = 1;
    MarkWinner();
    if (gs.soundOn == 1) {
        PlayMusic("MB");
        GameOverTone();
    }

    if (gs.turn == PlayerSide) {
        RecordResult();
        ShowHighScoreBadge();
        if (gs.soundOn == 1 && gs.highScoreMade == 1) HighScoreFanfare();
    }
    gs.helpPanelMode = HelpGameOver;
    DrawHelpPanel();

    // The boards stay frozen; only New Game leaves.
    for (;;) {
        WaitForMenuRequest();
        if (RunMainMenu(MenuMoment::GameOver)) return;
        ConfineMouseTo(RightBoardInterior);
    }
}
