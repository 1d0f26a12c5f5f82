// The submarine's and the spy ship's moves: each is made instead of a shot,
// once a game.
#include "combat/ship_moves.h"

#include <cstring>
#include <span>

#include "combat/help_panel.h"
#include "combat/sound_effects.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "platform/machine.h"
#include "setup/player_placement.h"
#include "core/mouse.h"

namespace {

constexpr int Blinks = 5;
constexpr int FallingSweep = 6;

std::span<const std::uint8_t> SubmarinePicture() {
    return ImageAt(gs.submarineOrientation == 1 ? Pic::ShipVertical[Submarine] : Pic::ShipHorizontal[Submarine]);
}

void PutSubmarine(int action) { PutImage(gs.submarineX, gs.submarineY, SubmarinePicture(), action); }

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

void SubmergeSubmarine() {
    MouseHide();
    // Out, in, out, in, out: the waits keep the rhythm with sound off too.
    for (int blink = 1; blink <= Blinks; ++blink) {
        PutSubmarine(PutXor);
        SubmergeTone(blink);
        Pause(0.2);
    }
    // Under water the submarine shows as its negative.
    PutSubmarine(PutPreset);
    SubmergeTone(FallingSweep);
    gs.gameOptions.submergeSubmarine = SwitchOff;
    gs.submarineSubmerged = 1;
    MouseShow();
}

void SurfaceSubmarine() {
    MouseHide();
    // Replace mode paints over any splash the computer drew on it.
    PutSubmarine(PutPset);
    MouseShow();
    ResurfaceTone();
    gs.submarineSubmerged = 0;
}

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
