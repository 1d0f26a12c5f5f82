// SPDX-License-Identifier: GPL-2.0-or-later
// Measurements of the speaker's sound for the benchmark program: what the
// synthesis costs, and how the audio device places and joins tones. Kept
// here so that no SDL header is needed outside the platform.
#pragma once

// Prints "name value" lines on standard output; false when no audio device
// could be opened (the offline figures are printed all the same).
bool RunSpeakerBench();
