// SPDX-License-Identifier: GPL-2.0-or-later
// The submarine's move: made instead of a shot, once a game. The spy ship's
// move is a second placement of that ship (setup/spy_ship_move).
#include "combat/ship_moves.h"

#include <span>

#include "combat/sound_effects.h"
#include "core/game_state.h"
#include "core/image_bank.h"
#include "core/mouse.h"
#include "platform/machine.h"

namespace {

constexpr int Blinks = 5;
constexpr int FallingSweep = 6;

std::span<const std::uint8_t> SubmarinePicture() {
    return ImageAt(gs.submarineOrientation == 1 ? Pic::ShipVertical[Submarine] : Pic::ShipHorizontal[Submarine]);
}

void PutSubmarine(int action) { PutImage(gs.submarineX, gs.submarineY, SubmarinePicture(), action); }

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
