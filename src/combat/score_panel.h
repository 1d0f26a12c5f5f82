// SPDX-License-Identifier: GPL-2.0-or-later
// The score panels above the boards.
#pragma once

#include <string>

void DrawScoreHeadings();
void DrawScorePanel();
// Ratio in whole percent, an exact half to the even neighbour.
int HitRatio(int hits, int shotsFired);
