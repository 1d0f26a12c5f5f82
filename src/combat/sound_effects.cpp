#include "combat/sound_effects.h"

#include "core/game_state.h"
#include "platform/machine.h"

namespace {

bool SoundWanted() { return gs.soundOn == 1; }

// Tones from `from` towards `to` by `step` (negative to go down), none passing `to`.
void Sweep(int from, int to, int step, double ticks) {
    if (step > 0) {
        for (int f = from; f <= to; f += step) PlayTone(f, ticks);
    } else {
        for (int f = from; f >= to; f += step) PlayTone(f, ticks);
    }
}

}  // namespace

void MissTone() {
    if (!SoundWanted()) return;
    Sweep(80, 37, -8, 0.3);
}

void MineBlastTone() {
    if (!SoundWanted()) return;
    Sweep(38, 237, 7, 0.2);
}

void MineFallTone() {
    if (!SoundWanted()) return;
    Sweep(180, 37, -9, 0.2);
}

void HitTone() {
    if (!SoundWanted()) return;
    Sweep(180, 337, 8, 0.3);
}

void SinkTone() {
    if (!SoundWanted()) return;
    for (int i = 0; i < 2; ++i) Sweep(82, 687, 32, 0.3);
}

void AimTone() {
    if (!SoundWanted()) return;
    PlayTone(188, 0.3);
    PlayTone(1978, 0.2);
}

void AimBlinkTone() {
    if (!SoundWanted()) return;
    PlayTone(188, 0.3);
    PlayTone(2000, 0.2);
}

void SweepPingTone(int part) {
    if (!SoundWanted()) return;
    switch (part) {
        case 1: Sweep(600, 90, -45, 0.14); break;
        case 2: Sweep(381, 780, 58, 0.15); break;
        case 3: Sweep(781, 980, 58, 0.15); break;
        default: break;
    }
}

void SubmergeTone(int sweep) {
    if (!SoundWanted()) return;
    if (sweep >= 1 && sweep <= 5) {
        Sweep(37, 960, 20, 0.15);
    } else if (sweep == 6) {
        Sweep(780, 37, -10, 0.2);
    }
}

void ResurfaceTone() {
    if (!SoundWanted()) return;
    Sweep(37, 780, 10, 0.2);
}

void GameOverTone() {
    if (!SoundWanted()) return;
    Sweep(3000, 100, -18, 0.2);
    for (int i = 0; i < 4; ++i) Sweep(87, 798, 21, 0.2);
}

void HighScoreFanfare() {
    if (!SoundWanted()) return;
    PlayMusic("MB MS O3 L9 T210  C E E E D P9 C L4 E.");
}
