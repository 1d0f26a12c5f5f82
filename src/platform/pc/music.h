// SPDX-License-Identifier: GPL-2.0-or-later
// The music player's language: a music macro string read into notes, with
// the settings that carry over from one string to the next.
#pragma once

#include <string>
#include <vector>

struct MusicSettings {
    int octave = 4;
    int length = 4;
    int tempo = 120;
    double style = 7.0 / 8.0;  // MN normal 7/8, ML legato 1, MS staccato 3/4
    bool background = false;
};
struct MusicNote {
    double frequency = 0;
    double sounding = 0;  // seconds of tone
    double rest = 0;      // seconds of silence after it
};

// Parses a music macro language string into notes (frequency 0 = a pause)
// with durations in seconds, updating the player's persistent settings
// (octave, length, tempo, style, foreground/background).
std::vector<MusicNote> ParseMusic(const std::string& music, MusicSettings& settings);
