// SPDX-License-Identifier: GPL-2.0-or-later
#include "combat/sound_effects.h"

#include "core/game_state.h"
#include "platform/machine.h"

namespace {

// Plays the battle's effects as runs of short tones. An effect is mostly a Sweep constant, which
// Play steps through tone by tone, and the sound switch is tested before anything is played.
// Effects made of several parts test it once at the start, so a change of the switch cannot cut
// them halfway.
bool SoundWanted() { return gs.soundOn == 1; }

// Tones from `from` towards `to` by `step` (negative to go down), none
// passing `to`, each `ticks` long.
struct Sweep {
    int from, to, step;
    double ticks;
};

// The step must not be 0, or the loop would never move on. MissSweep plays 80, 72, 64, 56, 48 and
// 40, then stops because 32 would pass 37.
void Play(const Sweep& s) {
    if (s.step > 0) {
        for (int f = s.from; f <= s.to; f += s.step) PlayTone(f, s.ticks);
    } else {
        for (int f = s.from; f >= s.to; f += s.step) PlayTone(f, s.ticks);
    }
}

// The single-sweep effects play only with sound on.
void PlayIfWanted(const Sweep& s) {
    if (SoundWanted()) Play(s);
}

constexpr Sweep MissSweep{80, 37, -8, 0.3};
constexpr Sweep MineBlastSweep{38, 237, 7, 0.2};
constexpr Sweep MineFallSweep{180, 37, -9, 0.2};
constexpr Sweep HitSweep{180, 337, 8, 0.3};
constexpr Sweep SinkSweep{82, 687, 32, 0.3};
// Element 0 is a filler so that parts count from 1; its step is 0, so it must never reach Play.
constexpr Sweep SweepPings[4] = {{}, {600, 90, -45, 0.14}, {381, 780, 58, 0.15}, {781, 980, 58, 0.15}};
constexpr Sweep SubmergeRise{37, 960, 20, 0.15};
constexpr Sweep SubmergeFall{780, 37, -10, 0.2};
constexpr Sweep ResurfaceSweep{37, 780, 10, 0.2};
constexpr Sweep GameOverFall{3000, 100, -18, 0.2};
constexpr Sweep GameOverRise{87, 798, 21, 0.2};

}  // namespace

void MissTone() { PlayIfWanted(MissSweep); }
void MineBlastTone() { PlayIfWanted(MineBlastSweep); }
void MineFallTone() { PlayIfWanted(MineFallSweep); }
void HitTone() { PlayIfWanted(HitSweep); }

void SinkTone() {
    if (!SoundWanted()) return;
    for (int i = 0; i < 2; ++i) Play(SinkSweep);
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
    // The range check keeps out the filler element as well as indexes past the array.
    if (part >= 1 && part <= 3) PlayIfWanted(SweepPings[part]);
}

void SubmergeTone(int sweep) {
    // The submarine's move passes its blink number here, so all five blinks share one rising
    // sweep.
    if (sweep >= 1 && sweep <= 5) {
        PlayIfWanted(SubmergeRise);
    } else if (sweep == 6) {
        PlayIfWanted(SubmergeFall);
    }
}

void ResurfaceTone() { PlayIfWanted(ResurfaceSweep); }

void GameOverTone() {
    if (!SoundWanted()) return;
    // The fall runs through 162 tones, from 3000 to 102, and each of the four rises through 34,
    // from 87 to 780.
    Play(GameOverFall);
    for (int i = 0; i < 4; ++i) Play(GameOverRise);
}

void HighScoreFanfare() {
    if (!SoundWanted()) return;
    PlayMusic("MB MS O3 L9 T210  C E E E D P9 C L4 E.");
}
