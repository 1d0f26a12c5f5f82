// SPDX-License-Identifier: GPL-2.0-or-later
// Measurements of the window's presenter for the benchmark program, kept
// here so that no SDL header is needed outside the platform.
#pragma once

#include "platform/sdl/window_layout.h"

struct PresentCosts {
    double recolourMicroseconds = -1;       // the entry in every row: every row converted
    double oneEntryMicroseconds = -1;       // an entry of one row in sixteen: those rows
    double pointerMicroseconds = -1;   // a pointer move: two small rectangles
};

// Opens a window of width x height (whatever video driver SDL picks; the
// dummy one works) and presents `frames` frames of each kind. Negative
// figures when no window opens.
PresentCosts MeasurePresentCosts(int frames, int width, int height, Scaling scaling);
