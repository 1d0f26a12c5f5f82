// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/game_state.h"

GameState gs;

// Counted by steps: start at 1 and, while the remaining distance is larger
// than 18, add one and subtract 19. For pixels at or right of the origin this
// is 1 + (pixel - origin) div 19; a pixel left of the origin counts as cell 1.
i16 CellOfPixel(int pixel, int origin) {
    int cell = 1;
    int distance = pixel - origin;
    while (distance > 18) {
        ++cell;
        distance -= 19;
    }
    return static_cast<i16>(cell);
}

i16 PixelOfCell(int cell, int origin) {
    return static_cast<i16>(origin + 19 * (cell - 1));
}
