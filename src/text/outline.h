// SPDX-License-Identifier: GPL-2.0-or-later
// The title's large wireframe lettering: each ink pixel of an 8 x 16 glyph is
// a point on a coarse lattice, joined to its ink neighbours by lines.
#pragma once

#include <string>

#include "text/text.h"

// Draws text letter by letter from the lattice origin (x, y), stepping
// (dx, dy) per letter; x, y hold the final origin on return. Points and
// straight strokes in lineColour, diagonal strokes in diagonalColour. With
// soundOn 1 each letter is framed by short tone runs.
void DrawOutlineText(const std::string& text, int& x, int& y, int dx, int dy, int lineColour, int diagonalColour,
                     int xScale, int yScale, FontRef font, int soundOn);
