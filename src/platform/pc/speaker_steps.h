// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's band-limited step, tabulated: the step minus the ideal one,
// for edges at Phases points between two samples. The table is computed once
// by the build (tools/steptable) and compiled in.
#pragma once

namespace speaker_steps {

// Samples on either side of an edge that its step reaches.
constexpr int Reach = 32;
constexpr int Width = 2 * Reach;  // samples one step touches
constexpr int Phases = 512;       // rows per sample of edge time

// Residues[q][m]: the band-limited step minus the ideal one, at the sample m
// places after the first one the step touches, for an edge q / Phases of a
// sample after a whole sample. The ideal wave counts an edge from the first
// whole sample after it: the columns from Reach on, in every row alike, so
// the rows run on without a jump for interpolating between them.
extern const float Residues[Phases + 1][Width];

}  // namespace speaker_steps
